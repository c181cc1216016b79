// The month calendar: a title with the month and year and its paging buttons, a bar of weekday names and
// six weeks of day boxes. One day can be selected, with the mouse or the keys, days can be marked with the
// right button, and months and years can be paged. What happens is posted to the notify window (the
// parent): a changed selection or mark, and acceptance (Enter, a double-click, or as the style asks) or
// cancellation (Escape). Accepting or cancelling hides the calendar; its owner deletes it.
#pragma once

#include "grid_input/CGXBCalTitle.h"
#include "grid_input/CGXBDayBar.h"
#include "grid_input/CGXBDayBox.h"
#include "grid_input/GridCalendarDefs.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/CTime.h"
#include "platform/base/CTimeSpan.h"
#include "platform/framework/CWnd.h"

#include <list>

class CGXBCalendar : public CWnd {
    DECLARE_DYNCREATE(CGXBCalendar)

public:
    static constexpr int kDayCount = 42;

    CGXBCalendar();
    ~CGXBCalendar() override;

    using CWnd::Create;
    // A child window (or, with WS_POPUP in the style, a pop-up owned by the parent) laid out in the rectangle,
    // which grows to what the parts need under GXBCS_AUTOSIZE. The parent is the notify window.
    virtual BOOL Create(DWORD style, const RECT* rect, CWnd* parent, UINT id, void* context = nullptr);

    // Each moves the selection (TRUE) or the view (FALSE).
    virtual BOOL NextDay(BOOL moveSelection);
    virtual BOOL PrevDay(BOOL moveSelection);
    virtual BOOL NextWeek(BOOL moveSelection);
    virtual BOOL PrevWeek(BOOL moveSelection);
    virtual BOOL NextMonth(BOOL moveSelection);
    virtual BOOL PrevMonth(BOOL moveSelection);
    virtual BOOL NextYear(BOOL moveSelection);
    virtual BOOL PrevYear(BOOL moveSelection);
    // The selection moved from the current day by the span; another month is shown when it leaves the
    // current day's month. FALSE (with a beep) without a current day or outside the calendar's range.
    virtual BOOL MoveSelection(const CTimeSpan& span);
    virtual BOOL MoveSelection(const COleDateTimeSpan& span);
    // The shown month moved by the span.
    virtual BOOL MoveView(const CTimeSpan& span);
    virtual BOOL MoveView(const COleDateTimeSpan& span);
    // The forms taking a reference normalise the caller's date in place.
    virtual BOOL MarkDate(const CTime& date, BOOL mark);
    virtual BOOL MarkDate(COleDateTime& date, BOOL mark);
    virtual BOOL SelectDate(const CTime& date, BOOL select);
    virtual BOOL SelectDate(COleDateTime date, BOOL select);
    // Whether the date was among the shown days.
    virtual BOOL ToggleSelectDate(const CTime& date);
    virtual BOOL ToggleSelectDate(COleDateTime& date);
    virtual BOOL ToggleMarkDate(const CTime& date);
    virtual BOOL ToggleMarkDate(COleDateTime& date);
    // The calendar's range, 1400 to 2400; the month and day may run past their ends.
    virtual BOOL IsDateInRange(int year, int month, int day);
    virtual void LoadSysColors();
    virtual void OnRangeError();
    virtual UINT GetClassStyle();

    // Shows the month of the date (refused after creation under GXBCS_FIXEDMONTH, and outside the range).
    BOOL SetDate(const COleDateTime& date, BOOL redraw);
    const COleDateTime& GetDate() const { return m_displayed; }
    CGXBDayBox* GetCurrentDay() const { return m_currentDay; }
    // The current day box's date; test GetCurrentDay first.
    const COleDateTime* GetCurrentDayDate() const { return m_currentDay->GetDayDate(); }
    // The stored selection, which outlives a deselection; FALSE when nothing is selected.
    BOOL GetSelection(COleDateTime& date) const {
        date = m_selection;
        return m_hasSelection;
    }
    const COleDateTime& GetFocusDate() const { return m_focusDate; }
    BOOL IsMarked(const COleDateTime& date) const;

