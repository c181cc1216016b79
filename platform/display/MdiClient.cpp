// The MDI client window and the default frame and child procedures (MdiApi.h).
#include "platform/display/DisplayInternal.h"
#include "platform/display/MdiApi.h"
#include "platform/display/User.h"
#include "platform/display/VirtualKeys.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Keeps one state record per client window and lets three window procedures share it: the client's
// own, the default one for its children and the default one for the frame. Messages to a child or
// the frame find the record through the client window, change which child is active or maximised,
// and then bring the frame's caption, its menu bar and the window menu into line. Much of the work
// is re-entrant: showing, restoring or focusing a child sends it messages that come back here, so
// the record is updated before such calls where the nested handler relies on it. The record lives
// from the client's WM_CREATE to its WM_NCDESTROY, which outlasts the destruction of the children.
constexpr const char16_t* kClientClass = u"MDIClient";

// The record is owned by the client window, which holds a pointer to it in its extra bytes. The
// window and menu handles in it are borrowed; deleting the record destroys none of them.
struct ClientState {
    HWND frame = nullptr;
    HMENU windowMenu = nullptr;
    UINT idFirstChild = 0;
    // Null when no child is active. It is set before the activation messages go out, so nested
    // calls already see the new child.
    HWND active = nullptr;
    HWND maximized = nullptr;       // the maximised child, whose buttons sit in the frame's menu
    HMENU buttonsMenu = nullptr;    // the frame menu carrying those buttons
    std::vector<HWND> children;     // creation order: the order of the window menu and of the child ids
    std::u16string frameText;       // the frame's own caption, without the maximised child's title
    bool listSeparator = false;     // the window menu got a separator before the list
};

using display_detail::Height;
using display_detail::Width;

// A class name too long for the buffer is cut to 15 characters, which still cannot equal the nine
// of the client class.
bool IsClient(HWND hwnd) {
    char16_t name[16]{};
    return hwnd && GetClassNameW(hwnd, name, 16) && std::u16string(name) == kClientClass;
}

// The class is checked first because slot 0 of another class's window would hold something else,
// or nothing. The answer is also null for a client before its WM_CREATE and after its
// WM_NCDESTROY, so callers must test it.
ClientState* StateOf(HWND client) {
    if (!IsClient(client)) {
        return nullptr;
    }
    return reinterpret_cast<ClientState*>(GetWindowLongPtrW(client, 0));
}

std::u16string TextOf(HWND hwnd) {
    int n = GetWindowTextLengthW(hwnd);
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    // Cuts the text to the count really copied, which also drops the terminating null that the
    // buffer had room for.
    text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), n + 1)));
    return text;
}

// IsWindowVisible also looks at the parents, so while the frame is hidden no child counts as
// listed.
bool Listed(HWND child) {
    return IsWindow(child) && IsWindowVisible(child);
}

// Visible children in Z order, the top first; `skip` is left out (a child being destroyed).
std::vector<HWND> ZOrder(HWND client, HWND skip = nullptr, bool skipDisabled = false) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (c != skip && IsWindowVisible(c) && (!skipDisabled || IsWindowEnabled(c))) {
            out.push_back(c);
        }
    }
    return out;
}

// ---- The maximised child's menu items and caption

bool IsButtonItem(HMENU menu, int pos) {
    // A popup has no command id and answers -1, so the system menu at the front of the bar never
    // passes this test.
    UINT id = GetMenuItemID(menu, pos);
    return (GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION) & MF_BITMAP) &&
           (id == SC_MINIMIZE || id == SC_RESTORE || id == SC_CLOSE);
}

// Undoes AddButtons. The handle is forgotten first, so a second call does nothing, and a menu
// destroyed in the meantime shows up as a negative item count.
void RemoveButtons(ClientState& s) {
    HMENU menu = s.buttonsMenu;
    s.buttonsMenu = nullptr;
    if (!menu || GetMenuItemCount(menu) < 0) {
        return;
    }
    // The buttons are the last items, so the walk goes from the end and stops at the first item
    // that is not one; the frame's own items stay.
    for (int pos = GetMenuItemCount(menu) - 1; pos >= 0 && IsButtonItem(menu, pos); --pos) {
        RemoveMenu(menu, static_cast<UINT>(pos), MF_BYPOSITION);
    }
    if (GetMenuItemCount(menu) > 0 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_BITMAP) && GetSubMenu(menu, 0)) {
        // RemoveMenu detaches the popup without destroying it, which matters because it is the
        // child's system menu and the child goes on using it.
        RemoveMenu(menu, 0, MF_BYPOSITION);
    }
}

