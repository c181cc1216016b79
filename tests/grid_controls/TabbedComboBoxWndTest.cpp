// The tabbed combobox-window cell on the engine's test grid: its owner-drawn list of lines carrying the text
// column in front, the key read back from them, typing kept to the lines, Esc giving back the stored value,
// and the dropped list widened for its columns with its titles over it.
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXTabbedComboBoxWnd.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"
#include "tests/support/DrawingLog.h"

namespace gridtest {
namespace {

constexpr WORD kTabbedWndId = 52539;
// The choice list has one line for each `\n`-parted entry, its columns parted by tabs: the key,
// the name and a note. Columns count from 0 here, so text column "1" is the name and "2" the note.
// In the combobox that text column is repeated in front of the line, which moves the key to field
// 1.
constexpr const char16_t* kPlanets = u"1\tMercury\tsmall\n2\tVenus\thot\n3\tEarth\thome";

// A test calls Make to create the window, SetCell to give cell (2, 2) a Planets style, and then
// either Edit, to have the cell active and painted, or SetCurrentCell alone where the step into
// editing is itself under test. Cell (3, 3) serves as the place to move to when the value is to be
// stored.
class TabbedComboBoxWndTest : public CellControlFixture<CGXTabbedComboBoxWnd> {
protected:
    void Make(DWORD style) {
        Init(new CGXTabbedComboBoxWnd(&grid), kTabbedWndId);
        ASSERT_TRUE(control->CreateControl(style, kTabbedWndId));
    }
    CGXStyle Planets(const char16_t* value, const char16_t* textColumn = u"1") {
        CGXStyle style;
        style.SetChoicesList(kPlanets).SetValue(value).SetUserAttribute(CGXTabbedComboBox::kTextColumnAttribute,
                                                                         textColumn);
        return style;
    }
    // The paint comes last because it is what places the combobox's window over the cell; without
    // it the window would not yet be showing for the checks that follow.
    void Edit(ROWCOL row, ROWCOL col) {
        grid.SetCurrentCell(row, col);
        control->SetActive(TRUE);
        control->RedrawCell();
        host.Paint();
    }
    // Whatever the control posts in answer to the press and release stays in the queue until
    // DispatchPostedPresses or a test's own loop takes it out.
    void Click(ROWCOL row, ROWCOL col) {
        const CPoint at = grid.CalcCellRect(row, col).CenterPoint();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
    // Dispatches what waits in the queue; the number of presses posted to the combobox's window.
    int DispatchPostedPresses() {
        int presses = 0;
        MSG msg{};
        // The bound keeps a window that is never validated, and so gets WM_PAINT again and again,
        // from holding the test forever. It is tested before PeekMessageW, so no message is
        // removed and then left undispatched.
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            // The comparison adds 0 or 1. Presses for the edit part or the list have other window
            // handles and are not counted, though they are dispatched as well.
            presses += msg.hwnd == control->GetSafeHwnd() && msg.message == WM_LBUTTONDOWN;
            ::DispatchMessageW(&msg);
        }
        return presses;
    }
    // The visible dropped list (a "ComboLBox" of the combobox).
    static HWND DroppedList() {
        // Stays null when no list is open, which the callers assert against before using the
        // handle.
        HWND found = nullptr;
        ::EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                WCHAR name[32] = {};
                ::GetClassNameW(hwnd, name, 32);
                // A combobox keeps its list window while closed, only hidden, so the class name
                // alone would also find lists that are not dropped.
                if (std::u16string(name) == u"ComboLBox" && ::IsWindowVisible(hwnd)) {
                    *reinterpret_cast<HWND*>(param) = hwnd;
                    // FALSE ends the enumeration, so the first match is the one returned.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }
};

TEST_F(TabbedComboBoxWndTest, TheListCarriesTheTextColumnInFrontAndTheKeyIsReadFromTheLine) {
    Make(CBS_DROPDOWNLIST);
    SetCell(2, 2, Planets(u"2", u"2"));
    grid.SetCurrentCell(2, 2);
    ASSERT_EQ(control->GetCount(), 3);
    CString line;
    control->GetLBText(1, line);
    EXPECT_EQ(line, CString(u"hot\t2\tVenus\thot"));
    EXPECT_EQ(control->GetCurSel(), 1);
    CString value;
    EXPECT_TRUE(control->GetCellValue(value));
    EXPECT_EQ(value, CString(u"2")) << "column 1 of the list's line";
    CString shown;
    control->GetEditText(shown);
    EXPECT_EQ(shown, CString(u"hot"));
    // The conversion works for a key other than the cell's own: "3" finds the third line and gives
    // that line's front field, "home".
    EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, u"3", grid.LookupStyleRowCol(2, 2)));
    EXPECT_EQ(shown, CString(u"home"));
    // The same string carries the text in and the key out: "small" is the front field of the first
    // line, so it comes back as "1".
    value = u"small";
    EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, grid.LookupStyleRowCol(2, 2)));
    EXPECT_EQ(value, CString(u"1"));
    // No line has "cold" in front, so the call reports failure rather than making up a key.
    value = u"cold";
    EXPECT_FALSE(control->DisplayTextToValue(value, 2, 2, grid.LookupStyleRowCol(2, 2)));
}

