/*
 * Builds and runs the strip that heads a calendar: a month-and-year text drawn by the panel base
 * class, with paging buttons that are real child windows of the calendar. InitTitle creates the
 * buttons tiny and hidden, so SetTitleRect or LayoutButtons must run before they can be seen. The
 * same style bits decide which buttons are created, placed and redrawn. CalcSize and FitFont work
 * as a pair, the second using the first to measure candidate fonts against the title's box.
 */
#include "grid_input/CGXBCalTitle.h"

#include "grid_input/CGXBCalendar.h"
#include "grid_input/GridCalendarNames.h"
#include "platform/base/COleDateTime.h"
#include "platform/framework/CDC.h"

IMPLEMENT_DYNCREATE(CGXBCalTitle, CGXBPanel)

namespace {

constexpr int kTitlePrevYear = 0;
constexpr int kTitlePrevMonth = 1;
constexpr int kTitleNextMonth = 2;
constexpr int kTitleNextYear = 3;

} // namespace

BOOL CGXBCalTitle::InitTitle(int left, int top, int right, int bottom, CGXBCalendar* owner, UINT id,
                             DWORD windowStyle, BOOL down, BOOL marked, DWORD flags, DWORD style,
                             int borderWidth) {
    BOOL ok = Init(left, top, right, bottom, owner, id, windowStyle, down, marked, flags, style, borderWidth);
    m_ownerWnd = owner;
    // A one-pixel placeholder is enough here, because LayoutButtons sets the real position.
    // WS_CHILD without WS_VISIBLE keeps the button hidden until then.
    const CRect tiny(0, 0, 1, 1);
    auto make = [&](int index, LPCTSTR caption, UINT command) {
        // A button that already has a window is left alone, so a repeated call does not create it
        // twice.
        if (!m_buttons[index].GetSafeHwnd()) {
            // Create stands before the && so that an earlier failure does not stop the remaining
            // buttons from being tried.
            ok = m_buttons[index].Create(caption, WS_CHILD, tiny, owner, command) && ok;
        }
    };
    if (style & GXBCS_MONTHBUTTONS) {
        make(kTitlePrevMonth, u"<", ID_GXBCAL_PREVMONTH);
        make(kTitleNextMonth, u">", ID_GXBCAL_NEXTMONTH);
    }
    if (style & GXBCS_YEARBUTTONS) {
        make(kTitlePrevYear, u"<<", ID_GXBCAL_PREVYEAR);
        make(kTitleNextYear, u">>", ID_GXBCAL_NEXTYEAR);
    }
    return ok;
}

CRect CGXBCalTitle::SetTitleRect(const RECT& rect) {
    const CRect previous = SetRect(rect);
    // The buttons are separate windows and would stay at their old place if only the rectangle
    // changed.
    LayoutButtons();
    return previous;
}

BOOL CGXBCalTitle::SetTitleDate(const COleDateTime& date) {
    CString month;
    GetLocaleMonthName(month, date.GetMonth(), (m_flags & GXBPS_LONGMONTHNAME) != 0);
    CString text;
    text.Format(u"%s %d", month.GetString(), date.GetYear());
    SetText(text);
    return TRUE;
}

