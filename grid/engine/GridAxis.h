// The grid's two directions, rows (vertical) and columns (horizontal), as the members that hold or compute
// each. The steps that are the same for rows and columns take one of these as a template argument and are
// written once; the row and column member functions stay the entry points, each calling its step. A member
// function pointer to a virtual function still calls the override of a derived grid.
#pragma once

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/GridCoreFeatures.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"

template <bool vertical>
struct CGXGridCore::Axis {
    using Grid = CGXGridCore;
    using Param = CGXGridParam;
    static constexpr BOOL kVertical = vertical;

    // The row and the column of the cell at `line` of this direction and `cross` of the other.
    static constexpr ROWCOL Row(ROWCOL line, ROWCOL cross) { return vertical ? line : cross; }
    static constexpr ROWCOL Col(ROWCOL line, ROWCOL cross) { return vertical ? cross : line; }

    // The lines and the grid's place among them.
    static constexpr auto count = vertical ? &Grid::GetRowCount : &Grid::GetColCount;
    static constexpr auto frozen = vertical ? &Grid::GetFrozenRows : &Grid::GetFrozenCols;
    static constexpr auto first = vertical ? &Grid::m_nTopRow : &Grid::m_nLeftCol;
    static constexpr auto printFirst = vertical ? &Grid::m_nPrintTopRow : &Grid::m_nPrintLeftCol;
    static constexpr auto lastVisible = vertical ? &Grid::m_nLastVisibleRow : &Grid::m_nLastVisibleCol;
    static constexpr auto current = vertical ? &Grid::m_nCurrentRow : &Grid::m_nCurrentCol;
    static constexpr auto splitter = vertical ? &Grid::m_nSplitterRow : &Grid::m_nSplitterCol;

    // The grid's own steps of this direction: the structure...
    static constexpr auto setCount = vertical ? &Grid::SetRowCount : &Grid::SetColCount;
    static constexpr auto storeFrozen = vertical ? &Grid::StoreFrozenRows : &Grid::StoreFrozenCols;
    static constexpr auto updateFrozen = vertical ? &Grid::UpdateFrozenRows : &Grid::UpdateFrozenCols;
    static constexpr auto headers = vertical ? &Grid::GetHeaderRows : &Grid::GetHeaderCols;
    static constexpr auto canChangeFirst = vertical ? &Grid::CanChangeTopRow : &Grid::CanChangeLeftCol;
    static constexpr auto onFirstChanged = vertical ? &Grid::OnTopRowChanged : &Grid::OnLeftColChanged;
    static constexpr auto sendFirstHint = vertical ? &Grid::SendTopRowHint : &Grid::SendLeftColHint;
    static constexpr auto insert = vertical ? &Grid::InsertRows : &Grid::InsertCols;
    static constexpr auto storeInsert = vertical ? &Grid::StoreInsertRows : &Grid::StoreInsertCols;
    static constexpr auto updateInsert = vertical ? &Grid::UpdateInsertRows : &Grid::UpdateInsertCols;
    static constexpr auto remove = vertical ? &Grid::RemoveRows : &Grid::RemoveCols;
    static constexpr auto storeRemove = vertical ? &Grid::StoreRemoveRows : &Grid::StoreRemoveCols;
    static constexpr auto updateRemove = vertical ? &Grid::UpdateRemoveRows : &Grid::UpdateRemoveCols;
    static constexpr auto storeSize = vertical ? &Grid::StoreRowHeight : &Grid::StoreColWidth;
    static constexpr auto getSizes = vertical ? &Grid::GetRowHeights : &Grid::GetColWidths;

    // ... and the sizes, sums and edges.
    static constexpr auto size = vertical ? &Grid::GetRowHeight : &Grid::GetColWidth;
    static constexpr auto defaultSize = vertical ? &Grid::GetDefaultRowHeight : &Grid::GetDefaultColWidth;
    static constexpr auto isHidden = vertical ? &Grid::IsRowHidden : &Grid::IsColHidden;
    static constexpr auto storedToPixels = vertical ? &Grid::RowStoredToPixels : &Grid::ColStoredToPixels;
    static constexpr auto pixelsToStored = vertical ? &Grid::RowPixelsToStored : &Grid::ColPixelsToStored;
    static constexpr auto limitSize = vertical ? &Grid::m_bLimitRowHeight : &Grid::m_bLimitColWidth;
    static constexpr auto storeDefaultSize = vertical ? &Grid::StoreDefaultRowHeight : &Grid::StoreDefaultColWidth;
    static constexpr auto updateSizes = vertical ? &Grid::UpdateChangedRowHeights : &Grid::UpdateChangedColWidths;
    static constexpr auto sumOfSizes = vertical ? &Grid::CalcSumOfRowHeights : &Grid::CalcSumOfColWidths;
    static constexpr auto clientSum = vertical ? &Grid::CalcSumOfClientRowHeights : &Grid::CalcSumOfClientColWidths;
    static constexpr auto line = vertical ? &Grid::GetRow : &Grid::GetCol;
    static constexpr auto clientLine = vertical ? &Grid::GetClientRow : &Grid::GetClientCol;
    static constexpr auto clientStart = vertical ? &Grid::CalcClientRowTop : &Grid::CalcClientColLeft;
    static constexpr auto clientLineFromPt = vertical ? &Grid::CalcClientRowFromPt : &Grid::CalcClientColFromPt;
    static constexpr auto lastFromRectEx = vertical ? &Grid::CalcBottomRowFromRectEx : &Grid::CalcRightColFromRectEx;
    static constexpr auto lastFromRect = vertical ? &Grid::CalcBottomRowFromRect : &Grid::CalcRightColFromRect;
    static constexpr auto rectAfter = vertical ? &Grid::CalcRectBelowRow : &Grid::CalcRectRightOfCol;

