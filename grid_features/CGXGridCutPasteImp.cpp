/*
 * Copies, cuts and pastes grid cells through the clipboard or directly within the grid's data.
 * Copy and Cut record their source in the parameter's m_markedRanges, and m_bShowMarkedRanges
 * tells a cut awaiting its paste from a copy. CopyRange can offer text, styles and a tag naming
 * the parameter object, each added to the clipboard in its own open and close, so the clipboard
 * must be emptied beforehand. Paste tries the current cell's control, then a direct paste, then
 * the clipboard's contents. The work between these steps goes through the grid's own methods.
 */
#include "grid_features/CGXGridCutPasteImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/base/CSharedFile.h"
#include "platform/base/Exceptions.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

void InstallCutPaste(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridCutPasteImp>(kFeatureCutPaste);
}

namespace {

// SetClipboardData needs memory allocated as movable.
constexpr UINT kCutPasteBlockFlags = GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT;

HWND CutPasteWindow(CGXGridCore* grid) {
    return grid->GridWnd() ? grid->GridWnd()->GetSafeHwnd() : nullptr;
}

// The current cell's control, when there is a current cell.
CGXControl* CutPasteCurrentControl(CGXGridCore* grid) {
    return grid->GetCurrentCellControl();
}

// The first row and column a copy takes (header rows and columns only when the flags say so) and those a
// paste takes; the two meanings of the header bits are crossed.
ROWCOL CutPasteCopyFirstRow(CGXGridCore* grid) {
    return (grid->m_nClipboardFlags & kClipboardRowHeaders) ? 0 : grid->GetHeaderRows() + 1;
}

ROWCOL CutPasteCopyFirstCol(CGXGridCore* grid) {
    return (grid->m_nClipboardFlags & kClipboardColHeaders) ? 0 : grid->GetHeaderCols() + 1;
}

// With kClipboardColHeaders alone set, and GetHeaderRows and GetHeaderCols both 0, a copy starts
// at row 1, column 0 and a paste at row 0, column 1.
ROWCOL CutPastePasteFirstRow(CGXGridCore* grid) {
    return (grid->m_nClipboardFlags & kClipboardColHeaders) ? 0 : grid->GetHeaderRows() + 1;
}

ROWCOL CutPastePasteFirstCol(CGXGridCore* grid) {
    return (grid->m_nClipboardFlags & kClipboardRowHeaders) ? 0 : grid->GetHeaderCols() + 1;
}

// Whole rows, columns or the table become cells from the first copied row and column on, so that a copy
// leaves the headers out unless asked.
void CutPasteWidenRanges(CGXGridCore* grid, CGXRangeList& ranges) {
    const ROWCOL firstRow = CutPasteCopyFirstRow(grid);
    const ROWCOL firstCol = CutPasteCopyFirstCol(grid);
    // With both headers included there is nothing to leave out, and whole rows and columns stay as
    // they are.
    if (firstRow == 0 && firstCol == 0) {
        return;
    }
    const ROWCOL rows = grid->GetRowCount();
    const ROWCOL cols = grid->GetColCount();
    for (POSITION pos = ranges.GetHeadPosition(); pos;) {
        ranges.GetNextRange(pos)->ExpandToCells(firstRow, firstCol, rows, cols);
    }
}

// Empties the clipboard and makes the grid window its owner; FALSE when another window holds it open.
BOOL CutPasteEmptyClipboard(CGXGridCore* grid) {
    if (::GetOpenClipboardWindow() || !::OpenClipboard(CutPasteWindow(grid))) {
        return FALSE;
    }
    const BOOL emptied = ::EmptyClipboard();
    ::CloseClipboard();
    return emptied;
}

// Hands the block to the clipboard under the format; the block is freed when the clipboard refuses it.
BOOL CutPastePut(CGXGridCore* grid, UINT format, HGLOBAL block) {
    if (!block) {
        return FALSE;
    }
    BOOL set = FALSE;
    if (::OpenClipboard(CutPasteWindow(grid))) {
        set = ::SetClipboardData(format, block) != nullptr;
        ::CloseClipboard();
    }
    if (!set) {
        ::GlobalFree(block);
    }
    return set;
}

// What names a parameter object on the clipboard: its address, only ever compared within this process.
using CutPasteDirectTag = unsigned long long;

CutPasteDirectTag CutPasteTagOf(const CGXGridParam* param) {
    // Widened to a fixed type, so the block has the same size whether pointers take 4 or 8 bytes.
    return static_cast<CutPasteDirectTag>(reinterpret_cast<std::uintptr_t>(param));
}

// Whether the clipboard's direct-copy block names this parameter object.
BOOL CutPasteClipboardNamesParam(CGXGridCore* grid) {
    BOOL same = FALSE;
    if (!::OpenClipboard(CutPasteWindow(grid))) {
        return FALSE;
    }
    if (HANDLE data = ::GetClipboardData(CGXGridCutPasteImp::DirectCopyFormat())) {
        // Tested with >= because GlobalSize may report more than was asked for.
        if (::GlobalSize(data) >= sizeof(CutPasteDirectTag)) {
            if (const void* bytes = ::GlobalLock(data)) {
                CutPasteDirectTag tag = 0;
                std::memcpy(&tag, bytes, sizeof tag);
                same = tag == CutPasteTagOf(grid->GetParam());
                ::GlobalUnlock(data);
            }
        }
    }
    ::CloseClipboard();
    return same;
}

} // namespace

