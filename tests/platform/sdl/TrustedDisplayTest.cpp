// With more rights than its user's, the process speaks only to an X server of root's or its own user's, met
// over a local socket; every X connection (Xlib's, and so SDL's) is made on the socket judged. Stand-in X
// servers keep what a client sends them.
#include "platform/base/TrustedFolder.h"
#include "platform/sdl/DisplaySelect.h"
#include "platform/sdl/TrustedDisplay.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironment.h"
#include "support/StandInXServer.h"
#include "support/TestSupport.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr uid_t kHer = 65534; // nobody: the other user the tests play

// Root's cookie for the display `number`, named by XAUTHORITY for the test.
class RootsCookie {
public:
    explicit RootsCookie(int number)
        : m_file(testsupport::ScratchDir() / ("xauthority-" + std::to_string(number))),
          m_variable("XAUTHORITY", m_file.string()) {
        testsupport::WriteStandInCookie(m_file, number);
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
    const auto hers = testsupport::StandInXServer::Local(kHer);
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
    EXPECT_NE(hers->Heard().find(testsupport::kStandInCookie), std::string::npos) << "the stand-in hears a plain process's setup";
}

// A display over TCP, loopback's too, is refused by its name: no connection is made, so no cookie of root's
// reaches whoever listens on the port. A plain process connects and sends the local display's cookie.
TEST(TrustedDisplay, ATcpDisplayIsRefusedAndHearsNoCookie) {
    const auto listener = testsupport::StandInXServer::OverTcp();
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
    EXPECT_NE(listener->Heard().find(testsupport::kStandInCookie), std::string::npos) << "a plain process sends the local cookie";
}

// Root's own server is used, over the socket judged, with root's cookie for that display.
TEST(TrustedDisplay, RootsOwnServerIsUsedWithItsCookie) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "root's own X server is played by a process of root's";
    }
    RightsForTest more(true);
    const auto roots = testsupport::StandInXServer::Local(0);
    ASSERT_TRUE(roots) << "no local display address was free";
    const std::string name = ":" + std::to_string(roots->Number());
    RootsCookie cookie(roots->Number());
    EXPECT_EQ(DisplayRefusal(name.c_str()), "");
    EXPECT_FALSE(XlibOpens(name)); // the stand-in hangs up once it has the setup
    EXPECT_NE(roots->Heard().find(testsupport::kStandInCookie), std::string::npos);
    // On the socket the judgement made: a second connection, the judged one closed unused, would leave a
    // server of no other client starting afresh and dropping the open.
    EXPECT_EQ(roots->Connections(), 1u);

    if (!testsupport::ToolInstalled("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    testsupport::PrivateXServer xvfb;
    ASSERT_GE(xvfb.Display(), 0) << xvfb.Failure();
    // A client held throughout, as a session's others are: a server whose last client leaves starts afresh,
    // and drops a connection that comes meanwhile.
    Display* held = XOpenDisplay(xvfb.Name().c_str());
    ASSERT_NE(held, nullptr);
    for (const std::string& form : {xvfb.Name(), "unix" + xvfb.Name() + ".0"}) {
        SCOPED_TRACE(form);
        EXPECT_EQ(DisplayRefusal(form.c_str()), "");
        EXPECT_TRUE(XlibOpens(form));
    }
    XCloseDisplay(held);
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
