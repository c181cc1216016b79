// Scrolling: moving the top row or left column with a window scroll of the pixels already drawn, bringing a
// cell into view, and keeping the window's scroll bars (shown, range, position, proportional thumb) in step.
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/display/PaintApi.h"
#include "platform/display/ScrollBarApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

namespace {

constexpr int kModeAlways = 0x1;
constexpr int kModeWhenNeeded = 0x2;
constexpr int kModeShared = 0x4;
constexpr int kModeProportional = 0x8;
// The wheel's lines per notch that mean a page per notch.
constexpr UINT kWheelPageScroll = 0xFFFFFFFF;

} // namespace

// ---- Scrolling the cells

CRect CGXGridCore::ScrollArea(BOOL vertical) {
    if (vertical) {
        return CalcRectBelowRow(GetRow(GetClientRow(m_nTopRow) - 1));
    }
    return CalcRectRightOfCol(GetCol(GetClientCol(m_nLeftCol) - 1));
}

// The last top row (left column) from which the last row (column) is still shown whole. A last line that
// alone fills the room is a scroll's last first line; the scroll bars' range then runs one past it.
ROWCOL CGXGridCore::LastUsefulFirst(BOOL vertical, int room, BOOL forBars) {
    const ROWCOL count = vertical ? GetRowCount() : GetColCount();
    const ROWCOL first = (vertical ? GetFrozenRows() : GetFrozenCols()) + 1;
    const auto size = [&](ROWCOL index) { return vertical ? GetRowHeight(index) : GetColWidth(index); };
    ROWCOL index = count;
    int sum = size(index);
    while (sum < room && index > first) {
        --index;
        sum += size(index);
    }
    if (sum >= room && (forBars || index < count)) {
        ++index;
    }
    return std::max(index, first);
}

BOOL CGXGridCore::CurrentCellRidesScroll(BOOL vertical, const CRect& area, int shift) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col)) {
        return FALSE;
    }
    CGXRange covered;
    const CRect cell = GetCoveredCellsRowCol(row, col, covered)
                           ? CalcRangeRectCovered(covered.top, covered.left, covered.bottom, covered.right)
                           : CalcCellRect(row, col);
    // The pixels the scroll keeps, where they lie afterwards; the band the scroll uncovers is painted anew.
    CRect kept = area;
    LONG& start = vertical ? kept.top : kept.left;
    LONG& end = vertical ? kept.bottom : kept.right;
    if (shift > 0) {
        start += shift;
    } else {
        end += shift;
    }
    CPoint corner = cell.TopLeft();
    corner.Offset(vertical ? 0 : shift, vertical ? shift : 0);
    return kept.PtInRect(corner);
}

