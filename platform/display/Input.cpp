// Input: injection into the queues, the processing of mouse and keyboard events as a thread takes them
// (hit testing, double clicks, WM_PARENTNOTIFY, WM_MOUSEACTIVATE, WM_SETCURSOR, key states), the character
// translation, and the keyboard tables (a US layout).
#include "platform/display/DisplayInternal.h"

#include "platform/kernel/Threads.h"

#include <algorithm>
#include <cstdlib>

namespace display_detail {
namespace {

// The key of a key event that stands for a key another program took: no real key is 0.
constexpr WPARAM kKeyTakenElsewhere = 0;

// Double-click kinds are missing on purpose: queued input holds plain presses, and
// BuildMouseMessage turns one into a double click on delivery.
bool IsButtonDown(UINT kind) {
    return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN ||
           kind == WM_XBUTTONDOWN;
}

bool IsButtonUp(UINT kind) {
    return kind == WM_LBUTTONUP || kind == WM_RBUTTONUP || kind == WM_MBUTTONUP || kind == WM_XBUTTONUP;
}

// For the X button messages a value of 2 means the second button, and any other value counts as
// the first.
UINT ButtonVk(UINT kind, WORD xbutton) {
    switch (kind) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        return VK_MBUTTON;
    default:
        return xbutton == 2 ? VK_XBUTTON2 : VK_XBUTTON1;
    }
}

// Maps a client mouse message to its non-client twin. WM_LBUTTONDOWN (0x0201) becomes
// WM_NCLBUTTONDOWN (0x00A1). The order within each button's group is kept, so adding 2 to a press
// gives its double click in both ranges.
UINT NonClientMessage(UINT kind) {
    if (kind >= WM_XBUTTONDOWN && kind <= WM_XBUTTONDBLCLK) {
        return kind - WM_XBUTTONDOWN + 0x00AB;
    }
    return kind - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
}

// Builds the MK_ flags from a 256-byte key table, where 0x80 marks a key or button that is down.
WPARAM MouseKeysLocked(const BYTE* keys) {
    WPARAM k = 0;
    if (keys[VK_LBUTTON] & 0x80) {
        k |= MK_LBUTTON;
    }
    if (keys[VK_RBUTTON] & 0x80) {
        k |= MK_RBUTTON;
    }
    if (keys[VK_MBUTTON] & 0x80) {
        k |= MK_MBUTTON;
    }
    if (keys[VK_XBUTTON1] & 0x80) {
        k |= MK_XBUTTON1;
    }
    if (keys[VK_XBUTTON2] & 0x80) {
        k |= MK_XBUTTON2;
    }
    if (keys[VK_SHIFT] & 0x80) {
        k |= MK_SHIFT;
    }
    if (keys[VK_CONTROL] & 0x80) {
        k |= MK_CONTROL;
    }
    return k;
}

// Bit 0x80 means down and bit 0x01 is the toggle, which flips only on a real change from up to
// down, so auto-repeat leaves it alone. From 0x00 a press gives 0x81, the release 0x01 and the
// next press 0x80.
void SetKey(BYTE* state, UINT vk, bool down, bool toggle) {
    BYTE& s = state[vk & 0xFF];
    if (down) {
        if (toggle && !(s & 0x80)) {
            s ^= 0x01;
        }
        s |= 0x80;
    } else {
        s &= static_cast<BYTE>(~0x80);
    }
}

// Applies a key transition to a state table, keeping the left/right and generic keys consistent.
void ApplyKey(BYTE* state, UINT vk, UINT specific, bool down) {
    // The left or right key is stored first, because the generic key is worked out from both sides
    // below.
    SetKey(state, specific, down, true);
    if (vk != specific) {
        UINT left = 0;
        UINT right = 0;
        if (vk == VK_SHIFT) {
            left = VK_LSHIFT;
            right = VK_RSHIFT;
        } else if (vk == VK_CONTROL) {
            left = VK_LCONTROL;
            right = VK_RCONTROL;
        } else {
            left = VK_LMENU;
            right = VK_RMENU;
        }
        // The generic key stays down while either side is held: with both Shift keys down,
        // releasing the left one leaves VK_SHIFT down.
        bool any = (state[left] & 0x80) || (state[right] & 0x80);
        SetKey(state, vk, any, true);
    }
}

// Null when the window is gone or its thread's queue is no longer alive, so callers must check.
// The caller holds the state lock.
ThreadQueue* InputQueueLocked(HWND target) {
    Window* w = FindQuietLocked(target);
    auto q = w ? QueueOfLocked(w->tid) : nullptr;
    return q && q->alive ? q.get() : nullptr;
}

// Keyboard and wheel input goes to the foreground window's thread. Without a usable one it falls
// back to the calling thread's queue, so the result is not null.
ThreadQueue* KeyboardQueueLocked() {
    Globals& g = G();
    if (ThreadQueue* q = InputQueueLocked(g.foreground)) {
        return q;
    }
    return &CurrentQueueLocked();
}

// The top-level window under a point, without asking any window (which thread gets the event).
HWND StructuralTopLevelLocked(POINT screen) {
    for (HWND top : FindQuietLocked(G().desktop)->children) {
        Window* t = FindQuietLocked(top);
        if (!t || !(t->style & WS_VISIBLE) || t->isMessageOnly) {
            continue;
        }
        RECT rc = WindowRectScreenLocked(*t);
        if (PtInRect(&rc, screen)) {
            return top;
        }
    }
    return nullptr;
}

// Finds an event by its sequence number instead of its position, since the processing steps drop
// the lock in between and the queue may have changed. False tells the caller that the event is
// already gone.
bool TakeEventLocked(ThreadQueue& q, std::uint64_t seq, QueuedInput* copy, bool erase) {
    auto it =
        std::find_if(q.input.begin(), q.input.end(), [seq](const QueuedInput& in) { return in.seq == seq; });
    if (it == q.input.end()) {
        return false;
    }
    if (copy) {
        *copy = *it;
    }
    if (erase) {
        q.input.erase(it);
    }
    return true;
}

void SendParentNotifyForClick(HWND hwnd, UINT msg, POINT screen, WORD xbutton) {
    HWND cur = hwnd;
    for (;;) {
        HWND parent = nullptr;
        POINT pt = screen;
        {
            Lock lock = LockState();
            Window* w = FindQuietLocked(cur);
            // The climb stops at a window that is not a child, that has WS_EX_NOPARENTNOTIFY, or
            // that sits directly on the desktop.
            if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) ||
                w->parent == G().desktop) {
                return;
            }
            parent = w->parent;
            Window* p = FindQuietLocked(parent);
            if (!p) {
                return;
            }
            // Each parent gets the point in its own client coordinates: screen (150, 90) with a
            // client origin of (100, 60) is sent as (50, 30).
            POINT o = ClientOriginScreenLocked(*p);
            pt.x -= o.x;
            pt.y -= o.y;
        }
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(msg, xbutton), MAKELPARAM(pt.x, pt.y));
        cur = parent;
    }
}

