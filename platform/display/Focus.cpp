// Focus, activation, the foreground window and the mouse capture.
#include "platform/display/DisplayInternal.h"

#include "platform/kernel/Threads.h"

#include <algorithm>
#include <cstdlib>

namespace display_detail {
namespace {

// Moves focus, activation, the foreground window and the mouse capture, and sends the messages
// that go with each change. Focus and the active window belong to a thread's queue, while the
// foreground window and the capture are shared by all threads. State is changed under the lock and
// messages go out after it is released, so a handler can call back in; the code then looks at the
// state again before it goes on. SetFocus first activates the root window through
// SetActiveInternal, which may set a focus of its own, and then moves the focus to the requested
// window.
HWND SetFocusWindow(HWND hwnd) {
    HWND old = nullptr;
    {
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        old = q.focus;
        if (old == hwnd) {
            return old;
        }
        q.focus = hwnd;
    }
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    }
    {
        Lock lock = LockState();
        if (CurrentQueueLocked().focus != hwnd) {
            return old; // a WM_KILLFOCUS handler moved the focus elsewhere
        }
    }
    if (hwnd && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

// Collects this thread's top-level windows under the lock and sends afterwards, because a
// WM_ACTIVATEAPP handler may create or destroy windows and so change the desktop's child list.
void SendActivateApp(bool active) {
    std::vector<HWND> tops;
    {
        Lock lock = LockState();
        DWORD tid = GetCurrentThreadId();
        for (HWND top : FindQuietLocked(G().desktop)->children) {
            Window* t = FindQuietLocked(top);
            if (t && t->tid == tid && !t->isMessageOnly) {
                tops.push_back(top);
            }
        }
    }
    for (HWND top : tops) {
        if (IsWindow(top)) {
            SendMessageW(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
        }
    }
}

} // namespace

// Runs the whole change of activation on the calling thread's queue; a null hwnd deactivates.
// False means that a CBT hook, the old window or a handler's own activation prevented it. True
// does not prove that hwnd is active at the end, since later handlers can move the activation
// again, so SetFocus checks once more.
bool SetActiveInternal(HWND hwnd, bool mouse, bool overPopups) {
    HWND old = nullptr;
    {
        Lock lock = LockState();
        old = CurrentQueueLocked().active;
        if (old == hwnd) {
            return true;
        }
    }
    // Only an activation is put to the CBT hooks; a deactivation with a null hwnd skips them.
    if (HasHooks(WH_CBT) && hwnd) {
        CBTACTIVATESTRUCT cbt{mouse ? TRUE : FALSE, old};
        if (CallHooks(WH_CBT, HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd),
                      reinterpret_cast<LPARAM>(&cbt))) {
            return false;
        }
    }
    if (old && IsWindow(old)) {
        // The old window may refuse by answering 0 to WM_NCACTIVATE, but only when another window
        // is to take over. Nothing has been stored yet, so a refusal leaves the queue's active
        // window as it was.
        if (!SendMessageW(old, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(hwnd)) && hwnd) {
            return false;
        }
        SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0),
                     reinterpret_cast<LPARAM>(hwnd));
    }
    {
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        if (q.active != old) {
            return q.active == hwnd; // a handler activated something else meanwhile
        }
        // The handlers just called may have destroyed hwnd. From here on the call then counts as a
        // plain deactivation.
        if (hwnd && !FindQuietLocked(hwnd)) {
            hwnd = nullptr;
        }
        q.active = hwnd;
        // An Alt pressed in the window that was active is not this one's: its release opens no menu (the
        // window manager took Alt+F4 or Alt+Tab and the release reaches the next window).
        BreakAltAlone();
        if (hwnd) {
            G().foreground = hwnd;
            // Every owner up the chain remembers its most recently active popup; the window itself is now
            // more recent than any of its own, so that a modal dialog of it is owned by it, not by a tool
            // window that was active before.
            Window* self = FindQuietLocked(hwnd);
            if (overPopups) {
                self->lastActivePopup = nullptr;
            }
            // If dialog D is owned by B and B by A, activating D makes D the last active popup of
            // both B and A.
            for (Window* w = FindQuietLocked(self->owner); w; w = FindQuietLocked(w->owner)) {
                w->lastActivePopup = hwnd;
            }
        } else if (G().foreground == old) {
            G().foreground = nullptr;
        }
    }
    if (hwnd) {
        // SWP_NOACTIVATE keeps this raise to the top from starting another activation.
        SetWindowPosInternal(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // WM_ACTIVATEAPP goes out only when the thread passes between having no active window and
    // having one, not on a switch between two of its windows.
    if (!old && hwnd) {
        SendActivateApp(true);
    } else if (old && !hwnd) {
        SendActivateApp(false);
    }
    if (hwnd && IsWindow(hwnd)) {
        SendMessageW(hwnd, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(old));
        SendMessageW(hwnd, WM_ACTIVATE,
                     MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd) ? 1 : 0),
                     reinterpret_cast<LPARAM>(old));
        Backend().WindowActivated(hwnd);
        HWND focus = nullptr;
        bool stillActive = false;
        {
            Lock lock = LockState();
            ThreadQueue& q = CurrentQueueLocked();
            focus = q.focus;
            stillActive = q.active == hwnd;
        }
        // A WM_ACTIVATE handler may already have put the focus on hwnd or one of its children, and
        // that choice is kept. Otherwise the window gets the focus itself, or nobody does while it
        // is minimised.
        if (stillActive && (!focus || (focus != hwnd && !IsChild(hwnd, focus)))) {
            SetFocusWindow(IsIconic(hwnd) ? nullptr : hwnd);
        }
    } else if (!hwnd) {
        SetFocusWindow(nullptr);
    }
    return true;
}

