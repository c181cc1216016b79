/*
 * Fits row heights or column widths to the contents of their cells. Both public entry points lead
 * to one routine, whose `rows` flag chooses the axis. It measures the cells line by line through
 * their controls, keeps the largest need, caps it by the room in the window and sets the new size
 * at once, so later lines are worked out from sizes already changed. The whole run is one
 * transaction, rolled back when the user aborts.
 */
#include "grid_features/CGXGridResizeToFitImp.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXCalcSizeImp.h"
#include "platform/base/Exceptions.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

void InstallResizeToFit(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridResizeToFitImp>(kFeatureResizeToFit);
    InstallCalcSize(grid);
}

namespace {

// The height (width) the rows (columns) have to fit into: the grid's drawing rectangle, else the client area
// of the window's parent, else that of its first child, else a very large one.
int ResizeAvailableSize(CGXGridCore* grid, BOOL rows) {
    CRect rect;
    grid->GetGridRect(rect);
    // Only the extent in the asked direction matters: a rectangle with a width but no height still
    // falls back when rows are fitted.
    if ((rows ? rect.Height() : rect.Width()) == 0) {
        CWnd* window = grid->GridWnd();
        CWnd* other = window ? window->GetParent() : nullptr;
        if (!other && window) {
            other = window->GetTopWindow();
        }
        if (other) {
            other->GetClientRect(&rect);
        } else {
            rect.SetRect(0, 0, 0x7FFF, 0x7FFF);
        }
    }
    return rows ? rect.Height() : rect.Width();
}

// The largest size line `line` may get: what the window leaves below (right of) the header line or the frozen
// lines above it.
int ResizeLargestAllowed(CGXGridCore* grid, BOOL rows, ROWCOL line, int available) {
    const auto sum = [&](ROWCOL from, ROWCOL to) {
        return rows ? grid->CalcSumOfRowHeights(from, to) : grid->CalcSumOfColWidths(from, to);
    };
    const ROWCOL frozen = rows ? grid->GetFrozenRows() : grid->GetFrozenCols();
    int largest = 0;
    if (line == 0) {
        largest = available - 1;
    } else if (line > frozen) {
        largest = available - sum(0, frozen) - 1;
    } else {
        // A frozen line shares the window only with the lines before it, so the later frozen ones
        // are not subtracted.
        largest = available - sum(0, line - 1) - 1;
    }
    // No room left gives 0, which the caller's test then turns into no change.
    return std::max(largest, 0);
}

// Puts the DC's font back when the resize ends, however it ends.
class ResizeFontRestorer {
public:
    ResizeFontRestorer(CDC& dc, CFont* old) : m_dc(dc), m_old(old) {}
    ~ResizeFontRestorer() {
        if (m_old) {
            m_dc.SelectObject(m_old);
        }
    }
    ResizeFontRestorer(const ResizeFontRestorer&) = delete;
    ResizeFontRestorer& operator=(const ResizeFontRestorer&) = delete;

private:
    CDC& m_dc;
    CFont* m_old;
};

} // namespace

BOOL CGXGridResizeToFitImp::ResizeRowHeightsToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells,
                                                  UINT flags) {
    return ResizeToFit(grid, range, spannedCells, flags, TRUE);
}

BOOL CGXGridResizeToFitImp::ResizeColWidthsToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells,
                                                 UINT flags) {
    return ResizeToFit(grid, range, spannedCells, flags, FALSE);
}

