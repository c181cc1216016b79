// Dragging whole selected rows or columns to a new place: a press on the header of a fully selected row
// (column), the table not being selected, starts the drag; while the mouse moves, a line shows where the
// block would land (or the no-drop cursor where the grid refuses it); the release moves it there. The drag
// state lives in the grid (CGXGridCore::m_dragSelect, m_bDragging); the range dragged becomes the
// selection's current range, and the floated and merged cells are not evaluated meanwhile.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXRange;

class CGXGridUserDragSelectRangeImp : public CGXAbstractGridUserDragSelectRangeImp {
public:
    // TRUE when the press started a drag (the grid then skips selecting).
    BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL StartSelDrag(CGXGridCore* grid, ROWCOL row, ROWCOL col) override;
    void DoSelDrag(CGXGridCore* grid, ROWCOL startRow, ROWCOL startCol, ROWCOL targetRow, ROWCOL targetCol) override;
    // A drop on the block itself or just after it moves nothing; otherwise the block lands at the target,
    // or, dragged forward, so that it ends just before the target.
    BOOL EndSelDrag(CGXGridCore* grid, ROWCOL startRow, ROWCOL startCol, ROWCOL targetRow, ROWCOL targetCol) override;
    void CancelSelDrag(CGXGridCore* grid) override;

private:
    // The range being dragged (the selection's current range), or null.
    static const CGXRange* DraggedRange(CGXGridCore* grid);
    // The line under the point along the drag: 1 before the first, the count + 1 past the last.
    static void TargetAt(CGXGridCore* grid, POINT point, ROWCOL& row, ROWCOL& col);
    static void EndLocks(CGXGridCore* grid);
};

// Gives the grid dragging of selected rows and columns, with range selection and the moving of rows and
// columns, unless it has it.
void InstallUserDragSelectRange(CGXGridCore* grid);
