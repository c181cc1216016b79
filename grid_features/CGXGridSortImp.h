// Sorting the rows of a range by key columns (the columns by key rows): keys compare as numbers, dates or
// texts (chosen, or detected from the data), equal rows keep their order, and the data's rows are reordered
// as one undo step that the document's other views follow. A double-clicked column (row) header sorts by
// that column, in the other direction when it was the last one sorted ascending.
#pragma once

#include "grid/engine/GridCoreFeatures.h"
#include "grid_features/CGXSortInfoArray.h"

class CGXGridSortImp : public CGXAbstractGridSortImp {
public:
    void SortKeyArray(CGXGridCore* grid, CGXSortInfoArray& keys, CPtrArray& items) override;
    void SortRows(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys, UINT flags) override;
    BOOL MoveDataRows(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                      int ctCmd) override;
    BOOL StoreMoveDataRows(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order) override;
    void UpdateMoveDataRows(CGXGridCore* grid, const CGXRange& range, UINT flags) override;
    void GetSortKeysRow(CGXGridCore* grid, ROWCOL row, CGXSortInfoArray& keys, CStringArray& texts) override;
    void SortCols(CGXGridCore* grid, const CGXRange& range, CGXSortInfoArray& keys, UINT flags) override;
    BOOL MoveDataCols(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags,
                      int ctCmd) override;
    BOOL StoreMoveDataCols(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order) override;
    void UpdateMoveDataCols(CGXGridCore* grid, const CGXRange& range, UINT flags) override;
    void GetSortKeysCol(CGXGridCore* grid, ROWCOL col, CGXSortInfoArray& keys, CStringArray& texts) override;
    BOOL SortByHeader(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags, POINT point) override;

private:
    void Sort(CGXGridCore* grid, CGXRange range, CGXSortInfoArray& keys, UINT flags, BOOL rows);
    BOOL MoveData(CGXGridCore* grid, const CGXRange& range, const CDWordArray& order, UINT flags, int ctCmd,
                  BOOL rows);
};

// Permutes the cell data's stored rows (columns) for the sort: the row (column) cell arrays and base styles
// are moved, never copied.
class CGXGridSortMoveDataImp : public CGXAbstractGridSortMoveDataImp {
public:
    // FALSE, nothing moved, when the order is no permutation of its positions.
    BOOL MoveDataRows(CGXData& data, const CGXRange& range, const CDWordArray& order) override;
    BOOL MoveDataCols(CGXData& data, const CGXRange& range, const CDWordArray& order) override;
};

void InstallSort(CGXGridCore* grid);
void InstallGridSortMoveData();
