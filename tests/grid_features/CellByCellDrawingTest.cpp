// The cell-by-cell drawing path and turned text: the path draws what the grid's own path draws, fills a block
// of equal interiors once and lets a lone cell fill its own; turned text lands where the placement table puts
// it, within its clip.
#include "grid/engine/GridDrawTable.h"
#include "grid_features/CGXDrawRotatedTextImp.h"
#include "grid_features/CGXGridOldDrawingImp.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/support/DrawingLog.h"
#include "tests/grid_features/EditingTestSupport.h"
#include "tests/grid_features/SelectionTestSupport.h"

#include <algorithm>
#include <cmath>

namespace gridtest {
namespace {

// A DC of the layer to draw on, as the framework's DC class, with the drawing log of what is drawn while it
// lives.
struct RecordedDC {
    RecordedDC() { dc.Attach(GdiCreateRecordingDC(800, 400)); }
    ~RecordedDC() { ::DeleteDC(dc.Detach()); }
    RecordedDC(const RecordedDC&) = delete;
    RecordedDC& operator=(const RecordedDC&) = delete;
    std::vector<GdiRecord> Records(const std::string& op) const { return drawing.Of(op); }
    testsupport::DrawingLog drawing; // opened before the DC is made
    CDC dc;
};

struct CellByCellTest : DefaultLibraryStarted, EditingFixture {
    void SetUp() override {
        EditingFixture::SetUp();
        Set(1, 1, u"text");
        Set(5, 3, u"a longer text in a cell");
        CGXStyle red;
        red.SetInterior(CGXBrushValue().SetColor(RGB(255, 0, 0)));
        grid.SetStyleRange(CGXRange(2, 2, 3, 4), &red);
        CGXStyle blue;
        blue.SetInterior(CGXBrushValue().SetColor(RGB(0, 0, 255))).SetValue(u"blue");
        grid.SetStyleRange(CGXRange(6, 5, 6, 5), &blue);
        CGXStyle framed;
        framed.SetBorders(kBorderAll, CGXPenValue(PS_SOLID, 2, RGB(0, 128, 0)));
        grid.SetStyleRange(CGXRange(8, 2, 8, 3), &framed);
        Select({CGXRange(10, 1, 10, 3)});
        grid.SetCurrentCell(4, 4);
        host.Paint();
    }
    std::vector<std::uint32_t> Painted() {
        grid.Invalidate(FALSE);
        host.Paint();
        return WindowPixels(grid);
    }
};

TEST_F(CellByCellTest, DrawsWhatTheGridsOwnPathDraws) {
    const std::vector<std::uint32_t> own = Painted();
    grid.GetParam()->m_bDrawCellByCell = TRUE;
    EXPECT_TRUE(Painted() == own) << "each cell filling its own background";
    EXPECT_TRUE(grid.m_bDrawnCellByCell);
    grid.GetParam()->m_bDrawCellByCell = FALSE;
    EXPECT_TRUE(Painted() == own) << "blocks of equal backgrounds filled first; the path stays on";
}

TEST_F(CellByCellTest, WithoutTheSettingOrAnEarlierUseItDeclinesAndDrawsNothing) {
    auto* path = static_cast<CGXAbstractGridOldDrawingImp*>(grid.GetFeature(kFeatureOldDrawing));
    ASSERT_NE(path, nullptr);
    RecordedDC recorded;
    GridDrawTable table;
    EXPECT_FALSE(path->DrawCellsOneByOne(&grid, &recorded.dc, table));
    EXPECT_TRUE(recorded.drawing.Records().empty());
}

TEST_F(CellByCellTest, ABlockOfEqualInteriorsIsFilledOnceALoneCellFillsItsOwn) {
    grid.m_bDrawnCellByCell = TRUE;
    RecordedDC recorded;
    grid.DrawCells(0, 0, 10, 6, &recorded.dc);
    std::vector<std::string> red;
    std::vector<std::string> blue;
    for (const GdiRecord& fill : recorded.Records("FillRect")) {
        if (fill.args[4] == RGB(255, 0, 0)) {
            red.push_back(GdiFormatRecord(fill));
        } else if (fill.args[4] == RGB(0, 0, 255)) {
            blue.push_back(GdiFormatRecord(fill));
        }
    }
    // Rows 2-3: y 39..75; columns 2-4: x 160..460. Cell 6,5: x 460..560, y 111..129.
    ASSERT_EQ(red.size(), 1u) << "one fill for the two rows of three cells";
    EXPECT_NE(red[0].find("160,39,460,75"), std::string::npos) << red[0];
    ASSERT_EQ(blue.size(), 1u);
    EXPECT_NE(blue[0].find("460,111,560,129"), std::string::npos) << blue[0];
}

// A lone cell fills its own background when its row is drawn; a neighbour of another
// interior stays out of a block; printed in black and white, blocks and the table's background are white.
TEST_F(CellByCellTest, ALoneCellFillsAsItsRowIsDrawnAndOnlyEqualInteriorsJoinABlock) {
    CGXStyle green;
    green.SetInterior(CGXBrushValue().SetColor(RGB(0, 255, 0)));
    grid.SetStyleRange(CGXRange(2, 5, 2, 5), &green);
    grid.m_bDrawnCellByCell = TRUE;
    RecordedDC recorded;
    grid.DrawCells(0, 0, 10, 6, &recorded.dc);
    std::vector<std::string> order;
    for (const GdiRecord& r : recorded.drawing.Records()) {
        if (r.op == "FillRect" && (r.args[4] == RGB(255, 0, 0) || r.args[4] == RGB(0, 0, 255) ||
                                   r.args[4] == RGB(0, 255, 0))) {
            order.push_back(GdiFormatRecord(r));
        } else if (r.text == u"2" || r.text == u"6") {
            order.push_back("row header " + Utf16ToUtf8(r.text));
        }
    }
    // The block before any cell; the lone cells 2,5 (x 460..560, y 39..57) and 6,5 with their rows.
    const std::vector<std::string> expected = {"FillRect(160,39,460,75,255)", "row header 2",
                                               "FillRect(460,39,560,57,65280)", "row header 6",
                                               "FillRect(460,111,560,129,16711680)"};
    EXPECT_EQ(order, expected) << recorded.drawing.Dump();

    CGXStyle grey;
    grey.SetInterior(CGXBrushValue().SetColor(RGB(192, 192, 192)));
    grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, grey);
    grid.SetPrintingMode(TRUE, TRUE);
    RecordedDC printed;
    printed.dc.m_bPrinting = TRUE;
    grid.DrawCells(0, 0, 10, 6, &printed.dc);
    grid.SetPrintingMode(FALSE);
    const testsupport::DrawingLog& drawing = printed.drawing;
    const std::vector<GdiRecord> fills = drawing.Of("FillRect");
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].args[4], RGB(255, 255, 255)) << "the table's background\n" << drawing.Dump();
    EXPECT_TRUE(drawing.Has("FillRect(160,39,460,75,16777215)")) << "the block\n" << drawing.Dump();
}