BOOL CGXGridCore::HideCurrentCellForScroll(BOOL vertical) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col)) {
        CGXControl* control = GetControlRowCol(row, col);
        if (control && control->IsActive() && !(vertical ? IsFrozenRow(row) : IsFrozenCol(col))) {
            control->Hide();
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CGXGridCore::ScrollCells(int direction, ROWCOL count, UINT) {
    HideCellTip();
    m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
    const BOOL vertical = direction == 1 || direction == 3;
    const BOOL back = direction == 1 || direction == 2;
    if (!back) {
        // A grid that grows on demand adds what lies beyond before the last useful first line is found.
        OnTestGridDimension(vertical ? GetRowCount() : 0, vertical ? 0 : GetColCount());
    }
    // The object caches survive the scroll's paints; a move of the current cell that scrolls keeps its own
    // bookkeeping afterwards.
    const BOOL wasMoving = m_bMovingCurrentCell;
    const ROWCOL keptRow = m_nMoveKeepRow;
    const ROWCOL keptCol = m_nMoveKeepCol;
    m_bMovingCurrentCell = TRUE;
    ROWCOL& first = vertical ? m_nTopRow : m_nLeftCol;
    const ROWCOL firstScrollable = (vertical ? GetFrozenRows() : GetFrozenCols()) + 1;
    const CRect area = ScrollArea(vertical);
    const int room = vertical ? area.Height() : area.Width();
    const auto size = [&](ROWCOL index) { return vertical ? GetRowHeight(index) : GetColWidth(index); };
    BOOL moved = FALSE;
    std::vector<CRect> blocks;
    ROWCOL newFirst = first;
    int distance = 0;
    if (back) {
        newFirst = first > count ? std::max(first - count, firstScrollable) : firstScrollable;
        newFirst = std::max<ROWCOL>(newFirst, 1);
        // Hidden lines just before the new first line come along: a scroll that stopped on them would move
        // no pixel.
        ROWCOL index = first;
        while (distance < room && index > firstScrollable && (index > newFirst || size(index - 1) == 0)) {
            distance += size(--index);
        }
        newFirst = std::min(newFirst, index);
    } else {
        const ROWCOL last = LastUsefulFirst(vertical, room);
        // Likewise the hidden lines that would end up just before the new first line go out with it.
        for (ROWCOL before = first + count - 1; before >= first && before < last && size(before) == 0;
             ++before) {
            ++count;
        }
        count = last > first ? std::min(count, last - first) : 0;
        newFirst = first + count;
        for (ROWCOL index = first; index < newFirst && distance < room; ++index) {
            distance += size(index);
        }
    }
    if (newFirst != first && (vertical ? CanChangeTopRow(newFirst) : CanChangeLeftCol(newFirst))) {
        // The window of an edited cell moves with the pixels while its top-left corner stays among those the
        // scroll keeps; otherwise it is hidden and the cell's next drawing places it.
        const BOOL hidden = !CurrentCellRidesScroll(vertical, area, back ? distance : -distance) &&
                            HideCurrentCellForScroll(vertical);
        // The last row or column shown in part: its hidden part comes into view too.
        CRect grid;
        GetGridRect(grid);
        const int partEdge = vertical ? CalcClientRowTop(GetClientRow(CalcBottomRowFromRect(grid)))
                                      : CalcClientColLeft(GetClientCol(CalcRightColFromRect(grid)));
        // The frame leaves with the old place and comes back where the range lies after the scroll.
        RefreshExcelLikeFrame();
        // The line at the edge the cells scroll away from keeps its cached styles: it stays in view.
        // Merged blocks are worked out for what shows: one crossing the edge grows as the scroll brings more
        // of it in, and is drawn again whole where it lies afterwards.
        if ((GetMergeCellsMode() & 0x3) && distance < room) {
            blocks = MergedBlocksAcrossEdge(vertical, back, back ? distance : -distance);
        }
        ROWCOL& keep = vertical ? m_nMoveKeepRow : m_nMoveKeepCol;
        if (back) {
            keep = first;
        } else {
            const ROWCOL edge = vertical ? CalcClientRowFromPt(POINT{area.left, area.bottom - 1})
                                         : CalcClientColFromPt(POINT{area.right - 1, area.top});
            keep = edge == kGridNoRowCol ? (vertical ? GetRowCount() : GetColCount())
                                         : (vertical ? GetRow(edge) : GetCol(edge));
        }
        first = newFirst;
        m_bRecalcCellsMoved = TRUE;
        if (distance < room) {
            const int d = back ? distance : -distance;
            ScrollGridWindow(vertical ? 0 : d, vertical ? d : 0, area, area);
            if (!back) {
                CRect band = area;
                (vertical ? band.top : band.left) = std::max<LONG>(vertical ? area.top : area.left, partEdge - distance);
                InvalidateGridRect(&band);
            }
        } else {
            InvalidateGridRect(&area);
        }
        if (hidden) {
            // The scrolled pixels hold no window: the cell is drawn again, which places it.
            ROWCOL row = 0;
            ROWCOL col = 0;
            GetCurrentCell(row, col);
            CRect cell = CalcCellRectSpanned(row, col);
            InvalidateGridRect(&cell);
        }
        m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
        RefreshExcelLikeFrame();
        SetScrollPos(vertical ? SB_VERT : SB_HORZ, first, TRUE);
        if (back && (GetScrollBarMode(vertical ? SB_VERT : SB_HORZ) & kModeWhenNeeded) && first == firstScrollable) {
            UpdateScrollbars(TRUE, FALSE);
        }
        if (vertical) {
            OnTopRowChanged();
        } else {
            OnLeftColChanged();
        }
        moved = TRUE;
    }
    m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
    UpdateGridWindow();
    for (const CRect& block : blocks) {
        InvalidateGridRect(&block);
        UpdateGridWindow();
    }
    m_bMovingCurrentCell = wasMoving;
    m_nMoveKeepRow = keptRow;
    m_nMoveKeepCol = keptCol;
    return moved;
}

// The rectangles, after a scroll by `shift` pixels, of the merged blocks that cross the edge the cells leave
// from: scrolling back, blocks on the first scrolled line that begin before it, from the grid's edge to the
// block's far end; scrolling on, blocks on the last line shown that go on past it, from the block's near end
// to the grid's far edge. Each block is taken once, along the lines shown across the scroll.
std::vector<CRect> CGXGridCore::MergedBlocksAcrossEdge(BOOL vertical, BOOL back, int shift) {
    std::vector<CRect> rects;
    CRect grid;
    GetGridRect(grid);
    const ROWCOL edge = back ? (vertical ? m_nTopRow : m_nLeftCol)
                             : (vertical ? CalcBottomRowFromRect(grid) : CalcRightColFromRect(grid));
    const ROWCOL lastAcross = vertical ? GetClientCol(CalcRightColFromRect(grid))
                                       : GetClientRow(CalcBottomRowFromRect(grid));
    for (ROWCOL index = 1; index <= lastAcross; ++index) {
        const ROWCOL across = vertical ? GetCol(index) : GetRow(index);
        CGXRange block;
        if (!GetMergedCellsRowCol(vertical ? edge : across, vertical ? across : edge, block, -1)) {
            continue;
        }
        const ROWCOL blockFirst = vertical ? block.top : block.left;
        const ROWCOL blockLast = vertical ? block.bottom : block.right;
        if (back ? blockFirst < edge : blockLast > edge) {
            CRect rect = ComputeCellRangeRect(block.top, block.left, block.bottom, block.right);
            if (vertical) {
                rect.OffsetRect(0, shift);
                (back ? rect.top : rect.bottom) = back ? grid.top : grid.bottom;
            } else {
                rect.OffsetRect(shift, 0);
                (back ? rect.left : rect.right) = back ? grid.left : grid.right;
            }
            rects.push_back(rect);
        }
        const ROWCOL blockEnd = vertical ? GetClientCol(block.right) : GetClientRow(block.bottom);
        index = std::max(index, blockEnd);
    }
    return rects;
}

void CGXGridCore::ScrollGridWindow(int dx, int dy, const RECT& scrollRect, const RECT& clipRect, UINT flags) {
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd() && (dx || dy)) {
        // The dotted outline of a fill drag would move with the pixels; the next mouse move draws it again.
        if (m_wButtonState & kButtonFilling) {
            if (CGXAbstractGridExcelLikeFillImp* fill = FillHandle()) {
                fill->EraseFillFrame(this);
            }
        }
        ::ScrollWindowEx(m_pGridWnd->GetSafeHwnd(), dx, dy, &scrollRect, &clipRect, nullptr, nullptr,
                         flags | SW_SCROLLCHILDREN);
    }
}

BOOL CGXGridCore::ScrollCellInView(ROWCOL row, ROWCOL col, UINT flags, BOOL floatCell) {
    const ROWCOL frozenRows = GetFrozenRows();
    const ROWCOL frozenCols = GetFrozenCols();
    // A block that starts in the frozen lines and reaches into the scrolled ones is brought into view by
    // its first scrolled line.
    const auto intoScrolled = [&](const CGXRange& block) {
        if (block.bottom > frozenRows && row < frozenRows + 1) {
            row = frozenRows + 1;
        }
        if (block.right > frozenCols && col < frozenCols + 1) {
            col = frozenCols + 1;
        }
    };
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered)) {
        intoScrolled(covered);
    }
    CGXRange floated;
    if (floatCell && GetFloatedCellsRowCol(row, col, floated)) {
        intoScrolled(floated);
    }
    CRect grid;
    GetGridRect(grid);
    ROWCOL bottom = 0;
    ROWCOL right = 0;
    CalcBottomRightFromRect(grid, bottom, right);
    BOOL scrolled = FALSE;
    if (row > frozenRows && row < m_nTopRow) {
        SetTopRow(row, flags, TRUE);
        scrolled = TRUE;
    } else if (row > m_nTopRow && row >= bottom &&
               (bottom != GetRowCount() || CalcClientRowTop(GetClientRow(bottom) + 1) > grid.bottom)) {
        TellControlOfScroll(TRUE);
        int sum = GetRowHeight(row) + GetRowHeight(0) + CalcSumOfRowHeights(1, frozenRows);
        ROWCOL top = row;
        while (sum < grid.Height() && top > frozenRows + 1) {
            --top;
            sum += GetRowHeight(top);
        }
        if (sum >= grid.Height() && top < row) {
            ++top;
        }
        SetTopRow(std::min(top, GetRowCount()), flags, TRUE);
        scrolled = TRUE;
    }
    if (col > frozenCols && col < m_nLeftCol) {
        SetLeftCol(col, flags, TRUE);
        scrolled = TRUE;
    } else if (col > m_nLeftCol && col >= right &&
               (right != GetColCount() || CalcClientColLeft(GetClientCol(right) + 1) > grid.right)) {
        TellControlOfScroll(FALSE);
        int sum = GetColWidth(col) + GetColWidth(0) + CalcSumOfColWidths(1, frozenCols);
        ROWCOL left = col;
        while (sum < grid.Width() && left > frozenCols + 1) {
            --left;
            sum += GetColWidth(left);
        }
        if (sum >= grid.Width() && left < col) {
            ++left;
        }
        SetLeftCol(std::min(left, GetColCount()), flags, TRUE);
        scrolled = TRUE;
    }
    if (flags & 0x06) {
        UpdateGridWindow();
    }
    return scrolled;
}

