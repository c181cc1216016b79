// Static and header cells drawn on a recording DC with a fixed-pitch font: the text margin, empty and
// too small cells, ellipses, and the header's raised, marked and flat faces.
#include "grid/base/GridSysColorCache.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXStatic.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridFeatureInterfaces.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/display/SystemColors.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid/LoggedDC.h"

#include <algorithm>
#include <climits>

namespace gridtest {
namespace {

struct MarkAll : CGXAbstractGridMarkEditHeaderImp {
    void UpdateMarkedHeaders(CGXGridCore*, ROWCOL, ROWCOL, int, UINT) override {}
    BOOL IsHeaderMarked(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&) override { return TRUE; }
};

class StaticHeaderCellTest : public ::testing::Test {
protected:
    StaticHeaderCellTest() : host(&grid) {
        grid.Initialize();
        grid.SetRowCount(10);
        grid.SetColCount(5);
        FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
    }
    void TearDown() override { AfxDeleteTempMaps(); }

    // Cell (2, 2) drawn at the given rectangle by the control; the style is its own standard, so the DC's
    // font stays.
    void DrawCell(CGXControl& control, const CGXStyle& style, const CRect& rect) {
        control.Draw(&dc, rect, 2, 2, style, &style);
    }

    static constexpr COLORREF kBackground = RGB(10, 20, 30);
    TestGrid grid;
    GridHost host;
    LoggedDC dc;
    CGXStatic staticCell{&grid};
    CGXHeader header{&grid};
};

TEST_F(StaticHeaderCellTest, StaticTextSitsInsideTheMarginOnTheSideOfItsAlignment) {
    const int margin = CGXStatic::TextMargin();
    EXPECT_EQ(margin, 2); // half the platform's 4-pixel window frame
    const CRect cell(100, 20, 200, 38);
    CGXStyle style;
    style.SetValue(u"ab");
    // The grid line takes the cell's first column and row.
    EXPECT_EQ(staticCell.GetInnerRect(2, 2, &cell, &style), CRect(101 + margin, 21, 200 - margin / 2, 38));
    DrawCell(staticCell, style, cell);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, u"ab");
    EXPECT_EQ(dc.Texts()[0].x, 101 + margin);
    EXPECT_EQ(dc.Texts()[0].y, 21);

    dc.Clear();
    style.SetHorizontalAlignment(DT_RIGHT);
    EXPECT_EQ(staticCell.GetInnerRect(2, 2, &cell, &style).right, 200 - margin - 1);
    DrawCell(staticCell, style, cell);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].x, 200 - margin - 1 - 2 * dc.charWidth);
}

// Shows "shown" for any value, and has one child.
class ProbeStatic : public CGXStatic {
public:
    explicit ProbeStatic(CGXGridCore* grid) : CGXStatic(grid), child(new NotingChild(this)) { AddChild(child); }
    BOOL ValueToDisplayText(CString& out, ROWCOL, ROWCOL, LPCTSTR, const CGXStyle&) override {
        out = u"shown";
        return TRUE;
    }
    NotingChild* child;
};

