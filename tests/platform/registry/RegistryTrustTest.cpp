// The settings of a process with more rights than its user's (root started with another user's environment):
// nothing is read from, made in or renamed in a folder she controls, however the environment names it.
#include "platform/base/TrustedFolder.h"
#include "platform/kernel/FileLock.h"

#include "RegistryTestSupport.h"
#include "support/AccessList.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace regtest;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kHer = 65534; // nobody plays the other user

const std::string kHerSettings =
    "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"Port\"=\"rfc2217://her:2217\"\n";

class PrivilegedSettingsTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        if (geteuid() != 0) {
            GTEST_SKIP() << "playing another user's folders and links needs root";
        }
        std::string why;
        m_base = testsupport::FolderForAnotherUser("privileged-settings", why);
        if (m_base.empty()) {
            GTEST_SKIP() << why;
        }
        chmod(m_base.c_str(), 0755);
        SetProcessHasMoreRightsForTests(true);
    }
    void TearDown() override {
        SetProcessHasMoreRightsForTests(std::nullopt);
        DropCachedHives();
        std::error_code ignored;
        if (!m_base.empty()) {
            fs::remove_all(m_base, ignored);
        }
        RegistryTest::TearDown();
    }

    static void Hers(const fs::path& path) { ASSERT_EQ(lchown(path.c_str(), kHer, kHer), 0) << path; }

    // A start: the settings read, one written, and the instance claimed.
    static std::u16string StartAndSave(ExclusiveFileLock& instance) {
        DropCachedHives();
        doliva::registry::ClaimUserHive(instance);
        Key key;
        EXPECT_EQ(Create(u"Software\\Test", key.Out()), ERROR_SUCCESS);
        WCHAR port[64] = {};
        DWORD size = sizeof port;
        RegQueryValueExW(key, u"Port", nullptr, nullptr, reinterpret_cast<LPBYTE>(port), &size);
        EXPECT_EQ(SetDword(key, u"Saved", 1), ERROR_SUCCESS);
        return port;
    }

    fs::path m_base;
};

