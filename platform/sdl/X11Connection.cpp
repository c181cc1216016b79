#include "platform/sdl/X11Connection.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib's hook on an event's conversion off the wire, declared by its internal header (which would bring
// macros such as min and max into the sources after this one) with the wire's form of the event from the
// protocol's (whose names clash with the layer's).
struct _xEvent;
extern "C" Bool (*XESetWireToEvent(Display*, int, Bool (*)(Display*, XEvent*, _xEvent*)))(Display*, XEvent*,
                                                                                          _xEvent*);

namespace {

// A window's property of 32-bit items of the type named, at most `most` of them; empty when it has none.
std::vector<long> PropertyLongs(Display* display, ::Window xwindow, Atom name, Atom type, long most) {
    std::vector<long> values;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, xwindow, name, 0, most, False, type, &actual, &format, &count, &after,
                           &data) != Success) {
        return values;
    }
    if (data && format == 32) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) {
        XFree(data);
    }
    return values;
}

Display* DisplayOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

::Window XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

// One connection per process (one SDL video subsystem), so the handlers' state is the process's.
std::function<void()>& LostCallback() {
    static auto* callback = new std::function<void()>;
    return *callback;
}

// A query about a window of another client that has gone meanwhile. The window manager destroys the frame it
// put around one of the program's windows when it lets that window go (hidden, say), and SDL, moving the
// window, looks that frame up as the window's parent and then asks where it lies: nothing the program can
// order keeps the frame alive between the two, and all that is lost is the answer. A request about one of
// the connection's own windows, one that changes something, or one naming no client's window (None) is a
// fault.
bool QueryAboutAnotherClientsGoneWindow(Display* display, const XErrorEvent& error) {
    if (error.error_code != BadWindow) {
        return false;
    }
    switch (error.request_code) {
    case XCB_GET_WINDOW_ATTRIBUTES:
    case XCB_GET_GEOMETRY:
    case XCB_QUERY_TREE:
    case XCB_TRANSLATE_COORDINATES:
        break;
    default:
        return false;
    }
    // The server hands each connection a range of ids for what it makes: the bits outside the mask say whose
    // an id is. Read from what the connection kept of its setup, with no request.
    const xcb_setup_t* setup = xcb_get_setup(XGetXCBConnection(display));
    const unsigned long owner = error.resourceid & ~static_cast<unsigned long>(setup->resource_id_mask);
    return owner != 0 && owner != setup->resource_id_base;
}

// The program's windows that another client destroyed (the last few: ids are not reused soon).
std::mutex gGoneMutex;
std::vector<unsigned long>& GoneWindows() {
    static auto* gone = new std::vector<unsigned long>;
    return *gone;
}

// The program's windows that it has not let go itself (under gGoneMutex).
std::vector<unsigned long>& WatchedWindows() {
    static auto* watched = new std::vector<unsigned long>;
    return *watched;
}

void NoteGoneLocked(unsigned long xwindow) {
    constexpr std::size_t kKept = 16;
    std::vector<unsigned long>& gone = GoneWindows();
    if (std::find(gone.begin(), gone.end(), xwindow) != gone.end()) {
        return;
    }
    if (gone.size() == kKept) {
        gone.erase(gone.begin());
    }
    gone.push_back(xwindow);
}

// Xlib's conversion of a DestroyNotify off the wire, which this one wraps. It runs as the event is read, also
// while a request waits for its answer, so a window's end is known before an error about it comes.
using WireToEvent = Bool (*)(Display*, XEvent*, _xEvent*);
WireToEvent gDestroyNotifyFromWire = nullptr;

Bool NoteDestroyedFromWire(Display* display, XEvent* event, _xEvent* wire) {
    const Bool queued = gDestroyNotifyFromWire(display, event, wire);
    if (event->type == DestroyNotify) {
        std::lock_guard lock(gGoneMutex);
        std::vector<unsigned long>& watched = WatchedWindows();
        auto it = std::find(watched.begin(), watched.end(), event->xdestroywindow.window);
        if (it != watched.end()) {
            watched.erase(it);
            NoteGoneLocked(event->xdestroywindow.window);
        }
    }
    return queued;
}

bool AboutAGoneWindow(const XErrorEvent& error) {
    if (error.error_code != BadWindow && error.error_code != BadDrawable) {
        return false;
    }
    std::lock_guard lock(gGoneMutex);
    const std::vector<unsigned long>& gone = GoneWindows();
    return std::find(gone.begin(), gone.end(), error.resourceid) != gone.end();
}

