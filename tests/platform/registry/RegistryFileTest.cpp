// The hive files on disk: damaged files, other processes writing at the same time and a hive directory that
// cannot be written. (A writer killed mid-way is in the slow tests.)
#include "platform/registry/Hive.h"
#include "platform/registry/HiveText.h"
#include "platform/registry/Registry.h"

#include "RegistryTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <regex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace regtest;
using doliva::registry::DropCachedHives;

namespace {

// Runs body in a child process and answers its exit status: 0, or the line of the first failed check.
template <typename Body>
int InChild(Body body) {
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

#define CHILD_CHECK(cond)                                                                                    \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            return __LINE__ % 250 + 1;                                                                       \
        }                                                                                                    \
    } while (0)

std::vector<std::string> DamagedFiles(const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& n : DirEntries(dir)) {
        if (n.rfind("user.reg.damaged-", 0) == 0) {
            out.push_back(n);
        }
    }
    return out;
}

} // namespace

TEST_F(RegistryTest, ADamagedFileIsReportedMovedAsideAndTheHiveStartsEmpty) {
    struct Case {
        std::string text;
        int line;
    };
    const std::string head = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                             "\"Port\"=\"COM1\"\n";
    const std::vector<Case> cases = {
        {head + "\"Mask\"=hex:01,0x\n", 5},
        {head + "\"Name\"=\"unterminated\n", 5},
        {head + "[HKEY_CURRENT_USER\\Software\n", 5},
        {"Port=COM1\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const std::string& n : DirEntries(m_dir)) {
            unlink((m_dir + "/" + n).c_str());
        }
        WriteBytes(m_userHive, c.text);
        DropCachedHives();

        testing::internal::CaptureStderr();
        Key key;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.Out()),
                  ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, key.Out()),
                  ERROR_FILE_NOT_FOUND);
        std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(m_userHive), std::string::npos) << report;
        EXPECT_NE(report.find("line " + std::to_string(c.line)), std::string::npos) << report;
        EXPECT_EQ(report.find(m_userHive), report.rfind(m_userHive + " ")) << "reported once: " << report;

        std::vector<std::string> damaged = DamagedFiles(m_dir);
        ASSERT_EQ(damaged.size(), 1u);
        EXPECT_TRUE(std::regex_match(damaged[0], std::regex(R"(user\.reg\.damaged-\d{8}T\d{6}Z)")))
            << damaged[0];
        EXPECT_EQ(ReadBytes(m_dir + "/" + damaged[0]), c.text);
        EXPECT_NE(report.find(damaged[0]), std::string::npos) << report;

        // The hive works again and leaves the moved file alone.
        ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\GPS Interface", key.Out()), ERROR_SUCCESS);
        ASSERT_EQ(SetString(key, u"Port", u"COM2"), ERROR_SUCCESS);
        EXPECT_EQ(ReadBytes(m_dir + "/" + damaged[0]), c.text);
        EXPECT_NE(ReadBytes(m_userHive).find("\"Port\"=\"COM2\""), std::string::npos);
    }
}

TEST_F(RegistryTest, DamageFoundWhenWritingIsMovedAsideToo) {
    Key key;
    ASSERT_EQ(Create(u"Software\\Edit", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Before", 1), ERROR_SUCCESS);
    // Someone edits the file by hand while the program runs, and makes a slip.
    const std::string edited = ReadBytes(m_userHive) + "\"Typo\"=dword:xyz\n";
    WriteBytes(m_userHive, edited);

    testing::internal::CaptureStderr();
    EXPECT_EQ(SetDword(key, u"After", 2), ERROR_KEY_DELETED); // the hive started again, from the good copy
    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("line"), std::string::npos) << report;
    EXPECT_NE(report.find("last good copy"), std::string::npos) << report;
    std::vector<std::string> damaged = DamagedFiles(m_dir);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadBytes(m_dir + "/" + damaged[0]), edited);

    ASSERT_EQ(Create(u"Software\\Edit", key.Out()), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, u"After", 2), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"Before", u"After"}));
}

