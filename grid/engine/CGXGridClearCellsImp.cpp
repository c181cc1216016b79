/*
 * Empties cells or removes their stored styles, inside one transaction. A request for the
 * selection is turned into a list of ranges and sent back through the grid, which leads to the
 * same code as a request with given ranges. Each range is cut to the data cells and cleared as a
 * block, cell by cell through the controls or in one call for the styles. The first failure ends
 * the work and decides how the transaction is closed.
 */
#include "grid/engine/CGXGridClearCellsImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"

#include <algorithm>

void CGXGridCore::InstallClearCells() {
    InstallFeature<CGXGridClearCellsImp>(kFeatureClearCells);
}

BOOL CGXGridClearCellsImp::CanClear(CGXGridCore* grid) {
    if (grid->IsReadOnly()) {
        return FALSE;
    }
    const CGXGridParam* param = grid->GetParam();
    if (param && param->m_bRangeClipboard) {
        return TRUE;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    return grid->GetCurrentCell(row, col);
}

BOOL CGXGridClearCellsImp::Clear(CGXGridCore* grid, BOOL styleOnly) {
    CGXLongOperation operation;
    CGXRangeList selected;
    if (!grid->GetSelectedRangeList(selected, TRUE)) {
        return FALSE;
    }
    return grid->ClearCells(selected, styleOnly);
}

BOOL CGXGridClearCellsImp::ClearValue(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    CGXStyle* style = grid->CreateStyle();
    // The style is borrowed from the grid and goes back through RecycleStyle below, so a new early
    // return must not skip that call.
    grid->ComposeStyleRowCol(row, col, *style, TRUE);
    BOOL cleared = TRUE;
    CGXControl* control = grid->GetRegisteredControl(style->GetControlId());
    CString shown;
    // A cell that shows nothing is left alone; the control stores the empty text as it would a typed one.
    if (control && control->ValueToDisplayText(shown, row, col, nullptr, *style) && !shown.IsEmpty()) {
        cleared = control->StoreDisplayText(row, col, CString(), 1, style);
    }
    grid->RecycleStyle(style);
    return cleared;
}

BOOL CGXGridClearCellsImp::ClearBlock(CGXGridCore* grid, const CGXRange& block, BOOL styleOnly) {
    if (styleOnly) {
        return grid->SetStyleRange(block, nullptr, kMergeExclude, 0, nullptr, 2);
    }
    for (ROWCOL row = block.top; row <= block.bottom; ++row) {
        for (ROWCOL col = block.left; col <= block.right; ++col) {
            // Cells cleared before the failing one stay cleared here; taking them back is left to
            // ClearCells, which holds the transaction.
            if (!ClearValue(grid, row, col)) {
                return FALSE;
            }
        }
    }
    grid->RedrawRowCol(block.top, block.left, block.bottom, block.right, 1, TRUE);
    return TRUE;
}

BOOL CGXGridClearCellsImp::ClearCells(CGXGridCore* grid, const CGXRangeList& ranges, BOOL styleOnly) {
    const CString& name = GridLibraryState::Instance().GetText(kTextClearCells);
    grid->BeginTrans(name);
    CGXLongOperation operation;
    operation.SetStatusText(name, FALSE);

    const ROWCOL firstRow = grid->GetHeaderRows() + 1;
    const ROWCOL firstCol = grid->GetHeaderCols() + 1;
    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    BOOL failed = FALSE;
    // Range by range rather than every row interval with every column interval of the list: two ranges
    // side by side must not clear the cells between them.
    for (POSITION position = ranges.GetHeadPosition(); position && !failed;) {
        const CGXRange* range = ranges.GetNextRange(position);
        if (!range->IsValid()) {
            continue;
        }
        CGXRange block(*range);
        // In a grid with one header row and 100 rows, rows 0 to 500 become 1 to 100. A range of
        // row 0 alone becomes 1 to 0 and is skipped.
        block.ExpandToCells(firstRow, firstCol, rowCount, colCount);
        block.top = std::max(block.top, firstRow);
        block.left = std::max(block.left, firstCol);
        block.bottom = std::min(block.bottom, rowCount);
        block.right = std::min(block.right, colCount);
        if (block.top > block.bottom || block.left > block.right) {
            continue;
        }
        // A data source that computes cells hears of the block once, not of every cell in it.
        const BOOL wasSuspended = grid->SuspendCellRecalcHook(TRUE);
        // If the hook was already suspended, an outer operation is in charge and the block is not
        // announced again.
        if (!wasSuspended) {
            grid->RecalcHook2(block);
        }
        BOOL aborted = FALSE;
        failed = !ClearBlock(grid, block, styleOnly) || (operation.CheckAbort(aborted) && aborted);
        // The former state is restored instead of plain FALSE, so that an outer suspension
        // survives this call.
        grid->SuspendCellRecalcHook(wasSuspended);
    }
    if (failed) {
        // Either way the transaction opened above is closed. Without rollback, what was cleared so
        // far stays and is committed.
        if (GetLongOperationState().canRollback) {
            grid->Rollback();
        } else {
            grid->CommitTrans();
        }
        return FALSE;
    }
    grid->CommitTrans();
    grid->Recalc(TRUE, nullptr, TRUE);
    return TRUE;
}
