/*
 * Paints a calculator button in layers from the outside in: a sunken edge, a frame, a raised or
 * pressed face, then the picture and the label. The rectangle, the pressed bit and the bitmap
 * behind the attribute pointer are read afresh on each draw, so whoever changes them must have the
 * button repainted.
 */
#include "grid_input/CGXBCalcBtn.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"

CGXBCalcBtn::CGXBCalcBtn(const Attributes& attributes, LPCTSTR label, LPCTSTR keys, int virtualKey, int columns,
                         BOOL startsRow, int operation)
    : m_attributes(attributes), m_label(label), m_keys(keys), m_virtualKey(virtualKey), m_columns(columns),
      m_state(startsRow ? kStartsRow : 0), m_operation(operation) {
    // Typed characters must be lowered too before they are compared with these.
    m_keys.MakeLower();
}

void CGXBCalcBtn::Draw(CDC* dc) {
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CRect r = m_rect;
    dc->Draw3dRect(&r, colors.buttonShadow, colors.buttonHighlight);
    r.DeflateRect(1, 1);
    dc->Draw3dRect(&r, colors.windowFrame, colors.windowFrame);
    r.DeflateRect(1, 1);
    if (IsPressed()) {
        dc->Draw3dRect(&r, colors.buttonShadow, colors.buttonShadow);
        r.DeflateRect(1, 1);
        dc->FillSolidRect(&r, colors.buttonFace);
        // Moving the content area one pixel right and down after the fill makes the label and
        // picture appear to sink with the button.
        r.OffsetRect(1, 1);
    } else {
        dc->Draw3dRect(&r, colors.buttonHighlight, colors.buttonShadow);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.light3d, colors.buttonShadow);
        r.DeflateRect(1, 1);
        dc->FillSolidRect(&r, colors.buttonFace);
    }
    // Saving here lets RestoreDC undo the clipping and the text colours together.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&r);
    CRect textRect = r;
    HBITMAP bitmap = m_attributes.bitmap ? *m_attributes.bitmap : nullptr;
    BITMAP info{};
    if (bitmap && ::GetObjectW(bitmap, sizeof info, &info)) {
        CDC memory;
        if (memory.CreateCompatibleDC(dc)) {
            HGDIOBJ old = memory.SelectObject(bitmap);
            // With 40 pixels from r.left = 10, a picture 16 wide stands at 22 when alone. Beside a
            // label it stands at 15 and the text area begins at 31.
            const int x = m_label.IsEmpty() ? r.left + (r.Width() - info.bmWidth) / 2 : r.left + 5;
            const int y = r.top + (r.Height() - info.bmHeight) / 2;
            dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
            // The bitmap must leave the memory DC before that DC goes, since it belongs to someone
            // else and is selected again at the next draw.
            memory.SelectObject(old);
            textRect.left = x + info.bmWidth;
        }
    }
    if (!m_label.IsEmpty()) {
        HGDIOBJ oldFont = m_attributes.font ? dc->SelectObject(m_attributes.font) : nullptr;
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(colors.buttonFace);
        dc->SetTextColor(m_attributes.textColor);
        dc->DrawText(m_label, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (oldFont) {
            dc->SelectObject(oldFont);
        }
    }
    dc->RestoreDC(saved);
}
