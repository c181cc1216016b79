// The size the text of a static or edit cell needs, in pixels with the cell's borders: for a row's height
// the wrapped text's height at the cell's present width (one line without WrapText), for a column's width the
// widest line. A cell whose value names a bitmap needs the bitmap's size.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXCalcSizeImp : public CGXAbstractCalcSizeImp {
public:
    CSize CalcSize(CGXGridCore* grid, CGXControl* control, CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style,
                   const CGXStyle* standard, BOOL heightForWidth, int extra) override;
};

// Gives the grid the size calculation unless it has it.
void InstallCalcSize(CGXGridCore* grid);
