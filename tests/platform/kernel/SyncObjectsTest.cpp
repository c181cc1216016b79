/*
 * Checks ownership, counting, naming and handle lifetime of the synchronisation objects by calling
 * the Win32-style functions and comparing their answers. Many checks are waits with a time-out of
 * 0; such a wait takes the object when it can and so changes its state, which makes the order of
 * the checks matter. Mutexes belong to threads, so their tests bring in a second thread that
 * tries, holds or abandons them. The last test registers its own KernelObject subclass and runs it
 * through the same waits, lookups and handle duplication as an event.
 */
#include "KernelTestSupport.h"

#include <atomic>
#include <thread>

using namespace kernel_test;

namespace {
using kernel_test::kObject0;
// A wait on several handles adds the index of the abandoned mutex to this base, just as it adds
// the index to kObject0 for a normal take.
constexpr DWORD kAbandoned0 = WAIT_ABANDONED_0;
using kernel_test::kTimeout;

// The join comes before the return, so result is written before it is read. If the wait took a
// mutex, the thread would end as its owner and abandon it; the callers here therefore use it where
// a time-out is expected.
DWORD WaitFromOtherThread(HANDLE handle, DWORD ms) {
    DWORD result = 0;
    std::thread([&] { result = WaitForSingleObject(handle, ms); }).join();
    return result;
}
} // namespace

TEST(Mutex, IsRecursiveForItsOwnerAndExclusiveForOthers) {
    // TRUE makes this thread the owner from the start, so the wait below is a second, recursive
    // take and two releases are needed.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), kObject0);
    EXPECT_EQ(WaitFromOtherThread(mutex, 10), kTimeout);
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitFromOtherThread(mutex, 0), kTimeout); // still owned once
    EXPECT_TRUE(ReleaseMutex(mutex));
    // The two takes are used up, so a third release finds no owner here and must fail.
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    // Another thread takes it; this one may not release it.
    std::atomic<bool> taken{false};
    // Keeps the other thread alive while it holds the mutex; if it ended instead, the mutex would
    // be abandoned, which is a different case.
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE owner = StartThread([&] {
        WaitForSingleObject(mutex, INFINITE);
        // Set only after the wait has returned, so once the loop below ends the mutex surely
        // belongs to the other thread.
        taken = true;
        WaitForSingleObject(done, INFINITE);
        // Only the owner can release, so the call is made here and its result travels out as the
        // exit code.
        return static_cast<DWORD>(ReleaseMutex(mutex));
    });
    while (!taken) {
        Sleep(1);
    }
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    SetEvent(done);
    ASSERT_EQ(WaitForSingleObject(owner, 60'000), kObject0);
    DWORD released = 0;
    GetExitCodeThread(owner, &released);
    EXPECT_EQ(released, static_cast<DWORD>(TRUE));
    CloseHandle(owner);
    CloseHandle(done);
    CloseHandle(mutex);
}

TEST(Mutex, AnOwnerThatEndsAbandonsIt) {
    // Both a thread the layer started and one it did not (its end is seen through the thread's exit hook).
    for (bool layerThread : {true, false}) {
        SCOPED_TRACE(layerThread ? "layer thread" : "std::thread");
        HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
        HANDLE other = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        // Ends with two takes outstanding, so abandoning has to drop the whole recursion count and
        // not just one level.
        auto takeTwiceAndEnd = [&] {
            WaitForSingleObject(mutex, INFINITE);
            WaitForSingleObject(mutex, INFINITE);
            return DWORD{0};
        };
        if (layerThread) {
            Join(StartThread(takeTwiceAndEnd));
        } else {
            std::thread(takeTwiceAndEnd).join();
        }
        // The clear event fills index 0, so the expected kAbandoned0 + 1 also proves that the
        // index is added to the base.
        HANDLE both[2] = {other, mutex};
        EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), kAbandoned0 + 1);
        // Now owned normally by this thread, once.
        EXPECT_TRUE(ReleaseMutex(mutex));
        EXPECT_FALSE(ReleaseMutex(mutex));
        // Abandonment is reported to one wait only: after that owner's release, the next wait gets
        // a plain kObject0.
        EXPECT_EQ(WaitForSingleObject(mutex, 0), kObject0);
        EXPECT_TRUE(ReleaseMutex(mutex));
        CloseHandle(other);
        CloseHandle(mutex);
    }
}

