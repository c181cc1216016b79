// The radio-button cells on the engine's test grid: the buttons a choice list gives, their pictures, which
// button a click on a picture or its text chooses, the space bar, read-only cells, and the cell with an
// active state that keeps the choice until the grid stores it, laid out in a column or a row.
#include "grid/engine/CGXGridCore.h"
#include "grid_controls/CGXRadioButton.h"
#include "grid_controls/CGXRadioButtonEx.h"
#include "grid_controls/GridRadioGroup.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace gridtest {
namespace {

constexpr WORD kRadioId = 52515;
constexpr WORD kRadioExId = 20137;

TEST(RadioGroup, EachNonEmptyLineIsAButton) {
    EXPECT_EQ(RadioGroupChoices(u"One\r\n\r\nTwo\n").size(), 2u);
    EXPECT_EQ(RadioGroupChoices(u"One\r\n\r\nTwo\n")[1], CString(u"Two"));
    EXPECT_TRUE(RadioGroupChoices(u"").empty());
    EXPECT_EQ(RadioGroupIndex(u""), -1);
    EXPECT_EQ(RadioGroupIndex(u"2"), 2);
}

// The group's geometry in the cell's font: its line height and where a text ends.
template <class Control>
class RadioFixture : public CellControlFixture<Control> {
protected:
    // A tall and wide cell with three buttons in the column or row (it fits the window: the grid does not
    // scroll when an edit starts).
    void Prepare(ROWCOL row, ROWCOL col, const char16_t* value, BOOL horizontal = FALSE) {
        this->grid.SetRowHeight(row, row, 80);
        this->grid.SetColWidth(col, col, 300);
        CGXStyle style;
        style.SetChoicesList(u"Apple\nBanana\nCherry");
        if (value) {
            style.SetValue(value);
        }
        if (horizontal) {
            style.SetUserAttribute(CGXRadioButtonEx::kAlignmentAttribute, u"1");
        }
        this->SetCell(row, col, style);
        CClientDC dc(&this->grid);
        CFont* old = this->grid.LoadFont(&dc, &this->grid.LookupStyleRowCol(row, col), nullptr);
        lineHeight = RadioGroupLineHeight(&dc);
        for (const char16_t* text : {u"Apple", u"Banana", u"Cherry"}) {
            widths.push_back(dc.GetTextExtent(CString(text)).cx);
        }
        TEXTMETRICW metrics{};
        dc.GetTextMetrics(&metrics);
        areaWidth = std::max<int>(12, metrics.tmMaxCharWidth);
        if (old) {
            dc.SelectObject(old);
        }
        inner = this->control->GetInnerRect(row, col);
    }
    void Click(POINT at) {
        this->Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        this->Send(WM_LBUTTONUP, 0, at);
    }
    // A point on the text of line i of the column, `x` pixels into the text.
    POINT OnText(int i, int x) const {
        return POINT{inner.left + 18 + x, inner.top + i * lineHeight + lineHeight / 2};
    }
    void Space() { this->Key(WM_CHAR, u' '); }

