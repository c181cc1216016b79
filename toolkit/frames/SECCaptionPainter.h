// The gradient caption of a toolkit frame: whether it is on, the state last drawn and the text's alignment,
// and what the frame's non-client messages do while it is on, so that the default processing never paints
// over it. The SDI and MDI frames (and through the first the dockable frames) each hold one.
#pragma once

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CGdiObject.h"

#include <functional>

class SECCaptionPainter {
public:
    BOOL m_bGradient = FALSE;
    BOOL m_bActive = FALSE;
    int m_nAlignment = 0; // 0 left, 1 centred, any other value right

    // Switches the gradient; the previous setting (0 without the new shell, when nothing changes). The frame
    // paints its non-client area again (sent with bSendPaint, else posted) and is told it is inactive, which
    // its activation state then corrects.
    BOOL Enable(CWnd* pWnd, BOOL bEnable, BOOL bRedraw, BOOL bSendPaint);
    // While the gradient is on, the display shows the frame's own caption and borders rather than the
    // desktop's frame around it; for a window made after the gradient was switched on.
    void ShowOwnFrame(CWnd* pWnd) const;
    // The caption's rectangle in window coordinates, as the window is now.
    static CRect CaptionRectOf(CWnd* pWnd);
    // Draws the caption in the state last drawn with the two fonts, through an off-screen bitmap; FALSE when
    // that cannot be made (the standard caption has to serve).
    BOOL Paint(CWnd* pWnd, CFont& italic, CFont& normal) const;
    // Paints with the fonts `makeFonts` makes (italic, normal); when it cannot, the gradient switches itself
    // off and the standard caption serves (`bSendPaint` as for Enable).
    void PaintOrSwitchOff(CWnd* pWnd, BOOL bSendPaint, const std::function<void(CFont&, CFont&)>& makeFonts);

    // The non-client messages while the gradient is on; `drawCaption` is the frame's DrawCaption.
    // WM_NCPAINT: the default painting of the region (1: all of the window) less the caption, then the
    // caption when the region reaches it.
    void OnNcPaint(CWnd* pWnd, WPARAM wParam, const std::function<void()>& drawCaption);
    // WM_NCACTIVATE: the state drawn is inactive for a disabled window and active while the frame stays
    // active; the frame's active frame (a document window) is told it too; the default processing runs
    // without painting a caption. TRUE.
    LRESULT OnNcActivate(CFrameWnd* pFrame, BOOL bActive);
    // WM_SETTEXT: the text is kept without painting a caption, then the caption drawn with it. TRUE.
    LRESULT OnSetText(CWnd* pWnd, LPARAM lParam, const std::function<void()>& drawCaption);

    // The default processing of a message with WS_VISIBLE off for the call, so that it paints no caption.
    static LRESULT DefaultHidden(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
};
