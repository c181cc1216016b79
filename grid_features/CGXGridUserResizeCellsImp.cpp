/*
 * Turns a press, drag and release on a header edge into a new row height or column width. The
 * mouse handlers only measure the pointer and call the grid's tracking calls, while the tracking
 * methods keep the gesture's state in m_userResize between OnStartTracking and its end or cancel.
 * Sizes stored during a drag are temporary and are put back before the final one is applied
 * through commands, so undo sees a single change from the old size. Rows and columns share one
 * code path through GridLineAxis, with mode 1 for rows and 2 for columns.
 */
#include "grid_features/CGXGridUserResizeCellsImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXDragLineWnd.h"
#include "grid_features/GridDrawingClientDC.h"
#include "grid_features/GridLineAxis.h"
#include "platform/display/InputApi.h"
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The bits of the parameter's resize flag words.
constexpr WORD kResizeChangesDefault = 0x01;
// A mask of two bits, either of which permits resizing. A flag word of 0x01 thus both allows the
// drag and turns it into a change of the default size, while 0x02 allows it for the lines
// themselves.
constexpr WORD kResizeAllowed = 0x03;
constexpr WORD kResizeNoHeaders = 0x08;
constexpr WORD kResizeNoMark = 0x10;
constexpr WORD kResizeNoLineWindow = 0x20;
constexpr WORD kResizeNoInvert = 0x40;
constexpr WORD kResizeHeaderPreview = 0x80;
constexpr WORD kResizeLive = 0x100;
// The tracked edge never comes closer than this to the grid's far edge, so that it can be grabbed again.
constexpr int kResizeEdgeMargin = 7;
constexpr UINT kResizeUpdateNow = 2;
constexpr UINT kResizeTrackingLine = 0x1; // DrawGridLine's flag for the line window at the old edge

WORD ResizeFlagsOf(const CGXGridParam& param, const GridLineAxis& axis) {
    return axis.IsRows() ? param.m_wRowResizeFlags : param.m_wColResizeFlags;
}

CGXMapDWordToLong& ResizeSizeMap(CGXGridParam& param, const GridLineAxis& axis) {
    return axis.IsRows() ? param.m_rowHeights : param.m_colWidths;
}

BOOL ResizeAllowedLine(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    return axis.IsRows() ? grid->CanResizeRow(line) : grid->CanResizeCol(line);
}

void ResizeStoreSize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line, int size) {
    if (axis.IsRows()) {
        grid->StoreRowHeight(line, size);
    } else {
        grid->StoreColWidth(line, size);
    }
}

void ResizeStoreHidden(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line, BOOL hide) {
    if (axis.IsRows()) {
        grid->StoreHideRow(line, hide);
    } else {
        grid->StoreHideCol(line, hide);
    }
}

// Passes a single line as both ends of the range, so old points to one size, not an array. Callers
// pass null when they have no earlier size to give.
void ResizeUpdateSizes(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line, const int* old, UINT flags,
                       BOOL hint) {
    if (axis.IsRows()) {
        grid->UpdateChangedRowHeights(line, line, old, flags, hint);
    } else {
        grid->UpdateChangedColWidths(line, line, old, flags, hint);
    }
}

void ResizeSetDefault(CGXGridCore* grid, const GridLineAxis& axis, int size, UINT flags) {
    if (axis.IsRows()) {
        grid->SetDefaultRowHeight(size, flags, kCmdNormal);
    } else {
        grid->SetDefaultColWidth(size, flags, kCmdNormal);
    }
}

// The intervals of whole selected rows (columns), last first.
template <class Visit>
void ResizeSelectedIntervals(CGXGridCore* grid, const GridLineAxis& axis, Visit visit) {
    CDWordArray starts;
    CDWordArray ends;
    const CGXRangeList& selection = grid->GetParam()->m_selectedRanges;
    if (axis.IsRows()) {
        selection.GetRowArray(grid->GetRowCount(), starts, ends, TRUE);
    } else {
        selection.GetColArray(grid->GetColCount(), starts, ends, TRUE);
    }
    // The index is signed, so an empty selection ends the loop at once. An interval that starts at
    // 0 is cut to start at 1, which keeps the header line out of the change.
    for (INT_PTR i = starts.GetSize() - 1; i >= 0; --i) {
        visit(std::max<ROWCOL>(starts[i], 1), static_cast<ROWCOL>(ends[i]));
    }
}

