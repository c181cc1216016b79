// The date-time edit window as a user drives it: digits typed into its fields (completed, committed by a
// separator, refused), names found by typing their first letters, the spin button held down, the keys that
// move between fields (skipping fixed ones), clicks, and the drop-down calendar with its answer.
#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBCalendar.h"
#include "grid_input/CGXBDTButtonGadget.h"
#include "grid_input/CGXBDTListGadget.h"
#include "grid_input/CGXBDTNumericGadget.h"
#include "grid_input/CGXBDTSpinGadget.h"
#include "grid_input/CGXBDateTimeCtrl.h"
#include "platform/base/Locale.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/VirtualKeys.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace gridinputtest {
namespace {

class DateTimeEditTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pinned); }
    void Make(const char16_t* picture, const COleDateTime& value, DWORD style = 0) {
        edit.SetCustomFormat(picture);
        edit.SetDateTime(value);
        ASSERT_TRUE(edit.Create(0, WS_VISIBLE | style, CRect(10, 10, 390, 34), &parent, 5));
        edit.SetFocus();
        parent.received.clear();
    }
    void Type(const char* text) {
        for (; *text; ++text) {
            edit.SendMessage(WM_CHAR, static_cast<WPARAM>(*text), 1);
        }
    }
    void Key(UINT key) { edit.SendMessage(WM_KEYDOWN, key, 1); }
    int CurrentId() { return edit.GetGadget(edit.GetCurrentGadget())->GetID(); }
    std::string Now() { return Stamp(edit.GetDateTime()); }
    CGXBDTGadget* Find(int id) {
        for (int i = 0; i < edit.GetGadgetCount(); ++i) {
            if (edit.GetGadget(i)->GetID() == id) {
                return edit.GetGadget(i);
            }
        }
        return nullptr;
    }
    void Click(CPoint point) {
        edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
        edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }

    const bool pinned = DolivaSetUserLocale(kLocaleEnglishUS);
    Recorder parent{WM_COMMAND, WM_COMMAND};
    CGXBDateTimeCtrl edit;
    BeepCounter beeps;
};

TEST_F(DateTimeEditTest, DigitsFillAFieldAndMoveOn) {
    Make(u"MM/dd/yyyy", COleDateTime(2001, 5, 20, 10, 0, 0));
    ASSERT_EQ(CurrentId(), kGadgetMonth);
    EXPECT_TRUE(Find(kGadgetMonth)->IsSelected());
    Type("12");
    EXPECT_EQ(Now(), "2001-12-20 10:00:00");
    EXPECT_EQ(CurrentId(), kGadgetDay);
    EXPECT_TRUE(edit.IsUserModified());
    ASSERT_FALSE(parent.Of(WM_COMMAND).empty());
    EXPECT_EQ(parent.Of(WM_COMMAND).back().wParam, MAKEWPARAM(5, 0x0100));
    // One digit and the separator that follows the field: committed, and on to the year.
    Type("1/");
    EXPECT_EQ(Now(), "2001-12-01 10:00:00");
    EXPECT_EQ(CurrentId(), kGadgetYear4);
    // A letter while typing: a beep, and the field shows its value again.
    Key(VK_LEFT);
    Key(VK_LEFT);
    ASSERT_EQ(CurrentId(), kGadgetMonth);
    Type("1x");
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_FALSE(static_cast<CGXBDTNumericGadget*>(Find(kGadgetMonth))->IsTyping());
    EXPECT_EQ(Now(), "2001-12-01 10:00:00");
    EXPECT_EQ(CurrentId(), kGadgetMonth);
    // A leading zero typed twice counts once: 0, 0, 7 is July.
    Type("007");
    EXPECT_EQ(Now(), "2001-07-01 10:00:00");
    EXPECT_EQ(static_cast<CGXBDTNumericGadget*>(Find(kGadgetMonth))->GetDisplayText(), CString(u"07"));
}

