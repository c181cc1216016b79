/*
 * Implements a bar that docks along a frame's edges or floats in a mini frame. On creation it
 * joins its frame's list; on WM_SIZEPARENT it settles a pending show or hide, measures itself
 * through CalcDynamicLayout and cuts its strip off the room that remains. The CBRS bits in
 * m_dwStyle steer edges, gripper, orientation and tips, so measuring, non-client and drawing code
 * must read them alike. WindowProc sees messages first: it feeds the tool tip and the status
 * prompt, then passes what the bar's controls report to the owner.
 */
#include "platform/framework/CControlBar.h"

#include "platform/controls/CommonControls.h"
#include "platform/framework/CDockBar.h"
#include "platform/framework/CDockContext.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CMiniDockFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/UserDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

namespace {
constexpr int kGripper = 7; // the gripper and the gap after it
}

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
    delete m_pDockContext;
    m_pDockContext = nullptr;
    // The frame's list holds a plain pointer to the bar, so the bar must leave it before the
    // object is gone.
    if (m_pDockSite) {
        m_pDockSite->RemoveControlBar(this);
    }
    std::free(m_pData);
    // At this point virtual calls no longer reach a derived class, so clean-up that relies on an
    // override has to happen in the derived destructor.
    if (m_hWnd) {
        DestroyWindow();
    }
}

// Replaces the element array and drops the old contents, even when the call fails. A count of 0
// empties the bar and succeeds; 5 elements of size 0, or a negative count, return FALSE and leave
// the bar empty.
BOOL CControlBar::AllocElements(int nElements, int cbElement) {
    std::free(m_pData);
    m_pData = nullptr;
    m_nCount = 0;
    if (nElements < 0 || cbElement <= 0) {
        return nElements == 0;
    }
    if (nElements > 0) {
        // The elements are raw zeroed memory, later released with free, so no constructor or
        // destructor runs for them. A product too large for size_t makes calloc return null.
        m_pData = std::calloc(static_cast<std::size_t>(nElements), static_cast<std::size_t>(cbElement));
        if (!m_pData) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return FALSE;
        }
    }
    m_nCount = nElements;
    return TRUE;
}

BOOL CControlBar::CreateBar(DWORD dwExStyle, LPCTSTR lpszClassName, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID) {
    // Set before the window exists, because WM_NCCALCSIZE arrives during CreateEx and OnNcCalcSize
    // already reads the border bits.
    m_dwStyle = dwStyle & CBRS_ALL;
    if (!lpszClassName) {
        AfxEndDeferRegisterClass();
        // Without CS_DBLCLKS the window would get no double clicks, and OnLButtonDblClk could not
        // toggle docking. A class brush given as a system colour has to be the colour's index plus
        // one.
        lpszClassName =
            AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(nullptr, IDC_ARROW),
                                reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    }
    // The CBRS bits live on in m_dwStyle; left in here, Windows would take them for window styles.
    dwStyle &= ~static_cast<DWORD>(CBRS_ALL);
    dwStyle |= WS_CLIPSIBLINGS;
    if (!CreateEx(dwExStyle, lpszClassName, nullptr, dwStyle, rect, pParentWnd, nID)) {
        return FALSE;
    }
    // WindowProc sends commands and notifications to this owner, not to whichever window is the
    // parent at the time.
    SetOwner(pParentWnd);
    return TRUE;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
    if (CWnd::OnCreate(lpcs) == -1) {
        return -1;
    }
    // The frame that holds the bar keeps it in its list (a floating frame's bars belong to its owner).
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))) {
        if (CWnd* owner = pFrame->GetOwner(); owner && owner->IsKindOf(RUNTIME_CLASS(CFrameWnd))) {
            pFrame = static_cast<CFrameWnd*>(owner);
        }
    }
    if (pFrame) {
        // OnDestroy leaves this pointer set, and the destructor uses it to take the bar off the
        // list.
        m_pDockSite = pFrame;
        m_pDockSite->AddControlBar(this);
    }
    return 0;
}

void CControlBar::OnDestroy() {
    // The relay must forget the tip window together with its handle, or it would go on working
    // with a destroyed one.
    if (m_hWndToolTip) {
        ::DestroyWindow(m_hWndToolTip);
        m_hWndToolTip = nullptr;
        m_toolTipRelay.Forget();
    }
    // When the dock bar's window is already gone there is nothing to leave, but the pointer is
    // cleared either way.
    if (m_pDockBar && ::IsWindow(m_pDockBar->m_hWnd)) {
        m_pDockBar->RemoveControlBar(this);
    }
    m_pDockBar = nullptr;
    CWnd::OnDestroy();
}

