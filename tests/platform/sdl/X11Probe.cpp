/*
 * Inspects and provokes SDL windows from the X11 side, playing by turns the window manager,
 * another client and the user's hands. Questions and messages about an SDL window go over SDL's
 * own connection, which Info takes from the window; acts that must come from someone else open a
 * second connection. Where a manager or a server grab is played over time, one call returns an
 * opaque pointer that owns the connection or thread, later calls take it, and a last call frees
 * it, after which it must not be used. XSync after a request makes the server process it, errors
 * included, before the code goes on.
 */
#include "tests/platform/sdl/X11Probe.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <thread>

namespace x11probe {
namespace {

// SDL checks the version in the struct before filling it, so it is set first. The x11 part of the
// union means something only when the subsystem is X11; for a null window or another video driver
// the answer is false and callers return their empty value.
bool Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

// Provokes an X error on SDL's own connection: the event goes to a window id that was valid a
// moment ago. The final sync brings the error to the process's handler before this returns.
void SendToDestroyedWindow(SDL_Window* anyWindow) {
    SDL_SysWMinfo info;
    if (!Info(anyWindow, info)) {
        return;
    }
    Display* display = info.info.x11.display;
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    // A client message must have format 8, 16 or 32; with another the server would object to the
    // event rather than to the window.
    event.xclient.format = 8;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
}

// Destroys the window over a second connection, so SDL still holds its id and learns of the loss
// only from the server. Without a reachable display nothing happens.
void DestroyElsewhere(unsigned long xwindow) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) {
        return;
    }
    XDestroyWindow(other, xwindow);
    XSync(other, False);
    XCloseDisplay(other);
}

// With a window manager running, the request is redirected to it, so on return the server has the
// request but the size may not have changed yet. Width and height must be above zero, as X refuses
// an empty window.
void ResizeElsewhere(unsigned long xwindow, int width, int height) {
    Display* other = XOpenDisplay(nullptr);
    if (!other) {
        return;
    }
    XResizeWindow(other, xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XSync(other, False);
    XCloseDisplay(other);
}

// Makes SDL's connection use a dead window id, made by that connection or by another client. With
// `query` the request has a reply, so the error arrives while Xlib waits for it; without, the
// request has none and the error surfaces at the final sync.
void TouchDestroyedWindow(SDL_Window* anyWindow, bool othersWindow, bool query) {
    SDL_SysWMinfo info;
    if (!Info(anyWindow, info)) {
        return;
    }
    Display* display = info.info.x11.display;
    // DisplayString leads to the server SDL is connected to, whatever DISPLAY says by now.
    Display* other = othersWindow ? XOpenDisplay(DisplayString(display)) : display;
    if (!other) {
        return;
    }
    const ::Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(other, gone);
    // Requests of two connections have no order between them; without this sync SDL's request
    // could reach the server while the window still lives.
    XSync(other, False);
    if (other != display) {
        XCloseDisplay(other);
    }
    if (query) {
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, gone, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    } else {
        // Xlib takes format 32 items as longs, even where a long has 64 bits.
        const long value = 1;
        XChangeProperty(display, gone, XA_WM_NAME, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
    }
    XSync(display, False);
}

// Plays a reparenting window manager on a thread of its own. Only `stop` and `frames` are shared
// while it runs, hence atomic; `window` is set before the thread starts and not changed after.
struct Reframer {
    unsigned long window = 0;
    std::atomic<bool> stop{false};
    std::atomic<int> frames{0};
    std::thread thread;

    void Run(Display* display) {
        const ::Window root = DefaultRootWindow(display);
        // The flag is read only between rounds, so the window is always back on the root when the
        // loop ends.
        while (!stop) {
            const ::Window frame = XCreateSimpleWindow(display, root, 50, 50, 600, 500, 0, 0, 0);
            XReparentWindow(display, window, frame, 5, 25);
            XSync(display, False);
            // The window leaves the frame before the frame is destroyed, since destroying a parent
            // destroys its children too. It stays in place on the screen: frame at 50,50 plus
            // offset 5,25 gives 55,75.
            XReparentWindow(display, window, root, 55, 75);
            XDestroyWindow(display, frame);
            XSync(display, False);
            ++frames;
        }
        XCloseDisplay(display);
    }
};

// Returns a Reframer to be ended by StopReframing, or null when no display opens. The connection
// passes to the thread, which alone uses and closes it.
void* ReframeOverAndOver(unsigned long xwindow) {
    // Connected before the thread starts: the manager is at work once this answers.
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    auto* reframer = new Reframer;
    reframer->window = xwindow;
    reframer->thread = std::thread([reframer, display] { reframer->Run(display); });
    return reframer;
}

// Counts finished rounds and may be called while the thread works, but not after StopReframing has
// deleted the manager.
int FramesSoFar(void* manager) {
    return manager ? static_cast<Reframer*>(manager)->frames.load() : 0;
}

int StopReframing(void* manager) {
    auto* reframer = static_cast<Reframer*>(manager);
    if (!reframer) {
        return 0;
    }
    reframer->stop = true;
    // The thread uses the object until it ends, so it is joined before the delete; the count read
    // after the join is final.
    reframer->thread.join();
    const int frames = reframer->frames;
    delete reframer;
    return frames;
}

// Window ids can be compared because both windows belong to the same server. A window without the
// hint gives false.
bool IsTransientFor(SDL_Window* window, SDL_Window* owner) {
    SDL_SysWMinfo info;
    SDL_SysWMinfo ownerInfo;
    if (!Info(window, info) || !Info(owner, ownerInfo)) {
        return false;
    }
    ::Window transientFor = 0;
    return XGetTransientForHint(info.info.x11.display, info.info.x11.window, &transientFor) &&
           transientFor == ownerInfo.info.x11.window;
}

// Gives the type atoms' names in the property's order, separated by spaces; empty when the
// property is absent. At most 16 atoms are read.
std::string WindowType(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!Info(window, info)) {
        return {};
    }
    Display* display = info.info.x11.display;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string names;
    // Success is also returned for a property that does not exist, and then there is no data; both
    // must be checked.
    if (XGetWindowProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                           0, 16, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i) {
            char* name = XGetAtomName(display, atoms[i]);
            names += (names.empty() ? "" : " ") + std::string(name ? name : "?");
            XFree(name);
        }
        XFree(data);
    }
    return names;
}

