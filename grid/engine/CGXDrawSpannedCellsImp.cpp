/*
 * Draws ranges of cells that act as one cell, in two passes over a shared GridDrawTable. The
 * preparing pass finds the range at a table cell and writes style pointers and flags for the
 * range's visible cells. The drawing pass reads those flags: marked cells end there, while the
 * range's first cell paints the whole range once for each pane part it shows in. Preparation
 * therefore has to run before drawing on the same table. A separate entry point has merged and
 * floated ranges evaluated for the cells inside the visible panes.
 */
#include "grid/engine/CGXDrawSpannedCellsImp.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/GridDrawTable.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// The range holding the cell and whether it is a covered one. While the cell is the active current cell,
// a merged or floated range counts only from its first column (row-wise, floated) or first row.
BOOL FindSpan(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange& range, BOOL& covered) {
    covered = grid->GetCoveredCellsRowCol(row, col, range) != nullptr;
    if (covered) {
        return TRUE;
    }
    const BOOL activeCurrent = grid->IsCurrentCell(row, col) && grid->IsActiveCurrentCell();
    // A hit here settles the answer, so a column-wise merge is not tried after it. For an active
    // current cell in column 4 of a range over columns 2 to 5 the answer is FALSE although range
    // is filled, so range counts only together with TRUE.
    if (grid->GetMergedCellsRowCol(row, col, range, 0) || grid->GetFloatedCellsRowCol(row, col, range)) {
        return !activeCurrent || range.left == col;
    }
    if (grid->GetMergedCellsRowCol(row, col, range, 1)) {
        return !activeCurrent || range.top == row;
    }
    return FALSE;
}

// The last table index from `first` on whose grid index lies inside [low, high].
ROWCOL LastInside(const std::vector<ROWCOL>& indexes, ROWCOL count, ROWCOL first, ROWCOL low, ROWCOL high) {
    ROWCOL last = first;
    // Neighbours in the table need not be neighbours in the grid. With indexes 0, 1, 2, 7, 8 and a
    // start at index 2, a range 2 to 8 ends at index 4, but a range 2 to 5 ends at index 2.
    while (last + 1 < count && indexes[last + 1] >= low && indexes[last + 1] <= high) {
        ++last;
    }
    return last;
}

} // namespace

void CGXGridCore::InstallDrawSpannedCells() {
    InstallFeature<CGXDrawSpannedCellsImp>(kFeatureDrawSpannedCells);
}

// FALSE leaves the table untouched. TRUE means that the flags of the range's visible cells from
// (i, j) on are written, with (i, j) as the one that paints.
BOOL CGXDrawSpannedCellsImp::PrepareSpannedCell(CGXGridCore* grid, GridDrawTable& t, ROWCOL i, ROWCOL j) {
    CGXRange range;
    BOOL covered = FALSE;
    if (!FindSpan(grid, t.gridRows[i], t.gridCols[j], range, covered)) {
        return FALSE;
    }
    const size_t first = t.Cell(i, j);
    // The style comes from the range's top-left cell, which may itself be scrolled out of the
    // table. The table keeps a pointer to it, so the style has to stay alive until drawing is
    // over.
    if (!t.styles[first]) {
        t.styles[first] = &grid->LookupStyleRowCol(range.top, range.left);
    }
    const CGXStyle* style = t.styles[first];
    const ROWCOL lastI = LastInside(t.gridRows, t.rows, i, range.top, range.bottom);
    const ROWCOL lastJ = LastInside(t.gridCols, t.cols, j, range.left, range.right);

    const BOOL atRightBottom = grid->GetParam()->m_bGridLinesAtRightBottom;
    const BOOL bordersRight = style->HasBorder(kBorderRight);
    const BOOL bordersBottom = style->HasBorder(kBorderBottom);
    const BOOL bordersLeft = style->HasBorder(kBorderLeft);
    const BOOL bordersTop = style->HasBorder(kBorderTop);
    // A range that ends inside the headers does not count as touching the frozen edge. With 0
    // header columns and 2 frozen ones, a range ending in column 2 does; with nothing frozen, one
    // ending in column 0 does not.
    const BOOL frozenColsEdge = range.right > grid->GetHeaderCols() && range.right == grid->GetFrozenCols();
    const BOOL frozenRowsEdge = range.bottom > grid->GetHeaderRows() && range.bottom == grid->GetFrozenRows();
    for (ROWCOL ii = i; ii <= lastI; ++ii) {
        for (ROWCOL jj = j; jj <= lastJ; ++jj) {
            const size_t cell = t.Cell(ii, jj);
            const ROWCOL row = t.gridRows[ii];
            const ROWCOL col = t.gridCols[jj];
            WORD flags = kCellSpanned;
            if (cell != first) {
                if (!covered && grid->IsCurrentCell(row, col) && grid->IsActiveCurrentCell()) {
                    continue; // the active current cell inside a merged or floated range draws itself
                }
                t.styles[cell] = style;
                flags |= kCellSpanDrawnElsewhere | (covered ? kCellSpanCovered : 0);
            }
            // Only the outer edge of the range carries a line, and a border of the style replaces
            // the grid line there. For columns 2 to 5 with lines at the right, column 5 gets the
            // flag and columns 2 to 4 stay open.
            if (atRightBottom) {
                if (col == range.right) {
                    flags |= bordersRight ? kCellBorderRight : kCellVertLine;
                }
                if (row == range.bottom) {
                    flags |= bordersBottom ? kCellBorderBottom : kCellHorzLine;
                }
            } else {
                if (col == range.left) {
                    flags |= bordersLeft ? kCellBorderLeft : kCellVertLine;
                }
                if (row == range.top) {
                    flags |= bordersTop ? kCellBorderTop : kCellHorzLine;
                }
            }
            if (frozenColsEdge && col == range.right && !bordersRight) {
                flags |= kCellFrozenColsEdge;
            }
            if (frozenRowsEdge && row == range.bottom && !bordersBottom) {
                flags |= kCellFrozenRowsEdge;
            }
            // Selected cells are inverted one by one, as a change of the selection inverts them.
            if (t.invertSelected && grid->GetParam()->m_selectedRanges.ContainsCell(row, col)) {
                flags |= kCellSelected;
            }
            // This replaces all earlier flags of the cell, so a flag meant to last has to be set
            // after the loop, as kCellOwnBackground is.
            t.flags[cell] = flags;
        }
    }
    t.spansPresent = TRUE;
    if (t.keepColours) {
        t.flags[first] |= kCellOwnBackground;
    }
    return TRUE;
}

