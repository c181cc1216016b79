/*
 * Draws a row of sheet tabs below the MDI client, in the frame's own client area, and handles
 * clicks and tips on them itself. m_sheets holds the sheets in the order they were added, and each
 * sheet's m_nIndex must equal its place there. A tab's position is worked out anew from that
 * index, the hidden sheets before it, m_nTabWidth and the client's rectangle; GetTabPolygon does
 * this for painting, hit testing and tips alike. Adding, removing and activating sheets invalidate
 * parts of the strip, and OnPaint draws them with the font and pens that CreateClient prepared.
 */
#include "toolkit/workbook/SECWorkbook.h"

#include "platform/framework/CDocument.h"
#include "toolkit/workbook/SECControlBarWorksheet.h"
#include "toolkit/workbook/SECWorkbookClient.h"
#include "toolkit/workbook/SECWorksheet.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(SECWorkbook, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(SECWorkbook, SECMDIFrameWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(WM_SEC_WORKBOOK_MENUCHANGED, OnMenuChanged)
ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr int kIconSize = 16;
constexpr int kStripGap = 4;     // between the MDI client's bottom and the tabs' top
constexpr int kStripExtra = 8;   // the strip reaches this far below the tabs' top plus their height
constexpr int kFrameOutset = 5;  // the tab area's frame lies this far outside the MDI client

void Line(HDC dc, std::initializer_list<POINT> points) {
    ::Polyline(dc, points.begin(), static_cast<int>(points.size()));
}

} // namespace

SECWorkbook::SECWorkbook() {
    // Bars floated inside the workbook get a sheet, and so a tab; CreateMDIFloatHost looks for
    // this class.
    m_pMDIFloatHostClass = RUNTIME_CLASS(SECControlBarWorksheet);
}

SECWorkbook::~SECWorkbook() {
    DeleteTabTools();
}

void SECWorkbook::DeleteTabTools() {
    for (HPEN* pen : {&m_hPenHighlight, &m_hPenBlack, &m_hPenShadow, &m_hPenFace}) {
        if (*pen) {
            ::DeleteObject(*pen);
            *pen = nullptr;
        }
    }
    m_hTabFont = nullptr; // a stock font
}

BOOL SECWorkbook::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) {
    const BOOL created = SECMDIFrameWnd::CreateClient(lpCreateStruct, pWindowMenu);
    if (!created) {
        return created;
    }
    m_pClient = std::make_unique<SECWorkbookClient>();
    // Without the subclassed client the frame still opens: no pens are made, and OnPaint draws no
    // tabs when m_hPenBlack is null.
    if (!m_pClient->SubclassWindow(m_hWndMDIClient)) {
        m_pClient.reset();
        return created;
    }
    m_hTabFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (!m_hTabFont) {
        m_hTabFont = static_cast<HFONT>(::GetStockObject(ANSI_VAR_FONT));
    }
    m_hPenHighlight = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    m_hPenBlack = ::CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    m_hPenShadow = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
    m_hPenFace = ::CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
    return created;
}

// In the frame's client coordinates, borders of the MDI client included; an empty rectangle when
// there is no client window.
CRect SECWorkbook::ClientWindowRect() const {
    CRect rect;
    if (m_hWndMDIClient) {
        ::GetWindowRect(m_hWndMDIClient, &rect);
        ScreenToClient(&rect);
    }
    return rect;
}

CRect SECWorkbook::GetTabAreaRect() {
    CRect rect = ClientWindowRect();
    if (m_pClient) {
        rect.left -= m_pClient->m_nLeftMargin;
        rect.top -= m_pClient->m_nTopMargin;
        rect.right += m_pClient->m_nRightMargin;
        rect.bottom += m_pClient->m_nBottomMargin;
    }
    return rect;
}

int SECWorkbook::ComputeTabWidth() const {
    if (m_sheets.empty()) {
        return m_nTabWidth;
    }
    const int width = ClientWindowRect().Width() + 5;
    // Hidden sheets count too. A client 795 pixels wide gives 800, so ten sheets get 80 each
    // unless m_nMaxTabWidth is smaller.
    return std::min(width / static_cast<int>(m_sheets.size()), m_nMaxTabWidth);
}

