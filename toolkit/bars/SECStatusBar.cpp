/*
 * Runs the common status bar control from pane records kept here: id, style, text width and text.
 * Changes go into the records first; SetPaneText sends text and style to the control, or marks the
 * pane unsent until UpdateAllPanes, at the latest from OnPaint, passes it on. UpdateAllPanes also
 * turns the widths into pane edges, again after each resize, because stretching panes share the
 * spare room. Command updates reach the panes through a CCmdUI of their own, and the bar's window
 * text is redirected to its first separator pane.
 */
#include "toolkit/bars/SECStatusBar.h"

#include "platform/framework/CDC.h"
#include "platform/framework/CFrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(SECStatusBar, SECControlBar)

BEGIN_MESSAGE_MAP(SECStatusBar, SECControlBar)
ON_WM_NCHITTEST()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_WINDOWPOSCHANGING()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_GETTEXT, OnGetText)
ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
ON_MESSAGE(SB_SETMINHEIGHT, OnSetMinHeight)
END_MESSAGE_MAP()

namespace {

// Each pane's text width is framed by three pixels on either side.
constexpr int kPaneBorder = 6;
// Set in a pane's nFlags while its record holds text or style the control has not been given. It
// also makes SetPaneText send a text equal to the stored one.
constexpr UINT kUnsent = 1;

// Lets ordinary command update handlers drive a pane: m_pOther is the bar and m_nIndex the pane.
// Disabling blanks the pane without losing its text, and a check shows as a raised pane.
class SECStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        auto* bar = static_cast<SECStatusBar*>(m_pOther);
        const int index = static_cast<int>(m_nIndex);
        UINT style = bar->GetPaneStyle(index) & ~static_cast<UINT>(SBPS_DISABLED);
        bar->SetPaneStyle(index, bOn ? style : (style | SBPS_DISABLED));
    }
    void SetCheck(int nCheck) override {
        auto* bar = static_cast<SECStatusBar*>(m_pOther);
        const int index = static_cast<int>(m_nIndex);
        UINT style = bar->GetPaneStyle(index) & ~static_cast<UINT>(SBPS_POPOUT);
        bar->SetPaneStyle(index, nCheck ? (style | SBPS_POPOUT) : style);
    }
    void SetText(LPCTSTR lpszText) override {
        static_cast<SECStatusBar*>(m_pOther)->SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE);
    }
};

} // namespace

SECStatusBar::SECStatusBar() {
    m_cyTopBorder = 2;
    const bool newShell = SECGetToolkitMetrics().bIsNewShell;
    m_cxLeftBorder = m_cxRightBorder = newShell ? 0 : 2;
    m_cyBottomBorder = newShell ? 0 : 1;
}

SECStatusBar::~SECStatusBar() {
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL SECStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
    return CreateEx(pParentWnd, 0, dwStyle, nID);
}

BOOL SECStatusBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
    // The control bar bits live in m_dwStyle and are kept out of the window style below. They must
    // be set before the window is made, since PreCreateWindow tests and may change them.
    m_dwStyle = dwStyle & CBRS_ALL;
    RegisterStatusBarClass();
    // The CCS styles stop the control from placing and sizing itself, which is left to the frame's
    // layout; hence also the empty rectangle at creation.
    DWORD windowStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALL)) | CCS_NOPARENTALIGN | CCS_NOMOVEY |
                        CCS_NORESIZE | CCS_NODIVIDER | dwCtrlStyle;
    if (pParentWnd && (pParentWnd->GetStyle() & WS_THICKFRAME)) {
        windowStyle |= SBARS_SIZEGRIP;
    }
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEW, nullptr, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID)) {
        return FALSE;
    }
    SetOwner(pParentWnd);
    return TRUE;
}

BOOL SECStatusBar::PreCreateWindow(CREATESTRUCT& cs) {
    // A bottom bar with a top border gets its separation from the control's own edges instead.
    if (SECGetToolkitMetrics().bIsNewShell && ((m_dwStyle >> 8) & 0xFF) == 0x82) {
        m_dwStyle &= ~static_cast<DWORD>(0x0F80);
    }
    return SECControlBar::PreCreateWindow(cs);
}

// Null for an index out of range, which the callers turn into zero, an empty text or FALSE. The
// pointer holds only until SetPanes refills the vector.
SECStatusPane* SECStatusBar::GetPanePtr(int nIndex) const {
    if (nIndex < 0 || nIndex >= static_cast<int>(m_panes.size())) {
        return nullptr;
    }
    return &m_panes[static_cast<size_t>(nIndex)];
}

