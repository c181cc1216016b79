/*
 * Floats control bars in a small captioned popup whose client area is one dock bar. Create makes
 * the popup first and the dock bar inside it; RecalcLayout then fits the window around what the
 * dock bar needs. m_bInRecalcLayout blocks layout during creation and while a layout is already
 * running. Caption clicks act on the bar itself when it is the only one, and the activation
 * handlers keep the caption in step with the frame below.
 */
#include "platform/framework/CMiniDockFrameWnd.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CDockContext.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CFrameWnd)
ON_WM_CLOSE()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : CMiniDockFrameWnd(new CDockBar(TRUE)) {}

// m_wndDockBar refers to the object m_pOwnedDockBar holds, so the owner must be declared, and thus
// initialised, before the reference.
CMiniDockFrameWnd::CMiniDockFrameWnd(CDockBar* pDockBar)
    : m_pOwnedDockBar(pDockBar), m_wndDockBar(*m_pOwnedDockBar) {
    // The frame owns the dock bar, so the bar must not delete itself along with its window.
    m_wndDockBar.m_bAutoDelete = FALSE;
}

CMiniDockFrameWnd::~CMiniDockFrameWnd() = default;

BOOL CMiniDockFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
    // Create passes no class name, so the general window class is registered on demand and used
    // here. The base version is not called.
    if (!cs.lpszClass) {
        AfxEndDeferRegisterClass();
        cs.lpszClass = _afxWnd;
    }
    return TRUE;
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    m_bInRecalcLayout = TRUE; // nothing to lay out before the dock bar exists
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | MFS_SYNCACTIVE;
    BOOL created =
        CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, style, 0, 0, 0, 0, SafeHwndOf(pParent), nullptr);
    m_bInRecalcLayout = FALSE;
    if (!created) {
        return FALSE;
    }
    SetOwner(pParent);
    // Without alignment bits the dock bar goes to the top, which is a horizontal orientation.
    DWORD align = (dwBarStyle & CBRS_ALIGN_ANY) ? (dwBarStyle & CBRS_ALIGN_ANY) : CBRS_ALIGN_TOP;
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | align, AFX_IDW_DOCKBAR_FLOAT)) {
        // The popup already exists at this point and is taken down again, so a failed Create
        // leaves no window behind.
        DestroyWindow();
        return FALSE;
    }
    // Commands of the bars inside go to the frame the bars belong to.
    m_wndDockBar.SetOwner(pParent);
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
    // Moving and sizing the windows below can lead back here; the flag turns such nested calls
    // into no-ops.
    if (m_bInRecalcLayout || !m_hWnd || !m_wndDockBar.m_hWnd) {
        return;
    }
    m_bInRecalcLayout = TRUE;
    CSize size = m_wndDockBar.CalcFixedLayout(FALSE, (m_wndDockBar.m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    CRect rect(0, 0, size.cx, size.cy);
    m_wndDockBar.MoveWindow(&rect, TRUE);
    // Up to here rect is the client area, say 200 by 30. This call grows it by caption and
    // borders, which can make left and top negative, so only its width and height are used
    // afterwards.
    CalcWindowRect(&rect);
    // Without a requested position the point 0,0 is ignored, because SWP_NOMOVE keeps the window
    // where it is.
    const CPoint at = m_ptLayoutAt.value_or(CPoint(0, 0));
    SetWindowPos(nullptr, at.x, at.y, rect.Width(), rect.Height(),
                 (m_ptLayoutAt ? 0 : SWP_NOMOVE) | SWP_NOZORDER | SWP_NOACTIVATE);
    m_bInRecalcLayout = FALSE;
}

// Null both for no bar and for more than one; slots of the array without a bar are skipped.
CControlBar* CMiniDockFrameWnd::SingleBar() const {
    CControlBar* found = nullptr;
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i)) {
            if (found) {
                return nullptr;
            }
            found = pBar;
        }
    }
    return found;
}

// The base handler is not called, because default handling of the message destroys the window.
void CMiniDockFrameWnd::OnClose() {
    // Closing hides the bars; the frame stays for when they are shown again.
    for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
        if (CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i)) {
            if (pBar->m_pDockSite) {
                pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
            }
        }
    }
}

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if (nHitTest == HTCAPTION) {
        // Returning without the base call keeps the system's own move loop from starting, and the
        // dock context follows the mouse instead. With several bars there is no single one to
        // drag, so the window moves as usual.
        if (CControlBar* pBar = SingleBar(); pBar && pBar->m_pDockContext) {
            BringWindowToTop();
            pBar->m_pDockContext->StartDrag(point);
            return;
        }
    }
    CFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
    if (nHitTest == HTCAPTION) {
        if (CControlBar* pBar = SingleBar(); pBar && pBar->m_pDockContext) {
            pBar->m_pDockContext->ToggleDocking();
            return;
        }
    }
    CFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}

LRESULT CMiniDockFrameWnd::OnFloatStatus(WPARAM wParam, LPARAM) {
    if (!(GetStyle() & MFS_SYNCACTIVE)) {
        return 0;
    }
    // A query is answered with TRUE before anything else and changes no state.
    if (wParam & FS_SYNCACTIVE) {
        return TRUE;
    }
    // The caption shows active while the frame it floats over is active.
    if (wParam & (FS_ACTIVATE | FS_DEACTIVATE)) {
        // This redraws the caption as active or inactive without moving the activation itself.
        SendMessageW(WM_NCACTIVATE, (wParam & FS_ACTIVATE) != 0);
    }
    return 0;
}

void CMiniDockFrameWnd::OnShowWindow(BOOL bShow, UINT nStatus) {
    CFrameWnd::OnShowWindow(bShow, nStatus);
    if (!bShow || !(GetStyle() & MFS_SYNCACTIVE)) {
        return;
    }
    // Shown while its frame is active (the frame itself or one of its floating windows), it shows active too.
    CFrameWnd* top = GetTopLevelFrame();
    CWnd* active = CWnd::GetActiveWindow();
    // Without a top-level frame or an active window the caption is drawn inactive.
    const BOOL on = top && active && (active == top || active->GetTopLevelFrame() == top);
    SendMessageW(WM_NCACTIVATE, on);
}
