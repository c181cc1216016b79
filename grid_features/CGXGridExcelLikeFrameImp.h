// The spreadsheet look of the selection: a thick frame around the range being selected, with the fill handle
// at one corner (bottom-right for cells and the table, bottom-left for whole rows, top-right for whole
// columns). Every piece is inverted, so drawing the frame a second time takes it away; the grid keeps where it
// is shown (CGXGridCore::m_excelLikeFrame) and draws it again into every paint. Drawn while the parameter's
// m_bExcelLikeFrame is on.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

#include <vector>

class CGXGridExcelLikeFrameImp : public CGXAbstractGridExcelLikeFrameImp {
public:
    void DrawFrameRect(CGXGridCore* grid, CDC* dc, const RECT& frame, const RECT& clip, BOOL drawTop, BOOL drawLeft,
                       int corner, BOOL handleOnly) override;
    // Splits the frame over the grid's panes (frozen and scrolled rows and columns).
    void DrawRangeFrame(CGXGridCore* grid, CDC* dc, const CGXRange& range, int corner, BOOL handleOnly) override;
    // Takes the shown frame away (eraseOld) and stores, and with a DC draws, the frame of the new range.
    void DrawSelectionFrame(CGXGridCore* grid, CDC* dc, BOOL eraseOld, const CGXRange* range) override;
    void RefreshSelectionFrame(CGXGridCore* grid) override;
    // Locking takes the frame away; unlocking puts it around the selection's last range.
    BOOL LockSelectionFrame(CGXGridCore* grid, BOOL lock, BOOL hint) override;

    // The pieces DrawFrameRect inverts, in its order; topInside (leftInside) puts the outer line of the top
    // (left) edge inside the range's grid line, for an edge whose outside the pane does not show, and there
    // draws it only where it crosses insideOver.
    static std::vector<RECT> FramePieces(const RECT& frame, BOOL drawTop, BOOL drawLeft, int corner,
                                         BOOL handleOnly, BOOL lineOffset, BOOL topInside = FALSE,
                                         BOOL leftInside = FALSE, const RECT& insideOver = RECT{});
};

// Gives the grid the selection frame (and range selection) unless it has it.
void InstallExcelLikeFrame(CGXGridCore* grid);