// Focus given to a window that is not viewable: the server's only reason to refuse it. SDL gives a window
// the focus itself after mapping it where it finds no EWMH window manager, and a manager that has not mapped
// the window yet (or has let it go meanwhile) leaves it unviewable: the request is a race, and nothing is
// lost, as the window takes the focus when it is activated once shown.
bool FocusOnAWindowNotViewable(const XErrorEvent& error) {
    return error.error_code == BadMatch && error.request_code == XCB_SET_INPUT_FOCUS;
}

// Xlib's default ends the process from whichever thread read the error, in the middle of whatever it holds.
int ReportProtocolError(Display* display, XErrorEvent* error) {
    if (QueryAboutAnotherClientsGoneWindow(display, *error) || FocusOnAWindowNotViewable(*error) ||
        AboutAGoneWindow(*error)) {
        return 0;
    }
    char text[128] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char request[64] = {};
    const std::string major = std::to_string(error->request_code);
    XGetErrorDatabaseText(display, "XRequest", major.c_str(), major.c_str(), request, sizeof request);
    std::fprintf(stderr, "X error: %s in %s (minor %d), resource 0x%lx\n", text, request, error->minor_code,
                 error->resourceid);
    return 0;
}

int ReportBrokenConnection(Display* display) {
    std::fprintf(stderr, "The connection to the X server %s was lost\n", DisplayString(display));
    return 0;
}

[[noreturn]] void ParkAfterBrokenConnection(Display*, void*);

// While SDL opens the display, before the connection's own exit handler can be set.
int ReportAndParkWhileOpening(Display* display) {
    ReportBrokenConnection(display);
    ParkAfterBrokenConnection(display, nullptr);
}

[[noreturn]] void ParkAfterBrokenConnection(Display*, void*) {
    if (const std::function<void()>& lost = LostCallback()) {
        lost();
    }
    // Returning would carry on in Xlib and SDL with a dead connection.
    for (;;) {
        pause();
    }
}

} // namespace

X11Connection::X11Connection(SDL_Window* window) : display_(DisplayOf(window)) {
    if (display_) {
        // SDL asks the window manager for a window without a frame through this property, but only when
        // the atom exists already; with a manager that has not made it yet, the window would get a frame.
        XInternAtom(static_cast<Display*>(display_), "_MOTIF_WM_HINTS", False);
    }
}

bool X11Connection::ReadScreen(int* width, int* height, int work[4]) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const int screen = DefaultScreen(display);
    *width = DisplayWidth(display, screen);
    *height = DisplayHeight(display, screen);
    work[0] = 0;
    work[1] = 0;
    work[2] = *width;
    work[3] = *height;
    // The window manager's work area of the first desktop, when there is one.
    if (const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True); workArea != 0) {
        const std::vector<long> values =
            PropertyLongs(display, RootWindow(display, screen), workArea, XA_CARDINAL, 4);
        if (values.size() == 4 && values[2] > 0 && values[3] > 0) {
            for (int i = 0; i < 4; ++i) {
                work[i] = static_cast<int>(values[i]);
            }
        }
    }
    XCloseDisplay(display);
    return true;
}

std::shared_ptr<void> X11Connection::HoldDisplay() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::shared_ptr<void>(connection,
                                 [](void* c) { xcb_disconnect(static_cast<xcb_connection_t*>(c)); });
}

int X11Connection::Fd() const {
    return display_ ? ConnectionNumber(static_cast<Display*>(display_)) : -1;
}

bool X11Connection::EventsWaiting() const {
    return display_ && XEventsQueued(static_cast<Display*>(display_), QueuedAfterFlush) > 0;
}

void X11Connection::ParkWhenLostWhileOpening(std::function<void()> lost) {
    LostCallback() = std::move(lost);
    XSetIOErrorHandler(ReportAndParkWhileOpening);
}

void X11Connection::InstallErrorHandlers(std::function<void()> lost) {
    if (!display_) {
        return;
    }
    LostCallback() = std::move(lost);
    XSetErrorHandler(ReportProtocolError);
    const WireToEvent previous =
        XESetWireToEvent(static_cast<Display*>(display_), DestroyNotify, NoteDestroyedFromWire);
    if (previous != NoteDestroyedFromWire) {
        gDestroyNotifyFromWire = previous;
    }
    XSetIOErrorHandler(ReportBrokenConnection);
    XSetIOErrorExitHandler(static_cast<Display*>(display_), ParkAfterBrokenConnection, nullptr);
}

