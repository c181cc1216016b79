/*
 * Holds the memory DCs and brush that buttons are drawn with. The DCs and brush last as long as
 * the object, while the buffer and mask bitmaps exist only from Prepare to Release.
 * SelectImageStrip is used between the two, and Release puts the DCs' first bitmaps back before it
 * deletes its own. A context shared by several bars thus serves one paint at a time.
 */
#include "toolkit/toolbars/SECBtnDrawContext.h"

#include "platform/base/Exceptions.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/toolbars/SECCustomToolBar.h"

SECBtnDrawContext::SECBtnDrawContext() {
    CClientDC screen(nullptr);
    if (!m_dcMask.CreateCompatibleDC(&screen) || !m_dcImage.CreateCompatibleDC(&screen) ||
        !m_dcBuffer.CreateCompatibleDC(&screen) || !MakeDitherBrush()) {
        AfxThrowResourceException();
    }
}

SECBtnDrawContext::~SECBtnDrawContext() {
    // The bitmaps must be out of the DCs before the members are destroyed, as GDI does not delete
    // a bitmap that is still selected.
    Release();
}

BOOL SECBtnDrawContext::MakeDitherBrush() {
    // An 8 x 8 checkerboard: colour 0 button face, colour 1 button highlight.
    struct {
        // CreateDIBPatternBrushPt reads a packed DIB, so header, colours and rows must follow each
        // other without gaps: 40 + 8 + 32 bytes.
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
        DWORD rows[8];
    } dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 8;
    dib.header.biHeight = 8;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 1;
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    auto quad = [](COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
    dib.colors[0] = quad(m.clrBtnFace);
    dib.colors[1] = quad(m.clrBtnHilite);
    for (int i = 0; i < 8; ++i) {
        // Eight 1-bit pixels fill one byte, padded to a DWORD per row. 0xAA sets pixels 0, 2, 4
        // and 6, and 0x55 the other four.
        dib.rows[i] = (i % 2) ? 0x55 : 0xAA;
    }
    HBRUSH hbr = ::CreateDIBPatternBrushPt(&dib, DIB_RGB_COLORS);
    return hbr && m_brDither.Attach(hbr);
}

void SECBtnDrawContext::RenewDitherBrush() {
    m_brDither.DeleteObject();
    MakeDitherBrush();
}

BOOL SECBtnDrawContext::Prepare(CDC& barDC, int cx, const SECCustomToolBar& toolBar) {
    Release();
    int cy = toolBar.GetButtonHeight();
    if (cx <= 0 || cy <= 0 || !m_bmBuffer.CreateCompatibleBitmap(&barDC, cx, cy) ||
        !m_bmMask.CreateBitmap(cx, cy, 1, 1, nullptr)) {
        Release();
        return FALSE;
    }
    m_hbmOldBuffer = static_cast<HBITMAP>(::SelectObject(m_dcBuffer.m_hDC, m_bmBuffer.m_hObject));
    m_hbmOldMask = static_cast<HBITMAP>(::SelectObject(m_dcMask.m_hDC, m_bmMask.m_hObject));
    return TRUE;
}

void SECBtnDrawContext::SelectImageStrip(HBITMAP hbmStrip) {
    if (hbmStrip == m_hbmStrip) {
        return;
    }
    HBITMAP old = static_cast<HBITMAP>(::SelectObject(m_dcImage.m_hDC, hbmStrip));
    // Only the DC's first bitmap is remembered; later strips replace each other, and Release has
    // to restore the first.
    if (!m_hbmOldImage) {
        m_hbmOldImage = old;
    }
    m_hbmStrip = hbmStrip;
}

void SECBtnDrawContext::Release() {
    if (m_hbmOldImage) {
        ::SelectObject(m_dcImage.m_hDC, m_hbmOldImage);
        m_hbmOldImage = nullptr;
    }
    m_hbmStrip = nullptr;
    if (m_hbmOldBuffer) {
        ::SelectObject(m_dcBuffer.m_hDC, m_hbmOldBuffer);
        m_hbmOldBuffer = nullptr;
    }
    if (m_hbmOldMask) {
        ::SelectObject(m_dcMask.m_hDC, m_hbmOldMask);
        m_hbmOldMask = nullptr;
    }
    m_bmBuffer.DeleteObject();
    m_bmMask.DeleteObject();
}
