// The grid's shape: counts, frozen and header rows and columns, the top row and left column, visible
// indices, and inserting and removing rows and columns.
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/GridAxis.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"

#include <algorithm>

namespace {

// Covers the three flags below (1 + 2 + 4 = 7) and drops higher bits. Flags of 12, for example,
// are reduced to 4, which is kFlagScroll.
constexpr UINT kFlagsMask = 7;
constexpr UINT kFlagRepaint = 1;
constexpr UINT kFlagUpdateNow = 2;
constexpr UINT kFlagScroll = 4;

// SetFirstLine passes these to ScrollCells: up and left towards smaller indices, down and right
// towards larger ones.
enum ScrollDirection : int { kScrollUp = 1, kScrollLeft = 2, kScrollDown = 3, kScrollRight = 4 };

} // namespace

// ---- Counts

ROWCOL CGXGridCore::GetRowCount() {
    // Missing parameters or data count as an empty grid, so callers get 0 and need no null test of
    // their own.
    return m_pParam && m_pParam->GetData() ? m_pParam->GetData()->GetRowCount() : 0;
}

ROWCOL CGXGridCore::GetColCount() {
    return m_pParam && m_pParam->GetData() ? m_pParam->GetData()->GetColCount() : 0;
}

// Growing and shrinking go through the ordinary insert and remove commands, and so through their
// undo recording. With 10 rows, a count of 7 removes rows 8 to 10 and a count of 12 inserts 2 rows
// at 11. An unchanged count is a success with no work done.
template <class A>
BOOL CGXGridCore::SetLineCount(ROWCOL count, UINT flags) {
    const ROWCOL current = (this->*A::count)();
    if (count < current) {
        return (this->*A::remove)(count + 1, current, flags, kCmdNormal);
    }
    if (count > current) {
        return (this->*A::insert)(current + 1, count - current, nullptr, nullptr, nullptr, 0, flags,
                                  kCmdNormal);
    }
    return TRUE;
}

BOOL CGXGridCore::SetRowCount(ROWCOL count, UINT flags) {
    return SetLineCount<RowAxis>(count, flags);
}

BOOL CGXGridCore::SetColCount(ROWCOL count, UINT flags) {
    return SetLineCount<ColAxis>(count, flags);
}

