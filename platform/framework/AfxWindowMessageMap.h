// The window-message entries of message maps (ON_WM_xxx): each names a cracker that unpacks wParam and
// lParam into the handler's own parameter types. Included by CWnd.h.
#pragma once

// The handler receives whatever object stands for the scroll bar (a control's own class, or a temporary);
// handlers compare it with their controls or call the scroll-bar members on it, as the framework allows.
inline CScrollBar* AfxScrollBarFromHandle(HWND hWnd) {
    // The cast changes just the static type, so the pointer keeps the address of the CWnd and
    // comparing it with the address of a member control works. For a window's own standard scroll
    // bar lParam is 0, and the handler gets whatever FromHandle gives for a null handle.
    return reinterpret_cast<CScrollBar*>(CWnd::FromHandle(hWnd));
}

// The handler F and its cracker are template arguments, so each pairing becomes a plain function
// with one common signature, and a map entry needs no member pointer of its own. The downcast is
// unchecked: an entry must be reached only with a target that really is a T, which holds as long
// as the map searched belongs to the target's class.
template <class T, auto F, class Cracker>
BOOL AfxThunkWindow(CCmdTarget* target, AFX_MSGCALL& call) {
    // The handler's answer travels back in call.result, separately from the thunk's return value.
    call.result = Cracker::Call(static_cast<T*>(target), F, call);
    // TRUE means that a handler ran, not that it agreed. An OnEraseBkgnd that returns FALSE leaves
    // 0 in call.result, yet the thunk still returns TRUE.
    return TRUE;
}

// For messages whose parameters the handler does not receive. The handler returns nothing, so the
// answer is a fixed 0, which the system reads as processed for messages such as WM_PAINT and
// WM_CLOSE.
struct AfxCrack_v {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)();
        return 0;
    }
};

struct AfxCrack_Create {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        // The system abandons creation on -1, so that value alone passes through. Anything else is
        // flattened to 0: a handler returning 5 still lets the window be created.
        return (p->*f)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)) == -1 ? -1 : 0;
    }
};

struct AfxCrack_NcCreate {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        // The convention is the reverse of WM_CREATE: here zero stops creation and nonzero
        // continues it, so the two crackers cannot be exchanged.
        return (p->*f)(reinterpret_cast<LPCREATESTRUCT>(c.lParam)) ? TRUE : FALSE;
    }
};

struct AfxCrack_b_DC {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        // The CDC may be a temporary that the handle map deletes at idle cleanup, so a handler
        // must not keep the pointer. A nonzero answer tells the system that the background has
        // been erased.
        return (p->*f)(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam))) ? TRUE : FALSE;
    }
};

// Width and height are read as unsigned words, since a client size is never negative: 40000 stays
// 40000, where a signed reading would give -25536.
struct AfxCrack_Size {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), static_cast<int>(LOWORD(c.lParam)),
                static_cast<int>(HIWORD(c.lParam)));
        return 0;
    }
};

// Unlike a size, a position can be negative on a monitor left of or above the primary one, so the
// words are sign-extended: 0xFFF6 arrives as -10, where LOWORD would give 65526.
struct AfxCrack_Move {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam));
        return 0;
    }
};

// The rectangle is the system's own drag rectangle, passed by pointer, so changes the handler
// makes to it take effect on return.
struct AfxCrack_u_rect {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), reinterpret_cast<LPRECT>(c.lParam));
        // WM_SIZING and WM_MOVING expect TRUE when processed, unlike most messages with a void
        // handler, which answer 0.
        return TRUE;
    }
};

// The id stays pointer-sized, so a timer id made from an address survives in a 64-bit build.
struct AfxCrack_Timer {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT_PTR>(c.wParam));
        return 0;
    }
};

// Serves both client and non-client mouse messages, whose first argument and coordinates differ.
// Client messages bring key flags and client coordinates; the WM_NC ones bring a hit-test code and
// screen coordinates. Both are signed, because a captured mouse can move left of or above the
// window.
struct AfxCrack_Mouse {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
        return 0;
    }
};

struct AfxCrack_Wheel {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        // The rotation is signed, so the high word goes through short: 0xFF88 becomes -120, one
        // notch towards the user, instead of 65416. The point is in screen coordinates, unlike
        // that of the client button messages.
        return (p->*f)(static_cast<UINT>(LOWORD(c.wParam)), static_cast<short>(HIWORD(c.wParam)),
                       CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))
                   ? TRUE
                   : FALSE;
    }
};

