/*
 * Runs an application from AfxWinMain through start-up, message loop, idle passes and exit, and
 * tests what the loop does with nested pumping and with exceptions from handlers. The first test's
 * application, frame and view write to one shared log, whose order is the result being checked.
 * There InitInstance posts a message that the frame must take before dispatch, and OnIdle later
 * posts the exit command that ends the loop. The other tests build small windows whose handlers
 * pump or throw, and watch what the application records or shows.
 */
#include "FrameworkTestSupport.h"

#include "platform/display/MessageBox.h"

#include <string>
#include <vector>

using namespace fwtest;

namespace {

#define IDR_LOOP 500
#define WM_LOOP_EATEN (WM_APP + 7)

// Shared by the application, frame and view, which the framework creates itself. It outlives a
// single test, so a test that compares it must clear it first.
std::vector<std::string> g_loop;

class LoopDoc : public CDocument {
    DECLARE_DYNCREATE(LoopDoc)
};
IMPLEMENT_DYNCREATE(LoopDoc, CDocument)

class LoopView : public CView {
    DECLARE_DYNCREATE(LoopView)

public:
    void OnDraw(CDC*) override {}
    // Not expected to run. If the frame failed to stop the message, this entry would land in the
    // log and break the comparison.
    LRESULT OnEaten(WPARAM, LPARAM) {
        g_loop.push_back("view got the eaten message");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(LoopView, CView)
BEGIN_MESSAGE_MAP(LoopView, CView)
ON_MESSAGE(WM_LOOP_EATEN, OnEaten)
END_MESSAGE_MAP()

// Takes one message before it is dispatched, as accelerators and dialog navigation do.
class LoopFrame : public CFrameWnd {
    DECLARE_DYNCREATE(LoopFrame)

public:
    // The message is addressed to the view, and the frame sees it because the pump offers a
    // message to the target's parents before dispatching it. Returning TRUE ends its way there.
    // The log also notes whether the target was the active view.
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message == WM_LOOP_EATEN) {
            g_loop.push_back(
                std::string("frame pretranslated, from ") +
                (CWnd::FromHandlePermanent(pMsg->hwnd) == GetActiveView() ? "view" : "elsewhere"));
            return TRUE;
        }
        return CFrameWnd::PreTranslateMessage(pMsg);
    }
};
IMPLEMENT_DYNCREATE(LoopFrame, CFrameWnd)

class LoopApp : public CWinApp {
public:
    LoopApp() : CWinApp(u"Loop") {}
    BOOL InitInstance() override {
        AddDocTemplate(new CSingleDocTemplate(IDR_LOOP, RUNTIME_CLASS(LoopDoc), RUNTIME_CLASS(LoopFrame),
                                              RUNTIME_CLASS(LoopView)));
        CCommandLineInfo info;
        // The test passes no arguments, so the command stays at its default, a new document, and
        // ProcessShellCommand creates the document, frame and view used below.
        ParseCommandLine(info);
        if (!ProcessShellCommand(info)) {
            return FALSE;
        }
        g_loop.push_back("initialised");
        CView* view = static_cast<CFrameWnd*>(m_pMainWnd)->GetActiveView();
        // Posted and not sent: a sent message goes straight to the window procedure and would
        // never pass through PreTranslateMessage.
        view->PostMessageW(WM_LOOP_EATEN);
        return TRUE;
    }
    BOOL OnIdle(LONG count) override {
        // Keeps the first eight counts only, since the number of idle passes depends on how
        // messages arrive.
        if (idles.size() < 8) {
            idles.push_back(count);
        }
        // Waits for the second pass, so counts 0 and 1 are both recorded before the exit starts.
        // The count begins again at 0 after further messages, so without exitPosted the command
        // could be posted twice.
        if (count == 1 && m_pMainWnd && !exitPosted) {
            // Leave through the menu command, as a user would.
            m_pMainWnd->PostMessageW(WM_COMMAND, ID_APP_EXIT);
            exitPosted = true;
        }
        return CWinApp::OnIdle(count);
    }
    int ExitInstance() override {
        g_loop.push_back(std::string("exit, main window ") + (m_pMainWnd ? "left" : "gone"));
        // The added 100 marks the value: a normal quit gives 0, so AfxWinMain returns 100 only if
        // it hands on what ExitInstance returned.
        return CWinApp::ExitInstance() + 100;
    }
    std::vector<LONG> idles;
    bool exitPosted = false;
};

using RunLoopTest = FrameworkTest;

TEST_F(RunLoopTest, WinMainRunsTheLoopWithIdlePassesUntilTheMainFrameCloses) {
    g_loop.clear();
    // Must exist before AfxWinMain is called, which takes no application argument and finds the
    // object by itself.
    LoopApp app;
    char arg0[] = "loop";
    char* argv[] = {arg0};
    EXPECT_EQ(AfxWinMain(1, argv), 100);
    std::vector<std::string> expected = {"initialised", "frame pretranslated, from view",
                                         "exit, main window gone"};
    EXPECT_EQ(g_loop, expected);
    ASSERT_GE(app.idles.size(), 2u);
    EXPECT_EQ(app.idles[0], 0);
    EXPECT_EQ(app.idles[1], 1);
    EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

// Pumps another message while it handles its own, as a wait for a device does.
class PumpingWnd : public CWnd {
public:
    // Posts a second message and pumps it from inside the first, so the nested pump overwrites
    // whatever the thread notes as its current message.
    LRESULT OnWait(WPARAM, LPARAM) {
        PostMessageW(WM_USER + 11);
        AfxPumpMessage();
        return 0;
    }
    LRESULT OnInner(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PumpingWnd, CWnd)
ON_MESSAGE(WM_USER + 10, OnWait)
ON_MESSAGE(WM_USER + 11, OnInner)
END_MESSAGE_MAP()

// The loop judges whether idle passes follow by the message it took: a handler that pumped others beneath it
// (ending on a paint, say) must not leave it asleep with a close asked for meanwhile.
TEST_F(RunLoopTest, ThePumpedMessageIsTheOneTakenAfterAHandlerPumpedOthers) {
    CWinApp app(u"Loop");
    PumpingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    // Creating the window may leave messages queued. They have to go first, or PumpMessage below
    // would take one of them in place of WM_USER + 10.
    DrainQueue();
    wnd.PostMessageW(WM_USER + 10);
    ASSERT_TRUE(app.PumpMessage());
    // The outer pump took WM_USER + 10 and the nested one WM_USER + 11. The record has to be back
    // at the outer message once the handler has returned.
    EXPECT_EQ(app.m_msgCur.message, static_cast<UINT>(WM_USER + 10));
    wnd.DestroyWindow();
}

class ThrowingWnd : public CWnd {
public:
    bool failCreate = false;
    int OnCreate(LPCREATESTRUCT cs) {
        if (failCreate) {
            // Framework exceptions are thrown as pointers to heap objects, and the code that
            // catches them is the one to delete them.
            throw new CUserException;
        }
        return CWnd::OnCreate(cs);
    }
    LRESULT OnBoom(WPARAM, LPARAM) { throw new CNotSupportedException; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ThrowingWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_USER + 9, OnBoom)
END_MESSAGE_MAP()

TEST_F(RunLoopTest, ExceptionsFromHandlersAreReportedAndStopAtTheWindowProcedure) {
    CWinApp app(u"Loop");
    std::vector<std::u16string> boxes;
    // Message boxes go to this function instead of waiting for a user. It holds a reference to the
    // local boxes, so the previous responder must be put back before the test returns.
    MessageBoxResponder previous = DisplaySetMessageBoxResponder(
        [&boxes](HWND, const std::u16string&, const std::u16string& text, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    LPCTSTR cls = AfxRegisterWndClass(0);
    {
        ThrowingWnd failing;
        failing.failCreate = true;
        EXPECT_FALSE(failing.CreateEx(0, cls, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
        EXPECT_EQ(failing.m_hWnd, nullptr);
        EXPECT_TRUE(boxes.empty()); // the user exception was reported by whoever threw it
    }
    ThrowingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, cls, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    // The exception must not reach this call. The sender simply gets 0, and one message box
    // reports the error.
    EXPECT_EQ(::SendMessageW(wnd.m_hWnd, WM_USER + 9, 0, 0), 0);
    EXPECT_EQ(boxes.size(), 1u);
    DisplaySetMessageBoxResponder(previous);
}

} // namespace