// Arrows step a number down and up; a key pressed while a refused number is typed only drops the number.
TEST_F(DateTimeEditTest, ArrowsStepAFieldUnlessWhatWasTypedIsRefused) {
    Make(u"MM/dd/yyyy", COleDateTime(2001, 5, 20, 0, 0, 0));
    Key(VK_DOWN);
    EXPECT_EQ(Now(), "2001-04-20 00:00:00");
    Key(VK_SUBTRACT);
    EXPECT_EQ(Now(), "2001-03-20 00:00:00");
    Type("0");
    Key(VK_UP);
    EXPECT_EQ(beeps.Count(), 1u) << "no month 0";
    EXPECT_EQ(Now(), "2001-03-20 00:00:00");
    Key(VK_UP);
    EXPECT_EQ(Now(), "2001-04-20 00:00:00");
}

TEST_F(DateTimeEditTest, WithoutFastInputAFullFieldKeepsTheFocusAndAFieldRefusesWhatTheDateCannotTake) {
    Make(u"dd MM yyyy", COleDateTime(2001, 4, 5, 0, 0, 0));
    edit.SetAutoAdvance(FALSE);
    Type("31");
    EXPECT_EQ(beeps.Count(), 1u); // no 31 April
    EXPECT_EQ(Now(), "2001-04-05 00:00:00");
    Type("30");
    EXPECT_EQ(Now(), "2001-04-30 00:00:00");
    EXPECT_EQ(CurrentId(), kGadgetDay);
    // A blank is the text after the day: on to the month.
    Type(" ");
    EXPECT_EQ(CurrentId(), kGadgetMonth);
}

TEST_F(DateTimeEditTest, NamesAreFoundByTheirFirstLetters) {
    DisplayUseTestClock();
    Make(u"MMMM yyyy", COleDateTime(2001, 5, 20, 0, 0, 0));
    auto* months = static_cast<CGXBDTListGadget*>(Find(kGadgetMonthName));
    Type("M");
    EXPECT_EQ(months->GetDisplayText(), CString(u"March"));
    Type("M");
    EXPECT_EQ(months->GetDisplayText(), CString(u"May"));
    Type("a");
    EXPECT_EQ(months->GetDisplayText(), CString(u"May"));
    EXPECT_EQ(months->GetPrefix(), CString(u"Ma"));
    // Two seconds later the search starts afresh: "Ju" finds June, "Jul" July.
    DisplayAdvanceTestClock(CGXBDTListGadget::kTypeAheadMilliseconds);
    DrainMessages();
    EXPECT_TRUE(months->GetPrefix().IsEmpty());
    Type("Jul");
    EXPECT_EQ(months->GetDisplayText(), CString(u"July"));
    EXPECT_EQ(Now(), "2001-07-20 00:00:00");
    Type("x");
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_TRUE(months->GetPrefix().IsEmpty());
    // The arrow keys step the name and end the search's wait, but keep what was typed.
    Key(VK_UP);
    EXPECT_EQ(months->GetDisplayText(), CString(u"August"));
    Type("S");
    EXPECT_EQ(months->GetDisplayText(), CString(u"September"));
    ASSERT_TRUE(months->HasTimer());
    Key(VK_DOWN);
    EXPECT_EQ(months->GetDisplayText(), CString(u"August"));
    EXPECT_FALSE(months->HasTimer());
    EXPECT_EQ(months->GetPrefix(), CString(u"S"));
}

// Each half of a spin button shows a triangle a quarter of its face high and one more row, at most four
// rows; a face too small for two rows shows a dot.
TEST(DateTimeSpinLookTest, EachHalfOfASpinButtonShowsATriangleAsHighAsItsFaceAllows) {
    struct Case {
        CRect rect;
        int rows; // 1: a dot
    } cases[] = {{CRect(0, 0, 13, 17), 2}, {CRect(0, 0, 15, 30), 3}, {CRect(0, 0, 16, 40), 4}, {CRect(0, 0, 11, 13), 1}};
    for (const Case& c : cases) {
        HDC hdc = GdiCreateRecordingDC(40, 60);
        CDC dc;
        dc.Attach(hdc);
        CGXBDTSpinGadget::DrawSpin(&dc, c.rect, FALSE, FALSE);
        std::vector<int> rows;
        int dots = 0;
        for (const GdiRecord& record : GdiGetRecords(hdc)) {
            if (record.op == "Polygon" && record.args.size() >= 6) {
                const auto [low, high] = std::minmax({record.args[1], record.args[3], record.args[5]});
                rows.push_back(static_cast<int>(high - low + 1));
            }
            dots += record.op == "SetPixel";
        }
        dc.Detach();
        ::DeleteDC(hdc);
        const std::string size = std::to_string(c.rect.Width()) + " x " + std::to_string(c.rect.Height());
        if (c.rows == 1) {
            EXPECT_TRUE(rows.empty()) << size;
            EXPECT_EQ(dots, 2) << size;
        } else {
            EXPECT_EQ(rows, (std::vector<int>{c.rows, c.rows})) << size;
            EXPECT_EQ(dots, 0) << size;
        }
    }
}

