/*
 * Draws a pair of up and down arrows and steps a value while one is held. A press sends one step
 * at once, then waits a first delay, after which ticks send steps sized by RepeatStep. m_state
 * records the half where the press began, whether the pointer is still over it, and the timer's
 * phase. Leaving that half stops the timer and coming back starts it again; a release or a cancel
 * clears everything.
 */
#include "grid_input/CGXBDTSpinGadget.h"

#include "grid/base/GridSysColorCache.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGXBDTSpinGadget, CGXBDTGadget)

namespace {

void DrawSpinArrowButton(CDC* dc, const CRect& rect, BOOL pressed, BOOL up) {
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    CRect r = rect;
    if (pressed) {
        dc->Draw3dRect(&r, colors.buttonShadow, colors.buttonHighlight);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.windowFrame, colors.buttonFace);
    } else {
        dc->Draw3dRect(&r, colors.buttonFace, colors.windowFrame);
        r.DeflateRect(1, 1);
        dc->Draw3dRect(&r, colors.buttonHighlight, colors.buttonShadow);
    }
    r.DeflateRect(1, 1);
    // In a very small rectangle the two borders leave no room, and the arrow is left out.
    if (r.Width() <= 0 || r.Height() <= 0) {
        return;
    }
    // A triangle s rows high with a base of 2s - 1 pixels (a single pixel when s is 1).
    const int s = std::min(r.Height() / 4 + 1, 4);
    const int shift = pressed ? 1 : 0;
    const int cx = r.left + r.Width() / 2 + shift;
    // The added 1 puts an odd spare row above the arrow: height 8 with 3 rows leaves 3 free rows
    // above and 2 below.
    const int top = r.top + (r.Height() - s + 1) / 2 + shift;
    // With one row the three corners would fall on the same point, so a single pixel is set
    // instead.
    if (s == 1) {
        dc->SetPixel(cx, top, RGB(0, 0, 0));
        return;
    }
    POINT points[3];
    if (up) {
        points[0] = {cx, top};
        points[1] = {cx - (s - 1), top + s - 1};
        points[2] = {cx + (s - 1), top + s - 1};
    } else {
        points[0] = {cx - (s - 1), top};
        points[1] = {cx + (s - 1), top};
        points[2] = {cx, top + s - 1};
    }
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    CPen outline;
    outline.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = dc->SelectObject(&black);
    CPen* oldPen = dc->SelectObject(&outline);
    const int oldMode = dc->SetPolyFillMode(WINDING);
    dc->Polygon(points, 3);
    dc->SetPolyFillMode(oldMode);
    // The old pen and brush go back before the local ones are destroyed, since GDI does not delete
    // an object that is still selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

} // namespace

void CGXBDTSpinGadget::CalcSize(CDC*) {
    m_rect.SetRect(0, 0, kWidth, -1);
}

// The halves meet without a gap, and an odd row goes to the lower one: a height of 21 splits into
// 10 and 11. DrawSpin divides its rectangle in the same way, so the arrows drawn and the areas hit
// agree.
CRect CGXBDTSpinGadget::UpperHalf() const {
    return CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + m_rect.Height() / 2);
}

CRect CGXBDTSpinGadget::LowerHalf() const {
    return CRect(m_rect.left, m_rect.top + m_rect.Height() / 2, m_rect.right, m_rect.bottom);
}

void CGXBDTSpinGadget::DrawSpin(CDC* dc, const CRect& rect, BOOL upPressed, BOOL downPressed) {
    dc->FillSolidRect(&rect, GridSysColorCache::Instance().buttonFace);
    const int middle = rect.top + rect.Height() / 2;
    DrawSpinArrowButton(dc, CRect(rect.left, rect.top, rect.right, middle), upPressed, TRUE);
    DrawSpinArrowButton(dc, CRect(rect.left, middle, rect.right, rect.bottom), downPressed, FALSE);
}

void CGXBDTSpinGadget::Draw(CDC* dc) {
    DrawSpin(dc, m_rect, (m_state & kUpPressed) != 0, (m_state & kDownPressed) != 0);
}

// Starts or replaces the timer. With `first` set, kFirstDelay tells the next tick to change over
// to the repeat interval.
void CGXBDTSpinGadget::Schedule(UINT elapse, BOOL first) {
    StartTimer(elapse);
    m_state |= kTimerRunning;
    m_state = first ? (m_state | kFirstDelay) : (m_state & ~kFirstDelay);
}

void CGXBDTSpinGadget::OnLButtonDown(UINT, int x, int y) {
    const BOOL up = UpperHalf().PtInRect(CPoint(x, y));
    const BOOL down = !up && LowerHalf().PtInRect(CPoint(x, y));
    if (!up && !down) {
        return;
    }
    m_state |= up ? (kUpPressed | kUpTracking) : (kDownPressed | kDownTracking);
    // The step is sent on the press itself, so a click released before the first delay ends steps
    // exactly once.
    Notify(up ? kNotifyStepUpBy : kNotifyStepDownBy, m_id, 1);
    Invalidate(TRUE);
    CaptureMouse(TRUE);
    Schedule(kFirstDelayMilliseconds, TRUE);
    m_repeat = 0;
}

void CGXBDTSpinGadget::OnMouseMove(UINT, int x, int y) {
    const CPoint point(x, y);
    DWORD pressed = m_state & (kUpPressed | kDownPressed);
    // Only the half where the press began can look pressed again: dragging from the up arrow to
    // the down arrow lifts the first and does not press the second.
    if (m_state & kUpTracking) {
        pressed = UpperHalf().PtInRect(point) ? kUpPressed : 0;
    } else if (m_state & kDownTracking) {
        pressed = LowerHalf().PtInRect(point) ? kDownPressed : 0;
    } else {
        return;
    }
    if (pressed != (m_state & (kUpPressed | kDownPressed))) {
        m_state = (m_state & ~(kUpPressed | kDownPressed)) | pressed;
        Invalidate(TRUE);
    }
    // Coming back repeats without a new first delay, but the count restarts, so the step sizes
    // begin again from RepeatStep(1).
    if (pressed && !(m_state & kTimerRunning)) {
        Schedule(kRepeatMilliseconds, FALSE);
        m_repeat = 0;
    } else if (!pressed && (m_state & kTimerRunning)) {
        StopTimer();
        m_state &= ~(kTimerRunning | kFirstDelay);
    }
}

void CGXBDTSpinGadget::OnTimer() {
    // Only the first tick sets a new timer; later ones come from the same repeating timer.
    if (m_state & kFirstDelay) {
        Schedule(kRepeatMilliseconds, FALSE);
    }
    ++m_repeat;
    // The timer is stopped whenever neither half is pressed, so a tick without kUpPressed means
    // the down arrow.
    Notify((m_state & kUpPressed) ? kNotifyStepUpBy : kNotifyStepDownBy, m_id, RepeatStep(m_repeat));
}

void CGXBDTSpinGadget::Release() {
    CaptureMouse(FALSE);
    // Has to be read before m_state is cleared, which also drops the tracking and timer bits.
    const BOOL wasPressed = (m_state & (kUpPressed | kDownPressed)) != 0;
    StopTimer();
    m_state = 0;
    if (wasPressed) {
        Invalidate(TRUE);
    }
}

void CGXBDTSpinGadget::OnLButtonUp(UINT, int, int) {
    Release();
}

void CGXBDTSpinGadget::OnCancelMode() {
    // Steps already sent are not taken back; a cancel just ends the repetition like a release.
    Release();
}
