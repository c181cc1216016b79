// The tabbed combobox cell: a grid-drawn combobox whose choices are a table, a line a row and its columns
// separated by TAB. The cell stores the key column of the chosen line and shows and is typed in the text
// column; typing completes to the first line the text begins; the dropped list shows the columns side by
// side under an optional title row in a header of its own.
//
// Cells with the same "TabList: Unique choicelist id" share lookup maps (key to line, text to line) kept
// in the grid's parameter object, made on first need and dropped by InvalidateChoiceMaps.
#pragma once

#include "grid_controls/CGXComboBox.h"
#include "grid_controls/CGXComboListBox.h"

#include <memory>
#include <vector>

class CGXGridParam;
class CGXStylesMap;
class CGXTabbedComboBox;
class CGXTabbedLBoxHeader;
class CMapStringToString;

// The settings of a tabbed choice list, as a style's user attributes give them.
struct TabbedChoiceSettings {
    int keyColumn = 0;
    int textColumn = 0;
    BOOL showAll = TRUE;
    BOOL titles = FALSE;
    int sortColumn = -1;
    CString widths;
    int uniqueId = 0;

    static TabbedChoiceSettings Read(const CGXStyle& style);
};

// The dropped list of a tabbed combobox: its lines drawn in the combobox's columns.
class CGXTabbedComboLBox : public CGXComboListBox {
public:
    explicit CGXTabbedComboLBox(CGXTabbedComboBox* owner);

    void DrawItem(LPDRAWITEMSTRUCT draw) override;
    void MeasureItem(LPMEASUREITEMSTRUCT measure) override;

protected:
    CGXTabbedComboBox* m_pTabbedOwner;
};

class CGXTabbedComboBox : public CGXComboBox {
    DECLARE_DYNAMIC(CGXTabbedComboBox)
    friend class CGXTabbedComboLBox;

public:
    static const ControlTypeRecord kTypeRecord;
    enum Attribute : WORD {
        kKeyColumnAttribute = 51028,
        kTextColumnAttribute = 51029,
        kShowAllAttribute = 51030,
        kTitlesAttribute = 51031,
        kWidthsAttribute = 51032,
        kSortAttribute = 51033,
        kUniqueIdAttribute = 51055,
    };
    // Ids above this one share no maps (the maps are kept in an array by id).
    static constexpr int kMaxUniqueId = 0xFFFF;

    CGXTabbedComboBox(CGXGridCore* grid, UINT id, UINT listId);
    ~CGXTabbedComboBox() override;

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);
    // Drops the maps of one id (-1: of every id) and counts the change; ids below 1 share none.
    static void InvalidateChoiceMaps(CGXGridParam* param, int id);

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXTabbedComboBox); }
    void InitCell(ROWCOL row, ROWCOL col) override;
    void SetCellValue(const CString& text) override;
    BOOL GetCellValue(CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    BOOL CheckTypedText(const CString& text) override;
    BOOL ValidateValue() override;
    BOOL StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                    const CGXStyle* cellStyle = nullptr) override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                       BOOL heightForWidth, int extra) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;

    // ---- The window part
    CGXGridCombo* CreateDropDownHost(CWnd* parent, const RECT& rect) override;
    CListBox* CreateDropDownList(CGXGridCombo* host, UINT listId) override;
    void ShowDropDown(BOOL show) override;
    void ApplyListSelection(CListBox* list) override;
    void FillDropDownList(CListBox* list) override;
    void GetDropDownRect(CRect& out, const RECT& cellRect) override;
    void ReleaseDropDown(CGXGridCombo* host) override;
    // Completes the edit text to the first line whose text column it begins, the rest selected.
    virtual void CompleteTypedText();

    const TabbedChoiceSettings& GetSettings() const { return m_settings; }
    int GetColumnCount() const { return m_nColumnCount; }
    const std::vector<int>& GetSeparatorPositions() const { return m_positions; }
    int GetTotalListWidth() const { return m_nTotalWidth; }
    CGXTabbedLBoxHeader* GetHeader() const { return m_pHeader.get(); }
    BOOL IsListFilled() const { return m_bListFilled; }
    void SetAutoComplete(BOOL on) { m_bAutoComplete = on; }

protected:
    // The line of the choices whose key (or text) column equals the text, by the settings' map or search.
    BOOL FindLineByKey(const CGXStyle& style, const TabbedChoiceSettings& settings, const CString& key,
                       CString& line, int* index = nullptr);
    BOOL FindLineByText(const CGXStyle& style, const TabbedChoiceSettings& settings, const CString& text,
                        CString& line);
    // The id's map (key or text), made from the style's choices when missing; null for no id.
    CMapStringToString* ChoiceMap(const CGXStyle& style, const TabbedChoiceSettings& settings, BOOL keys,
                                  BOOL make = TRUE);
    // The choices as the list is sorted (by the sort column once the list was filled).
    CString SortedChoices(const CGXStyle& style, const TabbedChoiceSettings& settings, BOOL filled);
    void OnChar(UINT character, UINT repeat, UINT flags);
    DECLARE_MESSAGE_MAP()

    TabbedChoiceSettings m_settings;
    COLORREF m_rgbSeparator = RGB(0xC0, 0xC0, 0xC0);
    COLORREF m_rgbBackground = RGB(255, 255, 255);
    COLORREF m_rgbText = RGB(0, 0, 0);
    BOOL m_bAutoComplete = TRUE;
    int m_nLineHeight = 10;
    int m_nFilledId = 0;
    LONG m_nFilledChanges = -1;
    int m_nTotalWidth = 0;
    int m_nColumnCount = 0;
    std::vector<int> m_positions;
    std::unique_ptr<CGXTabbedLBoxHeader> m_pHeader;
    BOOL m_bListFilled = FALSE;
    CGXTabbedComboLBox* m_pList = nullptr;
    std::unique_ptr<CGXGridCombo> m_pHost;
};
