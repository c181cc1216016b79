// The calculator as a pop-up under (or over) a window: Enter, its Enter button or Alt+Down send the result
// to the result window (message 0x7E3, the text in lParam) and close it; Esc or the focus going elsewhere
// close it without a result.
#pragma once

#include "grid_input/CGXBCalculator.h"

// The calculator's result: lParam points to the displayed text.
constexpr UINT GXBCALC_RESULT = 0x7E3;

class CGXBPopupCalculator : public CGXBCalculator {
    DECLARE_DYNAMIC(CGXBPopupCalculator)

public:
    CGXBPopupCalculator();
    ~CGXBPopupCalculator() override;

    UINT GetClassStyle() override { return CS_SAVEBITS; }
    BOOL DoOperation(int code) override;
    virtual void SendResult();

    // Places the pop-up below ownerRect (above it near the work area's bottom), left-aligned with it (right-
    // aligned near the work area's right edge), and gives it the focus.
    BOOL CreatePopup(DWORD style, const RECT& ownerRect, CWnd* owner, LPVOID param = nullptr);
    // Where a pop-up of the size goes for the owner's rectangle within the work area.
    static CPoint PlaceAgainst(const RECT& ownerRect, CSize size, const RECT& workArea);

    void SetResultWindow(HWND window) { m_hResultWnd = window; }
    HWND GetResultWindow() const { return m_hResultWnd; }
    // The object deletes itself when its window goes.
    BOOL m_bDeleteOnDestroy = FALSE;

protected:
    // Gives the activation back to the owner before the window goes, so that the program stays active.
    void Close();
    void PostNcDestroy() override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newWnd);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    LRESULT OnCloseMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_hResultWnd = nullptr;
    HWND m_hOwnerWnd = nullptr;
    BOOL m_bClosing = FALSE;
};
