// The calendar's drawn parts: the frame layers and their insets, a day box drawn on a recording DC (outline,
// bevel up and down, the mark ring, a flat panel), which days may be selected or marked, the weekday bar in
// the locale's order, the title, font fitting and the locale's names.
#include "grid/base/GridSysColorCache.h"
#include "grid_input/CGXBCalendar.h"
#include "grid_input/CGXBDayBar.h"
#include "grid_input/CGXBDayBox.h"
#include "grid_input/GridCalendarNames.h"
#include "platform/base/Locale.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/RecordingDC.h"
#include "support/CStringPrinter.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gridinputtest {
namespace {

CGXBPanel::Insets InsetsOf(DWORD flags, BOOL down, BOOL marked) {
    CGXBPanel panel;
    panel.Init(0, 0, 30, 20, nullptr, 0, 0, down, marked, flags, GXBCS_SELECTABLE | GXBCS_MARKABLE, 2);
    return panel.GetInsets();
}

TEST(CalendarPanel, InsetsFollowTheFlagsAndStates) {
    struct Case {
        DWORD flags;
        BOOL down;
        BOOL marked;
        int outlineEnd, bevelEnd, inner;
    };
    const Case cases[] = {
        {kCalendarInMonthFlags, FALSE, FALSE, 1, 3, 3},
        {kCalendarInMonthFlags, TRUE, FALSE, 1, 3, 3},
        {kCalendarInMonthFlags, FALSE, TRUE, 1, 3, 5},
        {0x83, FALSE, TRUE, 0, 0, 0},             // the pop-up's in-month days: a bevel only when down
        {0x83, TRUE, FALSE, 0, 2, 2},
        {0x181, TRUE, TRUE, 0, 0, 0},             // flat days of other months
        {GXBPS_RINGUP, FALSE, TRUE, 0, 0, 2},     // a ring without outline or bevel
        {GXBPS_RINGUP, TRUE, TRUE, 0, 0, 0},      // ... only in its state
        {GXBPS_BORDERDOWN | GXBPS_BEVELUP, FALSE, FALSE, 0, 2, 2},
    };
    for (const Case& c : cases) {
        const CGXBPanel::Insets insets = InsetsOf(c.flags, c.down, c.marked);
        EXPECT_EQ(insets.outlineStart, 0);
        EXPECT_EQ(insets.outlineEnd, c.outlineEnd) << std::hex << c.flags << " down " << c.down;
        EXPECT_EQ(insets.bevelEnd, c.bevelEnd) << std::hex << c.flags << " down " << c.down;
        EXPECT_EQ(insets.inner, c.inner) << std::hex << c.flags << " down " << c.down << " marked " << c.marked;
    }
}

// A 30 x 20 day box (inclusive corners 0,0 and 29,19) drawn on a recording DC.
class DrawnBox {
public:
    DrawnBox(DWORD flags, BOOL down, BOOL marked, DWORD style = GXBCS_SELECTABLE | GXBCS_MARKABLE) {
        GridSysColorCache::Refresh();
        box.Init(0, 0, 29, 19, nullptr, 0, 0, down, marked, flags, style, 2);
        box.SetDayDate(COleDateTime(2024, 3, 14, 12, 0, 0));
        m_hdc = GdiCreateRecordingDC(60, 40);
        CDC dc;
        dc.Attach(m_hdc);
        drawn = box.Draw(&dc);
        dc.Detach();
    }
    ~DrawnBox() { ::DeleteDC(m_hdc); }
    DrawnBox(const DrawnBox&) = delete;
    DrawnBox& operator=(const DrawnBox&) = delete;
    COLORREF At(int x, int y) const { return ::GetPixel(m_hdc, x, y); }
    std::vector<GdiRecord> Records() const { return GdiGetRecords(m_hdc); }

