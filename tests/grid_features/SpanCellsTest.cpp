// Floating and merged cells on the engine tests' grid (100-pixel columns), with a control that measures text
// at 10 pixels a character: which runs form, what stops them, what splits them, the redraw of a run that
// changed, the modes and their pools, the printing pools, and the runs following inserted and removed rows
// and columns.
#include "grid/base/CGXRangeList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_features/CGXDelayedRangePool.h"
#include "grid_features/CGXGridFloatCellsImp.h"
#include "grid_features/CGXGridMergeCellsImp.h"
#include "grid_features/CGXGridOptimizedUpdateImp.h"
#include "grid_features/CGXSpanCellPool.h"
#include "tests/grid_features/SelectionTestSupport.h"

#include <algorithm>
#include <tuple>

namespace gridtest {
namespace {

constexpr WORD kMeasuredTextId = 0x7002;

// A text cell measured at 10 pixels a character that answers the floating questions as the static cells do;
// while editing, `pending` is the text typed so far.
class MeasuredText : public CGXControl {
public:
    using CGXControl::CGXControl;
    CSize CalcCellSize(CDC*, ROWCOL, ROWCOL, const CGXStyle& style, const CGXStyle*, BOOL, int) override {
        return CSize(style.GetValue().GetLength() * 10, 15);
    }
    BOOL CanFloatCell(ROWCOL row, ROWCOL col, const CGXStyle& style, BOOL floatCell) override {
        auto* floating = static_cast<CGXAbstractGridFloatCellsImp*>(Grid()->GetFeature(kFeatureFloatCells));
        return floating->CanControlFloatCell(Grid(), this, row, col, style, floatCell);
    }
    BOOL CopyValueToStyle(ROWCOL, ROWCOL, CGXStyle& style) override {
        if (!pending.IsEmpty()) {
            style.SetValue(pending);
        }
        return FALSE;
    }
    CString pending;
};

struct SpanCellsTest : EngineFixture {
    void SetUp() override {
        Init(12, 9);
        // Wide enough to show every column: a delayed evaluation works out what is drawn.
        host.Host().MoveWindow(0, 0, 1100, 400);
        grid.MoveWindow(10, 10, 1000, 300);
        grid.InstallHideCells();
        grid.InstallCoveredCells();
        InstallFloatCells(&grid);
        InstallMergeCells(&grid);
        grid.RegisterControl(kMeasuredTextId, text = new MeasuredText(&grid), FALSE, FALSE);
        // Every cell's text may float, and every empty cell may be covered.
        CGXStyle standard;
        standard.SetControlId(kMeasuredTextId).SetFloatCell(TRUE).SetFloodCell(TRUE);
        grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, standard);
        host.Paint();
    }
    CGXGridParam& Param() { return *grid.GetParam(); }
    void Set(ROWCOL row, ROWCOL col, const CGXStyle& style) { grid.SetStyleRange(CGXRange(row, col, row, col), &style); }
    void SetText(ROWCOL row, ROWCOL col, int length) { grid.SetValueRange(CGXRange(row, col, row, col), Text(length)); }
    static CString Text(int length) { return CString(u'x', length); }
    // A merging cell's value: MergeCell as given.
    void SetMerging(ROWCOL row, ROWCOL col, const char16_t* value, int merge = 1) {
        CGXStyle style;
        style.SetValue(value).SetMergeCell(merge);
        Set(row, col, style);
    }
    std::string Floated(ROWCOL row, ROWCOL col) {
        CGXRange run;
        return grid.GetFloatedCellsRowCol(row, col, run) ? DescribeRange(run) : "none";
    }
    std::string Merged(ROWCOL row, ROWCOL col, int direction = 0) {
        CGXRange run;
        return grid.GetMergedCellsRowCol(row, col, run, direction) ? DescribeRange(run) : "none";
    }
    // The delayed pool's pending ranges that nothing of has been evaluated.
    static std::string Untouched(CObject* pool) {
        std::string out;
        auto* delayed = static_cast<CGXDelayedRangePool*>(pool);
        for (INT_PTR i = 0; delayed && i < delayed->GetCount(); ++i) {
            const CGXDelayedRange& range = *delayed->GetAt(i);
            if (!range.m_bDone && range.m_StartRows.GetSize() == 0) {
                out += (out.empty() ? "" : "; ") + DescribeRange(range.m_Range);
            }
        }
        return out;
    }

