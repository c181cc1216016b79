/*
 * Checks the "ComboBox" class in its drop-down list, drop-down and simple styles: searching,
 * selecting by key and mouse, sizes, owner drawing, colour requests and the order of
 * notifications. Tests create the control through Combo, which fills it and clears the notes, so
 * that Codes gives only what the test itself causes. DroppedList then finds the open list, which
 * is a separate top-level window, so it can be clicked, measured or painted. Tests that need to
 * answer or watch the parent's messages set parentHook before creating the control and reset it at
 * the end.
 */
#include "ControlsTestSupport.h"

namespace controlstest {
namespace {

// Adds to the shared fixture the helpers that build a filled combo box, find its open list and
// read an item's text.
class ComboBoxTest : public ControlsTest {
protected:
    // The id also sets the position: id 3 starts at x = 10 and id 4 at x = 210, so the
    // 150-pixel-wide controls do not overlap. The height of 150 includes the dropped list, not
    // just the closed field. Notes are cleared last, so creation and filling leave nothing in
    // Codes.
    HWND Combo(DWORD style,
               std::initializer_list<const char16_t*> items = {u"red", u"green", u"blue", u"black"},
               int id = 3) {
        int x = 10 + 200 * (id - 3);
        HWND combo = Make(u"ComboBox", u"", style | WS_VSCROLL, {x, 10, x + 150, 160}, id);
        for (const char16_t* item : items) {
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        }
        ClearNotes();
        return combo;
    }
    // The dropped list: the top-level "ComboLBox" window the combo box shows.
    static HWND DroppedList(HWND combo) {
        // Stays null when no list is open. The search takes the first visible match whichever
        // combo box it belongs to, so only one list may be open when this is called. The list of a
        // simple combo box is a child window, which EnumWindows does not visit.
        HWND list = nullptr;
        EnumWindows(
            [](HWND hwnd, LPARAM param) -> BOOL {
                char16_t name[32] = {};
                GetClassNameW(hwnd, name, 32);
                if (std::u16string(name) == u"ComboLBox" && IsWindowVisible(hwnd)) {
                    *reinterpret_cast<HWND*>(param) = hwnd;
                    // FALSE ends the enumeration at the first match.
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&list));
        (void)combo;
        return list;
    }
    static std::u16string LbText(HWND combo, int i) {
        // CB_GETLBTEXT takes no buffer size, so an item read this way must fit in 63 characters
        // plus the terminator. The zeroed buffer gives an empty string if the index is invalid.
        char16_t buffer[64] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        return buffer;
    }
};

TEST_F(ComboBoxTest, FindStringStartIndexWrapAndCase) {
    HWND combo = Combo(CBS_DROPDOWNLIST | CBS_SORT, {u"Beta", u"alpha", u"ALPHABET", u"beta", u"Gamma"});
    // alpha, ALPHABET, Beta, beta, Gamma
    EXPECT_EQ(LbText(combo, 0), u"alpha");
    EXPECT_EQ(LbText(combo, 4), u"Gamma");
    struct Case {
        UINT msg;
        int start;
        const char16_t* text;
        LRESULT found;
    };
    // A search begins at the item after start, wraps at the end and tries the start item last; -1
    // begins at the top. For example, "beta" from 3 tries 4, 0 and 1 and then finds "Beta" at 2,
    // as case is ignored. The exact form rejects "alphab", which is only a prefix of "ALPHABET".
    const Case cases[] = {
        {CB_FINDSTRING, -1, u"ALP", 0},        {CB_FINDSTRING, 0, u"alp", 1},
        {CB_FINDSTRING, 1, u"alp", 0},         {CB_FINDSTRING, 4, u"b", 2},
        {CB_FINDSTRING, 2, u"BETA", 3},        {CB_FINDSTRING, 3, u"beta", 2},
        {CB_FINDSTRING, -1, u"delta", CB_ERR}, {CB_FINDSTRINGEXACT, -1, u"BETA", 2},
        {CB_FINDSTRINGEXACT, 2, u"beta", 3},   {CB_FINDSTRINGEXACT, -1, u"alphab", CB_ERR},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageW(combo, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
                  c.found)
            << c.start << " " << (c.msg == CB_FINDSTRING ? "prefix" : "exact");
    }
    // Starting after item 2, the first item tried is "beta" at 3, and it becomes the selection.
    EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, 2, reinterpret_cast<LPARAM>(u"b")), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"x")),
              CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3) << "a failed select keeps the selection";
    EXPECT_EQ(Text(combo), u"beta");
    // Item 2 is "Beta", whose length is given without the terminator. Index 7 is beyond the five
    // items.
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 2, 0), 4);
    EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 7, 0), CB_ERR);
    // Selections made by message send no notifications, only those made by the user do.
    EXPECT_TRUE(Codes(3).empty());
}

