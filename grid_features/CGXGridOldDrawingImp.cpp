#include "grid_features/CGXGridOldDrawingImp.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/GridDrawTable.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// Spanned cells paint their own backgrounds (the spanned-cell drawing does): no block takes them in.
constexpr WORD kOldDrawingSkipped = kCellSpanned;

// Whether the table cell joins a block of interior `brush`: not skipped, and without a style of its own, or
// painting its own background with the same brush.
BOOL OldDrawingJoins(const GridDrawTable& t, ROWCOL i, ROWCOL j, const CGXBrushValue& brush) {
    const size_t cell = t.Cell(i, j);
    const WORD flags = t.flags[cell];
    if (flags & kOldDrawingSkipped) {
        return FALSE;
    }
    const CGXStyle* style = t.styles[cell];
    return !style || ((flags & kCellOwnBackground) && style->GetInterior() == brush);
}

CGXBrushValue OldDrawingBrush(const GridDrawTable& t, CGXBrushValue brush) {
    return t.keepColours ? brush : brush.MakeBlackAndWhite();
}

// Rows are clipped one by one, except into a metafile recorded for the screen and when an old platform
// prints.
BOOL OldDrawingClipsRows(CDC* dc) {
    const BOOL printing = dc->IsPrinting();
    if (dc->GetDeviceCaps(TECHNOLOGY) == DT_METAFILE && !printing) {
        return FALSE;
    }
    const GridLibraryState& library = GridLibraryState::Instance();
    return !(printing && library.isNotNT && library.isBeforeWindows4);
}

} // namespace

void InstallOldDrawing(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridOldDrawingImp>(kFeatureOldDrawing);
}

BOOL CGXGridOldDrawingImp::DrawCellsOneByOne(CGXGridCore* grid, CDC* dc, GridDrawTable& t) {
    CGXGridParam* param = grid->GetParam();
    if (!param || (!grid->m_bDrawnCellByCell && !param->m_bDrawCellByCell)) {
        return FALSE;
    }
    grid->m_bDrawnCellByCell = TRUE;
    if (param->m_bDrawCellByCell) {
        // Nothing is filled before the cells, so a cell in the standard interior, which leaves its background
        // to that fill, would keep the pixels of what was there before: each cell paints its own background,
        // and the area past the last row and column is filled here.
        for (size_t cell = 0; cell < t.flags.size(); ++cell) {
            if (!(t.flags[cell] & kOldDrawingSkipped) && t.styles[cell]) {
                t.flags[cell] |= kCellOwnBackground;
            }
        }
        grid->DrawOutsideCells(t);
    }
    grid->DrawOldStyleBorders(t);

    const BOOL clipRows = OldDrawingClipsRows(dc);
    int y = t.rows ? t.ys[0] : 0;
    for (ROWCOL i = 0; i < t.rows; ++i) {
        // A cell that draws beyond its row (text, a frame) is cut at the row's edges.
        const int saved = clipRows ? dc->SaveDC() : 0;
        if (clipRows) {
            dc->IntersectClipRect(t.clip.left, y, t.clip.right, y + t.heights[i]);
        }
        for (ROWCOL j = 0; j < t.cols; ++j) {
            grid->DrawTableCell(t, i, j);
        }
        if (clipRows) {
            dc->RestoreDC(saved);
        }
        y += t.heights[i];
    }
    for (ROWCOL j = 0; j < t.cols; ++j) {
        grid->DrawTableColBorders(t, j);
    }
    for (ROWCOL i = 0; i < t.rows; ++i) {
        grid->DrawTableRowBorders(t, i);
    }
    if (t.currentControl && !t.currentFrame.IsRectEmpty()) {
        t.currentControl->DrawCurrentCellFrame(dc, t.currentFrame);
        t.frameDrawn = TRUE;
    }
    grid->DrawInvertedCells(t);
    return TRUE;
}

void CGXGridOldDrawingImp::DrawTableBackground(CGXGridCore* grid, GridDrawTable& t) {
    CGXGridParam* param = grid->GetParam();
    const CGXBrushValue standard = OldDrawingBrush(t, grid->GetStandardStyle().GetInterior());
    // A transparent grid fills no background: filling the table here would cover what shows through it
    // with the standard interior, as the grid's own path never does.
    if (!param || param->m_bDrawCellByCell || param->m_bTransparentBackground) {
        return;
    }
    CRect rect = t.clip;
    // A printed page has no grid area beyond its cells.
    if (t.rows && t.cols && !grid->IsPrinting()) {
        // The area past the last column and row is the grid's background colour, not the cells'.
        if (t.gridCols[t.cols - 1] == grid->GetColCount()) {
            rect.right = std::min<LONG>(rect.right, t.xs[t.cols - 1] + t.widths[t.cols - 1]);
        }
        if (t.gridRows[t.rows - 1] == grid->GetRowCount()) {
            rect.bottom = std::min<LONG>(rect.bottom, t.ys[t.rows - 1] + t.heights[t.rows - 1]);
        }
        grid->DrawOutsideCells(t);
    }
    grid->FillRectWithBrush(t.dc, rect, standard);

    for (ROWCOL i = 0; i < t.rows; ++i) {
        for (ROWCOL j = 0; j < t.cols; ++j) {
            const size_t cell = t.Cell(i, j);
            const WORD flags = t.flags[cell];
            if (!(flags & kCellOwnBackground) || (flags & kOldDrawingSkipped) || !t.styles[cell]) {
                continue;
            }
            const CGXBrushValue brush = t.styles[cell]->GetInterior();
            ROWCOL right = j + 1;
            while (right < t.cols && OldDrawingJoins(t, i, right, brush)) {
                ++right;
            }
            ROWCOL bottom = i + 1;
            while (bottom < t.rows) {
                BOOL joins = TRUE;
                for (ROWCOL k = j; k < right && joins; ++k) {
                    joins = OldDrawingJoins(t, bottom, k, brush);
                }
                if (!joins) {
                    break;
                }
                ++bottom;
            }
            if (bottom - i == 1 && right - j == 1) {
                continue; // a lone cell paints its own background
            }
            for (ROWCOL bi = i; bi < bottom; ++bi) {
                for (ROWCOL bj = j; bj < right; ++bj) {
                    t.flags[t.Cell(bi, bj)] &= static_cast<WORD>(~kCellOwnBackground);
                }
            }
            const CRect block(t.xs[j], t.ys[i], t.xs[right - 1] + t.widths[right - 1],
                              t.ys[bottom - 1] + t.heights[bottom - 1]);
            grid->FillRectWithBrush(t.dc, block, OldDrawingBrush(t, brush));
        }
    }
}
