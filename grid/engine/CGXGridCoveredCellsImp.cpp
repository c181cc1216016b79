/*
 * Keeps covered blocks in step between the stored ranges, the screen and the undo record.
 * SetCoveredCellsRowCol is the full route: it notes the old block, stores the new one, evaluates
 * merged and floating cells around it, redraws, and hands the old extent to the undo factory. Its
 * steps go back through the grid core instead of calling this class directly. Removing rows or
 * columns takes the same route for each changed range, with the parameter's update lock held so
 * that the steps do not redraw one by one.
 */
#include "grid/engine/CGXGridCoveredCellsImp.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXCoveredCellPool.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/GridCoveredRanges.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/Exceptions.h"

#include <algorithm>

namespace {

// Sets the parameter's update lock for a scope and puts the old value back.
class UpdateLock {
public:
    // The old value is read before the body sets the lock, so locks can nest: an inner one puts
    // back TRUE and leaves the outer one in force.
    explicit UpdateLock(CGXGridParam& param) : m_param(param), m_old(param.m_bLockUpdate) {
        param.m_bLockUpdate = TRUE;
    }
    ~UpdateLock() { m_param.m_bLockUpdate = m_old; }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    CGXGridParam& m_param;
    BOOL m_old;
};

} // namespace

void CGXGridCore::InstallCoveredCells() {
    InstallFeature<CGXGridCoveredCellsImp>(kFeatureCoveredCells);
    InstallCoveredCellPool();
    if (m_pParam) {
        m_pParam->CreateCoveredCellPool();
    }
    InstallDrawSpannedCells();
}

BOOL CGXGridCoveredCellsImp::SetCoveredCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                                   ROWCOL right, UINT flags, int ctCmd) {
    // The old extent is read before the store replaces it. If nothing was covered it stays the
    // single cell top, left, which as an undo record means uncovering.
    ROWCOL oldBottom = top;
    ROWCOL oldRight = left;
    CGXRange old;
    if (grid->GetCoveredCellsRowCol(top, left, old)) {
        oldBottom = old.bottom;
        oldRight = old.right;
    }
    const BOOL cover = !(top == bottom && left == right);
    if (!grid->StoreCoveredCellsRowCol(top, left, bottom, right, cover)) {
        return FALSE;
    }
    // Spans the old and the new block, so that cells just uncovered are redrawn too. Replacing
    // rows 2 to 6, columns 1 to 2 with rows 2 to 4, columns 1 to 5 gives rows 2 to 6, columns 1 to
    // 5.
    CGXRange affected(top, left, std::max(bottom, oldBottom), std::max(right, oldRight));
    grid->DelayFloatCells(affected);
    grid->DelayMergeCells(affected);
    // Merged cells come first; what they add to the range is already in it when the floating cells
    // are evaluated, and the union of both is redrawn.
    for (int pass = 0; pass < 2; ++pass) {
        CGXRange grown = affected;
        const BOOL changed = pass == 0 ? grid->EvalMergeCells(affected, TRUE, &grown, 0)
                                       : grid->EvalFloatCells(affected, TRUE, &grown, 0);
        if (changed) {
            const CGXRange before = affected;
            affected.UnionRanges(before, grown);
        }
    }
    grid->UpdateCoveredCellsRowCol(affected.top, affected.left, affected.bottom, affected.right, flags, TRUE);

    CGXGridParam* param = grid->GetParam();
    auto* commands = static_cast<CGXAbstractCommandFactory*>(grid->GetFeature(kFeatureUndoRedo));
    // A rollback is not recorded. The command carries the old bottom and right, the state to go
    // back to.
    if (commands && ctCmd != kCmdRollback && param && param->m_bUndoEnabled) {
        if (CObject* command = commands->CreateSetCoveredCellsCmd(top, left, oldBottom, oldRight)) {
            grid->AddCommand(command, ctCmd);
        }
        // Undone or redone, the block's cell becomes the current one.
        if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
            grid->SetAdvancedUndoCell(top, left, TRUE);
        }
    }
    return TRUE;
}

CGXRange* CGXGridCoveredCellsImp::GetCoveredCellsRowCol(CGXGridCore* grid, ROWCOL row, ROWCOL col,
                                                        CGXRange& range) {
    const CGXGridParam* param = grid->GetParam();
    // The pointer returned is the caller's own range, so it lives only as long as that variable.
    return param && GridCoveredRanges::Find(*param, row, col, range) ? &range : nullptr;
}

