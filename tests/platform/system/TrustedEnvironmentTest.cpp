// The environment a process with more rights than its user's keeps: the other user's folders, links, FIFOs,
// libraries and sockets named through any variable never reach the program or a library it loads.
#include "platform/system/TrustedEnvironment.h"

#include "platform/base/TrustedFolder.h"

#include "support/ScratchRoot.h"
#include "support/UnixSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr uid_t kHer = 65534; // nobody: the other user the tests play

class TrustedEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::MakeScratchFolder("trusted-env");
        ASSERT_FALSE(m_dir.empty());
        SetProcessHasMoreRightsForTests(true);
    }
    void TearDown() override {
        SetProcessHasMoreRightsForTests(std::nullopt);
        for (const int fd : m_sockets) {
            close(fd);
        }
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    // A folder of hers (root makes it and gives it away).
    fs::path HerFolder(const std::string& name) {
        const fs::path dir = m_dir / name;
        fs::create_directory(dir);
        EXPECT_EQ(chown(dir.c_str(), kHer, kHer), 0);
        return dir;
    }
    // A link of hers in root's folder, to `target`.
    fs::path HerLink(const std::string& name, const fs::path& target) {
        const fs::path link = m_dir / name;
        fs::create_symlink(target, link);
        EXPECT_EQ(lchown(link.c_str(), kHer, kHer), 0);
        return link;
    }
    // A socket bound at `path` (at any depth of the scratch folder), owned by `owner`.
    void Socket(const fs::path& path, uid_t owner) {
        const int fd = testsupport::BindUnixSocket(path, SOCK_DGRAM);
        ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
        m_sockets.push_back(fd);
        ASSERT_EQ(lchown(path.c_str(), owner, owner), 0);
    }

    fs::path m_dir;
    std::vector<int> m_sockets;
};

#define NEEDS_ROOT()                                                                                         \
    if (geteuid() != 0) {                                                                                    \
        GTEST_SKIP() << "making a folder, link or socket of another user's needs root";                      \
    }

// The value kept for `name`, or "(absent)".
std::string Kept(const std::vector<std::string>& entries, const std::string& name) {
    for (const std::string& entry : entries) {
        if (entry.compare(0, name.size() + 1, name + "=") == 0) {
            return entry.substr(name.size() + 1);
        }
    }
    return "(absent)";
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) {
        all += line + "\n";
    }
    return all;
}

// Every variable that makes a library load code, run a program or open a file of the caller's choice goes,
// whatever its value; the display, the locale's names, a zone's name and the program's own stay; PATH is
// the fixed one.
TEST_F(TrustedEnvironmentTest, OnlyWhatTheProgramNeedsIsKept) {
    const std::string lib = (m_dir / "her.so").string();
    const std::vector<std::string> given{
        "SDL_DYNAMIC_API=" + lib, "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + lib, "SDL_VIDEODRIVER=x11",
        "PULSE_COOKIE=" + lib, "PULSE_SERVER=unix:" + lib, "PULSE_CLIENTCONFIG=" + lib,
        "ALSA_CONFIG_PATH=" + lib, "LD_PRELOAD=" + lib, "LD_LIBRARY_PATH=" + m_dir.string(),
        "GCONV_PATH=" + m_dir.string(), "XCOMPOSEFILE=" + lib, "XLOCALEDIR=" + m_dir.string(),
        "DBUS_SESSION_BUS_ADDRESS=unixexec:path=" + lib, "WAYLAND_DISPLAY=" + lib,
        "XDG_CONFIG_DIRS=" + m_dir.string(), "FONTCONFIG_FILE=" + lib, "TZDIR=" + m_dir.string(),
        "PATH=" + m_dir.string() + ":/usr/bin", "BROWSER=" + lib,
        // What stays.
        "DISPLAY=:7", "LANG=de_CH.UTF-8", "LANGUAGE=de_CH:en", "DOLIVA_COM3=/dev/ttyUSB0",
        "DOLIVA_DISPLAY=headless", "DOLIVA_CLOCK=simulated", "DOLIVA_CLOCK_FILE=" + lib,
        "DOLIVA_UNIT_DIR=" + m_dir.string(), "DOLIVA_CONFIG_DIR=" + m_dir.string(),
        // The first of two entries of one name is the one the C library reads.
        "LC_TIME=C.UTF-8", "LC_TIME=/x"};
    std::vector<std::string> said;
    const std::vector<std::string> kept = TrustedEnvironmentEntries(given, &said);
    EXPECT_EQ(kept, (std::vector<std::string>{
                        "DISPLAY=:7", "LANG=de_CH.UTF-8", "LANGUAGE=de_CH:en", "DOLIVA_COM3=/dev/ttyUSB0",
                        "DOLIVA_DISPLAY=headless", "DOLIVA_CLOCK=simulated", "DOLIVA_CLOCK_FILE=" + lib,
                        "DOLIVA_UNIT_DIR=" + m_dir.string(), "DOLIVA_CONFIG_DIR=" + m_dir.string(),
                        "LC_TIME=C.UTF-8", std::string("PATH=") + kTrustedSearchPath}));
    EXPECT_EQ(Joined(said), "");
}

