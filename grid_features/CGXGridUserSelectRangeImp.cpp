/*
 * Turns mouse presses, drags, releases and movement keys into changes of the range list in the
 * grid's parameter object. A press or key starts an empty range in that list and records its
 * position and anchor cell in the grid's m_selection; later moves store new corners at that
 * position, and the release ends the gesture. Mouse corners pass through one helper that asks the
 * grid, sets them and then reports the change. ChangeSelection and StoreSelectRange write the
 * list, and ChangeSelection draws while the list still holds the old state.
 */
#include "grid_features/CGXGridUserSelectRangeImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "platform/display/InputApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <vector>

namespace {

// The selection flags of the parameter.
constexpr WORD kSelectRows = 0x01;
constexpr WORD kSelectCols = 0x02;
constexpr WORD kSelectTable = 0x04;
constexpr WORD kSelectCells = 0x08;
// In a click Ctrl counts only with this bit, and Shift only with the next one, unless
// kSelectRowsToCurrent is on: then both keys are taken as they are.
constexpr WORD kSelectCtrlAdds = 0x10;
constexpr WORD kSelectShiftClick = 0x20;
// ExtendSelectionOnMove reads Shift through this bit in every mode, so without it a movement key
// acts as if Shift were up.
constexpr WORD kSelectShiftKeys = 0x40;
constexpr WORD kSelectAny = 0xFF;
// The current-cell selection flags: the current row alone, or the rows from the anchor to the current row.
constexpr WORD kSelectCurrentRow = 1;
constexpr WORD kSelectRowsToCurrent = 2;

enum class SelectCellKind { Corner, RowHeader, ColHeader, Inner, OtherHeader };

// Header cells are those up to and including the header counts, so with both counts 0, row 0 and
// column 0 are still headers: (0, 3) is a column header and (3, 0) a row header. With one header
// row more, (1, 0) lies in both header areas and is OtherHeader, because only (0, 0) is the
// corner.
SelectCellKind SelectKindOf(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    if (row == 0 && col == 0) {
        return SelectCellKind::Corner;
    }
    const BOOL headerRow = row <= grid->GetHeaderRows();
    const BOOL headerCol = col <= grid->GetHeaderCols();
    if (headerCol && !headerRow) {
        return SelectCellKind::RowHeader;
    }
    if (headerRow && !headerCol) {
        return SelectCellKind::ColHeader;
    }
    return headerRow ? SelectCellKind::OtherHeader : SelectCellKind::Inner;
}

// The high bit of the key state means the key is down; the low bit is its toggle state and must
// not count.
BOOL SelectKeyDown(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

// Changes the one bit and keeps the rest of the button state, where OnLButtonDown also puts
// kButtonSelectOnly.
void SelectSetSelecting(CGXGridCore* grid, BOOL on) {
    const WORD state = grid->GetButtonState();
    grid->SetButtonState(static_cast<WORD>(on ? state | kButtonSelecting : state & ~kButtonSelecting));
}

// The range at the position, or an invalid one.
CGXRange SelectRangeAt(CGXGridCore* grid, POSITION position) {
    // Returns a copy, so callers can still use it after the list has changed. A position that is
    // not null needs a parameter object to exist.
    return position ? *grid->GetParam()->m_selectedRanges.GetRangeAt(position) : CGXRange();
}

// Appends an empty range and makes it the one being extended, from the anchor.
POSITION SelectStartRange(CGXGridCore* grid, ROWCOL anchorRow, ROWCOL anchorCol) {
    // The range enters the list before it has corners, so that the whole gesture can store into
    // one fixed position.
    const POSITION position = grid->GetParam()->m_selectedRanges.AddRange(new CGXRange);
    grid->m_selection = CGXGridCore::SelectionGesture{position, anchorRow, anchorCol};
    return position;
}

// Empties the selection when the grid agrees; TRUE when it did.
BOOL SelectClearAll(CGXGridCore* grid) {
    // The grid can refuse, so it is asked before anything changes and told only after the list is
    // empty.
    if (!grid->CanChangeSelection(nullptr, TRUE, FALSE)) {
        return FALSE;
    }
    grid->SetSelection(nullptr);
    grid->OnChangedSelection(nullptr, TRUE, FALSE);
    return TRUE;
}

// Stores the corners at the position when the grid agrees, and tells it.
BOOL SelectStoreCorners(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom,
                        ROWCOL right, BOOL byMouse, BOOL byKeys) {
    const CGXRange range = CGXGridUserSelectRangeImp::RangeFromCorners(top, left, bottom, right);
    // A null position, which CurrentPosition gives once the range has left the list, stops here
    // without asking the grid. A drag whose range was removed meanwhile therefore changes nothing.
    if (!position || !grid->CanChangeSelection(&range, byMouse, byKeys)) {
        return FALSE;
    }
    grid->SetSelection(position, top, left, bottom, right);
    grid->OnChangedSelection(&range, byMouse, byKeys);
    return TRUE;
}

} // namespace

void InstallUserSelectRange(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridUserSelectRangeImp>(kFeatureUserSelectRange);
}

// The table test has to come first, because a zero top alone means columns and a zero left alone
// means rows. Corners (0, 3, 0, 5) give columns 3 to 5, (4, 0, 6, 0) give rows 4 to 6, and (2, 3,
// 6, 5) give that block of cells. For columns the bottom is ignored, for rows the right.
CGXRange CGXGridUserSelectRangeImp::RangeFromCorners(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    CGXRange range;
    if (top == 0 && left == 0) {
        range.SetTable();
    } else if (top == 0) {
        range.SetCols(left, right);
    } else if (left == 0) {
        range.SetRows(top, bottom);
    } else {
        range.SetCells(top, left, bottom, right);
    }
    return range;
}

// Writes through a reference to the grid's own field, so a position that is no longer valid is
// also cleared there for later callers.
POSITION CGXGridUserSelectRangeImp::CurrentPosition(CGXGridCore* grid) {
    POSITION& current = grid->m_selection.current;
    if (!current || !grid->GetParam()) {
        return current = nullptr;
    }
    // The engine and other features change the list too; a position that left it is forgotten.
    const CGXRangeList& list = grid->GetParam()->m_selectedRanges;
    // The position is only compared with those in the list and never followed, since following one
    // that was deleted would read a dead entry.
    for (POSITION pos = list.GetHeadPosition(); pos; list.GetNextRange(pos)) {
        if (pos == current) {
            return current;
        }
    }
    return current = nullptr;
}

// ---- Storing

void CGXGridUserSelectRangeImp::ChangeSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left,
                                                ROWCOL bottom, ROWCOL right) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return;
    }
    CGXRangeList& list = param->m_selectedRanges;
    if (!position) {
        // The drawing reads the list to find which cells to invert back, so it must run before
        // DeleteAll. An empty list has nothing to draw.
        if (!list.IsEmpty()) {
            UpdateClearSelection(grid, TRUE);
        }
        list.DeleteAll();
        // The list's positions are gone, so none may stay behind as the range being extended.
        grid->m_selection.current = nullptr;
        return;
    }
    // With either current-cell flag the columns are dropped, and RangeFromCorners then makes whole
    // rows: corners (4, 2, 6, 3) are stored as rows 4 to 6.
    if (param->TestCurrentCellSelectFlags(kSelectCurrentRow | kSelectRowsToCurrent)) {
        left = right = 0;
    }
    // Inverting assumes that the screen shows the old selection. Pending paints are therefore done
    // now, while the list still holds that state; a later paint would add the new state to cells
    // already inverted.
    if (CWnd* wnd = grid->GridWnd(); wnd && wnd->GetSafeHwnd()) {
        ::UpdateWindow(wnd->GetSafeHwnd());
    }
    // A drag can go up or left of its anchor, so the corners are sorted: from anchor row 7 to row
    // 3 gives rows 3 to 7.
    const ROWCOL t = std::min(top, bottom);
    const ROWCOL b = std::max(top, bottom);
    const ROWCOL l = std::min(left, right);
    const ROWCOL r = std::max(left, right);
    // Draws before the range is stored, because the old state of each cell is read from the list.
    UpdateChangedSelection(grid, position, t, l, b, r, TRUE);
    *list.GetRangeAt(position) = RangeFromCorners(t, l, b, r);
}