    // Where this direction runs in a point and a rectangle: from the start edge to the end edge.
    static constexpr auto at = vertical ? &POINT::y : &POINT::x;
    static constexpr auto start = vertical ? &RECT::top : &RECT::left;
    static constexpr auto end = vertical ? &RECT::bottom : &RECT::right;

    // What the parameter object keeps of this direction.
    static constexpr auto paramFrozen = vertical ? &Param::m_nFrozenRows : &Param::m_nFrozenCols;
    static constexpr auto paramHeaders = vertical ? &Param::m_nHeaderRows : &Param::m_nHeaderCols;
    static constexpr auto paramDefaultSize = vertical ? &Param::m_nDefaultRowHeight : &Param::m_nDefaultColWidth;
    static constexpr auto sizes = vertical ? &Param::m_rowHeights : &Param::m_colWidths;
    static constexpr auto dataSetCount = vertical ? &CGXData::SetRowCount : &CGXData::SetColCount;
    static constexpr auto dataInsert = vertical ? &CGXData::InsertRows : &CGXData::InsertCols;
    static constexpr auto dataRemove = vertical ? &CGXData::RemoveRows : &CGXData::RemoveCols;
    static constexpr auto rangesInsert = vertical ? &CGXRangeList::InsertRows : &CGXRangeList::InsertCols;
    static constexpr auto rangesRemove = vertical ? &CGXRangeList::RemoveRows : &CGXRangeList::RemoveCols;

    // The features' steps of this direction: hidden and covered cells, the optimised update, the commands
    // that undo a change, the hints to the other views.
    using Hidden = CGXAbstractGridHideCellsImp;
    using Covered = CGXAbstractGridCoveredCellsImp;
    using Opt = CGXAbstractGridOptimizedUpdateImp;
    using Cmds = CGXAbstractCommandFactory;
    using Hints = CGXAbstractGridUpdateHintImp;
    static constexpr auto hiddenInsert = vertical ? &Hidden::InsertRows : &Hidden::InsertCols;
    static constexpr auto hiddenRemove = vertical ? &Hidden::RemoveRows : &Hidden::RemoveCols;
    static constexpr auto coveredRemove = vertical ? &Covered::RemoveCoveredRows : &Covered::RemoveCoveredCols;
    static constexpr auto optimisedInsert = vertical ? &Opt::UpdateInsertRows : &Opt::UpdateInsertCols;
    static constexpr auto optimisedRemove = vertical ? &Opt::UpdateRemoveRows : &Opt::UpdateRemoveCols;
    static constexpr auto optimisedSizes = vertical ? &Opt::UpdateChangedRowHeights : &Opt::UpdateChangedColWidths;
    static constexpr auto storeUndo = vertical ? &Cmds::StoreRemoveRowsUndoInfo : &Cmds::StoreRemoveColsUndoInfo;
    static constexpr auto frozenCmd = vertical ? &Cmds::CreateSetFrozenRowsCmd : &Cmds::CreateSetFrozenColsCmd;
    static constexpr auto insertCmd = vertical ? &Cmds::CreateInsertRowsCmd : &Cmds::CreateInsertColsCmd;
    static constexpr auto removeCmd = vertical ? &Cmds::CreateRemoveRowsCmd : &Cmds::CreateRemoveColsCmd;
    static constexpr auto sizeCmd = vertical ? &Cmds::CreateSetRowHeightCmd : &Cmds::CreateSetColWidthCmd;
    static constexpr auto defaultCmd =
        vertical ? &Cmds::CreateSetDefaultRowHeightCmd : &Cmds::CreateSetDefaultColWidthCmd;
    static constexpr auto hintChangedCount = vertical ? &Hints::HintChangedRowCount : &Hints::HintChangedColCount;
    static constexpr auto hintFrozen = vertical ? &Hints::HintFrozenRows : &Hints::HintFrozenCols;
    static constexpr auto hintInsert = vertical ? &Hints::HintInsertRows : &Hints::HintInsertCols;
    static constexpr auto hintRemove = vertical ? &Hints::HintRemoveRows : &Hints::HintRemoveCols;
    static constexpr auto hintChangedSizes = vertical ? &Hints::HintChangedRowHeights : &Hints::HintChangedColWidths;
};