// The low word of lParam is the repeat count; the high word holds the scan code and flag bits
// shifted down by 16. The previous-key-state flag, bit 30 of lParam, is therefore 0x4000 in the
// handler's third argument.
struct AfxCrack_Key {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), static_cast<UINT>(LOWORD(c.lParam)),
                static_cast<UINT>(HIWORD(c.lParam)));
        return 0;
    }
};

// For messages that name another window in wParam. In the focus messages it is the window losing
// or gaining the focus, and the handle can be null; in WM_PALETTECHANGED it is the window that
// caused the change.
struct AfxCrack_Wnd {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)));
        return 0;
    }
};

// The counterpart of AfxCrack_Wnd for a handle that travels in lParam, as in WM_CAPTURECHANGED,
// where it names the window gaining the capture.
struct AfxCrack_WndL {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
        return 0;
    }
};

// The position has just 16 bits, so a thumb position of 70000 arrives as 4464. A handler with a
// larger range must ask the scroll bar for its position instead of using this argument.
struct AfxCrack_Scroll {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(LOWORD(c.wParam)), static_cast<UINT>(HIWORD(c.wParam)),
                AfxScrollBarFromHandle(reinterpret_cast<HWND>(c.lParam)));
        return 0;
    }
};

// The low word of lParam is the hit-test code and the high word the mouse message that caused the
// call. The code is read unsigned, so HTERROR (-2) reaches the handler as 65534. Answering TRUE
// stops further cursor processing.
struct AfxCrack_SetCursor {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return (p->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),
                       static_cast<UINT>(LOWORD(c.lParam)), static_cast<UINT>(HIWORD(c.lParam)))
                   ? TRUE
                   : FALSE;
    }
};

// The control kind is in neither wParam nor lParam: it is taken from call.nID, which must be set
// before the thunk runs. The inner static_cast makes a handler whose return does not convert to
// HBRUSH fail to compile.
struct AfxCrack_CtlColor {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return reinterpret_cast<LRESULT>(
            static_cast<HBRUSH>((p->*f)(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)),
                                        CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)), c.nID)));
    }
};

struct AfxCrack_CtlColorReflect {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return reinterpret_cast<LRESULT>(
            static_cast<HBRUSH>((p->*f)(CDC::FromHandle(reinterpret_cast<HDC>(c.wParam)), c.nID)));
    }
};

// The value is widened unchanged, not reduced to 0 or 1 as in AfxCrack_b_v, because WM_GETDLGCODE
// answers with a set of DLGC_ bits.
struct AfxCrack_u_v {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return static_cast<LRESULT>((p->*f)());
    }
};

// For yes-or-no questions without arguments. In WM_QUERYENDSESSION, FALSE refuses the end of the
// session.
struct AfxCrack_b_v {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return (p->*f)() ? TRUE : FALSE;
    }
};

struct AfxCrack_HitTest {
    // The negative hit codes (HTERROR, HTTRANSPARENT) come back negative from a handler's UINT.
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        // The step through int restores the sign. HTTRANSPARENT (-1) held in a UINT is 4294967295,
        // and widening that directly to a 64-bit LRESULT would keep it positive.
        return static_cast<LRESULT>(
            static_cast<int>((p->*f)(CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)))));
    }
};

// The handler edits the rectangles in place. When wParam is FALSE, lParam points to a single RECT,
// which coincides with rgrc[0], so the handler may touch nothing else in the structure.
struct AfxCrack_NcCalcSize {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<BOOL>(c.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam));
        return 0;
    }
};

// In WM_NCACTIVATE, FALSE keeps the system from changing the title bar when the window is being
// deactivated, so the answer matters and is not fixed at 0.
struct AfxCrack_b_b {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return (p->*f)(static_cast<BOOL>(c.wParam)) ? TRUE : FALSE;
    }
};

struct AfxCrack_v_b {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<BOOL>(c.wParam));
        return 0;
    }
};

// The second argument is 0 when the message comes from a ShowWindow call; otherwise it is an SW_
// status code giving the cause.
struct AfxCrack_ShowWindow {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<BOOL>(c.wParam), static_cast<UINT>(c.lParam));
        return 0;
    }
};

