// What the grid test application's screenshot tests share: the mouse and the keys as a person uses them
// on a private X server, where a cell lies on the screen, and shots that must equal a repaint of every window.
#pragma once

#include "GridApp.h"

#include "support/ScreenshotChild.h"
#include "support/TestSupport.h"

#include "grid/base/CGXRangeList.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"

#include <functional>
#include <initializer_list>
#include <string>

namespace gridappscreen {

// Where a point of a grid's cell lies on the screen: its centre, or (corner) just inside its bottom-right.
inline POINT OnScreen(CGXGridWnd& grid, ROWCOL row, ROWCOL col, bool corner = false) {
    const CRect cell = grid.CalcCellRect(row, col);
    POINT point = corner ? POINT{cell.right - 2, cell.bottom - 2} : cell.CenterPoint();
    grid.ClientToScreen(&point);
    return point;
}

// The X server's pointer goes there too: the display reports where it is now and then, and a report from
// an old place would take the place of a move not yet handled.
inline void Mouse(UINT message, POINT point) {
    ::SetCursorPos(point.x, point.y);
    if (message != WM_MOUSEMOVE) {
        DisplayInjectMouse(message, point);
    }
    testsupport::PumpMessagesFor(50);
}

// Presses at the first point and moves over the others, keeping the button down.
inline void MousePressAndMove(std::initializer_list<POINT> points) {
    Mouse(WM_MOUSEMOVE, *points.begin());
    Mouse(WM_LBUTTONDOWN, *points.begin());
    for (const POINT* p = points.begin() + 1; p != points.end(); ++p) {
        Mouse(WM_MOUSEMOVE, *p);
    }
}

inline void MouseDrag(std::initializer_list<POINT> points) {
    MousePressAndMove(points);
    Mouse(WM_LBUTTONUP, *(points.end() - 1));
}

// Pumps messages until the condition holds (a loaded machine delivers the injected input late); FALSE when
// it still does not after the timeout.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    for (int waited = 0; !done(); waited += 20) {
        if (waited >= timeoutMs) {
            return false;
        }
        testsupport::PumpMessagesFor(20);
    }
    return true;
}

inline void CtrlKey(UINT key) {
    DisplayInjectKey(VK_CONTROL, 0, TRUE, FALSE);
    DisplayInjectKey(key, 0, TRUE, FALSE);
    DisplayInjectKey(key, 0, FALSE, FALSE);
    DisplayInjectKey(VK_CONTROL, 0, FALSE, FALSE);
    testsupport::PumpMessagesFor(50);
}

inline std::string Selection(CGXGridCore& grid) {
    std::string out;
    const CGXRangeList& list = grid.GetParam()->m_selectedRanges;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        const CGXRange& r = *list.GetNextRange(pos);
        out += (out.empty() ? "" : "; ") + std::to_string(r.top) + "," + std::to_string(r.left) + "-" +
               std::to_string(r.bottom) + "," + std::to_string(r.right);
    }
    return out;
}

// The settled screen, written as `name`; then each window of `repaint` is painted afresh and the screen must
// not change (every cell, frame and outline drawn and taken away cleanly). Without windows, the shot alone.
inline testsupport::Picture ShootAndRepaint(SdlDisplayBackend* backend, const std::string& dir,
                                            const std::string& name, std::initializer_list<CWnd*> repaint = {}) {
    testsupport::Picture shot = testsupport::ShootSettledScreen(backend, dir);
    if (shot.Valid()) {
        shot.WritePng(dir + "/" + name);
    }
    if (repaint.size() == 0) {
        return shot;
    }
    for (CWnd* window : repaint) {
        window->Invalidate(FALSE);
    }
    testsupport::Picture repainted = testsupport::ShootSettledScreen(backend, dir);
    EXPECT_TRUE(shot.SamePixels(repainted)) << name << " differs from a repaint";
    if (!shot.SamePixels(repainted) && repainted.Valid()) {
        repainted.WritePng(dir + "/repainted-" + name);
    }
    return shot;
}

struct Shooter {
    SdlDisplayBackend* backend;
    std::string dir;
    gridapp::GridApp* app;

    // The settled screen, written as `name`; unless a drag is under way, all three grids must repaint the same.
    testsupport::Picture Shoot(const char* name, bool dragging = false) {
        if (dragging) {
            return ShootAndRepaint(backend, dir, name);
        }
        return ShootAndRepaint(backend, dir, name,
                               {&app->View(0)->Grid(), &app->View(1)->Grid(), &app->View(2)->Grid()});
    }
};

// Dark pixels (text, glyphs, frames, edges) in an area of the screen: their channels sum below 3 * level.
inline int DarkPixelsOnScreen(const testsupport::Picture& shot, const CRect& area, int level = 96) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = shot.At(x, y);
            count += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * level ? 1 : 0;
        }
    }
    return count;
}

// Dark pixels (frame, text) in a strip of a window's client area.
inline int DarkPixels(const testsupport::Picture& shot, CWnd& window, const CRect& client, int level = 64) {
    CRect screen = client;
    window.ClientToScreen(&screen);
    return DarkPixelsOnScreen(shot, screen, level);
}

} // namespace gridappscreen
