// What the toolkit's SDI and MDI frames do with their messages beyond docking, each driven by messages on
// both frames: the toolbars' customise mode keeps the frame where it is, the workspace commands are answered,
// a command plug-in gets commands first, bitmap menus convert pop-ups, the menu feature goes before the
// window on closing, new system colours reach every toolbar, a dialog's idle time lays the frame out while
// the toolbars are customised, and the gradient caption stays clear of the default painting.
#include "platform/framework/FrameworkTestSupport.h"

#include "platform/display/DisplayBackend.h"
#include "platform/display/SystemColors.h"
#include "platform/framework/CMiniDockFrameWnd.h"
#include "platform/framework/CView.h"
#include "support/DrawingLog.h"
#include "toolkit/base/SECWndPlugIn.h"
#include "toolkit/captions/SECGradientCaption.h"
#include "toolkit/frames/SECFrameWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/SECMenuBarFeature.h"
#include "toolkit/menus/SECBmpMenuPlugIn.h"
#include "toolkit/menus/SECMenuBar.h"
#include "toolkit/toolbars/SECCustomToolBar.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

constexpr UINT ID_FRAME_COMMAND = 32900;
constexpr UINT ID_PLUGIN_COMMAND = 32901;

// Gets the frame's commands first: it takes ID_PLUGIN_COMMAND and says so.
class CommandPlugIn : public SECWndPlugIn {
    DECLARE_DYNCREATE(CommandPlugIn)

public:
    void OnPlugInCommand() {
        ++m_nRuns;
        m_bHandled = TRUE;
    }
    int m_nRuns = 0;
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CommandPlugIn, SECWndPlugIn)
BEGIN_MESSAGE_MAP(CommandPlugIn, SECWndPlugIn)
ON_COMMAND(ID_PLUGIN_COMMAND, OnPlugInCommand)
END_MESSAGE_MAP()

// A plug-in that refuses to be made.
class RefusingPlugIn : public SECWndPlugIn {
    DECLARE_DYNCREATE(RefusingPlugIn)

public:
    BOOL InitPlugIn(LPCTSTR, LPCTSTR, DWORD, UINT) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(RefusingPlugIn, SECWndPlugIn)

// A toolbar that counts the system colour changes it hears of.
class ColourToolBar : public SECCustomToolBar {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        m_nColourChanges += message == WM_SYSCOLORCHANGE;
        return SECCustomToolBar::WindowProc(message, wParam, lParam);
    }
    int m_nColourChanges = 0;
};

// Each frame with a command of its own, and what it knew when its window went.
template <class Base>
class RecordingFrame : public Base {
public:
    int m_nFrameCommands = 0;
    bool* m_pFeatureGoneOnDestroy = nullptr;

protected:
    void OnFrameCommand() { ++m_nFrameCommands; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_DESTROY && m_pFeatureGoneOnDestroy) {
            *m_pFeatureGoneOnDestroy = this->GetMenuFeature() == nullptr;
        }
        return Base::WindowProc(message, wParam, lParam);
    }
};

class SdiFrame : public RecordingFrame<SECFrameWnd> {
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SdiFrame, RecordingFrame<SECFrameWnd>)
ON_COMMAND(ID_FRAME_COMMAND, OnFrameCommand)
ON_COMMAND(ID_PLUGIN_COMMAND, OnFrameCommand)
END_MESSAGE_MAP()

class MdiFrame : public RecordingFrame<SECMDIFrameWnd> {
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MdiFrame, RecordingFrame<SECMDIFrameWnd>)
ON_COMMAND(ID_FRAME_COMMAND, OnFrameCommand)
ON_COMMAND(ID_PLUGIN_COMMAND, OnFrameCommand)
END_MESSAGE_MAP()

