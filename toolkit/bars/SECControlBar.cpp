/*
 * Implements a dockable bar: its sizes, its borders and gripper, the placing of its child windows,
 * its mouse and menu commands, and the copying of its state to and from a saved record. Layout,
 * painting and mouse handling meet in members: CalcDynamicLayout keeps one size for each way of
 * docking and one for floating, and painting the gripper stores the button rectangles that clicks
 * and tooltips are later tested against. Questions about the bar's row go to the SECDockBar that
 * holds it. Colours and border widths come from one shared metrics object, built on first use.
 */
#include "toolkit/bars/SECControlBar.h"

#include "platform/framework/CDC.h"
#include "platform/framework/CDockContext.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMiniDockFrameWnd.h"
#include "platform/gdi/SystemColors.h"
#include "toolkit/bars/SECControlBarInfo.h"
#include "toolkit/bars/SECDockBar.h"
#include "toolkit/bars/SECDockContext.h"

#include <algorithm>

// ---- Toolkit-wide values

ToolkitMetrics::ToolkitMetrics() {
    // Every shell the stand-in window manager offers is the new one.
    bIsNewShell = TRUE;
    // Needs bIsNewShell set first. At 2 pixels a border has room for the dark line and the light
    // one beside it.
    cxBorder = cyBorder = bIsNewShell ? 2 : 1;
    hcurArrow = ::LoadCursorW(nullptr, IDC_ARROW);
    ReloadColors();
    // These globals are 0 until the first SECGetToolkitMetrics call, so code that compares
    // messages with them needs a bar or that call beforehand.
    g_secComboExNewItem = ::RegisterWindowMessageW(u"secComboExNewItem");
    g_secComboExApply = ::RegisterWindowMessageW(u"secComboExApply");
    // The first letter is the lowest byte: the value is 0x5243414D, which lies in little-endian
    // memory as M, A, C, R.
    g_secMacroSignature = 'M' | ('A' << 8) | ('C' << 16) | (static_cast<DWORD>('R') << 24);
}

// The colours are cached here, so a change of the system colours reaches the border and gripper
// drawing once this runs again.
void ToolkitMetrics::ReloadColors() {
    clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    clr3DLight = ::GetSysColor(COLOR_3DLIGHT);
    clr3DDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    clrWindow = ::GetSysColor(COLOR_WINDOW);
    clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}

ToolkitMetrics& SECGetToolkitMetrics() {
    static ToolkitMetrics metrics;
    return metrics;
}

const CSize g_secDefaultBarSize(300, 180);
// While TRUE, OnSize moves the child windows with SWP_NOREDRAW and leaves their repainting to
// others.
BOOL g_secNoRedrawLayout = TRUE;
UINT g_secComboExNewItem = 0;
UINT g_secComboExApply = 0;
DWORD g_secMacroSignature = 0;

SECGripperInfo::SECGripperInfo() {
    m_strHide.LoadString(IDS_SEC_HIDE_DOCKED);
    m_strExpand.LoadString(IDS_SEC_EXPAND_DOCKED);
    m_strContract.LoadString(IDS_SEC_CONTRACT_DOCKED);
}

// The strip a gripper takes from the left edge of a horizontally docked bar: both ridges, the gap
// between them and the gaps on either side.
int SECGripperInfo::GetWidth() const {
    return m_cxLeftGap + m_cxFirstBar + m_cxBarGap + m_cxSecondBar + m_cxRightGap;
}

// The same sum for a vertically docked bar, where the strip lies along the top edge.
int SECGripperInfo::GetHeight() const {
    return m_cyTopGap + m_cyFirstBar + m_cyBarGap + m_cySecondBar + m_cyBottomGap;
}

// ---- SECControlBar

IMPLEMENT_DYNCREATE(SECControlBar, CControlBar)

BEGIN_MESSAGE_MAP(SECControlBar, CControlBar)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_CONTEXTMENU()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_COMMAND(ID_SEC_ALLOWDOCKING, OnAllowDocking)
ON_COMMAND(ID_SEC_HIDE, OnHide)
ON_COMMAND(ID_SEC_MDIFLOAT, OnMDIFloat)
END_MESSAGE_MAP()

SECControlBar::SECControlBar() {
    // Called for its side effect: the metrics and the registered messages exist as soon as there
    // is a bar.
    SECGetToolkitMetrics();
}

SECControlBar::~SECControlBar() {
    // Destroyed here, while the object is still an SECControlBar, so that OnDestroy of this class
    // runs; in the base destructor its message map would no longer be reached.
    if (m_hWnd) {
        DestroyWindow();
    }
}

BOOL SECControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           CCreateContext* pContext) {
    return CreateEx(nullptr, lpszWindowName, nID, dwStyle, dwExStyle, CRect(0, 0, 0, 0), pParentWnd,
                    pContext);
}

