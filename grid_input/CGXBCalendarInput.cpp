// The calendar's paging and moving of the selection, its keys, its mouse and its other messages.
#include "grid_input/CGXBCalendar.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageBox.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CDC.h"

#include <cmath>

namespace {

// Moves the calendar by keys, mouse and paging buttons, and paints it. The paging methods work out
// a target date, StepTo turns it into a span from the current day or the shown month, and
// MoveSelection or MoveView checks the span against the range before applying it. The paging keys
// pass TRUE and move the selection, while the title's buttons pass FALSE and leave it alone. A
// drag keeps its state in m_tracking, m_restore and m_savedSelection from button down until
// release or cancel.
const COleDateTimeSpan kCalendarInputDay(1.0);

COleDateTimeSpan CalendarSpanOf(const CTimeSpan& span) {
    const LONGLONG s = span.GetTotalSeconds();
    // Each part is the total in its unit less what the larger units cover: 90061 seconds give 1
    // day, 25 - 24 = 1 hour, 1501 - 1500 = 1 minute and 1 second. Division truncates towards zero,
    // so a negative span gives parts that are negative or zero.
    return COleDateTimeSpan(static_cast<LONG>(s / 86400), static_cast<int>(s / 3600 - 24 * (s / 86400)),
                            static_cast<int>(s / 60 - 60 * (s / 3600)), static_cast<int>(s - 60 * (s / 60)));
}

COleDateTime CalendarFirstOfMonth(const COleDateTime& date) {
    return COleDateTime(date.GetYear(), date.GetMonth(), 1, 12, 0, 0);
}

} // namespace

BEGIN_MESSAGE_MAP(CGXBCalendar, CWnd)
ON_WM_PAINT()
ON_WM_NCHITTEST()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOUSEMOVE()
ON_WM_CANCELMODE()
ON_WM_RBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_SYSCOLORCHANGE()
ON_COMMAND(ID_GXBCAL_NEXTMONTH, OnNextMonthButton)
ON_COMMAND(ID_GXBCAL_PREVMONTH, OnPrevMonthButton)
ON_COMMAND(ID_GXBCAL_NEXTYEAR, OnNextYearButton)
ON_COMMAND(ID_GXBCAL_PREVYEAR, OnPrevYearButton)
ON_MESSAGE(GXBCAL_ACCEPT, OnAccept)
ON_MESSAGE(GXBCAL_CANCEL, OnCancelCalendar)
END_MESSAGE_MAP()

// ---- Paging and moving the selection

COleDateTime CGXBCalendar::StepBase(BOOL moveSelection) const {
    // Must be the same date that MoveSelection or MoveView adds the span to, or StepTo would miss
    // its target.
    return moveSelection && m_currentDay ? *m_currentDay->GetDayDate() : m_displayed;
}

BOOL CGXBCalendar::StepTo(const COleDateTime& target, BOOL moveSelection) {
    const COleDateTimeSpan span = target - StepBase(moveSelection);
    return moveSelection ? MoveSelection(span) : MoveView(span);
}

BOOL CGXBCalendar::NextDay(BOOL moveSelection) {
    // Without a current day there is nothing to step from. MoveSelection then beeps and returns
    // FALSE whatever the span, and the other stepping methods use it the same way.
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(1.0));
    }
    return StepTo(StepBase(moveSelection) + kCalendarInputDay, moveSelection);
}

BOOL CGXBCalendar::PrevDay(BOOL moveSelection) {
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(-1.0));
    }
    return StepTo(StepBase(moveSelection) - kCalendarInputDay, moveSelection);
}

BOOL CGXBCalendar::NextWeek(BOOL moveSelection) {
    if (GetSafeHwnd()) {
        SetFocus();
    }
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(7.0));
    }
    return StepTo(StepBase(moveSelection) + COleDateTimeSpan(7.0), moveSelection);
}

BOOL CGXBCalendar::PrevWeek(BOOL moveSelection) {
    if (GetSafeHwnd()) {
        SetFocus();
    }
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(-7.0));
    }
    return StepTo(StepBase(moveSelection) - COleDateTimeSpan(7.0), moveSelection);
}

