// Drawing selection changes: only the visible cells whose selection changes are inverted, on a client DC,
// never by repainting the grid. The selection frame moves first, and floated and merged cells are not
// evaluated meanwhile.
#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "grid_features/GridDrawingClientDC.h"

#include <algorithm>
#include <vector>

namespace {

// Sets the grid's span evaluation locks for the life of a drawing.
class SelectDrawLock {
public:
    explicit SelectDrawLock(CGXGridCore* grid)
        : m_grid(grid), m_float(grid->m_bLockEvalFloatCells), m_merge(grid->m_bLockEvalMergeCells) {
        grid->m_bLockEvalFloatCells = TRUE;
        grid->m_bLockEvalMergeCells = TRUE;
    }
    ~SelectDrawLock() {
        m_grid->m_bLockEvalFloatCells = m_float;
        m_grid->m_bLockEvalMergeCells = m_merge;
    }
    SelectDrawLock(const SelectDrawLock&) = delete;
    SelectDrawLock& operator=(const SelectDrawLock&) = delete;

private:
    CGXGridCore* m_grid;
    BOOL m_float;
    BOOL m_merge;
};

// The rows (or columns) from..to that are shown: the frozen ones, then those from the top row (left
// column) to the last visible one.
std::vector<ROWCOL> SelectVisibleLines(ROWCOL from, ROWCOL to, ROWCOL frozen, ROWCOL first, ROWCOL last) {
    std::vector<ROWCOL> lines;
    for (ROWCOL line = from; line <= std::min(to, frozen); ++line) {
        lines.push_back(line);
    }
    for (ROWCOL line = std::max(from, first); line <= std::min(to, last) && line != kGridNoRowCol; ++line) {
        lines.push_back(line);
    }
    return lines;
}

// A range widened to cells over the whole table, headers included: the paint inverts selected header cells
// too.
CGXRange SelectWidened(CGXGridCore* grid, CGXRange range) {
    range.ExpandToCells(0, 0, grid->GetRowCount(), grid->GetColCount());
    return range;
}

const CGXRange* SelectLastRange(const CGXRangeList& list) {
    return list.IsEmpty() ? nullptr : list.GetRangeAt(list.GetTailPosition());
}

} // namespace

template <class Was, class Is>
void CGXGridUserSelectRangeImp::InvertChangedCells(CGXGridCore* grid, CDC* dc, const CGXRange& block,
                                                   Was wasSelected, Is isSelected) {
    if (!dc || !block.IsValid()) {
        return;
    }
    const std::vector<ROWCOL> rows = SelectVisibleLines(block.top, block.bottom, grid->GetFrozenRows(),
                                                        grid->GetTopRow(), grid->GetLastVisibleRow());
    const std::vector<ROWCOL> cols = SelectVisibleLines(block.left, block.right, grid->GetFrozenCols(),
                                                        grid->GetLeftCol(), grid->GetLastVisibleCol());
    for (ROWCOL row : rows) {
        for (ROWCOL col : cols) {
            if (!wasSelected(row, col) != !isSelected(row, col)) {
                const CRect rect = grid->CalcCellRect(row, col);
                if (!rect.IsRectEmpty()) {
                    grid->DrawInvertCell(dc, row, col, rect);
                }
            }
        }
    }
}

void CGXGridUserSelectRangeImp::UpdateChangedSelection(CGXGridCore* grid, POSITION position, ROWCOL top,
                                                       ROWCOL left, ROWCOL bottom, ROWCOL right, BOOL hint) {
    CGXGridParam* param = grid->GetParam();
    if (!param || !position) {
        return;
    }
    const CGXRangeList& list = param->m_selectedRanges;
    const CGXRange after = RangeFromCorners(top, left, bottom, right);
    SelectDrawLock lock(grid);
    GridDrawingClientDC dc(grid);
    grid->UpdateExcelLikeFrame(dc.Get(), TRUE, &after);
    CGXRange block = SelectWidened(grid, after);
    const CGXRange before = SelectWidened(grid, *list.GetRangeAt(position));
    if (before.IsValid()) {
        block.UnionRanges(before, block);
    }
    InvertChangedCells(
        grid, dc.Get(), block, [&](ROWCOL row, ROWCOL col) { return grid->IsCellInRangeList(row, col, list); },
        [&](ROWCOL row, ROWCOL col) { return after.ContainsCell(row, col) || list.ContainsCell(row, col, position); });
    // The other views share the list: they draw the same change before it is stored.
    if (auto* hints = grid->HintSender(hint)) {
        hints->HintChangedSelection(grid, position, top, left, bottom, right);
    }
}

void CGXGridUserSelectRangeImp::UpdateSelectRange(CGXGridCore* grid, const CGXRange& range,
                                                  const CGXRangeList* before, BOOL hint) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return;
    }
    const CGXRangeList& list = param->m_selectedRanges;
    const CGXRange* last = SelectLastRange(list);
    {
        SelectDrawLock lock(grid);
        GridDrawingClientDC dc(grid);
        grid->UpdateExcelLikeFrame(dc.Get(), TRUE, last && last->IsValid() ? last : nullptr);
        CGXRange block = SelectWidened(grid, range);
        if (before && !before->IsEmpty() && before->GetRangeAt(before->GetHeadPosition())->IsTable()) {
            block.top = block.left = 0;
        }
        const auto was = [&](ROWCOL row, ROWCOL col) {
            return before && grid->IsCellInRangeList(row, col, *before);
        };
        InvertChangedCells(grid, dc.Get(), block, was,
                           [&](ROWCOL row, ROWCOL col) { return grid->IsCellInRangeList(row, col, list); });
    }
    if (auto* hints = grid->HintSender(hint)) {
        hints->HintSelectRange(grid, range, before);
    }
    // Shift+click and Shift+arrow extend the last range from its top-left cell.
    if (last) {
        grid->m_selection = CGXGridCore::SelectionGesture{list.GetTailPosition(), last->top, last->left};
        grid->SetLastCell(last->top, last->left);
    } else {
        grid->m_selection.current = nullptr;
    }
}

void CGXGridUserSelectRangeImp::UpdateClearSelection(CGXGridCore* grid, BOOL hint) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return;
    }
    const CGXRangeList& list = param->m_selectedRanges;
    SelectDrawLock lock(grid);
    GridDrawingClientDC dc(grid);
    grid->UpdateExcelLikeFrame(dc.Get(), TRUE, nullptr);
    CGXRange table;
    table.SetTable();
    InvertChangedCells(
        grid, dc.Get(), SelectWidened(grid, table),
        [&](ROWCOL row, ROWCOL col) { return grid->IsCellInRangeList(row, col, list); },
        [](ROWCOL, ROWCOL) { return false; });
    if (auto* hints = grid->HintSender(hint)) {
        hints->HintClearSelection(grid);
    }
}
