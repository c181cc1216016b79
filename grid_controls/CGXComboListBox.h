// The grid-drawn combobox's dropped list: keys and clicks in it end in the combobox's private messages
// (take the item and close, close, the selection moved, the focus lost), sent to the combobox's edit window.
#pragma once

#include "platform/framework/AfxControls.h"

class CGXComboBox;

class CGXComboListBox : public CListBox {
public:
    explicit CGXComboListBox(CGXComboBox* owner) : m_pOwner(owner) {}

    CGXComboBox* GetOwnerCombo() const { return m_pOwner; }
    // A key went down in the list since it opened (the key that opened it does not count).
    BOOL IsKeyUsed() const { return m_bKeyUsed; }
    // Forgets the keys and the press seen (a list kept for the next drop-down).
    void ResetInput() {
        m_bKeyUsed = FALSE;
        m_bMouseDown = FALSE;
        m_nKeyDowns = 0;
    }

protected:
    // The combobox's edit window, where the messages go; null once the combobox has none.
    HWND OwnerWindow() const;
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

    BOOL m_bKeyUsed = FALSE;
    BOOL m_bMouseDown = FALSE;
    CGXComboBox* m_pOwner;
    int m_nSelection = LB_ERR;
    int m_nKeyDowns = 0;
};

// Tab in a dropped list: the item is taken and the list closed, then the combobox's edit window gets the Tab
// (the grid moves on as for Tab). The list is gone when this returns.
void PostTabAfterClosing(CGXComboBox* combo, HWND window);

// The list's background as its parent answers WM_CTLCOLORLISTBOX; FALSE when the parent gives no brush.
BOOL FillListWithParentBrush(CListBox& list, CDC* dc);
