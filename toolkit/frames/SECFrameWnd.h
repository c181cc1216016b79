// The docking-aware frame: toolkit dock bars on its edges and toolkit floating frames, docking at a row and
// column with a share of the row, floating that understands sizing bars, and repaint of what a layout moved;
// the toolkit's menu bar or bitmap menus, a command plug-in, the gradient caption, and the restraints of the
// toolbars' customise mode.
#pragma once

#include "platform/framework/CFrameWnd.h"
#include "toolkit/bars/SECDockBar.h"
#include "toolkit/frames/SECCaptionPainter.h"
#include "toolkit/frames/SECFrameFeatures.h"

#include <vector>

class SECBmpMenuPlugIn;
class SECDockState;
class SECMenuBar;
class SECToolBarManager;
class SECWndPlugIn;

class SECFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(SECFrameWnd)

public:
    SECFrameWnd();
    ~SECFrameWnd() override;

    CDockBar* CreateDockBar(UINT nID) override;
    // Dock bars on the sides in dwDockStyle, and toolkit floating frames.
    void EnableDocking(DWORD dwDockStyle);
    // Docks on the dock bar nDockBarID (0: the first the bar's alignment names) at a row and column, the
    // bar taking `fProportion` of its row and `nSize` across it.
    virtual void DockControlBarEx(CControlBar* pBar, UINT nDockBarID = 0, int nCol = 0, int nRow = 0,
                                  float fProportion = 1.0f, int nSize = 150);
    // Floats the bar at (x, y) (screen): a bar alone in a floating frame moves that frame.
    virtual void FloatControlBarEx(CControlBar* pBar, int x, int y, DWORD dwStyle = CBRS_ALIGN_TOP);
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // The bar layout in the profile under `lpszProfileName`: a missing or damaged one leaves the layout
    // as it is (FALSE).
    virtual BOOL LoadBarLayout(LPCTSTR lpszProfileName);
    virtual void SaveBarLayout(LPCTSTR lpszProfileName);
    // Ask the dock state to apply itself to this frame, or to collect this frame's layout.
    virtual void ApplyDockState(SECDockState& state);
    virtual void CollectDockState(SECDockState& state);
    // The frame's toolbar manager (not owned): it gives saved toolbars their titles and buttons and makes
    // the user toolbars a layout names.
    virtual SECToolBarManager* GetToolBarManager() const { return m_pToolBarMgr; }
    virtual void SetToolBarManager(SECToolBarManager* pManager) { m_pToolBarMgr = pManager; }

    SECToolBarManager* m_pToolBarMgr = nullptr;
    std::vector<CControlBar*> m_ownedBars; // bars a layout made by their class, deleted with the frame

    // The dock bar a bar of this alignment docks on (the first of top, bottom, left, right it matches).
    SECDockBar* DockBarFor(DWORD dwAlign);

    // The gradient caption (off after construction; left-aligned text): the previous setting.
    BOOL EnableGradientCaption(BOOL bEnable = TRUE, BOOL bRedraw = TRUE);
    void SetCaptionAlignment(int nAlignment) { m_caption.m_nAlignment = nAlignment; }
    // The caption's fonts, from the system's caption font.
    virtual BOOL CreateCaptionFontItalic(CFont& font);
    virtual BOOL CreateCaptionFont(CFont& font);
    // Paints the gradient caption onto the window's non-client area (switching it off when it cannot).
    virtual void DrawCaption();

    // Menus. Menu-bar mode, chosen before the window is made: the toolkit's menu bar (with this window
    // style) shows the frame's menu, made with the window, in place of a window menu. Bitmap menus (also
    // before): pop-up menus show the toolbar manager's images beside their commands.
    void SetMenuBarMode(DWORD dwMenuBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC) {
        m_dwMenuBarStyle = dwMenuBarStyle;
    }
    void EnableBmpMenus(BOOL bEnable = TRUE) { m_features.m_bBmpMenus = bEnable; }
    BOOL IsMenuBarMode() const { return m_dwMenuBarStyle != 0; }
    SECMenuBar* GetMenuBar() const { return m_pMenuBar; }
    SECBmpMenuPlugIn* GetMenuFeature() const { return m_features.GetMenuFeature(); }
    // The menu-bar menu for the frame's own id, else none.
    virtual HMENU GetMenuForId(UINT nID);
    // The menu-bar menu in menu-bar mode, else the window's menu.
    virtual HMENU GetDefaultMenu();
    // A dockable frame's menu on the main window while it is (not) the active one; nothing here.
    virtual void UpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt);
    // In a dialog's idle time while the toolbars are customised, a pending layout now.
    virtual void FlushPendingLayout(UINT nWhy, CWnd* pWho);
    // A plug-in that gets the frame's commands first (and those of frames inside it without one of their
    // own).
    virtual SECWndPlugIn* CreatePlugIn(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, CRuntimeClass* pClass,
                                       UINT nID);

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL DestroyWindow() override;

    CRect m_rectLastViewArea;
    SECCaptionPainter m_caption;
    SECFrameFeatures m_features{this};
    DWORD m_dwMenuBarStyle = 0;
    HMENU m_hMenuBarMenu = nullptr; // destroyed with the frame
    UINT m_nIDResource = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    // The menu bar and its feature, showing the menu the window was made with.
    BOOL CreateMenuBarFeature();
    LRESULT OnNcPaintMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnNcActivate(BOOL bActive);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    UINT OnNcHitTest(CPoint point);
    void OnEnable(BOOL bEnable);
    void OnClose();
    void OnSysColorChange();
    void OnEnterIdle(UINT nWhy, CWnd* pWho);

    SECMenuBar* m_pMenuBar = nullptr; // deletes itself with its window
    DECLARE_MESSAGE_MAP()
};

// The layout mode that measures a bar as it is docked: floating sizing bars by their floating size,
// horizontal bars docked on top or bottom, the rest docked left or right.
DWORD SECBarLayoutMode(const CControlBar* pBar);
