/*
 * Sends fake pointer events over an X connection held for the object's lifetime; if opening it
 * failed, moves and button changes do nothing.
 */
#include "XPointerDriver.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace dockapp {

XPointerDriver::XPointerDriver() {
    Display* display = XOpenDisplay(nullptr);
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    // Without XTEST the connection is closed and left null, so Valid() reports false.
    if (display && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        display = nullptr;
    }
    m_display = display;
}

XPointerDriver::~XPointerDriver() {
    if (m_display) {
        XCloseDisplay(static_cast<Display*>(m_display));
    }
}

void XPointerDriver::MoveTo(int x, int y) {
    if (auto* display = static_cast<Display*>(m_display)) {
        // Screen -1 is the one the pointer is on; x and y are absolute there.
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        // Waits until the server has processed the event, so a following Pause does not run with
        // it still buffered.
        XSync(display, False);
    }
}

void XPointerDriver::Button(bool down) {
    if (auto* display = static_cast<Display*>(m_display)) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XSync(display, False);
    }
}

void XPointerDriver::Pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace dockapp