TEST_F(TabbedComboBoxWndTest, TheFieldShowsOnlyTheTextColumnWhateverTheListShows) {
    Make(CBS_DROPDOWN);
    SetCell(2, 2, Planets(u"3"));
    Edit(2, 2);
    EXPECT_EQ(WindowText(*control->GetEditPart()), CString(u"Earth"));

    // Drawn in the selection field: the first field alone, though every column shows in the list.
    HDC hdc = GdiCreateRecordingDC(200, 40);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_COMBOBOX;
    // Item numbers count from 0, so this is the third line, "Earth" in front of "3", "Earth" and
    // "home".
    draw.itemID = 2;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.hDC = hdc;
    draw.rcItem = CRect(0, 0, 200, 16);
    std::vector<std::u16string> texts;
    // The order matters: the selection field is drawn first and the list line second, so that
    // after the loop `texts` still holds the list line's words for the last check.
    for (UINT state : {static_cast<UINT>(ODS_COMBOBOXEDIT), 0u}) {
        draw.itemState = state;
        GdiClearRecords(hdc);
        control->DrawItem(&draw);
        texts.clear();
        for (const GdiRecord& record : GdiGetRecords(hdc)) {
            if (record.op == "DrawText") {
                texts.push_back(record.text);
            }
        }
        if (state) {
            EXPECT_EQ(texts, (std::vector<std::u16string>{u"Earth"}));
        }
    }
    // The front copy of the text column is left out in the list; otherwise "Earth" would come
    // twice.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"3", u"Earth", u"home"}));
    ::DeleteDC(hdc);
}