// ---- Scroll bars

CWnd* CGXGridCore::GetSharedScrollBarParent() const {
    if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) {
        return nullptr;
    }
    for (CRuntimeClass* parentClass : GridLibraryState::Instance().runtimeClasses) {
        if (CWnd* parent = FindParentOfClass(m_pGridWnd, parentClass, FALSE)) {
            return parent;
        }
    }
    return nullptr;
}

CScrollBar* CGXGridCore::GetScrollBarCtrl(int bar) const {
    if (!m_pGridWnd || (m_pGridWnd->GetStyle() & (bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL))) {
        return nullptr;
    }
    CWnd* parent = GetSharedScrollBarParent();
    constexpr int kFirstSharedHorzBar = 0xEA00;
    constexpr int kFirstSharedVertBar = 0xEA10;
    return parent ? static_cast<CScrollBar*>(
                        parent->GetDlgItem(bar == SB_HORZ ? kFirstSharedHorzBar : kFirstSharedVertBar))
                  : nullptr;
}

void CGXGridCore::SetScrollBarMode(int bar, int mode, BOOL redraw) {
    if (bar == SB_VERT || bar == SB_BOTH) {
        m_nVScrollMode = mode;
    }
    if (bar == SB_HORZ || bar == SB_BOTH) {
        m_nHScrollMode = mode;
    }
    if (!redraw) {
        return;
    }
    if (mode == 0) {
        ShowScrollBar(bar, FALSE);
    } else if (mode & kModeAlways) {
        ShowScrollBar(bar, TRUE);
    } else if (mode & kModeWhenNeeded) {
        UpdateScrollbars(TRUE, FALSE);
    }
}

