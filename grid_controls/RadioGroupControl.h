// What the two radio-button cells share: drawing the group from the style's value and choice list, the size
// a group needs, finding the button under a point, and the button the space bar moves to.
#pragma once

#include "grid/engine/CGXControl.h"

class RadioGroupControl : public CGXControl {
public:
    RadioGroupControl(CGXGridCore* grid, BOOL threeD) : CGXControl(grid), m_b3D(threeD) {}

    BOOL Is3D() const { return m_b3D; }
    // The number of buttons the last drawing found.
    int GetButtonCount() const { return m_nButtons; }

protected:
    // The cell's font and colours, its background, the group (in a row or a column), then the children.
    void DrawGroup(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                   const CGXStyle* standardStyle, BOOL horizontal);
    // A column: the widest line and 22 by the lines; a row: every text and 18 by one line.
    CSize CalcGroupSize(CDC* dc, const CGXStyle& style, const CGXStyle* standardStyle, BOOL horizontal);
    // The button of the bound cell under the point, measured in the grid window with the cell's font.
    int HitTestBoundCell(const CGXStyle& style, POINT point, BOOL horizontal);
    // The button after the value's (the first without one), back to the first after the last.
    int NextIndex(const CString& value) const;
    // The bound cell's value written as the button's index.
    BOOL WriteIndex(int index);
    // The style protects the cell (or the grid is read-only) and the parameter lets that protect the data.
    BOOL IsStyleReadOnly(const CGXStyle& style);

    int m_nButtons = 0;
    BOOL m_b3D;
};
