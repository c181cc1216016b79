// The grid test application on a private X server, driven with the mouse and the keys as a person would: a
// block selected by dragging over it (grid-app-selected.png), its fill handle dragged down with the outline
// showing (grid-app-filling.png) and released (grid-app-filled.png), the fill undone (grid-app-undone.png)
// and redone (grid-app-redone.png), a cell edited after F2 (grid-app-editing.png), and A1, in the first row
// and column, framed on all four sides while current (grid-app-first-cell.png) and without the focus
// (grid-app-first-cell-unfocused.png), and edited with its text where the cell drew it and its editor over
// the frame's top (grid-app-first-cell-editing.png).
// After each step what the grids drew between paints must equal what a repaint of every window draws, and
// the split window's panes, which share the document, show the same selection.
#include "GridApp.h"
#include "GridAppScreenSupport.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot test.
namespace gridappselection {

constexpr const char* kChildVariable = "DOLIVA_GRID_APP_SELECTION_SCREEN_DIR";

using namespace gridappscreen;

TEST(GridAppSelectionScreenChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppSelectionScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    // A steady caret: a shot of an editor and the shot after a repaint must agree in every pixel, and a
    // blinking caret shows in one and not the other whenever the machine spaces them unevenly.
    SetCaretBlinkTime(INFINITE);
    RegisterStandardControls();
    CWinApp winApp(u"GridAppScreen");
    gridapp::GridApp app = gridapp::OpenGridApp();
    ASSERT_NE(app.plain, nullptr);
    ASSERT_NE(app.split, nullptr);
    winApp.m_pMainWnd = app.plain;
    Shooter shooter{backend, out, &app};
    CGXGridWnd& grid = app.View(0)->Grid();
    CGXGridWnd& pane = app.View(1)->Grid();
    testsupport::PumpMessagesFor(300);

    // B2 to C5 dragged with the mouse.
    MouseDrag({OnScreen(grid, 2, 2), OnScreen(grid, 3, 2), OnScreen(grid, 4, 3), OnScreen(grid, 5, 3)});
    EXPECT_EQ(Selection(grid), "2,2-5,3");
    const testsupport::Picture selected = shooter.Shoot("grid-app-selected.png");
    ASSERT_TRUE(selected.Valid());
    // The frame's outer bottom edge under row 5, in this window and in the left pane of the other: two
    // inverted pixel rows, of which the one on the grey grid line stays grey.
    for (CGXGridWnd* shown : {&grid, &pane}) {
        const CRect b = shown->CalcCellRect(5, 2);
        EXPECT_GE(DarkPixels(selected, *shown, CRect(b.left + 10, b.bottom, b.right - 10, b.bottom + 2)),
                  b.Width() - 20)
            << "frame below row 5";
    }

    // The handle at C5's corner dragged down to row 9: rows 6 to 9 repeat rows 2 to 5.
    MousePressAndMove({OnScreen(grid, 5, 3, true), OnScreen(grid, 7, 3), OnScreen(grid, 9, 3)});
    const testsupport::Picture dragging = shooter.Shoot("grid-app-filling.png", true);
    // The dotted outline runs down the block's left edge to row 9.
    const CRect below = grid.CalcCellRect(8, 2);
    EXPECT_GE(DarkPixels(dragging, grid, CRect(below.left, below.top, below.left + 2, below.bottom)), 4)
        << "the fill outline";
    Mouse(WM_LBUTTONUP, OnScreen(grid, 9, 3));
    EXPECT_EQ(Selection(grid), "2,2-9,3");
    for (ROWCOL row = 6; row <= 9; ++row) {
        EXPECT_EQ(grid.GetValueRowCol(row, 2), grid.GetValueRowCol(row - 4, 2)) << row;
        EXPECT_EQ(grid.GetValueRowCol(row, 3), grid.GetValueRowCol(row - 4, 3)) << row;
    }
    EXPECT_EQ(grid.GetValueRowCol(9, 3), CString(u"C5"));
    shooter.Shoot("grid-app-filled.png");

    // Ctrl+Z takes the whole fill back, Ctrl+R brings it again.
    CtrlKey('Z');
    for (ROWCOL row = 6; row <= 8; ++row) {
        CString original;
        original.Format(u"B%u", row);
        EXPECT_EQ(grid.GetValueRowCol(row, 2), original) << row;
    }
    EXPECT_EQ(grid.GetValueRowCol(9, 3), CString(u""));
    shooter.Shoot("grid-app-undone.png");
    CtrlKey('R');
    EXPECT_EQ(grid.GetValueRowCol(9, 3), CString(u"C5"));
    EXPECT_EQ(pane.GetValueRowCol(8, 2), CString(u"B4"));
    shooter.Shoot("grid-app-redone.png");

    // F2 on an empty cell: its editor lies inside the selection frame, and the paint that shows it leaves
    // the editor's pixels alone (the frame's inner top line, inverted over them, drew a black bar through
    // it).
    Mouse(WM_LBUTTONDOWN, OnScreen(grid, 12, 2));
    Mouse(WM_LBUTTONUP, OnScreen(grid, 12, 2));
    DisplayInjectKey(VK_F2, 0, TRUE, FALSE);
    DisplayInjectKey(VK_F2, 0, FALSE, FALSE);
    CGXControl* editor = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        editor = grid.GetCurrentCellControl();
        return grid.IsCurrentCell(12, 2) && editor && editor->IsActive() && editor->GetCellWindow() &&
               editor->GetCellWindow()->IsWindowVisible();
    }));
    const testsupport::Picture editing = shooter.Shoot("grid-app-editing.png");
    CRect shown;
    editor->GetCellWindow()->GetWindowRect(&shown);
    EXPECT_EQ(
        DarkPixelsOnScreen(editing, CRect(shown.CenterPoint().x, shown.top, shown.right - 2, shown.top + 1)),
        0)
        << "the editor's top row";
    DisplayInjectKey(VK_ESCAPE, 0, TRUE, FALSE);
    DisplayInjectKey(VK_ESCAPE, 0, FALSE, FALSE);
    testsupport::PumpMessagesFor(100);

    // A1 shows its frame on all four sides, as a cell further in does, current and without the focus. Its
    // top and left edges' outer lines go inside its grid lines (the headers are not framed), where the
    // cell's own inverted lines turned them back without the focus and while edited; while edited, the
    // editor lies over the top edge's line. Each side: a strip over the grid line and the pixel on either
    // side of it, in from the corners.
    const auto framed = [&](const testsupport::Picture& shot, const char* state, bool underEditor = false) {
        const CRect a1 = grid.CalcCellRect(1, 1);
        const struct {
            const char* name;
            CRect strip;
        } sides[] = {
            {"left", CRect(a1.left, a1.top + 4, a1.left + 3, a1.bottom - 4)},
            {"top", CRect(a1.left + 4, a1.top, a1.right - 4, a1.top + 3)},
            {"right", CRect(a1.right - 1, a1.top + 4, a1.right + 2, a1.bottom - 4)},
            {"bottom", CRect(a1.left + 4, a1.bottom - 1, a1.right - 4, a1.bottom + 2)},
        };
        for (const auto& side : sides) {
            if (underEditor && std::string(side.name) == "top") {
                continue;
            }
            EXPECT_GE(DarkPixels(shot, grid, side.strip), std::max(side.strip.Width(), side.strip.Height()))
                << state << ": A1's " << side.name << " edge";
        }
    };
    // The dark pixels of each pixel row of A1's first letter, clear of the frame's lines and of the caret
    // after the text: the editor keeps the text where the cell drew it.
    const auto letterRows = [&](const testsupport::Picture& shot) {
        const CRect a1 = grid.CalcCellRect(1, 1);
        std::vector<int> rows;
        for (LONG y = a1.top + 3; y < a1.bottom - 3; ++y) {
            rows.push_back(DarkPixels(shot, grid, CRect(a1.left + 3, y, a1.left + 10, y + 1)));
        }
        return rows;
    };
    Mouse(WM_LBUTTONDOWN, OnScreen(grid, 1, 1));
    Mouse(WM_LBUTTONUP, OnScreen(grid, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return grid.IsCurrentCell(1, 1) && grid.IsGridActive(); }));
    const testsupport::Picture current = shooter.Shoot("grid-app-first-cell.png");
    framed(current, "current");
    DisplayInjectKey(VK_F2, 0, TRUE, FALSE);
    DisplayInjectKey(VK_F2, 0, FALSE, FALSE);
    ASSERT_TRUE(PumpUntil([&] {
        editor = grid.GetCurrentCellControl();
        return editor && editor->IsActive() && editor->GetCellWindow() &&
               editor->GetCellWindow()->IsWindowVisible();
    }));
    // The caret to the end: the text unselected shows dark on the window's light background.
    DisplayInjectKey(VK_END, 0, TRUE, FALSE);
    DisplayInjectKey(VK_END, 0, FALSE, FALSE);
    testsupport::PumpMessagesFor(100);
    const testsupport::Picture edited = shooter.Shoot("grid-app-first-cell-editing.png");
    framed(edited, "edited", true);
    EXPECT_EQ(letterRows(edited), letterRows(current)) << "A1's text moved when its editing started";
    DisplayInjectKey(VK_ESCAPE, 0, TRUE, FALSE);
    DisplayInjectKey(VK_ESCAPE, 0, FALSE, FALSE);
    // The same cell chosen in the split window's left pane takes the focus and leaves the selection.
    Mouse(WM_LBUTTONDOWN, OnScreen(pane, 1, 1));
    Mouse(WM_LBUTTONUP, OnScreen(pane, 1, 1));
    ASSERT_TRUE(
        PumpUntil([&] { return pane.IsGridActive() && !grid.IsGridActive() && !editor->IsActive(); }));
    EXPECT_EQ(Selection(grid), "1,1-1,1");
    framed(shooter.Shoot("grid-app-first-cell-unfocused.png"), "without the focus");

    gridapp::CloseGridApp(app);
}

TEST(GridAppSelectionScreenTest, ScreenshotsShowADraggedSelectionAFillAndItsUndo) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-selection-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "GridAppSelectionScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "grid-app-selected.png").string();
}

} // namespace gridappselection
