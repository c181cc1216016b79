// The custom toolbar's mouse: pressing and releasing buttons, hot tracking, dragging buttons between toolbars
// while customising (or with Alt), the customise selection, and the menu mode the menu bar drives.
#include "toolkit/toolbars/SECCustomToolBar.h"

#include "toolkit/toolbars/SECToolBarManager.h"
#include "toolkit/toolbars/SECToolBarRectTracker.h"

#include "platform/framework/AfxRes.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMiniDockFrameWnd.h"
#include "platform/framework/FrameworkResources.h"

#include <algorithm>

namespace {

bool IsMouseSeparator(const SECStdBtn* b) {
    return (b->m_nStyle & SEC_TBBS_SEPARATOR) != 0;
}

bool IsMenuKind(const SECStdBtn* b) {
    return b->m_nType == SEC_BTN_TOPMENU || b->m_nType == SEC_BTN_MENU;
}

bool AltDown() {
    return (::GetKeyState(VK_MENU) & 0x8000) != 0;
}

// The toolbar a window belongs to: itself, an ancestor, or the toolbar of a floating mini-frame.
SECCustomToolBar* ToolBarFromWindow(HWND hWnd) {
    for (HWND h = hWnd; h; h = ::GetParent(h)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (!pWnd) {
            // A window without a permanent object is passed over, and the search goes on with its
            // parent.
            continue;
        }
        if (auto* pBar = dynamic_cast<SECCustomToolBar*>(pWnd)) {
            return pBar;
        }
        if (dynamic_cast<CMiniDockFrameWnd*>(pWnd)) {
            // The bars of a floating frame sit two levels down, inside its dock bar, so both
            // levels are searched.
            for (HWND dock = ::GetWindow(h, GW_CHILD); dock; dock = ::GetWindow(dock, GW_HWNDNEXT)) {
                for (HWND bar = ::GetWindow(dock, GW_CHILD); bar; bar = ::GetWindow(bar, GW_HWNDNEXT)) {
                    if (auto* pBar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(bar))) {
                        return pBar;
                    }
                }
            }
            // The walk ends at the floating frame, since ::GetParent can give a popup's owner and
            // going on could end at a toolbar that has nothing to do with the point.
            return nullptr;
        }
    }
    return nullptr;
}

} // namespace

void SECCustomToolBar::SendMessageString(UINT nID) {
    CWnd* pOwner = GetOwner();
    if (pOwner && pOwner->GetSafeHwnd()) {
        pOwner->SendMessage(WM_SETMESSAGESTRING, nID);
    }
}

// ---- Customise selection

void SECCustomToolBar::SetCustomizeValue(BOOL bCustomizing) {
    // m_nPressed holds the pressed button in normal use and the selected one while customising, so
    // a selection is dropped before the mode changes its meaning.
    ClearSelection(FALSE);
    m_bCustomizing = bCustomizing;
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
    }
}

// Makes this button the one selection among the manager's bars: another bar that holds it is
// cleared first, then this bar's own. Clearing sends SelectionChanged too, so a listener may hear
// of an empty selection before the new one.
void SECCustomToolBar::SelectButton(int nIndex, BOOL bRedraw) {
    SECStdBtn* pBtn = GetButton(nIndex);
    if (!pBtn) {
        return;
    }
    SECToolBarManager* pMgr = GetManager();
    if (m_nPressed == nIndex && (pBtn->m_nStyle & SEC_TBBS_SELECTED)) {
        return;
    }
    SECCustomToolBar* pHolder = pMgr ? pMgr->GetSelectionBar() : this;
    if (pHolder && pHolder != this && ::IsWindow(pHolder->GetSafeHwnd())) {
        pHolder->ClearSelection(bRedraw);
    }
    ClearSelection(bRedraw);
    m_nPressed = nIndex;
    pBtn->m_nStyle |= SEC_TBBS_SELECTED;
    if (pMgr) {
        pMgr->SetSelectionBar(this);
    }
    if (bRedraw) {
        InvalidateButton(nIndex);
    }
    NotifyManager(SECToolBarManager::SelectionChanged);
}

