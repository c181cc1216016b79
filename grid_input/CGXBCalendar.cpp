// The calendar's window, its parts and their layout, the shown month, the selection and the marks.
#include "grid_input/CGXBCalendar.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/display/MessageBox.h"
#include "platform/display/SystemMetrics.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

// Builds the calendar window and keeps what it shows. Create makes the window, initialises the
// title, the weekday bar and the day boxes, and lays them out as fractions of the client area.
// SetDate changes the shown month, and LayoutMonth deals consecutive dates to the boxes together
// with their selected and marked state. The selection and the marks are stored as dates apart from
// the boxes, so they survive paging to another month. Dates are compared for exact equality, which
// works because NormalizeDate puts them at noon first.
IMPLEMENT_DYNCREATE(CGXBCalendar, CWnd)

namespace {

// Seven edges bound the six week rows, and the eight below bound the seven columns. The rows start
// at 0.25 because the title and the weekday bar fill the quarter above them.
constexpr double kCalendarRowFractions[7] = {0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
constexpr double kCalendarColumnFractions[8] = {0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1.0};

const COleDateTimeSpan kCalendarOneDay(1.0);

LOGFONTW CalendarSystemLogFont() {
    LOGFONTW font{};
    ::GetObjectW(::GetStockObject(SYSTEM_FONT), sizeof font, &font);
    return font;
}

void CalendarSetFace(LOGFONTW& font, BYTE outPrecision, BYTE pitch) {
    const char16_t face[] = u"Arial";
    std::copy(std::begin(face), std::end(face), font.lfFaceName);
    font.lfQuality = DRAFT_QUALITY;
    font.lfOutPrecision = outPrecision;
    // A pitch of 0 keeps the pitch copied from the system font.
    if (pitch) {
        font.lfPitchAndFamily = pitch;
    }
}

void CalendarReplaceFont(CFont& font, const LOGFONTW& logFont) {
    // The old font has to go first, as a CFont holds one handle at a time.
    font.DeleteObject();
    font.CreateFontIndirect(&logFont);
}

} // namespace

CGXBCalendar::CGXBCalendar() : m_displayed(1970, 1, 1, 12, 0, 0) {
    m_focusDate = m_displayed;
    InitFonts();
}

CGXBCalendar::~CGXBCalendar() {
    ClearMarks();
    // Destroyed here, while the object is still a CGXBCalendar; once the base destructor runs,
    // this class's members are gone.
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

COleDateTime CGXBCalendar::NormalizeDate(const COleDateTime& date) {
    if (date.GetStatus() != COleDateTime::valid) {
        return date;
    }
    // Noon leaves half a day on either side, so a small rounding error in the floating-point date
    // cannot tip it into a neighbouring day.
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 12, 0, 0);
}

UINT CGXBCalendar::GetClassStyle() {
    // Without this class style Windows sends no double-click messages, and OnLButtonDblClk would
    // not run.
    return CS_DBLCLKS;
}

void CGXBCalendar::LoadSysColors() {
    m_textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    m_grayColor = ::GetSysColor(COLOR_GRAYTEXT);
}

void CGXBCalendar::OnRangeError() {
    ::MessageBeep(MB_ICONEXCLAMATION);
}

BOOL CGXBCalendar::IsDateInRange(int year, int month, int day) {
    // Months past the end of the year carry over, and 28 days count as a month. Month 14, day 3 of
    // 2399 gives 2399 + 14 / 12 = 2400 and passes; month 26 gives 2401 and fails.
    const int years = year + (month + day / 28) / 12;
    return years >= 1400 && years <= 2400;
}

void CGXBCalendar::SetAutoSize(BOOL on) {
    m_style = on ? (m_style | GXBCS_AUTOSIZE) : (m_style & ~GXBCS_AUTOSIZE);
}

void CGXBCalendar::InitFonts() {
    const LOGFONTW system = CalendarSystemLogFont();
    m_titleLogFont = m_barLogFont = m_dayLogFont = system;
    // The fonts are made before the face is set below, so the calendar draws in the plain system
    // font until FitFonts rebuilds them from the changed descriptions.
    CalendarReplaceFont(m_titleFont, system);
    CalendarReplaceFont(m_barFont, system);
    CalendarReplaceFont(m_dayFont, system);
    CalendarSetFace(m_titleLogFont, OUT_STRING_PRECIS, VARIABLE_PITCH);
    CalendarSetFace(m_barLogFont, OUT_TT_ONLY_PRECIS, 0);
    CalendarSetFace(m_dayLogFont, OUT_TT_ONLY_PRECIS, 0);
}

void CGXBCalendar::FitFonts(CDC* dc) {
    const LOGFONTW system = CalendarSystemLogFont();
    for (LOGFONTW* font : {&m_titleLogFont, &m_barLogFont, &m_dayLogFont}) {
        // Back to the system size first, so that a repeated call does not start from the sizes of
        // the last fit.
        font->lfHeight = system.lfHeight;
        font->lfWidth = system.lfWidth;
    }
    CClientDC own(this);
    CDC* use = dc ? dc : &own;
    // The first box stands for the rest, since the day boxes are drawn with one font.
    m_dayLogFont = m_days[0].FitFont(use, &m_dayLogFont);
    m_titleLogFont = m_title.FitFont(use, &m_titleLogFont);
    m_barLogFont = m_dayBar.FitFont(use, &m_barLogFont);
    CalendarReplaceFont(m_dayFont, m_dayLogFont);
    CalendarReplaceFont(m_titleFont, m_titleLogFont);
    CalendarReplaceFont(m_barFont, m_barLogFont);
}

void CGXBCalendar::CalcSize(CRect& rect, CDC* dc) {
    if (!(m_style & GXBCS_AUTOSIZE)) {
        return;
    }
    // Before the window exists there is no client DC to measure with, so the screen's is used.
    CClientDC own(GetSafeHwnd() ? this : nullptr);
    CDC* use = dc ? dc : &own;
    CGXBDayBox& first = m_days[0];
    first.SetStyle(m_style);
    first.SetFlags(m_otherMonthFlags);
    first.SetBorderWidth(m_borderWidth);
    const CSize day = first.CalcSize(use, this);
    const CSize bar = m_dayBar.CalcSize(use, this);
    const CSize title = m_title.CalcSize(use, this);
    // The top left corner stays and the widest part sets the width. With days of 30 by 20, a bar
    // of 210 by 18 and a title of 150 by 30, the result is 210 wide and 30 + 18 + 120 = 168 high.
    rect.right = rect.left + std::max({7 * day.cx, bar.cx, title.cx});
    rect.bottom = rect.top + title.cy + bar.cy + 6 * day.cy;
}

BOOL CGXBCalendar::Create(DWORD style, const RECT* rect, CWnd* parent, UINT id, void* context) {
    GridSysColorCache::Refresh();
    LoadSysColors();
    m_notify = parent;
    const LPCTSTR windowClass =
        AfxRegisterWndClass(GetClassStyle(), GridSysColorCache::Instance().arrowCursor, nullptr, nullptr);
    // A pop-up is not inside the parent but owned by its top-level window, which gets the activation back
    // when the pop-up goes.
    const BOOL popup = (style & WS_POPUP) != 0;
    // The notify window stays the parent that was passed in, even when a pop-up is owned by the
    // top-level window above it.
    CWnd* owner = popup && parent ? parent->GetTopLevelParent() : parent;
    m_popupOwner = popup ? owner : nullptr;
    CRect where = rect ? CRect(*rect) : CRect();
    if (!CreateEx(0, windowClass, u"CGXBCalendar", style | (popup ? 0 : WS_CHILD) | WS_CLIPCHILDREN, where.left,
                  where.top, where.Width(), where.Height(), owner ? owner->GetSafeHwnd() : nullptr,
                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), context)) {
        return FALSE;
    }
    CalcSize(where);
    // The title and the bar are not days, so they are not given the styles for selecting and
    // marking.
    const DWORD partStyle = m_style & ~(GXBCS_SELECTABLE | GXBCS_MARKABLE);
    BOOL ok = TRUE;
    for (CGXBDayBox& box : m_days) {
        // Init stands before the test of ok, so one failed box does not keep the later ones from
        // being initialised.
        ok = box.Init(where.left, where.top, where.right, where.bottom, this, 0, 0, TRUE, FALSE,
                      m_otherMonthFlags, m_style, m_borderWidth) &&
             ok;
    }
    ok = m_dayBar.Init(where.left, where.top, where.right, where.bottom, this, 0, 0, FALSE, FALSE, m_inMonthFlags,
                       partStyle, m_borderWidth) &&
         ok;
    ok = m_title.InitTitle(where.left, where.top, where.right, where.bottom, this, 0, 0, FALSE, FALSE,
                           m_inMonthFlags | GXBPS_CENTERTEXT, partStyle, m_borderWidth) &&
         ok;
    if (m_displayed.m_dt == 0.0) {
        m_displayed = NormalizeDate(COleDateTime::GetCurrentTime());
    }
    // This has to run before m_created is set: under GXBCS_FIXEDMONTH, SetDate refuses to change
    // the month after that.
    SetDate(m_displayed, FALSE);
    if (ok) {
        LayoutTitle();
        LayoutDays();
        LayoutDayBar();
        if (m_style & GXBCS_FITFONTS) {
            FitFonts();
        }
        for (CGXBPanel* panel : {static_cast<CGXBPanel*>(&m_title), static_cast<CGXBPanel*>(&m_dayBar)}) {
            panel->SetTextColor(m_textColor);
            panel->SetGrayColor(m_grayColor);
        }
        for (CGXBDayBox& box : m_days) {
            box.SetTextColor(m_textColor);
            box.SetGrayColor(m_grayColor);
        }
    }
    m_created = TRUE;
    UpdateWindow();
    SetFocus();
    return ok;
}

