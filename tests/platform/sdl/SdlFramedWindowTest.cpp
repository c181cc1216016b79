// A window under a window manager that frames it (openbox on a private Xvfb): it stays where it was asked to
// go, so that a placement stored and restored does not creep by the frame's offset at every start. Runs in a
// child process: the display backend and the window manager stay out of the other tests.
#include "platform/display/User.h"
#include "platform/gdi/Gdi.h"
#include "platform/sdl/SdlDisplayBackend.h"
#include "platform/sdl/X11Connection.h"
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
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace {

using sdltest::PumpUntil;

constexpr const char* kFramedChildVariable = "DOLIVA_FRAMED_WINDOW_DIR";

HWND CreatePlainWindow(int x, int y, int width, int height, bool show = true) {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = u"FramedWindow";
        return RegisterClassW(&wc) != 0;
    }();
    HWND hwnd = registered ? CreateWindowExW(0, u"FramedWindow", u"Framed", WS_OVERLAPPEDWINDOW, x, y, width,
                                             height, nullptr, nullptr, nullptr, nullptr)
                           : nullptr;
    // Shown without activation: raising a window the manager has not mapped yet is an X error of its own.
    if (hwnd && show) {
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    }
    return hwnd;
}

// The window manager is up once it frames a window.
bool ManagerFrames(SdlDisplayBackend& backend) {
    HWND probe = CreatePlainWindow(10, 10, 100, 80);
    return PumpUntil([&] { return testsupport::ManagedFrameOffset(backend, probe).y > 0; });
}

// The window manager's frame of a window on the screen, as the X server has it.
bool ManagerFrameOf(SdlDisplayBackend& backend, HWND hwnd, RECT* frame) {
    const unsigned id = backend.NativeWindowId(hwnd);
    bool found = false;
    backend.RunOnDisplayThread([&] {
        int left = 0, top = 0, right = 0, bottom = 0;
        found = x11probe::ManagerFrame(SDL_GetWindowFromID(id), &left, &top, &right, &bottom);
        *frame = RECT{left, top, right, bottom};
    });
    return found;
}

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A child run: the private display and the window manager are its alone, openbox framing its windows.
class SdlFramedWindowChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv(kFramedChildVariable)) {
            GTEST_SKIP() << "runs only as the child of SdlFramedWindowTest";
        }
        backend = testsupport::OpenPrivateSdlDisplay();
        ASSERT_NE(backend, nullptr) << "no SDL display on a private X server";
        wm.emplace();
        ASSERT_TRUE(ManagerFrames(*backend)) << "openbox framed nothing";
    }

    SdlDisplayBackend* backend = nullptr;
    std::optional<testsupport::WindowManager> wm;
};

// Runs one of the child's tests in a child process under openbox.
void RunFramedChild(const char* dirName, const char* test) {
    if (!testsupport::ToolInstalled("openbox")) {
        GTEST_SKIP() << "openbox is not installed";
    }
    const std::filesystem::path dir = testsupport::ScratchDir() / dirName;
    const testsupport::ChildRun child = testsupport::RunScreenshotChild(kFramedChildVariable, dir, test);
    EXPECT_TRUE(child.passed) << child.log;
}

} // namespace

