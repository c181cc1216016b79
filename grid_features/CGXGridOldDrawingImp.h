// The cell-by-cell drawing path: once the parameter asks for it (and from then on for the grid's life) the
// drawing table is drawn row by row, each row clipped to itself, after the backgrounds of blocks of cells with
// equal interiors have been filled in one go; a lone cell paints its own background.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridOldDrawingImp : public CGXAbstractGridOldDrawingImp {
public:
    BOOL DrawCellsOneByOne(CGXGridCore* grid, CDC* dc, GridDrawTable& table) override;
    void DrawTableBackground(CGXGridCore* grid, GridDrawTable& table) override;
};

void InstallOldDrawing(CGXGridCore* grid);