// A list line in the cell's colours, a chosen one highlighted, with the grey separators when every column
// shows; the selection field's line set in past a strip of its background; the focus drawn as a rectangle.
TEST_F(TabbedComboBoxWndTest, ListLinesAreDrawnInTheCellsOrTheHighlightColours) {
    const COLORREF blue = RGB(0, 0, 200);
    const COLORREF yellow = RGB(255, 255, 0);
    Make(CBS_DROPDOWN);
    SetCell(2, 2, Planets(u"3")
                      .SetTextColor(blue)
                      .SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0))
                      .SetUserAttribute(CGXTabbedComboBox::kShowAllAttribute, u"1"));
    Edit(2, 2);
    // Each call has a log and a device context of its own, so `drawn[0]` is the first call made
    // for that one state and action and nothing carries over from the draw before.
    const auto draw = [&](UINT state, UINT action) {
        testsupport::DrawingLog log;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.itemID = 2;
        item.itemAction = action;
        item.itemState = state;
        item.hDC = dc.GetSafeHdc();
        item.rcItem = CRect(0, 0, 200, 16);
        control->DrawItem(&item);
        std::vector<std::string> drawn;
        for (const GdiRecord& record : log.Records()) {
            drawn.push_back(GdiFormatRecord(record));
        }
        return drawn;
    };
    const auto has = [](const std::vector<std::string>& drawn, const std::string& record) {
        return std::find(drawn.begin(), drawn.end(), record) != drawn.end();
    };
    const std::string grey = "SetBkColor(" + std::to_string(RGB(0xC0, 0xC0, 0xC0)) + ")";
    std::vector<std::string> drawn = draw(0, ODA_DRAWENTIRE);
    ASSERT_GE(drawn.size(), 2u);
    EXPECT_EQ(drawn[0], "SetBkColor(" + std::to_string(yellow) + ")");
    // A solid fill shows as a background colour followed by an opaque ExtTextOut of no characters
    // over the rectangle. Here it covers the whole item, 200 by 16, and comes before the text so
    // as not to wipe it out.
    EXPECT_EQ(drawn[1], "ExtTextOut(0,0,2,0,0,200,16,0)");
    EXPECT_TRUE(has(drawn, "SetTextColor(" + std::to_string(blue) + ")"));
    EXPECT_TRUE(has(drawn, grey)) << "separators between the columns";
    EXPECT_FALSE(has(drawn, "DrawFocusRect(0,0,200,16)"));

    drawn = draw(ODS_SELECTED, ODA_SELECT);
    ASSERT_GE(drawn.size(), 1u);
    EXPECT_EQ(drawn[0], "SetBkColor(" + std::to_string(::GetSysColor(COLOR_HIGHLIGHT)) + ")");
    EXPECT_TRUE(has(drawn, "SetTextColor(" + std::to_string(::GetSysColor(COLOR_HIGHLIGHTTEXT)) + ")"));

    // The whole list of calls is compared, so a change of focus must not repaint the line.
    // DrawFocusRect inverts pixels, and drawing it a second time takes it away again.
    EXPECT_EQ(draw(0, ODA_FOCUS), std::vector<std::string>{"DrawFocusRect(0,0,200,16)"});

    // The field: a strip of the background at the left, the line after it.
    drawn = draw(ODS_COMBOBOXEDIT, ODA_DRAWENTIRE);
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn[0], "SetBkColor(" + std::to_string(yellow) + ")");
    // A prefix test: `rfind` from position 0 finds the text only at the very start. It is an
    // ASSERT because the lines below cut the record at this prefix's length.
    ASSERT_EQ(drawn[1].rfind("ExtTextOut(0,0,2,0,0,", 0), 0u) << drawn[1];
    const std::string strip = drawn[1].substr(std::string("ExtTextOut(0,0,2,0,0,").size());
    // The right edge of the strip is read from the record instead of being fixed here. Were the
    // strip 3 pixels wide, the record would go on with "3,16,0)", the indent would be "3", and the
    // line's own fill would have to be "ExtTextOut(0,0,2,3,0,200,16,0)".
    const std::string indent = strip.substr(0, strip.find(','));
    EXPECT_GE(std::stoi(indent), 1);
    EXPECT_EQ(drawn[3], "ExtTextOut(0,0,2," + indent + ",0,200,16,0)");
}

// A typed "v" finds "Venus" whatever the case and is completed to it. Leaving the cell then stores
// the key of that line, "2", and not the text in the field.
TEST_F(TabbedComboBoxWndTest, TypingKeepsToTheLinesAndCompletesTheirFirstField) {
    Make(CBS_DROPDOWN);
    SetCell(2, 2, Planets(u""));
    Edit(2, 2);
    HWND edit = control->GetEditPart()->GetSafeHwnd();
    ::SendMessageW(edit, WM_CHAR, u'v', 1);
    EXPECT_EQ(WindowText(*control->GetEditPart()), CString(u"Venus"));
    int start = 0;
    int end = 0;
    control->GetEditPart()->GetSel(start, end);
    // The selection runs from 1 to 5, over the added "enus", so that the next character typed
    // replaces the completion and not the "v".
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 5);
    ::SendMessageW(edit, WM_CHAR, u'x', 1);
    EXPECT_EQ(WindowText(*control->GetEditPart()), CString(u"Venus")) << "no line begins with \"vx\"";
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"2"));
}

