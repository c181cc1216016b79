/*
 * Runs the calculator as a transient pop-up. CreatePopup makes the window hidden and off the
 * screen, measures it, then moves it beside the owner's rectangle and gives it the focus. From
 * there the key, focus and activation handlers lead to Close, which m_bClosing lets through once.
 * The accepting paths call SendResult before closing, because the text is read from the live
 * entry.
 */
#include "grid_input/CGXBPopupCalculator.h"

#include "platform/display/InputApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"

IMPLEMENT_DYNAMIC(CGXBPopupCalculator, CGXBCalculator)

BEGIN_MESSAGE_MAP(CGXBPopupCalculator, CGXBCalculator)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_KILLFOCUS()
ON_WM_ACTIVATE()
ON_MESSAGE(WM_CLOSE, OnCloseMessage)
END_MESSAGE_MAP()

CGXBPopupCalculator::CGXBPopupCalculator() = default;

CGXBPopupCalculator::~CGXBPopupCalculator() {
    // Cleared first: DestroyWindow ends in PostNcDestroy, which would otherwise delete an object
    // already being destroyed.
    m_bDeleteOnDestroy = FALSE;
    if (GetSafeHwnd()) {
        m_bClosing = TRUE;
        DestroyWindow();
    }
}

BOOL CGXBPopupCalculator::DoOperation(int code) {
    const BOOL result = CGXBCalculator::DoOperation(code);
    if (code == kEquals && GetSafeHwnd() && (GetStyle() & kPopupStyle)) {
        SendResult();
        // Posted, so that the window, and an object that deletes itself, outlives the handler that
        // called in here.
        PostMessage(WM_CLOSE);
    }
    return result;
}

void CGXBPopupCalculator::SendResult() {
    // An error sends nothing. The text is a local that lives only as long as the synchronous send,
    // so the receiver has to copy it.
    if (m_hResultWnd && ::IsWindow(m_hResultWnd) && !IsError()) {
        const CString text = GetEntryText();
        ::SendMessageW(m_hResultWnd, GXBCALC_RESULT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    }
}

CPoint CGXBPopupCalculator::PlaceAgainst(const RECT& ownerRect, CSize size, const RECT& workArea) {
    CPoint at(ownerRect.left, ownerRect.bottom);
    // With a work area ending at 1040, an owner from 1000 to 1020 and a height of 200, 1220 passes
    // the end, so the top becomes 1000 - 200 = 800. Just touching the edge flips it too.
    if (ownerRect.bottom + size.cy >= workArea.bottom) {
        at.y = ownerRect.top - size.cy;
    }
    if (ownerRect.left + size.cx >= workArea.right) {
        at.x = ownerRect.right - size.cx;
    }
    return at;
}

BOOL CGXBPopupCalculator::CreatePopup(DWORD style, const RECT& ownerRect, CWnd* owner, LPVOID param) {
    // A first window of the size made off the screen tells the size; then the pop-up goes to its place.
    CWnd* topLevel = owner ? owner->GetTopLevelParent() : nullptr;
    m_hOwnerWnd = topLevel ? topLevel->GetSafeHwnd() : nullptr;
    if (!CreateCalculatorWindow(0, (style | WS_POPUP) & ~WS_VISIBLE, -32000, -32000, topLevel ? topLevel : owner,
                                nullptr, param)) {
        return FALSE;
    }
    CRect outer;
    GetWindowRect(&outer);
    // The whole screen stands in if the work area cannot be read.
    RECT workArea{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &workArea, 0);
    const CPoint at = PlaceAgainst(ownerRect, outer.Size(), workArea);
    SetWindowPos(nullptr, at.x, at.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | ((style & WS_VISIBLE) ? SWP_SHOWWINDOW : 0));
    SetFocus();
    return TRUE;
}

void CGXBPopupCalculator::Close() {
    if (!GetSafeHwnd() || m_bClosing) {
        return;
    }
    // Set before the activation moves, since that sends WM_ACTIVATE to this window and its handler
    // calls Close again.
    m_bClosing = TRUE;
    if (m_hOwnerWnd && ::IsWindow(m_hOwnerWnd) && ::GetActiveWindow() == m_hWnd) {
        ::SetActiveWindow(m_hOwnerWnd);
    }
    DestroyWindow();
}

void CGXBPopupCalculator::PostNcDestroy() {
    if (m_bDeleteOnDestroy) {
        delete this;
    }
}

void CGXBPopupCalculator::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_ESCAPE) {
        Close();
        return;
    }
    if (key == VK_RETURN) {
        // The base version is called by name, as the override could send the result and post a
        // close of its own.
        CGXBCalculator::DoOperation(kEquals);
        SendResult();
        Close();
        return;
    }
    CGXBCalculator::OnKeyDown(key, repeat, flags);
}

void CGXBPopupCalculator::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_DOWN) {
        OnKeyDown(VK_RETURN, repeat, flags);
        return;
    }
    CGXBCalculator::OnKeyDown(key, repeat, flags);
}

void CGXBPopupCalculator::OnKillFocus(CWnd* newWnd) {
    // Default runs first because Close may delete the object. A null newWnd is left to OnActivate.
    Default();
    if (newWnd && newWnd->GetSafeHwnd() != m_hWnd) {
        Close();
    }
}

void CGXBPopupCalculator::OnActivate(UINT state, CWnd*, BOOL) {
    Default();
    // A click in another window of the program, or in another program.
    if (state == WA_INACTIVE) {
        Close();
    }
}

LRESULT CGXBPopupCalculator::OnCloseMessage(WPARAM, LPARAM) {
    Close();
    return 0;
}
