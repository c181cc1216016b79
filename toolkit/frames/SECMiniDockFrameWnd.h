// The floating frame of toolkit bars: its dock bar is a toolkit dock bar, and its system menu offers only
// moving and "Hide" (closing hides the bars it holds).
#pragma once

#include "platform/framework/CMiniDockFrameWnd.h"
#include "toolkit/bars/SECDockBar.h"

class SECMiniDockFrameWnd : public CMiniDockFrameWnd {
    DECLARE_DYNCREATE(SECMiniDockFrameWnd)

public:
    SECMiniDockFrameWnd();

    using CMiniDockFrameWnd::Create;
    BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    // Lays the frame out and, with FWS_SNAPTOBARS, puts it at (x, y) (screen) in the same move that sizes it
    // to its bars.
    virtual void RecalcLayoutAt(int x, int y);
    SECDockBar& DockBar() { return static_cast<SECDockBar&>(m_wndDockBar); }

protected:
    // A border resizes the first bar it holds (its dock context tracks the mouse); the rest as the base.
    void OnNcLButtonDown(UINT nHitTest, CPoint point);
    // A toolbar's frame (MFS_4THICKFRAME) is resized from its edges alone: its corners count as the edge
    // beside them.
    UINT OnNcHitTest(CPoint point);
    void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    // A click into a bar it holds brings the frame to the top.
    void OnParentNotify(UINT message, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};