// Returns FALSE only without a parameter object; deselecting something that was not selected still
// gives TRUE. Nothing is drawn here, so a caller that draws must copy the old list first, as
// SelectRange does.
BOOL CGXGridUserSelectRangeImp::StoreSelectRange(CGXGridCore* grid, const CGXRange& range, BOOL select) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    CGXRangeList& list = param->m_selectedRanges;
    if (select) {
        list.AddRange(new CGXRange(range));
        return TRUE;
    }
    const ROWCOL rows = grid->GetRowCount();
    const ROWCOL cols = grid->GetColCount();
    CGXRange removed = range;
    // Whole rows, columns and tables become plain cells from row 1 and column 1, so that one
    // intersection serves all kinds of range.
    removed.ExpandToCells(1, 1, rows, cols);
    // The affected positions are collected first, because the second loop appends pieces and
    // deletes entries, which must not happen while the list is being walked.
    std::vector<POSITION> cut;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const POSITION at = pos;
        CGXRange selected = *list.GetNextRange(pos);
        selected.ExpandToCells(1, 1, rows, cols);
        CGXRange common;
        if (selected.IsValid() && removed.IsValid() && common.IntersectRanges(selected, removed)) {
            cut.push_back(at);
        }
    }
    for (POSITION at : cut) {
        const CGXRange original = *list.GetRangeAt(at);
        CGXRange selected = original;
        selected.ExpandToCells(1, 1, rows, cols);
        CGXRange common;
        common.IntersectRanges(selected, removed);
        // Taking rows out of whole rows or a table leaves whole rows, and likewise for columns.
        // Rows 4 to 5 taken out of rows 2 to 8 leave rows 2 to 3 and 6 to 8. Other mixtures, such
        // as rows taken out of columns, leave blocks of cells.
        const BOOL keepRows = range.IsRows() && (original.IsRows() || original.IsTable());
        const BOOL keepCols = range.IsCols() && (original.IsCols() || original.IsTable());
        const auto piece = [&](ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
            auto* rest = new CGXRange(top, left, bottom, right);
            if (keepRows) {
                rest->SetRows(top, bottom);
            } else if (keepCols) {
                rest->SetCols(left, right);
            }
            list.AddRange(rest);
        };
        // Example: cells in rows 2 to 8 and columns 1 to 4 lose rows 4 to 5 of columns 2 to 3. The
        // pieces are rows 2 to 3 and 6 to 8 over columns 1 to 4, then column 1 and column 4 over
        // rows 2 to 8. A range wholly covered by the removed one gives no piece and just
        // disappears.
        if (selected.top < common.top) {
            piece(selected.top, selected.left, common.top - 1, selected.right);
        }
        if (selected.bottom > common.bottom) {
            piece(common.bottom + 1, selected.left, selected.bottom, selected.right);
        }
        // The side pieces span the whole height, so they overlap the upper and lower ones at the corners.
        if (selected.left < common.left) {
            piece(selected.top, selected.left, selected.bottom, common.left - 1);
        }
        if (selected.right > common.right) {
            piece(selected.top, common.right + 1, selected.bottom, selected.right);
        }
        // The original goes only after its pieces are appended; the other collected positions stay
        // valid.
        list.DeleteAt(at);
    }
    return TRUE;
}

