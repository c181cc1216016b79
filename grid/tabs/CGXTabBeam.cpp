/*
 * Shows a row of tabs beside scroll buttons and turns mouse input into scrolling, marking,
 * selecting and rename requests. m_tabs, m_nTabs, m_nCurrent and m_nFirstTab describe one state
 * and must change together; m_nCurrent is -1 when there is no tab. Positions are not stored:
 * painting and hit testing both add up Step() from Base(), starting at m_nFirstTab, so they agree
 * after a scroll. Fonts must exist before labels can be measured, and colours must be set before
 * tabs are inserted, because tabs copy them. The notify window can veto a selection and is told of
 * it afterwards.
 */
#include "grid/tabs/CGXTabBeam.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/base/GridWindowClass.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFontFaceTable.h"
#include "platform/framework/CDC.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/kernel/Ticks.h"

#include <algorithm>
#include <iterator>

IMPLEMENT_DYNCREATE(CGXTabBeam, CWnd)

BEGIN_MESSAGE_MAP(CGXTabBeam, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_SYSCOLORCHANGE()
ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

namespace {

constexpr LPCWSTR kBeamClass = u"CGXTabBeam";

BOOL IsWin4() {
    return GridLibraryState::Instance().isWindows4OrLater ? 1 : 0;
}

// Returns exactly 1 or 0 because DrawTab subtracts it from the tab height.
int PreWin4() {
    return GridLibraryState::Instance().isBeforeWindows4 ? 1 : 0;
}

// An opaque text-less ExtTextOut fills fastest; the background colour is put back.
void TabFillRect(CDC* dc, int x, int y, int w, int h, COLORREF colour) {
    const COLORREF previous = dc->SetBkColor(colour);
    CRect rect(x, y, x + w, y + h);
    dc->ExtTextOutW(0, 0, ETO_OPAQUE, &rect, u"", 0, nullptr);
    dc->SetBkColor(previous);
}

} // namespace

CGXTabInfo::CGXTabInfo() = default;

CGXTabInfo::~CGXTabInfo() {
    // pExtra is deleted only when the tab was given ownership; otherwise it is just a pointer that
    // FindTab can match.
    if (bDeleteExtra) {
        delete pExtra;
    }
}

CGXTabBeam::CGXTabBeam() {
    const int scrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    // Buttons are square, as wide as the beam is high: a scroll bar height of 17 gives two
    // 17-pixel buttons, 34 in all.
    m_nButtonsWidth = 2 * scrollHeight;
    m_nBeamHeight = scrollHeight;
    m_nButtonWidth = scrollHeight;
}

CGXTabBeam::~CGXTabBeam() {
    GridWindowClass<CGXTabBeam>::Forget(this);
    // The vector holds raw pointers, so the tabs are deleted by hand.
    for (CGXTabInfo* tab : m_tabs) {
        delete tab;
    }
    DeleteFonts();
}

std::function<DWORD()>& CGXTabBeam::RepeatClock() {
    // Returned by reference so a caller can substitute another clock; TrackScrollButton asks it
    // for the time on each idle pass.
    static std::function<DWORD()> clock = [] { return ::GetTickCount(); };
    return clock;
}

void CGXTabBeam::RegisterClass(HINSTANCE instance) {
    GridWindowClass<CGXTabBeam>::Register(instance, kBeamClass);
}

void CGXTabBeam::UnregisterClass(HINSTANCE instance) {
    GridWindowClass<CGXTabBeam>::Unregister(instance, kBeamClass);
}

BOOL CGXTabBeam::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The window class has to be registered before CWnd::Create can use its name.
    RegisterClass(AfxGetInstanceHandle());
    if (!CWnd::Create(kBeamClass, nullptr, style | WS_CHILD, rect, parent, id)) {
        return FALSE;
    }
    CreateFonts();
    SetWindowPos(nullptr, 0, 0, 1, m_nBeamHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InitColors();
    return TRUE;
}

void CGXTabBeam::PostNcDestroy() {
    GridWindowClass<CGXTabBeam>::ReleaseIfSelfCreated(this);
}

void CGXTabBeam::DeleteFonts() {
    delete m_pFontBold;
    delete m_pFontNormal;
    // Cleared because UpdateTabWidth tests the bold font for null, and so that a second call
    // deletes nothing twice.
    m_pFontBold = nullptr;
    m_pFontNormal = nullptr;
}

void CGXTabBeam::CreateFonts() {
    DeleteFonts();
    LOGFONTW lf{};
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    lf.lfQuality = 0;
    lf.lfClipPrecision = CLIP_LH_ANGLES | CLIP_STROKE_PRECIS;
    static constexpr char16_t kFace[] = u"Arial";
    std::copy(std::begin(kFace), std::end(kFace), lf.lfFaceName);
    // On double-byte systems the stock font's description replaces the whole structure, face name
    // included. Charset, height and weight are therefore set after this block.
    if (::GetSystemMetrics(SM_DBCSENABLED)) {
        HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
        if (!stock) {
            stock = ::GetStockObject(SYSTEM_FONT);
        }
        ::GetObjectW(stock, sizeof(lf), &lf);
    }
    const int face = GetFontFaceIndex(lf.lfFaceName);
    lf.lfCharSet = face >= 0 ? GetFontFaceTable().GetFaceCharset(face) : 0;
    lf.lfItalic = 0;
    lf.lfUnderline = 0;
    // A positive lfHeight asks for a cell height, so a 17-pixel beam gets 15-pixel text cells.
    lf.lfHeight = m_nBeamHeight - 2;
    lf.lfWeight = FW_NORMAL;
    m_pFontNormal = new CFont;
    m_pFontNormal->CreateFontIndirect(&lf);
    lf.lfWeight = FW_BOLD;
    m_pFontBold = new CFont;
    m_pFontBold->CreateFontIndirect(&lf);
}

void CGXTabBeam::InitColors() {
    m_clrCurrentText = GridSysColorCache::GetColor(COLOR_WINDOWTEXT);
    m_clrText = GridSysColorCache::GetColor(COLOR_WINDOWTEXT);
    m_clrFace = GridSysColorCache::GetColor(COLOR_BTNFACE);
    m_clrCurrentFace = GridSysColorCache::GetColor(COLOR_WINDOW);
    m_clrBeam = GridSysColorCache::GetColor(COLOR_SCROLLBAR);
    // This method runs again when system colours change, and a GDI object must drop its old handle
    // before it can create a new one.
    m_brCurrentFace.DeleteObject();
    m_brCurrentFace.CreateSolidBrush(m_clrCurrentFace);
    m_brFace.DeleteObject();
    m_brFace.CreateSolidBrush(m_clrFace);
    m_brFrame.DeleteObject();
    m_brFrame.CreateSolidBrush(RGB(0, 0, 0));
    m_penShadow.DeleteObject();
    m_penShadow.CreatePen(PS_SOLID, 1, GridSysColorCache::GetColor(COLOR_BTNSHADOW));
}

CWnd* CGXTabBeam::GetNotifyWnd() {
    return m_pNotifyWnd ? m_pNotifyWnd : GetParent();
}

int CGXTabBeam::ClientRight() {
    CRect client;
    GetClientRect(&client);
    return client.right;
}

// --- the tab list ---

void CGXTabBeam::InsertTab(BOOL beforeCurrent, LPCTSTR name, CWnd* window, BOOL ownsWindow, int width) {
    auto* tab = new CGXTabInfo;
    tab->sLabel = name;
    tab->flags = 0;
    tab->nWidth = width;
    tab->pExtra = window;
    tab->bDeleteExtra = ownsWindow;
    tab->clrFace = m_clrFace;
    tab->clrCurrentFace = m_clrCurrentFace;
    tab->brFace.CreateSolidBrush(m_clrFace);
    tab->brCurrentFace.CreateSolidBrush(m_clrCurrentFace);
    // The new tab goes at the end, or at the current index on request. In the second case
    // m_nCurrent is not moved, so the new tab becomes current: with current 2, the new tab is 2
    // and the former one is 3.
    int at = m_nTabs;
    if (m_nCurrent >= 0 && beforeCurrent) {
        at = m_nCurrent;
    }
    m_tabs.insert(m_tabs.begin() + at, tab);
    ++m_nTabs;
    // A negative width asks for measuring, which works by index and so has to follow the
    // insertion.
    if (width < 0) {
        UpdateTabWidth(at);
    }
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
    }
    // The first tab inserted becomes current.
    if (m_nCurrent < 0) {
        m_nCurrent = m_nTabs - 1;
        EnsureTabVisible(m_nCurrent);
    }
}

