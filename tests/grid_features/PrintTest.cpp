// Printing a grid on a PDF printer DC (A4, margins 0): how many pages, which cells each page prints in
// either page order, user breaks, a column wider than the page, the screen's part or a selection, the
// header and footer tokens and heights, and what the end of a job leaves.
#include "grid/base/CGXRangeList.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_features/CGXDelayedRangePool.h"
#include "grid_features/CGXGridPrintImp.h"
#include "grid_features/CGXSpanCellPool.h"
#include "platform/base/CTime.h"
#include "platform/framework/CPrintDialog.h"
#include "platform/framework/CPrintInfo.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/platform/base/TimeTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

constexpr WORD kDrawnCellsId = 0x7005;

// Notes the cells it is asked to draw.
class DrawnCells : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC*, const RECT&, ROWCOL row, ROWCOL col, const CGXStyle&, const CGXStyle*) override {
        if (row > 0 && col > 0) {
            cells.emplace_back(row, col);
        }
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> cells;
};

struct PrintTest : EngineFixture {
    void SetUp() override {
        Init(10, 8);
        InstallPrint(&grid);
        grid.RegisterControl(kDrawnCellsId, drawn = new DrawnCells(&grid), FALSE, FALSE);
        CGXStyle standard;
        standard.SetControlId(kDrawnCellsId);
        grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, standard);
        for (LONG& margin : Properties().margins) {
            margin = 0;
        }
        Properties().headerDistance = Properties().footerDistance = 0;
        dc.Attach(::CreateDCW(u"PDF", u"Test", nullptr, nullptr));
        dc.m_bPrinting = TRUE;
        // The page's size in the grid's units: columns of 100 after a header of 60, rows of 18 after 21.
        CPrintInfo info;
        grid.OnGridBeginPrinting(&dc, &info);
        colsPerPage = static_cast<ROWCOL>((info.m_rectDraw.Width() - 60) / 100);
        rowsPerPage = static_cast<ROWCOL>((info.m_rectDraw.Height() - 21) / 18);
        grid.OnGridEndPrinting(&dc, &info);
    }
    void TearDown() override {
        ::DeleteDC(dc.Detach());
        EngineFixture::TearDown();
    }
    CGXProperties& Properties() { return *grid.GetParam()->GetProperties(); }
    UINT Begin() {
        grid.OnGridBeginPrinting(&dc, &info);
        return info.GetMaxPage();
    }
    // Prints the page as the print loop does; the data cells it drew, as "rows a-b cols c-d".
    std::string Page(UINT page) {
        drawn->cells.clear();
        info.m_nCurPage = page;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        grid.OnGridPrint(&dc, &info);
        if (drawn->cells.empty()) {
            return "nothing";
        }
        ROWCOL top = kGridNoRowCol, left = kGridNoRowCol, bottom = 0, right = 0;
        for (const auto& [row, col] : drawn->cells) {
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, col);
            right = std::max(right, col);
        }
        return "rows " + std::to_string(top) + "-" + std::to_string(bottom) + " cols " + std::to_string(left) + "-" +
               std::to_string(right);
    }
    static std::string Starts(const CDWordArray& starts) {
        std::string out;
        for (INT_PTR i = 0; i < starts.GetSize(); ++i) {
            out += (i ? " " : "") + std::to_string(starts[i]);
        }
        return out;
    }
    static std::string Span(ROWCOL first, ROWCOL last) { return std::to_string(first) + "-" + std::to_string(last); }

    CDC dc;
    CPrintInfo info;
    DrawnCells* drawn = nullptr;
    ROWCOL colsPerPage = 0;
    ROWCOL rowsPerPage = 0;
};

TEST_F(PrintTest, ATableThatFitsIsOnePage) {
    ASSERT_GT(colsPerPage, 3u);
    ASSERT_GT(rowsPerPage, 10u);
    grid.SetColCount(colsPerPage);
    EXPECT_EQ(Begin(), 1u);
    EXPECT_EQ(CString(info.m_strPageDesc).Right(4), CString(u" / 1"));
    EXPECT_EQ(Page(1), "rows 1-10 cols " + Span(1, colsPerPage));
    EXPECT_FALSE(info.m_bContinuePrinting) << "the page ends at the last row and column";
}