// The argument order differs from the packing: state from the low word, then the other window from
// lParam, then the minimized flag from the high word. That flag is merely nonzero when set, so it
// must not be compared with TRUE.
struct AfxCrack_Activate {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(LOWORD(c.wParam)), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)),
                static_cast<BOOL>(HIWORD(c.wParam)));
        return 0;
    }
};

struct AfxCrack_ActivateApp {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<BOOL>(c.wParam), static_cast<DWORD>(c.lParam));
        return 0;
    }
};

// The MA_ code returned decides both activation and whether the click is discarded, so it is
// passed on whole.
struct AfxCrack_MouseActivate {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return static_cast<LRESULT>((p->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),
                                            static_cast<UINT>(LOWORD(c.lParam)),
                                            static_cast<UINT>(HIWORD(c.lParam))));
    }
};

// The string can be null, so a handler must test it before reading.
struct AfxCrack_SettingChange {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), reinterpret_cast<LPCTSTR>(c.lParam));
        return 0;
    }
};

// WM_WININICHANGE and WM_SETTINGCHANGE are the same message number; this cracker differs from
// AfxCrack_SettingChange in dropping wParam.
struct AfxCrack_WinIniChange {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(reinterpret_cast<LPCTSTR>(c.lParam));
        return 0;
    }
};

// The control id is 0 when a menu is being drawn, so the handler needs the structure's CtlType to
// tell the cases apart.
struct AfxCrack_DrawItem {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<int>(c.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam));
        return TRUE;
    }
};

// The handler answers by writing the item's size into the structure; the TRUE result just reports
// that it was processed.
struct AfxCrack_MeasureItem {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<int>(c.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam));
        return TRUE;
    }
};

struct AfxCrack_InitMenu {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)));
        return 0;
    }
};

// The low word is the position of the item that opens the popup, and the high word is nonzero for
// the window menu.
struct AfxCrack_InitMenuPopup {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(CMenu::FromHandle(reinterpret_cast<HMENU>(c.wParam)), static_cast<UINT>(LOWORD(c.lParam)),
                static_cast<BOOL>(HIWORD(c.lParam)));
        return 0;
    }
};

// The menu is passed as a raw HMENU, not wrapped as in the other menu crackers. When a menu
// closes, the flags are 0xFFFF and the handle is null. For an item that opens a popup, the first
// argument is an index, not a command id.
struct AfxCrack_MenuSelect {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(LOWORD(c.wParam)), static_cast<UINT>(HIWORD(c.wParam)),
                reinterpret_cast<HMENU>(c.lParam));
        return 0;
    }
};

struct AfxCrack_MenuChar {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        // The result packs two values, the action in the high word and an item position in the low
        // word, so it is returned whole. Executing item 3 with MNC_EXECUTE (2) is 0x00020003.
        return (p->*f)(static_cast<UINT>(LOWORD(c.wParam)), static_cast<UINT>(HIWORD(c.wParam)),
                       CMenu::FromHandle(reinterpret_cast<HMENU>(c.lParam)));
    }
};

// wParam says whether a dialog or a menu is idle, and lParam names the dialog or the window that
// holds the menu.
struct AfxCrack_EnterIdle {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), CWnd::FromHandle(reinterpret_cast<HWND>(c.lParam)));
        return 0;
    }
};

// Both parameters go through unsplit because their meaning depends on the event: lParam is a child
// handle for creation and destruction but a pair of coordinates for a mouse button. The handler
// must take the event from LOWORD of its first argument.
struct AfxCrack_ParentNotify {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), c.lParam);
        return 0;
    }
};

// The point is in screen coordinates. When the menu is asked for from the keyboard, lParam is -1
// and both signed words give -1, so the handler sees (-1, -1) and must choose a position itself.
struct AfxCrack_ContextMenu {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),
                CPoint(GET_X_LPARAM(c.lParam), GET_Y_LPARAM(c.lParam)));
        return 0;
    }
};

// The system uses the low four bits of wParam itself and they are not removed here, so a handler
// must mask with 0xFFF0 before comparing with an SC_ value.
struct AfxCrack_SysCommand {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<UINT>(c.wParam), c.lParam);
        return 0;
    }
};

struct AfxCrack_MinMax {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(reinterpret_cast<MINMAXINFO*>(c.lParam));
        return 0;
    }
};

