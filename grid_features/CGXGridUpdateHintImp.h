// The grid's update-hint feature: each send operation packs one kind of change into a CGXGridHint and hands
// it to the document's other views; OnHint replays a received hint on its grid with hint FALSE, so that it
// goes no further. A hint reaches only grids of the sender's id. In a splitter window a pane's top row (left
// column) goes only to the neighbouring pane of its splitter row (column); zoom stays within one splitter
// window unless the parameter shares it.
#pragma once

#include "grid/engine/GridCoreFeatures.h"

class CGXGridHint;
class CWnd;

class CGXGridUpdateHintImp : public CGXAbstractGridUpdateHintImp {
public:
    void OnHint(CGXGridCore* grid, CObject* hint) override;
    void HintUpdateReadOnly(CGXGridCore* grid, BOOL oldReadOnly) override;
    void HintSetCurrentCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags) override;
    BOOL HintTransferCurrentCell(CGXGridCore* grid, BOOL saveAndValidate, UINT flags) override;
    void HintChangedRowCount(CGXGridCore* grid, ROWCOL oldCount, UINT flags) override;
    void HintChangedColCount(CGXGridCore* grid, ROWCOL oldCount, UINT flags) override;
    void HintFrozenCols(CGXGridCore* grid, ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags) override;
    void HintFrozenRows(CGXGridCore* grid, ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags) override;
    void HintTopRow(CGXGridCore* grid, ROWCOL row, UINT flags) override;
    void HintLeftCol(CGXGridCore* grid, ROWCOL col, UINT flags) override;
    void HintInsertRows(CGXGridCore* grid, ROWCOL row, ROWCOL count, UINT flags) override;
    void HintInsertCols(CGXGridCore* grid, ROWCOL col, ROWCOL count, UINT flags) override;
    void HintRedrawRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                          UINT flags) override;
    void HintRedraw(CGXGridCore* grid, UINT flags) override;
    void HintRecalc(CGXGridCore* grid, CString* errorText) override;
    void HintTabName(CGXGridCore* grid) override;
    void HintScroll(CGXGridCore* grid, int direction, ROWCOL count) override;
    void HintSelectRange(CGXGridCore* grid, const CGXRange& range, const CGXRangeList* before) override;
    void HintLockSelectionFrame(CGXGridCore* grid, BOOL lock) override;
    void HintChangedSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom,
                              ROWCOL right) override;
    void HintClearSelection(CGXGridCore* grid) override;
    void HintChangedRowHeights(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldHeights,
                               UINT flags) override;
    void HintChangedColWidths(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldWidths,
                              UINT flags) override;
    void HintStoreZoom(CGXGridCore* grid, int percent) override;
    void HintUpdateZoom(CGXGridCore* grid, int oldPercent, UINT flags) override;
    void HintStyleRange(CGXGridCore* grid, const CGXRange& range, const CGXStyle* style, int mode, int kind,
                        UINT flags) override;
    void HintStylesMap(CGXGridCore* grid, UINT flags) override;
    void HintProperties(CGXGridCore* grid, UINT flags) override;
    void HintBaseStyle(CGXGridCore* grid, WORD id, UINT flags) override;
    void HintCoveredCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                          UINT flags) override;
    void HintFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                          UINT flags) override;
    void HintMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                         UINT flags) override;
    void HintMoveDataRows(CGXGridCore* grid, const CGXRange& range, UINT flags) override;
    void HintMoveDataCols(CGXGridCore* grid, const CGXRange& range, UINT flags) override;
    void HintRemoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldHeights, UINT flags) override;
    void HintRemoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldWidths, UINT flags) override;
    void HintMoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags) override;
    void HintMoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags) override;

protected:
    // Hands the hint to the document's other views.
    virtual void Send(CGXGridCore* grid, CGXGridHint& hint);
    // The four values of a range of cells (covered, floated, merged, redrawn).
    void SendCells(CGXGridCore* grid, int id, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags);
    // The pane beside the grid's in its splitter row (rows) or column; null outside a splitter of more than
    // one pane column (row).
    static CWnd* NeighbourPane(CGXGridCore* grid, BOOL rows);
    // Whether the grid's own pane is the one the hint names.
    static BOOL IsNamedPane(CGXGridCore* grid, BOOL rows, const void* pane);
    void Replay(CGXGridCore* grid, CGXGridHint& hint);
    void ReplayZoom(CGXGridCore* grid, const CGXGridHint& hint);
};

// Gives the grid the update-hint feature unless it has one.
void InstallUpdateHint(CGXGridCore* grid);
