#include "toolkit/bars/SECDockContext.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECDockBar.h"
#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECFrameWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/toolbars/SECCustomToolBar.h"

#include <algorithm>
#include <cstdlib>

namespace {

SECControlBar* AsSecBar(CControlBar* pBar) {
    return dynamic_cast<SECControlBar*>(pBar);
}

// The floating shape of a docked size: the mini frame's caption and borders around it. A floating dockable
// frame wears them itself, inside the bar: its mini frame has none, and lies where the bar does.
CRect WithFloatingBorders(CControlBar* pBar, CRect rect) {
    if (!SECHostsFloatingDockableFrame(pBar)) {
        ::AdjustWindowRectEx(&rect, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
    }
    return rect;
}

// Moves `r` so that `pt` lies inside it, one border inside the far edges.
void KeepInside(CRect& r, CPoint pt, int cx, int cy) {
    int dx = pt.x < r.left ? pt.x - r.left : (pt.x >= r.right ? pt.x + cx - r.right : 0);
    int dy = pt.y < r.top ? pt.y - r.top : (pt.y >= r.bottom ? pt.y + cy - r.bottom : 0);
    r.OffsetRect(dx, dy);
}

// Keeps a docked bar's share of its whole row for its return there: bars hidden or floating from the row
// meanwhile may be back by then.
void SaveRowShare(SECControlBar* sec) {
    auto* dock = dynamic_cast<SECDockBar*>(sec->m_pDockBar);
    sec->m_fSavedProportion = dock && !dock->m_bFloating ? dock->RowShare(sec) : sec->m_fProportion;
}

// Holds an MDI frame's layout back while a bar moves into or out of floating inside it (a null frame: none
// held), as it was before once done.
class MDITransition {
public:
    explicit MDITransition(SECMDIFrameWnd* frame)
        : m_frame(frame), m_was(frame ? frame->m_bInMDITransition : FALSE) {
        if (m_frame) {
            m_frame->m_bInMDITransition = TRUE;
        }
    }
    ~MDITransition() {
        if (m_frame) {
            m_frame->m_bInMDITransition = m_was;
        }
    }
    MDITransition(const MDITransition&) = delete;
    MDITransition& operator=(const MDITransition&) = delete;

private:
    SECMDIFrameWnd* m_frame;
    BOOL m_was;
};

} // namespace

SECDockContext::SECDockContext(CControlBar* pBar) : CDockContext(pBar) {
    m_sizeMinFloat = CSize(::GetSystemMetrics(SM_CXMENUSIZE) +
                               2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER)),
                           ::GetSystemMetrics(SM_CYSMCAPTION) +
                               2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER)));
    m_sizeMaxFloat = CSize(::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN));
}

SECDockContext::~SECDockContext() {
    if (CDockBar* pDockBar = m_pBar->m_pDockBar) {
        if (auto* sec = dynamic_cast<SECDockBar*>(pDockBar)) {
            // Out of the array for good: no placeholder for a bar that is going away.
            int nPos = sec->FindBar(m_pBar);
            if (nPos > 0) {
                sec->m_arrBars.RemoveAt(nPos);
            }
        } else {
            pDockBar->RemoveControlBar(m_pBar);
        }
        m_pBar->m_pDockBar = nullptr;
    }
}

void SECDockContext::SendStatusText(UINT nID) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->m_hWnd) {
        return;
    }
    if (nID == IDS_SEC_PREVENT_DOCKING) {
        CString text;
        text.LoadString(nID);
        main->SendMessageW(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    } else {
        main->SendMessageW(WM_SETMESSAGESTRING, nID, 0);
    }
}

