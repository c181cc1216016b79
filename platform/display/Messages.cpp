// Sending, posting and the message loop.
#include "platform/display/DisplayInternal.h"

#include "platform/kernel/Sync.h"
#include "platform/kernel/Threads.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace display_detail {
namespace {

// Empties the wake descriptor so that the next poll can sleep. Callers do this under the same lock
// as their look at the queue, so whatever arrives later makes the descriptor readable again. The
// flag spares a system call when nothing was written.
void DrainLocked(ThreadQueue& q) {
    if (!q.wakeWritten) {
        return;
    }
    // An eventfd hands over its whole count in one read: a second would only find it empty.
    std::uint64_t value = 0;
    ssize_t got = 0;
    while ((got = read(q.wakeFd, &value, sizeof value)) < 0 && errno == EINTR) {
    }
    const bool drained = got > 0;
    // Nothing to read: the wake-up is still on its way (WakeAfterUnlock), and wakes the thread when it comes.
    q.wakeWritten = !drained;
}

// Waits until the queue's descriptor (or the backend's) is readable or `timeout` ms pass (-1: for ever).
void WaitOnQueue(int wakeFd, int timeout) {
    // A backend without a descriptor answers a negative one and is left out of the poll. Errors
    // and timeouts need no handling here, because the callers loop and look at the queue again
    // whatever ended the wait.
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {Backend().EventFd(), POLLIN, 0}};
    nfds_t n = fds[1].fd >= 0 ? 2 : 1;
    int r = poll(fds, n, timeout);
    if (r > 0 && n == 2 && (fds[1].revents & POLLIN)) {
        Backend().PumpEvents();
    }
}

// Turns a due time into a poll timeout: due 1500 at now 1200 gives 300, and a time already past
// gives 0. A wait too long for an int is cut to INT_MAX, which only makes the caller wake early
// and compute it anew.
int TimeoutUntil(std::uint64_t due) {
    if (G().testClockOn.load(std::memory_order_acquire)) {
        return -1; // only DisplayAdvanceTestClock moves a test clock, and it wakes the queues
    }
    std::uint64_t now = Now();
    if (due <= now) {
        return 0;
    }
    std::uint64_t wait = due - now;
    return wait > INT_MAX ? INT_MAX : static_cast<int>(wait);
}

// The first window of the thread that needs painting, parents before their children and lower siblings
// first, so that the higher ones end up on top. Walked in place, as every look at the queue asks it.
HWND FirstPaintWindowLocked(HWND hwnd, DWORD tid, HWND filter) {
    Window* w = FindQuietLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    // A window without a parent is passed over, though its children are still walked. The range
    // given here is WM_PAINT alone because PeekCore has tested the caller's range; only the window
    // filter is left to decide.
    if (w->tid == tid && w->parent && NeedsPaintLocked(*w) &&
        MessageMatches(filter, WM_PAINT, WM_PAINT, hwnd, WM_PAINT)) {
        return hwnd;
    }
    // Walked from the back, as the list holds the higher siblings first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        if (HWND found = FirstPaintWindowLocked(*it, tid, filter)) {
            return found;
        }
    }
    return nullptr;
}

HWND FindPaintWindowLocked(DWORD tid, HWND filter) {
    // Windows painted only on demand ask for no paint: each look at the queue would walk every window.
    if (!PaintsNow()) {
        return nullptr;
    }
    return FirstPaintWindowLocked(G().desktop, tid, filter);
}

// Picks the matching timer that has been due longest, so a fast timer cannot starve a slow one: at
// 120, timers due at 100 and 80 give the one of 80. On a tie the earlier entry wins. The pointer
// goes into q.timers and holds only while the lock is held and the list unchanged.
Timer* FindDueTimerLocked(ThreadQueue& q, HWND filter, UINT minMsg, UINT maxMsg, std::uint64_t now) {
    Timer* best = nullptr;
    for (Timer& t : q.timers) {
        if (t.due > now) {
            continue;
        }
        UINT msg = t.system ? WM_SYSTIMER : WM_TIMER;
        if (!MessageMatches(filter, minMsg, maxMsg, t.hwnd, msg)) {
            continue;
        }
        if (!best || t.due < best->due) {
            best = &t;
        }
    }
    return best;
}

