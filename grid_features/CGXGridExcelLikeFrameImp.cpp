#include "grid_features/CGXGridExcelLikeFrameImp.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "grid_features/GridDrawingClientDC.h"

#include <algorithm>

namespace {

// Sizes from the first to the last row (or column), 0 for none; past the limit the sum stops growing.
int FrameSpan(CGXGridCore* grid, BOOL rows, ROWCOL from, ROWCOL to, int limit) {
    if (from > to || to == kGridNoRowCol) {
        return 0;
    }
    return rows ? grid->CalcSumOfRowHeights(from, to, limit) : grid->CalcSumOfColWidths(from, to, limit);
}

// One pane's stretch of the range along rows (or columns): where the frame starts and ends, the pane it is
// clipped to, and whether the range's first edge lies in the pane.
struct FrameStretch {
    int start = 0;
    int end = 0;
    int clipStart = 0;
    int clipEnd = 0;
    BOOL firstEdge = FALSE;
};

// The stretches of first..last in the frozen pane and in the scrolled one. `origin` and `extent` are the
// grid rectangle's along this direction; the headers are 0..headers, the frozen lines run to `frozen`, the
// scrolled ones from `top` to `lastShown`.
std::vector<FrameStretch> FrameStretches(CGXGridCore* grid, BOOL rows, ROWCOL first, ROWCOL last,
                                         ROWCOL headers, ROWCOL frozen, ROWCOL top, ROWCOL lastShown,
                                         int origin, int extent) {
    // The sums need not run far past the window: what lies beyond is clipped away.
    const int limit = extent + 8;
    const int scrolledOrigin = origin + FrameSpan(grid, rows, 0, frozen, limit);
    const int beyond = origin + extent + 8;
    const auto scrolledPos = [&](ROWCOL line) {
        return std::min(scrolledOrigin + FrameSpan(grid, rows, top, line - 1, limit), beyond);
    };
    std::vector<FrameStretch> stretches;
    if (first <= frozen) {
        FrameStretch s;
        s.start = origin + FrameSpan(grid, rows, 0, first - 1, limit);
        if (last <= frozen) {
            s.end = origin + FrameSpan(grid, rows, 0, last, limit);
        } else {
            // The range goes on beyond the frozen lines: its far edge lies outside this pane.
            s.end = last >= top ? scrolledPos(last + 1) : scrolledOrigin + 3;
        }
        // The headers are never framed, in this pane as in the scrolled one.
        s.clipStart =
            std::min(origin + FrameSpan(grid, rows, 0, std::min(headers, frozen), limit), origin + extent);
        s.clipEnd = std::min(scrolledOrigin, origin + extent);
        s.firstEdge = TRUE;
        stretches.push_back(s);
    }
    if (last >= top && first <= lastShown) {
        FrameStretch s;
        s.firstEdge = first >= top;
        s.start = s.firstEdge ? scrolledPos(first) : scrolledOrigin;
        s.end = scrolledPos(last + 1);
        s.clipStart = scrolledOrigin;
        s.clipEnd = origin + extent;
        stretches.push_back(s);
    }
    return stretches;
}

// One pane's part of a range's frame, as DrawFrameRect gets it.
struct PaneFrame {
    RECT frame;
    RECT clip;
    BOOL drawTop;
    BOOL drawLeft;
};

std::vector<PaneFrame> PaneFrames(CGXGridCore* grid, const CGXRange& range) {
    CGXRange cells = range;
    cells.ExpandToCells(grid->GetHeaderRows() + 1, grid->GetHeaderCols() + 1, grid->GetRowCount(),
                        grid->GetColCount());
    CRect gridRect;
    grid->GetGridRect(gridRect);
    const std::vector<FrameStretch> rows =
        FrameStretches(grid, TRUE, cells.top, cells.bottom, grid->GetHeaderRows(), grid->GetFrozenRows(),
                       grid->GetTopRow(), grid->GetLastVisibleRow(), gridRect.top, gridRect.Height());
    const std::vector<FrameStretch> cols =
        FrameStretches(grid, FALSE, cells.left, cells.right, grid->GetHeaderCols(), grid->GetFrozenCols(),
                       grid->GetLeftCol(), grid->GetLastVisibleCol(), gridRect.left, gridRect.Width());
    std::vector<PaneFrame> panes;
    for (const FrameStretch& r : rows) {
        for (const FrameStretch& c : cols) {
            const RECT clip{c.clipStart, r.clipStart, c.clipEnd, r.clipEnd};
            if (clip.right > clip.left && clip.bottom > clip.top) {
                panes.push_back(
                    PaneFrame{RECT{c.start, r.start, c.end, r.end}, clip, r.firstEdge, c.firstEdge});
            }
        }
    }
    return panes;
}

// A range from the pane's first row (column) has the outer line of its top (left) edge on the header or the
// frozen lines, where the pane cuts it away and leaves no edge to see: it goes inside the range.
BOOL EdgeInside(LONG edge, LONG paneStart) {
    return edge <= paneStart;
}

void FramePiece(std::vector<RECT>& pieces, LONG left, LONG top, LONG right, LONG bottom) {
    pieces.push_back(RECT{left, top, right, bottom});
}

// The stretch of a line of the frame that crosses `within`, if any.
void FramePieceWithin(std::vector<RECT>& pieces, LONG left, LONG top, LONG right, LONG bottom,
                      const RECT& within) {
    RECT crossed{};
    const RECT line{left, top, right, bottom};
    if (::IntersectRect(&crossed, &line, &within)) {
        pieces.push_back(crossed);
    }
}

} // namespace

