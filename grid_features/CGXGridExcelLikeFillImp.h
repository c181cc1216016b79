// The fill handle: dragging the selection frame's corner handle shows a dotted outline of the block that the
// selected cells would be repeated into; on release the source block is repeated row by row (or column by
// column) into the new part, or the cells dragged back over are cleared, as one undo step. The parameter's
// fill flags say what is copied: bit 1 values as text, bit 2 whole styles (taking precedence).
#pragma once

#include "grid/base/CGXRange.h"
#include "grid/engine/GridCoreFeatures.h"
#include "platform/base/CRect.h"

class CGXGridExcelLikeFillImp : public CGXAbstractGridExcelLikeFillImp {
public:
    // A press on the handle of a selected block of cells starts a drag.
    BOOL OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    // The outline follows the pointer; answers FALSE, so the grid goes on with the move.
    BOOL OnMouseMove(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    // Fills (or clears) and selects the result.
    BOOL OnLButtonUp(CGXGridCore* grid, POINT point, UINT flags, int hit, ROWCOL row, ROWCOL col) override;
    void EraseFillFrame(CGXGridCore* grid) override;
    // Moves the outline to the range: erase takes the old one away, draw shows the new one unless the grid
    // refuses that fill.
    void DrawFillFrame(CGXGridCore* grid, const CGXRange& range, BOOL erase, BOOL draw) override;
    // Repeats `source` into `filled` (or clears what `filled` leaves of it).
    BOOL FillCells(CGXGridCore* grid, const CGXRange& source, const CGXRange& filled) override;
    // Appends the range to the selection as the range being extended.
    void SelectFilledRange(CGXGridCore* grid, const CGXRange& range) override;

    // The block the outline shows (all zero when none).
    const CGXRange& GetTarget() const { return m_target; }
    const CRect& GetOutline() const { return m_outline; }

    // The block a drag shows for a pointer at `point` over the cell (row, col), given the source's
    // rectangle (reaching beyond the window where the source is scrolled out) and the cell's rectangle.
    static CGXRange TargetFor(const CGXRange& source, const RECT& sourceRect, POINT point, ROWCOL row, ROWCOL col,
                              const RECT& cellRect);

private:
    // The source's rectangle, continued past the top row and left column where it is scrolled out.
    CRect SourceRect(CGXGridCore* grid) const;
    // Repeats the source's rows (or columns) into the new ones.
    void RepeatSource(CGXGridCore* grid, const CGXRange& source, const CGXRange& filled, BOOL styles);

    CGXRange m_source;
    CRect m_outline;
    CGXRange m_target;
};

// Gives the grid the fill handle (with the selection frame and range selection) unless it has it.
void InstallExcelLikeFill(CGXGridCore* grid);
