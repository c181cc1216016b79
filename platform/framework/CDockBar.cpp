/*
 * Holds control bars in rows along one side of a frame, or inside a floating frame, and lays them
 * out. The shared state is m_arrBars, a flat list in which a null ends a row and other entries are
 * bars or placeholders that keep the id of an absent bar. DockControlBar asks Insert for an index,
 * puts the bar in and has Normalize repair the row ends. CalcFixedLayout later walks the same
 * list, moves the bars and answers the space they take, unless OnSizeParent has marked the pass as
 * a mere measurement.
 */
#include "platform/framework/CDockBar.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/CFrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
END_MESSAGE_MAP()

namespace {

// One null at the start, one null after every row, never two in a row.
void Normalize(CPtrArray& bars) {
    // With bars A and B, the list A, null, null, B becomes null, A, null, B, null. An empty list
    // becomes a single null, so the last check below has an entry to look at.
    if (bars.GetSize() == 0 || bars[0] != nullptr) {
        bars.InsertAt(0, static_cast<void*>(nullptr));
    }
    for (INT_PTR i = 1; i < bars.GetSize();) {
        // After a removal the next entry slides into place i, so i stays where it is.
        if (bars[i] == nullptr && bars[i - 1] == nullptr) {
            bars.RemoveAt(i);
        } else {
            ++i;
        }
    }
    if (bars[bars.GetSize() - 1] != nullptr) {
        bars.Add(nullptr);
    }
}

} // namespace

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
    // The list starts as the single null that Normalize would make of an empty one; Insert relies
    // on this leading entry.
    m_arrBars.Add(nullptr);
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar() = default;

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    // A dock bar draws no borders of its own: the bars it holds have theirs.
    dwStyle &= ~static_cast<DWORD>(CBRS_BORDER_ANY | CBRS_BORDER_3D);
    return CreateBar(0, nullptr, dwStyle | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                     pParentWnd, nID);
}

// Windows sends WM_DESTROY to a parent before its children, so the docked bars still exist here
// and can be detached. A bar that already belongs to another dock bar keeps its pointer.
void CDockBar::OnDestroy() {
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (CControlBar* pBar = GetDockedControlBar(static_cast<int>(i)); pBar && pBar->m_pDockBar == this) {
            pBar->m_pDockBar = nullptr;
        }
    }
    // The bars go with this window (and may delete themselves): none is reached through it any more.
    m_arrBars.RemoveAll();
    // Back to the empty form, so that later calls still find the leading null.
    m_arrBars.Add(nullptr);
    CControlBar::OnDestroy();
}

// Null stands for three cases: a position out of range, a row end and a placeholder. Code that
// must tell the last two apart looks at m_arrBars itself.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const {
    if (nPos < 0 || nPos >= m_arrBars.GetSize()) {
        return nullptr;
    }
    void* p = m_arrBars[nPos];
    return IsPlaceholder(p) ? nullptr : static_cast<CControlBar*>(p);
}

// Compares raw entries, so pBar must not be null, or a row end would match. nPosExclude skips one
// position, which finds a second entry of the same bar; -1 skips none.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const {
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        if (i != nPosExclude && m_arrBars[i] == pBar) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Hidden bars count too, placeholders and row ends do not.
int CDockBar::GetDockedCount() const {
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        n += GetDockedControlBar(static_cast<int>(i)) ? 1 : 0;
    }
    return n;
}

int CDockBar::GetDockedVisibleCount() const {
    int n = 0;
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
        CControlBar* pBar = GetDockedControlBar(static_cast<int>(i));
        n += pBar && pBar->IsVisible() ? 1 : 0;
    }
    return n;
}

