#include "grid_features/CGXGridMoveRowsColsImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/GridDrawingClientDC.h"
#include "grid_features/GridLineAxis.h"

#include <algorithm>

namespace {

constexpr UINT kMoveFlagsMask = 7;
constexpr UINT kMoveRedrawAll = 1;
constexpr UINT kMoveUpdateNow = 2;
constexpr UINT kMoveScrollBits = 6;
// The window scroll of the pixels that only shifted: children move along, the uncovered strip is invalid.
constexpr UINT kMoveScrollFlags = SW_SCROLLCHILDREN | SW_INVALIDATE;

// The part of the lines a move renumbers that a line lies in: 0 before them, 1 the lines that shift by the
// block's size, 2 the block, 3 after them. Lines of one part all shift alike.
int MovePartOf(ROWCOL line, ROWCOL first, ROWCOL last, ROWCOL dest) {
    const ROWCOL count = last - first + 1;
    const ROWCOL low = std::min(first, dest);
    const ROWCOL high = std::max(last, dest + count - 1);
    if (line < low) {
        return 0;
    }
    if (line > high) {
        return 3;
    }
    return line >= first && line <= last ? 2 : 1;
}

// Ends the frame's lock taken for the repaint and draws the frame around the selection's first range.
void ShowFrameAroundFirstRange(CGXGridCore* grid) {
    if (!grid->GetParam()->m_bExcelLikeFrame) {
        return;
    }
    grid->m_excelLikeFrame.locked = FALSE;
    const CGXRangeList& list = grid->GetParam()->m_selectedRanges;
    if (!list.IsEmpty()) {
        GridDrawingClientDC dc(grid);
        grid->UpdateExcelLikeFrame(dc.Get(), FALSE, list.GetRangeAt(list.GetHeadPosition()));
    }
}

// Whether the move breaks up a covered range over lines low..high: its first line is renumbered (the block
// going elsewhere, or a line the block passes), or its lines shift by different amounts.
BOOL MoveAffectsCoveredRange(ROWCOL low, ROWCOL high, ROWCOL first, ROWCOL last, ROWCOL dest) {
    const BOOL destOutside = dest < first || dest > last;
    const BOOL startMoves = (low >= first && low <= last && destOutside) ||
                            (dest < first && low >= dest && low < first) || (dest > first && low > last && low < dest);
    return startMoves || MovePartOf(low, first, last, dest) != MovePartOf(high, first, last, dest);
}

} // namespace

void InstallMoveRowsCols(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridMoveRowsColsImp>(kFeatureMoveRowsCols);
}

BOOL CGXGridMoveRowsColsImp::MoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                                      int ctCmd) {
    return Move(grid, GridLineAxis(TRUE), first, last, dest, flags, ctCmd);
}

BOOL CGXGridMoveRowsColsImp::MoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                                      int ctCmd) {
    return Move(grid, GridLineAxis(FALSE), first, last, dest, flags, ctCmd);
}

BOOL CGXGridMoveRowsColsImp::StoreMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest,
                                           BOOL alreadyMoved) {
    return Store(grid, GridLineAxis(TRUE), first, last, dest, alreadyMoved);
}

BOOL CGXGridMoveRowsColsImp::StoreMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest,
                                           BOOL alreadyMoved) {
    return Store(grid, GridLineAxis(FALSE), first, last, dest, alreadyMoved);
}

void CGXGridMoveRowsColsImp::UpdateMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                                            BOOL hint) {
    Update(grid, GridLineAxis(TRUE), first, last, dest, flags, hint);
}

void CGXGridMoveRowsColsImp::UpdateMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                                            BOOL hint) {
    Update(grid, GridLineAxis(FALSE), first, last, dest, flags, hint);
}

