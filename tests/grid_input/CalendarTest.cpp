// The month calendar in a window: the six weeks of a month, the range it pages within, moving the selection
// and the view, the keys, the mouse (clicks, drags, double-clicks, the right button), the marks, the messages
// to the notify window, and the pop-up form's placement and its answer when it loses the activation.
#include "grid_input/CGXBCalendar.h"
#include "grid_input/CGXBPopupCalendar.h"
#include "platform/base/CodePage.h"
#include "platform/base/Locale.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/gdi/RecordingDC.h"
#include "support/CStringPrinter.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <string>

namespace gridinputtest {
namespace {

// Noon is the time the day boxes carry. IndexOf compares whole date-times with ==, so a date built
// with another hour would match no box.
COleDateTime Day(int year, int month, int day) {
    return COleDateTime(year, month, day, 12, 0, 0);
}

// Month and day are not padded, so expected strings read "2015-2-1", not "2015-02-01".
std::string Text(const COleDateTime& date) {
    return std::to_string(date.GetYear()) + "-" + std::to_string(date.GetMonth()) + "-" +
           std::to_string(date.GetDay());
}

// Drives a real calendar window by messages and records what its notify window receives. Selection
// and current day are told apart on purpose: the selection is a date, the current day is a box on
// view, and the two can differ.
class CalendarTest : public ::testing::Test {
protected:
    // A member initialiser cannot assert, so the locale call's result is kept in pinned and
    // checked here. A failure stops the test before its body runs.
    void SetUp() override { ASSERT_TRUE(pinned); }