unsigned long XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    return Info(window, info) ? info.info.x11.window : 0;
}

namespace {

// A property of 32-bit items, as longs.
std::vector<long> Property(Display* display, ::Window window, const char* name, Atom type) {
    std::vector<long> items;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // Reads at most 1024 items. A property of another type than the one asked for yields no items,
    // though its buffer may still need freeing.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type, &actual,
                           &format, &count, &after, &data) == Success &&
        data) {
        // Xlib hands 32-bit items over as longs, but packs 8 and 16-bit ones as chars and shorts;
        // reading those as longs would run past the buffer.
        if (format == 32) {
            const auto* values = reinterpret_cast<const long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

} // namespace

// The type is left open because this property is not of a predefined X type. Empty means no hints
// or no X11 window.
std::vector<long> MotifHints(SDL_Window* window) {
    SDL_SysWMinfo info;
    return Info(window, info) ? Property(info.info.x11.display, info.info.x11.window, "_MOTIF_WM_HINTS",
                                         AnyPropertyType)
                              : std::vector<long>{};
}

// Tells what the property holds at this moment; a manager answers requests such as Maximize in its
// own time, so a test may have to ask again.
std::string WindowState(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!Info(window, info)) {
        return {};
    }
    std::string names;
    for (long atom : Property(info.info.x11.display, info.info.x11.window, "_NET_WM_STATE", XA_ATOM)) {
        char* name = XGetAtomName(info.info.x11.display, static_cast<Atom>(atom));
        names += (names.empty() ? "" : " ") + std::string(name ? name : "?");
        XFree(name);
    }
    return names;
}

bool OverrideRedirect(SDL_Window* window) {
    SDL_SysWMinfo info;
    XWindowAttributes attributes{};
    return Info(window, info) && XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
           attributes.override_redirect;
}

// True only if the window and all its ancestors are mapped: a mapped window inside an unmapped
// frame is not viewable.
bool Viewable(SDL_Window* window) {
    SDL_SysWMinfo info;
    XWindowAttributes attributes{};
    return Info(window, info) && XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) &&
           attributes.map_state == IsViewable;
}

// Returns the pixels row by row, so the one at column c of row r is at r * width + c. The
// rectangle is in the window's own coordinates; XGetImage fails for a window that is not viewable.
std::vector<unsigned> ReadPixels(SDL_Window* window, int x, int y, int width, int height) {
    SDL_SysWMinfo info;
    std::vector<unsigned> pixels;
    if (!Info(window, info)) {
        return pixels;
    }
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        return pixels;
    }
    pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Keeps the low 24 bits, dropping an alpha or padding byte: 0xFF102030 becomes
            // 0x102030.
            pixels.push_back(static_cast<unsigned>(XGetPixel(image, column, row) & 0xFFFFFF));
        }
    }
    XDestroyImage(image);
    return pixels;
}

