// Push button and progress cells on the engine's test grid: the button's click by mouse and space bar and
// its drawing; the progress bar's geometry, clamping and caption.
#include "grid/cells/CGXButton.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/cells/CGXPushbutton.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXFont.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/CellControlTestSupport.h"

#include <functional>

namespace gridtest {
namespace {

constexpr WORD kPushbutton = 52514;
constexpr WORD kProgress = 52536;

class PushbuttonTest : public CellControlFixture<CGXPushbutton> {
protected:
    void SetUp() override { Init(new CGXPushbutton(&grid), kPushbutton); }
    POINT Centre(ROWCOL row, ROWCOL col) { return grid.CalcCellRect(row, col).CenterPoint(); }
};

TEST_F(PushbuttonTest, ClickOnTheButtonReachesTheGridOnce) {
    grid.SetCurrentCell(2, 2);
    const POINT centre = Centre(2, 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    EXPECT_TRUE(control->Button()->IsPressed());
    Send(WM_LBUTTONUP, 0, centre);
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,2"}));

    // Out and back in before the release: one click.
    const POINT outside = Centre(4, 3);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    Send(WM_MOUSEMOVE, MK_LBUTTON, outside);
    EXPECT_FALSE(control->Button()->IsPressed());
    Send(WM_MOUSEMOVE, MK_LBUTTON, centre);
    EXPECT_TRUE(control->Button()->IsPressed());
    Send(WM_LBUTTONUP, 0, centre);
    EXPECT_EQ(grid.buttonClicks.size(), 2u);

    // Released outside: no click.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    Send(WM_MOUSEMOVE, MK_LBUTTON, outside);
    Send(WM_LBUTTONUP, 0, outside);
    EXPECT_EQ(grid.buttonClicks.size(), 2u);
    EXPECT_FALSE(control->Button()->IsPressed());
}

TEST_F(PushbuttonTest, SpaceBarPressesAndReleaseClicks) {
    grid.SetCurrentCell(3, 1);
    Key(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(control->Button()->IsPressed());
    EXPECT_TRUE(grid.buttonClicks.empty());
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_FALSE(control->Button()->IsPressed());
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"3,1"}));
    // A cancelled press lets go without a click.
    Key(WM_KEYDOWN, VK_SPACE);
    control->CancelMode();
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_EQ(grid.buttonClicks.size(), 1u);
}

// Only a press on the button, held, makes it follow the mouse; a cancelled press lets go for good, and
// only the space bar presses it from the keyboard.
TEST_F(PushbuttonTest, OnlyAHeldPressFollowsTheMouse) {
    grid.SetCurrentCell(2, 2);
    CGXButton* button = control->Button();
    const POINT centre = Centre(2, 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, centre);
    ASSERT_TRUE(button->IsPressed());
    control->CancelMode();
    EXPECT_FALSE(button->IsCaptured());
    EXPECT_FALSE(button->IsPressed());
    button->MouseMove(MK_LBUTTON, centre.x, centre.y);
    EXPECT_FALSE(button->IsPressed()) << "a move after a cancelled press";
    button->LButtonUp(0, centre.x, centre.y);
    EXPECT_TRUE(grid.buttonClicks.empty());
    button->MouseMove(0, centre.x, centre.y);
    EXPECT_FALSE(button->IsPressed()) << "a move without a press";
    // Cancelled while the mouse was off the button: it still lets go.
    const POINT outside = Centre(4, 3);
    button->LButtonDown(MK_LBUTTON, centre.x, centre.y);
    button->MouseMove(MK_LBUTTON, outside.x, outside.y);
    ASSERT_TRUE(button->IsCaptured());
    control->CancelMode();
    button->MouseMove(MK_LBUTTON, centre.x, centre.y);
    EXPECT_FALSE(button->IsPressed()) << "a move after a press cancelled off the button";

    EXPECT_FALSE(button->KeyDown(VK_RETURN, 1, 0));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FALSE(button->KeyUp(VK_SPACE, 1, 0)) << "a space released without its press";
    EXPECT_TRUE(grid.buttonClicks.empty());
}

TEST_F(PushbuttonTest, DrawsTheCaptionOnARaisedFace) {
    CGXStyle caption;
    caption.SetChoicesList(u"Sort");
    SetCell(2, 2, caption);
    const CRect cell = grid.CalcCellRect(2, 2);
    const auto records = Record(2, 2, cell);
    const auto edges = Only(records, "DrawEdge");
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_NE(edges[0].find("," + std::to_string(EDGE_RAISED) + ","), std::string::npos) << edges[0];
    const auto texts = Only(records, "TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("\"Sort\""), std::string::npos);

