// The date-time edit's pictures and date arithmetic: the gadgets a picture makes (custom and the locale's),
// fields made read-only, values broken down, the field handlers stepping, typing and jumping with their
// wrapping, the range check that clamps onto a bound, and the century of a typed two-digit year.
#include "grid_input/CGXBDTListGadget.h"
#include "grid_input/CGXBDTNumericGadget.h"
#include "grid_input/CGXBDateTimeCtrl.h"
#include "platform/base/Locale.h"
#include "platform/display/DisplayBackend.h"
#include "platform/system/SystemTime.h"
#include "support/CStringPrinter.h"
#include "tests/grid_input/GridInputTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridinputtest {
namespace {

// Each code unit from 128 up becomes a single '?', so a German "März" reads "M?rz" in the expected
// strings, and test output stays plain ASCII.
std::string Narrow(const CString& text) {
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
    }
    return out;
}

// "id:what" for each gadget after the buttons: a numeric field's range ("+0" when zero-filled), a list's
// names, a text in quotes.
std::vector<std::string> Describe(CGXBDateTimeCtrl& edit) {
    std::vector<std::string> out;
    // Counting starts behind the fixed gadgets, so the strings hold just what the picture made,
    // and index 0 is the picture's first field or text.
    for (int i = edit.GetFixedGadgetCount(); i < edit.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = edit.GetGadget(i);
        // The casts decide the form of the entry. A gadget that is none of these three kinds adds
        // no string, so it would show up as a list shorter than the gadget count.
        if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(gadget)) {
            out.push_back(std::to_string(gadget->GetID()) + ":" + std::to_string(numeric->GetMinimum()) + "-" +
                          std::to_string(numeric->GetMaximum()) + (numeric->IsZeroFill() ? "+0" : ""));
        } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(gadget)) {
            std::string names;
            for (int n = 0; n < list->GetCount(); ++n) {
                names += (n ? "|" : "") + Narrow(list->GetText(n));
            }
            out.push_back(std::to_string(gadget->GetID()) + ":" + names);
        } else if (auto* text = dynamic_cast<CGXBDTStaticGadget*>(gadget)) {
            out.push_back("'" + Narrow(text->GetText()) + "'");
        }
    }
    return out;
}

using Gadgets = std::vector<std::string>;

// Each test gets a fresh fixture, so the locale is set to US English again even after a test that
// switched it to German. Tests that need more than one control, or a control per case, create
// their own on the same parent.
class DateTimeFieldsTest : public ::testing::Test {
protected:
    // The locale is set in a member initialiser, which cannot assert, so its result is checked
    // here. A fatal failure in SetUp keeps the test body from running against names and pictures
    // of some other locale.
    void SetUp() override { ASSERT_TRUE(pinned); }
    // A date-time edit with the picture (empty: the format type's) and the value, in a window.
    void Make(const char16_t* picture, const COleDateTime& value, DWORD style = 0, int formatType = 3) {
        // A picture takes precedence: formatType counts only when picture is null, so callers
        // passing a picture can leave the default.
        if (picture) {
            edit.SetCustomFormat(picture);
        } else {
            edit.SetFormatType(formatType);
        }
        edit.SetDateTime(value);
        // ASSERT_TRUE leaves only this helper. After a failed Create the calling test records the
        // failure but still runs on.
        ASSERT_TRUE(edit.Create(0, WS_VISIBLE | style, CRect(10, 10, 390, 34), &parent, 5));
    }
    // Gives the value held by the first gadget with this id. It reads the field rather than the
    // control's date, so it shows whether the gadgets were brought up to date after a change.
    int Shown(int id) {
        for (int i = 0; i < edit.GetGadgetCount(); ++i) {
            if (edit.GetGadget(i)->GetID() == id) {
                return edit.GetGadget(i)->GetValue();
            }
        }
        // No such gadget. The number lies far outside the values the tests expect, so a missing
        // field fails the comparison instead of passing as 0.
        return -1000;
    }
    std::string Now() { return Stamp(edit.GetDateTime()); }