TEST_F(ComboBoxTest, DropDownListByKeyboard) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    SetFocus(combo);
    EXPECT_EQ(Codes(3), std::vector<UINT>{CBN_SETFOCUS});
    ClearNotes();
    // Nothing is selected yet, so the first Down picks item 0.
    Press(VK_DOWN);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(Codes(3), std::vector<UINT>{CBN_SELCHANGE}) << "arrows select while closed";
    ClearNotes();

    Press(VK_F4);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    // The open list is a child of the desktop rather than of the combo box, so the parent's edges
    // do not clip it.
    EXPECT_EQ(GetAncestor(list, GA_PARENT), GetDesktopWindow());
    RECT comboRect;
    RECT listRect;
    GetWindowRect(combo, &comboRect);
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.top, comboRect.bottom);
    EXPECT_EQ(listRect.left, comboRect.left);
    // Down moves the selection from 0 to 1 and Enter accepts it. CBN_SELENDOK has to come before
    // CBN_CLOSEUP, since a program learns from it whether the choice holds.
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_FALSE(IsWindowVisible(list));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Codes(3), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    ClearNotes();

    Press(VK_DOWN, {VK_MENU});
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // Escape closes the list with CBN_SELENDCANCEL in place of CBN_SELENDOK.
    Press(VK_ESCAPE);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Codes(3), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    ClearNotes();

    // Each "b" searches on from the current item: from "green" at 1 to "blue" at 2, then to
    // "black" at 3.
    Type(u"b");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2) << "typing selects the next item with the prefix";
    Type(u"b");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Codes(3), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELCHANGE}));
}