void CGXBCalendar::LayoutTitle() {
    CRect client;
    GetClientRect(&client);
    m_title.SetTitleRect(CRect(0, 0, client.Width() - 1, static_cast<int>(0.175 * (client.Height() - 1))));
}

void CGXBCalendar::LayoutDayBar() {
    CRect client;
    GetClientRect(&client);
    const int h = client.Height() - 1;
    // The bar starts where the title ends. In a client 301 high, h is 300, the title ends at 52,
    // and the bar runs from there to 75, where the first week row begins.
    m_dayBar.SetRect(CRect(0, static_cast<int>(0.175 * h), client.Width() - 1, static_cast<int>(0.25 * h)));
}

void CGXBCalendar::LayoutDays() {
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    for (int i = 0; i < kDayCount; ++i) {
        const int c = i % 7;
        const int r = i / 7;
        const int top = static_cast<int>(h * kCalendarRowFractions[r]);
        const int bottom = static_cast<int>(h * kCalendarRowFractions[r + 1]);
        // Right and bottom are the last pixels inside the box, hence the - 1. In a client 301 high
        // the first row runs from 75 to 111 and the second starts at 112.
        m_days[i].SetRect(CRect(static_cast<int>(w * kCalendarColumnFractions[c]), top,
                                static_cast<int>(w * kCalendarColumnFractions[c + 1]) - 1, bottom - 1));
    }
}

