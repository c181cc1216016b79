// The month calendar as a pop-up: sized to its content, placed beside an anchor rectangle (kept on the
// screen), accepting on a click, and accepting or cancelling when it loses the activation.
#pragma once

#include "grid_input/CGXBCalendar.h"

class CGXBPopupCalendar : public CGXBCalendar {
    DECLARE_DYNCREATE(CGXBPopupCalendar)

public:
    CGXBPopupCalendar();
    ~CGXBPopupCalendar() override;

    UINT GetClassStyle() override;
    // Bit 0 of the style places the pop-up below the anchor, left-aligned with it; without it, to its right.
    // The notify window gets the answers and owns the pop-up.
    virtual BOOL CreatePopup(DWORD style, const RECT* anchor, CWnd* notify, int reserved = 0);
    // 1: losing the activation accepts; any other value cancels. The previous mode as 1 or 2.
    int SetDeactivateMode(int mode);

    // Where a pop-up of the outer size goes for the anchor on a screen of the size.
    static CPoint PlaceBeside(const RECT& anchor, CSize outer, CSize screen, BOOL below);

protected:
    // The owner takes the activation back before the pop-up goes, so that it never passes through nobody
    // (the desktop would deactivate the whole program in between).
    void Dismiss() override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_acceptOnDeactivate = TRUE;
    BOOL m_bDismissing = FALSE;
};
