// Tooltips ("tooltips_class32"): tools are rectangles of windows (or whole windows) with a text; mouse
// messages relayed to the control show the tip after the initial delay, hide it after the auto-pop delay, and
// switch between tools after the shorter reshow delay. The tip is a top-most pop-up in the info colours.
#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlsCommon.h"

#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Threads.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace controls;

// Setting a timer again under the same id restarts it, so there is at most one waiting show and
// one waiting hide per tip.
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kMargin = 3;
// Window properties that SubclassProc reads from a subclassed window: the tooltip to relay to and
// the window procedure to call next. They stay with the window, so no separate table has to be
// kept.
const char16_t kOwnerProp[] = u"DolivaTipOwner";
const char16_t kProcProp[] = u"DolivaTipProc";

// One area that can show a tip. It is known by the pair of hwnd and id, and with TTF_IDISHWND the
// id is itself the handle of the window that forms the area.
struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    // The text is asked of the tool's window each time it is needed, and the text member is not
    // used.
    bool callback = false;
    std::u16string text;
    LPARAM lParam = 0;
};

// Mouse messages come in through Relay, which picks a pending tool and starts the show timer;
// OnTimer calls Show, and Pop or Cancel ends the tip. pending, shown and suppressed are indexes
// into tools, -1 for none, so OnDelTool has to shift them when the list changes.
struct TipState {
    std::vector<Tool> tools;
    bool active = true;
    int initial = -1; // -1: derived from the double-click time
    int autopop = -1;
    int reshow = -1;
    int pending = -1;
    int shown = -1;
    int suppressed = -1; // the tool whose tip timed out, until the mouse leaves it
    // Set by TTM_TRACKACTIVATE: the application places the tip itself, and Relay then ignores the
    // mouse.
    bool tracking = false;
    POINT trackPos{};
    COLORREF background = CLR_DEFAULT;
    COLORREF textColor = CLR_DEFAULT;
    // Zero or less means no limit of its own, so the text stays on one line unless the screen is
    // too narrow.
    int maxWidth = -1;
    int wrap = 0; // the width the shown text wraps at (0: one line)
    HFONT font = nullptr;
    // A copy of the text on show. Paint draws this copy and does not ask the tool's window again.
    std::u16string text;
};

// Values not set follow the double-click time. With 500 ms the tip shows after 500, stays for 5000
// and follows to the next tool after 100.
int Delay(const TipState& s, int which) {
    int base = static_cast<int>(GetDoubleClickTime());
    switch (which) {
    case TTDT_INITIAL:
        return s.initial >= 0 ? s.initial : base;
    case TTDT_AUTOPOP:
        return s.autopop >= 0 ? s.autopop : base * 10;
    case TTDT_RESHOW:
        return s.reshow >= 0 ? s.reshow : base / 5;
    default:
        return 0;
    }
}

bool SameTool(const Tool& t, HWND hwnd, UINT_PTR id) {
    return t.hwnd == hwnd && t.id == id;
}

