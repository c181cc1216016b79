// The direct paste of the cut-and-paste feature: the cells of the last copy or cut copied or moved within the
// grid's data, block by block, the blocks put side by side at the target.
#include "grid_features/CGXGridCutPasteImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/GridCellIntervals.h"
#include "platform/base/Exceptions.h"
#include "platform/framework/CWinApp.h"

// Returns TRUE without doing anything when no direct paste is due. Otherwise every row interval is
// combined with every column interval, and the blocks are packed without the gaps between them.
// With rows 2-3 and 7, columns 1-2 and 5, and a target at row 10, column 4, the blocks land at
// (10, 4), (10, 6), (12, 4) and (12, 6).
BOOL CGXGridCutPasteImp::PasteDirectCopyMove(CGXGridCore* grid, const CGXRange& target) {
    if (!IsDirectMode(grid)) {
        return TRUE;
    }
    CGXGridParam* param = grid->GetParam();
    // Marked ranges still shown mean a cut waiting for its paste, so the cells move; otherwise
    // they are copied.
    const BOOL move = param->m_bDirectCutPaste && param->m_bShowMarkedRanges;
    const GridCellIntervals intervals = GetCellIntervals(grid, param->m_markedRanges);
    const BOOL oldLock = param->m_bLockUpdate;
    // A single marked range opens no transaction here, as it may still be several calls only when
    // there is more than one range to undo together.
    const BOOL transaction = param->m_markedRanges.GetCount() > 1;
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;
    const BOOL hasCurrent = grid->GetCurrentCell(currentRow, currentCol);
    BOOL refreshCurrent = FALSE;
    BOOL failed = FALSE;
    {
        CGXLongOperation operation;
        const CString& name = GridLibraryState::Instance().GetText(move ? kTextMove : kTextCopy);
        operation.SetStatusText(name, FALSE);
        if (transaction) {
            grid->BeginTrans(name);
        }
        if (move || transaction) {
            param->m_bLockUpdate = TRUE;
        }
        try {
            ROWCOL rowOffset = 0;
            for (const GridInterval& rows : intervals.rows) {
                ROWCOL colOffset = 0;
                for (const GridInterval& cols : intervals.cols) {
                    const CGXRange block(rows.first, cols.first, rows.last, cols.last);
                    const ROWCOL destRow = target.top + rowOffset;
                    const ROWCOL destCol = target.left + colOffset;
                    const BOOL done = move ? grid->MoveCellsTo(block, destRow, destCol, nullptr, 2, kCmdNormal)
                                           : grid->CopyCellsTo(block, destRow, destCol, 2);
                    if (!done) {
                        failed = TRUE;
                        break;
                    }
                    if (hasCurrent && currentRow >= target.top && currentRow - target.top < rows.Length() &&
                        currentCol >= target.left && currentCol - target.left < cols.Length()) {
                        refreshCurrent = TRUE;
                    }
                    // Advances by the block's own width, not by its distance in the source, which
                    // closes the gaps.
                    colOffset += cols.Length();
                }
                if (failed) {
                    break;
                }
                rowOffset += rows.Length();
            }
        } catch (CMemoryException* e) {
            // An MFC exception caught by pointer must be released with Delete. Running out of
            // memory is reported to the user; other exceptions only make the result FALSE.
            e->Delete();
            AfxMessageBox(IDS_GRID_RANGE_TOO_BIG, MB_OK);
            failed = TRUE;
        } catch (CException* e) {
            e->Delete();
            failed = TRUE;
        }
        // Closed in every case, a failed paste of several blocks taken back whole.
        if (transaction) {
            if (failed) {
                grid->Rollback();
            } else {
                grid->CommitTrans();
            }
        }
    }
    if (move) {
        // The marks go even when the move failed, so the cells must be cut again before another
        // direct move. After a copy they stay, and the same cells can be pasted again.
        param->m_bShowMarkedRanges = FALSE;
        param->m_markedRanges.DeleteAll();
    }
    if (param->m_bLockUpdate) {
        // The earlier lock state returns before the redraw, which then shows all blocks at once.
        param->m_bLockUpdate = oldLock;
        grid->OnDataRangeChanged(FALSE);
        grid->Redraw(2, TRUE);
    }
    if (refreshCurrent) {
        grid->DelayFloatCells(CGXRange(currentRow, currentCol, currentRow, currentCol));
        grid->SetCurrentCell(currentRow, currentCol, 10);
    }
    return !failed;
}
