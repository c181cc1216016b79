// The date-time cell on the engine's test grid: what a cell shows for its value and picture, the value a
// freshly edited empty cell starts from, starting the editor by typing and by the keys, Delete, read-only
// fields and cells, what is stored, typed texts split into field pieces, the drawn cell, finding by field,
// and the calendar opened from the keys.
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid_input/CGXBCalendar.h"
#include "grid_input/CGXDateTimeCtrl.h"
#include "platform/base/Locale.h"
#include "platform/display/VirtualKeys.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/ClipboardText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gridinputtest {
namespace {

using gridtest::CellControlFixture;

constexpr WORD kDateTimeId = 52543;

CGXStyle Picture(const char16_t* formatType, const char16_t* custom = u"") {
    CGXStyle style;
    style.SetUserAttribute(CGXDateTimeCtrl::kAttrFormatType, formatType)
        .SetUserAttribute(CGXDateTimeCtrl::kAttrCustomFormat, custom);
    return style;
}

class DateTimeCellTest : public CellControlFixture<CGXDateTimeCtrl> {
protected:
    void SetUp() override {
        ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
        auto* made = new CGXDateTimeCtrl(&grid, kDateTimeId);
        ASSERT_TRUE(made->CreateControl(CGXDateTimeCtrl::WindowStyleFor(kDateTimeId), nullptr));
        Init(made, kDateTimeId);
    }
    void SetValue(ROWCOL row, ROWCOL col, const char16_t* value) {
        grid.SetValueRange(CGXRange(row, col, row, col), value, kMergeOverride, 0);
    }
    CString Shown(ROWCOL row, ROWCOL col) {
        CString text;
        control->ValueToDisplayText(text, row, col, nullptr, grid.LookupStyleRowCol(row, col));
        return text;
    }
    void Current(ROWCOL row, ROWCOL col) {
        grid.SetCurrentCell(row, col);
        host.Paint();
    }
    void GridChar(WCHAR c) {
        grid.SendMessage(WM_CHAR, c, 1);
        DrainMessages();
        host.Paint();
    }
    void Type(const char* text) {
        for (; *text; ++text) {
            control->SendMessage(WM_CHAR, static_cast<WPARAM>(*text), 1);
        }
    }
    int CurrentId() { return control->GetGadget(control->GetCurrentGadget())->GetID(); }
    std::string Now() { return Stamp(control->GetDateTime()); }
};

TEST_F(DateTimeCellTest, CellsShowTheirValueThroughTheirPicture) {
    SetValue(1, 1, u"3/14/2024 1:05:09 PM");
    EXPECT_EQ(Shown(1, 1), CString(u"3/14/2024"));
    SetCell(1, 1, Picture(u"3", u"dd.MM.yyyy HH:mm"));
    EXPECT_EQ(Shown(1, 1), CString(u"14.03.2024 13:05"));
    SetCell(1, 1, Picture(u"2"));
    EXPECT_EQ(Shown(1, 1), CString(u"Thursday, March 14, 2024"));
    SetCell(1, 1, Picture(u"0"));
    EXPECT_EQ(Shown(1, 1), CString(u"1:05:09 PM"));
    // A value that is no date but a number other than 0 is a serial date.
    SetCell(1, 2, Picture(u"3", u"yyyy-MM-dd HH:mm"));
    SetValue(1, 2, u"36892.5");
    EXPECT_EQ(Shown(1, 2), CString(u"2001-01-01 12:00"));
    SetValue(1, 3, u"no date");
    CString text(u"unchanged");
    EXPECT_FALSE(control->ValueToDisplayText(text, 1, 3, nullptr, grid.LookupStyleRowCol(1, 3)));
    EXPECT_EQ(text, CString(u"unchanged"));
    // In German the short date is day first, with its own separator.
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    SetCell(1, 1, Picture(u"1"));
    EXPECT_EQ(Shown(1, 1), CString(u"14.03.2024"));
}

TEST_F(DateTimeCellTest, AnEmptyCellStartsFromTodayOrFromMidnightOfDayZero) {
    SetCell(2, 1, Picture(u"1"));
    Current(2, 1);
    ASSERT_TRUE(control->IsBoundTo(2, 1));
    const COleDateTime now = COleDateTime::GetCurrentTime();
    EXPECT_EQ(Now(), Stamp(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)));
    EXPECT_TRUE(control->ShowsDate());
    SetCell(3, 1, Picture(u"0"));
    Current(3, 1);
    EXPECT_EQ(Now(), "1899-12-30 00:00:00");
    EXPECT_FALSE(control->ShowsDate());
    // A custom picture without a date letter is a time too.
    SetCell(4, 1, Picture(u"3", u"HH:mm"));
    Current(4, 1);
    EXPECT_EQ(Now(), "1899-12-30 00:00:00");
}

