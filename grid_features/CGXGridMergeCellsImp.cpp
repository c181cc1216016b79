/*
 * Joins neighbouring cells with matching content into runs, along rows and down columns, with one
 * span pool for each direction in the grid parameter. SetMergeCellsMode creates the pools and has
 * to come first. Changes are then recorded as delayed ranges or evaluated at once, and evaluation
 * compares a cell with its neighbours and joins or splits their runs. SetMergedCellsRowCol writes
 * a run to its pool and notes it in the grid's m_lastMergedRange, which the evaluation reads to
 * follow a run further. Lookups combine both pools into one rectangle.
 */
#include "grid_features/CGXGridMergeCellsImp.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/persistence/CGXStyleCompareSubsetImp.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXDelayedRangePool.h"
#include "grid_features/CGXSpanCellPool.h"

#include <algorithm>

namespace {

// The low two bits of the mode select the evaluation (0 off, 1 delayed, 2 immediate); 0x4 and 0x8
// each switch one direction off. The kMergeCell bits belong to a cell's style instead.
constexpr ROWCOL kMergeAlongRows = 0;
constexpr ROWCOL kMergeDownCols = 1;
constexpr WORD kMergeNoVertical = 0x4;
constexpr WORD kMergeNoHorizontal = 0x8;
constexpr int kMergeCellRows = 0x1;
constexpr int kMergeCellCols = 0x2;
constexpr int kMergeCellValuesOnly = 0x4;

WORD MergeModeOf(CGXGridCore* grid) {
    return grid->GetParam() ? grid->GetParam()->m_wMergeCellsMode : 0;
}

BOOL MergeIsDelayed(WORD mode) {
    return (mode & 3) == 1;
}

// The parameter is used without a check, so callers first test that the mode is not 0, which also
// proves that there is a parameter. The pool itself may still be null.
CGXSpanCellPool* MergePool(CGXGridCore* grid, ROWCOL direction) {
    CGXGridParam* param = grid->GetParam();
    return static_cast<CGXSpanCellPool*>(direction == kMergeDownCols ? param->m_pMergeColsSpanPool
                                                                     : param->m_pMergeRowsSpanPool);
}

// The style a row's evaluation composes once per column (or the grid's cached one when looking up).
const CGXStyle& MergeRowStyle(CGXGridCore* grid, ROWCOL row, ROWCOL col, BOOL lookup) {
    if (lookup) {
        return grid->LookupStyleRowCol(row, col);
    }
    CGXGridCore::SpanStyleCache& cache = grid->m_mergeStyleCache;
    // The cache holds the styles of one row. Asking for another row recycles them, so a reference
    // returned earlier must not be used after that.
    if (cache.row != row) {
        grid->RecycleSpanStyles(cache);
        cache.row = row;
    }
    const auto found = cache.styles.find(col);
    if (found != cache.styles.end()) {
        return *found->second;
    }
    CGXStyle* style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, *style, TRUE);
    // The cache keeps pointers, so adding a second column's style leaves a reference to the first
    // one valid; MergeCellsInRow holds two at once.
    cache.styles[col] = style;
    return *style;
}

// Holds back the redraw of merged cells for the length of one evaluation. With redraw TRUE it
// changes nothing, so a suppression set further out stays in force, and the old value returns on
// every way out.
class MergeRedrawSuppression {
public:
    MergeRedrawSuppression(CGXGridParam* param, BOOL redraw) : m_param(param), m_old(param->m_bSuppressRedraw) {
        if (!redraw) {
            param->m_bSuppressRedraw = TRUE;
        }
    }
    ~MergeRedrawSuppression() { m_param->m_bSuppressRedraw = m_old; }
    MergeRedrawSuppression(const MergeRedrawSuppression&) = delete;
    MergeRedrawSuppression& operator=(const MergeRedrawSuppression&) = delete;

private:
    CGXGridParam* m_param;
    BOOL m_old;
};

