/*
 * Shows the month calendar as a pop-up and turns a lost activation into an answer. CreatePopup
 * measures the content, adds the frame, picks the place and creates the window for the notify
 * window. OnActivate then accepts or cancels, while m_bDismissing keeps the hiding in Dismiss from
 * counting as another loss.
 */
#include "grid_input/CGXBPopupCalendar.h"

#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"

IMPLEMENT_DYNCREATE(CGXBPopupCalendar, CGXBCalendar)

BEGIN_MESSAGE_MAP(CGXBPopupCalendar, CGXBCalendar)
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CGXBPopupCalendar::CGXBPopupCalendar() {
    m_style = kCalendarDefaultStyle | GXBCS_ACCEPTONCLICK;
    m_inMonthFlags = 0x83;
    m_otherMonthFlags = 0x181;
}

CGXBPopupCalendar::~CGXBPopupCalendar() {
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

UINT CGXBPopupCalendar::GetClassStyle() {
    return CS_DBLCLKS | CS_SAVEBITS;
}

int CGXBPopupCalendar::SetDeactivateMode(int mode) {
    const int previous = m_acceptOnDeactivate ? 1 : 2;
    m_acceptOnDeactivate = mode == 1;
    return previous;
}

CPoint CGXBPopupCalendar::PlaceBeside(const RECT& anchor, CSize outer, CSize screen, BOOL below) {
    CPoint at;
    if (below) {
        // On a screen 1920 wide, an anchor from 1800 to 1900 and a width of 250 give 2050, too
        // far, so the left edge becomes 1900 - 250 = 1650.
        at.x = anchor.left + outer.cx >= screen.cx ? anchor.right - outer.cx : anchor.left;
    } else {
        at.x = anchor.right + outer.cx >= screen.cx ? anchor.left - outer.cx : anchor.right;
    }
    at.y = anchor.bottom + outer.cy >= screen.cy ? anchor.top - outer.cy : anchor.bottom;
    return at;
}

BOOL CGXBPopupCalendar::CreatePopup(DWORD style, const RECT* anchor, CWnd* notify, int) {
    SetAutoSize(TRUE);
    CRect content(0, 0, 0, 0);
    {
        // The block releases the DC before the window is created.
        CClientDC dc(notify);
        CalcSize(content, &dc);
    }
    CRect outer = content;
    ::AdjustWindowRectEx(&outer, style | WS_POPUP, FALSE, 0);
    // Only the size is used, as adding the frame can move the left and top below zero.
    const CSize size(outer.Width(), outer.Height());
    const CSize screen(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    const CRect from = anchor ? CRect(*anchor) : CRect();
    const CPoint at = PlaceBeside(from, size, screen, (style & 1) != 0);
    const CRect where(at, size);
    if (!Create(style | WS_POPUP, &where, notify, 0, nullptr)) {
        return FALSE;
    }
    SetFocus();
    return TRUE;
}

void CGXBPopupCalendar::OnActivate(UINT state, CWnd*, BOOL) {
    Default();
    // A pop-up that already answered loses the activation on going, without a second answer.
    if (state != WA_INACTIVE || m_bDismissing || !IsWindowVisible()) {
        return;
    }
    // Without a current day there is nothing to accept, so even the accepting mode cancels.
    if (m_acceptOnDeactivate && m_currentDay) {
        Accept();
    } else {
        Cancel();
    }
}

void CGXBPopupCalendar::Dismiss() {
    if (!GetSafeHwnd()) {
        return;
    }
    m_bDismissing = TRUE;
    // Only an active pop-up hands the activation back; otherwise it would be taken from the window
    // the user has just gone to.
    if (m_popupOwner && m_popupOwner->GetSafeHwnd() && ::GetActiveWindow() == m_hWnd) {
        m_popupOwner->SetActiveWindow();
    }
    // The window is hidden, not destroyed; the destructor destroys it.
    ShowWindow(SW_HIDE);
    m_bDismissing = FALSE;
}
