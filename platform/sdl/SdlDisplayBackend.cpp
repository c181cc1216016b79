#include "platform/sdl/SdlDisplayBackend.h"

#include "platform/base/CodePage.h"
#include "platform/base/PixelMemory.h"
#include "platform/base/TrustedFolder.h"
#include "platform/display/DirtyRects.h"
#include "platform/display/User.h"
#include "platform/kernel/Threads.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/X11Connection.h"
#include "platform/sdl/X11PixelPutter.h"
#include "platform/sdl/X11ScreenOverlay.h"
#include "platform/system/SpawnProcess.h"

#include <SDL.h>
#include <cairo.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace {

// Looks taken at set waits after a report of the window manager's: when the next is due (SDL's ticks; 0 for
// none) and how many were taken.
struct LookSchedule {
    Uint64 at = 0;
    std::size_t taken = 0;
    void Start(std::span<const Uint64> waits) {
        taken = 0;
        at = SDL_GetTicks64() + waits[0];
    }
    // Whether a look is due `now`; the next one is then set, or none after the last.
    bool TakeIfDue(std::span<const Uint64> waits, Uint64 now) {
        if (!at || now < at) {
            return false;
        }
        ++taken;
        at = taken < waits.size() ? now + waits[taken] : 0;
        return true;
    }
};

// What the backend keeps of a top-level window that any thread may use, under State::mutex.
struct NativeWindowShared {
    RECT layerRect{}; // the layer window on the screen, frame included
    RECT
        decoration{}; // widths of the caption and frame the window manager replaces: left, top, right, bottom
    // The native content, BGRX as on the window's surface, width x height.
    PixelMemory pixels;
    int width = 0;
    int height = 0;
    // The smallest content last given to the window manager.
    SIZE minContent{};
    DirtyRects pending; // content pixels not yet shown
    // The layer's own moves of the window handed to the SDL thread, counted; `movesCarried` (the SDL
    // thread's) is the count of those it has carried out. A report of the window manager's that comes while
    // one is on its way, or whose answer reaches the window's thread after the layer moved the window again,
    // is out of date: the move's own outcome is reported after it.
    Uint64 movesAsked = 0;
    // The X window and depth of a window that takes pixels as the layer keeps them, for the window's own
    // thread to put its pixels in while the SDL thread sleeps; 0 from before it is looked at until it is let
    // go.
    unsigned long putWindow = 0;
    int putDepth = 0;
};

// What the backend keeps of a top-level window that only the SDL thread uses.
struct NativeWindowOnSdlThread {
    SDL_Window* window = nullptr;
    int shown = SW_HIDE;
    POINT mouse{}; // the pointer's last position in content coordinates
    // Where the content was asked to go when the window was first shown, until the window manager has
    // placed it.
    std::optional<POINT> firstPlacement;
    // That placement is of a window the layer had hidden and shows again.
    bool placementAfterHide = false;
    Uint64 movesCarried = 0;
    // The places and sizes asked of the native window that it has not reported yet, oldest first: a report
    // of one of them is the echo of the layer's own move (of an earlier step of a move or size loop, say),
    // which the layer window has left behind and must not be sent back to.
    std::deque<RECT> asked;
    // What the window manager's frame was last told to offer (while the window has that frame).
    std::optional<X11Connection::FrameOffers> offers;
    // A modal dialog (its owner was disabled when it was first shown): it cannot be minimised on its own.
    bool modal = false;
    // The window manager was asked, before the window is first shown, what its frame will be.
    bool frameAsked = false;
    bool dialog = false; // marked as a dialog for the window manager
    // The window manager's frame (the widths of its sides) last told to the window's thread.
    std::optional<RECT> frameTold;
    bool everShown = false;
    // The SDL window whose visual was looked at for the putter, and whether it takes the layer's pixels.
    SDL_Window* pixelsLookedAt = nullptr;
    bool takesPixels = false;
    // The SDL window whose first picture has gone to the X server.
    SDL_Window* firstPictureSent = nullptr;
    // The native content's place and size when the window manager's last report of it was looked at, and
    // the looks whether it still is there.
    RECT geometrySeen{};
    LookSchedule geometryLooks;
    // When (SDL's ticks) the window manager last minimised the window.
    Uint64 minimisedAt = 0;
    // A modal dialog the window manager minimised: the looks whether it is back.
    LookSchedule bringBackLooks;
    // The changes of the window's state (minimised, maximised, restored) reported to its thread, counted.
    Uint64 showsReported = 0;
    // The last restore from minimised reported (its number among those changes; 0 for none), and where
    // the native content was then.
    Uint64 restoreReported = 0;
    RECT restoredAt{};
};

// A top-level window as the backend knows it: who made it, set once, and its parts by the thread that may
// use them.
struct NativeWindow {
    NativeWindow(HWND window, DWORD thread) : hwnd(window), tid(thread) {}
    const HWND hwnd;
    const DWORD tid;
    NativeWindowShared shared; // under State::mutex
    NativeWindowOnSdlThread sdl;
};
using NativePtr = std::shared_ptr<NativeWindow>;

std::uint32_t* Pixels(NativeWindow& rec) {
    return static_cast<std::uint32_t*>(rec.shared.pixels.Data());
}

// The part of `area` (content coordinates) whose drawn pixels differ from those the window holds; empty when
// none do. A control repaints whole when one digit of its text changes (a clock's seconds): only that digit
// then goes to the X server, which is small enough to travel in the request, with no round trip.
// `drawn(y)` is the content row y of the drawing.
template <typename DrawnRow>
RECT ChangedPart(NativeWindow& rec, DrawnRow drawn, RECT area) {
    const auto held = [&](LONG y) {
        return Pixels(rec) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rec.shared.width);
    };
    const std::size_t rowBytes = static_cast<std::size_t>(area.right - area.left) * 4;
    const auto sameRow = [&](LONG y) {
        return std::memcmp(drawn(y) + area.left, held(y) + area.left, rowBytes) == 0;
    };
    while (area.top < area.bottom && sameRow(area.top)) {
        ++area.top;
    }
    while (area.bottom > area.top && sameRow(area.bottom - 1)) {
        --area.bottom;
    }
    if (area.top >= area.bottom) {
        return RECT{};
    }
    LONG left = area.right;
    LONG right = area.left;
    for (LONG y = area.top; y < area.bottom; ++y) {
        const std::uint32_t* now = drawn(y);
        const std::uint32_t* was = held(y);
        // Most rows differ nowhere outside the columns found so far: one comparison of each side settles
        // them, and only a row that differs there is looked at pixel by pixel.
        LONG x = area.left;
        if (x < left && std::memcmp(now + x, was + x, static_cast<std::size_t>(left - x) * 4) == 0) {
            x = left;
        }
        while (x < left && now[x] == was[x]) {
            ++x;
        }
        left = std::min(left, x);
        x = area.right;
        if (x > right &&
            std::memcmp(now + right, was + right, static_cast<std::size_t>(x - right) * 4) == 0) {
            x = right;
        }
        while (x > right && now[x - 1] == was[x - 1]) {
            --x;
        }
        right = std::max(right, x);
    }
    return RECT{left, area.top, right, area.bottom};
}

// What window threads ask of the SDL thread: one request each, queued under State::mutex and carried out in
// order by State::Carry.

// A top-level window made: its native window, hidden until shown.
struct CreateCommand {
    NativePtr rec;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};     // the native content on the screen
    NativePtr owner; // the window a dialog belongs to
    std::string text;
};

struct DestroyCommand {
    NativePtr rec;
};

// The layer moved or sized the window, on its own or following the native window (`fromNative`).
struct MoveCommand {
    NativePtr rec;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool framed = false; // framed by the desktop's window manager
    RECT rect{};         // the native content on the screen
    RECT requested{};    // caused by the native window: the content it asked for
    RECT layer{};        // the layer window, frame included
    bool zoomed = false; // of a maximised window
    bool fromNative = false;
    Uint64 move = 0;  // a move of the layer's own: its number among the window's moves
    Uint64 shows = 0; // following a reported change of state: the report's number, or 0
};

// The window's style changed.
struct StyleCommand {
    NativePtr rec;
    DWORD style = 0;
    DWORD exStyle = 0;
    bool framed = false; // framed by the desktop's window manager
};

// The window shown (maximised, minimised, normal) or hidden.
struct ShowCommand {
    NativePtr rec;
    int showState = SW_HIDE;
    bool modal = false;   // a dialog whose owner is disabled
    RECT normal{};        // maximised: the content at the window's normal place
    NativePtr keyboardTo; // hiding: the window the keyboard goes to
    Uint64 shows = 0;     // following a reported change of state: the report's number, or 0
};

struct TitleCommand {
    NativePtr rec;
    std::string text;
};

// The program activated a window (null: one the display does not show).
struct RaiseCommand {
    NativePtr rec;
    Uint64 activation = 0; // the program's activation count with this activation
};

struct FlashCommand {
    NativePtr rec;
    bool on = false;
};

// The smallest native content the window manager may size the window to.
struct MinSizeCommand {
    NativePtr rec;
    SIZE content{};
};

struct CursorCommand {
    int id = -1; // a standard cursor's id; -1 hides the cursor
};

// The pointer put at a point on the screen.
struct WarpCommand {
    POINT pt{};
};

struct CaptureCommand {
    bool captured = false;
};

// A task run on the SDL thread (State::Run).
struct RunCommand {
    std::function<void()> task;
};

// The SDL thread stops.
struct QuitCommand {};

// What a window not shown yet was last asked to be, carried out as it is first shown: a window placed and
// sized several times on its way to the screen (a frame fitted to its view, then given its place) costs its
// native window one move, not the X server's round trips for each step.
struct HeldUntilShown {
    std::optional<MoveCommand> move;
    std::optional<MinSizeCommand> minSize;
};

using Command = std::variant<CreateCommand, DestroyCommand, MoveCommand, StyleCommand, ShowCommand,
                             TitleCommand, RaiseCommand, FlashCommand, MinSizeCommand, CursorCommand,
                             WarpCommand, CaptureCommand, RunCommand, QuitCommand>;

// How long a window manager may take to map a window the display shows before the display stops waiting
// for it (a manager starting up may never answer); seconds on a loaded machine.
constexpr int kSdlMapAnswerSeconds = 5;

// How long a window's first showing waits for the window manager to say what its frame will be, when it
// said it would: mapped before that, the window is moved once the frame is known, a jump on the screen.
constexpr int kSdlFrameAnswerMs = 300;

// What the SDL thread tells a window's own thread: one reply each, queued in the thread's slot and carried
// out in order by State::Take when the thread pumps its events.

// The window manager placed the native window: the layer window follows.
struct PlaceReply {
    HWND hwnd = nullptr;
    RECT rect{};      // the layer window rectangle
    Uint64 moves = 0; // the window's moves the layer had asked for when the report came
};

// The window takes the activation: its native window took the focus, or its modal dialog came back.
struct ActivateReply {
    HWND hwnd = nullptr;
};

// The focus left the program's windows.
struct DeactivateReply {
    // The count of the last activation the display thread had carried out when it saw the focus leave;
    // any activation asked for after that one (a dialog ending and its owner coming back, a new window
    // shown), carried out yet or not, makes the loss stale.
    Uint64 activations = 0;
};

// The window manager changed the window's state (maximised, minimised, restored).
struct ShowReply {
    HWND hwnd = nullptr;
    int cmd = 0;      // the ShowWindow command
    Uint64 shows = 0; // the report's number among the window's reported changes of state
};

// The window manager asked to close the window, or its native window is gone.
struct CloseReply {
    HWND hwnd = nullptr;
};

// The window manager said what its frame around the window is.
struct FrameReply {
    HWND hwnd = nullptr;
    RECT widths{};           // the frame's widths
    bool firstFrame = false; // the first the window manager said of the window's frame
    // Where the frame is on the screen, when the native window was settled, and the window's moves the
    // layer had asked for then.
    std::optional<RECT> place;
    Uint64 moves = 0;
};

using Reply = std::variant<PlaceReply, ActivateReply, DeactivateReply, ShowReply, CloseReply, FrameReply>;

struct ThreadSlot {
    int fd = -1;
    // Vectors, not deques: an empty one costs no allocation, and they are looked at on every wake.
    std::vector<Reply> replies;
};

// Whether the desktop's window manager frames the window (it has a caption the layer does not draw itself).
// A tool window (a floating toolbar) always draws its own small caption with its close button: a desktop's
// frame would give it a full caption with every button, where its title has no room.
bool FramedByDesktop(HWND hwnd, DWORD style, DWORD exStyle) {
    return (style & WS_CAPTION) == WS_CAPTION && !(exStyle & WS_EX_TOOLWINDOW) && !DisplayHasOwnFrame(hwnd);
}

