// The hot-spot button of the hot-spot edit cell: a small button at the cell's right edge, shown in the
// current cell only, whose click reaches the grid's clicked-button notification.
#pragma once

#include "grid/CGXButton.h"

class CGXHotSpotButton : public CGXButton {
public:
    explicit CGXHotSpotButton(CGXControl* owner) : CGXButton(owner) {}

    // The face, and in a button at least 12 pixels high the glyph: a bar, a stem and an arrow pointing down.
    void Draw(CDC* dc, BOOL current) override;
};
