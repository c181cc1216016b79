#include "app/ProgramClose.h"

#include "platform/dialog/ModalLoops.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MenuApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"
#include "platform/kernel/Threads.h"
#include "platform/system/TerminationSignals.h"

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

std::atomic<bool> g_closeRequested{false};
std::atomic<DWORD> g_guiThread{0};
// The GUI thread's own.
HHOOK g_watchHook = nullptr;

std::mutex g_listenMutex;
std::unique_ptr<TerminationSignalWatcher> g_signalWatcher;

void WakeGuiThread(DWORD threadId) {
    if (threadId) {
        ::PostThreadMessageW(threadId, WM_NULL, 0, 0);
    }
}

// Ends the innermost modal state of the GUI thread: a menu, then the innermost modal dialog or box, whatever
// owns it (a box at the start comes before any main window). Each ended loop returns to the one beneath,
// which takes its turn at the next message: a wake-up makes sure there is one.
void CancelModalStates() {
    const bool menuEnded = ::EndMenu() != FALSE;
    if (EndInnermostModalLoop() || menuEnded) {
        WakeGuiThread(::GetCurrentThreadId());
    }
}

LRESULT CALLBACK WatchHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && wParam == PM_REMOVE && g_closeRequested) {
        CancelModalStates();
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// One line for the close, however many signals ask for it (Ctrl-C reaches the program and the script that
// started it, which then asks again with SIGTERM).
std::atomic<bool> g_closingTold{false};
// Orders the closing line and the lines of a start still under way (TellUnlessClosing).
std::mutex g_tellMutex;

// The forced end's state, and who writes the close's settings.
enum class SettingsWriter { kNone, kClose, kForcedEnd };
struct ForcedEnd {
    std::mutex mutex;
    std::condition_variable changed;
    SettingsWriter writer = SettingsWriter::kNone;
    bool written = false; // the close wrote the settings
    std::function<void()> keptWrite;
    bool enabled = false; // by the program's entry (or a test): a process that takes no signals ends by none
    bool armed = false;
    bool waitedOnce = false; // a close that wrote has had its one more period
    unsigned generation = 0; // a reset disarms the forced end armed before it
    std::chrono::milliseconds after = kForcedEndAfter;
    std::function<void(int)> end;
};

ForcedEnd& TheForcedEnd() {
    static ForcedEnd* forced = new ForcedEnd; // its thread may run while static destructors do
    return *forced;
}

// How many periods the forced end waits for a close that is writing: on a busy disk a close that writes is
// slow but not held, and a write cut short would lose what it was writing.
constexpr int kPeriodsForAWritingClose = 6;

// Ends the process by the signal, as it would have ended without being caught.
[[noreturn]] void EndBySignal(int signo) {
    std::signal(signo, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signo);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signo);
    _exit(128 + signo);
}

// False when the close is let go on for one more period: it has written the settings since the signal, so it
// is moving, only slowly (a busy machine), and what is left of it is the exit.
bool EndNow(int signo, unsigned generation, std::chrono::steady_clock::time_point signalled) {
    ForcedEnd& f = TheForcedEnd();
    std::function<void(int)> end;
    {
        std::unique_lock lock(f.mutex);
        if (generation != f.generation) {
            return true;
        }
        // A close that writes the settings now is let finish; one held in its writes is left to them, which
        // are whole or not made (a hive file is replaced in one step).
        if (f.changed.wait_for(lock, f.after * kPeriodsForAWritingClose,
                               [&] { return f.writer == SettingsWriter::kNone; })) {
            if (f.written && !f.waitedOnce) {
                f.waitedOnce = true;
                return false;
            }
            f.writer = SettingsWriter::kForcedEnd;
            if (!f.written && f.keptWrite) {
                const std::function<void()> write = f.keptWrite;
                lock.unlock();
                write();
                lock.lock();
            }
        }
        end = f.end;
    }
    {
        std::lock_guard lock(g_tellMutex);
        std::fprintf(stderr,
                     "doliva: the close had not ended %lld seconds after the signal (%s); the program ends "
                     "without it\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                                std::chrono::steady_clock::now() - signalled)
                                                .count()),
                     strsignal(signo));
    }
    if (end) {
        end(signo);
        return true;
    }
    EndBySignal(signo);
}

} // namespace

void ArmForcedEnd(int signo) {
    ForcedEnd& f = TheForcedEnd();
    std::lock_guard lock(f.mutex);
    if (!f.enabled || f.armed) {
        return;
    }
    f.armed = true;
    std::thread([signo, generation = f.generation, after = f.after, signalled = std::chrono::steady_clock::now()] {
        do {
            std::this_thread::sleep_for(after);
        } while (!EndNow(signo, generation, signalled));
    }).detach();
}

