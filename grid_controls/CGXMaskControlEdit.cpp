// The masked edit cell's clipboard, selection replacement, find and replace: a text goes into the mask as a
// display text first and, where its literals do not fit, as a value into the input positions; a text that
// fits neither way leaves the cell as it was.
#include "grid_controls/CGXMaskControl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/CSharedFile.h"
#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/WindowMessages.h"

#include <algorithm>
#include <vector>

namespace {

// Replaces positions [start, end) of the engine's content by the text, typed from the first input position
// at or after start; `restore` is the display text to go back to when the text fits nowhere. The caret
// position after the text, or -1 with the content unchanged.
int ReplaceMaskRange(CGXMaskData* engine, const CString& text, int start, int end, const CString& restore,
                     BOOL valueOnly) {
    const int at = engine->NextInputPos(start - 1);
    if (at == -1 || (start != end && at >= end)) {
        return -1;
    }
    const auto removeSelection = [&] {
        if (at < end) {
            engine->DeleteRange(end, at);
        }
    };
    removeSelection();
    if (!valueOnly) {
        const int reached = engine->SetDisplayString(text, at, TRUE);
        if (reached != -1 && engine->IsDataValid()) {
            return reached;
        }
        engine->SetDisplayString(restore, -1, FALSE);
        removeSelection();
    }
    const int reached = engine->SetData(text, at, TRUE);
    if (reached == -1 || !engine->IsDataValid()) {
        engine->SetDisplayString(restore, -1, FALSE);
        return -1;
    }
    return reached;
}

// Puts a text on the clipboard (opened by the caller) in the format, as UTF-16 with a terminating zero.
BOOL PutMaskClipboardText(UINT format, const CString& text) {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
    const WCHAR zero = 0;
    file.Write(text.GetString(), static_cast<UINT>(text.GetLength() * sizeof(WCHAR)));
    file.Write(&zero, sizeof(zero));
    HGLOBAL data = file.Detach();
    if (::SetClipboardData(format, data)) {
        return TRUE;
    }
    ::GlobalFree(data);
    return FALSE;
}

// The text the clipboard holds in the format, or FALSE.
BOOL ReadMaskClipboardText(UINT format, CString& text) {
    HANDLE data = ::GetClipboardData(format);
    const auto* units = data ? static_cast<LPCWSTR>(::GlobalLock(data)) : nullptr;
    if (!units) {
        return FALSE;
    }
    text = units;
    ::GlobalUnlock(data);
    return TRUE;
}

} // namespace

// ---- Clipboard

BOOL CGXMaskControl::Copy() {
    if (!m_bBound || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        return FALSE;
    }
    if (m_bActive && GetSafeHwnd()) {
        int start = 0;
        int end = 0;
        GetSelPositions(start, end);
        CString value;
        if (start != end) {
            m_pMask->GetData(value, start, end - 1, TRUE);
        }
        if (!value.IsEmpty() && ::OpenClipboard(m_hWnd)) {
            PutMaskClipboardText(MaskDataClipboardFormat(), value);
            ::CloseClipboard();
        }
    }
    return CGXStatic::Copy();
}

BOOL CGXMaskControl::CanPaste() {
    CGXGridParam* param = m_pGrid->GetParam();
    if (::IsClipboardFormatAvailable(GridLibraryState::Instance().clipboardFormat) && param &&
        !param->m_selectedRanges.IsEmpty()) {
        return FALSE;
    }
    if (!m_bBound || !m_bActive || IsReadOnly()) {
        return FALSE;
    }
    // Plain text counts too: Paste takes it when no copied value is on the clipboard, so answering for the
    // value alone would refuse a paste that works.
    return ::IsClipboardFormatAvailable(MaskDataClipboardFormat()) ||
           ::IsClipboardFormatAvailable(CF_UNICODETEXT);
}

BOOL CGXMaskControl::Paste() {
    CGXGridParam* param = m_pGrid->GetParam();
    if (::IsClipboardFormatAvailable(GridLibraryState::Instance().clipboardFormat) && param &&
        !param->m_selectedRanges.IsEmpty()) {
        return FALSE;
    }
    if (!m_bBound || !m_bActive || IsReadOnly()) {
        return FALSE;
    }
    const BOOL openHere = ::GetOpenClipboardWindow() == nullptr;
    if (openHere && !::OpenClipboard(m_hWnd)) {
        return FALSE;
    }
    CString text;
    BOOL found = FALSE;
    if (ReadMaskClipboardText(MaskDataClipboardFormat(), text)) {
        m_bPasting = TRUE;
        found = TRUE;
    } else {
        found = ReadMaskClipboardText(CF_UNICODETEXT, text);
    }
    if (openHere) {
        ::CloseClipboard();
    }
    if (found) {
        ReplaceSelection(text);
    }
    m_bPasting = FALSE;
    return found;
}

