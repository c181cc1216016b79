// Floating cells: a cell whose style includes FloatCell lets its text spill over the empty cells to its right
// that allow it (FloodCell), as far as its text needs. The runs live in the parameter's float span pool (the
// printing pool while the grid prints); in the delayed mode (1) changes only record delayed ranges and the
// rows about to be drawn or printed are evaluated, in the immediate mode (2) the caller evaluates.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridFloatCellsImp : public CGXAbstractGridFloatCellsImp {
public:
    void SetFloatCellsMode(CGXGridCore* grid, WORD mode, BOOL redraw) override;
    void DelayFloatCells(CGXGridCore* grid, const CGXRange& range, ROWCOL maxCol) override;
    BOOL EvaluateFloatCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw, CGXRange* grown,
                            BOOL lookup) override;
    BOOL GetFloatedCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange& range) override;
    BOOL CanControlFloatCell(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col,
                             const CGXStyle& style, BOOL floatCell) override;
    BOOL CanFloatCell(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      BOOL floatCell) override;
    BOOL SetFloatedCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                               UINT flags) override;
    void UpdateFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                            UINT flags) override;
    void ExpandRangeToFloatedCells(CGXGridCore* grid, CGXRange& range) override;
    BOOL EvaluateFloatCellsRange(CGXGridCore* grid, const CGXRange& range, BOOL redraw, CGXRange* grown,
                                 BOOL lookup) override;
    BOOL EvaluateDelayedFloatCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw, CGXRange* grown,
                                   BOOL lookup) override;
    // Works out the runs through the cell and its left neighbour's.
    BOOL EvaluateFloatCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange* grown, BOOL lookup) override;
    // The run starting where the cell's run starts, from its text's width; TRUE when it changed.
    BOOL CalcFloatedCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange* grown, BOOL lookup) override;
    BOOL StoreFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                           BOOL set) override;
};

// Gives the grid floating cells, with the pools' objects, the spanned-cell drawing and the size calculation.
void InstallFloatCells(CGXGridCore* grid);