// Each way she could name or hold root's settings folder: her settings are not read, nothing is made,
// written or renamed where she chose, and the refusal names the folder, its owner and the variable.
TEST_F(PrivilegedSettingsTest, AFolderAnotherUserControlsIsNeitherReadNorWritten) {
    struct Case {
        const char* what;
        const char* variable;                      // DOLIVA_CONFIG_DIR or XDG_CONFIG_HOME
        const char* named;                         // its value, below the base
        std::function<void(const fs::path&)> make; // what she made there
        const char* says;                          // in the refusal, when the folder is refused
    };
    const Case cases[] = {
        {"her folder named", "DOLIVA_CONFIG_DIR", "hers",
         [](const fs::path& b) {
             fs::create_directory(b / "hers");
             WriteBytes(b / "hers/user.reg", kHerSettings);
             Hers(b / "hers");
             Hers(b / "hers/user.reg");
         },
         "belongs to user nobody"},
        {"her link to root's folder named", "DOLIVA_CONFIG_DIR", "link",
         [](const fs::path& b) {
             fs::create_directory_symlink(b / "rootonly", b / "link");
             Hers(b / "link");
         },
         "a link that belongs to user nobody"},
        {"her doliva link under root's XDG_CONFIG_HOME", "XDG_CONFIG_HOME", "config",
         [](const fs::path& b) {
             fs::create_directory(b / "config");
             fs::create_directory_symlink(b / "rootonly", b / "config/doliva");
             Hers(b / "config/doliva");
         },
         "a link that belongs to user nobody"},
        {"her settings in root's folder", "DOLIVA_CONFIG_DIR", "rootonly",
         [](const fs::path& b) {
             WriteBytes(b / "rootonly/user.reg", kHerSettings);
             Hers(b / "rootonly/user.reg");
         },
         nullptr},
        {"her last good copy in root's folder", "DOLIVA_CONFIG_DIR", "rootonly",
         [](const fs::path& b) {
             WriteBytes(b / "rootonly/user.reg.last-good", kHerSettings);
             Hers(b / "rootonly/user.reg.last-good");
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path base = m_base / std::to_string(&c - cases);
        fs::create_directories(base / "rootonly");
        c.make(base);
        const auto before = DirEntries((base / "rootonly").string());
        unsetenv("DOLIVA_CONFIG_DIR");
        setenv(c.variable, (base / c.named).c_str(), 1);

        DropCachedHives();
        std::string told = doliva::registry::CheckUserHiveWritable();
        told += doliva::registry::TakeUserHiveDamageNotice();
        ExclusiveFileLock instance;
        EXPECT_EQ(StartAndSave(instance), u"") << "her settings were read";
        if (c.says) {
            EXPECT_FALSE(instance.Held());
            EXPECT_NE(told.find((base / c.named).string()), std::string::npos) << told;
            EXPECT_NE(told.find(std::string(" (from ") + c.variable + ") is not used: "), std::string::npos)
                << told;
            EXPECT_NE(told.find(c.says), std::string::npos) << told;
            EXPECT_EQ(DirEntries((base / "rootonly").string()), before) << "written where she chose";
            for (const char* made : {"user.reg.instance", "user.reg.lock", "user.reg.last-good"}) {
                EXPECT_FALSE(fs::exists(base / c.named / made)) << made << " made in her folder";
            }
        } else {
            EXPECT_NE(told.find("belongs to user nobody"), std::string::npos) << told;
        }
        for (const char* hers : {"hers/user.reg", "rootonly/user.reg", "rootonly/user.reg.last-good"}) {
            struct stat st {};
            if (lstat((base / hers).c_str(), &st) == 0 && st.st_uid == kHer) {
                EXPECT_EQ(ReadBytes((base / hers).string()), kHerSettings) << hers;
            }
        }
    }
}

TEST_F(PrivilegedSettingsTest, ADefaultAccessListNamingHerOpensNoNewFileToHer) {
    const fs::path folder = m_base / "settings";
    fs::create_directory(folder);
    if (!testsupport::GrantWriteByAccessList(folder, kHer, false, 7, "system.posix_acl_default")) {
        GTEST_SKIP() << "this file system keeps no access control lists";
    }
    chmod(folder.c_str(), 0755);
    setenv("DOLIVA_CONFIG_DIR", folder.c_str(), 1);
    ExclusiveFileLock instance;
    StartAndSave(instance);
    for (const char* name : {"user.reg", "user.reg.last-good", "user.reg.lock", "user.reg.instance"}) {
        SCOPED_TRACE(name);
        struct stat st {};
        ASSERT_EQ(stat((folder / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << (st.st_mode & 07777);
        char buf[256];
        EXPECT_LT(getxattr((folder / name).c_str(), "system.posix_acl_access", buf, sizeof buf), 0);
    }
}

// A FIFO as the settings file or its copy: the start neither hangs nor takes it for settings.
TEST_F(PrivilegedSettingsTest, AFifoAsTheSettingsOrItsCopyNeverHangsAStart) {
    for (const char* fifo : {"user.reg", "user.reg.last-good"}) {
        SCOPED_TRACE(fifo);
        const fs::path folder = m_base / (std::string("fifo-") + fifo);
        fs::create_directory(folder);
        ASSERT_EQ(mkfifo((folder / fifo).c_str(), 0600), 0);
        setenv("DOLIVA_CONFIG_DIR", folder.c_str(), 1);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, 2);
            ExclusiveFileLock instance;
            StartAndSave(instance);
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        const int status = testsupport::WaitForForkedChild(child, std::chrono::seconds(10), "a start");
        ASSERT_TRUE(WIFEXITED(status)) << "the start hung on the FIFO";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        struct stat st {};
        ASSERT_EQ(lstat((folder / fifo).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
    }
}

// She swaps her folder and her link to a root-only folder back and forth as fast as she can, in a folder
// every user may write (as /tmp, named as root's XDG_CONFIG_HOME): no start of root's ever lands in the
// root-only folder.
TEST_F(PrivilegedSettingsTest, HerSwappingLinkIsNeverFollowedInTwoHundredStarts) {
    const fs::path tmp = m_base / "tmp";
    fs::create_directory(tmp);
    chmod(tmp.c_str(), 01777);
    fs::create_directory(m_base / "rootonly");
    fs::create_directory(tmp / "doliva");
    fs::create_directory_symlink(m_base / "rootonly", tmp / "swap");
    Hers(tmp / "doliva");
    Hers(tmp / "swap");
    unsetenv("DOLIVA_CONFIG_DIR");
    setenv("XDG_CONFIG_HOME", tmp.c_str(), 1);
    const pid_t swapper = fork();
    ASSERT_GE(swapper, 0);
    if (swapper == 0) {
        if (setresgid(kHer, kHer, kHer) != 0 || setresuid(kHer, kHer, kHer) != 0) {
            _exit(2);
        }
        for (;;) {
            renameat2(AT_FDCWD, (tmp / "doliva").c_str(), AT_FDCWD, (tmp / "swap").c_str(), RENAME_EXCHANGE);
        }
    }
    // What each start says goes nowhere (the stream itself is left as it is, unbuffered).
    const int saved = dup(2);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(nowhere, 2);
    close(nowhere);
    int swapped = 0;
    for (int start = 0; start < 200; ++start) {
        struct stat st {};
        swapped += lstat((tmp / "doliva").c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? 1 : 0;
        ExclusiveFileLock instance;
        StartAndSave(instance);
        EXPECT_FALSE(instance.Held());
    }
    dup2(saved, 2);
    close(saved);
    kill(swapper, SIGKILL);
    waitpid(swapper, nullptr, 0);
    EXPECT_GT(swapped, 0) << "her swaps never happened";
    EXPECT_TRUE(DirEntries((m_base / "rootonly").string()).empty());
}

} // namespace
