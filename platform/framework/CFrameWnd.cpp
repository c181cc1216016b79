/*
 * Keeps a frame window around a document's view: creation makes the view, layout fits it between
 * the bars, and focus, activation and commands are passed on to the active view. Menu items get
 * their state from the command handlers just before a popup opens, and the status bar shows the
 * prompt of the item being tracked. Layout, menu and title work can be flagged in m_nIdleFlags and
 * is then done together by OnIdleUpdateCmdUI. Frames must be created with new, because
 * PostNcDestroy deletes the object when its window goes.
 */
#include "platform/framework/CFrameWnd.h"

#include "platform/controls/CommonControls.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CDocument.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/FrameClass.h"
#include "platform/framework/FrameworkResources.h"

#include <algorithm>
#include <vector>

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_CLOSE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_SETFOCUS()
ON_WM_ACTIVATE()
ON_WM_ENABLE()
ON_WM_NCACTIVATE()
ON_WM_QUERYENDSESSION()
ON_WM_ENDSESSION()
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
ON_WM_INITMENUPOPUP()
ON_WM_MENUSELECT()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
END_MESSAGE_MAP()

namespace {

// Command-UI updates of a menu item: the item at m_nIndex of m_pMenu (a submenu's item is updated through
// the first command in it).
class CMenuCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        if (m_pMenu) {
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
        }
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override {
        if (m_pMenu && !m_pSubMenu) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE);
            // Windows keeps the shape of the mark in the item's type, so the radio bit is read,
            // cleared and written back first. An item once marked by SetRadio would otherwise go
            // on showing a bullet.
            info.fType &= ~MFT_RADIOCHECK;
            m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    void SetRadio(BOOL bOn) override {
        if (m_pMenu && !m_pSubMenu) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_FTYPE;
            m_pMenu->GetMenuItemInfo(m_nIndex, &info, TRUE);
            // The radio type is set even when bOn is false; only the check state below depends on
            // it.
            info.fType |= MFT_RADIOCHECK;
            m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_CHECKED : MF_UNCHECKED));
        }
    }
    void SetText(LPCTSTR lpszText) override {
        if (m_pMenu && !m_pSubMenu) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STRING;
            // A null text becomes an empty one. The cast is needed because the structure's field
            // is not const, though setting an item only reads it.
            info.dwTypeData = const_cast<LPWSTR>(lpszText ? lpszText : u"");
            m_pMenu->SetMenuItemInfo(m_nIndex, &info, TRUE);
        }
    }
};

// Asks a command's handlers whether it can be carried out, without touching a menu.
class CEnableProbeCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        enabled = bOn;
        // AnyCommandEnabled reads this flag to tell a decision made through Enable from the
        // initial value of enabled, which alone says nothing.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int) override {}
    void SetRadio(BOOL) override {}
    void SetText(LPCTSTR) override {}
    BOOL enabled = TRUE;
};

} // namespace

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        hMenu = AfxGetResourceProvider().LoadMenu(AfxGetResourceHandle(), lpszMenuName);
    }
    m_strTitle = lpszWindowName;
    int cx = CW_USEDEFAULT;
    int cy = CW_USEDEFAULT;
    // rectDefault has CW_USEDEFAULT on the left and 0 on the right, so subtracting would give a
    // meaningless size. In that case the size stays CW_USEDEFAULT as well and Windows chooses it.
    if (rect.left != CW_USEDEFAULT) {
        cx = rect.right - rect.left;
        cy = rect.bottom - rect.top;
    }
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                    SafeHwndOf(pParentWnd), hMenu, pContext);
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    m_strTitle = lpszWindowName;
    // For a child window the menu parameter of window creation carries the control id; for any
    // other window it would be taken as a menu handle, so the id is dropped.
    HMENU idOrMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)) : nullptr;
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, SafeHwndOf(pParentWnd), idOrMenu, pContext);
}