// A pop-up (a dropped list, a calendar, a menu, a tip): a top-level window without a caption, which the window
// manager must leave alone: it never takes the keyboard nor the frame's activation, nor shows in the list of
// windows.
bool IsPopup(DWORD style) {
    return (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
}

// What the desktop's frame offers for the window's style: a dialog (a caption and a system menu, no boxes)
// moves and closes, a main window does all its boxes say. A window without a sizing border is never
// maximised by the desktop (its native window is of fixed size), whatever its boxes.
X11Connection::FrameOffers OffersOf(DWORD style, DWORD exStyle) {
    X11Connection::FrameOffers offers;
    offers.resize = (style & WS_THICKFRAME) != 0;
    offers.close = (style & WS_SYSMENU) != 0;
    offers.minimize = (style & WS_MINIMIZEBOX) != 0;
    offers.maximize = (style & WS_MAXIMIZEBOX) && (style & WS_THICKFRAME);
    offers.windowMenu = (style & WS_SYSMENU) && !(exStyle & WS_EX_DLGMODALFRAME) &&
                        (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    return offers;
}

// The kinds of window whose frames the window manager may make differ: with a sizing border or not (a
// handle along the bottom), a dialog or not.
int FrameKind(bool resizable, bool dialog) {
    return (resizable ? 1 : 0) | (dialog ? 2 : 0);
}

RECT DecorationOf(HWND hwnd, DWORD style, DWORD exStyle) {
    if (!FramedByDesktop(hwnd, style, exStyle)) {
        return RECT{};
    }
    if (RECT frame{}; DisplayGetDesktopFrame(hwnd, &frame)) {
        return frame; // the window manager's, once it said it
    }
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle & ~static_cast<DWORD>(WS_EX_CLIENTEDGE));
    return RECT{-r.left, -r.top, r.right, r.bottom};
}

RECT ContentOf(const RECT& layer, const RECT& deco) {
    RECT r{layer.left + deco.left, layer.top + deco.top, layer.right - deco.right,
           layer.bottom - deco.bottom};
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

RECT LayerOf(const RECT& content, const RECT& deco) {
    return RECT{content.left - deco.left, content.top - deco.top, content.right + deco.right,
                content.bottom + deco.bottom};
}

// A framed window's rectangle, moved down where need be so that the manager's title along its top stays on
// the screen (where the program puts a window once the manager's frame is known).
RECT WithTitleOnScreen(RECT r) {
    if (r.top < 0) {
        r.bottom -= r.top;
        r.top = 0;
    }
    return r;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void Signal(int fd) {
    std::uint64_t one = 1;
    (void)!write(fd, &one, sizeof one);
}

// The wake-up is an eventfd, whose whole count one read takes.
void Drain(int fd) {
    std::uint64_t value = 0;
    while (read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

// How long after the X server last spoke SDL may still settle what it said (a change of focus waits a
// moment in SDL before it is told).
constexpr Uint64 kSdlSettleMs = 500;

// A window manager moves a frame and the window inside it in steps (a window restored from maximised gets
// its border back), and the report of the last step may be none SDL passes on: it reported the place the
// manager announced, which the server had not reached when it was asked. The place is looked at again 100 ms
// after a report, and once more 900 ms after that.
constexpr Uint64 kSdlGeometryLookAgainMs[] = {100, 900};
// A modal dialog the window manager minimised is brought back at once, and looked at again after these
// waits: a manager may say the minimise (the window's state) a moment before it unmaps the window, and one
// slowed between the two finds it still mapped then; the unmap that follows is no news to SDL, which has it
// minimised already.
constexpr Uint64 kSdlBringBackLookMs[] = {250, 500, 1000, 2000, 4000};

// An X window destroyed by another client is unmapped first, which SDL reports as a minimise; the news of
// its end comes with it or a moment after. A minimise this recent is taken for that unmap.
constexpr Uint64 kSdlGoneAfterUnmapMs = 1000;

// How deep the calling thread holds the backend's mutex. A thread-local guard that runs while its own thread
// holds it (the thread ends the process from inside) must not wait for it.
thread_local int tlsHolding = 0;

class Locked {
public:
    explicit Locked(std::mutex& mutex) : lock_(mutex) { ++tlsHolding; }
    ~Locked() { --tlsHolding; }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    std::unique_lock<std::mutex>& Lock() { return lock_; }

private:
    std::unique_lock<std::mutex> lock_;
};

// Set while a thread carries out a native move or size, so that the WindowMoved it causes is known as an
// echo.
thread_local const RECT* tlsPlacing = nullptr;
// The same for a change of state the native window reported: the window and the report's number.
struct Showing {
    HWND hwnd = nullptr;
    Uint64 shows = 0;
};
thread_local Showing tlsShowing;

SDL_SystemCursor SystemCursorFor(int id) {
    switch (id) {
    case 32513:
        return SDL_SYSTEM_CURSOR_IBEAM;
    case 32514:
        return SDL_SYSTEM_CURSOR_WAIT;
    case 32515:
        return SDL_SYSTEM_CURSOR_CROSSHAIR;
    case 32642:
        return SDL_SYSTEM_CURSOR_SIZENWSE;
    case 32643:
        return SDL_SYSTEM_CURSOR_SIZENESW;
    case 32644:
        return SDL_SYSTEM_CURSOR_SIZEWE;
    case 32645:
        return SDL_SYSTEM_CURSOR_SIZENS;
    case 32646:
        return SDL_SYSTEM_CURSOR_SIZEALL;
    case 32648:
        return SDL_SYSTEM_CURSOR_NO;
    case 32649:
        return SDL_SYSTEM_CURSOR_HAND;
    case 32650:
        return SDL_SYSTEM_CURSOR_WAITARROW;
    default:
        return SDL_SYSTEM_CURSOR_ARROW;
    }
}

} // namespace

// Window threads never call into SDL, and the SDL thread never calls into SDL while it holds the mutex:
// SDL's X11 driver can end the process (Xlib's error handling) or wait on its own locks from inside any
// call. The SDL thread waits in poll on the X connection and on its own eventfd, never in SDL_WaitEvent,
// so nothing ever asks SDL to wake it (SDL does that with an event sent to one of its windows, which may be
// one a moment away from being destroyed).
struct SdlDisplayBackend::State {
    // What window threads and the SDL thread share, under `mutex`.
    struct Shared {
        std::unordered_map<HWND, NativePtr> windows;
        std::vector<Command> commands;
        std::unordered_map<DWORD, ThreadSlot> threads;
        bool running = false; // the SDL thread takes commands
        // SDL opens the display on the thread, which takes commands once it is open (StartOpening).
        bool opening = false;
        bool lost = false; // the display connection broke: the SDL thread is parked for good
        SIZE screen{1280, 1024};
        RECT work{0, 0, 1280, 1024};
        // The screen above was read by the caller while SDL opens the display (EstimateScreen).
        bool screenEstimated = false;
        Uint64 activations = 0; // windows the program has activated
        // Small changes of pixels go out here (opened once a window takes pixels as the layer keeps them).
        // Made and used by the SDL thread while it runs; by a window's thread, under the mutex, while the SDL
        // thread sleeps with its own connection's requests all carried out (`asleepForPuts`), so that no
        // change overtakes an older one on SDL's connection.
        std::unique_ptr<X11PixelPutter> putter;
        bool asleepForPuts = false;
        bool putWhileAsleep = false; // a window's thread put pixels while the thread slept
    };
    // The SDL thread's own.
    struct OnSdlThread {
        std::unordered_map<Uint32, NativePtr> byId;
        SDL_Window* anchor = nullptr; // never shown: there from the start, for the X connection beneath SDL
        std::unique_ptr<X11Connection> x11;
        bool putterTried = false;
        // SDL found another screen than the one the caller read while it opened the display.
        bool estimateDiffered = false;
        SDL_Cursor* cursor = nullptr;
        Uint16 keyMods = 0; // modifiers of the last key event
        // The keyboard came to a window, and no key event of the server's since.
        bool keysHeldOnArrival = false;
        bool captured = false; // a window of the layer holds the mouse capture
        // Threads whose window lost the keyboard focus in this batch of events.
        std::vector<DWORD> focusLost;
        // The window the program last asked the window manager to focus, until the manager answers (or the
        // deadline passes). Neither the answer nor a focus change before it (the manager catching up with an
        // older request) is the user's choice: taken for one, it would activate that window again, asking
        // the manager once more, and two windows activated in quick succession (a program opening two
        // frames) would pass the activation back and forth for as long as the answers kept crossing,
        // cancelling a click or closing a pop-up at every pass.
        SDL_Window* focusAsked = nullptr;
        Uint64 focusAskedUntil = 0;
        // Until when the thread keeps looking at SDL now and then: for a while after the X server last spoke.
        Uint64 settleUntil = 0;
        // The activation count of the last activation this thread has carried out (its Raise run). A loss of
        // the focus seen before an activation was carried out predates it: that activation decides the
        // focus.
        Uint64 activationsCarried = 0;
        // A window raised while a button pressed in another of the program's windows was still held: raised
        // at the release (see RaiseOrWait).
        NativePtr raiseAtRelease;
        // The moves and smallest sizes of native windows not shown yet (CarryHeld).
        std::unordered_map<const NativeWindow*, HeldUntilShown> heldUntilShown;
    };

    std::mutex mutex;
    std::condition_variable ran; // a task of Run was carried out, or the thread stopped taking work
    Shared shared;               // under `mutex`
    // Set before the SDL thread starts, closed once it has ended.
    int wakeFd = -1;
    // StartOpening: told on the SDL thread, with the reason, when SDL cannot open the display after all.
    std::function<void(const std::string&)> failedLater;
    std::thread thread;
    std::thread::id threadId;
    // The window manager's frames by kind of window (FrameKind), as it said them: asked ahead when the
    // display opens, and told again by each window's first frame. Under a mutex of their own: asked by any
    // thread, from within the core too.
    std::mutex framesMutex;
    std::optional<RECT> frames[4];
    OnSdlThread sdl;

    void AskFocus(SDL_Window* window);
    void RaiseOrWait(const NativePtr& rec);
    void RaiseNow(const NativePtr& rec);
    void ForgetFocusAsked(SDL_Window* window);
    bool AwaitingFocus();
    bool FocusAnswersRequest(SDL_Window* window);

    void PushLocked(Command c);
    void Push(Command c) {
        Locked lock(mutex);
        PushLocked(std::move(c));
    }
    void WakeLocked();
    void PostReply(DWORD tid, Reply reply);
    bool Run(const std::function<void()>& task);

    // Whether commands are taken (now, or once the display is open).
    bool TakesCommandsLocked() const { return shared.running || shared.opening; }
    void Main(std::promise<std::string> ready, bool inBackground);
    // Asks the window manager ahead what frame it gives each kind of window (before any window is made).
    void ProbeFrames();
    void EstimateScreen();
    void RememberFrame(int kind, const RECT& frame);
    // SDL's video and what the thread keeps of it; the reason when the display cannot be opened.
    std::string Open(bool inBackground);
    // Sleeps until the program or the X server wakes the thread, or a look is due; whether SDL may have
    // anything to take in (not when only the program woke it while SDL has nothing left to settle).
    bool Wait();
    // Carries out the commands queued so far, in order; false at a QuitCommand.
    bool RunCommands();
    void Carry(CreateCommand& c);
    void Carry(DestroyCommand& c);
    void Carry(MoveCommand& c);
    void Carry(StyleCommand& c);
    void Carry(ShowCommand& c);
    void Carry(TitleCommand& c);
    void Carry(RaiseCommand& c);
    void Carry(FlashCommand& c);
    void Carry(MinSizeCommand& c);
    void Carry(CursorCommand& c);
    void Carry(WarpCommand& c);
    void Carry(CaptureCommand& c);
    void Carry(RunCommand& c);
    void Carry(QuitCommand&) {} // RunCommands stops there
    void MoveNative(MoveCommand& c);
    void SetMinimumSize(const MinSizeCommand& c);
    // Carries out what was held of a window until its first showing.
    void CarryHeld(NativeWindow& rec);
    // On a window's own thread: carries out a reply of the SDL thread.
    void Take(const PlaceReply& r);
    void Take(const ActivateReply& r);
    void Take(const DeactivateReply& r);
    void Take(const ShowReply& r);
    void Take(const CloseReply& r);
    void Take(const FrameReply& r);
    // A place the window manager reported before the layer moved the window again is out of date.
    bool MovedSince(HWND hwnd, Uint64 moves);
    // Tells the window manager what a framed window's frame offers for the style, when that changed (or
    // `always`).
    void OfferFrame(NativeWindow& rec, DWORD style, DWORD exStyle, bool always);
    void Flush();
    // Whether the window's pixels can go to the X server through the putter (opened here the first time
    // one can).
    void LookAtPixels(NativeWindow& rec);
    bool PutFirstPicture(NativeWindow& rec);
    // Copies the changed areas of a window's drawing (its surface's pixels, `stride` bytes a row, `sw` by
    // `sh`) into what the SDL thread shows; whether there is anything new to show.
    bool CopyForPresentLocked(HWND hwnd, const unsigned char* data, int stride, int sw, int sh,
                              std::span<const RECT> dirty);
    // Sends a window's changed areas (content coordinates, copied already) to the X server from the
    // calling thread, when the SDL thread sleeps and nothing of the window waits for it; whether it did.
    bool PutStraightLocked(NativeWindow& rec, const std::vector<RECT>& areas);
    // Hands one area of a window's layer pixels (content coordinates, within them) to the putter; the
    // caller holds the mutex.
    void PutAreaLocked(NativeWindow& rec, const RECT& area);
    void ConnectionLost();
    void Handle(const SDL_Event& e);
    // A window whose X window another client destroyed (the program's own go through Destroy) is let go
    // of, and its window is asked to close as the window manager's close box asks: nothing is left to show
    // it on, and a program whose main window went that way ends as if closed. A shown one was unmapped on
    // its way, which SDL reports as a minimise: that minimise is undone first, as a window closed minimised
    // would start minimised the next time.
    void NativeWindowGone(const SDL_SysWMmsg* message);
    void HandleWindowEvent(const SDL_WindowEvent& e);
    // The window manager said (or changed) its frame of a window: the window's thread is told, so that the
    // layer window's rectangle is where that frame is. False when there was nothing new to tell.
    bool TellFrame(NativeWindow& rec);
    // Before a framed window is first shown: once the window manager has said what its frame will be, the
    // native window is put where that frame goes around the layer window's rectangle (`normal`: the
    // rectangle of a window shown maximised, which the manager keeps to restore it to), so that the manager
    // puts its frame where the layer window is. Answers the content's new place, or none.
    std::optional<RECT> PlaceForFrame(NativeWindow& rec, const RECT* normal);
    // The window manager's frame of a window it frames, once it has said it, as the X server has it now:
    // the layer window's own record lags it while a change of frame is on its way to the window's thread.
    bool FrameNow(const NativeWindow& rec, RECT* frame) const;
    // The window manager changed the window's state to `shown`: its window is told to follow (`cmd`).
    void ReportShown(NativeWindow& rec, int shown, int cmd);
    void NativeGeometryChanged(const NativePtr& rec);
    // Where a shown window's native content is on the screen, as the X server has it now; false for a hidden
    // or minimised one, which has no place but the layer's.
    bool NativeContent(const NativeWindow& rec, RECT* content);
    // Looks again where the windows are that the window manager reported moved a while ago.
    void LookAgainAtGeometry();
    // Looks again whether the modal dialogs the window manager minimised are back, and brings back those
    // it still keeps minimised.
    void LookAgainAtMinimisedModals();
    // Brings back a modal dialog the window manager minimised, active.
    void BringBackModal(NativeWindow& rec);
    // A window back from minimised to where the window manager keeps it maximised, which no report tells:
    // the layer window, placed while the window was minimised, is set by a look in a moment.
    void LookSoon(NativeWindow& rec) {
        rec.sdl.geometrySeen = RECT{};
        rec.sdl.geometryLooks.Start(kSdlGeometryLookAgainMs);
    }
    // The milliseconds until the next such look is due; -1 for none.
    int MillisToNextLook() const;
    // Where the native window's content lies on the screen, as the X server has it.
    void NativeOrigin(SDL_Window* window, int* x, int* y) {
        if (!sdl.x11->ScreenOrigin(window, x, y)) {
            SDL_GetWindowPosition(window, x, y);
        }
    }
    NativePtr ById(Uint32 id) {
        auto it = sdl.byId.find(id);
        return it == sdl.byId.end() ? nullptr : it->second;
    }
    POINT ScreenPoint(const NativeWindow& rec, int x, int y) {
        Locked lock(mutex);
        return POINT{rec.shared.layerRect.left + rec.shared.decoration.left + x,
                     rec.shared.layerRect.top + rec.shared.decoration.top + y};
    }
    // Where a pointer event at (x, y) in the window's content happened on the screen. An event is relative
    // to where the native window was when it happened; while a window follows the pointer (the capture's
    // move and size loops), it may have moved since, and the pointer would run ahead of it by as much again
    // (a loop would end short of the release), so the pointer is asked where it is.
    POINT PointerEventPoint(const NativeWindow& rec, int x, int y) {
        POINT pt{};
        if (!sdl.captured || !sdl.x11->PointerOnScreen(&pt.x, &pt.y)) {
            pt = ScreenPoint(rec, x, y);
        }
        return pt;
    }
    // Lets go of the window's SDL window (its layer window stays, shown nowhere).
    void FreeNative(NativeWindow& rec);
};

namespace {

// Forgets a thread's slot and descriptor when the thread ends.
struct SlotGuard {
    std::weak_ptr<SdlDisplayBackend::State> state;
    DWORD tid = 0;
    ~SlotGuard();
};

thread_local SlotGuard tlsSlot;

} // namespace

void SdlDisplayBackend::State::WakeLocked() {
    if (TakesCommandsLocked()) {
        Signal(wakeFd);
    }
}

void SdlDisplayBackend::State::PushLocked(Command c) {
    if (!TakesCommandsLocked()) {
        return; // nobody would ever carry it out
    }
    shared.commands.push_back(std::move(c));
    WakeLocked();
}

void SdlDisplayBackend::State::PostReply(DWORD tid, Reply reply) {
    Locked lock(mutex);
    ThreadSlot& slot = shared.threads[tid];
    if (slot.fd < 0) {
        slot.fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    slot.replies.push_back(std::move(reply));
    Signal(slot.fd);
}

SlotGuard::~SlotGuard() {
    auto s = state.lock();
    if (!s || tlsHolding > 0) {
        return; // the thread ends the process from inside the backend: the slot goes with the process
    }
    Locked lock(s->mutex);
    auto it = s->shared.threads.find(tid);
    if (it != s->shared.threads.end()) {
        if (it->second.fd >= 0) {
            close(it->second.fd);
        }
        s->shared.threads.erase(it);
    }
}

// ---- The SDL thread

std::string SdlDisplayBackend::State::Open(bool inBackground) {
    // The program handles its own signals; SDL would turn them into SDL_QUIT.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Plain X images: no GPU here, and the window surface is all a present needs.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The click that activates a window reaches it too; WM_MOUSEACTIVATE decides what it does.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // With more rights, X alone, where every connection goes to a server judged (TrustedDisplay): should the
    // X server fail, SDL would try a Wayland compositor of the caller's, or the console's own screen.
    if (ProcessHasMoreRights()) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    }
    if (inBackground) {
        // The program runs beside the opening: an X server that goes away meanwhile is a display lost.
        X11Connection::ParkWhenLostWhileOpening([this] { ConnectionLost(); });
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return SDL_GetError()[0] ? SDL_GetError() : "SDL video failed";
    }
    // Without a display SDL falls back to drivers that show nothing; headless does that better.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "evdev") == 0) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return "no display to open";
    }
    // SDL's way to the X connection beneath it is a window; this one is never shown.
    sdl.anchor =
        SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
    sdl.x11 = std::make_unique<X11Connection>(sdl.anchor);
    sdl.x11->InstallErrorHandlers([this] { ConnectionLost(); });
    // The X events themselves too, in order with the rest: SDL drops the focus changes of a keyboard grab.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_Rect bounds{};
    SDL_Rect usable{};
    bool haveBounds = SDL_GetDisplayBounds(0, &bounds) == 0 && bounds.w > 0 && bounds.h > 0;
    bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    Locked lock(mutex);
    const SIZE estimated = shared.screen;
    const RECT estimatedWork = shared.work;
    if (haveBounds) {
        shared.screen = SIZE{bounds.x + bounds.w, bounds.y + bounds.h};
        shared.work = RECT{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    }
    if (haveUsable) {
        shared.work = RECT{usable.x, usable.y, usable.x + usable.w, usable.y + usable.h};
    }
    sdl.estimateDiffered =
        shared.screenEstimated && (estimated.cx != shared.screen.cx || estimated.cy != shared.screen.cy ||
                                   !SameRect(estimatedWork, shared.work));
    shared.running = true;
    shared.opening = false;
    return std::string();
}

void SdlDisplayBackend::State::Main(std::promise<std::string> ready, bool inBackground) {
    pthread_setname_np(pthread_self(), "sdl display");
    // Held until SDL has its own connection: SDL too opens and closes one before it keeps another.
    std::shared_ptr<void> held = X11Connection::HoldDisplay();
    if (inBackground) {
        // The caller goes on as soon as the X server has answered, and reads the screen's size and the
        // window manager's frames itself (EstimateScreen) while SDL opens the display here: SDL's own
        // opening (its input methods, key maps and extensions) is the longer way to the first frame.
        if (!held) {
            ready.set_value("the X display cannot be opened");
            return;
        }
        {
            Locked lock(mutex);
            shared.opening = true;
        }
        ready.set_value(std::string());
    } else if (held) {
        ProbeFrames();
    }
    const std::string failure = Open(inBackground);
    if (!failure.empty()) {
        if (!inBackground) {
            ready.set_value(failure);
            return;
        }
        int width = 0, height = 0, area[4] = {};
        if (!X11Connection::ReadScreen(&width, &height, area)) {
            // The X server went away while SDL opened it.
            const char* name = std::getenv("DISPLAY");
            std::fprintf(stderr, "The connection to the X server %s was lost\n", name ? name : "");
            ConnectionLost();
            return;
        }
        {
            Locked lock(mutex);
            shared.opening = false;
            shared.commands.clear();
        }
        ran.notify_all();
        if (failedLater) {
            failedLater(failure);
        }
        return;
    }
    held.reset();
    ran.notify_all(); // the display is open: a process end waiting for the opening goes on
    if (sdl.estimateDiffered) {
        DisplayScreenSizeChanged(); // another screen than the X server's whole one (several monitors)
    }
    if (!inBackground) {
        ready.set_value(std::string());
    }

    bool pump = true;
    for (;;) {
        SDL_Event e;
        // A wake-up of the program's alone (a present) would have SDL read an empty connection.
        while (pump && SDL_PollEvent(&e)) {
            Handle(e);
            sdl.settleUntil = SDL_GetTicks64() + kSdlSettleMs;
        }
        // The focus went to another program (not to another window of ours, which would hold it now): the
        // program's windows lose the activation.
        if (!sdl.focusLost.empty() && !SDL_GetKeyboardFocus() && !AwaitingFocus()) {
            for (DWORD tid : sdl.focusLost) {
                PostReply(tid, DeactivateReply{sdl.activationsCarried});
            }
        }
        sdl.focusLost.clear();
        LookAgainAtGeometry();
        LookAgainAtMinimisedModals();
        if (!RunCommands()) {
            break;
        }
        Flush();
        pump = Wait();
    }

    {
        Locked lock(mutex);
        shared.running = false;
    }
    ran.notify_all();
    for (auto& [id, rec] : sdl.byId) {
        sdl.x11->LetGo(rec->sdl.window);
        SDL_DestroyWindow(rec->sdl.window);
        rec->sdl.window = nullptr;
    }
    sdl.byId.clear();
    SDL_DestroyWindow(sdl.anchor);
    if (sdl.cursor) {
        SDL_FreeCursor(sdl.cursor);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplayBackend::State::Wait() {
    // The windows' threads may put their changes themselves while this one sleeps, once the server has
    // carried out what this thread sent on SDL's connection: a round trip now, while there is a window to
    // put in, saves this thread a wake-up for each change until the next time it sends something there.
    const bool putsAllowed = shared.putter && shared.putter->Usable();
    if (putsAllowed && !sdl.x11->AllRequestsCarriedOut()) {
        sdl.x11->Sync();
    }
    // What SDL or Xlib already took in (while carrying out a command) would not wake the poll.
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) || sdl.x11->EventsWaiting()) {
        return true;
    }
    bool idle = false;
    {
        Locked lock(mutex);
        idle = shared.windows.empty();
        shared.asleepForPuts = putsAllowed && sdl.x11->AllRequestsCarriedOut();
    }
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {sdl.x11->Fd(), POLLIN, 0}};
    const nfds_t n = fds[1].fd >= 0 ? 2 : 1;
    // SDL settles some things a moment after the X events that started them (a change of focus), so the
    // thread looks again now and then while the server has spoken lately; otherwise it sleeps until the
    // server or the program wakes it. Without the X connection to wait on, only the wake-up would end the
    // wait.
    int timeout = n == 1 ? 10 : idle || SDL_GetTicks64() >= sdl.settleUntil ? -1 : 100;
    if (const int look = MillisToNextLook(); look >= 0 && (timeout < 0 || look < timeout)) {
        timeout = look;
    }
    const int woke = poll(fds, n, timeout);
    bool putWhileAsleepNow = false;
    {
        Locked lock(mutex);
        shared.asleepForPuts = false;
        putWhileAsleepNow = shared.putWhileAsleep;
        shared.putWhileAsleep = false;
    }
    // What was put meanwhile lands before anything this thread sends now.
    if (putWhileAsleepNow) {
        shared.putter->SyncIfSent();
    }
    if (n == 2 && (fds[1].revents & POLLIN)) {
        sdl.settleUntil = SDL_GetTicks64() + kSdlSettleMs;
    }
    Drain(wakeFd);
    // Nothing was queued before the poll, so only the connection (readable, or broken) can have brought
    // SDL something since; a timed look, or one while SDL settles, asks it anyway.
    return woke <= 0 || n == 1 || fds[1].revents != 0 || SDL_GetTicks64() < sdl.settleUntil;
}

void SdlDisplayBackend::State::ConnectionLost() {
    {
        Locked lock(mutex);
        shared.running = false;
        shared.opening = false;
        shared.lost = true;
        shared.commands.clear();
    }
    ran.notify_all();
    DisplayReportConnectionLost();
}

bool SdlDisplayBackend::State::RunCommands() {
    std::vector<Command> work;
    {
        Locked lock(mutex);
        work.swap(shared.commands);
    }
    for (Command& c : work) {
        if (std::holds_alternative<QuitCommand>(c)) {
            return false;
        }
        std::visit([this](auto& command) { Carry(command); }, c);
    }
    return true;
}

void SdlDisplayBackend::State::Carry(CreateCommand& c) {
    NativeWindow* rec = c.rec.get();
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if ((c.style & WS_CAPTION) == WS_CAPTION && (c.exStyle & WS_EX_TOOLWINDOW)) {
        flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_UTILITY; // its caption is the layer's own
        // Sized by the layer's own frame, never by the window manager's. SDL resizes a window it
        // holds to be of fixed size by moving it to where it is as well, and a window manager that
        // takes in an unframed window applied that move again on top of its place: a floating frame
        // sized by its corner jumped as far again from the screen's corner.
        flags |= SDL_WINDOW_RESIZABLE;
    } else if ((c.style & WS_CAPTION) != WS_CAPTION) {
        flags |= SDL_WINDOW_BORDERLESS;
        if (!(c.exStyle & WS_EX_APPWINDOW)) {
            flags |= SDL_WINDOW_SKIP_TASKBAR;
        }
        if (IsPopup(c.style)) {
            flags |= SDL_WINDOW_POPUP_MENU; // left alone by the window manager
        }
    } else {
        if (c.style & WS_THICKFRAME) {
            flags |= SDL_WINDOW_RESIZABLE;
        }
        if (c.exStyle & WS_EX_TOOLWINDOW) {
            flags |= SDL_WINDOW_UTILITY;
        }
    }
    if (c.exStyle & WS_EX_TOPMOST) {
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    }
    int w = std::max(1, static_cast<int>(c.rect.right - c.rect.left));
    int h = std::max(1, static_cast<int>(c.rect.bottom - c.rect.top));
    rec->sdl.window = SDL_CreateWindow(c.text.c_str(), c.rect.left, c.rect.top, w, h, flags);
    if (!rec->sdl.window) {
        return;
    }
    sdl.x11->Watch(rec->sdl.window);
    sdl.byId[SDL_GetWindowID(rec->sdl.window)] = c.rec;
    if (c.owner && c.owner->sdl.window) {
        // An owned window with a caption (a dialog, a message box) stays with its owner, and the
        // window manager gives it a dialog's frame rather than a main window's.
        SDL_SetWindowModalFor(rec->sdl.window, c.owner->sdl.window);
        rec->sdl.dialog = !(c.exStyle & WS_EX_TOOLWINDOW);
        if (rec->sdl.dialog) {
            sdl.x11->MarkAsDialog(rec->sdl.window);
        }
    } else if ((c.exStyle & WS_EX_DLGMODALFRAME) && !(flags & SDL_WINDOW_BORDERLESS)) {
        sdl.x11->MarkAsDialog(rec->sdl.window); // a dialog of nobody's is a dialog all the same
        rec->sdl.dialog = true;
    }
    if (!(flags & SDL_WINDOW_BORDERLESS)) {
        OfferFrame(*rec, c.style, c.exStyle, true);
        // Asked now, the answer is likely in when the window is shown.
        rec->sdl.frameAsked = sdl.x11->RequestFrameExtents(rec->sdl.window);
    }
    if ((flags & SDL_WINDOW_UTILITY)) {
        sdl.x11->ShowWithoutFocus(rec->sdl.window); // a floating toolbar leaves its frame active
    }
}

void SdlDisplayBackend::State::Carry(DestroyCommand& c) {
    NativeWindow* rec = c.rec.get();
    sdl.heldUntilShown.erase(rec);
    if (rec->sdl.window) {
        FreeNative(*rec);
    }
}

void SdlDisplayBackend::State::Carry(MoveCommand& c) {
    NativeWindow* rec = c.rec.get();
    if (!c.fromNative && rec->sdl.window && !rec->sdl.everShown) {
        rec->sdl.movesCarried = c.move;
        sdl.heldUntilShown[rec].move = std::move(c);
        return;
    }
    MoveNative(c);
}

void SdlDisplayBackend::State::CarryHeld(NativeWindow& rec) {
    const auto held = sdl.heldUntilShown.find(&rec);
    if (held == sdl.heldUntilShown.end()) {
        return;
    }
    HeldUntilShown last = std::move(held->second);
    sdl.heldUntilShown.erase(held);
    if (last.minSize) {
        SetMinimumSize(*last.minSize);
    }
    if (last.move) {
        MoveNative(*last.move);
    }
}

void SdlDisplayBackend::State::MoveNative(MoveCommand& c) {
    NativeWindow* rec = c.rec.get();
    if (!c.fromNative) {
        rec->sdl.movesCarried = c.move;
    }
    if (!rec->sdl.window) {
        return;
    }
    if (c.fromNative && SameRect(c.rect, c.requested)) {
        // The layer window went where a report of the window manager's put the native one. A later
        // report that came before it went found it still at the later place, and was let be: the
        // layer window follows the native one wherever it is now (a window restored from maximised
        // was left off its place by its border's change, reported in two steps).
        NativeGeometryChanged(c.rec);
        return;
    }
    if (RECT frame{}; c.framed && FrameNow(*rec, &frame)) {
        c.rect = ContentOf(c.layer, frame);
    }
    int x = 0, y = 0, w = 0, h = 0;
    NativeOrigin(rec->sdl.window, &x, &y);
    SDL_GetWindowSize(rec->sdl.window, &w, &h);
    int cw = std::max(1, static_cast<int>(c.rect.right - c.rect.left));
    int ch = std::max(1, static_cast<int>(c.rect.bottom - c.rect.top));
    // A maximised window still minimised (the show that brings it back follows) comes back where the
    // window manager keeps it: a move asked of it now would take it out of that state.
    const bool kept =
        (SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_MINIMIZED) && sdl.x11->Maximized(rec->sdl.window);
    // The layer's move back to the normal place of a window the window manager restored from
    // minimised answers that restore: a place or size the manager (or the user through it) gave the
    // window since is newer, and stays (a resize at once after the restore was undone).
    RECT now{};
    // The window manager sizes a window it maximised, around a frame of its own that the layer
    // cannot know beforehand: the layer window follows it.
    const bool managerMaximised = c.zoomed && c.framed &&
                                  !(SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_BORDERLESS) &&
                                  sdl.x11->Maximized(rec->sdl.window);
    if (managerMaximised) {
        rec->sdl.asked.clear(); // none of the layer's own places stands
    }
    const bool placedSince =
        managerMaximised || (c.shows && c.shows == rec->sdl.restoreReported && NativeContent(*rec, &now) &&
                             !SameRect(now, rec->sdl.restoredAt));
    const bool resize = !kept && !placedSince && (w != cw || h != ch);
    const bool move = !kept && !placedSince && (x != c.rect.left || y != c.rect.top);
    if (resize || move) {
        constexpr std::size_t kAskedKept = 64;
        while (rec->sdl.asked.size() + 2 > kAskedKept) {
            rec->sdl.asked.pop_front();
        }
        if (resize && move) {
            rec->sdl.asked.push_back(RECT{x, y, x + cw, y + ch}); // sized first, then moved
        }
        rec->sdl.asked.push_back(RECT{c.rect.left, c.rect.top, c.rect.left + cw, c.rect.top + ch});
    }
    if (resize) {
        SDL_SetWindowSize(rec->sdl.window, cw, ch);
    }
    if (move) {
        // SDL puts the frame where the content is asked to go less the frame's size as it last read
        // it, which lags a change of frame (a window just restored from maximised gets its border
        // back): the window would land that change off its place.
        int toX = c.rect.left, toY = c.rect.top;
        int top = 0, left = 0, bottom = 0, right = 0, frameLeft = 0, frameTop = 0;
        if (SDL_GetWindowBordersSize(rec->sdl.window, &top, &left, &bottom, &right) == 0 &&
            sdl.x11->FrameExtents(rec->sdl.window, &frameLeft, &frameTop)) {
            toX += left - frameLeft;
            toY += top - frameTop;
        }
        SDL_SetWindowPosition(rec->sdl.window, toX, toY);
    }
    const bool wasFramed = !(SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_BORDERLESS);
    SDL_SetWindowBordered(rec->sdl.window, c.framed ? SDL_TRUE : SDL_FALSE);
    // SDL asks for every function of a frame it gives back; the style says which.
    if (c.framed) {
        OfferFrame(*rec, c.style, c.exStyle, !wasFramed);
    }
    if (placedSince) {
        NativeGeometryChanged(c.rec); // the layer window follows the native one instead
    }
}

void SdlDisplayBackend::State::Carry(StyleCommand& c) {
    NativeWindow* rec = c.rec.get();
    // A window the desktop frames, and goes on framing, offers what its new style allows (a frame
    // gained or lost comes with the next move). SDL changes the sizing, and raises the window, only
    // when the sizing border came or went.
    if (rec->sdl.window && c.framed && !(SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_BORDERLESS)) {
        SDL_SetWindowResizable(rec->sdl.window, (c.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
        OfferFrame(*rec, c.style, c.exStyle, false);
    }
}

void SdlDisplayBackend::State::Carry(ShowCommand& c) {
    NativeWindow* rec = c.rec.get();
    if (!rec->sdl.window) {
        return;
    }
    if (c.shows && c.shows != rec->sdl.showsReported) {
        // The window followed a change of state the window manager has overtaken since (a window
        // minimised with its modal dialog and brought back with it): carried out, it would undo the
        // later change, whose report the window follows next. (The manager minimises the windows that
        // belong together, and the dialog comes back at once: the two went back and forth.)
        return;
    }
    if (c.showState != SW_HIDE) {
        CarryHeld(*rec);
    }
    int before = rec->sdl.shown;
    rec->sdl.shown = c.showState;
    if (c.showState == SW_HIDE) {
        ForgetFocusAsked(rec->sdl.window);
        if (c.keyboardTo && c.keyboardTo->sdl.window && c.keyboardTo->sdl.shown != SW_HIDE &&
            SDL_GetKeyboardFocus() == rec->sdl.window) {
            // The manager's answer is the program's own doing, not the user's choice.
            SDL_SetWindowInputFocus(c.keyboardTo->sdl.window);
            AskFocus(c.keyboardTo->sdl.window);
        }
        SDL_HideWindow(rec->sdl.window);
        return;
    }
    if (c.showState == SW_SHOWMINIMIZED && (SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_MINIMIZED)) {
        return; // minimised through the window manager: showing it would map it again for a moment
    }
    if (!(SDL_GetWindowFlags(rec->sdl.window) & (SDL_WINDOW_SHOWN | SDL_WINDOW_BORDERLESS))) {
        POINT asked{};
        SDL_GetWindowPosition(rec->sdl.window, &asked.x, &asked.y);
        rec->sdl.placementAfterHide = rec->sdl.everShown && before == SW_HIDE;
        if (rec->sdl.placementAfterHide) {
            // Shown again: the native window stands where the manager let it go (its frame's place);
            // the layer window's content is where it belongs.
            Locked lock(mutex);
            const RECT content = ContentOf(rec->shared.layerRect, rec->shared.decoration);
            asked = POINT{content.left, content.top};
        }
        rec->sdl.firstPlacement = asked;
    }
    const bool firstShow = !rec->sdl.everShown;
    if (firstShow && rec->sdl.frameAsked && c.showState != SW_SHOWMINIMIZED) {
        const bool maximised = c.showState == SW_SHOWMAXIMIZED;
        if (const std::optional<RECT> content = PlaceForFrame(*rec, maximised ? &c.normal : nullptr)) {
            if (maximised) {
                c.normal = *content;
            } else {
                rec->sdl.firstPlacement = POINT{content->left, content->top};
            }
        }
    }
    if (!rec->sdl.everShown) {
        rec->sdl.everShown = true;
        rec->sdl.modal = c.modal;
        if (c.modal) {
            sdl.x11->MarkAsModal(rec->sdl.window);
        }
    }
    if (firstShow && c.showState == SW_SHOWMAXIMIZED &&
        !(SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_BORDERLESS)) {
        // Mapped at its normal place, maximised as it maps: the window manager keeps that place to
        // restore the window to. Mapped at the maximised size, it would restore it to that size, and
        // report it restored before it is maximised at all.
        const RECT& normal = c.normal;
        const int cw = std::max(1, static_cast<int>(normal.right - normal.left));
        const int ch = std::max(1, static_cast<int>(normal.bottom - normal.top));
        rec->sdl.asked.push_back(RECT{normal.left, normal.top, normal.left + cw, normal.top + ch});
        SDL_SetWindowSize(rec->sdl.window, cw, ch);
        SDL_SetWindowPosition(rec->sdl.window, normal.left, normal.top);
        rec->sdl.firstPlacement.reset();
        SDL_MaximizeWindow(rec->sdl.window);
    }
    if (c.showState == SW_SHOWMAXIMIZED && (SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_MINIMIZED) &&
        sdl.x11->Maximized(rec->sdl.window)) {
        // Back from minimised to maximised: the window manager brings it back so (SDL reports it
        // shown when it has mapped it).
        sdl.x11->AskToActivate(rec->sdl.window);
        AskFocus(rec->sdl.window);
        LookSoon(*rec);
        return;
    }
    if (firstShow && rec->sdl.pixelsLookedAt != rec->sdl.window && sdl.x11->Valid()) {
        // Its round trips before the map, not between the map and the first picture.
        LookAtPixels(*rec);
    }
    sdl.x11->ArmMapWatch(rec->sdl.window, kSdlMapAnswerSeconds);
    SDL_ShowWindow(rec->sdl.window);
    sdl.x11->DisarmMapWatch(rec->sdl.window);
    if (!firstShow && before == SW_HIDE && rec->sdl.frameTold) {
        TellFrame(*rec); // framed anew, its frame said while the window was still hidden
    }
    // A window without the desktop's frame (one that draws its own) is maximised by the size and
    // place the layer gives it: the window manager would put its own over them.
    const Uint32 flags = SDL_GetWindowFlags(rec->sdl.window);
    const bool framed = !(flags & SDL_WINDOW_BORDERLESS);
    if (c.showState == SW_SHOWMINIMIZED) {
        SDL_MinimizeWindow(rec->sdl.window);
    } else if (c.showState == SW_SHOWMAXIMIZED && framed) {
        SDL_MaximizeWindow(rec->sdl.window);
    } else if (before == SW_SHOWMINIMIZED ||
               (before == SW_SHOWMAXIMIZED && (framed || (flags & SDL_WINDOW_MAXIMIZED)))) {
        SDL_RestoreWindow(rec->sdl.window);
    }
    {
        Locked lock(mutex);
        rec->shared.pending.Clear();
        rec->shared.pending.Add(RECT{0, 0, rec->shared.width, rec->shared.height});
    }
    // The window's pixels go up at once, not after the commands queued behind the show (its title,
    // the cursor, a raise: round trips to the X server each).
    Flush();
}

void SdlDisplayBackend::State::Carry(TitleCommand& c) {
    NativeWindow* rec = c.rec.get();
    if (rec->sdl.window) {
        SDL_SetWindowTitle(rec->sdl.window, c.text.c_str());
    }
}

void SdlDisplayBackend::State::Carry(RaiseCommand& c) {
    NativeWindow* rec = c.rec.get();
    sdl.activationsCarried = c.activation;
    if (!rec) {
        return; // a window the display does not show
    }
    RaiseOrWait(c.rec);
}

void SdlDisplayBackend::State::Carry(FlashCommand& c) {
    NativeWindow* rec = c.rec.get();
    if (rec->sdl.window) {
        SDL_FlashWindow(rec->sdl.window, c.on ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_CANCEL);
    }
}

void SdlDisplayBackend::State::Carry(MinSizeCommand& c) {
    NativeWindow* rec = c.rec.get();
    if (rec->sdl.window && !rec->sdl.everShown) {
        sdl.heldUntilShown[rec].minSize = std::move(c);
        return;
    }
    SetMinimumSize(c);
}

void SdlDisplayBackend::State::SetMinimumSize(const MinSizeCommand& c) {
    if (c.rec->sdl.window) {
        sdl.x11->SetMinimumSize(c.rec->sdl.window, c.content.cx, c.content.cy);
    }
}

void SdlDisplayBackend::State::Carry(CursorCommand& c) {
    if (c.id < 0) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    SDL_Cursor* next = SDL_CreateSystemCursor(SystemCursorFor(c.id));
    if (next) {
        SDL_SetCursor(next);
        if (sdl.cursor) {
            SDL_FreeCursor(sdl.cursor);
        }
        sdl.cursor = next;
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlDisplayBackend::State::Carry(WarpCommand& c) {
    for (auto& [id, r] : sdl.byId) {
        RECT content{};
        {
            Locked lock(mutex);
            content = ContentOf(r->shared.layerRect, r->shared.decoration);
        }
        if (r->sdl.shown != SW_HIDE && c.pt.x >= content.left && c.pt.x < content.right &&
            c.pt.y >= content.top && c.pt.y < content.bottom) {
            SDL_WarpMouseInWindow(r->sdl.window, c.pt.x - content.left, c.pt.y - content.top);
            break;
        }
    }
}

void SdlDisplayBackend::State::Carry(CaptureCommand& c) {
    SDL_CaptureMouse(c.captured ? SDL_TRUE : SDL_FALSE);
    sdl.captured = c.captured;
}

void SdlDisplayBackend::State::Carry(RunCommand& c) {
    Flush();
    c.task();
}

namespace {

// Copies the content pixels of `area` to `to` (where its top left corner goes), `toPitch` bytes a row.
void CopyArea(const NativeWindow& rec, const SDL_Rect& area, unsigned char* to, int toPitch) {
    const auto* pixels = static_cast<const std::uint32_t*>(rec.shared.pixels.Data());
    const std::size_t rowBytes = static_cast<std::size_t>(area.w) * 4;
    for (int y = 0; y < area.h; ++y) {
        const std::uint32_t* from =
            &pixels[static_cast<std::size_t>(area.y + y) * static_cast<std::size_t>(rec.shared.width) +
                    static_cast<std::size_t>(area.x)];
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toPitch, from, rowBytes);
    }
}

} // namespace

void SdlDisplayBackend::State::ProbeFrames() {
    // One window of each kind, with a main window's boxes or a dialog's.
    struct Kind {
        DWORD style;
        DWORD exStyle;
        bool dialog;
    };
    constexpr Kind kinds[] = {
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, false},
        {WS_OVERLAPPEDWINDOW, 0, false},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, true},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_DLGMODALFRAME, true},
    };
    std::vector<X11Connection::FrameProbe> probes;
    for (const Kind& kind : kinds) {
        X11Connection::FrameProbe probe;
        probe.offers = OffersOf(kind.style, kind.exStyle);
        probe.dialog = kind.dialog;
        probes.push_back(probe);
    }
    if (!X11Connection::ProbeFrames(probes, kSdlFrameAnswerMs)) {
        return;
    }
    for (std::size_t i = 0; i < probes.size(); ++i) {
        if (probes[i].answered) {
            RememberFrame(FrameKind((kinds[i].style & WS_THICKFRAME) != 0, kinds[i].dialog),
                          RECT{probes[i].left, probes[i].top, probes[i].right, probes[i].bottom});
        }
    }
}

void SdlDisplayBackend::State::EstimateScreen() {
    ProbeFrames();
    int width = 0, height = 0, area[4] = {};
    if (!X11Connection::ReadScreen(&width, &height, area)) {
        return; // the server went away: the SDL thread finds it so as it opens the display
    }
    Locked lock(mutex);
    if (shared.running || shared.lost) {
        return; // SDL's own answer is in
    }
    shared.screen = SIZE{width, height};
    shared.work = RECT{area[0], area[1], area[0] + area[2], area[1] + area[3]};
    shared.screenEstimated = true;
}

void SdlDisplayBackend::State::RememberFrame(int kind, const RECT& frame) {
    std::lock_guard<std::mutex> lock(framesMutex);
    frames[kind] = frame;
}

void SdlDisplayBackend::State::OfferFrame(NativeWindow& rec, DWORD style, DWORD exStyle, bool always) {
    const X11Connection::FrameOffers offers = OffersOf(style, exStyle);
    if (always || rec.sdl.offers != offers) {
        rec.sdl.offers = offers;
        sdl.x11->SetFrameOffers(rec.sdl.window, offers);
    }
}

// The most bytes of pixels a present sends in its requests (see Flush): far less than a connection's buffer
// takes at once.
constexpr long kPutBytesMost = 64 * 1024;

void SdlDisplayBackend::State::Flush() {
    bool sent = false;
    std::vector<NativePtr> due;
    {
        Locked lock(mutex);
        for (auto& [hwnd, rec] : shared.windows) {
            if (rec->sdl.window && rec->sdl.shown != SW_HIDE && !rec->shared.pending.Empty()) {
                due.push_back(rec);
            }
        }
    }
    for (const NativePtr& rec : due) {
        if (rec->sdl.firstPictureSent != rec->sdl.window) {
            rec->sdl.firstPictureSent = rec->sdl.window;
            if (PutFirstPicture(*rec)) {
                sent = true;
                continue;
            }
        }
        // The window's surface is had without the mutex: the first call sets up the shared image with the X
        // server.
        SDL_Surface* target = SDL_GetWindowSurface(rec->sdl.window);
        if (!target) {
            continue;
        }
        // The changed pixels go straight into the window's surface when it keeps them as the layer does
        // (32-bit XRGB, the X server's usual kind); otherwise they are copied out and converted by a blit.
        const bool direct = target->format->format == SDL_PIXELFORMAT_RGB888 && !SDL_MUSTLOCK(target);
        std::vector<SDL_Rect> areas;
        std::vector<std::vector<std::uint32_t>> copies;
        {
            Locked lock(mutex);
            const DirtyRects pending = rec->shared.pending;
            rec->shared.pending.Clear();
            if (!rec->shared.pixels.Data()) {
                continue;
            }
            for (const RECT& p : pending.Rects()) {
                const LONG right =
                    std::min<LONG>({p.right, rec->shared.width, direct ? target->w : rec->shared.width});
                const LONG bottom =
                    std::min<LONG>({p.bottom, rec->shared.height, direct ? target->h : rec->shared.height});
                const SDL_Rect area{p.left, p.top, right - p.left, bottom - p.top};
                if (area.w <= 0 || area.h <= 0) {
                    continue;
                }
                areas.push_back(area);
                if (direct) {
                    CopyArea(*rec, area,
                             static_cast<unsigned char*>(target->pixels) +
                                 static_cast<std::ptrdiff_t>(area.y) * target->pitch + area.x * 4,
                             target->pitch);
                } else {
                    std::vector<std::uint32_t>& copy = copies.emplace_back(static_cast<std::size_t>(area.w) *
                                                                           static_cast<std::size_t>(area.h));
                    CopyArea(*rec, area, reinterpret_cast<unsigned char*>(copy.data()), area.w * 4);
                }
            }
        }
        if (!direct) {
            for (std::size_t i = 0; i < areas.size(); ++i) {
                SDL_Rect& area = areas[i];
                SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(copies[i].data(), area.w, area.h, 32,
                                                                         area.w * 4, SDL_PIXELFORMAT_RGB888);
                if (!source) {
                    area.w = 0;
                    continue;
                }
                SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
                SDL_Rect to = area;
                SDL_BlitSurface(source, nullptr, target, &to);
                SDL_FreeSurface(source);
                area.w = std::min(area.w, target->w - area.x);
                area.h = std::min(area.h, target->h - area.y);
            }
            std::erase_if(areas, [](const SDL_Rect& a) { return a.w <= 0 || a.h <= 0; });
        }
        if (areas.empty()) {
            continue;
        }
        // Small changed areas are sent in the requests themselves (the putter's) rather than through the
        // image SDL shares with the server, whose update waits a round trip: a small change (a blinking icon,
        // a cell typed in) then wakes this thread once, not twice, and once a window is known to take them,
        // its own thread sends them while this one sleeps. A larger one costs more to copy through the
        // connection than the round trip. The window's visual is looked at (a round trip) once a small area
        // comes.
        const bool smallArea = std::any_of(areas.begin(), areas.end(), [&](const SDL_Rect& area) {
            return static_cast<long>(area.w) * area.h * 4 <= kPutBytesMost;
        });
        if (direct && smallArea && sdl.x11->Valid() && rec->sdl.pixelsLookedAt != rec->sdl.window) {
            LookAtPixels(*rec);
        }
        if (direct && rec->sdl.pixelsLookedAt == rec->sdl.window && rec->sdl.takesPixels && shared.putter &&
            shared.putter->Usable()) {
            // The areas do not overlap: each may go its own way.
            long putBytes = 0;
            std::erase_if(areas, [&](const SDL_Rect& area) {
                const long bytes = static_cast<long>(area.w) * area.h * 4;
                if (putBytes + bytes > kPutBytesMost) {
                    return false;
                }
                putBytes += bytes;
                shared.putter->Put(static_cast<std::uint32_t>(rec->shared.putWindow), rec->shared.putDepth,
                                   static_cast<const unsigned char*>(target->pixels) +
                                       static_cast<std::ptrdiff_t>(area.y) * target->pitch + area.x * 4,
                                   target->pitch, area.x, area.y, area.w, area.h);
                sent = true;
                return true;
            });
        }
        if (!areas.empty()) {
            // Changes put before must not land after these newer pixels.
            if (shared.putter) {
                shared.putter->SyncIfSent();
            }
            SDL_UpdateWindowSurfaceRects(rec->sdl.window, areas.data(), static_cast<int>(areas.size()));
        }
    }
    if (sent) {
        shared.putter->Send();
    }
}

// A window's first picture (all of it, as it is first shown) goes to the server in the putter's requests,
// straight from the layer's pixels, rather than through the image SDL would share with the server for it:
// that image is a fresh segment whose every page faults once as the picture is copied in and once more as the
// server reads it, some nine hundred faults for the main window, dear on a virtual machine and all of them on
// the way to the first frame. Later changes go as before (small ones in requests, larger ones through SDL's
// image, made then).
bool SdlDisplayBackend::State::PutFirstPicture(NativeWindow& rec) {
    if (!sdl.x11->Valid()) {
        return false;
    }
    if (rec.sdl.pixelsLookedAt != rec.sdl.window) {
        LookAtPixels(rec);
    }
    if (!rec.sdl.takesPixels || !shared.putter || !shared.putter->Usable()) {
        return false;
    }
    Locked lock(mutex);
    if (!rec.shared.pixels.Data() || rec.shared.putWindow == 0) {
        return false;
    }
    for (const RECT& p : rec.shared.pending.Rects()) {
        const RECT area{std::max<LONG>(p.left, 0), std::max<LONG>(p.top, 0),
                        std::min<LONG>(p.right, rec.shared.width),
                        std::min<LONG>(p.bottom, rec.shared.height)};
        if (area.right <= area.left || area.bottom <= area.top) {
            continue;
        }
        PutAreaLocked(rec, area);
    }
    rec.shared.pending.Clear();
    return true;
}

void SdlDisplayBackend::State::LookAtPixels(NativeWindow& rec) {
    rec.sdl.pixelsLookedAt = rec.sdl.window;
    unsigned long xwindow = 0;
    int depth = 0;
    rec.sdl.takesPixels = sdl.x11->TakesPixelsAsTheyAre(rec.sdl.window, &xwindow, &depth);
    if (!rec.sdl.takesPixels) {
        return;
    }
    if (!sdl.putterTried) {
        sdl.putterTried = true;
        std::unique_ptr<X11PixelPutter> opened = X11PixelPutter::Open();
        Locked lock(mutex);
        shared.putter = std::move(opened);
    }
    Locked lock(mutex);
    rec.shared.putWindow = xwindow;
    rec.shared.putDepth = depth;
}

namespace {

// A window manager that frames a new window puts its frame's corner where the content was asked to go (the
// position a window asks for names its frame's corner), so the content lands one frame offset further; the
// layer window would follow it there, and a placement stored and restored would creep by that offset at
// every start. The content is moved back to where it was asked to go, once the frame's size is known, unless
// that would put the frame's title above the screen's edge.
bool UndoFirstFrameOffset(NativeWindow& rec, int x, int y) {
    if (!rec.sdl.firstPlacement) {
        return false;
    }
    const POINT asked = *rec.sdl.firstPlacement;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(rec.sdl.window, &top, &left, &bottom, &right) != 0 ||
        (top == 0 && left == 0)) {
        return false; // not framed yet (or never): wait for the next placement
    }
    rec.sdl.firstPlacement.reset();
    // A window shown again may land one frame offset short instead: mapped where the manager had let it go,
    // its frame's place.
    const bool beyond = x - asked.x == left && y - asked.y == top && asked.x >= left && asked.y >= top;
    const bool short_ = rec.sdl.placementAfterHide && asked.x - x == left && asked.y - y == top;
    if (!beyond && !short_) {
        return false;
    }
    SDL_SetWindowPosition(rec.sdl.window, asked.x, asked.y);
    return true;
}

} // namespace

bool SdlDisplayBackend::State::FrameNow(const NativeWindow& rec, RECT* frame) const {
    if (!rec.sdl.frameTold || !rec.sdl.window ||
        (SDL_GetWindowFlags(rec.sdl.window) & SDL_WINDOW_BORDERLESS)) {
        return false;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!sdl.x11->FrameExtents(rec.sdl.window, &left, &top, &right, &bottom)) {
        return false;
    }
    *frame = RECT{left, top, right, bottom};
    return true;
}

bool SdlDisplayBackend::State::TellFrame(NativeWindow& rec) {
    if (!rec.sdl.window || (SDL_GetWindowFlags(rec.sdl.window) & SDL_WINDOW_BORDERLESS)) {
        return false; // a frame of the layer's own, or none
    }
    if (rec.sdl.everShown && (SDL_GetWindowFlags(rec.sdl.window) & SDL_WINDOW_HIDDEN)) {
        return false; // let go by the manager (no frame) until it is shown again
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!sdl.x11->FrameExtents(rec.sdl.window, &left, &top, &right, &bottom)) {
        return false;
    }
    const RECT frame{left, top, right, bottom};
    if (rec.sdl.frameTold && SameRect(*rec.sdl.frameTold, frame)) {
        return false;
    }
    FrameReply told;
    told.hwnd = rec.hwnd;
    told.widths = frame;
    told.firstFrame = !rec.sdl.frameTold;
    if (told.firstFrame && rec.sdl.offers && !sdl.x11->Maximized(rec.sdl.window)) {
        RememberFrame(FrameKind(rec.sdl.offers->resize, rec.sdl.dialog), frame);
    }
    rec.sdl.frameTold = frame;
    // A frame that changed on the screen goes around the native window where the manager has it now.
    if (RECT content{}; !told.firstFrame && rec.sdl.asked.empty() && NativeContent(rec, &content)) {
        Locked lock(mutex);
        if (rec.shared.movesAsked == rec.sdl.movesCarried) {
            told.place = LayerOf(content, frame);
            told.moves = rec.shared.movesAsked;
        }
    }
    PostReply(rec.tid, told);
    return true;
}

std::optional<RECT> SdlDisplayBackend::State::PlaceForFrame(NativeWindow& rec, const RECT* normal) {
    int extents[4] = {};
    if (!sdl.x11->AwaitFrameExtents(rec.sdl.window, kSdlFrameAnswerMs, extents)) {
        return std::nullopt; // placed as asked; moved once the frame is known
    }
    rec.sdl.frameAsked = false;
    TellFrame(rec);
    const RECT frame{extents[0], extents[1], extents[2], extents[3]};
    RECT outer{};
    {
        Locked lock(mutex);
        outer = normal ? LayerOf(*normal, rec.shared.decoration) : rec.shared.layerRect;
    }
    if (normal) {
        return ContentOf(outer, frame); // mapped there by the caller, and maximised
    }
    // As the window's thread places it (see State::Take(const FrameReply&)).
    const RECT content = ContentOf(WithTitleOnScreen(outer), frame);
    const int cw = std::max(1, static_cast<int>(content.right - content.left));
    const int ch = std::max(1, static_cast<int>(content.bottom - content.top));
    int w = 0, h = 0;
    SDL_GetWindowSize(rec.sdl.window, &w, &h);
    if (w != cw || h != ch) {
        SDL_SetWindowSize(rec.sdl.window, cw, ch);
    }
    // The manager puts its frame's corner where the window asks to go; SDL takes off its own record of the
    // frame, which may not have the answer yet.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(rec.sdl.window, &top, &left, &bottom, &right) != 0) {
        top = left = 0;
    }
    SDL_SetWindowPosition(rec.sdl.window, content.left + left - frame.left, content.top + top - frame.top);
    rec.sdl.asked.push_back(RECT{content.left, content.top, content.left + cw, content.top + ch});
    return content;
}

void SdlDisplayBackend::State::NativeGeometryChanged(const NativePtr& rec) {
    // A hidden window has no place but the layer's: the window manager, letting it go, puts it back on the
    // root window where its frame was, a report that would move the layer window by its caption.
    RECT content{};
    if (!NativeContent(*rec, &content)) {
        return;
    }
    rec->sdl.geometrySeen = content;
    rec->sdl.geometryLooks.Start(kSdlGeometryLookAgainMs);
    if (UndoFirstFrameOffset(*rec, content.left, content.top)) {
        return;
    }
    if (auto echo = std::find_if(rec->sdl.asked.begin(), rec->sdl.asked.end(),
                                 [&](const RECT& r) { return SameRect(r, content); });
        echo != rec->sdl.asked.end()) {
        rec->sdl.asked.erase(rec->sdl.asked.begin(), echo + 1);
        return;
    }
    RECT wanted{};
    DWORD tid = 0;
    Uint64 moves = 0;
    {
        Locked lock(mutex);
        moves = rec->shared.movesAsked;
        if (moves != rec->sdl.movesCarried) {
            return;
        }
        rec->sdl.asked.clear(); // the window manager (or the user through it) placed the window
        wanted = LayerOf(content, rec->shared.decoration);
    }
    if (RECT frame{}; FrameNow(*rec, &frame)) {
        wanted = LayerOf(content, frame);
    }
    {
        Locked lock(mutex);
        if (SameRect(wanted, rec->shared.layerRect)) {
            return;
        }
        tid = rec->tid;
    }
    PostReply(tid, PlaceReply{rec->hwnd, wanted, moves});
}

bool SdlDisplayBackend::State::NativeContent(const NativeWindow& rec, RECT* content) {
    if (!rec.sdl.window ||
        (SDL_GetWindowFlags(rec.sdl.window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN))) {
        return false;
    }
    int x = 0, y = 0, w = 0, h = 0;
    NativeOrigin(rec.sdl.window, &x, &y);
    SDL_GetWindowSize(rec.sdl.window, &w, &h);
    *content = RECT{x, y, x + w, y + h};
    return true;
}

void SdlDisplayBackend::State::BringBackModal(NativeWindow& rec) {
    if (SDL_GetWindowFlags(rec.sdl.window) & SDL_WINDOW_MINIMIZED) {
        // SDL maps the window again when the server has it unmapped, and waits for the manager to.
        sdl.x11->ArmMapWatch(rec.sdl.window, kSdlMapAnswerSeconds);
        SDL_RestoreWindow(rec.sdl.window);
        sdl.x11->DisarmMapWatch(rec.sdl.window);
    } else {
        sdl.x11->AskToActivate(rec.sdl.window);
    }
    SDL_RaiseWindow(rec.sdl.window);
    AskFocus(rec.sdl.window);
    PostReply(rec.tid, ActivateReply{rec.hwnd});
}

void SdlDisplayBackend::State::LookAgainAtGeometry() {
    const Uint64 now = SDL_GetTicks64();
    for (auto& [id, rec] : sdl.byId) {
        if (!rec->sdl.geometryLooks.TakeIfDue(kSdlGeometryLookAgainMs, now)) {
            continue;
        }
        RECT content{};
        if (!NativeContent(*rec, &content)) {
            continue;
        }
        bool settled = rec->sdl.asked.empty();
        {
            Locked lock(mutex);
            settled = settled && rec->shared.movesAsked == rec->sdl.movesCarried;
        }
        // While the layer's own moves are on their way, their reports tell where the window went.
        if (settled && !SameRect(content, rec->sdl.geometrySeen)) {
            NativeGeometryChanged(rec); // as if reported
        }
    }
}

void SdlDisplayBackend::State::LookAgainAtMinimisedModals() {
    const Uint64 now = SDL_GetTicks64();
    for (auto& [id, rec] : sdl.byId) {
        if (!rec->sdl.bringBackLooks.TakeIfDue(kSdlBringBackLookMs, now)) {
            continue;
        }
        if (!rec->sdl.window || !rec->sdl.modal || rec->sdl.shown == SW_HIDE) {
            rec->sdl.bringBackLooks.at = 0;
        } else if (sdl.x11->Minimized(rec->sdl.window)) {
            BringBackModal(*rec);
        }
    }
}

int SdlDisplayBackend::State::MillisToNextLook() const {
    const Uint64 now = SDL_GetTicks64();
    Uint64 next = 0;
    for (const auto& [id, rec] : sdl.byId) {
        for (Uint64 at : {rec->sdl.geometryLooks.at, rec->sdl.bringBackLooks.at}) {
            if (at && (!next || at < next)) {
                next = at;
            }
        }
    }
    return !next ? -1 : next <= now ? 0 : static_cast<int>(next - now);
}

// A window manager slowed by a busy machine may answer later than this; past it, focus changes count again
// (a manager that refused the request, or the user choosing another window through it meanwhile).
constexpr Uint64 kSdlFocusAnswerMs = 2000;

void SdlDisplayBackend::State::AskFocus(SDL_Window* window) {
    sdl.focusAsked = window;
    sdl.focusAskedUntil = SDL_GetTicks64() + kSdlFocusAnswerMs;
}

// A press holds the pointer for the window it went to until its release (the X server's grab), and SDL lets
// that go as soon as the keyboard leaves the window: another window raised meanwhile (the activation going
// back to the main frame after a press in a floating frame) would leave the drag the press started with no
// motion and no release outside its window, its loop waiting for them. The raise waits for the release.
void SdlDisplayBackend::State::RaiseOrWait(const NativePtr& rec) {
    sdl.raiseAtRelease = nullptr;
    SDL_Window* pressed = SDL_GetMouseFocus();
    if (rec->sdl.window && pressed && pressed != rec->sdl.window &&
        SDL_GetMouseState(nullptr, nullptr) != 0 && SDL_GetKeyboardFocus() == pressed) {
        sdl.raiseAtRelease = rec;
        return;
    }
    RaiseNow(rec);
}

void SdlDisplayBackend::State::RaiseNow(const NativePtr& rec) {
    if (rec->sdl.window && rec->sdl.shown != SW_HIDE && SDL_GetKeyboardFocus() != rec->sdl.window) {
        SDL_RaiseWindow(rec->sdl.window);
        // The window manager never focuses a pop-up: no answer will come.
        if (!(SDL_GetWindowFlags(rec->sdl.window) & SDL_WINDOW_POPUP_MENU)) {
            AskFocus(rec->sdl.window);
        }
    }
}

void SdlDisplayBackend::State::ForgetFocusAsked(SDL_Window* window) {
    if (sdl.focusAsked == window) {
        sdl.focusAsked = nullptr;
    }
}

bool SdlDisplayBackend::State::AwaitingFocus() {
    if (sdl.focusAsked && SDL_GetTicks64() >= sdl.focusAskedUntil) {
        sdl.focusAsked = nullptr;
    }
    return sdl.focusAsked != nullptr;
}

// Whether a window's gaining the focus is the window manager's doing rather than the user's: the answer to
// the program's last request (the program activated that window itself, and may have moved on since), or
// another window's focus before that answer (stale). The answer ends the wait.
bool SdlDisplayBackend::State::FocusAnswersRequest(SDL_Window* window) {
    if (!AwaitingFocus()) {
        return false;
    }
    if (window == sdl.focusAsked) {
        sdl.focusAsked = nullptr;
    }
    return true;
}

void SdlDisplayBackend::State::ReportShown(NativeWindow& rec, int shown, int cmd) {
    const bool restored = rec.sdl.shown == SW_SHOWMINIMIZED && shown == SW_SHOWNORMAL;
    rec.sdl.shown = shown;
    const ShowReply reply{rec.hwnd, cmd, ++rec.sdl.showsReported};
    rec.sdl.restoreReported = restored && NativeContent(rec, &rec.sdl.restoredAt) ? reply.shows : 0;
    PostReply(rec.tid, reply);
}

void SdlDisplayBackend::State::HandleWindowEvent(const SDL_WindowEvent& e) {
    NativePtr rec = ById(e.windowID);
    if (!rec) {
        return;
    }
    switch (e.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // SDL, having taken the window's mapping again for a restore, reports no restore when the window
        // manager does restore it: the new place of a window the manager no longer keeps maximised tells.
        const Uint32 flags = SDL_GetWindowFlags(rec->sdl.window);
        if (rec->sdl.shown == SW_SHOWMAXIMIZED && !(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_BORDERLESS)) &&
            !sdl.x11->Maximized(rec->sdl.window)) {
            ReportShown(*rec, SW_SHOWNORMAL, SW_RESTORE);
        }
        NativeGeometryChanged(rec);
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN: {
        Locked lock(mutex);
        rec->shared.pending.Clear();
        rec->shared.pending.Add(RECT{0, 0, rec->shared.width, rec->shared.height});
        break;
    }
    case SDL_WINDOWEVENT_CLOSE:
        PostReply(rec->tid, CloseReply{rec->hwnd});
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        if (FocusAnswersRequest(rec->sdl.window)) {
            // A modal dialog that lost the focus on the way (minimised and brought back) is active again.
            if (rec->sdl.modal && sdl.focusAsked == nullptr) {
                PostReply(rec->tid, ActivateReply{rec->hwnd});
            }
            break;
        }
        PostReply(rec->tid, ActivateReply{rec->hwnd});
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        sdl.focusLost.push_back(rec->tid);
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (rec->sdl.modal) {
            // A modal dialog keeps the keyboard: minimised alone, it would leave its disabled owner in front
            // (or nothing at all); it comes back at once, active.
            BringBackModal(*rec);
            rec->sdl.bringBackLooks.Start(kSdlBringBackLookMs);
            break;
        }
        if (rec->sdl.shown != SW_SHOWMINIMIZED) {
            rec->sdl.minimisedAt = SDL_GetTicks64();
            ReportShown(*rec, SW_SHOWMINIMIZED, SW_MINIMIZE);
        }
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (rec->sdl.shown != SW_SHOWMAXIMIZED && rec->sdl.offers && !rec->sdl.offers->maximize) {
            // Some managers offer their maximise button whatever the window's hints say: a window without a
            // maximise box goes back to its size.
            SDL_RestoreWindow(rec->sdl.window);
            break;
        }
        // SDL read the state when it took the events in; the window manager may have restored the window
        // since, which a report after this one tells.
        if (rec->sdl.shown != SW_SHOWMAXIMIZED && sdl.x11->Maximized(rec->sdl.window)) {
            ReportShown(*rec, SW_SHOWMAXIMIZED, SW_MAXIMIZE);
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        // SDL reports a window restored whenever it is mapped again: one the window manager keeps maximised
        // is back from minimised (restored to maximised), or was never restored at all.
        if (sdl.x11->Maximized(rec->sdl.window)) {
            if (rec->sdl.shown == SW_SHOWMINIMIZED) {
                ReportShown(*rec, SW_SHOWMAXIMIZED, SW_RESTORE);
                LookSoon(*rec);
            }
            break;
        }
        if (rec->sdl.shown == SW_SHOWMINIMIZED || rec->sdl.shown == SW_SHOWMAXIMIZED) {
            ReportShown(*rec, SW_SHOWNORMAL, SW_RESTORE);
        }
        break;
    default:
        break;
    }
}

void SdlDisplayBackend::State::Handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_WINDOWEVENT:
        HandleWindowEvent(e.window);
        break;
    case SDL_MOUSEMOTION:
        if (NativePtr rec = ById(e.motion.windowID)) {
            rec->sdl.mouse = POINT{e.motion.x, e.motion.y};
            DisplayInjectMouse(WM_MOUSEMOVE, PointerEventPoint(*rec, e.motion.x, e.motion.y));
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (NativePtr rec = ById(e.button.windowID)) {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            UINT msg = 0;
            WORD xButton = 0;
            switch (e.button.button) {
            case SDL_BUTTON_LEFT:
                msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
                break;
            case SDL_BUTTON_MIDDLE:
                msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
                break;
            case SDL_BUTTON_RIGHT:
                msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
                break;
            case SDL_BUTTON_X1:
                msg = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                xButton = 1;
                break;
            case SDL_BUTTON_X2:
                msg = down ? WM_XBUTTONDOWN : WM_XBUTTONUP;
                xButton = 2;
                break;
            default:
                break;
            }
            if (msg) {
                rec->sdl.mouse = POINT{e.button.x, e.button.y};
                DisplayInjectMouse(msg, PointerEventPoint(*rec, e.button.x, e.button.y), 0, xButton);
            }
        }
        if (e.type == SDL_MOUSEBUTTONUP && sdl.raiseAtRelease && SDL_GetMouseState(nullptr, nullptr) == 0) {
            RaiseNow(std::exchange(sdl.raiseAtRelease, nullptr));
        }
        break;
    case SDL_MOUSEWHEEL:
        if (NativePtr rec = ById(e.wheel.windowID)) {
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            int dy = static_cast<int>(std::lround(e.wheel.preciseY * flip * WHEEL_DELTA));
            int dx = static_cast<int>(std::lround(e.wheel.preciseX * flip * WHEEL_DELTA));
            POINT pt = ScreenPoint(*rec, rec->sdl.mouse.x, rec->sdl.mouse.y);
            if (dy) {
                DisplayInjectMouse(WM_MOUSEWHEEL, pt, dy);
            }
            if (dx) {
                DisplayInjectMouse(WM_MOUSEHWHEEL, pt, dx);
            }
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const SDL_Keysym& k = e.key.keysym;
        sdl.keyMods = k.mod;
        SdlKeyTranslation t = SdlTranslateKey(k.scancode, k.sym, (k.mod & KMOD_NUM) != 0);
        if (!t.virtualKey) {
            break;
        }
        // A key held when the keyboard came (no key event of the server's before it: SDL reports the
        // modifiers it finds held) was pressed elsewhere: its release here is not Alt pressed alone. A held
        // Alt is no press here either: it would close the menu it had just opened, when the keyboard goes
        // to the menu's pop-up (as it does in a session whose window manager came after the program).
        const bool heldBefore = e.type == SDL_KEYDOWN && sdl.keysHeldOnArrival;
        if (heldBefore && (t.virtualKey == VK_LMENU || t.virtualKey == VK_RMENU)) {
            DisplayInjectKeyTakenElsewhere();
            break;
        }
        // With the left Alt alone the characters are menu mnemonics (WM_SYSCHAR), made from the key;
        // otherwise typed text comes through SDL_TEXTINPUT and the key gives only control characters.
        bool mnemonic = (k.mod & KMOD_LALT) && !(k.mod & KMOD_CTRL);
        DisplayInjectKey(t.virtualKey, t.scanCode, e.type == SDL_KEYDOWN ? TRUE : FALSE, t.extended,
                         mnemonic ? DisplayKeyText::Derive : DisplayKeyText::ControlOnly);
        if (heldBefore) {
            DisplayInjectKeyTakenElsewhere();
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (!((sdl.keyMods & KMOD_LALT) && !(sdl.keyMods & KMOD_CTRL))) {
            DisplayInjectText(Utf8ToUtf16(e.text.text));
        }
        break;
    case SDL_SYSWMEVENT:
        NativeWindowGone(e.syswm.msg);
        for (const auto& [id, rec] : sdl.byId) {
            if (sdl.x11->TellsFrameExtents(e.syswm.msg, rec->sdl.window)) {
                TellFrame(*rec);
            }
        }
        switch (X11Connection::KeyboardNewsOf(e.syswm.msg)) {
        case X11Connection::KeyboardNews::TakenElsewhere:
            // The window manager grabbed the keyboard for a key of its own: the keys the program saw go
            // down before it (Alt) are no longer pressed alone.
            DisplayInjectKeyTakenElsewhere();
            break;
        case X11Connection::KeyboardNews::Arrived:
            sdl.keysHeldOnArrival = true;
            break;
        case X11Connection::KeyboardNews::KeyTyped:
            sdl.keysHeldOnArrival = false;
            break;
        case X11Connection::KeyboardNews::Other:
            break;
        }
        break;
    default:
        break;
    }
}

void SdlDisplayBackend::State::NativeWindowGone(const SDL_SysWMmsg* message) {
    for (const auto& [id, window] : sdl.byId) {
        const NativePtr rec = window; // kept: FreeNative drops the map's hold on it
        if (!X11Connection::TellsGone(message, rec->sdl.window)) {
            continue;
        }
        sdl.x11->ForgetGoneWindow(rec->sdl.window);
        FreeNative(*rec);
        if (rec->sdl.shown == SW_SHOWMINIMIZED &&
            SDL_GetTicks64() - rec->sdl.minimisedAt < kSdlGoneAfterUnmapMs) {
            ReportShown(*rec, SW_SHOWNORMAL, SW_RESTORE);
        }
        PostReply(rec->tid, CloseReply{rec->hwnd});
        return;
    }
}

void SdlDisplayBackend::State::FreeNative(NativeWindow& rec) {
    {
        Locked lock(mutex);
        rec.shared.putWindow = 0;
    }
    ForgetFocusAsked(rec.sdl.window);
    sdl.byId.erase(SDL_GetWindowID(rec.sdl.window));
    sdl.x11->LetGo(rec.sdl.window);
    SDL_DestroyWindow(rec.sdl.window);
    rec.sdl.window = nullptr;
}

// ---- The backend

SdlDisplayBackend::SdlDisplayBackend() : state_(std::make_shared<State>()) {}

namespace {
// SDL's event queue is the process's: only one backend may read it.
std::atomic<bool> gStarted{false};
// The backend whose thread runs, for RunOnRunningDisplay.
std::mutex gRunningMutex;
std::weak_ptr<SdlDisplayBackend::State> gRunning;
} // namespace

std::unique_ptr<SdlDisplayBackend> SdlDisplayBackend::Start(std::string* error,
                                                            const std::function<void()>& whileOpening) {
    return Launch(error, whileOpening, false, {});
}

std::unique_ptr<SdlDisplayBackend>
SdlDisplayBackend::StartOpening(std::string* error, std::function<void(const std::string&)> failedLater) {
    return Launch(error, {}, true, std::move(failedLater));
}

namespace {

// With no session bus named in the environment, SDL's message bus library forks to launch one while the
// display opens, on every start: the fork makes every page the program writes meanwhile a copy, and where
// the launcher is installed it leaves a bus daemon running for the display. Nothing here needs a bus that
// the session does not have (the screen saver is left alone, input methods reach theirs by their own
// address), so such a start names none; the programs it starts get the environment as it was.
void NameNoSessionBusWhereThereIsNone() {
    const char* const name = "DBUS_SESSION_BUS_ADDRESS";
    const char* given = std::getenv(name);
    if (given && *given) {
        return;
    }
    if (setenv(name, "disabled:", 1) == 0) {
        system_detail::KeepFromStartedPrograms(name);
    }
}

} // namespace

std::unique_ptr<SdlDisplayBackend>
SdlDisplayBackend::Launch(std::string* error, const std::function<void()>& whileOpening, bool inBackground,
                          std::function<void(const std::string&)> failedLater) {
    if (gStarted.exchange(true)) {
        if (error) {
            *error = "the SDL display is already running";
        }
        return nullptr;
    }
    NameNoSessionBusWhereThereIsNone();
    std::unique_ptr<SdlDisplayBackend> backend(new SdlDisplayBackend);
    std::shared_ptr<State> s = backend->state_;
    s->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    s->failedLater = std::move(failedLater);
    std::promise<std::string> ready;
    std::future<std::string> result = ready.get_future();
    s->thread = std::thread([s, inBackground, p = std::move(ready)]() mutable { s->Main(std::move(p), inBackground); });
    s->threadId = s->thread.get_id();
    if (whileOpening) {
        whileOpening();
    }
    std::string failure = result.get();
    if (failure.empty() && inBackground) {
        s->EstimateScreen();
    }
    if (!failure.empty()) {
        s->thread.join();
        close(s->wakeFd);
        s->wakeFd = -1;
        gStarted = false;
        if (error) {
            *error = failure;
        }
        return nullptr;
    }
    std::lock_guard lock(gRunningMutex);
    gRunning = s;
    if (inBackground) {
        // A process that ends while SDL still opens the display (a second copy that found the first one and
        // ends at once) would unload Xlib under the opening thread: its end waits for the opening first,
        // as long as an X server that still answers may take on a loaded machine. A child forked meanwhile
        // has no SDL thread to wait for.
        static const pid_t launcher = getpid();
        static std::once_flag registered;
        std::call_once(registered, [] {
            std::atexit([] {
                if (getpid() != launcher) {
                    return;
                }
                std::shared_ptr<State> opening;
                {
                    std::lock_guard runningLock(gRunningMutex);
                    opening = gRunning.lock();
                }
                if (opening) {
                    Locked stateLock(opening->mutex);
                    opening->ran.wait_for(stateLock.Lock(), std::chrono::seconds(10),
                                          [&] { return !opening->shared.opening; });
                }
            });
        });
    }
    return backend;
}

bool SdlDisplayBackend::RunOnRunningDisplay(const std::function<void()>& task) {
    std::shared_ptr<State> s;
    {
        std::lock_guard lock(gRunningMutex);
        s = gRunning.lock();
    }
    return s && s->Run(task);
}

SdlDisplayBackend::~SdlDisplayBackend() {
    if (!state_->thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(gRunningMutex);
        gRunning.reset();
    }
    bool lost = false;
    {
        Locked lock(state_->mutex);
        lost = state_->shared.lost;
        state_->PushLocked(QuitCommand{});
    }
    if (lost) {
        state_->thread.detach(); // parked for good where the broken connection found it
        return;
    }
    state_->thread.join();
    gStarted = false;
    Locked lock(state_->mutex);
    close(state_->wakeFd);
    state_->wakeFd = -1;
    for (auto& [tid, slot] : state_->shared.threads) {
        if (slot.fd >= 0) {
            close(slot.fd);
            slot.fd = -1;
        }
    }
}

bool SdlDisplayBackend::StillOpening() {
    Locked lock(state_->mutex);
    return state_->shared.opening;
}

SIZE SdlDisplayBackend::ScreenSize() {
    Locked lock(state_->mutex);
    return state_->shared.screen;
}

bool SdlDisplayBackend::DesktopFrameFor(DWORD style, bool dialog, RECT* frame) {
    std::lock_guard<std::mutex> lock(state_->framesMutex);
    const std::optional<RECT>& known = state_->frames[FrameKind((style & WS_THICKFRAME) != 0, dialog)];
    if (known && frame) {
        *frame = *known;
    }
    return known.has_value();
}

RECT SdlDisplayBackend::WorkArea() {
    Locked lock(state_->mutex);
    return state_->shared.work;
}

void SdlDisplayBackend::WindowCreated(HWND hwnd, const RECT& windowRect, DWORD style, DWORD exStyle) {
    auto rec = std::make_shared<NativeWindow>(hwnd, GetCurrentThreadId());
    rec->shared.layerRect = windowRect;
    rec->shared.decoration = DecorationOf(hwnd, style, exStyle);
    WCHAR title[256] = {};
    InternalGetWindowText(hwnd, title, 256);
    CreateCommand c;
    c.rec = rec;
    c.style = style;
    c.exStyle = exStyle;
    c.rect = ContentOf(windowRect, rec->shared.decoration);
    c.text = Utf16ToUtf8(title);
    HWND owner = (style & WS_CAPTION) == WS_CAPTION ? GetWindow(hwnd, GW_OWNER) : nullptr;
    Locked lock(state_->mutex);
    if (auto o = state_->shared.windows.find(owner); owner && o != state_->shared.windows.end()) {
        c.owner = o->second;
    }
    state_->shared.windows[hwnd] = rec;
    state_->PushLocked(std::move(c));
}

void SdlDisplayBackend::WindowDestroyed(HWND hwnd) {
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it == state_->shared.windows.end()) {
        return;
    }
    NativePtr rec = it->second;
    state_->shared.windows.erase(it);
    state_->PushLocked(DestroyCommand{std::move(rec)});
}

void SdlDisplayBackend::WindowMoved(HWND hwnd, const RECT& windowRect) {
    if (IsIconic(hwnd)) {
        return; // the native window stays where it was; restoring moves the layer window back
    }
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    RECT deco = DecorationOf(hwnd, style, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it == state_->shared.windows.end()) {
        return;
    }
    NativeWindow& rec = *it->second;
    rec.shared.layerRect = windowRect;
    rec.shared.decoration = deco;
    MoveCommand c;
    c.rec = it->second;
    c.rect = ContentOf(windowRect, deco);
    c.layer = windowRect;
    c.zoomed = IsZoomed(hwnd) != FALSE;
    c.style = style;
    c.exStyle = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE));
    c.framed = FramedByDesktop(hwnd, style, c.exStyle);
    if (tlsPlacing) {
        c.fromNative = true;
        c.requested = ContentOf(*tlsPlacing, deco);
    } else if (state_->TakesCommandsLocked()) {
        c.move = ++rec.shared.movesAsked;
    }
    if (tlsShowing.hwnd == hwnd) {
        c.shows = tlsShowing.shows;
    }
    state_->PushLocked(std::move(c));
}