    // Without a choice list: a face with no caption; a cell one pixel wide draws nothing.
    EXPECT_TRUE(Only(Record(3, 2, grid.CalcCellRect(3, 2)), "TextOut").empty());
    EXPECT_EQ(Only(Record(3, 2, grid.CalcCellRect(3, 2)), "DrawEdge").size(), 1u);
    EXPECT_TRUE(Record(2, 2, CRect(cell.left, cell.top, cell.left + 1, cell.bottom)).empty());

    // A 3-D frame style adds its frame round the button.
    const size_t plainFills = Only(records, "ExtTextOut").size();
    caption.SetDraw3dFrame(1);
    SetCell(2, 2, caption);
    EXPECT_GT(Only(Record(2, 2, cell), "ExtTextOut").size(), plainFills);
}

// Pressed, the face sinks and the caption moves one pixel right and down; the current cell's button of an
// active grid frames its caption.
TEST_F(PushbuttonTest, APressedButtonSinksAndTheCurrentOneShowsItsFocus) {
    CGXStyle caption;
    caption.SetChoicesList(u"Sort");
    SetCell(2, 2, caption);
    grid.SetCurrentCell(2, 2);
    const CRect cell = grid.CalcCellRect(2, 2);
    const auto up = Record(2, 2, cell);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, Centre(2, 2));
    ASSERT_TRUE(control->Button()->IsPressed());
    const auto down = Record(2, 2, cell);
    EXPECT_EQ(Only(up, "DrawEdge")[0], "DrawEdge(161,40,260,57," + std::to_string(EDGE_RAISED) + ",15)");
    EXPECT_EQ(Only(down, "DrawEdge")[0], "DrawEdge(161,40,260,57," + std::to_string(EDGE_SUNKEN) + ",15)");
    EXPECT_EQ(Only(up, "TextOut")[0], "TextOut(200,42,0,\"Sort\")");
    EXPECT_EQ(Only(down, "TextOut")[0], "TextOut(201,43,0,\"Sort\")");

    // The focus frame: four shadow lines round the caption, only in the current cell.
    const std::string shadow = "SetBkColor(" + std::to_string(RGB(128, 128, 128)) + ")";
    EXPECT_EQ(std::count(down.begin(), down.end(), shadow), 4);
    SetCell(3, 2, caption);
    const auto other = Record(3, 2, grid.CalcCellRect(3, 2));
    EXPECT_EQ(std::count(other.begin(), other.end(), shadow), 0);
}

// The button's face is in the button-face colour, its caption in the cell's text colour.
TEST_F(PushbuttonTest, TheFaceAndCaptionTakeTheirColours) {
    CGXStyle caption;
    caption.SetChoicesList(u"Sort").SetTextColor(RGB(0, 0, 160));
    SetCell(2, 2, caption);
    const auto records = Record(2, 2, grid.CalcCellRect(2, 2));
    const auto face = std::find(records.begin(), records.end(),
                                "SetBkColor(" + std::to_string(::GetSysColor(COLOR_BTNFACE)) + ")");
    ASSERT_NE(face, records.end());
    EXPECT_EQ(*(face + 1), "ExtTextOut(161,40,2,161,40,260,57,0)");
    EXPECT_EQ(LastBeforeText(records, "SetTextColor"), "SetTextColor(" + std::to_string(RGB(0, 0, 160)) + ")");
}

