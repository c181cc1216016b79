// The layout sheet on the headless display: its group names merge, its notes float, a double-clicked header
// sorts its rows (keeping the merges in step), and File > Print Direct prints it on three PDF pages; where
// poppler's pdftoppm is installed the pages become PNGs (grid-app-print/layout-N.png in the scratch
// directory), each with its header, cells and footer.
#include "GridAppLayoutSheet.h"

#include "support/Picture.h"
#include "support/TestSupport.h"

#include "grid/param/CGXGridParam.h"
#include "platform/base/CodePage.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CPrintInfo.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/Printers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace gridapp {
namespace {

struct GridAppLayoutSheetTest : ::testing::Test {
    void SetUp() override {
        std::filesystem::create_directories(dir);
        std::filesystem::remove(pdf);
        GdiSetPrinters({{u"PDF", Utf8ToUtf16(pdf.string()), DMPAPER_A4, DMORIENT_PORTRAIT}}, 0);
        ASSERT_NE(OpenLayoutSheet(app, CRect(20, 20, 540, 440)), nullptr);
        grid = &app.layout->View()->Grid();
    }
    void TearDown() override {
        CloseGridApp(app);
        GdiSetPrinters({}, -1);
        AfxDeleteTempMaps();
    }
    std::string Merged(ROWCOL row) {
        CGXRange run;
        if (!grid->GetMergedCellsRowCol(row, kLayoutGroupCol, run, 1)) {
            return "none";
        }
        return std::to_string(run.top) + "-" + std::to_string(run.bottom);
    }
    long Score(ROWCOL row) { const CString value = grid->GetValueRowCol(row, kLayoutScoreCol);
        return std::stol(Utf16ToUtf8(std::u16string_view(value, static_cast<size_t>(value.GetLength())))); }
    int PdfPages() const {
        std::ifstream in(pdf, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::regex page("/Type\\s*/Page[^s]");
        return static_cast<int>(std::distance(std::sregex_iterator(bytes.begin(), bytes.end(), page),
                                              std::sregex_iterator()));
    }
    // Dark pixels of the band of a page's picture between the fractions `from` and `to` of its height.
    static int DarkInBand(const testsupport::Picture& page, double from, double to) {
        int count = 0;
        for (int y = static_cast<int>(from * page.Height()); y < static_cast<int>(to * page.Height()); ++y) {
            for (int x = 0; x < page.Width(); ++x) {
                const COLORREF c = page.At(x, y);
                count += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160 ? 1 : 0;
            }
        }
        return count;
    }

    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-print";
    const std::filesystem::path pdf = dir / "layout.pdf";
    CWinApp winApp{u"GridAppLayoutSheetTest"};
    GridApp app;
    CGXGridWnd* grid = nullptr;
};

TEST_F(GridAppLayoutSheetTest, GroupsMergeAndNotesFloat) {
    EXPECT_EQ(Merged(1), "1-3");
    EXPECT_EQ(Merged(5), "4-6");
    CGXRange run;
    ASSERT_TRUE(grid->GetFloatedCellsRowCol(kLayoutNoteEvery, kLayoutNoteCol, run));
    EXPECT_EQ(run.left, kLayoutNoteCol);
    EXPECT_GT(run.right, kLayoutNoteCol) << "the note runs over the empty cells to its right";
    EXPECT_FALSE(grid->GetFloatedCellsRowCol(1, kLayoutNoteCol, run)) << "no note, nothing floats";
}

TEST_F(GridAppLayoutSheetTest, ADoubleClickedHeaderSortsTheRowsAndTheMergesFollow) {
    ASSERT_TRUE(grid->OnLButtonDblClkRowCol(0, kLayoutScoreCol, 0, POINT{}));
    for (ROWCOL row = 2; row <= kLayoutRows; ++row) {
        ASSERT_LE(Score(row - 1), Score(row)) << "row " << row;
    }
    // The scores are all different: item and group stay with their score.
    EXPECT_EQ(grid->GetValueRowCol(1, kLayoutScoreCol), CString(u"1"));
    // The merges follow the rows: North, North, North, South, West, West.
    EXPECT_EQ(Merged(1), "1-3");
    EXPECT_EQ(Merged(4), "none");
    EXPECT_EQ(Merged(5), "5-6");
    // Sorted by group (stable: by score within a group), the visible groups merge anew.
    ASSERT_TRUE(grid->OnLButtonDblClkRowCol(0, kLayoutGroupCol, 0, POINT{}));
    EXPECT_EQ(grid->GetValueRowCol(1, kLayoutGroupCol), CString(u"East"));
    EXPECT_EQ(Merged(1).substr(0, 2), "1-");
    EXPECT_EQ(Merged(8), Merged(1));
    ASSERT_TRUE(grid->Undo());
    EXPECT_EQ(grid->GetValueRowCol(1, kLayoutScoreCol), CString(u"1")) << "undone to the order by score";
}

TEST_F(GridAppLayoutSheetTest, PrintDirectWritesThreePagesWithHeaderAndFooter) {
    CPrintInfo info;
    info.m_bDirect = TRUE;
    ASSERT_TRUE(app.layout->View()->PrintDocument(info));
    EXPECT_EQ(info.GetMaxPage(), 3u);
    EXPECT_EQ(PdfPages(), 3);
    EXPECT_FALSE(grid->IsPrinting());
    EXPECT_EQ(grid->m_printRowStarts.GetSize(), 0) << "the job's pages are gone";

    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "poppler's pdftoppm is not installed: the pages are not looked at";
    }
    const std::string command = "pdftoppm -r 60 -png '" + pdf.string() + "' '" + (dir / "layout").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (int page = 1; page <= 3; ++page) {
        const testsupport::Picture shot = testsupport::Picture::FromPng((dir / ("layout-" + std::to_string(page) + ".png")).string());
        ASSERT_TRUE(shot.Valid()) << page;
        // The header's title in the top margin, the footer's date and page in the bottom one, cells between.
        EXPECT_GT(DarkInBand(shot, 0.0, 0.09), 50) << "header on page " << page;
        EXPECT_GT(DarkInBand(shot, 0.15, 0.5), 500) << "cells on page " << page;
        EXPECT_GT(DarkInBand(shot, 0.9, 1.0), 50) << "footer on page " << page;
    }
}

} // namespace
} // namespace gridapp
