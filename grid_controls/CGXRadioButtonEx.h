// The radio-button cell with an active state: the first click or space bar starts an edit, the choice is
// kept in the control while the cell is edited and written to the cell when the grid stores the current
// cell. The user attribute "RadioButton: Alignment" set to "1" lays the buttons out in a row.
#pragma once

#include "grid_controls/RadioGroupControl.h"

class CGXStylesMap;

class CGXRadioButtonEx : public RadioGroupControl {
public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr WORD kAlignmentAttribute = 51057;

    explicit CGXRadioButtonEx(CGXGridCore* grid, BOOL threeD = FALSE) : RadioGroupControl(grid, threeD) {}

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    void SetActive(BOOL active) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override { m_bModified = modified; }
    BOOL IsModified() override { return m_bModified; }
    void InitCell(ROWCOL row, ROWCOL col) override;
    // The edited choice goes to the cell and the edit ends.
    BOOL StoreValue() override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standardStyle,
                       BOOL widthOnly, int extra) override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;

    static BOOL IsHorizontal(const CGXStyle& style);

protected:
    // The edited choice: kept in the cached style, the cell redrawn, the change reported.
    void SetEditedValue(const CString& value);

    BOOL m_bActive = FALSE;
    BOOL m_bModified = FALSE;
};
