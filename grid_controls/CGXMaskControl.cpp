// The masked edit cell as a cell control: its engines, binding and activation, values and texts, storing,
// and the keys, characters and clicks the grid hands on while the window does not have the focus.
#include "grid_controls/CGXMaskControl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CGXMaskControl, CEdit)

const ControlTypeRecord CGXMaskControl::kTypeRecord = {"CGXMaskControl", &CGXStatic::kTypeRecord};

namespace {

// Registered by a static initialiser, as the program starts: the format has its number before any cell
// copies a value.
const UINT kMaskDataFormatAtStart = CGXMaskControl::MaskDataClipboardFormat();

} // namespace

CGXMaskControl::CGXMaskControl(CGXGridCore* grid, UINT id, CRuntimeClass* engineClass)
    : CGXStatic(grid), m_nID(id) {
    // A null class leaves both engines empty, so one must be supplied before a style is applied or
    // a value is formatted.
    CreateMaskEngines(engineClass);
}

CGXMaskControl::~CGXMaskControl() {
    // Destroyed before the engines and the font, which are members and go after this body.
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

void CGXMaskControl::RegisterUserAttributes(CGXStylesMap* stylesMap) {
    CGXStyle mask;
    mask.SetWrapText(TRUE).SetAutoSize(TRUE);
    stylesMap->RegisterUserAttribute(kMaskAttribute, &mask);
    CGXStyle prompt;
    // Keeps the prompt attribute to the one character that the engine accepts.
    prompt.SetMaxLength(1);
    stylesMap->RegisterUserAttribute(kPromptAttribute, &prompt);
}

UINT CGXMaskControl::MaskDataClipboardFormat() {
    // Windows returns the same number for the same name, so every process that registers it shares
    // the format. The local static makes the call usable from other static initialisers, whatever
    // their order.
    static const UINT format = ::RegisterClipboardFormatW(u"GX_MASKDATA");
    return format;
}

void CGXMaskControl::CreateMaskEngines(CRuntimeClass* engineClass) {
    if (!engineClass) {
        return;
    }
    // Replacing the engines discards the content being edited, and pointers got earlier from
    // GetEditEngine or GetDisplayEngine no longer hold.
    m_pMask.reset(AfxCreateObjectOf<CGXMaskData>(engineClass));
    m_pDisplayMask.reset(AfxCreateObjectOf<CGXMaskData>(engineClass));
}

void CGXMaskControl::ApplyStyleToMask(CGXMaskData* engine, const CGXStyle& style) {
    engine->ClearMask();
    // A prompt the engine refuses (more than one character) falls back to the default rather than keeping
    // the prompt of the cell the engine served before.
    if (!engine->SetPromptChar(style.GetUserAttribute(kPromptAttribute).GetValue(), FALSE)) {
        engine->SetPromptChar(u"", FALSE);
    }
    engine->SetMask(style.GetUserAttribute(kMaskAttribute).GetValue());
    // The engine may still have the limit of the cell it served before, so it is lifted first. A
    // MaxLength of 0 counts as no limit.
    engine->SetMaxLength(CGXMaskData::kNoLimit);
    if (style.GetIncludeMaxLength() && style.GetMaxLength() != 0) {
        engine->SetMaxLength(static_cast<int>(style.GetMaxLength()));
    }
}

// ---- Activation and the edit cycle

void CGXMaskControl::SetActive(BOOL active) {
    const BOOL hasWindow = GetSafeHwnd() != nullptr;
    // Only the start of an edit renews the cached style; a call on an active cell leaves it alone.
    // Without a window the control stays inactive.
    if (active && !m_bActive && hasWindow) {
        m_bActive = TRUE;
        FreeStyle(TRUE);
        GetCachedStyle();
    } else {
        m_bActive = active && hasWindow;
    }
}

void CGXMaskControl::SetModified(BOOL modified) {
    // The modified flag is kept by the edit window itself, so without a window nothing can be set,
    // and IsModified answers FALSE.
    if (GetSafeHwnd()) {
        SetModify(modified);
    }
}

BOOL CGXMaskControl::IsModified() {
    return GetSafeHwnd() ? GetModify() : FALSE;
}

void CGXMaskControl::InitCell(ROWCOL row, ROWCOL col) {
    CGXStatic::InitCell(row, col);
    if (!GetSafeHwnd()) {
        CreateControl(0, nullptr);
    }
    const CGXStyle& style = GetCachedStyle();
    SetCellValue(style.GetIncludeValue() ? style.GetValue() : CString());
    if (GetSafeHwnd()) {
        // The whole text is selected.
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
    }
    CGXGridParam* param = m_pGrid->GetParam();
    // Bit 0x4 starts the edit as soon as the cell is bound, without waiting for a key or click.
    if (param && (param->m_wActivateCell & 0x4) && AskStartEdit()) {
        SetActive(TRUE);
    }
    // Comes last, so that filling the window does not count as an edit.
    SetModified(FALSE);
}

BOOL CGXMaskControl::StoreValue() {
    CString value;
    // Nothing modified means nothing to store, which is a success. The value is copied out of the
    // engine here, before the edit state is dropped.
    if (!m_pStyle || !IsModified() || !GetCellValue(value)) {
        return TRUE;
    }
    SetActive(FALSE);
    FreeStyle(TRUE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), value, kMergeOverride, 1);
}