    MeasuredText* text = nullptr;
};

TEST_F(SpanCellsTest, ATextFloatsOverAsManyEmptyColumnsAsItsWidthNeeds) {
    grid.SetFloatCellsMode(2);
    SetText(1, 2, 25);
    EXPECT_EQ(Floated(1, 3), "cells 1,2-1,4") << "250 pixels over three 100-pixel columns";
    SetText(2, 2, 10);
    EXPECT_EQ(Floated(2, 2), "none") << "a text as wide as its column stays in it";
    SetText(3, 2, 11);
    EXPECT_EQ(Floated(3, 2), "cells 3,2-3,3");
    SetText(4, 2, 25);
    SetText(4, 4, 1);
    EXPECT_EQ(Floated(4, 2), "cells 4,2-4,3") << "a cell that is not empty stops the run";
    SetText(5, 8, 200);
    grid.EvalFloatCells(CGXRange(5, 8, 5, 8)); // out of view: the immediate mode leaves it to the caller
    EXPECT_EQ(Floated(5, 8), "cells 5,8-5,9") << "the run ends at the last column";

    CGXStyle noFloat;
    noFloat.SetValue(Text(25)).SetFloatCell(FALSE);
    Set(6, 2, noFloat);
    EXPECT_EQ(Floated(6, 2), "none");
    CGXStyle noFlood;
    noFlood.SetFloodCell(FALSE);
    Set(7, 3, noFlood);
    SetText(7, 2, 25);
    EXPECT_EQ(Floated(7, 2), "none") << "a cell without FloodCell is never covered";

    // Giving the blocking cell its text back lets the run grow again; emptying a floating cell ends its run.
    grid.SetValueRange(CGXRange(4, 4, 4, 4), u"");
    EXPECT_EQ(Floated(4, 2), "cells 4,2-4,4");
    grid.SetValueRange(CGXRange(4, 2, 4, 2), u"");
    EXPECT_EQ(Floated(4, 2), "none");
}

TEST_F(SpanCellsTest, TurnedTextTheFirstScrollingColumnAndCoveredOrMergedCellsStayOutOfRuns) {
    grid.SetFloatCellsMode(2);
    CGXStyle turned;
    turned.SetValue(Text(25)).SetFont(CGXFont().SetOrientation(900));
    Set(1, 2, turned);
    EXPECT_EQ(Floated(1, 2), "none") << "turned text does not float";

    grid.SetFrozenCols(1, 0);
    SetText(2, 1, 25);
    EXPECT_EQ(Floated(2, 1), "none") << "column 2, the first scrolling one, is never covered";
    SetText(2, 2, 25);
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,4");
    grid.SetFrozenCols(0, 0);

    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 3, 4, 3));
    SetText(3, 2, 25);
    EXPECT_EQ(Floated(3, 2), "none") << "a covered cell is never covered by a run";
    SetText(3, 3, 25);
    EXPECT_EQ(Floated(3, 3), "none") << "nor does its text float";

    grid.SetMergeCellsMode(2);
    SetMerging(5, 3, u"m");
    SetMerging(5, 4, u"m");
    ASSERT_EQ(Merged(5, 3), "cells 5,3-5,4");
    SetText(5, 2, 25);
    EXPECT_EQ(Floated(5, 2), "none") << "a merged cell is never covered by a run";
}

TEST_F(SpanCellsTest, TheCurrentCellFloatsWithTheTextBeingTyped) {
    grid.SetFloatCellsMode(2);
    ASSERT_TRUE(grid.SetCurrentCell(3, 2));
    text->pending = Text(25);
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange(3, 2, 3, 2)));
    EXPECT_EQ(Floated(3, 2), "cells 3,2-3,4") << "the stored value is empty; the typed text floats";
    text->pending = Text(15);
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange(3, 2, 3, 2)));
    EXPECT_EQ(Floated(3, 2), "cells 3,2-3,3");
}

