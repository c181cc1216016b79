// Auto-scroll: a plug-in of the grid window that scrolls the grid on timer 992 while the user drags beyond
// the cells (or holds a key). The grid's StartAutoScroll starts the timer with a request; the first tick
// takes it over. Each step scrolls one line at first; while the cursor stays as far out as before, the
// delay between steps shrinks by the distance (rows count a fifth of it, columns a tenth), and once it
// reaches 0 the lines per step grow. The plug-in stops on a button or key release, Esc or another key,
// cancel mode, lost focus, or the grid's stop request.
#pragma once

#include "grid/runtime/CGXPluginComponent.h"
#include "platform/base/CRect.h"

class CGXGridCore;

class CGXAutoScrollPlugin : public CGXPluginComponent {
public:
    explicit CGXAutoScrollPlugin(CGXGridCore* grid);

    int StepDelay() const { return m_nStepDelay; }
    int Speed() const { return m_nSpeed; }

protected:
    // The clock and the cursor (client coordinates of the grid window); tests give their own.
    virtual DWORD Now();
    virtual POINT CursorPos();

    void OnTimer(UINT_PTR timerId);
    void OnCancelMode();
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMButtonUp(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newWnd);
    DECLARE_MESSAGE_MAP()

private:
    void TakeRequest();
    void Step(DWORD now, POINT cursor);
    // Scrolls one way when the cursor lies beyond that side of the area; TRUE when it scrolled.
    BOOL ScrollTowards(int direction, int distance);
    void SendMouseMove(POINT cursor);
    void Stop();

    CGXGridCore* m_pGrid;
    BOOL m_bVertical = FALSE;
    BOOL m_bHorizontal = FALSE;
    UINT_PTR m_nTimer = 0;
    CRect m_area;
    DWORD m_nStartTick = 0;
    DWORD m_nLastStepTick = 0;
    int m_nStepDelay = 0;
    int m_nResendInterval = 0;
    POINT m_startPos{};
    int m_nSpeed = 0;
    int m_nLastDistance = 0;
    int m_nDirection = -1;
    UINT m_nVirtKey = 0;
    UINT m_nKeyData = 0;
};

// Gives the grid auto-scroll unless it has it (the grid keeps the plug-in with its others).
void InstallAutoScroll(CGXGridCore* grid);
