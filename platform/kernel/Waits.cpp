#include "platform/kernel/KernelDetail.h"
#include "platform/kernel/Sync.h"
#include "platform/kernel/WaitDriver.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <poll.h>

using namespace kernel_detail;

namespace {

// Whether any descriptor is ready now; used only by wait-all, which needs handles and descriptors together.
bool AnyFdReadyNow(const pollfd* fds, DWORD fdCount) {
    std::vector<pollfd> copy(fds, fds + fdCount);
    int n;
    do {
        n = poll(copy.data(), copy.size(), 0);
    } while (n < 0 && errno == EINTR);
    return n > 0;
}

} // namespace

std::optional<DWORD> WaitEngine::TrySatisfyLocked(const Waiter& w) {
    if (!w.waitAll) {
        for (DWORD i = 0; i < w.count; ++i) {
            if (w.objects[i]->IsSignalledLocked(w.tid)) {
                const auto taken = w.objects[i]->AcquireLocked(w.tid);
                return (taken == KernelObject::AcquireResult::Abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) +
                       i;
            }
        }
        return std::nullopt;
    }
    for (DWORD i = 0; i < w.count; ++i) {
        if (!w.objects[i]->IsSignalledLocked(w.tid)) {
            return std::nullopt;
        }
    }
    if (w.fdCount > 0 && !AnyFdReadyNow(w.fds, w.fdCount)) {
        return std::nullopt;
    }
    std::optional<DWORD> abandoned;
    for (DWORD i = 0; i < w.count; ++i) {
        if (w.objects[i]->AcquireLocked(w.tid) == KernelObject::AcquireResult::Abandoned && !abandoned) {
            abandoned = WAIT_ABANDONED_0 + i;
        }
    }
    return abandoned ? *abandoned : static_cast<DWORD>(WAIT_OBJECT_0);
}

void WaitEngine::AddWaiterLocked(KernelObject& object, Waiter* waiter) {
    object.waiters_.push_back(waiter);
}

void WaitEngine::RemoveWaiterLocked(KernelObject& object, Waiter* waiter) {
    std::erase(object.waiters_, waiter);
}

void KernelObject::PulseLocked() {
    // The descriptor is left alone: a poller woken by it would find the state already cleared. The released
    // waiters are handed their result and woken through their own thread's descriptor instead.
    signalled_ = true;
    for (Waiter* waiter : waiters_) {
        if (!signalled_) {
            break;
        }
        if (waiter->granted) {
            continue;
        }
        if (std::optional<DWORD> result = WaitEngine::TrySatisfyLocked(*waiter)) {
            waiter->granted = true;
            waiter->result = *result;
            SignalFd(waiter->wakeFd);
        }
    }
    SetSignalledLocked(false);
}