    // A calendar of the style showing the date, a child of the notify window.
    void Make(DWORD style, const COleDateTime& shown) {
        // Style and date go in before the window exists. The assertions in here leave only Make
        // when they fail, not the test that called it.
        calendar.SetCalendarStyle(style);
        ASSERT_TRUE(calendar.SetDate(shown, FALSE));
        const CRect where(10, 10, 290, 250);
        ASSERT_TRUE(calendar.Create(WS_VISIBLE, &where, &notify, 7));
        // What creating the window posted is delivered and then dropped, so a test counts only the
        // messages it causes itself.
        DrainMessages();
        notify.received.clear();
    }
    // Gives the first box with the date, or -1 when the view does not contain it. The answer holds
    // only until the view changes, because the boxes are reused for other dates.
    int IndexOf(const COleDateTime& date) {
        for (int i = 0; i < CGXBCalendar::kDayCount; ++i) {
            if (*calendar.DayBox(i).GetDayDate() == date) {
                return i;
            }
        }
        return -1;
    }
    // A function that returns a value cannot use ASSERT, so a missing date is reported with EXPECT
    // and answered with a point outside the client area.
    CPoint CentreOf(const COleDateTime& date) {
        const int index = IndexOf(date);
        EXPECT_GE(index, 0) << Text(date) << " is not shown";
        return index >= 0 ? calendar.DayBox(index).GetRect().CenterPoint() : CPoint(-1, -1);
    }
    // Sent straight to the calendar in client coordinates, so the result is there on return. A
    // coordinate such as -20 travels as the low 16 bits of its word and relies on the receiver
    // extending the sign.
    void Mouse(UINT message, CPoint point, WPARAM flags = MK_LBUTTON) {
        calendar.SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    // The release carries no MK_LBUTTON because the button is already up by then. Draining
    // afterwards delivers what the click posted.
    void Click(const COleDateTime& date) {
        const CPoint at = CentreOf(date);
        Mouse(WM_LBUTTONDOWN, at);
        Mouse(WM_LBUTTONUP, at, 0);
        DrainMessages();
    }
    // Only the key-down is sent, with a repeat count of 1. Modifiers are not part of it; a test
    // that needs Ctrl holds it with HeldKeys around the call.
    void Key(UINT key) {
        calendar.SendMessage(WM_KEYDOWN, key, 1);
        DrainMessages();
    }
    std::string Selected() {
        COleDateTime date;
        return calendar.GetSelection(date) ? Text(date) : "none";
    }
    // The box is checked first, since without a current day there is no date to dereference.
    std::string Current() {
        return calendar.GetCurrentDay() ? Text(*calendar.GetCurrentDayDate()) : "none";
    }

    // Before the calendar: its weekday bar takes the first day of the week when it is made.
    const bool pinned = DolivaSetUserLocale(kLocaleEnglishUS);
    // Declared ahead of the calendar and so destroyed after it: the parent window outlives its
    // child.
    Recorder notify;
    CGXBCalendar calendar;
    // Counts over the whole test, so later expectations include the beeps of earlier steps.
    BeepCounter beeps;
};

TEST_F(CalendarTest, SixWeeksFromTheFirstDayOfTheWeekWithTheOtherMonthsGreyAndFlat) {
    // February 2015 begins on a Sunday and has 28 days: two weeks of March follow.
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    // With the 1st in box 0, box i holds day i + 1 up to box 27. Box 41 is then 41 - 28 = 13 days
    // after 1 March, the 14th.
    EXPECT_EQ(Text(*calendar.DayBox(0).GetDayDate()), "2015-2-1");
    EXPECT_EQ(Text(*calendar.DayBox(27).GetDayDate()), "2015-2-28");
    EXPECT_EQ(Text(*calendar.DayBox(28).GetDayDate()), "2015-3-1");
    EXPECT_EQ(Text(*calendar.DayBox(41).GetDayDate()), "2015-3-14");
    EXPECT_FALSE(calendar.DayBox(27).IsOtherMonth());
    EXPECT_TRUE(calendar.DayBox(28).IsOtherMonth());
    EXPECT_EQ(calendar.DayBox(3).GetFlags(), kCalendarInMonthFlags);
    EXPECT_EQ(calendar.DayBox(30).GetFlags(), kCalendarOtherMonthFlags);
    EXPECT_EQ(calendar.Title().GetText(), CString(u"February 2015"));
    // A month beginning mid-week starts with the end of the month before.
    ASSERT_TRUE(calendar.SetDate(Day(2024, 5, 20), TRUE));
    // 1 May 2024 is a Wednesday, so Sunday to Tuesday, boxes 0 to 2, hold 28 to 30 April.
    EXPECT_EQ(Text(*calendar.DayBox(0).GetDayDate()), "2024-4-28");
    EXPECT_EQ(Text(*calendar.DayBox(3).GetDayDate()), "2024-5-1");
    EXPECT_TRUE(calendar.DayBox(2).IsOtherMonth());
}

// A locale whose week starts on Monday names the days in its language; the weeks still run from Sunday.
// The weekday bar writes its names in the calendar's bar font, whatever font the DC had.
TEST_F(CalendarTest, TheDayBarWritesInTheBarFont) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    LOGFONTW bar{};
    ASSERT_TRUE(calendar.GetBarFont().GetLogFont(&bar));
    // Started after Make, so the painting done while the window was created is not in the log.
    testsupport::DrawingLog drawing;
    HDC hdc = GdiCreateRecordingDC(400, 60);
    CDC dc;
    dc.Attach(hdc);
    // Drawn directly on a fresh DC, not through the calendar's paint, so the bar has to select its
    // font itself.
    calendar.DayBar().Draw(&dc);
    dc.Detach();
    ::DeleteDC(hdc);
    long long height = 0;
    bool written = false;
    // The last font selected before "Sun" is the one it was written in. Stopping there keeps a
    // later selection, such as the old font being put back, from overwriting the height.
    for (const GdiRecord& r : drawing.Records()) {
        if (r.op == "SelectFont") {
            height = r.args[0];
        } else if (r.text == u"Sun") {
            written = true;
            break;
        }
    }
    EXPECT_TRUE(written) << drawing.Dump();
    EXPECT_EQ(height, bar.lfHeight) << drawing.Dump();
}

// A paint draws the title in the title font, the weekday bar in the bar font and the days in the day font,
// each part only where the paint reaches; the days of other months in the grey text colour, the others in
// the window text colour.
TEST_F(CalendarTest, ThePaintDrawsEachPartInItsFontWhereThePaintReaches) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    // A font is recognised by its height, which is also what a SelectFont record holds as its
    // first argument.
    const auto height = [](CFont& font) {
        LOGFONTW logFont{};
        font.GetLogFont(&logFont);
        return static_cast<long long>(logFont.lfHeight);
    };
    const long long titleFont = height(calendar.GetTitleFont());
    const long long barFont = height(calendar.GetBarFont());
    const long long dayFont = height(calendar.GetDayFont());
    // Equal heights would let a wrong font pass unnoticed. Title and bar are not compared with
    // each other, so those two may share a height.
    ASSERT_NE(titleFont, dayFont);
    ASSERT_NE(barFont, dayFont);
    // Each text the calendar writes (not its title's buttons) with the height of the font selected last and
    // its ink: "text height ink".
    const auto written = [&](const testsupport::DrawingLog& drawing) {
        std::vector<std::string> out;
        long long font = 0;
        long long ink = 0;
        // Font and ink are carried along from record to record, because a text record does not
        // hold them. Only records on the calendar's own window count, which leaves out the title's
        // buttons as windows of their own.
        for (const GdiRecord& r : drawing.OnWindow(calendar.GetSafeHwnd())) {
            if (r.op == "SelectFont") {
                font = r.args[0];
            } else if (r.op == "SetTextColor") {
                ink = r.args[0];
            } else if (!r.text.empty()) {
                out.push_back(Utf16ToUtf8(r.text) + " " + std::to_string(font) + " " + std::to_string(ink));
            }
        }
        return out;
    };
    const std::string text = std::to_string(::GetSysColor(COLOR_WINDOWTEXT));
    const std::string grey = std::to_string(::GetSysColor(COLOR_GRAYTEXT));
    {
        testsupport::DrawingLog drawing;
        testsupport::DrawingLog::Paint(calendar.GetSafeHwnd());
        const std::vector<std::string> all = written(drawing);
        // One title, seven weekday names and 42 days, in that order. Entry 0 is the title, 1 to 7
        // are the weekdays, and box i is entry 8 + i.
        ASSERT_EQ(all.size(), 1u + 7u + 42u) << ::testing::PrintToString(all);
        EXPECT_EQ(all[0], "February 2015 " + std::to_string(titleFont) + " " + text);
        EXPECT_EQ(all[1], "Sun " + std::to_string(barFont) + " " + text);
        EXPECT_EQ(all[8], "1 " + std::to_string(dayFont) + " " + text) << "February's first";
        EXPECT_EQ(all[8 + 28], "1 " + std::to_string(dayFont) + " " + grey) << "March's first";
    }
    // Only the box of the 17th needs painting.
    const CRect box = calendar.DayBox(IndexOf(Day(2015, 2, 17))).GetRect();
    // Empties the update region first, so that the rectangle invalidated next is all there is to
    // paint.
    calendar.ValidateRect(nullptr);
    // Staying three pixels inside the box keeps the update region clear of the neighbouring days,
    // which would otherwise be drawn too.
    calendar.InvalidateRect(CRect(box.left + 3, box.top + 3, box.right - 3, box.bottom - 3), FALSE);
    testsupport::DrawingLog drawing;
    // Paints at once, without waiting for the message loop.
    calendar.UpdateWindow();
    EXPECT_EQ(written(drawing), std::vector<std::string>{"17 " + std::to_string(dayFont) + " " + text});
}

TEST_F(CalendarTest, TheWeeksRunFromSundayInAnyLocale) {
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    // Built after the locale changed, unlike the fixture's calendar, so its weekday bar is made
    // under the German locale. It needs no window: SetDate alone fills the boxes.
    CGXBCalendar german;
    german.SetDate(Day(2015, 2, 17), FALSE);
    EXPECT_EQ(german.DayBar().GetFirstDayOfWeek(), 1);
    // 1 February 2015 is a Sunday. Weeks starting on Monday would put 26 January in box 0 instead.
    EXPECT_EQ(Text(*german.DayBox(0).GetDayDate()), "2015-2-1");
    EXPECT_EQ(Text(*german.DayBox(6).GetDayDate()), "2015-2-7");
}

TEST_F(CalendarTest, TheRangeRunsFromDecember1399To2400) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    // These four answers agree with year + month/12 + day/(12 * 28) lying between 1400 and 2401.
    // December lifts 1399 just past 1400, June only to about 1399.5; 27 November 2400 stays just
    // under 2401, and the 28th reaches it exactly.
    EXPECT_TRUE(calendar.IsDateInRange(1399, 12, 1));
    EXPECT_FALSE(calendar.IsDateInRange(1399, 6, 1));
    EXPECT_TRUE(calendar.IsDateInRange(2400, 11, 27));
    EXPECT_FALSE(calendar.IsDateInRange(2400, 11, 28)); // the day counts in 28ths of a month
    // A refused date beeps once and leaves the shown date as it was.
    EXPECT_FALSE(calendar.SetDate(Day(1399, 6, 1), TRUE));
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_EQ(Text(calendar.GetDate()), "2015-2-17");
    // Paging a year is refused from any day of 2400 forwards and from before 1400 backwards.
    ASSERT_TRUE(calendar.SetDate(Day(2400, 1, 5), TRUE));
    EXPECT_FALSE(calendar.NextYear(FALSE));
    ASSERT_TRUE(calendar.SetDate(Day(1399, 12, 5), TRUE));
    EXPECT_FALSE(calendar.PrevYear(FALSE));
    EXPECT_EQ(Text(calendar.GetDate()), "1399-12-5");
    // One beep from the refused SetDate and one from each refused year step.
    EXPECT_EQ(beeps.Count(), 3u);
}

