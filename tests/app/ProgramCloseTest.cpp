// A close asked from outside the GUI thread (a termination signal, the service's stop, a lost display) is
// carried out by the program's own loop as the Close command: what is modal at the time is cancelled first.
#include "ShellTestSupport.h"

#include "app/ProgramClose.h"
#include "platform/dialog/Dialog.h"
#include "platform/dialog/MessageBoxDialog.h"
#include "platform/dialog/ModalLoops.h"
#include "platform/display/MessageBox.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxRes.h"
#include "platform/registry/Registry.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include <sys/inotify.h>
#include <unistd.h>

using namespace shelltest;

namespace {

std::atomic<int> g_dialogsShown{0};
std::atomic<bool> g_fallbackFired{false};

LRESULT CALLBACK CountDialogs(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && reinterpret_cast<const CWPSTRUCT*>(lParam)->message == WM_INITDIALOG) {
        ++g_dialogsShown;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Ends whatever still holds the loop when the close did not, so that a failing test ends.
void CALLBACK Fallback(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    g_fallbackFired = true;
    ::EndDialog(::GetActiveWindow(), IDCANCEL);
    ::PostMessageW(AfxGetApp()->m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

// The same for every loop up, however deep.
void CALLBACK EndEveryLoop(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    g_fallbackFired = true;
    while (EndInnermostModalLoop()) {
    }
    ::PostMessageW(AfxGetApp()->m_pMainWnd->GetSafeHwnd(), WM_CLOSE, 0, 0);
}

TEST_F(ShellTest, ACloseRequestedWhileADialogIsOpenCancelsItAndClosesAsTheCloseCommand) {
    ASSERT_TRUE(StartProgram());
    const std::filesystem::path document(Utf16ToUtf8(CPex32Doc::DocumentFilePath().str()));
    std::filesystem::remove(document);
    const HWND frame = m_frame->GetSafeHwnd();
    g_dialogsShown = 0;
    g_fallbackFired = false;
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CountDialogs, nullptr, ::GetCurrentThreadId());
    const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, Fallback);

    // The About box comes up; another thread asks for the close while it is up.
    m_frame->PostMessageW(WM_COMMAND, ID_APP_ABOUT);
    std::thread requester([] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!g_dialogsShown && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        RequestProgramClose();
    });
    m_app->Run();
    requester.join();
    m_closed = true; // the loop ended the application itself
    m_frame = nullptr;
    ::KillTimer(nullptr, fallback);
    ::UnhookWindowsHookEx(hook);

    EXPECT_EQ(g_dialogsShown.load(), 1);
    EXPECT_FALSE(g_fallbackFired) << "the dialog was not cancelled";
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_FALSE(ProgramCloseRequested());
    EXPECT_TRUE(std::filesystem::exists(document)) << document;
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Sound", -1), 1);
    EXPECT_FALSE(m_app->GetProfileString(u"Window size", u"Rect", u"").IsEmpty());
}

// Every modal loop up goes, however it is owned: a box with no owner (as the start's, shown before the frame
// exists) and a box over a dialog (two loops, one within the other). Each box is the layer's own modal box,
// as on a display.
class CloseWithLoopsUp : public ShellTest {
protected:
    // Opens `command`'s dialog (none for 0), then a box from a timer within whatever loop runs then; asks for
    // the close once `dialogs` dialogs and boxes are up, and runs the program's loop to its end.
    void CloseWhileUp(UINT command, int dialogs) {
        const MessageBoxResponder previous = DisplaySetMessageBoxResponder(&DisplayRunMessageBoxDialog);
        ASSERT_TRUE(StartProgram());
        g_firstIdle = 0; // no receiver search
        const HWND frame = m_frame->GetSafeHwnd();
        g_dialogsShown = 0;
        g_fallbackFired = false;
        HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, CountDialogs, nullptr, ::GetCurrentThreadId());
        const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, EndEveryLoop);
        if (command) {
            m_frame->PostMessageW(WM_COMMAND, command);
        }
        ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::MessageBoxW(g_dialogsShown ? ::GetActiveWindow() : nullptr, u"Up when the close comes",
                          u"Doliva", MB_OK);
        });
        std::thread requester([dialogs] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (g_dialogsShown < dialogs && std::chrono::steady_clock::now() < end) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            RequestProgramClose();
        });
        m_app->Run();
        requester.join();
        m_closed = true;
        m_frame = nullptr;
        ::KillTimer(nullptr, fallback);
        ::UnhookWindowsHookEx(hook);
        DisplaySetMessageBoxResponder(previous);

        EXPECT_EQ(g_dialogsShown.load(), dialogs);
        EXPECT_FALSE(g_fallbackFired) << "a loop was left running";
        EXPECT_FALSE(::IsWindow(frame));
        EXPECT_FALSE(ProgramCloseRequested());
    }
};

