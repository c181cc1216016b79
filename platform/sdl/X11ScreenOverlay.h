// What is drawn on the screen DC (drag outlines), shown above every window: an override-redirect X window
// the size of the screen, shaped to the pixels that are not black and letting every click through. It has an
// X connection of its own, so any thread may show it without going through SDL's. Kept apart from the rest of
// the backend because Xlib's headers define names that clash with the layer's.
#pragma once

#include <mutex>

class X11ScreenOverlay {
public:
    X11ScreenOverlay() = default;
    ~X11ScreenOverlay();
    X11ScreenOverlay(const X11ScreenOverlay&) = delete;
    X11ScreenOverlay& operator=(const X11ScreenOverlay&) = delete;

    // The screen's pixels (32 bits each, 0x00RRGGBB) changed inside the rectangle [left, right) x [top,
    // bottom): those that differ from `beneath` (the same layout) show, the others let the windows show.
    // Does nothing where no X display can be opened.
    void Show(const unsigned char* pixels, const unsigned char* beneath, int width, int height, int stride,
              int left, int top, int right, int bottom);

private:
    bool Open(int width, int height);

    std::mutex mutex_;
    void* display_ = nullptr;
    bool failed_ = false;
    bool broken_ = false; // the server went away
    unsigned long window_ = 0;
    unsigned long pixmap_ = 0;
    void* gc_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool mapped_ = false;
};
