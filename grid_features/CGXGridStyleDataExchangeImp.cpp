/*
 * Copies a block of cells into an archive as style objects and stores such a block back into a
 * grid. Copying joins the selected row and column intervals into one gapless block, writes its two
 * counts and then a single array object. Pasting checks the counts against the same limit, reads
 * the array, fits the block to the grid and stores it within one transaction. The grid's clipboard
 * flags decide whether stored styles come from a particular data access type and whether the grid
 * may grow.
 */
#include "grid_features/CGXGridStyleDataExchangeImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/GridCellIntervals.h"
#include "platform/base/CArchive.h"
#include "platform/base/CArrays.h"
#include "platform/base/Exceptions.h"
#include "platform/framework/CWinApp.h"

#include <memory>

void InstallStyleDataExchange(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridStyleDataExchangeImp>(kFeatureStyleDataExchange);
}

namespace {

// The largest block the format takes: each count below 0x8000, and fewer than 0x3FFFFFFF cells.
bool StyleBlockTooBig(unsigned long long rows, unsigned long long cols) {
    // The 64-bit parameters keep the product from overflowing. The largest square, 32767 x 32767 =
    // 1073676289 cells, is still below 0x3FFFFFFF = 1073741823.
    return rows > 32767 || cols > 32767 || rows * cols >= 0x3FFFFFFF;
}

// Owns an array of styles (null entries allowed) and deletes it with them.
struct StyleArrayOwner {
    CObArray* array = nullptr;
    ~StyleArrayOwner() { DeleteStyleArray(array); }
};

// The array read for the block, when it holds exactly its styles (or nulls) and nothing else.
bool StyleArrayFits(const CObArray& array, unsigned long long cells) {
    // The paste indexes the array by row and column and stores its entries as styles, so both the
    // count and the class of each entry must be right beforehand. Null entries are valid and stand
    // for cells without a style.
    if (static_cast<unsigned long long>(array.GetSize()) != cells) {
        return false;
    }
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        const CObject* entry = array.GetAt(i);
        if (entry && !entry->IsKindOf(RUNTIME_CLASS(CGXStyle))) {
            return false;
        }
    }
    return true;
}

} // namespace

BOOL CGXGridStyleDataExchangeImp::ExchangeCellStyle(CGXGridCore* grid, ROWCOL row, ROWCOL col, CGXStyle& style,
                                                    BOOL compose) {
    if (compose) {
        grid->ComposeStyleRowCol(row, col, style, TRUE);
        return TRUE;
    }
    // A composed style always answers TRUE; a stored one answers whether loading succeeded. The
    // grid's data access type counts only when its clipboard flag is set, otherwise 0 is used.
    const int type = (grid->m_nClipboardFlags & kClipboardDataAccessType) ? grid->m_nDataAccessType : 0;
    return grid->LoadStoredStyleRowCol(row, col, style, kMergeCopy, type);
}

BOOL CGXGridStyleDataExchangeImp::CopyCellsToArchive(CGXGridCore* grid, CArchive& ar, const CGXRangeList& ranges,
                                                     BOOL compose) {
    const GridCellIntervals intervals = GetCellIntervals(grid, ranges);
    const unsigned long long rows = intervals.RowCount();
    const unsigned long long cols = intervals.ColCount();
    CGXLongOperation operation;
    operation.SetStatusText(GridLibraryState::Instance().GetText(kTextCopyingInternal), FALSE);
    ar << static_cast<DWORD>(rows) << static_cast<DWORD>(cols);
    if (StyleBlockTooBig(rows, cols)) {
        AfxMessageBox(IDS_GRID_RANGE_TOO_BIG, MB_OK);
        return FALSE;
    }
    const unsigned long long total = rows * cols;
    StyleArrayOwner styles;
    styles.array = new CObArray;
    // The new entries are null, so a cell without a style needs no further step.
    styles.array->SetSize(static_cast<INT_PTR>(total));
    INT_PTR index = 0;
    BOOL aborted = FALSE;
    for (const GridInterval& rowInterval : intervals.rows) {
        for (ROWCOL row = rowInterval.first; row <= rowInterval.last && !aborted; ++row) {
            for (const GridInterval& colInterval : intervals.cols) {
                // The index advances for each cell, with or without a style, which keeps the array
                // rectangular: in a block three columns wide, the third cell of the second row is
                // entry 5.
                for (ROWCOL col = colInterval.first; col <= colInterval.last && !aborted; ++col, ++index) {
                    CGXStyle* style = grid->CreateStyle();
                    if (grid->GetCopyStyleRowCol(row, col, *style, compose)) {
                        // From here the array owns the style and its owner deletes it; a style
                        // that was not filled goes back to the grid.
                        styles.array->SetAt(index, style);
                    } else {
                        grid->RecycleStyle(style);
                    }
                    operation.SetPercentDone(static_cast<int>(static_cast<unsigned long long>(index + 1) * 100 / total));
                    operation.CheckAbort(aborted);
                }
            }
        }
    }
    // After an abort the archive holds the counts but no array, and the FALSE result tells the
    // caller so.
    if (!aborted) {
        ar.WriteObject(styles.array);
    }
    return !aborted;
}

BOOL CGXGridStyleDataExchangeImp::PasteCellsFromArchive(CGXGridCore* grid, CArchive& ar, CGXRange& target,
                                                        BOOL noConfirm) {
    DWORD rows = 0;
    DWORD cols = 0;
    try {
        ar >> rows >> cols;
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    if (rows == 0 || cols == 0 || StyleBlockTooBig(rows, cols)) {
        return FALSE;
    }
    CGXRange block(target.top, target.left, target.top + rows - 1, target.left + cols - 1);
    // The user is asked only if the block differs in size from the selected target, and before the
    // transaction begins, so a refusal has nothing to undo.
    if (!noConfirm && (block.bottom != target.bottom || block.right != target.right) && !grid->ConfirmPaste()) {
        return FALSE;
    }
    GridLibraryState& library = GridLibraryState::Instance();
    grid->BeginTrans(library.GetText(kTextPaste));
    CGXLongOperation operation;
    operation.SetStatusText(library.GetText(kTextPasting), FALSE);
    GetLongOperationState().canRollback = TRUE;
    grid->TransferCurrentCell(TRUE, 2, TRUE);

    BOOL stored = FALSE;
    StyleArrayOwner read;
    try {
        CObject* object = ar.ReadObject(RUNTIME_CLASS(CObArray));
        // The owner takes the array at once, so it is freed with its styles even if a later step
        // throws.
        read.array = static_cast<CObArray*>(object);
        if (read.array && StyleArrayFits(*read.array, static_cast<unsigned long long>(rows) * cols)) {
            const UINT flags = grid->m_nClipboardFlags;
            // If the grid may not or cannot grow, the block is cut instead: in a grid of 10 rows,
            // a block for rows 9 to 12 keeps rows 9 and 10.
            if (block.bottom > grid->GetRowCount() &&
                ((flags & kClipboardNoNewRows) || !grid->SetRowCount(block.bottom, 2))) {
                block.bottom = grid->GetRowCount();
            }
            if (block.right > grid->GetColCount() &&
                ((flags & kClipboardNoNewCols) || !grid->SetColCount(block.right, 2))) {
                block.right = grid->GetColCount();
            }
            // A target that begins beyond the last row or column leaves nothing after cutting, and
            // the paste then ends in the rollback.
            if (block.top <= block.bottom && block.left <= block.right) {
                // The part of the block that fits, row by row; the styles stay the read array's.
                CObArray kept;
                for (ROWCOL r = 0; r <= block.bottom - block.top; ++r) {
                    for (ROWCOL c = 0; c <= block.right - block.left; ++c) {
                        // The index uses the width as read, not the cut width: with 4 columns read
                        // and 2 kept, the second row takes entries 4 and 5. CObArray does not
                        // delete its entries, so the styles have one owner.
                        kept.Add(read.array->GetAt(static_cast<INT_PTR>(r) * cols + c));
                    }
                }
                block.SetCells(block.top, block.left, block.bottom, block.right);
                stored = grid->SetStyleRange(block, nullptr, kMergeCopy, grid->m_nDataAccessType, &kept, 2);
                target = block;
            }
        }
    } catch (CException* e) {
        e->Delete();
        stored = FALSE;
    }
    // Growing the grid and storing the styles lie in the same transaction, so the rollback covers
    // both.
    if (stored && !GetLongOperationState().rollback) {
        grid->CommitTrans();
    } else {
        grid->Rollback();
    }
    return stored;
}
