/*
 * Creates a pop-up window around a dropped list and answers the messages that reach it.
 * Notifications from the list go to the owner combobox's cell window, while colour and background
 * requests are met from what SetColors stored, or from defaults until it is called. SetListBox
 * hands over the list, which is deleted when another replaces it or the host goes.
 */
#include "grid_controls/CGXGridCombo.h"

#include "grid/engine/CGXControl.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_controls/CGXComboBox.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

BEGIN_MESSAGE_MAP(CGXGridCombo, CWnd)
ON_WM_CTLCOLOR()
ON_WM_ERASEBKGND()
ON_WM_ACTIVATE()
ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CGXGridCombo::CGXGridCombo(CGXComboBox* owner, const RECT& screenRect) : m_pOwner(owner) {
    const BOOL ignoring = GetIgnoreFocusChange();
    // The former state is put back afterwards, so a caller already ignoring focus changes is not
    // disturbed.
    SetIgnoreFocusChange(TRUE);
    const CRect rect(screenRect);
    // Its own background never covers the list.
    CreateEx(WS_EX_TOOLWINDOW, GridPopupWindowClass(), nullptr, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
             rect.left - 1, rect.top, rect.Width() + 1, rect.Height(), nullptr, nullptr);
    SetIgnoreFocusChange(ignoring);
}

CGXGridCombo::~CGXGridCombo() {
    if (GetSafeHwnd()) {
        // The window goes while the list object still exists, since OnCommand may use m_pList
        // during the destruction.
        DestroyWindow();
    }
    m_pList.reset();
}

void CGXGridCombo::SetListBox(CListBox* list) {
    m_pList.reset(list);
}

void CGXGridCombo::SetColors(COLORREF text, COLORREF background) {
    // A brush object still holding a handle cannot take a new one.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(background);
    m_rgbText = text;
    m_rgbBackground = background;
    m_bCustomColors = TRUE;
}

void CGXGridCombo::PlaceOver(const RECT& screenRect) {
    const CRect rect(screenRect);
    // A rectangle from 100 to 200 gives a window from 99 to 200, 101 wide.
    SetWindowPos(&wndTopMost, rect.left - 1, rect.top, rect.Width() + 1, rect.Height(), SWP_NOACTIVATE);
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

BOOL CGXGridCombo::OnCommand(WPARAM wParam, LPARAM lParam) {
    CWnd* owner = m_pOwner ? m_pOwner->GetCellWindow() : nullptr;
    if (m_pList && owner && reinterpret_cast<HWND>(lParam) == m_pList->GetSafeHwnd()) {
        owner->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

HBRUSH CGXGridCombo::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (!m_bCustomColors) {
        return CWnd::OnCtlColor(dc, wnd, kind);
    }
    dc->SetBkColor(m_rgbBackground);
    dc->SetTextColor(m_rgbText);
    return static_cast<HBRUSH>(m_brush.GetSafeHandle());
}

// The list keeps to whole items: what it leaves of the host shows the list's background.
BOOL CGXGridCombo::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, m_bCustomColors ? m_rgbBackground : ::GetSysColor(COLOR_WINDOW));
    return TRUE;
}

void CGXGridCombo::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}

// Dropping system commands keeps Alt+F4 from closing the window.
void CGXGridCombo::OnSysCommand(UINT, LPARAM) {}
