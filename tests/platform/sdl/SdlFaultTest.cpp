// What the SDL backend meets on a real X server, each case in a child (this binary again, on one test) so
// that a process that dies or hangs is seen as such: pop-ups and menus made and destroyed by the hundred
// while another thread keeps presenting a screenful, and an X server that goes away under the program.
#include "platform/display/MenuApi.h"
#include "platform/display/MessageBox.h"
#include "platform/display/User.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Threads.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/sdl/SdlDisplayBackend.h"
#include "platform/sdl/X11Connection.h"
#include "platform/sdl/X11PixelPutter.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "tests/platform/sdl/SdlTestLoop.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Holds the name of the one case a child runs.
constexpr char kChildVariable[] = "DOLIVA_SDL_FAULT_CHILD";

// In the parent: runs SdlFaultChild.<name> in a child and waits for it. Answers what it wrote on standard
// error; a failure when it did not pass or still ran after the time-out.
std::string RunChild(const std::string& name, std::chrono::seconds timeout) {
    testsupport::ChildProcess child({"/proc/self/exe", "--gtest_filter=SdlFaultChild." + name},
                                    {std::string(kChildVariable) + "=" + name},
                                    testsupport::ScratchDir() / ("sdl-fault-" + name));
    EXPECT_TRUE(child.Started());
    const int status = child.Wait(timeout);
    EXPECT_EQ(status, 0) << (status == -1 ? "still runs after " + std::to_string(timeout.count()) +
                                                " s (where its threads stood is printed above)\n"
                                          : std::string("ended early\n"))
                         << child.Stdout() << child.Stderr();
    EXPECT_NE(child.Stdout().find("[  PASSED  ] 1 test"), std::string::npos) << child.Stdout();
    return child.Stderr();
}

// Skips a parent where no child can run: in a child, or without Xvfb.
#define FAULT_PARENT()                                                                                       \
    do {                                                                                                     \
        if (std::getenv(kChildVariable)) {                                                                   \
            GTEST_SKIP() << "the child runs one case only";                                                  \
        }                                                                                                    \
        if (!testsupport::ToolInstalled("Xvfb")) {                                                           \
            GTEST_SKIP() << "Xvfb is not installed";                                                         \
        }                                                                                                    \
    } while (0)

// Skips a child case unless this process is the child that runs it.
#define FAULT_CHILD(name)                                                                                    \
    do {                                                                                                     \
        const char* which = std::getenv(kChildVariable);                                                     \
        if (!which || std::strcmp(which, name) != 0) {                                                       \
            GTEST_SKIP() << "runs as the child of SdlFault";                                                 \
        }                                                                                                    \
    } while (0)

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const WCHAR* PlainClass() {
    static const WCHAR* name = sdltest::WhiteClass(u"SdlFaultPlain", PlainProc);
    return name;
}

using sdltest::PumpPending;
using sdltest::PumpUntil;

void Paint(HWND hwnd, COLORREF colour, const RECT& area) {
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
    DisplayFlush();
}

// A pop-up shown, drawn, presented and destroyed at once.
void FlashPopup(int x, int y) {
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, PlainClass(), u"", WS_POPUP | WS_BORDER | WS_VISIBLE, x, y,
                                 110, 70, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    UpdateWindow(popup);
    DisplayFlush();
    DestroyWindow(popup);
    PumpPending();
}

TEST(SdlFault, PopupsAndMenusComeAndGoWhileAnotherThreadPresents) {
    FAULT_PARENT();
    // About 20 s on a quiet machine, a minute at four times its cores' load: the limit is for a hang (whose
    // stacks are then printed), not for speed.
    const std::string errors = RunChild("Rounds", 300s);
    EXPECT_EQ(errors.find("X error"), std::string::npos) << errors;
}

TEST(SdlFaultChild, Rounds) {
    FAULT_CHILD("Rounds");
    SdlDisplayBackend* backend = testsupport::OpenPrivateSdlDisplay();
    ASSERT_NE(backend, nullptr);

    // The presenting thread: a window over the whole screen, repainted and presented a hundred times a second,
    // so that the X server is busy with its pictures while the others come and go. (As fast as it could go, its
    // fills held the process's GDI lock nearly all the time, and on a loaded machine the threads under test
    // waited for it so long that the round outlasted any limit.)
    std::atomic<bool> stop{false};
    std::atomic<int> presents{0};
    std::thread presenter([&] {
        HWND w = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, PlainClass(), u"",
                                 WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; !stop; ++i) {
            Paint(w, RGB(i & 0xFF, 0x80, 0x40), RECT{0, 0, 800, 600});
            PumpPending();
            ++presents;
            std::this_thread::sleep_for(10ms);
        }
        DestroyWindow(w);
    });
    // Pop-ups of three more threads.
    std::vector<std::thread> makers;
    for (int t = 0; t < 3; ++t) {
        makers.emplace_back([t] {
            for (int round = 0; round < 400; ++round) {
                FlashPopup(100 + t * 150, 400);
            }
        });
    }
    // Pop-ups and menus of this one; each menu dismissed with Escape, as a person does it.
    HWND owner = CreateWindowExW(0, PlainClass(), u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, u"&Open");
    AppendMenuW(menu, MF_STRING, 102, u"&Save");
    AppendMenuW(menu, MF_STRING, 103, u"E&xit");
    for (int round = 0; round < 300; ++round) {
        FlashPopup(60 + round % 50, 80);
        PostMessageW(owner, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 100, 100, 0, owner, nullptr), 0);
        PumpPending();
    }
    for (std::thread& maker : makers) {
        maker.join();
    }
    stop = true;
    presenter.join();
    EXPECT_GT(presents.load(), 0);

    // The display thread still carries out what it is asked.
    EXPECT_NE(backend->NativeWindowId(owner), 0u);
    DestroyMenu(menu);
    DestroyWindow(owner);
}