// A time zone or a locale is kept as a name, never as a path the C library or Xlib would open (her FIFO
// hung the start); a zone file of root's (TZ=:/etc/localtime) is kept.
TEST_F(TrustedEnvironmentTest, AZoneAndALocaleAreNamesNotPaths) {
    const std::string fifo = (m_dir / "zone-fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string rootsZone = (m_dir / "zone").string();
    std::ofstream(rootsZone) << "TZif";
    std::string herZone = fifo;
    if (geteuid() == 0) {
        herZone = (HerFolder("her-zone") / "zone").string();
        std::ofstream(herZone) << "TZif";
    }
    struct Case {
        std::string entry;
        bool kept;
    };
    const std::vector<Case> cases{
        {"TZ=Europe/Zurich", true},  {"TZ=:Europe/Zurich", true}, {"TZ=UTC0", true},
        {"TZ=", true},               {"TZ=/home/her/fifo", false}, {"TZ=:/home/her/fifo", false},
        {"TZ=:" + fifo, false},      {"TZ=" + herZone, false},      {"TZ=:" + rootsZone, true},
        {"TZ=../../tmp/x", false},   {"TZ=Europe/../../../tmp/x", false},
        {"LC_ALL=en_US.UTF-8", true}, {"LC_ALL=/home/her/locale", false}, {"LANG=..", false},
        {"LC_MESSAGES=../x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        std::vector<std::string> said;
        const std::vector<std::string> kept = TrustedEnvironmentEntries({c.entry}, &said);
        EXPECT_EQ(std::count(kept.begin(), kept.end(), c.entry), c.kept ? 1 : 0);
        EXPECT_EQ(said.size(), c.kept ? 0u : 1u) << Joined(said);
        if (!c.kept) {
            EXPECT_NE(said[0].find("is named, not a path"), std::string::npos) << said[0];
        }
    }
}

// HOME, the XDG folders and TMPDIR are judged part by part: her folder, or her link to root's, is left out
// with one sentence naming it and the variable (her HOME replaced by root's own), so that the defaults under
// root's own home stand; root's own, and one missing under root's, stay.
TEST_F(TrustedEnvironmentTest, HerFoldersAndLinksAreLeftOut) {
    NEEDS_ROOT();
    const fs::path hers = HerFolder("hers");
    const fs::path root = m_dir / "roots";
    fs::create_directory(root);
    const fs::path link = HerLink("her-link", root);
    const std::vector<std::string> given{
        "HOME=" + hers.string(),
        "XDG_CONFIG_HOME=" + link.string(),
        "XDG_DATA_HOME=" + (hers / "inner").string(),
        "XDG_CACHE_HOME=relative/cache",
        "XDG_RUNTIME_DIR=" + root.string(),
        "TMPDIR=" + (root / "missing").string(),
    };
    std::vector<std::string> said;
    const std::vector<std::string> kept = TrustedEnvironmentEntries(given, &said);
    const std::string rootsHome = getpwuid(0)->pw_dir;
    EXPECT_EQ(kept, (std::vector<std::string>{"HOME=" + rootsHome, "XDG_RUNTIME_DIR=" + root.string(),
                                              "TMPDIR=" + (root / "missing").string(),
                                              std::string("PATH=") + kTrustedSearchPath}));
    ASSERT_EQ(said.size(), 5u) << Joined(said);
    EXPECT_EQ(said[0].find(hers.string() + " (from HOME) is not used: the folder " + hers.string() +
                           " belongs to user nobody"),
              0u)
        << said[0];
    EXPECT_EQ(said[1], "HOME is " + rootsHome + ", the account's own, instead");
    EXPECT_EQ(said[2].find(link.string() + " (from XDG_CONFIG_HOME) is not used: " + link.string() +
                           " is a link that belongs to user nobody"),
              0u)
        << said[2];
    EXPECT_NE(said[3].find("(from XDG_DATA_HOME) is not used"), std::string::npos) << said[3];
    EXPECT_EQ(said[4], "relative/cache (from XDG_CACHE_HOME) is not used: it is not an absolute path");
}

// XAUTHORITY is read as a regular file held open (a FIFO would hang the display's opening, and a file
// swapped in later is never read); a file of root's is not taken on the caller's word.
TEST_F(TrustedEnvironmentTest, TheDisplaysCookieIsARegularFileHeldOpen) {
    NEEDS_ROOT();
    const fs::path hers = HerFolder("cookie");
    const fs::path cookie = hers / "Xauthority";
    std::ofstream(cookie) << "cookie";
    ASSERT_EQ(chown(cookie.c_str(), kHer, kHer), 0);
    const fs::path fifo = hers / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path roots = m_dir / "roots-cookie";
    std::ofstream(roots) << "secret";

    std::vector<std::string> said;
    const std::string held = Kept(TrustedEnvironmentEntries({"XAUTHORITY=" + cookie.string()}, &said), "XAUTHORITY");
    ASSERT_EQ(held.rfind("/proc/self/fd/", 0), 0u) << held;
    struct stat named {}, opened {};
    ASSERT_EQ(stat(cookie.c_str(), &named), 0);
    ASSERT_EQ(stat(held.c_str(), &opened), 0);
    EXPECT_EQ(named.st_ino, opened.st_ino);
    EXPECT_EQ(Joined(said), "");
    close(std::stoi(held.substr(std::string("/proc/self/fd/").size())));

    for (const fs::path& refused : {fifo, roots}) {
        said.clear();
        EXPECT_EQ(Kept(TrustedEnvironmentEntries({"XAUTHORITY=" + refused.string()}, &said), "XAUTHORITY"),
                  "(absent)");
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].find(refused.string() + " (from XAUTHORITY) is not used: "), 0u) << said[0];
    }
}

