/*
 * Checks a thread's life as seen through its handle: start, suspension, exit code, priority and
 * the errors for bad arguments. Several tests park the new thread on an event or start it
 * suspended, so that its running state can be examined without a race, then let it go and wait for
 * its handle. Exit codes are read after that wait, because a thread still running reports
 * STILL_ACTIVE. The waits for an end are limited to 60 seconds, so a stuck thread fails the test
 * instead of hanging it.
 */
#include "KernelTestSupport.h"

#include <atomic>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace kernel_test;

namespace {
using kernel_test::kObject0;
using kernel_test::kTimeout;
} // namespace

TEST(Thread, ExitCodeIsStillActiveWhileRunningThenTheReturnedValue) {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    std::atomic<DWORD> seenId{0};
    HANDLE thread = StartThread(
        [&] {
            seenId = GetCurrentThreadId();
            // Holds the thread here until go is set, so the STILL_ACTIVE and time-out checks below
            // cannot come too late.
            WaitForSingleObject(go, INFINITE);
            return DWORD{42};
        },
        0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(GetThreadId(thread), id);
    EXPECT_NE(id, GetCurrentThreadId());
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(WaitForSingleObject(thread, 10), kTimeout);
    SetEvent(go);
    ASSERT_EQ(WaitForSingleObject(thread, 60'000), kObject0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), kObject0); // stays signalled
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(seenId.load(), id);
    // Ids are the system's own thread ids, which lets the priority test hand one straight to
    // getpriority.
    EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(gettid()));
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    CloseHandle(thread);
    CloseHandle(go);
}

TEST(Thread, CreateSuspendedRunsOnlyAfterResume) {
    std::atomic<bool> ran{false};
    HANDLE thread = StartThread(
        [&] {
            ran = true;
            return DWORD{7};
        },
        CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    // The time-out alone would also fit a thread that runs slowly; the flag below shows that its
    // body has not begun.
    EXPECT_EQ(WaitForSingleObject(thread, 50), kTimeout);
    EXPECT_FALSE(ran);
    // The answer is the suspend count before the call: 1 for the suspended thread, 0 further down
    // once it is no longer suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    ASSERT_EQ(WaitForSingleObject(thread, 60'000), kObject0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(ResumeThread(thread), 0u);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);
}

TEST(Thread, ExitThreadUnwindsAndSetsTheExitCode) {
    std::atomic<bool> unwound{false};
    // The destructor sets the flag only if ExitThread unwinds the stack, as local objects of a
    // thread need to release what they hold.
    struct Guard {
        std::atomic<bool>& flag;
        ~Guard() { flag = true; }
    };
    HANDLE thread = StartThread([&]() -> DWORD {
        Guard guard{unwound};
        ExitThread(9);
    });
    ASSERT_EQ(WaitForSingleObject(thread, 60'000), kObject0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 9u);
    EXPECT_TRUE(unwound);
    CloseHandle(thread);
}

TEST(Thread, CurrentThreadPseudoHandleDuplicatesToARealOne) {
    // A thread the layer did not start gets its own object too, signalled when it ends.
    HANDLE real = nullptr;
    // The pseudo handle means whichever thread uses it, so the duplicate must be made on this
    // thread to refer to it after the join.
    std::thread([&] {
        EXPECT_EQ(WaitForSingleObject(GetCurrentThread(), 0), kTimeout);
        EXPECT_EQ(GetThreadId(GetCurrentThread()), GetCurrentThreadId());
        EXPECT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &real, 0,
                                    FALSE, DUPLICATE_SAME_ACCESS));
    }).join();
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(WaitForSingleObject(real, 0), kObject0);
    // Starts at a value other than 0, so the check below fails if the call does not write the
    // code.
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(real, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseHandle(real));
    EXPECT_TRUE(CloseHandle(GetCurrentThread())); // a no-op
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL);
}

TEST(Thread, PrioritiesAreKeptAndLoweringReachesTheSystem) {
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = StartThread([&] { return WaitForSingleObject(go, INFINITE); }, 0, &id);
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_NORMAL);
    // Any process may lower a thread's priority; raising it may be refused, which must not fail the call.
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_LOWEST);
    // On Linux this call accepts a single thread's id and answers its nice value, where above 0
    // means a lower priority than the default.
    EXPECT_GT(getpriority(PRIO_PROCESS, id), 0);
    for (int priority : {THREAD_PRIORITY_TIME_CRITICAL, THREAD_PRIORITY_IDLE, THREAD_PRIORITY_ABOVE_NORMAL}) {
        EXPECT_TRUE(SetThreadPriority(thread, priority));
        EXPECT_EQ(GetThreadPriority(thread), priority);
    }
    // 5 lies between THREAD_PRIORITY_HIGHEST (2) and THREAD_PRIORITY_TIME_CRITICAL (15) and is no
    // level. The refusal must leave the loop's last value, ABOVE_NORMAL, in place.
    EXPECT_FALSE(SetThreadPriority(thread, 5));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    SetEvent(go);
    Join(thread);
    CloseHandle(go);
}

TEST(Thread, BadHandlesAndArguments) {
    // A live handle of the wrong kind, so the failures below come from the check of the kind and
    // not from a dead handle.
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(event, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ResumeThread(event), static_cast<DWORD>(-1));
    EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_FALSE(SetThreadPriority(event, THREAD_PRIORITY_NORMAL));
    EXPECT_EQ(GetThreadId(event), 0u);
    // Without a start routine there is nothing to run, and no thread is made.
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(DuplicateHandle(GetCurrentProcess(), event, event, nullptr, 0, FALSE, 0));
    CloseHandle(event);
}

TEST(Thread, SmallStackRequestsStillRunDeepWork) {
    // The 4096 bytes asked for cannot hold the 64 KB buffer, so the thread finishes only if it is
    // given more stack than requested.
    HANDLE thread = CreateThread(
        nullptr, 4096,
        [](LPVOID) -> DWORD {
            volatile char buffer[64 * 1024];
            // Element 0 has the buffer's lowest address, which is its deep end where the stack
            // grows downwards; volatile keeps the write from being optimised away.
            buffer[0] = 1;
            return buffer[0];
        },
        nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 60'000), kObject0);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 1u);
    CloseHandle(thread);
}
