// The service dispatcher: failing at once outside systemd, notify messages for the status reports, and
// signals delivered to the handler as controls.

#include "SystemTestSupport.h"
#include "support/ChildProcess.h"
#include "support/UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>

using namespace system_test;

namespace {

// The receiving end of NOTIFY_SOCKET, as systemd holds it.
class NotifyReceiver {
public:
    // A path, or "@name" for an abstract socket.
    explicit NotifyReceiver(std::string address) : m_address(std::move(address)) {
        // Datagrams keep their boundaries, so one recv returns one notify message. The socket is
        // bound before a service starts, and messages sent before Receive is called wait in its
        // queue.
        m_fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        socklen_t size = 0;
        if (!testsupport::UnixAddress(m_address, addr, size)) {
            // A constructor cannot use gtest's ASSERT macros, so the failure is recorded and the
            // socket left unbound; later calls to Receive then return nothing.
            ADD_FAILURE() << m_address << " does not fit in a socket's address";
            return;
        }
        // The length matters for an abstract address: the name is as many bytes as `size` covers,
        // with no terminator to end it.
        EXPECT_EQ(bind(m_fd, reinterpret_cast<sockaddr*>(&addr), size), 0) << std::strerror(errno);
    }
    ~NotifyReceiver() { close(m_fd); }
    // A copy would close the same descriptor a second time.
    NotifyReceiver(const NotifyReceiver&) = delete;
    NotifyReceiver& operator=(const NotifyReceiver&) = delete;

    const std::string& Address() const { return m_address; }

