#include "platform/sdl/X11PixelPutter.h"

#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <linux/sockios.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The server reads a request whole into a buffer of its size: a window's whole picture in one request would
// have it take (and fault in) fresh memory of that size for each, where requests of this size reuse one
// buffer.
constexpr std::size_t kRequestBytesMost = 64 * 1024;

// Error codes of requests about a window destroyed meanwhile (by the SDL thread, or by another client): the
// pixels had nowhere to go, and nothing is lost.
constexpr std::uint8_t kBadWindow = 3;
constexpr std::uint8_t kBadDrawable = 9;

// A write to a connection the server closed raises SIGPIPE, whose default ends the process: it is held back
// for the thread while it writes, and one raised meanwhile is taken, the broken connection telling itself.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    ~SigpipeHeld() {
        if (sigismember(&before_, SIGPIPE)) {
            return;
        }
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE)) {
            const timespec none{};
            sigtimedwait(&pipe_, nullptr, &none);
        }
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t before_{};
};

} // namespace

std::unique_ptr<X11PixelPutter> X11PixelPutter::Open() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::unique_ptr<X11PixelPutter>(new X11PixelPutter(connection));
}

X11PixelPutter::X11PixelPutter(xcb_connection_t* connection) : connection_(connection) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    root_ = screens.rem > 0 ? screens.data->root : 0;
    // Asked once here: with big requests the first asking waits for the server.
    maxRequestBytes_ = static_cast<std::size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    socklen_t size = sizeof sendBuffer_;
    if (getsockopt(xcb_get_file_descriptor(connection_), SOL_SOCKET, SO_SNDBUF, &sendBuffer_, &size) != 0) {
        sendBuffer_ = 0;
    }
}

X11PixelPutter::~X11PixelPutter() {
    xcb_disconnect(connection_);
}

bool X11PixelPutter::Usable() const {
    return xcb_connection_has_error(connection_) == 0 && root_ != 0;
}

bool X11PixelPutter::RoomFor(std::size_t bytes) const {
    int queued = 0;
    if (!Usable() || sendBuffer_ <= 0 ||
        ioctl(xcb_get_file_descriptor(connection_), SIOCOUTQ, &queued) != 0) {
        return false;
    }
    // The kernel counts its own bookkeeping against the buffer too: half of it is kept free.
    return static_cast<std::size_t>(queued) + bytes <= static_cast<std::size_t>(sendBuffer_) / 2;
}

std::uint32_t X11PixelPutter::ContextFor(int depth) {
    for (const Context& context : contexts_) {
        if (context.depth == depth) {
            return context.gc;
        }
    }
    // Made on a pixmap of the depth rather than on a window, which could be gone before the server makes
    // the context.
    const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    if (pixmap == static_cast<std::uint32_t>(-1) || gc == static_cast<std::uint32_t>(-1)) {
        return 0;
    }
    xcb_create_pixmap(connection_, static_cast<std::uint8_t>(depth), pixmap, root_, 1, 1);
    const std::uint32_t noExposures = 0;
    xcb_create_gc(connection_, gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_free_pixmap(connection_, pixmap);
    contexts_.push_back(Context{depth, gc});
    return gc;
}

void X11PixelPutter::Put(std::uint32_t xwindow, int depth, const void* pixels, int pitch, int x, int y,
                         int width, int height) {
    if (!Usable() || xwindow == 0 || width <= 0 || height <= 0) {
        return;
    }
    const std::uint32_t gc = ContextFor(depth);
    if (gc == 0) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // The rows a request may carry: the server's limit (in 4-byte units) less the request's own 24 bytes,
    // and no more than kRequestBytesMost.
    const std::size_t most = std::min(maxRequestBytes_ > 24 ? maxRequestBytes_ - 24 : 0, kRequestBytesMost);
    const int rowsAtOnce = static_cast<int>(std::max<std::size_t>(1, most / rowBytes));
    const auto* from = static_cast<const std::uint8_t*>(pixels);
    for (int top = 0; top < height; top += rowsAtOnce) {
        const int rows = std::min(rowsAtOnce, height - top);
        const std::uint8_t* data = from + static_cast<std::ptrdiff_t>(top) * pitch;
        if (static_cast<std::size_t>(pitch) != rowBytes) {
            rows_.resize(rowBytes * static_cast<std::size_t>(rows));
            for (int row = 0; row < rows; ++row) {
                std::memcpy(rows_.data() + rowBytes * static_cast<std::size_t>(row),
                            data + static_cast<std::ptrdiff_t>(row) * pitch, rowBytes);
            }
            data = rows_.data();
        }
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, xwindow, gc, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(x),
                      static_cast<std::int16_t>(y + top), 0, static_cast<std::uint8_t>(depth),
                      static_cast<std::uint32_t>(rowBytes * static_cast<std::size_t>(rows)), data);
    }
    sent_ = true;
}

void X11PixelPutter::Send() {
    if (Usable()) {
        SigpipeHeld held;
        xcb_flush(connection_);
    }
}

void X11PixelPutter::SyncIfSent() {
    if (!sent_ || !Usable()) {
        return;
    }
    sent_ = false;
    {
        SigpipeHeld held;
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }
    TakeInErrors();
}

void X11PixelPutter::TakeInErrors() {
    while (xcb_generic_event_t* event = xcb_poll_for_queued_event(connection_)) {
        if (event->response_type == 0) {
            const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
            if (error->error_code != kBadWindow && error->error_code != kBadDrawable) {
                std::fprintf(stderr, "X error: code %u in request %u (minor %u), resource 0x%x\n",
                             error->error_code, error->major_code, error->minor_code, error->resource_id);
            }
        }
        std::free(event);
    }
}