void X11Connection::SetProperty(SDL_Window* window, const char* name, const char* typeName, const long* values,
                                int count, bool append) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return;
    }
    auto* display = static_cast<Display*>(display_);
    const Atom type = typeName ? XInternAtom(display, typeName, False) : XInternAtom(display, name, False);
    XChangeProperty(display, xwindow, XInternAtom(display, name, False), type, 32,
                    append ? PropModeAppend : PropModeReplace,
                    reinterpret_cast<const unsigned char*>(values), count);
}

bool X11Connection::TakesPixelsAsTheyAre(SDL_Window* window, unsigned long* xwindowOut, int* depth) {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return false;
    }
    auto* display = static_cast<Display*>(display_);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, xwindow, &attributes) || !attributes.visual) {
        return false;
    }
    const Visual& visual = *attributes.visual;
    // SDL may choose a direct-colour visual (for its gamma ramps): its pixels are laid out alike.
    if ((visual.c_class != TrueColor && visual.c_class != DirectColor) || visual.red_mask != 0xFF0000 ||
        visual.green_mask != 0xFF00 || visual.blue_mask != 0xFF ||
        (attributes.depth != 24 && attributes.depth != 32)) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool fourBytes = false;
    for (int i = 0; i < count; ++i) {
        fourBytes = fourBytes || (formats[i].depth == attributes.depth && formats[i].bits_per_pixel == 32);
    }
    if (formats) {
        XFree(formats);
    }
    // The putter sends the bytes as they are: a server of the other byte order gets SDL's own update.
    if (!fourBytes ||
        ImageByteOrder(display) != (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__ ? MSBFirst : LSBFirst)) {
        return false;
    }
    *xwindowOut = xwindow;
    *depth = attributes.depth;
    return true;
}

bool X11Connection::AllRequestsCarriedOut() const {
    auto* display = static_cast<Display*>(display_);
    return !display || XLastKnownRequestProcessed(display) + 1 >= XNextRequest(display);
}

void X11Connection::Sync() const {
    if (display_) {
        XSync(static_cast<Display*>(display_), False);
    }
}

long X11Connection::AtomOf(const char* name) const {
    return display_ ? static_cast<long>(XInternAtom(static_cast<Display*>(display_), name, False)) : 0;
}

void X11Connection::MarkAsDialog(SDL_Window* window) const {
    const long dialog = AtomOf("_NET_WM_WINDOW_TYPE_DIALOG");
    SetProperty(window, "_NET_WM_WINDOW_TYPE", "ATOM", &dialog, 1, false);
}

namespace {

// The Motif window manager hints for what a frame offers, as every window manager reads them.
void SetMotifHints(Display* display, ::Window xwindow, const X11Connection::FrameOffers& offers) {
    enum : unsigned long { kFunctions = 1, kDecorations = 2 };
    enum : unsigned long {
        kFuncResize = 2,
        kFuncMove = 4,
        kFuncMinimize = 8,
        kFuncMaximize = 16,
        kFuncClose = 32
    };
    enum : unsigned long {
        kDecorBorder = 2,
        kDecorResizeHandle = 4,
        kDecorTitle = 8,
        kDecorMenu = 16,
        kDecorMinimize = 32,
        kDecorMaximize = 64
    };
    unsigned long functions = kFuncMove;
    unsigned long decorations = kDecorBorder | kDecorTitle;
    if (offers.resize) {
        functions |= kFuncResize;
        decorations |= kDecorResizeHandle;
    }
    if (offers.minimize) {
        functions |= kFuncMinimize;
        decorations |= kDecorMinimize;
    }
    if (offers.maximize) {
        functions |= kFuncMaximize;
        decorations |= kDecorMaximize;
    }
    if (offers.close) {
        functions |= kFuncClose;
    }
    if (offers.windowMenu) {
        decorations |= kDecorMenu;
    }
    const long hints[5] = {static_cast<long>(kFunctions | kDecorations), static_cast<long>(functions),
                           static_cast<long>(decorations), 0, 0};
    const Atom name = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, xwindow, name, name, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(hints), 5);
}