void CGXTabBeam::RemoveTab(int index) {
    if (index < 0 || index >= m_nTabs) {
        return;
    }
    // Removing the current tab makes tab 0 current and scrolls back to the start.
    if (index == m_nCurrent) {
        m_nCurrent = 0;
        m_nFirstTab = 0;
    } else if (index < m_nCurrent) {
        --m_nCurrent; // the same tab stays current
    }
    delete m_tabs[static_cast<size_t>(index)];
    m_tabs.erase(m_tabs.begin() + index);
    --m_nTabs;
    // The current index keeps pointing at a tab (none when the last went).
    if (m_nCurrent >= m_nTabs) {
        m_nCurrent = m_nTabs - 1;
    }
    // Removing the only tab leaves m_nCurrent at -1 but m_nFirstTab at 0.
    if (m_nFirstTab >= m_nTabs) {
        m_nFirstTab = std::max(m_nTabs - 1, 0);
    }
    if (GetSafeHwnd()) {
        Invalidate(TRUE);
    }
}

void CGXTabBeam::UpdateTabWidth(int index) {
    CGXTabInfo& tab = GetTab(index);
    int textWidth = 0;
    if (GetSafeHwnd() && m_pFontBold) {
        CClientDC dc(this);
        // Labels are measured in bold, the font DrawTab uses for the current tab, so a width need
        // not change on selection. Without a window or font the text counts as 0 and only the gap
        // remains.
        CFont* old = dc.SelectObject(m_pFontBold);
        textWidth = dc.GetTextExtent(tab.sLabel).cx;
        dc.SelectObject(old);
        Invalidate(TRUE);
    }
    tab.nWidth = m_nGap + textWidth;
}

