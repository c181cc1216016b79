// The default window procedure.
#include "platform/display/DisplayInternal.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace display_detail {
namespace {

// Answers the messages a window procedure leaves unhandled: DefWindowProcW takes the window
// management ones and hands the rest to QueryMessage, which hands what is left to InputMessage.
// Presses on the frame and menu keys become WM_SYSCOMMAND messages to the window or its top-level
// window, so a program can step in before SysCommand acts. Window records are read or changed in
// short spells under the state lock, and messages are sent and frames drawn after its release. A
// lone Alt or F10 press is remembered per thread until its release.
bool IsChildWindow(HWND hwnd, HWND* parent) {
    Lock lock = LockState();
    Window* w = FindQuietLocked(hwnd);
    if (!w || !(w->style & WS_CHILD) || w->parent == G().desktop) {
        return false;
    }
    if (parent) {
        *parent = w->parent;
    }
    return true;
}

// True while Alt is held and no other system key has gone down since; OnSysKeyUp then enters the
// menu bar.
thread_local bool t_altAlone = false;
// F10 went down without Shift: its release enters the menu bar (Shift may come up first).
thread_local bool t_f10Alone = false;

bool IsButtonDownMessage(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_XBUTTONDOWN;
}

HWND TopOf(HWND hwnd) {
    return GetAncestor(hwnd, GA_ROOT);
}

// The halves are read as signed numbers, because points left of or above the primary screen are
// negative: -5 read unsigned would be 65531.
POINT PointFromLParam(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// A child asks its parent first, and a nonzero answer ends the matter, so a container can override
// the cursor of what it holds. Parents that leave the message to this default ask their own parent
// in turn.
LRESULT SetCursorDefault(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    HWND parent = nullptr;
    if (IsChildWindow(hwnd, &parent) && SendMessageW(parent, WM_SETCURSOR, wParam, lParam)) {
        return TRUE;
    }
    // Signed, because HTERROR is -2 and would not match as 65534.
    int hit = static_cast<short>(LOWORD(lParam));
    UINT mouse = HIWORD(lParam);
    LPCWSTR shape = IDC_ARROW;
    switch (hit) {
    case HTCLIENT: {
        HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrW(hwnd, GCLP_HCURSOR));
        // Without a class cursor the shape is left alone, so a window that sets its own cursor
        // keeps it.
        if (!cursor) {
            return FALSE;
        }
        SetCursor(cursor);
        return TRUE;
    }
    case HTERROR:
        if (IsButtonDownMessage(mouse)) {
            MessageBeep(0);
        }
        break;
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
    case HTSIZE:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        break;
    }
    SetCursor(LoadCursorW(nullptr, shape));
    return TRUE;
}

// Runs a drag as a nested message loop until the button is released, Escape is pressed, the
// capture is lost or a quit message arrives. `start` is the pointer's screen position at the
// press. Each step is worked out from the original rectangle and the whole distance from `start`,
// so steps limited by the minimum size do not add up to a drift.
void MoveSizeLoop(HWND hwnd, WPARAM cmd, POINT start) {
    int hit = HTCAPTION;
    UINT edge = static_cast<UINT>(cmd & 0x0F);
    if ((cmd & 0xFFF0) == SC_SIZE) {
        // The low four bits must name an edge, 1 to 8. A bare SC_SIZE has 0 there and does
        // nothing.
        if (edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT) {
            return;
        }
        // Both families of constants list the edges in the same order, so a shift converts them:
        // WMSZ_LEFT, 1, gives HTLEFT, 10, and WMSZ_BOTTOMRIGHT, 8, gives HTBOTTOMRIGHT, 17.
        hit = static_cast<int>(edge) + HTLEFT - WMSZ_LEFT;
    }
    if (IsZoomed(hwnd) || IsIconic(hwnd)) {
        return;
    }
    // True means the backend runs the drag itself, and the loop below is not entered.
    if (Backend().BeginMoveSize(hwnd, hit)) {
        return;
    }
    RECT orig{};
    GetWindowRect(hwnd, &orig);
    HWND parent = nullptr;
    bool child = IsChildWindow(hwnd, &parent);
    if (child) {
        // SetWindowPos takes a child's position in its parent's client coordinates. The pointer
        // may stay in screen coordinates, since only differences of it are used.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&orig), 2);
    }
    int minX = GetSystemMetrics(SM_CXMINTRACK);
    int minY = GetSystemMetrics(SM_CYMINTRACK);
    // The window follows the pointer to `pt`.
    const auto follow = [&](POINT pt) {
        int dx = pt.x - start.x;
        int dy = pt.y - start.y;
        RECT rc = orig;
        if (hit == HTCAPTION) {
            OffsetRect(&rc, dx, dy);
            // The window may change the rectangle while it handles WM_MOVING, or WM_SIZING below;
            // SetWindowPos then uses what it left there.
            SendMessageW(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&rc));
        } else {
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT) {
                // The opposite edge stays put and the dragged one stops at the minimum size: with
                // the right edge at 500 and a minimum of 120, the left edge goes no further than
                // 380.
                rc.left = std::min<LONG>(rc.left + dx, rc.right - minX);
            }
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT) {
                rc.right = std::max<LONG>(rc.right + dx, rc.left + minX);
            }
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT) {
                rc.top = std::min<LONG>(rc.top + dy, rc.bottom - minY);
            }
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT) {
                rc.bottom = std::max<LONG>(rc.bottom + dy, rc.top + minY);
            }
            SendMessageW(hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&rc));
        }
        SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Painted at once, because WM_PAINT waits behind other messages and a steady run of mouse
        // moves would hold it back.
        UpdateWindow(hwnd);
    };
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    // Holding the capture is what keeps the drag alive: once another window takes it, or
    // WM_CANCELMODE releases it, the loop ends.
    while (GetCapture() == hwnd) {
        MSG msg{};
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // This loop has consumed the quit message, so it is posted again for the loop outside.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            // The window ends where the pointer let it go, though the last moves before were not seen (a
            // window moved away from under a pointer that stopped hears of no further move).
            follow(msg.pt);
            break;
        }
        // Escape undoes the drag by going back to the rectangle saved before it.
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            SetWindowPos(hwnd, nullptr, orig.left, orig.top, orig.right - orig.left, orig.bottom - orig.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            follow(msg.pt);
            continue;
        }
        // Other mouse messages are swallowed, so that no window reacts to clicks or the wheel in
        // the middle of a drag.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // The capture may have gone to another window by now, and that one must keep it.
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

