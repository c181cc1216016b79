// The status bar ("msctls_statusbar32"): parts with text, a type per part (sunken, no borders, raised,
// owner-drawn), icons, a simple mode with one text, and a size grip; it places itself along its parent's
// bottom (or top) edge whenever it receives WM_SIZE.
#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlsCommon.h"

#include "platform/base/Geometry.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace controls;

// SB_GETBORDERS: no horizontal border, two pixels above and below the parts, two between them.
constexpr int kBorderX = 0;
constexpr int kBorderY = 2;
constexpr int kSpacing = 2;
// SB_SETPARTS refuses a larger count and leaves the current parts as they were.
constexpr int kMaxParts = 256;
// The type bits taken from a text message's wParam. The low byte, which carries the part number,
// lies outside the mask: wParam 0x0203 addresses part 3 and leaves 0x0200, SBT_POPOUT, as its
// type.
constexpr UINT kTypeMask = SBT_OWNERDRAW | SBT_NOBORDERS | SBT_POPOUT | SBT_RTLREADING | SBT_NOTABPARSING;

// One part of the bar, and also the single text of simple mode. SB_SETTEXTW fills either text or
// data, depending on SBT_OWNERDRAW, and resets the other. The icon is a bare handle: nothing here
// destroys it when it is replaced or its part is dropped, so it stays the caller's to free.
struct StatusPart {
    // The right edge as a client x coordinate, not a width; -1 runs the part to the end of the
    // bar.
    int right = -1;
    std::u16string text;
    UINT type = 0;
    LPARAM data = 0; // what an owner-drawn part was given
    HICON icon = nullptr;
};

// The state kept per window. parts holds at least one entry, since it starts with one and
// SB_SETPARTS refuses a count of zero; the window text handlers index parts[0] without a check
// because of that. simple lives apart from parts, so leaving simple mode brings the parts back
// with their texts intact.
struct StatusState {
    std::vector<StatusPart> parts = std::vector<StatusPart>(1);
    StatusPart simple;
    bool simpleMode = false;
    // A lower bound for the inner height, to which BarHeight still adds its borders.
    int minHeight = 0;
    HFONT font = nullptr;
    COLORREF background = CLR_DEFAULT;
    // True while Layout's own SetWindowPos runs, so that the WM_SIZE it causes does not start
    // another layout.
    bool inLayout = false;
};

HFONT FontOf(const StatusState& s) {
    return s.font ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures with the font that Paint selects, so the bar's height follows the text actually drawn.
// The old font goes back into the DC before the DC is released.
int TextHeight(HWND hwnd, const StatusState& s) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, FontOf(s));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return static_cast<int>(tm.tmHeight);
}

// Takes the tallest of the text, the requested minimum and a small icon, then adds the borders.
// With text 13 high, no minimum and icons 16 high: max(15, 0) is 15, max(15, 18) is 18, and 18 + 4
// gives 22.
int BarHeight(HWND hwnd, const StatusState& s) {
    int inner = std::max(TextHeight(hwnd, s) + 2, s.minHeight);
    inner = std::max(inner, GetSystemMetrics(SM_CYSMICON) + 2);
    return inner + 2 * kBorderY;
}

// Asks the root window rather than the direct parent, since the bar may sit in a nested child
// while it is the top-level window that gets maximized.
bool ParentZoomed(HWND hwnd) {
    HWND top = GetAncestor(hwnd, GA_ROOT);
    return top && IsZoomed(top);
}

// Painting and hit testing both ask here, so a grip that is not drawn does not catch the mouse
// either.
bool GripShown(HWND hwnd) {
    return (ClassStyle(hwnd) & SBARS_SIZEGRIP) && !ParentZoomed(hwnd);
}

// A square in the bottom-right corner, at least as wide as a scroll bar. In a client area of 300
// by 22 with scroll bars 17 wide, the size is max(17, 20) = 20 and the square spans x 280 to 300
// and y 2 to 22. On a smaller bar the edges are held at the client's own.
RECT GripRect(HWND hwnd) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    int size = std::max(GetSystemMetrics(SM_CXVSCROLL), static_cast<int>(rc.bottom - rc.top) - kBorderY);
    rc.left = std::max(rc.left, rc.right - size);
    rc.top = std::max(rc.top, rc.bottom - size);
    return rc;
}