BOOL SECControlBar::CreateEx(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, UINT nID, DWORD dwStyle,
                             DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, CCreateContext*) {
    // Set before the window exists, because handlers such as OnSize read it for messages that
    // arrive during creation.
    m_dwExStyle = dwExStyle;
    if (!CreateBar(0, lpszClassName, dwStyle, rect, pParentWnd, nID)) {
        return FALSE;
    }
    if (lpszWindowName) {
        SetWindowTextW(lpszWindowName);
    }
    // This catches the children present at this moment; children made later need another
    // RecordChildLayout call before they stretch with the bar.
    if (m_dwExStyle & CBRS_EX_STRETCH_ON_SIZE) {
        RecordChildLayout();
    }
    m_szHorzDock = m_szVertDock = m_szFloat = g_secDefaultBarSize;
    EnableToolTips(TRUE);
    return TRUE;
}

// Entry 0 is the bar's own client rectangle and the direct children follow from entry 1. OnSize
// depends on that order, scaling the children against entry 0.
void SECControlBar::RecordChildLayout() {
    FreeChildLayout();
    if (!m_hWnd) {
        return;
    }
    ChildLayout client;
    GetClientRect(&client.rect);
    m_childLayout.push_back(client);
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ChildLayout record;
        record.hWnd = child;
        ::GetWindowRect(child, &record.rect);
        // From screen to client coordinates, so that the record holds wherever the bar is moved.
        ScreenToClient(&record.rect);
        m_childLayout.push_back(record);
    }
}

void SECControlBar::GetInsideRect(CRect& rect) const {
    GetClientRect(&rect);
    const int inset = m_gripperInfo.m_nEndInset;
    // A floating bar with a gripper falls through to the border-space branch, as the gripper is
    // drawn on docked bars alone.
    if (HasGripper() && !IsFloating()) {
        if (IsDockedHorz()) {
            rect.left += m_gripperInfo.GetWidth();
            rect.top += inset;
            rect.right -= inset;
            rect.bottom -= inset;
        } else if (IsDockedVert()) {
            rect.top += m_gripperInfo.GetHeight();
            rect.left += inset;
            rect.right -= inset;
            rect.bottom -= inset;
        }
    } else if (m_dwExStyle & CBRS_EX_BORDERSPACE) {
        rect.left += m_rcBorderSpace.left;
        rect.top += m_rcBorderSpace.top;
        rect.right -= m_rcBorderSpace.right;
        rect.bottom -= m_rcBorderSpace.bottom;
    }
}

CDockContext* SECControlBar::CreateDockContext() {
    return new SECDockContext(this);
}

void SECControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    // The context is made once. Later calls, including one with 0 to forbid docking, just change
    // the allowed sides.
    if (!m_pDockContext) {
        m_pDockContext = CreateDockContext();
    }
    // The owner is fixed now, since docking and floating give the bar other parents and its
    // notifications should keep going to the same window.
    if (m_hWndOwner == nullptr) {
        SetOwner(GetParent());
    }
}

BOOL SECControlBar::IsMDIFloating() const {
    // (The toolkit's dock bars are no control bars of this kind, so a bar is never its own host.)
    auto* holder = dynamic_cast<const SECDockBar*>(m_pDockBar);
    return holder ? holder->m_bMDIHost : FALSE;
}

void SECControlBar::SetExStyle(DWORD dwExStyle, BOOL bRedraw) {
    DWORD old = m_dwExStyle;
    if (m_hWnd && IsFloating()) {
        // SWP_FRAMECHANGED goes with both calls, as Windows does not apply changed frame styles to
        // a window's border without it.
        if (CFrameWnd* floating = GetParentFrame()) {
            if (dwExStyle & CBRS_EX_FIXEDSIZE) {
                floating->ModifyStyle(0, 0x200, SWP_FRAMECHANGED);
            } else {
                floating->ModifyStyle(0x200, WS_THICKFRAME | 0x400, SWP_FRAMECHANGED);
            }
        }
    }
    // The recorded layout survives only if the stretch style was on and stays on. Switching it on
    // takes the children's present places as the new reference; otherwise the record is dropped.
    if (!((old & CBRS_EX_STRETCH_ON_SIZE) && (dwExStyle & CBRS_EX_STRETCH_ON_SIZE))) {
        if (dwExStyle & CBRS_EX_STRETCH_ON_SIZE) {
            RecordChildLayout();
        } else {
            FreeChildLayout();
        }
    }
    if (old != dwExStyle && bRedraw && m_hWnd) {
        // A zero size makes the next frame layout size the bar again.
        SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // Stored last, so the calls above and the messages they send still work with the old style.
    m_dwExStyle = dwExStyle;
}

void SECControlBar::ModifyExStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw) {
    // Removal comes first, so a bit named in both arguments ends up set.
    SetExStyle((m_dwExStyle & ~dwRemove) | dwAdd, bRedraw);
}

CSize SECControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
    return bHorz ? m_szHorzDock : m_szVertDock;
}

