// Painting the grid: the paint entry, direct and off-screen painting, the cell-drawing loop with its
// drawing table (row backgrounds, cell controls, borders and grid lines, the outside area, inverted cells,
// the current-cell frame), border geometry and invalidation.
#include "grid/base/GridColor.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/GridDrawTable.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/display/PaintApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CGdiObject.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Properties colours.
constexpr int kColorGridLines = 0;
constexpr int kColorFixedLines = 1;
constexpr int kColorTrackingLine = 2;
constexpr int kColorDraggingLine = 3;
// PropertyColor takes these values as indices into the properties' colours. The background is the
// one index that stays white when a page is printed in black and white; the others turn black
// there.
constexpr int kColorBackground = 4;

// The drawing sides (the order DrawBorderLine takes) and the style's border array (top, left, bottom, right)
// number the sides differently: a style's border is always read through BorderOf.
enum DrawSide : int { kDrawLeft = 0, kDrawRight = 1, kDrawTop = 2, kDrawBottom = 3 };

// The argument indexes the table, so the entries must stay in the order of DrawSide and the side
// must be one of its four values. For example kDrawTop is 2 and picks the third entry, kBorderTop.
int BorderOf(int drawSide) {
    static constexpr int kBorder[] = {kBorderLeft, kBorderRight, kBorderTop, kBorderBottom};
    return kBorder[drawSide];
}

// The same value as GDI's PS_NULL: a border with this style can be included in a cell's style and
// still takes no room and draws nothing.
constexpr unsigned kPenNull = 5;

// The mask clears the high byte of the COLORREF, where GDI would look for palette flags, so that
// the drawing calls get a plain RGB value.
COLORREF DrawColor(COLORREF value) {
    return ResolveGridColor(StoreGridColor(value)) & 0xFFFFFF;
}

// The solid fill of the screen path: an opaque empty text, the background colour restored after.
void FillRectSolid(CDC* dc, const RECT& rect, COLORREF colour) {
    const COLORREF old = dc->GetBkColor();
    dc->FillSolidRect(&rect, colour);
    dc->SetBkColor(old);
}

} // namespace

// ---- Paint entry

void CGXGridCore::OnGridDraw(CDC* dc) {
    // The window that had the focus before the grid is forgotten: a later click judges the focus afresh.
    m_pLastFocusWnd = nullptr;
    if (!m_pParam || m_pParam->m_bLockUpdate || m_bPrinting) {
        return;
    }
    CRect clip;
    // When the clip box cannot be read, the paint goes on as if the whole grid had to be drawn. An
    // empty clip box is a different case: it is known that nothing is visible, and the paint ends.
    const BOOL clipKnown = dc->GetClipBox(&clip) != ERROR;
    if (clipKnown && clip.IsRectEmpty()) {
        return;
    }
    // A grid that grows on demand settles its counts up to what the paint could reach, with a window's
    // worth of rows and columns more, so that the scroll bars show there is more.
    CRect grid;
    GetGridRect(grid);
    const int rowHeight = GetDefaultRowHeight();
    const int colWidth = GetDefaultColWidth();
    // One more window's worth at the default size: a grid 400 pixels high with rows of 20 gives 20
    // extra rows. A default size of zero would divide by zero, so it counts one row or column per
    // pixel instead.
    const ROWCOL extraRows = static_cast<ROWCOL>(rowHeight > 0 ? grid.Height() / rowHeight : grid.Height());
    const ROWCOL extraCols = static_cast<ROWCOL>(colWidth > 0 ? grid.Width() / colWidth : grid.Width());
    const CRect& reach = clipKnown ? clip : grid;
    OnTestGridDimension(CalcBottomRowFromRect(reach) + extraRows, CalcRightColFromRect(reach) + extraCols);
    // Cleared first, so that a set flag after UpdateScrollbars can be put down to this call. Bars
    // that changed may have changed the grid rectangle too, so this paint is given up and the
    // whole grid is invalidated for a new one.
    m_bScrollbarsChanged = FALSE;
    UpdateScrollbars(TRUE, TRUE);
    if (m_bScrollbarsChanged) {
        InvalidateGridRect(nullptr);
        return;
    }
    if (m_bPaintWithMemDC) {
        PaintWithMemDC(dc);
    } else {
        PaintDirect(dc);
    }
}

// Both paint paths call this before anything is measured or drawn, because the standard style
// decides the font, the character metrics and the background that PrepareTableCell compares with.
// Without a styles map the pointers stay as they were.
void CGXGridCore::LookupBaseStylesAgain() {
    if (m_pParam && m_pParam->GetStylesMap()) {
        const CGXStylesMap& map = *m_pParam->GetStylesMap();
        map.LookupBaseStyle(map.standardStyleId, m_pStandardStyle);
        map.LookupBaseStyle(map.columnHeaderStyleId, m_pColHeaderStyle);
        map.LookupBaseStyle(map.rowHeaderStyleId, m_pRowHeaderStyle);
    }
}

// The clip rectangle of a paint within the grid rectangle; empty when nothing is to be drawn.
CRect CGXGridCore::PaintClipRect(CDC* dc) {
    CRect grid;
    GetGridRect(grid);
    CRect clip;
    // Without a readable clip box the whole grid rectangle is returned, so that too much is drawn
    // rather than too little.
    if (dc->GetClipBox(&clip) == ERROR) {
        return grid;
    }
    CRect both;
    both.IntersectRect(&clip, &grid);
    return both;
}

// Turns the clip rectangle into a range of client rows and columns and draws it. The DC stays
// clipped to the grid rectangle on return, so a caller that draws a frame around the grid must do
// so beforehand, as PaintDirect does, or lift the clip, as PaintWithMemDC does.
void CGXGridCore::DrawVisibleCells(CDC* dc, const CRect& clip) {
    CRect grid;
    GetGridRect(grid);
    dc->IntersectClipRect(&grid);
    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;
    CalcClientRowColFromPtClamped(clip.TopLeft(), top, left);
    // The right and bottom edges of a rectangle lie just outside it. For a clip that ends at x =
    // 200 the last pixel is 199; asking for 200 would add a column that merely begins there.
    CalcClientRowColFromPtClamped(POINT{clip.right - 1, clip.bottom - 1}, bottom, right);
    DrawCells(top, left, bottom, right, dc);
    // The frame is drawn by inverting; the freshly painted pixels get it back.
    if (m_pParam && m_pParam->m_bExcelLikeFrame && m_excelLikeFrame.range.IsValid() && !m_excelLikeFrame.locked) {
        DrawExcelLikeFrame(dc, m_excelLikeFrame.range, m_excelLikeFrame.corner, FALSE);
    }
}

// Paints straight onto the given DC. The base styles come first because LoadFont needs the
// standard style, and the font comes before the metrics because these are read from the font
// selected in the DC.
void CGXGridCore::PaintDirect(CDC* dc) {
    LookupBaseStylesAgain();
    FreeObjectCache();
    CFont* oldFont = LoadFont(dc, m_pStandardStyle, nullptr);
    GetFontMetrics(dc, m_nCharWidth, m_nLineHeight);
    const CRect clip = PaintClipRect(dc);
    if (!clip.IsRectEmpty()) {
        if (m_bRectGridSet) {
            // Just outside the rectangle; the bottom line one pixel longer to close the corner.
            const CRect& r = m_rectGrid;
            CPen black(PS_SOLID, 1, RGB(0, 0, 0));
            CPen* oldPen = dc->SelectObject(&black);
            dc->MoveTo(r.left - 1, r.top - 1);
            dc->LineTo(r.right, r.top - 1);
            dc->LineTo(r.right, r.bottom);
            dc->MoveTo(r.left - 1, r.top - 1);
            dc->LineTo(r.left - 1, r.bottom);
            // LineTo leaves out its end pixel. With right = 100 and bottom = 50 the right side
            // stops at y = 49, and this line, drawn to x = 101, paints the corner pixel (100, 50).
            dc->LineTo(r.right + 1, r.bottom);
            dc->SelectObject(oldPen);
        }
        // While the cells are drawn the DC is known to ExcludeFromNextPaint, which can then cut
        // rectangles out of it at once. The former value is put back rather than null, so that a
        // paint nested in another one leaves the outer DC in place.
        CDC* const outer = m_pDirectPaintDC;
        m_pDirectPaintDC = dc;
        DrawVisibleCells(dc, clip);
        m_pDirectPaintDC = outer;
    }
    // The exclusions hold for one paint; left in the list they would leave holes in the next one.
    m_excludedFromPaint.clear();
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    ReleaseGridDC();
}