// A timer is new if it fell due after the last look. With lastLook 1000, one due at 1010 is new at
// 1020; once a look at 1020 has passed it over it is still due but no longer new, and does not end
// a wait again.
bool HasNewTimerLocked(ThreadQueue& q, std::uint64_t now) {
    for (const Timer& t : q.timers) {
        if (t.due <= now && t.due > q.lastLook) {
            return true;
        }
    }
    return false;
}

bool HasPaintLocked(DWORD tid) {
    return FindPaintWindowLocked(tid, nullptr) != nullptr;
}

// Keeps the removed message for GetMessageTime and GetMessagePos. A mere peek leaves the former
// one in place.
void FinishRetrieval(ThreadQueue& q, MSG* msg, bool remove) {
    if (remove) {
        q.current = *msg;
    }
}

// The heart of GetMessage and PeekMessage. Answers true with a message, false when there is none (only
// when !block).
bool PeekCore(MSG* out, HWND filter, UINT minMsg, UINT maxMsg, UINT flags, bool block) {
    bool remove = (flags & PM_REMOVE) != 0;
    // The PM_QS_* flags are the QS_* bits moved to the high word, so HIWORD gives them back. None
    // set means every kind in QS_ALLINPUT.
    UINT kinds = HIWORD(flags) ? HIWORD(flags) : QS_ALLINPUT;
    for (;;) {
        Backend().PumpEvents();
        if (kinds & QS_SENDMESSAGE) {
            ProcessIncomingSends();
        }
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        DrainLocked(q);
        if ((kinds & QS_SENDMESSAGE) && !q.incoming.empty()) {
            continue; // sent while we were not holding the lock: its wake-up is drained, handle it now
        }
        std::uint64_t now = Now();
        // Marks everything now in the queue as seen, even what the filter passes over. WaitMessage
        // and the MsgWait functions compare against these two fields and so wait for something
        // newer.
        q.changeBits = 0;
        q.lastLook = now;

        if (kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) {
            // The oldest match is taken; posted messages the filter refuses keep their place for a
            // later call.
            for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
                if (!MessageMatches(filter, minMsg, maxMsg, it->first.hwnd, it->first.message)) {
                    continue;
                }
                *out = it->first;
                q.extraInfo = it->second;
                if (remove) {
                    q.posted.erase(it);
                }
                FinishRetrieval(q, out, remove);
                return true;
            }
        }

        if ((kinds & QS_INPUT) && !q.input.empty()) {
            // Processing an event needs the lock released, and the queue may change meanwhile. The
            // loop therefore walks a copy of the sequence numbers and kinds, never an iterator
            // into q.input.
            std::vector<std::pair<std::uint64_t, UINT>> events;
            for (const QueuedInput& in : q.input) {
                events.emplace_back(in.seq, in.kind);
            }
            lock.unlock();
            bool restart = false;
            for (auto [seq, kind] : events) {
                bool consumed = false;
                bool key = kind == WM_KEYDOWN || kind == WM_KEYUP || kind == WM_CHAR;
                if (key && !(kinds & QS_KEY)) {
                    continue;
                }
                if (!key && !(kinds & QS_MOUSE)) {
                    continue;
                }
                bool got = key ? ProcessKeyInput(q, seq, filter, minMsg, maxMsg, remove, out, consumed)
                               : ProcessMouseInput(q, seq, filter, minMsg, maxMsg, remove, out, consumed);
                if (got) {
                    Lock relock = LockState();
                    FinishRetrieval(q, out, remove);
                    return true;
                }
                // The event was used up without giving a message. Handlers may have run, so the
                // copied list may be stale and messages of higher priority may have arrived: start
                // over.
                if (consumed) {
                    restart = true;
                    break;
                }
            }
            if (restart) {
                continue;
            }
            lock.lock();
        }

        // WM_QUIT is a flag and not a queued message, which is why it comes after posted messages
        // and input that match, and why neither the window filter nor the range is asked. After
        // PostQuitMessage(3) it carries 3 in wParam, and a peek without removal leaves the flag
        // set.
        if (q.quit) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(q.quitCode);
            out->time = static_cast<DWORD>(now);
            out->pt = G().cursorPos;
            if (remove) {
                q.quit = false;
            }
            FinishRetrieval(q, out, remove);
            return true;
        }

        // The range is tested once, without a window, to spare the walk through the window tree
        // when WM_PAINT is not wanted. A filter of -1 takes only messages without a window, which
        // a paint never is.
        if ((kinds & QS_PAINT) && filter != reinterpret_cast<HWND>(-1) &&
            MessageMatches(nullptr, minMsg, maxMsg, nullptr, WM_PAINT)) {
            if (HWND paint = FindPaintWindowLocked(q.tid, filter)) {
                *out = MSG{paint, WM_PAINT, 0, 0, static_cast<DWORD>(now), G().cursorPos};
                FinishRetrieval(q, out, remove);
                return true;
            }
        }

        if (kinds & QS_TIMER) {
            if (Timer* t = FindDueTimerLocked(q, filter, minMsg, maxMsg, now)) {
                *out = MSG{t->hwnd,
                           t->system ? static_cast<UINT>(WM_SYSTIMER) : static_cast<UINT>(WM_TIMER),
                           t->id,
                           reinterpret_cast<LPARAM>(t->proc),
                           static_cast<DWORD>(now),
                           G().cursorPos};
                // The next period counts from now and not from the old due time. A 100 ms timer
                // due at 1000 but taken at 1250 is due next at 1350, so the missed periods melt
                // into one message. A peek without removal leaves it due.
                if (remove) {
                    t->due = now + t->elapse;
                }
                FinishRetrieval(q, out, remove);
                return true;
            }
        }

        if (!block) {
            return false;
        }
        std::uint64_t due = 0;
        int timeout = NextTimerDueLocked(q, due) ? TimeoutUntil(due) : -1;
        // Copied under the lock, because the wait below runs without it.
        int fd = q.wakeFd;
        lock.unlock();
        // Shows what the thread has painted before it sleeps, as it may not run again for a long
        // time.
        PresentDirty(GetCurrentThreadId());
        WaitOnQueue(fd, timeout);
    }
}