TEST_F(SpanCellsTest, OnlyARunThatChangedIsRedrawnOverItsOldAndNewExtent) {
    grid.SetFloatCellsMode(2);
    CGXStyle value;
    grid.StoreStyleRowCol(2, 2, &value.SetValue(Text(25)), kMergeOverride);
    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange(2, 2, 2, 2)));
    // Row 2: y 39..57; columns 2 to 4: x 160..460.
    EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 160,39,460,57"}));

    calls.clear();
    EXPECT_FALSE(grid.EvalFloatCells(CGXRange(2, 2, 2, 2)));
    EXPECT_TRUE(calls.empty()) << "an unchanged run is not redrawn";

    grid.StoreStyleRowCol(2, 2, &value.SetValue(Text(15)), kMergeOverride);
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange(2, 2, 2, 2)));
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,3");
    EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 160,39,460,57"})) << "the old extent too";

    calls.clear();
    grid.StoreStyleRowCol(2, 2, &value.SetValue(Text(25)), kMergeOverride);
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange(2, 2, 2, 2), FALSE));
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,4");
    EXPECT_TRUE(calls.empty()) << "an evaluation without redraw leaves the window alone";
    grid.windowCalls = nullptr;
}

// A run asked to be drawn again is drawn whole, from any of its cells; the runs a paint finds ask for no
// paint of their own; a mode set with a redraw draws the grid again, also when it stays.
TEST_F(SpanCellsTest, RunsAreDrawnWholeAndThoseAPaintFindsAskForNoFurtherPaint) {
    grid.SetFloatCellsMode(1, FALSE);
    SetText(2, 2, 25);
    grid.Invalidate(FALSE);
    host.Paint();
    ASSERT_EQ(Floated(2, 2), "cells 2,2-2,4");
    EXPECT_FALSE(host.HasUpdate()) << "evaluated while painting";

    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    grid.RedrawFloatedCells(2, 2, 2, 2, 1, FALSE);
    EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 160,39,460,57"}));
    for (const WORD mode : {WORD(2), WORD(2)}) {
        calls.clear();
        grid.SetFloatCellsMode(mode);
        EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 0,0,1000,300", "update"})) << mode;
    }
    calls.clear();
    grid.SetFloatCellsMode(1, FALSE);
    EXPECT_EQ(calls, std::vector<std::string>{});
    grid.windowCalls = nullptr;
}

// As with floating: a merged run that changed is drawn again over its old and new extent, along rows and down
// columns; an evaluation without redraw leaves the window alone; runs a paint finds ask for no paint of their
// own; a mode set with a redraw draws the grid again, also when it stays.
TEST_F(SpanCellsTest, OnlyAMergedRunThatChangedIsRedrawnOverItsOldAndNewExtent) {
    grid.SetMergeCellsMode(1, FALSE);
    for (ROWCOL col = 2; col <= 4; ++col) {
        SetMerging(2, col, u"m");
    }
    for (ROWCOL row = 5; row <= 7; ++row) {
        SetMerging(row, 6, u"c", 2);
    }
    grid.Invalidate(FALSE);
    host.Paint();
    ASSERT_EQ(Merged(2, 2, 0), "cells 2,2-2,4");
    ASSERT_EQ(Merged(5, 6, 1), "cells 5,6-7,6");
    EXPECT_FALSE(host.HasUpdate()) << "evaluated while painting";

    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    for (const WORD mode : {WORD(2), WORD(2)}) {
        calls.clear();
        grid.SetMergeCellsMode(mode);
        EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 0,0,1000,300", "update"})) << mode;
    }
    grid.SetMergeCellsMode(0, FALSE);
    grid.SetMergeCellsMode(2, FALSE);
    calls.clear();
    EXPECT_TRUE(grid.EvalMergeCells(CGXRange(1, 1, 8, 8), FALSE));
    EXPECT_EQ(Merged(2, 2, 0), "cells 2,2-2,4");
    EXPECT_EQ(calls, std::vector<std::string>{}) << "an evaluation without redraw";
    host.Paint();
    // A changed cell splits its run, which is drawn again from its first cell to its old end. Row 2:
    // y 39..57, columns 2 to 4: x 160..460; column 6: x 560..660, rows 5 to 7: y 93..147.
    CGXStyle other;
    other.SetValue(u"o").SetMergeCell(3);
    for (const auto& [row, col, redraw] : {std::tuple{2, 4, "invalidate 160,39,460,57"},
                                           std::tuple{7, 6, "invalidate 560,93,660,147"}}) {
        calls.clear();
        Set(static_cast<ROWCOL>(row), static_cast<ROWCOL>(col), other);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front(), redraw) << "the old extent too";
    }
    EXPECT_EQ(Merged(2, 2, 0), "cells 2,2-2,3");
    EXPECT_EQ(Merged(5, 6, 1), "cells 5,6-6,6");
    grid.windowCalls = nullptr;
}