// Called as an event is delivered to hwnd, to find out whether the pointer left the window this
// thread is tracking.
void MouseLeaveCheck(ThreadQueue& q, HWND hwnd, bool client) {
    Lock lock = LockState();
    HWND over = q.mouseOver;
    if (!over) {
        return;
    }
    Window* w = FindQuietLocked(over);
    if (!w) {
        q.mouseOver = nullptr;
        return;
    }
    bool nonclient = (w->trackFlags & TME_NONCLIENT) != 0;
    // A window tracked for its client area is also left when the pointer moves onto its own frame.
    // One tracked with TME_NONCLIENT is left only when the event goes to another window.
    bool still = over == hwnd && (nonclient || client);
    if (still) {
        return;
    }
    PostMouseLeaveLocked(q);
}

} // namespace

// Ends the tracking in every thread whose tracked window is hwnd or lies below it, so each of them
// still gets its leave message.
void MouseUnreachableLocked(HWND hwnd) {
    for (auto& [tid, q] : G().threads) {
        if (q->mouseOver && (q->mouseOver == hwnd || IsDescendantLocked(hwnd, q->mouseOver))) {
            PostMouseLeaveLocked(*q);
        }
    }
}

// Posts the leave message and clears both the request flags and mouseOver, so one request yields
// one message. The flags are read before they are cleared, because they decide between
// WM_NCMOUSELEAVE and WM_MOUSELEAVE.
void PostMouseLeaveLocked(ThreadQueue& q) {
    Window* w = FindQuietLocked(q.mouseOver);
    if (!w) {
        q.mouseOver = nullptr;
        return;
    }
    bool nonclient = (w->trackFlags & TME_NONCLIENT) != 0;
    w->trackFlags &= ~static_cast<DWORD>(TME_LEAVE | TME_NONCLIENT);
    q.posted.emplace_back(
        MSG{q.mouseOver, nonclient ? static_cast<UINT>(WM_NCMOUSELEAVE) : static_cast<UINT>(WM_MOUSELEAVE), 0,
            0, static_cast<DWORD>(Now()), G().cursorPos},
        0);
    q.mouseOver = nullptr;
    WakeLocked(q, QS_POSTMESSAGE);
}