// The layer window's rectangle is where the window manager's frame is, and its client area where the
// native window's content is: the frame's sides are the manager's, not the layer's own border and caption.
TEST_F(SdlFramedWindowChild, FrameWhereTheWindowIs) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);

    // Where the layer has the window, the manager's frame and the native content agree.
    RECT frame{};
    const auto agrees = [&](HWND hwnd) {
        RECT rect{}, client{}, native{};
        GetWindowRect(hwnd, &rect);
        GetClientRect(hwnd, &client);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        return ManagerFrameOf(*backend, hwnd, &frame) && EqualRect(&rect, &frame) &&
               backend->NativeContentRect(hwnd, &native) && native.left == origin.x &&
               native.top == origin.y && native.right - native.left == client.right &&
               native.bottom - native.top == client.bottom;
    };
    const auto told = [&](HWND hwnd) {
        RECT rect{}, native{};
        GetWindowRect(hwnd, &rect);
        ManagerFrameOf(*backend, hwnd, &frame);
        backend->NativeContentRect(hwnd, &native);
        return "window " + Text(rect) + ", manager's frame " + Text(frame) + ", native content " +
               Text(native);
    };

    // A main window and a dialog (whose frame has no sizing handle), shown as they are made or a while
    // after (the manager's answer about its frame in before the window is shown, or not); one as tall as the
    // work area keeps its whole frame within it.
    constexpr DWORD kDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    struct Case {
        DWORD style;
        DWORD exStyle;
        RECT asked;
        bool shownAtOnce;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, 0, RECT{150, 100, 470, 340}, true},
        {WS_OVERLAPPEDWINDOW, 0, RECT{160, 120, 480, 360}, false},
        {kDialog, WS_EX_DLGMODALFRAME, RECT{200, 140, 460, 320}, true},
        {WS_OVERLAPPEDWINDOW, 0, RECT{work.left + 40, work.top, work.left + 440, work.bottom}, true},
    };
    for (const Case& c : cases) {
        const std::string name = Text(c.asked) + (c.shownAtOnce ? " shown at once" : " shown later");
        HWND hwnd =
            CreateWindowExW(c.exStyle, sdltest::WhiteClass(u"FramedWhereAsked", DefWindowProcW), u"Framed",
                            c.style, c.asked.left, c.asked.top, c.asked.right - c.asked.left,
                            c.asked.bottom - c.asked.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        if (!c.shownAtOnce) {
            PumpUntil([] { return false; }, std::chrono::seconds(1));
        }
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        EXPECT_TRUE(PumpUntil([&] { return agrees(hwnd); })) << name << ": " << told(hwnd);
        sdltest::PumpPending();
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        // A placement stored and restored comes back where it was.
        EXPECT_TRUE(EqualRect(&rect, &c.asked)) << name << ": " << told(hwnd);
        EXPECT_LE(frame.bottom, work.bottom) << name << ": " << told(hwnd);
    }

    // Maximised and restored through the window manager, whose frame changes with it: the rectangle follows
    // the frame, and comes back to the normal place.
    {
        const RECT normal{120, 90, 420, 290};
        HWND hwnd = CreatePlainWindow(normal.left, normal.top, 300, 200);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return agrees(hwnd); })) << told(hwnd);
        const unsigned id = backend->NativeWindowId(hwnd);
        backend->RunOnDisplayThread([&] { x11probe::Maximize(SDL_GetWindowFromID(id)); });
        EXPECT_TRUE(PumpUntil([&] { return IsZoomed(hwnd) && agrees(hwnd); })) << "maximised: " << told(hwnd);
        backend->RunOnDisplayThread([&] { x11probe::AskToRestore(SDL_GetWindowFromID(id)); });
        EXPECT_TRUE(PumpUntil([&] {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            return !IsZoomed(hwnd) && EqualRect(&rect, &normal) && agrees(hwnd);
        })) << "restored: "
            << told(hwnd);
    }
}