void InstallExcelLikeFrame(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridExcelLikeFrameImp>(kFeatureExcelLikeFrame);
    InstallUserSelectRange(grid);
}

std::vector<RECT> CGXGridExcelLikeFrameImp::FramePieces(const RECT& frame, BOOL drawTop, BOOL drawLeft,
                                                        int corner, BOOL handleOnly, BOOL lineOffset,
                                                        BOOL topInside, BOOL leftInside,
                                                        const RECT& insideOver) {
    const LONG shift = lineOffset ? 1 : 0;
    const LONG L = frame.left - shift;
    const LONG T = frame.top - shift;
    const LONG R = frame.right - shift;
    const LONG B = frame.bottom - shift;
    topInside = topInside && drawTop;
    leftInside = leftInside && drawLeft;
    std::vector<RECT> pieces;
    if (!handleOnly) {
        if (topInside) {
            // outer top, meeting the outer right
            FramePieceWithin(pieces, L + shift, T + 1, R + shift, T + 2, insideOver);
        } else if (drawTop) {
            FramePiece(pieces, L - 1, T - 1, R + 2, lineOffset ? T + 1 : T); // outer top
        }
        if (drawTop) {
            FramePiece(pieces, L + 2, T + 2, R - 2, T + 3); // inner top
        }
        if (drawLeft && !drawTop && B > T) {
            FramePiece(pieces, L + 2, T, L + 3, T + 3); // the inner left line's upper end
            FramePiece(pieces, R - 2, T, R - 1, T + 1); // the inner right line's upper end
        }
        if (leftInside) {
            // outer left, to the bottom
            FramePieceWithin(pieces, L + 1, topInside ? T + 2 : T + shift, L + 2, B + shift, insideOver);
        } else if (drawLeft && lineOffset) {
            FramePiece(pieces, L - 1, T + 1, L + 1, B + 2);
        } else if (drawLeft) {
            FramePiece(pieces, L - 1, T, L, B + 2); // outer left
        }
        if (drawLeft) {
            FramePiece(pieces, L + 2, T + 3, L + 3, B - 2); // inner left
        }
        if (drawTop && !drawLeft && R > L) {
            FramePiece(pieces, L, B - 2, L + 2, B - 1); // the inner bottom line's left end
            FramePiece(pieces, L, T + 2, L + 2, T + 3); // the inner top line's left end
        }
        if (lineOffset) {
            FramePiece(pieces, L + 1, B + 1, R + 1, B + 2);
            FramePiece(pieces, R + 1, T + 1, R + 2, B + 2);
        } else {
            FramePiece(pieces, L, B, R, B + 2); // outer bottom
            FramePiece(pieces, R, T, R + 2, B + 2); // outer right
        }
        FramePiece(pieces, L + 2, B - 2, R - 2, B - 1);                  // inner bottom
        FramePiece(pieces, R - 2, drawTop ? T + 2 : T + 1, R - 1, B - 1); // inner right
    }
    switch (corner) {
    case 2: // whole rows: the left end of the bottom edge
        FramePiece(pieces, L + 2, B - 1, L + 7, B + 2);
        FramePiece(pieces, L + 3, B - 3, L + 7, B - 2);
        FramePiece(pieces, L + 1, B - 2, L + 6, B + 3);
        FramePiece(pieces, L + 1, B + 2, L + 2, B + 3);
        break;
    case 7: // whole columns: the top end of the right edge
        FramePiece(pieces, R - 1, T + 2, R + 2, T + 7);
        FramePiece(pieces, R - 3, T + 3, R - 2, T + 7);
        FramePiece(pieces, R - 2, T + 1, R + 3, T + 6);
        FramePiece(pieces, R + 2, T + 1, R + 3, T + 2);
        break;
    default: // the bottom-right corner
        FramePiece(pieces, R - 1, B - 2, R + 2, B + 3);
        FramePiece(pieces, R - 2, B - 1, R + 3, B + 2);
        FramePiece(pieces, R + 2, B + 2, R + 3, B + 3);
        break;
    }
    return pieces;
}

