#include "grid_controls/CGXArrowButton.h"

#include "grid/engine/CGXControl.h"
#include "grid_controls/CellButtonFace.h"
#include "platform/kernel/Ticks.h"

#include <algorithm>

namespace {

// One row of an arrow glyph: its width and its indent from the glyph's left edge.
struct ArrowGlyphRow {
    int width;
    int indent;
};

// Three rows in a button below 8 pixels, four in a taller one, one pixel high each, from the top row
// (h - offset) / 2 down with the offset for the button's size; nothing in a button below 5 pixels.
void DrawArrowGlyph(CDC* dc, const CRect& button, BOOL pressed, const ArrowGlyphRow (&rows)[4],
                    int smallOffset, int tallOffset) {
    const int h = button.Height();
    if (h < 5) {
        return;
    }
    const BOOL tall = h >= 8;
    const int shift = pressed ? 1 : 0;
    const int top = button.top + (h - (tall ? tallOffset : smallOffset)) / 2 + shift;
    const int left = button.left + std::max(0, (button.Width() - (tall ? 7 : 5)) / 2) + shift;
    for (int i = 0; i < (tall ? 4 : 3); ++i) {
        FillGlyphBlock(dc, button, left + rows[i].indent, top + i, rows[i].width, 1);
    }
}

} // namespace

std::function<DWORD()>& CGXArrowButton::RepeatClock() {
    static std::function<DWORD()> clock = [] { return ::GetTickCount(); };
    return clock;
}

BOOL CGXArrowButton::LButtonDown(UINT flags, int x, int y) {
    CGXButton::LButtonDown(flags, x, y);
    m_dwLastClick = RepeatClock()();
    m_nInterval = 500;
    m_pOwner->ChildClicked(this);
    return TRUE;
}

BOOL CGXArrowButton::MouseMove(UINT flags, int x, int y) {
    CGXButton::MouseMove(flags, x, y);
    if (!m_bPressed || !HitTest(x, y)) {
        return TRUE;
    }
    // Measured as a difference, the interval holds across the tick count's wrap.
    const DWORD now = RepeatClock()();
    if (now - m_dwLastClick >= m_nInterval) {
        if (m_nInterval > 150) {
            m_nInterval = 150;
        } else if (m_nInterval > 50) {
            m_nInterval -= 5;
        }
        m_dwLastClick = now;
        m_pOwner->ChildClicked(this);
    }
    return TRUE;
}

BOOL CGXArrowButton::LButtonUp(UINT, int, int) {
    // The click came with the press.
    m_bCaptured = FALSE;
    m_bPressed = FALSE;
    Refresh();
    return TRUE;
}

void CGXUpArrowButton::Draw(CDC* dc, BOOL current) {
    if (!current) {
        return;
    }
    const BOOL pressed = CellButtonLooksPressed(*this, current);
    DrawCellButtonFace(dc, m_rect, pressed);
    static const ArrowGlyphRow kUp[4] = {{1, 3}, {3, 2}, {5, 1}, {7, 0}};
    DrawArrowGlyph(dc, m_rect, pressed, kUp, 3, 5);
}

void CGXDownArrowButton::Draw(CDC* dc, BOOL current) {
    if (!current) {
        return;
    }
    const BOOL pressed = CellButtonLooksPressed(*this, current);
    DrawCellButtonFace(dc, m_rect, pressed);
    static const ArrowGlyphRow kDown[4] = {{7, 0}, {5, 1}, {3, 2}, {1, 3}};
    DrawArrowGlyph(dc, m_rect, pressed, kDown, 2, 4);
}
