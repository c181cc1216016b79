// A grid that grows on demand: it knows only the rows it was asked for, and the paint, the scroll down, the
// key moves and a new current cell each ask before they use the row count.
#include "tests/grid/GridEngineTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

// 500 records, fetched in batches of 10 past the row asked for; "the last row" (-2) fetches them all.
class GrowingGrid : public TestGrid {
public:
    static constexpr ROWCOL kRecords = 500;
    void OnTestGridDimension(ROWCOL row, ROWCOL col) override {
        asked.emplace_back(row, col);
        const ROWCOL want = row >= 0xFFFFFFFE ? kRecords : std::min(row + 10, kRecords);
        if (want > GetRowCount()) {
            StoreRowCount(want);
        }
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> asked;
};

struct GrowOnDemandTest : ::testing::Test {
    GrowOnDemandTest() : host(&grid) {
        grid.Initialize();
        grid.RegisterControl(0x7001, new SpyControl(&grid, nullptr), TRUE, FALSE);
        grid.StoreRowCount(5);
        grid.SetColCount(4);
        grid.asked.clear();
    }
    void TearDown() override { AfxDeleteTempMaps(); }
    ROWCOL CurrentRow() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? row : 0;
    }
    GrowingGrid grid;
    GridHost host;
};

TEST_F(GrowOnDemandTest, APaintFetchesTheRowsItCouldShowAndAWindowMore) {
    host.Paint();
    ASSERT_FALSE(grid.asked.empty());
    // The 300-pixel window reaches past row 5 (the count, then) and holds 16 default 18-pixel rows more.
    EXPECT_EQ(grid.asked.front().first, 5u + 16u);
    EXPECT_EQ(grid.GetRowCount(), 31u);
}

TEST_F(GrowOnDemandTest, ScrollingAndMovingDownReachRowsNotFetchedYet) {
    host.Paint();
    // Thirty rows down in one key: each step asks before it, so the move passes the batches as they come.
    const ROWCOL start = grid.GetRowCount() - 1;
    ASSERT_TRUE(grid.SetCurrentCell(start, 1));
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, 30);
    EXPECT_EQ(CurrentRow(), start + 30);

    // A scroll down as far as it goes gets past the last top row of the rows known before it (15 rows
    // fit under the header).
    const ROWCOL count = grid.GetRowCount();
    grid.ScrollCells(3, 1000);
    EXPECT_GT(grid.GetTopRow(), count - 14);

    // Ctrl+Down asks for the last row: every record is fetched and the last one is current.
    {
        HeldKeys ctrl{VK_CONTROL};
        grid.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    }
    EXPECT_EQ(grid.GetRowCount(), GrowingGrid::kRecords);
    EXPECT_EQ(CurrentRow(), GrowingGrid::kRecords);
}

TEST_F(GrowOnDemandTest, ACellOrRecordBeyondTheRowsFetchedBecomesCurrent) {
    EXPECT_TRUE(grid.SetCurrentCell(120, 2));
    EXPECT_EQ(CurrentRow(), 120u);
    grid.MoveToRecord(4, 300);
    EXPECT_EQ(CurrentRow(), 300u);
    EXPECT_FALSE(grid.SetCurrentCell(GrowingGrid::kRecords + 1, 1)); // beyond every record
}

} // namespace
} // namespace gridtest