// The hooks get the caller's own message and may change it. GetMessageW looks for WM_QUIT only
// afterwards, so it judges the message as the hooks left it.
void RunGetMessageHook(MSG* msg, bool remove) {
    if (HasHooks(WH_GETMESSAGE)) {
        CallHooks(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(msg));
    }
}

bool ValidFilter(HWND filter) {
    if (!filter || filter == reinterpret_cast<HWND>(-1)) {
        return true;
    }
    Lock lock = LockState();
    return FindLocked(filter) != nullptr;
}

// Queues the message and waits for its answer while serving the messages sent to this thread.
// Without that, two threads sending to each other, or a handler that sends back to the sender,
// would wait for ever. False means the target is gone or the time is up, with the last error set.
// The message is shared with the target's queue, so it outlives a sender that gives up.
bool SendCrossThread(const std::shared_ptr<SentMessage>& sm, DWORD targetTid, UINT timeout) {
    {
        Lock lock = LockState();
        auto target = QueueOfLocked(targetTid);
        if (!target || !target->alive) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        ThreadQueue& self = CurrentQueueLocked();
        // The sender is filled in before the message is queued. The receiver wakes the thread
        // through it, and a message without one counts as a notification nobody waits for.
        sm->senderTid = self.tid;
        sm->sender = QueueOfLocked(self.tid);
        target->incoming.push_back(sm);
        WakeLocked(*target, QS_SENDMESSAGE);
    }
    std::uint64_t start = GetTickCount64();
    for (;;) {
        ProcessIncomingSends();
        Lock lock = LockState();
        // Once `done` is seen under the lock the result is final, because `replied` keeps a second
        // answer from overwriting it. The callers can therefore read it after the lock is
        // released.
        if (sm->done) {
            return true;
        }
        ThreadQueue& self = CurrentQueueLocked();
        // A message that came in after ProcessIncomingSends has to be handled before sleeping,
        // since its sender may be the very thread this one waits for.
        if (!self.incoming.empty()) {
            continue;
        }
        DrainLocked(self);
        int fd = self.wakeFd;
        int wait = -1;
        if (timeout != INFINITE) {
            // Counted from the moment of queueing, so wake-ups do not extend the time: with a
            // timeout of 500 and 180 gone, the next poll waits 320.
            std::uint64_t elapsed = GetTickCount64() - start;
            if (elapsed >= timeout) {
                sm->abandoned = true;
                SetLastError(ERROR_TIMEOUT);
                return false;
            }
            wait = static_cast<int>(timeout - elapsed);
        }
        lock.unlock();
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, wait);
    }
}

} // namespace

