/*
 * Keeps a rectangular piece of the calendar and paints it as nested frames around a content area.
 * RecalcInsets turns flags, pressed and marked state and border width into insets; the setters for
 * these only raise m_dirty, and Draw recomputes before it paints. Derived panels replace
 * DrawContent and choose their fonts with FitFontToBox and MeasureText. Repainting goes through
 * the owner's window.
 */
#include "grid_input/CGXBPanel.h"

#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBCalendar.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGXBPanel, CObject)

BOOL CGXBPanel::Init(int left, int top, int right, int bottom, CGXBCalendar* owner, UINT, DWORD, BOOL down,
                     BOOL marked, DWORD flags, DWORD style, int borderWidth) {
    // The two unnamed arguments are ignored. The owner is kept as a plain pointer, so it must stay
    // valid while the panel uses it.
    m_rect.SetRect(left, top, right, bottom);
    m_owner = owner;
    m_down = down;
    m_marked = marked;
    m_flags = flags;
    m_style = style;
    m_borderWidth = borderWidth;
    m_created = TRUE;
    RecalcInsets();
    return TRUE;
}

CRect CGXBPanel::SetRect(const RECT& rect) {
    const CRect previous = m_rect;
    m_rect = rect;
    m_dirty = TRUE;
    return previous;
}

CRect CGXBPanel::GetInnerRect() {
    const int inset = GetInsets().inner;
    CRect inner(m_rect.left + inset, m_rect.top + inset, m_rect.right - inset, m_rect.bottom - inset);
    // Insets wider than the panel give an empty rectangle at the origin instead of an inverted
    // one.
    if (inner.Width() < 0 || inner.Height() < 0) {
        return CRect(0, 0, 0, 0);
    }
    return inner;
}

BOOL CGXBPanel::HitTest(POINT point) const {
    return m_rect.PtInRect(point);
}

DWORD CGXBPanel::SetFlags(DWORD flags) {
    const DWORD previous = m_flags;
    m_flags = flags;
    m_dirty = TRUE;
    return previous;
}

DWORD CGXBPanel::SetStyle(DWORD style) {
    const DWORD previous = m_style;
    m_style = style;
    m_dirty = TRUE;
    return previous;
}

int CGXBPanel::SetBorderWidth(int width) {
    const int previous = m_borderWidth;
    m_borderWidth = width;
    m_dirty = TRUE;
    return previous;
}

COLORREF CGXBPanel::SetTextColor(COLORREF color) {
    const COLORREF previous = m_textColor;
    m_textColor = color;
    return previous;
}

void CGXBPanel::Invalidate() {
    if (!m_created || !m_owner || !m_owner->GetSafeHwnd()) {
        return;
    }
    // The frames reach one pixel beyond m_rect at the right and bottom, as DrawRings shows.
    CRect grown = m_rect;
    grown.InflateRect(1, 1);
    m_owner->InvalidateRect(&grown, FALSE);
    m_owner->UpdateWindow();
}

// A panel that is not selectable keeps its state, even when asked to deselect, and returns FALSE.
// SetMarked differs: it clears the mark of a panel that is not markable.
BOOL CGXBPanel::SetSelected(BOOL select, BOOL redraw) {
    if (!(m_style & GXBCS_SELECTABLE)) {
        return FALSE;
    }
    m_down = select;
    m_dirty = TRUE;
    if (redraw) {
        Invalidate();
    }
    return TRUE;
}

BOOL CGXBPanel::SetMarked(BOOL mark, BOOL redraw) {
    const BOOL allowed = (m_style & GXBCS_MARKABLE) != 0;
    m_marked = allowed && mark;
    m_dirty = TRUE;
    if (redraw) {
        Invalidate();
    }
    return allowed;
}

void CGXBPanel::RecalcInsets() {
    const BOOL down = m_down;
    m_insets.outlineStart = 0;
    m_insets.outlineEnd = (m_flags & (down ? GXBPS_BORDERDOWN : GXBPS_BORDERUP)) ? 1 : 0;
    // Each band starts where the one before it ended. With the border, bevel and ring flags set,
    // the panel marked and a border width of 2, outlineEnd is 1, bevelEnd 3 and inner 5.
    m_insets.bevelEnd = m_insets.outlineEnd + ((m_flags & (down ? GXBPS_BEVELDOWN : GXBPS_BEVELUP)) ? m_borderWidth : 0);
    m_insets.inner =
        m_insets.bevelEnd + ((m_marked && (m_flags & (down ? GXBPS_RINGDOWN : GXBPS_RINGUP))) ? m_borderWidth : 0);
    m_dirty = FALSE;
}

BOOL CGXBPanel::DrawRings(CDC* dc, COLORREF topLeft, COLORREF bottomRight, int from, int to) {
    if (from == to) {
        return TRUE;
    }
    // Draw3dRect may change the background colour, which DrawBackground needs for its fill.
    const COLORREF background = dc->GetBkColor();
    CRect ring(m_rect.left + from, m_rect.top + from, m_rect.right - from + 1, m_rect.bottom - from + 1);
    // Both ends count, so 1 to 3 draws three layers. The last one lies where the next band or the
    // background begins and is painted over by it; the mark ring is drawn after them and keeps its
    // last layer.
    for (int layer = from; layer <= to; ++layer) {
        dc->Draw3dRect(&ring, topLeft, bottomRight);
        ring.DeflateRect(1, 1);
    }
    dc->SetBkColor(background);
    return TRUE;
}