// A static cell writes its display text (the stored value when the grid shows raw values), transparently, in
// its text colour (black on a black-and-white page) and font, wrapped when asked, clipped to the cell; its 3-D
// frame and children are drawn, also without any text. A header writes its text the same way.
TEST_F(StaticHeaderCellTest, TheTextIsWrittenInTheCellsColourFontAndWrappingWithItsChildren) {
    CGXProperties* properties = grid.GetParam()->GetProperties();
    const CGXStyle& standard = grid.GetStandardStyle();
    CGXStyle style;
    style.SetValue(u"ab cd").SetTextColor(RGB(200, 0, 0)).SetFont(CGXFont().SetFaceName(u"Arial").SetSize(20));
    const CRect cell(100, 20, 300, 100);
    for (CGXControl* control : {static_cast<CGXControl*>(&staticCell), static_cast<CGXControl*>(&header)}) {
        for (const BOOL blackAndWhite : {FALSE, TRUE}) {
            SCOPED_TRACE(::testing::Message() << (control == &header ? "header" : "static") << ", page "
                                              << blackAndWhite);
            properties->printing = blackAndWhite;
            properties->printBlackAndWhite = TRUE;
            dc.Clear();
            control->Draw(&dc, cell, 2, 2, style, &standard);
            properties->printing = FALSE;
            long long colour = -1;
            bool transparent = false;
            std::u16string face;
            for (const GdiRecord& r : dc.Log().Records()) {
                if (r.op == "SetTextColor") {
                    colour = r.args[0];
                } else if (r.op == "SetBkMode") {
                    transparent = r.args[0] == TRANSPARENT;
                } else if (r.op == "SelectFont") {
                    face = r.text;
                } else if (r.op == "TextOut") {
                    break;
                }
            }
            ASSERT_EQ(dc.Texts().size(), 1u);
            EXPECT_EQ(colour, blackAndWhite ? RGB(0, 0, 0) : RGB(200, 0, 0));
            EXPECT_TRUE(transparent);
            EXPECT_EQ(face, u"Arial");
        }
    }
    // Wrapped, two lines where they do not fit one.
    dc.Clear();
    CGXStyle narrow;
    narrow.SetValue(u"ab cd").SetWrapText(TRUE);
    DrawCell(staticCell, narrow, CRect(0, 0, 4 * dc.charWidth, 60));
    EXPECT_EQ(dc.Texts().size(), 2u);
    dc.Clear();
    narrow.SetWrapText(FALSE);
    DrawCell(staticCell, narrow, CRect(0, 0, 4 * dc.charWidth, 60));
    EXPECT_EQ(dc.Texts().size(), 1u);
    // A character wider than its cell is clipped to the cell.
    dc.Clear();
    CGXStyle wide;
    wide.SetValue(u"W");
    DrawCell(staticCell, wide, CRect(100, 20, 104, 38));
    EXPECT_TRUE(dc.Log().Has("IntersectClipRect(100,20,104,38)")) << dc.Log().Dump();

    // The children, with and without text; the raw value when the grid shows stored values.
    ProbeStatic probe(&grid);
    grid.SetValueRange(CGXRange(2, 2, 2, 2), u"raw");
    const CGXStyle& stored = grid.LookupStyleRowCol(2, 2);
    dc.Clear();
    probe.Draw(&dc, cell, 2, 2, stored, &stored);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, u"shown");
    grid.GetParam()->m_wDisplayFlags |= 0x2;
    dc.Clear();
    probe.Draw(&dc, cell, 2, 2, stored, &stored);
    grid.GetParam()->m_wDisplayFlags &= static_cast<WORD>(~0x2);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, u"raw");
    CGXStyle empty;
    probe.Draw(&dc, cell, 3, 3, empty, &empty);
    EXPECT_EQ(probe.child->Draws(), 3);
    auto* headerChild = new NotingChild(&header);
    header.AddChild(headerChild);
    DrawCell(header, style, cell);
    EXPECT_EQ(headerChild->Draws(), 1) << "a header's children too";

    // The static cell's own 3-D frame.
    FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
    CGXStyle framed;
    framed.SetValue(u"ab").SetDraw3dFrame(1);
    DrawCell(staticCell, framed, cell);
    EXPECT_EQ(dc.Pixel(200, 21), GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT));
}

// Turned text goes to the library's rotated-text object, clipped to the cell.
struct NotedRotation : CGXAbstractDrawRotatedTextImp {
    int DrawRotatedText(CDC*, LPCTSTR text, int, int, int, int, int, UINT, LONG orientation, const RECT* clip) override {
        seen.push_back(std::u16string(text) + u" " + std::u16string(orientation == 900 ? u"up" : u"?") +
                       (clip ? u" clipped" : u""));
        return 0;
    }
    std::vector<std::u16string> seen;
};

TEST_F(StaticHeaderCellTest, TurnedTextGoesToTheRotatedTextObject) {
    NotedRotation rotation;
    CGXAbstractDrawRotatedTextImp*& slot = GridLibraryState::Instance().drawRotatedTextImp;
    CGXAbstractDrawRotatedTextImp* const installed = slot;
    slot = &rotation;
    CGXStyle style;
    style.SetValue(u"ab").SetFont(CGXFont().SetOrientation(900));
    DrawCell(staticCell, style, CRect(100, 20, 200, 120));
    DrawCell(header, style, CRect(100, 20, 200, 120));
    slot = installed;
    EXPECT_EQ(rotation.seen, (std::vector<std::u16string>{u"ab up clipped", u"ab up clipped"}));
    EXPECT_TRUE(dc.Texts().empty());
}

// An edit cell names no picture: a value that names one is shown as text.
TEST_F(StaticHeaderCellTest, AnEditCellShowsABitmapsNameAsText) {
    CGXEditControl edit(&grid, 1);
    CGXStyle style;
    style.SetValue(u"#BMP(12)");
    DrawCell(edit, style, CRect(100, 20, 300, 60));
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, u"#BMP(12)");
}

