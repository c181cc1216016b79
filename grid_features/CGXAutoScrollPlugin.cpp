/*
 * Drives scrolling from timer ticks: OnTimer takes over a pending request, waits out the current
 * step delay and then lets Step scroll once and set the next delay. The request is shared state in
 * the grid's m_autoScroll; TakeRequest copies most of it into members, while keyMode, stop and the
 * key compared in OnKeyDown are still read from the grid. The release, cancel, key and focus
 * handlers can end the scroll through Stop, which kills the timer and leaves the stop flag set.
 */
#include "grid_features/CGXAutoScrollPlugin.h"

#include "grid/engine/CGXGridCore.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/kernel/Ticks.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kAutoScrollFirstDelay = 80;
// Limits a step to 80 / 10 = 8 lines, or the key repeat count to 80 / 5 = 16.
constexpr int kAutoScrollMaxSpeed = 80;
// Steps below this delay repeat the key or scroll the fixed direction.
constexpr int kAutoScrollKeyDelay = 40;
// The cursor counts as moved when it left its start by more than this (|dx| + |dy|).
constexpr int kAutoScrollStillBand = 5;

} // namespace

BEGIN_MESSAGE_MAP(CGXAutoScrollPlugin, CGXPluginComponent)
ON_WM_TIMER()
ON_WM_CANCELMODE()
ON_WM_LBUTTONUP()
ON_WM_MBUTTONUP()
ON_WM_RBUTTONUP()
ON_WM_KEYUP()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGXAutoScrollPlugin::CGXAutoScrollPlugin(CGXGridCore* grid) : m_pGrid(grid) {}

void InstallAutoScroll(CGXGridCore* grid) {
    if (!grid->GetAutoScrollPlugin()) {
        grid->SetAutoScrollPlugin(new CGXAutoScrollPlugin(grid));
    }
}

DWORD CGXAutoScrollPlugin::Now() {
    return ::GetTickCount();
}

POINT CGXAutoScrollPlugin::CursorPos() {
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_hWnd, &point);
    return point;
}

void CGXAutoScrollPlugin::OnTimer(UINT_PTR timerId) {
    if (timerId != CGXGridCore::kAutoScrollTimerId) {
        return;
    }
    skipDefault = TRUE; // the grid's own timer handling never sees it
    // Stop is looked at before start, so a request made while stop is still set is dropped rather
    // than taken over.
    if (m_pGrid->m_autoScroll.stop) {
        Stop();
        return;
    }
    if (m_pGrid->m_autoScroll.start) {
        TakeRequest();
    }
    const DWORD now = Now();
    const POINT cursor = CursorPos();
    // The unsigned difference stays right when the tick count wraps. TakeRequest sets the last
    // step tick to 0, so the first step normally follows in the same tick as the takeover.
    if (now - m_nLastStepTick <= static_cast<DWORD>(m_nStepDelay)) {
        // Between steps the dragging feature still hears of the cursor: at once when it moved, otherwise
        // a little more often each time.
        const BOOL following = m_nDirection == -1 && !m_pGrid->m_autoScroll.keyMode;
        // The distance is taken from the cursor's place at takeover, not from the previous tick: 3
        // + 2 = 5 counts as still, 3 + 3 = 6 as moved.
        if (std::abs(cursor.x - m_startPos.x) + std::abs(cursor.y - m_startPos.y) > kAutoScrollStillBand) {
            if (following) {
                SendMouseMove(cursor);
            }
            m_nResendInterval = 100;
        } else if (now - m_nLastStepTick > static_cast<DWORD>(m_nResendInterval)) {
            if (following) {
                SendMouseMove(cursor);
            }
            m_nResendInterval -= 3;
        }
        return;
    }
    Step(now, cursor);
}

void CGXAutoScrollPlugin::TakeRequest() {
    CGXGridCore::AutoScrollState& request = m_pGrid->m_autoScroll;
    request.start = FALSE;
    m_bVertical = request.vertical;
    m_bHorizontal = request.horizontal;
    m_nDirection = request.direction;
    m_nVirtKey = request.virtKey;
    m_nKeyData = request.keyData;
    m_nTimer = request.timer;
    // The cells that scroll: below the frozen rows, right of the frozen columns.
    m_pGrid->GetGridRect(m_area);
    m_area.top += m_pGrid->CalcSumOfRowHeights(0, m_pGrid->GetFrozenRows());
    m_area.left += m_pGrid->CalcSumOfColWidths(0, m_pGrid->GetFrozenCols());
    m_nStartTick = Now();
    m_nLastStepTick = 0;
    m_nLastDistance = 0;
    m_nStepDelay = kAutoScrollFirstDelay;
    m_nResendInterval = kAutoScrollFirstDelay;
    m_nSpeed = 1;
    m_startPos = CursorPos();
}