// A drawing told as its solid fills and texts, in order: each fill by its colour, each text by its ink, its
// format and itself; colours named by `name`.
std::vector<std::string> Told(const std::vector<GdiRecord>& records,
                              const std::function<std::string(long long)>& name) {
    long long background = 0;
    long long ink = 0;
    std::vector<std::string> out;
    for (const GdiRecord& r : records) {
        if (r.op == "SetBkColor") {
            background = r.args[0];
        } else if (r.op == "SetTextColor") {
            ink = r.args[0];
        } else if (r.op == "ExtTextOut" && r.text.empty() && (r.args[2] & ETO_OPAQUE)) {
            out.push_back(name(background));
        } else if (r.op == "DrawText") {
            out.push_back(name(ink) + " " + std::to_string(r.args[4]) + " \"" + Utf16ToUtf8(r.text) + "\"");
        }
    }
    return out;
}

// The button and each half of the spin button: raised, an outer ring of face and frame round an inner one of
// light and shadow; pressed, the button a shadow ring round a face ring, a spin half shadow and light round
// frame and face; the face filled inside; the picture or the triangle one pixel right and down when pressed.
TEST(DateTimeSpinLookTest, ButtonsShowTheirRingsAndShiftWhenPressed) {
    GridSysColorCache::Refresh();
    const GridSysColorCache& c = GridSysColorCache::Instance();
    const auto name = [&](long long colour) -> std::string {
        const std::pair<COLORREF, const char*> names[] = {
            {c.buttonFace, "face"}, {c.buttonShadow, "shadow"}, {c.buttonHighlight, "light"}, {c.windowFrame, "frame"}};
        for (const auto& [value, n] : names) {
            if (static_cast<long long>(value) == colour) {
                return n;
            }
        }
        return std::to_string(colour);
    };
    const std::vector<std::string> raised = {"face", "face", "frame", "frame", "light", "light", "shadow", "shadow"};
    const auto polygonAndBlit = [](const std::vector<GdiRecord>& records) {
        std::vector<std::vector<long long>> out;
        for (const GdiRecord& r : records) {
            if (r.op == "Polygon" || r.op == "BitBlt") {
                out.push_back(std::vector<long long>(r.args.begin(), r.args.begin() + (r.op == "BitBlt" ? 2 : 6)));
            }
        }
        return out;
    };
    CBitmap picture;
    picture.CreateBitmap(8, 6, 1, 32, nullptr);
    std::vector<std::vector<long long>> placed[2];
    for (const BOOL pressed : {FALSE, TRUE}) {
        testsupport::DrawingLog drawing;
        HDC hdc = GdiCreateRecordingDC(40, 60);
        CDC dc;
        dc.Attach(hdc);
        CGXBDTButtonGadget::DrawButtonFace(&dc, CRect(0, 0, 16, 20), &picture, pressed);
        std::vector<std::string> expected =
            pressed ? std::vector<std::string>{"shadow", "shadow", "shadow", "shadow", "face", "face", "face", "face"}
                    : raised;
        expected.push_back("face");
        EXPECT_EQ(Told(drawing.Records(), name), expected) << pressed;
        const auto blits = polygonAndBlit(drawing.Records());
        ASSERT_EQ(blits.size(), 1u);
        // Inside the rings (2,2 - 14,18): centred, or one pixel right and down.
        EXPECT_EQ(blits[0], (std::vector<long long>{4 + pressed, 7 + pressed})) << pressed;

        drawing.Clear();
        CGXBDTSpinGadget::DrawSpin(&dc, CRect(0, 0, 16, 40), pressed, FALSE);
        expected = {"face"};
        if (pressed) {
            expected.insert(expected.end(), {"shadow", "shadow", "light", "light", "frame", "frame", "face", "face"});
        } else {
            expected.insert(expected.end(), raised.begin(), raised.end());
        }
        expected.insert(expected.end(), raised.begin(), raised.end());
        EXPECT_EQ(Told(drawing.Records(), name), expected) << pressed;
        placed[pressed] = polygonAndBlit(drawing.Records());
        dc.Detach();
        ::DeleteDC(hdc);
    }
    ASSERT_EQ(placed[0].size(), 2u);
    ASSERT_EQ(placed[1].size(), 2u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(placed[1][0][k], placed[0][0][k] + 1) << "the pressed upper triangle, one pixel right and down";
    }
    EXPECT_EQ(placed[1][1], placed[0][1]) << "the lower half stays raised";
}