// The optimised update scrolls the pixels beyond a resized line; a floated run shown across the line would
// be torn apart by that, so the grid is drawn again whole, but only then.
TEST_F(SpanCellsTest, ASizeChangeRepaintsWholeOnlyWhereARunShowsAcrossIt) {
    InstallOptimizedUpdate(&grid);
    grid.SetFloatCellsMode(2);
    SetText(2, 2, 25);
    grid.EvalFloatCells(CGXRange(2, 2, 2, 2));
    ASSERT_EQ(Floated(2, 2), "cells 2,2-2,4");
    host.Paint();
    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    ASSERT_TRUE(grid.SetRowHeight(5, 5, 30, nullptr, 2));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().rfind("scroll", 0), 0u) << "no run in row 5: " << ::testing::PrintToString(calls);

    calls.clear();
    ASSERT_TRUE(grid.SetColWidth(3, 3, 120, nullptr, 2));
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,4") << "the run keeps its extent";
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "invalidate 0,0,1000,300") << "the run crosses column 3";
    grid.windowCalls = nullptr;
}

TEST_F(SpanCellsTest, EachModeChangeDiscardsThePoolsAndTheDelayedModeDelaysTheWholeTable) {
    SetText(2, 2, 25);
    grid.SetFloatCellsMode(1, FALSE);
    ASSERT_NE(Param().m_pFloatCellsSpanPool, nullptr);
    EXPECT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "cells 1,1-12,9");
    grid.Invalidate(FALSE);
    host.Paint();
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,4") << "the rows drawn are evaluated";
    EXPECT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "");

    grid.SetFloatCellsMode(2, FALSE);
    EXPECT_EQ(Param().m_pFloatCellsDelayedRanges, nullptr);
    EXPECT_EQ(Floated(2, 2), "none") << "a new, empty span pool";
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange().SetTable()));
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,4");

    grid.SetFloatCellsMode(1, FALSE);
    EXPECT_EQ(Floated(2, 2), "none");
    EXPECT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "cells 1,1-12,9");
    grid.SetFloatCellsMode(0);
    EXPECT_EQ(Param().m_pFloatCellsSpanPool, nullptr);
    EXPECT_EQ(Floated(2, 2), "none");
}

TEST_F(SpanCellsTest, WhilePrintingRunsGoToThePrintingPoolsOnly) {
    grid.SetFloatCellsMode(1, FALSE);
    static_cast<CGXDelayedRangePool*>(Param().m_pFloatCellsDelayedRanges)->DeleteAll();
    Param().m_bLockUpdate = TRUE; // the screen evaluates nothing meanwhile
    SetText(2, 2, 25);
    Param().m_bLockUpdate = FALSE;
    GridLibraryState& state = GridLibraryState::Instance();
    Param().m_pPrintFloatCellsSpanPool = state.spanCellPoolImp->CreatePool();
    Param().m_pPrintFloatCellsDelayedRanges = state.delayedRangePoolImp->CreatePool();
    grid.SetPrintingMode(TRUE, TRUE);
    grid.DelayFloatCells(CGXRange().SetTable());
    EXPECT_TRUE(grid.EvalFloatCells(CGXRange(1, 1, 12, 9)));
    EXPECT_EQ(Floated(2, 2), "cells 2,2-2,4");
    grid.SetPrintingMode(FALSE);
    EXPECT_EQ(Floated(2, 2), "none") << "the screen's pool is as it was";
    EXPECT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "cells 2,2-2,2") << "its delay waits for a paint";
}

