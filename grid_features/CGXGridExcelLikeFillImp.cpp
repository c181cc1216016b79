/*
 * Turns a mouse drag that starts on a selected block into a larger or smaller block and fills or
 * clears the difference. OnLButtonDown stores the source and sets kButtonFilling; while that flag
 * is set, OnMouseMove gets a block from TargetFor and DrawFillFrame shows it. m_target and
 * m_outline belong together: they are set when an outline is drawn and emptied when it is erased.
 * OnLButtonUp hands the last target to the grid for filling and selecting. FillCells compares that
 * block with the source and either clears cells or calls RepeatSource.
 */
#include "grid_features/CGXGridExcelLikeFillImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXCommand.h"
#include "grid_features/CGXGridExcelLikeFrameImp.h"
#include "grid_features/GridDrawingClientDC.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Directions from the source to the pointer.
enum class FillDirection { Up, Left, Down, Right, Inside };

BOOL FillIsNone(const CGXRange& range) {
    return range.top == 0 && range.left == 0 && range.bottom == 0 && range.right == 0;
}

// Where line `line` starts, counted from the first scrolled line at `origin`, also for lines scrolled out
// before it.
LONG FillLinePos(CGXGridCore* grid, BOOL rows, ROWCOL line, ROWCOL first, LONG origin) {
    // Far beyond the window the exact place no longer matters.
    constexpr int kLimit = 1 << 20;
    const auto sum = [&](ROWCOL from, ROWCOL to) {
        return from > to ? 0 : rows ? grid->CalcSumOfRowHeights(from, to, kLimit) : grid->CalcSumOfColWidths(from, to, kLimit);
    };
    return line >= first ? origin + sum(first, line - 1) : origin - sum(line, first - 1);
}

// The text a value fill copies: the text data exchange's when the grid has it, else the cell's display text
// as its control shows it (the value when it has no control).
CString FillCopyText(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
    if (grid->GetFeature(kFeatureTextDataExchange)) {
        return grid->GetCopyTextRowCol(row, col);
    }
    CGXStyle* style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, *style, TRUE);
    CString text;
    CGXControl* control = grid->GetRegisteredControl(style->GetControlId());
    if (!control || !control->ValueToDisplayText(text, row, col, nullptr, *style)) {
        text = style->GetValue();
    }
    grid->RecycleStyle(style);
    return text;
}

} // namespace

void InstallExcelLikeFill(CGXGridCore* grid) {
    if (!grid->GetFeature(kFeatureExcelLikeFill)) {
        grid->SetExcelLikeFillImp(new CGXGridExcelLikeFillImp, TRUE);
    }
    // Runs even when the fill was already installed, so the frame that carries the handle is there
    // in either case.
    InstallExcelLikeFrame(grid);
}

// ---- The drag

BOOL CGXGridExcelLikeFillImp::OnLButtonDown(CGXGridCore* grid, POINT point, UINT flags, int, ROWCOL row,
                                            ROWCOL col) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return FALSE;
    }
    const CGXRangeList& list = param->m_selectedRanges;
    const POSITION position = list.FindCell(row, col);
    if (!position) {
        return FALSE;
    }
    const CGXRange source = *list.GetRangeAt(position);
    // The pressed cell must lie among the scrolled rows and columns, so a press on a header or
    // frozen cell starts no drag. Whether the point is on the handle is left to
    // CanStartExcelLikeFill.
    if (!source.IsCells() || row < grid->GetTopRow() || col < grid->GetLeftCol() ||
        !grid->CanStartExcelLikeFill(source, flags, point)) {
        return FALSE;
    }
    // The cell being edited keeps its text before the fill reads the cells.
    if (!grid->TransferCurrentCell(TRUE, 2, TRUE)) {
        return FALSE;
    }
    // Set only after every refusal above, since the move and release handlers take this flag as
    // the sign of a running drag.
    grid->SetButtonState(static_cast<WORD>(grid->GetButtonState() | kButtonFilling));
    m_source = source;
    // Starting without an outline keeps the first move from inverting a rectangle that is not on
    // the screen.
    m_outline.SetRectEmpty();
    m_target = CGXRange();
    return TRUE;
}