// Shows the button pressed while the pointer is over it, and sends its command if the release
// lands on the same button. Releasing elsewhere or losing the capture cancels the press.
void TrackCaptionButton(HWND hwnd, int hit) {
    bool noClose = (GetClassLongW(hwnd, GCL_STYLE) & CS_NOCLOSE) != 0;
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    // A close button barred by the class, or a box the style does not have, is not tracked at all.
    if ((hit == HTCLOSE && noClose) || (hit == HTMAXBUTTON && !(style & WS_MAXIMIZEBOX)) ||
        (hit == HTMINBUTTON && !(style & WS_MINIMIZEBOX))) {
        return;
    }
    SetCapture(hwnd);
    bool over = true;
    DrawNonClient(hwnd, hit, NcPart::captionButtons);
    POINT last{};
    bool released = false;
    while (GetCapture() == hwnd) {
        MSG msg{};
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            last = msg.pt;
            released = true;
            break;
        }
        if (msg.message == WM_MOUSEMOVE) {
            // The buttons are redrawn when the pointer crosses the edge of this one, not at every
            // move.
            bool now = DefNcHitTest(hwnd, msg.pt) == hit;
            if (now != over) {
                over = now;
                DrawNonClient(hwnd, over ? hit : 0, NcPart::captionButtons);
            }
            continue;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    // A message dispatched in the loop may have destroyed the window.
    if (!IsWindow(hwnd)) {
        return;
    }
    DrawNonClient(hwnd, 0, NcPart::captionButtons);
    if (released && DefNcHitTest(hwnd, last) == hit) {
        WPARAM cmd = SC_CLOSE;
        if (hit == HTMAXBUTTON) {
            // The same button goes both ways: on a window already maximized it restores.
            cmd = IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
        } else if (hit == HTMINBUTTON) {
            cmd = IsIconic(hwnd) ? SC_RESTORE : SC_MINIMIZE;
        }
        SendMessageW(hwnd, WM_SYSCOMMAND, cmd, MAKELPARAM(last.x, last.y));
    }
}

LRESULT SysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // A CBT hook that answers nonzero blocks the command.
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_SYSCOMMAND, wParam, lParam)) {
        return 0;
    }
    // The low four bits carry an edge or a hit code and are masked off for the comparison: 0xF012
    // is SC_MOVE, 0xF010, with HTCAPTION, 2.
    switch (wParam & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
        MoveSizeLoop(hwnd, wParam, PointFromLParam(lParam));
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_VSCROLL:
    case SC_HSCROLL:
        ScrollBarTrack(hwnd, (wParam & 0xFFF0) == SC_VSCROLL ? SB_VERT : SB_HORZ, PointFromLParam(lParam));
        break;
    case SC_KEYMENU:
    case SC_MOUSEMENU:
        MenuSysCommand(hwnd, wParam, lParam);
        break;
    default:
        break;
    }
    return 0;
}

