/*
 * Makes a dialog template's window serve as a dockable bar. Create fixes the styles, offers the
 * window to PreCreateWindow, makes the dialog, then takes its size as the docked and floating
 * sizes. The template pointer it stores is what GetBarInfo later records.
 */
#include "toolkit/bars/SECDialogBar.h"

#include "platform/framework/CDialog.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/FrameworkResources.h"
#include "toolkit/bars/SECControlBarInfo.h"

IMPLEMENT_DYNAMIC(SECDialogBar, SECControlBar)

namespace {

// The class a control bar's window is asked for (the dialog's own class is what it gets).
constexpr const char16_t* kControlBarClass = u"AfxControlBar42u";

} // namespace

SECDialogBar::SECDialogBar() = default;

SECDialogBar::~SECDialogBar() {
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL SECDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, DWORD dwStyle, DWORD dwExStyle,
                          UINT nID, CCreateContext* /*pContext*/) {
    m_dwStyle = dwStyle & CBRS_ALL;
    m_dwExStyle = dwExStyle;
    // A derived bar may refuse the window it is about to get.
    CREATESTRUCT cs{};
    // This structure only gives PreCreateWindow the chance to return FALSE; changes made to it do
    // not reach the dialog created below.
    cs.lpszClass = kControlBarClass;
    cs.style = dwStyle | WS_CHILD;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID));
    cs.hInstance = AfxGetInstanceHandle();
    cs.hwndParent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
    } else {
        // Kept as a copy so that the stored pointer outlives the caller's string.
        m_strTemplateName = lpszTemplateName;
        m_lpszTemplateName = m_strTemplateName;
    }
    std::size_t size = 0;
    const void* tmpl = AfxFindDialogTemplate(m_lpszTemplateName, &size);
    if (!tmpl ||
        !AfxCreateDialogWindow(this, tmpl, size, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0)) {
        return FALSE;
    }
    // SECDockBar keeps a removed bar's place under this ID; with 0 it would keep none.
    SetDlgCtrlID(static_cast<int>(nID));
    CRect rect;
    GetWindowRect(&rect);
    m_sizeDefault = rect.Size();
    // A bar has no caption of its own: the floating frame's is the bar's.
    ModifyStyle(WS_CAPTION, WS_CLIPSIBLINGS, SWP_FRAMECHANGED);
    if (!AfxExecuteDlgInit(m_hWnd, m_lpszTemplateName)) {
        DestroyWindow();
        return FALSE;
    }
    // Recorded at the template's size, before docking can resize the bar.
    if (m_dwExStyle & CBRS_EX_STRETCH_ON_SIZE) {
        RecordChildLayout();
    }
    // The caller's WS_VISIBLE decides whether the bar shows, whatever the template says.
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                     ((dwStyle & WS_VISIBLE) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    m_szHorzDock = m_szVertDock = m_szFloat = m_sizeDefault;
    return TRUE;
}

void SECDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void SECDialogBar::GetBarInfo(SECControlBarInfo* pInfo) {
    // Null also passes IS_INTRESOURCE, hence the first test; a named template leaves m_nResourceID
    // untouched.
    if (m_lpszTemplateName && IS_INTRESOURCE(m_lpszTemplateName)) {
        pInfo->m_nResourceID = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(m_lpszTemplateName));
    }
    SECControlBar::GetBarInfo(pInfo);
}
