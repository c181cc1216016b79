// The window core's shared state: the lock, handle lookups, coordinates, per-thread queues, the clock and
// the backend.
#include "platform/display/DisplayInternal.h"
#include "platform/display/MessageBox.h"

#include "platform/base/PixelMemory.h"

#include "platform/gdi/GdiInternal.h"
#include "platform/kernel/Threads.h"
#include "platform/kernel/Ticks.h"

#include <cairo.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <memory>
#include <utility>

namespace display_detail {

// ---- Region

Region::Region(const RECT& rc) {
    // Set starts by finalising the old region, so r_ has to be a valid empty one before it runs.
    pixman_region32_init(&r_);
    Set(rc);
}

Region::Region(const Region& other) {
    // pixman copies into an existing region and may free its old data, so the destination is
    // initialised first.
    pixman_region32_init(&r_);
    pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&other.r_));
}

Region& Region::operator=(const Region& other) {
    if (this != &other) {
        pixman_region32_copy(&r_, const_cast<pixman_region32_t*>(&other.r_));
    }
    return *this;
}

RECT Region::Bounds() const {
    // An empty region answers zeros, not whatever position its extents were left with.
    if (Empty()) {
        return RECT{0, 0, 0, 0};
    }
    const pixman_box32_t* box = pixman_region32_extents(const_cast<pixman_region32_t*>(&r_));
    return RECT{box->x1, box->y1, box->x2, box->y2};
}

void Region::Set(const RECT& rc) {
    pixman_region32_fini(&r_);
    // An empty or inverted rectangle gives an empty region. The test also protects the casts: left
    // 10 and right 5 would otherwise become a width of 4294967291.
    if (rc.right > rc.left && rc.bottom > rc.top) {
        pixman_region32_init_rect(&r_, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                  static_cast<unsigned>(rc.bottom - rc.top));
    } else {
        pixman_region32_init(&r_);
    }
}

void Region::Union(const RECT& rc) {
    if (rc.right > rc.left && rc.bottom > rc.top) {
        pixman_region32_union_rect(&r_, &r_, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                   static_cast<unsigned>(rc.bottom - rc.top));
    }
}

// An empty rectangle has nothing in common with any region, so the result must be empty. Union and
// Subtract can simply ignore such a rectangle, but ignoring it here would keep the whole region.
void Region::Intersect(const RECT& rc) {
    if (rc.right > rc.left && rc.bottom > rc.top) {
        pixman_region32_intersect_rect(&r_, &r_, rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                                       static_cast<unsigned>(rc.bottom - rc.top));
    } else {
        Clear();
    }
}

void Region::Subtract(const RECT& rc) {
    if (rc.right > rc.left && rc.bottom > rc.top) {
        Region other(rc);
        Subtract(other);
    }
}

// The right and bottom edges lie outside, as in a RECT: a region of 0,0 to 10,10 holds 9,9 but not
// 10,10.
bool Region::Contains(POINT pt) const {
    return pixman_region32_contains_point(const_cast<pixman_region32_t*>(&r_), pt.x, pt.y, nullptr);
}

// Goes by the number of rectangles pixman stores. A 10 by 10 square with a 4 by 4 hole in its
// middle is kept as four (above, left, right, below), so it is COMPLEXREGION.
int Region::Kind() const {
    int n = pixman_region32_n_rects(const_cast<pixman_region32_t*>(&r_));
    return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// Returns copies, since pixman's array belongs to the region and may be freed when the region next
// changes.
std::vector<RECT> Region::Rects() const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r_), &n);
    std::vector<RECT> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        out.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    }
    return out;
}

// ---- Surface, Window, ThreadQueue