CRect CGXGridExcelLikeFillImp::SourceRect(CGXGridCore* grid) const {
    const ROWCOL top = grid->GetTopRow();
    const ROWCOL left = grid->GetLeftCol();
    // The first scrolled row and column start after the frozen ones; the source is measured from there, also
    // where it lies scrolled out before them.
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const LONG rowOrigin = gridRect.top + grid->CalcSumOfRowHeights(0, grid->GetFrozenRows());
    const LONG colOrigin = gridRect.left + grid->CalcSumOfColWidths(0, grid->GetFrozenCols());
    // The right and bottom edges are the starts of the lines after the source, so they lie just
    // outside it.
    return CRect(FillLinePos(grid, FALSE, m_source.left, left, colOrigin),
                 FillLinePos(grid, TRUE, m_source.top, top, rowOrigin),
                 FillLinePos(grid, FALSE, m_source.right + 1, left, colOrigin),
                 FillLinePos(grid, TRUE, m_source.bottom + 1, top, rowOrigin));
}

CGXRange CGXGridExcelLikeFillImp::TargetFor(const CGXRange& source, const RECT& sourceRect, POINT point,
                                            ROWCOL row, ROWCOL col, const RECT& cellRect) {
    const CRect rect(sourceRect);
    // Each distance is positive only when the pointer is beyond that side of the source.
    const LONG up = rect.top - point.y;
    const LONG down = point.y - rect.bottom;
    const LONG leftBy = rect.left - point.x;
    const LONG rightBy = point.x - rect.right;
    const LONG vertical = std::max(up, down);
    const LONG horizontal = std::max(leftBy, rightBy);
    FillDirection direction = FillDirection::Inside;
    // The larger overshoot decides, and rows win a tie: a pointer 30 below and 12 to the right of
    // the source extends it downwards.
    if (vertical > 0 && (horizontal <= 0 || vertical >= horizontal)) {
        direction = up > 0 ? FillDirection::Up : FillDirection::Down;
    } else if (horizontal > 0) {
        direction = leftBy > 0 ? FillDirection::Left : FillDirection::Right;
    }
    // A line joins the block only when the pointer has reached its middle, coming from the source.
    // With source rows 2 to 4 and the pointer over row 8, drawn from 100 to 120, y 105 ends the
    // block at row 7 and y 112 at row 8.
    const LONG midY = (cellRect.top + cellRect.bottom) / 2;
    const LONG midX = (cellRect.left + cellRect.right) / 2;
    CGXRange target;
    // A pointer outside the source never cuts it back.
    switch (direction) {
    case FillDirection::Up:
        target.SetCells(std::min(point.y > midY ? row + 1 : row, source.top), source.left, source.bottom,
                        source.right);
        break;
    case FillDirection::Down:
        target.SetCells(source.top, source.left, std::max(point.y < midY ? row - 1 : row, source.bottom),
                        source.right);
        break;
    case FillDirection::Left:
        target.SetCells(source.top, std::min(point.x > midX ? col + 1 : col, source.left), source.bottom,
                        source.right);
        break;
    case FillDirection::Right:
        target.SetCells(source.top, source.left, source.bottom,
                        std::max(point.x < midX ? col - 1 : col, source.right));
        break;
    case FillDirection::Inside:
        // Cut back along the side the pointer is nearer to leaving by.
        if (static_cast<LONGLONG>(source.right) - col < static_cast<LONGLONG>(source.bottom) - row) {
            target.SetCells(source.top, source.left, row, source.right);
        } else {
            target.SetCells(source.top, source.left, source.bottom, col);
        }
        break;
    }
    return target;
}

BOOL CGXGridExcelLikeFillImp::OnMouseMove(CGXGridCore* grid, POINT point, UINT, int, ROWCOL row, ROWCOL col) {
    if (!(grid->GetButtonState() & kButtonFilling)) {
        return FALSE;
    }
    const CRect cell = grid->CalcCellRect(row, col);
    // The block is worked out from the source each time, not from the previous target, so dragging
    // back undoes an extension.
    DrawFillFrame(grid, TargetFor(m_source, SourceRect(grid), point, row, col, cell), TRUE, TRUE);
    return FALSE;
}

