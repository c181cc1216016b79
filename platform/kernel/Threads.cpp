/*
 * Runs threads as detached pthreads, each represented by a kernel object that becomes signalled
 * when the thread ends. The creator and the new thread meet at a gate where the thread publishes
 * its id and, if suspended, waits to be resumed. Per-thread state is built on first use, and its
 * destructor reports the thread's end so that owned mutexes are abandoned. Exit code, end flag and
 * priority are guarded by the state lock; the suspend count is guarded by the gate mutex. Cached
 * ids and wake descriptors are tied to a fork generation and renewed in a forked child.
 */
#include "platform/kernel/Threads.h"

#include "platform/kernel/KernelDetail.h"
#include "platform/kernel/Scheduling.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <optional>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace kernel_detail;

namespace {

// Requests below this are raised to it: sanitizer builds need far larger frames than the callers reckon.
constexpr std::size_t kStackFloor = 1024 * 1024;

// Handles and the running thread share this object, so the exit code can still be read after the
// thread is gone.
class ThreadObject : public KernelObject {
public:
    void FinishLocked(DWORD code) {
        // The first end wins; a later call changes neither the exit code nor the signal.
        if (!ended) {
            exitCode = code;
            ended = true;
            // Its id may be given to a thread started next.
            if (priority != THREAD_PRIORITY_NORMAL) {
                ForgetThreadNice(static_cast<pid_t>(tid.load()));
            }
            SetSignalledLocked(true);
        }
    }

    // The start gate: the creator learns the thread id, and a suspended thread waits for ResumeThread.
    std::mutex gateMutex;
    // Serves two conditions: the creator waits for a nonzero `tid`, the thread for a zero suspend
    // count.
    std::condition_variable gate;
    DWORD suspendCount = 0;
    std::atomic<DWORD> tid{0};

    // Written before pthread_create and not changed afterwards, so the new thread reads both
    // without a lock.
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;

    // Guarded by the state lock.
    DWORD exitCode = STILL_ACTIVE;
    bool ended = false;
    int priority = THREAD_PRIORITY_NORMAL;

    // Touched only by the thread itself.
    DWORD pendingExitCode = 0;
};

// What the layer keeps per thread. Its destructor runs when the thread ends, for threads the layer started
// and for any other thread that used it, so that mutexes the thread still owns are abandoned.
struct ThreadState {
    std::shared_ptr<ThreadObject> self;
    bool startedByLayer = false;
    // Created on demand by CurrentWakeFd; the generation tells whether it was made before a fork.
    int wakeFd = -1;
    unsigned wakeGeneration = 0;