UINT CGXGridCutPasteImp::DirectCopyFormat() {
    // Registered once per process; Windows returns the same number for the same name.
    static const UINT format = ::RegisterClipboardFormatW(u"GX_DIRECTCOPY");
    return format;
}

// A pending cut needs m_bDirectCutPaste and a copy needs m_bDirectCopyPaste. With only the direct
// cut switched on, a plain copy is therefore pasted from the clipboard. Without marked ranges
// neither applies.
BOOL CGXGridCutPasteImp::IsDirectMode(CGXGridCore* grid) {
    const CGXGridParam* param = grid->GetParam();
    if (!param || param->m_markedRanges.IsEmpty()) {
        return FALSE;
    }
    const BOOL cutPending = param->m_bShowMarkedRanges;
    return (param->m_bDirectCutPaste && cutPending) || (param->m_bDirectCopyPaste && !cutPending);
}

// ---- Availability

BOOL CGXGridCutPasteImp::CanCopy(CGXGridCore* grid) {
    if (::GetOpenClipboardWindow() || !grid->GetParam()) {
        return FALSE;
    }
    CGXControl* control = CutPasteCurrentControl(grid);
    return !grid->GetParam()->m_selectedRanges.IsEmpty() || (control && control->CanCopy());
}

BOOL CGXGridCutPasteImp::CanCut(CGXGridCore* grid) {
    if (::GetOpenClipboardWindow() || !grid->GetParam() || grid->IsReadOnly()) {
        return FALSE;
    }
    CGXControl* control = CutPasteCurrentControl(grid);
    return !grid->GetParam()->m_selectedRanges.IsEmpty() || (control && control->CanCut());
}

BOOL CGXGridCutPasteImp::CanPaste(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    // Being read-only blocks a paste only while m_bReadOnlyProtectsData is set as well, whereas
    // CanCut refuses any read-only grid.
    if (!param || (param->m_bReadOnlyProtectsData && grid->IsReadOnly())) {
        return FALSE;
    }
    // The cells come from the grid itself, so the clipboard's contents do not matter for this
    // answer.
    if (IsDirectMode(grid)) {
        return TRUE;
    }
    CGXControl* control = CutPasteCurrentControl(grid);
    return (control && control->CanPaste()) || grid->CanPasteFromClipboard();
}

BOOL CGXGridCutPasteImp::IsClipboardFormatAvailable(CGXGridCore*) {
    // A clipboardFormat of 0 means there is no styles format to ask for, and text alone decides.
    const UINT styles = GridLibraryState::Instance().clipboardFormat;
    return ::IsClipboardFormatAvailable(CF_UNICODETEXT) || (styles && ::IsClipboardFormatAvailable(styles));
}

// ---- Copy

BOOL CGXGridCutPasteImp::Copy(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !CutPasteEmptyClipboard(grid)) {
        return FALSE;
    }
    // A reference to the parameter's own list: filling it replaces the earlier marks, and a later
    // direct paste reads its source from it.
    CGXRangeList& source = param->m_markedRanges;
    grid->GetSelectedRangeList(source, FALSE);
    CGXControl* control = CutPasteCurrentControl(grid);
    // The control goes first when no ranges are selected or while it is active, so text selected
    // inside an edited cell wins over the cell itself. If it copies nothing, the cells are taken.
    if ((source.IsEmpty() || (control && control->IsActive())) && control && control->Copy()) {
        return TRUE;
    }
    // By now the clipboard has been emptied, so a FALSE from here on does not leave the earlier
    // contents in place.
    if (source.IsEmpty() && !grid->GetSelectedRangeList(source, TRUE)) {
        return FALSE;
    }
    {
        CGXLongOperation operation;
        CutPasteWidenRanges(grid, source);
    }
    const BOOL copied = grid->CopyCells(source);
    if (param->m_bShowMarkedRanges) {
        param->m_bShowMarkedRanges = FALSE; // a pending cut ends: its grey goes
        grid->Redraw(2, TRUE);
    }
    return copied;
}