// Every write keeps its text beside the file as well; a file found damaged at the next start is replaced by
// that copy, and the report says so. Only without a copy that parses do the settings start empty, which the
// program can ask about (to say what that means for it).
// An empty file is damage too (cut short: the hive never writes one), not settings to replace the copy.
TEST_F(RegistryTest, ADamagedFileIsReplacedByTheLastGoodCopy) {
    const std::string garbage = std::string("REGEDIT4\n\n[HKEY_CURRENT_USER\\Soft") + std::string(512, '\0');
    struct Case {
        const char* what;
        bool keepCopy;
        const char* copy; // written over the copy when not null
        bool restored;
    } cases[] = {
        {"a good copy", true, nullptr, true},
        {"a damaged copy", true, "REGEDIT4\n\n[HKEY_CURRENT_USER\n\"x\"=dword:zz\n", false},
        {"no copy", false, nullptr, false},
    };
    const std::string copyPath = m_userHive + ".last-good";
    for (const std::string& damage : {garbage, std::string()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (damage.empty() ? ", empty file" : ", garbage"));
            for (const std::string& n : DirEntries(m_dir)) {
                unlink((m_dir + "/" + n).c_str());
            }
            DropCachedHives();
            {
                Key key;
                ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Time Sync", key.Out()), ERROR_SUCCESS);
                ASSERT_EQ(SetDword(key, u"Time Sync Mode", 2), ERROR_SUCCESS);
            }
            const std::string good = ReadBytes(m_userHive);
            EXPECT_EQ(ReadBytes(copyPath), good) << "written with the file";
            if (!c.keepCopy) {
                unlink(copyPath.c_str());
            } else if (c.copy) {
                WriteBytes(copyPath, c.copy);
            }
            WriteBytes(m_userHive, damage);
            DropCachedHives(); // as the next start

            testing::internal::CaptureStderr();
            Key key;
            const LONG opened = RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvorn\\Doliva\\Time Sync", 0,
                                              KEY_READ, key.Out());
            const std::string report = testing::internal::GetCapturedStderr();
            EXPECT_NE(report.find(m_userHive + " is damaged"), std::string::npos) << report;
            ASSERT_EQ(DamagedFiles(m_dir).size(), 1u);
            EXPECT_EQ(ReadBytes(m_dir + "/" + DamagedFiles(m_dir)[0]), damage);
            EXPECT_EQ(doliva::registry::UserSettingsStartedEmpty(), !c.restored);
            // Standard error is unseen from the desktop: the same words are kept for the program to show,
            // once.
            const std::string notice = doliva::registry::TakeUserHiveDamageNotice();
            ASSERT_GE(notice.size(), 2u);
            EXPECT_EQ("doliva: t" + notice.substr(1, notice.size() - 2) + "\n", report);
            EXPECT_EQ(notice.rfind("The settings file " + m_userHive + " is damaged", 0), 0u) << notice;
            EXPECT_EQ(doliva::registry::TakeUserHiveDamageNotice(), "");
            if (c.restored) {
                EXPECT_EQ(opened, ERROR_SUCCESS);
                EXPECT_EQ(ValueNames(key), std::vector<std::u16string>{u"Time Sync Mode"});
                EXPECT_NE(report.find("start from the last good copy " + copyPath), std::string::npos)
                    << report;
                EXPECT_EQ(ReadBytes(m_userHive), good) << "the copy is the file again";
            } else {
                EXPECT_EQ(opened, ERROR_FILE_NOT_FOUND);
                EXPECT_NE(report.find("with no good copy of it, the settings start empty"), std::string::npos)
                    << report;
            }
        }
    }
}

// A hand edit that puts one byte that is not UTF-8 in a UTF-8 file: read as Windows-1252, the file's other
// values would change and be written back so, its last good copy with them. The file is damaged at the
// line of that byte instead, moved aside as it is, and the settings start from the copy, unchanged.
TEST_F(RegistryTest, AFileMixingUtf8WithOtherBytesIsDamagedAtItsFirstBadLine) {
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Logs", key.Out()), ERROR_SUCCESS);
        ASSERT_EQ(SetString(key, u"Folder", u"/root/journaux-\u00E9t\u00E9"), ERROR_SUCCESS);
    }
    const std::string good = ReadBytes(m_userHive);
    ASSERT_NE(good.find("journaux-\xC3\xA9t\xC3\xA9"), std::string::npos) << good;
    const std::string mixed = good + "[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Averaging Data]\n"
                                     "\"VDOP Weight\"=\"2\xE9\"\n";
    const size_t badLine = static_cast<size_t>(std::count(good.begin(), good.end(), '\n')) + 2;
    WriteBytes(m_userHive, mixed);
    DropCachedHives(); // as the next start

    testing::internal::CaptureStderr();
    Key key;
    ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Logs", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Days", 7), ERROR_SUCCESS); // a write after the start
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find(m_userHive + " is damaged at line " + std::to_string(badLine) +
                          " (bytes that are not UTF-8, where the rest of the file is)"),
              std::string::npos)
        << report;
    WCHAR text[64] = {};
    DWORD type = 0, size = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key, u"Folder", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"/root/journaux-\u00E9t\u00E9");
    ASSERT_EQ(DamagedFiles(m_dir).size(), 1u);
    EXPECT_EQ(ReadBytes(m_dir + "/" + DamagedFiles(m_dir)[0]), mixed);
    for (const std::string& file : {m_userHive, m_userHive + ".last-good"}) {
        const std::string bytes = ReadBytes(file);
        EXPECT_NE(bytes.find("journaux-\xC3\xA9t\xC3\xA9"), std::string::npos) << file << ":\n" << bytes;
        EXPECT_EQ(bytes.find("\xC3\x83"), std::string::npos) << file << " mangled:\n" << bytes;
    }
}