void SECDockContext::InitDragRects(CPoint pt) {
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    const DWORD style = m_pBar->m_dwStyle;
    const bool horz = (style & CBRS_ORIENT_HORZ) != 0;
    if (style & CBRS_SIZE_DYNAMIC) {
        m_rectDragHorz = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_VERTDOCK));
        m_rectFrameDragHorz = WithFloatingBorders(
            m_pBar, CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH)));
        m_rectFrameDragVert = m_rectFrameDragHorz;
    } else if (style & CBRS_SIZE_FIXED) {
        m_rectDragHorz = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK));
        m_rectDragVert = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK));
        m_rectFrameDragHorz = WithFloatingBorders(m_pBar, m_rectDragHorz);
        m_rectFrameDragVert = WithFloatingBorders(m_pBar, m_rectDragVert);
    } else {
        CSize other = horz ? m_pBar->CalcDynamicLayout(-1, LM_VERTDOCK)
                           : m_pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
        if (horz) {
            m_rectDragHorz = rect;
            m_rectDragVert = CRect(CPoint(pt.x - rect.Height() / 2, rect.top), other);
        } else {
            m_rectDragVert = rect;
            m_rectDragHorz = CRect(CPoint(rect.left, pt.y - rect.Width() / 2), other);
        }
        m_rectFrameDragHorz = WithFloatingBorders(m_pBar, m_rectDragHorz);
        m_rectFrameDragVert = WithFloatingBorders(m_pBar, m_rectDragVert);
    }
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    m_rectFrameDragHorz.DeflateRect(m.cxBorder, m.cyBorder);
    m_rectFrameDragVert.DeflateRect(m.cxBorder, m.cyBorder);
    for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert}) {
        KeepInside(*r, pt, m.cxBorder, m.cyBorder);
    }
}

void SECDockContext::StartDrag(CPoint pt) {
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite) {
        return;
    }
    m_nLastFeedbackRow = -1;
    m_pLastFeedbackDock = nullptr;
    m_ptDragStart = pt;
    m_bDragging = TRUE;
    SendStatusText(IDS_SEC_PREVENT_DOCKING);
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle;
    m_bFlip = FALSE;
    // Ctrl already held when the drag starts keeps the bar from docking as well as Ctrl pressed during it: a
    // held modifier key sends no repeats, so the loop would never see it and the bar would dock while the
    // status line tells the user that Ctrl prevents it.
    m_bForceFrame = ::GetKeyState(VK_CONTROL) < 0;
    m_rectLast.SetRectEmpty();
    m_rectLastFeedback.SetRectEmpty();
    m_ptLast = pt;
    InitDragRects(pt);
    m_dwOverDockStyle = CanDock();
    Move(pt);
    Track();
}

BOOL SECDockContext::WillDock() const {
    if (!m_dwOverDockStyle) {
        return FALSE;
    }
    const int moved = std::abs(m_ptLast.x - m_ptDragStart.x) + std::abs(m_ptLast.y - m_ptDragStart.y);
    return !m_pBar->IsFloating() || moved > kDockThreshold;
}

DWORD SECDockContext::CanDock(CDockBar** ppDockBar) {
    if (!m_pDockSite) {
        return 0;
    }
    const DWORD horzBits = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
    const DWORD vertBits = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
    bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (m_bFlip) {
        horz = !horz;
    }
    DWORD answer = 0;
    if (horz && (m_dwDockStyle & horzBits)) {
        answer = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~vertBits, ppDockBar);
    } else if (m_dwDockStyle & vertBits) {
        CDockBar* pDockBar = nullptr;
        answer = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~horzBits, &pDockBar);
        CRect window;
        if (answer && pDockBar) {
            pDockBar->GetWindowRect(&window);
            if (!window.PtInRect(m_ptLast)) {
                answer = 0;
            } else if (ppDockBar) {
                *ppDockBar = pDockBar;
            }
        }
    }
    if (m_bFlip || answer) {
        return answer;
    }
    // Not where it is oriented now: the other orientation docks when both shapes agree.
    for (DWORD bits : {horzBits, vertBits}) {
        if (!(m_dwDockStyle & bits)) {
            continue;
        }
        const DWORD other = bits == horzBits ? vertBits : horzBits;
        CDockBar* first = nullptr;
        CDockBar* second = nullptr;
        DWORD a = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~other, &first);
        DWORD b = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~other, &second);
        if (a && a == b) {
            if (ppDockBar) {
                *ppDockBar = first;
            }
            return a;
        }
        if (bits == vertBits) {
            return 0;
        }
    }
    return 0;
}

