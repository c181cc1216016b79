// The SDL2 backend on a private X server: what a window draws reaches the screen, and native events come
// back as the window's messages.
#include "platform/display/User.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/UserDraw.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/sdl/SdlDisplayBackend.h"
#include "platform/sdl/X11PixelPutter.h"
#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"
#include "tests/platform/sdl/SdlTestLoop.h"
#include "tests/platform/sdl/X11Probe.h"

#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- The scene: shapes and text through GDI on a DC of the window.
void DrawScene(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    RECT red{10, 10, 110, 60};
    HBRUSH redBrush = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &red, redBrush);
    DeleteObject(redBrush);
    HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
    HGDIOBJ oldBrush = SelectObject(dc, green);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 130, 10, 230, 60);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(green);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 255));
    TextOutW(dc, 10, 80, u"Doliva 123", 10);
    ReleaseDC(hwnd, dc);
}

std::vector<MSG> gMessages;

LRESULT CALLBACK SceneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    gMessages.push_back(MSG{hwnd, msg, wParam, lParam, 0, {}});
    if (msg == WM_CLOSE) {
        return 0; // the test closes it itself
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

const WCHAR* SceneClass() {
    static const WCHAR* name = sdltest::WhiteClass(u"SdlScene", SceneProc);
    return name;
}

constexpr RECT kSceneRect{100, 80, 420, 320};

HWND CreateScene() {
    return CreateWindowExW(0, SceneClass(), u"Scene", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kSceneRect.left,
                           kSceneRect.top, kSceneRect.right - kSceneRect.left,
                           kSceneRect.bottom - kSceneRect.top, nullptr, nullptr, nullptr, nullptr);
}

using sdltest::PumpPending;
using sdltest::PumpUntil;

class SdlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Once a process, though a repeated run calls this again: the headless scene is drawn by a forked
        // child, which must not share the display connection opened below.
        if (scratch_ || !testsupport::ToolInstalled("Xvfb")) {
            return;
        }
        scratch_ = new std::string(TempDir());
        RenderHeadless();
        display_ = testsupport::UsePrivateXServer();
        if (display_ < 0) {
            return;
        }
        if (InitializeDisplay() == DisplayChoice::Sdl) {
            backend_ = dynamic_cast<SdlDisplayBackend*>(&DisplayGetBackend());
        }
    }

    // The backend stays for the life of the process, as in the program, and so does its X server: the server
    // ends with the process (a parent-death signal), never under a live connection.

    void SetUp() override {
        if (!testsupport::ToolInstalled("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed";
        }
        ASSERT_GE(display_, 0) << "Xvfb did not start";
        ASSERT_NE(backend_, nullptr) << "the SDL backend did not start on the private display";
        gMessages.clear();
    }

    static std::string TempDir() { return testsupport::NewScratchFolder("sdltest").string(); }

    // The same scene drawn by a process that never opened a display, written as a PNG.
    static void RenderHeadless() {
        std::string png = *scratch_ + "/headless.png";
        fflush(nullptr);
        pid_t child = fork();
        if (child == 0) {
            HWND hwnd = CreateScene();
            UpdateWindow(hwnd);
            PumpPending();
            DrawScene(hwnd);
            _exit(DisplayRenderWindowToPng(hwnd, png.c_str()) ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        headlessPng_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // The scene's window, painted, drawn on and presented.
    HWND ShowScene() {
        HWND hwnd = CreateScene();
        if (hwnd) {
            UpdateWindow(hwnd);
            PumpPending();
            DrawScene(hwnd);
            DisplayFlush();
        }
        return hwnd;
    }

    testsupport::Picture Screenshot() {
        testsupport::Picture shot = testsupport::ShootScreen(*scratch_);
        EXPECT_TRUE(shot.Valid()) << "no screenshot in " << *scratch_;
        return shot;
    }

    // A screenshot in which every pixel of the window's client area must be the one the layer holds; the
    // client area's corner on the screen in `origin`.
    testsupport::Picture ExpectScreenShowsClient(HWND hwnd, POINT* origin) {
        RECT client{};
        GetClientRect(hwnd, &client);
        *origin = POINT{0, 0};
        ClientToScreen(hwnd, origin);
        testsupport::Picture shot = Screenshot();
        if (!shot.Valid()) {
            return shot;
        }
        int mismatches = 0;
        for (int y = 0; y < client.bottom; ++y) {
            for (int x = 0; x < client.right; ++x) {
                if (shot.At(origin->x + x, origin->y + y) != DisplayGetPixel(hwnd, x, y) &&
                    ++mismatches <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        return shot;
    }

    // Pushes a native event as if the X server had sent it; pushed on the display thread, which takes it in
    // its next round.
    static void Push(SDL_Event e) {
        int pushed = 0;
        ASSERT_TRUE(backend_->RunOnDisplayThread([&] { pushed = SDL_PushEvent(&e); }));
        ASSERT_EQ(pushed, 1) << SDL_GetError();
    }

    // The SDL window that has the keyboard focus of the X server (0 for none).
    static unsigned NativeFocus() {
        unsigned id = 0;
        backend_->RunOnDisplayThread([&] {
            SDL_Window* focus = SDL_GetKeyboardFocus();
            id = focus ? SDL_GetWindowID(focus) : 0;
        });
        return id;
    }

    // Runs `probe` on the display thread with the SDL window of `hwnd`.
    static void OnNative(HWND hwnd, const std::function<void(SDL_Window*)>& probe) {
        const unsigned id = backend_->NativeWindowId(hwnd);
        backend_->RunOnDisplayThread([&] { probe(SDL_GetWindowFromID(id)); });
    }

    std::vector<MSG> Of(UINT msg) const {
        std::vector<MSG> out;
        for (const MSG& m : gMessages) {
            if (m.message == msg) {
                out.push_back(m);
            }
        }
        return out;
    }

    static inline int display_ = -1;
    static inline SdlDisplayBackend* backend_ = nullptr;
    static inline std::string* scratch_ = nullptr;
    static inline bool headlessPng_ = false;
};

TEST_F(SdlWindowTest, DrawnPixelsReachTheScreenAsHeadlessRendersThem) {
    if (!testsupport::ToolInstalled("xwd")) {
        GTEST_SKIP() << "xwd is not installed";
    }
    HWND hwnd = ShowScene();
    ASSERT_NE(hwnd, nullptr);
    backend_->RunOnDisplayThread([] {});

    // The window manager's frame takes the place of the caption and borders: the native content is the
    // client area (the window has no menu).
    RECT client{};
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT native{};
    ASSERT_TRUE(backend_->NativeContentRect(hwnd, &native));
    EXPECT_EQ(native.left, origin.x);
    EXPECT_EQ(native.top, origin.y);
    EXPECT_EQ(native.right - native.left, client.right);
    EXPECT_EQ(native.bottom - native.top, client.bottom);

    const testsupport::Picture shot = Screenshot();
    ASSERT_TRUE(shot.Valid());
    ASSERT_LE(origin.x + client.right, shot.Width());
    ASSERT_LE(origin.y + client.bottom, shot.Height());
    EXPECT_EQ(shot.At(origin.x + 50, origin.y + 30), RGB(255, 0, 0));       // the filled rectangle
    EXPECT_EQ(shot.At(origin.x + 130, origin.y + 30), RGB(0, 0, 0));        // Rectangle's pen
    EXPECT_EQ(shot.At(origin.x + 180, origin.y + 30), RGB(0, 128, 0));      // Rectangle's brush
    EXPECT_EQ(shot.At(origin.x + 300, origin.y + 200), RGB(255, 255, 255)); // the class background
    int textPixels = 0;
    for (int y = 80; y < 100; ++y) {
        for (int x = 10; x < 100; ++x) {
            textPixels += shot.At(origin.x + x, origin.y + y) == RGB(0, 0, 255);
        }
    }
    EXPECT_GT(textPixels, 20) << "the text is not on the screen";

    // Every pixel of the client area is the one the layer holds, and the one a headless run draws.
    ASSERT_TRUE(headlessPng_);
    const testsupport::Picture png = testsupport::Picture::FromPng(*scratch_ + "/headless.png");
    ASSERT_TRUE(png.Valid());
    RECT window{};
    GetWindowRect(hwnd, &window);
    int mismatches = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            COLORREF screen = shot.At(origin.x + x, origin.y + y);
            COLORREF headless = png.At(x + origin.x - window.left, y + origin.y - window.top);
            if (screen != headless || screen != DisplayGetPixel(hwnd, x, y)) {
                if (++mismatches <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": screen " << std::hex << screen
                                  << " headless " << headless;
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    DestroyWindow(hwnd);
}

// Changes far apart go out as rectangles of their own, small ones in the requests and a large one through the
// image shared with the server: all reach the screen, and so does all that lay between.
TEST_F(SdlWindowTest, SmallChangesFarApartAndALargeOneAllReachTheScreen) {
    if (!testsupport::ToolInstalled("xwd")) {
        GTEST_SKIP() << "xwd is not installed";
    }
    HWND hwnd = ShowScene();
    ASSERT_NE(hwnd, nullptr);
    RECT client{};
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(RGB(200, 0, 200));
    const RECT corners[] = {{2, 2, 12, 8},
                            {client.right - 12, client.bottom - 8, client.right - 2, client.bottom - 2},
                            {20, 20, client.right - 20, client.bottom - 20}};
    ASSERT_GT((client.right - 40) * (client.bottom - 40) * 4, 128 * 1024) << "the large change is too small";
    for (const RECT& r : corners) {
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
    DisplayFlush();
    backend_->RunOnDisplayThread([] {});

    POINT origin{};
    const testsupport::Picture shot = ExpectScreenShowsClient(hwnd, &origin);
    ASSERT_TRUE(shot.Valid());
    for (const RECT& r : corners) {
        EXPECT_EQ(shot.At(origin.x + r.left + 1, origin.y + r.top + 1), RGB(200, 0, 200));
    }
    DestroyWindow(hwnd);
}

// A picture larger than one of the putter's requests (a window's whole first picture) goes out in several,
// each row where it belongs, the last request with fewer rows; a picture whose rows lie apart (a part of a
// larger one) as well as one whose rows follow each other.
TEST_F(SdlWindowTest, APictureLargerThanARequestLandsWholeThroughThePutter) {
    HWND hwnd = ShowScene();
    ASSERT_NE(hwnd, nullptr);
    backend_->RunOnDisplayThread([] {});
    RECT client{};
    GetClientRect(hwnd, &client);
    const int w = client.right - 10;
    const int h = client.bottom - 10;
    ASSERT_GT(w * h * 4, 3 * 64 * 1024) << "the picture fits in too few requests";
    unsigned long xwindow = 0;
    int depth = 0;
    OnNative(hwnd, [&](SDL_Window* window) {
        xwindow = x11probe::XWindowOf(window);
        depth = x11probe::Depth(window);
    });
    ASSERT_NE(xwindow, 0u);
    std::unique_ptr<X11PixelPutter> putter = X11PixelPutter::Open();
    ASSERT_TRUE(putter && putter->Usable());
    for (const int pitch : {w, w + 3}) {
        SCOPED_TRACE(pitch == w ? "rows one after another" : "rows apart");
        // Each pixel says where it is, and differs from the last round's.
        const auto colour = [&](int x, int y) {
            return static_cast<std::uint32_t>((((x * 7) & 0xFF) << 16) | (((y * 5) & 0xFF) << 8) |
                                              (pitch & 0xFF));
        };
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch) +
                        static_cast<std::size_t>(x)] = colour(x, y);
            }
        }
        putter->Put(static_cast<std::uint32_t>(xwindow), depth, picture.data(), pitch * 4, 5, 5, w, h);
        putter->Send();
        putter->SyncIfSent();
        std::vector<unsigned> shown;
        OnNative(hwnd, [&](SDL_Window* window) { shown = x11probe::ReadPixels(window, 5, 5, w, h); });
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        int mismatches = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                          static_cast<std::size_t>(x)] != colour(x, y) &&
                    ++mismatches <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
    DestroyWindow(hwnd);
}

// A window drawn over whole where only single pixels changed, at the content's very corners: what reaches the
// screen is every pixel the layer holds, whatever part of the drawing was sent.
TEST_F(SdlWindowTest, AWholeRedrawThatChangesOnlyCornerPixelsShowsThemAll) {
    if (!testsupport::ToolInstalled("xwd")) {
        GTEST_SKIP() << "xwd is not installed";
    }
    HWND hwnd = ShowScene();
    ASSERT_NE(hwnd, nullptr);
    RECT client{};
    GetClientRect(hwnd, &client);
    const int w = client.right;
    const int h = client.bottom;
    // Each round one whole-window copy: unchanged, then with one corner, then with the other two changed.
    const std::vector<std::vector<POINT>> rounds = {{}, {{w - 1, h - 1}}, {{0, 0}}, {{0, h - 1}, {w - 1, 0}}};
    const COLORREF colours[] = {RGB(0, 200, 200), RGB(200, 200, 0), RGB(10, 20, 30)};
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        HDC dc = GetDC(hwnd);
        HDC copy = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ old = SelectObject(copy, bitmap);
        ASSERT_TRUE(BitBlt(copy, 0, 0, w, h, dc, 0, 0, SRCCOPY));
        for (const POINT& p : rounds[round]) {
            SetPixel(copy, p.x, p.y, colours[round % std::size(colours)]);
        }
        ASSERT_TRUE(BitBlt(dc, 0, 0, w, h, copy, 0, 0, SRCCOPY));
        SelectObject(copy, old);
        DeleteObject(bitmap);
        DeleteDC(copy);
        ReleaseDC(hwnd, dc);
        DisplayFlush();
    }
    backend_->RunOnDisplayThread([] {});

    POINT origin{};
    const testsupport::Picture shot = ExpectScreenShowsClient(hwnd, &origin);
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(origin.x + w - 1, origin.y + h - 1), colours[1]);
    EXPECT_EQ(shot.At(origin.x, origin.y), colours[2]);
    EXPECT_EQ(shot.At(origin.x, origin.y + h - 1), colours[0]);
    DestroyWindow(hwnd);
}

// The display thread's wake-ups so far: its voluntary context switches, each a sleep ended.
long long DisplayThreadWakeups() {
    const std::string tasks = "/proc/self/task";
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(tasks.c_str()), closedir);
    while (dir) {
        const dirent* entry = readdir(dir.get());
        if (!entry) {
            break;
        }
        const std::string task = tasks + "/" + entry->d_name;
        std::ifstream comm(task + "/comm");
        std::string name;
        if (!std::getline(comm, name) || name != "sdl display") {
            continue;
        }
        std::ifstream status(task + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
                return std::atoll(line.c_str() + 24);
            }
        }
    }
    return -1;
}

// A small change (a blinking icon, a digit) goes to the screen from the window's own thread while the
// display thread sleeps: no wake-up of that thread for it, and every change shown.
TEST_F(SdlWindowTest, SmallChangesReachTheScreenWithoutWakingTheDisplayThread) {
    if (!testsupport::ToolInstalled("xwd")) {
        GTEST_SKIP() << "xwd is not installed";
    }
    HWND hwnd = ShowScene();
    ASSERT_NE(hwnd, nullptr);
    const auto paintSquare = [&](int i) {
        HDC dc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(RGB(40 * (i % 6), 10 * i, 255 - 20 * (i % 10)));
        const RECT square{20 + i % 10 * 12, 150, 28 + i % 10 * 12, 158};
        FillRect(dc, &square, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        DisplayFlush();
    };
    // A first small change has the display thread look at the window's pixels.
    paintSquare(0);
    backend_->RunOnDisplayThread([] {});
    ASSERT_GE(DisplayThreadWakeups(), 0) << "no display thread";
    // Until the thread has slept a while.
    long long before = DisplayThreadWakeups();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int quiet = 0; quiet < 3;) {
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the display thread never sleeps";
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long long now = DisplayThreadWakeups();
        quiet = now == before ? quiet + 1 : 0;
        before = now;
    }
    // Twenty changes, each of which woke the thread once or twice when it sent them all; a look of its own
    // that falls due meanwhile (after the window's first reports, more of them on a loaded machine, where
    // the twenty take longer) may still wake it.
    for (int i = 1; i <= 20; ++i) {
        paintSquare(i);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LE(DisplayThreadWakeups() - before, 8) << "the display thread woke for the changes";
    backend_->RunOnDisplayThread([] {});
    POINT origin{};
    ExpectScreenShowsClient(hwnd, &origin);

    // Small changes sent by this thread and large ones the display thread sends over them, back to back:
    // what the screen shows at the end is the last of them, the large fill, nothing older over it.
    RECT client{};
    GetClientRect(hwnd, &client);
    const RECT large{10, 140, client.right - 10, client.bottom - 10};
    for (int round = 0; round < 20; ++round) {
        paintSquare(round + 1);
        HDC dc = GetDC(hwnd);
        HBRUSH brush = CreateSolidBrush(RGB(0, 100 + round, 0));
        FillRect(dc, &large, brush);
        DeleteObject(brush);
        ReleaseDC(hwnd, dc);
        DisplayFlush();
        std::this_thread::sleep_for(std::chrono::milliseconds(round % 3 * 5));
    }
    backend_->RunOnDisplayThread([] {});
    ExpectScreenShowsClient(hwnd, &origin);

    // The same while the server holds both: the small change is sent first, on a connection of its own,
    // and the server, let go, takes the connections in an order of its own. The large fill still shows.
    void* hold = x11probe::HoldServer();
    ASSERT_NE(hold, nullptr);
    paintSquare(1);
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 160));
    FillRect(dc, &large, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
    DisplayFlush();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x11probe::LetServerGo(hold);
    backend_->RunOnDisplayThread([] {});
    const testsupport::Picture shot = ExpectScreenShowsClient(hwnd, &origin);
    ASSERT_TRUE(shot.Valid());
    EXPECT_EQ(shot.At(origin.x + 36, origin.y + 154), RGB(0, 0, 160))
        << "an older change landed over the fill";
    DestroyWindow(hwnd);
}

TEST_F(SdlWindowTest, NativeInputComesBackAsMessages) {
    HWND hwnd = CreateScene();
    ASSERT_NE(hwnd, nullptr);
    PumpPending();
    unsigned id = backend_->NativeWindowId(hwnd);
    ASSERT_NE(id, 0u);
    gMessages.clear();

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.x = 20;
    e.button.y = 30;
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    Push(e);
    ASSERT_TRUE(PumpUntil([&] { return !Of(WM_LBUTTONUP).empty(); }));
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(20, 30));

    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    e.wheel.y = -1;
    e.wheel.preciseY = -1.0f;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(e);
    ASSERT_TRUE(PumpUntil([&] { return !Of(WM_MOUSEWHEEL).empty(); }));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Of(WM_MOUSEWHEEL)[0].wParam), -WHEEL_DELTA);

    // A key, then its text in UTF-8 with a character outside the BMP: WM_KEYDOWN with the scan code, and
    // WM_CHAR per UTF-16 unit, the pair in order, with nothing made twice from the key.
    SetFocus(hwnd);
    PumpPending();
    gMessages.clear();
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = id;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = id;
    std::strcpy(e.text.text, "a\xC3\xA9\xF0\x9F\x98\x80");
    Push(e);
    e = SDL_Event{};
    e.type = SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_A;
    e.key.keysym.sym = SDLK_a;
    Push(e);
    ASSERT_TRUE(PumpUntil([&] { return !Of(WM_KEYUP).empty(); }));
    ASSERT_EQ(Of(WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_KEYDOWN)[0].wParam, WPARAM('A'));
    EXPECT_EQ((Of(WM_KEYDOWN)[0].lParam >> 16) & 0xFF, 0x1E);
    std::u16string chars;
    for (const MSG& m : Of(WM_CHAR)) {
        chars += static_cast<char16_t>(m.wParam);
    }
    EXPECT_EQ(chars, u"a\u00e9\U0001F600");

    // The close box of the window manager.
    e = SDL_Event{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    Push(e);
    ASSERT_TRUE(PumpUntil([&] { return !Of(WM_CLOSE).empty(); }));
    DestroyWindow(hwnd);
}