LPCTSTR AfxFrameClassForResource(UINT nIDResource, CString& title) {
    CString full;
    // The string may hold several parts separated by newlines, and part 0 is the title:
    // "Editor\nText" gives "Editor". If there is no such string, title is left as the caller had
    // it.
    if (full.LoadString(nIDResource)) {
        AfxExtractSubString(title, full, 0);
    }
    AfxEndDeferRegisterClass();
    if (HICON hIcon =
            AfxGetResourceProvider().LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource))) {
        // A class brush may be given as a system colour number plus one; the one added keeps
        // colour 0 apart from a null brush.
        return AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                   reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1)), hIcon);
    }
    return _afxWndFrameOrView;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                          CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    LPCTSTR lpszClass = AfxFrameClassForResource(nIDResource, m_strTitle);
    // Create assigns its name argument to m_strTitle, so it gets a copy here; otherwise the string
    // would be assigned from its own buffer.
    CString title = m_strTitle;
    if (!Create(lpszClass, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCEW(nIDResource), 0,
                pContext)) {
        return FALSE;
    }
    // Remembered as the frame's own menu: OnUpdateFrameMenu falls back to it when there is no
    // alternative, and OnDestroy puts it back on the bar.
    m_hMenuDefault = ::GetMenu(m_hWnd);
    m_hAccelTable =
        AfxGetResourceProvider().LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource));
    // With a context the first update is left to InitialUpdateFrame, which sends the same message;
    // sending it here too would update the views twice.
    if (!pContext) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    }
    return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    if (!cs.lpszClass) {
        AfxEndDeferRegisterClass();
        cs.lpszClass = _afxWndFrameOrView;
    }
    // Asking for the document name in the title also selects the order in which that name comes
    // first, see UpdateFrameTitleForDocument.
    if (cs.style & FWS_ADDTOTITLE) {
        cs.style |= FWS_PREFIXTITLE;
    }
    // Gives the frame a sunken edge, which CreateView takes off again when the view brings its
    // own, so that two edges are not drawn inside each other.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

// Answering -1 to WM_CREATE makes the window's creation fail. The client is created before the
// layout runs, so that the first layout already has a view to place.
int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (CWnd::OnCreate(lpcs) == -1) {
        return -1;
    }
    if (!OnCreateClient(lpcs, pContext)) {
        return -1;
    }
    // Posted, not sent: it arrives after creation, so a status bar that a derived class makes
    // after calling this method still gets the idle text.
    PostMessageW(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // A frame without a context or view class is valid and simply starts with an empty client
    // area.
    if (pContext && pContext->m_pNewViewClass) {
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    CObject* object = pContext->m_pNewViewClass->CreateObject();
    // An object that is not a window is deleted here by hand, since it has no window whose end
    // could delete it. A null object takes the same path harmlessly.
    auto* pView = dynamic_cast<CWnd*>(object);
    if (!pView) {
        delete object;
        return nullptr;
    }
    // A view that fails to create has deleted itself (PostNcDestroy).
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, nID,
                       pContext)) {
        return nullptr;
    }
    // The edge moves from the frame to the view. SWP_FRAMECHANGED makes Windows work out the
    // frame's borders again, as a changed style alone does not.
    if (pView->GetExStyle() & WS_EX_CLIENTEDGE) {
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    }
    return pView;
}

void CFrameWnd::PostNcDestroy() {
    delete this;
}

void CFrameWnd::OnDestroy() {
    // Cleared before the child windows go, so that focus, activation or erase messages arriving
    // during the teardown are no longer passed to a view that is on its way out.
    m_pViewActive = nullptr;
    // A shared menu on the bar (a document template's) is its owner's to destroy, not the window's.
    if (m_hMenuDefault && ::GetMenu(m_hWnd) != m_hMenuDefault) {
        ::SetMenu(m_hWnd, m_hMenuDefault);
    }
    CWnd::OnDestroy();
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) {
        return;
    }
    // No view is active while the old one is being told, so code that asks for the active view
    // from inside that notification gets null. The old view hears of the change before the new
    // one.
    m_pViewActive = nullptr;
    if (pViewOld && bNotify) {
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    }
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify) {
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
    }
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // -1 means to keep the present state as far as possible: a hidden frame is shown, a minimized
    // one restored, and for any other the value stays -1 and the frame is only raised.
    if (nCmdShow == -1) {
        if (!IsWindowVisible()) {
            nCmdShow = SW_SHOWNORMAL;
        } else if (IsIconic()) {
            nCmdShow = SW_RESTORE;
        }
    }
    BringToTop(nCmdShow);
    if (nCmdShow != -1) {
        ShowWindow(nCmdShow);
        BringToTop(nCmdShow);
    }
}