void SdlDisplayBackend::WindowShown(HWND hwnd, int showState) {
    // A pop-up going (a dropped list, say) that the window manager gave the keyboard to hands it straight
    // to the active window: going through nobody, the program would be deactivated meanwhile.
    HWND active = showState == SW_HIDE ? GetActiveWindow() : nullptr;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    HWND owner = (style & WS_CAPTION) == WS_CAPTION ? GetWindow(hwnd, GW_OWNER) : nullptr;
    const bool modal = showState != SW_HIDE && owner && !IsWindowEnabled(owner);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (showState == SW_SHOWMAXIMIZED) {
        GetWindowPlacement(hwnd, &placement);
    }
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it != state_->shared.windows.end()) {
        ShowCommand c;
        c.rec = it->second;
        c.showState = showState;
        c.modal = modal;
        c.normal = ContentOf(placement.rcNormalPosition, it->second->shared.decoration);
        // A hide is the program's own, even in answer to a report (a window minimised to a tray icon).
        c.shows = tlsShowing.hwnd == hwnd && showState != SW_HIDE ? tlsShowing.shows : 0;
        if (auto a = state_->shared.windows.find(active);
            active && active != hwnd && a != state_->shared.windows.end()) {
            c.keyboardTo = a->second;
        }
        state_->PushLocked(std::move(c));
    }
}

