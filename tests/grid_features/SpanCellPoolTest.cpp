/*
 * Checks how a pool of spanned cells stores blocks and finds them again. The horizontal store has
 * an inner array for a row, indexed by column, and the vertical store one for a column, indexed by
 * row; the entries of a span all hold its first column or row, and the other entries hold kNoSpan.
 * A look-up therefore gets the start from the entry itself and the end from how far equal entries
 * run. Inserting, removing and moving lines shifts entries without renumbering the starts they
 * hold. The tests read the stores directly as well as through look-ups, then cover copying, the
 * archive form and the installed pool object.
 */
#include "grid/base/CGXRange.h"
#include "grid_features/CGXSpanCellPool.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using gridtest::Bytes;

namespace {

// Starts from the cell alone, so that a failed look-up, which leaves the range as it was, returns
// that one cell.
CGXRange Lookup(const CGXSpanCellPool& pool, ROWCOL row, ROWCOL col, BOOL* found = nullptr) {
    CGXRange range(row, col, row, col);
    const BOOL result = pool.GetSpanCellsRowCol(row, col, range);
    if (found) {
        *found = result;
    }
    return range;
}

// The entries of one inner array, or {} for a missing one.
std::vector<DWORD> Entries(const CGXDWordArrayPtrArray& store, INT_PTR outer) {
    // A missing array and an empty one both give an empty result; a test that must tell them apart
    // asks GetArray itself.
    std::vector<DWORD> out;
    if (const CDWordArray* inner = store.GetArray(outer)) {
        out.assign(inner->GetData(), inner->GetData() + inner->GetSize());
    }
    return out;
}

constexpr DWORD N = kNoSpan;

} // namespace

TEST(SpanCellPool, BlocksAreStoredOnlyInTheDirectionsTheySpan) {
    CGXSpanCellPool pool;
    // Column 0 lies before the block and gets N; columns 1 to 3 each hold the first column, 1.
    EXPECT_TRUE(pool.SetSpanCellsRowCol(2, 1, 2, 3, TRUE)); // 1 x 3
    EXPECT_EQ(Entries(pool.m_HorzSpans, 2), (std::vector<DWORD>{N, 1, 1, 1}));
    EXPECT_EQ(pool.m_VertSpans.GetSize(), 0);

    CGXSpanCellPool vertical;
    EXPECT_TRUE(vertical.SetSpanCellsRowCol(1, 4, 3, 4, TRUE)); // 3 x 1
    EXPECT_EQ(Entries(vertical.m_VertSpans, 4), (std::vector<DWORD>{N, 1, 1, 1}));
    EXPECT_EQ(vertical.m_HorzSpans.GetSize(), 0);

    CGXSpanCellPool single;
    // One cell spans in neither direction, so the call reports no change and both stores stay
    // empty.
    EXPECT_FALSE(single.SetSpanCellsRowCol(5, 5, 5, 5, TRUE));
    EXPECT_EQ(single.m_HorzSpans.GetSize() + single.m_VertSpans.GetSize(), 0);
}

TEST(SpanCellPool, EveryCellOfABlockLooksUpTheWholeBlock) {
    CGXSpanCellPool pool;
    // This block spans both ways, so a look-up has to join the columns found in one store with the
    // rows found in the other.
    pool.SetSpanCellsRowCol(4, 2, 5, 4, TRUE); // 2 x 3
    for (ROWCOL row = 4; row <= 5; ++row) {
        for (ROWCOL col = 2; col <= 4; ++col) {
            BOOL found = FALSE;
            EXPECT_EQ(Lookup(pool, row, col, &found), CGXRange(4, 2, 5, 4)) << row << "," << col;
            EXPECT_TRUE(found);
        }
    }
    BOOL found = TRUE;
    EXPECT_EQ(Lookup(pool, 6, 2, &found), CGXRange(6, 2, 6, 2));
    EXPECT_FALSE(found);
    // Rows and columns that count as negative are refused, the range untouched.
    CGXRange untouched(1, 1, 1, 1);
    EXPECT_FALSE(pool.GetSpanCellsRowCol(0x80000000, 2, untouched));
    EXPECT_EQ(untouched, CGXRange(1, 1, 1, 1));
    // Only the end row is out of range here, which is enough to refuse the block.
    EXPECT_FALSE(pool.SetSpanCellsRowCol(0, 0, 0x80000000, 1, TRUE));
}