TEST_F(SdlWindowTest, NativeMovesAndSizesBecomeWindowPositions) {
    HWND hwnd = CreateScene();
    ASSERT_NE(hwnd, nullptr);
    PumpPending();
    unsigned id = backend_->NativeWindowId(hwnd);
    ASSERT_NE(id, 0u);
    RECT before{};
    GetWindowRect(hwnd, &before);
    RECT client{};
    GetClientRect(hwnd, &client);
    gMessages.clear();

    // What a window manager does: the native window moves and grows, then says so.
    backend_->RunOnDisplayThread([&] {
        SDL_Window* w = SDL_GetWindowFromID(id);
        int x = 0, y = 0;
        SDL_GetWindowPosition(w, &x, &y);
        SDL_SetWindowPosition(w, x + 50, y + 40);
        SDL_SetWindowSize(w, client.right + 30, client.bottom + 20);
    });
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_MOVED;
    Push(e);
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    Push(e);
    // The work falls to the window's thread: its own descriptor, the one the loop polls, says so.
    pollfd ready{backend_->EventFd(), POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 60000), 1) << "the window's thread was not told of the move within 60 s";

    RECT after{};
    ASSERT_TRUE(PumpUntil([&] {
        GetWindowRect(hwnd, &after);
        return after.left == before.left + 50 && after.right - after.left == before.right - before.left + 30;
    }));
    EXPECT_EQ(after.top, before.top + 40);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 20);
    ASSERT_FALSE(Of(WM_SIZE).empty());
    EXPECT_EQ(Of(WM_SIZE).back().lParam, MAKELPARAM(client.right + 30, client.bottom + 20));
    EXPECT_FALSE(Of(WM_MOVE).empty());

    // The echo does not move the native window again, and a move by the program moves it.
    SetWindowPos(hwnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT native{};
    ASSERT_TRUE(backend_->NativeContentRect(hwnd, &native));
    EXPECT_EQ(native.left, origin.x);
    EXPECT_EQ(native.top, origin.y);
    EXPECT_EQ(native.right - native.left, client.right + 30);
    DestroyWindow(hwnd);
}