// TRUE tells the caller that the cell is dealt with, even if nothing was painted; FALSE leaves it
// to be drawn as an ordinary cell.
BOOL CGXDrawSpannedCellsImp::DrawSpannedCell(CGXGridCore* grid, GridDrawTable& t, ROWCOL i, ROWCOL j) {
    const size_t cell = t.Cell(i, j);
    const WORD flags = t.flags[cell];
    if (!t.styles[cell]) {
        return FALSE;
    }
    const ROWCOL row = t.gridRows[i];
    const ROWCOL col = t.gridCols[j];
    // This test has to come before the one for kCellSpanned, because marked cells carry both flags
    // and would otherwise paint the range again.
    if (flags & kCellSpanDrawnElsewhere) {
        const CRect rect = t.CellRect(i, j);
        // A merged or floated range can hide the current cell behind its first cell. The frame's
        // place is then noted in the table instead of being drawn here.
        if (!(flags & kCellSpanCovered) && !rect.IsRectEmpty() && grid->IsCurrentCell(row, col)) {
            CGXControl* control = grid->GetRegisteredControl(t.styles[cell]->GetControlId());
            if (control && !control->IsActive()) {
                if (control->IsBoundTo(row, col)) {
                    t.currentControl = control;
                }
                t.currentFrame = grid->SubtractBorders(rect, *t.styles[cell], TRUE);
            }
        }
        return TRUE;
    }
    if (!(flags & kCellSpanned)) {
        return FALSE;
    }
    CGXRange range;
    if (!grid->GetSpannedRangeRowCol(row, col, range)) {
        return FALSE;
    }
    CGXRange coveredRange;
    const BOOL covered = grid->GetCoveredCellsRowCol(row, col, coveredRange) != nullptr;
    const CGXStyle& style = grid->LookupStyleRowCol(range.top, range.left);
    CGXControl* control = nullptr;
    // In a covered range the current cell may be the top-left one while another cell is the first
    // visible one, so both are asked.
    if (grid->IsCurrentCell(row, col) || (covered && grid->IsCurrentCell(range.top, range.left))) {
        control = grid->GetRegisteredControl(style.GetControlId());
    }

    // The four pane parts: frozen or scrolling rows by frozen or scrolling columns.
    const ROWCOL frozenRows = grid->GetFrozenRows();
    const ROWCOL frozenCols = grid->GetFrozenCols();
    const ROWCOL topRow = grid->GetTopRow();
    const ROWCOL leftCol = grid->GetLeftCol();
    // With 2 frozen rows and top row 10, a range over rows 1 to 12 gives the bands 1 to 2 and 10
    // to 12. A range over rows 5 to 12 gives 5 to 2, which is empty and skipped, and 10 to 12.
    const ROWCOL rowBands[2][2] = {{range.top, std::min(range.bottom, frozenRows)},
                                   {std::max(range.top, topRow), range.bottom}};
    const ROWCOL colBands[2][2] = {{range.left, std::min(range.right, frozenCols)},
                                   {std::max(range.left, leftCol), range.right}};
    CDC* dc = t.dc;
    BOOL frameDrawn = FALSE;
    const BOOL limitRows = grid->m_bLimitRowHeight;
    const BOOL limitCols = grid->m_bLimitColWidth;
    try {
        for (const auto& rows : rowBands) {
            for (const auto& cols : colBands) {
                if (rows[0] > rows[1] || cols[0] > cols[1] || rows[1] < row || cols[1] < col) {
                    continue;
                }
                // The limits are off just for the measuring below and are put back before the
                // control draws.
                grid->m_bLimitRowHeight = FALSE;
                grid->m_bLimitColWidth = FALSE;
                const CRect rect = grid->ComputeCellRangeRect(rows[0], cols[0], rows[1], cols[1]);
                CRect drawing = rect;
                // The rectangle grows by the parts of the range outside this band. For rows 1 to
                // 12 in the band 10 to 12 the top moves up by the heights of rows 1 to 9, so the
                // text lands in the same place as in an unscrolled range.
                if (rows[0] > range.top) {
                    drawing.top -= grid->CalcSumOfRowHeights(range.top, rows[0] - 1);
                }
                if (rows[1] < range.bottom) {
                    drawing.bottom += grid->CalcSumOfRowHeights(rows[1] + 1, range.bottom);
                }
                if (cols[0] > range.left) {
                    drawing.left -= grid->CalcSumOfColWidths(range.left, cols[0] - 1);
                }
                if (cols[1] < range.right) {
                    drawing.right += grid->CalcSumOfColWidths(cols[1] + 1, range.right);
                }
                grid->m_bLimitRowHeight = limitRows;
                grid->m_bLimitColWidth = limitCols;
                if (rect.IsRectEmpty()) {
                    continue;
                }
                const BOOL clip = drawing != rect;
                int saved = 0;
                if (clip) {
                    saved = dc->SaveDC();
                    dc->IntersectClipRect(&rect);
                }
                grid->SetDrawCellBackground(TRUE);
                grid->DrawCellControl(dc, range.top, range.left, drawing, style);
                grid->SetDrawCellBackground(FALSE);
                if (style.HasBorder(kBorderTop) || style.HasBorder(kBorderBottom) || style.HasBorder(kBorderLeft) ||
                    style.HasBorder(kBorderRight)) {
                    grid->DrawCellBorders(dc, drawing, style);
                }
                // A covered range is framed as a whole, so each pane part draws its share. In a
                // merged or floated range the frame surrounds the single cell (i, j) and is drawn
                // once.
                if (control && !control->IsActive() && (!frameDrawn || covered)) {
                    const CRect frame = grid->SubtractBorders(covered ? drawing : t.CellRect(i, j), style, TRUE);
                    if (!frame.IsRectEmpty()) {
                        control->DrawCurrentCellFrame(dc, frame);
                        frameDrawn = TRUE;
                    }
                }
                if (clip) {
                    dc->RestoreDC(saved);
                }
            }
        }
    } catch (...) {
        // The measuring and drawing calls may throw; the grid's switches must not stay changed for
        // the next paint.
        grid->m_bLimitRowHeight = limitRows;
        grid->m_bLimitColWidth = limitCols;
        grid->SetDrawCellBackground(FALSE);
        throw;
    }
    return TRUE;
}