    ~ThreadState();
};

// Kept outside ThreadState because it has to be readable after that object is destroyed. Having no
// destructor, it stays valid until the thread's storage goes.
thread_local bool t_stateGone = false;
thread_local DWORD t_tid = 0;
thread_local unsigned t_tidGeneration = 0;

// The first call in a thread constructs the state and thereby schedules its destructor for the
// thread's end. Callers must handle null, which they get once destruction has begun.
ThreadState* State() {
    if (t_stateGone) {
        return nullptr;
    }
    thread_local ThreadState state;
    return &state;
}

ThreadState::~ThreadState() {
    // Set first, so that code called from here gets null from State() rather than an object being
    // destroyed. CurrentTid still works, as it uses separate variables.
    t_stateGone = true;
    NotifyThreadEnded(CurrentTid());
    // A thread started by CreateThread was already finished in ThreadMain; one that merely used
    // the layer is marked ended here.
    if (self && !startedByLayer) {
        auto lock = KernelObject::LockState();
        self->FinishLocked(self->pendingExitCode);
    }
    if (wakeFd >= 0) {
        close(wakeFd);
    }
}

std::shared_ptr<ThreadObject> SelfObject() {
    ThreadState* state = State();
    if (state == nullptr) {
        return nullptr;
    }
    // A thread the layer did not start gets its object on first request, with the id filled in at
    // once because no gate is involved.
    if (!state->self) {
        state->self = std::make_shared<ThreadObject>();
        state->self->tid = CurrentTid();
    }
    return state->self;
}

// Lower nice values mean more processor time on Linux. Time-critical has no case here, as
// SetThreadPriority handles it separately; normal falls to 0.
int NiceFor(int priority) {
    switch (priority) {
    case THREAD_PRIORITY_IDLE:
        return 19;
    case THREAD_PRIORITY_LOWEST:
        return 10;
    case THREAD_PRIORITY_BELOW_NORMAL:
        return 5;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        return -5;
    case THREAD_PRIORITY_HIGHEST:
        return -10;
    default:
        return 0;
    }
}

bool IsValidPriority(int priority) {
    // Idle and time-critical lie outside the contiguous range from lowest to highest, so they are
    // tested by name.
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

void* ThreadMain(void* argument) {
    std::shared_ptr<ThreadObject> self;
    {
        // The heap-allocated pointer belongs to this thread from here on, and the inner scope
        // frees it before the start routine runs.
        std::unique_ptr<std::shared_ptr<ThreadObject>> handoff(
            static_cast<std::shared_ptr<ThreadObject>*>(argument));
        self = std::move(*handoff);
    }
    ThreadState* state = State();
    // Stored so that SelfObject returns this object instead of making a second one for the same
    // thread.
    state->self = self;
    state->startedByLayer = true;
    {
        std::unique_lock lock(self->gateMutex);
        // The id is published under the gate mutex, before any suspension, so CreateThread can
        // return while the thread is still held here.
        self->tid = CurrentTid();
        self->gate.notify_all();
        self->gate.wait(lock, [&] { return self->suspendCount == 0; });
    }

    // Runs on return and on ExitThread's unwinding alike. Owned mutexes are abandoned before the handle is
    // signalled, so that whoever waited for the thread finds them abandoned.
    struct Finisher {
        ThreadObject& thread;
        // Stays empty when ExitThread unwinds the stack, which selects the pending code. Returning
        // 3 ends with 3; ExitThread(7) ends with 7.
        std::optional<DWORD> returned;
        ~Finisher() {
            NotifyThreadEnded(CurrentTid());
            auto lock = KernelObject::LockState();
            thread.FinishLocked(returned ? *returned : thread.pendingExitCode);
        }
    } finisher{*self, std::nullopt};
    finisher.returned = self->start(self->parameter);
    return nullptr;
}

} // namespace

DWORD kernel_detail::CurrentTid() {
    const unsigned generation = ForkGeneration();
    // After a fork the child's thread has a new id, so a changed generation forces a fresh read.
    // The cached generation starts at 0; the first call reads the id because the current one
    // differs from that.
    if (t_tidGeneration != generation) {
        t_tid = static_cast<DWORD>(gettid());
        t_tidGeneration = generation;
    }
    return t_tid;
}

int kernel_detail::CurrentWakeFd() {
    ThreadState* state = State();
    if (state == nullptr) {
        return -1;
    }
    const unsigned generation = ForkGeneration();
    // A descriptor inherited through fork refers to the same eventfd counter as the parent's, so a
    // wake-up in one process could be seen or consumed in the other. The child closes its copy and
    // makes its own.
    if (state->wakeFd >= 0 && state->wakeGeneration != generation) {
        close(state->wakeFd);
        state->wakeFd = -1;
    }
    if (state->wakeFd < 0) {
        // If this fails the field stays -1, which is what the caller gets, and the next call tries
        // again.
        state->wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        state->wakeGeneration = generation;
    }
    return state->wakeFd;
}

std::shared_ptr<KernelObject> kernel_detail::CurrentThreadObject() {
    return SelfObject();
}

void kernel_detail::EnsureThreadEndHook() {
    // Constructing the state is the whole effect: its destructor is the hook.
    State();
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
    // Flags other than these two are rejected rather than ignored.
    if (start == nullptr ||
        (creationFlags & ~DWORD{CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION}) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>();
    thread->start = start;
    thread->parameter = parameter;
    thread->suspendCount = (creationFlags & CREATE_SUSPENDED) ? 1 : 0;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nothing joins the thread; its end is observed through the kernel object instead.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize != 0) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Raised to the floor, then rounded up to whole pages: 100000 becomes 1048576 and, with 4
        // KiB pages, 1048577 becomes 1052672. A size of 0 keeps the platform's default.
        const std::size_t size = (std::max<std::size_t>(stackSize, kStackFloor) + page - 1) / page * page;
        pthread_attr_setstacksize(&attributes, size);
    }
    auto* handoff = new std::shared_ptr<ThreadObject>(thread);
    pthread_t id;
    const int rc = pthread_create(&id, &attributes, &ThreadMain, handoff);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        // No thread started to take over the allocation, so it is freed here.
        delete handoff;
        SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : Win32ErrorFromErrno(rc));
        return nullptr;
    }
    {
        std::unique_lock lock(thread->gateMutex);
        // Without this wait the id could still be 0 when it is stored for the caller.
        thread->gate.wait(lock, [&] { return thread->tid != 0; });
    }
    if (threadId != nullptr) {
        *threadId = thread->tid;
    }
    return RegisterKernelObject(std::move(thread));
}

