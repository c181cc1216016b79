/*
 * Creates, finds, restyles, saves and restores the toolbars of one frame window. The manager keeps
 * no list of its own: ToolBars() walks the frame's control bars afresh on each call, and lookups,
 * look switches, saving and button broadcasts run over that result. New bars are made in
 * CreateToolBar, which hands them the shared image store and the present look, so the look flags
 * held here serve both existing and future bars. Saved states are matched to bars by control id.
 * Customise mode is a pair of calls, EnterCustomize recording what it changes and ExitCustomize
 * undoing it.
 */
#include "toolkit/toolbars/SECToolBarManager.h"

#include "toolkit/bars/SECControlBarInfo.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/frames/SECFrameWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/menus/SECMenuBar.h"
#include "toolkit/toolbars/SECBmpMgr.h"
#include "toolkit/toolbars/SECBtnDrawContext.h"
#include "toolkit/toolbars/SECCustomToolBarInfoEx.h"

#include "platform/framework/CDockBar.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SECToolBarManager, SECControlBarManager)

UINT SECGetBarNotifyMessage() {
    static const UINT message = ::RegisterWindowMessageW(u"WM_BARNOTIFY");
    return message;
}

SECToolBarManager::SECToolBarManager(CFrameWnd* pFrameWnd)
    : SECControlBarManager(pFrameWnd), m_hWndFrame(pFrameWnd ? pFrameWnd->GetSafeHwnd() : nullptr) {
    m_pBmpMgr = new SECBmpMgr;
    // May be set to a derived class, but never to one outside SECCustomToolBar, because
    // CreateToolBar casts the new object without a check.
    m_pToolBarClass = RUNTIME_CLASS(SECCustomToolBar);
    SECGetBarNotifyMessage();
}

SECToolBarManager::~SECToolBarManager() {
    // Bars outliving the manager must not call back into it.
    for (SECCustomToolBar* pBar : ToolBars()) {
        pBar->SetManager(nullptr);
    }
    // Nor the frame that still has its window (and so its object).
    if (m_hWndFrame && CWnd::FromHandlePermanent(m_hWndFrame) == m_pFrameWnd) {
        if (auto* sdi = dynamic_cast<SECFrameWnd*>(m_pFrameWnd); sdi && sdi->GetToolBarManager() == this) {
            sdi->SetToolBarManager(nullptr);
        } else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(m_pFrameWnd);
                   mdi && mdi->GetToolBarManager() == this) {
            mdi->SetToolBarManager(nullptr);
        }
    }
    m_pBmpMgr->Release();
}

BOOL SECToolBarManager::AddBitmap(LPCTSTR lpszNormal, LPCTSTR lpszLarge, const UINT* pIDs, int nCount,
                                  BOOL bSysColor) {
    return m_pBmpMgr->AddBitmap(lpszNormal, lpszLarge, pIDs, nCount, bSysColor);
}

SECBtnDrawContext* SECToolBarManager::GetDrawContext() {
    if (!m_pDrawCtx) {
        m_pDrawCtx = std::make_unique<SECBtnDrawContext>();
    }
    return m_pDrawCtx.get();
}

// ---- Default layouts

void SECToolBarManager::DefineDefaultToolBar(UINT nID, LPCTSTR lpszTitle, const UINT* pButtons, int nCount) {
    SECDefaultToolBar entry;
    entry.nID = nID;
    entry.strTitle = lpszTitle ? lpszTitle : u"";
    entry.buttons.assign(pButtons, pButtons + std::max(nCount, 0));
    auto it =
        std::find_if(m_defaults.begin(), m_defaults.end(), [nID](const auto& e) { return e.nID == nID; });
    if (it != m_defaults.end()) {
        *it = std::move(entry);
    } else {
        m_defaults.push_back(std::move(entry));
    }
}

