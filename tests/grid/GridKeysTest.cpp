// Keys: the twelve directions, what a move skips, the control's first look and the keys' own actions.
#include "grid/base/GridResourceIds.h"
#include "platform/display/InputApi.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

// Each test gets a fresh grid from Init, and the fixture's spy control and its log show what
// reached the cell's control.
class KeysTest : public EngineFixture {
protected:
    void SetUp() override { Init(); }
    // Gives the current cell as text such as "5,3", so a failed comparison is readable, and "none"
    // when the grid has no current cell.
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    }
    // SendMessage returns only after the grid has handled the key, so the result can be checked on
    // the next line. The 1 is the repeat count in lParam.
    void Key(UINT key) { grid.SendMessage(WM_KEYDOWN, key, 1); }
};

TEST_F(KeysTest, EachDirectionLandsWhereItShould) {
    // From (5, 3) of the 21 x 9 grid in a 400 x 300 window showing rows 1 to 15 whole.
    struct Case {
        // Directions 1 to 4 are one step up, left, down and right; 5 and 6 go a page down and up,
        // 7 and 8 to the first and last row, 9 and 10 to the first and last column, 11 and 12 to
        // the first and last cell. A page down adds the 15 whole rows, 5 + 15 = 20, and a page up
        // from row 5 stops at row 1.
        int direction;
        const char* lands;
    } cases[] = {{1, "4,3"},  {2, "5,2"},  {3, "6,3"},  {4, "5,4"},   {5, "20,3"}, {6, "1,3"},
                 {7, "1,3"},  {8, "21,3"}, {9, "5,1"},  {10, "5,9"},  {11, "1,1"}, {12, "21,9"}};
    for (const Case& c : cases) {
        // Earlier cases may have scrolled the window, and the paging results depend on the rows
        // shown, so each case starts again from the top left.
        grid.SetTopRow(1);
        grid.SetLeftCol(1);
        ASSERT_TRUE(grid.SetCurrentCell(5, 3));
        EXPECT_TRUE(grid.ProcessMoveKey(c.direction, 1)) << c.direction;
        EXPECT_EQ(Current(), c.lands) << "direction " << c.direction;
    }
}

// Checks the step from key to direction: the landing cells are those the direction test gets from
// (5,3). Ctrl+Up, for example, ends on "1,3" like direction 7, and Shift+Tab on "5,2" like
// direction 2.
TEST_F(KeysTest, EachKeyTakesItsDirection) {
    struct Case {
        UINT key;
        int held; // 0, VK_CONTROL or VK_SHIFT
        const char* lands;
    } cases[] = {
        {VK_UP, 0, "4,3"},       {VK_UP, VK_CONTROL, "1,3"},     {VK_DOWN, 0, "6,3"},
        {VK_DOWN, VK_CONTROL, "21,3"}, {VK_LEFT, 0, "5,2"},      {VK_LEFT, VK_CONTROL, "5,1"},
        {VK_RIGHT, 0, "5,4"},    {VK_RIGHT, VK_CONTROL, "5,9"},  {VK_NEXT, 0, "20,3"},
        {VK_PRIOR, 0, "1,3"},    {VK_HOME, VK_CONTROL, "1,1"},   {VK_END, VK_CONTROL, "21,9"},
        {VK_TAB, 0, "5,4"},      {VK_TAB, VK_SHIFT, "5,2"},
    };
    for (const Case& c : cases) {
        grid.SetTopRow(1);
        grid.SetLeftCol(1);
        ASSERT_TRUE(grid.SetCurrentCell(5, 3));
        {
            // The inner block limits how long the key counts as held to the one key press, so it
            // does not reach into the next case's set-up.
            HeldKeys held{c.held}; // key 0 stands for none
            Key(c.key);
        }
        EXPECT_EQ(Current(), c.lands) << "key " << c.key << " held " << c.held;
    }
}

// A move with nowhere to go still returns TRUE and leaves the current cell alone. The first half
// tries down and left from the bottom left cell, the second up from the top right one.
TEST_F(KeysTest, AnArrowAtTheEdgeChangesNothingAndSucceeds) {
    grid.SetCurrentCell(21, 1);
    EXPECT_TRUE(grid.ProcessMoveKey(3, 1));
    EXPECT_TRUE(grid.ProcessMoveKey(2, 1));
    EXPECT_EQ(Current(), "21,1");
    grid.SetCurrentCell(1, 9);
    EXPECT_TRUE(grid.ProcessMoveKey(1, 1));
    EXPECT_EQ(Current(), "1,9");
}