namespace {

// A mouse event on its way to a window of the thread that takes it, as ProcessMouseInput's steps work it
// out.
struct MouseDelivery {
    // A copy, so the later steps can work without the lock and after the queue entry is erased.
    QueuedInput ev;
    // Set only when the capturing window belongs to the thread that takes the event.
    HWND capture = nullptr;
    HWND hwnd = nullptr; // the window it goes to
    // Keeps HTCLIENT for wheel and captured events, which are not hit-tested.
    int hit = HTCLIENT;
    bool wheel = false;
    bool client = false;
    UINT clsStyle = 0;
    UINT message = 0; // the event's message for the window: client or non-client
    bool dblclk = false;
    UINT finalMessage = 0; // that message, made a double click where it is one
};

// Drops the event from the thread's input: nothing is delivered.
bool DropMouseEvent(ThreadQueue& q, std::uint64_t seq, bool& consumed) {
    Lock lock = LockState();
    TakeEventLocked(q, seq, nullptr, true);
    consumed = true;
    return false;
}

// The event, and the window it goes to: the focus's (or the active window) for a wheel turn, the capture,
// or the window under the pointer with its hit-test code. False when the event is not there.
bool FindMouseTarget(ThreadQueue& q, std::uint64_t seq, MouseDelivery& d) {
    HWND focusOrActive = nullptr;
    {
        Lock lock = LockState();
        // The event is only copied here. It must stay queued until the message filter has accepted
        // it and the caller is known to want it removed.
        if (!TakeEventLocked(q, seq, &d.ev, false)) {
            return false;
        }
        Window* c = FindQuietLocked(G().capture);
        d.capture = c && c->tid == q.tid ? G().capture : nullptr;
        focusOrActive = q.focus ? q.focus : q.active;
    }
    d.wheel = d.ev.kind == WM_MOUSEWHEEL || d.ev.kind == WM_MOUSEHWHEEL;
    if (d.wheel) {
        d.hwnd = focusOrActive;
    } else if (d.capture) {
        d.hwnd = d.capture;
    } else {
        // The hit test may ask windows and so runs without the lock; this is why the next steps
        // look the window up again.
        d.hwnd = WindowFromPointHit(d.ev.pt, &d.hit);
    }
    return true;
}

// Whether the event left this thread's input: its window went, or belongs to another thread, whose input
// the event moves to.
bool LeftForAnotherThread(ThreadQueue& q, std::uint64_t seq, const MouseDelivery& d, bool& consumed) {
    Lock lock = LockState();
    Window* w = FindQuietLocked(d.hwnd);
    if (!w) {
        TakeEventLocked(q, seq, nullptr, true);
        consumed = true;
        return true;
    }
    if (w->tid != q.tid) {
        // The window under the point belongs to another thread: the event moves there.
        ThreadQueue* other = InputQueueLocked(d.hwnd);
        // Only the caller that really erased the event passes it on, so it cannot arrive twice. If
        // the other thread has no live queue, the event is dropped.
        if (TakeEventLocked(q, seq, nullptr, true) && other) {
            other->input.push_back(d.ev);
            WakeLocked(*other, d.ev.kind == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
        }
        consumed = true;
        return true;
    }
    return false;
}

// A disabled window: the press beeps and brings its active popup forward; nothing reaches it.
void PressOnDisabled(ThreadQueue& q, std::uint64_t seq, const MouseDelivery& d, bool remove, bool& consumed) {
    // A mere peek has no side effects, and the event stays queued.
    if (!remove) {
        return;
    }
    Lock lock = LockState();
    if (!TakeEventLocked(q, seq, nullptr, true)) {
        consumed = true;
        return;
    }
    // MouseLeaveCheck takes the lock itself, and messages must not be sent while it is held.
    lock.unlock();
    // The pointer is over a disabled window now: whatever window it was over has lost it.
    MouseLeaveCheck(q, d.hwnd, false);
    SendMessageW(d.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(d.hwnd), MAKELPARAM(HTERROR, d.ev.kind));
    if (IsButtonDown(d.ev.kind)) {
        HWND top = GetAncestor(d.hwnd, GA_ROOT);
        HWND popup = GetLastActivePopup(top);
        // A modal dialog is such a popup: pressing its disabled owner brings the dialog forward.
        // When the answer is top itself there is nothing to bring forward.
        if (popup && popup != top) {
            SetForegroundWindow(popup);
        }
    }
    consumed = true;
}

// The message as the window gets it: client or non-client, a double click where it is one, and its
// parameters. False when the window went.
bool BuildMouseMessage(ThreadQueue& q, MouseDelivery& d, MSG& msg) {
    const QueuedInput& ev = d.ev;
    // Captured and wheel events count as client messages wherever the pointer is.
    d.client = d.hit == HTCLIENT || d.capture || d.wheel;
    msg.hwnd = d.hwnd;
    msg.time = ev.time;
    msg.pt = ev.pt;
    UINT kind = ev.kind;
    POINT clientPt = ev.pt;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(d.hwnd);
        if (!w) {
            return false;
        }
        POINT o = ClientOriginScreenLocked(*w);
        clientPt.x -= o.x;
        clientPt.y -= o.y;
        d.clsStyle = w->cls->style;
    }
    d.message = d.client ? kind : NonClientMessage(kind);
    // Double clicks on the frame are always recognised, while those in the client area need the
    // class style CS_DBLCLKS.
    if (IsButtonDown(kind) && (!d.client || (d.clsStyle & CS_DBLCLKS))) {
        Lock lock = LockState();
        const Click& last = q.lastClick;
        // The metric is the full width of the allowed box, so half of it applies to each side:
        // with 4, the second press may be up to 2 pixels away in either direction.
        int halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
        int halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
        // The pair must match in window, message, time and place. Comparing d.message keeps a left
        // press from pairing with a right one, or a client press from pairing with one on the
        // frame.
        if (last.hwnd == d.hwnd && last.message == d.message && ev.time - last.time <= G().doubleClickTime &&
            std::abs(ev.pt.x - last.pt.x) <= halfX && std::abs(ev.pt.y - last.pt.y) <= halfY) {
            d.dblclk = true;
        }
    }
    // A double click lies 2 above its press: WM_LBUTTONDOWN 0x0201 becomes 0x0203, and 0x00A1
    // becomes 0x00A3.
    d.finalMessage = d.dblclk ? d.message + 2 : d.message;
    if (d.wheel) {
        // The turn is signed and sits in the high word, so -120 is stored as 0xFF88. The position
        // stays in screen coordinates, unlike other client messages.
        msg.wParam = MAKEWPARAM(ev.keys, static_cast<WORD>(static_cast<short>(ev.wheel)));
        msg.lParam = MAKELPARAM(ev.pt.x, ev.pt.y);
    } else if (d.client) {
        WORD extra = (kind >= WM_XBUTTONDOWN && kind <= WM_XBUTTONDBLCLK) ? ev.xbutton : 0;
        msg.wParam = MAKEWPARAM(ev.keys, extra);
        msg.lParam = MAKELPARAM(clientPt.x, clientPt.y);
    } else {
        WORD extra = (kind >= WM_XBUTTONDOWN && kind <= WM_XBUTTONDBLCLK) ? ev.xbutton : 0;
        // On the frame the low word carries the hit-test code in place of the key flags, and the
        // position is in screen coordinates.
        msg.wParam = MAKEWPARAM(static_cast<WORD>(d.hit), extra);
        msg.lParam = MAKELPARAM(ev.pt.x, ev.pt.y);
    }
    msg.message = d.finalMessage;
    return true;
}

// Takes the event out of the input: a press is kept for the next double click, and a button's key state
// follows it. False when the event was gone.
bool RemoveMouseEvent(ThreadQueue& q, std::uint64_t seq, const MouseDelivery& d) {
    const QueuedInput& ev = d.ev;
    const UINT kind = ev.kind;
    Lock lock = LockState();
    if (!TakeEventLocked(q, seq, nullptr, true)) {
        return false;
    }
    if (IsButtonDown(kind)) {
        // Forgetting the press after a double click makes a third quick press start a new pair
        // instead of a second double click.
        if (d.dblclk) {
            q.lastClick = Click{};
        } else if (!d.client || (d.clsStyle & CS_DBLCLKS)) {
            q.lastClick = Click{d.hwnd, d.message, ev.time, ev.pt};
        } else {
            q.lastClick = Click{};
        }
        // The thread's key table changes when the event is taken, not when it is injected, so
        // GetKeyState agrees with the messages the thread has read so far.
        SetKey(q.keyState, ButtonVk(kind, ev.xbutton), true, true);
    } else if (IsButtonUp(kind)) {
        SetKey(q.keyState, ButtonVk(kind, ev.xbutton), false, false);
    }
    q.extraInfo = ev.extraInfo;
    return true;
}

// Whether a mouse hook swallowed the message (a swallowed press is told to the CBT hooks).
bool SwallowedByMouseHooks(const MouseDelivery& d) {
    if (!HasHooks(WH_MOUSE)) {
        return false;
    }
    MOUSEHOOKSTRUCT mhs{d.ev.pt, d.hwnd, static_cast<UINT>(d.hit), d.ev.extraInfo};
    // A nonzero answer swallows the message. The event has already left the queue by then and is
    // not delivered later.
    if (!CallHooks(WH_MOUSE, HC_ACTION, d.finalMessage, reinterpret_cast<LPARAM>(&mhs))) {
        return false;
    }
    if (IsButtonDown(d.ev.kind) && HasHooks(WH_CBT)) {
        CallHooks(WH_CBT, HCBT_CLICKSKIPPED, d.finalMessage, reinterpret_cast<LPARAM>(&mhs));
    }
    return true;
}

// A press tells the parents (WM_PARENTNOTIFY) and activates its top-level window as the window's
// WM_MOUSEACTIVATE answers; whether that answer eats the press.
bool ActivateOnPress(const MouseDelivery& d) {
    const UINT kind = d.ev.kind;
    bool eat = false;
    // The second press of a double click sends no WM_PARENTNOTIFY.
    if (d.client && !d.dblclk) {
        SendParentNotifyForClick(d.hwnd, kind, d.ev.pt, d.ev.xbutton);
    }
    // A parent's handler may have destroyed the window.
    if (IsWindow(d.hwnd)) {
        HWND top = GetAncestor(d.hwnd, GA_ROOT);
        // A child window is asked even if its top-level window is already active; only a press on
        // the active window itself skips the question.
        if (d.hwnd != GetActiveWindow()) {
            LRESULT r = SendMessageW(d.hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                     MAKELPARAM(d.hit, kind));
            eat = r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT;
            // The two no-activate answers leave the activation alone. Whether the press is eaten
            // is a separate matter: MA_ACTIVATEANDEAT activates and still eats it.
            if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT && top && top != GetActiveWindow() &&
                IsWindow(top)) {
                SetActiveInternal(top, true);
            }
        }
    }
    return eat;
}

} // namespace

