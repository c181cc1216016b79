/*
 * Gives a frame its optional command plug-in and menu feature, and holds the handlers shared by
 * the toolkit's frames. The frame owns one SECFrameFeatures and calls it around its own
 * processing: PlugInCommand for commands, PreTranslate for queued messages, and FeatureFirst and
 * FeatureAfter on either side of its window procedure. The plug-in and the feature both report
 * through their m_bHandled flag whether they finished something, apart from the answer they give.
 * The static handlers keep no state and work on the frame and the toolbar manager passed in.
 */
#include "toolkit/frames/SECFrameFeatures.h"

#include "platform/framework/CCmdTarget.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/frames/SECFrameWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/menus/SECBmpMenuPlugIn.h"
#include "toolkit/toolbars/SECCustomToolBar.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include <vector>

SECFrameFeatures::SECFrameFeatures(CFrameWnd* pFrame) : m_pFrame(pFrame) {}

// Defined here because the header only declares the two owned classes, and a unique_ptr needs the
// complete class to delete its object.
SECFrameFeatures::~SECFrameFeatures() = default;

SECWndPlugIn* SECFrameFeatures::CreatePlugIn(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
                                             CRuntimeClass* pClass, UINT nID) {
    if (!pClass) {
        return nullptr;
    }
    CObject* object = pClass->CreateObject();
    // The cast gives null for an object that is no plug-in. The unique_ptr then owns nothing, so
    // the object is deleted by hand.
    std::unique_ptr<SECWndPlugIn> plugIn(dynamic_cast<SECWndPlugIn*>(object));
    if (!plugIn) {
        delete object;
        return nullptr;
    }
    // On failure the unique_ptr deletes the new plug-in and the one already in use stays, since
    // m_pPlugIn is replaced only after both steps succeed.
    if (!plugIn->InitPlugIn(lpszClassName, lpszWindowName, kSECPlugInStyle, nID) ||
        !plugIn->AttachToHost(m_pFrame)) {
        return nullptr;
    }
    m_pPlugIn = std::move(plugIn);
    return m_pPlugIn.get();
}

namespace {

// The plug-in a frame's commands go to: its own, else its top-level toolkit frame's.
SECWndPlugIn* SECFrameCommandPlugIn(CFrameWnd* pFrame, SECWndPlugIn* pOwn) {
    if (pOwn) {
        return pOwn;
    }
    CFrameWnd* top = pFrame->GetTopLevelFrame();
    // A frame that is its own top level has no further plug-in to ask.
    if (!top || top == pFrame) {
        return nullptr;
    }
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(top)) {
        return sdi->m_features.GetPlugIn();
    }
    if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(top)) {
        return mdi->m_features.GetPlugIn();
    }
    return nullptr;
}

} // namespace

BOOL SECFrameFeatures::PlugInCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo,
                                     BOOL& bResult) {
    SECWndPlugIn* plugIn = SECFrameCommandPlugIn(m_pFrame, m_pPlugIn.get());
    if (!plugIn) {
        return FALSE;
    }
    const BOOL answer = plugIn->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    // The return value of OnCmdMsg alone does not say who handled the command, so the flag
    // decides. It is cleared once read, or the next command would look handled as well.
    if (!plugIn->m_bHandled) {
        return FALSE;
    }
    plugIn->m_bHandled = FALSE;
    bResult = answer;
    return TRUE;
}

BOOL SECFrameFeatures::AttachMenuFeature(std::unique_ptr<SECBmpMenuPlugIn> pFeature,
                                         SECToolBarManager* pManager) {
    // The feature was passed by value, so returning here destroys it, while an earlier menu
    // feature stays in place.
    if (!pFeature || !pFeature->AttachToHost(m_pFrame)) {
        return FALSE;
    }
    if (m_bBmpMenus && pManager) {
        pFeature->SetBitmapManager(pManager->GetBmpMgr());
    }
    m_pMenuFeature = std::move(pFeature);
    return TRUE;
}

BOOL SECFrameFeatures::CreateBmpMenus(SECToolBarManager* pManager) {
    return AttachMenuFeature(std::make_unique<SECBmpMenuPlugIn>(TRUE), pManager);
}

void SECFrameFeatures::DeleteMenuFeature() {
    m_pMenuFeature.reset();
}