// A range of 0 to 0 takes every message. A minimum above the maximum wraps round: 0x200 to 0x100
// takes 0x300 and 0x50 but not 0x150, and 0x100 to 0 takes everything from 0x100 up, and WM_NULL.
// With a window as filter the caller must hold the state lock, as the window tree is walked.
bool MessageMatches(HWND filter, UINT minMsg, UINT maxMsg, HWND hwnd, UINT msg) {
    if (minMsg || maxMsg) {
        bool inRange = minMsg <= maxMsg ? (msg >= minMsg && msg <= maxMsg) : (msg >= minMsg || msg <= maxMsg);
        if (!inRange) {
            return false;
        }
    }
    if (!filter) {
        return true;
    }
    if (filter == reinterpret_cast<HWND>(-1)) {
        return hwnd == nullptr;
    }
    return hwnd == filter || IsDescendantLocked(filter, hwnd);
}

// Tells what the queue holds at this moment, while changeBits tells what was added since the last
// look. Paint and timers are worked out afresh on each call, as neither is stored as a message.
UINT QueueKindsLocked(ThreadQueue& q) {
    UINT kinds = 0;
    if (!q.posted.empty()) {
        kinds |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    }
    for (const QueuedInput& in : q.input) {
        if (in.kind == WM_KEYDOWN || in.kind == WM_KEYUP || in.kind == WM_CHAR) {
            kinds |= QS_KEY;
        } else if (in.kind == WM_MOUSEMOVE) {
            kinds |= QS_MOUSEMOVE;
        } else {
            kinds |= QS_MOUSEBUTTON;
        }
    }
    if (!q.incoming.empty()) {
        kinds |= QS_SENDMESSAGE;
    }
    if (HasPaintLocked(q.tid)) {
        kinds |= QS_PAINT;
    }
    std::uint64_t now = Now();
    for (const Timer& t : q.timers) {
        if (t.due <= now) {
            kinds |= QS_TIMER;
            break;
        }
    }
    return kinds;
}

// Only the procedure's address is read under the lock; the call is made without it. A handler may
// run for long, pump messages or send to another thread that needs the lock to answer. A window
// that is gone, or has no procedure, answers 0.
LRESULT CallProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w) {
            return 0;
        }
        proc = w->proc;
    }
    return proc ? proc(hwnd, msg, wParam, lParam) : 0;
}

// The hooks before and after the call only watch. They get structures built here, and neither
// their answers nor their changes reach the procedure or the result.
LRESULT SendSameThread(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (HasHooks(WH_CALLWNDPROC)) {
        CWPSTRUCT cwp{lParam, wParam, msg, hwnd};
        CallHooks(WH_CALLWNDPROC, HC_ACTION, 1, reinterpret_cast<LPARAM>(&cwp));
    }
    LRESULT result = CallProc(hwnd, msg, wParam, lParam);
    if (HasHooks(WH_CALLWNDPROCRET)) {
        CWPRETSTRUCT ret{result, lParam, wParam, msg, hwnd};
        CallHooks(WH_CALLWNDPROCRET, HC_ACTION, 1, reinterpret_cast<LPARAM>(&ret));
    }
    return result;
}

namespace {

// How many messages taken from this thread's queue (dispatched, or sent by another thread) are being
// handled: more than one while a handler pumps messages.
thread_local UINT t_messageNesting = 0;

// Counts by scope, so the number goes down again on every way out of a handler, early returns and
// exceptions included.
class MessageNesting {
public:
    MessageNesting() { ++t_messageNesting; }
    ~MessageNesting() { --t_messageNesting; }
    MessageNesting(const MessageNesting&) = delete;
    MessageNesting& operator=(const MessageNesting&) = delete;
};

} // namespace

