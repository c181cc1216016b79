// Sending, posting, the retrieval order, timers, nested loops, waits and hooks.
#include "DisplayTestSupport.h"

#include "platform/kernel/Sync.h"

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace displaytest;
using ::testing::ElementsAre;

namespace {

// Checks how messages travel: sends within and between threads, posts, filters, generated paints
// and timers, nested loops, waits and hooks. Most tests create windows on the test thread,
// retrieve messages by hand or through Pump, and compare the MSG or the fixture's log with what is
// expected. WorkerWindow supplies a second thread with its own window and loop for traffic between
// threads. Timer tests move the clock with DisplayAdvanceTestClock instead of sleeping, so they
// depend on exact milliseconds and not on the machine's speed. Hook and timer procedures are plain
// function pointers, so what they record goes into static variables.
class DisplayQueue : public DisplayTest {};

// A window on another thread that pumps until told to quit. Its procedure runs `handler` on that thread.
class WorkerWindow {
public:
    // The thread starts in the body, not in the initialiser list, because Run uses mutex_ and
    // ready_, which are declared after thread_. The wait makes hwnd() and tid() valid as soon as
    // the constructor returns.
    explicit WorkerWindow(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler)
        : handler_(std::move(handler)) {
        thread_ = std::thread([this] { Run(); });
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return hwnd_ != nullptr; });
    }
    // PostQuitMessage would act on the calling thread, so the quit is posted to the worker by id.
    // It ends the loop in Run, which destroys the window before the join returns. A handler that
    // is still blocked would hold up the join.
    ~WorkerWindow() {
        PostThreadMessageW(tid_, WM_QUIT, 0, 0);
        thread_.join();
    }
    // Both values are written once, before the constructor returns, so reading them needs no lock.
    HWND hwnd() const { return hwnd_; }
    DWORD tid() const { return tid_; }

private:
    static LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<WorkerWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // The pointer is null until Run stores it, so messages sent during creation take the
        // default path. Later only WM_USER and above reach the handler; system messages never do.
        if (self && msg >= WM_USER) {
            return self->handler_(hwnd, msg, wParam, lParam);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    void Run() {
        // Several tests build workers, but the window class can be registered under its name only
        // once.
        static std::once_flag once;
        std::call_once(once, [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"WorkerWindow";
            RegisterClassW(&wc);
        });
        HWND hwnd = CreateWindowExW(0, u"WorkerWindow", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        // Stored before hwnd_ is published, so the first message a test sends already finds the
        // handler.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        {
            // Both fields are set under one lock, so the constructor, which waits only for hwnd_,
            // sees tid_ as well.
            std::lock_guard<std::mutex> lock(mutex_);
            tid_ = GetCurrentThreadId();
            hwnd_ = hwnd;
        }
        ready_.notify_all();
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            DispatchMessageW(&msg);
        }
        // A window has to be destroyed by the thread that created it, which is why this is not
        // done in the destructor.
        DestroyWindow(hwnd);
    }

    std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> handler_;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable ready_;
    HWND hwnd_ = nullptr;
    DWORD tid_ = 0;
};

TEST_F(DisplayQueue, SendInsideSendReturnsEachAnswer) {
    HWND a = TopLevel({0, 0, 10, 10}, WS_POPUP);
    HWND b = TopLevel({0, 0, 10, 10}, WS_POPUP);
    log.Name(a, "a");
    log.Name(b, "b");
    // The sends nest three deep and unwind with arithmetic that shows each answer reached its own
    // caller: the innermost gives 4, b turns it into 40, and a adds 1 for 41.
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == a && msg == WM_USER) {
            return SendMessageW(b, WM_USER + 1, 0, 0) + 1;
        }
        if (hwnd == b && msg == WM_USER + 1) {
            return SendMessageW(a, WM_USER + 2, 0, 0) * 10;
        }
        if (msg == WM_USER + 2) {
            return 4;
        }
        return std::nullopt;
    });
    log.Clear();
    EXPECT_EQ(SendMessageW(a, WM_USER, 0, 0), 41);
    EXPECT_THAT(log.Sequence({WM_USER, WM_USER + 1, WM_USER + 2}),
                ElementsAre("a:WM_USER", "b:0x0401", "a:0x0402"));
}

