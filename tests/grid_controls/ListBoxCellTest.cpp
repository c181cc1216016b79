// The list box cell on the engine's test grid: the lines an inactive cell shows around its value, the
// window over the edited cell, a click choosing a line, and what leaving the cell stores.
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid_controls/CGXListBox.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "support/DrawingLog.h"
#include "tests/grid/CellControlTestSupport.h"

namespace gridtest {
namespace {

// Tests the list box control in its two states. DrawIn has an inactive cell draw itself into a
// chosen rectangle and turns the recorded drawing calls into texts, inverted rectangles and
// formatted records to compare. Other tests start an edit with a message, after which the
// control's own window lies over the cell, takes the focus and gets the keys; the choice is stored
// when the cell is left. The fixture's grid notes the keys that come through to it. Styles set on
// a cell add up, so a later SetCell can change a single property.
constexpr WORD kListBoxId = 52522;

// A grid that notes the keys its key processing gets.
class ListKeyGrid : public CellGrid {
public:
    // Noted before the engine handles them. A key the list handles itself does not arrive here,
    // which is how the tests tell the two apart.
    BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeat, UINT flags) override {
        if (message == WM_KEYDOWN) {
            keys.push_back(key);
        }
        return CellGrid::ProcessKeys(sender, message, key, repeat, flags);
    }
    std::vector<UINT> keys;
};

class ListBoxCellTest : public CellControlFixture<CGXListBox, ListKeyGrid> {
protected:
    void SetUp() override {
        Init(new CGXListBox(&grid, kListBoxId), kListBoxId);
        CString ten;
        for (int i = 0; i < 10; ++i) {
            ten.AppendFormat(u"line %d\r\n", i);
        }
        tenLines = ten;
    }
    // What the cell draws in a rectangle: its texts in order, the rectangles it inverts, and every call.
    struct Drawn {
        std::vector<std::u16string> texts;
        std::vector<CRect> inverted;
        std::vector<std::string> records;
        bool Has(const std::string& record) const {
            return std::find(records.begin(), records.end(), record) != records.end();
        }
    };
    // Calls Draw directly instead of painting the grid, so the rectangle need not be the cell's
    // own and the cell stays inactive.
    Drawn DrawIn(ROWCOL row, ROWCOL col, const RECT& rect) {
        testsupport::DrawingLog log;
        CClientDC dc(&grid);
        control->Draw(&dc, rect, row, col, grid.LookupStyleRowCol(row, col), nullptr);
        Drawn drawn;
        for (const GdiRecord& record : log.Records()) {
            drawn.records.push_back(GdiFormatRecord(record));
            if (record.op == "TextOut" || record.op == "ExtTextOut") {
                drawn.texts.push_back(record.text);
            } else if (record.op == "InvertRect") {
                drawn.inverted.emplace_back(static_cast<int>(record.args[0]), static_cast<int>(record.args[1]),
                                            static_cast<int>(record.args[2]), static_cast<int>(record.args[3]));
            }
        }
        return drawn;
    }
    // A rectangle of the cell's width whose text area holds three lines and part of a fourth.
    CRect ThreeLines(ROWCOL row, ROWCOL col) {
        int leading = 0;
        // Kept in the fixture because the expected inverted rectangle is computed from it. The
        // leading counts here, as an inactive cell's lines are that far apart.
        lineHeight = MeasureCellTextHeight(&grid, grid.LookupStyleRowCol(row, col), &leading) + leading;
        // Just the top of the inner rectangle is taken from this probe, to learn how far down the
        // text area begins.
        const CRect probe(0, 0, 100, 100);
        const CRect inner = control->GetInnerRect(row, col, &probe);
        // With a top inset of 1 and lines of 16 this gives 1 + 48 + 8 = 57: the half line would
        // cut a fourth line off, so that line must not be drawn.
        return CRect(0, 0, 100, inner.top + 3 * lineHeight + lineHeight / 2);
    }
    CString tenLines;
    int lineHeight = 0;
};

TEST_F(ListBoxCellTest, AnInactiveCellShowsTheLinesThatFitScrolledToItsValueInverted) {
    SetCell(2, 2, CGXStyle().SetChoicesList(tenLines).SetValue(u"line 7"));
    const CRect cell = ThreeLines(2, 2);
    Drawn drawn = DrawIn(2, 2, cell);
    // Index 7 has to be visible and three lines fit, so the first one drawn is 7 - 2 = 5 and the
    // value comes last.
    EXPECT_EQ(drawn.texts, (std::vector<std::u16string>{u"line 5", u"line 6", u"line 7"}));
    ASSERT_EQ(drawn.inverted.size(), 1u);
    const CRect inner = control->GetInnerRect(2, 2, &cell);
    EXPECT_EQ(drawn.inverted[0], CRect(inner.left + 2, inner.top + 2 * lineHeight, inner.right,
                                       inner.top + 3 * lineHeight));

    // A value near the top scrolls nothing; one that no line equals (the case differs) inverts nothing.
    SetCell(2, 2, CGXStyle().SetValue(u"line 1"));
    drawn = DrawIn(2, 2, cell);
    EXPECT_EQ(drawn.texts, (std::vector<std::u16string>{u"line 0", u"line 1", u"line 2"}));
    EXPECT_EQ(drawn.inverted.size(), 1u);
    // Without a match there is no line to scroll to, so drawing starts at the top again.
    SetCell(2, 2, CGXStyle().SetValue(u"LINE 7"));
    drawn = DrawIn(2, 2, cell);
    EXPECT_EQ(drawn.texts, (std::vector<std::u16string>{u"line 0", u"line 1", u"line 2"}));
    EXPECT_TRUE(drawn.inverted.empty());

    // A cell smaller than two pixels draws nothing at all.
    EXPECT_TRUE(DrawIn(2, 2, CRect(0, 0, 1, 40)).records.empty());
    EXPECT_TRUE(DrawIn(2, 2, CRect(0, 0, 40, 1)).records.empty());
}

// The edited cell: the list window on the cell's inner rectangle (one pixel wider when right-aligned), the
// cell's background under it, the window erased white and then in the cell's colour; it takes the focus.
TEST_F(ListBoxCellTest, TheEditedCellsWindowCoversItsInnerRectangleInTheCellsColourAndTakesTheFocus) {
    const COLORREF yellow = RGB(255, 255, 0);
    SetCell(3, 1,
            CGXStyle()
                .SetChoicesList(u"alpha\nbeta\ngamma")
                .SetValue(u"beta")
                .SetHorizontalAlignment(kTextRight)
                .SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0)));
    grid.SetRowHeight(3, 3, 60);
    grid.SetCurrentCell(3, 1);
    host.Paint();
    grid.SetFocus();
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    ASSERT_TRUE(control->IsActive());
    // Opened once the edit has begun, so that it holds the calls of this one repaint.
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(grid.GetSafeHwnd());
    const CRect cell = grid.CalcCellRect(3, 1);
    CRect inner = control->GetInnerRect(3, 1, &cell);
    inner.right += 1;
    CRect window;
    control->GetWindowRect(&window);
    // GetWindowRect answers in screen coordinates, while the inner rectangle is in the grid's.
    grid.ScreenToClient(&window);
    EXPECT_EQ(window.TopLeft(), inner.TopLeft());
    EXPECT_EQ(window.right, inner.right);
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
    EXPECT_TRUE(log.Has("ExcludeClipRect(" + std::to_string(inner.left) + "," + std::to_string(inner.top) + "," +
                        std::to_string(inner.right) + "," + std::to_string(inner.bottom) + ")"))
        << "the grid's later paints leave the window's rectangle alone\n"
        << log.Dump();
    EXPECT_TRUE(log.Has("FillRect(" + std::to_string(cell.left) + "," + std::to_string(cell.top) + "," +
                        std::to_string(cell.right) + "," + std::to_string(cell.bottom) + "," + std::to_string(yellow) +
                        ")"))
        << log.Dump();

    std::vector<std::string> erase;
    for (const GdiRecord& record : log.OnWindow(control->GetSafeHwnd())) {
        erase.push_back(GdiFormatRecord(record));
    }
    CRect client;
    control->GetClientRect(&client);
    const std::string box = "0,0," + std::to_string(client.right) + "," + std::to_string(client.bottom);
    ASSERT_GE(erase.size(), 3u);
    erase.resize(3);
    EXPECT_EQ(erase, (std::vector<std::string>{"SetBkColor(" + std::to_string(RGB(255, 255, 255)) + ")",
                                               "ExtTextOut(0,0,2," + box + ",0)",
                                               "FillRect(" + box + "," + std::to_string(yellow) + ")"}));
}

