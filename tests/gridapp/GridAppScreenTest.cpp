// The grid test application on a private X server, as a person sees it: both frames open, then a text typed
// into a cell of the plain view, which the split view's panes show too, with the new current cell readable
// in every view. The shots stay in the scratch directory (grid-app-open.png, grid-app-edited.png).
#include "GridApp.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "platform/controls/StandardControls.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kGridAppChildVariable = "DOLIVA_GRID_APP_SCREEN_DIR";

testsupport::Picture ShootGridApp(SdlDisplayBackend* backend, const std::string& dir, const char* name) {
    testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    return shot;
}

// The cell's rectangle on the screen.
CRect GridAppCellOnScreen(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    CRect r = grid.CalcCellRect(row, col);
    grid.ClientToScreen(&r);
    return r;
}

} // namespace

TEST(GridAppScreenChild, Shoot) {
    const char* out = std::getenv(kGridAppChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppScreenTest";
    }
    const std::string dir = out;
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp app(u"GridAppScreen");
    gridapp::GridApp grid = gridapp::OpenGridApp(CPoint(10, 10), CSize(300, 320));
    ASSERT_NE(grid.plain, nullptr);
    ASSERT_NE(grid.split, nullptr);
    app.m_pMainWnd = grid.plain;

    const testsupport::Picture open = ShootGridApp(backend, dir, "grid-app-open.png");
    ASSERT_TRUE(open.Valid());
    CGXGridWnd& typed = grid.View(0)->Grid();
    CGXGridWnd& left = grid.View(1)->Grid();
    CGXGridWnd& right = grid.View(2)->Grid();
    // Every view shows the cells' texts on white.
    for (CGXGridWnd* view : {&typed, &left, &right}) {
        const CRect cells = GridAppCellOnScreen(*view, 1, 1);
        EXPECT_GE(open.Count(cells, RGB(0, 0, 0)), 5) << "the text A1";
    }

    // Typed into column B, row 3 of the plain view, stored with Enter.
    typed.SetFocus();
    ASSERT_TRUE(typed.SetCurrentCell(3, 2));
    for (char16_t c : std::u16string(u"Typed here")) {
        typed.SendMessageW(WM_CHAR, c, 1);
    }
    typed.SendMessageW(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(right.GetValueRowCol(3, 2), CString(u"Typed here"));
    const testsupport::Picture edited = ShootGridApp(backend, dir, "grid-app-edited.png");
    ASSERT_TRUE(edited.Valid());
    for (CGXGridWnd* view : {&left, &right}) {
        const CRect cell = GridAppCellOnScreen(*view, 3, 2);
        EXPECT_GT(edited.Count(cell, RGB(0, 0, 0)), open.Count(cell, RGB(0, 0, 0)) + 20)
            << "the longer text shows in the other window's pane at " << cell.left << "," << cell.top;
    }
    // The plain view's new current cell is selected, so the other views show it inverted: its text stands
    // out from the fill there as it does in the plain view (never dark on dark).
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(typed.GetCurrentCell(row, col));
    for (CGXGridWnd* view : {&typed, &left, &right}) {
        CRect inside = GridAppCellOnScreen(*view, row, col);
        inside.DeflateRect(4, 4);
        int dark = 0;
        int light = 0;
        for (int y = inside.top; y < inside.bottom; ++y) {
            for (int x = inside.left; x < inside.right; ++x) {
                const COLORREF c = edited.At(x, y);
                const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
                dark += sum < 3 * 96;
                light += sum > 3 * 160;
            }
        }
        EXPECT_GE(std::min(dark, light), 10) << "the current cell's text against its fill at " << inside.left << ","
                                             << inside.top << ": " << dark << " dark, " << light << " light pixels";
    }
    gridapp::CloseGridApp(grid);
}

TEST(GridAppScreenTest, AnEditInOneViewShowsInTheOthers) {
    REQUIRE_SCREENSHOT_CHILD(kGridAppChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kGridAppChildVariable, dir, "GridAppScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "grid-app-edited.png").string();
}