TEST_F(DisplayQueue, CrossThreadSendRunsOnTheOwnerWhileTheSenderServesItsOwnSends) {
    HWND mine = TopLevel({0, 0, 10, 10}, WS_POPUP);
    DWORD self = GetCurrentThreadId();
    std::atomic<DWORD> handledOn{0};
    // Doubles the worker's number and notes the thread it ran on, which must be the one that
    // created the window.
    log.SetBehaviour([&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (msg == WM_USER + 7) {
            handledOn = GetCurrentThreadId();
            return static_cast<LRESULT>(wParam * 2);
        }
        return std::nullopt;
    });
    WorkerWindow worker([&](HWND, UINT msg, WPARAM wParam, LPARAM) -> LRESULT {
        if (msg == WM_USER) {
            EXPECT_TRUE(InSendMessage());
            // A send back to the waiting thread: it must handle it while it waits.
            return SendMessageW(mine, WM_USER + 7, wParam, 0) + 1;
        }
        return 0;
    });
    // The worker sends 20 back, receives 40 and answers 41. If this thread did not serve incoming
    // sends while waiting, both threads would wait for each other for ever.
    EXPECT_EQ(SendMessageW(worker.hwnd(), WM_USER, 20, 0), 41);
    EXPECT_EQ(handledOn.load(), self);
    EXPECT_FALSE(InSendMessage());

    DWORD_PTR result = 0;
    // The same round trip through the timeout variant: 1 * 2 + 1 = 3, delivered through the
    // pointer while the return value only reports success.
    EXPECT_TRUE(SendMessageTimeoutW(worker.hwnd(), WM_USER, 1, 0, SMTO_NORMAL, 5000, &result));
    EXPECT_EQ(result, 3u);
}

TEST_F(DisplayQueue, SendTimeoutAndEarlyReply) {
    // Both events are manual-reset and start unsignalled, so each handler stays blocked until the
    // test lets it go.
    HANDLE first = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE second = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<bool> finished{false};
    WorkerWindow worker([&](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        if (msg == WM_USER) {
            WaitForSingleObject(first, INFINITE);
            return 1;
        }
        if (msg == WM_USER + 1) {
            ReplyMessage(99);
            // The sender already has its answer; this one is discarded.
            WaitForSingleObject(second, INFINITE);
            finished = true;
            return 5;
        }
        return 0;
    });
    DWORD_PTR result = 0;
    // The worker is held on the first event, so the 30 ms run out and the call fails.
    EXPECT_FALSE(SendMessageTimeoutW(worker.hwnd(), WM_USER, 0, 0, SMTO_NORMAL, 30, &result));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    // Must come before the next send: the worker is still inside the WM_USER handler and could not
    // take another message.
    SetEvent(first);
    EXPECT_EQ(SendMessageW(worker.hwnd(), WM_USER + 1, 0, 0), 99);
    // The worker is still held on the second event, so the 99 came from ReplyMessage and not from
    // the handler's return.
    EXPECT_FALSE(finished.load());
    SetEvent(second);
    // The worker serves this send only after the previous handler has returned, so once it comes
    // back the flag must be set.
    SendMessageW(worker.hwnd(), WM_USER + 2, 0, 0);
    EXPECT_TRUE(finished.load());
    CloseHandle(first);
    CloseHandle(second);
}