template <class Frame>
class FrameMessagesTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override { Open(); }
    void TearDown() override {
        if (m_manager && m_frame) {
            m_frame->SetToolBarManager(nullptr);
        }
        m_manager.reset();
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
            m_app.m_pMainWnd = nullptr;
        }
        fwtest::FrameworkTest::TearDown();
    }
    // A new frame; `before` runs on it before its window is made.
    template <class Before>
    void Open(Before before) {
        m_frame = new Frame;
        before(*m_frame);
        ASSERT_TRUE(m_frame->Create(nullptr, u"Receiver", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)));
        m_app.m_pMainWnd = m_frame;
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
    }
    void Open() {
        Open([](Frame&) {});
    }
    void AttachManager() {
        m_manager = std::make_unique<SECToolBarManager>(m_frame);
        m_frame->SetToolBarManager(m_manager.get());
    }
    LRESULT HitTest(CPoint screen) {
        return m_frame->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    }
    // The caption's colour near its right end, left of the buttons (client coordinates: above the client),
    // drawn again first.
    COLORREF CaptionEnd() {
        m_frame->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        return CaptionEndNow();
    }
    // The same as it shows now.
    COLORREF CaptionEndNow() {
        const CRect caption = SECCaptionPainter::CaptionRectOf(m_frame);
        CRect window;
        m_frame->GetWindowRect(&window);
        CPoint pt(window.left + caption.right - 3, window.top + caption.CenterPoint().y);
        m_frame->ScreenToClient(&pt);
        return ::DisplayGetPixel(m_frame->m_hWnd, pt.x, pt.y);
    }

    CWinApp m_app{u"FrameMessagesTest"};
    Frame* m_frame = nullptr;
    std::unique_ptr<SECToolBarManager> m_manager;
};

using Frames = ::testing::Types<SdiFrame, MdiFrame>;
TYPED_TEST_SUITE(FrameMessagesTest, Frames);

// While the toolbars are customised the frame is neither moved, sized nor closed, and does not stay active;
// afterwards all is as before.
TYPED_TEST(FrameMessagesTest, CustomisingKeepsTheFrameWhereItIs) {
    this->AttachManager();
    CRect window;
    this->m_frame->GetWindowRect(&window);
    const CPoint onCaption(window.left + 60, window.top + 10);
    MSG close{this->m_frame->m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0, 0, {}};
    ASSERT_EQ(this->HitTest(onCaption), HTCAPTION);
    EXPECT_FALSE(this->m_frame->PreTranslateMessage(&close));

    this->m_manager->EnterCustomize();
    EXPECT_EQ(this->HitTest(onCaption), HTERROR);
    EXPECT_TRUE(this->m_frame->PreTranslateMessage(&close));
    this->m_frame->m_bStayActive = TRUE;
    this->m_frame->SendMessageW(WM_ENABLE, TRUE);
    EXPECT_FALSE(this->m_frame->m_bStayActive);
    this->m_frame->m_bStayActive = TRUE;
    this->m_frame->SendMessageW(WM_NCACTIVATE, TRUE);
    EXPECT_FALSE(this->m_frame->m_bStayActive);

    this->m_manager->ExitCustomize();
    EXPECT_EQ(this->HitTest(onCaption), HTCAPTION);
    EXPECT_FALSE(this->m_frame->PreTranslateMessage(&close));
}

TYPED_TEST(FrameMessagesTest, WorkspaceCommandsAreAnsweredWithoutEffect) {
    struct Case {
        UINT id;
        bool command;
        bool update;
    };
    const Case cases[] = {
        {ID_SEC_WORKSPACE_NEW, true, true},        {ID_SEC_WORKSPACE_OPEN, true, true},
        {ID_SEC_WORKSPACE_SAVE, true, true},       {ID_SEC_WORKSPACE_CLOSE, true, true},
        {ID_SEC_WORKSPACE_SAVEAS, true, true},     {ID_SEC_WORKSPACE_DELETE, true, true},
        {ID_SEC_WORKSPACE_FIRST, true, true},      {ID_SEC_WORKSPACE_FIRST + 1, true, false},
        {ID_SEC_WORKSPACE_LAST, true, false},      {ID_SEC_WORKSPACE_MANAGER, true, false},
        {ID_SEC_WORKSPACE_SAVE + 1, false, false}, {ID_SEC_WORKSPACE_MANAGER + 1, false, false},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(static_cast<bool>(this->m_frame->OnCmdMsg(k.id, CN_COMMAND, nullptr, nullptr)), k.command)
            << k.id;
        CTestCmdUI state;
        state.m_nID = k.id;
        EXPECT_EQ(static_cast<bool>(this->m_frame->OnCmdMsg(k.id, CN_UPDATE_COMMAND_UI, &state, nullptr)),
                  k.update)
            << k.id;
        EXPECT_TRUE(state.m_bEnabled) << "an update handler that does nothing leaves the item as it is";
    }
}