// Writes the rows as a flat list of ids with 0 for a row end: null, bar 100, null, bar 101, null
// gives 100, 0, 101, 0. The leading null is skipped, and a 0 is never written first or twice in a
// row.
void CDockBar::GetBarIDs(CUIntArray& ids) const {
    ids.RemoveAll();
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
        if (CControlBar* pBar = GetDockedControlBar(static_cast<int>(i))) {
            ids.Add(static_cast<UINT>(pBar->GetDlgCtrlID()));
        } else if (IsPlaceholder(m_arrBars[i])) {
            // The entry of a placeholder is the id itself in pointer form; the added
            // kPlaceholderID sets it apart from the id of a bar that is present.
            ids.Add(static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_arrBars[i])) + kPlaceholderID);
        } else if (m_arrBars[i] == nullptr && ids.GetSize() > 0 && ids[ids.GetSize() - 1] != 0) {
            ids.Add(0);
        }
    }
}

// Answers the index at which a dropped bar belongs. The middle of the drop chooses the row, its
// left or top edge the place within it. With one row 26 high holding a bar at 0, a drop at left
// 120 with its middle at 10 passes the bar, meets the row end with 10 < 26 and goes in at index 2.
// A drop past all rows lands behind the last null and so starts a new row.
int CDockBar::Insert(CControlBar*, CRect rect, CPoint ptMid) {
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
    int nPosInsAfter = 0;
    int nWidth = 0;
    int nTotal = 0;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (m_arrBars[nPos] == nullptr) {
            // The end of a row: a drop above its far edge goes into it.
            nTotal += nWidth;
            nWidth = 0;
            if ((bHorz ? ptMid.y : ptMid.x) < nTotal) {
                // The drop lies before the first row. The extra null closes a new row, and the bar
                // goes in between it and the leading null.
                if (nPos == 0) {
                    m_arrBars.InsertAt(nPosInsAfter + 1, static_cast<void*>(nullptr));
                }
                return nPosInsAfter + 1;
            }
            // From here on the place is the start of the next row, until a bar of that row lies
            // before the drop.
            nPosInsAfter = nPos;
        } else if (pBar && pBar->IsVisible()) {
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            // A row is as thick as its thickest visible bar; hidden bars affect neither the row's
            // size nor the order.
            nWidth = std::max(nWidth, bHorz ? rectBar.Height() : rectBar.Width());
            if (bHorz ? rect.left > rectBar.left : rect.top > rectBar.top) {
                nPosInsAfter = nPos;
            }
        }
    }
    return nPosInsAfter + 1;
}

// Docks the bar at lpRect, given in screen coordinates, or without one in a new row at the end. A
// bar that is already here and is not being moved is left alone.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (!lpRect || ::EqualRect(&rectBar, lpRect))) {
        return;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    if (pOld == this) {
        // Moving within this dock bar: out of the old place first.
        if (int k = FindBar(pBar); k >= 0) {
            m_arrBars.RemoveAt(k);
            Normalize(m_arrBars);
        }
    }
    int nPos = -1;
    if (lpRect) {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        nPos = Insert(pBar, rect, ptMid);
        if (pBar->GetParent() != this) {
            pBar->SetParent(this);
        }
        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (pBar->GetParent() != this) {
        pBar->SetParent(this);
    }
    // Leave the old dock bar after the bar has left its window, which may go with its last bar.
    if (pOld && pOld != this) {
        pOld->RemoveControlBar(pBar);
    }
    // Set after RemoveControlBar, which clears this pointer on a bar it lets go.
    pBar->m_pDockBar = this;
    // The bar takes over the side this dock bar lies on. Borders are drawn when docked and left
    // off when floating.
    DWORD style = (pBar->m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | (m_dwStyle & CBRS_ALIGN_ANY);
    style = m_bFloating ? (style | CBRS_FLOATING) : (style & ~static_cast<DWORD>(CBRS_FLOATING));
    if (m_bFloating) {
        style &= ~static_cast<DWORD>(CBRS_BORDER_ANY);
    } else {
        style |= CBRS_BORDER_ANY;
    }
    pBar->SetBarStyle(style);
    if (nPos < 0) {
        // Makes sure a null closes the last row, so that the bar added next begins a row of its
        // own.
        Normalize(m_arrBars);
        m_arrBars.Add(pBar);
        m_arrBars.Add(nullptr);
    } else {
        m_arrBars.InsertAt(nPos, pBar);
    }
    // Closes the row when the bar went in behind the last null, and drops any doubled null.
    Normalize(m_arrBars);
    // Remembers the side for a later return from floating, which is why a floating dock bar does
    // not store its id.
    if (pBar->m_pDockContext && !m_bFloating) {
        pBar->m_pDockContext->m_uMRUDockID = static_cast<UINT>(GetDlgCtrlID());
    }
}

// With nPosExclude set, a duplicate entry is dropped while the bar stays docked at the excluded
// position, so neither its pointer nor the floating frame is touched.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude) {
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos < 0) {
        return FALSE;
    }
    m_arrBars.RemoveAt(nPos);
    Normalize(m_arrBars);
    if (pBar->m_pDockBar == this && nPosExclude < 0) {
        pBar->m_pDockBar = nullptr;
    }
    // A floating frame goes with its last bar.
    if (m_bFloating && nPosExclude < 0 && m_hWnd) {
        CWnd* frame = GetParent();
        // Placeholders do not count as bars, so they do not keep the frame alive. Destroying the
        // frame takes this child window with it, and no member is used after that.
        if (GetDockedCount() == 0) {
            frame->DestroyWindow();
        } else if (GetDockedVisibleCount() == 0) {
            frame->ShowWindow(SW_HIDE);
        }
    }
    return TRUE;
}

CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    // The limit is the parent's client area; a floating dock bar, or one without a window yet, is
    // practically unlimited.
    CSize sizeMax(32767, 32767);
    if (!m_bFloating && m_hWnd) {
        if (CWnd* parent = GetParent()) {
            CRect client;
            parent->GetClientRect(&client);
            sizeMax = client.Size();
        }
    }
    CPoint pt(0, 0);
    int nWidth = 0;
    BOOL bWrapped = FALSE;
    for (int nPos = 0; nPos < m_arrBars.GetSize(); ++nPos) {
        CControlBar* pBar = GetDockedControlBar(nPos);
        void* pVoid = m_arrBars[nPos];
        // Left pending during a measurement, which must not change what is on screen.
        if (pBar && !m_bLayoutQuery && (pBar->m_nStateFlags & (delayHide | delayShow))) {
            // A show or hide put off to this layout happens now.
            bool show = (pBar->m_nStateFlags & delayShow) != 0;
            pBar->m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
            pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                                   (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        }
        if (pBar && pBar->IsVisible()) {
            DWORD mode = bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
            if (m_bFloating) {
                mode = LM_HORZ | LM_MRUWIDTH;
                // A floating bar with dynamic size keeps its most recently used width; another one
                // is laid out by its own orientation.
                if (!(pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
                    mode = (pBar->m_dwStyle & CBRS_ORIENT_HORZ) ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK;
                }
            }
            CSize sizeBar = pBar->CalcDynamicLayout(-1, mode);
            CRect rect(pt, sizeBar);
            CRect rectBar;
            pBar->GetWindowRect(&rectBar);
            ScreenToClient(&rectBar);
            if (bHorz) {
                // A bar keeps the place it was put at, but stays on the frame.
                if (rectBar.left > rect.left && !m_bFloating) {
                    rect.OffsetRect(rectBar.left - rect.left, 0);
                }
                if (rect.right > sizeMax.cx && !m_bFloating) {
                    // Pulls the bar back from the right edge, but not over the bar before it. At a
                    // limit of 300, a bar 200 wide placed at 150 moves to max(300 - 200, pt.x),
                    // which is 100 when pt.x is 0.
                    rect.OffsetRect(std::max(sizeMax.cx - rect.Width(), static_cast<LONG>(pt.x)) - rect.left,
                                    0);
                }
                // Second visit to a bar that was just wrapped: it starts its new row at the left
                // edge.
                if (bWrapped) {
                    bWrapped = FALSE;
                    rect.OffsetRect(-rect.left, 0);
                } else if (rect.left >= sizeMax.cx && nPos > 0 && m_arrBars[nPos - 1] != nullptr) {
                    // Nothing of it would show: it starts a row of its own.
                    m_arrBars.InsertAt(nPos, static_cast<void*>(nullptr));
                    // This pass now stands for the inserted null, so the code below ends the row.
                    // The insertion moved the bar up by one, and the next pass meets it again with
                    // bWrapped set.
                    pBar = nullptr;
                    pVoid = nullptr;
                    bWrapped = TRUE;
                }
                if (!bWrapped) {
                    // Bars already in place are not moved, which spares them needless repainting.
                    if (!::EqualRect(&rect, &rectBar) && !m_bLayoutQuery) {
                        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                           SWP_NOZORDER | SWP_NOACTIVATE);
                    }
                    pt.x = rect.left + sizeBar.cx;
                    nWidth = std::max(nWidth, static_cast<int>(sizeBar.cy));
                }
            } else {
                // The same steps for a vertical dock bar, with top and height in place of left and
                // width: columns run downwards and wrap to the right.
                if (rectBar.top > rect.top && !m_bFloating) {
                    rect.OffsetRect(0, rectBar.top - rect.top);
                }
                if (rect.bottom > sizeMax.cy && !m_bFloating) {
                    rect.OffsetRect(0,
                                    std::max(sizeMax.cy - rect.Height(), static_cast<LONG>(pt.y)) - rect.top);
                }
                if (bWrapped) {
                    bWrapped = FALSE;
                    rect.OffsetRect(0, -rect.top);
                } else if (rect.top >= sizeMax.cy && nPos > 0 && m_arrBars[nPos - 1] != nullptr) {
                    m_arrBars.InsertAt(nPos, static_cast<void*>(nullptr));
                    pBar = nullptr;
                    pVoid = nullptr;
                    bWrapped = TRUE;
                }
                if (!bWrapped) {
                    if (!::EqualRect(&rect, &rectBar) && !m_bLayoutQuery) {
                        pBar->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                           SWP_NOZORDER | SWP_NOACTIVATE);
                    }
                    pt.y = rect.top + sizeBar.cy;
                    nWidth = std::max(nWidth, static_cast<int>(sizeBar.cx));
                }
            }
        }
        // A placeholder has a non-null entry and does not end the row. A row with nothing visible
        // has nWidth 0 and takes no space.
        if (!pBar && !pVoid && nWidth != 0) {
            // The end of a row.
            if (bHorz) {
                // The thickness adds up row by row: rows 26 and 30 high put pt.y at 26 and then at
                // 56, and sizeFixed grows to cover the longest row and the full depth.
                pt.y += nWidth;
                sizeFixed.cx = std::max(sizeFixed.cx, static_cast<LONG>(pt.x));
                sizeFixed.cy = std::max(sizeFixed.cy, static_cast<LONG>(pt.y));
                pt.x = 0;
            } else {
                pt.x += nWidth;
                sizeFixed.cx = std::max(sizeFixed.cx, static_cast<LONG>(pt.x));
                sizeFixed.cy = std::max(sizeFixed.cy, static_cast<LONG>(pt.y));
                pt.y = 0;
            }
            nWidth = 0;
        }
    }
    return sizeFixed;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    // Without a deferred-position handle the parent is just measuring. CalcFixedLayout reads the
    // flag, which is cleared again afterwards so that a direct call does move the bars.
    m_bLayoutQuery = lpLayout->hDWP == nullptr;
    LRESULT result = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = FALSE;
    return result;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    // The bars in floating frames are not in the frame's window tree; the first dock bar updates them.
    if (m_bFloating || !pTarget) {
        return;
    }
    // Only the dock bar with the lowest existing id does the update, so the floating bars are not
    // updated once per side.
    for (UINT id = AFX_IDW_DOCKBAR_TOP; id <= AFX_IDW_DOCKBAR_BOTTOM; ++id) {
        if (CWnd* first = pTarget->GetDlgItem(static_cast<int>(id))) {
            if (first == this) {
                pTarget->UpdateFloatingBars(bDisableIfNoHndler);
            }
            return;
        }
    }
}

// Nothing to paint: the docked bars cover their own places.
void CDockBar::DoPaint(CDC*) {}

// Leaving the rectangle untouched makes the client area the whole window, which fits the layout's
// start at (0, 0).
void CDockBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

// With no non-client area there is no border to draw.
void CDockBar::OnNcPaint() {}