BOOL CGXGridCore::LockScrollbars(BOOL lock) {
    const BOOL old = m_bLockScrollbars;
    m_bLockScrollbars = lock;
    if (!lock && old) {
        UpdateScrollbars(TRUE, FALSE);
    }
    return old;
}

int CGXGridCore::ScrollFactor(int bar) const {
    return std::max(1, bar == SB_VERT ? m_nVScrollFactor : m_nHScrollFactor);
}

void CGXGridCore::SetScrollRange(int bar, ROWCOL minPos, ROWCOL maxPos, BOOL redraw) {
    const int mode = GetScrollBarMode(bar);
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (mode == 0 || !hwnd) {
        return;
    }
    int& factor = bar == SB_VERT ? m_nVScrollFactor : m_nHScrollFactor;
    factor = static_cast<int>(maxPos / 32767 + 1);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // Through the window, which puts the values on a borrowed scroll bar when the grid has one.
    const BOOL read = m_pGridWnd->GetScrollInfo(bar, &info, SIF_ALL);
    ROWCOL page = 0;
    if ((mode & kModeProportional) && read) {
        const ROWCOL count = bar == SB_VERT ? GetRowCount() : GetColCount();
        page = (count + 1 - std::min(maxPos, count + 1)) / static_cast<ROWCOL>(factor);
        maxPos = count;
    }
    maxPos /= static_cast<ROWCOL>(factor);
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (maxPos < minPos) {
        info.nMin = info.nMax = static_cast<int>(maxPos);
        info.nPage = 1;
    } else {
        info.nMin = static_cast<int>(minPos);
        info.nMax = static_cast<int>(maxPos);
        info.nPage = page;
    }
    if (!read || !m_pGridWnd->SetScrollInfo(bar, &info, redraw)) {
        m_pGridWnd->SetScrollRange(bar, static_cast<int>(minPos), static_cast<int>(maxPos), redraw);
    }
    m_bScrollbarsChanged = TRUE;
}