// Whether the window manager says it answers _NET_REQUEST_FRAME_EXTENTS (the request's atom, or 0).
Atom FrameRequestAnswered(Display* display) {
    // With no manager that answers, the atom is not even made.
    const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", True);
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    if (request == 0 || supported == 0) {
        return 0;
    }
    const std::vector<long> atoms =
        PropertyLongs(display, DefaultRootWindow(display), supported, XA_ATOM, 1024);
    return std::find(atoms.begin(), atoms.end(), static_cast<long>(request)) != atoms.end() ? request : 0;
}

void SendFrameRequest(Display* display, ::Window xwindow, Atom request) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = request;
    event.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

} // namespace

void X11Connection::SetFrameOffers(SDL_Window* window, const FrameOffers& offers) const {
    const ::Window xwindow = XWindowOf(window);
    if (display_ && xwindow) {
        SetMotifHints(static_cast<Display*>(display_), xwindow, offers);
    }
}

void X11Connection::SetMinimumSize(SDL_Window* window, int width, int height) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return;
    }
    Display* display = static_cast<Display*>(display_);
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(display, xwindow, &hints, &supplied)) {
        hints = XSizeHints{};
    }
    hints.flags |= PMinSize;
    hints.min_width = width;
    hints.min_height = height;
    XSetWMNormalHints(display, xwindow, &hints);
    XFlush(display);
}

bool X11Connection::ProbeFrames(std::vector<FrameProbe>& probes, int millis) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return false;
    }
    const Atom request = FrameRequestAnswered(display);
    if (request == 0) {
        XCloseDisplay(display);
        return false;
    }
    // Windows never mapped: the manager only answers about them, as about one of the program's before it is
    // first shown, with the same hints.
    constexpr int kSize = 200;
    const Atom windowType = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    std::vector<::Window> windows;
    for (const FrameProbe& probe : probes) {
        const ::Window xwindow =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kSize, kSize, 0, 0, 0);
        XSelectInput(display, xwindow, PropertyChangeMask);
        const long type = static_cast<long>(XInternAtom(
            display, probe.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL", False));
        XChangeProperty(display, xwindow, windowType, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        SetMotifHints(display, xwindow, probe.offers);
        if (!probe.offers.resize) {
            // As SDL gives a window that is not resizable: its least and greatest size its own.
            XSizeHints hints{};
            hints.flags = PMinSize | PMaxSize;
            hints.min_width = hints.max_width = kSize;
            hints.min_height = hints.max_height = kSize;
            XSetWMNormalHints(display, xwindow, &hints);
        }
        SendFrameRequest(display, xwindow, request);
        windows.push_back(xwindow);
    }
    XFlush(display);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    std::size_t answered = 0;
    while (answered < probes.size()) {
        while (XPending(display) > 0) {
            XEvent event{};
            XNextEvent(display, &event);
            if (event.type != PropertyNotify || event.xproperty.atom != extentsAtom) {
                continue;
            }
            const auto at = std::find(windows.begin(), windows.end(), event.xproperty.window);
            if (at == windows.end()) {
                continue;
            }
            FrameProbe& probe = probes[static_cast<std::size_t>(at - windows.begin())];
            if (probe.answered) {
                continue;
            }
            // Left, right, top, bottom.
            const std::vector<long> extents = PropertyLongs(display, *at, extentsAtom, XA_CARDINAL, 4);
            if (extents.size() == 4) {
                probe.answered = true;
                probe.left = static_cast<int>(extents[0]);
                probe.right = static_cast<int>(extents[1]);
                probe.top = static_cast<int>(extents[2]);
                probe.bottom = static_cast<int>(extents[3]);
                ++answered;
            }
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (answered == probes.size() || left.count() <= 0) {
            break;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
    }
    for (::Window xwindow : windows) {
        XDestroyWindow(display, xwindow);
    }
    XCloseDisplay(display);
    return true;
}

void X11Connection::MarkAsModal(SDL_Window* window) const {
    const long modal = AtomOf("_NET_WM_STATE_MODAL");
    SetProperty(window, "_NET_WM_STATE", "ATOM", &modal, 1, true);
}

void X11Connection::ShowWithoutFocus(SDL_Window* window) const {
    const long never = 0; // a user time of 0: not to be focused when mapped
    SetProperty(window, "_NET_WM_USER_TIME", "CARDINAL", &never, 1, false);
}

bool X11Connection::ScreenOrigin(SDL_Window* window, int* x, int* y) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return false;
    }
    auto* display = static_cast<Display*>(display_);
    ::Window child = 0;
    return XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, x, y, &child) != 0;
}