// The field in focus shows in the highlight colours; the others and the static text on the window's field
// background in the window text colour; fields centred, static text not; none with prefixes.
TEST_F(DateTimeEditTest, TheFieldInFocusIsDrawnHighlightedTheRestOnTheFieldBackground) {
    Make(u"MMMM d, yyyy", COleDateTime(2021, 5, 7, 0, 0, 0));
    const std::string highlight = std::to_string(::GetSysColor(COLOR_HIGHLIGHT));
    const std::string highlightText = std::to_string(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    const std::string window = std::to_string(::GetSysColor(COLOR_WINDOW));
    const std::string windowText = std::to_string(::GetSysColor(COLOR_WINDOWTEXT));
    // Fields: DT_CENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX; static text without DT_CENTER.
    const auto field = [&](bool focused, const char* text) {
        return std::vector<std::string>{focused ? highlight : window,
                                        (focused ? highlightText : windowText) + " 2593 \"" + text + "\""};
    };
    const auto fixed = [&](const char* text) {
        return std::vector<std::string>{window, windowText + " 2592 \"" + text + "\""};
    };
    for (const bool onTheMonth : {true, false}) {
        if (!onTheMonth) {
            Key(VK_RIGHT);
        }
        testsupport::DrawingLog drawing;
        testsupport::DrawingLog::Paint(edit.GetSafeHwnd());
        std::vector<std::string> expected;
        for (const auto& part : {field(onTheMonth, "May"), fixed(" "), field(!onTheMonth, "7"), fixed(", "),
                                 field(false, "2021")}) {
            expected.insert(expected.end(), part.begin(), part.end());
        }
        expected.insert(expected.begin(), window); // the window's own background first
        EXPECT_EQ(Told(drawing.Records(), [](long long colour) { return std::to_string(colour); }), expected)
            << drawing.Dump();
    }
}

// The window paints off-screen, over a copy of what it covers, and copies the result back; the buttons at its
// right edge come first and are cut out of what the fields may cover, all in the window's font; disabled, the
// fields lie on the face colour.
TEST_F(DateTimeEditTest, TheWindowPaintsOffScreenButtonsFirstAndOnTheFaceWhenDisabled) {
    Make(u"MMMM d, yyyy", COleDateTime(2021, 5, 7, 0, 0, 0), GXBDTS_DROPDOWN);
    CRect button;
    for (int i = 0; i < edit.GetGadgetCount(); ++i) {
        if (edit.GetGadget(i)->GetStyle() & kGadgetFixedRight) {
            button = edit.GetGadget(i)->GetRect();
        }
    }
    ASSERT_FALSE(button.IsRectEmpty());
    CRect client;
    edit.GetClientRect(&client);
    const std::string whole = std::to_string(client.Width()) + "," + std::to_string(client.Height());
    const std::string copy = "BitBlt(0,0," + whole + ",0,0," + whole + ",13369376)";
    CFont font;
    font.CreateFontW(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    edit.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font.m_hObject), FALSE);
    for (const BOOL enabled : {TRUE, FALSE}) {
        edit.EnableWindow(enabled);
        testsupport::DrawingLog drawing;
        testsupport::DrawingLog::Paint(edit.GetSafeHwnd());
        std::vector<std::string> order;
        for (const GdiRecord& r : drawing.Records()) {
            const std::string call = GdiFormatRecord(r);
            if (call == copy) {
                order.push_back(r.window == edit.GetSafeHwnd() ? "copied back" : "copied in");
            } else if (r.op == "BitBlt") {
                order.push_back("button's picture");
            } else if (r.op == "SelectFont" && r.args[0] == -20) {
                order.push_back("the window's font");
            } else if (r.op == "ExcludeClipRect") {
                order.push_back(call);
            } else if (r.op == "DrawText" && r.text == u"May") {
                order.push_back("fields");
            }
        }
        const std::string cut = "ExcludeClipRect(" + std::to_string(button.left) + "," + std::to_string(button.top) +
                                "," + std::to_string(button.right) + "," + std::to_string(button.bottom) + ")";
        EXPECT_EQ(order, (std::vector<std::string>{"copied in", "the window's font", "button's picture", cut, "fields",
                                                   "copied back"}))
            << drawing.Dump();
        const std::vector<std::string> told =
            Told(drawing.Records(), [](long long colour) { return std::to_string(colour); });
        // The day, not in focus, on the window's background or the face.
        const auto day = std::find(told.begin(), told.end(), std::to_string(::GetSysColor(COLOR_WINDOWTEXT)) + " 2593 \"7\"");
        ASSERT_NE(day, told.end()) << ::testing::PrintToString(told);
        ASSERT_NE(day, told.begin());
        EXPECT_EQ(*(day - 1), std::to_string(::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE))) << enabled;
    }
    edit.EnableWindow(TRUE);
    edit.SendMessage(WM_SETFONT, 0, FALSE);
}

