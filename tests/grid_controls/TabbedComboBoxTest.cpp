// The tabbed combobox on the engine's test grid: keys stored and texts shown, completion of typed text, the
// lookup maps shared by a unique id and dropped when the choices change, the list's columns and its title
// header, and the line drawing both tabbed comboboxes share.
#include "grid/param/CGXGridParam.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "grid_controls/CGXTabbedLBoxHeader.h"
#include "grid_controls/TabbedChoiceLines.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>
#include <tuple>

namespace gridtest {
namespace {

constexpr WORD kTabbedId = 52541;
// One choice per line, its fields split by tabs. A cell stores field 0 and shows field 1, so a
// stored 2 appears as Banana.
constexpr const char16_t* kFruit = u"1\tApple\n2\tBanana";

// Holds the control under test in the base fixture's grid and host. The helpers build cell styles,
// type, open the list and measure windows, so that the tests can follow one cell from its stored
// key to what is on the screen.
class TabbedComboBoxTest : public CellControlFixture<CGXTabbedComboBox> {
protected:
    void SetUp() override { Init(new CGXTabbedComboBox(&grid, kTabbedId, kTabbedId), kTabbedId); }
    // Key column 0, text column 1, and the unique id when one is given.
    CGXStyle Fruit(const char16_t* value, const char16_t* id = nullptr) {
        CGXStyle style;
        style.SetChoicesList(kFruit).SetValue(value).SetUserAttribute(CGXTabbedComboBox::kTextColumnAttribute, u"1");
        // Without an id the attribute is left unset, not set to an empty text, and the control
        // then looks in the cell's own choices instead of maps shared between cells.
        if (id) {
            style.SetUserAttribute(CGXTabbedComboBox::kUniqueIdAttribute, id);
        }
        return style;
    }
    // Sends the first character to the grid, where the current cell is not being edited yet, and
    // the rest to the control's own window. For "ap" the grid gets the a and the control the p.
    // The text must hold at least one character, as the loop starts at the second.
    void Type(const char16_t* text) {
        ::SendMessageW(grid.GetSafeHwnd(), WM_CHAR, text[0], 1);
        host.Paint();
        for (const char16_t* p = text + 1; *p; ++p) {
            ::SendMessageW(control->GetSafeHwnd(), WM_CHAR, *p, 1);
        }
    }
    // Makes the cell current, paints, and reports a click on the control's button without any
    // mouse message. The result is null when no drop-down host exists, so callers check it before
    // using the list. The list stays open on return, and a test that needs it closed sends Escape
    // itself.
    CListBox* Open(ROWCOL row, ROWCOL col) {
        grid.SetCurrentCell(row, col);
        host.Paint();
        control->ChildClicked(control->GetButton());
        return control->GetDropDownHost() ? control->GetDropDownHost()->GetListBox() : nullptr;
    }
    // Window rectangles are in screen coordinates. Cell rectangles come in the grid's client
    // coordinates, so the tests pass them through ClientToScreen before comparing the two.
    CRect ScreenRect(CWnd* window) {
        CRect rect;
        window->GetWindowRect(&rect);
        return rect;
    }
};

TEST_F(TabbedComboBoxTest, TheCellShowsTheTextColumnCompletesTypingAndStoresTheKey) {
    // The same steps run once on the cell's own choices and once through the maps of id 7, and
    // both must agree. The cast gives the braced list a single element type, which a bare nullptr
    // beside a string literal would not. SetCell puts the key 2 back for the second pass, as the
    // first one ends with 1 stored.
    for (const char16_t* id : {static_cast<const char16_t*>(nullptr), u"7"}) {
        SetCell(2, 2, Fruit(u"2", id));
        CString shown;
        // A null value makes the control convert the value in the style, here 2. The call further
        // down passes 3 explicitly, which is the key of no line, and so it fails although the
        // cell's own value is good.
        EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, nullptr, grid.LookupStyleRowCol(2, 2)));
        EXPECT_EQ(shown, CString(u"Banana"));
        EXPECT_FALSE(control->ValueToDisplayText(shown, 2, 2, u"3", grid.LookupStyleRowCol(2, 2)));

