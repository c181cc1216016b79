// The list box's items, selection, scrolling, painting and keyboard and mouse selection.
#include "platform/controls/ListBoxState.h"

namespace controls::listbox {

namespace {

// The window the owner knows the items by: the combo box for a dropped list.
HWND ItemWindow(const ListState* s) {
    return s->combo ? s->combo : s->hwnd;
}

} // namespace

// Owner messages such as WM_DRAWITEM and WM_COMPAREITEM go to the parent of the item window. For a
// dropped list that is the combo box's parent, so they skip the combo box itself.
HWND OwnerTarget(const ListState* s) {
    return GetParent(ItemWindow(s));
}
UINT CtlType(const ListState* s) {
    return s->combo ? ODT_COMBOBOX : ODT_LISTBOX;
}
UINT CtlId(const ListState* s) {
    return static_cast<UINT>(GetDlgCtrlID(ItemWindow(s)));
}

// A dropped list reports to its combo box and passes on just these two codes; the rest, focus
// changes included, end here. WM_COMMAND carries the list's own id and handle so the combo box can
// tell the sender.
void Notify(ListState* s, UINT code) {
    if (s->combo) {
        // The combo box turns the list's selection changes and double clicks into its own notifications.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            SendMessageW(s->combo, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(s->hwnd), code),
                         reinterpret_cast<LPARAM>(s->hwnd));
        }
        return;
    }
    // Focus changes reach the parent even without LBS_NOTIFY; other codes need that style.
    if (code == LBN_SETFOCUS || code == LBN_KILLFOCUS || (Style(s) & LBS_NOTIFY)) {
        NotifyParent(s->hwnd, code);
    }
}

namespace {

int ClientHeight(const ListState* s) {
    RECT rect;
    GetClientRect(s->hwnd, &rect);
    return rect.bottom - rect.top;
}

// An index that names no item gets the common height, which lets ItemRect answer for item 0 of an
// empty list.
int HeightOf(const ListState* s, int i) {
    if ((Style(s) & LBS_OWNERDRAWVARIABLE) && Valid(s, i)) {
        return s->items[i].height;
    }
    return s->itemHeight;
}

} // namespace

// Counts the whole items that fit from the top one down. With a client 50 high and items of 16 the
// bottoms are 16, 32, 48 and 64, so the page is 3.
int PageSize(const ListState* s) {
    int height = ClientHeight(s);
    int n = 0;
    for (int i = s->top, y = 0; i < Count(s); ++i) {
        y += HeightOf(s, i);
        if (y > height) {
            break;
        }
        ++n;
    }
    // When the items run out before the window does, the page is what the window could hold: two
    // items of 16 in a client 100 high give 6, not 2. Variable heights offer no such figure, so
    // there the count stands.
    if (!(Style(s) & LBS_OWNERDRAWVARIABLE) && n == Count(s) - s->top) {
        n = std::max(n, height / std::max(1, s->itemHeight));
    }
    // A window lower than one item still has a page of 1, so paging and the scroll bar have
    // something to work with.
    return std::max(1, n);
}

// The highest top index that still fills the window. Variable heights are added up from the last
// item: with heights 20, 30 and 40 in a client of 75, items 2 and 1 take 70, item 0 would make 90,
// so the answer is 1.
int MaxTop(const ListState* s) {
    if (Style(s) & LBS_OWNERDRAWVARIABLE) {
        int height = ClientHeight(s);
        int top = Count(s);
        int y = 0;
        while (top > 0 && y + HeightOf(s, top - 1) <= height) {
            y += HeightOf(s, --top);
        }
        // If even the last item is taller than the client the walk never starts and top equals the
        // count; this brings it back to the last item, or to 0 for an empty list.
        return std::min(top, std::max(0, Count(s) - 1));
    }
    return std::max(0, Count(s) - std::max(1, ClientHeight(s) / std::max(1, s->itemHeight)));
}