// A file in which nothing beyond ASCII reads as UTF-8 is Windows-1252 (an old file, an editor's choice):
// read so, said once however often it is read again, and written as UTF-8.
TEST_F(RegistryTest, AWindows1252FileIsReadAsSuchSaidOnceAndWrittenAsUtf8) {
    WriteBytes(m_userHive, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Logs]\n"
                           "\"Folder\"=\"/root/journaux-\xE9t\xE9\"\n");
    testing::internal::CaptureStderr();
    Key key;
    ASSERT_EQ(Create(u"Software\\Halvorn\\Doliva\\Logs", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Days", 7), ERROR_SUCCESS);
    WriteBytes(m_userHive, "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Logs]\n"
                           "\"Folder\"=\"/root/journaux-\xE9t\xE9\"\n\"Days\"=dword:00000008\n");
    ASSERT_EQ(SetDword(key, u"Weeks", 1), ERROR_SUCCESS); // read again, by another writer's hand
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(report,
              "doliva: the settings file " + m_userHive +
                  " is read as Windows-1252, as nothing in it reads as UTF-8 (line 4 the first); it is "
                  "written as UTF-8\n");
    EXPECT_NE(ReadBytes(m_userHive)
                  .find("[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Logs]\n"
                        "\"Folder\"=\"/root/journaux-\xC3\xA9t\xC3\xA9\"\n"
                        "\"Days\"=dword:00000008\n\"Weeks\"=dword:00000001\n"),
              std::string::npos)
        << ReadBytes(m_userHive);
}

// A settings file that is a link to one kept elsewhere (a folder of dotfiles) stays a link: changes reach
// the linked file, which was left behind stale when the new file replaced the link.
TEST_F(RegistryTest, ASettingsFileBehindALinkIsWrittenWhereTheLinkLeads) {
    const std::string kept = m_dir + "/kept";
    ASSERT_EQ(mkdir(kept.c_str(), 0700), 0);
    WriteBytes(kept + "/doliva.reg",
               "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Linked]\n\"Old\"=dword:00000001\n");
    ASSERT_EQ(symlink("kept/doliva.reg", m_userHive.c_str()), 0);
    DropCachedHives();
    Key key;
    ASSERT_EQ(Create(u"Software\\Linked", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"New", 2), ERROR_SUCCESS);
    struct stat st {};
    ASSERT_EQ(lstat(m_userHive.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a file";
    const std::string linked = ReadBytes(kept + "/doliva.reg");
    EXPECT_NE(linked.find("\"Old\"=dword:00000001"), std::string::npos) << linked;
    EXPECT_NE(linked.find("\"New\"=dword:00000002"), std::string::npos) << linked;
    EXPECT_NE(access((kept + "/doliva.reg.tmp").c_str(), F_OK), 0);
}

// A run as root never reads or writes its settings through a link another user planted (uid 4242, nobody's:
// it could lead to a file of root's), nor in a folder every user may write, where such a link could come
// next. The settings are kept in memory, and the file the link leads to is untouched.
TEST_F(RegistryTest, SettingsAreNeverWrittenThroughAnotherUsersLinkNorInAFolderEveryoneWrites) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "making a link another user's needs root";
    }
    const std::string victim = m_dir + "/root-only";
    ASSERT_EQ(mkdir(victim.c_str(), 0700), 0);
    WriteBytes(victim + "/secret", "root's own");
    ASSERT_EQ(symlink((victim + "/secret").c_str(), m_userHive.c_str()), 0);
    ASSERT_EQ(lchown(m_userHive.c_str(), 4242, 4242), 0);
    DropCachedHives();
    testing::internal::CaptureStderr();
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Planted", key.Out()), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, u"New", 2), ERROR_SUCCESS);
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(m_userHive + " is a link that belongs to user 4242"), std::string::npos) << said;
    EXPECT_EQ(ReadBytes(victim + "/secret"), "root's own");

    unlink(m_userHive.c_str());
    ASSERT_EQ(chmod(m_dir.c_str(), 01777), 0);
    DropCachedHives();
    testing::internal::CaptureStderr();
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Shared", key.Out()), ERROR_SUCCESS);
    }
    said = testing::internal::GetCapturedStderr();
    chmod(m_dir.c_str(), 0700);
    EXPECT_NE(said.find("the folder " + m_dir + " can be written by every user (mode 1777)"),
              std::string::npos)
        << said;
    EXPECT_NE(access(m_userHive.c_str(), F_OK), 0);
}

TEST_F(RegistryTest, TwoProcessesWritingTogetherBothSurvive) {
    {
        Key key;
        ASSERT_EQ(Create(u"Software\\Race", key.Out()), ERROR_SUCCESS);
    }
    auto writer = [](char16_t prefix) {
        return [prefix] {
            Key key;
            CHILD_CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_ALL_ACCESS, key.Out()) ==
                        ERROR_SUCCESS);
            for (int i = 0; i < 30; ++i) {
                std::u16string name = {prefix, static_cast<char16_t>(u'A' + i)};
                CHILD_CHECK(SetDword(key, name.c_str(), static_cast<DWORD>(i)) == ERROR_SUCCESS);
            }
            return 0;
        };
    };
    fflush(nullptr);
    pid_t a = fork();
    if (a == 0) {
        _exit(writer(u'a')());
    }
    pid_t b = fork();
    if (b == 0) {
        _exit(writer(u'b')());
    }
    int statusA = -1, statusB = -1;
    waitpid(a, &statusA, 0);
    waitpid(b, &statusB, 0);
    EXPECT_EQ(statusA, 0);
    EXPECT_EQ(statusB, 0);

    // This process sees them without dropping anything: the file changed under it.
    Key key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key).size(), 60u);
    DropCachedHives();
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Race", 0, KEY_READ, key.Out()), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(key).size(), 60u);
}

// A write reads the file again only when it is no longer the one the hive wrote or read: another writer's
// change is taken in however alike the file looks after it (the same size, its time stamp set back).
TEST_F(RegistryTest, AChangeByAnotherWriterIsTakenInBeforeTheNextWrite) {
    struct Case {
        const char* name;
        bool inPlace; // written over the file itself rather than renamed over it
    };
    for (const Case& c : {Case{"replaced", false}, Case{"written in place", true}}) {
        SCOPED_TRACE(c.name);
        DropCachedHives();
        std::remove(m_userHive.c_str());
        std::remove((m_userHive + ".last-good").c_str());
        Key key;
        ASSERT_EQ(Create(u"Software\\Alike", key.Out()), ERROR_SUCCESS);
        ASSERT_EQ(SetDword(key, u"mine", 1), ERROR_SUCCESS);
        std::string text = ReadBytes(m_userHive);
        const size_t at = text.find("\"mine\"");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, 6, "\"them\"");
        struct stat before;
        ASSERT_EQ(stat(m_userHive.c_str(), &before), 0);
        if (c.inPlace) {
            WriteBytes(m_userHive, text);
        } else {
            WriteBytes(m_userHive + ".other", text);
            ASSERT_EQ(rename((m_userHive + ".other").c_str(), m_userHive.c_str()), 0);
        }
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, m_userHive.c_str(), times, 0), 0);

        ASSERT_EQ(SetDword(key, u"last", 2), ERROR_SUCCESS);
        const std::string after = ReadBytes(m_userHive);
        EXPECT_NE(after.find("\"them\"=dword:00000001"), std::string::npos) << after;
        EXPECT_NE(after.find("\"last\"=dword:00000002"), std::string::npos) << after;
        EXPECT_EQ(after.find("\"mine\""), std::string::npos) << after;
    }
}