// The plug-in gets commands before the frame; what it leaves goes on to the frame. A frame inside without a
// plug-in of its own uses its top-level frame's.
TYPED_TEST(FrameMessagesTest, APlugInGetsTheCommandsFirst) {
    EXPECT_EQ(this->m_frame->CreatePlugIn(nullptr, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(this->m_frame->CreatePlugIn(nullptr, nullptr, RUNTIME_CLASS(RefusingPlugIn), 1), nullptr);
    EXPECT_EQ(this->m_frame->CreatePlugIn(nullptr, nullptr, RUNTIME_CLASS(CMiniDockFrameWnd), 1), nullptr)
        << "no plug-in";
    auto* plugIn = dynamic_cast<CommandPlugIn*>(
        this->m_frame->CreatePlugIn(u"", u"Commands", RUNTIME_CLASS(CommandPlugIn), 7));
    ASSERT_NE(plugIn, nullptr);
    EXPECT_TRUE(plugIn->IsAttached());
    EXPECT_EQ(plugIn->m_hWnd, this->m_frame->m_hWnd);

    this->m_frame->SendMessageW(WM_COMMAND, ID_PLUGIN_COMMAND);
    EXPECT_EQ(plugIn->m_nRuns, 1);
    EXPECT_EQ(this->m_frame->m_nFrameCommands, 0);
    EXPECT_FALSE(plugIn->m_bHandled) << "cleared for the next command";
    this->m_frame->SendMessageW(WM_COMMAND, ID_FRAME_COMMAND);
    EXPECT_EQ(this->m_frame->m_nFrameCommands, 1);

    auto* inner = new SECFrameWnd;
    ASSERT_TRUE(
        inner->Create(nullptr, u"Inner", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), this->m_frame, 0x100));
    inner->SendMessageW(WM_COMMAND, ID_PLUGIN_COMMAND);
    EXPECT_EQ(plugIn->m_nRuns, 2);
    inner->DestroyWindow();
}

// Bitmap menus: the plug-in made with the window shows the toolbar manager's images, and a pop-up the frame
// opens has its items converted after the frame's own command updates. Closing deletes it before the window
// goes.
TYPED_TEST(FrameMessagesTest, BitmapMenusConvertPopUpsAndGoFirstOnClosing) {
    this->m_app.m_pMainWnd->DestroyWindow();
    auto manager = std::make_unique<SECToolBarManager>(nullptr);
    this->Open([&](auto& frame) {
        frame.EnableBmpMenus();
        frame.SetToolBarManager(manager.get());
    });
    SECBmpMenuPlugIn* feature = this->m_frame->GetMenuFeature();
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->GetBitmapManager(), manager->GetBmpMgr());
    HMENU popup = ::CreatePopupMenu();
    ::AppendMenuW(popup, MF_STRING, ID_FRAME_COMMAND, u"&Survey");
    this->m_frame->SendMessageW(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoW(popup, 0, TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);

    this->m_frame->SetToolBarManager(nullptr);
    HWND window = this->m_frame->m_hWnd;
    bool featureGone = false;
    this->m_frame->m_pFeatureGoneOnDestroy = &featureGone;
    this->m_frame->SendMessageW(WM_CLOSE);
    this->m_app.m_pMainWnd = nullptr;
    this->m_frame = nullptr;
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(featureGone);
    ::DestroyMenu(popup);
}

// New system colours: the toolkit's colours follow, and every custom toolbar of the frame, docked or
// floating, hears of it once.
TYPED_TEST(FrameMessagesTest, NewSystemColoursReachEveryToolBarOnce) {
    this->m_frame->EnableDocking(CBRS_ALIGN_ANY);
    ColourToolBar docked;
    ColourToolBar floating;
    ASSERT_TRUE(
        docked.CreateToolBarEx(0, this->m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR, u"A"));
    ASSERT_TRUE(floating.CreateToolBarEx(0, this->m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                         AFX_IDW_TOOLBAR + 1, u"B"));
    for (ColourToolBar* bar : {&docked, &floating}) {
        bar->EnableDocking(CBRS_ALIGN_ANY);
        this->m_frame->DockControlBar(bar);
    }
    this->m_frame->FloatControlBar(&floating, CPoint(500, 500));
    ASSERT_TRUE(floating.IsFloating());
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const int index = COLOR_BTNFACE;
    const COLORREF changed = RGB(200, 190, 180);
    ::SetSysColors(1, &index, &changed);
    docked.m_nColourChanges = floating.m_nColourChanges = 0;
    this->m_frame->SendMessageW(WM_SYSCOLORCHANGE);
    EXPECT_EQ(SECGetToolkitMetrics().clrBtnFace, changed);
    EXPECT_EQ(docked.m_nColourChanges, 1);
    EXPECT_EQ(floating.m_nColourChanges, 1);
    ::SetSysColors(1, &index, &face);
    this->m_frame->SendMessageW(WM_SYSCOLORCHANGE);
    docked.DestroyWindow();
    floating.DestroyWindow();
}

// Without a toolbar to hear of them, new system colours reach the toolkit's own through the frame.
TYPED_TEST(FrameMessagesTest, NewSystemColoursReachTheToolkitThroughTheFrame) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const int index = COLOR_BTNFACE;
    const COLORREF changed = RGB(200, 190, 180);
    ::SetSysColors(1, &index, &changed);
    this->m_frame->SendMessageW(WM_SYSCOLORCHANGE);
    EXPECT_EQ(SECGetToolkitMetrics().clrBtnFace, changed);
    ::SetSysColors(1, &index, &face);
    this->m_frame->SendMessageW(WM_SYSCOLORCHANGE);
    EXPECT_EQ(SECGetToolkitMetrics().clrBtnFace, face);
}

