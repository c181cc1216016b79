#include "tests/platform/sdl/X11Probe.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

namespace x11probe {
namespace {

bool Info(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

} // namespace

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
    event.xclient.format = 8;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XSync(display, False);
}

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
    event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    XSync(display, False);
}

} // namespace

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
        XWarpPointer(display, 0, root, 0, 0, 0, 0, fromX + (toX - fromX) * i / steps,
                     fromY + (toY - fromY) * i / steps);
        XSync(display, False);
        usleep(500); // quicker than the window can follow
    }
    usleep(100000);
    SendProbeButton(display, xwindow, ButtonRelease, toX, toY);
    XCloseDisplay(display);
}

} // namespace x11probe