TEST_F(DateTimeEditTest, TheSpinButtonHeldDownRepeatsFasterAndFaster) {
    DisplayUseTestClock();
    Make(u"yyyy", COleDateTime(2000, 1, 1, 0, 0, 0), GXBDTS_SPIN);
    auto* spin = static_cast<CGXBDTSpinGadget*>(edit.GetGadget(0));
    ASSERT_EQ(spin->GetID(), kGadgetSpin);
    const CRect r = spin->GetRect();
    const CPoint upper(r.left + r.Width() / 2, r.top + 2);
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(upper.x, upper.y));
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2001);
    EXPECT_EQ(::GetCapture(), edit.GetSafeHwnd());
    auto after = [&](UINT milliseconds) {
        DisplayAdvanceTestClock(milliseconds);
        DrainMessages();
        return edit.GetDateTime().GetYear();
    };
    EXPECT_EQ(after(499), 2001);
    EXPECT_EQ(after(1), 2002); // the first repeat, half a second after the press
    for (int repeat = 2; repeat <= 20; ++repeat) {
        after(CGXBDTSpinGadget::kRepeatMilliseconds);
    }
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2021);
    EXPECT_EQ(after(100), 2023); // from the 21st repeat by 2
    for (int repeat = 22; repeat <= 50; ++repeat) {
        after(CGXBDTSpinGadget::kRepeatMilliseconds);
    }
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2081);
    EXPECT_EQ(after(100), 2086); // then by 5
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(upper.x, upper.y));
    EXPECT_FALSE(spin->HasTimer());
    EXPECT_EQ(after(1000), 2086);
    // The lower half steps down; a press that wanders off the half stops the repeat.
    const CPoint lower(r.left + r.Width() / 2, r.bottom - 2);
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2085);
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(upper.x, upper.y));
    EXPECT_EQ(after(2000), 2085);
    edit.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(lower.x, lower.y));
    EXPECT_EQ(after(100), 2084);
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(lower.x, lower.y));
}

