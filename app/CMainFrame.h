// The program's frame window: the toolbar, the status bar with the receiver's panes (free text, antenna,
// receiver mode, the tick icon), the window class the single-instance check finds, and the title.
#pragma once

#include "appframe/CPersistentFrame.h"
#include "platform/framework/CToolBar.h"
#include "toolkit/bars/SECCustomStatusBar.h"

// The frame's status bar, with readers for what a coloured pane shows.
class CMainStatusBar : public SECCustomStatusBar {
public:
    // FALSE when the pane has no colours of its own.
    BOOL GetPaneColours(int index, COLORREF& textColour, COLORREF& backColour) const;
    CString GetColouredPaneText(int index) const;
    // The text's extent in the bar's font.
    int PaneTextWidth(const CString& text) const { return TextWidth(text); }
    // Over the status-text pane while its text is cut (a long error in a narrow window): the whole text as
    // the pane's tip, so that what to do stays readable.
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

private:
    mutable CString m_tipText;
};

class CMainFrame : public CPersistentFrame {
    DECLARE_DYNCREATE(CMainFrame)

public:
    CMainFrame();
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void ActivateFrame(int nCmdShow = -1) override;

    // 0 "Ant OK", 1 "Ant OC Short", 2 "Ant Open", 3 "Ant No Pwr", anything else empty.
    void SetAntennaStatus(int state);
    // 0 "Navigating", 1 "Position Hold", 2 "Surveying", anything else empty.
    void SetReceiverModeStatus(int state);
    // The receiver's time stopped coming: the antenna and receiver-mode panes keep their texts in grey,
    // not their colours of a receiver known to be well, until they are given back.
    void ShowReceiverPanesStale(BOOL stale);
    void SetStatusText(LPCTSTR text);
    CString GetStatusText() const;
    // Appends the text unless the pane holds it already (then FALSE).
    BOOL AddStatusText(LPCTSTR text);
    // Removes the first occurrence; FALSE when the text is not there.
    BOOL RemoveStatusText(LPCTSTR text);
    void ShowTickIcon();
    void ClearTickIcon();
    // No icon at all: no receiver, so no ticks to come.
    void ShowNoTickIcon();
    // An empty text gives the frame class name, a blank and the version of string 121.
    void UpdateTitle(LPCTSTR text);

    // The state of the antenna and receiver-mode panes and how often they were redrawn.
    int GetAntennaState() const { return m_antennaState; }
    int GetReceiverModeState() const { return m_receiverModeState; }
    int GetPaneRedrawCount() const { return m_paneRedraws; }

    // What each coloured pane shows: its text, text colour and background.
    struct PaneLook {
        CString text;
        COLORREF textColour = 0;
        COLORREF backColour = 0;
    };
    static PaneLook AntennaLook(int state);
    static PaneLook ReceiverModeLook(int state);

    CMainStatusBar m_statusBar;
    CToolBar m_toolBar;
    HICON m_idleIcon = nullptr;
    HICON m_tickIcon = nullptr;

protected:
    // A command that sends, chosen from a menu drawn while the receiver's port was there: when the port has
    // gone since, the view refuses it in words rather than the command being dropped unsaid as greyed.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    // The frame is never made smaller than its form: a window that cut it off would hide the right edge
    // of its boxes behind scroll bars. The window manager is told so too.
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnHelpRequest();
    void OnUnusedCommand();
    void OnUpdateUnusedCommand(CCmdUI* pCmdUI);
    void OnUpdateUnusedChecked(CCmdUI* pCmdUI);

    void SetTickPaneIcon(HICON icon);
    // Shows a coloured pane and sizes it to its text.
    void ApplyPaneLook(UINT paneId, const PaneLook& look);
    // The frame's size that shows the whole form in its view, kept within the work area; empty before the
    // view has its form.
    CSize FormFittedSize();

    LPCTSTR m_registeredClass = nullptr;
    int m_placementApplied = 0;
    int m_antennaState = -1;
    int m_receiverModeState = -1;
    int m_paneRedraws = 0;
    BOOL m_panesStale = FALSE;
    CString m_statusText;

    DECLARE_MESSAGE_MAP()
};