TEST(SdlFault, TheXServerGoingAwayIsReportedAndNothingWaitsForIt) {
    FAULT_PARENT();
    const std::string errors = RunChild("LostServer", 300s);
    EXPECT_NE(errors.find("connection to the X server"), std::string::npos) << errors;
}

TEST(SdlFaultChild, LostServer) {
    FAULT_CHILD("LostServer");
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0);
    setenv("DISPLAY", (":" + std::to_string(xvfb.display)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DOLIVA_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(InitializeDisplay(), DisplayChoice::Sdl);
    auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
    ASSERT_NE(backend, nullptr);
    std::atomic<int> reports{0};
    const DWORD tid = GetCurrentThreadId();
    DisplaySetConnectionLostHandler([&] {
        ++reports;
        PostThreadMessageW(tid, WM_NULL, 0, 0);
    });
    HWND hwnd = CreateWindowExW(0, PlainClass(), u"Lost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    PumpPending();
    ASSERT_TRUE(backend->RunOnDisplayThread([] {}));

    testsupport::StopXvfb(xvfb.pid);
    ASSERT_TRUE(PumpUntil([&] { return reports.load() > 0; }, 60s)) << "the loss was not reported within 60 s";
    EXPECT_EQ(reports.load(), 1);

    // The display thread takes no more work, and nothing waits for it: asking, drawing, destroying.
    EXPECT_FALSE(backend->RunOnDisplayThread([] {}));
    Paint(hwnd, RGB(0, 0, 255), RECT{0, 0, 100, 100});
    DestroyWindow(hwnd);
    PumpPending();
    // A message box is no longer drawn for a person who cannot see it: it answers its default at once.
    EXPECT_EQ(MessageBoxW(nullptr, u"Still there?", u"Lost", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    DisplaySetConnectionLostHandler({});
}

// The program makes its windows while SDL opens the display: the backend answers at once with the X
// server's screen, takes what is asked meanwhile, and shows it all once the display is open.
TEST(SdlFault, WindowsMadeWhileTheDisplayOpensShowOnceItIsOpen) {
    FAULT_PARENT();
    RunChild("OpeningBeside", 300s);
}

TEST(SdlFaultChild, OpeningBeside) {
    FAULT_CHILD("OpeningBeside");
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb("640x480x24");
    ASSERT_GE(xvfb.display, 0);
    setenv("DISPLAY", (":" + std::to_string(xvfb.display)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DOLIVA_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // No session bus: SDL's opening must not fork a launcher for one.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::thread::id ranOn;
    ASSERT_EQ(InitializeDisplay([&ranOn] { ranOn = std::this_thread::get_id(); }, DisplayOpening::InBackground),
              DisplayChoice::Sdl);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

    // Made, moved, drawn and presented at once, most likely before SDL has the display open.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, PlainClass(), u"", WS_POPUP | WS_VISIBLE, 30, 40, 200, 100,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    SetWindowPos(hwnd, nullptr, 50, 60, 220, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    Paint(hwnd, RGB(0, 0, 255), RECT{0, 0, 220, 120});
    // Waits for the display to open and for everything asked before.
    ASSERT_TRUE(backend->RunOnDisplayThread([] {}));
    RECT native{};
    ASSERT_TRUE(backend->NativeContentRect(hwnd, &native));
    EXPECT_EQ(native.left, 50);
    EXPECT_EQ(native.top, 60);
    EXPECT_EQ(native.right - native.left, 220);
    EXPECT_EQ(native.bottom - native.top, 120);
    const testsupport::Picture shot = testsupport::ShootScreen(testsupport::ScratchDir());
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(60, 70), RGB(0, 0, 255));
    EXPECT_EQ(shot.At(260, 170), RGB(0, 0, 255));
    DestroyWindow(hwnd);
}

// A process that ends at once while SDL still opens the display (a second copy of the program, which found
// the first one and ends) waits for the opening first: ending under it would unload Xlib beneath the
// opening thread. The child's own exit handler, registered before the display's, runs after it.
TEST(SdlFault, AProcessEndingWhileTheDisplayOpensWaitsForTheOpening) {
    FAULT_PARENT();
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    testsupport::ChildProcess child(
        {"/proc/self/exe", "--gtest_filter=SdlFaultChild.EndWhileOpening"},
        {std::string(kChildVariable) + "=EndWhileOpening", "DISPLAY=:" + std::to_string(xvfb.display)},
        testsupport::ScratchDir() / "sdl-fault-EndWhileOpening");
    ASSERT_TRUE(child.Started());
    const int status = child.Wait(120s);
    EXPECT_EQ(status, 0) << (status == 3 ? "the process ended while the display was still opening\n" : "\n")
                         << child.Stdout() << child.Stderr();
    testsupport::StopXvfb(xvfb.pid);
}

TEST(SdlFaultChild, EndWhileOpening) {
    FAULT_CHILD("EndWhileOpening");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DOLIVA_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::atexit([] {
        auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
        if (!backend || backend->StillOpening()) {
            std::_Exit(3);
        }
    });
    ASSERT_EQ(InitializeDisplay({}, DisplayOpening::InBackground), DisplayChoice::Sdl);
    std::exit(0);
}

// The X server going away while SDL still opens the display (the program already starting beside it) is a
// display lost like any other: told to the handler, even one installed after it went, and nothing waits.
TEST(SdlFault, TheXServerGoingAwayWhileTheDisplayOpensIsALostDisplay) {
    FAULT_PARENT();
    const std::string errors = RunChild("LostWhileOpening", 300s);
    EXPECT_NE(errors.find("connection to the X server"), std::string::npos) << errors;
}

TEST(SdlFaultChild, LostWhileOpening) {
    FAULT_CHILD("LostWhileOpening");
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0);
    setenv("DISPLAY", (":" + std::to_string(xvfb.display)).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("DOLIVA_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(InitializeDisplay({}, DisplayOpening::InBackground), DisplayChoice::Sdl);
    auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
    ASSERT_NE(backend, nullptr);
    // Whichever thread writes to the closed connection first, the write fails rather than ending the process
    // (a pipe with no reader stands in for it here, where the race cannot be chosen).
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    EXPECT_EQ(write(ends[1], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    close(ends[1]);
    testsupport::StopXvfb(xvfb.pid);
    HWND hwnd = CreateWindowExW(0, PlainClass(), u"Lost", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    Paint(hwnd, RGB(0, 0, 255), RECT{0, 0, 100, 100});
    // Asking the display thread ends, done or not, once it knows.
    backend->RunOnDisplayThread([] {});
    std::atomic<int> reports{0};
    const DWORD tid = GetCurrentThreadId();
    DisplaySetConnectionLostHandler([&] {
        ++reports;
        PostThreadMessageW(tid, WM_NULL, 0, 0);
    });
    ASSERT_TRUE(PumpUntil([&] { return reports.load() > 0; }, 60s)) << "the loss was not told within 60 s";
    EXPECT_EQ(reports.load(), 1);
    EXPECT_FALSE(backend->RunOnDisplayThread([] {}));
    EXPECT_EQ(MessageBoxW(nullptr, u"Still there?", u"Lost", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    DestroyWindow(hwnd);
    PumpPending();
    DisplaySetConnectionLostHandler({});
}

} // namespace

// An X server whose last client leaves starts afresh and refuses connections meanwhile: the screen's size,
// read on a connection of its own before SDL opens the display, would be that last client on a server
// started for the program alone, and SDL would then find no X server and show nothing. The connection held
// meanwhile keeps the server as it is, round after round.
TEST(SdlFault, AHeldConnectionKeepsAServerOfNoOtherClientFromStartingAfresh) {
    FAULT_PARENT();
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    {
        const testsupport::ScopedEnv display("DISPLAY", ":" + std::to_string(xvfb.display));
        std::shared_ptr<void> held = X11Connection::HoldDisplay();
        ASSERT_NE(held, nullptr);
        for (int round = 0; round < 40; ++round) {
            int width = 0, height = 0, area[4] = {};
            ASSERT_TRUE(X11Connection::ReadScreen(&width, &height, area)) << "round " << round;
            EXPECT_EQ(width, 800);
        }
    }
    testsupport::StopXvfb(xvfb.pid);
}

// A window's first picture is larger than the putter's buffer, so the putter writes it as it is asked, in
// many requests: to a server gone meanwhile, that neither ends the process nor waits, and the putter is then
// found unusable (the window's pixels go SDL's way).
TEST(SdlFault, APictureForAServerGoneEndsNothing) {
    FAULT_PARENT();
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    std::unique_ptr<X11PixelPutter> putter;
    {
        const testsupport::ScopedEnv display("DISPLAY", ":" + std::to_string(xvfb.display));
        putter = X11PixelPutter::Open();
    }
    ASSERT_TRUE(putter && putter->Usable());
    testsupport::StopXvfb(xvfb.pid);

    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    const std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight, 0xC0C0C0);
    // Any window: nothing reaches a server any more.
    putter->Put(0x200001, 24, picture.data(), kWidth * 4, 0, 0, kWidth, kHeight);
    putter->Send();
    putter->SyncIfSent();
    EXPECT_FALSE(putter->Usable());
}
