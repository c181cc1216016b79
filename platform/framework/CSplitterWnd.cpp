/*
 * Divides a window into a fixed grid of panes with bars between them that the user can drag.
 * CreateStatic sets up the grid and has to come first; CreateView then fills one cell at a time
 * with a child window whose control ID encodes its row and column. RecalcLayout turns the ideal
 * sizes of rows and columns into current ones and moves the panes. Painting, hit testing and
 * dragging all take bar positions from those current sizes, and a drag works by changing the ideal
 * sizes and laying out again.
 */
#include "platform/framework/CSplitterWnd.h"

#include "platform/framework/CDC.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_SETCURSOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

// The upper limit of kMaxPanes keeps pane IDs distinct, since IsChildPane divides by it to find
// row and column. The window starts with an empty rectangle and lays out its panes when it is
// sized.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
    if (nRows < 1 || nRows > kMaxPanes || nCols < 1 || nCols > kMaxPanes || !pParentWnd) {
        return FALSE;
    }
    m_nRows = nRows;
    m_nCols = nCols;
    m_rows.assign(static_cast<size_t>(nRows), PaneInfo{});
    m_cols.assign(static_cast<size_t>(nCols), PaneInfo{});
    AfxEndDeferRegisterClass();
    // Panes paint themselves; the splitter paints only its bars.
    return CWnd::Create(_afxWndFrameOrView, nullptr, dwStyle | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), pParentWnd,
                        nID, nullptr);
}

// Fails for a cell that already has a pane. sizeInit sets the ideal size of the whole row and
// column, so the last view created in a row decides its height and the last in a column its width.
BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext) {
    if (row < 0 || row >= m_nRows || col < 0 || col >= m_nCols || !pViewClass || GetPane(row, col)) {
        return FALSE;
    }
    m_rows[static_cast<size_t>(row)].ideal = sizeInit.cy;
    m_cols[static_cast<size_t>(col)].ideal = sizeInit.cx;
    CCreateContext context;
    // Works on a copy, so the caller's context keeps its own view class.
    if (pContext) {
        context = *pContext;
    }
    context.m_pNewViewClass = pViewClass;
    CObject* object = pViewClass->CreateObject();
    auto* pane = dynamic_cast<CWnd*>(object);
    if (!pane) {
        delete object;
        return FALSE;
    }
    // A view that fails to create has deleted itself.
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this,
                      static_cast<UINT>(IdFromRowCol(row, col)), &context)) {
        return FALSE;
    }
    // While the splitter is hidden, placing the pane is left to a later layout.
    if (m_hWnd && ::IsWindowVisible(m_hWnd)) {
        RecalcLayout();
    }
    return TRUE;
}

CWnd* CSplitterWnd::GetPane(int row, int col) const {
    if (!m_hWnd || row < 0 || row >= m_nRows || col < 0 || col >= m_nCols) {
        return nullptr;
    }
    return GetDlgItem(IdFromRowCol(row, col));
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) const {
    if (!pWnd || !pWnd->GetSafeHwnd() || !m_hWnd || ::GetParent(pWnd->GetSafeHwnd()) != m_hWnd) {
        return FALSE;
    }
    // The offset from the first pane ID is row times kMaxPanes plus column: an offset of kMaxPanes
    // is row 1, column 0.
    const int id = pWnd->GetDlgCtrlID() - AFX_IDW_PANE_FIRST;
    const int row = id / kMaxPanes;
    const int col = id % kMaxPanes;
    // The test for a negative id is needed because division rounds toward zero: -1 would pass as
    // row 0 with a column of -1.
    if (id < 0 || row >= m_nRows || col >= m_nCols) {
        return FALSE;
    }
    if (pRow) {
        *pRow = row;
    }
    if (pCol) {
        *pCol = col;
    }
    return TRUE;
}

// Null when the frame's active view is not a direct child of this splitter, for instance when it
// sits in a nested one.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) const {
    CFrameWnd* frame = GetParentFrame();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    return view && IsChildPane(view, pRow, pCol) ? view : nullptr;
}

