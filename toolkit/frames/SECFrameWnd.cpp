/*
 * Hands most of a frame window's work to helpers, adding mainly the order in which they and
 * CFrameWnd run. Docking and layout calls go to the SEC…InFrame functions and the dock state,
 * caption messages to m_caption while its gradient is on, and menus, plug-in and customise mode to
 * m_features. WindowProc offers each message except the menu request to m_features, then to the
 * framework and its message map, then to m_features again. Setup depends on order: menu mode and
 * resource id must be set before the window exists, because OnCreate builds the menu bar from
 * them.
 */
#include "toolkit/frames/SECFrameWnd.h"

#include "platform/framework/CDockContext.h"
#include "platform/framework/CMenu.h"
#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECDockState.h"
#include "toolkit/captions/SECGradientCaption.h"
#include "toolkit/frames/SECFrameDocking.h"
#include "toolkit/frames/SECMenuBarFeature.h"
#include "toolkit/frames/SECMiniDockFrameWnd.h"
#include "toolkit/menus/SECMenuBar.h"

IMPLEMENT_DYNCREATE(SECFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(SECFrameWnd, CFrameWnd)
ON_MESSAGE(WM_NCPAINT, OnNcPaintMessage)
ON_WM_SYSCOLORCHANGE()
ON_WM_NCACTIVATE()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_WM_ENTERIDLE()
ON_WM_CREATE()
ON_WM_NCHITTEST()
ON_WM_ENABLE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

DWORD SECBarLayoutMode(const CControlBar* pBar) {
    // Tested first because a floating bar can still carry a horizontal alignment:
    // CBRS_SIZE_DYNAMIC | CBRS_FLOATING | CBRS_ALIGN_TOP must give the MRU width, not LM_HORZDOCK.
    // A floating bar without CBRS_SIZE_DYNAMIC is measured by its orientation below.
    if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING)) {
        return LM_LENGTHY | LM_MRUWIDTH | LM_HORZ;
    }
    if (pBar->m_dwStyle & CBRS_ORIENT_HORZ) {
        return LM_LENGTHY | LM_HORZDOCK | LM_HORZ;
    }
    return LM_VERTDOCK;
}

SECFrameWnd::SECFrameWnd() = default;

SECFrameWnd::~SECFrameWnd() {
    // CreateMenuBarFeature took this menu off the window, and Windows destroys only a menu still
    // attached to one.
    if (m_hMenuBarMenu) {
        ::DestroyMenu(m_hMenuBarMenu);
    }
    for (CControlBar* pBar : m_ownedBars) {
        delete pBar;
    }
}

CDockBar* SECFrameWnd::CreateDockBar(UINT) {
    return new SECDockBar(FALSE, FALSE);
}

void SECFrameWnd::EnableDocking(DWORD dwDockStyle) {
    // The base call sets the framework's own floating frame class, so the toolkit's class has to
    // be assigned after it.
    CFrameWnd::EnableDocking(dwDockStyle);
    m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWnd);
}

SECDockBar* SECFrameWnd::DockBarFor(DWORD dwAlign) {
    return SECDockBarFor(this, dwAlign);
}

void SECFrameWnd::DockControlBarEx(CControlBar* pBar, UINT nDockBarID, int nCol, int nRow, float fProportion,
                                   int nSize) {
    // Id 0 passes null on, leaving the choice of dock bar to SECDockBarInFrame. A nonzero id that
    // names no SECDockBar leaves the bar where it is. The parameters come column first, the
    // position row first.
    SECDockBar* pDockBar = nDockBarID ? dynamic_cast<SECDockBar*>(GetControlBar(nDockBarID)) : nullptr;
    if (nDockBarID && !pDockBar) {
        return;
    }
    SECDockBarInFrame(this, pBar, pDockBar, {nRow, nCol, 0}, fProportion, nSize);
}

void SECFrameWnd::FloatControlBarEx(CControlBar* pBar, int x, int y, DWORD dwStyle) {
    SECFloatBarInFrame(this, pBar, x, y, dwStyle);
}

void SECFrameWnd::RecalcLayout(BOOL bNotify) {
    CFrameWnd::RecalcLayout(bNotify);
    if (!m_hWnd) {
        return;
    }
    // Needs the view area of the previous layout, so it runs before the query below overwrites it.
    // reposQuery only computes the area the bars leave over and moves no window.
    SECFlushFrameRedraws(this, m_rectLastViewArea);
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &m_rectLastViewArea);
}