// Finds a successor when hwnd gives up the activation: its owner if that is usable, otherwise the
// first usable top-level window of this thread in the desktop's child order. With none found, next
// stays null and the thread is deactivated.
void ActivateOtherWindow(HWND hwnd) {
    HWND next = nullptr;
    {
        Lock lock = LockState();
        DWORD tid = GetCurrentThreadId();
        auto usable = [&](Window* t) {
            return t && t->hwnd != hwnd && t->tid == tid && (t->style & WS_VISIBLE) &&
                   !(t->style & WS_DISABLED) && !t->minimized && !t->isMessageOnly && !t->destroying;
        };
        Window* w = FindQuietLocked(hwnd);
        if (w && w->owner && usable(FindQuietLocked(w->owner))) {
            next = w->owner;
        } else {
            for (HWND top : FindQuietLocked(G().desktop)->children) {
                if (usable(FindQuietLocked(top))) {
                    next = top;
                    break;
                }
            }
        }
    }
    SetActiveInternal(next, false);
}

// Clears the references to a window from every thread's queue and from the shared state, so that
// no later step works with a dead handle. It sends no messages and takes no lock itself.
void OnWindowGone(HWND hwnd) {
    Globals& g = G();
    for (auto& [tid, q] : g.threads) {
        if (q->focus == hwnd) {
            q->focus = nullptr;
        }
        if (q->active == hwnd) {
            q->active = nullptr;
        }
        // Without this a later press could pair with a click on the window that is gone and count
        // as a double click.
        if (q->lastClick.hwnd == hwnd) {
            q->lastClick = Click{};
        }
        if (q->mouseOver == hwnd) {
            q->mouseOver = nullptr;
        }
    }
    if (g.capture == hwnd) {
        g.capture = nullptr;
    }
    if (g.foreground == hwnd) {
        g.foreground = nullptr;
    }
    if (g.lockedWindow == hwnd) {
        g.lockedWindow = nullptr;
    }
}

