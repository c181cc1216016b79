// The combobox cell the grid draws itself: an edit cell with a drop-down button at its right edge, its
// choices the lines of the style's ChoicesList, dropped in a list of a pop-up window of its own while the
// cell goes on being edited. The choice flags say what the cell stores: the text as typed, a text that must
// match a choice, or the index of a choice (shown as the number, or as the choice's text).
//
// The tabbed and check-list comboboxes replace the list and its host through the window part's virtual
// operations below.
#pragma once

#include "grid/cells/CGXEditControl.h"
#include "platform/framework/CGdiObject.h"

class CGXComboBoxButton;
class CGXGridCombo;
class CListBox;

class CGXComboBox : public CGXEditControl {
    DECLARE_DYNAMIC(CGXComboBox)

public:
    static const ControlTypeRecord kTypeRecord;
    // The choice flags.
    enum ChoiceFlag : UINT {
        kTextFit = 1,   // typed and stored text must match a choice; the choice's own text is stored
        kFreeText = 2,  // the text as typed (changes nothing here)
        kZeroBased = 4, // the value is the zero-based index of a choice
        kOneBased = 8,  // the value is the one-based index
        kDisplay = 16,  // with an index: the cell shows the choice's text
    };
    // The button's column at the right of the cell's text.
    static constexpr int kButtonColumn = 15;

    CGXComboBox(CGXGridCore* grid, UINT id, UINT listId, UINT choiceFlags);
    ~CGXComboBox() override;

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXComboBox); }
    void SetActive(BOOL active) override;
    void InitCell(ROWCOL row, ROWCOL col) override;
    void ResetCell() override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                       BOOL widthOnly, int extra) override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    BOOL GetCellValue(CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    BOOL CheckTypedText(const CString& text) override;
    BOOL CharTyped(UINT character, UINT repeat, UINT flags) override;
    BOOL SysKeyDown(UINT key, UINT repeat, UINT flags) override;
    void ReplaceSelection(const CString& text) override;
    void ChildClicked(CGXChild* child) override;
    void CheckGridScroll(const MSG& msg) override;
    void PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) override;
    // A click on the grid while the list is open: the list closes and the click is eaten.
    BOOL MouseActivate(CWnd* desktop, UINT hitTest, UINT message, int& result) override;
    // An open list closes (the cell goes on being edited): TRUE with `result` 2 (MA_ACTIVATEANDEAT); FALSE
    // when none is open.
    BOOL CloseDropDown(int& result);

    // ---- The window part: the dropped list and its host
    virtual CGXGridCombo* CreateDropDownHost(CWnd* parent, const RECT& rect);
    virtual CListBox* CreateDropDownList(CGXGridCombo* host, UINT listId);
    virtual void ShowDropDown(BOOL show);
    virtual BOOL IsDroppedDown() { return m_pDropDownHost != nullptr; }
    virtual void ApplyListSelection(CListBox* list);
    virtual void FillDropDownList(CListBox* list);
    // Below the cell, as wide as it and the parameter's drop-down height high.
    virtual void GetDropDownRect(CRect& out, const RECT& cellRect);
    virtual void ReleaseDropDown(CGXGridCombo* host);

    // ---- Settings
    UINT GetChoiceFlags() const { return m_nChoiceFlags; }
    void SetChoiceFlags(UINT flags) { m_nChoiceFlags = flags; }
    void SetChoiceListMode(BOOL on) { m_bChoiceListMode = on; }
    void SetButtonOnlyOnCurrentCell(BOOL on) { m_bButtonOnlyOnCurrentCell = on; }
    void SetButtonOnEveryCell(BOOL on) { m_bButtonOnEveryCell = on; }
    void SetStaticDisplay(BOOL on) { m_bStaticDisplay = on; }
    void SetListStyle(DWORD style) { m_dwListStyle = style; }
    CGXComboBoxButton* GetButton() const { return m_pButton; }
    CGXGridCombo* GetDropDownHost() const { return m_pDropDownHost; }
    UINT GetListId() const { return m_nListId; }

protected:
    // Whether the cell keeps the button's column free of text.
    BOOL ReservesButtonColumn(ROWCOL row, ROWCOL col);
    // The value for an edit text (Algorithms: edit text to value); FALSE leaves the edit text as it is.
    BOOL ChoiceValueOfText(const CString& text, const CGXStyle& style, CString& value);
    // A choice list entry a typed text matches (exactly, else as a prefix), as the list finds it.
    BOOL IsChoiceText(const CString& text, const CGXStyle& style);
    // Take the list's selection and close; close; the selection moved; the list lost the focus.
    LRESULT OnTakeAndClose(WPARAM wParam, LPARAM lParam);
    LRESULT OnCloseList(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectionMoved(WPARAM wParam, LPARAM lParam);
    LRESULT OnListLostFocus(WPARAM wParam, LPARAM lParam);
    // Alt+Down in the edit window opens the list.
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    // The edit window taking the focus back closes an open list.
    void OnSetFocus(CWnd* oldWnd);
    DECLARE_MESSAGE_MAP()

    BOOL m_bChoiceListMode = TRUE;
    BOOL m_bButtonOnlyOnCurrentCell = FALSE;
    BOOL m_bButtonOnEveryCell = FALSE;
    UINT m_nChoiceFlags;
    DWORD m_dwListStyle = 0;
    BOOL m_bStaticDisplay = FALSE;
    BOOL m_bButtonHeightFollowsText = TRUE;
    CGXComboBoxButton* m_pButton;
    UINT m_nListId;
    CGXGridCombo* m_pDropDownHost = nullptr;
    CFont m_listFont;
    int m_nTextHeight = 0;
    int m_nButtonMargin = 1;
};