// Turns an index into a visible slot: with four sheets and sheet 1 hidden, sheet 3 has one hidden
// before it and its tab lies at slot 2. A null sheet never matches, so the whole list is counted,
// which RemoveSheet relies on.
int SECWorkbook::HiddenBefore(const SECWorksheet* pSheet) const {
    int hidden = 0;
    for (const SECWorksheet* sheet : m_sheets) {
        if (sheet == pSheet) {
            break;
        }
        if (!(sheet->GetStyle() & WS_VISIBLE)) {
            ++hidden;
        }
    }
    return hidden;
}

SECWorksheet* SECWorkbook::ActiveSheet() {
    return dynamic_cast<SECWorksheet*>(GetActiveFrame());
}

void SECWorkbook::AddSheet(SECWorksheet* pSheet) {
    if (m_sheets.empty() && !m_pTabToolTip) {
        CreateTabToolTip();
    }
    m_sheets.push_back(pSheet);
    // Set before OnMenuChanged runs, which reads the index for m_nLastActive and for the place of
    // the tab.
    pSheet->m_nIndex = static_cast<int>(m_sheets.size()) - 1;
    // A sheet is activated while it is created, before it is one of the sheets: its tab is raised now.
    if (ActiveSheet() == pSheet) {
        OnMenuChanged(0, 0);
    }
    const int width = ComputeTabWidth();
    // A new width moves the tabs already there, so the strip is repainted; otherwise the new tab's
    // own area is enough, except that the first sheet repaints the whole frame.
    if (width != m_nTabWidth) {
        m_nTabWidth = width;
        InvalidateTabStrip();
    } else if (m_bTabsShown && m_sheets.size() == 1) {
        Invalidate();
    } else {
        InvalidateTabs(pSheet, FALSE);
    }
}

// Takes the sheet out of the list and closes the gap in the indexes; the sheet itself is left
// alone. Returns its former index, or -1 for a sheet not listed.
int SECWorkbook::RemoveSheet(SECWorksheet* pSheet) {
    const auto it = std::find(m_sheets.begin(), m_sheets.end(), pSheet);
    if (it == m_sheets.end()) {
        return -1;
    }
    const int index = static_cast<int>(it - m_sheets.begin());
    m_sheets.erase(it);
    for (std::size_t i = static_cast<std::size_t>(index); i < m_sheets.size(); ++i) {
        m_sheets[i]->m_nIndex = static_cast<int>(i);
    }
    if (!m_sheets.empty() && ComputeTabWidth() != m_nTabWidth) {
        m_nTabWidth = ComputeTabWidth();
        InvalidateTabStrip();
    } else if (m_bTabsShown && m_sheets.empty()) {
        Invalidate();
    } else if (m_bTabsShown && m_hWnd) {
        // The tabs from the removed one's place on move left.
        const CRect c = ClientWindowRect();
        CRect client;
        GetClientRect(&client);
        // The sheet is already erased, so index names its successor. With A, B, C, D and B hidden,
        // removing C leaves D at index 2 with one hidden before it, hence slot 1; after removing
        // the last sheet null counts the hidden ones of the whole list.
        const int k = index - HiddenBefore(index < static_cast<int>(m_sheets.size()) ? m_sheets[index] : nullptr);
        InvalidateRect(CRect(m_nTabWidth * k + c.left - 2, c.bottom + kStripGap, client.right,
                             c.bottom + m_nTabHeight + kStripExtra));
    }
    // An index equal to the number of sheets means that no sheet was active last, as in
    // OnMenuChanged.
    if (m_nLastActive >= static_cast<int>(m_sheets.size())) {
        m_nLastActive = static_cast<int>(m_sheets.size());
    }
    return index;
}

void SECWorkbook::InvalidateTabs(SECWorksheet* pSheet, BOOL bToEnd) {
    if (!m_bTabsShown || !m_hWnd || !pSheet) {
        return;
    }
    const CRect c = ClientWindowRect();
    CRect area;
    area.left = m_nTabWidth * (pSheet->m_nIndex - HiddenBefore(pSheet)) + c.left - 2;
    area.top = c.bottom + kStripGap;
    area.bottom = c.bottom + m_nTabHeight + kStripExtra;
    if (bToEnd) {
        CRect client;
        GetClientRect(&client);
        area.right = client.right;
    } else {
        // Two pixels on either side of the slot make room for a raised tab, which is wider by half
        // of m_nActiveExtraWidth on each side.
        area.right = area.left + m_nTabWidth + 4;
    }
    InvalidateRect(&area);
}

