// Row heights and column widths in units that follow the font, rectangles of cells and ranges, points back
// to rows and columns, hit testing, cursors and zoom.
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/GridAxis.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CGdiObject.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWnd.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/gdi/Gdi.h"
#include "platform/resources/Resources.h"

#include <algorithm>

namespace {

// Pixels to stored thousandths: never a factor below 1, so a zero unit cannot divide by zero.
LONG Factor(int unit) {
    // Integer division gives the factor: a unit of 16 pixels gives 1000 / 16 = 62. A unit of 0 or
    // less counts as 1 and gives 1000, while a unit above 1000 would divide down to 0 and is
    // raised to 1.
    return std::max<LONG>(1, 1000 / std::max(1, unit));
}

// Either of these two low bits makes edges hittable and allows the sizing cursor. Without both of
// them the two flags below have no effect.
constexpr WORD kResizeMask = 3;
// Without this bit an edge counts only where the point lies in the header rows (for columns) or
// header columns (for rows).
constexpr WORD kResizeOutsideHeaders = 4;
// Takes the edges of the header lines themselves out of the hit test, including the one shared
// with the first line after the headers.
constexpr WORD kResizeNotHeaderEdges = 8;

} // namespace

// With a font height of 16 the factor is 62, so 20 pixels are stored as 1240. At a font height of
// 32 the factor is 31 and the same 1240 reads back as 40 pixels, which is how rows grow with the
// font without being stored again.
LONG CGXGridCore::RowPixelsToStored(int pixels) const {
    return pixels * Factor(GetFontHeight());
}

int CGXGridCore::RowStoredToPixels(LONG stored) const {
    // At an unchanged font height this gives back exactly the pixels that were stored. At another
    // one the division rounds down: 1240 at a font height of 20 (factor 50) gives 24.
    return static_cast<int>(stored / Factor(GetFontHeight()));
}

LONG CGXGridCore::ColPixelsToStored(int pixels) const {
    return pixels * Factor(GetCharWidth());
}

int CGXGridCore::ColStoredToPixels(LONG stored) const {
    return static_cast<int>(stored / Factor(GetCharWidth()));
}

// ---- Sizes

template <class A>
int CGXGridCore::GetLineSize(ROWCOL index) {
    // A hidden line reports 0 before its stored size is looked up, so hiding leaves the stored
    // entry as it is.
    if (!m_pParam || (this->*A::isHidden)(index)) {
        return 0;
    }
    LONG stored = 0;
    // An entry of its own wins over the default, even when that entry is 0.
    const int size = (m_pParam->*A::sizes).Lookup(index, stored) ? (this->*A::storedToPixels)(stored)
                                                                 : (this->*A::defaultSize)();
    const ROWCOL frozen = (this->*A::frozen)();
    if (this->*A::limitSize && index > frozen && m_pGridWnd && m_pGridWnd->GetSafeHwnd() &&
        ::IsWindowVisible(m_pGridWnd->GetSafeHwnd())) {
        CRect grid;
        GetGridRect(grid);
        const int available = grid.*A::end - grid.*A::start - (this->*A::sumOfSizes)(0, frozen, 0);
        if (size >= available) {
            // Frozen lines that fill more than the grid leave a negative rest, which counts as 0.
            return std::max(0, available);
        }
    }
    return size;
}

int CGXGridCore::GetRowHeight(ROWCOL row) {
    return GetLineSize<RowAxis>(row);
}

int CGXGridCore::GetColWidth(ROWCOL col) {
    return GetLineSize<ColAxis>(col);
}

int CGXGridCore::GetDefaultRowHeight() {
    return m_pParam ? RowStoredToPixels(m_pParam->m_nDefaultRowHeight) : 0;
}

int CGXGridCore::GetDefaultColWidth() {
    return m_pParam ? ColStoredToPixels(m_pParam->m_nDefaultColWidth) : 0;
}