BOOL CControlBar::DestroyWindow() {
    // Destroyed on its own, the bar would leave its frame empty during its WM_DESTROY; the frame then goes
    // and takes the bar, still its child, down a second time.
    if (m_hWnd && m_pDockBar && m_pDockBar->m_bFloating && m_pDockBar->GetDockedCount() <= 1) {
        // A count of 1 is this bar itself, so the mini frame is destroyed in its place and takes
        // the bar along. With two or more bars docked, the frame stays and just this bar goes.
        if (CWnd* pFrame = m_pDockBar->GetParent()) {
            return pFrame->DestroyWindow();
        }
    }
    return CWnd::DestroyWindow();
}

void CControlBar::PostNcDestroy() {
    // This runs once the window is completely gone. With m_bAutoDelete the object must come from
    // new, and nothing may touch it afterwards.
    if (m_bAutoDelete) {
        delete this;
    }
}

// OnBarStyleChange is called after m_dwStyle has the new value, and not at all when the CBRS bits
// are unchanged.
void CControlBar::SetBarStyle(DWORD dwStyle) {
    dwStyle &= CBRS_ALL;
    if (m_dwStyle != dwStyle) {
        DWORD old = m_dwStyle;
        m_dwStyle = dwStyle;
        OnBarStyleChange(old, dwStyle);
    }
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {
    if (m_hWnd) {
        // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so that changed edges or a
        // gripper get their room; place, size and z-order stay.
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// The sides are those of a horizontal bar; CalcInsideRect turns them for a vertical one. No layout
// is started here, so new margins count from the next one on.
void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
    m_cxLeftBorder = cxLeft;
    m_cyTopBorder = cyTop;
    m_cxRightBorder = cxRight;
    m_cyBottomBorder = cyBottom;
}

// For a floating bar this gives the mini frame, as that is its parent frame; m_pDockSite steps in
// when there is no parent frame.
CFrameWnd* CControlBar::GetDockingFrame() const {
    CFrameWnd* pFrame = GetParentFrame();
    return pFrame ? pFrame : m_pDockSite;
}

BOOL CControlBar::IsFloating() const {
    return m_pDockBar && m_pDockBar->m_bFloating;
}

// The first call creates the drag context, which the destructor deletes; later calls change just
// the docking style. Without a context the mouse handlers start no drag.
void CControlBar::EnableDocking(DWORD dwDockStyle) {
    m_dwDockStyle = dwDockStyle;
    if (!m_pDockContext) {
        m_pDockContext = new CDockContext(this);
    }
    if (m_hWndOwner == nullptr) {
        SetOwner(GetParent());
    }
}

BOOL CControlBar::EnableToolTips(BOOL bEnable) {
    // The bit is changed without SetBarStyle, so OnBarStyleChange is not called; RelayToolTip
    // reads it at the next mouse move.
    if (bEnable) {
        m_dwStyle |= CBRS_TOOLTIPS;
    } else {
        m_dwStyle &= ~static_cast<DWORD>(CBRS_TOOLTIPS);
    }
    return TRUE;
}

// Zero while floating, even with CBRS_GRIPPER set. Measuring, non-client size and drawing ask
// here, which keeps them in step when a bar docks or floats.
int CControlBar::GripperSize() const {
    return (m_dwStyle & CBRS_GRIPPER) && !IsFloating() ? kGripper : 0;
}

// Shrinks the rectangle by the edges, the margins and the gripper. The result may turn inside out,
// and CalcFixedLayout relies on that.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
    DWORD style = m_dwStyle;
    int edge = (style & CBRS_BORDER_3D) ? 2 : 1;
    if (style & CBRS_BORDER_LEFT)
        rect.left += edge;
    if (style & CBRS_BORDER_TOP)
        rect.top += edge;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= edge;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= edge;
    if (bHorz) {
        rect.left += m_cxLeftBorder + GripperSize();
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // An upright bar has its margins turned: the top one goes to the left, the left one to the
        // top with the gripper, the bottom one to the right and the right one to the bottom.
        rect.left += m_cyTopBorder;
        rect.top += m_cxLeftBorder + GripperSize();
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
    // 32767 stands for any length; OnSizeParent cuts it down to the room there is.
    CSize size(bStretch && bHorz ? 32767 : 0, bStretch && !bHorz ? 32767 : 0);
    CRect rect(0, 0, 0, 0);
    // Starting from an empty rectangle yields the total the borders need. With 3D edges and
    // margins of 1 above and below, top becomes 3 and bottom -3, so cy grows by 6.
    CalcInsideRect(rect, bHorz);
    // The borders count across the bar (and along it when it does not stretch).
    if (!bStretch || !bHorz)
        size.cx += rect.left - rect.right;
    if (!bStretch || bHorz)
        size.cy += rect.top - rect.bottom;
    return size;
}

// The length is ignored and the mode reduced to stretch and direction, so a bar whose shape
// depends on its length must override this.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

BOOL CControlBar::IsVisible() const {
    // The answer is for the state to come: a pending hide counts as hidden although the window
    // still shows, and a pending show counts as visible.
    if (m_nStateFlags & delayHide) {
        return FALSE;
    }
    return (m_nStateFlags & delayShow) || (GetStyle() & WS_VISIBLE);
}

void CControlBar::DelayShow(BOOL bShow) {
    // Clearing both bits first makes the last request win. A hidden bar told to show and then to
    // hide ends with no bit set, so nothing is left to do.
    m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
    if (bShow && !(GetStyle() & WS_VISIBLE)) {
        m_nStateFlags |= delayShow;
    } else if (!bShow && (GetStyle() & WS_VISIBLE)) {
        m_nStateFlags |= delayHide;
    }
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
    DWORD style = GetStyle() & WS_VISIBLE;
    if (m_nStateFlags & (delayHide | delayShow)) {
        bool show = (m_nStateFlags & delayShow) != 0;
        m_nStateFlags &= ~static_cast<UINT>(delayHide | delayShow);
        if (lpLayout && lpLayout->hDWP) {
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                               (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        }
        style = show ? WS_VISIBLE : 0;
    }
    // m_dwStyle holds CBRS bits, which do not overlap WS_VISIBLE, so the caller can test
    // visibility and alignment in one value.
    return style | m_dwStyle;
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
    auto* lpLayout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
    DWORD dwStyle = RecalcDelayShow(lpLayout);
    // A hidden bar, or one aligned to no side, takes no room and leaves the layout as it was.
    if (!(dwStyle & WS_VISIBLE) || !(dwStyle & CBRS_ALIGN_ANY)) {
        return 0;
    }
    CRect rect(lpLayout->rect);
    CSize avail = rect.Size();
    DWORD mode = lpLayout->bStretch ? LM_STRETCH : 0;
    // A floating bar of dynamic size is laid out horizontally at its most recently used width,
    // whatever its orientation bits say.
    if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING)) {
        mode |= LM_HORZ | LM_MRUWIDTH;
    } else if (dwStyle & CBRS_ORIENT_HORZ) {
        mode |= LM_HORZ | LM_HORZDOCK;
    } else {
        mode |= LM_VERTDOCK;
    }
    CSize size = CalcDynamicLayout(-1, mode);
    size.cx = std::min(size.cx, avail.cx);
    size.cy = std::min(size.cy, avail.cy);
    // Thickness adds up and length takes the largest: after two top bars of 300 by 28 and 400 by
    // 30, sizeTotal has grown from zero to 400 by 58.
    if (dwStyle & CBRS_ORIENT_HORZ) {
        lpLayout->sizeTotal.cy += size.cy;
        lpLayout->sizeTotal.cx = std::max(lpLayout->sizeTotal.cx, size.cx);
        if (dwStyle & CBRS_ALIGN_TOP) {
            lpLayout->rect.top += size.cy;
        } else {
            // A bottom bar sits at the far end of the room. With 0 to 500 free and a height of 30
            // it gets 470 to 500 and leaves 0 to 470 for the bars after it.
            rect.top = rect.bottom - size.cy;
            lpLayout->rect.bottom -= size.cy;
        }
    } else {
        lpLayout->sizeTotal.cx += size.cx;
        lpLayout->sizeTotal.cy = std::max(lpLayout->sizeTotal.cy, size.cy);
        if (dwStyle & CBRS_ALIGN_LEFT) {
            lpLayout->rect.left += size.cx;
        } else {
            rect.left = rect.right - size.cx;
            lpLayout->rect.right -= size.cx;
        }
    }
    rect.right = rect.left + size.cx;
    rect.bottom = rect.top + size.cy;
    UINT extra = 0;
    if (lpLayout->hDWP) {
        CRect old;
        // The new rectangle is in the parent's client coordinates, so the old one must be mapped
        // from the screen before the two are compared.
        GetWindowRect(&old);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<LPPOINT>(&old), 2);
        extra = SizeParentMoveFlags(old, rect);
    }
    AfxRepositionWindow(lpLayout, m_hWnd, &rect, extra);
    return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    // A hidden bar skips the update, so its buttons may be out of date until the first idle pass
    // after it shows.
    if (!(GetStyle() & WS_VISIBLE)) {
        return 0;
    }
    // The frame the commands go to: the docking frame, also for a bar floating in a mini frame.
    CFrameWnd* pTarget = m_pDockSite;
    if (!pTarget) {
        pTarget = GetParentFrame();
    }
    if (pTarget) {
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    }
    UpdateToolTipAtCursor();
    return 0;
}