void SECDockContext::Move(CPoint pt) {
    if (m_bResizing) {
        Stretch(pt);
        return;
    }
    CPoint offset = pt - m_ptLast;
    m_rectDragHorz.OffsetRect(offset);
    m_rectDragVert.OffsetRect(offset);
    m_rectFrameDragHorz.OffsetRect(offset);
    m_rectFrameDragVert.OffsetRect(offset);
    m_ptLast = pt;
    m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
    DrawFocusRect(FALSE);
}

void SECDockContext::DrawFocusRect(BOOL bRemoveRect) {
    if (!m_pDockSite || !m_pDockSite->m_hWnd) {
        return;
    }
    CSize size(1, 1);
    CRect rect;
    const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    if (WillDock()) {
        const bool vert = (m_dwOverDockStyle & CBRS_ORIENT_VERT) != 0;
        rect = vert ? m_rectDragVert : m_rectDragHorz;
        CDockBar* pDockBar = nullptr;
        CanDock(&pDockBar);
        // The row remembered is one of another dock bar's once the mouse has left it for this one.
        if (pDockBar != m_pLastFeedbackDock) {
            m_nLastFeedbackRow = -1;
            m_pLastFeedbackDock = pDockBar;
        }
        if (auto* sec = dynamic_cast<SECDockBar*>(pDockBar)) {
            rect = sec->GetFeedbackRect(m_pBar, rect, m_ptLast, m_nLastFeedbackRow, m_rectLastFeedback,
                                        m_ptLastFeedback);
        }
    } else {
        m_nLastFeedbackRow = -1;
        size = CSize(std::max(::GetSystemMetrics(SM_CXFRAME) - 1, 1),
                     std::max(::GetSystemMetrics(SM_CYFRAME) - 1, 1));
        rect =
            (m_bResizing || horz != static_cast<bool>(m_bFlip)) ? m_rectFrameDragHorz : m_rectFrameDragVert;
    }
    // The outline kept is the docked place itself: the next step moves it on from there.
    m_rectLastFeedback = rect;
    if (WillDock() && SECGetToolkitMetrics().bIsNewShell) {
        rect.DeflateRect(1, 1);
    }
    if (bRemoveRect) {
        size = CSize(0, 0);
    }
    // Inverted on the screen, over every window and beside them: a docking place in white, a floating frame's
    // outline in halftone.
    CWindowDC dc(nullptr);
    CBrush white(RGB(255, 255, 255));
    CBrush halftone;
    CDC::CreateHalftoneBrush(halftone);
    CBrush* lastBrush = m_bDitherLast ? &halftone : &white;
    if (bRemoveRect) {
        if (!m_rectLast.IsRectEmpty()) {
            dc.DrawDragRect(&m_rectLast, size, &m_rectLast, m_sizeLast, lastBrush, lastBrush);
        }
        m_rectLast.SetRectEmpty();
        return;
    }
    const BOOL dither = !WillDock();
    dc.DrawDragRect(&rect, size, m_rectLast.IsRectEmpty() ? nullptr : &m_rectLast, m_sizeLast,
                    dither ? &halftone : &white, lastBrush);
    m_rectLast = rect;
    m_sizeLast = size;
    m_bDitherLast = dither;
}

void SECDockContext::CancelLoop() {
    DrawFocusRect(TRUE);
    if (CWnd::GetCapture() == m_pBar) {
        ::ReleaseCapture();
    }
    SendStatusText(AFX_IDS_IDLEMESSAGE);
}

void SECDockContext::FloatBar(CPoint pt, DWORD dwStyle) {
    if (auto* frame = dynamic_cast<SECFrameWnd*>(m_pDockSite)) {
        frame->FloatControlBarEx(m_pBar, pt.x, pt.y, dwStyle);
    } else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(m_pDockSite)) {
        mdi->FloatControlBarEx(m_pBar, pt.x, pt.y, dwStyle);
    } else {
        m_pDockSite->FloatControlBar(m_pBar, pt, dwStyle);
    }
}

