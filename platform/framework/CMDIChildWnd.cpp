/*
 * Implements the child windows of an MDI frame: creation through the MDI client, activation, and
 * the menu and title shared with the frame. LoadFrame picks the resources and calls Create, which
 * has the client make the window. GetMDIFrame finds the frame by walking up the parent windows,
 * and most later steps depend on it. When activation changes, OnMDIActivate switches the active
 * view and has OnUpdateFrameMenu install the right menu. Commands such as maximising and
 * destroying go to the client as messages, because it keeps track of its children.
 */
#include "platform/framework/CMDIChildWnd.h"

#include "platform/framework/CDocument.h"
#include "platform/framework/CMDIFrameWnd.h"
#include "platform/framework/CMultiDocTemplate.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameClass.h"
#include "platform/framework/FrameworkResources.h"

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_SIZE()
ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivate)
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // The base class runs first, so the two changes below apply to whatever styles it settled on.
    if (!CFrameWnd::PreCreateWindow(cs)) {
        return FALSE;
    }
    cs.style |= WS_CHILD;
    cs.dwExStyle &= ~static_cast<DWORD>(WS_EX_CLIENTEDGE);
    return TRUE;
}

// Builds an ordinary CREATESTRUCT so that PreCreateWindow can adjust it, then copies the result
// into the MDI record the client expects. Changes made in PreCreateWindow to class, name,
// position, size or style thus take effect.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    // Without an explicit parent, the application's main window is used if it is an MDI frame.
    if (!pParentWnd) {
        CWinApp* pApp = AfxGetApp();
        pParentWnd = pApp ? dynamic_cast<CMDIFrameWnd*>(pApp->m_pMainWnd) : nullptr;
    }
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        // No window exists yet, so no WM_NCDESTROY will arrive to trigger this. Calling it by hand
        // gives the object its usual final cleanup, and callers shouldn't rely on the object after
        // such a failure.
        PostNcDestroy();
        return FALSE;
    }
    m_strTitle = lpszWindowName;
    CREATESTRUCT cs{};
    cs.style = static_cast<LONG>(dwStyle | WS_CHILD);
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.hwndParent = pParentWnd->m_hWnd;
    cs.x = rect.left;
    cs.y = rect.top;
    // Only the left edge decides whether both sizes are left to the system. Otherwise they are
    // differences: a rectangle of 10, 20, 310, 220 gives 300 by 200.
    cs.cx = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    cs.cy = rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    cs.lpCreateParams = pContext;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCTW mcs{};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = cs.lpszName;
    mcs.hOwner = AfxGetInstanceHandle();
    mcs.x = cs.x;
    mcs.y = cs.y;
    mcs.cx = cs.cx;
    mcs.cy = cs.cy;
    // Maximising and showing are held back until the window exists. The original flags stay in
    // cs.style, which is tested after creation.
    mcs.style = static_cast<DWORD>(cs.style) & ~static_cast<DWORD>(WS_MAXIMIZE | WS_VISIBLE);
    // OnCreate gets the context back from this field.
    mcs.lParam = reinterpret_cast<LPARAM>(pContext);
    HWND client = pParentWnd->m_hWndMDIClient;
    // WM_MDICREATE is sent, not posted, so the child's creation messages arrive before the call
    // returns. Both mcs and pContext therefore remain valid while they are handled.
    if (!CreateAttached([&] {
            return reinterpret_cast<HWND>(::SendMessageW(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
        })) {
        return FALSE;
    }
    // Maximising comes before showing, so the child doesn't first appear at its normal size.
    if (cs.style & WS_MAXIMIZE) {
        MDIMaximize();
    }
    if (cs.style & WS_VISIBLE) {
        ShowWindow(SW_SHOW);
        MDIActivate();
    }
    return TRUE;
}

// Takes the menu and accelerators from the template when there is one, and otherwise loads them
// from nIDResource once the window exists.
BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    // The children of a multiple-document template share its menu and accelerators, which it keeps.
    if (auto* pTemplate = pContext ? dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate) : nullptr) {
        m_hMenuShared = pTemplate->m_hMenuShared;
        m_hAccelShared = pTemplate->m_hAccelTable;
    }
    LPCTSTR lpszClass = AfxFrameClassForResource(nIDResource, m_strTitle);
    // Create assigns its name argument to m_strTitle. The copy keeps that argument from pointing
    // into the string being overwritten.
    CString title = m_strTitle;
    // A parent that isn't an MDI frame becomes null in the cast, and Create then falls back to the
    // main window.
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext)) {
        return FALSE;
    }
    if (!m_hMenuShared) {
        m_hMenuShared = AfxGetResourceProvider().LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    }
    if (!m_hAccelShared) {
        m_hAccelShared =
            AfxGetResourceProvider().LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    }
    // With no create context, the initial update is sent to the views here. With one, it is left
    // to the code that supplied the context.
    if (!pContext) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    }
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
    // The client passes the MDI creation record; the create context rides in its lParam.
    auto* mcs = static_cast<const MDICREATESTRUCTW*>(lpcs->lpCreateParams);
    return OnCreateHelper(lpcs, mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr);
}