TEST_F(SpanCellsTest, FloatedRunsFollowInsertedAndRemovedRowsAndAreFoundAgainAfterColumnChanges) {
    grid.SetFloatCellsMode(1);
    SetText(3, 4, 25);
    host.Paint();
    ASSERT_EQ(Floated(3, 4), "cells 3,4-3,6");

    ASSERT_TRUE(grid.InsertRows(2, 2));
    EXPECT_EQ(Floated(5, 4), "cells 5,4-5,6") << "the run moved with its row at once";
    EXPECT_EQ(Floated(3, 4), "none");
    EXPECT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "cells 1,1-14,9");
    ASSERT_TRUE(grid.RemoveRows(1, 1));
    EXPECT_EQ(Floated(4, 4), "cells 4,4-4,6");

    // A column before the run renumbers its columns: the stale run is cleared and found again when drawn.
    ASSERT_TRUE(grid.InsertCols(2, 1));
    EXPECT_EQ(Floated(4, 4), "none");
    EXPECT_EQ(Floated(4, 5), "none");
    host.Paint();
    EXPECT_EQ(Floated(4, 5), "cells 4,5-4,7");
    ASSERT_TRUE(grid.RemoveCols(6, 6));
    host.Paint();
    EXPECT_EQ(Floated(4, 5), "cells 4,5-4,7");
    EXPECT_EQ(grid.GetColCount(), 9u);
}

// The removal's store step on its own, before any paint finds the runs again: runs along the removed lines
// move with their lines at once, and runs across them are cleared from the first removed line on.
TEST_F(SpanCellsTest, StoringARemovalMovesTheRunsAlongItAndClearsTheRunsAcrossIt) {
    grid.SetFloatCellsMode(1);
    grid.SetMergeCellsMode(2);
    SetText(3, 4, 25);
    for (ROWCOL col = 7; col <= 8; ++col) {
        SetMerging(2, col, u"m");
    }
    for (ROWCOL row = 5; row <= 7; ++row) {
        SetMerging(row, 6, u"c", 2);
    }
    host.Paint();
    ASSERT_EQ(Floated(3, 4), "cells 3,4-3,6");
    ASSERT_EQ(Merged(2, 7, 0), "cells 2,7-2,8");
    ASSERT_EQ(Merged(5, 6, 1), "cells 5,6-7,6");

    ASSERT_TRUE(grid.StoreRemoveRows(1, 1));
    EXPECT_EQ(Floated(2, 4), "cells 2,4-2,6");
    EXPECT_EQ(Merged(1, 7, 0), "cells 1,7-1,8");
    EXPECT_EQ(Merged(4, 6, 1), "none");

    ASSERT_TRUE(grid.StoreRemoveCols(1, 1));
    EXPECT_EQ(Floated(2, 3), "none");
    EXPECT_EQ(Merged(1, 6, 0), "none");
}

TEST_F(SpanCellsTest, EqualNeighboursMergeAndAChangedCellSplitsItsRun) {
    grid.SetMergeCellsMode(2);
    for (ROWCOL col = 2; col <= 4; ++col) {
        SetMerging(2, col, u"m");
    }
    EXPECT_EQ(Merged(2, 3), "cells 2,2-2,4");
    SetMerging(2, 5, u"m");
    EXPECT_EQ(Merged(2, 2), "cells 2,2-2,5") << "a fourth equal cell joins";
    SetMerging(2, 6, u"m");
    SetMerging(2, 4, u"other");
    EXPECT_EQ(Merged(2, 2), "cells 2,2-2,3");
    EXPECT_EQ(Merged(2, 4), "none");
    EXPECT_EQ(Merged(2, 6), "cells 2,5-2,6");
    SetMerging(2, 6, u"n");
    EXPECT_EQ(Merged(2, 5), "none") << "a part of one cell is no run";

    CGXStyle bold;
    bold.SetValue(u"b").SetMergeCell(1).SetFont(CGXFont().SetWeight(700));
    Set(3, 2, bold);
    SetMerging(3, 3, u"b");
    EXPECT_EQ(Merged(3, 2), "none") << "equal values, different fonts";
    Set(3, 2, bold.SetMergeCell(1 | 4));
    SetMerging(3, 3, u"b", 1 | 4);
    EXPECT_EQ(Merged(3, 2), "cells 3,2-3,3") << "both compare their values only";

    SetMerging(4, 2, u"");
    SetMerging(4, 3, u"");
    EXPECT_EQ(Merged(4, 2), "none") << "empty cells never merge";
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(5, 3, 6, 3));
    SetMerging(5, 2, u"m");
    SetMerging(5, 3, u"m");
    EXPECT_EQ(Merged(5, 2), "none") << "covered cells never merge";
}

