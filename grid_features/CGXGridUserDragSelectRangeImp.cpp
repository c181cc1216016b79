/*
 * Lets the user drag a selected block of columns or rows by its headers and drop it at another
 * place. The mouse handlers decide whether a drag begins and find the target line, then go through
 * the grid's StartDragSelect, ShowDragLine and EndDragSelect; StartSelDrag, DoSelDrag and
 * EndSelDrag do the work of starting, tracking and dropping. The state lies in the grid:
 * m_bDragging for the mouse, m_dragSelect for the direction and last target, and the current
 * selection position for the block. The float and merge evaluation locks taken at the start must
 * be given back by either EndSelDrag or CancelSelDrag.
 */
#include "grid_features/CGXGridUserDragSelectRangeImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid_features/CGXDragLineWnd.h"
#include "grid_features/CGXGridMoveRowsColsImp.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

namespace {

enum DragSelectMode : int { kDragNone = 0, kDragCols = 1, kDragRows = 2 };

HWND DragSelectWindow(CGXGridCore* grid) {
    return grid->GridWnd() ? grid->GridWnd()->GetSafeHwnd() : nullptr;
}

// Capture is released only if this grid's window holds it, so that another window's capture is
// left alone.
void DragSelectReleaseCapture(CGXGridCore* grid) {
    HWND hwnd = DragSelectWindow(grid);
    if (hwnd && ::GetCapture() == hwnd) {
        ::ReleaseCapture();
    }
}

} // namespace

// The drag also needs the range selection, which supplies the current position, and the row and
// column moves that carry out the drop.
void InstallUserDragSelectRange(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridUserDragSelectRangeImp>(kFeatureUserDragSelectRange);
    InstallUserSelectRange(grid);
    InstallMoveRowsCols(grid);
}

// Looks the block up afresh on each call. The result points to a range of the selection list and
// is null when there is no current position.
const CGXRange* CGXGridUserDragSelectRangeImp::DraggedRange(CGXGridCore* grid) {
    const POSITION position = CGXGridUserSelectRangeImp::CurrentPosition(grid);
    return position ? grid->GetParam()->m_selectedRanges.GetRangeAt(position) : nullptr;
}

BOOL CGXGridUserDragSelectRangeImp::OnLButtonDown(CGXGridCore* grid, POINT, UINT, int, ROWCOL row, ROWCOL col) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    const CGXRangeList& list = param->m_selectedRanges;
    const BOOL headerRow = row <= grid->GetHeaderRows();
    const BOOL headerCol = col <= grid->GetHeaderCols();
    // Cell 0,0 in the selection rules out a drag. Otherwise the clicked header and the line's cell
    // in row or column 0 must both be selected: with whole columns 3 to 5 selected, a press on row
    // 0, column 4 starts a column drag. The corner lies in both headers and starts neither kind.
    const BOOL clickedSelected = list.ContainsCell(row, col) && !list.ContainsCell(0, 0);
    const BOOL colDrag = headerRow && !headerCol && clickedSelected && list.ContainsCell(0, col) && param->m_bDragCols;
    const BOOL rowDrag = headerCol && !headerRow && clickedSelected && list.ContainsCell(row, 0) && param->m_bDragRows;
    if (!colDrag && !rowDrag) {
        return FALSE;
    }
    grid->m_bDragging = TRUE;
    // The direction is passed on by a zero: row 0 means columns, column 0 means rows. On refusal
    // the mode is cleared before WM_CANCELMODE is sent, so its handlers find no drag direction.
    if (!grid->StartDragSelect(rowDrag ? row : 0, colDrag ? col : 0)) {
        grid->m_dragSelect.mode = kDragNone;
        if (HWND hwnd = DragSelectWindow(grid)) {
            ::SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
        }
        grid->m_bDragging = FALSE;
        return FALSE;
    }
    HWND hwnd = DragSelectWindow(grid);
    // With the capture, moves and the button release still arrive when the mouse leaves the
    // window. Scrolling is enabled just along the drag's direction, and not if it began on a
    // frozen line.
    if (hwnd && ::GetCapture() != hwnd) {
        if (grid->m_autoScroll.available) {
            grid->StartAutoScroll(FALSE, rowDrag && !grid->IsFrozenRow(row), colDrag && !grid->IsFrozenCol(col));
        }
        ::SetCapture(hwnd);
    }
    return TRUE;
}