// An idle pass brings no mouse message, so a move is made up from the cursor's position. That way
// a tool that changed beneath a resting pointer still reaches the relay.
void CControlBar::UpdateToolTipAtCursor() {
    if (!(m_dwStyle & CBRS_TOOLTIPS) || HasOwnToolTips() || !InUse()) {
        return;
    }
    CPoint point;
    if (!::GetCursorPos(&point) || ::WindowFromPoint(point) != m_hWnd) {
        return; // the mouse left meanwhile: its leave takes the tool away
    }
    ScreenToClient(&point);
    RelayToolTip(WM_MOUSEMOVE, 0, MAKELPARAM(point.x, point.y));
}

bool CControlBar::InUse() const {
    // A floating bar's window is owned by the frame the user works in.
    const HWND root = ::GetAncestor(m_hWnd, GA_ROOT);
    // GetActiveWindow knows just the calling thread's windows, so it is null while another
    // application is in front.
    const HWND active = ::GetActiveWindow();
    // A disabled top-level window, as under a modal dialog, does not count as in use.
    return root && active && ::IsWindowEnabled(root) &&
           (active == root || active == ::GetAncestor(root, GA_ROOTOWNER));
}

// m_nFlybyID is the command whose prompt is up, and the target hears of changes alone. A leave, or
// a hit of 0 or less, gives 0 and takes the prompt back.
void CControlBar::UpdateFlyby(UINT message, LPARAM lParam) {
    UINT id = 0;
    if (message == WM_MOUSEMOVE) {
        INT_PTR hit = OnToolHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), nullptr);
        id = hit > 0 ? static_cast<UINT>(hit) : 0;
        // Leave tracking ends once WM_MOUSELEAVE is sent, so it is asked for anew whenever the
        // pointer comes onto a button from none.
        if (id && !m_nFlybyID) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
        }
    }
    CWnd* target = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetOwner();
    if (id && id == m_nFlybyID) {
        // The frame took the prompt back meanwhile (a menu opened from the keyboard and closed with the
        // pointer resting here): the button's prompt shows again.
        auto* frame = dynamic_cast<CFrameWnd*>(target);
        if (frame && !frame->m_bMenuPrompt && frame->m_nIDLastMessage != id) {
            // With the stored command at 0 the comparison below no longer matches, and the prompt
            // is sent again.
            m_nFlybyID = 0;
        }
    }
    if (id == m_nFlybyID) {
        return;
    }
    m_nFlybyID = id;
    if (target && target->m_hWnd) {
        // Taking the prompt back must not wipe the one of a menu item: the mouse may leave the button
        // while a menu opened from the keyboard is up.
        target->SendMessageW(id ? WM_SETMESSAGESTRING : WM_POPMESSAGESTRING, id ? id : AFX_IDS_IDLEMESSAGE);
    }
}

