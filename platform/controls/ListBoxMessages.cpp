// The "ListBox" class, and "ComboLBox", the same list dropped by a combo box: a handler per message.
#include "platform/controls/ListBoxInternal.h"
#include "platform/controls/ListBoxState.h"
#include "platform/controls/StandardControls.h"

#include <cstring>

namespace {

using namespace controls;
using namespace controls::listbox;

// At least 1, since the page and rounding calculations divide by the item height.
int FontItemHeight(const ListState* s) {
    return std::max<int>(1, FontMetrics(s->font).tmHeight);
}

// The coordinates are signed: with the mouse captured, points above or left of the client arrive
// as negative values.
POINT ListBoxPointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

bool InClient(HWND hwnd, POINT p) {
    RECT client;
    GetClientRect(hwnd, &client);
    return PtInRect(&client, p);
}

// A list index from a message parameter valid as an item, or -1.
int ItemOrNone(const ListState* s, WPARAM wParam) {
    // A wParam of -1 survives the cast and ends up as -1, which SetCur takes as clearing the
    // selection.
    int i = static_cast<int>(wParam);
    return Valid(s, i) ? i : -1;
}

// Attaches the state at the window's first own message, so the handlers after it can rely on it. A
// dropped list gets its combo box's window through the creation parameter, and a non-null combo is
// what marks such a list from here on.
LRESULT ListBoxOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* s = new ListState;
    s->hwnd = hwnd;
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    if (cs->style & LBS_COMBOBOX) {
        s->combo = static_cast<HWND>(cs->lpCreateParams);
    }
    // Remembered from creation because the style bits go while a bar is hidden; UpdateScrollBar
    // goes by these flags.
    s->vscroll = (cs->style & WS_VSCROLL) != 0;
    s->hscroll = (cs->style & WS_HSCROLL) != 0;
    SetState(hwnd, s);
    return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

// The item height has to be known before the window height is rounded to it, and both before the
// scroll bar's page is worked out.
LRESULT OnCreate(ListState* s, const CREATESTRUCTW* cs) {
    s->itemHeight = FontItemHeight(s);
    // A fixed-height owner is asked once, here, with the font's height as the default. Variable
    // heights are asked for item by item as they are inserted.
    if (Style(s) & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis{CtlType(s), CtlId(s), 0, 0, static_cast<UINT>(s->itemHeight), 0};
        SendMessageW(OwnerTarget(s), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        s->itemHeight = std::max(1, static_cast<int>(mis.itemHeight));
    }
    s->requestedHeight = cs->cy;
    ApplyIntegralHeight(s);
    UpdateScrollBar(s);
    return 0;
}

// The owner hears of every item going (WM_DELETEITEM).
LRESULT OnNcDestroy(ListState* s, WPARAM wParam, LPARAM lParam) {
    // Must come before DestroyState, since Reset still needs the items and the window handle to
    // tell the owner.
    if (OwnerDraw(s)) {
        Reset(s);
    }
    return DestroyState(s->hwnd, s, wParam, lParam);
}

// Shows whole items only: the height asked for is remembered and rounded down.
void KeepWholeItems(ListState* s, WINDOWPOS* pos) {
    // Runs before the size takes effect, so the window gets the rounded height at once. With
    // SWP_NOSIZE the height in the structure means nothing and must not be recorded.
    if (Integral(s) && !(pos->flags & SWP_NOSIZE) && s->requestedHeight >= 0) {
        s->requestedHeight = pos->cy;
        pos->cy = IntegralHeight(s, pos->cy);
    }
}

// A taller window lowers the highest useful top: with ten items and room growing from three to
// six, it drops from 7 to 4. Clamping here keeps blank space from opening under the last item.
LRESULT OnSize(ListState* s) {
    s->top = std::clamp(s->top, 0, MaxTop(s));
    UpdateScrollBar(s);
    Redraw(s);
    return 0;
}

// The redraw shows or removes the focus rectangle. Notify drops both codes for a dropped list.
LRESULT OnFocus(ListState* s, bool focused) {
    s->focused = focused;
    Redraw(s);
    Notify(s, focused ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return 0;
}

LRESULT OnSetFont(ListState* s, WPARAM wParam, LPARAM lParam) {
    s->font = reinterpret_cast<HFONT>(wParam);
    // An owner-drawn list keeps the height its owner gave; otherwise the new font decides it, and
    // the window height is rounded again before the scroll bar is updated.
    if (!OwnerDraw(s)) {
        s->itemHeight = FontItemHeight(s);
    }
    ApplyIntegralHeight(s);
    UpdateScrollBar(s);
    if (LOWORD(lParam)) {
        Redraw(s);
    }
    return 0;
}

// A click of a dropped list that follows the mouse: on an item it selects, on the list's scroll bar the bar
// tracks, anywhere else the list closes.
LRESULT ComboTrackingClick(ListState* s, POINT p) {
    HWND hwnd = s->hwnd;
    if (InClient(hwnd, p)) {
        bool outside = false;
        int i = ItemFromPoint(s, p, &outside);
        if (!outside) {
            // Selecting on the press is only a preview; the choice is reported when the button is
            // released, in OnLButtonUp. A press on the empty space below the items does nothing.
            SendMessageW(hwnd, LBM_SELECTQUIET, static_cast<WPARAM>(i), 0);
        }
        return 0;
    }
    POINT screen = p;
    ClientToScreen(hwnd, &screen);
    // While the list holds the capture, a press on its scroll bar arrives as a client message, so
    // the hit test is asked for by hand, in the screen coordinates it expects.
    LRESULT hit = SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    if (hit != HTVSCROLL) {
        SendMessageW(s->combo, CBM_LISTDONE, FALSE, 0);
        return 0;
    }
    // The list's own scroll bar: let it track, then go on following the mouse.
    s->comboTracking = false;
    // Giving up the capture sends WM_CAPTURECHANGED. With comboTracking already false,
    // OnCaptureChanged does not take that as the list being dismissed.
    ReleaseCapture();
    // The default handling follows the scroll bar until the button is released and scrolls through
    // WM_VSCROLL, so this call returns after the drag.
    DefWindowProcW(hwnd, WM_NCLBUTTONDOWN, HTVSCROLL, MAKELPARAM(screen.x, screen.y));
    // The list may have been closed in the meantime; a hidden window must not take the mouse back.
    if (IsWindowVisible(hwnd)) {
        s->comboTracking = true;
        SetCapture(hwnd);
    }
    return 0;
}

LRESULT OnLButtonDown(ListState* s, WPARAM keys, LPARAM lParam) {
    POINT p = ListBoxPointOf(lParam);
    if (s->comboTracking) {
        return ComboTrackingClick(s, p);
    }
    bool outside = false;
    int i = ItemFromPoint(s, p, &outside);
    // A dropped list leaves the focus where it is.
    if (!s->combo) {
        SetFocus(s->hwnd);
    }
    // A press below the last item counts as one on that item. The count must be checked, because
    // an empty list answers index 0 and MouseSelect would reach for an item that is not there.
    if ((!outside || Valid(s, i)) && Count(s) > 0) {
        MouseSelect(s, i, keys, true);
    }
    // The capture keeps mouse moves coming when the pointer leaves the window, so a drag can
    // scroll the list.
    s->tracking = true;
    SetCapture(s->hwnd);
    return 0;
}

LRESULT OnMouseMove(ListState* s, WPARAM keys, LPARAM lParam) {
    POINT p = ListBoxPointOf(lParam);
    bool outside = false;
    int i = ItemFromPoint(s, p, &outside);
    if (s->comboTracking) {
        // The selection follows the pointer without a button held. Outside the client the last
        // item stays selected, and comparing with cur avoids selecting the same item again on each
        // move.
        if (InClient(s->hwnd, p) && !outside && i != s->cur) {
            SendMessageW(s->hwnd, LBM_SELECTQUIET, static_cast<WPARAM>(i), 0);
        }
        return 0;
    }
    // Points outside the client are accepted here: above it the item before the top is taken,
    // which scrolls the list during the drag. A multiple-selection list reacts to presses alone.
    if (s->tracking && GetCapture() == s->hwnd && Count(s) > 0 && !(Style(s) & LBS_MULTIPLESEL)) {
        MouseSelect(s, i, keys, false);
    }
    return 0;
}

LRESULT OnLButtonUp(ListState* s, LPARAM lParam) {
    if (s->comboTracking) {
        // Releasing over the client completes the choice; a release elsewhere leaves the list open
        // and tracking.
        if (InClient(s->hwnd, ListBoxPointOf(lParam))) {
            SendMessageW(s->combo, CBM_LISTDONE, TRUE, 0);
        }
        return 0;
    }
    if (s->tracking) {
        s->tracking = false;
        // Capture that has passed to another window is not this list's to release.
        if (GetCapture() == s->hwnd) {
            ReleaseCapture();
        }
    }
    return 0;
}

LRESULT OnLButtonDblClk(ListState* s, WPARAM keys, LPARAM lParam) {
    // In a class with CS_DBLCLKS the second of two quick presses arrives as a double click, so a
    // tracking list has to treat it as an ordinary press.
    if (s->comboTracking) {
        return OnLButtonDown(s, keys, lParam);
    }
    Notify(s, LBN_DBLCLK);
    return 0;
}

// Losing the capture ends a drag. If a dropped list loses it to another window, the combo box is
// told that nothing was chosen, with lParam 1 where a click outside sends 0.
LRESULT OnCaptureChanged(ListState* s, HWND gaining) {
    s->tracking = false;
    if (s->comboTracking && gaining != s->hwnd) {
        // Cleared before the message, so that a further capture change while the combo box answers
        // does not report a second time.
        s->comboTracking = false;
        SendMessageW(s->combo, CBM_LISTDONE, FALSE, 1);
    }
    return 0;
}

LRESULT OnVScroll(ListState* s, WPARAM wParam) {
    // One item of the old page stays in view as overlap, and even a page of 1 moves by one.
    int step = std::max(1, PageSize(s) - 1);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        SetTop(s, s->top - 1);
        break;
    case SB_LINEDOWN:
        SetTop(s, s->top + 1);
        break;
    case SB_PAGEUP:
        SetTop(s, s->top - step);
        break;
    case SB_PAGEDOWN:
        SetTop(s, s->top + step);
        break;
    case SB_TOP:
        SetTop(s, 0);
        break;
    case SB_BOTTOM:
        // The count is past the last possible top; SetTop brings it down to the one that shows the
        // end of the list.
        SetTop(s, Count(s));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        SetTop(s, static_cast<short>(HIWORD(wParam)));
        break;
    default:
        break;
    }
    return 0;
}

// When tracking stops, the flag is cleared before the capture goes, so OnCaptureChanged sends no
// CBM_LISTDONE for a stop the combo box asked for.
LRESULT OnComboTrack(ListState* s, bool track) {
    s->comboTracking = track;
    if (track) {
        SetCapture(s->hwnd);
    } else if (GetCapture() == s->hwnd) {
        ReleaseCapture();
    }
    return 0;
}

LRESULT OnGetText(const ListState* s, WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(wParam);
    if (!Valid(s, i)) {
        return LB_ERR;
    }
    if (!HasStrings(s)) {
        // Without strings the caller's buffer receives the item's data value, and the answer is
        // its size in bytes.
        std::memcpy(reinterpret_cast<void*>(lParam), &s->items[i].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
    }
    const std::u16string& text = s->items[i].text;
    // The terminator is copied but not counted in the answer, so the caller's buffer needs room
    // for one character more than LB_GETTEXTLEN reports.
    std::memcpy(reinterpret_cast<char16_t*>(lParam), text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<LRESULT>(text.size());
}

LRESULT OnGetTextLen(const ListState* s, WPARAM wParam) {
    int i = static_cast<int>(wParam);
    if (!Valid(s, i)) {
        return LB_ERR;
    }
    return HasStrings(s) ? static_cast<LRESULT>(s->items[i].text.size())
                         : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

// Finds by the start of the text, beginning after item wParam. A multiple-selection list adds the
// item to what is selected, others replace their selection; neither sends a notification.
LRESULT OnSelectString(ListState* s, WPARAM wParam, LPARAM lParam) {
    int i = Find(s, static_cast<int>(wParam), reinterpret_cast<const char16_t*>(lParam), false);
    if (i == LB_ERR) {
        return LB_ERR;
    }
    if (MultiSel(s)) {
        s->items[i].selected = true;
        s->caret = i;
        EnsureVisible(s, i);
        Redraw(s);
    } else {
        SetCur(s, i);
    }
    return i;
}

// Item -1 sets the data of every item.
LRESULT OnSetItemData(ListState* s, WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(wParam);
    if (i == -1) {
        for (auto& item : s->items) {
            item.data = static_cast<ULONG_PTR>(lParam);
        }
        return TRUE;
    }
    if (!Valid(s, i)) {
        return LB_ERR;
    }
    s->items[i].data = static_cast<ULONG_PTR>(lParam);
    return TRUE;
}

LRESULT OnGetItemHeight(const ListState* s, WPARAM wParam) {
    int i = static_cast<int>(wParam);
    // Only variable heights belong to an item; otherwise the one common height is answered
    // whatever the index.
    if (Style(s) & LBS_OWNERDRAWVARIABLE) {
        return Valid(s, i) ? s->items[i].height : LB_ERR;
    }
    return s->itemHeight;
}

LRESULT OnSetItemHeight(ListState* s, WPARAM wParam, LPARAM lParam) {
    int height = LOWORD(lParam);
    // Accepts 1 to 255. Zero must stay out because the item height is used as a divisor.
    if (height <= 0 || height > 255) {
        return LB_ERR;
    }
    int i = static_cast<int>(wParam);
    if (Style(s) & LBS_OWNERDRAWVARIABLE) {
        if (!Valid(s, i)) {
            return LB_ERR;
        }
        s->items[i].height = height;
    } else {
        s->itemHeight = height;
        ApplyIntegralHeight(s);
    }
    // Other heights change how many items fit, so the top, the scroll bar and the picture are
    // brought up to date as after a resize; its 0 also serves as the success answer.
    return OnSize(s);
}

// An empty list answers for item 0 too.
bool ValidOrFirstOfEmpty(const ListState* s, int i) {
    return Valid(s, i) || (i == 0 && Count(s) == 0);
}

// The item's rectangle, and whether any of it is in the client area.
LRESULT OnGetItemRect(const ListState* s, WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(wParam);
    if (!ValidOrFirstOfEmpty(s, i)) {
        return LB_ERR;
    }
    // Worked out for items scrolled out of view too; the return value is what tells whether any
    // part shows.
    RECT item = ItemRect(s, i);
    *reinterpret_cast<RECT*>(lParam) = item;
    RECT client;
    GetClientRect(s->hwnd, &client);
    RECT overlap;
    return IntersectRect(&overlap, &item, &client) ? 1 : 0;
}

LRESULT OnItemFromPoint(const ListState* s, LPARAM lParam) {
    bool outside = false;
    int i = ItemFromPoint(s, ListBoxPointOf(lParam), &outside);
    // The index is in the low word and the outside flag in the high word: item 5 for a point
    // outside gives 0x00010005.
    return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
}

LRESULT OnSetTabStops(ListState* s, WPARAM count, LPARAM lParam) {
    s->tabStops.clear();
    if (count == 0) {
        return TRUE;
    }
    // Dialog units: a quarter of the average character width each.
    const int* stops = reinterpret_cast<const int*>(lParam);
    int average = FontMetrics(s->font).tmAveCharWidth;
    for (WPARAM i = 0; i < count; ++i) {
        // Multiplying first keeps the fraction: with an average width of 6, a stop of 32 gives 48
        // pixels, whereas 6 / 4 taken first would give 32. The pixels are fixed with the current
        // font, and a later WM_SETFONT does not convert them again.
        s->tabStops.push_back(stops[i] * average / 4);
    }
    Redraw(s);
    return TRUE;
}

// With several items selectable there is no single selection, so the caret is answered. Otherwise
// cur is returned as it is, its -1 for none being the value of LB_ERR.
LRESULT OnGetCurSel(const ListState* s) {
    if (MultiSel(s)) {
        return Count(s) ? s->caret : LB_ERR;
    }
    return s->cur;
}

LRESULT OnSetCurSel(ListState* s, WPARAM wParam) {
    if (MultiSel(s)) {
        return LB_ERR;
    }
    int i = ItemOrNone(s, wParam);
    SetCur(s, i);
    // Passing -1 does clear the selection, yet the answer is LB_ERR, as for any index that names
    // no item.
    return i >= 0 ? i : LB_ERR;
}

// Item -1 selects or clears every item.
LRESULT OnSetSel(ListState* s, WPARAM select, LPARAM lParam) {
    if (!MultiSel(s)) {
        return LB_ERR;
    }
    int i = static_cast<int>(lParam);
    if (i == -1) {
        SelectRange(s, 0, Count(s) - 1, select != 0);
        return 0;
    }
    if (!Valid(s, i)) {
        return LB_ERR;
    }
    s->items[i].selected = select != 0;
    // Selecting also moves the caret and the anchor, so a later Shift range starts here; clearing
    // an item leaves both alone.
    if (select) {
        s->caret = s->anchor = i;
    }
    Redraw(s);
    return 0;
}

LRESULT OnSelItemRange(ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!MultiSel(s)) {
        return LB_ERR;
    }
    // LB_SELITEMRANGE packs both ends into lParam and takes select or clear from wParam. The EX
    // form has an end in each parameter and their order decides: 2 and 5 select items 2 to 5, 5
    // and 2 clear the same items.
    if (msg == LB_SELITEMRANGE) {
        SelectRange(s, LOWORD(lParam), HIWORD(lParam), wParam != 0);
    } else {
        int from = static_cast<int>(wParam);
        int to = static_cast<int>(lParam);
        SelectRange(s, from, to, from <= to);
    }
    return 0;
}

LRESULT OnGetSelCount(const ListState* s) {
    if (!MultiSel(s)) {
        return LB_ERR;
    }
    return std::count_if(s->items.begin(), s->items.end(), [](const Item& item) { return item.selected; });
}

LRESULT OnGetSelItems(const ListState* s, WPARAM size, LPARAM lParam) {
    if (!MultiSel(s)) {
        return LB_ERR;
    }
    auto* out = reinterpret_cast<int*>(lParam);
    int n = 0;
    // Writes the selected indexes in ascending order, at most as many as the caller's array holds,
    // and answers how many were written.
    for (int i = 0; i < Count(s) && n < static_cast<int>(size); ++i) {
        if (s->items[i].selected) {
            out[n++] = i;
        }
    }
    return n;
}

LRESULT OnSetTopIndex(ListState* s, WPARAM wParam) {
    int i = static_cast<int>(wParam);
    if (!ValidOrFirstOfEmpty(s, i)) {
        return LB_ERR;
    }
    // SetTop may settle on a lower index near the end of the list, so success does not mean that
    // item i is now the top one.
    SetTop(s, i);
    return 0;
}

LRESULT OnSetCaretIndex(ListState* s, WPARAM wParam) {
    int i = static_cast<int>(wParam);
    if (!Valid(s, i)) {
        return LB_ERR;
    }
    s->caret = i;
    // In a single-selection list the caret and the selection go together, so moving one selects
    // the item.
    if (!MultiSel(s)) {
        SetCur(s, i);
    }
    EnsureVisible(s, i);
    Redraw(s);
    return 0;
}

// The items: adding, removing, their text, data and height.
LRESULT ItemMessage(ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LB_ADDSTRING:
        // LBS_SORT matters for this message only; LB_INSERTSTRING puts the item where it is told,
        // even in a sorted list.
        return Insert(s, -1, lParam, (Style(s) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return Insert(s, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
        return Delete(s, static_cast<int>(wParam));
    case LB_RESETCONTENT:
        Reset(s);
        return 0;
    case LB_GETCOUNT:
        return Count(s);
    case LB_GETTEXT:
        return OnGetText(s, wParam, lParam);
    case LB_GETTEXTLEN:
        return OnGetTextLen(s, wParam);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        return Find(s, static_cast<int>(wParam), reinterpret_cast<const char16_t*>(lParam),
                    msg == LB_FINDSTRINGEXACT);
    case LB_GETITEMDATA: {
        int i = static_cast<int>(wParam);
        return Valid(s, i) ? static_cast<LRESULT>(s->items[i].data) : LB_ERR;
    }
    case LB_SETITEMDATA:
        return OnSetItemData(s, wParam, lParam);
    case LB_GETITEMHEIGHT:
        return OnGetItemHeight(s, wParam);
    case LB_SETITEMHEIGHT:
        return OnSetItemHeight(s, wParam, lParam);
    case LB_GETITEMRECT:
        return OnGetItemRect(s, wParam, lParam);
    case LB_ITEMFROMPOINT:
        return OnItemFromPoint(s, lParam);
    case LB_SETTABSTOPS:
        return OnSetTabStops(s, wParam, lParam);
    case LB_INITSTORAGE:
        // Reserves room on top of the present items; the answer is the number of items that now
        // fit without growing.
        s->items.reserve(s->items.size() + wParam);
        return static_cast<LRESULT>(s->items.capacity());
    case LB_GETLOCALE:
    case LB_SETLOCALE:
        return 0x0409;
    default:
        return DefWindowProcW(s->hwnd, msg, wParam, lParam);
    }
}

// The selection, the caret and anchor, and what is scrolled into view.
LRESULT SelectionMessage(ListState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case LB_GETCURSEL:
        return OnGetCurSel(s);
    case LB_SETCURSEL:
        return OnSetCurSel(s, wParam);
    case LBM_SELECTQUIET:
        // An index that names no item clears the selection. SetCur sends no notification, which
        // keeps the combo box from hearing of changes it asked for.
        SetCur(s, ItemOrNone(s, wParam));
        return s->cur;
    case LB_SELECTSTRING:
        return OnSelectString(s, wParam, lParam);
    case LB_GETSEL: {
        int i = static_cast<int>(wParam);
        return Valid(s, i) ? (s->items[i].selected ? 1 : 0) : LB_ERR;
    }
    case LB_SETSEL:
        return OnSetSel(s, wParam, lParam);
    case LB_SELITEMRANGE:
    case LB_SELITEMRANGEEX:
        return OnSelItemRange(s, msg, wParam, lParam);
    case LB_GETSELCOUNT:
        return OnGetSelCount(s);
    case LB_GETSELITEMS:
        return OnGetSelItems(s, wParam, lParam);
    case LB_GETTOPINDEX:
        return s->top;
    case LB_SETTOPINDEX:
        return OnSetTopIndex(s, wParam);
    case LB_SETCARETINDEX:
        return OnSetCaretIndex(s, wParam);
    case LB_GETCARETINDEX:
        return Count(s) ? s->caret : 0;
    case LB_SETANCHORINDEX:
        s->anchor = static_cast<int>(wParam);
        return 0;
    case LB_GETANCHORINDEX:
        return s->anchor;
    case LB_GETHORIZONTALEXTENT:
        return s->hExtent;
    case LB_SETHORIZONTALEXTENT:
        s->hExtent = static_cast<int>(wParam);
        UpdateScrollBar(s);
        return 0;
    default:
        // Messages pass down a chain: ListProc takes the window messages, this function the
        // selection, ItemMessage the items, and what is left goes to DefWindowProcW.
        return ItemMessage(s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        return ListBoxOnNcCreate(hwnd, wParam, lParam);
    }
    auto* s = StateOf<ListState>(hwnd);
    // Messages that come before WM_NCCREATE or after the state is gone get the default handling.
    if (!s) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_CREATE:
        return OnCreate(s, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_NCDESTROY:
        return OnNcDestroy(s, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        KeepWholeItems(s, reinterpret_cast<WINDOWPOS*>(lParam));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        return OnSize(s);
    case WM_GETDLGCODE:
        // Keeps a dialog from using the arrow keys to move between controls, and has typed
        // characters sent here for the search by letter.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_MOUSEACTIVATE:
        // The dropped list never takes the activation from the combo box's window.
        if (s->combo && !(Style(s) & WS_CHILD)) {
            return MA_NOACTIVATE;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND:
        // Claims the background as erased; Paint fills it itself, which avoids flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintClient(hwnd, wParam, [s](HDC dc) { Paint(s, dc); });
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return OnFocus(s, msg == WM_SETFOCUS);
    case WM_ENABLE:
        // The text colour depends on whether the window is enabled.
        Redraw(s);
        return 0;
    case WM_SETFONT:
        return OnSetFont(s, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_KEYDOWN:
        KeyDown(s, wParam);
        return 0;
    case WM_CHAR:
        CharTyped(s, static_cast<char16_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        return OnLButtonDown(s, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(s, wParam, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(s, lParam);
    case WM_LBUTTONDBLCLK:
        return OnLButtonDblClk(s, wParam, lParam);
    case WM_CAPTURECHANGED:
        return OnCaptureChanged(s, reinterpret_cast<HWND>(lParam));
    case WM_VSCROLL:
        return OnVScroll(s, wParam);
    case WM_MOUSEWHEEL:
        // One notch moves three items, and turning the wheel forward lowers the top. Multiplying
        // before dividing lets finer wheels count: a delta of 40 gives 120 / 120, one item.
        SetTop(s, s->top - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case LBM_COMBOTRACK:
        return OnComboTrack(s, wParam != 0);
    default:
        return SelectionMessage(s, msg, wParam, lParam);
    }
}

} // namespace

// Both classes share ListProc; LBS_COMBOBOX in the creation style, not the class name, makes a
// list a dropped one. CS_DBLCLKS is what makes double clicks arrive as WM_LBUTTONDBLCLK.
void RegisterListBoxClass() {
    RegisterControlClass(u"ListBox", ListProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW, nullptr);
    RegisterControlClass(u"ComboLBox", ListProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW, nullptr);
}