TEST(SpanCellPool, MiddleCellsSeeTheStartAndTheTrueEnd) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(1, 2, 1, 7, TRUE);
    // The entry at column 5 holds the start, 2, but nothing about the end; 7 is the last column
    // with the same value.
    EXPECT_EQ(Lookup(pool, 1, 5), CGXRange(1, 2, 1, 7));
}

TEST(SpanCellPool, ClearingInsideASpanKeepsTheCellsBeforeIt) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(1, 2, 1, 7, TRUE);
    // Columns 6 and 7 lose their entries too: they would go on naming column 2 as their start
    // across the gap. Columns 2 to 4 stay a span, and the array keeps its eight entries.
    EXPECT_TRUE(pool.SetSpanCellsRowCol(1, 5, 1, 5, FALSE));
    EXPECT_EQ(Entries(pool.m_HorzSpans, 1), (std::vector<DWORD>{N, N, 2, 2, 2, N, N, N}));
    EXPECT_EQ(Lookup(pool, 1, 3), CGXRange(1, 2, 1, 4));
    // Nothing to clear: no change, where the row has no entries and where its entry holds no span.
    EXPECT_FALSE(pool.SetSpanCellsRowCol(3, 1, 3, 1, FALSE));
    EXPECT_FALSE(pool.SetSpanCellsRowCol(1, 6, 1, 6, FALSE));
    EXPECT_EQ(Entries(pool.m_HorzSpans, 1), (std::vector<DWORD>{N, N, 2, 2, 2, N, N, N}));
}

TEST(SpanCellPool, ANewSpanCutsTheRestOfTheOlderSpanItOverlaps) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(0, 0, 0, 5, TRUE);
    // Columns 4 and 5 still named column 0 as their start, from which the new span now separates
    // them, so they are cleared, while columns 0 and 1 remain a shorter span.
    pool.SetSpanCellsRowCol(0, 2, 0, 3, TRUE);
    EXPECT_EQ(Entries(pool.m_HorzSpans, 0), (std::vector<DWORD>{0, 0, 2, 2, N, N}));
    EXPECT_EQ(Lookup(pool, 0, 0), CGXRange(0, 0, 0, 1));
}

