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
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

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

void OnTerminationSignal(int signo) {
    {
        std::lock_guard lock(g_tellMutex);
        if (!g_closingTold.exchange(true)) {
            std::fprintf(stderr, "%s: closing\n", strsignal(signo));
        }
    }
    RequestProgramClose();
}

} // namespace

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
}

void ListenForOutsideCloseRequests(bool serviceTakesSigterm) {
    {
        std::lock_guard lock(g_listenMutex);
        g_signalWatcher = std::make_unique<TerminationSignalWatcher>(
            std::initializer_list<int>{SIGINT, SIGHUP}, OnTerminationSignal);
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