void CGXAutoScrollPlugin::Step(DWORD now, POINT cursor) {
    m_nLastStepTick = now;
    int divisor = 1;
    int distance = 0;
    BOOL scrolled = TRUE;
    const BOOL keyMode = m_pGrid->m_autoScroll.keyMode;
    if (keyMode) {
        // Distance 8 takes 4 off the delay per step, so the first eleven steps only wait while it
        // falls from 80 to 36, and the twelfth sends the first key.
        if (m_nStepDelay < kAutoScrollKeyDelay) {
            const UINT repeat = static_cast<UINT>(std::max(m_nSpeed / 5, 1));
            ::SendMessageW(m_hWnd, WM_KEYDOWN, m_nVirtKey, MAKELPARAM(repeat, m_nKeyData));
        }
        distance = 8;
    } else if (m_nDirection != -1) {
        // Distance 2 takes 1 off the delay per step, so scrolling begins at the 42nd step, when
        // the delay is 39.
        if (m_nStepDelay < kAutoScrollKeyDelay) {
            m_pGrid->ScrollCellsWithHint(m_nDirection, static_cast<ROWCOL>(std::max(m_nSpeed / 10, 1)));
        }
        distance = 2;
    } else {
        // Rows go first and columns only when no row scrolled, so a step moves along one axis. The
        // directions are 1 up, 2 left, 3 down and 4 right.
        scrolled = FALSE;
        if (m_bVertical) {
            divisor = 5;
            if (cursor.y < m_area.top) {
                distance = m_area.top - cursor.y;
                scrolled = ScrollTowards(1, distance);
            } else if (cursor.y > m_area.bottom) {
                distance = cursor.y - m_area.bottom;
                scrolled = ScrollTowards(3, distance);
            }
        }
        if (!scrolled && m_bHorizontal) {
            divisor = 10;
            distance = 0;
            if (cursor.x < m_area.left) {
                distance = m_area.left - cursor.x;
                scrolled = ScrollTowards(2, distance);
            } else if (cursor.x > m_area.right) {
                distance = cursor.x - m_area.right;
                scrolled = ScrollTowards(4, distance);
            }
        }
    }
    if (!scrolled) {
        m_nStepDelay = kAutoScrollFirstDelay;
        m_nSpeed = 1;
    } else if (distance < m_nLastDistance) {
        // The cursor came closer: slow again.
        m_nStepDelay = kAutoScrollFirstDelay;
        m_nSpeed = 1;
    } else if (distance > 1) {
        // Integer division sets the pace: 30 pixels below the area take 30 / 5 / 2 = 3 off the
        // delay per step, 30 pixels to the right take 1. Under 10 pixels for rows, or 20 for
        // columns, the delay stays as it is.
        m_nStepDelay -= distance / divisor / 2;
        // Only a delay pushed below 0 raises the speed: 1, 3, 5 and so on to 79, then 80.
        if (m_nStepDelay < 0) {
            m_nSpeed = std::min(m_nSpeed + 2, kAutoScrollMaxSpeed);
            m_nStepDelay = 0;
        }
    }
    m_nLastDistance = distance;
    if (m_nDirection == -1 && !keyMode) {
        // The dragging feature sees the line that came under the cursor.
        SendMouseMove(cursor);
    }
}

BOOL CGXAutoScrollPlugin::ScrollTowards(int direction, int distance) {
    return distance > 0 && m_pGrid->ScrollCellsWithHint(direction, static_cast<ROWCOL>(std::max(m_nSpeed / 10, 1)));
}

void CGXAutoScrollPlugin::SendMouseMove(POINT cursor) {
    ::SendMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}

void CGXAutoScrollPlugin::Stop() {
    if (m_nTimer && m_hWnd) {
        ::KillTimer(m_hWnd, m_nTimer);
    }
    m_nTimer = 0;
    CGXGridCore::AutoScrollState& request = m_pGrid->m_autoScroll;
    if (request.timer && m_hWnd) {
        ::KillTimer(m_hWnd, request.timer); // started, but never taken over
    }
    request.timer = 0;
    request.start = FALSE;
    request.direction = -1;
    request.keyMode = FALSE;
    // A WM_TIMER already posted survives KillTimer; the flag makes OnTimer end such a late tick
    // here again instead of stepping.
    request.stop = TRUE;
}

void CGXAutoScrollPlugin::OnCancelMode() {
    Stop();
}

void CGXAutoScrollPlugin::OnLButtonUp(UINT, CPoint) {
    Stop();
}

void CGXAutoScrollPlugin::OnMButtonUp(UINT, CPoint) {
    Stop();
}

void CGXAutoScrollPlugin::OnRButtonUp(UINT, CPoint) {
    Stop();
}

void CGXAutoScrollPlugin::OnKeyUp(UINT, UINT, UINT) {
    Stop();
}

void CGXAutoScrollPlugin::OnKeyDown(UINT key, UINT, UINT) {
    // The auto-repeated key itself comes as key-downs too.
    if (key == VK_ESCAPE || key != m_pGrid->m_autoScroll.virtKey) {
        Stop();
    }
}

void CGXAutoScrollPlugin::OnKillFocus(CWnd*) {
    if (!m_pGrid->IsFocusChangeInProgress()) {
        Stop();
    }
}
