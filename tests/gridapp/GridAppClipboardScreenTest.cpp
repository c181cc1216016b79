// The grid test application's Edit menu on a private X server, against another X program's clipboard
// (xclip): a block dragged over and copied with Ctrl+C is what xclip reads; text xclip put there pastes into
// the grid with Ctrl+V (grid-app-pasted.png); the Replace dialog, opened from the menu and typed into,
// replaces through the column with Replace All (grid-app-replace.png); the Find dialog finds down the column
// with Enter (grid-app-found.png).
#include "GridApp.h"
#include "GridAppScreenSupport.h"

#include "support/CStringPrinter.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid/runtime/CGXFindReplaceInfo.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CFindReplaceDialog.h"
#include "platform/framework/CWinApp.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/types.h>

// Named, not anonymous: the test binary is built in unity batches with the other screenshot tests.
namespace gridappclipboard {

constexpr const char* kChildVariable = "DOLIVA_GRID_APP_CLIPBOARD_SCREEN_DIR";

// Dispatches this thread's messages as the application's loop does, the dialogs' keys included.
void Pump(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    MSG msg;
    while (std::chrono::steady_clock::now() < until) {
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!AfxGetApp()->PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

POINT CellOnScreen(CGXGridWnd& grid, ROWCOL row, ROWCOL col) {
    POINT point = grid.CalcCellRect(row, col).CenterPoint();
    grid.ClientToScreen(&point);
    return point;
}

// The X server's own pointer goes there too: what the display reports of it (a capture takes its position)
// must not move the mouse elsewhere halfway through the click.
void Click(UINT down, UINT up, POINT point) {
    ::SetCursorPos(point.x, point.y);
    Pump(50);
    DisplayInjectMouse(WM_MOUSEMOVE, point);
    Pump(50);
    DisplayInjectMouse(down, point);
    Pump(50);
    DisplayInjectMouse(up, point);
    Pump(100);
}

// A key pressed and released, with a modifier (VK_CONTROL, VK_SHIFT) held when given.
void Key(UINT key, UINT modifier = 0) {
    if (modifier) {
        DisplayInjectKey(modifier, 0, TRUE, FALSE);
    }
    DisplayInjectKey(key, 0, TRUE, FALSE);
    DisplayInjectKey(key, 0, FALSE, FALSE);
    if (modifier) {
        DisplayInjectKey(modifier, 0, FALSE, FALSE);
    }
    Pump(150);
}

// What another X program reads from the CLIPBOARD selection.
std::string XclipOut() {
    std::string text;
    if (FILE* pipe = ::popen("xclip -selection clipboard -o 2>/dev/null", "r")) {
        char buffer[256];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            text.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return text;
}

// Another X program owns the CLIPBOARD selection with the text until it is stopped; its process id.
pid_t XclipIn(const std::filesystem::path& dir, const std::string& text) {
    const std::filesystem::path file = dir / "xclip-in.txt";
    std::ofstream(file) << text;
    const std::string command =
        "xclip -quiet -selection clipboard -i < '" + file.string() + "' > /dev/null 2>&1 & echo $!";
    pid_t pid = 0;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        if (std::fscanf(pipe, "%d", &pid) != 1) {
            pid = 0;
        }
        ::pclose(pipe);
    }
    return pid;
}

// The dialog's control, as the user types into it: the text selected first, so that typing replaces it.
void TypeInto(HWND dialog, int id, const std::u16string& text) {
    HWND edit = ::GetDlgItem(dialog, id);
    ::SetFocus(edit);
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    DisplayInjectText(text);
    Pump(150);
}

void ClickButton(HWND dialog, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

testsupport::Picture Shoot(SdlDisplayBackend* backend, const std::string& dir, const char* name) {
    testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    return shot;
}

std::string CurrentCell(CGXGridWnd& grid) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    return grid.GetCurrentCell(row, col) ? std::to_string(row) + "," + std::to_string(col) : "none";
}

TEST(GridAppClipboardScreenChild, Shoot) {
    const char* out = std::getenv(kChildVariable);
    if (!out) {
        GTEST_SKIP() << "runs only as the child of GridAppClipboardScreenTest";
    }
    const std::string dir = out;
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    RegisterStandardControls();
    CWinApp winApp(u"GridAppClipboardScreen");
    gridapp::GridApp app = gridapp::OpenGridApp(CPoint(10, 10), CSize(420, 380));
    ASSERT_NE(app.plain, nullptr);
    winApp.m_pMainWnd = app.plain;
    CGXGridWnd& grid = app.View(0)->Grid();
    CGXGridWnd& pane = app.View(2)->Grid();
    // Once the windows stand still: B2 clicked, extended to C3 with Shift and the arrows, copied.
    Shoot(backend, dir, "grid-app-clipboard-open.png");
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, CellOnScreen(grid, 2, 2));
    Key(VK_RIGHT, VK_SHIFT);
    Key(VK_DOWN, VK_SHIFT);
    Key('C', VK_CONTROL);
    // The other program reads the grid's text, lines ending in LF.
    EXPECT_EQ(XclipOut(), "B2\tC2\nB3\tC3\n");

    // The other program's text pastes at C10.
    const pid_t xclip = XclipIn(dir, "x1\ty1\nx2\ty2\n");
    ASSERT_GT(xclip, 0);
    Pump(300);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP, CellOnScreen(grid, 10, 3));
    Key('V', VK_CONTROL);
    EXPECT_EQ(grid.GetValueRowCol(10, 3), CString(u"x1"));
    EXPECT_EQ(grid.GetValueRowCol(11, 4), CString(u"y2"));
    EXPECT_EQ(pane.GetValueRowCol(11, 3), CString(u"x2")) << "the other window's pane shows it too";
    EXPECT_EQ(grid.GetValueRowCol(12, 3), CString(u""));
    Shoot(backend, dir, "grid-app-pasted.png");
    ::kill(xclip, SIGTERM);

    // Edit > Replace: "x" by "z" through column C from the current row down, as one step.
    app.plain->SendMessage(WM_COMMAND, ID_EDIT_REPLACE);
    Pump(300);
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    ASSERT_NE(info.m_pFindReplaceDlg, nullptr);
    HWND replace = info.m_pFindReplaceDlg->GetSafeHwnd();
    TypeInto(replace, edt1, u"x");
    TypeInto(replace, edt2, u"z");
    ClickButton(replace, psh2);
    EXPECT_EQ(grid.GetValueRowCol(10, 3), CString(u"z1"));
    EXPECT_EQ(grid.GetValueRowCol(11, 3), CString(u"z2"));
    EXPECT_EQ(grid.GetValueRowCol(10, 4), CString(u"y1")) << "only the current column";
    Shoot(backend, dir, "grid-app-replace.png");
    ClickButton(replace, IDCANCEL);
    EXPECT_FALSE(::IsWindow(replace));

    // Edit > Find from B1: Enter finds B3.
    ASSERT_TRUE(grid.SetCurrentCell(1, 2));
    app.plain->SendMessage(WM_COMMAND, ID_EDIT_FIND);
    Pump(300);
    ASSERT_NE(info.m_pFindReplaceDlg, nullptr);
    HWND find = info.m_pFindReplaceDlg->GetSafeHwnd();
    TypeInto(find, edt1, u"b3");
    Key(VK_RETURN);
    EXPECT_EQ(CurrentCell(grid), "3,2");
    // The found cell shows its text, selected in its editor, never an empty cell.
    const testsupport::Picture found = Shoot(backend, dir, "grid-app-found.png");
    CRect foundCell = grid.CalcCellRect(3, 2);
    foundCell.DeflateRect(4, 4);
    EXPECT_GT(gridappscreen::DarkPixels(found, grid, foundCell), 10) << "the found cell's text";
    ClickButton(find, IDCANCEL);

    app.plain->SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(grid.GetValueRowCol(10, 3), CString(u"x1")) << "the replacement undone as one step";
    EXPECT_EQ(grid.GetValueRowCol(11, 3), CString(u"x2"));
    gridapp::CloseGridApp(app);
}

TEST(GridAppClipboardScreenTest, TextTravelsToAndFromAnotherProgramAndTheDialogsFindAndReplace) {
    REQUIRE_SCREENSHOT_CHILD(kChildVariable);
    if (!testsupport::ToolInstalled("xclip")) {
        GTEST_SKIP() << "xclip is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "grid-app-clipboard-screen";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kChildVariable, dir, "GridAppClipboardScreenChild.Shoot");
    EXPECT_TRUE(child.passed) << child.log << "\nsee " << (dir / "grid-app-replace.png").string();
}

} // namespace gridappclipboard
