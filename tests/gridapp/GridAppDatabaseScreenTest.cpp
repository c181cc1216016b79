// The database cells' sheet on a private X server, used with the mouse: the picture field shows the three
// bands of its bitmap (database-open.png); the three-state check box clicked round its states, each drawn
// while the cell still holds the value it had (database-checkbox-0.png, -indeterminate.png, -1.png), and
// the value stored once the current cell moves on (database-stored.png).
#include "GridAppDatabaseSheet.h"

#include "support/CStringPrinter.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid_controls/CGXCheckBoxEx.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridappdatabase {

using gridapp::kDatabaseCol;

constexpr const char* kDatabaseChildVariable = "DOLIVA_GRID_APP_DATABASE_SCREEN_DIR";
constexpr int kDatabaseBetweenClicks = 700;

struct DatabaseSheetUser {
    SdlDisplayBackend* backend;
    std::string dir;
    gridapp::GridAppGrid* grid;

    CRect OnScreen(const RECT& client) const {
        CRect rect(client);
        grid->ClientToScreen(&rect);
        return rect;
    }
    void Click(POINT client) {
        POINT at = client;
        grid->ClientToScreen(&at);
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            DisplayInjectMouse(message, at);
            testsupport::PumpMessagesFor(50);
        }
        testsupport::PumpMessagesFor(kDatabaseBetweenClicks);
    }
    void Key(UINT key) {
        DisplayInjectKey(key, 0, TRUE, FALSE);
        DisplayInjectKey(key, 0, FALSE, FALSE);
        testsupport::PumpMessagesFor(50);
    }
    testsupport::Picture Shoot(const char* name) {
        testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
        if (shot.Valid()) {
            shot.WritePng(dir + "/" + name);
        }
        return shot;
    }
};

// Pixels of a pure colour in an area of the screen.
int DatabasePixelsOf(const testsupport::Picture& shot, const CRect& area, COLORREF color) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            count += shot.At(x, y) == color ? 1 : 0;
        }
    }
    return count;
}

// The box's pixels, to tell its pictures apart.
std::vector<COLORREF> DatabaseBoxPixels(const testsupport::Picture& shot, const CRect& box) {
    std::vector<COLORREF> pixels;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            pixels.push_back(shot.At(x, y));
        }
    }
    return pixels;
}

TEST(GridAppDatabaseScreenChild, Shoot) {
    const char* out = std::getenv(kDatabaseChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppDatabaseScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppDatabaseScreen");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenDatabaseSheet(app, CRect(CPoint(10, 10), CSize(340, 220))), nullptr);
    winApp.m_pMainWnd = app.database;
    gridapp::GridAppGrid& grid = app.database->View()->Grid();
    DatabaseSheetUser user{backend, out, &grid};
    testsupport::PumpMessagesFor(300);

    // The picture: its three bands, each 16 x 24 pixels, centred in the cell.
    const testsupport::Picture open = user.Shoot("database-open.png");
    ASSERT_TRUE(open.Valid());
    const CRect picture = user.OnScreen(grid.CalcCellRect(gridapp::kBitmapRow, kDatabaseCol));
    for (COLORREF band : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}) {
        EXPECT_EQ(DatabasePixelsOf(open, picture, band), 16 * 24) << std::hex << band;
    }

    // The check box with three states, from checked: a click on the box each time, after a first click on
    // a caption that brings the pointer into the window.
    user.Click(grid.CalcCellRect(gridapp::kBitmapRow, 1).CenterPoint());
    auto* box = dynamic_cast<CGXCheckBoxEx*>(grid.GetControlRowCol(gridapp::kCheckBoxExRow, kDatabaseCol));
    ASSERT_NE(box, nullptr);
    const CRect inner = box->GetInnerRect(gridapp::kCheckBoxExRow, kDatabaseCol);
    const CPoint onBox(inner.left + 9, inner.top + 9);
    const CRect boxOnScreen =
        user.OnScreen(CRect(inner.left + 3, inner.top + 3, inner.left + 16, inner.top + 16));
    const std::vector<COLORREF> checked = DatabaseBoxPixels(open, boxOnScreen);
    std::vector<std::vector<COLORREF>> seen;
    for (const char* name :
         {"database-checkbox-0.png", "database-checkbox-indeterminate.png", "database-checkbox-1.png"}) {
        user.Click(onBox);
        EXPECT_EQ(grid.GetValueRowCol(gridapp::kCheckBoxExRow, kDatabaseCol), CString(u"1"))
            << "the cell keeps its value while the box is edited";
        seen.push_back(DatabaseBoxPixels(user.Shoot(name), boxOnScreen));
    }
    EXPECT_NE(seen[0], checked) << "unchecked differs from checked";
    EXPECT_NE(seen[1], seen[0]) << "indeterminate differs from unchecked";
    EXPECT_NE(seen[1], checked) << "indeterminate differs from checked";
    EXPECT_EQ(seen[2], checked) << "round to checked again (the current cell's look)";

    // Two more clicks to the indeterminate state; the cell takes it when the current cell moves on.
    user.Click(onBox);
    user.Click(onBox);
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kCheckBoxExRow, kDatabaseCol), CString(u""));
    user.Shoot("database-stored.png");
    gridapp::CloseGridApp(app);
}

TEST(GridAppDatabaseScreenTest, ThePictureShowsAndTheCheckBoxGoesRoundItsThreeStates) {
    REQUIRE_SCREENSHOT_CHILD(kDatabaseChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-database-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kDatabaseChildVariable, dir, "GridAppDatabaseScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "database-stored.png").string();
}

} // namespace gridappdatabase