ROWCOL CGXGridCore::SetScrollPos(int bar, ROWCOL position, BOOL redraw) {
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (GetScrollBarMode(bar) == 0 || !hwnd) {
        return 0;
    }
    const int factor = ScrollFactor(bar);
    const int thumb = position < static_cast<ROWCOL>(factor) ? 0 : static_cast<int>(position) / factor;
    return static_cast<ROWCOL>(m_pGridWnd->SetScrollPos(bar, thumb, redraw)) * static_cast<ROWCOL>(factor);
}

ROWCOL CGXGridCore::GetScrollPos(int bar) {
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    return hwnd ? static_cast<ROWCOL>(m_pGridWnd->GetScrollPos(bar)) * static_cast<ROWCOL>(ScrollFactor(bar))
                : 0;
}

ROWCOL CGXGridCore::GetScrollRange(int bar, ROWCOL& minPos, ROWCOL& maxPos) {
    int low = 0;
    int high = 0;
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) {
        m_pGridWnd->GetScrollRange(bar, &low, &high);
    }
    const auto factor = static_cast<ROWCOL>(ScrollFactor(bar));
    minPos = static_cast<ROWCOL>(std::max(low, 0)) * factor;
    maxPos = static_cast<ROWCOL>(std::max(high, 0)) * factor;
    return maxPos;
}