void CFrameWnd::BringToTop(int nCmdShow) {
    // Show commands that hide, minimize or show without activating must not change the stacking
    // order.
    if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE &&
        nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE) {
        // If a dialog owned by the frame was active last, that dialog is raised. With no such
        // popup the call returns the frame itself.
        HWND hWndLastPop = ::GetLastActivePopup(m_hWnd);
        if (hWndLastPop && ::IsWindowVisible(hWndLastPop)) {
            ::BringWindowToTop(hWndLastPop);
        } else {
            ::BringWindowToTop(m_hWnd);
        }
    }
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pView = GetActiveView();
    if (!pView) {
        CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CView))) {
            pView = static_cast<CView*>(pWnd);
            // Not notified yet: the view is told of its activation at the end of the visible
            // branch, once it has had its first update and the frame is shown.
            SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        // The views load their contents before ActivateFrame shows the window, so no frame appears
        // with views that are not yet filled.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView) {
            pView->OnActivateFrame(WA_INACTIVE, this);
        }
        CWinApp* pApp = AfxGetApp();
        int nCmdShow = -1;
        if (pApp && pApp->m_pMainWnd == this) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1; // only the first frame takes the start-up show state
        }
        ActivateFrame(nCmdShow);
        if (pView) {
            // The same view is passed as the new and the old one, because no other view loses
            // activation here.
            pView->OnActivateView(TRUE, pView, pView);
        }
    }
    if (pDoc) {
        pDoc->UpdateFrameCounts();
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL) {
    // Moving the bars and the view can cause size messages that lead back here; the flag drops
    // such nested calls instead of letting them recurse.
    if (m_bInRecalcLayout || !m_hWnd) {
        return;
    }
    m_bInRecalcLayout = TRUE;
    // This layout also satisfies a delayed request, so the next idle update need not repeat it.
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    RECT borders = m_rectBorder;
    // Takes in child ids from 0 to 0xFFFF. The pane AFX_IDW_PANE_FIRST gets the room left by the
    // bars, less the widths in m_rectBorder, which NegotiateBorderSpace sets.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &borders);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL bNotify) {
    // Only leaves a note for OnIdleUpdateCmdUI, so several requests made before the next idle time
    // cost one layout.
    m_nIdleFlags |= (idleLayout | (bNotify ? idleNotify : 0));
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimized frame has no useful client area, and a layout would squeeze the bars and the
    // view to nothing.
    if (nType != SIZE_MINIMIZED) {
        RecalcLayout();
    }
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
    // The view covers the client area; erasing under it would only flicker.
    if (m_pViewActive) {
        return TRUE;
    }
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    if (m_pViewActive) {
        m_pViewActive->SetFocus();
    } else {
        CWnd::OnSetFocus(pOldWnd);
    }
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    SyncFloatingActivation(nState, pWndOther);
    if (m_pViewActive) {
        m_pViewActive->OnActivateFrame(nState, this);
    }
}