// The text background is set to the colour of the returned brush, or text would stand in patches
// of another shade. The brush belongs to the system, and the receiver must not delete it.
LRESULT CtlColor(UINT msg, HDC dc) {
    int back = (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) ? COLOR_WINDOW : COLOR_3DFACE;
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(back));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
}

// Reads the window's record under the state lock; `missing` when the window is gone.
template <typename R, typename Read>
R WithWindow(HWND hwnd, R missing, Read&& read) {
    // The lock is held while `read` runs, so the functions passed in just work on the record;
    // sending messages and drawing wait until this has returned.
    Lock lock = LockState();
    Window* w = FindQuietLocked(hwnd);
    return w ? read(*w) : missing;
}

// The window keeps the name it was created with.
LRESULT OnNcCreate(HWND hwnd, const CREATESTRUCTW* cs) {
    // A small integer in place of a pointer, or a string starting with 0xFFFF, stands for a
    // resource ordinal and is not a title. The integer test comes first, since such a value must
    // not be dereferenced.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && cs->lpszName[0] != 0xFFFF) {
        WithWindow(hwnd, 0, [cs](Window& w) {
            w.text = cs->lpszName;
            return 0;
        });
    }
    return TRUE;
}

// The client area is what the frame, caption, menu bar and scroll bars leave of the window.
LRESULT OnNcCalcSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // What the calculation needs, copied out under the lock, so that MenuBarHeight is called
    // without it. The desktop frame is copied by value, as its pointer is good only while the lock
    // is held.
    struct Frame {
        DWORD style = 0;
        DWORD exStyle = 0;
        bool minimized = false;
        std::optional<RECT> desktop;
    };
    std::optional<Frame> frame = WithWindow(hwnd, std::optional<Frame>(), [](Window& w) {
        const RECT* desktop = DesktopFrameLocked(w);
        return std::optional<Frame>(
            Frame{w.style, w.exStyle, w.minimized, desktop ? std::optional<RECT>(*desktop) : std::nullopt});
    });
    // With wParam set, lParam points to an NCCALCSIZE_PARAMS whose first rectangle is the proposed
    // window; otherwise it points to a bare RECT. Either way the rectangle is replaced by the
    // client area.
    RECT* rc =
        wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
    if (!frame || !rc) {
        return 0;
    }
    int menu = MenuBarHeight(hwnd, rc->right - rc->left);
    *rc = CalcClientFromWindow(frame->style, frame->exStyle, menu, *rc, frame->minimized,
                               frame->desktop ? &*frame->desktop : nullptr);
    return 0;
}

LRESULT OnNcActivate(HWND hwnd, bool active) {
    // A frame that waits to be painted whole anyway (a window just shown) is drawn once, by that paint.
    const bool framePending = WithWindow(hwnd, false, [active](Window& w) {
        w.ncActive = active;
        return w.ncDirty;
    });
    if (IsWindowVisible(hwnd) && !framePending) {
        DrawNonClient(hwnd, 0);
    }
    // TRUE lets the change of activation go ahead.
    return TRUE;
}

