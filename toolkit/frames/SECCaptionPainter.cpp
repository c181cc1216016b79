#include "toolkit/frames/SECCaptionPainter.h"

#include "platform/display/DisplayBackend.h"
#include "platform/framework/CMenu.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/captions/SECGradientCaption.h"

BOOL SECCaptionPainter::Enable(CWnd* pWnd, BOOL bEnable, BOOL bRedraw, BOOL bSendPaint) {
    if (!SECGetToolkitMetrics().bIsNewShell) {
        return 0;
    }
    const BOOL previous = m_bGradient;
    m_bGradient = bEnable;
    if (pWnd && pWnd->m_hWnd) {
        ShowOwnFrame(pWnd);
        if (bRedraw) {
            bSendPaint ? pWnd->SendMessageW(WM_NCPAINT, 1, 0) : pWnd->PostMessageW(WM_NCPAINT, 1, 0);
        }
        pWnd->PostMessageW(WM_NCACTIVATE, FALSE, 0);
    }
    return previous;
}

void SECCaptionPainter::ShowOwnFrame(CWnd* pWnd) const {
    if (pWnd && pWnd->m_hWnd && !(pWnd->GetStyle() & WS_CHILD) &&
        static_cast<bool>(::DisplayHasOwnFrame(pWnd->m_hWnd)) != static_cast<bool>(m_bGradient)) {
        ::DisplaySetOwnFrame(pWnd->m_hWnd, m_bGradient);
    }
}

CRect SECCaptionPainter::CaptionRectOf(CWnd* pWnd) {
    CRect window;
    pWnd->GetWindowRect(&window);
    BOOL bClose = TRUE;
    if (CMenu* menu = pWnd->GetSystemMenu(FALSE)) {
        bClose = !(menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    return SECGradientCaption::CaptionRect(window.Width(), pWnd->GetStyle(), bClose);
}

BOOL SECCaptionPainter::Paint(CWnd* pWnd, CFont& italic, CFont& normal) const {
    const CRect caption = CaptionRectOf(pWnd);
    if (caption.Width() <= 0 || caption.Height() <= 0) {
        return TRUE; // nothing to draw on
    }
    CWindowDC dc(pWnd);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&dc) ||
        !bitmap.CreateCompatibleBitmap(&dc, caption.Width(), caption.Height())) {
        return FALSE;
    }
    CBitmap* old = memory.SelectObject(&bitmap);
    SECGradientCaption::Draw(&memory, CRect(CPoint(0, 0), caption.Size()), pWnd, m_bActive, m_nAlignment,
                             italic, normal);
    dc.BitBlt(caption.left, caption.top, caption.Width(), caption.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

void SECCaptionPainter::PaintOrSwitchOff(CWnd* pWnd, BOOL bSendPaint,
                                         const std::function<void(CFont&, CFont&)>& makeFonts) {
    CFont italic;
    CFont normal;
    makeFonts(italic, normal);
    if (!Paint(pWnd, italic, normal)) {
        Enable(pWnd, FALSE, TRUE, bSendPaint);
    }
}

void SECCaptionPainter::OnNcPaint(CWnd* pWnd, WPARAM wParam, const std::function<void()>& drawCaption) {
    CRect window;
    pWnd->GetWindowRect(&window);
    CRect caption = CaptionRectOf(pWnd);
    caption.OffsetRect(window.TopLeft());
    CRgn region;
    auto given = reinterpret_cast<HRGN>(wParam);
    if (wParam > 1) {
        region.CreateRectRgn(0, 0, 0, 0);
        ::CombineRgn(region, given, nullptr, RGN_COPY);
    } else {
        region.CreateRectRgnIndirect(&window);
    }
    if (!::RectInRegion(region, &caption)) {
        pWnd->DefWindowProcW(WM_NCPAINT, wParam, 0);
        return;
    }
    CRgn captionRegion;
    captionRegion.CreateRectRgnIndirect(&caption);
    ::CombineRgn(region, region, captionRegion, RGN_DIFF);
    pWnd->DefWindowProcW(WM_NCPAINT, reinterpret_cast<WPARAM>(static_cast<HRGN>(region)), 0);
    drawCaption();
}

LRESULT SECCaptionPainter::OnNcActivate(CFrameWnd* pFrame, BOOL bActive) {
    if (!pFrame->IsWindowEnabled()) {
        bActive = FALSE;
    } else if (pFrame->m_bStayActive) {
        bActive = TRUE;
    }
    m_bActive = bActive;
    CFrameWnd* active = pFrame->GetActiveFrame();
    if (active && active != pFrame && active->m_hWnd) {
        active->SendMessageW(WM_NCACTIVATE, bActive);
        active->SendMessageW(WM_NCPAINT, 1);
    }
    DefaultHidden(pFrame, WM_NCACTIVATE, bActive, 0);
    pFrame->SendMessageW(WM_NCPAINT, 1);
    return TRUE;
}

LRESULT SECCaptionPainter::OnSetText(CWnd* pWnd, LPARAM lParam, const std::function<void()>& drawCaption) {
    DefaultHidden(pWnd, WM_SETTEXT, 0, lParam);
    drawCaption();
    return TRUE;
}

LRESULT SECCaptionPainter::DefaultHidden(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const DWORD style = pWnd->GetStyle();
    if (style & WS_VISIBLE) {
        ::SetWindowLongW(pWnd->m_hWnd, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_VISIBLE)));
    }
    const LRESULT result = pWnd->DefWindowProcW(message, wParam, lParam);
    if (style & WS_VISIBLE) {
        ::SetWindowLongW(pWnd->m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    }
    return result;
}