BOOL CGXGridMoveRowsColsImp::Move(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last,
                                  ROWCOL dest, UINT flags, int ctCmd) {
    CGXGridParam* param = grid->GetParam();
    const ROWCOL lines = axis.Count(grid);
    // The headers stay where they are, and the block must exist and fit where it goes.
    if (!param || first == 0 || dest == 0 || last < first || last > lines || dest > lines - (last - first)) {
        return FALSE;
    }
    if (!grid->TransferCurrentCell(TRUE, 2, TRUE)) {
        return FALSE;
    }
    CGXExcelLikeFrameLock frameLock(grid);
    const BOOL transaction = ctCmd == kCmdNormal;
    if (transaction) {
        grid->BeginTrans(GridLibraryState::Instance().GetText(axis.IsRows() ? kTextMoveRows : kTextMoveColumns));
    }
    // A covered range the move breaks up comes back whole on undo: after the reverse move, its cell is
    // uncovered and covered again as it was. The grid is redrawn whole then.
    CGXAbstractCommandFactory* factory = grid->RecordingFactory(ctCmd);
    for (POSITION pos = param->m_coveredRanges.GetHeadPosition(); pos;) {
        const CGXRange covered = *param->m_coveredRanges.GetNextRange(pos);
        const ROWCOL low = axis.IsRows() ? covered.top : covered.left;
        const ROWCOL high = axis.IsRows() ? covered.bottom : covered.right;
        if (!MoveAffectsCoveredRange(low, high, first, last, dest)) {
            continue;
        }
        if (factory) {
            if (CObject* whole = factory->CreateSetCoveredCellsCmd(covered.top, covered.left, covered.bottom,
                                                                   covered.right)) {
                grid->AddCommand(whole, ctCmd);
            }
            if (CObject* cell =
                    factory->CreateSetCoveredCellsCmd(covered.top, covered.left, covered.top, covered.left)) {
                grid->AddCommand(cell, ctCmd);
            }
        }
        flags = (flags | kMoveRedrawAll) & ~kMoveScrollBits;
    }
    const BOOL oldMode = grid->SetDataUndoMode(param->m_bUndoEnabled && ctCmd != kCmdRollback);
    const BOOL stored = axis.IsRows() ? grid->StoreMoveRows(first, last, dest, FALSE)
                                      : grid->StoreMoveCols(first, last, dest, FALSE);
    grid->SetDataUndoMode(oldMode);
    if (!stored) {
        grid->DiscardDataUndoInfo();
        if (transaction) {
            grid->Rollback();
        }
        return FALSE;
    }
    if (axis.IsRows()) {
        grid->UpdateMoveRows(first, last, dest, flags, TRUE);
    } else {
        grid->UpdateMoveCols(first, last, dest, flags, TRUE);
    }
    if (factory) {
        const ROWCOL back = dest + (last - first);
        CObject* reverse = axis.IsRows() ? factory->CreateMoveRowsCmd(dest, back, first)
                                         : factory->CreateMoveColsCmd(dest, back, first);
        if (reverse) {
            grid->AddCommand(reverse, ctCmd);
        }
        if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
            grid->SetAdvancedUndoCell(axis.RowOf(dest, grid->GetTopRow()), axis.ColOf(dest, grid->GetLeftCol()), FALSE);
        }
    }
    if (transaction) {
        grid->CommitTrans();
    }
    return TRUE;
}

BOOL CGXGridMoveRowsColsImp::Store(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last,
                                   ROWCOL dest, BOOL alreadyMoved) {
    CGXGridParam* param = grid->GetParam();
    if (!param || first == dest || last < first || grid->IsStoreRefused()) {
        return FALSE;
    }
    const BOOL rows = axis.IsRows();
    if (CGXData* data = param->GetData()) {
        alreadyMoved |= rows ? data->MoveRows(first, last, dest) : data->MoveCols(first, last, dest);
    }
    if (!alreadyMoved) {
        return FALSE;
    }
    grid->SetDocumentModified(TRUE);
    if (auto* hidden = static_cast<CGXAbstractGridHideCellsImp*>(grid->GetFeature(kFeatureHideCells))) {
        if (rows) {
            hidden->MoveRows(grid, first, last, dest);
        } else {
            hidden->MoveCols(grid, first, last, dest);
        }
    }
    const ROWCOL count = axis.Count(grid);
    if (rows) {
        param->m_rowHeights.MoveKeys(first, last, dest);
        param->m_selectedRanges.MoveRows(first, last, dest, count);
        param->m_coveredRanges.MoveRows(first, last, dest, count);
    } else {
        param->m_colWidths.MoveKeys(first, last, dest);
        param->m_selectedRanges.MoveCols(first, last, dest, count);
        param->m_coveredRanges.MoveCols(first, last, dest, count);
    }
    param->RebuildCoveredCellPool();

    // Floated runs lie within one row and move with it, but go stale when columns move; merged runs along
    // rows move with their row, those down columns with their column, and go stale the other way.
    CGXAbstractSpanCellPoolImp* pools = GridLibraryState::Instance().spanCellPoolImp;
    if (!pools) {
        return TRUE;
    }
    const ROWCOL from = std::min(first, dest);
    constexpr ROWCOL kToTheEnd = 0xFFFFFFFE;
    if (param->m_wFloatCellsMode) {
        for (CObject* pool : {param->m_pFloatCellsSpanPool, param->m_pPrintFloatCellsSpanPool}) {
            if (rows) {
                pools->MoveRows(pool, first, last, dest);
            } else {
                pools->RemoveCols(pool, from, kToTheEnd);
            }
        }
        if (!rows) {
            grid->DelayFloatCells(axis.Lines(from, count));
        }
    }
    if (param->m_wMergeCellsMode) {
        if (rows) {
            pools->RemoveRows(param->m_pMergeColsSpanPool, from, kToTheEnd);
            pools->MoveRows(param->m_pMergeRowsSpanPool, first, last, dest);
        } else {
            pools->MoveCols(param->m_pMergeColsSpanPool, first, last, dest);
            pools->RemoveCols(param->m_pMergeRowsSpanPool, from, kToTheEnd);
        }
        grid->DelayMergeCells(axis.Lines(from, count));
    }
    return TRUE;
}

