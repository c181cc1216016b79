// The check-list combobox cell: the cell always shows its caption (the first line of the style's
// ChoicesList); its dropped list is a check list of the other lines, and the items ticked are the cell's
// value as one number, bit i for item i (0 stored as an empty value). The cell is never edited as text:
// the list closes with its ticks taken however it closes.
#pragma once

#include "grid_controls/CGXComboBox.h"
#include "platform/framework/CCheckListBox.h"

class CGXCheckListComboBox;

// The dropped check list: Space or a click on a box ticks it and the list stays open; Enter, Esc, Tab,
// Alt+Down and the focus leaving close it.
class CGXCheckListComboLBox : public CCheckListBox {
public:
    explicit CGXCheckListComboLBox(CGXCheckListComboBox* owner) : m_pOwner(owner) {}

protected:
    HWND OwnerWindow() const;
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnKillFocus(CWnd* newWnd);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    BOOL m_bKeyUsed = FALSE;
    BOOL m_bMouseDown = FALSE;
    CGXCheckListComboBox* m_pOwner;
    int m_nSelection = LB_ERR;
    BOOL m_bAlphaNumeric = FALSE;
};

class CGXCheckListComboBox : public CGXComboBox {
    DECLARE_DYNAMIC(CGXCheckListComboBox)

public:
    static const ControlTypeRecord kTypeRecord;
    // The value has a bit for each of the first 32 items; further items are shown but cannot be ticked.
    static constexpr int kMaxTickedItems = 32;

    CGXCheckListComboBox(CGXGridCore* grid, UINT id, UINT listId);

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXCheckListComboBox); }
    void SetActive(BOOL) override {}
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;

    // ---- The window part
    BOOL FilterTypedChar(UINT character, UINT repeat, UINT flags) override;
    DWORD CalcEditStyle(CRect& rect, int& lineHeight) override;
    CListBox* CreateDropDownList(CGXGridCombo* host, UINT listId) override;
    void FillDropDownList(CListBox* list) override;
    void ApplyListSelection(CListBox* list) override;

    int GetItemCount() const { return m_nItemCount; }
    // The value's bits as the cell stores them (0 for none).
    static DWORD ReadTicks(const CString& value);

protected:
    // Closing the list, by Enter, Esc, Tab or the focus leaving it alike: the ticks are taken.
    LRESULT OnCloseAndTake(WPARAM wParam, LPARAM lParam);
    LRESULT OnListSelectionMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnCheckListLostFocus(WPARAM wParam, LPARAM lParam);
    // The focus the edit window gets goes straight on to the grid.
    void OnSetFocus(CWnd* oldWnd);
    DECLARE_MESSAGE_MAP()

    int m_nItemCount = 0;
};