    int lineHeight = 0;
    int areaWidth = 0;
    std::vector<int> widths;
    CRect inner;
};

class RadioButtonTest : public RadioFixture<CGXRadioButton> {
protected:
    void SetUp() override { Init(new CGXRadioButton(&grid, FALSE), kRadioId); }
};

TEST_F(RadioButtonTest, TheFlatGroupDrawsOneCircleALineAndFillsTheChosenOne) {
    Prepare(2, 1, u"1");
    const CRect cell = grid.CalcCellRect(2, 1);
    const auto ellipses = Only(Record(2, 1, cell), "Ellipse");
    ASSERT_EQ(ellipses.size(), 4u);
    const int top = cell.top + lineHeight + (lineHeight - 12) / 2;
    EXPECT_EQ(ellipses[1].rfind("Ellipse(" + std::to_string(cell.left + 3) + "," + std::to_string(top) + "," +
                                    std::to_string(cell.left + 15) + "," + std::to_string(top + 12) + ",",
                                0),
              0u)
        << ellipses[1];
    EXPECT_EQ(ellipses[2].rfind("Ellipse(" + std::to_string(cell.left + 5) + "," + std::to_string(top + 2) +
                                    "," + std::to_string(cell.left + 13) + "," + std::to_string(top + 10) +
                                    ",",
                                0),
              0u)
        << ellipses[2];
    EXPECT_EQ(control->GetButtonCount(), 3);

    // A value outside the buttons checks none.
    SetCell(2, 1, CGXStyle().SetValue(u"7"));
    EXPECT_EQ(Only(Record(2, 1, cell), "Ellipse").size(), 3u);
}

// Each line's text beside its picture, single-line and clipped to the cell, in the cell's colours; the
// circles in a black pen, white inside, the chosen one's dot black.
TEST_F(RadioButtonTest, EachTextStandsBesideItsCircleInTheCellsColoursClippedToTheCell) {
    Prepare(2, 1, u"2");
    SetCell(2, 1,
            CGXStyle()
                .SetTextColor(RGB(0, 0, 200))
                .SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, RGB(255, 255, 0), 0)));
    const CRect cell = grid.CalcCellRect(2, 1);
    const auto records = Record(2, 1, cell);
    const auto has = [&](const std::string& record) {
        return std::find(records.begin(), records.end(), record) != records.end();
    };
    EXPECT_TRUE(has("SetTextColor(" + std::to_string(RGB(0, 0, 200)) + ")"));
    EXPECT_TRUE(has("SetBkColor(" + std::to_string(RGB(255, 255, 0)) + ")"));
    EXPECT_TRUE(has("SetBkMode(1)")) << "transparent";
    EXPECT_TRUE(has("IntersectClipRect(" + std::to_string(cell.left) + "," + std::to_string(cell.top) + "," +
                    std::to_string(cell.right) + "," + std::to_string(cell.bottom) + ")"));
    const char16_t* lines[] = {u"Apple", u"Banana", u"Cherry"};
    const auto texts = Only(records, "DrawText");
    ASSERT_EQ(texts.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const int top = cell.top + static_cast<int>(i) * lineHeight;
        EXPECT_EQ(texts[i], "DrawText(" + std::to_string(cell.left + 18) + "," + std::to_string(top) + "," +
                                std::to_string(cell.left + 18 + widths[i]) + "," +
                                std::to_string(top + lineHeight) + "," +
                                std::to_string(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX) + ",\"" +
                                Utf16ToUtf8(lines[i]) + "\")");
    }
    // Each circle in a black pen, white inside; the chosen one's dot black.
    const std::vector<std::string> tools = [&] {
        std::vector<std::string> out;
        for (const std::string& r : records) {
            if (r.rfind("Select", 0) == 0 || r.rfind("Ellipse", 0) == 0) {
                out.push_back(r.substr(0, r.find('(')) == "Ellipse" ? "Ellipse" : r);
            }
        }
        return out;
    }();
    const std::vector<std::string> circle = {"SelectPen(0,0,0)", "SelectBrush(0,16777215,0)", "Ellipse"};
    EXPECT_TRUE(std::search(tools.begin(), tools.end(), circle.begin(), circle.end()) == tools.begin() + 1)
        << "after the font";
    const std::vector<std::string> dot = {"SelectBrush(0,16777215,0)", "Ellipse", "SelectBrush(0,0,0)",
                                          "Ellipse"};
    EXPECT_NE(std::search(tools.begin(), tools.end(), dot.begin(), dot.end()), tools.end());

    // The cell's background comes first: its 3-D frame, when the style has one.
    SetCell(2, 1, CGXStyle().SetDraw3dFrame(2));
    EXPECT_GT(Record(2, 1, cell).size(), records.size());
}

class RadioButton3dTest : public RadioFixture<CGXRadioButton> {
protected:
    void SetUp() override { Init(new CGXRadioButton(&grid, TRUE), kRadioId); }
};

TEST_F(RadioButton3dTest, TheGroupCopiesItsPicturesFromTheLibrarysBitmap) {
    Prepare(2, 1, u"0");
    const CRect cell = grid.CalcCellRect(2, 1);
    const auto blits = Only(Record(2, 1, cell), "BitBlt");
    ASSERT_EQ(blits.size(), 3u);
    const int top = cell.top + (lineHeight - 12) / 2;
    EXPECT_EQ(blits[0], "BitBlt(" + std::to_string(cell.left + 3) + "," + std::to_string(top) +
                            ",14,13,14,13,14,13,13369376)");
    EXPECT_NE(blits[1].find(",14,13,0,13,14,13,"), std::string::npos) << blits[1];
}