// A dialog's idle time lays out a frame whose layout waits, while the toolbars are customised only.
TYPED_TEST(FrameMessagesTest, ADialogsIdleTimeLaysOutWhileCustomising) {
    this->AttachManager();
    for (bool customising : {false, true}) {
        customising ? this->m_manager->EnterCustomize() : this->m_manager->ExitCustomize();
        this->m_frame->DelayRecalcLayout(TRUE);
        this->m_frame->SendMessageW(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
        EXPECT_EQ((this->m_frame->m_nIdleFlags & CFrameWnd::idleLayout) == 0, customising);
        this->m_frame->DelayRecalcLayout(TRUE);
        this->m_frame->SendMessageW(WM_ENTERIDLE, MSGF_MENU, 0);
        EXPECT_NE(this->m_frame->m_nIdleFlags & CFrameWnd::idleLayout, 0u) << "a menu's idle time waits";
        this->m_frame->RecalcLayout();
    }
    this->m_manager->ExitCustomize();
}

// The gradient caption: drawn by the frame in the active state it is told (inactive for a disabled frame,
// active while the frame stays active), and the default painting of the frame, its activation and its text
// leaves it alone.
TYPED_TEST(FrameMessagesTest, TheGradientCaptionStaysClearOfTheDefaultPainting) {
    const COLORREF active = ::GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF inactive = ::GetSysColor(COLOR_INACTIVECAPTION);
    this->m_frame->SetActiveWindow();
    ASSERT_EQ(this->CaptionEnd(), active) << "the standard caption";
    EXPECT_FALSE(this->m_frame->EnableGradientCaption(TRUE, TRUE));
    fwtest::DrainQueue();
    this->m_frame->SendMessageW(WM_NCACTIVATE, TRUE);
    EXPECT_TRUE(this->m_frame->m_caption.m_bActive);
    // The gradient ends a step short of the active caption colour.
    const COLORREF end = this->CaptionEnd();
    EXPECT_NE(end, active);
    EXPECT_GE(GetBValue(end), GetBValue(active) - GetBValue(active) / 30 - 1);

    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        bool stay;
        bool disabled;
        bool active;
    };
    const Case cases[] = {
        {"deactivated", WM_NCACTIVATE, FALSE, false, false, false},
        {"activated", WM_NCACTIVATE, TRUE, false, false, true},
        {"staying active", WM_NCACTIVATE, FALSE, true, false, true},
        {"disabled", WM_NCACTIVATE, TRUE, false, true, false},
        {"frame painted", WM_NCPAINT, 1, false, false, true},
        {"new text", WM_SETTEXT, 0, false, false, true},
    };
    for (const Case& k : cases) {
        this->m_frame->SendMessageW(WM_NCACTIVATE, TRUE);
        this->m_frame->m_bStayActive = k.stay;
        this->m_frame->EnableWindow(!k.disabled);
        this->m_frame->SendMessageW(k.message, k.wParam,
                                    k.message == WM_SETTEXT ? LPARAM(u"Receiver - Log") : 0);
        EXPECT_EQ(static_cast<bool>(this->m_frame->m_caption.m_bActive), k.active) << k.what;
        CRect window;
        this->m_frame->GetWindowRect(&window);
        const CRect caption = SECCaptionPainter::CaptionRectOf(this->m_frame);
        CPoint pt(window.left + caption.right - 3, window.top + caption.CenterPoint().y);
        this->m_frame->ScreenToClient(&pt);
        const COLORREF now = ::DisplayGetPixel(this->m_frame->m_hWnd, pt.x, pt.y);
        if (k.active) {
            EXPECT_TRUE(now != active && now != inactive) << k.what << ": the gradient";
        } else {
            EXPECT_EQ(now, inactive) << k.what;
        }
        this->m_frame->EnableWindow(TRUE);
        this->m_frame->m_bStayActive = FALSE;
    }
    CString text;
    this->m_frame->GetWindowTextW(text);
    EXPECT_EQ(text, u"Receiver - Log");
    EXPECT_TRUE(this->m_frame->EnableGradientCaption(FALSE, TRUE));
    fwtest::DrainQueue();
    this->m_frame->SendMessageW(WM_NCACTIVATE, TRUE);
    EXPECT_EQ(this->CaptionEnd(), active) << "the standard caption again";
}