TEST_F(RegistryTest, AKeyDeletedByAnotherProcessAnswersKeyDeleted) {
    Key key;
    ASSERT_EQ(Create(u"Software\\Shared\\Sub", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"v", 1), ERROR_SUCCESS);
    EXPECT_EQ(InChild([] {
                  CHILD_CHECK(RegDeleteTreeW(HKEY_CURRENT_USER, u"Software\\Shared") == ERROR_SUCCESS);
                  return 0;
              }),
              0);
    EXPECT_EQ(SetDword(key, u"v", 2), ERROR_KEY_DELETED);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
}

TEST_F(RegistryTest, AMachineHiveThatCannotBeWrittenIsStillRead) {
    // A directory this test's (unprivileged) child may read but not write, as /etc is for a user.
    std::string why;
    const std::string dir = testsupport::FolderForAnotherUser("doliva-ro", why).string();
    if (dir.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string emptyDir = dir + "/empty";
    ASSERT_EQ(mkdir(emptyDir.c_str(), 0555), 0);
    WriteBytes(dir + "/system.reg", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                                    "\"/dev/ttyUSB0\"=\"COM5\"\n");
    chmod((dir + "/system.reg").c_str(), 0644);
    chmod(emptyDir.c_str(), 0555);
    chmod(dir.c_str(), 0555);

    int status = InChild([&] {
        if (geteuid() == 0) {
            CHILD_CHECK(setgid(65534) == 0 && setuid(65534) == 0);
        }
        setenv("DOLIVA_CONFIG_DIR", dir.c_str(), 1);
        DropCachedHives();
        Key key;
        CHILD_CHECK(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                                  key.Out()) == ERROR_SUCCESS);
        WCHAR data[16];
        DWORD size = sizeof data;
        CHILD_CHECK(RegQueryValueExW(key, u"/dev/ttyUSB0", nullptr, nullptr, reinterpret_cast<LPBYTE>(data),
                                     &size) == ERROR_SUCCESS);
        CHILD_CHECK(std::u16string(data) == u"COM5");
        CHILD_CHECK(SetDword(key, u"x", 1) == ERROR_ACCESS_DENIED);
        Key writable;
        CHILD_CHECK(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE", 0, KEY_ALL_ACCESS, writable.Out()) ==
                    ERROR_ACCESS_DENIED);
        CHILD_CHECK(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\New", 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, writable.Out(), nullptr) == ERROR_ACCESS_DENIED);
        CHILD_CHECK(SetDword(HKEY_LOCAL_MACHINE, u"x", 1) == ERROR_ACCESS_DENIED);
        // The most a plain open can get here is reading.
        CHILD_CHECK(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"HARDWARE", writable.Out()) == ERROR_SUCCESS);
        CHILD_CHECK(SetDword(writable, u"x", 1) == ERROR_ACCESS_DENIED);
        CHILD_CHECK(RegDeleteTreeW(HKEY_LOCAL_MACHINE, u"HARDWARE") == ERROR_ACCESS_DENIED);

        // With no hive file at all, the machine hive reads as empty.
        setenv("DOLIVA_CONFIG_DIR", emptyDir.c_str(), 1);
        DropCachedHives();
        CHILD_CHECK(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"HARDWARE", 0, KEY_READ, key.Out()) ==
                    ERROR_FILE_NOT_FOUND);
        DWORD subkeys = 99;
        CHILD_CHECK(RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subkeys, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS);
        CHILD_CHECK(subkeys == 0);
        CHILD_CHECK(SetDword(HKEY_LOCAL_MACHINE, u"x", 1) == ERROR_ACCESS_DENIED);
        return 0;
    });
    EXPECT_EQ(status, 0) << "failed at a check ending on line (mod 250) " << status - 1;
    EXPECT_EQ(DirEntries(dir).size(), 2u); // nothing was written beside the hive

    chmod(dir.c_str(), 0755);
    chmod(emptyDir.c_str(), 0755);
    for (const std::string& n : DirEntries(dir)) {
        std::string p = dir + "/" + n;
        if (n == "empty") {
            rmdir(p.c_str());
        } else {
            unlink(p.c_str());
        }
    }
    rmdir(dir.c_str());
}

TEST_F(RegistryTest, AnExportDroppedInIsReadAndRewrittenAsUtf8) {
    std::u16string exported = u"Windows Registry Editor Version 5.00\r\n\r\n"
                              u"[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\r\n"
                              u"\"\\\\Device\\\\Serial0\"=\"COM1\"\r\n"
                              u"\"Caf\u00E9\"=hex(2):25,00,41,00,25,00,00,00\r\n";
    std::string bytes = "\xFF\xFE";
    for (char16_t c : exported) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    WriteBytes(m_dir + "/system.reg", bytes);

    Key key;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"hardware\\devicemap\\serialcomm", 0, KEY_ALL_ACCESS, key.Out()),
        ERROR_SUCCESS);
    WCHAR text[16];
    DWORD type = 0, size = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key, u"CAF\u00C9", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_EQ(std::u16string(text), u"%A%");
    ASSERT_EQ(SetString(key, u"/dev/ttyUSB0", u"COM5"), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(m_dir + "/system.reg"), "REGEDIT4\n"
                                                "\n"
                                                "[HKEY_LOCAL_MACHINE\\HARDWARE]\n"
                                                "\n"
                                                "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP]\n"
                                                "\n"
                                                "[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                                                "\"\\\\Device\\\\Serial0\"=\"COM1\"\n"
                                                "\"Caf\xC3\xA9\"=hex(2):25,41,25,00\n"
                                                "\"/dev/ttyUSB0\"=\"COM5\"\n"
                                                "\n");
}