TEST_F(KeysTest, MovesSkipHiddenDisabledAndCoveredCells) {
    grid.InstallFeature<HideFourth>(kFeatureHideCells);
    grid.SetCurrentCell(2, 3);
    grid.ProcessMoveKey(4, 1);
    EXPECT_EQ(Current(), "2,5"); // over hidden column 4

    CGXStyle disabled;
    disabled.SetEnabled(FALSE);
    // Column 6 is disabled in row 2 only, so the step right from (2,5) passes over it and lands on
    // (2,7).
    grid.SetStyleRange(CGXRange(2, 6, 2, 6), &disabled);
    grid.ProcessMoveKey(4, 1);
    EXPECT_EQ(Current(), "2,7");

    // With columns 1 and 2 disabled in all rows, the jump to the first cell settles on the first
    // one that can be current, (1,3).
    grid.SetStyleRange(CGXRange().SetCols(1, 2), &disabled);
    grid.ProcessMoveKey(11, 1);
    EXPECT_EQ(Current(), "1,3");
}

// Ctrl+Home and Ctrl+End land on the first and last cells shown, never in a hidden line where typing
// would go unseen.
TEST_F(KeysTest, CtrlHomeAndCtrlEndLandOnShownCells) {
    // The installed feature is used here instead of the fixed HideFourth, because the cases hide
    // different lines and show them again.
    grid.InstallHideCells();
    struct Case {
        // Both arrays hold a first and a last line. A first row of 0 means that the case hides no
        // rows, which the check in the loop relies on.
        ROWCOL hiddenCols[2];
        ROWCOL hiddenRows[2];
        int direction;
        const char* lands;
    } cases[] = {{{1, 2}, {0, 0}, 11, "1,3"},
                 {{8, 9}, {0, 0}, 12, "21,7"},
                 {{1, 1}, {1, 1}, 11, "2,2"},
                 {{9, 9}, {21, 21}, 12, "20,8"}};
    for (const Case& c : cases) {
        // FALSE shows the lines again, so that hidden columns and rows do not add up from case to
        // case.
        grid.HideCols(1, 9, FALSE);
        grid.HideRows(1, 21, FALSE);
        grid.HideCols(c.hiddenCols[0], c.hiddenCols[1]);
        if (c.hiddenRows[0]) {
            grid.HideRows(c.hiddenRows[0], c.hiddenRows[1]);
        }
        // Cell (5,5) is shown in every case, so the start never lies in a hidden line.
        ASSERT_TRUE(grid.SetCurrentCell(5, 5));
        EXPECT_TRUE(grid.ProcessMoveKey(c.direction, 1));
        EXPECT_EQ(Current(), c.lands) << "direction " << c.direction << " hiding column " << c.hiddenCols[0];
    }
}

// The covered range holds rows 5 to 7 of column 2. Down is counted from the range's last row, 7 +
// 1 = 8, and not from the current cell's row 5, which would end inside the range again.
TEST_F(KeysTest, DownFromACoveredCellLandsBelowItsRange) {
    grid.InstallFeature<CoverColumnTwo>(kFeatureCoveredCells);
    EXPECT_TRUE(grid.SetCurrentCell(6, 2)); // inside the range: its top-left becomes current
    EXPECT_EQ(Current(), "5,2");
    grid.ProcessMoveKey(3, 1);
    EXPECT_EQ(Current(), "8,2");
    grid.ProcessMoveKey(1, 1);
    EXPECT_EQ(Current(), "5,2"); // up onto the range lands on its top-left
}