BOOL SECFrameWnd::LoadBarLayout(LPCTSTR lpszProfileName) {
    return SECLoadFrameBarLayout(this, lpszProfileName);
}

void SECFrameWnd::SaveBarLayout(LPCTSTR lpszProfileName) {
    SECSaveFrameBarLayout(this, lpszProfileName);
}

void SECFrameWnd::ApplyDockState(SECDockState& state) {
    state.ApplyToFrame(this);
}

void SECFrameWnd::CollectDockState(SECDockState& state) {
    state.CollectFromFrame(this);
}

BOOL SECFrameWnd::EnableGradientCaption(BOOL bEnable, BOOL bRedraw) {
    return m_caption.Enable(this, bEnable, bRedraw, FALSE);
}

BOOL SECFrameWnd::CreateCaptionFontItalic(CFont& font) {
    return SECGradientCaption::CreateCaptionFont(font, TRUE);
}

BOOL SECFrameWnd::CreateCaptionFont(CFont& font) {
    return SECGradientCaption::CreateCaptionFont(font, FALSE);
}

void SECFrameWnd::DrawCaption() {
    // The fonts are made through the virtual methods, so a derived frame's overrides decide how
    // the caption text looks.
    m_caption.PaintOrSwitchOff(this, FALSE, [this](CFont& italic, CFont& normal) {
        CreateCaptionFontItalic(italic);
        CreateCaptionFont(normal);
    });
}

LRESULT SECFrameWnd::OnNcPaintMessage(WPARAM wParam, LPARAM) {
    if (!m_caption.m_bGradient) {
        return Default();
    }
    m_caption.OnNcPaint(this, wParam, [this] { DrawCaption(); });
    return 0;
}

BOOL SECFrameWnd::OnNcActivate(BOOL bActive) {
    SECFrameFeatures::EndStayActiveWhileCustomizing(this, m_pToolBarMgr);
    if (!m_caption.m_bGradient) {
        return CFrameWnd::OnNcActivate(bActive);
    }
    return static_cast<BOOL>(m_caption.OnNcActivate(this, bActive));
}

LRESULT SECFrameWnd::OnSetText(WPARAM, LPARAM lParam) {
    if (!m_caption.m_bGradient) {
        return Default();
    }
    return m_caption.OnSetText(this, lParam, [this] { DrawCaption(); });
}

// ---- Menus, plug-in, closing

BOOL SECFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                            CCreateContext* pContext) {
    // Stored before the base call, which creates the window and so runs OnCreate;
    // CreateMenuBarFeature already files the menu under this id there.
    m_nIDResource = nIDResource;
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

int SECFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    if (CFrameWnd::OnCreate(lpcs) == -1) {
        return -1;
    }
    m_caption.ShowOwnFrame(this);
    // Menu-bar mode wins over bitmap menus: with both requested, m_bBmpMenus is not looked at.
    // Returning -1 makes the window creation fail.
    if (IsMenuBarMode()) {
        return CreateMenuBarFeature() ? 0 : -1;
    }
    if (m_features.m_bBmpMenus && !m_features.CreateBmpMenus(m_pToolBarMgr)) {
        return -1;
    }
    return 0;
}

BOOL SECFrameWnd::CreateMenuBarFeature() {
    auto* pBar = new SECMenuBar;
    pBar->m_bAutoDelete = TRUE;
    if (!pBar->CreateMenuBar(this, m_dwMenuBarStyle)) {
        delete pBar;
        return FALSE;
    }
    if (!m_features.AttachMenuFeature(std::make_unique<SECMenuBarFeature>(pBar), m_pToolBarMgr)) {
        // The bar has a window by now, and with m_bAutoDelete set, destroying that window also
        // deletes the object; a delete here would free it twice.
        pBar->DestroyWindow();
        return FALSE;
    }
    m_pMenuBar = pBar;
    if (HMENU hWindowMenu = ::GetMenu(m_hWnd)) {
        // The menu the window was made with (its resource's) shows on the bar instead.
        ::SetMenu(m_hWnd, nullptr);
        // Without a default menu the framework has none to put back on the window. The detached
        // handle now belongs to the frame.
        m_hMenuDefault = nullptr;
        m_hMenuBarMenu = hWindowMenu;
        pBar->AddMenu(m_nIDResource, hWindowMenu);
        static_cast<SECMenuBarFeature*>(m_features.GetMenuFeature())->SetMenuById(m_nIDResource);
    }
    return TRUE;
}