TEST_F(CalendarTest, MovingTheSelectionAcrossMonthsAndYears) {
    Make(kCalendarDefaultStyle, Day(2016, 1, 31));
    // Without a current day there is nothing to move.
    EXPECT_FALSE(calendar.NextDay(TRUE));
    EXPECT_EQ(beeps.Count(), 1u);
    calendar.SelectDate(Day(2016, 1, 31), TRUE);
    // A month step with the selection goes to the first of the next month, not to the same day, so
    // the 31st needs no clamping. The view follows.
    EXPECT_TRUE(calendar.NextMonth(TRUE));
    EXPECT_EQ(Selected(), "2016-2-1");
    EXPECT_EQ(Text(calendar.GetDate()), "2016-2-1");
    // End in February of a leap year, then a year on from the 29th.
    Key(VK_END);
    EXPECT_EQ(Selected(), "2016-2-29");
    EXPECT_TRUE(calendar.NextYear(TRUE));
    // 2017 has no 29 February, so the year step falls back to the 28th.
    EXPECT_EQ(Selected(), "2017-2-28");
    Key(VK_HOME);
    EXPECT_EQ(Selected(), "2017-2-1");
    // One day back from the 1st crosses into January and takes the view along.
    Key(VK_LEFT);
    EXPECT_EQ(Selected(), "2017-1-31");
    EXPECT_EQ(Text(calendar.GetDate()), "2017-1-31");
    Key(VK_DOWN);
    // Down is a week: 31 January plus 7 days is 7 February.
    EXPECT_EQ(Selected(), "2017-2-7");
    Key(VK_NEXT);
    EXPECT_EQ(Selected(), "2017-3-1");
    {
        // With Ctrl held, Up, Down and Page Up step by a year instead of a week or a month. The
        // key is held only to the end of this block.
        gridtest::HeldKeys ctrl({VK_CONTROL});
        Key(VK_UP);
        EXPECT_EQ(Selected(), "2016-3-1");
        Key(VK_DOWN);
        EXPECT_EQ(Selected(), "2017-3-1");
        Key(VK_PRIOR);
    }
    EXPECT_EQ(Selected(), "2016-3-1");
    // The view pages without touching the selection.
    EXPECT_TRUE(calendar.PrevMonth(FALSE));
    EXPECT_EQ(Text(calendar.GetDate()), "2016-2-1");
    EXPECT_EQ(Selected(), "2016-3-1");
}

