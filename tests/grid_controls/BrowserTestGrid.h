// The cell controls' test grid as a browser grid: its bitmap cache, and a viewer it may put in place of the
// one an OLE object cell's manager proposes.
#pragma once

#include "grid_controls/CGXBrowserGrid.h"
#include "tests/grid/CellControlTestSupport.h"

namespace gridtest {

class BrowserCellGrid : public CellGrid, public CGXBrowserGrid {
public:
    BrowserCellGrid() : CGXBrowserGrid(this) {}
    void ChooseOleViewer(ROWCOL row, ROWCOL col, int viewerId, CGXOleViewer** viewer) override {
        askedViewerId = viewerId;
        if (replacement) {
            *viewer = replacement;
        }
        CGXBrowserGrid::ChooseOleViewer(row, col, viewerId, viewer);
    }
    CGXOleViewer* replacement = nullptr;
    int askedViewerId = 0; // the viewer id of the last choice
};

} // namespace gridtest