TEST_F(DisplayQueue, PostsFromManyThreadsAreNeverLostNorReordered) {
    HWND hwnd = TopLevel({0, 0, 10, 10}, WS_POPUP);
    constexpr int kThreads = 8;
    constexpr int kEach = 3000;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([hwnd, t] {
            for (int i = 0; i < kEach; ++i) {
                // wParam names the posting thread and lParam counts its posts, which lets the
                // receiver check each thread's order separately.
                ASSERT_TRUE(PostMessageW(hwnd, WM_APP, static_cast<WPARAM>(t), i));
            }
        });
    }
    // The lParam expected next from each thread. Posts of different threads may interleave freely;
    // only the order within one thread is fixed.
    std::vector<int> next(kThreads, 0);
    int received = 0;
    MSG msg{};
    // The count is tested first, because GetMessageW would block once all 24000 posts have been
    // taken.
    while (received < kThreads * kEach && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message != WM_APP) {
            DispatchMessageW(&msg);
            continue;
        }
        ASSERT_EQ(msg.hwnd, hwnd);
        ASSERT_EQ(msg.lParam, next[msg.wParam]) << "thread " << msg.wParam;
        ++next[msg.wParam];
        ++received;
    }
    for (auto& t : posters) {
        t.join();
    }
    EXPECT_EQ(received, kThreads * kEach);
}

TEST_F(DisplayQueue, RetrievalOrderIsSentPostedInputQuitPaintTimer) {
    HWND hwnd = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    SetFocus(hwnd);
    // Clears what showing and focusing the window produced, so that only the messages raised below
    // are in the list.
    Pump();
    ValidateRect(hwnd, nullptr);
    // The sources are made ready in an order unlike the expected one, and all before the first
    // peek, so the result reflects priority and not time of arrival. The clock then moves 20 ms,
    // past the timer's 10.
    SetTimer(hwnd, 3, 10, nullptr);
    InvalidateRect(hwnd, nullptr, FALSE);
    DisplayInjectKey('A', 0, TRUE, FALSE);
    PostMessageW(hwnd, WM_APP, 0, 0);
    PostQuitMessage(7);
    DisplayAdvanceTestClock(20);
    std::vector<std::string> order;
    MSG msg{};
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(MessageName(msg.message));
        if (msg.message == WM_TIMER) {
            break;
        }
        DispatchMessageW(&msg);
    }
    // 0x0012 is WM_QUIT, which MessageName prints as a number. The loop calls no TranslateMessage,
    // so the key press adds no WM_CHAR.
    EXPECT_THAT(order, ElementsAre("WM_APP", "WM_KEYDOWN", "0x0012", "WM_PAINT", "WM_TIMER"));
    KillTimer(hwnd, 3);
    // Releases the key so that it does not count as held in later tests.
    DisplayInjectKey('A', 0, FALSE, FALSE);
    Pump();
}