// Serves both paint paths. The list is applied by PaintWithMemDC to the screen before it copies
// the bitmap, while a direct paint in progress needs the rectangle taken out of its DC
// immediately.
void CGXGridCore::ExcludeFromNextPaint(const RECT& rect) {
    m_excludedFromPaint.emplace_back(rect);
    // The window has already drawn itself: what the paint draws later (other cells, the selected cells'
    // inverted strips, the selection frame) would land on its pixels.
    if (m_pDirectPaintDC) {
        m_pDirectPaintDC->ExcludeClipRect(&rect);
    }
}

// Draws the clip box into a bitmap and copies it to the screen in one step, so that the stages of
// drawing a cell are not seen. The drawing code works in window coordinates on both paths; the
// origin set on the memory DC makes up for the bitmap's position.
void CGXGridCore::PaintWithMemDC(CDC* screen) {
    LookupBaseStylesAgain();
    FreeObjectCache();
    CRect box;
    screen->GetClipBox(&box);
    if (box.Width() <= 0 || box.Height() <= 0) {
        return;
    }
    CDC mem;
    mem.CreateCompatibleDC(screen);
    PrepareDC(&mem);
    CBitmap bitmap;
    // The bitmap is made compatible with the screen, not with the memory DC: a new memory DC holds
    // a monochrome bitmap, and one compatible with it would lose the colours.
    bitmap.CreateCompatibleBitmap(screen, box.Width(), box.Height());
    CBitmap* oldBitmap = mem.SelectObject(&bitmap);
    // Window coordinates now land inside the bitmap: with box.left = 120 a cell at x = 120 is
    // drawn in the bitmap's first column.
    mem.SetViewportOrg(-box.left, -box.top);
    // Patterns line up with the window: the bitmap's first pixel is the window's (box.left, box.top), so a
    // pattern's origin lies that far before it (modulo the 8-pixel patterns).
    mem.SetBrushOrg((8 - box.left % 8) % 8, (8 - box.top % 8) % 8);
    CFont* oldFont = LoadFont(&mem, m_pStandardStyle, nullptr);
    GetFontMetrics(&mem, m_nCharWidth, m_nLineHeight);
    CRect grid;
    GetGridRect(grid);
    CRect clip;
    clip.IntersectRect(&box, &grid);
    if (!clip.IsRectEmpty()) {
        DrawVisibleCells(&mem, clip);
        if (m_bRectGridSet) {
            // On the rectangle's own last column and row of pixels, without the corner extension.
            const CRect& r = m_rectGrid;
            // DrawVisibleCells left the DC clipped to the grid rectangle, which would cut off the
            // left and top lines of the frame, one pixel outside it.
            mem.SelectClipRgn(nullptr);
            CPen black(PS_SOLID, 1, RGB(0, 0, 0));
            CPen* oldPen = mem.SelectObject(&black);
            mem.MoveTo(r.left - 1, r.top - 1);
            mem.LineTo(r.right - 1, r.top - 1);
            mem.LineTo(r.right - 1, r.bottom - 1);
            mem.LineTo(r.left - 1, r.bottom - 1);
            mem.LineTo(r.left - 1, r.top - 1);
            mem.SelectObject(oldPen);
        }
        // Only what was drawn reaches the screen: the grid rectangle and the frame just outside it, never
        // the bitmap's undefined pixels around them.
        CRect drawn = grid;
        // Room for the left and top lines of the frame. The right and bottom ones lie on the
        // rectangle's own last pixels and need no widening.
        if (m_bRectGridSet) {
            drawn.left -= 1;
            drawn.top -= 1;
        }
        CRect copy;
        copy.IntersectRect(&box, &drawn);
        // The exclusions go on the screen DC: the excluded places in the bitmap may hold anything,
        // as the copy does not reach them.
        for (const CRect& excluded : m_excludedFromPaint) {
            screen->ExcludeClipRect(&excluded);
        }
        // Source and destination have the same coordinates, because the viewport origin of the
        // memory DC already shifts them to the bitmap.
        screen->BitBlt(copy.left, copy.top, copy.Width(), copy.Height(), &mem, copy.left, copy.top, SRCCOPY);
    }
    m_excludedFromPaint.clear();
    if (oldFont) {
        mem.SelectObject(oldFont);
    }
    // The bitmap is declared after the DC and therefore destroyed before it. GDI does not delete a
    // bitmap that is still selected, so it has to leave the DC here.
    mem.SelectObject(oldBitmap);
    ReleaseGridDC();
}

// Returns the former setting, so that a caller can switch the mode for a while and put it back.
BOOL CGXGridCore::SetPaintWithMemoryDC(BOOL on) {
    const BOOL old = m_bPaintWithMemDC;
    m_bPaintWithMemDC = on;
    return old;
}

// ---- Lines and properties

BOOL CGXGridCore::LinesOn(BOOL vertical) {
    const CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr;
    if (!properties) {
        return FALSE;
    }
    // The printing flag of the properties picks between two independent pairs of settings, so
    // lines can show on the screen and be missing on paper, or the other way round.
    if (properties->printing) {
        return vertical ? properties->printVerticalLines : properties->printHorizontalLines;
    }
    return vertical ? properties->verticalLines : properties->horizontalLines;
}

COLORREF CGXGridCore::PropertyColor(int index) {
    const CGXProperties* properties = m_pParam ? m_pParam->GetProperties() : nullptr;
    if (!properties) {
        return RGB(0, 0, 0);
    }
    // Black and white printing passes over the stored colours altogether: lines of whatever colour
    // come out black on a white background.
    if (properties->printing && properties->printBlackAndWhite) {
        return index == kColorBackground ? RGB(255, 255, 255) : RGB(0, 0, 0);
    }
    return DrawColor(properties->GetColor(index));
}

// ---- Cell geometry

CRect CGXGridCore::SubtractBorders(const RECT& cell, const CGXStyle& style, BOOL inner) {
    // Shrinks the cell rectangle by what its edges take up. With inner set, the 3D frame and the
    // grid line count as well; without it, the style's own borders alone do.
    CRect rect(cell);
    if (inner && style.GetInclude(kStyleDraw3dFrame) && style.GetDraw3dFrame() != 0) {
        rect.DeflateRect(1, 1);
    }
    const BOOL atRightBottom = m_pParam && m_pParam->m_bGridLinesAtRightBottom;
    // A border replaces the grid line on its side and is not added to it: a left border 2 pixels
    // wide takes 2 pixels, not 3, with grid lines on. A border of width 0 still takes 1. A null
    // pen counts as no border, so the side falls back to the grid line.
    const auto width = [&](int side, BOOL gridLineSide, BOOL linesOn) {
        const CGXPenValue& pen = style.GetBorders(BorderOf(side));
        if (pen.IsIncluded() && pen.GetStyle() != kPenNull) {
            return std::max(1, static_cast<int>(pen.GetWidth()));
        }
        return inner && gridLineSide && linesOn ? 1 : 0;
    };
    const BOOL vertical = LinesOn(TRUE);
    const BOOL horizontal = LinesOn(FALSE);
    // The grid line takes a pixel on one side of each direction. A borderless cell from x = 0 to
    // 100 with vertical lines on and inner set becomes 1 to 100, or 0 to 99 when the lines lie at
    // the right and bottom.
    rect.left += width(kDrawLeft, !atRightBottom, vertical);
    rect.right -= width(kDrawRight, atRightBottom, vertical);
    rect.top += width(kDrawTop, !atRightBottom, horizontal);
    rect.bottom -= width(kDrawBottom, atRightBottom, horizontal);
    return rect;
}

