/*
 * Hosts the toolbar list as a property page and holds the begin and end steps that pages of the
 * customise sheet share. Pages register with the manager as they are initialised and leave as they
 * are destroyed; the manager's list of notify windows doubles as the record of which pages remain.
 * A look change goes to the manager first and then to the sibling pages, which can redraw with the
 * new sizes.
 */
#include "toolkit/customize/SECToolBarListPage.h"

#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SECToolBarListPage, CPropertyPage)

UINT SECGetToolBarStyleChangingMessage() {
    // The number is known only at run time, so it has to be compared with if and cannot be a case
    // label. The static keeps it after the first call.
    static const UINT message = ::RegisterWindowMessageW(u"WM_TOOLBARSTYLECHANGING");
    return message;
}

// Runs for each page as it is initialised, so the mode may already be on. The parent of the page,
// which is the sheet, is registered as the customise dialog.
void SECBeginCustomizePage(SECToolBarManager* pManager, CPropertyPage* pPage) {
    pManager->EnterCustomize();
    pManager->SetCustomizeValue(TRUE);
    pManager->AddNotifyWindow(pPage);
    pManager->SetCustomizeDialog(pPage->GetParent());
}

void SECEndCustomizePage(SECToolBarManager* pManager, CPropertyPage* pPage) {
    // The page leaves the list first so that it does not count itself. With two pages open,
    // destroying the first finds the second under the same sheet and keeps the mode on; destroying
    // the second ends it.
    pManager->RemoveNotifyWindow(pPage);
    // Customise mode ends with the sheet's last page.
    HWND sheet = ::GetParent(pPage->m_hWnd);
    bool pagesLeft = std::any_of(pManager->m_notifyWnds.begin(), pManager->m_notifyWnds.end(),
                                 [sheet](HWND h) { return ::GetParent(h) == sheet; });
    if (!pagesLeft) {
        pManager->ExitCustomize();
        pManager->SetCustomizeValue(FALSE);
        pManager->SetCustomizeDialog(nullptr);
    }
}

SECToolBarListPage::SECToolBarListPage(SECToolBarManager* pManager)
    : CPropertyPage(IDD_SEC_TOOLBARS_PAGE), m_pLogic(std::make_unique<SECToolBarListLogic>(this, pManager)),
      m_pManager(pManager) {}

SECToolBarListPage::~SECToolBarListPage() = default;

BOOL SECToolBarListPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_pLogic->Init();
    SECBeginCustomizePage(m_pManager, this);
    return TRUE;
}

BOOL SECToolBarListPage::OnApply() {
    // Sends the stored states of all three boxes, including those already applied on a click.
    m_pLogic->ApplyLook();
    return CPropertyPage::OnApply();
}

void SECToolBarListPage::NotifySiblings(WPARAM what) {
    CWnd* pSheet = GetParent();
    if (!pSheet) {
        return;
    }
    for (HWND h = ::GetWindow(pSheet->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The sheet's tab control and buttons are children as well. They are passed over because
        // the cast fails for a window that is not a page, and gives null for one without a
        // permanent object.
        if (h != m_hWnd && dynamic_cast<CPropertyPage*>(CWnd::FromHandlePermanent(h))) {
            ::SendMessageW(h, SECGetToolBarStyleChangingMessage(), what, 0);
        }
    }
}

BOOL SECToolBarListPage::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    SECToolBarListLogic& logic = *m_pLogic;
    if (logic.OnSharedCommand(nID, nCode, lParam)) {
        return TRUE;
    }
    if (nCode != BN_CLICKED || lParam == 0) {
        return CPropertyPage::OnCommand(wParam, lParam);
    }
    if (nID == IDC_SEC_NEW) {
        logic.NewToolBar(); // the sheet stays open
    } else if (nID == IDC_SEC_COOLLOOK) {
        logic.OnCoolLook();
        // Sent after the manager has the new style, since a sibling may measure its buttons again
        // as soon as it repaints.
        NotifySiblings(SEC_STYLE_COOLLOOK);
    } else if (nID == IDC_SEC_LARGEBUTTONS) {
        logic.OnLargeButtons();
        NotifySiblings(SEC_STYLE_LARGEBUTTONS);
    } else {
        return CPropertyPage::OnCommand(wParam, lParam);
    }
    return TRUE;
}

LRESULT SECToolBarListPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SECGetBarNotifyMessage()) {
        m_pLogic->OnBarNotify(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        return 0;
    }
    if (message == WM_DESTROY) {
        // Runs before the base class, while GetParent can still find the sheet from this page's
        // handle; the message then goes on as usual.
        SECEndCustomizePage(m_pManager, this);
    }
    return CPropertyPage::WindowProc(message, wParam, lParam);
}