// Turns one queued mouse event into a message. True means *out holds a message. False with
// consumed set means the event is used up and the caller can go on to the next; false without it
// means the event was not found or does not match the filter, in which case it stays queued.
bool ProcessMouseInput(ThreadQueue& q, std::uint64_t seq, HWND filter, UINT minMsg, UINT maxMsg, bool remove,
                       MSG* out, bool& consumed) {
    MouseDelivery d;
    if (!FindMouseTarget(q, seq, d)) {
        return false;
    }
    if (!d.hwnd) {
        return DropMouseEvent(q, seq, consumed);
    }
    if (LeftForAnotherThread(q, seq, d, consumed)) {
        return false;
    }
    if (d.hit == HTERROR) {
        PressOnDisabled(q, seq, d, remove, consumed);
        return false;
    }
    MSG msg{};
    if (!BuildMouseMessage(q, d, msg)) {
        return DropMouseEvent(q, seq, consumed);
    }
    {
        Lock lock = LockState();
        // The filter is checked against the final message, so a caller that asks only for
        // WM_LBUTTONDBLCLK gets a press that became one.
        if (!MessageMatches(filter, minMsg, maxMsg, d.hwnd, d.finalMessage)) {
            return false;
        }
    }
    // A peek ends before key states, hooks, activation and the cursor message, which therefore
    // happen once, when the event is really taken.
    if (!remove) {
        *out = msg;
        return true;
    }
    // The order matters: the event is removed first, and only the caller that got it runs the
    // hooks.
    if (!RemoveMouseEvent(q, seq, d) || SwallowedByMouseHooks(d)) {
        consumed = true;
        return false;
    }
    if (!d.wheel) {
        MouseLeaveCheck(q, d.hwnd, d.client);
    }
    bool eat = false;
    // While a window holds the capture, a press neither activates a window nor notifies parents.
    if (IsButtonDown(d.ev.kind) && !d.capture && !d.wheel) {
        eat = ActivateOnPress(d);
    }
    if (!d.capture && !d.wheel && IsWindow(d.hwnd)) {
        SendMessageW(d.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(d.hwnd), MAKELPARAM(d.hit, d.ev.kind));
    }
    // The handlers called above may have destroyed the window, and then there is nobody left to
    // receive the message.
    if (eat || !IsWindow(d.hwnd)) {
        consumed = true;
        return false;
    }
    *out = msg;
    return true;
}

// Does for keys what ProcessMouseInput does for the mouse, with the same meaning of the result and
// of consumed. The target is the focus window, or the active window when there is no focus.
bool ProcessKeyInput(ThreadQueue& q, std::uint64_t seq, HWND filter, UINT minMsg, UINT maxMsg, bool remove,
                     MSG* out, bool& consumed) {
    QueuedInput ev;
    MSG msg{};
    {
        Lock lock = LockState();
        if (!TakeEventLocked(q, seq, &ev, false)) {
            return false;
        }
        // The marker for a key taken elsewhere makes no message and is used up even on a peek,
        // whatever the filter. It only makes sure that the coming release of Alt does not open a
        // menu.
        if (ev.kind == WM_KEYDOWN && ev.keys == kKeyTakenElsewhere) {
            TakeEventLocked(q, seq, nullptr, true);
            BreakAltAlone();
            consumed = true;
            return false;
        }
        HWND hwnd = q.focus;
        bool sys = ev.sys;
        if (!hwnd) {
            hwnd = q.active;
            // Without a focus window, key messages go to the active window in their WM_SYS form.
            sys = true;
        }
        // A disabled window (the owner of a modal dialog) takes no keys, whatever the activation says.
        const Window* top = hwnd ? FindQuietLocked(TopLevelOfLocked(hwnd)) : nullptr;
        if (!hwnd || (top && (top->style & WS_DISABLED))) {
            TakeEventLocked(q, seq, nullptr, true);
            consumed = true;
            return false;
        }
        msg.hwnd = hwnd;
        msg.time = ev.time;
        msg.pt = G().cursorPos;
        if (ev.kind == WM_CHAR) {
            // Injected text follows the same rule: WM_CHAR for a focus window, WM_SYSCHAR for the
            // active window without one.
            msg.message = q.focus ? WM_CHAR : WM_SYSCHAR;
            msg.wParam = ev.keys;
            msg.lParam = 1;
        } else {
            bool down = ev.kind == WM_KEYDOWN;
            msg.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            // The low byte holds the generic key and the byte above it the left or right one. Left
            // Shift is queued as 0xA010, so wParam is 0x10 (VK_SHIFT) and the specific key is 0xA0
            // (VK_LSHIFT).
            msg.wParam = ev.keys & 0xFF;
            msg.lParam = ev.lParam;
        }
        if (!MessageMatches(filter, minMsg, maxMsg, hwnd, msg.message)) {
            return false;
        }
        if (!remove) {
            *out = msg;
            return true;
        }
        TakeEventLocked(q, seq, nullptr, true);
        // Pressing another key while Alt is held means Alt was not pressed alone, so its release
        // opens no menu.
        if (ev.kind == WM_KEYDOWN && (ev.keys & 0xFF) != VK_MENU) {
            BreakAltAlone();
        }
        if (ev.kind != WM_CHAR) {
            UINT specific = static_cast<UINT>(ev.keys >> 8);
            ApplyKey(q.keyState, static_cast<UINT>(ev.keys & 0xFF), specific ? specific : (ev.keys & 0xFF),
                     ev.kind == WM_KEYDOWN);
            // TranslateMessage compares its message with this one to find the text that came with
            // the key.
            q.lastKey = msg;
            q.lastKeyMode = ev.textMode;
            q.lastKeyText = ev.text;
            q.lastKeyDead = ev.dead;
        }
        q.extraInfo = ev.extraInfo;
    }
    // Hooks run after the lock is released and see the key state already updated. A swallowed key
    // keeps its effect on the key table.
    if (ev.kind != WM_CHAR && HasHooks(WH_KEYBOARD)) {
        if (CallHooks(WH_KEYBOARD, HC_ACTION, msg.wParam, msg.lParam)) {
            if (HasHooks(WH_CBT)) {
                CallHooks(WH_CBT, HCBT_KEYSKIPPED, msg.wParam, msg.lParam);
            }
            consumed = true;
            return false;
        }
    }
    *out = msg;
    return true;
}

namespace {

// Queues a mouse event for the thread whose window takes it, on the path real mouse input takes; a move
// right behind another move in the queue only updates it.
void QueueMouseEventLocked(UINT message, POINT screen, int wheelDelta, WORD xButton) {
    Globals& g = G();
    ThreadQueue* q = nullptr;
    // Off the program's windows with a button held, the events go to the thread that took the press, which
    // sees them when it reads them: a drag loop that takes its capture as it starts from the press still
    // hears of a release that came before, and does not wait for one that has gone.
    ThreadQueue* pressed = nullptr;
    if (message == WM_MOUSEWHEEL || message == WM_MOUSEHWHEEL) {
        // The wheel follows the keyboard, not the pointer.
        q = KeyboardQueueLocked();
    } else if (Window* c = FindQuietLocked(g.capture)) {
        q = InputQueueLocked(c->hwnd);
    } else {
        const HWND top = StructuralTopLevelLocked(screen);
        q = InputQueueLocked(top);
        // The shared key table was updated before this call, so a press already counts as held and
        // the last release no longer does.
        const bool held = (MouseKeysLocked(g.asyncKeys) &
                           (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_XBUTTON1 | MK_XBUTTON2)) != 0;
        if (IsButtonDown(message)) {
            g.pressedTop = top;
        } else if (held || IsButtonUp(message)) {
            // A release still looks up the pressed window here, before pressedTop is cleared
            // below, so the thread that took the press also gets its release.
            pressed = InputQueueLocked(g.pressedTop);
        }
        if (!held) {
            g.pressedTop = nullptr;
        }
    }
    if (!q) {
        // Over no window of this process: whatever window the mouse was tracked in, it left.
        if (message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL) {
            for (auto& [tid, other] : g.threads) {
                if (other->mouseOver) {
                    PostMouseLeaveLocked(*other);
                }
            }
        }
        // The tracked windows were told that the pointer left; with a button held or just
        // released, the event itself still goes to the thread of the press.
        q = pressed;
        if (!q) {
            return;
        }
    }
    QueuedInput in;
    in.seq = ++g.inputSeq;
    in.kind = message;
    in.pt = screen;
    in.time = static_cast<DWORD>(Now());
    in.keys = MouseKeysLocked(g.asyncKeys);
    in.wheel = wheelDelta;
    in.xbutton = xButton;
    // Only the last entry can be merged, and only with the same buttons and keys, so a move never
    // passes a press or a release. Moves to x 10, 11 and 12 in a row leave one event at 12, under
    // the first one's sequence number.
    if (message == WM_MOUSEMOVE && !q->input.empty() && q->input.back().kind == WM_MOUSEMOVE &&
        q->input.back().keys == in.keys) {
        // Moves not yet taken merge into the latest.
        q->input.back().pt = screen;
        q->input.back().time = in.time;
    } else {
        q->input.push_back(in);
    }
    WakeLocked(*q, message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON);
}

} // namespace