TEST_F(DateTimeCellTest, ADigitTypedIntoTheCellStartsTheEditorInTheFirstField) {
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    EXPECT_FALSE(control->IsActive());
    GridChar(u'1');
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
    EXPECT_EQ(CurrentId(), kGadgetMonth);
    Type("2");
    EXPECT_EQ(Now(), "2024-12-14 00:00:00");
    EXPECT_EQ(CurrentId(), kGadgetDay); // a full field moves on
    EXPECT_TRUE(control->IsModified());
    // Enter leaves the cell and stores the value.
    control->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    EXPECT_EQ(Value(1, 1), CString(u"12/14/2024"));
    EXPECT_FALSE(control->IsBoundTo(1, 1) && control->IsActive());
}

TEST_F(DateTimeCellTest, KeysTypedBeforeTheEditorShowsAndAfterItIsLeftAreNotLost) {
    SetValue(1, 1, u"3/14/2024");
    SetValue(1, 2, u"3/14/2024");
    Current(1, 1);
    // Two digits typed at once, before the grid has painted the editor.
    grid.SendMessage(WM_CHAR, u'1', 1);
    grid.SendMessage(WM_CHAR, u'2', 1);
    DrainMessages();
    host.Paint();
    EXPECT_EQ(Now(), "2024-12-14 00:00:00");
    // Enter stores and moves on: the grid has the keys again, and the next cell takes a typed digit.
    control->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    host.Paint();
    EXPECT_EQ(Value(1, 1), CString(u"12/14/2024"));
    ASSERT_TRUE(grid.IsCurrentCell(1, 2));
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());
    GridChar(u'5');
    EXPECT_TRUE(control->IsBoundTo(1, 2) && control->IsActive());
    control->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(Value(1, 2), CString(u"5/14/2024"));
}