// Does nothing unless this bar holds the manager's selection or its m_nPressed button is marked
// selected. An ordinary press, which uses the same index, is therefore left alone.
void SECCustomToolBar::ClearSelection(BOOL bRedraw) {
    SECToolBarManager* pMgr = GetManager();
    SECStdBtn* pBtn = GetButton(m_nPressed);
    bool bHolder = pMgr && pMgr->GetSelectionBar() == this;
    if (!bHolder && !(pBtn && (pBtn->m_nStyle & SEC_TBBS_SELECTED))) {
        return;
    }
    if (pBtn) {
        pBtn->m_nStyle &= ~SEC_TBBS_SELECTED;
        if (bRedraw) {
            InvalidateButton(m_nPressed);
        }
    }
    m_nPressed = -1;
    if (bHolder) {
        pMgr->SetSelectionBar(nullptr);
    }
    NotifyManager(SECToolBarManager::SelectionChanged);
}

// ---- Mouse messages

void SECCustomToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
    int nIndex = HitTest(point);
    if (nIndex < 0 || s_bPostingCommand) {
        SECControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    SECStdBtn* pBtn = m_btns[static_cast<size_t>(nIndex)];
    SECToolBarManager* pMgr = GetManager();
    const bool bAlt = AltDown();
    // A disabled button takes no press, but it can still be dragged while customising or with Alt.
    if (!m_bCustomizing && (pBtn->m_nStyle & SEC_TBBS_DISABLED) && !bAlt) {
        SECControlBar::OnLButtonDown(nFlags, point);
        return;
    }
    if (m_bCustomizing && pMgr) {
        if (pBtn->CanDrag()) {
            DragButton(nIndex, point);
        }
        // While customising the click ends here even if the button cannot be dragged, so no
        // command is run.
        return;
    }
    if (bAlt && pMgr) {
        HWND hWnd = m_hWnd;
        // The flag stays set for the whole drag: it stops hot tracking, keeps OnCancelMode from
        // dropping the dragged button and keeps the drop from selecting the new one.
        s_bAltDrag = TRUE;
        DragButton(nIndex, point);
        s_bAltDrag = FALSE;
        // The bar may have destroyed itself on losing its last button.
        if (::IsWindow(hWnd) && pMgr->GetSelectionBar()) {
            pMgr->GetSelectionBar()->ClearSelection();
        }
        return;
    }
    UpdateButtonCmdUI(nIndex);
    if (pBtn->BtnPressDown(point)) {
        m_nPressed = nIndex;
        InvalidateButton(nIndex);
        // With the capture, moves and the release arrive here even when the mouse has left the
        // bar. OnMouseMove and OnLButtonUp treat a lost capture as a cancelled press.
        SetCapture();
        SendMessageString(pBtn->m_nID);
    }
}

void SECCustomToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    int nIndex = HitTest(point);
    SECStdBtn* pBtn = GetButton(nIndex);
    // Windows reports the second of two quick presses as a double click. It is handled as a plain
    // press, so fast clicking works the button each time.
    if (!m_bCustomizing && pBtn && !(pBtn->m_nStyle & SEC_TBBS_DISABLED) && !AltDown()) {
        OnLButtonDown(nFlags, point);
        return;
    }
    SECControlBar::OnLButtonDblClk(nFlags, point);
}

void SECCustomToolBar::OnMouseMove(UINT nFlags, CPoint point) {
    (void)nFlags;
    if (m_bCustomizing || s_bPostingCommand) {
        return;
    }
    SECStdBtn* pBtn = GetButton(m_nPressed);
    if (!pBtn) {
        UpdateHotTracking();
        return;
    }
    UINT nOld = pBtn->m_nStyle;
    // A pressed button without the capture means something else took the mouse; the press is
    // cancelled and the idle text comes back.
    if (CWnd::GetCapture() == this) {
        pBtn->BtnPressMouseMove(point);
    } else {
        pBtn->BtnPressCancel();
        m_nPressed = -1;
        SendMessageString(AFX_IDS_IDLEMESSAGE);
    }
    if (pBtn->m_nStyle != nOld) {
        pBtn->Invalidate();
    }
}

void SECCustomToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
    SECStdBtn* pBtn = GetButton(m_nPressed);
    if (m_bCustomizing || !pBtn) {
        SECControlBar::OnLButtonUp(nFlags, point);
        return;
    }
    // The index is kept in a local for the redraw and the state update after the release.
    const int nIndex = m_nPressed;
    UINT nID = 0;
    if (CWnd::GetCapture() == this) {
        ::ReleaseCapture();
        UpdateButtonCmdUI(nIndex);
        nID = pBtn->BtnPressUp(point);
    }
    SendMessageString(AFX_IDS_IDLEMESSAGE);
    UpdateButtonCmdUI(nIndex);
    InvalidateButton(nIndex);
    m_nPressed = -1;
    // An id of 0 from BtnPressUp, or a capture already lost, means there is no command to post.
    if (nID == 0) {
        return;
    }
    SECToolBarManager* pMgr = GetManager();
    CRect rect = pBtn->GetRect();
    ClientToScreen(&rect);
    if (pMgr) {
        pMgr->m_dropDown = SECDropDownRecord{TRUE, rect};
    }
    s_bPostingCommand = TRUE;
    CWnd* pOwner = GetOwner();
    if (pOwner) {
        pOwner->PostMessage(WM_COMMAND, nID);
    }
    s_bPostingCommand = FALSE;
    if (pMgr) {
        pMgr->m_dropDown.bValid = FALSE;
    }
}

void SECCustomToolBar::OnCancelMode() {
    if (m_bMenuMode) {
        ExitMenuMode();
    }
    SECStdBtn* pBtn = GetButton(m_nPressed);
    // While customising or in an Alt drag m_nPressed is the selection, not a press, and must
    // survive the cancel.
    if (pBtn && !m_bCustomizing && !s_bAltDrag) {
        pBtn->BtnPressCancel();
        m_nPressed = -1;
        if (CWnd::GetCapture() == this) {
            ::ReleaseCapture();
        }
    }
}

int SECCustomToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
    if (m_bCustomizing && !IsFloating()) {
        return MA_NOACTIVATE;
    }
    return SECControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void SECCustomToolBar::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == SEC_HOTTRACK_TIMER) {
        UpdateHotTracking();
        return;
    }
    SECControlBar::OnTimer(nIDEvent);
}

// Moves the hot mark to the button under the cursor or, while a menu is open, to that menu's
// button. It runs from mouse moves, from the timer and when a menu opens or closes. In normal use
// a pressed button freezes the mark; while customising m_nPressed is just the selection and does
// not.
void SECCustomToolBar::UpdateHotTracking() {
    if (!IsFlat() || !GetSafeHwnd() || !::GetActiveWindow() || s_bAltDrag || s_bPostingCommand ||
        (!m_bCustomizing && m_nPressed >= 0)) {
        return;
    }
    int nCandidate = -1;
    // With a menu open the cursor does not count: a mark on another button moves to the open
    // menu's button, and if nothing is hot it stays so.
    if (m_bMenuOpen && m_nMenuBtn >= 0) {
        if (m_nHot < 0 || m_nHot == m_nMenuBtn) {
            return;
        }
        nCandidate = m_nMenuBtn;
    } else {
        CPoint pt;
        ::GetCursorPos(&pt);
        // Asking for the window at the point, not just testing the rectangle, leaves out places
        // where another window covers the bar.
        if (::WindowFromPoint(pt) == m_hWnd) {
            ScreenToClient(&pt);
            nCandidate = HitTest(pt);
        }
    }
    // Disabled buttons and separators count as no button, so moving onto one takes the old mark
    // away.
    if (SECStdBtn* pBtn = GetButton(nCandidate);
        pBtn && (pBtn->m_nStyle & (SEC_TBBS_DISABLED | SEC_TBBS_SEPARATOR))) {
        nCandidate = -1;
    }
    if (nCandidate == m_nHot) {
        return;
    }
    if (SECStdBtn* pOld = GetButton(m_nHot)) {
        pOld->m_nStyle &= ~SEC_TBBS_HOT;
        InvalidateButton(m_nHot);
    }
    if (nCandidate < 0) {
        m_nHot = -1;
        KillTimer(SEC_HOTTRACK_TIMER);
        return;
    }
    if (m_nHot < 0) {
        // The mouse can leave the bar without another move message reaching it. The timer keeps
        // checking every 100 ms while a button is hot and is stopped once none is.
        SetTimer(SEC_HOTTRACK_TIMER, 100, nullptr);
    }
    m_nHot = nCandidate;
    m_btns[static_cast<size_t>(nCandidate)]->m_nStyle |= SEC_TBBS_HOT;
    InvalidateButton(nCandidate);
}

