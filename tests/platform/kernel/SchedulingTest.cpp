// The best scheduling a thread may get: real time when the process may, else the lowest nice value its limit
// allows, else nothing; and the way back. The system calls are replaced: no test changes a thread's real
// scheduling.
#include "platform/kernel/Scheduling.h"
#include "platform/kernel/Threads.h"
#include "platform/system/Priority.h"
#include "tests/platform/kernel/KernelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

// A system that permits what the test says and records every change asked of it.
struct FakeScheduling {
    int realTimeUpTo = 0; // the highest real-time priority granted, 0 for none
    long rtLimit = 0;
    long niceLimit = 0;
    int niceFloor = -20; // the lowest nice value granted
    int nice = 0;
    std::vector<std::string> asked;

    FakeScheduling() {
        SetSchedulingCalls({[this](pid_t tid, int priority) {
                                asked.push_back("fifo " + std::to_string(tid) + " " +
                                                std::to_string(priority));
                                return priority <= realTimeUpTo;
                            },
                            [this](pid_t tid, int value) {
                                asked.push_back("other " + std::to_string(tid) + " " + std::to_string(value));
                                if (value < niceFloor) {
                                    return false;
                                }
                                nice = value;
                                return true;
                            },
                            [this](pid_t) { return nice; },
                            [this](int resource) { return resource == RLIMIT_RTPRIO ? rtLimit : niceLimit; },
                            [this](pid_t tid, int value) {
                                asked.push_back("nice " + std::to_string(tid) + " " + std::to_string(value));
                                errno = EACCES;
                                return value >= niceFloor;
                            }});
    }
    ~FakeScheduling() { SetSchedulingCalls({}); }
};

TEST(Scheduling, TheBestTheProcessMayHave) {
    struct Case {
        const char* what;
        int realTimeUpTo;
        long rtLimit, niceLimit;
        ThreadScheduling expected;
        std::vector<std::string> asked;
    } cases[] = {
        {"the capability", 99, 0, 0, ThreadScheduling::RealTime, {"fifo 7 10"}},
        {"a low real-time limit", 3, 3, 0, ThreadScheduling::RealTime, {"fifo 7 10", "fifo 7 3"}},
        {"a nice limit", 0, 0, 25, ThreadScheduling::RaisedNice, {"fifo 7 10", "other 7 -5"}},
        {"no permission", 0, 0, 0, ThreadScheduling::Ordinary, {"fifo 7 10"}},
    };
    for (const Case& c : cases) {
        FakeScheduling system;
        system.realTimeUpTo = c.realTimeUpTo;
        system.rtLimit = c.rtLimit;
        system.niceLimit = c.niceLimit;
        EXPECT_EQ(RaiseThreadScheduling(7), c.expected) << c.what;
        EXPECT_EQ(system.asked, c.asked) << c.what;
    }
}

// The top of the ordinary range, never real time: the lowest nice value with the capability, else the
// limit's.
TEST(Scheduling, TheTopOfTheOrdinaryRange) {
    struct Case {
        const char* what;
        int niceFloor;
        long niceLimit;
        ThreadScheduling expected;
        std::vector<std::string> asked;
    } cases[] = {
        {"the capability", -20, 0, ThreadScheduling::RaisedNice, {"other 7 -20"}},
        {"a nice limit", -5, 25, ThreadScheduling::RaisedNice, {"other 7 -20", "other 7 -5"}},
        {"no permission", 0, 0, ThreadScheduling::Ordinary, {"other 7 -20"}},
    };
    for (const Case& c : cases) {
        FakeScheduling system;
        system.realTimeUpTo = 99;
        system.niceFloor = c.niceFloor;
        system.niceLimit = c.niceLimit;
        EXPECT_EQ(RaiseThreadNice(7), c.expected) << c.what;
        EXPECT_EQ(system.asked, c.asked) << c.what;
    }
}