TEST_F(ComboBoxTest, DropDownListByMouse) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    RECT client;
    GetClientRect(combo, &client);
    // This style has no edit, so a click in the middle of the field opens the list just as the
    // arrow does.
    Click(combo, {client.right / 2, client.bottom / 2});
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(GetFocus(), combo);
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    // The focus stays on the combo box while the list holds the capture. That is how the list gets
    // to see clicks outside its own window.
    EXPECT_EQ(GetCapture(), list);
    ClearNotes();

    RECT item{};
    // The rectangle is in the list's client coordinates, which suits Click on the list. Row 2 is
    // "blue".
    SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    Click(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(3), (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    EXPECT_EQ(GetCapture(), nullptr);
    ClearNotes();

    // A click elsewhere closes it without choosing.
    Click(combo, {client.right / 2, client.bottom / 2});
    ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // This point lies outside both the field and the list. The list closes as cancelled, and the
    // earlier selection, 2, stays.
    Click(parent, {400, 300});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Codes(3), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, DroppedListScrollBarScrollsWithoutClosing) {
    HWND combo = Combo(CBS_DROPDOWNLIST, {});
    // Thirty items are more than the dropped height can show, so the list needs its scroll bar.
    // Adding i to 'A' gives each item a different last character, running past 'Z' into
    // punctuation.
    for (int i = 0; i < 30; ++i) {
        std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i));
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    RECT window;
    GetWindowRect(list, &window);
    // Four pixels in from the bottom-right corner is on the scroll bar's down arrow.
    POINT arrow{window.right - 4, window.bottom - 4};
    DisplayInjectMouse(WM_MOUSEMOVE, arrow);
    DisplayInjectMouse(WM_LBUTTONDOWN, arrow);
    DisplayInjectMouse(WM_LBUTTONUP, arrow);
    Pump();
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // One click on the arrow scrolls one line, moving the top item from 0 to 1.
    EXPECT_EQ(SendMessageW(combo, CB_GETTOPINDEX, 0, 0), 1);
    // Scroll bar tracking uses the capture itself, so the list must hold it again afterwards or it
    // would miss the next click outside.
    EXPECT_EQ(GetCapture(), list);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboBoxTest, DropDownEditChildNotifiesAndLimits) {
    HWND combo = Combo(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    // The edit is a child of the combo box with the id 1001.
    HWND edit = GetDlgItem(combo, 1001);
    ASSERT_NE(edit, nullptr);
    char16_t cls[16] = {};
    GetClassNameW(edit, cls, 16);
    EXPECT_EQ(std::u16string(cls), u"Edit");

    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(Text(edit), u"green");
    EXPECT_EQ(Text(combo), u"green");
    EXPECT_TRUE(Codes(3).empty()) << "the program's selection sends nothing";

    SetFocus(combo);
    EXPECT_EQ(GetFocus(), edit);
    // The low word is the start and the high word the end, so 0 and 5 cover all of "green".
    EXPECT_EQ(SendMessageW(combo, CB_GETEDITSEL, 0, 0), MAKELONG(0, 5)) << "focus selects the text";
    ClearNotes();
    // The limit applies to typing and does not cut text already there. "green" is over the limit
    // of 3, so "xy" at its end is refused. Once everything is selected, typing "abcd" replaces it
    // and stops after "abc".
    SendMessageW(combo, CB_LIMITTEXT, 3, 0);
    Press(VK_END);
    Type(u"xy");
    // An end of -1 selects through to the end of the text.
    SendMessageW(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    Type(u"abcd");
    EXPECT_EQ(Text(combo), u"abc");
    auto codes = Codes(3);
    // Guards the two index accesses below. An accepted character reports CBN_EDITUPDATE first and
    // CBN_EDITCHANGE after it.
    ASSERT_GE(codes.size(), 2u);
    EXPECT_EQ(codes[0], static_cast<UINT>(CBN_EDITUPDATE));
    EXPECT_EQ(codes[1], static_cast<UINT>(CBN_EDITCHANGE));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1) << "typing leaves the list selection";

    ClearNotes();
    // Text set on the combo box goes to its edit, without the notifications that typing brings.
    SetWindowTextW(combo, u"blue");
    EXPECT_EQ(Text(edit), u"blue");
    EXPECT_TRUE(Codes(3).empty());

    ClearNotes();
    // The edit held the focus, but the loss is reported to the parent under the combo box's own
    // id.
    SetFocus(parent);
    EXPECT_EQ(Codes(3), std::vector<UINT>{CBN_KILLFOCUS});
}

TEST_F(ComboBoxTest, DropDownButtonAndArrowsInTheEdit) {
    HWND combo = Combo(CBS_DROPDOWN);
    RECT client;
    GetClientRect(combo, &client);
    // Six pixels from the right edge is on the arrow button and not in the edit.
    Click(combo, {client.right - 6, client.bottom / 2});
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    Press(VK_DOWN);
    EXPECT_EQ(Text(combo), u"red");
    // Closing with F4 accepts the choice, as Enter does, so CBN_SELENDOK is expected and not a
    // cancel.
    Press(VK_F4);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(Codes(3),
              (std::vector<UINT>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, HeightsAndDroppedRect) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    RECT window;
    GetWindowRect(combo, &window);
    int field = window.bottom - window.top;
    EXPECT_LT(field, 150) << "the closed combo box is the selection field only";
    // Index -1 asks for the height of the selection field. The window is 6 pixels taller than
    // that, for its edges.
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6, field);
    // WS_VSCROLL is the list's: the closed combo box draws no scroll bar beside its arrow.
    EXPECT_EQ(GetWindowLongW(combo, GWL_STYLE) & WS_VSCROLL, 0);
    RECT client;
    GetClientRect(combo, &client);
    // Equal widths show that no scroll bar takes space from the client area.
    EXPECT_EQ(client.right, window.right - window.left);
    RECT dropped{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.top, window.top);
    // The dropped rectangle starts at the top of the field and keeps the full 150 given at
    // creation, although the window itself has shrunk to the field.
    EXPECT_EQ(dropped.bottom - dropped.top, 150);

    // The field becomes 24 high, so the window becomes 24 + 6 = 30.
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 24);
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.bottom - window.top, 30);
    // A resize changes the dropped height to 200 and leaves the closed window at 30.
    MoveWindow(combo, 10, 10, 150, 200, TRUE);
    GetWindowRect(combo, &window);
    EXPECT_EQ(window.bottom - window.top, 30);
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);

    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    RECT listRect;
    GetWindowRect(list, &listRect);
    int itemHeight = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    // Four rows plus one border line at the top and one at the bottom.
    EXPECT_EQ(listRect.bottom - listRect.top, 4 * itemHeight + 2) << "as many rows as items when they fit";
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_EQ(Codes(3), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, SimpleComboShowsItsListAlways) {
    HWND combo = Combo(CBS_SIMPLE);
    HWND edit = GetDlgItem(combo, 1001);
    // In the simple style the list is also a child, with the id 1000, so DroppedList is not used
    // to find it.
    HWND list = GetDlgItem(combo, 1000);
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    RECT item{};
    SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
    Click(list, {(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(Text(edit), u"black");
    // Looks for the one code that matters here, because the click can bring focus and edit
    // notifications as well.
    auto codes = Codes(3);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(CBN_SELCHANGE)), codes.end());
}

TEST_F(ComboBoxTest, OwnerDrawComboMeasuresFieldAndItemsAndDrawsTheField) {
    std::vector<UINT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;
    // Set before the combo box is created, because WM_MEASUREITEM arrives during creation.
    parentHook = [&](UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_MEASUREITEM) {
            auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_COMBOBOX));
            measured.push_back(mis->itemID);
            // An itemID of -1 means the selection field, which gets 20, while list items get 12.
            // The different values show below that the two heights are kept apart.
            mis->itemHeight = mis->itemID == static_cast<UINT>(-1) ? 20 : 12;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return std::nullopt;
    };
    HWND combo = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    // With the fixed style the field is measured once and the items once, as item 0, however many
    // are added later.
    EXPECT_EQ(measured, (std::vector<UINT>{static_cast<UINT>(-1), 0}));
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 20);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0), 12);
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    // Drops earlier requests, so the last one recorded belongs to the repaint after the selection.
    drawn.clear();
    UpdateWindow(parent);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().itemID, 2u);
    // This flag tells the parent that it is drawing the field and not a row of the list.
    EXPECT_TRUE(drawn.back().itemState & ODS_COMBOBOXEDIT);
    EXPECT_EQ(drawn.back().hwndItem, combo);
    // The hook refers to local variables of this test, so it is removed before they go out of
    // scope.
    parentHook = nullptr;
}

