// Moving a block of rows or columns to another place: first..last lands on dest .. dest + count - 1 and the
// lines between close up; moving it back is a move of dest .. dest + count - 1 to first. The move stores the
// current cell's edit first, renumbers everything keyed by row or column (data, sizes, hidden lines,
// selection, covered cells, span pools), records the reverse move for undo, repaints by scrolling what only
// shifted, and tells the document's other views.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class GridLineAxis;

class CGXGridMoveRowsColsImp : public CGXAbstractGridMoveRowsColsImp {
public:
    BOOL StoreMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, BOOL alreadyMoved) override;
    void UpdateMoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, BOOL hint) override;
    BOOL StoreMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, BOOL alreadyMoved) override;
    void UpdateMoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, BOOL hint) override;
    // Flags: 0 draws nothing, bit 0 redraws the whole grid instead of scrolling, bit 1 paints at once.
    BOOL MoveRows(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, int ctCmd) override;
    BOOL MoveCols(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, int ctCmd) override;

private:
    BOOL Move(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
              int ctCmd);
    BOOL Store(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last, ROWCOL dest,
               BOOL alreadyMoved);
    void Update(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags,
                BOOL hint);
    // The screen part of Update when only the block's rows (columns) and those it passed changed.
    void RepaintMoved(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL first, ROWCOL last, ROWCOL dest,
                      UINT flags);
};

// Gives the grid moving of rows and columns unless it has it.
void InstallMoveRowsCols(CGXGridCore* grid);