// A transparent grid shows what lies under it: the path fills no background, no block and nothing beyond the
// cells, as the grid's own path does not.
TEST_F(CellByCellTest, ATransparentGridFillsNoBackground) {
    grid.GetParam()->m_bTransparentBackground = TRUE;
    const auto fills = [&] {
        RecordedDC recorded;
        grid.DrawCells(0, 0, 10, 6, &recorded.dc);
        std::vector<std::string> out;
        for (const GdiRecord& fill : recorded.Records("FillRect")) {
            out.push_back(GdiFormatRecord(fill));
        }
        std::ranges::sort(out);
        return out;
    };
    const std::vector<std::string> own = fills();
    grid.m_bDrawnCellByCell = TRUE;
    EXPECT_EQ(fills(), own);
}

// Rows are clipped one by one, except when the library runs on an old platform and prints; a printed page
// gets no grid area right of its last column.
TEST_F(CellByCellTest, RowsAreClippedOneByOneAndAPrintedPageHasNoAreaBeyondItsCells) {
    grid.SetRowCount(5);
    grid.SetColCount(3); // the header and three columns end at x 360
    grid.m_bDrawnCellByCell = TRUE;
    struct Drawn {
        size_t rowClips = 0;
        bool beyondFilled = false;
    };
    const auto draw = [&](BOOL dcPrints) {
        RecordedDC recorded;
        recorded.dc.m_bPrinting = dcPrints;
        grid.DrawCells(0, 0, 5, 3, &recorded.dc);
        CRect gridRect;
        grid.GetGridRect(gridRect);
        Drawn drawn;
        for (const GdiRecord& clip : recorded.Records("IntersectClipRect")) {
            drawn.rowClips += clip.args[2] - clip.args[0] == gridRect.Width() ? 1 : 0;
        }
        // Filled with a brush, or with an opaque empty text.
        for (const GdiRecord& fill : recorded.Records("FillRect")) {
            drawn.beyondFilled = drawn.beyondFilled || fill.args[0] >= 360;
        }
        for (const GdiRecord& fill : recorded.Records("ExtTextOut")) {
            drawn.beyondFilled = drawn.beyondFilled || (fill.text.empty() && fill.args.size() >= 7 && fill.args[3] >= 360);
        }
        return drawn;
    };
    Drawn drawn = draw(FALSE);
    EXPECT_EQ(drawn.rowClips, 6u) << "the header row and five rows";
    EXPECT_TRUE(drawn.beyondFilled);

    GridLibraryState& library = GridLibraryState::Instance();
    library.isNotNT = TRUE;
    library.isBeforeWindows4 = TRUE;
    EXPECT_EQ(draw(FALSE).rowClips, 6u) << "an old platform clips what it does not print";
    EXPECT_EQ(draw(TRUE).rowClips, 0u);
    library.isNotNT = FALSE;
    library.isBeforeWindows4 = FALSE;
    EXPECT_EQ(draw(TRUE).rowClips, 6u);

    grid.SetPrintingMode(TRUE, TRUE);
    drawn = draw(TRUE);
    grid.SetPrintingMode(FALSE);
    EXPECT_FALSE(drawn.beyondFilled);

    grid.GetParam()->m_bDrawCellByCell = TRUE;
    EXPECT_TRUE(draw(FALSE).beyondFilled) << "each cell fills its own; the area beyond them is filled too";
}

