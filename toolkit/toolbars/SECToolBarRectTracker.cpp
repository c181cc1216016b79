/*
 * Moves an outline across the desktop in a message loop of its own, so TrackButton returns when
 * the drag is over and not before. m_rect is where the button now lies, while m_rectLast and
 * m_sizeLast remember what is on the screen; DrawTrackerRect needs them to take the old outline
 * away before it sets the new one.
 */
#include "toolkit/toolbars/SECToolBarRectTracker.h"

#include "platform/framework/CDC.h"

#include <algorithm>

void SECToolBarRectTracker::DrawTrackerRect(const CRect* pRect) {
    // On the desktop: the outline follows the button out of the frame too, to wherever it may be dropped.
    CWindowDC dc(nullptr);
    const CRect rect = pRect ? *pRect : m_rectLast;
    const int nThickness = std::max(m_nHandleSize - 1, 1);
    const CSize size = pRect ? CSize(nThickness, nThickness) : CSize(0, 0);
    dc.DrawDragRect(&rect, size, m_rectLast.IsRectEmpty() ? nullptr : &m_rectLast, m_sizeLast);
    m_rectLast = pRect ? *pRect : CRect(0, 0, 0, 0);
    m_sizeLast = size;
}

BOOL SECToolBarRectTracker::TrackButton(CWnd* pWnd, CPoint point, HCURSOR hCursor) {
    if (CWnd::GetCapture() || !pWnd) {
        return FALSE;
    }
    // Screen coordinates from here on; the pointer drags the rectangle by where it was taken.
    pWnd->ClientToScreen(&m_rect);
    pWnd->ClientToScreen(&point);
    if (hCursor) {
        ::SetCursor(hCursor);
    }
    pWnd->SetCapture();
    DrawTrackerRect(&m_rect);
    BOOL bResult = FALSE;
    bool bDone = false;
    // Losing the capture to another window ends the drag with FALSE.
    while (!bDone && CWnd::GetCapture() == pWnd) {
        MSG msg{};
        // WM_QUIT is posted again for the outer message loop.
        if (!::GetMessageW(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            ::ClientToScreen(msg.hwnd, &pt);
            // A pointer going from (100, 100) to (103, 98) shifts the rectangle by (3, -2).
            m_rect.OffsetRect(pt - point);
            point = pt;
            if (msg.message == WM_LBUTTONUP) {
                bResult = TRUE;
                bDone = true;
            } else {
                DrawTrackerRect(&m_rect);
            }
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) {
                bDone = true;
            }
            break;
        case WM_RBUTTONDOWN:
            bDone = true;
            break;
        default:
            ::DispatchMessageW(&msg);
            break;
        }
    }
    // Also reached after a cancel, since an inverted outline would otherwise stay on the desktop.
    DrawTrackerRect(nullptr);
    if (CWnd::GetCapture() == pWnd) {
        ::ReleaseCapture();
    }
    return bResult;
}