void CControlBar::RelayToolTip(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR hit = -1;
    TOOLINFOW found{};
    found.cbSize = sizeof found;
    if (message == WM_MOUSEMOVE && (m_dwStyle & CBRS_TOOLTIPS)) {
        // Other messages, such as a click or a leave, keep the hit at -1 and still go to the relay
        // below.
        hit = OnToolHitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &found);
    }
    // The tip window is made at the first hit, so a bar the mouse has not visited has none;
    // OnDestroy destroys it.
    if (hit != -1 && !m_hWndToolTip) {
        RegisterTooltipClass();
        m_hWndToolTip = ::CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                                          m_hWnd, nullptr, nullptr, nullptr);
    }
    m_toolTipRelay.Relay(m_hWndToolTip, m_hWnd, message, wParam, lParam, hit, found);
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_MOUSEMOVE || message == WM_MOUSELEAVE) && (m_dwStyle & CBRS_FLYBY)) {
        UpdateFlyby(message, lParam);
    }
    // WM_MOUSELEAVE lies outside the mouse message range and needs its own test. An existing tip
    // window goes on getting messages after CBRS_TOOLTIPS is cleared, then without a hit.
    if (((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_MOUSELEAVE) &&
        (m_hWndToolTip || (m_dwStyle & CBRS_TOOLTIPS)) && !HasOwnToolTips()) {
        RelayToolTip(message, wParam, lParam);
    }
    switch (message) {
    case WM_NOTIFY: {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        LRESULT result = 0;
        // The bar's own message map comes first; what it handles does not reach the owner.
        if (OnWndMsg(message, wParam, lParam, &result)) {
            return result;
        }
        CWnd* owner = GetOwner();
        // A bar that is its own owner would otherwise send itself the message without end.
        if (owner && owner->m_hWnd != m_hWnd) {
            result = owner->SendMessageW(message, wParam, lParam);
        }
        if (hdr && hdr->code == TTN_NEEDTEXTW) {
            // Nobody answered: the tip is the part of the command's string after the newline.
            auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
            // An answer either points lpszText at another string or writes into szText; neither
            // means the text is still wanted.
            bool answered = (info->lpszText && info->lpszText != info->szText) || info->szText[0] != 0;
            if (!answered) {
                UINT id = static_cast<UINT>(hdr->idFrom);
                CString full;
                CString tip;
                if (id != 0 && full.LoadString(id)) {
                    // A command string of "Open a file\nOpen" gives the tip "Open"; without a
                    // newline the tip stays empty.
                    AfxExtractSubString(tip, full, 1);
                }
                // szText has room for 80 characters, so at most 79 are copied and the closing zero
                // always fits.
                std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(tip.GetLength()), 79);
                std::memcpy(info->szText, static_cast<LPCTSTR>(tip), n * sizeof(WCHAR));
                info->szText[n] = 0;
                info->lpszText = info->szText;
            }
        }
        return result;
    }
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: {
        // What the bar's controls tell their parent goes on to the owner, the frame.
        LRESULT result = 0;
        // WM_COMMAND is left out here because it has its own order below: first the control that
        // sent it, then the bar's menu handlers, then the owner.
        if (message != WM_COMMAND && OnWndMsg(message, wParam, lParam, &result)) {
            return result;
        }
        // For a control's notification lParam is the control's window, which gets the chance to
        // handle its own message first.
        if (message == WM_COMMAND && lParam && reinterpret_cast<HWND>(lParam) != m_hWnd &&
            ReflectLastMsg(reinterpret_cast<HWND>(lParam), &result)) {
            return result;
        }
        // A command of the bar's own menu (its context menu) that the bar has a handler for is the bar's.
        AFX_CMDHANDLERINFO handler{};
        // Given a handler structure, OnCmdMsg just looks for a handler and runs nothing; OnCommand
        // then carries the command out.
        if (message == WM_COMMAND && !lParam && OnCmdMsg(LOWORD(wParam), CN_COMMAND, nullptr, &handler)) {
            OnCommand(wParam, lParam);
            return 0;
        }
        CWnd* owner = GetOwner();
        if (owner && owner->m_hWnd != m_hWnd) {
            return owner->SendMessageW(message, wParam, lParam);
        }
        break;
    }
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The edges and gripper taken off here must match those in CalcInsideRect, or the client area
// would not fit the size the layout worked out.
void CControlBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
    CRect rect(lpncsp->rgrc[0]);
    // Only the edges and the gripper are non-client; the inner margins are the control's own client.
    int edge = (m_dwStyle & CBRS_BORDER_3D) ? 2 : 1;
    CRect nc(0, 0, 0, 0);
    if (m_dwStyle & CBRS_BORDER_LEFT)
        nc.left += edge;
    if (m_dwStyle & CBRS_BORDER_TOP)
        nc.top += edge;
    if (m_dwStyle & CBRS_BORDER_RIGHT)
        nc.right += edge;
    if (m_dwStyle & CBRS_BORDER_BOTTOM)
        nc.bottom += edge;
    // A bar with both orientation bits set counts as horizontal, here as in DrawGripper, and has
    // its gripper on the left.
    if (m_dwStyle & CBRS_ORIENT_VERT && !(m_dwStyle & CBRS_ORIENT_HORZ) && !IsFloating()) {
        nc.top += GripperSize();
    } else {
        nc.left += GripperSize();
    }
    rect.left += nc.left;
    rect.top += nc.top;
    // A window smaller than its edges gets an empty client area, not a negative one: at width 3
    // with edges of 2, left is 2 and right would be 1, so right becomes 2.
    rect.right = std::max(rect.left, rect.right - nc.right);
    rect.bottom = std::max(rect.top, rect.bottom - nc.bottom);
    lpncsp->rgrc[0] = rect;
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
    DWORD style = m_dwStyle;
    if (!(style & CBRS_BORDER_ANY)) {
        return;
    }
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if (style & CBRS_BORDER_LEFT)
        pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
    if (style & CBRS_BORDER_TOP)
        pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    if (style & CBRS_BORDER_RIGHT)
        pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), shadow);
    if (style & CBRS_BORDER_BOTTOM)
        pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
    if (style & CBRS_BORDER_3D) {
        // The inner line of a 3D border catches the light.
        if (style & CBRS_BORDER_LEFT)
            pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), light);
        if (style & CBRS_BORDER_TOP)
            pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, light);
        if (style & CBRS_BORDER_RIGHT)
            pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), light);
        if (style & CBRS_BORDER_BOTTOM)
            pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, light);
    }
    // The caller gets the rectangle back without the edges, so that DrawGripper starts inside
    // them.
    int edge = (style & CBRS_BORDER_3D) ? 2 : 1;
    if (style & CBRS_BORDER_LEFT)
        rect.left += edge;
    if (style & CBRS_BORDER_TOP)
        rect.top += edge;
    if (style & CBRS_BORDER_RIGHT)
        rect.right -= edge;
    if (style & CBRS_BORDER_BOTTOM)
        rect.bottom -= edge;
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
    if (GripperSize() == 0) {
        return;
    }
    COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    if ((m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_ORIENT_HORZ)) {
        // Two pixels before the grip, three for the grip and two after it make up the 7 of
        // kGripper.
        pDC->Draw3dRect(rect.left + 2, rect.top + 2, rect.Width() - 4, 3, light, shadow);
    } else {
        pDC->Draw3dRect(rect.left + 2, rect.top + 2, 3, rect.Height() - 4, light, shadow);
    }
}