TEST_F(TabbedComboBoxWndTest, TextNoLineOfTheListHoldsIsNotStored) {
    // The application fills the list itself: typing is not held to the choices, storing is.
    Make(CBS_DROPDOWN);
    // Set before the cell is styled and edited, so that the list is left to the AddString below
    // and the planets of the style are not put in it.
    control->SetListFill(FALSE);
    SetCell(2, 2, Planets(u""));
    Edit(2, 2);
    // The added line has the shape of the filled ones, with the shown text in field 0 and the key
    // in field 1, which is why "Venus" is stored as "2" further down.
    control->AddString(u"Venus\t2");
    control->SetWindowText(u"Mars");
    // The text was set by code and not typed, so the test marks the cell as changed itself.
    control->SetModified(TRUE);
    EXPECT_FALSE(control->ValidateValue());
    grid.SetCurrentCell(3, 3);
    // The refused value also refuses the move: the current cell stays where it was and its stored
    // value stays empty.
    EXPECT_TRUE(grid.IsCurrentCell(2, 2));
    EXPECT_EQ(Value(2, 2), CString());

    control->SetWindowText(u"Venus");
    EXPECT_TRUE(control->ValidateValue());
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"2"));
}

TEST_F(TabbedComboBoxWndTest, EscInAnOpenListClosesItAndGivesBackTheStoredValue) {
    Make(CBS_DROPDOWNLIST);
    SetCell(2, 2, Planets(u"1"));
    Edit(2, 2);
    control->ShowDropDown(TRUE);
    ASSERT_TRUE(control->GetDroppedState());
    control->SetCurSel(2);
    // One Esc does it all: the list closes, the edit ends and the focus returns to the grid.
    EXPECT_TRUE(control->ProcessKeyDown(VK_ESCAPE, 1, 0));
    EXPECT_FALSE(control->GetDroppedState());
    EXPECT_FALSE(control->IsActive());
    EXPECT_EQ(control->GetCurSel(), 0);
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());
    EXPECT_EQ(Value(2, 2), CString(u"1"));
}

TEST_F(TabbedComboBoxWndTest, AReleaseWithTheRightButtonHeldOpensNothing) {
    Make(CBS_DROPDOWNLIST);
    control->SetDropDownOnClick(TRUE);
    SetCell(2, 2, Planets(u"1"));
    grid.SetCurrentCell(2, 2);
    const CPoint inside = grid.CalcCellRect(2, 2).CenterPoint();
    // The handler is called directly, with no press before it, so the two releases differ in
    // nothing but the button flag. The first must leave no drop waiting that the second could be
    // mistaken for.
    control->LButtonUp(MK_RBUTTON, inside, 0);
    EXPECT_FALSE(control->IsDropPending());
    control->LButtonUp(0, inside, 0);
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsDropPending()) << "opened once the window has the focus";
}