// ---- Dragging buttons

BOOL SECCustomToolBar::TrackButton(CRect& rect, CPoint point, BOOL bCopy) {
    SECToolBarRectTracker tracker(rect);
    HCURSOR hCursor = bCopy ? ::LoadCursorW(AfxGetResourceHandle(), MAKEINTRESOURCEW(SEC_IDC_COPY_CURSOR))
                            : nullptr;
    if (!tracker.TrackButton(this, point, hCursor)) {
        return FALSE;
    }
    // The rectangle changes its meaning on success: it goes in as the button's place in the bar
    // and comes out in screen coordinates for FinishDrag. A cancelled drag leaves it alone.
    rect = tracker.m_rect;
    return TRUE;
}

BOOL SECCustomToolBar::DragButton(int nIndex, CPoint point) {
    SECStdBtn* pBtn = GetButton(nIndex);
    if (!pBtn || !pBtn->CanDrag()) {
        return TRUE;
    }
    // The copy key is read once, before tracking starts, so letting go of it during the drag
    // changes nothing.
    const BOOL bCopy = IsCopyKeyDown();
    SelectButton(nIndex);
    CRect rect = pBtn->GetRect();
    if (!TrackButton(rect, point, bCopy)) {
        return TRUE;
    }
    return FinishDrag(pBtn, rect, bCopy);
}

