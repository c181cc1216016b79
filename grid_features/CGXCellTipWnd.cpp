/*
 * Provides the tip's popup windows: a base that creates the window and handles input, and one kind
 * each for text and pictures that adds the painting. The font or picture and the drawing rectangle
 * have to be set before the tip is shown, since OnPaint works from those members and the window
 * text. Mouse input goes on to the grid in the grid's coordinates, and a press also asks the owner
 * to dismiss the tip.
 */
#include "grid_features/CGXCellTipWnd.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDIB.h"
#include "grid_features/CGXCellTipStatic.h"
#include "grid_features/CGXGridCellTips.h"
#include "platform/display/MessageApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CDC.h"

BEGIN_MESSAGE_MAP(CGXCellTipWnd, CWnd)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_MBUTTONDOWN()
ON_WM_RBUTTONDOWN()
ON_WM_CHAR()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGXCellTipWnd::CGXCellTipWnd(CGXGridCore* grid, int kind, CGXGridCellTips* owner)
    : m_pGrid(grid), m_nKind(kind), m_pOwner(owner), m_hBackground(::GetSysColorBrush(COLOR_INFOBK)) {}

CGXCellTipWnd::~CGXCellTipWnd() {
    // The window must not outlive the object its messages are routed to.
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

BOOL CGXCellTipWnd::CreateTip() {
    if (GetSafeHwnd()) {
        return TRUE;
    }
    const LPCTSTR cls = AfxRegisterWndClass(CS_SAVEBITS, nullptr, m_hBackground, nullptr);
    // Created empty, hidden and without a parent; size and place come later. The tool window style
    // keeps it off the taskbar.
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, cls, u"", WS_POPUP, CRect(0, 0, 0, 0), nullptr, 0);
}

void CGXCellTipWnd::OnTipMouse(UINT message, UINT flags, CPoint point) {
    CWnd* grid = m_pGrid->GridWnd();
    if (!grid || !grid->GetSafeHwnd()) {
        return;
    }
    if (message != WM_MOUSEMOVE && m_pOwner) {
        // Dismiss must leave this object and its window alive, because ClientToScreen below still
        // needs them to convert the press.
        m_pOwner->Dismiss(m_pGrid);
    }
    // A move on the tip is a move on the grid: the tip stays while the pointer stays on its cell.
    ClientToScreen(&point);
    grid->ScreenToClient(&point);
    ::SendMessageW(grid->GetSafeHwnd(), message, flags, MAKELPARAM(point.x, point.y));
}

// A typed character only dismisses the tip and is not passed on to the grid.
void CGXCellTipWnd::OnTipKey() {
    if (m_pOwner) {
        m_pOwner->Dismiss(m_pGrid);
    }
}

void CGXCellTipWnd::OnMouseMove(UINT flags, CPoint point) {
    OnTipMouse(WM_MOUSEMOVE, flags, point);
}

void CGXCellTipWnd::OnLButtonDown(UINT flags, CPoint point) {
    OnTipMouse(WM_LBUTTONDOWN, flags, point);
}

void CGXCellTipWnd::OnMButtonDown(UINT flags, CPoint point) {
    OnTipMouse(WM_MBUTTONDOWN, flags, point);
}

void CGXCellTipWnd::OnRButtonDown(UINT flags, CPoint point) {
    OnTipMouse(WM_RBUTTONDOWN, flags, point);
}

void CGXCellTipWnd::OnChar(UINT, UINT, UINT) {
    OnTipKey();
}

BEGIN_MESSAGE_MAP(CGXTextCellTipWnd, CGXCellTipWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGXTextCellTipWnd::CGXTextCellTipWnd(CGXGridCore* grid, CGXGridCellTips* owner)
    : CGXCellTipWnd(grid, kTipText, owner) {}

void CGXTextCellTipWnd::SetTipFont(const LOGFONTW& font) {
    m_logFont = font;
    // The font object has to be empty before a new font is created in it, and the tip may already
    // hold one.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
}

void CGXTextCellTipWnd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, CBrush::FromHandle(m_hBackground));
    CFont* old = m_font.GetSafeHandle() ? dc.SelectObject(&m_font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_INFOTEXT));
    CString text;
    GetWindowTextW(text);
    CRect r = m_rectText;
    // DT_NOCLIP lets the text run past the rectangle, which here mainly gives the starting point.
    // The frame is drawn afterwards so that such text cannot cover it.
    dc.DrawTextW(text, text.GetLength(), &r, DT_NOPREFIX | DT_NOCLIP);
    dc.FrameRect(&client, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
    if (old) {
        dc.SelectObject(old);
    }
}

BEGIN_MESSAGE_MAP(CGXStaticBitmapCellTipWnd, CGXCellTipWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CGXStaticBitmapCellTipWnd::CGXStaticBitmapCellTipWnd(CGXGridCore* grid, CGXGridCellTips* owner)
    : CGXCellTipWnd(grid, kTipPicture, owner) {}

void CGXStaticBitmapCellTipWnd::OnPaint() {
    // Made before the check because BeginPaint validates the window; returning without it would
    // bring WM_PAINT again and again.
    CPaintDC dc(this);
    if (!m_hDib) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    dc.FillRect(&client, CBrush::FromHandle(m_hBackground));
    CGXDIB::Draw(&dc, m_hDib, m_rectPicture, 0, 0);
    dc.FrameRect(&client, CBrush::FromHandle(static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH))));
}