namespace {

struct WaitSetup {
    std::vector<std::shared_ptr<KernelObject>> holders;
    std::vector<KernelObject*> objects;
};

bool ResolveHandles(DWORD count, const HANDLE* handles, BOOL waitAll, WaitSetup& setup) {
    setup.holders.reserve(count);
    setup.objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        std::shared_ptr<KernelObject> object = LookupKernelObject(handles[i]);
        if (!object || !object->IsWaitable()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        if (waitAll &&
            std::find(setup.objects.begin(), setup.objects.end(), object.get()) != setup.objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        setup.objects.push_back(object.get());
        setup.holders.push_back(std::move(object));
    }
    return true;
}

// The driver a wait found on one of its objects: ends its part of the wait when the wait returns, after the
// state lock is let go.
struct DriverUse {
    std::shared_ptr<WaitDriver> driver;
    int state = 0;
    bool prepared = false;
    DriverUse() = default;
    DriverUse(const DriverUse&) = delete;
    DriverUse& operator=(const DriverUse&) = delete;
    ~DriverUse() {
        if (prepared) {
            const DWORD error = GetLastError(); // the wait's answer stands
            driver->WaitEnded(state);
            SetLastError(error);
        }
    }
};

timespec ToTimespec(std::int64_t ns) {
    ns = std::max<std::int64_t>(ns, 0);
    return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

// What one round of a wait polls: the descriptors of the objects that can make progress, the caller's
// descriptors where they count, the thread's wake-up, and the driver's. Kept from round to round, so that
// the rounds allocate nothing.
struct PollRound {
    std::vector<pollfd> polled;
    std::vector<KernelObject*> polledObjects; // the object of each of the first descriptors
    std::size_t firstExtra = 0;               // the caller's descriptors: [firstExtra, extraEnd)
    std::size_t extraEnd = 0;
    std::size_t wakeIndex = 0;
};

// Poll what can make progress. A wait-all leaves out the objects already signalled (their descriptors
// would keep the poll from sleeping); when all are signalled it is the descriptors it lacks. False when an
// object has no descriptor to poll.
bool FillPollRoundLocked(const Waiter& waiter, const WaitSetup& setup, PollRound& round) {
    round.polled.clear();
    round.polledObjects.clear();
    bool allSignalled = true;
    for (KernelObject* object : setup.objects) {
        if (waiter.waitAll && object->IsSignalledLocked(waiter.tid)) {
            continue;
        }
        allSignalled = false;
        const int fd = object->PollFdLocked();
        if (fd < 0) {
            return false;
        }
        round.polled.push_back(pollfd{fd, POLLIN, 0});
        round.polledObjects.push_back(object);
    }
    round.firstExtra = round.polled.size();
    if (!waiter.waitAll || allSignalled) {
        for (DWORD j = 0; j < waiter.fdCount; ++j) {
            round.polled.push_back(pollfd{waiter.fds[j].fd, waiter.fds[j].events, 0});
        }
    }
    round.extraEnd = round.polled.size();
    round.wakeIndex = round.polled.size();
    if (waiter.wakeFd >= 0) {
        round.polled.push_back(pollfd{waiter.wakeFd, POLLIN, 0});
    }
    return true;
}

// The poll, without the lock, until the deadline (none for INFINITE) or the driver's next turn: with the
// driver's descriptors too, when this thread may drive it now. Answers ppoll's answer, its errno in
// `pollError`.
int PollRoundUnlocked(PollRound& round, DriverUse& drive, DWORD milliseconds, std::int64_t deadline,
                      int* pollError) {
    std::vector<pollfd>& polled = round.polled;
    const std::size_t driverFirst = polled.size();
    std::int64_t driverDue = -1;
    bool driving = false;
    const DWORD lastError = GetLastError();
    if (drive.driver) {
        drive.prepared = true;
        driving = drive.driver->Prepare(polled, &driverDue, drive.state);
    }
    timespec remaining{};
    const timespec* timeout = nullptr;
    if (milliseconds != INFINITE || driverDue >= 0) {
        std::int64_t until = milliseconds != INFINITE ? deadline : driverDue;
        if (driverDue >= 0) {
            until = std::min(until, driverDue);
        }
        remaining = ToTimespec(until - MonotonicNs());
        timeout = &remaining;
    }
    const int n = ppoll(polled.data(), polled.size(), timeout, nullptr);
    *pollError = errno;
    if (driving) {
        if (n <= 0) {
            for (std::size_t k = driverFirst; k < polled.size(); ++k) {
                polled[k].revents = 0;
            }
        }
        drive.driver->Polled(polled.data() + driverFirst, polled.size() - driverFirst, drive.state);
    }
    if (drive.prepared) {
        SetLastError(lastError);
    }
    return n;
}

// What a poll found ready: the wake-up drained, the objects' descriptors settled, and (for a wait on any)
// the caller's descriptors' events (into `fds`), the first ready one in `readyFd`.
void TakePollResultsLocked(const Waiter& waiter, const PollRound& round, pollfd* fds, int& readyFd) {
    const std::vector<pollfd>& polled = round.polled;
    if (waiter.wakeFd >= 0 && polled[round.wakeIndex].revents != 0) {
        DrainFd(waiter.wakeFd);
    }
    for (std::size_t k = 0; k < round.polledObjects.size(); ++k) {
        if (polled[k].revents != 0) {
            round.polledObjects[k]->SettleFdLocked();
        }
    }
    if (!waiter.waitAll) {
        for (std::size_t k = round.firstExtra; k < round.extraEnd; ++k) {
            const DWORD j = static_cast<DWORD>(k - round.firstExtra);
            fds[j].revents = polled[k].revents;
            if (polled[k].revents != 0 && readyFd < 0) {
                readyFd = static_cast<int>(j);
            }
        }
    }
}

} // namespace

DWORD WaitForHandlesAndFds(DWORD count, const HANDLE* handles, DWORD fdCount, pollfd* fds, BOOL waitAll,
                           DWORD milliseconds) {
    if (count > MAXIMUM_WAIT_OBJECTS || (count > 0 && handles == nullptr) ||
        (fdCount > 0 && fds == nullptr) || (count == 0 && fdCount == 0 && milliseconds == INFINITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    const std::int64_t deadline =
        milliseconds == INFINITE ? 0 : MonotonicNs() + static_cast<std::int64_t>(milliseconds) * 1'000'000;

    // Declared before any lock is taken so that the references drop after it is released.
    WaitSetup setup;
    if (!ResolveHandles(count, handles, waitAll, setup)) {
        return WAIT_FAILED;
    }

    Waiter waiter;
    waiter.tid = CurrentTid();
    waiter.waitAll = waitAll != FALSE;
    waiter.objects = setup.objects.data();
    waiter.count = count;
    waiter.fds = fds;
    waiter.fdCount = fdCount;
    waiter.wakeFd = CurrentWakeFd();

    PollRound round;
    round.polled.reserve(count + fdCount + 4);
    round.polledObjects.reserve(count);
    bool registered = false;
    bool timedOut = false;
    int readyFd = -1;
    // Declared before the lock so that the driver hears of the wait's end after the lock is let go.
    DriverUse drive;

    auto lock = KernelObject::LockState();
    if (!waiter.waitAll) {
        for (KernelObject* object : setup.objects) {
            if ((drive.driver = object->WaitDriverLocked())) {
                break;
            }
        }
    }
    auto finish = [&](DWORD result) {
        if (registered) {
            for (KernelObject* object : setup.objects) {
                WaitEngine::RemoveWaiterLocked(*object, &waiter);
            }
        }
        return result;
    };

    for (;;) {
        // Under the lock: a pulse may have handed us a result, the objects may be ready now, or a descriptor
        // was seen ready by the last poll.
        if (waiter.granted) {
            DrainFd(waiter.wakeFd); // the pulse's wake-up may not have been polled yet
            return finish(waiter.result);
        }
        if (std::optional<DWORD> result = WaitEngine::TrySatisfyLocked(waiter)) {
            return finish(*result);
        }
        if (readyFd >= 0) {
            return finish(WAIT_OBJECT_0 + count + static_cast<DWORD>(readyFd));
        }
        // A zero time-out on handles alone is a plain test: no descriptor or poll needed.
        if (timedOut || (milliseconds == 0 && fdCount == 0)) {
            return finish(static_cast<DWORD>(WAIT_TIMEOUT));
        }
        if (!registered && waiter.wakeFd >= 0) {
            for (KernelObject* object : setup.objects) {
                WaitEngine::AddWaiterLocked(*object, &waiter);
            }
            registered = true;
        }

        if (!FillPollRoundLocked(waiter, setup, round)) {
            return finish(WAIT_FAILED);
        }
        lock.unlock();
        int pollError = 0;
        const int n = PollRoundUnlocked(round, drive, milliseconds, deadline, &pollError);
        lock.lock();
        if (n < 0 && pollError != EINTR) {
            SetLastError(Win32ErrorFromErrno(pollError));
            return finish(WAIT_FAILED);
        }
        if (n > 0) {
            TakePollResultsLocked(waiter, round, fds, readyFd);
        }
        timedOut = milliseconds != INFINITE && MonotonicNs() >= deadline;
    }
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return WaitForHandlesAndFds(count, handles, 0, nullptr, waitAll, milliseconds);
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForHandlesAndFds(1, &handle, 0, nullptr, FALSE, milliseconds);
}

DWORD WaitForSingleObjectEx(HANDLE handle, DWORD milliseconds, BOOL) {
    return WaitForSingleObject(handle, milliseconds);
}

DWORD WaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, BOOL) {
    return WaitForMultipleObjects(count, handles, waitAll, milliseconds);
}
