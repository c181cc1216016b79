/*
 * Routes the MDI frame's messages through its menu feature and caption filters, and docks or
 * floats control bars, on dock bars or in host windows inside the MDI client. WindowProc answers
 * two messages itself, then offers the others to the menu feature, the filter tree and the base
 * class. Floating in the client runs from FloatControlBarInMDIChild through CreateMDIFloatHost to
 * the host's own dock bar, and needs the client window to exist. Two cursors kept in the frame,
 * one for cascade positions and one for default dock places, advance as places are handed out.
 * Ordinary docking and layout storage are passed on to helpers shared through the frame pointer.
 */
#include "toolkit/frames/SECMDIFrameWnd.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/CMDIChildWnd.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECDockState.h"
#include "toolkit/captions/SECCapConLstMDIMaxChildMsgFilter.h"
#include "toolkit/frames/SECFrameDocking.h"
#include "toolkit/frames/SECMenuBarFeature.h"
#include "toolkit/frames/SECMiniDockFrameWnd.h"
#include "toolkit/frames/ScxButtonMsgFilter.h"
#include "toolkit/frames/SysCommandEx.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, CMDIFrameWnd)
ON_WM_SYSCOLORCHANGE()
ON_MESSAGE(WM_SEC_EXTENDCONTEXTMENU, OnExtendContextMenu)
ON_WM_NCACTIVATE()
ON_MESSAGE(WM_NCPAINT, OnNcPaintMessage)
ON_WM_ACTIVATEAPP()
ON_WM_ACTIVATE()
ON_WM_ENTERIDLE()
ON_WM_CREATE()
ON_WM_CLOSE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
ON_WM_NCHITTEST()
ON_WM_ENABLE()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kMDIFloatHostStyle =
    0x42CFA000; // child, clip children, overlapped window, add to title, snap to bars
// Serves both as the first cascade coordinate and as the margin kept at the client's right and
// bottom edges.
constexpr int kMDIFloatStart = 30;
constexpr int kMDIFloatStepX = 20;
constexpr int kMDIFloatStepY = 23;

UINT HostsForwardMessage() {
    static const UINT message = ::RegisterWindowMessageW(u"SECMDIFloatHostsForward");
    return message;
}

// Bottom, left and right in turn; the first turns of each start a new row.
std::vector<UINT> DefaultDockSequence() {
    std::vector<UINT> sequence;
    // A 0 marks the entry after it as starting a row: bottom at i = 0 and 3, left and right at i =
    // 0, 2 and 4. The sequence begins 0, bottom, 0, left, 0, right, bottom, left, right.
    for (int i = 0; i < 6; ++i) {
        if (i % 3 == 0) {
            sequence.push_back(0);
        }
        sequence.push_back(AFX_IDW_DOCKBAR_BOTTOM);
        if (i % 2 == 0) {
            sequence.push_back(0);
        }
        sequence.push_back(AFX_IDW_DOCKBAR_LEFT);
        if (i % 2 == 0) {
            sequence.push_back(0);
        }
        sequence.push_back(AFX_IDW_DOCKBAR_RIGHT);
    }
    return sequence;
}

// A dynamically sized bar asked to float vertically gets the top alignment instead, so
// CBRS_ALIGN_LEFT becomes CBRS_ALIGN_TOP. Other bars keep the style they were given.
DWORD AdjustFloatStyle(CControlBar* pBar, DWORD dwStyle) {
    if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
        dwStyle |= CBRS_SIZE_DYNAMIC;
        if (dwStyle & CBRS_ORIENT_VERT) {
            dwStyle = (dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_ALIGN_TOP;
        }
    }
    return dwStyle;
}

} // namespace

SECMDIFrameWnd::SECMDIFrameWnd()
    : m_pMDIFloatHostClass(RUNTIME_CLASS(SECControlBarMDIChildWnd)), m_dockSequence(DefaultDockSequence()) {
    using namespace nsSysCommandEx;
    m_filters.Register({
        {SEC_FILTER_SYSCOMMANDEX, -1, RUNTIME_CLASS(ScxMsgFilter), 0},
        {SEC_FILTER_CAPTION_LIST, -1, RUNTIME_CLASS(SECCapConLstMDIMaxChildMsgFilter), 0},
        {SEC_FILTER_MAXCHILD_MODE_BUTTON, SEC_FILTER_CAPTION_LIST,
         RUNTIME_CLASS(ScxButtonMDIMaxChildMsgFilter), 0},
        {SEC_FILTER_MAXCHILD_DBLCLK, -1, RUNTIME_CLASS(ScxNCRDBLClkMDIMaxChildMsgFilter), 0},
    });
    // The filters must be registered before they are switched. A virtual call from a constructor
    // does not reach a derived override, and the qualified name makes that plain; a derived class
    // with its own choice has to apply it in its own constructor.
    SECMDIFrameWnd::ConfigureCaptionButtons(SECDefaultCaptionConfig());
}

