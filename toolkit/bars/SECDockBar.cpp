#include "toolkit/bars/SECDockBar.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/CFrameWnd.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/toolbars/SECCustomToolBar.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_DYNAMIC(SECDockBar, CDockBar)

BEGIN_MESSAGE_MAP(SECDockBar, CDockBar)
ON_WM_DESTROY()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {

SECControlBar* AsSec(CControlBar* pBar) {
    return dynamic_cast<SECControlBar*>(pBar);
}

bool IsFixedSize(CControlBar* pBar) {
    SECControlBar* sec = AsSec(pBar);
    return !sec || (sec->m_dwExStyle & CBRS_EX_FIXEDSIZE);
}

// A dock bar's two directions: along its edge (x in a horizontal dock bar) and across it, from row to row
// (y there). The layout, the feedback and the hit tests are written once over them.
class DockAxes {
public:
    explicit DockAxes(BOOL bHorz) : m_horz(bHorz != FALSE) {}

    int Along(const CSize& size) const { return m_horz ? size.cx : size.cy; }
    int Across(const CSize& size) const { return m_horz ? size.cy : size.cx; }
    int Along(const CPoint& point) const { return m_horz ? point.x : point.y; }
    int Across(const CPoint& point) const { return m_horz ? point.y : point.x; }
    int Length(const CRect& rect) const { return m_horz ? rect.Width() : rect.Height(); }
    int Thickness(const CRect& rect) const { return m_horz ? rect.Height() : rect.Width(); }
    // A rectangle's edges: its start and end along the dock bar, its near and far side across it.
    LONG& Start(CRect& rect) const { return m_horz ? rect.left : rect.top; }
    LONG& End(CRect& rect) const { return m_horz ? rect.right : rect.bottom; }
    LONG& Near(CRect& rect) const { return m_horz ? rect.top : rect.left; }
    LONG& Far(CRect& rect) const { return m_horz ? rect.bottom : rect.right; }
    LONG Start(const CRect& rect) const { return m_horz ? rect.left : rect.top; }
    LONG End(const CRect& rect) const { return m_horz ? rect.right : rect.bottom; }
    LONG Near(const CRect& rect) const { return m_horz ? rect.top : rect.left; }
    LONG Far(const CRect& rect) const { return m_horz ? rect.bottom : rect.right; }
    // The layout flag that makes a bar's committed size its length along the dock bar, and the one that makes
    // it its thickness across it (a bar's size is its width unless LM_LENGTHY says its height).
    DWORD LengthMode() const { return m_horz ? 0 : LM_LENGTHY; }
    DWORD ThicknessMode() const { return m_horz ? LM_LENGTHY : 0; }
    // The splitter and edge orientation of a line along the dock bar (0, a level line here) and of one
    // across it.
    int AlongLine() const { return m_horz ? 0 : 1; }
    int AcrossLine() const { return m_horz ? 1 : 0; }
    // A rectangle from coordinates along and across the dock bar's edge.
    CRect Rect(int along, int across, int length, int thickness) const {
        return m_horz ? CRect(along, across, along + length, across + thickness)
                      : CRect(across, along, across + thickness, along + length);
    }
    CSize Size(int along, int across) const { return m_horz ? CSize(along, across) : CSize(across, along); }
    bool IsHorz() const { return m_horz; }

private:
    bool m_horz;
};

// A bar's size docked in a dock bar of this orientation (the dragged bar's own style may be a floating
// one's).
CSize SizeDocked(CControlBar* pBar, BOOL horz) {
    return pBar->CalcDynamicLayout(-1, horz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
}

int ThicknessDocked(CControlBar* pBar, BOOL horz) {
    return DockAxes(horz).Across(SizeDocked(pBar, horz));
}

// The client rectangle of the bar shown at `i` in `dock`, other than `pExcept`; false when there is none.
bool ShownBarRect(const CDockBar& dock, int i, const CControlBar* pExcept, CRect& r) {
    CControlBar* p = dock.GetDockedControlBar(i);
    if (!p || p == pExcept || !p->IsVisible()) {
        return false;
    }
    p->GetWindowRect(&r);
    dock.ScreenToClient(&r);
    return true;
}

} // namespace

SECDockBar::SECDockBar(BOOL bFloating, BOOL bMDIHost) : CDockBar(bFloating), m_bMDIHost(bMDIHost) {}

SECDockBar::~SECDockBar() = default;

// ---- The array: rows, placeholders, visible bars

int SECDockBar::RowStart(int nPos) const {
    while (nPos > 0 && m_arrBars[nPos - 1] != nullptr) {
        --nPos;
    }
    return std::max(nPos, 1);
}

int SECDockBar::RowEnd(int nPos) const {
    while (nPos < m_arrBars.GetSize() && m_arrBars[nPos] != nullptr) {
        ++nPos;
    }
    return nPos;
}

int SECDockBar::FindPlaceholder(UINT nID) const {
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        if (IsPlaceholder(m_arrBars[i]) && reinterpret_cast<UINT_PTR>(m_arrBars[i]) == nID) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SECDockBar::RowLength() const {
    const DockAxes axes(IsHorzDock());
    if (m_pLayout) {
        return axes.Length(CRect(m_pLayout->rect));
    }
    CRect rect;
    if (!m_bFloating && m_hWnd && GetParent()) {
        GetParent()->GetClientRect(&rect);
    } else if (m_hWnd) {
        GetClientRect(&rect);
    }
    return axes.Length(rect);
}

DWORD SECDockBar::BarMode(CControlBar* pBar) const {
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING)) {
        return LM_HORZ | LM_MRUWIDTH;
    }
    return (pBar->m_dwStyle & CBRS_ORIENT_HORZ) ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
}

int SECDockBar::OwnLength(CControlBar* pBar) const {
    return DockAxes(IsHorzDock()).Along(pBar->CalcDynamicLayout(-1, BarMode(pBar)));
}

void SECDockBar::AddToRedraw(CControlBar* pBar) {
    if (pBar && !m_redrawList.Find(pBar)) {
        m_redrawList.AddTail(pBar);
    }
}

namespace {

// Removes element i; a row left empty by it goes too (never two nulls in a row, one at the end).
void RemoveTidy(CPtrArray& bars, INT_PTR i) {
    bars.RemoveAt(i);
    if (i < bars.GetSize() && bars[i] == nullptr && bars[i - 1] == nullptr) {
        bars.RemoveAt(i);
    }
    if (bars.GetSize() == 0 || bars[bars.GetSize() - 1] != nullptr) {
        bars.Add(nullptr);
    }
}

} // namespace

// ---- Proportions

void SECDockBar::UpdateMinProportion() {
    int length = RowLength();
    m_fMinProportion =
        length > 0 ? std::clamp(static_cast<float>(kMinBarLength) / static_cast<float>(length), 0.0f, 1.0f)
                   : 0.05f;
}

void SECDockBar::NormalizeRowProportions(int nRowStart, CControlBar* pPriority, int* pnSizing, int* pnFixed) {
    UpdateMinProportion();
    const float r = m_fMinProportion;
    // Only sizing bars share the row by proportion: a fixed-size bar (a toolbar dropped into a row of
    // panels) keeps its own length, and counting its share would shrink the panels around it.
    SECControlBar* priority = IsFixedSize(pPriority) ? nullptr : AsSec(pPriority);
    if (priority && (!priority->IsVisible() || priority->m_fProportion > 0.95f)) {
        priority = nullptr;
    }
    float sumPriority = 0.0f;
    float sumOthers = 0.0f;
    int sizing = 0;
    int fixed = 0;
    const int end = RowEnd(nRowStart);
    for (int i = nRowStart; i < end; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar || !pBar->IsVisible()) {
            continue;
        }
        if (IsFixedSize(pBar)) {
            ++fixed;
            continue;
        }
        ++sizing;
        SECControlBar* sec = AsSec(pBar);
        if (sec == priority) {
            sec->m_fProportion = std::clamp(sec->m_fProportion, r, 0.95f);
            sumPriority = sec->m_fProportion;
        } else {
            sumOthers += sec->m_fProportion;
        }
    }
    if (sumPriority > 0.0f) {
        // The priority bar keeps its share against the others, which keep their ratio among themselves.
        // Scaling by So / (1 - Sp) does that whatever the others sum to (and is So / (So - Sp) for a row
        // that was normalised before, So = 1); a second normalisation with the same priority bar changes
        // nothing, where So / (So - Sp) turned negative once the bar's share passed the others'.
        float factor = sumOthers > 0.0f ? sumOthers / (1.0f - sumPriority) : 1.0f / sumPriority;
        priority->m_fProportion = std::max(priority->m_fProportion * factor, r);
        sumOthers += priority->m_fProportion;
    }
    if (sumOthers > 0.0f) {
        for (int i = nRowStart; i < end; ++i) {
            CControlBar* pBar = GetDockedControlBar(i);
            SECControlBar* sec = IsFixedSize(pBar) ? nullptr : AsSec(pBar);
            if (sec && sec->IsVisible()) {
                sec->m_fProportion = std::max(sec->m_fProportion / sumOthers, r);
            }
        }
    }
    if (pnSizing) {
        *pnSizing = sizing;
    }
    if (pnFixed) {
        *pnFixed = fixed;
    }
}