void CGXGridUserSelectRangeImp::SelectRange(CGXGridCore* grid, const CGXRange* range, BOOL select, BOOL draw) {
    if (!range) {
        return;
    }
    // The old list is copied before the change, since the drawing compares each cell's state in
    // the copy with its new one.
    CGXRangeList before;
    grid->GetSelectedRangeList(before, FALSE);
    if (grid->SelectRange(*range, select)) {
        grid->OnChangedSelection(range, FALSE, FALSE);
        if (draw) {
            grid->DrawSelectionChange(*range, &before, TRUE);
        }
    }
}

// ---- Mouse

BOOL CGXGridUserSelectRangeImp::OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int, ROWCOL row,
                                              ROWCOL col) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    CGXRangeList& list = param->m_selectedRanges;
    const SelectCellKind kind = SelectKindOf(grid, row, col);
    if (kind == SelectCellKind::Corner) {
        if (param->TestSelectionFlags(kSelectTable) && grid->CanStartSelection(row, col, flags, point)) {
            CGXRange table;
            table.SetTable();
            // The corner toggles: the table is selected when no range holds cell (0, 0), and
            // deselected when one does.
            grid->RefreshSelection(&table, !list.ContainsCell(0, 0), TRUE);
        }
        return TRUE;
    }
    const BOOL currentFlags = param->TestCurrentCellSelectFlags(kSelectCurrentRow | kSelectRowsToCurrent);
    BOOL ctrl = (flags & MK_CONTROL) && param->TestSelectionFlags(kSelectCtrlAdds);
    BOOL shift = (flags & MK_SHIFT) && param->TestSelectionFlags(kSelectShiftClick);
    // Rows that follow the current cell use the real key states, whatever the selection flags say;
    // a single current row ignores both keys, as it never grows or gains a second range.
    if (param->TestCurrentCellSelectFlags(kSelectRowsToCurrent)) {
        ctrl = (flags & MK_CONTROL) != 0;
        shift = (flags & MK_SHIFT) != 0;
    } else if (param->TestCurrentCellSelectFlags(kSelectCurrentRow)) {
        ctrl = shift = FALSE;
    }
    if (!param->TestSelectionFlags(kSelectAny) || !grid->CanStartSelection(row, col, flags, point)) {
        return FALSE;
    }
    if (!shift) {
        // This comes before the test of the cell's kind, so a plain click on a cell that cannot be
        // selected still empties the selection.
        if (!ctrl) {
            SelectClearAll(grid);
        } else {
            // Ctrl+click keeps the current cell: it becomes a range of its own first.
            ROWCOL curRow = 0;
            ROWCOL curCol = 0;
            if (list.IsEmpty() && grid->GetCurrentCell(curRow, curCol) && (curRow != row || curCol != col) &&
                !currentFlags) {
                const CGXRange cell(curRow, curCol, curRow, curCol);
                if (grid->CanChangeSelection(&cell, TRUE, FALSE)) {
                    grid->RefreshSelection(&cell, TRUE, TRUE);
                }
            }
        }
    }
    const BOOL goesOn = (kind == SelectCellKind::RowHeader && param->TestSelectionFlags(kSelectRows)) ||
                        (kind == SelectCellKind::ColHeader && param->TestSelectionFlags(kSelectCols)) ||
                        (kind == SelectCellKind::Inner && param->TestSelectionFlags(kSelectCells));
    if (!goesOn) {
        return FALSE;
    }
    if (shift || ctrl) {
        grid->SetButtonState(static_cast<WORD>(grid->GetButtonState() | kButtonSelectOnly));
    }
    if (shift) {
        POSITION position = nullptr;
        // With no range to extend, a new one is anchored at the current cell. Otherwise the last
        // range becomes current again and the anchor already in m_selection is kept.
        if (list.IsEmpty()) {
            ROWCOL anchorRow = 1;
            ROWCOL anchorCol = 1;
            grid->GetCurrentCell(anchorRow, anchorCol);
            position = SelectStartRange(grid, anchorRow, anchorCol);
        } else {
            position = grid->m_selection.current = list.GetTailPosition();
        }
        const CGXGridCore::SelectionGesture& gesture = grid->m_selection;
        SelectStoreCorners(grid, position, gesture.anchorRow, gesture.anchorCol, row, col, TRUE, FALSE);
        SelectSetSelecting(grid, TRUE);
        return TRUE;
    }
    const POSITION position = SelectStartRange(grid, row, col);
    SelectSetSelecting(grid, TRUE);
    // An inner cell is not stored on the press, so that a plain click can end without a selected
    // range; OnLButtonUp decides that.
    if (kind == SelectCellKind::Inner && !currentFlags) {
        return TRUE; // the range stays empty until the mouse moves
    }
    if (param->TestCurrentCellSelectFlags(kSelectCurrentRow)) {
        SelectStoreCorners(grid, position, row, 0, row, 0, TRUE, FALSE);
    } else if (kind == SelectCellKind::RowHeader) {
        SelectStoreCorners(grid, position, row, 0, row, 0, TRUE, FALSE);
    } else if (kind == SelectCellKind::ColHeader) {
        SelectStoreCorners(grid, position, 0, col, 0, col, TRUE, FALSE);
    } else {
        SelectStoreCorners(grid, position, row, col, row, col, TRUE, FALSE);
    }
    return TRUE;
}

