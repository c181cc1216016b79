// Marked headers: the row and column header cells of the current cell are drawn marked (as the properties'
// "MarkRowHeader" and "MarkColumnHeader" ask), and so are those of the row or column being resized with the
// mouse (unless its resize flags' bit 0x10 says otherwise). When the current cell moves, the headers whose
// mark changed are drawn again.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridMarkEditHeaderImp : public CGXAbstractGridMarkEditHeaderImp {
public:
    void UpdateMarkedHeaders(CGXGridCore* grid, ROWCOL row, ROWCOL col, int which, UINT flags) override;
    BOOL IsHeaderMarked(CGXGridCore* grid, CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
};

// Gives the grid marked headers unless it has them.
void InstallMarkEditHeader(CGXGridCore* grid);