BOOL CGXGridCutPasteImp::CopyRange(CGXGridCore* grid, const CGXRangeList& ranges) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    CGXLongOperation operation;
    BOOL text = FALSE;
    BOOL styles = FALSE;
    if (grid->m_nClipboardFlags & kClipboardText) {
        text = grid->CopyTextToClipboard(ranges);
    }
    if (grid->m_nClipboardFlags & kClipboardStyles) {
        styles = grid->CopyStylesToClipboard(ranges, FALSE);
    }
    // Written for either direct mode, so that a later paste can tell that the clipboard still
    // holds this grid's copy.
    if (param->m_bDirectCopyPaste || param->m_bDirectCutPaste) {
        if (HGLOBAL block = ::GlobalAlloc(kCutPasteBlockFlags, sizeof(CutPasteDirectTag))) {
            const CutPasteDirectTag tag = CutPasteTagOf(param);
            std::memcpy(::GlobalLock(block), &tag, sizeof tag);
            ::GlobalUnlock(block);
            CutPastePut(grid, DirectCopyFormat(), block);
        }
    }
    // The tag does not count: with neither text nor styles placed the result is FALSE, even if the
    // tag was.
    return text || styles;
}

BOOL CGXGridCutPasteImp::CopyTextToClipboard(CGXGridCore* grid, const CGXRangeList& ranges) {
    CSharedFile file(kCutPasteBlockFlags, 4096);
    try {
        if (!grid->CopyTextToFile(file, ranges)) {
            return FALSE;
        }
        // CF_UNICODETEXT data must end with a zero character.
        const WCHAR terminator = 0;
        file.Write(&terminator, sizeof terminator);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    // Detach takes the block away from the file, whose destructor would otherwise free memory that
    // now belongs to the clipboard.
    return CutPastePut(grid, CF_UNICODETEXT, file.Detach());
}

BOOL CGXGridCutPasteImp::CopyStylesToClipboard(CGXGridCore* grid, const CGXRangeList& ranges, BOOL compose) {
    CGXGridParam* param = grid->GetParam();
    const UINT format = GridLibraryState::Instance().clipboardFormat;
    if (!param || !format) {
        return FALSE;
    }
    CSharedFile file(kCutPasteBlockFlags, 4096);
    try {
        CArchive ar(&file, CArchive::store, 4096);
        // The archive carries the styles map in its document pointer for the code that stores the
        // styles; PasteFromClipboard sets the same pointer for reading.
        ar.m_pDocument = param->GetStylesMap();
        const BOOL copied = grid->CopyStylesToArchive(ar, ranges, compose);
        ar.m_pDocument = nullptr;
        // Writes out what the archive still buffers, so it must come before Detach. A failure to
        // write throws and is caught below.
        ar.Close();
        if (!copied) {
            return FALSE;
        }
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return CutPastePut(grid, format, file.Detach());
}

// ---- Cut

BOOL CGXGridCutPasteImp::Cut(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !CutPasteEmptyClipboard(grid)) {
        return FALSE;
    }
    CGXLongOperation operation;
    CGXControl* control = CutPasteCurrentControl(grid);
    // The same preference as in Copy: the control cuts its own text when it is active or nothing
    // is selected, and the cells are left alone.
    if ((param->m_selectedRanges.IsEmpty() || (control && control->IsActive())) && control && control->Cut()) {
        return TRUE;
    }
    if (param->m_bDirectCutPaste) {
        // Nothing goes until the paste moves the cells; till then they show grey.
        grid->Copy();
        // Set after Copy, which clears this flag to end an earlier cut. From here IsDirectMode
        // sees a pending cut, and PasteDirectCopyMove moves instead of copying.
        param->m_bShowMarkedRanges = TRUE;
        grid->Redraw(2, TRUE);
        return TRUE;
    }
    CGXLongOperation cutting;
    CGXRangeList& source = param->m_markedRanges;
    if (!grid->GetSelectedRangeList(source, TRUE)) {
        return FALSE;
    }
    // As Copy takes them: whole rows and columns without their headers.
    CutPasteWidenRanges(grid, source);
    return grid->CutCells(source, (grid->m_nClipboardFlags & kClipboardStyles) != 0);
}

// Cells are cleared only after the copy has succeeded, so a failed copy loses no data. A failure
// in either step rolls the transaction back, and success leaves a single step to undo.
BOOL CGXGridCutPasteImp::CutRange(CGXGridCore* grid, const CGXRangeList& ranges, BOOL styles) {
    grid->BeginTrans(GridLibraryState::Instance().GetText(kTextCutData));
    const BOOL cut = grid->CopyCells(ranges) && grid->ClearCells(ranges, styles);
    if (cut) {
        grid->CommitTrans();
    } else {
        grid->Rollback();
    }
    return cut;
}

// ---- Paste

BOOL CGXGridCutPasteImp::Paste(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !grid->CanPaste()) {
        return FALSE;
    }
    CGXRangeList targets;
    if (!grid->GetSelectedRangeList(targets, TRUE)) {
        return FALSE;
    }
    CGXControl* control = CutPasteCurrentControl(grid);
    if (control && control->CanPaste() && control->Paste()) {
        return TRUE;
    }
    if (targets.GetCount() > 1) {
        AfxMessageBox(IDS_GRID_PASTE_MULTI_AREA, MB_OK);
        return FALSE;
    }
    // The list holds exactly one range here, given that GetSelectedRangeList succeeded. It is
    // copied because ExpandToCells changes it.
    CGXRange target = *targets.GetRangeAt(targets.GetHeadPosition());
    target.ExpandToCells(CutPastePasteFirstRow(grid), CutPastePasteFirstCol(grid), grid->GetRowCount(), grid->GetColCount());
    if (IsDirectMode(grid)) {
        // A pending cut is moved without looking at the clipboard, since its source is the marked
        // ranges.
        if (param->m_bDirectCutPaste && param->m_bShowMarkedRanges) {
            return grid->PasteDirectCopy(target);
        }
        // A copy is pasted directly only while the clipboard still carries this grid's tag. Once
        // something else has been copied the tag is gone, and the newer contents are pasted below.
        if (CutPasteClipboardNamesParam(grid)) {
            return grid->PasteDirectCopy(target);
        }
    }
    if (!::OpenClipboard(CutPasteWindow(grid))) {
        return FALSE;
    }
    // The clipboard stays open for the whole call, because the data handles are fetched and read
    // inside it.
    const BOOL pasted = grid->PasteStylesFromClipboard(target);
    ::CloseClipboard();
    return pasted;
}

