// The properties pane of the multiple-document docking application driven by messages: docked on the right
// beside the documents; one active caption shared with the documents; commands and F5 reaching it only while
// it is the active one; floated and docked back to the same place with its caption and borders dragging.
#include "DockAppMdi.h"
#include "DockAppTestSupport.h"
#include "DockAppIds.h"

#include "platform/display/DisplayBackend.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "platform/resources/Resources.h"
#include "toolkit/frames/SECFrameBar.h"
#include "toolkit/frames/SECMDIChildWnd.h"
#include "toolkit/frames/SysCommandEx.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dockapp {
namespace {

// The last caption state each window was told (WM_NCACTIVATE).
std::map<HWND, BOOL>* g_captions = nullptr;

LRESULT CALLBACK RecordCaption(int code, WPARAM wParam, LPARAM lParam) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code >= 0 && g_captions && msg->message == WM_NCACTIVATE) {
        (*g_captions)[msg->hwnd] = msg->wParam != 0;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

class DockAppPropertiesTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        DolivaInstallResourceHooks();
        m_app.WriteProfileInt(u"DockApp MDI Layout-Summary", u"Bars", 0);
        m_frame = OpenDockAppMdiFrame();
        ASSERT_NE(m_frame, nullptr);
        m_app.m_pMainWnd = m_frame;
        m_pane = m_frame->m_pProperties;
        ASSERT_NE(m_pane, nullptr);
        g_captions = &m_captions;
        m_hook = ::SetWindowsHookExW(WH_CALLWNDPROC, RecordCaption, nullptr, ::GetCurrentThreadId());
    }
    void TearDown() override {
        ::UnhookWindowsHookEx(m_hook);
        g_captions = nullptr;
        if (m_frame) {
            m_frame->DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        fwtest::FrameworkTest::TearDown();
    }
    CControlBar& Bar() { return *m_pane->GetHostBar(); }
    int Refreshes() { return PropertiesViewOf(m_pane)->m_nRefreshes; }
    bool CaptionActive(CWnd* wnd) { return m_captions.count(wnd->m_hWnd) && m_captions[wnd->m_hWnd]; }
    CPoint CaptionPoint() {
        CRect r;
        m_pane->GetWindowRect(&r);
        return r.TopLeft() + CPoint(30, 6);
    }

    CWinApp m_app{u"DockApp"};
    DockAppMdiFrame* m_frame = nullptr;
    SECDockableFrame* m_pane = nullptr;
    std::map<HWND, BOOL> m_captions;
    HHOOK m_hook = nullptr;
};

TEST_F(DockAppPropertiesTest, ThePaneDocksOnTheRightAndFillsItsBar) {
    EXPECT_EQ(Bar().m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_TRUE(Bar().IsKindOf(RUNTIME_CLASS(SECFrameBar)));
    CRect bar;
    Bar().GetClientRect(&bar);
    EXPECT_EQ(InParent(*m_pane), bar);
    EXPECT_EQ(InParent(Bar()).Width(), 180);
    // Its caption is the title from its resource, in a tool-window caption.
    CString title;
    m_pane->GetWindowTextW(title);
    EXPECT_EQ(std::u16string(title.GetString()), std::u16string(u"Properties"));
    EXPECT_TRUE(m_pane->GetExStyle() & WS_EX_TOOLWINDOW);
    CRect client;
    ::GetWindowRect(m_frame->m_hWndMDIClient, &client);
    CRect pane;
    Bar().GetWindowRect(&pane);
    EXPECT_LE(client.right, pane.left) << "the documents end where the pane starts";
}

TEST_F(DockAppPropertiesTest, ThePaneAndTheDocumentsShareOneActiveCaption) {
    DocumentFrame* document = m_frame->m_documents.back();
    ASSERT_EQ(m_frame->MDIGetActive(), document);
    m_pane->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                         MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), m_pane);
    EXPECT_EQ(m_frame->GetActiveFrame(), m_pane);
    EXPECT_TRUE(CaptionActive(m_pane));
    EXPECT_FALSE(CaptionActive(document)) << "the document's caption goes inactive";
    EXPECT_EQ(m_frame->MDIGetActive(), document) << "the document stays the client's active child";

    // A click into another document takes the active caption back.
    DocumentFrame* first = m_frame->m_documents.front();
    first->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    EXPECT_EQ(m_frame->MDIGetActive(), first);
    EXPECT_FALSE(CaptionActive(m_pane));
    EXPECT_TRUE(CaptionActive(first));

    // A click into the pane's view activates it too (the view tells its parent frame).
    PropertiesView* view = PropertiesViewOf(m_pane);
    m_pane->SendMessageW(WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(5, 5));
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), m_pane);
    EXPECT_FALSE(CaptionActive(first));
    EXPECT_EQ(CWnd::GetFocus(), view);
}