// Parents come before their children and lower siblings before higher ones, so that the higher ones are
// painted over them; a window filter takes its own window's paint first.
TEST_F(DisplayQueue, WmPaintComesParentsFirstThenLowerSiblings) {
    HWND top = TopLevel({0, 0, 200, 200}, WS_POPUP | WS_VISIBLE);
    HWND first = Child(top, {0, 0, 100, 100}, 1);
    HWND second = Child(top, {50, 50, 150, 150}, 2);
    HWND inner = Child(second, {0, 0, 50, 50}, 3);
    Pump();
    // GW_CHILD gives the topmost child. The test accepts either stacking of the two siblings and
    // derives the expected paint order from it.
    const HWND higher = GetWindow(top, GW_CHILD);
    ASSERT_TRUE(higher == first || higher == second);
    // Each paint taken is validated on its own window only, as its WM_PAINT would.
    const auto paintsTaken = [] {
        std::vector<HWND> order;
        MSG msg{};
        // Taking a WM_PAINT does not validate the window, so without the RedrawWindow below the
        // same one would be returned again. The limit of 8, twice the number of windows, ends the
        // loop if that happens.
        while (order.size() < 8 && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            order.push_back(msg.hwnd);
            RedrawWindow(msg.hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
        }
        return order;
    };
    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    // The lower sibling is finished together with its own child before the higher one starts: with
    // first on top, second and inner both precede it.
    EXPECT_EQ(paintsTaken(), higher == first ? (std::vector<HWND>{top, second, inner, first})
                                             : (std::vector<HWND>{top, first, second, inner}));

    RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    MSG msg{};
    // Without the window filter, top would be the first to be painted.
    ASSERT_TRUE(PeekMessageW(&msg, inner, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, inner);
    RedrawWindow(inner, nullptr, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
    // Inner has been validated and second is now hidden, so only top and first remain of the four.
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(paintsTaken(), (std::vector<HWND>{top, first})) << "a hidden window is not painted";
}

TEST_F(DisplayQueue, WmPaintStaysUntilValidatedAndTimerOnlyWhenNothingElse) {
    HWND hwnd = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    Pump();
    InvalidateRect(hwnd, nullptr, FALSE);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT)) << "removing does not validate";
    ValidateRect(hwnd, nullptr);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    // The timer is already due when the message is posted, at 60 ms against a period of 50, yet
    // the post is retrieved first.
    SetTimer(hwnd, 1, 50, nullptr);
    DisplayAdvanceTestClock(60);
    PostMessageW(hwnd, WM_APP, 0, 0);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(msg.wParam, 1u);
    KillTimer(hwnd, 1);
}

TEST_F(DisplayQueue, TimersCoalesceAndRearmingRestarts) {
    HWND hwnd = TopLevel({0, 0, 10, 10}, WS_POPUP);
    EXPECT_EQ(SetTimer(hwnd, 5, 100, nullptr), 5u);
    DisplayAdvanceTestClock(1000);
    log.Clear();
    Pump();
    EXPECT_EQ(log.Count(WM_TIMER), 1) << "ten periods late still gives one WM_TIMER";
    // 99 ms after the last tick is still too early; the single millisecond that follows completes
    // the period of 100.
    DisplayAdvanceTestClock(99);
    Pump();
    EXPECT_EQ(log.Count(WM_TIMER), 1);
    DisplayAdvanceTestClock(1);
    Pump();
    EXPECT_EQ(log.Count(WM_TIMER), 2);

    // Rearming at 60 ms starts a new period. After another 60 ms, 120 have passed since the last
    // tick but only 60 since rearming, so nothing fires until 40 more are added.
    DisplayAdvanceTestClock(60);
    SetTimer(hwnd, 5, 100, nullptr);
    DisplayAdvanceTestClock(60);
    Pump();
    EXPECT_EQ(log.Count(WM_TIMER), 2) << "setting the id again restarted the period";
    DisplayAdvanceTestClock(40);
    Pump();
    EXPECT_EQ(log.Count(WM_TIMER), 3);

    EXPECT_TRUE(KillTimer(hwnd, 5));
    // The first call removed the timer, so there is nothing left to kill.
    EXPECT_FALSE(KillTimer(hwnd, 5));
    DisplayAdvanceTestClock(500);
    Pump();
    EXPECT_EQ(log.Count(WM_TIMER), 3);

    static std::vector<UINT_PTR> fired;
    // The static vector outlives the test, so a repeated run would otherwise start with old
    // entries.
    fired.clear();
    TIMERPROC proc = [](HWND h, UINT msg, UINT_PTR id, DWORD) {
        EXPECT_EQ(h, nullptr);
        EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
        fired.push_back(id);
    };
    // With no window and an id of 0, a new id is chosen and returned. WM_TIMER then goes to the
    // procedure with a null window.
    UINT_PTR id = SetTimer(nullptr, 0, 30, proc);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(SetTimer(nullptr, id, 30, proc), id) << "an existing thread timer keeps its id";
    DisplayAdvanceTestClock(30);
    Pump();
    EXPECT_EQ(fired, std::vector<UINT_PTR>{id});
    KillTimer(nullptr, id);
}

TEST_F(DisplayQueue, NestedModalLoopsEndCleanly) {
    HWND hwnd = TopLevel({0, 0, 10, 10}, WS_POPUP);
    int depth = 0;
    bool done = false;
    std::vector<std::string> seen;
    log.SetBehaviour([&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (msg < WM_APP || msg > WM_APP + 10) {
            return std::nullopt;
        }
        // Each entry is the offset from WM_APP, then "@" and the loop depth on arrival, so WM_APP
        // + 2 inside the nested loop gives "2@1".
        seen.push_back(MessageName(msg).substr(0, 0) + std::to_string(msg - WM_APP) + "@" +
                       std::to_string(depth));
        if (msg == WM_APP) {
            ++depth;
            // The first part of the test leaves this true; without the reset the second part would
            // skip the nested loop.
            done = false;
            MSG m{};
            while (!done) {
                BOOL r = GetMessageW(&m, nullptr, 0, 0);
                // GetMessageW has consumed the quit by now, so it is posted again with the same
                // exit code for the outer loop to see.
                if (r == 0) {
                    PostQuitMessage(static_cast<int>(m.wParam));
                    break;
                }
                DispatchMessageW(&m);
            }
            --depth;
        } else if (msg == WM_APP + 1) {
            done = true;
        }
        return 0;
    });
    PostMessageW(hwnd, WM_APP, 0, 0);
    PostMessageW(hwnd, WM_APP + 2, 0, 0);
    PostMessageW(hwnd, WM_APP + 1, 0, 0);
    PostMessageW(hwnd, WM_APP + 3, 0, 0);
    // The first message opens the nested loop, which takes 2 and then 1. Message 1 ends that loop,
    // so 3 is left for the outer one at depth 0.
    Pump();
    EXPECT_THAT(seen, ElementsAre("0@0", "2@1", "1@1", "3@0"));

    // A quit inside the nested loop ends it and still reaches the outer loop.
    seen.clear();
    PostMessageW(hwnd, WM_APP, 0, 0);
    MSG m{};
    // WM_APP is taken out before the quit is posted and dispatched after it, so the nested loop
    // meets the quit on its first retrieval.
    ASSERT_GT(GetMessageW(&m, nullptr, 0, 0), 0);
    PostQuitMessage(3);
    DispatchMessageW(&m);
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, 3u);
    EXPECT_EQ(depth, 0);
}