TEST_F(CloseWithLoopsUp, ABoxWithNoOwner) {
    CloseWhileUp(0, 1);
}

TEST_F(CloseWithLoopsUp, ABoxOverADialog) {
    CloseWhileUp(ID_APP_ABOUT, 2);
}

// A box that opens after the request's wake-up was taken by a loop with nothing modal to end is ended too:
// it does not wait for input to look at the request (its own opening gives its loop messages to take).
TEST_F(CloseWithLoopsUp, ABoxOpenedOnceTheRequestsWakeUpIsTaken) {
    const MessageBoxResponder previous = DisplaySetMessageBoxResponder(&DisplayRunMessageBoxDialog);
    ASSERT_TRUE(StartProgram());
    g_firstIdle = 0; // no receiver search
    g_fallbackFired = false;
    const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, EndEveryLoop);
    RequestProgramClose();
    MSG msg{};
    while (::PeekMessageW(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE)) { // the thread's own messages
    }
    ::MessageBoxW(nullptr, u"Opened after the request", u"Doliva", MB_OK);
    EXPECT_FALSE(g_fallbackFired) << "the box waited";
    m_app->Run();
    m_closed = true;
    m_frame = nullptr;
    ::KillTimer(nullptr, fallback);
    DisplaySetMessageBoxResponder(previous);
    EXPECT_FALSE(ProgramCloseRequested());
}

// A request that comes before the loop runs (the program is still starting) waits for the loop.
TEST_F(ShellTest, ACloseRequestedDuringTheStartIsCarriedOutByTheFirstIdlePass) {
    RequestProgramClose();
    ASSERT_TRUE(StartProgram());
    const HWND frame = m_frame->GetSafeHwnd();
    EXPECT_TRUE(::IsWindow(frame));
    m_app->Run();
    m_closed = true;
    m_frame = nullptr;
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Clock Display Mode Enum", -1), 0);
}

// A close asked for while the start's port error is up (fresh settings name no port; a termination signal
// comes): the box goes and the program closes. The retries were said before the box came up (the window
// shows the port's state beside it), once, and nothing is said after the box.
TEST_F(ShellTest, ACloseRequestedWhileThePortErrorIsUpLeavesTheRetriesUntold) {
    std::vector<std::u16string> boxes;
    const MessageBoxResponder previous = DisplaySetMessageBoxResponder(
        [&boxes](HWND, const std::u16string&, const std::u16string& text, UINT type) {
            boxes.push_back(text);
            RequestProgramClose();
            return DisplayDefaultMessageBoxAnswer(type);
        });
    ASSERT_TRUE(StartProgram());
    const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, Fallback);
    testing::internal::CaptureStderr();
    m_app->Run();
    const std::string told = testing::internal::GetCapturedStderr();
    m_closed = true;
    m_frame = nullptr;
    ::KillTimer(nullptr, fallback);
    DisplaySetMessageBoxResponder(previous);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes.front().find(u"while opening GPS port"), std::u16string::npos)
        << Utf16ToUtf8(boxes.front());
    const size_t retries = told.find("tried again");
    EXPECT_NE(retries, std::string::npos) << told;
    EXPECT_EQ(told.find('\n', retries), told.size() - 1) << "said after the box: " << told;
}

// The close saves some fifty settings as the frame, the view and its dialogs go: the settings file is
// replaced once for them all, not once (each synced to the disk) per setting, which made the close take
// seconds on a busy disk.
TEST_F(ShellTest, TheCloseReplacesTheSettingsFileOnce) {
    ASSERT_TRUE(StartProgram());
    g_firstIdle = 0;  // no receiver search
    m_app->OnIdle(0); // the start's own held writes go to the file (a start that changes nothing writes none)
    const std::filesystem::path hive = doliva::registry::UserHivePath();
    ASSERT_TRUE(std::filesystem::is_directory(hive.parent_path())) << hive;
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, hive.parent_path().c_str(), IN_MOVED_TO), 0);
    m_frame->SendMessageW(WM_CLOSE);
    m_closed = true;
    m_frame = nullptr;
    int replaced = 0;
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            replaced += event->len > 0 && hive.filename() == event->name ? 1 : 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    close(watch);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Clock Display Mode Enum", -1), 0);
    EXPECT_FALSE(m_app->GetProfileString(u"Window size", u"Rect", u"").IsEmpty());
}

} // namespace