int Depth(SDL_Window* window) {
    SDL_SysWMinfo info;
    XWindowAttributes attributes{};
    return Info(window, info) &&
                   XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)
               ? attributes.depth
               : 0;
}

// Climbs from the window to the ancestor that is the root's direct child and gives its edges,
// right and bottom exclusive. On false the outputs are left untouched.
bool ManagerFrame(SDL_Window* window, int* left, int* top, int* right, int* bottom) {
    SDL_SysWMinfo info;
    if (!Info(window, info)) {
        return false;
    }
    Display* display = info.info.x11.display;
    ::Window frame = info.info.x11.window;
    for (;;) {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, frame, &root, &parent, &children, &count)) {
            return false;
        }
        // Only the parent is wanted, but XQueryTree allocates the list of children as well.
        if (children) {
            XFree(children);
        }
        if (parent == root) {
            break;
        }
        frame = parent;
    }
    if (frame == info.info.x11.window) {
        return false; // not reparented: no frame
    }
    // The frame's parent is the root, so its x and y are screen positions. The border lies outside
    // the width: x 100, width 600 and border 2 give a right edge of 704.
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, frame, &attributes)) {
        return false;
    }
    *left = attributes.x;
    *top = attributes.y;
    *right = attributes.x + attributes.width + 2 * attributes.border_width;
    *bottom = attributes.y + attributes.height + 2 * attributes.border_width;
    return true;
}

// The window only lends its connection; the list is read from the root, where the manager keeps
// it. Empty if no manager publishes one.
std::vector<unsigned long> ClientList(SDL_Window* anyWindow) {
    SDL_SysWMinfo info;
    std::vector<unsigned long> windows;
    if (Info(anyWindow, info)) {
        Display* display = info.info.x11.display;
        for (long w : Property(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
            windows.push_back(static_cast<unsigned long>(w));
        }
    }
    return windows;
}

// Zero stands both for a missing property and for a manager that says no window is active.
unsigned long ActiveWindow(SDL_Window* anyWindow) {
    SDL_SysWMinfo info;
    if (!Info(anyWindow, info)) {
        return 0;
    }
    Display* display = info.info.x11.display;
    const std::vector<long> active = Property(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : static_cast<unsigned long>(active.front());
}

namespace {

// Sends a client message about the window, of the type named, with the data given (the rest zero): to the
// window itself, or to the root window for the window manager.
void SendAbout(SDL_Window* window, const char* type, std::initializer_list<long> data, bool toManager) {
    SDL_SysWMinfo info;
    if (!Info(window, info)) {
        return;
    }
    Display* display = info.info.x11.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = info.info.x11.window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    // A format 32 message holds five longs, so callers may give no more than five values.
    int i = 0;
    for (long value : data) {
        event.xclient.data.l[i++] = value;
    }
    // Sent to the root with these masks, the event reaches the client that manages the root's
    // children. With no mask, below, it goes to the client that created the window, which is SDL
    // itself.
    if (toManager) {
        XSendEvent(display, DefaultRootWindow(display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XSendEvent(display, info.info.x11.window, False, NoEventMask, &event);
    }
    // The message is sent off but nothing waits for its effect; callers have to await that
    // themselves.
    XFlush(display);
}

long AtomOf(SDL_Window* window, const char* name) {
    SDL_SysWMinfo info;
    return Info(window, info) ? static_cast<long>(XInternAtom(info.info.x11.display, name, False)) : 0;
}

} // namespace

// Asks as a manager's close button does: the window is not destroyed, the program receives the
// request and decides.
void AskToClose(SDL_Window* window) {
    SendAbout(window, "WM_PROTOCOLS", {AtomOf(window, "WM_DELETE_WINDOW"), CurrentTime}, false);
}

// Undoes Maximize: the leading 0 removes both states in one message, and the closing 1 names the
// application as the asker.
void AskToRestore(SDL_Window* window) {
    SendAbout(window, "_NET_WM_STATE",
              {0, AtomOf(window, "_NET_WM_STATE_MAXIMIZED_VERT"),
               AtomOf(window, "_NET_WM_STATE_MAXIMIZED_HORZ"), 1},
              true);
}

// The 2 presents the request as the user's, as in Maximize, not the application's own.
void AskToActivate(SDL_Window* window) {
    SendAbout(window, "_NET_ACTIVE_WINDOW", {2, CurrentTime}, true);
}

// Looks ten times a second for the property a running manager sets on the root: 3 seconds give up
// to 30 looks, 0 seconds none and so false.
bool WaitForWindowManager(int seconds) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    bool running = false;
    for (int tenth = 0; tenth < seconds * 10 && !running; ++tenth) {
        running = !Property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
        if (!running) {
            usleep(100000);
        }
    }
    XCloseDisplay(display);
    return running;
}

// XIconifyWindow only asks the window manager through a message to the root; without a manager the
// window stays as it is.
void Iconify(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (Info(window, info)) {
        Display* display = info.info.x11.display;
        XIconifyWindow(display, info.info.x11.window, DefaultScreen(display));
        XFlush(display);
    }
}

void Maximize(SDL_Window* window) {
    // Added (1), both ways, asked for by the user (2) as the manager's own button does.
    SendAbout(window, "_NET_WM_STATE",
              {1, AtomOf(window, "_NET_WM_STATE_MAXIMIZED_VERT"),
               AtomOf(window, "_NET_WM_STATE_MAXIMIZED_HORZ"), 2},
              true);
}

// Until LetServerGo, the server handles no other connection's requests, so an SDL call that waits
// for a reply blocks. The sync ensures the grab holds on return. Null when no display opens, and
// then there is nothing to let go.
void* HoldServer() {
    Display* display = XOpenDisplay(nullptr);
    if (display) {
        XGrabServer(display);
        XSync(display, False);
    }
    return display;
}

void LetServerGo(void* hold) {
    auto* display = static_cast<Display*>(hold);
    XUngrabServer(display);
    XCloseDisplay(display);
}

// Takes the manager's place without doing its work: from now on, mapping an ordinary top-level
// window only sends a MapRequest here, and the window stays unmapped until this connection maps
// it.
void* IgnoreMapRequests() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return nullptr;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
    XWindowAttributes root{};
    XGetWindowAttributes(display, DefaultRootWindow(display), &root);
    // Only one client at a time may redirect the root's children. The selection itself reports
    // nothing, so the mask is read back; if the bit is missing, another manager has the role.
    if (!(root.your_event_mask & SubstructureRedirectMask)) {
        XCloseDisplay(display);
        return nullptr;
    }
    return display;
}

// Answers the map requests still queued, then gives up the manager's role by closing. Requests
// already taken by AwaitActivationAsked or MapWhenAsked are no longer in the queue.
void MapRequestedAndLetGo(void* manager) {
    auto* display = static_cast<Display*>(manager);
    // Brings in the events the server has already sent, so that the loop sees them.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event{};
        XNextEvent(display, &event);
        if (event.type == MapRequest) {
            XMapWindow(display, event.xmaprequest.window);
        }
    }
    XSync(display, False);
    XCloseDisplay(display);
}

// Replaces the whole state list, so any other state the window had is gone from the property.
void SayHidden(void* manager, unsigned long xwindow) {
    auto* display = static_cast<Display*>(manager);
    const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    XChangeProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&hidden), 1);
    XSync(display, False);
}