int CGXTabBeam::FindTab(const CWnd* window) const {
    for (int i = 0; i < m_nTabs; ++i) {
        if (m_tabs[static_cast<size_t>(i)]->pExtra == window) {
            return i;
        }
    }
    return -1;
}

// --- geometry ---

int CGXTabBeam::GetTabLeft(int index) {
    // Tabs scrolled out to the left get positions below Base(). With Base() at 35 and steps of 60,
    // the tab two after the first visible one starts at 155, and the one before it at -25.
    int left = Base();
    if (index >= m_nFirstTab) {
        for (int i = m_nFirstTab; i < index; ++i) {
            left += Step(i);
        }
    } else {
        for (int i = index; i < m_nFirstTab; ++i) {
            left -= Step(i);
        }
    }
    return left;
}

int CGXTabBeam::TabFromPoint(int x) {
    int b = Base();
    for (int i = m_nFirstTab; i < m_nTabs; ++i) {
        // The first left edge at or past x means the tab before it was hit. With edges at 35, 95
        // and 155, x = 100 stops at the third and returns 1. A point at or before Base() gives
        // m_nFirstTab - 1, which is -1 when nothing is scrolled, and a point past the last tab
        // gives -1 too.
        if (b >= x) {
            return i - 1;
        }
        b += Step(i);
    }
    return x < b ? m_nTabs - 1 : -1;
}

int CGXTabBeam::GetLastVisibleTab() {
    if (m_nFirstTab >= m_nTabs) {
        return m_nTabs - 1;
    }
    const int right = ClientRight();
    int a = Base() + GetTab(m_nFirstTab).nWidth + 2 * m_nGap;
    int i = m_nFirstTab + 1;
    while (i < m_nTabs && a < right) {
        a += Step(i);
        ++i;
    }
    if (a <= right) {
        return m_nTabs - 1;
    }
    // Tab i - 1 is the one that crosses the right edge, so i - 2 is the last that fits: if tab 2
    // crosses it, i is 3 and the result is 1. A first tab wider than the beam still counts as
    // visible.
    return std::max(m_nFirstTab, i - 2);
}

