/*
 * Runs a push button from mouse and keyboard input: a press sets the pressed flag, and a release
 * that still finds it set reports the click to the owner. The captured flag marks a mouse press in
 * progress, during which moving off the button and back turns the pressed look off and on. Drawing
 * reads the same pressed flag.
 */
#include "grid/cells/CGXButton.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXControl.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "platform/display/InputApi.h"
#include "platform/display/PaintApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"
#include "platform/gdi/SystemColors.h"

namespace {

constexpr int kStateFocused = 0x1;
constexpr int kStatePressed = 0x4;

} // namespace

void CGXButton::Draw(CDC* dc, BOOL active) {
    int state = 0;
    if (active && IsActiveChild()) {
        state = m_bPressed ? (kStateFocused | kStatePressed) : kStateFocused;
    }
    CRect face = m_rect;
    FillRectColor(dc, face, GridSysColorCache::GetColor(COLOR_BTNFACE));
    DrawEdgeRect(dc, face, m_bPressed ? EDGE_SUNKEN : EDGE_RAISED, FALSE);
    CRect text(m_rect.left + 1, m_rect.top + 1, m_rect.right - 2, m_rect.bottom - 2);
    if (m_bPressed) {
        // The text moves one pixel right and down with the sunken edge, so the button seems to go
        // in.
        text.OffsetRect(1, 1);
    }
    GetDrawingAndFormatting()->DrawButtonText(dc, text.left, text.top, text.right, text.bottom,
                                              (state & kStateFocused) != 0, m_text, kTextWordBreak);
}

void CGXButton::SetPressed(BOOL pressed) {
    // Only a real change repaints, so moving about inside the button causes no flicker.
    if (m_bPressed != pressed) {
        m_bPressed = pressed;
        if (m_bRedrawOnChange) {
            Refresh();
        }
    }
}

BOOL CGXButton::LButtonDown(UINT, int, int) {
    m_bCaptured = TRUE;
    m_bPressed = TRUE;
    if (m_bRedrawOnChange) {
        Refresh();
    }
    // Paints the pressed look at once instead of waiting for the next paint message.
    CWnd* grid = m_pOwner->GetGridWnd();
    if (m_pOwner->IsActive() && grid && grid->GetSafeHwnd()) {
        ::UpdateWindow(grid->GetSafeHwnd());
    }
    return TRUE;
}

BOOL CGXButton::MouseMove(UINT, int x, int y) {
    if (m_bCaptured) {
        SetPressed(HitTest(x, y));
    }
    return TRUE;
}

// The owner hears of the click while the button still shows pressed: what the click opens (a list, a
// dialog) opens from a pressed button.
BOOL CGXButton::LButtonUp(UINT, int x, int y) {
    if (m_bPressed && HitTest(x, y)) {
        m_pOwner->ChildClicked(this);
    }
    m_bPressed = FALSE;
    m_bCaptured = FALSE;
    Refresh();
    return TRUE;
}

BOOL CGXButton::KeyDown(UINT key, UINT, UINT) {
    if (key != VK_SPACE) {
        return FALSE;
    }
    m_bPressed = TRUE;
    Refresh();
    return TRUE;
}

BOOL CGXButton::KeyUp(UINT key, UINT, UINT) {
    // A space released after CancelMode finds the flag cleared and gives no click.
    if (key != VK_SPACE || !m_bPressed) {
        return FALSE;
    }
    m_pOwner->ChildClicked(this);
    m_bPressed = FALSE;
    Refresh();
    return TRUE;
}

void CGXButton::CancelMode() {
    if (m_bPressed || m_bCaptured) {
        m_bPressed = FALSE;
        m_bCaptured = FALSE;
        Refresh();
    }
}
