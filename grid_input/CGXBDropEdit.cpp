/*
 * Reserves a strip at the right of an edit control's client area and runs a push button there by
 * hand. OnNcCalcSize sets the strip and m_buttonRect, OnNcHitTest reports the strip as border so
 * that presses reach OnNcLButtonDown, and the mouse is then captured until release or
 * cancellation. m_wButtonState carries the press between these handlers, and painting reads it.
 * Mouse and keyboard both end in OnDropDown.
 */
#include "grid_input/CGXBDropEdit.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/display/InputApi.h"
#include "platform/display/PaintApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"

IMPLEMENT_DYNAMIC(CGXBDropEdit, CEdit)

BEGIN_MESSAGE_MAP(CGXBDropEdit, CEdit)
ON_WM_NCCALCSIZE()
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_NCPAINT()
ON_WM_ENABLE()
ON_WM_SYSCOLORCHANGE()
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
END_MESSAGE_MAP()

namespace {

// The brush where the mask is black, the destination where it is white.
constexpr DWORD kDropEditMaskedBrushRop = 0x00B8074A;

} // namespace

CGXBDropEdit::CGXBDropEdit() = default;

CGXBDropEdit::~CGXBDropEdit() = default;

BOOL CGXBDropEdit::SetButtonBitmap(UINT resourceId) {
    m_buttonBitmap.DeleteObject();
    // OnNcCalcSize sets the rectangle only while a picture is loaded, so that of a removed button
    // has to be emptied here.
    m_buttonRect.SetRectEmpty();
    m_nBitmapId = resourceId;
    if (resourceId) {
        LoadButtonBitmap();
    }
    if (GetSafeHwnd()) {
        // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE, which recomputes the text area and
        // the button's rectangle.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE);
    }
    return TRUE;
}

// m_buttonBitmap must be empty on entry, because Attach does not free an earlier handle. A failed
// load zeroes the id, so HasButton turns false.
void CGXBDropEdit::LoadButtonBitmap() {
    HBITMAP loaded = ::LoadSysColorBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_nBitmapId));
    if (!loaded) {
        m_nBitmapId = 0;
        return;
    }
    m_buttonBitmap.Attach(loaded);
}

BOOL CGXBDropEdit::HitTestButton(POINT point, BOOL fromClient) {
    CWnd* parent = GetParent();
    if (parent) {
        if (fromClient) {
            ClientToScreen(&point);
        }
        parent->ScreenToClient(&point);
    }
    return m_buttonRect.PtInRect(point);
}

void CGXBDropEdit::OnDropDown() {
    CWnd* parent = GetParent();
    if (parent) {
        // The notification code is 0 and lParam holds this window, where a menu command would
        // carry 0. SendMessage returns only after the parent has handled it.
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), 0), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CGXBDropEdit::InvalidateButton() {
    CWnd* parent = GetParent();
    if (!parent) {
        return;
    }
    parent->InvalidateRect(&m_buttonRect, FALSE);
    // The button is on this window's frame, which the parent's painting does not reach.
    if (GetSafeHwnd()) {
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOERASE | RDW_NOCHILDREN);
    }
}

void CGXBDropEdit::RedrawButton() {
    InvalidateButton();
    UpdateWindow();
}

// ---- The non-client area

void CGXBDropEdit::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    // The base class first takes off the edit's own borders; the strip is cut from what is left.
    CEdit::OnNcCalcSize(calcValidRects, params);
    BITMAP info{};
    if (!m_nBitmapId || !m_buttonBitmap.GetSafeHandle() || !m_buttonBitmap.GetBitmap(&info)) {
        return;
    }
    RECT& client = params->rgrc[0];
    // The 4 covers the two-pixel edges that DrawButton draws left and right. With both gaps 1 and
    // a picture 12 wide, the strip takes 1 + 1 + 12 + 4 = 18 pixels.
    const int width = m_wLeftGap + m_wRightGap + info.bmWidth + 4;
    m_buttonRect.SetRect(client.right - width, client.top, client.right, client.bottom);
    client.right -= width;
}