        grid.SetCurrentCell(2, 2);
        host.Paint();
        EXPECT_EQ(WindowText(*control), CString(u"Banana"));
        // Completion ignores case and takes over the line's spelling: "ap" becomes "Apple", not
        // "apple".
        Type(u"ap");
        EXPECT_EQ(WindowText(*control), CString(u"Apple"));
        int start = 0;
        int end = 0;
        control->GetSel(start, end);
        // Two letters were typed and "Apple" has five, so the selection runs from 2 to 5 and the
        // next key typed would replace the completed part.
        EXPECT_EQ(start, 2) << "the completed letters are selected";
        EXPECT_EQ(end, 5);
        // Leaving the cell ends the edit and stores it. The text Apple is turned back into its
        // key, 1.
        grid.SetCurrentCell(3, 3);
        EXPECT_EQ(Value(2, 2), CString(u"1"));
    }
}

TEST_F(TabbedComboBoxTest, TextThatBeginsNoLineIsRefusedAndAnUnknownTextCannotBeStored) {
    SetCell(2, 2, Fruit(u"1"));
    grid.SetCurrentCell(2, 2);
    // While typing, the beginning of a line's text is enough, in either case: "ban" may still
    // become Banana, but no line begins with "cherry".
    EXPECT_TRUE(control->CheckTypedText(u"ban"));
    EXPECT_FALSE(control->CheckTypedText(u"cherry"));
    CString value(u"Banana");
    // The string is converted in place, going in as the shown text and coming out as the key.
    EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, grid.LookupStyleRowCol(2, 2)));
    EXPECT_EQ(value, CString(u"2"));
    value = u"Cherry";
    EXPECT_FALSE(control->DisplayTextToValue(value, 2, 2, grid.LookupStyleRowCol(2, 2)));
    // Empty text converts successfully although no line has an empty text, unlike Cherry just
    // above.
    value.Empty();
    EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, grid.LookupStyleRowCol(2, 2)));

    // Text the user typed that names no line is not stored.
    host.Paint();
    // The text is put in by code rather than typed, so it does not pass the check on typed
    // characters. It is marked as modified after it is set, so that ValidateValue treats it as an
    // edit by the user.
    control->SetActive(TRUE);
    control->SetWindowText(u"Cherry");
    control->SetModified(TRUE);
    EXPECT_FALSE(control->ValidateValue());
    // Nor is the beginning of a line's text, which typing lets through on the way to the whole of it.
    control->SetWindowText(u"Ban");
    control->SetModified(TRUE);
    EXPECT_FALSE(control->ValidateValue());
    // The move is refused because the edit does not validate: the current cell stays where it was
    // and the old key 1 is kept.
    grid.SetCurrentCell(3, 3);
    EXPECT_TRUE(grid.IsCurrentCell(2, 2));
    EXPECT_EQ(Value(2, 2), CString(u"1"));
}