TEST_F(KeysTest, TheControlSeesKeysFirstAndEnterStoresThenMovesRight) {
    grid.SetCurrentCell(3, 3);
    // TRUE makes the control claim the key, so the grid must not move; with FALSE further down the
    // same key moves from row 3 to row 4.
    spy->keyResult = TRUE;
    log.clear();
    Key(VK_DOWN);
    EXPECT_EQ(Current(), "3,3");
    // The first log entry must be the key itself, which shows that the control was asked before
    // anything else it logs.
    EXPECT_EQ(log.front(), "KeyDown " + std::to_string(VK_DOWN));

    spy->keyResult = FALSE;
    Key(VK_DOWN);
    EXPECT_EQ(Current(), "4,3");

    // Active and modified together give Enter something to store. Without them the search for
    // "StoreValue" would prove nothing about saving on Enter.
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    log.clear();
    Key(VK_RETURN);
    EXPECT_EQ(Current(), "4,4");
    // Only the presence of the entry is checked; its place in the log is not.
    EXPECT_NE(std::find(log.begin(), log.end(), "StoreValue"), log.end());

    // Direction 0 switches the move off: Enter then leaves the current cell at (4,4).
    grid.GetParam()->m_nEnterKeyDirection = 0;
    Key(VK_RETURN);
    EXPECT_EQ(Current(), "4,4");
}

TEST_F(KeysTest, F2OpensNoEditorOnAReadOnlyCell) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    grid.SetStyleRange(CGXRange(3, 3, 3, 3), &readOnly);
    grid.SetCurrentCell(3, 3);
    Key(VK_F2);
    EXPECT_FALSE(spy->IsActive());
    // The neighbour has no read-only style, so F2 opening the editor there shows that the style
    // alone stopped it at (3,3). One spy serves both cells, hence the order: the inactive check
    // has to come first.
    grid.SetCurrentCell(3, 4);
    Key(VK_F2);
    EXPECT_TRUE(spy->IsActive());
}

// Records the overridable steps the engine takes for keys, cursors and cancelling; columns never resize.
class OverridingGrid : public TestGrid {
public:
    // Note returns TRUE, so these five key steps count as handled. The plain grid answers FALSE to
    // the same messages, as KeysTheGridDoesNotUseAreLeftToTheWindow checks.
    BOOL OnGridKeyUp(UINT key, UINT, UINT) override { return Note("KeyUp", key); }
    BOOL OnGridDeadChar(UINT key, UINT, UINT) override { return Note("DeadChar", key); }
    BOOL OnGridSysKeyUp(UINT key, UINT, UINT) override { return Note("SysKeyUp", key); }
    BOOL OnGridSysChar(UINT key, UINT, UINT) override { return Note("SysChar", key); }
    BOOL OnGridSysDeadChar(UINT key, UINT, UINT) override { return Note("SysDeadChar", key); }
    // This step and the three cursor steps log first and then call the base, so the grid goes on
    // working and nested steps appear after the one that caused them.
    BOOL MoveCurrentCell(int direction, int count, BOOL select) override {
        Note("MoveCurrentCell", static_cast<UINT>(direction));
        return TestGrid::MoveCurrentCell(direction, count, select);
    }
    void UpdateCursor(POINT point) override {
        Note("UpdateCursor", 0);
        TestGrid::UpdateCursor(point);
    }
    void RefreshCursor(UINT forced) override {
        Note("RefreshCursor", forced);
        TestGrid::RefreshCursor(forced);
    }
    void SetGridCursor(UINT id, LPCTSTR systemId) override {
        Note("SetGridCursor", id);
        TestGrid::SetGridCursor(id, systemId);
    }
    // Does not call the base, so nothing is really cancelled, and the test has to reset
    // m_bSizeTracking itself.
    void CancelTrackSize() override { Note("CancelTrackSize", 0); }
    // Answers TRUE for rows and FALSE for columns, which is why only a row's edge gets a sizing
    // cursor in the test.
    BOOL HasUserResizeFeature(BOOL rows) const override { return rows; }
    BOOL Note(const char* what, UINT value) {
        calls.push_back(std::string(what) + " " + std::to_string(value));
        return TRUE;
    }
    std::vector<std::string> calls;
};