TEST_F(StaticHeaderCellTest, NothingIsWrittenForAnEmptyValueOrACellOfOnePixel) {
    CGXStyle style;
    DrawCell(staticCell, style, CRect(0, 0, 100, 18)); // no value
    style.SetValue(u"");
    DrawCell(staticCell, style, CRect(0, 0, 100, 18));
    style.SetValue(u"x");
    DrawCell(staticCell, style, CRect(0, 0, 1, 18));
    DrawCell(staticCell, style, CRect(0, 0, 100, 1));
    DrawCell(header, style, CRect(0, 0, 1, 18));
    DrawCell(header, style, CRect(0, 0, 100, 1));
    EXPECT_TRUE(dc.Texts().empty());
    // The header draws not even its face.
    EXPECT_EQ(dc.Pixel(0, 0), kBackground);
    EXPECT_EQ(dc.Fills().size(), 1u); // the fixture's own fill
}

TEST_F(StaticHeaderCellTest, TheEllipsisAttributeShortensALongValue) {
    CGXStyle style;
    style.SetValue(u"abcdefghijklmnopqrstuvwxyz");
    style.SetUserAttribute(kAttrEllipsisKind, u"1");
    const CRect cell(0, 0, 12 * dc.charWidth, 18);
    DrawCell(staticCell, style, cell);
    ASSERT_EQ(dc.Texts().size(), 1u);
    const std::u16string text = dc.Texts()[0].text;
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text.substr(text.size() - 3), u"...");
    EXPECT_LE(static_cast<int>(text.size()) * dc.charWidth, staticCell.GetInnerRect(2, 2, &cell, &style).Width() + 1);
}

// A value naming a bitmap of the resources shows the picture (4 x 2 pixels, the top row blue), not the name.
TEST_F(StaticHeaderCellTest, ABitmapValueIsDrawnAsItsPictureInAStaticCellAndAHeader) {
    const CRect cell(100, 20, 200, 60);
    CGXStyle style;
    style.SetValue(u"#BMP(12)");
    for (CGXControl* control : {static_cast<CGXControl*>(&staticCell), static_cast<CGXControl*>(&header)}) {
        SCOPED_TRACE(control == &header ? "header" : "static");
        FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
        dc.Clear();
        DrawCell(*control, style, cell);
        EXPECT_TRUE(dc.Texts().empty());
        int blue = 0;
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.right; ++x) {
                blue += dc.Pixel(x, y) == RGB(0, 0, 255);
            }
        }
        EXPECT_EQ(blue, 4);
    }
}

// The picture keeps to the cell's alignment across and down.
TEST_F(StaticHeaderCellTest, ABitmapValueStandsWhereTheCellsAlignmentSays) {
    const CRect cell(100, 20, 200, 60);
    const struct {
        int horizontal, vertical;
        bool right, low;
    } cases[] = {{0, 0, false, false}, {2, 0, true, false}, {0, 8, false, true}, {2, 8, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.vertical);
        CGXStyle style;
        style.SetValue(u"#BMP(12)").SetHorizontalAlignment(c.horizontal).SetVerticalAlignment(c.vertical);
        FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
        DrawCell(staticCell, style, cell);
        CRect blue(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.right; ++x) {
                if (dc.Pixel(x, y) == RGB(0, 0, 255)) {
                    blue = CRect(std::min<int>(blue.left, x), std::min<int>(blue.top, y),
                                 std::max<int>(blue.right, x + 1), std::max<int>(blue.bottom, y + 1));
                }
            }
        }
        ASSERT_EQ(blue.Width() * blue.Height(), 4);
        EXPECT_EQ(blue.left > cell.CenterPoint().x, c.right);
        EXPECT_EQ(blue.top > cell.CenterPoint().y, c.low);
    }
}