// Returns FALSE even when it has stored a range. The anchor decides the kind of range for the
// whole drag: one in a header row keeps selecting columns, one in a header column rows, wherever
// the mouse goes.
BOOL CGXGridUserSelectRangeImp::OnMouseMove(CGXGridCore* grid, POINT, UINT, int, ROWCOL row, ROWCOL col) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !(grid->GetButtonState() & kButtonSelecting) || !param->TestSelectionFlags(kSelectAny)) {
        return FALSE;
    }
    const CGXGridCore::SelectionGesture& gesture = grid->m_selection;
    const POSITION position = CurrentPosition(grid);
    if (param->TestCurrentCellSelectFlags(kSelectCurrentRow)) {
        SelectStoreCorners(grid, position, row, 0, row, 0, TRUE, FALSE);
    } else if (gesture.anchorRow <= grid->GetHeaderRows()) {
        SelectStoreCorners(grid, position, 0, gesture.anchorCol, 0, col, TRUE, FALSE);
    } else if (gesture.anchorCol <= grid->GetHeaderCols()) {
        SelectStoreCorners(grid, position, gesture.anchorRow, 0, row, 0, TRUE, FALSE);
    } else {
        // The moving corner is held out of the headers, since a zero row or column would turn the
        // block into whole columns or rows. With a header count of 0, a drag from row 5 up to row
        // 0 uses max(0, 1) and selects rows 1 to 5.
        SelectStoreCorners(grid, position, gesture.anchorRow, gesture.anchorCol,
                           std::max(row, grid->GetHeaderRows() + 1), std::max(col, grid->GetHeaderCols() + 1), TRUE,
                           FALSE);
    }
    return FALSE;
}