// A window placed and sized again and again before it is first shown (a frame fitted to its view, then given
// its place) leaves its native window where it was made until then: the X server's round trips for each step
// held up the first frame. Shown, the native window takes the last place and size at once.
TEST_F(SdlWindowTest, AWindowNotShownYetMovesItsNativeWindowOnlyWhenShown) {
    HWND hwnd = CreateWindowExW(0, SceneClass(), u"Placed", WS_OVERLAPPEDWINDOW, 100, 80, 320, 240, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    RECT made{};
    ASSERT_TRUE(backend_->NativeContentRect(hwnd, &made));
    SetWindowPos(hwnd, nullptr, 150, 120, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(hwnd, nullptr, 60, 50, 360, 280, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    RECT native{};
    ASSERT_TRUE(backend_->NativeContentRect(hwnd, &native));
    EXPECT_EQ(native.left, made.left);
    EXPECT_EQ(native.top, made.top);
    EXPECT_EQ(native.right - native.left, made.right - made.left);
    EXPECT_EQ(native.bottom - native.top, made.bottom - made.top);

    ShowWindow(hwnd, SW_SHOWNORMAL);
    PumpPending();
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    RECT client{};
    GetClientRect(hwnd, &client);
    ASSERT_TRUE(backend_->NativeContentRect(hwnd, &native));
    EXPECT_EQ(native.left, origin.x);
    EXPECT_EQ(native.top, origin.y);
    EXPECT_EQ(native.right - native.left, client.right);
    EXPECT_EQ(native.bottom - native.top, client.bottom);
    DestroyWindow(hwnd);
}

TEST_F(SdlWindowTest, PopupsShowWholeAndFollowTheirWindowsVisibility) {
    // Without a caption the window manager adds nothing: the native window is the whole window, border too.
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, SceneClass(), u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 300,
                                 200, 120, 90, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    PumpPending();
    RECT window{};
    GetWindowRect(popup, &window);
    RECT native{};
    ASSERT_TRUE(backend_->NativeContentRect(popup, &native));
    EXPECT_EQ(native.left, window.left);
    EXPECT_EQ(native.top, window.top);
    EXPECT_EQ(native.right, window.right);
    EXPECT_EQ(native.bottom, window.bottom);

    unsigned id = backend_->NativeWindowId(popup);
    auto flags = [&] {
        Uint32 f = 0;
        backend_->RunOnDisplayThread([&] { f = SDL_GetWindowFlags(SDL_GetWindowFromID(id)); });
        return f;
    };
    EXPECT_TRUE(flags() & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags() & SDL_WINDOW_SHOWN);
    ShowWindow(popup, SW_HIDE);
    EXPECT_TRUE(flags() & SDL_WINDOW_HIDDEN);
    ShowWindow(popup, SW_SHOWNA);
    EXPECT_TRUE(flags() & SDL_WINDOW_SHOWN);

    DestroyWindow(popup);
    backend_->RunOnDisplayThread([] {});
    EXPECT_EQ(backend_->NativeWindowId(popup), 0u);
    // Code that does not hold the backend (the clipboard) reaches the same thread.
    Uint32 gone = 1;
    EXPECT_TRUE(SdlDisplayBackend::RunOnRunningDisplay([&] { gone = SDL_GetWindowFromID(id) ? 1 : 0; }));
    EXPECT_EQ(gone, 0u);
}

TEST_F(SdlWindowTest, NativeFocusMovesTheActivation) {
    HWND first = CreateScene();
    HWND second = CreateWindowExW(0, SceneClass(), u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 100, 200,
                                  150, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The X server answers the two activations in its own time, the first one's focus perhaps after the
    // second was created: the activation settles on the second once the native focus has.
    const unsigned secondId = backend_->NativeWindowId(second);
    ASSERT_TRUE(PumpUntil([&] { return NativeFocus() == secondId && GetActiveWindow() == second; }))
        << "native focus " << NativeFocus() << ", the second is " << secondId;
    unsigned id = backend_->NativeWindowId(first);
    gMessages.clear();

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(e);
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == first; }));
    EXPECT_EQ(GetForegroundWindow(), first);

    DestroyWindow(second);
    DestroyWindow(first);
}

// The display can see the native focus leave the program's windows (a dialog hidden) after the program has
// activated another of them (the dialog's owner) but before it has carried that out: the loss is older than
// the activation and deactivates nothing.
TEST_F(SdlWindowTest, AFocusLossOlderThanAnActivationDeactivatesNothing) {
    // Each window shown, active and holding the native focus before the next: no request for the focus
    // left unanswered.
    const auto settle = [&](HWND hwnd) {
        const unsigned id = backend_->NativeWindowId(hwnd);
        ASSERT_TRUE(PumpUntil([&] { return NativeFocus() == id && GetActiveWindow() == hwnd; }));
        backend_->RunOnDisplayThread([] {}); // what the native focus changes so far posted, handled
        PumpPending();
        ASSERT_EQ(GetActiveWindow(), hwnd);
    };
    HWND first = CreateScene();
    ASSERT_NE(first, nullptr);
    settle(first);
    HWND second = CreateWindowExW(0, SceneClass(), u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 450, 100, 200,
                                  150, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    settle(second);
    const unsigned secondId = backend_->NativeWindowId(second);

    // The display thread held until the first window is activated, then seeing the focus go before it takes
    // up the activation waiting behind.
    std::promise<void> holding;
    std::promise<void> activated;
    std::future<void> go = activated.get_future();
    std::thread hold([&] {
        backend_->RunOnDisplayThread([&] {
            holding.set_value();
            go.wait_for(std::chrono::seconds(60));
            x11probe::DropFocus(SDL_GetWindowFromID(secondId));
            // SDL reports a change of focus a moment after the server's.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (SDL_GetKeyboardFocus() && std::chrono::steady_clock::now() < end) {
                SDL_PumpEvents();
                SDL_Delay(10);
            }
        });
    });
    holding.get_future().wait();
    SetActiveWindow(first);
    activated.set_value();
    hold.join();
    EXPECT_EQ(NativeFocus(), 0u);
    backend_->RunOnDisplayThread([] {}); // behind the activation, and so behind any loss it posted
    PumpPending();
    EXPECT_EQ(GetActiveWindow(), first);

    DestroyWindow(second);
    DestroyWindow(first);
}

// A window manager that never answers a request to map a window (one starting up when it came) holds the
// display only a moment; the window is shown once a manager maps it. The focus SDL then gives the window
// that is not viewable yet is refused by the server, a race said nowhere.
TEST_F(SdlWindowTest, AWindowTheManagerNeverMapsHoldsTheDisplayOnlyAMoment) {
    void* manager = x11probe::IgnoreMapRequests();
    ASSERT_NE(manager, nullptr) << "another client manages the windows";
    testing::internal::CaptureStderr();
    HWND hwnd = CreateScene();
    ASSERT_NE(hwnd, nullptr);
    auto answered = std::async(std::launch::async, [&] { backend_->RunOnDisplayThread([] {}); });
    EXPECT_EQ(answered.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the display still waits for the window to be mapped";
    x11probe::MapRequestedAndLetGo(manager);
    answered.wait();
    bool viewable = false;
    EXPECT_TRUE(PumpUntil([&] {
        OnNative(hwnd, [&](SDL_Window* w) { viewable = x11probe::Viewable(w); });
        return viewable;
    }));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.find("X error"), std::string::npos) << reported;
    DestroyWindow(hwnd);
}

// A modal dialog stays in front: minimised by a window manager that says the minimise (the window's state)
// a moment before it unmaps the window, found still mapped when the news came, it comes back once unmapped.
TEST_F(SdlWindowTest, AModalDialogTheManagerMinimisesInTwoStepsComesBack) {
    HWND owner = CreateScene();
    ASSERT_NE(owner, nullptr);
    EnableWindow(owner, FALSE);
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, SceneClass(), u"Dialog",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 120, 200, 120, owner,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    const auto viewable = [&] {
        bool on = false;
        OnNative(dialog, [&](SDL_Window* w) { on = x11probe::Viewable(w); });
        return on;
    };
    ASSERT_TRUE(PumpUntil(viewable));
    unsigned long xwindow = 0;
    OnNative(dialog, [&](SDL_Window* w) { xwindow = x11probe::XWindowOf(w); });
    void* manager = x11probe::IgnoreMapRequests();
    ASSERT_NE(manager, nullptr) << "another client manages the windows";
    x11probe::SayHidden(manager, xwindow);
    // The backend took the minimise in while the window was mapped: it asked for the dialog to be active.
    const bool taken = x11probe::AwaitActivationAsked(manager, xwindow, 30);
    x11probe::UnmapAsManager(manager, xwindow);
    EXPECT_TRUE(taken) << "the minimise went unseen";
    EXPECT_TRUE(x11probe::MapWhenAsked(manager, xwindow, 30)) << "the unmapped dialog was left minimised";
    x11probe::MapRequestedAndLetGo(manager);
    EXPECT_TRUE(PumpUntil(viewable));
    DestroyWindow(dialog);
    EnableWindow(owner, TRUE);
    DestroyWindow(owner);
}

TEST_F(SdlWindowTest, OwnedWindowsWithACaptionAreDialogsOfTheirOwner) {
    HWND owner = CreateScene();
    HWND dialog = CreateWindowExW(WS_EX_DLGMODALFRAME, SceneClass(), u"Dialog",
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 150, 120, 200, 120, owner,
                                  nullptr, nullptr, nullptr);
    HWND tip = CreateWindowExW(WS_EX_TOOLWINDOW, SceneClass(), u"", WS_POPUP | WS_BORDER | WS_VISIBLE, 160,
                               130, 60, 20, owner, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(tip, nullptr);
    PumpPending();
    SDL_Window* ownerWindow = nullptr;
    OnNative(owner, [&](SDL_Window* w) {
        ownerWindow = w;
        EXPECT_EQ(x11probe::WindowType(w), "_NET_WM_WINDOW_TYPE_NORMAL");
    });
    OnNative(dialog, [&](SDL_Window* w) {
        EXPECT_TRUE(x11probe::IsTransientFor(w, ownerWindow));
        EXPECT_EQ(x11probe::WindowType(w), "_NET_WM_WINDOW_TYPE_DIALOG");
    });
    // A window without a caption gets no frame from the window manager: nothing to mark.
    OnNative(tip, [&](SDL_Window* w) { EXPECT_FALSE(x11probe::IsTransientFor(w, ownerWindow)); });
    DestroyWindow(owner);
}

// What the window manager reads of a framed window (_MOTIF_WM_HINTS: flags, functions, decorations) follows
// its style: the boxes it has, the sizing border (without which nothing maximises it) and the system menu
// (the close button); a change of style after creation follows too.
TEST_F(SdlWindowTest, TheWindowManagerIsOfferedWhatTheStyleAllows) {
    // The functions' bits, then the decorations'.
    constexpr long kResize = 2, kMove = 4, kMinimize = 8, kMaximize = 16, kClose = 32;
    constexpr long kBorder = 2, kHandle = 4, kTitle = 8, kMenu = 16, kMinBox = 32, kMaxBox = 64;
    struct Case {
        const char16_t* name;
        DWORD style;
        DWORD exStyle;
        bool owned;
        long functions;
        long decorations;
    };
    const Case cases[] = {
        {u"main window", WS_OVERLAPPEDWINDOW, 0, false, kMove | kResize | kMinimize | kMaximize | kClose,
         kBorder | kTitle | kHandle | kMenu | kMinBox | kMaxBox},
        {u"modal dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true, kMove | kClose,
         kBorder | kTitle},
        {u"sizable dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, 0, true,
         kMove | kResize | kClose, kBorder | kTitle | kHandle},
        {u"boxes, fixed size", WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, false,
         kMove | kMinimize | kClose, kBorder | kTitle | kMenu | kMinBox},
        {u"no system menu", WS_POPUP | WS_CAPTION, 0, true, kMove, kBorder | kTitle},
    };
    HWND owner = CreateScene();
    auto hintsOf = [](HWND hwnd) {
        std::vector<long> hints;
        OnNative(hwnd, [&](SDL_Window* w) { hints = x11probe::MotifHints(w); });
        return hints;
    };
    for (const Case& c : cases) {
        HWND hwnd = CreateWindowExW(c.exStyle, SceneClass(), c.name, c.style, 150, 120, 240, 160,
                                    c.owned ? owner : nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
        const std::vector<long> hints = hintsOf(hwnd);
        ASSERT_GE(hints.size(), 3u) << "no _MOTIF_WM_HINTS";
        EXPECT_EQ(hints[0], 3) << "functions and decorations given";
        EXPECT_EQ(hints[1], c.functions) << "functions";
        EXPECT_EQ(hints[2], c.decorations) << "decorations";
        DestroyWindow(hwnd);
    }
    // A dialog given a main window's boxes and sizing border, then without them again.
    HWND dialog =
        CreateWindowExW(WS_EX_DLGMODALFRAME, SceneClass(), u"Dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, 150,
                        120, 240, 160, owner, nullptr, nullptr, nullptr);
    const LONG boxes = WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME;
    SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) | boxes);
    std::vector<long> hints = hintsOf(dialog);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(hints[1], kMove | kResize | kMinimize | kMaximize | kClose);
    OnNative(dialog, [](SDL_Window* w) { EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE); });
    SetWindowLongW(dialog, GWL_STYLE, GetWindowLongW(dialog, GWL_STYLE) & ~boxes);
    hints = hintsOf(dialog);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_EQ(hints[1], kMove | kClose);
    OnNative(dialog, [](SDL_Window* w) { EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE); });
    DestroyWindow(owner);
}