// Looks at the first selected range only; the empty test must come first, because there is no head
// position to read in an empty list.
BOOL ResizeTableSelected(CGXGridCore* grid) {
    const CGXRangeList& selection = grid->GetParam()->m_selectedRanges;
    return !selection.IsEmpty() && selection.GetRangeAt(selection.GetHeadPosition())->IsTable();
}

// Tests the line's header cell, (line, 0) for a row and (0, line) for a column. A selected block
// of plain cells that merely crosses the line, say rows 2 to 4 of columns 1 to 3, therefore does
// not count.
BOOL ResizeWholeLineSelected(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    return grid->GetParam()->m_selectedRanges.ContainsCell(axis.RowOf(line, 0), axis.ColOf(line, 0));
}

} // namespace

void InstallUserResizeCells(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridUserResizeCellsImp>(kFeatureUserResizeCells);
}

// ---- The mouse

SIZE CGXGridUserResizeCellsImp::SizeAt(CGXGridCore* grid, POINT point) {
    // With a row whose top is at 40, a pointer at y 65 gives a height of 25. The result is
    // negative when the pointer is before the leading edge; OnMoveTracking raises it to the
    // minimum.
    const CGXGridCore::UserResizeState& state = grid->m_userResize;
    if (state.mode == 1) {
        return SIZE{0, point.y - state.fixedLine.top};
    }
    return SIZE{point.x - state.fixedLine.left, 0};
}