void SECMDIFrameWnd::ConfigureCaptionButtons(UINT nFlags) {
    // One value for each of the four filters registered in the constructor, in that order; only
    // the first depends on nFlags.
    m_filters.Switch({(nFlags & SEC_CAPTION_CFG_MODES) != 0, TRUE, TRUE, TRUE});
}

// The filters get their chance at default processing too, including calls made straight to
// DefWindowProcW, as OnCommand does for system commands.
LRESULT SECMDIFrameWnd::DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (m_filters.OnSysCommandEx(message, wParam, lParam, result)) {
        return result;
    }
    return CMDIFrameWnd::DefWindowProcW(message, wParam, lParam);
}

LRESULT SECMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // These two messages are answered before the menu feature and the filters, which never see
    // them.
    if (message == SECGetMenuRequestMessage()) {
        return OnGetMenu(wParam, lParam);
    }
    if (message == HostsForwardMessage()) {
        BringMDIFloatHostsForward();
        return 0;
    }
    // The menu feature sees each message first.
    LRESULT result = 0;
    // A message the feature takes ends here: no filter, message map or FeatureAfter call follows.
    if (m_features.FeatureFirst(message, wParam, lParam, result)) {
        return result;
    }
    result = m_filters.Route(message, wParam, lParam,
                             [&] { return CMDIFrameWnd::WindowProc(message, wParam, lParam); });
    m_features.FeatureAfter(message, wParam, lParam);
    return result;
}

SECMDIFrameWnd::~SECMDIFrameWnd() {
    DestroyMenus();
    for (CControlBar* pBar : m_ownedBars) {
        delete pBar;
    }
}

// DockControlBarEx casts a dock bar found by id to SECDockBar and gives up when that fails, so the
// frame's dock bars have to be of this class.
CDockBar* SECMDIFrameWnd::CreateDockBar(UINT) {
    return new SECDockBar(FALSE, FALSE);
}

void SECMDIFrameWnd::EnableDocking(DWORD dwDockStyle) {
    CFrameWnd::EnableDocking(dwDockStyle);
    // The base call sets the framework's own floating frame class, so this assignment has to
    // follow it.
    m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWnd);
}

void SECMDIFrameWnd::DockControlBarEx(CControlBar* pBar, SECDockPos pos, UINT nDockBarID, float fProportion,
                                      int nSize) {
    SECDockBar* pDockBar = nDockBarID ? dynamic_cast<SECDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    // An id that names no toolkit dock bar docks nothing, while 0 goes on with a null dock bar.
    if (nDockBarID && !pDockBar) {
        return;
    }
    SECDockBarInFrame(this, pBar, pDockBar, pos, fProportion, nSize);
}

void SECMDIFrameWnd::DockControlBarAtRowColEx(CControlBar* pBar, UINT nDockBarID, int nRow, int nCol,
                                              float fProportion, int nSize) {
    DockControlBarEx(pBar, {nRow, nCol, 0}, nDockBarID, fProportion, nSize);
}

void SECMDIFrameWnd::FloatControlBarEx(CControlBar* pBar, int x, int y, DWORD dwStyle) {
    SECFloatBarInFrame(this, pBar, x, y, dwStyle);
}

// Returns the stored point and prepares the next, each direction wrapping on its own. In a 400 by
// 300 client the limits are 370 and 270, so (230, 260) is followed by (250, 30), since 283 passes
// 270.
CPoint SECMDIFrameWnd::NextMDIFloatPosition() {
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    CPoint point = m_ptNextMDIFloat;
    m_ptNextMDIFloat.x += kMDIFloatStepX;
    m_ptNextMDIFloat.y += kMDIFloatStepY;
    if (m_ptNextMDIFloat.x > client.Width() - kMDIFloatStart) {
        m_ptNextMDIFloat.x = kMDIFloatStart;
    }
    if (m_ptNextMDIFloat.y > client.Height() - kMDIFloatStart) {
        m_ptNextMDIFloat.y = kMDIFloatStart;
    }
    return point;
}

CPoint SECMDIFrameWnd::ClampMDIFloatPosition(CPoint point) const {
    CRect client;
    ::GetClientRect(m_hWndMDIClient, &client);
    // The inner max keeps the upper bound from falling below 0, which std::clamp requires: a
    // client 20 wide would otherwise give -10.
    point.x = std::clamp<LONG>(point.x, 0, std::max<LONG>(0, client.Width() - kMDIFloatStart));
    point.y = std::clamp<LONG>(point.y, 0, std::max<LONG>(0, client.Height() - kMDIFloatStart));
    return point;
}

