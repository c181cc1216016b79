/*
 * Turns a dropped list's raw keys, clicks and focus loss into messages to the combobox's edit
 * window. Key presses are just noted, and the list acts when the key comes up, provided a press
 * was seen in it. Closing may delete the list, so its state is updated before such a message is
 * sent and left alone afterwards. The background is painted with a brush asked of the parent
 * window.
 */
#include "grid_controls/CGXComboListBox.h"

#include "grid_controls/CGXComboBox.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/MessageApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"

BEGIN_MESSAGE_MAP(CGXComboListBox, CListBox)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_KEYUP()
ON_WM_SYSKEYUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BOOL FillListWithParentBrush(CListBox& list, CDC* dc) {
    CWnd* parent = list.GetParent();
    if (!parent) {
        return FALSE;
    }
    auto* brush = reinterpret_cast<HBRUSH>(parent->SendMessage(
        WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc->GetSafeHdc()), reinterpret_cast<LPARAM>(list.m_hWnd)));
    if (!brush) {
        return FALSE;
    }
    CRect client;
    list.GetClientRect(&client);
    ::FillRect(dc->GetSafeHdc(), &client, brush);
    return TRUE;
}

void PostTabAfterClosing(CGXComboBox* combo, HWND window) {
    ::SendMessageW(window, kComboTakeAndClose, 0, 0);
    // Closing may have made the edit window anew: the key goes to the one there is now.
    CWnd* now = combo->GetCellWindow();
    // The posted pair makes one whole key stroke: a repeat count of 1, and in the release the two
    // top bits that mark a key going up.
    if (const HWND target = now ? now->GetSafeHwnd() : nullptr) {
        ::PostMessageW(target, WM_KEYDOWN, VK_TAB, 1);
        ::PostMessageW(target, WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC0000001));
    }
}

HWND CGXComboListBox::OwnerWindow() const {
    CWnd* window = m_pOwner ? m_pOwner->GetCellWindow() : nullptr;
    return window ? window->GetSafeHwnd() : nullptr;
}

void CGXComboListBox::OnKeyDown(UINT, UINT, UINT) {
    m_bKeyUsed = TRUE;
    // Auto-repeat sends many presses for one release, so the selection is noted at the first.
    // Holding Down from item 2 to item 5 reports one move.
    if (m_nKeyDowns++ == 0) {
        m_nSelection = GetCurSel();
    }
    Default();
}

void CGXComboListBox::OnSysKeyDown(UINT, UINT, UINT) {
    m_bKeyUsed = TRUE;
    Default();
}

// The messages end the list's life (the combobox deletes it on closing): nothing of it is touched after.
void CGXComboListBox::OnKeyUp(UINT key, UINT, UINT) {
    Default();
    m_nKeyDowns = 0;
    const HWND owner = OwnerWindow();
    // The release of the key that opened the list may arrive here without its press, and must not
    // close the list again.
    if (!m_bKeyUsed || !owner) {
        return;
    }
    switch (key) {
    case VK_TAB:
        PostTabAfterClosing(m_pOwner, owner);
        break;
    case VK_RETURN:
        ::SendMessageW(owner, kComboTakeAndClose, 0, 0);
        break;
    case VK_ESCAPE:
        ::SendMessageW(owner, kComboClose, 0, 0);
        break;
    default:
        if (GetCurSel() != m_nSelection) {
            m_nSelection = GetCurSel();
            ::SendMessageW(owner, kComboSelectionMoved, 0, 0);
        }
        break;
    }
}

void CGXComboListBox::OnSysKeyUp(UINT key, UINT, UINT) {
    const HWND owner = OwnerWindow();
    // Alt+Down closes the list with 1 as the last argument, where Escape passes 0. Default is
    // skipped, as the list may be gone.
    if (key == VK_DOWN && m_bKeyUsed && owner) {
        ::SendMessageW(owner, kComboClose, 0, 1);
        return;
    }
    Default();
}

void CGXComboListBox::OnLButtonDown(UINT, CPoint) {
    m_bMouseDown = TRUE;
    m_nSelection = GetCurSel();
    Default();
}

void CGXComboListBox::OnLButtonUp(UINT, CPoint) {
    Default();
    // Copied and cleared before the message, after which the member may no longer exist. A release
    // counts only if the press was in the list and an item is selected.
    const BOOL pressedHere = m_bMouseDown;
    m_bMouseDown = FALSE;
    const HWND owner = OwnerWindow();
    if (pressedHere && owner && GetCurSel() != LB_ERR) {
        ::SendMessageW(owner, kComboTakeAndClose, 0, 0);
    }
}

BOOL CGXComboListBox::OnEraseBkgnd(CDC* dc) {
    return FillListWithParentBrush(*this, dc) ? TRUE : static_cast<BOOL>(Default());
}

void CGXComboListBox::OnKillFocus(CWnd*) {
    // The notice is posted, so it is handled after this focus change is over.
    Default();
    if (const HWND owner = OwnerWindow()) {
        ::PostMessageW(owner, kComboListLostFocus, 0, 0);
    }
}