BOOL CGXBCalendar::SetDate(const COleDateTime& date, BOOL redraw) {
    if ((m_created && (m_style & GXBCS_FIXEDMONTH)) || date.GetStatus() != COleDateTime::valid ||
        !IsDateInRange(date.GetYear(), date.GetMonth(), date.GetDay())) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    m_displayed = NormalizeDate(date);
    m_title.SetTitleDate(m_displayed);
    LayoutMonth();
    if (redraw && GetSafeHwnd()) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    return TRUE;
}

void CGXBCalendar::LayoutMonth() {
    m_focusDate = m_displayed;
    COleDateTime day = m_displayed;
    while (day.GetDay() != 1) {
        day -= kCalendarOneDay;
    }
    // COleDateTime counts weekdays from 1 for Sunday to 7 for Saturday, and the bar's first day
    // must lie in that range for the search below to end. It goes back at most six days, and none
    // if the month starts on that weekday.
    const int firstDay = m_dayBar.GetFirstDayOfWeek();
    while (day.GetDayOfWeek() != firstDay) {
        day -= kCalendarOneDay;
    }
    BOOL inMonth = FALSE;
    for (CGXBDayBox& box : m_days) {
        day = NormalizeDate(day);
        // Each first of a month flips the flag, on for the shown month and off for the next. For
        // June 2024 with weeks from Sunday, box 0 is 26 May, box 6 is 1 June and turns it on, and
        // box 36 is 1 July and turns it off.
        if (day.GetDay() == 1) {
            inMonth = !inMonth;
        }
        box.SetDayDate(day);
        box.SetFlags(inMonth ? m_inMonthFlags : m_otherMonthFlags);
        box.SetOtherMonth(!inMonth);
        box.SetMarked(IsMarked(day), FALSE);
        if (m_hasSelection && m_selection == day) {
            // A selection among the shown days takes the focus from the displayed date, so the
            // space key acts on it.
            m_focusDate = m_selection;
            box.SetSelected(TRUE, FALSE);
        } else {
            box.SetSelected(FALSE, FALSE);
        }
        day += kCalendarOneDay;
    }
}

CGXBDayBox* CGXBCalendar::DayBoxAt(POINT point) {
    for (CGXBDayBox& box : m_days) {
        if (box.HitTest(point)) {
            return &box;
        }
    }
    return nullptr;
}

void CGXBCalendar::PostToNotify(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_notify && m_notify->GetSafeHwnd()) {
        // Posted, so the receiver runs after the calendar has finished its own change. An lParam
        // may point to a day box inside this object, so the calendar must outlive the messages it
        // has posted.
        m_notify->PostMessage(message, wParam, lParam);
    }
}