std::vector<long> X11Connection::Longs(SDL_Window* window, const char* name, long type, long most) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return {};
    }
    return PropertyLongs(static_cast<Display*>(display_), xwindow, static_cast<Atom>(AtomOf(name)),
                         static_cast<Atom>(type), most);
}

bool X11Connection::Maximized(SDL_Window* window) const {
    const long vertical = AtomOf("_NET_WM_STATE_MAXIMIZED_VERT");
    const long horizontal = AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ");
    int found = 0;
    for (long atom : Longs(window, "_NET_WM_STATE", XA_ATOM, 64)) {
        found |= (atom == vertical ? 1 : 0) | (atom == horizontal ? 2 : 0);
    }
    return found == 3;
}

bool X11Connection::Minimized(SDL_Window* window) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return false;
    }
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(static_cast<Display*>(display_), xwindow, &attributes)) {
        return false; // gone: nothing to bring back
    }
    if (attributes.map_state == IsUnmapped) {
        return true;
    }
    const std::vector<long> state = Longs(window, "_NET_WM_STATE", XA_ATOM, 64);
    return std::find(state.begin(), state.end(), AtomOf("_NET_WM_STATE_HIDDEN")) != state.end();
}

bool X11Connection::FrameExtents(SDL_Window* window, int* left, int* top, int* right, int* bottom) const {
    const std::vector<long> extents =
        Longs(window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4); // left, right, top, bottom
    if (extents.size() != 4) {
        return false;
    }
    *left = static_cast<int>(extents[0]);
    *top = static_cast<int>(extents[2]);
    if (right) {
        *right = static_cast<int>(extents[1]);
    }
    if (bottom) {
        *bottom = static_cast<int>(extents[3]);
    }
    return true;
}

bool X11Connection::RequestFrameExtents(SDL_Window* window) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return false;
    }
    auto* display = static_cast<Display*>(display_);
    const Atom request = FrameRequestAnswered(display);
    if (request == 0) {
        return false;
    }
    SendFrameRequest(display, xwindow, request);
    XFlush(display);
    return true;
}

bool X11Connection::AwaitFrameExtents(SDL_Window* window, int millis, int extents[4]) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    for (;;) {
        // Each look is a round trip; the manager answers within one or two of them.
        if (FrameExtents(window, &extents[0], &extents[1], &extents[2], &extents[3])) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool X11Connection::TellsFrameExtents(const SDL_SysWMmsg* message, SDL_Window* window) const {
    if (!message || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != PropertyNotify) {
        return false;
    }
    const XPropertyEvent& changed = message->msg.x11.event.xproperty;
    const ::Window xwindow = XWindowOf(window);
    return xwindow != 0 && changed.window == xwindow &&
           changed.atom == static_cast<Atom>(AtomOf("_NET_FRAME_EXTENTS"));
}

void X11Connection::AskToActivate(SDL_Window* window) const {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return;
    }
    auto* display = static_cast<Display*>(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = static_cast<Atom>(AtomOf("_NET_ACTIVE_WINDOW"));
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // from an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

bool X11Connection::PointerOnScreen(int* x, int* y) const {
    if (!display_) {
        return false;
    }
    auto* display = static_cast<Display*>(display_);
    ::Window root = 0;
    ::Window child = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    return XQueryPointer(display, DefaultRootWindow(display), &root, &child, x, y, &windowX, &windowY,
                         &mask) != 0;
}

struct X11Connection::MapWatch {
    std::mutex mutex;
    std::condition_variable changed;
    std::string displayName;
    ::Window window = 0;     // armed: the window SDL waits for
    std::uint64_t armed = 0; // counts the arms, so that one arm's deadline never ends another's wait
    std::chrono::steady_clock::time_point deadline;
    bool told = false; // the watcher told SDL in this arm

    // The watcher's loop; it has a connection of its own, made the first time it is needed.
    void Run() {
        Display* own = nullptr;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return window != 0; });
            const std::uint64_t arm = armed;
            if (changed.wait_until(lock, deadline, [&] { return armed != arm || window == 0; })) {
                continue;
            }
            const ::Window late = window;
            told = true;
            lock.unlock();
            if (!own) {
                own = XOpenDisplay(displayName.c_str());
            }
            if (own) {
                XEvent event{};
                event.xmap.type = MapNotify;
                event.xmap.event = late;
                event.xmap.window = late;
                XSendEvent(own, late, False, StructureNotifyMask, &event);
                XFlush(own);
            }
            lock.lock();
            changed.wait(lock, [&] { return armed != arm || window == 0; });
        }
    }
};