// Consumes the press on a resizable edge even when BeginTrackSize refuses to start, so TRUE does
// not mean that tracking is running; the other handlers check m_bSizeTracking for that.
BOOL CGXGridUserResizeCellsImp::OnLButtonDown(CGXGridCore* grid, POINT, UINT, int hit, ROWCOL row, ROWCOL col) {
    const BOOL rowEdge = hit == kHitRowEdge || hit == kHitHiddenRow;
    const BOOL colEdge = hit == kHitColEdge || hit == kHitHiddenCol;
    const CGXGridParam* param = grid->GetParam();
    if (!param || (!rowEdge && !colEdge) || !(ResizeFlagsOf(*param, GridLineAxis(rowEdge)) & kResizeAllowed)) {
        return FALSE;
    }
    if (grid->BeginTrackSize(rowEdge ? row : 0, rowEdge ? 0 : col, rowEdge ? 1 : 2)) {
        HWND hwnd = grid->GridWnd() ? grid->GridWnd()->GetSafeHwnd() : nullptr;
        // The capture keeps the moves and the release coming when the pointer leaves the window;
        // without it a release outside would leave the tracking open.
        if (hwnd && ::GetCapture() != hwnd) {
            ::SetCapture(hwnd);
        }
    }
    return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnMouseMove(CGXGridCore* grid, POINT point, UINT, int, ROWCOL, ROWCOL) {
    if (!grid->m_bSizeTracking) {
        return FALSE;
    }
    SIZE size = SizeAt(grid, point);
    const CGXGridCore::UserResizeState& state = grid->m_userResize;
    grid->TrackSize(state.row, state.col, state.mode, size);
    return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonUp(CGXGridCore* grid, POINT point, UINT, int, ROWCOL, ROWCOL) {
    if (!grid->m_bSizeTracking) {
        return FALSE;
    }
    SIZE size = SizeAt(grid, point);
    // A copy, unlike the reference in OnMouseMove, so that the values do not depend on what ending
    // the gesture does to the grid's state.
    const CGXGridCore::UserResizeState state = grid->m_userResize;
    grid->EndTrackSize(state.row, state.col, state.mode, size);
    HWND hwnd = grid->GridWnd() ? grid->GridWnd()->GetSafeHwnd() : nullptr;
    // Releases the capture only if the grid's window still holds it, so that another window's
    // capture is left alone.
    if (hwnd && ::GetCapture() == hwnd) {
        ::ReleaseCapture();
    }
    return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonDblClk(CGXGridCore* grid, POINT, UINT, int hit, ROWCOL row, ROWCOL col) {
    if (hit != kHitColEdge && hit != kHitRowEdge) {
        return FALSE;
    }
    const GridLineAxis axis(hit == kHitRowEdge);
    return RestoreDefaultOrShow(grid, axis, axis.LineOf(row, col));
}

// ---- Tracking

BOOL CGXGridUserResizeCellsImp::OnStartTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode) {
    // A second start during a running gesture is refused, since it would overwrite the start size
    // that the first one needs for its restore.
    CGXGridParam* param = grid->GetParam();
    if (!param || (mode != 1 && mode != 2) || grid->m_bSizeTracking) {
        return FALSE;
    }
    // The axis is the direction in which the size changes and across is the one the line is drawn
    // along: for a row, axis gives top and bottom, across gives left and right.
    const GridLineAxis axis(mode == 1);
    const GridLineAxis across(mode != 1);
    const ROWCOL line = mode == 1 ? row : col;
    const WORD flags = ResizeFlagsOf(*param, axis);
    if ((line <= axis.Headers(grid) && (flags & kResizeNoHeaders)) ||
        !grid->HasUserResizeFeature(mode == 1) || !ResizeAllowedLine(grid, axis, line)) {
        return FALSE;
    }
    CGXGridCore::UserResizeState& state = grid->m_userResize;
    // Cleared only after the checks have passed, so that no value of an earlier gesture survives
    // into this one.
    state = CGXGridCore::UserResizeState{};
    state.mode = mode;
    state.row = axis.RowOf(line, 0);
    state.col = axis.ColOf(line, 0);
    CRect cell = grid->ComputeCellRangeRect(state.row, state.col, state.row, state.col, TRUE);
    // Both edges move by one pixel, so the distance between the fixed and the tracked edge, and
    // with it the measured size, stays the same.
    if (param->m_bGridLinesAtRightBottom) {
        cell.OffsetRect(-1, -1);
    }
    // Live sizing takes precedence: it switches off the header preview, the line window, the
    // inverted line and the header mark, whatever the other bits say.
    state.live = (flags & kResizeLive) != 0;
    state.headerPreview = (flags & kResizeHeaderPreview) && !state.live;
    state.lineWindow = grid->LinesOn(!axis.IsRows()) && !(flags & kResizeNoLineWindow) && !state.live;
    state.invertLine = !(flags & kResizeNoInvert) && !state.live;
    state.redrawHeader = !(flags & kResizeNoMark) && !state.live;
    state.startSize = axis.Size(grid, line);
    state.hidden = axis.IsHidden(grid, line);
    // Remembers whether the line had a size entry of its own, not just its size. RestoreStartSize
    // needs this to leave a line that had none without one again.
    state.stored = ResizeSizeMap(*param, axis).Lookup(line, state.storedValue);

    // The line runs across the cells shown, past the headers when they are previewed.
    CRect gridRect;
    grid->GetGridRect(gridRect);
    // The codes here run opposite to the tracking mode: 2 for a row's edge and 1 for a column's.
    // ShowGridDragLine below takes the same codes.
    const CRect span = grid->CalcTrackingLineRect(axis.IsRows() ? 2 : 1, 0);
    CRect edge;
    across.Lead(edge) = across.Lead(gridRect);
    if (state.headerPreview) {
        // The header band is repainted at each previewed move. An inverted line reaching into it
        // would be painted over, and the second inversion meant to erase it would draw it instead.
        across.Lead(edge) += across.SumOfSizes(grid, 0, across.Headers(grid));
    }
    across.Trail(edge) = across.Trail(span);
    axis.Lead(edge) = axis.Lead(cell);
    axis.Trail(edge) = axis.Lead(cell) + 1;
    state.fixedLine = edge;
    axis.Lead(edge) = axis.Trail(cell);
    axis.Trail(edge) = axis.Trail(cell) + 1;
    state.initialLine = edge;
    state.currentLine = edge;
    if (state.lineWindow) {
        ShowGridDragLine(grid, state.initialLine, axis.IsRows() ? 2 : 1, 0, kResizeTrackingLine);
    }
    // Stays FALSE until OnMoveTracking runs, which lets OnEndTracking tell a mere click on the
    // edge from a drag.
    state.moved = FALSE;
    grid->m_bSizeTracking = TRUE;
    if (state.redrawHeader) {
        CRect header = grid->CalcCellRect(state.row, state.col);
        grid->InvalidateGridRect(&header);
    }
    return TRUE;
}

void CGXGridUserResizeCellsImp::StoreTemporarySize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line,
                                                   int size) {
    // Only a positive size shows a hidden line; at zero or less it stays hidden and zero is
    // stored. The Store calls are used rather than the commands because this size is to be taken
    // back.
    if (axis.IsHidden(grid, line) && size > 0) {
        ResizeStoreHidden(grid, axis, line, FALSE);
    }
    ResizeStoreSize(grid, axis, line, std::max(size, 0));
    grid->ResetLastVisible();
}

void CGXGridUserResizeCellsImp::RestoreStartSize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    const CGXGridCore::UserResizeState& state = grid->m_userResize;
    // Works on the parameter's size map directly, so that the restore is not a command of its own.
    // The hidden state is touched only where it differs from the one at the start.
    CGXMapDWordToLong& map = ResizeSizeMap(*grid->GetParam(), axis);
    if (state.stored) {
        map.SetAt(line) = state.storedValue;
    } else {
        map.RemoveKey(line);
    }
    if (state.hidden != axis.IsHidden(grid, line)) {
        ResizeStoreHidden(grid, axis, line, state.hidden);
    }
    grid->ResetLastVisible();
}

