/*
 * Moves control bars between a frame's dock bars and floating frames, and reads or writes the
 * frame's whole bar layout. Docking a bar, or floating it in a new frame, runs the bar's before
 * hook, changes the dock bar that holds it, runs the after hook and ends with a layout of the main
 * frame. Each load or save works on a local SECDockState that PrepareState must connect to the
 * frame first. Loading then passes through ApplyLoadedLayout, while saving collects the bars from
 * the frame and normalises them before writing.
 */
#include "toolkit/frames/SECFrameDocking.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/CMiniDockFrameWnd.h"
#include "platform/framework/CWinThread.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECDockState.h"
#include "toolkit/frames/SECFrameWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/SECMiniDockFrameWnd.h"
#include "toolkit/toolbars/SECToolBarManager.h"

const UINT kSECFrameDockBarIDs[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                     AFX_IDW_DOCKBAR_RIGHT};

SECDockBar* SECDockBarFor(CFrameWnd* pFrame, DWORD dwAlign) {
    for (UINT id : kSECFrameDockBarIDs) {
        auto* pDockBar = dynamic_cast<SECDockBar*>(pFrame->GetControlBar(id));
        // The mask leaves just the alignment bits to compare, so one shared side is enough. An
        // alignment naming several sides goes to the earliest match in the array: left and top
        // together give the top dock bar. Without alignment bits nothing matches and the result is
        // null.
        if (pDockBar && (pDockBar->m_dwStyle & dwAlign & CBRS_ALIGN_ANY)) {
            return pDockBar;
        }
    }
    return nullptr;
}

void SECDockBarInFrame(CFrameWnd* pFrame, CControlBar* pBar, SECDockBar* pDockBar, SECDockPos pos,
                       float fProportion, int nSize) {
    if (!pBar || !pBar->m_hWnd) {
        return;
    }
    // A bar of another class can be docked too, but without the hooks and without a share of its
    // row.
    SECControlBar* sec = dynamic_cast<SECControlBar*>(pBar);
    if (sec) {
        sec->OnBeforeDock();
    }
    if (!pDockBar) {
        pDockBar = SECDockBarFor(pFrame, pBar->m_dwDockStyle & CBRS_ALIGN_ANY);
    }
    if (!pDockBar) {
        return;
    }
    if (sec) {
        sec->m_fProportion = fProportion;
    }
    // The size across the row is measured in the orientation of the dock bar it goes to.
    const DWORD mode = pDockBar->IsHorzDock() ? (LM_LENGTHY | LM_HORZDOCK | LM_HORZ) : LM_VERTDOCK;
    // LM_LENGTHY marks nSize as a height; without it, it is a width. With nSize 60, a bar bound
    // for the top is measured 60 high and one bound for the left 60 wide. LM_COMMIT has the bar
    // keep the measured size, so this comes before the dock bar places it.
    pBar->CalcDynamicLayout(nSize, mode | LM_COMMIT);
    // Read before the move, which changes m_pDockBar, and kept as a handle because a floating
    // frame can be destroyed when its last bar leaves. A handle can still be tested with IsWindow
    // afterwards; a pointer could not.
    HWND oldFloating =
        pBar->m_pDockBar && pBar->m_pDockBar->m_bFloating ? pBar->m_pDockBar->GetParent()->m_hWnd : nullptr;
    pDockBar->DockControlBarAt(pBar, pos);
    if (oldFloating && ::IsWindow(oldFloating)) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(oldFloating))) {
            frame->RecalcLayout();
        }
    }
    if (sec) {
        sec->OnAfterDock();
    }
    pFrame->RecalcLayout();
}

namespace {

// Laid out to its bars and moved to (x, y) (screen), in one move where the frame can.
void PlaceFloatingFrame(CWnd* pFloating, int x, int y) {
    if (auto* frame = dynamic_cast<SECMiniDockFrameWnd*>(pFloating)) {
        frame->RecalcLayoutAt(x, y);
        // Such a frame takes its size from its bars and already has its place from RecalcLayoutAt.
        // Without the style the frame still gets the plain move below, which leaves its size
        // alone, and then a layout.
        if (frame->GetStyle() & FWS_SNAPTOBARS) {
            return;
        }
    }
    pFloating->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (auto* frame = dynamic_cast<CFrameWnd*>(pFloating)) {
        frame->RecalcLayout();
    }
}

} // namespace