void SdlDisplayBackend::WindowTextChanged(HWND hwnd, const std::u16string& text) {
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it != state_->shared.windows.end()) {
        TitleCommand c;
        c.rec = it->second;
        c.text = Utf16ToUtf8(text);
        state_->PushLocked(std::move(c));
    }
}

void SdlDisplayBackend::WindowStyleChanged(HWND hwnd, DWORD style, DWORD exStyle) {
    StyleCommand c;
    c.style = style;
    c.exStyle = exStyle;
    c.framed = FramedByDesktop(hwnd, style, exStyle);
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it != state_->shared.windows.end()) {
        c.rec = it->second;
        state_->PushLocked(std::move(c));
    }
}

void SdlDisplayBackend::WindowSizeLimits(HWND hwnd, SIZE minWindow) {
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it == state_->shared.windows.end()) {
        return;
    }
    NativeWindowShared& shared = it->second->shared;
    const SIZE content{std::max<LONG>(1, minWindow.cx - shared.decoration.left - shared.decoration.right),
                       std::max<LONG>(1, minWindow.cy - shared.decoration.top - shared.decoration.bottom)};
    if (content.cx == shared.minContent.cx && content.cy == shared.minContent.cy) {
        return;
    }
    shared.minContent = content;
    MinSizeCommand c;
    c.rec = it->second;
    c.content = content;
    state_->PushLocked(std::move(c));
}