TEST(Semaphore, CountsAndRefusesToPassItsMaximum) {
    HANDLE semaphore = CreateSemaphoreW(nullptr, 2, 3, nullptr);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), kTimeout);

    LONG previous = -1;
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    // The count is 2 and the maximum 3, so adding 2 would make 4; the call is refused whole, not
    // cut down to the one that fits.
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    EXPECT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 2); // the refused release changed nothing
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(semaphore);

    struct Bad {
        LONG initial, maximum;
    };
    // In turn: a maximum of 0, a negative initial count, and an initial count above the maximum.
    for (Bad bad : {Bad{0, 0}, Bad{-1, 2}, Bad{3, 2}}) {
        EXPECT_EQ(CreateSemaphoreW(nullptr, bad.initial, bad.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST(NamedObjects, ShareOneObjectPerNameAcrossKinds) {
    // Plants a stale error. Creation has to overwrite it even on success, because the last error
    // is how a caller tells a new object from an existing one.
    SetLastError(ERROR_ACCESS_DENIED);
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"Ready");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"Local\\Ready"); // arguments ignored: it exists
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Ready");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(WaitForSingleObject(second, 0), kTimeout);
    SetEvent(opened);
    EXPECT_EQ(WaitForSingleObject(first, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(second, 0), kObject0); // manual reset, as first created

    // All kinds share one set of names: a name held by another kind gives ERROR_INVALID_HANDLE, a
    // name nobody holds ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Ready"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, u"Ready"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Nothing"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // The name goes with the last handle.
    CloseHandle(first);
    CloseHandle(second);
    CloseHandle(opened);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Ready"), nullptr);
    HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Ready");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE semaphore = CreateSemaphoreW(nullptr, 1, 1, u"Slots");
    // The initial 0 and maximum 5 have no effect on the existing semaphore: its single count is
    // taken through this handle and is then missing through the other.
    HANDLE sameSemaphore = CreateSemaphoreW(nullptr, 0, 5, u"Slots");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(sameSemaphore, 0), kObject0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), kTimeout);
    for (HANDLE h : {mutex, semaphore, sameSemaphore}) {
        CloseHandle(h);
    }
}

namespace {

// A kind defined outside the layer: signalled while it holds items, each wait taking one.
class Counter : public KernelObject {
public:
    // The lock is held to the end of the scope, so the count and the signal change together.
    void Add(int n) {
        auto lock = LockState();
        items_ += n;
        SetSignalledLocked(items_ > 0);
    }
    // Runs once for each wait that takes the counter and, unlike Add, does not lock by itself.
    // After Add(2) the first take leaves one item and the signal on, the second turns it off.
    AcquireResult AcquireLocked(DWORD) override {
        --items_;
        SetSignalledLocked(items_ > 0);
        return AcquireResult::Acquired;
    }
    void HandleClosed(bool lastHandle) override { closes.push_back(lastHandle); }
    // One entry per closed handle, in order; true marks the last one.
    std::vector<bool> closes;

private:
    int items_ = 0;
};

} // namespace

TEST(KernelObjects, NewKindsWaitAlongsideEventsAndAreFoundByType) {
    // This reference keeps the counter readable after its last handle is closed.
    auto counter = std::make_shared<Counter>();
    HANDLE handle = RegisterKernelObject(counter);
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE both[2] = {event, handle};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), kTimeout);

    HANDLE adder = StartThread([&] {
        Sleep(10);
        counter->Add(2);
        return 0;
    });
    // The two items added by the thread serve this wait and the next; the third finds none and
    // times out.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 60'000), kObject0 + 1);
    Join(adder);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), kObject0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), kTimeout);

    EXPECT_EQ(LookupKernelObjectAs<Counter>(handle), counter);
    EXPECT_EQ(LookupKernelObjectAs<Counter>(event), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE copy = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    EXPECT_NE(copy, handle);
    CloseHandle(handle);
    EXPECT_EQ(LookupKernelObjectAs<Counter>(copy), counter);
    CloseHandle(copy);
    // The original was closed while the copy was still open (false), then the copy as the last
    // handle (true).
    EXPECT_EQ(counter->closes, (std::vector<bool>{false, true}));
    EXPECT_EQ(LookupKernelObject(copy), nullptr);
    CloseHandle(event);
}