void CloseOnTerminationSignal(int signo) {
    {
        std::lock_guard lock(g_tellMutex);
        if (!g_closingTold.exchange(true)) {
            std::fprintf(stderr, "%s: closing\n", strsignal(signo));
        }
    }
    ArmForcedEnd(signo);
    RequestProgramClose();
}

void KeepSettingsForForcedEnd(std::function<void()> write) {
    ForcedEnd& f = TheForcedEnd();
    std::lock_guard lock(f.mutex);
    f.keptWrite = std::move(write);
}

CloseWrites::CloseWrites() {
    ForcedEnd& f = TheForcedEnd();
    std::unique_lock lock(f.mutex);
    f.changed.wait(lock, [&] { return f.writer == SettingsWriter::kNone; });
    f.writer = SettingsWriter::kClose;
}

CloseWrites::~CloseWrites() {
    ForcedEnd& f = TheForcedEnd();
    std::lock_guard lock(f.mutex);
    f.writer = SettingsWriter::kNone;
    f.written = f.written || m_wrote;
    f.changed.notify_all();
}

void SetForcedEndForTests(std::chrono::milliseconds after, std::function<void(int signo)> end) {
    ForcedEnd& f = TheForcedEnd();
    std::lock_guard lock(f.mutex);
    f.enabled = static_cast<bool>(end);
    f.after = end ? after : kForcedEndAfter;
    f.end = std::move(end);
}

void RequestProgramClose() {
    g_closeRequested = true;
    WakeGuiThread(g_guiThread.load());
}

bool ProgramCloseRequested() {
    return g_closeRequested;
}

void WatchForProgramClose() {
    const DWORD threadId = ::GetCurrentThreadId();
    if (!g_watchHook) {
        g_watchHook = ::SetWindowsHookExW(WH_GETMESSAGE, WatchHookProc, nullptr, threadId);
    }
    g_guiThread = threadId;
    // A request that came before the loop ran finds the loop now.
    if (g_closeRequested) {
        WakeGuiThread(threadId);
    }
}

void StopWatchingForProgramClose() {
    g_guiThread = 0;
    if (g_watchHook) {
        ::UnhookWindowsHookEx(g_watchHook);
        g_watchHook = nullptr;
    }
}

bool ProgramCloseWatched() {
    return g_guiThread.load() != 0;
}

BOOL CarryOutProgramClose(CWnd* mainWnd) {
    if (!g_closeRequested || !mainWnd || !mainWnd->GetSafeHwnd()) {
        return FALSE;
    }
    g_closeRequested = false;
    mainWnd->SendMessageW(WM_CLOSE);
    return TRUE;
}

bool TellUnlessClosing(const std::string& line) {
    std::lock_guard lock(g_tellMutex);
    if (g_closingTold || g_closeRequested) {
        return false;
    }
    std::fprintf(stderr, "%s\n", line.c_str());
    return true;
}

void ResetProgramCloseRequest() {
    g_closeRequested = false;
    g_closingTold = false;
    ForcedEnd& f = TheForcedEnd();
    std::lock_guard lock(f.mutex);
    f.writer = SettingsWriter::kNone;
    f.written = false;
    f.keptWrite = nullptr;
    f.enabled = false;
    f.armed = false;
    f.waitedOnce = false;
    f.after = kForcedEndAfter;
    f.end = nullptr;
    ++f.generation;
    f.changed.notify_all();
}

void ListenForOutsideCloseRequests(bool serviceTakesSigterm) {
    {
        ForcedEnd& f = TheForcedEnd();
        std::lock_guard lock(f.mutex);
        f.enabled = true;
    }
    {
        std::lock_guard lock(g_listenMutex);
        g_signalWatcher = std::make_unique<TerminationSignalWatcher>(
            std::initializer_list<int>{SIGINT, SIGHUP}, CloseOnTerminationSignal);
        if (!serviceTakesSigterm) {
            g_signalWatcher->Take(SIGTERM);
        }
    }
    // Nothing can be shown any more, so nobody could close the program: it saves and ends by itself.
    DisplaySetConnectionLostHandler(RequestProgramClose);
}

void TakeSigtermAsCloseRequest() {
    std::lock_guard lock(g_listenMutex);
    if (g_signalWatcher) {
        g_signalWatcher->Take(SIGTERM);
    }
}

void StopListeningForOutsideCloseRequests() {
    DisplaySetConnectionLostHandler({});
    std::lock_guard lock(g_listenMutex);
    g_signalWatcher.reset();
}