// Widens the caller's range by the runs on both sides of a boundary. The first run supplies the
// left and top, the second the right and bottom, as the first always lies before the second. A
// range not yet valid starts as the single cell.
void MergeGrowRange(CGXRange* grown, ROWCOL row, ROWCOL col, const CGXRange& first, const CGXRange& second) {
    if (!grown) {
        return;
    }
    if (!grown->IsValid()) {
        grown->SetCells(row, col, row, col);
    }
    grown->right = std::max(grown->right, second.right);
    grown->left = std::min(grown->left, first.left);
    grown->top = std::min(grown->top, first.top);
    grown->bottom = std::max(grown->bottom, second.bottom);
}

} // namespace

void InstallMergeCells(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridMergeCellsImp>(kFeatureMergeCells);
    grid->InstallDrawSpannedCells();
    InstallSpanCellPool();
    InstallDelayedRangePool();
    InstallStyleCompareSubset();
}

// A changed mode discards all runs and delayed ranges, as they were worked out under the old
// rules. With an unchanged mode the runs stay and at most the redraw happens.
void CGXGridMergeCellsImp::SetMergeCellsMode(CGXGridCore* grid, WORD mode, BOOL redraw) {
    CGXGridParam* param = grid->GetParam();
    if (param && mode != param->m_wMergeCellsMode) {
        param->m_wMergeCellsMode = mode;
        for (CObject** pool : {&param->m_pMergeCellsDelayedRanges, &param->m_pMergeRowsSpanPool,
                               &param->m_pMergeColsSpanPool}) {
            delete *pool;
            *pool = nullptr;
        }
        GridLibraryState& state = GridLibraryState::Instance();
        const WORD evaluation = mode & 3;
        if ((evaluation == 1 || evaluation == 2) && state.spanCellPoolImp) {
            param->m_pMergeRowsSpanPool = state.spanCellPoolImp->CreatePool();
            param->m_pMergeColsSpanPool = state.spanCellPoolImp->CreatePool();
        }
        // The whole table is marked as pending, since the new pools are empty. This has to follow
        // the setting of the mode and the creation of the pool, because DelayMergeCells returns
        // early without either.
        if (evaluation == 1 && state.delayedRangePoolImp) {
            param->m_pMergeCellsDelayedRanges = state.delayedRangePoolImp->CreatePool();
            grid->DelayMergeCells(CGXRange().SetTable());
        }
    }
    if (redraw) {
        grid->Redraw(2, TRUE);
    }
}

// Records cells whose runs must be worked out again before they are next used; it has no effect
// outside the delayed mode. A maxRow or maxCol other than kGridNoRowCol also limits the ranges
// already in the pool.
void CGXGridMergeCellsImp::DelayMergeCells(CGXGridCore* grid, const CGXRange& range, ROWCOL maxRow,
                                           ROWCOL maxCol) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !MergeIsDelayed(param->m_wMergeCellsMode) || !param->m_pMergeCellsDelayedRanges) {
        return;
    }
    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    CGXRange cells(range);
    cells.ExpandToCells(0, 0, rowCount, colCount);
    // A run may continue through hidden lines at the range's edges.
    while (cells.top > 0 && grid->IsRowHidden(cells.top)) {
        --cells.top;
    }
    while (cells.bottom < rowCount && grid->IsRowHidden(cells.bottom)) {
        ++cells.bottom;
    }
    while (cells.left > 0 && grid->IsColHidden(cells.left)) {
        --cells.left;
    }
    while (cells.right < colCount && grid->IsColHidden(cells.right)) {
        ++cells.right;
    }
    auto* pool = static_cast<CGXDelayedRangePool*>(param->m_pMergeCellsDelayedRanges);
    pool->AddRange(cells);
    if (maxRow != kGridNoRowCol) {
        pool->ClampRows(maxRow);
    }
    if (maxCol != kGridNoRowCol) {
        pool->ClampCols(maxCol);
    }
}

BOOL CGXGridMergeCellsImp::EvaluateMergeCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw,
                                              CGXRange* grown, BOOL lookup) {
    // The lock makes evaluation a no-op that reports no change, whatever the mode.
    if (grid->m_bLockEvalMergeCells) {
        return FALSE;
    }
    switch (MergeModeOf(grid) & 3) {
    case 1:
        return EvaluateDelayedMergeCells(grid, range, redraw, grown, lookup);
    case 2:
        return EvaluateMergeCellsRange(grid, range, redraw, grown, lookup);
    default:
        return FALSE;
    }
}