void SdlDisplayBackend::WindowActivated(HWND hwnd) {
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    RaiseCommand c;
    c.rec = it != state_->shared.windows.end() ? it->second : nullptr;
    c.activation = ++state_->shared.activations;
    state_->PushLocked(std::move(c));
}

void SdlDisplayBackend::WindowFlashed(HWND hwnd, bool on) {
    Locked lock(state_->mutex);
    auto it = state_->shared.windows.find(hwnd);
    if (it != state_->shared.windows.end()) {
        FlashCommand c;
        c.rec = it->second;
        c.on = on;
        state_->PushLocked(std::move(c));
    }
}

void SdlDisplayBackend::Present(HWND hwnd, cairo_surface_t* surface, std::span<const RECT> dirty) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE || IsIconic(hwnd)) {
        return;
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    int sw = cairo_image_surface_get_width(surface);
    int sh = cairo_image_surface_get_height(surface);
    if (!data) {
        return;
    }
    // The SDL thread is woken after the mutex is let go: woken while this thread held it, it would wake only
    // to sleep on the mutex and be woken once more.
    int wake = -1;
    {
        Locked lock(state_->mutex);
        if (state_->CopyForPresentLocked(hwnd, data, stride, sw, sh, dirty)) {
            wake = state_->wakeFd;
        }
    }
    if (wake >= 0) {
        Signal(wake);
    }
}