TEST_F(PrintTest, PagesGoAcrossThenDownOrDownFirst) {
    grid.SetColCount(3 * colsPerPage);
    grid.SetRowCount(2 * rowsPerPage);
    EXPECT_EQ(Begin(), 6u);
    EXPECT_EQ(CString(info.m_strPageDesc).Right(4), CString(u" / 6"));
    std::string columns;
    for (ROWCOL k = 0; k <= 3; ++k) {
        columns += (k ? " " : "") + std::to_string(1 + k * colsPerPage);
    }
    EXPECT_EQ(Starts(grid.m_printColStarts), columns);
    const std::string firstRows = "rows " + Span(1, rowsPerPage);
    const std::string secondRows = "rows " + Span(rowsPerPage + 1, 2 * rowsPerPage);
    const std::string firstCols = " cols " + Span(1, colsPerPage);
    const std::string secondCols = " cols " + Span(colsPerPage + 1, 2 * colsPerPage);
    EXPECT_EQ(Page(1), firstRows + firstCols);
    EXPECT_EQ(Page(2), firstRows + secondCols) << "across: the second page column of the first page row";
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(Page(4), secondRows + firstCols);
    grid.OnGridEndPrinting(&dc, &info);

    Properties().pageOrder = TRUE;
    EXPECT_EQ(Begin(), 6u);
    EXPECT_EQ(Page(2), secondRows + firstCols) << "down first: the second page row of the first page column";
    EXPECT_EQ(Page(3), firstRows + secondCols);
}

TEST_F(PrintTest, AColumnWiderThanThePageStillAdvancesOneColumnAPage) {
    grid.SetColWidth(2, 2, 5000);
    Begin();
    EXPECT_EQ(Starts(grid.m_printColStarts).substr(0, 5), "1 2 3");
    EXPECT_EQ(Page(2), "rows 1-10 cols 2-2");
}

TEST_F(PrintTest, AUserColumnBreakStartsAPageEvenWhenMoreWouldFit) {
    grid.SetColCount(6);
    Properties().columnBreaks.Add(5);
    EXPECT_EQ(Begin(), 2u);
    EXPECT_EQ(Starts(grid.m_printColStarts), "1 5 7");
    EXPECT_EQ(Page(2), "rows 1-10 cols 5-6");
}

TEST_F(PrintTest, ASelectionAskedForPrintsTheSelectedRangeOrElseWhatTheScreenShows) {
    info.m_pPD->m_pd.Flags |= PD_SELECTION;
    grid.SetTopRow(5, 0);
    grid.SetLeftCol(3, 0);
    EXPECT_EQ(Begin(), 1u);
    EXPECT_EQ(Starts(grid.m_printRowStarts), "5 11");
    EXPECT_EQ(Starts(grid.m_printColStarts), "3 9");
    EXPECT_EQ(Page(1), "rows 5-10 cols 3-8") << "to the last row and column when all fit";
    grid.OnGridEndPrinting(&dc, &info);

    grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(3, 2, 5, 3));
    EXPECT_EQ(Begin(), 1u);
    EXPECT_TRUE(grid.m_bPrintSelection);
    EXPECT_EQ(Page(1), "rows 3-5 cols 2-3") << "nothing past the selection";
}

TEST_F(PrintTest, HeaderAndFooterTokensAreReplaced) {
    auto* print = static_cast<CGXAbstractGridPrintImp*>(grid.GetFeature(kFeaturePrint));
    CGXProperties& properties = Properties();
    info.SetMaxPage(7);
    info.m_nCurPage = 3;
    grid.GetParam()->m_strTabName = u"Sheet";
    print->PrepareHeaderFooter(&properties, &dc, &info, nullptr, grid.GetParam());
    ScopedTimeZone utc("UTC0");
    ScopedFixedClock clock(1700000000); // 2023-11-14 22:13:20
    const CString today = u"14.11.2023";
    const CString now = CTime::GetCurrentTime().Format(u"%c");
    const struct {
        const char16_t* text;
        CString expected;
    } cases[] = {
        {u"$P/$N", u"3/7"},
        {u"page $p of $n", u"page 3 of 7"},
        {u"$R: $F", u"Sheet: "},
        {u"$D{%d.%m.%Y}", today},
        {u"$D", now},
        {u"$D{%Y", now + u"{%Y"},
        {u"$X and $", u"$X and $"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print->SubstTokenText(&properties, c.text), c.expected) << CommandSpy::Narrow(c.text);
    }
    properties.startPageNumber = 10;
    print->PrepareHeaderFooter(&properties, &dc, &info, nullptr, grid.GetParam());
    EXPECT_EQ(print->SubstTokenText(&properties, u"$P/$N"), CString(u"12/7"));
}