// Hands the capture to newCapture, or frees it when that is null. Setting the same window again
// does nothing and sends no WM_CAPTURECHANGED.
void ReleaseCaptureInternal(HWND newCapture) {
    HWND old = nullptr;
    {
        Lock lock = LockState();
        old = G().capture;
        if (old == newCapture) {
            return;
        }
        G().capture = newCapture;
        // This has to follow the assignment, because PointerCaptureEndedLocked returns early while
        // a capture is set.
        PointerCaptureEndedLocked();
    }
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(newCapture));
    }
    Backend().CaptureChanged(newCapture);
}

} // namespace display_detail

using namespace display_detail;

HWND SetFocus(HWND hwnd) {
    if (hwnd) {
        {
            Lock lock = LockState();
            Window* w = FindOwnLocked(hwnd);
            if (!w) {
                return nullptr;
            }
            // Neither the window nor its ancestors may be minimised or disabled.
            for (Window* cur = w; cur && cur->hwnd != G().desktop; cur = FindQuietLocked(cur->parent)) {
                if (cur->style & (WS_MINIMIZE | WS_DISABLED)) {
                    return nullptr;
                }
            }
        }
        HWND previous = GetFocus();
        if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd),
                                          reinterpret_cast<LPARAM>(previous))) {
            return nullptr;
        }
        HWND top = GetAncestor(hwnd, GA_ROOT);
        if (top && top != GetActiveWindow()) {
            if (!SetActiveInternal(top, false)) {
                return nullptr;
            }
            // SetActiveInternal can succeed and a handler still move the activation on; the focus
            // must not go to a window outside the active one.
            if (top != GetActiveWindow()) {
                return nullptr;
            }
            if (!IsWindow(hwnd)) {
                return nullptr;
            }
        }
        HWND old = SetFocusWindow(hwnd);
        return old;
    }
    HWND previous = GetFocus();
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SETFOCUS, 0, reinterpret_cast<LPARAM>(previous))) {
        return nullptr;
    }
    return SetFocusWindow(nullptr);
}

HWND GetFocus() {
    Lock lock = LockState();
    return CurrentQueueLocked().focus;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND previous = GetActiveWindow();
    if (hwnd) {
        Lock lock = LockState();
        Window* w = FindOwnLocked(hwnd);
        if (!w) {
            return nullptr;
        }
        // A pure child window cannot be activated, so the call changes nothing and reports the
        // present active window.
        if ((w->style & (WS_POPUP | WS_CHILD)) == WS_CHILD) {
            return previous;
        }
    }
    if (!SetActiveInternal(hwnd, false)) {
        return nullptr;
    }
    return previous;
}

HWND GetActiveWindow() {
    Lock lock = LockState();
    return CurrentQueueLocked().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (IsForeignHandle(hwnd)) {
        std::int64_t answer = 0;
        return ForeignRequest(hwnd, "foreground", answer) && answer != 0;
    }
    HWND top = nullptr;
    {
        Lock lock = LockState();
        if (!FindLocked(hwnd)) {
            return FALSE;
        }
        top = TopLevelOfLocked(hwnd);
        // SetActiveInternal returns early when top is already active in its own thread, without
        // touching the foreground. Setting it here, and telling the backend below, covers that
        // case.
        G().foreground = top;
    }
    // The active window is kept per thread, so the change must run on the thread that owns top.
    RunOnWindowThread(top, [top] { return static_cast<LRESULT>(SetActiveInternal(top, false)); });
    Backend().WindowActivated(top);
    return TRUE;
}

HWND GetForegroundWindow() {
    Lock lock = LockState();
    HWND fg = G().foreground;
    return FindQuietLocked(fg) ? fg : nullptr;
}

HWND SetCapture(HWND hwnd) {
    HWND previous = nullptr;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return nullptr;
        }
        HWND cap = G().capture;
        Window* c = FindQuietLocked(cap);
        // The capture is shared, but a window of another thread is reported as null, as GetCapture
        // does.
        previous = c && c->tid == GetCurrentThreadId() ? cap : nullptr;
    }
    ReleaseCaptureInternal(hwnd);
    return previous;
}

