// Rows as high (columns as wide) as their cells need, as their controls measure them, as one undo step.
// A row never grows taller than the grid window less the frozen rows above it; flag 8 keeps rows that are
// already large enough as they are. Spanned cells count, with spannedCells, at their last row (column).
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridResizeToFitImp : public CGXAbstractGridResizeToFitImp {
public:
    // FALSE when the user aborted; every size changed so far is then put back.
    BOOL ResizeRowHeightsToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells, UINT flags) override;
    BOOL ResizeColWidthsToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells, UINT flags) override;

private:
    BOOL ResizeToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells, UINT flags, BOOL rows);
};

// Gives the grid resize to fit (and the size calculation) unless it has it.
void InstallResizeToFit(CGXGridCore* grid);
