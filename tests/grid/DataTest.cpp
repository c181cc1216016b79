/*
 * Checks the cell store of the grid: styles kept by row and column, base styles for whole rows and
 * columns, and the row and column counts. Cells are filled with one-letter values and read back as
 * a string, so that a shift, a loss or a leftover shows as a changed letter. Base styles live at
 * column 0 for a row and at row 0 for a column, under a kind of their own, and must move along
 * with the cells. The last test adds a number parser to the library state, through which a stored
 * text can be marked as a number.
 */
#include "grid/param/CGXData.h"
#include "grid/runtime/GridFeatureInterfaces.h"
#include "grid/runtime/GridLibraryState.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The values of column 1, rows 1..n, "-" for a row without a stored cell.
std::u16string Column1(const CGXData& data) {
    std::u16string out;
    for (ROWCOL row = 1; row <= data.GetRowCount(); ++row) {
        CGXStyle style;
        // A stored style with no value adds nothing to the string, while a missing cell adds "-";
        // the two cases stay distinguishable.
        out += data.GetStyle(row, 1, style, kMergeCopy, 0) ? std::u16string(style.GetValue()) : u"-";
    }
    return out;
}

// Puts one letter per row in column 1 and leaves column 2 without cells. It sets the counts but
// does not clear first, so on a used object it only overwrites.
void Fill(CGXData& data, const char16_t* values) {
    data.SetColCount(2);
    data.SetRowCount(static_cast<ROWCOL>(std::u16string(values).size()));
    for (ROWCOL row = 1; values[row - 1]; ++row) {
        CGXStyle style;
        style.SetValue(std::u16string(1, values[row - 1]).c_str());
        data.StoreStyle(row, 1, &style, kMergeOverride, 0);
    }
}

} // namespace

TEST(DataTest, RowsMoveWithTheirStylesAndCountsFollow) {
    CGXData data;
    Fill(data, u"abcde");
    // The arguments are the first new row and how many to insert, whereas RemoveRows takes the
    // first and the last row: 2, 3 removes two rows.
    data.InsertRows(2, 2);
    EXPECT_EQ(Column1(data), u"a--bcde");
    data.RemoveRows(2, 3);
    EXPECT_EQ(Column1(data), u"abcde");
    // The target is the row where the first moved row ends up, counted after the move.
    data.MoveRows(1, 2, 4); // a and b go to rows 4 and 5
    EXPECT_EQ(Column1(data), u"cdeab");
    data.RemoveRows(4, 99);
    EXPECT_EQ(Column1(data), u"cde") << "removing past the end stops at the last row";
    // A range wholly past the end counts as success and changes nothing.
    EXPECT_TRUE(data.RemoveRows(10, 12));
    EXPECT_EQ(data.GetRowCount(), 3u);
    data.SetRowCount(1);
    EXPECT_EQ(Column1(data), u"c");

    CGXStyle style;
    EXPECT_FALSE(data.GetStyle(1, 3, style, kMergeCopy, 0)) << "beyond the columns";
    style.SetValue(u"x");
    // Excluding takes the value out of the stored style but keeps the cell; storing a null style,
    // as below, removes the cell itself.
    ASSERT_TRUE(data.StoreStyle(1, 1, &style, kMergeExclude, 0));
    EXPECT_EQ(Column1(data), u"") << "excluding the value leaves an empty style";
    ASSERT_TRUE(data.StoreStyle(1, 1, nullptr, kMergeOverride, 0));
    EXPECT_EQ(Column1(data), u"-");

    // Rows cut off take their cells with them: grown back by a count or by a store past the end, the
    // rows are empty.
    Fill(data, u"abcde");
    data.SetRowCount(2);
    data.SetRowCount(3);
    EXPECT_EQ(Column1(data), u"ab-");
    style.SetValue(u"x");
    ASSERT_TRUE(data.StoreStyle(5, 1, &style, kMergeOverride, 0));
    EXPECT_EQ(Column1(data), u"ab--x");
}

// Columns are inserted, removed and moved in every row that has cells, and with their base styles.
TEST(DataTest, ColumnsMoveInEveryRowWithTheirBaseStyles) {
    CGXData data;
    const char16_t* rows[] = {u"abc", u"def"};
    for (ROWCOL row = 1; row <= 2; ++row) {
        for (ROWCOL col = 1; col <= 3; ++col) {
            CGXStyle style;
            style.SetValue(std::u16string(1, rows[row - 1][col - 1]).c_str());
            data.StoreStyle(row, col, &style, kMergeOverride, 0);
        }
    }
    CGXStyle base;
    base.SetValue(u"B");
    // The base style starts on column 3, the one holding c and f, and should follow it: to 4 after
    // the insertion, to 2 after two columns go, and to 1 after the move.
    data.StoreStyle(0, 3, &base, kMergeOverride, CGXData::kBaseStyleKind);
    const auto row = [&](ROWCOL r) {
        std::u16string out;
        for (ROWCOL col = 1; col <= data.GetColCount(); ++col) {
            CGXStyle style;
            out += data.GetStyle(r, col, style, kMergeCopy, 0) ? std::u16string(style.GetValue()) : u"-";
        }
        return out;
    };
    const auto baseColumn = [&] {
        for (ROWCOL col = 1; col <= data.GetColCount(); ++col) {
            CGXStyle style;
            if (data.GetStyle(0, col, style, kMergeCopy, CGXData::kBaseStyleKind)) {
                return col;
            }
        }
        // 0 means that no column has a base style, as real columns start at 1.
        return ROWCOL(0);
    };

    data.InsertCols(2, 1);
    EXPECT_EQ(data.GetColCount(), 4u);
    EXPECT_EQ(row(1), u"a-bc");
    EXPECT_EQ(row(2), u"d-ef");
    EXPECT_EQ(baseColumn(), 4u);
    data.RemoveCols(1, 2);
    EXPECT_EQ(data.GetColCount(), 2u);
    EXPECT_EQ(row(1), u"bc");
    EXPECT_EQ(row(2), u"ef");
    EXPECT_EQ(baseColumn(), 2u);
    data.MoveCols(1, 1, 2);
    EXPECT_EQ(row(1), u"cb");
    EXPECT_EQ(row(2), u"fe");
    EXPECT_EQ(baseColumn(), 1u);
}

