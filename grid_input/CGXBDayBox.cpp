/*
 * Draws one calendar day and passes clicks on it to the owning calendar, which carries out
 * selection, marking and month changes. SetDayDate and SetOtherMonth give the box its date and its
 * permitted actions, and the click handlers work from both. FitFont finds a font for a given box
 * by measuring through CalcSize.
 */
#include "grid_input/CGXBDayBox.h"

#include "grid_input/CGXBCalendar.h"
#include "platform/framework/CDC.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGXBDayBox, CGXBPanel)

COleDateTime CGXBDayBox::SetDayDate(const COleDateTime& date) {
    const COleDateTime previous = m_date;
    m_date = date;
    m_hasDate = TRUE;
    return previous;
}

// Writes into m_style, so a later SetStyle overwrites the result. With GXBCS_OTHERMONTHSELECT an
// outside day keeps GXBCS_SELECTABLE as it was; a day of the shown month gets both bits.
BOOL CGXBDayBox::SetOtherMonth(BOOL other) {
    const BOOL previous = m_otherMonth;
    m_otherMonth = other;
    if (other) {
        m_style &= ~GXBCS_MARKABLE;
        if (!(m_style & GXBCS_OTHERMONTHSELECT)) {
            m_style &= ~GXBCS_SELECTABLE;
        }
    } else {
        m_style |= GXBCS_MARKABLE | GXBCS_SELECTABLE;
    }
    m_dirty = TRUE;
    return previous;
}

// Each click works on a copy of the date: switching the month lays every box out again.
void CGXBDayBox::OnClick(UINT, POINT) {
    if (!m_owner) {
        return;
    }
    COleDateTime date = m_date;
    if (m_otherMonth && !(m_style & GXBCS_OTHERMONTHSELECT) && !m_owner->SetDate(date, TRUE)) {
        return;
    }
    if (m_style & GXBCS_DRAGSELECT) {
        m_owner->SelectDate(date, TRUE);
    } else {
        m_owner->ToggleSelectDate(date);
    }
}

void CGXBDayBox::OnRClick(UINT, POINT) {
    if (!m_owner) {
        return;
    }
    COleDateTime date = m_date;
    // GXBCS_OTHERMONTHSELECT makes no difference here: SetOtherMonth takes GXBCS_MARKABLE from
    // outside days in either case, so the month changes before the mark.
    if (m_otherMonth && !m_owner->SetDate(date, TRUE)) {
        return;
    }
    m_owner->ToggleMarkDate(date);
}

void CGXBDayBox::OnDblClk(UINT flags, POINT point) {
    // OnClick may toggle, which would deselect a day that is already selected.
    if (!m_down) {
        OnClick(flags, point);
    }
    PostAccept();
}

void CGXBDayBox::PostAccept() {
    if ((m_style & GXBCS_ACCEPTONCLICK) && m_owner && m_owner->GetSafeHwnd()) {
        // Posted, so the acceptance does not run inside this call.
        m_owner->PostMessage(GXBCAL_ACCEPT, 0, 0);
    }
}

BOOL CGXBDayBox::DrawContent(CDC* dc) {
    const CRect inner = GetInnerRect();
    CString text;
    text.Format(u"%d", m_date.GetDay());
    const UINT oldAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
    const COLORREF color = m_otherMonth && (m_flags & GXBPS_GRAYOTHERMONTH) ? m_grayColor : m_textColor;
    const COLORREF oldColor = dc->SetTextColor(color);
    int x = 0;
    int y = 0;
    if (m_flags & GXBPS_CENTERTEXT) {
        const CSize extent = dc->GetTextExtent(text);
        x = inner.left + inner.Width() / 2 - extent.cx / 2;
        y = inner.top + inner.Height() / 2 - extent.cy / 2;
    } else {
        x = inner.left + inner.Width() / 10;
        y = inner.top + inner.Height() / 10;
    }
    const BOOL drawn = dc->ExtTextOutW(x, y, ETO_CLIPPED, &inner, text, nullptr);
    dc->SetTextColor(oldColor);
    dc->SetTextAlign(oldAlign);
    return drawn;
}

// Sets the state it wants to measure, then restores all that was overwritten, including m_dirty,
// which RecalcInsets clears. With the border, bevel and ring flags of the down state and a border
// width of 2, the result is 1 + 2 + 2 = 5.
int CGXBDayBox::GetFrameWidth() {
    const BOOL down = m_down;
    const BOOL marked = m_marked;
    const BOOL dirty = m_dirty;
    const Insets insets = m_insets;
    m_down = TRUE;
    m_marked = TRUE;
    RecalcInsets();
    const int width = m_insets.inner;
    m_down = down;
    m_marked = marked;
    m_dirty = dirty;
    m_insets = insets;
    return width;
}

CSize CGXBDayBox::CalcSize(CDC* dc, CGXBCalendar* calendar, const LOGFONTW* font) {
    const CSize extent = MeasureText(dc, font, calendar ? &calendar->GetDayFont() : nullptr, CString(u"88"));
    int w = static_cast<int>(1.25 * extent.cx);
    int h = static_cast<int>(1.25 * extent.cy);
    // Uncentred text gets more room. An extent of 16 by 16 gives 20 by 20 centred and 30 by 30
    // uncentred; a frame of 5 raises the centred size to 21.
    if (!(m_flags & GXBPS_CENTERTEXT)) {
        w = static_cast<int>(1.5 * w);
        h = static_cast<int>(1.5 * h);
    }
    const int frame = GetFrameWidth();
    return CSize(std::max<int>(w, extent.cx + frame), std::max<int>(h, extent.cy + frame));
}

LOGFONTW CGXBDayBox::FitFont(CDC* dc, const LOGFONTW* font, const RECT* rect) {
    LOGFONTW start{};
    if (font) {
        start = *font;
    } else if (m_owner) {
        m_owner->GetDayFont().GetLogFont(&start);
    }
    // The outer rectangle serves here, as CalcSize takes the frame into account.
    const CRect target = rect ? CRect(*rect) : m_rect;
    if (target.left == 0 && target.top == 0 && target.right == 0 && target.bottom == 0) {
        start.lfHeight = 0;
        start.lfWidth = 0;
        return start;
    }
    return FitFontToBox(
        start, target.Width(), target.Height(), 0.9,
        [&](const LOGFONTW& f) { return CalcSize(dc, m_owner, &f); },
        [](const LOGFONTW& f, const CSize&) { return f.lfHeight < 1; });
}
