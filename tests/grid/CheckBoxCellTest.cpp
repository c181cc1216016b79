// The check box cell on the engine's test grid: states, the toggle by space bar and mouse, read-only cells,
// and the box drawn from its strip.
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXCheckBox.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "platform/display/SystemColors.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid/LoggedDC.h"

#include <functional>

namespace gridtest {
namespace {

constexpr WORD kFlatCheckBox = 52516;

class CheckBoxTest : public CellControlFixture<CGXCheckBox> {
protected:
    void SetUp() override {
        Init(new CGXCheckBox(&grid, FALSE), kFlatCheckBox);
        SetValue(2, 2, u"1");
    }
    void SetValue(ROWCOL row, ROWCOL col, LPCTSTR value) {
        grid.SetValueRange(CGXRange(row, col, row, col), value);
    }
    // A point inside the box of a cell without caption: the box sits 3 pixels in from the inner corner.
    POINT InBox(ROWCOL row, ROWCOL col) {
        const CRect inner = control->GetInnerRect(row, col);
        return POINT{inner.left + 9, inner.top + 8};
    }
    void Space() { Key(WM_CHAR, u' '); }
};

TEST_F(CheckBoxTest, StateFollowsValueTextsAndTriState) {
    struct Case {
        LPCTSTR value;
        BOOL triState;
        LPCTSTR checkedText;
        LPCTSTR uncheckedText;
        UINT state;
    };
    const Case cases[] = {
        {u"1", FALSE, nullptr, nullptr, CGXCheckBox::kStateChecked},
        {u"0", FALSE, nullptr, nullptr, CGXCheckBox::kStateUnchecked},
        {u"yes", FALSE, nullptr, nullptr, CGXCheckBox::kStateUnchecked},
        {u"", FALSE, nullptr, nullptr, CGXCheckBox::kStateUnchecked},
        {u"1", TRUE, nullptr, nullptr, CGXCheckBox::kStateChecked},
        {u"0", TRUE, nullptr, nullptr, CGXCheckBox::kStateUnchecked},
        {u"yes", TRUE, nullptr, nullptr, 0},
        {u"", TRUE, nullptr, nullptr, 0},
        // Own texts replace "1" and "0"; the checked text is compared with its case.
        {u"Y", FALSE, u"Y", u"N", CGXCheckBox::kStateChecked},
        {u"y", TRUE, u"Y", u"N", 0},
        {u"1", TRUE, u"Y", u"N", 0},
        {u"N", TRUE, u"Y", u"N", CGXCheckBox::kStateUnchecked},
    };
    for (const Case& c : cases) {
        CGXStyle style;
        style.SetValue(c.value).SetTriState(c.triState);
        if (c.checkedText) {
            style.SetUserAttribute(CGXCheckBox::kCheckedValueAttribute, c.checkedText)
                .SetUserAttribute(CGXCheckBox::kUncheckedValueAttribute, c.uncheckedText);
        }
        EXPECT_EQ(control->GetState(4, 1, style), c.state) << &c - cases;
    }
    CGXStyle disabled;
    disabled.SetValue(u"1").SetEnabled(FALSE);
    EXPECT_EQ(control->GetState(4, 1, disabled),
              CGXCheckBox::kStateChecked | CGXCheckBox::kStateDisabledOrPressed);
}

TEST_F(CheckBoxTest, SpaceBarTogglesTwoAndThreeStates) {
    grid.SetCurrentCell(2, 2);
    std::vector<CString> seen;
    for (int i = 0; i < 2; ++i) {
        Space();
        seen.push_back(Value(2, 2));
    }
    EXPECT_EQ(seen, (std::vector<CString>{u"0", u"1"}));
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,2", "2,2"}));

    CGXStyle triState;
    triState.SetTriState(TRUE);
    SetCell(3, 2, triState);
    SetValue(3, 2, u"1");
    grid.SetCurrentCell(3, 2);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        Space();
        seen.push_back(Value(3, 2));
    }
    EXPECT_EQ(seen, (std::vector<CString>{u"0", u"", u"1"}));
}

TEST_F(CheckBoxTest, ClickTogglesOnlyWhenPressedAndReleasedOnTheBox) {
    grid.SetCurrentCell(2, 2);
    const POINT box = InBox(2, 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    EXPECT_TRUE(control->IsPressed());
    Send(WM_LBUTTONUP, 0, box);
    EXPECT_EQ(Value(2, 2), CString(u"0"));

    // Down on the box, up elsewhere in the cell: the box lets go and nothing changes.
    const POINT besideBox{box.x + 40, box.y};
    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    Send(WM_MOUSEMOVE, MK_LBUTTON, besideBox);
    EXPECT_FALSE(control->IsPressed());
    Send(WM_LBUTTONUP, 0, besideBox);
    EXPECT_EQ(Value(2, 2), CString(u"0"));

    // Down on the box, up in another cell.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    const POINT below{box.x, box.y + 18};
    Send(WM_MOUSEMOVE, MK_LBUTTON, below);
    Send(WM_LBUTTONUP, 0, below);
    EXPECT_EQ(Value(2, 2), CString(u"0"));

    // Out and back in before the release still toggles.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    Send(WM_MOUSEMOVE, MK_LBUTTON, besideBox);
    Send(WM_MOUSEMOVE, MK_LBUTTON, box);
    EXPECT_TRUE(control->IsPressed());
    Send(WM_LBUTTONUP, 0, box);
    EXPECT_EQ(Value(2, 2), CString(u"1"));
}

TEST_F(CheckBoxTest, ADoubleClickOnTheBoxTogglesAndACancelledPressLetsGo) {
    grid.SetCurrentCell(2, 2);
    const POINT box = InBox(2, 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    Send(WM_LBUTTONUP, 0, box);
    ASSERT_EQ(Value(2, 2), CString(u"0"));
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, box);
    EXPECT_FALSE(control->IsPressed());
    EXPECT_EQ(Value(2, 2), CString(u"1"));
    Send(WM_LBUTTONUP, 0, box);

    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    ASSERT_TRUE(control->IsPressed());
    control->CancelMode();
    EXPECT_FALSE(control->IsPressed());
}

TEST_F(CheckBoxTest, ReadOnlyCellNeverToggles) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCell(2, 2, readOnly);
    grid.SetCurrentCell(2, 2);
    Space();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, InBox(2, 2));
    EXPECT_FALSE(control->IsPressed());
    Send(WM_LBUTTONUP, 0, InBox(2, 2));
    EXPECT_EQ(Value(2, 2), CString(u"1"));
    EXPECT_TRUE(grid.buttonClicks.empty());