BOOL CGXBCalendar::NextMonth(BOOL moveSelection) {
    if (GetSafeHwnd()) {
        // Takes the keys back for the calendar, as a paging button may have had the focus when its
        // command led here.
        SetFocus();
    }
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(28.0));
    }
    // No month is shorter than 28 days, so 27 days from the first cannot leave the month, and the
    // loop stops at the next first. From 31 January the steps are 1 January, 28 January and then
    // on to 1 February.
    COleDateTime target = CalendarFirstOfMonth(StepBase(moveSelection)) + COleDateTimeSpan(27.0);
    while (target.GetDay() != 1) {
        target += kCalendarInputDay;
    }
    return StepTo(target, moveSelection);
}

BOOL CGXBCalendar::PrevMonth(BOOL moveSelection) {
    if (GetSafeHwnd()) {
        SetFocus();
    }
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(-28.0));
    }
    // The same steps backwards: from 15 March 2023 they go to 1 March, then 2 February, then 1
    // February.
    COleDateTime target = CalendarFirstOfMonth(StepBase(moveSelection)) - COleDateTimeSpan(27.0);
    while (target.GetDay() != 1) {
        target -= kCalendarInputDay;
    }
    return StepTo(target, moveSelection);
}

BOOL CGXBCalendar::NextYear(BOOL moveSelection) {
    if (GetSafeHwnd()) {
        SetFocus();
    }
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(365.0));
    }
    const COleDateTime base = StepBase(moveSelection);
    // With month 12 and day 31 the range test carries into the next year, so it tests the year
    // being moved to: 2399 passes as 2400, and 2400 is refused.
    if (!IsDateInRange(base.GetYear(), 12, 31)) {
        OnRangeError();
        return FALSE;
    }
    // 29 February has no counterpart in the next year, so 29 February 2024 goes to 28 February
    // 2025. The midnight time does no harm, since SetDate and SelectDate bring the date back to
    // noon.
    const BOOL leapDay = base.GetMonth() == 2 && base.GetDay() == 29;
    const COleDateTime target = leapDay ? COleDateTime(base.GetYear() + 1, 2, 28, 0, 0, 0)
                                        : COleDateTime(base.GetYear() + 1, base.GetMonth(), base.GetDay(), 12, 0, 0);
    return StepTo(target, moveSelection);
}

BOOL CGXBCalendar::PrevYear(BOOL moveSelection) {
    if (GetSafeHwnd()) {
        SetFocus();
    }
    if (moveSelection && !m_currentDay) {
        return MoveSelection(COleDateTimeSpan(-365.0));
    }
    const COleDateTime base = StepBase(moveSelection);
    if (!IsDateInRange(base.GetYear() - 1, 12, 31)) {
        OnRangeError();
        return FALSE;
    }
    const BOOL leapDay = base.GetMonth() == 2 && base.GetDay() == 29;
    const COleDateTime target = leapDay ? COleDateTime(base.GetYear() - 1, 2, 28, 0, 0, 0)
                                        : COleDateTime(base.GetYear() - 1, base.GetMonth(), base.GetDay(), 12, 0, 0);
    return StepTo(target, moveSelection);
}

BOOL CGXBCalendar::SpanInRange(const COleDateTime& from, const COleDateTimeSpan& span) {
    // Splits the days into rough years of 365 and months of 28, enough for a range test: 400 days
    // become 1 year, 35 left, 1 month and 7 days. The uneven month and day go to IsDateInRange,
    // which carries them over. A fraction of a day is dropped.
    const long days = static_cast<long>(std::trunc(static_cast<double>(span)));
    const long years = days / 365;
    const long rest = days - 365 * years;
    const long months = rest / 28;
    const long more = rest - 28 * months;
    return IsDateInRange(from.GetYear() + static_cast<int>(years), from.GetMonth() + static_cast<int>(months),
                         from.GetDay() + static_cast<int>(more));
}

BOOL CGXBCalendar::MoveView(const CTimeSpan& span) {
    return MoveView(CalendarSpanOf(span));
}

BOOL CGXBCalendar::MoveView(const COleDateTimeSpan& span) {
    if (!SpanInRange(m_displayed, span)) {
        OnRangeError();
        return FALSE;
    }
    SetDate(m_displayed + span, TRUE);
    return TRUE;
}

BOOL CGXBCalendar::MoveSelection(const CTimeSpan& span) {
    return MoveSelection(CalendarSpanOf(span));
}

