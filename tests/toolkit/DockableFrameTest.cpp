// Dockable frames in a docking-aware MDI frame without children: numbered captions of frames showing one
// document, another showing frame taking over when the active one closes, and the frame bar's answer to a
// click while it floats; the caption's buttons.
#include "platform/framework/FrameworkTestSupport.h"

#include "platform/framework/CDocTemplate.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CMenu.h"
#include "platform/framework/CView.h"
#include "toolkit/frames/SECDocTemplateUtils.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECFrameBar.h"
#include "toolkit/frames/SECMDIChildWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/ScxButtonMsgFilter.h"
#include "toolkit/frames/SysCommandEx.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include "platform/display/DisplayBackend.h"

namespace {

class PaneView : public CView {
    DECLARE_DYNCREATE(PaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(PaneView, CView)

// Hears the extended system commands that reach a frame's filters unhandled.
class CommandRecorder : public SECMsgFilter {
public:
    explicit CommandRecorder(std::vector<UINT>& sent) : m_sent(sent) {}
    UINT ProcessMessage(UINT message, WPARAM wParam, LPARAM, LRESULT*) override {
        if (message == nsSysCommandEx::GetMessageId()) {
            m_sent.push_back(static_cast<UINT>(wParam & 0xFFF0));
        }
        return 0;
    }
    std::vector<UINT>& m_sent;
};

// A document that may bring its own menu bar.
class MenuDocument : public CDocument {
public:
    HMENU GetDefaultMenu() override { return m_hDefaultMenu; }
    HMENU m_hDefaultMenu = nullptr;
};

class DockableFrameTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_template = new CSingleDocTemplate(0, RUNTIME_CLASS(CDocument), RUNTIME_CLASS(SECDockableFrame),
                                            RUNTIME_CLASS(PaneView));
        m_app.AddDocTemplate(m_template);
        m_doc = new MenuDocument;
        m_doc->m_bAutoDelete = FALSE;
        m_doc->SetTitle(u"Notes");
        m_template->AddDocument(m_doc);
        m_frame = new SECMDIFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        m_app.m_pMainWnd = m_frame;
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_app.m_pMainWnd->DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        m_template->RemoveDocument(m_doc);
        delete m_doc;
        fwtest::FrameworkTest::TearDown();
    }
    // A frame with a view of the document in a new bar docked at the bottom.
    SECDockableFrame* AddPane(UINT nBarID) {
        auto* pane = new SECDockableFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(PaneView);
        context.m_pCurrentDoc = m_doc;
        if (!pane->CreateInBar(m_frame, 0, nBarID, &context)) {
            delete pane;
            return nullptr;
        }
        pane->InitialUpdateFrame(m_doc, TRUE);
        m_frame->DockControlBarEx(pane->GetHostBar(), {0, 0, 0}, AFX_IDW_DOCKBAR_BOTTOM, 0.5f, 120);
        return pane;
    }
    CString Caption(CWnd* wnd) {
        CString text;
        wnd->GetWindowTextW(text);
        return text;
    }

    CWinApp m_app{u"DockableFrameTest"};
    CSingleDocTemplate* m_template = nullptr;
    MenuDocument* m_doc = nullptr;
    SECMDIFrameWnd* m_frame = nullptr;
};

TEST_F(DockableFrameTest, FramesShowingOneDocumentAreNumberedAfterItsTitle) {
    SECDockableFrame* first = AddPane(0xE900);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(Caption(first).GetString()), u"Notes");
    SECDockableFrame* second = AddPane(0xE901);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::u16string(Caption(first).GetString()), u"Notes:1");
    EXPECT_EQ(std::u16string(Caption(second).GetString()), u"Notes:2");
    SECDocTemplateUtils utils;
    EXPECT_TRUE(utils.IsDockableFrameClass(first->GetRuntimeClass()));
    EXPECT_FALSE(utils.IsDockableFrameClass(RUNTIME_CLASS(SECFrameWnd)));
}

// With no MDI child showing, closing the active frame makes another showing one active; one whose bar is
// hidden does not count, and then nothing is active.
TEST_F(DockableFrameTest, ClosingTheActiveFrameHandsOnToAnotherShowingOne) {
    for (bool otherShows : {true, false}) {
        SECDockableFrame* closing = AddPane(0xE900);
        SECDockableFrame* other = AddPane(0xE901);
        ASSERT_TRUE(closing && other);
        m_frame->ShowControlBar(other->GetHostBar(), otherShows, FALSE);
        m_frame->SetActiveDockableFrame(closing);
        ASSERT_EQ(m_frame->GetActiveDockableFrame(), closing);
        closing->DestroyWindow();
        EXPECT_EQ(m_frame->GetActiveDockableFrame(), otherShows ? other : nullptr) << otherShows;
        other->DestroyWindow();
        EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    }
}