void CGXBCalendar::Accept(WPARAM wParam, LPARAM lParam) {
    PostToNotify(GXBCAL_ACCEPT, wParam, lParam);
    Dismiss();
}

void CGXBCalendar::Cancel(WPARAM wParam, LPARAM lParam) {
    PostToNotify(GXBCAL_CANCEL, wParam, lParam);
    Dismiss();
}

void CGXBCalendar::Dismiss() {
    if (GetSafeHwnd()) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CGXBCalendar::SelectDate(const CTime& date, BOOL select) {
    return SelectDate(COleDateTime(date.GetTime()), select);
}

BOOL CGXBCalendar::SelectDate(COleDateTime date, BOOL select) {
    date = NormalizeDate(date);
    if (select) {
        m_selection = date;
        m_hasSelection = TRUE;
        m_focusDate = date;
    } else {
        m_hasSelection = FALSE;
    }
    for (CGXBDayBox& box : m_days) {
        // A date that is not shown matches no box: it is stored, but m_currentDay stays and no
        // message goes out. This is why MoveSelection changes the month before it selects.
        if (*box.GetDayDate() == date) {
            box.SetSelected(select, TRUE);
            // The current day is set for a deselection as well, so a current day need not be a
            // selected one.
            m_currentDay = &box;
            if (m_created) {
                PostToNotify(GXBCAL_SELCHANGE, select, reinterpret_cast<LPARAM>(&box));
            }
            if (m_style & GXBCS_ACCEPTONSELECT) {
                PostToNotify(GXBCAL_ACCEPT, select, reinterpret_cast<LPARAM>(&box));
            }
        } else if (box.IsSelected()) {
            box.SetSelected(FALSE, TRUE);
        }
    }
    if (m_created && GetSafeHwnd()) {
        SetFocus();
    }
    return TRUE;
}

BOOL CGXBCalendar::ToggleSelectDate(const CTime& date) {
    COleDateTime ole(date.GetTime());
    return ToggleSelectDate(ole);
}

BOOL CGXBCalendar::ToggleSelectDate(COleDateTime& date) {
    date = NormalizeDate(date);
    for (CGXBDayBox& box : m_days) {
        if (*box.GetDayDate() == date) {
            SelectDate(date, !box.IsSelected());
            if (m_style & GXBCS_ACCEPTONSELECT) {
                Accept();
            }
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CGXBCalendar::MarkDate(const CTime& date, BOOL mark) {
    COleDateTime ole(date.GetTime());
    return MarkDate(ole, mark);
}

BOOL CGXBCalendar::MarkDate(COleDateTime& date, BOOL mark) {
    date = NormalizeDate(date);
    for (CGXBDayBox& box : m_days) {
        if (*box.GetDayDate() == date) {
            box.SetMarked(mark, TRUE);
            PostToNotify(GXBCAL_MARKCHANGE, mark, reinterpret_cast<LPARAM>(&box));
        }
    }
    // The list is updated even when no box shows the date; LayoutMonth then marks the box once
    // that month comes up.
    if (mark) {
        AddMark(date);
    } else {
        RemoveMark(date);
    }
    return TRUE;
}

BOOL CGXBCalendar::ToggleMarkDate(const CTime& date) {
    COleDateTime ole(date.GetTime());
    return ToggleMarkDate(ole);
}

BOOL CGXBCalendar::ToggleMarkDate(COleDateTime& date) {
    date = NormalizeDate(date);
    for (CGXBDayBox& box : m_days) {
        if (*box.GetDayDate() == date) {
            MarkDate(date, !box.IsMarked());
            break;
        }
    }
    return TRUE;
}

BOOL CGXBCalendar::AddMark(const COleDateTime& date) {
    auto at = m_marks.begin();
    while (at != m_marks.end() && *at < date) {
        ++at;
    }
    // The search stopped at the first mark not before the date, so a duplicate can only be here,
    // and inserting here keeps the order.
    if (at != m_marks.end() && *at == date) {
        return FALSE;
    }
    m_marks.insert(at, date);
    return TRUE;
}

void CGXBCalendar::RemoveMark(const COleDateTime& date) {
    m_marks.remove(date);
}

BOOL CGXBCalendar::IsMarked(const COleDateTime& date) const {
    for (const COleDateTime& mark : m_marks) {
        if (mark == date) {
            return TRUE;
        }
        // The marks ascend, so once one lies past the date, the date cannot follow.
        if (date < mark) {
            return FALSE;
        }
    }
    return FALSE;
}
