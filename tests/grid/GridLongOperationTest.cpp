// Long operations: nesting without the application's long-operation object, progress and abort through it.
#include "grid/runtime/CGXLongOperation.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

// Answers "too early" until `abortAfter` asks, then reports the user's abort.
class FakeLongOperation : public CGXAbstractLongOperationImp {
public:
    void Begin(CGXLongOperation&) override { ++GetLongOperationState().level, ++begun; }
    void End(CGXLongOperation&) override { --GetLongOperationState().level; }
    void FreeStatusText(CGXLongOperation&) override {}
    void SetStatusText(CGXLongOperation&, LPCTSTR, BOOL) override {}
    BOOL DoMessages(CGXLongOperation&, BOOL& aborted) override {
        percents.push_back(GetLongOperationState().percent);
        aborted = static_cast<int>(percents.size()) >= abortAfter;
        return TRUE;
    }
    BOOL UpdateProgress(CGXLongOperation&) override { return TRUE; }
    void ProcessMessages(CGXLongOperation&) override {}

    int abortAfter = 1000;
    int begun = 0;
    std::vector<int> percents;
};

using LongOperationTest = EngineFixture;

TEST_F(LongOperationTest, WithoutTheApplicationsObjectOperationsOnlyNest) {
    {
        CGXLongOperation outer;
        EXPECT_EQ(GetLongOperationState().level, 1);
        {
            CGXLongOperation inner;
            EXPECT_EQ(GetLongOperationState().level, 2);
            BOOL aborted = TRUE;
            EXPECT_FALSE(inner.CheckAbort(aborted));
            EXPECT_FALSE(aborted);
            EXPECT_FALSE(inner.ShowProgress());
        }
        EXPECT_EQ(GetLongOperationState().level, 1);
    }
    EXPECT_EQ(GetLongOperationState().level, 0);
}

TEST_F(LongOperationTest, PercentagesAreCappedAndShownOnlyForDisplayedLevels) {
    CGXLongOperation outer;
    outer.SetPercentDone(150);
    EXPECT_EQ(GetLongOperationState().percent, 100);
    CGXLongOperation inner;
    GetLongOperationState().displayLevelLimit = 0; // only the outermost level's texts show
    inner.SetPercentDone(30);
    EXPECT_EQ(GetLongOperationState().percent, 100);
}

TEST_F(LongOperationTest, AnAbortedStyleRangeKeepsThePartDoneAndFails) {
    Init();
    auto* fake = new FakeLongOperation;
    fake->abortAfter = 5;
    GridLibraryState::Instance().longOperationImp = fake;
    GridLibraryState::Instance().AddOwnedObject(fake);

    CGXStyle value;
    value.SetValue(u"x");
    EXPECT_FALSE(grid.SetStyleRange(CGXRange(1, 1, 3, 3), &value));
    EXPECT_EQ(fake->percents, (std::vector<int>{11, 22, 33, 44, 55}));
    EXPECT_EQ(grid.GetValueRowCol(2, 2), CString(u"x")); // the fifth cell, row by row
    EXPECT_TRUE(grid.GetValueRowCol(2, 3).IsEmpty());
    EXPECT_EQ(GetLongOperationState().level, 0);

    fake->abortAfter = 1000;
    EXPECT_TRUE(grid.InsertRows(1, 2));
    EXPECT_GE(fake->begun, 2);
}

// Notes whether the library said an undo record was being made while it stored each cell.
class RecordingWitness : public SpyControl {
public:
    using SpyControl::SpyControl;
    BOOL StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                    const CGXStyle* cellStyle) override {
        seen.push_back(GridLibraryState::Instance().recordingUndo);
        return SpyControl::StoreStyle(row, col, style, mode, kind, cellStyle);
    }
    std::vector<BOOL> seen;
};

TEST_F(LongOperationTest, WithTheRollBackOptionAnAbortedStyleRangeLeavesTheCellsAsTheyWere) {
    Init();
    auto* witness = new RecordingWitness(&grid, nullptr);
    grid.RegisterControl(0x7001, witness, TRUE, FALSE);
    grid.InstallFeature<CommandSpy>(kFeatureUndoRedo);
    auto* commands = static_cast<CommandSpy*>(grid.GetFeature(kFeatureUndoRedo));
    grid.SetValueRange(CGXRange(1, 1, 1, 1), u"old");
    EXPECT_EQ(witness->seen, std::vector<BOOL>{TRUE}); // a normal store with a record
    EXPECT_FALSE(GridLibraryState::Instance().recordingUndo);

    auto* fake = new FakeLongOperation;
    fake->abortAfter = 9 + 5; // the nine cells' record, then the fifth cell stored
    GridLibraryState::Instance().longOperationImp = fake;
    GridLibraryState::Instance().AddOwnedObject(fake);
    struct Option {
        Option() { GridLibraryState::Instance().rollbackOnAbort = TRUE; }
        ~Option() { GridLibraryState::Instance().rollbackOnAbort = FALSE; }
    } option;
    commands->log.clear();
    witness->seen.clear();
    CGXStyle value;
    value.SetValue(u"x");
    EXPECT_FALSE(grid.SetStyleRange(CGXRange(1, 1, 3, 3), &value));
    EXPECT_EQ(grid.GetValueRowCol(1, 1), CString(u"old"));
    EXPECT_TRUE(grid.GetValueRowCol(2, 2).IsEmpty());
    EXPECT_TRUE(commands->log.empty()); // nothing to undo
    // Five cells stored while recording, then the first row and the second row's cells restored without.
    ASSERT_EQ(witness->seen.size(), 5u + 6u);
    EXPECT_TRUE(witness->seen[4]);
    EXPECT_FALSE(witness->seen[5]);
}

} // namespace
} // namespace gridtest