void SECWorkbook::InvalidateTabStrip() {
    if (!m_bTabsShown || !m_hWnd) {
        return;
    }
    const CRect c = ClientWindowRect();
    CRect client;
    GetClientRect(&client);
    InvalidateRect(CRect(client.left, c.bottom + kStripGap, client.right, c.bottom + m_nTabHeight + kStripExtra));
}

// A closed outline hanging down from y0, bevelled at its lower corners. For k 1, w 80, h 20, b 4,
// a client left of 10 and bottom of 300, the corners are (90, 304), (90, 320), (94, 324), (166,
// 324), (170, 320) and (170, 304). With a at 1 the tab grows downwards and to both sides.
SECWorkbook::TabPolygon SECWorkbook::GetTabPolygon(SECWorksheet* pSheet) {
    const CRect c = ClientWindowRect();
    const int w = m_nTabWidth;
    const int h = m_nTabHeight;
    const int b = m_nBevel;
    const int a = (pSheet->m_bPressed || ActiveSheet() == pSheet) ? 1 : 0;
    const int k = pSheet->m_nIndex - HiddenBefore(pSheet);
    const int x0 = k * w + c.left - a * (m_nActiveExtraWidth / 2);
    const int y0 = c.bottom + kStripGap;
    TabPolygon p;
    p[0] = {x0, y0};
    p[1] = {x0, y0 + h - b};
    p[2] = {x0 + b, p[1].y + a * m_nActiveExtraHeight + b};
    p[3] = {p[2].x + a * m_nActiveExtraWidth + w - 2 * b, p[2].y};
    p[4] = {p[3].x + b, p[1].y};
    p[5] = {p[4].x, y0};
    p[6] = {x0, y0};
    return p;
}

// The points must come from GetTabPolygon. In its example the text runs from 97 to 168 without an
// icon and from 113 with one of 16 pixels.
BOOL SECWorkbook::GetTabTextRect(const POINT* pPoints, int nIconWidth, CRect& rect) {
    if (!pPoints) {
        rect.SetRectEmpty();
        return FALSE;
    }
    rect.SetRect(pPoints[2].x + nIconWidth + 3, pPoints[0].y, pPoints[4].x - 2, pPoints[3].y);
    return TRUE;
}

CString SECWorkbook::GetSheetTitle(SECWorksheet* pSheet) {
    if (CDocument* document = pSheet->GetActiveDocument()) {
        return document->GetTitle();
    }
    CString text;
    pSheet->GetWindowTextW(text);
    return text;
}

HICON SECWorkbook::GetSheetIcon(SECWorksheet* pSheet) {
    return m_bShowIcons ? pSheet->m_hTabIcon : nullptr;
}

BOOL SECWorkbook::SetSheetIcon(SECWorksheet* pSheet, HICON hIcon, BOOL bRedraw) {
    if (!pSheet) {
        return FALSE;
    }
    // The former icon is not destroyed here, so a caller replacing an owned one must do that
    // first, as CreateMDIFloatHost does.
    pSheet->m_hTabIcon = hIcon;
    if (bRedraw) {
        InvalidateTabs(pSheet, FALSE);
    }
    return TRUE;
}

// Each turn swaps the last four characters for three dots, one character less: Report.txt becomes
// Report... and then Repor... until it fits. The loop stops at three characters, which may still
// be too wide.
CString SECWorkbook::FitTitle(CDC* pDC, CString title, int width) {
    while (title.GetLength() >= 4 && pDC->GetTextExtent(title).cx > width) {
        title = title.Left(title.GetLength() - 4) + u"...";
    }
    return title;
}

BOOL SECWorkbook::IsTabTextComplete(SECWorksheet* pSheet) {
    if (!pSheet) {
        return FALSE;
    }
    const CString title = GetSheetTitle(pSheet);
    if (title.IsEmpty()) {
        return FALSE;
    }
    const TabPolygon points = GetTabPolygon(pSheet);
    CRect text;
    GetTabTextRect(points.data(), kIconSize, text);
    CClientDC dc(this);
    // Measured in the font the tabs are drawn with, or the result would not match what
    // DrawTabContent shows.
    HGDIOBJ old = ::SelectObject(dc.m_hDC, m_hTabFont);
    const BOOL fits = dc.GetTextExtent(title).cx <= text.Width();
    ::SelectObject(dc.m_hDC, old);
    return fits;
}