TEST_F(TabbedComboBoxTest, WithTitlesTheFirstLineIsNoChoiceAndHeadsTheList) {
    // The value is the title line's own first field. A lookup that failed to skip that line would
    // find it and show "Fruit", so this value tells the two cases apart.
    CGXStyle style = Fruit(u"Key");
    style.SetChoicesList(u"Key\tFruit\n1\tApple\n2\tBanana")
        .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1");
    SetCell(2, 2, style);
    CString shown;
    EXPECT_FALSE(control->ValueToDisplayText(shown, 2, 2, nullptr, grid.LookupStyleRowCol(2, 2)));
    // The same check in the other direction: "Fruit" stands in the text column of the title line
    // only, so it must have no key.
    CString value(u"Fruit");
    EXPECT_FALSE(control->DisplayTextToValue(value, 2, 2, grid.LookupStyleRowCol(2, 2)));
    // With a unique id the lookups go through the id's maps, which leave the titles out too.
    SetCell(3, 2, Fruit(u"Key", u"5")
                      .SetChoicesList(u"Key\tFruit\n1\tApple\n2\tBanana")
                      .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1"));
    EXPECT_FALSE(control->ValueToDisplayText(shown, 3, 2, nullptr, grid.LookupStyleRowCol(3, 2)));
    value = u"Fruit";
    EXPECT_FALSE(control->DisplayTextToValue(value, 3, 2, grid.LookupStyleRowCol(3, 2)));
    // A real choice is still found through the id's maps, which shows that the refusals above come
    // from the titles being left out and not from maps that are empty.
    value = u"Banana";
    EXPECT_TRUE(control->DisplayTextToValue(value, 3, 2, grid.LookupStyleRowCol(3, 2)));
    EXPECT_EQ(value, CString(u"2"));

    CListBox* list = Open(2, 2);
    ASSERT_NE(list, nullptr);
    // The choices have three lines, but the title line goes to the header window and not into the
    // list.
    EXPECT_EQ(list->GetCount(), 2);
    CGXTabbedLBoxHeader* header = control->GetHeader();
    ASSERT_NE(header->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(header->IsWindowVisible());
    EXPECT_EQ(header->GetTitle(), CString(u"Fruit\tKey\tFruit")) << "as the list's lines: the text column in front";
    const CRect headerRect = ScreenRect(header);
    const CRect hostRect = ScreenRect(control->GetDropDownHost());
    EXPECT_EQ(headerRect.bottom, hostRect.top) << "the titles right over the list";
    // The inner rectangle is moved to screen coordinates to check the stacking from top to bottom:
    // cell, titles, list, with no gap between them.
    CRect cell = control->GetInnerRect(2, 2);
    grid.ClientToScreen(&cell);
    EXPECT_EQ(headerRect.top, cell.bottom);

    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYUP, VK_ESCAPE, 1);
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_FALSE(header->IsWindowVisible());
}

// The titles over an open list showing all columns: on the button face, each column in a raised edge ending a
// pixel before its separator, its title centred inside the edge in the button-text colour and the list's
// font. The lines below in the cell's colours, the chosen one highlighted, every column shown.
TEST_F(TabbedComboBoxTest, TheTitlesAndLinesOfAnOpenListAreDrawnInTheirColumns) {
    const COLORREF blue = RGB(0, 0, 200);
    const COLORREF yellow = RGB(255, 255, 0);
    // The widths 23 and 59 fix the column positions, so the expected coordinates below can be
    // written as numbers. Key 2 makes the second line the chosen one.
    SetCell(2, 2, Fruit(u"2")
                      .SetChoicesList(u"Key\tFruit\n1\tApple\n2\tBanana")
                      .SetTextColor(blue)
                      .SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0))
                      .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1")
                      .SetUserAttribute(CGXTabbedComboBox::kShowAllAttribute, u"1")
                      .SetUserAttribute(CGXTabbedComboBox::kWidthsAttribute, u"23,59"));
    CListBox* list = Open(2, 2);
    ASSERT_NE(list, nullptr);
    // The header and the list are separate windows that draw into one log, so the records are
    // picked out by window and turned to text for comparison.
    const auto drawnOn = [](const testsupport::DrawingLog& log, HWND window) {
        std::vector<std::string> drawn;
        for (const GdiRecord& record : log.OnWindow(window)) {
            drawn.push_back(GdiFormatRecord(record));
        }
        return drawn;
    };
    const auto colour = [](COLORREF c) { return std::to_string(c); };
    testsupport::DrawingLog log;
    CGXTabbedLBoxHeader* header = control->GetHeader();
    testsupport::DrawingLog::Paint(header->GetSafeHwnd());
    CRect client;
    header->GetClientRect(&client);
    const std::string centred = std::to_string(DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    const std::string w = std::to_string(client.right);
    const std::string h = std::to_string(client.bottom);
    std::vector<std::string> drawn = drawnOn(log, header->GetSafeHwnd());
    // Eight records are compared in full below. The other two are the font selection at index 4
    // and the last record, which is dropped without being looked at. The count is fatal because
    // the indexing and erasing that follow rely on it.
    ASSERT_EQ(drawn.size(), 10u) << log.Dump();
    EXPECT_EQ(drawn[4].rfind("SelectFont(", 0), 0u) << "the list's font";
    drawn.erase(drawn.begin() + 4);
    drawn.pop_back();
    // Column 0 is 23 wide, so its edge covers 0 to 22 and its title lies one pixel inside, 1 to
    // 21. The next column starts at 23 and, being the last, runs to the window's right side
    // instead of stopping after its 59 pixels.
    EXPECT_EQ(drawn, (std::vector<std::string>{
                         "SetBkColor(" + colour(::GetSysColor(COLOR_BTNFACE)) + ")",
                         "ExtTextOut(0,0,2,0,0," + w + "," + h + ",0)",
                         "SetTextColor(" + colour(::GetSysColor(COLOR_BTNTEXT)) + ")", "SetBkMode(1)",
                         "DrawEdge(0,0,22," + h + ",4,15)",
                         "DrawText(1,1,21," + std::to_string(client.bottom - 1) + "," + centred + ",\"Key\")",
                         "DrawEdge(23,0," + w + "," + h + ",4,15)",
                         "DrawText(24,1," + std::to_string(client.right - 1) + "," +
                             std::to_string(client.bottom - 1) + "," + centred + ",\"Fruit\")"}))
        << "the title line's copy of the text column skipped";

    log.Clear();
    testsupport::DrawingLog::Paint(list->GetSafeHwnd());
    drawn = drawnOn(log, list->GetSafeHwnd());
    // Whatever is recorded before the first filled background is skipped. The comparison starts
    // one record earlier than this one, at the SetBkColor that gives the background its colour.
    const auto from = std::find_if(drawn.begin(), drawn.end(),
                                   [](const std::string& r) { return r.rfind("ExtTextOut", 0) == 0; });
    ASSERT_NE(from, drawn.end());
    const int item = list->GetItemHeight(0);
    const std::string grey = colour(RGB(0xC0, 0xC0, 0xC0));
    const std::string left = std::to_string(DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // Builds the nine records expected for line i: background, separator, colours, then both
    // fields. The separator fills x 21 to 22, two pixels before the first column's end at 23. The
    // last column has no separator and extends to the client's right side.
    const auto row = [&](int i, COLORREF back, COLORREF text, const char* key, const char* fruit) {
        const std::string top = std::to_string(i * item);
        const std::string bottom = std::to_string((i + 1) * item);
        CRect listClient;
        list->GetClientRect(&listClient);
        return std::vector<std::string>{
            "SetBkColor(" + colour(back) + ")",
            "ExtTextOut(0,0,2,0," + top + "," + std::to_string(listClient.right) + "," + bottom + ",0)",
            "SetBkColor(" + grey + ")", "ExtTextOut(0,0,2,21," + top + ",22," + bottom + ",0)",
            "SetTextColor(" + colour(text) + ")", "SetBkColor(" + colour(back) + ")", "SetBkMode(1)",
            "DrawText(0," + top + ",23," + bottom + "," + left + ",\"" + key + "\")",
            "DrawText(23," + top + "," + std::to_string(listClient.right) + "," + bottom + "," + left + ",\"" + fruit +
                "\")"};
    };
    // The first line is in the cell's own yellow and blue. The second holds the cell's key, so
    // opening the list has selected it and it takes the system's highlight colours.
    std::vector<std::string> expected = row(0, yellow, blue, "1", "Apple");
    const std::vector<std::string> chosen =
        row(1, ::GetSysColor(COLOR_HIGHLIGHT), ::GetSysColor(COLOR_HIGHLIGHTTEXT), "2", "Banana");
    expected.insert(expected.end(), chosen.begin(), chosen.end());
    // Only as many records as the two lines need are compared, so anything drawn after them does
    // not matter.
    EXPECT_EQ(std::vector<std::string>(from - 1, std::min(from - 1 + static_cast<long>(expected.size()), drawn.end())),
              expected)
        << log.Dump();
}

TEST_F(TabbedComboBoxTest, AListWithoutRoomBelowTheCellOpensAboveItUnderItsTitles) {
    CString lines = u"Key\tName";
    // Thirty choices make the list too tall for the space that is left below the cell once the
    // host has been moved down.
    for (int i = 0; i < 30; ++i) {
        lines.AppendFormat(u"\n%d\tname %d", i, i);
    }
    SetCell(4, 2, Fruit(u"3").SetChoicesList(lines).SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1"));
    // Moves the host down without changing its size, order or activation, so that row 4 ends near
    // the bottom of the desktop.
    host.Host().SetWindowPos(nullptr, 0, 1024 - 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(Open(4, 2), nullptr);
    CRect cell = control->GetInnerRect(4, 2);
    grid.ClientToScreen(&cell);
    const CRect hostRect = ScreenRect(control->GetDropDownHost());
    const CRect headerRect = ScreenRect(control->GetHeader());
    // From top to bottom the order is now titles, list, cell. Only the list as a whole changes
    // sides, and the titles stay over it.
    EXPECT_EQ(hostRect.bottom, cell.top);
    EXPECT_EQ(headerRect.bottom, hostRect.top);
}

// As high as its lines and half a line more, or the drop-down height (100) when that is less; the header
// lies over it.
TEST_F(TabbedComboBoxTest, TheDroppedListIsAsHighAsItsLinesAndHalfALineUpToTheDropDownHeight) {
    // Three font sizes give different line heights, and the two counts reach both sides of the
    // limit. With a line height of 16, two lines need 2 * 16 + 8 = 40, while thirty would need 488
    // and are held to 100.
    for (const double points : {8.0, 11.0, 19.0}) {
        for (const int count : {2, 30}) {
            SCOPED_TRACE(testing::Message() << points << " points, " << count << " lines");
            SetCell(2, 2, NumberedTabLines(Fruit(u"1"), count, points));
            CListBox* list = Open(2, 2);
            ASSERT_NE(list, nullptr);
            const int row = list->GetItemHeight(0);
            EXPECT_EQ(ScreenRect(control->GetDropDownHost()).Height(), std::min(count * row + row / 2, 100));
            EXPECT_EQ(ScreenRect(control->GetHeader()).bottom, ScreenRect(list).top);
            ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
            ::SendMessageW(list->GetSafeHwnd(), WM_KEYUP, VK_ESCAPE, 1);
            ASSERT_FALSE(control->IsDroppedDown());
            // Leaving the cell makes the next round set up its style and open its list afresh, not
            // on a cell that is still current.
            grid.SetCurrentCell(3, 3);
        }
    }
}

// The list with its header opens below the cell while both end on the desktop, even with more room above.
TEST_F(TabbedComboBoxTest, TheListOpensAboveTheCellOnlyWhenItWouldPassTheDesktopBottom) {
    SetCell(4, 2, NumberedTabLines(Fruit(u"3"), 30, 8.0));
    CRect desktop;
    CWnd::GetDesktopWindow()->GetClientRect(&desktop);
    // Moves the host's top to the given height, opens the list, and reads all three rectangles
    // while it is still open. It then closes the list and leaves the cell, so that the next call
    // starts from the same state. A fatal ASSERT cannot be used in a lambda that returns a value,
    // hence the expectation followed by the test for null.
    const auto openAt = [&](int hostTop) {
        host.Host().SetWindowPos(nullptr, 0, hostTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        CListBox* list = Open(4, 2);
        EXPECT_NE(list, nullptr);
        CRect cell = control->GetInnerRect(4, 2);
        grid.ClientToScreen(&cell);
        const CRect hostRect = ScreenRect(control->GetDropDownHost());
        const CRect headerRect = ScreenRect(control->GetHeader());
        if (list) {
            ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
            ::SendMessageW(list->GetSafeHwnd(), WM_KEYUP, VK_ESCAPE, 1);
        }
        grid.SetCurrentCell(3, 3);
        return std::tuple{cell, hostRect, headerRect};
    };
    // Opened with the host at 0, so a later host position equals the distance the cell has moved
    // since this measurement.
    const auto [firstCell, firstList, firstHeader] = openAt(0);
    ASSERT_EQ(firstHeader.top, firstCell.bottom) << "below the cell, under its titles";
    // Moved down so that the header and the list end on the desktop's bottom.
    const int room = desktop.bottom - (firstList.bottom - firstHeader.top) - firstCell.bottom;
    // With a desktop 1024 high, a cell ending at 120 and 118 pixels of titles and list, the room
    // is 1024 - 118 - 120 = 786. The cell then ends at 906 and the list at exactly 1024, which
    // still counts as fitting.
    const auto [cell, list, header] = openAt(room);
    EXPECT_EQ(header.top, cell.bottom);
    EXPECT_EQ(list.bottom, desktop.bottom);
    const auto [lowerCell, lowerList, lowerHeader] = openAt(room + 1);
    EXPECT_EQ(lowerList.bottom, lowerCell.top) << "a pixel lower it passes the bottom and opens above";
    EXPECT_EQ(lowerHeader.bottom, lowerList.top);
}

TEST_F(TabbedComboBoxTest, AListWiderThanItsCellAtTheDesktopsRightEdgeEndsWithTheCell) {
    // The columns take 600 pixels together, far more than the cell, so a list starting at the
    // cell's left side would run off the desktop.
    SetCell(2, 2, Fruit(u"1").SetUserAttribute(CGXTabbedComboBox::kWidthsAttribute, u"300,300"));
    CRect desktop;
    CWnd::GetDesktopWindow()->GetClientRect(&desktop);
    CRect cell = control->GetInnerRect(2, 2);
    grid.ClientToScreen(&cell);
    // The grid moved so that the cell ends 10 pixels before the desktop's right edge.
    const CRect hostRect = ScreenRect(&host.Host());
    // The host moves by the distance between the cell's present right side and the wanted one. The
    // cell moves along with it, so it ends 10 pixels short of the edge.
    host.Host().SetWindowPos(nullptr, hostRect.left + desktop.right - 10 - cell.right, hostRect.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_NE(Open(2, 2), nullptr);
    // Measured again because the cell has moved with its host. The fatal check after it makes sure
    // that the position the test depends on was reached.
    cell = control->GetInnerRect(2, 2);
    grid.ClientToScreen(&cell);
    ASSERT_EQ(cell.right, desktop.right - 10);
    const CRect list = ScreenRect(control->GetDropDownHost());
    EXPECT_GT(list.Width(), cell.Width() + 100);
    EXPECT_LT(list.left, cell.left - 100) << "moved left, to end with the cell";
    EXPECT_LE(list.right, desktop.right);
}

TEST_F(TabbedComboBoxTest, TheColumnsWidthsComeFromTheWidthsTextElseFromTheirText) {
    // Text widths per column, with -1 for columns that do not exist, so this list has three.
    const int measured[kTabListMaxColumns] = {30, 50, 20, -1, -1, -1, -1, -1, -1, -1};
    const int bar = ::GetSystemMetrics(SM_CXVSCROLL);
    TabListLayout layout = LayoutTabColumns(measured, u"40,,80", TRUE, 1);
    // The count is one less than the number of columns: three columns give two positions, as the
    // last one has no separator after it.
    EXPECT_EQ(layout.columnCount, 2);
    // The empty entry between the commas is passed over, so 40 goes to the first column and 80 to
    // the second, which ends at 40 + 80 = 120. The third has no width given and takes its text's
    // 20 plus 4, the 24 in the total. The width of a vertical scroll bar is added on top.
    EXPECT_EQ(layout.positions, (std::vector<int>{40, 120}));
    EXPECT_EQ(layout.totalWidth, 40 + 80 + 24 + bar);
    // When not all columns are to be shown, one with neither a given width nor the text column's
    // role gets no width. The first column stays visible here because the widths text gives it 40.
    layout = LayoutTabColumns(measured, u"40,,80", FALSE, 1);
    EXPECT_EQ(layout.totalWidth, 40 + 80 + 0 + bar) << "a third column not shown";
    // With no widths given, only the text column is left. Column 0 shrinks to nothing and column 1
    // gets 50 + 4, so the ends are 0 and 54.
    layout = LayoutTabColumns(measured, u"", FALSE, 1);
    EXPECT_EQ(layout.positions, (std::vector<int>{0, 54}));
    // The number has more digits than an int can hold, and the resulting position must still stay
    // within 0xFFFF.
    layout = LayoutTabColumns(measured, u"99999999999999999999", TRUE, 0);
    EXPECT_LE(layout.positions[0], 0xFFFF) << "an absurd width is bounded";

    // Eleven columns: ten are measured and shown.
    CString wide;
    for (int i = 0; i < 11; ++i) {
        wide.AppendFormat(u"%sc%d", i ? u"\t" : u"", i);
    }
    SetCell(2, 2, Fruit(u"").SetChoicesList(wide));
    ASSERT_NE(Open(2, 2), nullptr);
    // Ten columns give a count of 9, by the same rule as the three above that give 2. The eleventh
    // is left out.
    EXPECT_EQ(control->GetColumnCount(), 9);
}

TEST_F(TabbedComboBoxTest, AChangedChoiceListDropsTheMapsOfItsIdAndTheListIsFilledAgain) {
    SetCell(2, 2, Fruit(u"1", u"5"));
    CListBox* list = Open(2, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 2);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYUP, VK_ESCAPE, 1);
    CGXGridParam* param = grid.GetParam();
    // The maps are held in an array indexed by the id itself, so id 5 needs at least six entries.
    // The check is fatal because GetAt(5) follows.
    ASSERT_GT(param->m_choiceKeyMaps.GetSize(), 5);
    EXPECT_NE(param->m_choiceKeyMaps.GetAt(5), nullptr);
    // Kept to see that each invalidation raises the counter by exactly one. A list that is already
    // filled can tell from the counter that its contents are out of date.
    const LONG changes = param->m_nChoiceMapsChanges;

    grid.SetCurrentCell(2, 2);
    CGXStyle more;
    more.SetChoicesList(u"1\tApple\n2\tBanana\n3\tCherry");
    // Storing new choices through the control is what drops the maps, in both directions: key to
    // text and text to key.
    EXPECT_TRUE(control->StoreStyle(2, 2, &more, kMergeOverride, 0));
    EXPECT_EQ(param->m_choiceKeyMaps.GetAt(5), nullptr);
    EXPECT_EQ(param->m_choiceTextMaps.GetAt(5), nullptr);
    EXPECT_EQ(param->m_nChoiceMapsChanges, changes + 1);
    list = Open(2, 2);
    ASSERT_NE(list, nullptr);
    // Three lines show that the list was filled again and not reused with the two it had before.
    EXPECT_EQ(list->GetCount(), 3);

    // A cell sharing the id and the counter keeps the list as it was filled.
    SetCell(3, 2, Fruit(u"2", u"5").SetChoicesList(u"1\tApple\n2\tBanana\n3\tCherry"));
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYUP, VK_ESCAPE, 1);
    list = Open(3, 2);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 3);
    // The list is shared but the selection is not: this cell's key 2 is on the second line, index
    // 1.
    EXPECT_EQ(list->GetCurSel(), 1);

    CGXTabbedComboBox::InvalidateChoiceMaps(param, 0);
    EXPECT_EQ(param->m_nChoiceMapsChanges, changes + 1) << "an id below 1 shares nothing";
    // Unlike 0, which is ignored, -1 empties the maps of all ids at once and counts as a single
    // change.
    CGXTabbedComboBox::InvalidateChoiceMaps(param, -1);
    EXPECT_EQ(param->m_choiceKeyMaps.GetSize(), 0);
    EXPECT_EQ(param->m_nChoiceMapsChanges, changes + 2);
}

TEST_F(TabbedComboBoxTest, AnIdTooLargeForTheMapsSharesNone) {
    CGXStyle style;
    style.SetUserAttribute(CGXTabbedComboBox::kUniqueIdAttribute, u"65535");
    // 65535 is still accepted as an id. A far larger one is read as 0, the value for not sharing,
    // because the array of maps would have to grow as long as the id.
    EXPECT_EQ(TabbedChoiceSettings::Read(style).uniqueId, 65535);
    style.SetUserAttribute(CGXTabbedComboBox::kUniqueIdAttribute, u"2000000000");
    EXPECT_EQ(TabbedChoiceSettings::Read(style).uniqueId, 0) << "no array of two billion maps";
    SetCell(2, 2, Fruit(u"2", u"2000000000"));
    CString shown;
    // The text is still found, from the cell's own choices, and the map array stays empty.
    EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, nullptr, grid.LookupStyleRowCol(2, 2)));
    EXPECT_EQ(shown, CString(u"Banana"));
    EXPECT_EQ(grid.GetParam()->m_choiceKeyMaps.GetSize(), 0);
}