    // Declared first because members are initialised in order: the locale must be in force before
    // the edit is constructed.
    const bool pinned = DolivaSetUserLocale(kLocaleEnglishUS);
    // Stands before the edit so that it is destroyed after it, and the edit never outlives its
    // parent window object.
    Recorder parent{WM_COMMAND, WM_COMMAND};
    CGXBDateTimeCtrl edit;
};

TEST_F(DateTimeFieldsTest, PicturesBecomeGadgets) {
    struct Case {
        const char16_t* picture;
        Gadgets gadgets;
        BOOL dateLetter;
    };
    // The number before each colon is the gadget's id. A doubled letter gives zero fill ("dd" is
    // "32:1-31+0", "d" is "32:1-31"), but "yyyy" has none. Text next to a quoted part stays a
    // gadget of its own, while the unquoted ", " is one gadget. Double quotes may enclose an
    // apostrophe, and an unclosed quote runs to the end of the picture. The era letters make no
    // gadget, though the space before them does.
    const Case cases[] = {
        {u"dd.MM.yyyy", {"32:1-31+0", "'.'", "128:1-12+0", "'.'", "1024:0-9999"}, TRUE},
        {u"h:mm tt", {"1:1-12", "':'", "4:0-59+0", "' '", "16:AM|PM"}, FALSE},
        {u"hh:mm", {"1:1-12+0", "':'", "4:0-59+0"}, FALSE},
        {u"'Week' ddd", {"'Week'", "' '", "64:Sun|Mon|Tue|Wed|Thu|Fri|Sat"}, TRUE},
        {u"H:m:s t", {"2:0-23", "':'", "4:0-59", "':'", "8:0-59", "' '", "16:A|P"}, FALSE},
        {u"HH \"o'clock\"", {"2:0-23+0", "' '", "'o'clock'"}, FALSE},
        {u"MMM d, yy gg", {"256:Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec", "' '", "32:1-31", "', '",
                           "512:0-99+0", "' '"},
         TRUE},
        {u"d/M/y", {"32:1-31", "'/'", "128:1-12", "'/'", "512:0-99"}, TRUE},
        {u"HH:mm g", {"2:0-23+0", "':'", "4:0-59+0", "' '"}, TRUE}, // the era alone makes it a date
        {u"'unclosed text", {"'unclosed text'"}, FALSE},
    };
    for (const Case& c : cases) {
        CGXBDateTimeCtrl made;
        made.SetCustomFormat(c.picture);
        ASSERT_TRUE(made.Create(0, 0, CRect(0, 0, 300, 24), &parent, 6));
        // The picture is printed with a failure, since the line number is the same for each row of
        // the table.
        EXPECT_EQ(Describe(made), c.gadgets) << Narrow(CString(c.picture));
        EXPECT_EQ(made.HasDateLetter(), c.dateLetter) << Narrow(CString(c.picture));
    }
}

// A number field is as wide as its widest number and a name field as its widest name, whatever they show,
// so that the fields after them stay where they are as the value changes.
TEST_F(DateTimeFieldsTest, AFieldIsAsWideAsItsWidestValue) {
    // Builds a separate control for the value and returns the widths of its gadgets. It uses
    // EXPECT_TRUE because ASSERT_TRUE returns without a value and would not compile in a lambda
    // that returns a vector.
    const auto widths = [this](const COleDateTime& value) {
        CGXBDateTimeCtrl made;
        made.SetCustomFormat(u"d MMM");
        made.SetDateTime(value);
        EXPECT_TRUE(made.Create(0, 0, CRect(0, 0, 300, 24), &parent, 6));
        std::vector<LONG> out;
        for (int i = made.GetFixedGadgetCount(); i < made.GetGadgetCount(); ++i) {
            out.push_back(made.GetGadget(i)->GetRect().Width());
        }
        return out;
    };
    const std::vector<LONG> narrow = widths(COleDateTime(2024, 5, 1, 0, 0, 0));
    // Day, space and month name. The size is checked fatally because narrow[0] is read next.
    ASSERT_EQ(narrow.size(), 3u);
    // Without this, widths that were all zero would compare as equal and the test would prove
    // nothing.
    EXPECT_GT(narrow[0], 0);
    // The day goes from one digit to two and the name from "May" to "Sep", so a field sized by its
    // current text would change its width.
    EXPECT_EQ(widths(COleDateTime(2024, 9, 22, 0, 0, 0)), narrow) << "22 Sep against 1 May";
}

