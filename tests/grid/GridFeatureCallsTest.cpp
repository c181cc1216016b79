// The calls into the interaction features: which feature sees a press, a move, a release or a key, in
// which order, and that a feature that takes the event ends the grid's own handling.
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

// Holds only for cells past the headers: cell 3,2 gives x = 60 + 100 + 50 = 210 and y = 21 + 36 +
// 9 = 66, while row or column 0 has another size and would not get its centre. Unqualified calls
// in this namespace find this function before the one in the support header.
POINT CellCentre(ROWCOL row, ROWCOL col) {
    return POINT{60 + static_cast<LONG>(col - 1) * 100 + 50, 21 + static_cast<LONG>(row - 1) * 18 + 9};
}

// The feature spies are built by type alone and get no log pointer, so they all write through this
// global. While it is null, entries are dropped.
std::vector<std::string>* g_log = nullptr;

// Entries read "what hit row,col", as in "select down 3 3,2". The comparisons below match this
// text exactly, so a change of format breaks them.
std::string Event(const char* what, int hit, ROWCOL row, ROWCOL col) {
    std::string entry = std::string(what) + " " + std::to_string(hit) + " " + SpyControl::Cell(row, col);
    if (g_log) {
        g_log->push_back(entry);
    }
    return entry;
}

// Takes each press, move, release and key it is offered by returning TRUE.
struct SpySelect : CGXAbstractGridUserSelectRangeImp {
    // Direction and count borrow the hit and row places of the entry, so one step in direction 3
    // reads "select key 3 1,0".
    BOOL ExtendSelectionOnMove(CGXGridCore*, int direction, int count) override {
        Event("select key", direction, count, 0);
        return TRUE;
    }
    BOOL OnLButtonDown(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("select down", hit, row, col);
        return TRUE;
    }
    BOOL OnMouseMove(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("select move", hit, row, col);
        return TRUE;
    }
    BOOL OnLButtonUp(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("select up", hit, row, col);
        return TRUE;
    }
    void SelectRange(CGXGridCore*, const CGXRange*, BOOL, BOOL) override {}
    BOOL StoreSelectRange(CGXGridCore*, const CGXRange&, BOOL) override { return TRUE; }
    void UpdateSelectRange(CGXGridCore*, const CGXRange&, const CGXRangeList*, BOOL) override {}
    void ChangeSelection(CGXGridCore*, POSITION position, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {
        // Only a call with a null position is logged, as a clear. Other selection changes stay
        // silent and do not show up in the expected lists.
        if (!position) {
            Event("select clear", 0, 0, 0);
        }
    }
    void UpdateChangedSelection(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override {}
    void UpdateClearSelection(CGXGridCore*, BOOL) override {}
    BOOL OnCtrlClickCell(CGXGridCore*, ROWCOL, ROWCOL, UINT, POINT) override { return FALSE; }
};

// A hover is logged but not taken; a press, release or double click is taken.
struct SpyResize : CGXAbstractGridUserResizeCellsImp {
    BOOL OnMouseMove(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("resize hover", hit, row, col);
        return FALSE;
    }
    BOOL OnLButtonDown(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("resize down", hit, row, col);
        return TRUE;
    }
    BOOL OnLButtonUp(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("resize up", hit, row, col);
        return TRUE;
    }
    BOOL OnLButtonDblClk(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("resize dblclk", hit, row, col);
        return TRUE;
    }
    BOOL OnStartTracking(CGXGridCore*, ROWCOL, ROWCOL, int) override { return FALSE; }
    void OnMoveTracking(CGXGridCore*, ROWCOL, ROWCOL, int, SIZE&) override {}
    void OnEndTracking(CGXGridCore*, ROWCOL, ROWCOL, int, SIZE&) override {}
    void OnCancelTracking(CGXGridCore*) override { Event("resize cancel", 0, 0, 0); }
};

// Lets presses through until a test sets `takeDown`, so one spy serves both the passed-on and the
// taken press.
struct SpyDrag : CGXAbstractGridUserDragSelectRangeImp {
    BOOL OnLButtonDown(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("drag down", hit, row, col);
        return takeDown;
    }
    BOOL OnMouseMove(CGXGridCore*, POINT, UINT, int, ROWCOL, ROWCOL) override { return FALSE; }
    BOOL OnLButtonUp(CGXGridCore*, POINT, UINT, int, ROWCOL, ROWCOL) override { return FALSE; }
    BOOL StartSelDrag(CGXGridCore*, ROWCOL, ROWCOL) override { return FALSE; }
    void DoSelDrag(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {}
    BOOL EndSelDrag(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override { return FALSE; }
    void CancelSelDrag(CGXGridCore*) override {}
    BOOL takeDown = FALSE;
};

struct SpyFill : CGXAbstractGridExcelLikeFillImp {
    BOOL OnLButtonDown(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("fill down", hit, row, col);
        return TRUE;
    }
    BOOL OnMouseMove(CGXGridCore*, POINT, UINT, int, ROWCOL, ROWCOL) override { return FALSE; }
    BOOL OnLButtonUp(CGXGridCore*, POINT, UINT, int hit, ROWCOL row, ROWCOL col) override {
        Event("fill up", hit, row, col);
        return TRUE;
    }
    BOOL FillCells(CGXGridCore*, const CGXRange& source, const CGXRange& filled) override {
        // The two top rows stand in the row and column places, source first: a fill of rows 5-8
        // from rows 2-3 reads "fill 0 2,5".
        Event("fill", 0, source.top, filled.top);
        return TRUE;
    }
    void SelectFilledRange(CGXGridCore*, const CGXRange&) override {}
    void EraseFillFrame(CGXGridCore*) override {}
    void DrawFillFrame(CGXGridCore*, const CGXRange&, BOOL, BOOL) override {}
};

struct SpyFrame : CGXAbstractGridExcelLikeFrameImp {
    void DrawFrameRect(CGXGridCore*, CDC*, const RECT&, const RECT&, BOOL, BOOL, int, BOOL) override {}
    void DrawRangeFrame(CGXGridCore*, CDC*, const CGXRange&, int, BOOL) override {}
    void DrawSelectionFrame(CGXGridCore*, CDC*, BOOL, const CGXRange*) override {}
    void RefreshSelectionFrame(CGXGridCore*) override {}
    // Keeps the grid's own `m_excelLikeFrame.locked` in step with the spy's flag, and returns the
    // state from before the call.
    BOOL LockSelectionFrame(CGXGridCore* grid, BOOL lock, BOOL) override {
        Event("frame lock", lock, 0, 0);
        const BOOL old = locked;
        locked = grid->m_excelLikeFrame.locked = lock;
        return old;
    }
    BOOL locked = FALSE;
};

class FeatureCallsTest : public EngineFixture {
protected:
    // Init runs before the log is connected and before the spies are installed, so each test
    // starts with an empty `events`.
    void SetUp() override {
        Init();
        g_log = &events;
        grid.InstallFeature<SpySelect>(kFeatureUserSelectRange);
        grid.InstallFeature<SpyResize>(kFeatureUserResizeCells);
        grid.InstallFeature<SpyDrag>(kFeatureUserDragSelectRange);
        grid.InstallFeature<SpyFill>(kFeatureExcelLikeFill);
        grid.InstallFeature<SpyFrame>(kFeatureExcelLikeFrame);
    }
    // `events` belongs to the derived fixture and is destroyed before the base's grid and host.
    // The global must be cleared first, or a feature called while the window goes down would write
    // to a dead vector.
    void TearDown() override {
        g_log = nullptr;
        EngineFixture::TearDown();
    }
    // The message is handled before SendMessage returns, so a test can check the logs right after
    // it. The point is in client coordinates, packed as two 16-bit halves.
    void Send(UINT message, UINT flags, POINT point) {
        grid.SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    std::vector<std::string> events;
};

TEST_F(FeatureCallsTest, ACellPressGoesToDragSelectThenSelectionThenTheCell) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(3, 2));
    Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(3, 2)); // the same cell: the selection is not asked again
    Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(4, 2));
    Send(WM_LBUTTONUP, 0, CellCentre(4, 2));
    // Four messages give four entries: the press is logged twice, by drag-select, which passes it
    // on, and by the selection; the second message adds none. Neither the fill nor the resize spy
    // appears, as the points are cell centres.
    EXPECT_EQ(events, (std::vector<std::string>{"drag down 3 3,2", "select down 3 3,2", "select move 3 4,2",
                                                "select up 3 4,2"}));
    EXPECT_EQ(log.front(), "InitCell 3,2"); // the grid's own handling went on

    // A drag-select that takes the press ends it there.
    static_cast<SpyDrag*>(grid.GetFeature(kFeatureUserDragSelectRange))->takeDown = TRUE;
    // Both logs still hold the first press, so they are emptied to show the second one alone.
    events.clear();
    log.clear();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(6, 3));
    EXPECT_EQ(events, std::vector<std::string>{"drag down 3 6,3"});
    // The control got no InitCell, so cell 6,3 was not set up as the current cell.
    EXPECT_TRUE(log.empty());
}