// Lends a pointer into m_defaults instead of a copy, so it must not be kept across a
// DefineDefaultToolBar for the same id. When the id is unknown both outputs stay as they were.
BOOL SECToolBarManager::FindDefaultButtons(UINT nID, const UINT*& pButtons, int& nCount) const {
    for (const SECDefaultToolBar& e : m_defaults) {
        if (e.nID == nID) {
            pButtons = e.buttons.data();
            nCount = static_cast<int>(e.buttons.size());
            return TRUE;
        }
    }
    return FALSE;
}

SECCustomToolBar* SECToolBarManager::CreateToolBar(UINT nID, LPCTSTR lpszTitle, DWORD dwStyle) {
    if (!m_pFrameWnd) {
        return nullptr;
    }
    auto* pBar = static_cast<SECCustomToolBar*>(m_pToolBarClass->CreateObject());
    if (!pBar) {
        return nullptr;
    }
    if (m_pOwner) {
        pBar->SetOwner(m_pOwner);
    }
    // Manager and image store are set before the window is made, so that code running inside
    // CreateToolBarEx can already use them.
    pBar->SetManager(this);
    pBar->SetBmpMgr(m_pBmpMgr);
    if (m_bFlyBy) {
        dwStyle |= CBRS_FLYBY;
    }
    if (m_bToolTips) {
        dwStyle |= CBRS_TOOLTIPS;
    }
    DWORD dwExStyle = m_bCoolLook ? (CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER) : 0;
    if (!pBar->CreateToolBarEx(dwExStyle, m_pFrameWnd, dwStyle, nID, lpszTitle)) {
        delete pBar;
        return nullptr;
    }
    ApplyButtonSize(pBar);
    pBar->SetCustomizeValue(m_bCustomizeValue);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    // From here on the bar is deleted along with its window and callers must not delete it; until
    // then a failed creation has to delete it by hand, as above.
    pBar->m_bAutoDelete = TRUE;
    return pBar;
}

void SECToolBarManager::CreateDefaultToolBars(DWORD dwAlign) {
    for (const SECDefaultToolBar& e : m_defaults) {
        // A bar that is already there keeps its buttons, so the call may be repeated or follow
        // LoadToolBars.
        if (FindToolBar(e.nID)) {
            continue;
        }
        SECCustomToolBar* pBar =
            CreateToolBar(e.nID, e.strTitle.GetString(),
                          WS_CHILD | WS_VISIBLE | dwAlign | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC);
        if (!pBar) {
            continue;
        }
        pBar->SetButtons(e.buttons.data(), static_cast<int>(e.buttons.size()));
        // Without dock bars on the frame the bar stays where the frame's layout puts it.
        m_pFrameWnd->DockControlBar(pBar);
    }
    m_pFrameWnd->RecalcLayout();
}

// Takes the lowest free id of the user range, so the id of a destroyed toolbar is used again. Null
// comes back when the range is full or the creation fails.
SECCustomToolBar* SECToolBarManager::CreateUserToolBar(LPCTSTR lpszTitle) {
    UINT nID = SEC_IDW_FIRST_USER_TOOLBAR;
    while (nID < SEC_IDW_USER_TOOLBAR_END && FindToolBar(nID)) {
        ++nID;
    }
    if (nID >= SEC_IDW_USER_TOOLBAR_END) {
        return nullptr;
    }
    CString title;
    if (lpszTitle) {
        title = lpszTitle;
    } else {
        CString format;
        if (!format.LoadString(IDS_SEC_TOOLBAR_NAME)) {
            format = u"ToolBar%d";
        }
        // A format from the resources must hold exactly one %d, as a single int is passed.
        title.Format(format.GetString(), static_cast<int>(nID - SEC_IDW_LAST_STD_TOOLBAR));
    }
    return CreateToolBar(nID, title.GetString(),
                         WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_SIZE_DYNAMIC);
}

