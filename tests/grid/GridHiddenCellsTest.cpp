// Hidden rows and columns: the bit arrays' insert, remove and move, and hiding through the grid with the
// marks following the structure, the undo record and the headers a splitter pane or printing hides.
#include "grid/engine/CGXGridHideCellsImp.h"
#include "grid/param/CGXProperties.h"
#include "platform/base/CArrays.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

// "0110..." from bit 0 on, as far as the array reaches.
std::string Bits(const CByteArray& bits) {
    std::string out;
    // The length is a multiple of 8, so the expected strings also check how many bytes the array
    // holds.
    for (ROWCOL n = 0; n < static_cast<ROWCOL>(bits.GetSize() * 8); ++n) {
        out += HiddenBitsTest(bits, n) ? '1' : '0';
    }
    return out;
}

void Fill(CByteArray& bits, std::initializer_list<ROWCOL> set) {
    for (ROWCOL n : set) {
        HiddenBitsSet(bits, n, TRUE);
    }
}

TEST(HiddenBitsTest, SetTestAndWhatLiesPastTheEnd) {
    CByteArray bits;
    Fill(bits, {3, 9});
    // Bit 9 lies in the second byte, hence two bytes.
    EXPECT_EQ(bits.GetSize(), 2);
    EXPECT_EQ(Bits(bits), "0001000001000000");
    EXPECT_FALSE(HiddenBitsTest(bits, 1000));
    HiddenBitsSet(bits, 500, FALSE);
    EXPECT_EQ(bits.GetSize(), 2) << "clearing past the end grows nothing";
    HiddenBitsSet(bits, 3, FALSE);
    EXPECT_EQ(Bits(bits), "0000000001000000");
}

TEST(HiddenBitsTest, RemoveInsertAndMoveTable) {
    struct Case {
        const char* what;
        std::function<void(CByteArray&)> change;
        std::string after;
    };
    // All cases start from bits 3, 4, 5 and 11. Removing 1-8 drops the first three and brings 11
    // down to 3, leaving one byte; inserting 2 at 3 gives 5, 6, 7 and 13 and adds a byte. A move's
    // last argument is where the block starts afterwards: 3-4 moved to 7 land on 7 and 8, while 5
    // closes up to 3 and 11 stays.
    const Case cases[] = {
        {"remove 4 of 3-5", [](CByteArray& b) { HiddenBitsRemove(b, 4, 4); }, "0001100000100000"},
        {"remove across bytes", [](CByteArray& b) { HiddenBitsRemove(b, 1, 8); }, "00010000"},
        {"remove past the end", [](CByteArray& b) { HiddenBitsRemove(b, 40, 50); }, "0001110000010000"},
        {"insert 2 at 3", [](CByteArray& b) { HiddenBitsInsert(b, 3, 2); }, "000001110000010000000000"},
        {"insert past the end", [](CByteArray& b) { HiddenBitsInsert(b, 99, 2); }, "0001110000010000"},
        {"move 3-4 down to 7", [](CByteArray& b) { HiddenBitsMove(b, 3, 4, 7); }, "0001000110010000"},
        {"move 11 up to 0", [](CByteArray& b) { HiddenBitsMove(b, 11, 11, 0); }, "10001110"},
        {"move onto itself", [](CByteArray& b) { HiddenBitsMove(b, 3, 5, 3); }, "0001110000010000"},
    };
    for (const Case& c : cases) {
        CByteArray bits;
        // Each case gets a fresh array, so no change carries over to the next.
        Fill(bits, {3, 4, 5, 11});
        c.change(bits);
        EXPECT_EQ(Bits(bits), c.after) << c.what;
    }
}

class HiddenTest : public EngineFixture {
protected:
    void SetUp() override {
        grid.InstallHideCells();
        grid.InstallFeature<CommandSpy>(kFeatureUndoRedo);
        Init();
        // The cast relies on the line above that put a CommandSpy in this slot.
        commands = static_cast<CommandSpy*>(grid.GetFeature(kFeatureUndoRedo));
    }
    // Row 0 is left out, so the first character stands for row 1.
    std::string HiddenRows(ROWCOL last) {
        std::string out;
        for (ROWCOL row = 1; row <= last; ++row) {
            out += grid.IsRowHidden(row) ? '1' : '0';
        }
        return out;
    }

    CommandSpy* commands = nullptr;
};

// Hiding or showing rows or columns repaints the grid.
TEST_F(HiddenTest, HidingRepaints) {
    // Painting first empties the update region, so the pending point can only come from the
    // hiding. The same goes for the second paint.
    host.Paint();
    ASSERT_TRUE(grid.HideRows(4, 5));
    EXPECT_TRUE(host.Pending(CellCentre(8, 2)));
    host.Paint();
    ASSERT_TRUE(grid.HideCols(2, 2));
    EXPECT_TRUE(host.Pending(CellCentre(8, 2)));
}