void SECWorkbook::DrawTabShape(CDC* pDC, SECWorksheet* pSheet) {
    const TabPolygon p = GetTabPolygon(pSheet);
    HDC dc = pDC->m_hDC;
    HRGN region = ::CreatePolygonRgn(p.data(), static_cast<int>(p.size()), ALTERNATE);
    ::FillRgn(dc, region, ::GetSysColorBrush(COLOR_BTNFACE));
    ::DeleteObject(region);
    HGDIOBJ old = ::SelectObject(dc, m_hPenShadow);
    Line(dc, {{p[1].x + 1, p[1].y - 1}, {p[2].x, p[2].y - 2}, {p[3].x, p[3].y - 2}, {p[4].x - 2, p[4].y - 1},
              {p[5].x - 2, p[5].y}, {p[5].x, p[5].y}});
    ::SelectObject(dc, m_hPenHighlight);
    Line(dc, {{p[0].x, p[0].y + 1}, {p[1].x, p[1].y - 1}});
    ::SelectObject(dc, m_hPenBlack);
    Line(dc, {{p[2].x + 1, p[2].y - 1}, {p[3].x, p[3].y - 1}, {p[4].x - 1, p[4].y - 1}, {p[5].x - 1, p[5].y}});
    ::SelectObject(dc, old);
}