TEST_F(TabbedComboBoxTest, ASortColumnSortsTheListOnceAndTheChoiceTakenIsTheLinesFirstField) {
    // The choices are given out of order and sorted by column 1, the text, giving Apple, Banana,
    // Cherry. Sorting by the key would give the same order, so the line's text is checked as well.
    SetCell(2, 2, Fruit(u"").SetChoicesList(u"3\tCherry\n1\tApple\n2\tBanana")
                      .SetUserAttribute(CGXTabbedComboBox::kSortAttribute, u"1"));
    CListBox* list = Open(2, 2);
    ASSERT_NE(list, nullptr);
    CString line;
    list->GetText(0, line);
    EXPECT_EQ(line, CString(u"Apple\t1\tApple")) << "the text column in front, sorted by it";
    // After sorting, index 2 is Cherry, which was the first line given. Return takes the selected
    // line and puts its text in the cell, and leaving the cell stores the key 3.
    list->SetCurSel(2);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 1);
    ::SendMessageW(list->GetSafeHwnd(), WM_KEYUP, VK_RETURN, 1);
    EXPECT_EQ(WindowText(*control), CString(u"Cherry"));
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"3"));
}

TEST_F(TabbedComboBoxTest, TheWidestTextColumnSizesTheCellAndTheTitleLineDoesNot) {
    // The title is made much wider than the fruit names, so a measurement that included the title
    // line would give a clearly larger cell.
    SetCell(2, 2, Fruit(u"1")
                      .SetChoicesList(u"Key\tA title far wider than any fruit\n1\tApple\n2\tBanana")
                      .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1"));
    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    CClientDC dc(&grid);
    // Selects the cell's font into the device context, so that Banana, the wider of the two
    // choices, is measured as the control would measure it. The earlier font is put back before
    // CalcCellSize uses the same context.
    CFont* old = grid.LoadFont(&dc, &style, nullptr);
    const int widest = dc.GetTextExtent(CString(u"Banana")).cx;
    if (old) {
        dc.SelectObject(old);
    }
    EXPECT_EQ(control->CalcCellSize(&dc, 2, 2, style, nullptr, FALSE, 0).cx,
              control->AddBorderSize(widest, 0, style).cx);
}

// Calls the drawing and measuring functions directly, on a memory device context with no grid or
// window, and therefore reads all the log's records instead of filtering them by window.
TEST(TabbedChoiceLines, ALineIsDrawnInItsColumnsWithSeparators) {
    testsupport::DrawingLog log;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // The line already has its text column copied in front, so the fields drawn are 1, Apple and
    // red. The column ends count from the rectangle's left side: 10 + 40 = 50 and 10 + 120 = 130,
    // with separators at 48 and 128. The last column runs to the rectangle's right side at 210.
    DrawTabLine(&dc, CRect(10, 0, 210, 20), u"Apple\t1\tApple\tred", FALSE, 1, 2, {40, 120}, RGB(0xC0, 0xC0, 0xC0),
                RGB(255, 255, 255), RGB(0, 0, 200));
    // The line's background, a one-pixel separator in grey 2 pixels left of each column's end, then each column
    // single-line, vertically centred and left-aligned in its colour, the text column's copy skipped.
    const std::string grey = std::to_string(RGB(0xC0, 0xC0, 0xC0));
    const std::string white = std::to_string(RGB(255, 255, 255));
    const std::string format = std::to_string(DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    std::vector<std::string> drawn;
    for (const GdiRecord& record : log.Records()) {
        drawn.push_back(GdiFormatRecord(record));
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"SetBkColor(" + white + ")", "ExtTextOut(0,0,2,10,0,210,20,0)",
                                               "SetBkColor(" + grey + ")", "ExtTextOut(0,0,2,48,0,49,20,0)",
                                               "SetBkColor(" + grey + ")", "ExtTextOut(0,0,2,128,0,129,20,0)",
                                               "SetTextColor(" + std::to_string(RGB(0, 0, 200)) + ")",
                                               "SetBkColor(" + white + ")", "SetBkMode(1)",
                                               "DrawText(10,0,50,20," + format + ",\"1\")",
                                               "DrawText(50,0,130,20," + format + ",\"Apple\")",
                                               "DrawText(130,0,210,20," + format + ",\"red\")"}));

    int height = 12;
    // The height is passed by reference and goes in as 12. Three columns of plain text must leave
    // it unchanged.
    MeasureTabLineHeight(u"a\tb\tc", height, FALSE, TRUE, 1);
    EXPECT_EQ(height, 12) << "text never raises a line";
    // The text column is copied to the front and the whole line follows. When the text column is 0
    // it already stands in front, so the line is returned without a copy.
    EXPECT_EQ(TabListLine(u"1\tApple", 1), CString(u"Apple\t1\tApple"));
    EXPECT_EQ(TabListLine(u"1\tApple", 0), CString(u"1\tApple"));
    // A single field is cut to 127 characters, here from 300.
    EXPECT_EQ(TabListColumn(CString(u'x', 300), 0).GetLength(), 127);
}

} // namespace
} // namespace gridtest