// An unselected field lies on the cell's interior, so it takes the cell's text colour too: the window's
// text colour (black) would vanish on a dark cell.
TEST_F(DateTimeFieldsTest, AnUnselectedFieldIsWrittenInTheCellsTextColourOverItsInterior) {
    constexpr COLORREF kText = RGB(255, 255, 255);
    constexpr COLORREF kInterior = RGB(0, 0, 128);
    edit.SetFieldColors(kText, kInterior);
    Make(u"d MMM", COleDateTime(2024, 5, 1, 0, 0, 0));
    edit.Invalidate();
    // Forces the pending paint to happen now, so that the pixels read below are already drawn.
    edit.UpdateWindow();
    // Set once a pixel in the text colour turns up. A field left blank would contain no black
    // either, so the absence of black alone is not enough.
    bool written = false;
    for (int i = edit.GetFixedGadgetCount(); i < edit.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = edit.GetGadget(i);
        // The current gadget is the selected one and falls outside this rule. The literal texts
        // are skipped too, which leaves the unselected fields.
        if (i == edit.GetCurrentGadget() || dynamic_cast<CGXBDTStaticGadget*>(gadget)) {
            continue;
        }
        const CRect r = gadget->GetRect();
        for (LONG y = r.top; y < r.bottom; ++y) {
            for (LONG x = r.left; x < r.right; ++x) {
                const COLORREF pixel = DisplayGetPixel(edit.GetSafeHwnd(), x, y);
                // Neither the text colour nor the interior is black, so a black pixel can only
                // come from another colour. The fatal check stops at the first one instead of
                // reporting a whole glyph.
                ASSERT_NE(pixel, RGB(0, 0, 0)) << "at " << x << "," << y;
                written = written || pixel == kText;
            }
        }
    }
    EXPECT_TRUE(written);
}

