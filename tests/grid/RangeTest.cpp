/*
 * Pins down the arithmetic of grid ranges and of lists of them. A range covers a block of cells,
 * whole rows, whole columns or the entire table; small builders make each kind, and Ranges copies
 * a list into a vector so that a test can compare it in one step. Single ranges are checked for
 * containment, intersection and union, and lists for how they follow inserted, removed and moved
 * rows or columns, merge into intervals, and survive storing. Removal only marks a lost range
 * invalid, and it stays in the list until RemoveInvalid. Many steps work on the list the step
 * before left behind, so their order matters.
 */
#include "grid/base/CGXRangeList.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CGXRange Cells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) {
    return CGXRange(t, l, b, r);
}
CGXRange Rows(ROWCOL t, ROWCOL b) {
    return CGXRange().SetRows(t, b);
}
CGXRange Cols(ROWCOL l, ROWCOL r) {
    return CGXRange().SetCols(l, r);
}
CGXRange Table() {
    return CGXRange().SetTable();
}

std::vector<CGXRange> Ranges(const CGXRangeList& list) {
    std::vector<CGXRange> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNextRange moves pos on by itself, which is why the loop has no step of its own. The
        // range is copied, so later changes to the list do not reach the result.
        out.push_back(*list.GetNextRange(pos));
    }
    return out;
}

CGXRange Invalid(CGXRange range) {
    range.valid = FALSE;
    return range;
}

// A range with its fields as given, unordered: what an empty intersection leaves.
CGXRange Raw(DWORD type, ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) {
    // Writing the fields directly goes round the setters, which would reorder the corners:
    // Cells(4, 4, 2, 2) would become 2, 2, 4, 4.
    CGXRange range;
    range.type = type;
    range.top = t;
    range.left = l;
    range.bottom = b;
    range.right = r;
    return range;
}

} // namespace

TEST(RangeTest, SettersOrderTheirCornersAndContainmentFollowsTheType) {
    const CGXRange cells = Cells(5, 7, 2, 3);
    EXPECT_EQ(cells, Cells(2, 3, 5, 7));
    EXPECT_TRUE(cells.ContainsCell(2, 3));
    EXPECT_TRUE(cells.ContainsCell(5, 7));
    EXPECT_FALSE(cells.ContainsCell(6, 7));
    // A rows range limits the row only, so any column will do; a columns range, below, does the
    // reverse.
    EXPECT_TRUE(Rows(4, 2).ContainsCell(3, 999));
    EXPECT_FALSE(Rows(4, 2).ContainsCell(5, 1));
    EXPECT_TRUE(Cols(9, 9).ContainsCell(kGridMaxRowCol, 9));
    EXPECT_TRUE(Table().ContainsCell(0, 0));
    EXPECT_FALSE(CGXRange().ContainsCell(0, 0)) << "a default range is invalid and names no cell";
    // The arguments are the lowest row and column, then the highest. A rows range keeps its rows 2
    // to 3 and takes only the column limits 1 and 20; a columns range takes only the row limits.
    EXPECT_EQ(Rows(2, 3).ExpandToCells(0, 1, 10, 20), Cells(2, 1, 3, 20));
    EXPECT_EQ(Cols(4, 5).ExpandToCells(1, 0, 10, 20), Cells(1, 4, 10, 5));
    EXPECT_EQ(Table().ExpandToCells(1, 1, 10, 20), Cells(1, 1, 10, 20));
}

TEST(RangeTest, IntersectionsAndUnionsOfEveryPairOfTypes) {
    struct Case {
        CGXRange a, b, intersection, unionRange;
        bool overlap;
    };
    // An intersection has the larger top and left and the smaller bottom and right, so cells 1-2
    // and 4-5 leave top 4 above bottom 2, which means empty. A union is the smallest single range
    // around both and may cover cells in neither, such as row 3 of that pair. Rows joined with
    // cells stay rows, and rows joined with columns need the whole table.
    const Case cases[] = {
        {Cells(1, 1, 5, 5), Cells(3, 3, 8, 8), Cells(3, 3, 5, 5), Cells(1, 1, 8, 8), true},
        {Cells(1, 1, 2, 2), Cells(4, 4, 5, 5), Raw(CGXRange::kCells, 4, 4, 2, 2), Cells(1, 1, 5, 5), false},
        {Rows(2, 6), Cols(3, 4), Cells(2, 3, 6, 4), Table(), true},
        {Cols(3, 4), Rows(2, 6), Cells(2, 3, 6, 4), Table(), true},
        {Rows(2, 6), Cells(4, 1, 9, 3), Cells(4, 1, 6, 3), Rows(2, 9), true},
        {Cols(2, 6), Cells(1, 4, 3, 9), Cells(1, 4, 3, 6), Cols(2, 9), true},
        {Rows(1, 2), Rows(5, 6), Raw(CGXRange::kRows, 5, 0, 2, 0), Rows(1, 6), false},
        {Cols(1, 2), Cols(5, 6), Raw(CGXRange::kColumns, 0, 5, 0, 2), Cols(1, 6), false},
        {Table(), Cells(2, 2, 3, 3), Cells(2, 2, 3, 3), Table(), true},
        {Cells(2, 2, 3, 3), Table(), Cells(2, 2, 3, 3), Table(), true},
    };
    for (const Case& c : cases) {
        CGXRange intersection;
        EXPECT_EQ(intersection.IntersectRanges(c.a, c.b) != FALSE, c.overlap);
        // The fields are compared for pairs that do not overlap as well, since they are filled in
        // even then. As c refers into the array, the pointer difference is the index of the
        // failing case.
        EXPECT_EQ(intersection, c.intersection) << "intersection " << &c - cases;
        CGXRange unionRange;
        EXPECT_TRUE(unionRange.UnionRanges(c.a, c.b));
        EXPECT_EQ(unionRange, c.unionRange) << "union " << &c - cases;
    }
}

