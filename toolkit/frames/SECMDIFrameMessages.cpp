// SECMDIFrameWnd's messages beyond docking and menus: activation with its dockable frames and floating
// windows, commands and help offered to the active child first, the title and menu of the active child, the
// gradient caption, and the toolbars' customise mode.
#include "toolkit/frames/SECMDIFrameWnd.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "toolkit/captions/SECGradientCaption.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/menus/SECMDIMenuBar.h"

CFrameWnd* SECMDIFrameWnd::ActiveChildFrame() {
    if (m_pActiveDockableFrame) {
        return m_pActiveDockableFrame;
    }
    return MDIGetActive();
}

// ---- Commands and help

BOOL SECMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (CFrameWnd* child = ActiveChildFrame(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    BOOL result = FALSE;
    if (m_features.PlugInCommand(nID, nCode, pExtra, pHandlerInfo, result)) {
        return result;
    }
    // The frame's own routing (the active child had its turn).
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ||
           SECFrameFeatures::OnWorkspaceCommand(nID, nCode);
}

BOOL SECMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CFrameWnd* child = ActiveChildFrame();
        child && child->SendMessageW(WM_COMMAND, wParam, lParam) != 0) {
        return TRUE;
    }
    if (CMDIFrameWnd::OnCommand(wParam, lParam)) {
        return TRUE;
    }
    // The system commands of a menu the frame shows (the maximised child's) are the window's own.
    if (lParam == 0 && LOWORD(wParam) >= 0xF000) {
        DefWindowProcW(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return FALSE;
}

LRESULT SECMDIFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam) {
    // F1 on a menu item asks for the item's help.
    if (lParam == 0 && m_nIDTracking != 0 && m_nIDTracking != AFX_IDS_IDLEMESSAGE) {
        lParam = HID_BASE_COMMAND + m_nIDTracking;
    }
    if (CFrameWnd* child = ActiveChildFrame(); child && child->SendMessageW(WM_COMMANDHELP, 0, lParam) != 0) {
        return TRUE;
    }
    if (lParam != 0) {
        if (CWinApp* app = AfxGetApp()) {
            app->WinHelp(static_cast<DWORD_PTR>(lParam), HELP_CONTEXT);
        }
        return TRUE;
    }
    return FALSE;
}

// ---- Activation

void SECMDIFrameWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
    if (CFrameWnd* dockable = m_pActiveDockableFrame) {
        // The active child's caption stays inactive; the dockable frame's follows the application.
        if (m_hWndMDIClient) {
            ::PostMessageW(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
            ::PostMessageW(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
        }
        dockable->PostMessageW(WM_NCACTIVATE, bActive);
    }
    CMDIFrameWnd::OnActivateApp(bActive, dwThreadID);
}

void SECMDIFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    SyncFloatingActivation(nState, pWndOther);
    NotifyActiveView(nState, pWndOther, bMinimized);
}

void SECMDIFrameWnd::NotifyActiveView(UINT nState, CWnd*, BOOL) {
    if (m_bActivationGuard) {
        return;
    }
    HWND foreground = ::GetForegroundWindow();
    CView* view = GetActiveView();
    if (!view) {
        CFrameWnd* active = GetActiveFrame();
        view = active ? active->GetActiveView() : nullptr;
    }
    if (view) {
        view->OnActivateFrame(nState, this);
    }
    // A view that activated another window on the way hands the activation back.
    if (::GetForegroundWindow() != foreground) {
        m_bActivationGuard = TRUE;
        HWND back = foreground ? foreground : m_hWnd;
        ::SetActiveWindow(back);
        ::SetForegroundWindow(back);
        m_bActivationGuard = FALSE;
    }
}

// ---- Title and menu of the active child

void SECMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) {
        return;
    }
    CFrameWnd* active = GetActiveFrame();
    const BOOL maximised = active && active != this && active->IsZoomed();
    CDocument* document = active ? active->GetActiveDocument() : nullptr;
    if (!document) {
        document = CFrameWnd::GetActiveDocument();
    }
    if (bAddToTitle && active && !maximised && document) {
        UpdateFrameTitleForDocument(document->GetTitle());
        return;
    }
    // A maximised child's title shows in the caption already, put there by the client.
    CString childTitle;
    if (bAddToTitle && active && active != this && !maximised) {
        childTitle = active->GetTitle();
    }
    UpdateFrameTitleForDocument(childTitle.IsEmpty() ? nullptr : static_cast<LPCTSTR>(childTitle));
}

void SECMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    if (auto* dockable = dynamic_cast<SECDockableFrame*>(m_pActiveDockableFrame)) {
        dockable->UpdateFrameMenu(TRUE, dockable, hMenuAlt);
        return;
    }
    if (CMDIChildWnd* child = MDIGetActive()) {
        child->OnUpdateFrameMenu(TRUE, child, hMenuAlt);
        return;
    }
    if (IsMenuBarMode()) {
        // The menu shows on the bar: the window gets none, the client only its window popup.
        UpdateWindowMenu();
        return;
    }
    CMDIFrameWnd::OnUpdateFrameMenu(hMenuAlt);
}