TEST_F(DateTimeEditTest, AFixedFieldIsSkippedAndNotSpun) {
    Make(u"h:mm tt dd", COleDateTime(2001, 5, 20, 15, 30, 0), GXBDTS_SPIN);
    edit.SetFixedFields(GXBDT_FIXHOUR);
    Key(VK_TAB);
    EXPECT_EQ(CurrentId(), kGadgetMinute);
    Key(VK_TAB);
    EXPECT_EQ(CurrentId(), kGadgetDay);
    Key(VK_TAB);
    EXPECT_EQ(CurrentId(), kGadgetDay);
    {
        gridtest::HeldKeys shift({VK_SHIFT});
        Key(VK_TAB);
        EXPECT_EQ(CurrentId(), kGadgetMinute);
        Key(VK_TAB);
    }
    EXPECT_EQ(CurrentId(), kGadgetMinute);
    EXPECT_TRUE(edit.IsFirstField());
    // A year that cannot be edited cannot be spun either.
    CGXBDateTimeCtrl year;
    year.SetCustomFormat(u"yyyy");
    year.SetFixedFields(GXBDT_FIXYEAR);
    year.SetDateTime(COleDateTime(2000, 1, 1, 0, 0, 0));
    ASSERT_TRUE(year.Create(0, WS_VISIBLE | GXBDTS_SPIN, CRect(0, 40, 100, 60), &parent, 6));
    EXPECT_FALSE(year.OnGadgetNotify(kNotifyStepUpBy, kGadgetSpin, 1));
    EXPECT_EQ(year.GetDateTime().GetYear(), 2000);
}

TEST_F(DateTimeEditTest, AClickChoosesTheField) {
    Make(u"MM/dd/yyyy", COleDateTime(2001, 5, 20, 0, 0, 0));
    const CRect day = Find(kGadgetDay)->GetRect();
    Click(day.CenterPoint());
    EXPECT_EQ(CurrentId(), kGadgetDay);
    EXPECT_TRUE(Find(kGadgetDay)->IsSelected());
    EXPECT_FALSE(Find(kGadgetMonth)->IsSelected());
    // Past the last field: the last field.
    Click(CPoint(370, 12));
    EXPECT_EQ(CurrentId(), kGadgetYear4);
    Key(VK_UP);
    EXPECT_EQ(Now(), "2002-05-20 00:00:00");
}

TEST_F(DateTimeEditTest, TheCalendarDropsDownAndItsDayIsTakenWithinTheRange) {
    Make(u"MM/dd/yyyy", COleDateTime(2001, 5, 20, 10, 11, 12), GXBDTS_DROPDOWN | GXBDTS_SPIN);
    ASSERT_EQ(edit.GetFixedGadgetCount(), 2);
    // Alt+Down and F4 open it.
    edit.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1);
    CGXBCalendar* calendar = edit.GetPopupCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), calendar->GetSafeHwnd());
    calendar->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    calendar->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    EXPECT_EQ(edit.GetPopupCalendar(), nullptr);
    EXPECT_EQ(Now(), "2001-05-21 10:11:12");
    EXPECT_FALSE(parent.Of(WM_COMMAND).empty());
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    // A day outside the range is not taken, but the calendar closes.
    ASSERT_TRUE(edit.SetRange(COleDateTime(2001, 5, 1, 0, 0, 0), COleDateTime(2001, 5, 21, 0, 0, 0),
                              CGXBDateTimeCtrl::kDateRange));
    Key(VK_F4);
    ASSERT_NE(edit.GetPopupCalendar(), nullptr);
    edit.GetPopupCalendar()->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    edit.GetPopupCalendar()->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    EXPECT_EQ(edit.GetPopupCalendar(), nullptr);
    EXPECT_EQ(Now(), "2001-05-21 10:11:12");
    // A press on the drop-down button released off it opens nothing.
    const CRect button = edit.GetGadget(0)->GetRect();
    edit.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(button.CenterPoint().x, button.CenterPoint().y));
    edit.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(button.left - 20, button.CenterPoint().y));
    EXPECT_EQ(edit.GetPopupCalendar(), nullptr);
    // Released on it, it opens the calendar; Escape leaves the value.
    Click(button.CenterPoint());
    ASSERT_NE(edit.GetPopupCalendar(), nullptr);
    edit.GetPopupCalendar()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
    DrainMessages();
    EXPECT_EQ(edit.GetPopupCalendar(), nullptr);
    EXPECT_EQ(Now(), "2001-05-21 10:11:12");
}