TEST(DataTest, BaseStylesOfRowsAndColumns) {
    CGXData data;
    Fill(data, u"ab");
    CGXStyle base;
    base.SetReadOnly(TRUE);
    ASSERT_TRUE(data.StoreStyle(2, 0, &base, kMergeOverride, CGXData::kBaseStyleKind));
    ASSERT_TRUE(data.StoreStyle(0, 2, &base, kMergeOverride, CGXData::kBaseStyleKind));
    CGXStyle out;
    EXPECT_TRUE(data.GetStyle(2, 0, out, kMergeCopy, CGXData::kBaseStyleKind));
    EXPECT_TRUE(out.GetReadOnly());
    EXPECT_TRUE(data.GetStyle(0, 2, out, kMergeCopy, CGXData::kBaseStyleKind));
    EXPECT_FALSE(data.GetStyle(1, 0, out, kMergeCopy, CGXData::kBaseStyleKind));
    // Inserting before row 1 pushes the base style from row 2 to row 3.
    data.InsertRows(1, 1);
    EXPECT_TRUE(data.GetStyle(3, 0, out, kMergeCopy, CGXData::kBaseStyleKind))
        << "the row base style moved down";

    CGXData copy;
    copy = data;
    EXPECT_EQ(Column1(copy), Column1(data));
    EXPECT_TRUE(copy.GetStyle(0, 2, out, kMergeCopy, CGXData::kBaseStyleKind));
}

TEST(DataTest, StoringBeyondTheCountsGrowsThemAndExcludingFromAnEmptyCellStoresNothing) {
    CGXData data;
    Fill(data, u"abcdefghij");
    CGXStyle style;
    style.SetValue(u"t");
    ASSERT_TRUE(data.StoreStyle(20, 4, &style, kMergeOverride, 0));
    EXPECT_EQ(data.GetRowCount(), 20u);
    EXPECT_EQ(data.GetColCount(), 4u);
    CGXStyle out;
    ASSERT_TRUE(data.GetStyle(20, 4, out, kMergeCopy, 0));
    EXPECT_EQ(out.GetValue(), u"t");

    // Nothing is stored at (5, 2), so the exclusion succeeds without creating an empty cell there.
    ASSERT_TRUE(data.StoreStyle(5, 2, &style, kMergeExclude, 0));
    EXPECT_FALSE(data.GetStyle(5, 2, out, kMergeCopy, 0));

    CGXStyle untouched;
    untouched.SetValue(u"kept");
    // A failed read must leave the caller's style untouched, even with the copy mode.
    EXPECT_FALSE(data.GetStyle(21, 1, untouched, kMergeCopy, 0));
    EXPECT_EQ(untouched.GetValue(), u"kept");

    // Clearing drops the cells but keeps the grown counts of 20 and 4.
    data.DeleteContents();
    EXPECT_EQ(data.GetRowCount(), 20u);
    EXPECT_EQ(data.GetColCount(), 4u);
    EXPECT_FALSE(data.GetStyle(20, 4, out, kMergeCopy, 0));
}

namespace {

// Takes a text as a number when it reads whole as one.
struct WholeNumbers : CGXAbstractNumberFormattingImp {
    CString FormatNumber(const CGXStyle&, LPCTSTR value, int, int, int) override { return value; }
    BOOL ParseNumber(LPCTSTR text, double* value, int*, int*) override {
        const std::u16string s(text);
        char* end = nullptr;
        const std::string ascii(s.begin(), s.end());
        const double read = std::strtod(ascii.c_str(), &end);
        if (value) {
            *value = read;
        }
        // strtod stops at the first character it can't use, so "12a" leaves the end at "a" and is
        // refused. An empty text also ends at the terminator, hence the separate check.
        return !ascii.empty() && *end == '\0';
    }
};

} // namespace

// Only the number-detecting kind marks a numeric value text as a number.
TEST(DataTest, ANumericValueIsMarkedANumberOnlyWhenStoredToBeDetected) {
    // The parser is reached through the library state, so it must be installed before a value is
    // stored for detection.
    InstallAppFeature<WholeNumbers>(GridLibraryState::Instance().numberFormattingImp);
    CGXData data;
    Fill(data, u"ab");
    const struct {
        const char16_t* value;
        int kind;
        bool number;
    } cases[] = {{u"12.5", CGXData::kDetectNumberKind, true},
                 {u"12.5", 0, false},
                 {u"12a", CGXData::kDetectNumberKind, false}};
    for (const auto& c : cases) {
        CGXStyle style;
        style.SetValue(c.value);
        // Empties the cell first, so that the number type from the first case can't carry over
        // into the second, which stores the same text without detection.
        ASSERT_TRUE(data.StoreStyle(1, 1, nullptr, kMergeOverride, 0));
        ASSERT_TRUE(data.StoreStyle(1, 1, &style, kMergeOverride, c.kind));
        CGXStyle out;
        ASSERT_TRUE(data.GetStyle(1, 1, out, kMergeCopy, 0));
        EXPECT_EQ(out.GetValueType() == kValueNumber, c.number) << c.kind;
    }
}