TEST_F(CalendarTest, SelectingADayNotShownKeepsTheCurrentDayAndPostsNothing) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    calendar.SelectDate(Day(2015, 2, 10), TRUE);
    DrainMessages();
    ASSERT_EQ(notify.Of(GXBCAL_SELCHANGE).size(), 1u);
    // For a day that is on view, the message carries 1 in wParam.
    EXPECT_EQ(notify.Of(GXBCAL_SELCHANGE)[0].wParam, 1u);
    notify.received.clear();
    // February's view ends on 14 March, so 1 July has no box. The selected date changes, but no
    // box can become current, the view stays, and nothing is told to the notify window.
    calendar.SelectDate(Day(2015, 7, 1), TRUE);
    DrainMessages();
    EXPECT_EQ(Selected(), "2015-7-1");
    EXPECT_EQ(Current(), "2015-2-10");
    EXPECT_TRUE(notify.received.empty());
    EXPECT_EQ(Text(calendar.GetDate()), "2015-2-17");
}

TEST_F(CalendarTest, EnterAcceptsTheCurrentDayOrElseCancels) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    // Make shows a date without selecting it, so there is no current day to accept, and Enter
    // cancels and hides the calendar.
    Key(VK_RETURN);
    EXPECT_EQ(notify.Of(GXBCAL_CANCEL).size(), 1u);
    EXPECT_TRUE(notify.Of(GXBCAL_ACCEPT).empty());
    EXPECT_FALSE(calendar.IsWindowVisible());
    calendar.ShowWindow(SW_SHOW);
    // Dropping the first cancel lets the last expectation count the one from Escape alone.
    notify.received.clear();
    Key(VK_RIGHT); // no current day yet: a beep
    EXPECT_EQ(beeps.Count(), 1u);
    calendar.SelectDate(Day(2015, 2, 17), TRUE);
    Key(VK_RETURN);
    EXPECT_EQ(notify.Of(GXBCAL_ACCEPT).size(), 1u);
    Key(VK_ESCAPE);
    EXPECT_EQ(notify.Of(GXBCAL_CANCEL).size(), 1u);
}