UINT CGXBDropEdit::OnNcHitTest(CPoint point) {
    const UINT hit = CEdit::OnNcHitTest(point);
    // The button lies outside the client area whatever the default makes of the strip.
    if ((hit == HTNOWHERE || hit == HTCLIENT) && HasButton() && HitTestButton(point, FALSE)) {
        // HTBORDER has Windows report the press as WM_NCLBUTTONDOWN instead of a click into the
        // text.
        return HTBORDER;
    }
    return hit;
}

void CGXBDropEdit::OnNcLButtonDown(UINT hitTest, CPoint point) {
    if (!(m_wButtonState & kPressed) && HasButton() && HitTestButton(point, FALSE)) {
        m_wButtonState |= kPressed | kTracking;
        RedrawButton();
        // With the capture, moves and the release arrive as client messages even over the strip or
        // outside the window.
        SetCapture();
        return;
    }
    CEdit::OnNcLButtonDown(hitTest, point);
}

void CGXBDropEdit::OnMouseMove(UINT flags, CPoint point) {
    if (!(m_wButtonState & kTracking)) {
        CEdit::OnMouseMove(flags, point);
        return;
    }
    const BOOL over = HitTestButton(point, TRUE);
    // Redraws only when the pointer crosses the button's edge; leaving it lifts the button but
    // keeps tracking.
    if (over != ((m_wButtonState & kPressed) != 0)) {
        m_wButtonState = over ? (m_wButtonState | kPressed) : (m_wButtonState & ~kPressed);
        RedrawButton();
    }
}

void CGXBDropEdit::OnLButtonUp(UINT flags, CPoint point) {
    if (!(m_wButtonState & kTracking)) {
        CEdit::OnLButtonUp(flags, point);
        return;
    }
    // State and capture are cleared before OnDropDown, which runs the parent's handler or opens a
    // pop-up before it returns.
    m_wButtonState &= ~kTracking;
    ::ReleaseCapture();
    if (m_wButtonState & kPressed) {
        m_wButtonState &= ~kPressed;
        RedrawButton();
    }
    if (HitTestButton(point, TRUE)) {
        OnDropDown();
    }
}

void CGXBDropEdit::OnCancelMode() {
    if (m_wButtonState & kTracking) {
        m_wButtonState &= ~kTracking;
        // Another window may hold the capture by now, and that one must keep it.
        if (::GetCapture() == m_hWnd) {
            ::ReleaseCapture();
        }
        if (m_wButtonState & kPressed) {
            m_wButtonState &= ~kPressed;
            RedrawButton();
        }
    }
    CEdit::OnCancelMode();
}

void CGXBDropEdit::DrawButton(CDC* dc, RECT rect) {
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CRect r(rect);
    const BOOL pressed = (m_wButtonState & kPressed) != 0;
    if (pressed) {
        dc->Draw3dRect(&r, colors.buttonShadow, colors.buttonShadow);
        r.DeflateRect(1, 1);
    } else {
        dc->Draw3dRect(&r, colors.buttonFace, colors.windowFrame);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.buttonHighlight, colors.buttonShadow);
        r.DeflateRect(1, 1);
    }
    dc->FillSolidRect(&r, colors.buttonFace);
    BITMAP info{};
    if (!m_buttonBitmap.GetSafeHandle() || !m_buttonBitmap.GetBitmap(&info)) {
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        return;
    }
    CBitmap* old = memory.SelectObject(&m_buttonBitmap);
    const int shift = pressed ? 1 : 0;
    dc->BitBlt(r.left + m_wLeftGap + shift, r.top + (r.Height() - info.bmHeight) / 2 + shift, info.bmWidth,
               info.bmHeight, &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave this DC, since a selected bitmap can neither be deleted nor selected
    // into another DC.
    memory.SelectObject(old);
}

