// The tabbed combobox-window cell: the combobox-window cell with a table for its choices, as the tabbed
// combobox has them. The combobox is owner-drawn: its dropped list shows the lines in columns with grey
// separators and an optional title header, its field only the text column; the cell stores the key column.
//
// The dropped list is placed (widened, moved on the screen, given its header) when it asks the grid for its
// colours, the first thing it does on showing.
#pragma once

#include "grid_controls/CGXComboBoxWnd.h"
#include "grid_controls/CGXTabbedComboBox.h"

#include <memory>
#include <vector>

class CGXTabbedLBoxHeader;
class CGXTabbedComboBoxWnd;

// The combobox's edit field: it shows only a line's first field, and typing keeps to the lines.
class CGXTabbedCBEditWnd : public CGXComboEditPart {
public:
    explicit CGXTabbedCBEditWnd(CGXTabbedComboBoxWnd* combo);

protected:
    LRESULT DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChar(UINT character, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    CGXTabbedComboBoxWnd* m_pTabbed;
};

class CGXTabbedComboBoxWnd : public CGXComboBoxWnd {
    DECLARE_DYNAMIC(CGXTabbedComboBoxWnd)
    friend class CGXTabbedCBEditWnd;

public:
    static const ControlTypeRecord kTypeRecord;
    // The owner-drawn combobox's own styles, added to the style CreateControl is given.
    static constexpr DWORD kTabbedComboStyle = WS_VSCROLL | CBS_HASSTRINGS | CBS_OWNERDRAWVARIABLE |
                                               CBS_NOINTEGRALHEIGHT;

    explicit CGXTabbedComboBoxWnd(CGXGridCore* grid);
    ~CGXTabbedComboBoxWnd() override;

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);
    BOOL CreateControl(DWORD style, UINT id) override;

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXTabbedComboBoxWnd); }
    void InitCell(ROWCOL row, ROWCOL col) override;
    void SetCellValue(const CString& text) override;
    void GetEditText(CString& text) override;
    BOOL GetCellValue(CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    BOOL CheckTypedText(const CString& text) override;
    BOOL ValidateValue() override;
    BOOL StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                    const CGXStyle* cellStyle = nullptr) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                       BOOL heightForWidth, int extra) override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    void ChildClicked(CGXChild* child) override;
    HBRUSH HandleCtlColor(CDC* dc, CWnd* wnd, UINT kind) override;

    // ---- The window part
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL ProcessKeyDown(UINT key, UINT repeat, UINT flags) override;
    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;
    int CompareItem(LPCOMPAREITEMSTRUCT) override { return -1; }

    const TabbedChoiceSettings& GetSettings() const { return m_settings; }
    int GetColumnCount() const { return m_nColumnCount; }
    const std::vector<int>& GetSeparatorPositions() const { return m_positions; }
    int GetTotalListWidth() const { return m_nTotalWidth; }
    CGXTabbedLBoxHeader* GetHeader() const { return m_pHeader.get(); }

protected:
    // The list refilled from the cell's choices, laid out in columns.
    void FillList(const CGXStyle& style);
    void DrawActiveTabbed(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                          const CGXStyle* standardStyle);
    // A drop-down list is disabled; an edit field stays enabled and is made read-only.
    void ApplyReadOnly(BOOL readOnly);
    // A click's opening of the list (LButtonUp with the drop-on-click flag).
    void OpenTabbedFromClick();
    // The dropped list widened, moved onto the screen and given its header.
    void PlaceDroppedList(HWND list);
    void OnShowWindow(BOOL show, UINT status);
    void OnSysChar(UINT character, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    TabbedChoiceSettings m_settings;
    COLORREF m_rgbSeparator = RGB(0xC0, 0xC0, 0xC0);
    COLORREF m_rgbCellBackground = RGB(255, 255, 255);
    COLORREF m_rgbCellText = RGB(0, 0, 0);
    CRect m_listRect;
    int m_nTotalWidth = 0;
    int m_nColumnCount = 0;
    std::vector<int> m_positions;
    std::unique_ptr<CGXTabbedLBoxHeader> m_pHeader;
    BOOL m_bSkipNextPaint = FALSE;
    CString m_strAdding;
    // Where the window was last placed over the cell (grid coordinates); empty when it is not.
    CRect m_placedRect;
    // 1 while the window covers the grid line left of the cell: its text goes that much further in, so that
    // it stays where the cell drew it. The edit field's own left margin comes on top.
    int m_nLeftLineCovered = 0;
    int m_nEditLeftMargin = 0;
};