BOOL CGXDrawSpannedCellsImp::EvaluateSpansForDrawing(CGXGridCore* grid, const CGXRange& range,
                                                     ROWCOL lastFrozenRow, ROWCOL lastFrozenCol, ROWCOL topRow,
                                                     ROWCOL leftCol, ROWCOL lastRow, ROWCOL lastCol, BOOL a,
                                                     CGXRange* b, UINT c) {
    // The range is reduced to real cells first: one that reaches to row 500 in a grid of 100 rows
    // ends at row 100.
    CGXRange cells(range);
    cells.ExpandToCells(0, 0, grid->GetRowCount(), grid->GetColCount());
    cells.bottom = std::min(cells.bottom, grid->GetRowCount());
    cells.right = std::min(cells.right, grid->GetColCount());
    const CGXRange panes[4] = {CGXRange(0, 0, lastFrozenRow, lastFrozenCol),
                               CGXRange(0, leftCol, lastFrozenRow, lastCol),
                               CGXRange(topRow, 0, lastRow, lastFrozenCol),
                               CGXRange(topRow, leftCol, lastRow, lastCol)};
    CGXRange parts[4];
    BOOL present[4] = {};
    for (int k = 0; k < 4; ++k) {
        present[k] = parts[k].IntersectRanges(cells, panes[k]);
    }
    BOOL changed = FALSE;
    // Merging is finished in all panes before floating starts in any of them. The results are
    // joined with |=, so a change in one pane does not keep the others from being evaluated.
    for (int k = 0; k < 4; ++k) {
        if (present[k]) {
            changed |= grid->EvalMergeCells(parts[k], a, b, c);
        }
    }
    for (int k = 0; k < 4; ++k) {
        if (present[k]) {
            changed |= grid->EvalFloatCells(parts[k], a, b, c);
        }
    }
    return changed;
}
