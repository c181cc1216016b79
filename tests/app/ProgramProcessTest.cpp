// The built program run as its own process: the service switches, a second start meeting the first, and
// the termination signals and the service's stop closing it as the Close command does.
#include "platform/base/CodePage.h"
#include "platform/display/Rendezvous.h"
#include "platform/display/WindowApi.h"
#include "platform/kernel/FileLock.h"
#include "support/AccessList.h"
#include "support/ChildProcess.h"
#include "support/FakeSoundServer.h"
#include "support/FreshProfile.h"
#include "support/PrivateXServer.h"
#include "support/ScopedEnvironment.h"
#include "support/ShortFolder.h"
#include "support/SilentListener.h"
#include "support/StandInXServer.h"
#include "support/TestSupport.h"
#include "support/UnixSocket.h"
#include "tests/app/ProgramCloseSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// One run of the program, headless, with no receiver on any port and its standard error kept in a file.
class ProgramRun : public testsupport::ChildProcess {
public:
    // extraEnv entries "NAME=value" replace the test's own.
    ProgramRun(const std::vector<std::string>& args, const std::string& tag,
               const std::vector<std::string>& extraEnv = {})
        : ChildProcess(Argv(args), Environment(extraEnv), testsupport::ScratchDir() / tag) {}

    // Waits until standard error holds the text.
    bool WaitForStderr(const std::string& text, std::chrono::seconds timeout = 60s) {
        for (auto end = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < end;) {
            if (Stderr().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

private:
    static std::vector<std::string> Argv(const std::vector<std::string>& args) {
        std::vector<std::string> argv{std::string(DOLIVA_BINARY_DIR) + "/app/doliva"};
        argv.insert(argv.end(), args.begin(), args.end());
        return argv;
    }
    static std::vector<std::string> Environment(const std::vector<std::string>& extraEnv) {
        std::vector<std::string> env{"DOLIVA_DISPLAY=headless"};
        for (int n = 1; n <= 8; ++n) {
            env.push_back("DOLIVA_COM" + std::to_string(n) + "=fake://absent");
        }
        env.insert(env.end(), extraEnv.begin(), extraEnv.end());
        return env;
    }
};

fs::path FreshDir(const std::string& name, fs::perms perms = fs::perms::owner_all) {
    const fs::path dir = testsupport::ScratchDir() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::permissions(dir, perms);
    return dir;
}

constexpr uid_t kHer = 65534; // nobody: the other user the tests play

// A folder root may write and others only read and enter.
constexpr fs::perms kRootOnlyFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec;

// The built program placed in `folder` (a hard link, or a copy across file systems), so that a test decides
// who could write the folders above it rather than where the checkout lies.
fs::path ProgramIn(const fs::path& folder) {
    const fs::path program = folder / "doliva";
    std::error_code ec;
    fs::create_hard_link(fs::path(DOLIVA_BINARY_DIR) / "app" / "doliva", program, ec);
    if (ec) {
        fs::copy_file(fs::path(DOLIVA_BINARY_DIR) / "app" / "doliva", program);
    }
    return program;
}

// The service manager's end of NOTIFY_SOCKET: a datagram socket bound at a path in `folder`, owned by
// `owner` (a program with more rights than its user's takes no abstract address, which anyone may bind). The
// program is given it through this process's descriptor of the folder, a short name however deep the folder
// lies; it judges the folder behind it as it would the service manager's.
class NotifySocket {
public:
    explicit NotifySocket(const fs::path& folder, uid_t owner = 0)
        : m_folder(folder), m_path((folder / "notify").string()) {
        m_fd = testsupport::BindUnixSocket(m_path, SOCK_DGRAM);
        EXPECT_GE(m_fd, 0) << m_path << ": " << std::strerror(errno);
        if (m_fd >= 0 && lchown(m_path.c_str(), owner, owner) != 0) {
            ADD_FAILURE() << m_path << " cannot be given to " << owner << ": " << std::strerror(errno);
            close(m_fd);
            m_fd = -1;
        }
    }
    ~NotifySocket() {
        if (m_fd >= 0) {
            close(m_fd);
            unlink(m_path.c_str());
        }
    }
    bool Ready() const { return m_fd >= 0; }
    // NOTIFY_SOCKET's value for the program.
    std::string Address() const { return m_folder.ForOthers("notify"); }
    // Reads datagrams until one holds `text` (true) or `limit` passes.
    bool WaitFor(const std::string& text, std::chrono::seconds limit = 60s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (m_fd >= 0 && std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) != 1) {
                continue;
            }
            char buffer[512];
            const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
            if (n > 0 && std::string(buffer, static_cast<size_t>(n)).find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

private:
    testsupport::OpenFolder m_folder;
    std::string m_path;
    int m_fd = -1;
};

fs::path UnitFile() {
    return fs::path(std::getenv("DOLIVA_UNIT_DIR")) / "DolivaService.service";
}

std::string MachineHive() {
    return testsupport::ReadWholeFile(fs::path(std::getenv("DOLIVA_CONFIG_DIR")) / "system.reg");
}

// --help and --version answer on standard output and end with 0, and a switch the program does not know
// ends it with 2, the switch named and the usage on standard error: before anything starts, so no settings
// are read or written.
TEST(ProgramProcess, HelpVersionAndUnknownSwitchesAnswerBeforeAnythingStarts) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--help"}, 0, "Usage: doliva", ""},
        {{"-h"}, 0, "-noservice", ""},
        {{"--version"}, 0, "doliva 2.", ""},
        {{"-noservice", "--bogus"}, 2, "", "doliva: unknown option --bogus\nUsage: doliva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const fs::path config = FreshDir("answered") / "settings";
        ProgramRun program(c.args, "answered", {"DOLIVA_CONFIG_DIR=" + config.string()});
        EXPECT_EQ(program.Wait(60s), c.status) << program.Stderr();
        if (c.out.empty()) {
            EXPECT_EQ(program.Stdout(), "");
        } else {
            EXPECT_NE(program.Stdout().find(c.out), std::string::npos) << program.Stdout();
        }
        if (c.err.empty()) {
            EXPECT_EQ(program.Stderr(), "");
        } else {
            EXPECT_EQ(program.Stderr().find(c.err), 0u) << program.Stderr();
        }
        EXPECT_FALSE(fs::exists(config)) << "the settings were touched";
    }
}

// Headless, the program says so once at the start, with its port, the device behind it and how to stop it;
// a port that cannot be opened is told with the device it led to and why.
TEST(ProgramProcess, HeadlessItSaysSoOnceAndAPortThatCannotOpenNamesItsDevice) {
    const fs::path config = testsupport::UseFreshProfile();
    std::ofstream(config / "user.reg") << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                                          "\"Port\"=\"COM1\"\n\"COM Ports\"=\"COM1\"\n";
    ProgramRun program({"-noservice"}, "headless-notice");
    ASSERT_TRUE(program.WaitForStderr("ERROR: while opening GPS port")) << program.Stderr();
    const std::string errors = program.Stderr();
    const std::string notice = "doliva: running headless (DOLIVA_DISPLAY=headless); the receiver's port is COM1 "
                               "(fake://absent); Ctrl-C or SIGTERM closes it\n";
    EXPECT_NE(errors.find(notice), std::string::npos) << errors;
    EXPECT_EQ(errors.find("running headless"), errors.rfind("running headless")) << "told once: " << errors;
    EXPECT_NE(errors.find("ERROR: while opening GPS port COM1 (fake://absent) - no such test wire\n"),
              std::string::npos)
        << errors;
}

// The switches end the program at once with their message box; the unit is written and deleted.
TEST(ProgramProcess, InstallAndRemoveTheServiceUnit) {
    // The program in a folder only root writes, wherever the checkout lies.
    const fs::path program = ProgramIn(FreshDir("installed", kRootOnlyFolder));
    testsupport::ChildProcess install({program.string(), "-INSTALL", "-remove"}, {"DOLIVA_DISPLAY=headless"},
                                      testsupport::ScratchDir() / "install");
    ASSERT_EQ(install.Wait(60s), 0) << install.Stderr();
    EXPECT_NE(install.Stderr().find("Completed"), std::string::npos) << install.Stderr();
    EXPECT_NE(install.Stderr().find("Created service DolivaService"), std::string::npos) << install.Stderr();
    EXPECT_EQ(install.Stderr().find("Deleted"), std::string::npos) << "words after the switch are not read";
    ASSERT_TRUE(fs::exists(UnitFile()));
    const std::string unit = testsupport::ReadWholeFile(UnitFile());
    EXPECT_NE(unit.find("Description=Doliva Service"), std::string::npos) << unit;
    EXPECT_NE(unit.find("ExecStart=" + fs::canonical(program).string() + "\n"), std::string::npos) << unit;
    EXPECT_NE(MachineHive().find("Services\\DolivaService\\Parameters]"), std::string::npos) << MachineHive();
    // Every user reads the machine's settings: its last good copy too.
    const fs::path hive = fs::path(std::getenv("DOLIVA_CONFIG_DIR")) / "system.reg";
    EXPECT_EQ(fs::status(fs::path(hive.string() + ".last-good")).permissions(),
              fs::status(hive).permissions());
    // The unit an install puts beside the program is this very one: the same confinement, the same state
    // folder.
    const fs::path packaged = testsupport::ScratchDir() / "packaged.service";
    const std::string command = "'" + std::string(DOLIVA_BINARY_DIR) + "/app/doliva-service-unit' '" +
                                fs::canonical(program).string() +
                                "' > '" + packaged.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    EXPECT_EQ(testsupport::ReadWholeFile(packaged), unit);

    // Every refusal and failure ends non-zero, its reason in words, never a bare number.
    ProgramRun again({"\"-install\""}, "again");
    ASSERT_EQ(again.Wait(60s), 1);
    EXPECT_NE(again.Stderr().find("Failed to create service DolivaService (the unit " + UnitFile().string() +
                                  " exists already)"),
              std::string::npos)
        << again.Stderr();

    ProgramRun remove({"-remove"}, "remove");
    ASSERT_EQ(remove.Wait(60s), 0) << remove.Stderr();
    EXPECT_NE(remove.Stderr().find("Deleted service DolivaService"), std::string::npos) << remove.Stderr();
    EXPECT_FALSE(fs::exists(UnitFile()));
    // What the install made in the machine's settings goes too.
    for (const char* file : {"system.reg", "system.reg.last-good", "system.reg.lock"}) {
        EXPECT_FALSE(fs::exists(hive.parent_path() / file)) << file;
    }

    ProgramRun missing({"-remove"}, "missing");
    ASSERT_EQ(missing.Wait(60s), 1);
    EXPECT_NE(missing.Stderr().find("Failed: to open service DolivaService\nThe specified service does not exist. "
                                    "(there is no unit " +
                                    UnitFile().string() + ")"),
              std::string::npos)
        << missing.Stderr();

    // A unit of the same name that no install of this program wrote is the machine's: left alone.
    std::ofstream(UnitFile()) << "[Unit]\nDescription=someone else's\n";
    ProgramRun foreign({"-remove"}, "foreign");
    ASSERT_EQ(foreign.Wait(60s), 1);
    EXPECT_NE(foreign.Stderr().find("Failed in attempt to delete service DolivaService (the unit " +
                                    UnitFile().string() + " was not written by an install of this program"),
              std::string::npos)
        << foreign.Stderr();
    EXPECT_TRUE(fs::exists(UnitFile()));
    fs::remove(UnitFile());

    // The machine's settings of its own stay: only the service's key goes.
    std::ofstream(hive) << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM]\n"
                           "\"/dev/ttyUSB0\"=\"COM5\"\n";
    for (const char* sw : {"-install", "-remove"}) {
        testsupport::ChildProcess run({program.string(), sw}, {"DOLIVA_DISPLAY=headless"},
                                      testsupport::ScratchDir() / "kept");
        ASSERT_EQ(run.Wait(60s), 0) << sw << ": " << run.Stderr();
    }
    EXPECT_NE(MachineHive().find("SERIALCOMM]\n\"/dev/ttyUSB0\"=\"COM5\"\n"), std::string::npos)
        << MachineHive();
    EXPECT_EQ(MachineHive().find("DolivaService"), std::string::npos) << MachineHive();
    EXPECT_FALSE(fs::exists(UnitFile()));
}

// Whether this test may mount a file system in a mount namespace of its own (root, where the machine allows
// it): a small full tmpfs is then a full disk that nothing outside sees.
bool CanMountOwnTmpfs(const fs::path& at) {
    const std::string probe = "unshare --mount --propagation private mount -t tmpfs -o size=4k doliva-probe '" +
                              at.string() + "' >/dev/null 2>&1";
    return geteuid() == 0 && testsupport::ToolInstalled("unshare") && std::system(probe.c_str()) == 0;
}

// A refused or failed -install takes away all it made: the service's key, the settings files and the folders
// made for them (a full disk, or a unit already there, used to leave the settings folder behind, empty or with
// the settings' lock in it). The full disk is a full tmpfs in the run's own mount namespace; where none can be
// mounted, every write fails instead (a file size limit of 0), which only the settings meet, being written
// first.
TEST(ProgramProcess, AFailedInstallLeavesNothingItMade) {
    const fs::path program = ProgramIn(FreshDir("install-fails", kRootOnlyFolder));
    const fs::path base = FreshDir("install-fails-settings", kRootOnlyFolder);
    const fs::path full = FreshDir("install-fails-full", kRootOnlyFolder);
    const fs::path units = std::getenv("DOLIVA_UNIT_DIR");
    const bool tmpfs = CanMountOwnTmpfs(full);
    // Runs the install with the disk full, then lists what is left on it but the filler.
    const std::string script =
        tmpfs ? "exec unshare --mount --propagation private sh -c 'mount -t tmpfs -o size=64k,mode=0755 doliva-full "
                "\"$FULL\" || exit 97; head -c 1048576 /dev/zero > \"$FULL/fill\" 2>/dev/null; \"$@\"; status=$?; "
                "find \"$FULL\" -mindepth 1 ! -name fill; exit $status' sh \"$@\""
              // The limit is the program's alone: its standard error goes through a pipe to the test's file.
              : "trap '' XFSZ; { (ulimit -f 0; exec \"$@\") 2>&1; echo $? > \"$FULL.status\"; } | cat >&2; "
                "find \"$FULL\" -mindepth 1; exit $(cat \"$FULL.status\")";
    struct Case {
        const char* what;
        fs::path settings;
        fs::path unitFolder;
        std::string said;
        bool needsTmpfs;
    };
    const std::string unitPath = (units / "DolivaService.service").string();
    const Case cases[] = {
        {"the unit there already", base / "etc" / "doliva", units,
         "Failed to create service DolivaService (the unit " + unitPath + " exists already)", false},
        {"the settings on a full disk", full / "etc" / "doliva", units,
         "Problem creating key System\\CurrentControlSet\\Services\\DolivaService\\Parameters", false},
        {"the unit folder on a full disk", base / "etc" / "doliva", full,
         "Failed to create service DolivaService (There is not enough space on the disk.)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsTmpfs && !tmpfs) {
            continue;
        }
        const bool unitThere = c.said.find("exists already") != std::string::npos;
        if (unitThere) {
            std::ofstream(unitPath) << "[Unit]\nDescription=someone else's\n";
        }
        testsupport::ChildProcess install(
            {"/bin/sh", "-c", unitThere ? "\"$@\"" : script, "sh", program.string(), "-install"},
            {"DOLIVA_DISPLAY=headless", "DOLIVA_CONFIG_DIR=" + c.settings.string(),
             "DOLIVA_UNIT_DIR=" + c.unitFolder.string(), "FULL=" + full.string()},
            testsupport::ScratchDir() / ("install-fails-" + std::to_string(&c - cases)));
        ASSERT_EQ(install.Wait(60s), 1) << install.Stderr();
        EXPECT_NE(install.Stderr().find(c.said), std::string::npos) << install.Stderr();
        EXPECT_EQ(install.Stderr().find("Problem deleting"), std::string::npos) << install.Stderr();
        EXPECT_EQ(install.Stdout(), "") << "left on the full disk";
        EXPECT_TRUE(fs::is_empty(base)) << "left in " << base;
        EXPECT_TRUE(fs::is_empty(full)) << "left in " << full;
        if (unitThere) {
            EXPECT_EQ(testsupport::ReadWholeFile(unitPath), "[Unit]\nDescription=someone else's\n");
            fs::remove(unitPath);
        }
        EXPECT_TRUE(fs::is_empty(units)) << "left in " << units;
    }
}

// The service runs the program with the right to set the clock: a program file that someone other than root
// could change, or put another in the place of (a folder above it that anyone may write), is refused with
// the reason, a non-zero exit code and no unit written.
TEST(ProgramProcess, InstallRefusesAProgramOthersCouldChange) {
    const fs::path open = FreshDir("open-folder", fs::perms::all);
    const fs::path program = ProgramIn(open);
    testsupport::ChildProcess install({program.string(), "-install"}, {"DOLIVA_DISPLAY=headless"},
                                      testsupport::ScratchDir() / "refused");
    ASSERT_EQ(install.Wait(60s), 1) << install.Stderr();
    EXPECT_NE(install.Stderr().find("Failed to create service DolivaService (the folder " + open.string() +
                                    " can be written by every user (mode 0777))"),
              std::string::npos)
        << install.Stderr();
    EXPECT_FALSE(fs::exists(UnitFile()));
    fs::remove_all(open);

    // A folder whose access control list lets another user write it, its mode though 0755.
    const fs::path listed = FreshDir("listed-folder", kRootOnlyFolder);
    ASSERT_TRUE(testsupport::GrantWriteByAccessList(listed, 4242)) << std::strerror(errno);
    testsupport::ChildProcess listedInstall({ProgramIn(listed).string(), "-install"},
                                            {"DOLIVA_DISPLAY=headless"},
                                            testsupport::ScratchDir() / "refused-listed");
    ASSERT_EQ(listedInstall.Wait(60s), 1) << listedInstall.Stderr();
    EXPECT_NE(listedInstall.Stderr().find("Failed to create service DolivaService (the folder " +
                                          listed.string() +
                                          " can be written by user 4242 (its access control list))"),
              std::string::npos)
        << listedInstall.Stderr();
    EXPECT_FALSE(fs::exists(UnitFile()));
    fs::remove_all(listed);
}

// A second start finds the running program's frame, brings it forward (restored when it was minimised) and
// ends at once, saying why; without a display nobody sees the frame come forward, so the start failed: it
// ends non-zero.
TEST(ProgramProcess, SecondStartFindsTheFirstAndEnds) {
    ProgramRun first({"-noservice"}, "first");
    const HWND frame = closetest::WaitForWindow(first, u"Doliva");
    ASSERT_NE(frame, nullptr) << first.Stderr();
    // The frame is listed once made, and shown (restored) by the start after it: minimised only once the
    // start has shown it, which it has when it tells where the receiver's port is.
    ASSERT_TRUE(first.WaitForStderr("doliva: running headless")) << first.Stderr();
    ::ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(::IsIconic(frame));

    ProgramRun second({"-noservice"}, "second");
    EXPECT_EQ(second.Wait(60s), 1) << second.Stderr();
    EXPECT_NE(second.Stderr().find("doliva: Doliva is running already in this session (without a display"),
              std::string::npos)
        << second.Stderr();
    EXPECT_TRUE(first.Running());
    // The first copy restores its frame as it is asked: on a busy machine, a moment after the second ended.
    for (auto end = std::chrono::steady_clock::now() + 20s;
         ::IsIconic(frame) && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_FALSE(::IsIconic(frame));
}

// The same on a display, where the second copy ends while SDL still opens the display beside its start: it
// ends with success each time, and the first runs on.
TEST(ProgramProcess, SecondStartOnADisplayEndsCleanly) {
    if (!testsupport::ToolInstalled("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    const std::vector<std::string> shown{"DOLIVA_DISPLAY=sdl", "DISPLAY=:" + std::to_string(xvfb.display),
                                         "SDL_VIDEODRIVER=x11"};
    {
        ProgramRun first({"-noservice"}, "first-shown", shown);
        ASSERT_TRUE(closetest::WaitForFrame(first)) << first.Stderr();
        for (int round = 0; round < 3; ++round) {
            ProgramRun second({"-noservice"}, "second-shown", shown);
            const int status = second.Wait(60s);
            EXPECT_EQ(status, 0) << "round " << round << (status > 128 ? ": killed by a signal\n" : "\n")
                                 << second.Stderr();
        }
        EXPECT_TRUE(first.Running());
    }
    testsupport::StopXvfb(xvfb.pid);
}

// Copies started at the same moment: the lock taken before looking for the other's frame leaves exactly one
// running; the others end at once, as a second start does (non-zero and saying why, without a display).
TEST(ProgramProcess, CopiesStartedTogetherLeaveOneRunning) {
    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (int i = 0; i < 6; ++i) {
        runs.push_back(std::make_unique<ProgramRun>(std::vector<std::string>{"-noservice"},
                                                    "together" + std::to_string(i)));
    }
    int running = 0;
    for (auto end = std::chrono::steady_clock::now() + 90s; std::chrono::steady_clock::now() < end;) {
        running = 0;
        for (auto& run : runs) {
            running += run->Running() ? 1 : 0;
        }
        if (running <= 1) {
            break;
        }
        std::this_thread::sleep_for(100ms);
    }
    std::this_thread::sleep_for(1s);
    int stillRunning = 0;
    for (auto& run : runs) {
        if (run->Running()) {
            ++stillRunning;
        } else {
            // Headless, a copy that only found the running one did not do what was asked, and says so.
            EXPECT_EQ(run->Wait(0s), 1) << run->Stderr();
            EXPECT_NE(run->Stderr().find("Doliva is running already"), std::string::npos) << run->Stderr();
        }
    }
    EXPECT_EQ(stillRunning, 1);
}

// Without XDG_RUNTIME_DIR, a runtime directory that someone else made first in the temporary folder is not
// used, nor is there one without any folder to make it in (`env -i`): the program says why in one sentence
// and ends.
TEST(ProgramProcess, ARuntimeDirectoryThatCannotBeUsedEndsTheStartWithAMessage) {
    const fs::path tmp = FreshDir("planted-tmp");
    const fs::path planted = tmp / ("doliva-runtime-" + std::to_string(geteuid()));
    FreshDir("planted-tmp/" + planted.filename().string(), fs::perms::all);
    struct Case {
        const char* name;
        std::vector<std::string> env;
        std::string said; // one sentence: what is wrong, where, and which variable named it
    };
    const Case cases[] = {
        {"made by someone else",
         {"XDG_RUNTIME_DIR=", "TMPDIR=" + tmp.string()},
         "Doliva cannot start: the runtime directory " + planted.string() +
             " (under TMPDIR) can be reached by other users (mode 0777, owner "},
        {"no folder to make it in",
         {"XDG_RUNTIME_DIR=", "TMPDIR=", "XDG_CACHE_HOME=", "HOME="},
         "Doliva cannot start: no runtime directory can be chosen, as XDG_RUNTIME_DIR names none and there is "
         "no home folder.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun run({"-noservice"}, "runtime-refused", c.env);
        EXPECT_EQ(run.Wait(60s), 1) << "a refused start is a failure\n" << run.Stderr();
        EXPECT_NE(run.Stderr().find(c.said), std::string::npos) << run.Stderr();
    }
}

// Two sessions (two runtime directories) with one settings folder: the second copy would drive the same
// port and clock, so it ends and says why.
TEST(ProgramProcess, SettingsInUseInAnotherSessionAreNotShared) {
    const fs::path config = FreshDir("shared-settings");
    const std::string configEnv = "DOLIVA_CONFIG_DIR=" + config.string();
    ProgramRun first({"-noservice"}, "session-a",
                     {configEnv, "XDG_RUNTIME_DIR=" + FreshDir("session-a").string()});
    ExclusiveFileLock probe;
    for (auto end = std::chrono::steady_clock::now() + 60s;
         first.Running() && std::chrono::steady_clock::now() < end &&
         probe.TryTake((config / "user.reg.instance").string()) != ExclusiveFileLock::Result::kHeld;) {
        probe.Release();
        std::this_thread::sleep_for(50ms);
    }
    probe.Release();
    ASSERT_TRUE(first.Running()) << first.Stderr();

    ProgramRun second({"-noservice"}, "session-b",
                      {configEnv, "XDG_RUNTIME_DIR=" + FreshDir("session-b").string()});
    EXPECT_EQ(second.Wait(60s), 1) << "a refused start is a failure\n" << second.Stderr();
    EXPECT_NE(second.Stderr().find("running already with the settings in " + (config / "user.reg").string()),
              std::string::npos)
        << second.Stderr();
    EXPECT_TRUE(first.Running());
}

// Settings that cannot be saved are told at start, once, and the program runs on.
TEST(ProgramProcess, SettingsThatCannotBeSavedAreToldAtStartAndTheProgramRunsOn) {
    const fs::path notAFolder = testsupport::ScratchDir() / "settings-file";
    std::ofstream(notAFolder) << "not a folder";
    ProgramRun run({"-noservice"}, "unsaved", {"DOLIVA_CONFIG_DIR=" + notAFolder.string()});
    const std::string told = "The settings cannot be saved in " + (notAFolder / "user.reg").string() + ": " +
                             notAFolder.string() + " is not a folder";
    ASSERT_TRUE(run.WaitForStderr(told)) << run.Stderr();
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(run.Running()) << run.Stderr();
    const std::string errors = run.Stderr();
    EXPECT_EQ(errors.find("cannot be saved"), errors.rfind("cannot be saved")) << "told once: " << errors;
}

// A settings file cut to nothing is damage: told once at start (without a display, standard error shows the
// box, so the box is not shown besides), and the settings start from the last good copy, which stays whole.
TEST(ProgramProcess, ADamagedSettingsFileIsToldAtStartAndTheLastGoodCopyKept) {
    const fs::path config = testsupport::ScratchDir() / "damaged-settings";
    fs::create_directories(config);
    const std::string good =
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\Kept]\n\"Mine\"=dword:00000007\n";
    std::ofstream(config / "user.reg.last-good") << good;
    std::ofstream(config / "user.reg").flush();
    ProgramRun run({"-noservice"}, "damaged", {"DOLIVA_CONFIG_DIR=" + config.string()});
    ASSERT_TRUE(run.WaitForStderr("doliva: the settings file " + (config / "user.reg").string() +
                                  " is damaged (it is empty)"))
        << run.Stderr();
    ASSERT_TRUE(run.WaitForStderr("doliva: running headless")) << run.Stderr();
    EXPECT_TRUE(run.Running()) << run.Stderr();
    const std::string errors = run.Stderr();
    EXPECT_EQ(errors.find("is damaged"), errors.rfind("is damaged")) << "told once: " << errors;
    EXPECT_NE(testsupport::ReadWholeFile(config / "user.reg").find("\"Mine\"=dword:00000007"),
              std::string::npos);
}

// SIGTERM, SIGINT and SIGHUP close the program as its Close command does: the document file and the
// settings are written and it ends with 0.
TEST(ProgramProcess, TerminationSignalsCloseAsTheCloseCommand) {
    for (const int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        const std::string tag = "signal-" + std::to_string(signo);
        // A settings directory of the run's own, which the test's look for the frame shares.
        const fs::path config = testsupport::UseFreshProfile();
        ProgramRun program({"-noservice"}, tag);
        ASSERT_TRUE(closetest::WaitForFrame(program)) << program.Stderr();
        kill(program.Pid(), signo);
        EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
        EXPECT_EQ(closetest::MissingAfterClose(config), "");
    }
}

// A start while the copy before it is still ending (its frame gone, its lock held: the open of a port that
// does not answer can hold it seconds) waits for that copy to end and then starts, rather than ending unseen.
TEST(ProgramProcess, AStartWhileTheCopyBeforeIsEndingStartsOnceItHasEnded) {
    ExclusiveFileLock ending;
    ASSERT_EQ(DisplayClaimInstance(u"Doliva", ending, nullptr), InstanceClaim::kClaimed);
    ProgramRun program({"-noservice"}, "after-an-ending-copy");
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(program.Running()) << program.Stderr();
    ending.Release();
    ASSERT_TRUE(closetest::WaitForFrame(program)) << "the copy ended unseen: " << program.Stderr();
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
}

// A receiver that never answers: the far end of a pseudo-terminal nobody writes to.
class SilentReceiver {
public:
    SilentReceiver() {
        m_fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_fd >= 0 && (grantpt(m_fd) != 0 || unlockpt(m_fd) != 0)) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~SilentReceiver() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    SilentReceiver(const SilentReceiver&) = delete;
    SilentReceiver& operator=(const SilentReceiver&) = delete;
    std::string Device() const { return m_fd >= 0 ? ptsname(m_fd) : ""; }

private:
    int m_fd = -1;
};

// SIGTERM on a display ends the program within moments whatever box is up, its own loop being where the
// program waits then: a box of the start, shown before the window exists (the settings found damaged), and
// the set-up's "not found" after a search that found nothing. (The port error's box: ProgramCloseUnderX.)
TEST(ProgramProcess, SigtermEndsItWhateverBoxIsUpOnADisplay) {
    if (!testsupport::ToolInstalled("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    SilentReceiver receiver;
    ASSERT_FALSE(receiver.Device().empty());
    const std::string onCom1 = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Halvorn\\Doliva\\GPS Interface]\n"
                               "\"Port\"=\"COM1\"\n\"COM Ports\"=\"COM1\"\n";
    struct Case {
        const char* name;
        std::string settings; // user.reg as the start finds it
        std::string com1;     // the device behind COM1
        bool frameFirst;      // the box comes after the window
    } const cases[] = {
        {"a box of the start, before the window", "", "fake://absent", false},
        {"not found", onCom1, receiver.Device(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run's settings folder, which the test's look for its windows shares.
        const fs::path config = testsupport::UseFreshProfile();
        std::ofstream(config / "user.reg") << c.settings;
        ProgramRun program({"-noservice"}, "box-signal",
                           {"DOLIVA_DISPLAY=sdl", "DISPLAY=:" + std::to_string(xvfb.display),
                            "SDL_VIDEODRIVER=x11", "DOLIVA_COM1=" + c.com1});
        const HWND box = closetest::WaitForWindow(program, u"#32770", 90s);
        ASSERT_NE(box, nullptr) << program.Stderr();
        EXPECT_EQ(::FindWindowW(u"Doliva", nullptr) != nullptr, c.frameFirst);
        const auto signalled = std::chrono::steady_clock::now();
        kill(program.Pid(), SIGTERM);
        while (::IsWindow(box) && std::chrono::steady_clock::now() - signalled < 60s) {
            std::this_thread::sleep_for(50ms);
        }
        // The box gone well within a second unloaded; the sanitizers and a loaded machine are given more. Up
        // to the box only: the close then writes the document and the settings, each synced to the disk,
        // which a busy disk can hold up for seconds.
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 5s) << "the box stayed up";
        EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
        EXPECT_NE(program.Stderr().find(std::string(strsignal(SIGTERM)) + ": closing\n"), std::string::npos)
            << program.Stderr();
    }
    testsupport::StopXvfb(xvfb.pid);
}

// SIGTERM with a box of the start up whose beep found the sound server stalled (it takes the connection and
// never answers, which holds the sound library half a minute): the box is there to be ended, the program
// closes within moments as the Close command does, and the sound left out is said once.
TEST(ProgramProcess, SigtermEndsItWithABoxUpAndItsSoundServerStalled) {
    if (!testsupport::ToolInstalled("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const testsupport::ShortFolder runtime("stalled-sound");
    testsupport::FakeSoundServer server(runtime.Path(), testsupport::FakeSoundServer::Kind::kNeverAnswers);
    ASSERT_TRUE(server.Ready()) << server.Path() << ": no socket";
    // The program's runtime folder, where the test finds its windows too.
    const testsupport::ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    const fs::path config = testsupport::UseFreshProfile();
    std::ofstream(config / "user.reg") << ""; // damaged: a box before the window
    {
        ProgramRun program({"-noservice"}, "stalled-sound",
                           {"DOLIVA_DISPLAY=sdl", "DISPLAY=:" + std::to_string(xvfb.display),
                            "SDL_VIDEODRIVER=x11"});
        ASSERT_NE(closetest::WaitForWindow(program, u"#32770", 90s), nullptr) << program.Stderr();
        ASSERT_TRUE(server.WaitConnected(60s)) << "no beep reached the sound server: " << program.Stderr();
        const auto signalled = std::chrono::steady_clock::now();
        kill(program.Pid(), SIGTERM);
        EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
        // Well within a second unloaded; the sanitizers and a loaded machine are given more.
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 15s) << program.Stderr();
        const std::string errors = program.Stderr();
        EXPECT_NE(errors.find("doliva: sounds are left out: "), std::string::npos) << errors;
        EXPECT_EQ(errors.find("sounds are left out"), errors.rfind("sounds are left out"))
            << "said once: " << errors;
        EXPECT_EQ(closetest::MissingAfterClose(config), "");
    }
    testsupport::StopXvfb(xvfb.pid);
}

// Closing while the receiver is searched (which would take well over ten seconds against a silent port)
// ends the search: the program ends, says "closing" once however many signals ask for it (Ctrl-C reaches
// the program and then the script that started it asks with SIGTERM), and says nothing after it: no "not
// found", which a search that went on to its end would say, no port lost.
TEST(ProgramProcess, ClosingDuringTheSearchEndsItAndSaysOneLine) {
    for (const std::vector<int>& signals : std::vector<std::vector<int>>{{SIGTERM}, {SIGINT, SIGTERM}}) {
        SCOPED_TRACE(strsignal(signals.front()));
        SilentReceiver receiver;
        ASSERT_FALSE(receiver.Device().empty());
        const fs::path config = testsupport::UseFreshProfile();
        ProgramRun program({"-noservice"}, "search-signal-" + std::to_string(signals.front()),
                           {"DOLIVA_COM1=" + receiver.Device()});
        ASSERT_TRUE(closetest::WaitForFrame(program)) << program.Stderr();
        std::this_thread::sleep_for(1s); // into the search
        for (const int signo : signals) {
            kill(program.Pid(), signo);
        }
        EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
        const std::string errors = program.Stderr();
        const std::string line = std::string(strsignal(signals.front())) + ": closing\n";
        const size_t at = errors.find(line);
        ASSERT_NE(at, std::string::npos) << errors;
        EXPECT_EQ(errors.find("closing"), errors.rfind("closing")) << "told once: " << errors;
        EXPECT_EQ(errors.substr(at + line.size()), "") << "nothing after the closing line";
        EXPECT_EQ(closetest::MissingAfterClose(config), "");
    }
}

// Closing while the port at start is still being opened, a network port whose server accepted the
// connection and says nothing: the open is given up, and nothing follows the closing line (no port error, as
// a failed open would show).
TEST(ProgramProcess, ClosingWhileANetworkPortOpensSaysNothingOfIt) {
    testsupport::SilentListener listener(testsupport::SilentListener::Kind::kAcceptsAndSaysNothing);
    ASSERT_TRUE(listener.Ready());
    const fs::path config = testsupport::UseFreshProfile();
    ProgramRun program({"-noservice"}, "open-signal", {"DOLIVA_COM1=" + listener.Address()});
    ASSERT_TRUE(listener.WaitConnected(60s)) << program.Stderr();
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
    EXPECT_TRUE(listener.WaitClosed(60s));
    const std::string errors = program.Stderr();
    const std::string line = std::string(strsignal(SIGTERM)) + ": closing\n";
    const size_t at = errors.find(line);
    ASSERT_NE(at, std::string::npos) << errors;
    EXPECT_EQ(errors.substr(at + line.size()), "") << "nothing after the closing line";
    EXPECT_EQ(closetest::MissingAfterClose(config), "");
}

// Run as a service, systemd's stop (SIGTERM) goes through the service's stop: reported, then the same close.
TEST(ProgramProcess, TheServiceStopsAsTheCloseCommand) {
    NotifySocket manager(FreshDir("manager"));
    ASSERT_TRUE(manager.Ready());
    const fs::path config = testsupport::UseFreshProfile();
    ProgramRun program({}, "service", {"NOTIFY_SOCKET=" + manager.Address()});
    ASSERT_TRUE(manager.WaitFor("READY=1")) << program.Stderr();
    ASSERT_TRUE(closetest::WaitForFrame(program)) << program.Stderr();
    kill(program.Pid(), SIGTERM);
    EXPECT_TRUE(manager.WaitFor("STOPPING=1"));
    EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
    EXPECT_EQ(closetest::MissingAfterClose(config), "");
}

// "-noservice" runs it as an ordinary program even where a service manager started it: the manager hears
// nothing from it, and SIGTERM closes it as the close command does.
TEST(ProgramProcess, NoServiceTellsTheManagerNothing) {
    NotifySocket manager(FreshDir("ignored-manager"));
    ASSERT_TRUE(manager.Ready());
    const fs::path config = testsupport::UseFreshProfile();
    ProgramRun program({"-noservice"}, "not-a-service", {"NOTIFY_SOCKET=" + manager.Address()});
    ASSERT_TRUE(closetest::WaitForFrame(program)) << program.Stderr();
    EXPECT_FALSE(manager.WaitFor("", 2s)) << "the manager heard from it";
    kill(program.Pid(), SIGTERM);
    EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
    EXPECT_EQ(closetest::MissingAfterClose(config), "");
}

// A folder of the other user's (nobody), with her FIFO or file named `name` in it when given.
fs::path HerFolder(const std::string& name) {
    const fs::path dir = FreshDir(name, fs::perms::owner_all | fs::perms::others_exec);
    EXPECT_EQ(chown(dir.c_str(), kHer, kHer), 0);
    return dir;
}

fs::path HerFifo(const fs::path& folder, const std::string& name) {
    const fs::path fifo = folder / name;
    EXPECT_EQ(mkfifo(fifo.c_str(), 0666), 0);
    EXPECT_EQ(lchown(fifo.c_str(), kHer, kHer), 0);
    return fifo;
}

// Run as root, the program has more rights than the user who chose its environment: her library named for
// SDL's loader is never loaded, her FIFOs as the time zone, the compose file and the clock file hold up
// nothing, her socket hears nothing, and SIGTERM ends it.
TEST(ProgramProcess, WithMoreRightsTheCallersVariablesReachNoLibrary) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the program has more rights than its user's here only when the tests run as root";
    }
    if (!testsupport::ToolInstalled("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    const fs::path hers = HerFolder("her-variables");
    const fs::path library = hers / "her.so";
    fs::copy_file(DOLIVA_HER_LIBRARY, library);
    const fs::path mark = library.string() + ".ran";
    NotifySocket herSocket(hers, kHer);
    const testsupport::XvfbProcess xvfb = testsupport::LaunchXvfb();
    ASSERT_GE(xvfb.display, 0) << xvfb.failure;
    const fs::path config = testsupport::UseFreshProfile();
    std::vector<std::string> env{"DOLIVA_DISPLAY=sdl",
                                 "DISPLAY=:" + std::to_string(xvfb.display),
                                 "LC_ALL=C.UTF-8",
                                 "SDL_DYNAMIC_API=" + library.string(),
                                 "TZ=" + HerFifo(hers, "zone").string(),
                                 "XCOMPOSEFILE=" + HerFifo(hers, "compose").string(),
                                 "DOLIVA_CLOCK_FILE=" + HerFifo(hers, "clock").string()};
    ASSERT_TRUE(herSocket.Ready());
    env.push_back("NOTIFY_SOCKET=" + herSocket.Address());
    {
        ProgramRun program({}, "her-variables", env);
        ASSERT_TRUE(closetest::WaitForFrame(program)) << program.Stderr();
        EXPECT_FALSE(herSocket.WaitFor("READY=1", 3s));
        kill(program.Pid(), SIGTERM);
        EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
        EXPECT_FALSE(fs::exists(mark)) << "her library ran in the program";
        EXPECT_NE(program.Stderr().find("(from TZ) is not used: a time zone is named, not a path"),
                  std::string::npos)
            << program.Stderr();
    }
    testsupport::StopXvfb(xvfb.pid);

    // Her library loads where SDL is asked to load it: the mark above tells.
    void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(loaded && fs::exists(mark));
}

// Root's program given another user's X server (sudo on her desktop), or a display over loopback TCP with
// root's own cookie in its home: it runs headless, says why in one sentence that points to the README's way to
// a window, and neither server hears a byte.
TEST(ProgramProcess, WithMoreRightsOnlyADisplayOfItsOwnIsUsed) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the program has more rights than its user's here only when the tests run as root";
    }
    const auto hers = testsupport::StandInXServer::Local(kHer);
    const auto tcp = testsupport::StandInXServer::OverTcp();
    ASSERT_TRUE(hers && tcp) << "no display number was free";
    const fs::path home = FreshDir("roots-home", kRootOnlyFolder);
    testsupport::WriteStandInCookie(home / ".Xauthority", tcp->Number());
    const std::string advice = "; windows stay unseen; for a window, run the program on your own display as a "
                               "member of the group doliva (README, Permissions)\n";
    struct Case {
        std::string display;
        std::string why;
    };
    const Case cases[] = {
        {":" + std::to_string(hers->Number()), "its X server runs as user nobody, not as root"},
        {"localhost:" + std::to_string(tcp->Number()),
         "it is reached over TCP, where nobody can tell whose X server answers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        ProgramRun program({"-noservice"}, "display-" + std::to_string(&c - cases),
                           {"DOLIVA_DISPLAY=sdl", "DISPLAY=" + c.display, "HOME=" + home.string(), "XAUTHORITY="});
        EXPECT_TRUE(program.WaitForStderr("running headless")) << program.Stderr();
        kill(program.Pid(), SIGTERM);
        EXPECT_EQ(program.Wait(60s), 0) << program.Stderr();
        EXPECT_NE(program.Stderr().find("doliva: " + c.display + " (from DISPLAY) is not used: " + c.why + advice),
                  std::string::npos)
            << program.Stderr();
    }
    EXPECT_EQ(hers->Heard(), "");
    EXPECT_EQ(tcp->Connections(), 0u) << tcp->Heard();
}

// With the settings folder hers, -install writes nothing: the service's key is made first, its refusal ends
// the install with exit code 1 and no unit, where it used to leave the unit installed.
TEST(ProgramProcess, InstallWithHerSettingsFolderWritesNothing) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "the program has more rights than its user's here only when the tests run as root";
    }
    const fs::path program = ProgramIn(FreshDir("installed-hers", kRootOnlyFolder));
    const fs::path hers = HerFolder("her-settings");
    testsupport::ChildProcess install({program.string(), "-install"},
                                      {"DOLIVA_DISPLAY=headless", "DOLIVA_CONFIG_DIR=" + hers.string()},
                                      testsupport::ScratchDir() / "install-hers");
    ASSERT_EQ(install.Wait(60s), 1) << install.Stderr();
    EXPECT_NE(install.Stderr().find("Problem creating key"), std::string::npos) << install.Stderr();
    EXPECT_EQ(install.Stderr().find("Created service"), std::string::npos) << install.Stderr();
    EXPECT_FALSE(fs::exists(UnitFile()));
    EXPECT_TRUE(fs::is_empty(hers));
}

// The program with the README's file capabilities, run by a plain user: it counts as having more rights and
// cleans its environment (her zone file is not read, and said); the same program without them keeps hers.
// Where the machine allows no file capabilities the test is skipped: the runs as root above stand for it.
TEST(ProgramProcess, FileCapabilitiesRunByAPlainUserCleanTheEnvironment) {
    if (geteuid() != 0 || !testsupport::ToolInstalled("setcap") || !testsupport::ToolInstalled("setpriv")) {
        GTEST_SKIP() << "needs root, setcap and setpriv";
    }
    std::string why;
    const fs::path folder = testsupport::FolderForAnotherUser("capabilities", why);
    if (folder.empty()) {
        GTEST_SKIP() << why;
    }
    fs::permissions(folder, kRootOnlyFolder);
    const fs::path plain = folder / "doliva-plain";
    const fs::path capable = folder / "doliva";
    fs::copy_file(fs::path(DOLIVA_BINARY_DIR) / "app" / "doliva", plain);
    fs::copy_file(fs::path(DOLIVA_BINARY_DIR) / "app" / "doliva", capable);
    const std::string setcap = "setcap cap_sys_time,cap_sys_nice+ep '" + capable.string() + "' 2>/dev/null";
    if (std::system(setcap.c_str()) != 0) {
        fs::remove_all(folder);
        GTEST_SKIP() << "this machine gives no file capabilities";
    }
    const std::string zone = "/nowhere/her-zone";
    const std::string said = "doliva: " + zone + " (from TZ) is not used: a time zone is named, not a path, or a zone "
                                                  "file nobody else may change\n";
    for (const fs::path& program : {capable, plain}) {
        SCOPED_TRACE(program.filename().string());
        // A sanitized program's leak check cannot look at a process with capabilities.
        testsupport::ChildProcess run({"/usr/bin/setpriv", "--reuid=" + std::to_string(kHer),
                                       "--regid=" + std::to_string(kHer), "--clear-groups", program.string(),
                                       "--version"},
                                      {"TZ=" + zone, "ASAN_OPTIONS=detect_leaks=0"},
                                      testsupport::ScratchDir() / program.filename());
        EXPECT_EQ(run.Wait(60s), 0) << run.Stderr();
        EXPECT_NE(run.Stdout().find("doliva 2."), std::string::npos) << run.Stdout();
        EXPECT_EQ(run.Stderr().find(said) != std::string::npos, program == capable) << run.Stderr();
    }
    fs::remove_all(folder);
}

} // namespace
