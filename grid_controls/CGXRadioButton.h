// The radio-button cell: one button per line of the style's choice list, in a column, with the index of the
// chosen button as the cell's value. A click on a button or its text, or the space bar (the next button,
// round to the first), writes the choice to the cell at once.
#pragma once

#include "grid_controls/RadioGroupControl.h"

class CGXRadioButton : public RadioGroupControl {
public:
    static const ControlTypeRecord kTypeRecord;

    explicit CGXRadioButton(CGXGridCore* grid, BOOL threeD = FALSE) : RadioGroupControl(grid, threeD) {}

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standardStyle,
                       BOOL widthOnly, int extra) override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;
};
