// ShellExecute through a recording launcher, the socket library calls and priority classes.

#include "SystemTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/system/SpawnProcess.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>

using namespace system_test;

namespace {

// Calls the ShellExecute, socket and priority functions and checks both what they answer and what
// they hand to replaceable hooks. The fixture's launcher records each launch and returns a chosen
// error, so its tests see the command line without starting xdg-open. The later process tests
// start real shell programs and watch their exit status, signal mask or environment. Hooks are set
// through free functions, not on an object, so a test that installs one has to take it out again
// by setting an empty one.
class ShellExecuteTest : public ::testing::Test {
protected:
    // The launcher captures this, so it is valid only while the fixture lives; the destructor
    // takes it out before the members it writes to are destroyed.
    ShellExecuteTest() {
        SetShellLauncher([this](const ShellLaunch& launch) {
            launches.push_back(launch);
            return launchError;
        });
    }
    ~ShellExecuteTest() override { SetShellLauncher({}); }

    // ShellExecuteW returns a number dressed as a handle: above 32 means started, 32 or less is an
    // error code.
    static INT_PTR Result(HINSTANCE h) { return reinterpret_cast<INT_PTR>(h); }

    ScratchDir scratch;
    std::vector<ShellLaunch> launches;
    // The errno value the recording launcher answers with; 0 means the program started.
    int launchError = 0;
};

} // namespace

TEST_F(ShellExecuteTest, AddressesAndDocumentsGoToXdgOpenAndProgramsRunWithTheirParameters) {
    EXPECT_GT(Result(ShellExecuteW(nullptr, u"open", u"https://example.com/a?b=c", nullptr, nullptr, 1)), 32);
    // A null verb is taken as open, and an address needs no "//" to be known as one.
    EXPECT_GT(Result(ShellExecuteW(nullptr, nullptr, u"mailto:someone@example.com", nullptr, nullptr, 1)),
              32);

    WriteWholeFile(scratch / "notes.txt", "x");
    // The names below are relative and resolve against this directory, not the test's own:
    // notes.txt becomes the scratch path plus notes.txt.
    const std::u16string dir = Utf8ToUtf16(scratch.Path());
    EXPECT_GT(Result(ShellExecuteW(nullptr, u"open", u"notes.txt", nullptr, dir.c_str(), 1)), 32);

    WriteWholeFile(scratch / "tool", "#!/bin/sh\n");
    // With the execute bit and a #! line this file is started itself, while notes.txt is handed to
    // xdg-open.
    chmod((scratch / "tool").c_str(), 0755);
    EXPECT_GT(Result(ShellExecuteW(nullptr, u"open", u"tool", u"\"two words\" -x", dir.c_str(), 1)), 32);

    // An ASSERT, because the indexing below would read past the end if a launch were missing.
    ASSERT_EQ(launches.size(), 4u);
    EXPECT_EQ(launches[0].argv, (std::vector<std::string>{"xdg-open", "https://example.com/a?b=c"}));
    EXPECT_EQ(launches[1].argv, (std::vector<std::string>{"xdg-open", "mailto:someone@example.com"}));
    EXPECT_EQ(launches[2].argv, (std::vector<std::string>{"xdg-open", scratch / "notes.txt"}));
    // The quotes group "two words" into one argument and are then dropped, so two parameters
    // follow the program's full path.
    EXPECT_EQ(launches[3].argv, (std::vector<std::string>{scratch / "tool", "two words", "-x"}));
    EXPECT_EQ(launches[3].directory, scratch.Path());
}

TEST_F(ShellExecuteTest, FailuresAnswerTheSmallErrorCodes) {
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"/no/such/file.txt", nullptr, nullptr, 1)), SE_ERR_FNF);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"", nullptr, nullptr, 1)), SE_ERR_FNF);
    // The same kind of address opens well above; it is the verb that finds no association here.
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"print", u"https://example.com", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    // The calls so far were refused before any launch, so these codes come from the checks and not
    // from the launcher.
    EXPECT_TRUE(launches.empty());

    // The missing file is then the opener, not the document, so the answer is "no association" and
    // not "file not found".
    launchError = ENOENT; // no xdg-open
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"https://example.com", nullptr, nullptr, 1)),
              SE_ERR_NOASSOC);
    launchError = EACCES;
    EXPECT_EQ(Result(ShellExecuteW(nullptr, u"open", u"https://example.com", nullptr, nullptr, 1)),
              SE_ERR_ACCESSDENIED);
}