BOOL CGXMaskControl::ValidateValue() {
    // Only an edited content can be refused here for an unfinished mask. An untouched one goes
    // straight to the base class's check, even if it does not fit the mask.
    if (IsActive() && IsModified() && !m_pMask->IsDataValid()) {
        return FALSE;
    }
    return CGXStatic::ValidateValue();
}

// ---- Values and texts

void CGXMaskControl::GetEditText(CString& text) {
    text.Empty();
    if (m_bBound) {
        // The text comes from the engine, not the window.
        m_pMask->GetDisplayString(text);
    }
}

void CGXMaskControl::SetEditText(const CString& text) {
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    if (!m_bActive) {
        SetActive(TRUE);
    }
    if (CheckTypedText(text)) {
        UpdateWindowText(text);
        ReportModified();
    }
}

BOOL CGXMaskControl::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    m_pMask->GetData(text, 0, -1, TRUE);
    return TRUE;
}

void CGXMaskControl::SetCellValue(const CString& text) {
    if (!GetSafeHwnd()) {
        return;
    }
    // The mask is set anew before each value, so the value is never laid into the mask of a cell
    // served earlier. Without a window the engine is left as it was.
    ApplyStyleToMask(m_pMask.get(), GetCachedStyle());
    m_pMask->SetData(text, -1, FALSE);
    CString shown;
    m_pMask->GetDisplayString(shown);
    SetWindowText(shown);
}

BOOL CGXMaskControl::ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR value, const CGXStyle& style) {
    ApplyStyleToMask(m_pDisplayMask.get(), style);
    // A null value stands for the style's own.
    const CString text = value ? CString(value) : (style.GetIncludeValue() ? style.GetValue() : CString());
    out.Empty();
    if (text.IsEmpty() && !m_bEmptyShowsMask) {
        return TRUE;
    }
    // A value the mask refuses gives FALSE, with out left empty.
    if (m_pDisplayMask->SetData(text, -1, FALSE) == -1) {
        return FALSE;
    }
    m_pDisplayMask->GetDisplayString(out);
    return TRUE;
}

BOOL CGXMaskControl::DisplayTextToValue(CString& text, ROWCOL, ROWCOL, const CGXStyle& style) {
    ApplyStyleToMask(m_pDisplayMask.get(), style);
    // The text is tried first as shown, literals included, and must then be complete. If that
    // fails it is tried as a bare value, so for a mask that shows 1234 as 12-34 both forms have a
    // reading to match. The text is replaced by the value only if one of them fits.
    BOOL fits = m_pDisplayMask->SetDisplayString(text, -1, FALSE) != -1 && m_pDisplayMask->IsDataValid();
    if (!fits) {
        fits = m_pDisplayMask->SetData(text, -1, FALSE) != -1;
    }
    if (!fits) {
        return FALSE;
    }
    m_pDisplayMask->GetData(text, 0, -1, TRUE);
    return TRUE;
}

// TRUE only for a real selection. Otherwise the text is the whole content and the result FALSE, so
// a caller must test the result to tell the two apart.
BOOL CGXMaskControl::GetSelectedText(CString& text) {
    if (!m_bActive || !GetSafeHwnd()) {
        GetEditText(text);
        return FALSE;
    }
    GetWindowText(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start == end) {
        return FALSE;
    }
    // A selection from 2 to 5 gives the 3 characters from index 2.
    text = text.Mid(std::min(start, end), std::abs(end - start));
    return TRUE;
}

BOOL CGXMaskControl::HandleCommand(WPARAM wParam, LPARAM lParam) {
    // Text put into the window while the cell is inactive, as InitCell does, is not reported as a
    // change.
    if (m_bActive && GetSafeHwnd() && reinterpret_cast<HWND>(lParam) == m_hWnd &&
        HIWORD(wParam) == EN_CHANGE) {
        ReportModified();
    }
    return CGXStatic::HandleCommand(wParam, lParam);
}

// ---- Keys and clicks from the grid

BOOL CGXMaskControl::StartEditFromGrid() {
    if (!AskStartEdit()) {
        return FALSE;
    }
    // InitCell loads the value and may leave the control inactive, so the activation has to follow
    // it.
    if (!m_bBound) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_pGrid->GetCurrentCell(row, col)) {
            return FALSE;
        }
        InitCell(row, col);
    }
    SetActive(TRUE);
    return TRUE;
}

