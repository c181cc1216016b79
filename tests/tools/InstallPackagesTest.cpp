// The package step of ./dev (tools/install-packages) against stand-ins for dpkg-query, id and apt-get: as
// root it waits for another package manager's lock, saying who holds it, before apt-get runs; any other user
// is told the commands; nothing runs when nothing is missing.
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void WriteStandIn(const fs::path& path, const std::string& body) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body;
    fs::permissions(path, fs::perms::owner_all);
}

// A scratch directory with the stand-ins: the package "present" is installed, no other is; id answers
// STANDIN_UID; apt-get notes its arguments, a line a call, in apt-get.log.
fs::path StandIns(const std::string& name) {
    const fs::path dir = testsupport::ScratchDir() / name;
    fs::remove_all(dir);
    WriteStandIn(dir / "bin/dpkg-query", "[ \"$3\" = present ] && printf 'install ok installed'\nexit 0\n");
    WriteStandIn(dir / "bin/id", "echo \"$STANDIN_UID\"\n");
    WriteStandIn(dir / "bin/apt-get", "echo \"$*\" >> \"$(dirname \"$0\")/../apt-get.log\"\n");
    return dir;
}

std::vector<std::string> StandInEnvironment(const fs::path& dir, const char* uid, const std::string& locks) {
    return {"PATH=" + (dir / "bin").string() + ":/usr/bin:/bin", std::string("STANDIN_UID=") + uid,
            "DOLIVA_PACKAGE_LOCKS=" + locks};
}

std::string InstallerPath() {
    return std::string(DOLIVA_SOURCE_DIR) + "/tools/install-packages";
}

bool WaitForOutput(const std::function<bool()>& done, std::chrono::seconds limit) {
    for (const auto end = std::chrono::steady_clock::now() + limit;
         !done() && std::chrono::steady_clock::now() < end;) {
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

// Another package manager holds a lock (here this test, as apt and dpkg hold theirs): the step says so, with
// the process, and runs apt-get only once the lock is let go, asking it to wait for dpkg's lock too.
TEST(InstallPackages, AsRootWaitsForAnotherPackageManagersLockAndSaysSo) {
    const fs::path dir = StandIns("root-lock-held");
    const fs::path lock = dir / "lock-frontend";
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &whole), 0);
    std::string comm = testsupport::ReadWholeFile("/proc/self/comm");
    comm = comm.substr(0, comm.find('\n'));

    testsupport::ChildProcess run(
        {InstallerPath(), "present", "missing-one"},
        StandInEnvironment(dir, "0", (dir / "no-such-lock").string() + " " + lock.string()), dir / "run");
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(WaitForOutput([&] { return run.Stdout().find("waiting") != std::string::npos; }, 60s))
        << run.Stdout() << run.Stderr();
    EXPECT_NE(
        run.Stdout().find("process " + std::to_string(::getpid()) + " (" + comm + ") holds " + lock.string()),
        std::string::npos)
        << run.Stdout();
    std::this_thread::sleep_for(1500ms);
    EXPECT_FALSE(fs::exists(dir / "apt-get.log")) << "apt-get ran while the lock was held";
    ::close(fd);

    EXPECT_EQ(run.Wait(60s), 0) << run.Stdout() << run.Stderr();
    EXPECT_EQ(testsupport::ReadWholeFile(dir / "apt-get.log"),
              "-o DPkg::Lock::Timeout=1800 update -qq\n"
              "-o DPkg::Lock::Timeout=1800 install -y -qq --no-install-recommends missing-one\n");
}

// Another user is told the commands, which wait for dpkg's lock, and the step fails; with nothing missing it
// does nothing, for anyone.
TEST(InstallPackages, AnotherUserIsToldTheCommandsAndNothingMissingRunsNothing) {
    const struct {
        const char* what;
        const char* uid;
        std::vector<std::string> packages;
        int status;
        const char* said;
    } cases[] = {
        {"another user",
         "1000",
         {"present", "missing-one", "missing-two"},
         1,
         "  sudo apt-get -o DPkg::Lock::Timeout=1800 update && sudo apt-get -o DPkg::Lock::Timeout=1800 "
         "install -y --no-install-recommends missing-one missing-two\n"},
        {"nothing missing, another user", "1000", {"present"}, 0, ""},
        {"nothing missing, root", "0", {"present"}, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = StandIns("another-user");
        std::vector<std::string> argv{InstallerPath()};
        argv.insert(argv.end(), c.packages.begin(), c.packages.end());
        testsupport::ChildProcess run(argv, StandInEnvironment(dir, c.uid, (dir / "no-such-lock").string()),
                                      dir / "run");
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(run.Wait(60s), c.status) << run.Stderr();
        EXPECT_NE(run.Stdout().find(c.said), std::string::npos) << run.Stdout();
        if (!*c.said) {
            EXPECT_EQ(run.Stdout(), "");
        }
        EXPECT_FALSE(fs::exists(dir / "apt-get.log"));
    }
}

} // namespace
