// Windows as a window manager (openbox on a private Xvfb) sees them: a dialog is a dialog of its owner that
// moves and closes only, and a modal one keeps the keyboard even when the manager minimises it; a tool window
// is a utility window with its own small caption and close button; a pop-up (no caption) is left alone by the
// manager: it is in no list of windows and the window in front stays active while it shows. Runs in a child process: the display
// backend and the window manager stay out of the other tests.
#include "platform/display/User.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/sdl/SdlDisplayBackend.h"
#include "support/PrivateXServer.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "tests/platform/sdl/SdlTestLoop.h"
#include "tests/platform/sdl/X11Probe.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

using sdltest::PumpUntil;

constexpr const char* kKindsChildVariable = "DOLIVA_WINDOW_KINDS_DIR";

// The Motif hints' function bits.
constexpr long kFunctionsGiven = 1, kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;

HWND Create(DWORD exStyle, DWORD style, const char16_t* title, RECT r, HWND owner) {
    return CreateWindowExW(exStyle, sdltest::WhiteClass(u"WindowKinds", DefWindowProcW), title, style, r.left,
                           r.top, r.right - r.left, r.bottom - r.top, owner, nullptr, nullptr, nullptr);
}

// A floating frame's way with a press: it takes the capture for the drag the press starts and gives the
// activation back to the main window at once. What the capture saw of the pointer outside the window.
HWND gGiveActivationTo = nullptr;
POINT gLastCapturedMove{-1, -1};
int gCapturedReleases = 0;

LRESULT CALLBACK FloatingFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        SetForegroundWindow(gGiveActivationTo);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd) {
            POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(hwnd, &pt);
            gLastCapturedMove = pt;
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) {
            ++gCapturedReleases;
            ReleaseCapture();
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// How often the main window was minimised.
int gMainMinimised = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SIZE && wParam == SIZE_MINIMIZED) {
        ++gMainMinimised;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class Probe {
public:
    explicit Probe(SdlDisplayBackend& backend) : m_backend(backend) {}
    void On(HWND hwnd, const std::function<void(SDL_Window*)>& look) {
        const unsigned id = m_backend.NativeWindowId(hwnd);
        m_backend.RunOnDisplayThread([&] { look(SDL_GetWindowFromID(id)); });
    }
    unsigned long XWindow(HWND hwnd) {
        unsigned long x = 0;
        On(hwnd, [&](SDL_Window* w) { x = x11probe::XWindowOf(w); });
        return x;
    }
    unsigned long Active(HWND any) {
        unsigned long x = 0;
        On(any, [&](SDL_Window* w) { x = x11probe::ActiveWindow(w); });
        return x;
    }
    bool Listed(HWND hwnd) {
        bool listed = false;
        const unsigned long x = XWindow(hwnd);
        On(hwnd, [&](SDL_Window* w) {
            const std::vector<unsigned long> list = x11probe::ClientList(w);
            listed = std::find(list.begin(), list.end(), x) != list.end();
        });
        return listed;
    }
    bool Framed(HWND hwnd) { return testsupport::ManagedFrameOffset(m_backend, hwnd).y > 0; }
    long Functions(HWND hwnd) {
        std::vector<long> hints;
        On(hwnd, [&](SDL_Window* w) { hints = x11probe::MotifHints(w); });
        return hints.size() >= 2 && (hints[0] & kFunctionsGiven) ? hints[1] : -1;
    }

private:
    SdlDisplayBackend& m_backend;
};

} // namespace