// A settings folder the user cannot write (read-only, missing under a read-only folder, a file in its place,
// a folder in the hive's place): every call succeeds on the settings in memory, the file is left alone, and
// the problem is told once, naming what and where: to the caller of the start-up check, or else on
// standard error at the first failed read or write. The child runs as an unprivileged user when the tests
// run as root, since root may write anywhere; the folders are then given to that user.
TEST_F(RegistryTest, SettingsThatCannotBeWrittenAreKeptInMemoryAndToldOnce) {
    std::string why;
    const std::string base = testsupport::FolderForAnotherUser("doliva-settings", why).string();
    if (base.empty()) {
        GTEST_SKIP() << why;
    }
    chmod(base.c_str(), 0755);
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();
    const std::string kept = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Test]\n\"Kept\"=dword:00000001\n";
    struct Case {
        std::string name;
        std::string configDir; // relative to base
        std::string reason;
    };
    const Case cases[] = {
        {"read-only", "ro", "the folder " + base + "/ro cannot be written"},
        {"missing under a read-only folder", "locked/doliva",
         "the folder " + base + "/locked/doliva cannot be created"},
        {"a file in its place", "file", base + "/file is not a folder"},
    };
    mkdir((base + "/ro").c_str(), 0755);
    WriteBytes(base + "/ro/user.reg", kept);
    mkdir((base + "/locked").c_str(), 0755);
    WriteBytes(base + "/file", "not settings");
    for (const char* path : {"", "/ro", "/ro/user.reg", "/locked", "/file"}) {
        ASSERT_EQ(chown((base + path).c_str(), user, user), 0) << path;
    }
    chmod((base + "/ro").c_str(), 0555);
    chmod((base + "/locked").c_str(), 0555);

    for (const Case& c : cases) {
        for (bool checkedAtStart : {true, false}) {
            SCOPED_TRACE(c.name + (checkedAtStart ? ", checked at start" : ", found by a write"));
            const std::string errors = base + "/stderr";
            unlink(errors.c_str());
            std::string told;
            const int status = InChild([&] {
                if (geteuid() == 0) {
                    CHILD_CHECK(setgid(user) == 0 && setuid(user) == 0);
                }
                const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                CHILD_CHECK(fd >= 0 && dup2(fd, 2) == 2);
                setenv("DOLIVA_CONFIG_DIR", (base + "/" + c.configDir).c_str(), 1);
                DropCachedHives();
                if (checkedAtStart) {
                    const std::string message = doliva::registry::CheckUserHiveWritable();
                    CHILD_CHECK(message.find(c.reason) != std::string::npos);
                    CHILD_CHECK(doliva::registry::CheckUserHiveWritable().empty()); // told once
                }
                Key key;
                CHILD_CHECK(Create(u"Software\\Test", key.Out()) == ERROR_SUCCESS);
                CHILD_CHECK(SetDword(key, u"New", 7) == ERROR_SUCCESS);
                CHILD_CHECK(SetDword(key, u"Other", 8) == ERROR_SUCCESS);
                CHILD_CHECK(RegDeleteValueW(key, u"Other") == ERROR_SUCCESS);
                DWORD value = 0, size = sizeof value;
                CHILD_CHECK(RegQueryValueExW(key, u"New", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value),
                                             &size) == ERROR_SUCCESS &&
                            value == 7);
                if (c.configDir == "ro") { // what the file held is still there
                    CHILD_CHECK(RegQueryValueExW(key, u"Kept", nullptr, nullptr,
                                                 reinterpret_cast<LPBYTE>(&value), &size) == ERROR_SUCCESS &&
                                value == 1);
                }
                return 0;
            });
            EXPECT_EQ(status, 0) << "failed at a check ending on line (mod 250) " << status - 1;
            const std::string stderrText = ReadBytes(errors);
            if (checkedAtStart) {
                EXPECT_EQ(stderrText, "");
            } else {
                EXPECT_NE(stderrText.find(c.reason), std::string::npos) << stderrText;
                EXPECT_EQ(stderrText.find("doliva:"), stderrText.rfind("doliva:"))
                    << "told once: " << stderrText;
            }
        }
    }
    EXPECT_EQ(ReadBytes(base + "/ro/user.reg"), kept);
    EXPECT_EQ(DirEntries(base + "/ro"), std::vector<std::string>{"user.reg"});
    EXPECT_TRUE(DirEntries(base + "/locked").empty());
    EXPECT_EQ(ReadBytes(base + "/file"), "not settings");
    chmod((base + "/ro").c_str(), 0755);
    chmod((base + "/locked").c_str(), 0755);
    std::filesystem::remove_all(base);
}

// A hive too large to be a settings file is damaged: moved aside with the same report, never read whole.
TEST_F(RegistryTest, AHiveLargerThanTheLimitIsMovedAsideAsDamaged) {
    std::string huge = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Big]\n";
    huge += "\"Pad\"=\"" + std::string(doliva::registry::kMaxHiveBytes, 'x') + "\"\n";
    WriteBytes(m_userHive, huge);
    DropCachedHives();

    testing::internal::CaptureStderr();
    Key key;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, KEY_READ, key.Out()),
              ERROR_FILE_NOT_FOUND);
    const std::string report = testing::internal::GetCapturedStderr();
    std::vector<std::string> damaged = DamagedFiles(m_dir);
    ASSERT_EQ(damaged.size(), 1u);
    EXPECT_EQ(ReadBytes(m_dir + "/" + damaged[0]), huge);
    EXPECT_NE(report.find(m_userHive + " is damaged"), std::string::npos) << report;
    EXPECT_NE(report.find(damaged[0]), std::string::npos) << report;
    ASSERT_EQ(Create(u"Software\\Big", key.Out()), ERROR_SUCCESS);
    EXPECT_EQ(SetDword(key, u"Small", 1), ERROR_SUCCESS);
    EXPECT_LT(ReadBytes(m_userHive).size(), 200u);
}