int SECStatusBar::TextWidth(const CString& text) const {
    HDC dc = ::GetDC(nullptr);
    // Before the window exists, or while it has no font of its own, the default GUI font stands
    // in, so panes can be measured early.
    HFONT font = m_hWnd ? reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ old = ::SelectObject(dc, font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return static_cast<int>(size.cx);
}

// The three values are the horizontal border, the vertical border and the gap between panes;
// without a window they are zero.
void SECStatusBar::GetControlBorders(int borders[3]) const {
    borders[0] = borders[1] = borders[2] = 0;
    if (m_hWnd) {
        ::SendMessageW(m_hWnd, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    }
}

// Replaces the panes, texts and styles included. With a null array they stay blank records to be
// filled by SetPaneInfo. An id that is not zero names both the pane and the string whose width
// sizes it; zero makes a separator a quarter of the screen wide, 480 on a screen of 1920, and a
// separator in first place stretches without borders.
BOOL SECStatusBar::SetPanes(const UINT* lpIDArray, int nIDCount) {
    if (nIDCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    m_panes.assign(static_cast<size_t>(nIDCount), SECStatusPane{});
    m_nCount = nIDCount;
    BOOL result = TRUE;
    if (lpIDArray) {
        for (int i = 0; i < nIDCount; ++i) {
            SECStatusPane& pane = m_panes[static_cast<size_t>(i)];
            pane.nID = lpIDArray[i];
            // A separator gets no text here, so this mark alone makes the update below send its
            // style.
            pane.nFlags |= kUnsent;
            if (pane.nID != 0) {
                CString text;
                if (!text.LoadString(pane.nID)) {
                    text = u"  ";
                }
                pane.cxText = TextWidth(text);
                // Stored but not sent: the control must be given its parts first, which the update
                // at the end does.
                if (!SetPaneText(i, text, FALSE)) {
                    result = FALSE;
                    break;
                }
            } else {
                pane.cxText = ::GetSystemMetrics(SM_CXSCREEN) / 4;
                if (i == 0) {
                    pane.nStyle |= SBPS_STRETCH | SBPS_NOBORDERS;
                }
            }
        }
    }
    UpdateAllPanes(TRUE, TRUE);
    return result;
}

int SECStatusBar::PaneIndexFromId(UINT nIDFind) const {
    for (size_t i = 0; i < m_panes.size(); ++i) {
        if (m_panes[i].nID == nIDFind) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

UINT SECStatusBar::GetItemID(int nIndex) const {
    const SECStatusPane* pane = GetPanePtr(nIndex);
    return pane ? pane->nID : 0;
}

void SECStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
    if (!m_hWnd ||
        !::SendMessageW(m_hWnd, SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect))) {
        ::SetRectEmpty(lpRect);
    }
}

UINT SECStatusBar::GetPaneStyle(int nIndex) const {
    const SECStatusPane* pane = GetPanePtr(nIndex);
    return pane ? pane->nStyle : 0;
}

BOOL SECStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
    SECStatusPane* pane = GetPanePtr(nIndex);
    if (!pane) {
        return FALSE;
    }
    // Command updates set the same style over and over; leaving here spares the control a needless
    // redraw.
    if (pane->nStyle == nStyle) {
        return TRUE;
    }
    if ((pane->nStyle ^ nStyle) & SBPS_STRETCH) {
        // Stored before the update, which reads the stretch bit from the record when it shares out
        // the width.
        pane->nStyle = nStyle;
        UpdateAllPanes(TRUE, FALSE);
    }
    // The control takes a pane's style together with its text, so the unchanged text has to be
    // sent again.
    pane->nFlags |= kUnsent;
    pane->nStyle = nStyle;
    return SetPaneText(nIndex, CString(pane->strText), TRUE);
}

void SECStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
    const SECStatusPane* pane = GetPanePtr(nIndex);
    nID = pane ? pane->nID : 0;
    nStyle = pane ? pane->nStyle : 0;
    cxWidth = pane ? pane->cxText : 0;
}

void SECStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
    SECStatusPane* pane = GetPanePtr(nIndex);
    if (!pane) {
        return;
    }
    // Changes of stretch and width are gathered, so that the edges are worked out once, from the
    // final record.
    bool layout = false;
    pane->nID = nID;
    if (pane->nStyle != nStyle) {
        if ((pane->nStyle ^ nStyle) & SBPS_STRETCH) {
            pane->nStyle = nStyle;
            layout = true;
        } else {
            pane->nFlags |= kUnsent;
            pane->nStyle = nStyle;
            SetPaneText(nIndex, CString(pane->strText), TRUE);
        }
    }
    if (pane->cxText != cxWidth) {
        pane->cxText = cxWidth;
        layout = true;
    }
    if (layout) {
        UpdateAllPanes(TRUE, FALSE);
    }
}