BOOL CGXGridExcelLikeFillImp::OnLButtonUp(CGXGridCore* grid, POINT, UINT, int, ROWCOL, ROWCOL) {
    if (!(grid->GetButtonState() & kButtonFilling)) {
        return FALSE;
    }
    // Copied first, because erasing the outline also empties m_target.
    const CGXRange target = m_target;
    EraseFillFrame(grid);
    grid->SetButtonState(static_cast<WORD>(grid->GetButtonState() & ~kButtonFilling));
    // There is no target when the pointer never moved or the grid refused the last block; the
    // selection then stays as it was.
    if (!FillIsNone(target)) {
        // The old selection can go before the fill, which reads its cells through m_source.
        grid->SetSelection(nullptr);
        grid->ApplyExcelLikeFill(target, m_source);
        grid->AddExcelLikeFillRange(target);
    }
    return TRUE;
}

// ---- The outline

void CGXGridExcelLikeFillImp::EraseFillFrame(CGXGridCore* grid) {
    DrawFillFrame(grid, CGXRange(), TRUE, FALSE);
}

void CGXGridExcelLikeFillImp::DrawFillFrame(CGXGridCore* grid, const CGXRange& range, BOOL erase, BOOL draw) {
    // A refused block still has the old outline erased when erase is set, which leaves no target
    // for the release to fill.
    if (draw && !grid->CanExcelLikeFill(range, m_source)) {
        draw = FALSE;
    }
    // The same block is already on the screen, and erasing and redrawing it for each small pointer
    // move would flicker.
    if (erase && draw && range == m_target && !m_outline.IsRectEmpty()) {
        return;
    }
    GridDrawingClientDC dc(grid);
    // DrawFocusRect inverts pixels, so drawing a rectangle a second time removes it. This works
    // only while m_outline holds exactly what was drawn last. The second, smaller rectangle makes
    // the outline two pixels thick.
    const auto focusRects = [&](const CRect& rect) {
        if (dc.Get() && !rect.IsRectEmpty()) {
            CRect inner = rect;
            dc.Get()->DrawFocusRect(&rect);
            inner.DeflateRect(1, 1);
            dc.Get()->DrawFocusRect(&inner);
        }
    };
    if (erase) {
        focusRects(m_outline);
        m_outline.SetRectEmpty();
        m_target = CGXRange();
    }
    if (draw) {
        m_target = range;
        // Only the outline is cut to the visible cells; m_target keeps the whole block, so the
        // fill also reaches cells outside the window.
        CRect rect = grid->ComputeCellRangeRect(std::max(range.top, grid->GetTopRow()),
                                                std::max(range.left, grid->GetLeftCol()),
                                                std::min(range.bottom, grid->GetLastVisibleRow()),
                                                std::min(range.right, grid->GetLastVisibleCol()));
        const BOOL lineOffset = grid->GetParam() && grid->GetParam()->m_bGridLinesAtRightBottom;
        // Off the grid lines, on the cells' side of them.
        if (grid->LinesOn(TRUE)) {
            (lineOffset ? rect.right : rect.left) += lineOffset ? -1 : 1;
        }
        if (grid->LinesOn(FALSE)) {
            (lineOffset ? rect.bottom : rect.top) += lineOffset ? -1 : 1;
        }
        // Stored after the grid line adjustment, so that the next erase hits the same pixels.
        m_outline = rect;
        focusRects(m_outline);
    }
}

// ---- Filling

