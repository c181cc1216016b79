// The toolbar control: buttons laid out left to right, a new row after every button marked TBSTATE_WRAP.
// Images come from the strips added with TB_ADDBITMAP, numbered on from strip to strip; a disabled image is
// drawn embossed (its outline in highlight and shadow), a checked or pressed button sunken.
#include "platform/controls/Toolbar.h"

#include "platform/base/Geometry.h"
#include "platform/controls/ControlsCommon.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/UserDraw.h"

#include <algorithm>
#include <vector>

namespace {

using namespace controls;

// Stands in for the width of a separator whose iBitmap is zero or negative, so such a separator
// still keeps buttons apart.
constexpr int kDefaultSeparator = 8;

// One bitmap holding count images side by side. Its images answer to the indexes first up to first
// + count - 1, which is how FindImage maps a button's iBitmap to a strip.
struct Strip {
    HBITMAP bitmap = nullptr;
    int first = 0;
    int count = 0;
};

// The handlers below share this state: ToolbarMessage passes it to ButtonMessage, and that to
// StateMessage. Button rectangles are not stored; Layout works them out from buttons and
// buttonSize whenever they are needed, so a handler that alters the layout calls Changed to move
// the tooltip's tools and repaint. pressed and hot are indexes into buttons, with -1 for none.
struct ToolbarState {
    std::vector<TBBUTTON> buttons;
    std::vector<Strip> strips;
    SIZE bitmapSize{16, 15};
    SIZE buttonSize{23, 22};
    HWND notify = nullptr; // TB_SETPARENT
    HWND tooltip = nullptr;
    // Set by OnLButtonDown and cleared by OnLButtonUp, OnCaptureChanged or OnDeleteButton. While
    // it is set, mouse moves update the pressed look instead of the hot button.
    int pressed = -1; // the button being clicked (mouse captured)
    // The button under the mouse, followed only with TBSTYLE_FLAT, where PaintButton gives it a
    // raised edge.
    int hot = -1;
    // True while a TME_LEAVE request is outstanding. The request is used up by one WM_MOUSELEAVE,
    // so OnMouseLeave clears this and the next change of hot button asks again.
    bool tracking = false;
};

DWORD StyleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
}

// A window set with TB_SETPARENT takes precedence over the real parent, for clicks and for the
// tooltip's text requests alike.
HWND NotifyTarget(HWND hwnd, const ToolbarState& s) {
    return s.notify ? s.notify : GetParent(hwnd);
}

bool IsSeparator(const TBBUTTON& b) {
    return (b.fsStyle & TBSTYLE_SEP) != 0;
}

// A separator has no image, so its iBitmap carries its width in pixels instead.
int SeparatorWidth(const TBBUTTON& b) {
    return b.iBitmap > 0 ? b.iBitmap : kDefaultSeparator;
}

// The rectangle of every button in client coordinates (empty for hidden ones).
std::vector<RECT> Layout(const ToolbarState& s) {
    // Walks the buttons once with a running corner x, y. With the default sizes, a button, a
    // default separator and a button get the x ranges 0-23, 23-31 and 31-54. The result has one
    // entry per button, so callers can use the same index in both vectors.
    std::vector<RECT> rects(s.buttons.size());
    int x = 0;
    int y = 0;
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        const TBBUTTON& b = s.buttons[i];
        if (b.fsState & TBSTATE_HIDDEN) {
            // A hidden button takes no width, and its wrap bit is skipped too, so hiding the last
            // button of a row joins that row with the next.
            rects[i] = RECT{x, y, x, y};
            continue;
        }
        int cx = IsSeparator(b) ? SeparatorWidth(b) : s.buttonSize.cx;
        rects[i] = RECT{x, y, x + cx, y + s.buttonSize.cy};
        x += cx;
        if (b.fsState & TBSTATE_WRAP) {
            // A wrapped separator becomes a gap between rows.
            y += s.buttonSize.cy + (IsSeparator(b) ? SeparatorWidth(b) * 2 / 3 : 0);
            x = 0;
        }
    }
    return rects;
}

// Brings the tooltip's tools in line with the current layout. A tool is known by this window and
// the command id, so buttons can change places without their tools being made anew. Hidden buttons
// stay as tools with an empty rectangle, which the mouse cannot hit.
void UpdateTools(HWND hwnd, ToolbarState& s) {
    if (!s.tooltip) {
        return;
    }
    std::vector<RECT> rects = Layout(s);
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        if (IsSeparator(s.buttons[i])) {
            continue;
        }
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd;
        ti.uId = static_cast<UINT_PTR>(s.buttons[i].idCommand);
        ti.rect = rects[i];
        // The text is not stored in the tooltip. It is asked for when a tip is due, and OnNotify
        // passes that request on.
        ti.lpszText = LPSTR_TEXTCALLBACKW;
        // TTM_NEWTOOLRECTW moves the rectangle of a tool that exists already. TTM_ADDTOOLW is
        // refused by the tooltip for a window and id it already holds, so running this again does
        // not double a tool.
        if (!SendMessageW(s.tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti)) ||
            !SendMessageW(s.tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti))) {
            SendMessageW(s.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        }
    }
}