void CGXGridCore::UpdateScrollbars(BOOL noRepaint, BOOL onlyIfCountsChanged) {
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (!m_bInitDone || m_bInUpdateScrollbars || m_bLockScrollbars || !hwnd || !m_pParam ||
        m_pParam->m_bLockUpdate) {
        return;
    }
    if (m_bPrinting) {
        ShowScrollBar(SB_BOTH, FALSE);
        return;
    }
    // A hidden sheet leaves the shared bars to the sheet shown.
    if (!::IsWindowVisible(hwnd) && GetSharedScrollBarParent()) {
        return;
    }
    CRect client;
    ::GetClientRect(hwnd, &client);
    if ((m_nVScrollMode == 0 && m_nHScrollMode == 0) || client.IsRectEmpty()) {
        return;
    }
    const ROWCOL rows = m_nVScrollMode ? GetRowCount() : 0;
    const ROWCOL cols = m_nHScrollMode ? GetColCount() : 0;
    if (onlyIfCountsChanged && rows == m_nLastScrollRowCount && cols == m_nLastScrollColCount) {
        return;
    }
    m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
    const ROWCOL fr = GetFrozenRows() + 1;
    const ROWCOL fc = GetFrozenCols() + 1;
    CRect grid;
    GetGridRect(grid);
    const ROWCOL mr =
        m_nVScrollMode ? LastUsefulFirst(TRUE, grid.Height() - CalcSumOfRowHeights(0, fr - 1), TRUE) : fr;
    const ROWCOL mc =
        m_nHScrollMode ? LastUsefulFirst(FALSE, grid.Width() - CalcSumOfColWidths(0, fc - 1), TRUE) : fc;
    // Scrolled past what the size needs: back, painted at once, unless the parent paints over the grid
    // first (a paint now would go under the parent's).
    const UINT scrollBack = m_bPaintAfterParent ? 1 : 2;
    if ((m_nVScrollMode & kModeProportional) && m_nTopRow > fr && mr < m_nTopRow) {
        SetTopRow(mr, scrollBack, TRUE);
        UpdateGridWindow(); // waits by itself for a parent that paints over the grid
    }
    if ((m_nHScrollMode & kModeProportional) && m_nLeftCol > fc && mc < m_nLeftCol) {
        SetLeftCol(mc, scrollBack, TRUE);
        UpdateGridWindow(); // waits by itself for a parent that paints over the grid
    }
    m_bInUpdateScrollbars = TRUE;
    noRepaint = noRepaint || m_bPaintAfterParent;
    const auto updateBar = [&](int bar, int mode, DWORD styleBit, ROWCOL first, ROWCOL last, ROWCOL position) {
        const BOOL shown = (::GetWindowLongW(hwnd, GWL_STYLE) & styleBit) != 0;
        switch (mode & ~kModeProportional) {
        case 0:
            if (shown) {
                ShowScrollBar(bar, FALSE);
                return TRUE;
            }
            return FALSE;
        case kModeWhenNeeded:
            if (position <= first && last <= first) {
                if (shown) {
                    ShowScrollBar(bar, FALSE);
                    return TRUE;
                }
                return FALSE;
            }
            [[fallthrough]];
        case kModeAlways:
            SetScrollRange(bar, first, last, FALSE);
            SetScrollPos(bar, position, FALSE);
            if (!shown) {
                ShowScrollBar(bar, TRUE);
                return TRUE;
            }
            return FALSE;
        case kModeShared:
            SetScrollRange(bar, first, last, FALSE);
            SetScrollPos(bar, position, TRUE);
            return FALSE;
        default:
            return FALSE;
        }
    };
    const BOOL vChanged = updateBar(SB_VERT, m_nVScrollMode, WS_VSCROLL, fr, mr, m_nTopRow);
    const BOOL hChanged = updateBar(SB_HORZ, m_nHScrollMode, WS_HSCROLL, fc, mc, m_nLeftCol);
    if (!noRepaint && (vChanged || hChanged)) {
        // The client area changed with the bar: the next size change repaints everything.
        ResetSizeState();
        UpdateGridWindow();
        ::GetClientRect(hwnd, &client);
        if (hChanged) {
            CRect band(client.left, client.bottom - 2 * ::GetSystemMetrics(SM_CYHSCROLL), client.right, client.bottom);
            ::InvalidateRect(hwnd, &band, TRUE);
        }
        if (vChanged) {
            CRect band(client.right - 2 * ::GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom);
            ::InvalidateRect(hwnd, &band, TRUE);
        }
        UpdateGridWindow();
    }
    if (m_nVScrollMode) {
        SetScrollPos(SB_VERT, m_nTopRow, TRUE);
    }
    if (m_nHScrollMode) {
        SetScrollPos(SB_HORZ, m_nLeftCol, TRUE);
    }
    m_bInUpdateScrollbars = FALSE;
    m_nLastScrollRowCount = rows;
    m_nLastScrollColCount = cols;
}