// A top-level window's title goes to the desktop too; a caption shows it.
LRESULT OnSetText(HWND hwnd, LPCWSTR text) {
    bool topLevel = false;
    bool caption = false;
    std::u16string title;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        // A null pointer clears the title.
        w->text = text ? std::u16string(text) : std::u16string();
        title = w->text;
        topLevel = IsTopLevelLocked(*w) && !w->isMessageOnly;
        // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
        // plain test would also catch a window with just a border.
        caption = (w->style & WS_CAPTION) == WS_CAPTION;
    }
    if (topLevel) {
        Backend().WindowTextChanged(hwnd, title);
        RendezvousUpdate();
    }
    if (caption && IsWindowVisible(hwnd)) {
        DrawNonClient(hwnd, 0);
    }
    return TRUE;
}

// The pair validates the update region. Without it the region would stay and WM_PAINT would keep
// coming.
LRESULT OnPaint(HWND hwnd) {
    PAINTSTRUCT ps{};
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

// The class's background brush, if it has one.
LRESULT OnEraseBackground(HWND hwnd, HDC dc) {
    HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND));
    // 0 tells the sender that the background is still to be erased.
    if (!brush) {
        return 0;
    }
    RECT rc{};
    GetClientRect(hwnd, &rc);
    FillRect(dc, &rc, brush);
    return 1;
}

// A press on the frame moves or sizes the window, on a scroll bar scrolls, on a caption button tracks it, on
// the system menu or menu bar opens the menu.
LRESULT OnNcLButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
    switch (static_cast<int>(hit)) {
    case HTCAPTION:
        // The hit code rides in the low four bits, which SysCommand masks off.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        // Turns the hit code into a WMSZ edge: HTTOPLEFT, 13, less 9 gives 4, WMSZ_TOPLEFT.
        // MoveSizeLoop turns it back.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE + (hit - (HTLEFT - WMSZ_LEFT)), lParam);
        break;
    case HTVSCROLL:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_VSCROLL + HTVSCROLL, lParam);
        break;
    case HTHSCROLL:
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_HSCROLL + HTHSCROLL, lParam);
        break;
    case HTCLOSE:
    case HTMINBUTTON:
    case HTMAXBUTTON:
        TrackCaptionButton(hwnd, static_cast<int>(hit));
        break;
    case HTSYSMENU:
    case HTMENU:
        // The low bits tell the menu code which part was pressed: HTSYSMENU is 3 and HTMENU is 5.
        SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + static_cast<WPARAM>(hit), lParam);
        break;
    default:
        break;
    }
    return 0;
}

// A double click on the caption maximizes or restores; on the system menu it closes.
LRESULT OnNcLButtonDblClk(HWND hwnd, WPARAM hit, LPARAM lParam) {
    if (hit == HTCAPTION) {
        DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
        // Tested before the style, so a minimized or maximized window can be restored even if it
        // has no maximize box.
        if (IsIconic(hwnd) || IsZoomed(hwnd)) {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, lParam);
        } else if (style & WS_MAXIMIZEBOX) {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_MAXIMIZE, lParam);
        }
    } else if (hit == HTSYSMENU) {
        if (!(GetClassLongW(hwnd, GCL_STYLE) & CS_NOCLOSE)) {
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        }
    } else if (hit == HTVSCROLL || hit == HTHSCROLL || hit == HTMENU) {
        // A title pressed again soon after the menu its first press opened was closed (by Escape) pairs
        // with that press; it has no double-click meaning and opens the menu again.
        return OnNcLButtonDown(hwnd, hit, lParam);
    }
    return 0;
}

// WM_RBUTTONUP carries client coordinates and WM_CONTEXTMENU screen ones, hence the conversion.
// WM_NCRBUTTONUP already has screen coordinates, and InputMessage passes them on as they are.
LRESULT OnRButtonUp(HWND hwnd, LPARAM lParam) {
    POINT pt = PointFromLParam(lParam);
    ClientToScreen(hwnd, &pt);
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
    return 0;
}

// A child passes the message on to its parent.
LRESULT ToParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A parent that does not handle the message ends up here as well, so it climbs until some
    // window handles it or a top-level window answers 0.
    HWND parent = nullptr;
    if (IsChildWindow(hwnd, &parent)) {
        return SendMessageW(parent, msg, wParam, lParam);
    }
    return 0;
}

