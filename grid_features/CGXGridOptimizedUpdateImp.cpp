/*
 * Repaints the window after lines were inserted, removed or resized, working out which pixels can
 * be moved instead of drawn. The public row and column entry points pass a GridLineAxis for their
 * direction to one shared routine for each kind of change. Those routines run once the grid
 * already holds the new state: counts and sizes read from the axis are the new ones, and the old
 * sizes come in from the caller. Each routine first settles whether scrolling can work at all,
 * then corrects the first line in view where needed, moves or invalidates pixels, and paints at
 * once if bit 1 asks for it. Inserting and removing end by redrawing the header labels that
 * changed.
 */
#include "grid_features/CGXGridOptimizedUpdateImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid_features/GridLineAxis.h"

#include <algorithm>

namespace {

constexpr UINT kOptimisedFlagsMask = 7;
// Bit 0 picks invalidating over scrolling wherever both would do.
constexpr UINT kOptimisedInvalidate = 1;
constexpr UINT kOptimisedUpdateNow = 2;
// Bits 1 and 2: either one lets ScrollBack move pixels, so flag value 2 both scrolls and paints at
// once.
constexpr UINT kOptimisedScrollBits = 6;
// Child windows travel with the pixels, and the area uncovered by the scroll is invalidated by the
// system.
constexpr UINT kOptimisedScrollFlags = SW_SCROLLCHILDREN | SW_INVALIDATE;

BOOL OptimisedSpansOn(CGXGridCore* grid) {
    const CGXGridParam* param = grid->GetParam();
    return param && (param->m_wFloatCellsMode || param->m_wMergeCellsMode);
}

// Whether a floated or merged cell shows in the lines: its text and frame reach across them, so scrolling the
// pixels beyond the lines would tear it apart.
BOOL OptimisedSpansShownIn(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last) {
    if (!OptimisedSpansOn(grid)) {
        return FALSE;
    }
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const GridLineAxis across(!axis.IsRows());
    const ROWCOL lastLine = std::min(last, axis.LastShown(grid, gridRect));
    const ROWCOL lastAcross = across.LastShown(grid, gridRect);
    for (ROWCOL line = first; line <= lastLine && line != kGridNoRowCol; ++line) {
        if (!axis.IsFrozen(grid, line) && line < axis.First(grid)) {
            continue;
        }
        for (ROWCOL other = 1; other <= lastAcross && other != kGridNoRowCol; ++other) {
            if (!across.IsFrozen(grid, other) && other < across.First(grid)) {
                // Jumps over the hidden stretch in one step: the loop's increment then lands on
                // the first line in view.
                other = across.First(grid) - 1;
                continue;
            }
            const ROWCOL row = axis.RowOf(line, other);
            const ROWCOL col = axis.ColOf(line, other);
            CGXRange span;
            if (grid->GetFloatedCellsRowCol(row, col, span) ||
                grid->GetMergedCellsRowCol(row, col, span, -1)) {
                return TRUE;
            }
        }
    }
    return FALSE;
}

// The lines' labels changed from `from` on: their header cells are drawn again.
void OptimisedRenumber(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL from, UINT flags) {
    // Scrolled header cells carry their old numbers with them. After 3 rows go in at row 5, the
    // old row 5 has moved down with its label and must now read 8, so the redraw starts there.
    // Nothing is drawn when no line is left from `from` on.
    const ROWCOL count = axis.Count(grid);
    if (axis.HeadersNumbered(grid) && from <= count) {
        grid->RedrawRowCol(axis.RowOf(from, 0), axis.ColOf(from, 0), axis.RowOf(count, 0), axis.ColOf(count, 0),
                           flags, FALSE);
    }
}

// The grid rectangle from the line's leading edge to the far edge.
CRect OptimisedFromLine(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    CRect rect;
    grid->GetGridRect(rect);
    // Limited to the far edge, so a line lying beyond the window gives an empty rectangle and not
    // a reversed one.
    axis.Lead(rect) = std::min<LONG>(axis.Trail(rect), axis.Edge(grid, line));
    return rect;
}

// The part of the grid rectangle past the frozen lines.
CRect OptimisedScrollingPart(CGXGridCore* grid, const GridLineAxis& axis) {
    CRect rect;
    grid->GetGridRect(rect);
    axis.Lead(rect) = std::min<LONG>(axis.Trail(rect), axis.Lead(rect) + axis.SumOfSizes(grid, 0, axis.Frozen(grid)));
    return rect;
}

} // namespace

