#include "toolkit/frames/SECFrameBar.h"

#include "platform/framework/CFrameWnd.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECMDIFrameWnd.h"

IMPLEMENT_DYNCREATE(SECFrameBar, SECControlBar)

namespace {

UINT HiddenCheckMessage() {
    static const UINT message = ::RegisterWindowMessageW(u"SECFrameBarHiddenCheck");
    return message;
}

} // namespace

BEGIN_MESSAGE_MAP(SECFrameBar, SECControlBar)
ON_WM_MOUSEACTIVATE()
ON_WM_PARENTNOTIFY()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

SECFrameBar::SECFrameBar() = default;

SECFrameBar::~SECFrameBar() = default;

BOOL SECFrameBar::PreTranslateMessage(MSG* pMsg) {
    return CWnd::PreTranslateMessage(pMsg);
}

void SECFrameBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

CFrameWnd* SECFrameBar::GetContentFrame() const {
    if (!m_hWnd) {
        return nullptr;
    }
    return dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(::GetWindow(m_hWnd, GW_CHILD)));
}

int SECFrameBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    if (!IsFloating()) {
        return CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    }
    // A floating frame is a window of its own: a click brings it forward.
    if (CWnd* top = GetTopLevelParent()) {
        top->SetActiveWindow();
    }
    return MA_ACTIVATE;
}

void SECFrameBar::OnParentNotify(UINT message, LPARAM lParam) {
    CWnd::OnParentNotify(message, lParam);
}

void SECFrameBar::SyncContentForm() {
    auto* mdi = dynamic_cast<SECMDIFrameWnd*>(m_pDockSite);
    CFrameWnd* content = GetContentFrame();
    if (mdi && content) {
        mdi->SyncDockableFrameForm(content);
    }
}

void SECFrameBar::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
    SECControlBar::OnWindowPosChanged(lpwndpos);
    if (lpwndpos->flags & SWP_HIDEWINDOW) {
        // Docking and floating hide the bar on the way too: only a bar still hidden once they are done is.
        PostMessageW(HiddenCheckMessage());
    }
    // Docking and floating move the bar even where its size stays.
    SyncContentForm();
}

void SECFrameBar::OnSize(UINT nType, int cx, int cy) {
    SECControlBar::OnSize(nType, cx, cy);
    SyncContentForm();
}

LRESULT SECFrameBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != HiddenCheckMessage()) {
        return SECControlBar::WindowProc(message, wParam, lParam);
    }
    // A frame out of sight gets neither the commands nor the title.
    auto* dockable = dynamic_cast<SECDockableFrame*>(GetContentFrame());
    if (dockable && !IsVisible()) {
        dockable->HandOnActivation(FALSE);
    }
    return 0;
}