BOOL SECMDIFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) {
    if (IsMenuBarMode() && lpRectBorder && CRect(*lpRectBorder) == CRect(0, 0, 0, 0)) {
        // No room asked for any more: the frame's own menu and buttons show on the bar again.
        ActivateMenuForId(static_cast<UINT>(-1));
    }
    return CMDIFrameWnd::NegotiateBorderSpace(nBorderCmd, lpRectBorder);
}

BOOL SECMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (m_bMenuBarMode) {
        return CreateClient(lpcs, nullptr);
    }
    return CMDIFrameWnd::OnCreateClient(lpcs, pContext);
}

// ---- The gradient caption

BOOL SECMDIFrameWnd::EnableGradientCaption(BOOL bEnable, BOOL bRedraw) {
    return m_caption.Enable(this, bEnable, bRedraw, TRUE);
}

BOOL SECMDIFrameWnd::CreateCaptionFontItalic(CFont& font) {
    return SECGradientCaption::CreateCaptionFont(font, TRUE);
}

BOOL SECMDIFrameWnd::CreateCaptionFont(CFont& font) {
    return SECGradientCaption::CreateCaptionFont(font, FALSE);
}

void SECMDIFrameWnd::DrawCaption() {
    m_caption.PaintOrSwitchOff(this, TRUE, [this](CFont& italic, CFont& normal) {
        CreateCaptionFontItalic(italic);
        CreateCaptionFont(normal);
    });
}

LRESULT SECMDIFrameWnd::OnNcPaintMessage(WPARAM wParam, LPARAM) {
    if (!m_caption.m_bGradient) {
        return Default();
    }
    m_caption.OnNcPaint(this, wParam, [this] { DrawCaption(); });
    return 0;
}

BOOL SECMDIFrameWnd::OnNcActivate(BOOL bActive) {
    SECFrameFeatures::EndStayActiveWhileCustomizing(this, m_pToolBarMgr);
    if (m_pActiveDockableFrame) {
        // The frame stays active while its dockable frame has the focus of the application.
        HWND foreground = ::GetForegroundWindow();
        if (foreground && (foreground == m_hWnd || ::GetWindow(foreground, GW_OWNER) == m_hWnd)) {
            m_bStayActive = TRUE;
        }
    }
    const BOOL result = m_caption.m_bGradient ? static_cast<BOOL>(m_caption.OnNcActivate(this, bActive))
                                              : CMDIFrameWnd::OnNcActivate(bActive);
    if (m_pActiveDockableFrame && m_hWndMDIClient) {
        // The default passed the frame's state on to the active child, but the dockable frame holds the
        // active caption: the child's stays inactive.
        ::SendMessageW(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
    }
    return result;
}

LRESULT SECMDIFrameWnd::OnSetText(WPARAM, LPARAM lParam) {
    if (!m_caption.m_bGradient) {
        return Default();
    }
    return m_caption.OnSetText(this, lParam, [this] { DrawCaption(); });
}

// ---- Customise mode, closing, colours, idle time

UINT SECMDIFrameWnd::OnNcHitTest(CPoint point) {
    if (SECFrameFeatures::IsCustomizing(m_pToolBarMgr)) {
        return static_cast<UINT>(HTERROR);
    }
    return CMDIFrameWnd::OnNcHitTest(point);
}

void SECMDIFrameWnd::OnEnable(BOOL bEnable) {
    SECFrameFeatures::EndStayActiveWhileCustomizing(this, m_pToolBarMgr);
    CMDIFrameWnd::OnEnable(bEnable);
}

void SECMDIFrameWnd::OnClose() {
    m_features.m_bClosing = TRUE;
    CMDIFrameWnd::OnClose();
}

BOOL SECMDIFrameWnd::DestroyWindow() {
    m_features.BeforeDestroy();
    return CMDIFrameWnd::DestroyWindow();
}

void SECMDIFrameWnd::OnSysColorChange() {
    CMDIFrameWnd::OnSysColorChange();
    SECFrameFeatures::OnSysColorChange(this);
}

void SECMDIFrameWnd::FlushPendingLayout(UINT nWhy, CWnd*) {
    SECFrameFeatures::FlushPendingLayout(this, m_pToolBarMgr, nWhy);
}

void SECMDIFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    FlushPendingLayout(nWhy, pWho);
    CMDIFrameWnd::OnEnterIdle(nWhy, pWho);
}

SECWndPlugIn* SECMDIFrameWnd::CreatePlugIn(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                                           CRuntimeClass* pClass, UINT nID) {
    return m_features.CreatePlugIn(lpszClassName, lpszWindowName, pClass, nID);
}