TEST_F(SpanCellsTest, RunsDownColumnsAndAlongRowsMakeOneRectangleUnlessTheModeForbidsADirection) {
    grid.SetMergeCellsMode(2);
    for (ROWCOL row = 2; row <= 3; ++row) {
        for (ROWCOL col = 2; col <= 3; ++col) {
            SetMerging(row, col, u"q", 1 | 2);
        }
    }
    EXPECT_EQ(Merged(2, 2, 0), "cells 2,2-2,3");
    EXPECT_EQ(Merged(2, 2, 1), "cells 2,2-3,2");
    EXPECT_EQ(Merged(3, 3, -1), "cells 2,2-3,3");

    grid.SetMergeCellsMode(2 | 8); // new pools, evaluated as the grid is drawn again
    EXPECT_EQ(Merged(2, 2, 0), "none") << "bit 3 forbids runs along rows";
    EXPECT_EQ(Merged(2, 2, 1), "cells 2,2-3,2");
    grid.SetMergeCellsMode(2 | 4);
    EXPECT_EQ(Merged(2, 2, 0), "cells 2,2-2,3");
    EXPECT_EQ(Merged(2, 2, 1), "none") << "bit 2 forbids runs down columns";
}

TEST_F(SpanCellsTest, AMergeDelaysTheFloatingCellsOfItsBlock) {
    grid.SetFloatCellsMode(1);
    grid.SetMergeCellsMode(2);
    host.Paint();
    ASSERT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "");
    Param().m_bLockUpdate = TRUE;
    SetMerging(6, 2, u"m");
    SetMerging(6, 3, u"m");
    Param().m_bLockUpdate = FALSE;
    static_cast<CGXDelayedRangePool*>(Param().m_pFloatCellsDelayedRanges)->DeleteAll();
    grid.ShowWindow(SW_HIDE); // a shown grid would repaint the new run at once, evaluating the delay
    EXPECT_TRUE(grid.EvalMergeCells(CGXRange(6, 2, 6, 3)));
    EXPECT_EQ(Untouched(Param().m_pFloatCellsDelayedRanges), "cells 6,2-6,3");
    grid.ShowWindow(SW_SHOW);
}

TEST_F(SpanCellsTest, InTheDelayedModeAHiddenRowInsideARunDoesNotBreakIt) {
    grid.SetMergeCellsMode(1);
    for (ROWCOL row = 2; row <= 5; ++row) {
        SetMerging(row, 2, u"h", 2);
    }
    ASSERT_TRUE(grid.HideRows(3, 3));
    host.Paint();
    EXPECT_EQ(Merged(4, 2, 1), "cells 2,2-5,2");
    SetMerging(4, 2, u"x", 2);
    host.Paint();
    EXPECT_EQ(Merged(2, 2, 1), "none") << "a cell that no longer matches splits the run";
    EXPECT_EQ(Merged(4, 2, 1), "none");
    SetMerging(4, 2, u"h", 2);
    host.Paint();
    EXPECT_EQ(Merged(5, 2, 1), "cells 2,2-5,2");
}

// Only the delayed mode lets a hidden cell join a run whatever it holds; evaluated at once, its value counts.
TEST_F(SpanCellsTest, OutsideTheDelayedModeAHiddenCellMergesOnlyByItsValue) {
    grid.SetMergeCellsMode(2);
    for (ROWCOL row = 2; row <= 5; ++row) {
        SetMerging(row, 2, row == 3 ? u"x" : u"h", 2);
    }
    ASSERT_TRUE(grid.HideRows(3, 3));
    host.Paint();
    EXPECT_EQ(Merged(4, 2, 1), "cells 4,2-5,2");
    EXPECT_EQ(Merged(2, 2, 1), "none");
}