// The counterpart of SubtractBorders with inner set: from the size of the content it works out the
// size of the cell. Content of 80 by 16 without borders, with both kinds of grid lines on, needs
// 81 by 17, and a 3D frame makes that 83 by 19. A rule changed in one of the two must be changed
// in the other.
CSize CGXGridCore::AddBorders(int width, int height, const CGXStyle& style) {
    CSize size(width, height);
    if (style.GetInclude(kStyleDraw3dFrame) && style.GetDraw3dFrame() != 0) {
        size.cx += 2;
        size.cy += 2;
    }
    const auto border = [&](int side) {
        const CGXPenValue& pen = style.GetBorders(BorderOf(side));
        return pen.IsIncluded() && pen.GetStyle() != kPenNull ? std::max(1, static_cast<int>(pen.GetWidth())) : 0;
    };
    const BOOL atRightBottom = m_pParam && m_pParam->m_bGridLinesAtRightBottom;
    const int lineLeft = atRightBottom ? kDrawRight : kDrawLeft;
    const int lineTop = atRightBottom ? kDrawBottom : kDrawTop;
    for (int side : {kDrawLeft, kDrawRight}) {
        const int b = border(side);
        // As in SubtractBorders, the border's width takes the place of the grid line's pixel.
        size.cx += b ? b : (side == lineLeft && LinesOn(TRUE) ? 1 : 0);
    }
    for (int side : {kDrawTop, kDrawBottom}) {
        const int b = border(side);
        size.cy += b ? b : (side == lineTop && LinesOn(FALSE) ? 1 : 0);
    }
    return size;
}

BOOL CGXGridCore::CalcClientRowColFromPt(POINT point, ROWCOL& row, ROWCOL& col, RECT* rect) {
    // A negative coordinate yields row 0 and column 0 together with FALSE, so the indices alone do
    // not tell a hit on the first cell from a miss.
    if (point.x < 0 || point.y < 0) {
        row = col = 0;
        return FALSE;
    }
    int top = 0;
    int left = 0;
    row = CalcClientRowFromPt(point, &top);
    col = CalcClientColFromPt(point, &left);
    // Both indices are worked out before this test, so after FALSE one of them can still be valid.
    // CalcClientRowColFromPtClamped relies on that and replaces just the one that missed.
    if (row == kGridNoRowCol || col == kGridNoRowCol) {
        return FALSE;
    }
    if (rect) {
        *rect = CRect(left, top, left + GetColWidth(GetCol(col)), top + GetRowHeight(GetRow(row)));
    }
    return TRUE;
}

// Gives a cell for every point, as the corners of a drawing range need. Negative coordinates move
// to 0, and a point past the last row or column gets the last one. The two directions are treated
// apart: a point right of the last column keeps its own row.
void CGXGridCore::CalcClientRowColFromPtClamped(POINT point, ROWCOL& row, ROWCOL& col) {
    CalcClientRowColFromPt(POINT{std::max<LONG>(0, point.x), std::max<LONG>(0, point.y)}, row, col, nullptr);
    if (row == kGridNoRowCol) {
        row = GetClientRow(GetRowCount());
    }
    if (col == kGridNoRowCol) {
        col = GetClientCol(GetColCount());
    }
}

// ---- The cell-drawing loop

void CGXGridCore::DrawCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, CDC* dc) {
    // The table lives on the stack for this one call, and m_pDrawTable points at it meanwhile. The
    // outer pointer is kept because drawing a cell may lead to another DrawCells, after which the
    // outer table must be current again.
    GridDrawTable table;
    GridDrawTable* outer = m_pDrawTable;
    m_pDrawTable = &table;
    // The evaluation of the spans below measures texts on this DC.
    table.dc = dc;
    ++m_nDrawingDepth;
    try {
        // Merged and floated ranges are worked out for what is about to be drawn.
        if (m_features[kFeatureMergeCells] || m_features[kFeatureFloatCells]) {
            // This has to come before FillDrawTable, where the preparation of the cells already
            // builds on the merged and floated ranges.
            EvalSpannedCellsInPanes(CGXRange().SetTable(), GetFrozenRows(), GetFrozenCols(), GetTopRow(),
                                    GetLeftCol(), GetLastVisibleRow(), GetLastVisibleCol(), TRUE, nullptr, 0);
        }
        FillDrawTable(table, top, left, bottom, right, dc);
        // The optional drawing feature is asked first and may take over the prepared table. When
        // it is absent or declines by returning FALSE, the table is drawn here.
        auto* oneByOne = static_cast<CGXAbstractGridOldDrawingImp*>(m_features[kFeatureOldDrawing]);
        if (!oneByOne || !oneByOne->DrawCellsOneByOne(this, dc, table)) {
            DrawTable(table);
        }
    } catch (...) {
        // Without this, an exception would leave m_pDrawTable pointing at a table that no longer
        // exists and the drawing depth one too high.
        m_pDrawTable = outer;
        --m_nDrawingDepth;
        throw;
    }
    m_pDrawTable = outer;
    --m_nDrawingDepth;
}

// Prepares everything DrawTable reads: positions and sizes, styles and flags. The arguments are
// client indices, counted from the window's edge, while gridRows and gridCols hold the rows and
// columns of the grid they stand for.
void CGXGridCore::FillDrawTable(GridDrawTable& t, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                CDC* dc) {
    t.dc = dc;
    t.firstRow = top;
    t.firstCol = left;
    // Both ends are included: rows 3 to 7 make 5. A range whose end lies before its start gives an
    // empty table instead of a wrapped count.
    t.rows = bottom >= top ? bottom - top + 1 : 0;
    t.cols = right >= left ? right - left + 1 : 0;
    CRect grid;
    GetGridRect(grid);
    if (dc->GetClipBox(&t.clip) == ERROR) {
        t.clip = grid;
    } else {
        t.clip.IntersectRect(&t.clip, &grid);
    }
    const ROWCOL rowCount = GetRowCount();
    const ROWCOL colCount = GetColCount();
    // The first row starts below all the client rows before it, even those scrolled into view
    // above the clip. Row 0 is handled apart because top - 1 would wrap.
    int y = grid.top + (top == 0 ? 0 : CalcSumOfClientRowHeights(0, top - 1));
    // The loop runs once more than there are rows, so gridRows ends with an entry that ys and
    // heights do not have: three rows give four grid rows and three heights. The columns below are
    // built the same way, and the recalculation queue reads their extra entry.
    for (ROWCOL i = 0; i <= t.rows; ++i) {
        const ROWCOL row = GetRow(top + i);
        const BOOL inside = i < t.rows;
        t.gridRows.push_back(inside ? row : (row < rowCount ? row : 0));
        if (inside) {
            t.ys.push_back(y);
            t.heights.push_back(GetRowHeight(row));
            y += t.heights.back();
        }
    }
    int x = grid.left + (left == 0 ? 0 : CalcSumOfClientColWidths(0, left - 1));
    for (ROWCOL j = 0; j <= t.cols; ++j) {
        const ROWCOL col = GetCol(left + j);
        const BOOL inside = j < t.cols;
        t.gridCols.push_back(inside ? col : (col < colCount ? col : 0));
        if (inside) {
            t.xs.push_back(x);
            t.widths.push_back(GetColWidth(col));
            x += t.widths.back();
        }
    }
    // One entry per cell, cleared here. A style that stays null later means that the cell is not
    // drawn, so cells skipped below need no mark of their own.
    t.styles.assign(static_cast<size_t>(t.rows) * t.cols, nullptr);
    t.flags.assign(static_cast<size_t>(t.rows) * t.cols, 0);
    // Selected cells are inverted on the screen and not on paper.
    t.invertSelected = !m_bPrinting && !m_pParam->m_selectedRanges.IsEmpty();
    const CGXProperties* properties = m_pParam->GetProperties();
    t.keepColours = !(properties && properties->printing && properties->printBlackAndWhite);

    if (m_bCurrentCellValid && !m_bSuspendCurrentCellStyle) {
        ResetCurrentCellCache();
    }
    if (m_features[kFeatureFloatCells]) {
        // A computed value may float over its neighbours differently now.
        for (ROWCOL i = 0; i < t.rows; ++i) {
            for (ROWCOL j = 0; j < t.cols; ++j) {
                const ROWCOL row = t.gridRows[i];
                const ROWCOL col = t.gridCols[j];
                if (row > 0 && col > 0 && IsRecalcCell(row, col)) {
                    DelayFloatCells(CGXRange(row, col, row, col));
                }
            }
        }
    }
    // The loop prepares the cells in drawing order, row by row, and nothing is painted yet apart
    // from changes to the DC's clip region.
    auto* spans = static_cast<CGXAbstractDrawSpannedCellsImp*>(m_features[kFeatureDrawSpannedCells]);
    for (ROWCOL i = 0; i < t.rows; ++i) {
        // A recalculation paint draws a row only from its first computed cell on and leaves the rest of
        // the screen as it is, unless the cells moved meanwhile (then nothing on the screen is theirs).
        BOOL reached = !m_bRecalcDrawing || m_bRecalcCellsMoved;
        for (ROWCOL j = 0; j < t.cols; ++j) {
            if (!reached) {
                const ROWCOL row = t.gridRows[i];
                const ROWCOL col = t.gridCols[j];
                reached = row > 0 && col > 0 && IsRecalcCell(row, col);
                if (reached) {
                    // The row goes on from the cell after the table once the paint is over. In a
                    // table of columns 1 to 5 in a larger grid, with row 7 first computed at
                    // column 3, columns 1 and 2 are kept, 3 to 5 are drawn and cell (7, 6) is
                    // queued. The list holds the new range until Recalc takes it out and deletes
                    // it.
                    m_pParam->m_recalcRanges.AddRange(new CGXRange(row, t.gridCols[t.cols], row, t.gridCols[t.cols]));
                } else {
                    const CRect keep = t.CellRect(i, j);
                    // The clip region protects the kept cell on this DC, and the list keeps the
                    // off-screen path from copying the bitmap over it. Its style stays null.
                    dc->ExcludeClipRect(&keep);
                    m_excludedFromPaint.push_back(keep);
                    continue;
                }
            }
            if (IsCurrentCell(t.gridRows[i], t.gridCols[j])) {
                t.currentControl = GetControlRowCol(t.gridRows[i], t.gridCols[j]);
            }
            // The spanned cells feature goes first, since a cell it marks as spanned is passed
            // over by PrepareTableCell. A cell that is marked already is not offered to it again.
            if (spans && !(t.flags[t.Cell(i, j)] & kCellSpanned)) {
                spans->PrepareSpannedCell(this, t, i, j);
            }
            PrepareTableCell(t, i, j);
        }
    }
}