// Shared by both position messages. Changes to the structure affect the move in
// WM_WINDOWPOSCHANGING; WM_WINDOWPOSCHANGED reports what has already happened.
struct AfxCrack_WindowPos {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(reinterpret_cast<WINDOWPOS*>(c.lParam));
        return 0;
    }
};

// The cast to int matters because GWL_STYLE (-16) and GWL_EXSTYLE (-20) are negative.
struct AfxCrack_Style {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        (p->*f)(static_cast<int>(c.wParam), reinterpret_cast<LPSTYLESTRUCT>(c.lParam));
        return 0;
    }
};

struct AfxCrack_HelpInfo {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return (p->*f)(reinterpret_cast<HELPINFO*>(c.lParam)) ? TRUE : FALSE;
    }
};

// The structure and the data it points to are valid just while the message is being processed, so
// a handler must copy what it wants to keep.
struct AfxCrack_CopyData {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return (p->*f)(CWnd::FromHandle(reinterpret_cast<HWND>(c.wParam)),
                       reinterpret_cast<COPYDATASTRUCT*>(c.lParam))
                   ? TRUE
                   : FALSE;
    }
};

// Depending on the event, the second argument is 0 or a pointer to event data, hence its
// pointer-sized type.
struct AfxCrack_DeviceChange {
    template <class T, class F>
    static LRESULT Call(T* p, F f, [[maybe_unused]] AFX_MSGCALL& c) {
        return (p->*f)(static_cast<UINT>(c.wParam), static_cast<DWORD_PTR>(c.lParam)) ? TRUE : FALSE;
    }
};