CRect CGXGridUserResizeCellsImp::HeaderBand(CGXGridCore* grid, const GridLineAxis& axis) {
    const GridLineAxis across(!axis.IsRows());
    CRect band;
    grid->GetGridRect(band);
    // The band starts at the tracked line because the lines before it keep their place when its
    // size changes, while those after it shift.
    axis.Lead(band) = axis.Lead(grid->m_userResize.fixedLine);
    across.Trail(band) = across.Lead(band) + across.SumOfSizes(grid, 0, across.Headers(grid));
    return band;
}

void CGXGridUserResizeCellsImp::OnMoveTracking(CGXGridCore* grid, ROWCOL, ROWCOL, int, SIZE& size) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !grid->m_bSizeTracking) {
        return;
    }
    CGXGridCore::UserResizeState& state = grid->m_userResize;
    const GridLineAxis axis(state.mode == 1);
    const ROWCOL line = axis.LineOf(state.row, state.col);
    // Set before the grid is asked, so that a move it refuses still counts as a move when the
    // gesture ends.
    state.moved = TRUE;
    const LONG minimum = axis.IsRows() ? param->m_nMinTrackRowHeight : param->m_nMinTrackColWidth;
    // A reference into the caller's size, so that the caller also sees the value raised to the
    // minimum.
    LONG& along = axis.IsRows() ? size.cy : size.cx;
    along = std::max(along, minimum);
    const int wanted = static_cast<int>(along);
    // On a refusal the line stays at the last accepted position, and OnEndTracking takes its size
    // from there.
    if (!(axis.IsRows() ? grid->OnTrackRowHeight(line, wanted) : grid->OnTrackColWidth(line, wanted))) {
        return;
    }
    const BOOL scrollbarsLocked = grid->LockScrollbars(TRUE);
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const LONG fixed = axis.Lead(state.fixedLine);
    const LONG at = fixed + wanted;
    CRect next = state.currentLine;
    // With the fixed edge at 100 and the grid's far edge at 500, a wanted size of 30 puts the line
    // at 130 to 131, while 600 is held at 493 to 494. The two limits differ by one so that the
    // line stays one pixel thick.
    axis.Lead(next) = std::min<LONG>(std::max(at, fixed), axis.Trail(gridRect) - kResizeEdgeMargin);
    axis.Trail(next) = std::min<LONG>(std::max(at + 1, fixed + 1), axis.Trail(gridRect) - kResizeEdgeMargin + 1);
    if (next != state.currentLine) {
        if (state.invertLine) {
            GridDrawingClientDC dc(grid);
            if (CDC* draw = dc.Get()) {
                // Inverting the same pixels twice restores them, so the old line is erased by
                // inverting it again. The initial position is never inverted and must be skipped
                // in both tests, or a line would remain there.
                if (state.currentLine != state.initialLine) {
                    draw->InvertRect(&state.currentLine);
                }
                if (next != state.initialLine) {
                    draw->InvertRect(&next);
                }
            }
        }
        state.currentLine = next;
        // Derived from the line's clamped position rather than from the wanted size. A start size
        // of 80 with the line moved from 180 to 130 gives 30; held at 493 it gives 393, even if
        // 600 was wanted.
        const int newSize = state.startSize + (axis.Lead(next) - axis.Lead(state.initialLine));
        if (state.live) {
            CGXExcelLikeFrameLock frameLock(grid);
            // Read before the new size is stored, since the update needs the size that the cells
            // on screen still have.
            const int old = axis.Size(grid, line);
            StoreTemporarySize(grid, axis, line, newSize);
            const BOOL memoryDC = grid->SetPaintWithMemoryDC(TRUE);
            ResizeUpdateSizes(grid, axis, line, &old, kResizeUpdateNow, FALSE);
            grid->SetPaintWithMemoryDC(memoryDC);
        } else if (state.headerPreview) {
            StoreTemporarySize(grid, axis, line, newSize);
            const CRect band = HeaderBand(grid, axis);
            grid->InvalidateGridRect(&band);
            // Invalidating only marks the band, so it must be painted here, while the temporary
            // size is stored. After RestoreStartSize the header would be painted at the old size
            // and no preview would show.
            grid->UpdateGridWindow();
            RestoreStartSize(grid, axis, line);
        }
    }
    grid->LockScrollbars(scrollbarsLocked);
}