void CGXGridCore::PrepareTableCell(GridDrawTable& t, ROWCOL i, ROWCOL j) {
    const size_t cell = t.Cell(i, j);
    if (t.flags[cell] & kCellSpanned) {
        return;
    }
    const ROWCOL row = t.gridRows[i];
    const ROWCOL col = t.gridCols[j];
    const CGXStyle& style = LookupStyleRowCol(row, col);
    // The table keeps the address, not a copy, so the style that LookupStyleRowCol returns has to
    // stay alive and in place until the table is drawn.
    t.styles[cell] = &style;
    // A hidden row or column keeps its style but gets no flags, so SidePen finds neither a border
    // nor a grid line for it and it is not inverted.
    if (t.heights[i] == 0 || t.widths[j] == 0) {
        return;
    }
    WORD flags = 0;
    // This matters when the grid's background is transparent: cells with the standard interior
    // then leave the surface showing, and the others paint their own. Otherwise
    // DrawTableRowBackground sets the flag for the whole row anyway.
    if (m_pStandardStyle && !(style.GetInterior() == m_pStandardStyle->GetInterior())) {
        flags |= kCellOwnBackground;
    }
    if (style.GetInclude(kStyleBorders)) {
        flags |= style.HasBorder(kBorderLeft) ? kCellBorderLeft : 0;
        flags |= style.HasBorder(kBorderRight) ? kCellBorderRight : 0;
        flags |= style.HasBorder(kBorderTop) ? kCellBorderTop : 0;
        flags |= style.HasBorder(kBorderBottom) ? kCellBorderBottom : 0;
    }
    const BOOL atRightBottom = m_pParam->m_bGridLinesAtRightBottom;
    const WORD colMask = atRightBottom ? kCellBorderRight : kCellBorderLeft;
    const WORD rowMask = atRightBottom ? kCellBorderBottom : kCellBorderTop;
    // A border on the side where grid lines lie takes the line's place, so the line flag is set
    // when there is none. The last frozen column is marked as an edge, provided it is not a
    // header: with 0 header and 2 frozen columns it is column 2, and with none frozen there is no
    // edge.
    if (!(flags & colMask)) {
        flags |= kCellVertLine;
        if (col > GetHeaderCols() && col == GetFrozenCols()) {
            flags |= kCellFrozenColsEdge;
        }
    }
    if (!(flags & rowMask)) {
        flags |= kCellHorzLine;
        if (row > GetHeaderRows() && row == GetFrozenRows()) {
            flags |= kCellFrozenRowsEdge;
        }
    }
    if (t.invertSelected && m_pParam->m_selectedRanges.ContainsCell(row, col)) {
        flags |= kCellSelected;
    }
    t.flags[cell] = flags;
}

// The order decides what ends up on top. In a row the background comes first, then the cells, then
// the lines, which would otherwise be painted over. Vertical lines follow when all rows are done,
// and inverting comes last because it flips whatever is on the surface by then.
void CGXGridCore::DrawTable(GridDrawTable& t) {
    CDC* dc = t.dc;
    for (ROWCOL i = 0; i < t.rows; ++i) {
        DrawTableRowBackground(t, i);
        for (ROWCOL j = 0; j < t.cols; ++j) {
            // A recalculation paint keeps each cell to its row: what a cell draws past its edges would land
            // on the cells above, drawn already, or on the kept ones beside it. A merged or floated block
            // spans rows and keeps to its own rectangle. The saved state, not a reset, ends the clip, so the
            // kept cells stay out of it.
            const BOOL rowClip = m_bRecalcDrawing && !(t.flags[t.Cell(i, j)] & kCellSpanned);
            int saved = 0;
            if (rowClip) {
                saved = dc->SaveDC();
                dc->IntersectClipRect(t.clip.left, t.ys[i], t.clip.right, t.ys[i] + t.heights[i]);
            }
            DrawTableCell(t, i, j);
            if (rowClip) {
                dc->RestoreDC(saved);
            }
        }
        // The frame waits until the cells of its row are drawn, so that the right neighbour does
        // not paint over it, and still comes before the row's lines. DrawTableCellContent supplies
        // the rectangle, and frameDrawn stops later rows from drawing it again.
        if (t.currentControl && !t.currentFrame.IsRectEmpty() && !t.frameDrawn) {
            t.currentControl->DrawCurrentCellFrame(dc, t.currentFrame);
            t.frameDrawn = TRUE;
        }
        DrawTableRowBorders(t, i);
    }
    DrawOutsideCells(t);
    for (ROWCOL j = 0; j < t.cols; ++j) {
        DrawTableColBorders(t, j);
    }
    DrawInvertedCells(t);
}