BOOL CGXMaskControl::KeyDown(UINT key, UINT, UINT) {
    if (!GetSafeHwnd() || IsKeyHeld(VK_CONTROL)) {
        return FALSE;
    }
    switch (key) {
    case VK_END:
        if (!StartEditFromGrid()) {
            return FALSE;
        }
        // The caret goes behind the data typed so far, not to the end of the mask.
        SetSelPositions(m_pMask->GetEndPos(m_pMask->GetDataLength()),
                        m_pMask->GetEndPos(m_pMask->GetDataLength()));
        break;
    case VK_HOME:
        if (!StartEditFromGrid()) {
            return FALSE;
        }
        // Searching from -1 finds the first position that takes input, past any leading literals.
        SetSelPositions(m_pMask->NextInputPos(-1), m_pMask->NextInputPos(-1));
        break;
    case VK_DELETE: {
        CGXGridParam* param = m_pGrid->GetParam();
        // With ranges selected the key is not used here, so the grid can apply it to the
        // selection. Shift+Delete and read-only cells are turned down as well.
        if ((param && !param->m_selectedRanges.IsEmpty()) || IsKeyHeld(VK_SHIFT) || IsReadOnly() ||
            !AskClearCell() || !AskStartEdit()) {
            return FALSE;
        }
        SetActive(TRUE);
        SetCellValue(CString());
        // Set by hand, because StoreValue stores nothing without the flag.
        SetModified(TRUE);
        ReportModified();
        break;
    }
    default:
        return FALSE;
    }
    UpdateEditStyle();
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
        RedrawCell();
    }
    return TRUE;
}

BOOL CGXMaskControl::CharTyped(UINT character, UINT repeat, UINT flags) {
    // Control characters, such as Backspace (8) and Enter (13), are not content for the mask.
    if (character < 32 || character == 127) {
        return FALSE;
    }
    const TCHAR text[2] = {static_cast<TCHAR>(character), 0};
    return TextTyped(CString(text), repeat, flags);
}

BOOL CGXMaskControl::TextTyped(const CString& text, UINT, UINT) {
    if (!GetSafeHwnd() || IsReadOnly()) {
        return FALSE;
    }
    CString typed = text;
    if (m_bActive) {
        int start = 0;
        int end = 0;
        GetSelPositions(start, end);
        int caret = -1;
        // A character the mask refuses at this place changes nothing, yet the result is TRUE: the
        // key counts as used.
        if (m_pMask->IsValidChar(start, typed) && m_pMask->InsertChar(start, typed, caret)) {
            UpdateWindowText();
            SetSelPositions(caret, caret);
        }
        return TRUE;
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    // A character typed on the cell starts the edit with a fresh content.
    const int first = m_pMask->NextInputPos(-1);
    // Checked before ResetData, so a refused character leaves the old content in place and starts
    // no edit.
    if (m_pMask->IsValidChar(first, typed)) {
        m_pMask->ResetData();
        int caret = -1;
        m_pMask->InsertChar(first, typed, caret);
        SetActive(TRUE);
        UpdateWindowText();
        ReportModified();
        SetSelPositions(caret, caret);
        RedrawCell();
    }
    return TRUE;
}

BOOL CGXMaskControl::LButtonUp(UINT flags, POINT point, UINT hitState) {
    if (GetSafeHwnd() && m_bBound) {
        int caret = -1;
        const int index = HitTestChar(point.x, point.y);
        if (index != -1) {
            const int position = m_pMask->DisplayToPos(index);
            // Starting one position back lets the clicked position itself be found if it takes
            // input; otherwise the next one is taken, or the one before if none follows. The caret
            // then stops at the end of the data: a click at 6 with data ending at 4 puts it at 4.
            int next = m_pMask->NextInputPos(position - 1);
            next = next == -1 ? m_pMask->PrevInputPos(position) : next;
            caret = std::min(next, m_pMask->GetEndPos(m_pMask->GetDataLength()));
        }
        const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
        // Bit 0x1 starts the edit only when the click hit a character; either bit of 0x6 starts it
        // anywhere in the cell.
        if (((activation & 0x1) && caret != -1) || (activation & 0x6)) {
            if (!m_bActive && AskStartEdit()) {
                SetActive(TRUE);
                RedrawCell();
            }
            if (m_bActive) {
                // A click that hit no character passes 0 and -1, the pair that selects everything
                // in an edit control.
                SetSelPositions(caret == -1 ? 0 : caret, caret);
            }
        }
    }
    CGXStatic::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXMaskControl::LButtonDblClk(UINT flags, POINT point) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    if (GetSafeHwnd() && m_bBound && !m_bActive && (activation & 0x8)) {
        const int index = HitTestChar(point.x, point.y);
        // A double click beside the text counts as one on position 0.
        const int position = index == -1 ? 0 : m_pMask->DisplayToPos(index);
        int caret = m_pMask->NextInputPos(position - 1);
        caret = caret == -1 ? m_pMask->PrevInputPos(position) : caret;
        if (AskStartEdit()) {
            SetActive(TRUE);
            SetSelPositions(caret == -1 ? 0 : caret, caret);
            RedrawCell();
        }
    }
    // The base class hears of the double click whether or not an edit began.
    CGXStatic::LButtonDblClk(flags, point);
    return TRUE;
}
