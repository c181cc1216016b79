/*
 * Draws status bar panes itself, so that each can have its own colours, alignment, bitmap and
 * cursor, and can lend the bar to a progress control. SetPanes marks the panes owner-drawn and
 * sizes m_drawInfo to match m_panes; SetPaneAttributes fills those entries, and DrawPane and
 * OnSetCursor read them later by the same index. StartProgress hides the pane windows, puts a
 * caption in pane 0 and lays the progress control beside it, and EndProgress undoes this from a
 * saved copy of that pane. While m_pProgress is set, painting, resizing and text messages take a
 * different path.
 */
#include "toolkit/bars/SECCustomStatusBar.h"

#include "platform/framework/CDC.h"
#include "platform/framework/CFrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SECCustomStatusBar, SECStatusBar)

BEGIN_MESSAGE_MAP(SECCustomStatusBar, SECStatusBar)
ON_WM_SETCURSOR()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_SIZEPARENT, OnSizeParentEx)
ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeightEx)
ON_MESSAGE(WM_SETTEXT, OnSetTextEx)
END_MESSAGE_MAP()

namespace {

// Copies a bitmap to (x, y); a zero width or height takes the bitmap's own, any given size stretches.
void SECDrawBitmap(CDC* pDC, int x, int y, CBitmap* pBitmap, int cx, int cy, DWORD rop) {
    BITMAP info{};
    if (!pBitmap || !pBitmap->GetBitmap(&info)) {
        return;
    }
    CDC memory;
    if (!memory.CreateCompatibleDC(pDC)) {
        return;
    }
    // The old bitmap goes back before the memory DC is destroyed, because GDI lets a bitmap be
    // selected into only one DC at a time and the next paint must be able to select it again.
    CBitmap* old = memory.SelectObject(pBitmap);
    const int width = cx ? cx : static_cast<int>(info.bmWidth);
    const int height = cy ? cy : static_cast<int>(info.bmHeight);
    if (cx || cy) {
        pDC->StretchBlt(x, y, width, height, &memory, 0, 0, info.bmWidth, info.bmHeight, rop);
    } else {
        pDC->BitBlt(x, y, width, height, &memory, 0, 0, rop);
    }
    memory.SelectObject(old);
}

} // namespace

// The progress control's window is a child of the bar, so it is destroyed and its object released
// before the bar's own window goes.
SECCustomStatusBar::~SECCustomStatusBar() {
    if (m_pProgress && m_pProgress->GetSafeHwnd()) {
        m_pProgress->DestroyWindow();
    }
    m_pProgress.reset();
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL SECCustomStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= 0x1000;
    return SECStatusBar::PreCreateWindow(cs);
}

BOOL SECCustomStatusBar::SetPanes(const UINT* lpIDArray, int nIDCount) {
    BOOL result = SECStatusBar::SetPanes(lpIDArray, nIDCount);
    // Starting afresh keeps m_drawInfo parallel to m_panes, which the indexing elsewhere relies
    // on. It also drops colours, bitmaps and cursors set earlier, so attributes must be set again
    // after each SetPanes.
    m_drawInfo.assign(m_panes.size(), SECPaneDrawInfo{});
    for (size_t i = 0; i < m_panes.size(); ++i) {
        // The pane's own style says owner-drawn too, so later text sends keep the part owner-drawn.
        m_panes[i].nStyle |= SBPS_OWNERDRAW;
        if (m_hWnd) {
            // The high word of the answer is the part's drawing type (its borders). It is sent
            // back with the owner-draw bit added, so the part keeps its border.
            const LRESULT info = ::SendMessageW(m_hWnd, SB_GETTEXTLENGTHW, i, 0);
            const WPARAM type = HIWORD(static_cast<DWORD>(info));
            ::SendMessageW(m_hWnd, SB_SETTEXTW, i | type | SBPS_OWNERDRAW, 0);
        }
    }
    return result;
}

