// The date-time edit's spin button: its upper half steps the current field up, its lower half down. Held
// down, it steps once, waits 500 ms, then repeats every 100 ms, by 1 for the first 20 repeats, by 2 up to
// the 50th and by 5 after that.
#pragma once

#include "grid_input/CGXBDTGadget.h"

class CGXBDTSpinGadget : public CGXBDTGadget {
    DECLARE_DYNCREATE(CGXBDTSpinGadget)

public:
    static constexpr int kWidth = 16;
    static constexpr DWORD kUpPressed = 0x1;
    static constexpr DWORD kDownPressed = 0x2;
    static constexpr DWORD kUpTracking = 0x4;
    static constexpr DWORD kDownTracking = 0x8;
    static constexpr DWORD kTimerRunning = 0x10;
    static constexpr DWORD kFirstDelay = 0x20;
    static constexpr UINT kFirstDelayMilliseconds = 500;
    static constexpr UINT kRepeatMilliseconds = 100;

    CGXBDTSpinGadget() { m_style = kGadgetTakesMouse; }

    void CalcSize(CDC* dc) override;
    void Draw(CDC* dc) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnCancelMode() override;
    void OnTimer() override;

    DWORD GetState() const { return m_state; }
    int GetRepeatCount() const { return m_repeat; }
    // The step of the n-th repeat.
    static int RepeatStep(int repeat) { return repeat <= 20 ? 1 : repeat <= 50 ? 2 : 5; }
    // Both halves as arrow buttons in a rectangle (also for cells drawn without a window).
    static void DrawSpin(CDC* dc, const CRect& rect, BOOL upPressed, BOOL downPressed);

private:
    CRect UpperHalf() const;
    CRect LowerHalf() const;
    void Release();
    void Schedule(UINT elapse, BOOL first);

    DWORD m_state = 0;
    int m_repeat = 0;
};
