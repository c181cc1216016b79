// The layout sheet on a private X server, as a person sees it: the merged groups, the floating notes and the
// turned column headers as opened (grid-app-layout.png), then the rows sorted by a double click on the
// Score header (grid-app-layout-sorted.png). Each shot must equal a repaint of the window.
#include "GridAppLayoutSheet.h"
#include "GridAppScreenSupport.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "platform/controls/StandardControls.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridapplayout {

constexpr const char* kChildVariable = "DOLIVA_GRID_APP_LAYOUT_SCREEN_DIR";

CRect LayoutCell(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    return grid.CalcCellRect(row, col);
}

TEST(GridAppLayoutScreenChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppLayoutScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppScreen");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenLayoutSheet(app, CRect(10, 10, 560, 470)), nullptr);
    winApp.m_pMainWnd = app.layout;
    CGXGridWnd& grid = app.layout->View()->Grid();
    testsupport::PumpMessagesFor(300);

    const testsupport::Picture open = gridappscreen::ShootAndRepaint(backend, out, "grid-app-layout.png", {&grid});
    ASSERT_TRUE(open.Valid());
    // The turned headers: their text stands in the tall header cell's upper half, where a level one leaves
    // no ink.
    for (ROWCOL col : {gridapp::kLayoutCols - 1, gridapp::kLayoutCols}) {
        const CRect header = LayoutCell(grid, 0, col);
        EXPECT_GE(gridappscreen::DarkPixels(open, grid, CRect(header.left + 4, header.top + 4, header.right - 4,
                                               header.CenterPoint().y - 8)),
                  10)
            << "column " << col << "'s turned header";
    }
    // The first note floats over the two empty cells to its right.
    const ROWCOL noteRow = gridapp::kLayoutNoteEvery;
    const CRect beyond = LayoutCell(grid, noteRow, gridapp::kLayoutNoteCol + 1);
    EXPECT_GE(gridappscreen::DarkPixels(open, grid, CRect(beyond.left + 2, beyond.top + 2, beyond.right - 2, beyond.bottom - 2)), 20)
        << "the note's text over column " << gridapp::kLayoutNoteCol + 1;
    // North covers rows 1 to 3 of the group column as one cell: no grid line between rows 1 and 2.
    const CRect north = LayoutCell(grid, 1, gridapp::kLayoutGroupCol);
    const CRect score = LayoutCell(grid, 1, gridapp::kLayoutScoreCol);
    const int lineInScore = gridappscreen::DarkPixels(open, grid, CRect(score.left + 2, score.bottom - 1, score.right - 2,
                                                         score.bottom + 1));
    const int lineInGroup = gridappscreen::DarkPixels(open, grid, CRect(north.left + 2, score.bottom - 1, north.right - 2,
                                                         score.bottom + 1));
    EXPECT_EQ(lineInGroup, 0) << "the merged cell has no line where the score column has " << lineInScore;

    // The Score header double-clicked (two clicks within the double-click time, which a loaded machine's
    // repaints between them may outlast unless it is long): the rows in the order of their scores.
    const POINT header = gridappscreen::OnScreen(grid, 0, gridapp::kLayoutScoreCol);
    gridappscreen::Mouse(WM_MOUSEMOVE, header);
    const UINT doubleClickTime = ::GetDoubleClickTime();
    ::SetDoubleClickTime(60000);
    for (int click = 0; click < 2; ++click) {
        gridappscreen::Mouse(WM_LBUTTONDOWN, header);
        gridappscreen::Mouse(WM_LBUTTONUP, header);
    }
    ::SetDoubleClickTime(doubleClickTime);
    EXPECT_TRUE(gridappscreen::PumpUntil([&] { return grid.GetValueRowCol(1, gridapp::kLayoutScoreCol) == CString(u"1"); }))
        << "sorted by score";
    EXPECT_EQ(grid.GetValueRowCol(2, gridapp::kLayoutScoreCol), CString(u"2"));
    const testsupport::Picture sorted = gridappscreen::ShootAndRepaint(backend, out, "grid-app-layout-sorted.png", {&grid});
    ASSERT_TRUE(sorted.Valid());
    EXPECT_FALSE(sorted.SamePixels(open)) << "the sorted rows show";

    gridapp::CloseGridApp(app);
}

TEST(GridAppLayoutScreenTest, ScreenshotsShowMergedFloatedAndTurnedCellsAndASortedColumn) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-layout-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "GridAppLayoutScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "grid-app-layout.png").string();
}

} // namespace gridapplayout
