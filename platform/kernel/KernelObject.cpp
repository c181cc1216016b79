/*
 * Keeps the process-wide state behind handles: the table that maps handle values to shared
 * objects, the registry of names, and each object's signal state mirrored in an eventfd. Creating
 * code registers an object and gets a handle; lookups turn the handle back into a shared
 * reference, and closing removes the table's reference. State changes go through the signalled
 * flag first and reach the descriptor only when the two differ. Objects are released after the
 * locks are let go, and fork handlers keep locks and descriptors usable in a child.
 */
#include "platform/kernel/KernelObject.h"

#include "platform/kernel/Handles.h"
#include "platform/kernel/KernelDetail.h"
#include "platform/kernel/Threads.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace kernel_detail {

namespace {

// Runs in the forking thread just before the fork. Only that thread exists in the child, so a
// mutex held by another thread at that moment would stay locked there for good; taking all three
// first rules that out.
void LockAllForFork() {
    Globals& g = G();
    g.state.lock();
    g.table.lock();
    g.registry.lock();
}

void UnlockAllInParent() {
    Globals& g = G();
    g.registry.unlock();
    g.table.unlock();
    g.state.unlock();
}

void UnlockAllInChild() {
    Globals& g = G();
    // Makes every inherited eventfd count as stale: FdCurrentLocked answers false for it, so the
    // child no longer writes to or drains a counter it shares with the parent, and PollFdLocked
    // replaces it on next use.
    g.forkGeneration.fetch_add(1, std::memory_order_relaxed);
    // A child does not share the parent's named objects: names resolve afresh (shared memory through
    // shm_open), and the parent's blocks are not ours to remove.
    g.names.clear();
    g.createdShm.clear();
    g.registry.unlock();
    g.table.unlock();
    g.state.unlock();
}

} // namespace

Globals& G() {
    // Initialisation of a local static runs once even when threads race here, so the fork handlers
    // are registered a single time.
    static Globals* globals = [] {
        auto* made = new Globals;
        pthread_atfork(&LockAllForFork, &UnlockAllInParent, &UnlockAllInChild);
        return made;
    }();
    return *globals;
}

