// The grid test application's sheet of cell controls on a private X server, used as a person would, with the
// mouse and the keys: the sheet as it opens (controls-open.png); digits and a letter typed into the masked
// edit (controls-mask-typed.png); the spin's up button clicked past its bound (controls-spin-clicked.png);
// the hot spot's button clicked (controls-hotspot-clicked.png); text added to the scrolling edit
// (controls-scroll-typed.png) and typed into the password (controls-password-typed.png); each radio-button
// cell changed by a click or the space bar (controls-used.png); and every value stored once the current cell
// moves on (controls-stored.png).
#include "GridAppControlsSheet.h"
#include "GridAppScreenSupport.h"

#include "support/CStringPrinter.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid_controls/CGXArrowButton.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "grid_controls/CGXHotSpotEdit.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/GridRadioGroup.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridappcontrols {

using gridapp::kControlCol;

constexpr const char* kControlsChildVariable = "DOLIVA_GRID_APP_CONTROLS_SCREEN_DIR";

// Past the double-click time: two clicks at one place stay two clicks.
constexpr int kBetweenClicks = 700;

struct ControlsSheetUser {
    SdlDisplayBackend* backend;
    std::string dir;
    gridapp::GridAppGrid* grid;

    POINT OnScreen(POINT client) const {
        grid->ClientToScreen(&client);
        return client;
    }
    CRect OnScreen(const RECT& client) const {
        CRect rect(client);
        grid->ClientToScreen(&rect);
        return rect;
    }
    CRect Cell(ROWCOL row, ROWCOL col = kControlCol) const { return OnScreen(grid->CalcCellRect(row, col)); }

    void Click(POINT client) {
        const POINT at = OnScreen(client);
        for (UINT message : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
            DisplayInjectMouse(message, at);
            testsupport::PumpMessagesFor(50);
        }
        testsupport::PumpMessagesFor(kBetweenClicks);
    }
    void Key(UINT key) {
        DisplayInjectKey(key, 0, TRUE, FALSE);
        DisplayInjectKey(key, 0, FALSE, FALSE);
        testsupport::PumpMessagesFor(50);
    }
    void Type(const std::u16string& text) {
        DisplayInjectText(text);
        testsupport::PumpMessagesFor(50);
    }
    CString Edited() const {
        CString text;
        if (CWnd* edit = CWnd::GetFocus()) {
            edit->GetWindowText(text);
        }
        return text;
    }

    // The settled screen, written as `name`. `still` (no caret blinking): the grid is painted afresh and the
    // screen must not change, so every cell was drawn and taken away cleanly.
    testsupport::Picture Shoot(const char* name, bool still = false) {
        return still ? gridappscreen::ShootAndRepaint(backend, dir, name, {grid})
                     : gridappscreen::ShootAndRepaint(backend, dir, name);
    }
};