BOOL CGXGridCoveredCellsImp::StoreCoveredCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                                     ROWCOL right, BOOL set) {
    CGXGridParam* param = grid->GetParam();
    if (!param || top >= GridCoveredRanges::kFirstUncoverable || left >= GridCoveredRanges::kFirstUncoverable) {
        return FALSE;
    }
    // Read-only matters only while this option is set. The style's value counts only if the style
    // includes it, hence the include test first.
    if (param->m_bReadOnlyProtectsData) {
        const CGXStyle& standard = grid->GetStandardStyle();
        if (grid->IsReadOnly() || (standard.GetIncludeReadOnly() && standard.GetReadOnly())) {
            return FALSE;
        }
    }
    BOOL stored = FALSE;
    try {
        stored = GridCoveredRanges::Store(*param, top, left, bottom, right, set);
    } catch (CMemoryException* e) {
        // Running out of memory counts as a refusal. The exception was caught by pointer, so it
        // has to be deleted here.
        e->Delete();
        return FALSE;
    }
    if (stored) {
        grid->SetDocumentModified(TRUE);
    }
    return stored;
}

void CGXGridCoveredCellsImp::UpdateCoveredCellsRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                                      ROWCOL right, UINT flags, BOOL) {
    CGXGridParam* param = grid->GetParam();
    // Under the lock neither the redraw nor the move of the current cell happens, so the holder
    // has to see to the screen afterwards.
    if (!param || param->m_bLockUpdate) {
        return;
    }
    CGXRange covered;
    if (grid->GetCoveredCellsRowCol(top, left, covered)) {
        bottom = std::max(bottom, covered.bottom);
        right = std::max(right, covered.right);
        ROWCOL row = 0;
        ROWCOL col = 0;
        // The current cell may not stay inside a block. With rows 2 to 4, columns 1 to 3 covered,
        // a current cell at 3, 2 moves to 2, 1.
        if (grid->GetCurrentCell(row, col) && covered.ContainsCell(row, col) &&
            !(row == covered.top && col == covered.left)) {
            grid->SetCurrentCell(covered.top, covered.left, flags | 8);
        }
    }
    grid->RedrawRowCol(top, left, bottom, right, flags, FALSE);
}

BOOL CGXGridCoveredCellsImp::ExpandRangeByCoveredCells(CGXGridCore* grid, CGXRange& range) {
    const CGXGridParam* param = grid->GetParam();
    if (!param || !range.IsCells()) {
        return FALSE;
    }
    const CGXRange before = range;
    GridCoveredRanges::ExpandToCoveredCells(*param, range);
    return range == before ? FALSE : TRUE;
}

void CGXGridCoveredCellsImp::ApplyRemovalChanges(CGXGridCore* grid, const std::vector<CGXRange>& changes,
                                                 UINT& flags) {
    if (changes.empty()) {
        return;
    }
    // No null test is needed: both callers have found a parameter object before they get here.
    UpdateLock lock(*grid->GetParam());
    BOOL changed = FALSE;
    for (const CGXRange& change : changes) {
        // A range is made smaller by uncovering it first.
        changed |= grid->SetCoveredCellsRowCol(change.top, change.left, change.top, change.left, flags, kCmdNormal);
        // A one-cell change ends with the uncovering. A block of rows 2 to 6 losing rows 5 and 6
        // is uncovered at row 2, then covered again down to row 4.
        if (change.bottom != change.top || change.right != change.left) {
            changed |= grid->SetCoveredCellsRowCol(change.top, change.left, change.bottom, change.right, flags,
                                                   kCmdNormal);
        }
    }
    if (changed) {
        flags = 1;
    }
}

void CGXGridCoveredCellsImp::RemoveCoveredRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, UINT& flags, int) {
    if (const CGXGridParam* param = grid->GetParam()) {
        // The whole list is worked out before any change is applied, because applying one alters
        // the stored ranges it is derived from.
        ApplyRemovalChanges(grid, GridCoveredRanges::ChangesForRemovedRows(*param, from, to), flags);
    }
}

void CGXGridCoveredCellsImp::RemoveCoveredCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, UINT& flags, int) {
    if (const CGXGridParam* param = grid->GetParam()) {
        ApplyRemovalChanges(grid, GridCoveredRanges::ChangesForRemovedCols(*param, from, to), flags);
    }
}
