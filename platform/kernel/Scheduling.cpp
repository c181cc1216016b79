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
#include <unistd.h>
#include <unordered_map>

namespace {

std::mutex g_schedulingMutex;
SchedulingCalls g_schedulingCalls;

// Threads with a priority of their own: the offset from the class's nice value, or kKeepsItsNice.
constexpr int kKeepsItsNice = INT_MIN;
std::mutex g_ownNiceMutex;
std::unordered_map<pid_t, int> g_ownNice;
std::atomic<int> g_classNice{0};
// The nice value last given to each thread (by its id), as far as this process knows it; held while a value
// is given, so that the note and the value in force agree.
std::mutex g_niceGivenMutex;
std::unordered_map<pid_t, int> g_niceGiven;

pid_t ThreadKey(pid_t tid) {
    thread_local const auto t_self = static_cast<pid_t>(gettid());
    return tid != 0 ? tid : t_self;
}

// Notes the outcome of a call that gave a thread a nice value; the caller holds g_niceGivenMutex.
bool NoteNiceGivenLocked(pid_t tid, int nice, bool given) {
    if (given) {
        g_niceGiven[ThreadKey(tid)] = nice;
    } else {
        // A partial or unknown outcome: the next call asks again.
        g_niceGiven.erase(ThreadKey(tid));
    }
    return given;
}

// Whether this process gave the thread that nice value last; the caller holds g_niceGivenMutex.
bool NiceGivenLocked(pid_t tid, int nice) {
    const auto given = g_niceGiven.find(ThreadKey(tid));
    return given != g_niceGiven.end() && given->second == nice;
}

// calls.ordinary, noting the nice value given.
bool GiveOrdinary(const SchedulingCalls& calls, pid_t tid, int nice) {
    std::lock_guard lock(g_niceGivenMutex);
    return NoteNiceGivenLocked(tid, nice, calls.ordinary(tid, nice));
}

bool SystemRealTime(pid_t tid, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return sched_setscheduler(tid, SCHED_FIFO, &param) == 0;
}

// Called with g_niceGivenMutex held (GiveOrdinary). Leaving real time keeps the nice value: the tick's thread
// was given the lowered class's already.
bool SystemOrdinary(pid_t tid, int nice) {
    sched_param param{};
    const bool ordinary = sched_setscheduler(tid, SCHED_OTHER, &param) == 0;
    if (NiceGivenLocked(tid, nice)) {
        return ordinary;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0 && ordinary;
}

int SystemNice(pid_t tid) {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    return errno == 0 ? nice : 0;
}

bool SystemSetNice(pid_t tid, int nice) {
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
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
        *faked = calls.realTime || calls.ordinary || calls.nice || calls.limit || calls.setNice;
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
    if (!calls.setNice) {
        calls.setNice = SystemSetNice;
    }
    return calls;
}

// The lowest nice value the limit allows, when it is below the thread's own: RLIMIT_NICE n lets the value go
// down to 20 - n.
bool LowestNiceAllowed(const SchedulingCalls& calls, pid_t tid) {
    const int lowest = std::clamp(20 - static_cast<int>(calls.limit(RLIMIT_NICE)), kLowestNice, 19);
    return lowest < calls.nice(tid) && GiveOrdinary(calls, tid, lowest);
}

} // namespace

bool SchedulingStaysOrdinary() {
    static const bool ordinary = [] {
        const char* mode = std::getenv("DOLIVA_SCHEDULING");
        return mode && std::strcmp(mode, "ordinary") == 0;
    }();
    return ordinary;
}

ThreadScheduling RaiseThreadScheduling(pid_t tid) {
    bool faked = false;
    const SchedulingCalls calls = Calls(&faked);
    if (!faked && SchedulingStaysOrdinary()) {
        return ThreadScheduling::Ordinary;
    }
    const int savedErrno = errno;
    ThreadScheduling result = ThreadScheduling::Ordinary;
    // With the capability any priority; without it up to the real-time limit (asked only then: every tick
    // comes here).
    long rtLimit = 0;
    if (calls.realTime(tid, kRealTimePriority) ||
        ((rtLimit = calls.limit(RLIMIT_RTPRIO)) > 0 && rtLimit < kRealTimePriority &&
         calls.realTime(tid, static_cast<int>(rtLimit)))) {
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
    const bool raised = (calls.nice(tid) > kLowestNice && GiveOrdinary(calls, tid, kLowestNice)) ||
                        LowestNiceAllowed(calls, tid);
    errno = savedErrno;
    return raised ? ThreadScheduling::RaisedNice : ThreadScheduling::Ordinary;
}

void OrdinaryThreadScheduling(pid_t tid, int nice) {
    const int savedErrno = errno;
    GiveOrdinary(Calls(), tid, nice);
    errno = savedErrno;
}

bool SetThreadNice(pid_t tid, int nice) {
    const SchedulingCalls calls = Calls();
    std::lock_guard lock(g_niceGivenMutex);
    if (NiceGivenLocked(tid, nice)) {
        return true;
    }
    const bool set = calls.setNice(tid, nice);
    const int error = errno;
    NoteNiceGivenLocked(tid, nice, set);
    errno = error;
    return set;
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
    std::lock_guard lock(g_niceGivenMutex);
    g_niceGiven.erase(tid);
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
    std::lock_guard given(g_niceGivenMutex);
    g_niceGiven.clear();
}