void CGXGridMoveRowsColsImp::Update(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last,
                                    ROWCOL dest, UINT flags, BOOL hint) {
    CGXGridParam* param = grid->GetParam();
    if (!param || last < first) {
        return;
    }
    grid->ResetLastVisible();
    // The current cell goes with its row (column); a control bound to it is bound to the new place.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (grid->GetCurrentCell(row, col)) {
        const ROWCOL line = axis.LineOf(row, col);
        const ROWCOL moved = GridLineAxis::MapMoved(line, first, last, dest);
        if (moved != line) {
            CGXControl* control = grid->GetControlRowCol(row, col);
            const BOOL bound = control && control->IsBoundTo(row, col);
            const ROWCOL newRow = axis.IsRows() ? moved : row;
            const ROWCOL newCol = axis.IsRows() ? col : moved;
            grid->SetCurrentCellState(TRUE, newRow, newCol);
            if (bound) {
                control->InitCell(newRow, newCol);
            }
        }
    }
    // The selection frame is taken away meanwhile (drawn by inverting, it would move with scrolled pixels)
    // and comes back around the selection's first range: the block the user dragged.
    const BOOL frameLocked = grid->LockExcelLikeFrame(TRUE, FALSE);
    if (!param->m_bLockUpdate) {
        const ROWCOL count = last - first + 1;
        const ROWCOL insertedBefore = dest > first ? dest + count : dest;
        const BOOL spans = param->m_wFloatCellsMode || param->m_wMergeCellsMode;
        if ((flags & kMoveRedrawAll) || axis.IsFrozen(grid, first) || axis.IsFrozen(grid, last) ||
            axis.IsFrozen(grid, insertedBefore) || spans) {
            grid->Redraw(flags, FALSE);
        } else {
            RepaintMoved(grid, axis, first, last, dest, flags);
        }
    }
    if (!frameLocked) {
        ShowFrameAroundFirstRange(grid);
    }
    if (auto* hints = grid->HintSender(hint)) {
        if (axis.IsRows()) {
            hints->HintMoveRows(grid, first, last, dest, flags);
        } else {
            hints->HintMoveCols(grid, first, last, dest, flags);
        }
    }
}

void CGXGridMoveRowsColsImp::RepaintMoved(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last,
                                          ROWCOL dest, UINT flags) {
    flags &= kMoveFlagsMask;
    const ROWCOL count = last - first + 1;
    // The block went in before this line (counted before the move).
    const ROWCOL insertedBefore = dest > first ? dest + count : dest;
    const ROWCOL firstChanged = std::min(first, insertedBefore);
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const ROWCOL shownLast = axis.LastShown(grid, gridRect);
    const ROWCOL top = axis.First(grid);
    if (last < top) {
        // The block lay above the view. Going elsewhere above it, nothing on screen changes; otherwise the
        // lines in view keep their place and the block comes in where it lands.
        if (insertedBefore >= top) {
            axis.SetFirst(grid, top - count, 0, FALSE);
            grid->ResetLastVisible();
            if (flags && dest <= axis.LastShown(grid, gridRect)) {
                const CRect area = axis.RectBeyond(grid, dest - 1);
                const int room = axis.Trail(area) - axis.Lead(area);
                const int size = axis.SumOfSizes(grid, dest, dest + count - 1, room);
                if (axis.Lead(area) + size <= axis.Trail(area)) {
                    grid->ScrollGridWindow(axis.Dx(size), axis.Dy(size), area, gridRect, kMoveScrollFlags);
                    CRect strip = area;
                    axis.Trail(strip) = axis.Lead(area) + size;
                    grid->InvalidateGridRect(&strip);
                } else {
                    grid->InvalidateGridRect(&area);
                }
            }
        }
    } else if (first < top) {
        // From above the view into it: everything past the headers.
        if (flags) {
            CRect rest = gridRect;
            axis.Lead(rest) += axis.Size(grid, 0);
            grid->InvalidateGridRect(&rest);
        }
    } else if (flags && firstChanged <= shownLast) {
        if (firstChanged <= top) {
            grid->InvalidateGridRect(&gridRect);
        } else {
            const CRect rest = axis.RectBeyond(grid, firstChanged - 1);
            grid->InvalidateGridRect(&rest);
        }
    }
    if (flags & kMoveUpdateNow) {
        grid->UpdateGridWindow();
    }
    if (flags) {
        grid->UpdateScrollbars(!(flags & kMoveUpdateNow), FALSE);
    }
    // The headers of the lines from the first that changed on show new numbers.
    if (axis.HeadersNumbered(grid)) {
        const ROWCOL lines = axis.Count(grid);
        grid->RedrawRowCol(axis.RowOf(firstChanged, 0), axis.ColOf(firstChanged, 0), axis.RowOf(lines, 0),
                           axis.ColOf(lines, 0), flags, FALSE);
    }
}