template <class A>
BOOL CGXGridCore::StoreLineSize(ROWCOL index, int size) {
    if (!m_pParam) {
        return FALSE;
    }
    // A negative size removes the entry, so the line follows the default again. A size of 0 is
    // stored as an entry and gives a line without extent.
    if (size >= 0) {
        (m_pParam->*A::sizes).SetAt(index) = (this->*A::pixelsToStored)(size);
    } else {
        (m_pParam->*A::sizes).RemoveKey(index);
    }
    // Storing only changes the parameter and marks the document. Redrawing, hints and undo belong
    // to the Set methods.
    SetDocumentModified(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreRowHeight(ROWCOL row, int height) {
    return StoreLineSize<RowAxis>(row, height);
}

BOOL CGXGridCore::StoreColWidth(ROWCOL col, int width) {
    return StoreLineSize<ColAxis>(col, width);
}

template <class A>
BOOL CGXGridCore::StoreDefaultLineSize(int size) {
    // Unlike the size of a single line, a default has to be positive: 0 and negative values are
    // refused and nothing changes.
    if (!m_pParam || size <= 0) {
        return FALSE;
    }
    m_pParam->*A::paramDefaultSize = (this->*A::pixelsToStored)(size);
    SetDocumentModified(TRUE);
    return TRUE;
}

BOOL CGXGridCore::StoreDefaultRowHeight(int height) {
    return StoreDefaultLineSize<RowAxis>(height);
}

BOOL CGXGridCore::StoreDefaultColWidth(int width) {
    return StoreDefaultLineSize<ColAxis>(width);
}

template <class A>
BOOL CGXGridCore::SetLineSizes(ROWCOL from, ROWCOL to, int size, const int* sizes, UINT flags, int ctCmd) {
    // A second index of 0 stands for the single line from, so (5, 0) becomes 5 to 5. Any other
    // reversed range is refused below.
    if (to == 0) {
        to = from;
    }
    if (from > to) {
        return FALSE;
    }
    CGXLongOperation operation;
    // The selection frame is drawn by inverting: it leaves before the lines move and comes back after.
    CGXExcelLikeFrameLock frameLock(this);
    // The sizes in effect are read before the loop overwrites them, because both the update and
    // the undo command need them.
    std::vector<int> old;
    (this->*A::getSizes)(from, to, old);
    // The array, when given, starts with the size for line from and must hold to - from + 1
    // entries. Without it each line gets the same size.
    for (ROWCOL index = from; index <= to; ++index) {
        (this->*A::storeSize)(index, sizes ? sizes[index - from] : size);
        operation.SetPercentDone(
            static_cast<int>((static_cast<ULONGLONG>(index - from) + 1) * 100 / (to - from + 1ULL)));
        // Leaves before ++index steps beyond the highest index, where the loop condition could no
        // longer be relied on to end the loop.
        if (index == kGridMaxRowCol) {
            break;
        }
    }
    if constexpr (!A::kVertical) {
        // Text floats to the right: the column after the last one resized may take more or less of it.
        DelayFloatCells(CGXRange().SetCols(from, to < kGridMaxRowCol ? to + 1 : to));
    }
    (this->*A::updateSizes)(from, to, old.data(), flags, TRUE);
    // Without a factory for this command mode the change stands but nothing is recorded.
    if (auto* factory = RecordingFactory(ctCmd)) {
        // The old sizes are moved into the command, so this has to come after the update above,
        // which still reads them through old.data().
        RecordCommand((factory->*A::sizeCmd)(from, to, std::move(old)), ctCmd);
        if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
            SetAdvancedUndoLine<A>(from);
        }
    }
    return TRUE;
}

BOOL CGXGridCore::SetRowHeight(ROWCOL from, ROWCOL to, int height, const int* heights, UINT flags,
                               int ctCmd) {
    return SetLineSizes<RowAxis>(from, to, height, heights, flags, ctCmd);
}

BOOL CGXGridCore::SetColWidth(ROWCOL from, ROWCOL to, int width, const int* widths, UINT flags, int ctCmd) {
    return SetLineSizes<ColAxis>(from, to, width, widths, flags, ctCmd);
}

template <class A>
BOOL CGXGridCore::SetDefaultLineSize(int size, UINT flags, int ctCmd) {
    CGXExcelLikeFrameLock frameLock(this);
    // Kept in pixels and read before the new default is stored, since the undo command is built
    // from it.
    const int old = (this->*A::defaultSize)();
    // A refused size ends here, before anything is redrawn or recorded.
    if (!(this->*A::storeDefaultSize)(size)) {
        return FALSE;
    }
    (this->*A::updateSizes)(1, (this->*A::count)(), nullptr, flags, TRUE);
    if (auto* factory = RecordingFactory(ctCmd)) {
        RecordCommand((factory->*A::defaultCmd)(old), ctCmd);
    }
    return TRUE;
}

BOOL CGXGridCore::SetDefaultRowHeight(int height, UINT flags, int ctCmd) {
    return SetDefaultLineSize<RowAxis>(height, flags, ctCmd);
}

BOOL CGXGridCore::SetDefaultColWidth(int width, UINT flags, int ctCmd) {
    return SetDefaultLineSize<ColAxis>(width, flags, ctCmd);
}

template <class A>
void CGXGridCore::UpdateChangedLineSizes(ROWCOL from, ROWCOL to, const int* oldSizes, UINT flags, BOOL hint) {
    // The cached last visible line depends on the sizes. It is cleared first, so that whatever
    // asks for it during the redraw works it out from the new ones.
    this->*A::lastVisible = kGridNoRowCol;
    // Runs when the first line of the range now has no extent, which happens when it is hidden or
    // sized to 0, and the current cell lies inside the range.
    if ((this->*A::size)(from) == 0 && m_bCurrentCellValid && this->*A::current >= from &&
        this->*A::current <= to) {
        SyncCurrentCell(TRUE);
    }
    // The spans across these lines are laid out again: a column's width also decides how far the text left
    // of it floats.
    const CGXRange lines = A::kVertical ? CGXRange().SetRows(from, to) : CGXRange().SetCols(from, to);
    // The spans are marked before drawing and evaluated after it by EvalVisibleSpannedCells. While
    // updates are locked only the marking happens, so they stay pending.
    DelaySpannedCells(lines);
    if (m_pParam && !m_pParam->m_bLockUpdate) {
        if (auto* f = static_cast<CGXAbstractGridOptimizedUpdateImp*>(m_features[kFeatureOptimizedUpdate])) {
            // The feature gets local copies, so the hint further down still carries the range and
            // flags the caller passed.
            ROWCOL first = from;
            ROWCOL last = to;
            UINT drawFlags = flags;
            (f->*A::optimisedSizes)(this, first, last, oldSizes, drawFlags);
        } else {
            // Without the optimised update feature there is nothing to work out which part moved,
            // so the whole grid is redrawn.
            Redraw(flags, FALSE);
        }
        EvalVisibleSpannedCells(lines);
    }
    // Hints go out even while drawing is locked here. A caller that passes FALSE for hint asks for
    // the local update alone.
    if (auto* hints = HintSender(hint)) {
        (hints->*A::hintChangedSizes)(this, from, to, oldSizes, flags);
    }
}

void CGXGridCore::UpdateChangedRowHeights(ROWCOL from, ROWCOL to, const int* oldHeights, UINT flags,
                                          BOOL hint) {
    UpdateChangedLineSizes<RowAxis>(from, to, oldHeights, flags, hint);
}

void CGXGridCore::UpdateChangedColWidths(ROWCOL from, ROWCOL to, const int* oldWidths, UINT flags,
                                         BOOL hint) {
    UpdateChangedLineSizes<ColAxis>(from, to, oldWidths, flags, hint);
}

template <class A>
void CGXGridCore::GetLineSizes(ROWCOL from, ROWCOL to, std::vector<int>& sizes) {
    sizes.clear();
    // The second condition ends the loop at kGridNoRowCol even when to is that value. The entry
    // for line from ends up at position 0, and a reversed range leaves the vector empty.
    for (ROWCOL index = from; index <= to && index != kGridNoRowCol; ++index) {
        sizes.push_back((this->*A::size)(index));
    }
}

void CGXGridCore::GetRowHeights(ROWCOL from, ROWCOL to, std::vector<int>& heights) {
    GetLineSizes<RowAxis>(from, to, heights);
}

void CGXGridCore::GetColWidths(ROWCOL from, ROWCOL to, std::vector<int>& widths) {
    GetLineSizes<ColAxis>(from, to, widths);
}

// ---- Sums and edges

template <class A>
int CGXGridCore::CalcSumOfLineSizes(ROWCOL from, ROWCOL to, int limit) {
    int sum = 0;
    for (ROWCOL index = from; index <= to && index != kGridNoRowCol; ++index) {
        // A limit of 0 means none. The check comes before the addition, so the result may exceed
        // the limit by part of one line: with a limit of 50 and lines of 20 it returns 60. Callers
        // may take a result above the limit as "at least this much", not as the full sum.
        if (limit && sum > limit) {
            break;
        }
        sum += (this->*A::size)(index);
    }
    return sum;
}

int CGXGridCore::CalcSumOfRowHeights(ROWCOL from, ROWCOL to, int limit) {
    return CalcSumOfLineSizes<RowAxis>(from, to, limit);
}

int CGXGridCore::CalcSumOfColWidths(ROWCOL from, ROWCOL to, int limit) {
    return CalcSumOfLineSizes<ColAxis>(from, to, limit);
}

template <class A>
int CGXGridCore::CalcSumOfClientLineSizes(ROWCOL from, ROWCOL to, int limit) {
    int sum = 0;
    const ROWCOL count = (this->*A::count)();
    for (ROWCOL v = from; v <= to && v != kGridNoRowCol; ++v) {
        // Here from and to count positions on the screen, and each one is translated to the line
        // currently shown there. Positions that lead beyond the last line end the sum, so to may
        // lie past the end of the grid.
        const ROWCOL index = (this->*A::line)(v);
        if (index > count || (limit && sum > limit)) {
            break;
        }
        sum += (this->*A::size)(index);
    }
    return sum;
}

int CGXGridCore::CalcSumOfClientRowHeights(ROWCOL from, ROWCOL to, int limit) {
    return CalcSumOfClientLineSizes<RowAxis>(from, to, limit);
}

int CGXGridCore::CalcSumOfClientColWidths(ROWCOL from, ROWCOL to, int limit) {
    return CalcSumOfClientLineSizes<ColAxis>(from, to, limit);
}

template <class A>
int CGXGridCore::CalcClientLineStart(ROWCOL visibleIndex) {
    CRect grid;
    GetGridRect(grid);
    // Position 0 is handled apart because visibleIndex - 1 would wrap around in the unsigned type.
    // With lines of 20 pixels, position 3 starts 60 pixels after the grid's start, the sum of
    // positions 0 to 2.
    return grid.*A::start + (visibleIndex == 0 ? 0 : (this->*A::clientSum)(0, visibleIndex - 1, 0));
}

int CGXGridCore::CalcClientRowTop(ROWCOL visibleIndex) {
    return CalcClientLineStart<RowAxis>(visibleIndex);
}

int CGXGridCore::CalcClientColLeft(ROWCOL visibleIndex) {
    return CalcClientLineStart<ColAxis>(visibleIndex);
}

template <class A>
CRect CGXGridCore::CalcRectAfterLine(ROWCOL index) {
    CRect rect;
    GetGridRect(rect);
    ROWCOL v = (this->*A::clientLine)(index);
    if (index != 0 && v == 0) {
        v = (this->*A::frozen)(); // scrolled out: after the frozen lines
        index = v;
    }
    // Cut at the grid's end, so a line that reaches beyond the grid gives an empty rectangle and
    // not an inverted one.
    rect.*A::start = std::min<LONG>(rect.*A::end, (this->*A::clientStart)(v) + (this->*A::size)(index));
    return rect;
}

CRect CGXGridCore::CalcRectBelowRow(ROWCOL row) {
    return CalcRectAfterLine<RowAxis>(row);
}

CRect CGXGridCore::CalcRectRightOfCol(ROWCOL col) {
    return CalcRectAfterLine<ColAxis>(col);
}

// ---- Points to rows and columns

template <class A>
ROWCOL CGXGridCore::CalcClientLineFromPt(POINT point, int* edge) {
    CRect grid;
    GetGridRect(grid);
    const ROWCOL count = (this->*A::count)();
    const LONG at = point.*A::at;
    int pos = grid.*A::start;
    ROWCOL v = 0;
    int start = pos;
    // Walks forward until the running end lies beyond the point. With lines of 20 pixels from 0
    // and a point at 45, pos goes 20, 40, 60 and stops with v = 3 and start = 40, so the answer is
    // position 2. A point exactly on a boundary belongs to the following line, and lines of size 0
    // are passed over because they do not move pos.
    while (pos <= at && (this->*A::line)(v) <= count) {
        start = pos;
        pos += (this->*A::size)((this->*A::line)(v));
        ++v;
    }
    // For a point past the last line this is the start of that last line, which HitTest relies on
    // when it adds the line's size to find where the grid's cells end.
    if (edge) {
        *edge = start;
    }
    // Nothing was added up: either the point lies before the grid, which counts as position 0, or
    // the lines have no extent at all.
    if (pos == grid.*A::start) {
        return at < grid.*A::start ? 0 : kGridNoRowCol;
    }
    if (pos <= at) {
        return kGridNoRowCol; // past the last row (column)
    }
    return v - 1;
}

ROWCOL CGXGridCore::CalcClientRowFromPt(POINT point, int* edge) {
    return CalcClientLineFromPt<RowAxis>(point, edge);
}

ROWCOL CGXGridCore::CalcClientColFromPt(POINT point, int* edge) {
    return CalcClientLineFromPt<ColAxis>(point, edge);
}

ROWCOL CGXGridCore::CalcBottomRowFromRect(const RECT& rect) {
    BOOL past = FALSE;
    return CalcBottomRowFromRectEx(rect, past);
}

ROWCOL CGXGridCore::CalcRightColFromRect(const RECT& rect) {
    BOOL past = FALSE;
    return CalcRightColFromRectEx(rect, past);
}

template <class A>
ROWCOL CGXGridCore::CalcLastLineFromRect(const RECT& rect, BOOL& pastLast) {
    // The right and bottom coordinates are themselves tested, so a line starting exactly there is
    // still returned: with rows of 20 from 0 and a bottom of 100, that is the row at position 5.
    const ROWCOL v = (this->*A::clientLineFromPt)(POINT{rect.right, rect.bottom}, nullptr);
    pastLast = v == kGridNoRowCol;
    // When the lines end before the rectangle does, the last line is returned and pastLast tells
    // this apart from a rectangle that ends inside it.
    return pastLast ? (this->*A::count)() : (this->*A::line)(v);
}

ROWCOL CGXGridCore::CalcBottomRowFromRectEx(const RECT& rect, BOOL& pastLast) {
    return CalcLastLineFromRect<RowAxis>(rect, pastLast);
}

ROWCOL CGXGridCore::CalcRightColFromRectEx(const RECT& rect, BOOL& pastLast) {
    return CalcLastLineFromRect<ColAxis>(rect, pastLast);
}

void CGXGridCore::CalcBottomRightFromRect(const RECT& rect, ROWCOL& row, ROWCOL& col) {
    row = CalcBottomRowFromRect(rect);
    col = CalcRightColFromRect(rect);
}

template <class A>
ROWCOL CGXGridCore::GetLastVisibleLine() {
    // A reference to the member, so the assignment below fills the cache. UpdateChangedLineSizes
    // clears it again.
    ROWCOL& last = this->*A::lastVisible;
    if (last == kGridNoRowCol) {
        CRect grid;
        GetGridRect(grid);
        last = (this->*A::lastFromRect)(grid);
    }
    return last;
}

ROWCOL CGXGridCore::GetLastVisibleRow() {
    return GetLastVisibleLine<RowAxis>();
}

ROWCOL CGXGridCore::GetLastVisibleCol() {
    return GetLastVisibleLine<ColAxis>();
}

// ---- Rectangles

CRect CGXGridCore::ComputeCellRangeRect(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, BOOL noLimit) {
    // The corners may come in any order; the clipping below depends on top <= bottom and left <=
    // right.
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (left > right) {
        std::swap(left, right);
    }
    const ROWCOL frozenRows = GetFrozenRows();
    const ROWCOL frozenCols = GetFrozenCols();
    // A range lying wholly between the frozen lines and the first scrolled line is out of sight.
    // With 2 frozen rows and top row 10, rows 4 to 8 give an empty rectangle.
    if ((left > frozenCols && right < GetLeftCol()) || (top > frozenRows && bottom < GetTopRow())) {
        return CRect(0, 0, 0, 0);
    }
    ROWCOL vLeft = GetClientCol(left);
    // A range that starts among the scrolled-out columns begins at the first scrolling column on
    // screen, as the columns before it have no position.
    if (left > frozenCols && left < GetLeftCol()) {
        vLeft = GetClientCol(GetLeftCol());
    }
    ROWCOL vTop = GetClientRow(top);
    if (top > frozenRows && top < GetTopRow()) {
        vTop = GetClientRow(GetTopRow());
    }
    // A range may start one position after the last visible line and still be measured; further
    // out it is empty. Printing skips this test.
    if (!m_bPrinting && (vTop > GetClientRow(GetLastVisibleRow()) + 1 ||
                         vLeft > GetClientCol(GetLastVisibleCol()) + 1)) {
        return CRect(0, 0, 0, 0);
    }
    ROWCOL vRight = GetClientCol(right);
    // A range from a frozen column into the scrolled-out ones ends with the frozen part: with 2
    // frozen columns and left column 10, columns 1 to 5 are measured as 1 to 2.
    if (right > frozenCols && right < GetLeftCol()) {
        vRight = frozenCols;
    }
    ROWCOL vBottom = GetClientRow(bottom);
    if (bottom > frozenRows && bottom < GetTopRow()) {
        vBottom = frozenRows;
    }

    CRect grid;
    GetGridRect(grid);
    // Keeps a range over very many lines cheap by ending the sums soon after twice the grid's
    // right or bottom edge. The far edges are then not exact, so a caller that needs the true
    // extent has to pass noLimit.
    const int limitX = noLimit ? INT_MAX : 2 * grid.right;
    const int limitY = noLimit ? INT_MAX : 2 * grid.bottom;
    int x = grid.left;
    for (ROWCOL v = 0; v < vLeft && x <= limitX; ++v) {
        x += GetColWidth(GetCol(v));
    }
    int xRight = x;
    for (ROWCOL v = vLeft; v <= vRight && xRight <= limitX; ++v) {
        xRight += GetColWidth(GetCol(v));
    }
    int y = grid.top;
    for (ROWCOL v = 0; v < vTop && y <= limitY; ++v) {
        y += GetRowHeight(GetRow(v));
    }
    int yBottom = y;
    for (ROWCOL v = vTop; v <= vBottom && yBottom <= limitY; ++v) {
        yBottom += GetRowHeight(GetRow(v));
    }
    return CRect(x, y, xRight, yBottom);
}

CRect CGXGridCore::CalcCellRect(ROWCOL row, ROWCOL col) {
    return ComputeCellRangeRect(row, col, row, col);
}

CRect CGXGridCore::CalcRangeRectCovered(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    CGXRange range(top, left, bottom, right);
    // The range is widened to whole covered cells first, since the rectangle is computed from its
    // corner lines alone.
    ExpandRangeByCoveredCells(range);
    return ComputeCellRangeRect(range.top, range.left, range.bottom, range.right);
}

// Merged blocks and floated text reach over their neighbours: what redraws a cell redraws them whole.
CRect CGXGridCore::CalcRangeRectSpanned(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    CGXRange range(top, left, bottom, right);
    // The steps build on each other: the floated cells are looked for in the range already widened
    // by merged blocks, and CalcRangeRectCovered widens that result once more.
    ExpandRangeToMergedCells(range);
    ExpandRangeToFloatedCells(range);
    return CalcRangeRectCovered(range.top, range.left, range.bottom, range.right);
}

CRect CGXGridCore::CalcCellRectSpanned(ROWCOL row, ROWCOL col) {
    return CalcRangeRectSpanned(row, col, row, col);
}

// ---- Hit testing

int CGXGridCore::HitTest(POINT point, ROWCOL* rowOut, ROWCOL* colOut, RECT* cellRect) {
    CRect grid;
    GetGridRect(grid);
    const POINT clamped{std::max<LONG>(0, point.x), std::max<LONG>(0, point.y)};
    if (!grid.PtInRect(clamped) || !grid.PtInRect(point)) {
        return kHitNothing;
    }
    int top = 0;
    int left = 0;
    const ROWCOL vRow = CalcClientRowFromPt(point, &top);
    const ROWCOL vCol = CalcClientColFromPt(point, &left);
    // With a tolerance of 8, an edge is caught up to 4 pixels away, and the inner 2 pixels after
    // it are treated differently when a hidden line lies there.
    const int half = m_nHitTolerance / 2;
    const int quarter = m_nHitTolerance / 4;
    // Past the last row (column): still that row within the band in which its edge counts, the row count
    // + 1 further out.
    const auto beyond = [half](int edge, ROWCOL last, int size, LONG at) {
        return at - (edge + size) <= half ? last : last + 1;
    };
    const ROWCOL row = vRow != kGridNoRowCol ? GetRow(vRow)
                                             : beyond(top, GetRowCount(), GetRowHeight(GetRowCount()), point.y);
    const ROWCOL col = vCol != kGridNoRowCol ? GetCol(vCol)
                                             : beyond(left, GetColCount(), GetColWidth(GetColCount()), point.x);
    // Outside the cells the result stays kHitNothing, yet the row and column worked out above are
    // still handed back and can be the count + 1. cellRect is then left untouched.
    const BOOL inCell = vRow != kGridNoRowCol && vCol != kGridNoRowCol;
    CRect rect;
    if (inCell) {
        rect.SetRect(left, top, left + GetColWidth(col), top + GetRowHeight(row));
    }

    const WORD colFlags = m_pParam ? m_pParam->m_wColResizeFlags : 0;
    const WORD rowFlags = m_pParam ? m_pParam->m_wRowResizeFlags : 0;
    const ROWCOL headerRows = GetHeaderRows();
    const ROWCOL headerCols = GetHeaderCols();
    const BOOL colEdges = (colFlags & kResizeMask) && (row <= headerRows || (colFlags & kResizeOutsideHeaders));
    const BOOL rowEdges = (rowFlags & kResizeMask) && (col <= headerCols || (rowFlags & kResizeOutsideHeaders));

    int code = kHitNothing;
    ROWCOL hitRow = row;
    ROWCOL hitCol = col;
    if (inCell && colEdges) {
        // Near its right side a cell reports its own column; near its left side, the column before
        // it. Either way hitCol names the column whose width the edge changes.
        if (rect.right - point.x <= half) {
            if (!(col <= headerCols && (colFlags & kResizeNotHeaderEdges))) {
                code = kHitColEdge;
            }
        } else if (point.x - rect.left <= half && col > 0) {
            if (col <= headerCols + 1 && (colFlags & kResizeNotHeaderEdges)) {
                // the header's own edge
            } else if (point.x - rect.left > quarter && GetColWidth(col - 1) == 0) {
                code = kHitHiddenCol;
                hitCol = col - 1;
            } else {
                hitCol = col - 1;
                while (hitCol > 0 && GetColWidth(hitCol) == 0) {
                    --hitCol;
                }
                code = kHitColEdge;
            }
        }
    }
    // Rows are tried only if no column edge was hit, so near a corner where both could be resized
    // the column wins.
    if (inCell && code == kHitNothing && rowEdges) {
        if (rect.bottom - point.y <= half) {
            if (!(row <= headerRows && (rowFlags & kResizeNotHeaderEdges))) {
                code = kHitRowEdge;
            }
        } else if (point.y - rect.top <= half && row > 0) {
            if (row <= headerRows + 1 && (rowFlags & kResizeNotHeaderEdges)) {
                // the header's own edge
            } else if (point.y - rect.top > quarter && GetRowHeight(row - 1) == 0) {
                code = kHitHiddenRow;
                hitRow = row - 1;
            } else {
                hitRow = row - 1;
                while (hitRow > 0 && GetRowHeight(hitRow) == 0) {
                    --hitRow;
                }
                code = kHitRowEdge;
            }
        }
    }
    // The selection frame comes after the resize edges and before the plain header or cell result,
    // so resizing takes precedence where their bands overlap.
    if (inCell && code == kHitNothing) {
        code = HitTestSelectionFrame(row, col, point, rect);
        if (code == kHitNothing) {
            code = row > headerRows && col > headerCols ? kHitCell : kHitHeader;
        }
    }
    if (rowOut) {
        *rowOut = hitRow;
    }
    if (colOut) {
        *colOut = hitCol;
    }
    if (cellRect && inCell) {
        *cellRect = rect;
    }
    return code;
}

int CGXGridCore::HitTestSelectionFrame(ROWCOL row, ROWCOL col, POINT point, const RECT& cellRect) {
    if (!m_pParam || !(m_bHitSelectionFrame || m_pParam->m_bExcelLikeFrame)) {
        return kHitNothing;
    }
    constexpr int kBand = 4;
    const CRect cell(cellRect);
    CGXRange frame;
    BOOL found = FALSE;
    CGXRangeList& selection = m_pParam->m_selectedRanges;
    // A selection that contains cell (0, 0) can be grabbed only at that cell, along its left and
    // top edges.
    if (selection.ContainsCell(0, 0)) {
        if (row != 0 || col != 0) {
            return kHitNothing;
        }
        const BOOL onEdge = point.x - cell.left < kBand || point.y - cell.top < kBand;
        return onEdge ? kHitSelectionFrame : kHitNothing;
    }
    // The first range in the list that contains the cell supplies the frame, even if later ones
    // overlap it.
    for (POSITION pos = selection.GetHeadPosition(); pos && !found;) {
        const CGXRange* range = selection.GetNextRange(pos);
        if (range->ContainsCell(row, col)) {
            frame = *range;
            found = TRUE;
        }
    }
    // With nothing selected, the current cell stands in as the frame, widened to its whole covered
    // area.
    if (!found && selection.IsEmpty() && m_bCurrentCellValid) {
        frame.SetCells(m_nCurrentRow, m_nCurrentCol, m_nCurrentRow, m_nCurrentCol);
        ExpandRangeByCoveredCells(frame);
        found = frame.ContainsCell(row, col);
    }
    if (!found) {
        return kHitNothing;
    }
    // Whole-row ranges have no left or right side to grab, and whole-column ranges no top or
    // bottom. The comparisons differ because cell.right lies outside the cell: for a cell from 100
    // to 180, both bands are 4 pixels wide, 100 to 103 and 176 to 179.
    const BOOL onLeft = !frame.IsRows() && col == frame.left && point.x - cell.left < kBand;
    const BOOL onRight = !frame.IsRows() && col == frame.right && cell.right - point.x <= kBand;
    const BOOL onTop = !frame.IsCols() && row == frame.top && point.y - cell.top < kBand;
    const BOOL onBottom = !frame.IsCols() && row == frame.bottom && cell.bottom - point.y <= kBand;
    if (!(onLeft || onRight || onTop || onBottom)) {
        return kHitNothing;
    }
    // The handle sits at the frame's bottom-right corner only, not at every cell along its edges.
    if (m_pParam->m_bExcelLikeFrame && GetExcelLikeFillFlags() && onRight && onBottom) {
        return kHitFillHandle;
    }
    return kHitSelectionFrame;
}

// ---- Cursors

UINT CGXGridCore::CursorIdAt(POINT point) {
    // A forced cursor wins before any hit testing, wherever the point is.
    if (m_nForcedCursor) {
        return m_nForcedCursor;
    }
    if (!ShowsCursorsAsActiveView()) {
        return 0;
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    const int code = HitTest(point, &row, &col);
    const WORD colFlags = m_pParam ? m_pParam->m_wColResizeFlags : 0;
    const WORD rowFlags = m_pParam ? m_pParam->m_wRowResizeFlags : 0;
    switch (code) {
    case kHitColEdge:
        // A result of 0, here and below, makes SetGridCursor show the arrow.
        return (colFlags & kResizeMask) && HasUserResizeFeature(FALSE) ? IDC_GRID_SIZE_COLUMN : 0;
    case kHitRowEdge:
        return (rowFlags & kResizeMask) && HasUserResizeFeature(TRUE) ? IDC_GRID_SIZE_ROW : 0;
    case kHitHeader:
        // The selecting cursor is withheld over a header that is already selected when its columns
        // can be dragged, because pressing there may start a drag.
        if (row == 0 && col > 0 && m_pParam->TestSelectionFlags(2) &&
            !(m_pParam->m_bDragCols && m_pParam->m_selectedRanges.ContainsCell(0, col))) {
            return IDC_GRID_SELECT_COLUMN;
        }
        if (col == 0 && row > 0 && m_pParam->TestSelectionFlags(1) &&
            !(m_pParam->m_bDragRows && m_pParam->m_selectedRanges.ContainsCell(row, 0))) {
            return IDC_GRID_SELECT_ROW;
        }
        return 0;
    case kHitSelectionFrame:
        return IDC_GRID_DRAG_SELECTION;
    case kHitFillHandle:
        return IDC_GRID_FILL_HANDLE;
    case kHitHiddenCol:
        return IDC_GRID_HIDDEN_COLUMN;
    case kHitHiddenRow:
        return IDC_GRID_HIDDEN_ROW;
    default:
        return 0;
    }
}

// With the parameter's active-view check, a grid that is a view offers its sizing and selecting cursors only
// while it is the active view of the frame that has the focus: a click elsewhere first activates it.
BOOL CGXGridCore::ShowsCursorsAsActiveView() {
    if (!m_pParam || !m_pParam->m_bCheckActiveView || !m_pGridWnd || !m_pGridWnd->IsKindOf(RUNTIME_CLASS(CView))) {
        return TRUE;
    }
    HWND focus = ::GetFocus();
    CFrameWnd* frame = m_pGridWnd->GetParentFrame();
    // The focus may be on the frame itself or on any window inside it.
    if (!focus || !frame || (focus != frame->GetSafeHwnd() && !::IsChild(frame->GetSafeHwnd(), focus))) {
        return FALSE;
    }
    CView* active = frame->GetActiveView();
    // A frame that has no active view does not hold the cursors back.
    return !active || active == m_pGridWnd;
}

void CGXGridCore::UpdateCursor(POINT point) {
    const UINT id = CursorIdAt(point);
    // The system cursor matters only if the grid's own resource cannot be loaded. IDC_GRID_NO_DROP
    // is not a result of the hit test, so it arrives here only as a forced cursor.
    LPCTSTR fallback = IDC_ARROW;
    if (id == IDC_GRID_SIZE_COLUMN) {
        fallback = IDC_SIZEWE;
    } else if (id == IDC_GRID_SIZE_ROW) {
        fallback = IDC_SIZENS;
    } else if (id == IDC_GRID_NO_DROP) {
        fallback = IDC_NO;
    }
    SetGridCursor(id, fallback);
}

void CGXGridCore::RefreshCursor(UINT forcedId) {
    m_nForcedCursor = forcedId;
    // A nonzero id decides the cursor before the point is looked at, so the point passed here does
    // not matter for it.
    UpdateCursor(POINT{0, 0});
}

void CGXGridCore::SetGridCursor(UINT resourceId, LPCTSTR systemId) {
    if (resourceId == 0) {
        ::SetCursor(m_hArrowCursor);
        return;
    }
    // Loads only when the id changes. Returning from the arrow to the same cursor reuses the
    // handle, as the arrow branch above leaves the cached one alone.
    if (resourceId != m_nLastCursorId || !m_hLastCursor) {
        HMODULE module = DolivaFindResourceModule(MAKEINTRESOURCE(resourceId), RT_GROUP_CURSOR);
        HCURSOR cursor = module ? ::LoadCursorW(module, MAKEINTRESOURCE(resourceId)) : nullptr;
        if (!cursor) {
            cursor = ::LoadCursorW(nullptr, systemId);
        }
        // A resource cursor is a new object at each load: the one it replaces goes once it is off the screen.
        const HCURSOR previous = m_hLastCursor;
        // The id is remembered even when the system cursor had to step in, so the resource search
        // is not repeated while the same id is asked for.
        m_nLastCursorId = resourceId;
        m_hLastCursor = cursor;
        ::SetCursor(m_hLastCursor);
        if (previous && previous != cursor) {
            ::DestroyCursor(previous);
        }
        return;
    }
    ::SetCursor(m_hLastCursor);
}

// ---- Zoom and metrics

int CGXGridCore::GetZoom() {
    // Printing and printer metrics always work at 100, whatever m_nZoom holds, so the stored zoom
    // comes back when they end.
    if (m_bPrinting || !m_pParam || m_pParam->m_bUsePrinterMetrics) {
        return 100;
    }
    return m_nZoom;
}

BOOL CGXGridCore::StoreZoom(int percent, BOOL hint) {
    // Only stores the value, in the grid and in the properties if there are any. Measuring and
    // redrawing follow in UpdateZoom.
    m_nZoom = percent;
    if (m_pParam && m_pParam->GetProperties()) {
        m_pParam->GetProperties()->percentSetting = static_cast<DWORD>(percent);
    }
    if (auto* hints = HintSender(hint)) {
        hints->HintStoreZoom(this, percent);
    }
    return TRUE;
}

void CGXGridCore::SetZoom(int percent, UINT flags) {
    // Read before storing, because UpdateZoom compares it with the new value. While GetZoom is
    // held at 100, old and new are equal and no redraw takes place.
    const int old = GetZoom();
    StoreZoom(percent, TRUE);
    UpdateZoom(old, flags, TRUE);
}

void CGXGridCore::UpdateZoom(int oldPercent, UINT flags, BOOL hint) {
    FreeObjectCache();
    DelaySpannedCells(CGXRange().SetTable());
    // Measured before the redraw, so that drawing finds the character width and line height of the
    // new zoom.
    UpdateFontMetrics();
    if (m_pParam && !m_pParam->m_bLockUpdate && oldPercent != GetZoom()) {
        Redraw(flags, FALSE);
    }
    if (auto* hints = HintSender(hint)) {
        hints->HintUpdateZoom(this, oldPercent, flags);
    }
}

void CGXGridCore::UpdateFontMetrics() {
    CalcFontMetrics(m_nCharWidth, m_nLineHeight);
}

void CGXGridCore::CalcFontMetrics(int& charWidth, int& lineHeight) {
    // These values stand when there is no standard style with a font or no window to measure on,
    // for instance before the window is created.
    charWidth = 10;
    lineHeight = 15;
    if (!m_pStandardStyle || !m_pStandardStyle->GetIncludeFont() || !m_pGridWnd ||
        !m_pGridWnd->GetSafeHwnd()) {
        return;
    }
    // Prepared as a paint's DC is, so that a grid drawn with printer metrics measures on the printer between
    // paints too.
    CClientDC dc(m_pGridWnd);
    PrepareDC(&dc);
    CFont* old = SelectZoomedFont(&dc, m_pStandardStyle->GetFont());
    GetFontMetrics(&dc, charWidth, lineHeight);
    // The previous font goes back before the CClientDC is released at the end of the scope; a DC
    // should not be released with a foreign font still selected.
    if (old) {
        dc.SelectObject(old);
    }
}

void CGXGridCore::GetFontMetrics(CDC* dc, int& charWidth, int& lineHeight) {
    // Zeroed first, so that a failed GetTextMetrics leads to 1 and 1 through the limits below.
    TEXTMETRICW tm{};
    dc->GetTextMetrics(&tm);
    lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // The fixed-pitch bit set means a variable-pitch font.
    charWidth = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) ? tm.tmAveCharWidth * 3 / 2 : tm.tmAveCharWidth;
    // Both stay at 1 or more. For a variable-pitch font with an average width of 7, the width is 7
    // * 3 / 2 = 10, which leaves room for characters wider than the average.
    lineHeight = std::max(1, lineHeight);
    charWidth = std::max(1, charWidth);
}
