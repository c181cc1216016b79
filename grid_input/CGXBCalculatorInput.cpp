// The calculator's window: painting, its own border, and the mouse and keys that press its buttons.
#include "grid_input/CGXBCalculator.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/display/InputApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"

// Gives the calculator window its look and turns mouse and key input into button presses. Painting
// goes through DrawCalculator, off screen where a bitmap can be made, while the raised border lies
// outside the client area. A mouse press is a small state: kTracking in m_dwState and
// m_nTrackedButton are set on button down, read while the mouse moves and cleared on release or
// cancel. The operation runs on release, if the mouse is still over the same button. Characters
// and virtual keys look up a button and go straight to PressButton.
BEGIN_MESSAGE_MAP(CGXBCalculator, CWnd)
ON_WM_PAINT()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_SYSCOLORCHANGE()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_CANCELMODE()
ON_WM_GETDLGCODE()
ON_WM_CHAR()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CGXBCalculator::DrawCalculator(CDC* dc) {
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, colors.buttonFace);
    if (GetStyle() & kEtchedTop) {
        // A dark line directly above a light one reads as a groove cut into the face.
        const int y = m_nTopMargin + 2;
        dc->FillSolidRect(client.left + 1, y, client.Width() - 2, 1, colors.buttonShadow);
        dc->FillSolidRect(client.left + 1, y + 1, client.Width() - 2, 1, colors.buttonHighlight);
    }
    if (dc->RectVisible(&m_displayRect)) {
        CRect r = m_displayRect;
        dc->Draw3dRect(&r, colors.buttonShadow, colors.buttonHighlight);
        // Each frame is one pixel wide, so the fill starts 2 pixels in and the text 4 pixels in: a
        // display 100 wide leaves 92 for the text.
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.windowFrame, colors.buttonFace);
        r.DeflateRect(1, 1);
        dc->FillSolidRect(&r, colors.window);
        r.DeflateRect(2, 0);
        CFont* old = dc->SelectObject(&m_displayFont);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(colors.windowText);
        dc->DrawText(GetDisplayText(), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        dc->SelectObject(old);
    }
    for (const auto& button : m_buttons) {
        if (dc->RectVisible(&button->m_rect)) {
            button->Draw(dc);
        }
    }
}

void CGXBCalculator::OnPaint() {
    CPaintDC paint(this);
    CRect clip;
    paint.GetClipBox(&clip);
    CDC memory;
    CBitmap bitmap;
    if (!clip.IsRectEmpty() && memory.CreateCompatibleDC(&paint) &&
        bitmap.CreateCompatibleBitmap(&paint, clip.Width(), clip.Height())) {
        CBitmap* old = memory.SelectObject(&bitmap);
        // Maps client coordinates onto the small bitmap: with a clip starting at (40, 30), that
        // client point lands on pixel (0, 0). The clip rectangle and the blit source are in client
        // coordinates too, so this has to come before both.
        memory.SetWindowOrg(clip.left, clip.top);
        memory.IntersectClipRect(&clip);
        DrawCalculator(&memory);
        paint.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, clip.left, clip.top, SRCCOPY);
        // The bitmap is destroyed before the memory DC, and GDI does not delete a bitmap that is
        // still selected.
        memory.SelectObject(old);
        return;
    }
    DrawCalculator(&paint);
}

void CGXBCalculator::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) {
    // rgrc[0] arrives as the window rectangle and leaves as the client rectangle. The 2 pixels
    // taken off each side hold the two frames of OnNcPaint.
    if (GetStyle() & kRaisedBorder) {
        ::InflateRect(&params->rgrc[0], -2, -2);
        return;
    }
    CWnd::OnNcCalcSize(calcValidRects, params);
}

void CGXBCalculator::OnNcPaint() {
    if (!(GetStyle() & kRaisedBorder)) {
        Default();
        return;
    }
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CWindowDC dc(this);
    CRect r;
    GetWindowRect(&r);
    // A window DC starts at the window's own corner, so (300, 200)-(500, 400) on the screen
    // becomes (0, 0)-(200, 200).
    r.OffsetRect(-r.left, -r.top);
    dc.Draw3dRect(&r, colors.light3d, colors.darkShadow3d);
    r.DeflateRect(1, 1);
    dc.Draw3dRect(&r, colors.buttonHighlight, colors.buttonShadow);
}