// Expects the clipboard to be open already, and leaves closing it to the caller. Styles are
// preferred over text, and when styles are present but fail to paste, text is not tried.
BOOL CGXGridCutPasteImp::PasteFromClipboard(CGXGridCore* grid, const CGXRange& target) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    CGXRange cells(target);
    // Keeps the paste off the headers: a top of 0 becomes 1 when row 1 is the first row a paste
    // may take. The bottom and right are left as they came.
    cells.top = std::max(cells.top, CutPastePasteFirstRow(grid));
    cells.left = std::max(cells.left, CutPastePasteFirstCol(grid));
    const UINT flags = grid->m_nClipboardFlags;
    const UINT stylesFormat = GridLibraryState::Instance().clipboardFormat;
    HANDLE styles = (flags & kClipboardStyles) && stylesFormat ? ::GetClipboardData(stylesFormat) : nullptr;
    if (styles) {
        BOOL pasted = FALSE;
        if (auto* bytes = static_cast<BYTE*>(::GlobalLock(styles))) {
            // Read in place: the clipboard keeps its data.
            CMemFile file(bytes, static_cast<UINT>(::GlobalSize(styles)));
            try {
                CArchive ar(&file, CArchive::load, 4096);
                ar.m_pDocument = param->GetStylesMap();
                // The last argument is TRUE when kClipboardConfirmSize is not set.
                pasted = grid->PasteStylesFromArchive(ar, cells, (flags & kClipboardConfirmSize) == 0);
                ar.m_pDocument = nullptr;
            } catch (CException* e) {
                e->Delete();
                pasted = FALSE;
            }
            file.Detach();
            ::GlobalUnlock(styles);
        }
        return pasted;
    }
    HANDLE text = (flags & kClipboardText) ? ::GetClipboardData(CF_UNICODETEXT) : nullptr;
    if (!text) {
        return FALSE;
    }
    BOOL pasted = FALSE;
    if (const auto* units = static_cast<LPCTSTR>(::GlobalLock(text))) {
        // The length comes from the block's size, so 32 bytes give 16 characters, and it can
        // include the closing zero and any padding after it.
        pasted = grid->PasteTextFromBuffer(units, ::GlobalSize(text) / sizeof(WCHAR), cells);
        ::GlobalUnlock(text);
    }
    return pasted;
}

// TRUE only for OK; Cancel or closing the box gives FALSE.
BOOL CGXGridCutPasteImp::ConfirmPaste(CGXGridCore*) {
    return AfxMessageBox(IDS_GRID_CLIPBOARD_SIZE, MB_OKCANCEL) == IDOK;
}