float SECDockBar::AdjustProportion(float fDelta, CControlBar* pBar) {
    SECControlBar* sec = AsSec(pBar);
    if (!sec) {
        return fDelta;
    }
    sec->m_fProportion += fDelta;
    if (sec->m_fProportion < m_fMinProportion) {
        float shortfall = sec->m_fProportion - m_fMinProportion;
        sec->m_fProportion = m_fMinProportion;
        return shortfall;
    }
    return 0.0f;
}

// ---- Row queries

BOOL SECDockBar::GetRowBars(CPtrList& list, CControlBar* pBar) const {
    list.RemoveAll();
    int nPos = pBar ? FindBar(pBar) : -1;
    if (nPos < 0) {
        return FALSE;
    }
    for (int i = RowStart(nPos), end = RowEnd(nPos); i < end; ++i) {
        if (CControlBar* p = GetDockedControlBar(i)) {
            list.AddTail(p);
        }
    }
    return TRUE;
}

BOOL SECDockBar::IsAloneInRow(CControlBar* pBar) const {
    int nPos = FindBar(pBar);
    if (nPos < 0) {
        return FALSE;
    }
    for (int i = RowStart(nPos), end = RowEnd(nPos); i < end; ++i) {
        CControlBar* p = GetDockedControlBar(i);
        if (p && p != pBar && p->IsVisible()) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL SECDockBar::IsMaximizedInRow(CControlBar* pBar) const {
    int nPos = FindBar(pBar);
    SECControlBar* sec = AsSec(pBar);
    if (nPos < 0 || !sec || sec->m_fProportion <= m_fMinProportion) {
        return FALSE;
    }
    for (int i = RowStart(nPos), end = RowEnd(nPos); i < end; ++i) {
        SECControlBar* other = AsSec(GetDockedControlBar(i));
        if (other && other != sec && other->IsVisible() && other->m_fProportion > m_fMinProportion) {
            return FALSE;
        }
    }
    return TRUE;
}

void SECDockBar::SetRowMaximized(CControlBar* pBar, int nMode) {
    int nPos = FindBar(pBar);
    if (nPos < 0) {
        return;
    }
    const int start = RowStart(nPos);
    for (int i = start, end = RowEnd(nPos); i < end; ++i) {
        if (SECControlBar* sec = AsSec(GetDockedControlBar(i))) {
            sec->m_fProportion = nMode == 1 ? (sec == pBar ? 1.0f : 0.0f) : 0.1f;
            AddToRedraw(sec);
        }
    }
    // Equal shares scale to equal shares only without a priority bar (a maximised bar loses its priority
    // anyway): the priority rule would keep this bar at its 0.1 against the others' 0.9.
    NormalizeRowProportions(start, nullptr);
    m_pPriorityBar = pBar;
    if (CFrameWnd* frame = GetDockingFrame()) {
        frame->DelayRecalcLayout();
    }
}

void SECDockBar::RedrawMovedRows(int nPos) {
    const bool before = (m_dwStyle & (CBRS_ALIGN_RIGHT | CBRS_ALIGN_BOTTOM)) != 0;
    for (int i = before ? 1 : nPos + 1, end = before ? nPos : static_cast<int>(m_arrBars.GetSize()); i < end;
         ++i) {
        AddToRedraw(GetDockedControlBar(i));
    }
}

void SECDockBar::MarkBarMoved(CControlBar* pBar) {
    int nPos = FindBar(pBar);
    if (nPos < 0) {
        return;
    }
    if (IsAloneInRow(pBar)) {
        RedrawMovedRows(nPos);
    }
    AddToRedraw(pBar);
    m_pPriorityBar = pBar;
}

void SECDockBar::InvalidateRowToolBars(CControlBar* pBar) {
    CPtrList row;
    if (!GetRowBars(row, pBar)) {
        return;
    }
    for (POSITION pos = row.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(row.GetNext(pos));
        if (dynamic_cast<SECCustomToolBar*>(bar)) {
            AddToRedraw(bar);
        }
    }
}

void SECDockBar::FlushRedraws() {
    m_bPainting = TRUE;
    if (!m_redrawList.IsEmpty() && m_hWnd) {
        RedrawWindow(nullptr, nullptr,
                     RDW_FRAME | RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    m_bPainting = FALSE;
}

// ---- Insertion

int SECDockBar::InsertAtIndex(int nIndex, CControlBar* pBar) {
    nIndex = std::clamp(nIndex, 1, static_cast<int>(m_arrBars.GetSize()));
    m_arrBars.InsertAt(nIndex, pBar);
    auto fullRow = [](CControlBar* p) {
        SECControlBar* sec = AsSec(p);
        return sec && (sec->m_dwExStyle & CBRS_EX_FULL_ROW);
    };
    CControlBar* next = GetDockedControlBar(nIndex + 1);
    CControlBar* prev = GetDockedControlBar(nIndex - 1);
    // A full-row bar stands alone in its row, and nothing joins a full-row bar's row.
    if (next && (fullRow(pBar) || fullRow(next))) {
        m_arrBars.InsertAt(nIndex + 1, static_cast<void*>(nullptr));
    }
    if (prev && (fullRow(pBar) || fullRow(prev))) {
        m_arrBars.InsertAt(nIndex, static_cast<void*>(nullptr));
        ++nIndex;
    }
    m_bLayoutChanged = TRUE;
    return nIndex;
}

int SECDockBar::InsertAsFirstRow(CControlBar* pBar) {
    if (!pBar) {
        return -1;
    }
    const bool any = GetDockedCount() > 0 || m_arrBars.GetSize() > 2;
    m_arrBars.InsertAt(1, pBar);
    if (any) {
        m_arrBars.InsertAt(2, static_cast<void*>(nullptr));
    } else if (m_arrBars.GetSize() == 2) {
        m_arrBars.Add(nullptr);
    }
    m_bLayoutChanged = TRUE;
    return 1;
}

int SECDockBar::InsertAtRect(CControlBar* pBar, CRect rect, CPoint ptMid) {
    AddToRedraw(pBar);
    const DockAxes axes(IsHorzDock());
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        CRect r;
        if (!ShownBarRect(*this, i, pBar, r)) {
            continue;
        }
        const int mid = axes.Across(ptMid);
        if (axes.Far(r) < mid) {
            continue;
        }
        if (mid < axes.Near(r)) {
            // Dropped in the gap before this row: a row of its own there.
            int start = RowStart(i);
            m_arrBars.InsertAt(start, pBar);
            m_arrBars.InsertAt(start + 1, static_cast<void*>(nullptr));
            m_bLayoutChanged = TRUE;
            return start;
        }
        if (axes.Start(rect) < axes.Start(r)) {
            for (int j = i; j < RowEnd(i); ++j) {
                AddToRedraw(GetDockedControlBar(j));
            }
            return InsertAtIndex(i, pBar);
        }
        if (!GetDockedControlBar(i + 1) || GetDockedControlBar(i + 1) == pBar) {
            return InsertAtIndex(i + 1, pBar);
        }
    }
    // Below every row: a new last row.
    return AppendRow(pBar);
}

int SECDockBar::InsertAtRowCol(CControlBar* pBar, SECDockPos pos) {
    if (m_arrBars.GetSize() <= 1) {
        m_arrBars.SetSize(1);
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
        return 1;
    }
    std::vector<int> starts; // the first index of each row
    for (int i = 1; i < m_arrBars.GetSize(); i = RowEnd(i) + 1) {
        starts.push_back(i);
    }
    const int rows = static_cast<int>(starts.size());
    int row = 0;
    if (!(pos.dwFlags & SECDockPos::fromEndRow)) {
        if (pos.nRow < 0) {
            m_arrBars.InsertAt(1, pBar);
            for (int k = 0; k < -pos.nRow - 1; ++k) {
                m_arrBars.InsertAt(2, static_cast<void*>(nullptr));
            }
            m_bLayoutChanged = TRUE;
            return 1;
        }
        if (pos.nRow >= rows) {
            return InsertAtRowCol(pBar, {pos.nRow - rows + 1, 0, SECDockPos::fromEndRow});
        }
        row = pos.nRow;
    } else {
        if (pos.nRow > 0) {
            for (int k = 0; k < pos.nRow - 1; ++k) {
                m_arrBars.Add(nullptr);
            }
            m_arrBars.Add(pBar);
            m_arrBars.Add(nullptr);
            m_bLayoutChanged = TRUE;
            return static_cast<int>(m_arrBars.GetSize() - 2);
        }
        if (-pos.nRow >= rows) {
            return InsertAtRowCol(pBar, {-(-pos.nRow - rows + 1) - 1, 0, 0});
        }
        row = rows - 1 + pos.nRow;
    }
    const int start = starts[row];
    const int end = RowEnd(start);
    auto visibleAt = [&](int i) {
        CControlBar* p = GetDockedControlBar(i);
        return p && p->IsVisible();
    };
    int at = start;
    bool newRow = (pos.dwFlags & SECDockPos::newRow) != 0;
    if (newRow || start == end || (!(pos.dwFlags & SECDockPos::fromEndCol) && pos.nCol <= 0)) {
        at = start;
    } else if (!(pos.dwFlags & SECDockPos::fromEndCol)) {
        at = end;
        for (int i = start, seen = 0; i < end; ++i) {
            if (visibleAt(i) && seen++ == pos.nCol) {
                at = i;
                break;
            }
        }
    } else if (pos.nCol > 0) {
        at = end;
    } else {
        at = start;
        for (int i = end - 1, seen = 0; i >= start; --i) {
            if (visibleAt(i) && seen++ == -pos.nCol) {
                at = i;
                break;
            }
        }
    }
    AddToRedraw(GetDockedControlBar(at));
    AddToRedraw(pBar);
    m_arrBars.InsertAt(at, pBar);
    if (newRow) {
        m_arrBars.InsertAt(at + 1, static_cast<void*>(nullptr));
    }
    m_bLayoutChanged = TRUE;
    return at;
}

// ---- Docking and removal

namespace {

// The style a bar takes from the dock bar it joins.
void TakeDockStyle(CDockBar* pDock, CControlBar* pBar) {
    if (pDock->m_bFloating) {
        pDock->m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
        if (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI) {
            pDock->m_dwStyle |= CBRS_FLOAT_MULTI;
        } else if (pBar->m_hWnd && pDock->m_hWnd) {
            CString text;
            pBar->GetWindowTextW(text);
            pDock->SetWindowTextW(text);
        }
    }
    DWORD style =
        (pBar->m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | (pDock->m_dwStyle & CBRS_ALIGN_ANY);
    // In a floating frame the frame's own border is the bar's.
    style = pDock->m_bFloating ? ((style | CBRS_FLOATING) & ~static_cast<DWORD>(CBRS_BORDER_ANY))
                               : ((style & ~static_cast<DWORD>(CBRS_FLOATING)) | CBRS_BORDER_ANY);
    pBar->SetBarStyle(style);
}

} // namespace

int SECDockBar::AppendRow(CControlBar* pBar) {
    while (m_arrBars.GetSize() > 1 && m_arrBars[m_arrBars.GetSize() - 1] == nullptr) {
        m_arrBars.RemoveAt(m_arrBars.GetSize() - 1);
    }
    m_arrBars.Add(nullptr);
    m_arrBars.Add(pBar);
    m_arrBars.Add(nullptr);
    m_bLayoutChanged = TRUE;
    return static_cast<int>(m_arrBars.GetSize() - 2);
}

void SECDockBar::TakeOver(CControlBar* pBar, CDockBar* pOld, int nPos) {
    // The bar becomes this window's child before it leaves its old dock bar, whose floating frame may go
    // with its last bar.
    if (pBar->GetParent() != this) {
        pBar->SetParent(this);
    }
    if (pOld == this) {
        RemoveBar(pBar, nPos);
    } else if (pOld) {
        pOld->RemoveControlBar(pBar);
    }
    pBar->m_pDockBar = this;
    const UINT id = static_cast<UINT>(pBar->GetDlgCtrlID());
    if (int ph = FindPlaceholder(id); ph > 0) {
        RemoveTidy(m_arrBars, ph);
    }
    // Docked in the frame, the bar has no other place there to come back to: the places it left in the
    // frame's other dock bars go (a floating frame's dock bar keeps those it floats from).
    CFrameWnd* frame = m_bFloating ? nullptr : GetDockingFrame();
    for (UINT dockID = AFX_IDW_DOCKBAR_TOP; frame && dockID <= AFX_IDW_DOCKBAR_BOTTOM; ++dockID) {
        auto* other = dynamic_cast<SECDockBar*>(frame->GetControlBar(dockID));
        if (other && other != this && !other->m_bFloating) {
            for (int ph = other->FindPlaceholder(id); ph > 0; ph = other->FindPlaceholder(id)) {
                RemoveTidy(other->m_arrBars, ph);
                other->m_bLayoutChanged = TRUE;
            }
        }
    }
}

void SECDockBar::DockBarAt(CControlBar* pBar, LPCRECT lpRect) {
    if (!pBar || !pBar->m_hWnd) {
        return;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    CRect rectWindow;
    pBar->GetWindowRect(&rectWindow);
    CRect rect;
    CPoint ptMid;
    if (lpRect) {
        rect = *lpRect;
        ScreenToClient(&rect);
        ptMid = rect.CenterPoint();
    }
    // Only a drop on the bar's own rectangle changes nothing. Dropped where the order puts it at the index it
    // already has (or the next), the bar still moves to the drop: a toolbar slid along its row would
    // otherwise stay where it was.
    if (pOld == this) {
        if (!lpRect || rectWindow == CRect(lpRect) ||
            (IsFixedSize(pBar) && AsSec(pBar) && rectWindow == CRect(lpRect))) {
            return;
        }
    }
    TakeDockStyle(this, pBar);
    int nPos;
    if (lpRect) {
        nPos = InsertAtRect(pBar, rect, ptMid);
        pBar->SetWindowPos(nullptr, rect.left, rect.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        nPos = AppendRow(pBar);
        // Before the row's start: the layout moves it on to its place (it keeps any place further along).
        const ToolkitMetrics& m = SECGetToolkitMetrics();
        pBar->SetWindowPos(nullptr, -m.cxBorder, -m.cyBorder, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    TakeOver(pBar, pOld, nPos);
    if (CFrameWnd* frame = GetDockingFrame()) {
        frame->DelayRecalcLayout();
    }
}

void SECDockBar::ReDockBarAt(CControlBar* pBar, LPCRECT lpRect) {
    if (!pBar || !pBar->m_hWnd) {
        return;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    CRect rectWindow;
    pBar->GetWindowRect(&rectWindow);
    if (pOld == this && (!lpRect || rectWindow == CRect(lpRect))) {
        return;
    }
    TakeDockStyle(this, pBar);
    int nPos = FindPlaceholder(static_cast<UINT>(pBar->GetDlgCtrlID()));
    CRect rect;
    if (lpRect) {
        rect = *lpRect;
        ScreenToClient(&rect);
    }
    if (nPos > 0) {
        m_arrBars[nPos] = pBar;
        AddToRedraw(pBar);
        m_bLayoutChanged = TRUE;
    } else if (lpRect) {
        nPos = InsertAtRect(pBar, rect, rect.CenterPoint());
    } else {
        nPos = AppendRow(pBar);
    }
    if (lpRect) {
        // Hidden while it moves, so that it shows once, where the layout puts it.
        const bool shown = (pBar->GetStyle() & WS_VISIBLE) != 0;
        if (shown) {
            pBar->ShowWindow(SW_HIDE);
        }
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width() + 1, rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        if (shown) {
            pBar->DelayShow(TRUE);
        }
    }
    // Before the old dock bar lets it go: its window may go with it and hand the activation on, which lays
    // the frame out, and the row must keep the bar's share (not scale it with the others').
    m_pPriorityBar = pBar;
    TakeOver(pBar, pOld, nPos);
    if (CFrameWnd* frame = GetDockingFrame()) {
        frame->DelayRecalcLayout();
    }
}

int SECDockBar::DockControlBarAt(CControlBar* pBar, SECDockPos pos) {
    if (!pBar || !pBar->m_hWnd) {
        return -1;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    TakeDockStyle(this, pBar);
    int nPos = InsertAtRowCol(pBar, pos);
    TakeOver(pBar, pOld, nPos);
    nPos = FindBar(pBar);
    NormalizeRowProportions(RowStart(nPos), pBar);
    m_pPriorityBar = pBar;
    if (CFrameWnd* frame = GetDockingFrame()) {
        frame->DelayRecalcLayout();
    }
    return nPos;
}

BOOL SECDockBar::RemoveBar(CControlBar* pBar, int nPosExclude, BOOL) {
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0) {
        return FALSE;
    }
    if (IsAloneInRow(pBar)) {
        RedrawMovedRows(nPos);
        m_bLayoutChanged = TRUE;
    }
    const UINT id = pBar->m_hWnd ? static_cast<UINT>(pBar->GetDlgCtrlID()) : 0;
    int other = -1;
    if (id) {
        for (int i = 1; i < m_arrBars.GetSize(); ++i) {
            if (i != nPos && IsPlaceholder(m_arrBars[i]) && reinterpret_cast<UINT_PTR>(m_arrBars[i]) == id) {
                other = i;
            }
        }
    }
    if (id && other < 0) {
        // The bar's place stays for it.
        m_arrBars[nPos] = reinterpret_cast<void*>(static_cast<UINT_PTR>(id));
    } else {
        RemoveTidy(m_arrBars, nPos);
    }
    if (POSITION p = m_redrawList.Find(pBar)) {
        m_redrawList.RemoveAt(p);
    }
    if (m_pPriorityBar == pBar) {
        m_pPriorityBar = nullptr;
    }
    if (nPosExclude < 0 && pBar->m_pDockBar == this) {
        pBar->m_pDockBar = nullptr;
    }
    if (!pBar->m_pDockContext || nPosExclude >= 0 || !m_hWnd) {
        return FALSE;
    }
    if (!m_bFloating) {
        // Laid out later, not at once: a bar that moves is taken out here while its new dock bar is still
        // taking it over, and a layout now places the rows half-way (a restored layout comes back otherwise
        // than it was saved).
        if (CFrameWnd* frame = GetDockingFrame()) {
            frame->DelayRecalcLayout();
        }
        return FALSE;
    }
    CWnd* frame = GetParent();
    if (GetDockedCount() == 0) {
        // This dock bar belongs to the frame and goes with it: nothing of it is touched after.
        frame->DestroyWindow();
        return TRUE;
    }
    if (GetDockedVisibleCount() == 0) {
        frame->ShowWindow(SW_HIDE);
    } else if (auto* floating = dynamic_cast<CFrameWnd*>(frame)) {
        floating->RecalcLayout(TRUE);
    }
    return FALSE;
}

// ---- Layout

void SECDockBar::MoveBarWindow(CWnd* pWnd, const CRect& rect, UINT nFlags) {
    CRect current;
    pWnd->GetWindowRect(&current);
    ScreenToClient(&current);
    if (current == rect) {
        return;
    }
    nFlags |= SWP_NOZORDER | SWP_NOACTIVATE;
    if (m_hDWP &&
        ::DeferWindowPos(m_hDWP, pWnd->m_hWnd, nullptr, rect.left, rect.top, rect.Width(), rect.Height(), nFlags)) {
        return;
    }
    pWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), nFlags);
}

void SECDockBar::PlaceBar(CControlBar* pBar, const CRect& rect) {
    if (m_bLayoutQuery) {
        return;
    }
    CRect current;
    pBar->GetWindowRect(&current);
    ScreenToClient(&current);
    // Also a bar the layout leaves where it is: one that a drop moved to its place remembers that place,
    // not the one it had before.
    if (!m_bFloating && pBar->m_pDockContext) {
        pBar->m_pDockContext->m_rectMRUDockPos = rect;
        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
    }
    if (current == rect) {
        return;
    }
    UINT flags = g_secNoRedrawLayout ? SWP_NOREDRAW : 0;
    if (current.Size() == rect.Size()) {
        flags |= SWP_NOSIZE;
    } else if (const DockAxes axes(IsHorzDock()); axes.Thickness(current) != axes.Thickness(rect)) {
        // The rows past it move: they are drawn again from here on.
        m_nThicknessChanged = FindBar(pBar);
    }
    // Moved without a redraw of its own, the bar is drawn again with the dock bar: a bar that only moves (in
    // a row that took the place of a hidden one) showed that row's old pixels, not only one that is resized.
    AddToRedraw(pBar);
    MoveBarWindow(pBar, rect, flags);
}

namespace {

bool IsToolBar(CControlBar* pBar) {
    return dynamic_cast<SECCustomToolBar*>(pBar) != nullptr;
}

bool IsFlatToolBar(CControlBar* pBar) {
    return IsToolBar(pBar) && (AsSec(pBar)->m_dwExStyle & CBRS_EX_FLATSTYLE);
}

} // namespace

int SECDockBar::LeadingOffset(CControlBar* pBar) const {
    // Docked, a bar's outer border lies under the frame's edge: the flat style's 1 pixel, else 2.
    if (IsFlatToolBar(pBar)) {
        return -1;
    }
    return m_bFloating && !IsToolBar(pBar) ? 0 : -2;
}

int SECDockBar::Overlap(CControlBar* pBar) const {
    // Neighbouring toolbars share a border; a flat one draws none to share.
    if (IsFlatToolBar(pBar) || (m_bFloating && !IsToolBar(pBar))) {
        return 0;
    }
    return SECGetToolkitMetrics().cxBorder;
}

int SECDockBar::LayoutFixedRow(int nStart, int nEnd, int nCross, int nLength) {
    const DockAxes axes(IsHorzDock());
    int along = 0; // the far edge of the bar before
    bool first = true;
    int thickness = 0;
    for (int i = nStart; i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar || !pBar->IsVisible()) {
            continue;
        }
        SECControlBar* sec = AsSec(pBar);
        if (sec) {
            sec->m_dwExStyle |= CBRS_EX_COOLBORDERS;
        }
        CSize size = pBar->CalcDynamicLayout(-1, BarMode(pBar));
        int length = axes.Along(size);
        const int overlap = Overlap(pBar);
        const int computed = first ? LeadingOffset(pBar) : along - overlap;
        int start = computed;
        if (!m_bFloating) {
            // A bar keeps a place further along that it was put at, but stays on the frame.
            CRect current;
            pBar->GetWindowRect(&current);
            ScreenToClient(&current);
            start = std::max(start, static_cast<int>(axes.Start(current)));
            if (start + length > nLength + overlap) {
                start = std::max(nLength + overlap - length, computed);
            }
            if (!axes.IsHorz() && sec && (sec->m_dwExStyle & CBRS_EX_FULL_ROW)) {
                // Vertical only (a full-row bar in a top or bottom dock bar keeps its own length): a full-row
                // bar reaches as far past the dock bar's bottom as its top lies before its top.
                length = nLength - 2 * start;
            }
        }
        PlaceBar(pBar, axes.Rect(start, nCross, length, axes.Across(size)));
        along = start + length;
        first = false;
        m_nLayoutAlong = std::max(m_nLayoutAlong, along);
        thickness = std::max(thickness, axes.Across(size));
    }
    return nCross + thickness;
}

int SECDockBar::LayoutSizingRow(int nStart, int nEnd, int nCross, int nLength, int nSizing, int nFixed) {
    const DockAxes axes(IsHorzDock());
    const BOOL outerFirst = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
    const int count = nSizing + nFixed;
    // The row's splitter goes on the side that faces the views, an edge on the outer side; a floating
    // frame's rows face no views and get neither.
    const auto rowBorder = [&](bool edge) {
        if (m_bFloating) {
            return;
        }
        if (edge) {
            AddClientEdge(axes.AlongLine(), axes.Rect(0, nCross, nLength, kEdgeSize));
            nCross += kEdgeSize;
        } else {
            AddSplitter(FALSE, axes.AlongLine(), axes.Rect(0, nCross, nLength, kSplitterSize), nStart);
            nCross += kSplitterSize;
        }
    };
    rowBorder(outerFirst);
    // First pass: the fixed-size bars keep their own lengths; every sizing bar takes its share of the
    // rest of the row (less the splitters). The row is as thick as its thickest bar. A floating frame has
    // no row length to share (it takes its size from its bars): there each bar keeps its own length.
    int fixedLength = 0;
    for (int i = nStart; i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar && pBar->IsVisible() && IsFixedSize(pBar)) {
            fixedLength += OwnLength(pBar);
        }
    }
    const int available = std::max(nLength - kSplitterSize * (count - 1) - fixedLength, 0);
    int thickness = 0;
    int lastStretch = -1;
    for (int i = nStart; i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar || !pBar->IsVisible()) {
            continue;
        }
        SECControlBar* sec = AsSec(pBar);
        if (sec) {
            sec->m_dwExStyle &= ~static_cast<DWORD>(CBRS_EX_COOLBORDERS);
        }
        DWORD mode = BarMode(pBar) | axes.LengthMode();
        CSize size = IsFixedSize(pBar) ? pBar->CalcDynamicLayout(-1, BarMode(pBar))
                     : m_bFloating ? pBar->CalcDynamicLayout(OwnLength(pBar), mode | LM_COMMIT)
                                   : pBar->CalcDynamicLayout(available, mode | LM_COMMIT | LM_STRETCH);
        thickness = std::max(thickness, axes.Across(size));
        if (!IsFixedSize(pBar) && !(pBar->m_dwStyle & CBRS_FLOATING)) {
            lastStretch = i;
        }
    }
    // What the bars after the stretched one need: their lengths and the splitters before them.
    int trailing = 0;
    for (int i = lastStretch + 1; lastStretch >= 0 && i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar && pBar->IsVisible()) {
            trailing += kSplitterSize + OwnLength(pBar);
        }
    }
    // Second pass: the row's thickness to all, the last sizing bar to what the bars after it leave of the
    // row, a splitter between two bars.
    int along = 0;
    for (int i = nStart; i < nEnd; ++i) {
        if (CControlBar* pBar = GetDockedControlBar(i); pBar && pBar->IsVisible()) {
            along = LeadingOffset(pBar);
            break;
        }
    }
    for (int i = nStart; i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar || !pBar->IsVisible()) {
            continue;
        }
        const DWORD mode = BarMode(pBar);
        if (!m_bLayoutQuery && AsSec(pBar)) {
            pBar->CalcDynamicLayout(thickness, mode | axes.ThicknessMode() | LM_COMMIT);
        }
        CSize size = pBar->CalcDynamicLayout(-1, mode);
        int length = axes.Along(size);
        if (i == lastStretch) {
            length = std::max(nLength - along - trailing, 0);
            if (!m_bLayoutQuery) {
                pBar->CalcDynamicLayout(length, mode | axes.LengthMode() | LM_COMMIT);
            }
        }
        PlaceBar(pBar, axes.Rect(along, nCross, length, thickness));
        along += length;
        m_nLayoutAlong = std::max(m_nLayoutAlong, along);
        bool more = false;
        for (int j = i + 1; j < nEnd && !more; ++j) {
            CControlBar* next = GetDockedControlBar(j);
            more = next && next->IsVisible();
        }
        if (more) {
            AddSplitter(TRUE, axes.AcrossLine(), axes.Rect(along, nCross, kSplitterSize, thickness), i);
            along += kSplitterSize;
        }
    }
    nCross += thickness;
    rowBorder(!outerFirst);
    return nCross;
}

// A hidden bar keeps its share of the whole row, the bars hidden before it counted in, so that bars hidden
// one after another come back as they were in any order. (Its share of the bars left shown alone made the one
// hidden last take the whole row when shown again before the others.)
float SECDockBar::FloatingShare(int nStart, int nEnd) const {
    // A bar floating from this row is away too: its place keeps the share it goes back with. (Not the place
    // of a bar that docked elsewhere since, which another dock bar keeps too.)
    CFrameWnd* frame = GetDockingFrame();
    if (!frame) {
        return 0.0f;
    }
    const auto placeHereOnly = [this, frame](UINT nID) {
        for (UINT id = AFX_IDW_DOCKBAR_TOP; id <= AFX_IDW_DOCKBAR_BOTTOM; ++id) {
            auto* other = dynamic_cast<SECDockBar*>(frame->GetControlBar(id));
            if (other && other != this && other->FindPlaceholder(nID) > 0) {
                return false;
            }
        }
        return true;
    };
    float floating = 0.0f;
    for (int i = nStart; i < nEnd; ++i) {
        if (IsPlaceholder(m_arrBars[i])) {
            const UINT id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_arrBars[i]));
            SECControlBar* away = AsSec(frame->GetControlBar(id));
            if (away && away->IsFloating() && !IsFixedSize(away) && placeHereOnly(id)) {
                floating += away->m_fSavedProportion;
            }
        }
    }
    return floating;
}