TEST_F(DateTimeFieldsTest, TheLocalesPicturesAndNames) {
    Make(nullptr, COleDateTime(2024, 3, 5, 14, 7, 9), 0, CGXBDateTimeCtrl::kShortDateFormat);
    EXPECT_EQ(Describe(edit), (Gadgets{"128:1-12", "'/'", "32:1-31", "'/'", "1024:0-9999"}));
    // The window already exists here: changing the format type has to replace the gadgets and fill
    // the new ones from the value that is kept, 14:07:09.
    edit.SetFormatType(CGXBDateTimeCtrl::kTimeFormat);
    EXPECT_EQ(Describe(edit), (Gadgets{"1:1-12", "':'", "4:0-59+0", "':'", "8:0-59+0", "' '", "16:AM|PM"}));
    // Hour 14 is split over two fields: 2 in the twelve-hour field and 1, the second name of
    // "AM|PM", in the other.
    EXPECT_EQ(Shown(kGadgetHour12), 2);
    EXPECT_EQ(Shown(kGadgetAmPm), 1);
    EXPECT_TRUE(edit.IsPM());
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    // Changing the locale does not reach the control by itself in this test; the message makes it
    // read the time picture again. The German one has a 24-hour field and no AM/PM, and the value
    // carries over as 14.
    edit.SendMessage(WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(Describe(edit), (Gadgets{"2:0-23+0", "':'", "4:0-59+0", "':'", "8:0-59+0"}));
    EXPECT_EQ(Shown(kGadgetHour24), 14);
    edit.SetFormatType(CGXBDateTimeCtrl::kLongDateFormat);
    const Gadgets german = Describe(edit);
    // Fatal, because entries 0 and 4 are read below. The seven are weekday, day, month name and
    // year with three texts between them.
    ASSERT_EQ(german.size(), 7u);
    EXPECT_EQ(german[0], "64:Sonntag|Montag|Dienstag|Mittwoch|Donnerstag|Freitag|Samstag");
    // The list counts from 0 for Sunday, so Tuesday is 2. DecodeDateTime's weekday counts from 1
    // for Sunday instead.
    EXPECT_EQ(Shown(kGadgetWeekday), 2); // 5 March 2024 is a Tuesday
    EXPECT_EQ(german[4], "256:Januar|Februar|M?rz|April|Mai|Juni|Juli|August|September|Oktober|November|Dezember");
}

TEST_F(DateTimeFieldsTest, FixedFieldsCannotTakeTheFocus) {
    Make(u"h:mm tt dd", COleDateTime(2024, 3, 5, 14, 7, 9));
    edit.SetFixedFields(GXBDT_FIXHOUR);
    for (int i = 0; i < edit.GetGadgetCount(); ++i) {
        CGXBDTGadget* gadget = edit.GetGadget(i);
        // Fixing the hour takes AM/PM with it, since changing that field would change the hour as
        // well. Minute and day must still take the focus.
        const BOOL fixed = gadget->GetID() == kGadgetHour12 || gadget->GetID() == kGadgetAmPm;
        if (gadget->GetID() != kGadgetStatic) {
            EXPECT_EQ((gadget->GetStyle() & kGadgetTakesFocus) == 0, fixed) << gadget->GetID();
        }
    }
}

TEST(DecodeDateTime, SerialNumbersBreakDownIntoFields) {
    struct Case {
        double value;
        // weekday runs from 1 for Sunday to 7 for Saturday, and dayOfYear starts at 1 on 1
        // January.
        int year, month, day, hour, minute, second, weekday, dayOfYear;
    };
    // Serial 0 is 30 December 1899, a Saturday. The fraction counts forward from midnight even in
    // negative numbers: -1.25 is day -1, 29 December, plus a quarter of a day, so 06:00 and not
    // 18:00 of the day before. The fifth row lies 0.2 seconds before midnight, and rounding has to
    // carry into day, month and year together. The last two rows are the ends of the range, 1
    // January 100 and 31 December 9999.
    const Case cases[] = {
        {0.0, 1899, 12, 30, 0, 0, 0, 7, 364},
        {2.75, 1900, 1, 1, 18, 0, 0, 2, 1},
        {-1.25, 1899, 12, 29, 6, 0, 0, 6, 363},
        {36891.5, 2000, 12, 31, 12, 0, 0, 1, 366},
        {36892.0 - 0.2 / 86400, 2001, 1, 1, 0, 0, 0, 2, 1}, // rounded to the second, into the next day
        {-657434.0, 100, 1, 1, 0, 0, 0, 6, 1},
        {2958465.0, 9999, 12, 31, 0, 0, 0, 6, 365},
    };
    for (const Case& c : cases) {
        GXBDateTimeFields f;
        ASSERT_TRUE(DecodeDateTime(c.value, &f)) << c.value;
        EXPECT_EQ((std::vector<int>{f.year, f.month, f.day, f.hour, f.minute, f.second, f.weekday, f.dayOfYear}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second, c.weekday, c.dayOfYear}))
            << c.value;
    }
    GXBDateTimeFields f;
    // The limits apply to the serial number itself. By the rule for fractions both values would
    // name noon on the first and the last day, yet half a day beyond either end is refused.
    EXPECT_FALSE(DecodeDateTime(-657434.5, &f));
    EXPECT_FALSE(DecodeDateTime(2958465.5, &f));
}