TEST(OverridingGridTest, ADerivedGridsStepsAreTheOnesTheEngineTakes) {
    // The host is declared after the grid and so is destroyed before it. The grid has to exist
    // first because the host takes its address.
    OverridingGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(9);
    grid.SetColCount(9);
    for (UINT message : {WM_KEYUP, WM_DEADCHAR, WM_SYSKEYUP, WM_SYSCHAR, WM_SYSDEADCHAR}) {
        grid.SendMessage(message, 'A', 1);
    }
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"KeyUp 65", "DeadChar 65", "SysKeyUp 65", "SysChar 65",
                                                    "SysDeadChar 65"}));

    grid.SetCurrentCell(2, 2);
    // Setting the current cell may itself run overridden steps, and the next check allows exactly
    // one entry.
    grid.calls.clear();
    grid.SendMessage(WM_KEYDOWN, VK_TAB, 1);
    EXPECT_EQ(grid.calls, std::vector<std::string>{"MoveCurrentCell 4"});

    // Over a column's edge in the header no sizing cursor; over a row's edge there is one.
    EXPECT_EQ(grid.CursorIdAt(POINT{160, 10}), 0u);
    EXPECT_EQ(grid.CursorIdAt(POINT{30, 39}), static_cast<UINT>(IDC_GRID_SIZE_ROW));

    // Puts a cursor other than 0 in place first, so that the refresh to 0 during cancelling is a
    // real change.
    grid.RefreshCursor(IDC_GRID_SELECT_COLUMN);
    // Set by hand in place of a real drag, so that WM_CANCELMODE finds a size change under way.
    grid.m_bSizeTracking = TRUE;
    grid.calls.clear();
    grid.SendMessage(WM_CANCELMODE);
    grid.m_bSizeTracking = FALSE;
    // The order is part of the check: tracking is cancelled first, then the refresh to 0 runs,
    // which updates the cursor and finally sets it to 0.
    EXPECT_EQ(grid.calls, (std::vector<std::string>{"CancelTrackSize 0", "RefreshCursor 0", "UpdateCursor 0",
                                                    "SetGridCursor 0"}));
    // Each test that makes its own GridHost, outside the fixture, ends with this call.
    AfxDeleteTempMaps();
}

// Records the edit commands the keys reach; "allowed" answers each Can... question.
class CommandKeysGrid : public TestGrid {
public:
    BOOL Undo() override { return Note("Undo"); }
    BOOL Redo() override { return Note("Redo"); }
    BOOL CanCopy() override { return allowed; }
    BOOL Copy() override { return Note("Copy"); }
    BOOL CanCut() override { return allowed; }
    BOOL Cut() override { return Note("Cut"); }
    BOOL CanPaste() override { return allowed; }
    BOOL Paste() override { return Note("Paste"); }
    // Names are appended with no separator, so a key that reached two commands would give
    // "CopyCut" and match no expected entry.
    BOOL Note(const char* what) {
        calls += what;
        return TRUE;
    }
    BOOL allowed = TRUE;
    std::string calls;
};

TEST(CommandKeysTest, EachEditKeyReachesItsCommandOnlyWhenAllowed) {
    CommandKeysGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(9);
    grid.SetColCount(9);
    // Each row is one message with its key and held modifier. The WM_CHAR rows hold none, because
    // the character code alone selects the command.
    struct Case {
        UINT message;
        UINT key;
        int held;
        const char* command; // what an allowed key does; "" when it is only swallowed
        bool needsLeave;     // Copy, Cut and Paste ask first; Undo and Redo do not
    } cases[] = {
        {WM_CHAR, 0x03, 0, "Copy", true},          {WM_CHAR, 0x16, 0, "Paste", true},
        {WM_CHAR, 0x18, 0, "Cut", true},           {WM_CHAR, 0x1A, 0, "Undo", false},
        {WM_CHAR, 0x12, 0, "Redo", false},         {WM_CHAR, 0x09, 0, "", false},
        {WM_CHAR, 0x0D, 0, "", false},             {WM_CHAR, 0x7F, 0, "", false},
        {WM_KEYDOWN, VK_BACK, VK_CONTROL, "Redo", false},
        {WM_KEYDOWN, VK_INSERT, VK_CONTROL, "Copy", true},
        {WM_KEYDOWN, VK_INSERT, VK_SHIFT, "Paste", true},
        {WM_KEYDOWN, VK_DELETE, VK_SHIFT, "Cut", true},
        {WM_SYSKEYDOWN, VK_BACK, VK_MENU, "Undo", false},
    };
    for (const Case& c : cases) {
        // Runs each key with both answers to the Can... questions. A refused key still has to
        // return TRUE: it is used up even when its command does not run.
        for (const BOOL allowed : {TRUE, FALSE}) {
            grid.allowed = allowed;
            grid.calls.clear();
            HeldKeys held{c.held};
            EXPECT_TRUE(grid.ProcessKeys(&grid, c.message, c.key, 1, 0)) << c.message << " " << c.key;
            // A command is expected when it is allowed or does not ask. With allowed FALSE, the
            // Copy row expects "" while the Undo row still expects "Undo".
            EXPECT_EQ(grid.calls, allowed || !c.needsLeave ? c.command : "") << c.message << " " << c.key;
        }
    }
    // Without their modifier these keys are not the grid's.
    for (const Case& c : {Case{WM_KEYDOWN, VK_BACK, 0, "", false}, Case{WM_KEYDOWN, VK_INSERT, 0, "", false},
                          Case{WM_SYSKEYDOWN, VK_BACK, 0, "", false}, Case{WM_CHAR, 'a', 0, "", false}}) {
        grid.calls.clear();
        EXPECT_FALSE(grid.ProcessKeys(&grid, c.message, c.key, 1, 0)) << c.message << " " << c.key;
        EXPECT_EQ(grid.calls, "");
    }
    AfxDeleteTempMaps();
}

