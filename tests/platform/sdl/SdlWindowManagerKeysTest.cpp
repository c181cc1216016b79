// Keys the window manager (openbox on a private Xvfb) takes for itself: Alt+F4 closes the active window, and
// the program, which saw only Alt go down and come up, enters no menu bar, neither the closing window's nor
// the next one's; not either when Alt is still held as another window of the program takes the keyboard
// (SDL then reports the held Alt as going down there). Runs in a child process: the display backend and the
// window manager stay out of the other tests.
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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using sdltest::PumpUntil;

constexpr const char* kKeysChildVariable = "DOLIVA_WM_KEYS_DIR";

// The windows that were asked to enter their menu bar from the keyboard; the request is only noted, so that
// no menu loop starts.
std::set<HWND> gMenuEntered;

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_KEYMENU) {
        gMenuEntered.insert(hwnd);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

HWND FrameWithMenu(const char16_t* title, int x) {
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, u"&File");
    HWND hwnd = CreateWindowExW(0, sdltest::WhiteClass(u"WindowManagerKeys", MenuWindowProc), title,
                                WS_OVERLAPPEDWINDOW, x, 40, 300, 200, nullptr, bar, nullptr, nullptr);
    if (hwnd) {
        ShowWindow(hwnd, SW_SHOW);
    }
    return hwnd;
}

unsigned long ActiveXWindow(SdlDisplayBackend& backend, HWND any) {
    unsigned long active = 0;
    const unsigned id = backend.NativeWindowId(any);
    backend.RunOnDisplayThread([&] { active = x11probe::ActiveWindow(SDL_GetWindowFromID(id)); });
    return active;
}

unsigned long XWindow(SdlDisplayBackend& backend, HWND hwnd) {
    unsigned long x = 0;
    const unsigned id = backend.NativeWindowId(hwnd);
    backend.RunOnDisplayThread([&] { x = x11probe::XWindowOf(SDL_GetWindowFromID(id)); });
    return x;
}

} // namespace

TEST(SdlWindowManagerKeysChild, AltF4) {
    if (!std::getenv(kKeysChildVariable)) {
        GTEST_SKIP() << "runs only as the child of SdlWindowManagerKeysTest";
    }
    ASSERT_GE(testsupport::UsePrivateXServer(), 0) << "no private X server";
    const testsupport::WindowManager wm;
    ASSERT_TRUE(x11probe::WaitForWindowManager(60)) << "openbox did not start";
    ASSERT_EQ(InitializeDisplay(), DisplayChoice::Sdl);
    auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
    ASSERT_NE(backend, nullptr) << "no SDL display on the private X server";
    const auto activeInX = [&](HWND hwnd) {
        return ActiveXWindow(*backend, hwnd) == XWindow(*backend, hwnd) && GetActiveWindow() == hwnd;
    };
    const auto altUp = [] { return !(GetAsyncKeyState(VK_MENU) & 0x8000); };

    HWND next = FrameWithMenu(u"Next", 40);
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return activeInX(next); })) << "the first window never had the keyboard";

    // Alt+F4 typed as a quick chord, then with Alt held until the next window has the keyboard.
    for (const bool holdAlt : {false, true}) {
        SCOPED_TRACE(holdAlt ? "Alt held" : "quick chord");
        HWND closing = FrameWithMenu(u"Closing", 400);
        ASSERT_NE(closing, nullptr);
        // openbox may keep the keyboard with the window that has it when a new one maps late on a busy
        // machine (its focus-stealing prevention); the user then activates the new one, as from a task bar.
        if (!PumpUntil([&] { return activeInX(closing); }, std::chrono::seconds(5))) {
            const unsigned id = backend->NativeWindowId(closing);
            backend->RunOnDisplayThread([&] { x11probe::AskToActivate(SDL_GetWindowFromID(id)); });
        }
        ASSERT_TRUE(PumpUntil([&] { return activeInX(closing); })) << "the closing window never had the keyboard";
        if (holdAlt) {
            ASSERT_TRUE(x11probe::PressKey("Alt_L", true)) << "no XTEST on the private X server";
            ASSERT_TRUE(PumpUntil([] { return (GetAsyncKeyState(VK_MENU) & 0x8000) != 0; })) << "Alt never went down";
            ASSERT_TRUE(x11probe::TypeChord({"F4"}));
            ASSERT_TRUE(PumpUntil([&] { return !IsWindow(closing) && activeInX(next); }))
                << "Alt+F4 did not close the window, or the next one never had the keyboard";
            ASSERT_TRUE(x11probe::PressKey("Alt_L", false));
        } else {
            ASSERT_TRUE(x11probe::TypeChord({"Alt_L", "F4"})) << "no XTEST on the private X server";
            ASSERT_TRUE(PumpUntil([&] { return !IsWindow(closing); })) << "Alt+F4 did not close the window";
        }
        ASSERT_TRUE(PumpUntil([&] { return activeInX(next) && altUp(); }))
            << "the next window never became active with Alt up";
        sdltest::PumpPending();
        EXPECT_TRUE(gMenuEntered.empty()) << "a menu bar was entered: "
                                          << (gMenuEntered.count(next) ? "the next window's" : "the closed window's");
        gMenuEntered.clear();
    }

    // Alt alone still enters the menu bar.
    ASSERT_TRUE(x11probe::TypeChord({"Alt_L"}));
    EXPECT_TRUE(PumpUntil([&] { return gMenuEntered.count(next) > 0; })) << "Alt alone did not enter the menu bar";
}

TEST(SdlWindowManagerKeysTest, AltF4LeavesNoMenuBarEntered) {
    REQUIRE_SCREENSHOT_CHILD(kKeysChildVariable);
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / "window-manager-keys";
    const testsupport::ChildRun child =
        testsupport::RunScreenshotChild(kKeysChildVariable, dir, "SdlWindowManagerKeysChild.AltF4");
    EXPECT_TRUE(child.passed) << child.log;
}