// The main window activated again (the user comes back from another program) while the pane holds the
// active caption: the document's caption stays inactive, also when it is drawn again.
TEST_F(DockAppPropertiesTest, ThePaneKeepsTheActiveCaptionWhenTheMainWindowIsActivatedAgain) {
    DocumentFrame* document = m_frame->m_documents.back();
    m_frame->SetActiveDockableFrame(m_pane);
    m_frame->SendMessageW(WM_NCACTIVATE, FALSE);
    m_frame->SendMessageW(WM_NCACTIVATE, TRUE);
    EXPECT_TRUE(CaptionActive(m_pane));
    EXPECT_FALSE(CaptionActive(document));
    document->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    CRect window;
    document->GetWindowRect(&window);
    document->ScreenToClient(&window);
    const int captionY = window.top + ::GetSystemMetrics(SM_CYFRAME) + 2;
    EXPECT_EQ(::DisplayGetPixel(document->m_hWnd, 20, captionY), ::GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(DockAppPropertiesTest, CommandsAndTheF5KeyReachThePaneOnlyWhileItIsActive) {
    m_frame->SendMessageW(WM_COMMAND, ID_DOCK_REFRESH);
    EXPECT_EQ(Refreshes(), 0) << "a document is the active frame";
    m_frame->SetActiveDockableFrame(m_pane);
    m_frame->SendMessageW(WM_COMMAND, ID_DOCK_REFRESH);
    EXPECT_EQ(Refreshes(), 1);
    // F5 pressed in the pane's view: the pane's accelerator sends Refresh through the main window.
    MSG key{};
    key.hwnd = PropertiesViewOf(m_pane)->m_hWnd;
    key.message = WM_KEYDOWN;
    key.wParam = VK_F5;
    EXPECT_TRUE(m_pane->PreTranslateMessage(&key));
    EXPECT_EQ(Refreshes(), 2);

    m_frame->DeactivateDockableFrame(TRUE);
    m_frame->SendMessageW(WM_COMMAND, ID_DOCK_REFRESH);
    EXPECT_EQ(Refreshes(), 2);
    EXPECT_TRUE(CaptionActive(m_frame->m_documents.back())) << "the document shows active again";
}

TEST_F(DockAppPropertiesTest, FloatedThePaneTakesTheCaptionAndDocksBackWhereItWas) {
    const CRect before = InParent(Bar());
    const DWORD dockedStyle = m_pane->GetStyle();
    // A double-click on the docked pane's caption floats its bar.
    const CPoint caption = CaptionPoint();
    m_pane->SendMessageW(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    ASSERT_TRUE(Bar().IsFloating());
    EXPECT_TRUE(m_pane->IsHostFloating());
    CFrameWnd* floating = Bar().GetParentFrame();
    ASSERT_NE(floating, m_frame);
    // The pane wears the main window's caption and borders; the floating frame around it has none.
    EXPECT_EQ(m_pane->GetStyle() & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
    EXPECT_EQ(floating->GetStyle() & (WS_CAPTION | WS_THICKFRAME), 0u);
    CRect outer;
    floating->GetWindowRect(&outer);
    CRect pane;
    m_pane->GetWindowRect(&pane);
    EXPECT_EQ(pane, outer) << "the pane covers its floating frame";

    // A double-click on the floating pane's caption docks it back.
    const CPoint floatingCaption = CaptionPoint();
    m_pane->SendMessageW(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(floatingCaption.x, floatingCaption.y));
    ASSERT_FALSE(Bar().IsFloating());
    m_frame->RecalcLayout();
    EXPECT_EQ(InParent(Bar()), before);
    EXPECT_EQ(m_pane->GetStyle(), dockedStyle);
}

// Its view is no document's that a template could move between window modes: the caption has no mode
// button and no right double click for them, and its mode menu shows the modes greyed with the one it is in
// checked, where a document's are there to choose.
TEST_F(DockAppPropertiesTest, ThePaneOffersNoWindowModeItCannotTakeOn) {
    ASSERT_FALSE(m_frame->m_documents.empty());
    CFrameWnd* document = m_frame->m_documents.front();
    for (const int filter : {SEC_FILTER_MODE_BUTTON, SEC_FILTER_CAPTION_DBLCLK}) {
        EXPECT_FALSE(m_pane->m_filters.IsEnabled(filter)) << filter;
        EXPECT_TRUE(dynamic_cast<SECMDIChildWnd*>(document)->m_filters.IsEnabled(filter)) << filter;
    }
    // Each item of the menu and its submenus: its state, by its place.
    std::function<void(HMENU, std::vector<UINT>&)> states = [&](HMENU menu, std::vector<UINT>& out) {
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            out.push_back(::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
            if (HMENU sub = ::GetSubMenu(menu, i)) {
                states(sub, out);
            }
        }
    };
    for (CFrameWnd* frame : {static_cast<CFrameWnd*>(m_pane), document}) {
        nsSysCommandEx::Record record;
        record.hWnd = frame->m_hWnd;
        nsSysCommandEx::Send(frame, nsSysCommandEx::SCX_GETMODEMENU, record);
        ASSERT_NE(record.hMenu, nullptr);
        std::vector<UINT> items;
        states(record.hMenu, items);
        ::DestroyMenu(record.hMenu);
        ASSERT_GE(items.size(), 10u);
        const bool pane = frame == m_pane;
        for (const UINT state : items) {
            EXPECT_EQ((state & MF_GRAYED) != 0, pane) << (pane ? "pane" : "document");
        }
        EXPECT_EQ((items[0] & MF_CHECKED) != 0, pane) << "Docked";
    }
}

// Docked, the caption and the borders both start a drag of the bar (the splitters size a docked bar);
// released over the documents with Ctrl held, the bar floats there.
TEST_F(DockAppPropertiesTest, TheDockedPaneDragsByItsCaptionAndItsBorders) {
    for (UINT hit : {static_cast<UINT>(HTCAPTION), static_cast<UINT>(HTLEFT), static_cast<UINT>(HTBOTTOM)}) {
        m_frame->DockControlBarAtRowColEx(&Bar(), AFX_IDW_DOCKBAR_RIGHT, 0, 0, 1.0f, 180);
        m_frame->RecalcLayout();
        ASSERT_FALSE(Bar().IsFloating());
        CRect r;
        m_pane->GetWindowRect(&r);
        const CPoint start = hit == HTCAPTION ? CaptionPoint()
                             : hit == HTLEFT  ? CPoint(r.left, r.top + 60)
                                              : CPoint(r.left + 40, r.bottom - 1);
        CRect client;
        ::GetWindowRect(m_frame->m_hWndMDIClient, &client);
        CPoint drop = client.CenterPoint();
        Bar().ScreenToClient(&drop);
        Bar().PostMessageW(WM_KEYDOWN, VK_CONTROL, 0);
        Bar().PostMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(drop.x, drop.y));
        Bar().PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(drop.x, drop.y));
        m_pane->SendMessageW(WM_NCLBUTTONDOWN, hit, MAKELPARAM(start.x, start.y));
        EXPECT_TRUE(Bar().IsFloating()) << hit;
        EXPECT_EQ(m_frame->GetActiveDockableFrame(), m_pane) << hit;
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        fwtest::DrainQueue();
    }
}

// Floating, the pane is sized by each of its borders: the edge dragged follows the mouse and the others
// stay; moved by its caption, it goes as far as the mouse. (The frame went up and left by the caption and
// borders a floating frame of its own would have had, which this one has not: the pane wears them.)
TEST_F(DockAppPropertiesTest, TheFloatingPaneSizedByABorderKeepsItsOtherEdges) {
    struct Case {
        UINT hit;
        CPoint move;
    };
    for (const Case& k :
         {Case{HTRIGHT, {40, 0}}, Case{HTBOTTOM, {0, 30}}, Case{HTLEFT, {-40, 0}}, Case{HTTOP, {0, -30}},
          Case{HTBOTTOMRIGHT, {-30, -20}}, Case{HTCAPTION, {50, 40}}}) {
        m_frame->FloatControlBarEx(&Bar(), 420, 330);
        CFrameWnd* floating = Bar().GetParentFrame();
        ASSERT_NE(floating, m_frame);
        CRect before;
        floating->GetWindowRect(&before);
        const CPoint grab = [&]() {
            const CPoint centre = before.CenterPoint();
            switch (k.hit) {
            case HTLEFT:
                return CPoint(before.left + 1, centre.y);
            case HTRIGHT:
                return CPoint(before.right - 2, centre.y);
            case HTTOP:
                return CPoint(centre.x, before.top + 1);
            case HTBOTTOM:
                return CPoint(centre.x, before.bottom - 2);
            case HTBOTTOMRIGHT:
                return CPoint(before.right - 2, before.bottom - 2);
            default:
                return CaptionPoint();
            }
        }();
        if (k.hit == HTCAPTION) {
            Bar().PostMessageW(WM_KEYDOWN, VK_CONTROL, 0); // over the main window, it stays floating
        }
        for (int step = 1; step <= 4; ++step) {
            CPoint at = grab + CPoint(k.move.x * step / 4, k.move.y * step / 4);
            Bar().ScreenToClient(&at);
            Bar().PostMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        }
        CPoint end = grab + k.move;
        Bar().ScreenToClient(&end);
        Bar().PostMessageW(WM_LBUTTONUP, 0, MAKELPARAM(end.x, end.y));
        m_pane->SendMessageW(WM_NCLBUTTONDOWN, k.hit, MAKELPARAM(grab.x, grab.y));
        fwtest::DrainQueue();
        ASSERT_TRUE(Bar().IsFloating()) << k.hit;
        CRect expected = before;
        if (k.hit == HTCAPTION) {
            expected.OffsetRect(k.move);
        } else {
            (k.hit == HTLEFT ? expected.left : expected.right) += k.move.x;
            (k.hit == HTTOP ? expected.top : expected.bottom) += k.move.y;
        }
        CRect after;
        Bar().GetParentFrame()->GetWindowRect(&after);
        const auto text = [](const CRect& r) {
            return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) +
                   "x" + std::to_string(r.Height());
        };
        EXPECT_EQ(text(after), text(expected)) << k.hit;
        CRect pane;
        m_pane->GetWindowRect(&pane);
        EXPECT_EQ(pane, after) << k.hit << ": the pane covers its floating frame";
    }
}

// The pane's place is part of the saved layout: moved to the left, it opens there in the next frame.
TEST_F(DockAppPropertiesTest, TheNextFrameOpensWithThePaneWhereTheLastOneLeftIt) {
    m_frame->DockControlBarAtRowColEx(&Bar(), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 150);
    m_frame->RecalcLayout();
    const CRect before = InParent(Bar());
    m_frame->SendMessageW(WM_CLOSE);
    fwtest::DrainQueue();
    m_frame = OpenDockAppMdiFrame();
    ASSERT_NE(m_frame, nullptr);
    m_app.m_pMainWnd = m_frame;
    m_pane = m_frame->m_pProperties;
    EXPECT_EQ(Bar().m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(InParent(Bar()), before);
    CRect client;
    Bar().GetClientRect(&client);
    EXPECT_EQ(InParent(*m_pane), client);
}

// Closing the active pane (its close box while it floats) takes its bar and any floating frame with it; the
// documents' caption shows active again, and the title is theirs.
TEST_F(DockAppPropertiesTest, ClosingTheActivePaneDestroysItsBar) {
    m_frame->FloatControlBarEx(&Bar(), 420, 330);
    CFrameWnd* floating = Bar().GetParentFrame();
    ASSERT_NE(floating, m_frame);
    HWND floatingWnd = floating->m_hWnd;
    m_frame->SetActiveDockableFrame(m_pane);
    HWND bar = Bar().m_hWnd;
    CRect r;
    m_pane->GetWindowRect(&r);
    // The close box is the pane's own: pressed and released over it, the pane closes.
    const CPoint close(r.right - 8, r.top + 8);
    ::SetCursorPos(close.x, close.y);
    ::PostMessageW(m_pane->m_hWnd, WM_LBUTTONUP, 0, 0);
    m_pane->SendMessageW(WM_NCLBUTTONDOWN, HTCLOSE, MAKELPARAM(close.x, close.y));
    fwtest::DrainQueue();
    EXPECT_FALSE(::IsWindow(bar));
    EXPECT_FALSE(::IsWindow(floatingWnd) && ::IsWindowVisible(floatingWnd)) << "no empty floating frame stays";
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    EXPECT_EQ(m_frame->GetControlBar(ID_BAR_PROPERTIES), nullptr);
    EXPECT_TRUE(CaptionActive(m_frame->m_documents.back()));
    CString title;
    m_frame->GetWindowTextW(title);
    EXPECT_EQ(std::u16string(title.GetString()).find(u"Properties"), std::u16string::npos)
        << "the title names the pane no more";
    m_frame->m_pProperties = nullptr;
    m_frame->RecalcLayout();
}

// View > Properties hides and shows the pane, checked while it shows; once closed, it makes the pane anew,
// docked on the right again.
TEST_F(DockAppPropertiesTest, TheViewMenuBringsThePaneBackAlsoOnceClosed) {
    auto checked = [&] {
        struct Probe : CCmdUI {
            int checked = -1;
            void SetCheck(int nCheck) override { checked = nCheck; }
        } probe;
        probe.m_nID = ID_BAR_PROPERTIES;
        probe.DoUpdate(m_frame, FALSE);
        return probe.checked;
    };
    EXPECT_EQ(checked(), 1);
    m_frame->SendMessageW(WM_COMMAND, ID_BAR_PROPERTIES);
    EXPECT_FALSE(Bar().IsVisible());
    EXPECT_EQ(checked(), 0);
    m_frame->SendMessageW(WM_COMMAND, ID_BAR_PROPERTIES);
    EXPECT_TRUE(Bar().IsVisible());

    m_pane->DestroyWindow();
    fwtest::DrainQueue();
    ASSERT_EQ(m_frame->GetControlBar(ID_BAR_PROPERTIES), nullptr);
    EXPECT_EQ(checked(), 0);
    m_frame->SendMessageW(WM_COMMAND, ID_BAR_PROPERTIES);
    CControlBar* back = m_frame->GetControlBar(ID_BAR_PROPERTIES);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsVisible());
    EXPECT_EQ(back->GetParent()->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_RIGHT));
    EXPECT_EQ(checked(), 1);
}

