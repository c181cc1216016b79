// Selecting cells, whole rows, whole columns and the table with the mouse and the keys. A click on the corner
// header toggles the table; row and column headers select whole rows and columns; a drag over cells selects a
// block; Ctrl adds further ranges, Shift extends the last one, and Ctrl on a selected header takes that row or
// column out again. The parameter's selection flags say which of these are allowed, and its current-cell
// selection flags turn every range into whole rows.
//
// The object holds no data: the list of ranges lives in the grid's parameter object, the range being
// extended and its anchor in the grid (CGXGridCore::m_selection). Changes are drawn by inverting only the
// visible cells whose state changes; the mouse gestures are in this class's main source, the drawing in
// CGXGridUserSelectRangeDraw.cpp.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CDC;

class CGXGridUserSelectRangeImp : public CGXAbstractGridUserSelectRangeImp {
public:
    BOOL ExtendSelectionOnMove(CGXGridCore* grid, int direction, int count) override;
    BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    // Selects or deselects the range and draws what changed.
    void SelectRange(CGXGridCore* grid, const CGXRange* range, BOOL select, BOOL draw) override;
    // Selecting appends the range; deselecting cuts it out of every selected range, which leaves up to four
    // pieces of each (above, below, left, right). Changes the list only.
    BOOL StoreSelectRange(CGXGridCore* grid, const CGXRange& range, BOOL select) override;
    void UpdateSelectRange(CGXGridCore* grid, const CGXRange& range, const CGXRangeList* before,
                           BOOL hint) override;
    // The range at the position takes the corners; a zero top makes whole columns, a zero left whole rows,
    // both the table. A null position empties the selection.
    void ChangeSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom,
                         ROWCOL right) override;
    void UpdateChangedSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                ROWCOL right, BOOL hint) override;
    void UpdateClearSelection(CGXGridCore* grid, BOOL hint) override;
    BOOL OnCtrlClickCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags, POINT point) override;

    // The range the corners name, by the rule of ChangeSelection.
    static CGXRange RangeFromCorners(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right);
    // The range being extended, or null (also when it has left the list since).
    static POSITION CurrentPosition(CGXGridCore* grid);

private:
    // Inverts the visible cells of the block (frozen rows and columns included) whose selection differs
    // between `wasSelected` and `isSelected`.
    template <class Was, class Is>
    void InvertChangedCells(CGXGridCore* grid, CDC* dc, const CGXRange& block, Was wasSelected, Is isSelected);
};

// Gives the grid range selection unless it has it.
void InstallUserSelectRange(CGXGridCore* grid);