// Must run after a change to the item count, the top, an item height or the window size, since
// range, page and position all come from them. The horizontal part sets no position, so the bar
// keeps its own.
void UpdateScrollBar(ListState* s) {
    if (s->hscroll) {
        RECT client;
        GetClientRect(s->hwnd, &client);
        SCROLLINFO h{sizeof(h), SIF_RANGE | SIF_PAGE, 0, std::max(0, s->hExtent - 1),
                     static_cast<UINT>(std::max<LONG>(0, client.right - client.left)), 0, 0};
        if (Style(s) & LBS_DISABLENOSCROLL) {
            h.fMask |= SIF_DISABLENOSCROLL;
        }
        SetScrollInfo(s->hwnd, SB_HORZ, &h, TRUE);
    }
    if (!s->vscroll) {
        return;
    }
    SCROLLINFO si{sizeof(si),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  std::max(0, Count(s) - 1),
                  static_cast<UINT>(PageSize(s)),
                  s->top,
                  0};
    // SetScrollInfo hides a bar whose page covers its range; with this flag it is disabled and
    // stays in place.
    if (Style(s) & LBS_DISABLENOSCROLL) {
        si.fMask |= SIF_DISABLENOSCROLL;
    }
    SetScrollInfo(s->hwnd, SB_VERT, &si, TRUE);
}

// Variable heights have no common unit to round to, and a dropped list is left at the height it is
// given.
bool Integral(const ListState* s) {
    return !(Style(s) & (LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE)) && !s->combo;
}

