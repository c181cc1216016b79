/*
 * Lets the text of a cell run over the empty cells to its right and keeps these runs in a span
 * pool. Mode 2 evaluates a range as soon as it is asked to; mode 1 collects changed ranges in a
 * delayed pool and evaluates the pending cells within the requested range. Either way a cell goes
 * through EvaluateFloatCellsRowCol, which recalculates it and its left neighbour's run in
 * CalcFloatedCellsRowCol, and a changed run is stored through the grid. The evaluation shares a
 * style cache on the grid that holds one row and is emptied after it.
 */
#include "grid_features/CGXGridFloatCellsImp.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXCalcSizeImp.h"
#include "grid_features/CGXDelayedRangePool.h"
#include "grid_features/CGXSpanCellPool.h"

#include <algorithm>

namespace {

// While the grid prints, its runs and delays are the printing pools'.
CObject* FloatSpanPool(CGXGridCore* grid) {
    // May be null, for instance when the mode has no pool; callers test the result before using
    // it.
    CGXGridParam* param = grid->GetParam();
    return grid->IsPrinting() ? param->m_pPrintFloatCellsSpanPool : param->m_pFloatCellsSpanPool;
}

CGXDelayedRangePool* FloatDelayedPool(CGXGridCore* grid) {
    CGXGridParam* param = grid->GetParam();
    return static_cast<CGXDelayedRangePool*>(grid->IsPrinting() ? param->m_pPrintFloatCellsDelayedRanges
                                                                : param->m_pFloatCellsDelayedRanges);
}

// The cell's style for this evaluation: cached by column for the row being evaluated; the grid's own cached
// style when asked to look up (never for the current cell, whose pending edit is copied into a style of
// its own), else composed. The control of its control id, null when none is registered.
const CGXStyle& FloatEvaluationStyle(CGXGridCore* grid, ROWCOL row, ROWCOL col, BOOL lookup, CGXControl*& control) {
    // The returned reference is good only while evaluation stays in this row: a call for another
    // row recycles the cached styles.
    CGXGridCore::SpanStyleCache& cache = grid->m_floatStyleCache;
    if (cache.row != row) {
        grid->RecycleSpanStyles(cache);
        cache.row = row;
    }
    const BOOL current = grid->IsCurrentCell(row, col);
    // The cache is asked before the grid, so a style that already holds the pending edit is used
    // for the rest of the row.
    const auto found = cache.styles.find(col);
    if (found != cache.styles.end()) {
        control = grid->GetRegisteredControl(found->second->GetControlId());
        return *found->second;
    }
    if (lookup && !current) {
        const CGXStyle& style = grid->LookupStyleRowCol(row, col);
        control = grid->GetRegisteredControl(style.GetControlId());
        return style;
    }
    CGXStyle* style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, *style, TRUE);
    // The cache owns the style from here on, and RecycleSpanStyles gives it back; callers must not
    // recycle it.
    cache.styles[col] = style;
    control = grid->GetRegisteredControl(style->GetControlId());
    // Measures what the user is typing, not the value stored last. The copy has to go into a
    // composed style because a looked-up one belongs to the grid.
    if (current && control) {
        control->CopyValueToStyle(row, col, *style);
    }
    return *style;
}

// The cells of the range past the headers, within the counts.
CGXRange FloatCellsOf(CGXGridCore* grid, const CGXRange& range) {
    CGXRange cells(range);
    cells.ExpandToCells(grid->GetHeaderRows() + 1, grid->GetHeaderCols() + 1, grid->GetRowCount(),
                        grid->GetColCount());
    return cells;
}

// Suppresses the redraw of changed runs while an evaluation without redraw runs.
class FloatRedrawSuppression {
public:
    FloatRedrawSuppression(CGXGridParam* param, BOOL redraw) : m_param(param), m_old(param->m_bSuppressRedraw) {
        // Suppression is switched on here but not off: an evaluation with redraw inside one
        // without it stays suppressed. The destructor puts back the value found, so nested
        // evaluations unwind correctly.
        if (!redraw) {
            param->m_bSuppressRedraw = TRUE;
        }
    }
    ~FloatRedrawSuppression() { m_param->m_bSuppressRedraw = m_old; }
    FloatRedrawSuppression(const FloatRedrawSuppression&) = delete;
    FloatRedrawSuppression& operator=(const FloatRedrawSuppression&) = delete;

private:
    CGXGridParam* m_param;
    BOOL m_old;
};

} // namespace