HMENU SECFrameWnd::GetMenuForId(UINT nID) {
    // Outside menu-bar mode m_hMenuBarMenu stays null, so even the frame's own id yields no menu.
    return nID == m_nIDResource ? m_hMenuBarMenu : nullptr;
}

HMENU SECFrameWnd::GetDefaultMenu() {
    return IsMenuBarMode() ? m_hMenuBarMenu : m_hMenuDefault;
}

void SECFrameWnd::UpdateFrameMenu(BOOL, CWnd*, HMENU) {}

SECWndPlugIn* SECFrameWnd::CreatePlugIn(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, CRuntimeClass* pClass,
                                        UINT nID) {
    return m_features.CreatePlugIn(lpszClassName, lpszWindowName, pClass, nID);
}

BOOL SECFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    BOOL result = FALSE;
    // The return value says whether the plug-in settled the command, and `result` what to answer;
    // a settled command may therefore still report FALSE.
    if (m_features.PlugInCommand(nID, nCode, pExtra, pHandlerInfo, result)) {
        return result;
    }
    // Workspace commands come last, reached only when the framework's routing finds no handler.
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ||
           SECFrameFeatures::OnWorkspaceCommand(nID, nCode);
}

LRESULT SECFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == SECGetMenuRequestMessage()) {
        // The pop-up at a position of the menu of an id.
        HMENU hMenu = GetMenuForId(static_cast<UINT>(wParam));
        // The position counts from zero: lParam 2 asks for the third item's pop-up, and an item
        // without one gives null. The frame keeps ownership of the menu.
        return hMenu ? reinterpret_cast<LRESULT>(::GetSubMenu(hMenu, static_cast<int>(lParam))) : 0;
    }
    LRESULT result = 0;
    // A message consumed here reaches neither the framework nor FeatureAfter, which in turn cannot
    // alter the result.
    if (m_features.FeatureFirst(message, wParam, lParam, result)) {
        return result;
    }
    result = CFrameWnd::WindowProc(message, wParam, lParam);
    m_features.FeatureAfter(message, wParam, lParam);
    return result;
}

BOOL SECFrameWnd::PreTranslateMessage(MSG* pMsg) {
    return m_features.PreTranslate(pMsg, m_pToolBarMgr) || CFrameWnd::PreTranslateMessage(pMsg);
}

UINT SECFrameWnd::OnNcHitTest(CPoint point) {
    // Customising, the frame is neither moved, sized nor closed.
    if (SECFrameFeatures::IsCustomizing(m_pToolBarMgr)) {
        return static_cast<UINT>(HTERROR);
    }
    return CFrameWnd::OnNcHitTest(point);
}

void SECFrameWnd::OnEnable(BOOL bEnable) {
    SECFrameFeatures::EndStayActiveWhileCustomizing(this, m_pToolBarMgr);
    CFrameWnd::OnEnable(bEnable);
}

void SECFrameWnd::OnClose() {
    // Set first, since the base handler may destroy the window before it returns.
    m_features.m_bClosing = TRUE;
    CFrameWnd::OnClose();
}

BOOL SECFrameWnd::DestroyWindow() {
    // Runs while the window and its children still exist.
    m_features.BeforeDestroy();
    return CFrameWnd::DestroyWindow();
}

void SECFrameWnd::OnSysColorChange() {
    CFrameWnd::OnSysColorChange();
    SECFrameFeatures::OnSysColorChange(this);
}

void SECFrameWnd::FlushPendingLayout(UINT nWhy, CWnd*) {
    SECFrameFeatures::FlushPendingLayout(this, m_pToolBarMgr, nWhy);
}

void SECFrameWnd::OnEnterIdle(UINT nWhy, CWnd* pWho) {
    FlushPendingLayout(nWhy, pWho);
    CFrameWnd::OnEnterIdle(nWhy, pWho);
}