TEST_F(DisplayQueue, FiltersSelectByWindowAndRange) {
    HWND a = TopLevel({0, 0, 10, 10}, WS_POPUP);
    HWND child = Child(a, {0, 0, 5, 5}, 1);
    HWND b = TopLevel({0, 0, 10, 10}, WS_POPUP);
    PostMessageW(b, WM_APP, 0, 0);
    PostMessageW(child, WM_APP + 1, 0, 0);
    PostMessageW(nullptr, WM_APP + 2, 0, 0);
    PostMessageW(a, WM_USER, 0, 0);
    MSG msg{};
    // The window filter passes over the post to b, though it is the oldest, and the range excludes
    // WM_USER on a itself. That leaves the child's message.
    ASSERT_TRUE(PeekMessageW(&msg, a, WM_APP, WM_APP + 5, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 1)) << "the window filter takes its children";
    ASSERT_TRUE(PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP + 2)) << "(HWND)-1 takes thread messages only";
    // PM_NOREMOVE leaves the message queued, so the next peek still finds it and only the third
    // comes back empty.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_REMOVE));
    // The first post, to b, was never retrieved and is still queued here.
    DestroyWindow(b);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) << "a destroyed window's posts go with it";
    EXPECT_FALSE(PostMessageW(b, WM_APP, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

// A thread's voluntary context switches (each a sleep, so each a wake-up), and whether it sleeps now.
long long Wakeups(pid_t tid) {
    std::ifstream status("/proc/self/task/" + std::to_string(tid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // Matching at position 0 keeps out the nonvoluntary_ctxt_switches line, which contains the
        // same text. The prefix is 24 characters long, and stoll skips the white space before the
        // number.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) {
            return std::stoll(line.substr(24));
        }
    }
    // Reached when the thread is gone or the line is missing.
    return -1;
}
bool Sleeping(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The thread's name stands in parentheses and may itself contain spaces or brackets, so the
    // last one is sought. The state letter follows it after one space, and S means an
    // interruptible sleep.
    const auto close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// A thread asleep in GetMessage wakes once for a message posted to it from another thread: it does not run
// at once, find the poster still holding the queues' lock and sleep again until it lets it go. The two share
// one core, where the woken thread may take over from the poster as soon as it is woken.
TEST_F(DisplayQueue, APostWakesTheSleepingOwnerOnce) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    cpu_set_t was;
    ASSERT_EQ(sched_getaffinity(0, sizeof was, &was), 0);
    // Pinning comes before the worker is created, because a new thread inherits its creator's CPU
    // mask. The old mask is kept for the end of the test.
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<pid_t> ownerTid{0};
    std::atomic<int> handled{0};
    {
        WorkerWindow worker([&](HWND, UINT, WPARAM, LPARAM) -> LRESULT {
            // The kernel's thread id is what names the directories under /proc/self/task that the
            // helpers read.
            ownerTid = static_cast<pid_t>(syscall(SYS_gettid));
            ++handled;
            return 0;
        });
        auto postAndSettle = [&](int count) {
            ASSERT_TRUE(PostMessageW(worker.hwnd(), WM_APP, 0, 0));
            // The count is checked first, so ownerTid has been set before Sleeping uses it.
            // Waiting for the sleep makes sure the next post finds the owner asleep, and yielding
            // lets it run on the shared core.
            while (handled.load() < count || !Sleeping(ownerTid.load())) {
                std::this_thread::yield();
            }
        };
        // One post before measuring fills in ownerTid and keeps the worker's start-up out of the
        // count.
        postAndSettle(1);
        // The limit works out at 200 + 10 = 210 wake-ups; waking twice for each message would give
        // about 400.
        constexpr int kPosts = 200;
        const long long before = Wakeups(ownerTid);
        for (int i = 0; i < kPosts; ++i) {
            // One message was handled before the loop, so the post with i = 0 waits for a total of
            // 2.
            postAndSettle(i + 2);
        }
        const long long woke = Wakeups(ownerTid) - before;
        // A little room for the machine's own reasons to put a thread to sleep.
        EXPECT_LE(woke, kPosts + kPosts / 20) << woke << " wake-ups for " << kPosts << " messages";
    }
    // The inner scope has already joined the worker; this gives the test thread its former cores
    // back for later tests.
    sched_setaffinity(0, sizeof was, &was);
}

TEST_F(DisplayQueue, WaitsWakeForPostsFromOtherThreadsAndForHandles) {
    HWND hwnd = TopLevel({0, 0, 10, 10}, WS_POPUP);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::thread poster([hwnd] { PostMessageW(hwnd, WM_APP, 1, 0); });
    // With one handle, WAIT_OBJECT_0 stands for the event and WAIT_OBJECT_0 + 1 for input in the
    // queue. The post may land before or after the wait begins, and both must end it.
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
    poster.join();
    MSG msg{};
    // Takes the message away, so that the next waits are not ended by input.
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));

    std::thread setter([event] { SetEvent(event); });
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 10000, QS_ALLINPUT), WAIT_OBJECT_0);
    setter.join();
    // The event is manual-reset and would stay signalled, ending the next wait at once instead of
    // letting it time out.
    ResetEvent(event);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &event, FALSE, 20, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));

    std::thread late([hwnd] { PostMessageW(hwnd, WM_APP, 2, 0); });
    EXPECT_TRUE(WaitMessage());
    late.join();
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 2u);
    CloseHandle(event);
}