// A window that becomes the client's active one without a click (the log floated inside the main window, a
// document opened) takes the active caption from the pane: one active caption, and the title names it.
TEST_F(DockAppPropertiesTest, AWindowOpenedInsideTheMainWindowTakesTheActiveCaptionFromThePane) {
    struct Case {
        const char* what;
        std::function<CWnd*()> open;
        const char16_t* title;
    };
    const Case cases[] = {
        {"the log floated inside",
         [&]() -> CWnd* {
             m_frame->FloatControlBarInMDIChild(&m_frame->m_log, -1, -1);
             return m_frame->MDIGetActive();
         },
         u"Log"},
        {"a document opened", [&]() -> CWnd* { return m_frame->OpenDocument(u"Notes"); }, u"Notes"}};
    for (const Case& k : cases) {
        m_frame->SetActiveDockableFrame(m_pane);
        ASSERT_TRUE(CaptionActive(m_pane)) << k.what;
        CWnd* opened = k.open();
        ASSERT_NE(opened, nullptr) << k.what;
        fwtest::DrainQueue();
        EXPECT_EQ(m_frame->MDIGetActive(), opened) << k.what;
        EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr) << k.what;
        EXPECT_FALSE(CaptionActive(m_pane)) << k.what;
        EXPECT_TRUE(CaptionActive(opened)) << k.what;
        m_frame->OnUpdateFrameTitle(TRUE);
        CString title;
        m_frame->GetWindowTextW(title);
        EXPECT_EQ(std::u16string(title.GetString()).rfind(k.title, 0), 0u)
            << k.what << ": " << std::string(title.GetString(), title.GetString() + title.GetLength());
    }
}

} // namespace
} // namespace dockapp
