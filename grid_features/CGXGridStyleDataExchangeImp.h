// Cells as an archive of their styles, the grid's own clipboard format: the block's row and column counts
// (DWORDs), then an array of rows x columns styles, row by row, null for a cell without one. The archive's
// document is the styles map while it is written and read, so that base styles go by name. Pasting stores the
// styles from the target's top-left corner as one undo step, growing the grid unless the flags forbid it.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridStyleDataExchangeImp : public CGXAbstractGridStyleDataExchangeImp {
public:
    // A block of more than 32767 rows or columns (or 0x3FFFFFFF cells) is refused with "Range too big.".
    BOOL CopyCellsToArchive(CGXGridCore* grid, CArchive& ar, const CGXRangeList& ranges, BOOL compose) override;
    BOOL ExchangeCellStyle(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXStyle& style, BOOL compose) override;
    // An archive whose array does not hold exactly the counted styles stores nothing and answers FALSE.
    BOOL PasteCellsFromArchive(CGXGridCore* grid, CArchive& ar, CGXRange& target, BOOL noConfirm) override;
};

// Gives the grid the style exchange unless it has it.
void InstallStyleDataExchange(CGXGridCore* grid);