// A position of -1 tells the receiver that the menu was asked for by key and that there is no
// pointer position to use.
void ContextMenuFromKeyboard(HWND hwnd) {
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(-1));
}

// Alt+F4 closes the top-level window, Shift+F10 asks for the context menu; Alt pressed and released with no
// key between enters the menu bar.
LRESULT OnSysKeyDown(HWND hwnd, WPARAM key, LPARAM lParam) {
    if (key == VK_MENU) {
        // Bit 30 says that the key was down already. A fresh press sets the flag, while an
        // automatic repeat leaves it as it is: after Alt and another key, the repeats of Alt do
        // not set it again.
        t_altAlone = t_altAlone || !(lParam & (1 << 30));
    } else {
        t_altAlone = false;
    }
    // Bit 29 says that Alt is held.
    if (key == VK_F4 && (lParam & (1 << 29))) {
        HWND top = TopOf(hwnd);
        if (top && !(GetClassLongW(top, GCL_STYLE) & CS_NOCLOSE)) {
            // Posted and not sent, so the key message is finished before the close begins.
            PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    } else if (key == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
        // Otherwise the release of F10 would enter the menu bar on top of the context menu.
        t_f10Alone = false;
        ContextMenuFromKeyboard(hwnd);
    } else if (key == VK_F10) {
        t_f10Alone = true;
    }
    return 0;
}

LRESULT OnSysKeyUp(HWND hwnd, WPARAM key) {
    if (key == VK_MENU && t_altAlone) {
        t_altAlone = false;
        // The 0 means no mnemonic; OnSysChar sends the typed character in its place.
        SendMessageW(TopOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
    } else if (key == VK_F10 && std::exchange(t_f10Alone, false)) {
        SendMessageW(TopOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, 0);
    }
    return 0;
}

// Enter restores a minimized window; Alt with a character opens the menu with that mnemonic.
LRESULT OnSysChar(HWND hwnd, WPARAM ch, LPARAM lParam) {
    if (ch == VK_RETURN && IsIconic(hwnd)) {
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if ((lParam & (1 << 29)) && ch != VK_TAB && ch != VK_ESCAPE) {
        // Alt+Tab and Alt+Esc are for switching windows and are not taken as mnemonics.
        SendMessageW(TopOf(hwnd), WM_SYSCOMMAND, SC_KEYMENU, ch);
    }
    return 0;
}

// A child's parent may answer first.
LRESULT OnMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (LRESULT r = ToParent(hwnd, WM_MOUSEACTIVATE, wParam, lParam)) {
        return r;
    }
    // Reached when there is no parent or it answered 0: the window is activated and still gets the
    // click.
    return MA_ACTIVATE;
}

// A size change within the tracking limits the window reports in WM_GETMINMAXINFO; a window without a
// sizing frame is held to the maximum only.
LRESULT OnWindowPosChanging(HWND hwnd, WINDOWPOS* wp) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    // Skipped when the size stays, during a change of state, and for a minimized or maximized
    // window. The last condition admits windows with a sizing frame and plain overlapped ones, so
    // a popup or child without that frame may take any size.
    if (!wp || (wp->flags & SWP_NOSIZE) || (wp->flags & SWP_STATECHANGED) || IsIconic(hwnd) ||
        IsZoomed(hwnd) || !((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD)))) {
        return 0;
    }
    MINMAXINFO mmi{};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SIZE screen = Backend().ScreenSize();
    mmi.ptMaxSize = POINT{screen.cx, screen.cy};
    // The fields hold the system's limits beforehand, so a window need only overwrite the ones it
    // cares about.
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // With limits of 112 and 800, a requested width of 50 becomes 112 and one of 900 becomes 800.
    // The maximum is applied last, so it wins if a window reports a minimum above it.
    if (style & WS_THICKFRAME) {
        wp->cx = std::max<int>(wp->cx, mmi.ptMinTrackSize.x);
        wp->cy = std::max<int>(wp->cy, mmi.ptMinTrackSize.y);
        if (!(style & WS_CHILD)) {
            Backend().WindowSizeLimits(hwnd, SIZE{mmi.ptMinTrackSize.x, mmi.ptMinTrackSize.y});
        }
    }
    wp->cx = std::min<int>(wp->cx, mmi.ptMaxTrackSize.x);
    wp->cy = std::min<int>(wp->cy, mmi.ptMaxTrackSize.y);
    return 0;
}

