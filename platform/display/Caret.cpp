// The caret: one per thread, drawn by inverting its rectangle, blinking on a system timer.
#include "platform/display/DisplayInternal.h"

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Threads.h"

namespace display_detail {
namespace {

// Keeps one caret per thread queue and shows it by inverting pixels, so that drawing the same
// picture twice brings back what was under it. Drawing goes through DrawState, which compares the
// wanted state with the `on` flag and inverts when the two differ. CreateCaret starts at a hide
// count of 1, ShowCaret and HideCaret count down and up, and the system timer with this id toggles
// the picture while the count is 0. The state lock is released before any drawing.
constexpr UINT_PTR kCaretTimer = 0xFFFF;

void Invert(const Caret& c) {
    if (!c.hwnd || !IsWindow(c.hwnd)) {
        return;
    }
    HDC dc = GetDC(c.hwnd);
    if (!dc) {
        return;
    }
    // Handle value 1 is the Win32 request for a grey caret and names no real bitmap, so it takes
    // the plain inversion below. A real bitmap is XORed in, and a second identical blit undoes it.
    if (c.bitmap && c.bitmap != reinterpret_cast<HBITMAP>(1)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, c.bitmap);
        BitBlt(dc, c.pos.x, c.pos.y, c.width, c.height, mem, 0, 0, SRCINVERT);
        SelectObject(mem, old);
        DeleteDC(mem);
    } else {
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    }
    ReleaseDC(c.hwnd, dc);
}

// Toggles the drawn state when it differs from `on`.
void DrawState(bool on) {
    Caret copy;
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        if (!c.hwnd || c.on == on) {
            return;
        }
        c.on = on;
        // The copy keeps position and size as they were when the flag flipped, so Invert can run
        // without the lock.
        copy = c;
    }
    Invert(copy);
}

} // namespace

void HandleSystemTimer(HWND hwnd, UINT_PTR id) {
    if (id != kCaretTimer) {
        return;
    }
    bool on = false;
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        // A tick for a caret that has gone to another window, or that was hidden meanwhile, is
        // dropped.
        if (c.hwnd != hwnd || c.hideCount > 0) {
            return;
        }
        on = !c.on;
    }
    DrawState(on);
}

// Takes the picture off without touching the hide count, from which ShowCaretAfterPaint later sees
// whether it should come back.
void HideCaretForPaint(HWND hwnd) {
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        if (c.hwnd != hwnd || !c.on) {
            return;
        }
    }
    DrawState(false);
}

void ShowCaretAfterPaint(HWND hwnd) {
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        if (c.hwnd != hwnd || c.hideCount > 0 || c.on) {
            return;
        }
    }
    DrawState(true);
}

// The caller already holds the state lock. The search covers the queues of all threads, and the
// record is reset without drawing.
void DestroyCaretOfWindowLocked(HWND hwnd) {
    for (auto& [tid, q] : G().threads) {
        if (q->caret.hwnd == hwnd) {
            q->caret = Caret{};
        }
    }
}

} // namespace display_detail

using namespace display_detail;

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
    {
        Lock lock = LockState();
        if (!FindOwnLocked(hwnd)) {
            return FALSE;
        }
    }
    // The thread's former caret must leave the screen before its record is overwritten. The scope
    // above has released the lock, which DestroyCaret takes for itself.
    DestroyCaret();
    if (bitmap && bitmap != reinterpret_cast<HBITMAP>(1)) {
        BITMAP bm{};
        if (GetObjectW(bitmap, sizeof bm, &bm)) {
            width = bm.bmWidth;
            height = bm.bmHeight;
        }
    }
    Lock lock = LockState();
    Caret& c = CurrentQueueLocked().caret;
    c = Caret{};
    c.hwnd = hwnd;
    c.bitmap = bitmap;
    // A size of zero or less becomes one border's thickness: width 0 and height 16 give a thin bar
    // 16 high.
    c.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
    c.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
    c.hideCount = 1;
    return TRUE;
}

BOOL DestroyCaret() {
    HWND hwnd = nullptr;
    {
        Lock lock = LockState();
        hwnd = CurrentQueueLocked().caret.hwnd;
        if (!hwnd) {
            return FALSE;
        }
    }
    // Erased while the record still holds the place and size; after the reset nothing could undo
    // the inversion.
    DrawState(false);
    KillSystemTimer(hwnd, 0xFFFF);
    Lock lock = LockState();
    CurrentQueueLocked().caret = Caret{};
    return TRUE;
}

// Hides nest: after CreateCaret and two HideCaret calls the count is 3, and the third ShowCaret
// draws. A null `hwnd` accepts whichever window owns the caret, and a call at count 0 fails, so
// the count cannot wrap.
BOOL ShowCaret(HWND hwnd) {
    HWND owner = nullptr;
    bool nowShown = false;
    UINT blink = 0;
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hideCount == 0) {
            return FALSE;
        }
        owner = c.hwnd;
        nowShown = --c.hideCount == 0;
        blink = G().caretBlinkTime;
    }
    if (nowShown) {
        DrawState(true);
        SetSystemTimer(owner, 0xFFFF, blink);
    }
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    HWND owner = nullptr;
    bool wasShown = false;
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        if (!c.hwnd || (hwnd && hwnd != c.hwnd)) {
            return FALSE;
        }
        owner = c.hwnd;
        wasShown = c.hideCount++ == 0;
    }
    if (wasShown) {
        DrawState(false);
        KillSystemTimer(owner, 0xFFFF);
    }
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    bool visible = false;
    HWND owner = nullptr;
    UINT blink = 0;
    {
        Lock lock = LockState();
        Caret& c = CurrentQueueLocked().caret;
        if (!c.hwnd) {
            return FALSE;
        }
        if (c.pos.x == x && c.pos.y == y) {
            return TRUE;
        }
        visible = c.hideCount == 0;
        owner = c.hwnd;
        blink = G().caretBlinkTime;
    }
    // The inversion can be undone just where it was drawn, so the caret is erased before its
    // position changes.
    DrawState(false);
    {
        Lock lock = LockState();
        CurrentQueueLocked().caret.pos = POINT{x, y};
    }
    if (visible) {
        DrawState(true);
        SetSystemTimer(owner, 0xFFFF, blink);
    }
    return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
    if (!point) {
        return FALSE;
    }
    Lock lock = LockState();
    Caret& c = CurrentQueueLocked().caret;
    if (!c.hwnd) {
        return FALSE;
    }
    *point = c.pos;
    return TRUE;
}

UINT GetCaretBlinkTime() {
    Lock lock = LockState();
    return G().caretBlinkTime;
}

BOOL SetCaretBlinkTime(UINT milliseconds) {
    Lock lock = LockState();
    G().caretBlinkTime = milliseconds;
    return TRUE;
}