TEST(RangeTest, ListsFollowInsertedRemovedAndMovedRows) {
    CGXRangeList list;
    list.AddRange(new CGXRange(Cells(1, 1, 4, 2))); // straddles the removed rows
    list.AddRange(new CGXRange(Cells(3, 1, 5, 1))); // wholly removed
    list.AddRange(new CGXRange(Cells(7, 1, 9, 1))); // below them
    list.AddRange(new CGXRange(Cols(2, 3)));        // no rows of its own
    // The last argument is the row count after the removal. Rows 1-4 lose 3 and 4 and become 1-2;
    // rows 7-9 move up by three to 4-6 and are cut to 4-5. The range that is lost completely keeps
    // its old coordinates.
    list.RemoveRows(3, 5, 5); // five rows are left: the last range ends at the new last row
    EXPECT_EQ(Ranges(list), (std::vector<CGXRange>{Cells(1, 1, 2, 2), Invalid(Cells(3, 1, 5, 1)),
                                                   Cells(4, 1, 5, 1), Cols(2, 3)}));
    list.RemoveInvalid();
    // Ten rows go in before row 2. The range 1-2 begins above that point, so it grows to 1-12,
    // while 4-5 moves down whole to 14-15.
    list.InsertRows(2, 10);
    EXPECT_EQ(Ranges(list), (std::vector<CGXRange>{Cells(1, 1, 12, 2), Cells(14, 1, 15, 1), Cols(2, 3)}));

    CGXRangeList moved;
    moved.AddRange(new CGXRange(Cells(2, 1, 3, 1)));
    moved.AddRange(new CGXRange(Cells(5, 1, 5, 1)));
    moved.AddRange(new CGXRange(Cells(8, 1, 8, 1)));
    moved.AddRange(new CGXRange(Rows(9, 14))); // past the last row: ends at it
    // The third argument is where the block starts after the move, and the fourth is the last row.
    // Row 5 becomes 3, and row 8 lies beyond both places and stays.
    moved.MoveRows(2, 3, 4, 10); // rows 2-3 go to 4-5; rows 4-5 close up to 2-3
    EXPECT_EQ(Ranges(moved), (std::vector<CGXRange>{Cells(4, 1, 5, 1), Cells(3, 1, 3, 1), Cells(8, 1, 8, 1),
                                                    Rows(9, 10)}));
    // Rows 1-3 make room by moving down two, so the range at row 3 ends up at 5.
    moved.MoveRows(4, 5, 1, 10); // and back up above row 3
    EXPECT_EQ(Ranges(moved), (std::vector<CGXRange>{Cells(1, 1, 2, 1), Cells(5, 1, 5, 1), Cells(8, 1, 8, 1),
                                                    Rows(9, 10)}));
}

TEST(RangeTest, ListCopiesKeepValidRangesReversedAndLookupsSkipTheGivenRange) {
    CGXRangeList list;
    list.AddRange(new CGXRange(Cells(1, 1, 2, 2)));
    list.AddRange(new CGXRange(Invalid(Rows(1, 1))));
    list.AddRange(new CGXRange(Cells(2, 2, 3, 3)));
    CGXRangeList copy;
    copy.AddRange(new CGXRange(Table()));
    // Assign replaces the table range already in the copy, skips the invalid one and puts the rest
    // in reverse order, so Cells(2, 2, 3, 3) is now at the head.
    copy.Assign(list);
    EXPECT_EQ(Ranges(copy), (std::vector<CGXRange>{Cells(2, 2, 3, 3), Cells(1, 1, 2, 2)}));

    const POSITION head = copy.GetHeadPosition();
    // Cell (2, 2) lies in both ranges, and the one nearest the head is returned.
    EXPECT_EQ(copy.FindCell(2, 2), head);
    EXPECT_EQ(copy.FindCell(1, 1), copy.GetTailPosition());
    EXPECT_EQ(copy.FindCell(4, 4), nullptr);
    EXPECT_TRUE(copy.ContainsCell(2, 2, head)) << "the other range holds it too";
    // Only the head range holds (3, 3), so leaving it out finds nothing; a null position, below,
    // leaves out no range.
    EXPECT_FALSE(copy.ContainsCell(3, 3, head));
    EXPECT_TRUE(copy.ContainsCell(3, 3, nullptr));
}

