// The "ComboBox" class's messages, a handler each; most list messages go on to the list as they are.
#include "platform/controls/ComboBoxState.h"
#include "platform/controls/ListBoxInternal.h"
#include "platform/controls/StandardControls.h"

#include <iterator>

namespace {

using namespace controls;
using namespace controls::combo;

// The combo box messages the list answers as its own list box message.
constexpr std::pair<UINT, UINT> kForwarded[] = {
    {CB_ADDSTRING, LB_ADDSTRING},
    {CB_INSERTSTRING, LB_INSERTSTRING},
    {CB_GETCOUNT, LB_GETCOUNT},
    {CB_FINDSTRING, LB_FINDSTRING},
    {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT},
    {CB_GETLBTEXT, LB_GETTEXT},
    {CB_GETLBTEXTLEN, LB_GETTEXTLEN},
    {CB_GETITEMDATA, LB_GETITEMDATA},
    {CB_SETITEMDATA, LB_SETITEMDATA},
    {CB_GETTOPINDEX, LB_GETTOPINDEX},
    {CB_SETTOPINDEX, LB_SETTOPINDEX},
    {CB_GETHORIZONTALEXTENT, LB_GETHORIZONTALEXTENT},
    {CB_SETHORIZONTALEXTENT, LB_SETHORIZONTALEXTENT},
    {CB_INITSTORAGE, LB_INITSTORAGE},
};

// Answers 0 for a message that is not forwarded. ComboProc asks this before its own switch, so a
// message added to the table no longer reaches a handler there.
UINT ListMessageFor(UINT msg) {
    auto it = std::find_if(std::begin(kForwarded), std::end(kForwarded),
                           [msg](const auto& pair) { return pair.first == msg; });
    return it == std::end(kForwarded) ? 0 : it->second;
}

// The same sum as in ComputeHeights; the two must stay equal, or the field would change height
// with the next font.
int FieldHeightFor(int itemHeight) {
    return itemHeight + 2 * kEdge + 2;
}

// A drop-down combo box is as high as its field; the dropped height asked for is kept.
void ShrinkToField(ComboState* s) {
    if (IsSimple(s)) {
        return;
    }
    // The resize passes through KeepFieldHeight, which takes a height other than the field's as a
    // new dropped height, so the old value is put back. Callers set `fieldHeight` first.
    int dropped = s->droppedHeight;
    SetWindowHeight(s->hwnd, s->fieldHeight);
    s->droppedHeight = dropped;
}

// An `i` of -1, which is also LB_ERR from a failed search, clears the selection.
void SelectQuietly(ComboState* s, int i) {
    SendMessageW(s->list, LBM_SELECTQUIET, static_cast<WPARAM>(i), 0);
}

// The state exists from here until WM_NCDESTROY. Messages before that find none, and ComboProc
// gives them the default handling.
LRESULT ComboOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* s = new ComboState;
    s->hwnd = hwnd;
    SetState(hwnd, s);
    // Scroll-bar styles belong to the drop-down list, which always has its own; the combo shows none.
    SetWindowLongW(hwnd, GWL_STYLE,
                   GetWindowLongW(hwnd, GWL_STYLE) & ~static_cast<LONG>(WS_VSCROLL | WS_HSCROLL));
    return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

// The owner sizes the selection field (item -1) as well as the items.
void MeasureOwnerDrawnField(ComboState* s) {
    // Call after ComputeHeights: the font's height goes in as the default, and an owner that does
    // not answer leaves it there.
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX,
                          static_cast<UINT>(GetDlgCtrlID(s->hwnd)),
                          static_cast<UINT>(-1),
                          0,
                          static_cast<UINT>(s->itemHeight),
                          0};
    SendMessageW(GetParent(s->hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // At least 1, so an answer of 0 cannot leave an item height that ComputeHeights would take as
    // not yet set.
    s->itemHeight = std::max(1, static_cast<int>(mis.itemHeight));
    s->fieldHeight = FieldHeightFor(s->itemHeight);
}

// The CBS_ and LBS_ flags have different bit values, so they are translated one by one rather than
// masked. CBS_SORT | CBS_HASSTRINGS adds LBS_SORT | LBS_HASSTRINGS to the fixed styles.
DWORD ListStyleFor(DWORD style) {
    constexpr std::pair<DWORD, DWORD> kPassed[] = {
        {CBS_SORT, LBS_SORT},
        {CBS_OWNERDRAWFIXED, LBS_OWNERDRAWFIXED},
        {CBS_OWNERDRAWVARIABLE, LBS_OWNERDRAWVARIABLE},
        {CBS_HASSTRINGS, LBS_HASSTRINGS},
        {CBS_NOINTEGRALHEIGHT, LBS_NOINTEGRALHEIGHT},
        {CBS_DISABLENOSCROLL, LBS_DISABLENOSCROLL},
    };
    // LBS_NOTIFY is needed whatever the combo box's style, since OnListCommand works from the
    // list's LBN_ notifications.
    DWORD listStyle = LBS_COMBOBOX | LBS_NOTIFY | WS_VSCROLL | WS_BORDER;
    for (auto [combo, list] : kPassed) {
        if (style & combo) {
            listStyle |= list;
        }
    }
    return listStyle;
}

// A simple combo box's list is a child below the field; the others drop a top-level pop-up.
HWND CreateList(ComboState* s, const CREATESTRUCTW* cs) {
    DWORD listStyle = ListStyleFor(static_cast<DWORD>(cs->style));
    // The height given at creation covers field and list: 200 with a field of 24 leaves 176. A
    // smaller window than the field gives 0.
    int height = std::max(0, cs->cy - s->fieldHeight);
    if (IsSimple(s)) {
        return CreateWindowExW(
            0, u"ComboLBox", nullptr, listStyle | WS_CHILD | WS_VISIBLE, 0, s->fieldHeight, cs->cx, height,
            s->hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), cs->hInstance, s->hwnd);
    }
    // Created without WS_VISIBLE at a provisional place and size; DropDown sets both before it
    // shows the list. The combo box is its owner, not its parent, so the list can reach beyond the
    // combo box's edges.
    return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"ComboLBox", nullptr, listStyle | WS_POPUP, 0,
                           0, cs->cx, height, s->hwnd, nullptr, cs->hInstance, s->hwnd);
}