TEST_F(DateTimeFieldsTest, FieldHandlersStepWrapTypeAndJump) {
    struct Case {
        const char16_t* picture;
        COleDateTime start;
        // What a gadget would send: the notification, the field's id and a number. Plain steps and
        // jumps to an end pass 0 for the number, and a plain step still moves by one.
        int code, id, value;
        BOOL result;
        // The value afterwards. For a refused notification it must equal the start.
        const char* after;
    };
    const COleDateTime jan31(2001, 1, 31, 22, 1, 59);
    // A wrapping field never carries into its neighbour: second 59 steps to 0 with the minute
    // still 1, and minute 1 less 2 gives 59 with the hour still 22. Days wrap at the month's own
    // length. A weekday moves within the week from Sunday to Saturday, even across a month end.
    // Months move by one at most, even when asked for 5, and cut the day to fit: 31 January
    // becomes 28 or 29 February. Month names count from 0, so 3 is April. Years stop at 100 and
    // 9999 without wrapping, and still return TRUE.
    const Case cases[] = {
        {u"HH", jan31, kNotifyStepUp, kGadgetHour24, 0, TRUE, "2001-01-31 23:01:59"},
        {u"HH", COleDateTime(2001, 1, 31, 23, 0, 0), kNotifyStepUp, kGadgetHour24, 0, TRUE, "2001-01-31 00:00:00"},
        {u"HH", jan31, kNotifyStepUpBy, kGadgetHour24, 5, TRUE, "2001-01-31 00:01:59"}, // by 2 at most, wrapping
        {u"HH", COleDateTime(2001, 1, 31, 0, 0, 0), kNotifyStepDown, kGadgetHour24, 0, TRUE, "2001-01-31 23:00:00"},
        {u"HH", jan31, kNotifyMaximum, kGadgetHour24, 0, TRUE, "2001-01-31 23:01:59"},
        {u"HH", jan31, kNotifyStore, kGadgetHour24, 24, FALSE, "2001-01-31 22:01:59"},
        {u"mm", jan31, kNotifyStepDownBy, kGadgetMinute, 2, TRUE, "2001-01-31 22:59:59"},
        {u"ss", jan31, kNotifyStepUp, kGadgetSecond, 0, TRUE, "2001-01-31 22:01:00"},
        {u"ss", jan31, kNotifyTest, kGadgetSecond, 60, FALSE, "2001-01-31 22:01:59"},
        {u"tt", jan31, kNotifyStepUp, kGadgetAmPm, 0, TRUE, "2001-01-31 10:01:59"},
        {u"tt", jan31, kNotifyMaximum, kGadgetAmPm, 0, TRUE, "2001-01-31 22:01:59"},
        {u"tt", jan31, kNotifyStore, kGadgetAmPm, 0, TRUE, "2001-01-31 10:01:59"},
        {u"dd", jan31, kNotifyStepUp, kGadgetDay, 0, TRUE, "2001-01-01 22:01:59"},
        {u"dd", COleDateTime(2001, 4, 1, 0, 0, 0), kNotifyStepDown, kGadgetDay, 0, TRUE, "2001-04-30 00:00:00"},
        {u"dd", COleDateTime(2001, 4, 30, 0, 0, 0), kNotifyStepUp, kGadgetDay, 0, TRUE, "2001-04-01 00:00:00"},
        {u"dd", COleDateTime(2001, 4, 5, 0, 0, 0), kNotifyStore, kGadgetDay, 31, FALSE, "2001-04-05 00:00:00"},
        {u"dd", COleDateTime(2001, 4, 5, 0, 0, 0), kNotifyMaximum, kGadgetDay, 0, TRUE, "2001-04-30 00:00:00"},
        {u"ddd", jan31, kNotifyStore, kGadgetWeekday, 1, TRUE, "2001-01-29 22:01:59"}, // Wednesday to Monday
        {u"ddd", jan31, kNotifyStore, kGadgetWeekday, 5, TRUE, "2001-02-02 22:01:59"}, // ... to Friday
        {u"ddd", jan31, kNotifyMaximum, kGadgetWeekday, 0, TRUE, "2001-02-03 22:01:59"},
        {u"MM", jan31, kNotifyStepUp, kGadgetMonth, 0, TRUE, "2001-02-28 22:01:59"},
        {u"MM", COleDateTime(2004, 1, 31, 0, 0, 0), kNotifyStepUpBy, kGadgetMonth, 5, TRUE, "2004-02-29 00:00:00"},
        {u"MM", COleDateTime(2004, 1, 15, 0, 0, 0), kNotifyStepDown, kGadgetMonth, 0, TRUE, "2004-12-15 00:00:00"},
        {u"MMM", jan31, kNotifyStore, kGadgetMonthName, 3, TRUE, "2001-04-30 22:01:59"},
        {u"MM", jan31, kNotifyStore, kGadgetMonth, 13, FALSE, "2001-01-31 22:01:59"},
        {u"yyyy", COleDateTime(100, 3, 1, 0, 0, 0), kNotifyStepDown, kGadgetYear4, 0, TRUE, "0100-03-01 00:00:00"},
        {u"yyyy", COleDateTime(9999, 3, 1, 0, 0, 0), kNotifyStepUpBy, kGadgetYear4, 5, TRUE, "9999-03-01 00:00:00"},
        {u"yyyy", COleDateTime(2004, 2, 29, 0, 0, 0), kNotifyStepUp, kGadgetYear4, 0, TRUE, "2005-02-28 00:00:00"},
        {u"yyyy", jan31, kNotifyStore, kGadgetYear4, 99, FALSE, "2001-01-31 22:01:59"},
        {u"yyyy", jan31, kNotifyMinimum, kGadgetYear4, 0, TRUE, "0100-01-31 22:01:59"},
        {u"dd", jan31, kNotifyRefresh, kGadgetDay, 0, TRUE, "2001-01-31 22:01:59"},
    };
    for (const Case& c : cases) {
        CGXBDateTimeCtrl made;
        made.SetCustomFormat(c.picture);
        made.SetDateTime(c.start);
        ASSERT_TRUE(made.Create(0, 0, CRect(0, 0, 300, 24), &parent, 6));
        // The handler is called directly, without keys or mouse, so the picture only decides which
        // gadgets exist.
        EXPECT_EQ(made.OnGadgetNotify(c.code, c.id, c.value), c.result)
            << Narrow(CString(c.picture)) << " code " << c.code << " from " << Stamp(c.start);
        // Checked for refused notifications too, so a handler that returned FALSE after changing
        // the value would be caught.
        EXPECT_EQ(Stamp(made.GetDateTime()), c.after)
            << Narrow(CString(c.picture)) << " code " << c.code << " from " << Stamp(c.start);
    }
}

