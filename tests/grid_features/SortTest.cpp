// Sorting rows and columns: keys detected as numbers, dates or texts, equal rows keeping their order, letter
// case ignored unless asked, a header double-clicked twice reversing the order, undo and redo, base styles
// travelling with their rows, and an order that is no permutation refused.
#include "grid/param/CGXData.h"
#include "grid_features/CGXGridSortImp.h"
#include "tests/grid_features/EditingTestSupport.h"

#include <functional>
#include <string>

namespace gridtest {
namespace {

// Each test fills columns from row 1 down, sorts through the grid and compares the texts read
// back. The one keys member is handed to the sort by reference, so a test can see what the sort
// wrote into it, and every call of Key replaces the key of the call before.
struct SortTest : DefaultLibraryStarted, EditingFixture {
    // Column col of rows 1.. gets the texts.
    void Column(ROWCOL col, std::initializer_list<const char16_t*> texts) {
        ROWCOL row = 1;
        for (const char16_t* text : texts) {
            Set(row++, col, text);
        }
        // The filling must leave nothing to undo, so that the first Undo after a sort takes back
        // the sort itself.
        ForgetHistory();
    }
    // Rows are joined by a slash; a Block of several columns joins those by a bar.
    std::u16string Rows(ROWCOL col, ROWCOL last) { return Block(1, col, last, col); }
    // One key, kept for a look at what the sort made of it.
    CGXSortInfoArray& Key(ROWCOL key, DWORD type = SortKey::kAutodetect, BOOL descending = FALSE) {
        // Drops the type an earlier sort wrote into its key along with that key, so detection
        // starts afresh.
        keys.SetSize(0);
        keys.Add(SortKey{key, type, static_cast<DWORD>(descending), 0, 0, 0, 0});
        return keys;
    }
    void SortRows(ROWCOL last, CGXSortInfoArray& sortKeys) { grid.SortRows(CGXRange().SetRows(1, last), sortKeys); }
    CGXSortInfoArray keys;
};

TEST_F(SortTest, KeysAreDetectedAsNumbersDatesOrTexts) {
    Column(2, {u"10", u"9", u"100"});
    SortRows(3, Key(2));
    EXPECT_EQ(Rows(2, 3), u"9/10/100");
    EXPECT_EQ(keys[0].sortType, static_cast<DWORD>(SortKey::kNumeric)) << "the detected type is kept";

    // As numbers 9 would come before 10; as texts 10 comes first, because the character 1 sorts
    // before 9.
    Column(3, {u"10", u"9", u"abc"});
    SortRows(3, Key(3));
    EXPECT_EQ(Rows(3, 3), u"10/9/abc") << "one text makes the key a text key";

    // Time order and text order differ here: as texts, 1/2/2001 would come before 12/31/1990. The
    // leading slash of the result is the empty cell in row 1, as 0 lies before all three dates.
    Column(4, {u"3/14/1995", u"", u"12/31/1990", u"1/2/2001"});
    SortRows(4, Key(4));
    EXPECT_EQ(Rows(4, 4), u"/12/31/1990/3/14/1995/1/2/2001") << "dates in time order; an empty cell counts 0";

    // The values are 1500.5, -2, 1000 and 20, so a separator or exponent misread would change the
    // order.
    Column(5, {u"1,500.5", u"-2", u"1e3", u"20"});
    SortRows(4, Key(5, SortKey::kAutodetect, TRUE));
    EXPECT_EQ(Rows(5, 4), u"1,500.5/1e3/20/-2") << "descending numbers with separators and exponents";

    // The text is not worked out as a difference: a value of 8 would put it last, while 0 puts it
    // before 3 and 5.
    Column(6, {u"5", u"9 - 1", u"3"});
    SortRows(3, Key(6, SortKey::kNumeric));
    EXPECT_EQ(Rows(6, 3), u"9 - 1/3/5") << "a numeric key that reads as no whole number counts 0";
}

TEST_F(SortTest, EqualKeysKeepTheirOrderAndLetterCaseCountsOnlyWhenAsked) {
    Column(2, {u"b", u"a", u"B", u"a"});
    // Numbers the rows as entered, so that column 3 shows after a sort where each row went.
    Column(3, {u"1", u"2", u"3", u"4"});
    SortRows(4, Key(2, SortKey::kText));
    EXPECT_EQ(Rows(3, 4), u"2/4/1/3") << "a a b B: equal rows in their old order";
    EXPECT_EQ(Rows(2, 4), u"a/a/b/B");
    // Descending is not the ascending result read backwards, which would give 3/1/4/2 in column 3:
    // equal rows still keep 1 before 3 and 2 before 4.
    SortRows(4, Key(2, SortKey::kText, TRUE));
    EXPECT_EQ(Rows(2, 4), u"b/B/a/a") << "descending: b and B still equal";
    EXPECT_EQ(Rows(3, 4), u"1/3/2/4");
    CGXSortInfoArray& two = Key(2, SortKey::kText);
    // A descending second key: the two a rows come as 4, 2 and the two b rows as 3, 1. The
    // reference is to keys itself, so another call of Key would drop both.
    two.Add(SortKey{3, SortKey::kNumeric, 1, 0, 0, 0, 0});
    SortRows(4, two);
    EXPECT_EQ(Rows(3, 4), u"4/2/3/1") << "the second key orders the rows the first finds equal";
}

TEST_F(SortTest, EqualKeysKeepTheirOrderInALongColumn) {
    constexpr ROWCOL kRows = 40; // long enough that an unstable sort would reorder equal keys
    grid.SetRowCount(kRows);
    std::u16string xs;
    std::u16string ys;
    for (ROWCOL row = 1; row <= kRows; ++row) {
        // Rows 1, 4, 7 and so on to 40 get y and the others x, so equal keys lie scattered. The
        // expected result is 2/3/5/6 up to 39, followed by 1/4/7 up to 40.
        const bool x = row % 3 != 1;
        const std::string digits = std::to_string(row);
        const std::u16string number(digits.begin(), digits.end());
        Set(row, 2, x ? u"x" : u"y");
        Set(row, 3, number.c_str());
        (x ? xs : ys) += (x ? xs : ys).empty() ? number : u"/" + number;
    }
    ForgetHistory();
    SortRows(kRows, Key(2, SortKey::kText));
    EXPECT_EQ(Rows(3, kRows), xs + u"/" + ys);
}

TEST_F(SortTest, ADoubleClickedHeaderSortsAscendingThenDescending) {
    grid.GetParam()->m_bSortRowsByColHeader = TRUE;
    Column(2, {u"b", u"c", u"a"});
    Column(3, {u"2", u"3", u"1"});
    // Leaves just the three filled rows, so that no empty row takes part in the sort.
    grid.SetRowCount(3);
    ForgetHistory();
    EXPECT_TRUE(grid.OnLButtonDblClkRowCol(0, 2, 0, POINT{}));
    EXPECT_EQ(Rows(2, 3), u"a/b/c");
    EXPECT_TRUE(grid.OnLButtonDblClkRowCol(0, 2, 0, POINT{}));
    EXPECT_EQ(Rows(2, 3), u"c/b/a");
    EXPECT_TRUE(grid.OnLButtonDblClkRowCol(0, 2, 0, POINT{}));
    EXPECT_EQ(Rows(2, 3), u"a/b/c");
    // Leaves column 2 descending and with it column 3 at 3/2/1, so that 1/2/3 can come only from
    // the sort by column 3.
    EXPECT_TRUE(grid.OnLButtonDblClkRowCol(0, 2, 0, POINT{}));
    EXPECT_TRUE(grid.OnLButtonDblClkRowCol(0, 3, 0, POINT{}));
    EXPECT_EQ(Rows(3, 3), u"1/2/3") << "another column starts ascending";

    EXPECT_FALSE(grid.OnLButtonDblClkRowCol(2, 0, 0, POINT{})) << "sorting columns by a row header is off";
    grid.GetParam()->m_bSortColsByRowHeader = TRUE;
    // Row 1 now reads z, y, 1, the 1 having come there with the sort by column 3; ascending order
    // turns the three columns round.
    Set(1, 1, u"z");
    Set(1, 2, u"y");
    grid.SetColCount(3);
    EXPECT_TRUE(grid.OnLButtonDblClkRowCol(1, 0, 0, POINT{}));
    EXPECT_EQ(Block(1, 1, 1, 3), u"1|y|z");
}

TEST_F(SortTest, ASortOfRowsTakesTheCurrentCellToTheFirstRowAndOneOfColumnsOneColumnLeft) {
    grid.SetRowCount(3);
    grid.SetColCount(4);
    Column(2, {u"b", u"c", u"a"});
    struct Case {
        const char* what;
        // Run in the loop and not while the table is built, because both keys live in the one keys
        // member and the second call of Key drops the first key.
        std::function<void()> sort;
        ROWCOL row;
        ROWCOL col;
    } cases[] = {
        {"rows", [&] { grid.SortRows(CGXRange().SetTable(), Key(2)); }, 1, 3},
        {"columns", [&] { grid.SortCols(CGXRange().SetTable(), Key(1)); }, 2, 2},
    };
    for (const Case& c : cases) {
        // Both cases start from 2,3, as the sort before has moved the current cell.
        ASSERT_TRUE(grid.SetCurrentCell(2, 3));
        c.sort();
        ROWCOL row = 0;
        ROWCOL col = 0;
        ASSERT_TRUE(grid.GetCurrentCell(row, col)) << c.what;
        EXPECT_EQ(row, c.row) << c.what;
        EXPECT_EQ(col, c.col) << c.what;
    }
}

TEST_F(SortTest, AGridOfOneDataRowIsNotSortedAndItsCurrentCellStays) {
    grid.SetRowCount(1);
    Set(1, 2, u"b");
    Set(1, 3, u"a");
    ASSERT_TRUE(grid.SetCurrentCell(1, 3));
    // Forgets the two texts just set, so that an entry in the undo list could come only from the
    // sort.
    ForgetHistory();
    grid.SortRows(CGXRange().SetTable(), Key(2));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(col, 3u);
    EXPECT_TRUE(UndoList().IsEmpty());
}

TEST_F(SortTest, UndoPutsTheOldOrderBackAndBaseStylesTravelWithTheirRows) {
    Column(2, {u"c", u"a", u"b"});
    CGXStyle marked;
    marked.SetInterior(CGXBrushValue().SetColor(RGB(0, 255, 0)));
    // A style set on whole rows is kept as the row's base style, read below at column 0. Row 1
    // holds c, which the sort takes to row 3.
    grid.SetStyleRange(CGXRange().SetRows(1, 1), &marked);
    ForgetHistory();
    SortRows(3, Key(2));
    EXPECT_EQ(Rows(2, 3), u"a/b/c");
    EXPECT_EQ(LastUndoName(), u"Sort Rows");
    CGXStyle base;
    EXPECT_TRUE(grid.GetParam()->GetData()->GetStyle(3, 0, base, kMergeCopy, CGXData::kBaseStyleKind))
        << "row c's base style went with it to row 3";
    EXPECT_FALSE(grid.GetParam()->GetData()->GetStyle(1, 0, base, kMergeCopy, CGXData::kBaseStyleKind));

    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Rows(2, 3), u"c/a/b");
    EXPECT_TRUE(grid.GetParam()->GetData()->GetStyle(1, 0, base, kMergeCopy, CGXData::kBaseStyleKind));
    ASSERT_TRUE(grid.Redo());
    EXPECT_EQ(Rows(2, 3), u"a/b/c");