void CGXGridUserResizeCellsImp::EraseInvertedLine(CGXGridCore* grid) {
    CGXGridCore::UserResizeState& state = grid->m_userResize;
    if (state.invertLine && state.currentLine != state.initialLine) {
        GridDrawingClientDC dc(grid);
        if (CDC* draw = dc.Get()) {
            draw->InvertRect(&state.currentLine);
        }
    }
    // Marks the line as erased, so that a second call does not invert it back into view. A caller
    // that needs the distance moved must read it before this call.
    state.currentLine = state.initialLine;
}

void CGXGridUserResizeCellsImp::OnCancelTracking(CGXGridCore* grid) {
    if (!grid->m_bSizeTracking || !grid->GetParam()) {
        return;
    }
    const CGXGridCore::UserResizeState& state = grid->m_userResize;
    const GridLineAxis axis(state.mode == 1);
    const ROWCOL line = axis.LineOf(state.row, state.col);
    grid->m_bSizeTracking = FALSE;
    grid->DestroyDragLineWnd();
    EraseInvertedLine(grid);
    if (state.live) {
        CGXExcelLikeFrameLock frameLock(grid);
        RestoreStartSize(grid, axis, line);
        ResizeUpdateSizes(grid, axis, line, nullptr, kResizeUpdateNow, FALSE);
    } else if (state.headerPreview) {
        // OnMoveTracking has already put the size back after each preview, but the header on
        // screen still shows the previewed one, so the band has to be repainted.
        RestoreStartSize(grid, axis, line);
        const CRect band = HeaderBand(grid, axis);
        grid->InvalidateGridRect(&band);
    } else if (state.redrawHeader) {
        grid->RedrawRowCol(state.row, state.col, state.row, state.col, kResizeUpdateNow, TRUE);
    }
}

