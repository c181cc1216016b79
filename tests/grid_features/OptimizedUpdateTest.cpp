// The optimised update on a grid that records its window calls: inserting, removing and resizing rows and
// columns scroll the pixels that only shifted and invalidate only the uncovered strip and the changed lines
// (the calls as expected), and what is then on the screen is what a paint of the whole grid draws.
#include "grid_features/CGXGridExcelLikeFrameImp.h"
#include "grid_features/CGXGridOptimizedUpdateImp.h"
#include "tests/grid_features/SelectionTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

struct OptimizedUpdateTest : SelectionFixture {
    void InstallFeatures() override {
        grid.InstallHideCells();
        InstallOptimizedUpdate(&grid);
    }
    void SetUp() override {
        SelectionFixture::SetUp();
        grid.GetParam()->m_bExcelLikeFrame = FALSE;
        LabelLines();
        host.Paint();
        grid.windowCalls = &calls;
    }
    void TearDown() override {
        grid.windowCalls = nullptr;
        SelectionFixture::TearDown();
    }
    // The calls so far, and from now on only the new ones.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    static bool Scrolls(const std::vector<std::string>& list) {
        return std::any_of(list.begin(), list.end(), [](const std::string& c) { return c.rfind("scroll", 0) == 0; });
    }
    std::vector<std::string> calls;
};

// 400 x 300 pixels: a 21-pixel header row, 18-pixel rows (row r's top at 21 + 18 (r - 1)), a 60-pixel
// header column and 100-pixel columns.
TEST_F(OptimizedUpdateTest, InsertedRowsPushWhatFollowsDownOrOnlyRenumberAboveTheView) {
    ASSERT_TRUE(grid.InsertRows(5, 2, nullptr, nullptr, nullptr, 0, 2));
    std::vector<std::string> c = Calls();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[0], "scroll 0,36 in 0,93,400,300");
    EXPECT_EQ(c[1].substr(0, 16), "invalidate 0,93,"); // rows 5 to 7, every column
    EXPECT_TRUE(DrawnAsPainted());

    grid.SetTopRow(8);
    host.Paint();
    Calls();
    ASSERT_TRUE(grid.InsertRows(2, 3, nullptr, nullptr, nullptr, 0, 2));
    EXPECT_EQ(grid.GetTopRow(), 11u); // the same rows stay in view
    c = Calls();
    EXPECT_FALSE(Scrolls(c));
    for (const std::string& call : c) {
        EXPECT_TRUE(call == "update" || call.rfind("invalidate 0,21,60,", 0) == 0) << call; // the row numbers
    }
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(OptimizedUpdateTest, RemovedVisibleRowsPullTheRowsBelowUpAndPaintTheBottomStrip) {
    ASSERT_TRUE(grid.RemoveRows(10, 12, 2));
    const std::vector<std::string> c = Calls();
    ASSERT_GE(c.size(), 3u);
    EXPECT_EQ(c[0], "scroll 0,-54 in 0,183,400,300");
    EXPECT_EQ(c[1], "invalidate 0,237,400,300"); // from row 13's top, the row cut by 300 - 54
    EXPECT_EQ(c[2], "update");
    // The numbers from row 10 on: the header column from row 10 down.
    EXPECT_NE(std::find_if(c.begin(), c.end(),
                           [](const std::string& call) { return call.rfind("invalidate 0,183,60,", 0) == 0; }),
              c.end())
        << ::testing::PrintToString(c);
    EXPECT_TRUE(DrawnAsPainted());

    // Rows above the view: the view keeps its rows, one line higher in number.
    grid.SetTopRow(10);
    host.Paint();
    Calls();
    ASSERT_TRUE(grid.RemoveRows(3, 3, 2));
    EXPECT_EQ(grid.GetTopRow(), 9u);
    EXPECT_FALSE(Scrolls(Calls()));
    EXPECT_TRUE(DrawnAsPainted());

    // From above the view into it.
    ASSERT_TRUE(grid.RemoveRows(7, 10, 2));
    EXPECT_EQ(grid.GetTopRow(), 7u);
    EXPECT_TRUE(DrawnAsPainted());
}

