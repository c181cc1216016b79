// A client DC of the grid window, prepared as the grid prepares its paint DC and clipped to the grid
// rectangle, for the features that draw between paints: inverted selected cells, the selection frame and the
// fill outline. There is none while the grid cannot be drawn on (no window, a hidden one, or the parameter's
// drawing lock); the features then change their state and leave the screen to the next paint.
#pragma once

#include "platform/framework/CDC.h"

#include <memory>

class CGXGridCore;

class GridDrawingClientDC {
public:
    explicit GridDrawingClientDC(CGXGridCore* grid);
    GridDrawingClientDC(const GridDrawingClientDC&) = delete;
    GridDrawingClientDC& operator=(const GridDrawingClientDC&) = delete;

    // Null when there is nothing to draw on.
    CDC* Get() const { return m_dc.get(); }

private:
    std::unique_ptr<CClientDC> m_dc;
};