// With the gradient on, the default processing never paints over it: a region painted reaches it less the
// caption and a new text is kept without a caption drawn (the caption stays as the gradient left it); a
// region clear of the caption draws no caption; the caption is copied from its bitmap to its place in the
// window.
TYPED_TEST(FrameMessagesTest, TheDefaultProcessingNeverPaintsOverTheGradient) {
    auto* frame = this->m_frame;
    frame->SetActiveWindow();
    frame->EnableGradientCaption(TRUE, TRUE);
    fwtest::DrainQueue();
    frame->SendMessageW(WM_NCACTIVATE, TRUE);
    const COLORREF gradient = this->CaptionEnd();
    ASSERT_NE(gradient, ::GetSysColor(COLOR_ACTIVECAPTION));
    CRect window;
    frame->GetWindowRect(&window);
    const CRect caption = SECCaptionPainter::CaptionRectOf(frame);
    auto captionEndNow = [this] { return this->CaptionEndNow(); };
    SECCaptionPainter& painter = frame->m_caption;
    bool drawn = false;
    const std::function<void()> noCaption = [&] { drawn = true; };
    painter.OnNcPaint(frame, 1, noCaption);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(captionEndNow(), gradient) << "painted less the caption";
    drawn = false;
    painter.OnSetText(frame, reinterpret_cast<LPARAM>(u"Receiver - Other"), noCaption);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(captionEndNow(), gradient) << "the text kept, no caption painted";
    CRgn bottom;
    bottom.CreateRectRgn(window.left, window.bottom - 2, window.right, window.bottom);
    drawn = false;
    painter.OnNcPaint(frame, reinterpret_cast<WPARAM>(static_cast<HRGN>(bottom)), noCaption);
    EXPECT_FALSE(drawn);

    // Activation draws on the frame what one non-client paint draws: its default processing draws no caption.
    auto drawnOnFrame = [&](UINT message, WPARAM wParam) {
        testsupport::DrawingLog log;
        frame->SendMessageW(message, wParam);
        return log.OnWindow(frame->m_hWnd).size();
    };
    EXPECT_EQ(drawnOnFrame(WM_NCACTIVATE, TRUE), drawnOnFrame(WM_NCPAINT, 1));

    testsupport::DrawingLog log;
    frame->SendMessageW(WM_NCPAINT, 1);
    const std::string w = std::to_string(caption.Width()), h = std::to_string(caption.Height());
    EXPECT_TRUE(log.Has("BitBlt(" + std::to_string(caption.left) + "," + std::to_string(caption.top) + "," +
                        w + "," + h + ",0,0," + w + "," + h + "," + std::to_string(SRCCOPY) + ")"))
        << log.Dump();
}