// Changes made while writes are held are read back at once but reach the file only when the last hold ends,
// in one write; meanwhile the hive's lock keeps other processes from writing in between.
TEST_F(RegistryTest, HeldWritesReachTheFileOnceWhenTheLastHoldEnds) {
    Key key;
    ASSERT_EQ(Create(u"Software\\Held", key.Out()), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"before", 1), ERROR_SUCCESS);
    const std::string before = ReadBytes(m_userHive);
    const auto othersMayWrite = [this] {
        return InChild([this] {
            const int fd = open((m_userHive + ".lock").c_str(), O_RDWR | O_CLOEXEC);
            CHILD_CHECK(fd >= 0);
            const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
            close(fd);
            return free ? 0 : 99;
        });
    };
    {
        doliva::registry::HeldUserHiveWrites hold;
        EXPECT_EQ(othersMayWrite(), 99);
        for (DWORD i = 0; i < 5; ++i) {
            const std::u16string name = {u'v', static_cast<char16_t>(u'0' + i)};
            ASSERT_EQ(SetDword(key, name.c_str(), i), ERROR_SUCCESS);
        }
        {
            doliva::registry::HeldUserHiveWrites nested;
            Key sub;
            ASSERT_EQ(Create(u"Software\\Held\\Sub", sub.Out()), ERROR_SUCCESS);
            ASSERT_EQ(SetString(sub, u"name", u"text"), ERROR_SUCCESS);
        }
        EXPECT_EQ(ValueNames(key).size(), 6u);
        EXPECT_EQ(ReadBytes(m_userHive), before) << "written before the last hold ended";
    }
    EXPECT_EQ(othersMayWrite(), 0);
    const std::string after = ReadBytes(m_userHive);
    for (const char* line : {"\"v4\"=dword:00000004", "[HKEY_CURRENT_USER\\Software\\Held\\Sub]", "\"name\"=\"text\""}) {
        EXPECT_NE(after.find(line), std::string::npos) << line << " in\n" << after;
    }
    // Without a hold, each change is in the file when the call returns again.
    ASSERT_EQ(SetDword(key, u"after", 2), ERROR_SUCCESS);
    EXPECT_NE(ReadBytes(m_userHive).find("\"after\"=dword:00000002"), std::string::npos);
}

namespace {

const char kUserSettings[] = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync]\n"
                             "\"Time Sync Mode\"=dword:00000002\n";

DWORD StoredSyncMode() {
    Key key;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvorn\\Doliva\\Time Sync", 0, KEY_READ, key.Out()) !=
            ERROR_SUCCESS ||
        RegQueryValueExW(key, u"Time Sync Mode", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size) !=
            ERROR_SUCCESS) {
        return 0;
    }
    return value;
}

LONG WriteOther(DWORD value) {
    Key key;
    const LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Halvorn\\Doliva\\Window", 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, key.Out(), nullptr);
    return rc != ERROR_SUCCESS ? rc
                               : RegSetValueExW(key, u"Width", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                                sizeof value);
}

} // namespace

