// The grid test application on a private X server, its rows and columns handled with the mouse and the menu
// as a person would: rows 3 and 4 dragged by their headers onto row 8, with the red drop line showing
// (grid-app-rows-dragging.png), landing at rows 6 and 7 (grid-app-rows-moved.png); column B widened by its
// header edge (grid-app-column-resized.png) and column C dragged to nothing (grid-app-column-hidden.png);
// rows 5 and 6 frozen from the View menu and the grid scrolled under them (grid-app-rows-frozen.png). Ctrl+Z
// brings each back (grid-app-*-undone.png). Every shot must equal a repaint of every window, and the split
// window's panes, which share the document, show the same rows and columns.
#include "GridApp.h"
#include "GridAppScreenSupport.h"

#include "platform/controls/StandardControls.h"
#include "platform/display/InputApi.h"
#include "platform/framework/CWinApp.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridappmoveresize {

constexpr const char* kChildVariable = "DOLIVA_GRID_APP_MOVE_RESIZE_SCREEN_DIR";

// A point just inside the top of a cell, on the screen: a drop there lands before its row.
POINT NearTop(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    const CRect cell = grid.CalcCellRect(row, col);
    POINT point{cell.CenterPoint().x, cell.top + 3};
    grid.ClientToScreen(&point);
    return point;
}

// A point on the right edge of a column's header, on the screen, moved by dx.
POINT HeaderEdge(CGXGridWnd& grid, ROWCOL col, int dx = 0) {
    const CRect header = grid.CalcCellRect(0, col);
    POINT point{header.right - 2 + dx, header.CenterPoint().y};
    grid.ClientToScreen(&point);
    return point;
}

void Key(UINT key) {
    DisplayInjectKey(key, 0, TRUE, FALSE);
    DisplayInjectKey(key, 0, FALSE, FALSE);
}

// Alt+V, then the item's letter: the View menu, as the keyboard opens it.
void ViewMenu(char item) {
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    Key('V');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    Key(static_cast<UINT>(item));
}

// Lets a double-click time pass, so that the next press is a press of its own.
void NewGesture() {
    testsupport::PumpMessagesFor(static_cast<int>(::GetDoubleClickTime()) + 100);
}

std::string Value(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    std::string out;
    for (WCHAR c : std::u16string(grid.GetValueRowCol(row, col).GetString())) {
        out += static_cast<char>(c);
    }
    return out;
}

