#include "platform/sdl/X11ScreenOverlay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

Display* Dpy(void* display) {
    return static_cast<Display*>(display);
}

// A server gone away ends nothing here (Xlib's default would end the process from the drawing thread): the
// connection is marked broken and the drawing shows nowhere from then on.
void KeepGoingAfterBrokenConnection(Display*, void* overlay) {
    static_cast<bool*>(overlay)[0] = true;
}

} // namespace

X11ScreenOverlay::~X11ScreenOverlay() {
    if (!display_ || broken_) {
        return; // a broken connection is left as it is: Xlib would only report it again
    }
    Display* dpy = Dpy(display_);
    if (gc_) {
        XFreeGC(dpy, static_cast<GC>(gc_));
    }
    if (pixmap_) {
        XFreePixmap(dpy, pixmap_);
    }
    if (window_) {
        XDestroyWindow(dpy, window_);
    }
    XCloseDisplay(dpy);
}

bool X11ScreenOverlay::Open(int width, int height) {
    if (display_) {
        return width == width_ && height == height_;
    }
    if (failed_) {
        return false;
    }
    Display* dpy = XOpenDisplay(nullptr);
    int eventBase = 0;
    int errorBase = 0;
    if (!dpy || DefaultDepth(dpy, DefaultScreen(dpy)) != 24 ||
        !XShapeQueryExtension(dpy, &eventBase, &errorBase)) {
        if (dpy) {
            XCloseDisplay(dpy);
        }
        failed_ = true;
        return false;
    }
    XSetIOErrorExitHandler(dpy, KeepGoingAfterBrokenConnection, &broken_);
    display_ = dpy;
    width_ = width;
    height_ = height;
    const int screen = DefaultScreen(dpy);
    const ::Window root = RootWindow(dpy, screen);
    pixmap_ = XCreatePixmap(dpy, root, static_cast<unsigned>(width), static_cast<unsigned>(height), 24);
    gc_ = XCreateGC(dpy, pixmap_, 0, nullptr);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = pixmap_;
    window_ = XCreateWindow(dpy, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                            24, InputOutput, DefaultVisual(dpy, screen), CWOverrideRedirect | CWBackPixmap,
                            &attributes);
    // Clicks go through to the windows beneath: the outline is drawn while the mouse drags them.
    XShapeCombineRectangles(dpy, window_, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    XStoreName(dpy, window_, "doliva screen overlay");
    return true;
}

void X11ScreenOverlay::Show(const unsigned char* pixels, const unsigned char* beneath, int width, int height,
                            int stride, int left, int top, int right, int bottom) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (broken_ || !pixels || !beneath || width <= 0 || height <= 0 || !Open(width, height)) {
        return;
    }
    Display* dpy = Dpy(display_);
    left = std::clamp(left, 0, width);
    right = std::clamp(right, left, width);
    top = std::clamp(top, 0, height);
    bottom = std::clamp(bottom, top, height);
    if (right > left && bottom > top) {
        // XPutImage reads the rows where they stand; the image must not free them.
        XImage* image = XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), 24, ZPixmap, 0,
                                     const_cast<char*>(reinterpret_cast<const char*>(pixels)),
                                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, stride);
        if (image) {
            XPutImage(dpy, pixmap_, static_cast<GC>(gc_), image, left, top, left, top,
                      static_cast<unsigned>(right - left), static_cast<unsigned>(bottom - top));
            image->data = nullptr;
            XDestroyImage(image);
        }
    }
    // The window's shape: every run of pixels drawn over what the screen showed, row by row.
    std::vector<XRectangle> runs;
    for (int y = 0; y < height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
        const auto* under =
            reinterpret_cast<const std::uint32_t*>(beneath + static_cast<std::ptrdiff_t>(y) * stride);
        const auto drawn = [&](int x) { return ((row[x] ^ under[x]) & 0xFFFFFFu) != 0; };
        for (int x = 0; x < width;) {
            if (!drawn(x)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && drawn(x)) {
                ++x;
            }
            runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                      static_cast<unsigned short>(x - start), 1});
        }
    }
    if (runs.empty()) {
        if (mapped_) {
            XUnmapWindow(dpy, window_);
            mapped_ = false;
        }
    } else {
        XShapeCombineRectangles(dpy, window_, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()),
                                ShapeSet, YXBanded);
        if (!mapped_) {
            XMapRaised(dpy, window_);
            mapped_ = true;
        } else {
            XRaiseWindow(dpy, window_);
        }
        XClearWindow(dpy, window_);
    }
    // On the screen before the drag goes on.
    XSync(dpy, False);
}