void SECWorkbook::DrawTabContent(CDC* pDC, SECWorksheet* pSheet) {
    const int iconSize = m_bShowIcons ? kIconSize : 0;
    const TabPolygon p = GetTabPolygon(pSheet);
    if (HICON icon = GetSheetIcon(pSheet)) {
        ::DrawIconEx(pDC->m_hDC, p[2].x + 1, p[0].y + 4, icon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
    }
    CRect text;
    GetTabTextRect(p.data(), iconSize, text);
    HGDIOBJ old = ::SelectObject(pDC->m_hDC, m_hTabFont);
    const CString title = FitTitle(pDC, GetSheetTitle(pSheet), text.Width());
    if (!title.IsEmpty()) {
        pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
        pDC->DrawText(title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    ::SelectObject(pDC->m_hDC, old);
}

void SECWorkbook::DrawTabAreaFrame(CDC* pDC) {
    const CRect c = ClientWindowRect();
    const int l = c.left - kFrameOutset;
    const int t = c.top;
    const int r = c.right + kFrameOutset;
    // With the client's bottom at 300 the lower lines lie at 304 and 305, and tabs begin at 304.
    // The active tab, drawn after this frame, covers them and so looks joined to its sheet.
    const int b = c.bottom + kFrameOutset;
    HDC dc = pDC->m_hDC;
    HGDIOBJ old = ::SelectObject(dc, m_hPenShadow);
    Line(dc, {{l + 1, b - 1}, {r - 1, b - 1}, {r - 1, t - 4}});
    ::SelectObject(dc, m_hPenHighlight);
    Line(dc, {{r - 1, t - 5}, {l, t - 5}, {l, b}});
    ::SelectObject(dc, m_hPenBlack);
    Line(dc, {{l, b}, {r, b}, {r, t - 5}});
    if (m_pClient) {
        const int y = c.top - m_pClient->m_nTopMargin;
        const int from = c.left - m_pClient->m_nLeftMargin;
        const int to = c.right + m_pClient->m_nRightMargin;
        ::SelectObject(dc, m_hPenShadow);
        Line(dc, {{from, y}, {to, y}});
        ::SelectObject(dc, m_hPenHighlight);
        Line(dc, {{from, y + 1}, {to, y + 1}});
    }
    ::SelectObject(dc, old);
}

CMDIChildWnd* SECWorkbook::CreateMDIFloatHost(DWORD dwStyle, CControlBar* pBar) {
    CMDIChildWnd* host = SECMDIFrameWnd::CreateMDIFloatHost(dwStyle, pBar);
    auto* sheet = dynamic_cast<SECControlBarWorksheet*>(host);
    if (sheet && pBar) {
        // A copy: the sheet destroys its tab icon, the bar keeps its own.
        if (auto icon = reinterpret_cast<HICON>(pBar->SendMessageW(WM_GETICON, ICON_BIG, 0))) {
            if (sheet->m_hTabIcon) {
                ::DestroyIcon(sheet->m_hTabIcon);
            }
            SetSheetIcon(sheet, ::CopyIcon(icon));
        }
    }
    return host;
}

void SECWorkbook::RecalcLayout(BOOL bNotify) {
    SECMDIFrameWnd::RecalcLayout(bNotify);
    if (!m_bTabsShown || !m_hWnd) {
        return;
    }
    const CRect area = AreaLeftByBars();
    // The remembered area keeps unchanged layouts from repainting the frame; OnPaint compares and
    // updates the same field.
    if (area != m_rectLastClient) {
        if (!m_sheets.empty()) {
            m_nTabWidth = ComputeTabWidth();
        }
        Invalidate(TRUE);
        m_rectLastClient = area;
    }
}

CRect SECWorkbook::AreaLeftByBars() {
    CRect area;
    // reposQuery only computes the rectangle; no bar is moved, so this may be called while
    // painting.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &area);
    return area;
}

SECWorksheet* SECWorkbook::SheetFromPoint(CPoint point) {
    // Tested in list order, so where a raised tab overlaps its neighbour the earlier sheet is
    // taken. Hidden sheets have no tab and are skipped.
    for (SECWorksheet* sheet : m_sheets) {
        if (!(sheet->GetStyle() & WS_VISIBLE)) {
            continue;
        }
        const TabPolygon p = GetTabPolygon(sheet);
        HRGN region = ::CreatePolygonRgn(p.data(), static_cast<int>(p.size()), ALTERNATE);
        const BOOL inside = ::PtInRegion(region, point.x, point.y);
        ::DeleteObject(region);
        if (inside) {
            return sheet;
        }
    }
    return nullptr;
}

INT_PTR SECWorkbook::OnToolHitTest(CPoint point, TOOLINFO* pTI) {
    SECWorksheet* sheet = SheetFromPoint(point);
    if (!sheet || IsTabTextComplete(sheet)) {
        return -1;
    }
    // One more than the index, so that 0 is never an id.
    const INT_PTR id = sheet->m_nIndex + 1;
    if (pTI) {
        const TabPolygon p = GetTabPolygon(sheet);
        CRect box(p[0], p[0]);
        for (const POINT& pt : p) {
            box.left = std::min(box.left, pt.x);
            box.top = std::min(box.top, pt.y);
            box.right = std::max(box.right, pt.x);
            box.bottom = std::max(box.bottom, pt.y);
        }
        m_strToolText = GetSheetTitle(sheet);
        pTI->hwnd = m_hWnd;
        pTI->uId = static_cast<UINT_PTR>(id);
        pTI->rect = box;
        // Points into a member because the text is read after this method has returned; the next
        // hit replaces it.
        pTI->lpszText = const_cast<LPWSTR>(m_strToolText.GetString());
    }
    return id;
}

void SECWorkbook::CreateTabToolTip() {
    auto tip = std::make_unique<CToolTipCtrl>();
    if (!m_hWnd || !tip->Create(this, TTS_ALWAYSTIP)) {
        return; // the tabs work without
    }
    tip->Activate(TRUE);
    m_pTabToolTip = std::move(tip);
}

LRESULT SECWorkbook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_MOUSELEAVE lies outside the range of mouse messages and is tested on its own. The tip
    // sees the message before the base class can act on it.
    if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) {
        RelayTabToolTip(message, wParam, lParam);
    }
    return SECMDIFrameWnd::WindowProc(message, wParam, lParam);
}

void SECWorkbook::RelayTabToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_pTabToolTip || !m_pTabToolTip->m_hWnd) {
        return;
    }
    TOOLINFOW found{};
    found.cbSize = sizeof found;
    // Stays -1, for no tab, unless the message is a move over a tab that needs a tip.
    INT_PTR hit = -1;
    if (message == WM_MOUSEMOVE && m_bTabsShown) {
        hit = OnToolHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &found);
    }
    m_tabToolRelay.Relay(m_pTabToolTip->m_hWnd, m_hWnd, message, wParam, lParam, hit, found);
}

void SECWorkbook::OnPaint() {
    // Made even when nothing is drawn: it validates the update region, and without that WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (m_bFullRepaint) {
        // The client moved or changed size: everything around it is painted again (the erase fills).
        if (const CRect area = AreaLeftByBars(); area != m_rectLastClient) {
            // Stored before Invalidate, so the paint this causes finds no difference and the
            // repainting ends.
            m_rectLastClient = area;
            Invalidate(FALSE);
        }
    }
    const CRect c = ClientWindowRect();
    if (!m_bTabsShown || c.IsRectEmpty() || !m_hPenBlack) {
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    for (SECWorksheet* sheet : m_sheets) {
        if (sheet->GetStyle() & WS_VISIBLE) {
            DrawTabShape(&dc, sheet);
            DrawTabContent(&dc, sheet);
        }
    }
    DrawTabAreaFrame(&dc);
    // The active tab last, so that it lies over its neighbours.
    if (SECWorksheet* active = ActiveSheet(); active && (active->GetStyle() & WS_VISIBLE)) {
        DrawTabShape(&dc, active);
        DrawTabContent(&dc, active);
    }
}

