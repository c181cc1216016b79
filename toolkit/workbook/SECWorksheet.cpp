/*
 * Ties an MDI child's window events to the workbook that holds it. Loading adds the sheet,
 * destruction removes it, and title, visibility and menu updates in between make the workbook
 * refresh tabs. The workbook is looked up afresh each time, and its part is skipped when there is
 * none.
 */
#include "toolkit/workbook/SECWorksheet.h"

#include "platform/framework/FrameworkResources.h"
#include "platform/resources/Resources.h"
#include "toolkit/workbook/SECWorkbook.h"
#include "toolkit/workbook/SECWorkbookClient.h"

IMPLEMENT_DYNCREATE(SECWorksheet, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(SECWorksheet, SECMDIChildWnd)
ON_WM_DESTROY()
ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

SECWorksheet::SECWorksheet() = default;

SECWorkbook* SECWorksheet::GetWorkbook() const {
    // The cast yields null when the MDI frame is of another class, so callers test the result.
    return dynamic_cast<SECWorkbook*>(GetMDIFrame());
}

BOOL SECWorksheet::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    if (!SECMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) {
        return FALSE;
    }
    if (SECWorkbook* workbook = GetWorkbook()) {
        workbook->AddSheet(this);
    }
    // Loaded without LR_SHARED, so this sheet owns the icon and must destroy it; it stays null if
    // loading fails.
    m_hTabIcon = static_cast<HICON>(::LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nIDResource), IMAGE_ICON,
                                                 16, 16, LR_DEFAULTCOLOR));
    return TRUE;
}

void SECWorksheet::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
    SECMDIChildWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
    // Without a menu of its own no WM_MDISETMENU goes out, yet the workbook still has to raise the tab.
    if (!m_hMenuShared) {
        if (CMDIFrameWnd* frame = GetMDIFrame()) {
            ::SendMessageW(frame->m_hWndMDIClient, WM_SEC_WORKBOOK_NOMENU, static_cast<WPARAM>(-1), -1);
        }
    }
}

void SECWorksheet::OnUpdateFrameTitle(BOOL bAddToTitle) {
    SECMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    if (SECWorkbook* workbook = GetWorkbook()) {
        workbook->InvalidateTabs(this, FALSE);
    }
}

void SECWorksheet::OnDestroy() {
    if (SECWorkbook* workbook = GetWorkbook()) {
        // Leaves the workbook before the base class handles the destruction.
        workbook->RemoveSheet(this);
    }
    SECMDIChildWnd::OnDestroy();
    if (m_hTabIcon) {
        ::DestroyIcon(m_hTabIcon);
        m_hTabIcon = nullptr;
    }
}

void SECWorksheet::OnShowWindow(BOOL bShow, UINT nStatus) {
    SECMDIChildWnd::OnShowWindow(bShow, nStatus);
    if (SECWorkbook* workbook = GetWorkbook()) {
        // Hidden sheets take no tab, so the tabs after this one shift too and need repainting.
        workbook->InvalidateTabs(this, TRUE);
    }
}