// Fills range with the merged rectangle around the cell. A direction that is neither of the two
// constants, such as kGridNoRowCol, looks in both pools. If no run is found, range is the cell
// itself; if merging is off, it is left untouched.
BOOL CGXGridMergeCellsImp::GetMergedCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange& range,
                                                ROWCOL direction) {
    if ((MergeModeOf(grid) & 3) == 0) {
        return FALSE;
    }
    range.SetCells(row, col, row, col);
    BOOL found = FALSE;
    // With either direction the left and right come from the runs along the row, the top and bottom from
    // the runs down the column: one rectangle. One cell is no run: what a change of rows or columns leaves
    // of a run that reached across it.
    if (direction != kMergeDownCols) {
        // For a cell at row 3, column 5 with a run over columns 4 to 6 and another over rows 3 to
        // 8, the result is rows 3 to 8 by columns 4 to 6.
        CGXRange run(row, col, row, col);
        CGXSpanCellPool* pool = MergePool(grid, kMergeAlongRows);
        if (pool && pool->GetSpanCellsRowCol(row, col, run) && run.right > run.left) {
            range.left = run.left;
            range.right = run.right;
            found = TRUE;
        }
    }
    if (direction != kMergeAlongRows) {
        CGXRange run(row, col, row, col);
        CGXSpanCellPool* pool = MergePool(grid, kMergeDownCols);
        if (pool && pool->GetSpanCellsRowCol(row, col, run) && run.bottom > run.top) {
            range.top = run.top;
            range.bottom = run.bottom;
            found = TRUE;
        }
    }
    return found;
}

// Whether this cell alone may take part in a run in the given direction: the style must ask for
// it, the mode must allow it, the cell must not be covered and its control must agree. A null
// control means no.
BOOL CGXGridMergeCellsImp::CanMergeCell(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col,
                                        const CGXStyle& style, ROWCOL direction) {
    const WORD mode = MergeModeOf(grid);
    // A hidden cell never breaks a run in the delayed mode, so this answer comes before the style
    // is looked at.
    if (MergeIsDelayed(mode) && (grid->IsRowHidden(row) || grid->IsColHidden(col))) {
        return TRUE;
    }
    if ((mode & 3) == 0 || !style.GetIncludeMergeCell()) {
        return FALSE;
    }
    const int merge = style.GetMergeCell();
    if (direction == kMergeAlongRows) {
        if (!(merge & kMergeCellRows) || (mode & kMergeNoHorizontal)) {
            return FALSE;
        }
    } else if (direction == kMergeDownCols) {
        if (!(merge & kMergeCellCols) || (mode & kMergeNoVertical)) {
            return FALSE;
        }
    } else {
        return FALSE;
    }
    CGXRange covered;
    if (grid->GetCoveredCellsRowCol(row, col, covered)) {
        return FALSE;
    }
    return control && control->CanMergeCell(row, col, style, static_cast<int>(direction));
}

// Whether two cells match well enough to share a run. If both ask for values only, equal values
// are enough, whatever else differs; if just one does, the full style comparison applies.
BOOL CGXGridMergeCellsImp::CanMergeCells(CGXGridCore*, const CGXStyle& style1, const CGXStyle& style2) {
    if (!style1.GetIncludeMergeCell() || !style2.GetIncludeMergeCell()) {
        return FALSE;
    }
    if ((style1.GetMergeCell() & kMergeCellValuesOnly) && (style2.GetMergeCell() & kMergeCellValuesOnly)) {
        return style1.GetValue() == style2.GetValue();
    }
    // Testing both ways keeps the answer the same whichever cell comes first.
    return style1.CompareSubset(style2) && style2.CompareSubset(style1);
}