void CGXGridUserResizeCellsImp::OnEndTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode, SIZE& size) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !grid->m_bSizeTracking) {
        return;
    }
    // Takes in the release point as a last move, which may still shift the line or be refused.
    // Without an earlier move this is skipped, so a click changes nothing.
    if (grid->m_userResize.moved) {
        OnMoveTracking(grid, row, col, mode, size);
    }
    // Must be a copy: EraseInvertedLine resets currentLine in the grid's state. It is taken after
    // the last move so that it holds the final position.
    const CGXGridCore::UserResizeState state = grid->m_userResize;
    const GridLineAxis axis(state.mode == 1);
    const ROWCOL line = axis.LineOf(state.row, state.col);
    const int moved = axis.Lead(state.currentLine) - axis.Lead(state.initialLine);
    grid->DestroyDragLineWnd();
    grid->m_bSizeTracking = FALSE;
    EraseInvertedLine(grid);

    UINT flags = kResizeUpdateNow;
    BOOL memoryDC = FALSE;
    if (state.live) {
        // Back to the old size first, so that the undoable change below records it; the cells already show
        // the new one.
        RestoreStartSize(grid, axis, line);
        flags = 1;
        memoryDC = grid->SetPaintWithMemoryDC(TRUE);
    }
    if (state.headerPreview) {
        const CRect band = HeaderBand(grid, axis);
        grid->InvalidateGridRect(&band);
    }
    // The size read here is the start size again, because live sizing was undone above and the
    // preview after each move. A column of 80 moved by -50 gives 30; with the live size still
    // stored, the movement would count twice and give -20.
    const int newSize = axis.Size(grid, line) + moved;
    const BOOL accepted = axis.IsRows() ? grid->OnTrackRowHeightEnd(line, newSize) : grid->OnTrackColWidthEnd(line, newSize);
    // A shift of one pixel in either direction counts as a click and leaves the size alone; from
    // two pixels on it is applied. The grid's end notification is asked in both cases, and its
    // refusal also leads here.
    if (!accepted || std::abs(moved) < 2 || !state.moved) {
        if (!axis.IsRows()) {
            CRect header = grid->CalcCellRect(state.row, state.col);
            grid->InvalidateGridRect(&header);
        }
        ResizeUpdateSizes(grid, axis, line, nullptr, flags, FALSE);
    } else {
        ApplySize(grid, axis, line, newSize, flags);
        grid->UpdateGridWindow();
        // Scrolls along the resized direction only: the other coordinate is the current top row or
        // left column.
        grid->ScrollCellInView(axis.IsRows() ? line : grid->GetTopRow(), axis.IsRows() ? grid->GetLeftCol() : line,
                               kResizeUpdateNow, FALSE);
        grid->UpdateScrollbars(FALSE);
    }
    if (state.live) {
        grid->SetPaintWithMemoryDC(memoryDC);
    }
    HWND hwnd = grid->GridWnd() ? grid->GridWnd()->GetSafeHwnd() : nullptr;
    if (hwnd && ::GetFocus() == hwnd) {
        if (CGXControl* control = grid->GetCurrentCellControl(); control && control->IsActive()) {
            control->RedrawCell();
        }
    }
    grid->UpdateScrollbars(TRUE);
}

// ---- Applying a size