    // A read-only grid likewise.
    SetValue(3, 2, u"0");
    grid.SetReadOnly(TRUE);
    grid.SetCurrentCell(3, 2);
    Space();
    EXPECT_EQ(Value(3, 2), CString(u"0"));
}

TEST_F(CheckBoxTest, TypedTextOfTriStateBoxKeepsOnlyKnownValues) {
    CGXStyle triState;
    triState.SetTriState(TRUE);
    for (const auto& [typed, kept] :
         {std::pair<LPCTSTR, LPCTSTR>{u"1", u"1"}, {u"0", u"0"}, {u"maybe", u""}}) {
        CString text(typed);
        EXPECT_TRUE(control->DisplayTextToValue(text, 2, 2, triState));
        EXPECT_EQ(text, CString(kept));
    }
    CString twoState(u"maybe");
    control->DisplayTextToValue(twoState, 2, 2, CGXStyle());
    EXPECT_EQ(twoState, CString(u"maybe"));
}

TEST_F(CheckBoxTest, BoxPlacementByAlignment) {
    LoggedDC dc;
    const RECT cell{0, 0, 100, 20};
    struct Case {
        UINT alignment;
        CRect box;
    };
    const Case cases[] = {
        {0, CRect(3, 3, 16, 16)},
        {kTextCenter | kTextVCenter, CRect(43, 3, 56, 16)},
        {kTextRight | kTextBottom, CRect(87, 7, 100, 20)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(control->CalcBoxRect(&dc, cell, CString(), c.alignment), c.box) << c.alignment;
    }
    // A cell smaller than the box cuts the box at its edges; centred, the box stands half its excess above.
    EXPECT_EQ(control->CalcBoxRect(&dc, RECT{0, 0, 10, 8}, CString(), 0), CRect(0, 0, 10, 8));
    EXPECT_EQ(control->CalcBoxRect(&dc, RECT{0, 0, 100, 8}, CString(), kTextVCenter), CRect(3, 2, 16, 8));
    // With a caption in a font smaller than the box, the box is placed as if only that high.
    CFont small;
    small.CreateFontW(-6, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Courier New");
    CFont* old = dc.SelectObject(&small);
    TEXTMETRICW tm{};
    dc.GetTextMetrics(&tm);
    const int boxHeight = static_cast<int>(tm.tmHeight + tm.tmInternalLeading);
    ASSERT_LT(boxHeight, 13);
    EXPECT_EQ(control->CalcBoxRect(&dc, cell, CString(u"ab"), kTextBottom).top, 20 - boxHeight);
    // Centred with its caption: the box and the caption after it, half again the box's width on, are centred.
    const int captionWidth = dc.GetTextExtent(CString(u"ab")).cx;
    EXPECT_EQ(control->CalcBoxRect(&dc, cell, CString(u"ab"), kTextCenter).left, (100 - (19 + captionWidth)) / 2);
    dc.SelectObject(old);
}

TEST_F(CheckBoxTest, DrawsTheBoxOfItsStateFromTheStrip) {
    // The strip's boxes: 0 unchecked, 1 checked, 2 and 3 disabled, 4 indeterminate.
    struct Case {
        LPCTSTR value;
        BOOL enabled;
        int sourceX;
    };
    const Case cases[] = {
        {u"0", TRUE, 0}, {u"1", TRUE, 13}, {u"0", FALSE, 26}, {u"1", FALSE, 39}, {u"?", TRUE, 52}};
    const CRect cell(0, 0, 100, 18);
    for (const Case& c : cases) {
        CGXStyle style;
        style.SetTriState(TRUE).SetEnabled(c.enabled);
        SetCell(4, 1, style);
        SetValue(4, 1, c.value);
        const auto blits = Only(Record(4, 1, cell), "StretchDIBits");
        ASSERT_EQ(blits.size(), 1u) << &c - cases;
        const CRect inner = control->GetInnerRect(4, 1, &cell);
        const std::string expected = "StretchDIBits(" + std::to_string(inner.left + 3) + "," +
                                     std::to_string(inner.top + 3) + ",13,13," + std::to_string(c.sourceX) +
                                     ",0,13,13," + std::to_string(SRCCOPY) + ")";
        EXPECT_EQ(blits[0], expected) << &c - cases;
    }
    // A cell 8 pixels high cuts the box to its inner height.
    const CRect lowCell(0, 0, 100, 8);
    const CRect lowInner = control->GetInnerRect(4, 1, &lowCell);
    ASSERT_LT(lowInner.Height(), 13);
    const auto low = Only(Record(4, 1, lowCell), "StretchDIBits");
    ASSERT_EQ(low.size(), 1u);
    EXPECT_NE(low[0].find(",13," + std::to_string(lowInner.Height()) + ",52,0,13,13,"), std::string::npos)
        << low[0];
}

TEST_F(CheckBoxTest, StripColoursFollowTheSystemAndPrintWhite) {
    EXPECT_EQ(control->MapBitmapColor(RGB(255, 0, 0), FALSE), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(control->MapBitmapColor(RGB(255, 0, 0), TRUE), RGB(255, 255, 255));
    EXPECT_EQ(control->MapBitmapColor(RGB(0, 0, 0), FALSE), ::GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_EQ(control->MapBitmapColor(RGB(0, 0, 0), TRUE), RGB(0, 0, 0));
    EXPECT_EQ(control->MapBitmapColor(RGB(0, 255, 0), TRUE), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(control->MapBitmapColor(RGB(192, 192, 192), FALSE), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(control->MapBitmapColor(RGB(128, 128, 128), FALSE), RGB(128, 128, 128));

    // The drawn unchecked box: its inside in the window colour, its frame in the window text colour.
    LoggedDC dc;
    control->DrawBox(&dc, CRect(0, 0, 20, 20), CGXCheckBox::kStateUnchecked, 0, CString());
    EXPECT_EQ(dc.GetPixel(3 + 6, 3 + 3), ::GetSysColor(COLOR_WINDOW));

    // System colours of their own: the strips take them, the printed strip keeps white and black.
    const int indexes[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE};
    COLORREF before[3];
    const COLORREF own[3] = {RGB(250, 250, 200), RGB(20, 0, 60), RGB(200, 210, 220)};
    for (int i = 0; i < 3; ++i) {
        before[i] = ::GetSysColor(indexes[i]);
    }
    ::SetSysColors(3, indexes, own);
    control->SysColorChanged();
    EXPECT_EQ(control->MapBitmapColor(RGB(255, 0, 0), FALSE), own[0]);
    EXPECT_EQ(control->MapBitmapColor(RGB(0, 0, 0), FALSE), own[1]);
    EXPECT_EQ(control->MapBitmapColor(RGB(192, 192, 192), FALSE), own[2]);
    control->DrawBox(&dc, CRect(0, 0, 20, 20), CGXCheckBox::kStateUnchecked, 0, CString());
    const COLORREF screenInside = dc.GetPixel(3 + 6, 3 + 3);
    grid.PrintRect() = CRect(0, 0, 400, 300);
    grid.SetPrintingMode(TRUE);
    control->DrawBox(&dc, CRect(0, 0, 20, 20), CGXCheckBox::kStateUnchecked, 0, CString());
    grid.SetPrintingMode(FALSE);
    const COLORREF printedInside = dc.GetPixel(3 + 6, 3 + 3);
    ::SetSysColors(3, indexes, before);
    control->SysColorChanged();
    EXPECT_EQ(screenInside, own[0]);
    EXPECT_EQ(printedInside, RGB(255, 255, 255));
}

// The caption: after the box, half again its width on, in the cell's text colour, on a line or wrapped, clipped
// to the cell; with the cell's 3-D frame and the control's children. Pressed, the box shows its pressed look.
TEST_F(CheckBoxTest, TheCaptionFollowsTheBoxAndAPressedBoxShowsIt) {
    CGXStyle captioned;
    captioned.SetChoicesList(u"ab cd").SetTextColor(RGB(0, 0, 160)).SetDraw3dFrame(1);
    SetCell(4, 1, captioned);
    const CRect cell(0, 0, 100, 40);
    const CRect inner = control->GetInnerRect(4, 1, &cell);
    std::vector<std::string> records = Record(4, 1, cell);
    const auto texts = Only(records, "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("TextOut(" + std::to_string(inner.left + 19) + ",", 0), 0u) << texts[0];
    EXPECT_EQ(LastBeforeText(records, "SetTextColor"), "SetTextColor(" + std::to_string(RGB(0, 0, 160)) + ")");
    EXPECT_EQ(LastBeforeText(records, "SetBkMode"), "SetBkMode(" + std::to_string(TRANSPARENT) + ")")
        << "written over the cell's interior";
    EXPECT_TRUE(Only(Record(4, 1, CRect(0, 0, 20, 40)), "TextOut").empty()) << "no room right of the box";
    EXPECT_GE(Only(records, "ExtTextOut").size(), 4u) << "the raised frame's edges";
    captioned.SetChoicesList(u"ab cd ef gh ij").SetWrapText(TRUE);
    SetCell(4, 1, captioned);
    EXPECT_GE(Only(Record(4, 1, CRect(0, 0, 19 + 40, 60)), "TextOut").size(), 2u) << "wrapped";
    captioned.SetWrapText(FALSE);
    SetCell(4, 1, captioned);
    EXPECT_EQ(Only(Record(4, 1, CRect(0, 0, 19 + 40, 60)), "TextOut").size(), 1u) << "on a line";
    // A character wider than the room left of the cell's edge is moved left to end there.
    CGXStyle wide;
    wide.SetChoicesList(u"W");
    SetCell(4, 1, wide);
    const CRect narrow(0, 0, 26, 40);
    const CRect narrowInner = control->GetInnerRect(4, 1, &narrow);
    const auto w = Only(Record(4, 1, narrow), "TextOut");
    ASSERT_EQ(w.size(), 1u);
    EXPECT_LT(std::stoi(w[0].substr(8)), narrowInner.left + 19) << w[0];

    auto* child = new NotingChild(control);
    control->AddChild(child);
    Record(4, 1, cell);
    EXPECT_GE(child->Draws(), 1);

    grid.SetCurrentCell(2, 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, InBox(2, 2));
    const auto pressed = Only(Record(2, 2, grid.CalcCellRect(2, 2)), "StretchDIBits");
    Send(WM_LBUTTONUP, 0, InBox(2, 2));
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_NE(pressed[0].find(",13,13,39,0,"), std::string::npos) << "checked and pressed: " << pressed[0];
}

// The box shows each change at once: when it becomes current, pressed, left and entered again by the pointer,
// and when a cancel lets it go.
TEST_F(CheckBoxTest, EachChangeOfTheBoxRepaintsIt) {
    const POINT box = InBox(2, 2);
    const POINT centre = CellCentre(2, 2);
    host.Paint();
    grid.SetCurrentCell(2, 2, 0);
    EXPECT_TRUE(host.Pending(centre)) << "current";
    const auto pending = [&](const std::function<void()>& step) {
        host.Paint();
        step();
        return host.Pending(centre);
    };
    EXPECT_TRUE(pending([&] { Send(WM_LBUTTONDOWN, MK_LBUTTON, box); })) << "pressed";
    EXPECT_TRUE(pending([&] { Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(4, 3)); })) << "left";
    EXPECT_TRUE(pending([&] { Send(WM_MOUSEMOVE, MK_LBUTTON, box); })) << "entered again";
    EXPECT_TRUE(pending([&] { grid.SendMessage(WM_CANCELMODE); })) << "cancelled";
}

TEST_F(CheckBoxTest, SizeMadeOfBoxAndCaptionLines) {
    LoggedDC dc;
    const auto size = [&](LPCTSTR caption, BOOL wrap, BOOL heightForWidth) {
        CGXStyle style = grid.LookupStyleRowCol(4, 1);
        style.SetWrapText(wrap);
        if (caption) {
            style.SetChoicesList(caption);
        }
        return control->CalcCellSize(&dc, 4, 1, style, nullptr, heightForWidth, 0);
    };
    const CSize bare = size(nullptr, FALSE, FALSE);
    const CSize oneLine = size(u"wide caption", FALSE, FALSE);
    const CSize twoLines = size(u"x\r\nwide caption", FALSE, FALSE);
    // The box alone is never lower than the box and its margin.
    EXPECT_GE(bare.cy, 13 + 4);
    EXPECT_GT(oneLine.cx, bare.cx);
    // The widest line sets the width; every line adds its height.
    EXPECT_EQ(twoLines.cx, oneLine.cx);
    EXPECT_GT(twoLines.cy, oneLine.cy);
    // Asked for the height at the cell's width: the inner width, a line height per wrapped line.
    const CSize fitted = size(u"one two three four five six seven", TRUE, TRUE);
    const CSize single = size(u"one", TRUE, TRUE);
    EXPECT_EQ(fitted.cx, single.cx);
    EXPECT_GT(fitted.cy, single.cy);
}

// Counts the reloads that map the strips' colours again.
class CountingCheckBox : public CGXCheckBox {
public:
    using CGXCheckBox::CGXCheckBox;
    BOOL LoadBitmaps() override {
        ++loads;
        return CGXCheckBox::LoadBitmaps();
    }
    int loads = 0;
};

TEST(CheckBoxBitmapsTest, SystemColourChangeMapsTheStripsAgain) {
    CellGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    auto* box = new CountingCheckBox(&grid, FALSE);
    grid.RegisterControl(kFlatCheckBox, box);
    grid.SendMessage(WM_SYSCOLORCHANGE, 0, 0);
    EXPECT_EQ(box->loads, 1);
    AfxDeleteTempMaps();
}

TEST(CheckBoxBitmapsTest, DefaultStripsByLook) {
    CGXGridWnd grid;
    CGXCheckBox flat(&grid, FALSE);
    EXPECT_EQ(flat.GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_FLAT));
    EXPECT_EQ(flat.GetPrintBitmapId(), UINT(IDB_GRID_CHECKBOX_FLAT));
    BOOL& windows4 = GridLibraryState::Instance().isWindows4OrLater;
    const BOOL saved = windows4;
    windows4 = TRUE;
    EXPECT_EQ(CGXCheckBox(&grid, TRUE).GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_3D));
    windows4 = FALSE;
    EXPECT_EQ(CGXCheckBox(&grid, TRUE).GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_3D_OLD));
    windows4 = saved;
    EXPECT_EQ(CGXCheckBox(&grid, TRUE, 20024, 20025).GetPrintBitmapId(), 20025u);
    EXPECT_TRUE(CGXCheckBox(&grid, FALSE, 20099).LoadBitmaps() == FALSE);
}

} // namespace
} // namespace gridtest