TEST_F(ListBoxCellTest, AnInactiveCellsLinesAreWrittenInItsColoursOverItsBackgroundAndAligned) {
    const COLORREF blue = RGB(0, 0, 200);
    const COLORREF yellow = RGB(255, 255, 0);
    SetCell(2, 2,
            CGXStyle().SetChoicesList(u"ab\nlonger line").SetValue(u"ab").SetTextColor(blue).SetInterior(
                CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0)));
    const CRect cell(0, 0, 120, 60);
    // On for this one drawing, so that Draw fills the background itself; the alignment cases below
    // run without it.
    grid.SetDrawCellBackground(TRUE);
    Drawn drawn = DrawIn(2, 2, cell);
    grid.SetDrawCellBackground(FALSE);
    const std::vector<std::string> expected = {"FillRect(0,0,120,60," + std::to_string(yellow) + ")", "SetBkMode(1)",
                                               "SetBkColor(" + std::to_string(yellow) + ")",
                                               "SetTextColor(" + std::to_string(blue) + ")"};
    auto at = drawn.records.begin();
    for (const std::string& record : expected) {
        // Each search goes on from the last match, so the records must come in this order, while
        // others may lie between them.
        at = std::find(at, drawn.records.end(), record);
        ASSERT_NE(at, drawn.records.end()) << record << " in order, in\n" << ::testing::PrintToString(drawn.records);
    }
    // Here the iterator stands on SetTextColor, the last of the expected records; getting it back
    // means that no TextOut came earlier.
    EXPECT_EQ(std::find_if(drawn.records.begin(), at, [](const std::string& r) { return r.rfind("TextOut", 0) == 0; }),
              at)
        << "the colours are set before the lines are written";
    ASSERT_EQ(drawn.records.front().rfind("SelectFont", 0), 0u);
    EXPECT_EQ(drawn.records.back().rfind("SelectFont", 0), 0u) << "the DC's own font is selected back";
    // Two equal records would mean the cell's font was selected again instead of the former one.
    EXPECT_NE(drawn.records.back(), drawn.records.front());

    // Each line's x follows the horizontal alignment within the line's rectangle.
    const CRect inner = control->GetInnerRect(2, 2, &cell);
    CClientDC dc(&grid);
    CFont* old = grid.LoadFont(&dc, &grid.LookupStyleRowCol(2, 2), nullptr);
    const int width = dc.GetTextExtent(CString(u"ab")).cx;
    if (old) {
        dc.SelectObject(old);
    }
    // With an inner rectangle from 1 to 119 and a text 14 wide, the lines start at 3, at 3 + (118
    // - 2 - 14) / 2 = 54, and at 119 - 14 = 105.
    const struct {
        int alignment;
        int x;
    } cases[] = {{0, inner.left + 2},
                 {kTextCenter, inner.left + 2 + (inner.right - inner.left - 2 - width) / 2},
                 {kTextRight, inner.right - width}};
    for (const auto& c : cases) {
        SetCell(2, 2, CGXStyle().SetHorizontalAlignment(c.alignment));
        drawn = DrawIn(2, 2, cell);
        const auto first = std::find_if(drawn.records.begin(), drawn.records.end(),
                                        [](const std::string& r) { return r.rfind("TextOut", 0) == 0; });
        ASSERT_NE(first, drawn.records.end());
        // Cut at the first comma, the record keeps the call and its x, so the y is not compared.
        EXPECT_EQ(first->substr(0, first->find(',')), "TextOut(" + std::to_string(c.x)) << c.alignment;
    }
}