void InstallOptimizedUpdate(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridOptimizedUpdateImp>(kFeatureOptimizedUpdate);
}

void CGXGridOptimizedUpdateImp::UpdateInsertRows(CGXGridCore* grid, ROWCOL& first, ROWCOL& count, UINT& flags) {
    Inserted(grid, GridLineAxis(TRUE), first, count, flags);
}

void CGXGridOptimizedUpdateImp::UpdateInsertCols(CGXGridCore* grid, ROWCOL& first, ROWCOL& count, UINT& flags) {
    Inserted(grid, GridLineAxis(FALSE), first, count, flags);
}

void CGXGridOptimizedUpdateImp::UpdateRemoveRows(CGXGridCore* grid, ROWCOL& first, ROWCOL& last,
                                                 const int* oldHeights, UINT flags) {
    Removed(grid, GridLineAxis(TRUE), first, last, oldHeights, flags);
}

void CGXGridOptimizedUpdateImp::UpdateRemoveCols(CGXGridCore* grid, ROWCOL& first, ROWCOL& last,
                                                 const int* oldWidths, UINT flags) {
    Removed(grid, GridLineAxis(FALSE), first, last, oldWidths, flags);
}

void CGXGridOptimizedUpdateImp::UpdateChangedRowHeights(CGXGridCore* grid, ROWCOL& first, ROWCOL& last,
                                                        const int* oldHeights, UINT& flags) {
    // A `last` of 0 stands for the single line `first`.
    Resized(grid, GridLineAxis(TRUE), first, last == 0 ? first : last, oldHeights, flags);
}

void CGXGridOptimizedUpdateImp::UpdateChangedColWidths(CGXGridCore* grid, ROWCOL& first, ROWCOL& last,
                                                       const int* oldWidths, UINT& flags) {
    Resized(grid, GridLineAxis(FALSE), first, last == 0 ? first : last, oldWidths, flags);
}

void CGXGridOptimizedUpdateImp::Inserted(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL count,
                                         UINT flags) {
    // Full redraw when the frozen lines change or a span mode is on; the span test looks at the
    // mode alone, not at whether a span is in view.
    if (axis.IsFrozen(grid, first) || OptimisedSpansOn(grid)) {
        grid->Redraw(flags, FALSE);
        return;
    }
    flags &= kOptimisedFlagsMask;
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const ROWCOL top = axis.First(grid);
    // Inserting 3 rows at row 5 while row 20 is on top makes row 23 the top one, which is the same
    // row as before, so no pixels move. An insertion exactly at the top line takes the other
    // branch, since the new lines then show.
    if (first < top) {
        // Above the view: the lines in view keep their place.
        axis.SetFirst(grid, top + count, 0, FALSE);
        grid->ResetLastVisible();
    } else if (flags && first <= axis.LastShown(grid, gridRect)) {
        const int lead = axis.Edge(grid, first);
        const int size = axis.SumOfSizes(grid, first, first + count - 1, axis.Trail(gridRect) - lead);
        if (!(flags & kOptimisedInvalidate) && lead + size < axis.Trail(gridRect) &&
            first + count < axis.Count(grid)) {
            if (flags & kOptimisedScrollBits) {
                CRect area = gridRect;
                axis.Lead(area) = lead;
                grid->ScrollGridWindow(axis.Dx(size), axis.Dy(size), area, gridRect, kOptimisedScrollFlags);
                const ROWCOL others = axis.IsRows() ? grid->GetColCount() : grid->GetRowCount();
                // Runs to first + count, so the line that followed the insertion point is painted
                // together with the new ones.
                const CGXRange cells = axis.Cells(first, first + count, 0, others);
                CRect inserted = grid->CalcRangeRectSpanned(cells.top, cells.left, cells.bottom, cells.right);
                grid->InvalidateGridRect(&inserted);
            }
        } else {
            CRect rest = OptimisedFromLine(grid, axis, first);
            ++rest.right;
            ++rest.bottom;
            grid->InvalidateGridRect(&rest);
        }
    }
    if (flags & kOptimisedUpdateNow) {
        grid->UpdateGridWindow();
    }
    OptimisedRenumber(grid, axis, first + count, flags);
}

