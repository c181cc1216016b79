// Closing the program while it waits on a receiver that never answers: during the receiver search, during
// the port dialog's apply (the rate change told to the receiver before the port changes) and during a
// firmware upload that waits for the boot loader. Each wait lets the window's messages through; a close that
// comes meanwhile, as the frame's close (the user's) or as a request from another thread (a termination
// signal), ends the wait at once and closes the program when the wait has returned, without a message box
// and without touching the windows it destroyed (the sanitizers of this build would see that).
#include "ShellTestSupport.h"

#include "app/ProgramClose.h"
#include "app/ViewCommands.h"
#include "dialogs/CGpsRxUpld.h"
#include "platform/commdlg/CommDlg.h"
#include "platform/display/WindowApi.h"
#include "platform/serial/FakeSerialPort.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/GpsPortControl.h"
#include "receiver/ReceiverState.h"
#include "support/RecordedBoxes.h"
#include "support/ScopedEnvironment.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace shelltest;

namespace {

using Clock = std::chrono::steady_clock;

enum class Wait { Search, PortDialogApply, FirmwareUpload };
enum class Closer { Frame, Outside };

struct CloseCase {
    const char* name;
    Wait wait;
    Closer closer;
};

// What the test's hook and timer see of the program's dialogs, and what they have done.
struct Scene {
    Wait wait = Wait::Search;
    Closer closer = Closer::Frame;
    CPex32View* view = nullptr;
    HWND frame = nullptr;
    std::u16string firmwareFile;
    HWND portDialog = nullptr;
    HWND uploadDialog = nullptr;
    HWND fileDialog = nullptr;
    bool portDialogGone = false;
    bool fileDialogGone = false;
    bool uploadStarted = false;
    bool fileChosen = false;
    bool closed = false; // the close was asked for
    Clock::time_point closedAt{};
    // When the close was carried out (the wait over): the frame's WM_CLOSE sent by the application's loop,
    // or its destruction.
    Clock::time_point carriedOutAt{};
    std::thread requester;
};

Scene* g_scene = nullptr;

// Dialogs are known by a control of theirs when they start, and noted when they go.
LRESULT CALLBACK WatchDialogs(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && g_scene) {
        Scene& s = *g_scene;
        if (call->message == WM_INITDIALOG) {
            if (::GetDlgItem(call->hwnd, 1158)) { // "Probe for Serial Ports"
                s.portDialog = call->hwnd;
                ::PostMessageW(call->hwnd, WM_COMMAND, IDOK, 0);
            } else if (::GetDlgItem(call->hwnd, CGpsRxUpld::kProcessorUploadId)) {
                s.uploadDialog = call->hwnd;
            } else if (::GetDlgItem(call->hwnd, edt1)) {
                s.fileDialog = call->hwnd;
            }
        } else if (call->message == WM_CLOSE && call->hwnd == s.frame && s.closed) {
            s.carriedOutAt = Clock::now();
        } else if (call->message == WM_DESTROY) {
            // A close posted while no loop runs within another is carried out at once.
            if (call->hwnd == s.frame && s.closed && s.carriedOutAt == Clock::time_point{}) {
                s.carriedOutAt = Clock::now();
            }
            s.portDialogGone = s.portDialogGone || call->hwnd == s.portDialog;
            s.fileDialogGone = s.fileDialogGone || call->hwnd == s.fileDialog;
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Whether the program is inside the case's wait now (the timer's own dispatch counts one level).
bool InsideTheWait(const Scene& s) {
    switch (s.wait) {
    case Wait::Search:
        return s.view->IsInitialising();
    case Wait::PortDialogApply:
        // Its set-up waits beside the message loop, as the start's does.
        return s.portDialogGone && s.view->IsInitialising();
    case Wait::FirmwareUpload:
        return s.fileDialogGone && ::DisplayMessageNesting() >= 3;
    }
    return false;
}

// Every 20 ms: drives the upload's dialogs, and asks for the close once inside the wait.
void CALLBACK Probe(HWND, UINT, UINT_PTR, DWORD) {
    Scene& s = *g_scene;
    if (s.uploadDialog && !s.uploadStarted) {
        s.uploadStarted = true;
        ::PostMessageW(s.uploadDialog, WM_COMMAND, CGpsRxUpld::kProcessorUploadId, 0);
    }
    if (s.fileDialog && !s.fileChosen) {
        s.fileChosen = true;
        ::SetDlgItemTextW(s.fileDialog, edt1, s.firmwareFile.c_str());
        ::PostMessageW(s.fileDialog, WM_COMMAND, IDOK, 0);
    }
    if (s.closed || !InsideTheWait(s)) {
        return;
    }
    s.closed = true;
    s.closedAt = Clock::now();
    if (s.closer == Closer::Frame) {
        ::PostMessageW(s.frame, WM_CLOSE, 0, 0); // the frame's close box
    } else {
        s.requester = std::thread([] { RequestProgramClose(); }); // as the termination signals do
    }
}

// Ends the loop when the close did not, so that a failing test ends.
void CALLBACK Fallback(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    RequestProgramClose();
}

class CloseDuringWaits : public ShellTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringWaits, EndsTheWaitAndClosesWithoutAWord) {
    const CloseCase& c = GetParam();
    const auto wire = doliva::serial::FakeSerialWire::Create(std::string("close-wait-") + c.name);
    ASSERT_NE(wire, nullptr);
    const testsupport::ScopedEnv port("DOLIVA_COM1", wire->Device());
    const testsupport::RecordedBoxes boxes;
    AppWriteProfileString(u"GPS Interface", u"Port", u"COM1");
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", c.wait == Wait::Search ? u"Search" : u"Motorola Binary");