int Find(const TipState& s, const TOOLINFOW* ti) {
    if (!ti) {
        return -1;
    }
    for (std::size_t i = 0; i < s.tools.size(); ++i) {
        if (SameTool(s.tools[i], ti->hwnd, ti->uId)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ValidInfo(const TOOLINFOW* ti) {
    // The older, shorter structure is accepted too. It has no lParam, so code that touches that
    // member tests cbSize against the full size first.
    return ti && ti->cbSize >= TTTOOLINFOW_V1_SIZE;
}

void SetText(Tool& tool, const TOOLINFOW* ti) {
    tool.callback = false;
    tool.text.clear();
    tool.hinst = ti->hinst;
    // The callback mark is a special pointer value and must be tested before anything reads
    // through the pointer. Next come resource ids, which are small numbers in place of a pointer,
    // and last a real string. A resource that fails to load leaves the text empty, and Show shows
    // no tip for it.
    if (ti->lpszText == LPSTR_TEXTCALLBACKW) {
        tool.callback = true;
    } else if (ti->lpszText && IS_INTRESOURCE(ti->lpszText)) {
        WCHAR buffer[512] = {};
        UINT id = static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ti->lpszText));
        if (LoadStringW(ti->hinst, id, buffer, 512) > 0) {
            tool.text = buffer;
        }
    } else if (ti->lpszText) {
        tool.text = ti->lpszText;
    }
}

// Copies everything but the text, which is fetched with TTM_GETTEXTW. The caller must have set
// cbSize, as it decides whether lParam is written.
void FillInfo(const Tool& tool, TOOLINFOW* ti) {
    ti->uFlags = tool.flags;
    ti->hwnd = tool.hwnd;
    ti->uId = tool.id;
    ti->rect = tool.rect;
    ti->hinst = tool.hinst;
    if (ti->cbSize >= sizeof(TOOLINFOW)) {
        ti->lParam = tool.lParam;
    }
}

// Sends to the tool's window, or to the parent of the tip when the tool has none. The receiver
// runs before this returns and may add or remove tools or destroy the tip, so callers check their
// indexes again afterwards.
LRESULT Notify(HWND tip, const Tool& tool, NMHDR* hdr, UINT code) {
    hdr->hwndFrom = tip;
    hdr->idFrom = tool.id;
    hdr->code = code;
    HWND target = tool.hwnd ? tool.hwnd : GetParent(tip);
    return target ? SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// The tool's text, asking its window for it when the tool has none of its own.
std::u16string TextOf(HWND tip, TipState& s, int index) {
    Tool& tool = s.tools[index];
    if (!tool.callback) {
        return tool.text;
    }
    // lpszText starts null. A receiver can point it at a string, set it to a resource id with
    // hinst, or just write into szText, which the last branch picks up.
    NMTTDISPINFOW info{};
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    info.hinst = nullptr;
    Notify(tip, tool, &info.hdr, TTN_GETDISPINFOW);
    // Ends the string even if the receiver filled all 80 characters.
    info.szText[79] = 0;
    std::u16string text;
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(info.lpszText)) {
        text = info.lpszText;
    } else if (info.lpszText && IS_INTRESOURCE(info.lpszText)) {
        WCHAR buffer[512] = {};
        if (LoadStringW(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(info.lpszText)), buffer,
                        512) > 0) {
            text = buffer;
        }
    } else {
        text = info.szText;
    }
    // The tool list may have changed inside the notification.
    if (index < static_cast<int>(s.tools.size()) && (info.uFlags & TTF_DI_SETITEM)) {
        // With TTF_DI_SETITEM the answer is stored in the tool, so its window is not asked again.
        s.tools[index].callback = false;
        s.tools[index].text = text;
    }
    return text;
}

// In client coordinates of ToolWindow. For a whole-window tool it is read afresh each time, so it
// follows the window's size.
RECT ToolRect(const Tool& tool) {
    RECT rc{};
    if (tool.flags & TTF_IDISHWND) {
        GetClientRect(reinterpret_cast<HWND>(tool.id), &rc);
        return rc;
    }
    return tool.rect;
}