// The window is unmapped behind SDL's back; while the manager's role is held, mapping it again
// needs a new MapRequest.
void UnmapAsManager(void* manager, unsigned long xwindow) {
    auto* display = static_cast<Display*>(manager);
    XUnmapWindow(display, xwindow);
    XSync(display, False);
}

namespace {

// The manager's events until one that `wanted` takes, or `seconds` pass; whether one came.
bool AwaitManagerEvent(Display* display, int seconds, const std::function<bool(const XEvent&)>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            // Events that are not wanted are dropped for good: a MapRequest that comes while an
            // activation is awaited will not be found by a later MapWhenAsked.
            if (wanted(event)) {
                return true;
            }
        }
        // XPending has emptied the queue and flushed the output, so sleeping on the socket misses
        // nothing. The 50 ms limit bounds how far the deadline can be overrun.
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 50);
    }
    return false;
}

} // namespace

// Sees the request because such messages go to the root with the redirect mask, which this
// connection holds since IgnoreMapRequests.
bool AwaitActivationAsked(void* manager, unsigned long xwindow, int seconds) {
    auto* display = static_cast<Display*>(manager);
    const Atom active = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    return AwaitManagerEvent(display, seconds, [&](const XEvent& event) {
        return event.type == ClientMessage && event.xclient.message_type == active &&
               event.xclient.window == xwindow;
    });
}

bool MapWhenAsked(void* manager, unsigned long xwindow, int seconds) {
    auto* display = static_cast<Display*>(manager);
    const bool asked = AwaitManagerEvent(display, seconds, [&](const XEvent& event) {
        return event.type == MapRequest && event.xmaprequest.window == xwindow;
    });
    if (asked) {
        // Clears the state, such as the hidden one from SayHidden, before mapping, so the window
        // does not appear still marked hidden.
        XDeleteProperty(display, xwindow, XInternAtom(display, "_NET_WM_STATE", False));
        XMapWindow(display, xwindow);
        XSync(display, False);
    }
    return asked;
}

