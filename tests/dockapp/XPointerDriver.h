// The mouse of a private X server driven as a person drives it: real pointer motion and button events
// through the XTEST extension, on a connection of its own (so a thread may drive while another pumps the
// program's messages). Kept apart because Xlib's headers define names that clash with the layer's.
#pragma once

namespace dockapp {

class XPointerDriver {
public:
    XPointerDriver(); // on this process's DISPLAY
    ~XPointerDriver();
    XPointerDriver(const XPointerDriver&) = delete;
    XPointerDriver& operator=(const XPointerDriver&) = delete;

    // False without a display or the XTEST extension.
    bool Valid() const { return m_display != nullptr; }
    void MoveTo(int x, int y);
    void Button(bool down);
    // Presses at (x0, y0), moves to (x1, y1) in `steps` steps `pauseMs` apart and releases, each event
    // followed by `pauseMs` of nothing (the program takes its messages meanwhile). `held` runs while the
    // button is still down at the end point (a screenshot of the drag).
    template <class Held>
    void Drag(int x0, int y0, int x1, int y1, int steps, int pauseMs, Held held) {
        MoveTo(x0, y0);
        Pause(pauseMs);
        Button(true);
        Pause(pauseMs);
        for (int i = 1; i <= steps; ++i) {
            MoveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
            Pause(pauseMs);
        }
        held();
        Button(false);
        Pause(pauseMs);
    }
    static void Pause(int milliseconds);

private:
    void* m_display = nullptr;
};

} // namespace dockapp