void InstallFloatCells(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridFloatCellsImp>(kFeatureFloatCells);
    InstallSpanCellPool();
    InstallDelayedRangePool();
    grid->InstallDrawSpannedCells();
    InstallCalcSize(grid);
}

// A change of mode throws away the known runs and pending ranges and builds the pools the new mode
// needs: runs and delays for 1, runs alone for 2, nothing otherwise. Setting the current mode
// again keeps the pools and at most redraws. The printing pools are not touched.
void CGXGridFloatCellsImp::SetFloatCellsMode(CGXGridCore* grid, WORD mode, BOOL redraw) {
    CGXGridParam* param = grid->GetParam();
    if (param && mode != param->m_wFloatCellsMode) {
        // Stored before DelayFloatCells is called below, which does nothing unless the mode is
        // already 1.
        param->m_wFloatCellsMode = mode;
        delete param->m_pFloatCellsSpanPool;
        // Set to null at once, since a mode without pools, or a library without the pool feature,
        // creates no replacement.
        param->m_pFloatCellsSpanPool = nullptr;
        delete param->m_pFloatCellsDelayedRanges;
        param->m_pFloatCellsDelayedRanges = nullptr;
        GridLibraryState& state = GridLibraryState::Instance();
        if ((mode == 1 || mode == 2) && state.spanCellPoolImp) {
            param->m_pFloatCellsSpanPool = state.spanCellPoolImp->CreatePool();
        }
        if (mode == 1 && state.delayedRangePoolImp) {
            param->m_pFloatCellsDelayedRanges = state.delayedRangePoolImp->CreatePool();
            // A new pool knows of no runs, so the whole table is marked pending and gets evaluated
            // piece by piece as ranges are asked for. kGridNoRowCol means that no column limit is
            // applied.
            DelayFloatCells(grid, CGXRange().SetTable(), kGridNoRowCol);
        }
    }
    if (redraw) {
        grid->Redraw(2, TRUE);
    }
}

// Marks cells for a later evaluation, which matters in mode 1 only; in the other modes the call
// has no effect.
void CGXGridFloatCellsImp::DelayFloatCells(CGXGridCore* grid, const CGXRange& range, ROWCOL maxCol) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wFloatCellsMode != 1) {
        return;
    }
    CGXRange cells = FloatCellsOf(grid, range);
    // Header cells take no part in floating. A range lying wholly in the headers ends up with its
    // left past its right, or its top past its bottom, and is dropped: with a header column of 0,
    // column 0 alone becomes left 1 and right 0.
    cells.top = std::max(cells.top, grid->GetHeaderRows() + 1);
    cells.left = std::max(cells.left, grid->GetHeaderCols() + 1);
    if (cells.right < cells.left || cells.bottom < cells.top) {
        return;
    }
    const auto delay = [&](CObject* object) {
        // A pool that was not created is null and is passed over.
        if (auto* pool = static_cast<CGXDelayedRangePool*>(object)) {
            pool->AddRange(cells);
            if (maxCol != kGridNoRowCol) {
                pool->ClampCols(maxCol);
            }
        }
    };
    // Outside printing both pools get the range, so an existing printing pool also learns of the
    // change; during printing the screen's pool is left as it is.
    if (!grid->IsPrinting()) {
        delay(param->m_pFloatCellsDelayedRanges);
    }
    delay(param->m_pPrintFloatCellsDelayedRanges);
}

// The lock flag stops evaluation altogether, and the pending ranges of mode 1 then stay pending
// because the pool is not asked. TRUE means that at least one run changed.
BOOL CGXGridFloatCellsImp::EvaluateFloatCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw,
                                              CGXRange* grown, BOOL lookup) {
    if (grid->m_bLockEvalFloatCells || !grid->GetParam()) {
        return FALSE;
    }
    switch (grid->GetParam()->m_wFloatCellsMode) {
    case 1:
        return EvaluateDelayedFloatCells(grid, range, redraw, grown, lookup);
    case 2:
        return EvaluateFloatCellsRange(grid, range, redraw, grown, lookup);
    default:
        return FALSE;
    }
}