// The button shows each change of its press at once: pressed, released, by the space bar, cancelled. Bound
// again to its cell in the middle of a paint, it has its face painted again.
TEST_F(PushbuttonTest, EachChangeOfThePressRepaintsTheButton) {
    grid.SetCurrentCell(2, 2);
    const POINT centre = Centre(2, 2);
    // Painted again at once, or waiting to be.
    const auto pending = [&](const std::function<void()>& step) {
        host.Paint();
        grid.paintedClips.clear();
        step();
        return host.Pending(centre) || std::any_of(grid.paintedClips.begin(), grid.paintedClips.end(),
                                                   [&](const CRect& clip) { return clip.PtInRect(centre); });
    };
    EXPECT_TRUE(pending([&] { Send(WM_LBUTTONDOWN, MK_LBUTTON, centre); })) << "pressed";
    EXPECT_TRUE(pending([&] { Send(WM_MOUSEMOVE, MK_LBUTTON, Centre(4, 3)); })) << "moved off";
    EXPECT_TRUE(pending([&] { Send(WM_MOUSEMOVE, MK_LBUTTON, centre); })) << "moved back";
    EXPECT_TRUE(pending([&] { Send(WM_LBUTTONUP, 0, centre); })) << "released";
    EXPECT_TRUE(pending([&] { Key(WM_KEYDOWN, VK_SPACE); })) << "space";
    EXPECT_TRUE(pending([&] { Key(WM_KEYUP, VK_SPACE); })) << "space released";
    Key(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(pending([&] { control->CancelMode(); })) << "cancelled";
    host.Paint();
    control->InitCell(4, 1);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    EXPECT_TRUE(host.Pending(centre)) << "bound again while painting";
}

// The cell asks room for the caption and a margin round it, so the button's edges never touch the text.
TEST_F(PushbuttonTest, SizeLeavesAMarginRoundTheCaption) {
    CGXStyle caption;
    caption.SetChoicesList(u"Sort");
    SetCell(2, 2, caption);
    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    CDC dc;
    dc.Attach(GdiCreateRecordingDC(400, 200));
    const CSize size = control->CalcCellSize(&dc, 2, 2, style, nullptr, TRUE, 0);
    CFont* old = grid.LoadFont(&dc, &style, nullptr);
    const CSize text = dc.GetTextExtent(u"Sort");
    if (old) {
        dc.SelectObject(old);
    }
    ::DeleteDC(dc.Detach());
    EXPECT_GE(size.cx, text.cx + 8);
    EXPECT_GE(size.cy, text.cy + 4);
}

class ProgressTest : public CellControlFixture<CGXProgressCtrl> {
protected:
    void SetUp() override { Init(new CGXProgressCtrl(&grid), kProgress); }
    void SetBounds(ROWCOL row, ROWCOL col, LPCTSTR lower, LPCTSTR upper) {
        CGXStyle bounds;
        bounds.SetUserAttribute(CGXProgressCtrl::kLowerBoundAttribute, lower)
            .SetUserAttribute(CGXProgressCtrl::kUpperBoundAttribute, upper);
        SetCell(row, col, bounds);
    }
    CString Store(ROWCOL row, ROWCOL col, LPCTSTR value) {
        CGXStyle style;
        style.SetValue(value);
        control->StoreStyle(row, col, &style, kMergeOverride, 0, nullptr);
        return Value(row, col);
    }
};

TEST(ProgressGeometryTest, BarEndWithinTheCell) {
    struct Case {
        long value, lower, upper;
        int right;
    };
    // The cell runs from x 10 to x 210.
    const Case cases[] = {
        {50, 0, 100, 110},  {0, 0, 100, 10},
        {100, 0, 100, 210}, {150, 0, 100, 210},
        {-20, 0, 100, 10},  {-50, -100, 0, 110},
        {25, 100, 0, 60},   {5, 5, 5, 210},
        {4, 5, 5, 10},      {2147483647, -2147483647 - 1, 2147483647, 210},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CGXProgressCtrl::BarRight(c.value, c.lower, c.upper, 10, 210), c.right) << &c - cases;
    }
    EXPECT_EQ(CGXProgressCtrl::BarRight(50, 0, 100, 10, 10), 10);
}

TEST_F(ProgressTest, DrawsBarAndRestInTheirColours) {
    SetBounds(2, 2, u"0", u"100");
    CGXStyle look;
    look.SetTextColor(RGB(0, 0, 255)).SetInteriorColor(RGB(255, 255, 0)).SetValue(u"50");
    SetCell(2, 2, look);
    const CRect cell(0, 0, 200, 18);
    const auto records = Record(2, 2, cell);
    // Each fill: the background colour set, the opaque rectangle, the old colour back.
    const auto yellowFill =
        std::find(records.begin(), records.end(), "SetBkColor(" + std::to_string(RGB(255, 255, 0)) + ")");
    ASSERT_NE(yellowFill, records.end());
    EXPECT_EQ(*(yellowFill + 1), "ExtTextOut(100,0,2,100,0,200,18,0)");
    const auto blueFill =
        std::find(records.begin(), records.end(), "SetBkColor(" + std::to_string(RGB(0, 0, 255)) + ")");
    ASSERT_NE(blueFill, records.end());
    EXPECT_EQ(*(blueFill + 1), "ExtTextOut(0,0,2,0,0,100,18,0)");
    EXPECT_DOUBLE_EQ(control->GetScale(), 0.5);
}