// Walks down from the desktop and at each level takes the first visible child that contains the
// point, without sending any message. The result is the deepest window reached, or null if the
// point is over the bare desktop.
HWND StructuralWindowAtLocked(POINT screen) {
    HWND found = nullptr;
    Window* parent = FindQuietLocked(G().desktop);
    while (parent) {
        Window* next = nullptr;
        for (HWND child : parent->children) {
            Window* c = FindQuietLocked(child);
            if (!c || !(c->style & WS_VISIBLE) || c->isMessageOnly) {
                continue;
            }
            RECT rc = WindowRectScreenLocked(*c);
            if (PtInRect(&rc, screen)) {
                next = c;
                break;
            }
        }
        if (!next) {
            break;
        }
        found = next->hwnd;
        // A disabled window takes the pointer for all its children.
        parent = (next->style & WS_DISABLED) ? nullptr : next;
    }
    return found;
}

// To be called when windows may have moved, appeared or gone under a resting pointer. If another
// window is under it now, a move is queued at the same position, so that the window learns of the
// pointer and the old one gets its leave message.
void PointerSceneChangedLocked() {
    Globals& g = G();
    // Before the first injected mouse event the stored position does not come from a real pointer.
    if (!g.pointerSeen) {
        return;
    }
    HWND over = StructuralWindowAtLocked(g.cursorPos);
    if (over == g.pointerOver) {
        return;
    }
    if (g.capture) {
        // The capturing window takes every move now: the window under the pointer hears of it at the release.
        g.pointerStale = true;
        return;
    }
    // Recorded before queueing, so a second call without a further change queues nothing.
    g.pointerOver = over;
    QueueMouseEventLocked(WM_MOUSEMOVE, g.cursorPos, 0, 0);
}

void PointerCaptureEndedLocked() {
    Globals& g = G();
    // If the capture went straight to another window the mark stays set, and the move is made up
    // for when the capture is finally freed.
    if (!g.pointerStale || g.capture) {
        return;
    }
    g.pointerStale = false;
    g.pointerOver = StructuralWindowAtLocked(g.cursorPos);
    QueueMouseEventLocked(WM_MOUSEMOVE, g.cursorPos, 0, 0);
}

} // namespace display_detail

using namespace display_detail;

BOOL DisplayInjectMouse(UINT message, POINT screen, int wheelDelta, WORD xButton) {
    // Double clicks are refused because they are worked out on delivery from two plain presses.
    bool valid = message == WM_MOUSEMOVE ||
                 (message >= WM_LBUTTONDOWN && message <= WM_MOUSEHWHEEL && message != WM_LBUTTONDBLCLK &&
                  message != WM_RBUTTONDBLCLK && message != WM_MBUTTONDBLCLK && message != WM_XBUTTONDBLCLK);
    if (!valid) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    Globals& g = G();
    if (g.clipCursorOn) {
        // The right and bottom edges of the clip rectangle are outside it: a clip from 0 to 800
        // limits x to 799.
        screen.x = std::clamp<LONG>(screen.x, g.clipCursor.left, g.clipCursor.right - 1);
        screen.y = std::clamp<LONG>(screen.y, g.clipCursor.top, g.clipCursor.bottom - 1);
    }
    g.cursorPos = screen;
    g.pointerSeen = true;
    // The table has to change before the event is queued: the event's flags then include a button
    // just pressed and leave out one just released.
    if (IsButtonDown(message)) {
        SetKey(g.asyncKeys, ButtonVk(message, xButton), true, true);
    } else if (IsButtonUp(message)) {
        SetKey(g.asyncKeys, ButtonVk(message, xButton), false, false);
    }
    if (message != WM_MOUSEWHEEL && message != WM_MOUSEHWHEEL && !g.capture) {
        // Keeping this up to date stops PointerSceneChangedLocked from queueing a needless move
        // later.
        g.pointerOver = StructuralWindowAtLocked(screen);
    }
    QueueMouseEventLocked(message, screen, wheelDelta, xButton);
    return TRUE;
}