// The edit, subclassed so that the combo box sees its keys and focus first.
HWND CreateEdit(ComboState* s, const CREATESTRUCTW* cs) {
    DWORD style = static_cast<DWORD>(cs->style);
    DWORD editStyle = WS_CHILD | WS_VISIBLE | (style & CBS_AUTOHSCROLL ? ES_AUTOHSCROLL : 0);
    // Upper case wins when both styles are set.
    if (style & CBS_UPPERCASE) {
        editStyle |= ES_UPPERCASE;
    } else if (style & CBS_LOWERCASE) {
        editStyle |= ES_LOWERCASE;
    }
    // Created with no size, which Layout gives it, and with the combo box's window text as its
    // first text. `s->edit` is still null here, so OnCommand ignores what the edit sends
    // meanwhile.
    HWND edit =
        CreateWindowExW(0, u"Edit", cs->lpszName, editStyle, 0, 0, 0, 0, s->hwnd,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)), cs->hInstance, nullptr);
    if (edit) {
        // The procedure replaced here is kept because ComboEditProc passes on to it what it does
        // not use.
        s->editProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboEditProc)));
    }
    return edit;
}

LRESULT OnCreate(ComboState* s, const CREATESTRUCTW* cs) {
    // The order matters: the font gives a default height, the owner may change it, and the list
    // and the final window size are worked out from the resulting field height.
    ComputeHeights(s);
    if (cs->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        MeasureOwnerDrawnField(s);
    }
    // For a drop-down the height asked for means field plus list; it is kept before the window
    // shrinks.
    s->droppedHeight = cs->cy;
    s->list = CreateList(s, cs);
    if (!s->list) {
        // -1 makes CreateWindowExW fail and destroy the window, so OnDestroy can run with a null
        // list.
        return -1;
    }
    if (!IsList(s)) {
        s->edit = CreateEdit(s, cs);
        if (!s->edit) {
            return -1;
        }
    }
    if (!IsSimple(s)) {
        // The height passed equals `fieldHeight`, so KeepFieldHeight lets it through and the
        // dropped height stays.
        SetWindowPos(s->hwnd, nullptr, 0, 0, cs->cx, s->fieldHeight,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Layout(s);
    return 0;
}

LRESULT OnDestroy(ComboState* s) {
    if (s->dropped) {
        // Going away while dropped: no notifications for the close.
        s->dropped = false;
        SendMessageW(s->list, LBM_COMBOTRACK, FALSE, 0);
    }
    // The pop-up is owned, not a child, so it is destroyed here if it still exists. The list of a
    // simple combo box goes with its parent.
    if (s->list && IsWindow(s->list) && !IsSimple(s)) {
        DestroyWindow(s->list);
    }
    s->list = nullptr;
    return 0;
}

// A drop-down combo box keeps its field height; the height asked for is the dropped height.
void KeepFieldHeight(ComboState* s, WINDOWPOS* pos) {
    // Works on WM_WINDOWPOSCHANGING, before the size takes effect. With a field of 24, a request
    // for 150 stores 150 as the dropped height and the window stays at 24; a request for 24
    // changes nothing. Until OnCreate has computed a field height, sizes pass unchanged.
    if (!IsSimple(s) && !(pos->flags & SWP_NOSIZE) && s->fieldHeight && pos->cy != s->fieldHeight) {
        s->droppedHeight = pos->cy;
        pos->cy = s->fieldHeight;
    }
}

// The edit and the list are windows of their own and would go on taking input, so they follow; the
// repaint shows the grey or normal look.
LRESULT OnEnable(ComboState* s, WPARAM enable) {
    if (s->edit) {
        EnableWindow(s->edit, static_cast<BOOL>(enable));
    }
    EnableWindow(s->list, static_cast<BOOL>(enable));
    InvalidateRect(s->hwnd, nullptr, FALSE);
    return 0;
}

LRESULT OnSetFont(ComboState* s, WPARAM wParam, LPARAM lParam) {
    s->font = reinterpret_cast<HFONT>(wParam);
    if (s->edit) {
        SendMessageW(s->edit, WM_SETFONT, wParam, lParam);
    }
    SendMessageW(s->list, WM_SETFONT, wParam, lParam);
    // The order matters: the new font gives the heights, the window shrinks to the new field
    // height, and Layout then fits the children into it. An owner-drawn combo box keeps its
    // measured height.
    ComputeHeights(s);
    ShrinkToField(s);
    Layout(s);
    // The low word of lParam says whether the sender wants a redraw.
    if (LOWORD(lParam)) {
        InvalidateRect(s->hwnd, nullptr, FALSE);
    }
    return 0;
}

// Without an edit the text names the item to select.
LRESULT OnSetText(ComboState* s, LPARAM lParam) {
    if (s->edit) {
        return SetEditText(s, reinterpret_cast<const char16_t*>(lParam));
    }
    // A start of -1 searches from the first item, and the whole text must match. Without a match
    // the selection stays and the caller gets CB_ERR.
    int i = static_cast<int>(Forward(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lParam));
    if (i == LB_ERR) {
        return CB_ERR;
    }
    SelectQuietly(s, i);
    InvalidateRect(s->hwnd, nullptr, FALSE);
    return TRUE;
}

std::u16string SelectedText(const ComboState* s) {
    int cur = Cur(s);
    return cur >= 0 ? ItemText(s, cur) : std::u16string();
}

LRESULT OnGetText(ComboState* s, WPARAM wParam, LPARAM lParam) {
    if (s->edit) {
        return SendMessageW(s->edit, WM_GETTEXT, wParam, lParam);
    }
    // Gives the selected item's text, or an empty text with no selection. OnGetTextLength measures
    // the same string, so a buffer sized from its answer plus the null fits.
    return CopyTextOut(SelectedText(s), wParam, lParam);
}

LRESULT OnGetTextLength(ComboState* s) {
    if (s->edit) {
        return SendMessageW(s->edit, WM_GETTEXTLENGTH, 0, 0);
    }
    return static_cast<LRESULT>(SelectedText(s).size());
}

// A drop-down list opens or closes on a click anywhere, a drop-down combo box on its arrow.
LRESULT OnLButtonDown(ComboState* s, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The focus comes first, so CBN_SETFOCUS goes out before CBN_DROPDOWN. With an edit the focus
    // belongs there, not on the combo box.
    SetFocus(s->edit ? s->edit : s->hwnd);
    if (IsSimple(s)) {
        return 0;
    }
    RECT button = ButtonRect(s);
    if (IsList(s) || PtInRect(&button, p)) {
        ToggleDropped(s);
    }
    return 0;
}

// A drop-down list selects the next item starting with the character typed.
LRESULT OnChar(ComboState* s, WPARAM wParam, LPARAM lParam) {
    // Below 0x20 are control characters such as Enter, Esc and Tab, which name no item.
    if (IsList(s) && wParam >= 0x20) {
        char16_t text[2] = {static_cast<char16_t>(wParam), 0};
        // LB_FINDSTRING starts after the given item and wraps round, so typing a letter again
        // steps through its items. With Ant, Bat, Bee and Bat selected, "b" finds Bee, and another
        // "b" finds Bat.
        int found = static_cast<int>(
            Forward(s, LB_FINDSTRING, static_cast<WPARAM>(Cur(s)), reinterpret_cast<LPARAM>(text)));
        if (found != LB_ERR) {
            UserSelect(s, found);
        }
        return 0;
    }
    // Characters sent to the combo box itself are passed to the edit while the list is closed.
    if (s->edit && !s->dropped) {
        return SendMessageW(s->edit, WM_CHAR, wParam, lParam);
    }
    return 0;
}

LRESULT OnMouseWheel(ComboState* s, WPARAM wParam, LPARAM lParam) {
    if (!s->dropped) {
        // Turning the wheel away from the user gives a positive delta and moves up. From item 5, a
        // delta of -240 is -240 / 120 = -2, so item 7 is asked for; UserSelect keeps it within the
        // list.
        UserSelect(s, Cur(s) - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
    } else {
        SendMessageW(s->list, WM_MOUSEWHEEL, wParam, lParam);
    }
    return 0;
}

void OnEditCommand(ComboState* s, UINT code) {
    // Text that SetEditText is putting in is not typing, so the parent hears nothing of it.
    if (s->settingEdit) {
        return;
    }
    if (code == EN_UPDATE) {
        Notify(s, CBN_EDITUPDATE);
        return;
    }
    if (code != EN_CHANGE) {
        return;
    }
    Notify(s, CBN_EDITCHANGE);
    if (s->dropped || IsSimple(s)) {
        // The list follows the typed prefix.
        std::u16string typed = WindowText(s->edit);
        // Typing "ba" selects the first item that starts with it; empty text or no match clears
        // the list's selection.
        int i = typed.empty() ? LB_ERR
                              : static_cast<int>(Forward(s, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                         reinterpret_cast<LPARAM>(typed.c_str())));
        // Only the list changes. SyncEdit here would replace the typed letters with the whole
        // item, and `committed` stays, so cancelling returns to the earlier selection.
        SelectQuietly(s, i);
    }
}

// The selection the list shows becomes the combo box's.
void CommitListSelection(ComboState* s) {
    // The selection is recorded and the edit filled before the parent is told, as in UserSelect.
    s->committed = Cur(s);
    SyncEdit(s);
    Notify(s, CBN_SELCHANGE);
}

void OnListCommand(ComboState* s, UINT code) {
    if (code == LBN_SELCHANGE) {
        CommitListSelection(s);
    } else if (code == LBN_DBLCLK && IsSimple(s)) {
        Notify(s, CBN_DBLCLK);
    }
}

LRESULT OnCommand(ComboState* s, WPARAM wParam, LPARAM lParam) {
    HWND from = reinterpret_cast<HWND>(lParam);
    // Menus and accelerators send a null lParam. Without the first test it would match the null
    // `s->edit` of a drop-down list.
    if (from && from == s->edit) {
        OnEditCommand(s, HIWORD(wParam));
    } else if (from && from == s->list) {
        OnListCommand(s, HIWORD(wParam));
    }
    return 0;
}

// The dropped list is done: an item chosen (`chosen`), or a click outside or the capture lost.
LRESULT OnListDone(ComboState* s, bool chosen) {
    // Ending the tracking in CloseUp may bring another report from the list; `dropped` is false by
    // then, so it stops here.
    if (!s->dropped) {
        return 0;
    }
    // With item 2 committed, a click on item 4 sends CBN_SELCHANGE before the closing
    // notifications, while a click on item 2 sends only those. When nothing was chosen, CloseUp
    // puts the committed item back.
    if (chosen && Cur(s) != s->committed) {
        CommitListSelection(s);
    }
    CloseUp(s, chosen);
    return 0;
}

LRESULT OnDeleteString(ComboState* s, WPARAM wParam, LPARAM lParam) {
    // Read before the deletion, which can change it. Only the loss of the selected item alters
    // what the field shows.
    int before = Cur(s);
    LRESULT r = Forward(s, LB_DELETESTRING, wParam, lParam);
    if (r != LB_ERR && before == static_cast<int>(wParam)) {
        InvalidateRect(s->hwnd, nullptr, FALSE);
    }
    return r;
}

LRESULT OnResetContent(ComboState* s) {
    Forward(s, LB_RESETCONTENT, 0, 0);
    if (s->edit) {
        // Goes through SetEditText, so the parent gets no CBN_EDITCHANGE.
        SetEditText(s, u"");
    }
    // The old index names no item any more; a list cancelled later must not go back to it.
    s->committed = -1;
    InvalidateRect(s->hwnd, nullptr, FALSE);
    return CB_OKAY;
}

// Selects item `i` (-1 for none) as the program asks: no notifications.
void SetSelection(ComboState* s, int i) {
    SelectQuietly(s, i);
    // Committed as well, so cancelling an open list does not undo what the program selected.
    s->committed = i;
    SyncEdit(s);
}

LRESULT OnSetCurSel(ComboState* s, WPARAM wParam) {
    int i = static_cast<int>(wParam);
    int count = static_cast<int>(Forward(s, LB_GETCOUNT, 0, 0));
    bool valid = i >= 0 && i < count;
    // An index out of range clears the selection: with 3 items, 5 empties the field and answers
    // CB_ERR. So does -1, the usual way to clear, and there CB_ERR does not mean failure.
    SetSelection(s, valid ? i : -1);
    return valid ? i : CB_ERR;
}

LRESULT OnSelectString(ComboState* s, WPARAM wParam, LPARAM lParam) {
    // Searches for a prefix, from after item wParam. Without a match the selection and the edit
    // stay as they were.
    int i = static_cast<int>(Forward(s, LB_FINDSTRING, wParam, lParam));
    if (i == LB_ERR) {
        return CB_ERR;
    }
    SetSelection(s, i);
    return i;
}

LRESULT OnSetEditSel(ComboState* s, LPARAM lParam) {
    if (!s->edit) {
        return CB_ERR;
    }
    // Start and end are packed as signed 16-bit halves. The sign must be kept, since 0xFFFF means
    // -1: 0 and -1 select all the text, and a start of -1 removes the selection.
    SendMessageW(s->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<short>(LOWORD(lParam))),
                 static_cast<LPARAM>(static_cast<short>(HIWORD(lParam))));
    return TRUE;
}

int WindowWidth(HWND hwnd) {
    RECT window;
    GetWindowRect(hwnd, &window);
    return window.right - window.left;
}

LRESULT OnGetDroppedControlRect(const ComboState* s, LPARAM lParam) {
    RECT window;
    GetWindowRect(s->hwnd, &window);
    if (!IsSimple(s)) {
        // Field and list together, in screen coordinates, at the height asked for. DropDown may
        // show fewer rows or open upwards, which this does not reflect.
        window.bottom = window.top + std::max(s->droppedHeight, s->fieldHeight);
        // The list is never narrower than the combo box: a window of 100 with a dropped width of
        // 160 gives 160, with 80 it gives 100.
        window.right = window.left + std::max<int>(window.right - window.left, s->droppedWidth);
    }
    *reinterpret_cast<RECT*>(lParam) = window;
    return TRUE;
}

// Item -1 is the selection field.
LRESULT OnSetItemHeight(ComboState* s, WPARAM wParam, LPARAM lParam) {
    int height = static_cast<int>(lParam);
    // Accepts 1 to 255, for the field and the items alike.
    if (height <= 0 || height > 255) {
        return CB_ERR;
    }
    if (static_cast<int>(wParam) != -1) {
        return Forward(s, LB_SETITEMHEIGHT, wParam, lParam);
    }
    s->itemHeight = height;
    // Set before ShrinkToField and Layout, which both work from it.
    s->fieldHeight = FieldHeightFor(height);
    ShrinkToField(s);
    Layout(s);
    InvalidateRect(s->hwnd, nullptr, FALSE);
    return CB_OKAY;
}

// Its edit and its list ask the combo box for their colours; it asks its own parent, naming the window that
// asked.
LRESULT ForwardColorRequest(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // wParam and lParam go on unchanged, so the parent sets colours on the asking window's own
    // device context and its brush comes back as the answer.
    if (HWND parent = GetParent(hwnd)) {
        return SendMessageW(parent, msg, wParam, lParam);
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The combo box's own messages (those the list answers as they are go on to it).
LRESULT ComboMessage(ComboState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // Sent when the list's tracking ends; wParam tells whether an item was chosen.
    case CBM_LISTDONE:
        return OnListDone(s, wParam != 0);
    case CB_DELETESTRING:
        return OnDeleteString(s, wParam, lParam);
    case CB_RESETCONTENT:
        return OnResetContent(s);
    case CB_GETCURSEL:
        return Cur(s);
    case CB_SETCURSEL:
        return OnSetCurSel(s, wParam);
    case CB_SELECTSTRING:
        return OnSelectString(s, wParam, lParam);
    case CB_LIMITTEXT:
        if (s->edit) {
            SendMessageW(s->edit, EM_LIMITTEXT, wParam, 0);
        }
        return TRUE;
    case CB_GETEDITSEL:
        // A drop-down list has no edit and so no text selection to report.
        return s->edit ? SendMessageW(s->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
        return OnSetEditSel(s, lParam);
    case CB_SHOWDROPDOWN:
        if (wParam) {
            DropDown(s);
        } else {
            // Closing at the program's request goes back to the committed selection and sends
            // CBN_CLOSEUP, without CBN_SELENDCANCEL.
            CloseUp(s, false, false);
        }
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        return OnGetDroppedControlRect(s, lParam);
    case CB_SETITEMHEIGHT:
        return OnSetItemHeight(s, wParam, lParam);
    case CB_GETITEMHEIGHT:
        // Item -1 is the field, whose height is kept here; the list knows the height of its items.
        return static_cast<int>(wParam) == -1 ? s->itemHeight : Forward(s, LB_GETITEMHEIGHT, wParam, 0);
    case CB_SETEXTENDEDUI:
        s->extendedUi = wParam != 0;
        return CB_OKAY;
    case CB_GETEXTENDEDUI:
        return s->extendedUi;
    case CB_GETDROPPEDWIDTH:
        return std::max(s->droppedWidth, WindowWidth(s->hwnd));
    case CB_SETDROPPEDWIDTH:
        // Stored as given. A width below the window's has no effect, because DropDown and
        // CB_GETDROPPEDWIDTH take the larger of the two.
        s->droppedWidth = static_cast<int>(wParam);
        return s->droppedWidth;
    case CB_GETLOCALE:
    case CB_SETLOCALE:
        // The locale is fixed: setting it changes nothing, and both messages give the same answer.
        return 0x0409;
    default:
        return DefWindowProcW(s->hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK ComboProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // This creates the state that everything below needs, so it comes before the lookup.
    if (msg == WM_NCCREATE) {
        return ComboOnNcCreate(hwnd, wParam, lParam);
    }
    auto* s = StateOf<ComboState>(hwnd);
    if (!s) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    if (UINT listMessage = ListMessageFor(msg)) {
        return Forward(s, listMessage, wParam, lParam);
    }
    switch (msg) {
    case WM_CREATE:
        return OnCreate(s, reinterpret_cast<const CREATESTRUCTW*>(lParam));
    case WM_DESTROY:
        return OnDestroy(s);
    case WM_NCDESTROY:
        return DestroyState(hwnd, s, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        // Changes the requested size in place, so it must run before the default handling.
        KeepFieldHeight(s, reinterpret_cast<WINDOWPOS*>(lParam));
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SIZE:
        Layout(s);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, since PaintField fills the field itself; this avoids
        // flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return PaintClient(hwnd, wParam, [s](HDC dc) { PaintField(s, dc); });
    case WM_GETDLGCODE:
        // Without these the dialog would take the arrows to move between controls, and characters
        // as shortcuts.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | DropDownKeys(s, lParam);
    case WM_SETFOCUS:
        if (s->edit) {
            // The edit then gets WM_SETFOCUS, and ComboEditProc calls GotFocus. The combo box's
            // own WM_KILLFOCUS is therefore ignored when there is an edit.
            SetFocus(s->edit);
        } else {
            GotFocus(s);
        }
        return 0;
    case WM_KILLFOCUS:
        if (!s->edit) {
            LostFocus(s, reinterpret_cast<HWND>(wParam));
        }
        return 0;
    case WM_ENABLE:
        return OnEnable(s, wParam);
    case WM_SETFONT:
        return OnSetFont(s, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
        return OnSetText(s, lParam);
    case WM_GETTEXT:
        return OnGetText(s, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return OnGetTextLength(s);
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second of two quick clicks arrives as a double click; it is handled as a
    // click, so the list still toggles each time.
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(s, lParam);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Keys that Key does not use must go on, or Alt+F4 and the menu keys would stop working.
        return Key(s, msg, wParam) ? 0 : DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CHAR:
        return OnChar(s, wParam, lParam);
    case WM_MOUSEWHEEL:
        return OnMouseWheel(s, wParam, lParam);
    case WM_COMMAND:
        return OnCommand(s, wParam, lParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return ForwardColorRequest(hwnd, msg, wParam, lParam);
    default:
        return ComboMessage(s, msg, wParam, lParam);
    }
}

} // namespace

// A combo box creates an edit and a list as it is created, so their classes are registered along
// with its own. CS_HREDRAW and CS_VREDRAW repaint the whole control on a size change, because the
// arrow moves with the right edge.
void RegisterComboBoxClass() {
    RegisterEditClass();
    RegisterListBoxClass();
    RegisterControlClass(u"ComboBox", ComboProc, CS_DBLCLKS | CS_PARENTDC | CS_VREDRAW | CS_HREDRAW,
                         IDC_ARROW, nullptr);
}
