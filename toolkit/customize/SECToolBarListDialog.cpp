/*
 * Runs the toolbar list as a dialog of its own: it routes commands and toolbar notices to
 * SECToolBarListLogic and handles entering and leaving customise mode itself. OnInitDialog enters
 * the mode and registers for notices; OK, Cancel, Customize and a new toolbar all end in Close,
 * which undoes both. Activation is passed between the dialog and its frame so that their title
 * bars change together.
 */
#include "toolkit/customize/SECToolBarListDialog.h"

#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CFrameWnd.h"

// m_pLogic is declared before m_pManager and so is built first, which is why it is given the
// parameter and not the member.
SECToolBarListDialog::SECToolBarListDialog(SECToolBarManager* pManager, CWnd* pParent)
    : CDialog(IDD_SEC_TOOLBARS, pParent), m_pLogic(std::make_unique<SECToolBarListLogic>(this, pManager)),
      m_pManager(pManager) {}

SECToolBarListDialog::~SECToolBarListDialog() = default;

BOOL SECToolBarListDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The list is filled before the dialog registers for notices, since OnBarNotify works on the
    // subclassed list.
    m_pLogic->Init();
    m_pManager->EnterCustomize();
    m_pManager->SetCustomizeValue(TRUE);
    m_pManager->AddNotifyWindow(this);
    m_pManager->SetCustomizeDialog(this);
    return TRUE;
}

void SECToolBarListDialog::Close(int nResult) {
    m_pManager->ExitCustomize();
    m_pManager->SetCustomizeValue(FALSE);
    m_pManager->RemoveNotifyWindow(this);
    m_pManager->SetCustomizeDialog(nullptr);
    // ApplyLook sends the box states last read. Clicks on the look boxes have already reached the
    // manager by then, and cancelling does not take them back.
    if (nResult != IDCANCEL) {
        m_pLogic->ApplyLook();
    }
    EndDialog(nResult);
}

BOOL SECToolBarListDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    const UINT nCode = HIWORD(wParam);
    SECToolBarListLogic& logic = *m_pLogic;
    if (logic.OnSharedCommand(nID, nCode, lParam)) {
        return TRUE;
    }
    // A control's notification carries its window handle in lParam; menu and accelerator commands
    // carry zero and go to the base class.
    if (nCode != BN_CLICKED || lParam == 0) {
        return CDialog::OnCommand(wParam, lParam);
    }
    if (nID == IDC_SEC_NEW) {
        // When the name is cancelled or no toolbar can be made, the dialog stays open.
        if (logic.NewToolBar()) {
            Close(IDC_SEC_CUSTOMIZE);
        }
    } else if (nID == IDC_SEC_CUSTOMIZE) {
        Close(IDC_SEC_CUSTOMIZE);
    } else if (nID == IDC_SEC_COOLLOOK) {
        logic.OnCoolLook();
    } else if (nID == IDC_SEC_LARGEBUTTONS) {
        logic.OnLargeButtons();
    } else {
        return CDialog::OnCommand(wParam, lParam);
    }
    return TRUE;
}

void SECToolBarListDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
    CDialog::OnActivate(nState, pWndOther, bMinimized);
    // The frame's floating windows, this dialog among them, look as active as the frame.
    if (CFrameWnd* pFrame = GetTopLevelFrame()) {
        pFrame->NotifyFloatingWindows(nState == WA_INACTIVE ? FS_DEACTIVATE : FS_ACTIVATE);
    }
}

LRESULT SECToolBarListDialog::OnFloatStatus(WPARAM wParam, LPARAM) {
    // WM_NCACTIVATE redraws the title bar as active or inactive without moving the real
    // activation. Other float status bits are ignored.
    if (wParam & (FS_ACTIVATE | FS_DEACTIVATE)) {
        SendMessage(WM_NCACTIVATE, (wParam & FS_ACTIVATE) ? TRUE : FALSE);
    }
    return TRUE;
}

LRESULT SECToolBarListDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SECGetBarNotifyMessage()) {
        // wParam holds the toolbar's ID and lParam what happened to it.
        m_pLogic->OnBarNotify(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(SECToolBarListDialog, CDialog)
ON_WM_ACTIVATE()
ON_MESSAGE(WM_FLOATSTATUS, OnFloatStatus)
END_MESSAGE_MAP()