// Queues a key press or release for the foreground thread. It works out both the generic key,
// which the message shows, and the left or right key, which the key table also needs. Text passed
// along is kept with the event for TranslateMessage.
BOOL DisplayInjectKey(UINT virtualKey, UINT scanCode, BOOL down, BOOL extended, DisplayKeyText textMode,
                      const std::u16string& text, BOOL dead) {
    if (virtualKey == 0 || virtualKey > 0xFE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    UINT specific = virtualKey;
    UINT generic = virtualKey;
    switch (virtualKey) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        generic = VK_SHIFT;
        break;
    case VK_LCONTROL:
    case VK_RCONTROL:
        generic = VK_CONTROL;
        extended = extended || virtualKey == VK_RCONTROL;
        break;
    case VK_LMENU:
    case VK_RMENU:
        generic = VK_MENU;
        extended = extended || virtualKey == VK_RMENU;
        break;
    case VK_SHIFT:
        // A plain VK_SHIFT counts as the left key, whereas for Ctrl and Alt the extended flag
        // selects the right one.
        specific = VK_LSHIFT;
        break;
    case VK_CONTROL:
        specific = extended ? VK_RCONTROL : VK_LCONTROL;
        break;
    case VK_MENU:
        specific = extended ? VK_RMENU : VK_LMENU;
        break;
    default:
        break;
    }
    if (!scanCode) {
        scanCode = MapVirtualKeyW(specific, MAPVK_VK_TO_VSC);
    }
    Lock lock = LockState();
    Globals& g = G();
    // Read before ApplyKey changes the table, as it tells a repeated press from a first one.
    bool wasDown = (g.asyncKeys[specific] & 0x80) != 0;
    ApplyKey(g.asyncKeys, generic, specific, down != FALSE);
    bool alt = (g.asyncKeys[VK_MENU] & 0x80) != 0;
    bool ctrl = (g.asyncKeys[VK_CONTROL] & 0x80) != 0;
    // Alt without Ctrl makes a system key, and so does F10. The last case is for the release of
    // Alt itself, when the table already shows Alt as up.
    bool sys = (alt && !ctrl) || generic == VK_F10 || (generic == VK_MENU && !ctrl);
    // The usual key lParam: repeat count 1, the scan code from bit 16, then the flag bits. For A
    // (scan 0x1E) the first press gives 0x001E0001, a repeat 0x401E0001 and the release
    // 0xC01E0001.
    LPARAM lParam = 1 | (static_cast<LPARAM>(scanCode & 0xFF) << 16);
    if (extended) {
        lParam |= LPARAM{1} << 24;
    }
    if (alt) {
        lParam |= LPARAM{1} << 29;
    }
    if (!down || wasDown) {
        lParam |= LPARAM{1} << 30;
    }
    if (!down) {
        lParam |= static_cast<LPARAM>(0x80000000u);
    }
    ThreadQueue* q = KeyboardQueueLocked();
    QueuedInput in;
    in.seq = ++g.inputSeq;
    in.kind = down ? WM_KEYDOWN : WM_KEYUP;
    in.pt = g.cursorPos;
    in.time = static_cast<DWORD>(Now());
    in.keys = generic | (specific << 8);
    // Going through 32 unsigned bits keeps the upper half zero where LPARAM has 64 bits.
    in.lParam = static_cast<LPARAM>(static_cast<std::uint32_t>(lParam));
    in.sys = sys;
    in.textMode =
        textMode == DisplayKeyText::Given
            ? KeyTextMode::Given
            : (textMode == DisplayKeyText::ControlOnly ? KeyTextMode::ControlOnly : KeyTextMode::Derive);
    in.text = text;
    in.dead = dead != FALSE;
    q->input.push_back(in);
    WakeLocked(*q, QS_KEY);
    return TRUE;
}

// The marker travels through the same queue as real keys, so it takes effect in the right order
// between the press and the release of Alt.
BOOL DisplayInjectKeyTakenElsewhere() {
    Lock lock = LockState();
    Globals& g = G();
    ThreadQueue* q = KeyboardQueueLocked();
    QueuedInput in;
    in.seq = ++g.inputSeq;
    in.kind = WM_KEYDOWN;
    in.keys = kKeyTakenElsewhere;
    in.pt = g.cursorPos;
    in.time = static_cast<DWORD>(Now());
    q->input.push_back(in);
    WakeLocked(*q, QS_KEY);
    return TRUE;
}

BOOL DisplayInjectText(const std::u16string& text) {
    Lock lock = LockState();
    Globals& g = G();
    ThreadQueue* q = KeyboardQueueLocked();
    // Each UTF-16 unit becomes an event of its own, so a character outside the basic plane arrives
    // as two messages, high surrogate first.
    for (char16_t unit : text) {
        QueuedInput in;
        in.seq = ++g.inputSeq;
        in.kind = WM_CHAR;
        in.pt = g.cursorPos;
        in.time = static_cast<DWORD>(Now());
        in.keys = unit;
        q->input.push_back(in);
    }
    if (!text.empty()) {
        WakeLocked(*q, QS_KEY);
    }
    return TRUE;
}

// ---- Key states

