// Copies or moves a block of cells to another place of the same grid, in the cell data directly: the data
// copy and move object does the work, this brackets it with the read-only test, the undo record and the
// redraw. A copy is one undo step that puts the overwritten cells back; a move records the block's way back
// with what it overwrote.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridDirectCopyMoveCellsImp : public CGXAbstractGridDirectCopyMoveCellsImp {
public:
    // A destination too large for the undo buffer asks first; OK copies without an undo record.
    BOOL CopyCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol, UINT flags) override;
    // TRUE when the parameter has no cell data.
    BOOL StoreCopyCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol) override;
    // FALSE when the grid or its cell data refused the move (nothing recorded then).
    BOOL MoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol, CObject* undoInfo,
                   UINT flags, int ctCmd) override;
    BOOL StoreMoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow, ROWCOL destCol,
                        CObject*& undoInfo, BOOL createUndoInfo, int ctCmd) override;
};

// Gives the grid the direct copy and move (and the program the data copy and move object) unless it has it.
void InstallDirectCopyMoveCells(CGXGridCore* grid);