TEST_F(CalendarTest, WithoutTheKeyboardStyleKeysDoNothing) {
    Make(kCalendarDefaultStyle & ~GXBCS_KEYBOARD, Day(2015, 2, 17));
    calendar.SelectDate(Day(2015, 2, 17), TRUE);
    DrainMessages();
    // Selecting the day posted its own change message, which would spoil the check for silence
    // below.
    notify.received.clear();
    Key(VK_RIGHT);
    Key(VK_RETURN);
    // Had the keys worked, Right would have moved this to the 18th and Enter would have posted an
    // accept.
    EXPECT_EQ(Selected(), "2015-2-17");
    EXPECT_TRUE(notify.received.empty());
}

TEST_F(CalendarTest, SpaceTogglesAndAcceptOnSelectAcceptsTwice) {
    Make(kCalendarDefaultStyle | GXBCS_ACCEPTONSELECT, Day(2015, 2, 17));
    COleDateTime date = Day(2015, 2, 12);
    EXPECT_TRUE(calendar.ToggleSelectDate(date));
    DrainMessages();
    const std::vector<Received> accepts = notify.Of(GXBCAL_ACCEPT);
    // One toggle brings two accepts under this style: the first with 1 and the address of the
    // chosen day box, the second with zeros. A receiver has to cope with both.
    ASSERT_EQ(accepts.size(), 2u);
    EXPECT_EQ(accepts[0].wParam, 1u);
    EXPECT_EQ(accepts[0].lParam, reinterpret_cast<LPARAM>(&calendar.DayBox(IndexOf(date))));
    EXPECT_EQ(accepts[1].wParam, 0u);
    EXPECT_EQ(accepts[1].lParam, 0);
    // Space toggles the focus date: off again.
    calendar.ShowWindow(SW_SHOW);
    // Without accept-on-select, the space key below only toggles.
    calendar.SetCalendarStyle(kCalendarDefaultStyle);
    Key(VK_SPACE);
    EXPECT_EQ(Selected(), "none");
    EXPECT_FALSE(calendar.DayBox(IndexOf(date)).IsSelected());
}

// The double click that follows a click on a day keeps the day the click chose, and accepts it.
TEST_F(CalendarTest, ADoubleClickKeepsTheDayItsFirstClickChoseAndAccepts) {
    Make(kCalendarDefaultStyle | GXBCS_ACCEPTONCLICK, Day(2015, 2, 17));
    const CPoint at = CentreOf(Day(2015, 2, 12));
    Mouse(WM_LBUTTONDOWN, at);
    Mouse(WM_LBUTTONUP, at, 0);
    ASSERT_EQ(Selected(), "2015-2-12");
    // Windows sends a double-click message in place of the second button-down. A plain second
    // click would toggle the day off, so this message must not be handled as one.
    Mouse(WM_LBUTTONDBLCLK, at);
    Mouse(WM_LBUTTONUP, at, 0);
    DrainMessages();
    EXPECT_EQ(Selected(), "2015-2-12");
    // Checked for presence, not for a number, as the first click's release may accept too under
    // this style.
    EXPECT_FALSE(notify.Of(GXBCAL_ACCEPT).empty());
}