BOOL CGXGridUserSelectRangeImp::OnLButtonUp(CGXGridCore* grid, POINT, UINT, int, ROWCOL, ROWCOL) {
    CGXGridParam* param = grid->GetParam();
    const CGXGridCore::SelectionGesture gesture = grid->m_selection;
    if (!param || !param->TestSelectionFlags(kSelectAny) || !(grid->GetButtonState() & kButtonSelecting) ||
        (gesture.anchorRow == 0 && gesture.anchorCol == 0)) {
        return FALSE;
    }
    // The last cell still being the anchor means that the mouse did not end elsewhere; header
    // anchors and the current-cell modes do not count as plain clicks.
    const BOOL plainClick = !param->TestCurrentCellSelectFlags(kSelectCurrentRow | kSelectRowsToCurrent) &&
                            gesture.anchorRow == grid->GetLastRow() && gesture.anchorCol == grid->GetLastCol() &&
                            gesture.anchorRow != 0 && gesture.anchorCol != 0;
    if (plainClick && (grid->GetButtonState() & kButtonWithCtrl)) {
        // Ctrl+click adds the one cell; the gesture stays open as the click's own.
        SelectStoreCorners(grid, CurrentPosition(grid), gesture.anchorRow, gesture.anchorCol, gesture.anchorRow,
                           gesture.anchorCol, FALSE, FALSE);
        return TRUE;
    }
    if (plainClick) {
        // Removes the empty range that the press put in the list, unless the parameter asks for
        // the current cell to stay selected.
        if (!param->m_bSelectCurrentCell) {
            grid->SetSelection(nullptr);
        }
    } else {
        const POSITION position = CurrentPosition(grid);
        const CGXRange range = SelectRangeAt(grid, position);
        // While dragging, the reports carry TRUE for the mouse; this closing one carries FALSE for
        // both mouse and keys. It reports null when the range has left the list.
        grid->OnChangedSelection(position ? &range : nullptr, FALSE, FALSE);
    }
    SelectSetSelecting(grid, FALSE);
    return TRUE;
}