TEST(SpanCellPool, RowsAreInsertedRemovedAndMovedInBothStores) {
    CGXSpanCellPool pool;
    for (ROWCOL row = 0; row < 10; ++row) {
        // Row r gets an inner array of r + 2 entries, so the length tells which row it was after
        // the moves.
        pool.SetSpanCellsRowCol(row, 0, row, row + 1, TRUE); // row r spans columns 0..r+1
    }
    // A span of one column goes to the vertical store alone and leaves the lengths above
    // unchanged.
    pool.SetSpanCellsRowCol(0, 20, 9, 20, TRUE); // column 20 spans rows 0..9
    const auto widthOf = [&](INT_PTR row) { return static_cast<DWORD>(Entries(pool.m_HorzSpans, row).size()); };

    // The last argument is where the first moved row stands afterwards, not the row it is put
    // before: rows 4 to 7 close up to 2 to 5.
    EXPECT_TRUE(pool.MoveRows(2, 3, 6));
    std::vector<DWORD> widths;
    for (INT_PTR row = 0; row < 10; ++row) {
        widths.push_back(widthOf(row));
    }
    // Old rows 2 and 3 (widths 4 and 5) now stand at 6 and 7.
    EXPECT_EQ(widths, (std::vector<DWORD>{2, 3, 6, 7, 8, 9, 4, 5, 10, 11}));
    EXPECT_TRUE(pool.MoveRows(6, 7, 2));
    widths.clear();
    for (INT_PTR row = 0; row < 10; ++row) {
        widths.push_back(widthOf(row));
    }
    EXPECT_EQ(widths, (std::vector<DWORD>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Two rows are put in at row 1, so old row 1 with its three entries now stands at 3. In column
    // 20 the gap is filled with N, and the entries below it still hold 0.
    EXPECT_TRUE(pool.InsertRows(1, 2));
    EXPECT_EQ(widthOf(1), 0u);
    EXPECT_EQ(widthOf(3), 3u);
    EXPECT_EQ(Entries(pool.m_VertSpans, 20), (std::vector<DWORD>{0, N, N, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // An end far past the last row removes everything from row 4 on.
    EXPECT_TRUE(pool.RemoveRows(4, 0xFFFFFFFE));
    EXPECT_EQ(pool.m_HorzSpans.GetSize(), 4);
    EXPECT_EQ(Entries(pool.m_VertSpans, 20), (std::vector<DWORD>{0, N, N, 0}));
    // Four arrays are left, 0 to 3, so a removal starting at 4 finds nothing.
    EXPECT_FALSE(pool.m_HorzSpans.RemoveArrays(4, 9));
    EXPECT_FALSE(pool.MoveRows(0x80000000, 1, 2));
}

// Rows put in at a row take room in every inner array that reaches that row, one ending exactly there too;
// an array ending before it has no entry to move and stays as it is.
TEST(SpanCellPool, InsertedRowsShiftTheArraysThatReachThem) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(0, 1, 2, 1, TRUE); // column 1: rows 0..2, its array ends at row 2
    pool.SetSpanCellsRowCol(0, 2, 1, 2, TRUE); // column 2: rows 0..1, its array ends before row 2
    EXPECT_TRUE(pool.InsertRows(2, 1));
    EXPECT_EQ(Entries(pool.m_VertSpans, 1), (std::vector<DWORD>{0, 0, N, 0}));
    EXPECT_EQ(Entries(pool.m_VertSpans, 2), (std::vector<DWORD>{0, 0}));
}

TEST(SpanCellPool, ColumnOperationsTakeTheStoresTheOtherWayRound) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(0, 1, 0, 3, TRUE);
    pool.SetSpanCellsRowCol(2, 5, 4, 5, TRUE);
    // One column is put in at 0: the row arrays each gain an entry, while the column arrays move
    // up as a whole, from 5 to 6. The horizontal entries keep the value 1 though they now stand at
    // columns 2 to 4.
    EXPECT_TRUE(pool.InsertCols(0, 1));
    EXPECT_EQ(Entries(pool.m_HorzSpans, 0), (std::vector<DWORD>{N, N, 1, 1, 1}));
    EXPECT_EQ(Entries(pool.m_VertSpans, 6), (std::vector<DWORD>{N, N, 2, 2, 2}));
    // The second argument is a last column here, not a count as in InsertCols: columns 0 and 1
    // both go, and the array at 6 moves to 4.
    EXPECT_TRUE(pool.RemoveCols(0, 1));
    EXPECT_EQ(Entries(pool.m_HorzSpans, 0), (std::vector<DWORD>{1, 1, 1}));
    EXPECT_EQ(Entries(pool.m_VertSpans, 4), (std::vector<DWORD>{N, N, 2, 2, 2}));
    // An empty store refuses.
    CGXSpanCellPool empty;
    EXPECT_FALSE(empty.InsertCols(0, 1));
    EXPECT_FALSE(empty.MoveCols(0, 1, 3));
}

TEST(SpanCellPool, AssigningCopiesDeeplyAndFillsNullArrays) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(3, 0, 3, 2, TRUE);
    // Assigning a pool to itself must not empty it before copying.
    pool.Assign(pool);
    EXPECT_EQ(Entries(pool.m_HorzSpans, 3), (std::vector<DWORD>{0, 0, 0}));

    CGXSpanCellPool copy;
    // Old contents that the assignment must replace: row 0 ends with no entries instead of ten.
    copy.SetSpanCellsRowCol(0, 0, 0, 9, TRUE);
    copy.Assign(pool);
    ASSERT_EQ(copy.m_HorzSpans.GetSize(), 4);
    for (INT_PTR row = 0; row < 3; ++row) {
        ASSERT_NE(copy.m_HorzSpans.GetArray(row), nullptr);
        EXPECT_EQ(copy.m_HorzSpans.GetArray(row)->GetSize(), 0);
    }
    // Different addresses show that the two pools share no inner array.
    EXPECT_NE(copy.m_HorzSpans.GetArray(3), pool.m_HorzSpans.GetArray(3));
    EXPECT_EQ(Lookup(copy, 3, 1), CGXRange(3, 0, 3, 2));
}

TEST(SpanCellPool, ArchiveFormRoundTripsAndKeepsNullArrays) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(1, 0, 1, 1, TRUE);
    const Bytes bytes = gridtest::Store([&](CArchive& ar) { pool.Serialize(ar); });
    // Numbers are stored low byte first. An array is its index in four bytes, its count in two and
    // its entries in four each; row 0 has no array and is left out, which is how it comes back as
    // null.
    const Bytes expected = {
        1, 0, 2, 0, 0, 0,                        // horizontal: version, size 2
        1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, // index 1, two entries 0 0
        0xFF, 0xFF, 0xFF, 0xFF,                  // end
        1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, // vertical: version, size 0, end
    };
    EXPECT_EQ(bytes, expected) << gridtest::FirstDifference(bytes, expected);

    CGXSpanCellPool read;
    // Loading must replace this block in both stores, not add to it.
    read.SetSpanCellsRowCol(0, 0, 5, 5, TRUE);
    EXPECT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    EXPECT_EQ(read.m_HorzSpans.GetSize(), 2);
    EXPECT_EQ(read.m_HorzSpans.GetArray(0), nullptr);
    EXPECT_EQ(Lookup(read, 1, 0), CGXRange(1, 0, 1, 1));
    EXPECT_EQ(read.m_VertSpans.GetSize(), 0);
}

TEST(SpanCellPool, DamagedArchivesAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // With size 1 the sole index allowed is 0, so 1 is refused; with size 3 index 1 is allowed,
    // and only its second appearance is an error. The same bytes cut off after the first array run
    // into the end of the file instead.
    const Case cases[] = {
        {"version 2", {2, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}, CArchiveException::badSchema},
        {"index beyond the size", {1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}, CArchiveException::badIndex},
        {"index twice", {1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, CArchiveException::badIndex},
        {"no end marker", {1, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0}, CArchiveException::endOfFile},
        {"a size past the load budget", {1, 0, 0xFF, 0xFF, 0xFF, 0x7F}, CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        CGXSpanCellPool pool;
        EXPECT_EQ(gridtest::LoadCause(c.bytes, [&](CArchive& ar) { pool.Serialize(ar); }), c.cause) << c.what;
    }
}

TEST(SpanCellPool, InstallerFillsTheEmptySlotOnce) {
    GridLibraryState& state = GridLibraryState::Instance();
    InstallSpanCellPool();
    CGXAbstractSpanCellPoolImp* installed = state.spanCellPoolImp;
    ASSERT_NE(installed, nullptr);
    // A second installation must keep the first object, as pointers to it may already be held.
    InstallSpanCellPool();
    EXPECT_EQ(state.spanCellPoolImp, installed);

    // The pool and its clone belong to the caller, who deletes both below.
    CObject* pool = installed->CreatePool();
    static_cast<CGXSpanCellPool*>(pool)->SetSpanCellsRowCol(0, 0, 0, 1, TRUE);
    CObject* clone = installed->ClonePool(pool);
    installed->MoveCols(clone, 0, 1, 4);
    // A null pool is accepted and nothing is done.
    installed->MoveCols(nullptr, 0, 1, 4);
    // The entries move with their columns and keep their values.
    EXPECT_EQ(Entries(static_cast<CGXSpanCellPool*>(clone)->m_HorzSpans, 0), (std::vector<DWORD>{N, N, N, N, 0, 0}));
    // The original still has its span at columns 0 and 1, so the clone shares no entries with it.
    EXPECT_EQ(Lookup(*static_cast<CGXSpanCellPool*>(pool), 0, 1), CGXRange(0, 0, 0, 1));
    delete clone;
    delete pool;
}

TEST(SpanCellPool, MovedColumnsTakeTheirDownwardSpansAlong) {
    CGXSpanCellPool pool;
    pool.SetSpanCellsRowCol(0, 1, 0, 3, TRUE);
    pool.SetSpanCellsRowCol(2, 5, 4, 5, TRUE);
    // Column 5 goes to the front and columns 0 to 4 move one to the right, so place 5 now has old
    // column 4, which holds no span. The entries name rows, so they remain right after a move of
    // columns.
    EXPECT_TRUE(pool.MoveCols(5, 5, 0));
    EXPECT_EQ(Entries(pool.m_VertSpans, 0), (std::vector<DWORD>{N, N, 2, 2, 2}));
    EXPECT_EQ(Entries(pool.m_VertSpans, 5), (std::vector<DWORD>{}));
    EXPECT_EQ(Lookup(pool, 3, 0), CGXRange(2, 0, 4, 0));
}