// ---- Scroll messages

// The scroll bars and the wheel scroll with a hint: the splitter panes beside (rows) or above and below
// (columns) keep in step.
BOOL CGXGridCore::OnGridScroll(BOOL vertical, UINT code, UINT position) {
    if (!m_bInitDone || m_nDrawingDepth > 0) {
        return FALSE;
    }
    TellControlOfScroll(vertical);
    const ROWCOL count = vertical ? GetRowCount() : GetColCount();
    const ROWCOL first = (vertical ? GetFrozenRows() : GetFrozenCols()) + 1;
    if (count == 0 || first >= count) {
        return FALSE;
    }
    ROWCOL& top = vertical ? m_nTopRow : m_nLeftCol;
    const int back = vertical ? 1 : 2;
    const int forward = vertical ? 3 : 4;
    const ROWCOL target =
        first + (std::max<ROWCOL>(position, first) - first) * static_cast<ROWCOL>(ScrollFactor(vertical ? SB_VERT : SB_HORZ));
    CRect grid;
    GetGridRect(grid);
    // A held arrow of the bar goes on scrolling through the auto-scroll, faster the longer it is held;
    // the bar's SB_ENDSCROLL stops it.
    const auto autoScroll = [&](int direction) {
        if (m_bAutoScrollOnDrag && (m_autoScroll.stop || m_autoScroll.direction != direction)) {
            StartAutoScroll(FALSE, vertical, !vertical, direction);
        }
    };
    // Whether a line of non-zero size lies from `from` up to (not including) `to`: a thumb moved only
    // over hidden lines does not scroll.
    const auto shownBetween = [&](ROWCOL from, ROWCOL to) {
        for (ROWCOL index = from; index < to; ++index) {
            if ((vertical ? GetRowHeight(index) : GetColWidth(index)) != 0) {
                return TRUE;
            }
        }
        return FALSE;
    };
    switch (code) {
    case SB_LINEUP:
        ScrollCellsWithHint(back, 1);
        autoScroll(back);
        break;
    case SB_LINEDOWN:
        ScrollCellsWithHint(forward, 1);
        autoScroll(forward);
        break;
    case SB_PAGEUP:
        if (top > 1) {
            const int room = (vertical ? grid.Height() - CalcSumOfRowHeights(0, first - 1)
                                       : grid.Width() - CalcSumOfColWidths(0, first - 1));
            int sum = vertical ? GetRowHeight(top) : GetColWidth(top);
            ROWCOL n = 0;
            for (ROWCOL index = top; index > first; --index) {
                const int size = vertical ? GetRowHeight(index - 1) : GetColWidth(index - 1);
                if (sum + size > room) {
                    break;
                }
                sum += size;
                ++n;
            }
            ScrollCellsWithHint(back, std::max<ROWCOL>(n, 1));
        }
        break;
    case SB_PAGEDOWN:
        if (top < count) {
            const ROWCOL last = vertical ? CalcBottomRowFromRect(grid) : CalcRightColFromRect(grid);
            ScrollCellsWithHint(forward, std::max<ROWCOL>(last > top ? last - top : 0, 1));
        }
        break;
    case SB_THUMBTRACK:
        if (!m_pParam->IsThumbTrackEnabled()) {
            break;
        }
        [[fallthrough]];
    case SB_THUMBPOSITION:
        if (target < top && shownBetween(target, top)) {
            ScrollCellsWithHint(back, top - target);
        } else if (target > top && shownBetween(top, target)) {
            ScrollCellsWithHint(forward, target - top);
        }
        break;
    case SB_TOP:
        ScrollCellsWithHint(back, top);
        break;
    case SB_BOTTOM:
        ScrollCellsWithHint(forward, count);
        break;
    case SB_ENDSCROLL:
        m_autoScroll.stop = TRUE;
        break;
    default:
        break;
    }
    return TRUE;
}

