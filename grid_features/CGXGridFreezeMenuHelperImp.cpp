#include "grid_features/CGXGridFreezeMenuHelperImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/GridLineAxis.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

namespace {

constexpr UINT kFreezeRedrawNow = 2;

// The frozen block the commands keep in the parameter: its first line, size and origin.
struct FreezeBlock {
    ROWCOL& start;
    ROWCOL& count;
    ROWCOL& origin;
};

FreezeBlock FreezeBlockOf(CGXGridParam& param, const GridLineAxis& axis) {
    if (axis.IsRows()) {
        return FreezeBlock{param.m_nFrozenRowsStart, param.m_nFrozenRowsCount, param.m_nFrozenRowsOrigin};
    }
    return FreezeBlock{param.m_nFrozenColsStart, param.m_nFrozenColsCount, param.m_nFrozenColsOrigin};
}

// The only interval of whole lines selected; FALSE for none or several.
BOOL FreezeSelectedInterval(CGXGridCore* grid, const GridLineAxis& axis, ROWCOL& first, ROWCOL& last) {
    CDWordArray starts;
    CDWordArray ends;
    const CGXRangeList& selection = grid->GetParam()->m_selectedRanges;
    if (axis.IsRows()) {
        selection.GetRowArray(grid->GetRowCount(), starts, ends, TRUE);
    } else {
        selection.GetColArray(grid->GetColCount(), starts, ends, TRUE);
    }
    if (starts.GetSize() != 1) {
        return FALSE;
    }
    first = starts[0];
    last = ends[0];
    return TRUE;
}

// Drawing waits for the end of the command, which is one undo step; the grid is then drawn once.
class FreezeCommandScope {
public:
    // Unfreezing is its own undo step, named for what it did: undone, the lines freeze again.
    FreezeCommandScope(CGXGridCore* grid, const GridLineAxis& axis, bool unfreeze)
        : m_grid(grid), m_param(*grid->GetParam()), m_oldLock(m_param.m_bLockUpdate) {
        if (CWnd* wnd = grid->GridWnd()) {
            wnd->BeginWaitCursor();
        }
        const GridText name = unfreeze ? (axis.IsRows() ? kTextUnfreezeRows : kTextUnfreezeColumns)
                                         : (axis.IsRows() ? kTextFreezeRows : kTextFreezeColumns);
        grid->BeginTrans(GridLibraryState::Instance().GetText(name));
        m_param.m_bLockUpdate = TRUE;
    }
    ~FreezeCommandScope() {
        m_param.m_bLockUpdate = m_oldLock;
        m_grid->Redraw(kFreezeRedrawNow, TRUE);
        m_grid->CommitTrans();
        if (CWnd* wnd = m_grid->GridWnd()) {
            wnd->EndWaitCursor();
        }
    }
    FreezeCommandScope(const FreezeCommandScope&) = delete;
    FreezeCommandScope& operator=(const FreezeCommandScope&) = delete;

private:
    CGXGridCore* m_grid;
    CGXGridParam& m_param;
    BOOL m_oldLock;
};

} // namespace

void InstallFreezeMenuHelper(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridFreezeMenuHelperImp>(kFeatureFreezeMenuHelper);
}

BOOL CGXGridFreezeMenuHelperImp::CanFreezeCols(CGXGridCore* grid) {
    return CanFreeze(grid, GridLineAxis(FALSE));
}

BOOL CGXGridFreezeMenuHelperImp::CanUnfreezeCols(CGXGridCore* grid) {
    return CanUnfreeze(grid, GridLineAxis(FALSE));
}

BOOL CGXGridFreezeMenuHelperImp::FreezeCols(CGXGridCore* grid) {
    return Freeze(grid, GridLineAxis(FALSE));
}

BOOL CGXGridFreezeMenuHelperImp::UnfreezeCols(CGXGridCore* grid) {
    return Unfreeze(grid, GridLineAxis(FALSE));
}

BOOL CGXGridFreezeMenuHelperImp::CanFreezeRows(CGXGridCore* grid) {
    return CanFreeze(grid, GridLineAxis(TRUE));
}

BOOL CGXGridFreezeMenuHelperImp::CanUnfreezeRows(CGXGridCore* grid) {
    return CanUnfreeze(grid, GridLineAxis(TRUE));
}

BOOL CGXGridFreezeMenuHelperImp::FreezeRows(CGXGridCore* grid) {
    return Freeze(grid, GridLineAxis(TRUE));
}

BOOL CGXGridFreezeMenuHelperImp::UnfreezeRows(CGXGridCore* grid) {
    return Unfreeze(grid, GridLineAxis(TRUE));
}

BOOL CGXGridFreezeMenuHelperImp::CanFreeze(CGXGridCore* grid, const GridLineAxis& axis) {
    ROWCOL first = 0;
    ROWCOL last = 0;
    return grid->GetParam() && axis.Frozen(grid) == 0 && FreezeSelectedInterval(grid, axis, first, last);
}

BOOL CGXGridFreezeMenuHelperImp::CanUnfreeze(CGXGridCore* grid, const GridLineAxis& axis) {
    return grid->GetParam() && axis.Frozen(grid) > 0;
}

// With header lines beyond line 0 the frozen count includes them: the block is frozen after the headers.
BOOL CGXGridFreezeMenuHelperImp::Freeze(CGXGridCore* grid, const GridLineAxis& axis) {
    ROWCOL first = 0;
    ROWCOL last = 0;
    if (!grid->GetParam() || axis.Frozen(grid) != 0 || !FreezeSelectedInterval(grid, axis, first, last)) {
        return FALSE;
    }
    CGXGridParam& param = *grid->GetParam();
    const ROWCOL headers = axis.Headers(grid);
    const ROWCOL front = headers + 1;
    first = std::max(first, front);
    if (last < first) {
        return FALSE;
    }
    FreezeCommandScope scope(grid, axis, false);
    grid->SetSelection(nullptr);
    if (first > front) {
        axis.Move(grid, first, last, front, kFreezeRedrawNow, kCmdNormal);
    }
    const FreezeBlock block = FreezeBlockOf(param, axis);
    block.start = front;
    block.count = last - first + 1;
    block.origin = first;
    return axis.SetFrozen(grid, headers + block.count, headers, kFreezeRedrawNow, kCmdNormal);
}

// The block goes back to its origin as a whole: its last line is start + count - 1, wherever it starts.
BOOL CGXGridFreezeMenuHelperImp::Unfreeze(CGXGridCore* grid, const GridLineAxis& axis) {
    if (!grid->GetParam() || axis.Frozen(grid) == 0) {
        return FALSE;
    }
    CGXGridParam& param = *grid->GetParam();
    const ROWCOL headers = axis.Headers(grid);
    const FreezeBlock block = FreezeBlockOf(param, axis);
    // Frozen some other way (not by this command), nothing is moved back.
    const BOOL ownBlock = block.count > 0 && axis.Frozen(grid) == headers + block.count;
    FreezeCommandScope scope(grid, axis, true);
    if (ownBlock && block.start != block.origin) {
        axis.Move(grid, block.start, block.start + block.count - 1, block.origin, kFreezeRedrawNow, kCmdNormal);
    }
    return axis.SetFrozen(grid, headers, headers, kFreezeRedrawNow, kCmdNormal);
}