BOOL SECWorkbook::OnEraseBkgnd(CDC* pDC) {
    const CRect c = ClientWindowRect();
    // Keeps the erase off the MDI client's area, which that window paints itself and which would
    // flicker.
    pDC->ExcludeClipRect(&c);
    CRect client;
    GetClientRect(&client);
    CRect bars;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &bars, &client);
    if (m_bFullRepaint) {
        // Filled here, drawn whole by the paint that follows (one without erase: this ends there).
        const CRect tabs = GetTabAreaRect();
        pDC->FillSolidRect(&tabs, ::GetSysColor(COLOR_BTNFACE));
        Invalidate(FALSE);
    } else {
        pDC->FillSolidRect(&bars, ::GetSysColor(COLOR_BTNFACE));
    }
    HDC dc = pDC->m_hDC;
    HGDIOBJ old = ::SelectObject(dc, m_hPenHighlight ? m_hPenHighlight : ::GetStockObject(WHITE_PEN));
    // The free area ends short of the frame only where a bar lies on that side, and only there is
    // the edge drawn.
    if (bars.bottom < client.bottom) {
        Line(dc, {{bars.left, bars.bottom - 1}, {bars.right, bars.bottom - 1}});
    }
    if (bars.right < client.right) {
        Line(dc, {{bars.right - 1, bars.top + 1}, {bars.right - 1, bars.bottom}});
    }
    if (m_hPenShadow) {
        ::SelectObject(dc, m_hPenShadow);
        if (bars.bottom < client.bottom) {
            Line(dc, {{bars.left, bars.bottom - 2}, {bars.right, bars.bottom - 2}});
        }
        if (bars.right < client.right) {
            Line(dc, {{bars.right - 2, bars.top}, {bars.right - 2, bars.top + bars.Height() - 2}});
        }
    }
    ::SelectObject(dc, old);
    return TRUE;
}

void SECWorkbook::OnLButtonDown(UINT nFlags, CPoint point) {
    if (m_bTabsShown) {
        SECWorksheet* sheet = SheetFromPoint(point);
        if (sheet && sheet != GetActiveFrame() && CanActivateSheet(sheet)) {
            sheet->m_bPressed = TRUE;
            UpdateWindow();
            // Tells the sheet it was clicked, which makes an MDI child activate itself.
            sheet->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
        }
    }
    SECMDIFrameWnd::OnLButtonDown(nFlags, point);
}

void SECWorkbook::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bTabsShown) {
        // The button may be released away from the pressed tab, so the flags of the whole list are
        // cleared.
        for (SECWorksheet* sheet : m_sheets) {
            sheet->m_bPressed = FALSE;
        }
    }
    SECMDIFrameWnd::OnLButtonUp(nFlags, point);
}

LRESULT SECWorkbook::OnMenuChanged(WPARAM, LPARAM) {
    const int count = static_cast<int>(m_sheets.size());
    // Both the former and the new active tab change size, so both areas are repainted;
    // m_nLastActive may be past the end when no sheet was active.
    if (m_nLastActive >= 0 && m_nLastActive < count) {
        InvalidateTabs(m_sheets[static_cast<std::size_t>(m_nLastActive)], FALSE);
    }
    SECWorksheet* active = ActiveSheet();
    if (active) {
        InvalidateTabs(active, FALSE);
    }
    m_nLastActive = active ? active->m_nIndex : count;
    if (!active || !active->IsZoomed()) {
        UpdateWindow();
    }
    return 0;
}

void SECWorkbook::OnDestroy() {
    if (m_pTabToolTip && m_pTabToolTip->m_hWnd) {
        m_pTabToolTip->DestroyWindow();
    }
    m_pTabToolTip.reset();
    m_tabToolRelay.Forget();
    SECMDIFrameWnd::OnDestroy();
    if (m_pClient) {
        if (m_pClient->m_hWnd) {
            // Detached before the object is deleted, as the window's messages would otherwise
            // still go to it; by now the window may also be gone, hence the test.
            m_pClient->UnsubclassWindow();
        }
        m_pClient.reset();
    }
}