TEST_F(CalendarTest, ClickingADayOfAnotherMonthSwitchesToItUnlessOtherMonthsAreSelectable) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    Click(Day(2015, 3, 3));
    EXPECT_EQ(Text(calendar.GetDate()), "2015-3-3");
    EXPECT_EQ(Selected(), "2015-3-3");
    // The box is looked up again after the switch: 3 March sat in box 30 of February's view and
    // sits in box 2 of its own month.
    EXPECT_FALSE(calendar.DayBox(IndexOf(Day(2015, 3, 3))).IsOtherMonth());
    // A second click on it toggles it off.
    Click(Day(2015, 3, 3));
    EXPECT_EQ(Selected(), "none");

    CGXBCalendar selectable;
    // IndexOf and the other helpers work on the fixture's calendar only, so this one is set up and
    // searched by hand. Its child id differs from the first calendar's, as both have the same
    // parent.
    selectable.SetCalendarStyle(kCalendarDefaultStyle | GXBCS_OTHERMONTHSELECT);
    selectable.SetDate(Day(2015, 2, 17), FALSE);
    const CRect where(0, 0, 280, 240);
    ASSERT_TRUE(selectable.Create(WS_VISIBLE, &where, &notify, 8));
    int index = -1;
    for (int i = 0; i < CGXBCalendar::kDayCount && index < 0; ++i) {
        index = *selectable.DayBox(i).GetDayDate() == Day(2015, 3, 3) ? i : -1;
    }
    ASSERT_GE(index, 0);
    const CPoint at = selectable.DayBox(index).GetRect().CenterPoint();
    // The press alone selects; no release is needed for the two checks that follow.
    selectable.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(Text(selectable.GetDate()), "2015-2-17");
    EXPECT_TRUE(selectable.DayBox(index).IsSelected());
    // Marked it cannot be in place: the right button switches to March first.
    selectable.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(Text(selectable.GetDate()), "2015-3-3");
    EXPECT_TRUE(selectable.IsMarked(Day(2015, 3, 3)));
}

TEST_F(CalendarTest, MarksStayWithTheirDatesAndTheRightButtonTogglesThem) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    // Used again at the end of the test, which works because the view is back on February by then
    // and the day has the same box.
    const CPoint at = CentreOf(Day(2015, 2, 9));
    Mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
    DrainMessages();
    // The calendar's record of the date and the state of the box showing it are separate, so both
    // are checked.
    EXPECT_TRUE(calendar.IsMarked(Day(2015, 2, 9)));
    EXPECT_TRUE(calendar.DayBox(IndexOf(Day(2015, 2, 9))).IsMarked());
    ASSERT_EQ(notify.Of(GXBCAL_MARKCHANGE).size(), 1u);
    COleDateTime other = Day(2015, 2, 3);
    calendar.MarkDate(other, TRUE);
    calendar.MarkDate(other, TRUE); // no duplicate
    calendar.SetDate(Day(2015, 5, 1), TRUE);
    // The boxes are reused for May, so their marks have to be set anew from the dates whenever the
    // view changes.
    EXPECT_FALSE(calendar.DayBox(IndexOf(Day(2015, 5, 1))).IsMarked());
    calendar.SetDate(Day(2015, 2, 1), TRUE);
    EXPECT_TRUE(calendar.DayBox(IndexOf(Day(2015, 2, 3))).IsMarked());
    // One removal has to be enough. A second entry left by the repeated marking would keep the
    // date marked.
    calendar.MarkDate(other, FALSE);
    EXPECT_FALSE(calendar.IsMarked(Day(2015, 2, 3)));
    Mouse(WM_RBUTTONDOWN, at, MK_RBUTTON);
    EXPECT_FALSE(calendar.IsMarked(Day(2015, 2, 9)));
}

TEST_F(CalendarTest, ADragMovesTheSelectionAndOutsideTheWindowPutsItBack) {
    Make(kCalendarDefaultStyle | GXBCS_DRAGSELECT | GXBCS_ACCEPTONCLICK, Day(2015, 2, 17));
    // This is the selection that an abandoned drag must bring back.
    calendar.SelectDate(Day(2015, 2, 10), TRUE);
    DrainMessages();
    notify.received.clear();
    Mouse(WM_LBUTTONDOWN, CentreOf(Day(2015, 2, 12)));
    EXPECT_EQ(Selected(), "2015-2-12");
    // The capture is what brings the moves and the release outside the window to the calendar.
    EXPECT_EQ(::GetCapture(), calendar.GetSafeHwnd());
    Mouse(WM_MOUSEMOVE, CentreOf(Day(2015, 2, 13)));
    EXPECT_EQ(Selected(), "2015-2-13");
    // Outside the window, the day last dragged over is no longer drawn as selected, though the
    // drag goes on.
    Mouse(WM_MOUSEMOVE, CPoint(-20, -20));
    EXPECT_FALSE(calendar.DayBox(IndexOf(Day(2015, 2, 13))).IsSelected());
    Mouse(WM_LBUTTONUP, CPoint(-20, -20), 0);
    DrainMessages();
    // Releasing outside ends the drag with the earlier selection back, nothing accepted and the
    // capture given up.
    EXPECT_EQ(Selected(), "2015-2-10");
    EXPECT_TRUE(notify.Of(GXBCAL_ACCEPT).empty());
    EXPECT_NE(::GetCapture(), calendar.GetSafeHwnd());
    // Released on a day: selected, and accepted.
    Mouse(WM_LBUTTONDOWN, CentreOf(Day(2015, 2, 20)));
    Mouse(WM_LBUTTONUP, CentreOf(Day(2015, 2, 20)), 0);
    DrainMessages();
    EXPECT_EQ(Selected(), "2015-2-20");
    // Nothing was cleared since the first drag, so this one accept also shows that the abandoned
    // drag sent none.
    EXPECT_EQ(notify.Of(GXBCAL_ACCEPT).size(), 1u);
    EXPECT_FALSE(calendar.IsWindowVisible());
}