DWORD ResumeThread(HANDLE handle) {
    auto thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread) {
        return static_cast<DWORD>(-1);
    }
    std::lock_guard lock(thread->gateMutex);
    const DWORD previous = thread->suspendCount;
    // The test for 0 keeps the unsigned count from wrapping. Resuming a suspended thread returns 1
    // and opens the gate; resuming a running one returns 0 and changes nothing.
    if (previous > 0 && --thread->suspendCount == 0) {
        thread->gate.notify_all();
    }
    return previous;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
    auto thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread) {
        return FALSE;
    }
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // FinishLocked writes the code under this lock. Until then the value read is STILL_ACTIVE.
    auto lock = KernelObject::LockState();
    *exitCode = thread->exitCode;
    return TRUE;
}

void ExitThread(DWORD exitCode) {
    if (std::shared_ptr<ThreadObject> self = SelfObject()) {
        // The code is parked here because pthread_exit does not return; ThreadMain's finisher or
        // the ThreadState destructor picks it up during the unwinding.
        self->pendingExitCode = exitCode;
    }
    pthread_exit(nullptr);
}

HANDLE GetCurrentThread() {
    // A constant pseudo-handle that stands for whichever thread uses it, so it needs no
    // registration or closing.
    return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(-2));
}

HRESULT SetThreadDescription(HANDLE thread, LPCWSTR description) {
    // Accepts the pseudo-handle alone; even a real handle to the calling thread gets E_NOTIMPL.
    if (thread != GetCurrentThread()) {
        return E_NOTIMPL;
    }
    if (!description) {
        return E_INVALIDARG;
    }
    // Linux allows 15 characters and a null, so longer descriptions are cut. Each unit outside
    // ASCII becomes '?', and a surrogate pair becomes two.
    char name[16] = {};
    for (std::size_t i = 0; i < sizeof name - 1 && description[i]; ++i) {
        name[i] = description[i] < 0x80 ? static_cast<char>(description[i]) : '?';
    }
    return pthread_setname_np(pthread_self(), name) == 0 ? S_OK : E_FAIL;
}

DWORD GetCurrentThreadId() {
    return CurrentTid();
}

DWORD GetThreadId(HANDLE handle) {
    auto thread = LookupKernelObjectAs<ThreadObject>(handle);
    return thread ? thread->tid.load() : 0;
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
    if (!IsValidPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread) {
        return FALSE;
    }
    // The scheduling calls below may change errno, so the caller's value is put back at the end.
    const int savedErrno = errno;
    auto lock = KernelObject::LockState();
    // Recorded even for an ended thread, so GetThreadPriority still reports it.
    thread->priority = priority;
    // Under the lock the thread cannot be marked ended, so its id is still its own and not a reused one.
    if (!thread->ended) {
        const auto tid = static_cast<pid_t>(thread->tid.load());
        if (priority == THREAD_PRIORITY_TIME_CRITICAL) {
            // The top of the ordinary range, as the process may give it, whatever the class.
            NoteThreadKeepsItsNice(tid);
            RaiseThreadNice(tid);
        } else {
            NoteThreadNiceOffset(tid, NiceFor(priority));
            // Applies the nice value worked out for the process's class, or 0 when none is given.
            OrdinaryThreadScheduling(tid, ThreadNiceInClass(tid, ProcessClassNice()).value_or(0));
        }
    }
    errno = savedErrno;
    return TRUE;
}

int GetThreadPriority(HANDLE handle) {
    auto thread = LookupKernelObjectAs<ThreadObject>(handle);
    if (!thread) {
        return THREAD_PRIORITY_ERROR_RETURN;
    }
    auto lock = KernelObject::LockState();
    // Answers the priority last requested, not the nice value the system actually granted.
    return thread->priority;
}