// What lies right of the grid's last column and below its last row, when the table reaches them.
void CGXGridCore::DrawOutsideCells(GridDrawTable& t) {
    // The test for an empty table also protects the indexing below, which takes the last row and
    // column by subtracting 1.
    if (m_pParam->m_bTransparentBackground || !t.rows || !t.cols) {
        return;
    }
    CRect grid;
    GetGridRect(grid);
    const COLORREF outside = m_bPrinting ? RGB(255, 255, 255) : PropertyColor(kColorBackground);
    const BOOL atRightBottom = m_pParam->m_bGridLinesAtRightBottom;
    if (t.gridCols[t.cols - 1] == GetColCount()) {
        CRect right = CalcRectRightOfCol(GetColCount());
        // The strip ends 5 pixels below the last row drawn but stays within the grid. If that row
        // ends at 200, it reaches 205, or 203 when the grid ends there.
        right.bottom = std::min<LONG>(right.bottom, t.ys[t.rows - 1] + t.heights[t.rows - 1]) + 5;
        right.bottom = std::min(right.bottom, grid.bottom);
        FillRectSolid(t.dc, right, outside);
        // With lines on the left side, the line closing the last column would belong to a column
        // that does not exist, so it is drawn separately. For client columns 2 to 6 the index is
        // 7, the place just after them. Flags of 0 give it the ordinary grid line colour.
        if (LinesOn(TRUE) && !atRightBottom) {
            DrawTrackingLine(t.dc, 1, t.firstCol + t.cols, 0);
        }
    }
    if (t.gridRows[t.rows - 1] == GetRowCount()) {
        CRect below = CalcRectBelowRow(GetRowCount());
        FillRectSolid(t.dc, below, outside);
        if (LinesOn(FALSE) && !atRightBottom) {
            DrawTrackingLine(t.dc, 2, t.firstRow + t.rows, 0);
        }
    }
}

void CGXGridCore::DrawInvertedCells(GridDrawTable& t) {
    if (!t.invertSelected) {
        return;
    }
    for (ROWCOL i = 0; i < t.rows; ++i) {
        for (ROWCOL j = 0; j < t.cols; ++j) {
            if (t.flags[t.Cell(i, j)] & kCellSelected) {
                DrawInvertCell(t.dc, t.gridRows[i], t.gridCols[j], t.CellRect(i, j));
            }
        }
    }
}

// Hands the table to the optional drawing feature, which draws its background; without the feature
// nothing happens.
void CGXGridCore::DrawOldStyleBorders(GridDrawTable& t) {
    if (auto* oneByOne = static_cast<CGXAbstractGridOldDrawingImp*>(m_features[kFeatureOldDrawing])) {
        oneByOne->DrawTableBackground(this, t);
    }
}

// Equal backgrounds of neighbouring cells are filled with one call; a single cell paints its own.
void CGXGridCore::DrawTableRowBackground(GridDrawTable& t, ROWCOL i) {
    if (m_pParam->m_bTransparentBackground) {
        return;
    }
    // Every cell starts out painting its own background, and those covered by a shared fill below
    // lose the flag again. Otherwise their controls would paint the same background a second time.
    for (ROWCOL j = 0; j < t.cols; ++j) {
        t.flags[t.Cell(i, j)] |= kCellOwnBackground;
    }
    ROWCOL j = 0;
    while (j < t.cols) {
        if (t.flags[t.Cell(i, j)] & kCellSpanned) {
            ++j;
            continue;
        }
        const CGXStyle* first = nullptr;
        ROWCOL end = j;
        // A run ends at a spanned cell or at a different interior. A cell without a style does not
        // end it: one kept by a recalculation paint is cut out of the clip region, so a fill
        // across it leaves it as it is.
        while (end < t.cols && !(t.flags[t.Cell(i, end)] & kCellSpanned)) {
            const CGXStyle* style = t.styles[t.Cell(i, end)];
            if (style) {
                if (first && !(style->GetInterior() == first->GetInterior())) {
                    break;
                }
                first = first ? first : style;
            }
            ++end;
        }
        // With interiors white, white, grey the first two cells are filled together, from the left
        // edge of the first to the right edge of the second, and the grey one is left to its
        // control. A single cell gains nothing from a separate fill.
        if (end - j >= 2 && first) {
            CGXBrushValue brush = first->GetInterior();
            if (!t.keepColours) {
                brush.MakeBlackAndWhite();
            }
            CRect run(t.xs[j], t.ys[i], t.xs[end - 1] + t.widths[end - 1], t.ys[i] + t.heights[i]);
            FillRectWithBrush(t.dc, run, brush);
            for (ROWCOL k = j; k < end; ++k) {
                t.flags[t.Cell(i, k)] &= static_cast<WORD>(~kCellOwnBackground);
            }
        }
        j = std::max(end, j + 1);
    }
}

void CGXGridCore::DrawTableCell(GridDrawTable& t, ROWCOL i, ROWCOL j) {
    DrawTableCellContent(t, i, j);
    // In an ordinary paint the data is told about each cell of the table once its turn is over,
    // whether or not it drew something. In a recalculation paint this is held back, and Recalc
    // reports the queued cells when the paint is done.
    if (!m_bRecalcDrawing) {
        RecalcHook1(t.gridRows[i], t.gridCols[j], 0);
    }
}

void CGXGridCore::DrawTableCellContent(GridDrawTable& t, ROWCOL i, ROWCOL j) {
    auto* spans = static_cast<CGXAbstractDrawSpannedCellsImp*>(m_features[kFeatureDrawSpannedCells]);
    // The spanned cells feature may draw the cell itself, for instance as part of a larger block;
    // TRUE means there is nothing left to do here.
    if (spans && spans->DrawSpannedCell(this, t, i, j)) {
        return;
    }
    const size_t cell = t.Cell(i, j);
    const CGXStyle* style = t.styles[cell];
    const CRect rect = t.CellRect(i, j);
    if (!style || rect.IsRectEmpty() || (t.flags[cell] & kCellSpanned)) {
        return;
    }
    const ROWCOL row = t.gridRows[i];
    const ROWCOL col = t.gridCols[j];
    // The member carries the decision of DrawTableRowBackground to the drawing of the control. It
    // is reset straight after, so that drawing outside the table does not inherit it.
    m_bDrawCellBackground = (t.flags[cell] & kCellOwnBackground) != 0;
    DrawCellControl(t.dc, row, col, rect, *style);
    m_bDrawCellBackground = FALSE;
    if (IsCurrentCell(row, col)) {
        CGXControl* control = GetRegisteredControl(style->GetControlId());
        // The frame is meant for a current cell that is not being edited. Its rectangle is just
        // noted here, inside borders and grid lines, and DrawTable draws it after the whole row.
        if (control && !control->IsActive()) {
            t.currentFrame = SubtractBorders(rect, *style, TRUE);
        }
    }
}

void CGXGridCore::DrawCellControl(CDC* dc, ROWCOL row, ROWCOL col, const RECT& rect, const CGXStyle& style) {
    CGXControl* control = GetRegisteredControl(style.GetControlId());
    if (!control) {
        // No control registered at all: the cell still gets its background, or it would keep whatever
        // the surface held (black off-screen).
        CGXControl::DrawCellBackground(this, dc, rect, style, FALSE);
        return;
    }
    // A control is looked up by its id and so can serve many cells. For the current cell it has to
    // be bound to that very cell before it draws, or it would work with what it holds for another
    // one.
    if (row > 0 && col > 0 && IsCurrentCell(row, col) && !control->IsBoundTo(row, col)) {
        control->InitCell(row, col);
    }
    control->Draw(dc, rect, row, col, style, m_pStandardStyle);
}