TEST_F(KeysTest, EnterFollowsItsDirectionAndEscapeDropsTheMarksAndTheSelection) {
    CGXGridParam* param = grid.GetParam();
    param->m_nEnterKeyDirection = 3;
    grid.SetCurrentCell(5, 3);
    Key(VK_RETURN);
    EXPECT_EQ(Current(), "6,3");

    // Escape has two things to drop, the marks and a selected range. The range (2,2) to (3,3) lies
    // apart from the current cell (6,3), and the current cell is set not to count as selected.
    param->m_bShowMarkedRanges = TRUE;
    param->m_bSelectCurrentCell = FALSE;
    param->m_selectedRanges.AddRange(new CGXRange(2, 2, 3, 3));
    Key(VK_ESCAPE);
    EXPECT_FALSE(param->m_bShowMarkedRanges);
    EXPECT_TRUE(param->m_selectedRanges.IsEmpty());
}

// Without the selection feature a move key moves the current cell, which (when the current cell counts as
// selected) keeps a selection it stays in and drops one it leaves.
TEST_F(KeysTest, AMoveKeyLeavingTheSelectionClearsIt) {
    CGXGridParam* param = grid.GetParam();
    param->m_bSelectCurrentCell = TRUE;
    // The range is added before the current cell moves to (2,2), which lies inside it, so the move
    // there keeps it.
    param->m_selectedRanges.AddRange(new CGXRange(2, 2, 3, 3));
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    Key(VK_RIGHT);
    EXPECT_EQ(Current(), "2,3");
    // Cell (3,3) stands for the whole range because the current cell never visits it, so it cannot
    // be selected merely by being current.
    EXPECT_TRUE(param->m_selectedRanges.ContainsCell(3, 3)) << "still inside";
    Key(VK_RIGHT);
    EXPECT_EQ(Current(), "2,4");
    EXPECT_FALSE(param->m_selectedRanges.ContainsCell(3, 3));
}

TEST_F(KeysTest, KeysTheGridDoesNotUseAreLeftToTheWindow) {
    for (UINT message : {WM_KEYUP, WM_DEADCHAR, WM_SYSKEYUP, WM_SYSCHAR, WM_SYSDEADCHAR}) {
        EXPECT_FALSE(grid.ProcessKeys(&grid, message, 'A', 1, 0)) << message;
    }
}

TEST_F(KeysTest, KeysWaitWhileTheMouseIsCapturedAndEscapeCancels) {
    grid.SetCurrentCell(3, 3);
    // The button goes down and never up, so the capture stays on. The press also moves the current
    // cell from (3,3) to (1,1), the cell still expected after the Down key.
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 30)); // cell (1, 1)
    ASSERT_EQ(::GetCapture(), grid.GetSafeHwnd());
    Key(VK_DOWN);
    EXPECT_EQ(Current(), "1,1");
    Key(VK_ESCAPE);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(grid.GetButtonState(), 0);
}

TEST_F(KeysTest, RecordRequestsMoveToTheirRows) {
    grid.SetCurrentCell(5, 2);
    // Request 4 takes the row from the second argument, 12, and goes to column 1 whatever the
    // column was. Requests 2 and 3 get 0 there: 2 goes one row on, from 12 to 13, and 3 goes to
    // the last row, 21.
    grid.SendMessage(WM_GX_MOVETORECORD, 4, 12);
    EXPECT_EQ(Current(), "12,1");
    grid.MoveToRecord(2, 0);
    EXPECT_EQ(Current(), "13,1");
    grid.MoveToRecord(3, 0);
    EXPECT_EQ(Current(), "21,1");
}