// Does not look for buttons already there: call RemoveButtons first, or the menu gets a second
// set. Nothing is added when the frame has no menu or no child is maximised.
void AddButtons(ClientState& s) {
    HMENU menu = GetMenu(s.frame);
    if (!menu || !s.maximized) {
        return;
    }
    if (HMENU system = GetSystemMenu(s.maximized, FALSE)) {
        // Inserting at position 0 moves the frame's own items up by one for as long as the child
        // is maximised.
        InsertMenuW(menu, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, reinterpret_cast<UINT_PTR>(system),
                    reinterpret_cast<LPCWSTR>(HBMMENU_SYSTEM));
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        // Ties the item to the child it stands for, so code that handles the menu bar can find the
        // window from the item.
        info.dwItemData = reinterpret_cast<ULONG_PTR>(s.maximized);
        SetMenuItemInfoW(menu, 0, TRUE, &info);
    }
    // Right justification on this first button carries the following ones to the right edge too.
    // Their ids are system commands, which DefFrameProcW passes on to the maximised child.
    AppendMenuW(menu, MF_BITMAP | MF_RIGHTJUSTIFY, SC_MINIMIZE, reinterpret_cast<LPCWSTR>(HBMMENU_MBAR_MINIMIZE));
    AppendMenuW(menu, MF_BITMAP, SC_RESTORE, reinterpret_cast<LPCWSTR>(HBMMENU_MBAR_RESTORE));
    AppendMenuW(menu, MF_BITMAP, SC_CLOSE, reinterpret_cast<LPCWSTR>(HBMMENU_MBAR_CLOSE));
    s.buttonsMenu = menu;
}

// Builds the caption from the frame's own text and the maximised child's title: "App" and "Doc"
// give "App - [Doc]", and an empty frame text gives "[Doc]".
void ShowFrameText(const ClientState& s) {
    std::u16string text = s.frameText;
    if (s.maximized) {
        std::u16string child = TextOf(s.maximized);
        text += text.empty() ? u"[" + child + u"]" : u" - [" + child + u"]";
    }
    // Goes straight to the default procedure. A WM_SETTEXT sent to the frame would come back
    // through DefFrameProcW, which would store the combined text as the frame's own and call this
    // function again.
    DefWindowProcW(s.frame, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // That drew the default caption: a frame that paints its own paints it again.
    if (IsWindowVisible(s.frame)) {
        SendMessageW(s.frame, WM_NCPAINT, 1, 0);
    }
}

// ---- The window menu

void RefreshWindowMenu(ClientState& s) {
    HMENU menu = s.windowMenu;
    if (!menu || GetMenuItemCount(menu) < 0) {
        return;
    }
    UINT last = s.idFirstChild + MDI_MAX_LISTED_CHILDREN;
    // Runs backwards so that removing an item does not shift the positions still to be visited.
    for (int pos = GetMenuItemCount(menu) - 1; pos >= 0; --pos) {
        UINT id = GetMenuItemID(menu, pos);
        if (id >= s.idFirstChild && id < last) {
            RemoveMenu(menu, static_cast<UINT>(pos), MF_BYPOSITION);
        }
    }
    int count = GetMenuItemCount(menu);
    // Only a separator added by an earlier call, and still the last item, is taken away; one that
    // the application put at the end of its menu stays.
    if (s.listSeparator && count > 0 && (GetMenuState(menu, static_cast<UINT>(count - 1), MF_BYPOSITION) & MF_SEPARATOR)) {
        RemoveMenu(menu, static_cast<UINT>(count - 1), MF_BYPOSITION);
    }
    s.listSeparator = false;
    int listed = 0;
    for (std::size_t i = 0; i < s.children.size() && listed < MDI_MAX_LISTED_CHILDREN; ++i) {
        HWND child = s.children[i];
        if (!Listed(child)) {
            continue;
        }
        // An empty menu needs no separator, and a client without visible children adds none.
        if (listed == 0 && GetMenuItemCount(menu) > 0) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
            s.listSeparator = true;
        }
        // Built a character at a time: GCC 12 at -O3 takes a string spliced into another for an overlapping copy.
        std::u16string label = u"&";
        for (char digit : std::to_string(listed + 1)) {
            label.push_back(static_cast<char16_t>(digit));
        }
        label += u' ';
        label += TextOf(child);
        // The command comes from the index in children, not from the number shown, because
        // DefFrameProcW uses it to index that vector. With the first child hidden, the second is
        // shown as 1 but carries idFirstChild + 1.
        AppendMenuW(menu, MF_STRING | (child == s.active ? MF_CHECKED : 0),
                    s.idFirstChild + static_cast<UINT>(i), label.c_str());
        ++listed;
    }
}

// Keeps each child's id equal to idFirstChild plus its index. It must run after every insertion or
// removal: once the first of three children goes, the other two move from +1 and +2 to +0 and +1.
void Renumber(ClientState& s) {
    for (std::size_t i = 0; i < s.children.size(); ++i) {
        SetWindowLongPtrW(s.children[i], GWLP_ID, static_cast<LONG_PTR>(s.idFirstChild + i));
    }
}