// WM_MOVE and WM_SIZE for what changed.
LRESULT OnWindowPosChanged(HWND hwnd, const WINDOWPOS* wp) {
    struct Client {
        RECT rect{};
        WPARAM type = SIZE_RESTORED;
    };
    // Rectangle and state are taken together, so WM_MOVE and WM_SIZE report the same moment even
    // if the handler of the first moves the window again.
    std::optional<Client> client = WithWindow(hwnd, std::optional<Client>(), [](Window& w) {
        WPARAM type = w.minimized ? SIZE_MINIMIZED : (w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
        return std::optional<Client>(Client{w.rcClient, type});
    });
    if (!wp || !client) {
        return 0;
    }
    const RECT& rc = client->rect;
    if (!(wp->flags & SWP_NOCLIENTMOVE)) {
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(rc.left, rc.top));
    }
    // A change of state is reported even when the size stays the same, since the type in wParam is
    // news by itself.
    if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED)) {
        SendMessageW(hwnd, WM_SIZE, client->type, MAKELPARAM(rc.right - rc.left, rc.bottom - rc.top));
    }
    return 0;
}

// Turning redrawing off validates the window and its children; the visible bit stands for the flag.
LRESULT OnSetRedraw(HWND hwnd, bool redraw) {
    if (!redraw) {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_VALIDATE);
    }
    // Just the bit changes, and nothing is invalidated when redrawing comes back on; the caller
    // asks for the repaint it needs.
    return WithWindow(hwnd, 0, [redraw](Window& w) {
        if (redraw) {
            w.style |= WS_VISIBLE;
        } else {
            w.style &= ~static_cast<DWORD>(WS_VISIBLE);
        }
        return 0;
    });
}

// ICON_SMALL2 falls back to the class's small icon.
LRESULT OnGetIcon(HWND hwnd, WPARAM which) {
    return WithWindow(hwnd, LRESULT{0}, [which](Window& w) {
        if (which == ICON_BIG) {
            return reinterpret_cast<LRESULT>(w.iconBig);
        }
        if (which == ICON_SMALL) {
            return reinterpret_cast<LRESULT>(w.iconSmall);
        }
        return reinterpret_cast<LRESULT>(w.iconSmall ? w.iconSmall : w.cls->iconSmall);
    });
}

// Answers the icon that was replaced, so the caller can put it back or free it. The optional tells
// a window that is gone from one that had no icon: both answer 0, but only the second gets its
// frame redrawn.
LRESULT OnSetIcon(HWND hwnd, WPARAM which, HICON icon) {
    std::optional<HICON> old = WithWindow(hwnd, std::optional<HICON>(), [which, icon](Window& w) {
        HICON& slot = which == ICON_BIG ? w.iconBig : w.iconSmall;
        return std::optional<HICON>(std::exchange(slot, icon));
    });
    if (!old) {
        return 0;
    }
    if (IsWindowVisible(hwnd)) {
        DrawNonClient(hwnd, 0);
    }
    return reinterpret_cast<LRESULT>(*old);
}

LRESULT OnPrint(HWND hwnd, HDC dc, LPARAM flags) {
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) {
        return 0;
    }
    // The background goes first, so that the client drawing lands on top of it. Both go through
    // the window's own procedure, with the caller's device context.
    if (flags & PRF_ERASEBKGND) {
        SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    }
    if (flags & PRF_CLIENT) {
        SendMessageW(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    }
    return 0;
}