// Computes a part's rectangle from the right edges alone. Edges 100, 200 and -1 in a bar 400 wide
// give x ranges 0 to 100, 102 to 200 and 202 to 400. In simple mode the index is not looked at and
// the whole bar is returned; otherwise an index out of range yields false and leaves out
// untouched.
bool PartRect(HWND hwnd, const StatusState& s, int index, RECT& out) {
    RECT client{};
    GetClientRect(hwnd, &client);
    if (s.simpleMode) {
        out = RECT{client.left + kBorderX, client.top + kBorderY, client.right - kBorderX, client.bottom};
        return true;
    }
    if (index < 0 || index >= static_cast<int>(s.parts.size())) {
        return false;
    }
    int left = index == 0 ? kBorderX : s.parts[index - 1].right + kSpacing;
    // A part after one that runs to the end has no room left. Starting it at the client's right
    // edge also keeps the -1 from being used as a coordinate.
    if (index > 0 && s.parts[index - 1].right == -1) {
        left = client.right;
    }
    int right = s.parts[index].right == -1 ? static_cast<int>(client.right) - kBorderX : s.parts[index].right;
    // Edges that do not ascend give an empty rectangle instead of an inverted one; Paint skips
    // those.
    out = RECT{left, client.top + kBorderY, std::max(left, right), client.bottom};
    return true;
}

void InvalidatePart(HWND hwnd, const StatusState& s, int index) {
    RECT rc{};
    if (PartRect(hwnd, s, index, rc)) {
        InvalidateRect(hwnd, &rc, TRUE);
    }
}

// Computes the bar's place in the parent's client coordinates and moves it there. It does nothing
// under CCS_NORESIZE, without a parent, or while a move started here is still running. WM_CREATE
// and OnSize lead here.
void Layout(HWND hwnd, StatusState& s) {
    DWORD style = ClassStyle(hwnd);
    HWND parent = GetParent(hwnd);
    if ((style & CCS_NORESIZE) || !parent || s.inLayout) {
        return;
    }
    RECT area{};
    GetClientRect(parent, &area);
    int height = BarHeight(hwnd, s);
    RECT self{};
    GetWindowRect(hwnd, &self);
    // GetWindowRect answers in screen coordinates, while SetWindowPos expects a child's position
    // relative to its parent.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&self), 2);
    int x = 0;
    int y = (style & 3) == CCS_TOP ? 0 : static_cast<int>(area.bottom) - height;
    int width = area.right - area.left;
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // Position and width stay as they are; the height is still the bar's own.
    if (style & CCS_NOPARENTALIGN) {
        x = self.left;
        y = self.top;
        width = self.right - self.left;
    } else if (style & CCS_NOMOVEY) {
        y = self.top;
    }
    // SetWindowPos sends WM_SIZE before it returns, so the flag must be set before the call and
    // cleared after it.
    s.inLayout = true;
    SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
    s.inLayout = false;
}