    // The next datagram; nothing after a generous wait, so that a fault fails instead of hanging.
    std::optional<std::string> Receive() {
        pollfd pfd{m_fd, POLLIN, 0};
        // Both a timeout (0) and an error (-1) count as no message. The limit is 60 seconds.
        if (poll(&pfd, 1, 60'000) != 1) {
            return std::nullopt;
        }
        // recv cuts a longer datagram to this size; the messages expected here are far below it.
        char buf[1024];
        const ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        return n < 0 ? std::nullopt
                     : std::optional<std::string>(std::string(buf, static_cast<std::size_t>(n)));
    }

private:
    std::string m_address;
    int m_fd = -1;
};

const char16_t kServiceName[] = u"DolivaService";

// A service as the program writes one: it reports start-pending then running, pauses and continues on
// request, re-reports its state for anything else, and stops on the stop control.
struct ServiceRun {
    // Guards stopRequested, controls and handlerThreads, which the handler writes on the
    // dispatcher's thread while ServiceMain reads them on its own. The test itself reads the
    // results after the dispatcher has returned.
    std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    SERVICE_STATUS_HANDLE handle = nullptr;
    SERVICE_STATUS status{};
    std::vector<DWORD> controls;
    std::vector<std::thread::id> handlerThreads;
    std::thread::id mainThread;
    std::u16string argument;
    // Set by the test before the dispatcher starts; ServiceMain then posts itself a stop while it
    // is still start-pending.
    bool postStopWhileStarting = false;
    // Written by ServiceMain: true if a control came through before the service accepted one.
    bool controlBeforeRunning = false;
};
// The callbacks take no context pointer, so they find their run here. It must be set before the
// dispatcher starts and stay valid until it has returned, because the run is a local of the test.
ServiceRun* g_run = nullptr;

// Fills the shared status and sends it. The wait hint is in milliseconds and the notify message in
// microseconds, so 6000 arrives as EXTEND_TIMEOUT_USEC=6000000.
void Report(DWORD state, DWORD checkpoint, DWORD waitHint) {
    g_run->status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_run->status.dwCurrentState = state;
    // Nothing is accepted while starting, which is what makes the layer hold back a stop posted at
    // that time.
    g_run->status.dwControlsAccepted =
        state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_PAUSE_CONTINUE;
    g_run->status.dwCheckPoint = checkpoint;
    g_run->status.dwWaitHint = waitHint;
    EXPECT_TRUE(SetServiceStatus(g_run->handle, &g_run->status)) << GetLastError();
}

// Records the control and its thread, then answers with a status report. The lock is released
// before the switch because the stop case takes it again, and locking a std::mutex twice on one
// thread is not allowed.
void Handler(DWORD control) {
    {
        std::lock_guard lock(g_run->mutex);
        g_run->controls.push_back(control);
        g_run->handlerThreads.push_back(std::this_thread::get_id());
    }
    switch (control) {
    case SERVICE_CONTROL_STOP: {
        // Reported before stopRequested is set. The other way round, ServiceMain could wake and
        // report stopped first, and the messages would arrive in the wrong order.
        Report(SERVICE_STOP_PENDING, 1, 3000);
        std::lock_guard lock(g_run->mutex);
        // Changed under the lock, so ServiceMain cannot test the flag, miss the notification and
        // then sleep for good.
        g_run->stopRequested = true;
        g_run->changed.notify_all();
        break;
    }
    case SERVICE_CONTROL_PAUSE:
        Report(SERVICE_PAUSED, 0, 0);
        break;
    case SERVICE_CONTROL_CONTINUE:
        Report(SERVICE_RUNNING, 0, 0);
        break;
    // Interrogate ends up here. The state is repeated as it stands, so a paused service says
    // paused again.
    default:
        Report(g_run->status.dwCurrentState, 0, 0);
    }
}

// Follows the order a service has to keep: register the handler, report start-pending, report
// running, wait for the stop, report stopped. The wait is where the service would do its work.
void ServiceMain(DWORD argc, LPWSTR* argv) {
    g_run->mainThread = std::this_thread::get_id();
    if (argc >= 1) {
        g_run->argument = argv[0];
    }
    // Stored before the first Report, which passes the handle to SetServiceStatus.
    g_run->handle = RegisterServiceCtrlHandlerW(kServiceName, Handler);
    if (!g_run->handle) {
        return;
    }
    Report(SERVICE_START_PENDING, 1, 6000);
    if (g_run->postStopWhileStarting) {
        PostServiceControl(SERVICE_CONTROL_STOP);
        // Gives the dispatcher 50 ms in which it could wrongly deliver the stop. controls must
        // still be empty afterwards, since the service accepts nothing yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::lock_guard lock(g_run->mutex);
        g_run->controlBeforeRunning = !g_run->controls.empty();
    }
    Report(SERVICE_RUNNING, 0, 0);
    {
        std::unique_lock lock(g_run->mutex);
        // The predicate covers a stop that arrived before the wait began, as well as spurious
        // wake-ups.
        g_run->changed.wait(lock, [] { return g_run->stopRequested; });
    }
    Report(SERVICE_STOPPED, 0, 0);
}

// The null entry ends the table. The cast is needed because the structure's name field is not
// const.
SERVICE_TABLE_ENTRYW g_table[] = {{const_cast<LPWSTR>(kServiceName), ServiceMain}, {nullptr, nullptr}};

// Runs the dispatcher on a thread of its own, as the program does.
class DispatcherThread {
public:
    // The thread starts in the constructor's body, when all members have been initialised. Started
    // from the initialiser list, it could store m_result before the member's own FALSE overwrote
    // it.
    DispatcherThread() {
        m_thread = std::thread([this] {
            m_id = std::this_thread::get_id();
            m_result = StartServiceCtrlDispatcherW(g_table);
        });
    }
    // Destroying a joinable std::thread ends the process, so a test that leaves early through an
    // ASSERT still waits for the dispatcher here.
    ~DispatcherThread() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Joining also makes m_id and m_result, which the thread wrote, readable without a lock; call
    // Id() only after this. It may be called once, as a second join throws.
    BOOL Join() {
        m_thread.join();
        return m_result;
    }
    std::thread::id Id() const { return m_id; }

private:
    std::thread m_thread;
    std::thread::id m_id;
    BOOL m_result = FALSE;
};

// An abstract name leaves no file behind, and the process id keeps test processes running side by
// side apart: "@doliva-notify-1234".
std::string Abstract(const char* what) {
    return "@doliva-" + std::string(what) + "-" + std::to_string(getpid());
}

} // namespace

TEST(ServiceDispatcher, WithoutSystemdItFailsAtOnceWith1063) {
    ScopedEnv notify("NOTIFY_SOCKET", nullptr);
    ServiceRun run;
    g_run = &run;
    EXPECT_FALSE(StartServiceCtrlDispatcherW(g_table));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT));
    // A default id shows that ServiceMain was not entered.
    EXPECT_EQ(run.mainThread, std::thread::id());
    g_run = nullptr;
}

