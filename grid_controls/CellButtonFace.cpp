/*
 * Draws button faces and glyph blocks from plain rectangles and colours, keeping no state between
 * calls.
 */
#include "grid_controls/CellButtonFace.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/cells/CGXButton.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "platform/gdi/SystemColors.h"

void DrawCellButtonFace(CDC* dc, const CRect& rect, BOOL pressed) {
    CRect face = rect;
    FillRectColor(dc, face, GridSysColorCache::GetColor(COLOR_BTNFACE));
    DrawEdgeRect(dc, face, pressed ? EDGE_SUNKEN : EDGE_RAISED, FALSE);
}

BOOL CellButtonLooksPressed(const CGXButton& button, BOOL current) {
    return current && button.IsActiveChild() && button.IsPressed();
}

void FillGlyphBlock(CDC* dc, const CRect& button, int x, int y, int width, int height) {
    CRect block(x, y, x + width, y + height);
    // A block wholly outside the button paints nothing; one that crosses the border loses the part
    // outside.
    if (block.IntersectRect(&block, &button)) {
        FillRectColor(dc, block, RGB(0, 0, 0));
    }
}