void CGXTabBeam::EnsureTabVisible(int index) {
    if (index < m_nFirstTab) {
        if (GetSafeHwnd()) {
            Invalidate(TRUE);
        }
        m_nFirstTab = index;
        return;
    }
    if (GetLastVisibleTab() < index) {
        if (GetSafeHwnd()) {
            Invalidate(TRUE);
        }
        // Scrolls one tab at a time, as widths differ. The second condition stops at the wanted
        // tab when even that one alone does not fit.
        while (GetLastVisibleTab() < index && m_nFirstTab < index) {
            ++m_nFirstTab;
        }
    }
}

// --- scroll buttons ---

BOOL CGXTabBeam::IsButtonDisabled(int button) {
    // TabFromPoint gives -1 for the client's right edge when the last tab ends before it, so there
    // is nothing more to reveal and the right-hand buttons are disabled.
    return m_nTabs < 2 || (button <= kPrevious && m_nFirstTab == 0) ||
           (button >= kNext && TabFromPoint(ClientRight()) == -1);
}

int CGXTabBeam::ScrollButtonFromPoint(int x, int y, int expected) {
    if (y < 0 || y > m_nBeamHeight || x < 0 || x >= m_nButtonsWidth) {
        return -1;
    }
    // With two buttons the codes start one higher, as the first-tab button is left out: with
    // 17-pixel buttons, x = 20 is slot 1 and code 2.
    const int button = x / m_nButtonWidth + (m_nButtons == 2 ? 1 : 0);
    if (IsButtonDisabled(button) || (expected != -1 && expected != button)) {
        return -1;
    }
    // The hit test itself scrolls. OnLButtonDown and OnMouseMove rely on this, so calling it
    // merely to look up a button would move the tabs.
    ScrollTabs(button);
    return button;
}

void CGXTabBeam::ScrollTabs(int button) {
    if (CWnd* parent = GetParent()) {
        // Sent, not posted, so the parent has handled it before the tabs move.
        parent->SendMessage(WM_TAB_CANCELRENAME, 0, 0);
    }
    if (m_nTabs == 0) {
        return;
    }
    int target = 0;
    switch (button) {
    case kFirst: target = 0; break;
    // This can give -1, and the next case can pass the end; the clamp below brings both into
    // range.
    case kPrevious: target = m_nFirstTab - 1; break;
    case kNext: target = m_nFirstTab + 1; break;
    default: target = m_nTabs - 1; break;
    }
    const int left = m_nButtonsWidth + 1;
    const int right = ClientRight();
    // The highest first tab that still leaves the last tab ending inside the beam.
    int limit = m_nTabs - 1;
    int w = GetTab(limit).nWidth + 2 * m_nGap;
    // Walks back from the last tab while one more still fits. With 200 pixels, a gap of 10 and
    // five tabs 50 wide with a step of 60, w grows 70, 130, 190 and limit ends at 2. It stops at
    // m_nFirstTab, so the clamp cannot pull a forward scroll backwards.
    while (limit > m_nFirstTab && GetTab(limit - 1).nWidth + w + m_nGap < right - left) {
        --limit;
        w += Step(limit);
    }
    target = std::clamp(target, 0, std::max(limit, 0));
    if (target == m_nFirstTab) {
        return;
    }
    // Used both as the scrolled area and as the clip, so the buttons stay still.
    CRect area(left, 0, right, m_nBeamHeight);
    if (target > m_nFirstTab) {
        int shift = 0;
        for (int i = m_nFirstTab; i < target; ++i) {
            shift += Step(i);
        }
        ScrollWindow(-shift, 0, &area, &area);
    } else {
        int shift = 0;
        for (int i = target; i < m_nFirstTab; ++i) {
            shift += Step(i);
        }
        ScrollWindow(shift, 0, &area, &area);
        // The strip is m_nGap wider than the shift because the slanted edge of the former first
        // tab overlaps its new neighbour.
        CRect strip(left, 0, left + shift + m_nGap, m_nBeamHeight);
        InvalidateRect(&strip, FALSE);
    }
    // Updated last, since the shift sums start or end at the old first tab.
    m_nFirstTab = target;
}