void CControlBar::OnNcPaint() {
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    // A window DC starts at the window's own corner, so both rectangles are moved from screen to
    // window coordinates.
    window.OffsetRect(-window.left, -window.top);
    CRect client;
    GetClientRect(&client);
    ClientToScreen(&client);
    CRect origin;
    GetWindowRect(&origin);
    client.OffsetRect(-origin.left, -origin.top);
    // The fill below covers the whole window, so without this it would wipe out what the client
    // area shows.
    dc.ExcludeClipRect(&client);
    dc.FillSolidRect(&window, ::GetSysColor(COLOR_BTNFACE));
    CRect rect = window;
    DrawBorders(&dc, rect);
    DrawGripper(&dc, rect);
}

void CControlBar::DoPaint(CDC*) {}

void CControlBar::OnPaint() {
    // Bars over a control leave the client to it.
    if (m_pfnSuper) {
        Default();
        return;
    }
    // Creating the paint DC also validates the update region; otherwise Windows would keep sending
    // WM_PAINT.
    CPaintDC dc(this);
    DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
    if (m_pfnSuper) {
        return static_cast<BOOL>(Default());
    }
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
    // TRUE tells Windows that the background is done.
    return TRUE;
}

INT_PTR CControlBar::OnToolHitTest(CPoint, TOOLINFO*) const {
    // -1 means no tool at the point. With this answer the whole bar can be dragged and shows no
    // tips or prompts, so bars with buttons override it.
    return -1;
}

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
    // Pressing on the bar (not on one of its buttons) starts dragging it.
    if (m_pDockContext && m_pDockBar && OnToolHitTest(point, nullptr) == -1) {
        // The hit test wants client coordinates and the drag gets screen ones, so the point is
        // converted after the test.
        ClientToScreen(&point);
        m_pDockContext->StartDrag(point);
        return;
    }
    (void)nFlags;
    Default();
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
    if (m_pDockContext && m_pDockBar && OnToolHitTest(point, nullptr) == -1) {
        // The first press of the double click has already been through OnLButtonDown, so StartDrag
        // has run before docking is toggled.
        m_pDockContext->ToggleDocking();
        return;
    }
    (void)nFlags;
    Default();
}