// Changes just the fields named in fMask; id, style and width are first read from the pane so that
// unnamed ones survive. With bFit, a bitmap sets the pane's width and the bar's minimum height,
// but an explicit SBP_WIDTH wins and then the height is left alone too. A bad index sets
// ERROR_INVALID_PARAMETER and changes nothing.
BOOL SECCustomStatusBar::SetPaneAttributes(const SECPaneAttributes& a, BOOL bFit) {
    if (a.nIndex < 0 || a.nIndex >= static_cast<int>(m_panes.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const int index = a.nIndex;
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    GetPaneInfo(index, id, style, width);
    int bitmapHeight = 0;
    if (a.fMask & SBP_ID) {
        id = a.nID;
    }
    if (a.fMask & SBP_STYLE) {
        style = a.nStyle;
    }
    BITMAP info{};
    if (a.fMask & SBP_WIDTH) {
        width = a.cx;
    } else if (bFit && (a.fMask & SBP_BITMAP) && a.pBitmap && a.pBitmap->GetBitmap(&info)) {
        width = info.bmWidth;
        bitmapHeight = std::max(0, static_cast<int>(info.bmHeight));
    }
    // The owner-draw bit is added again because a style given by the caller may lack it, and
    // DrawPane would then no longer be asked to paint the pane.
    SetPaneInfo(index, id, style | SBPS_OWNERDRAW, width);
    if (a.fMask & SBP_TEXT) {
        SetPaneText(index, a.strText, FALSE);
    }
    SECPaneDrawInfo& draw = m_drawInfo[static_cast<size_t>(index)];
    if (a.fMask & SBP_TEXTALIGN) {
        draw.nAlign = a.nAlign;
    }
    if (a.fMask & SBP_FOREGROUND) {
        draw.clrFore = a.clrFore;
    }
    if (a.fMask & SBP_BACKGROUND) {
        draw.clrBack = a.clrBack;
    }
    if (a.fMask & SBP_BITMAP) {
        // Only the pointer is kept, and DrawPane uses it at later paints, so the caller must keep
        // the bitmap alive as long as the pane shows it.
        draw.pBitmap = a.pBitmap;
    }
    if (a.fMask & SBP_CURSOR) {
        draw.hCursor = a.hCursor;
    }
    // The call's drawing flags replace the earlier ones instead of adding to them. A call with
    // SBP_TEXT alone leaves the old colours stored but no longer applied, so flags that should
    // stay must be passed again.
    draw.fMask = (draw.fMask & ~static_cast<UINT>(SBP_DRAWMASK)) | (a.fMask & SBP_DRAWMASK);
    if (bFit && bitmapHeight > 0 && m_hWnd) {
        int borders[3];
        GetControlBorders(borders);
        // The minimum height covers the bitmap plus the border above and below: a 16 pixel bitmap
        // with a vertical border of 2 asks for 20. The parent must then lay out its bars again for
        // the new height to show.
        SendMessageW(SB_SETMINHEIGHT, static_cast<WPARAM>(bitmapHeight + 2 * borders[1]));
        RelayoutParent();
    }
    if (a.fMask & SBP_WIDTH) {
        PositionPaneWindows();
    }
    if (m_hWnd) {
        CRect rect;
        GetPaneRect(index, &rect);
        InvalidateRect(&rect, TRUE);
    }
    return TRUE;
}

// The returned fMask holds the drawing flags only. A caller that wants to restore style, width or
// text from the result must add those bits first, as StartProgress does.
BOOL SECCustomStatusBar::GetPaneAttributes(SECPaneAttributes& a) const {
    if (a.nIndex < 0 || a.nIndex >= static_cast<int>(m_panes.size())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    GetPaneInfo(a.nIndex, a.nID, a.nStyle, a.cx);
    a.strText = GetPaneText(a.nIndex);
    const SECPaneDrawInfo& draw = m_drawInfo[static_cast<size_t>(a.nIndex)];
    a.clrFore = draw.clrFore;
    a.clrBack = draw.clrBack;
    a.pBitmap = draw.pBitmap;
    a.hCursor = draw.hCursor;
    a.nAlign = draw.nAlign;
    a.fMask = draw.fMask;
    return TRUE;
}

// Sends the parent a WM_SIZE although its size has not changed, which makes a frame window arrange
// its control bars again.
void SECCustomStatusBar::RelayoutParent() {
    if (CWnd* parent = GetParent()) {
        CRect window;
        parent->GetWindowRect(&window);
        parent->SendMessageW(WM_SIZE, 0, MAKELPARAM(window.Width(), window.Height()));
    }
}

// Leaves the rectangle empty when there is no window or no such part, so hit tests on it fail.
// Otherwise, with part edges 100, 200, -1, borders 0, 2, 2 and a client area of 300 by 22, pane 1
// spans 102 to 200 across and 2 to 21 down. An edge of -1 means the part runs to the right end, so
// pane 2 spans 202 to 300.
void SECCustomStatusBar::GetPaneRect(int nIndex, LPRECT lpRect) const {
    ::SetRectEmpty(lpRect);
    if (!m_hWnd || nIndex < 0 || nIndex >= 32) {
        return;
    }
    int edges[32];
    const int count =
        static_cast<int>(::SendMessageW(m_hWnd, SB_GETPARTS, 32, reinterpret_cast<LPARAM>(edges)));
    if (count <= 0 || nIndex >= count) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    int borders[3];
    GetControlBorders(borders);
    lpRect->left = nIndex == 0 ? borders[0] : edges[nIndex - 1] + borders[2];
    lpRect->right = edges[nIndex] == -1 ? client.right - borders[0] : edges[nIndex];
    lpRect->top = borders[1];
    lpRect->bottom = std::max(0, static_cast<int>(client.bottom) - borders[1] + 1);
}

void SECCustomStatusBar::DrawPane(LPDRAWITEMSTRUCT dis) {
    const int index = static_cast<int>(dis->itemID);
    const SECStatusPane* pane = GetPanePtr(index);
    // While progress runs only pane 0, which holds the caption, is painted; the others would draw
    // beneath the progress control.
    if (!pane || index >= static_cast<int>(m_drawInfo.size()) || (pane->nStyle & SBPS_DISABLED) ||
        (m_pProgress && index != 0)) {
        return;
    }
    const SECPaneDrawInfo& draw = m_drawInfo[static_cast<size_t>(index)];
    CDC* dc = CDC::FromHandle(dis->hDC);
    const CRect rect(dis->rcItem);
    if ((draw.fMask & SBP_BITMAP) && draw.pBitmap) {
        SECDrawBitmap(dc, rect.left, rect.top, draw.pBitmap, 0, 0, SRCCOPY);
        return;
    }
    // A pane with no text and no background of its own (the tick pane, whose icon blinks each second) has
    // nothing to draw.
    if (pane->strText.IsEmpty() && !(draw.fMask & SBP_BACKGROUND)) {
        return;
    }
    // The DC belongs to the control, so the mode, colours and alignment set below are undone by
    // RestoreDC before the next pane is drawn.
    const int saved = dc->SaveDC();
    const CSize extent = dc->GetTextExtent(pane->strText);
    dc->SetBkMode(TRANSPARENT);
    if (draw.fMask & SBP_FOREGROUND) {
        dc->SetTextColor(draw.clrFore);
    }
    // A pane narrower than its text (one that gave way to the others) keeps it within its edges.
    UINT options = ETO_CLIPPED;
    if (draw.fMask & SBP_BACKGROUND) {
        dc->SetBkColor(draw.clrBack);
        // ETO_OPAQUE fills the whole rectangle with the background colour, even though the
        // background mode is transparent.
        options |= ETO_OPAQUE;
    }
    int x = rect.left + 1;
    // The alignment decides which point of the text x refers to, so x moves to the right edge or
    // the middle to match.
    if (draw.fMask & SBP_TEXTALIGN) {
        dc->SetTextAlign(draw.nAlign);
        if (draw.nAlign == TA_RIGHT) {
            x = rect.right - 1;
        } else if (draw.nAlign == TA_CENTER) {
            x = rect.left + (rect.right - rect.left) / 2;
        }
    }
    const int y = rect.top + (rect.bottom - rect.top - static_cast<int>(extent.cy)) / 2;
    dc->ExtTextOutW(x, y, options, &rect, pane->strText, nullptr);
    dc->RestoreDC(saved);
}

BOOL SECCustomStatusBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
    if (nHitTest == HTCLIENT) {
        CPoint point;
        ::GetCursorPos(&point);
        ScreenToClient(&point);
        // The search ends at the first pane under the pointer; if that one has no cursor of its
        // own, default handling chooses.
        for (int i = 0; i < static_cast<int>(m_drawInfo.size()); ++i) {
            CRect rect;
            GetPaneRect(i, &rect);
            if (rect.PtInRect(point)) {
                const SECPaneDrawInfo& draw = m_drawInfo[static_cast<size_t>(i)];
                if ((draw.fMask & SBP_CURSOR) && draw.hCursor) {
                    ::SetCursor(draw.hCursor);
                    return TRUE;
                }
                break;
            }
        }
    }
    (void)pWnd;
    (void)message;
    return static_cast<BOOL>(Default());
}

LRESULT SECCustomStatusBar::OnSetFont(WPARAM, LPARAM) {
    // The control must take the new font first, since the layout that follows depends on its
    // height.
    LRESULT result = Default();
    RelayoutParent();
    return result;
}

LRESULT SECCustomStatusBar::OnSizeParentEx(WPARAM wParam, LPARAM lParam) {
    // The base class sizes the bar first. A running progress control then keeps its left edge, top
    // and height, and only its right edge follows the bar. The pane windows are hidden meanwhile
    // and are not moved.
    LRESULT result = OnSizeParent(wParam, lParam);
    if (m_pProgress && m_pProgress->GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        CRect rect;
        m_pProgress->GetWindowRect(&rect);
        ScreenToClient(&rect);
        rect.right = client.right;
        m_pProgress->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                                  SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        PositionPaneWindows();
    }
    return result;
}

LRESULT SECCustomStatusBar::OnSetMinHeightEx(WPARAM wParam, LPARAM lParam) {
    return OnSetMinHeight(wParam, lParam);
}

// Swallows WM_SETTEXT during progress, so it cannot overwrite the caption.
LRESULT SECCustomStatusBar::OnSetTextEx(WPARAM wParam, LPARAM lParam) {
    if (m_pProgress) {
        return 0;
    }
    return OnSetText(wParam, lParam);
}

BOOL SECCustomStatusBar::StartProgress(LPCTSTR lpszCaption, int nLower, int nUpper, BOOL bResetPos,
                                       DWORD dwProgressStyle) {
    if (!m_hWnd) {
        return FALSE;
    }
    CRect area;
    GetClientRect(&area);
    bool created = false;
    if (!m_pProgress) {
        auto progress = std::make_unique<SECProgressCtrl>();
        // Created without WS_VISIBLE, so it does not flash over the whole bar before it is placed
        // below. If creation fails, the panes are still untouched.
        if (!progress->Create(WS_CHILD, area, this, 1, dwProgressStyle)) {
            return FALSE;
        }
        m_pProgress = std::move(progress);
        created = true;
    } else {
        m_pProgress->SetProgressStyle(dwProgressStyle);
    }
    ShowPaneWindows(FALSE);
    if (lpszCaption && !m_panes.empty()) {
        // Saved only once: a second StartProgress before EndProgress would otherwise record the
        // first caption as the pane's original content.
        if (!m_pSavedFirstPane) {
            m_pSavedFirstPane = std::make_unique<SECPaneAttributes>();
            m_pSavedFirstPane->nIndex = 0;
            GetPaneAttributes(*m_pSavedFirstPane);
            m_pSavedFirstPane->fMask |= SBP_STYLE | SBP_WIDTH | SBP_TEXT | SBP_TEXTALIGN;
        }
        SECPaneAttributes first;
        first.nIndex = 0;
        first.nStyle = SBPS_NOBORDERS;
        first.strText = CString(lpszCaption) + u" ";
        first.cx = TextWidth(first.strText);
        first.nAlign = TA_LEFT;
        first.clrFore = m_pSavedFirstPane->clrFore;
        first.clrBack = m_pSavedFirstPane->clrBack;
        first.fMask = SBP_STYLE | SBP_WIDTH | SBP_TEXT | SBP_TEXTALIGN |
                      (m_pSavedFirstPane->fMask & (SBP_FOREGROUND | SBP_BACKGROUND));
        SetPaneAttributes(first, TRUE);
        int borders[3];
        GetControlBorders(borders);
        // Moves the progress control past the caption and its gaps: a caption of 60 with borders 0
        // and 2 shifts the left edge by 60 + 2 * 2 + 1 = 65.
        area.left += first.cx + 2 * (borders[0] + borders[2]) + 1;
    }
    m_pProgress->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE | (created ? SWP_SHOWWINDOW : 0));
    m_pProgress->SetRange(nLower, nUpper);
    if (bResetPos) {
        m_pProgress->SetPos(nLower, TRUE);
    }
    return m_pProgress != nullptr;
}

void SECCustomStatusBar::EndProgress() {
    if (m_pProgress) {
        if (m_pProgress->GetSafeHwnd()) {
            m_pProgress->DestroyWindow();
        }
        m_pProgress.reset();
    }
    if (m_pSavedFirstPane) {
        // The copy is moved out, leaving the member null, so the next StartProgress saves pane 0
        // anew. Its mask includes SBP_WIDTH, so restoring it also places the pane windows before
        // they are shown.
        std::unique_ptr<SECPaneAttributes> saved = std::move(m_pSavedFirstPane);
        SetPaneAttributes(*saved, TRUE);
    }
    ShowPaneWindows(TRUE);
    if (m_hWnd) {
        Invalidate();
    }
}

void SECCustomStatusBar::ShowPaneWindows(BOOL bShow) {
    for (CWnd* window : m_paneWindows) {
        if (window && window->GetSafeHwnd()) {
            window->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        }
    }
}

// Fits each pane's window to its pane, deciding width and height separately; a keep flag wins over
// SBP_INSET on its axis. For a pane from 102 to 200, inset gives 103 to 199, while keeping a width
// of 50 gives 102 to 152. With no flags the window fills the pane.
void SECCustomStatusBar::PositionPaneWindows() {
    for (size_t i = 0; i < m_paneWindows.size(); ++i) {
        CWnd* window = m_paneWindows[i];
        if (!window || !window->GetSafeHwnd()) {
            continue;
        }
        const UINT flags = GetPaneWindowFlags(static_cast<int>(i));
        CRect target;
        GetItemRect(static_cast<int>(i), &target);
        CRect current;
        window->GetWindowRect(&current);
        if (flags & SBP_KEEPWIDTH) {
            target.right = target.left + current.Width();
        } else if (flags & SBP_INSET) {
            target.left += 1;
            target.right -= 1;
        }
        if (flags & SBP_KEEPHEIGHT) {
            target.bottom = target.top + current.Height();
        } else if (flags & SBP_INSET) {
            target.top += 1;
            target.bottom -= 1;
        }
        window->SetWindowPos(nullptr, target.left, target.top, target.Width(), target.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

CWnd* SECCustomStatusBar::GetPaneWindow(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_paneWindows.size()) ? m_paneWindows[nIndex] : nullptr;
}

UINT SECCustomStatusBar::GetPaneWindowFlags(int nIndex) const {
    return nIndex >= 0 && nIndex < static_cast<int>(m_paneWindowFlags.size()) ? m_paneWindowFlags[nIndex] : 0;
}