// Changes the data object's count and marks the document modified, but repaints nothing and
// records no command. The visible side is left to UpdateChangedLineCount, which needs the old
// count, so that has to be read before this call.
template <class A>
BOOL CGXGridCore::StoreLineCount(ROWCOL count) {
    if (IsStoreRefused() || !m_pParam || !m_pParam->GetData() ||
        !(m_pParam->GetData()->*A::dataSetCount)(count)) {
        return FALSE;
    }
    SetDocumentModified(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreRowCount(ROWCOL count) {
    return StoreLineCount<RowAxis>(count);
}

BOOL CGXGridCore::StoreColCount(ROWCOL count) {
    return StoreLineCount<ColAxis>(count);
}

// Must run after the new count is stored: it reads the new count from the grid and has just the
// old one as an argument.
template <class A>
void CGXGridCore::UpdateChangedLineCount(ROWCOL oldCount, UINT flags, BOOL hint) {
    flags &= kFlagsMask;
    // When the count shrank past the current cell, its position no longer exists and has to be
    // brought back in line before anything is painted.
    if (m_bCurrentCellValid && this->*A::current > (this->*A::count)()) {
        SyncCurrentCell(FALSE);
    }
    if (m_pParam && !m_pParam->m_bLockUpdate) {
        // Going from 10 rows to 7 or from 7 to 10 both give 7: whatever lies after row 7 has
        // changed, the rows up to it have not.
        const ROWCOL line = std::min(oldCount, (this->*A::count)());
        // With no flags the scroll bars stay as they are, yet the changed area below is still
        // invalidated.
        if (flags) {
            UpdateScrollbars(FALSE);
        }
        CRect grid;
        GetGridRect(grid);
        // What lies below the last row (right of the last column) that both counts have is repainted.
        if (m_bInitDone && line <= (this->*A::lastFromRect)(grid)) {
            CRect after = (this->*A::rectAfter)(line);
            InvalidateGridRect(&after);
        }
        if (flags & kFlagUpdateNow) {
            UpdateGridWindow();
        }
    }
    // The filter and the hint are served even while updates are locked, since the structure has
    // changed whether or not this grid paints it.
    if (m_pMessageFilter) {
        m_pMessageFilter->OnStructureChanged(this);
    }
    if (auto* hints = HintSender(hint)) {
        (hints->*A::hintChangedCount)(this, oldCount, flags);
    }
}

void CGXGridCore::UpdateChangedRowCount(ROWCOL oldCount, UINT flags, BOOL hint) {
    UpdateChangedLineCount<RowAxis>(oldCount, flags, hint);
}

void CGXGridCore::UpdateChangedColCount(ROWCOL oldCount, UINT flags, BOOL hint) {
    UpdateChangedLineCount<ColAxis>(oldCount, flags, hint);
}

// ---- Frozen and header rows and columns

template <class A>
ROWCOL CGXGridCore::GetFrozenLines() {
    // A nonzero splitter value turns frozen lines off on the screen, but printing still uses the
    // stored number.
    if (!m_pParam || (this->*A::splitter != 0 && !m_bPrinting)) {
        return 0;
    }
    return m_pParam->*A::paramFrozen;
}

ROWCOL CGXGridCore::GetFrozenRows() {
    return GetFrozenLines<RowAxis>();
}

ROWCOL CGXGridCore::GetFrozenCols() {
    return GetFrozenLines<ColAxis>();
}

ROWCOL CGXGridCore::GetHeaderRows() {
    return m_pParam ? m_pParam->m_nHeaderRows : 0;
}

ROWCOL CGXGridCore::GetHeaderCols() {
    return m_pParam ? m_pParam->m_nHeaderCols : 0;
}

// Row 0 does not count as frozen. With 2 frozen rows the answer is TRUE for rows 1 and 2, and with
// none it is FALSE for every row.
BOOL CGXGridCore::IsFrozenRow(ROWCOL row) {
    return row >= 1 && row <= GetFrozenRows();
}

BOOL CGXGridCore::IsFrozenCol(ROWCOL col) {
    return col >= 1 && col <= GetFrozenCols();
}

// Both numbers are stored as given, without comparing them with each other or with the line count.
// Nothing is repainted here; SetFrozenLines follows up with the update.
template <class A>
BOOL CGXGridCore::StoreFrozenLines(ROWCOL frozen, ROWCOL header) {
    if (!m_pParam || IsStoreRefused()) {
        return FALSE;
    }
    m_pParam->*A::paramFrozen = frozen;
    m_pParam->*A::paramHeaders = header;
    SetDocumentModified(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreFrozenRows(ROWCOL frozen, ROWCOL header) {
    return StoreFrozenLines<RowAxis>(frozen, header);
}

BOOL CGXGridCore::StoreFrozenCols(ROWCOL frozen, ROWCOL header) {
    return StoreFrozenLines<ColAxis>(frozen, header);
}

template <class A>
BOOL CGXGridCore::SetFrozenLines(ROWCOL frozen, ROWCOL header, UINT flags, int ctCmd) {
    // The old numbers are read before the store overwrites them. The update passes them on in its
    // hint, and the recorded command needs them to restore the former state.
    const ROWCOL oldFrozen = (this->*A::frozen)();
    const ROWCOL oldHeader = (this->*A::headers)();
    if (!(this->*A::storeFrozen)(frozen, header)) {
        return FALSE;
    }
    (this->*A::updateFrozen)(oldFrozen, oldHeader, flags, TRUE);
    // Recorded after the store has succeeded, so a refused change leaves no command behind. The
    // command carries the old numbers, which makes running it the reversal of this change.
    if (auto* factory = RecordingFactory(ctCmd)) {
        RecordCommand((factory->*A::frozenCmd)(oldFrozen, oldHeader), ctCmd);
    }
    return TRUE;
}

BOOL CGXGridCore::SetFrozenRows(ROWCOL frozen, ROWCOL header, UINT flags, int ctCmd) {
    return SetFrozenLines<RowAxis>(frozen, header, flags, ctCmd);
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL frozen, ROWCOL header, UINT flags, int ctCmd) {
    return SetFrozenLines<ColAxis>(frozen, header, flags, ctCmd);
}

template <class A>
void CGXGridCore::UpdateFrozenLines(ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags, BOOL hint) {
    // The first scrolling line keeps its place; the lines let go lie before it, a scroll away.
    ROWCOL& first = this->*A::first;
    // With 3 frozen rows a first row of 1 becomes 4, while a first row of 10 stays 10. Lowering
    // the number of frozen lines therefore does not move the scroll position.
    first = std::max(first, (this->*A::frozen)() + 1);
    // Floated runs extend over columns, so frozen rows do not cut them and merged cells alone are
    // evaluated again. Frozen columns can affect both kinds.
    if constexpr (A::kVertical) {
        DelayMergeCells(CGXRange().SetTable());
    } else {
        // The first scrolling column is never covered by a floated run.
        DelaySpannedCells(CGXRange().SetTable());
    }
    // The last visible line depends on the frozen lines and the first scrolling one, so the
    // remembered value is dropped before the redraw.
    this->*A::lastVisible = kGridNoRowCol;
    HideCurrentCell();
    if (m_pParam && !m_pParam->m_bLockUpdate) {
        Redraw(flags, FALSE);
    }
    if (auto* hints = HintSender(hint)) {
        (hints->*A::hintFrozen)(this, oldFrozen, oldHeader, flags);
    }
}

void CGXGridCore::UpdateFrozenRows(ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags, BOOL hint) {
    UpdateFrozenLines<RowAxis>(oldFrozen, oldHeader, flags, hint);
}

void CGXGridCore::UpdateFrozenCols(ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags, BOOL hint) {
    UpdateFrozenLines<ColAxis>(oldFrozen, oldHeader, flags, hint);
}

// ---- Top row and left column

void CGXGridCore::SendTopRowHint(ROWCOL row, UINT flags, BOOL hint) {
    if (auto* hints = HintSender(hint)) {
        hints->HintTopRow(this, row, flags);
    }
}

void CGXGridCore::SendLeftColHint(ROWCOL col, UINT flags, BOOL hint) {
    if (auto* hints = HintSender(hint)) {
        hints->HintLeftCol(this, col, flags);
    }
}

// Works in one of four ways: printing, locked updates, a plain jump, or scrolling. All of them
// first limit index to the line count, and each sends the hint unless canChangeFirst refuses,
// which is asked for locked updates and the jump.
template <class A>
void CGXGridCore::SetFirstLine(ROWCOL index, UINT flags, BOOL hint) {
    HideCellTip();
    const ROWCOL count = (this->*A::count)();
    // An empty grid gives 1, not 0, because 0 is the header line. With 20 rows, a request for row
    // 50 becomes 20.
    index = count == 0 ? 1 : std::min(index, count);
    // Both directions are reset whichever one moves, so neither remembered value outlives the
    // change of position.
    m_nLastVisibleRow = kGridNoRowCol;
    m_nLastVisibleCol = kGridNoRowCol;
    // Printing has a first line of its own, so the position shown on the screen is not disturbed.
    if (m_bPrinting) {
        this->*A::printFirst = index;
        (this->*A::sendFirstHint)(index, flags, hint);
        return;
    }
    ROWCOL& first = this->*A::first;
    // While updates are locked just the position is recorded and announced: no scrolling, no
    // invalidating and no hiding of the current cell.
    if (m_pParam && m_pParam->m_bLockUpdate) {
        if ((this->*A::canChangeFirst)(index)) {
            first = index;
            (this->*A::onFirstChanged)();
            (this->*A::sendFirstHint)(index, flags, hint);
        }
        return;
    }
    // The lower limit is applied after the upper one and wins. With 3 rows, all of them frozen,
    // index was cut to 3 above and becomes 4 here, one past the last row.
    index = std::max(index, (this->*A::frozen)() + 1);
    flags &= kFlagsMask;
    // Neither an immediate update nor scrolling was asked for, so the position is set directly.
    // The contents are invalidated as a whole if kFlagRepaint is given, and otherwise left as they
    // are.
    if (!(flags & (kFlagUpdateNow | kFlagScroll))) {
        if (!(this->*A::canChangeFirst)(index)) {
            return;
        }
        // The current cell is hidden while first still holds the old position; once first is
        // overwritten, the cell's place on the screen could no longer be worked out from it.
        if (index != first) {
            HideCurrentCellForScroll(A::kVertical);
            m_bRecalcCellsMoved = TRUE;
        }
        first = index;
        if (flags & kFlagRepaint) {
            UpdateScrollbars(FALSE);
            InvalidateGridRect(nullptr);
        }
        (this->*A::onFirstChanged)();
        (this->*A::sendFirstHint)(index, flags, hint);
        return;
    }
    // ROWCOL distances are taken as larger minus smaller, so they cannot wrap around. From first
    // row 10, index 7 scrolls up by 3 and index 12 scrolls down by 2. An equal index scrolls
    // nothing but still sends the hint.
    if (index < first) {
        ScrollCells(A::kVertical ? kScrollUp : kScrollLeft, first - index, flags);
    } else if (index > first) {
        ScrollCells(A::kVertical ? kScrollDown : kScrollRight, index - first, flags);
    }
    if (flags & kFlagUpdateNow) {
        UpdateGridWindow();
    }
    (this->*A::sendFirstHint)(index, flags, hint);
}

void CGXGridCore::SetTopRow(ROWCOL row, UINT flags, BOOL hint) {
    SetFirstLine<RowAxis>(row, flags, hint);
}

void CGXGridCore::SetLeftCol(ROWCOL col, UINT flags, BOOL hint) {
    SetFirstLine<ColAxis>(col, flags, hint);
}

namespace {

// The scroll offset of the first scrollable index: never below 1.
ROWCOL ScrollOffset(ROWCOL first, ROWCOL frozen) {
    return first > frozen + 1 ? first - frozen : 1;
}

ROWCOL ToVisible(ROWCOL index, ROWCOL first, ROWCOL frozen) {
    if (index == kGridNoRowCol || index == 0 || index <= frozen) {
        return index;
    }
    if (index < first) {
        return 0; // scrolled out above or left
    }
    return index - ScrollOffset(first, frozen) + 1;
}

ROWCOL FromVisible(ROWCOL visible, ROWCOL first, ROWCOL frozen) {
    if (visible == kGridNoRowCol || visible <= frozen) {
        return visible;
    }
    return visible + ScrollOffset(first, frozen) - 1;
}

} // namespace

ROWCOL CGXGridCore::GetClientRow(ROWCOL row) {
    return ToVisible(row, GetTopRow(), GetFrozenRows());
}

ROWCOL CGXGridCore::GetRow(ROWCOL visibleIndex) {
    return FromVisible(visibleIndex, GetTopRow(), GetFrozenRows());
}

ROWCOL CGXGridCore::GetClientCol(ROWCOL col) {
    return ToVisible(col, GetLeftCol(), GetFrozenCols());
}

ROWCOL CGXGridCore::GetCol(ROWCOL visibleIndex) {
    return FromVisible(visibleIndex, GetLeftCol(), GetFrozenCols());
}

BOOL CGXGridCore::CanStartDragSelectRows(ROWCOL, ROWCOL) {
    // GetKeyState sets the high bit while a key is down. Holding Ctrl or Shift refuses the drag,
    // and the range itself plays no part.
    return !(::GetKeyState(VK_CONTROL) & 0x8000) && !(::GetKeyState(VK_SHIFT) & 0x8000);
}

BOOL CGXGridCore::CanStartDragSelectCols(ROWCOL first, ROWCOL last) {
    // The qualified name calls the row version above directly, so a derived class that overrides
    // the row method does not change the answer for columns.
    return CGXGridCore::CanStartDragSelectRows(first, last);
}

// ---- Inserting and removing

namespace {

// A missing array and an index past its end both give null, so callers can pass short arrays and
// skip what is not there. The index must not be negative.
CGXStyle* StyleAt(const CObArray* array, INT_PTR index) {
    return array && index < array->GetSize() ? static_cast<CGXStyle*>(array->GetAt(index)) : nullptr;
}

// The data object's own undo information may ride one past the cells of a saved array.
CObject* DataUndoExtra(const CObArray* cells, ULONGLONG cellCount) {
    // For 3 rows of 4 cells the array holds 12 styles at 0 to 11; a 13th entry, at 12, is the
    // extra object. It remains in the array and is not the caller's to delete.
    if (!cells || static_cast<ULONGLONG>(cells->GetSize()) <= cellCount) {
        return nullptr;
    }
    return cells->GetAt(static_cast<INT_PTR>(cellCount));
}

} // namespace

template <class A>
void CGXGridCore::SetAdvancedUndoLine(ROWCOL index) {
    // For a row the cell is that row in the leftmost scrolling column; for a column it is that
    // column in the top scrolling row.
    SetAdvancedUndoCell(A::Row(index, GetTopRow()), A::Col(index, GetLeftCol()), TRUE);
}

// Serves new lines as well as the undoing of a removal, which supplies the saved sizes, cells and
// line styles. Each of the three may be null. sizes, when given, must hold count entries, since
// its length is not checked.
template <class A>
BOOL CGXGridCore::InsertLines(ROWCOL first, ROWCOL count, const int* sizes, const CObArray* cells,
                              const CObArray* lineStyles, ROWCOL crossCount, UINT flags, int ctCmd) {
    CGXLongOperation operation;
    // The current cell is transferred before any index moves, and a failure here ends the
    // insertion with nothing changed.
    if (!TransferCurrentCell(TRUE, 2, TRUE)) {
        return FALSE;
    }
    CGXExcelLikeFrameLock frameLock(this);
    BOOL recalc = FALSE;
    // The cast comes before the multiplication, so a large block is counted in 64 bits and does
    // not wrap.
    CObject* extra = DataUndoExtra(cells, static_cast<ULONGLONG>(count) * crossCount);
    // The data object's undo information is applied on both sides of the insertion, here before
    // the lines exist and again after they are stored. Either call may ask for a recalculation,
    // which waits until the end.
    if (extra) {
        recalc = ApplyDataUndoInfo(extra, ctCmd != kCmdRollback, TRUE);
    }
    // The data object records its own undo information for this insertion unless undo is disabled
    // or a rollback is running. The old mode is put back before the result is tested, so the early
    // return leaves it restored too.
    const BOOL oldMode = SetDataUndoMode(m_pParam && m_pParam->m_bUndoEnabled && ctCmd != kCmdRollback);
    const BOOL stored = (this->*A::storeInsert)(first, count, FALSE);
    SetDataUndoMode(oldMode);
    if (!stored) {
        return FALSE;
    }
    if (extra) {
        recalc |= ApplyDataUndoInfo(extra, FALSE, TRUE);
    }
    if (sizes) {
        for (ROWCOL i = 0; i < count; ++i) {
            (this->*A::storeSize)(first + i, sizes[i]);
        }
    }
    if (cells) {
        // The saved cells are the block of the inserted lines across the other direction, row by row.
        const ROWCOL rows = A::Row(count, crossCount);
        // For 2 inserted columns and a crossCount of 5 the block has 5 rows and 2 columns. The
        // cell at i = 3, j = 1 is array entry 3 * 2 + 1 = 7 and is stored at row 3, column first +
        // 1.
        const ROWCOL cols = A::Col(count, crossCount);
        for (ROWCOL i = 0; i < rows; ++i) {
            for (ROWCOL j = 0; j < cols; ++j) {
                if (CGXStyle* style = StyleAt(cells, static_cast<INT_PTR>(i) * cols + j)) {
                    StoreStyleRowCol(A::Row(first, 0) + i, A::Col(first, 0) + j, style, kMergeCopy, 0);
                }
            }
        }
    }
    // A row's style is stored at column 0 of that row, a column's style at row 0 of that column.
    // Null entries are skipped.
    if (lineStyles) {
        for (ROWCOL i = 0; i < count; ++i) {
            if (CGXStyle* style = StyleAt(lineStyles, i)) {
                StoreStyleRowCol(A::Row(first + i, 0), A::Col(first + i, 0), style, kMergeCopy, -1);
            }
        }
    }
    (this->*A::updateInsert)(first, count, flags, TRUE);
    // The opposite of an insertion is a removal with an inclusive end: 3 rows inserted at 5 are
    // recorded as the removal of rows 5 to 7.
    if (auto* factory = RecordingFactory(ctCmd)) {
        RecordCommand((factory->*A::removeCmd)(first, first + count - 1), ctCmd);
        if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
            SetAdvancedUndoLine<A>(first);
        }
    }
    // Left until the cells and styles are back, so the calculation sees the finished block.
    if (recalc) {
        Recalc(TRUE, nullptr, TRUE);
    }
    return TRUE;
}

BOOL CGXGridCore::InsertRows(ROWCOL row, ROWCOL count, const int* heights, const CObArray* cells,
                             const CObArray* rowStyles, ROWCOL colCount, UINT flags, int ctCmd) {
    return InsertLines<RowAxis>(row, count, heights, cells, rowStyles, colCount, flags, ctCmd);
}

BOOL CGXGridCore::InsertCols(ROWCOL col, ROWCOL count, const int* widths, const CObArray* cells,
                             const CObArray* colStyles, ROWCOL rowCount, UINT flags, int ctCmd) {
    return InsertLines<ColAxis>(col, count, widths, cells, colStyles, rowCount, flags, ctCmd);
}

// The data object goes first because it may refuse, and then nothing else has been touched. After
// that everything addressed by line index moves in step: hidden lines, sizes, selected and covered
// ranges, and span pools.
template <class A>
BOOL CGXGridCore::StoreInsertLines(ROWCOL first, ROWCOL count, BOOL force) {
    if (!m_pParam || IsStoreRefused()) {
        return FALSE;
    }
    CGXData* data = m_pParam->GetData();
    // force carries on with the grid's own records even when the data object is missing or has
    // refused the insertion.
    if (!(data && (data->*A::dataInsert)(first, count)) && !force) {
        return FALSE;
    }
    SetDocumentModified(TRUE);
    if (auto* hidden = static_cast<CGXAbstractGridHideCellsImp*>(m_features[kFeatureHideCells])) {
        (hidden->*A::hiddenInsert)(this, first, count);
    }
    (m_pParam->*A::sizes).InsertKeys(first, count);
    (m_pParam->m_selectedRanges.*A::rangesInsert)(first, count);
    (m_pParam->m_coveredRanges.*A::rangesInsert)(first, count);
    // The pool is rebuilt after the covered ranges have been moved; done earlier, it would be
    // filled from their old positions.
    m_pParam->RebuildCoveredCellPool();
    ShiftSpanPools(A::kVertical, TRUE, first, first + count - 1);
    return TRUE;
}

BOOL CGXGridCore::StoreInsertRows(ROWCOL row, ROWCOL count, BOOL force) {
    return StoreInsertLines<RowAxis>(row, count, force);
}

BOOL CGXGridCore::StoreInsertCols(ROWCOL col, ROWCOL count, BOOL force) {
    return StoreInsertLines<ColAxis>(col, count, force);
}

// index refers to the current row or column member itself, so changing it moves the current cell.
// After removing rows 3 to 5, current row 8 becomes 5; after inserting 2 rows at 8, it becomes 10.
// Cells before from stay put.
void CGXGridCore::ShiftCurrentCell(ROWCOL& index, ROWCOL from, ROWCOL to, BOOL inserted, ROWCOL count) {
    if (!m_bCurrentCellValid || index < from) {
        return;
    }
    CGXControl* control = m_pCurrentCellControl;
    // Asked before index changes, because the control is still bound to the old row and column.
    const BOOL bound = control && control->IsBoundTo(m_nCurrentRow, m_nCurrentCol);
    if (inserted) {
        index += count;
    } else if (index <= to) {
        // The rows or columns that held it are gone: no current cell.
        if (bound) {
            control->ResetCell();
        }
        m_bCurrentCellValid = FALSE;
        m_pCurrentCellControl = nullptr;
        return;
    } else {
        index -= count;
    }
    if (bound) {
        // The control is initialised again at the new position, which the two members already hold
        // because index refers to one of them.
        control->InitCell(m_nCurrentRow, m_nCurrentCol);
    }
}

// The optimised update repaints only what moved; without it the whole grid is redrawn. The scroll bars wait.
// The selection frame, drawn by inverting, would move with the scrolled pixels: it leaves first and comes
// back around the selection's last range, which moved with the lines.
template <class Repaint>
void CGXGridCore::RedrawWithScrollbarsLocked(UINT flags, Repaint optimised) {
    // The former state is kept and put back at the end, so a caller that had already locked the
    // scroll bars finds them still locked.
    const BOOL locked = m_bLockScrollbars;
    m_bLockScrollbars = TRUE;
    // (A removal or insertion through the grid holds the frame locked already.)
    const BOOL frameUnlocked = !m_excelLikeFrame.locked;
    // Just a lock taken here is released below; one held by the caller stays in place.
    if (frameUnlocked) {
        LockExcelLikeFrame(TRUE, FALSE);
    }
    if (auto* f = static_cast<CGXAbstractGridOptimizedUpdateImp*>(m_features[kFeatureOptimizedUpdate])) {
        optimised(f);
    } else {
        Redraw(flags, FALSE);
    }
    if (frameUnlocked) {
        LockExcelLikeFrame(FALSE, FALSE);
    }
    m_bLockScrollbars = locked;
}

// Brings the screen in line with an insertion already stored. It uses m_pParam without a test, so
// the parameters must exist, as a successful store ensures.
template <class A>
void CGXGridCore::UpdateInsertLines(ROWCOL first, ROWCOL count, UINT flags, BOOL hint) {
    this->*A::lastVisible = kGridNoRowCol;
    ShiftCurrentCell(this->*A::current, first, kGridNoRowCol, TRUE, count);
    ROWCOL& scrolling = this->*A::first;
    // Keeps the first scrolling line behind the frozen ones: with 2 frozen rows, a first row of 2
    // becomes 3.
    if (scrolling == (this->*A::frozen)()) {
        scrolling = (this->*A::frozen)() + 1;
    }
    m_nScrollWord = 0;
    if (!m_pParam->m_bLockUpdate) {
        // The optimised update gets copies, so whatever it does with its arguments, the hint below
        // still reports the original values.
        ROWCOL from = first;
        ROWCOL n = count;
        UINT drawFlags = flags;
        RedrawWithScrollbarsLocked(flags, [&](CGXAbstractGridOptimizedUpdateImp* f) {
            (f->*A::optimisedInsert)(this, from, n, drawFlags);
        });
        // The bars were locked during the repaint and are brought up to date afterwards, if an
        // immediate update or scrolling was asked for.
        if (flags & (kFlagUpdateNow | kFlagScroll)) {
            UpdateScrollbars(FALSE);
        }
    }
    if (m_pMessageFilter) {
        m_pMessageFilter->OnStructureChanged(this);
    }
    if (auto* hints = HintSender(hint)) {
        (hints->*A::hintInsert)(this, first, count, flags);
    }
}

void CGXGridCore::UpdateInsertRows(ROWCOL row, ROWCOL count, UINT flags, BOOL hint) {
    UpdateInsertLines<RowAxis>(row, count, flags, hint);
}

void CGXGridCore::UpdateInsertCols(ROWCOL col, ROWCOL count, UINT flags, BOOL hint) {
    UpdateInsertLines<ColAxis>(col, count, flags, hint);
}

// Answers FALSE when nothing was removed: a refused store is no success.
template <class A>
BOOL CGXGridCore::RemoveLines(ROWCOL from, ROWCOL to, UINT flags, int ctCmd) {
    // The range is tested first, so an empty one returns without transferring the current cell.
    if (from > to || !TransferCurrentCell(TRUE, 2, TRUE)) {
        return FALSE;
    }
    CGXExcelLikeFrameLock frameLock(this);
    GridLibraryState& library = GridLibraryState::Instance();
    CGXLongOperation operation;
    operation.SetStatusText(library.GetText(kTextUndoInfo), FALSE);
    const ROWCOL count = to - from + 1;
    // The header line counts too: a row in a grid of 10 columns has 11 cells, at columns 0 to 10.
    const ROWCOL crossCount = A::kVertical ? GetColCount() + 1 : GetRowCount() + 1;
    CObArray* cells = nullptr;
    CObArray* lineStyles = nullptr;
    // A null factory means that this removal is not recorded, and then no cells are saved. If
    // saving them fails, the method returns before anything has been removed.
    CGXAbstractCommandFactory* factory = RecordingFactory(ctCmd);
    if (factory &&
        !(factory->*A::storeUndo)(this, from, count, crossCount, cells, lineStyles, operation)) {
        return FALSE;
    }
    // The covered blocks' adjustments and the removal are one undo step: recorded apart, the first undo
    // would bring the lines back with their blocks still cut.
    const auto removingText = A::kVertical ? kTextRemovingRows : kTextRemovingColumns;
    // A transaction is opened for normal commands alone; under the other command kinds the steps
    // run without one of their own.
    const BOOL transaction = ctCmd == kCmdNormal;
    if (transaction) {
        BeginTrans(library.GetText(removingText));
    }
    // The covered blocks are adjusted while from and to still name the lines about to go. After
    // the removal the same numbers would mean the lines that moved up.
    if (auto* covered = static_cast<CGXAbstractGridCoveredCellsImp*>(m_features[kFeatureCoveredCells])) {
        (covered->*A::coveredRemove)(this, from, to, flags, ctCmd);
    }
    operation.SetStatusText(library.GetText(removingText), FALSE);
    // The sizes go with the command, so that undoing gives the lines back their sizes; the optimised
    // update scrolls the lines after them back by them.
    std::vector<int> sizes;
    // The sizes are read before the store drops their keys. With no command to record, they are
    // needed just for an immediate update of an unlocked grid that has lines left after the
    // removed ones.
    if (factory || (flags == kFlagUpdateNow && !m_pParam->m_bLockUpdate && to < (this->*A::count)())) {
        (this->*A::getSizes)(from, to, sizes);
    }
    const BOOL oldMode = SetDataUndoMode(factory != nullptr);
    const BOOL removed = (this->*A::storeRemove)(from, to, FALSE);
    SetDataUndoMode(oldMode);
    if (removed) {
        (this->*A::updateRemove)(from, to, sizes.empty() ? nullptr : sizes.data(), flags, TRUE);
        if (factory) {
            // What the data object recorded of the removal goes with the saved cells (the inserting
            // command hands it back), or is thrown away when no cells were saved.
            if (CObject* info = GetDataUndoInfo()) {
                if (cells) {
                    cells->Add(info);
                } else {
                    delete info;
                }
            }
            // The sizes are moved into the command, so this must come after the update above,
            // which still reads them.
            RecordCommand(
                (factory->*A::insertCmd)(from, count, std::move(sizes), cells, lineStyles, crossCount),
                ctCmd);
            // The arrays now belong to the command. Clearing the pointers keeps the deletion at
            // the end from freeing them a second time.
            cells = lineStyles = nullptr;
            if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
                SetAdvancedUndoLine<A>(from);
            }
        }
        // Cells shown selected outside the part repainted would stay inverted: the selection leaves the
        // screen as well as the list.
        ClearSelectionList();
        // A data source that computes cells follows the removal.
        Recalc(TRUE, nullptr, TRUE);
    } else if (factory) {
        DiscardDataUndoInfo();
    }
    // Frees the saved arrays when the store refused and no command took them over; after a
    // recorded removal both pointers are null.
    DeleteStyleArray(cells);
    DeleteStyleArray(lineStyles);
    // Reached after a refused removal as well, so a transaction opened above does not stay open.
    if (transaction) {
        CommitTrans();
    }
    return removed;
}

BOOL CGXGridCore::RemoveRows(ROWCOL from, ROWCOL to, UINT flags, int ctCmd) {
    return RemoveLines<RowAxis>(from, to, flags, ctCmd);
}

BOOL CGXGridCore::RemoveCols(ROWCOL from, ROWCOL to, UINT flags, int ctCmd) {
    return RemoveLines<ColAxis>(from, to, flags, ctCmd);
}

template <class A>
BOOL CGXGridCore::StoreRemoveLines(ROWCOL from, ROWCOL to, BOOL force) {
    if (!m_pParam || IsStoreRefused()) {
        return FALSE;
    }
    CGXData* data = m_pParam->GetData();
    // The data object must shrink first: the calls that adjust the ranges below pass the line
    // count, and by then it has to be the reduced one.
    if (!(data && (data->*A::dataRemove)(from, to)) && !force) {
        return FALSE;
    }
    SetDocumentModified(TRUE);
    if (auto* hidden = static_cast<CGXAbstractGridHideCellsImp*>(m_features[kFeatureHideCells])) {
        (hidden->*A::hiddenRemove)(this, from, to);
    }
    (m_pParam->*A::sizes).RemoveKeys(from, to);
    (m_pParam->m_selectedRanges.*A::rangesRemove)(from, to, (this->*A::count)());
    (m_pParam->m_coveredRanges.*A::rangesRemove)(from, to, (this->*A::count)());
    m_pParam->RebuildCoveredCellPool();
    ShiftSpanPools(A::kVertical, FALSE, from, to);
    return TRUE;
}

BOOL CGXGridCore::StoreRemoveRows(ROWCOL from, ROWCOL to, BOOL force) {
    return StoreRemoveLines<RowAxis>(from, to, force);
}

BOOL CGXGridCore::StoreRemoveCols(ROWCOL from, ROWCOL to, BOOL force) {
    return StoreRemoveLines<ColAxis>(from, to, force);
}

// The counterpart of UpdateInsertLines, with oldSizes giving the sizes the removed lines had. It
// may be null, because RemoveLines does not collect them in every case.
template <class A>
void CGXGridCore::UpdateRemoveLines(ROWCOL from, ROWCOL to, const int* oldSizes, UINT flags, BOOL hint) {
    this->*A::lastVisible = kGridNoRowCol;
    // The count follows from the inclusive ends. A current cell inside the range is given up; one
    // behind it moves back by the count.
    ShiftCurrentCell(this->*A::current, from, to, FALSE, to - from + 1);
    m_nScrollWord = 0;
    if (!m_pParam->m_bLockUpdate) {
        ROWCOL first = from;
        ROWCOL last = to;
        RedrawWithScrollbarsLocked(flags, [&](CGXAbstractGridOptimizedUpdateImp* f) {
            (f->*A::optimisedRemove)(this, first, last, oldSizes, flags);
        });
        if (flags) {
            // Updated at once already, the window needs no repaint of the bars' bands of its own.
            UpdateScrollbars((flags & kFlagUpdateNow) != 0);
        }
    }
    if (m_pMessageFilter) {
        m_pMessageFilter->OnStructureChanged(this);
    }
    if (auto* hints = HintSender(hint)) {
        (hints->*A::hintRemove)(this, from, to, oldSizes, flags);
    }
}

void CGXGridCore::UpdateRemoveRows(ROWCOL from, ROWCOL to, const int* oldHeights, UINT flags, BOOL hint) {
    UpdateRemoveLines<RowAxis>(from, to, oldHeights, flags, hint);
}

void CGXGridCore::UpdateRemoveCols(ROWCOL from, ROWCOL to, const int* oldWidths, UINT flags, BOOL hint) {
    UpdateRemoveLines<ColAxis>(from, to, oldWidths, flags, hint);
}