BOOL CGXGridExcelLikeFillImp::FillCells(CGXGridCore* grid, const CGXRange& source, const CGXRange& filled) {
    const WORD fill = grid->GetExcelLikeFillFlags();
    if (filled == source || !(fill & 3)) {
        return FALSE;
    }
    const BOOL styles = (fill & 2) != 0;
    // Every change below goes into one block: one undo step.
    CGXBlockCmd* block = nullptr;
    // Kept so that a fill made while another block is being recorded leaves that recording
    // switched on.
    const BOOL wasRecordingBlock = grid->m_bBlockCmdExecuting;
    if (CGXAbstractCommandFactory* factory = grid->RecordingFactory(kCmdNormal)) {
        // Without a recording factory or a CGXBlockCmd the fill still runs, only without a block
        // of its own.
        block = dynamic_cast<CGXBlockCmd*>(factory->CreateBlockCmd(nullptr));
        if (block) {
            grid->AddCommand(block, kCmdNormal);
            grid->m_bBlockCmdExecuting = TRUE;
        }
    }
    // A shorter block means clearing: source rows 2 to 10 with filled ending at row 4 clears rows
    // 5 to 10. TargetFor changes one direction at a time, so the rows are tested first and the
    // columns only after them.
    if (filled.bottom < source.bottom) {
        CGXRangeList below;
        below.AddRange(new CGXRange(filled.bottom + 1, filled.left, source.bottom, filled.right));
        grid->ClearCells(below, styles);
    } else if (filled.right < source.right) {
        CGXRangeList right;
        right.AddRange(new CGXRange(filled.top, filled.right + 1, source.bottom, source.right));
        grid->ClearCells(right, styles);
    } else {
        RepeatSource(grid, source, filled, styles);
    }
    grid->m_bBlockCmdExecuting = wasRecordingBlock;
    // A fill that recorded nothing leaves no step behind.
    CGXGridParam* param = grid->GetParam();
    // The block's commands are looked at only once it is known to be the head of the undo list, so
    // that RemoveCommand takes away this block and no other step.
    if (block && param && !param->GetUndoList().IsEmpty() && param->GetUndoList().GetHead() == block &&
        block->commands.IsEmpty()) {
        grid->RemoveCommand(kCmdNormal);
    }
    return TRUE;
}

void CGXGridExcelLikeFillImp::RepeatSource(CGXGridCore* grid, const CGXRange& source, const CGXRange& filled,
                                           BOOL styles) {
    // An unchanged width means that rows were added; otherwise the columns are repeated.
    const BOOL byRows = filled.right - filled.left == source.right - source.left;
    const ROWCOL sourceCount = byRows ? source.bottom - source.top + 1 : source.right - source.left + 1;
    ROWCOL first = 0;
    ROWCOL last = 0;
    if (byRows) {
        // Growing down starts just after the source, and growing up runs from the block's first
        // row to the row before the source. The columns below follow the same pattern.
        first = filled.bottom > source.bottom ? source.bottom + 1 : filled.top;
        last = filled.bottom > source.bottom ? filled.bottom : source.top - 1;
    } else {
        first = filled.right > source.right ? source.right + 1 : filled.left;
        last = filled.right > source.right ? filled.right : source.left - 1;
    }
    CGXStyle* style = styles ? grid->CreateStyle() : nullptr;
    for (ROWCOL line = first; line <= last && line != 0; ++line) {
        // The first new line takes the source's first line, whichever way the block grew. Source
        // rows 5 to 7 extended up to row 1 give rows 1 to 4 the contents of rows 5, 6, 7 and 5.
        const ROWCOL from = (byRows ? source.top : source.left) + (line - first) % sourceCount;
        const ROWCOL acrossFirst = byRows ? source.left : source.top;
        const ROWCOL acrossLast = byRows ? source.right : source.bottom;
        for (ROWCOL across = acrossFirst; across <= acrossLast; ++across) {
            const ROWCOL row = byRows ? line : across;
            const ROWCOL col = byRows ? across : line;
            const ROWCOL fromRow = byRows ? from : across;
            const ROWCOL fromCol = byRows ? across : from;
            if (style) {
                grid->ComposeStyleRowCol(fromRow, fromCol, *style, FALSE);
                grid->SetStyleRange(CGXRange(row, col, row, col), style, kMergeOverride, 0, nullptr, 2);
                // One style object serves all the cells, so it is emptied here to keep one cell's
                // attributes out of the next.
                style->ClearAll();
            } else {
                grid->SetControlTextRowCol(row, col, FillCopyText(grid, fromRow, fromCol), 2);
            }
        }
        // Ends the loop before line can become kGridNoRowCol, which is not a usable row or column.
        if (line == kGridNoRowCol - 1) {
            break;
        }
    }
    if (style) {
        grid->RecycleStyle(style);
    }
}

void CGXGridExcelLikeFillImp::SelectFilledRange(CGXGridCore* grid, const CGXRange& range) {
    CGXGridParam* param = grid->GetParam();
    if (!param) {
        return;
    }
    // An empty range is added first to get its position; SetSelection then gives the range at that
    // position its corners.
    const POSITION position = param->m_selectedRanges.AddRange(new CGXRange);
    grid->SetSelection(position, range.top, range.left, range.bottom, range.right);
    // Shift+click and Shift+arrow go on from the filled block.
    grid->m_selection = CGXGridCore::SelectionGesture{position, range.top, range.left};
}