// The pen of one side of a cell: its border, the grid line, or none (style 7).
CGXPenValue CGXGridCore::SidePen(const GridDrawTable& t, ROWCOL i, ROWCOL j, int side, BOOL linesOn,
                                 BOOL boundarySide) {
    // The style's border comes first, then the line at the frozen edge, then the ordinary grid
    // line. The caller must have set m_gridLinePen for this side beforehand. A result that is not
    // included tells DrawTableBorders to skip the cell.
    const size_t cell = t.Cell(i, j);
    const WORD flags = t.flags[cell];
    // Indexed by DrawSide, so the bits have to stay in that order.
    static constexpr WORD kBorderBit[] = {kCellBorderLeft, kCellBorderRight, kCellBorderTop, kCellBorderBottom};
    if ((flags & kBorderBit[side]) && t.styles[cell]) {
        return t.styles[cell]->GetBorders(BorderOf(side));
    }
    if (!linesOn) {
        return CGXPenValue();
    }
    const BOOL vertical = side == kDrawLeft || side == kDrawRight;
    const WORD edgeFlag = vertical ? kCellFrozenColsEdge : kCellFrozenRowsEdge;
    const WORD lineFlag = vertical ? kCellVertLine : kCellHorzLine;
    const BOOL atRightBottom = m_pParam->m_bGridLinesAtRightBottom;
    const int lineSide = vertical ? (atRightBottom ? kDrawRight : kDrawLeft) : (atRightBottom ? kDrawBottom : kDrawTop);
    const int farSide = vertical ? kDrawRight : kDrawBottom;
    // The frozen edge gets its line on the right or bottom even when grid lines otherwise lie on
    // the left and top.
    if (side == farSide && boundarySide && (flags & edgeFlag)) {
        return m_gridLinePen;
    }
    if (side == lineSide && (flags & lineFlag)) {
        return m_gridLinePen;
    }
    return CGXPenValue();
}

void CGXGridCore::DrawTableRowBorders(GridDrawTable& t, ROWCOL i) {
    DrawTableBorders(t, i, FALSE);
}

void CGXGridCore::DrawTableColBorders(GridDrawTable& t, ROWCOL j) {
    DrawTableBorders(t, j, TRUE);
}

// The lines along one row (top and bottom sides) or one column (left and right), equal pens joined.
void CGXGridCore::DrawTableBorders(GridDrawTable& t, ROWCOL index, BOOL column) {
    // One routine serves both directions: index is the fixed row or column, and k runs along it.
    // It finds the longest run of cells with equal pens and draws it as one line.
    const BOOL linesOn = LinesOn(column);
    const ROWCOL gridIndex = column ? t.gridCols[index] : t.gridRows[index];
    const BOOL boundary = gridIndex > (column ? GetHeaderCols() : GetHeaderRows()) &&
                          gridIndex == (column ? GetFrozenCols() : GetFrozenRows());
    const COLORREF gridColour = t.keepColours ? PropertyColor(kColorGridLines) : RGB(0, 0, 0);
    const COLORREF fixedColour = t.keepColours ? PropertyColor(kColorFixedLines) : RGB(0, 0, 0);
    const ROWCOL count = column ? t.rows : t.cols;
    const BOOL atRightBottom = m_pParam->m_bGridLinesAtRightBottom;
    const int sides[2] = {column ? kDrawLeft : kDrawTop, column ? kDrawRight : kDrawBottom};
    for (int side : sides) {
        // Set before SidePen is called, which returns this pen for grid lines. The mask limits the
        // style to 0 to 7. The fixed line colour applies to the far side of the last frozen row or
        // column, and the other sides use the grid colour.
        m_gridLinePen = CGXPenValue(m_pParam->m_nGridLineStyle & 7, 1,
                                    (boundary && (side == kDrawRight || side == kDrawBottom)) ? fixedColour : gridColour);
        ROWCOL k = 0;
        while (k < count) {
            const ROWCOL i = column ? k : index;
            const ROWCOL j = column ? index : k;
            const CGXPenValue pen = SidePen(t, i, j, side, linesOn, boundary);
            if (!pen.IsIncluded()) {
                ++k;
                continue;
            }
            const CGXStyle* firstStyle = t.styles[t.Cell(i, j)];
            const CGXBrushValue interior = firstStyle ? firstStyle->GetInterior() : CGXBrushValue();
            CGXBrushValue lineBrush;
            // TRUE means that the line is filled with a brush mixed from the pen and the cell's
            // interior, so equal pens alone are not enough to join two cells.
            const BOOL needsBrush = pen.MakeLineBrush(lineBrush, interior, FALSE, !t.keepColours);
            // A dotted line is drawn on its cell's interior: a run joins only cells whose line brush is the
            // same, or one cell's colour would run on under its neighbours.
            ROWCOL end = k + 1;
            while (end < count) {
                const ROWCOL ei = column ? end : index;
                const ROWCOL ej = column ? index : end;
                if (!(SidePen(t, ei, ej, side, linesOn, boundary) == pen)) {
                    break;
                }
                if (needsBrush) {
                    const CGXStyle* style = t.styles[t.Cell(ei, ej)];
                    CGXBrushValue nextBrush;
                    pen.MakeLineBrush(nextBrush, style ? style->GetInterior() : CGXBrushValue(), FALSE,
                                      !t.keepColours);
                    if (!(nextBrush == lineBrush)) {
                        break;
                    }
                }
                ++end;
            }
            // The rectangle spans whole cells in both directions, and the line is cut from one of
            // its edges later. For pens A, A, B, none the runs are cells 0 to 1 and cell 2, and
            // cell 3 is skipped.
            CRect run = column ? CRect(t.xs[index], t.ys[k], t.xs[index] + t.widths[index],
                                       t.ys[end - 1] + t.heights[end - 1])
                               : CRect(t.xs[k], t.ys[index], t.xs[end - 1] + t.widths[end - 1],
                                       t.ys[index] + t.heights[index]);
            if (pen == m_gridLinePen && !needsBrush) {
                const BOOL far = side == kDrawRight || side == kDrawBottom;
                // The last pixel lies one before the right or bottom edge: a run from x = 50 to
                // 130 has its right line at 129 and its left line at 50.
                const int fixed = column ? (far || atRightBottom ? run.right - 1 : run.left)
                                         : (far || atRightBottom ? run.bottom - 1 : run.top);
                if (column) {
                    DrawGridLine(t.dc, fixed, run.top, 1, run.Height(), 1, index, 0, pen.GetColor());
                } else {
                    DrawGridLine(t.dc, run.left, fixed, run.Width(), 1, 2, index, 0, pen.GetColor());
                }
            } else {
                // Without a style there is no interior to mix with, and the null pointer makes
                // DrawBorderLine use the plain pen colour.
                DrawBorderLine(pen, run, side, t.dc, firstStyle ? &interior : nullptr, !t.keepColours);
            }
            k = end;
        }
    }
}

// Draws the borders of a single style, without grid lines. Where two borders meet in a corner the
// later side wins, so left and right lie over top and bottom.
void CGXGridCore::DrawCellBorders(CDC* dc, const RECT& rect, const CGXStyle& style) {
    const CGXBrushValue interior = style.GetInterior();
    for (int side : {kDrawTop, kDrawBottom, kDrawLeft, kDrawRight}) {
        if (style.HasBorder(BorderOf(side))) {
            DrawBorderLine(style.GetBorders(BorderOf(side)), rect, side, dc, &interior);
        }
    }
}

void CGXGridCore::DrawBorderLine(const CGXPenValue& pen, const RECT& rect, int side, CDC* dc,
                                 const CGXBrushValue* interior, BOOL blackAndWhite) {
    if (pen.GetStyle() == kPenNull) {
        return;
    }
    // A width of 0 is drawn as 1, the same rule by which SubtractBorders and AddBorders reserve
    // the room.
    const int w = std::max(1, static_cast<int>(pen.GetWidth()));
    const CRect r(rect);
    // The line lies inside the cell along one edge: for a rectangle from x = 10 to 60 and a width
    // of 2, the right border covers 58 to 60.
    CRect band = r;
    switch (side) {
    case kDrawLeft:
        band.right = r.left + w;
        break;
    case kDrawRight:
        band.left = r.right - w;
        break;
    case kDrawTop:
        band.bottom = r.top + w;
        break;
    default:
        band.top = r.bottom - w;
        break;
    }
    CGXBrushValue lineBrush;
    if (interior &&
        pen.MakeLineBrush(lineBrush, *interior, side == kDrawTop || side == kDrawBottom, blackAndWhite)) {
        FillRectWithBrush(dc, band, lineBrush);
        return;
    }
    const COLORREF colour = blackAndWhite ? RGB(0, 0, 0) : pen.GetColor() & 0xFFFFFF;
    // GDI keeps the pattern of a dashed pen at a width of 1. Solid lines and wider ones are filled
    // as a band instead, which also gives them exact edges.
    if (w == 1 && pen.GetStyle() != PS_SOLID) {
        CPen cosmetic(static_cast<int>(pen.GetStyle()), 1, colour);
        CPen* old = dc->SelectObject(&cosmetic);
        switch (side) {
        case kDrawLeft:
            dc->MoveTo(r.left, r.top);
            dc->LineTo(r.left, r.bottom - 1);
            break;
        case kDrawRight:
            dc->MoveTo(r.right - 1, r.top);
            dc->LineTo(r.right - 1, r.bottom - 1);
            break;
        case kDrawTop:
            dc->MoveTo(r.left, r.top);
            dc->LineTo(r.right - 1, r.top);
            break;
        default:
            dc->MoveTo(r.left, r.bottom - 1);
            dc->LineTo(r.right - 1, r.bottom - 1);
            break;
        }
        // The pen is destroyed at the end of this block and must not be selected any more by then.
        dc->SelectObject(old);
        return;
    }
    FillRectSolid(dc, band, colour);
}