TEST(ServiceDispatcher, CallsOutsideARunningServiceAreRefused) {
    // With a receiver in place the refusals below cannot be put down to a missing notify socket.
    NotifyReceiver receiver(Abstract("refused"));
    ScopedEnv notify("NOTIFY_SOCKET", receiver.Address());
    SERVICE_TABLE_ENTRYW empty[] = {{nullptr, nullptr}};
    EXPECT_FALSE(StartServiceCtrlDispatcherW(empty));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    // Only a running dispatcher gives out a status handle, so registering here yields null.
    EXPECT_EQ(RegisterServiceCtrlHandlerW(kServiceName, Handler), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_IN_EXE));
    SERVICE_STATUS status{};
    status.dwCurrentState = SERVICE_RUNNING;
    EXPECT_FALSE(SetServiceStatus(nullptr, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(PostServiceControl(SERVICE_CONTROL_STOP));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
}

TEST(ServiceDispatcher, StatusReportsBecomeNotifyMessagesAndControlsRunOnTheDispatcherThread) {
    NotifyReceiver receiver(Abstract("notify"));
    ScopedEnv notify("NOTIFY_SOCKET", receiver.Address());
    ServiceRun run;
    // Must precede the next line: ServiceMain uses g_run as soon as the thread runs.
    g_run = &run;
    DispatcherThread dispatcher;

    // Receiving also keeps the two sides in step. A control is posted only after the message for
    // the previous state has come, so the handler sees them one at a time and in the order listed
    // below.
    EXPECT_EQ(receiver.Receive(), "STATUS=Starting\nEXTEND_TIMEOUT_USEC=6000000");
    EXPECT_EQ(receiver.Receive(), "READY=1\nSTATUS=Running");
    ASSERT_TRUE(PostServiceControl(SERVICE_CONTROL_PAUSE));
    EXPECT_EQ(receiver.Receive(), "STATUS=Paused");
    // Interrogate re-reports the current state: still paused.
    ASSERT_TRUE(PostServiceControl(SERVICE_CONTROL_INTERROGATE));
    EXPECT_EQ(receiver.Receive(), "STATUS=Paused");
    ASSERT_TRUE(PostServiceControl(SERVICE_CONTROL_CONTINUE));
    EXPECT_EQ(receiver.Receive(), "READY=1\nSTATUS=Running");
    ASSERT_TRUE(PostServiceControl(SERVICE_CONTROL_STOP));
    EXPECT_EQ(receiver.Receive(), "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=3000000");
    // This one comes from ServiceMain, after the handler has sent stop-pending and woken it.
    EXPECT_EQ(receiver.Receive(), "STOPPING=1\nSTATUS=Stopped");

    // Joined before the fields of `run` are read, since two other threads have been writing them.
    EXPECT_TRUE(dispatcher.Join());
    EXPECT_EQ(run.argument, kServiceName);
    // ServiceMain gets a thread of its own, while the handler runs on the thread that called the
    // dispatcher. That lets a control be handled while ServiceMain is waiting.
    EXPECT_NE(run.mainThread, dispatcher.Id());
    EXPECT_EQ(run.controls, (std::vector<DWORD>{SERVICE_CONTROL_PAUSE, SERVICE_CONTROL_INTERROGATE,
                                                SERVICE_CONTROL_CONTINUE, SERVICE_CONTROL_STOP}));
    for (std::thread::id id : run.handlerThreads) {
        EXPECT_EQ(id, dispatcher.Id());
    }
    // The dispatcher is gone: a new run may start.
    EXPECT_FALSE(PostServiceControl(SERVICE_CONTROL_STOP));
    g_run = nullptr;
}

TEST(ServiceDispatcher, AStopBeforeTheServiceAcceptsStopsIsHeldUntilItDoes) {
    NotifyReceiver receiver(Abstract("held"));
    ScopedEnv notify("NOTIFY_SOCKET", receiver.Address());
    ServiceRun run;
    // Set before the dispatcher thread exists, so ServiceMain sees it without a lock.
    run.postStopWhileStarting = true;
    g_run = &run;
    DispatcherThread dispatcher;
    // Nothing posts a second stop, so the join returns only if the held one is delivered after the
    // service reports running. The status messages stay unread in the receiver's queue.
    EXPECT_TRUE(dispatcher.Join());
    EXPECT_FALSE(run.controlBeforeRunning);
    // Delivered exactly once, neither lost nor repeated.
    EXPECT_EQ(run.controls, std::vector<DWORD>{SERVICE_CONTROL_STOP});
    g_run = nullptr;
}

TEST(ServiceDispatcher, ControlSignalsAreBlockedOnlyWhenSystemdStartedTheProgram) {
    sigset_t controls;
    sigemptyset(&controls);
    for (int signo : {SIGTERM, SIGUSR1, SIGUSR2}) {
        sigaddset(&controls, signo);
    }
    sigset_t old;
    // Starts from a known state, whatever mask the test runner was given, and keeps that mask to
    // put back at the end.
    pthread_sigmask(SIG_UNBLOCK, &controls, &old);
    auto blocked = [] {
        sigset_t now;
        // With a null set the call changes nothing and only reads the current mask.
        pthread_sigmask(SIG_SETMASK, nullptr, &now);
        return sigismember(&now, SIGTERM) && sigismember(&now, SIGUSR1) && sigismember(&now, SIGUSR2);
    };
    {
        ScopedEnv notify("NOTIFY_SOCKET", nullptr);
        BlockServiceSignalsInThisThread();
        EXPECT_FALSE(blocked());
    }
    {
        ScopedEnv notify("NOTIFY_SOCKET", "/run/systemd/notify");
        BlockServiceSignalsInThisThread();
        EXPECT_TRUE(blocked());
    }
    // The mask belongs to the thread and would otherwise carry over into the tests run after this
    // one.
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Real signals, in a child process so that nothing else in the test process can take them. With
// `blockEverywhere` the child blocks them first, as the program does; without, its main thread leaves them
// unblocked and the layer's handler passes them on.
class ServiceSignals : public ::testing::TestWithParam<bool> {};

TEST_P(ServiceSignals, SigtermSigusr1AndSigusr2ReachTheHandlerAsControls) {
    const bool blockEverywhere = GetParam();
    // An abstract address, as the others here: a path in the scratch folder may be longer than a socket's.
    NotifyReceiver receiver(Abstract("signals"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ServiceRun run;
        g_run = &run;
        // Set only in the child, so the parent's environment stays as it was.
        setenv("NOTIFY_SOCKET", receiver.Address().c_str(), 1);
        BOOL ok = FALSE;
        std::thread::id dispatcherId;
        if (blockEverywhere) {
            // Threads created later inherit the mask, so ServiceMain's thread blocks the signals
            // too and they stay pending until the dispatcher takes them. Here the main thread is
            // itself the dispatcher.
            BlockServiceSignalsInThisThread();
            dispatcherId = std::this_thread::get_id();
            ok = StartServiceCtrlDispatcherW(g_table);
        } else {
            // Here the main thread only waits in Join with the signals unblocked, so the kernel
            // may deliver a signal to it rather than to the dispatcher.
            DispatcherThread dispatcher;
            ok = dispatcher.Join();
            dispatcherId = dispatcher.Id();
        }
        // Starts false when no handler ran, so an empty list cannot pass as "all on the right
        // thread".
        bool sameThread = !run.handlerThreads.empty();
        for (std::thread::id id : run.handlerThreads) {
            sameThread = sameThread && id == dispatcherId;
        }
        const bool controls =
            run.controls ==
            std::vector<DWORD>{SERVICE_CONTROL_PAUSE, SERVICE_CONTROL_CONTINUE, SERVICE_CONTROL_STOP};
        // Only the exit code reaches the parent. _exit skips the copied gtest state and exit
        // handlers.
        _exit(ok && sameThread && controls ? 0 : 1);
    }

    struct Step {
        int signal; // sent after the message before it arrived; 0 for none
        const char* message;
    };
    // The whole conversation in order: SIGUSR1 pauses, SIGUSR2 continues and SIGTERM stops. The
    // two messages before the first signal and the last one come from ServiceMain unasked.
    const Step steps[] = {
        {0, "STATUS=Starting\nEXTEND_TIMEOUT_USEC=6000000"},
        {0, "READY=1\nSTATUS=Running"},
        {SIGUSR1, "STATUS=Paused"},
        {SIGUSR2, "READY=1\nSTATUS=Running"},
        {SIGTERM, "STOPPING=1\nSTATUS=Stopping\nEXTEND_TIMEOUT_USEC=3000000"},
        {0, "STOPPING=1\nSTATUS=Stopped"},
    };
    bool allArrived = true;
    for (const Step& step : steps) {
        // Each signal waits for the answer to the one before. Signals pending together are not
        // delivered in the order they were sent, so sending all at once could swap pause and stop.
        if (step.signal != 0) {
            kill(child, step.signal);
        }
        const std::optional<std::string> message = receiver.Receive();
        EXPECT_EQ(message, step.message);
        if (message != step.message) {
            allArrived = false;
            // After a wrong or missing message the remaining steps make no sense, and each could
            // cost another full wait.
            break;
        }
    }
    if (!allArrived) {
        // Shown before the kill, since the child has stacks to show only while it lives.
        testsupport::ShowStacks(child, "the service child did not say what it was asked to");
        // The child may still be waiting for a stop it will not get, and then waitpid below would
        // not return.
        kill(child, SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Fails if the child was killed, whether by a crash or by the SIGKILL above.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(, ServiceSignals, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Names the two runs after what they test, instead of the bare index
                             // gtest would use.
                             return info.param ? "BlockedInEveryThread" : "UnblockedInTheMainThread";
                         });