void SECDockContext::EndDrag() {
    if (m_bResizing) {
        EndResize();
        return;
    }
    CancelLoop();
    CDockBar* pDockBar = nullptr;
    if (WillDock() && (CanDock(&pDockBar), pDockBar)) {
        CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
        auto* sec = dynamic_cast<SECDockBar*>(pDockBar);
        const UINT id = static_cast<UINT>(pDockBar->GetDlgCtrlID());
        if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
            m_uMRUDockID = id;
            m_rectMRUDockPos = rect;
            pDockBar->ScreenToClient(&m_rectMRUDockPos);
        }
        if (sec && m_pBar->IsFloating()) {
            sec->m_pPriorityBar = m_pBar;
        }
        m_pDockSite->DockControlBar(m_pBar, pDockBar, &rect);
        m_pDockSite->RecalcLayout(TRUE);
    } else {
        const bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
        CPoint pt;
        if ((m_dwStyle & CBRS_SIZE_DYNAMIC) || horz != static_cast<bool>(m_bFlip)) {
            m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
            pt = m_rectFrameDragHorz.TopLeft();
        } else {
            m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
            pt = m_rectFrameDragVert.TopLeft();
        }
        // A floating frame's outline lies a border inside it; a toolbar floats on its outline.
        if (!dynamic_cast<SECCustomToolBar*>(m_pBar)) {
            const ToolkitMetrics& m = SECGetToolkitMetrics();
            pt.Offset(-m.cxBorder, -m.cyBorder);
        }
        m_ptMRUFloatPos = pt;
        // Its share of the row it leaves, for its return there (as a double-click keeps it).
        SECControlBar* sec = AsSecBar(m_pBar);
        if (sec && !m_pBar->IsFloating()) {
            SaveRowShare(sec);
        }
        FloatBar(pt, m_dwMRUFloatStyle);
    }
    m_bDragging = FALSE;
}

BOOL SECDockContext::StartResize(int nHitTest, CPoint pt) {
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite || nHitTest < HTLEFT || nHitTest > HTBOTTOMRIGHT || CWnd::GetCapture()) {
        return FALSE;
    }
    m_bResizing = TRUE;
    m_dwDockStyle = m_pBar->m_dwDockStyle;
    m_dwStyle = m_pBar->m_dwStyle;
    m_bFlip = FALSE;
    m_bForceFrame = FALSE;
    m_dwOverDockStyle = 0;
    m_rectLast.SetRectEmpty();
    m_ptLast = pt;
    m_nHitTest = nHitTest;
    CRect rect;
    m_pBar->GetWindowRect(&rect);
    if (m_pBar->m_pDockBar && m_pBar->m_pDockBar->m_bFloating) {
        // The outline starts at the floating frame's client origin, not at the bar's window. A toolbar's
        // window starts before that origin, two pixels when plain and one when flat, and the frame is put
        // where a plain toolbar's would go: started from the window (and put on the outline at the end), a
        // flat toolbar's frame moved a pixel down and right at every resize. This start and EndResize's step
        // back for toolbars go together: either alone moves every toolbar's frame at every resize.
        CPoint origin(0, 0);
        m_pBar->m_pDockBar->ClientToScreen(&origin);
        rect.MoveToXY(origin);
    }
    m_rectDragHorz = CRect(rect.TopLeft(), m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH));
    m_rectDragVert = m_rectDragHorz;
    m_rectStretch = m_rectDragHorz;
    PlaceResizeFrame();
    // Each step commits the bar's size; a cancelled resize puts it back.
    const CSize before = m_pBar->CalcDynamicLayout(-1, LM_HORZ);
    Stretch(pt);
    const BOOL done = Track();
    if (!done) {
        m_pBar->CalcDynamicLayout(before.cx, LM_HORZ | LM_COMMIT);
        m_pBar->CalcDynamicLayout(before.cy, LM_LENGTHY | LM_HORZ | LM_COMMIT);
    }
    m_bResizing = FALSE;
    return done;
}