TEST_F(ListBoxCellTest, AClickChoosesTheLineUnderItAndLeavingTheCellStoresIt) {
    SetCell(2, 2, CGXStyle().SetChoicesList(tenLines).SetValue(u"line 1"));
    grid.SetRowHeight(2, 2, 80);
    grid.SetCurrentCell(2, 2);
    host.Paint();
    const CRect inner = control->GetInnerRect(2, 2);
    // The window's items are as high as the text without the leading, unlike the lines of an
    // inactive cell.
    const int itemHeight = MeasureCellTextHeight(&grid, grid.LookupStyleRowCol(2, 2));
    // Three pixels into the third item: with items of 16 it is 35 below the top, which is index 2.
    const CPoint third(inner.left + 10, inner.top + 2 * itemHeight + 3);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, third);
    Send(WM_LBUTTONUP, 0, third);
    host.Paint();
    MSG msg;
    // Delivers what the click left posted before the window's state is checked.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    ASSERT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
    EXPECT_EQ(control->GetItemHeight(0), itemHeight);
    EXPECT_EQ(control->GetCurSel(), 2) << "the line under the click";
    CString edit;
    control->GetEditText(edit);
    EXPECT_EQ(edit, CString(u"line 2"));

    // Down in the window moves the choice; Tab goes to the grid, which stores it.
    ::SendMessageW(control->GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    ::SendMessageW(control->GetSafeHwnd(), WM_KEYDOWN, VK_TAB, 1);
    // Down went from index 2 to 3; Tab then moved the grid on to column 3, and leaving the cell
    // stored the choice.
    EXPECT_EQ(Value(2, 2), CString(u"line 3"));
    EXPECT_TRUE(grid.IsCurrentCell(2, 3));
    EXPECT_FALSE(control->IsWindowVisible());
}