void CFrameWnd::SyncFloatingActivation(UINT nState, CWnd* pWndOther) {
    // The top-level frame stays active while the window activated is it, or one of its floating windows
    // that keeps in step with it.
    CFrameWnd* top = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    // When this frame loses activation the window of interest is the one gaining it, pWndOther;
    // otherwise it is this frame. pWndOther can be null, for instance when another program is
    // activated, and then stay remains FALSE.
    CWnd* activated = nState == WA_INACTIVE ? pWndOther : this;
    BOOL stay = FALSE;
    if (top && activated && activated->m_hWnd) {
        // Clicking a floating tool bar deactivates the frame, but the bar belongs to the same
        // top-level frame and may answer FS_SYNCACTIVE with nonzero; the frame then goes on
        // looking active.
        stay =
            activated->m_hWnd == top->m_hWnd || (activated->GetTopLevelFrame() == top &&
                                                 activated->SendMessageW(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0);
    }
    if (top) {
        // Must be set before NotifyFloatingWindows, which sends WM_NCACTIVATE to the top-level
        // frame, where OnNcActivate reads it.
        top->m_bStayActive = stay;
    }
    NotifyFloatingWindows(stay ? FS_ACTIVATE : FS_DEACTIVATE);
}

BOOL CFrameWnd::OnNcActivate(BOOL bActive) {
    if (m_bStayActive) {
        bActive = TRUE;
    }
    // Tested last so that it wins over m_bStayActive: a frame disabled behind a modal dialog is
    // drawn inactive.
    if (!IsWindowEnabled()) {
        bActive = FALSE;
    }
    // Called with its own arguments so that the adjusted bActive, not the value in the original
    // message, decides how the caption is drawn.
    return static_cast<BOOL>(DefWindowProcW(WM_NCACTIVATE, bActive, 0));
}

namespace {

// Whether `owner` owns `hWnd`, directly or through other windows.
bool FrameOwnsWindow(HWND owner, HWND hWnd) {
    // Begins with the owner of hWnd, not with hWnd itself, so a window does not count as owning
    // itself. Follows the chain upwards: a popup owned by a dialog of the frame is found in the
    // second step.
    for (HWND h = ::GetWindow(hWnd, GW_OWNER); h; h = ::GetWindow(h, GW_OWNER)) {
        if (h == owner) {
            return true;
        }
    }
    return false;
}

} // namespace

void CFrameWnd::NotifyFloatingWindows(DWORD dwFlags) {
    CFrameWnd* top = (GetStyle() & WS_CHILD) ? this : GetTopLevelFrame();
    if (!top || !top->m_hWnd) {
        return;
    }
    if (dwFlags & (FS_ACTIVATE | FS_DEACTIVATE)) {
        // The top-level frame's caption follows, as its floating windows' do.
        const BOOL active = (dwFlags & FS_ACTIVATE) && top->IsWindowEnabled();
        top->SendMessageW(WM_NCACTIVATE, active);
    }
    // The handles are collected before anything is sent, because a receiver may restack or destroy
    // windows and so upset the walk. For the same reason the loop below checks that a handle is
    // still a window.
    std::vector<HWND> owned;
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        if (FrameOwnsWindow(top->m_hWnd, h)) {
            owned.push_back(h);
        }
    }
    for (HWND h : owned) {
        if (::IsWindow(h)) {
            ::SendMessageW(h, WM_FLOATSTATUS, dwFlags, 0);
        }
    }
}