void SECFloatBarInFrame(CFrameWnd* pFrame, CControlBar* pBar, int x, int y, DWORD dwStyle) {
    if (!pBar || !pBar->m_hWnd) {
        return;
    }
    CDockBar* pOld = pBar->m_pDockBar;
    // Here the bar stays in its dock bar and just the frame moves, so neither hook runs. The count
    // must be 1, since moving a frame with more bars would carry the others along.
    if (pOld && pOld->m_bFloating && pOld->GetDockedCount() == 1 &&
        (pOld->m_dwStyle & dwStyle & CBRS_ALIGN_ANY) &&
        pOld->GetParent()->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        CWnd* frame = pOld->GetParent();
        PlaceFloatingFrame(frame, x, y);
        frame->UpdateWindow();
        return;
    }
    SECControlBar* sec = dynamic_cast<SECControlBar*>(pBar);
    if (sec) {
        sec->OnBeforeFloat();
    }
    // A bar that sizes dynamically floats horizontally at first: CBRS_ALIGN_LEFT (0x1000) is
    // replaced by CBRS_ALIGN_TOP (0x2000), while a top or bottom alignment stays as it was.
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT) {
            dwStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_ALIGN_TOP;
        }
    }
    CMiniDockFrameWnd* frame = pFrame->CreateFloatingFrame(dwStyle);
    if (!frame) {
        return;
    }
    // The bar goes in before the frame is placed, because the layout in PlaceFloatingFrame fits
    // the frame to the bars it holds.
    frame->m_wndDockBar.DockControlBar(pBar);
    PlaceFloatingFrame(frame, x, y);
    // The frame of a hidden bar stays hidden too. SW_SHOWNA shows it without taking the activation
    // from the current window.
    if (pBar->GetStyle() & WS_VISIBLE) {
        frame->ShowWindow(SW_SHOWNA);
        frame->UpdateWindow();
    }
    // The dock context uses these when the user next sends the docked bar back to floating, so the
    // style stored is the adjusted one.
    if (pBar->m_pDockContext) {
        pBar->m_pDockContext->m_ptMRUFloatPos = CPoint(x, y);
        pBar->m_pDockContext->m_dwMRUFloatStyle = dwStyle;
    }
    if (sec) {
        sec->OnAfterFloat();
    }
    pFrame->RecalcLayout();
}

void SECFlushFrameRedraws(CFrameWnd* pFrame, const CRect& rectLastViewArea) {
    if (rectLastViewArea.IsRectEmpty()) {
        pFrame->RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
        return;
    }
    for (UINT id : kSECFrameDockBarIDs) {
        if (auto* pDockBar = dynamic_cast<SECDockBar*>(pFrame->GetControlBar(id))) {
            pDockBar->FlushRedraws();
        }
    }
}

namespace {

// A toolkit frame's layout goes through its toolbar manager and keeps the bars it makes by class.
void PrepareState(CFrameWnd* pFrame, SECDockState& state) {
    // A frame of neither class keeps the state's own defaults; ApplyLoadedLayout has a matching
    // last branch for it. The created bars go into the frame's own list, so they outlive the local
    // state.
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(pFrame)) {
        state.m_pBarInfoFactory = sdi->GetToolBarManager();
        state.m_pCreatedBars = &sdi->m_ownedBars;
    } else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame)) {
        state.m_pBarInfoFactory = mdi->GetToolBarManager();
        state.m_pCreatedBars = &mdi->m_ownedBars;
    }
}

// A layout read whole and found sound is applied; any other leaves the frame as it is.
BOOL ApplyLoadedLayout(CFrameWnd* pFrame, SECDockState& state, BOOL bLoaded) {
    if (!bLoaded) {
        return FALSE;
    }
    CWinThread* thread = AfxGetThread();
    if (thread && !thread->m_pMainWnd) {
        thread->m_pMainWnd = pFrame;
    }
    if (auto* sdi = dynamic_cast<SECFrameWnd*>(pFrame)) {
        sdi->ApplyDockState(state);
    } else if (auto* mdi = dynamic_cast<SECMDIFrameWnd*>(pFrame)) {
        mdi->ApplyDockState(state);
    } else {
        state.ApplyToFrame(pFrame);
    }
    return TRUE;
}

} // namespace

BOOL SECLoadFrameBarLayout(CFrameWnd* pFrame, LPCTSTR lpszProfileName) {
    SECDockState state;
    PrepareState(pFrame, state);
    const BOOL loaded = state.LoadState(lpszProfileName);
    return ApplyLoadedLayout(pFrame, state, loaded);
}

BOOL SECLoadFrameBarLayout(CFrameWnd* pFrame, CArchive& ar) {
    SECDockState state;
    PrepareState(pFrame, state);
    // The archive reports a damaged layout by throwing. What was read so far sits in the local
    // state and is dropped with it, so the frame is not touched; the exception object must be
    // released with Delete.
    try {
        state.Serialize(ar);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return ApplyLoadedLayout(pFrame, state, TRUE);
}

void SECSaveFrameBarLayout(CFrameWnd* pFrame, CArchive& ar) {
    SECDockState state;
    PrepareState(pFrame, state);
    // Normalising works on the collected copy, so it has to follow the collecting and precede the
    // writing.
    state.CollectFromFrame(pFrame);
    state.Normalize();
    state.Serialize(ar);
}

BOOL SECLoadFrameBarLayout(CFrameWnd* pFrame, SECPersistentTreeNode* pParent) {
    SECDockState state;
    PrepareState(pFrame, state);
    const BOOL loaded = state.LoadFromTree(pParent);
    return ApplyLoadedLayout(pFrame, state, loaded);
}

BOOL SECSaveFrameBarLayout(CFrameWnd* pFrame, SECPersistentTreeNode* pParent) {
    SECDockState state;
    PrepareState(pFrame, state);
    state.CollectFromFrame(pFrame);
    state.Normalize();
    return state.SaveToTree(pParent);
}

void SECSaveFrameBarLayout(CFrameWnd* pFrame, LPCTSTR lpszProfileName) {
    SECDockState state;
    PrepareState(pFrame, state);
    state.CollectFromFrame(pFrame);
    state.Normalize();
    state.SaveState(lpszProfileName);
}
