// The commands that freeze the selected columns (rows) and unfreeze them: one selected interval of whole
// columns is moved to the first column after the headers and frozen there; unfreezing moves the block back
// to where it came from. Each is one undo step ("Freeze Columns", "Freeze Rows"); the block's place, size and
// origin are kept in the grid parameter.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class GridLineAxis;

class CGXGridFreezeMenuHelperImp : public CGXAbstractGridFreezeMenuHelperImp {
public:
    // Exactly one interval of whole columns selected, and none frozen.
    BOOL CanFreezeCols(CGXGridCore* grid) override;
    BOOL CanUnfreezeCols(CGXGridCore* grid) override;
    BOOL FreezeCols(CGXGridCore* grid) override;
    BOOL UnfreezeCols(CGXGridCore* grid) override;
    BOOL CanFreezeRows(CGXGridCore* grid) override;
    BOOL CanUnfreezeRows(CGXGridCore* grid) override;
    BOOL FreezeRows(CGXGridCore* grid) override;
    BOOL UnfreezeRows(CGXGridCore* grid) override;

private:
    BOOL CanFreeze(CGXGridCore* grid, const GridLineAxis& axis);
    BOOL CanUnfreeze(CGXGridCore* grid, const GridLineAxis& axis);
    BOOL Freeze(CGXGridCore* grid, const GridLineAxis& axis);
    BOOL Unfreeze(CGXGridCore* grid, const GridLineAxis& axis);
};

// Gives the grid the freeze commands unless it has them.
void InstallFreezeMenuHelper(CGXGridCore* grid);