void CGXGridOptimizedUpdateImp::ScrollBack(CGXGridCore* grid, const GridLineAxis& axis, const CRect& area,
                                           const CRect& clip, int distance, UINT flags) {
    if (!(flags & kOptimisedScrollBits)) {
        return;
    }
    grid->ScrollGridWindow(axis.Dx(-distance), axis.Dy(-distance), area, clip, kOptimisedScrollFlags);
    CRect strip = area;
    // The strip begins at a line's edge because the line there may have been cut by the window
    // before. With an area from 100 to 400 and a distance of 60, the free part begins at 340; if
    // the line there starts at 330, painting starts at 330.
    axis.Lead(strip) = std::max<LONG>(axis.Lead(clip), axis.LeadOfLineAt(grid, axis.Trail(area) - distance));
    grid->InvalidateGridRect(&strip);
    // Updates the window whichever scroll bit was set, not just for bit 1.
    grid->UpdateGridWindow();
}

void CGXGridOptimizedUpdateImp::Removed(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last,
                                        const int* oldSizes, UINT flags) {
    if (flags == kOptimisedInvalidate || axis.IsFrozen(grid, first) || OptimisedSpansOn(grid)) {
        grid->Redraw(flags, FALSE);
        return;
    }
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const ROWCOL lines = axis.Count(grid);
    const ROWCOL top = axis.First(grid);
    const ROWCOL count = last - first + 1;
    // The removed lines' old sizes from `from` on, summed while they fit in the room.
    const auto oldSum = [&](ROWCOL from, int room) {
        int sum = 0;
        for (ROWCOL line = from; line <= last && sum < room; ++line) {
            // `oldSizes` is indexed from the first removed line, so it must hold an entry for each
            // line from `first` to `last`.
            sum += oldSizes[line - first];
        }
        return sum;
    };
    // Scrolls the area back by the removed lines' sizes, or paints it whole.
    const auto closeUp = [&](const CRect& area, ROWCOL from) {
        const int room = axis.Trail(area) - axis.Lead(area);
        const int distance = oldSizes ? oldSum(from, room) : 0;
        // The sum stops once it reaches the room, so a distance equal to or above it means nothing
        // old stays in view. Sizes of 20 in a room of 50 add up to 60, and the area is painted
        // whole. Without old sizes the distance is unknown and the area is painted too.
        if (!(flags & kOptimisedInvalidate) && oldSizes && distance < room) {
            ScrollBack(grid, axis, area, area, distance, flags);
        } else if (flags) {
            grid->InvalidateGridRect(&area);
        }
    };
    if (lines == 0) {
        axis.SetFirst(grid, 1, 0, FALSE);
        if (flags) {
            grid->InvalidateGridRect(&gridRect);
        }
    } else if (top > lines) {
        axis.SetFirst(grid, std::max<ROWCOL>(lines, 1), 0, FALSE);
        if (flags) {
            grid->InvalidateGridRect(&gridRect);
        }
    } else if (last < top) {
        // Wholly above the view: the lines in view keep their place.
        axis.SetFirst(grid, top - count, 0, FALSE);
    } else if (first > axis.LastShown(grid, gridRect)) {
        const ROWCOL shownLast = axis.LastShown(grid, gridRect);
        // The lines are gone already, so LastShown cannot name them. After rows 8 to 10 of 10 are
        // removed, row 7 is the last shown and `first` lies past it, yet the removed rows may
        // still be on the screen; the area beyond row 7 is painted to clear them.
        if (shownLast == lines && flags) {
            CRect below = axis.RectBeyond(grid, shownLast);
            grid->InvalidateGridRect(&below);
        }
    } else if (first < top) {
        // From above the view into it: the view starts at the line after the removed ones.
        axis.SetFirst(grid, std::max<ROWCOL>(first, 1), 0, FALSE);
        grid->ResetLastVisible();
        // Sums from the old top line, since the removed lines above it had no pixels. With rows 5
        // to 12 removed, row 10 on top and heights of 20, rows 10 to 12 were in view and the
        // distance is 60.
        closeUp(OptimisedScrollingPart(grid, axis), top);
    } else {
        closeUp(OptimisedFromLine(grid, axis, first), first);
    }
    grid->ResetLastVisible();
    // Covered ranges that reached the removed lines from before them lost their end.
    if (const CGXGridParam* param = grid->GetParam(); param && flags) {
        for (POSITION pos = param->m_coveredRanges.GetHeadPosition(); pos;) {
            const CGXRange& covered = *param->m_coveredRanges.GetNextRange(pos);
            const ROWCOL low = axis.IsRows() ? covered.top : covered.left;
            const ROWCOL high = axis.IsRows() ? covered.bottom : covered.right;
            // Covered rows 3 to 8 that lost 6 onwards now end at 5, and 5 + 1 reaches `first`, so
            // the range is drawn again.
            if (low < first && high + 1 >= first) {
                grid->RedrawRowCol(covered.top, covered.left, covered.bottom, covered.right, flags & ~kOptimisedUpdateNow,
                                   FALSE);
            }
        }
    }
    if (flags & kOptimisedUpdateNow) {
        grid->UpdateGridWindow();
    }
    OptimisedRenumber(grid, axis, first, flags);
}