void CGXTabBeam::TrackScrollButton(UINT endMessage) {
    // Runs a private message loop until endMessage arrives. The capture makes the button release
    // reach this window even when the cursor is outside it.
    SetCapture();
    DWORD last = RepeatClock()();
    DWORD delay = 200;
    MSG msg{};
    do {
        if (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The quit message was taken off the queue here, so it is posted again for the outer
            // loop.
            if (msg.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            // Mouse moves are dropped because OnMouseMove scrolls each time the cursor is over the
            // pressed button; only the timer below may set the pace.
            if (msg.message != WM_MOUSEMOVE) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
            // In a do-while, continue goes to the condition, so this message is still compared
            // with endMessage.
            continue;
        }
        const DWORD now = RepeatClock()();
        // Unsigned subtraction stays correct when the tick count wraps. Waits begin at 200 ms and
        // shrink by 20 per repeat until they stay at 100.
        if (now - last > delay) {
            CPoint point;
            ::GetCursorPos(&point);
            ScreenToClient(&point);
            OnMouseMove(0, point);
            last = now;
            if (delay > 100) {
                delay -= 20;
            }
        }
        msg.message = 0;
    } while (msg.message != endMessage);
    ::ReleaseCapture();
}

void CGXTabBeam::OnLButtonDown(UINT flags, CPoint point) {
    m_nPressedButton = ScrollButtonFromPoint(point.x, point.y, -1);
    if (m_nPressedButton != -1) {
        m_bButtonPressed = TRUE;
        {
            CClientDC dc(this);
            DrawScrollButton(&dc, m_nPressedButton, TRUE);
        }
        // Set before the loop because OnMouseMove ignores the repeats without it; OnLButtonUp,
        // dispatched from inside the loop, clears it. The block above has released its device
        // context by now.
        m_bTracking = TRUE;
        TrackScrollButton(WM_LBUTTONUP);
    } else if (flags & (MK_CONTROL | MK_SHIFT)) {
        if (TabFromPoint(point.x) == -1) {
            return;
        }
        MarkTabs(flags, point.x);
    } else {
        SelectTabAt(point.x);
    }
    Default();
}

void CGXTabBeam::MarkTabs(UINT flags, int x) {
    const int clicked = TabFromPoint(x);
    if (clicked < 0) {
        return;
    }
    if (flags & MK_CONTROL) {
        // Control toggles just the clicked tab, while Shift adds marks and clears none.
        GetTab(clicked).bSel = !GetTab(clicked).bSel;
    } else if (m_nCurrent >= 0) {
        const int step = clicked < m_nCurrent ? 1 : -1;
        // Runs from the clicked tab towards the current one without marking the latter: clicked 5
        // and current 2 mark 5, 4 and 3. Clicking the current tab marks nothing.
        for (int i = clicked; i != m_nCurrent; i += step) {
            GetTab(i).bSel = TRUE;
        }
    }
    CRect area(Base(), 0, ClientRight(), m_nBeamHeight);
    InvalidateRect(&area, FALSE);
}

void CGXTabBeam::OnMouseMove(UINT flags, CPoint point) {
    (void)flags;
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
    if (m_bTracking && m_nPressedButton != -1) {
        // Passing the pressed button limits the hit to it and scrolls once more. The result is -1
        // when the cursor has left the button and also when the button has become disabled, so it
        // is then drawn released.
        const BOOL over = ScrollButtonFromPoint(point.x, point.y, m_nPressedButton) != -1;
        if (over != m_bButtonPressed) {
            m_bButtonPressed = over;
            CClientDC dc(this);
            DrawButtons(&dc);
        }
    }
}

void CGXTabBeam::OnLButtonUp(UINT flags, CPoint point) {
    (void)flags;
    (void)point;
    m_bTracking = FALSE;
    if (m_nPressedButton != -1 && m_bButtonPressed) {
        m_bButtonPressed = FALSE;
        // Pending repaints from scrolling are finished first, so the released buttons are drawn on
        // top of them.
        UpdateWindow();
        CClientDC dc(this);
        DrawButtons(&dc);
    }
    m_bButtonPressed = FALSE;
    Default();
}

void CGXTabBeam::SelectTabAt(int x) {
    if (x < m_nButtonsWidth) {
        return;
    }
    // A click within the first m_nGap pixels after the buttons picks the tab just out of view on
    // the left: with first tab 3 it selects 2, with 0 it stays at 0.
    const int target = x - m_nButtonsWidth < m_nGap ? std::max(m_nFirstTab - 1, 0) : TabFromPoint(x);
    if (target == -1 || target >= m_nTabs) {
        return;
    }
    CWnd* notify = GetNotifyWnd();
    // The send waits for the answer, and a nonzero one vetoes the switch before any state has
    // changed.
    if (notify && notify->SendMessage(WM_TAB_CANSWITCH, static_cast<WPARAM>(target), 0) != 0) {
        return;
    }
    const int previous = m_nCurrent;
    m_nCurrent = target;
    // Clicking a marked tab keeps the whole marked group; clicking an unmarked one clears it.
    if (!GetTab(target).bSel) {
        for (CGXTabInfo* tab : m_tabs) {
            tab->bSel = FALSE;
        }
    }
    EnsureTabVisible(m_nCurrent);
    if (previous != m_nCurrent) {
        Invalidate(TRUE);
        UpdateWindow();
    }
    if (notify) {
        // Posted, so the receiver acts after this handler is done. It is sent even when the
        // clicked tab was already current.
        notify->PostMessage(WM_TAB_SELECTED, static_cast<WPARAM>(m_nCurrent), 0);
    }
}

void CGXTabBeam::OnLButtonDblClk(UINT flags, CPoint point) {
    if (point.x >= m_nButtonsWidth && TabFromPoint(point.x) != -1 && m_nCurrent >= m_nFirstTab) {
        if (CWnd* notify = GetNotifyWnd()) {
            notify->PostMessage(WM_TAB_RENAME, static_cast<WPARAM>(m_nCurrent), 0);
        }
        return;
    }
    // Windows reports the second of two quick clicks as a double click, so passing it on keeps
    // fast clicking on a scroll button from losing every other click.
    OnLButtonDown(flags, point);
}

// --- painting ---

BOOL CGXTabBeam::OnEraseBkgnd(CDC* dc) {
    (void)dc;
    return TRUE; // painting covers everything, off screen
}

void CGXTabBeam::DrawButtons(CDC* dc) {
    for (int k = FirstButtonCode(); k < FirstButtonCode() + m_nButtons; ++k) {
        DrawScrollButton(dc, k, m_bButtonPressed && k == m_nPressedButton);
    }
}

void CGXTabBeam::OnPaint() {
    // Created before the early return because its constructor validates the update region;
    // otherwise WM_PAINT would keep coming for an empty client.
    CPaintDC paintDc(this);
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) {
        return;
    }
    CDC memDc;
    memDc.CreateCompatibleDC(&paintDc);
    CBitmap bitmap;
    // Made compatible with the paint DC because a new memory DC holds a monochrome bitmap.
    bitmap.CreateCompatibleBitmap(&paintDc, client.Width(), client.Height());
    CBitmap* oldBitmap = memDc.SelectObject(&bitmap);
    CFont* oldFont = memDc.SelectObject(m_pFontNormal);

    CRect clip;
    paintDc.GetClipBox(&clip);
    clip.IntersectRect(&clip, &client);
    if (m_bShowButtons && (m_nRepaintFrom == -2 || clip.left <= m_nButtonsWidth)) {
        for (int k = FirstButtonCode(); k < FirstButtonCode() + m_nButtons; ++k) {
            DrawScrollButton(&memDc, k, FALSE);
        }
    }
    // From here on drawing stays right of the buttons.
    clip.left = std::max<LONG>(clip.left, Base());
    memDc.IntersectClipRect(&clip);
    TabFillRect(&memDc, clip.left, 1, clip.Width(), clip.Height(), m_clrBeam);
    TabFillRect(&memDc, clip.left, 0, clip.Width(), 1, RGB(0, 0, 0));
    // Neighbouring tabs overlap by their slanted edges, so the range reaches m_nGap further right
    // and, below, one tab further left. With no tabs, last is -1 and nothing is drawn.
    int last = TabFromPoint(clip.right + m_nGap);
    if (last == -1) {
        last = m_nTabs - 1;
    }
    const int fromPoint = TabFromPoint(clip.left);
    const int first = fromPoint > 0 ? fromPoint - 1 : 0;
    // Drawn from right to left so each tab covers the slanted edge of its right neighbour; the
    // current tab follows last and covers both sides.
    for (int i = last; i >= first; --i) {
        if (i != m_nCurrent) {
            DrawTab(&memDc, i);
        }
    }
    if (m_nCurrent >= first && m_nCurrent <= last) {
        DrawTab(&memDc, m_nCurrent);
    }
    memDc.SelectClipRgn(nullptr);
    paintDc.BitBlt(0, 0, client.Width(), client.Height(), &memDc, 0, 0, SRCCOPY);
    // The old objects go back before the bitmap is destroyed, as a bitmap still selected into a DC
    // cannot be deleted.
    memDc.SelectObject(oldFont);
    memDc.SelectObject(oldBitmap);
}

