// Resizing rows and columns with the mouse: a drag of the edge between two headers changes the row height
// or column width (or hides it, dragged to nothing); a double click on the edge restores the default size
// or shows hidden rows or columns again. The parameter's resize flag words choose how the edge is shown
// while tracking: an inverted line, the header previewed at the new size, a line window at the old edge,
// the header marked, or the size applied live at every move. The tracking runs without the mouse too, through
// the grid's BeginTrackSize, TrackSize, EndTrackSize and CancelTrackSize; its state lives in the grid
// (CGXGridCore::m_userResize, m_bSizeTracking).
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class GridLineAxis;

class CGXGridUserResizeCellsImp : public CGXAbstractGridUserResizeCellsImp {
public:
    BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnLButtonDblClk(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    BOOL OnStartTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode) override;
    void OnMoveTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode, SIZE& size) override;
    void OnCancelTracking(CGXGridCore* grid) override;
    void OnEndTracking(CGXGridCore* grid, ROWCOL row, ROWCOL col, int mode, SIZE& size) override;

private:
    // The size the pointer gives: its distance from the tracked line's leading edge.
    static SIZE SizeAt(CGXGridCore* grid, POINT point);
    // Puts the size the line had when tracking began back (hidden again, or the map entry removed).
    static void RestoreStartSize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line);
    // Stores a size for the moment, showing a hidden line first.
    static void StoreTemporarySize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line, int size);
    // The header rows (columns) from the tracked line's leading edge to the grid's far edge.
    static CRect HeaderBand(CGXGridCore* grid, const GridLineAxis& axis);
    static void EraseInvertedLine(CGXGridCore* grid);
    // Applies the new size the gesture ended with: to the line, to every selected whole line, or as the
    // default size.
    static void ApplySize(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line, int size, UINT flags);
    static BOOL RestoreDefaultOrShow(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL line);
};

// Gives the grid mouse resizing unless it has it.
void InstallUserResizeCells(CGXGridCore* grid);
