// Update hints: each step tells the document's other views what changed, only while the document asks.
#include "tests/grid/GridEngineTestSupport.h"

#include <functional>

namespace gridtest {
namespace {

// Logs each hint as its name and the numbers it carries.
struct SpyHints : CGXAbstractGridUpdateHintImp {
    // Takes the string by value and moves it into the log, so callers can build an entry in place
    // without an extra copy.
    void Log(std::string entry) { log.push_back(std::move(entry)); }
    // Flags, BOOLs and ints all go through ROWCOL and come out in decimal: TRUE reads as 1, and
    // the flags 0xE2 read as 226 in the expected strings.
    static std::string N(ROWCOL n) { return std::to_string(n); }

    void OnHint(CGXGridCore*, CObject*) override { Log("OnHint"); }
    void HintUpdateReadOnly(CGXGridCore*, BOOL old) override { Log("ReadOnly " + N(old)); }
    void HintSetCurrentCell(CGXGridCore*, ROWCOL row, ROWCOL col, UINT flags) override {
        Log("SetCurrentCell " + N(row) + "," + N(col) + " " + N(flags));
    }
    // The one hint here that returns a value. The spy answers TRUE each time and logs only the
    // save flag, leaving the last argument out.
    BOOL HintTransferCurrentCell(CGXGridCore*, BOOL save, UINT) override {
        Log("TransferCurrentCell " + N(save));
        return TRUE;
    }
    // The row and column count hints log their bare names, so an expected entry for them says that
    // the hint came but not with which number.
    void HintChangedRowCount(CGXGridCore*, ROWCOL, UINT) override { Log("ChangedRowCount"); }
    void HintChangedColCount(CGXGridCore*, ROWCOL, UINT) override { Log("ChangedColCount"); }
    void HintFrozenRows(CGXGridCore*, ROWCOL frozen, ROWCOL header, UINT) override {
        Log("FrozenRows " + N(frozen) + "," + N(header));
    }
    void HintFrozenCols(CGXGridCore*, ROWCOL frozen, ROWCOL header, UINT) override {
        Log("FrozenCols " + N(frozen) + "," + N(header));
    }
    void HintTopRow(CGXGridCore*, ROWCOL row, UINT) override { Log("TopRow " + N(row)); }
    void HintLeftCol(CGXGridCore*, ROWCOL col, UINT) override { Log("LeftCol " + N(col)); }
    void HintInsertRows(CGXGridCore*, ROWCOL row, ROWCOL count, UINT) override {
        Log("InsertRows " + N(row) + "," + N(count));
    }
    void HintInsertCols(CGXGridCore*, ROWCOL col, ROWCOL count, UINT) override {
        Log("InsertCols " + N(col) + "," + N(count));
    }
    // The size array and the flags stay out of the entry; the from and to lines are what a case
    // compares, as in "RemoveCols 8,9".
    void HintRemoveRows(CGXGridCore*, ROWCOL from, ROWCOL to, const int*, UINT) override {
        Log("RemoveRows " + N(from) + "," + N(to));
    }
    void HintRemoveCols(CGXGridCore*, ROWCOL from, ROWCOL to, const int*, UINT) override {
        Log("RemoveCols " + N(from) + "," + N(to));
    }
    // Only the top left corner is logged. Redrawing (4,1) to (4,2) therefore reads "RedrawRowCol
    // 4,1", and a case that must check the far corner needs a longer entry here.
    void HintRedrawRowCol(CGXGridCore*, ROWCOL top, ROWCOL left, ROWCOL, ROWCOL, UINT) override {
        Log("RedrawRowCol " + N(top) + "," + N(left));
    }
    void HintRedraw(CGXGridCore*, UINT) override { Log("Redraw"); }
    void HintRecalc(CGXGridCore*, CString*) override { Log("Recalc"); }
    void HintScroll(CGXGridCore*, int direction, ROWCOL count) override {
        Log("Scroll " + N(direction) + "," + N(count));
    }
    void HintTabName(CGXGridCore*) override { Log("TabName"); }
    void HintChangedRowHeights(CGXGridCore*, ROWCOL from, ROWCOL to, const int*, UINT) override {
        Log("RowHeights " + N(from) + "," + N(to));
    }
    void HintChangedColWidths(CGXGridCore*, ROWCOL from, ROWCOL to, const int*, UINT) override {
        Log("ColWidths " + N(from) + "," + N(to));
    }
    // A zoom change sends two hints with different numbers: this one carries the new percentage
    // and HintUpdateZoom the old one. Going from 100 to 150 logs "StoreZoom 150" and then
    // "UpdateZoom 100".
    void HintStoreZoom(CGXGridCore*, int percent) override { Log("StoreZoom " + N(percent)); }
    void HintUpdateZoom(CGXGridCore*, int old, UINT) override { Log("UpdateZoom " + N(old)); }
    // The style pointer may be null, so the entry says "style" or "none" instead of reading
    // through it. The number after it is the mode, and just the top left cell of the range is
    // logged.
    void HintStyleRange(CGXGridCore*, const CGXRange& range, const CGXStyle* style, int mode, int, UINT) override {
        Log("StyleRange " + N(range.top) + "," + N(range.left) + " " + (style ? "style" : "none") + " " +
            N(mode));
    }
    void HintStylesMap(CGXGridCore*, UINT) override { Log("StylesMap"); }
    void HintProperties(CGXGridCore*, UINT) override { Log("Properties"); }
    void HintBaseStyle(CGXGridCore*, WORD, UINT) override { Log("BaseStyle"); }
    void HintSelectRange(CGXGridCore*, const CGXRange&, const CGXRangeList*) override { Log("SelectRange"); }
    void HintLockSelectionFrame(CGXGridCore*, BOOL) override { Log("LockSelectionFrame"); }
    void HintChangedSelection(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {
        Log("ChangedSelection");
    }
    void HintClearSelection(CGXGridCore*) override { Log("ClearSelection"); }
    void HintCoveredCells(CGXGridCore*, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT) override {
        Log("CoveredCells " + N(top) + "," + N(left) + "," + N(bottom) + "," + N(right));
    }
    void HintFloatedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override { Log("FloatedCells"); }
    void HintMergedCells(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT) override { Log("MergedCells"); }
    // Logs the first and last row of the range, not the new order, which this hint is not given.
    void HintMoveDataRows(CGXGridCore*, const CGXRange& range, UINT) override {
        Log("MoveDataRows " + N(range.top) + "," + N(range.bottom));
    }
    void HintMoveDataCols(CGXGridCore*, const CGXRange&, UINT) override { Log("MoveDataCols"); }
    void HintMoveRows(CGXGridCore*, ROWCOL from, ROWCOL to, ROWCOL dest, UINT) override {
        Log("MoveRows " + N(from) + "," + N(to) + "," + N(dest));
    }
    void HintMoveCols(CGXGridCore*, ROWCOL from, ROWCOL to, ROWCOL dest, UINT) override {
        Log("MoveCols " + N(from) + "," + N(to) + "," + N(dest));
    }

    // Entries in the order they arrived. Tests clear it before a step and compare it afterwards,
    // so both the order and any surplus hint count.
    std::vector<std::string> log;
};

// Features that answer nothing: the engine's forwarders then do their display part and send the hint.
struct QuietFloat : CGXAbstractGridFloatCellsImp {
    // Both answers are FALSE, so no cell floats. The feature only has to be present for
    // RedrawFloatedCells to send its hint; the second test makes the same call without it and
    // expects silence.
    BOOL CanControlFloatCell(CGXGridCore*, CGXControl*, ROWCOL, ROWCOL, const CGXStyle&, BOOL) override {
        return FALSE;
    }
    BOOL GetFloatedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&) override { return FALSE; }
};
// Reports no merged range for any cell; like QuietFloat it is there so that RedrawMergedCells
// finds a feature installed.
struct QuietMerge : CGXAbstractGridMergeCellsImp {
    BOOL GetMergedCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, CGXRange&, ROWCOL) override { return FALSE; }
};
// Refuses to move or store anything and leaves both update steps empty, so the MoveDataRows and
// MoveDataCols hints seen in the test cannot come from this feature.
struct QuietSort : CGXAbstractGridSortImp {
    BOOL MoveDataRows(CGXGridCore*, const CGXRange&, const CDWordArray&, UINT, int) override { return FALSE; }
    BOOL MoveDataCols(CGXGridCore*, const CGXRange&, const CDWordArray&, UINT, int) override { return FALSE; }
    BOOL StoreMoveDataRows(CGXGridCore*, const CGXRange&, const CDWordArray&) override { return FALSE; }
    BOOL StoreMoveDataCols(CGXGridCore*, const CGXRange&, const CDWordArray&) override { return FALSE; }
    void UpdateMoveDataRows(CGXGridCore*, const CGXRange&, UINT) override {}
    void UpdateMoveDataCols(CGXGridCore*, const CGXRange&, UINT) override {}
};

// Puts the spy in the grid's update hint slot. It does not switch the hints on: each test calls
// SetUpdateViews itself, which lets the second test look at the grid before that.
struct HintTest : EngineFixture {
    // The spy goes in after Init, so whatever Init does leaves no entries in the log. The pointer
    // is then fetched back from the grid, and the cast holds because SpyHints was installed under
    // that same key.
    void SetUp() override {
        Init();
        grid.InstallFeature<SpyHints>(kFeatureUpdateHint);
        hints = static_cast<SpyHints*>(grid.GetFeature(kFeatureUpdateHint));
    }
    // Points at the feature held by the grid and is not deleted here; installing another feature
    // under kFeatureUpdateHint would call for fetching it again.
    SpyHints* hints = nullptr;
};

// Runs one table of steps on a single grid, so each case starts from what the earlier ones left
// behind.
TEST_F(HintTest, EachStepSendsItsHintWhileTheDocumentAsks) {
    // Without this switch the same kinds of step log nothing, as the next test shows.
    grid.SetUpdateViews(TRUE);
    // The covered, floated, merged and reordered cases further down depend on these four features;
    // without them their forwarders send nothing.
    grid.InstallCoveredCells();
    grid.InstallFeature<QuietFloat>(kFeatureFloatCells);
    grid.InstallFeature<QuietMerge>(kFeatureMergeCells);
    grid.InstallFeature<QuietSort>(kFeatureSort);
    const CGXStyle value = [] {
        CGXStyle s;
        s.SetValue(u"v");
        return s;
    }();
    // The order of the cases matters. Zoom expects the old value 100, so no earlier case may
    // change it, and read-only comes after the steps that change cells, sizes and rows. FrozenRows
    // expects 0,0 although 2,1 was just set: the hint does not carry the new numbers.
    struct Case {
        const char* step;
        std::function<void()> run;
        std::vector<std::string> hints;
    } cases[] = {
        {"style range", [&] { grid.SetStyleRange(CGXRange(2, 3, 2, 3), &value); }, {"StyleRange 2,3 style 0"}},
        {"row heights", [&] { grid.SetRowHeight(2, 4, 30); }, {"RowHeights 2,4"}},
        {"column widths", [&] { grid.SetColWidth(3, 3, 50); }, {"ColWidths 3,3"}},
        {"inserting rows", [&] { grid.InsertRows(5, 2); }, {"InsertRows 5,2"}},
        // A data source that computes cells follows in every view.
        {"removing columns", [&] { grid.RemoveCols(8, 9); }, {"RemoveCols 8,9", "Recalc"}},
        {"frozen rows", [&] { grid.SetFrozenRows(2, 1); }, {"FrozenRows 0,0"}},
        {"top row", [&] { grid.SetTopRow(6); }, {"TopRow 6"}},
        {"scrolling", [&] { grid.ScrollCellsWithHint(3, 2); }, {"Scroll 3,2"}},
        {"zoom", [&] { grid.SetZoom(150); }, {"StoreZoom 150", "UpdateZoom 100"}},
        {"read-only", [&] { grid.SetReadOnly(TRUE); }, {"ReadOnly 0"}},
        {"redrawing a range", [&] { grid.RedrawRowCol(4, 1, 4, 2, 1, TRUE); }, {"RedrawRowCol 4,1"}},
        {"redrawing all", [&] { grid.Redraw(1, TRUE); }, {"Redraw"}},
        {"covered cells", [&] { grid.UpdateCoveredCellsRowCol(2, 2, 3, 4, 1, TRUE); }, {"CoveredCells 2,2,3,4"}},
        {"floated cells", [&] { grid.RedrawFloatedCells(1, 1, 2, 2); }, {"FloatedCells"}},
        {"merged cells", [&] { grid.RedrawMergedCells(1, 1, 2, 2); }, {"MergedCells"}},
        {"reordered rows", [&] { grid.UpdateMoveDataRows(CGXRange().SetRows(3, 6), 1); }, {"MoveDataRows 3,6"}},
        {"reordered columns", [&] { grid.UpdateMoveDataCols(CGXRange().SetCols(1, 2), 1); }, {"MoveDataCols"}},
        // Moves are the move feature's, which sends their hints: without it nothing moves and nothing is sent.
        {"moved rows without the move feature", [&] { grid.UpdateMoveRows(3, 4, 8, 1); }, {}},
        {"moved columns without the move feature", [&] { grid.UpdateMoveCols(1, 1, 3, 1); }, {}},
    };
    for (const Case& c : cases) {
        // Drops the hints of the case before, so the comparison sees this step alone.
        hints->log.clear();
        c.run();
        // Compares the whole log, so an extra, missing or reordered hint fails. The cases with an
        // empty list require complete silence.
        EXPECT_EQ(hints->log, c.hints) << c.step;
    }

    // The current cell's moves follow only when the parameter asks for them too (the hint drops the
    // scrolling flag 0x08 and adds 0xE0).
    grid.SetCurrentCell(7, 2);
    // The move to (7,2) only sets a known starting cell; its hints, if it sent some, must not
    // count below.
    hints->log.clear();
    grid.SetCurrentCell(8, 2, 0x0A);
    EXPECT_TRUE(hints->log.empty());
    // The second condition for current cell hints: SetUpdateViews was already on for the silent
    // move to (8,2).
    grid.GetParam()->m_bSyncCurrentCell = TRUE;
    // The flags 0x0A are 0x08 plus 0x02. Without 0x08 there remains 0x02, and adding 0xE0 gives
    // 0xE2, which is the 226 expected below.
    grid.SetCurrentCell(9, 2, 0x0A);
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(hints->log.empty());
    // Looks at the last entry only, because the move may send other hints before this one.
    EXPECT_EQ(hints->log.back(), "SetCurrentCell 9,2 226");
}

// The log is never cleared in this test, so each check for emptiness covers everything since
// SetUp. The first half leaves the views switched off.
TEST_F(HintTest, NothingIsSentWhileTheDocumentDoesNotAskOrTheStepSaysNo) {
    CGXStyle value;
    value.SetValue(u"v");
    grid.SetStyleRange(CGXRange(2, 3, 2, 3), &value);
    grid.InsertRows(1, 1);
    grid.SetTopRow(4);
    EXPECT_TRUE(hints->log.empty());

    grid.SetUpdateViews(TRUE);
    // The last argument FALSE is the step's own no. With TRUE the first test gets "RedrawRowCol
    // 4,1" from the same call.
    grid.RedrawRowCol(4, 1, 4, 2, 1, FALSE);
    grid.Redraw(1, FALSE);
    grid.SetTopRow(5, 1, FALSE);
    // Without their features the forwarders send nothing either.
    grid.RedrawFloatedCells(1, 1, 2, 2);
    grid.RedrawMergedCells(1, 1, 2, 2);
    grid.UpdateMoveDataRows(CGXRange().SetRows(3, 6), 1);
    // Passes TRUE, so the silence comes from the covered cells feature not being installed and not
    // from the caller's refusal.
    grid.UpdateCoveredCellsRowCol(1, 1, 2, 2, 1, TRUE);
    EXPECT_TRUE(hints->log.empty());
}

} // namespace
} // namespace gridtest
