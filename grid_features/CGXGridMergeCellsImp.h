// Merged cells: neighbouring cells whose styles allow it (MergeCell: bit 0 along the row, bit 1 down the
// column, bit 2 compare the values only) and that show the same content become one drawn cell. Runs along
// rows are kept in the parameter's horizontal merge pool, runs down columns in the vertical one. In the
// delayed mode (1) hidden rows and columns take part, so that a hidden line inside a run does not break it.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridMergeCellsImp : public CGXAbstractGridMergeCellsImp {
public:
    void SetMergeCellsMode(CGXGridCore* grid, WORD mode, BOOL redraw) override;
    void DelayMergeCells(CGXGridCore* grid, const CGXRange& range, ROWCOL maxRow, ROWCOL maxCol) override;
    BOOL EvaluateMergeCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw, CGXRange* grown,
                            BOOL lookup) override;
    BOOL GetMergedCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange& range, ROWCOL direction) override;
    BOOL CanMergeCell(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      ROWCOL direction) override;
    BOOL CanMergeCells(CGXGridCore* grid, const CGXStyle& style1, const CGXStyle& style2) override;
    BOOL SetMergedCellsRowCol(CGXGridCore* grid, ROWCOL direction, ROWCOL top, ROWCOL left, ROWCOL bottom,
                              ROWCOL right, UINT flags) override;
    void UpdateMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                           UINT flags) override;
    void ExpandRangeToMergedCells(CGXGridCore* grid, CGXRange& range) override;

    BOOL EvaluateMergeCellsRange(CGXGridCore* grid, const CGXRange& range, BOOL redraw, CGXRange* grown,
                                 BOOL lookup);
    BOOL EvaluateDelayedMergeCells(CGXGridCore* grid, const CGXRange& range, BOOL redraw, CGXRange* grown,
                                   BOOL lookup);
    // Joins or splits the cell's runs with its four neighbours; TRUE when a run changed.
    BOOL EvaluateMergeCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXRange* grown, BOOL lookup);
    // Columns a < b of the row (rows a < b of the column): one run when both cells merge and match, else
    // the runs through them are split between them.
    BOOL MergeCellsInRow(CGXGridCore* grid, ROWCOL row, ROWCOL a, ROWCOL b, CGXRange* grown, BOOL lookup);
    BOOL MergeCellsInCol(CGXGridCore* grid, ROWCOL col, ROWCOL a, ROWCOL b, CGXRange* grown, BOOL lookup);
    BOOL StoreMergedCells(CGXGridCore* grid, ROWCOL direction, ROWCOL top, ROWCOL left, ROWCOL bottom,
                          ROWCOL right, BOOL set);
};

// Gives the grid merged cells, with the spanned-cell drawing, the pools' objects and the style comparison.
void InstallMergeCells(CGXGridCore* grid);
