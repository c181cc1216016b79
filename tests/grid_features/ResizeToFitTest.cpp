// Resize to fit with a fixed-pitch font: an empty row gets one line, wrapped text as many lines as it breaks
// into, text with line breaks but no wrapping one line high and as wide as its widest line; flag 8 never
// shrinks; the height stops at what the window leaves below the frozen rows; a covered range counts at its
// last row; one undo step puts every size back.
#include "grid/engine/CGXControl.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/framework/CDC.h"
#include "tests/grid_features/EditingTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

struct ResizeToFitTest : EditingFixture {
    void SetUp() override {
        EditingFixture::SetUp();
        CGXStyle courier;
        courier.SetFont(CGXFont().SetFaceName(u"Courier New").SetSize(10));
        grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, courier);
        CClientDC dc(&grid);
        grid.PrepareDC(&dc);
        const CGXStyle& standard = grid.GetStandardStyle();
        CFont* old = grid.LoadFont(&dc, &standard, nullptr);
        TEXTMETRICW metrics{};
        dc.GetTextMetricsW(&metrics);
        line = metrics.tmHeight + metrics.tmExternalLeading;
        extentOfLonger = dc.GetTextExtent(CString(u"longer")).cx;
        if (old) {
            dc.SelectObject(old);
        }
        edit = grid.GetRegisteredControl(standard.GetControlId());
        ASSERT_NE(edit, nullptr);
        // What the cell adds around its text.
        border = edit->AddBorderSize(0, 0, standard);
        ForgetHistory();
    }
    // The height of a cell of n lines.
    int Lines(int n) const { return n * line + 1 + border.cy; }
    void SetWrapped(ROWCOL row, ROWCOL col, const char16_t* text, BOOL wrap) {
        CGXStyle style;
        style.SetValue(text).SetWrapText(wrap);
        grid.SetStyleRange(CGXRange(row, col, row, col), &style);
    }

    int line = 0;
    int extentOfLonger = 0;
    CSize border;
    CGXControl* edit = nullptr;
};

TEST_F(ResizeToFitTest, RowsGetTheLinesTheirCellsNeed) {
    ASSERT_GT(line, 5);
    SetWrapped(3, 2, u"a\nlonger\nb", FALSE);
    SetWrapped(4, 2, u"a\nlonger\nb", TRUE);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(2, 4)));
    EXPECT_EQ(grid.GetRowHeight(2), Lines(1)) << "empty cells: one line of the font";
    EXPECT_EQ(grid.GetRowHeight(3), Lines(1)) << "line breaks without WrapText: one line";
    EXPECT_EQ(grid.GetRowHeight(4), Lines(3));
}

TEST_F(ResizeToFitTest, ColumnsGetTheirWidestLine) {
    SetWrapped(3, 2, u"a\nlonger\nb", FALSE);
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange().SetCols(2, 2)));
    EXPECT_EQ(grid.GetColWidth(2), edit->AddBorderSize(extentOfLonger, 0, grid.GetStandardStyle()).cx);
}

TEST_F(ResizeToFitTest, FlagEightNeverShrinks) {
    grid.SetRowHeight(3, 3, 60);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(3, 3), TRUE, 1 | 8));
    EXPECT_EQ(grid.GetRowHeight(3), 60);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(3, 3), TRUE, 1));
    EXPECT_EQ(grid.GetRowHeight(3), Lines(1));
}

TEST_F(ResizeToFitTest, AHeightStopsAtWhatTheWindowLeavesBelowTheFrozenRows) {
    grid.SetFrozenRows(2);
    std::u16string many;
    for (int i = 0; i < 40; ++i) {
        many += u"line\n";
    }
    SetWrapped(5, 2, many.c_str(), TRUE);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(5, 5)));
    CRect rect;
    grid.GetGridRect(rect);
    EXPECT_EQ(grid.GetRowHeight(5), rect.Height() - grid.CalcSumOfRowHeights(0, 2) - 1);
}

TEST_F(ResizeToFitTest, ACoveredRangeCountsAtItsLastRowOnlyWhenAsked) {
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(4, 2, 5, 2));
    SetWrapped(4, 2, u"1\n2\n3\n4", TRUE);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(4, 5), FALSE));
    EXPECT_EQ(grid.GetRowHeight(4), Lines(1));
    EXPECT_EQ(grid.GetRowHeight(5), Lines(1)) << "without spanned cells the range is left out";
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(4, 5), TRUE));
    EXPECT_EQ(grid.GetRowHeight(4), Lines(1));
    EXPECT_EQ(grid.GetRowHeight(5), Lines(4) - Lines(1)) << "the text's height less the first row's";
}

TEST_F(ResizeToFitTest, OneUndoStepPutsEverySizeBack) {
    SetWrapped(2, 2, u"x\ny", TRUE);
    SetWrapped(6, 3, u"x\ny\nz", TRUE);
    ForgetHistory();
    const int before = grid.GetRowHeight(2);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetTable()));
    EXPECT_EQ(grid.GetRowHeight(6), Lines(3));
    EXPECT_EQ(UndoList().GetCount(), 1);
    EXPECT_EQ(LastUndoName(), u"Resizing Rows");
    ASSERT_TRUE(grid.Undo());
    for (ROWCOL row = 1; row <= grid.GetRowCount(); ++row) {
        EXPECT_EQ(grid.GetRowHeight(row), before) << row;
    }
}

TEST_F(ResizeToFitTest, HiddenLinesAndWideSpansCountOnlyAsTheyShow) {
    // A hidden column's cell does not make its row taller, nor a hidden row's cell its column wider.
    SetWrapped(3, 4, u"1\n2\n3", TRUE);
    SetWrapped(7, 5, u"longer longer", FALSE);
    grid.SetColWidth(4, 4, 0);
    grid.SetRowHeight(7, 7, 0);
    ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(3, 3)));
    EXPECT_EQ(grid.GetRowHeight(3), Lines(1));
    const int narrow = grid.GetColWidth(5);
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange().SetCols(5, 5)));
    EXPECT_LT(grid.GetColWidth(5), narrow) << "the column's shown cells are empty: it fits one character";

    // A range covering two columns counts at its right column, less the width of the column before it.
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(9, 2, 9, 3));
    SetWrapped(9, 2, u"longer", FALSE);
    grid.SetColWidth(2, 2, 10);
    ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange(9, 2, 9, 3), TRUE));
    EXPECT_EQ(grid.GetColWidth(2), 10) << "nothing of the range counts at its left column";
    EXPECT_EQ(grid.GetColWidth(3), edit->AddBorderSize(extentOfLonger, 0, grid.GetStandardStyle()).cx - 10);
}

TEST_F(ResizeToFitTest, StoppingPutsBackEverySizeAlreadyChanged) {
    SetWrapped(2, 2, u"x\ny", TRUE);
    SetWrapped(4, 2, u"x\ny\nz", TRUE);
    ForgetHistory();
    const int before = grid.GetRowHeight(2);
    {
        StoppingLongOperation stop([&] { return grid.GetRowHeight(2) != before; }, FALSE);
        EXPECT_FALSE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(2, 5)));
    }
    EXPECT_EQ(grid.GetRowHeight(2), before);
    EXPECT_EQ(grid.GetRowHeight(4), before);
    EXPECT_EQ(UndoList().GetCount(), 0);
}

} // namespace
} // namespace gridtest