// Places the buttons in 200ths of the title's width, mirrored left and right. A title 200 wide
// with both styles has "<<" at 10 to 30, "<" at 30 to 50, ">" at 150 to 170 and ">>" at 170 to
// 190. A fifth of the height stays free above and below.
void CGXBCalTitle::LayoutButtons() {
    const CRect& r = m_rect;
    const int dy = (r.bottom - r.top) / 5;
    const int top = r.top + dy;
    const int bottom = r.bottom - dy;
    const int w = r.right - r.left;
    auto place = [&](int index, int left, int right, BOOL shown) {
        CButton& button = m_buttons[index];
        if (!button.GetSafeHwnd()) {
            return;
        }
        WINDOWPLACEMENT placement{};
        // The length must be set before the call. Reading the placement first keeps its other
        // fields unchanged when it is written back.
        placement.length = sizeof placement;
        button.GetWindowPlacement(&placement);
        placement.rcNormalPosition = CRect(left, top, right, bottom);
        button.SetWindowPlacement(&placement);
        button.ShowWindow(shown ? SW_SHOW : SW_HIDE);
        button.EnableWindow(TRUE);
    };
    if (m_style & GXBCS_MONTHBUTTONS) {
        const BOOL years = (m_style & GXBCS_YEARBUTTONS) != 0;
        // Without year buttons the month buttons move out to the edge places, 10 to 30 instead of
        // 30 to 50.
        const int inner = w * (years ? 30 : 10) / 200;
        const int outer = w * (years ? 50 : 30) / 200;
        place(kTitlePrevMonth, r.left + inner, r.left + outer, m_monthButtonsShown);
        place(kTitleNextMonth, r.right - outer, r.right - inner, m_monthButtonsShown);
    }
    if (m_style & GXBCS_YEARBUTTONS) {
        place(kTitlePrevYear, r.left + w * 10 / 200, r.left + w * 30 / 200, m_yearButtonsShown);
        place(kTitleNextYear, r.right - w * 30 / 200, r.right - w * 10 / 200, m_yearButtonsShown);
    }
}

CSize CGXBCalTitle::CalcSize(CDC* dc, CGXBCalendar* calendar, const LOGFONTW* font) {
    // A fixed sample keeps the size the same whichever month is shown.
    const CString sample = (m_flags & GXBPS_LONGMONTHNAME) ? CString(u"September, 2000") : CString(u"Sep, 2000");
    const CSize extent = MeasureText(dc, font, calendar ? &calendar->GetTitleFont() : nullptr, sample);
    const BOOL buttons = m_yearButtonsShown || m_monthButtonsShown;
    // Text measuring 100 by 20 asks for 120 by 24, or 220 by 24 when buttons need room beside it.
    return CSize(static_cast<int>((buttons ? 2.2 : 1.2) * extent.cx), static_cast<int>(1.2 * extent.cy));
}

LOGFONTW CGXBCalTitle::FitFont(CDC* dc, const LOGFONTW* font, const RECT* rect) {
    LOGFONTW start{};
    if (font) {
        start = *font;
    } else if (m_owner) {
        m_owner->GetTitleFont().GetLogFont(&start);
    }
    const CRect target = rect ? CRect(*rect) : GetInnerRect();
    // An empty box cannot be fitted, so the height and width go back as zero, which lets GDI
    // choose its default size.
    if (target.Width() == 0 || target.Height() == 0) {
        start.lfHeight = 0;
        start.lfWidth = 0;
        return start;
    }
    return FitFontToBox(
        start, target.Width(), target.Height(), 0.95,
        [&](const LOGFONTW& f) { return CalcSize(dc, m_owner, &f); },
        [](const LOGFONTW& f, const CSize&) { return f.lfHeight < 2; });
}

BOOL CGXBCalTitle::Draw(CDC* dc) {
    const BOOL drawn = CGXBPanel::Draw(dc);
    if (!m_owner) {
        return drawn;
    }
    CFont& font = m_owner->GetTitleFont();
    auto refresh = [&](int index) {
        CButton& button = m_buttons[index];
        if (button.GetSafeHwnd()) {
            // The font is sent again at each draw, so the buttons follow a change of the owner's
            // title font.
            button.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), TRUE);
            button.RedrawWindow();
        }
    };
    if (m_style & GXBCS_MONTHBUTTONS) {
        refresh(kTitlePrevMonth);
        refresh(kTitleNextMonth);
    }
    if (m_style & GXBCS_YEARBUTTONS) {
        refresh(kTitlePrevYear);
        refresh(kTitleNextYear);
    }
    return drawn;
}
