// Copying and moving blocks of cells in the grid data's arrays: a move arrives whole wherever it lands and
// remembers what it overwrote, so that moving it back restores the cells; a copy onto its own source (or
// overlapping it) gives the source as it was.
#include "grid/base/CGXRange.h"
#include "grid/param/CGXData.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXDataCopyMoveCellsImp.h"
#include "grid_features/CGXDataUndoMoveCellsInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DataCopyMoveTest : ::testing::Test {
    void SetUp() override {
        InstallDataCopyMoveCells();
        data.SetRowCount(6);
        data.SetColCount(4);
    }
    // Rows top..bottom of columns 1-4 as text, a row per line, "." for a cell without a style.
    std::u16string Rows(ROWCOL top, ROWCOL bottom) const {
        std::u16string out;
        for (ROWCOL row = top; row <= bottom; ++row) {
            for (ROWCOL col = 1; col <= 4; ++col) {
                CGXStyle style;
                out += data.GetStyle(row, col, style, kMergeCopy, 0) ? std::u16string(style.GetValue()) : u".";
            }
            out += u"|";
        }
        return out;
    }
    void Put(ROWCOL row, ROWCOL col, const char16_t* text) {
        CGXStyle style;
        style.SetValue(text);
        data.StoreStyle(row, col, &style, kMergeOverride, 0);
    }

    CGXData data;
};

TEST_F(DataCopyMoveTest, AMovedBlockArrivesWholeAndMovingItBackRestoresWhatItOverwrote) {
    Put(2, 2, u"a");
    Put(2, 3, u"b");
    Put(3, 2, u"c");
    Put(3, 3, u"d");
    Put(4, 2, u"x");
    Put(4, 3, u"y");
    Put(4, 4, u"z");
    const CGXRange block(2, 2, 3, 3);
    CObject* info = nullptr;
    ASSERT_TRUE(data.MoveCells(&block, 3, 2, &info, TRUE, 0));
    EXPECT_EQ(Rows(2, 4), u"....|.ab.|.cdz|");
    auto* overwritten = dynamic_cast<CGXDataUndoMoveCellsInfo*>(info);
    ASSERT_NE(overwritten, nullptr);
    EXPECT_EQ(overwritten->entries.size(), 2u) << "x and y; c lay under the block's own source";

    // Back again with that information: x and y return, and the information now holds what the return
    // trip overwrote (nothing).
    const CGXRange moved(3, 2, 4, 3);
    ASSERT_TRUE(data.MoveCells(&moved, 2, 2, &info, TRUE, 0));
    EXPECT_EQ(Rows(2, 4), u".ab.|.cd.|.xyz|");
    EXPECT_EQ(info, overwritten) << "the same object, refilled";
    EXPECT_TRUE(overwritten->entries.empty());
    delete info;

    // Without undo information the overwritten styles are simply gone.
    ASSERT_TRUE(data.MoveCells(&block, 3, 2, nullptr, FALSE, 0));
    EXPECT_EQ(Rows(2, 4), u"....|.ab.|.cdz|");
}

TEST_F(DataCopyMoveTest, AMoveBeyondTheColumnCountGrowsTheRowInsteadOfWritingPastIt) {
    Put(1, 1, u"a");
    Put(1, 2, u"b");
    const CGXRange block(1, 1, 1, 2);
    ASSERT_TRUE(data.MoveCells(&block, 5, 40, nullptr, FALSE, 0));
    const CGXStylePtrArray* row = data.GetCells().GetRowAt(5);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetStyleAt(41), nullptr);
    EXPECT_EQ(row->GetStyleAt(41)->GetValue(), CString(u"b"));
    EXPECT_EQ(Rows(1, 1), u"....|");
}

TEST_F(DataCopyMoveTest, CopiesReplaceTheirDestinationEvenOverTheirOwnSource) {
    Put(1, 1, u"a");
    Put(1, 2, u"b");
    Put(2, 1, u"c");
    Put(3, 2, u"s");
    // An empty source cell empties its destination.
    ASSERT_TRUE(data.CopyCells(CGXRange(1, 1, 2, 2), 2, 1));
    EXPECT_EQ(Rows(1, 3), u"ab..|ab..|c...|") << "the block one row down, as it was before the copy";
    ASSERT_TRUE(data.CopyCells(CGXRange(1, 1, 3, 2), 1, 1));
    EXPECT_EQ(Rows(1, 3), u"ab..|ab..|c...|") << "onto itself: nothing changes";
    ASSERT_TRUE(data.CopyCells(CGXRange(1, 1, 1, 2), 1, 2));
    EXPECT_EQ(Rows(1, 1), u"aab.|");
}

TEST_F(DataCopyMoveTest, RowsWithoutCellsCopiedBeyondTheDataMakeNoRows) {
    const INT_PTR rowsBefore = data.GetCells().GetSize();
    ASSERT_TRUE(data.CopyCells(CGXRange(5, 1, 6, 2), 100, 1));
    EXPECT_EQ(data.GetCells().GetSize(), rowsBefore);

    // A row with cells goes there all the same.
    Put(2, 1, u"a");
    ASSERT_TRUE(data.CopyCells(CGXRange(2, 1, 2, 2), 100, 1));
    const CGXStylePtrArray* row = data.GetCells().GetRowAt(100);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetStyleAt(1), nullptr);
    EXPECT_EQ(row->GetStyleAt(1)->GetValue(), CString(u"a"));
}

TEST_F(DataCopyMoveTest, MovingBackWithoutNewInformationHandsTheOverwrittenCellsBack) {
    Put(2, 2, u"a");
    Put(3, 2, u"x");
    const CGXRange cell(2, 2, 2, 2);
    CObject* info = nullptr;
    ASSERT_TRUE(data.MoveCells(&cell, 3, 2, &info, TRUE, 0));
    const CGXRange moved(3, 2, 3, 2);
    ASSERT_TRUE(data.MoveCells(&moved, 2, 2, &info, FALSE, 0));
    EXPECT_EQ(Rows(2, 3), u".a..|.x..|");
    auto* restored = dynamic_cast<CGXDataUndoMoveCellsInfo*>(info);
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(restored->entries.empty()) << "the styles belong to the data again";
    delete info;
}

TEST_F(DataCopyMoveTest, WithoutTheObjectTheDataRefusesAndKeepsItsCells) {
    Put(1, 1, u"a");
    GridLibraryState& state = GridLibraryState::Instance();
    CGXAbstractDataCopyMoveCellsImp* installed = state.dataCopyMoveCellsImp;
    state.dataCopyMoveCellsImp = nullptr;
    const CGXRange block(1, 1, 1, 1);
    EXPECT_FALSE(data.CopyCells(block, 2, 1));
    EXPECT_FALSE(data.MoveCells(&block, 2, 1, nullptr, FALSE, 0));
    state.dataCopyMoveCellsImp = installed;
    EXPECT_EQ(Rows(1, 2), u"a...|....|");
}

} // namespace