// Handles the sent messages in order of arrival until none is left, and tells whether there were
// any. It can be entered again from inside a handler that sends or pumps messages; the inner call
// then goes on with the next message in the queue.
bool ProcessIncomingSends() {
    bool any = false;
    for (;;) {
        std::shared_ptr<SentMessage> sm;
        {
            Lock lock = LockState();
            ThreadQueue& q = CurrentQueueLocked();
            if (q.incoming.empty()) {
                return any;
            }
            sm = q.incoming.front();
            // Taken off before it runs, so that an inner call does not run it twice. `receiving`
            // works as a stack: its back is the innermost message being handled, the one
            // InSendMessage and ReplyMessage look at.
            q.incoming.pop_front();
            q.receiving.push_back(sm);
        }
        LRESULT result = 0;
        const MessageNesting nesting;
        // A task runs even if its window was destroyed in the meantime, so it must check that
        // itself. A plain message to a vanished window is skipped and answers 0, which still
        // releases the sender.
        if (sm->task) {
            result = sm->task();
        } else if (IsWindow(sm->hwnd)) {
            result = SendSameThread(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
        }
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        q.receiving.erase(std::find(q.receiving.begin(), q.receiving.end(), sm));
        // If the handler called ReplyMessage, that answer stands and the procedure's own result is
        // dropped.
        if (!sm->replied) {
            sm->result = result;
            sm->replied = true;
        }
        sm->done = true;
        // A notification has no sender to wake. The wake-up names no kind, as nothing new has
        // entered the sender's queue.
        if (sm->sender) {
            WakeLocked(*sm->sender, 0);
        }
        any = true;
    }
}

// Runs the task on the thread that owns the window: directly if that is the calling one, otherwise
// through the same queue as sent messages, waiting without limit. It also answers 0 when the
// window or its thread is gone, which the caller cannot tell from a task that answers 0.
LRESULT RunOnWindowThread(HWND hwnd, const std::function<LRESULT()>& task) {
    DWORD tid = 0;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return 0;
        }
        tid = w->tid;
    }
    if (tid == GetCurrentThreadId()) {
        return task();
    }
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->task = task;
    if (!SendCrossThread(sm, tid, INFINITE)) {
        return 0;
    }
    return sm->result;
}

} // namespace display_detail

using namespace display_detail;

UINT DisplayMessageNesting() {
    return t_messageNesting;
}

namespace {

// Answers a copy of the handles, so that a broadcast can run handlers without the lock while
// windows come and go. Each handle is looked up again when its turn comes. Message-only windows
// get no broadcasts.
std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> tops;
    Lock lock = LockState();
    for (HWND top : FindQuietLocked(G().desktop)->children) {
        Window* t = FindQuietLocked(top);
        if (t && !t->isMessageOnly) {
            tops.push_back(top);
        }
    }
    return tops;
}

} // namespace

LRESULT SendMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        // One window after the other, each waited for in full; the answers are dropped.
        for (HWND top : TopLevelWindows()) {
            SendMessageW(top, msg, wParam, lParam);
        }
        return 1;
    }
    DWORD tid = 0;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return 0;
        }
        // The window pointer is good only under the lock, so nothing but the thread id is carried
        // out of this block.
        tid = w->tid;
    }
    if (tid == GetCurrentThreadId()) {
        return SendSameThread(hwnd, msg, wParam, lParam);
    }
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = hwnd;
    sm->msg = msg;
    sm->wParam = wParam;
    sm->lParam = lParam;
    if (!SendCrossThread(sm, tid, INFINITE)) {
        return 0;
    }
    return sm->result;
}