CSize SECControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
    // A commit stores one dimension of one size. With LM_STRETCH the length is that of the row:
    // 400 at a share of 0.5 stores 200. For the bias, a bar 70 long in a row of 100 has the share
    // 0.7f, just under 0.7; times 100 that truncates to 69, and with 0.001 added to 70.
    if (nMode & LM_COMMIT) {
        // The share is truncated; the small bias keeps a length set from a share (length / row) from
        // coming back a pixel short through the float's rounding.
        int length = (nMode & LM_STRETCH)
                         ? static_cast<int>(static_cast<double>(nLength) * m_fProportion + 1e-3)
                         : nLength;
        // LM_LENGTHY says that the length is a height. The dock flags are tested first, so what
        // reaches the last two branches is a floating size.
        if (nMode & LM_HORZDOCK) {
            ((nMode & LM_LENGTHY) ? m_szHorzDock.cy : m_szHorzDock.cx) = length;
        } else if (nMode & LM_VERTDOCK) {
            ((nMode & LM_LENGTHY) ? m_szVertDock.cy : m_szVertDock.cx) = length;
        } else if (nMode & LM_LENGTHY) {
            m_szFloat.cy = length;
        } else {
            m_szFloat.cx = length;
            m_nMRUWidth = static_cast<UINT>(length);
        }
    }
    // A docked bar answers with its stored size, picked by LM_HORZ, after a commit has updated it.
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
        return CalcFixedLayout(nMode & LM_STRETCH, (nMode & LM_HORZ) ? TRUE : FALSE);
    }
    return m_szFloat;
}