BOOL CGXGridMergeCellsImp::SetMergedCellsRowCol(CGXGridCore* grid, ROWCOL direction, ROWCOL top, ROWCOL left,
                                                ROWCOL bottom, ROWCOL right, UINT flags) {
    // The old run has to be read before the store replaces it, because its far end is needed for
    // the redraw.
    CGXRange old;
    ROWCOL oldBottom = top;
    ROWCOL oldRight = left;
    if (GetMergedCellsRowCol(grid, top, left, old, direction)) {
        oldBottom = old.bottom;
        oldRight = old.right;
    }
    // A range of one cell means that the run starting there is removed. The merge functions below
    // rely on this to clear a run before they store its parts.
    const BOOL set = bottom > top || right > left;
    if (!StoreMergedCells(grid, direction, top, left, bottom, right, set)) {
        return FALSE;
    }
    // EvaluateMergeCellsRowCol reads this to learn which run was just stored, so it is set only
    // after the pool has really changed.
    grid->m_lastMergedRange.SetCells(top, left, bottom, right);
    // Covers both the old and the new extent: when a run over columns 2 to 6 shrinks to 2 to 4,
    // the columns up to 6 are still redrawn.
    const ROWCOL lastRow = std::max(bottom, oldBottom);
    const ROWCOL lastCol = std::max(right, oldRight);
    // Text that floated into the block, or out of it, is evaluated again.
    grid->DelayFloatCells(CGXRange(top, left, lastRow, lastCol));
    // During drawing, runs are stored without asking for another redraw.
    if (!grid->IsDrawing()) {
        grid->RedrawMergedCells(top, left, lastRow, lastCol, flags, TRUE);
    }
    return TRUE;
}

void CGXGridMergeCellsImp::UpdateMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                             ROWCOL right, UINT flags) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_bSuppressRedraw) {
        return;
    }
    CGXRange run;
    // Passing kGridNoRowCol as the direction takes in the runs of both pools, so the redraw
    // reaches the far edge of the merged rectangle.
    if (GetMergedCellsRowCol(grid, top, left, run, kGridNoRowCol)) {
        bottom = std::max(bottom, run.bottom);
        right = std::max(right, run.right);
    }
    grid->RedrawRowCol(top, left, bottom, right, flags, FALSE);
}

// Widens range until it takes in the runs its cells belong to. The bounds are read again on each
// step, so cells added on the way are visited too if they lie ahead of the loop.
void CGXGridMergeCellsImp::ExpandRangeToMergedCells(CGXGridCore* grid, CGXRange& range) {
    if ((MergeModeOf(grid) & 3) == 0) {
        return;
    }
    for (ROWCOL row = range.top; row <= range.bottom && row != kGridNoRowCol; ++row) {
        for (ROWCOL col = range.left; col <= range.right && col != kGridNoRowCol;) {
            CGXRange run;
            if (GetMergedCellsRowCol(grid, row, col, run, kMergeAlongRows)) {
                // The union is written into range itself, so a copy serves as its input.
                range.UnionRanges(CGXRange(range), run);
                col = run.right + 2;
            } else {
                ++col;
            }
        }
    }
    // This pass starts from the range as widened above, so runs down the columns just added count
    // as well.
    for (ROWCOL col = range.left; col <= range.right && col != kGridNoRowCol; ++col) {
        for (ROWCOL row = range.top; row <= range.bottom && row != kGridNoRowCol;) {
            CGXRange run;
            if (GetMergedCellsRowCol(grid, row, col, run, kMergeDownCols)) {
                range.UnionRanges(CGXRange(range), run);
                row = run.bottom + 2;
            } else {
                ++row;
            }
        }
    }
}

// Evaluates each cell of the range now, without regard to what is pending. The parameter must
// exist, as it is not checked here.
BOOL CGXGridMergeCellsImp::EvaluateMergeCellsRange(CGXGridCore* grid, const CGXRange& range, BOOL redraw,
                                                   CGXRange* grown, BOOL lookup) {
    CGXGridParam* param = grid->GetParam();
    const BOOL delayed = MergeIsDelayed(param->m_wMergeCellsMode);
    MergeRedrawSuppression suppression(param, redraw);
    CGXRange cells(range);
    cells.ExpandToCells(0, 0, grid->GetRowCount(), grid->GetColCount());
    BOOL changed = FALSE;
    for (ROWCOL row = cells.top; row <= cells.bottom && row != kGridNoRowCol; ++row) {
        // In the immediate mode hidden lines are skipped; in the delayed mode they are visited,
        // because runs may pass through them.
        if (!delayed && grid->IsRowHidden(row)) {
            continue;
        }
        for (ROWCOL col = cells.left; col <= cells.right && col != kGridNoRowCol; ++col) {
            if (delayed || !grid->IsColHidden(col)) {
                changed |= EvaluateMergeCellsRowCol(grid, row, col, grown, lookup);
            }
        }
        // The styles are dropped after each row, so that a later evaluation composes them afresh
        // and doesn't see outdated ones.
        grid->RecycleSpanStyles(grid->m_mergeStyleCache);
    }
    return changed;
}