CString SECStatusBar::GetPaneText(int nIndex) const {
    const SECStatusPane* pane = GetPanePtr(nIndex);
    return pane ? pane->strText : CString();
}

// Does nothing when the text is the same and already sent, which keeps repeated updates from
// flickering. With bUpdate FALSE the text is just stored and marked.
BOOL SECStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
    SECStatusPane* pane = GetPanePtr(nIndex);
    if (!pane) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const CString text(lpszNewText ? lpszNewText : u"");
    if (!(pane->nFlags & kUnsent) && text == pane->strText) {
        return TRUE;
    }
    pane->strText = text;
    if (!bUpdate) {
        pane->nFlags |= kUnsent;
        return TRUE;
    }
    pane->nFlags &= ~kUnsent;
    if (m_hWnd) {
        // A disabled pane is sent no text, but its record keeps it, so enabling the pane brings it
        // back. The message carries the pane's index in the low byte of its first parameter and
        // the style bits above it.
        LPCTSTR shown = (pane->nStyle & SBPS_DISABLED) ? nullptr : static_cast<LPCTSTR>(pane->strText);
        ::SendMessageW(m_hWnd, SB_SETTEXTW, static_cast<WPARAM>(nIndex) | pane->nStyle,
                       reinterpret_cast<LPARAM>(shown));
    }
    return TRUE;
}

// Edges go out before texts, as a text can only be set in a part that exists. Without a window
// nothing happens and the marks stay.
void SECStatusBar::UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText) {
    if (!m_hWnd) {
        return;
    }
    if (bUpdateRects && !m_panes.empty()) {
        CRect rect;
        GetWindowRect(&rect);
        rect.OffsetRect(-rect.left, -rect.top);
        CalcInsideRect(rect, TRUE);
        int borders[3];
        GetControlBorders(borders);
        // One gap is added because the loop takes one off for each pane, though the last has none
        // after it. With an inner width of 400, a gap of 2, no left border and text widths of 100
        // (stretching), 50 and 40, the spare room is 402 - 108 - 58 - 48 = 188, and the edges are
        // 294, 352 and 400.
        int spare = rect.Width() + borders[2];
        int stretching = 0;
        for (const SECStatusPane& pane : m_panes) {
            spare -= pane.cxText + kPaneBorder + borders[2];
            stretching += (pane.nStyle & SBPS_STRETCH) ? 1 : 0;
        }
        std::vector<int> edges(m_panes.size());
        int right = borders[0];
        for (size_t i = 0; i < m_panes.size(); ++i) {
            right += m_panes[i].cxText + kPaneBorder;
            // Without spare room the stretching panes keep their text width, and the last panes
            // may run past the right edge. Two of them sharing 5 pixels get 2 and then 3.
            if ((m_panes[i].nStyle & SBPS_STRETCH) && spare > 0) {
                // The last stretching pane takes the remainder.
                const int share = spare / stretching;
                right += share;
                spare -= share;
                --stretching;
            }
            edges[i] = right;
            right += borders[2];
        }
        ::SendMessageW(m_hWnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    }
    if (bUpdateText) {
        for (size_t i = 0; i < m_panes.size(); ++i) {
            if (m_panes[i].nFlags & kUnsent) {
                SetPaneText(static_cast<int>(i), CString(m_panes[i].strText), TRUE);
            }
        }
    }
}

void SECStatusBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    SECControlBar::CalcInsideRect(rect, bHorz, FALSE);
    if (m_hWnd && (GetStyle() & SBARS_SIZEGRIP)) {
        CWnd* parent = GetParent();
        // Room for the size grip is kept free unless the parent is maximised, when there is no
        // grip to avoid.
        if (!parent || !parent->IsZoomed()) {
            int borders[3];
            GetControlBorders(borders);
            rect.right -= 2 * ::GetSystemMetrics(SM_CXBORDER) + borders[0] + ::GetSystemMetrics(SM_CXVSCROLL);
        }
    }
}