SHORT GetKeyState(int virtKey) {
    Lock lock = LockState();
    BYTE s = CurrentQueueLocked().keyState[virtKey & 0xFF];
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// Reads the shared table, which changes at injection, so it can be ahead of GetKeyState. Only the
// down bit is reported.
SHORT GetAsyncKeyState(int virtKey) {
    Lock lock = LockState();
    BYTE s = G().asyncKeys[virtKey & 0xFF];
    return static_cast<SHORT>((s & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(LPBYTE keyState) {
    if (!keyState) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    std::copy_n(CurrentQueueLocked().keyState, 256, keyState);
    return TRUE;
}

// Replaces only the calling thread's table; GetAsyncKeyState is not affected. The caller must
// supply 256 bytes.
BOOL SetKeyboardState(const BYTE* keyState) {
    if (!keyState) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    std::copy_n(keyState, 256, CurrentQueueLocked().keyState);
    return TRUE;
}

UINT GetDoubleClickTime() {
    Lock lock = LockState();
    return G().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT milliseconds) {
    Lock lock = LockState();
    // Zero restores the default of 500 milliseconds.
    G().doubleClickTime = milliseconds ? milliseconds : 500;
    return TRUE;
}

// ---- The US keyboard layout

namespace {

// One key of the layout. The extended flag tells apart keys that share a scan code: 0x47 is Num 7
// without it and Home with it. A zero in normal means the key makes no character.
struct KeyInfo {
    UINT vk;
    UINT scan;
    bool extended;
    char16_t normal;
    char16_t shifted;
    const char* name;
};

// The order matters, because lookups return the first match. VK_LCONTROL stands before VK_CONTROL,
// so scan code 0x1D gives the left key, yet a lookup by either virtual key still succeeds.
const KeyInfo kKeys[] = {
    {VK_ESCAPE, 0x01, false, 0x1B, 0x1B, "Esc"},
    {'1', 0x02, false, u'1', u'!', "1"},
    {'2', 0x03, false, u'2', u'@', "2"},
    {'3', 0x04, false, u'3', u'#', "3"},
    {'4', 0x05, false, u'4', u'$', "4"},
    {'5', 0x06, false, u'5', u'%', "5"},
    {'6', 0x07, false, u'6', u'^', "6"},
    {'7', 0x08, false, u'7', u'&', "7"},
    {'8', 0x09, false, u'8', u'*', "8"},
    {'9', 0x0A, false, u'9', u'(', "9"},
    {'0', 0x0B, false, u'0', u')', "0"},
    {VK_OEM_MINUS, 0x0C, false, u'-', u'_', "-"},
    {VK_OEM_PLUS, 0x0D, false, u'=', u'+', "="},
    {VK_BACK, 0x0E, false, 0x08, 0x08, "Backspace"},
    {VK_TAB, 0x0F, false, 0x09, 0x09, "Tab"},
    {'Q', 0x10, false, u'q', u'Q', "Q"},
    {'W', 0x11, false, u'w', u'W', "W"},
    {'E', 0x12, false, u'e', u'E', "E"},
    {'R', 0x13, false, u'r', u'R', "R"},
    {'T', 0x14, false, u't', u'T', "T"},
    {'Y', 0x15, false, u'y', u'Y', "Y"},
    {'U', 0x16, false, u'u', u'U', "U"},
    {'I', 0x17, false, u'i', u'I', "I"},
    {'O', 0x18, false, u'o', u'O', "O"},
    {'P', 0x19, false, u'p', u'P', "P"},
    {VK_OEM_4, 0x1A, false, u'[', u'{', "["},
    {VK_OEM_6, 0x1B, false, u']', u'}', "]"},
    {VK_RETURN, 0x1C, false, 0x0D, 0x0D, "Enter"},
    {VK_LCONTROL, 0x1D, false, 0, 0, "Ctrl"},
    {VK_CONTROL, 0x1D, false, 0, 0, "Ctrl"},
    {'A', 0x1E, false, u'a', u'A', "A"},
    {'S', 0x1F, false, u's', u'S', "S"},
    {'D', 0x20, false, u'd', u'D', "D"},
    {'F', 0x21, false, u'f', u'F', "F"},
    {'G', 0x22, false, u'g', u'G', "G"},
    {'H', 0x23, false, u'h', u'H', "H"},
    {'J', 0x24, false, u'j', u'J', "J"},
    {'K', 0x25, false, u'k', u'K', "K"},
    {'L', 0x26, false, u'l', u'L', "L"},
    {VK_OEM_1, 0x27, false, u';', u':', ";"},
    {VK_OEM_7, 0x28, false, u'\'', u'"', "'"},
    {VK_OEM_3, 0x29, false, u'`', u'~', "`"},
    {VK_LSHIFT, 0x2A, false, 0, 0, "Shift"},
    {VK_SHIFT, 0x2A, false, 0, 0, "Shift"},
    {VK_OEM_5, 0x2B, false, u'\\', u'|', "\\"},
    {'Z', 0x2C, false, u'z', u'Z', "Z"},
    {'X', 0x2D, false, u'x', u'X', "X"},
    {'C', 0x2E, false, u'c', u'C', "C"},
    {'V', 0x2F, false, u'v', u'V', "V"},
    {'B', 0x30, false, u'b', u'B', "B"},
    {'N', 0x31, false, u'n', u'N', "N"},
    {'M', 0x32, false, u'm', u'M', "M"},
    {VK_OEM_COMMA, 0x33, false, u',', u'<', ","},
    {VK_OEM_PERIOD, 0x34, false, u'.', u'>', "."},
    {VK_OEM_2, 0x35, false, u'/', u'?', "/"},
    {VK_RSHIFT, 0x36, false, 0, 0, "Right Shift"},
    {VK_MULTIPLY, 0x37, false, u'*', u'*', "Num *"},
    {VK_LMENU, 0x38, false, 0, 0, "Alt"},
    {VK_MENU, 0x38, false, 0, 0, "Alt"},
    {VK_SPACE, 0x39, false, u' ', u' ', "Space"},
    {VK_CAPITAL, 0x3A, false, 0, 0, "Caps Lock"},
    {VK_F1, 0x3B, false, 0, 0, "F1"},
    {VK_F2, 0x3C, false, 0, 0, "F2"},
    {VK_F3, 0x3D, false, 0, 0, "F3"},
    {VK_F4, 0x3E, false, 0, 0, "F4"},
    {VK_F5, 0x3F, false, 0, 0, "F5"},
    {VK_F6, 0x40, false, 0, 0, "F6"},
    {VK_F7, 0x41, false, 0, 0, "F7"},
    {VK_F8, 0x42, false, 0, 0, "F8"},
    {VK_F9, 0x43, false, 0, 0, "F9"},
    {VK_F10, 0x44, false, 0, 0, "F10"},
    {VK_NUMLOCK, 0x45, false, 0, 0, "Num Lock"},
    {VK_SCROLL, 0x46, false, 0, 0, "Scroll Lock"},
    {VK_NUMPAD7, 0x47, false, u'7', u'7', "Num 7"},
    {VK_NUMPAD8, 0x48, false, u'8', u'8', "Num 8"},
    {VK_NUMPAD9, 0x49, false, u'9', u'9', "Num 9"},
    {VK_SUBTRACT, 0x4A, false, u'-', u'-', "Num -"},
    {VK_NUMPAD4, 0x4B, false, u'4', u'4', "Num 4"},
    {VK_NUMPAD5, 0x4C, false, u'5', u'5', "Num 5"},
    {VK_NUMPAD6, 0x4D, false, u'6', u'6', "Num 6"},
    {VK_ADD, 0x4E, false, u'+', u'+', "Num +"},
    {VK_NUMPAD1, 0x4F, false, u'1', u'1', "Num 1"},
    {VK_NUMPAD2, 0x50, false, u'2', u'2', "Num 2"},
    {VK_NUMPAD3, 0x51, false, u'3', u'3', "Num 3"},
    {VK_NUMPAD0, 0x52, false, u'0', u'0', "Num 0"},
    {VK_DECIMAL, 0x53, false, u'.', u'.', "Num Del"},
    {VK_OEM_102, 0x56, false, u'\\', u'|', "\\"},
    {VK_F11, 0x57, false, 0, 0, "F11"},
    {VK_F12, 0x58, false, 0, 0, "F12"},
    {VK_RCONTROL, 0x1D, true, 0, 0, "Right Ctrl"},
    {VK_RMENU, 0x38, true, 0, 0, "Right Alt"},
    {VK_DIVIDE, 0x35, true, u'/', u'/', "Num /"},
    {VK_HOME, 0x47, true, 0, 0, "Home"},
    {VK_UP, 0x48, true, 0, 0, "Up"},
    {VK_PRIOR, 0x49, true, 0, 0, "Page Up"},
    {VK_LEFT, 0x4B, true, 0, 0, "Left"},
    {VK_RIGHT, 0x4D, true, 0, 0, "Right"},
    {VK_END, 0x4F, true, 0, 0, "End"},
    {VK_DOWN, 0x50, true, 0, 0, "Down"},
    {VK_NEXT, 0x51, true, 0, 0, "Page Down"},
    {VK_INSERT, 0x52, true, 0, 0, "Insert"},
    {VK_DELETE, 0x53, true, 0, 0, "Delete"},
    {VK_LWIN, 0x5B, true, 0, 0, "Left Logo"},
    {VK_RWIN, 0x5C, true, 0, 0, "Right Logo"},
    {VK_APPS, 0x5D, true, 0, 0, "Application"},
    {VK_SNAPSHOT, 0x37, true, 0, 0, "Prnt Scrn"},
    {VK_PAUSE, 0x45, true, 0, 0, "Pause"},
};

const KeyInfo* ByVk(UINT vk) {
    for (const KeyInfo& k : kKeys) {
        if (k.vk == vk) {
            return &k;
        }
    }
    return nullptr;
}

const KeyInfo* ByScan(UINT scan, bool extended) {
    for (const KeyInfo& k : kKeys) {
        if (k.scan == scan && k.extended == extended) {
            return &k;
        }
    }
    return nullptr;
}

} // namespace

namespace display_detail {

// The characters a key-down makes with a key state: control characters with Ctrl, the shifted or unshifted
// character otherwise.
std::u16string DeriveChars(UINT vk, const BYTE* state, bool controlOnly) {
    // State bit 0x80 means held, but Caps Lock is read from the toggle bit 0x01, as it works
    // without being held.
    bool ctrl = (state[VK_CONTROL] & 0x80) != 0;
    bool alt = (state[VK_MENU] & 0x80) != 0;
    bool shift = (state[VK_SHIFT] & 0x80) != 0;
    bool caps = (state[VK_CAPITAL] & 0x01) != 0;
    // Ctrl and Alt together make no character in this layout.
    if (ctrl && alt) {
        return {};
    }
    if (ctrl) {
        if (vk >= 'A' && vk <= 'Z') {
            // Ctrl with a letter gives 1 to 26: A is 1, C is 3 and Z is 26.
            return std::u16string(1, static_cast<char16_t>(vk - 'A' + 1));
        }
        switch (vk) {
        case VK_OEM_4:
            return u"\x1b";
        case VK_OEM_5:
            return u"\x1c";
        case VK_OEM_6:
            return u"\x1d";
        case '6':
            // These characters need Shift on a US keyboard, so Ctrl+6 alone makes none.
            return shift ? u"\x1e" : u"";
        case VK_OEM_MINUS:
            return shift ? u"\x1f" : u"";
        case VK_BACK:
            return u"\x7f";
        case VK_RETURN:
            return u"\n";
        case VK_SPACE:
            return u" ";
        case VK_ESCAPE:
            return u"\x1b";
        case VK_CANCEL:
            return u"\x03";
        default:
            return {};
        }
    }
    switch (vk) {
    case VK_BACK:
        return u"\b";
    case VK_TAB:
        return u"\t";
    case VK_RETURN:
        return u"\r";
    case VK_ESCAPE:
        return u"\x1b";
    default:
        break;
    }
    // The four control keys above still make their characters in this mode; printable keys make
    // none.
    if (controlOnly) {
        return {};
    }
    const KeyInfo* k = ByVk(vk);
    if (!k || !k->normal) {
        return {};
    }
    char16_t c = shift ? k->shifted : k->normal;
    // Caps Lock affects letters only and cancels out with Shift: both together give a lowercase
    // letter, while 1 stays 1.
    if (vk >= 'A' && vk <= 'Z' && caps) {
        c = shift ? k->normal : k->shifted;
    }
    return std::u16string(1, c);
}

} // namespace display_detail

// Posts the characters of a key press to the same window. A release returns TRUE but makes no
// characters, and other messages return FALSE.
BOOL TranslateMessage(const MSG* msg) {
    if (!msg) {
        return FALSE;
    }
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) {
        return TRUE;
    }
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) {
        return FALSE;
    }
    std::u16string chars;
    bool dead = false;
    {
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        // The text stored with a key is used only if this is the very message the thread took
        // last. Any other key message gets its characters from the layout and the present key
        // state.
        bool fromQueue = q.lastKey.hwnd == msg->hwnd && q.lastKey.message == msg->message &&
                         q.lastKey.wParam == msg->wParam && q.lastKey.lParam == msg->lParam;
        KeyTextMode mode = fromQueue ? q.lastKeyMode : KeyTextMode::Derive;
        dead = fromQueue && q.lastKeyDead;
        if (mode == KeyTextMode::Given) {
            chars = q.lastKeyText;
        } else {
            chars = DeriveChars(static_cast<UINT>(msg->wParam), q.keyState, mode == KeyTextMode::ControlOnly);
        }
    }
    bool sys = msg->message == WM_SYSKEYDOWN;
    UINT charMsg = dead ? (sys ? WM_SYSDEADCHAR : WM_DEADCHAR) : (sys ? WM_SYSCHAR : WM_CHAR);
    for (char16_t c : chars) {
        // Posted after the lock is released; every character carries the lParam of its key press.
        PostMessageW(msg->hwnd, charMsg, c, msg->lParam);
    }
    return TRUE;
}

UINT MapVirtualKeyW(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC: {
        const KeyInfo* k = ByVk(code);
        // The scan code comes without an extended prefix, so right Ctrl and left Ctrl both give
        // 0x1D.
        return k ? k->scan : 0;
    }
    case MAPVK_VSC_TO_VK:
    case MAPVK_VSC_TO_VK_EX: {
        // A high byte of 0xE0 marks an extended key: 0xE01D finds right Ctrl, 0x1D left Ctrl.
        bool extended = (code & 0xFF00) == 0xE000;
        const KeyInfo* k = ByScan(code & 0xFF, extended);
        if (!k) {
            return 0;
        }
        // The plain mapping does not tell left from right, so both Ctrl keys become VK_CONTROL;
        // only the _EX form returns the side.
        if (mapType == MAPVK_VSC_TO_VK) {
            if (k->vk == VK_LSHIFT || k->vk == VK_RSHIFT) {
                return VK_SHIFT;
            }
            if (k->vk == VK_LCONTROL || k->vk == VK_RCONTROL) {
                return VK_CONTROL;
            }
            if (k->vk == VK_LMENU || k->vk == VK_RMENU) {
                return VK_MENU;
            }
        }
        return k->vk;
    }
    case MAPVK_VK_TO_CHAR: {
        const KeyInfo* k = ByVk(code);
        if (!k || !k->normal) {
            return 0;
        }
        // Letters are returned in upper case, although the table's unshifted character is lower
        // case.
        if (code >= 'A' && code <= 'Z') {
            return code;
        }
        return k->normal;
    }
    default:
        return 0;
    }
}

// Finds the key that types a character, with the needed modifier in the high byte: 1 for Shift, 2
// for Ctrl. So 'a' gives 0x0041 and 'A' gives 0x0141.
SHORT VkKeyScanW(WCHAR ch) {
    for (const KeyInfo& k : kKeys) {
        // The numeric pad is passed over so that digits and operators resolve to the main keys;
        // '*' thus becomes Shift+8.
        if (k.vk == VK_LSHIFT || k.vk == VK_RSHIFT || (k.vk >= VK_NUMPAD0 && k.vk <= VK_DIVIDE) ||
            k.vk == VK_OEM_102) {
            continue;
        }
        if (k.normal == ch) {
            return static_cast<SHORT>(k.vk);
        }
        if (k.shifted == ch) {
            return static_cast<SHORT>(k.vk | 0x100);
        }
    }
    // Reached only by control characters without a key of their own. 3 gives Ctrl+C (0x0243),
    // while 8, 9 and 13 were already found as Backspace, Tab and Enter.
    if (ch >= 1 && ch <= 26) {
        return static_cast<SHORT>(('A' + ch - 1) | 0x200);
    }
    return -1;
}

int GetKeyNameTextW(LONG lParam, LPWSTR buffer, int size) {
    UINT scan = (static_cast<UINT>(lParam) >> 16) & 0xFF;
    bool extended = (lParam & (1 << 24)) != 0;
    const KeyInfo* k = ByScan(scan, extended);
    // If the exact key is not in the table, its twin with the other extended flag lends its name.
    if (!k) {
        k = ByScan(scan, !extended);
    }
    if (!k) {
        if (buffer && size > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    std::string name = k->name;
    if (lParam & (1 << 25)) {
        // "Don't care" about left and right.
        if (name.rfind("Right ", 0) == 0) {
            // Removes the six characters of the prefix, so "Right Ctrl" becomes "Ctrl". The arrow
            // key's name "Right" has no space after it and stays whole.
            name = name.substr(6);
        }
    }
    return CopyText(std::u16string(name.begin(), name.end()), buffer, size);
}
