// The drag line window: made hidden at 1 x 1 pixel in the grid, it draws its pen's line over its area, or lets
// the grid draw a grid line there when given grid-line flags.
#include "grid/param/CGXProperties.h"
#include "grid_features/CGXDragLineWnd.h"
#include "tests/grid/GridEngineTestSupport.h"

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

} // namespace
} // namespace gridtest
