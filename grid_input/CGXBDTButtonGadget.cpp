/*
 * Runs a push button that is drawn inside the date-time edit. A press sets kTracking and
 * kDrawnPressed together and takes the mouse capture; while tracking, moves only switch the drawn
 * state, and a release or a cancel clears both bits. The owner is notified only when the release
 * falls inside the rectangle. The picture comes from a stored resource id, so that it can be
 * loaded again when the system colours change.
 */
#include "grid_input/CGXBDTButtonGadget.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"

IMPLEMENT_DYNCREATE(CGXBDTButtonGadget, CGXBDTGadget)

BOOL CGXBDTButtonGadget::Initialise(CGXBDateTimeCtrl* owner, UINT bitmapId, int id) {
    m_bitmapId = bitmapId;
    CGXBDTGadget::Initialise(owner, id);
    return LoadBitmap();
}

BOOL CGXBDTButtonGadget::LoadBitmap() {
    // The old bitmap has to go first, because Attach needs an empty wrapper. If the load fails, no
    // bitmap is left and DrawButtonFace shows the bare face.
    m_bitmap.DeleteObject();
    HBITMAP loaded = ::LoadSysColorBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCEW(m_bitmapId));
    return loaded && m_bitmap.Attach(loaded);
}

void CGXBDTButtonGadget::OnSysColorChange() {
    LoadBitmap();
}

void CGXBDTButtonGadget::CalcSize(CDC*) {
    m_rect.SetRect(0, 0, kWidth, -1);
}

void CGXBDTButtonGadget::DrawButtonFace(CDC* dc, const CRect& rect, CBitmap* bitmap, BOOL pressed) {
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CRect r = rect;
    if (pressed) {
        dc->Draw3dRect(&r, colors.buttonShadow, colors.buttonShadow);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.buttonFace, colors.buttonFace);
    } else {
        dc->Draw3dRect(&r, colors.buttonFace, colors.windowFrame);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.buttonHighlight, colors.buttonShadow);
    }
    r.DeflateRect(1, 1);
    dc->FillSolidRect(&r, colors.buttonFace);
    BITMAP info{};
    if (!bitmap || !bitmap->m_hObject || !bitmap->GetBitmap(&info)) {
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(dc)) {
        return;
    }
    CBitmap* old = memory.SelectObject(bitmap);
    const int shift = pressed ? 1 : 0;
    // Centred, and one pixel right and down when pressed: a 12 pixel face starting at 2 puts an 8
    // pixel bitmap at 4, or at 5 when pressed.
    const int x = r.left + (r.Width() - info.bmWidth) / 2 + shift;
    const int y = r.top + (r.Height() - info.bmHeight) / 2 + shift;
    dc->BitBlt(x, y, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
    // GDI cannot delete a bitmap that is still selected into a DC, and LoadBitmap deletes this one
    // on a colour change.
    memory.SelectObject(old);
}

void CGXBDTButtonGadget::Draw(CDC* dc) {
    DrawButtonFace(dc, m_rect, &m_bitmap, (m_state & kDrawnPressed) != 0);
}

void CGXBDTButtonGadget::OnLButtonDown(UINT, int, int) {
    m_state |= kTracking | kDrawnPressed;
    Invalidate(TRUE);
    CaptureMouse(TRUE);
}

void CGXBDTButtonGadget::OnMouseMove(UINT, int x, int y) {
    if (!(m_state & kTracking)) {
        return;
    }
    const BOOL inside = m_rect.PtInRect(CPoint(x, y));
    if (inside != ((m_state & kDrawnPressed) != 0)) {
        m_state ^= kDrawnPressed;
        Invalidate(TRUE);
    }
}

void CGXBDTButtonGadget::OnLButtonUp(UINT, int x, int y) {
    if (!(m_state & kTracking)) {
        return;
    }
    CaptureMouse(FALSE);
    m_state &= ~kTracking;
    const BOOL inside = m_rect.PtInRect(CPoint(x, y));
    m_state &= ~kDrawnPressed;
    Invalidate(TRUE);
    // The notification comes last, so that the owner's handler finds the button already released
    // and the capture given back.
    if (inside) {
        Notify(kNotifyRefresh, m_id, 0);
    }
}

void CGXBDTButtonGadget::OnCancelMode() {
    if (!(m_state & kTracking)) {
        return;
    }
    CaptureMouse(FALSE);
    m_state &= ~(kTracking | kDrawnPressed);
    Invalidate(TRUE);
}
