// The check box cell with an active state: a click on the box or the space bar starts an edit and changes
// the value inside the control (checked, unchecked and, with TriState, indeterminate), Delete empties it, and
// the value reaches the cell only when the grid stores the current cell.
#pragma once

#include "grid/cells/CGXCheckBox.h"
#include "grid_controls/ActiveValueControl.h"

class CGXCheckBoxEx : public ActiveValueControl<CGXCheckBox> {
public:
    static const ControlTypeRecord kTypeRecord;

    explicit CGXCheckBoxEx(CGXGridCore* grid, BOOL threeD = FALSE) : ActiveValueControl(grid, threeD, 0, 0) {}

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    // The edited value shows in the bound cell while active.
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    BOOL LButtonDown(UINT flags, POINT point, UINT hitState) override;
    BOOL KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) override;
    // The toggle, inside the control: checked, unchecked, (indeterminate,) checked.
    void ChildClicked(CGXChild* child) override;

protected:
    BOOL IsEditReadOnly();
};