void CGXTabBeam::DrawTab(CDC* dc, int index) {
    CGXTabInfo& tab = GetTab(index);
    const int a = GetTabLeft(index);
    const int w = tab.nWidth;
    const int g = m_nGap;
    const int h = m_nBeamHeight - PreWin4();
    const bool current = index == m_nCurrent;
    // A trapezoid, wide at the top. With a = 35, w = 50, g = 10 and h = 17 the corners are (35,0),
    // (105,0), (95,17) and (45,17).
    POINT points[4] = {{a, 0}, {a + w + 2 * g, 0}, {a + g + w, h}, {a + g, h}};
    CRgn region;
    region.CreatePolygonRgn(points, 4, ALTERNATE);
    CBrush* fill = nullptr;
    if (current || tab.bSel) {
        // Flag 2 selects the tab's own brush for its current or marked look, and flag 1 its own
        // brush for the normal look; without them the shared brushes are used.
        fill = (tab.flags & 2) ? &tab.brCurrentFace : &m_brCurrentFace;
    } else {
        fill = (tab.flags & 1) ? &tab.brFace : &m_brFace;
    }
    dc->FillRgn(&region, fill);
    dc->FrameRgn(&region, &m_brFrame, 1, 1);
    if (current) {
        // Paints over the top line of the frame so the current tab is open at its upper edge.
        TabFillRect(dc, a, 0, w + 2 * g, 1, m_clrCurrentFace);
    }
    CPen* oldPen = dc->SelectObject(&m_penShadow);
    dc->MoveTo(a + g + 1, h - 1);
    dc->LineTo(a + g + w - 1, h - 1);
    dc->LineTo(a + 2 * g + w - 2, 0);
    dc->SelectObject(oldPen);

    dc->SetTextColor(current ? m_clrCurrentText : m_clrText);
    dc->SetBkColor(tab.bSel ? m_clrCurrentFace : m_clrFace);
    dc->SetBkMode(TRANSPARENT);
    // Null for other tabs, which also tells the end of the method that no font needs restoring.
    CFont* oldFont = current ? dc->SelectObject(m_pFontBold) : nullptr;
    // Half of the height left over goes above the text: 17 minus 15 gives 1. Text taller than the
    // beam starts at 0.
    const int top = std::max<int>(m_nBeamHeight - dc->GetTextExtent(CString(u"t")).cy, 0) / 2;
    CRect text(a + g, top, a + g + w, m_nBeamHeight);
    dc->DrawText(tab.sLabel, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

void DrawTabButtonFace(CDC* dc, int x, int y, int w, int h, BOOL pressed) {
    const COLORREF face = GridSysColorCache::GetColor(COLOR_BTNFACE);
    const COLORREF shadow = GridSysColorCache::GetColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT);
    const COLORREF frame = GridSysColorCache::GetColor(COLOR_WINDOWFRAME);
    TabFillRect(dc, x, y, w, 1, frame);
    TabFillRect(dc, x + 1, y + h, w - 1, 1, frame);
    TabFillRect(dc, x, y + 1, 1, h - 1, frame);
    // The frame lies on column x + w, just outside the face, so adjoining buttons share one line.
    TabFillRect(dc, x + w, y + 1, 1, h - 1, frame);
    TabFillRect(dc, x + 1, y + 1, w - 1, h - 1, face);
    if (pressed) {
        TabFillRect(dc, x + 1, y + 1, 1, h - 1, shadow);
        TabFillRect(dc, x + 1, y + 1, w - 1, 2, shadow);
        TabFillRect(dc, x + w - 1, y + 1, 1, h - 1, shadow);
        TabFillRect(dc, x + 1, y + h - 1, w - 1, 1, shadow);
    } else if (IsWin4()) {
        TabFillRect(dc, x + 2, y + 2, 1, h - 3, highlight);
        TabFillRect(dc, x + 2, y + 2, w - 3, 1, highlight);
        TabFillRect(dc, x + w - 1, y + 2, 1, h - 2, shadow);
        TabFillRect(dc, x + 2, y + h - 2, w - 2, 1, shadow);
    } else {
        TabFillRect(dc, x + 1, y + 1, 1, h - 2, highlight);
        TabFillRect(dc, x + 1, y + 1, w - 2, 1, highlight);
        TabFillRect(dc, x + w - 1, y + 1, 1, h - 1, shadow);
        TabFillRect(dc, x + 1, y + h - 2, w - 1, 1, shadow);
        TabFillRect(dc, x + w - 2, y + 2, 1, h - 3, shadow);
        TabFillRect(dc, x + 2, y + h - 3, w - 3, 1, shadow);
    }
}

void CGXTabBeam::DrawScrollButton(CDC* dc, int button, BOOL pressed) {
    const int W = m_nButtonWidth;
    const int H = m_nBeamHeight;
    const int p = ButtonPosition(button);
    const int x0 = p * W;
    const int x1 = (p + 1) * W;
    const int win4 = IsWin4();
    DrawTabButtonFace(dc, x0, 0, W, H, pressed);
    // The frame's bottom line falls on row H, just below the beam's last row, so a black line is
    // drawn on row H - 1 as well.
    if (win4) {
        TabFillRect(dc, x0, H - 1, W, 1, RGB(0, 0, 0));
    }
    const COLORREF arrow = IsButtonDisabled(button) ? RGB(0x60, 0x60, 0x60) : RGB(0, 0, 0);
    const int A = 5 + (H > 19 ? 1 : 0) + (win4 ? 2 : 0);
    const int B = H > 19 ? 9 : 7;
    const int barTop = (H - B) / 2;
    const int t = (H - 9) / 2 + (pressed ? 1 : 0);
    const int q = pressed ? 1 : 0;
    const int columns = H > 19 ? 5 : 4;
    if (button <= kPrevious) {
        // Worked example for kPrevious at x0 = 0, W = H = 17, Windows 4, not pressed: A = 7, s = 4
        // and t = 4. The loop then draws columns at x = 6 to 9 with heights 1, 3, 5 and 7, all
        // centred on row 8, which form an arrow pointing left.
        const int s = x0 + (x1 - A - x0) / 2 - 1 + q;
        if (button == kFirst) {
            TabFillRect(dc, s, barTop, 1, B, arrow);
        }
        for (int c = 0; c < columns; ++c) {
            TabFillRect(dc, s + 2 + c, t + 4 - c, 1, 1 + 2 * c, arrow);
        }
    } else {
        // Mirrors the left-hand case from the button's right edge, so the columns grow leftwards
        // and the arrow points right.
        const int s = x1 - (x1 - A - x0) / 2 + q;
        if (button == kLast) {
            TabFillRect(dc, s, barTop, 1, B, arrow);
        }
        for (int c = 0; c < columns; ++c) {
            TabFillRect(dc, s - 2 - c, t + 4 - c, 1, 1 + 2 * c, arrow);
        }
    }
}

// --- colours and settings ---

void CGXTabBeam::OnSysColorChange() {
    Default();
    // The cache must be refreshed first because InitColors reads its colours from it.
    GridSysColorCache::Refresh();
    InitColors();
    Invalidate(TRUE);
}

void CGXTabBeam::OnSettingChange(UINT flags, LPCTSTR section) {
    (void)flags;
    (void)section;
    Default();
    ReloadLocaleDateTimeSettings();
    const int scrollHeight = ::GetSystemMetrics(SM_CYHSCROLL);
    if (scrollHeight != m_nBeamHeight) {
        m_nBeamHeight = scrollHeight;
        m_nButtonWidth = scrollHeight;
        m_nButtonsWidth = scrollHeight * m_nButtons;
        // Fonts depend on the beam height and tab widths on the bold font, so the order is height,
        // fonts, then widths.
        CreateFonts();
        for (int i = 0; i < m_nTabs; ++i) {
            UpdateTabWidth(i);
        }
    }
    Invalidate(TRUE);
}