// With the constructor's drop-on-click flag clear, a click on the current cell starts its edit as on the
// plain combobox-window cell, and drops nothing.
TEST_F(TabbedComboBoxWndTest, AClickOnTheCurrentCellStartsItsEdit) {
    Make(CBS_DROPDOWN);
    ASSERT_FALSE(control->GetDropDownOnClick());
    SetCell(2, 2, Planets(u"1"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    Click(2, 2);
    EXPECT_TRUE(control->IsActive());
    // Counting also empties the queue, so the check on the dropped state comes after anything
    // posted has had its effect.
    EXPECT_EQ(DispatchPostedPresses(), 0);
    EXPECT_FALSE(control->GetDroppedState());
}

// A drop-down list that drops on a click drops once, whether the drop is a posted click or waits for the
// window's focus: a second posted click would close it again.
TEST_F(TabbedComboBoxWndTest, AClickOnADropDownListsCurrentCellDropsItOnce) {
    Make(CBS_DROPDOWNLIST);
    control->SetDropDownOnClick(TRUE);
    SetCell(2, 2, Planets(u"1"));
    for (const BOOL posted : {TRUE, FALSE}) {
        SCOPED_TRACE(posted ? "posted click" : "drop on focus");
        // Chooses between the two ways of dropping: TRUE gives the posted click, counted as 1
        // below, and FALSE the drop that waits for the focus, which posts none.
        GridLibraryState::Instance().isWindows4OrLater = posted;
        // Going away and back ends the edit of the round before, so that each round clicks a
        // current cell that is not yet active.
        grid.SetCurrentCell(3, 3);
        grid.SetCurrentCell(2, 2);
        host.Paint();
        Click(2, 2);
        EXPECT_EQ(DispatchPostedPresses(), posted ? 1 : 0);
        host.Paint();
        EXPECT_TRUE(control->IsActive());
        EXPECT_TRUE(control->GetDroppedState());
        // Closed here so that the second round does not begin with a list already down.
        control->ShowDropDown(FALSE);
    }
}

TEST_F(TabbedComboBoxWndTest, TheButtonOfACellNotYetEditedShowsTheWindowBeforeTheListOpens) {
    Make(CBS_DROPDOWN);
    SetCell(2, 2, Planets(u"1"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    ASSERT_FALSE(control->IsWindowVisible());
    control->ChildClicked(control->GetButton());
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsWindowVisible()) << "the paint that places it was not skipped";
    MSG msg;
    // The list opens only when the posted click is dispatched, so the queue is emptied before the
    // dropped state is read.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    EXPECT_TRUE(control->GetDroppedState()) << "the click posted on its arrow";
    control->ShowDropDown(FALSE);
}

TEST_F(TabbedComboBoxWndTest, TheDroppedListIsWidenedForItsColumnsUnderItsTitles) {
    Make(CBS_DROPDOWNLIST);
    CGXStyle style = Planets(u"2");
    // With the titles attribute set, the first line of the choices supplies the titles, so the
    // planets begin on the second.
    style.SetChoicesList(CString(u"Key\tName\tNote\n") + kPlanets)
        .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1")
        .SetUserAttribute(CGXTabbedComboBox::kWidthsAttribute, u"30 90 120");
    SetCell(2, 2, style);
    Edit(2, 2);
    // Separators stand at the running sum of the widths: 30, then 30 + 90 = 120. The last column
    // ends at the list's edge and has none.
    EXPECT_EQ(control->GetSeparatorPositions(), (std::vector<int>{30, 120}));
    control->ShowDropDown(TRUE);
    HWND list = DroppedList();
    ASSERT_NE(list, nullptr);
    ::UpdateWindow(list);
    CRect listRect;
    ::GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.Width(), control->GetTotalListWidth());
    CGXTabbedLBoxHeader* header = control->GetHeader();
    ASSERT_NE(header->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(header->IsWindowVisible());
    // The titles get the text column in front just as the lines do, so "Name" comes twice and each
    // title stays over its own column.
    EXPECT_EQ(header->GetTitle(), CString(u"Name\tKey\tName\tNote"));
    CRect headerRect;
    header->GetWindowRect(&headerRect);
    CRect combo;
    control->GetWindowRect(&combo);
    // The titles go between the combobox and its list: they start where the combobox ends, and the
    // list starts where they end.
    EXPECT_EQ(headerRect.top, combo.bottom);
    EXPECT_EQ(listRect.top, headerRect.bottom);

    control->ShowDropDown(FALSE);
    EXPECT_FALSE(header->IsWindowVisible()) << "the titles go with the list";
}

// The list is widened for its columns but keeps the height the combobox drops it with, at any font.
TEST_F(TabbedComboBoxWndTest, TheDroppedListKeepsTheHeightTheComboboxGivesIt) {
    Make(CBS_DROPDOWNLIST);
    for (const double points : {8.0, 11.0, 19.0}) {
        for (const int count : {3, 30}) {
            SCOPED_TRACE(testing::Message() << points << " points, " << count << " lines");
            SetCell(2, 2, NumberedTabLines(Planets(u"1"), count, points));
            Edit(2, 2);
            control->ShowDropDown(TRUE);
            HWND list = DroppedList();
            ASSERT_NE(list, nullptr);
            ::UpdateWindow(list);
            CRect dropped;
            control->GetDroppedControlRect(&dropped);
            CRect combo;
            control->GetWindowRect(&combo);
            CRect listRect;
            ::GetWindowRect(list, &listRect);
            // The dropped rectangle takes in the combobox itself, so its height is subtracted to
            // leave the list's. A dropped height of 120 with a combobox of 20 asks for a list of
            // 100.
            EXPECT_EQ(listRect.Height(), dropped.Height() - combo.Height());
            control->ShowDropDown(FALSE);
            // Leaving the cell ends this edit, so the next round sets up the window afresh with
            // its own font and lines.
            grid.SetCurrentCell(3, 3);
        }
    }
}

} // namespace
} // namespace gridtest