// Up (and Left) at the first scrolled row: with the parameter's "move scrolls at top" the rows scroll down
// under the frozen ones; without it the move steps into them. Up in a frozen row scrolls the rows back.
TEST_F(KeysTest, UpAtTheTopRowScrollsOrStepsIntoTheFrozenRows) {
    // With 2 frozen rows and top row 6, Up from row 6 either scrolls, giving row 5 and top row 5,
    // or steps to frozen row 2 with the top row kept. From row 1 the cell stays and only the top
    // row drops to 5. Without frozen rows a count of 3 goes from row 5 to row 2 and takes the top
    // row along.
    struct Case {
        ROWCOL frozen;
        ROWCOL topBefore;
        BOOL scrollsAtTop;
        ROWCOL start;
        int count;
        const char* lands;
        ROWCOL top;
    } cases[] = {
        {2, 6, TRUE, 6, 1, "5,2", 5}, {2, 6, FALSE, 6, 1, "2,2", 6}, {2, 6, TRUE, 1, 1, "1,2", 5},
        {0, 5, FALSE, 5, 3, "2,2", 2}, // a repeated key steps one row at a time
        {0, 5, TRUE, 5, 3, "2,2", 2},
    };
    for (const Case& c : cases) {
        // One grid serves all cases, so the frozen count, the parameter and the top row are all
        // set anew, the frozen rows before the top row of the part that scrolls.
        grid.SetFrozenRows(c.frozen, 0);
        grid.GetParam()->m_bMoveScrollsAtTop = c.scrollsAtTop;
        grid.SetTopRow(c.topBefore);
        // Flags 0 leave out the scrolling flag, so choosing the start cell does not shift the top
        // row set just before.
        ASSERT_TRUE(grid.SetCurrentCell(c.start, 2, 0));
        EXPECT_TRUE(grid.ProcessMoveKey(1, c.count));
        EXPECT_EQ(Current(), c.lands) << "from row " << c.start << " scrolls at top " << c.scrollsAtTop;
        EXPECT_EQ(grid.GetTopRow(), c.top) << "from row " << c.start << " scrolls at top " << c.scrollsAtTop;
    }
}

TEST_F(KeysTest, CtrlLeftBringsTheScrolledColumnsBackBesideTheFrozenOne) {
    grid.SetFrozenCols(1, 0);
    grid.SetLeftCol(5);
    grid.SetCurrentCell(3, 7);
    {
        HeldKeys ctrl{VK_CONTROL};
        Key(VK_LEFT);
    }
    EXPECT_EQ(Current(), "3,1");
    // Column 1 is frozen and in view in any case, so landing there does not show that the rest
    // scrolled. The left column must be back at 2, the first one after the frozen column.
    EXPECT_EQ(grid.GetLeftCol(), 2u);
}

TEST_F(KeysTest, DeleteClearsOnlyWhatTheCellsControlAgreesToClear) {
    struct Keeping : SpyControl {
        using SpyControl::SpyControl;
        // Refusing here is the only difference from SpyControl, so the kept text can be put down
        // to this answer.
        BOOL AskClearCell() override { return FALSE; }
    };
    grid.InstallClearCells();
    // The id must match the one given to the style below, which is how cell (3,3) gets this
    // control while (3,4) keeps the usual one.
    grid.RegisterControl(0x7002, new Keeping(&grid, nullptr), FALSE, FALSE);
    CGXStyle kept;
    kept.SetControlId(0x7002);
    grid.SetStyleRange(CGXRange(3, 3, 3, 3), &kept);
    // Both cells receive the same text, so the two Delete presses differ only in the control that
    // is asked.
    grid.SetValueRange(CGXRange(3, 3, 3, 4), u"x");
    grid.SetCurrentCell(3, 3);
    Key(VK_DELETE);
    EXPECT_EQ(grid.GetValueRowCol(3, 3), CString(u"x"));
    grid.SetCurrentCell(3, 4);
    Key(VK_DELETE);
    EXPECT_TRUE(grid.GetValueRowCol(3, 4).IsEmpty());
}

} // namespace
} // namespace gridtest
