// A window that shows its own frame (the layer's caption and borders on a native window without the desktop's
// frame) under a window manager (openbox on a private Xvfb): the manager leaves it unframed, and the pointer
// moves it by its caption, sizes it by its border and works its caption's buttons. Runs in a child process:
// the display backend and the window manager stay out of the other tests.
#include "platform/display/DisplayBackend.h"
#include "platform/display/User.h"
#include "platform/sdl/SdlDisplayBackend.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "support/WindowManager.h"
#include "tests/platform/sdl/SdlTestLoop.h"
#include "tests/platform/sdl/X11Probe.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

using sdltest::PumpUntil;

constexpr const char* kOwnFrameChildVariable = "DOLIVA_OWN_FRAME_DIR";

int gOwnFrameCloses = 0;

LRESULT CALLBACK OwnFrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        ++gOwnFrameCloses;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return r;
}

bool NativeIsLayer(SdlDisplayBackend& backend, HWND hwnd) {
    RECT native{};
    const RECT layer = WindowRectOf(hwnd);
    return backend.NativeContentRect(hwnd, &native) && native.left == layer.left && native.top == layer.top &&
           native.right == layer.right && native.bottom == layer.bottom;
}

// The first point of the window (screen) whose hit-test code is `code`, row by row from the top.
POINT FindHit(HWND hwnd, LRESULT code) {
    const RECT r = WindowRectOf(hwnd);
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == code) {
                return POINT{x, y};
            }
        }
    }
    return POINT{-1, -1};
}

// The left button pressed at `from` (screen), the pointer moved to `to` quickly in many steps, and the
// button released: by a hand on another thread, while this one runs the loop the press starts.
void Drag(SdlDisplayBackend& backend, HWND hwnd, POINT from, POINT to) {
    const unsigned id = backend.NativeWindowId(hwnd);
    unsigned long xwindow = 0;
    backend.RunOnDisplayThread([&] { xwindow = x11probe::XWindowOf(SDL_GetWindowFromID(id)); });
    std::thread hand([&] { x11probe::DragPointer(xwindow, from.x, from.y, to.x, to.y, 200); });
    PumpUntil([] { return false; }, std::chrono::seconds(2));
    hand.join();
}

void Click(SdlDisplayBackend& backend, HWND hwnd, POINT at) {
    Drag(backend, hwnd, at, at);
}

} // namespace