TEST_F(SdlWindowTest, AnXProtocolErrorIsReportedAndSurvived) {
    HWND hwnd = CreateScene();
    PumpPending();
    testing::internal::CaptureStderr();
    OnNative(hwnd, [](SDL_Window* w) { x11probe::SendToDestroyedWindow(w); });
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("X error: BadWindow"), std::string::npos) << reported;
    EXPECT_NE(reported.find("X_SendEvent"), std::string::npos) << reported;
    // The connection still serves.
    EXPECT_NE(backend_->NativeWindowId(hwnd), 0u);
    RECT native{};
    EXPECT_TRUE(backend_->NativeContentRect(hwnd, &native));
    DestroyWindow(hwnd);
}

// Another client may destroy a window's X window outright (rather than ask it to close): the window is asked
// to close, as by the close box, in the state it had, and nothing that names the X window raises an error:
// neither SDL's own answers to its going (the unmap, the focus lost), which ask about it before the news of
// its end is taken in, nor what follows (a drawing shown, the window destroyed).
TEST_F(SdlWindowTest, AWindowWhoseXWindowAnotherClientDestroysIsAskedToClose) {
    HWND hwnd = ShowScene();
    ASSERT_NE(hwnd, nullptr);
    unsigned long xwindow = 0;
    OnNative(hwnd, [&](SDL_Window* w) { xwindow = x11probe::XWindowOf(w); });
    ASSERT_NE(xwindow, 0u);
    gMessages.clear();
    testing::internal::CaptureStderr();
    x11probe::DestroyElsewhere(xwindow);
    // (A close asked of a window of an earlier test may still be on its way.)
    const bool closeAsked = PumpUntil([&] {
        const std::vector<MSG> closes = Of(WM_CLOSE);
        return std::any_of(closes.begin(), closes.end(), [&](const MSG& m) { return m.hwnd == hwnd; });
    });
    backend_->RunOnDisplayThread([] {});
    const std::string answered = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(closeAsked);
    EXPECT_EQ(answered.find("X error"), std::string::npos) << answered;
    EXPECT_EQ(backend_->NativeWindowId(hwnd), 0u);
    // Unmapped on its way, it was not minimised: closed so, it would keep that state for its next start.
    PumpPending();
    EXPECT_FALSE(IsIconic(hwnd));

    // The window stays (its procedure refused the close): it is drawn on again, then destroyed.
    testing::internal::CaptureStderr();
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    DrawScene(hwnd);
    DisplayFlush();
    backend_->RunOnDisplayThread([] {});
    DestroyWindow(hwnd);
    backend_->RunOnDisplayThread([] {});
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reported.find("X error"), std::string::npos) << reported;
}