void CFrameWnd::OnClose() {
    // A close asked for while another frame's close waits on the user (its "save changes" prompt is up) is
    // dropped: the prompts would otherwise stack, one per click.
    static thread_local int closing = 0;
    if (closing > 0) {
        ::MessageBeep(MB_OK);
        return;
    }
    ++closing;
    // Takes the count down on whichever return ends the close, so that a refused close does not
    // block the next one.
    struct Done {
        int& depth;
        ~Done() { --depth; }
    } done{closing};
    CDocument* pDocument = GetActiveDocument();
    // The document can refuse here, before anything has been hidden or closed.
    if (pDocument && !pDocument->CanCloseFrame(this)) {
        return;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // Without an active document nobody has been asked yet, so the application asks about all
        // modified documents. Either question must come before HideApplication, since a refusal
        // has to leave the program as it was.
        if (!pDocument && !pApp->SaveAllModified()) {
            return;
        }
        pApp->HideApplication();
        pApp->CloseAllDocuments(FALSE);
        // Closing the documents may already have destroyed this frame.
        if (!pApp->m_pMainWnd) {
            // With the main window gone the message loop is told to end. The return matters as
            // well: this object may have been deleted with its window, and the code below still
            // uses it.
            AfxPostQuitMessage(0);
            return;
        }
    }
    if (pDocument) {
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnEnable(BOOL bEnable) {
    CWnd::OnEnable(bEnable);
    // Only a frame that is not a child looks after its owned windows.
    if (GetStyle() & WS_CHILD) {
        return;
    }
    if (bEnable) {
        // Enables just the windows that were disabled along with the frame; one that was already
        // disabled before then stays disabled. Some may have been destroyed meanwhile, hence the
        // check.
        for (HWND owned : m_disabledWithFrame) {
            if (::IsWindow(owned)) {
                ::EnableWindow(owned, TRUE);
            }
        }
        m_disabledWithFrame.clear();
        return;
    }
    for (HWND w = ::GetWindow(::GetDesktopWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        // Takes directly owned windows only, and only enabled ones, so that the list holds exactly
        // those to be enabled again later.
        if (::GetWindow(w, GW_OWNER) == m_hWnd && ::IsWindowEnabled(w)) {
            m_disabledWithFrame.push_back(w);
            ::EnableWindow(w, FALSE);
        }
    }
}

BOOL CFrameWnd::OnQueryEndSession() {
    CWinApp* pApp = AfxGetApp();
    // Only the main frame speaks for the documents; other frames agree at once, which avoids
    // asking the user once per frame.
    if (pApp && pApp->m_pMainWnd == this) {
        return pApp->SaveAllModified();
    }
    return TRUE;
}

void CFrameWnd::OnEndSession(BOOL bEnding) {
    // Windows sends this message also when the end of the session was called off, with bEnding
    // FALSE; nothing may be closed then.
    if (!bEnding) {
        return;
    }
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        pApp->CloseAllDocuments(TRUE);
        pApp->ExitInstance();
    }
}

// Passes a command along until somebody handles it: the view, this frame, then the application.
// The update queries that the menu code makes through DoUpdate take the same route, so an item's
// state comes from the objects that would carry out its command.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The active view (and through it its document) first.
    CView* pView = GetActiveView();
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) {
        return TRUE;
    }
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    if (CWnd::PreTranslateMessage(pMsg)) {
        return TRUE;
    }
    // Accelerators are looked up for key messages only. Without a table the answer is FALSE and
    // the key goes on to its window.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        HACCEL hAccel = GetDefaultAccelerator();
        return hAccel && ::TranslateAcceleratorW(m_hWnd, hAccel, pMsg);
    }
    return FALSE;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // The work is split by flag, and the flags are cleared together at the end. A null m_hMenuAlt
    // leads OnUpdateFrameMenu back to the default menu.
    if (m_nIdleFlags & idleLayout) {
        RecalcLayout(m_nIdleFlags & idleNotify);
    }
    if (m_nIdleFlags & idleMenu) {
        OnUpdateFrameMenu(m_hMenuAlt);
    }
    if (m_nIdleFlags & idleTitle) {
        OnUpdateFrameTitle(TRUE);
    }
    m_nIdleFlags = 0;
    return 0;
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    // A child window has an id where others have a menu, so it is left out. Comparing first avoids
    // redrawing the menu bar when nothing changes.
    if (menu && (GetStyle() & WS_CHILD) == 0 && ::GetMenu(m_hWnd) != menu) {
        ::SetMenu(m_hWnd, menu);
    }
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    UINT nIDLast = m_nIDLastMessage;
    if (CWnd* pBar = GetMessageBar()) {
        CString text;
        // A text in lParam takes precedence over the string id in wParam; with neither, the empty
        // text clears the message.
        if (lParam) {
            text = reinterpret_cast<LPCTSTR>(lParam);
        } else if (wParam) {
            GetMessageString(static_cast<UINT>(wParam), text);
        }
        // A command's prompt (a menu item's, a tool button's) goes over the whole status bar: the message
        // pane alone may be far too narrow for it. The idle message (or any other text) brings the panes back.
        const bool prompt = !lParam && wParam && wParam != AFX_IDS_IDLEMESSAGE && !text.IsEmpty();
        TCHAR className[32] = {};
        ::GetClassNameW(pBar->m_hWnd, className, 32);
        // The message bar may be some other kind of window, so its class is checked before it is
        // sent messages that only a status bar understands.
        const bool statusBar = CString(className).CompareNoCase(STATUSCLASSNAMEW) == 0;
        if (statusBar && prompt) {
            pBar->SendMessageW(SB_SETTEXTW, SB_SIMPLEID | SBT_NOBORDERS, reinterpret_cast<LPARAM>(text.GetString()));
        } else {
            pBar->SetWindowTextW(text);
        }
        if (statusBar) {
            // The text is set before the mode is switched, so simple mode does not open with the
            // previous prompt.
            pBar->SendMessageW(SB_SIMPLE, prompt ? TRUE : FALSE);
        }
    }
    // Recorded even when there is no message bar, since OnMenuSelect compares against it. The
    // return value is the id that was there before.
    m_nIDLastMessage = static_cast<UINT>(wParam);
    return nIDLast;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
    // While a menu is open its prompt has priority.
    if (m_bMenuPrompt) {
        return 0;
    }
    return SendMessageW(WM_SETMESSAGESTRING, wParam, lParam);
}

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    CString full;
    rMessage.Empty();
    if (full.LoadString(nID)) {
        // A command's string may hold the prompt and, after a newline, the tip: of "Opens a
        // file\nOpen" only "Opens a file" is shown. A missing string leaves rMessage empty.
        AfxExtractSubString(rMessage, full, 0);
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pMenu) {
        return;
    }
    CMenuCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) {
            continue; // a separator
        }
        if (state.m_nID == static_cast<UINT>(-1)) {
            // A submenu's title can be opened while any of its commands can be carried out: otherwise a
            // title greyed once (its commands all waiting for something) would stay grey for good.
            state.m_pSubMenu = pMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
            if (!state.m_pSubMenu) {
                continue;
            }
            state.m_nID = static_cast<UINT>(-1);
            state.Enable(AnyCommandEnabled(state.m_pSubMenu));
        } else {
            state.m_pSubMenu = nullptr;
            // Items without a handler are greyed only if m_bAutoMenuEnable is set and the id is
            // below 0xF000, where the system commands such as SC_SIZE begin.
            state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        }
        // A handler may have added or removed items.
        UINT count = static_cast<UINT>(pMenu->GetMenuItemCount());
        if (count < state.m_nIndexMax) {
            // If a handler at index 3 of 5 items leaves 3 items, the index goes back by 2 to 1.
            // Items with the id just handled are then skipped, and the loop continues after them.
            // The minimum keeps the unsigned index from wrapping below zero.
            state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - count);
            while (state.m_nIndex < count &&
                   pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID) {
                ++state.m_nIndex;
            }
        }
        // Also takes in growth: items that a handler inserted further down are visited in the same
        // pass.
        state.m_nIndexMax = count;
    }
}