// ---- Replacing

void CGXMaskControl::ReplaceSelection(const CString& text) {
    if (!m_bBound || IsReadOnly()) {
        return;
    }
    if (!m_bActive || !GetSafeHwnd()) {
        CGXStatic::ReplaceSelection(text);
        return;
    }
    int start = 0;
    int end = 0;
    GetSelPositions(start, end);
    CString window;
    GetWindowText(window);
    const int caret = ReplaceMaskRange(m_pMask.get(), text, start, end, window, m_bPasting);
    if (caret != -1) {
        UpdateWindowText();
        NotifyChange();
        SetSelPositions(caret, caret);
    }
}

BOOL CGXMaskControl::ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    const CString& pattern = info.m_strCompare;
    if (pattern.IsEmpty()) {
        return FALSE;
    }
    const BOOL edited = IsBoundTo(row, col) && m_bActive && GetSafeHwnd();
    CGXStyle* scratch = nullptr;
    const CGXStyle* style = edited ? &GetCachedStyle() : info.m_pStyle;
    if (!style) {
        scratch = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, *scratch, TRUE);
        style = scratch;
    }
    CGXMaskData* engine = edited ? m_pMask.get() : m_pDisplayMask.get();
    if (!edited) {
        ApplyStyleToMask(engine, *style);
        engine->SetData(style->GetIncludeValue() ? style->GetValue() : CString(), -1, FALSE);
    }
    CString display;
    engine->GetDisplayString(display);
    CString searched = display;
    if (!info.m_bCase) {
        searched.MakeUpper();
    }
    std::vector<int> hits;
    for (int hit = searched.Find(pattern); hit >= 0;
         hit = searched.Find(pattern, hit + pattern.GetLength())) {
        hits.push_back(hit);
    }
    BOOL result = FALSE;
    const BOOL protectedCell = m_pGrid->GetParam() && m_pGrid->GetParam()->m_bReadOnlyProtectsData &&
                               (m_pGrid->IsReadOnly() || style->GetReadOnly());
    if (!hits.empty() && !protectedCell) {
        // From the last hit back, so that the earlier hits keep their places.
        for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
            CString before;
            engine->GetDisplayString(before);
            ReplaceMaskRange(engine, info.m_strReplace, *hit, *hit + pattern.GetLength(), before, FALSE);
        }
        CString value;
        engine->GetData(value, 0, -1, TRUE);
        result = m_pGrid->SetValueRange(CGXRange(row, col, row, col), value, kMergeOverride, 2);
        if (result && edited && IsBoundTo(row, col) && m_bActive) {
            SetCellValue(m_pGrid->GetStoredValueRowCol(row, col));
            SetModified(FALSE);
        }
    }
    if (scratch) {
        m_pGrid->RecycleStyle(scratch);
    }
    return result;
}

// ---- Find

BOOL CGXMaskControl::FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart,
                              BOOL select) {
    const CString& pattern = info.m_strCompare;
    if (pattern.IsEmpty()) {
        return FALSE;
    }
    if (IsBoundTo(row, col) && m_bActive && GetSafeHwnd()) {
        CString text;
        GetWindowText(text);
        if (!info.m_bCase) {
            text.MakeUpper();
        }
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // Searching again goes past the hit that is selected now.
        const int from = std::clamp(std::min(start, end), 0, text.GetLength()) + (fromStart ? 0 : 1);
        const int hit = text.Find(pattern, from);
        if (hit < 0) {
            return FALSE;
        }
        if (select) {
            m_pGrid->ScrollCellInView(row, col, 2, FALSE);
            SetSel(hit, hit + pattern.GetLength());
            SendMessage(EM_SCROLLCARET);
        }
        return TRUE;
    }
    CString text = StoredDisplayText(row, col, info.m_pStyle);
    if (!info.m_bCase) {
        text.MakeUpper();
    }
    if (text.Find(pattern) < 0) {
        return FALSE;
    }
    if (select && m_pGrid->SetCurrentCell(row, col, 36) && IsBoundTo(row, col)) {
        SetActive(TRUE);
        FindText(info, row, col, TRUE, TRUE);
        RedrawCell();
    }
    return TRUE;
}
