// The hot-spot button of the hot-spot edit cell: a small button at the cell's right edge, shown in the
// current cell only, whose click reaches the grid's clicked-button notification.
#pragma once

#include "grid/cells/CGXButton.h"

class CGXHotSpotButton : public CGXButton {
public:
    explicit CGXHotSpotButton(CGXControl* owner) : CGXButton(owner) {}

    // Where the button sits in a cell: its top-right 13 x 13 pixels, one pixel in from the right, moved down
    // a pixel unless the cell is hardly higher than the button.
    static CRect RectInCell(const RECT& cell);

    // The face, and in a button at least 12 pixels high the glyph: a bar, a stem and an arrow pointing down.
    void Draw(CDC* dc, BOOL current) override;
};