// NOTIFY_SOCKET and STATE_DIRECTORY are the service's: kept only with a socket only root could have made,
// in a folder judged. Outside the service her socket never hears READY=1.
TEST_F(TrustedEnvironmentTest, TheServicesVariablesOnlyWithRootsSocket) {
    NEEDS_ROOT();
    const fs::path roots = m_dir / "run";
    fs::create_directory(roots);
    Socket(roots / "notify", 0);
    const fs::path hers = HerFolder("her-run");
    Socket(hers / "notify", kHer);
    Socket(roots / "her-notify", kHer);
    const fs::path state = m_dir / "state";
    fs::create_directory(state);

    struct Case {
        std::string socket;
        bool kept;
    };
    for (const Case& c : {Case{(roots / "notify").string(), true}, Case{(hers / "notify").string(), false},
                          Case{(roots / "her-notify").string(), false}, Case{"@abstract", false}}) {
        SCOPED_TRACE(c.socket);
        std::vector<std::string> said;
        const std::vector<std::string> kept =
            TrustedEnvironmentEntries({"NOTIFY_SOCKET=" + c.socket, "STATE_DIRECTORY=" + state.string()}, &said);
        EXPECT_EQ(Kept(kept, "NOTIFY_SOCKET"), c.kept ? c.socket : "(absent)");
        EXPECT_EQ(Kept(kept, "STATE_DIRECTORY"), c.kept ? state.string() : "(absent)");
        EXPECT_EQ(said.size(), c.kept ? 0u : 1u) << Joined(said);
    }
    // Her state folder is not kept even in the service.
    const fs::path herState = HerFolder("her-state");
    std::vector<std::string> said;
    EXPECT_EQ(Kept(TrustedEnvironmentEntries({"NOTIFY_SOCKET=" + (roots / "notify").string(),
                                              "STATE_DIRECTORY=" + state.string() + ":" + herState.string()},
                                             &said),
                   "STATE_DIRECTORY"),
              "(absent)");
}

// The process's own environment: replaced with more rights (what it said on standard error), left whole
// without them, where a plain user's own SDL variables and zone file keep working.
TEST_F(TrustedEnvironmentTest, TheProcessEnvironmentIsReplacedOnlyWithMoreRights) {
    std::vector<std::string> saved;
    for (char** entry = environ; *entry; ++entry) {
        saved.emplace_back(*entry);
    }
    const auto restore = [&saved] {
        clearenv();
        for (const std::string& entry : saved) {
            const std::size_t equals = entry.find('=');
            setenv(entry.substr(0, equals).c_str(), entry.c_str() + equals + 1, 1);
        }
    };
    setenv("SDL_DYNAMIC_API", "/home/her/lib.so", 1);
    setenv("TZ", "/home/her/zone", 1);

    SetProcessHasMoreRightsForTests(false);
    KeepOnlyTrustedEnvironment();
    EXPECT_STREQ(std::getenv("SDL_DYNAMIC_API"), "/home/her/lib.so");
    EXPECT_STREQ(std::getenv("TZ"), "/home/her/zone");

    SetProcessHasMoreRightsForTests(true);
    testing::internal::CaptureStderr();
    KeepOnlyTrustedEnvironment();
    const std::string errors = testing::internal::GetCapturedStderr();
    const bool dynamicApiGone = std::getenv("SDL_DYNAMIC_API") == nullptr;
    const bool zoneGone = std::getenv("TZ") == nullptr;
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    restore();
    EXPECT_TRUE(dynamicApiGone);
    EXPECT_TRUE(zoneGone);
    EXPECT_EQ(path, kTrustedSearchPath);
    EXPECT_NE(errors.find("doliva: /home/her/zone (from TZ) is not used: a time zone is named, not a path, or a "
                          "zone file nobody else may change\n"),
              std::string::npos)
        << errors;
}

} // namespace