void SECDockContext::PlaceResizeFrame() {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    m_rectFrameDragHorz = WithFloatingBorders(m_pBar, m_rectDragHorz);
    m_rectFrameDragHorz.DeflateRect(m.cxBorder, m.cyBorder);
    m_rectFrameDragVert = m_rectFrameDragHorz;
}

void SECDockContext::Stretch(CPoint pt) {
    const CPoint d = pt - m_ptLast;
    const int hit = m_nHitTest;
    const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
    const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
    const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
    const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
    SECControlBar* sec = AsSecBar(m_pBar);
    const bool sizing = sec && !(sec->m_dwExStyle & CBRS_EX_FIXEDSIZE);
    // A toolbar wraps to the length the mouse gives it, which stays apart from the shape it took: grown from
    // that shape, each step would lose what did not make a row, and a step of nothing would shrink it.
    CRect& r = m_rectStretch;
    CPoint kept = pt;
    if (left || right) {
        CRect next = r;
        (left ? next.left : next.right) += d.x;
        // Other bars take the width they are given (a toolbar wraps to it); only one edge at a time.
        const bool fits =
            sizing ? next.Width() >= m_sizeMinFloat.cx && next.Width() <= m_sizeMaxFloat.cx : !top && !bottom;
        if (fits) {
            r = next;
            m_pBar->CalcDynamicLayout(std::max(static_cast<int>(r.Width()), 0), LM_HORZ | LM_COMMIT);
        } else {
            kept.x = m_ptLast.x;
        }
    }
    if (top || bottom) {
        CRect next = r;
        (top ? next.top : next.bottom) += d.y;
        const bool fits = sizing ? next.Height() >= m_sizeMinFloat.cy && next.Height() <= m_sizeMaxFloat.cy
                                 : !left && !right;
        if (fits) {
            r = next;
            m_pBar->CalcDynamicLayout(std::max(static_cast<int>(r.Height()), 0),
                                      LM_LENGTHY | LM_HORZ | LM_COMMIT);
        } else {
            kept.y = m_ptLast.y;
        }
    }
    // The size the bar took, held at the edge opposite the one dragged.
    const CSize size = m_pBar->CalcDynamicLayout(-1, LM_HORZ);
    CRect taken = r;
    if (left) {
        taken.left = taken.right - size.cx;
    } else {
        taken.right = taken.left + size.cx;
    }
    if (top) {
        taken.top = taken.bottom - size.cy;
    } else {
        taken.bottom = taken.top + size.cy;
    }
    if (sizing) {
        r = taken;
    }
    m_rectDragHorz = taken;
    m_rectDragVert = taken;
    PlaceResizeFrame();
    m_ptLast = kept;
    DrawFocusRect(FALSE);
}