TEST_F(DisplayQueue, HooksSeeTheirMessagesInChainOrder) {
    HWND hwnd = TopLevel({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
    SetFocus(hwnd);
    Pump();
    static std::vector<std::string> calls;
    static HHOOK first = nullptr;
    static HHOOK second = nullptr;
    calls.clear();
    // This hook is tied to the current thread, while the second one passes 0 as its thread id;
    // both must see the message.
    first = SetWindowsHookExW(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            calls.push_back("first");
            auto* msg = reinterpret_cast<MSG*>(lParam);
            if (msg->message == WM_APP) {
                msg->wParam = 77; // a GetMessage hook may change the message
            }
            return CallNextHookEx(first, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    second = SetWindowsHookExW(
        WH_GETMESSAGE,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            calls.push_back("second");
            return CallNextHookEx(second, code, wParam, lParam);
        },
        nullptr, 0);
    PostMessageW(hwnd, WM_APP, 1, 0);
    MSG msg{};
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 77u);
    // The hook installed last runs first, and the other is reached only through its
    // CallNextHookEx. Without that call wParam would have stayed 1.
    EXPECT_THAT(calls, ElementsAre("second", "first"));
    UnhookWindowsHookEx(first);
    UnhookWindowsHookEx(second);
    EXPECT_FALSE(UnhookWindowsHookEx(second));

    static std::vector<UINT> sent;
    HHOOK callwnd = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            sent.push_back(reinterpret_cast<CWPSTRUCT*>(lParam)->message);
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    SendMessageW(hwnd, WM_USER + 3, 0, 0);
    PostMessageW(hwnd, WM_USER + 4, 0, 0);
    Pump();
    UnhookWindowsHookEx(callwnd);
    // Searched for rather than compared as a whole list, since other sent messages may pass
    // through the hook as well.
    EXPECT_NE(std::find(sent.begin(), sent.end(), WM_USER + 3u), sent.end());
    EXPECT_EQ(std::find(sent.begin(), sent.end(), WM_USER + 4u), sent.end())
        << "posted messages are not sent";

    // A nonzero result swallows the key, so Q never arrives as WM_KEYDOWN while W passes on down
    // the chain.
    HHOOK keyboard = SetWindowsHookExW(
        WH_KEYBOARD,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (code == HC_ACTION && wParam == 'Q') {
                return 1;
            }
            return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
    log.Clear();
    DisplayInjectKey('Q', 0, TRUE, FALSE);
    DisplayInjectKey('W', 0, TRUE, FALSE);
    Pump();
    UnhookWindowsHookEx(keyboard);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(log.Count(WM_KEYDOWN), 1);
    EXPECT_EQ(log.Of(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('W'));
    // The releases follow once the hook is gone, so that neither key is left held down.
    DisplayInjectKey('Q', 0, FALSE, FALSE);
    DisplayInjectKey('W', 0, FALSE, FALSE);
    Pump();

    // Answers 1 only for WM_APP under the dialog code. The same message with MSGF_MENU is
    // therefore let through, and after unhooking so is the dialog case.
    HHOOK filter = SetWindowsHookExW(
        WH_MSGFILTER,
        [](int code, WPARAM, LPARAM lParam) -> LRESULT {
            return code == MSGF_DIALOGBOX && reinterpret_cast<MSG*>(lParam)->message == WM_APP ? 1 : 0;
        },
        nullptr, GetCurrentThreadId());
    MSG probe{hwnd, WM_APP, 0, 0, 0, {}};
    EXPECT_TRUE(CallMsgFilterW(&probe, MSGF_DIALOGBOX));
    EXPECT_FALSE(CallMsgFilterW(&probe, MSGF_MENU));
    UnhookWindowsHookEx(filter);
    EXPECT_FALSE(CallMsgFilterW(&probe, MSGF_DIALOGBOX));
}

TEST_F(DisplayQueue, CbtHookCanPreventCreation) {
    // A nonzero answer to HCBT_CREATEWND refuses the window, so CreateWindowExW returns null.
    HHOOK hook = SetWindowsHookExW(
        WH_CBT, [](int code, WPARAM, LPARAM) -> LRESULT { return code == HCBT_CREATEWND ? 1 : 0; }, nullptr,
        GetCurrentThreadId());
    log.Clear();
    HWND hwnd = CreateWindowExW(0, Class(), u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Removed before the checks, as any window created while it is installed would be refused too.
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_TRUE(log.Entries().empty()) << "no message reached the window";
}

} // namespace
