// The engine's entry points of the editing features: the clipboard and the two data exchanges, find and
// replace, and resize to fit. Each forwards to its feature and does nothing (answers FALSE) without it.
#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/display/MessageApi.h"
#include "platform/framework/CFindReplaceDialog.h"

namespace {

// The shared lookup behind the forwarding calls here. The cast is unchecked, so the entry number
// and the interface must belong together: a mismatched pair still compiles and then calls through
// the wrong virtual table. A null pointer stays null through static_cast, which lets callers test
// the result before using it.
template <class Interface>
Interface* EditingFeature(const CGXGridCore* grid, int entry) {
    return static_cast<Interface*>(grid->GetFeature(entry));
}

CGXAbstractGridCutPasteImp* CutPaste(const CGXGridCore* grid) {
    return EditingFeature<CGXAbstractGridCutPasteImp>(grid, kFeatureCutPaste);
}

CGXAbstractGridTextDataExchangeImp* TextExchange(const CGXGridCore* grid) {
    return EditingFeature<CGXAbstractGridTextDataExchangeImp>(grid, kFeatureTextDataExchange);
}

CGXAbstractGridStyleDataExchangeImp* StyleExchange(const CGXGridCore* grid) {
    return EditingFeature<CGXAbstractGridStyleDataExchangeImp>(grid, kFeatureStyleDataExchange);
}

CGXAbstractGridFindReplaceImp* FindReplace(const CGXGridCore* grid) {
    return EditingFeature<CGXAbstractGridFindReplaceImp>(grid, kFeatureFindReplace);
}

} // namespace

// ---- Clipboard

BOOL CGXGridCore::CanPasteFromClipboard() {
    auto* f = CutPaste(this);
    return f ? f->IsClipboardFormatAvailable(this) : FALSE;
}

BOOL CGXGridCore::PasteDirectCopy(const CGXRange& target) {
    auto* f = CutPaste(this);
    return f ? f->PasteDirectCopyMove(this, target) : FALSE;
}

// Despite the name, this runs the feature's general PasteFromClipboard. The clipboard must already
// be open when it is called, since nothing here opens it.
BOOL CGXGridCore::PasteStylesFromClipboard(const CGXRange& target) {
    auto* f = CutPaste(this);
    return f ? f->PasteFromClipboard(this, target) : FALSE;
}

BOOL CGXGridCore::ConfirmPaste() {
    auto* f = CutPaste(this);
    return f ? f->ConfirmPaste(this) : FALSE;
}

BOOL CGXGridCore::CopyTextToClipboard(const CGXRangeList& ranges) {
    auto* f = CutPaste(this);
    return f ? f->CopyTextToClipboard(this, ranges) : FALSE;
}

BOOL CGXGridCore::CopyStylesToClipboard(const CGXRangeList& ranges, BOOL compose) {
    auto* f = CutPaste(this);
    return f ? f->CopyStylesToClipboard(this, ranges, compose) : FALSE;
}

// Wraps the single range in a list and goes through CopyCells rather than straight to the feature,
// so a one-range copy takes the same path as a copy of several ranges.
BOOL CGXGridCore::CopyRangeToClipboard(const CGXRange& range) {
    CGXRangeList list;
    list.AddRange(new CGXRange(range));
    return CopyCells(list);
}

BOOL CGXGridCore::CutRangeToClipboard(const CGXRange& range, BOOL styles) {
    CGXRangeList list;
    // The list takes a pointer to a non-temporary object, so it gets a heap copy and the caller's
    // const range is left alone.
    list.AddRange(new CGXRange(range));
    return CutCells(list, styles);
}

// ---- Text and style exchange

BOOL CGXGridCore::CopyTextToFile(CFile& file, const CGXRangeList& ranges) {
    auto* f = TextExchange(this);
    return f ? f->CopyTextToFile(this, file, ranges) : FALSE;
}

// Without the feature the answer is an empty string, which a caller cannot tell from a cell whose
// text is empty.
CString CGXGridCore::GetCopyTextRowCol(ROWCOL row, ROWCOL col) {
    auto* f = TextExchange(this);
    return f ? f->GetCopyTextRowCol(this, row, col) : CString();
}

// The length includes the terminating NUL, so a caller pasting "ab" passes 3. The target is both
// input and output, so pass a copy if the original range is still needed.
BOOL CGXGridCore::PasteTextFromBuffer(LPCTSTR text, size_t length, CGXRange& target) {
    auto* f = TextExchange(this);
    return f ? f->PasteTextFromBuffer(this, text, length, target) : FALSE;
}

BOOL CGXGridCore::PasteTextRowCol(ROWCOL row, ROWCOL col, const CString& text, UINT flags, const CGXStyle* style) {
    auto* f = TextExchange(this);
    return f ? f->PasteTextRowCol(this, row, col, text, flags, style) : FALSE;
}

// Without the feature rows and cols are not written, so read them only after TRUE or set them
// beforehand.
BOOL CGXGridCore::CalcBufferDimension(LPCTSTR text, size_t length, ROWCOL& rows, ROWCOL& cols) {
    auto* f = TextExchange(this);
    return f ? f->CalcTextDimensions(this, text, length, rows, cols) : FALSE;
}