// ThisClass must name the map's class where the entry expands. The cracker name is pasted onto
// AfxCrack_, so ON_WM_SIZE picks AfxCrack_Size. The handler must not be overloaded, since an auto
// template argument cannot choose among overloads, and a handler whose parameters do not fit the
// cracker's call fails to compile. The trailing comma lets entries follow one another without
// separators.
#define AFX_WM_ENTRY(message, cracker, memberFxn)                                                            \
    {static_cast<UINT>(message),                                                                             \
     AfxKindWindow,                                                                                          \
     0,                                                                                                      \
     0,                                                                                                      \
     0,                                                                                                      \
     nullptr,                                                                                                \
     &AfxThunkWindow<ThisClass, &ThisClass::memberFxn, AfxCrack_##cracker>},

// The entry macros take no arguments: the handler's name is fixed, and a class using one must have
// a member of exactly that name.
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, Create, OnCreate)
#define ON_WM_NCCREATE() AFX_WM_ENTRY(WM_NCCREATE, NcCreate, OnNcCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, v, OnDestroy)
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, v, OnNcDestroy)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, v, OnPaint)
#define ON_WM_NCPAINT() AFX_WM_ENTRY(WM_NCPAINT, v, OnNcPaint)
#define ON_WM_ERASEBKGND() AFX_WM_ENTRY(WM_ERASEBKGND, b_DC, OnEraseBkgnd)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, Size, OnSize)
#define ON_WM_MOVE() AFX_WM_ENTRY(WM_MOVE, Move, OnMove)
#define ON_WM_SIZING() AFX_WM_ENTRY(WM_SIZING, u_rect, OnSizing)
#define ON_WM_MOVING() AFX_WM_ENTRY(WM_MOVING, u_rect, OnMoving)
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, Timer, OnTimer)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, v, OnClose)
#define ON_WM_LBUTTONDOWN() AFX_WM_ENTRY(WM_LBUTTONDOWN, Mouse, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_WM_ENTRY(WM_LBUTTONUP, Mouse, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_WM_ENTRY(WM_LBUTTONDBLCLK, Mouse, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_WM_ENTRY(WM_RBUTTONDOWN, Mouse, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_WM_ENTRY(WM_RBUTTONUP, Mouse, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_WM_ENTRY(WM_RBUTTONDBLCLK, Mouse, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_WM_ENTRY(WM_MBUTTONDOWN, Mouse, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_WM_ENTRY(WM_MBUTTONUP, Mouse, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() AFX_WM_ENTRY(WM_MBUTTONDBLCLK, Mouse, OnMButtonDblClk)
#define ON_WM_MOUSEMOVE() AFX_WM_ENTRY(WM_MOUSEMOVE, Mouse, OnMouseMove)
#define ON_WM_MOUSEWHEEL() AFX_WM_ENTRY(WM_MOUSEWHEEL, Wheel, OnMouseWheel)
#define ON_WM_NCLBUTTONDOWN() AFX_WM_ENTRY(WM_NCLBUTTONDOWN, Mouse, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() AFX_WM_ENTRY(WM_NCLBUTTONUP, Mouse, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() AFX_WM_ENTRY(WM_NCLBUTTONDBLCLK, Mouse, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() AFX_WM_ENTRY(WM_NCRBUTTONDOWN, Mouse, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() AFX_WM_ENTRY(WM_NCRBUTTONUP, Mouse, OnNcRButtonUp)
#define ON_WM_NCMOUSEMOVE() AFX_WM_ENTRY(WM_NCMOUSEMOVE, Mouse, OnNcMouseMove)
#define ON_WM_KEYDOWN() AFX_WM_ENTRY(WM_KEYDOWN, Key, OnKeyDown)
#define ON_WM_KEYUP() AFX_WM_ENTRY(WM_KEYUP, Key, OnKeyUp)
#define ON_WM_CHAR() AFX_WM_ENTRY(WM_CHAR, Key, OnChar)
#define ON_WM_DEADCHAR() AFX_WM_ENTRY(WM_DEADCHAR, Key, OnDeadChar)
#define ON_WM_SYSKEYDOWN() AFX_WM_ENTRY(WM_SYSKEYDOWN, Key, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_WM_ENTRY(WM_SYSKEYUP, Key, OnSysKeyUp)
#define ON_WM_SYSCHAR() AFX_WM_ENTRY(WM_SYSCHAR, Key, OnSysChar)
#define ON_WM_SYSDEADCHAR() AFX_WM_ENTRY(WM_SYSDEADCHAR, Key, OnSysDeadChar)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, Wnd, OnSetFocus)
#define ON_WM_KILLFOCUS() AFX_WM_ENTRY(WM_KILLFOCUS, Wnd, OnKillFocus)
#define ON_WM_HSCROLL() AFX_WM_ENTRY(WM_HSCROLL, Scroll, OnHScroll)
#define ON_WM_VSCROLL() AFX_WM_ENTRY(WM_VSCROLL, Scroll, OnVScroll)
#define ON_WM_SETCURSOR() AFX_WM_ENTRY(WM_SETCURSOR, SetCursor, OnSetCursor)
#define ON_WM_CTLCOLOR() AFX_WM_ENTRY(WM_CTLCOLOR, CtlColor, OnCtlColor)
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, u_v, OnGetDlgCode)
#define ON_WM_NCHITTEST() AFX_WM_ENTRY(WM_NCHITTEST, HitTest, OnNcHitTest)
#define ON_WM_NCCALCSIZE() AFX_WM_ENTRY(WM_NCCALCSIZE, NcCalcSize, OnNcCalcSize)
#define ON_WM_NCACTIVATE() AFX_WM_ENTRY(WM_NCACTIVATE, b_b, OnNcActivate)
#define ON_WM_SHOWWINDOW() AFX_WM_ENTRY(WM_SHOWWINDOW, ShowWindow, OnShowWindow)
#define ON_WM_ACTIVATE() AFX_WM_ENTRY(WM_ACTIVATE, Activate, OnActivate)
#define ON_WM_ACTIVATEAPP() AFX_WM_ENTRY(WM_ACTIVATEAPP, ActivateApp, OnActivateApp)
#define ON_WM_MOUSEACTIVATE() AFX_WM_ENTRY(WM_MOUSEACTIVATE, MouseActivate, OnMouseActivate)
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, v, OnCancelMode)
// Uses WndL because the handle is in lParam; the Wnd cracker would wrap wParam instead.
#define ON_WM_CAPTURECHANGED() AFX_WM_ENTRY(WM_CAPTURECHANGED, WndL, OnCaptureChanged)
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, v, OnSysColorChange)
#define ON_WM_SETTINGCHANGE() AFX_WM_ENTRY(WM_SETTINGCHANGE, SettingChange, OnSettingChange)
#define ON_WM_WININICHANGE() AFX_WM_ENTRY(WM_WININICHANGE, WinIniChange, OnWinIniChange)
#define ON_WM_TIMECHANGE() AFX_WM_ENTRY(WM_TIMECHANGE, v, OnTimeChange)
#define ON_WM_FONTCHANGE() AFX_WM_ENTRY(WM_FONTCHANGE, v, OnFontChange)
#define ON_WM_DRAWITEM() AFX_WM_ENTRY(WM_DRAWITEM, DrawItem, OnDrawItem)
#define ON_WM_MEASUREITEM() AFX_WM_ENTRY(WM_MEASUREITEM, MeasureItem, OnMeasureItem)
#define ON_WM_INITMENU() AFX_WM_ENTRY(WM_INITMENU, InitMenu, OnInitMenu)
#define ON_WM_INITMENUPOPUP() AFX_WM_ENTRY(WM_INITMENUPOPUP, InitMenuPopup, OnInitMenuPopup)
#define ON_WM_MENUSELECT() AFX_WM_ENTRY(WM_MENUSELECT, MenuSelect, OnMenuSelect)
#define ON_WM_MENUCHAR() AFX_WM_ENTRY(WM_MENUCHAR, MenuChar, OnMenuChar)
#define ON_WM_ENTERMENULOOP() AFX_WM_ENTRY(WM_ENTERMENULOOP, v_b, OnEnterMenuLoop)
#define ON_WM_EXITMENULOOP() AFX_WM_ENTRY(WM_EXITMENULOOP, v_b, OnExitMenuLoop)
#define ON_WM_ENTERIDLE() AFX_WM_ENTRY(WM_ENTERIDLE, EnterIdle, OnEnterIdle)
#define ON_WM_PARENTNOTIFY() AFX_WM_ENTRY(WM_PARENTNOTIFY, ParentNotify, OnParentNotify)
#define ON_WM_CONTEXTMENU() AFX_WM_ENTRY(WM_CONTEXTMENU, ContextMenu, OnContextMenu)
#define ON_WM_SYSCOMMAND() AFX_WM_ENTRY(WM_SYSCOMMAND, SysCommand, OnSysCommand)
#define ON_WM_GETMINMAXINFO() AFX_WM_ENTRY(WM_GETMINMAXINFO, MinMax, OnGetMinMaxInfo)
#define ON_WM_WINDOWPOSCHANGING() AFX_WM_ENTRY(WM_WINDOWPOSCHANGING, WindowPos, OnWindowPosChanging)
#define ON_WM_WINDOWPOSCHANGED() AFX_WM_ENTRY(WM_WINDOWPOSCHANGED, WindowPos, OnWindowPosChanged)
#define ON_WM_STYLECHANGING() AFX_WM_ENTRY(WM_STYLECHANGING, Style, OnStyleChanging)
#define ON_WM_STYLECHANGED() AFX_WM_ENTRY(WM_STYLECHANGED, Style, OnStyleChanged)
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, v_b, OnEnable)
#define ON_WM_QUERYENDSESSION() AFX_WM_ENTRY(WM_QUERYENDSESSION, b_v, OnQueryEndSession)
#define ON_WM_ENDSESSION() AFX_WM_ENTRY(WM_ENDSESSION, v_b, OnEndSession)
// The macro's name differs from the message it handles, which is WM_HELP.
#define ON_WM_HELPINFO() AFX_WM_ENTRY(WM_HELP, HelpInfo, OnHelpInfo)
#define ON_WM_PALETTECHANGED() AFX_WM_ENTRY(WM_PALETTECHANGED, Wnd, OnPaletteChanged)
#define ON_WM_QUERYNEWPALETTE() AFX_WM_ENTRY(WM_QUERYNEWPALETTE, b_v, OnQueryNewPalette)
#define ON_WM_CHILDACTIVATE() AFX_WM_ENTRY(WM_CHILDACTIVATE, v, OnChildActivate)
#define ON_WM_COPYDATA() AFX_WM_ENTRY(WM_COPYDATA, CopyData, OnCopyData)
#define ON_WM_DEVICECHANGE() AFX_WM_ENTRY(WM_DEVICECHANGE, DeviceChange, OnDeviceChange)
// The control handles its own WM_CTLCOLOR before its parent: HBRUSH CtlColor(CDC*, UINT nCtlColor),
// a null brush leaving it to the parent.
#define ON_WM_CTLCOLOR_REFLECT() AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, CtlColorReflect, CtlColor)