BOOL ReleaseCapture() {
    ReleaseCaptureInternal(nullptr);
    return TRUE;
}

HWND GetCapture() {
    Lock lock = LockState();
    HWND cap = G().capture;
    Window* c = FindQuietLocked(cap);
    return c && c->tid == GetCurrentThreadId() ? cap : nullptr;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    ThreadQueue& q = CurrentQueueLocked();
    if (track->dwFlags & TME_QUERY) {
        track->hwndTrack = q.mouseOver;
        Window* w = FindQuietLocked(q.mouseOver);
        track->dwFlags = w ? w->trackFlags : 0;
        track->dwHoverTime = HOVER_DEFAULT;
        return TRUE;
    }
    Window* w = FindLocked(track->hwndTrack);
    if (!w) {
        return FALSE;
    }
    if (track->dwFlags & TME_CANCEL) {
        w->trackFlags &= ~(track->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT));
        // Once no leave message is wanted any more, the queue stops watching this window.
        if (!(w->trackFlags & TME_LEAVE) && q.mouseOver == track->hwndTrack) {
            q.mouseOver = nullptr;
        }
        return TRUE;
    }
    w->trackFlags |= track->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT);
    if (track->dwFlags & TME_LEAVE) {
        // Tracking a window the mouse is not over answers WM_MOUSELEAVE at once.
        POINT pt = G().cursorPos;
        RECT rc = (track->dwFlags & TME_NONCLIENT) ? WindowRectScreenLocked(*w) : ClientRectScreenLocked(*w);
        if (!PtInRect(&rc, pt)) {
            UINT msg = (track->dwFlags & TME_NONCLIENT) ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
            // A leave request is used up by one message; the window has to ask again for the next.
            w->trackFlags &= ~static_cast<DWORD>(TME_LEAVE);
            q.posted.emplace_back(MSG{track->hwndTrack, msg, 0, 0, static_cast<DWORD>(Now()), pt}, 0);
            WakeLocked(q, QS_POSTMESSAGE);
        } else {
            q.mouseOver = track->hwndTrack;
        }
    }
    return TRUE;
}

BOOL DragDetect(HWND hwnd, POINT point) {
    if (!IsWindow(hwnd)) {
        return FALSE;
    }
    int cx = GetSystemMetrics(SM_CXDRAG);
    int cy = GetSystemMetrics(SM_CYDRAG);
    // PtInRect leaves out the right and bottom edges, hence the + 1. With cx 4 and point.x 100 the
    // range is 96 to 104, so 95 or 105 starts a drag.
    RECT rc{point.x - cx, point.y - cy, point.x + cx + 1, point.y + cy + 1};
    SetCapture(hwnd);
    BOOL dragged = FALSE;
    for (;;) {
        MSG msg{};
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // WM_QUIT was taken by this inner loop, so it is posted again with its exit code for
            // the caller's loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            POINT pt = msg.pt;
            if (!PtInRect(&rc, pt)) {
                dragged = TRUE;
                break;
            }
            continue;
        }
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
        // A dispatched message may have moved the capture, which ends the wait without a drag.
        if (GetCapture() != hwnd) {
            break;
        }
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    return dragged;
}

BOOL DisplayActivateFromBackend(HWND hwnd, BOOL active) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (active) {
        return SetForegroundWindow(hwnd);
    }
    return static_cast<BOOL>(RunOnWindowThread(hwnd, [hwnd] {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        // A deactivation that arrives after another window became active is ignored, so it cannot
        // switch off the newer one.
        if (GetActiveWindow() != top) {
            return static_cast<LRESULT>(FALSE);
        }
        return static_cast<LRESULT>(SetActiveInternal(nullptr, false));
    }));
}