// Evaluates just the part of the range that is recorded as pending, and reports no change if there
// is none.
BOOL CGXGridMergeCellsImp::EvaluateDelayedMergeCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw,
                                                     CGXRange* grown, BOOL lookup) {
    CGXGridParam* param = grid->GetParam();
    auto* pool = static_cast<CGXDelayedRangePool*>(param->m_pMergeCellsDelayedRanges);
    CGXRange cells(range);
    cells.ExpandToCells(0, 0, grid->GetRowCount(), grid->GetColCount());
    CDWordArray lefts;
    CDWordArray rights;
    if (!pool || !pool->GetPendingCells(cells, lefts, rights)) {
        return FALSE;
    }
    const BOOL delayed = MergeIsDelayed(param->m_wMergeCellsMode);
    MergeRedrawSuppression suppression(param, redraw);
    BOOL changed = FALSE;
    for (INT_PTR i = 0; i < rights.GetSize(); ++i) {
        const ROWCOL row = cells.top + static_cast<ROWCOL>(i);
        // The arrays hold one column interval per row, counted from cells.top: with top 10, index
        // 2 is row 12. A right end before the left end means that nothing is pending in that row.
        if (rights[i] < lefts[i] || (!delayed && grid->IsRowHidden(row))) {
            continue;
        }
        for (ROWCOL col = lefts[i]; col <= rights[i] && col != kGridNoRowCol; ++col) {
            if (delayed || !grid->IsColHidden(col)) {
                changed |= EvaluateMergeCellsRowCol(grid, row, col, grown, lookup);
            }
        }
        grid->RecycleSpanStyles(grid->m_mergeStyleCache);
    }
    return changed;
}

// Works out the runs through one cell by comparing it with the neighbour on each side, first along
// the row, then down the column. When a comparison stores a run, the work goes on from that run's
// edge, since its next neighbour may now join or part as well.
BOOL CGXGridMergeCellsImp::EvaluateMergeCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange* grown,
                                                    BOOL lookup) {
    const WORD mode = MergeModeOf(grid);
    if ((mode & 3) == 0) {
        return FALSE;
    }
    const BOOL delayed = MergeIsDelayed(mode);
    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    CGXRange& last = grid->m_lastMergedRange;
    BOOL changed = FALSE;
    if (!(mode & kMergeNoHorizontal)) {
        if (col > 0 && col <= colCount) {
            // Cleared before each comparison, so that a valid range afterwards proves that this
            // comparison stored something and not an earlier one.
            last.valid = FALSE;
            ROWCOL previous = col - 1;
            // In the delayed mode the neighbour is the nearest column that is not hidden, or
            // column 0 if there is none before it.
            while (delayed && previous > 0 && grid->IsColHidden(previous)) {
                --previous;
            }
            const BOOL merged = MergeCellsInRow(grid, row, previous, col, grown, lookup);
            changed |= merged;
            // Both tests are needed, as MergeCellsInRow can return TRUE for hidden cells without
            // storing anything. With a stored run starting at column 3, the loop compares 2 with
            // 3, then 1 with 2, until a pair changes nothing.
            if (merged && last.IsValid()) {
                for (ROWCOL c = last.left; c > 0 && MergeCellsInRow(grid, row, c - 1, c, grown, lookup); --c) {
                }
            }
        }
        if (col < colCount) {
            last.valid = FALSE;
            ROWCOL next = col + 1;
            while (delayed && next < colCount && grid->IsColHidden(next)) {
                ++next;
            }
            const BOOL merged = MergeCellsInRow(grid, row, col, next, grown, lookup);
            changed |= merged;
            if (merged && last.IsValid()) {
                for (ROWCOL c = last.right; c < colCount && MergeCellsInRow(grid, row, c, c + 1, grown, lookup); ++c) {
                }
            }
        }
    }
    if (!(mode & kMergeNoVertical)) {
        if (row > 0 && row <= rowCount) {
            last.valid = FALSE;
            ROWCOL previous = row - 1;
            while (delayed && previous > 0 && grid->IsRowHidden(previous)) {
                --previous;
            }
            // The column direction works on its own pool, so its result adds to that of the row
            // direction and does not replace it.
            changed |= MergeCellsInCol(grid, col, previous, row, grown, lookup);
            if (last.IsValid()) {
                for (ROWCOL c = last.top; c > 0 && MergeCellsInCol(grid, col, c - 1, c, grown, lookup); --c) {
                }
            }
        }
        if (row < rowCount) {
            last.valid = FALSE;
            ROWCOL next = row + 1;
            while (delayed && next < rowCount && grid->IsRowHidden(next)) {
                ++next;
            }
            changed |= MergeCellsInCol(grid, col, row, next, grown, lookup);
        }
    }
    return changed;
}