BOOL CGXGridCore::CopyStylesToArchive(CArchive& ar, const CGXRangeList& ranges, BOOL compose) {
    auto* f = StyleExchange(this);
    return f ? f->CopyCellsToArchive(this, ar, ranges, compose) : FALSE;
}

// FALSE has two meanings: no feature is set or, without compose, the cell stores no style of its
// own.
BOOL CGXGridCore::GetCopyStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style, BOOL compose) {
    auto* f = StyleExchange(this);
    return f ? f->ExchangeCellStyle(this, row, col, style, compose) : FALSE;
}

BOOL CGXGridCore::PasteStylesFromArchive(CArchive& ar, CGXRange& target, BOOL noConfirm) {
    auto* f = StyleExchange(this);
    return f ? f->PasteCellsFromArchive(this, ar, target, noConfirm) : FALSE;
}

// ---- Find and replace

void CGXGridCore::ShowFindReplaceDialog(BOOL findOnly) {
    if (auto* f = FindReplace(this)) {
        f->ShowFindReplaceDialog(this, findOnly);
    }
}

// This does more than store the text: it starts a search at once through FindNext.
void CGXGridCore::SetFindText(LPCTSTR text, BOOL down, BOOL matchCase) {
    if (auto* f = FindReplace(this)) {
        f->FindNext(this, text, down, matchCase);
    }
}

BOOL CGXGridCore::FindInColumn(ROWCOL& row, ROWCOL& col, BOOL setCell) {
    auto* f = FindReplace(this);
    return f ? f->NextSearchCell(this, row, col, setCell) : FALSE;
}

BOOL CGXGridCore::FindFromCurrentCell(BOOL setCell) {
    auto* f = FindReplace(this);
    return f ? f->FindInCurrentCell(this, setCell) : FALSE;
}

// The replacement comes last here but second in OnReplaceAll. Both strings have the same type, so
// the compiler will not catch a swap.
void CGXGridCore::OnReplaceSel(LPCTSTR text, BOOL down, BOOL matchCase, LPCTSTR replace) {
    if (auto* f = FindReplace(this)) {
        f->ReplaceSel(this, text, down, matchCase, replace);
    }
}

void CGXGridCore::OnReplaceAll(LPCTSTR text, LPCTSTR replace, BOOL matchCase) {
    if (auto* f = FindReplace(this)) {
        f->ReplaceAll(this, text, replace, matchCase);
    }
}

void CGXGridCore::OnFindReplace(CFindReplaceDialog* dialog) {
    if (auto* f = FindReplace(this)) {
        f->OnFindReplaceMessage(this, dialog);
    }
}

// The search state is shared by the whole program, so the dialog is closed only when this grid's
// window owns it. A grid without a window, or one that is not the owner, leaves the dialog open
// for the others.
BOOL CGXGridCore::OnGridDestroy() {
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    if (info.m_pFindReplaceDlg && m_pGridWnd && info.m_pDialogOwner == m_pGridWnd) {
        HWND dialog = info.m_pFindReplaceDlg->GetSafeHwnd();
        // The handle is read first and the shared state cleared before WM_CLOSE goes out.
        // SendMessage returns only after the dialog has handled the message, so code running
        // during the close already finds no dialog registered, and the pointer is not needed
        // afterwards.
        info.m_pFindReplaceDlg = nullptr;
        info.m_pDialogOwner = nullptr;
        if (dialog) {
            ::SendMessageW(dialog, WM_CLOSE, 0, 0);
        }
    }
    return FALSE;
}

// ---- Resize to fit

BOOL CGXGridCore::ResizeRowHeightsToFit(CGXRange range, BOOL spannedCells, UINT flags) {
    // The feature changes the range it is given. Taking it by value keeps that change in this
    // call's copy, so the caller does not see the adjusted range.
    auto* f = EditingFeature<CGXAbstractGridResizeToFitImp>(this, kFeatureResizeToFit);
    return f ? f->ResizeRowHeightsToFit(this, range, spannedCells, flags) : FALSE;
}

BOOL CGXGridCore::ResizeColWidthsToFit(CGXRange range, BOOL spannedCells, UINT flags) {
    auto* f = EditingFeature<CGXAbstractGridResizeToFitImp>(this, kFeatureResizeToFit);
    return f ? f->ResizeColWidthsToFit(this, range, spannedCells, flags) : FALSE;
}

// ---- Notifications of the cell data

void CGXGridCore::OnDataRangeChanging(const CGXRange& range) {
    // The lock flag holds back only this notice before the change; OnDataRangeChanged does not
    // test it. Without a parameter object or its data nothing is sent.
    if (!m_bLockDataRangeNotify && m_pParam && m_pParam->GetData()) {
        m_pParam->GetData()->OnDataRangeChanging(range);
    }
}

void CGXGridCore::OnDataRangeChanged(BOOL moved) {
    if (m_pParam && m_pParam->GetData()) {
        m_pParam->GetData()->OnDataRangeChanged(moved);
    }
}