TEST(GridAppControlsScreenChild, Shoot) {
    const char* out = std::getenv(kControlsChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppControlsScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppControlsScreen");
    gridapp::GridApp app;
    ASSERT_NE(gridapp::OpenControlsSheet(app, CRect(CPoint(10, 10), CSize(420, 440))), nullptr);
    winApp.m_pMainWnd = app.controls;
    gridapp::GridAppGrid& grid = app.controls->View()->Grid();
    ControlsSheetUser user{backend, out, &grid};
    testsupport::PumpMessagesFor(300);

    // Every cell drawn: its text, or its buttons.
    const testsupport::Picture open = user.Shoot("controls-open.png", true);
    ASSERT_TRUE(open.Valid());
    for (ROWCOL row = gridapp::kMaskRow; row <= gridapp::kControlsSheetRows; ++row) {
        EXPECT_GT(gridappscreen::DarkPixelsOnScreen(open, user.Cell(row)), 8) << "row " << row << " shows nothing";
        EXPECT_GT(gridappscreen::DarkPixelsOnScreen(open, user.Cell(row, 1)), 20) << "row " << row << "'s caption";
    }

    // The masked edit: its caption clicked, the key to the right, then typing over it; the letter has no
    // place in the mask.
    user.Click(grid.CalcCellRect(gridapp::kMaskRow, 1).CenterPoint());
    user.Key(VK_RIGHT);
    user.Type(u"98x76543210");
    EXPECT_EQ(user.Edited(), CString(u"(987) 654-3210"));
    user.Shoot("controls-mask-typed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kMaskRow, kControlCol), CString(u"9876543210"));

    // The spin: three clicks on its up button step 7 to 9 and stop at the bound.
    auto* spin = dynamic_cast<CGXSpinEdit*>(grid.GetCurrentCellControl());
    ASSERT_NE(spin, nullptr);
    CRect up;
    spin->GetUpButton()->GetRect(up);
    ASSERT_FALSE(up.IsRectEmpty());
    for (int i = 0; i < 3; ++i) {
        user.Click(up.CenterPoint());
    }
    EXPECT_EQ(user.Edited(), CString(u"9"));
    const testsupport::Picture spun = user.Shoot("controls-spin-clicked.png");
    EXPECT_GE(gridappscreen::DarkPixelsOnScreen(spun, user.OnScreen(up)), 12) << "the up arrow and the button's edge";
    user.Key(VK_DOWN);

    // The hot spot's button: the grid hears of the click.
    auto* hotSpot = dynamic_cast<CGXHotSpotEdit*>(grid.GetControlRowCol(gridapp::kHotSpotRow, kControlCol));
    ASSERT_NE(hotSpot, nullptr);
    CRect button;
    hotSpot->GetButton()->GetRect(button);
    ASSERT_FALSE(button.IsRectEmpty());
    grid.m_nButtonClicks = 0;
    user.Click(button.CenterPoint());
    EXPECT_EQ(grid.m_nButtonClicks, 1);
    EXPECT_EQ(grid.m_nButtonRow, static_cast<ROWCOL>(gridapp::kHotSpotRow));
    const testsupport::Picture clicked = user.Shoot("controls-hotspot-clicked.png");
    CRect glyph = user.OnScreen(button);
    glyph.DeflateRect(2, 2);
    EXPECT_GE(gridappscreen::DarkPixelsOnScreen(clicked, glyph), 15) << "the hot spot's glyph";

    // The scrolling edit: text added at its end, its bar shown at the cell's edge while edited.
    user.Key(VK_DOWN);
    user.Key(VK_END);
    user.Type(u" and more");
    CWnd* scrolling = CWnd::GetFocus();
    ASSERT_NE(scrolling, nullptr);
    EXPECT_TRUE(scrolling->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(user.Edited(), CString(u"a text long enough to wrap over the lines of this cell and more"));
    user.Shoot("controls-scroll-typed.png");

    // The password: typed over, shown as stars while edited and after.
    user.Key(VK_DOWN);
    user.Type(u"hidden");
    EXPECT_EQ(user.Edited(), CString(u"hidden"));
    user.Shoot("controls-password-typed.png");
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kPasswordRow, kControlCol), CString(u"hidden"));

    // The radio buttons: a click on the third choice's text; the space bar in the 3-D cell; in the row, a
    // click on the first button; in the active 3-D cell the space bar, its choice stored as the cell is left.
    const CRect radio = grid.CalcCellRect(gridapp::kRadioRow, kControlCol);
    int line = 0;
    {
        CClientDC dc(&grid);
        CFont* old = grid.LoadFont(&dc, &grid.LookupStyleRowCol(gridapp::kRadioRow, kControlCol), nullptr);
        line = RadioGroupLineHeight(&dc);
        if (old) {
            dc.SelectObject(old);
        }
    }
    user.Click(CPoint(radio.left + 30, radio.top + 2 * line + line / 2));
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kRadioRow, kControlCol), CString(u"2"));
    user.Key(VK_DOWN);
    user.Key(VK_SPACE);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kRadio3dRow, kControlCol), CString(u"1"));
    user.Key(VK_DOWN);
    const CRect inRow = grid.CalcCellRect(gridapp::kRadioExRow, kControlCol);
    user.Click(CPoint(inRow.left + 6, inRow.CenterPoint().y));
    user.Key(VK_DOWN);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kRadioExRow, kControlCol), CString(u"0"));
    user.Key(VK_SPACE);
    user.Shoot("controls-used.png", true);
    user.Key(VK_UP);
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kRadioEx3dRow, kControlCol), CString(u"2"));

    // Every value kept, every cell drawn again as it stands.
    user.Click(grid.CalcCellRect(gridapp::kMaskRow, 1).CenterPoint());
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kSpinRow, kControlCol), CString(u"9"));
    EXPECT_EQ(grid.GetValueRowCol(gridapp::kScrollRow, kControlCol),
              CString(u"a text long enough to wrap over the lines of this cell and more"));
    const testsupport::Picture stored = user.Shoot("controls-stored.png", true);
    for (ROWCOL row = gridapp::kMaskRow; row <= gridapp::kControlsSheetRows; ++row) {
        EXPECT_GT(gridappscreen::DarkPixelsOnScreen(stored, user.Cell(row)), 8) << "row " << row << " shows nothing";
    }
    gridapp::CloseGridApp(app);
}

TEST(GridAppControlsScreenTest, EachKindOfCellIsDrawnTypedIntoAndUsed) {
    REQUIRE_SCREENSHOT_CHILD(kControlsChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-controls-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kControlsChildVariable, dir, "GridAppControlsScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "controls-stored.png").string();
}

} // namespace gridappcontrols