// A value set from outside shows in every field it changed.
TEST_F(DateTimeEditTest, ANewValueShowsInTheFieldsItChanged) {
    Make(u"HH:mm:ss dd/MM/yyyy", COleDateTime(2001, 5, 20, 10, 11, 12));
    ASSERT_TRUE(edit.SetDateTime(COleDateTime(2002, 6, 21, 13, 14, 15)));
    const struct {
        int id;
        const char16_t* shown;
    } fields[] = {{kGadgetHour24, u"13"}, {kGadgetMinute, u"14"}, {kGadgetSecond, u"15"},
                  {kGadgetDay, u"21"},    {kGadgetMonth, u"06"},  {kGadgetYear4, u"2002"}};
    for (const auto& field : fields) {
        EXPECT_EQ(static_cast<CGXBDTNumericGadget*>(Find(field.id))->GetDisplayText(), CString(field.shown))
            << field.id;
    }
    EXPECT_TRUE(parent.Of(WM_COMMAND).empty()) << "not a change by the user";
}

TEST_F(DateTimeEditTest, AWindowThatMustNotNotifyItsParentKeepsChangesToItself) {
    edit.SetCustomFormat(u"MM/dd/yyyy");
    edit.SetDateTime(COleDateTime(2001, 5, 20, 0, 0, 0));
    ASSERT_TRUE(edit.Create(WS_EX_NOPARENTNOTIFY, WS_VISIBLE, CRect(10, 10, 390, 34), &parent, 5));
    edit.SetFocus();
    Type("12");
    EXPECT_EQ(Now(), "2001-12-20 00:00:00");
    EXPECT_TRUE(parent.Of(WM_COMMAND).empty());
}

// Tabbing in lands on the first field, Shift+Tab on the last.
TEST_F(DateTimeEditTest, TabbingInChoosesTheFirstOrTheLastField) {
    Make(u"MM/dd/yyyy", COleDateTime(2001, 5, 20, 0, 0, 0), GXBDTS_SPIN);
    Key(VK_RIGHT);
    ASSERT_EQ(CurrentId(), kGadgetDay);
    {
        gridtest::HeldKeys tab({VK_TAB, VK_SHIFT});
        parent.SetFocus();
        edit.SetFocus();
    }
    EXPECT_EQ(CurrentId(), kGadgetYear4);
    EXPECT_TRUE(Find(kGadgetYear4)->IsSelected());
    {
        gridtest::HeldKeys tab({VK_TAB});
        parent.SetFocus();
        edit.SetFocus();
    }
    EXPECT_EQ(CurrentId(), kGadgetMonth);
    EXPECT_TRUE(Find(kGadgetMonth)->IsSelected());
    // Without Tab the field in focus stays.
    Key(VK_RIGHT);
    parent.SetFocus();
    EXPECT_FALSE(Find(kGadgetDay)->IsSelected());
    edit.SetFocus();
    EXPECT_EQ(CurrentId(), kGadgetDay);
}

// A window narrower than its fields scrolls the field in focus into view, on either side.
TEST_F(DateTimeEditTest, TheFieldInFocusIsScrolledIntoView) {
    edit.SetCustomFormat(u"MM/dd/yyyy");
    edit.SetDateTime(COleDateTime(2001, 5, 20, 0, 0, 0));
    ASSERT_TRUE(edit.Create(0, WS_VISIBLE, CRect(10, 10, 60, 34), &parent, 5));
    edit.SetFocus();
    CRect client;
    edit.GetClientRect(&client);
    ASSERT_GT(Find(kGadgetYear4)->GetRect().right, client.right) << "the year must lie beyond the window";
    EXPECT_EQ(edit.GetScrollOffset(), 0);
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    const CRect year = Find(kGadgetYear4)->GetRect();
    EXPECT_EQ(edit.GetScrollOffset(), year.right - (client.right - 1)) << "its right edge at the window's";
    Key(VK_LEFT);
    Key(VK_LEFT);
    EXPECT_EQ(edit.GetScrollOffset(), Find(kGadgetMonth)->GetRect().left) << "its left edge at the window's";
}

TEST_F(DateTimeEditTest, WithoutTheDropDownStyleAltDownOpensNothing) {
    Make(u"MM/dd/yyyy", COleDateTime(2001, 5, 20, 0, 0, 0), GXBDTS_SPIN);
    edit.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1);
    Key(VK_F4);
    EXPECT_EQ(edit.GetPopupCalendar(), nullptr);
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
}

} // namespace
} // namespace gridinputtest