// Decides by the place of the drop: on a bar that accepts buttons the drop is handed over, on the
// customise dialog nothing happens, and elsewhere a copy makes a new floating bar while a move
// deletes the button. pBtn may belong to no bar, and then there is nothing to remove.
BOOL SECCustomToolBar::FinishDrag(SECStdBtn* pBtn, const CRect& rectScreen, BOOL bCopy) {
    SECToolBarManager* pMgr = GetManager();
    SECCustomToolBar* pSource = pBtn->m_pToolBar;
    SECCustomToolBar* pTarget = pMgr ? pMgr->BarFromRect(rectScreen) : nullptr;
    const CPoint corners[] = {rectScreen.TopLeft(), CPoint(rectScreen.right, rectScreen.top),
                              CPoint(rectScreen.left, rectScreen.bottom), rectScreen.BottomRight()};
    // If the manager finds no bar for the rectangle, its four corners are tried in turn, and the
    // first window that leads to a toolbar wins.
    for (const CPoint& corner : corners) {
        if (pTarget) {
            break;
        }
        pTarget = ToolBarFromWindow(::WindowFromPoint(corner));
    }
    if (pTarget) {
        // With this lock bit set on the source, a drop on another bar does nothing, whether move
        // or copy; a drop within the same bar goes on.
        if (pSource && pTarget != pSource && (pSource->m_dwLock & 1)) {
            return TRUE;
        }
        if (pTarget->AcceptsButtons()) {
            CRect rect = rectScreen;
            pTarget->ScreenToClient(&rect);
            return pTarget->DropButton(rect, pBtn, bCopy);
        }
        // A copy onto a bar that takes no buttons is given up, but a move falls through to the end
        // and removes the button, as if it had been dropped outside.
        if (bCopy) {
            return TRUE;
        }
    } else {
        CRect rectDialog;
        if (pMgr) {
            pMgr->GetCustomizeDialogRect(rectDialog);
        }
        CRect overlap;
        if (overlap.IntersectRect(&rectDialog, &rectScreen)) {
            return TRUE;
        }
        if (bCopy) {
            SECCustomToolBar* pNew = pMgr ? pMgr->CreateUserToolBar() : nullptr;
            if (pNew) {
                pNew->InsertButton(0, pBtn->m_nID, FALSE, TRUE);
                if (CFrameWnd* pFrame = pMgr->GetFrameWnd()) {
                    CRect frameRect = rectScreen;
                    // The floating frame's caption and borders sit above and left of the bar.
                    frameRect.OffsetRect(-::GetSystemMetrics(SM_CXFRAME),
                                         -(::GetSystemMetrics(SM_CYSMCAPTION) + ::GetSystemMetrics(SM_CYFRAME)));
                    pFrame->FloatControlBar(pNew, frameRect.TopLeft());
                }
                if (!s_bAltDrag) {
                    pNew->SelectButton(0);
                }
            }
            return TRUE;
        }
    }
    // Dropped away: the button is deleted (nothing to delete when it came from outside any bar).
    if (!pSource) {
        return TRUE;
    }
    // The selection is an index into the source bar, so it is cleared before the removal shifts
    // the buttons.
    pSource->ClearSelection();
    return pSource->RemoveButton(pSource->ButtonIndex(pBtn));
}