TEST_F(HiddenTest, HiddenRowsFollowRemovalAndInsertion) {
    ASSERT_TRUE(grid.HideRows(3, 5));
    EXPECT_EQ(HiddenRows(7), "0011100");
    EXPECT_EQ(grid.GetRowHeight(4), 0);
    ASSERT_TRUE(grid.RemoveRows(4, 4));
    EXPECT_EQ(HiddenRows(7), "0011000") << "old row 5 moved up";
    // The marks on rows 3 and 4 move down by two, to 5 and 6.
    ASSERT_TRUE(grid.InsertRows(3, 2));
    EXPECT_EQ(HiddenRows(7), "0000110") << "the new rows are visible";
    // A last column of 0 means the first one alone: only column 2 is hidden, and removing column 1
    // makes it column 1.
    ASSERT_TRUE(grid.HideCols(2, 0));
    ASSERT_TRUE(grid.RemoveCols(1, 1));
    EXPECT_TRUE(grid.IsColHidden(1));
    EXPECT_EQ(grid.GetColWidth(1), 0);
}

TEST_F(HiddenTest, OnlyAChangeCountsAndRecordsTheOldStates) {
    ASSERT_TRUE(grid.HideRows(3, 4));
    EXPECT_FALSE(grid.HideRows(3, 4)) << "already hidden";
    // One entry for each of rows 3 to 5: row 3 is shown again, row 4 stays hidden and row 5
    // becomes hidden, although the flag says TRUE for all.
    BOOL perRow[] = {FALSE, TRUE, TRUE};
    EXPECT_TRUE(grid.HideRows(3, 5, TRUE, perRow));
    EXPECT_EQ(HiddenRows(6), "000110") << "the array, not the flag, says which";
    EXPECT_FALSE(grid.HideRows(5, 4)) << "reversed";
    EXPECT_TRUE(grid.HideRows(4, 0, FALSE, nullptr, 1, kCmdRollback));
    // The refused calls and the rollback leave no entry. "was 110" holds the states before the
    // second change: rows 3 and 4 hidden, row 5 visible.
    EXPECT_EQ(commands->log, (std::vector<std::string>{"HideRows 3-4 was 00", "AddCommand 0",
                                                       "HideRows 3-5 was 110", "AddCommand 0"}));
}

// Undone or redone, hiding brings the change into view: rows at the left column, columns at the top row.
TEST_F(HiddenTest, UndoingOrRedoingAHideReturnsToTheChange) {
    // Top row and left column differ, so a mix-up of the two would show in the expected cells.
    grid.SetTopRow(2);
    grid.SetLeftCol(3);
    for (const int ctCmd : {kCmdUndo, kCmdRedo}) {
        commands->log.clear();
        // The undo pass hides and the redo pass shows again, so each call is a real change and
        // returns TRUE.
        ASSERT_TRUE(grid.HideRows(5, 6, ctCmd == kCmdUndo, nullptr, 1, ctCmd));
        EXPECT_EQ(commands->log.back(), "AdvancedUndoCell 5,3") << ctCmd;
        commands->log.clear();
        ASSERT_TRUE(grid.HideCols(4, 4, ctCmd == kCmdUndo, nullptr, 1, ctCmd));
        EXPECT_EQ(commands->log.back(), "AdvancedUndoCell 2,4") << ctCmd;
    }
}

TEST_F(HiddenTest, MovedRowsTakeTheirMarksAlong) {
    ASSERT_TRUE(grid.HideRows(2, 0));
    auto* hidden = static_cast<CGXAbstractGridHideCellsImp*>(grid.GetFeature(kFeatureHideCells));
    // Rows 1-2 become rows 5-6, so the mark on row 2 ends on row 6; the next move takes it to row
    // 1.
    hidden->MoveRows(&grid, 1, 2, 5);
    EXPECT_EQ(HiddenRows(7), "0000010");
    hidden->MoveRows(&grid, 6, 6, 1);
    EXPECT_EQ(HiddenRows(7), "1000000");
}

TEST_F(HiddenTest, HeadersALowerPaneOrPrintingHides) {
    // Rows 0 and 1 now both count as headers, which is why row 2 stays visible below.
    grid.GetParam()->m_nHeaderRows = 1;
    EXPECT_FALSE(grid.IsRowHidden(1));
    grid.m_nSplitterRow = 1;
    EXPECT_TRUE(grid.IsRowHidden(0));
    EXPECT_TRUE(grid.IsRowHidden(1));
    EXPECT_FALSE(grid.IsRowHidden(2));
    grid.SetPrintingMode(TRUE);
    EXPECT_FALSE(grid.IsRowHidden(1)) << "printing shows them";
    // With the splitter row back at 0, what is hidden from here on comes from the print settings
    // alone.
    grid.m_nSplitterRow = 0;
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->printing = TRUE;
    properties->printColumnHeaders = FALSE;
    EXPECT_TRUE(grid.IsRowHidden(0));
    EXPECT_FALSE(grid.IsColHidden(0));
    properties->printRowHeaders = FALSE;
    EXPECT_TRUE(grid.IsColHidden(0));
    grid.SetPrintingMode(FALSE);
    // `printColumnHeaders` is still FALSE here, so the header is back only because printing mode
    // has ended.
    EXPECT_FALSE(grid.IsRowHidden(0));
}

} // namespace
} // namespace gridtest