TEST_F(StaticHeaderCellTest, AHeaderStandsOnARaisedFaceAndSinksWhenMarked) {
    // The face's light edge is the system's highlight colour, whatever it is.
    const int index = COLOR_BTNHIGHLIGHT;
    const COLORREF before = ::GetSysColor(index);
    const COLORREF changed = RGB(250, 240, 230);
    ::SetSysColors(1, &index, &changed);
    GridSysColorCache::Refresh();
    const COLORREF highlight = GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT);
    const COLORREF black = RGB(0, 0, 0);
    const CRect cell(100, 20, 200, 60);
    const CRect b(101, 21, 200, 60); // inside the grid lines
    CGXStyle style;
    style.SetValue(u"ab");
    DrawCell(header, style, cell);
    EXPECT_EQ(dc.Pixel(150, b.top), highlight);
    EXPECT_EQ(dc.Pixel(b.left, 40), highlight);
    EXPECT_EQ(dc.Pixel(150, b.bottom - 1), black);
    EXPECT_EQ(dc.Pixel(b.right - 1, 40), black);
    ASSERT_EQ(dc.Texts().size(), 1u);
    const TextCall raised = dc.Texts()[0];

    FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
    dc.Clear();
    grid.InstallFeature<MarkAll>(kFeatureMarkEditHeader);
    DrawCell(header, style, cell);
    EXPECT_EQ(dc.Pixel(150, b.top), kBackground); // no highlight
    EXPECT_EQ(dc.Pixel(150, b.bottom - 1), black);
    EXPECT_EQ(dc.Pixel(b.right - 1, 40), black);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].x, raised.x + 1);
    EXPECT_EQ(dc.Texts()[0].y, raised.y + 1);
    ::SetSysColors(1, &index, &before);
    GridSysColorCache::Refresh();
    EXPECT_EQ(highlight, changed);
}

TEST_F(StaticHeaderCellTest, AFlatHeaderHasNoFace) {
    const CRect cell(100, 20, 200, 60);
    CGXStyle style;
    style.SetValue(u"ab");
    grid.GetParam()->GetProperties()->threeDHeader = FALSE;
    DrawCell(header, style, cell);
    EXPECT_EQ(dc.Pixel(150, 59), kBackground);
    EXPECT_EQ(dc.Pixel(199, 40), kBackground);
    EXPECT_EQ(dc.Texts().size(), 1u);

    // A 3-D frame of the style's own replaces the face: here inset, black above and highlight below.
    FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
    grid.GetParam()->GetProperties()->threeDHeader = TRUE;
    style.SetDraw3dFrame(2);
    DrawCell(header, style, cell);
    EXPECT_EQ(dc.Pixel(150, 21), RGB(0, 0, 0));
    EXPECT_EQ(dc.Pixel(150, 59), GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(dc.Pixel(150, 22), kBackground);
}

TEST_F(StaticHeaderCellTest, AMarkedHeaderWithoutAFaceStillMovesItsText) {
    const CRect cell(100, 20, 200, 60);
    CGXStyle style;
    style.SetValue(u"ab");
    grid.GetParam()->GetProperties()->threeDHeader = FALSE;
    DrawCell(header, style, cell);
    ASSERT_EQ(dc.Texts().size(), 1u);
    const TextCall unmarked = dc.Texts()[0];
    dc.Clear();
    grid.InstallFeature<MarkAll>(kFeatureMarkEditHeader);
    DrawCell(header, style, cell);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].x, unmarked.x + 1);
    EXPECT_EQ(dc.Texts()[0].y, unmarked.y + 1);
}

// A printed header cell gets a black line on each edge its style leaves bare, when that kind of grid line is
// printed; a body cell drawn by the header control gets none.
TEST_F(StaticHeaderCellTest, APrintedHeaderGetsALineOnEachBareEdgeThatIsPrinted) {
    const CRect cell(100, 20, 200, 60);
    CGXStyle style;
    style.SetValue(u"ab");
    style.SetBorders(kBorderBottom, CGXPenValue(PS_NULL, 1, RGB(0, 0, 0)));
    style.SetBorders(kBorderRight, CGXPenValue(PS_NULL, 1, RGB(0, 0, 0)));
    CGXProperties* properties = grid.GetParam()->GetProperties();
    const auto blackIn = [&](const CRect& area) {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                count += dc.Pixel(x, y) == RGB(0, 0, 0);
            }
        }
        return count;
    };
    const CRect bottomEdge(110, 55, 190, 60);
    const CRect rightEdge(195, 25, 200, 55);
    struct Case {
        const char* name;
        ROWCOL row;
        ROWCOL col;
        BOOL horizontal;
        BOOL vertical;
        bool bottomLine;
        bool rightLine;
    };
    const Case cases[] = {
        {"header, both printed", 0, 2, TRUE, TRUE, true, true},
        {"header, horizontal only", 0, 2, TRUE, FALSE, true, false},
        {"header, vertical only", 0, 2, FALSE, TRUE, false, true},
        {"row header", 2, 0, TRUE, TRUE, true, true},
        {"body cell", 2, 2, TRUE, TRUE, false, false},
    };
    // An edge the style gives a border of its own gets none.
    CGXStyle bordered(style);
    bordered.SetBorders(kBorderBottom, CGXPenValue(PS_SOLID, 1, RGB(255, 0, 0)));
    grid.SetPrintingMode(TRUE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
        properties->printHorizontalLines = c.horizontal;
        properties->printVerticalLines = c.vertical;
        header.Draw(&dc, cell, c.row, c.col, style, &style);
        EXPECT_EQ(blackIn(bottomEdge) > 0, c.bottomLine);
        EXPECT_EQ(blackIn(rightEdge) > 0, c.rightLine);
    }
    FillRectColor(&dc, CRect(0, 0, 400, 200), kBackground);
    properties->printHorizontalLines = TRUE;
    header.Draw(&dc, cell, 0, 2, bordered, &bordered);
    EXPECT_EQ(blackIn(bottomEdge), 0) << "the style's own border";
    // A marked header prints its text a pixel further right and down, as on the screen.
    dc.Clear();
    header.Draw(&dc, cell, 0, 2, style, &style);
    grid.InstallFeature<MarkAll>(kFeatureMarkEditHeader);
    header.Draw(&dc, cell, 0, 2, style, &style);
    grid.SetPrintingMode(FALSE);
    ASSERT_EQ(dc.Texts().size(), 2u);
    EXPECT_EQ(dc.Texts()[1].x, dc.Texts()[0].x + 1);
    EXPECT_EQ(dc.Texts()[1].y, dc.Texts()[0].y + 1);
}