CMDIChildWnd* SECMDIFrameWnd::CreateMDIFloatHost(DWORD, CControlBar*) {
    if (!m_pMDIFloatHostClass) {
        return nullptr;
    }
    auto* host = dynamic_cast<CMDIChildWnd*>(m_pMDIFloatHostClass->CreateObject());
    if (!host) {
        // Reached when the object could not be made or its class is no CMDIChildWnd; callers see
        // an exception here, but null for a missing class or a failed load.
        AfxThrowMemoryException();
    }
    // A bar's host holds no view to move between window modes: its caption offers none.
    if (auto* child = dynamic_cast<SECMDIChildWnd*>(host)) {
        child->ConfigureCaptionButtons(SECDefaultCaptionConfig() | SEC_CAPTION_CFG_NO_MODE_BUTTON |
                                       SEC_CAPTION_CFG_NO_DBLCLK | SEC_CAPTION_CFG_NO_CONTEXT_MENU);
    }
    // A host that fails to load has deleted itself.
    if (!host->LoadFrame(kMDIFloatHostResource, kMDIFloatHostStyle, this, nullptr)) {
        return nullptr;
    }
    return host;
}

void SECMDIFrameWnd::FloatControlBarInMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle) {
    if (!pBar || !pBar->m_hWnd || !m_hWndMDIClient) {
        return;
    }
    auto* sec = dynamic_cast<SECControlBar*>(pBar);
    if (sec) {
        sec->OnBeforeMDIFloat();
    }
    const BOOL bCascade = x < 0 || y < 0;
    CPoint point;
    if (bCascade) {
        point = NextMDIFloatPosition();
    } else {
        // A place given by the caller is in screen coordinates and is converted; a cascade place
        // is in client coordinates already.
        point = CPoint(x, y);
        ::ScreenToClient(m_hWndMDIClient, &point);
    }
    // A place given (a floating frame's, perhaps outside the main window) keeps the host's top-left corner in
    // the client.
    auto placeHost = [this, &point](CWnd* host) {
        point = ClampMDIFloatPosition(point);
        // Only the position changes: SWP_NOSIZE makes the two zero sizes ignored.
        host->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    };

    auto* pOld = dynamic_cast<SECDockBar*>(pBar->m_pDockBar);
    // A bar already alone in a host, with an alignment in common with the one asked for, needs no
    // new host: the present one is moved.
    if (pOld && pOld->m_bMDIHost && pOld->GetDockedCount() == 1 &&
        (pOld->m_dwStyle & dwStyle & CBRS_ALIGN_ANY)) {
        auto* host = dynamic_cast<CFrameWnd*>(pOld->GetParent());
        placeHost(host);
        host->RecalcLayout();
        host->UpdateWindow();
        return;
    }
    dwStyle = AdjustFloatStyle(pBar, dwStyle);
    CMDIChildWnd* hostWnd = CreateMDIFloatHost(dwStyle, pBar);
    auto* floatHost = dynamic_cast<SECMDIFloatHost*>(hostWnd);
    // m_pMDIFloatHostClass may name an MDI child class without a dock bar to offer; such a window
    // is destroyed and the bar stays where it was.
    if (!floatHost) {
        if (hostWnd) {
            hostWnd->DestroyWindow();
        }
        return;
    }
    CMDIChildWnd* host = hostWnd;
    // The host's dock bar lays the bar out in the orientation asked for, as a floating frame's does.
    floatHost->DockBar().m_dwStyle =
        (floatHost->DockBar().m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | (dwStyle & CBRS_ALIGN_ANY);
    if (!host->GetOwner()) {
        host->SetOwner(pBar);
    }
    floatHost->DockBar().DockBarAt(pBar, nullptr);
    host->RecalcLayout();
    placeHost(host);
    host->ShowWindow(SW_SHOWNOACTIVATE);
    host->UpdateWindow();
    // The host shows the bar's own icon if it has one; a zero answer leaves the host's as it is.
    if (LRESULT icon = pBar->SendMessageW(WM_GETICON, ICON_BIG, 0)) {
        host->SendMessageW(WM_SETICON, ICON_BIG, icon);
    }
    if (sec) {
        sec->OnAfterMDIFloat();
    }
    RecalcLayout();
    // Made last, the host lies below the documents: shown without activation, the bar just floated would stay
    // hidden behind them. It comes to the top, active, as a bar floated out on the desktop would (a hidden
    // bar's host stays back until the bar shows).
    if (pBar->GetStyle() & WS_VISIBLE) {
        MDIActivate(host);
    }
}

// The posted message returns through WindowProc, after the messages already queued. Before the
// window exists nothing is posted.
void SECMDIFrameWnd::BringMDIFloatHostsForwardLater() {
    if (m_hWnd) {
        PostMessageW(HostsForwardMessage());
    }
}

void SECMDIFrameWnd::BringMDIFloatHostsForward() {
    std::vector<CMDIChildWnd*> hosts; // the top first
    for (HWND child = ::GetWindow(m_hWndMDIClient, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        // FromHandlePermanent makes no temporary object and gives null for a window without a
        // lasting one, which the cast passes on as null.
        auto* host = dynamic_cast<SECMDIFloatHost*>(CWnd::FromHandlePermanent(child));
        if (host && (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) && !::IsIconic(child)) {
            // The hosts are collected before any is activated, because MDIActivate changes the
            // order this loop walks.
            hosts.push_back(host->HostWindow());
        }
    }
    // The bottom first: each comes to the top, so they keep their order among themselves.
    for (auto it = hosts.rbegin(); it != hosts.rend(); ++it) {
        // With A above B, B is activated first and A second, which leaves A on top and active with
        // B next.
        MDIActivate(*it);
    }
}

void SECMDIFrameWnd::GetNextDockPosition(UINT& nDockBarID, SECDockPos& pos, float& fProportion, int& nSize) {
    fProportion = 1.0f;
    nSize = 150;
    nDockBarID = 0;
    const std::size_t count = m_dockSequence.size();
    if (count == 0) {
        nDockBarID = AFX_IDW_DOCKBAR_BOTTOM;
        pos = {0, 0, SECDockPos::newRow};
        return;
    }
    // At most one full round is made. If the sequence holds only zeros, nDockBarID stays 0, and
    // pos and the cursor are left unchanged.
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t index = (m_nDockSequenceCursor + step) % count;
        const UINT id = m_dockSequence[index];
        if (id == 0) {
            continue;
        }
        nDockBarID = id;
        pos = {0, 1, SECDockPos::fromEndCol};
        if (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT) {
            pos.dwFlags |= SECDockPos::fromEndRow;
        }
        // The entry before this one decides on a new row, the last entry counting as before the
        // first. With the default sequence the first call skips index 0, returns bottom from index
        // 1 with newRow and sets the cursor to 2. The second skips index 2 and returns left from
        // index 3, with newRow and nRow 1.
        if (count > 1 && m_dockSequence[(index + count - 1) % count] == 0) {
            pos.dwFlags |= SECDockPos::newRow;
            if (pos.dwFlags & SECDockPos::fromEndRow) {
                pos.nRow = 1;
            }
        }
        m_nDockSequenceCursor = (index + 1) % count;
        return;
    }
}

void SECMDIFrameWnd::RecalcLayout(BOOL bNotify) {
    CMDIFrameWnd::RecalcLayout(bNotify);
    if (!m_hWnd) {
        return;
    }
    // The flush needs the view area of the previous layout, so it runs before the query below
    // overwrites m_rectLastViewArea. reposQuery only computes the area left over and moves no
    // window.
    SECFlushFrameRedraws(this, m_rectLastViewArea);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &m_rectLastViewArea);
}