BOOL CGXBCalendar::MoveSelection(const COleDateTimeSpan& span) {
    if (!m_currentDay) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return FALSE;
    }
    // A copy, because the current day is a box and not a date: SetDate below gives the boxes new
    // dates, and a reference would change with them.
    const COleDateTime from = *m_currentDay->GetDayDate();
    if (!SpanInRange(from, span)) {
        OnRangeError();
        return FALSE;
    }
    const COleDateTime to = from + span;
    // The month is changed first so that SelectDate finds a box for the new date; within the month
    // the boxes can stay as they are.
    if (to.GetMonth() != from.GetMonth() || to.GetYear() != from.GetYear()) {
        SetDate(to, TRUE);
    }
    SelectDate(to, TRUE);
    return TRUE;
}

// ---- Keys

void CGXBCalendar::SelectFromKey(const COleDateTime& date) {
    SelectDate(date, TRUE);
}

void CGXBCalendar::OnKeyDown(UINT key, UINT, UINT) {
    if (!(m_style & GXBCS_KEYBOARD)) {
        return;
    }
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
    switch (key) {
    case VK_CANCEL:
    case VK_ESCAPE:
        Cancel();
        break;
    case VK_RETURN:
        // Enter without a current day has nothing to accept, so it counts as cancelling.
        if (m_currentDay) {
            Accept();
        } else {
            Cancel();
        }
        break;
    case VK_SPACE: {
        // ToggleSelectDate normalises its argument in place, and SelectDate sets m_focusDate on
        // the way, so a copy is passed.
        COleDateTime focus = m_focusDate;
        ToggleSelectDate(focus);
        break;
    }
    case VK_HOME:
        SelectFromKey(CalendarFirstOfMonth(m_displayed));
        break;
    case VK_END: {
        // The 28th exists in each month, and four days later is always the next month. For June
        // this gives 2 July, and the loop steps back to the 30th.
        COleDateTime last = COleDateTime(m_displayed.GetYear(), m_displayed.GetMonth(), 28, 12, 0, 0) +
                            COleDateTimeSpan(4.0);
        while (last.GetMonth() != m_displayed.GetMonth()) {
            last -= kCalendarInputDay;
        }
        SelectFromKey(last);
        break;
    }
    case VK_PRIOR:
        ctrl ? PrevYear(TRUE) : PrevMonth(TRUE);
        break;
    case VK_NEXT:
        ctrl ? NextYear(TRUE) : NextMonth(TRUE);
        break;
    case VK_LEFT:
    case VK_NUMPAD4:
        ctrl ? PrevMonth(TRUE) : PrevDay(TRUE);
        break;
    case VK_RIGHT:
    case VK_NUMPAD6:
        ctrl ? NextMonth(TRUE) : NextDay(TRUE);
        break;
    case VK_UP:
    case VK_NUMPAD8:
        ctrl ? PrevYear(TRUE) : PrevWeek(TRUE);
        break;
    case VK_DOWN:
    case VK_NUMPAD2:
        ctrl ? NextYear(TRUE) : NextWeek(TRUE);
        break;
    default:
        break;
    }
    // Accept and Cancel have by now hidden the window through Dismiss, not destroyed it, so the
    // default handling still has a window to work on.
    Default();
}

// ---- Mouse

void CGXBCalendar::OnLButtonDown(UINT flags, CPoint point) {
    Default();
    CGXBDayBox* box = DayBoxAt(point);
    if (!box) {
        return;
    }
    // Both values are taken before the box sees the click, which can change the selection. An old
    // selection outside the shown month is not brought back.
    m_restore = m_selection.GetStatus() == COleDateTime::valid &&
                m_selection.GetMonth() == m_displayed.GetMonth() && m_selection.GetYear() == m_displayed.GetYear();
    m_savedSelection = m_selection;
    box->OnClick(flags, point);
    if (box->IsSelected() && (m_style & GXBCS_DRAGSELECT)) {
        SetCapture();
        m_tracking = TRUE;
    }
}

void CGXBCalendar::OnMouseMove(UINT flags, CPoint point) {
    Default();
    if (!m_tracking) {
        return;
    }
    CGXBDayBox* box = DayBoxAt(point);
    if (box) {
        // Skipping a box that is already selected keeps small moves inside one day from clicking
        // it again and again.
        if (!box->IsSelected()) {
            box->OnClick(flags, point);
        }
        return;
    }
    CRect client;
    GetClientRect(&client);
    // Leaving the window drops the selection for the time being, while the title and the bar,
    // which are inside it, leave it as it was. Dragging back over a day clicks that day's box.
    if (!client.PtInRect(point) && m_currentDay && m_currentDay->IsSelected()) {
        SelectDate(*m_currentDay->GetDayDate(), FALSE);
    }
}