BOOL CGXGridUserSelectRangeImp::OnCtrlClickCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT, POINT) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !SelectKeyDown(VK_CONTROL)) {
        return FALSE;
    }
    const SelectCellKind kind = SelectKindOf(grid, row, col);
    if (kind != SelectCellKind::RowHeader && kind != SelectCellKind::ColHeader) {
        return FALSE;
    }
    // Only a row or column an earlier gesture selected: the click's own range is the current one.
    if (!param->m_selectedRanges.ContainsCell(row, col, CurrentPosition(grid))) {
        return FALSE;
    }
    // Deselecting can cut up and delete the current range, so its position is dropped beforehand.
    grid->m_selection.current = nullptr;
    CGXRange line;
    if (kind == SelectCellKind::RowHeader) {
        line.SetRows(row, row);
    } else {
        line.SetCols(col, col);
    }
    grid->RefreshSelection(&line, FALSE, TRUE);
    return TRUE;
}

// ---- Keys

BOOL CGXGridUserSelectRangeImp::ExtendSelectionOnMove(CGXGridCore* grid, int direction, int count) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    const BOOL shift = SelectKeyDown(VK_SHIFT) && param->TestSelectionFlags(kSelectShiftKeys);
    const BOOL rowsToCurrent = param->TestCurrentCellSelectFlags(kSelectRowsToCurrent);
    const BOOL currentRow = !rowsToCurrent && param->TestCurrentCellSelectFlags(kSelectCurrentRow);
    ROWCOL row = 0;
    ROWCOL col = 0;
    const BOOL hasCell = grid->GetCurrentCell(row, col);
    if (!rowsToCurrent && !currentRow && !shift) {
        const BOOL moved = grid->MoveCurrentCell(direction, count, TRUE);
        // A plain move ends the extension, so the next Shift move starts a new range at the cell
        // reached here.
        grid->m_selection.current = nullptr;
        return moved;
    }
    if (!hasCell) {
        return FALSE;
    }
    POSITION position = CurrentPosition(grid);
    // When rows follow the current cell, a move without Shift starts over each time; in the other
    // modes a range is reused as long as it is in the list.
    const BOOL restart = rowsToCurrent ? !shift || !position : !position;
    if (restart) {
        if (!rowsToCurrent && !currentRow && !grid->CanStartSelection(row, col, 0, POINT{0, 0})) {
            return FALSE;
        }
        if (!SelectClearAll(grid)) {
            return FALSE;
        }
        // Started before the move, so the anchor is the cell being left, not the one being
        // reached.
        position = SelectStartRange(grid, row, col);
    }
    const CGXRange before = SelectRangeAt(grid, position);
    // Asked before the move, so that a refusal leaves the current cell where it is.
    if (!grid->CanChangeSelection(&before, FALSE, TRUE)) {
        return FALSE;
    }
    const BOOL rows = rowsToCurrent || currentRow;
    grid->MoveCurrentCell(direction, count, rows);
    // Read again, because the range must end at the cell where the move really ended.
    grid->GetCurrentCell(row, col);
    CGXGridCore::SelectionGesture& gesture = grid->m_selection;
    if (rows) {
        // With Shift the rows run from the anchor to the current row. Without it just the current
        // row is selected, and the anchor moves along, ready for a later Shift.
        const ROWCOL from = rowsToCurrent && shift ? gesture.anchorRow : row;
        grid->SetSelection(position, from, 0, row, 0);
        if (!(rowsToCurrent && shift)) {
            gesture.anchorRow = row;
            gesture.anchorCol = col;
        }
    } else {
        grid->SetSelection(position, gesture.anchorRow, gesture.anchorCol, row, col);
    }
    grid->SetLastCell(row, col);
    // The position is looked up again, as setting the selection may have changed the list; the
    // report then carries an invalid range if it is gone.
    const CGXRange after = SelectRangeAt(grid, CurrentPosition(grid));
    grid->OnChangedSelection(&after, FALSE, TRUE);
    return TRUE;
}