// Without bounds the value is a percentage: 30 fills 30 of 100 pixels, not the whole cell.
TEST_F(ProgressTest, ACellWithoutBoundsShowsItsValueAsAPercentage) {
    CGXStyle look;
    look.SetTextColor(RGB(0, 0, 255)).SetInteriorColor(RGB(255, 255, 0)).SetValue(u"30");
    SetCell(5, 2, look);
    const auto records = Record(5, 2, CRect(0, 0, 100, 18));
    const auto blueFill =
        std::find(records.begin(), records.end(), "SetBkColor(" + std::to_string(RGB(0, 0, 255)) + ")");
    ASSERT_NE(blueFill, records.end());
    EXPECT_EQ(*(blueFill + 1), "ExtTextOut(0,0,2,0,0,30,18,0)");
}

TEST_F(ProgressTest, CaptionStraddlingTheBarEndIsWrittenTwice) {
    SetBounds(2, 2, u"0", u"100");
    CGXStyle look;
    look.SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, u"%d%%").SetValue(u"50");
    SetCell(2, 2, look);
    const CRect cell(0, 0, 200, 18);
    const auto records = Record(2, 2, cell);
    const auto texts = Only(records, "TextOut");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\"50%\""), std::string::npos);
    // Transparent, centred up and down, in the text colour beyond the bar and the interior colour over it.
    std::vector<std::string> colours;
    bool transparent = false;
    for (const std::string& r : records) {
        if (r.rfind("SetTextColor(", 0) == 0) {
            colours.push_back(r);
        } else if (r == "SetBkMode(1)") {
            transparent = true;
        } else if (r.rfind("TextOut(", 0) == 0) {
            colours.push_back(r.substr(0, r.find(',', r.find(',') + 1)));
        }
    }
    const CGXStyle& cellStyle = grid.LookupStyleRowCol(2, 2);
    const int y = (18 - grid.GetGridDC()->GetTextExtent(CString(u"50%")).cy) / 2; // the standard font
    grid.ReleaseGridDC();
    const int x = std::stoi(texts[0].substr(8));
    const std::string at = "TextOut(" + std::to_string(x) + "," + std::to_string(y);
    ASSERT_GE(colours.size(), 4u);
    colours.resize(4);
    EXPECT_EQ(colours, (std::vector<std::string>{"SetTextColor(" + std::to_string(cellStyle.GetTextColor()) + ")", at,
                                                 "SetTextColor(" + std::to_string(cellStyle.GetInterior().GetColor()) + ")",
                                                 at}));
    EXPECT_TRUE(transparent);
    // A caption wider than the cell is not written.
    EXPECT_TRUE(Only(Record(2, 2, CRect(0, 0, 12, 18)), "TextOut").empty());
    // The second writing, over the bar, is clipped to it.
    EXPECT_EQ(Only(records, "IntersectClipRect"),
              (std::vector<std::string>{"IntersectClipRect(0,0,100,18)"}));

    // Caption wholly over a full bar: written once, unclipped; an empty template writes nothing.
    look.SetValue(u"100");
    SetCell(2, 2, look);
    EXPECT_EQ(Only(Record(2, 2, cell), "TextOut").size(), 1u);
    EXPECT_TRUE(Only(Record(2, 2, cell), "IntersectClipRect").empty());
    look.SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, u"");
    SetCell(2, 2, look);
    EXPECT_TRUE(Only(Record(2, 2, cell), "TextOut").empty());
    // In the cell's font.
    look.SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, u"%d").SetFont(CGXFont().SetFaceName(u"Arial"));
    SetCell(2, 2, look);
    const auto fonts = Only(Record(2, 2, cell), "SelectFont");
    ASSERT_FALSE(fonts.empty());
    EXPECT_NE(fonts[0].find("\"Arial\""), std::string::npos) << fonts[0];
}

// A raised or sunken frame style gives the bar that edge; a bar of one pixel or a plain style gets none.
TEST_F(ProgressTest, TheBarTakesTheEdgeOfTheFrameStyle) {
    SetBounds(2, 2, u"0", u"100");
    const CRect cell(0, 0, 200, 18);
    struct Case {
        int frame;
        LPCTSTR value;
        std::vector<std::string> edges;
    };
    const Case cases[] = {
        {1, u"50", {"DrawEdge(0,0,100,18," + std::to_string(EDGE_RAISED) + "," + std::to_string(BF_RECT) + ")"}},
        {2, u"50", {"DrawEdge(0,0,100,18," + std::to_string(EDGE_SUNKEN) + "," + std::to_string(BF_RECT) + ")"}},
        {3, u"50", {}},
        {1, u"0", {}},
    };
    for (const Case& c : cases) {
        CGXStyle look;
        look.SetDraw3dFrame(c.frame).SetValue(c.value);
        SetCell(2, 2, look);
        EXPECT_EQ(Only(Record(2, 2, cell), "DrawEdge"), c.edges) << c.frame;
    }
}