TEST_F(DateTimeFieldsTest, TwelveHourTypingFollowsTheAfternoon) {
    // Starts at 12:40 in the afternoon, where the typed hour 12 must not have another 12 added to
    // it.
    Make(u"hh:mm tt", COleDateTime(2001, 1, 1, 12, 40, 0));
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetHour12, 12));
    EXPECT_EQ(Now(), "2001-01-01 12:40:00"); // noon stays noon
    // A typed hour keeps the half of the day that the value is in: 3 in the afternoon is stored as
    // 3 + 12 = 15.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetHour12, 3));
    EXPECT_EQ(Now(), "2001-01-01 15:40:00");
    // The lowest entry of the AM/PM field is AM, so the value moves to the morning, which the next
    // typed hour depends on.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyMinimum, kGadgetAmPm, 0));
    EXPECT_FALSE(edit.IsPM());
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetHour12, 12));
    EXPECT_EQ(Now(), "2001-01-01 00:40:00"); // twelve in the morning is midnight
    // The field takes 1 to 12 only. Neither 0 nor 13 is translated into an hour of the 24-hour
    // day.
    EXPECT_FALSE(edit.OnGadgetNotify(kNotifyStore, kGadgetHour12, 0));
    EXPECT_FALSE(edit.OnGadgetNotify(kNotifyStore, kGadgetHour12, 13));
    // The stored hour is 0, but the twelve-hour field shows it as 12.
    EXPECT_EQ(Shown(kGadgetHour12), 12);
}