TEST(GridAppMoveResizeScreenChild, Shoot) {
    using gridappscreen::Mouse;
    using gridappscreen::MouseDrag;
    using gridappscreen::MousePressAndMove;
    using gridappscreen::OnScreen;
    using gridappscreen::PumpUntil;
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppMoveResizeScreenTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppScreen");
    gridapp::GridApp app = gridapp::OpenGridApp();
    ASSERT_NE(app.plain, nullptr);
    ASSERT_NE(app.split, nullptr);
    winApp.m_pMainWnd = app.plain;
    gridappscreen::Shooter shooter{backend, out, &app};
    CGXGridWnd& grid = app.View(0)->Grid();
    CGXGridWnd& pane = app.View(1)->Grid();
    testsupport::PumpMessagesFor(300);

    // Rows 3 and 4 selected over their headers, then dragged by the header of row 3 onto row 8.
    MouseDrag({OnScreen(grid, 4, 0), OnScreen(grid, 3, 0)});
    ASSERT_TRUE(PumpUntil([&] { return gridappscreen::Selection(grid) == "3,0-4,0"; }))
        << gridappscreen::Selection(grid);
    NewGesture();
    gridappscreen::MousePressAndMove({OnScreen(grid, 3, 0), OnScreen(grid, 6, 0), NearTop(grid, 8, 0)});
    ASSERT_TRUE(PumpUntil([&] { return grid.m_dragSelect.targetRow == 8; }));
    const testsupport::Picture dragging = shooter.Shoot("grid-app-rows-dragging.png", true);
    CRect line = grid.CalcCellRect(8, 1);
    line.bottom = line.top + 1;
    grid.ClientToScreen(&line);
    EXPECT_GE(dragging.Count(line, RGB(255, 0, 0)), line.Width() - 2) << "the drop line on top of row 8";
    Mouse(WM_LBUTTONUP, NearTop(grid, 8, 0));
    ASSERT_TRUE(PumpUntil([&] { return !grid.m_bDragging; }));
    EXPECT_EQ(Value(grid, 6, 1), "A3");
    EXPECT_EQ(Value(grid, 7, 2), "B4");
    EXPECT_EQ(Value(grid, 3, 1), "A5");
    EXPECT_EQ(Value(pane, 6, 1), "A3");
    EXPECT_TRUE(grid.GetParam()->m_selectedRanges.ContainsCell(6, 0));
    shooter.Shoot("grid-app-rows-moved.png");
    gridappscreen::CtrlKey('Z');
    EXPECT_TRUE(PumpUntil([&] { return Value(grid, 3, 1) == "A3"; }));
    EXPECT_EQ(Value(grid, 6, 1), "A6");
    shooter.Shoot("grid-app-rows-move-undone.png");

    // Column B widened by its header's edge, dragged 60 pixels; the cells follow the edge while it moves.
    const int widthB = grid.GetColWidth(2);
    NewGesture();
    const POINT edge[] = {HeaderEdge(grid, 2), HeaderEdge(grid, 2, 30), HeaderEdge(grid, 2, 60)};
    MousePressAndMove({edge[0], edge[1]});
    ASSERT_TRUE(PumpUntil([&] { return grid.GetColWidth(2) == widthB + 28; })) << "the column follows the drag";
    const testsupport::Picture resizing = shooter.Shoot("grid-app-column-resizing.png", true);
    // The body's line between B and C lies at the new edge, in the rows under the header too.
    CRect edgeLine = grid.CalcCellRect(5, 3);
    edgeLine.right = edgeLine.left + 1;
    EXPECT_GT(gridappscreen::DarkPixels(resizing, grid, edgeLine, 160), edgeLine.Height() / 2) << "B's new edge in the body";
    Mouse(WM_MOUSEMOVE, edge[2]);
    Mouse(WM_LBUTTONUP, edge[2]);
    ASSERT_TRUE(PumpUntil([&] { return !grid.m_bSizeTracking && grid.GetColWidth(2) != widthB; }));
    EXPECT_EQ(grid.GetColWidth(2), widthB + 58); // the pointer went from 2 pixels inside the edge
    EXPECT_EQ(pane.GetColWidth(2), widthB + 58);
    shooter.Shoot("grid-app-column-resized.png");
    gridappscreen::CtrlKey('Z');
    EXPECT_TRUE(PumpUntil([&] { return grid.GetColWidth(2) == widthB; }));
    shooter.Shoot("grid-app-column-resize-undone.png");

    // Column C dragged past its own left edge: hidden.
    const int widthC = grid.GetColWidth(3);
    NewGesture();
    MouseDrag({HeaderEdge(grid, 3), HeaderEdge(grid, 3, -widthC / 2), HeaderEdge(grid, 3, -widthC - 20)});
    ASSERT_TRUE(PumpUntil([&] { return !grid.m_bSizeTracking && grid.IsColHidden(3); }));
    EXPECT_EQ(grid.CalcCellRect(1, 4).left, grid.CalcCellRect(1, 2).right); // D follows B
    shooter.Shoot("grid-app-column-hidden.png");
    gridappscreen::CtrlKey('Z');
    EXPECT_TRUE(PumpUntil([&] { return !grid.IsColHidden(3); }));
    EXPECT_EQ(grid.GetColWidth(3), widthC);
    shooter.Shoot("grid-app-column-hide-undone.png");

    // Rows 5 and 6 frozen from the View menu: they come to the top and stay there while the grid scrolls.
    NewGesture();
    MouseDrag({OnScreen(grid, 5, 0), OnScreen(grid, 6, 0)});
    ASSERT_TRUE(PumpUntil([&] { return grid.GetParam()->m_selectedRanges.ContainsCell(6, 0) != FALSE; }));
    ViewMenu('R');
    ASSERT_TRUE(PumpUntil([&] { return grid.GetFrozenRows() == 2; }));
    EXPECT_EQ(Value(grid, 1, 1), "A5");
    EXPECT_EQ(Value(grid, 3, 1), "A1");
    grid.SetFocus();
    for (int page = 0; page < 2; ++page) {
        Key(VK_NEXT);
    }
    EXPECT_TRUE(PumpUntil([&] { return grid.GetTopRow() > 15; }));
    const testsupport::Picture frozen = shooter.Shoot("grid-app-rows-frozen.png");
    CRect first = grid.CalcCellRect(1, 1);
    grid.ClientToScreen(&first);
    EXPECT_GE(frozen.Count(first, RGB(0, 0, 0)), 5) << "the frozen row's text A5";
    gridappscreen::CtrlKey('Z');
    EXPECT_TRUE(PumpUntil([&] { return grid.GetFrozenRows() == 0; }));
    EXPECT_EQ(Value(grid, 5, 1), "A5");
    EXPECT_EQ(Value(pane, 1, 1), "A1");
    shooter.Shoot("grid-app-freeze-undone.png");

    gridapp::CloseGridApp(app);
}

TEST(GridAppMoveResizeScreenTest, RowsMovedColumnsResizedAndHiddenRowsFrozenAndEachUndone) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-move-resize-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "GridAppMoveResizeScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "grid-app-rows-moved.png").string();
}

} // namespace gridappmoveresize
