// Copying and moving blocks within the grid: one undo step that puts the overwritten cells back, the question
// before a copy too large for the undo buffer, no record while undo is off, and a read-only grid refusing.
#include "platform/framework/CDocument.h"
#include "tests/grid_features/EditingTestSupport.h"

namespace gridtest {
namespace {

struct DirectCopyMoveTest : EditingFixture {};

TEST_F(DirectCopyMoveTest, ACopyIsOneStepThatPutsTheOverwrittenCellsBack) {
    Set(2, 2, u"a");
    Set(3, 2, u"b");
    Set(6, 2, u"under");
    ForgetHistory();
    ASSERT_TRUE(grid.CopyCellsTo(CGXRange(2, 2, 3, 2), 5, 2));
    // Rows 2 to 6 of one column: the source, the empty row 4, then the copy, which has replaced
    // "under" in row 6.
    EXPECT_EQ(Block(2, 2, 6, 2), u"a/b//a/b");
    EXPECT_EQ(UndoList().GetCount(), 1);
    ASSERT_TRUE(grid.Undo());
    // Row 5 was empty before the copy and is empty again, while row 6 gets its old text back.
    EXPECT_EQ(Block(2, 2, 6, 2), u"a/b///under");
    ASSERT_TRUE(grid.Redo());
    EXPECT_EQ(Block(5, 2, 6, 2), u"a/b");
}

TEST_F(DirectCopyMoveTest, AMoveGoesBackWithWhatItOverwrote) {
    Set(2, 2, u"a");
    Set(3, 2, u"under");
    ForgetHistory();
    ASSERT_TRUE(grid.MoveCellsTo(CGXRange(2, 2, 2, 2), 3, 2));
    EXPECT_EQ(Block(2, 2, 3, 2), u"/a");
    EXPECT_EQ(LastUndoName(), u"Move");
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Block(2, 2, 3, 2), u"a/under");
}

// Both change the data, so the document must be saved again.
TEST_F(DirectCopyMoveTest, ACopyAndAMoveMarkTheDocumentModified) {
    CDocument document;
    grid.ConnectToDocument(&document);
    Set(2, 2, u"a");
    // Set may have marked the document itself, so the flag is cleared before each operation that
    // is to be checked.
    document.SetModifiedFlag(FALSE);
    ASSERT_TRUE(grid.CopyCellsTo(CGXRange(2, 2, 2, 2), 4, 2));
    EXPECT_TRUE(document.IsModified());
    document.SetModifiedFlag(FALSE);
    ASSERT_TRUE(grid.MoveCellsTo(CGXRange(2, 2, 2, 2), 5, 2));
    EXPECT_TRUE(document.IsModified());
    // The document is a local and dies before the fixture's grid does, so the grid has to let go
    // of it first.
    grid.ConnectToDocument(nullptr);
}

TEST_F(DirectCopyMoveTest, ACopyTooLargeForUndoAsksFirst) {
    grid.SetRowCount(40010);
    Set(1, 2, u"source");
    Set(2, 3, u"under");
    ForgetHistory();
    answer = IDCANCEL;
    EXPECT_FALSE(grid.CopyCellsTo(CGXRange(1, 2, 40000, 2), 1, 3));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Operation is too large for the undo buffer. Do you want to continue?");
    // After the cancel neither the filled nor the empty source cells have been written: (2, 3)
    // keeps "under" as well.
    EXPECT_EQ(Value(1, 3), u"");
    EXPECT_EQ(Value(2, 3), u"under");

    answer = IDOK;
    EXPECT_TRUE(grid.CopyCellsTo(CGXRange(1, 2, 40000, 2), 1, 3));
    EXPECT_EQ(Value(1, 3), u"source");
    EXPECT_EQ(Value(2, 3), u"") << "the empty source cell overwrote it";
    EXPECT_EQ(UndoList().GetCount(), 0) << "nothing to undo it with";
}

TEST_F(DirectCopyMoveTest, ACopyTooWideForUndoAsksFirstToo) {
    grid.SetColCount(33000);
    Set(2, 1, u"source");
    ForgetHistory();
    answer = IDCANCEL;
    // The row is 32768 cells wide, one more than the largest signed 16-bit number; a single row is
    // enough to bring up the question.
    EXPECT_FALSE(grid.CopyCellsTo(CGXRange(2, 1, 2, 32768), 3, 1));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Value(3, 1), u"");
}

TEST_F(DirectCopyMoveTest, WithUndoOffNothingIsRecorded) {
    grid.GetParam()->m_bUndoEnabled = FALSE;
    Set(2, 2, u"a");
    ASSERT_TRUE(grid.CopyCellsTo(CGXRange(2, 2, 2, 2), 4, 4));
    // The source is the cell the copy has just filled, so "a" at (6, 6) proves that both
    // operations ran.
    ASSERT_TRUE(grid.MoveCellsTo(CGXRange(4, 4, 4, 4), 6, 6));
    EXPECT_EQ(Value(6, 6), u"a");
    EXPECT_EQ(UndoList().GetCount(), 0);
}

TEST_F(DirectCopyMoveTest, AReadOnlyGridRefusesBoth) {
    Set(2, 2, u"a");
    // The value is stored first, while the grid still takes changes.
    grid.SetReadOnly(TRUE);
    EXPECT_FALSE(grid.CopyCellsTo(CGXRange(2, 2, 2, 2), 4, 4));
    EXPECT_FALSE(grid.MoveCellsTo(CGXRange(2, 2, 2, 2), 4, 4));
    EXPECT_EQ(Value(2, 2), u"a");
    EXPECT_EQ(Value(4, 4), u"");
}

} // namespace
} // namespace gridtest