// Puts the button into this bar at a rectangle in client coordinates. The vertical centre picks
// the row and the left edge the place in it, and a short move of a button over its own edge
// changes the gap beside it instead.
BOOL SECCustomToolBar::DropButton(const CRect& rectDrop, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoRecalc) {
    SECCustomToolBar* pSource = pBtn->m_pToolBar;
    const BOOL bMove = !bCopy && pSource != nullptr;
    // Id and kind are copied now, because for a move the original is removed before the new button
    // is inserted from them.
    const UINT nID = pBtn->m_nID;
    const BOOL bSepBtn = IsMouseSeparator(pBtn);
    BOOL bResult = TRUE;
    CRect inner;
    GetClientRect(&inner);
    CalcInsideRect(inner, !IsDockedVert());

    auto insertSelected = [&](int nPos) {
        InsertButton(nPos, nID, bSepBtn, bNoRecalc);
        if (!s_bAltDrag) {
            SelectButton(nPos);
        }
    };
    if (m_btns.empty()) {
        if (bMove) {
            pSource->ClearSelection();
            bResult = pSource->RemoveButton(pSource->ButtonIndex(pBtn));
        }
        insertSelected(0);
        return bResult;
    }
    // The bar's single button has nowhere else to go within its own bar.
    if (bMove && pSource == this && GetBtnCount() == 1) {
        return TRUE;
    }
    if (rectDrop.bottom < inner.top) {
        // Dropped above the rows: the separator goes in first and the button before it, so the
        // button stands as a group of its own at the front.
        InsertButton(0, 0, TRUE, TRUE);
        insertSelected(0);
        return TRUE;
    }
    if (rectDrop.top > inner.bottom) {
        InsertButton(GetBtnCount(), 0, TRUE, TRUE);
        // The count is read again after the separator went in, so the button lands behind it.
        insertSelected(GetBtnCount());
        return TRUE;
    }

    // The row under the rectangle's vertical centre.
    const int yCentre = rectDrop.CenterPoint().y;
    const int nGap = m_nSepWidth * 2 / 3;
    int nRowStart = 0;
    int nRowEnd = GetBtnCount() - 1;
    int nBottom = inner.top;
    // Adds up row heights until the centre is covered. With the inside starting at 3 and rows of
    // 22, a centre of 30 lies below the first bottom of 25 and above the second of 47, so the
    // second row is taken. A centre below all rows keeps the last one.
    for (int i = 0, start = 0; i < GetBtnCount(); ++i) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        const bool bLast = i == GetBtnCount() - 1;
        if (!(b->m_nStyle & SEC_TBBS_WRAPPED) && !bLast) {
            continue;
        }
        nBottom += b->m_cy + (IsMouseSeparator(b) && !bLast ? nGap : 0);
        nRowStart = start;
        nRowEnd = i;
        if (nBottom >= yCentre) {
            break;
        }
        start = i + 1;
    }
    // Separators at the end of the row are left out, so a drop at its right end lands before the
    // break and not behind it.
    while (nRowEnd > nRowStart && IsMouseSeparator(m_btns[static_cast<size_t>(nRowEnd)])) {
        --nRowEnd;
    }

    // Dragging the selection across its own edge opens or closes a group gap.
    const int nSel = pSource == this ? ButtonIndex(pBtn) : -1;
    // A button from elsewhere has nSel at -1 and fails this test.
    if (nSel >= nRowStart && nSel <= nRowEnd) {
        const CRect b = pBtn->GetRect();
        // The dropped rectangle still overlaps the button's old place. For a button from 50 to 73,
        // a drop from 58 to 81 is a push to the right and one from 42 to 65 a push to the left; a
        // shift under 2 pixels is ignored.
        const bool bRight = rectDrop.left >= b.left && rectDrop.left < b.right && rectDrop.right > b.right;
        const bool bLeft = rectDrop.left < b.left && rectDrop.right >= b.left;
        if (bRight || bLeft) {
            if (std::abs(rectDrop.left - b.left) < 2) {
                return TRUE;
            }
            if (!bCopy) {
                SECStdBtn* pPrev = GetButton(nSel - 1);
                SECStdBtn* pNext = GetButton(nSel + 1);
                // Pushing right opens a gap before the button; if there is one already, or no
                // button before it, the separator behind it is removed. Pushing left does the
                // mirror image.
                if (bRight) {
                    if (pPrev && !IsMouseSeparator(pPrev)) {
                        InsertButton(nSel, 0, TRUE, bNoRecalc);
                    } else if (pNext && IsMouseSeparator(pNext)) {
                        RemoveButton(nSel + 1, bNoRecalc);
                    }
                } else {
                    if (pPrev && IsMouseSeparator(pPrev)) {
                        RemoveButton(nSel - 1, bNoRecalc);
                    } else if (pNext && !IsMouseSeparator(pNext)) {
                        InsertButton(nSel + 1, 0, TRUE, bNoRecalc);
                    }
                }
                return TRUE;
            }
        }
    }

    int nPos = nRowEnd + 1;
    if (rectDrop.left < inner.left) {
        nPos = nRowStart;
    } else {
        int x = inner.left;
        for (int k = nRowStart; k <= nRowEnd; ++k) {
            const SECStdBtn* b = m_btns[static_cast<size_t>(k)];
            if (b->m_nStyle & SEC_TBBS_HIDDEN) {
                continue;
            }
            x += b->m_cx;
            // The button goes behind the first one whose right edge lies past the left edge of the
            // drop. With the inside at 3 and buttons of 23, a drop at 30 passes 26 and stops at
            // 49, so the position is 2.
            if (x > rectDrop.left) {
                nPos = k + 1;
                break;
            }
        }
    }

    if (bMove) {
        if (pSource == this) {
            if (nPos == nSel) {
                return TRUE;
            }
            ClearSelection(FALSE);
            RemoveButton(nSel, TRUE);
            // Taking the button out moves everything behind it down by one, and the target
            // position with it.
            if (nPos > nSel) {
                --nPos;
            }
        } else {
            pSource->ClearSelection();
            bResult = pSource->RemoveButton(pSource->ButtonIndex(pBtn));
        }
    }
    // A separator fully covered by the drop is replaced by the button: with a drop from 40 to 63,
    // one from 48 to 56 goes. A separator that ends a row stays, as it carries the break.
    if (SECStdBtn* pAt = GetButton(nPos); pAt && IsMouseSeparator(pAt) && !(pAt->m_nStyle & SEC_TBBS_WRAPPED) &&
                                          pAt->m_x > rectDrop.left + 1 && pAt->m_x + pAt->m_cx < rectDrop.right + 1) {
        RemoveButton(nPos, TRUE);
    }
    // The removals above may have shortened the list, so the position is held to its end.
    insertSelected(std::min(nPos, GetBtnCount()));
    return bResult;
}