// To be called after a change that can move buttons. Where only the look of one button changes,
// InvalidateButton is enough and repaints less.
void Changed(HWND hwnd, ToolbarState& s) {
    UpdateTools(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

// Returns the first button with this command id, or -1. Where ids repeat, the later buttons can be
// reached by index only.
int IndexOf(const ToolbarState& s, int id) {
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        if (s.buttons[i].idCommand == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Returns the button at a client point, or -1 over a separator or empty space. PtInRect leaves out
// the right and bottom edges, so a point on the border between two buttons belongs to the
// right-hand one.
int HitTest(const ToolbarState& s, POINT pt) {
    std::vector<RECT> rects = Layout(s);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (!IsSeparator(s.buttons[i]) && PtInRect(&rects[i], pt)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Where image `index` lives: a strip's bitmap and the x offset in it.
bool FindImage(const ToolbarState& s, int index, HBITMAP& bitmap, int& x) {
    for (const Strip& strip : s.strips) {
        // The range is half open. With strips of 5 and 3 images, index 7 lies in the second strip
        // (first 5), and with 16-pixel images its x offset is (7 - 5) * 16 = 32.
        if (index >= strip.first && index < strip.first + strip.count) {
            bitmap = strip.bitmap;
            x = (index - strip.first) * s.bitmapSize.cx;
            return true;
        }
    }
    return false;
}

// Draws nothing when the index belongs to no strip, so a button with an unknown image still gets
// its edge from PaintButton. The image is copied at bitmapSize without scaling.
void DrawImage(HDC dc, const ToolbarState& s, const TBBUTTON& b, int x, int y, bool enabled) {
    HBITMAP bitmap = nullptr;
    int sx = 0;
    if (!FindImage(s, b.iBitmap, bitmap, sx)) {
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    if (enabled) {
        BitBlt(dc, x, y, s.bitmapSize.cx, s.bitmapSize.cy, mem, sx, 0, SRCCOPY);
    } else {
        // Embossed: what is neither face nor highlight becomes the outline, in highlight one pixel down
        // and right, then in shadow on top.
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // The outline is gathered into a mask first, so that both passes below draw the same shape
        // from one reading of the bitmap.
        std::vector<bool> ink(static_cast<std::size_t>(s.bitmapSize.cx * s.bitmapSize.cy));
        for (int py = 0; py < s.bitmapSize.cy; ++py) {
            for (int px = 0; px < s.bitmapSize.cx; ++px) {
                COLORREF c = GetPixel(mem, sx + px, py);
                ink[static_cast<std::size_t>(py * s.bitmapSize.cx + px)] =
                    c != face && c != light && c != CLR_INVALID;
            }
        }
        // The highlight goes first because the shadow must win where the two overlap. The mask
        // pixel 2, 3 is set in highlight at 3, 4 and then in shadow at 2, 3.
        for (int pass = 0; pass < 2; ++pass) {
            int offset = pass == 0 ? 1 : 0;
            COLORREF colour = pass == 0 ? light : shadow;
            for (int py = 0; py < s.bitmapSize.cy; ++py) {
                for (int px = 0; px < s.bitmapSize.cx; ++px) {
                    if (ink[static_cast<std::size_t>(py * s.bitmapSize.cx + px)]) {
                        SetPixelV(dc, x + px + offset, y + py + offset, colour);
                    }
                }
            }
        }
    }
    // The bitmap must be taken out of the memory DC before the DC is deleted, and while it stays
    // selected it cannot be selected into another DC.
    SelectObject(mem, old);
    DeleteDC(mem);
}

// Draws in layers: the lighter face of a checked button, then the edge, then the image on top. rc
// is the rectangle from Layout, and flat and hot decide whether a button that is not down gets an
// edge at all.
void PaintButton(HDC dc, const ToolbarState& s, const TBBUTTON& b, RECT rc, bool flat, bool hot) {
    if (IsSeparator(b)) {
        if (flat && !(b.fsState & TBSTATE_WRAP)) {
            // The etched line is two pixels wide and centred. A separator from x = 23 to 31 gets
            // its line from 23 + 4 - 1 = 26 to 28. A wrapped separator is a gap between rows and
            // gets no line.
            RECT line{rc.left + (rc.right - rc.left) / 2 - 1, rc.top + 1, 0, rc.bottom - 1};
            line.right = line.left + 2;
            DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT);
        }
        return;
    }
    bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
    bool down = (b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    if ((b.fsState & TBSTATE_CHECKED) && !(b.fsState & TBSTATE_PRESSED)) {
        // A checked button shows a lighter face, as a latched key does.
        RECT inner = rc;
        InflateRect(&inner, -1, -1);
        COLORREF face = GetSysColor(COLOR_BTNFACE);
        COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        // Each colour channel is the mean of face and highlight: a face of 192 and a highlight of
        // 255 give 223. The brush is made for this one fill and has to be deleted again.
        HBRUSH brush = CreateSolidBrush(RGB((GetRValue(face) + GetRValue(light)) / 2,
                                            (GetGValue(face) + GetGValue(light)) / 2,
                                            (GetBValue(face) + GetBValue(light)) / 2));
        FillRect(dc, &inner, brush);
        DeleteObject(brush);
    }
    if (down) {
        RECT edge = rc;
        DrawEdge(dc, &edge, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    } else if (!flat || (hot && enabled)) {
        RECT edge = rc;
        DrawEdge(dc, &edge, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    }
    // Centres the image and moves it one pixel right and down while the button is down, so it
    // sinks with the edge. With the default sizes the margin is (23 - 16) / 2 = 3 across and (22 -
    // 15) / 2 = 3 down.
    int x = rc.left + (rc.right - rc.left - s.bitmapSize.cx) / 2 + (down ? 1 : 0);
    int y = rc.top + (rc.bottom - rc.top - s.bitmapSize.cy) / 2 + (down ? 1 : 0);
    // An indeterminate button gets the embossed image even when enabled, though it can still be
    // clicked.
    DrawImage(dc, s, b, x, y, enabled && !(b.fsState & TBSTATE_INDETERMINATE));
}

void Paint(HWND hwnd, ToolbarState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    // With TBSTYLE_TRANSPARENT the background is left as it is, so whatever lies there shows
    // between and behind the buttons.
    if (!(StyleOf(hwnd) & TBSTYLE_TRANSPARENT)) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    }
    bool flat = (StyleOf(hwnd) & TBSTYLE_FLAT) != 0;
    std::vector<RECT> rects = Layout(s);
    for (std::size_t i = 0; i < s.buttons.size(); ++i) {
        if (!(s.buttons[i].fsState & TBSTATE_HIDDEN)) {
            PaintButton(dc, s, s.buttons[i], rects[i], flat, static_cast<int>(i) == s.hot);
        }
    }
    EndPaint(hwnd, &ps);
}

// Accepts an index outside the list, -1 included, and then does nothing. Callers rely on this to
// pass s.hot without testing it first.
void InvalidateButton(HWND hwnd, const ToolbarState& s, int index) {
    std::vector<RECT> rects = Layout(s);
    if (index >= 0 && index < static_cast<int>(rects.size())) {
        InvalidateRect(hwnd, &rects[static_cast<std::size_t>(index)], TRUE);
    }
}

// Sets or clears state bits of the button with command `id`.
LRESULT ChangeState(HWND hwnd, ToolbarState& s, int id, BYTE bits, bool on) {
    int i = IndexOf(s, id);
    // The result tells whether the button exists, not whether its state changed: setting a bit
    // that is already set also returns TRUE.
    if (i < 0) {
        return FALSE;
    }
    TBBUTTON& b = s.buttons[static_cast<std::size_t>(i)];
    BYTE state = on ? static_cast<BYTE>(b.fsState | bits) : static_cast<BYTE>(b.fsState & ~bits);
    if (state != b.fsState) {
        // The XOR leaves the bits that changed. Going from 0x04 to 0x0C leaves 0x08,
        // TBSTATE_HIDDEN, which shifts the buttons after it, so everything is laid out again.
        // Other bits alter the look of this button alone.
        bool relayout = ((state ^ b.fsState) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
        b.fsState = state;
        if (relayout) {
            Changed(hwnd, s);
        } else {
            InvalidateButton(hwnd, s, i);
        }
    }
    return TRUE;
}

// Finishes a click: the check state is updated first and WM_COMMAND is sent last, so a receiver
// that asks TB_ISBUTTONCHECKED sees the new state.
void Click(HWND hwnd, ToolbarState& s, int index) {
    TBBUTTON& b = s.buttons[static_cast<std::size_t>(index)];
    if (b.fsStyle & TBSTYLE_CHECK) {
        if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP && (b.fsStyle & TBSTYLE_CHECK)) {
            // A check group: the buttons of the same group around this one are released.
            auto sameGroup = [&](std::size_t j) {
                return (s.buttons[j].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
            };
            // Goes outward from the clicked button in both directions and stops at the first
            // button without both group bits. A separator or plain button therefore divides two
            // groups. The test j-- > 0 ends the walk at index 0 without the unsigned j wrapping
            // round inside the loop.
            for (std::size_t j = static_cast<std::size_t>(index); j-- > 0 && sameGroup(j);) {
                s.buttons[j].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
            }
            for (std::size_t j = static_cast<std::size_t>(index) + 1; j < s.buttons.size() && sameGroup(j);
                 ++j) {
                s.buttons[j].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
            }
            // Clicking the checked button of a group leaves it checked, so a group is not emptied
            // by a click. A check button outside a group toggles instead.
            b.fsState |= TBSTATE_CHECKED;
        } else {
            b.fsState ^= TBSTATE_CHECKED;
        }
        // The whole toolbar is repainted because other buttons of the group may have been released
        // too.
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // The id is read before the message goes out: SendMessageW runs the receiver at once, and it
    // may change the button list, after which b would no longer be valid. Only the low 16 bits of
    // the id fit in WM_COMMAND.
    int id = b.idCommand;
    SendMessageW(NotifyTarget(hwnd, s), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                 reinterpret_cast<LPARAM>(hwnd));
}

// Hands the tooltip a copy of the mouse message, which is what drives its showing and hiding. The
// MSG can live on the stack because SendMessageW returns only after the tooltip has handled it.
void Relay(ToolbarState& s, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (s.tooltip) {
        MSG m{hwnd, msg, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        SendMessageW(s.tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&m));
    }
}

void Insert(HWND hwnd, ToolbarState& s, std::size_t at, const TBBUTTON* buttons, std::size_t count) {
    // An index past the end appends, so an insert at -1, which becomes a very large unsigned
    // number, puts the button last.
    at = std::min(at, s.buttons.size());
    s.buttons.insert(s.buttons.begin() + static_cast<std::ptrdiff_t>(at), buttons, buttons + count);
    Changed(hwnd, s);
}

// Must run while the button still has its old command id, since that id is how the tooltip finds
// the tool. Separators were given no tool by UpdateTools, so there is nothing to remove for them.
void RemoveTool(ToolbarState& s, HWND hwnd, const TBBUTTON& b) {
    if (s.tooltip && !IsSeparator(b)) {
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd;
        ti.uId = static_cast<UINT_PTR>(b.idCommand);
        SendMessageW(s.tooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    }
}

// Reads or writes the fields chosen in dwMask. Reading returns the button's index and writing
// returns TRUE; both return -1 for a null or too small structure or an unknown button.
LRESULT ButtonInfo(HWND hwnd, ToolbarState& s, WPARAM wParam, TBBUTTONINFOW* info, bool set) {
    if (!info || info->cbSize < sizeof(TBBUTTONINFOW)) {
        return -1;
    }
    // With TBIF_BYINDEX wParam is a position, otherwise a command id. The range check that follows
    // is needed for the first case, since IndexOf returns a valid index or -1.
    int i = (info->dwMask & TBIF_BYINDEX) ? static_cast<int>(wParam) : IndexOf(s, static_cast<int>(wParam));
    if (i < 0 || i >= static_cast<int>(s.buttons.size())) {
        return -1;
    }
    TBBUTTON& b = s.buttons[static_cast<std::size_t>(i)];
    if (!set) {
        if (info->dwMask & TBIF_COMMAND)
            info->idCommand = b.idCommand;
        if (info->dwMask & TBIF_IMAGE)
            info->iImage = b.iBitmap;
        if (info->dwMask & TBIF_STATE)
            info->fsState = b.fsState;
        if (info->dwMask & TBIF_STYLE)
            info->fsStyle = b.fsStyle;
        if (info->dwMask & TBIF_LPARAM)
            info->lParam = b.dwData;
        if (info->dwMask & TBIF_SIZE) {
            info->cx = static_cast<WORD>(IsSeparator(b) ? SeparatorWidth(b) : s.buttonSize.cx);
        }
        return i;
    }
    if (info->dwMask & TBIF_COMMAND)
        b.idCommand = info->idCommand;
    if (info->dwMask & TBIF_IMAGE)
        b.iBitmap = info->iImage;
    if (info->dwMask & TBIF_STATE)
        b.fsState = info->fsState;
    if (info->dwMask & TBIF_STYLE)
        b.fsStyle = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM)
        b.dwData = info->lParam;
    // Buttons share one width, so a size can be set for a separator only, where it is kept in
    // iBitmap. For other buttons the size is ignored.
    if ((info->dwMask & TBIF_SIZE) && IsSeparator(b))
        b.iBitmap = info->cx;
    Changed(hwnd, s);
    return TRUE;
}

// The far corner over all rectangles, measured from 0, 0: the width of the longest row and the
// bottom of the lowest. It is 0 by 0 without buttons.
SIZE Extent(const ToolbarState& s) {
    SIZE size{0, 0};
    for (const RECT& rc : Layout(s)) {
        size.cx = std::max(size.cx, static_cast<LONG>(rc.right));
        size.cy = std::max(size.cy, static_cast<LONG>(rc.bottom));
    }
    return size;
}

void CreateTooltip(HWND hwnd, ToolbarState& s) {
    // The window class must exist before CreateWindowExW names it. The toolbar becomes the owner
    // of the pop-up, and UpdateTools then adds the buttons that are already there.
    RegisterTooltipClass();
    s.tooltip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, hwnd,
                                nullptr, nullptr, nullptr);
    UpdateTools(hwnd, s);
}

LRESULT OnCreate(HWND hwnd, ToolbarState& s) {
    if (StyleOf(hwnd) & TBSTYLE_TOOLTIPS) {
        CreateTooltip(hwnd, s);
    }
    return 0;
}

// Does no range check: the index must come from HitTest, IndexOf or s.pressed and be known not to
// be -1.
TBBUTTON& ButtonAt(ToolbarState& s, int index) {
    return s.buttons[static_cast<std::size_t>(index)];
}

// Repaints only when the bit really changes, so dragging about inside the pressed button causes no
// redrawing.
void SetPressed(HWND hwnd, ToolbarState& s, int index, bool pressed) {
    TBBUTTON& b = ButtonAt(s, index);
    BYTE state = pressed ? static_cast<BYTE>(b.fsState | TBSTATE_PRESSED)
                         : static_cast<BYTE>(b.fsState & ~TBSTATE_PRESSED);
    if (state != b.fsState) {
        b.fsState = state;
        InvalidateButton(hwnd, s, index);
    }
}

// A press on an enabled button captures the mouse; elsewhere the parent may drag the bar from here.
LRESULT OnLButtonDown(HWND hwnd, ToolbarState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The tooltip gets the press before anything else, so its tip goes away even when the button
    // is disabled.
    Relay(s, hwnd, msg, wParam, lParam);
    int i = HitTest(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (i < 0 || !(ButtonAt(s, i).fsState & TBSTATE_ENABLED)) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    s.pressed = i;
    ButtonAt(s, i).fsState |= TBSTATE_PRESSED;
    // With the capture, the moves and the release arrive here even when the mouse has left the
    // window, so the press is sure to be ended by OnLButtonUp or OnCaptureChanged.
    SetCapture(hwnd);
    InvalidateButton(hwnd, s, i);
    return 0;
}

// The pressed button shows pressed while the mouse is on it; a flat toolbar lights the button under it.
LRESULT OnMouseMove(HWND hwnd, ToolbarState& s, WPARAM wParam, LPARAM lParam) {
    Relay(s, hwnd, WM_MOUSEMOVE, wParam, lParam);
    int i = HitTest(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    if (s.pressed >= 0) {
        // During a press only the pressed button reacts. Dragging off it clears TBSTATE_PRESSED
        // and coming back sets it again, and OnLButtonUp reads that bit to decide on a click.
        SetPressed(hwnd, s, s.pressed, i == s.pressed);
    } else if (i != s.hot && (StyleOf(hwnd) & TBSTYLE_FLAT)) {
        // The old hot button is repainted to lose its edge and the new one to gain it. Either
        // index may be -1, which InvalidateButton ignores.
        InvalidateButton(hwnd, s, s.hot);
        s.hot = i;
        InvalidateButton(hwnd, s, i);
        if (!s.tracking) {
            TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
            s.tracking = TrackMouseEvent(&tme) != FALSE;
        }
    }
    return 0;
}

LRESULT OnMouseLeave(HWND hwnd, ToolbarState& s) {
    // The tooltip needs this message too: it cancels a tip that is waiting and lets a tip that
    // timed out be shown again on the next visit.
    Relay(s, hwnd, WM_MOUSELEAVE, 0, 0);
    s.tracking = false;
    InvalidateButton(hwnd, s, s.hot);
    s.hot = -1;
    return 0;
}

// Released on the pressed button: a click.
LRESULT OnLButtonUp(HWND hwnd, ToolbarState& s, WPARAM wParam, LPARAM lParam) {
    Relay(s, hwnd, WM_LBUTTONUP, wParam, lParam);
    int i = s.pressed;
    if (i < 0) {
        return DefWindowProcW(hwnd, WM_LBUTTONUP, wParam, lParam);
    }
    // s.pressed must be cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once.
    // OnCaptureChanged would otherwise clear TBSTATE_PRESSED, and the test below would take the
    // release for one outside the button.
    s.pressed = -1;
    if (GetCapture() == hwnd) {
        ReleaseCapture();
    }
    bool inside = (ButtonAt(s, i).fsState & TBSTATE_PRESSED) != 0;
    ButtonAt(s, i).fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
    InvalidateButton(hwnd, s, i);
    if (inside) {
        // Click comes last, when the press is fully undone, because the receiver of WM_COMMAND may
        // open a dialog or change the buttons.
        Click(hwnd, s, i);
    }
    return 0;
}

// Another window took the mouse during a press, so the press is dropped without a click.
// OnLButtonUp has already set s.pressed to -1 when it releases the capture itself, and then
// nothing happens here.
LRESULT OnCaptureChanged(HWND hwnd, ToolbarState& s, HWND gaining) {
    if (s.pressed >= 0 && gaining != hwnd) {
        ButtonAt(s, s.pressed).fsState &= static_cast<BYTE>(~TBSTATE_PRESSED);
        InvalidateButton(hwnd, s, s.pressed);
        s.pressed = -1;
    }
    return 0;
}

// The tooltip asks the button's text of the window that owns the buttons.
LRESULT OnNotify(HWND hwnd, ToolbarState& s, WPARAM wParam, LPARAM lParam) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->hwndFrom == s.tooltip) {
        // The same structure is passed on, so the text the receiver writes into it gets back to
        // the tooltip when this call returns.
        return SendMessageW(NotifyTarget(hwnd, s), WM_NOTIFY, wParam, lParam);
    }
    return DefWindowProcW(hwnd, WM_NOTIFY, wParam, lParam);
}

// The images of a strip are numbered on from the last image of the strips before.
LRESULT OnAddBitmap(HWND hwnd, ToolbarState& s, WPARAM count, const TBADDBITMAP* add) {
    // Only a bitmap handle is accepted, with hInst null and the handle in nID; images from a
    // module's resources are refused. The toolbar stores the handle and does not delete it, so the
    // caller keeps the bitmap alive while it is in use.
    if (!add || add->hInst || !add->nID || count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int first = 0;
    for (const Strip& strip : s.strips) {
        // Takes the highest end over all strips, since OnReplaceBitmap can change a strip's count.
        // Strips at 0-4 and 5-7 make the next one start at 8, and that number is returned for the
        // caller to add to its own image indexes.
        first = std::max(first, strip.first + strip.count);
    }
    s.strips.push_back(Strip{reinterpret_cast<HBITMAP>(add->nID), first, static_cast<int>(count)});
    InvalidateRect(hwnd, nullptr, TRUE);
    return first;
}

LRESULT OnReplaceBitmap(HWND hwnd, ToolbarState& s, const TBREPLACEBITMAP* r) {
    if (!r) {
        return FALSE;
    }
    for (Strip& strip : s.strips) {
        if (reinterpret_cast<UINT_PTR>(strip.bitmap) == r->nIDOld) {
            // The strip keeps its first index, so buttons that already use its images need no
            // change. The old bitmap is not deleted here.
            strip.bitmap = reinterpret_cast<HBITMAP>(r->nIDNew);
            strip.count = r->nButtons;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        }
    }
    return FALSE;
}

LRESULT OnInsertButtons(HWND hwnd, ToolbarState& s, std::size_t at, LPARAM buttons, std::size_t count) {
    if (!buttons) {
        return FALSE;
    }
    Insert(hwnd, s, at, reinterpret_cast<const TBBUTTON*>(buttons), count);
    return TRUE;
}

// The tool of the deleted button goes; the others are renewed by their command ids.
LRESULT OnDeleteButton(HWND hwnd, ToolbarState& s, WPARAM index) {
    if (index >= s.buttons.size()) {
        return FALSE;
    }
    // The order matters: the tool is removed while the button can still be read, and the layout is
    // renewed after the erase.
    RemoveTool(s, hwnd, s.buttons[index]);
    s.buttons.erase(s.buttons.begin() + static_cast<std::ptrdiff_t>(index));
    // Both are indexes into the list that has just shifted, so they are reset instead of being
    // left on another button.
    s.pressed = -1;
    s.hot = -1;
    Changed(hwnd, s);
    return TRUE;
}

LRESULT OnGetButton(ToolbarState& s, WPARAM index, LPARAM out) {
    if (index >= s.buttons.size() || !out) {
        return FALSE;
    }
    *reinterpret_cast<TBBUTTON*>(out) = s.buttons[index];
    return TRUE;
}

LRESULT OnGetItemRect(ToolbarState& s, WPARAM index, LPARAM out) {
    if (index >= s.buttons.size() || !out) {
        return FALSE;
    }
    *reinterpret_cast<RECT*>(out) = Layout(s)[index];
    return TRUE;
}

LRESULT OnSetState(HWND hwnd, ToolbarState& s, WPARAM id, LPARAM state) {
    int i = IndexOf(s, static_cast<int>(id));
    if (i < 0) {
        return FALSE;
    }
    // Replaces all the state bits at once, unlike ChangeState, so a caller that leaves out
    // TBSTATE_ENABLED disables the button.
    ButtonAt(s, i).fsState = static_cast<BYTE>(LOWORD(state));
    Changed(hwnd, s);
    return TRUE;
}

LRESULT OnSetCmdId(HWND hwnd, ToolbarState& s, WPARAM index, LPARAM id) {
    if (index >= s.buttons.size()) {
        return FALSE;
    }
    // The tool is bound to the old id, so it is removed first. Changed then adds one under the new
    // id.
    RemoveTool(s, hwnd, s.buttons[index]);
    s.buttons[index].idCommand = static_cast<int>(id);
    Changed(hwnd, s);
    return TRUE;
}

LRESULT OnSetStyle(HWND hwnd, ToolbarState& s, LPARAM style) {
    // The given value replaces the whole window style, not just the toolbar bits, so a caller that
    // wants to change one bit starts from TB_GETSTYLE.
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
    if ((style & TBSTYLE_TOOLTIPS) && !s.tooltip) {
        CreateTooltip(hwnd, s);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
}

LRESULT OnGetRows(const ToolbarState& s) {
    LRESULT rows = s.buttons.empty() ? 0 : 1;
    // Each wrap starts a new row except one on the last button, which has nothing after it. Three
    // buttons with a wrap on the first give two rows.
    for (std::size_t i = 0; i + 1 < s.buttons.size(); ++i) {
        rows += (s.buttons[i].fsState & TBSTATE_WRAP) ? 1 : 0;
    }
    return rows;
}

// Spans the parent's width at its top (or bottom, with CCS_BOTTOM), as high as the buttons.
LRESULT OnAutoSize(HWND hwnd, const ToolbarState& s) {
    DWORD style = StyleOf(hwnd);
    HWND parent = GetParent(hwnd);
    if ((style & CCS_NORESIZE) || !parent) {
        return 0;
    }
    RECT area{};
    GetClientRect(parent, &area);
    SIZE extent = Extent(s);
    // The two low style bits are compared as one number, because CCS_BOTTOM shares them with the
    // other alignments. In a parent 400 high, a toolbar 22 high goes to y = 378.
    int y = (style & 3) == CCS_BOTTOM ? static_cast<int>(area.bottom) - extent.cy : 0;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | ((style & CCS_NOPARENTALIGN) ? SWP_NOMOVE : 0);
    SetWindowPos(hwnd, nullptr, 0, y, area.right - area.left, extent.cy, flags);
    return 0;
}

// The state bit a TB_IS* message asks about.
BYTE QueriedState(UINT msg) {
    // The table follows the order of the four consecutive TB_IS* numbers. TB_ISBUTTONPRESSED is 11
    // and the first is 9, so it reads entry 2. A message outside these four would read past the
    // table, so the caller must filter first.
    static const BYTE bits[] = {TBSTATE_ENABLED, TBSTATE_CHECKED, TBSTATE_PRESSED, TBSTATE_HIDDEN};
    return bits[msg - TB_ISBUTTONENABLED];
}

// The state bit a TB_* message of the enable/check/press/hide/indeterminate kind sets or clears.
BYTE ChangedState(UINT msg) {
    switch (msg) {
    case TB_ENABLEBUTTON:
        return TBSTATE_ENABLED;
    case TB_CHECKBUTTON:
        return TBSTATE_CHECKED;
    case TB_PRESSBUTTON:
        return TBSTATE_PRESSED;
    case TB_HIDEBUTTON:
        return TBSTATE_HIDDEN;
    case TB_INDETERMINATE:
        return TBSTATE_INDETERMINATE;
    default:
        return 0;
    }
}

// The buttons' states, and the toolbar's style, tooltip, notified window and size.
LRESULT StateMessage(HWND hwnd, ToolbarState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // ChangedState returns 0 for messages of other kinds, so the five that set or clear a bit are
    // dealt with here and the rest go on to the switch.
    if (BYTE bit = ChangedState(msg)) {
        return ChangeState(hwnd, s, static_cast<int>(wParam), bit, LOWORD(lParam) != 0);
    }
    switch (msg) {
    case TB_SETSTATE:
        return OnSetState(hwnd, s, wParam, lParam);
    case TB_GETSTATE: {
        int i = IndexOf(s, static_cast<int>(wParam));
        // An unknown id gives -1, which cannot be mistaken for a button whose state is 0.
        return i < 0 ? -1 : ButtonAt(s, i).fsState;
    }
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: {
        int i = IndexOf(s, static_cast<int>(wParam));
        return i >= 0 && (ButtonAt(s, i).fsState & QueriedState(msg));
    }
    case TB_SETSTYLE:
        return OnSetStyle(hwnd, s, lParam);
    case TB_GETSTYLE:
        return static_cast<LRESULT>(StyleOf(hwnd));
    case TB_GETTOOLTIPS:
        return reinterpret_cast<LRESULT>(s.tooltip);
    case TB_SETTOOLTIPS:
        s.tooltip = reinterpret_cast<HWND>(wParam);
        UpdateTools(hwnd, s);
        return 0;
    case TB_SETPARENT: {
        // The previous target is read before it is overwritten, since it is the result. A null
        // wParam makes the real parent the target again.
        HWND old = NotifyTarget(hwnd, s);
        s.notify = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case TB_GETROWS:
        return OnGetRows(s);
    case TB_AUTOSIZE:
        return OnAutoSize(hwnd, s);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// The buttons and their images.
LRESULT ButtonMessage(HWND hwnd, ToolbarState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Accepted without effect: the buttons are read as TBBUTTON at its declared size.
    case TB_BUTTONSTRUCTSIZE:
        return 0;
    case TB_SETBITMAPSIZE:
        s.bitmapSize = SIZE{LOWORD(lParam), HIWORD(lParam)};
        Changed(hwnd, s);
        return TRUE;
    case TB_SETBUTTONSIZE:
        // Neither side can fall below one pixel, so a size of zero does not collapse the buttons
        // into empty rectangles.
        s.buttonSize = SIZE{std::max<LONG>(LOWORD(lParam), 1), std::max<LONG>(HIWORD(lParam), 1)};
        Changed(hwnd, s);
        return TRUE;
    case TB_GETBUTTONSIZE:
        return MAKELONG(s.buttonSize.cx, s.buttonSize.cy);
    case TB_ADDBITMAP:
        return OnAddBitmap(hwnd, s, wParam, reinterpret_cast<const TBADDBITMAP*>(lParam));
    case TB_REPLACEBITMAP:
        return OnReplaceBitmap(hwnd, s, reinterpret_cast<const TBREPLACEBITMAP*>(lParam));
    case TB_GETBITMAP: {
        int i = IndexOf(s, static_cast<int>(wParam));
        return i < 0 ? 0 : ButtonAt(s, i).iBitmap;
    }
    case TB_ADDBUTTONSW:
        // Adding is inserting at the end, with wParam as the number of buttons in the array.
        // TB_INSERTBUTTONW inserts one button at the position in wParam.
        return OnInsertButtons(hwnd, s, s.buttons.size(), lParam, wParam);
    case TB_INSERTBUTTONW:
        return OnInsertButtons(hwnd, s, wParam, lParam, 1);
    case TB_DELETEBUTTON:
        return OnDeleteButton(hwnd, s, wParam);
    case TB_BUTTONCOUNT:
        return static_cast<LRESULT>(s.buttons.size());
    case TB_GETBUTTON:
        return OnGetButton(s, wParam, lParam);
    case TB_COMMANDTOINDEX:
        return IndexOf(s, static_cast<int>(wParam));
    case TB_GETITEMRECT:
        return OnGetItemRect(s, wParam, lParam);
    case TB_SETCMDID:
        return OnSetCmdId(hwnd, s, wParam, lParam);
    case TB_GETBUTTONINFOW:
    case TB_SETBUTTONINFOW:
        return ButtonInfo(hwnd, s, wParam, reinterpret_cast<TBBUTTONINFOW*>(lParam),
                          msg == TB_SETBUTTONINFOW);
    default:
        return StateMessage(hwnd, s, msg, wParam, lParam);
    }
}

// First stop for the messages: window and mouse messages are handled here, the rest go to
// ButtonMessage, then StateMessage, and end in DefWindowProcW.
LRESULT ToolbarMessage(HWND hwnd, ToolbarState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CREATE:
        return OnCreate(hwnd, s);
    case WM_DESTROY:
        if (s.tooltip) {
            DestroyWindow(s.tooltip);
            // Cleared so that Relay and UpdateTools do not send to a destroyed window if messages
            // still arrive during the teardown.
            s.tooltip = nullptr;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        Paint(hwnd, s);
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN.
    // Treating both alike makes fast clicking count every press.
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(hwnd, s, msg, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(hwnd, s, wParam, lParam);
    case WM_MOUSELEAVE:
        return OnMouseLeave(hwnd, s);
    case WM_LBUTTONUP:
        return OnLButtonUp(hwnd, s, wParam, lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(hwnd, s, reinterpret_cast<HWND>(lParam));
    case WM_NOTIFY:
        return OnNotify(hwnd, s, wParam, lParam);
    default:
        return ButtonMessage(hwnd, s, msg, wParam, lParam);
    }
}

} // namespace

void RegisterToolbarClass() {
    // CS_DBLCLKS is what makes Windows send WM_LBUTTONDBLCLK, which ToolbarMessage therefore has
    // to treat as a press.
    RegisterControlClass(TOOLBARCLASSNAMEW, ControlProc<ToolbarState, ToolbarMessage>, CS_DBLCLKS, IDC_ARROW,
                         nullptr);
}