float SECDockBar::RowShare(CControlBar* pBar) const {
    SECControlBar* sec = AsSec(pBar);
    const int nPos = pBar ? FindBar(pBar) : -1;
    if (!sec || nPos < 0) {
        return sec ? sec->m_fProportion : 0.0f;
    }
    // The shown bars share what the bars hidden at the last layout and those floating away leave.
    const int start = RowStart(nPos);
    const int end = RowEnd(nPos);
    float away = FloatingShare(start, end);
    for (int i = start; i < end; ++i) {
        CControlBar* p = GetDockedControlBar(i);
        if (p && p != pBar && !IsFixedSize(p) &&
            std::find(m_hiddenAtLayout.begin(), m_hiddenAtLayout.end(), p) != m_hiddenAtLayout.end()) {
            away += AsSec(p)->m_fProportion;
        }
    }
    return sec->m_fProportion * std::clamp(1.0f - away, 0.0f, 1.0f);
}

void SECDockBar::KeepHiddenShares(int nStart, int nEnd) {
    const auto wasHidden = [this](const CControlBar* pBar) {
        return std::find(m_hiddenAtLayout.begin(), m_hiddenAtLayout.end(), pBar) != m_hiddenAtLayout.end();
    };
    std::vector<SECControlBar*> bars;
    for (int i = nStart; i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (!IsFixedSize(pBar)) {
            bars.push_back(AsSec(pBar));
        }
    }
    const float floating = FloatingShare(nStart, nEnd);
    // What the bars shown at the last layout had of the row: a bar hidden since had its share of that.
    float shownBefore = 1.0f - floating;
    for (SECControlBar* sec : bars) {
        shownBefore -= wasHidden(sec) ? sec->m_fProportion : 0.0f;
    }
    float shownNow = 1.0f - floating;
    for (SECControlBar* sec : bars) {
        if (!sec->IsVisible()) {
            if (!wasHidden(sec)) {
                sec->m_fProportion = std::max(sec->m_fProportion * shownBefore, m_fMinProportion);
            }
            shownNow -= sec->m_fProportion;
        }
    }
    // A bar shown again takes its share of what is shown now; the bars that filled the row meanwhile make
    // room for it, keeping their ratio.
    float back = 0.0f;
    float others = 0.0f;
    for (SECControlBar* sec : bars) {
        if (!sec->IsVisible()) {
            continue;
        }
        if (wasHidden(sec)) {
            sec->m_fProportion = shownNow > 0.0f ? std::min(sec->m_fProportion / shownNow, 0.95f) : 0.95f;
            back += sec->m_fProportion;
        } else {
            others += sec->m_fProportion;
        }
    }
    if (back > 0.0f && back < 1.0f && others > 0.0f) {
        for (SECControlBar* sec : bars) {
            if (sec->IsVisible() && !wasHidden(sec)) {
                sec->m_fProportion *= (1.0f - back) / others;
            }
        }
    }
}