BOOL CGXGridFloatCellsImp::GetFloatedCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange& range) {
    // The range is valid on FALSE too: it is then the cell itself, so callers may use it without a
    // separate case.
    range.SetCells(row, col, row, col);
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wFloatCellsMode == 0) {
        return FALSE;
    }
    auto* pool = static_cast<CGXSpanCellPool*>(FloatSpanPool(grid));
    if (!pool || !pool->GetSpanCellsRowCol(row, col, range)) {
        return FALSE;
    }
    // One cell is no run: what a column change leaves of a run that reached across it.
    if (range.right > range.left) {
        return TRUE;
    }
    // Written again because the pool has already filled the range.
    range.SetCells(row, col, row, col);
    return FALSE;
}

// Answers for two roles. With floatCell TRUE the cell is the source, which needs text to spread;
// with FALSE it is the neighbour to be covered, which must be empty so that no text of its own
// gets hidden.
BOOL CGXGridFloatCellsImp::CanControlFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle& style,
                                               BOOL floatCell) {
    if (!floatCell) {
        return style.GetValue().IsEmpty();
    }
    // Turned text is not measured along the row.
    if (style.GetIncludeFont() && style.GetFont().GetOrientation() != 0) {
        return FALSE;
    }
    return !style.GetValue().IsEmpty();
}

// The source needs the float attribute in its style and the neighbour the flood attribute; a style
// that does not include the attribute does not qualify. The control has the last word through its
// own CanFloatCell.
BOOL CGXGridFloatCellsImp::CanFloatCell(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col,
                                        const CGXStyle& style, BOOL floatCell) {
    CGXGridParam* param = grid->GetParam();
    if (!control || !param || param->m_wFloatCellsMode == 0) {
        return FALSE;
    }
    CGXRange range;
    // Covered and merged cells already span an area of their own, and a run over part of it would
    // conflict with that.
    if (grid->GetCoveredCellsRowCol(row, col, range) || grid->GetMergedCellsRowCol(row, col, range, -1)) {
        return FALSE;
    }
    if (floatCell) {
        return style.GetIncludeFloatCell() && style.GetFloatCell() && control->CanFloatCell(row, col, style, TRUE);
    }
    // The first column after the frozen ones cannot be flooded, so a run does not cross from the
    // frozen pane into the scrolled one. With 2 frozen columns, text in column 2 ends there, while
    // text in column 3 may still run on to column 4.
    if (col == grid->GetFrozenCols() + 1) {
        return FALSE;
    }
    return style.GetIncludeFloodCell() && style.GetFloodCell() && control->CanFloatCell(row, col, style, FALSE);
}

// Stores a run and redraws what the old and the new one cover. A range of a single cell means that
// the run is removed.
BOOL CGXGridFloatCellsImp::SetFloatedCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                                 ROWCOL right, UINT flags) {
    CGXRange old;
    ROWCOL oldBottom = top;
    ROWCOL oldRight = left;
    // Read before storing, while the pool still knows the old run. If a run over columns 2 to 5
    // shrinks to 2 to 3, the redraw must reach column 5, or cells 4 and 5 would keep remnants of
    // the text.
    if (GetFloatedCellsRowCol(grid, top, left, old)) {
        oldBottom = old.bottom;
        oldRight = old.right;
    }
    const BOOL set = bottom > top || right > left;
    if (!StoreFloatedCells(grid, top, left, bottom, right, set)) {
        return FALSE;
    }
    // A run can change while the grid is painting; it is stored then, but no further redraw is
    // requested from within the paint.
    if (!grid->IsDrawing()) {
        grid->RedrawFloatedCells(top, left, std::max(bottom, oldBottom), std::max(right, oldRight), flags, TRUE);
    }
    return TRUE;
}

void CGXGridFloatCellsImp::UpdateFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                              ROWCOL right, UINT flags) {
    // Suppression ends the call before the pool is consulted, as nothing is to be drawn.
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_bSuppressRedraw) {
        return;
    }
    CGXRange run;
    // Text is painted across its whole run, so the redraw is widened to the run that contains the
    // top left cell.
    if (GetFloatedCellsRowCol(grid, top, left, run)) {
        bottom = std::max(bottom, run.bottom);
        right = std::max(right, run.right);
    }
    grid->RedrawRowCol(top, left, bottom, right, flags, FALSE);
}