BOOL CGXBPanel::Draw(CDC* dc) {
    if (m_dirty) {
        RecalcInsets();
    }
    const COLORREF oldBackground = dc->SetBkColor(GridSysColorCache::Instance().buttonFace);
    const COLORREF oldText = dc->SetTextColor(m_textColor);
    const BOOL border = DrawBorder(dc);
    const BOOL bevel = DrawBevel(dc);
    const BOOL background = DrawBackground(dc);
    const BOOL content = DrawContent(dc);
    const BOOL ring = DrawMarkRing(dc);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBackground);
    // The results are combined only here, so a failed step does not keep the later ones from being
    // drawn.
    return border && bevel && background && content && ring;
}

BOOL CGXBPanel::DrawBorder(CDC* dc) {
    return DrawRings(dc, m_outlineColor, m_outlineColor, m_insets.outlineStart, m_insets.outlineEnd);
}

BOOL CGXBPanel::DrawBevel(CDC* dc) {
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    const COLORREF shadow = colors.buttonShadow;
    const COLORREF highlight = colors.buttonHighlight;
    return m_down ? DrawRings(dc, shadow, highlight, m_insets.outlineEnd, m_insets.bevelEnd)
                  : DrawRings(dc, highlight, shadow, m_insets.outlineEnd, m_insets.bevelEnd);
}

BOOL CGXBPanel::DrawBackground(CDC* dc) {
    CRect fill = GetInnerRect();
    fill.right += 1;
    fill.bottom += 1;
    return dc->ExtTextOutW(0, 0, ETO_OPAQUE, &fill, nullptr, 0, nullptr);
}

BOOL CGXBPanel::DrawMarkRing(CDC* dc) {
    return DrawRings(dc, m_ringColor, m_ringColor, m_insets.bevelEnd, m_insets.inner);
}

BOOL CGXBPanel::DrawContent(CDC* dc) {
    const CRect inner = GetInnerRect();
    const UINT oldAlign = dc->GetTextAlign();
    int x = 0;
    int y = 0;
    if (m_flags & GXBPS_CENTERTEXT) {
        TEXTMETRICW metrics{};
        dc->GetTextMetrics(&metrics);
        dc->SetTextAlign(TA_CENTER | TA_BASELINE);
        x = inner.left + inner.Width() / 2;
        // TA_BASELINE places the baseline, so it goes half the ascent below the middle: a height
        // of 20 and an ascent of 12 give 10 + 6 = 16.
        y = inner.top + inner.Height() / 2 + metrics.tmAscent / 2;
    } else {
        dc->SetTextAlign(TA_LEFT | TA_TOP);
        x = inner.left + inner.Width() / 10;
        y = inner.top + inner.Height() / 10;
    }
    const BOOL drawn = dc->ExtTextOutW(x, y, ETO_CLIPPED, &inner, m_text, nullptr);
    dc->SetTextAlign(oldAlign);
    return drawn;
}

void CGXBPanel::DrawCenteredText(CDC* dc, const RECT& rect, const CString& text) {
    const CRect r(rect);
    if (text.IsEmpty() || r.IsRectEmpty()) {
        return;
    }
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    const UINT oldAlign = dc->SetTextAlign(TA_CENTER | TA_BASELINE);
    const COLORREF oldBackground = dc->SetBkColor(GridSysColorCache::Instance().buttonFace);
    const COLORREF oldText = dc->SetTextColor(m_textColor);
    dc->ExtTextOutW(r.left + r.Width() / 2, r.top + r.Height() / 2 + metrics.tmAscent / 2, ETO_CLIPPED, &r, text,
                    nullptr);
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBackground);
    dc->SetTextAlign(oldAlign);
}

LOGFONTW CGXBPanel::FitFontToBox(LOGFONTW font, int width, int height, double shrink,
                                 const std::function<CSize(const LOGFONTW&)>& measure,
                                 const std::function<bool(const LOGFONTW&, const CSize&)>& atFloor) {
    // A text that measures nothing would grow the font without end: the growth stops at a size no cell has.
    constexpr LONG kLargestFitHeight = 0x4000;
    CSize size = measure(font);
    // Doubles until one side reaches the box; the second loop then shrinks. If a text is as high
    // as its font and three times as wide, height 10 in a box of 100 by 40 goes to 20 and 40, then
    // with a factor of 0.9 to 36 and 32, which is 96 wide and fits.
    while (size.cx < width && size.cy < height && font.lfHeight > 0 && font.lfHeight < kLargestFitHeight) {
        font.lfHeight *= 2;
        font.lfWidth *= 2;
        size = measure(font);
    }
    auto smaller = [shrink](LONG value) {
        // A positive value drops by at least 1 whatever the factor, so the loop moves on. A width
        // of 0, which leaves the choice to Windows, stays 0.
        return value == 0 ? 0 : std::min(static_cast<LONG>(shrink * value), value - 1);
    };
    while (size.cx > width || size.cy > height) {
        font.lfHeight = smaller(font.lfHeight);
        font.lfWidth = smaller(font.lfWidth);
        size = measure(font);
        // The floor ends the search even if the text is still too large, so the result may exceed
        // a tiny box.
        if (atFloor(font, size) || font.lfHeight <= 0) {
            break;
        }
    }
    return font;
}

CSize CGXBPanel::MeasureText(CDC* dc, const LOGFONTW* font, CFont* fallback, const CString& text) {
    CFont made;
    CFont* use = fallback;
    // Without a font, or if it cannot be created, the fallback is used, and without that the font
    // already in dc.
    if (font && made.CreateFontIndirect(font)) {
        use = &made;
    }
    CFont* old = use && use->m_hObject ? dc->SelectObject(use) : nullptr;
    const CSize extent = dc->GetTextExtent(text);
    if (old) {
        // made is destroyed on return and must not be selected in dc then.
        dc->SelectObject(old);
    }
    return extent;
}