// Switching the gradient on paints the frame's non-client area again, the MDI frame's at once, the SDI
// frame's when its posted paint arrives; and tells the frame it is inactive, which its activation corrects.
TYPED_TEST(FrameMessagesTest, SwitchingTheGradientRepaintsTheFrameAndTellsItItIsInactive) {
    auto* frame = this->m_frame;
    frame->SetActiveWindow();
    const COLORREF standard = this->CaptionEnd();
    EXPECT_FALSE(frame->EnableGradientCaption(TRUE, TRUE));
    const bool atOnce = std::is_base_of_v<SECMDIFrameWnd, TypeParam>;
    EXPECT_EQ(this->CaptionEndNow() != standard, atOnce);
    fwtest::DrainQueue();
    EXPECT_NE(this->CaptionEndNow(), standard);

    frame->SendMessageW(WM_NCACTIVATE, TRUE);
    ASSERT_TRUE(frame->m_caption.m_bActive);
    frame->m_bStayActive = FALSE; // as when another window has been activated
    EXPECT_TRUE(frame->EnableGradientCaption(TRUE, FALSE));
    fwtest::DrainQueue();
    EXPECT_FALSE(frame->m_caption.m_bActive);
}

// Menu-bar mode: the menu the window is made with shows on the toolkit's menu bar instead of the window, and
// the bar asks the frame for its pop-ups by id.
TEST(SdiFrameMenuBar, TheWindowsMenuShowsOnTheMenuBar) {
    CWinApp app(u"SdiFrameMenuBar");
    HMENU menu = ::CreateMenu();
    for (const char16_t* title : {u"&File", u"&View", u"&Help"}) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuW(popup, MF_STRING, ID_FRAME_COMMAND, u"&Survey");
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    auto* frame = new SdiFrame;
    frame->SetMenuBarMode();
    ASSERT_TRUE(
        frame->CreateEx(0, nullptr, u"Receiver", WS_OVERLAPPEDWINDOW, 40, 40, 600, 400, nullptr, menu));
    app.m_pMainWnd = frame;
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    SECMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(dynamic_cast<SECMenuBarFeature*>(frame->GetMenuFeature()), nullptr);
    EXPECT_EQ(bar->GetBtnCount(), 3);
    EXPECT_EQ(frame->GetDefaultMenu(), menu);
    EXPECT_EQ(frame->GetMenuForId(frame->m_nIDResource), menu);
    EXPECT_EQ(frame->GetMenuForId(frame->m_nIDResource + 1), nullptr);
    EXPECT_EQ(
        reinterpret_cast<HMENU>(frame->SendMessageW(SECGetMenuRequestMessage(), frame->m_nIDResource, 1)),
        ::GetSubMenu(menu, 1));
    EXPECT_EQ(frame->SendMessageW(SECGetMenuRequestMessage(), frame->m_nIDResource + 1, 1), 0);
    frame->DestroyWindow();
    fwtest::DrainQueue();
}

class MdiFrameMessagesTest : public FrameMessagesTest<MdiFrame> {
protected:
    // A document window that records the commands and help requests offered to it, taking ID_FRAME_COMMAND
    // and the help of `m_helpTaken` (0: none).
    class Child : public CMDIChildWnd {
    public:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == WM_COMMAND) {
                m_commands.push_back(LOWORD(wParam));
                if (LOWORD(wParam) == ID_FRAME_COMMAND) {
                    return 1;
                }
            }
            if (message == WM_COMMANDHELP) {
                m_help.push_back(lParam);
                return lParam != 0 && lParam == m_helpTaken;
            }
            return CMDIChildWnd::WindowProc(message, wParam, lParam);
        }
        std::vector<UINT> m_commands;
        std::vector<LPARAM> m_help;
        LPARAM m_helpTaken = 0;
    };
    Child* OpenChild() {
        auto* child = new Child;
        if (!child->Create(nullptr, u"Sky", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                           CFrameWnd::rectDefault, m_frame)) {
            return nullptr;
        }
        return child;
    }
};

class HelpApp : public CWinApp {
public:
    using CWinApp::CWinApp;
    void WinHelp(DWORD_PTR dwData, UINT nCmd) override { m_help.emplace_back(dwData, nCmd); }
    std::vector<std::pair<DWORD_PTR, UINT>> m_help;
};

// Commands go to the active document window first; the frame gets what it leaves.
TEST_F(MdiFrameMessagesTest, CommandsGoToTheActiveDocumentWindowFirst) {
    Child* child = OpenChild();
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(m_frame->MDIGetActive(), child);
    m_frame->SendMessageW(WM_COMMAND, ID_FRAME_COMMAND);
    EXPECT_EQ(child->m_commands, std::vector<UINT>{ID_FRAME_COMMAND});
    EXPECT_EQ(m_frame->m_nFrameCommands, 0);
    m_frame->SendMessageW(WM_COMMAND, ID_PLUGIN_COMMAND);
    EXPECT_EQ(child->m_commands.back(), ID_PLUGIN_COMMAND);
    EXPECT_EQ(m_frame->m_nFrameCommands, 1);
}