TEST_F(SpanCellsTest, MergedRunsFollowInsertedRowsAndColumnsAndAreFoundAgainAcrossThem) {
    grid.SetMergeCellsMode(1);
    for (ROWCOL col = 2; col <= 4; ++col) {
        SetMerging(2, col, u"r");
    }
    for (ROWCOL row = 5; row <= 7; ++row) {
        SetMerging(row, 6, u"c", 2);
    }
    host.Paint();
    ASSERT_EQ(Merged(2, 2, 0), "cells 2,2-2,4");
    ASSERT_EQ(Merged(5, 6, 1), "cells 5,6-7,6");

    ASSERT_TRUE(grid.InsertRows(6, 1));
    EXPECT_EQ(Merged(2, 3, 0), "cells 2,2-2,4") << "runs along rows stay with their rows";
    EXPECT_EQ(Merged(5, 6, 1), "none") << "the run down the column is cleared from the new row on";
    host.Paint();
    EXPECT_EQ(Merged(5, 6, 1), "none");
    EXPECT_EQ(Merged(7, 6, 1), "cells 7,6-8,6") << "found again below the new row";

    ASSERT_TRUE(grid.InsertRows(1, 1));
    EXPECT_EQ(Merged(3, 3, 0), "cells 3,2-3,4");
    ASSERT_TRUE(grid.RemoveCols(3, 3));
    host.Paint();
    EXPECT_EQ(Merged(3, 2, 0), "cells 3,2-3,3");
    EXPECT_EQ(Merged(8, 5, 1), "cells 8,5-9,5") << "the column moved left";
}

// A merged block is worked out for the rows that show: one crossing the edge of the window grows as a
// scroll brings more of it in, and is drawn again where it lies, so that the window shows what a repaint
// draws. Down across the bottom edge, then up across the top one.
TEST_F(SpanCellsTest, AMergedBlockCrossingTheEdgeIsDrawnAgainWholeAfterAScroll) {
    grid.SetRowCount(40);
    grid.SetMergeCellsMode(1);
    CGXStyle merging;
    merging.SetControlId(IDS_GRID_CTRL_STATIC).SetValue(u"block").SetMergeCell(2).SetVerticalAlignment(4);
    grid.SetStyleRange(CGXRange(13, 2, 20, 2), &merging); // rows 1 to 15 show whole, row 16 in part
    const auto drawnAsPainted = [&]() {
        host.Paint();
        const std::vector<std::uint32_t> drawn = WindowPixels(grid);
        grid.Invalidate(FALSE);
        host.Paint();
        return drawn == WindowPixels(grid);
    };
    // After the scroll the block is drawn again from where it lies in column 2 (x 160..260) to the far
    // edge: down, from its top (row 13 at y 237) moved up by a row; up, from the top to its bottom (row 20,
    // the fifth row shown from 16, at y 111) moved down by one.
    const auto repaintsAfterTheScroll = [&](int direction, const std::string& block) {
        std::vector<std::string> calls;
        grid.windowCalls = &calls;
        const BOOL scrolled = grid.ScrollCells(direction, 1);
        grid.windowCalls = nullptr;
        const auto scroll = std::find_if(calls.begin(), calls.end(),
                                         [](const std::string& call) { return call.rfind("scroll", 0) == 0; });
        return scrolled && std::find(scroll, calls.end(), "invalidate " + block) != calls.end();
    };
    grid.Invalidate(FALSE);
    host.Paint();
    EXPECT_TRUE(repaintsAfterTheScroll(3, "160,219,260,300"));
    EXPECT_TRUE(drawnAsPainted()) << "down";
    grid.SetTopRow(16);
    host.Paint();
    EXPECT_TRUE(repaintsAfterTheScroll(1, "160,0,260,129"));
    EXPECT_TRUE(drawnAsPainted()) << "up";
}

} // namespace
} // namespace gridtest