// The answer goes into `result`, and the return value only tells whether there was one; on failure
// `result` is not written. The timeout counts only for another thread's window, as a handler on
// this thread runs to its end.
LRESULT SendMessageTimeoutW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                            DWORD_PTR* result) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevelWindows()) {
            // Each window gets the whole timeout, so three silent threads at 200 ms can hold the
            // caller for about 600 ms.
            SendMessageTimeoutW(top, msg, wParam, lParam, 0, timeout, nullptr);
        }
        return 1;
    }
    DWORD tid = 0;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return 0;
        }
        tid = w->tid;
    }
    LRESULT answer = 0;
    if (tid == GetCurrentThreadId()) {
        answer = SendSameThread(hwnd, msg, wParam, lParam);
    } else {
        auto sm = std::make_shared<SentMessage>();
        sm->hwnd = hwnd;
        sm->msg = msg;
        sm->wParam = wParam;
        sm->lParam = lParam;
        if (!SendCrossThread(sm, tid, timeout)) {
            return 0;
        }
        answer = sm->result;
    }
    if (result) {
        *result = static_cast<DWORD_PTR>(answer);
    }
    return 1;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevelWindows()) {
            SendNotifyMessageW(top, msg, wParam, lParam);
        }
        return TRUE;
    }
    DWORD tid = 0;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        tid = w->tid;
        // Queued under the same lock that found the window, so its thread cannot change state in
        // between. The sender stays null, which marks a notification for ReplyMessage and
        // InSendMessageEx.
        if (tid != GetCurrentThreadId()) {
            auto target = QueueOfLocked(tid);
            if (!target || !target->alive) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            auto sm = std::make_shared<SentMessage>();
            sm->hwnd = hwnd;
            sm->msg = msg;
            sm->wParam = wParam;
            sm->lParam = lParam;
            target->incoming.push_back(sm);
            WakeLocked(*target, QS_SENDMESSAGE);
            return TRUE;
        }
    }
    // Outside the block above, so that the handler runs without the lock.
    SendSameThread(hwnd, msg, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    Lock lock = LockState();
    auto q = QueueOfLocked(threadId);
    if (!q || !q->alive) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    // The time and the cursor position are those of posting, not of retrieval. The 0 is the extra
    // information GetMessageExtraInfo answers after retrieval. With no window in it,
    // DispatchMessageW drops this message, so the thread's own loop has to act on it.
    q->posted.emplace_back(MSG{nullptr, msg, wParam, lParam, static_cast<DWORD>(Now()), G().cursorPos}, 0);
    WakeAfterUnlock(lock, q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        for (HWND top : TopLevelWindows()) {
            PostMessageW(top, msg, wParam, lParam);
        }
        return TRUE;
    }
    if (!hwnd) {
        return PostThreadMessageW(GetCurrentThreadId(), msg, wParam, lParam);
    }
    if (IsForeignHandle(hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    // A window's messages go to the queue of the thread that owns it, whichever thread posts.
    auto q = QueueOfLocked(w->tid);
    if (!q || !q->alive) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    q->posted.emplace_back(MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(Now()), G().cursorPos}, 0);
    WakeAfterUnlock(lock, q, QS_POSTMESSAGE | QS_ALLPOSTMESSAGE);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    // Only a flag and a code are kept, so a second call before WM_QUIT is taken replaces the code:
    // 1 and then 2 give a single WM_QUIT with 2.
    q.quit = true;
    q.quitCode = exitCode;
    // Reported as a posted message, so that a thread in WaitMessage wakes for it.
    WakeLocked(q, QS_POSTMESSAGE);
}

// An error answers -1, which counts as true, so a loop has to test for more than zero to stop on
// it. Past the checks, PeekCore blocks until it has a message, so its answer needs no test.
BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!ValidFilter(hwnd)) {
        return -1;
    }
    PeekCore(msg, hwnd, msgFilterMin, msgFilterMax, PM_REMOVE, true);
    RunGetMessageHook(msg, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg) {
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!ValidFilter(hwnd)) {
        return FALSE;
    }
    if (!PeekCore(msg, hwnd, msgFilterMin, msgFilterMax, removeMsg, false)) {
        // A thread that found its whole queue empty has caught up: what it painted is shown now, as painting
        // shows at once on a display. A thread busy with work between such looks (a receiver search
        // that handles its messages while it waits) would otherwise show nothing until it next blocks.
        if (!hwnd && msgFilterMin == 0 && msgFilterMax == 0) {
            PresentDirty(GetCurrentThreadId());
        }
        return FALSE;
    }
    RunGetMessageHook(msg, (removeMsg & PM_REMOVE) != 0);
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) {
        return 0;
    }
    const MessageNesting nesting;
    // The address in lParam is called only if a timer of this thread still has it. This keeps a
    // WM_TIMER taken before KillTimer, or posted by hand with some other value, from calling a
    // procedure that may no longer exist.
    if ((msg->message == WM_TIMER || msg->message == WM_SYSTIMER) && msg->lParam) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        bool known = false;
        {
            Lock lock = LockState();
            for (const Timer& t : CurrentQueueLocked().timers) {
                if (t.proc == proc) {
                    known = true;
                    break;
                }
            }
        }
        if (known) {
            proc(msg->hwnd, msg->message, msg->wParam, GetTickCount());
        }
        return 0;
    }
    // A system timer without a procedure is handled by the layer itself, and the window procedure
    // does not see it.
    if (msg->message == WM_SYSTIMER) {
        HandleSystemTimer(msg->hwnd, msg->wParam);
        return 0;
    }
    if (!msg->hwnd) {
        return 0;
    }
    unsigned paintCount = 0;
    {
        Lock lock = LockState();
        Window* w = FindLocked(msg->hwnd);
        if (!w) {
            return 0;
        }
        // A window procedure runs only on the thread that owns the window, so a message carried
        // over to another thread is refused.
        if (w->tid != GetCurrentThreadId()) {
            SetLastError(ERROR_MESSAGE_SYNC_ONLY);
            return 0;
        }
        // Compared after WM_PAINT. If it was 4 and still is, the handler did not begin painting
        // and the window is validated for it; if it is 5, whatever is dirty now came later and
        // must be kept for the next WM_PAINT.
        paintCount = w->paintCount;
    }
    LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A handler that never called BeginPaint would get WM_PAINT for ever.
        Lock lock = LockState();
        // Looked up again, as the handler may have destroyed the window.
        Window* w = FindQuietLocked(msg->hwnd);
        if (w && w->paintCount == paintCount && NeedsPaintLocked(*w)) {
            w->update.Clear();
            w->erase = false;
            w->ncDirty = false;
            w->internalPaint = false;
        }
    }
    return result;
}

