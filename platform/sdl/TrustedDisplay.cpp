#include "platform/sdl/TrustedDisplay.h"

#include "platform/base/OtherWriters.h"
#include "platform/base/TrustedFolder.h"

#include <X11/Xauth.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

namespace {

// DISPLAY's parts as libxcb reads them: [protocol/]host:number[.screen].
struct XDisplayAddress {
    std::string protocol;
    std::string host;
    int number = 0;
    int screen = 0;
};

bool ReadDisplayNumber(const char* text, const char** end, int* value) {
    if (*text < '0' || *text > '9') {
        return false;
    }
    long long number = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        number = number * 10 + (*text - '0');
        if (number > INT_MAX) {
            return false;
        }
    }
    *value = static_cast<int>(number);
    *end = text;
    return true;
}

std::optional<XDisplayAddress> ParseXDisplay(const std::string& name) {
    XDisplayAddress address;
    std::string rest = name;
    if (const std::size_t slash = rest.rfind('/'); slash != std::string::npos) {
        address.protocol = rest.substr(0, slash);
        rest.erase(0, slash + 1);
    }
    const std::size_t colon = rest.rfind(':');
    if (colon == std::string::npos) {
        return std::nullopt;
    }
    address.host = rest.substr(0, colon);
    const char* at = rest.c_str() + colon + 1;
    if (!ReadDisplayNumber(at, &at, &address.number)) {
        return std::nullopt;
    }
    if (*at == '.' && !ReadDisplayNumber(at + 1, &at, &address.screen)) {
        return std::nullopt;
    }
    if (*at != '\0') {
        return std::nullopt;
    }
    return address;
}

// Whether libxcb would reach the display over a local socket rather than TCP ("unix:0", ":0"; not
// "localhost:0", "tcp/:0", "host/unix:0").
bool ReachedLocally(const XDisplayAddress& address) {
    if (address.protocol == "unix") {
        return true;
    }
    return address.protocol.empty() && (address.host.empty() || address.host == "unix");
}

// A socket connected to the local X server `number`, at the abstract address first and then at the path, as
// libxcb tries them; `where` names the one reached, or the last tried. -1 with errno when none answers. The
// connect does not wait on a server whose queue of connections is full.
int ConnectLocalXServer(int number, std::string* where) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract address starts with a 0 byte and ends without one; a path ends with one.
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.data(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        *where = (abstract ? "@" : "") + path;
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0) {
            return -1;
        }
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0) {
            return fd;
        }
        const int error = errno;
        close(fd);
        errno = error;
        if (!abstract || (error != ENOENT && error != ECONNREFUSED && error != EAGAIN)) {
            return -1;
        }
    }
    return -1;
}

std::string DisplayShown(const std::string& name, bool fromEnvironment) {
    return name + (fromEnvironment ? " (from DISPLAY)" : "") + " is not used: ";
}

// Whose the server at the other end of `fd` is, when it is neither root's nor the real user's: the words of
// the refusal; empty when it may be used.
std::string PeerProblem(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return std::string("its X server's user cannot be read (") + std::strerror(errno) + ")";
    }
    const uid_t self = getuid();
    if (peer.uid == 0 || peer.uid == self) {
        return std::string();
    }
    return "its X server runs as " + OtherWriterUser(peer.uid) + ", not as root" +
           (self == 0 ? std::string() : " or " + OtherWriterUser(self));
}

// A connection to the X server `name` names, judged: its socket, the display's number and screen; -1 with
// the refusal in `why`.
int JudgedXServerSocket(const char* name, XDisplayAddress* address, std::string* why) {
    const bool fromEnvironment = !name || !*name;
    if (fromEnvironment) {
        name = std::getenv("DISPLAY");
    }
    if (!name || !*name) {
        *why = "No X display is named (DISPLAY)";
        return -1;
    }
    const std::optional<XDisplayAddress> parsed = ParseXDisplay(name);
    if (!parsed) {
        *why = DisplayShown(name, fromEnvironment) + "it names no X display";
        return -1;
    }
    if (!ReachedLocally(*parsed)) {
        *why = DisplayShown(name, fromEnvironment) +
               "it is reached over TCP, where nobody can tell whose X server answers";
        return -1;
    }
    std::string where;
    const int fd = ConnectLocalXServer(parsed->number, &where);
    if (fd < 0) {
        *why = DisplayShown(name, fromEnvironment) + "no X server answers at " + where + " (" +
               std::strerror(errno) + ")";
        return -1;
    }
    if (const std::string problem = PeerProblem(fd); !problem.empty()) {
        close(fd);
        *why = DisplayShown(name, fromEnvironment) + problem;
        return -1;
    }
    *address = *parsed;
    return fd;
}

