/*
 * Decides which row and column headers are drawn marked, and invalidates them when the mark may
 * have changed. UpdateMarkedHeaders handles the repaint side: it takes a cell and redraws its
 * headers if they are in view. IsHeaderMarked handles the drawing side: it works the mark out
 * afresh from the current cell and the resize state, so no mark is stored between the two.
 */
#include "grid_features/CGXGridMarkEditHeaderImp.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid_features/GridLineAxis.h"

namespace {

constexpr WORD kMarkNotWhileResizing = 0x10;

// Whether the line is in view: frozen, or from the first scrolling line to the last one shown.
BOOL MarkLineShown(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    CRect rect;
    grid->GetGridRect(rect);
    return line <= axis.Count(grid) &&
           (axis.IsFrozen(grid, line) || (line >= axis.First(grid) && line <= axis.LastShown(grid, rect)));
}

// Invalidates the header cells of the line (from line 0 to the last header across), when they are at
// least 2 x 2 pixels.
void MarkRedrawHeaders(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line) {
    // The headers of a row lie in the header columns, so their count comes from the opposite axis.
    // With a count of 1, row 5 redraws columns 0 to 1 of that row.
    const GridLineAxis across(!axis.IsRows());
    const ROWCOL headers = across.Headers(grid);
    CRect rect = grid->CalcRangeRectSpanned(axis.RowOf(line, 0), axis.ColOf(line, 0), axis.RowOf(line, headers),
                                            axis.ColOf(line, headers));
    if (rect.Width() >= 2 && rect.Height() >= 2) {
        grid->InvalidateGridRect(&rect);
    }
}

} // namespace

void InstallMarkEditHeader(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridMarkEditHeaderImp>(kFeatureMarkEditHeader);
}

void CGXGridMarkEditHeaderImp::UpdateMarkedHeaders(CGXGridCore* grid, ROWCOL row, ROWCOL col, int which, UINT flags) {
    const CGXGridParam* param = grid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    // While updates are locked nothing is invalidated here, so whoever holds the lock has to
    // redraw afterwards.
    if (!properties || param->m_bLockUpdate) {
        return;
    }
    const GridLineAxis rows(TRUE);
    const GridLineAxis cols(FALSE);
    const BOOL rowShown = MarkLineShown(grid, rows, row);
    const BOOL colShown = MarkLineShown(grid, cols, col);
    if (!rowShown && !colShown) {
        return;
    }
    // The headers are repainted as part of the grid's own paint in progress (as a scroll is); a caller that
    // set the flag keeps it.
    const BOOL moving = grid->SetMovingCurrentCell(TRUE);
    // A value of 0 for which redraws both headers, 1 the column header alone and 2 the row header
    // alone.
    if ((which == 0 || which == 2) && properties->markRowHeader && rowShown) {
        MarkRedrawHeaders(grid, rows, row);
    }
    if ((which == 0 || which == 1) && properties->markColumnHeader && colShown) {
        MarkRedrawHeaders(grid, cols, col);
    }
    grid->SetMovingCurrentCell(moving);
    if (flags & 0x06) {
        grid->UpdateGridWindow();
    }
}

BOOL CGXGridMarkEditHeaderImp::IsHeaderMarked(CGXGridCore* grid, CGXControl*, ROWCOL row, ROWCOL col,
                                              const CGXStyle&) {
    const CGXGridParam* param = grid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    if (!properties) {
        return FALSE;
    }
    // The span starts as the cell itself and grows if the header is part of a larger block: a
    // header over rows 3 to 5 is marked when the current row is 4.
    CGXRange span(row, col, row, col);
    grid->GetSpannedRangeRowCol(row, col, span);
    const ROWCOL headerRows = grid->GetHeaderRows();
    const ROWCOL headerCols = grid->GetHeaderCols();
    // A corner cell, inside both the header rows and the header columns, is neither kind and is
    // never marked.
    const BOOL rowHeader = col <= headerCols && row > headerRows;
    const BOOL colHeader = row <= headerRows && col > headerCols;
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    if (grid->GetCurrentCell(currentRow, currentCol) && currentRow > headerRows && currentCol > headerCols) {
        // Any current-cell select flag turns off the row header's mark, but not the column
        // header's.
        if (rowHeader && !param->TestCurrentCellSelectFlags(0xFFFF) && properties->markRowHeader &&
            currentRow >= span.top && currentRow <= span.bottom) {
            return TRUE;
        }
        if (colHeader && properties->markColumnHeader && currentCol >= span.left && currentCol <= span.right) {
            return TRUE;
        }
    }
    int kind = 0;
    ROWCOL resized = 0;
    // The resize mark ignores the two mark properties; kind 1 is a row and kind 2 a column.
    if (grid->GetUserResizeState(kind, resized)) {
        if (colHeader && kind == 2 && !(param->m_wColResizeFlags & kMarkNotWhileResizing) && resized >= span.left &&
            resized <= span.right) {
            return TRUE;
        }
        if (rowHeader && kind == 1 && !(param->m_wRowResizeFlags & kMarkNotWhileResizing) && resized >= span.top &&
            resized <= span.bottom) {
            return TRUE;
        }
    }
    return FALSE;
}