// Properties that give the report title a value of their own.
class TitledProperties : public CGXProperties {
public:
    CString GetTokenValue(int token, CString& rest) override {
        return token == 5 ? CString(u"Own title") : CGXProperties::GetTokenValue(token, rest);
    }
};

TEST_F(PrintTest, DerivedPropertiesSupplyTheirOwnTokenValues) {
    auto* titled = new TitledProperties;
    grid.GetParam()->SetProperties(titled, TRUE);
    GridLibraryState::Instance().RegisterGridUser(titled, &grid);
    info.SetMaxPage(2);
    info.m_nCurPage = 1;
    titled->PrepareHeaderFooter(&dc, &info, nullptr, grid.GetParam());
    EXPECT_EQ(titled->SubstTokenText(u"$R, page $P of $N"), CString(u"Own title, page 1 of 2"));
    EXPECT_EQ(titled->ExpandHeaderFooterTokens(5), CString(u"Own title"));
    EXPECT_GT(titled->CalcHeaderFooterHeight(&dc, titled->GetFooterCells()), 0);

    // Properties no grid uses reach no print feature.
    CGXProperties alone;
    EXPECT_EQ(alone.SubstTokenText(u"$P"), CString());
    EXPECT_EQ(alone.CalcHeaderFooterHeight(&dc, alone.GetFooterCells()), 0);
}

TEST_F(PrintTest, OnlyHeaderLinesWithAValueTakeHeight) {
    auto* print = static_cast<CGXAbstractGridPrintImp*>(grid.GetFeature(kFeaturePrint));
    CGXProperties& properties = Properties();
    const CGXStylesMap* map = grid.GetParam()->GetStylesMap();
    CGXData& footer = properties.GetFooterCells();
    const int line = print->CalcHeaderFooterHeight(&properties, &dc, footer, map);
    EXPECT_GT(line, 0) << "the default footer: one line in its left and right cells";
    CGXStyle value;
    footer.StoreStyle(3, 1, &value.SetValue(u"more"), kMergeOverride, 0);
    footer.StoreStyle(5, 2, &CGXStyle().SetHorizontalAlignment(1), kMergeOverride, 0);
    EXPECT_EQ(print->CalcHeaderFooterHeight(&properties, &dc, footer, map), 2 * line)
        << "two lines in the left column; a line without a value counts nothing";
    for (const ROWCOL row : {2u, 4u, 6u}) {
        footer.StoreStyle(row, 3, &value, kMergeOverride, 0);
    }
    EXPECT_GE(print->CalcHeaderFooterHeight(&properties, &dc, footer, map), 3 * line)
        << "the tallest column sets the height, wherever it lies";
}

TEST_F(PrintTest, TheEndOfAJobDropsThePagesAndThePrintingPools) {
    InstallSpanCellPool();
    InstallDelayedRangePool();
    grid.GetParam()->m_wFloatCellsMode = 1;
    Begin();
    EXPECT_NE(grid.GetParam()->m_pPrintFloatCellsSpanPool, nullptr) << "made for the job";
    Page(1);
    grid.OnGridEndPrinting(&dc, &info);
    EXPECT_EQ(grid.m_printRowStarts.GetSize(), 0);
    EXPECT_EQ(grid.m_printColStarts.GetSize(), 0);
    EXPECT_EQ(grid.GetParam()->m_pPrintFloatCellsSpanPool, nullptr);
    EXPECT_EQ(grid.GetParam()->m_pPrintFloatCellsDelayedRanges, nullptr);
    EXPECT_FALSE(grid.IsPrinting());
}

} // namespace
} // namespace gridtest