bool SdlDisplayBackend::State::CopyForPresentLocked(HWND hwnd, const unsigned char* data, int stride, int sw,
                                                    int sh, std::span<const RECT> dirty) {
    auto it = shared.windows.find(hwnd);
    if (it == shared.windows.end() || !TakesCommandsLocked()) {
        return false;
    }
    NativeWindow& rec = *it->second;
    const RECT& d = rec.shared.decoration;
    int cw = std::max(0, sw - static_cast<int>(d.left + d.right));
    int ch = std::max(0, sh - static_cast<int>(d.top + d.bottom));
    // The whole content, in the surface's coordinates as `dirty` is.
    const RECT whole{d.left, d.top, d.left + cw, d.top + ch};
    // What the window holds is compared with only when it is the drawing's last state at this size.
    bool compare = true;
    if (cw != rec.shared.width || ch != rec.shared.height) {
        // A new size: the surface kept the old pixels, so take all of it.
        compare = false;
        rec.shared.pixels = PixelMemory(static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4);
        if (!rec.shared.pixels.Data()) {
            rec.shared.width = rec.shared.height = 0;
            return false;
        }
        rec.shared.width = cw;
        rec.shared.height = ch;
        dirty = std::span<const RECT>(&whole, 1);
    }
    const auto drawnRow = [&](LONG y) {
        return reinterpret_cast<const std::uint32_t*>(data +
                                                      static_cast<std::ptrdiff_t>(y + d.top) * stride) +
               d.left;
    };
    std::vector<RECT> changed;
    for (const RECT& r : dirty) {
        RECT area{std::max<LONG>(r.left - d.left, 0), std::max<LONG>(r.top - d.top, 0),
                  std::min<LONG>(r.right - d.left, cw), std::min<LONG>(r.bottom - d.top, ch)};
        if (area.right <= area.left || area.bottom <= area.top) {
            continue;
        }
        if (compare) {
            area = ChangedPart(rec, drawnRow, area);
            if (area.right <= area.left) {
                continue;
            }
        }
        std::size_t bytes = static_cast<std::size_t>(area.right - area.left) * 4;
        for (LONG y = area.top; y < area.bottom; ++y) {
            std::memcpy(&Pixels(rec)[static_cast<std::size_t>(y) * static_cast<std::size_t>(cw) +
                                     static_cast<std::size_t>(area.left)],
                        drawnRow(y) + area.left, bytes);
        }
        changed.push_back(area);
    }
    if (changed.empty() || (compare && PutStraightLocked(rec, changed))) {
        return false;
    }
    for (const RECT& area : changed) {
        rec.shared.pending.Add(area);
    }
    // One wake-up for all of them: the SDL thread shows them in one update.
    return true;
}

