// Update hints between grids of one parameter: a hint reaches the grids of its sender's id (or all with -1),
// is replayed without being sent on, and carries back whether every receiver could store its current cell.
#include "grid/param/CGXGridParam.h"
#include "grid_features/CGXGridHint.h"
#include "grid_features/CGXGridMoveRowsColsImp.h"
#include "grid_features/CGXGridUpdateHintImp.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <functional>
#include <memory>

namespace gridtest {
namespace {

// Hands each hint straight to the receiving grids, as the document hands it to its other views.
struct DirectHints : CGXGridUpdateHintImp {
    // Hands the same hint object to each receiver before returning, so an answer written into it
    // by one receiver is still there for the next and for the sender. sent counts calls, not
    // deliveries: one hint to two receivers adds 1.
    void Send(CGXGridCore*, CGXGridHint& hint) override {
        ++sent;
        for (CGXGridCore* receiver : receivers) {
            receiver->ProcessUpdateHint(&hint);
        }
    }
    // Not owned; the pointers lead to grids held by the fixture.
    std::vector<CGXGridCore*> receivers;
    int sent = 0;
};

// A grid whose current cell cannot be stored when another view asks.
struct RefusingGrid : TestGrid {
    // Only calls with hint FALSE are refused, which is how a replayed hint arrives; with TRUE the
    // grid stores its cell as usual.
    BOOL TransferCurrentCell(BOOL save, UINT flags, BOOL hint) override {
        return hint ? TestGrid::TransferCurrentCell(save, flags, hint) : FALSE;
    }
};

struct UpdateHintTest : EngineFixture {
    // All three grids share one parameter object. The feature has to be installed before Hints()
    // is first used, because that helper dereferences what GetFeature returns.
    void SetUp() override {
        Init(30, 8);
        for (TestGrid* other : {&second, static_cast<TestGrid*>(&third)}) {
            other->SetParam(grid.GetParam(), FALSE);
            other->Initialize();
        }
        for (TestGrid* g : {&grid, &second, static_cast<TestGrid*>(&third)}) {
            g->InstallFeature<DirectHints>(kFeatureUpdateHint);
            g->SetUpdateViews(TRUE);
        }
        // Each grid lists the other two and never itself, so a receiver that wrongly sent a hint
        // on would show up in its own sent count.
        Hints(grid).receivers = {&second, &third};
        Hints(second).receivers = {&grid, &third};
        Hints(third).receivers = {&grid, &second};
        // Set once on the shared parameter, so it holds for all three grids.
        grid.GetParam()->m_bSyncCurrentCell = TRUE;
    }
    // The cast is unchecked and holds only for grids on which SetUp installed DirectHints.
    static DirectHints& Hints(CGXGridCore& g) { return *static_cast<DirectHints*>(g.GetFeature(kFeatureUpdateHint)); }
    static std::pair<ROWCOL, ROWCOL> Current(CGXGridCore& g) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        g.GetCurrentCell(row, col);
        return {row, col};
    }