// ---- Menu mode

void SECCustomToolBar::NotifyOwner(int nCode, int nIndex, LPARAM a, LPARAM b) {
    CWnd* pOwner = GetOwner();
    if (!pOwner) {
        pOwner = GetParent();
    }
    if (!pOwner) {
        return;
    }
    SECNMTOOLBAR nm;
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = static_cast<UINT>(nCode);
    SECStdBtn* pBtn = GetButton(nIndex);
    nm.idCommand = pBtn ? pBtn->m_nID : 0;
    nm.nIndex = nIndex;
    nm.lValueA = a;
    nm.lValueB = b;
    // The record lives on this stack frame, so it has to be sent and not posted. An index without
    // a button reports command 0.
    pOwner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Marks a button in menu mode without opening its menu. m_nMenuBtn serves both menu mode and an
// open menu, so ExitMenuMode and OnMenuClosed each reset it just when the other state is off. An
// index without a button takes the old mark away and leaves the mode as it is.
void SECCustomToolBar::SelectMenuButton(int nIndex) {
    if (SECStdBtn* pOld = GetButton(m_nMenuBtn)) {
        pOld->m_nStyle &= ~SEC_TBBS_HOT;
        InvalidateButton(m_nMenuBtn);
    }
    m_nMenuBtn = nIndex;
    SECStdBtn* pBtn = GetButton(nIndex);
    if (!pBtn) {
        return;
    }
    m_bMenuMode = TRUE;
    pBtn->m_nStyle |= SEC_TBBS_HOT;
    InvalidateButton(nIndex);
    NotifyOwner(SEC_TBN_ENTERMENUMODE, -1, 0, 0);
    SendMessageString(0);
}

void SECCustomToolBar::SelectMenuButtonAt(CPoint point) {
    int nIndex = HitTest(point);
    if (nIndex >= 0) {
        SelectMenuButton(nIndex);
    }
}

void SECCustomToolBar::ExitMenuMode() {
    // The flag is cleared before the owner is told, so a call back into the bar already finds the
    // mode ended.
    m_bMenuMode = FALSE;
    NotifyOwner(SEC_TBN_LEAVEMENUMODE, -1, 0, 0);
    if (SECStdBtn* pBtn = GetButton(m_nMenuBtn)) {
        pBtn->m_nStyle &= ~SEC_TBBS_HOT;
        InvalidateButton(m_nMenuBtn);
    }
    if (!m_bMenuOpen) {
        m_nMenuBtn = -1;
    }
    SendMessageString(AFX_IDS_IDLEMESSAGE);
}

// Looks from nStart in steps of nStep, passes over hidden buttons and does not wrap round: a start
// past either end gives -1, and so does a bar without a matching button.
int SECCustomToolBar::NextMenuButtonFrom(int nStart, int nStep, bool bTopOnly) const {
    for (int i = nStart; i >= 0 && i < GetBtnCount(); i += nStep) {
        const SECStdBtn* b = m_btns[static_cast<size_t>(i)];
        if (!(b->m_nStyle & SEC_TBBS_HIDDEN) && (bTopOnly ? b->m_nType == SEC_BTN_TOPMENU : IsMenuKind(b))) {
            return i;
        }
    }
    return -1;
}

int SECCustomToolBar::FirstMenuButton() const {
    return NextMenuButtonFrom(0, 1, false);
}

int SECCustomToolBar::LastMenuButton() const {
    return NextMenuButtonFrom(GetBtnCount() - 1, -1, false);
}

int SECCustomToolBar::FirstTopMenuButton() const {
    return NextMenuButtonFrom(0, 1, true);
}

int SECCustomToolBar::NextMenuButton(BOOL bForward) const {
    if (m_nMenuBtn < 0) {
        return bForward ? FirstMenuButton() : LastMenuButton();
    }
    return NextMenuButtonFrom(m_nMenuBtn + (bForward ? 1 : -1), bForward ? 1 : -1, false);
}

BOOL SECCustomToolBar::OpenMenuButton(SECStdBtn* pBtn, LPARAM a, LPARAM b) {
    int nIndex = ButtonIndex(pBtn);
    if (nIndex < 0) {
        return FALSE;
    }
    // Both members are set before the notification, so that code run by it finds the menu marked
    // as open; UpdateHotTracking reads them as well.
    m_nMenuBtn = nIndex;
    m_bMenuOpen = TRUE;
    UpdateHotTracking();
    pBtn->SendNotify(SEC_TBN_OPENMENU, a, b);
    return TRUE;
}

void SECCustomToolBar::MoveMenuTo(int nIndex) {
    // Menu mode ends first. While a menu is open this keeps m_nMenuBtn, so the old button can
    // still be found and its press cancelled below.
    if (m_bMenuMode) {
        ExitMenuMode();
    }
    SECStdBtn* pTarget = GetButton(nIndex);
    if (!pTarget || !IsMenuKind(pTarget)) {
        return;
    }
    if (SECStdBtn* pOpen = GetButton(m_nMenuBtn)) {
        pOpen->BtnPressCancel();
    }
    // The new menu is opened by a simulated press at the button's own top left corner.
    pTarget->BtnPressDown(CPoint(pTarget->m_x, pTarget->m_y));
}

// TRUE means the message has been dealt with and should go no further. While a menu is open that
// holds for mouse moves, even outside the bar, and for a press on the open menu's own button.
BOOL SECCustomToolBar::FilterMenuModeMessage(const MSG& msg) {
    SECStdBtn* pOpen = GetButton(m_nMenuBtn);
    if (!m_bMenuOpen || !pOpen) {
        return FALSE;
    }
    CPoint pt = msg.pt;
    ScreenToClient(&pt);
    int nIndex = HitTest(pt);
    if (msg.message == WM_MOUSEMOVE) {
        if (nIndex == m_nMenuBtn || nIndex < 0) {
            return TRUE;
        }
        if (IsMenuKind(m_btns[static_cast<size_t>(nIndex)])) {
            MoveMenuTo(nIndex);
        } else {
            // Moving onto a button that has no menu closes the open one.
            pOpen->SendNotify(SEC_TBN_CLOSEMENU, 0, 0);
        }
        return TRUE;
    }
    // A second press on the open button closes its menu and is swallowed; passed on, it could
    // press the button again.
    if (msg.message == WM_LBUTTONDOWN && nIndex == m_nMenuBtn) {
        pOpen->SendNotify(SEC_TBN_CLOSEMENU, 0, 0);
        return TRUE;
    }
    return FALSE;
}

void SECCustomToolBar::OnMenuClosed() {
    if (SECStdBtn* pOpen = GetButton(m_nMenuBtn)) {
        pOpen->BtnPressCancel();
    }
    // Cleared before hot tracking runs, so the mark follows the cursor again and no longer the
    // menu's button.
    m_bMenuOpen = FALSE;
    if (!m_bMenuMode) {
        m_nMenuBtn = -1;
    }
    UpdateHotTracking();
}