namespace {

CString ListSection(LPCTSTR lpszProfile) {
    return CString(lpszProfile) + u"-ToolBars";
}

// For profile Main and id 300 this gives Main-ToolBar300, which cannot clash with the list section
// Main-ToolBars.
CString BarSection(LPCTSTR lpszProfile, UINT nID) {
    CString section;
    section.Format(u"%s-ToolBar%u", lpszProfile, nID);
    return section;
}

} // namespace

void SECToolBarManager::SaveToolBars(LPCTSTR lpszProfile) const {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        return;
    }
    // A menu bar's buttons are its menu's, made again from the menu; saved ones would replace them.
    std::vector<SECCustomToolBar*> bars = ToolBars();
    std::erase_if(bars, [](SECCustomToolBar* pBar) { return dynamic_cast<SECMenuBar*>(pBar) != nullptr; });
    // Count bounds what LoadToolBars reads, so older keys need no deletion: after saving five bars
    // and then three, Bar3 and Bar4 remain in the section but are not looked at.
    pApp->WriteProfileInt(ListSection(lpszProfile), u"Count", static_cast<int>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const UINT nID = static_cast<UINT>(bars[i]->GetDlgCtrlID());
        CString key;
        key.Format(u"Bar%d", static_cast<int>(i));
        pApp->WriteProfileInt(ListSection(lpszProfile), key, static_cast<int>(nID));
        bars[i]->GetBarInfoEx()->SaveState(BarSection(lpszProfile, nID));
    }
}

// Gives bars their saved state. Missing bars are created only within the user id range, so a
// standard toolbar must already exist, for example through CreateDefaultToolBars, to get its state
// back.
void SECToolBarManager::LoadToolBars(LPCTSTR lpszProfile) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp) {
        return;
    }
    const int count = static_cast<int>(pApp->GetProfileInt(ListSection(lpszProfile), u"Count", 0));
    for (int i = 0; i < count && i < static_cast<int>(SEC_IDW_USER_TOOLBAR_END); ++i) {
        CString key;
        key.Format(u"Bar%d", i);
        const UINT nID = pApp->GetProfileInt(ListSection(lpszProfile), key, 0);
        SECCustomToolBarInfoEx info;
        if (!nID || !info.LoadState(BarSection(lpszProfile, nID))) {
            continue;
        }
        SECCustomToolBar* pBar = FindToolBar(nID);
        if (!pBar && nID >= SEC_IDW_FIRST_USER_TOOLBAR && nID < SEC_IDW_USER_TOOLBAR_END) {
            pBar = CreateToolBar(nID, info.m_strTitle.GetString(),
                                 WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM |
                                     CBRS_SIZE_DYNAMIC);
            if (pBar && m_pFrameWnd) {
                m_pFrameWnd->DockControlBar(pBar);
            }
        }
        // A menu bar can answer to a listed id too; its buttons come from the menu and must not be
        // replaced.
        if (pBar && !dynamic_cast<SECMenuBar*>(pBar)) {
            pBar->SetBarInfoEx(info);
        }
    }
    if (m_pFrameWnd) {
        m_pFrameWnd->RecalcLayout();
    }
}

// SECMenuBar has to be ruled out separately because it passes the SECCustomToolBar test as well.
// The 0 it gets leads CreateBarInfoEx to return null.
UINT SECToolBarManager::GetBarTypeID(CControlBar* pBar) const {
    const bool toolBar = dynamic_cast<SECCustomToolBar*>(pBar) && !dynamic_cast<SECMenuBar*>(pBar);
    return toolBar ? kToolBarTypeID : 0;
}

SECControlBarInfoEx* SECToolBarManager::CreateBarInfoEx(SECControlBarInfo* pInfo) {
    return pInfo && pInfo->m_nTypeID == kToolBarTypeID ? new SECCustomToolBarInfoEx : nullptr;
}