void SECFrameFeatures::BeforeDestroy() {
    if (m_bClosing) {
        DeleteMenuFeature();
    }
}

BOOL SECFrameFeatures::FeatureFirst(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!m_pMenuFeature) {
        return FALSE;
    }
    // The caller gets 0 as the answer when the feature handles the message without setting one.
    result = 0;
    m_pMenuFeature->OnWndMsg(message, wParam, lParam, &result);
    return m_pMenuFeature->m_bHandled;
}

void SECFrameFeatures::FeatureAfter(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITMENUPOPUP && m_bBmpMenus && m_pMenuFeature) {
        m_pMenuFeature->AfterInitMenuPopup(wParam, lParam);
    }
}

BOOL SECFrameFeatures::PreTranslate(MSG* pMsg, SECToolBarManager* pManager) {
    if (m_pMenuFeature && m_pMenuFeature->PreTranslateMessage(pMsg)) {
        // Windows uses the low four bits of the command in WM_SYSCOMMAND itself, so they are
        // masked off before comparing: 0xF063 becomes 0xF060, which is SC_CLOSE.
        return TRUE;
    }
    // Customising, the frame cannot be closed from its system menu or Alt+F4.
    return IsCustomizing(pManager) && pMsg->message == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_CLOSE;
}

BOOL SECFrameFeatures::IsCustomizing(SECToolBarManager* pManager) {
    return pManager && pManager->IsCustomizing();
}

void SECFrameFeatures::EndStayActiveWhileCustomizing(CFrameWnd* pFrame, SECToolBarManager* pManager) {
    if (IsCustomizing(pManager)) {
        pFrame->m_bStayActive = FALSE;
    }
}

void SECFrameFeatures::OnSysColorChange(CFrameWnd* pFrame) {
    // The colours are reloaded first, so that the toolbars renew their images from the new ones.
    SECGetToolkitMetrics().ReloadColors();
    pFrame->SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
    std::vector<HWND> floating;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        // A floating toolbar sits in a window of its own, outside the frame's child windows, so
        // the call above missed it. A docked one is skipped here and does not get the message
        // twice. The handles are gathered first, so the walk through the bar list is over before a
        // toolbar's handler runs.
        if (dynamic_cast<SECCustomToolBar*>(bar) && bar->m_hWnd && !::IsChild(pFrame->m_hWnd, bar->m_hWnd)) {
            floating.push_back(bar->m_hWnd);
        }
    }
    for (HWND bar : floating) {
        ::SendMessageW(bar, WM_SYSCOLORCHANGE, 0, 0);
    }
}

void SECFrameFeatures::FlushPendingLayout(CFrameWnd* pFrame, SECToolBarManager* pManager, UINT nWhy) {
    // Three conditions must hold: customising is on, the idle message comes from a dialog and not
    // a menu, and a delayed layout is pending.
    if (!IsCustomizing(pManager) || nWhy != MSGF_DIALOGBOX ||
        !(pFrame->m_nIdleFlags & CFrameWnd::idleLayout)) {
        return;
    }
    // Buttons dragged in from a customisation dialog show at once, not once the dialog lets the frame idle.
    pFrame->RecalcLayout((pFrame->m_nIdleFlags & CFrameWnd::idleNotify) != 0);
    pFrame->UpdateWindow();
}

BOOL SECFrameFeatures::OnWorkspaceCommand(UINT nID, int nCode) {
    // The update and command ranges differ. For 43033 the command is answered but its update is
    // not, for 43031 both are, and 43010 lies in neither set. Notification codes other than these
    // two give FALSE.
    const bool named = nID == ID_SEC_WORKSPACE_NEW || nID == ID_SEC_WORKSPACE_OPEN ||
                       nID == ID_SEC_WORKSPACE_SAVE || nID == ID_SEC_WORKSPACE_CLOSE ||
                       nID == ID_SEC_WORKSPACE_SAVEAS || nID == ID_SEC_WORKSPACE_DELETE;
    if (nCode == CN_UPDATE_COMMAND_UI) {
        return named || nID == ID_SEC_WORKSPACE_FIRST;
    }
    return nCode == CN_COMMAND && (named || (nID >= ID_SEC_WORKSPACE_FIRST && nID <= ID_SEC_WORKSPACE_LAST) ||
                                   nID == ID_SEC_WORKSPACE_MANAGER);
}