// Help: F1 on a menu item asks for the item's help; the active document window is asked first, then the
// application opens the help for what is left.
TEST_F(MdiFrameMessagesTest, HelpGoesToTheActiveDocumentWindowFirst) {
    m_app.m_pMainWnd->DestroyWindow();
    m_app.m_pMainWnd = nullptr;
    HelpApp app(u"MdiFrameHelp");
    Open();
    Child* child = OpenChild();
    ASSERT_NE(child, nullptr);
    m_frame->m_nIDTracking = ID_FRAME_COMMAND;
    m_frame->SendMessageW(WM_COMMANDHELP, 0, 0);
    const LPARAM context = static_cast<LPARAM>(HID_BASE_COMMAND + ID_FRAME_COMMAND);
    EXPECT_EQ(child->m_help, std::vector<LPARAM>{context});
    ASSERT_EQ(app.m_help.size(), 1u);
    EXPECT_EQ(app.m_help[0],
              std::make_pair(static_cast<DWORD_PTR>(context), static_cast<UINT>(HELP_CONTEXT)));
    child->m_helpTaken = 77;
    m_frame->SendMessageW(WM_COMMANDHELP, 0, 77);
    EXPECT_EQ(app.m_help.size(), 1u) << "the document window gave its help";
    m_frame->m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    EXPECT_EQ(m_frame->SendMessageW(WM_COMMANDHELP, 0, 0), 0) << "no context: nothing to show";
    m_frame->DestroyWindow();
    m_app.m_pMainWnd = app.m_pMainWnd = nullptr;
    m_frame = nullptr;
}

// With the gradient on, the active document window's caption follows the frame's.
TEST_F(MdiFrameMessagesTest, TheActiveDocumentWindowFollowsTheGradientCaptionsState) {
    Child* child = OpenChild();
    ASSERT_NE(child, nullptr);
    m_frame->EnableGradientCaption(TRUE, TRUE);
    fwtest::DrainQueue();
    auto childActive = [&] {
        child->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        return ::DisplayGetPixel(child->m_hWnd, 40, -8) == ::GetSysColor(COLOR_ACTIVECAPTION);
    };
    m_frame->SendMessageW(WM_NCACTIVATE, TRUE);
    EXPECT_TRUE(childActive());
    m_frame->m_bStayActive = FALSE; // as when another window has been activated
    m_frame->SendMessageW(WM_NCACTIVATE, FALSE);
    EXPECT_FALSE(childActive());
}

// The active document window's view hears of the frame's activation; a view that activates another window
// on the way hands the activation back.
class ActivationView : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) override {
        m_heard.emplace_back(nState, pFrameWnd);
        if (CWnd* steal = std::exchange(m_pSteal, nullptr)) {
            steal->SetActiveWindow();
        }
    }
    std::vector<std::pair<UINT, CFrameWnd*>> m_heard;
    CWnd* m_pSteal = nullptr;
};

TEST_F(MdiFrameMessagesTest, TheActiveViewHearsOfTheFramesActivation) {
    Child* child = OpenChild();
    ASSERT_NE(child, nullptr);
    auto* view = new ActivationView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), child,
                             AFX_IDW_PANE_FIRST));
    child->SetActiveView(view, FALSE);
    m_frame->SetActiveWindow();
    view->m_heard.clear();
    m_frame->SendMessageW(WM_ACTIVATE, WA_ACTIVE, 0);
    ASSERT_EQ(view->m_heard.size(), 1u);
    EXPECT_EQ(view->m_heard[0],
              std::make_pair(static_cast<UINT>(WA_ACTIVE), static_cast<CFrameWnd*>(m_frame)));

    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), u"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(0, 0, 100, 80), nullptr, 0));
    m_frame->SetActiveWindow();
    view->m_pSteal = &other;
    m_frame->SendMessageW(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(CWnd::GetActiveWindow(), m_frame) << "given back";
    EXPECT_FALSE(m_frame->m_bActivationGuard);
    other.DestroyWindow();
}

} // namespace