void SECDockBar::PrepareLayout() {
    for (auto& s : m_splitters) {
        s->m_bInUse = FALSE;
    }
    for (auto& e : m_edges) {
        e->m_bInUse = FALSE;
    }
    // Shows and hides put off to this layout happen now.
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar && (pBar->m_nStateFlags & (delayHide | delayShow))) {
            bool show = (pBar->m_nStateFlags & delayShow) != 0;
            pBar->m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
            pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        }
    }
    UpdateMinProportion();
    for (int start = 1; start < m_arrBars.GetSize(); start = RowEnd(start) + 1) {
        KeepHiddenShares(start, RowEnd(start));
    }
}

void SECDockBar::SortShownAgain(std::vector<const CControlBar*>& returning,
                                std::vector<const CControlBar*>& hidden) const {
    for (int i = 1; i < m_arrBars.GetSize(); ++i) {
        const CControlBar* pBar = GetDockedControlBar(i);
        if (!pBar) {
            continue;
        }
        if (!pBar->IsVisible()) {
            hidden.push_back(pBar);
        } else if ((pBar->m_nStateFlags & delayShow) ||
                   std::find(m_hiddenAtLayout.begin(), m_hiddenAtLayout.end(), pBar) !=
                       m_hiddenAtLayout.end()) {
            returning.push_back(pBar);
        }
    }
}