TEST(RangeTest, RowIntervalsJoinOverlappingAndAdjacentRanges) {
    CGXRangeList list;
    list.AddRange(new CGXRange(Rows(8, 9)));
    list.AddRange(new CGXRange(Cells(2, 1, 4, 1)));
    list.AddRange(new CGXRange(Rows(5, 6))); // adjacent to 2-4
    list.AddRange(new CGXRange(Invalid(Rows(11, 12))));
    CDWordArray starts, ends;
    // The intervals come out sorted, whatever the order of adding: 2-4 and 5-6 join to 2-6, while
    // the gap at row 7 keeps 8-9 apart. The invalid range adds nothing.
    ASSERT_TRUE(list.GetRowArray(20, starts, ends, FALSE));
    ASSERT_EQ(starts.GetSize(), 2);
    EXPECT_EQ(starts[0], 2u);
    EXPECT_EQ(ends[0], 6u);
    EXPECT_EQ(starts[1], 8u);
    EXPECT_EQ(ends[1], 9u);

    // With TRUE the cells range 2-4 is passed over, so the first interval now starts at 5. The
    // arrays are refilled, not appended to.
    ASSERT_TRUE(list.GetRowArray(20, starts, ends, TRUE)) << "whole rows only";
    ASSERT_EQ(starts.GetSize(), 2);
    EXPECT_EQ(starts[0], 5u);

    CGXRangeList cellsOnly;
    cellsOnly.AddRange(new CGXRange(Cells(1, 1, 1, 1)));
    EXPECT_FALSE(cellsOnly.GetRowArray(20, starts, ends, TRUE));
    EXPECT_EQ(starts.GetSize(), 0);
    cellsOnly.AddRange(new CGXRange(Cols(3, 4)));
    ASSERT_TRUE(cellsOnly.GetRowArray(20, starts, ends, FALSE));
    ASSERT_EQ(starts.GetSize(), 1);
    EXPECT_EQ(ends[0], 20u) << "a columns range covers every row";
}

TEST(RangeTest, ListArchiveDropsInvalidRangesAndRefusesOtherVersions) {
    CGXRangeList list;
    list.AddRange(new CGXRange(Cells(1, 2, 3, 4)));
    list.AddRange(new CGXRange(Invalid(Rows(1, 1))));
    list.AddRange(new CGXRange(Table()));
    const gridtest::Bytes bytes = gridtest::Store([&](CArchive& ar) { list.Serialize(ar); });
    // Two bytes of version, four of count and 18 for each of the two valid ranges make 44.
    EXPECT_EQ(bytes.size(), 2u + 4u + 2u * 18u);
    CGXRangeList loaded;
    EXPECT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
    // Unlike Assign, storing and loading keeps the order.
    EXPECT_EQ(Ranges(loaded), (std::vector<CGXRange>{Cells(1, 2, 3, 4), Table()}));

    gridtest::Bytes badVersion = bytes;
    badVersion[0] = 2;
    EXPECT_EQ(gridtest::LoadCause(badVersion, [](CArchive& ar) { CGXRangeList().Serialize(ar); }),
              CArchiveException::badSchema);
    gridtest::Bytes hugeCount = bytes;
    // Byte 5 is the high byte of the little-endian count, which turns 2 into 0x7F000002. Loading
    // must then report the end of the data.
    hugeCount[5] = 0x7F;
    EXPECT_EQ(gridtest::LoadCause(hugeCount, [](CArchive& ar) { CGXRangeList().Serialize(ar); }),
              CArchiveException::endOfFile);
}

