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
#include "tests/support/DrawingLog.h"

#include <algorithm>

namespace gridtest {
namespace {

// Prints a grid through its own print calls to a PDF device context and checks the page tables,
// the cells that reach each page and the recorded drawing. A control that notes the data cells it
// is asked to draw is set in the standard style, so a page can be read back as a block of rows and
// columns. Begin lays out the job, Page prints one page with the same print info, and
// OnGridEndPrinting closes the job before another begins. Limits that depend on the paper are
// computed from a trial job in SetUp.
constexpr WORD kDrawnCellsId = 0x7005;

// Notes the cells it is asked to draw.
class DrawnCells : public CGXControl {
public:
    using CGXControl::CGXControl;
    // Row 0 and column 0 are headers and are left out, so the block read back covers data cells
    // alone. The override paints nothing itself.
    void Draw(CDC*, const RECT&, ROWCOL row, ROWCOL col, const CGXStyle&, const CGXStyle*) override {
        if (row > 0 && col > 0) {
            cells.emplace_back(row, col);
        }
        // Raised while a page is still being drawn, as a control would do that needs the screen
        // refreshed afterwards; the grid acts on it once the page is done.
        if (redrawAfterPrinting) {
            Grid()->m_bRedrawAfterPrinting = TRUE;
        }
    }
    std::vector<std::pair<ROWCOL, ROWCOL>> cells;
    bool redrawAfterPrinting = false;
};

struct PrintTest : EngineFixture {
    void SetUp() override {
        Init(10, 8);
        InstallPrint(&grid);
        // The pointer is kept to read the noted cells back; the fixture does not delete the
        // control after handing it to the grid.
        grid.RegisterControl(kDrawnCellsId, drawn = new DrawnCells(&grid), FALSE, FALSE);
        CGXStyle standard;
        standard.SetControlId(kDrawnCellsId);
        // The cells take their control from the standard style, so this one change routes them all
        // through the noting control.
        grid.ChangeBaseStyle(grid.GetParam()->GetStylesMap()->standardStyleId, standard);
        // With no margins the drawing area is the whole page, which leaves just the header row and
        // column to subtract in the sums below.
        for (LONG& margin : Properties().margins) {
            margin = 0;
        }
        Properties().headerDistance = Properties().footerDistance = 0;
        dc.Attach(::CreateDCW(u"PDF", u"Test", nullptr, nullptr));
        // Attach takes over the handle and no more; the printing flag, which a framework print
        // loop would set, has to be set by hand.
        dc.m_bPrinting = TRUE;
        // The page's size in the grid's units: columns of 100 after a header of 60, rows of 18 after 21.
        CPrintInfo info;
        // A trial job, run with a local print info so that nothing of it stays in the one the
        // tests use.
        grid.OnGridBeginPrinting(&dc, &info);
        // The division drops a column or row that would fit only in part. On a page of 794 x 1123,
        // (794 - 60) / 100 gives 7 columns and (1123 - 21) / 18 gives 61 rows.
        colsPerPage = static_cast<ROWCOL>((info.m_rectDraw.Width() - 60) / 100);
        rowsPerPage = static_cast<ROWCOL>((info.m_rectDraw.Height() - 21) / 18);
        grid.OnGridEndPrinting(&dc, &info);
    }
    // Detaching first leaves the CDC without a handle, so its destructor does not delete the
    // context a second time.
    void TearDown() override {
        ::DeleteDC(dc.Detach());
        EngineFixture::TearDown();
    }
    CGXProperties& Properties() { return *grid.GetParam()->GetProperties(); }
    // Lays out the pages without printing one. What the job depends on, such as the preview flag,
    // the selection flag, breaks and scroll position, must be set before this call.
    UINT Begin() {
        grid.OnGridBeginPrinting(&dc, &info);
        return info.GetMaxPage();
    }
    // Prints the page as the print loop does; the data cells it drew, as "rows a-b cols c-d".
    std::string Page(UINT page) {
        drawn->cells.clear();
        info.m_nCurPage = page;
        // The page size in device pixels, turned into logical units for the grid. It is set afresh
        // each time, so whatever an earlier page left in the rectangle has no effect.
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        grid.OnGridPrint(&dc, &info);
        if (drawn->cells.empty()) {
            return "nothing";
        }
        // The minima start from the "no cell" value, which has to be larger than real indexes. The
        // result is a bounding block: it shows the outermost cells, not whether one inside was
        // skipped.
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
    // A table of starts has one entry more than it has pages, the last being one past the final
    // row or column: "1 5 7" means pages with columns 1-4 and 5-6.
    static std::string Starts(const CDWordArray& starts) {
        std::string out;
        for (INT_PTR i = 0; i < starts.GetSize(); ++i) {
            out += (i ? " " : "") + std::to_string(starts[i]);
        }
        return out;
    }
    static std::string Span(ROWCOL first, ROWCOL last) { return std::to_string(first) + "-" + std::to_string(last); }

    testsupport::DrawingLog drawing; // open before the printer DC is made, so that its drawing is recorded
    CDC dc;
    CPrintInfo info;
    DrawnCells* drawn = nullptr;
    ROWCOL colsPerPage = 0;
    ROWCOL rowsPerPage = 0;
};

TEST_F(PrintTest, ATableThatFitsIsOnePage) {
    // Guards for the test's own premise: the ten rows must fit with room to spare, or a single
    // page would not be the right answer.
    ASSERT_GT(colsPerPage, 3u);
    ASSERT_GT(rowsPerPage, 10u);
    // Exactly as many columns as fit, so that an error of one at the right edge would show as a
    // second page.
    grid.SetColCount(colsPerPage);
    EXPECT_EQ(Begin(), 1u);
    // Four characters cover " / 1", the total at the end; the wording in front of it is left open.
    EXPECT_EQ(CString(info.m_strPageDesc).Right(4), CString(u" / 1"));
    EXPECT_EQ(Page(1), "rows 1-10 cols " + Span(1, colsPerPage));
    EXPECT_FALSE(info.m_bContinuePrinting) << "the page ends at the last row and column";
}

TEST_F(PrintTest, PagesGoAcrossThenDownOrDownFirst) {
    // Full pages in both directions: 3 page columns by 2 page rows make 6 pages, with no partly
    // filled one to hide a wrong limit.
    grid.SetColCount(3 * colsPerPage);
    grid.SetRowCount(2 * rowsPerPage);
    EXPECT_EQ(Begin(), 6u);
    EXPECT_EQ(CString(info.m_strPageDesc).Right(4), CString(u" / 6"));
    std::string columns;
    // Four starts for three page columns. With 7 columns a page they are 1, 8, 15 and 22, where 22
    // is one past the last column, 21.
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
    // Going across, page 4 has index 3: 3 / 3 = 1 is the second page row and 3 % 3 = 0 the first
    // page column.
    EXPECT_EQ(Page(4), secondRows + firstCols);
    grid.OnGridEndPrinting(&dc, &info);

    // Down first, the index is divided by the 2 page rows instead: page 3 has index 2, so 2 / 2 =
    // 1 is the second page column and 2 % 2 = 0 the first page row.
    Properties().pageOrder = TRUE;
    EXPECT_EQ(Begin(), 6u);
    EXPECT_EQ(Page(2), secondRows + firstCols) << "down first: the second page row of the first page column";
    EXPECT_EQ(Page(3), firstRows + secondCols);
}

TEST_F(PrintTest, APreviewOpensOnThePageTheScreenShows) {
    grid.SetColCount(3 * colsPerPage);
    grid.SetRowCount(2 * rowsPerPage);
    grid.SetLeftCol(colsPerPage + 1, 0);
    grid.SetTopRow(rowsPerPage + 1, 0);
    // Must be set before the job begins, because the opening page is chosen there and written to
    // m_nCurPage.
    info.m_bPreview = TRUE;
    EXPECT_EQ(Begin(), 6u);
    // One full page row of 3 pages lies before it, then one page in its own row: 1 * 3 + 1 + 1 =
    // 5.
    EXPECT_EQ(info.m_nCurPage, 5u) << "across first: the second page column of the second page row";
    grid.OnGridEndPrinting(&dc, &info);
    Properties().pageOrder = TRUE;
    Begin();
    // Counted down the columns, one page column of 2 pages comes first: 1 * 2 + 1 + 1 = 4. The
    // preview flag and the scroll position still stand from the first job.
    EXPECT_EQ(info.m_nCurPage, 4u) << "down first: the second page row of the second page column";
}

TEST_F(PrintTest, AColumnWiderThanThePageStillAdvancesOneColumnAPage) {
    grid.SetColWidth(2, 2, 5000);
    Begin();
    // Column 1 is alone because column 2 no longer fits beside it, and column 2 gets a page
    // although it is too wide for one. Without that forced step the layout could never get past
    // it. Later starts depend on the paper and are cut off.
    EXPECT_EQ(Starts(grid.m_printColStarts).substr(0, 5), "1 2 3");
    EXPECT_EQ(Page(2), "rows 1-10 cols 2-2");
}

TEST_F(PrintTest, AUserColumnBreakStartsAPageEvenWhenMoreWouldFit) {
    grid.SetColCount(6);
    // Six columns need 60 + 6 * 100 = 660 and would fit on a page 794 wide, so the second page
    // comes from the break alone. The break names the column that starts the new page.
    Properties().columnBreaks.Add(5);
    EXPECT_EQ(Begin(), 2u);
    EXPECT_EQ(Starts(grid.m_printColStarts), "1 5 7");
    EXPECT_EQ(Page(2), "rows 1-10 cols 5-6");
}

TEST_F(PrintTest, ASelectionAskedForPrintsTheSelectedRangeOrElseWhatTheScreenShows) {
    // The print dialog's flags carry the request for a selection. No range is selected yet, so the
    // first job falls back to the scrolled position.
    info.m_pPD->m_pd.Flags |= PD_SELECTION;
    grid.SetTopRow(5, 0);
    grid.SetLeftCol(3, 0);
    EXPECT_EQ(Begin(), 1u);
    // Row 5 is the top row on screen, and 11 is one past the last row, 10.
    EXPECT_EQ(Starts(grid.m_printRowStarts), "5 11");
    EXPECT_EQ(Starts(grid.m_printColStarts), "3 9");
    EXPECT_EQ(Page(1), "rows 5-10 cols 3-8") << "to the last row and column when all fit";
    grid.OnGridEndPrinting(&dc, &info);

    // The selection now outranks the scroll position: row 3 lies above the top row and column 2
    // left of the first column shown, yet both are printed.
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
    // Substitution works from the values taken here, so this has to run before SubstTokenText, and
    // again after a change such as the new start number further down.
    print->PrepareHeaderFooter(&properties, &dc, &info, nullptr, grid.GetParam());
    // The fixed zone and clock make the date tokens repeatable; both are scoped to this test.
    ScopedTimeZone utc("UTC0");
    ScopedFixedClock clock(1700000000); // 2023-11-14 22:13:20
    const CString today = u"14.11.2023";
    const CString now = CTime::GetCurrentTime().Format(u"%c");
    // The cases show that $P and $N work in either letter case, that a token without a value
    // leaves nothing, that a brace which is never closed is not a format, so $D expands in its
    // default form and the rest stays as text, and that an unknown letter or a lone $ is kept.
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
    // The current page is counted from the start number: 10 + 3 - 1 = 12. The total is not shifted
    // and stays 7.
    EXPECT_EQ(print->SubstTokenText(&properties, u"$P/$N"), CString(u"12/7"));
}

// Properties that give the report title a value of their own.
class TitledProperties : public CGXProperties {
public:
    // Answers for token 5, the one $R stands for, and passes the others on, so that $P and $N
    // still get their usual values.
    CString GetTokenValue(int token, CString& rest) override {
        return token == 5 ? CString(u"Own title") : CGXProperties::GetTokenValue(token, rest);
    }
};

TEST_F(PrintTest, DerivedPropertiesSupplyTheirOwnTokenValues) {
    auto* titled = new TitledProperties;
    grid.GetParam()->SetProperties(titled, TRUE);
    // The properties reach the print feature through the grids registered as their users. Without
    // this they would behave like the unattached object at the end of the test, with empty text
    // and no height.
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
    // A second line for the left column. Row 2 stays empty and adds no height, so lines are
    // counted by their values and not by their row numbers.
    footer.StoreStyle(3, 1, &value.SetValue(u"more"), kMergeOverride, 0);
    footer.StoreStyle(5, 2, &CGXStyle().SetHorizontalAlignment(1), kMergeOverride, 0);
    EXPECT_EQ(print->CalcHeaderFooterHeight(&properties, &dc, footer, map), 2 * line)
        << "two lines in the left column; a line without a value counts nothing";
    // Three more lines in the right column, besides its default one, make it taller than the left
    // column with two.
    for (const ROWCOL row : {2u, 4u, 6u}) {
        footer.StoreStyle(row, 3, &value, kMergeOverride, 0);
    }
    EXPECT_GE(print->CalcHeaderFooterHeight(&properties, &dc, footer, map), 3 * line)
        << "the tallest column sets the height, wherever it lies";
}

TEST_F(PrintTest, TheEndOfAJobDropsThePagesAndThePrintingPools) {
    InstallSpanCellPool();
    InstallDelayedRangePool();
    // Has to be on before the job begins, since that is when the span pool for printing is made.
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

// The size of a text in an Arial font of the given height and weight, as a line of a header is drawn in.
CSize Extent(CDC& dc, long long height, long long weight, const CString& text) {
    CFont font;
    font.CreateFontW(static_cast<int>(height), 0, 0, 0, static_cast<int>(weight), 0, 0, 0, 0, 0, 0, 0, 0, u"Arial");
    CFont* old = dc.SelectObject(&font);
    const CSize size = dc.GetTextExtent(text, text.GetLength());
    // The old font goes back in before the local one is destroyed, since a GDI font should not be
    // deleted while a context still has it selected.
    dc.SelectObject(old);
    return size;
}

// The lines drawn on a page before its cells, one a line.
std::vector<std::string> BeforeTheCells(const testsupport::DrawingLog& drawing) {
    std::vector<std::string> out;
    for (const GdiRecord& r : drawing.Records()) {
        // The first SaveDC marks where the cells begin. Before it, ExtTextOut records with option
        // 2, an opaque rectangle, are the frame's lines, drawn as filled bars.
        if (r.op == "SaveDC") {
            break;
        }
        if (r.op == "ExtTextOut") {
            out.push_back(GdiFormatRecord(r));
        }
    }
    return out;
}

TEST_F(PrintTest, APageDrawsItsCellsCentredInAFrameOfFourLines) {
    // The cells: 60 + 2 x 100 wide, 21 + 3 x 18 high, centred in a drawing area of 794 x (1123 - 200).
    grid.SetColCount(2);
    grid.SetRowCount(3);
    // The 923 left below this top margin place the cells, 75 high, at 200 + (923 - 75) / 2 = 624,
    // ending at 699. Across, (794 - 260) / 2 = 267, ending at 527.
    Properties().margins[0] = 200;
    Properties().centerVertical = TRUE;
    Properties().GetFooterCells().StoreStyle(1, 1, &CGXStyle().SetValue(u""), kMergeOverride, 0);
    Properties().GetFooterCells().StoreStyle(1, 3, &CGXStyle().SetValue(u""), kMergeOverride, 0);
    Begin();
    // The bars are 2 thick and start one unit outside the cells at the top and left. In the first
    // case the right and bottom bars begin at the cells' edges, 527 and 699; with the frame width
    // option they lie one unit further in, at 526 and 698.
    const struct {
        BOOL frame, frameWidth, centreAcross;
        std::vector<std::string> lines;
        const char* clip;
    } cases[] = {
        {TRUE, FALSE, TRUE,
         {"ExtTextOut(0,0,2,266,623,529,625,0)", "ExtTextOut(0,0,2,266,699,529,701,0)",
          "ExtTextOut(0,0,2,266,623,268,701,0)", "ExtTextOut(0,0,2,527,623,529,701,0)"},
         "IntersectClipRect(267,624,527,699)"},
        {TRUE, TRUE, TRUE,
         {"ExtTextOut(0,0,2,266,623,528,625,0)", "ExtTextOut(0,0,2,266,698,528,700,0)",
          "ExtTextOut(0,0,2,266,623,268,700,0)", "ExtTextOut(0,0,2,526,623,528,700,0)"},
         "IntersectClipRect(267,624,527,699)"},
        {FALSE, FALSE, TRUE, {}, "IntersectClipRect(267,624,527,699)"},
        {FALSE, FALSE, FALSE, {}, "IntersectClipRect(0,624,260,699)"},
    };
    // One job serves all the cases: the frame and centring settings are read as the page is
    // printed, not when the job begins.
    for (const auto& c : cases) {
        Properties().printFrame = c.frame;
        grid.GetParam()->m_bPrintFrameWidth = c.frameWidth;
        Properties().centerHorizontal = c.centreAcross;
        drawing.Clear();
        EXPECT_EQ(Page(1), "rows 1-3 cols 1-2");
        EXPECT_EQ(BeforeTheCells(drawing), c.lines) << c.frame << c.frameWidth << "\n" << drawing.Dump();
        EXPECT_TRUE(drawing.Has(c.clip)) << c.clip << "\n" << drawing.Dump();
    }
}

TEST_F(PrintTest, HeaderAndFooterLinesAreDrawnInTheirColumnsOneBelowTheOther) {
    grid.SetColCount(2);
    Properties().margins[0] = 200;
    Properties().margins[2] = 100;
    Properties().headerDistance = 40;
    CGXData& header = Properties().GetHeaderCells();
    header.StoreStyle(1, 1, &CGXStyle().SetValue(u"$p"), kMergeOverride, 0);
    // An ampersand would be swallowed as a prefix if the text were drawn like a menu or label
    // caption, so it has to come out unchanged.
    header.StoreStyle(2, 1, &CGXStyle().SetValue(u"R&D"), kMergeOverride, 0);
    header.StoreStyle(1, 2, &CGXStyle().SetValue(u"Page $P").SetFont(CGXFont().SetSize(16)), kMergeOverride, 0);
    CGXData& footer = Properties().GetFooterCells();
    footer.StoreStyle(1, 1, &CGXStyle().SetValue(u"left"), kMergeOverride, 0);
    footer.StoreStyle(1, 3, &CGXStyle().SetValue(u"$P/$N"), kMergeOverride, 0);
    Begin();
    const int line = Extent(dc, -11, 400, u"X").cy; // the standard font's
    // The footer ends 30 above the page's bottom (1123), or where the cells end (1023) when it would reach
    // into them.
    for (const auto& [distance, footerTop] : {std::pair{30, 1093 - line}, std::pair{95, 1023}}) {
        // At 30 the footer's top is 1123 - 30 - line. At 95 it would be 1028 - line, above the
        // cells' end at 1023 for a line taller than 5, so it is held at 1023.
        Properties().footerDistance = distance;
        drawing.Clear();
        Page(1);
        // The order is fixed: the header's left column from top to bottom, its centre column, then
        // the footer's left and right cells.
        const std::vector<GdiRecord> texts = drawing.Of("TextOut");
        ASSERT_EQ(texts.size(), 5u) << drawing.Dump();
        EXPECT_EQ(GdiFormatRecord(texts[0]), "TextOut(8,40,0,\"1\")") << "inset 8, from the header distance down";
        EXPECT_EQ(GdiFormatRecord(texts[1]), "TextOut(8," + std::to_string(40 + line) + ",0,\"R&D\")")
            << "no prefix character";
        // The centre column in its own font, 16 points: centred by its own width.
        const std::vector<GdiRecord> fonts =
            drawing.Where([&](const GdiRecord& r) { return r.op == "SelectFont" && r.args[0] != -11; });
        ASSERT_FALSE(fonts.empty()) << drawing.Dump();
        EXPECT_EQ(texts[2].text, u"Page 1");
        EXPECT_EQ(texts[2].args[1], 40);
        // The font is taken from the log rather than worked out from 16 points, so the width
        // measured is that of the font really selected.
        EXPECT_EQ(texts[2].args[0], (794 - Extent(dc, fonts[0].args[0], fonts[0].args[1], u"Page 1").cx) / 2)
            << "centred between the insets";
        EXPECT_EQ(GdiFormatRecord(texts[3]), "TextOut(8," + std::to_string(footerTop) + ",0,\"left\")");
        EXPECT_EQ(texts[4].text, u"1/1");
        EXPECT_EQ(texts[4].args[0] + Extent(dc, -11, 400, u"1/1").cx, 794 - 8) << "right-aligned at the inset";
        EXPECT_EQ(texts[4].args[1], footerTop);
    }
}

TEST_F(PrintTest, TheGridIsDrawnAgainAfterAPageThatAskedForItAndAtTheEndOfTheJob) {
    Begin();
    std::vector<std::string> calls;
    // Recording starts after the job has begun, so window calls made by Begin are not counted.
    grid.windowCalls = &calls;
    Page(1);
    EXPECT_EQ(calls, std::vector<std::string>{});
    drawn->redrawAfterPrinting = true;
    Page(1);
    // After a page the window is invalidated and updated at once; the end of the job merely
    // invalidates it and leaves the painting for later.
    EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 0,0,400,300", "update"}));
    calls.clear();
    grid.OnGridEndPrinting(&dc, &info);
    EXPECT_EQ(calls, std::vector<std::string>{"invalidate 0,0,400,300"});
    // The list is local to the test while the grid lives on into TearDown, so the pointer must not
    // be left behind.
    grid.windowCalls = nullptr;
}

} // namespace
} // namespace gridtest