CControlBar* SECDockBar::RowPriority(int nStart, int nEnd,
                                     const std::vector<const CControlBar*>& returning) const {
    CControlBar* shownAgain = nullptr;
    for (int i = nStart; i < nEnd; ++i) {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar && pBar == m_pPriorityBar) {
            return pBar;
        }
        if (!shownAgain && std::find(returning.begin(), returning.end(), pBar) != returning.end()) {
            shownAgain = pBar;
        }
    }
    return shownAgain ? shownAgain : m_pPriorityBar;
}

SECDockBar::RowsExtent SECDockBar::LayoutRows(int nLength, const std::vector<const CControlBar*>& returning) {
    RowsExtent extent;
    bool afterSizing = false;
    for (int start = 1; start < m_arrBars.GetSize();) {
        const int end = RowEnd(start);
        int sizing = 0;
        int fixed = 0;
        NormalizeRowProportions(start, RowPriority(start, end, returning), &sizing, &fixed);
        if (sizing + fixed > 0) {
            CControlBar* lead = nullptr;
            for (int i = start; i < end && !lead; ++i) {
                CControlBar* pBar = GetDockedControlBar(i);
                lead = pBar && pBar->IsVisible() ? pBar : nullptr;
            }
            const bool sizingRow = sizing > 0;
            if (!extent.anyRow) {
                extent.firstOffset = IsFlatToolBar(lead) && sizing > 0 ? -3 : LeadingOffset(lead);
                extent.cross = extent.firstOffset;
            } else if (sizing == 0 && afterSizing && IsToolBar(lead)) {
                // A toolbar keeps clear of the splitter or edge of the row of panels before it.
                extent.cross += kEdgeSize;
                extent.gap = kEdgeSize;
            }
            extent.cross = sizingRow ? LayoutSizingRow(start, end, extent.cross, nLength, sizing, fixed)
                                     : LayoutFixedRow(start, end, extent.cross, nLength);
            extent.anyRow = true;
            afterSizing = sizing > 0;
        }
        start = end + 1;
    }
    return extent;
}