// An open that starts but ends in failure (xdg-open with nothing to open the address with) is reported with
// its exit status; one that ends well is not. The system's launcher hands the status over from the thread
// that collects the program.
TEST_F(ShellExecuteTest, AnOpenThatEndsInFailureIsReportedWithItsStatus) {
    // Captured by reference, so changing it between two opens changes the status the next one
    // reports.
    int ending = 0;
    SetShellLauncher([&](const ShellLaunch& launch) {
        launches.push_back(launch);
        // The ending is reported before the launcher returns, so the failures can be checked right
        // after open() without waiting.
        if (launch.ended) {
            launch.ended(ending);
        }
        return 0;
    });
    std::vector<int> failures;
    const auto open = [&] {
        return Result(ShellOpenReportingFailure(u"https://example.com",
                                                [&](int status) { failures.push_back(status); }));
    };
    EXPECT_GT(open(), 32);
    ending = 4;
    EXPECT_GT(open(), 32);
    // Two opens leave one entry: status 0 is filtered out and 4 is passed on. Both calls still
    // returned above 32, because the start itself worked.
    EXPECT_EQ(failures, std::vector<int>{4});
    ASSERT_EQ(launches.size(), 2u);
    EXPECT_EQ(launches[1].argv, (std::vector<std::string>{"xdg-open", "https://example.com"}));

    // Shared with the collecting thread, which may outlive a failed wait.
    struct Ending {
        std::mutex mutex;
        std::condition_variable done;
        // Means "not reported yet"; an exit status lies in 0 to 255, so it cannot be mistaken for
        // one.
        int status = -1;
    };
    const auto end = std::make_shared<Ending>();
    ASSERT_EQ(system_detail::SpawnDetached({"sh", "-c", "exit 3"}, "",
                                           [end](int exitStatus) {
                                               const std::lock_guard lock(end->mutex);
                                               end->status = exitStatus;
                                               end->done.notify_all();
                                           }),
              0);
    // The predicate is tested before sleeping, so an ending reported earlier is seen at once. The
    // lock stays held for the read of the status below.
    std::unique_lock lock(end->mutex);
    EXPECT_TRUE(end->done.wait_for(lock, std::chrono::seconds(60), [&] { return end->status != -1; }))
        << "the program's end was not reported";
    EXPECT_EQ(end->status, 3);
}

TEST(Sockets, StartupVersionsAndCleanupCounting) {
    struct Case {
        WORD requested;
        int result;
        WORD version;
    };
    // MAKEWORD puts the major version in the low byte, so words cannot be compared as plain
    // numbers: 2.5 is 0x0502 and 3.0 is 0x0003. Requests above 2.2 get 2.2, and 0.9 is refused
    // with its own number echoed.
    const Case cases[] = {
        {MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
        {MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
        {MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
        {MAKEWORD(2, 5), 0, MAKEWORD(2, 2)},
        {MAKEWORD(0, 9), WSAVERNOTSUPPORTED, MAKEWORD(0, 9)},
    };
    int started = 0;
    for (const Case& c : cases) {
        WSADATA data{};
        EXPECT_EQ(WSAStartup(c.requested, &data), c.result) << std::hex << c.requested;
        EXPECT_EQ(data.wVersion, c.version) << std::hex << c.requested;
        EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
        started += c.result == 0 ? 1 : 0;
    }
    // A refused startup adds nothing to the count, or the surplus cleanup below would succeed.
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), nullptr), WSAEFAULT);
    for (int i = 0; i < started; ++i) {
        EXPECT_EQ(WSACleanup(), 0);
    }
    // One cleanup more than the four startups that succeeded. It fails only if no earlier code in
    // the process left a startup open.
    EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(Sockets, ClosesocketClosesSocketsOnly) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(closesocket(static_cast<SOCKET>(pair[0])), 0);
    // Shows the descriptor is really closed. Nothing may open one in between, since the lowest
    // free number is handed out again.
    EXPECT_EQ(fcntl(pair[0], F_GETFD), -1);
    close(pair[1]);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    EXPECT_EQ(closesocket(static_cast<SOCKET>(pipeFds[0])), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
    // The refused pipe end has to stay open, so the test closes it itself.
    EXPECT_NE(fcntl(pipeFds[0], F_GETFD), -1);
    close(pipeFds[0]);
    close(pipeFds[1]);
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
}

TEST(Priority, ClassesAreRememberedAndARefusalIsNoError) {
    std::vector<int> asked;
    bool permitted = true;
    SetProcessNiceSetter([&](int nice) {
        asked.push_back(nice);
        return permitted;
    });
    // Expects the default class, so a test that changes it has to set it back, as this one does.
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(NORMAL_PRIORITY_CLASS));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(HIGH_PRIORITY_CLASS));
    // The setter now refuses, yet the call succeeds and the new class is remembered.
    permitted = false;
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS));
    EXPECT_EQ(GetPriorityClass(GetCurrentProcess()), static_cast<DWORD>(REALTIME_PRIORITY_CLASS));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    // High asks for -10, realtime for -20 and normal for 0; the refused requests are in the list
    // too.
    EXPECT_EQ(asked, (std::vector<int>{-10, -20, 0}));

    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x12345));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(SetPriorityClass(reinterpret_cast<HANDLE>(0x1234), HIGH_PRIORITY_CLASS));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // A bad class or handle is refused before the setter is asked, so the count stays at three.
    EXPECT_EQ(asked.size(), 3u);
    SetProcessNiceSetter({});
}