bool SdlDisplayBackend::State::PutStraightLocked(NativeWindow& rec, const std::vector<RECT>& areas) {
    // Only while nothing of the window waits for the SDL thread: what it shows later must not be older.
    if (!shared.asleepForPuts || !shared.putter || rec.shared.putWindow == 0 || !rec.shared.pending.Empty() ||
        !shared.commands.empty()) {
        return false;
    }
    std::size_t bytes = 0;
    for (const RECT& area : areas) {
        bytes += static_cast<std::size_t>(area.right - area.left) *
                 static_cast<std::size_t>(area.bottom - area.top) * 4;
    }
    // The write must not wait for the server: the window's thread (the clock's, say) does not wait for the
    // display.
    if (bytes > static_cast<std::size_t>(kPutBytesMost) || !shared.putter->RoomFor(bytes)) {
        return false;
    }
    for (const RECT& area : areas) {
        PutAreaLocked(rec, area);
    }
    shared.putter->Send();
    shared.putWhileAsleep = true;
    // Should the connection have broken meanwhile, the SDL thread shows them its own way.
    return shared.putter->Usable();
}

void SdlDisplayBackend::State::PutAreaLocked(NativeWindow& rec, const RECT& area) {
    shared.putter->Put(
        static_cast<std::uint32_t>(rec.shared.putWindow), rec.shared.putDepth,
        Pixels(rec) + static_cast<std::size_t>(area.top) * static_cast<std::size_t>(rec.shared.width) +
            static_cast<std::size_t>(area.left),
        rec.shared.width * 4, area.left, area.top, area.right - area.left, area.bottom - area.top);
}