// Takes and returns a whole window height, frame included. With height 100, a frame of 2 and items
// of 16 the inside is 98, the remainder 2, and the result 98, which shows six whole items.
int IntegralHeight(const ListState* s, int height) {
    RECT window;
    RECT client;
    GetWindowRect(s->hwnd, &window);
    GetClientRect(s->hwnd, &client);
    int frame = (window.bottom - window.top) - (client.bottom - client.top);
    if (client.bottom <= client.top) {
        // A window too small for its frame has no client area to tell the frame by.
        RECT border{0, 0, 0, 0};
        AdjustWindowRectEx(&border, Style(s), FALSE, static_cast<DWORD>(GetWindowLongW(s->hwnd, GWL_EXSTYLE)));
        // AdjustWindowRectEx does not count scroll bars, so the horizontal one is added by hand.
        frame = (border.bottom - border.top) + ((Style(s) & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0);
    }
    int inside = height - frame;
    // With room for one item or less, rounding down would leave nothing to show, so the height
    // stays as asked.
    if (inside <= s->itemHeight) {
        return height;
    }
    return height - inside % s->itemHeight;
}

// Rounds from the height last asked for, not from the present one, so repeated font or item height
// changes do not shrink the list step by step.
void ApplyIntegralHeight(ListState* s) {
    if (!Integral(s) || s->requestedHeight < 0) {
        return;
    }
    RECT window;
    GetWindowRect(s->hwnd, &window);
    int wanted = IntegralHeight(s, s->requestedHeight);
    if (wanted != window.bottom - window.top) {
        // Resizing sends WM_WINDOWPOSCHANGING, where KeepWholeItems records the new height as the
        // requested one. Putting the old value back keeps the unrounded request for the next
        // rounding.
        int requested = s->requestedHeight;
        SetWindowHeight(s->hwnd, wanted);
        s->requestedHeight = requested;
    }
}

// Clamps, so callers may pass a top below 0 or past the end, as line and page scrolling do. The
// bar is updated even when the top stays, because the item count or window size may have changed.
void SetTop(ListState* s, int top) {
    top = std::clamp(top, 0, MaxTop(s));
    if (top != s->top) {
        s->top = top;
        Redraw(s);
    }
    UpdateScrollBar(s);
}

// An item above the top becomes the top. For one below, y is its bottom edge, and items are
// dropped from the top until it fits: with a client of 48, items of 16 and top 0, item 4 ends at
// 80, so two are dropped and the top becomes 2.
void EnsureVisible(ListState* s, int i) {
    if (!Valid(s, i)) {
        return;
    }
    if (i < s->top) {
        SetTop(s, i);
        return;
    }
    int height = ClientHeight(s);
    int y = 0;
    for (int k = s->top; k <= i; ++k) {
        y += HeightOf(s, k);
    }
    int top = s->top;
    // Stopping at the item itself means one taller than the window shows its upper part.
    while (y > height && top < i) {
        y -= HeightOf(s, top++);
    }
    SetTop(s, top);
}

// Client coordinates, also for items scrolled out of view: with top 3 and items of 16, item 1
// starts at -32.
RECT ItemRect(const ListState* s, int i) {
    RECT client;
    GetClientRect(s->hwnd, &client);
    int y = 0;
    if (i >= s->top) {
        for (int k = s->top; k < i; ++k) {
            y += HeightOf(s, k);
        }
    } else {
        for (int k = i; k < s->top; ++k) {
            y -= HeightOf(s, k);
        }
    }
    return RECT{0, y, client.right, y + HeightOf(s, i)};
}

// Answers an index even for a point outside, with the flag telling the difference. Only the
// vertical position picks the item; an empty list answers 0 and outside, so callers must check the
// count before using the index.
int ItemFromPoint(const ListState* s, POINT p, bool* outside) {
    RECT client;
    GetClientRect(s->hwnd, &client);
    *outside = !PtInRect(&client, p);
    if (Count(s) == 0) {
        *outside = true;
        return 0;
    }
    // A point above the client means the item just before the top, so dragging there scrolls up
    // one item per mouse move.
    if (p.y < 0) {
        return std::max(0, s->top - 1);
    }
    int y = 0;
    for (int i = s->top; i < Count(s); ++i) {
        y += HeightOf(s, i);
        if (p.y < y) {
            return i;
        }
    }
    *outside = true;
    return Count(s) - 1;
}

namespace {

// Negative puts a before b, zero makes them equal. Lists without strings leave the decision to the
// owner through WM_COMPAREITEM; index -1 stands for an item not yet in the list.
int Compare(ListState* s, const Item& a, int ai, const Item& b, int bi) {
    if (HasStrings(s)) {
        return CompareNoCase(a.text, b.text);
    }
    COMPAREITEMSTRUCT cis{
        CtlType(s), CtlId(s), ItemWindow(s), static_cast<UINT>(ai), a.data, static_cast<UINT>(bi),
        b.data,     0x0409};
    return static_cast<int>(
        SendMessageW(OwnerTarget(s), WM_COMPAREITEM, cis.CtlID, reinterpret_cast<LPARAM>(&cis)));
}

// Asks the owner for one item's height. The item must already be in the list, because the message
// carries its index and the answer is stored in it. The common height is filled in first and
// remains if the owner changes nothing.
void Measure(ListState* s, int i) {
    if (!OwnerDraw(s) || !(Style(s) & LBS_OWNERDRAWVARIABLE)) {
        return;
    }
    MEASUREITEMSTRUCT mis{
        CtlType(s), CtlId(s), static_cast<UINT>(i), 0, static_cast<UINT>(s->itemHeight), s->items[i].data};
    if (HasStrings(s)) {
        mis.itemData = reinterpret_cast<ULONG_PTR>(s->items[i].text.c_str());
    }
    SendMessageW(OwnerTarget(s), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    s->items[i].height = static_cast<int>(mis.itemHeight);
}

} // namespace

// lParam is a text pointer or the item's data, depending on whether the list keeps strings.
// Unsorted, -1 appends and other indexes outside 0 to the count fail. Sorted, the given index is
// ignored: adding "b" to a, b, c gives 2.
int Insert(ListState* s, int index, LPARAM lParam, bool sorted) {
    Item item;
    if (HasStrings(s)) {
        auto* text = reinterpret_cast<const char16_t*>(lParam);
        item.text = text ? text : u"";
    } else {
        item.data = static_cast<ULONG_PTR>(lParam);
    }
    if (sorted) {
        // After the equal items already there.
        index = Count(s);
        for (int i = 0; i < Count(s); ++i) {
            if (Compare(s, item, -1, s->items[i], i) < 0) {
                index = i;
                break;
            }
        }
    } else if (index < 0 || index > Count(s)) {
        if (index != -1) {
            return LB_ERR;
        }
        index = Count(s);
    }
    s->items.insert(s->items.begin() + index, std::move(item));
    // Indexes at or after the new item move up with the items they name: inserting at 2 turns a
    // selection of 2 into 3. A value of -1 stays, as index is never negative here.
    if (s->cur >= index) {
        ++s->cur;
    }
    // The caret is 0 in an empty list, so the first item must not push it to 1; the count already
    // includes the new item.
    if (s->caret >= index && Count(s) > 1) {
        ++s->caret;
    }
    if (s->anchor >= index) {
        ++s->anchor;
    }
    Measure(s, index);
    UpdateScrollBar(s);
    Redraw(s);
    return index;
}

// Answers how many items remain. Losing the selected item leaves no selection, and no notification
// is sent.
int Delete(ListState* s, int index) {
    if (!Valid(s, index)) {
        return LB_ERR;
    }
    // The owner is told before the erase, while the index and data still belong to the item, so it
    // can release what the data refers to.
    if (OwnerDraw(s) || s->items[index].data) {
        DELETEITEMSTRUCT dis{CtlType(s), CtlId(s), static_cast<UINT>(index), ItemWindow(s),
                             s->items[index].data};
        SendMessageW(OwnerTarget(s), WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
    s->items.erase(s->items.begin() + index);
    if (s->cur == index) {
        s->cur = -1;
    } else if (s->cur > index) {
        --s->cur;
    }
    // The caret follows its item down, and steps back if it was on a last item now gone: with
    // three items and caret 2, deleting item 2 gives 1. It never goes below 0.
    if (s->caret >= Count(s) || s->caret > index) {
        s->caret = std::max(0, s->caret - 1);
    }
    // Deleting the anchor item moves the anchor to the one before; from item 0 it becomes -1,
    // meaning none.
    if (s->anchor >= index) {
        --s->anchor;
    }
    s->top = std::clamp(s->top, 0, MaxTop(s));
    UpdateScrollBar(s);
    Redraw(s);
    return Count(s);
}

// Goes through Delete so that the owner hears of the items one by one, from the last to the first,
// which keeps the remaining indexes unchanged.
void Reset(ListState* s) {
    while (!s->items.empty()) {
        Delete(s, Count(s) - 1);
    }
    s->cur = -1;
    s->caret = 0;
    s->anchor = -1;
    s->top = 0;
    UpdateScrollBar(s);
    Redraw(s);
}

// The search begins after start, wraps round and tries start itself last: with five items and
// start 3 the order is 4, 0, 1, 2, 3. A start of -1, or one out of range, begins at item 0.
int Find(const ListState* s, int start, const char16_t* text, bool exact) {
    if (Count(s) == 0) {
        return LB_ERR;
    }
    if (start < -1 || start >= Count(s)) {
        start = -1;
    }
    for (int k = 1; k <= Count(s); ++k) {
        int i = (start + k) % Count(s);
        const Item& item = s->items[i];
        if (HasStrings(s)) {
            std::u16string wanted = text ? text : u"";
            if (exact ? CompareNoCase(item.text, wanted) == 0 : StartsWithNoCase(item.text, wanted)) {
                // Without strings the pointer value itself is what is looked for among the items'
                // data, and exact plays no part.
                return i;
            }
        } else if (item.data == reinterpret_cast<ULONG_PTR>(text)) {
            return i;
        }
    }
    return LB_ERR;
}

// Keeps cur and the items' selected flags in step for a single-selection list. An invalid index
// clears the selection but leaves the caret. It never notifies; callers acting for the user do
// that themselves.
void SetCur(ListState* s, int i) {
    if (i != s->cur) {
        if (Valid(s, s->cur)) {
            s->items[s->cur].selected = false;
        }
        s->cur = Valid(s, i) ? i : -1;
        if (s->cur >= 0) {
            s->items[s->cur].selected = true;
        }
        Redraw(s);
    }
    if (Valid(s, i)) {
        s->caret = i;
        EnsureVisible(s, i);
    }
}

// Both ends are included and may come in either order; parts outside the list are ignored. Caret
// and anchor stay put.
void SelectRange(ListState* s, int from, int to, bool select) {
    if (from > to) {
        std::swap(from, to);
    }
    for (int i = std::max(0, from); i <= to && i < Count(s); ++i) {
        s->items[i].selected = select;
    }
    Redraw(s);
}

namespace {

void DrawItem(ListState* s, HDC dc, int i, const RECT& rect) {
    bool enabled = IsWindowEnabled(s->hwnd);
    bool selected = Valid(s, i) && s->items[i].selected;
    bool focus = s->focused && i == s->caret && !s->combo;
    if (OwnerDraw(s)) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = CtlType(s);
        dis.CtlID = CtlId(s);
        // Index -1 tells the owner that there is no item to draw.
        dis.itemID = Valid(s, i) ? static_cast<UINT>(i) : static_cast<UINT>(-1);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState =
            (selected ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
        dis.hwndItem = ItemWindow(s);
        dis.hDC = dc;
        dis.rcItem = rect;
        dis.itemData = Valid(s, i) ? s->items[i].data : 0;
        SendMessageW(OwnerTarget(s), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    // The colour set for the control is put back after the item, or a highlighted or greyed item
    // would tint those drawn after it.
    COLORREF oldText = GetTextColor(dc);
    if (selected) {
        FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else if (!enabled) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    const std::u16string& text = s->items[i].text;
    SetBkMode(dc, TRANSPARENT);
    if (Style(s) & LBS_USETABSTOPS) {
        // Tab stops count from where the text starts, so columns line up from item to item.
        TabbedTextOutW(dc, rect.left + 1, rect.top, text.c_str(), static_cast<int>(text.size()),
                       static_cast<int>(s->tabStops.size()),
                       s->tabStops.empty() ? nullptr : s->tabStops.data(), rect.left + 1);
    } else {
        TextOutW(dc, rect.left + 1, rect.top, text.c_str(), static_cast<int>(text.size()));
    }
    SetTextColor(dc, oldText);
    if (focus) {
        DrawFocusRect(dc, &rect);
    }
}

} // namespace

void Paint(ListState* s, HDC dc) {
    RECT client;
    GetClientRect(s->hwnd, &client);
    // The font, and colours set while the parent answers the colour request, last just for this
    // painting.
    int saved = SaveDC(dc);
    SelectObject(dc, ControlFont(s->font));
    // A combo box's list asks the combo box, which passes the request on to its own parent.
    HBRUSH back = ControlColorFrom(s->combo ? s->combo : GetParent(s->hwnd), s->hwnd, dc, WM_CTLCOLORLISTBOX);
    // The whole client is filled here because WM_ERASEBKGND leaves it untouched.
    FillRect(dc, &client, back);
    int y = 0;
    // An item cut off by the bottom edge is still drawn.
    for (int i = s->top; i < Count(s) && y < client.bottom; ++i) {
        RECT rect{0, y, client.right, y + HeightOf(s, i)};
        DrawItem(s, dc, i, rect);
        y = rect.bottom;
    }
    // An empty list has no item to carry the focus rectangle, so it is drawn where the first item
    // would be.
    if (Count(s) == 0 && s->focused && !s->combo && !OwnerDraw(s)) {
        RECT rect{0, 0, client.right, s->itemHeight};
        DrawFocusRect(dc, &rect);
    }
    RestoreDC(dc, saved);
}

namespace {

// A keyboard or mouse move of the caret to `i`, selecting as the style asks.
void UserMove(ListState* s, int i, bool shift, bool ctrl) {
    if (Count(s) == 0) {
        return;
    }
    // Callers pass plain sums such as the caret minus a page; the clamp turns them into the first
    // or last item.
    i = std::clamp(i, 0, Count(s) - 1);
    DWORD style = Style(s);
    if (style & LBS_EXTENDEDSEL) {
        // A plain move selects just item i and anchors there. With Shift the range runs from the
        // anchor, so anchor 2 and i 5 select 2 to 5. With Ctrl only the caret moves and the
        // selection stays.
        if (!ctrl) {
            if (!shift || s->anchor < 0) {
                s->anchor = i;
            }
            for (auto& item : s->items) {
                item.selected = false;
            }
            SelectRange(s, s->anchor, i, true);
        }
        s->caret = i;
        EnsureVisible(s, i);
        Redraw(s);
        Notify(s, LBN_SELCHANGE);
        return;
    }
    // Here moving the caret selects nothing; Space or a click toggles items.
    if (style & LBS_MULTIPLESEL) {
        s->caret = i;
        EnsureVisible(s, i);
        Redraw(s);
        return;
    }
    if (i != s->cur) {
        SetCur(s, i);
        Notify(s, LBN_SELCHANGE);
    } else {
        EnsureVisible(s, i);
    }
}

} // namespace

void KeyDown(ListState* s, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // A single-selection list moves from its selected item, and from the caret when nothing is
    // selected.
    int from = MultiSel(s) ? s->caret : (s->cur >= 0 ? s->cur : s->caret);
    if ((Style(s) & LBS_WANTKEYBOARDINPUT) && !s->combo) {
        LRESULT r = SendMessageW(GetParent(s->hwnd), WM_VKEYTOITEM, MAKEWPARAM(key, s->caret),
                                 reinterpret_cast<LPARAM>(s->hwnd));
        // The parent's answer of -2 means it has dealt with the key, 0 or more is the item to move
        // to, and -1 lets the normal handling below go on.
        if (r == -2) {
            return;
        }
        if (r >= 0) {
            UserMove(s, static_cast<int>(r), shift, ctrl);
            return;
        }
    }
    int page = PageSize(s);
    switch (key) {
    case VK_UP:
        UserMove(s, from - 1, shift, ctrl);
        break;
    case VK_DOWN:
        // With nothing selected in a single-selection list, Down picks item 0 instead of skipping
        // to the one after the caret.
        UserMove(s, s->cur < 0 && !MultiSel(s) ? 0 : from + 1, shift, ctrl);
        break;
    case VK_PRIOR:
        // A page move keeps one item in view as overlap: a page of 5 moves by 4, and a page of 1
        // still moves by 1.
        UserMove(s, from - std::max(1, page - 1), shift, ctrl);
        break;
    case VK_NEXT:
        UserMove(s, from + std::max(1, page - 1), shift, ctrl);
        break;
    case VK_HOME:
        UserMove(s, 0, shift, ctrl);
        break;
    case VK_END:
        UserMove(s, Count(s) - 1, shift, ctrl);
        break;
    case VK_SPACE:
        if ((Style(s) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) && Valid(s, s->caret)) {
            // An extended-selection list toggles with Ctrl+Space; Space alone changes nothing
            // there.
            if (Style(s) & LBS_EXTENDEDSEL && !ctrl) {
                break;
            }
            s->items[s->caret].selected = !s->items[s->caret].selected;
            s->anchor = s->caret;
            Redraw(s);
            Notify(s, LBN_SELCHANGE);
        }
        break;
    default:
        break;
    }
}

// Without strings there is nothing to search by letter, so the parent may choose the item; a
// negative answer leaves the list as it is.
void CharTyped(ListState* s, char16_t ch) {
    if ((Style(s) & LBS_WANTKEYBOARDINPUT) && !HasStrings(s) && !s->combo) {
        LRESULT r = SendMessageW(GetParent(s->hwnd), WM_CHARTOITEM, MAKEWPARAM(ch, s->caret),
                                 reinterpret_cast<LPARAM>(s->hwnd));
        if (r >= 0) {
            UserMove(s, static_cast<int>(r), false, false);
        }
        return;
    }
    if (!HasStrings(s) || ch < 0x20) {
        return;
    }
    // Searching after the current item makes a repeated letter cycle: with apple, avocado, banana
    // and the first selected, "a" goes to avocado and a second "a" back to apple.
    int start = MultiSel(s) ? s->caret : s->cur;
    char16_t text[2] = {ch, 0};
    int found = Find(s, start, text, false);
    if (found != LB_ERR) {
        UserMove(s, found, false, false);
    }
}

// `down` tells a press from a drag. The index must name an item, because the toggles below use it
// unchecked.
void MouseSelect(ListState* s, int i, WPARAM keys, bool down) {
    DWORD style = Style(s);
    if (style & LBS_MULTIPLESEL) {
        if (down) {
            s->items[i].selected = !s->items[i].selected;
            s->caret = i;
            Redraw(s);
            Notify(s, LBN_SELCHANGE);
        }
        return;
    }
    if (style & LBS_EXTENDEDSEL) {
        bool ctrl = keys & MK_CONTROL;
        bool shift = keys & MK_SHIFT;
        // Ctrl+click toggles one item and leaves the others; the new anchor is where a later Shift
        // range starts.
        if (down && ctrl && !shift) {
            s->items[i].selected = !s->items[i].selected;
            s->anchor = s->caret = i;
            Redraw(s);
            Notify(s, LBN_SELCHANGE);
            return;
        }
        // A drag counts as Shift held, so it extends the range from the anchor that the press set.
        UserMove(s, i, shift || !down, false);
        return;
    }
    UserMove(s, i, false, false);
}

} // namespace controls::listbox