void SECDockBar::FinishLayout(std::vector<const CControlBar*> hidden) {
    std::erase_if(m_splitters, [](const auto& s) { return !s->m_bInUse; });
    std::erase_if(m_edges, [](const auto& e) { return !e->m_bInUse; });
    if (m_nThicknessChanged > 0) {
        // The rows past a bar that grew or shrank across moved with it.
        RedrawMovedRows(m_nThicknessChanged);
    }
    m_pPriorityBar = nullptr;
    m_hiddenAtLayout = std::move(hidden);
    if (m_bLayoutChanged && m_hWnd) {
        Invalidate();
    }
}

CSize SECDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
    const int length = m_bFloating ? 32767 : RowLength();
    if (!m_bLayoutQuery) {
        PrepareLayout();
    }
    // A bar shown again keeps the share it takes back: it is the row's priority in the normalisation.
    std::vector<const CControlBar*> returning;
    std::vector<const CControlBar*> hidden;
    SortShownAgain(returning, hidden);
    UpdateMinProportion();
    m_nLayoutAlong = 0;
    m_nThicknessChanged = -1;
    // The bars move together once the layout is done (a layout within one moves its bars at once).
    const bool batch = !m_bLayoutQuery && !m_hDWP;
    if (batch) {
        m_hDWP = ::BeginDeferWindowPos(static_cast<int>(m_arrBars.GetSize()));
    }
    const RowsExtent rows = LayoutRows(length, returning);
    if (batch && m_hDWP) {
        HDWP moves = m_hDWP;
        m_hDWP = nullptr;
        ::EndDeferWindowPos(moves);
    }
    if (!m_bLayoutQuery) {
        FinishLayout(std::move(hidden));
    }
    // The dock bar's own borders, none along a stretched dock bar.
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    const CSize borders(inside.left - inside.right, inside.top - inside.bottom);
    const DockAxes axes(IsHorzDock());
    int across = 0;
    if (rows.anyRow) {
        // The first row's leading offset hides the outer border of the bars there; the last row shows its
        // own and the edge past it.
        across = rows.cross + rows.firstOffset + rows.gap + (m_bFloating ? 0 : 2) + axes.Across(borders);
        if (!m_bFloating && SECGetToolkitMetrics().bDockBarExtraEdge &&
            (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT))) {
            across += SECGetToolkitMetrics().bIsNewShell ? 2 : 1;
        }
    }
    const int along =
        bStretch ? std::max(axes.Along(size), m_nLayoutAlong) : m_nLayoutAlong + axes.Along(borders);
    return axes.Size(along, across);
}

LRESULT SECDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    AFX_SIZEPARENTPARAMS* previous = m_pLayout;
    const BOOL previousNoRedraw = g_secNoRedrawLayout;
    m_pLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // The bars skip their own redraw only when the dock bar redraws them: after bars came or went.
    if (g_secNoRedrawLayout) {
        g_secNoRedrawLayout = m_bLayoutChanged;
    }
    LRESULT result = CDockBar::OnSizeParent(wParam, lParam);
    g_secNoRedrawLayout = previousNoRedraw;
    m_pLayout = previous;
    return result;
}

UINT SECDockBar::SizeParentMoveFlags(const CRect& rectOld, const CRect& rectNew) const {
    if (!g_secNoRedrawLayout) {
        return 0;
    }
    if (rectOld.Size() == rectNew.Size()) {
        return SWP_NOCOPYBITS;
    }
    const DockAxes axes(IsHorzDock());
    const bool sameLength = axes.Length(rectOld) == axes.Length(rectNew);
    return sameLength || !(m_dwStyle & CBRS_ALIGN_ANY) ? SWP_NOREDRAW : 0;
}

// ---- Feedback while a bar is dragged

int SECDockBar::FindInsertPosition(const CRect& rect, CPoint ptMid) const {
    const DockAxes axes(IsHorzDock());
    int after = 0;
    int thickness = 0;
    int total = 0;
    for (int i = 0; i < m_arrBars.GetSize(); ++i) {
        if (m_arrBars[i] == nullptr) {
            total += thickness > 0 ? thickness - SECGetToolkitMetrics().cyBorder : 0;
            thickness = 0;
            if (axes.Across(ptMid) < total) {
                return i == 0 ? 0 : after + 1;
            }
            after = i;
            continue;
        }
        CRect r;
        if (!ShownBarRect(*this, i, nullptr, r)) {
            continue;
        }
        // Vertical only: a column's bars count 1 pixel thinner than they are (the orientations truly differ).
        thickness = std::max(thickness, axes.Thickness(r) - (axes.IsHorz() ? 0 : 1));
        if (axes.Start(r) < axes.Start(rect)) {
            after = i;
        }
    }
    return after + 1;
}