BOOL SECMDIFrameWnd::LoadBarLayout(LPCTSTR lpszProfileName) {
    return SECLoadFrameBarLayout(this, lpszProfileName);
}

void SECMDIFrameWnd::SaveBarLayout(LPCTSTR lpszProfileName) {
    SECSaveFrameBarLayout(this, lpszProfileName);
}

void SECMDIFrameWnd::ApplyDockState(SECDockState& state) {
    state.ApplyToFrame(this);
}

void SECMDIFrameWnd::CollectDockState(SECDockState& state) {
    state.CollectFromFrame(this);
}

// ---- The host of a bar floating inside the main window

IMPLEMENT_DYNCREATE(SECControlBarMDIChildWnd, SECMDIChildWnd)

LRESULT SECMDIFrameWnd::OnExtendContextMenu(WPARAM wParam, LPARAM lParam) {
    // wParam must carry a CControlBar pointer: it is turned back into that type first, and only
    // then can dynamic_cast test for the toolkit's class.
    auto* bar = dynamic_cast<SECControlBar*>(reinterpret_cast<CControlBar*>(wParam));
    auto* menu = reinterpret_cast<CMenu*>(lParam);
    if (!bar || !menu) {
        return 0;
    }
    const BOOL inMain = bar->IsMDIFloating();
    if (inMain) {
        // Docking is switched back through the same item that floated it here.
        menu->EnableMenuItem(ID_SEC_ALLOWDOCKING, MF_BYCOMMAND | MF_GRAYED);
    }
    if (bar->m_dwExStyle & CBRS_EX_ALLOW_MDI_FLOAT) {
        CString text;
        // The command id is also the id of the string resource that holds the item's text.
        text.LoadString(ID_SEC_MDIFLOAT);
        menu->AppendMenu(MF_SEPARATOR);
        menu->AppendMenu(MF_STRING | (inMain ? MF_CHECKED : MF_UNCHECKED), ID_SEC_MDIFLOAT, text);
    }
    return 0;
}