TEST_F(CalendarTest, TheTitleButtonsPageTheView) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    EXPECT_TRUE(calendar.Title().Button(2).IsWindowVisible());
    // Stands in for a button press. The control handle is 0, so the calendar has to go by the
    // command id.
    calendar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_GXBCAL_NEXTMONTH, BN_CLICKED), 0);
    // Paging by month lands on the first, while the year step below keeps month and day.
    EXPECT_EQ(Text(calendar.GetDate()), "2015-3-1");
    calendar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_GXBCAL_PREVYEAR, BN_CLICKED), 0);
    EXPECT_EQ(Text(calendar.GetDate()), "2014-3-1");
    // The buttons lie in the title: "<<" left of "<", ">" left of ">>".
    CRect prevYear, prevMonth, nextMonth, nextYear;
    calendar.Title().Button(0).GetWindowRect(&prevYear);
    calendar.Title().Button(1).GetWindowRect(&prevMonth);
    calendar.Title().Button(2).GetWindowRect(&nextMonth);
    calendar.Title().Button(3).GetWindowRect(&nextYear);
    // Right edges are exclusive, so equal values mean buttons that just touch. Between "<" and ">"
    // a true gap is required.
    EXPECT_LE(prevYear.right, prevMonth.left);
    EXPECT_LT(prevMonth.right, nextMonth.left);
    EXPECT_LE(nextMonth.right, nextYear.left);
}

TEST_F(CalendarTest, ResizingTheWindowKeepsTheLayout) {
    Make(kCalendarDefaultStyle, Day(2015, 2, 17));
    const CRect before = calendar.DayBox(41).GetRect();
    // The window is 280 x 240, and box corners are inclusive, so the last box ends at 279, 239.
    EXPECT_EQ(before.right, 279);
    EXPECT_EQ(before.bottom, 239);
    calendar.MoveWindow(10, 10, 400, 400);
    EXPECT_EQ(calendar.DayBox(41).GetRect(), before);
}

TEST(PopupCalendar, PlacedBelowTheAnchorOrAboveAndLeftWhereTheScreenEnds) {
    const CSize screen(1000, 800);
    const CSize size(200, 150);
    EXPECT_EQ(CGXBPopupCalendar::PlaceBeside(CRect(100, 100, 300, 120), size, screen, TRUE), CPoint(100, 120));
    // 850 + 200 would pass the screen's 1000, so the right edges are lined up: 990 - 200 = 790.
    EXPECT_EQ(CGXBPopupCalendar::PlaceBeside(CRect(850, 100, 990, 120), size, screen, TRUE), CPoint(790, 120));
    // 660 + 150 = 810 passes the screen's 800, so the form sits on the anchor's top: 640 - 150 =
    // 490.
    EXPECT_EQ(CGXBPopupCalendar::PlaceBeside(CRect(100, 640, 300, 660), size, screen, TRUE), CPoint(100, 490));
    // Without bit 0: to the anchor's right, or to its left.
    EXPECT_EQ(CGXBPopupCalendar::PlaceBeside(CRect(100, 100, 300, 120), size, screen, FALSE), CPoint(300, 120));
    // To the right it would reach 850 + 200 = 1050, so it ends at the anchor's left edge: 700 -
    // 200 = 500.
    EXPECT_EQ(CGXBPopupCalendar::PlaceBeside(CRect(700, 100, 850, 120), size, screen, FALSE), CPoint(500, 120));
}

class PopupCalendarTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pinned); }
    // Mode 2 cancels and mode 1 accepts when the pop-up loses the activation.
    void Open(int deactivateMode) {
        popup.SetDeactivateMode(deactivateMode);
        popup.SetDate(COleDateTime(2015, 2, 17, 12, 0, 0), FALSE);
        popup.SelectDate(COleDateTime(2015, 2, 17, 12, 0, 0), TRUE);
        // The owner is active first, so opening the pop-up takes the activation from it and there
        // is a window to give it back to.
        notify.SetActiveWindow();
        const CRect anchor(50, 60, 250, 80);
        // The 1 in the style is bit 0, which asks for a place below the anchor, left edges lined
        // up, instead of beside it.
        ASSERT_TRUE(popup.CreatePopup(WS_POPUP | WS_VISIBLE | WS_THICKFRAME | 1, &anchor, &notify, 0));
        DrainMessages();
        notify.received.clear();
    }
    const bool pinned = DolivaSetUserLocale(kLocaleEnglishUS);
    Recorder notify;
    CGXBPopupCalendar popup;
};

TEST_F(PopupCalendarTest, SizedToItsContentBelowTheAnchorWithTheFocus) {
    Open(2);
    CRect window;
    popup.GetWindowRect(&window);
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.top, 80);
    CRect client;
    popup.GetClientRect(&client);
    // At least ten pixels for each of the seven columns, and below for each of eight rows: title,
    // weekday bar and six weeks.
    EXPECT_GT(client.Width(), 7 * 10);
    EXPECT_GT(client.Height(), 8 * 10);
    EXPECT_EQ(::GetFocus(), popup.GetSafeHwnd());
    // The test did not ask for this style; the pop-up has it by itself.
    EXPECT_EQ(popup.GetCalendarStyle() & GXBCS_ACCEPTONCLICK, GXBCS_ACCEPTONCLICK);
    // Its sizing border answers as client area.
    const LRESULT hit = popup.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + 1, window.top + 40));
    // One pixel in from the left edge is sizing border, which by default would let the user resize
    // the window.
    EXPECT_EQ(hit, HTCLIENT);
}

TEST_F(PopupCalendarTest, LosingTheActivationCancelsOrAccepts) {
    Open(2);
    // Activating the owner is what takes the activation from the pop-up.
    notify.SetActiveWindow();
    DrainMessages();
    EXPECT_EQ(notify.Of(GXBCAL_CANCEL).size(), 1u);
    EXPECT_TRUE(notify.Of(GXBCAL_ACCEPT).empty());
    EXPECT_FALSE(popup.IsWindowVisible());

    CGXBPopupCalendar accepting;
    accepting.SetDeactivateMode(1);
    accepting.SetDate(COleDateTime(2015, 2, 17, 12, 0, 0), FALSE);
    accepting.SelectDate(COleDateTime(2015, 2, 17, 12, 0, 0), TRUE);
    const CRect anchor(50, 60, 250, 80);
    ASSERT_TRUE(accepting.CreatePopup(WS_POPUP | WS_VISIBLE | 1, &anchor, &notify, 0));
    DrainMessages();
    // The cancel from the first pop-up is still recorded and would fail the last check if it
    // stayed.
    notify.received.clear();
    notify.SetActiveWindow();
    DrainMessages();
    EXPECT_EQ(notify.Of(GXBCAL_ACCEPT).size(), 1u);
    EXPECT_TRUE(notify.Of(GXBCAL_CANCEL).empty());
}

TEST_F(PopupCalendarTest, ADoubleClickChoosesTheDayAndAccepts) {
    Open(2);
    int index = -1;
    for (int i = 0; i < CGXBCalendar::kDayCount && index < 0; ++i) {
        index = *popup.DayBox(i).GetDayDate() == COleDateTime(2015, 2, 24, 12, 0, 0) ? i : -1;
    }
    ASSERT_GE(index, 0);
    const CPoint at = popup.DayBox(index).GetRect().CenterPoint();
    // No button-down comes first here, so the double-click has to choose the day itself, moving
    // from the 17th to the 24th.
    popup.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    DrainMessages();
    // In mode 2 a loss of activation cancels, and hiding the form after the accept takes its
    // activation away, so exactly one answer is the point here.
    ASSERT_EQ(notify.Of(GXBCAL_ACCEPT).size(), 1u);
    ASSERT_NE(popup.GetCurrentDay(), nullptr);
    EXPECT_EQ(Text(*popup.GetCurrentDayDate()), "2015-2-24");
    // Hiding did not answer a second time, and the owner has the activation back.
    EXPECT_TRUE(notify.Of(GXBCAL_CANCEL).empty());
    EXPECT_EQ(::GetActiveWindow(), notify.GetSafeHwnd());
}

} // namespace
} // namespace gridinputtest