// The table's background, in the standard interior, ends with the grid's last column; beyond it lies the
// grid's background colour.
TEST_F(CellByCellTest, TheTablesBackgroundEndsWithTheLastColumn) {
    grid.SetColCount(3); // the header and three columns end at x 360
    CGXStyle grey;
    grey.SetInterior(CGXBrushValue().SetColor(RGB(192, 192, 192)));
    grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, grey);
    grid.m_bDrawnCellByCell = TRUE;
    RecordedDC recorded;
    grid.DrawCells(0, 0, 10, 3, &recorded.dc);
    std::vector<std::string> grey_fills;
    for (const GdiRecord& fill : recorded.Records("FillRect")) {
        if (fill.args[4] == RGB(192, 192, 192)) {
            grey_fills.push_back(GdiFormatRecord(fill));
            EXPECT_LE(fill.args[2], 360) << GdiFormatRecord(fill);
        }
    }
    EXPECT_FALSE(grey_fills.empty());
}

// Where "Turned" (cx by cy) lands in the rectangle 10,20 - 110,220 (100 wide, 200 high).
struct Placement {
    LONG orientation;
    UINT format;
    double x; // in multiples: x = 10 + x0 + xcx * cx + xcy * cy
    double xcx;
    double xcy;
    double y0;
    double ycx;
    double ycy;
};