TEST_F(DateTimeFieldsTest, AStepOutOfTheRangeClampsOntoTheBoundOrIsRefused) {
    Make(u"HH:mm:ss", COleDateTime(2001, 1, 1, 16, 30, 45));
    ASSERT_TRUE(edit.SetRange(COleDateTime(2001, 1, 1, 9, 0, 0), COleDateTime(2001, 1, 1, 17, 0, 0),
                              CGXBDateTimeCtrl::kDateTimeRange));
    EXPECT_EQ(Now(), "2001-01-01 16:30:45");
    // The hour and the date already sit on the maximum's: minute and second come from it.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStepUp, kGadgetHour24, 0));
    EXPECT_EQ(Now(), "2001-01-01 17:00:00");
    // Hour 18 is past the maximum and the value already sits on the bound, so there is nothing
    // left to clamp and the step is refused.
    EXPECT_FALSE(edit.OnGadgetNotify(kNotifyStepUp, kGadgetHour24, 0));
    EXPECT_FALSE(edit.OnGadgetNotify(kNotifyStepUp, kGadgetSecond, 0)); // seconds never clamp
    EXPECT_EQ(Now(), "2001-01-01 17:00:00");
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyMinimum, kGadgetHour24, 0)); // to hour 0: clamped up to 09:00:00
    EXPECT_EQ(Now(), "2001-01-01 09:00:00");

    // A time range lies on 30 December 1899: a value of another day never meets its bounds' date.
    ASSERT_TRUE(edit.SetRange(COleDateTime(1999, 5, 5, 8, 0, 0), COleDateTime(1999, 5, 5, 12, 0, 0),
                              CGXBDateTimeCtrl::kTimeRange));
    // Setting the new range leaves the value alone, date included, because 09:00 lies between
    // 08:00 and 12:00.
    EXPECT_EQ(Now(), "2001-01-01 09:00:00");
    // Only the time of day is compared, so the year 1950 does not matter.
    EXPECT_TRUE(edit.IsInRange(COleDateTime(1950, 1, 1, 11, 59, 59)));
    // The bounds belong to the range: 12:00:00 equals the maximum and is accepted.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetHour24, 12));
    // 12:01 would be past the maximum. The value's date, 2001, is not the bound's, so the step is
    // refused and not clamped.
    EXPECT_FALSE(edit.OnGadgetNotify(kNotifyStepUp, kGadgetMinute, 0));
    EXPECT_EQ(Now(), "2001-01-01 12:00:00");
    // Moving the range clamps every field onto the bound.
    ASSERT_TRUE(edit.SetRange(COleDateTime(1999, 5, 5, 13, 0, 0), COleDateTime(1999, 5, 5, 14, 0, 0),
                              CGXBDateTimeCtrl::kTimeRange));
    // 12:00 lies before the new minimum, and the whole value is replaced by the bound, so the date
    // becomes that of the time range.
    EXPECT_EQ(Now(), "1899-12-30 13:00:00");
}