void SignalFd(int fd) {
    const std::uint64_t one = 1;
    while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

// One read resets an eventfd's counter to zero, however many writes came before. On a non-blocking
// descriptor that is already empty the read fails with EAGAIN, which ends the loop.
void DrainFd(int fd) {
    std::uint64_t value = 0;
    while (read(fd, &value, sizeof value) < 0 && errno == EINTR) {
    }
}

std::int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Removes at most one prefix, matching case exactly: "Global\Local\x" becomes "Local\x".
std::u16string_view StripNamespacePrefix(std::u16string_view name) {
    for (std::u16string_view prefix : {std::u16string_view(u"Global\\"), std::u16string_view(u"Local\\")}) {
        if (name.starts_with(prefix)) {
            name.remove_prefix(prefix.size());
            break;
        }
    }
    return name;
}

// A null name succeeds with an empty key. The length is checked after the prefix is removed, so
// the prefix does not count towards MAX_PATH.
bool NameKey(LPCWSTR name, std::u16string& key) {
    key.clear();
    if (name == nullptr) {
        return true;
    }
    const std::u16string_view view = StripNamespacePrefix(name);
    if (view.size() > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    key.assign(view);
    return true;
}

std::shared_ptr<KernelObject> FindOrAddNamed(const std::u16string& key,
                                             const std::function<std::shared_ptr<KernelObject>()>& make,
                                             bool& existed) {
    Globals& g = G();
    std::lock_guard lock(g.registry);
    if (auto it = g.names.find(key); it != g.names.end()) {
        // The registry holds weak references, so a name does not keep its object alive. An entry
        // whose object is gone counts as absent and is replaced below.
        if (std::shared_ptr<KernelObject> found = it->second.lock()) {
            existed = true;
            return found;
        }
    }
    existed = false;
    std::shared_ptr<KernelObject> made = make();
    if (made) {
        // Sweeps out dead names on each addition, so the map does not keep growing with names no
        // longer used.
        std::erase_if(g.names, [](const auto& entry) { return entry.second.expired(); });
        g.names[key] = made;
    }
    return made;
}

} // namespace kernel_detail

using namespace kernel_detail;

KernelObject::~KernelObject() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::unique_lock<std::mutex> KernelObject::LockState() {
    return std::unique_lock(G().state);
}

bool KernelObject::IsSignalledLocked(DWORD) const {
    return signalled_;
}

KernelObject::AcquireResult KernelObject::AcquireLocked(DWORD) {
    return AcquireResult::Acquired;
}

void KernelObject::ThreadEndedLocked(DWORD) {}

void KernelObject::HandleClosed(bool) {}

int KernelObject::PollFdLocked() {
    if (fd_ >= 0 && fdGeneration_ != ForkGeneration()) {
        close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (fd_ < 0) {
            SetLastErrorFromErrno();
            return -1;
        }
        fdGeneration_ = ForkGeneration();
        // A new eventfd starts at zero, hence not readable; the sync then writes to it if the
        // object is already signalled.
        fdReadable_ = false;
        SyncFdLocked();
    }
    return fd_;
}

bool KernelObject::FdCurrentLocked() const {
    return fd_ >= 0 && fdGeneration_ == ForkGeneration();
}

void KernelObject::SyncFdLocked() {
    // Writes or drains only on a change, so setting a set state again costs no system call.
    if (!FdCurrentLocked() || fdReadable_ == signalled_) {
        return;
    }
    if (signalled_) {
        SignalFd(fd_);
    } else {
        DrainFd(fd_);
    }
    fdReadable_ = signalled_;
}

void KernelObject::SetSignalledLocked(bool on) {
    signalled_ = on;
    SyncFdLocked();
}

void KernelObject::SetWaitDriver(std::weak_ptr<WaitDriver> driver) {
    auto lock = LockState();
    driver_.swap(driver);
    lock.unlock(); // the one replaced goes outside the lock
}

// Unlike SetSignalledLocked, takes the lock itself and may write the descriptor after releasing
// it. The caller's reference must keep the object alive until that write is done, since the
// destructor closes the descriptor.
void KernelObject::SetSignalled(bool on) {
    int wake = -1;
    {
        auto lock = LockState();
        signalled_ = on;
        if (on && FdCurrentLocked() && !fdReadable_) {
            // The descriptor is written after the lock is let go: a waiter woken by it on another processor
            // takes the lock at once, and would otherwise sleep on it again until this thread lets it go.
            fdReadable_ = true;
            wake = fd_;
        } else {
            SyncFdLocked();
        }
    }
    if (wake >= 0) {
        SignalFd(wake);
    }
}

void KernelObject::SettleFdLocked() {
    // A reset between a signal and its late write leaves the descriptor readable with the state clear.
    if (FdCurrentLocked() && !fdReadable_) {
        // For example, thread A sets the state and lets the lock go; B clears it and drains a
        // still empty descriptor; then A's write lands. The descriptor is now readable with
        // fdReadable_ false, which SyncFdLocked would see as already in step.
        DrainFd(fd_);
    }
}

bool KernelObject::IsSignalled() const {
    auto lock = LockState();
    return signalled_;
}

// The flag keeps an object from being listed twice. The object must already be owned by a
// shared_ptr: called from a constructor, weak_from_this would give an expired pointer and no
// notice would arrive.
void KernelObject::WatchThreadEndsLocked() {
    if (!watchesThreads_) {
        watchesThreads_ = true;
        std::erase_if(G().threadWatchers, [](const auto& w) { return w.expired(); });
        G().threadWatchers.push_back(weak_from_this());
    }
}

void kernel_detail::NotifyThreadEnded(DWORD tid) {
    std::vector<std::shared_ptr<KernelObject>> alive;
    {
        auto lock = KernelObject::LockState();
        for (const auto& watcher : G().threadWatchers) {
            if (std::shared_ptr<KernelObject> object = watcher.lock()) {
                object->ThreadEndedLocked(tid);
                alive.push_back(std::move(object));
            }
        }
    }
    // `alive` drops here, outside the lock, in case it held the last references.
}

// ---- the handle table

namespace {
// Neither value can clash with a table handle: those start at 0x1000 and go up by 4, so they are
// multiples of 4, and these two are not.
constexpr std::uintptr_t kCurrentProcess = static_cast<std::uintptr_t>(-1);
constexpr std::uintptr_t kCurrentThread = static_cast<std::uintptr_t>(-2);
} // namespace

HANDLE RegisterKernelObject(std::shared_ptr<KernelObject> object) {
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Globals& g = G();
    std::lock_guard lock(g.table);
    // Values are never reused, so that a stale handle fails instead of naming a newer object.
    const std::uintptr_t value = g.nextHandle;
    g.nextHandle += 4;
    // Must come before the move below, which leaves object null.
    ++g.objectHandleCounts[object.get()];
    g.handles.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

// The shared reference returned keeps the object alive even if another thread closes the handle
// meanwhile.
std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == kCurrentThread) {
        if (std::shared_ptr<KernelObject> self = CurrentThreadObject()) {
            return self;
        }
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    {
        Globals& g = G();
        std::lock_guard lock(g.table);
        if (auto it = g.handles.find(value); it != g.handles.end()) {
            return it->second;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

BOOL CloseHandle(HANDLE handle) {
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == kCurrentThread) {
        return TRUE;
    }
    std::shared_ptr<KernelObject> object;
    bool last = false;
    {
        Globals& g = G();
        std::lock_guard lock(g.table);
        auto it = g.handles.find(value);
        if (it == g.handles.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Takes the table's reference out, so that if it is the last one the destructor runs at
        // the end of the function, after the table lock is released.
        object = std::move(it->second);
        g.handles.erase(it);
        // Found without a check because registering adds to the count for each table entry. With
        // two handles to one object, the first close leaves 1 and reports lastHandle false, the
        // second reaches 0 and reports true. The entry is erased then, since a later object may
        // get the same address.
        auto count = g.objectHandleCounts.find(object.get());
        if (--count->second == 0) {
            g.objectHandleCounts.erase(count);
            last = true;
        }
    }
    object->HandleClosed(last);
    return TRUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, LPHANDLE target, DWORD, BOOL,
                     DWORD options) {
    if (reinterpret_cast<std::uintptr_t>(sourceProcess) != kCurrentProcess ||
        reinterpret_cast<std::uintptr_t>(targetProcess) != kCurrentProcess) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::shared_ptr<KernelObject> object = LookupKernelObject(source);
    if (!object) {
        return FALSE;
    }
    BOOL ok = TRUE;
    if (target != nullptr) {
        *target = RegisterKernelObject(object);
        ok = *target != nullptr;
    }
    // Closing after registering keeps the count above zero when a target is given: it goes 1, 2,
    // 1, so HandleClosed is not told that the last handle went. With a null target this only
    // closes the source.
    if (options & DUPLICATE_CLOSE_SOURCE) {
        CloseHandle(source);
    }
    return ok;
}

HANDLE GetCurrentProcess() {
    return reinterpret_cast<HANDLE>(kCurrentProcess);
}