// Mouse and keyboard messages.
LRESULT InputMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCLBUTTONDOWN:
        return OnNcLButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
        return OnNcLButtonDblClk(hwnd, wParam, lParam);
    case WM_NCRBUTTONUP:
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
        return 0;
    case WM_RBUTTONUP:
        return OnRButtonUp(hwnd, lParam);
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
    case WM_HELP:
    case WM_APPCOMMAND:
        return ToParent(hwnd, msg, wParam, lParam);
    case WM_KEYUP:
        // The context menu key acts on release.
        if (wParam == VK_APPS) {
            ContextMenuFromKeyboard(hwnd);
        }
        return 0;
    case WM_SYSKEYDOWN:
        return OnSysKeyDown(hwnd, wParam, lParam);
    case WM_SYSKEYUP:
        return OnSysKeyUp(hwnd, wParam);
    case WM_SYSCHAR:
        return OnSysChar(hwnd, wParam, lParam);
    case WM_SETCURSOR:
        return SetCursorDefault(hwnd, wParam, lParam);
    case WM_MOUSEACTIVATE:
        return OnMouseActivate(hwnd, wParam, lParam);
    case WM_ACTIVATE:
        // A nonzero high word means the window is minimized, and then it does not take the focus.
        if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
            SetFocus(hwnd);
        }
        return 0;
    case WM_CANCELMODE:
        // Giving up the capture also ends the loops in MoveSizeLoop and TrackCaptionButton, which
        // run only while they hold it.
        if (GetCapture() == hwnd) {
            ReleaseCapture();
        }
        return 0;
    default:
        return 0;
    }
}

// Colours, icons, queries and printing.
LRESULT QueryMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The seven colour messages have consecutive numbers, so a range test catches them all.
    if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
        return CtlColor(msg, reinterpret_cast<HDC>(wParam));
    }
    switch (msg) {
    case WM_GETICON:
        return OnGetIcon(hwnd, wParam);
    case WM_SETICON:
        return OnSetIcon(hwnd, wParam, reinterpret_cast<HICON>(lParam));
    case WM_QUERYDRAGICON:
        return static_cast<LRESULT>(GetClassLongPtrW(hwnd, GCLP_HICON));
    case WM_QUERYOPEN:
    case WM_QUERYENDSESSION:
        // Agrees to reopening the window and to ending the session; a program that objects must
        // answer these itself.
        return TRUE;
    case WM_NOTIFYFORMAT:
        return 2; // NFR_UNICODE
    case WM_PRINT:
        return OnPrint(hwnd, reinterpret_cast<HDC>(wParam), lParam);
    default:
        return InputMessage(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// The flag is per thread, so this acts on the calling thread alone: the Alt now held will not
// enter the menu bar when released.
void BreakAltAlone() {
    t_altAlone = false;
}

} // namespace display_detail

using namespace display_detail;

LRESULT DefWindowProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NCCREATE:
        return OnNcCreate(hwnd, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_NCCALCSIZE:
        return OnNcCalcSize(hwnd, wParam, lParam);
    case WM_NCHITTEST:
        return DefNcHitTest(hwnd, PointFromLParam(lParam));
    case WM_NCPAINT:
        DefNcPaint(hwnd, reinterpret_cast<HRGN>(wParam));
        return 0;
    case WM_NCACTIVATE:
        return OnNcActivate(hwnd, wParam != 0);
    case WM_SETTEXT:
        return OnSetText(hwnd, reinterpret_cast<LPCWSTR>(lParam));
    case WM_GETTEXT:
        return WithWindow(hwnd, LRESULT{0}, [wParam, lParam](Window& w) -> LRESULT {
            // wParam is the size of the caller's buffer in characters, and the copy is made while
            // the lock keeps the title from changing.
            return CopyText(w.text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
        });
    case WM_GETTEXTLENGTH:
        // The terminator is not counted, so a buffer for the whole title needs one character more.
        return WithWindow(hwnd, LRESULT{0}, [](Window& w) { return static_cast<LRESULT>(w.text.size()); });
    case WM_PAINT:
        return OnPaint(hwnd);
    case WM_ERASEBKGND:
        return OnEraseBackground(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        // A program that wants to ask before closing handles WM_CLOSE itself and does not pass it
        // on.
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        return SysCommand(hwnd, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        return OnWindowPosChanging(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_WINDOWPOSCHANGED:
        return OnWindowPosChanged(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_SETREDRAW:
        return OnSetRedraw(hwnd, wParam != 0);
    case WM_SYSTIMER:
        // Drives the blinking of the caret; timers with another id are ignored there.
        HandleSystemTimer(hwnd, wParam);
        return 0;
    default:
        return QueryMessage(hwnd, msg, wParam, lParam);
    }
}