// Columns follow the same rules as rows, on left and right, and leave top and bottom alone.
TEST(RangeTest, ListsFollowInsertedRemovedAndMovedColumns) {
    CGXRangeList list;
    list.AddRange(new CGXRange(Cells(1, 1, 2, 10)));  // straddles the removed columns
    list.AddRange(new CGXRange(Cells(3, 3, 4, 5)));   // wholly removed
    list.AddRange(new CGXRange(Cells(4, 4, 6, 8)));   // starts inside them
    list.AddRange(new CGXRange(Rows(2, 3)));          // no columns of its own
    list.AddRange(new CGXRange(Invalid(Cols(4, 9)))); // left alone
    // Three columns go and six are left. Columns 1-10 shrink to 1-7 and are cut to 1-6; 4-8 loses
    // 4 and 5, and what remains of it, 6-8, moves to 3-5.
    list.RemoveCols(3, 5, 6);
    EXPECT_EQ(Ranges(list), (std::vector<CGXRange>{Cells(1, 1, 2, 6), Invalid(Cells(3, 3, 4, 5)),
                                                   Cells(4, 3, 6, 5), Rows(2, 3), Invalid(Cols(4, 9))}));
    list.RemoveInvalid();
    // A range that starts exactly at the insertion column moves as a whole, 3-5 to 5-7, while 1-6
    // starts before it and grows to 1-8.
    list.InsertCols(3, 2);
    EXPECT_EQ(Ranges(list), (std::vector<CGXRange>{Cells(1, 1, 2, 8), Cells(4, 5, 6, 7), Rows(2, 3)}));

    CGXRangeList moved;
    moved.AddRange(new CGXRange(Cols(5, 6)));
    moved.AddRange(new CGXRange(Cols(7, 11)));
    moved.AddRange(new CGXRange(Cols(12, 13)));
    moved.AddRange(new CGXRange(Cells(1, 3, 9, 3)));
    // The block 5-6 lands on 10-11, and columns 7-11 close the gap by moving to 5-9. Columns 3 and
    // 12-13 lie outside the stretch and stay.
    moved.MoveCols(5, 6, 10, 100);
    EXPECT_EQ(Ranges(moved),
              (std::vector<CGXRange>{Cols(10, 11), Cols(5, 9), Cols(12, 13), Cells(1, 3, 9, 3)}));
    // Columns 2-9 move up by two, so 5-9 becomes 7-11 and 3 becomes 5. Columns 12-13 do not move
    // but are cut to 12.
    moved.MoveCols(10, 11, 2, 12); // up again; columns from 2 make room; the last column is now 12
    EXPECT_EQ(Ranges(moved),
              (std::vector<CGXRange>{Cols(2, 3), Cols(7, 11), Cols(12, 12), Cells(1, 5, 9, 5)}));
}

TEST(RangeTest, ColumnIntervalsJoinNeighboursAndWholeRowsReachTheLastColumn) {
    CDWordArray starts, ends;
    // Captures the arrays by reference, so each call reads what the latest GetColArray left in
    // them.
    const auto intervals = [&] {
        std::vector<std::pair<DWORD, DWORD>> out;
        for (INT_PTR i = 0; i < starts.GetSize(); ++i) {
            out.emplace_back(starts[i], ends[i]);
        }
        return out;
    };
    CGXRangeList joined;
    joined.AddRange(new CGXRange(Cols(1, 2)));
    joined.AddRange(new CGXRange(Cols(4, 5)));
    joined.AddRange(new CGXRange(Cols(3, 3)));
    ASSERT_TRUE(joined.GetColArray(50, starts, ends, FALSE));
    // Column 3 was added last and still closes the gap between 1-2 and 4-5.
    EXPECT_EQ(intervals(), (std::vector<std::pair<DWORD, DWORD>>{{1, 5}}));

    CGXRangeList apart;
    apart.AddRange(new CGXRange(Cols(5, 6)));
    apart.AddRange(new CGXRange(Cols(1, 2)));
    apart.AddRange(new CGXRange(Cells(9, 8, 9, 9)));
    ASSERT_TRUE(apart.GetColArray(50, starts, ends, FALSE));
    EXPECT_EQ(intervals(), (std::vector<std::pair<DWORD, DWORD>>{{1, 2}, {5, 6}, {8, 9}}));
    ASSERT_TRUE(apart.GetColArray(50, starts, ends, TRUE)) << "whole columns only";
    EXPECT_EQ(intervals(), (std::vector<std::pair<DWORD, DWORD>>{{1, 2}, {5, 6}}));

    apart.AddRange(new CGXRange(Rows(3, 4)));
    ASSERT_TRUE(apart.GetColArray(50, starts, ends, FALSE));
    // A rows range reaches every column from 0 to the given last one, so it swallows the other
    // intervals.
    EXPECT_EQ(intervals(), (std::vector<std::pair<DWORD, DWORD>>{{0, 50}}));

    CGXRangeList invalidOnly;
    invalidOnly.AddRange(new CGXRange(Invalid(Cols(1, 2))));
    // The arrays still hold 0-50 from the call above, so finding them empty afterwards proves that
    // a failed call clears them.
    EXPECT_FALSE(invalidOnly.GetColArray(50, starts, ends, FALSE));
    EXPECT_TRUE(intervals().empty()) << "the arrays are emptied";
    EXPECT_FALSE(CGXRangeList().GetColArray(50, starts, ends, FALSE));
}