TEST_F(DateTimeFieldsTest, SetRangeClampsTheValueAndRefusesBadBounds) {
    Make(u"dd.MM.yyyy HH:mm", COleDateTime(2001, 3, 15, 10, 30, 0));
    ASSERT_TRUE(edit.SetRange(COleDateTime(2001, 1, 1, 8, 0, 0), COleDateTime(2001, 1, 31, 9, 0, 0),
                              CGXBDateTimeCtrl::kDateRange));
    // 15 March is past the maximum and becomes 31 January. A date range drops the time of day,
    // both the value's 10:30 and the bounds' 08:00 and 09:00.
    EXPECT_EQ(Now(), "2001-01-31 00:00:00");
    // The gadgets must follow the clamped value, not only the stored date.
    EXPECT_EQ(Shown(kGadgetDay), 31);
    EXPECT_EQ(Shown(kGadgetMonth), 1);
    EXPECT_EQ(Stamp(edit.GetMinimum()), "2001-01-01 00:00:00");
    // Minimum after maximum is refused.
    EXPECT_FALSE(edit.SetRange(COleDateTime(2001, 2, 1, 0, 0, 0), COleDateTime(2001, 1, 1, 0, 0, 0), 2));
    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(edit.SetRange(invalid, COleDateTime(2001, 1, 1, 0, 0, 0), 3));
    // The two refused calls must leave the earlier range in force, and the checks below rely on
    // it.
    EXPECT_EQ(edit.GetRangeType(), CGXBDateTimeCtrl::kDateRange);
    // Within the range nothing moves; a day before the range is refused.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetDay, 2));
    EXPECT_EQ(Now(), "2001-01-02 00:00:00");
    // The value is 2 January, so month 2 would make it 2 February, past the maximum of 31 January.
    // It is refused, not pulled back to the bound.
    EXPECT_FALSE(edit.OnGadgetNotify(kNotifyStore, kGadgetMonth, 2));
}

TEST_F(DateTimeFieldsTest, ATwoDigitYearLandsWithinFiftyYears) {
    Make(u"dd.MM.yy", COleDateTime(2020, 6, 1, 0, 0, 0), GXBDTS_NEARVALUE);
    // From 2020, 71 could be 1971, 49 years back, or 2071, 51 years on: the nearer one wins. For
    // 70 both are 50 years away, and the tie goes to the later year, 2070.
    EXPECT_EQ(edit.GetTwoDigitYearCentury(2020, 71), 1900);
    EXPECT_EQ(edit.GetTwoDigitYearCentury(2020, 70), 2000);
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetYear2, 71));
    EXPECT_EQ(edit.GetDateTime().GetYear(), 1971);
    // Now the value lies in 1971: 20 is 2020 (49 years on, not 51 back); from there 70 is 2070.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetYear2, 20));
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2020);
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetYear2, 70));
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2070);
    // The value now lies in 2070, so 22 is 2022, 48 years back, and not 2122, 52 years on.
    EXPECT_TRUE(edit.OnGadgetNotify(kNotifyStore, kGadgetYear2, 22));
    EXPECT_EQ(edit.GetDateTime().GetYear(), 2022);

    CGXBDateTimeCtrl same;
    same.SetCustomFormat(u"yy");
    same.SetDateTime(COleDateTime(1850, 6, 1, 0, 0, 0));
    ASSERT_TRUE(same.Create(0, GXBDTS_SAMECENTURY, CRect(0, 0, 100, 20), &parent, 8));
    EXPECT_TRUE(same.OnGadgetNotify(kNotifyStore, kGadgetYear2, 99));
    // The century of the value is kept, so 99 typed into 1850 gives 1800 + 99.
    EXPECT_EQ(same.GetDateTime().GetYear(), 1899);

    // Otherwise around today.
    CGXBDateTimeCtrl today;
    today.SetCustomFormat(u"yy");
    today.SetDateTime(COleDateTime(1850, 6, 1, 0, 0, 0));
    ASSERT_TRUE(today.Create(0, 0, CRect(0, 0, 100, 20), &parent, 9));
    SYSTEMTIME now{};
    ::GetSystemTime(&now);
    // Ten years ahead is well within fifty of today, so the expected year holds whenever the test
    // runs. With the clock in 2095, for example, 5 is typed and 2105 expected. The value's own
    // year, 1850, must have no influence.
    const int typed = (now.wYear + 10) % 100;
    EXPECT_TRUE(today.OnGadgetNotify(kNotifyStore, kGadgetYear2, typed));
    EXPECT_EQ(today.GetDateTime().GetYear(), now.wYear + 10);
}

} // namespace
} // namespace gridinputtest