    CGXBDayBox box;
    BOOL drawn = FALSE;

private:
    HDC m_hdc;
};

TEST(CalendarPanel, DayBoxDrawsAnOutlineABevelUpOrDownAndARedRingWhenMarked) {
    GridSysColorCache::Refresh();
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    ASSERT_NE(colors.buttonHighlight, colors.buttonShadow);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF red = RGB(255, 0, 0);
    {
        DrawnBox up(kCalendarInMonthFlags, FALSE, FALSE);
        EXPECT_TRUE(up.drawn);
        EXPECT_EQ(up.At(0, 0), black);
        EXPECT_EQ(up.At(29, 19), black);
        EXPECT_EQ(up.At(15, 0), black);
        EXPECT_EQ(up.At(1, 10), colors.buttonHighlight);
        EXPECT_EQ(up.At(2, 10), colors.buttonHighlight);
        EXPECT_EQ(up.At(28, 10), colors.buttonShadow);
        EXPECT_EQ(up.At(15, 18), colors.buttonShadow);
        EXPECT_EQ(up.At(26, 16), colors.buttonFace); // the background, clear of the day's number
        EXPECT_EQ(up.At(30, 20), RGB(255, 255, 255)); // nothing outside the box
    }
    {
        DrawnBox down(kCalendarInMonthFlags, TRUE, FALSE);
        EXPECT_EQ(down.At(0, 0), black);
        EXPECT_EQ(down.At(1, 10), colors.buttonShadow);
        EXPECT_EQ(down.At(28, 10), colors.buttonHighlight);
    }
    {
        DrawnBox marked(kCalendarInMonthFlags, FALSE, TRUE);
        EXPECT_EQ(marked.At(2, 10), colors.buttonHighlight);
        EXPECT_EQ(marked.At(3, 10), red);
        EXPECT_EQ(marked.At(4, 10), red);
        EXPECT_EQ(marked.At(26, 10), red);
        EXPECT_EQ(marked.At(24, 16), red);
        EXPECT_EQ(marked.At(5, 13), red); // drawn last, the ring covers the edge of the background
    }
}

TEST(CalendarPanel, APanelWithoutFrameLayersIsBackgroundAndContentOnly) {
    DrawnBox flat(0, FALSE, FALSE);
    const COLORREF face = GridSysColorCache::Instance().buttonFace;
    EXPECT_EQ(flat.At(0, 0), face);
    EXPECT_EQ(flat.At(29, 19), face);
    EXPECT_EQ(flat.At(30, 20), RGB(255, 255, 255));
    std::vector<std::string> opaque;
    std::vector<std::u16string> texts;
    for (const GdiRecord& record : flat.Records()) {
        if (record.op == "ExtTextOut" && !record.args.empty() && (record.args[2] & ETO_OPAQUE)) {
            opaque.push_back(GdiFormatRecord(record));
        } else if (record.op == "ExtTextOut" && !record.text.empty()) {
            texts.push_back(record.text);
        }
    }
    ASSERT_EQ(opaque.size(), 1u) << "one fill, no rings";
    EXPECT_NE(opaque[0].find("0,0,30,20"), std::string::npos) << opaque[0];
    EXPECT_EQ(texts, std::vector<std::u16string>{u"14"});
}

TEST(CalendarPanel, OtherMonthDaysAreNeverMarkedAndSelectedOnlyWhenTheStyleAllows) {
    for (const DWORD otherMonthSelect : {DWORD{0}, GXBCS_OTHERMONTHSELECT}) {
        CGXBDayBox box;
        box.Init(0, 0, 20, 20, nullptr, 0, 0, FALSE, FALSE, 0x101, kCalendarDefaultStyle | otherMonthSelect, 2);
        box.SetOtherMonth(TRUE);
        EXPECT_FALSE(box.SetMarked(TRUE, FALSE));
        EXPECT_FALSE(box.IsMarked());
        EXPECT_EQ(box.SetSelected(TRUE, FALSE), otherMonthSelect != 0);
        EXPECT_EQ(box.IsSelected(), otherMonthSelect != 0);
        // Back in the shown month it takes both.
        box.SetOtherMonth(FALSE);
        EXPECT_TRUE(box.SetMarked(TRUE, FALSE));
        EXPECT_TRUE(box.SetSelected(TRUE, FALSE));
    }
}

TEST(CalendarPanel, OtherMonthDaysAreGrey) {
    DrawnBox box(kCalendarOtherMonthFlags, FALSE, FALSE);
    // Drawn again as a day of another month, in the grey colour.
    CGXBDayBox& other = box.box;
    other.SetOtherMonth(TRUE);
    other.SetGrayColor(RGB(1, 2, 3));
    HDC hdc = GdiCreateRecordingDC(60, 40);
    CDC dc;
    dc.Attach(hdc);
    other.Draw(&dc);
    dc.Detach();
    bool grey = false;
    for (const GdiRecord& record : GdiGetRecords(hdc)) {
        grey = grey || (record.op == "SetTextColor" && record.args[0] == RGB(1, 2, 3));
    }
    ::DeleteDC(hdc);
    EXPECT_TRUE(grey);
}

// What a panel's drawing writes and with which colours and alignment, told as text: the text's ExtTextOut and
// the colour and alignment calls around it.
std::vector<std::string> TextCalls(const std::vector<GdiRecord>& records) {
    std::vector<std::string> out;
    for (const GdiRecord& r : records) {
        if (r.op == "SetTextAlign" || r.op == "SetTextColor" || r.op == "SetBkColor" ||
            (r.op == "ExtTextOut" && !r.text.empty())) {
            out.push_back(GdiFormatRecord(r));
        }
    }
    return out;
}

// A day's number and a title's text: left-aligned a tenth in from the inside's corner, or centred (a title on
// its baseline, half the ascent below the middle); clipped to the inside; the panel's text colour on the face
// colour, a day of another month in grey only with its flag; alignment and colours restored afterwards.
TEST(CalendarPanel, TextSitsAsItsFlagsSayInThePanelsColoursClippedToTheInside) {
    GridSysColorCache::Refresh();
    const std::string face = std::to_string(GridSysColorCache::Instance().buttonFace);
    HDC hdc = GdiCreateRecordingDC(120, 60);
    CDC dc;
    dc.Attach(hdc);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    const CSize day = dc.GetTextExtent(u"14", 2);
    const struct {
        bool title, otherMonth;
        DWORD flags;
        int x, y; // relative to the inside's corner, which is 100 x 40 here (flat panels)
        UINT align;
        COLORREF ink;
    } cases[] = {
        {false, false, 0, 10, 4, TA_LEFT | TA_TOP, RGB(0, 0, 1)},
        {false, false, GXBPS_CENTERTEXT, 50 - day.cx / 2, 20 - day.cy / 2, TA_LEFT | TA_TOP, RGB(0, 0, 1)},
        {false, true, GXBPS_GRAYOTHERMONTH, 10, 4, TA_LEFT | TA_TOP, RGB(1, 2, 3)},
        {false, true, 0, 10, 4, TA_LEFT | TA_TOP, RGB(0, 0, 1)},
        {true, false, 0, 10, 4, TA_LEFT | TA_TOP, RGB(0, 0, 1)},
        {true, false, GXBPS_CENTERTEXT, 50, 20 + metrics.tmAscent / 2, TA_CENTER | TA_BASELINE, RGB(0, 0, 1)},
    };
    for (const auto& c : cases) {
        CGXBDayBox box;
        CGXBCalTitle title;
        CGXBPanel& panel = c.title ? static_cast<CGXBPanel&>(title) : box;
        panel.Init(0, 0, 100, 40, nullptr, 0, 0, FALSE, FALSE, c.flags, GXBCS_OTHERMONTHSELECT, 2);
        panel.SetTextColor(RGB(0, 0, 1));
        if (c.title) {
            title.SetText(u"14");
        } else {
            box.SetDayDate(COleDateTime(2024, 3, 14, 12, 0, 0));
            box.SetOtherMonth(c.otherMonth);
            box.SetGrayColor(RGB(1, 2, 3));
        }
        ASSERT_EQ(panel.GetInnerRect(), CRect(0, 0, 100, 40));
        GdiClearRecords(hdc);
        panel.Draw(&dc);
        const std::string ink = "SetTextColor(" + std::to_string(RGB(0, 0, 1)) + ")";
        std::vector<std::string> expected = {"SetBkColor(" + face + ")", ink,
                                             "SetTextAlign(" + std::to_string(c.align) + ")"};
        if (!c.title) {
            expected.push_back("SetTextColor(" + std::to_string(c.ink) + ")");
        }
        expected.push_back("ExtTextOut(" + std::to_string(c.x) + "," + std::to_string(c.y) + ",4,0,0,100,40,0,\"14\")");
        if (!c.title) {
            expected.push_back(ink);
        }
        expected.insert(expected.end(), {"SetTextAlign(0)", "SetTextColor(0)", "SetBkColor(16777215)"});
        std::vector<std::string> told = TextCalls(GdiGetRecords(hdc));
        // The background's opaque fill sets no colour; the rings of a framed panel are not drawn here.
        EXPECT_EQ(told, expected) << c.title << " " << std::hex << c.flags;
    }

    // A marked day's red ring is drawn after its number, over it where they meet.
    CGXBDayBox marked;
    marked.Init(0, 0, 100, 40, nullptr, 0, 0, FALSE, TRUE, kCalendarInMonthFlags, GXBCS_MARKABLE, 2);
    marked.SetDayDate(COleDateTime(2024, 3, 14, 12, 0, 0));
    GdiClearRecords(hdc);
    marked.Draw(&dc);
    std::vector<std::string> order;
    for (const std::string& call : TextCalls(GdiGetRecords(hdc))) {
        if (call == "SetBkColor(255)" || call.find("\"14\"") != std::string::npos) {
            order.push_back(call.substr(0, 10));
        }
    }
    ASSERT_GT(order.size(), 1u);
    EXPECT_EQ(order[0], "ExtTextOut");
    dc.Detach();
    ::DeleteDC(hdc);
}

// The bar's seven names, each centred on its baseline in its seventh of the inside less one pixel, clipped to
// it, in the panel's text colour on the face colour.
TEST(CalendarDayBar, EachNameIsCentredInItsSeventh) {
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
    GridSysColorCache::Refresh();
    CGXBDayBar bar;
    bar.Init(0, 0, 349, 19, nullptr, 0, 0, FALSE, FALSE, 0, 0, 2);
    bar.SetTextColor(RGB(0, 0, 1));
    testsupport::DrawingLog drawing;
    HDC hdc = GdiCreateRecordingDC(400, 40);
    CDC dc;
    dc.Attach(hdc);
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    bar.Draw(&dc);
    dc.Detach();
    ::DeleteDC(hdc);
    const CRect inner = bar.GetInnerRect();
    ASSERT_EQ(inner, CRect(0, 0, 349, 19));
    // The seventh boundaries of 348 pixels: 0, 49, 99, 149, 199, 248, 298, 348.
    const int edges[] = {0, 49, 99, 149, 199, 248, 298, 348};
    const char* names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    const std::string align = "SetTextAlign(" + std::to_string(TA_CENTER | TA_BASELINE) + ")";
    const std::string face = "SetBkColor(" + std::to_string(GridSysColorCache::Instance().buttonFace) + ")";
    const std::string ink = "SetTextColor(" + std::to_string(RGB(0, 0, 1)) + ")";
    std::vector<std::string> expected;
    for (int i = 0; i < 7; ++i) {
        expected.insert(expected.end(), {align, face, ink});
        expected.push_back("ExtTextOut(" + std::to_string((edges[i] + edges[i + 1]) / 2) + "," +
                           std::to_string(9 + metrics.tmAscent / 2) + ",4," + std::to_string(edges[i]) + ",0," +
                           std::to_string(edges[i + 1]) + ",19,0,\"" + names[i] + "\")");
        expected.insert(expected.end(), {ink, face, "SetTextAlign(0)"}); // put back before the next name
    }
    std::vector<std::string> told = TextCalls(drawing.Records());
    const auto first = std::find(told.begin(), told.end(), align);
    ASSERT_NE(first, told.end()) << drawing.Dump();
    told.erase(told.begin(), first);
    told.resize(told.size() - std::min<size_t>(told.size(), 2)); // the panel's own colours put back
    EXPECT_EQ(told, expected) << drawing.Dump();

    // In a bar 3 pixels wide the sevenths of Sunday, Monday, Wednesday and Friday are empty: nothing there.
    CGXBDayBar narrow;
    narrow.Init(0, 0, 4, 19, nullptr, 0, 0, FALSE, FALSE, 0, 0, 2);
    drawing.Clear();
    HDC small = GdiCreateRecordingDC(40, 40);
    dc.Attach(small);
    narrow.Draw(&dc);
    dc.Detach();
    ::DeleteDC(small);
    EXPECT_EQ(drawing.Texts(), (std::vector<std::u16string>{u"Tue", u"Thu", u"Sat"})) << drawing.Dump();
}

// The names the bar draws, left to right.
std::vector<std::u16string> BarNames() {
    CGXBDayBar bar;
    bar.Init(0, 0, 349, 19, nullptr, 0, 0, FALSE, FALSE, kCalendarInMonthFlags, 0, 2);
    HDC hdc = GdiCreateRecordingDC(400, 40);
    CDC dc;
    dc.Attach(hdc);
    bar.Draw(&dc);
    dc.Detach();
    std::vector<std::u16string> names;
    for (const GdiRecord& record : GdiGetRecords(hdc)) {
        if (record.op == "ExtTextOut" && !record.text.empty()) {
            names.push_back(record.text);
        }
    }
    ::DeleteDC(hdc);
    return names;
}

// The locale names the days; Sunday comes first even where the locale's week starts on Monday.
TEST(CalendarDayBar, ReadsSundayToSaturdayInTheLocalesNames) {
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
    EXPECT_EQ(BarNames(),
              (std::vector<std::u16string>{u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"}));
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    EXPECT_EQ(BarNames(), (std::vector<std::u16string>{u"So", u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa"}));
}

TEST(CalendarNames, DaysCountFromSundayInTheUsersLocale) {
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
    CString name(u"unchanged");
    EXPECT_TRUE(GetLocaleDayName(name, 4, TRUE));
    EXPECT_EQ(name, CString(u"Wednesday"));
    EXPECT_TRUE(GetLocaleDayName(name, 1, FALSE));
    EXPECT_EQ(name, CString(u"Sun"));
    EXPECT_TRUE(GetLocaleDayName(name, 7, TRUE));
    EXPECT_EQ(name, CString(u"Saturday"));
    EXPECT_TRUE(GetLocaleMonthName(name, 9, TRUE));
    EXPECT_EQ(name, CString(u"September"));
    EXPECT_TRUE(GetLocaleMonthName(name, 9, FALSE));
    EXPECT_EQ(name, CString(u"Sep"));
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    EXPECT_TRUE(GetLocaleMonthName(name, 3, TRUE));
    EXPECT_EQ(name, CString(u"M\u00E4rz"));
    EXPECT_TRUE(GetLocaleDayName(name, 2, TRUE));
    EXPECT_EQ(name, CString(u"Montag"));
    // Outside the week or the year: no name, the text untouched.
    EXPECT_FALSE(GetLocaleDayName(name, 0, TRUE));
    EXPECT_FALSE(GetLocaleMonthName(name, 13, TRUE));
    EXPECT_EQ(name, CString(u"Montag"));
}

TEST(CalendarTitle, ShowsTheMonthNameAndYear) {
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
    CGXBCalTitle title;
    title.Init(0, 0, 100, 20, nullptr, 0, 0, FALSE, FALSE, kCalendarInMonthFlags, 0, 2);
    title.SetTitleDate(COleDateTime(2000, 9, 1, 12, 0, 0));
    EXPECT_EQ(title.GetText(), CString(u"September 2000"));
    title.SetFlags(kCalendarInMonthFlags & ~GXBPS_LONGMONTHNAME);
    title.SetTitleDate(COleDateTime(1999, 12, 31, 12, 0, 0));
    EXPECT_EQ(title.GetText(), CString(u"Dec 1999"));
}

TEST(CalendarFonts, AZeroSizedPartFitsNoFont) {
    CGXBCalendar calendar;
    CGXBCalTitle& title = calendar.Title();
    title.Init(0, 0, 0, 30, &calendar, 0, 0, FALSE, FALSE, kCalendarInMonthFlags, 0, 2);
    LOGFONTW font{};
    font.lfHeight = 16;
    font.lfWidth = 7;
    HDC hdc = GdiCreateRecordingDC(10, 10);
    CDC dc;
    dc.Attach(hdc);
    const LOGFONTW fitted = title.FitFont(&dc, &font, nullptr);
    // A day box with all four corners 0 fits none either.
    CGXBDayBox& box = calendar.DayBox(0);
    box.Init(0, 0, 0, 0, &calendar, 0, 0, FALSE, FALSE, kCalendarInMonthFlags, 0, 2);
    const LOGFONTW none = box.FitFont(&dc, &font, nullptr);
    // A roomy box fits a font that is larger than the start and still fits.
    box.SetRect(CRect(0, 0, 200, 150));
    const LOGFONTW large = box.FitFont(&dc, &font, nullptr);
    const CSize size = box.CalcSize(&dc, &calendar, &large);
    dc.Detach();
    ::DeleteDC(hdc);
    EXPECT_EQ(fitted.lfHeight, 0);
    EXPECT_EQ(fitted.lfWidth, 0);
    EXPECT_EQ(none.lfHeight, 0);
    EXPECT_GT(large.lfHeight, 16);
    EXPECT_LE(size.cx, 200);
    EXPECT_LE(size.cy, 150);
}

} // namespace
} // namespace gridinputtest
