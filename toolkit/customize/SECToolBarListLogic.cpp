/*
 * Keeps a check list, a name field and three look boxes in step with the manager's toolbars, in
 * both directions. A list row carries its toolbar's ID as item data, and the toolbar is looked up
 * by that ID at each use, so no pointer to a destroyed toolbar is kept. User actions come in
 * through OnSharedCommand and the look handlers; changes made elsewhere come in through
 * OnBarNotify. Init has to run first, because it subclasses the list the other methods work on.
 */
#include "toolkit/customize/SECToolBarListLogic.h"

#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/customize/SECNewToolBar.h"
#include "toolkit/menus/SECMenuBar.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include "platform/framework/CFrameWnd.h"

#include <algorithm>

namespace {

constexpr int kNewToolBarInset = 5;

} // namespace

// The menu bar is ruled out by name, whatever its ID, so it cannot be renamed or deleted as a user
// toolbar.
BOOL SECToolBarListLogic::IsUserToolBar(UINT nID) {
    return nID >= SEC_IDW_FIRST_USER_TOOLBAR && nID != SEC_IDW_MENUBAR;
}

void SECToolBarListLogic::Init() {
    m_list.SubclassDlgItem(IDC_SEC_TOOLBARLIST, m_pOwner);
    m_list.SetCheckStyle(BS_AUTOCHECKBOX);
    std::vector<SECCustomToolBar*> bars = m_pManager->ToolBars();
    std::sort(bars.begin(), bars.end(),
              [](SECCustomToolBar* a, SECCustomToolBar* b) { return a->GetDlgCtrlID() < b->GetDlgCtrlID(); });
    for (SECCustomToolBar* pBar : bars) {
        InsertBar(pBar);
    }
    m_bToolTips = m_pManager->IsToolTips();
    m_bCoolLook = m_pManager->IsCoolLook();
    m_bLargeButtons = m_pManager->IsLargeButtons();
    m_pOwner->CheckDlgButton(IDC_SEC_TOOLTIPS, m_bToolTips ? BST_CHECKED : BST_UNCHECKED);
    m_pOwner->CheckDlgButton(IDC_SEC_COOLLOOK, m_bCoolLook ? BST_CHECKED : BST_UNCHECKED);
    m_pOwner->CheckDlgButton(IDC_SEC_LARGEBUTTONS, m_bLargeButtons ? BST_CHECKED : BST_UNCHECKED);
    // Nothing is selected yet, so this empties and disables the name field and labels the button
    // Reset.
    UpdateNameField();
}