    grid.SetStyleRange(CGXRange(1, 4, 3, 4), &marked);
    ForgetHistory();
    Set(1, 1, u"3");
    Set(1, 3, u"1");
    Set(1, 4, u"2");
    // Without this the Undo below could not be told from one that takes back a text set just
    // before.
    ForgetHistory();
    // For a sort of columns the key names a row: row 1 reads 3, a, 1, 2.
    grid.SortCols(CGXRange().SetCols(1, 4), Key(1));
    EXPECT_EQ(Block(1, 1, 1, 4), u"1|2|3|a") << "columns by their first row; the text last";
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(Block(1, 1, 1, 4), u"3|a|1|2");
}

TEST_F(SortTest, AnOrderThatIsNoPermutationMovesNothing) {
    Column(2, {u"x", u"y", u"z"});
    CDWordArray order;
    // The order counts from 0 within the moved rows. Here 0 stands twice and 1 is missing.
    for (DWORD i : {0u, 0u, 2u}) {
        order.Add(i);
    }
    EXPECT_FALSE(grid.MoveDataRows(CGXRange().SetRows(1, 3), order));
    EXPECT_EQ(Rows(2, 3), u"x/y/z");
    // Now no entry is repeated, but 3 lies outside 0 to 2.
    order[1] = 3;
    EXPECT_FALSE(grid.MoveDataRows(CGXRange().SetRows(1, 3), order));
    // The order becomes 2, 1, 0, a true permutation, which turns the rows round.
    order[1] = 1;
    order[0] = 2;
    order[2] = 0;
    EXPECT_TRUE(grid.MoveDataRows(CGXRange().SetRows(1, 3), order));
    EXPECT_EQ(Rows(2, 3), u"z/y/x");
}

} // namespace
} // namespace gridtest
