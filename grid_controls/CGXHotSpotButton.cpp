/*
 * Draws the button in the current cell only and works out its place in a cell.
 */
#include "grid_controls/CGXHotSpotButton.h"

#include "grid_controls/CellButtonFace.h"

void CGXHotSpotButton::Draw(CDC* dc, BOOL current) {
    if (!current) {
        return;
    }
    const BOOL pressed = CellButtonLooksPressed(*this, current);
    DrawCellButtonFace(dc, m_rect, pressed);
    if (m_rect.Height() < 12) {
        return;
    }
    const int x = m_rect.left + (pressed ? 1 : 0);
    const int y = m_rect.top + (pressed ? 1 : 0);
    FillGlyphBlock(dc, m_rect, x + 3, y + 3, 6, 2);
    FillGlyphBlock(dc, m_rect, x + 6, y + 4, 3, 3);
    // Rows 7, 5, 3 and 1 pixels wide form the arrow.
    for (int row = 0; row < 4; ++row) {
        FillGlyphBlock(dc, m_rect, x + 4 + row, y + 7 + row, 7 - 2 * row, 1);
    }
}

CRect CGXHotSpotButton::RectInCell(const RECT& rect) {
    const CRect cell(rect);
    // A cell 100 wide and 20 high gives 86 to 99 across and 0 to 13 down, then moved to 1 to 14.
    CRect button(cell.right - 14, cell.top, cell.right - 1, cell.top + 13);
    button &= cell;
    if (button.Height() < cell.Height() - 1) {
        button.OffsetRect(0, 1);
    }
    return button;
}