TEST(SdlWindowKindsChild, UnderAWindowManager) {
    if (!std::getenv(kKindsChildVariable)) {
        GTEST_SKIP() << "runs only as the child of SdlWindowKindsTest";
    }
    // The window manager runs before the display opens, as on a desktop: SDL asks it then what it does.
    ASSERT_GE(testsupport::UsePrivateXServer(), 0) << "no private X server";
    const testsupport::WindowManager wm;
    ASSERT_TRUE(x11probe::WaitForWindowManager(10)) << "openbox did not start";
    ASSERT_EQ(InitializeDisplay(), DisplayChoice::Sdl);
    auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
    ASSERT_NE(backend, nullptr) << "no SDL display on the private X server";
    Probe probe(*backend);
    // The windows stay until the child ends: one destroyed while the manager still handles it gives an X error
    // that ends the process.
    HWND main = CreateWindowExW(0, sdltest::WhiteClass(u"KindsMain", MainProc), u"Main", WS_OVERLAPPEDWINDOW,
                                40, 40, 400, 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_SHOWNOACTIVATE); // raising a window the manager has not mapped yet is an X error
    ASSERT_TRUE(PumpUntil([&] { return probe.Framed(main); }, std::chrono::seconds(10)));
    // The manager gives a new main window the keyboard.
    ASSERT_TRUE(PumpUntil([&] { return probe.Active(main) == probe.XWindow(main) && GetActiveWindow() == main; }))
        << probe.Active(main) << " " << probe.XWindow(main) << " " << GetActiveWindow();
    EXPECT_EQ(probe.Functions(main) & (kMinimize | kMaximize | kClose), kMinimize | kMaximize | kClose);

    // A dropped list: the manager leaves it alone, and the main window stays the active one.
    HWND popup = Create(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, WS_POPUP | WS_BORDER, u"", {60, 200, 180, 290}, main);
    ShowWindow(popup, SW_SHOWNOACTIVATE);
    bool shown = false;
    ASSERT_TRUE(PumpUntil([&] {
        probe.On(popup, [&](SDL_Window* w) { shown = x11probe::Viewable(w); });
        return shown;
    }));
    probe.On(popup, [](SDL_Window* w) { EXPECT_TRUE(x11probe::OverrideRedirect(w)); });
    PumpUntil([] { return false; }, std::chrono::seconds(1)); // time for a manager that would take it in
    EXPECT_FALSE(probe.Listed(popup));
    EXPECT_EQ(probe.Active(main), probe.XWindow(main));
    EXPECT_EQ(GetActiveWindow(), main);
    ShowWindow(popup, SW_HIDE);

    // A floating tool window: a utility window with the layer's own small caption and its close button only
    // (a desktop frame would give it every button and no room for its title), shown beside the active window.
    HWND tool = Create(WS_EX_TOOLWINDOW, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"Tools", {480, 40, 640, 120}, main);
    ShowWindow(tool, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] {
        bool viewable = false;
        probe.On(tool, [&](SDL_Window* w) { viewable = x11probe::Viewable(w); });
        return viewable;
    }));
    probe.On(tool, [](SDL_Window* w) { EXPECT_EQ(x11probe::WindowType(w), "_NET_WM_WINDOW_TYPE_UTILITY"); });
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(testsupport::ManagedFrameOffset(*backend, tool).y, 0) << "the desktop framed it";
    RECT window{}, native{};
    GetWindowRect(tool, &window);
    ASSERT_TRUE(backend->NativeContentRect(tool, &native));
    EXPECT_EQ(native.top, window.top) << "its own caption is on the screen";
    POINT client{0, 0};
    ClientToScreen(tool, &client);
    EXPECT_EQ(client.y - window.top, GetSystemMetrics(SM_CYSMCAPTION) + GetSystemMetrics(SM_CYDLGFRAME));
    const int captionY = (window.top + client.y) / 2;
    const int button = GetSystemMetrics(SM_CXSMSIZE);
    EXPECT_EQ(SendMessageW(tool, WM_NCHITTEST, 0, MAKELPARAM(window.right - 4 - button / 2, captionY)), HTCLOSE);
    EXPECT_EQ(SendMessageW(tool, WM_NCHITTEST, 0, MAKELPARAM(window.right - 4 - button * 3 / 2, captionY)),
              HTCAPTION);
    EXPECT_EQ(probe.Active(main), probe.XWindow(main)) << "the tool window took the keyboard";

    // A press in a floating frame that takes the capture and gives the activation back to the main window:
    // the capture still sees the pointer leave the frame and the button's release out there (the keyboard,
    // which the window manager gave the frame with the press, goes back to the main window after the
    // release).
    HWND floating = CreateWindowExW(
        WS_EX_TOOLWINDOW, sdltest::WhiteClass(u"FloatingFrame", FloatingFrameProc), u"Floating",
        WS_POPUP | WS_CAPTION, 480, 140, 160, 60, main, nullptr, nullptr, nullptr);
    gGiveActivationTo = main;
    ShowWindow(floating, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] {
        bool viewable = false;
        probe.On(floating, [&](SDL_Window* w) { viewable = x11probe::Viewable(w); });
        return viewable;
    }));
    RECT frame{};
    GetWindowRect(floating, &frame);
    const POINT inside{(frame.left + frame.right) / 2, frame.bottom - 10};
    const POINT outside{frame.right + 60, frame.bottom + 90};
    ASSERT_TRUE(x11probe::MovePointerAndButton(inside.x, inside.y, 0)) << "no XTEST";
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    x11probe::MovePointerAndButton(inside.x, inside.y, 1);
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == floating; }));
    PumpUntil([] { return false; }, std::chrono::seconds(1)); // time for the activation to go back
    x11probe::MovePointerAndButton(outside.x, outside.y, 0);
    EXPECT_TRUE(PumpUntil([&] {
        return gLastCapturedMove.x == outside.x && gLastCapturedMove.y == outside.y;
    })) << "the capture saw the pointer last at "
        << gLastCapturedMove.x << "," << gLastCapturedMove.y;
    x11probe::MovePointerAndButton(outside.x, outside.y, -1);
    EXPECT_TRUE(PumpUntil([] { return gCapturedReleases == 1; })) << "the release never reached the capture";
    EXPECT_TRUE(
        PumpUntil([&] { return probe.Active(main) == probe.XWindow(main) && GetActiveWindow() == main; }));
    ShowWindow(floating, SW_HIDE);

    // A sizable window of the main window's with neither box (a modeless output window): its frame moves,
    // sizes and closes it only, and a manager that offers its maximise button all the same maximises
    // nothing.
    HWND sizable =
        Create(0, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, u"Sizable", {480, 200, 760, 400}, main);
    ShowWindow(sizable, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return probe.Framed(sizable); }));
    EXPECT_EQ(probe.Functions(sizable), kMove | kResize | kClose);
    probe.On(sizable, [](SDL_Window* w) { x11probe::Maximize(w); });
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_FALSE(IsZoomed(sizable));
    EXPECT_TRUE(PumpUntil([&] {
        bool maximized = true;
        probe.On(sizable,
                 [&](SDL_Window* w) { maximized = (SDL_GetWindowFlags(w) & SDL_WINDOW_MAXIMIZED) != 0; });
        return !maximized;
    })) << "the native window stayed maximised";
    ShowWindow(sizable, SW_HIDE);

    // A modal dialog: the main window disabled under it, with its tool window (as a frame's modal state does).
    EnableWindow(main, FALSE);
    EnableWindow(tool, FALSE);
    HWND dialog = Create(WS_EX_DLGMODALFRAME, WS_POPUP | WS_CAPTION | WS_SYSMENU, u"Dialog", {100, 100, 340, 260}, main);
    ShowWindow(dialog, SW_SHOW);
    ASSERT_TRUE(PumpUntil([&] { return probe.Framed(dialog) && probe.Active(main) == probe.XWindow(dialog); }));
    probe.On(dialog, [&](SDL_Window* w) {
        EXPECT_EQ(x11probe::WindowType(w), "_NET_WM_WINDOW_TYPE_DIALOG");
        EXPECT_NE(x11probe::WindowState(w).find("_NET_WM_STATE_MODAL"), std::string::npos) << x11probe::WindowState(w);
    });
    EXPECT_EQ(probe.Functions(dialog), kMove | kClose);

    // Minimised by the manager (which still offers its button), it is back at once and keeps the keyboard;
    // the manager minimises the main window with it and brings it back with it, once (the backend once
    // minimised them again, following the main window's minimise after it came back, over and over).
    probe.On(dialog, [](SDL_Window* w) { x11probe::Iconify(w); });
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_TRUE(PumpUntil([&] {
        bool viewable = false;
        probe.On(dialog, [&](SDL_Window* w) { viewable = x11probe::Viewable(w); });
        return viewable && probe.Active(main) == probe.XWindow(dialog) && GetActiveWindow() == dialog;
    })) << "the dialog stayed minimised or lost the keyboard: X active " << probe.Active(main) << " (dialog "
        << probe.XWindow(dialog) << ", main " << probe.XWindow(main) << "), active " << GetActiveWindow() << " (dialog "
        << dialog << ")";
    // The disabled main window's close button closes nothing: the dialog stays in front with the keyboard.
    probe.On(main, [](SDL_Window* w) { x11probe::AskToClose(w); });
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_EQ(GetActiveWindow(), dialog);
    EXPECT_LE(gMainMinimised, 1) << "the windows went down and up again";
    EXPECT_FALSE(IsIconic(main));
}

TEST(SdlWindowKindsTest, DialogsToolWindowsAndPopupsAreWhatTheWindowManagerExpects) {
    REQUIRE_SCREENSHOT_CHILD(kKindsChildVariable);
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "window-kinds";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kKindsChildVariable, dir, "SdlWindowKindsChild.UnderAWindowManager");
    EXPECT_TRUE(child.passed) << child.log;
}