void SECControlBar::CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bVertGripper) const {
    // What follows holds for the flat style, which takes one pixel for each bordered side and then
    // the margins and the gripper.
    if (!(m_dwExStyle & CBRS_EX_FLATSTYLE)) {
        CControlBar::CalcInsideRect(rect, bHorz);
        return;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT)
        rect.left += 1;
    if (m_dwStyle & CBRS_BORDER_TOP)
        rect.top += 1;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        rect.right -= 1;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        rect.bottom -= 1;
    const bool gripper = HasGripper() && !IsFloating();
    if (bHorz) {
        rect.left += gripper ? m_gripperInfo.GetWidth() : m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // The margins turn with the bar: the top and bottom margins serve left and right here, and
        // the left and right ones serve top and bottom.
        rect.left += m_cyTopBorder;
        // A caller that passes FALSE for bVertGripper gets the plain margin here, with the
        // gripper's height left out.
        rect.top += (bVertGripper && gripper) ? m_gripperInfo.GetHeight() : m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

// Draws the edges and shrinks rect to what is left inside them, which EraseNonClient depends on. A
// bar without border styles returns at once, with rect unchanged and no gripper drawn.
void SECControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    const DWORD style = m_dwStyle;
    if (!(style & CBRS_BORDER_ANY)) {
        return;
    }
    // The flat style draws no lines: it gives up one pixel on each bordered side and draws the
    // gripper, which the other styles do not get here.
    if (m_dwExStyle & CBRS_EX_FLATSTYLE) {
        if (style & CBRS_BORDER_LEFT)
            rect.left += 1;
        if (style & CBRS_BORDER_TOP)
            rect.top += 1;
        if (style & CBRS_BORDER_RIGHT)
            rect.right -= 1;
        if (style & CBRS_BORDER_BOTTOM)
            rect.bottom -= 1;
        if (HasGripper()) {
            DrawGripper(pDC, rect);
        }
        return;
    }
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    const bool cool = (m_dwExStyle & CBRS_EX_COOLBORDERS) != 0;
    // Without CBRS_EX_COOLBORDERS both colours are the button face, so the lines merely blend in
    // with the surface.
    const COLORREF dark = cool ? (m.bIsNewShell ? m.clrBtnShadow : m.clrWindowFrame) : m.clrBtnFace;
    const COLORREF light = cool ? m.clrBtnHilite : m.clrBtnFace;
    const bool three = (style & CBRS_BORDER_3D) != 0;
    const int cx = rect.Width();
    const int cy = rect.Height();
    // With 3D borders the dark right and bottom lines move one pixel inwards to leave the
    // outermost one for the light line: for a right edge at 100 the dark line is at x 98 and the
    // light one at 99.
    const int inner = three ? 1 : 0;
    if (IsDockedHorz()) {
        const int top = (style & CBRS_BORDER_TOP) ? m.cyBorder : 0;
        // The side lines run between the top and bottom borders: a bar 40 high with both has side
        // lines of 36.
        const int height = cy - top - ((style & CBRS_BORDER_BOTTOM) ? m.cyBorder : 0);
        if (style & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(rect.left, rect.top + top, 1, height, dark);
        if (style & CBRS_BORDER_TOP)
            pDC->FillSolidRect(rect.left, rect.top, cx, 1, dark);
        if (style & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect.right - 1 - inner, rect.top + top, 1, height, dark);
        if (style & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(rect.left, rect.bottom - 1 - inner, cx, 1, dark);
        if (three) {
            if (style & CBRS_BORDER_LEFT)
                pDC->FillSolidRect(rect.left + 1, rect.top + top, 1, height, light);
            if (style & CBRS_BORDER_TOP)
                pDC->FillSolidRect(rect.left, rect.top + 1, cx, 1, light);
            if (style & CBRS_BORDER_RIGHT)
                pDC->FillSolidRect(rect.right - 1, rect.top + top, 1, height, light);
            if (style & CBRS_BORDER_BOTTOM)
                pDC->FillSolidRect(rect.left, rect.bottom - 1, cx, 1, light);
        }
    } else {
        if (style & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(rect.left, rect.top - 2, 1, cy + 4, dark);
        if (style & CBRS_BORDER_TOP)
            pDC->FillSolidRect(rect.left + 2, rect.top, cx - 3, 1, dark);
        if (style & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect.right - 1 - inner, rect.top, 1, cy, dark);
        if (style & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(rect.left + 2, rect.bottom - 1 - inner, cx - 3, 1, dark);
        if (three) {
            if (style & CBRS_BORDER_LEFT)
                pDC->FillSolidRect(rect.left + 1, rect.top - 2, 1, cy + 4, light);
            if (style & CBRS_BORDER_TOP)
                pDC->FillSolidRect(rect.left + 2, rect.top + 1, cx - 3, 1, light);
        }
    }
    // The full border width is taken off each bordered side, also when just the dark line was
    // drawn there.
    if (style & CBRS_BORDER_LEFT)
        rect.left += m.cxBorder;
    if (style & CBRS_BORDER_TOP)
        rect.top += m.cyBorder;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= m.cxBorder;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= m.cyBorder;
}

void SECControlBar::AddGripperSpace(CRect& rect, BOOL bHorz) const {
    if (bHorz) {
        rect.left += m_gripperInfo.GetWidth();
    } else {
        rect.top += m_gripperInfo.GetHeight();
    }
}

void SECControlBar::DrawGripper(CDC* pDC, const CRect& rectBar) {
    const BOOL horz = IsDockedHorz();
    // Nothing is laid out for a floating bar, so its button rectangles keep the values of the last
    // docked painting. The mouse handlers therefore test IsFloating before starting a press.
    if (IsFloating() || !(horz || IsDockedVert())) {
        return;
    }
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    const SECGripperInfo& g = m_gripperInfo;
    CRect strip = rectBar;
    strip.DeflateRect(1, 1);
    auto raised = [&](int x, int y, int cx, int cy) {
        // The shadow fills the whole ridge and the highlight then covers it except for the last
        // column and row, which leaves a shadow line on the right and bottom. The order of the two
        // fills matters.
        pDC->FillSolidRect(x, y, cx, cy, m.clrBtnShadow);
        pDC->FillSolidRect(x, y, cx - 1, cy - 1, m.clrBtnHilite);
    };
    if (horz) {
        strip.right = strip.left + g.GetWidth();
        strip.top += g.m_nEndInset;
        strip.bottom -= g.m_nEndInset;
        // The buttons go first because each one shortens the strip, and the ridges after them fill
        // what remains. Close takes the end, expand the place next to it.
        if (m_dwExStyle & CBRS_EX_GRIPPER_CLOSE)
            LayoutCloseButton(pDC, strip, TRUE);
        if (m_dwExStyle & CBRS_EX_GRIPPER_EXPAND)
            LayoutExpandButton(pDC, strip, TRUE);
        raised(strip.left + g.m_cxLeftGap, strip.top, g.m_cxFirstBar, strip.Height());
        raised(strip.left + g.m_cxLeftGap + g.m_cxFirstBar + g.m_cxBarGap, strip.top, g.m_cxSecondBar,
               strip.Height());
    } else {
        strip.bottom = strip.top + g.GetHeight();
        strip.left += g.m_nEndInset;
        strip.right -= g.m_nEndInset;
        if (m_dwExStyle & CBRS_EX_GRIPPER_CLOSE)
            LayoutCloseButton(pDC, strip, FALSE);
        if (m_dwExStyle & CBRS_EX_GRIPPER_EXPAND)
            LayoutExpandButton(pDC, strip, FALSE);
        raised(strip.left, strip.top + g.m_cyTopGap, strip.Width(), g.m_cyFirstBar);
        raised(strip.left, strip.top + g.m_cyTopGap + g.m_cyFirstBar + g.m_cyBarGap, strip.Width(),
               g.m_cySecondBar);
    }
}

namespace {

// The square a gripper button takes from the strip's top (horizontal) or right end (vertical).
CRect TakeButtonSquare(CRect& strip, BOOL bHorz, const SECGripperInfo& g) {
    CRect square;
    if (bHorz) {
        // The square reaches 2 pixels into the gaps on both sides of the ridges. With a strip from
        // 10 to 25 and gaps of 5 and 4 it runs from 13 to 23, is 10 high, and the strip then
        // starts 12 lower.
        square.left = std::max(0, static_cast<int>(strip.left) + g.m_cxLeftGap - 2);
        square.right =
            std::min(static_cast<int>(strip.right), static_cast<int>(strip.right) - g.m_cxRightGap + 2);
        square.top = strip.top;
        square.bottom = square.top + square.Width();
        strip.top = square.bottom + 2;
    } else {
        // Here the strip's height sets the size of the square, and the strip loses that width plus
        // 2 pixels at its right end.
        square.top = strip.top + g.m_cyTopGap - 2;
        square.bottom = strip.bottom - g.m_cyBottomGap + 2;
        square.right = strip.right;
        square.left = square.right - square.Height();
        strip.right = square.left - 2;
    }
    return square;
}

} // namespace

void SECControlBar::LayoutCloseButton(CDC* pDC, CRect& strip, BOOL bHorz) {
    // Kept for the mouse handlers and the tooltips, so the button can be hit once it has been
    // painted.
    m_rcClose = TakeButtonSquare(strip, bHorz, m_gripperInfo);
    m_bClosePressed ? DrawCloseButtonPressed(pDC) : DrawCloseButton(pDC);
}

void SECControlBar::DrawCloseButtonPressed(CDC* pDC) {
    pDC->DrawFrameControl(&m_rcClose, DFC_CAPTION, DFCS_CAPTIONCLOSE | DFCS_PUSHED);
}

void SECControlBar::DrawCloseButton(CDC* pDC) {
    pDC->DrawFrameControl(&m_rcClose, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

void SECControlBar::LayoutExpandButton(CDC* pDC, CRect& strip, BOOL bHorz) {
    m_rcExpand = TakeButtonSquare(strip, bHorz, m_gripperInfo);
    // Has to precede the drawing, which picks the arrow and the greyed look from the flags set
    // here.
    UpdateExpandState(bHorz);
    m_bExpandPressed ? DrawExpandButtonPressed(pDC) : DrawExpandButton(pDC);
}

void SECControlBar::DrawExpandButton(CDC* pDC) {
    CRect rect = m_rcExpand;
    rect.left -= 1;
    rect.top -= 1;
    UINT state = m_bHorzExpand ? (m_bNotMaximized ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                               : (m_bNotMaximized ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
    // A bar alone in its row shows the arrow greyed.
    if (!m_bExpandEnabled) {
        state |= DFCS_INACTIVE;
    }
    pDC->DrawFrameControl(&rect, DFC_SCROLL, state);
}

void SECControlBar::DrawExpandButtonPressed(CDC* pDC) {
    CRect rect = m_rcExpand;
    rect.left -= 1;
    rect.top -= 1;
    UINT state = m_bHorzExpand ? (m_bNotMaximized ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT)
                               : (m_bNotMaximized ? DFCS_SCROLLUP : DFCS_SCROLLDOWN);
    // A disabled button does not take the pushed look.
    state |= m_bExpandEnabled ? DFCS_PUSHED : DFCS_INACTIVE;
    pDC->DrawFrameControl(&rect, DFC_SCROLL, state);
}

void SECControlBar::UpdateExpandState(BOOL bHorz) {
    m_bHorzExpand = bHorz;
    auto* dockBar = dynamic_cast<SECDockBar*>(m_pDockBar);
    // In a dock bar of another kind, or in none, the bar counts as not maximized and the button as
    // enabled.
    m_bNotMaximized = !(dockBar && dockBar->IsMaximizedInRow(this));
    // Alone in its row there is nothing to take room from.
    m_bExpandEnabled = !(dockBar && dockBar->IsAloneInRow(this));
}

INT_PTR SECControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
    if (!(m_dwStyle & CBRS_TOOLTIPS)) {
        return -1;
    }
    INT_PTR hit = CControlBar::OnToolHitTest(point, pTI);
    // A tool found by the base class, such as a child control, goes before the gripper's buttons;
    // a floating bar has no gripper to test.
    if (hit != -1 || IsFloating()) {
        return hit;
    }
    auto fill = [&](const CRect& rect, const CString& text) {
        if (pTI) {
            pTI->hwnd = m_hWnd;
            pTI->rect = rect;
            // The tip gets a pointer, not a copy, so the text has to be a string that outlives
            // this call: these belong to m_gripperInfo.
            pTI->lpszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(text));
        }
    };
    if ((m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) && m_rcClose.PtInRect(point)) {
        fill(m_rcClose, m_gripperInfo.m_strHide);
        // The two buttons answer with different numbers, which is how the framework notices that
        // the pointer has moved from one to the other.
        return 1024;
    }
    if ((m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) && m_rcExpand.PtInRect(point)) {
        fill(m_rcExpand, m_bNotMaximized ? m_gripperInfo.m_strExpand : m_gripperInfo.m_strContract);
        return 2048;
    }
    return -1;
}

void SECControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void SECControlBar::DoPaint(CDC* pDC) {
    CRect rect;
    GetClientRect(&rect);
    DrawBorders(pDC, rect);
}

void SECControlBar::OnSize(UINT nType, int cx, int cy) {
    // A minimized or empty bar leaves its children where they are, so they are not squeezed to
    // nothing.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) {
        int x0 = 0;
        int y0 = 0;
        const SECGripperInfo& g = m_gripperInfo;
        const int inset = g.m_nEndInset;
        if (HasGripper()) {
            // Turns cx and cy into the room left for children and x0, y0 into its corner. With a
            // gripper 12 wide and an inset of 2, a bar of 300 by 100 docked horizontally gives the
            // corner (12, 2) and 286 by 96.
            if (IsDockedHorz() && !IsFloating()) {
                x0 = g.GetWidth();
                y0 = inset;
                cx -= inset + g.GetWidth();
                cy -= 2 * inset;
            } else {
                x0 = inset;
                y0 = g.GetHeight();
                cx -= 2 * inset;
                cy -= inset + g.GetHeight();
            }
        } else if (m_dwExStyle & CBRS_EX_BORDERSPACE) {
            cx -= m_rcBorderSpace.left + m_rcBorderSpace.right;
            cy -= m_rcBorderSpace.top + m_rcBorderSpace.bottom;
        }
        // A bar smaller than its gripper or margins would otherwise hand negative sizes to the
        // children.
        cx = std::max(cx, 0);
        cy = std::max(cy, 0);
        // The margins shift the children just when there is no gripper, matching the branch above
        // that subtracted them.
        const bool margins = !HasGripper() && (m_dwExStyle & CBRS_EX_BORDERSPACE);
        const int dx = margins ? static_cast<int>(m_rcBorderSpace.left) : 0;
        const int dy = margins ? static_cast<int>(m_rcBorderSpace.top) : 0;
        const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (g_secNoRedrawLayout ? SWP_NOREDRAW : 0);
        if ((m_dwExStyle & CBRS_EX_STRETCH_ON_SIZE) && m_childLayout.size() > 1) {
            // At least 1, since the layout may have been recorded while the bar was still empty
            // and these are divisors.
            const int w0 = std::max(1, static_cast<int>(m_childLayout[0].rect.Width()));
            const int h0 = std::max(1, static_cast<int>(m_childLayout[0].rect.Height()));
            HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_childLayout.size()) - 1);
            for (size_t i = 1; i < m_childLayout.size(); ++i) {
                const CRect& r = m_childLayout[i].rect;
                // The edges are scaled, not the widths, so children that touched still touch: at a
                // recorded width of 200 and a present one of 300, edges at 50 and 100 go to 75 and
                // 150. Starting from the recorded places keeps rounding from adding up over many
                // resizes.
                CRect to(x0 + cx * r.left / w0, y0 + cy * r.top / h0, x0 + cx * r.right / w0,
                         y0 + cy * r.bottom / h0);
                to.OffsetRect(dx, dy);
                // DeferWindowPos answers null when it fails, and the batch is lost then; the
                // remaining children are skipped and the batch is not ended.
                if (batch) {
                    batch = ::DeferWindowPos(batch, m_childLayout[i].hWnd, nullptr, to.left, to.top,
                                             to.Width(), to.Height(), flags);
                }
            }
            if (batch) {
                ::EndDeferWindowPos(batch);
            }
        } else if (m_dwExStyle & CBRS_EX_SIZE_TO_FIT) {
            // Afloat there is no gripper to keep clear of, so the subtraction above is undone: 300
            // by 180 with an inset of 2 and a gripper 10 high became 296 by 168 and is 300 by 180
            // again. The first child then fills the bar.
            if (HasGripper() && IsFloating()) {
                cx += x0 + inset;
                cy += y0 + inset;
                x0 = y0 = 0;
            }
            if (HWND first = ::GetWindow(m_hWnd, GW_CHILD)) {
                ::SetWindowPos(first, nullptr, x0 + dx, y0 + dy, cx, cy, flags);
            }
        }
        // The borders and the gripper are drawn where the size puts them: resized by its floating frame,
        // the bar is painted whole, or the lines drawn at the old size stay inside the new one. (Docked,
        // its dock bar redraws it.)
        if (IsFloating()) {
            Invalidate();
        }
    }
    Default();
}

void SECControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    if ((m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) && m_rcClose.PtInRect(point)) {
        // A press on the close button ends in this branch even if nothing starts, so that it does
        // not begin dragging the bar.
        if (!IsFloating() && !m_bClosePressed && CanCloseFromGripper()) {
            m_bClosePressed = TRUE;
            CWindowDC dc(this);
            DrawCloseButtonPressed(&dc);
            // With the capture the release arrives here even outside the bar, and OnLButtonUp can
            // end the press.
            SetCapture();
        }
        return;
    }
    // A disabled expand button is not caught here: a press on it goes on as one on the gripper and
    // may drag the bar.
    if ((m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) && m_bExpandEnabled && m_rcExpand.PtInRect(point)) {
        if (!IsFloating() && !m_bExpandPressed && CanExpandFromGripper()) {
            m_bExpandPressed = TRUE;
            CWindowDC dc(this);
            DrawExpandButtonPressed(&dc);
            SetCapture();
        }
        return;
    }
    // A press whose release did not arrive, for instance because the capture was lost, is cleared
    // by the next one.
    if (m_bClosePressed || m_bExpandPressed) {
        m_bClosePressed = m_bExpandPressed = FALSE;
        Invalidate();
    }
    CFrameWnd* frame = GetParentFrame();
    // Floating in another kind of frame, such as an MDI child, the bar is not to be dragged by the
    // framework's docking code.
    if (IsFloating() && frame && !frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        Default();
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

void SECControlBar::OnLButtonUp(UINT, CPoint point) {
    // The capture is given up before the command runs, since that may hide or move the bar.
    if (::GetCapture() == m_hWnd) {
        ::ReleaseCapture();
    }
    if (m_bClosePressed && m_rcClose.PtInRect(point)) {
        m_bClosePressed = FALSE;
        Invalidate();
        // Sent as a command, so it takes the same path through the message map to OnHide as the
        // context menu's item.
        SendMessageW(WM_COMMAND, ID_SEC_HIDE);
        return;
    }
    if (m_bExpandPressed && m_rcExpand.PtInRect(point)) {
        m_bExpandPressed = FALSE;
        Invalidate();
        // Maximised in its row, or the row shared equally again.
        if (auto* dockBar = dynamic_cast<SECDockBar*>(m_pDockBar)) {
            // The direction comes from the flag set at the last painting, so the click does what
            // the arrow on show promised.
            dockBar->SetRowMaximized(this, m_bNotMaximized ? 1 : 0);
        }
        return;
    }
    // Released away from the button it began on, the press is cancelled and the button drawn up
    // again.
    if (m_bClosePressed || m_bExpandPressed) {
        m_bClosePressed = m_bExpandPressed = FALSE;
        Invalidate();
    }
    Default();
}

void SECControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    // Swallowed on the buttons, where the base class would take the second click of a quick pair
    // as a wish to dock or float the bar.
    if (((m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) && m_rcClose.PtInRect(point)) ||
        ((m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) && m_rcExpand.PtInRect(point))) {
        return;
    }
    CFrameWnd* frame = GetParentFrame();
    if (IsFloating() && frame && !frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        Default();
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

void SECControlBar::OnContextMenu(CWnd* pWnd, CPoint point) {
    if (!(m_dwExStyle & CBRS_EX_STDCONTEXTMENU)) {
        Default();
        return;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu()) {
        return;
    }
    CString allow;
    CString hide;
    allow.LoadString(ID_SEC_ALLOWDOCKING);
    hide.LoadString(ID_SEC_HIDE);
    menu.AppendMenu(MF_STRING, ID_SEC_ALLOWDOCKING, allow);
    menu.AppendMenu(MF_STRING, ID_SEC_HIDE, hide);
    // Ticked as long as one side or more is allowed; OnAllowDocking makes its choice by the same
    // test.
    menu.CheckMenuItem(ID_SEC_ALLOWDOCKING,
                       MF_BYCOMMAND | ((m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : MF_UNCHECKED));
    // A derived class adds its items first, then the docking frame. The frame's message carries
    // pointers to this bar and to a local menu, so it has to be sent, not posted.
    OnExtendContextMenu(&menu);
    if (m_pDockContext && m_pDockSite) {
        m_pDockSite->SendMessageW(WM_SEC_EXTENDCONTEXTMENU, reinterpret_cast<WPARAM>(this),
                                  reinterpret_cast<LPARAM>(&menu));
    }
    // The keyboard's menu key gives (-1, -1); the menu then opens a quarter of the way across the
    // window, 10 pixels down. In a window 200 wide that is (50, 10).
    if (point.x == -1 && point.y == -1) {
        CWnd* named = pWnd ? pWnd : this;
        CRect client;
        named->GetClientRect(&client);
        point = CPoint(client.Width() / 4, 10);
        named->ClientToScreen(&point);
    }
    // The choice comes back to this bar as WM_COMMAND, to be handled by the ON_COMMAND entries
    // above.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, this);
    menu.DestroyMenu();
}

void SECControlBar::OnAllowDocking() {
    if (m_dwDockStyle & CBRS_ALIGN_ANY) {
        // The allowed sides are remembered before they are cleared, so that choosing the item
        // again can bring them back.
        m_dwSavedDockStyle = m_dwDockStyle;
        // A docked bar is taken off its dock bar while docking is still allowed, before
        // EnableDocking(0) forbids it.
        if (!IsFloating() && m_pDockContext && m_pDockBar) {
            m_pDockContext->ToggleDocking();
        }
        EnableDocking(0);
    } else {
        EnableDocking(m_dwSavedDockStyle);
    }
}

void SECControlBar::OnHide() {
    if (CFrameWnd* frame = GetDockingFrame()) {
        // The last argument asks for no delay: the bar is hidden at once, not at the next layout.
        frame->ShowControlBar(this, FALSE, FALSE);
    }
}

void SECControlBar::OnMDIFloat() {
    // The cast gives null for a bar whose docking was not enabled, and the command does nothing
    // then.
    if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext)) {
        context->ToggleMDIFloating();
    }
}

BOOL SECControlBar::OnEraseBkgnd(CDC* pDC) {
    if (m_dwExStyle & CBRS_EX_BORDERSPACE) {
        CRect clip;
        pDC->GetClipBox(&clip);
        CRect inside;
        GetInsideRect(inside);
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // Four bands fill the margin around the inside: the upper and lower ones across the clip's
        // full width, the side ones just between them, so no part is filled twice.
        pDC->FillSolidRect(clip.left, clip.top, clip.Width(), inside.top - clip.top, face);
        pDC->FillSolidRect(clip.left, inside.bottom, clip.Width(), clip.bottom - inside.bottom, face);
        pDC->FillSolidRect(clip.left, inside.top, inside.left - clip.left, inside.Height(), face);
        pDC->FillSolidRect(inside.right, inside.top, clip.right - inside.right, inside.Height(), face);
    }
    return static_cast<BOOL>(Default());
}

void SECControlBar::EraseNonClient() {
    CWindowDC dc(this);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    CRect window;
    GetWindowRect(&window);
    // A window DC counts from the window's corner, so both rectangles are moved there from screen
    // coordinates.
    client.OffsetRect(-window.left, -window.top);
    // The client area is cut out first, so neither the borders nor the erasing below can paint
    // over the bar's contents.
    dc.ExcludeClipRect(&client);
    window.OffsetRect(-window.left, -window.top);
    DrawBorders(&dc, window);
    // DrawBorders has shrunk the rectangle to the inside of the borders, so the erasing that
    // follows cannot wipe out the lines just drawn.
    dc.IntersectClipRect(&window);
    SendMessageW(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
}

void SECControlBar::OnDestroy() {
    if (auto* dockBar = dynamic_cast<SECDockBar*>(m_pDockBar)) {
        // The dock bar keeps plain pointers in this list and would otherwise be left with one to a
        // destroyed bar.
        if (POSITION pos = dockBar->m_redrawList.Find(this)) {
            dockBar->m_redrawList.RemoveAt(pos);
        }
    }
    FreeChildLayout();
    CControlBar::OnDestroy();
    // The room the bar took is free now, so the frame is asked to lay out again, later and not in
    // the middle of the destruction.
    if (CFrameWnd* frame = GetDockingFrame()) {
        frame->DelayRecalcLayout(TRUE);
    }
}

// ---- The saved record

void SECControlBar::GetBarInfo(SECControlBarInfo* pInfo) {
    pInfo->m_bToolkitBar = true;
    pInfo->m_dwStyle = m_dwStyle;
    pInfo->m_dwExStyle = m_dwExStyle;
    // A floating bar's docked share is the one it keeps for its return.
    pInfo->m_fProportion = IsFloating() ? m_fSavedProportion : m_fProportion;
    pInfo->m_szFloat = m_szFloat;
    pInfo->m_szHorzDock = m_szHorzDock;
    pInfo->m_szVertDock = m_szVertDock;
    pInfo->m_dwSavedDockStyle = m_dwSavedDockStyle;
    pInfo->m_dwDockStyle = m_dwDockStyle;
    auto* dockBar = dynamic_cast<SECDockBar*>(m_pDockBar);
    pInfo->m_bMDIChild = dockBar && dockBar->m_bMDIHost;
    // Where a bar floating inside the main window goes back to: its floating frame or its dock bar.
    auto* context = dynamic_cast<SECDockContext*>(m_pDockContext);
    // Recorded just for a bar that is an MDI child at this moment; for the others the record says
    // FALSE.
    pInfo->m_bPrevFloating = pInfo->m_bMDIChild && context && context->m_bWasFloating;
    if (pInfo->m_bMDIChild) {
        // GetWindowPlacement fails unless the length is filled in first. The dock bar is not null
        // here, since m_bMDIChild was derived from it.
        pInfo->m_wpMDIChild.length = sizeof(WINDOWPLACEMENT);
        ::GetWindowPlacement(dockBar->GetParent()->m_hWnd, &pInfo->m_wpMDIChild);
    }
    pInfo->m_strClassName = CString(GetRuntimeClass()->m_lpszClassName);
    GetWindowText(pInfo->m_strWindowName);
    // Only a kind the bar manager names gets an extension: a reader needs the kind to read it back.
    if (pInfo->m_nTypeID != 0) {
        GetBarInfoEx(pInfo);
    }
}

void SECControlBar::SetBarInfo(SECControlBarInfo* pInfo, CFrameWnd* pFrame) {
    // Both shares get the saved value, because GetBarInfo stored whichever of the two was in
    // force; a bar restored afloat thus keeps its share for docking again.
    m_fProportion = m_fSavedProportion = pInfo->m_fProportion;
    if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext)) {
        context->m_bWasFloating = pInfo->m_bPrevFloating;
    }
    m_szFloat = pInfo->m_szFloat;
    m_szHorzDock = pInfo->m_szHorzDock;
    m_szVertDock = pInfo->m_szVertDock;
    m_dwSavedDockStyle = pInfo->m_dwSavedDockStyle;
    // A bar without a dock context and without allowed sides is left alone, as EnableDocking would
    // make a context for it.
    if (m_pDockContext || pInfo->m_dwDockStyle != 0) {
        EnableDocking(pInfo->m_dwDockStyle);
    }
    // Where the bar stands (its side, floating or not) is the docking's to set as it places the bar.
    constexpr DWORD kPlacement = CBRS_ALIGN_ANY | CBRS_FLOATING;
    // The placement bits come from the bar and the rest from the record: a bar now at the top
    // stays there even if the record was written while it stood on the left.
    SetBarStyle((pInfo->m_dwStyle & ~kPlacement) | (m_dwStyle & kPlacement));
    // Without a redraw, so the bar is not resized to zero here. If the stretch style comes on with
    // the record, the children's present places become the reference.
    SetExStyle(pInfo->m_dwExStyle, FALSE);
    if (pInfo->m_pBarInfoEx) {
        SetBarInfoEx(pInfo, pFrame);
    }
}