namespace {

// cairo tells user data apart by the address of the key, so only the identity of this object
// matters, not its contents.
const cairo_user_data_key_t kSurfacePixels{};

// A surface over PixelMemory (a window-sized one on a huge page), which goes when the last reference to the
// surface does.
cairo_surface_t* CreatePixelSurface(int width, int height) {
    // cairo accepts outside memory only with a stride aligned to its own rule. RGB24 takes four
    // bytes a pixel, so a width of 100 gives 400. The size is multiplied as size_t so that a large
    // surface does not overflow int.
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    auto pixels = std::make_unique<PixelMemory>(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
    // Without memory of its own the surface falls back to pixels that cairo allocates and frees
    // itself.
    if (!pixels->Data()) {
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels->Data()),
                                                                   CAIRO_FORMAT_RGB24, width, height, stride);
    // The unique_ptr owns the pixels until cairo has accepted the deleter, and only then is it
    // released. If attaching fails, the surface is destroyed while its pixels still exist, and one
    // with cairo's own memory takes its place.
    if (cairo_surface_set_user_data(surface, &kSurfacePixels, pixels.get(),
                                    [](void* p) { delete static_cast<PixelMemory*>(p); }) == CAIRO_STATUS_SUCCESS) {
        pixels.release();
    } else {
        cairo_surface_destroy(surface);
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    }
    return surface;
}

} // namespace

// width and height keep the requested size with negatives raised to 0, while the cairo surface is
// at least one pixel each way, so a window without area still has something to draw on. A request
// of -5 by 20 records 0 by 20 over a surface of 1 by 20.
Surface::Surface(int w, int h) : width(std::max(w, 0)), height(std::max(h, 0)) {
    surface = CreatePixelSurface(std::max(width, 1), std::max(height, 1));
}

Surface::~Surface() {
    // This gives up one reference only. A cairo context that still refers to the surface keeps it
    // and its pixels alive.
    if (surface) {
        cairo_surface_destroy(surface);
    }
}

Window::Window() = default;
Window::~Window() = default;

ThreadQueue::ThreadQueue() {
    // Non-blocking, so that reading a descriptor with no wake in it returns at once, and closed on
    // exec so that started programs do not inherit it. On failure wakeFd is -1, which the
    // destructor checks for.
    wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ThreadQueue::~ThreadQueue() {
    if (wakeFd >= 0) {
        close(wakeFd);
    }
}

// ---- Globals

namespace {
// Declared ahead because the fork handler in G() needs it, while its body uses the thread-local
// holder defined further down.
void ForkChildReset();
}

// The state is built on the first call, and other threads arriving meanwhile wait for it. Nothing
// in the initialiser may call G() or LockState() directly, because re-entering a static's
// initialisation is undefined; the fork handlers may, as they run later.
Globals& G() {
    // Never destroyed: threads still running while the process exits find it intact.
    static Globals* globals = [] {
        auto* g = new Globals;
        auto desktop = std::make_shared<Window>();
        // Handles are handed out in steps of two: the desktop gets 0x10010 and the next one is
        // 0x10012.
        desktop->hwnd = reinterpret_cast<HWND>(g->nextHandle);
        g->nextHandle += 2;
        desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        // The size the headless backend reports. DisplaySetBackend and DisplayScreenSizeChanged
        // replace it with that of the real screen.
        desktop->rcWindow = desktop->rcClient = RECT{0, 0, 1280, 1024};
        desktop->created = true;
        auto cls = std::make_shared<WindowClass>();
        cls->name = u"#32769";
        cls->system = true;
        cls->proc = DefWindowProcW;
        // A class background may be a system colour index plus one in place of a brush; the added
        // one keeps index 0 distinct from a null brush.
        cls->background = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_DESKTOP + 1));
        desktop->cls = cls;
        desktop->proc = DefWindowProcW;
        g->desktop = desktop->hwnd;
        g->windows.emplace(desktop->hwnd, desktop);
        g->lazyClasses.emplace_back(u"MDIClient", RegisterMdiClientClass);
        // A forked child starts with the state consistent (no other thread holds the lock at the fork) and
        // without the parent's windows and queues, which belong to the parent's threads.
        pthread_atfork([] { G().mutex.lock(); }, [] { G().mutex.unlock(); },
                       [] {
                           // The child has a copy of the mutex as locked by the forking thread,
                           // and that thread is the only one it has. It can therefore unlock it
                           // and reset the state without holding it.
                           G().mutex.unlock();
                           ForkChildReset();
                       });
        return g;
    }();
    return *globals;
}