    void SetAutoSize(BOOL on);
    BOOL SetCalendarStyle(DWORD style) {
        m_style = style;
        return TRUE;
    }
    DWORD GetCalendarStyle() const { return m_style; }
    BOOL SetInMonthDayFlags(DWORD flags) {
        m_inMonthFlags = flags;
        return TRUE;
    }
    DWORD GetInMonthDayFlags() const { return m_inMonthFlags; }
    BOOL SetOtherMonthDayFlags(DWORD flags) {
        m_otherMonthFlags = flags;
        return TRUE;
    }
    DWORD GetOtherMonthDayFlags() const { return m_otherMonthFlags; }
    // The notify window gets the calendar's messages; Create makes it the parent.
    void SetNotifyWindow(CWnd* window) { m_notify = window; }

    CGXBDayBox& DayBox(int index) { return m_days[index]; }
    CGXBCalTitle& Title() { return m_title; }
    CGXBDayBar& DayBar() { return m_dayBar; }
    CFont& GetTitleFont() { return m_titleFont; }
    CFont& GetBarFont() { return m_barFont; }
    CFont& GetDayFont() { return m_dayFont; }
    // The first box whose rectangle holds the point, or null.
    CGXBDayBox* DayBoxAt(POINT point);

    // The date at 12:00 of its day; dates that are not valid stay as they are.
    static COleDateTime NormalizeDate(const COleDateTime& date);

protected:
    void LayoutMonth();
    void LayoutTitle();
    void LayoutDayBar();
    void LayoutDays();
    // Grows the rectangle to the parts' size under GXBCS_AUTOSIZE.
    void CalcSize(CRect& rect, CDC* dc = nullptr);
    void InitFonts();
    void FitFonts(CDC* dc = nullptr);
    BOOL AddMark(const COleDateTime& date);
    void RemoveMark(const COleDateTime& date);
    void ClearMarks() { m_marks.clear(); }
    // Posts the message to the notify window and hides the calendar.
    void Accept(WPARAM wParam = 0, LPARAM lParam = 0);
    // Hides the calendar once it has answered.
    virtual void Dismiss();
    void Cancel(WPARAM wParam = 0, LPARAM lParam = 0);
    void PostToNotify(UINT message, WPARAM wParam, LPARAM lParam);
    // The span's range test against a date, as the calendar pages.
    BOOL SpanInRange(const COleDateTime& from, const COleDateTimeSpan& span);
    BOOL StepTo(const COleDateTime& target, BOOL moveSelection);
    COleDateTime StepBase(BOOL moveSelection) const;
    void SelectFromKey(const COleDateTime& date);

    void OnPaint();
    UINT OnNcHitTest(CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnCancelMode();
    void OnRButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysColorChange();
    void OnNextMonthButton();
    void OnPrevMonthButton();
    void OnNextYearButton();
    void OnPrevYearButton();
    LRESULT OnAccept(WPARAM wParam, LPARAM lParam);
    LRESULT OnCancelCalendar(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    CGXBDayBar m_dayBar;
    CGXBCalTitle m_title;
    int m_borderWidth = 2;
    CWnd* m_notify = nullptr;
    // The window that owns a pop-up calendar.
    CWnd* m_popupOwner = nullptr;
    BOOL m_created = FALSE;
    COleDateTime m_displayed;
    COleDateTime m_selection;
    BOOL m_hasSelection = FALSE;
    COleDateTime m_focusDate;
    CGXBDayBox m_days[kDayCount];
    CGXBDayBox* m_currentDay = nullptr;
    BOOL m_tracking = FALSE;
    BOOL m_restore = FALSE;
    COleDateTime m_savedSelection;
    // Ascending, without duplicates.
    std::list<COleDateTime> m_marks;
    LOGFONTW m_titleLogFont{};
    LOGFONTW m_barLogFont{};
    LOGFONTW m_dayLogFont{};
    CFont m_titleFont;
    CFont m_barFont;
    CFont m_dayFont;
    COLORREF m_textColor = 0;
    COLORREF m_grayColor = 0;
    DWORD m_otherMonthFlags = kCalendarOtherMonthFlags;
    DWORD m_inMonthFlags = kCalendarInMonthFlags;
    DWORD m_style = kCalendarDefaultStyle;
};