void SdlDisplayBackend::PresentScreen(cairo_surface_t* drawn, cairo_surface_t* beneath, const RECT& dirty) {
    if (!drawn || !beneath || cairo_surface_get_type(drawn) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_surface_get_type(beneath) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_stride(drawn) != cairo_image_surface_get_stride(beneath) ||
        cairo_image_surface_get_height(drawn) != cairo_image_surface_get_height(beneath)) {
        return;
    }
    if (!screenOverlay_) {
        screenOverlay_ = std::make_unique<X11ScreenOverlay>();
    }
    screenOverlay_->Show(cairo_image_surface_get_data(drawn), cairo_image_surface_get_data(beneath),
                         cairo_image_surface_get_width(drawn), cairo_image_surface_get_height(drawn),
                         cairo_image_surface_get_stride(drawn), dirty.left, dirty.top, dirty.right,
                         dirty.bottom);
}

void SdlDisplayBackend::CursorChanged(HCURSOR cursor) {
    CursorCommand c;
    c.id = cursor ? DisplayStandardCursorId(cursor) : -1;
    state_->Push(std::move(c));
}

void SdlDisplayBackend::CursorMoved(POINT screen) {
    WarpCommand c;
    c.pt = screen;
    state_->Push(std::move(c));
}

void SdlDisplayBackend::CaptureChanged(HWND capture) {
    CaptureCommand c;
    c.captured = capture != nullptr;
    state_->Push(std::move(c));
}

int SdlDisplayBackend::EventFd() {
    DWORD tid = GetCurrentThreadId();
    Locked lock(state_->mutex);
    ThreadSlot& slot = state_->shared.threads[tid];
    if (slot.fd < 0) {
        slot.fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    }
    if (tlsSlot.tid != tid || tlsSlot.state.expired()) {
        tlsSlot.state = state_;
        tlsSlot.tid = tid;
    }
    return slot.fd;
}

namespace {

// Activates a window, or the enabled modal dialog over it when a modal dialog disabled it (the dialog of the
// window that owns them all: a floating tool window is disabled with its frame).
void ActivateOrItsModal(HWND target) {
    if (!IsWindowEnabled(target)) {
        HWND root = target;
        while (HWND owner = GetWindow(root, GW_OWNER)) {
            root = owner;
        }
        HWND popup = GetLastActivePopup(root);
        if (!popup || popup == target || !IsWindowEnabled(popup)) {
            return;
        }
        target = popup;
    }
    if (IsWindowVisible(target) && GetForegroundWindow() != target) {
        SetForegroundWindow(target);
    }
}

} // namespace

bool SdlDisplayBackend::State::MovedSince(HWND hwnd, Uint64 moves) {
    Locked lock(mutex);
    auto it = shared.windows.find(hwnd);
    return it != shared.windows.end() && it->second->shared.movesAsked != moves;
}

void SdlDisplayBackend::State::Take(const PlaceReply& r) {
    if (IsWindow(r.hwnd) && !IsIconic(r.hwnd) && !MovedSince(r.hwnd, r.moves)) {
        tlsPlacing = &r.rect;
        SetWindowPos(r.hwnd, nullptr, r.rect.left, r.rect.top, r.rect.right - r.rect.left,
                     r.rect.bottom - r.rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
        tlsPlacing = nullptr;
    }
}

void SdlDisplayBackend::State::Take(const ActivateReply& r) {
    if (!IsWindow(r.hwnd)) {
        return;
    }
    LONG ex = GetWindowLongW(r.hwnd, GWL_EXSTYLE);
    if ((ex & WS_EX_NOACTIVATE) || IsPopup(static_cast<DWORD>(GetWindowLongW(r.hwnd, GWL_STYLE)))) {
        return; // menus, tool tips and other popups never take the activation
    }
    ActivateOrItsModal(r.hwnd);
}

void SdlDisplayBackend::State::Take(const DeactivateReply& r) {
    bool stale = false;
    {
        Locked lock(mutex);
        stale = shared.activations != r.activations;
    }
    if (!stale && GetActiveWindow()) {
        SetActiveWindow(nullptr);
    }
}

void SdlDisplayBackend::State::Take(const ShowReply& r) {
    if (!IsWindow(r.hwnd)) {
        return;
    }
    // The window manager restores a modal dialog's disabled owner with the dialog: the activation stays
    // with the dialog.
    tlsShowing = Showing{r.hwnd, r.shows};
    ShowWindow(r.hwnd, r.cmd == SW_RESTORE && !IsWindowEnabled(r.hwnd) ? SW_SHOWNOACTIVATE : r.cmd);
    tlsShowing = Showing{};
}

void SdlDisplayBackend::State::Take(const CloseReply& r) {
    if (!IsWindow(r.hwnd)) {
        return;
    }
    // A window that a modal dialog disabled cannot be closed: its dialog comes forward instead.
    if (IsWindowEnabled(r.hwnd)) {
        PostMessageW(r.hwnd, WM_CLOSE, 0, 0);
    } else {
        ActivateOrItsModal(r.hwnd);
    }
}

void SdlDisplayBackend::State::Take(const FrameReply& r) {
    if (!IsWindow(r.hwnd)) {
        return;
    }
    // The frame goes where the program put the window, as a placement stored and restored must come back
    // where it was (known first, its title kept on the screen), or where the manager has it.
    RECT place{};
    const RECT* to = nullptr;
    if (r.firstFrame && !IsIconic(r.hwnd) && !IsZoomed(r.hwnd)) {
        GetWindowRect(r.hwnd, &place);
        place = WithTitleOnScreen(place);
        to = &place;
    } else if (r.place && !IsIconic(r.hwnd) && !MovedSince(r.hwnd, r.moves)) {
        place = *r.place;
        to = &place;
    }
    DisplaySetDesktopFrame(r.hwnd, &r.widths, to);
}

void SdlDisplayBackend::PumpEvents() {
    DWORD tid = GetCurrentThreadId();
    std::vector<Reply> work;
    {
        Locked lock(state_->mutex);
        auto it = state_->shared.threads.find(tid);
        if (it == state_->shared.threads.end() || it->second.replies.empty()) {
            return;
        }
        if (it->second.fd >= 0) {
            Drain(it->second.fd);
        }
        work.swap(it->second.replies);
        if (tlsSlot.tid != tid || tlsSlot.state.expired()) {
            tlsSlot.state = state_;
            tlsSlot.tid = tid;
        }
    }
    for (const Reply& reply : work) {
        std::visit([this](const auto& r) { state_->Take(r); }, reply);
    }
}

bool SdlDisplayBackend::State::Run(const std::function<void()>& task) {
    if (std::this_thread::get_id() == threadId) {
        task();
        return true;
    }
    bool done = false;
    RunCommand c;
    c.task = [this, &task, &done] {
        task();
        {
            Locked lock(mutex);
            done = true;
        }
        ran.notify_all();
    };
    Locked lock(mutex);
    if (!TakesCommandsLocked()) {
        return false; // the thread has stopped: nothing would ever run it
    }
    PushLocked(std::move(c));
    // A thread that stops (the display is gone, or could not be opened) leaves the task undone; the wait
    // ends all the same.
    ran.wait(lock.Lock(), [&] { return done || !TakesCommandsLocked(); });
    return done;
}

bool SdlDisplayBackend::RunOnDisplayThread(const std::function<void()>& task) {
    return state_->Run(task);
}

bool SdlDisplayBackend::NativeContentRect(HWND hwnd, RECT* rect) {
    NativePtr rec;
    {
        Locked lock(state_->mutex);
        auto it = state_->shared.windows.find(hwnd);
        if (it == state_->shared.windows.end()) {
            return false;
        }
        rec = it->second;
    }
    bool found = false;
    RunOnDisplayThread([&] {
        if (!rec->sdl.window) {
            return;
        }
        int x = 0, y = 0, w = 0, h = 0;
        state_->NativeOrigin(rec->sdl.window, &x, &y);
        SDL_GetWindowSize(rec->sdl.window, &w, &h);
        *rect = RECT{x, y, x + w, y + h};
        found = true;
    });
    return found;
}

unsigned SdlDisplayBackend::NativeWindowId(HWND hwnd) {
    NativePtr rec;
    {
        Locked lock(state_->mutex);
        auto it = state_->shared.windows.find(hwnd);
        if (it == state_->shared.windows.end()) {
            return 0;
        }
        rec = it->second;
    }
    unsigned id = 0;
    RunOnDisplayThread([&] { id = rec->sdl.window ? SDL_GetWindowID(rec->sdl.window) : 0; });
    return id;
}