BOOL CGXGridUserDragSelectRangeImp::StartSelDrag(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXGridParam* param = grid->GetParam();
    // The pressed line becomes the first target, so DoSelDrag shows nothing until the mouse
    // reaches another line. The unused direction gets 1: a press on column 4 gives row 1, column
    // 4.
    grid->m_dragSelect.targetRow = std::max<ROWCOL>(row, 1);
    grid->m_dragSelect.targetCol = std::max<ROWCOL>(col, 1);
    const POSITION position = param ? param->m_selectedRanges.FindCell(row, col) : nullptr;
    if (!position || (row == 0 && col == 0)) {
        return FALSE;
    }
    const CGXRange& range = *param->m_selectedRanges.GetRangeAt(position);
    BOOL allowed = FALSE;
    if (row == 0) {
        grid->m_dragSelect.mode = kDragCols;
        allowed = grid->CanStartDragSelectCols(range.left, range.right);
    } else {
        grid->m_dragSelect.mode = kDragRows;
        allowed = grid->CanStartDragSelectRows(range.top, range.bottom);
    }
    if (!allowed) {
        grid->m_dragSelect.mode = kDragNone;
        return FALSE;
    }
    grid->m_selection.current = position;
    grid->RefreshCursor(IDC_GRID_DRAG_SELECTION);
    grid->m_bLockEvalFloatCells = TRUE;
    grid->m_bLockEvalMergeCells = TRUE;
    return TRUE;
}

void CGXGridUserDragSelectRangeImp::TargetAt(CGXGridCore* grid, POINT point, ROWCOL& row, ROWCOL& col) {
    row = grid->m_dragSelect.targetRow;
    col = grid->m_dragSelect.targetCol;
    const auto target = [](ROWCOL visible, ROWCOL line, ROWCOL count) {
        if (visible == kGridNoRowCol) {
            return count + 1;
        }
        return visible < 1 ? ROWCOL{1} : line;
    };
    if (grid->m_dragSelect.mode == kDragRows) {
        const ROWCOL v = grid->CalcClientRowFromPt(point);
        row = target(v, v == kGridNoRowCol ? 0 : grid->GetRow(v), grid->GetRowCount());
    } else {
        const ROWCOL v = grid->CalcClientColFromPt(point);
        col = target(v, v == kGridNoRowCol ? 0 : grid->GetCol(v), grid->GetColCount());
    }
}