// Printed in black and white: the bar black, the rest white, the caption black and white over the bar.
TEST_F(ProgressTest, BlackAndWhitePrintingDrawsInBlackAndWhite) {
    SetBounds(2, 2, u"0", u"100");
    CGXStyle look;
    look.SetTextColor(RGB(0, 0, 255)).SetInteriorColor(RGB(255, 255, 0)).SetValue(u"50");
    look.SetUserAttribute(CGXProgressCtrl::kCaptionAttribute, u"%d%%");
    SetCell(2, 2, look);
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->printing = TRUE;
    properties->printBlackAndWhite = TRUE;
    const auto records = Record(2, 2, CRect(0, 0, 200, 18));
    properties->printing = FALSE;
    const auto fillBefore = [&](const std::string& rect) {
        const auto at = std::find(records.begin(), records.end(), rect);
        return at == records.begin() || at == records.end() ? std::string() : *(at - 1);
    };
    EXPECT_EQ(fillBefore("ExtTextOut(0,0,2,0,0,100,18,0)"), "SetBkColor(" + std::to_string(RGB(0, 0, 0)) + ")");
    EXPECT_EQ(fillBefore("ExtTextOut(100,0,2,100,0,200,18,0)"),
              "SetBkColor(" + std::to_string(RGB(255, 255, 255)) + ")");
    const auto colours = Only(records, "SetTextColor");
    ASSERT_GE(colours.size(), 2u);
    EXPECT_EQ(colours[0], "SetTextColor(" + std::to_string(RGB(0, 0, 0)) + ")");
    EXPECT_EQ(colours[1], "SetTextColor(" + std::to_string(RGB(255, 255, 255)) + ")");
}

TEST_F(ProgressTest, StoredValuesAreHeldToTheBounds) {
    SetBounds(2, 2, u"0", u"100");
    EXPECT_EQ(Store(2, 2, u"150"), CString(u"100"));
    EXPECT_EQ(Store(2, 2, u"-5"), CString(u"0"));
    EXPECT_EQ(Store(2, 2, u"42"), CString(u"42"));
    // Negative bounds keep their sign; bounds in either order mean the same range.
    SetBounds(3, 2, u"-10", u"-1");
    EXPECT_EQ(Store(3, 2, u"-50"), CString(u"-10"));
    SetBounds(4, 2, u"100", u"0");
    EXPECT_EQ(Store(4, 2, u"150"), CString(u"100"));
    EXPECT_EQ(Store(4, 2, u"30"), CString(u"30"));
    // No bounds at all: nothing to hold the value to.
    EXPECT_EQ(Store(5, 2, u"150"), CString(u"150"));
    // Bounds that come with the stored style win over the cell's.
    CGXStyle withBounds;
    withBounds.SetValue(u"150").SetUserAttribute(CGXProgressCtrl::kUpperBoundAttribute, u"120");
    control->StoreStyle(2, 2, &withBounds, kMergeOverride, 0, nullptr);
    EXPECT_EQ(Value(2, 2), CString(u"120"));
    // Kind 4 stores the value as it is.
    CGXStyle raw;
    raw.SetValue(u"150");
    control->StoreStyle(2, 2, &raw, kMergeOverride, 4, nullptr);
    EXPECT_EQ(Value(2, 2), CString(u"150"));
}

TEST(ProgressCaptionTest, TemplateTakesTheValueOnlyForOneIntegerField) {
    const std::pair<LPCTSTR, LPCTSTR> cases[] = {
        {u"%d%%", u"50%"},
        {u"%ld of 100", u"50 of 100"},
        {u"[%5d]", u"[   50]"},
        {u"%x", u"32"},
        {u"%d and %d", u"50 and %d"},
        {u"%s%n%p", u"%s%n%p"},
        {u"", u""},
        {u"100%", u"100%"},
        {u"%999999999d", nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [format, expected] = cases[i];
        const CString out = FormatProgressCaption(format, 50);
        if (expected) {
            EXPECT_EQ(out, CString(expected)) << i;
        } else {
            EXPECT_LE(out.GetLength(), 99) << "a huge field stays small";
        }
    }
    EXPECT_EQ(FormatProgressCaption(u"%d", -7), CString(u"-7"));
}

} // namespace
} // namespace gridtest
