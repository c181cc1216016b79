// The radio-button cell with an active state: the first click or space bar starts an edit, the choice is
// kept in the control while the cell is edited and written to the cell when the grid stores the current
// cell. The user attribute "RadioButton: Alignment" set to "1" lays the buttons out in a row.
#pragma once

#include "grid_controls/ActiveValueControl.h"
#include "grid_controls/RadioGroupControl.h"

class CGXStylesMap;

class CGXRadioButtonEx : public ActiveValueControl<RadioGroupControl> {
public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr WORD kAlignmentAttribute = 51057;

    explicit CGXRadioButtonEx(CGXGridCore* grid, BOOL threeD = FALSE) : ActiveValueControl(grid, threeD) {}

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standardStyle,
                       BOOL widthOnly, int extra) override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;
    // A click anywhere in a covered block reaches the active control on the block's cell without ending its
    // edit.
    BOOL RoutesCoveredClicks() override { return TRUE; }

    static BOOL IsHorizontal(const CGXStyle& style);
};
