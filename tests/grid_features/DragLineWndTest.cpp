// The drag line window: made hidden at 1 x 1 pixel in the grid, it draws its pen's line over its area, or lets
// the grid draw a grid line there when given grid-line flags.
#include "grid/param/CGXProperties.h"
#include "grid_features/CGXDragLineWnd.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <string>

namespace gridtest {
namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

struct DragLineWndTest : EngineFixture {
    void SetUp() override {
        Init();
        line.m_pen = CGXPenValue(PS_SOLID, 1, kBlue);
        ASSERT_TRUE(line.Create(&grid));
    }
    void TearDown() override {
        line.DestroyWindow();
        EngineFixture::TearDown();
    }
    // Shows the line across the grid at y 100, one pixel high, painted.
    void ShowAcross() {
        line.SetWindowPos(nullptr, 0, 100, 300, 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        line.Invalidate(FALSE);
        line.UpdateWindow();
    }
    COLORREF Pixel(int x) { return DisplayGetPixel(line.GetSafeHwnd(), x, 0); }

    CGXDragLineWnd line{&grid};
};

TEST_F(DragLineWndTest, ItStartsAHiddenOnePixelChildOfTheGrid) {
    EXPECT_FALSE(line.IsWindowVisible());
    EXPECT_EQ(line.GetParent(), &grid);
    CRect client;
    line.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 1, 1));
}

TEST_F(DragLineWndTest, ItDrawsItsPenOrWithFlagsTheGridsLine) {
    ShowAcross();
    EXPECT_EQ(Pixel(0), kBlue);
    EXPECT_EQ(Pixel(150), kBlue);

    line.m_nLineKind = 2;
    line.m_nGridLineFlags = 1; // the tracking line's colour
    ShowAcross();
    const COLORREF tracking = grid.PropertyColor(CGXProperties::kColorTrackingLine);
    ASSERT_NE(tracking, kBlue);
    EXPECT_EQ(Pixel(0), tracking);
    EXPECT_EQ(Pixel(299), tracking);
}

// The pen's line runs from the window's first pixel to its last, across or down; LineTo leaves out its end, so
// the end given is one past the last pixel drawn along the line.
TEST_F(DragLineWndTest, ThePensLineRunsFromTheFirstPixelToTheLast) {
    struct Case {
        CRect place;
        std::vector<long long> from, to;
    } cases[] = {
        {CRect(0, 100, 300, 101), {0, 0}, {299, 0}},
        {CRect(100, 0, 101, 200), {0, 0}, {0, 199}},
    };
    for (const Case& c : cases) {
        testsupport::DrawingLog log;
        line.SetWindowPos(nullptr, c.place.left, c.place.top, c.place.Width(), c.place.Height(),
                          SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        testsupport::DrawingLog::Paint(line.GetSafeHwnd());
        const std::vector<GdiRecord> moves = log.Of("MoveToEx");
        const std::vector<GdiRecord> lines = log.Of("LineTo");
        ASSERT_EQ(moves.size(), 1u) << log.Dump();
        ASSERT_EQ(lines.size(), 1u) << log.Dump();
        EXPECT_EQ(std::vector<long long>(moves[0].args.begin(), moves[0].args.begin() + 2), c.from);
        EXPECT_EQ(std::vector<long long>(lines[0].args.begin(), lines[0].args.begin() + 2), c.to);
        EXPECT_EQ(lines[0].args[2], static_cast<long long>(kBlue));
    }
}

// Notes which line the grid is asked to draw.
class LineGrid : public TestGrid {
public:
    void DrawGridLine(CDC* dc, int x, int y, int cx, int cy, int kind, ROWCOL index, UINT flags,
                      COLORREF colour) override {
        asked.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(cx) + "x" +
                        std::to_string(cy) + " kind " + std::to_string(kind) + " line " + std::to_string(index) +
                        " flags " + std::to_string(flags));
        TestGrid::DrawGridLine(dc, x, y, cx, cy, kind, index, flags, colour);
    }
    std::vector<std::string> asked;
};

TEST(DragLineWndGridLineTest, TheGridIsToldWhichLineToDrawOverTheWholeWindow) {
    LineGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    CGXDragLineWnd line(&grid);
    ASSERT_TRUE(line.Create(&grid));
    line.m_nLineKind = 2;
    line.m_nLineIndex = 7;
    line.m_nGridLineFlags = 2;
    line.SetWindowPos(nullptr, 0, 120, 250, 1, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    testsupport::DrawingLog::Paint(line.GetSafeHwnd());
    EXPECT_EQ(grid.asked, std::vector<std::string>{"0,0 250x1 kind 2 line 7 flags 2"});
    line.DestroyWindow();
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridtest
