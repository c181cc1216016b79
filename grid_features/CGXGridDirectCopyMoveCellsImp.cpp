/*
 * Carries out a block copy or move in the parameter's cell data and surrounds it with undo
 * recording, change notices and a redraw. CopyCells saves the destination's styles before anything
 * is written, while MoveCells lets the data supply the undo object through a reference. Both reach
 * the data through the grid's StoreCopyCells and StoreMoveCells; the methods of those names here
 * pass the call on to the CGXData object. OnDataRangeChanging has to come before the store call
 * and OnDataRangeChanged after it, whether the store succeeded or not.
 */
#include "grid_features/CGXGridDirectCopyMoveCellsImp.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXDataCopyMoveCellsImp.h"
#include "platform/base/CArrays.h"
#include "platform/base/Exceptions.h"

void InstallDirectCopyMoveCells(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridDirectCopyMoveCellsImp>(kFeatureDirectCopyMoveCells);
    InstallDataCopyMoveCells();
}

BOOL CGXGridDirectCopyMoveCellsImp::CopyCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow,
                                              ROWCOL destCol, UINT flags) {
    // An inverted range is refused here because the extents below are plain differences, which
    // would be meaningless for it.
    if (grid->IsReadOnly() || !range.IsValid() || range.bottom < range.top || range.right < range.left) {
        return FALSE;
    }
    const CString& name = GridLibraryState::Instance().GetText(kTextCopy);
    grid->BeginTrans(name);
    CGXLongOperation operation;
    operation.SetStatusText(name, FALSE);
    GetLongOperationState().canRollback = TRUE;

    // Both extents are one less than the count: rows 2 to 4 give height 2, so a copy to row 10
    // ends at row 12.
    const ROWCOL height = range.bottom - range.top;
    const ROWCOL width = range.right - range.left;
    const CGXRange dest(destRow, destCol, destRow + height, destCol + width);
    CGXAbstractCommandFactory* factory = grid->RecordingFactory(kCmdNormal);
    CObArray* saved = nullptr;
    if (factory) {
        // Computed in 64 bits, since 70000 by 70000 cells would no longer fit in 32.
        const unsigned long long cells = (height + 1ULL) * (width + 1ULL);
        BOOL ask = TRUE;
        if (cells < 0x7FFFFFFF && height < 0x7FFF && width < 0x7FFF) {
            try {
                // A CException while saving leaves ask TRUE, so a destination that could not be
                // saved leads to the same question as one that is too large.
                saved = grid->CopyStyleArray(dest, grid->m_nDataAccessType, &operation);
                ask = FALSE;
            } catch (CException* e) {
                e->Delete();
            }
        }
        if (ask && !grid->ConfirmTooLargeForUndo()) {
            grid->Rollback();
            return FALSE;
        }
    }

    grid->FreeObjectCache();
    grid->OnDataRangeChanging(dest);
    // The data gathers undo information only when styles were saved, because only then is there a
    // command to carry it.
    const BOOL oldMode = grid->SetDataUndoMode(saved != nullptr);
    const BOOL copied = grid->StoreCopyCells(range, destRow, destCol);
    grid->SetDataUndoMode(oldMode);
    if (!copied) {
        DeleteStyleArray(saved);
        grid->DiscardDataUndoInfo();
        grid->Rollback();
    } else {
        grid->CommitTrans();
        grid->DelayFloatCells(dest);
        grid->DelayMergeCells(dest);
        grid->SetDocumentModified(TRUE);
        if (saved) {
            if (CObject* dataUndo = grid->GetDataUndoInfo()) {
                // The data's own undo object travels at the end of the style array, so one command
                // restores both.
                saved->Add(dataUndo);
            }
            if (CObject* command = factory->CreateSetStyleRangeCmd(dest, grid->m_nDataAccessType, saved)) {
                grid->AddCommand(command, kCmdNormal);
            }
        }
    }
    grid->OnDataRangeChanged(FALSE);
    grid->Redraw(flags, TRUE);
    return copied;
}

BOOL CGXGridDirectCopyMoveCellsImp::StoreCopyCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow,
                                                   ROWCOL destCol) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !param->GetData()) {
        return TRUE;
    }
    return param->GetData()->CopyCells(range, destRow, destCol);
}

// Takes over undoInfo: it is deleted when the move is refused, fails or is not recorded, and is
// otherwise handed to the move command. The caller must not use it afterwards.
BOOL CGXGridDirectCopyMoveCellsImp::MoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow,
                                              ROWCOL destCol, CObject* undoInfo, UINT flags, int ctCmd) {
    CGXGridParam* param = grid->GetParam();
    if (grid->IsReadOnly() || !param || !param->GetData() || !range.IsValid() || range.bottom < range.top ||
        range.right < range.left) {
        delete undoInfo;
        return FALSE;
    }
    CGXLongOperation operation;
    operation.SetStatusText(GridLibraryState::Instance().GetText(kTextMove), FALSE);
    const CGXRange dest(destRow, destCol, destRow + (range.bottom - range.top), destCol + (range.right - range.left));
    // A move changes two places, the cells it overwrites and the cells it leaves, so both ranges
    // are announced here and both are queued for floating and merging below.
    grid->OnDataRangeChanging(dest);
    grid->OnDataRangeChanging(range);
    CGXAbstractCommandFactory* factory = grid->RecordingFactory(ctCmd);
    const BOOL moved = grid->StoreMoveCells(range, destRow, destCol, undoInfo, factory != nullptr, ctCmd);
    if (moved) {
        grid->DelayFloatCells(dest);
        grid->DelayMergeCells(dest);
        grid->DelayFloatCells(range);
        grid->DelayMergeCells(range);
        grid->SetDocumentModified(TRUE);
    }
    if (moved && factory) {
        if (CObject* command = factory->CreateMoveCellsCmd(range, destRow, destCol, undoInfo)) {
            grid->AddCommand(command, ctCmd);
        }
    } else {
        delete undoInfo;
    }
    grid->OnDataRangeChanged(FALSE);
    grid->Redraw(flags, TRUE);
    // The real result: a refused move reports failure, so a paste of several blocks stops and rolls back.
    return moved;
}

BOOL CGXGridDirectCopyMoveCellsImp::StoreMoveCells(CGXGridCore* grid, const CGXRange& range, ROWCOL destRow,
                                                   ROWCOL destCol, CObject*& undoInfo, BOOL createUndoInfo,
                                                   int ctCmd) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !param->GetData()) {
        return TRUE;
    }
    // Passing the pointer's address lets the data put another undo object in its place; MoveCells
    // goes on with whatever the pointer holds after the call.
    return param->GetData()->MoveCells(&range, destRow, destCol, &undoInfo, createUndoInfo, ctCmd);
}
