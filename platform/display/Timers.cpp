// Timers: due times on the display clock; WM_TIMER is made when the queue is otherwise empty, so a timer
// never has more than one pending.
#include "platform/display/DisplayInternal.h"

#include "platform/kernel/Threads.h"

#include <algorithm>

namespace display_detail {
namespace {

// Keeps each thread's timers in a list on its queue, where window, id and the system flag together
// identify one. The public calls and the system pair both go through Arm and Disarm, which take
// the state lock; the functions named Locked work under a lock already held. A null window means
// the calling thread's own queue, and a window that FindOwnLocked doesn't find gives null, which
// makes Arm return 0.
ThreadQueue* TimerQueueLocked(HWND hwnd) {
    if (!hwnd) {
        return &CurrentQueueLocked();
    }
    return FindOwnLocked(hwnd) ? &CurrentQueueLocked() : nullptr;
}

UINT_PTR Arm(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc, bool system) {
    Lock lock = LockState();
    ThreadQueue* q = TimerQueueLocked(hwnd);
    if (!q) {
        return 0;
    }
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::uint64_t due = Now() + elapse;
    // Captures id by reference, so the loop below tests each new candidate.
    auto same = [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && t.system == system; };
    if (!hwnd && !system) {
        // A thread timer keeps its id only when it names an existing thread timer.
        if (!id || std::none_of(q->timers.begin(), q->timers.end(), same)) {
            // Skips ids in use, and 0, which would read as failure: with 5 and 6 taken and 5 next,
            // the answer is 7.
            do {
                id = q->nextTimerId++;
                if (q->nextTimerId == 0) {
                    q->nextTimerId = 1;
                }
            } while (std::any_of(q->timers.begin(), q->timers.end(), same));
        }
    }
    auto it = std::find_if(q->timers.begin(), q->timers.end(), same);
    // Arming an existing timer restarts it with the new period instead of adding a second.
    if (it != q->timers.end()) {
        it->elapse = elapse;
        it->proc = proc;
        it->due = due;
    } else {
        q->timers.push_back(Timer{hwnd, id, proc, elapse, due, system});
    }
    WakeLocked(*q, 0);
    // A window timer with id 0 is stored under 0 but answered as 1, since 0 means failure.
    // KillTimer must still be given 0.
    return hwnd ? (id ? id : 1) : id;
}

BOOL Disarm(HWND hwnd, UINT_PTR id, bool system) {
    Lock lock = LockState();
    Globals& g = G();
    ThreadQueue* q = nullptr;
    if (hwnd) {
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        // The queue comes from the window's thread, so a window's timer can be stopped from
        // another thread.
        auto shared = QueueOfLocked(w->tid);
        q = shared.get();
    } else {
        q = &CurrentQueueLocked();
    }
    (void)g;
    if (!q) {
        return FALSE;
    }
    auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.system == system;
    });
    if (it == q->timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    q->timers.erase(it);
    return TRUE;
}

} // namespace

void SetSystemTimer(HWND hwnd, UINT_PTR id, UINT elapse) {
    Arm(hwnd, id, elapse, nullptr, true);
}

void KillSystemTimer(HWND hwnd, UINT_PTR id) {
    Disarm(hwnd, id, true);
}

// Removes ordinary and system timers alike, looking through every thread's queue.
void KillWindowTimersLocked(HWND hwnd) {
    for (auto& [tid, q] : G().threads) {
        auto& timers = q->timers;
        timers.erase(
            std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer& t) { return t.hwnd == hwnd; }),
            timers.end());
    }
}

// The list is unsorted, so the earliest is searched for. With no timers, due is left unchanged.
bool NextTimerDueLocked(ThreadQueue& q, std::uint64_t& due) {
    if (q.timers.empty()) {
        return false;
    }
    due = std::min_element(q.timers.begin(), q.timers.end(), [](const Timer& a, const Timer& b) {
              return a.due < b.due;
          })->due;
    return true;
}

} // namespace display_detail

using namespace display_detail;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    return Arm(hwnd, id, elapse, proc, false);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    return Disarm(hwnd, id, false);
}