TEST_F(DockableFrameTest, AFloatingFrameBarClickedActivatesTheWindowThatOwnsItsFrame) {
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    CControlBar* bar = pane->GetHostBar();
    m_frame->FloatControlBarEx(bar, 300, 200);
    ASSERT_TRUE(bar->IsFloating());
    bar->GetParentFrame()->SetActiveWindow(); // the floating frame, owned by the main window
    ASSERT_NE(CWnd::GetActiveWindow(), bar->GetTopLevelParent());
    const LRESULT answer = bar->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(answer, MA_ACTIVATE);
    EXPECT_EQ(CWnd::GetActiveWindow(), bar->GetTopLevelParent());
    pane->DestroyWindow();
}

// Floating, the frame's own close box closes the frame (and with it its bar); the floating frame around it,
// which would only hide the bar, is not asked.
TEST_F(DockableFrameTest, AFloatingFramesCloseBoxClosesTheFrame) {
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    CControlBar* bar = pane->GetHostBar();
    m_frame->FloatControlBarEx(bar, 300, 200);
    ASSERT_TRUE(bar->IsFloating());
    bar->GetParentFrame()->RecalcLayout();
    const HWND paneWnd = pane->m_hWnd;
    CRect window;
    pane->GetWindowRect(&window);
    CPoint close(-1, -1);
    for (int x = window.right - 1; x > window.left && close.x < 0; --x) {
        for (int y = window.top; y < window.top + 30 && close.x < 0; ++y) {
            if (pane->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
                close = CPoint(x, y);
            }
        }
    }
    ASSERT_GE(close.x, 0) << "a close box on the frame";
    ::SetCursorPos(close.x, close.y);
    CPoint inClient = close;
    pane->ScreenToClient(&inClient);
    pane->PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(inClient.x, inClient.y));
    pane->SendMessageW(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(close.x, close.y));
    fwtest::DrainQueue();
    EXPECT_FALSE(::IsWindow(paneWnd));
}

// Docked, a frame's caption and its borders alike drag its bar: let go over the documents' area, it floats.
TEST_F(DockableFrameTest, ADockedFrameIsDraggedByItsCaptionOrItsBorders) {
    for (const UINT hit : {UINT{HTCAPTION}, UINT{HTLEFT}, UINT{HTBOTTOMRIGHT}}) {
        SECDockableFrame* pane = AddPane(0xE900);
        ASSERT_NE(pane, nullptr);
        CControlBar* bar = pane->GetHostBar();
        m_frame->RecalcLayout();
        ASSERT_FALSE(bar->IsFloating()) << hit;
        CRect window;
        pane->GetWindowRect(&window);
        const CPoint grab = window.TopLeft() + CPoint(3, 3);
        CPoint drop(400, 200);
        m_frame->ClientToScreen(&drop);
        bar->ScreenToClient(&drop);
        bar->PostMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
        bar->PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
        pane->SendMessageW(WM_NCLBUTTONDOWN, hit, MAKELPARAM(grab.x, grab.y));
        EXPECT_TRUE(bar->IsFloating()) << hit;
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << hit;
        pane->DestroyWindow();
        fwtest::DrainQueue();
    }
}