// Only stores the sizes; they show after the next RecalcLayout. Negative values become 0 and a row
// outside the grid is ignored.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
    if (row >= 0 && row < m_nRows) {
        m_rows[static_cast<size_t>(row)].ideal = std::max(cyIdeal, 0);
        m_rows[static_cast<size_t>(row)].min = std::max(cyMin, 0);
    }
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
    if (col >= 0 && col < m_nCols) {
        m_cols[static_cast<size_t>(col)].ideal = std::max(cxIdeal, 0);
        m_cols[static_cast<size_t>(col)].min = std::max(cxMin, 0);
    }
}

// Reports the size from the last layout, not the ideal one; a row outside the grid gives zeros.
void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
    cyCur = cyMin = 0;
    if (row >= 0 && row < m_nRows) {
        cyCur = m_rows[static_cast<size_t>(row)].current;
        cyMin = m_rows[static_cast<size_t>(row)].min;
    }
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
    cxCur = cxMin = 0;
    if (col >= 0 && col < m_nCols) {
        cxCur = m_cols[static_cast<size_t>(col)].current;
        cxMin = m_cols[static_cast<size_t>(col)].min;
    }
}

// Each line but the last gets its ideal size as far as the room goes; the last takes the rest.
void CSplitterWnd::LayoutAxis(std::vector<PaneInfo>& infos, int room, int bar) const {
    // The bars' room is taken off first. With room 300, bars of 7 and ideals of 100 and 50 before
    // a last line, 286 is shared as 100, 50 and 136. With room 80 the first gets 66 and the others
    // 0. Minimums play no part here, only in TrackTo. The list must not be empty.
    int left = room - bar * static_cast<int>(infos.size() - 1);
    for (size_t i = 0; i < infos.size(); ++i) {
        PaneInfo& info = infos[i];
        if (i + 1 == infos.size()) {
            info.current = std::max(left, 0);
        } else {
            info.current = std::clamp(info.ideal, 0, std::max(left, 0));
        }
        left -= info.current;
    }
}

// Sizes both axes first, then walks the grid, stepping over a bar after each pane. Cells without a
// pane keep their space.
void CSplitterWnd::RecalcLayout() {
    if (!m_hWnd || m_nRows == 0) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    LayoutAxis(m_rows, client.Height(), m_cySplitter);
    LayoutAxis(m_cols, client.Width(), m_cxSplitter);
    int y = 0;
    for (int row = 0; row < m_nRows; ++row) {
        const int height = m_rows[static_cast<size_t>(row)].current;
        int x = 0;
        for (int col = 0; col < m_nCols; ++col) {
            const int width = m_cols[static_cast<size_t>(col)].current;
            if (CWnd* pane = GetPane(row, col)) {
                pane->MoveWindow(x, y, width, height, TRUE);
            }
            x += width + m_cxSplitter;
        }
        y += height + m_cySplitter;
    }
    // No erasing is needed for the bars, as OnDrawSplitter fills them completely.
    Invalidate(FALSE);
}

// The bar with a given index follows the line of that index, so the last line has none and gets an
// empty rectangle. With current sizes 100 and 50 and bars of 7, bar 1 starts at 100 + 7 + 50 = 157
// and ends at 164.
CRect CSplitterWnd::GetBarRect(BOOL vertical, int index) const {
    CRect client;
    if (m_hWnd) {
        GetClientRect(&client);
    }
    const std::vector<PaneInfo>& infos = vertical ? m_cols : m_rows;
    const int bar = vertical ? m_cxSplitter : m_cySplitter;
    if (index < 0 || index + 1 >= static_cast<int>(infos.size())) {
        return CRect(0, 0, 0, 0);
    }
    int edge = 0;
    for (int i = 0; i <= index; ++i) {
        edge += infos[static_cast<size_t>(i)].current + (i < index ? bar : 0);
    }
    return vertical ? CRect(edge, 0, edge + bar, client.bottom) : CRect(0, edge, client.right, edge + bar);
}

// Returns 1 for a bar between columns, 2 for one between rows and 0 for no bar; m_nTracking uses
// the same values. Where two bars cross, the column bar is found first. index is written only on a
// hit.
int CSplitterWnd::HitTestBar(POINT point, int* index) const {
    for (int kind = 1; kind <= 2; ++kind) {
        const int bars = (kind == 1 ? m_nCols : m_nRows) - 1;
        for (int i = 0; i < bars; ++i) {
            if (GetBarRect(kind == 1, i).PtInRect(point)) {
                if (index) {
                    *index = i;
                }
                return kind;
            }
        }
    }
    return 0;
}