BOOL CFrameWnd::AnyCommandEnabled(CMenu* pMenu) {
    const int count = pMenu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT id = pMenu->GetMenuItemID(i);
        if (id == 0) {
            continue; // a separator
        }
        if (id == static_cast<UINT>(-1)) {
            CMenu* sub = pMenu->GetSubMenu(i);
            // Nested submenus count too, so a title stays open for a command several levels down.
            // The search ends at the first command that can be carried out.
            if (sub && AnyCommandEnabled(sub)) {
                return TRUE;
            }
            continue;
        }
        CEnableProbeCmdUI probe;
        probe.m_nID = id;
        probe.m_nIndexMax = static_cast<UINT>(count);
        // Uses the same target and the same greying rule as OnInitMenuPopup, so a title agrees
        // with the items seen once it is opened.
        probe.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
        // A command no handler speaks for keeps the state the menu gives it.
        const BOOL enabled = probe.m_bEnableChanged ? probe.enabled
                                                    : !(pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) &
                                                        (MF_GRAYED | MF_DISABLED));
        if (enabled) {
            return TRUE;
        }
    }
    return FALSE;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
    // Windows reports a closed menu with the flags 0xFFFF and a null menu handle together; either
    // one alone does not mean that.
    m_bMenuPrompt = !(nFlags == 0xFFFF && hSysMenu == nullptr);
    if (!m_bMenuPrompt) {
        m_nIDTracking = AFX_IDS_IDLEMESSAGE; // the menu closed
    } else if (nItemID == 0 || (nFlags & (MF_SEPARATOR | MF_POPUP))) {
        // Separators and submenu titles have no prompt of their own. Id 0 makes OnSetMessageString
        // show an empty text in place of the previous item's prompt.
        m_nIDTracking = 0;
    } else {
        m_nIDTracking = nItemID;
    }
    // OnSetMessageString stores the id it shows in m_nIDLastMessage, so moving within the same
    // item sends nothing.
    if (m_nIDTracking != m_nIDLastMessage) {
        SendMessageW(WM_SETMESSAGESTRING, m_nIDTracking);
    }
}

void CFrameWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (lpDrawItemStruct->CtlType == ODT_MENU) {
        // For a menu item, hwndItem holds the menu's handle, not a window's. Only menus with a
        // CMenu object of the program's own are found; the others fall through to the base class.
        if (CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem))) {
            pMenu->DrawItem(lpDrawItemStruct);
            return;
        }
    }
    CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

namespace {

// The program's CMenu holding command `id` in the tree of `menu`.
CMenu* FindPermanentMenu(HMENU menu, UINT id, int depth = 0) {
    // The limit on depth bounds the recursion: the menu bar is depth 0, and nothing below depth 8
    // is searched.
    if (!menu || depth > 8) {
        return nullptr;
    }
    int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Submenus are tested first because they have no command id to compare.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (CMenu* found = FindPermanentMenu(sub, id, depth + 1)) {
                return found;
            }
        } else if (::GetMenuItemID(menu, i) == id) {
            return CMenu::FromHandlePermanent(menu);
        }
    }
    return nullptr;
}

} // namespace

void CFrameWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (lpMeasureItemStruct->CtlType == ODT_MENU) {
        // Unlike WM_DRAWITEM, this message does not name the menu, only the item's id, so the tree
        // of the frame's menu bar is searched for it.
        if (CMenu* pMenu = FindPermanentMenu(::GetMenu(m_hWnd), lpMeasureItemStruct->itemID)) {
            pMenu->MeasureItem(lpMeasureItemStruct);
            return;
        }
    }
    CWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // A frame without this style keeps whatever title it was given.
    if (!(GetStyle() & FWS_ADDTOTITLE)) {
        return;
    }
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && pDocument) {
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    } else {
        UpdateFrameTitleForDocument(nullptr);
    }
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) {
        return;
    }
    CString text;
    // With the title "Editor", the document "a.txt" and m_nWindow 2, the prefix style gives
    // "a.txt:2 - Editor" and the other "Editor - a.txt:2". With m_nWindow 0 or less the number is
    // left out, and without a document name only "Editor" remains.
    if (GetStyle() & FWS_PREFIXTITLE) {
        if (lpszDocName && *lpszDocName) {
            text = lpszDocName;
            if (m_nWindow > 0) {
                text.AppendFormat(u":%d", m_nWindow);
            }
            text += u" - ";
        }
        text += m_strTitle;
    } else {
        text = m_strTitle;
        if (lpszDocName && *lpszDocName) {
            text += u" - ";
            text += lpszDocName;
            if (m_nWindow > 0) {
                text.AppendFormat(u":%d", m_nWindow);
            }
        }
    }
    CString current;
    GetWindowTextW(current);
    // Compared first so that an unchanged title does not redraw the caption.
    if (current != text) {
        SetWindowTextW(text);
    }
}

BOOL CFrameWnd::NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) {
    CRect border;
    CRect request;
    switch (nBorderCmd) {
    case borderGet:
        // The room the bars leave.
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &border);
        *lpRectBorder = border;
        return TRUE;
    // Only tests a request and changes nothing; borderSet does not repeat the test. In a room 400
    // wide, 100 left and 300 right are refused because nothing would remain, while 100 and 299 are
    // accepted.
    case borderRequest:
        RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &border);
        request = *lpRectBorder;
        // Widths on each side, which must leave some of the room.
        return request.left + request.right < border.Width() &&
               request.top + request.bottom < border.Height();
    case borderSet:
        // A null rectangle gives the border space back.
        request = lpRectBorder ? CRect(*lpRectBorder) : CRect(0, 0, 0, 0);
        // The layout runs again only if the widths really changed; RecalcLayout then passes the
        // new ones to RepositionBars.
        if (request != m_rectBorder) {
            m_rectBorder = request;
            RecalcLayout();
        }
        return TRUE;
    default:
        return FALSE;
    }
}