// A frame's caption stands for its bar's: a double click floats the docked bar and docks it again, and while
// it floats a drag by the caption moves its floating frame.
TEST_F(DockableFrameTest, AFramesCaptionTogglesAndDragsItsBar) {
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    CControlBar* bar = pane->GetHostBar();
    m_frame->RecalcLayout();
    auto caption = [&] {
        CRect window;
        pane->GetWindowRect(&window);
        return window.TopLeft() + CPoint(20, 3);
    };
    CPoint at = caption();
    pane->SendMessageW(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(bar->IsFloating());

    // Away from the dock bars, over the documents' area.
    CPoint middle(300, 200);
    m_frame->ClientToScreen(&middle);
    bar->GetParentFrame()->SetWindowPos(nullptr, middle.x, middle.y, 0, 0,
                                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect before;
    bar->GetParentFrame()->GetWindowRect(&before);
    at = caption();
    CPoint drop = at + CPoint(40, 30);
    bar->ScreenToClient(&drop);
    bar->PostMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
    bar->PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
    pane->SendMessageW(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(at.x, at.y));
    ASSERT_TRUE(bar->IsFloating());
    CRect after;
    bar->GetParentFrame()->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft() - before.TopLeft(), CSize(40, 30));

    at = caption();
    pane->SendMessageW(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(at.x, at.y));
    EXPECT_FALSE(bar->IsFloating());
    pane->DestroyWindow();
}

// A docked frame's caption (no system menu, so no standard buttons): the window-mode button at its right
// end, in the tool window's sizes; a click on the mode button makes the frame active and gives the command
// instead of dragging the bar.
TEST_F(DockableFrameTest, TheModeButtonOnADockedFramesCaptionGivesItsCommand) {
    DisplayUseTestClock(50000);
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    pane->ConfigureCaptionButtons(SEC_CAPTION_CFG_MODES);
    std::vector<UINT> sent;
    pane->m_filters.Root().AddChild(new CommandRecorder(sent));
    pane->SendMessageW(WM_NCPAINT, 1, 0);
    auto* close = dynamic_cast<SECCaptionControlMsgFilter*>(pane->m_filters.Find(SEC_CAPTION_CLOSE));
    auto* mode =
        dynamic_cast<nsSysCommandEx::ScxButtonMsgFilter*>(pane->m_filters.Find(SEC_FILTER_MODE_BUTTON));
    ASSERT_TRUE(close && mode);
    EXPECT_EQ(mode->m_rect.Size(),
              CSize(::GetSystemMetrics(SM_CXSMSIZE) - 2, ::GetSystemMetrics(SM_CYSMSIZE) - 4));
    CRect window;
    pane->GetWindowRect(&window);
    CRect caption;
    mode->GetCaptionRect(caption);
    EXPECT_EQ(mode->m_rect.right, caption.right - 2);
    EXPECT_TRUE(close->m_rect.IsRectEmpty());

    const CPoint at = mode->m_rect.CenterPoint() + window.TopLeft();
    CRect barBefore;
    pane->GetHostBar()->GetWindowRect(&barBefore);
    DisplayInjectMouse(WM_LBUTTONDOWN, at);
    DisplayInjectMouse(WM_LBUTTONUP, at);
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), pane);
    EXPECT_EQ(sent, std::vector<UINT>{nsSysCommandEx::SCX_APPLYMODE});
    CRect barAfter;
    pane->GetHostBar()->GetWindowRect(&barAfter);
    EXPECT_EQ(barAfter, barBefore);
    EXPECT_FALSE(pane->GetHostBar()->IsFloating());
}

} // namespace