void CGXGridUserResizeCellsImp::ApplySize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line, int size,
                                          UINT flags) {
    CGXGridParam* param = grid->GetParam();
    if ((ResizeFlagsOf(*param, axis) & kResizeChangesDefault) && line != 0) {
        ResizeSetDefault(grid, axis, size, flags);
        return;
    }
    if (ResizeWholeLineSelected(grid, axis, line)) {
        // With the whole table selected one new default replaces the setting of each line.
        if (ResizeTableSelected(grid)) {
            ResizeSetDefault(grid, axis, size, flags);
            return;
        }
        // Every selected whole line takes the size, as one undo step.
        grid->BeginTrans(GridLibraryState::Instance().GetText(axis.IsRows() ? kTextResizingRows : kTextResizingColumns));
        ResizeSelectedIntervals(grid, axis, [&](ROWCOL first, ROWCOL last) {
            // A size below 1 hides the lines instead of storing a zero size, here as for a single
            // line below.
            if (size < 1) {
                axis.Hide(grid, first, last, TRUE, flags, kCmdNormal);
            } else {
                axis.SetSizes(grid, first, last, size, flags, kCmdNormal);
            }
        });
        grid->CommitTrans();
        return;
    }
    if (size < 1) {
        axis.Hide(grid, line, line, TRUE, flags, kCmdNormal);
        return;
    }
    if (axis.IsHidden(grid, line) && !axis.IsRows() && param->m_wUnhideColWithUndo) {
        // Shown again as a step of its own, so that undoing the new width hides the column again too.
        grid->BeginTrans(GridLibraryState::Instance().GetText(kTextResizingColumns));
        ResizeStoreSize(grid, axis, line, 0);
        axis.Hide(grid, line, line, FALSE, flags, kCmdNormal);
        axis.SetSizes(grid, line, line, size, flags, kCmdNormal);
        grid->CommitTrans();
        return;
    }
    // Reached for rows, and for columns without the undo option. The line is shown by a direct
    // store, so that SetSizes is the only command, starting from a size of zero.
    if (axis.IsHidden(grid, line)) {
        ResizeStoreHidden(grid, axis, line, FALSE);
        ResizeStoreSize(grid, axis, line, 0);
    }
    axis.SetSizes(grid, line, line, size, flags, kCmdNormal);
}

BOOL CGXGridUserResizeCellsImp::RestoreDefaultOrShow(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    const CGXGridParam* param = grid->GetParam();
    if (!param || !(ResizeFlagsOf(*param, axis) & kResizeAllowed) ||
        !grid->HasUserResizeFeature(axis.IsRows())) {
        return FALSE;
    }
    // The double click is consumed without effect when resizing changes the default, since the
    // lines then have no separate size to be reset by this gesture.
    if ((ResizeFlagsOf(*param, axis) & kResizeChangesDefault) && line != 0) {
        return TRUE;
    }
    const ROWCOL count = axis.Count(grid);
    const auto showable = [&](ROWCOL other) {
        return axis.IsHidden(grid, other) && ResizeAllowedLine(grid, axis, other);
    };
    // A row after the edge that cannot be resized counts as shown.
    const BOOL nextShown = line >= count || !axis.IsHidden(grid, line + 1) ||
                           (axis.IsRows() && !ResizeAllowedLine(grid, axis, line + 1));
    if (!axis.IsHidden(grid, line) && nextShown) {
        if (line != 0 && ResizeWholeLineSelected(grid, axis, line)) {
            // The double click resets the intervals of selected lines, but with the whole table
            // selected it changes nothing and is still reported as handled.
            if (!ResizeTableSelected(grid)) {
                ResizeSelectedIntervals(grid, axis, [&](ROWCOL first, ROWCOL last) {
                    // The first line decides for its whole interval: if it is hidden, the interval
                    // is shown again with its sizes left alone; otherwise it gets the size -1,
                    // which stands for the default.
                    if (axis.IsHidden(grid, first)) {
                        axis.Hide(grid, first, last, FALSE, kResizeUpdateNow, kCmdNormal);
                    } else {
                        axis.SetSizes(grid, first, last, -1, kResizeUpdateNow, kCmdNormal);
                    }
                });
            }
        } else {
            axis.SetSizes(grid, line, line, -1, kResizeUpdateNow, kCmdNormal);
        }
        return TRUE;
    }
    // The hidden run around the edge comes back as one.
    ROWCOL first = line;
    ROWCOL last = line;
    while (first > 1 && showable(first - 1)) {
        --first;
    }
    while (last < count && showable(last + 1)) {
        ++last;
    }
    // The range may include the line at the edge even if it was already shown.
    axis.Hide(grid, first, last, FALSE, kResizeUpdateNow, kCmdNormal);
    return TRUE;
}