void CGXBDropEdit::DrawDisabledBitmap(CDC* dc, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) {
        return;
    }
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CDC mono;
    CBitmap mask;
    if (!mono.CreateCompatibleDC(dc) || !mask.CreateBitmap(width, height, 1, 1, nullptr)) {
        return;
    }
    CBitmap* old = mono.SelectObject(&mask);
    mono.PatBlt(0, 0, width, height, WHITENESS);
    // The face and the highlight become white in the mask, everything else black.
    const COLORREF background = dc->SetBkColor(colors.buttonFace);
    // A copy from colour to monochrome turns pixels of the source's background colour white and
    // the others black, so each colour needs its own copy; SRCPAINT adds the second to the first.
    mono.BitBlt(0, 0, width, height, dc, x, y, SRCCOPY);
    dc->SetBkColor(colors.buttonHighlight);
    mono.BitBlt(0, 0, width, height, dc, x, y, SRCPAINT);
    // On the way back the mask's bits take these two colours, and the raster operation needs pure
    // white and black to choose between destination and brush.
    dc->SetBkColor(RGB(255, 255, 255));
    const COLORREF text = dc->SetTextColor(RGB(0, 0, 0));
    CBrush highlight(colors.buttonHighlight);
    CBrush* oldBrush = dc->SelectObject(&highlight);
    // The highlight goes one pixel down and right, then the shadow goes over it; in the reverse
    // order the highlight would cover parts of the shadow.
    dc->BitBlt(x + 1, y + 1, width - 1, height - 1, &mono, 0, 0, kDropEditMaskedBrushRop);
    CBrush shadow(colors.buttonShadow);
    dc->SelectObject(&shadow);
    dc->BitBlt(x, y, width, height, &mono, 0, 0, kDropEditMaskedBrushRop);
    dc->SelectObject(oldBrush);
    dc->SetBkColor(background);
    dc->SetTextColor(text);
    mono.SelectObject(old);
}

void CGXBDropEdit::OnNcPaint() {
    CEdit::OnNcPaint();
    if (!HasButton() || m_buttonRect.IsRectEmpty()) {
        return;
    }
    // The button's rectangle in this window's coordinates.
    CRect window;
    GetWindowRect(&window);
    if (CWnd* parent = GetParent()) {
        parent->ScreenToClient(&window);
    }
    CRect button = m_buttonRect;
    // m_buttonRect is relative to the parent, while a window DC starts at this window's corner.
    // With the window at 50, 20 a button at 182, 22 lands at 132, 2.
    button.OffsetRect(-window.left, -window.top);
    CWindowDC dc(this);
    CDC memory;
    CBitmap picture;
    if (memory.CreateCompatibleDC(&dc) && picture.CreateCompatibleBitmap(&dc, button.Width(), button.Height())) {
        CBitmap* old = memory.SelectObject(&picture);
        DrawButton(&memory, CRect(0, 0, button.Width(), button.Height()));
        if (!IsWindowEnabled()) {
            // The inset of 2 on each side leaves the raised edges out of the embossing.
            DrawDisabledBitmap(&memory, 2, 2, button.Width() - 4, button.Height() - 4);
        }
        dc.BitBlt(button.left, button.top, button.Width(), button.Height(), &memory, 0, 0, SRCCOPY);
        // picture is destroyed before memory, so it has to be selected out first.
        memory.SelectObject(old);
        return;
    }
    DrawButton(&dc, button);
}

void CGXBDropEdit::OnEnable(BOOL enable) {
    // Invalidating is enough, because OnNcPaint asks for the enabled state when it paints.
    InvalidateButton();
    CEdit::OnEnable(enable);
}

void CGXBDropEdit::OnSysColorChange() {
    GridSysColorCache::Refresh();
    if (m_buttonBitmap.GetSafeHandle()) {
        m_buttonBitmap.DeleteObject();
        LoadButtonBitmap();
    }
    CEdit::OnSysColorChange();
}

void CGXBDropEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_F4) {
        OnDropDown();
        return;
    }
    CEdit::OnKeyDown(key, repeat, flags);
}

void CGXBDropEdit::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    // Alt+Down arrives as a system key; Down alone goes through OnKeyDown to the edit.
    if (key == VK_DOWN) {
        OnDropDown();
        return;
    }
    CEdit::OnSysKeyDown(key, repeat, flags);
}