// The bar lies only horizontally, so a vertical layout gets no size. The width of 32767 means as
// wide as the frame allows.
CSize SECStatusBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    if (!bHorz) {
        return CSize(0, 0);
    }
    TEXTMETRICW tm{};
    HDC dc = ::GetDC(nullptr);
    HFONT font = m_hWnd ? reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)) : nullptr;
    HGDIOBJ old = ::SelectObject(dc, font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    ::GetTextMetricsW(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    int borders[3];
    GetControlBorders(borders);
    // Starting from an empty rectangle, the result's edges are the insets themselves, with right
    // and bottom counted negative; top minus bottom is thus the height both take.
    CRect inset(0, 0, 0, 0);
    SECControlBar::CalcInsideRect(inset, TRUE, FALSE);
    // With a text height of 16, an internal leading of 3, a system border of 1, a control border
    // of 2 and insets of 2 and 0, this is 16 - 3 - 1 + 6 + 2 = 20.
    int height = static_cast<int>(tm.tmHeight - tm.tmInternalLeading) - 1 +
                 2 * (::GetSystemMetrics(SM_CYBORDER) + borders[1]) +
                 static_cast<int>(inset.top - inset.bottom);
    return CSize(32767, std::max(height, m_nMinHeight));
}

void SECStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
    SECStatusCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_panes[state.m_nIndex].nID;
        // The bar's own handlers first, then the frame's, which never disable a pane for want of one.
        if (!state.DoUpdate(this, FALSE)) {
            state.DoUpdate(pTarget, FALSE);
        }
    }
    // Controls placed on the bar are updated too; bDisableIfNoHndler counts for them, not for the
    // panes.
    UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

void SECStatusBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
    if (m_hWnd && ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY)) {
        // Nothing moves, but SWP_FRAMECHANGED makes Windows ask for the client area again, so
        // OnNcCalcSize applies the new borders.
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
}

BOOL SECStatusBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // The control sends the drawing of owner-drawn panes to its parent, and the framework reflects
    // it here for DrawPane.
    if (message == WM_DRAWITEM) {
        DrawPane(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) {
            *pResult = TRUE;
        }
        return TRUE;
    }
    return SECControlBar::OnChildNotify(message, wParam, lParam, pResult);
}

// The control's own answer counts just for the grip corner, where it allows sizing; elsewhere,
// borders included, the mouse gets client messages.
UINT SECStatusBar::OnNcHitTest(CPoint) {
    return Default() == HTBOTTOMRIGHT ? HTBOTTOMRIGHT : HTCLIENT;
}

void SECStatusBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    CRect inset(0, 0, 0, 0);
    SECControlBar::CalcInsideRect(inset, TRUE, FALSE);
    RECT& rc = lpncsp->rgrc[0];
    rc.left += inset.left;
    rc.top += inset.top - 2;
    rc.right += inset.right;
    rc.bottom += inset.bottom;
    // Keeps the rectangle from turning inside out. The bar is created with no size, so a left
    // inset of 2 and a right one of -2 would give edges 2 and -2; the right one is raised to 2.
    rc.right = std::max(rc.left, rc.right);
    rc.bottom = std::max(rc.top, rc.bottom);
}

void SECStatusBar::OnNcPaint() {
    EraseNonClient();
}

void SECStatusBar::OnPaint() {
    // Sends the texts still waiting, so that the control paints current ones.
    UpdateAllPanes(FALSE, TRUE);
    Default();
}

void SECStatusBar::OnSize(UINT nType, int cx, int cy) {
    SECControlBar::OnSize(nType, cx, cy);
    UpdateAllPanes(TRUE, FALSE);
}

// The base class handles the change as if the bar had no borders. The whole style is put back
// afterwards, so a change made to it during the call is lost.
void SECStatusBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
    const DWORD saved = m_dwStyle;
    m_dwStyle &= ~static_cast<DWORD>(CBRS_BORDER_ANY);
    SECControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = saved;
}

// Setting the bar's window text fills the first separator pane, the usual place for messages;
// without a separator the answer is -1.
LRESULT SECStatusBar::OnSetText(WPARAM, LPARAM lParam) {
    const int index = FirstSeparatorIndex();
    if (index < 0) {
        return -1;
    }
    return SetPaneText(index, reinterpret_cast<LPCTSTR>(lParam), TRUE) ? 0 : -1;
}

LRESULT SECStatusBar::OnGetText(WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<LPTSTR>(lParam);
    if (!buffer || wParam == 0) {
        return 0;
    }
    const int index = FirstSeparatorIndex();
    const CString text = index >= 0 ? GetPaneText(index) : CString();
    // The buffer size counts the terminating zero, so a size of 4 takes three characters. A size
    // of zero was turned away above, where the subtraction would wrap around.
    const size_t n = std::min<size_t>(static_cast<size_t>(text.GetLength()), wParam - 1);
    std::copy_n(static_cast<LPCTSTR>(text), n, buffer);
    buffer[n] = 0;
    return static_cast<LRESULT>(n + 1);
}

LRESULT SECStatusBar::OnGetTextLength(WPARAM, LPARAM) {
    const int index = FirstSeparatorIndex();
    return index >= 0 ? GetPaneText(index).GetLength() : 0;
}

LRESULT SECStatusBar::OnSetMinHeight(WPARAM wParam, LPARAM) {
    // Kept for CalcFixedLayout, which would otherwise lay the bar out lower than the control was
    // told to be.
    m_nMinHeight = static_cast<int>(wParam);
    return Default();
}