    // Each host takes its grid's address, so it is declared after the grid and destroyed before
    // it.
    TestGrid second;
    GridHost secondHost{&second};
    RefusingGrid third;
    GridHost thirdHost{&third};
};

TEST_F(UpdateHintTest, AHintReachesTheGridsOfItsSendersIdOrEveryGridWithMinusOne) {
    grid.SetGridId(1);
    second.SetGridId(1);
    third.SetGridId(2);
    // Send delivers to both grids; the id is compared on the receiving side, so third gets the
    // hint and ignores it.
    ASSERT_TRUE(grid.SetCurrentCell(5, 3));
    EXPECT_EQ(Current(second), std::make_pair(ROWCOL{5}, ROWCOL{3}));
    EXPECT_NE(Current(third), std::make_pair(ROWCOL{5}, ROWCOL{3}));

    CGXGridHint all(CGXGridHint::kSetCurrentCell, CGXGridHint::kAllGrids);
    all.nRow1 = 7;
    all.nCol1 = 2;
    all.flags = 0x40;
    for (CGXGridCore* g : {static_cast<CGXGridCore*>(&second), static_cast<CGXGridCore*>(&third)}) {
        g->ProcessUpdateHint(&all);
        EXPECT_EQ(Current(*g), std::make_pair(ROWCOL{7}, ROWCOL{2}));
    }

    // Ids outside 1-36 and objects that are no hints change nothing.
    for (int id : {0, 37}) {
        // Cell 9,1 differs from the 7,2 set above, so acting on either id would be seen in the
        // final check.
        CGXGridHint odd(id, CGXGridHint::kAllGrids);
        odd.nRow1 = 9;
        odd.nCol1 = 1;
        second.ProcessUpdateHint(&odd);
    }
    CGXStyle notAHint;
    second.ProcessUpdateHint(&notAHint);
    second.ProcessUpdateHint(nullptr);
    EXPECT_EQ(Current(second), std::make_pair(ROWCOL{7}, ROWCOL{2}));
}

TEST_F(UpdateHintTest, ReceiversReplayWithoutSendingOn) {
    ASSERT_TRUE(grid.SetValueRange(CGXRange(3, 3, 3, 3), u"shared"));
    ASSERT_TRUE(grid.InsertRows(2, 3));
    grid.SetZoom(150);
    EXPECT_GT(Hints(grid).sent, 0);
    EXPECT_EQ(Hints(second).sent, 0);
    EXPECT_EQ(Hints(third).sent, 0);
    // The value was at row 3 and three rows went in at row 2, so it is now at 6; counting the
    // insertion twice would give 9.
    EXPECT_EQ(second.GetValueRowCol(6, 3), CString(u"shared"));
    EXPECT_EQ(second.GetZoom(), 150) << "no splitter on either side: the zoom follows";
}

TEST_F(UpdateHintTest, TransferringTheCurrentCellAnswersWhetherEveryReceiverCould) {
    DirectHints& hints = Hints(grid);
    hints.receivers = {&second};
    EXPECT_TRUE(hints.HintTransferCurrentCell(&grid, TRUE, 0));
    // The refusal comes last here and first below, so keeping only the first or only the last
    // answer would fail one of the two checks.
    hints.receivers = {&second, &third};
    EXPECT_FALSE(hints.HintTransferCurrentCell(&grid, TRUE, 0));
    hints.receivers = {&third, &second}; // a later receiver that could does not undo the refusal
    EXPECT_FALSE(hints.HintTransferCurrentCell(&grid, TRUE, 0));
}

TEST_F(UpdateHintTest, AReceiversCurrentCellFollowsTheLinesMovedUnderIt) {
    // With syncing off, second can't simply copy grid's current cell; it has to adjust its own
    // from the line changes.
    grid.GetParam()->m_bSyncCurrentCell = FALSE;
    Hints(grid).receivers = {&second};
    InstallMoveRowsCols(&grid);
    InstallMoveRowsCols(&second);
    struct Case {
        const char* name;
        std::function<BOOL()> change;
    } cases[] = {
        {"rows inserted at the cell's row", [&] { return grid.InsertRows(10, 3); }},
        {"rows removed above", [&] { return grid.RemoveRows(4, 6); }},
        {"rows moved from above to below", [&] { return grid.MoveRows(2, 3, 12); }},
        {"the cell's own row moved up", [&] { return grid.MoveRows(10, 10, 2); }},
        {"columns inserted at the cell's column", [&] { return grid.InsertCols(4, 2); }},
        {"columns removed before", [&] { return grid.RemoveCols(2, 3); }},
        {"columns moved from before to after", [&] { return grid.MoveCols(1, 2, 6); }},
    };
    // The changes add up across cases, but the counts return to 30 rows and 8 columns after each
    // insert and remove pair. Row 10 becomes 13 after the insertion, and 7 after rows 4 to 6 are
    // removed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case moved both cells, and without syncing each grid must be set back by
        // itself.
        for (CGXGridCore* g : {static_cast<CGXGridCore*>(&grid), static_cast<CGXGridCore*>(&second)}) {
            ASSERT_TRUE(g->SetCurrentCell(10, 4));
        }
        ASSERT_TRUE(c.change());
        // Without this, two cells that both stayed at 10,4 would pass as equal.
        ASSERT_NE(Current(grid), std::make_pair(ROWCOL{10}, ROWCOL{4}));
        EXPECT_EQ(Current(second), Current(grid));
    }
}

TEST_F(UpdateHintTest, ScrollHintsNeedASplitterNeighbourAndZoomStaysInItsSplitter) {
    DirectHints& hints = Hints(grid);
    for (int direction : {1, 2, 3, 4, 5}) {
        hints.HintScroll(&grid, direction, 1);
    }
    EXPECT_EQ(hints.sent, 0) << "outside a splitter window no pane follows";

    CGXGridHint zoom(CGXGridHint::kStoreZoom, 0);
    zoom.lParam = 180;
    zoom.pData = &thirdHost; // another window's splitter
    second.ProcessUpdateHint(&zoom);
    EXPECT_EQ(second.GetZoom(), 100);
    // The same hint, refused just before because of its splitter, is now accepted: sharing the
    // zoom lifts that limit.
    grid.GetParam()->m_bShareZoom = TRUE;
    second.ProcessUpdateHint(&zoom);
    EXPECT_EQ(second.GetZoom(), 180);
}

} // namespace
} // namespace gridtest
