// Copies and moves blocks of cells directly in the grid data's arrays of rows. A move lifts the whole source
// before it clears the destination, so source and destination may overlap; it remembers what it overwrote
// (CGXDataUndoMoveCellsInfo) and puts back what an earlier move overwrote when given its information. A copy
// goes through copies of the source block, so it may overlap its source too.
#pragma once

#include "grid/runtime/GridFeatureInterfaces.h"

class CGXStylePtrArray;

class CGXDataCopyMoveCellsImp : public CGXAbstractDataCopyMoveCellsImp {
public:
    BOOL CopyCells(CGXData& data, CGXRange range, ROWCOL destRow, ROWCOL destCol) override;
    BOOL MoveCells(CGXData& data, const CGXRange* range, ROWCOL destRow, ROWCOL destCol, CObject** undoInfo,
                   BOOL createUndoInfo, int reserved) override;

protected:
    // The destination row's array of cells, made when missing (the rows array first given the data's row
    // count + 1 entries when too short).
    static CGXStylePtrArray& EnsureRow(CGXData& data, ROWCOL row);
    // Stores the style at the cell, growing a short row array as far as needed.
    static void PlaceStyle(CGXData& data, ROWCOL row, ROWCOL col, CGXStyle* style);
};

// Installs the application-wide copy and move object unless there is one.
void InstallDataCopyMoveCells();