void CGXGridCore::DrawGridLine(CDC* dc, int x, int y, int cx, int cy, int kind, ROWCOL, UINT flags,
                               COLORREF colour) {
    const CRect rect(x, y, x + cx, y + cy);
    // The flags are tested in this order and the first match wins, so 3 is drawn as a dragging
    // line, not as a tracking line. Inverting needs no colour, and drawing the same line again
    // takes it away.
    if (flags & 0xC) {
        dc->InvertRect(&rect);
    } else if (flags & 0x2) {
        FillRectSolid(dc, rect, PropertyColor(kColorGridLines));
        CPen pen(m_nTrackingLineStyle, 1, PropertyColor(kColorDraggingLine));
        CPen* old = dc->SelectObject(&pen);
        // With the opaque mode the gaps of the pen's pattern are filled as well, so the line has
        // no see-through places.
        const int oldMode = dc->SetBkMode(OPAQUE);
        dc->MoveTo(x, y);
        dc->LineTo(kind == 1 ? x : x + cx, kind == 1 ? y + cy : y);
        dc->SetBkMode(oldMode);
        dc->SelectObject(old);
    } else if (flags & 0x1) {
        FillRectSolid(dc, rect, PropertyColor(kColorTrackingLine));
    } else {
        // CLR_INVALID is how DrawTrackingLine asks for the grid line colour of the properties; the
        // table passes the colour it has worked out.
        FillRectSolid(dc, rect, colour == CLR_INVALID ? PropertyColor(kColorGridLines) : colour & 0xFFFFFF);
    }
}

CRect CGXGridCore::CalcTrackingLineRect(int kind, ROWCOL visibleIndex) {
    CRect grid;
    GetGridRect(grid);
    // Kind 1 is a vertical line at the left edge of the given client column, anything else a
    // horizontal one at the top of the given client row. The line ends with the last row or column
    // or at the grid's edge, whichever comes first: rows adding up to 300 pixels below a top of 20
    // give 20 to 320 in a grid that ends at 500.
    if (kind == 1) {
        const int x = CalcClientColLeft(visibleIndex);
        return CRect(x, grid.top, x + 1, std::min<LONG>(grid.bottom, grid.top + CalcSumOfClientRowHeights(
                                                                                    0, GetClientRow(GetRowCount()))));
    }
    const int y = CalcClientRowTop(visibleIndex);
    return CRect(grid.left, y, std::min<LONG>(grid.right, grid.left + CalcSumOfClientColWidths(
                                                                          0, GetClientCol(GetColCount()))),
                 y + 1);
}

void CGXGridCore::DrawTrackingLine(CDC* dc, int kind, ROWCOL visibleIndex, UINT flags) {
    const CRect rect = CalcTrackingLineRect(kind, visibleIndex);
    DrawGridLine(dc, rect.left, rect.top, rect.Width(), rect.Height(), kind, visibleIndex, flags, CLR_INVALID);
}

void CGXGridCore::DrawInvertCell(CDC* dc, ROWCOL row, ROWCOL col, const RECT& rect) {
    const BOOL current = IsCurrentCell(row, col);
    // In a selection the current cell stands out by staying as it is. It is inverted like the
    // others when that was requested for one time or when the display mode is 1.
    if (!current || m_bInvertCurrentCellOnce || m_pParam->m_wCurrentCellDisplay == 1) {
        dc->InvertRect(&rect);
    }
    if (current && m_pParam->m_bSelectCurrentCell) {
        const CRect r(rect);
        // The strips form a frame without overlapping, since a pixel inverted twice would look
        // untouched. The 3-pixel strips lie on the sides that carry the grid lines, the 2-pixel
        // ones opposite. Over a cell that has just been inverted whole, they turn the edge back to
        // normal.
        const RECT normal[] = {{r.left, r.top, r.right - 2, r.top + 3},
                               {r.left, r.top + 3, r.left + 3, r.bottom - 2},
                               {r.left, r.bottom - 2, r.right - 2, r.bottom},
                               {r.right - 2, r.top, r.right, r.bottom}};
        const RECT atRightBottom[] = {{r.left, r.top, r.right, r.top + 2},
                                      {r.left, r.top + 2, r.left + 2, r.bottom},
                                      {r.right - 3, r.top + 2, r.right, r.bottom - 3},
                                      {r.left + 2, r.bottom - 3, r.right, r.bottom}};
        for (const RECT& strip : m_pParam->m_bGridLinesAtRightBottom ? atRightBottom : normal) {
            dc->InvertRect(&strip);
        }
    }
    // The request counts for a single call.
    m_bInvertCurrentCellOnce = FALSE;
}

BOOL CGXGridCore::CurrentCellLinesInverted() {
    CGXControl* control = GetCurrentCellControl();
    if (!control || !m_pParam) {
        return FALSE;
    }
    // Works out by parity how the edge of the current cell looks: every inversion that covers it
    // flips the answer. The selection frame together with a whole inverted cell cancels out and
    // gives FALSE, and the control's own frame on top of these makes it TRUE again.
    BOOL inverted = m_pParam->m_bSelectCurrentCell;
    if (m_pParam->m_wCurrentCellDisplay == 1) {
        inverted = !inverted; // the whole cell
    }
    // The table has the control draw its frame while the cell is not being edited.
    if (!control->IsActive() && control->ShowsCurrentCellFrame()) {
        inverted = !inverted;
    }
    return inverted;
}

void CGXGridCore::FillRectWithBrush(CDC* dc, const RECT& rect, const CGXBrushValue& brush) {
    // A null brush does not leave the place unpainted here; it is filled with the brush's
    // background colour.
    if (brush.GetStyle() == BS_NULL) {
        FillRectSolid(dc, rect, brush.GetBkColor() & 0xFFFFFF);
        return;
    }
    CBrush* gdiBrush = GetBrush(brush);
    if (!gdiBrush) {
        return;
    }
    // GDI paints a patterned brush with the colours of the DC, so both are set for the fill and
    // put back afterwards, as is the background mode.
    const COLORREF oldBk = dc->SetBkColor(brush.GetBkColor() & 0xFFFFFF);
    const COLORREF oldText = dc->SetTextColor(brush.GetColor() & 0xFFFFFF);
    const int oldMode = dc->SetBkMode(OPAQUE);
    dc->FillRect(&rect, gdiBrush);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBk);
}

// ---- Invalidation

void CGXGridCore::InvalidateGridRect(const RECT* rect, BOOL erase) {
    // Nothing is marked while the window is missing or hidden. A null rectangle means the grid
    // rectangle here, not the whole client area as it would for the system call.
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd() && ::IsWindowVisible(m_pGridWnd->GetSafeHwnd())) {
        CRect grid;
        GetGridRect(grid);
        ::InvalidateRect(m_pGridWnd->GetSafeHwnd(), rect ? rect : &grid, erase);
    }
}