namespace {

// The active dockable frame stands in for the active child: the frame's title names its document, and its
// caption follows the application's activation.
TEST_F(DockableFrameTest, TheActiveFrameGivesTheTitleAndFollowsTheApplicationsActivation) {
    m_frame->ModifyStyle(0, FWS_ADDTOTITLE);
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    m_frame->SetActiveDockableFrame(pane);
    m_frame->OnUpdateFrameTitle(TRUE);
    EXPECT_EQ(std::u16string(Caption(m_frame).GetString()), u"Main - Notes");
    auto captionActive = [&] {
        fwtest::DrainQueue();
        pane->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        return ::DisplayGetPixel(pane->m_hWnd, 30, -6) == ::GetSysColor(COLOR_ACTIVECAPTION);
    };
    ASSERT_TRUE(captionActive());
    m_frame->SendMessageW(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(captionActive());
    m_frame->SendMessageW(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(captionActive());
}

// A click into a document window, or its activation as a child, ends the frame's activation: one active
// caption, the document's.
TEST_F(DockableFrameTest, ADocumentWindowClickedOrActivatedEndsTheFramesActivation) {
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    auto* document = new SECMDIChildWnd; // deletes itself with its window
    ASSERT_TRUE(document->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
    for (const UINT message : {UINT{WM_MOUSEACTIVATE}, UINT{WM_CHILDACTIVATE}}) {
        m_frame->SetActiveDockableFrame(pane);
        ASSERT_EQ(m_frame->GetActiveDockableFrame(), pane) << message;
        document->SendMessageW(message,
                               message == WM_MOUSEACTIVATE ? reinterpret_cast<WPARAM>(m_frame->m_hWnd) : 0,
                               message == WM_MOUSEACTIVATE ? MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN) : 0);
        EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr) << message;
        EXPECT_EQ(m_frame->MDIGetActive(), document) << message;
    }
    document->DestroyWindow();
}

} // namespace

// The main window's menu follows what is active: the active frame's own menu, the frame's default one again
// once its bar hides; the last document window closed hands on to a frame that shows.
// The frame's default menu (what a frame loaded from a resource has).
struct DefaultMenuOf : SECMDIFrameWnd {
    static constexpr HMENU CFrameWnd::*member = &DefaultMenuOf::m_hMenuDefault;
};

TEST_F(DockableFrameTest, TheMenuAndTheActiveFrameFollowWhatShows) {
    CMenu main;
    main.CreateMenu();
    main.AppendMenu(MF_STRING, 1, u"&File");
    ::SetMenu(m_frame->m_hWnd, main.m_hMenu);
    m_frame->*DefaultMenuOf::member = main.m_hMenu;
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    CMenu own;
    own.CreateMenu();
    own.AppendMenu(MF_STRING, 2, u"&Notes");
    pane->m_hMenu = own.m_hMenu;
    m_frame->SetActiveDockableFrame(pane);
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), own.m_hMenu);
    // A document with a menu of its own shows it over the frame's, while its frame is active.
    CMenu documents;
    documents.CreateMenu();
    documents.AppendMenu(MF_STRING, 3, u"&Document");
    m_doc->m_hDefaultMenu = documents.m_hMenu;
    m_frame->SetActiveDockableFrame(nullptr);
    m_frame->SetActiveDockableFrame(pane);
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), documents.m_hMenu);
    m_doc->m_hDefaultMenu = nullptr;
    m_frame->SetActiveDockableFrame(nullptr);
    m_frame->SetActiveDockableFrame(pane);
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), own.m_hMenu);
    m_frame->ShowControlBar(pane->GetHostBar(), FALSE, FALSE);
    fwtest::DrainQueue();
    ASSERT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), main.m_hMenu) << "the frame's own menu again";

    m_frame->ShowControlBar(pane->GetHostBar(), TRUE, FALSE);
    auto* document = new SECMDIChildWnd; // deletes itself with its window
    ASSERT_TRUE(document->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
    ASSERT_EQ(m_frame->MDIGetActive(), document);
    ASSERT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    document->DestroyWindow();
    fwtest::DrainQueue();
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), pane) << "the frame that shows takes over";
    pane->m_hMenu = nullptr;
    pane->DestroyWindow();
    ::SetMenu(m_frame->m_hWnd, nullptr);
    m_frame->*DefaultMenuOf::member = nullptr;
}

// While the main window's toolbars are customised a frame cannot be closed from its system menu: the command
// is swallowed before anything else sees it.
TEST_F(DockableFrameTest, CustomisingSwallowsTheFramesCloseCommand) {
    SECDockableFrame* pane = AddPane(0xE900);
    ASSERT_NE(pane, nullptr);
    SECToolBarManager manager(m_frame);
    m_frame->SetToolBarManager(&manager);
    MSG close{pane->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}};
    manager.m_bCustomizing = TRUE;
    EXPECT_TRUE(pane->PreTranslateMessage(&close));
    manager.m_bCustomizing = FALSE;
    EXPECT_FALSE(pane->PreTranslateMessage(&close));
    m_frame->SetToolBarManager(nullptr);
    pane->DestroyWindow();
}

namespace {

// The active frame that closes, or whose bar is hidden, stops being active at once: the main window's title
// names its document no more, nor do the commands go to it.
TEST_F(DockableFrameTest, TheActiveFrameClosedOrHiddenLeavesTheTitle) {
    m_frame->ModifyStyle(0, FWS_ADDTOTITLE);
    for (bool closed : {false, true}) {
        SECDockableFrame* pane = AddPane(0xE900);
        ASSERT_NE(pane, nullptr);
        m_frame->SetActiveDockableFrame(pane);
        ASSERT_EQ(std::u16string(Caption(m_frame).GetString()), u"Main - Notes");
        if (closed) {
            pane->DestroyWindow();
        } else {
            m_frame->ShowControlBar(pane->GetHostBar(), FALSE, FALSE);
            fwtest::DrainQueue();
        }
        EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr) << closed;
        EXPECT_EQ(std::u16string(Caption(m_frame).GetString()), u"Main") << closed;
        if (!closed) {
            pane->DestroyWindow();
        }
    }
}

} // namespace