// Returns FALSE without a live window, for an invalid range or after an abort, and TRUE otherwise,
// even if no size changed. The caller's `range` is itself expanded and clipped.
BOOL CGXGridResizeToFitImp::ResizeToFit(CGXGridCore* grid, CGXRange& range, BOOL spannedCells, UINT flags,
                                        BOOL rows) {
    CWnd* window = grid->GridWnd();
    if (!window || !window->GetSafeHwnd() || !range.IsValid()) {
        return FALSE;
    }
    CClientDC dc(window);
    grid->PrepareDC(&dc);
    const CGXStyle& standard = grid->GetStandardStyle();
    // Declared after `dc`, so it is destroyed first and the old font goes back while the DC still
    // exists.
    ResizeFontRestorer font(dc, grid->LoadFont(&dc, &standard, nullptr));

    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    range.ExpandToCells(0, 0, rowCount, colCount);
    range.bottom = std::min(range.bottom, rowCount);
    range.right = std::min(range.right, colCount);
    if (range.top > range.bottom || range.left > range.right) {
        return TRUE; // no cells: nothing to fit
    }
    // Merged and floated cells are evaluated before the loop, because it asks for the span of each
    // cell it visits.
    grid->EvalMergeCells(range, TRUE);
    grid->EvalFloatCells(range, TRUE);

    const CString& name = GridLibraryState::Instance().GetText(rows ? kTextResizingRows : kTextResizingColumns);
    CGXLongOperation operation;
    operation.SetStatusText(name, FALSE);
    grid->BeginTrans(name);
    const int available = ResizeAvailableSize(grid, rows);
    const ROWCOL firstLine = rows ? range.top : range.left;
    const ROWCOL lastLine = rows ? range.bottom : range.right;
    const ROWCOL firstOther = rows ? range.left : range.top;
    const ROWCOL lastOther = rows ? range.right : range.bottom;
    // Bit 8 (grow only) is handled here and taken out of the flags passed on to the setters.
    const UINT setFlags = flags & ~8u;
    try {
        for (ROWCOL line = firstLine; line <= lastLine; ++line) {
            int needed = 0;
            for (ROWCOL other = firstOther; other <= lastOther;) {
                const ROWCOL row = rows ? line : other;
                const ROWCOL col = rows ? other : line;
                CGXRange span;
                const BOOL spanned = grid->GetSpannedRangeRowCol(row, col, span) != nullptr;
                BOOL counts = FALSE;
                int less = 0;
                if (!spanned) {
                    // A cell in a hidden column (or row) has no say in the size.
                    counts = rows ? grid->GetColWidth(col) > 0 : grid->GetRowHeight(row) > 0;
                } else if (rows) {
                    // A span counts once, at its last row and first column, when it lies within the range.
                    counts = spannedCells && span.bottom == row && span.left == col && span.top >= range.top &&
                             span.right <= range.right;
                    // The rows above in the span already give part of the height. If rows 2 and 3
                    // are 20 each and a span over rows 2 to 4 needs 70, row 4 needs only 30. Those
                    // rows come earlier in the loop, so their new heights are the ones summed.
                    less = row > span.top ? grid->CalcSumOfRowHeights(span.top, row - 1) : 0;
                } else {
                    // For columns the same holds mirrored: the span counts at its last column and
                    // first row.
                    counts = spannedCells && span.right == col && span.top == row && span.left >= range.left &&
                             span.bottom <= range.bottom;
                    less = col > span.left ? grid->CalcSumOfColWidths(span.left, col - 1) : 0;
                }
                if (counts) {
                    // A span's content belongs to its top left cell, so that cell is measured, not
                    // the one the loop stands on.
                    const ROWCOL styleRow = spanned ? span.top : row;
                    const ROWCOL styleCol = spanned ? span.left : col;
                    CGXStyle* style = grid->CreateStyle();
                    grid->ComposeStyleRowCol(styleRow, styleCol, *style, TRUE);
                    if (CGXControl* control = grid->GetRegisteredControl(style->GetControlId())) {
                        control->CopyValueToStyle(styleRow, styleCol, *style);
                        const CSize size = control->CalcCellSize(&dc, styleRow, styleCol, *style, &standard, rows, 0);
                        // The difference is negative when the earlier lines already hold the
                        // content; starting from 0, the maximum ignores it.
                        needed = std::max(needed, (rows ? size.cy : size.cx) - less);
                    }
                    grid->RecycleStyle(style);
                }
                BOOL aborted = FALSE;
                // Asked after every cell, counted or not, so that a long line can be interrupted
                // too.
                if (operation.CheckAbort(aborted) && aborted) {
                    AfxThrowUserException();
                }
                // Jumps over the rest of a span: one over columns 3 to 5 continues at column 6.
                const ROWCOL next = spanned ? (rows ? span.right : span.bottom) : other;
                if (next >= lastOther) {
                    break;
                }
                other = next + 1;
            }
            needed = std::min(needed, ResizeLargestAllowed(grid, rows, line, available));
            const int present = rows ? grid->GetRowHeight(line) : grid->GetColWidth(line);
            // With bit 8 a line only grows: at a present 20 and a needed 15 it stays 20, while
            // without the bit it shrinks to 15. A need of 0, as when no cell counted, never
            // changes the line, so fitting does not hide it.
            const BOOL change = (flags & 8) ? needed > present : needed != present && needed > 0;
            if (change) {
                if (rows) {
                    grid->SetRowHeight(line, line, needed, nullptr, setFlags, kCmdNormal);
                } else {
                    grid->SetColWidth(line, line, needed, nullptr, setFlags, kCmdNormal);
                }
            }
            // Leaving before the increment keeps the counter from wrapping, whatever the last line
            // is.
            if (line == lastLine) {
                break;
            }
        }
    } catch (CUserException* e) {
        // MFC exceptions caught by pointer must be deleted by the handler that ends them.
        e->Delete();
        // Takes back the sizes already set for earlier lines.
        grid->Rollback();
        return FALSE;
    }
    grid->CommitTrans();
    return TRUE;
}