// With the focus on None, keys typed reach no window until someone sets the focus again.
void DropFocus(SDL_Window* anyWindow) {
    SDL_SysWMinfo info;
    if (Info(anyWindow, info)) {
        Display* display = info.info.x11.display;
        XSetInputFocus(display, None, RevertToNone, CurrentTime);
        XSync(display, False);
    }
}

namespace {

// Takes a position on the root and translates it for the window. The event goes straight to the
// window and is marked as sent by a client; the server's own button state does not change.
void SendProbeButton(Display* display, ::Window window, int type, int x, int y) {
    ::Window child = 0;
    int wx = 0;
    int wy = 0;
    XTranslateCoordinates(display, DefaultRootWindow(display), window, x, y, &wx, &wy, &child);
    XEvent event{};
    event.xbutton.type = type;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.time = CurrentTime;
    event.xbutton.x = wx;
    event.xbutton.y = wy;
    event.xbutton.x_root = x;
    event.xbutton.y_root = y;
    // The state tells which buttons were down just before the event: none for the press, the first
    // for its release.
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

} // namespace

// Only the pointer's moves are real here; press and release are events sent to the window. The
// pauses give the program time to take in the press before the moves, and the moves before the
// release.
void DragPointer(unsigned long xwindow, int fromX, int fromY, int toX, int toY, int steps) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return;
    }
    const ::Window root = DefaultRootWindow(display);
    XWarpPointer(display, 0, root, 0, 0, 0, 0, fromX, fromY);
    XSync(display, False);
    usleep(50000);
    SendProbeButton(display, xwindow, ButtonPress, fromX, fromY);
    usleep(100000);
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing keeps the steps even in integers and ends exactly on the
        // target: 100 to 200 in 4 steps gives 125, 150, 175, 200.
        XWarpPointer(display, 0, root, 0, 0, 0, 0, fromX + (toX - fromX) * i / steps,
                     fromY + (toY - fromY) * i / steps);
        XSync(display, False);
        usleep(500); // quicker than the window can follow
    }
    usleep(100000);
    SendProbeButton(display, xwindow, ButtonRelease, toX, toY);
    XCloseDisplay(display);
}

namespace {

// The keys named pressed in order (`down`), released in the opposite order (`up`), or both.
bool FakeKeys(const std::vector<std::string>& keys, bool down, bool up) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    std::vector<KeyCode> codes;
    for (const std::string& key : keys) {
        const KeySym symbol = XStringToKeysym(key.c_str());
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
        if (code) {
            codes.push_back(code);
        }
    }
    // A name that is unknown or has no key on this keyboard leaves `codes` shorter than `keys`;
    // then nothing is typed at all, rather than part of a chord.
    const bool typed = codes.size() == keys.size() && XTestQueryExtension(display, &event, &error, &major, &minor);
    if (typed) {
        for (KeyCode code : codes) {
            if (down) {
                XTestFakeKeyEvent(display, code, True, CurrentTime);
            }
        }
        // The last key pressed goes up first, so modifiers named first are held until the end.
        for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
            if (up) {
                XTestFakeKeyEvent(display, *it, False, CurrentTime);
            }
        }
        XSync(display, False);
    }
    XCloseDisplay(display);
    return typed;
}

} // namespace

// Keys go by keysym name, modifiers first, such as Control_L then c. No Shift is added: "A"
// presses the same key as "a" unless a Shift is named too.
bool TypeChord(const std::vector<std::string>& keys) {
    return FakeKeys(keys, true, true);
}

// A key pressed here stays down after the connection closes, so a call with `down` false must
// follow.
bool PressKey(const std::string& key, bool down) {
    return FakeKeys({key}, down, !down);
}

// The sign of `button` picks the act, not which button: above zero presses the first button, below
// zero releases it, zero only moves. The move comes first so the button acts at x, y. Unlike
// SendProbeButton, this passes for real input.
bool MovePointerAndButton(int x, int y, int button) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    const bool made = XTestQueryExtension(display, &event, &error, &major, &minor);
    if (made) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        if (button != 0) {
            XTestFakeButtonEvent(display, 1, button > 0 ? True : False, CurrentTime);
        }
        XSync(display, False);
    }
    XCloseDisplay(display);
    return made;
}

} // namespace x11probe