// The colour requests that reach a combo box, and the procedure it had before they were watched.
std::vector<std::pair<UINT, HWND>> g_comboColourRequests;
WNDPROC g_comboWatchedProc = nullptr;

// Stands in for the combo box's own window procedure and notes which window each colour request is
// about; lParam carries that window. A window procedure has no room for captured state, hence the
// globals.
LRESULT CALLBACK ComboColourWatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORLISTBOX || msg == WM_CTLCOLOREDIT) {
        g_comboColourRequests.emplace_back(msg, reinterpret_cast<HWND>(lParam));
    }
    // Everything is passed on, so the combo box still forwards the request to its parent.
    return CallWindowProcW(g_comboWatchedProc, hwnd, msg, wParam, lParam);
}

// As the system's combo box does: the dropped list and the edit ask the combo box, which asks its parent in
// their names; the dropped list's owner-drawn items name the combo box.
TEST_F(ComboBoxTest, ItsListAndEditAskTheParentForColoursThroughItAndItemsNameTheComboBox) {
    std::vector<std::pair<UINT, HWND>> asked;
    std::vector<HWND> itemWindows;
    parentHook = [&](UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (msg == WM_CTLCOLORLISTBOX || msg == WM_CTLCOLOREDIT) {
            // The request is only noted and not answered here, so control runs on to the nullopt
            // at the end.
            asked.emplace_back(msg, reinterpret_cast<HWND>(lParam));
        }
        if (msg == WM_MEASUREITEM) {
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 14;
            return TRUE;
        }
        if (msg == WM_DRAWITEM) {
            itemWindows.push_back(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem);
            return TRUE;
        }
        return std::nullopt;
    };
    HWND combo = Combo(CBS_DROPDOWN);
    // The list of this style is a top-level window, so the first child is the edit.
    HWND edit = GetWindow(combo, GW_CHILD);
    g_comboColourRequests.clear();
    g_comboWatchedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ComboColourWatch)));
    // Drops the requests from creation, so that those found below come from the painting forced
    // next.
    asked.clear();
    UpdateWindow(parent);
    RedrawWindow(edit, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(combo);
    ASSERT_NE(list, nullptr);
    UpdateWindow(list);
    // The parent must see the edit and the list themselves as the windows asking, even though the
    // combo box passed the request on.
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(UINT(WM_CTLCOLOREDIT), edit)), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(UINT(WM_CTLCOLORLISTBOX), list)), asked.end());
    const auto& atCombo = g_comboColourRequests;
    EXPECT_NE(std::find(atCombo.begin(), atCombo.end(), std::make_pair(UINT(WM_CTLCOLORLISTBOX), list)),
              atCombo.end())
        << "asked of the combo box, not of the top-level window that owns the list";
    // Closed before the second combo box opens its list, because DroppedList takes the first
    // visible one it finds.
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    SetWindowLongPtrW(combo, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_comboWatchedProc));

    HWND drawn = Combo(CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {u"a", u"b"}, 4);
    SendMessageW(drawn, CB_SHOWDROPDOWN, TRUE, 0);
    list = DroppedList(drawn);
    ASSERT_NE(list, nullptr);
    // The field's own draw requests also name the combo box and would satisfy the check on their
    // own. After this, only the list is painted, so the first entry comes from one of its rows.
    itemWindows.clear();
    UpdateWindow(list);
    ASSERT_FALSE(itemWindows.empty());
    EXPECT_EQ(itemWindows.front(), drawn);
    SendMessageW(drawn, CB_SHOWDROPDOWN, FALSE, 0);
    parentHook = nullptr;
}

TEST_F(ComboBoxTest, DeletingAndResetting) {
    HWND combo = Combo(CBS_DROPDOWN);
    SendMessageW(combo, CB_SETCURSEL, 2, 0);
    SendMessageW(combo, CB_SETITEMDATA, 2, 42);
    // Returns the number of items left. The selected item moves from 2 to 1, and both the
    // selection and its data, 42, move with it.
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 1, 0), 42);
    EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"first")), 0);
    // An index past the end is an error and also clears the selection, unlike a failed
    // CB_SELECTSTRING, which keeps it.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
    // Resetting empties the edit text along with the items.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Text(combo), u"");
}

} // namespace
} // namespace controlstest