void CGXGridCore::TellControlOfScroll(BOOL vertical) {
    if (CGXControl* control = m_pCurrentCellControl) {
        MSG msg{};
        msg.hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
        msg.message = vertical ? WM_VSCROLL : WM_HSCROLL;
        control->CheckGridScroll(msg);
    }
}

BOOL CGXGridCore::OnGridVScroll(UINT code, UINT position, CWnd*) {
    return OnGridScroll(TRUE, code, position);
}

BOOL CGXGridCore::OnGridHScroll(UINT code, UINT position, CWnd*) {
    return OnGridScroll(FALSE, code, position);
}

BOOL CGXGridCore::OnGridMouseWheel(UINT flags, short delta, POINT) {
    // Turned away from the user (a positive delta) the wheel brings the rows above into view; with Shift, as
    // in spreadsheets, the columns to the left.
    return WheelScroll(!(flags & MK_SHIFT), -delta, m_nWheelDelta);
}

BOOL CGXGridCore::OnGridMouseHWheel(UINT, short delta, POINT) {
    // Tilted or swiped to the right (a positive delta), it brings the columns to the right into view.
    return WheelScroll(FALSE, delta, m_nHWheelDelta);
}

BOOL CGXGridCore::WheelScroll(BOOL vertical, int forward, int& rest) {
    if (!m_bInitDone || m_nDrawingDepth > 0) {
        return FALSE;
    }
    UINT lines = 3;
    ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    rest += forward;
    const int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    if (notches == 0 || lines == 0) {
        return TRUE;
    }
    const BOOL back = notches < 0;
    const ROWCOL count = static_cast<ROWCOL>(back ? -notches : notches);
    if (lines == kWheelPageScroll) {
        for (ROWCOL i = 0; i < count; ++i) {
            OnGridScroll(vertical, back ? SB_PAGEUP : SB_PAGEDOWN, 0);
        }
        return TRUE;
    }
    TellControlOfScroll(vertical);
    ScrollCellsWithHint(vertical ? (back ? 1 : 3) : (back ? 2 : 4), count * lines);
    return TRUE;
}

// Without the auto-scroll plug-in nothing would ever stop the timer: it is not started then.
void CGXGridCore::StartAutoScroll(BOOL capture, BOOL vertical, BOOL horizontal, int direction, BOOL keyMode,
                                  UINT virtKey, UINT keyData) {
    m_autoScroll.vertical = vertical;
    m_autoScroll.horizontal = horizontal;
    m_autoScroll.direction = direction;
    m_autoScroll.keyMode = keyMode;
    m_autoScroll.virtKey = virtKey;
    m_autoScroll.keyData = keyData;
    m_autoScroll.stop = FALSE;
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (!m_pAutoScrollPlugin || !hwnd) {
        m_autoScroll.start = FALSE;
        m_autoScroll.keyMode = FALSE;
        m_autoScroll.direction = -1;
        return;
    }
    m_autoScroll.start = TRUE;
    if (capture) {
        CaptureMouse();
    }
    m_autoScroll.timer = ::SetTimer(hwnd, kAutoScrollTimerId, 10, nullptr);
    if (m_autoScroll.timer) {
        ::PostMessageW(hwnd, WM_TIMER, kAutoScrollTimerId, 0);
    } else {
        m_autoScroll.start = FALSE;
    }
}

void CGXGridCore::SetAutoScrollPlugin(CGXPluginComponent* plugin) {
    if (!m_pAutoScrollPlugin && plugin) {
        m_pAutoScrollPlugin = plugin;
        m_autoScroll.available = TRUE;
        m_bAutoScrollOnDrag = TRUE;
        AddPlugin(plugin);
    }
}