CControlBar* SECToolBarManager::CreateMissingBar(SECControlBarInfo* pInfo) {
    auto* pEx = pInfo ? dynamic_cast<SECCustomToolBarInfoEx*>(pInfo->m_pBarInfoEx) : nullptr;
    if (!pEx || pInfo->m_nBarID == 0) {
        return nullptr;
    }
    const CString& title = pEx->m_strTitle.IsEmpty() ? pInfo->m_strWindowName : pEx->m_strTitle;
    // Where it floats or docks is the layout's to say.
    const DWORD dwStyle =
        WS_CHILD | WS_VISIBLE | (pInfo->m_dwStyle & CBRS_ALL & ~static_cast<DWORD>(CBRS_FLOATING));
    return CreateToolBar(pInfo->m_nBarID, title.GetString(), dwStyle);
}

// The result is a snapshot in the frame's order, menu bars included, so callers may loop over it
// while the frame's list changes; the bars themselves are not kept alive by it. Bars without a
// window are left out, since callers restyle the window or ask it for its id.
std::vector<SECCustomToolBar*> SECToolBarManager::ToolBars() const {
    std::vector<SECCustomToolBar*> bars;
    if (!m_pFrameWnd) {
        return bars;
    }
    for (POSITION pos = m_pFrameWnd->m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_pFrameWnd->m_listControlBars.GetNext(pos));
        if (auto* pTool = dynamic_cast<SECCustomToolBar*>(pBar); pTool && pTool->GetSafeHwnd()) {
            bars.push_back(pTool);
        }
    }
    return bars;
}

SECCustomToolBar* SECToolBarManager::FindToolBar(UINT nID) const {
    for (SECCustomToolBar* pBar : ToolBars()) {
        if (static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) {
            return pBar;
        }
    }
    return nullptr;
}

// ---- Look

void SECToolBarManager::SetToolTips(BOOL bOn) {
    if (bOn == m_bToolTips) {
        return;
    }
    m_bToolTips = bOn;
    for (SECCustomToolBar* pBar : ToolBars()) {
        DWORD dwStyle = pBar->GetBarStyle();
        pBar->SetBarStyle(bOn ? (dwStyle | CBRS_TOOLTIPS) : (dwStyle & ~static_cast<DWORD>(CBRS_TOOLTIPS)));
    }
}

void SECToolBarManager::SetCoolLook(BOOL bOn, DWORD dwBits) {
    if (bOn == m_bCoolLook) {
        return;
    }
    m_bCoolLook = bOn;
    for (SECCustomToolBar* pBar : ToolBars()) {
        // The first argument is removed and the second added, so switching off with the default
        // bits strips both flat style and gripper.
        pBar->ModifyExStyle(bOn ? 0 : dwBits, bOn ? dwBits : 0, FALSE);
        pBar->RecalcButtonSizes();
        if (dwBits & CBRS_EX_FLATSTYLE) {
            pBar->Invalidate(FALSE);
        }
    }
    if (m_pFrameWnd) {
        // The layout waits for the next idle pass, unlike SetLargeButtons, which lays out at once.
        m_pFrameWnd->m_nIdleFlags |= CFrameWnd::idleLayout | CFrameWnd::idleNotify;
    }
}

void SECToolBarManager::SetLargeButtons(BOOL bOn) {
    if (bOn == m_bLargeButtons) {
        return;
    }
    m_bLargeButtons = bOn;
    // Must come before the loop: ApplyButtonSize reads the image size from the store, which
    // depends on this mode.
    m_pBmpMgr->SetNormalMode(!bOn);
    for (SECCustomToolBar* pBar : ToolBars()) {
        ApplyButtonSize(pBar);
        // A floating frame is laid out on its own, not with the frame's bars.
        if (pBar->IsFloating()) {
            pBar->GetParentFrame()->RecalcLayout();
        }
        // Erased: smaller buttons leave room where the large ones were drawn.
        pBar->Invalidate(TRUE);
    }
    if (m_pFrameWnd) {
        m_pFrameWnd->RecalcLayout();
    }
}

void SECToolBarManager::ApplyButtonSize(SECCustomToolBar* pBar) {
    pBar->RecalcButtonSizes(m_pBmpMgr->GetImageWidth(), m_pBmpMgr->GetImageHeight());
}