HWND ToolWindow(const Tool& tool) {
    return (tool.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(tool.id) : tool.hwnd;
}

int HitTest(const TipState& s, HWND hwnd, POINT pt) {
    for (std::size_t i = 0; i < s.tools.size(); ++i) {
        const Tool& tool = s.tools[i];
        // Tracked tools are left out because they are shown through TTM_TRACKACTIVATE, not by the
        // mouse. Where tools overlap, the one added first wins.
        if (ToolWindow(tool) != hwnd || (tool.flags & TTF_TRACK)) {
            continue;
        }
        RECT rc = ToolRect(tool);
        if (PtInRect(&rc, pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// A key pressed on the thread (a menu opened from the keyboard among them) hides the tips waiting or shown
// there: the tools' windows never see those keys. The hook is in place only while a tip is waiting or shown.
thread_local std::vector<HWND> t_busyTips;
thread_local HHOOK t_keyHook = nullptr;

void Cancel(HWND tip, TipState& s);
void WatchKeys(HWND tip, const TipState& s);

LRESULT CALLBACK KeyHook(int code, WPARAM wParam, LPARAM lParam) {
    // Copied first, because WatchKeys may remove the hook and clear t_keyHook before the call at
    // the end.
    HHOOK hook = t_keyHook;
    // Bit 31 of lParam is clear for a key going down and set for one going up, so releasing a key
    // leaves the tips alone.
    if (code == HC_ACTION && !(static_cast<DWORD>(lParam) & 0x80000000u)) {
        // Cancelling changes the list.
        for (HWND tip : std::vector<HWND>(t_busyTips)) {
            // A notification sent for one tip may destroy another from the copied list, so each
            // state is looked up just before use.
            if (auto* s = StateOf<TipState>(tip)) {
                // Marks the tool so that a small mouse move inside it does not bring the tip
                // straight back. It must be read before Cancel resets both indexes.
                s->suppressed = s->shown >= 0 ? s->shown : s->pending;
                Cancel(tip, *s);
                WatchKeys(tip, *s);
            }
        }
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}

// Brings the list and the hook in line with this tip's state. TipProc calls it after each message
// it passes to a handler, so those that change shown or pending need not call it. One hook serves
// all tips of the thread: the first busy tip installs it and the last one removes it.
void WatchKeys(HWND tip, const TipState& s) {
    bool busy = s.shown >= 0 || s.pending >= 0;
    auto it = std::find(t_busyTips.begin(), t_busyTips.end(), tip);
    if (busy && it == t_busyTips.end()) {
        t_busyTips.push_back(tip);
    } else if (!busy && it != t_busyTips.end()) {
        t_busyTips.erase(it);
    }
    if (!t_busyTips.empty() && !t_keyHook) {
        t_keyHook = SetWindowsHookExW(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
    } else if (t_busyTips.empty() && t_keyHook) {
        // The handle is cleared in the same step as the unhooking, so the next busy tip installs a
        // new hook.
        UnhookWindowsHookEx(std::exchange(t_keyHook, nullptr));
    }
}

HFONT FontOf(const TipState& s) {
    return s.font ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

UINT TextFormat(HWND tip) {
    UINT format = DT_LEFT | DT_NOCLIP;
    if (GetWindowLongW(tip, GWL_STYLE) & TTS_NOPREFIX) {
        format |= DT_NOPREFIX;
    }
    return format;
}

// A word longer than the line (a path) breaks too, so that the whole text shows.
UINT LineFormat(int wrap) {
    return wrap > 0 ? DT_WORDBREAK | DT_EDITCONTROL : DT_SINGLELINE;
}

// Returns the size of the whole tip window for a text. It has to use the same font and line format
// as Paint, or the text would break differently from how it was measured.
SIZE Measure(HWND tip, const TipState& s, const std::u16string& text, int wrap) {
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    RECT rc{0, 0, wrap > 0 ? wrap : 0x7FFF, 0};
    UINT format = TextFormat(tip) | DT_CALCRECT | LineFormat(wrap);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &rc, format);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    // Adds the margin on both sides and one pixel of border on each: 2 * 3 + 2 = 8. A text of 100
    // by 13 needs a window of 108 by 21.
    return SIZE{rc.right - rc.left + 2 * kMargin + 2, rc.bottom - rc.top + 2 * kMargin + 2};
}

void Pop(HWND tip, TipState& s) {
    KillTimer(tip, kPopTimer);
    if (s.shown < 0) {
        return;
    }
    int index = s.shown;
    // Cleared before the window is hidden and TTN_POP is sent, so a call to Pop from inside the
    // notification finds nothing to do and sends no second one.
    s.shown = -1;
    SetWindowPos(tip, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    if (index < static_cast<int>(s.tools.size())) {
        NMHDR hdr{};
        Notify(tip, s.tools[index], &hdr, TTN_POP);
    }
}

// Fetches the text, measures and places the window while it is still hidden, tells the tool's
// window, and then makes the tip visible. It is also called for a tip already on show, to renew
// its text and size.
void Show(HWND tip, TipState& s, int index) {
    if (index < 0 || index >= static_cast<int>(s.tools.size())) {
        return;
    }
    std::u16string text = TextOf(tip, s, index);
    // TextOf may have run foreign code that removed tools, so the index is tested a second time.
    // An empty text shows nothing.
    if (index >= static_cast<int>(s.tools.size()) || text.empty()) {
        return;
    }
    s.text = text;
    const Tool& tool = s.tools[index];
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A text wider than the screen wraps at the screen's width rather than run off its edge.
    const int chrome = 2 * kMargin + 2;
    // The widest text that fits the work area once margins and border are taken off: 1920 - 8 =
    // 1912. The minimum of 1 keeps the wrap width from becoming 0, which would mean a single line.
    const int room = std::max(1, static_cast<int>(work.right - work.left) - chrome);
    s.wrap = s.maxWidth > 0 ? std::min(s.maxWidth, room) : 0;
    SIZE size = Measure(tip, s, text, s.wrap);
    if (s.wrap == 0 && size.cx - chrome > room) {
        s.wrap = room;
        size = Measure(tip, s, text, s.wrap);
    }
    POINT pos{};
    if (tool.flags & TTF_TRACK) {
        pos = s.trackPos;
    } else if (tool.flags & TTF_CENTERTIP) {
        RECT rc = ToolRect(tool);
        // The rectangle is in client coordinates and the tip is placed on the screen, so both
        // corners are converted.
        MapWindowPoints(ToolWindow(tool), nullptr, reinterpret_cast<POINT*>(&rc), 2);
        pos = POINT{(rc.left + rc.right - size.cx) / 2, rc.bottom + 2};
    } else {
        GetCursorPos(&pos);
        // Moves the tip below the pointer, by 24 pixels for a cursor 32 high, so the cursor does
        // not cover the text.
        pos.y += GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
    }
    // Keeps the tip inside the work area: with a right edge of 1920 and a width of 200, a pointer
    // at 1800 puts it at 1720. The left and top limits are applied last, so a tip that is too
    // large still shows its beginning.
    pos.x = std::max(work.left, std::min(pos.x, work.right - size.cx));
    pos.y = std::max(work.top, std::min(pos.y, work.bottom - size.cy));
    s.shown = index;
    s.pending = -1;
    SetWindowPos(tip, HWND_TOPMOST, pos.x, pos.y, size.cx, size.cy, SWP_NOACTIVATE);
    NMHDR hdr{};
    // The calls around here send messages that may destroy the tip and its state with it, so s
    // must not be touched unless the window still exists.
    if (!IsWindow(tip)) {
        return;
    }
    Notify(tip, s.tools[index], &hdr, TTN_SHOW);
    if (!IsWindow(tip)) {
        return;
    }
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    InvalidateRect(tip, nullptr, TRUE);
    // A tracked tip stays until the application ends it, so it gets no auto-pop timer.
    if (!(tool.flags & TTF_TRACK)) {
        SetTimer(tip, kPopTimer, static_cast<UINT>(Delay(s, TTDT_AUTOPOP)), nullptr);
    }
}

// Hides the tip and forgets the one waiting to show.
void Cancel(HWND tip, TipState& s) {
    Pop(tip, s);
    s.pending = -1;
    KillTimer(tip, kShowTimer);
}

// Turns the mouse messages of a tool's window into timers. Entering a tool starts the initial
// delay, going from a tool with a tip to another starts the shorter reshow delay, and leaving the
// tools cancels both the tip and the wait.
void Relay(HWND tip, TipState& s, const MSG* msg) {
    if (!msg || !s.active || s.tracking) {
        return;
    }
    switch (msg->message) {
    case WM_MOUSEMOVE: {
        int hit = HitTest(s, msg->hwnd, POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
        // Once the mouse is over something else, the suppressed tool may show its tip again. This
        // has to come before the comparison with s.suppressed below.
        if (hit != s.suppressed) {
            s.suppressed = -1;
        }
        if (hit < 0) {
            Cancel(tip, s);
        } else if (hit == s.shown || hit == s.suppressed) {
            // the tip stays as it is
        } else if (s.shown >= 0) {
            // Pop clears shown, so pending is set after it for the tool that comes next.
            Pop(tip, s);
            s.pending = hit;
            SetTimer(tip, kShowTimer, static_cast<UINT>(std::max(Delay(s, TTDT_RESHOW), 1)), nullptr);
        } else if (hit != s.pending) {
            s.pending = hit;
            SetTimer(tip, kShowTimer, static_cast<UINT>(std::max(Delay(s, TTDT_INITIAL), 1)), nullptr);
        }
        break;
    }
    case WM_MOUSELEAVE:
        // The mouse left the tool's window (or can no longer reach it: a modal dialog disabled it).
        s.suppressed = -1;
        Cancel(tip, s);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_NCMOUSEMOVE:
        // A click hides the tip and keeps it away while the mouse stays on that tool. The index is
        // saved first because Cancel clears it.
        s.suppressed = s.shown >= 0 ? s.shown : s.pending;
        Cancel(tip, s);
        break;
    default:
        break;
    }
}

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Both properties are read before anything else, because the branch for WM_NCDESTROY removes
    // them and the last line still needs the old procedure.
    auto old = reinterpret_cast<WNDPROC>(GetPropW(hwnd, kProcProp));
    HWND tip = reinterpret_cast<HWND>(GetPropW(hwnd, kOwnerProp));
    if (tip && IsWindow(tip) &&
        ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_NCMOUSEMOVE || msg == WM_MOUSELEAVE)) {
        MSG relayed{hwnd, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (msg == WM_NCDESTROY) {
        RemovePropW(hwnd, kOwnerProp);
        RemovePropW(hwnd, kProcProp);
        if (old) {
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        }
    }
    return old ? CallWindowProcW(old, hwnd, msg, wParam, lParam) : DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Subclass(HWND tip, HWND window) {
    // A window that already has the property is left alone. Subclassing it twice would store
    // SubclassProc as its own old procedure, and it would then call itself without end.
    if (!window || !IsWindow(window) || GetPropW(window, kProcProp)) {
        return;
    }
    LONG_PTR old = SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc));
    SetPropW(window, kProcProp, reinterpret_cast<HANDLE>(old));
    SetPropW(window, kOwnerProp, reinterpret_cast<HANDLE>(tip));
}

void Unsubclass(HWND tip, HWND window) {
    // Only the tooltip that did the subclassing may undo it. A second call for the same window
    // finds no owner and returns.
    if (!window || !IsWindow(window) || reinterpret_cast<HWND>(GetPropW(window, kOwnerProp)) != tip) {
        return;
    }
    auto old = reinterpret_cast<WNDPROC>(GetPropW(window, kProcProp));
    // The old procedure can be put back only while SubclassProc is still the outermost one;
    // otherwise a later subclass would be cut out of the chain.
    if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == SubclassProc) {
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropW(window, kProcProp);
        RemovePropW(window, kOwnerProp);
    } else {
        RemovePropW(window, kOwnerProp); // someone subclassed after us: stop relaying, keep the chain
    }
}

void Paint(HWND tip, TipState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(tip, &ps);
    RECT rc{};
    GetClientRect(tip, &rc);
    COLORREF back = ColorOrSystem(s.background, COLOR_INFOBK);
    HBRUSH brush = CreateSolidBrush(back);
    // Fills the whole area itself, since TipProc answers WM_ERASEBKGND without erasing.
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorOrSystem(s.textColor, COLOR_INFOTEXT));
    // Takes off the same margin that Measure added, which leaves the text exactly the room it was
    // measured for.
    InflateRect(&rc, -kMargin, -kMargin);
    DrawTextW(dc, s.text.c_str(), static_cast<int>(s.text.size()), &rc, TextFormat(tip) | LineFormat(s.wrap));
    SelectObject(dc, old);
    EndPaint(tip, &ps);
}

// A tooltip is a top-most tool window that never takes the activation.
LRESULT TooltipOnNcCreate(HWND tip, WPARAM wParam, LPARAM lParam) {
    // The state is created here, at the first message that needs it, and StateOf returns it from
    // then on. OnNcDestroy hands it to DestroyState at the end.
    SetWindowLongPtrW(tip, 0, reinterpret_cast<LONG_PTR>(new TipState));
    DWORD style = static_cast<DWORD>(GetWindowLongW(tip, GWL_STYLE));
    // WS_CHILD is removed even if the creator asked for it, because a child window would be
    // clipped to its parent.
    SetWindowLongW(tip, GWL_STYLE, static_cast<LONG>((style | WS_POPUP | WS_BORDER) & ~WS_CHILD));
    DWORD ex = static_cast<DWORD>(GetWindowLongW(tip, GWL_EXSTYLE));
    SetWindowLongW(tip, GWL_EXSTYLE, static_cast<LONG>(ex | WS_EX_TOOLWINDOW | WS_EX_TOPMOST));
    return DefWindowProcW(tip, WM_NCCREATE, wParam, lParam);
}

LRESULT OnNcDestroy(HWND tip, TipState* s, WPARAM wParam, LPARAM lParam) {
    // The subclassed windows may outlive the tip, so they are released while the tool list still
    // exists. Several tools on one window do no harm, as Unsubclass acts on the first and ignores
    // the rest.
    for (const Tool& tool : s->tools) {
        if (tool.flags & TTF_SUBCLASS) {
            Unsubclass(tip, ToolWindow(tool));
        }
    }
    return DestroyState(tip, s, wParam, lParam);
}

LRESULT OnTimer(HWND tip, TipState& s, UINT_PTR timer) {
    if (timer == kShowTimer) {
        // Window timers repeat, so this one is stopped at once to fire a single time per wait.
        KillTimer(tip, kShowTimer);
        if (s.active && s.pending >= 0) {
            Show(tip, s, s.pending);
        }
    } else if (timer == kPopTimer) {
        // Saved before Pop resets shown. Without it the next mouse move on the same tool would
        // start the tip all over again.
        s.suppressed = s.shown;
        Pop(tip, s);
    }
    return 0;
}

LRESULT OnActivate(HWND tip, TipState& s, bool active) {
    s.active = active;
    if (!active) {
        Cancel(tip, s);
    }
    return 0;
}

LRESULT OnAddTool(HWND tip, TipState& s, const TOOLINFOW* ti) {
    // Refuses a second tool with the same window and id. The toolbar counts on this when it sends
    // TTM_ADDTOOLW for tools that may exist already.
    if (!ValidInfo(ti) || Find(s, ti) >= 0) {
        return FALSE;
    }
    Tool tool;
    tool.flags = ti->uFlags;
    tool.hwnd = ti->hwnd;
    tool.id = ti->uId;
    tool.rect = ti->rect;
    tool.lParam = ti->cbSize >= sizeof(TOOLINFOW) ? ti->lParam : 0;
    SetText(tool, ti);
    s.tools.push_back(tool);
    if (tool.flags & TTF_SUBCLASS) {
        Subclass(tip, ToolWindow(tool));
    }
    return TRUE;
}

// The window of a removed tool stays subclassed while another tool still needs it.
LRESULT OnDelTool(HWND tip, TipState& s, const TOOLINFOW* ti) {
    int index = Find(s, ti);
    if (index < 0) {
        return 0;
    }
    if (s.shown == index) {
        // Done before the erase, because Pop still needs the tool to send its TTN_POP.
        Pop(tip, s);
    }
    Tool removed = s.tools[index];
    s.tools.erase(s.tools.begin() + index);
    // The indexes behind the erased tool move down by one: with tool 1 deleted, a shown index of 3
    // becomes 2. One that named the deleted tool becomes -1, so a show timer still running finds
    // nothing pending.
    for (int* ref : {&s.shown, &s.pending, &s.suppressed}) {
        if (*ref == index) {
            *ref = -1;
        } else if (*ref > index) {
            --*ref;
        }
    }
    if (removed.flags & TTF_SUBCLASS) {
        HWND window = ToolWindow(removed);
        bool stillUsed = std::any_of(s.tools.begin(), s.tools.end(), [&](const Tool& t) {
            return (t.flags & TTF_SUBCLASS) && ToolWindow(t) == window;
        });
        if (!stillUsed) {
            Unsubclass(tip, window);
        }
    }
    return 0;
}

LRESULT OnUpdateTipText(HWND tip, TipState& s, const TOOLINFOW* ti) {
    int index = Find(s, ti);
    if (index >= 0) {
        SetText(s.tools[index], ti);
        const Tool& tool = s.tools[index];
        if (s.shown == index && !tool.callback && tool.text.empty()) {
            Pop(tip, s); // nothing left to show
        } else if (s.shown == index) {
            // Showing again measures the new text and restarts the auto-pop time.
            Show(tip, s, index);
        }
    }
    return 0;
}

// The buffer holds `capacity` characters, 80 when the caller gives none.
LRESULT OnGetText(HWND tip, TipState& s, WPARAM capacity, TOOLINFOW* ti) {
    int index = Find(s, ti);
    if (index < 0 || !ti->lpszText) {
        return 0;
    }
    std::u16string text = TextOf(tip, s, index);
    // One character is kept for the terminator, so a capacity of 0 copies at most 79 characters
    // and a capacity of 1 copies none. The result is the number copied, without the terminator.
    std::size_t n = std::min(text.size(), (capacity ? capacity : 80) - 1);
    std::copy_n(text.begin(), n, ti->lpszText);
    ti->lpszText[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT OnGetToolInfo(const TipState& s, TOOLINFOW* ti) {
    int index = Find(s, ti);
    if (index < 0) {
        return FALSE;
    }
    FillInfo(s.tools[index], ti);
    return TRUE;
}

// The window and id are the key by which the tool was found, so they stay as they are; flags,
// rectangle and text are replaced.
LRESULT OnSetToolInfo(TipState& s, const TOOLINFOW* ti) {
    int index = Find(s, ti);
    if (index >= 0 && ValidInfo(ti)) {
        Tool& tool = s.tools[index];
        tool.flags = ti->uFlags;
        tool.rect = ti->rect;
        if (ti->cbSize >= sizeof(TOOLINFOW)) {
            tool.lParam = ti->lParam;
        }
        SetText(tool, ti);
    }
    return 0;
}

LRESULT OnHitTest(const TipState& s, TTHITTESTINFOW* hit) {
    if (!hit) {
        return FALSE;
    }
    int index = HitTest(s, hit->hwnd, hit->pt);
    if (index < 0) {
        return FALSE;
    }
    // Set before FillInfo, which reads it to decide whether lParam may be written.
    hit->ti.cbSize = sizeof(TOOLINFOW);
    FillInfo(s.tools[index], &hit->ti);
    return TRUE;
}

// TTDT_AUTOMATIC derives the auto-pop and reshow delays from the initial one.
LRESULT OnSetDelayTime(TipState& s, WPARAM which, LPARAM lParam) {
    // Read as a signed 16-bit number: a negative value brings back the default from Delay, and the
    // longest delay is 32767 ms.
    int value = static_cast<short>(LOWORD(lParam));
    switch (which) {
    case TTDT_AUTOMATIC:
        s.initial = value;
        // An initial delay of 400 gives an auto-pop delay of 4000 and a reshow delay of 80. A
        // negative value resets all three.
        s.autopop = value < 0 ? -1 : value * 10;
        s.reshow = value < 0 ? -1 : value / 5;
        break;
    case TTDT_INITIAL:
        s.initial = value;
        break;
    case TTDT_AUTOPOP:
        s.autopop = value;
        break;
    case TTDT_RESHOW:
        s.reshow = value;
        break;
    default:
        break;
    }
    return 0;
}

LRESULT OnTrackActivate(HWND tip, TipState& s, bool activate, const TOOLINFOW* ti) {
    int index = Find(s, ti);
    if (activate && index >= 0) {
        s.tracking = true;
        // Hides a tip that is already up before the tracked one is shown at trackPos, so the
        // application sets the position first.
        Pop(tip, s);
        Show(tip, s, index);
    } else if (!activate) {
        s.tracking = false;
        Pop(tip, s);
    }
    return 0;
}

LRESULT OnTrackPosition(HWND tip, TipState& s, LPARAM lParam) {
    s.trackPos = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Without a tracked tip on show the position is just stored, and Show uses it later.
    if (s.tracking && s.shown >= 0) {
        SetWindowPos(tip, nullptr, s.trackPos.x, s.trackPos.y, 0, 0,
                     SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER);
    }
    return 0;
}

LRESULT OnGetCurrentTool(const TipState& s, TOOLINFOW* ti) {
    if (s.shown < 0) {
        return FALSE;
    }
    if (ti) {
        FillInfo(s.tools[s.shown], ti);
    }
    return TRUE;
}

// The tools: adding, removing, their texts and rectangles.
LRESULT ToolMessage(HWND tip, TipState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
    switch (msg) {
    case TTM_ADDTOOLW:
        return OnAddTool(tip, s, ti);
    case TTM_DELTOOLW:
        return OnDelTool(tip, s, ti);
    case TTM_NEWTOOLRECTW: {
        int index = Find(s, ti);
        if (index >= 0) {
            // Changes only the stored rectangle. A tip already on show stays where it is, and the
            // new area counts from the next hit test.
            s.tools[index].rect = ti->rect;
        }
        return 0;
    }
    case TTM_UPDATETIPTEXTW:
        return OnUpdateTipText(tip, s, ti);
    case TTM_GETTEXTW:
        return OnGetText(tip, s, wParam, ti);
    case TTM_GETTOOLINFOW:
        return OnGetToolInfo(s, ti);
    case TTM_SETTOOLINFOW:
        return OnSetToolInfo(s, ti);
    case TTM_HITTESTW:
        return OnHitTest(s, reinterpret_cast<TTHITTESTINFOW*>(lParam));
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s.tools.size());
    case TTM_GETCURRENTTOOLW:
        return OnGetCurrentTool(s, ti);
    default:
        return DefWindowProcW(tip, msg, wParam, lParam);
    }
}

// Showing the tip: activation, relayed mouse messages, delays, colours, tracking.
LRESULT TipMessage(HWND tip, TipState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case TTM_ACTIVATE:
        return OnActivate(tip, s, wParam != 0);
    case TTM_RELAYEVENT:
        Relay(tip, s, reinterpret_cast<const MSG*>(lParam));
        return 0;
    case TTM_POP:
        Cancel(tip, s);
        return 0;
    case TTM_SETDELAYTIME:
        return OnSetDelayTime(s, wParam, lParam);
    case TTM_GETDELAYTIME:
        return Delay(s, static_cast<int>(wParam));
    case TTM_SETTIPBKCOLOR:
        ReplaceColor(tip, s.background, static_cast<COLORREF>(wParam));
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        ReplaceColor(tip, s.textColor, static_cast<COLORREF>(wParam));
        return 0;
    case TTM_GETTIPBKCOLOR:
        return static_cast<LRESULT>(ColorOrSystem(s.background, COLOR_INFOBK));
    case TTM_GETTIPTEXTCOLOR:
        return static_cast<LRESULT>(ColorOrSystem(s.textColor, COLOR_INFOTEXT));
    case TTM_SETMAXTIPWIDTH:
        // Returns the previous width. The new one takes effect when a tip is next shown.
        return std::exchange(s.maxWidth, static_cast<int>(lParam));
    case TTM_GETMAXTIPWIDTH:
        return s.maxWidth;
    case TTM_TRACKACTIVATE:
        return OnTrackActivate(tip, s, wParam != 0, reinterpret_cast<const TOOLINFOW*>(lParam));
    case TTM_TRACKPOSITION:
        return OnTrackPosition(tip, s, lParam);
    case TTM_UPDATE:
        if (s.shown >= 0) {
            // Asks for the text again and adjusts the size, for a tool whose text has changed.
            Show(tip, s, s.shown);
        }
        return 0;
    default:
        return ToolMessage(tip, s, msg, wParam, lParam);
    }
}

// Before the state exists only WM_NCCREATE is acted on. Afterwards the window messages are handled
// here, and the rest go through TipMessage to ToolMessage.
LRESULT TipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TipState* s = StateOf<TipState>(hwnd);
    if (!s) {
        return msg == WM_NCCREATE ? TooltipOnNcCreate(hwnd, wParam, lParam)
                                  : DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_NCDESTROY:
        // Marks the tip as idle so that WatchKeys takes it off the busy list, and removes the hook
        // if it was the last, before the state goes away.
        s->shown = s->pending = -1;
        WatchKeys(hwnd, *s);
        return OnNcDestroy(hwnd, s, wParam, lParam);
    case WM_NCHITTEST:
        // Lets the mouse through to the tool's window underneath, so a tip under the pointer does
        // not make that window lose its mouse moves.
        return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        Paint(hwnd, *s);
        return 0;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    default:
        break;
    }
    LRESULT result = msg == WM_TIMER ? OnTimer(hwnd, *s, wParam) : TipMessage(hwnd, *s, msg, wParam, lParam);
    // A handler may have destroyed the tip, and its state with it, so the pointer is compared with
    // the window's current state before it is used again.
    if (StateOf<TipState>(hwnd) == s) {
        WatchKeys(hwnd, *s);
    }
    return result;
}

} // namespace

void RegisterTooltipClass() {
    RegisterControlClass(TOOLTIPS_CLASSW, TipProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW, nullptr);
}