// A window above the grid that does not clip its children and has a paint pending over it (a view
// resized or restored with its frame) erases the grid's pixels there with its background when it paints.
BOOL CGXGridCore::ParentPaintsOverGrid() const {
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (!hwnd) {
        return FALSE;
    }
    CRect grid;
    ::GetWindowRect(hwnd, &grid);
    // Climbs from the grid through its parents for as long as the window reached is itself a
    // child, so the top-level window is the last one examined.
    for (HWND child = hwnd; ::GetWindowLongW(child, GWL_STYLE) & WS_CHILD;) {
        HWND parent = ::GetParent(child);
        if (!parent) {
            break;
        }
        // All three conditions have to hold: the parent draws over its children, it has a
        // background brush to erase with, and an update is pending. The pending rectangle is in
        // the parent's client coordinates and is moved to the screen's, in which the grid's window
        // rectangle is given.
        CRect pending;
        if (!(::GetWindowLongW(parent, GWL_STYLE) & WS_CLIPCHILDREN) &&
            ::GetClassLongPtrW(parent, GCLP_HBRBACKGROUND) && ::GetUpdateRect(parent, &pending, FALSE)) {
            ::MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&pending), 2);
            CRect overlap;
            if (overlap.IntersectRect(&pending, &grid)) {
                return TRUE;
            }
        }
        child = parent;
    }
    return FALSE;
}

void CGXGridCore::UpdateGridWindow() {
    // Painted now, the grid would go under that parent's paint; its own paint comes after the parent's.
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd() && !ParentPaintsOverGrid()) {
        ::UpdateWindow(m_pGridWnd->GetSafeHwnd());
    }
}

void CGXGridCore::RedrawRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags, BOOL hint) {
    if (!flags || !m_pGridWnd || !::IsWindowVisible(m_pGridWnd->GetSafeHwnd()) || !m_pParam ||
        m_pParam->m_bLockUpdate) {
        return;
    }
    // The rectangle takes merged and floated cells into account, so that a block is repainted
    // beyond the cells named.
    CRect rect = CalcRangeRectSpanned(top, left, bottom, right);
    InvalidateGridRect(&rect);
    // Bit 2 asks for the paint to happen before the call returns; with other flags the area waits
    // for the next paint message. The hint is sent in both cases, if there is a sender for it.
    if (flags & 2) {
        UpdateGridWindow();
    }
    if (auto* hints = HintSender(hint)) {
        hints->HintRedrawRowCol(this, top, left, bottom, right, flags);
    }
}

void CGXGridCore::RedrawRange(const CGXRange& range, UINT flags, BOOL hint) {
    // Works on a copy, because expanding replaces whole rows, columns or the whole table by actual
    // cell numbers up to the present counts.
    CGXRange cells(range);
    cells.ExpandToCells(0, 0, GetRowCount(), GetColCount());
    RedrawRowCol(cells.top, cells.left, cells.bottom, cells.right, flags, hint);
}

void CGXGridCore::Redraw(UINT flags, BOOL hint) {
    // The remembered last visible row and column are dropped before the early returns, so they are
    // worked out anew even if nothing is redrawn now.
    m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
    // While printing the window waits; the print feature redraws it when the page is done.
    if (m_bPrinting && flags) {
        m_bRedrawAfterPrinting = TRUE;
        return;
    }
    if (!flags || !m_pParam || m_pParam->m_bLockUpdate) {
        return;
    }
    // After rows or columns were removed the scroll position can lie past the end. It is pulled
    // back before the grid is invalidated, so that the paint starts from an existing cell.
    if (m_nTopRow > GetRowCount()) {
        SetTopRow(GetRowCount(), 0, TRUE);
    }
    if (m_nLeftCol > GetColCount()) {
        SetLeftCol(GetColCount(), 0, TRUE);
    }
    FreeObjectCacheForChange();
    if (!m_bInitDone) {
        return;
    }
    InvalidateGridRect(nullptr);
    UpdateScrollbars(TRUE, FALSE);
    if (flags & 2) {
        UpdateGridWindow();
    }
    if (auto* hints = HintSender(hint)) {
        hints->HintRedraw(this, flags);
    }
}

BOOL CGXGridCore::Recalc(BOOL force, CString* errorText, BOOL hint) {
    if (GetRowCount() == 0 || GetColCount() == 0) {
        return FALSE;
    }
    CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
    if (data) {
        // Cleared here and looked at again after the probe below, so that a set flag comes from
        // this attempt.
        data->m_dwRecalcFlags &= ~CGXData::kRecalcCannotStart;
    }
    if (errorText) {
        errorText->Empty();
    }
    // Called for its effect, not its result: asking for the first cell goes through the data's
    // ResetValue, which may report in the flags that the recalculation cannot start.
    IsRecalcCell(1, 1);
    if (data && (data->m_dwRecalcFlags & CGXData::kRecalcCannotStart)) {
        return FALSE;
    }
    if (force) {
        RecalcHook4();
        RecalcHook3(FALSE);
    }
    const BOOL moving = m_bMovingCurrentCell;
    m_bMovingCurrentCell = TRUE;
    // Paints what is already pending while the ordinary rules still apply. Once m_bRecalcDrawing
    // is set, rows are drawn from their first computed cell on, and cells waiting for a normal
    // paint would be left out.
    UpdateGridWindow();
    m_bRecalcDrawing = TRUE;
    m_bRecalcCellsMoved = FALSE;
    try {
        // Flag 2 asks for the paint inside this call, while the recalculation state is set. The
        // hint is held back here because HintRecalc is sent below instead.
        Redraw(2, FALSE);
    } catch (...) {
        m_bMovingCurrentCell = moving;
        m_bRecalcDrawing = FALSE;
        throw;
    }
    m_bMovingCurrentCell = moving;
    m_bRecalcDrawing = FALSE;
    if (auto* hints = HintSender(hint)) {
        hints->HintRecalc(this, errorText);
    }
    BOOL result = TRUE;
    if (force) {
        CString text;
        // The error text goes to the caller if one was asked for and is shown in a message box
        // otherwise; in both cases the result is FALSE.
        if (RecalcHook5(text)) {
            if (errorText) {
                *errorText = text;
            } else {
                AfxMessageBox(text, MB_OK);
            }
            result = FALSE;
        }
        RecalcHook4();
    }
    // The rows a recalculation paint reached go on with the cells after the last one drawn.
    CGXRangeList& queued = m_pParam->m_recalcRanges;
    while (!queued.IsEmpty()) {
        // Taking a range out of the list passes its ownership to this pointer, which deletes it
        // after the data has been told.
        std::unique_ptr<CGXRange> range(static_cast<CGXRange*>(queued.RemoveHead()));
        RecalcHook1(range->top, range->left, 0);
    }
    return result;
}

// More than a question: ResetValue is called on the data. A cell covered by a larger block is
// replaced by the block's top left cell, so all cells of a block give the answer of that one.
BOOL CGXGridCore::IsRecalcCell(ROWCOL row, ROWCOL col) {
    CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
    if (!data) {
        return FALSE;
    }
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
    return data->ResetValue(row, col);
}

void CGXGridCore::RecalcHook1(ROWCOL row, ROWCOL col, int flag) {
    if (CGXData* data = m_pParam ? m_pParam->GetData() : nullptr) {
        data->RecalcCellDrawn(row, col, flag);
    }
}

void CGXGridCore::RecalcHook2(const CGXRange& range) {
    CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
    // Changes that arise while a recalculation is being painted are not passed on, as they come
    // from the recalculation itself.
    if (data && !m_bRecalcDrawing) {
        data->RecalcRangeChanged(range);
    }
}

void CGXGridCore::RecalcHook3(BOOL flag) {
    if (CGXData* data = m_pParam ? m_pParam->GetData() : nullptr) {
        data->RecalcPrepare(flag);
    }
}

void CGXGridCore::RecalcHook4() {
    if (CGXData* data = m_pParam ? m_pParam->GetData() : nullptr) {
        data->RecalcFinish();
    }
}

BOOL CGXGridCore::RecalcHook5(CString& text) {
    CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
    // Without data there can be no error, so FALSE is returned and the text is left alone.
    return data ? data->RecalcErrorText(text) : FALSE;
}
