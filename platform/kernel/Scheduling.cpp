#include "platform/kernel/Scheduling.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <unordered_map>

namespace {

std::mutex g_schedulingMutex;
SchedulingCalls g_schedulingCalls;

// Threads with a priority of their own: the offset from the class's nice value, or kKeepsItsNice.
constexpr int kKeepsItsNice = INT_MIN;
std::mutex g_ownNiceMutex;
std::unordered_map<pid_t, int> g_ownNice;
std::atomic<int> g_classNice{0};

bool SystemRealTime(pid_t tid, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(tid, SCHED_FIFO, &param) == 0;
}

bool SystemOrdinary(pid_t tid, int nice) {
    sched_param param{};
    const bool ordinary = sched_setscheduler(tid, SCHED_OTHER, &param) == 0;
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 && ordinary;
}

int SystemNice(pid_t tid) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? nice : 0;
}

long SystemLimit(int resource) {
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0) {
        return 0;
    }
    return limit.rlim_cur == RLIM_INFINITY ? 1000 : static_cast<long>(limit.rlim_cur);
}

// The calls in force; `faked` tells whether a test put any in place.
SchedulingCalls Calls(bool* faked = nullptr) {
    std::lock_guard lock(g_schedulingMutex);
    SchedulingCalls calls = g_schedulingCalls;
    if (faked) {
        *faked = calls.realTime || calls.ordinary || calls.nice || calls.limit;
    }
    if (!calls.realTime) {
        calls.realTime = SystemRealTime;
    }
    if (!calls.ordinary) {
        calls.ordinary = SystemOrdinary;
    }
    if (!calls.nice) {
        calls.nice = SystemNice;
    }
    if (!calls.limit) {
        calls.limit = SystemLimit;
    }
    return calls;
}

bool SchedulingStaysOrdinary() {
    const char* mode = std::getenv("DOLIVA_SCHEDULING");
    return mode && std::strcmp(mode, "ordinary") == 0;
}

// The lowest nice value the limit allows, when it is below the thread's own: RLIMIT_NICE n lets the value go
// down to 20 - n.
bool LowestNiceAllowed(const SchedulingCalls& calls, pid_t tid) {
    const int lowest = std::clamp(20 - static_cast<int>(calls.limit(RLIMIT_NICE)), kLowestNice, 19);
    return lowest < calls.nice(tid) && calls.ordinary(tid, lowest);
}

} // namespace

ThreadScheduling RaiseThreadScheduling(pid_t tid) {
    bool faked = false;
    const SchedulingCalls calls = Calls(&faked);
    if (!faked && SchedulingStaysOrdinary()) {
        return ThreadScheduling::Ordinary;
    }
    const int savedErrno = errno;
    ThreadScheduling result = ThreadScheduling::Ordinary;
    // With the capability any priority; without it up to the real-time limit.
    const long rtLimit = calls.limit(RLIMIT_RTPRIO);
    if (calls.realTime(tid, kRealTimePriority) ||
        (rtLimit > 0 && rtLimit < kRealTimePriority && calls.realTime(tid, static_cast<int>(rtLimit)))) {
        result = ThreadScheduling::RealTime;
    } else if (LowestNiceAllowed(calls, tid)) {
        result = ThreadScheduling::RaisedNice;
    }
    errno = savedErrno;
    return result;
}

ThreadScheduling RaiseThreadNice(pid_t tid) {
    bool faked = false;
    const SchedulingCalls calls = Calls(&faked);
    if (!faked && SchedulingStaysOrdinary()) {
        return ThreadScheduling::Ordinary;
    }
    const int savedErrno = errno;
    // The capability allows any value: try the lowest before the limit's.
    const bool raised =
        (calls.nice(tid) > kLowestNice && calls.ordinary(tid, kLowestNice)) || LowestNiceAllowed(calls, tid);
    errno = savedErrno;
    return raised ? ThreadScheduling::RaisedNice : ThreadScheduling::Ordinary;
}

void OrdinaryThreadScheduling(pid_t tid, int nice) {
    const int savedErrno = errno;
    Calls().ordinary(tid, nice);
    errno = savedErrno;
}

void NoteThreadNiceOffset(pid_t tid, int offset) {
    std::lock_guard lock(g_ownNiceMutex);
    if (offset == 0) {
        g_ownNice.erase(tid);
    } else {
        g_ownNice[tid] = offset;
    }
}

void NoteThreadKeepsItsNice(pid_t tid) {
    std::lock_guard lock(g_ownNiceMutex);
    g_ownNice[tid] = kKeepsItsNice;
}

void ForgetThreadNice(pid_t tid) {
    NoteThreadNiceOffset(tid, 0);
}

std::optional<int> ThreadNiceInClass(pid_t tid, int classNice) {
    std::lock_guard lock(g_ownNiceMutex);
    const auto own = g_ownNice.find(tid);
    if (own == g_ownNice.end()) {
        return classNice;
    }
    if (own->second == kKeepsItsNice) {
        return std::nullopt;
    }
    return std::clamp(classNice + own->second, kLowestNice, 19);
}

int ProcessClassNice() {
    return g_classNice.load();
}

void NoteProcessClassNice(int nice) {
    g_classNice.store(nice);
}

void SetSchedulingCalls(SchedulingCalls calls) {
    std::lock_guard lock(g_schedulingMutex);
    g_schedulingCalls = std::move(calls);
}
