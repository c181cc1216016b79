/*
 * Puts the buttons of a maximised MDI child into the frame's menu row. Each layout looks the child
 * up afresh and hands it to the button filters, then the base list places them with the menu
 * metrics given here. When there is no such child, the buttons get empty rectangles, which are
 * neither drawn nor hit.
 */
#include "toolkit/captions/SECCapConLstMDIMaxChildMsgFilter.h"

#include "toolkit/captions/SECCaptionControlMsgFilter.h"

#include "platform/framework/CMDIChildWnd.h"
#include "platform/framework/CMDIFrameWnd.h"

IMPLEMENT_DYNCREATE(SECCapConLstMDIMaxChildMsgFilter, SECCaptionControlListMsgFilter)

CMDIChildWnd* SECGetMaximizedMDIChild(CWnd* pFrame) {
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(pFrame);
    if (!pMDIFrame || !pMDIFrame->m_hWndMDIClient) {
        return nullptr;
    }
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = pMDIFrame->MDIGetActive(&bMaximized);
    return bMaximized ? pChild : nullptr;
}

void SECCapConLstMDIMaxChildMsgFilter::GetButtonSize(CSize& size) const {
    GetButtonSizeFromMetrics(size, SM_CXMENUSIZE, SM_CYMENUSIZE);
}

void SECCapConLstMDIMaxChildMsgFilter::GetFirstButtonPos(CPoint& pt, const CRect& caption,
                                                         const CSize& button) const {
    SECCaptionControlListMsgFilter::GetFirstButtonPos(pt, caption, button);
    // The base position lies in the caption, so one caption height moves it into the menu row: y 6
    // becomes 29 when SM_CYCAPTION is 23.
    pt.y += ::GetSystemMetrics(SM_CYCAPTION);
}

void SECCapConLstMDIMaxChildMsgFilter::LayoutButtons() {
    // Without a menu row the place below the caption is the client's: the buttons would cover its bars.
    CFrameWnd* pFrame = GetFrameWnd();
    CMDIChildWnd* pChild = pFrame && ::GetMenu(pFrame->m_hWnd) ? SECGetMaximizedMDIChild(pFrame) : nullptr;
    for (SECMsgFilter* pFilter : m_children) {
        if (auto* pButton = dynamic_cast<SECCaptionControlMsgFilter*>(pFilter)) {
            pButton->m_pStateWnd = pChild;
            pButton->m_nHitCode = HTMENU;
            if (!pChild) {
                pButton->m_rect.SetRectEmpty();
            }
        }
    }
    // This must follow the loop: the base layout asks each button about m_pStateWnd, and a null
    // one would mean the frame itself.
    if (pChild) {
        SECCaptionControlListMsgFilter::LayoutButtons();
    }
}
