/*
 * Paints the drop-down button of the combobox cells. Each Draw override only decides whether the
 * button shows, from the current-cell state and the owner's flag or window state; DrawArrowFace
 * then does the painting for both.
 */
#include "grid_controls/CGXComboBoxButton.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXControl.h"
#include "grid_controls/CellButtonFace.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"

#include <algorithm>

namespace {

constexpr int kDropArrowWidth = 7;
constexpr int kDropArrowHeight = 4;

} // namespace

void CGXComboBoxButton::DrawArrowFace(CDC* dc, BOOL current) {
    const BOOL pressed = CellButtonLooksPressed(*this, current);
    DrawCellButtonFace(dc, m_rect, pressed);
    HBITMAP arrow = GridSysColorCache::Instance().sysColorBitmap;
    const CRect area(m_rect.left, m_rect.top + 2, m_rect.right, m_rect.bottom - 2);
    // At least one pixel of the area stays free of the arrow; a button too small for that keeps a
    // bare face.
    const int width = std::min(kDropArrowWidth, area.Width() - 1);
    const int height = std::min(kDropArrowHeight, area.Height() - 1);
    if (!arrow || width <= 0 || height <= 0) {
        return;
    }
    const int shift = pressed ? 1 : 0;
    // Centred by the full arrow size: an area 15 wide starts the arrow at (15 - 7) / 2 = 4, or 5
    // while pressed.
    const int x = area.left + std::max(0, (area.Width() - kDropArrowWidth) / 2) + shift;
    const int y = area.top + std::max(0, (area.Height() - kDropArrowHeight) / 2) + shift;
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        return;
    }
    // The arrow bitmap is shared, and GDI lets a bitmap be selected into only one DC at a time, so
    // it is taken out again after the copy.
    HGDIOBJ old = memory.SelectObject(static_cast<HGDIOBJ>(arrow));
    dc->BitBlt(x, y, width, height, &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

void CGXComboBoxButton::Draw(CDC* dc, BOOL current) {
    if (current || ShownInEveryCell()) {
        DrawArrowFace(dc, current);
    }
}

void CGXComboBoxWndButton::Draw(CDC* dc, BOOL current) {
    // The active cell's combobox window draws its own button.
    if (current ? !m_pOwner->IsActive() : ShownInEveryCell()) {
        DrawArrowFace(dc, current);
    }
}