// The socket DisplayRefusal judged last, kept for the connection that follows to the same display. Closed
// unused, it would be a client leaving: an X server with no other client (one started for the program
// alone) then starts afresh, and drops the connection that had just come.
class KeptSocket {
public:
    void Keep(const std::string& name, int fd, const XDisplayAddress& address) {
        std::lock_guard lock(m_mutex);
        CloseLocked();
        m_name = name;
        m_fd = fd;
        m_address = address;
    }
    // The socket kept for `name`, while the server has not hung up on it; -1 otherwise. Any other is closed:
    // the process has gone on to another display.
    int Take(const std::string& name, XDisplayAddress* address) {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0) {
            return -1;
        }
        pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
        if (name != m_name || poll(&p, 1, 0) != 0) {
            CloseLocked();
            return -1;
        }
        const int fd = m_fd;
        m_fd = -1;
        *address = m_address;
        return fd;
    }

private:
    void CloseLocked() {
        if (m_fd >= 0) {
            close(m_fd);
            m_fd = -1;
        }
    }

    std::mutex m_mutex;
    std::string m_name;
    int m_fd = -1;
    XDisplayAddress m_address;
};

KeptSocket& JudgedForNextConnection() {
    static KeptSocket* kept = new KeptSocket; // an X connection may still be made while statics are destroyed
    return *kept;
}

// The display `name` stands for: DISPLAY's value for null or empty.
std::string DisplayNamed(const char* name) {
    if (!name || !*name) {
        name = std::getenv("DISPLAY");
    }
    return name ? name : "";
}

// The connection over a judged socket, with the cookie libxcb would send over a local one: the authority
// file's (XAUTHORITY, else ~/.Xauthority) best entry for this machine's name and the display's number.
xcb_connection_t* ConnectOverJudgedSocket(int fd, const XDisplayAddress& address, xcb_auth_info_t* given) {
    if (given) {
        return xcb_connect_to_fd(fd, given);
    }
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const std::string number = std::to_string(address.number);
    char cookieName[] = "MIT-MAGIC-COOKIE-1";
    char* names[] = {cookieName};
    const int nameLengths[] = {static_cast<int>(sizeof cookieName - 1)};
    Xauth* entry = XauGetBestAuthByAddr(FamilyLocal, static_cast<unsigned short>(std::strlen(host)), host,
                                        static_cast<unsigned short>(number.size()), number.c_str(), 1, names,
                                        nameLengths);
    xcb_auth_info_t cookie{};
    if (entry) {
        cookie.namelen = entry->name_length;
        cookie.name = entry->name;
        cookie.datalen = entry->data_length;
        cookie.data = entry->data;
    }
    xcb_connection_t* connection = xcb_connect_to_fd(fd, entry ? &cookie : nullptr);
    if (entry) {
        XauDisposeAuth(entry);
    }
    return connection;
}

xcb_connection_t* JudgedXConnection(const char* name, xcb_auth_info_t* given, int* screen) {
    XDisplayAddress address;
    std::string why;
    int fd = JudgedForNextConnection().Take(DisplayNamed(name), &address);
    if (fd < 0) {
        fd = JudgedXServerSocket(name, &address, &why);
    }
    if (fd < 0) {
        // libxcb's connection in error, made without a socket: Xlib then fails the open.
        return xcb_connect_to_fd(-1, nullptr);
    }
    if (screen) {
        *screen = address.screen;
    }
    return ConnectOverJudgedSocket(fd, address, given);
}

template <typename Function>
Function LibxcbOwn(const char* symbol) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

} // namespace

std::string DisplayRefusal(const char* name) {
    if (!ProcessHasMoreRights()) {
        return std::string();
    }
    XDisplayAddress address;
    std::string why;
    const int fd = JudgedXServerSocket(name, &address, &why);
    if (fd >= 0) {
        JudgedForNextConnection().Keep(DisplayNamed(name), fd, address);
    }
    return why;
}

// libxcb's entries that connect by a display's name, which Xlib calls: taken over here (the executable
// exports them, and the dynamic loader finds its symbols before libxcb's), so that a process with more
// rights connects only to a server it judged, on the socket it judged.
extern "C" xcb_connection_t* xcb_connect_to_display_with_auth_info(const char* name, xcb_auth_info_t* auth,
                                                                   int* screen) {
    if (!ProcessHasMoreRights()) {
        using Connect = xcb_connection_t* (*)(const char*, xcb_auth_info_t*, int*);
        static const Connect own = LibxcbOwn<Connect>("xcb_connect_to_display_with_auth_info");
        return own(name, auth, screen);
    }
    return JudgedXConnection(name, auth, screen);
}

extern "C" xcb_connection_t* xcb_connect(const char* name, int* screen) {
    if (!ProcessHasMoreRights()) {
        using Connect = xcb_connection_t* (*)(const char*, int*);
        static const Connect own = LibxcbOwn<Connect>("xcb_connect");
        return own(name, screen);
    }
    return JudgedXConnection(name, nullptr, screen);
}