// A window sized from its client area (a dialog from its template, a frame fitted around its view) gets that
// area under the window manager, which was up before the display opened: the sizes are reckoned with the
// manager's frame widths, not the layer's own, from the first window of each kind on.
TEST(SdlFramedWindowManagerFirstChild, SizedFromTheClientAreaGetsIt) {
    if (!std::getenv(kFramedChildVariable)) {
        GTEST_SKIP() << "runs only as the child of SdlFramedWindowTest";
    }
    ASSERT_GE(testsupport::UsePrivateXServer(), 0) << "no private X server";
    const testsupport::WindowManager wm;
    ASSERT_TRUE(x11probe::WaitForWindowManager(60)) << "openbox did not start";
    // Up is not yet answering: openbox takes requests once its start-up is done.
    const auto answers = [] {
        std::vector<X11Connection::FrameProbe> probe(1);
        return X11Connection::ProbeFrames(probe, 1000) && probe[0].answered;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answers() && std::chrono::steady_clock::now() < end) {
    }
    ASSERT_TRUE(answers()) << "openbox never said a frame";
    ASSERT_EQ(InitializeDisplay(), DisplayChoice::Sdl);
    auto* backend = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
    ASSERT_NE(backend, nullptr) << "no SDL display on the private X server";

    constexpr SIZE kClient{300, 180};
    const auto framedWith = [&](HWND hwnd, const char* what) {
        RECT client{}, rect{}, frame{}, native{};
        const auto done = [&] {
            GetClientRect(hwnd, &client);
            GetWindowRect(hwnd, &rect);
            return ManagerFrameOf(*backend, hwnd, &frame) && EqualRect(&rect, &frame) &&
                   backend->NativeContentRect(hwnd, &native) && client.right == kClient.cx &&
                   client.bottom == kClient.cy && native.right - native.left == kClient.cx &&
                   native.bottom - native.top == kClient.cy;
        };
        EXPECT_TRUE(PumpUntil(done)) << what << ": client " << client.right << "x" << client.bottom
                                     << ", window " << Text(rect) << ", manager's frame " << Text(frame)
                                     << ", native " << Text(native);
        sdltest::PumpPending();
        EXPECT_TRUE(done()) << what << " after the manager's reports: client " << client.right << "x"
                            << client.bottom;
    };

    // Sized from the client area before the window is made, as the dialog manager does with a template.
    struct Case {
        const char* what;
        DWORD style;
        DWORD exStyle;
    };
    const Case cases[] = {
        {"a main window", WS_OVERLAPPEDWINDOW, 0},
        {"a dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
        {"a sizable dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_DLGMODALFRAME},
        {"a window without boxes", WS_OVERLAPPED | WS_CAPTION, 0},
    };
    int at = 60;
    for (const Case& c : cases) {
        RECT rect{at, at, at + kClient.cx, at + kClient.cy};
        at += 40;
        ASSERT_TRUE(AdjustWindowRectEx(&rect, c.style, FALSE, c.exStyle));
        HWND hwnd = CreateWindowExW(c.exStyle, sdltest::WhiteClass(u"SizedFromClient", DefWindowProcW),
                                    u"Sized", c.style, rect.left, rect.top, rect.right - rect.left,
                                    rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        framedWith(hwnd, c.what);
    }

    // Made first, then fitted around its client area before it is shown, as a frame around a form's view.
    HWND hwnd = CreateWindowExW(0, sdltest::WhiteClass(u"SizedFromClient", DefWindowProcW), u"Fitted",
                                WS_OVERLAPPEDWINDOW, 400, 100, 500, 400, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    SetWindowPos(hwnd, nullptr, 0, 0, window.right - window.left + kClient.cx - client.right,
                 window.bottom - window.top + kClient.cy - client.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    framedWith(hwnd, "a main window fitted before it was shown");
}

TEST_F(SdlFramedWindowChild, Place) {
    // The windows stay until the child ends: one destroyed while the manager still handles it gives an X error
    // that ends the process.

    // Where the window is asked to go, and whether it stays there: it does while its frame's title fits on
    // the screen above the client area (the window's own border and caption leave room for it at 0,0).
    struct Case {
        POINT asked;
        bool stays;
    };
    for (const Case& c : {Case{{120, 90}, true}, Case{{0, 0}, true}, Case{{0, -15}, false}}) {
        HWND hwnd = CreatePlainWindow(c.asked.x, c.asked.y, 300, 200);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return testsupport::ManagedFrameOffset(*backend, hwnd).y > 0; }));
        const POINT frame = testsupport::ManagedFrameOffset(*backend, hwnd);
        // Time for the window manager's moves to begin; a busy machine may take longer over them and the
        // backend's answers, which are waited for: until the window is where it belongs, and the native window
        // where its client area says, the frame's title on the screen.
        PumpUntil([] { return false; }, std::chrono::seconds(1));
        RECT rect{};
        POINT origin{0, 0};
        RECT native{};
        const auto settled = [&] {
            GetWindowRect(hwnd, &rect);
            origin = POINT{0, 0};
            ClientToScreen(hwnd, &origin);
            return backend->NativeContentRect(hwnd, &native) && native.left == origin.x &&
                   native.top == origin.y && native.top >= frame.y &&
                   (!c.stays || (rect.left == c.asked.x && rect.top == c.asked.y));
        };
        PumpUntil(settled);
        if (c.stays) {
            EXPECT_EQ(rect.left, c.asked.x) << "moved by the frame's offset " << frame.x << "," << frame.y;
            EXPECT_EQ(rect.top, c.asked.y) << "moved by the frame's offset " << frame.x << "," << frame.y;
        }
        // The native window is where the window's client area says it is, the frame's title on the screen.
        EXPECT_EQ(native.left, origin.x);
        EXPECT_EQ(native.top, origin.y);
        EXPECT_GE(native.top, frame.y) << "the frame's title left the screen, asked " << c.asked.y;
    }

    // Shown maximised first (a placement stored maximised) and restored through the window manager: the
    // window comes back at its normal place and size, and the native window is where the layer window says
    // it is, whatever order the manager's reports come in (it was once restored to the maximised size it
    // was mapped at, or left where the manager's late report put the layer window).
    const auto agrees = [&](HWND hwnd) {
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        RECT client{};
        GetClientRect(hwnd, &client);
        RECT native{};
        return backend->NativeContentRect(hwnd, &native) && native.left == origin.x &&
               native.top == origin.y && native.right - native.left == client.right &&
               native.bottom - native.top == client.bottom;
    };
    // Hidden and shown again (a modeless dialog closed and opened), a window keeps its place: the manager,
    // letting the hidden window go, puts it back on the root window where its frame was, which is no place
    // of the layer window's (it crept up by the caption's height with each hide, and a dialog's stored place
    // with it).
    {
        const RECT placed{200, 150, 500, 350};
        HWND hwnd = CreatePlainWindow(placed.left, placed.top, 300, 200);
        ASSERT_NE(hwnd, nullptr);
        const unsigned id = backend->NativeWindowId(hwnd);
        const auto viewable = [&] {
            bool shown = false;
            backend->RunOnDisplayThread([&] { shown = x11probe::Viewable(SDL_GetWindowFromID(id)); });
            return shown;
        };
        const auto inPlace = [&] {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            return EqualRect(&rect, &placed) && agrees(hwnd);
        };
        ASSERT_TRUE(PumpUntil([&] { return viewable() && inPlace(); })) << "not placed";
        for (int round = 1; round <= 2; ++round) {
            ShowWindow(hwnd, SW_HIDE);
            ASSERT_TRUE(PumpUntil([&] { return !viewable(); })) << "not hidden, round " << round;
            // The manager's reports of the window it let go are in by the time the display thread answers
            // again.
            viewable();
            sdltest::PumpPending();
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            EXPECT_TRUE(EqualRect(&rect, &placed))
                << "hidden at " << rect.left << "," << rect.top << ", round " << round;
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            ASSERT_TRUE(PumpUntil([&] {
                return viewable() && testsupport::ManagedFrameOffset(*backend, hwnd).y > 0;
            })) << "not shown again, round "
                << round;
            EXPECT_TRUE(PumpUntil(inPlace)) << "not back in its place, round " << round << ": " << [&] {
                RECT now{}, native{};
                GetWindowRect(hwnd, &now);
                backend->NativeContentRect(hwnd, &native);
                return std::to_string(now.left) + "," + std::to_string(now.top) + " native " +
                       std::to_string(native.left) + "," + std::to_string(native.top);
            }();
        }
    }

    // Brought back from minimised through the window manager and resized at once (the user's drag of the
    // frame, or another client), before the program has taken the restore in: the new size stays. The
    // program's own move back to the window's normal place, older than the resize, once undid it.
    {
        const RECT placed{180, 130, 500, 370};
        HWND hwnd = CreatePlainWindow(placed.left, placed.top, 320, 240);
        ASSERT_NE(hwnd, nullptr);
        const unsigned id = backend->NativeWindowId(hwnd);
        ASSERT_TRUE(PumpUntil([&] {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            return EqualRect(&rect, &placed) && agrees(hwnd);
        })) << "not placed";
        backend->RunOnDisplayThread([&] { x11probe::Iconify(SDL_GetWindowFromID(id)); });
        ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; })) << "not minimised";
        sdltest::PumpPending();
        unsigned long xwindow = 0;
        backend->RunOnDisplayThread([&] {
            SDL_Window* window = SDL_GetWindowFromID(id);
            xwindow = x11probe::XWindowOf(window);
            x11probe::AskToActivate(window);
        });
        // No message is taken in meanwhile: the restore's news waits for the program.
        const auto waitUnpumped = [](const std::function<bool()>& done) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!done() && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            return done();
        };
        const auto viewable = [&] {
            bool shown = false;
            backend->RunOnDisplayThread([&] { shown = x11probe::Viewable(SDL_GetWindowFromID(id)); });
            return shown;
        };
        ASSERT_TRUE(waitUnpumped(viewable)) << "not brought back";
        constexpr int kWidth = 410, kHeight = 290;
        x11probe::ResizeElsewhere(xwindow, kWidth, kHeight);
        const auto nativeSized = [&] {
            RECT native{};
            return backend->NativeContentRect(hwnd, &native) && native.right - native.left == kWidth &&
                   native.bottom - native.top == kHeight;
        };
        ASSERT_TRUE(waitUnpumped(nativeSized)) << "the window manager did not resize the window";
        RECT client{};
        const auto resized = [&] {
            GetClientRect(hwnd, &client);
            return !IsIconic(hwnd) && client.right == kWidth && client.bottom == kHeight && agrees(hwnd);
        };
        EXPECT_TRUE(PumpUntil(resized))
            << "the resize was lost: client " << client.right << "x" << client.bottom;
        sdltest::PumpPending();
        EXPECT_TRUE(resized() && nativeSized()) << "the resize was undone";
    }

    const RECT normal{140, 110, 440, 310};
    // Minimised first, and brought back by the program or through the window manager (a task bar).
    enum class Minimised { No, BackByProgram, BackByManager };
    for (const Minimised minimised : {Minimised::No, Minimised::BackByProgram, Minimised::BackByManager}) {
        HWND hwnd = CreatePlainWindow(0, 0, 100, 80, false);
        ASSERT_NE(hwnd, nullptr);
        WINDOWPLACEMENT wp{};
        wp.length = sizeof wp;
        wp.showCmd = SW_SHOWMAXIMIZED;
        wp.rcNormalPosition = normal;
        ASSERT_TRUE(SetWindowPlacement(hwnd, &wp));
        const unsigned id = backend->NativeWindowId(hwnd);
        // As the window manager has it (SDL takes any new mapping for a restore).
        const auto nativeMaximised = [&] {
            std::string state;
            backend->RunOnDisplayThread([&] { state = x11probe::WindowState(SDL_GetWindowFromID(id)); });
            return state.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos;
        };
        ASSERT_TRUE(PumpUntil([&] {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            return nativeMaximised() && IsZoomed(hwnd) && rect.right - rect.left > 600 && agrees(hwnd);
        })) << "not shown maximised";
        if (minimised != Minimised::No) {
            backend->RunOnDisplayThread([&] { x11probe::Iconify(SDL_GetWindowFromID(id)); });
            ASSERT_TRUE(PumpUntil([&] { return IsIconic(hwnd) != FALSE; })) << "not minimised";
            if (minimised == Minimised::BackByProgram) {
                ShowWindow(hwnd, SW_RESTORE);
            } else {
                backend->RunOnDisplayThread([&] { x11probe::AskToActivate(SDL_GetWindowFromID(id)); });
            }
            // On the screen again: the manager keeps a minimised window maximised, where it was.
            const auto viewable = [&] {
                bool shown = false;
                backend->RunOnDisplayThread([&] { shown = x11probe::Viewable(SDL_GetWindowFromID(id)); });
                return shown;
            };
            ASSERT_TRUE(PumpUntil([&] {
                return viewable() && nativeMaximised() && IsZoomed(hwnd) && agrees(hwnd);
            })) << "not back maximised";
        }
        backend->RunOnDisplayThread([&] { x11probe::AskToRestore(SDL_GetWindowFromID(id)); });
        // The manager's reports, and the layer's answers to them, are in once the window is back at its
        // normal place and both agree; it stays so once the work still queued is done.
        const auto restored = [&] {
            RECT rect{};
            GetWindowRect(hwnd, &rect);
            return !nativeMaximised() && !IsZoomed(hwnd) && EqualRect(&rect, &normal) && agrees(hwnd);
        };
        ASSERT_TRUE(PumpUntil(restored))
            << "not restored to its normal place, case " << static_cast<int>(minimised) << ": " <<
            [&] {
                RECT rect{}, native{};
                GetWindowRect(hwnd, &rect);
                backend->NativeContentRect(hwnd, &native);
                return std::string(nativeMaximised() ? "maximised natively, " : "") +
                       (IsZoomed(hwnd) ? "zoomed, " : "") + (IsIconic(hwnd) ? "iconic, " : "") + "at " +
                       std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                       std::to_string(rect.right - rect.left) + "x" + std::to_string(rect.bottom - rect.top) +
                       ", native " + std::to_string(native.left) + "," + std::to_string(native.top) + " " +
                       std::to_string(native.right - native.left) + "x" +
                       std::to_string(native.bottom - native.top);
            }();
        sdltest::PumpPending();
        EXPECT_TRUE(restored()) << "case " << static_cast<int>(minimised);
        wp.length = sizeof wp;
        ASSERT_TRUE(GetWindowPlacement(hwnd, &wp));
        EXPECT_TRUE(EqualRect(&wp.rcNormalPosition, &normal)) << "case " << static_cast<int>(minimised);
    }
}

TEST(SdlFramedWindowTest, AFramedWindowStaysWhereItWasAskedToGo) {
    REQUIRE_SCREENSHOT_CHILD(kFramedChildVariable);
    RunFramedChild("framed-window", "SdlFramedWindowChild.Place");
}

TEST(SdlFramedWindowTest, AWindowSizedFromItsClientAreaGetsIt) {
    REQUIRE_SCREENSHOT_CHILD(kFramedChildVariable);
    RunFramedChild("sized-from-client", "SdlFramedWindowManagerFirstChild.SizedFromTheClientAreaGetsIt");
}

TEST(SdlFramedWindowTest, TheWindowRectangleIsTheManagersFrame) {
    REQUIRE_SCREENSHOT_CHILD(kFramedChildVariable);
    RunFramedChild("frame-where-the-window-is", "SdlFramedWindowChild.FrameWhereTheWindowIs");
}