CRect SECDockBar::GetFeedbackRect(CControlBar* pBar, CRect rectDrag, CPoint pt, int& nLastRow, CRect& rectLast,
                                  CPoint& ptLast) {
    const BOOL horz = IsHorzDock();
    const DockAxes axes(horz);
    CRect client = rectDrag;
    ScreenToClient(&client);
    const int rowStart = RowStart(FindInsertPosition(client, client.CenterPoint()));
    const int rowEnd = RowEnd(rowStart);
    int others = 0;
    bool inRow = false;
    for (int i = rowStart; i < rowEnd; ++i) {
        CControlBar* p = GetDockedControlBar(i);
        inRow = inRow || p == pBar;
        others += p && p != pBar ? 1 : 0;
    }
    if (others > 0 && rowStart == nLastRow) {
        // Within the same row the outline only follows the mouse.
        rectLast.OffsetRect(pt - ptLast);
        ptLast = pt;
        return rectLast;
    }
    CRect rect = rectDrag;
    SECControlBar* sec = AsSec(pBar);
    CRect window;
    GetWindowRect(&window);
    if (sec && (sec->m_dwExStyle & CBRS_EX_FIXEDSIZE)) {
        // A fixed-size bar keeps its own shape.
    } else if (others == 0) {
        // A row of its own: the whole length of the dock bar.
        axes.Start(rect) = axes.Start(window);
        axes.End(rect) = axes.End(window);
    } else if (sec && !inRow) {
        // Joining a row: the share the bar would take of it, around the mouse where it holds the drag shape.
        float sum = 0.0f;
        int thickness = ThicknessDocked(pBar, horz);
        for (int i = rowStart; i < rowEnd; ++i) {
            SECControlBar* other = AsSec(GetDockedControlBar(i));
            if (other && other != sec && other->IsVisible()) {
                sum += other->m_fProportion;
                thickness = std::max(thickness, ThicknessDocked(other, horz));
            }
        }
        if (sum > 0.0f) {
            const float p = sec->m_fProportion;
            const int windowLength = axes.Length(window);
            // Keeps the mouse at the same fraction of each side of the drag shape.
            const auto resize = [](LONG& lead, LONG& trail, int mouse, int length) {
                const int oldLength = trail - lead;
                const float f = oldLength != 0 ? static_cast<float>(mouse - lead) / static_cast<float>(oldLength)
                                               : 0.0f;
                const int shrink = oldLength - length;
                lead += static_cast<int>(f * static_cast<float>(shrink));
                trail -= static_cast<int>((1.0f - f) * static_cast<float>(shrink));
            };
            const int length = static_cast<int>(p / (sum + p) * static_cast<float>(windowLength));
            resize(axes.Start(rect), axes.End(rect), axes.Along(pt), length);
            resize(axes.Near(rect), axes.Far(rect), axes.Across(pt), thickness);
        }
    }
    nLastRow = rowStart;
    rectLast = rect;
    ptLast = pt;
    return rect;
}

// ---- Splitters and edges

namespace {

// Splitters and edges are kept between layouts: the one already at `rect` is taken again, else a new one.
template <class T>
T* Reuse(std::vector<std::unique_ptr<T>>& items, const CRect& rect, BOOL& bChanged) {
    for (auto& item : items) {
        if (item->m_rect == rect && !item->m_bInUse) {
            item->m_bInUse = TRUE;
            return item.get();
        }
    }
    items.push_back(std::make_unique<T>());
    items.back()->m_rect = rect;
    items.back()->m_bInUse = TRUE;
    bChanged = TRUE;
    return items.back().get();
}

} // namespace

void SECDockBar::AddSplitter(BOOL bInRow, int nOrientation, const CRect& rect, int nIndex) {
    if (m_bLayoutQuery) {
        return;
    }
    Splitter* s = Reuse(m_splitters, rect, m_bLayoutChanged);
    s->m_bInRow = bInRow;
    s->m_nOrientation = nOrientation;
    s->m_nIndex = nIndex;
}

void SECDockBar::AddClientEdge(int nOrientation, const CRect& rect) {
    if (m_bLayoutQuery) {
        return;
    }
    Reuse(m_edges, rect, m_bLayoutChanged)->m_nOrientation = nOrientation;
}

namespace {

// Fills the strip of `rect` that runs its whole length along `line`, from `across` to `across + thickness`
// across it.
void FillStrip(CDC* pDC, const DockAxes& line, const CRect& rect, int across, int thickness, COLORREF color) {
    const CRect strip = line.Rect(line.Start(rect), across, line.Length(rect), thickness);
    pDC->FillSolidRect(strip.left, strip.top, strip.Width(), strip.Height(), color);
}

} // namespace

void SECDockBar::Splitter::Draw(CDC* pDC) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    const DockAxes line(m_nOrientation == 0); // a level splitter (0) runs along x
    const int nearSide = line.Near(m_rect);
    const int farSide = line.Far(m_rect);
    FillStrip(pDC, line, m_rect, nearSide + 1, line.Thickness(m_rect) - 3, m.clrBtnFace);
    FillStrip(pDC, line, m_rect, nearSide, 1, m.clrBtnHilite);
    FillStrip(pDC, line, m_rect, farSide - 2, 1, m.clrBtnShadow);
    FillStrip(pDC, line, m_rect, farSide - 1, 1, m.clrWindowFrame);
}

void SECDockBar::ClientEdge::Draw(CDC* pDC) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    const DockAxes line(m_nOrientation == 0); // a level edge (0) runs along x
    const int nearSide = line.Near(m_rect);
    FillStrip(pDC, line, m_rect, nearSide, 1, m.clrBtnShadow);
    FillStrip(pDC, line, m_rect, nearSide + 1, 1, m.clrBtnHilite);
}

void SECDockBar::DoPaint(CDC* pDC) {
    for (auto it = m_edges.rbegin(); it != m_edges.rend(); ++it) {
        (*it)->Draw(pDC);
    }
    for (auto it = m_splitters.rbegin(); it != m_splitters.rend(); ++it) {
        (*it)->Draw(pDC);
    }
    if (m_bPainting) {
        for (POSITION pos = m_redrawList.GetHeadPosition(); pos;) {
            auto* pBar = static_cast<CControlBar*>(m_redrawList.GetNext(pos));
            if (pBar->m_hWnd) {
                pBar->RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE);
            }
        }
        m_redrawList.RemoveAll();
        m_bLayoutChanged = FALSE;
    }
    CDockBar::DoPaint(pDC);
}

SECDockBar::Splitter* SECDockBar::SplitterAt(CPoint point) const {
    for (const auto& s : m_splitters) {
        if (s->m_rect.PtInRect(point)) {
            return s.get();
        }
    }
    return nullptr;
}

CRect SECDockBar::ViewArea() const {
    CRect rect;
    CWnd* frame = GetParent();
    if (!frame) {
        return rect;
    }
    frame->RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, CWnd::reposQuery, &rect);
    frame->ClientToScreen(&rect);
    ScreenToClient(&rect);
    return rect;
}

void SECDockBar::GetSplitterLimits(Splitter* s) {
    const DockAxes axes(IsHorzDock());
    if (s->m_bInRow) {
        int before = 0;
        int after = 0;
        const int start = RowStart(s->m_nIndex);
        for (int i = start, end = RowEnd(start); i < end; ++i) {
            CControlBar* p = GetDockedControlBar(i);
            if (p && p->IsVisible()) {
                (i <= s->m_nIndex ? before : after)++;
            }
        }
        CRect client;
        GetClientRect(&client);
        s->m_nMin = axes.Start(client) + kMinBarPerSplitter * before;
        s->m_nMax = axes.End(client) - kMinBarPerSplitter * after;
        return;
    }
    int thickness = 0;
    const int start = RowStart(s->m_nIndex);
    for (int i = start, end = RowEnd(start); i < end; ++i) {
        CControlBar* p = GetDockedControlBar(i);
        if (p && p->IsVisible()) {
            CRect r;
            p->GetWindowRect(&r);
            thickness = std::max(thickness, axes.Thickness(r));
        }
    }
    const CRect view = ViewArea();
    const int lead = axes.Near(s->m_rect);
    const int trail = axes.Far(s->m_rect);
    // What lies between the splitter and the views moves with it (the rows after it and the dock bar's end
    // past its last row): what it takes is not the views' to give.
    if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) {
        CRect client;
        GetClientRect(&client);
        const int later = std::max(static_cast<int>(axes.Far(client)) - trail, 0);
        // The row before the splitter keeps 19 pixels, and so do the views after it.
        s->m_nMin = lead - thickness + kMinRowThickness;
        s->m_nMax =
            std::max(static_cast<int>(axes.Far(view) - kMinRowThickness) - later, trail);
    } else {
        // The rows before it lie between the dock bar's leading edge and the splitter.
        s->m_nMin = std::min(static_cast<int>(axes.Near(view) + kMinRowThickness) + lead, lead);
        s->m_nMax = lead + thickness - kMinRowThickness;
    }
}