void CGXBCalendar::OnLButtonUp(UINT flags, CPoint point) {
    Default();
    if (!m_tracking) {
        return;
    }
    m_tracking = FALSE;
    ::ReleaseCapture();
    CGXBDayBox* box = DayBoxAt(point);
    if (box) {
        box->OnClick(flags, point);
    }
    CRect client;
    GetClientRect(&client);
    // A release inside the window counts even off the day boxes. One outside abandons the drag and
    // puts the old selection back.
    if (box || client.PtInRect(point)) {
        if (m_style & GXBCS_ACCEPTONCLICK) {
            Accept();
        }
    } else if (m_restore) {
        SelectDate(m_savedSelection, TRUE);
    }
}

void CGXBCalendar::OnCancelMode() {
    Default();
    if (!m_tracking) {
        return;
    }
    m_tracking = FALSE;
    ::ReleaseCapture();
    // An interrupted drag ends like a release outside the window, and nothing is accepted.
    if (m_restore) {
        SelectDate(m_savedSelection, TRUE);
    }
}

void CGXBCalendar::OnLButtonDblClk(UINT flags, CPoint point) {
    Default();
    for (CGXBDayBox& box : m_days) {
        if (box.HitTest(point)) {
            box.OnDblClk(flags, point);
        }
    }
}

void CGXBCalendar::OnRButtonDown(UINT flags, CPoint point) {
    Default();
    for (CGXBDayBox& box : m_days) {
        if (box.HitTest(point)) {
            box.OnRClick(flags, point);
        }
    }
}

UINT CGXBCalendar::OnNcHitTest(CPoint) {
    const UINT hit = static_cast<UINT>(Default());
    // The codes from HTLEFT to HTBORDER cover the edges and corners. Reporting them as client area
    // keeps the user from sizing the window by its border.
    if (!(m_style & GXBCS_SIZABLE) && hit >= HTLEFT && hit <= HTBORDER) {
        return HTCLIENT;
    }
    return hit;
}

// ---- Painting and the other messages

void CGXBCalendar::OnPaint() {
    CPaintDC dc(this);
    auto visible = [&dc](const CRect& inclusive) {
        // The parts' rectangles include their last pixel while GDI leaves out right and bottom, so
        // one is added; otherwise a repaint of just that last row or column would skip the part.
        const CRect r(inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1);
        return dc.RectVisible(&r);
    };
    CFont* old = dc.SelectObject(&m_titleFont);
    if (visible(m_title.GetRect())) {
        m_title.Draw(&dc);
    }
    dc.SelectObject(&m_barFont);
    if (visible(m_dayBar.GetRect())) {
        m_dayBar.Draw(&dc);
    }
    dc.SelectObject(&m_dayFont);
    for (CGXBDayBox& box : m_days) {
        if (visible(box.GetRect())) {
            box.Draw(&dc);
        }
    }
    if (old) {
        // The fonts belong to the calendar and must not stay selected in the DC, since FitFonts
        // deletes and remakes them.
        dc.SelectObject(old);
    }
}

void CGXBCalendar::OnSysColorChange() {
    GridSysColorCache::Refresh();
    LoadSysColors();
    Default();
}

void CGXBCalendar::OnNextMonthButton() {
    // FALSE moves the view: the stored selection is kept and shows again when its month comes
    // back.
    NextMonth(FALSE);
}

void CGXBCalendar::OnPrevMonthButton() {
    PrevMonth(FALSE);
}

void CGXBCalendar::OnNextYearButton() {
    NextYear(FALSE);
}

void CGXBCalendar::OnPrevYearButton() {
    PrevYear(FALSE);
}

LRESULT CGXBCalendar::OnAccept(WPARAM wParam, LPARAM lParam) {
    // The message is passed on to the notify window with its parameters unchanged. That window
    // must not be the calendar itself, or the message would keep coming back here.
    Accept(wParam, lParam);
    return 0;
}

LRESULT CGXBCalendar::OnCancelCalendar(WPARAM wParam, LPARAM lParam) {
    Cancel(wParam, lParam);
    return 0;
}