TEST(SdlOwnFrameChild, MoveSizeAndButtons) {
    if (!std::getenv(kOwnFrameChildVariable)) {
        GTEST_SKIP() << "runs only as the child of SdlOwnFrameTest";
    }
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
    const testsupport::WindowManager wm;
    const WCHAR* cls = sdltest::WhiteClass(u"OwnFrameWindow", OwnFrameProc);
    // The window manager is up once it frames a window (one with the desktop's frame). The windows stay until
    // the child ends: one destroyed while the manager still handles it gives an X error that ends the
    // process.
    HWND probe = CreateWindowExW(0, cls, u"Probe", WS_OVERLAPPEDWINDOW, 10, 10, 100, 80, nullptr, nullptr,
                                 nullptr, nullptr);
    ShowWindow(probe, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return testsupport::ManagedFrameOffset(*backend, probe).y > 0; },
                          std::chrono::seconds(60)))
        << "openbox framed nothing";

    HWND hwnd = CreateWindowExW(0, cls, u"Own frame", WS_OVERLAPPEDWINDOW, 100, 80, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(DisplaySetOwnFrame(hwnd, TRUE));
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    ASSERT_TRUE(PumpUntil([&] { return NativeIsLayer(*backend, hwnd); }));
    // Time for the window manager to take it in: it gives it no frame, and the native window shows all of
    // the layer's window, where the layer has it.
    PumpUntil([] { return false; }, std::chrono::seconds(1));
    EXPECT_EQ(testsupport::ManagedFrameOffset(*backend, hwnd).y, 0) << "framed by the window manager";
    EXPECT_TRUE(NativeIsLayer(*backend, hwnd));

    // The window has the keyboard, as a click on it gives it: the pointer stays with it while a button is
    // held (the press here is sent, not made, and takes nothing by itself).
    SetForegroundWindow(hwnd);
    const unsigned id = backend->NativeWindowId(hwnd);
    ASSERT_TRUE(PumpUntil([&] {
        unsigned focus = 0;
        backend->RunOnDisplayThread([&] {
            SDL_Window* w = SDL_GetKeyboardFocus();
            focus = w ? SDL_GetWindowID(w) : 0;
        });
        return focus == id;
    }));

    // Moved by its caption, quicker than the window follows: it ends where the pointer took it.
    const RECT before = WindowRectOf(hwnd);
    const POINT grip{before.left + 60, before.top + GetSystemMetrics(SM_CYFRAME) + 6};
    ASSERT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(grip.x, grip.y)), HTCAPTION);
    Drag(*backend, hwnd, grip, POINT{grip.x + 300, grip.y + 200});
    // On a loaded machine the drag's last motions may still be on their way when the hand is done: the window
    // is waited for where the pointer left it (a window that stops short still fails below).
    const auto settles = [&](auto at) {
        return PumpUntil([&] { return at(WindowRectOf(hwnd)) && NativeIsLayer(*backend, hwnd); },
                         std::chrono::seconds(30));
    };
    settles([&](const RECT& r) { return r.left == before.left + 300 && r.top == before.top + 200; });
    ASSERT_TRUE(PumpUntil([&] { return NativeIsLayer(*backend, hwnd); }));
    RECT moved = WindowRectOf(hwnd);
    EXPECT_EQ(moved.left, before.left + 300);
    EXPECT_EQ(moved.top, before.top + 200);

    // Sized by its bottom right corner.
    const POINT corner = FindHit(hwnd, HTBOTTOMRIGHT);
    ASSERT_GE(corner.x, 0);
    Drag(*backend, hwnd, corner, POINT{corner.x - 60, corner.y + 40});
    settles([&](const RECT& r) { return r.right == moved.right - 60 && r.bottom == moved.bottom + 40; });
    ASSERT_TRUE(PumpUntil([&] { return NativeIsLayer(*backend, hwnd); }));
    RECT sized = WindowRectOf(hwnd);
    EXPECT_EQ(sized.left, moved.left);
    EXPECT_EQ(sized.top, moved.top);
    EXPECT_EQ(sized.right, moved.right - 60);
    EXPECT_EQ(sized.bottom, moved.bottom + 40);

    // The maximise button fills the screen's work area, and the same button restores the window.
    POINT maximise = FindHit(hwnd, HTMAXBUTTON);
    ASSERT_GE(maximise.x, 0);
    Click(*backend, hwnd, maximise);
    ASSERT_TRUE(PumpUntil([&] { return IsZoomed(hwnd) && NativeIsLayer(*backend, hwnd); }));
    RECT zoomed = WindowRectOf(hwnd);
    const RECT work = backend->WorkArea();
    EXPECT_LE(zoomed.left, work.left);
    EXPECT_LE(zoomed.top, work.top);
    EXPECT_GE(zoomed.right, work.right);
    EXPECT_GE(zoomed.bottom, work.bottom);
    maximise = FindHit(hwnd, HTMAXBUTTON);
    ASSERT_GE(maximise.x, 0);
    Click(*backend, hwnd, maximise);
    ASSERT_TRUE(PumpUntil([&] { return !IsZoomed(hwnd) && NativeIsLayer(*backend, hwnd); }));
    const RECT restored = WindowRectOf(hwnd);
    EXPECT_EQ(restored.left, sized.left);
    EXPECT_EQ(restored.top, sized.top);
    EXPECT_EQ(restored.right, sized.right);
    EXPECT_EQ(restored.bottom, sized.bottom);

    // The minimise button hands the window to the window manager's icons; restored, it is back as it was.
    const POINT minimise = FindHit(hwnd, HTMINBUTTON);
    ASSERT_GE(minimise.x, 0);
    Click(*backend, hwnd, minimise);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd); }));
    EXPECT_TRUE(PumpUntil([&] {
        Uint32 flags = 0;
        backend->RunOnDisplayThread([&] { flags = SDL_GetWindowFlags(SDL_GetWindowFromID(id)); });
        return (flags & SDL_WINDOW_MINIMIZED) != 0;
    }));
    ShowWindow(hwnd, SW_RESTORE);
    ASSERT_TRUE(PumpUntil([&] { return !IsIconic(hwnd) && NativeIsLayer(*backend, hwnd); }));
    EXPECT_EQ(WindowRectOf(hwnd).left, sized.left);
    EXPECT_EQ(WindowRectOf(hwnd).top, sized.top);

    // The close button asks the window to close.
    const POINT close = FindHit(hwnd, HTCLOSE);
    ASSERT_GE(close.x, 0);
    Click(*backend, hwnd, close);
    EXPECT_TRUE(PumpUntil([] { return gOwnFrameCloses == 1; }));
}

TEST(SdlOwnFrameTest, AWindowWithItsOwnFrameIsMovedSizedAndButtonedByThePointer) {
    REQUIRE_SCREENSHOT_CHILD(kOwnFrameChildVariable);
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "own-frame";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kOwnFrameChildVariable, dir, "SdlOwnFrameChild.MoveSizeAndButtons");
    EXPECT_TRUE(child.passed) << child.log;
}
