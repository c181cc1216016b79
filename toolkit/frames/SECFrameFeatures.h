// What the toolkit's SDI and MDI frames share beyond docking: an optional plug-in that gets the frame's
// commands first, the menu feature (the menu bar's, or bitmap menus) that sees each of the frame's messages
// before the frame does, the restraints of the toolbar manager's customise mode, the toolbars' images
// renewed with the system colours, the layout a dialog's idle time flushes, and the workspace commands.
#pragma once

#include "platform/framework/CFrameWnd.h"

#include <memory>

class SECBmpMenuPlugIn;
class SECToolBarManager;
class SECWndPlugIn;

// The workspace commands the frames answer without a workspace of their own.
#define ID_SEC_WORKSPACE_NEW 43007
#define ID_SEC_WORKSPACE_OPEN 43008
#define ID_SEC_WORKSPACE_SAVE 43009
#define ID_SEC_WORKSPACE_CLOSE 43012
#define ID_SEC_WORKSPACE_SAVEAS 43013
#define ID_SEC_WORKSPACE_DELETE 43014
#define ID_SEC_WORKSPACE_FIRST 43031
#define ID_SEC_WORKSPACE_LAST 43038
#define ID_SEC_WORKSPACE_MANAGER 43039

// The style a plug-in is asked to create itself with.
inline constexpr DWORD kSECPlugInStyle = 0x80000001;

class SECFrameFeatures {
public:
    explicit SECFrameFeatures(CFrameWnd* pFrame);
    ~SECFrameFeatures();
    SECFrameFeatures(const SECFrameFeatures&) = delete;
    SECFrameFeatures& operator=(const SECFrameFeatures&) = delete;

    // ---- The command plug-in
    // A plug-in of `pClass` asked to create itself and attached to the frame; it replaces any before. Null
    // without a class, or when it is no plug-in or cannot attach (then it is deleted).
    SECWndPlugIn* CreatePlugIn(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, CRuntimeClass* pClass,
                               UINT nID);
    SECWndPlugIn* GetPlugIn() const { return m_pPlugIn.get(); }
    // Offers a command to the frame's plug-in (or, for a frame without one, its top-level toolkit frame's);
    // TRUE with its answer in `bResult` when the plug-in said it handled it.
    BOOL PlugInCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo, BOOL& bResult);

    // ---- The menu feature
    BOOL m_bBmpMenus = FALSE;
    SECBmpMenuPlugIn* GetMenuFeature() const { return m_pMenuFeature.get(); }
    // Attaches the feature to the frame; with bitmap menus on it shows the toolbar manager's images. FALSE
    // when it cannot attach (it is deleted).
    BOOL AttachMenuFeature(std::unique_ptr<SECBmpMenuPlugIn> pFeature, SECToolBarManager* pManager);
    // Bitmap menus without a menu bar: their plug-in, made with the window.
    BOOL CreateBmpMenus(SECToolBarManager* pManager);
    void DeleteMenuFeature();
    // Set once WM_CLOSE processing starts: the menu feature then goes before the window whose messages it
    // sees (BeforeDestroy, from the frame's DestroyWindow).
    BOOL m_bClosing = FALSE;
    void BeforeDestroy();
    // The frame's window procedure around its own processing: the feature first (TRUE when it finished the
    // message, the answer in `result`), and a pop-up's items converted after the frame's command updates.
    BOOL FeatureFirst(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void FeatureAfter(UINT message, WPARAM wParam, LPARAM lParam);
    // Pre-translation before the frame's: the feature's (the menu bar's keys), then, while the toolbars are
    // customised, the Close system command swallowed. TRUE when the message is consumed.
    BOOL PreTranslate(MSG* pMsg, SECToolBarManager* pManager);

    // ---- Shared handlers
    static BOOL IsCustomizing(SECToolBarManager* pManager);
    // While the toolbars are customised the frame does not stay active.
    static void EndStayActiveWhileCustomizing(CFrameWnd* pFrame, SECToolBarManager* pManager);
    // After the default WM_SYSCOLORCHANGE handling: the toolkit's colours, and every custom toolbar of the
    // frame (its docked ones through the frame's children, the floating ones too) renews its images.
    static void OnSysColorChange(CFrameWnd* pFrame);
    // In a dialog's idle time while the toolbars are customised, a pending delayed layout now.
    static void FlushPendingLayout(CFrameWnd* pFrame, SECToolBarManager* pManager, UINT nWhy);
    // The workspace commands: handled without any action, and their update handlers leave the items alone.
    static BOOL OnWorkspaceCommand(UINT nID, int nCode);

private:
    CFrameWnd* m_pFrame;
    std::unique_ptr<SECWndPlugIn> m_pPlugIn;
    std::unique_ptr<SECBmpMenuPlugIn> m_pMenuFeature;
};