void CGXGridExcelLikeFrameImp::DrawFrameRect(CGXGridCore* grid, CDC* dc, const RECT& frame, const RECT& clip,
                                             BOOL drawTop, BOOL drawLeft, int corner, BOOL handleOnly) {
    const CGXGridParam* param = grid->GetParam();
    const BOOL lineOffset = param && param->m_bGridLinesAtRightBottom;
    const BOOL topInside = EdgeInside(frame.top, clip.top);
    const BOOL leftInside = EdgeInside(frame.left, clip.left);
    // An outer line inside the range falls on the cells' own pixels. The selection inverts every cell of the
    // range whole but the current cell, whose lines just inside its grid lines turn with the strips and its
    // focus frame: inverted once more, they would turn light. The line goes only over a current cell whose
    // lines are not inverted already.
    RECT insideOver{};
    ROWCOL row = 0;
    ROWCOL col = 0;
    if ((topInside || leftInside) && grid->GetCurrentCell(row, col) && !grid->CurrentCellLinesInverted()) {
        insideOver = grid->CalcCellRectSpanned(row, col);
    }
    for (const RECT& piece : FramePieces(frame, drawTop, drawLeft, corner, handleOnly, lineOffset, topInside,
                                         leftInside, insideOver)) {
        InvertClippedRect(dc, piece, clip);
    }
}

void CGXGridExcelLikeFrameImp::DrawRangeFrame(CGXGridCore* grid, CDC* dc, const CGXRange& range, int corner,
                                              BOOL handleOnly) {
    const CGXGridParam* param = grid->GetParam();
    if (!dc || !param || param->m_bLockUpdate || !range.IsValid()) {
        return;
    }
    for (const PaneFrame& p : PaneFrames(grid, range)) {
        grid->DrawExcelLikeFrameRects(dc, p.frame, p.clip, p.drawTop, p.drawLeft, corner, handleOnly);
    }
}

void CGXGridExcelLikeFrameImp::DrawSelectionFrame(CGXGridCore* grid, CDC* dc, BOOL eraseOld, const CGXRange* range) {
    const CGXGridParam* param = grid->GetParam();
    CGXGridCore::ExcelLikeFrameState& shown = grid->m_excelLikeFrame;
    if (!param || !param->m_bExcelLikeFrame || shown.locked) {
        return;
    }
    if (eraseOld) {
        if (dc && shown.range.IsValid()) {
            grid->DrawExcelLikeFrame(dc, shown.range, shown.corner, FALSE);
        }
        // Not shown any more: the paints leave it out from now on.
        shown.range.valid = FALSE;
    }
    if (range) {
        // A cells range with a zero top or left stands for columns or rows.
        CGXRange cells = range->IsCells() ? CGXGridUserSelectRangeImp::RangeFromCorners(range->top, range->left,
                                                                                        range->bottom, range->right)
                                          : *range;
        shown.corner = cells.IsCols() ? 7 : cells.IsRows() ? 2 : 0;
        cells.ExpandToCells(grid->GetHeaderRows() + 1, grid->GetHeaderCols() + 1, grid->GetRowCount(),
                            grid->GetColCount());
        // A covered cell is one cell on the screen: the frame goes around all of it.
        grid->ExpandRangeByCoveredCells(cells);
        shown.range = cells;
        if (dc) {
            grid->DrawExcelLikeFrame(dc, shown.range, shown.corner, FALSE);
        }
    }
}

void CGXGridExcelLikeFrameImp::RefreshSelectionFrame(CGXGridCore* grid) {
    const CGXGridParam* param = grid->GetParam();
    const CGXGridCore::ExcelLikeFrameState& shown = grid->m_excelLikeFrame;
    if (!param || !param->m_bExcelLikeFrame || shown.locked || !shown.range.IsValid()) {
        return;
    }
    GridDrawingClientDC dc(grid);
    grid->DrawExcelLikeFrame(dc.Get(), shown.range, shown.corner, FALSE);
}

BOOL CGXGridExcelLikeFrameImp::LockSelectionFrame(CGXGridCore* grid, BOOL lock, BOOL hint) {
    const CGXGridParam* param = grid->GetParam();
    if (!param || !param->m_bExcelLikeFrame) {
        return FALSE;
    }
    CGXGridCore::ExcelLikeFrameState& shown = grid->m_excelLikeFrame;
    const BOOL old = shown.locked;
    if (!lock != !old) {
        GridDrawingClientDC dc(grid);
        shown.locked = FALSE;
        if (lock) {
            DrawSelectionFrame(grid, dc.Get(), TRUE, nullptr);
        } else {
            const CGXRangeList& list = param->m_selectedRanges;
            const CGXRange* last = list.IsEmpty() ? nullptr : list.GetRangeAt(list.GetTailPosition());
            if (last && last->IsValid()) {
                DrawSelectionFrame(grid, dc.Get(), TRUE, last);
            }
        }
    }
    shown.locked = lock;
    if (auto* hints = grid->HintSender(hint)) {
        hints->HintLockSelectionFrame(grid, lock);
    }
    return old;
}
