// Small changes of the windows' pixels sent to the X server on a connection of their own (XCB, which never
// ends the process over a broken connection and takes no lock of Xlib's): the SDL thread sends them there
// while it runs, and a window's own thread sends its change itself while the SDL thread sleeps, so that a
// blinking icon or a changing digit costs no wake-up of the SDL thread.
//
// Requests on two connections reach the server in no promised order. Whoever sends here has to make sure
// that nothing older about the same pixels is still on its way on SDL's connection, and SyncIfSent has to
// run before SDL's connection carries pixels that may cover these. One thread at a time uses the putter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct xcb_connection_t;

class X11PixelPutter {
public:
    // A connection to the display DISPLAY names; null when it cannot be had.
    static std::unique_ptr<X11PixelPutter> Open();
    ~X11PixelPutter();
    X11PixelPutter(const X11PixelPutter&) = delete;
    X11PixelPutter& operator=(const X11PixelPutter&) = delete;

    // False once the connection broke: nothing is sent any more.
    bool Usable() const;
    // Whether `bytes` more of requests can be written without the write waiting for the server to read.
    bool RoomFor(std::size_t bytes) const;
    // Asks for an area of 32-bit XRGB pixels in the machine's byte order (`pitch` bytes a row) to be drawn in
    // the X window `xwindow` of depth `depth` at (x, y). Send sends what was asked.
    void Put(std::uint32_t xwindow, int depth, const void* pixels, int pitch, int x, int y, int width,
             int height);
    void Send();
    // Waits until the server has carried out all that was sent since the last wait, if anything was.
    void SyncIfSent();

private:
    explicit X11PixelPutter(xcb_connection_t* connection);
    // The graphics context for windows of the depth; 0 when none can be made.
    std::uint32_t ContextFor(int depth);
    // Takes in what the server answered unasked (errors of requests about windows gone meanwhile), and
    // reports any other error.
    void TakeInErrors();

    xcb_connection_t* connection_;
    std::uint32_t root_ = 0;
    struct Context {
        int depth = 0;
        std::uint32_t gc = 0;
    };
    std::vector<Context> contexts_;
    std::vector<std::uint8_t> rows_; // an area's rows packed together, as the request carries them
    int sendBuffer_ = 0;             // the socket's send buffer, in bytes
    std::size_t maxRequestBytes_ = 0;
    bool sent_ = false;
};