TEST_F(ListBoxCellTest, AReleaseWithTheRightButtonHeldStartsNoEdit) {
    SetCell(2, 2, CGXStyle().SetChoicesList(tenLines).SetValue(u"line 1"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    const CPoint at = grid.CalcCellRect(2, 2).CenterPoint();
    // The release is reported as handled in both cases; what the held right button prevents is the
    // start of the edit.
    EXPECT_TRUE(control->LButtonUp(MK_RBUTTON, at, 0));
    EXPECT_FALSE(control->IsActive());
    EXPECT_TRUE(control->LButtonUp(0, at, 0));
    EXPECT_TRUE(control->IsActive());
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
}

TEST_F(ListBoxCellTest, AKeyStartsTheEditWithTheValuesLineAndNoChoiceStoresAnEmptyValue) {
    SetCell(3, 1, CGXStyle().SetChoicesList(u"alpha\nbeta\ngamma").SetValue(u"beta"));
    grid.SetCurrentCell(3, 1);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    host.Paint();
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(grid.IsCurrentCell(3, 1)) << "the key went to the list, not to the grid";
    // The key that starts the edit does not move the choice as well: index 1 is still beta.
    EXPECT_EQ(control->GetCurSel(), 1);
    EXPECT_TRUE(control->IsModified()) << "every drawing of the edited cell counts as a change";

    control->SetCurSel(-1);
    grid.SetCurrentCell(4, 1);
    EXPECT_EQ(Value(3, 1), CString());
}

TEST_F(ListBoxCellTest, DeleteInTheEditedListGoesToTheGridWhichLeavesTheEditedCellAlone) {
    SetCell(3, 1, CGXStyle().SetChoicesList(u"alpha\nbeta\ngamma").SetValue(u"beta"));
    grid.SetCurrentCell(3, 1);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    host.Paint();
    ASSERT_TRUE(control->IsActive());
    // Forgets the Down that started the edit, so that the list holds just the keys sent from here
    // on.
    grid.keys.clear();

    ::SendMessageW(control->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1);
    // The grid gets Delete but does not clear a cell that is being edited, so choice and value
    // both stay.
    EXPECT_EQ(grid.keys, std::vector<UINT>{VK_DELETE});
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(control->GetCurSel(), 1) << "the choice stays";
    EXPECT_EQ(Value(3, 1), CString(u"beta"));

    // The list's own keys stay in it.
    ::SendMessageW(control->GetSafeHwnd(), WM_KEYDOWN, VK_HOME, 1);
    // Still the one Delete: Home was handled by the list and moved the choice to the first line.
    EXPECT_EQ(grid.keys.size(), 1u);
    EXPECT_EQ(control->GetCurSel(), 0);
}

TEST_F(ListBoxCellTest, AReadOnlyCellKeepsItsValue) {
    SetCell(3, 2, CGXStyle().SetChoicesList(u"alpha\nbeta").SetValue(u"alpha").SetReadOnly(TRUE));
    grid.SetCurrentCell(3, 2);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    host.Paint();
    control->SetCurSel(1);
    // A read-only cell counts as success although nothing is written.
    EXPECT_TRUE(control->StoreValue());
    EXPECT_EQ(Value(3, 2), CString(u"alpha"));
}

TEST_F(ListBoxCellTest, TheCellIsAsWideAsTheWidestLineAndAsHighAsAllOfThem) {
    SetCell(2, 1, CGXStyle().SetChoicesList(u"a\na much longer line\nb"));
    const CGXStyle& style = grid.LookupStyleRowCol(2, 1);
    CClientDC dc(&grid);
    // The expected extents are measured in the cell's font, so it is selected first and the former
    // font put back.
    CFont* old = grid.LoadFont(&dc, &style, nullptr);
    const CSize widest = dc.GetTextExtent(CString(u"a much longer line"));
    if (old) {
        dc.SelectObject(old);
    }
    const CSize size = control->CalcCellSize(&dc, 2, 1, style, nullptr, FALSE, 0);
    // For a widest line of 90 by 15 this asks for 94 by 49 before the borders: three lines and 4
    // pixels each way.
    EXPECT_EQ(size, control->AddBorderSize(widest.cx + 4, 3 * widest.cy + 4, style));
}

} // namespace
} // namespace gridtest