void SECDockBar::ApplySplitterMove(Splitter* s, int nDelta) {
    m_bLayoutChanged = TRUE;
    const DockAxes axes(IsHorzDock());
    const int start = RowStart(s->m_nIndex);
    const int end = RowEnd(start);
    for (int i = start; i < end; ++i) {
        if (CControlBar* first = GetDockedControlBar(i)) {
            InvalidateRowToolBars(first);
            break;
        }
    }
    if (!s->m_bInRow) {
        // The row grows toward the views: down from a top dock bar, up into a bottom one.
        const int grow = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) ? nDelta : -nDelta;
        for (int i = start; i < end; ++i) {
            SECControlBar* sec = AsSec(GetDockedControlBar(i));
            if (!sec || !sec->IsVisible()) {
                continue;
            }
            const DWORD mode = BarMode(sec);
            const int thickness = axes.Across(sec->CalcDynamicLayout(-1, mode));
            sec->CalcDynamicLayout(std::max(thickness + grow, kMinRowThickness),
                                   mode | axes.ThicknessMode() | LM_COMMIT);
            AddToRedraw(sec);
        }
        return;
    }
    // Only the sizing bars give and take: a fixed-size bar keeps its length, which the shares leave out.
    std::vector<SECControlBar*> before;
    std::vector<SECControlBar*> after;
    int visible = 0;
    int fixedLength = 0;
    for (int i = start; i < end; ++i) {
        CControlBar* p = GetDockedControlBar(i);
        if (!p || !p->IsVisible()) {
            continue;
        }
        ++visible;
        if (IsFixedSize(p)) {
            fixedLength += OwnLength(p);
        } else if (i <= s->m_nIndex) {
            before.insert(before.begin(), AsSec(p)); // nearest the splitter first
        } else {
            after.push_back(AsSec(p));
        }
    }
    const int rowLength = RowLength() - kSplitterSize * (visible - 1) - fixedLength;
    if (rowLength <= 0 || nDelta == 0 || before.empty() || after.empty()) {
        return;
    }
    // A bar's length changes by `change` as far as it can; what it cannot take passes on.
    auto change = [&](SECControlBar* bar, int amount) {
        const DWORD mode = BarMode(bar) | axes.LengthMode();
        const int current = OwnLength(bar);
        int length = std::max(current + amount, static_cast<int>(kMinBarLength));
        float proportion = static_cast<float>(length) / static_cast<float>(rowLength);
        if (proportion < m_fMinProportion) {
            proportion = m_fMinProportion;
            length = static_cast<int>(m_fMinProportion * static_cast<float>(rowLength));
        }
        bar->CalcDynamicLayout(length, mode | LM_COMMIT);
        bar->m_fProportion = proportion;
        AddToRedraw(bar);
        return length - current;
    };
    std::vector<SECControlBar*>& grows = nDelta < 0 ? after : before;
    std::vector<SECControlBar*>& gives = nDelta < 0 ? before : after;
    const int amount = std::abs(nDelta);
    change(grows.front(), amount);
    int left = amount;
    for (SECControlBar* bar : gives) {
        if (left <= 0) {
            break;
        }
        left += change(bar, -left);
    }
}

int SECDockBar::TrackSplitter(Splitter* s, CPoint point) {
    if (CWnd::GetCapture()) {
        return 0;
    }
    SetCapture();
    // A splitter moves across its line: along x for an upright one (orientation 1), along y for a level one.
    const DockAxes moves(s->m_nOrientation == 1);
    const int lead = moves.Start(s->m_rect);
    const int grab = moves.Along(point) - lead;
    // The tracker: the splitter at `position`, on the screen, 1 pixel thinner on each long side.
    auto tracker = [&](int position) {
        CRect r = s->m_rect;
        r.OffsetRect(moves.Size(position - lead, 0));
        ClientToScreen(&r);
        r.DeflateRect(moves.Size(1, 0));
        return r;
    };
    // It is inverted on the screen (over the bars and views, which the frame's own DC leaves out): drawn
    // once, moved, erased at the end.
    const CSize kTrackerSize(5, 5);
    CRect last;
    bool shown = false;
    auto draw = [&](const CRect* r) {
        CWindowDC dc(nullptr);
        dc.DrawDragRect(r ? r : &last, r ? kTrackerSize : CSize(0, 0), shown ? &last : nullptr, kTrackerSize);
        shown = r != nullptr;
        if (r) {
            last = *r;
        }
    };
    int position = lead;
    CRect first = tracker(position);
    draw(&first);
    int result = 0;
    bool done = false;
    while (!done && CWnd::GetCapture() == this) {
        MSG msg{};
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::MapWindowPoints(msg.hwnd, m_hWnd, &pt, 1);
            int wanted = std::clamp(moves.Along(pt) - grab, s->m_nMin,
                                    std::max(s->m_nMin, s->m_nMax - kSplitterSize));
            if (wanted != position) {
                position = wanted;
                CRect r = tracker(position);
                draw(&r);
            }
            if (msg.message == WM_LBUTTONUP) {
                result = position - lead;
                done = true;
            }
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                done = true;
            }
            break;
        case WM_RBUTTONDOWN:
            done = true;
            break;
        default:
            ::DispatchMessageW(&msg);
            break;
        }
    }
    draw(nullptr);
    if (CWnd::GetCapture() == this) {
        ::ReleaseCapture();
    }
    return result;
}

void SECDockBar::OnSplitterButtonDown(Splitter* s, CPoint point) {
    GetSplitterLimits(s);
    int delta = TrackSplitter(s, point);
    if (delta != 0) {
        ApplySplitterMove(s, delta);
        // Idle time lays out the main window only: a floating frame takes its bars' new lengths now.
        if (CFrameWnd* frame = GetDockingFrame(); frame && m_bFloating) {
            frame->RecalcLayout();
        } else if (frame) {
            frame->DelayRecalcLayout();
        }
    }
}

// ---- Messages

BOOL SECDockBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_SYSKEYDOWN) {
        if (CFrameWnd* frame = GetDockingFrame()) {
            frame->PostMessageW(WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(pMsg->wParam));
        }
    }
    return CDockBar::PreTranslateMessage(pMsg);
}

void SECDockBar::OnDestroy() {
    m_splitters.clear();
    m_edges.clear();
    m_redrawList.RemoveAll();
    CDockBar::OnDestroy();
}

BOOL SECDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        return TRUE; // the mouse move sets it
    }
    return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

void SECDockBar::OnMouseMove(UINT nFlags, CPoint point) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    HCURSOR cursor = m.hcurArrow;
    if (Splitter* s = SplitterAt(point)) {
        cursor = s->m_nOrientation == 1
                     ? (m.hcurDockSizeH ? m.hcurDockSizeH : ::LoadCursorW(nullptr, IDC_SIZEWE))
                     : (m.hcurDockSizeV ? m.hcurDockSizeV : ::LoadCursorW(nullptr, IDC_SIZENS));
    }
    if (cursor) {
        ::SetCursor(cursor);
    }
    CDockBar::OnMouseMove(nFlags, point);
}

void SECDockBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if (Splitter* s = SplitterAt(point)) {
        OnSplitterButtonDown(s, point);
        return;
    }
    CDockBar::OnLButtonDown(nFlags, point);
}