// The settings file gone (deleted by hand, or a link to a file that is gone) with its last good copy beside
// it: the settings start from the copy, which becomes the file again (through the link, which stays one), and
// it is said. A copy that cannot be used leaves the settings empty, says so, and is never replaced by the
// settings the program then writes, which no user chose.
TEST_F(RegistryTest, ALostSettingsFileIsReplacedByItsLastGoodCopyAndSaid) {
    const std::string copyPath = m_userHive + ".last-good";
    const std::string linked = m_dir + "/kept/doliva.reg";
    struct Case {
        const char* what;
        bool link;
        const char* copy;
    } cases[] = {
        {"deleted by hand", false, kUserSettings},
        {"a link to a file that is gone", true, kUserSettings},
        {"deleted, its copy damaged", false, "REGEDIT4\n\n[HKEY_CURRENT_USER\n\"x\"=dword:zz\n"},
        {"deleted, its copy empty", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir + "/kept");
        WriteBytes(copyPath, c.copy);
        if (c.link) {
            ASSERT_EQ(symlink("kept/doliva.reg", m_userHive.c_str()), 0);
        }
        DropCachedHives(); // as a start

        testing::internal::CaptureStderr();
        const DWORD mode = StoredSyncMode();
        const std::string report = testing::internal::GetCapturedStderr();
        const std::string notice = doliva::registry::TakeUserHiveDamageNotice();
        EXPECT_NE(report.find(m_userHive + " is missing"), std::string::npos) << report;
        ASSERT_GE(notice.size(), 2u);
        EXPECT_EQ("doliva: t" + notice.substr(1, notice.size() - 2) + "\n", report) << "the same words shown";
        const bool usable = std::string(c.copy) == kUserSettings;
        EXPECT_EQ(doliva::registry::UserSettingsStartedEmpty(), !usable);
        ASSERT_EQ(WriteOther(640), ERROR_SUCCESS);
        if (usable) {
            EXPECT_EQ(mode, 2u);
            EXPECT_NE(report.find("start from the last good copy " + copyPath), std::string::npos) << report;
            const std::string file = ReadBytes(c.link ? linked : m_userHive);
            EXPECT_NE(file.find("\"Time Sync Mode\"=dword:00000002"), std::string::npos) << file;
            EXPECT_NE(file.find("\"Width\"=dword:00000280"), std::string::npos) << file;
            EXPECT_EQ(ReadBytes(copyPath), file);
        } else {
            EXPECT_EQ(mode, 0u);
            EXPECT_NE(report.find("cannot be used"), std::string::npos) << report;
            EXPECT_EQ(ReadBytes(copyPath), c.copy) << "replaced by settings no user chose";
        }
        struct stat st {};
        ASSERT_EQ(lstat(m_userHive.c_str(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.link) << "the link was replaced by a file";
    }
}

// The copy outlives the start after: the settings the program wrote over a lost file (defaults), or a file
// that lost settings the copy holds, never replace it; each start says why it is kept, once, with the first
// setting lost. A copy removed by hand is made again.
TEST_F(RegistryTest, TheLastGoodCopyIsNeverReplacedByDefaultsOrByAFileThatLostSettings) {
    const std::string copyPath = m_userHive + ".last-good";
    const std::string damaged = std::string(kUserSettings) + "\"bad\"=dword:zz\n";
    struct Case {
        const char* what;
        std::string copy;
        std::string file; // none: deleted, and the program writes its own settings at the first start
        std::string said;
    } cases[] = {
        {"a damaged copy", damaged, "", "cannot be used (it is damaged at line"},
        {"a copy holding a setting the file lacks", kUserSettings,
         "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Time Sync]\n",
         "lacks 1 setting its last good copy " + copyPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        WriteBytes(copyPath, c.copy);
        if (c.file.empty()) {
            DropCachedHives();
            testing::internal::CaptureStderr();
            ASSERT_EQ(WriteOther(640), ERROR_SUCCESS);
            testing::internal::GetCapturedStderr();
            doliva::registry::TakeUserHiveDamageNotice();
        } else {
            WriteBytes(m_userHive, c.file);
        }
        for (int start = 0; start < 2; ++start) {
            DropCachedHives();
            testing::internal::CaptureStderr();
            ASSERT_EQ(WriteOther(static_cast<DWORD>(start + 1)), ERROR_SUCCESS);
            const std::string report = testing::internal::GetCapturedStderr();
            EXPECT_NE(report.find(c.said), std::string::npos) << report;
            EXPECT_EQ(report.find("doliva:"), report.rfind("doliva:")) << "said once: " << report;
            EXPECT_EQ(ReadBytes(copyPath), c.copy) << "the copy was written over";
            doliva::registry::TakeUserHiveDamageNotice();
        }
    }
    std::remove(copyPath.c_str());
    DropCachedHives();
    ASSERT_EQ(WriteOther(7), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(copyPath), ReadBytes(m_userHive));
}

// A first start (no file, no copy) loses nothing: the copy is made with the first write. Settings read
// from a file renew the copy at every write.
TEST_F(RegistryTest, TheLastGoodCopyIsMadeAtAFirstStartAndRenewedFromSettingsRead) {
    testing::internal::CaptureStderr();
    ASSERT_EQ(WriteOther(1), ERROR_SUCCESS);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a first start is no loss";
    EXPECT_EQ(doliva::registry::TakeUserHiveDamageNotice(), "");
    EXPECT_EQ(ReadBytes(m_userHive + ".last-good"), ReadBytes(m_userHive));
    ASSERT_EQ(WriteOther(3), ERROR_SUCCESS);
    EXPECT_EQ(ReadBytes(m_userHive + ".last-good"), ReadBytes(m_userHive)) << "every write, not the first only";
    DropCachedHives();
    ASSERT_EQ(WriteOther(2), ERROR_SUCCESS);
    EXPECT_NE(ReadBytes(m_userHive + ".last-good").find("\"Width\"=dword:00000002"), std::string::npos);
}

// The copy is as readable as the file: every user reads the machine's hive, and a copy only root could read
// was said to be unusable at every user's start.
TEST_F(RegistryTest, TheLastGoodCopyTakesTheModeOfTheFile) {
    ASSERT_EQ(WriteOther(1), ERROR_SUCCESS);
    for (const mode_t mode : {0640u, 0644u, 0600u}) {
        ASSERT_EQ(chmod(m_userHive.c_str(), mode), 0);
        ASSERT_EQ(WriteOther(mode), ERROR_SUCCESS);
        struct stat st;
        ASSERT_EQ(stat((m_userHive + ".last-good").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

// A settings file this user cannot read (no permission for it, a folder in its place) is reported with what
// the settings start from, and left alone: the last good copy is used in memory, or the settings start
// empty (which the program then says of the clock). Changes are kept in memory. The child runs as an
// unprivileged user when the tests run as root, whom no mode keeps from reading.
TEST_F(RegistryTest, AnUnreadableSettingsFileIsSaidLeftAloneAndItsCopyUsedInMemory) {
    std::string why;
    const std::string base = testsupport::FolderForAnotherUser("doliva-unreadable", why).string();
    if (base.empty()) {
        GTEST_SKIP() << why;
    }
    chmod(base.c_str(), 0755);
    const uid_t user = geteuid() == 0 ? 65534 : geteuid();
    ASSERT_EQ(chown(base.c_str(), user, user), 0); // the child writes what it saw there
    struct Case {
        const char* what;
        bool folder;
        bool copy;
        const char* reason;
    } cases[] = {
        {"mode 000", false, true, "user.reg cannot be read (Permission denied)"},
        {"a folder in its place", true, true, "user.reg is a folder"},
        {"a folder in its place, no copy", true, false, "user.reg is a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = base + "/settings";
        std::filesystem::remove_all(dir);
        ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
        const std::string hive = dir + "/user.reg";
        if (c.folder) {
            ASSERT_EQ(mkdir(hive.c_str(), 0755), 0);
        } else {
            WriteBytes(hive, "REGEDIT4\n");
            chmod(hive.c_str(), 0);
        }
        if (c.copy) {
            WriteBytes(hive + ".last-good", kUserSettings);
        }
        for (const std::string& n : DirEntries(dir)) {
            ASSERT_EQ(chown((dir + "/" + n).c_str(), user, user), 0);
        }
        ASSERT_EQ(chown(dir.c_str(), user, user), 0);
        const std::string errors = base + "/stderr";
        const std::string told = base + "/told";
        const int status = InChild([&] {
            if (geteuid() == 0) {
                CHILD_CHECK(setgid(user) == 0 && setuid(user) == 0);
            }
            const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            CHILD_CHECK(fd >= 0 && dup2(fd, 2) == 2);
            setenv("DOLIVA_CONFIG_DIR", dir.c_str(), 1);
            DropCachedHives();
            CHILD_CHECK(doliva::registry::CheckUserHiveWritable().empty()); // told as unreadable instead
            CHILD_CHECK(StoredSyncMode() == (c.copy ? 2u : 0u));
            CHILD_CHECK(doliva::registry::UserSettingsStartedEmpty() == !c.copy);
            CHILD_CHECK(WriteOther(5) == ERROR_SUCCESS);
            Key key;
            DWORD value = 0, size = sizeof value;
            CHILD_CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Halvorn\\Doliva\\Window", 0, KEY_READ,
                                      key.Out()) == ERROR_SUCCESS);
            CHILD_CHECK(RegQueryValueExW(key, u"Width", nullptr, nullptr, reinterpret_cast<LPBYTE>(&value),
                                         &size) == ERROR_SUCCESS &&
                        value == 5);
            WriteBytes(told, doliva::registry::TakeUserHiveDamageNotice());
            return 0;
        });
        EXPECT_EQ(status, 0) << "failed at a check ending on line (mod 250) " << status - 1;
        const std::string report = ReadBytes(errors);
        EXPECT_NE(report.find(c.reason), std::string::npos) << report;
        EXPECT_NE(report.find(c.copy ? "start from the last good copy" : "with no good copy of it"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("the file is left as it is"), std::string::npos) << report;
        EXPECT_EQ(report.find("doliva:"), report.rfind("doliva:")) << "told once: " << report;
        const std::string notice = ReadBytes(told);
        ASSERT_GE(notice.size(), 2u);
        EXPECT_EQ("doliva: t" + notice.substr(1, notice.size() - 2) + "\n", report) << "the same words shown";
        chmod(hive.c_str(), 0644);
        if (!c.folder) {
            EXPECT_EQ(ReadBytes(hive), "REGEDIT4\n") << "the unreadable file was replaced";
        } else {
            EXPECT_TRUE(DirEntries(hive).empty());
        }
        if (c.copy) {
            EXPECT_EQ(ReadBytes(hive + ".last-good"), kUserSettings);
        } else {
            EXPECT_NE(access((hive + ".last-good").c_str(), F_OK), 0);
        }
    }
    std::filesystem::remove_all(base);
}

// A program of its own (the docking test application) keeps its settings in a folder of its own, never in
// the program's settings file; DOLIVA_CONFIG_DIR, a folder the user names for one run, still holds them.
TEST_F(RegistryTest, AProgramsOwnSettingsFolderKeepsItsSettingsApart) {
    unsetenv("DOLIVA_CONFIG_DIR");
    doliva::registry::SetUserSettingsFolder("doliva-dock-app");
    const std::string path = doliva::registry::UserHivePath();
    doliva::registry::SetUserSettingsFolder("doliva");
    EXPECT_EQ(path, m_dir + "/doliva-dock-app/user.reg");
    EXPECT_EQ(doliva::registry::UserHivePath(), m_dir + "/doliva/user.reg");
    setenv("DOLIVA_CONFIG_DIR", m_dir.c_str(), 1);
    doliva::registry::SetUserSettingsFolder("doliva-dock-app");
    EXPECT_EQ(doliva::registry::UserHivePath(), m_userHive);
    doliva::registry::SetUserSettingsFolder("doliva");
}

// The hive never writes a file that the next start would refuse as too large (and move aside, its good copy
// as large): a change that would grow it past the limit is kept in memory and said, the file left as it was.
TEST_F(RegistryTest, AChangeThatWouldGrowTheFilePastTheLimitIsNotWritten) {
    Key key;
    ASSERT_EQ(Create(u"Software\\Big", key.Out()), ERROR_SUCCESS);
    const std::u16string large(doliva::registry::kMaxHiveBytes / 2 + 4096, u'x');
    ASSERT_EQ(SetString(key, u"First", large), ERROR_SUCCESS);
    const std::string before = ReadBytes(m_userHive);
    testing::internal::CaptureStderr();
    EXPECT_EQ(SetString(key, u"Second", large), ERROR_SUCCESS);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("grown larger than the 4 MiB a settings file may hold"), std::string::npos);
    EXPECT_TRUE(ReadBytes(m_userHive) == before) << "the file was written";
    EXPECT_EQ(ValueNames(key), (std::vector<std::u16string>{u"First", u"Second"})) << "kept in memory";
    DropCachedHives();
    Key again;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Big", 0, KEY_READ, again.Out()), ERROR_SUCCESS);
    EXPECT_EQ(ValueNames(again), std::vector<std::u16string>{u"First"}) << "the file read back whole";
}