TEST_F(StaticHeaderCellTest, AHeaderFramesTheCurrentCellWithAFocusRectangle) {
    FillRectColor(&dc, CRect(0, 0, 400, 200), RGB(255, 255, 255));
    header.DrawCurrentCellFrame(&dc, CRect(100, 20, 200, 60));
    EXPECT_NE(dc.Pixel(100, 20), RGB(255, 255, 255));
    EXPECT_EQ(dc.Pixel(150, 40), RGB(255, 255, 255));
}

TEST_F(StaticHeaderCellTest, TheBorderSizeAddsTheMarginOnBothSidesAndOnePixel) {
    const CGXStyle plain;
    EXPECT_EQ(staticCell.AddBorderSize(40, 13, plain), grid.AddBorders(40 + 2 * CGXStatic::TextMargin() + 1, 13, plain));
}

// The size a cell's content needs comes from the size feature, which gets the control and every argument;
// without it the size is 0 by 0.
struct FixedCalcSize : CGXAbstractCalcSizeImp {
    CSize CalcSize(CGXGridCore* grid, CGXControl* control, CDC*, ROWCOL row, ROWCOL col, const CGXStyle&,
                   const CGXStyle* standard, BOOL heightForWidth, int extra) override {
        calls.push_back({grid, control, row, col, standard, heightForWidth, extra});
        return CSize(70, 21);
    }
    struct Call {
        CGXGridCore* grid;
        CGXControl* control;
        ROWCOL row, col;
        const CGXStyle* standard;
        BOOL heightForWidth;
        int extra;
    };
    std::vector<Call> calls;
};

TEST_F(StaticHeaderCellTest, TheSizeFeatureMeasuresTheCellAndWithoutItTheSizeIsNone) {
    CGXStyle style;
    EXPECT_EQ(staticCell.CalcCellSize(&dc, 3, 4, style, nullptr, TRUE, 0), CSize(0, 0));
    EXPECT_EQ(header.CalcCellSize(&dc, 0, 4, style, nullptr, FALSE, 0), CSize(0, 0));

    grid.InstallFeature<FixedCalcSize>(kFeatureCalcSize);
    auto* calc = static_cast<FixedCalcSize*>(grid.GetFeature(kFeatureCalcSize));
    EXPECT_EQ(staticCell.CalcCellSize(&dc, 3, 4, style, &style, TRUE, 7), CSize(70, 21));
    EXPECT_EQ(header.CalcCellSize(&dc, 0, 4, style, nullptr, FALSE, 0), CSize(70, 21));
    ASSERT_EQ(calc->calls.size(), 2u);
    const FixedCalcSize::Call& first = calc->calls[0];
    EXPECT_EQ(first.grid, &grid);
    EXPECT_EQ(first.control, &staticCell);
    EXPECT_EQ(first.row, 3u);
    EXPECT_EQ(first.col, 4u);
    EXPECT_EQ(first.standard, &style);
    EXPECT_TRUE(first.heightForWidth);
    EXPECT_EQ(first.extra, 7);
    EXPECT_EQ(calc->calls[1].control, &header);
}

} // namespace
} // namespace gridtest