// ---- Activation and sizes

void Activate(HWND client, ClientState& s, HWND child) {
    if (child == s.active) {
        if (child) {
            SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        return;
    }
    HWND old = s.active;
    // Read before anything changes, since the restore below clears s.maximized through ChildSized.
    // With no child to follow, the maximised state is not passed on.
    bool keepMaximized = old && s.maximized == old && child;
    s.active = child;
    // The old child may already be destroyed, so it is told only if its handle is still a window.
    // Both children get the same WM_MDIACTIVATE parameters, the loser in wParam and the gainer in
    // lParam, and each tells its role by comparing them with itself.
    if (old && IsWindow(old)) {
        SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
        SendMessageW(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    }
    if (child) {
        if (keepMaximized) {
            // The maximised state passes to the child that becomes active.
            ShowWindow(old, SW_RESTORE);
            ShowWindow(child, SW_SHOWMAXIMIZED);
        }
        SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
        SendMessageW(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
        HWND focus = GetFocus();
        // The focus moves only when this frame is the active window, so activating a child in a
        // background frame does not take the keyboard. A control inside the child that already has
        // the focus keeps it.
        if (GetActiveWindow() == GetAncestor(client, GA_ROOT) && focus != child && !IsChild(child, focus)) {
            SetFocus(child);
        }
    } else if (old && GetFocus() && (GetFocus() == old || IsChild(old, GetFocus()))) {
        // With no child left to take over, the focus goes to the client rather than staying in a
        // window that is being hidden or destroyed.
        SetFocus(client);
    }
    RefreshWindowMenu(s);
}

// Grows the client area by the child's borders and caption so that the child's own client area
// fills it exactly and the rest is clipped. With borders of 4 and a caption of 20, an 800 by 600
// client gives (-4, -24) to (804, 604).
RECT MaximizedRect(HWND client, HWND child) {
    RECT rc{};
    GetClientRect(client, &rc);
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongW(child, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(child, GWL_EXSTYLE)));
    return rc;
}

// One step is a caption plus a sizing border, enough to leave the title of each cascaded window
// showing above the next one.
int CascadeStep() {
    return GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
}

// The area left to restored children: the client less the rows of minimised ones.
RECT ArrangeArea(HWND client) {
    RECT rc{};
    GetClientRect(client, &rc);
    int iconRows = 0;
    // At least one per row, as the client can be narrower than one icon or have no width yet, and
    // the row count below divides by this.
    int perRow = std::max(1, Width(rc) / GetSystemMetrics(SM_CXMINSPACING));
    int icons = 0;
    for (HWND c : ZOrder(client)) {
        icons += IsIconic(c) ? 1 : 0;
    }
    // Rounds up: seven icons at five per row need (7 + 4) / 5 = 2 rows.
    iconRows = (icons + perRow - 1) / perRow;
    rc.bottom = std::max(rc.top, rc.bottom - iconRows * GetSystemMetrics(SM_CYMINSPACING));
    return rc;
}

// The number of cascade positions that still leave each window half the area.
int CascadeSlots(const RECT& area) {
    int step = CascadeStep();
    return std::max(1, std::min(Width(area), Height(area)) / 2 / step + 1);
}

// The restore sends WM_SIZE to the child, and ChildSized then clears s.maximized and takes the
// buttons and the title out of the frame.
void RestoreMaximized(ClientState& s) {
    if (s.maximized) {
        ShowWindow(s.maximized, SW_RESTORE);
    }
}

// The children cascade and tile arrange, in Z order: every visible one that is not minimised, with the
// maximised one restored first.
std::vector<HWND> Arranged(HWND client, ClientState& s, WPARAM flags) {
    RestoreMaximized(s);
    std::vector<HWND> windows;
    for (HWND c : ZOrder(client, nullptr, (flags & MDITILE_SKIPDISABLED) != 0)) {
        if (!IsIconic(c)) {
            windows.push_back(c);
        }
    }
    return windows;
}

LRESULT Cascade(HWND client, ClientState& s, WPARAM flags) {
    std::vector<HWND> windows = Arranged(client, s, flags);
    RECT area = ArrangeArea(client);
    int slots = CascadeSlots(area);
    int used = std::min(static_cast<int>(windows.size()), slots);
    int step = CascadeStep();
    // All windows get one size, chosen so that the last place used ends at the edge of the area:
    // three windows in 800 with a step of 24 are 752 wide, at 0, 24 and 48. The minimum track size
    // wins in a small client, and the windows then reach past the area.
    int cx = std::max(GetSystemMetrics(SM_CXMINTRACK), Width(area) - step * (used - 1));
    int cy = std::max(GetSystemMetrics(SM_CYMINTRACK), Height(area) - step * (used - 1));
    // The bottom of the Z order takes the first place, so the top window stays on top at the last one.
    int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        HWND w = windows[static_cast<std::size_t>(n - 1 - i)];
        // After the last slot the cascade starts again at the top left corner, on top of the
        // earlier windows.
        int offset = (i % slots) * step;
        SetWindowPos(w, nullptr, area.left + offset, area.top + offset, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return n;
}

// Lines are columns when tiling vertically and rows when tiling horizontally. The windows are
// placed in Z order, so the top one gets the first cell.
LRESULT Tile(HWND client, ClientState& s, WPARAM flags) {
    std::vector<HWND> windows = Arranged(client, s, flags);
    int n = static_cast<int>(windows.size());
    // Without windows there would be no lines, and the divisions below would be by zero.
    if (n == 0) {
        return 0;
    }
    RECT area = ArrangeArea(client);
    bool sideBySide = !(flags & MDITILE_HORIZONTAL);
    // Up to three windows lie in one line; more make a grid whose last lines take the odd ones.
    int lines = n <= 3 ? n : static_cast<int>(std::sqrt(static_cast<double>(n)));
    int along = sideBySide ? Width(area) : Height(area);
    int across = sideBySide ? Height(area) : Width(area);
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        int inLine = n / lines + (line >= lines - n % lines ? 1 : 0);
        // Each edge is computed from the full length, not by adding up a rounded width, so
        // neighbours share an edge and no pixels are left over: 100 in three lines gives 0, 33, 66
        // and 100.
        int a0 = along * line / lines;
        int a1 = along * (line + 1) / lines;
        for (int k = 0; k < inLine; ++k, ++index) {
            int b0 = across * k / inLine;
            int b1 = across * (k + 1) / inLine;
            RECT rc = sideBySide ? RECT{area.left + a0, area.top + b0, area.left + a1, area.top + b1}
                                 : RECT{area.left + b0, area.top + a0, area.left + b1, area.top + a1};
            SetWindowPos(windows[static_cast<std::size_t>(index)], nullptr, rc.left, rc.top, Width(rc), Height(rc),
                         SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return n;
}

// Fills rows from the bottom left corner to the right and then upwards, beginning with the bottom
// of the Z order. Answers the number of minimised children placed.
LRESULT ArrangeIcons(HWND client) {
    RECT rc{};
    GetClientRect(client, &rc);
    int dx = GetSystemMetrics(SM_CXMINSPACING);
    int dy = GetSystemMetrics(SM_CYMINSPACING);
    int cx = GetSystemMetrics(SM_CXMINIMIZED);
    int cy = GetSystemMetrics(SM_CYMINIMIZED);
    int x = rc.left;
    int y = rc.bottom - dy;
    int count = 0;
    std::vector<HWND> windows = ZOrder(client);
    std::reverse(windows.begin(), windows.end());
    for (HWND c : windows) {
        if (!IsIconic(c)) {
            continue;
        }
        // The first test lets each row take at least one icon, so a client narrower than an icon
        // still gets one per row instead of skipping rows.
        if (x > rc.left && x + cx > rc.right) {
            x = rc.left;
            y -= dy;
        }
        // The icon stands on the bottom of its spacing cell, with the spare height above it.
        SetWindowPos(c, nullptr, x, y + (dy - cy), cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
        x += dx;
        ++count;
    }
    return count;
}

// ---- Children coming and going

// The cascade's place after the children shown: a hidden one (a docking bar's host while the bar is docked
// or closed) holds none. Their own style, as the frame may not be shown yet.
POINT DefaultPosition(HWND client, const ClientState& s) {
    RECT area = ArrangeArea(client);
    auto shown = std::count_if(s.children.begin(), s.children.end(),
                               [](HWND c) { return (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) != 0; });
    // Wraps like the cascade: with 13 slots and 14 children shown, the next one gets place 1.
    int index = static_cast<int>(shown) % CascadeSlots(area);
    return POINT{area.left + index * CascadeStep(), area.top + index * CascadeStep()};
}

// Creates the window hidden, enters it in the list, and only then shows and activates it, so the
// handlers run by showing it find it registered. Answers the new window, or 0 when creation fails.
LRESULT CreateChild(HWND client, ClientState& s, const MDICREATESTRUCTW& mcs) {
    DWORD style = (mcs.style & ~static_cast<DWORD>(WS_POPUP | WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE)) | WS_CHILD |
                  WS_CLIPSIBLINGS;
    if (!(GetWindowLongW(client, GWL_STYLE) & MDIS_ALLCHILDSTYLES)) {
        style |= WS_OVERLAPPEDWINDOW;
    }
    RECT area = ArrangeArea(client);
    POINT at = DefaultPosition(client, s);
    int x = mcs.x == CW_USEDEFAULT ? at.x : mcs.x;
    // A default x makes y default as well, whatever y holds; in the same way a default cx decides
    // the height.
    int y = mcs.x == CW_USEDEFAULT ? at.y : mcs.y;
    int cx = mcs.cx == CW_USEDEFAULT ? Width(area) * 3 / 4 : mcs.cx;
    int cy = mcs.cx == CW_USEDEFAULT ? Height(area) * 3 / 4 : mcs.cy;
    UINT id = s.idFirstChild + static_cast<UINT>(s.children.size());
    // The child receives a pointer to this local copy as its creation parameter, so it is valid
    // only while CreateWindowExW runs; a child that needs the contents later must copy them.
    MDICREATESTRUCTW copy = mcs;
    HWND child = CreateWindowExW(WS_EX_MDICHILD, mcs.szClass, mcs.szTitle, style, x, y, cx, cy, client,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 reinterpret_cast<HINSTANCE>(mcs.hOwner), &copy);
    if (!child) {
        return 0;
    }
    if (std::find(s.children.begin(), s.children.end(), child) == s.children.end()) {
        s.children.push_back(child);
    }
    Renumber(s);
    if (mcs.style & WS_VISIBLE) {
        // While another child is maximised a new visible one comes up maximised too, and
        // ChildSized restores the other.
        bool maximize = (mcs.style & WS_MAXIMIZE) || s.maximized;
        ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : ((mcs.style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW));
        Activate(client, s, child);
    }
    RefreshWindowMenu(s);
    return reinterpret_cast<LRESULT>(child);
}

// Drops a child from the record and hands its activation on. On the WM_MDIDESTROY path it runs
// twice, before DestroyWindow and again from the child's WM_DESTROY; the second call finds no
// entry and returns.
void ChildGone(HWND client, ClientState& s, HWND child) {
    auto it = std::find(s.children.begin(), s.children.end(), child);
    if (it == s.children.end()) {
        return;
    }
    s.children.erase(it);
    bool wasMaximized = s.maximized == child;
    if (wasMaximized) {
        // The child's system menu must leave the frame's menu bar before the window it belongs to
        // is gone.
        RemoveButtons(s);
        s.maximized = nullptr;
        ShowFrameText(s);
        DrawMenuBar(s.frame);
    }
    Renumber(s);
    if (s.active == child) {
        // Cleared so that Activate sends no deactivation to the child on its way out. That also
        // hides the maximised state from Activate, which is why it is passed on by hand below.
        s.active = nullptr;
        std::vector<HWND> rest = ZOrder(client, child);
        if (!rest.empty()) {
            if (wasMaximized) {
                ShowWindow(rest.front(), SW_SHOWMAXIMIZED);
            }
            Activate(client, s, rest.front());
        } else {
            // The last child going tells itself so, and gives the frame its own menu back.
            s.active = child;
            Activate(client, s, nullptr);
        }
    }
    RefreshWindowMenu(s);
}

// Follows a child's WM_SIZE and keeps s.maximized, the frame's buttons and its caption in step
// with it. Code elsewhere only calls ShowWindow and relies on this to do the rest.
void ChildSized(HWND child, WPARAM type) {
    HWND client = GetParent(child);
    ClientState* s = StateOf(client);
    if (!s) {
        return;
    }
    if (type == SIZE_MAXIMIZED && s->maximized != child) {
        // One child at a time is maximised.
        HWND previous = s->maximized;
        RemoveButtons(*s);
        // Set before the previous child is restored: its nested WM_SIZE then no longer matches
        // s->maximized, and leaves the new state alone.
        s->maximized = child;
        if (previous) {
            ShowWindow(previous, SW_RESTORE);
        }
        AddButtons(*s);
        ShowFrameText(*s);
        DrawMenuBar(s->frame);
    } else if (type != SIZE_MAXIMIZED && s->maximized == child) {
        RemoveButtons(*s);
        s->maximized = nullptr;
        ShowFrameText(*s);
        DrawMenuBar(s->frame);
    }
    if (type == SIZE_MINIMIZED) {
        ArrangeIcons(client);
    }
}

// With A, B, C from the top, the next window is B and A goes to the bottom, giving B, C, A; the
// previous one is C, giving C, A, B. Repeated calls therefore visit all visible children. Fewer
// than two of them, or a start window that is not visible, changes nothing.
LRESULT Next(HWND client, ClientState& s, HWND from, bool previous) {
    std::vector<HWND> order = ZOrder(client);
    if (!from) {
        from = s.active;
    }
    auto it = std::find(order.begin(), order.end(), from);
    if (order.size() < 2 || it == order.end()) {
        return 0;
    }
    if (previous) {
        Activate(client, s, order.back());
    } else {
        HWND next = order[static_cast<std::size_t>(it - order.begin() + 1) % order.size()];
        Activate(client, s, next);
        SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    return 0;
}

// A null menu means no change to that one. Answers the frame's menu as it was before the call.
LRESULT SetMenus(ClientState& s, HMENU frameMenu, HMENU windowMenu) {
    HMENU old = GetMenu(s.frame);
    if (frameMenu && frameMenu != old) {
        // The buttons come out while the old menu is still attached; AddButtons then reads the new
        // one from the frame.
        RemoveButtons(s);
        SetMenu(s.frame, frameMenu);
        AddButtons(s);
    }
    if (windowMenu && windowMenu != s.windowMenu) {
        HMENU keep = s.windowMenu;
        s.windowMenu = nullptr;
        if (keep) {
            // Take the list out of the menu that no longer shows it.
            ClientState gone = s;
            gone.windowMenu = keep;
            // A copy of the state without children makes the refresh remove the list and its
            // separator from the old menu and append nothing.
            gone.children.clear();
            RefreshWindowMenu(gone);
        }
        s.windowMenu = windowMenu;
        s.listSeparator = false;
    }
    RefreshWindowMenu(s);
    return reinterpret_cast<LRESULT>(old);
}

// ---- The client's messages

LRESULT OnCreate(HWND client, const CREATESTRUCTW* cs) {
    // Freed in ClientProc on WM_NCDESTROY. Without creation parameters there is no window menu and
    // the child ids start at 0.
    auto* s = new ClientState;
    s->frame = GetParent(client);
    if (auto* ccs = static_cast<const CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
        s->windowMenu = reinterpret_cast<HMENU>(ccs->hWindowMenu);
        s->idFirstChild = ccs->idFirstChild;
    }
    // Taken before there is a child, so it holds the frame's text alone; later changes arrive
    // through WM_SETTEXT in DefFrameProcW.
    s->frameText = TextOf(s->frame);
    SetWindowLongPtrW(client, 0, reinterpret_cast<LONG_PTR>(s));
    return 0;
}

// A maximised child does not follow the client by itself, and the icons hang from the bottom edge,
// so both are placed again after each change of size.
void OnSize(HWND client, ClientState& s) {
    if (s.maximized) {
        RECT rc = MaximizedRect(client, s.maximized);
        SetWindowPos(s.maximized, nullptr, rc.left, rc.top, Width(rc), Height(rc), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ArrangeIcons(client);
}

LRESULT ClientMessage(HWND client, ClientState& s, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Meaningful only for messages that carry a child in wParam. Those that act on it directly
    // first check that its parent is this client, so another client's child is ignored.
    HWND child = reinterpret_cast<HWND>(wParam);
    switch (msg) {
    case WM_MDICREATE:
        return lParam ? CreateChild(client, s, *reinterpret_cast<const MDICREATESTRUCTW*>(lParam)) : 0;
    case WM_MDIDESTROY:
        if (GetParent(child) == client) {
            // Comes before DestroyWindow so that activation, focus and the maximised state pass on
            // while the child is still a whole window.
            ChildGone(client, s, child);
            DestroyWindow(child);
        }
        return 0;
    case WM_MDIACTIVATE:
        if (GetParent(child) == client) {
            Activate(client, s, child);
        }
        return 0;
    case WM_MDIGETACTIVE:
        if (lParam) {
            *reinterpret_cast<BOOL*>(lParam) = s.maximized && s.maximized == s.active;
        }
        return reinterpret_cast<LRESULT>(s.active);
    case WM_MDIMAXIMIZE:
        if (GetParent(child) == client) {
            // Maximising first makes this child s.maximized, so the Activate that follows sees no
            // maximised state to carry over from the old one.
            ShowWindow(child, SW_SHOWMAXIMIZED);
            Activate(client, s, child);
        }
        return 0;
    case WM_MDIRESTORE:
        if (GetParent(child) == client) {
            ShowWindow(child, SW_RESTORE);
        }
        return 0;
    case WM_MDINEXT:
        return Next(client, s, child, lParam != 0);
    case WM_MDICASCADE:
        return Cascade(client, s, wParam);
    case WM_MDITILE:
        return Tile(client, s, wParam);
    case WM_MDIICONARRANGE:
        return ArrangeIcons(client);
    case WM_MDISETMENU:
        return SetMenus(s, reinterpret_cast<HMENU>(wParam), reinterpret_cast<HMENU>(lParam));
    case WM_MDIREFRESHMENU:
        RefreshWindowMenu(s);
        return reinterpret_cast<LRESULT>(GetMenu(s.frame));
    case WM_SIZE:
        OnSize(client, s);
        return DefWindowProcW(client, msg, wParam, lParam);
    case WM_NCACTIVATE:
        // Others that share the active caption with the children (docked document frames) turn the
        // active child's caption on and off through the client.
        if (s.active) {
            SendMessageW(s.active, WM_NCACTIVATE, wParam, 0);
        }
        return DefWindowProcW(client, msg, wParam, lParam);
    case WM_SETFOCUS:
        // The frame hands its focus to the client and the client hands it to the active child; a
        // minimised child is passed over and the client keeps it.
        if (s.active && !IsIconic(s.active)) {
            SetFocus(s.active);
        }
        return 0;
    case WM_DESTROY:
        RemoveButtons(s);
        // The client gets WM_DESTROY before its children do. With the list empty, their own
        // ChildGone calls return at once, and activation does not travel through windows about to
        // go.
        s.children.clear();
        RefreshWindowMenu(s);
        return DefWindowProcW(client, msg, wParam, lParam);
    default:
        return DefWindowProcW(client, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ClientProc(HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        return OnCreate(client, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    }
    auto* s = reinterpret_cast<ClientState*>(GetWindowLongPtrW(client, 0));
    if (msg == WM_NCDESTROY) {
        // The slot is emptied before the record is deleted, so a later StateOf answers null
        // instead of a dangling pointer.
        SetWindowLongPtrW(client, 0, 0);
        delete s;
        return DefWindowProcW(client, msg, wParam, lParam);
    }
    // Messages sent before WM_CREATE, such as WM_NCCREATE, find no record yet.
    if (!s) {
        return DefWindowProcW(client, msg, wParam, lParam);
    }
    return ClientMessage(client, *s, msg, wParam, lParam);
}

// ---- The default child procedure's messages

LRESULT ChildMinMax(HWND child, MINMAXINFO* mmi) {
    RECT rc = MaximizedRect(GetParent(child), child);
    mmi->ptMaxPosition = POINT{rc.left, rc.top};
    mmi->ptMaxSize = POINT{Width(rc), Height(rc)};
    // The maximised rectangle is larger than the client by the child's borders, so the tracking
    // limit is raised where needed; otherwise it would cut the size down.
    mmi->ptMaxTrackSize.x = std::max(mmi->ptMaxTrackSize.x, Width(rc));
    mmi->ptMaxTrackSize.y = std::max(mmi->ptMaxTrackSize.y, Height(rc));
    return 0;
}

// Does nothing for the child already active, so the WM_SETFOCUS caused by Activate itself ends
// here.
void ActivateInClient(HWND child) {
    HWND client = GetParent(child);
    if (ClientState* s = StateOf(client); s && s->active != child) {
        Activate(client, *s, child);
    }
}

LRESULT ChildSysCommand(HWND child, WPARAM wParam, LPARAM lParam) {
    HWND client = GetParent(child);
    // The low four bits of a system command are used by the system and must be masked off before
    // comparing.
    switch (wParam & 0xFFF0) {
    case SC_NEXTWINDOW:
    case SC_PREVWINDOW:
        return SendMessageW(client, WM_MDINEXT, reinterpret_cast<WPARAM>(child), (wParam & 0xFFF0) == SC_PREVWINDOW);
    case SC_MAXIMIZE:
        // Activation comes first, so a maximised state held by another child is handed over before
        // the default handling maximises this one.
        ActivateInClient(child);
        return DefWindowProcW(child, WM_SYSCOMMAND, wParam, lParam);
    case SC_KEYMENU:
        // The menu belongs to the frame.
        if (ClientState* s = StateOf(client)) {
            return SendMessageW(s->frame, WM_SYSCOMMAND, wParam, lParam);
        }
        return 0;
    default:
        return DefWindowProcW(child, WM_SYSCOMMAND, wParam, lParam);
    }
}

// A child going out of sight (still shown while told) gives the activation to the top one of the rest, or to
// none: the frame's title, menu and keys are then its own. Maximised, it is restored, as one passing the
// activation on is: a hidden child lends the frame no buttons.
void ChildHiding(HWND child) {
    HWND client = GetParent(child);
    ClientState* s = StateOf(client);
    if (!s || s->active != child) {
        return;
    }
    std::vector<HWND> rest = ZOrder(client, child);
    // Needed only when no other child is visible, since Activate restores the old child itself
    // when there is one to follow.
    if (rest.empty() && s->maximized == child) {
        ShowWindow(child, SW_RESTORE);
    }
    Activate(client, *s, rest.empty() ? nullptr : rest.front());
}

// Must be called after the default procedure has stored the new text, because the caption and the
// menu read it back from the window.
void ChildTextChanged(HWND child) {
    if (ClientState* s = StateOf(GetParent(child))) {
        if (s->maximized == child) {
            ShowFrameText(*s);
        }
        RefreshWindowMenu(*s);
    }
}

} // namespace

namespace display_detail {

void RegisterMdiClientClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ClientProc;
    // Room for the pointer to ClientState, read and written at offset 0.
    wc.cbWndExtra = sizeof(void*);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A system colour used as a class brush is given as its index plus one, so that index 0 is not
    // taken for a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<LONG_PTR>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = kClientClass;
    DisplayRegisterSystemClass(&wc);
}

} // namespace display_detail

// A child's window procedure has to pass on even messages it handles itself, such as WM_SIZE,
// WM_SETFOCUS, WM_SHOWWINDOW, WM_WINDOWPOSCHANGED and WM_DESTROY, or the client's record falls out
// of step with the windows.
LRESULT DefMDIChildProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_GETMINMAXINFO:
        return ChildMinMax(hwnd, reinterpret_cast<MINMAXINFO*>(lParam));
    case WM_SIZE:
        ChildSized(hwnd, wParam);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
        return ChildSysCommand(hwnd, wParam, lParam);
    case WM_CLOSE:
        // Closing goes through the client, which takes the child off its list before destroying
        // it.
        SendMessageW(GetParent(hwnd), WM_MDIDESTROY, reinterpret_cast<WPARAM>(hwnd), 0);
        return 0;
    case WM_CHILDACTIVATE:
        ActivateInClient(hwnd);
        return 0;
    case WM_MOUSEACTIVATE: {
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        ActivateInClient(hwnd);
        return r;
    }
    case WM_SETFOCUS:
        ActivateInClient(hwnd);
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SHOWWINDOW:
        if (!wParam) {
            ChildHiding(hwnd);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_WINDOWPOSCHANGED: {
        // The default handling comes first because it sends the WM_SIZE that reaches ChildSized.
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        // The Window menu lists the children in sight.
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        ClientState* s =
            pos && (pos->flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) ? StateOf(GetParent(hwnd)) : nullptr;
        if (s) {
            RefreshWindowMenu(*s);
        }
        return r;
    }
    case WM_SETTEXT: {
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        ChildTextChanged(hwnd);
        return r;
    }
    case WM_DESTROY:
        // Catches children destroyed directly, without WM_MDIDESTROY; for the others the entry is
        // already gone.
        if (ClientState* s = StateOf(GetParent(hwnd))) {
            ChildGone(GetParent(hwnd), *s, hwnd);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT DefFrameProcW(HWND hwnd, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
    ClientState* s = StateOf(client);
    // The frame receives messages before its client exists and after it is gone; those get the
    // plain default handling.
    if (!s) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        // With idFirstChild at 100 and three children, commands 100 to 102 pick entries 0 to 2.
        // The range must not overlap the frame's own commands, as those would activate a child
        // instead.
        if (id >= s->idFirstChild && id < s->idFirstChild + s->children.size()) {
            HWND child = s->children[id - s->idFirstChild];
            if (IsIconic(child)) {
                ShowWindow(child, SW_RESTORE);
            }
            Activate(client, *s, child);
            return 0;
        }
        if (id >= 0xF000 && s->maximized) {
            // The maximised child's system menu and caption buttons in the frame's menu bar.
            return SendMessageW(s->maximized, WM_SYSCOMMAND, id, lParam);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_SIZE:
        // The client is given the frame's whole client area. A frame that keeps room for a toolbar
        // or status bar must place the client itself and not pass WM_SIZE on.
        MoveWindow(client, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(client);
        return 0;
    case WM_SETTEXT:
        // Only the frame's own part is stored, so the child's title can be added and dropped again
        // later; a null text counts as empty.
        s->frameText = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
        ShowFrameText(*s);
        return TRUE;
    case WM_NCACTIVATE:
        // The active child's caption is drawn active or inactive together with the frame's.
        if (s->active) {
            SendMessageW(s->active, WM_NCACTIVATE, wParam, 0);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Call it from the message loop before translating and dispatching; after TRUE the message needs
// neither.
BOOL TranslateMDISysAccel(HWND client, LPMSG msg) {
    ClientState* s = StateOf(client);
    if (!s || !msg || !s->active || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    // A negative state means the key is down, so this demands Ctrl and refuses Alt.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) {
        return FALSE;
    }
    WPARAM command = 0;
    switch (msg->wParam) {
    case VK_F4:
        command = SC_CLOSE;
        break;
    case VK_F6:
    // Ctrl+Tab works the same way as Ctrl+F6.
    case VK_TAB:
        command = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
        break;
    default:
        return FALSE;
    }
    // Sent as a system command to the child, so its own procedure can act on it first; by default
    // ChildSysCommand turns the two window commands into WM_MDINEXT for the client.
    SendMessageW(s->active, WM_SYSCOMMAND, command, 0);
    return TRUE;
}
