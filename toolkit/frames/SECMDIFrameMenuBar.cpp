// The MDI frame's menu-bar mode: the bar made with the window, the menus it shows by id, and the active or
// maximised document window it follows.
#include "toolkit/frames/SECMDIFrameWnd.h"

#include "platform/framework/CMultiDocTemplate.h"
#include "platform/framework/CWinApp.h"
#include "toolkit/frames/SECMenuBarFeature.h"
#include "toolkit/menus/SECMDIMenuBar.h"

// Returning -1 makes the window's creation fail, so a frame whose menu bar or bitmap menus cannot
// be made never opens. In menu-bar mode the bitmap-menu branch is not reached, even with
// m_bBmpMenus set.
int SECMDIFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) {
        return -1;
    }
    m_caption.ShowOwnFrame(this);
    if (m_bMenuBarMode) {
        return CreateMenuBarFeature() ? 0 : -1;
    }
    if (m_features.m_bBmpMenus && !m_features.CreateBmpMenus(m_pToolBarMgr)) {
        return -1;
    }
    return 0;
}

SECMenuBarFeature* SECMDIFrameWnd::GetMenuBarFeature() const {
    return dynamic_cast<SECMenuBarFeature*>(m_features.GetMenuFeature());
}

HMENU SECMDIFrameWnd::GetDefaultMenu() {
    return m_bMenuBarMode ? m_hMenuBarMenu : CMDIFrameWnd::GetDefaultMenu();
}

BOOL SECMDIFrameWnd::CreateMenuBarFeature() {
    auto* pBar = new SECMDIMenuBar;
    pBar->m_bAutoDelete = TRUE;
    if (!pBar->CreateMenuBar(this)) {
        // No window owns the bar yet, so it is deleted by hand. Once created it deletes itself
        // with its window, which is why the later failure calls DestroyWindow instead.
        delete pBar;
        return FALSE;
    }
    if (!m_features.AttachMenuFeature(std::unique_ptr<SECBmpMenuPlugIn>(NewMenuBarFeature(pBar)),
                                      m_pToolBarMgr)) {
        pBar->DestroyWindow();
        return FALSE;
    }
    // ActivateMenuForId returns at once while m_pMenuBar is null, so the pointer has to be set
    // before the menus below are shown.
    m_pMenuBar = pBar;
    // The maximised document window's buttons are the bar's now.
    for (const SECMsgFilter::Descriptor& descriptor : m_filters.m_table) {
        if (descriptor.nID == SEC_FILTER_CAPTION_LIST) {
            m_filters.Root().ApplyDescriptor(descriptor, FALSE);
        }
    }
    if (HMENU hWindowMenu = ::GetMenu(m_hWnd)) {
        // The menu the window was made with (its resource's) shows on the bar instead.
        ::SetMenu(m_hWnd, nullptr);
        // SetMenu with null detaches the menu without destroying it, so the handle stays valid for
        // SetFrameMenu, which takes it over. The detaching must come first: UpdateWindowMenu does
        // nothing while the window still has a menu.
        m_hMenuDefault = nullptr;
        SetFrameMenu(m_nIDHelp, hWindowMenu);
    } else {
        // A menu given to SetFrameMenu before the window existed was only stored, because there
        // was no bar to show it. It is shown now.
        ActivateMenuForId(static_cast<UINT>(-1));
    }
    return TRUE;
}

SECMenuBarFeature* SECMDIFrameWnd::NewMenuBarFeature(SECMDIMenuBar* pBar) {
    return new SECMenuBarFeature(pBar);
}

// The frame owns these menus, so one handle must not be given to both SetFrameMenu and
// AddMenuForId.
void SECMDIFrameWnd::DestroyMenus() {
    if (m_hMenuBarMenu) {
        ::DestroyMenu(m_hMenuBarMenu);
        m_hMenuBarMenu = nullptr;
    }
    for (auto& [id, hMenu] : m_menusById) {
        ::DestroyMenu(hMenu);
    }
    m_menusById.clear();
}

void SECMDIFrameWnd::SetFrameMenu(UINT nID, HMENU hMenu) {
    // Setting the current handle again must not destroy it.
    if (m_hMenuBarMenu && m_hMenuBarMenu != hMenu) {
        ::DestroyMenu(m_hMenuBarMenu);
    }
    m_nIDMenuResource = nID;
    m_hMenuBarMenu = hMenu;
    // -1 resolves to m_nIDMenuResource, so the id and the handle are stored before this call.
    ActivateMenuForId(static_cast<UINT>(-1));
}

void SECMDIFrameWnd::AddMenuForId(UINT nID, HMENU hMenu) {
    // For a new id, operator[] makes a null slot, so nothing is destroyed.
    HMENU& slot = m_menusById[nID];
    if (slot && slot != hMenu) {
        ::DestroyMenu(slot);
    }
    slot = hMenu;
}

// The frame's own menu wins, then a document template's shared menu, then one from AddMenuForId. A
// template menu therefore hides an added one with the same id.
HMENU SECMDIFrameWnd::GetMenuForId(UINT nID) {
    if (m_hMenuBarMenu && nID == m_nIDMenuResource) {
        return m_hMenuBarMenu;
    }
    // A document template's shared menu, for the windows it makes.
    if (CWinApp* app = AfxGetApp()) {
        for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
            auto* multi = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
            if (multi && multi->m_nIDResource == nID && multi->m_hMenuShared) {
                return multi->m_hMenuShared;
            }
        }
    }
    auto it = m_menusById.find(nID);
    return it == m_menusById.end() ? nullptr : it->second;
}

LRESULT SECMDIFrameWnd::OnGetMenu(WPARAM wParam, LPARAM lParam) {
    HMENU hMenu = GetMenuForId(static_cast<UINT>(wParam));
    return hMenu ? reinterpret_cast<LRESULT>(::GetSubMenu(hMenu, static_cast<int>(lParam))) : 0;
}

void SECMDIFrameWnd::ActivateMenuForId(UINT nID) {
    SECMenuBarFeature* feature = GetMenuBarFeature();
    if (!m_pMenuBar || !feature) {
        return;
    }
    const bool own =
        nID == 0 || nID == static_cast<UINT>(-1) || (nID == kMDIFloatHostResource && !GetMenuForId(nID));
    if (own) {
        nID = m_nIDMenuResource;
    }
    if (HMENU hMenu = GetMenuForId(nID)) {
        m_pMenuBar->AddMenu(nID, hMenu);
        // An id without a menu skips this step, and the bar keeps the menu it shows.
        feature->SetMenuById(nID);
    }
    if (own) {
        RefreshMenuBar();
    }
    UpdateWindowMenu();
}

BOOL SECMDIFrameWnd::RefreshMenuBar() {
    if (!m_pMenuBar || !m_pMenuBar->UpdateMaximizedChild()) {
        return FALSE;
    }
    m_pMenuBar->Invalidate();
    RecalcLayout();
    return TRUE;
}

void SECMDIFrameWnd::UpdateWindowMenu() {
    if (!m_pMenuBar || !m_hWndMDIClient || ::GetMenu(m_hWnd)) {
        return;
    }
    // A zero wParam leaves the frame's menu alone; only the window popup is replaced.
    if (HMENU hPopup = GetWindowMenuPopup(GetMenuForId(m_pMenuBar->m_nMenuShown))) {
        ::SendMessageW(m_hWndMDIClient, WM_MDISETMENU, 0, reinterpret_cast<LPARAM>(hPopup));
    }
}

BOOL SECMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    return m_features.PreTranslate(pMsg, m_pToolBarMgr) || CMDIFrameWnd::PreTranslateMessage(pMsg);
}