std::uint64_t Now() {
    Globals& g = G();
    // Pairs with the release stores in DisplayUseTestClock, which set the time before the flag:
    // whoever sees the flag on also sees the starting time.
    if (g.testClockOn.load(std::memory_order_acquire)) {
        return g.testNow.load(std::memory_order_acquire);
    }
    return GetTickCount64();
}

namespace {

// Only the name and the screen size are its own; everything else comes from the do-nothing
// defaults of DisplayBackend.
class HeadlessBackend final : public DisplayBackend {
public:
    const char* Name() const override { return "headless"; }
    SIZE ScreenSize() override { return SIZE{1280, 1024}; }
};

// Ties a thread's queue to the life of the thread: the destructor of the thread-local instance
// runs as the thread ends. The queue is shared with Globals::threads.
struct ThreadHolder {
    std::shared_ptr<ThreadQueue> queue;
    ~ThreadHolder();
};

thread_local ThreadHolder tlsQueue;

void ForkChildReset() {
    Globals& g = G();
    // Held by its own reference, so that clearing the map does not destroy the desktop before it
    // is put back.
    std::shared_ptr<Window> desktop = g.windows[g.desktop];
    desktop->children.clear();
    g.windows.clear();
    g.windows.emplace(g.desktop, desktop);
    g.threads.clear();
    g.capture = nullptr;
    g.foreground = nullptr;
    g.lockedWindow = nullptr;
    g.hooks.clear();
    // The windows were dropped without the usual per-window bookkeeping, so the counts are reset
    // by hand.
    for (auto& cls : g.classes) {
        cls->windows = 0;
    }
    // The child's thread gets a new queue, with its own thread id and descriptor, the next time
    // CurrentQueueLocked runs.
    tlsQueue.queue.reset();
}

// The thread is ending: its windows go without messages (nothing can run their procedures any more), and
// threads waiting for answers from it are released with 0.
ThreadHolder::~ThreadHolder() {
    // A thread that never asked for a queue has nothing registered to undo.
    if (!queue) {
        return;
    }
    std::vector<HWND> gone;
    {
        Lock lock = LockState();
        Globals& g = G();
        queue->alive = false;
        for (auto& sent : queue->incoming) {
            // The result keeps its initial 0, which is what the waiting sender gets. Notifications
            // have no sender to wake.
            sent->done = true;
            if (sent->sender) {
                WakeLocked(*sent->sender, 0);
            }
        }
        queue->incoming.clear();
        for (auto& [hwnd, w] : g.windows) {
            if (w->tid == queue->tid && hwnd != g.desktop) {
                gone.push_back(hwnd);
            }
        }
        // All the windows are unlinked before any is erased, so a parent that is going too can
        // still be found and OnWindowGone runs while the handles still resolve.
        for (HWND hwnd : gone) {
            auto it = g.windows.find(hwnd);
            if (it == g.windows.end()) {
                continue;
            }
            Window& w = *it->second;
            if (Window* parent = FindQuietLocked(w.parent)) {
                auto& siblings = parent->children;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
            }
            if (w.cls) {
                --w.cls->windows;
            }
            OnWindowGone(hwnd);
        }
        for (HWND hwnd : gone) {
            g.windows.erase(hwnd);
        }
        // Drops the table's reference; the holder's own keeps the queue valid until this
        // destructor is done.
        g.threads.erase(queue->tid);
    }
    // The lock has been released by now, as backend calls require. The handles collected in gone
    // outlive the erased windows.
    for (HWND hwnd : gone) {
        Backend().WindowDestroyed(hwnd);
    }
    if (!gone.empty()) {
        RendezvousUpdate();
    }
}

} // namespace

DisplayBackend& Backend() {
    Globals& g = G();
    static std::once_flag once;
    // Settles the backend once: headless if none is installed by the first call. Later calls only
    // return what is there, so this never replaces a backend set through DisplaySetBackend.
    std::call_once(once, [&g] {
        if (!g.backend) {
            g.backend = std::make_unique<HeadlessBackend>();
            SIZE s = g.backend->ScreenSize();
            GdiSetScreenSize(s.cx, s.cy);
        }
    });
    return *g.backend;
}

// ---- Lookups