BOOL WaitMessage() {
    for (;;) {
        Backend().PumpEvents();
        ProcessIncomingSends();
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        DrainLocked(q);
        if (!q.incoming.empty()) {
            continue;
        }
        std::uint64_t now = Now();
        // Only what is new since the last look ends the wait. A message that an earlier peek saw
        // and left in the queue does not, so a caller should empty the queue before it waits.
        if ((q.changeBits & QS_ALLINPUT) || HasNewTimerLocked(q, now)) {
            return TRUE;
        }
        std::uint64_t due = 0;
        int timeout = -1;
        // Timers already due at the last look give no timeout. With lastLook 1000 and a timer due
        // at 990, the timeout would be 0 each time and the loop would spin without returning.
        if (NextTimerDueLocked(q, due) && due > q.lastLook) {
            timeout = TimeoutUntil(due);
        }
        int fd = q.wakeFd;
        lock.unlock();
        PresentDirty(GetCurrentThreadId());
        WaitOnQueue(fd, timeout);
    }
}

DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
    // One place fewer than the maximum, as the queue takes the answer after the last handle,
    // WAIT_OBJECT_0 + count.
    if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count && !handles)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    std::uint64_t start = GetTickCount64();
    bool waitAll = (flags & MWMO_WAITALL) != 0;
    for (;;) {
        Backend().PumpEvents();
        int fd = -1;
        int timerTimeout = -1;
        {
            Lock lock = LockState();
            ThreadQueue& q = CurrentQueueLocked();
            DrainLocked(q);
            std::uint64_t now = Now();
            // With MWMO_INPUTAVAILABLE anything still in the queue counts, seen or not; otherwise
            // only what was added since the last look.
            UINT bits = (flags & MWMO_INPUTAVAILABLE) ? QueueKindsLocked(q) : q.changeBits;
            if (!(flags & MWMO_INPUTAVAILABLE) && HasNewTimerLocked(q, now)) {
                bits |= QS_TIMER;
            }
            // Sent messages are reported and not run here. The caller handles them by looking at
            // the queue, for instance with PeekMessage.
            if (!q.incoming.empty()) {
                bits |= QS_SENDMESSAGE;
            }
            if ((bits & wakeMask) && !waitAll) {
                return WAIT_OBJECT_0 + count;
            }
            std::uint64_t due = 0;
            if ((wakeMask & QS_TIMER) && NextTimerDueLocked(q, due) && due > q.lastLook) {
                timerTimeout = TimeoutUntil(due);
            }
            fd = q.wakeFd;
        }
        // The time left, cut short by the next timer: of 1000 ms with 400 gone, 600 are left, and
        // a timer due in 150 makes this wait 150.
        DWORD wait = milliseconds;
        if (milliseconds != INFINITE) {
            std::uint64_t elapsed = GetTickCount64() - start;
            wait = elapsed >= milliseconds ? 0 : static_cast<DWORD>(milliseconds - elapsed);
        }
        if (timerTimeout >= 0 && (wait == INFINITE || static_cast<DWORD>(timerTimeout) < wait)) {
            wait = static_cast<DWORD>(timerTimeout);
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {Backend().EventFd(), POLLIN, 0}};
        DWORD fdCount = fds[1].fd >= 0 ? 2 : 1;
        PresentDirty(GetCurrentThreadId());
        DWORD r = WaitForHandlesAndFds(count, handles, waitAll ? 0 : fdCount, fds, waitAll, wait);
        if (r == WAIT_FAILED) {
            return WAIT_FAILED;
        }
        // A handle that was signalled or abandoned is answered as it is. An index of count or more
        // means one of the descriptors, so the loop goes round and looks at the queue again.
        if (r < WAIT_OBJECT_0 + count || (r >= WAIT_ABANDONED_0 && r < WAIT_ABANDONED_0 + count)) {
            return r;
        }
        if (waitAll && r == WAIT_OBJECT_0) {
            return r;
        }
        if (fdCount == 2 && (fds[1].revents & POLLIN)) {
            Backend().PumpEvents();
        }
        // The wait may have ended for a timer and not for the caller's limit, so a timeout is
        // answered only once the whole time has passed. Otherwise the next pass finds the timer.
        if (r == WAIT_TIMEOUT && milliseconds != INFINITE && GetTickCount64() - start >= milliseconds) {
            return WAIT_TIMEOUT;
        }
    }
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask) {
    return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

// The time of the last message removed from the queue; peeking without removal does not change it.
LONG GetMessageTime() {
    Lock lock = LockState();
    return static_cast<LONG>(CurrentQueueLocked().current.time);
}

DWORD GetMessagePos() {
    Lock lock = LockState();
    POINT pt = CurrentQueueLocked().current.pt;
    // Each coordinate is cut to 16 bits, so -5 becomes 0xFFFB. Callers must read the halves as
    // signed values to get positions left of or above the origin right.
    return static_cast<DWORD>(MAKELONG(pt.x, pt.y));
}

LPARAM GetMessageExtraInfo() {
    Lock lock = LockState();
    return static_cast<LPARAM>(CurrentQueueLocked().extraInfo);
}

LPARAM SetMessageExtraInfo(LPARAM lParam) {
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    LPARAM old = static_cast<LPARAM>(q.extraInfo);
    // Holds until PeekCore finds the next posted message, which brings its own value even when it
    // is only peeked at.
    q.extraInfo = static_cast<ULONG_PTR>(lParam);
    return old;
}

DWORD GetQueueStatus(UINT flags) {
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    UINT kinds = QueueKindsLocked(q) & flags;
    UINT changed = q.changeBits & flags;
    // Only the kinds asked for count as seen. With key and posted bits set, asking for QS_KEY
    // clears that one and leaves the posted bit to end a later wait.
    q.changeBits &= ~flags;
    return static_cast<DWORD>(MAKELONG(changed, kinds));
}

// Mouse moves do not count as input here, only keys and mouse buttons.
BOOL GetInputState() {
    Lock lock = LockState();
    return (QueueKindsLocked(CurrentQueueLocked()) & (QS_KEY | QS_MOUSEBUTTON)) != 0;
}

BOOL InSendMessage() {
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    // True only if the innermost message has a sender that waited for it; one from
    // SendNotifyMessageW has none.
    return !q.receiving.empty() && q.receiving.back()->sender != nullptr;
}

DWORD InSendMessageEx(LPVOID) {
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    if (q.receiving.empty()) {
        return ISMEX_NOSEND;
    }
    const auto& sm = q.receiving.back();
    // Adds to InSendMessage whether the message was a notification and whether it is already
    // answered, in which case the sender no longer waits.
    DWORD kind = sm->sender ? ISMEX_SEND : ISMEX_NOTIFY;
    if (sm->replied) {
        kind |= ISMEX_REPLIED;
    }
    return kind;
}

// Lets the sender go on before the handler has finished; the procedure's later result is then
// dropped. It answers FALSE outside a sent message, for a notification and for a second reply.
BOOL ReplyMessage(LRESULT result) {
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    if (q.receiving.empty()) {
        return FALSE;
    }
    auto& sm = q.receiving.back();
    if (sm->replied || !sm->sender) {
        return FALSE;
    }
    sm->result = result;
    sm->replied = true;
    // Set together with the result under the lock, as the sender takes the answer as soon as it
    // sees `done`.
    sm->done = true;
    WakeLocked(*sm->sender, 0);
    return TRUE;
}