TEST_F(FeatureCallsTest, EdgesGoToTheUserResizeFeature) {
    const POINT edge{160, 10}; // the right edge of column 1 in the header row
    Send(WM_MOUSEMOVE, 0, edge);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, edge);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, edge);
    // The entries are indexed below, so a wrong count has to stop the test here. Three messages
    // with three entries also mean that no other spy was asked.
    ASSERT_EQ(events.size(), 3u);
    // Only the start of the entry, up to the hit value's first digit, is compared; the row and
    // column reported for the edge are left open.
    EXPECT_EQ(events[0].substr(0, 14), "resize hover 1");
    EXPECT_EQ(events[1].substr(0, 13), "resize down 1");
    EXPECT_EQ(events[2].substr(0, 15), "resize dblclk 1");
    EXPECT_TRUE(log.empty());
}

TEST_F(FeatureCallsTest, KeysMoveThroughTheSelectionAndFillArgumentsAreSwapped) {
    grid.SetCurrentCell(3, 3);
    // The last argument carries the key's repeat count, which arrives at the selection as count 1.
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(events, std::vector<std::string>{"select key 3 1,0"});

    events.clear();
    // The call names the target first (rows 5-8) and the source second (rows 2-3), while FillCells
    // takes the source first. The entry "2,5" fails if the two are not swapped on the way.
    grid.ApplyExcelLikeFill(CGXRange(5, 1, 8, 1), CGXRange(2, 1, 3, 1));
    EXPECT_EQ(events, std::vector<std::string>{"fill 0 2,5"});
}

TEST_F(FeatureCallsTest, InsertingRowsHidesTheSelectionFrameUntilItEnds) {
    EXPECT_TRUE(grid.InsertRows(2, 1));
    // Lock and unlock must come as a pair; a missing second entry would leave the frame locked
    // after the insertion.
    EXPECT_EQ(events, (std::vector<std::string>{"frame lock 1 0,0", "frame lock 0 0,0"}));
}

TEST_F(FeatureCallsTest, CancelModeEndsTheTrackingOrThePressWithItsSelection) {
    // Set by hand, as no resize drag has been started here.
    grid.m_bSizeTracking = TRUE;
    grid.SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(events, std::vector<std::string>{"resize cancel 0 0,0"});
    // The spy's cancel only logs, so the flag is reset here to let the second half reach the
    // pressed-button case.
    grid.m_bSizeTracking = FALSE;

    events.clear();
    // No release follows, so the button still counts as down when the cancel arrives. The press's
    // own entries are then cleared.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(3, 2));
    events.clear();
    grid.SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_EQ(events, std::vector<std::string>{"select clear 0 0,0"});
    EXPECT_EQ(grid.GetButtonState(), 0);
}

} // namespace
} // namespace gridtest