void CGXGridOptimizedUpdateImp::Resized(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last,
                                        const int* oldSizes, UINT flags) {
    // Floated or merged cells in view in the lines (evaluated for the new sizes first) reach across them:
    // everything again. Other lines keep their pixels, spans or not.
    const BOOL spansChanged = grid->EvalVisibleSpannedCells(axis.Lines(first, last));
    if (spansChanged || OptimisedSpansShownIn(grid, axis, first, last)) {
        grid->Redraw(flags, FALSE);
        return;
    }
    flags &= kOptimisedFlagsMask;
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const ROWCOL headers = axis.Headers(grid);
    const ROWCOL top = axis.First(grid);
    const ROWCOL frozen = axis.Frozen(grid);
    // A pane of a splitter window past the first shares its headers with the first pane, which draws them.
    if (axis.SplitterPane(grid) != 0 && !grid->IsPrinting()) {
        if (last <= headers) {
            return;
        }
        if (first <= headers) {
            // The change takes in headers that this pane does not show, so the old sizes are
            // dropped and the code below invalidates instead of scrolling.
            oldSizes = nullptr;
        }
    }
    if ((first > frozen && last < top) || first > axis.LastShown(grid, gridRect)) {
        return;
    }
    // An active control inside the lines would be left where the lines were.
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (grid->GetCurrentCell(row, col)) {
        const ROWCOL line = axis.LineOf(row, col);
        CGXControl* control = grid->GetControlRowCol(row, col);
        if (line >= first && line <= last && control && control->IsActive()) {
            control->Hide();
        }
    }
    // Tested after the control is hidden, so that happens even when nothing is to be drawn.
    if (!flags) {
        return;
    }
    // A change that begins at or before the top scrolled line, outside the frozen ones, is painted
    // and not scrolled.
    const BOOL scrollable = axis.IsFrozen(grid, first) || first > top;
    const int lead = axis.Edge(grid, first);
    BOOL done = FALSE;
    if (!(flags & kOptimisedInvalidate) && oldSizes && scrollable) {
        // The sizes of the changed lines that are shown, before and now.
        const ROWCOL shownLast = axis.LastShown(grid, gridRect);
        int oldTotal = 0;
        int newTotal = 0;
        for (ROWCOL line = first; line <= last && line <= shownLast; ++line) {
            // Lines hidden between the frozen ones and the top line take no pixels and count in
            // neither total.
            if (axis.IsFrozen(grid, line) || line >= top) {
                oldTotal += oldSizes[line - first];
                newTotal += axis.Size(grid, line);
            }
        }
        // Two rows at 100 growing from 20 to 30 give totals of 40 and 60: the pixels from 140 on
        // move by 20, and 100 to 160 is painted. If the old lines already reached the far edge,
        // there is nothing beyond them to move.
        if (lead + oldTotal < axis.Trail(gridRect)) {
            CRect below = gridRect;
            axis.Lead(below) = lead + oldTotal;
            const int shift = newTotal - oldTotal;
            if (shift > 0) {
                grid->ScrollGridWindow(axis.Dx(shift), axis.Dy(shift), below, gridRect, kOptimisedScrollFlags);
            } else if (shift < 0) {
                // Flags other than 0 and 1 allow scrolling.
                CRect room = gridRect;
                // The clip starts at the changed lines, since the pixels moving back must enter
                // the space those lines gave up but nothing before it.
                axis.Lead(room) = lead;
                ScrollBack(grid, axis, below, room, -shift, flags);
            }
            CRect changed = gridRect;
            axis.Lead(changed) = lead;
            axis.Trail(changed) = std::min<LONG>(axis.Trail(gridRect), lead + newTotal);
            grid->InvalidateGridRect(&changed);
            done = TRUE;
        }
    }
    if (!done) {
        CRect rest = gridRect;
        axis.Lead(rest) = std::min<LONG>(axis.Trail(gridRect), lead);
        grid->InvalidateGridRect(&rest);
    }
    if (flags & kOptimisedUpdateNow) {
        grid->UpdateGridWindow();
        grid->UpdateScrollbars(FALSE);
    }
}