TEST_F(DateTimeCellTest, WithoutFastInputAFullFieldKeepsTheFocusAndHomeAndEndChooseTheEnds) {
    CGXStyle slow = Picture(u"1");
    slow.SetUserAttribute(CGXDateTimeCtrl::kAttrFastInput, u"0");
    SetCell(1, 1, slow);
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    GridChar(u'1');
    Type("2");
    EXPECT_EQ(Now(), "2024-12-14 00:00:00");
    EXPECT_EQ(CurrentId(), kGadgetMonth);
    // Home and End on a cell not being edited start the editor in the first or last field.
    SetValue(2, 1, u"3/14/2024");
    Current(2, 1);
    grid.SendMessage(WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(CurrentId(), kGadgetYear4);
    control->SendMessage(WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(Now(), "2025-03-14 00:00:00");
}

TEST_F(DateTimeCellTest, DeleteEmptiesTheCellButNotAReadOnlyOne) {
    SetValue(1, 1, u"3/14/2024");
    SetValue(2, 1, u"3/14/2024");
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCell(2, 1, readOnly);
    Current(1, 1);
    grid.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    host.Paint();
    EXPECT_EQ(Value(1, 1), CString(u""));
    Current(2, 1);
    grid.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    GridChar(u'5');
    EXPECT_EQ(Value(2, 1), CString(u"3/14/2024"));
    EXPECT_FALSE(control->IsActive());
    // Delete in the editor empties the cell too.
    SetValue(3, 1, u"3/14/2024");
    Current(3, 1);
    GridChar(u'4');
    control->SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    host.Paint();
    EXPECT_EQ(Value(3, 1), CString(u""));
}

TEST_F(DateTimeCellTest, AFixedYearIsSkippedAndNotSpun) {
    CGXStyle fixedYear = Picture(u"1");
    fixedYear.SetUserAttribute(CGXDateTimeCtrl::kAttrFixedFields, u"1");
    SetCell(1, 1, fixedYear);
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    grid.SendMessage(WM_KEYDOWN, VK_END, 1);
    EXPECT_EQ(CurrentId(), kGadgetDay); // the last field that can be edited
    control->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(CurrentId(), kGadgetDay);
    EXPECT_TRUE(control->IsLastField());
    control->OnGadgetNotify(kNotifyStepUpBy, kGadgetSpin, 1);
    EXPECT_EQ(Now(), "2024-03-15 00:00:00");
    // With Tab moving through the fields, Tab at the last one leaves the cell.
    control->m_bTabMovesFields = TRUE;
    control->SendMessage(WM_KEYDOWN, VK_LEFT, 1);
    control->SendMessage(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(CurrentId(), kGadgetDay);
    control->SendMessage(WM_KEYDOWN, VK_TAB, 1);
    DrainMessages();
    EXPECT_EQ(Value(1, 1), CString(u"3/15/2024"));
}

// The cell's minimum, maximum and validation mode bound its editor; bounds that do not parse are the
// calendar's ends.
TEST_F(DateTimeCellTest, TheRangeAttributesBoundTheEditor) {
    CGXStyle march = Picture(u"1");
    march.SetUserAttribute(CGXDateTimeCtrl::kAttrMinimum, u"3/1/2024")
        .SetUserAttribute(CGXDateTimeCtrl::kAttrMaximum, u"3/31/2024 10:00")
        .SetUserAttribute(CGXDateTimeCtrl::kAttrValidation, u"2");
    SetCell(1, 1, march);
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    EXPECT_EQ(Stamp(control->GetMinimum()), "2024-03-01 00:00:00");
    EXPECT_EQ(Stamp(control->GetMaximum()), "2024-03-31 00:00:00");
    EXPECT_EQ(control->GetRangeType(), CGXBDateTimeCtrl::kDateRange);
    grid.SendMessage(WM_KEYDOWN, VK_HOME, 1);
    ASSERT_TRUE(control->IsActive());
    control->SendMessage(WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(Now(), "2024-03-14 00:00:00") << "April is past the maximum: refused";

    CGXStyle unbounded = Picture(u"1");
    unbounded.SetUserAttribute(CGXDateTimeCtrl::kAttrMinimum, u"soon")
        .SetUserAttribute(CGXDateTimeCtrl::kAttrValidation, u"3");
    SetCell(2, 1, unbounded);
    SetValue(2, 1, u"3/14/2024");
    Current(2, 1);
    EXPECT_EQ(control->GetMinimum().m_dt, kDateTimeMinimum);
    EXPECT_EQ(control->GetMaximum().m_dt, kDateTimeMaximum);
    EXPECT_EQ(control->GetRangeType(), CGXBDateTimeCtrl::kDateTimeRange);
}

// The editor takes a date pasted from the clipboard; a cell not being edited takes none this way.
TEST_F(DateTimeCellTest, ADatePastedIntoTheEditorBecomesItsValue) {
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    testsupport::PutClipboardText(u"4/1/2024");
    EXPECT_FALSE(control->Paste()) << "not being edited";
    grid.SendMessage(WM_KEYDOWN, VK_HOME, 1);
    ASSERT_TRUE(control->IsActive());
    EXPECT_TRUE(control->CanPaste());
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(Now(), "2024-04-01 00:00:00");
    EXPECT_TRUE(control->IsModified());
    testsupport::PutClipboardText(u"no date");
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(Now(), "2024-04-01 00:00:00") << "a text that is no date changes nothing";
    // One number goes into the field in focus, the month.
    testsupport::PutClipboardText(u"7");
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(Now(), "2024-07-01 00:00:00");
}

TEST_F(DateTimeCellTest, TheStoredValueIsTextOrASerialNumber) {
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    GridChar(u'4');
    // Validating commits the digit typed so far.
    EXPECT_TRUE(control->ValidateValue());
    EXPECT_TRUE(control->StoreValue());
    EXPECT_EQ(Value(1, 1), CString(u"4/14/2024"));
    control->m_bValueAsNumber = TRUE;
    SetValue(2, 1, u"1/1/2001");
    Current(2, 1);
    GridChar(u'2');
    EXPECT_TRUE(control->ValidateValue());
    EXPECT_TRUE(control->StoreValue());
    EXPECT_EQ(Value(2, 1), CString(u"36923"));
}

TEST_F(DateTimeCellTest, TypedTextIsSplitIntoPieces) {
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> pieces;
    };
    const Case cases[] = {
        {u"31, 12, 2001", {u"31", u"12", u"2001"}},
        {u"5 6", {u"5", u"6"}},
        {u" 5", {u"", u"5"}},
        {u"5 ", {u"5"}},
        {u"5  ", {u"5", u""}},
        {u"1\r\n2", {u"1", u"2"}},
        {u"a,,b", {u"a", u"b"}},
    };
    for (const Case& c : cases) {
        CStringArray pieces;
        EXPECT_TRUE(control->SplitDateText(c.text, CGXStyle(), &pieces));
        std::vector<std::u16string> got;
        for (int i = 0; i < pieces.GetSize(); ++i) {
            got.emplace_back(pieces[i].GetString());
        }
        EXPECT_EQ(got, c.pieces) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    control->m_strSeparators = u";";
    CStringArray pieces;
    control->SplitDateText(u"1,2;3", CGXStyle(), &pieces);
    ASSERT_EQ(pieces.GetSize(), 2);
    EXPECT_EQ(pieces[0], CString(u"1,2"));
}

TEST_F(DateTimeCellTest, TypedTextsBecomeValues) {
    SetCell(1, 1, Picture(u"3", u"MMMM d, yyyy"));
    SetValue(1, 1, u"1/5/2001");
    const CGXStyle& style = grid.LookupStyleRowCol(1, 1);
    CString text(u"7/4/1999 10:30 AM");
    EXPECT_TRUE(control->DisplayTextToValue(text, 1, 1, style));
    EXPECT_EQ(text, CString(u"7/4/1999 10:30:00 AM"));
    // Pieces fill the picture's fields in turn, from the cell's value.
    text = u"March";
    EXPECT_TRUE(control->DisplayTextToValue(text, 1, 1, style));
    EXPECT_EQ(text, CString(u"3/5/2001"));
    // What the platform cannot read whole: the month found by its name, the day, a year refused.
    text = u"Jun 9 x";
    EXPECT_TRUE(control->DisplayTextToValue(text, 1, 1, style));
    EXPECT_EQ(text, CString(u"6/9/2001"));
    text = u"";
    EXPECT_TRUE(control->DisplayTextToValue(text, 1, 1, style));
    EXPECT_EQ(text, CString(u""));
    // Through the grid, as a paste or a text stored into the cell.
    EXPECT_TRUE(grid.SetControlTextRowCol(1, 1, u"Aug 2 x", 1));
    EXPECT_EQ(Value(1, 1), CString(u"8/2/2001"));
}

TEST_F(DateTimeCellTest, OtherCellsAreDrawnFieldByFieldAndTheCurrentOneWithItsButtons) {
    SetCell(2, 2, Picture(u"3", u"dd.MM.yyyy"));
    SetValue(2, 2, u"3/14/2024");
    // The texts written, in order: TextOut(x,y,escapement,"text").
    auto texts = [&](ROWCOL row, ROWCOL col) {
        std::vector<std::string> out;
        for (const std::string& record : Only(Record(row, col, grid.CalcCellRect(row, col)), "TextOut")) {
            const size_t open = record.find('"');
            out.push_back(record.substr(open + 1, record.size() - open - 3));
        }
        return out;
    };
    EXPECT_EQ(texts(2, 2), (std::vector<std::string>{"2024", ".", "03", ".", "14"})); // drawn last to first
    auto bitmaps = [&](ROWCOL row, ROWCOL col) {
        return Only(Record(row, col, grid.CalcCellRect(row, col)), "BitBlt").size();
    };
    EXPECT_EQ(bitmaps(2, 2), 0u);
    Current(2, 2);
    EXPECT_EQ(bitmaps(2, 2), 1u); // the drop-down arrow
    control->m_bAlwaysShowButton = TRUE;
    EXPECT_EQ(bitmaps(3, 3), 1u);
    // An empty cell shows only the buttons.
    EXPECT_TRUE(texts(3, 3).empty());
}

// Another cell's fields are drawn transparent, in the cell's text colour on its interior (black on white when
// printed in black and white); its spin button shows in the current cell unless that is read-only, and in
// every cell when asked.
TEST_F(DateTimeCellTest, OtherCellsDrawInTheCellsColoursAndTheSpinWhereItShows) {
    CGXStyle style = Picture(u"3", u"dd.MM.yyyy");
    style.SetTextColor(RGB(0, 0, 200)).SetInterior(CGXBrushValue().SetColor(RGB(250, 240, 200)));
    SetCell(2, 2, style);
    SetValue(2, 2, u"3/14/2024");
    SetCell(3, 3, style);
    SetValue(3, 3, u"3/15/2024");
    // The colours set last before the first text is written.
    const auto colours = [&](ROWCOL row, ROWCOL col) {
        std::vector<std::string> out;
        for (const std::string& record : Record(row, col, grid.CalcCellRect(row, col))) {
            if (record.rfind("TextOut(", 0) == 0) {
                break;
            }
            for (const char* op : {"SetBkMode(", "SetBkColor(", "SetTextColor("}) {
                if (record.rfind(op, 0) == 0) {
                    out.push_back(record);
                }
            }
        }
        return std::vector<std::string>(out.end() - std::min<size_t>(out.size(), 3), out.end());
    };
    EXPECT_EQ(colours(2, 2), (std::vector<std::string>{"SetBkMode(1)", "SetBkColor(13168890)", "SetTextColor(13107200)"}));
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->printing = TRUE;
    properties->printBlackAndWhite = TRUE;
    EXPECT_EQ(colours(2, 2), (std::vector<std::string>{"SetBkMode(1)", "SetBkColor(16777215)", "SetTextColor(0)"}));
    properties->printing = FALSE;

    // The spin button's two triangles.
    const auto spins = [&](ROWCOL row, ROWCOL col) {
        return Only(Record(row, col, grid.CalcCellRect(row, col)), "Polygon").size();
    };
    EXPECT_EQ(spins(2, 2), 0u);
    Current(2, 2);
    EXPECT_EQ(spins(2, 2), 2u);
    EXPECT_EQ(spins(3, 3), 0u);
    grid.GetParam()->m_bReadOnlyProtectsData = TRUE;
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &CGXStyle().SetReadOnly(TRUE));
    EXPECT_EQ(spins(2, 2), 0u) << "read-only";
    control->m_bAlwaysShowSpin = TRUE;
    EXPECT_EQ(spins(3, 3), 2u);
}

TEST_F(DateTimeCellTest, OtherCellsShowEachFieldAsWideAsItsWidestValue) {
    // Each text drawn with the x it starts at, left to right: TextOut(x,y,escapement,"text").
    auto drawnIn = [&](ROWCOL row, ROWCOL col, const CRect& rect) {
        std::vector<std::pair<int, std::string>> out;
        for (const std::string& record : Only(Record(row, col, rect), "TextOut")) {
            const size_t open = record.find('"');
            out.emplace_back(std::stoi(record.substr(record.find('(') + 1)),
                             record.substr(open + 1, record.size() - open - 3));
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    auto drawn = [&](ROWCOL row, ROWCOL col) { return drawnIn(row, col, grid.CalcCellRect(row, col)); };
    // The same picture with a short and a long first field, one above the other: the first field is as wide
    // as its widest value, so the next text starts at the same place in both. The short one's texts in order.
    using Texts = std::vector<std::pair<int, std::string>>;
    auto placed = [](const Texts& shorter, const Texts& longer) {
        EXPECT_GE(shorter.size(), 2u);
        EXPECT_EQ(shorter.size(), longer.size());
        std::string joined;
        for (const auto& [x, text] : shorter) {
            joined += text;
        }
        if (shorter.size() >= 2 && longer.size() >= 2) {
            EXPECT_EQ(shorter[1].first, longer[1].first);
        }
        return joined;
    };
    struct Case {
        const char16_t* type;
        const char16_t* custom;
        const char16_t* shortFirst;
        const char16_t* longFirst;
        const char* shown;
    };
    const Case cases[] = {
        {u"1", u"", u"3/4/2024", u"12/14/2024", "3/4/2024"},
        {u"0", u"", u"1:05:09 AM", u"11:05:09 AM", "1:05:09 AM"},
        {u"2", u"", u"5/6/2024", u"5/8/2024", "Monday, May 6, 2024"}, // against Wednesday
        {u"3", u"d.M.yy H:mm", u"3/4/2024 1:05", u"3/14/2024 1:05", "4.3.24 1:05"},
    };
    grid.SetColWidth(1, 3, 250, nullptr, 0); // room for the longest date
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ROWCOL row = static_cast<ROWCOL>(1 + 2 * (i / 3));
        const ROWCOL col = static_cast<ROWCOL>(1 + i % 3);
        SCOPED_TRACE(std::string(c.shown));
        SetCell(row, col, Picture(c.type, c.custom));
        SetCell(row + 1, col, Picture(c.type, c.custom));
        SetValue(row, col, c.shortFirst);
        SetValue(row + 1, col, c.longFirst);
        EXPECT_EQ(placed(drawn(row, col), drawn(row + 1, col)), c.shown);
    }
    // Printed, the current cell too shows its text as it is, without its window.
    Current(1, 1);
    const CRect cells[] = {grid.CalcCellRect(1, 1), grid.CalcCellRect(2, 1)};
    grid.SetPrintingMode(TRUE);
    const Texts shorter = drawnIn(1, 1, cells[0]);
    const Texts longer = drawnIn(2, 1, cells[1]);
    grid.SetPrintingMode(FALSE);
    EXPECT_EQ(placed(shorter, longer), "3/4/2024");
}

TEST_F(DateTimeCellTest, TheEditWindowShowsTheFieldsWhereTheCellDrewThem) {
    // Each field's left and right, in grid coordinates, as a cell is drawn without the window and as the
    // window lays it out over the cell; the buttons at the right left out.
    using Fields = std::vector<std::pair<int, int>>;
    auto fields = [](CGXBDateTimeCtrl& edit, int left) {
        Fields out;
        for (int i = 0; i < edit.GetGadgetCount(); ++i) {
            const CRect r = edit.GetGadget(i)->GetRect();
            if (!(edit.GetGadget(i)->GetStyle() & kGadgetFixedRight)) {
                out.emplace_back(left + r.left, left + r.right);
            }
        }
        return out;
    };
    auto drawn = [&](ROWCOL row, ROWCOL col) {
        Record(row, col, grid.CalcCellRect(row, col));
        return fields(control->Captive(), 0);
    };
    auto edited = [&] {
        CRect window;
        control->GetWindowRect(&window);
        grid.ScreenToClient(&window);
        return fields(*control, window.left);
    };
    struct Case {
        const char16_t* custom;
        const char16_t* value;
        const char16_t* stepped; // the first field one up, as another cell shows it
    };
    // A day and a month without a leading zero; a month's name.
    const Case cases[] = {
        {u"d.M.yyyy", u"3/9/2024", u"3/10/2024"},
        {u"MMMM d, yyyy", u"5/6/2024", u"6/6/2024"},
    };
    grid.SetColWidth(1, 3, 120, nullptr, 0); // room for the dates, and the grid not scrolled
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const ROWCOL col = static_cast<ROWCOL>(1 + i);
        SCOPED_TRACE(Utf16ToUtf8(c.custom));
        for (ROWCOL row = 1; row <= 2; ++row) {
            SetCell(row, col, Picture(u"3", c.custom));
        }
        SetValue(1, col, c.value);
        SetValue(2, col, c.stepped);
        const Fields before = drawn(1, col);
        Current(1, col);
        grid.SendMessage(WM_KEYDOWN, VK_HOME, 1);
        host.Paint();
        ASSERT_TRUE(control->IsActive());
        EXPECT_EQ(edited(), before);
        // A value whose first field is wider or narrower leaves the fields where they are, as the cell does.
        control->SendMessage(WM_KEYDOWN, VK_UP, 1);
        host.Paint();
        const Fields after = edited();
        EXPECT_EQ(after, before);
        EXPECT_EQ(after, drawn(2, col));
        control->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        host.Paint();
    }
}

TEST_F(DateTimeCellTest, FindingLooksAtTheFields) {
    SetValue(1, 1, u"3/14/2024");
    SetCell(2, 1, Picture(u"2"));
    SetValue(2, 1, u"3/14/2024");
    CGXFindReplaceInfo info;
    info.m_strFind = u"14";
    EXPECT_TRUE(control->FindText(info, 1, 1, TRUE, FALSE));
    info.m_strFind = u"15";
    EXPECT_FALSE(control->FindText(info, 1, 1, TRUE, FALSE));
    info.m_strFind = u"mar";
    EXPECT_FALSE(control->FindText(info, 1, 1, TRUE, FALSE));
    EXPECT_TRUE(control->FindText(info, 2, 1, TRUE, TRUE));
    ASSERT_TRUE(grid.IsCurrentCell(2, 1));
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(CurrentId(), kGadgetMonthName);
    CString selected;
    EXPECT_TRUE(control->GetSelectedText(selected));
    EXPECT_EQ(selected, CString(u"March"));
    // Replacing the found field changes only it.
    control->ReplaceSelection(u"April");
    EXPECT_EQ(Now(), "2024-04-14 00:00:00");
}

TEST_F(DateTimeCellTest, AltDownOpensTheCalendarAndItsDayIsTaken) {
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    grid.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1);
    CGXBCalendar* calendar = control->GetPopupCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(control->IsActive());
    calendar->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    calendar->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    host.Paint();
    EXPECT_EQ(control->GetPopupCalendar(), nullptr);
    EXPECT_EQ(Now(), "2024-03-21 00:00:00");
    EXPECT_TRUE(control->IsModified());
    grid.SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), CString(u"3/21/2024"));
}

TEST_F(DateTimeCellTest, ADayChosenAfterTheGridEndedTheEditIsEditedAgain) {
    SetValue(1, 1, u"3/14/2024");
    Current(1, 1);
    grid.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1);
    CGXBCalendar* calendar = control->GetPopupCalendar();
    ASSERT_NE(calendar, nullptr);
    // The desktop took the activation from the program meanwhile: the grid ended the edit.
    grid.OnActivateGrid(FALSE);
    ASSERT_FALSE(control->IsActive());
    calendar->SendMessage(WM_KEYDOWN, VK_RIGHT, 1);
    calendar->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    host.Paint();
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(Now(), "2024-03-15 00:00:00");
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
}

} // namespace
} // namespace gridinputtest
