// The docking-aware MDI frame: toolkit dock bars and floating frames as in SECFrameWnd, bars floated inside
// the main window as MDI children (each in a host window of the MDI float host class), default dock positions
// handed out to new bars in turn, dockable frames that act as its active child, the menu bar or bitmap menus,
// a command plug-in and the gradient caption.
#pragma once

#include "platform/framework/CMDIChildWnd.h"
#include "platform/framework/CMDIFrameWnd.h"
#include "toolkit/bars/SECDockBar.h"
#include "toolkit/bars/SECMDIFloatHost.h"
#include "toolkit/frames/SECCaptionPainter.h"
#include "toolkit/frames/SECFrameFeatures.h"
#include "toolkit/frames/SECFrameFilters.h"
#include "toolkit/frames/SECMDIChildWnd.h"

#include <map>
#include <memory>
#include <vector>

class SECBmpMenuPlugIn;
class SECMDIMenuBar;
class SECMenuBarFeature;
class SECWndPlugIn;

// The resource of MDI float hosts (title, menu, icon and accelerators, any of them may be missing).
inline constexpr UINT kMDIFloatHostResource = 20514;
class SECDockState;
class SECToolBarManager;

class SECMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(SECMDIFrameWnd)

public:
    SECMDIFrameWnd();
    ~SECMDIFrameWnd() override;

    CDockBar* CreateDockBar(UINT nID) override;
    // Dock bars on the sides in dwDockStyle, and toolkit floating frames.
    void EnableDocking(DWORD dwDockStyle);
    // Docks on the dock bar nDockBarID (0: the one the bar's alignment names) at the requested place, the bar
    // taking `fProportion` of its row and `nSize` across it.
    virtual void DockControlBarEx(CControlBar* pBar, SECDockPos pos, UINT nDockBarID = 0,
                                  float fProportion = 1.0f, int nSize = 150);
    virtual void DockControlBarAtRowColEx(CControlBar* pBar, UINT nDockBarID, int nRow, int nCol,
                                          float fProportion = 1.0f, int nSize = 150);
    virtual void FloatControlBarEx(CControlBar* pBar, int x, int y, DWORD dwStyle = CBRS_ALIGN_TOP);
    // Floats the bar inside the MDI client as a child window; x or y negative: at the next cascade place.
    virtual void FloatControlBarInMDIChild(CControlBar* pBar, int x, int y, DWORD dwStyle = CBRS_ALIGN_TOP);
    // A new host window of the MDI float host class, or null.
    virtual class CMDIChildWnd* CreateMDIFloatHost(DWORD dwStyle, CControlBar* pBar);
    // Once the messages queued now are handled, the hosts in sight (icons aside) come above the documents,
    // the top one active: a layout read as the frame opens is read before the documents it opens.
    void BringMDIFloatHostsForwardLater();
    // Where the next bar floated inside the main window goes when the caller gives no place: MDI client
    // coordinates, starting at (30, 30) and stepping by (20, 23), back to 30 in a direction that passes the
    // client's extent less 30.
    CPoint NextMDIFloatPosition();
    // Clamps an MDI client position for a host: y within the client's height less 30, so that the caption's
    // first 30 rows stay in sight, and x likewise within its width less 30 (at the full width the host would
    // lie wholly out of sight, beyond the client's right edge); neither below 0.
    CPoint ClampMDIFloatPosition(CPoint point) const;
    // The next of the default dock places handed out to new bars: bottom, left and right in turn, each
    // starting a new row at first.
    virtual void GetNextDockPosition(UINT& nDockBarID, SECDockPos& pos, float& fProportion, int& nSize);

    void RecalcLayout(BOOL bNotify = TRUE) override;

    // Dockable frames: the one clicked last is the active frame in place of the active MDI child, the one
    // that gets commands and shows an active caption; activating a child clears it again.
    virtual void SetActiveDockableFrame(CFrameWnd* pFrame);
    // Clears the active dockable frame; with bActivateMDI the active MDI child shows active again.
    virtual void DeactivateDockableFrame(BOOL bActivateMDI);
    CFrameWnd* GetActiveDockableFrame() const { return m_pActiveDockableFrame; }
    // The frame inside a bar (its first child when that is a toolkit frame), or null.
    virtual CFrameWnd* GetDockableFrame(CControlBar* pBar);
    // Floating, the frame inside takes the main window's caption and borders from the floating frame around
    // it; docked, it gets its own styles back.
    virtual void SetDockableFrameFloating(CFrameWnd* pFrame, BOOL bFloating);
    // The floating form, fitted, while its bar floats in a floating frame, else the docked form.
    void SyncDockableFrameForm(CFrameWnd* pFrame);
    // Covers the floating frame around the dockable frame.
    virtual void FitDockableFrame(CFrameWnd* pFrame);
    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    // Commands go to the active dockable frame (or else the active document window) first, then to the
    // plug-in, then to the frame's own routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The active view of this frame, or of its active frame, hears of the frame's activation; the active and
    // foreground window it finds at the start stays so.
    virtual void NotifyActiveView(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    // The title names the active frame's document (the active dockable frame's first).
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    // The menu of the active dockable frame, else of the active document window, else this frame's.
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    // With no room asked for, the menu bar shows again as the frame's own.
    BOOL NegotiateBorderSpace(UINT nBorderCmd, LPRECT lpRectBorder) override;
    // In menu-bar mode the client lists the documents in no window menu of the window's own.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    // Which caption filters are on: bit 0 (SEC_CAPTION_CFG_MODES) the window-mode commands; the maximised
    // document window's caption buttons in the menu row always.
    virtual void ConfigureCaptionButtons(UINT nFlags);
    LRESULT DefWindowProcW(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Menu-bar mode, chosen before the window is created: the toolkit's menu bar, made with the window, in
    // place of a window menu. It shows the frame's own menu, or the menu of the active document window's id.
    void SetMenuBarMode(BOOL bMenuBar) { m_bMenuBarMode = bMenuBar; }
    BOOL IsMenuBarMode() const { return m_pMenuBar != nullptr; }
    // The frame's own menu and its id, and menus by id for document windows; the frame destroys them.
    void SetFrameMenu(UINT nID, HMENU hMenu);
    void AddMenuForId(UINT nID, HMENU hMenu);
    virtual HMENU GetMenuForId(UINT nID);
    // The menu bar shows the menu of the id; -1 (or 0) the frame's own, as does a bar's host window without
    // a menu of its own.
    virtual void ActivateMenuForId(UINT nID);
    // The maximised document window's buttons follow it; TRUE when they changed.
    virtual BOOL RefreshMenuBar();
    // The MDI client lists the document windows in the window popup of the menu shown.
    virtual void UpdateWindowMenu();
    virtual SECMDIMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The menu feature (the menu bar's, or bitmap menus), and the menu bar's alone.
    SECBmpMenuPlugIn* GetMenuFeature() const { return m_features.GetMenuFeature(); }
    SECMenuBarFeature* GetMenuBarFeature() const;
    // Bitmap menus (chosen before the window is made): pop-up menus show the toolbar manager's images.
    void EnableBmpMenus(BOOL bEnable = TRUE) { m_features.m_bBmpMenus = bEnable; }
    // The menu-bar menu in menu-bar mode, else the window's menu.
    HMENU GetDefaultMenu() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL DestroyWindow() override;
    // A plug-in that gets the frame's commands first (and those of frames inside it without one of their
    // own).
    virtual SECWndPlugIn* CreatePlugIn(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, CRuntimeClass* pClass,
                                       UINT nID);
    // In a dialog's idle time while the toolbars are customised, a pending layout now.
    virtual void FlushPendingLayout(UINT nWhy, CWnd* pWho);

    // The gradient caption (off after construction; left-aligned text): the previous setting.
    BOOL EnableGradientCaption(BOOL bEnable = TRUE, BOOL bRedraw = TRUE);
    void SetCaptionAlignment(int nAlignment) { m_caption.m_nAlignment = nAlignment; }
    virtual BOOL CreateCaptionFontItalic(CFont& font);
    virtual BOOL CreateCaptionFont(CFont& font);
    // Paints the gradient caption onto the window's non-client area (switching it off when it cannot).
    virtual void DrawCaption();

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

    CRect m_rectLastViewArea;
    CRuntimeClass* m_pMDIFloatHostClass; // SECControlBarMDIChildWnd or a class derived from it
    CPoint m_ptNextMDIFloat{30, 30};
    BOOL m_bInMDITransition = FALSE;  // set while a bar switches into or out of floating in the main window
    std::vector<UINT> m_dockSequence; // dock-bar ids, 0 marks a new row
    std::size_t m_nDockSequenceCursor = 0;
    CFrameWnd* m_pActiveDockableFrame = nullptr;
    SECFrameFilterTree m_filters{this};
    BOOL m_bMenuBarMode = FALSE;
    SECMDIMenuBar* m_pMenuBar = nullptr; // deletes itself with its window
    SECFrameFeatures m_features{this};
    SECCaptionPainter m_caption;
    BOOL m_bActivationGuard = FALSE; // set while NotifyActiveView puts the active window back
    UINT m_nIDMenuResource = 0;
    HMENU m_hMenuBarMenu = nullptr;
    std::map<UINT, HMENU> m_menusById;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpcs);
    // The menu bar and its feature; the maximised child's buttons then live in the bar, not the caption.
    BOOL CreateMenuBarFeature();
    // The feature that drives the bar's menu mode.
    virtual SECMenuBarFeature* NewMenuBarFeature(SECMDIMenuBar* pBar);
    // A bar's context menu: "Allow Docking" greyed while the bar floats inside the main window, and, for a
    // bar that may float there, "Float In Main Window", checked while it does.
    LRESULT OnExtendContextMenu(WPARAM wParam, LPARAM lParam);
    // The pop-up at a position of the menu of an id ("WM_SECGETMENU").
    LRESULT OnGetMenu(WPARAM wParam, LPARAM lParam);
    // What BringMDIFloatHostsForwardLater asked for.
    void BringMDIFloatHostsForward();
    void DestroyMenus();
    // The document window or dockable frame that gets commands and help before this frame.
    CFrameWnd* ActiveChildFrame();

    LRESULT OnNcPaintMessage(WPARAM wParam, LPARAM lParam);
    BOOL OnNcActivate(BOOL bActive);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    UINT OnNcHitTest(CPoint point);
    void OnEnable(BOOL bEnable);
    void OnClose();
    void OnSysColorChange();
    void OnEnterIdle(UINT nWhy, CWnd* pWho);

    DECLARE_MESSAGE_MAP()
};

// The host window of a bar floated inside an MDI frame's client, an MDI document window of the toolkit.
class SECControlBarMDIChildWnd : public SECMDIFloatHostWnd<SECMDIChildWnd> {
    DECLARE_DYNCREATE(SECControlBarMDIChildWnd)
};