void SECDockContext::EndResize() {
    CancelLoop();
    SECControlBar* sec = AsSecBar(m_pBar);
    const bool sizing = sec && !(sec->m_dwExStyle & CBRS_EX_FIXEDSIZE);
    // A toolbar has its shape from the last step: laid out again by the outline's width, which is its own
    // less the floating frame's edge, it would wrap once more.
    if (sizing) {
        m_pBar->CalcDynamicLayout(m_rectDragHorz.Width(), LM_HORZ | LM_COMMIT);
        m_pBar->CalcDynamicLayout(m_rectDragHorz.Height(), LM_LENGTHY | LM_HORZ | LM_COMMIT);
    }
    // Every frame steps back a border from its outline, a toolbar's too, because StartResize starts every
    // outline at the client origin: put on the outline itself, a toolbar's frame, plain or flat, moved a
    // border (two pixels) down and right at every resize; from its own window with this step back, up and
    // left by its offset (two pixels plain, one flat).
    CPoint pt = m_rectFrameDragHorz.TopLeft();
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    pt.Offset(-m.cxBorder, -m.cyBorder);
    FloatBar(pt, (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC);
    // A bar alone in its frame keeps that frame, which now takes the bar's new size.
    if (CFrameWnd* frame = m_pBar->GetParentFrame(); frame && frame != m_pDockSite) {
        frame->RecalcLayout();
    }
    m_bResizing = FALSE;
}

void SECDockContext::ReDockAtMRU() {
    SECControlBar* sec = AsSecBar(m_pBar);
    if (sec) {
        sec->m_fProportion = sec->m_fSavedProportion;
    }
    {
        // Out of the main window, the frame lays itself out once the bar is back in its row.
        const MDITransition transition(
            sec && sec->IsMDIFloating() ? dynamic_cast<SECMDIFrameWnd*>(m_pDockSite) : nullptr);
        CDockBar* pDockBar =
            m_uMRUDockID ? dynamic_cast<CDockBar*>(m_pDockSite->GetControlBar(m_uMRUDockID)) : nullptr;
        CRect rect = m_rectMRUDockPos;
        if (pDockBar) {
            pDockBar->ClientToScreen(&rect);
        }
        if (m_pBar->m_dwStyle & CBRS_SIZE_FIXED) {
            rect.right += 1;
        }
        LPCRECT lpRect = rect.IsRectEmpty() ? nullptr : &rect;
        if (auto* secDock = dynamic_cast<SECDockBar*>(pDockBar)) {
            secDock->ReDockBarAt(m_pBar, lpRect);
        } else {
            m_pDockSite->ReDockControlBar(m_pBar, pDockBar, lpRect);
        }
    }
    m_pDockSite->RecalcLayout(TRUE);
}

DWORD SECDockContext::MRUFloatStyle() const {
    return m_dwMRUFloatStyle ? m_dwMRUFloatStyle
                             : (CBRS_ALIGN_TOP | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI));
}

void SECDockContext::ToggleDocking() {
    m_pDockSite = m_pBar->m_pDockSite;
    if (!m_pDockSite) {
        return;
    }
    if (m_pBar->IsFloating()) {
        if (m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY) {
            ReDockAtMRU();
        }
        return;
    }
    if (SECControlBar* sec = AsSecBar(m_pBar)) {
        SaveRowShare(sec);
    }
    CPoint pt = m_ptMRUFloatPos;
    if (pt.x < 0 || pt.y < 0 || (pt.x == 0 && pt.y == 0)) {
        // Never floated where it could be seen: next to where it is docked.
        CRect rect = m_rectMRUDockPos;
        if (CWnd* parent = m_pBar->GetParent()) {
            parent->ClientToScreen(&rect);
        }
        pt = rect.TopLeft();
    }
    FloatBar(pt, MRUFloatStyle());
}

void SECDockContext::ToggleMDIFloating() {
    m_pDockSite = m_pBar->m_pDockSite;
    auto* frame = dynamic_cast<SECMDIFrameWnd*>(m_pDockSite);
    auto* sec = AsSecBar(m_pBar);
    if (!frame || !sec) {
        return; // only a toolkit bar of a toolkit MDI frame floats inside the main window
    }
    const MDITransition transition(frame);
    if (!sec->IsMDIFloating()) {
        m_bWasFloating = m_pBar->IsFloating();
        // A floating bar keeps the share of the row it left, for a double-click that docks it from there.
        if (!m_bWasFloating) {
            SaveRowShare(sec);
        }
        // A bar that never floated takes the next cascade place.
        const CPoint pt = m_ptMRUFloatPos == CPoint(0, 0) ? CPoint(-1, -1) : m_ptMRUFloatPos;
        frame->FloatControlBarInMDIChild(m_pBar, pt.x, pt.y, MRUFloatStyle());
    } else if (m_bWasFloating) {
        sec->m_fProportion = sec->m_fSavedProportion;
        FloatBar(m_ptMRUFloatPos, MRUFloatStyle());
    } else if (m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY) {
        ReDockAtMRU();
    }
}