Window* FindQuietLocked(HWND hwnd) {
    if (!hwnd) {
        return nullptr;
    }
    Globals& g = G();
    auto it = g.windows.find(hwnd);
    // The pointer is borrowed from the map and holds only while the lock does. Use
    // FindSharedLocked to keep a window beyond that.
    return it == g.windows.end() ? nullptr : it->second.get();
}

Window* FindLocked(HWND hwnd) {
    Window* w = FindQuietLocked(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return w;
}

Window* FindOwnLocked(HWND hwnd) {
    Window* w = FindLocked(hwnd);
    if (w && w->tid != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return w;
}

std::shared_ptr<Window> FindSharedLocked(HWND hwnd) {
    Globals& g = G();
    auto it = hwnd ? g.windows.find(hwnd) : g.windows.end();
    if (it == g.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return it->second;
}

// False for the desktop itself, whose parent is null.
bool IsTopLevelLocked(const Window& w) {
    return w.parent == G().desktop;
}

HWND TopLevelOfLocked(HWND hwnd) {
    Globals& g = G();
    Window* w = FindQuietLocked(hwnd);
    // Climbs until the parent is the desktop. The desktop's own handle answers itself, and a
    // parent that can no longer be found ends the climb at the last window reached.
    while (w && w->parent && w->parent != g.desktop) {
        Window* p = FindQuietLocked(w->parent);
        if (!p) {
            break;
        }
        w = p;
    }
    return w ? w->hwnd : nullptr;
}

bool IsVisibleLocked(HWND hwnd) {
    Globals& g = G();
    Window* w = FindQuietLocked(hwnd);
    if (!w) {
        return false;
    }
    // The climb must arrive at the desktop to count as visible. A broken parent chain leaves w
    // null and answers false, and the desktop's own style is not tested.
    while (w && w->hwnd != g.desktop) {
        if (!(w->style & WS_VISIBLE)) {
            return false;
        }
        w = FindQuietLocked(w->parent);
    }
    return w != nullptr;
}

// The comparison starts with the parent, so a window is not its own descendant.
bool IsDescendantLocked(HWND ancestor, HWND hwnd) {
    Window* w = FindQuietLocked(hwnd);
    while (w && w->parent) {
        if (w->parent == ancestor) {
            return true;
        }
        w = FindQuietLocked(w->parent);
    }
    return false;
}

namespace {
// A point in the window's parent's client coordinates, in screen coordinates: each ancestor below the
// desktop adds its client origin.
POINT ParentToScreenLocked(const Window& w, POINT pt) {
    const Window* p = FindQuietLocked(w.parent);
    // The desktop is the one window with a null parent, so the climb stops before adding its
    // origin. A point at 10,20 in a top-level window whose client area starts at 100,130 comes out
    // as 110,150.
    while (p && p->parent) {
        pt.x += p->rcClient.left;
        pt.y += p->rcClient.top;
        p = FindQuietLocked(p->parent);
    }
    return pt;
}
} // namespace

POINT ClientOriginScreenLocked(const Window& w) {
    return ParentToScreenLocked(w, POINT{w.rcClient.left, w.rcClient.top});
}

// rcWindow and rcClient share the parent's coordinates, so both origins take the same climb and
// differ only in the corner they start from.
POINT WindowOriginScreenLocked(const Window& w) {
    return ParentToScreenLocked(w, POINT{w.rcWindow.left, w.rcWindow.top});
}

RECT WindowRectScreenLocked(const Window& w) {
    POINT o = WindowOriginScreenLocked(w);
    // Only the origin is translated and the size is carried over: a window from 10,20 to 60,50
    // whose origin lands at 110,150 gives 110,150 to 160,180.
    return RECT{o.x, o.y, o.x + (w.rcWindow.right - w.rcWindow.left),
                o.y + (w.rcWindow.bottom - w.rcWindow.top)};
}

RECT ClientRectScreenLocked(const Window& w) {
    POINT o = ClientOriginScreenLocked(w);
    return RECT{o.x, o.y, o.x + (w.rcClient.right - w.rcClient.left),
                o.y + (w.rcClient.bottom - w.rcClient.top)};
}

// ---- Queues

ThreadQueue& CurrentQueueLocked() {
    // A thread's queue is made on first use and registered in both places: the table lets other
    // threads find it, and the thread-local holder removes it at thread end.
    if (!tlsQueue.queue) {
        auto q = std::make_shared<ThreadQueue>();
        q->tid = GetCurrentThreadId();
        G().threads[q->tid] = q;
        tlsQueue.queue = q;
    }
    return *tlsQueue.queue;
}

std::shared_ptr<ThreadQueue> QueueOfLocked(DWORD tid) {
    Globals& g = G();
    auto it = g.threads.find(tid);
    if (it != g.threads.end()) {
        return it->second;
    }
    // Only the calling thread can be given a queue here, because the holder is thread-local.
    // Another thread that has none yet answers null.
    if (tid == GetCurrentThreadId()) {
        CurrentQueueLocked();
        return tlsQueue.queue;
    }
    return nullptr;
}

void WakeLocked(ThreadQueue& q, UINT bits) {
    // The bits are gathered even when a wake is already pending, so several changes can share one
    // write to the descriptor.
    q.changeBits |= bits;
    if (q.wakeWritten) {
        return;
    }
    std::uint64_t one = 1;
    // The flag is set only if all eight bytes went out; after a failed write the next wake tries
    // again.
    q.wakeWritten = write(q.wakeFd, &one, sizeof one) == sizeof one;
}

void WakeAfterUnlock(Lock& lock, const std::shared_ptr<ThreadQueue>& q, UINT bits) {
    q->changeBits |= bits;
    if (q->wakeWritten) {
        lock.unlock();
        return;
    }
    // Claimed under the lock, written after it: a drain meanwhile leaves the claim standing (DrainLocked).
    q->wakeWritten = true;
    lock.unlock();
    std::uint64_t one = 1;
    // A failed write takes the claim back, under the lock, since otherwise later wakes would be
    // skipped for one that never came. The lock is free on return either way, and the caller's
    // shared pointer keeps the descriptor open meanwhile.
    if (write(q->wakeFd, &one, sizeof one) != sizeof one) {
        lock.lock();
        q->wakeWritten = false;
        lock.unlock();
    }
}

std::u16string Upper(std::u16string_view text) {
    std::u16string out(text);
    for (char16_t& c : out) {
        // ASCII is mapped by hand and so does not depend on the C locale; other units go through
        // towupper, which does. Units are converted one by one, so the length never changes.
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z') {
                c = static_cast<char16_t>(c - u'a' + u'A');
            }
        } else {
            c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(c)));
        }
    }
    return out;
}

} // namespace display_detail