// A removal drops the selection: cells it showed inverted outside the repainted part are shown plain again.
TEST_F(OptimizedUpdateTest, ASelectionAboveRemovedRowsIsNoLongerShown) {
    List().AddRange(new CGXRange(2, 1, 3, 2));
    grid.Redraw(2);
    ASSERT_TRUE(grid.RemoveRows(10, 12, 2));
    EXPECT_TRUE(List().IsEmpty());
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(OptimizedUpdateTest, AChangedSizeMovesWhatFollowsByTheDifference) {
    ASSERT_TRUE(grid.SetRowHeight(5, 5, 30, nullptr, 2));
    std::vector<std::string> c = Calls();
    ASSERT_GE(c.size(), 2u);
    EXPECT_EQ(c[0], "scroll 0,12 in 0,111,400,300");
    EXPECT_EQ(c[1], "invalidate 0,93,400,123");
    EXPECT_TRUE(DrawnAsPainted());

    ASSERT_TRUE(grid.SetRowHeight(5, 5, 10, nullptr, 2));
    c = Calls();
    ASSERT_GE(c.size(), 1u);
    EXPECT_EQ(c[0], "scroll 0,-20 in 0,123,400,300");
    EXPECT_TRUE(DrawnAsPainted());

    for (int width : {150, 40}) {
        ASSERT_TRUE(grid.SetColWidth(2, 2, width, nullptr, 2));
        EXPECT_TRUE(Scrolls(Calls())) << width;
        EXPECT_TRUE(DrawnAsPainted()) << width;
    }
    ASSERT_TRUE(grid.HideCols(1, 1, TRUE, nullptr, 2));
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.HideCols(1, 1, FALSE, nullptr, 2));
    EXPECT_TRUE(DrawnAsPainted());
}

// The selection frame is drawn by inverting: scrolled with the pixels it would stay where the cells were.
TEST_F(OptimizedUpdateTest, TheSelectionFrameFollowsTheCellsItSurrounds) {
    InstallExcelLikeFrame(&grid);
    grid.GetParam()->m_bExcelLikeFrame = TRUE;
    Drag({Centre(2, 2), Centre(3, 2)});
    ASSERT_EQ(Selection(), "cells 2,2-3,2");
    ASSERT_TRUE(DrawnAsPainted());
    // The column right of it hidden and shown, its own column narrower, its bottom row taller.
    ASSERT_TRUE(grid.HideCols(3, 3, TRUE, nullptr, 2));
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.HideCols(3, 3, FALSE, nullptr, 2));
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.SetColWidth(2, 2, 60, nullptr, 2));
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.SetRowHeight(3, 3, 30, nullptr, 2));
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.InsertRows(1, 1, nullptr, nullptr, nullptr, 0, 2));
    EXPECT_TRUE(DrawnAsPainted());
}

// Another view of the document inserted rows: this grid replays the stores and the display without the frame
// lock of the grid that inserted them, and the frame goes with its cells.
TEST_F(OptimizedUpdateTest, AReplayedInsertionTakesTheSelectionFrameAlong) {
    InstallExcelLikeFrame(&grid);
    grid.GetParam()->m_bExcelLikeFrame = TRUE;
    Drag({Centre(3, 2), Centre(4, 2)});
    ASSERT_EQ(Selection(), "cells 3,2-4,2");
    host.Paint();
    ASSERT_TRUE(grid.StoreInsertRows(2, 2, FALSE));
    grid.UpdateInsertRows(2, 2, 2, FALSE);
    EXPECT_EQ(Selection(), "cells 5,2-6,2");
    EXPECT_EQ(DescribeRange(grid.m_excelLikeFrame.range), "cells 5,2-6,2");
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(OptimizedUpdateTest, FloatingCellsFrozenRowsAndFlagOneRedrawEverything) {
    grid.GetParam()->m_wFloatCellsMode = 1;
    ASSERT_TRUE(grid.InsertRows(5, 1, nullptr, nullptr, nullptr, 0, 2));
    EXPECT_EQ(Calls().front(), "invalidate 0,0,400,300");
    grid.GetParam()->m_wFloatCellsMode = 0;

    ASSERT_TRUE(grid.RemoveRows(5, 5, 1));
    EXPECT_EQ(Calls().front(), "invalidate 0,0,400,300");

    grid.SetFrozenRows(3);
    Calls();
    ASSERT_TRUE(grid.InsertRows(2, 1, nullptr, nullptr, nullptr, 0, 2));
    EXPECT_FALSE(Scrolls(Calls()));
    EXPECT_TRUE(DrawnAsPainted());
}

} // namespace
} // namespace gridtest