void CGXGridFloatCellsImp::ExpandRangeToFloatedCells(CGXGridCore* grid, CGXRange& range) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wFloatCellsMode == 0) {
        return;
    }
    for (ROWCOL row = range.top; row <= range.bottom && row != kGridNoRowCol; ++row) {
        for (ROWCOL col = range.left; col <= range.right && col != kGridNoRowCol;) {
            CGXRange run;
            if (GetFloatedCellsRowCol(grid, row, col, run)) {
                // The union gets a copy because the range is both an operand and the result. As
                // the outer loop reads the range again, later rows are looked at with the widened
                // columns.
                range.UnionRanges(CGXRange(range), run);
                col = run.right + 2;
            } else {
                ++col;
            }
        }
    }
}

// Evaluates the cells of the range now, passing over hidden rows and columns. Results are
// collected with |=, so a change found early does not cut the evaluation short.
BOOL CGXGridFloatCellsImp::EvaluateFloatCellsRange(CGXGridCore* grid, const CGXRange& range, BOOL redraw,
                                                   CGXRange* grown, BOOL lookup) {
    CGXGridParam* param = grid->GetParam();
    BOOL changed = FALSE;
    {
        // Lives in its own block so that the old redraw setting is back before the method ends.
        FloatRedrawSuppression suppression(param, redraw);
        const CGXRange cells = FloatCellsOf(grid, range);
        for (ROWCOL row = cells.top; row <= cells.bottom && row != kGridNoRowCol; ++row) {
            if (grid->IsRowHidden(row)) {
                continue;
            }
            for (ROWCOL col = cells.left; col <= cells.right && col != kGridNoRowCol; ++col) {
                if (!grid->IsColHidden(col)) {
                    changed |= EvaluateFloatCellsRowCol(grid, row, col, grown, lookup);
                }
            }
            // Emptied after each row even though the cache checks the row itself: a later
            // evaluation of the same row would otherwise measure styles from before a change.
            grid->RecycleSpanStyles(grid->m_floatStyleCache);
        }
    }
    // Calculating a run obtains the grid's DC for measuring. It is released here once for the
    // whole range instead of after each cell.
    grid->ReleaseGridDC();
    return changed;
}

// Evaluates only the part of the range that the pool still has pending. The pool answers with one
// left and one right column per row, counted from cells.top, so with a top of 5 entry 2 belongs to
// row 7.
BOOL CGXGridFloatCellsImp::EvaluateDelayedFloatCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw,
                                                     CGXRange* grown, BOOL lookup) {
    CGXGridParam* param = grid->GetParam();
    CGXRange cells = FloatCellsOf(grid, range);
    cells.top = std::max(cells.top, grid->GetHeaderRows() + 1);
    cells.left = std::max(cells.left, grid->GetHeaderCols() + 1);
    CGXDelayedRangePool* pool = FloatDelayedPool(grid);
    CDWordArray lefts;
    CDWordArray rights;
    BOOL changed = FALSE;
    if (pool && pool->GetPendingCells(cells, lefts, rights)) {
        FloatRedrawSuppression suppression(param, redraw);
        for (INT_PTR i = 0; i < rights.GetSize(); ++i) {
            const ROWCOL row = cells.top + static_cast<ROWCOL>(i);
            // A right column of 0 marks a row with nothing pending. It cannot be mistaken for a
            // real column, since pending cells start after the headers.
            if (rights[i] == 0 || grid->IsRowHidden(row)) {
                continue;
            }
            for (ROWCOL col = lefts[i]; col <= rights[i] && col != kGridNoRowCol; ++col) {
                if (!grid->IsColHidden(col)) {
                    changed |= EvaluateFloatCellsRowCol(grid, row, col, grown, lookup);
                }
            }
            grid->RecycleSpanStyles(grid->m_floatStyleCache);
        }
    }
    grid->ReleaseGridDC();
    return changed;
}

BOOL CGXGridFloatCellsImp::EvaluateFloatCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange* grown,
                                                    BOOL lookup) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wFloatCellsMode == 0 || col <= grid->GetHeaderCols() || row <= grid->GetHeaderRows()) {
        return FALSE;
    }
    CGXControl* control = nullptr;
    const CGXStyle& style = FloatEvaluationStyle(grid, row, col, lookup, control);
    const BOOL floats = CanFloatCell(grid, control, row, col, style, TRUE);
    // The cell on the left may itself be covered, so the run's first cell is what has to be
    // recalculated. For column 5 with a run from 2 to 4 on its left, previous becomes 2.
    ROWCOL previous = col - 1;
    CGXRange run;
    if (GetFloatedCellsRowCol(grid, row, col - 1, run)) {
        previous = run.left;
    }
    // A cell that floats may cover what its left neighbour covered: that neighbour gives it up first.
    BOOL changed = FALSE;
    if (floats) {
        changed |= CalcFloatedCellsRowCol(grid, row, previous, grown, lookup);
        changed |= CalcFloatedCellsRowCol(grid, row, col, grown, lookup);
    } else {
        // The reverse order for a cell that does not float: it drops a run of its own first, and
        // then the text from the left may spread over it.
        changed |= CalcFloatedCellsRowCol(grid, row, col, grown, lookup);
        changed |= CalcFloatedCellsRowCol(grid, row, previous, grown, lookup);
    }
    return changed;
}

// Recalculates the run that contains the cell, starting from its first cell even when a covered
// cell is passed in. TRUE means that a different run was stored; grown, when given, is widened by
// the area affected.
BOOL CGXGridFloatCellsImp::CalcFloatedCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange* grown,
                                                  BOOL lookup) {
    CGXRange run;
    if (!GetFloatedCellsRowCol(grid, row, col, run)) {
        run.SetCells(row, col, row, col);
    }
    const ROWCOL start = run.left;
    // Header cells never float over the table.
    if (start <= grid->GetHeaderCols() || row <= grid->GetHeaderRows()) {
        return FALSE;
    }
    CGXControl* control = nullptr;
    const CGXStyle& style = FloatEvaluationStyle(grid, row, start, lookup, control);
    // Counts the cells covered to the right. It stays 0 when the first cell may no longer float,
    // which makes the run shrink to that one cell.
    ROWCOL n = 0;
    if (CanFloatCell(grid, control, row, start, style, TRUE)) {
        CDC* dc = grid->GetGridDC();
        // Without a DC the width is 0, which fits into the first column, so the cell does not
        // float.
        int width = dc ? control->CalcCellSize(dc, row, start, style, &grid->GetStandardStyle(), FALSE, 0).cx : 0;
        const ROWCOL colCount = grid->GetColCount();
        // Takes column widths off the text width until the rest fits, a cell cannot be flooded, or
        // the last column is reached. Text 150 wide in column 2, with columns of 60, leaves 90
        // after column 2 and 30 after column 3; that fits into column 4, so the run is 2 to 4.
        // Were column 4 filled, the run would end at 3.
        while (start + n < colCount) {
            if (width <= grid->GetColWidth(start + n)) {
                break;
            }
            CGXControl* next = nullptr;
            const CGXStyle& nextStyle = FloatEvaluationStyle(grid, row, start + n + 1, lookup, next);
            if (!CanFloatCell(grid, next, row, start + n + 1, nextStyle, FALSE)) {
                break;
            }
            width -= grid->GetColWidth(start + n);
            ++n;
        }
    }
    const ROWCOL end = start + n;
    // The left end is the same by construction, so comparing the right ends is enough to tell that
    // nothing changed, and storing and redrawing are saved.
    if (end == run.right) {
        return FALSE;
    }
    const BOOL stored = grid->SetFloatedCells(row, start, row, end, 1);
    if (stored && grown) {
        // An invalid range means that nothing has been collected yet; it starts at this cell, so
        // the minimum and maximum below have real values to work with.
        if (!grown->IsValid()) {
            grown->SetCells(row, start, row, start);
        }
        // The old right end counts as well, since cells uncovered by a shrinking run have changed
        // too: a run of 2 to 5 that becomes 2 to 3 still reports column 5.
        grown->right = std::max({grown->right, run.right, end});
        grown->left = std::min(grown->left, start);
        grown->top = std::min(grown->top, row);
        grown->bottom = std::max(grown->bottom, row);
    }
    return stored;
}

// Writes to the pool in use, the printing one during printing. FALSE, also when there is no pool,
// tells SetFloatedCellsRowCol that there is nothing to redraw.
BOOL CGXGridFloatCellsImp::StoreFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                             ROWCOL right, BOOL set) {
    CGXGridParam* param = grid->GetParam();
    if (!param || param->m_wFloatCellsMode == 0) {
        return FALSE;
    }
    auto* pool = static_cast<CGXSpanCellPool*>(FloatSpanPool(grid));
    return pool && pool->SetSpanCellsRowCol(top, left, bottom, right, set);
}