// Rows are kept in ascending ID order: with 10 and 30 in the list, 20 goes in at index 1, and 40
// finds no larger ID and goes to the end.
void SECToolBarListLogic::InsertBar(SECCustomToolBar* pBar) {
    const UINT nID = static_cast<UINT>(pBar->GetDlgCtrlID());
    int nAt = m_list.GetCount();
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (static_cast<UINT>(m_list.GetItemData(i)) > nID) {
            nAt = i;
            break;
        }
    }
    CString title;
    pBar->GetWindowTextW(title);
    int nIndex = m_list.InsertString(nAt, title);
    m_list.SetItemData(nIndex, nID);
    // The bar's own style bit is read, so a bar whose parent is hidden still counts as shown.
    m_list.SetCheck(nIndex, (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
}

void SECToolBarListLogic::ReadBoxes() {
    m_bToolTips = m_pOwner->IsDlgButtonChecked(IDC_SEC_TOOLTIPS) == BST_CHECKED;
    m_bCoolLook = m_pOwner->IsDlgButtonChecked(IDC_SEC_COOLLOOK) == BST_CHECKED;
    m_bLargeButtons = m_pOwner->IsDlgButtonChecked(IDC_SEC_LARGEBUTTONS) == BST_CHECKED;
}

// Uses the stored states, not the boxes. They are current because Init loads them and each box's
// click handler calls ReadBoxes first.
void SECToolBarListLogic::ApplyLook() {
    m_pManager->SetToolTips(m_bToolTips);
    m_pManager->SetCoolLook(m_bCoolLook, CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER);
    m_pManager->SetLargeButtons(m_bLargeButtons);
}

void SECToolBarListLogic::OnToolTips() {
    ReadBoxes();
    m_pManager->SetToolTips(m_bToolTips);
}

void SECToolBarListLogic::OnCoolLook() {
    ReadBoxes();
    m_pManager->SetCoolLook(m_bCoolLook, CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER);
}

void SECToolBarListLogic::OnLargeButtons() {
    ReadBoxes();
    m_pManager->SetLargeButtons(m_bLargeButtons);
}

int SECToolBarListLogic::FindItemById(UINT nID) const {
    for (int i = 0; i < m_list.GetCount(); ++i) {
        if (static_cast<UINT>(m_list.GetItemData(i)) == nID) {
            return i;
        }
    }
    return -1;
}

// With no selection neither output is touched. When the row's toolbar no longer exists, nID is set
// but the result is FALSE, so callers should test the result before using pBar.
BOOL SECToolBarListLogic::GetSelectedBar(SECCustomToolBar*& pBar, UINT& nID) const {
    int nSel = m_list.GetCurSel();
    if (nSel < 0) {
        return FALSE;
    }
    nID = static_cast<UINT>(m_list.GetItemData(nSel));
    pBar = m_pManager->FindToolBar(nID);
    return pBar != nullptr;
}

// Callers run this after changing the selection from code, as SetCurSel sends no LBN_SELCHANGE. A
// toolbar that is not the user's shows its name in a disabled field.
void SECToolBarListLogic::UpdateNameField() {
    CWnd* pEdit = m_pOwner->GetDlgItem(IDC_SEC_TOOLBARNAME);
    if (!pEdit) {
        return;
    }
    pEdit->SetWindowTextW(u"");
    SECCustomToolBar* pBar = nullptr;
    UINT nID = 0;
    const bool bSelected = GetSelectedBar(pBar, nID) != FALSE;
    if (bSelected) {
        CString title;
        pBar->GetWindowTextW(title);
        pEdit->SetWindowTextW(title);
    }
    const bool bUser = bSelected && IsUserToolBar(nID);
    pEdit->EnableWindow(bUser);
    if (CWnd* pLabel = m_pOwner->GetDlgItem(IDC_SEC_NAMELABEL)) {
        pLabel->EnableWindow(bUser);
    }
    CString text;
    if (!text.LoadString(bUser ? IDS_SEC_DELETE : IDS_SEC_RESET)) {
        text = bUser ? u"&Delete" : u"&Reset";
    }
    m_pOwner->SetDlgItemTextW(IDC_SEC_RESET, text);
    // Text put in from here must not count as typed, or Rename would act on it when the field
    // loses the focus.
    pEdit->SendMessage(EM_SETMODIFY, FALSE);
}

void SECToolBarListLogic::OnBarNotify(UINT nID, UINT nCode) {
    const int nItem = FindItemById(nID);
    switch (nCode) {
    case SECToolBarManager::BarShown:
    case SECToolBarManager::BarHidden:
        if (nItem >= 0) {
            m_list.SetCheck(nItem, nCode == SECToolBarManager::BarShown ? 1 : 0);
        }
        break;
    case SECToolBarManager::BarCreated:
        // The test for an existing row keeps a repeated notice from listing the toolbar twice.
        if (SECCustomToolBar* pBar = m_pManager->FindToolBar(nID); pBar && nItem < 0) {
            InsertBar(pBar);
        }
        break;
    case SECToolBarManager::BarDestroyed:
        // Goes by the ID alone, since the manager may no longer know the toolbar.
        if (nItem >= 0) {
            const bool bSelected = m_list.GetCurSel() == nItem;
            m_list.DeleteString(static_cast<UINT>(nItem));
            if (bSelected) {
                // The row that moves up is selected, or the new last one: deleting row 4 of 0 to 4
                // selects row 3. Deleting the only row gives -1, which clears the selection, and
                // the name field is emptied.
                m_list.SetCurSel(std::min(nItem, m_list.GetCount() - 1));
                UpdateNameField();
            }
        }
        break;
    default:
        break;
    }
}

// Acts only on a field that is enabled, which UpdateNameField allows for user toolbars alone, and
// that was edited since it was filled. Losing the focus without typing therefore changes nothing.
void SECToolBarListLogic::Rename() {
    CWnd* pEdit = m_pOwner->GetDlgItem(IDC_SEC_TOOLBARNAME);
    SECCustomToolBar* pBar = nullptr;
    UINT nID = 0;
    if (!pEdit || !pEdit->IsWindowEnabled() || !pEdit->SendMessage(EM_GETMODIFY) || !GetSelectedBar(pBar, nID)) {
        return;
    }
    CString name = SECLimitEditText(*pEdit, SEC_TOOLBAR_NAME_MAX);
    pBar->SetWindowTextW(name);
    // A floating toolbar's name is also the title of the windows around it, so those are renamed
    // too.
    if (pBar->IsFloating()) {
        if (CWnd* pParent = pBar->GetParent()) {
            pParent->SetWindowTextW(name);
        }
        if (CFrameWnd* pFloating = pBar->GetParentFrame()) {
            pFloating->SetWindowTextW(name);
            // An empty bar is as wide as its name.
            pFloating->RecalcLayout();
        }
    }
    pEdit->SendMessage(EM_SETMODIFY, FALSE);
    // A list box cannot change a row's text in place, so the row is deleted and inserted again.
    // That loses its check, ID and selection; the check is saved beforehand and all three are put
    // back. The index stays the same, which keeps the ID order.
    const int nSel = m_list.GetCurSel();
    const int nCheck = m_list.GetCheck(nSel);
    m_list.DeleteString(static_cast<UINT>(nSel));
    m_list.InsertString(nSel, name);
    m_list.SetItemData(nSel, nID);
    m_list.SetCheck(nSel, nCheck);
    m_list.SetCurSel(nSel);
}

void SECToolBarListLogic::ResetOrDelete() {
    SECCustomToolBar* pBar = nullptr;
    UINT nID = 0;
    if (!GetSelectedBar(pBar, nID)) {
        return;
    }
    if (nID == SEC_IDW_MENUBAR) {
        if (auto* pMenuBar = dynamic_cast<SECMenuBar*>(pBar); pMenuBar && pMenuBar->GetMenu()) {
            // Setting the menu bar's own menu again is its form of reset.
            pMenuBar->SetMenu(pMenuBar->GetMenu());
        }
        return;
    }
    if (IsUserToolBar(nID)) {
        // The row is not removed here; OnBarNotify does that on BarDestroyed. pBar must not be
        // used after this call.
        pBar->DestroyWindow();
        return;
    }
    const UINT* pButtons = nullptr;
    int nCount = 0;
    if (!m_pManager->FindDefaultButtons(nID, pButtons, nCount)) {
        return;
    }
    // A different set of buttons can change the bar's size, so the frame is laid out again before
    // the repaint.
    pBar->SetButtons(pButtons, nCount);
    if (CFrameWnd* pFrame = m_pManager->GetFrameWnd()) {
        pFrame->RecalcLayout();
    }
    pBar->Invalidate(FALSE);
}

void SECToolBarListLogic::ToggleVisible(int nIndex) {
    if (nIndex < 0 || nIndex >= m_list.GetCount()) {
        return;
    }
    SECCustomToolBar* pBar = m_pManager->FindToolBar(static_cast<UINT>(m_list.GetItemData(nIndex)));
    CFrameWnd* pFrame = m_pManager->GetFrameWnd();
    if (!pBar || !pFrame) {
        return;
    }
    // The box has already changed when the notification arrives, so its state is the one wanted,
    // not the one before.
    const BOOL bShow = m_list.GetCheck(nIndex) != 0;
    if (dynamic_cast<SECMenuBar*>(pBar)) {
        // The menu bar cannot be hidden.
        if (!bShow) {
            m_list.SetCheck(nIndex, 1);
        }
        return;
    }
    pFrame->ShowControlBar(pBar, bShow, FALSE);
    pFrame->RecalcLayout();
}

// After a cancel the name is empty, because the name dialog stores it only in OnOK.
INT_PTR SECToolBarListLogic::AskName(CString& strName) {
    SECNewToolBar dlg(m_pOwner);
    INT_PTR result = dlg.DoModal();
    strName = dlg.m_strName;
    return result;
}

// Either way the result is in screen coordinates, with a dock bar at (100, 80) giving (105, 85).
// The client rectangle starts at (0, 0) and so has to be converted first.
CPoint SECToolBarListLogic::NewToolBarPosition(CFrameWnd* pFrame) const {
    // 5 pixels into the top dock bar, or into the frame's client area without one.
    CRect anchor;
    if (CControlBar* top = pFrame->GetControlBar(AFX_IDW_DOCKBAR_TOP)) {
        top->GetWindowRect(&anchor);
    } else {
        pFrame->GetClientRect(&anchor);
        pFrame->ClientToScreen(&anchor);
    }
    return anchor.TopLeft() + CPoint(kNewToolBarInset, kNewToolBarInset);
}

BOOL SECToolBarListLogic::NewToolBar() {
    // Customise mode is off while the name dialog runs. It is entered again before the result is
    // looked at, so a cancel leaves the mode on as well.
    m_pManager->ExitCustomize();
    CString name;
    INT_PTR result = AskName(name);
    m_pManager->EnterCustomize();
    if (result != IDOK) {
        return FALSE;
    }
    SECCustomToolBar* pBar = m_pManager->CreateUserToolBar(name.Left(SEC_TOOLBAR_NAME_MAX).GetString());
    CFrameWnd* pFrame = m_pManager->GetFrameWnd();
    if (!pBar || !pFrame) {
        return FALSE;
    }
    pFrame->FloatControlBar(pBar, NewToolBarPosition(pFrame), CBRS_ALIGN_TOP);
    return TRUE;
}

BOOL SECToolBarListLogic::OnSharedCommand(UINT nID, UINT nCode, LPARAM lParam) {
    if (nID == IDC_SEC_TOOLBARLIST && nCode == LBN_SELCHANGE) {
        UpdateNameField();
    } else if (nID == IDC_SEC_TOOLBARLIST && nCode == CLBN_CHKCHANGE) {
        ToggleVisible(m_list.GetCurSel());
    } else if (nID == IDC_SEC_TOOLBARNAME && nCode == EN_KILLFOCUS) {
        Rename();
    } else if (nCode != BN_CLICKED || lParam == 0) {
        return FALSE;
    } else if (nID == IDC_SEC_RESET) {
        ResetOrDelete();
    } else if (nID == IDC_SEC_TOOLTIPS) {
        OnToolTips();
    } else {
        return FALSE;
    }
    return TRUE;
}