void CMDIChildWnd::OnDestroy() {
    CFrameWnd::OnDestroy();
}

// Maximising or restoring a child changes how its title is shown in the frame, so the frame title
// is rebuilt after the base class has handled the size.
void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
    CFrameWnd::OnSize(nType, cx, cy);
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        pFrame->OnUpdateFrameTitle(TRUE);
    }
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd) {
        return FALSE;
    }
    HWND client = ::GetParent(m_hWnd);
    // The client must carry out the destruction itself to keep its list and active child right.
    // Windows without the MDI child style take the normal path. TRUE here means only that the
    // request was sent.
    if (client && (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_MDICHILD)) {
        ::SendMessageW(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
        return TRUE;
    }
    return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    BOOL maximized = FALSE;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    CMDIChildWnd* pActive = pFrame ? pFrame->MDIGetActive(&maximized) : nullptr;
    // A new child comes up maximised when the active one is.
    if (nCmdShow == -1 && !IsWindowVisible() && pActive && maximized && pActive != this) {
        nCmdShow = SW_SHOWMAXIMIZED;
    }
    CFrameWnd::ActivateFrame(nCmdShow);
    MDIActivate();
}

// Goes two levels up, from child to client to frame. The permanent lookup creates no temporary
// wrapper, and the result is null before creation or when the outer window isn't a CMDIFrameWnd.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    return client ? dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(::GetParent(client))) : nullptr;
}

// Needs an existing window, as do the three methods after it, since the client is found through
// m_hWnd.
void CMDIChildWnd::MDIActivate() {
    ::SendMessageW(::GetParent(m_hWnd), WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIDestroy() {
    ::SendMessageW(::GetParent(m_hWnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIMaximize() {
    ::SendMessageW(::GetParent(m_hWnd), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}
void CMDIChildWnd::MDIRestore() {
    ::SendMessageW(::GetParent(m_hWnd), WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

// The client sends this to both the child losing activation and the one gaining it. lParam names
// the one gaining it, and is null when no child takes over. The old view is deactivated before the
// menu changes, and the new view is activated after it.
LRESULT CMDIChildWnd::OnMDIActivate(WPARAM, LPARAM lParam) {
    HWND activated = reinterpret_cast<HWND>(lParam);
    BOOL bActivate = activated == m_hWnd;
    CView* pView = GetActiveView();
    if (!bActivate && pView) {
        pView->OnActivateView(FALSE, pView, pView);
    }
    // The next child sets its own menu; only the last one going gives the frame its menu back.
    if (bActivate || !activated) {
        OnUpdateFrameMenu(bActivate, CWnd::FromHandle(activated), nullptr);
        if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
            pFrame->DrawMenuBar();
            pFrame->OnUpdateFrameTitle(TRUE);
        }
    }
    if (bActivate && pView) {
        pView->OnActivateView(TRUE, pView, pView);
    }
    return 0;
}

// A menu passed in hMenuAlt wins, then on activation the document's default menu, then
// m_hMenuShared. If this child is leaving and none follows, the frame's own menu returns. In the
// remaining cases the client only refreshes its current menu.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame) {
        return;
    }
    HWND client = pFrame->m_hWndMDIClient;
    if (!hMenuAlt && bActivate) {
        if (CDocument* doc = GetActiveDocument()) {
            hMenuAlt = doc->GetDefaultMenu();
        }
    }
    if (!hMenuAlt) {
        hMenuAlt = m_hMenuShared;
    }
    if (hMenuAlt && bActivate) {
        ::SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                       reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenuAlt)));
    } else if (!bActivate && !pActivateWnd) {
        HMENU menu = pFrame->GetDefaultMenu();
        ::SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                       reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(menu)));
    } else {
        ::SendMessageW(client, WM_MDIREFRESHMENU, 0, 0);
    }
}

// The frame's title is updated first, even if this child lacks FWS_ADDTOTITLE and keeps its own
// caption unchanged.
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) {
        pFrame->OnUpdateFrameTitle(bAddToTitle);
    }
    if (!(GetStyle() & FWS_ADDTOTITLE)) {
        return;
    }
    CDocument* pDocument = GetActiveDocument();
    CString text = m_strTitle;
    if (bAddToTitle && pDocument) {
        text = pDocument->GetTitle();
        // The number tells apart several windows on one document: title "Report" with m_nWindow 2
        // gives "Report:2". Zero or below adds no suffix.
        if (m_nWindow > 0) {
            text.AppendFormat(u":%d", m_nWindow);
        }
    }
    CString current;
    GetWindowTextW(current);
    // Setting the text only when it differs avoids needless caption repainting.
    if (current != text) {
        SetWindowTextW(text);
    }
}

LRESULT CMDIChildWnd::DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) {
    // A window with a superclass procedure keeps it through the base class. The others need
    // DefMDIChildProcW, because the plain default procedure lacks the MDI handling of maximising,
    // activation and menus.
    if (m_pfnSuper) {
        return CFrameWnd::DefWindowProcW(message, wParam, lParam);
    }
    return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}
