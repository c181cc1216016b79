/*
 * Splits a host frame's messages between the menu bar's menu mode (SECMenuBarMessages) and the
 * bitmap menus (SECBmpMenuPlugIn). OnWndMsg makes the choice by message, and neither it nor
 * PreTranslateMessage does anything until m_bAttached is set. SetMenuById swaps the menu first and
 * then has the parent frame laid out again.
 */
#include "toolkit/frames/SECMenuBarFeature.h"

#include "platform/framework/CFrameWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"

IMPLEMENT_DYNAMIC(SECMenuBarFeature, SECBmpMenuPlugIn)

SECMenuBarFeature::SECMenuBarFeature(SECMenuBar* pMenuBar) : SECBmpMenuPlugIn(TRUE) {
    SetMenuBar(pMenuBar);
}

BOOL SECMenuBarFeature::SetMenuById(UINT nID) {
    if (!SECMenuBarMessages::SetMenuById(nID)) {
        return FALSE;
    }
    CFrameWnd* pFrame = m_pMenuBar->GetParentFrame();
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame); mdi && mdi->m_bInMDITransition) {
        // A bar is moving into or out of the main window: the layout follows once it has.
        mdi->DelayRecalcLayout(TRUE);
    } else if (pFrame) {
        pFrame->RecalcLayout(TRUE);
    }
    m_pMenuBar->Invalidate(FALSE);
    return TRUE;
}

BOOL SECMenuBarFeature::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return SECMenuBarMessages::OnNotify(wParam, lParam, pResult);
}

BOOL SECMenuBarFeature::PreTranslateMessage(MSG* pMsg) {
    return m_bAttached && pMsg && PreTranslate(*pMsg);
}

BOOL SECMenuBarFeature::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (!m_bAttached) {
        return FALSE;
    }
    // The menu mode's messages first; the bitmap menus see the rest (pop-ups after the press-Down check).
    BOOL bHandled = FALSE;
    switch (message) {
    case WM_NOTIFY:
        bHandled = OnNotify(wParam, lParam, pResult);
        break;
    case WM_MENUSELECT:
        bHandled = SECMenuBarMessages::OnMenuSelect();
        break;
    case WM_SYSCOMMAND:
        bHandled = SECMenuBarMessages::OnSysCommand(static_cast<UINT>(wParam), lParam);
        break;
    case WM_NCACTIVATE:
        bHandled = SECMenuBarMessages::OnNcActivate(static_cast<BOOL>(wParam));
        if (bHandled && pResult) {
            *pResult = TRUE;
        }
        break;
    case WM_INITMENUPOPUP:
        // Both sides need this message, so the menu mode's call has no say in the result and the
        // bitmap menus' answer is returned.
        SECMenuBarMessages::OnInitMenuPopup();
        return SECBmpMenuPlugIn::OnWndMsg(message, wParam, lParam, pResult);
    default:
        // The message number comes from a function call, so it cannot be a case label and is
        // compared here.
        if (message == SECGetMenuProdMessage()) {
            OnMenuProd();
            bHandled = TRUE;
            break;
        }
        return SECBmpMenuPlugIn::OnWndMsg(message, wParam, lParam, pResult);
    }
    // Reached just by the cases that break; the returns into SECBmpMenuPlugIn above skip it.
    m_bHandled = bHandled;
    return bHandled;
}