// Settles the boundary between cells a and b of one row, where a lies before b: matching cells
// have their runs joined, others have any run across the boundary split. Returns whether something
// was stored, with the exception of hidden cells below.
BOOL CGXGridMergeCellsImp::MergeCellsInRow(CGXGridCore* grid, ROWCOL row, ROWCOL a, ROWCOL b, CGXRange* grown,
                                           BOOL lookup) {
    CGXRange first;
    const BOOL foundFirst = GetMergedCellsRowCol(grid, row, a, first, kMergeAlongRows);
    CGXRange second;
    const BOOL foundSecond = GetMergedCellsRowCol(grid, row, b, second, kMergeAlongRows);
    const CGXStyle& styleA = MergeRowStyle(grid, row, a, lookup);
    const BOOL mergesA = CanMergeCell(grid, grid->GetRegisteredControl(styleA.GetControlId()), row, a, styleA,
                                      kMergeAlongRows);
    // Nothing is stored here, yet TRUE is returned, so that the loops in EvaluateMergeCellsRowCol
    // carry on past hidden columns.
    if (MergeIsDelayed(MergeModeOf(grid)) && (grid->IsRowHidden(row) || grid->IsColHidden(b))) {
        return TRUE;
    }
    const CGXStyle& styleB = MergeRowStyle(grid, row, b, lookup);
    const BOOL mergesB = CanMergeCell(grid, grid->GetRegisteredControl(styleB.GetControlId()), row, b, styleB,
                                      kMergeAlongRows);
    BOOL stored = FALSE;
    if (mergesA && mergesB && CanMergeCells(grid, styleA, styleB)) {
        // Two runs that end at the same column are one and the same. Without this return an
        // unchanged run would be cleared and stored again.
        if (first.right == second.right) {
            return FALSE; // already one run
        }
        // The second run is removed before the joined one is stored: with runs 2 to 4 and 5 to 7,
        // a = 4 and b = 5, the run at 5 is cleared and 2 to 7 stored.
        if (foundSecond) {
            stored |= grid->SetMergedCells(kMergeAlongRows, second.top, second.left, second.top, second.left, 2);
        }
        stored |= grid->SetMergedCells(kMergeAlongRows, first.top, first.left, first.bottom, second.right, 2);
    } else {
        // Splitting a run over 2 to 7 between a = 4 and b = 5 clears it, then stores 2 to 4 here
        // and 5 to 7 below. A part of a single cell is not stored, as one cell is no run.
        if (foundFirst && first.right >= b) {
            stored |= grid->SetMergedCells(kMergeAlongRows, first.top, first.left, first.top, first.left, 2);
            if (first.left < a) {
                stored |= grid->SetMergedCells(kMergeAlongRows, first.top, first.left, first.bottom, a, 2);
            }
        }
        if (foundSecond && a >= second.left) {
            // Equal right ends mean the run was already cleared above; clearing it again here
            // would remove the left part just stored.
            if (first.right != second.right) {
                stored |= grid->SetMergedCells(kMergeAlongRows, second.top, second.left, second.top, second.left, 2);
            }
            if (b < second.right) {
                stored |= grid->SetMergedCells(kMergeAlongRows, second.top, b, second.bottom, second.right, 2);
            }
        }
    }
    if (stored) {
        MergeGrowRange(grown, row, b, first, second);
    }
    return stored;
}