TEST(RotatedText, LandsWhereThePlacementTablePutsIt) {
    InitGridLibraryDefault();
    CGXAbstractDrawRotatedTextImp* turned = GridLibraryState::Instance().drawRotatedTextImp;
    ASSERT_NE(turned, nullptr);
    const double s45 = std::sqrt(0.5);
    const Placement table[] = {
        {0, 0, 0, 0, 0, 0, 0, 0.5},                          // start: half a line down
        {3600, 0, 0, 0, 0, 0, 0, 0.5},                       // 360 degrees is 0
        {900, DT_RIGHT, 100, 0, -1, 0, 1, 0.5},               // up the right edge
        {900, DT_BOTTOM, 0, 0, 0, 200, 0, -0.5},              // 90 degrees, at the bottom
        {450, DT_CENTER | DT_VCENTER, 50, -s45 / 2, -0.5, 100, s45 / 2, 0},
        {1800, 0, 0, 1, 1, 0, 0, 0},                          // upside down
        {2700, 0, 0, 0, 1, 0, 0, 0},                          // down the left edge
        {-900, 0, 0, 0, 1, 0, 0, 0},                          // -90 degrees is 270
        {2700, DT_VCENTER, 0, 0, 1, 100, -0.5, 0},            // centred down, no half line
        {1350, 0, 0, s45, 0, 0, s45, 1},
        {3150, 0, 0, 0, s45, 0, 0, 0},
    };
    for (const Placement& p : table) {
        RecordedDC recorded;
        CFont font;
        font.CreateFont(-16, 0, p.orientation, p.orientation, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Arial");
        CFont* old = recorded.dc.SelectObject(&font);
        const CSize extent = recorded.dc.GetTextExtent(u"Turned", 6);
        recorded.drawing.Clear();
        turned->DrawRotatedText(&recorded.dc, u"Turned", -1, 10, 20, 110, 220, p.format, p.orientation, nullptr);
        recorded.dc.SelectObject(old);
        const std::vector<GdiRecord> out = recorded.Records("TextOut");
        ASSERT_EQ(out.size(), 1u) << p.orientation;
        EXPECT_EQ(out[0].text, u"Turned") << "a length of -1 draws the whole text";
        const double cx = extent.cx;
        const double cy = extent.cy;
        EXPECT_EQ(out[0].args[0], static_cast<int>(10 + p.x + p.xcx * cx + p.xcy * cy)) << p.orientation;
        EXPECT_EQ(out[0].args[1], static_cast<int>(20 + p.y0 + p.ycx * cx + p.ycy * cy)) << p.orientation;
        const std::vector<GdiRecord> clips = recorded.Records("IntersectClipRect");
        ASSERT_EQ(clips.size(), 1u);
        EXPECT_EQ(clips[0].args, (std::vector<long long>{10, 20, 110, 220})) << "clipped to the rectangle";
    }

    {
        // Turned by 135 degrees, a run whose start would pass the right edge starts a line inside it.
        RecordedDC recorded;
        CFont font;
        font.CreateFont(-16, 0, 1350, 1350, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, u"Arial");
        CFont* old = recorded.dc.SelectObject(&font);
        const CString text = u"Turned and turned and turned again";
        const CSize extent = recorded.dc.GetTextExtent(text, text.GetLength());
        ASSERT_GT(extent.cx * s45, 100);
        turned->DrawRotatedText(&recorded.dc, text, -1, 10, 20, 110, 220, 0, 1350, nullptr);
        recorded.dc.SelectObject(old);
        ASSERT_EQ(recorded.Records("TextOut").size(), 1u);
        EXPECT_EQ(recorded.Records("TextOut")[0].args[0], 110 - extent.cy);
    }

    RecordedDC recorded;
    const RECT clip{30, 40, 50, 60};
    turned->DrawRotatedText(&recorded.dc, u"Turned and cut", 6, 10, 20, 110, 220, 0, 900, &clip);
    const std::vector<GdiRecord> clips = recorded.Records("IntersectClipRect");
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].args, (std::vector<long long>{30, 40, 50, 60})) << "the clip rectangle limits the drawing";
    ASSERT_EQ(recorded.Records("TextOut").size(), 1u);
    EXPECT_EQ(recorded.Records("TextOut")[0].text, u"Turned");
    EXPECT_EQ(recorded.Records("SaveDC").size(), recorded.Records("RestoreDC").size());
}

TEST_F(CellByCellTest, ACellWithATurnedFontDrawsItsTextTurned) {
    CGXStyle turned;
    turned.SetValue(u"up").SetFont(CGXFont().SetOrientation(900));
    grid.SetStyleRange(CGXRange(7, 2, 7, 2), &turned);
    RecordedDC recorded;
    grid.DrawCells(7, 2, 7, 2, &recorded.dc);
    BOOL found = FALSE;
    for (const GdiRecord& text : recorded.Records("TextOut")) {
        if (text.text == u"up") {
            found = TRUE;
            EXPECT_EQ(text.args[2], 900) << "drawn with the font's escapement";
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace gridtest