using namespace display_detail;

// ---- Backend defaults

RECT DisplayBackend::WorkArea() {
    SIZE s = ScreenSize();
    return RECT{0, 0, s.cx, s.cy};
}
// These defaults do nothing, so a backend overrides only the events it cares about.
void DisplayBackend::WindowCreated(HWND, const RECT&, DWORD, DWORD) {}
void DisplayBackend::WindowDestroyed(HWND) {}
void DisplayBackend::WindowMoved(HWND, const RECT&) {}
void DisplayBackend::WindowShown(HWND, int) {}
void DisplayBackend::WindowTextChanged(HWND, const std::u16string&) {}
void DisplayBackend::WindowStyleChanged(HWND, DWORD, DWORD) {}
void DisplayBackend::WindowSizeLimits(HWND, SIZE) {}
void DisplayBackend::WindowActivated(HWND) {}
void DisplayBackend::WindowFlashed(HWND, bool) {}
void DisplayBackend::Present(HWND, cairo_surface_t*, std::span<const RECT>) {}
void DisplayBackend::PresentScreen(cairo_surface_t*, cairo_surface_t*, const RECT&) {}
bool DisplayBackend::BeginMoveSize(HWND, int) {
    return false;
}
void DisplayBackend::CursorChanged(HCURSOR) {}
void DisplayBackend::CursorMoved(POINT) {}
void DisplayBackend::CaptureChanged(HWND) {}
int DisplayBackend::EventFd() {
    return -1;
}
void DisplayBackend::PumpEvents() {}