TEST_F(RadioButtonTest, AClickOnAPictureOrItsTextChoosesAndRightOfTheTextDoesNot) {
    Prepare(2, 1, nullptr);
    Click(OnText(1, 2));
    EXPECT_EQ(Value(2, 1), CString(u"1"));
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,1"}));
    Click(POINT{inner.left + 4, inner.top + 2 * lineHeight + lineHeight / 2});
    EXPECT_EQ(Value(2, 1), CString(u"2"));
    Click(OnText(0, widths[0] + 3));
    EXPECT_EQ(Value(2, 1), CString(u"2")) << "right of 'Apple'";
    EXPECT_EQ(grid.buttonClicks.size(), 2u);
    Click(OnText(0, widths[0] - 1));
    EXPECT_EQ(Value(2, 1), CString(u"0"));
}

TEST_F(RadioButtonTest, SpaceMovesToTheNextButtonRoundToTheFirst) {
    Prepare(2, 1, nullptr);
    grid.SetCurrentCell(2, 1);
    Space();
    EXPECT_EQ(Value(2, 1), CString(u"0")) << "no value: the first";
    Record(2, 1, grid.CalcCellRect(2, 1)); // the count comes from drawing
    Space();
    Space();
    EXPECT_EQ(Value(2, 1), CString(u"2"));
    Space();
    EXPECT_EQ(Value(2, 1), CString(u"0")) << "after the last: the first";
}

TEST_F(RadioButtonTest, AReadOnlyCellKeepsItsChoice) {
    Prepare(2, 1, u"0");
    SetCell(2, 1, CGXStyle().SetReadOnly(TRUE));
    Click(OnText(1, 2));
    grid.SetCurrentCell(2, 1);
    Space();
    EXPECT_EQ(Value(2, 1), CString(u"0"));
    EXPECT_TRUE(grid.buttonClicks.empty());
}

TEST_F(RadioButtonTest, TheColumnIsAsWideAsItsWidestTextBesideItsPicturesAndAsHighAsItsLines) {
    Prepare(2, 1, nullptr);
    CClientDC dc(&grid);
    CFont* old = grid.LoadFont(&dc, &grid.LookupStyleRowCol(2, 1), nullptr);
    const CSize size = control->CalcCellSize(&dc, 2, 1, grid.LookupStyleRowCol(2, 1), nullptr, FALSE, 0);
    if (old) {
        dc.SelectObject(old);
    }
    EXPECT_EQ(size, control->AddBorderSize(std::max({widths[0], widths[1], widths[2]}) + 22, 3 * lineHeight + 4,
                                           grid.LookupStyleRowCol(2, 1)));
}

class RadioButtonExTest : public RadioFixture<CGXRadioButtonEx> {
protected:
    void SetUp() override { Init(new CGXRadioButtonEx(&grid, FALSE), kRadioExId); }
};

TEST_F(RadioButtonExTest, TheChoiceStaysInTheControlUntilTheGridStoresTheCell) {
    Prepare(2, 1, u"0");
    Click(OnText(2, 1));
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(Value(2, 1), CString(u"0")) << "not stored yet";
    // The edited choice is the one drawn.
    const CRect cell = grid.CalcCellRect(2, 1);
    const auto ellipses = Only(Record(2, 1, cell), "Ellipse");
    ASSERT_EQ(ellipses.size(), 4u);
    const int checkedTop = cell.top + 2 * lineHeight + (lineHeight - 12) / 2 + 2;
    EXPECT_NE(ellipses[3].find("," + std::to_string(checkedTop) + ","), std::string::npos) << ellipses[3];

    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u"2"));
    EXPECT_FALSE(control->IsModified());
}

// The same control answering that clicks in a covered block are not its own.
class NonRoutingRadioEx : public CGXRadioButtonEx {
public:
    using CGXRadioButtonEx::CGXRadioButtonEx;
    BOOL RoutesCoveredClicks() override { return FALSE; }
};