BOOL CGXGridUserDragSelectRangeImp::OnMouseMove(CGXGridCore* grid, POINT point, UINT, int, ROWCOL, ROWCOL) {
    if (!grid->m_bDragging || grid->m_dragSelect.mode == kDragNone) {
        return FALSE;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    TargetAt(grid, point, row, col);
    const CGXRange* range = DraggedRange(grid);
    grid->ShowDragLine(range ? range->top : 0, range ? range->left : 0, row, col);
    return TRUE;
}

void CGXGridUserDragSelectRangeImp::DoSelDrag(CGXGridCore* grid, ROWCOL, ROWCOL, ROWCOL targetRow, ROWCOL targetCol) {
    CGXGridCore::DragSelectState& drag = grid->m_dragSelect;
    const BOOL rows = drag.mode == kDragRows;
    targetRow = std::max<ROWCOL>(targetRow, 1);
    targetCol = std::max<ROWCOL>(targetCol, 1);
    // Mouse moves within the same target line end here, so the drag line is not redrawn each time.
    if (rows ? targetRow == drag.targetRow : targetCol == drag.targetCol) {
        return;
    }
    HideGridDragLine(grid);
    drag.targetRow = targetRow;
    drag.targetCol = targetCol;
    const CGXRange* range = DraggedRange(grid);
    if (!range) {
        return;
    }
    const BOOL allowed = rows ? grid->CanMoveRows(range->top, range->bottom, targetRow)
                              : grid->CanMoveCols(range->left, range->right, targetCol);
    // The old line is already hidden and the target stored, so over a forbidden place the no-drop
    // cursor stays until the target changes.
    if (!allowed) {
        grid->RefreshCursor(IDC_GRID_NO_DROP);
        return;
    }
    grid->RefreshCursor(IDC_GRID_DRAG_SELECTION);
    grid->UpdateGridWindow();
    const ROWCOL visible = rows ? grid->GetClientRow(targetRow) : grid->GetClientCol(targetCol);
    const int kind = rows ? 2 : 1;
    ShowGridDragLine(grid, grid->CalcTrackingLineRect(kind, visible), kind, visible, 0);
}

// Takes the target from the mouse point, as OnMouseMove does. m_bDragging is cleared after
// EndDragSelect, whatever that returns.
BOOL CGXGridUserDragSelectRangeImp::OnLButtonUp(CGXGridCore* grid, POINT point, UINT, int, ROWCOL, ROWCOL) {
    if (!grid->m_bDragging) {
        return FALSE;
    }
    DragSelectReleaseCapture(grid);
    ROWCOL row = 0;
    ROWCOL col = 0;
    TargetAt(grid, point, row, col);
    const CGXRange* range = DraggedRange(grid);
    grid->EndDragSelect(range ? range->top : 0, range ? range->left : 0, row, col);
    grid->m_bDragging = FALSE;
    return TRUE;
}

void CGXGridUserDragSelectRangeImp::EndLocks(CGXGridCore* grid) {
    grid->m_bLockEvalFloatCells = FALSE;
    grid->m_bLockEvalMergeCells = FALSE;
    grid->RefreshCursor(0);
}

BOOL CGXGridUserDragSelectRangeImp::EndSelDrag(CGXGridCore* grid, ROWCOL, ROWCOL, ROWCOL targetRow, ROWCOL targetCol) {
    CGXGridCore::DragSelectState& drag = grid->m_dragSelect;
    const BOOL rows = drag.mode == kDragRows;
    // Mode and direction are saved first because drag refers to the live state, which is reset at
    // once. Every refusal below thus leaves the drag ended and the locks released.
    const int mode = drag.mode;
    drag.mode = kDragNone;
    EndLocks(grid);
    grid->DestroyDragLineWnd();
    const CGXRange* dragged = DraggedRange(grid);
    if (mode == kDragNone || (rows ? targetRow == 0 : targetCol == 0) || !dragged) {
        return FALSE;
    }
    // A copy, since the pointer leads into the selection list, which may change while the move is
    // tested and made.
    const CGXRange range = *dragged;
    const ROWCOL first = rows ? range.top : range.left;
    const ROWCOL last = rows ? range.bottom : range.right;
    const ROWCOL target = rows ? targetRow : targetCol;
    const BOOL allowed = rows ? grid->CanMoveRows(first, last, target) && grid->CanDropRows(first, last, target)
                              : grid->CanMoveCols(first, last, target) && grid->CanDropCols(first, last, target);
    if (!allowed) {
        return FALSE;
    }
    drag.targetRow = std::max<ROWCOL>(targetRow, 1);
    drag.targetCol = std::max<ROWCOL>(targetCol, 1);
    // Onto itself, or onto the line just after it: the block stays.
    if (range.ContainsCell(drag.targetRow, drag.targetCol) ||
        range.ContainsCell(std::max<ROWCOL>(drag.targetRow - 1, 1), std::max<ROWCOL>(drag.targetCol - 1, 1))) {
        return FALSE;
    }
    const ROWCOL dest = first < target ? target - (last - first + 1) : target;
    return rows ? grid->MoveRows(first, last, dest, 2, kCmdNormal) : grid->MoveCols(first, last, dest, 2, kCmdNormal);
}

// Ends a drag without moving anything. It clears m_bDragging itself, which after a drop is left to
// OnLButtonUp.
void CGXGridUserDragSelectRangeImp::CancelSelDrag(CGXGridCore* grid) {
    EndLocks(grid);
    grid->DestroyDragLineWnd();
    grid->m_bDragging = FALSE;
    grid->m_dragSelect.mode = kDragNone;
}