// The receive thread's priority and the tick's raised class reach the scheduling; lowering them gives the
// ordinary one back.
TEST(Scheduling, TimeCriticalThreadsAndTheRaisingThreadOfAHighClass) {
    FakeScheduling system;
    system.realTimeUpTo = 99;
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD id = 0;
    HANDLE thread = kernel_test::StartThread([&] { return WaitForSingleObject(go, INFINITE); }, 0, &id);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_NORMAL));
    const std::string tid = std::to_string(id);
    EXPECT_EQ(system.asked, (std::vector<std::string>{"other " + tid + " -20", "other " + tid + " 0"}));
    SetEvent(go);
    kernel_test::Join(thread);
    CloseHandle(go);

    system.asked.clear();
    SetProcessNiceSetter([](int) { return true; });
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS)); // nothing left to lower
    EXPECT_EQ(system.asked, (std::vector<std::string>{"fifo 0 10", "other 0 0"}));
    SetProcessNiceSetter({});
}

// A thread already at the nice value asked is left alone: the tick raises and lowers the class every second.
// A refused value, and one of a thread that has ended (its id may come back), is asked again; leaving real
// time always asks the system.
TEST(Scheduling, AThreadAlreadyAtTheNiceValueAskedMakesNoSystemCall) {
    FakeScheduling system;
    system.niceFloor = -5;
    EXPECT_TRUE(SetThreadNice(7, -5));
    EXPECT_TRUE(SetThreadNice(7, -5));
    EXPECT_FALSE(SetThreadNice(7, -10));
    EXPECT_FALSE(SetThreadNice(7, -10));
    EXPECT_TRUE(SetThreadNice(7, 0));
    OrdinaryThreadScheduling(7, 0);
    EXPECT_TRUE(SetThreadNice(7, 0));
    ForgetThreadNice(7);
    EXPECT_TRUE(SetThreadNice(7, 0));
    EXPECT_EQ(system.asked, (std::vector<std::string>{"nice 7 -5", "nice 7 -10", "nice 7 -10", "nice 7 0",
                                                      "other 7 0", "nice 7 0"}));

    // The class over the process's threads: raised (refused here) and lowered, then lowered again.
    system.asked.clear();
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    const std::vector<std::string> asked = system.asked;
    EXPECT_NE(std::find(asked.begin(), asked.end(), "nice " + std::to_string(GetCurrentThreadId()) + " 0"),
              asked.end());
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(system.asked, asked);
}

// A class change leaves a thread's own priority in place: a time-critical thread keeps the nice value it was
// given, another takes the class's plus its own offset; a thread that ended is forgotten (its id may be
// reused).
TEST(Scheduling, AThreadsOwnPriorityKeepsItsPlaceBesideTheClass) {
    FakeScheduling system;
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD criticalId = 0;
    DWORD lowId = 0;
    HANDLE critical =
        kernel_test::StartThread([&] { return WaitForSingleObject(go, INFINITE); }, 0, &criticalId);
    HANDLE low = kernel_test::StartThread([&] { return WaitForSingleObject(go, INFINITE); }, 0, &lowId);
    const auto criticalTid = static_cast<pid_t>(criticalId);
    const auto lowTid = static_cast<pid_t>(lowId);
    EXPECT_TRUE(SetThreadPriority(critical, THREAD_PRIORITY_TIME_CRITICAL));
    EXPECT_TRUE(SetThreadPriority(low, THREAD_PRIORITY_BELOW_NORMAL));

    const struct {
        int classNice;
        std::optional<int> critical, low, other;
    } cases[] = {{0, std::nullopt, 5, 0},
                 {-10, std::nullopt, -5, -10},
                 {19, std::nullopt, 19, 19},
                 {-20, std::nullopt, -15, -20}};
    for (const auto& c : cases) {
        EXPECT_EQ(ThreadNiceInClass(criticalTid, c.classNice), c.critical) << c.classNice;
        EXPECT_EQ(ThreadNiceInClass(lowTid, c.classNice), c.low) << c.classNice;
        EXPECT_EQ(ThreadNiceInClass(static_cast<pid_t>(GetCurrentThreadId()), c.classNice), c.other)
            << c.classNice;
    }

    // A priority set while the class is raised lands beside it.
    SetProcessNiceSetter([](int) { return true; });
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    system.asked.clear();
    EXPECT_TRUE(SetThreadPriority(low, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(system.asked, (std::vector<std::string>{"other " + std::to_string(lowTid) + " -15"}));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    SetProcessNiceSetter({});

    SetEvent(go);
    kernel_test::Join(critical);
    kernel_test::Join(low);
    CloseHandle(go);
    EXPECT_EQ(ThreadNiceInClass(criticalTid, 0), 0);
    EXPECT_EQ(ThreadNiceInClass(lowTid, -10), -10);
}

} // namespace