void CGXBCalculator::OnSysColorChange() {
    GridSysColorCache::Refresh();
    LoadEnterBitmap();
    Invalidate(FALSE);
}

void CGXBCalculator::OnLButtonDown(UINT, CPoint point) {
    if (::GetFocus() != m_hWnd) {
        CRect client;
        GetClientRect(&client);
        if (!client.PtInRect(point)) {
            return;
        }
        SetFocus();
    }
    const int index = ButtonFromPoint(point);
    if (index < 0) {
        Default();
        return;
    }
    m_dwState |= kTracking;
    m_nTrackedButton = index;
    // Capture brings the release here even when it happens outside the window; without it the
    // button could stay pressed.
    SetCapture();
    GetButton(index)->SetPressed(TRUE);
    InvalidateButton(index);
}

void CGXBCalculator::OnMouseMove(UINT, CPoint point) {
    if (!(m_dwState & kTracking) || m_nTrackedButton < 0) {
        return;
    }
    CGXBCalcBtn* button = GetButton(m_nTrackedButton);
    const BOOL over = button->m_rect.PtInRect(point);
    if (over != button->IsPressed()) {
        button->SetPressed(over);
        InvalidateButton(m_nTrackedButton);
    }
}

void CGXBCalculator::OnLButtonUp(UINT, CPoint point) {
    if (!(m_dwState & kTracking)) {
        return;
    }
    // Tracking ends before the operation runs, so DoOperation finds no press in progress.
    m_dwState &= ~kTracking;
    const int index = m_nTrackedButton;
    m_nTrackedButton = -1;
    ::ReleaseCapture();
    if (index < 0) {
        return;
    }
    GetButton(index)->SetPressed(FALSE);
    InvalidateButton(index);
    if (GetButton(index)->m_rect.PtInRect(point)) {
        DoOperation(GetButton(index)->m_operation);
    }
}

void CGXBCalculator::OnCancelMode() {
    if (m_dwState & kTracking) {
        m_dwState &= ~kTracking;
        if (m_nTrackedButton >= 0) {
            GetButton(m_nTrackedButton)->SetPressed(FALSE);
            InvalidateButton(m_nTrackedButton);
        }
        m_nTrackedButton = -1;
        if (::GetCapture() == m_hWnd) {
            ::ReleaseCapture();
        }
    }
    Default();
}

UINT CGXBCalculator::OnGetDlgCode() {
    return DLGC_WANTALLKEYS | DLGC_WANTCHARS;
}

void CGXBCalculator::OnChar(UINT character, UINT, UINT) {
    WCHAR typed = static_cast<WCHAR>(character);
    // Letters are folded to lower case, so m_keys has to list its letters in lower case to be
    // found.
    if (typed >= u'A' && typed <= u'Z') {
        typed = static_cast<WCHAR>(typed - u'A' + u'a');
    }
    for (int i = 0; i < GetButtonCount(); ++i) {
        if (GetButton(i)->m_keys.Find(typed) >= 0) {
            PressButton(i);
            return;
        }
    }
    Default();
}

void CGXBCalculator::OnKeyDown(UINT key, UINT, UINT) {
    // OnGetDlgCode claims Tab from the dialog, so a child calculator has to pass the focus on
    // itself.
    if (key == VK_TAB && !(GetStyle() & WS_POPUP)) {
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_NEXTDLGCTL, (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
        }
        return;
    }
    for (int i = 0; i < GetButtonCount(); ++i) {
        // A virtual key of 0 means the button has none. A key that also produces a character
        // reaches OnChar as well, so a button naming it in both m_virtualKey and m_keys is pressed
        // twice.
        if (GetButton(i)->m_virtualKey && static_cast<UINT>(GetButton(i)->m_virtualKey) == key) {
            PressButton(i);
            return;
        }
    }
    Default();
}