bool DisplayBackend::DesktopFrameFor(DWORD, bool, RECT*) {
    return false;
}

void DisplaySetBackend(std::unique_ptr<DisplayBackend> backend) {
    if (!backend) {
        return;
    }
    Globals& g = G();
    Lock lock = LockState();
    // The desktop takes the new screen's size under the same lock that swaps the backend, so no
    // other holder of the lock sees one without the other.
    g.backend = std::move(backend);
    SIZE s = g.backend->ScreenSize();
    if (Window* desktop = FindQuietLocked(g.desktop)) {
        desktop->rcWindow = desktop->rcClient = RECT{0, 0, s.cx, s.cy};
    }
    // Dropped by hand because the calls below must run without it; s is a copy and stays usable.
    lock.unlock();
    Backend(); // settles the once-flag so that the installed backend stays
    GdiSetScreenSize(s.cx, s.cy);
}

DisplayBackend& DisplayGetBackend() {
    return Backend();
}

void DisplayScreenSizeChanged() {
    // Asked before the core's lock is taken: a backend answers under a lock of its own.
    const SIZE s = Backend().ScreenSize();
    {
        Lock lock = LockState();
        if (Window* desktop = FindQuietLocked(G().desktop)) {
            desktop->rcWindow = desktop->rcClient = RECT{0, 0, s.cx, s.cy};
            desktop->surface.reset(); // made again, of the new size, when the screen is next drawn on
        }
    }
    GdiSetScreenSize(s.cx, s.cy);
}

bool DisplayHeadlessRequested() {
    const char* value = std::getenv("DOLIVA_DISPLAY");
    // Only the exact lower-case value counts; an unset variable answers false.
    return value && std::strcmp(value, "headless") == 0;
}

namespace {

// Allocated and never freed, like the handler below, so a loss reported while the process exits
// still finds them.
std::mutex& LostHandlerMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::function<void()>& LostHandler() {
    static auto* handler = new std::function<void()>;
    return *handler;
}

// A loss reported before any handler was installed (the display can go while the program still starts).
bool g_lostUnhandled = false;

} // namespace

void DisplaySetConnectionLostHandler(std::function<void()> handler) {
    std::unique_lock lock(LostHandlerMutex());
    LostHandler() = handler;
    // The flag is consumed only when there is a handler to tell. Installing an empty one leaves an
    // early loss recorded for the next. The mutex guards the flag as well as the handler.
    const bool tellNow = handler && std::exchange(g_lostUnhandled, false);
    // Released before the call, so a handler may itself install another without deadlocking.
    lock.unlock();
    if (tellNow) {
        handler();
    }
}

void DisplayReportConnectionLost() {
    DisplaySetMessageBoxResponder({});
    std::function<void()> handler;
    {
        std::lock_guard lock(LostHandlerMutex());
        // Copied under the mutex and called after it, so replacing the handler meanwhile does not
        // destroy the one that is running.
        handler = LostHandler();
        g_lostUnhandled = !handler;
    }
    if (handler) {
        handler();
    }
}

void DisplayUseTestClock(std::uint64_t start) {
    Globals& g = G();
    // The time goes in before the flag, so a reader never sees the test clock on with an older
    // time.
    g.testNow.store(start, std::memory_order_release);
    g.testClockOn.store(true, std::memory_order_release);
}

void DisplayAdvanceTestClock(std::uint64_t milliseconds) {
    Globals& g = G();
    // The clock moves before any thread is woken, so a woken thread reads the new time: a start of
    // 1000 advanced by 530 reads 1530. The wakes carry no change bits, as only the time has
    // changed.
    g.testNow.fetch_add(milliseconds, std::memory_order_acq_rel);
    Lock lock = LockState();
    for (auto& [tid, q] : g.threads) {
        WakeLocked(*q, 0);
    }
}

void DisplayUseRealClock() {
    G().testClockOn.store(false, std::memory_order_release);
}

std::uint64_t DisplayNow() {
    return Now();
}

void DisplaySetMenuBarHooks(DisplayMenuBarHooks hooks) {
    Lock lock = LockState();
    G().menuHooks = std::move(hooks);
}
