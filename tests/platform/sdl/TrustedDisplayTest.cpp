// With more rights than its user's, the process speaks only to an X server of root's or its own user's, met
// over a local socket; every X connection (Xlib's, and so SDL's) is made on the socket judged. Stand-in
// X servers keep what a client sends them: another user's, and one on the loopback TCP port of a display.
#include "platform/base/TrustedFolder.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/sdl/TrustedDisplay.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <X11/Xauth.h>
#include <X11/Xlib.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kHer = 65534; // nobody: the other user the tests play

// A stand-in X server: it keeps every byte a client sends and hangs up once it has the client's setup
// (with the cookie), so that an open fails at once instead of waiting for an answer.
class StandInXServer {
public:
    // On 127.0.0.1 at the TCP port of display "localhost:N", N free.
    static std::unique_ptr<StandInXServer> OverTcp() {
        auto server = std::unique_ptr<StandInXServer>(new StandInXServer);
        for (int number = FirstNumber(); number < FirstNumber() + 200; ++number) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(fd, 8) == 0) {
                server->Serve(fd, number);
                return server;
            }
            close(fd);
        }
        return nullptr;
    }

    // At the abstract address of the local display ":N", N free, listening as `owner`: the user its clients
    // read as their peer.
    static std::unique_ptr<StandInXServer> Local(uid_t owner) {
        auto server = std::unique_ptr<StandInXServer>(new StandInXServer);
        for (int number = FirstNumber(); number < FirstNumber() + 200; ++number) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, path.data(), path.size());
            const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
            if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 && ListenAs(fd, owner)) {
                server->Serve(fd, number);
                return server;
            }
            close(fd);
        }
        return nullptr;
    }

    ~StandInXServer() {
        const std::uint64_t one = 1;
        (void)!write(m_stop, &one, sizeof one);
        m_thread.join();
        close(m_stop);
        close(m_listen);
    }

    int Number() const { return m_number; }
    // The connections accepted so far (one the client made and ended at once may still wait for its turn).
    std::size_t Connections() {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }
    std::string Heard() {
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    StandInXServer() = default;

    // Numbers apart from the private X servers', which count from 0, and from another run's.
    static int FirstNumber() { return 3000 + static_cast<int>(getpid() % 200) * 100; }

    // The socket's peer credentials are the listener's at listen(): a child that is `owner` listens on it.
    static bool ListenAs(int fd, uid_t owner) {
        const pid_t child = fork();
        if (child == 0) {
            if (setresgid(owner, owner, owner) != 0 || setresuid(owner, owner, owner) != 0) {
                _exit(1);
            }
            _exit(listen(fd, 8) == 0 ? 0 : 1);
        }
        int status = -1;
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    void Serve(int fd, int number) {
        m_listen = fd;
        m_number = number;
        m_stop = eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] {
            for (;;) {
                pollfd fds[2] = {{m_stop, POLLIN, 0}, {m_listen, POLLIN, 0}};
                if (poll(fds, 2, -1) < 0 || (fds[0].revents & POLLIN)) {
                    return;
                }
                const int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    const std::string heard = ReadSetup(client);
                    {
                        std::lock_guard lock(m_mutex);
                        ++m_connections;
                        m_heard += heard;
                    }
                    close(client); // kept before the client sees the end
                }
            }
        });
    }

    // What the client sends until its setup is whole (or it hangs up, or is silent for seconds).
    static std::string ReadSetup(int client) {
        std::string heard;
        std::size_t whole = 12; // the setup's head, which gives the lengths of the cookie's name and data
        while (heard.size() < whole) {
            pollfd p{client, POLLIN, 0};
            char buffer[256];
            const ssize_t n = poll(&p, 1, 10000) == 1 ? read(client, buffer, sizeof buffer) : 0;
            if (n <= 0) {
                break;
            }
            heard.append(buffer, static_cast<std::size_t>(n));
            if (heard.size() >= 12) {
                const auto u16 = [&](std::size_t at) {
                    const auto a = static_cast<unsigned char>(heard[at]);
                    const auto b = static_cast<unsigned char>(heard[at + 1]);
                    return static_cast<std::size_t>(heard[0] == 'B' ? a << 8 | b : b << 8 | a);
                };
                whole = 12 + (u16(6) + 3) / 4 * 4 + (u16(8) + 3) / 4 * 4;
            }
        }
        return heard;
    }

    int m_listen = -1;
    int m_stop = -1;
    int m_number = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::size_t m_connections = 0;
    std::string m_heard;
};

constexpr char kCookie[] = "roots-own-cookie"; // 16 bytes, as an MIT-MAGIC-COOKIE-1

// An authority file holding root's cookie for the local display `number` (and for any display), named by
// XAUTHORITY for the test.
class RootsCookie {
public:
    explicit RootsCookie(int number)
        : m_file(testsupport::ScratchDir() / ("xauthority-" + std::to_string(number))),
          m_variable("XAUTHORITY", m_file.string()) {
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        const std::string display = std::to_string(number);
        char name[] = "MIT-MAGIC-COOKIE-1";
        char data[sizeof kCookie];
        std::memcpy(data, kCookie, sizeof kCookie);
        FILE* file = std::fopen(m_file.c_str(), "wb");
        for (const bool wild : {false, true}) {
            Xauth entry{};
            entry.family = wild ? FamilyWild : FamilyLocal;
            entry.address = wild ? nullptr : host;
            entry.address_length = wild ? 0 : static_cast<unsigned short>(std::strlen(host));
            entry.number = const_cast<char*>(display.c_str());
            entry.number_length = static_cast<unsigned short>(display.size());
            entry.name = name;
            entry.name_length = sizeof name - 1;
            entry.data = data;
            entry.data_length = sizeof kCookie - 1;
            XauWriteAuth(file, &entry);
        }
        std::fclose(file);
    }
    ~RootsCookie() { fs::remove(m_file); }

private:
    fs::path m_file;
    testsupport::ScopedEnv m_variable;
};