// Another client's window may go at any moment (a window manager destroys its frame around a window it lets
// go, while SDL asks where that frame lies): a query about it that finds it gone is no fault. The program's
// own windows, and anything but a query, still are.
TEST_F(SdlWindowTest, OnlyAQueryAboutAnotherClientsGoneWindowPassesInSilence) {
    HWND hwnd = CreateScene();
    PumpPending();
    struct Case {
        const char* what;
        bool othersWindow;
        bool query;
        bool reported;
    };
    for (const Case& c : {Case{"a query about another client's window", true, true, false},
                          Case{"a query about an own window", false, true, true},
                          Case{"a change to another client's window", true, false, true}}) {
        testing::internal::CaptureStderr();
        OnNative(hwnd, [&](SDL_Window* w) { x11probe::TouchDestroyedWindow(w, c.othersWindow, c.query); });
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_EQ(reported.find("X error: BadWindow") != std::string::npos, c.reported)
            << c.what << ": " << reported;
    }
    RECT native{};
    EXPECT_TRUE(backend_->NativeContentRect(hwnd, &native)); // the connection still serves
    DestroyWindow(hwnd);
}

// The race itself: a window moved while a manager keeps taking it into a frame and letting it go, the frame
// destroyed each time; SDL, moving the window, looks its parent up and then asks where that parent lies. The
// moves go on until the manager has framed the window a number of times meanwhile: a busy machine may hold
// its thread back for all of the first ones.
TEST_F(SdlWindowTest, AWindowMovedAsItsManagerLetsItGoRaisesNoXError) {
    HWND hwnd = CreateWindowExW(0, SceneClass(), u"Moved", WS_OVERLAPPEDWINDOW, 100, 80, 200, 150, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    PumpPending();
    unsigned long xwindow = 0;
    OnNative(hwnd, [&](SDL_Window* w) { xwindow = x11probe::XWindowOf(w); });
    ASSERT_NE(xwindow, 0u);
    testing::internal::CaptureStderr();
    void* manager = x11probe::ReframeOverAndOver(xwindow);
    int moves = 0;
    for (; manager && (moves < 20 || x11probe::FramesSoFar(manager) < 20) && moves < 100'000; ++moves) {
        SetWindowPos(hwnd, nullptr, 100 + moves % 2 * 40, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        backend_->RunOnDisplayThread([] {}); // that move has been made
    }
    const int frames = x11probe::StopReframing(manager);
    const std::string reported = testing::internal::GetCapturedStderr();
    ASSERT_NE(manager, nullptr) << "the manager could not connect";
    EXPECT_GE(frames, 20) << "the manager framed the window only " << frames << " times in " << moves << " moves";
    EXPECT_EQ(reported.find("X error"), std::string::npos) << reported;
    DestroyWindow(hwnd);
}

} // namespace