    Scene scene;
    scene.wait = c.wait;
    scene.closer = c.closer;
    const std::filesystem::path hex = testsupport::ScratchDir() / "close-wait.hex";
    std::ofstream(hex) << ":00000001FF\n";
    scene.firmwareFile = Utf8ToUtf16(hex.string());
    g_scene = &scene;
    ASSERT_TRUE(StartProgram());
    scene.frame = m_frame->GetSafeHwnd();
    scene.view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(scene.view, nullptr);
    const std::filesystem::path document(Utf16ToUtf8(CPex32Doc::DocumentFilePath().str()));
    std::filesystem::remove(document);
    switch (c.wait) {
    case Wait::Search:
        break; // the first idle pass starts the receiver's search
    case Wait::PortDialogApply:
        g_firstIdle = 0;
        m_frame->PostMessageW(WM_COMMAND, kCmdSetGpsInterface);
        break;
    case Wait::FirmwareUpload:
        g_firstIdle = 0;
        // The firmware goes by the port: open, with nothing answering on it.
        ASSERT_TRUE(scene.view->PortControl().OpenGpsPort());
        g_receiverNotFound = TRUE; // the upload is offered when no receiver answers (one in its boot loader)
        m_frame->PostMessageW(WM_COMMAND, kCmdFirmwareUpload);
        break;
    }
    HHOOK hook = ::SetWindowsHookExW(WH_CALLWNDPROC, WatchDialogs, nullptr, ::GetCurrentThreadId());
    const UINT_PTR probe = ::SetTimer(nullptr, 0, 20, Probe);
    // Each wait would last ten seconds and more against the silent receiver.
    const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, Fallback);
    m_app->Run();
    m_closed = true; // the loop ended the application itself
    m_frame = nullptr;
    ::KillTimer(nullptr, fallback);
    ::KillTimer(nullptr, probe);
    ::UnhookWindowsHookEx(hook);
    if (scene.requester.joinable()) {
        scene.requester.join();
    }
    g_scene = nullptr;

    ASSERT_TRUE(scene.closed) << "the wait was never seen";
    EXPECT_FALSE(::IsWindow(scene.frame));
    // Up to the close carried out, not to the loop's end: what follows writes the document and the settings,
    // each synced to the disk, which a busy disk can hold up for seconds.
    ASSERT_NE(scene.carriedOutAt, Clock::time_point{}) << "the frame was never closed";
    EXPECT_LT(scene.carriedOutAt - scene.closedAt, std::chrono::seconds(4))
        << "the wait went on after the close";
    EXPECT_TRUE(boxes.texts.empty()) << Utf16ToUtf8(boxes.texts.front());
    EXPECT_TRUE(std::filesystem::exists(document)) << "closed as the Close command does: " << document;
}

INSTANTIATE_TEST_SUITE_P(
    Waits, CloseDuringWaits,
    ::testing::Values(CloseCase{"SearchFrame", Wait::Search, Closer::Frame},
                      CloseCase{"SearchOutside", Wait::Search, Closer::Outside},
                      CloseCase{"PortDialogApplyFrame", Wait::PortDialogApply, Closer::Frame},
                      CloseCase{"PortDialogApplyOutside", Wait::PortDialogApply, Closer::Outside},
                      CloseCase{"FirmwareUploadFrame", Wait::FirmwareUpload, Closer::Frame},
                      CloseCase{"FirmwareUploadOutside", Wait::FirmwareUpload, Closer::Outside}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

} // namespace