TEST_F(RadioButtonExTest, AClickAnywhereInACoveredBlockReachesTheEditOnTheBlocksCell) {
    constexpr WORD kNonRoutingId = 20200;
    grid.RegisterControl(kNonRoutingId, new NonRoutingRadioEx(&grid, FALSE), FALSE, FALSE);
    grid.InstallCoveredCells();
    Prepare(2, 1, u"0");
    // A block of two rows whose first is one line high: the buttons' lines 1 and 2 lie in its second row.
    grid.SetRowHeight(2, 2, lineHeight);
    grid.SetRowHeight(3, 3, 80);
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 1, 3, 1));
    inner = control->GetInnerRect(2, 1);
    ASSERT_GT(OnText(1, 1).y, grid.CalcCellRect(3, 1).top);
    for (const BOOL routes : {TRUE, FALSE}) {
        SetCell(2, 1, CGXStyle().SetControlId(routes ? kRadioExId : kNonRoutingId).SetValue(u"0"));
        grid.SetCurrentCell(2, 1);
        Click(OnText(2, 1));
        Click(OnText(1, 1));
        // Routed, the second click changes the edited choice; otherwise the press rebinds the control to the
        // block first, which stores the first choice, and the click starts another edit.
        EXPECT_EQ(Value(2, 1), CString(routes ? u"0" : u"2")) << routes;
        grid.SetCurrentCell(4, 1);
        EXPECT_EQ(Value(2, 1), CString(u"1")) << routes;
    }
}

TEST_F(RadioButtonExTest, SpaceStartsTheEditAndDeleteEmptiesTheChoice) {
    Prepare(2, 1, u"2");
    grid.SetCurrentCell(2, 1);
    Record(2, 1, grid.CalcCellRect(2, 1));
    Space();
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(Value(2, 1), CString(u"2"));
    Key(WM_KEYDOWN, VK_DELETE);
    Space();
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u"0")) << "emptied, then the first";

    grid.SetCurrentCell(2, 1);
    Space();
    Key(WM_KEYDOWN, VK_DELETE);
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u""));
}

// Each change of the edited choice shows at once: the cell is painted before the control's key handling
// returns, with no paint left pending (the grid's own key path would paint it later anyway).
TEST_F(RadioButtonExTest, AChangedChoiceIsPaintedBeforeTheChangeReturns) {
    Prepare(2, 1, u"0");
    grid.SetCurrentCell(2, 1);
    Space();
    ASSERT_TRUE(control->IsActive());
    host.Paint();
    ASSERT_FALSE(host.HasUpdate());
    EXPECT_TRUE(control->KeyMessage(WM_CHAR, u' ', 1, 0));
    EXPECT_FALSE(host.HasUpdate()) << "by space";
    control->KeyMessage(WM_KEYDOWN, VK_DELETE, 1, 0);
    EXPECT_FALSE(host.HasUpdate()) << "by delete";
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u""));
}

TEST_F(RadioButtonExTest, InARowEachPictureAreaIsAsWideAsTheWidestCharacterAndEachTextFollowsIt) {
    Prepare(2, 1, nullptr, TRUE);
    const CRect cell = grid.CalcCellRect(2, 1);
    const auto ellipses = Only(Record(2, 1, cell), "Ellipse");
    ASSERT_EQ(ellipses.size(), 3u);
    int areaLeft = cell.left;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ellipses[i].rfind("Ellipse(" + std::to_string(areaLeft + 3) + ",", 0), 0u) << ellipses[i];
        areaLeft += 18 + widths[i] + 2;
    }
    // Clicks: the second picture area, the third text, and the gap after the first text.
    const int y = inner.top + lineHeight / 2;
    const int second = inner.left + 18 + widths[0] + 2;
    Click(POINT{second + areaWidth - 1, y});
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u"1"));
    const int third = second + 18 + widths[1] + 2;
    Click(POINT{third + 18 + 1, y});
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u"2"));
    Click(POINT{second - 1, y});
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u"2")) << "between the first text and the second picture area";

    CClientDC dc(&grid);
    CFont* old = grid.LoadFont(&dc, &grid.LookupStyleRowCol(2, 1), nullptr);
    const CSize size = control->CalcCellSize(&dc, 2, 1, grid.LookupStyleRowCol(2, 1), nullptr, FALSE, 0);
    if (old) {
        dc.SelectObject(old);
    }
    EXPECT_EQ(size, control->AddBorderSize(widths[0] + widths[1] + widths[2] + 3 * 18 + 4, lineHeight + 4,
                                           grid.LookupStyleRowCol(2, 1)));
}

} // namespace
} // namespace gridtest