// Draws up to three pieces over the same full rectangle, each with its own alignment, so long
// pieces can overlap. "A\tB" puts A at the left and B in the centre; "\t\tC" has two empty pieces
// and puts C at the right. Without tab parsing the whole text is one left-aligned piece.
void DrawText3(HDC dc, const std::u16string& text, RECT rc, bool tabs) {
    // Tabs split the text into left, centred and right-aligned pieces.
    const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    std::size_t start = 0;
    for (int piece = 0; piece < 3; ++piece) {
        // The third piece is not searched, so it takes the rest of the text, further tabs
        // included.
        std::size_t tab = tabs && piece < 2 ? text.find(u'\t', start) : std::u16string::npos;
        std::u16string part =
            text.substr(start, tab == std::u16string::npos ? std::u16string::npos : tab - start);
        if (!part.empty()) {
            DrawTextW(dc, part.c_str(), static_cast<int>(part.size()), &rc,
                      aligns[piece] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
        if (tab == std::u16string::npos) {
            break;
        }
        start = tab + 1;
    }
}

// Draws the edge, then the content, then the icon. The icon's place is worked out first because it
// narrows the content rectangle that the text or the owner gets.
void PaintPart(HWND hwnd, HDC dc, const StatusPart& part, int index, RECT rc) {
    if (!(part.type & SBT_NOBORDERS)) {
        RECT edge = rc;
        DrawEdge(dc, &edge, (part.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    RECT content = rc;
    InflateRect(&content, -1, -1);
    RECT iconRect{};
    if (part.icon) {
        int cx = GetSystemMetrics(SM_CXSMICON);
        int cy = GetSystemMetrics(SM_CYSMICON);
        // Centres the icon vertically; if the part is lower than the icon, the icon starts at the
        // content's top instead of above it.
        int top = content.top + std::max(0, static_cast<int>(content.bottom - content.top) - cy) / 2;
        iconRect = RECT{content.left + 1, top, content.left + 1 + cx, top + cy};
        content.left = iconRect.right + 2;
    }
    if (part.type & SBT_OWNERDRAW) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = 0;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = hwnd;
        dis.hDC = dc;
        dis.rcItem = content;
        dis.itemData = static_cast<ULONG_PTR>(part.data);
        // The parent draws during this call, using the paint DC and the content rectangle already
        // moved past the icon.
        if (HWND parent = GetParent(hwnd)) {
            SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        }
    } else if (!part.text.empty()) {
        RECT textRect = content;
        // With an icon, content.left already includes a gap of two pixels.
        textRect.left += part.icon ? 0 : 2;
        textRect.right -= 2;
        DrawText3(dc, part.text, textRect, !(part.type & SBT_NOTABPARSING));
    }
    // Drawn last, so an owner-drawn part cannot paint over it.
    if (part.icon) {
        DrawIconEx(dc, iconRect.left, iconRect.top, part.icon, iconRect.right - iconRect.left,
                   iconRect.bottom - iconRect.top, 0, nullptr, DI_NORMAL);
    }
}

// Fills the background, then draws the parts and the grip over it. BeginPaint clips the DC to the
// update region, so filling the whole client area does not wipe parts that are not redrawn.
void Paint(HWND hwnd, StatusState& s) {
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    COLORREF back = ColorOrSystem(s.background, COLOR_3DFACE);
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    HGDIOBJ oldFont = SelectObject(dc, FontOf(s));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (s.simpleMode) {
        RECT rc{};
        PartRect(hwnd, s, 0, rc);
        PaintPart(hwnd, dc, s.simple, SB_SIMPLEID, rc);
    } else {
        // Only the parts the update reaches: the others' pixels stay as they are.
        for (int i = 0; i < static_cast<int>(s.parts.size()); ++i) {
            RECT rc{};
            if (PartRect(hwnd, s, i, rc) && rc.right > rc.left && RectVisible(dc, &rc)) {
                PaintPart(hwnd, dc, s.parts[i], i, rc);
            }
        }
    }
    if (GripShown(hwnd)) {
        // Drawn only where the update reaches it too (the tick pane's blinks do not).
        RECT grip = GripRect(hwnd);
        if (RectVisible(dc, &grip)) {
            DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
        }
    }
    SelectObject(dc, oldFont);
    EndPaint(hwnd, &ps);
}

// Maps a message's part number to its storage, or to null if there is no such part. The pointer
// refers into the parts vector, so it must not be kept across SB_SETPARTS, which may reallocate
// it.
StatusPart* PartAt(StatusState& s, int index) {
    if (index == SB_SIMPLEID) {
        return &s.simple;
    }
    if (index < 0 || index >= static_cast<int>(s.parts.size())) {
        return nullptr;
    }
    return &s.parts[index];
}

// Packs the length into the low word and the type into the high word. The length is capped at
// 0xFFFF so that a longer text does not wrap round to a small number.
LRESULT TextInfo(const StatusPart& part) {
    return MAKELONG(static_cast<WORD>(std::min<std::size_t>(part.text.size(), 0xFFFF)),
                    static_cast<WORD>(part.type));
}

// The window's text is the first part's.
LRESULT StatusBarOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* s = new StatusState;
    SetState(hwnd, s);
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // lpszName may hold a resource ordinal instead of a pointer; reading that as a string would
    // access an invalid address.
    if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        s->parts[0].text = cs->lpszName;
    }
    return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT OnSize(HWND hwnd, StatusState& s) {
    // Ignores the WM_SIZE caused by Layout itself; the outer call invalidates the bar once the
    // move is done.
    if (!s.inLayout) {
        Layout(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

// The size grip is the bottom-right corner of the top-level window.
LRESULT StatusBarOnNcHitTest(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &pt);
    RECT grip = GripRect(hwnd);
    if (GripShown(hwnd) && PtInRect(&grip, pt)) {
        return HTBOTTOMRIGHT;
    }
    return DefWindowProcW(hwnd, WM_NCHITTEST, wParam, lParam);
}

// The grip sizes the top-level window, not the bar.
LRESULT StatusBarOnNcLButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (wParam != HTBOTTOMRIGHT) {
        return DefWindowProcW(hwnd, WM_NCLBUTTONDOWN, wParam, lParam);
    }
    SizeTopLevelFromGrip(hwnd, WMSZ_BOTTOMRIGHT, lParam);
    return 0;
}

LRESULT OnSetText(HWND hwnd, StatusState& s, LPARAM lParam) {
    s.parts[0].text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    // A part that was owner-drawn would otherwise go on asking the parent to draw it and never
    // show the new text.
    s.parts[0].type &= ~static_cast<UINT>(SBT_OWNERDRAW);
    InvalidatePart(hwnd, s, 0);
    return TRUE;
}

// The low byte of wParam is the part (SB_SIMPLEID the simple mode's), the rest its type; an owner-drawn
// part keeps lParam for its owner instead of a text.
LRESULT OnSetPartText(HWND hwnd, StatusState& s, WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam & 0xFF);
    StatusPart* part = PartAt(s, index);
    if (!part) {
        return FALSE;
    }
    part->type = static_cast<UINT>(wParam) & kTypeMask;
    if (part->type & SBT_OWNERDRAW) {
        part->text.clear();
        part->data = lParam;
    } else {
        part->text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        part->data = 0;
    }
    // Repaints only if the changed text is on show: the simple text in simple mode, a part's text
    // outside it. The other one is stored and appears when the mode changes.
    if (index == SB_SIMPLEID ? s.simpleMode : !s.simpleMode) {
        InvalidatePart(hwnd, s, index == SB_SIMPLEID ? 0 : index);
    }
    return TRUE;
}

LRESULT OnGetPartText(StatusState& s, WPARAM wParam, LPARAM lParam) {
    StatusPart* part = PartAt(s, static_cast<int>(wParam & 0xFF));
    if (!part) {
        return 0;
    }
    // An owner-drawn part has no text, so its stored value is the result and the buffer is not
    // written.
    if (part->type & SBT_OWNERDRAW) {
        return part->data;
    }
    if (auto* buffer = reinterpret_cast<LPWSTR>(lParam)) {
        // The message carries no buffer size. The caller must provide room for the text and its
        // terminator, having asked SB_GETTEXTLENGTHW first: a text of 5 characters writes 6.
        std::copy(part->text.begin(), part->text.end(), buffer);
        buffer[part->text.size()] = 0;
    }
    return TextInfo(*part);
}

// Replaces the edges and keeps the text, type and icon of parts whose index survives. Going from 3
// parts to 2 discards the third; going back to 3 adds an empty one.
LRESULT OnSetParts(HWND hwnd, StatusState& s, WPARAM count, LPARAM lParam) {
    auto* edges = reinterpret_cast<const int*>(lParam);
    if (!edges || count == 0 || count > kMaxParts) {
        return FALSE;
    }
    s.parts.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        s.parts[i].right = edges[i];
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

// Copies no more edges than the caller asked for or than exist, but returns the full number of
// parts, so a null pointer can be used to query the count.
LRESULT OnGetParts(const StatusState& s, WPARAM count, LPARAM lParam) {
    if (auto* edges = reinterpret_cast<int*>(lParam)) {
        std::size_t n = std::min<std::size_t>(count, s.parts.size());
        for (std::size_t i = 0; i < n; ++i) {
            edges[i] = s.parts[i].right;
        }
    }
    return static_cast<LRESULT>(s.parts.size());
}

LRESULT OnGetBorders(LPARAM lParam) {
    auto* borders = reinterpret_cast<int*>(lParam);
    if (!borders) {
        return FALSE;
    }
    borders[0] = kBorderX;
    borders[1] = kBorderY;
    borders[2] = kSpacing;
    return TRUE;
}

LRESULT OnGetRect(HWND hwnd, const StatusState& s, WPARAM index, LPARAM lParam) {
    auto* out = reinterpret_cast<RECT*>(lParam);
    RECT rc{};
    if (!out || !PartRect(hwnd, s, static_cast<int>(index), rc)) {
        return FALSE;
    }
    *out = rc;
    return TRUE;
}

// Part -1 is the simple mode's.
StatusPart* IconPart(StatusState& s, WPARAM wParam) {
    // Goes through the signed type so that a wParam of -1 compares equal to -1.
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    return index == -1 ? &s.simple : PartAt(s, index);
}

LRESULT OnSetIcon(HWND hwnd, StatusState& s, WPARAM wParam, LPARAM lParam) {
    StatusPart* part = IconPart(s, wParam);
    if (!part) {
        return FALSE;
    }
    const HICON icon = reinterpret_cast<HICON>(lParam);
    if (part->icon == icon) {
        return TRUE;
    }
    // An icon that blinks with each second repaints its own part, not the bar.
    part->icon = icon;
    if (part == &s.simple) {
        if (s.simpleMode) {
            InvalidatePart(hwnd, s, 0);
        }
    } else if (!s.simpleMode) {
        // The pointer came from PartAt, so its distance from the start of the vector is the part's
        // index.
        InvalidatePart(hwnd, s, static_cast<int>(part - s.parts.data()));
    }
    return TRUE;
}

LRESULT OnSimple(HWND hwnd, StatusState& s, bool simple) {
    if (s.simpleMode != simple) {
        s.simpleMode = simple;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    return 0;
}

// The SB_* messages.
LRESULT PartMessage(HWND hwnd, StatusState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case SB_SETTEXTW:
        return OnSetPartText(hwnd, s, wParam, lParam);
    case SB_GETTEXTW:
        return OnGetPartText(s, wParam, lParam);
    case SB_GETTEXTLENGTHW: {
        StatusPart* part = PartAt(s, static_cast<int>(wParam & 0xFF));
        return part ? TextInfo(*part) : 0;
    }
    case SB_SETPARTS:
        return OnSetParts(hwnd, s, wParam, lParam);
    case SB_GETPARTS:
        return OnGetParts(s, wParam, lParam);
    case SB_GETBORDERS:
        return OnGetBorders(lParam);
    case SB_SETMINHEIGHT:
        // Just stored: the height changes at the next WM_SIZE, when Layout reads it.
        s.minHeight = static_cast<int>(wParam);
        return 0;
    case SB_SIMPLE:
        return OnSimple(hwnd, s, wParam != 0);
    case SB_ISSIMPLE:
        return s.simpleMode ? TRUE : FALSE;
    case SB_GETRECT:
        return OnGetRect(hwnd, s, wParam, lParam);
    case SB_SETICON:
        return OnSetIcon(hwnd, s, wParam, lParam);
    case SB_GETICON: {
        StatusPart* part = IconPart(s, wParam);
        return part ? reinterpret_cast<LRESULT>(part->icon) : 0;
    }
    case SB_SETBKCOLOR:
        return ReplaceColor(hwnd, s.background, static_cast<COLORREF>(lParam));
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT StatusProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Messages can arrive before WM_NCCREATE has attached the state, so those go to the default
    // procedure.
    auto* s = StateOf<StatusState>(hwnd);
    if (!s) {
        return msg == WM_NCCREATE ? StatusBarOnNcCreate(hwnd, wParam, lParam)
                                  : DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_CREATE:
        Layout(hwnd, *s);
        return 0;
    case WM_NCDESTROY:
        return DestroyState(hwnd, s, wParam, lParam);
    case WM_SIZE:
        return OnSize(hwnd, *s);
    case WM_ERASEBKGND:
        // Reports the background as erased, because Paint fills it; a separate erase would
        // flicker.
        return 1;
    case WM_PAINT:
        Paint(hwnd, *s);
        return 0;
    case WM_NCHITTEST:
        return StatusBarOnNcHitTest(hwnd, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        return StatusBarOnNcLButtonDown(hwnd, wParam, lParam);
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        return OnSetText(hwnd, *s, lParam);
    case WM_GETTEXT:
        return CopyTextOut(s->parts[0].text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(s->parts[0].text.size());
    default:
        return PartMessage(hwnd, *s, msg, wParam, lParam);
    }
}

} // namespace

void RegisterStatusBarClass() {
    RegisterControlClass(STATUSCLASSNAMEW, StatusProc, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, IDC_ARROW,
                         nullptr);
}