// ---- Customise mode

void SECToolBarManager::SetCustomizeValue(BOOL bValue) {
    if (bValue == m_bCustomizeValue) {
        return;
    }
    m_bCustomizeValue = bValue;
    for (SECCustomToolBar* pBar : ToolBars()) {
        pBar->SetCustomizeValue(bValue);
    }
}

// Makes the frame usable again where a modal dialog disabled it, then disables its child windows
// apart from the dock bars. Those stay enabled because a disabled window also blocks mouse input
// to its children, here the docked toolbars.
void SECToolBarManager::EnterCustomize() {
    if (m_bCustomizing) {
        return;
    }
    m_bCustomizing = TRUE;
    if (!m_pFrameWnd) {
        return;
    }
    m_bFrameWasDisabled = !m_pFrameWnd->IsWindowEnabled();
    m_pFrameWnd->EnableWindow(TRUE);
    m_disabledWnds.clear();
    for (HWND h = ::GetWindow(m_pFrameWnd->m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        auto* pBar = dynamic_cast<CControlBar*>(pWnd);
        // A window found disabled is not recorded, so ExitCustomize does not enable it by mistake.
        if ((pBar && pBar->IsDockBar()) || !::IsWindowEnabled(h)) {
            continue;
        }
        ::EnableWindow(h, FALSE);
        m_disabledWnds.push_back(h);
    }
}

void SECToolBarManager::ExitCustomize() {
    if (!m_bCustomizing) {
        return;
    }
    m_bCustomizing = FALSE;
    // Disabled again only when it was: after a modeless dialog the frame would otherwise stay dead.
    if (m_pFrameWnd && m_bFrameWasDisabled) {
        m_pFrameWnd->EnableWindow(FALSE);
    }
    for (HWND h : m_disabledWnds) {
        if (::IsWindow(h)) {
            ::EnableWindow(h, TRUE);
        }
    }
    m_disabledWnds.clear();
}

// ---- Notifications

void SECToolBarManager::AddNotifyWindow(CWnd* pWnd) {
    // Handles are kept, not CWnd pointers, so that Notify can test whether a receiver still
    // exists; the duplicate check makes sure a window is told once.
    if (pWnd && std::find(m_notifyWnds.begin(), m_notifyWnds.end(), pWnd->m_hWnd) == m_notifyWnds.end()) {
        m_notifyWnds.push_back(pWnd->m_hWnd);
    }
}

void SECToolBarManager::RemoveNotifyWindow(CWnd* pWnd) {
    if (pWnd) {
        std::erase(m_notifyWnds, pWnd->m_hWnd);
    }
}

// Sends rather than posts, so the receivers have handled the code when this returns. A window
// removed during the round is still told, because the loop runs over the copy.
void SECToolBarManager::Notify(UINT nBarID, UINT nCode) {
    // A receiver may unregister itself while it is told.
    std::vector<HWND> wnds = m_notifyWnds;
    for (HWND h : wnds) {
        if (::IsWindow(h)) {
            ::SendMessageW(h, SECGetBarNotifyMessage(), nBarID, nCode);
        }
    }
}

void SECToolBarManager::GetCustomizeDialogRect(CRect& rect) const {
    rect.SetRectEmpty();
    if (m_pCustomizeDlg && m_pCustomizeDlg->GetSafeHwnd()) {
        m_pCustomizeDlg->GetWindowRect(&rect);
    }
}

void SECToolBarManager::BroadcastToButtons(UINT nID, UINT nCode, const UINT* pData) {
    for (SECCustomToolBar* pBar : ToolBars()) {
        for (SECStdBtn* pBtn : pBar->m_btns) {
            // The same command may sit on several toolbars, so the search goes on after a match.
            if (pBtn->m_nID == nID) {
                pBtn->OnBroadcast(nCode, pData);
            }
        }
    }
}
