#include "toolkit/frames/SECMiniDockFrameWnd.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CMenu.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECDockContext.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECFrameBar.h"

IMPLEMENT_DYNCREATE(SECMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(SECMiniDockFrameWnd, CMiniDockFrameWnd)
ON_WM_NCLBUTTONDOWN()
ON_WM_NCHITTEST()
ON_WM_GETMINMAXINFO()
ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

SECMiniDockFrameWnd::SECMiniDockFrameWnd() : CMiniDockFrameWnd(new SECDockBar(TRUE, FALSE)) {}

BOOL SECMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
    if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle)) {
        return FALSE;
    }
    // A sizing bar's frame is resized from its borders; any other's borders move it. (MFS_4THICKFRAME waits
    // for the layout, which knows whether the frame holds a toolbar sized one edge at a time.)
    const DWORD move = (dwBarStyle & CBRS_SIZE_DYNAMIC) ? 0 : MFS_MOVEFRAME;
    ModifyStyle(0, MFS_BLOCKSYSMENU | FWS_SNAPTOBARS | move, 0);
    if (CMenu* menu = GetSystemMenu(FALSE)) {
        for (UINT command : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
            menu->DeleteMenu(command, MF_BYCOMMAND);
        }
        CString hide;
        hide.LoadString(IDS_SEC_HIDE_FLOATING);
        menu->ModifyMenu(SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, hide);
    }
    return TRUE;
}

void SECMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
    // A sizing bar's frame can be resized from its borders, however it came to float; a toolbar's that wraps
    // its buttons to the width or height it is given, from its edges.
    if (m_hWnd && !(GetStyle() & MFS_THICKFRAME)) {
        for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
            auto* sec = dynamic_cast<SECControlBar*>(m_wndDockBar.GetDockedControlBar(i));
            if (!sec) {
                continue;
            }
            const bool fixed = (sec->m_dwExStyle & CBRS_EX_FIXEDSIZE) != 0;
            // A floating dockable frame has the caption and borders in place of the floating frame.
            if (!fixed && !SECHostsFloatingDockableFrame(sec)) {
                ModifyStyle(MFS_4THICKFRAME, WS_THICKFRAME | MFS_THICKFRAME, 0);
                break;
            }
            if (fixed && (sec->m_dwStyle & CBRS_SIZE_DYNAMIC) && !(GetStyle() & WS_THICKFRAME)) {
                ModifyStyle(0, WS_THICKFRAME | MFS_4THICKFRAME, 0);
            }
        }
    }
    CMiniDockFrameWnd::RecalcLayout(bNotify);
    // A dockable frame covers this frame, which has just taken its size.
    if (m_hWnd && !m_bInRecalcLayout) {
        if (auto* frameBar = dynamic_cast<SECFrameBar*>(SingleBar())) {
            frameBar->SyncContentForm();
        }
    }
    if (m_hWnd && m_wndDockBar.m_hWnd) {
        CString title;
        m_wndDockBar.GetWindowTextW(title);
        SetWindowTextW(title);
    }
}

void SECMiniDockFrameWnd::RecalcLayoutAt(int x, int y) {
    if (m_bInRecalcLayout || !m_hWnd) {
        return;
    }
    m_nIdleFlags &= ~static_cast<UINT>(idleLayout | idleNotify);
    if (GetStyle() & FWS_SNAPTOBARS) {
        m_ptLayoutAt = CPoint(x, y);
    }
    RecalcLayout();
    m_ptLayoutAt.reset();
}

void SECMiniDockFrameWnd::OnParentNotify(UINT message, LPARAM lParam) {
    if (LOWORD(message) == WM_LBUTTONDOWN || LOWORD(message) == WM_RBUTTONDOWN) {
        SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    CMiniDockFrameWnd::OnParentNotify(message, lParam);
}

UINT SECMiniDockFrameWnd::OnNcHitTest(CPoint point) {
    const UINT hit = CMiniDockFrameWnd::OnNcHitTest(point);
    if (!(GetStyle() & MFS_4THICKFRAME)) {
        return hit;
    }
    // No corners: a toolbar takes one length at a time (the width it wraps to, or the height).
    CRect window;
    GetWindowRect(&window);
    const int frame = ::GetSystemMetrics(SM_CXFRAME);
    switch (hit) {
    case HTTOPLEFT:
    case HTBOTTOMLEFT:
        return point.x < window.left + frame ? HTLEFT : (hit == HTTOPLEFT ? HTTOP : HTBOTTOM);
    case HTTOPRIGHT:
    case HTBOTTOMRIGHT:
        return point.x >= window.right - frame ? HTRIGHT : (hit == HTTOPRIGHT ? HTTOP : HTBOTTOM);
    default:
        return hit;
    }
}

void SECMiniDockFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
    CMiniDockFrameWnd::OnGetMinMaxInfo(lpMMI);
    if (GetStyle() & MFS_4THICKFRAME) {
        // As small as the toolbar's buttons make it: the frame's caption and borders alone are the least.
        CRect borders(0, 0, 0, 0);
        ::AdjustWindowRectEx(&borders, GetStyle(), FALSE, GetExStyle());
        lpMMI->ptMinTrackSize = CPoint(borders.Width(), borders.Height());
    }
}

void SECMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) {
        for (int i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i) {
            CControlBar* pBar = m_wndDockBar.GetDockedControlBar(i);
            if (auto* context = pBar ? dynamic_cast<SECDockContext*>(pBar->m_pDockContext) : nullptr) {
                SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
                if (CWnd* owner = GetOwner()) {
                    owner->GetTopLevelParent()->SetActiveWindow();
                }
                context->StartResize(static_cast<int>(nHitTest), point);
                return;
            }
        }
    }
    CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}
