// The optimised update: after rows or columns are inserted, removed or resized, the part of the window that
// only shifted is scrolled (its pixels kept) and only the uncovered strip and the changed lines are
// painted, instead of the whole grid. Floating or merged cells, and changes in the frozen lines, still
// redraw everything. The grid's update steps hand the repaint here when the feature is installed.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class GridLineAxis;

class CGXGridOptimizedUpdateImp : public CGXAbstractGridOptimizedUpdateImp {
public:
    void UpdateInsertRows(CGXGridCore* grid, ROWCOL& first, ROWCOL& count, UINT& flags) override;
    void UpdateInsertCols(CGXGridCore* grid, ROWCOL& first, ROWCOL& count, UINT& flags) override;
    void UpdateRemoveRows(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldHeights, UINT flags) override;
    void UpdateRemoveCols(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldWidths, UINT flags) override;
    void UpdateChangedRowHeights(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldHeights,
                                 UINT& flags) override;
    void UpdateChangedColWidths(CGXGridCore* grid, ROWCOL& first, ROWCOL& last, const int* oldWidths,
                                UINT& flags) override;

private:
    void Inserted(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL count, UINT flags);
    void Removed(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last, const int* oldSizes,
                 UINT flags);
    void Resized(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last, const int* oldSizes,
                 UINT flags);
    // Moves the area's pixels back by `distance` (up or left, not past the clip rectangle) and paints the
    // strip that comes free at the far edge, from the leading edge of the line shown there.
    void ScrollBack(CGXGridCore* grid, const GridLineAxis& axis, const CRect& area, const CRect& clip, int distance,
                    UINT flags);
};

// Gives the grid the optimised update unless it has it.
void InstallOptimizedUpdate(CGXGridCore* grid);
