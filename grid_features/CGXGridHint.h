// One change sent from a grid to the other views of its document: what kind of change (id) and the values
// that its replay needs. It lives on the sender's stack for the duration of the send.
#pragma once

#include "grid/base/CGXRange.h"
#include "grid/base/GridDefs.h"
#include "platform/base/CObject.h"

class CGXStyle;

class CGXGridHint : public CObject {
    DECLARE_DYNAMIC(CGXGridHint)
public:
    // Hint ids, 1 to 36.
    enum Id : int {
        kRedraw = 1,
        kRedrawRowCol = 2,
        kChangedRowCount = 3,
        kChangedColCount = 4,
        kChangedRowHeights = 5,
        kChangedColWidths = 6,
        kInsertCols = 7,
        kInsertRows = 8,
        kRemoveCols = 9,
        kRemoveRows = 10,
        kMoveCols = 11,
        kMoveRows = 12,
        kChangedSelection = 13,
        kClearSelection = 14,
        kFrozenRows = 15,
        kFrozenCols = 16,
        kStyleRange = 17,
        kCoveredCells = 18,
        kUpdateZoom = 19,
        kStoreZoom = 20,
        kUpdateReadOnly = 21,
        kTabName = 22,
        kSelectRange = 23,
        kTransferCurrentCell = 24,
        kTopRow = 25,
        kLeftCol = 26,
        kSetCurrentCell = 27,
        kFloatedCells = 28,
        kMergedCells = 29,
        kLockSelectionFrame = 30,
        kMoveDataRows = 31,
        kMoveDataCols = 32,
        kProperties = 33,
        kStylesMap = 34,
        kBaseStyle = 35,
        kRecalc = 36
    };
    // Every grid of the document, whatever its id.
    static constexpr int kAllGrids = -1;

    CGXGridHint(int hintId, int sendingGridId) : id(hintId), gridId(sendingGridId) {}

    int id;
    CGXRange range;
    const CGXStyle* pStyle = nullptr;
    int mode = 0;
    ROWCOL nRow1 = 0;
    ROWCOL nRow2 = 0;
    ROWCOL nRow3 = 0;
    ROWCOL nCol1 = 0;
    ROWCOL nCol2 = 0;
    ROWCOL nCol3 = 0;
    LPARAM lParam = 0;
    WPARAM wParam = 0; // a count, a base-style id or a result
    const void* pData = nullptr; // old sizes, a splitter pane or window, a text, a selection value
    UINT flags = 0;
    int gridId;
};