void X11Connection::ArmMapWatch(SDL_Window* window, int seconds) {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return;
    }
    if (!mapWatch_) {
        mapWatch_ = std::make_shared<MapWatch>();
        mapWatch_->displayName = DisplayString(static_cast<Display*>(display_));
        std::thread([watch = mapWatch_] { watch->Run(); }).detach();
    }
    std::lock_guard lock(mapWatch_->mutex);
    mapWatch_->window = xwindow;
    ++mapWatch_->armed;
    mapWatch_->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    mapWatch_->told = false;
    mapWatch_->changed.notify_all();
}

bool X11Connection::DisarmMapWatch(SDL_Window* window) {
    if (!mapWatch_) {
        return false;
    }
    bool told = false;
    {
        std::lock_guard lock(mapWatch_->mutex);
        told = mapWatch_->told;
        mapWatch_->window = 0;
        mapWatch_->changed.notify_all();
    }
    const ::Window xwindow = XWindowOf(window);
    if (told && xwindow) {
        std::fprintf(stderr, "The window manager did not map window 0x%lx; asked again\n", xwindow);
        XMapRaised(static_cast<Display*>(display_), xwindow);
        XFlush(static_cast<Display*>(display_));
    }
    return told;
}

X11Connection::KeyboardNews X11Connection::KeyboardNewsOf(const SDL_SysWMmsg* message) {
    if (!message || message->subsystem != SDL_SYSWM_X11) {
        return KeyboardNews::Other;
    }
    const XEvent& event = message->msg.x11.event;
    switch (event.type) {
    case FocusOut:
        return event.xfocus.mode == NotifyGrab ? KeyboardNews::TakenElsewhere : KeyboardNews::Other;
    case FocusIn:
    case KeymapNotify:
        return KeyboardNews::Arrived;
    case KeyPress:
    case KeyRelease:
        return KeyboardNews::KeyTyped;
    default:
        return KeyboardNews::Other;
    }
}

bool X11Connection::TellsGone(const SDL_SysWMmsg* message, SDL_Window* window) {
    if (!message || message->subsystem != SDL_SYSWM_X11 || message->msg.x11.event.type != DestroyNotify) {
        return false;
    }
    const XDestroyWindowEvent& destroyed = message->msg.x11.event.xdestroywindow;
    const ::Window xwindow = XWindowOf(window);
    return xwindow != 0 && destroyed.window == xwindow;
}

void X11Connection::ForgetGoneWindow(SDL_Window* window) {
    const ::Window xwindow = XWindowOf(window);
    if (!display_ || !xwindow) {
        return;
    }
    // SDL, freeing a window it holds for shown, hides it first and waits for the server to say it is
    // unmapped; whether it holds it for shown, and whether it finds it mapped (it asks the server, whose
    // answer is now an error), is no longer to be trusted. The news it would wait for, put before the events
    // waiting, ends such a wait at once; where none comes, SDL passes it by as about no window of its own.
    XEvent unmapped{};
    unmapped.xunmap.type = UnmapNotify;
    unmapped.xunmap.display = static_cast<Display*>(display_);
    unmapped.xunmap.event = xwindow;
    unmapped.xunmap.window = xwindow;
    XPutBackEvent(static_cast<Display*>(display_), &unmapped);
    std::lock_guard lock(gGoneMutex);
    NoteGoneLocked(xwindow);
}

void X11Connection::Watch(SDL_Window* window) {
    if (const ::Window xwindow = XWindowOf(window)) {
        std::lock_guard lock(gGoneMutex);
        WatchedWindows().push_back(xwindow);
    }
}

void X11Connection::LetGo(SDL_Window* window) {
    const ::Window xwindow = XWindowOf(window);
    std::lock_guard lock(gGoneMutex);
    std::vector<unsigned long>& watched = WatchedWindows();
    watched.erase(std::remove(watched.begin(), watched.end(), xwindow), watched.end());
}