class RightsForTest {
public:
    explicit RightsForTest(bool more) { SetProcessHasMoreRightsForTests(more); }
    ~RightsForTest() { SetProcessHasMoreRightsForTests(std::nullopt); }
};

// Opens the display through Xlib, as SDL does; answers whether it opened.
bool XlibOpens(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (display) {
        XCloseDisplay(display);
    }
    return display != nullptr;
}

// Another user's X server, as root's program met it with the caller's DISPLAY: refused in one sentence, and
// spoken to by no X connection. A plain process opens it as before.
TEST(TrustedDisplay, AnotherUsersServerIsRefusedAndHearsNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "playing another user's X server needs root";
    }
    const auto hers = StandInXServer::Local(kHer);
    ASSERT_TRUE(hers) << "no local display address was free";
    const std::string name = ":" + std::to_string(hers->Number());
    RootsCookie cookie(hers->Number());
    {
        RightsForTest more(true);
        EXPECT_EQ(DisplayRefusal(name.c_str()),
                  name + " is not used: its X server runs as user nobody, not as root");
        EXPECT_FALSE(XlibOpens(name));
        EXPECT_FALSE(XlibOpens("unix" + name + ".0"));
        testsupport::ScopedEnv display("DISPLAY", name);
        EXPECT_EQ(DisplayRefusal(nullptr).rfind(name + " (from DISPLAY) is not used: its X server runs as", 0), 0u);
        // SDL's open is never started: the work meant for the wait does not run.
        bool opened = false;
        EXPECT_EQ(InitializeDisplay([&] { opened = true; }), DisplayChoice::Headless);
        EXPECT_FALSE(opened);
        EXPECT_EQ(hers->Heard(), "");
    }
    RightsForTest plain(false);
    EXPECT_EQ(DisplayRefusal(name.c_str()), "");
    EXPECT_FALSE(XlibOpens(name)); // the stand-in hangs up
    EXPECT_NE(hers->Heard().find(kCookie), std::string::npos) << "the stand-in hears a plain process's setup";
}

// A display over TCP, loopback's too, is refused by its name: no connection is made, so no cookie of root's
// reaches whoever listens on the port. A plain process connects and sends the local display's cookie.
TEST(TrustedDisplay, ATcpDisplayIsRefusedAndHearsNoCookie) {
    const auto listener = StandInXServer::OverTcp();
    ASSERT_TRUE(listener) << "no display's TCP port was free";
    const std::string number = std::to_string(listener->Number());
    RootsCookie cookie(listener->Number());
    {
        RightsForTest more(true);
        for (const std::string& name : {"localhost:" + number, "127.0.0.1:" + number, "tcp/localhost:" + number,
                                        "localhost:" + number + ".0"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(DisplayRefusal(name.c_str()),
                      name + " is not used: it is reached over TCP, where nobody can tell whose X server answers");
            EXPECT_FALSE(XlibOpens(name));
        }
        EXPECT_EQ(listener->Connections(), 0u) << listener->Heard();
    }
    RightsForTest plain(false);
    EXPECT_FALSE(XlibOpens("localhost:" + number));
    EXPECT_NE(listener->Heard().find(kCookie), std::string::npos) << "a plain process sends the local cookie";
}

// Root's own server is used, over the socket judged, with root's cookie for that display.
TEST(TrustedDisplay, RootsOwnServerIsUsedWithItsCookie) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "root's own X server is played by a process of root's";
    }
    RightsForTest more(true);
    const auto roots = StandInXServer::Local(0);
    ASSERT_TRUE(roots) << "no local display address was free";
    const std::string name = ":" + std::to_string(roots->Number());
    RootsCookie cookie(roots->Number());
    EXPECT_EQ(DisplayRefusal(name.c_str()), "");
    EXPECT_FALSE(XlibOpens(name)); // the stand-in hangs up once it has the setup
    EXPECT_NE(roots->Heard().find(kCookie), std::string::npos);

    if (!testsupport::ToolInstalled("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    testsupport::PrivateXServer xvfb;
    ASSERT_GE(xvfb.Display(), 0) << xvfb.Failure();
    for (const std::string& form : {xvfb.Name(), "unix" + xvfb.Name() + ".0"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(DisplayRefusal(form.c_str()), "");
        EXPECT_TRUE(XlibOpens(form));
    }
}

// Names that reach no X server are said as such.
TEST(TrustedDisplay, NamesOfNoServerAreSaid) {
    RightsForTest more(true);
    EXPECT_EQ(DisplayRefusal("nonsense"), "nonsense is not used: it names no X display");
    EXPECT_EQ(DisplayRefusal(":1x"), ":1x is not used: it names no X display");
    EXPECT_EQ(DisplayRefusal("host/unix:0"),
              "host/unix:0 is not used: it is reached over TCP, where nobody can tell whose X server answers");
    EXPECT_EQ(DisplayRefusal(":59999"),
              ":59999 is not used: no X server answers at /tmp/.X11-unix/X59999 (No such file or directory)");
    testsupport::ScopedEnv display("DISPLAY", nullptr);
    EXPECT_EQ(DisplayRefusal(nullptr), "No X display is named (DISPLAY)");
    RightsForTest plain(false);
    EXPECT_EQ(DisplayRefusal("localhost:0"), "");
}

} // namespace