// The counterpart of MergeCellsInRow for rows a and b of one column, with a above b. Hidden cells
// get no early return here, so TRUE always means that something was stored.
BOOL CGXGridMergeCellsImp::MergeCellsInCol(CGXGridCore* grid, ROWCOL col, ROWCOL a, ROWCOL b, CGXRange* grown,
                                           BOOL) {
    CGXRange first;
    const BOOL foundFirst = GetMergedCellsRowCol(grid, a, col, first, kMergeDownCols);
    CGXRange second;
    const BOOL foundSecond = GetMergedCellsRowCol(grid, b, col, second, kMergeDownCols);
    // Styles come from the grid's lookup whatever the caller asked for. The evaluation's cache
    // holds a single row, so fetching the style of row b from it would recycle that of row a while
    // still in use.
    const CGXStyle& styleA = grid->LookupStyleRowCol(a, col);
    const BOOL mergesA = CanMergeCell(grid, grid->GetRegisteredControl(styleA.GetControlId()), a, col, styleA,
                                      kMergeDownCols);
    const CGXStyle& styleB = grid->LookupStyleRowCol(b, col);
    const BOOL mergesB = CanMergeCell(grid, grid->GetRegisteredControl(styleB.GetControlId()), b, col, styleB,
                                      kMergeDownCols);
    BOOL stored = FALSE;
    if (mergesA && mergesB && CanMergeCells(grid, styleA, styleB)) {
        if (first.bottom == second.bottom) {
            return FALSE;
        }
        if (foundSecond) {
            stored |= grid->SetMergedCells(kMergeDownCols, second.top, second.left, second.top, second.left, 2);
        }
        // The joined run reaches from the top of the first to the bottom of the second: rows 3 to
        // 5 and 6 to 8 become 3 to 8.
        stored |= grid->SetMergedCells(kMergeDownCols, first.top, first.left, second.bottom, first.right, 2);
    } else {
        if (foundFirst && first.bottom >= b) {
            stored |= grid->SetMergedCells(kMergeDownCols, first.top, first.left, first.top, first.left, 2);
            if (first.top < a) {
                stored |= grid->SetMergedCells(kMergeDownCols, first.top, first.left, a, first.right, 2);
            }
        }
        // The second run was read before the first part was stored, so its bottom is still that of
        // the undivided run: splitting rows 3 to 8 between 5 and 6 leaves 6 to 8 here.
        if (foundSecond && a >= second.top) {
            if (first.bottom != second.bottom) {
                stored |= grid->SetMergedCells(kMergeDownCols, second.top, second.left, second.top, second.left, 2);
            }
            if (b < second.bottom) {
                stored |= grid->SetMergedCells(kMergeDownCols, b, second.left, second.bottom, second.right, 2);
            }
        }
    }
    if (stored) {
        MergeGrowRange(grown, b, col, first, second);
    }
    return stored;
}

// Writes or removes a run in the pool of its direction and does nothing more; redrawing and
// m_lastMergedRange are left to SetMergedCellsRowCol. Returns FALSE if merging is off or the pool
// is null.
BOOL CGXGridMergeCellsImp::StoreMergedCells(CGXGridCore* grid, ROWCOL direction, ROWCOL top, ROWCOL left,
                                            ROWCOL bottom, ROWCOL right, BOOL set) {
    if ((MergeModeOf(grid) & 3) == 0) {
        return FALSE;
    }
    CGXSpanCellPool* pool = MergePool(grid, direction);
    return pool && pool->SetSpanCellsRowCol(top, left, bottom, right, set);
}