void CSplitterWnd::OnDrawSplitter(CDC* pDC, const CRect& rect) {
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    pDC->Draw3dRect(&rect, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

int CSplitterWnd::OnCreate(LPCREATESTRUCT lpcs) {
    return CWnd::OnCreate(lpcs);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimized window has no client area, and laying out for it would shrink the panes to
    // nothing.
    if (nType != SIZE_MINIMIZED) {
        RecalcLayout();
    }
}

void CSplitterWnd::OnPaint() {
    CPaintDC dc(this);
    for (int col = 0; col + 1 < m_nCols; ++col) {
        OnDrawSplitter(&dc, GetBarRect(TRUE, col));
    }
    // Drawn after the column bars, so row bars lie on top at the crossings.
    for (int row = 0; row + 1 < m_nRows; ++row) {
        OnDrawSplitter(&dc, GetBarRect(FALSE, row));
    }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (pWnd == this && nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        const int kind = m_nTracking ? m_nTracking : HitTestBar(point);
        if (kind != 0) {
            ::SetCursor(::LoadCursorW(nullptr, kind == 1 ? IDC_SIZEWE : IDC_SIZENS));
            // TRUE ends the handling here; the default would put the window class's cursor back.
            return TRUE;
        }
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
    int index = 0;
    const int kind = HitTestBar(point, &index);
    if (kind == 0) {
        CWnd::OnLButtonDown(nFlags, point);
        return;
    }
    const CRect bar = GetBarRect(kind == 1, index);
    m_nTracking = kind;
    m_nTrackIndex = index;
    // Remembers where within the bar it was grabbed, so that it does not jump to the pointer on
    // the first move.
    m_nTrackOffset = kind == 1 ? point.x - bar.left : point.y - bar.top;
    // With the capture, moves over the panes or outside the window still arrive here until the
    // button is released.
    SetCapture();
}

// The line before the bar takes the change and the one after gives it, neither going below its minimum.
void CSplitterWnd::TrackTo(POINT point) {
    std::vector<PaneInfo>& infos = m_nTracking == 1 ? m_cols : m_rows;
    const size_t before = static_cast<size_t>(m_nTrackIndex);
    const CRect bar = GetBarRect(m_nTracking == 1, m_nTrackIndex);
    const int edge = (m_nTracking == 1 ? point.x : point.y) - m_nTrackOffset;
    const int delta = edge - (m_nTracking == 1 ? bar.left : bar.top);
    // How far the bar may go back and forward. With 100 before it (minimum 30) and 200 after it
    // (minimum 50) the range is -70 to 150, so a drag of 180 is cut to 150.
    const int lowest = infos[before].min - infos[before].current;
    const int highest = infos[before + 1].current - infos[before + 1].min;
    // A line can already be smaller than its minimum after a tight layout. Including 0 in the
    // range then keeps the bar from being forced to move, and keeps the clamp's bounds in order.
    const int applied = std::clamp(delta, std::min(lowest, 0), std::max(highest, 0));
    if (applied == 0) {
        return;
    }
    // Starts from the current size, since the ideal may be larger than what the layout could give.
    infos[before].ideal = infos[before].current + applied;
    // The last line always takes what is left, so an ideal size is recorded only when the line
    // after the bar is not the last.
    if (before + 2 < infos.size()) {
        infos[before + 1].ideal = infos[before + 1].current - applied;
    }
    RecalcLayout();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_nTracking) {
        TrackTo(point);
        return;
    }
    CWnd::OnMouseMove(nFlags, point);
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_nTracking) {
        // Applies the release point too, as it may differ from the last move.
        TrackTo(point);
        m_nTracking = 0;
        if (GetCapture() == this) {
            ::ReleaseCapture();
        }
        return;
    }
    CWnd::OnLButtonUp(nFlags, point);
}

// Ends a drag that the system interrupts, such as by a modal dialog. The bar stays where the last
// move put it.
void CSplitterWnd::OnCancelMode() {
    m_nTracking = 0;
    if (GetCapture() == this) {
        ::ReleaseCapture();
    }
    CWnd::OnCancelMode();
}
