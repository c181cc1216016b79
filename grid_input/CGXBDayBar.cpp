/*
 * Measures, fits and draws a row of seven weekday names. FitFont searches for a font through
 * CalcSize, which measures one name and multiplies its width by seven, while DrawContent paints
 * with the owner's bar font. Both CalcSize and DrawContent read the long-name flag, so names are
 * measured in the form in which they are drawn.
 */
#include "grid_input/CGXBDayBar.h"

#include "grid_input/CGXBCalendar.h"
#include "grid_input/GridCalendarNames.h"
#include "platform/framework/CDC.h"

namespace {

// Where the seven cells of the bar and the seven columns of days begin, as fractions of the width.
constexpr double kDayBarColumnFractions[8] = {0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1.0};

} // namespace

CSize CGXBDayBar::CalcSize(CDC* dc, CGXBCalendar* calendar, const LOGFONTW* font) {
    CString wednesday;
    GetLocaleDayName(wednesday, 4, (m_flags & GXBPS_LONGDAYNAMES) != 0);
    const CSize extent = MeasureText(dc, font, calendar ? &calendar->GetBarFont() : nullptr, wednesday);
    return CSize(7 * extent.cx, extent.cy);
}

LOGFONTW CGXBDayBar::FitFont(CDC* dc, const LOGFONTW* font, const RECT* rect) {
    LOGFONTW start{};
    if (font) {
        start = *font;
    } else if (m_owner) {
        m_owner->GetBarFont().GetLogFont(&start);
    }
    // CalcSize counts the text only, so the box to fit is the inner rectangle, without the frame.
    const CRect target = rect ? CRect(*rect) : GetInnerRect();
    if (target.Width() == 0 || target.Height() == 0) {
        start.lfHeight = 0;
        start.lfWidth = 0;
        return start;
    }
    return FitFontToBox(
        start, target.Width(), target.Height(), 0.9,
        [&](const LOGFONTW& f) { return CalcSize(dc, m_owner, &f); },
        [](const LOGFONTW&, const CSize& size) { return size.cx < 3 || size.cy < 3; });
}

BOOL CGXBDayBar::DrawContent(CDC* dc) {
    CFont* old = m_owner ? dc->SelectObject(&m_owner->GetBarFont()) : nullptr;
    const CRect inner = GetInnerRect();
    const int width = inner.Width() - 1;
    for (int i = 1; i <= 7; ++i) {
        // A cell's right edge is computed like the next cell's left edge, so no gaps open. With an
        // inner width of 141, width is 140 and the first cells start at offsets 0, 20 and 40.
        const CRect cell(inner.left + static_cast<int>(width * kDayBarColumnFractions[i - 1]), inner.top,
                         inner.left + static_cast<int>(width * kDayBarColumnFractions[i]), inner.bottom);
        CString name;
        GetLocaleDayName(name, DayOfCell(i - 1), (m_flags & GXBPS_LONGDAYNAMES) != 0);
        DrawCenteredText(dc, cell, name);
    }
    if (old) {
        dc->SelectObject(old);
    }
    return TRUE;
}