// The real launcher, with a harmless program of the test's own: it starts detached and with no signal
// blocked, although this thread blocks the service controls.
TEST(ShellExecuteLaunch, AProgramStartsWithNoSignalBlocked) {
    ScratchDir scratch;
    const std::string out = scratch / "mask";
    // The result is written under another name and then renamed, so the wait below never reads a
    // half-written file. grep reports its own mask, which it inherits from the script.
    WriteWholeFile(scratch / "probe", "#!/bin/sh\ngrep SigBlk /proc/self/status > '" + out + ".tmp' && mv '" +
                                          out + ".tmp' '" + out + "'\n");
    chmod((scratch / "probe").c_str(), 0755);

    sigset_t controls;
    sigemptyset(&controls);
    sigaddset(&controls, SIGTERM);
    sigset_t old;
    // A child inherits the mask of the thread that forks it, and exec keeps it. If SIGTERM, signal
    // 15, stayed blocked, the mask would end in 4000.
    pthread_sigmask(SIG_BLOCK, &controls, &old);
    const std::u16string program = Utf8ToUtf16(scratch / "probe");
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", program.c_str(), nullptr, nullptr, 1));
    // Restored before the ASSERT, which may leave the test and would pass the blocked signal on to
    // later ones.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ASSERT_GT(result, 32);

    // Waits up to 3000 times 10 ms, about 30 seconds, because the program runs detached and cannot
    // be joined.
    for (int i = 0; i < 3000 && !Exists(out); ++i) {
        usleep(10'000);
    }
    EXPECT_EQ(ReadWholeFile(out), "SigBlk:\t0000000000000000\n");
}

// A variable the process set for its own libraries only stays out of what it starts; the rest goes along.
TEST(StartedPrograms, GetTheEnvironmentLessWhatTheProcessKeptForItself) {
    setenv("DOLIVA_TEST_OWN_ONLY", "disabled:", 1);
    setenv("DOLIVA_TEST_PASSED_ON", "yes", 1);
    system_detail::KeepFromStartedPrograms("DOLIVA_TEST_OWN_ONLY");
    // ${NAME+set} expands to "set" even for an empty variable, so the first test passes only if
    // the name is absent altogether.
    EXPECT_EQ(system_detail::RunAndWait({"sh", "-c",
                                         "test -z \"${DOLIVA_TEST_OWN_ONLY+set}\" && "
                                         "test \"$DOLIVA_TEST_PASSED_ON\" = yes"}),
              0);
    // A name that only begins like the kept one is another variable.
    setenv("DOLIVA_TEST_OWN_ONLY_NOT", "x", 1);
    EXPECT_EQ(system_detail::RunAndWait({"sh", "-c", "test \"$DOLIVA_TEST_OWN_ONLY_NOT\" = x"}), 0);
    unsetenv("DOLIVA_TEST_OWN_ONLY_NOT");
    unsetenv("DOLIVA_TEST_PASSED_ON");
}
