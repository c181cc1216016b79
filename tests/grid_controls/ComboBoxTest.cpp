// The grid-drawn combobox on the engine's test grid: what each choice flag stores and shows, where its button
// and its dropped list go, and how the list closes (taking its item, or dropping the edit).
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFont.h"
#include "grid_controls/CGXComboBox.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXGridCombo.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxControls.h"
#include "platform/kernel/Threads.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"
#include "tests/support/DrawingLog.h"

namespace gridtest {
namespace {

// The line breaks separate the choices. Counted from 0 they are Red 0, Green 1, Blue 2, and the
// flags that store a number count either from 0 or from 1.
constexpr const char16_t* kColours = u"Red\nGreen\nBlue";

// A text for failure messages.
std::string ComboText(const char16_t* text) {
    return Utf16ToUtf8(std::u16string(text));
}

// Every message waiting for this thread, dispatched (the posted closes and focus notes).
void DispatchWaitingMessages() {
    // Runs until the queue is empty, so messages posted while others are being handled are
    // dispatched too. Tests whose result depends on a posted message call this before they check
    // it.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

// A combobox of the given choice flags under id 52517 in every cell, the colours in cell (2, 2).
class ComboBoxTest : public CellControlFixture<CGXComboBox> {
protected:
    // Flags of 0 are for tests that set the flags later or do not depend on them. Cells other than
    // (2, 2) get the control but no choices.
    void Make(UINT flags, const char16_t* value = u"") {
        Init(new CGXComboBox(&grid, 52517, 52517, flags), 52517);
        SetCell(2, 2, CGXStyle().SetChoicesList(kColours).SetValue(value));
    }
    // Binds the current cell (2, 2) and opens its list with the button, as a click would.
    CListBox* Open(ROWCOL row = 2, ROWCOL col = 2) {
        // The button toggles the list, so this is meant for a list that is closed; on an open one
        // the click would close it. The result is null when no list came up.
        grid.SetCurrentCell(row, col);
        host.Paint();
        control->ChildClicked(control->GetButton());
        host.Paint();
        return List();
    }
    // The host exists only while the list is dropped, so a null here also means that the list is
    // closed.
    CListBox* List() { return control->GetDropDownHost() ? control->GetDropDownHost()->GetListBox() : nullptr; }
    // In screen coordinates. The list must be open, since the host is used without a check.
    CRect HostRect() {
        CRect rect;
        control->GetDropDownHost()->GetWindowRect(&rect);
        return rect;
    }
    // The key goes straight to the window, with no WM_CHAR made from it. In the key-up, bits 30
    // and 31 say that the key was down and is being released. A key-down that closes the list may
    // destroy the window, and the key-up is then sent to a handle that no longer names one.
    void Press(HWND to, UINT key) {
        ::SendMessageW(to, WM_KEYDOWN, key, 1);
        ::SendMessageW(to, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
    }
    CString EditText() { return WindowText(*control); }
    // The current cell as text in the form "2,3", or "none" when the grid has no current cell.
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    }
    // The text-column height the list's height is counted in.
    int TextHeight() { return MeasureCellTextHeight(&grid, grid.LookupStyleRowCol(2, 2)); }
};

TEST_F(ComboBoxTest, EachChoiceFlagConvertsBetweenValueTextAndTyping) {
    struct Case {
        UINT flags;
        const char16_t* value;    // the stored value
        const char16_t* shown;    // what the cell shows for it ("-" for nothing at all)
        const char16_t* typed;    // a text typed or picked
        const char16_t* stored;   // the value it becomes
        BOOL accepted;            // whether typing it is accepted
    };
    // Flag 1 matches the start of a choice in any case, so "gr" becomes "Green" and "gx" is
    // refused. Flag 2 keeps any text. With 24 the cell shows a choice and stores its number from
    // 1: "2" shows Green and Blue stores "3". With 20 the number counts from 0: "0" shows Red and
    // Green stores "1". A number outside the list shows an empty text, while an empty value under
    // 24 has no text at all.
    const Case cases[] = {
        {1, u"Green", u"Green", u"gr", u"Green", TRUE},
        {1, u"Green", u"Green", u"gx", u"", FALSE},
        {1, u"", u"", u"BLUE", u"Blue", TRUE},
        {2, u"anything", u"anything", u"gx", u"gx", TRUE},
        {4, u"2", u"2", u"2", u"2", TRUE},
        {8, u"3", u"3", u"Blue", u"Blue", TRUE},
        {24, u"2", u"Green", u"Blue", u"3", TRUE},
        {24, u"0", u"", u"bl", u"3", TRUE},
        {24, u"-1", u"", u"x", u"", FALSE},
        {24, u"", u"-", u"Red", u"1", TRUE},
        {20, u"0", u"Red", u"Green", u"1", TRUE},
        {20, u"3", u"", u"g", u"1", TRUE},
    };
    Make(0);
    for (const Case& c : cases) {
        control->SetChoiceFlags(c.flags);
        // Each case starts away from (2, 2), so that making it current further down is a real move
        // made under the new flags.
        grid.SetCurrentCell(1, 1);
        const CGXStyle style = CGXStyle().SetChoicesList(kColours);
        CString shown;
        // The value and the choices come from the arguments and not from the cell. The return
        // value matters too: FALSE means there is no text, which the table writes as "-", while
        // TRUE with an empty text is a different result.
        const BOOL any = control->ValueToDisplayText(shown, 2, 2, c.value, style);
        EXPECT_EQ(any ? shown : CString(u"-"), CString(c.shown)) << c.flags << " " << ComboText(c.value);
        CString value(c.typed);
        // The text is converted in place. The call succeeds even for a text that matches nothing,
        // and the value is then empty.
        EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, style));
        EXPECT_EQ(value, CString(c.stored)) << c.flags << " " << ComboText(c.typed);
        grid.SetCurrentCell(2, 2);
        // CheckTypedText is given no cell and judges against the current one, so (2, 2) with its
        // choices has to be current by now.
        EXPECT_EQ(control->CheckTypedText(c.typed), c.accepted) << c.flags << " " << ComboText(c.typed);
        EXPECT_TRUE(control->CheckTypedText(u"")) << "an empty text always passes";
    }
}

TEST_F(ComboBoxTest, ATextFitCellWithoutChoicesRefusesEveryTextAndAFreeCellTakesAny) {
    Make(1);
    // Cell (3, 3) was given no choices, so under flag 1 there is nothing a text could match.
    grid.SetCurrentCell(3, 3);
    EXPECT_FALSE(control->CheckTypedText(u"Red"));
    control->SetChoiceFlags(2);
    EXPECT_TRUE(control->CheckTypedText(u"Red"));
}

TEST_F(ComboBoxTest, AnOpeningParenthesisInAStaticDisplayCellTakesTheFirstChoiceThatOpensWithOne) {
    Make(2);
    control->SetStaticDisplay(TRUE);
    // Two choices open with a parenthesis, so the test also shows that the first of them wins.
    SetCell(2, 2, CGXStyle().SetChoicesList(u"Red\n(none)\n(all)").SetValue(u"Red"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_CHAR, u'(', 1);
    host.Paint();
    // The new value reaches the grid when the cell is left, so the move comes before the check.
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"(none)"));
}

TEST_F(ComboBoxTest, TheListOfAReadOnlyCellClosesWithoutTakingItsItem) {
    Make(1);
    SetCell(2, 2, CGXStyle().SetChoicesList(kColours).SetValue(u"Red").SetReadOnly(TRUE));
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // Blue is selected in the list and Enter would normally take it. In a read-only cell the list
    // closes and both the edit text and the stored value stay Red.
    list->SetCurSel(2);
    Press(list->GetSafeHwnd(), VK_RETURN);
    EXPECT_EQ(control->GetDropDownHost(), nullptr);
    EXPECT_EQ(EditText(), CString(u"Red"));
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"Red"));
}

TEST_F(ComboBoxTest, TypingIntoATextFitCellKeepsToTheChoicesAndStoresTheChoicesOwnText) {
    Make(1, u"Red");
    grid.SetCurrentCell(2, 2);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_CHAR, u'g', 1);
    // The first character goes to the grid, because no edit is open yet; once it has started one,
    // the rest go to the control's own window.
    host.Paint();
    ::SendMessageW(control->GetSafeHwnd(), WM_CHAR, u'x', 1);
    ::SendMessageW(control->GetSafeHwnd(), WM_CHAR, u'r', 1);
    EXPECT_EQ(EditText(), CString(u"gr")) << "'gx' is refused";
    grid.SetCurrentCell(3, 2);
    // The edit holds only "gr". Leaving the cell completes it to the choice it begins, in that
    // choice's own spelling.
    EXPECT_EQ(Value(2, 2), CString(u"Green"));
}

TEST_F(ComboBoxTest, PickingFromTheListStoresWhatTheFlagsSay) {
    struct Case {
        UINT flags;
        const char16_t* edit;
        const char16_t* stored;
    };
    Make(0);
    for (const Case& c : {Case{4, u"2", u"2"}, Case{8, u"3", u"3"}, Case{24, u"Blue", u"3"},
                          Case{1, u"Blue", u"Blue"}}) {
        // The same control serves all the cases, so each one changes the flags and then leaves and
        // re-enters the cell.
        control->SetChoiceFlags(c.flags);
        grid.SetCurrentCell(1, 1);
        // 0x1C covers the flags 4, 8 and 16, whose cells hold a number; the others start from a
        // text. Only the value is set here, and the choices from Make stay.
        SetCell(2, 2, CGXStyle().SetValue(c.flags & 0x1C ? u"1" : u"Red"));
        CListBox* list = Open();
        ASSERT_NE(list, nullptr) << c.flags;
        // Item 2 is Blue, the third entry. Flag 4 counts from 0 and puts "2" in the edit, flag 8
        // counts from 1 and puts "3" there, and 24 shows "Blue" in the edit but stores "3".
        list->SetCurSel(2);
        Press(list->GetSafeHwnd(), VK_RETURN);
        EXPECT_EQ(control->GetDropDownHost(), nullptr);
        EXPECT_EQ(EditText(), CString(c.edit)) << c.flags;
        grid.SetCurrentCell(3, 3);
        EXPECT_EQ(Value(2, 2), CString(c.stored)) << c.flags;
    }
}

TEST_F(ComboBoxTest, TheListOpensUnderTheCellWithTheCurrentChoiceSelected) {
    Make(1, u"Green");
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(control->IsDroppedDown());
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
    EXPECT_TRUE(control->IsActive()) << "the cell goes on being edited";

    // Three short entries: three text lines and half an item, as wide as the cell's inner rectangle (the
    // button's column left out), one pixel to its left.
    CRect cell = control->GetInnerRect(2, 2);
    // The base class's rectangle still includes the button, so the difference between the two is
    // exactly the reserved column.
    EXPECT_EQ(control->CGXEditControl::GetInnerRect(2, 2).right - cell.right, CGXComboBox::kButtonColumn);
    grid.ClientToScreen(&cell);
    const CRect host = HostRect();
    EXPECT_EQ(host.top, cell.bottom);
    EXPECT_EQ(host.left, cell.left - 1);
    // One pixel further left and one pixel wider means that the right edges coincide.
    EXPECT_EQ(host.Width(), cell.Width() + 1);
    // As high as three lines and half an item, or the list's whole items when they come to less.
    EXPECT_LE(host.Height(), 3 * TextHeight() + list->GetItemHeight(0) / 2);
    EXPECT_GE(host.Height(), 3 * list->GetItemHeight(0) + 2);
    CRect client;
    CRect window;
    list->GetClientRect(&client);
    list->GetWindowRect(&window);
    // The two pixels are the list's border, one on each side. A scroll bar would take more from
    // the client width.
    EXPECT_EQ(client.Width(), window.Width() - 2) << "no bar when every entry shows";
}

TEST_F(ComboBoxTest, ALongListOpensAtTheDropDownHeightAndNearTheScreenBottomAboveTheCell) {
    Make(2);
    CString fifty;
    for (int i = 0; i < 50; ++i) {
        fifty.AppendFormat(u"line %d\n", i);
    }
    SetCell(2, 2, CGXStyle().SetChoicesList(fifty));
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 50);
    EXPECT_LE(HostRect().Height(), 100);
    // The height stops at 100 and is then cut to whole rows, so less than one row may be missing
    // from it.
    EXPECT_GT(HostRect().Height(), 100 - list->GetItemHeight(0));
    CRect client;
    CRect window;
    list->GetClientRect(&client);
    list->GetWindowRect(&window);
    // Fifty lines do not fit, so the client area is narrower than the border alone would make it.
    EXPECT_LT(client.Width(), window.Width() - 2) << "a scroll bar";
    Press(list->GetSafeHwnd(), VK_ESCAPE);

    // Moved down so that the list has no room below the cell.
    host.Host().SetWindowPos(nullptr, 0, 1024 - 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetCell(4, 2, CGXStyle().SetChoicesList(fifty));
    // This list belongs to another cell, which is why Open is given a row and a column. After the
    // move it has to end where the cell begins and not start where the cell ends.
    ASSERT_NE(Open(4, 2), nullptr);
    CRect cell = control->GetInnerRect(4, 2);
    grid.ClientToScreen(&cell);
    EXPECT_EQ(HostRect().bottom, cell.top);
}

TEST_F(ComboBoxTest, TheDroppedListShowsWholeRowsOnlyAtAnyFontAndLength) {
    Make(2);
    for (const double points : {8.0, 11.0, 19.0}) {
        // Three lines fit without a scroll bar, while fifty are cut at the height limit, so both
        // ways of arriving at a height are tried with each font.
        for (const int count : {3, 50}) {
            SCOPED_TRACE(testing::Message() << points << " points, " << count << " lines");
            CString lines;
            for (int i = 0; i < count; ++i) {
                lines.AppendFormat(u"line %d\n", i);
            }
            SetCell(2, 2, CGXStyle().SetChoicesList(lines).SetFont(CGXFont().SetSize(points)));
            CListBox* list = Open();
            ASSERT_NE(list, nullptr);
            ExpectWholeRows(list->GetSafeHwnd(), count, 3);
            // The list is closed and the cell left, so the next round opens a new list with the
            // new font and lines.
            Press(list->GetSafeHwnd(), VK_ESCAPE);
            grid.SetCurrentCell(3, 3);
        }
    }
}

TEST_F(ComboBoxTest, EnterOrAClickOnAnItemTakesItAndTheCellGoesOnBeingEdited) {
    Make(1, u"Red");
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // The list opened on Red, so one step down is Green. The edit takes it at once, while the list
    // is still open.
    Press(list->GetSafeHwnd(), VK_DOWN);
    EXPECT_EQ(EditText(), CString(u"Green")) << "a key's move is taken at once";
    EXPECT_TRUE(control->IsDroppedDown());
    Press(list->GetSafeHwnd(), VK_RETURN);
    EXPECT_FALSE(control->IsDroppedDown());
    // Enter closes the list but does not end the edit: the control stays active and modified, and
    // the focus returns to its window.
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());

    list = Open();
    ASSERT_NE(list, nullptr);
    CRect third;
    // The rectangle is in the list's client coordinates, which is what the mouse messages carry in
    // their lParam.
    list->GetItemRect(2, &third);
    const LPARAM at = MAKELPARAM(third.left + 5, third.top + 2);
    ::SendMessageW(list->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(list->GetSafeHwnd(), WM_LBUTTONUP, 0, at);
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_EQ(EditText(), CString(u"Blue"));
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
    // Taking an item changes only the edit. The grid's value follows when the cell is left.
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"Blue"));
}

TEST_F(ComboBoxTest, EscapeOrTheFocusGoingElsewhereClosesTheListAndDropsTheEdit) {
    Make(1, u"Red");
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // The step to Green is already in the edit when Escape comes, so the stored Red shows that
    // Escape drops the whole edit and not just the list.
    Press(list->GetSafeHwnd(), VK_DOWN);
    Press(list->GetSafeHwnd(), VK_ESCAPE);
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_FALSE(control->IsActive());
    EXPECT_FALSE(control->IsModified());
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd()) << "keys go on reaching the grid";
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"Red"));

    // Another window of the application takes the focus.
    CWnd other;
    // The window is made while the list is closed, so that showing it cannot take the focus from
    // an open list.
    other.CreateEx(0, AfxRegisterWndClass(0), u"other", WS_POPUP | WS_VISIBLE, CRect(600, 600, 700, 700),
                   nullptr, 0);
    list = Open(2, 2);
    ASSERT_NE(list, nullptr);
    other.SetFocus();
    // The close that follows the loss of focus is posted, so the messages have to be dispatched
    // before the list is seen to be gone.
    DispatchWaitingMessages();
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_FALSE(control->IsActive());
    EXPECT_EQ(::GetFocus(), other.GetSafeHwnd()) << "the focus stays where the user put it";
    other.DestroyWindow();
}

TEST_F(ComboBoxTest, TabTakesTheItemAndMovesOnAndTheButtonOrAltDownToggleTheList) {
    Make(1, u"Red");
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // End selects the last entry, Blue. Tab takes it, stores it and moves one cell to the right;
    // unlike Enter, it ends the edit of the cell.
    Press(list->GetSafeHwnd(), VK_END);
    Press(list->GetSafeHwnd(), VK_TAB);
    DispatchWaitingMessages();
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_EQ(Value(2, 2), CString(u"Blue"));
    EXPECT_EQ(Current(), "2,3");

    // Alt+Down from the grid opens the current cell's list; the button closes it again, editing on.
    grid.SetCurrentCell(2, 2);
    host.Paint();
    {
        // Alt is held only for the length of this block, so the calls after it run without it.
        HeldKeys alt({VK_MENU});
        ::SendMessageW(grid.GetSafeHwnd(), WM_SYSKEYDOWN, VK_DOWN, 1);
    }
    ASSERT_TRUE(control->IsDroppedDown());
    // Blue was stored by the first half of the test, so the list opens with item 2 selected.
    EXPECT_EQ(List()->GetCurSel(), 2);
    // Closing by the button is neither Enter nor Escape: the list goes, but the cell is still
    // being edited and gets the focus back.
    control->ChildClicked(control->GetButton());
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
}

TEST_F(ComboBoxTest, AClickOnTheGridWhileTheListIsOpenClosesItAndIsEaten) {
    Make(1, u"Red");
    ASSERT_NE(Open(), nullptr);
    // The grid carries its own note of an open list. It is set while the list is down and has to
    // be cleared again by the click that closes it.
    EXPECT_TRUE(grid.m_bDropDownOpen);
    CRect cell = grid.CalcCellRect(4, 3);
    grid.ClientToScreen(&cell);
    // Injected mouse input uses screen positions, so the cell's rectangle is converted first. The
    // click lands on cell (4, 3), which must not become the current one.
    const POINT at = cell.CenterPoint();
    DisplayInjectMouse(WM_LBUTTONDOWN, at);
    DisplayInjectMouse(WM_LBUTTONUP, at);
    DispatchWaitingMessages();
    EXPECT_FALSE(control->IsDroppedDown());
    EXPECT_FALSE(grid.m_bDropDownOpen);
    EXPECT_EQ(Current(), "2,2") << "the click did not reach the cell under it";
    EXPECT_TRUE(control->IsActive()) << "the cell goes on being edited";
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());

    // Without an open list the control leaves the activation to the grid.
    int result = 0;
    // FALSE means that the control did not handle the message. With the list open, the same
    // activation is what closes it and swallows the click.
    EXPECT_FALSE(control->MouseActivate(nullptr, HTCLIENT, WM_LBUTTONDOWN, result));
}

TEST_F(ComboBoxTest, LeavingTheCellOrScrollingTheGridClosesTheList) {
    Make(1, u"Red");
    ASSERT_NE(Open(), nullptr);
    grid.SetCurrentCell(4, 2);
    DispatchWaitingMessages();
    EXPECT_FALSE(control->IsDroppedDown());

    // The second part starts with the list closed. Open makes (2, 2) current again before it
    // clicks the button.
    ASSERT_NE(Open(), nullptr);
    ::SendMessageW(grid.GetSafeHwnd(), WM_VSCROLL, SB_LINEDOWN, 0);
    DispatchWaitingMessages();
    EXPECT_FALSE(control->IsDroppedDown());
}

TEST_F(ComboBoxTest, TheButtonTakesTheColumnRightOfTheTextAtTheTextsHeight) {
    Make(2);
    grid.SetCurrentCell(2, 2);
    const CRect cell = grid.CalcCellRect(2, 2);
    const CRect inner = control->GetInnerRect(2, 2);
    EXPECT_EQ(control->CGXEditControl::GetInnerRect(2, 2).right - inner.right, CGXComboBox::kButtonColumn);
    // The button gets its place here and not from a paint, so the test can read the rectangle at
    // once.
    control->PlaceChildren(2, 2, inner);
    CRect button;
    control->GetButton()->GetRect(button);
    const CRect whole = control->CGXEditControl::GetInnerRect(2, 2);
    EXPECT_EQ(button.right, whole.right - 1);
    // From right - 16 to right - 1 the button is 15 pixels wide, with one pixel left free at the
    // cell's inner right edge.
    EXPECT_EQ(button.left, whole.right - 16);
    EXPECT_EQ(button.top, whole.top);
    // Two margins of a pixel around a line of text and its two pixels, the bottom row exclusive.
    EXPECT_EQ(button.Height(), std::min(TextHeight() + 2, whole.Height() - 2) + 1);
    EXPECT_LE(button.bottom, cell.bottom);

    // A centred cell's button sits in the middle of a tall cell.
    grid.SetRowHeight(3, 3, 60);
    SetCell(3, 2, CGXStyle().SetVerticalAlignment(kTextVCenter));
    grid.SetCurrentCell(3, 2);
    const CRect tall = control->CGXEditControl::GetInnerRect(3, 2);
    control->PlaceChildren(3, 2, control->GetInnerRect(3, 2));
    control->GetButton()->GetRect(button);
    // The halves are rounded, so the two centres may differ by a pixel or two.
    EXPECT_NEAR(button.CenterPoint().y, tall.CenterPoint().y, 2);
    // A bottom-aligned cell's button ends a pixel above the cell's bottom.
    SetCell(3, 2, CGXStyle().SetVerticalAlignment(kTextBottom));
    // The alignment was changed while the cell was current. Leaving and re-entering it makes the
    // control start again from the new style.
    grid.SetCurrentCell(4, 2);
    grid.SetCurrentCell(3, 2);
    control->PlaceChildren(3, 2, control->GetInnerRect(3, 2));
    control->GetButton()->GetRect(button);
    EXPECT_EQ(button.bottom, tall.bottom - 1);
    // With a text 13 high in a cell of 60 this gives min(15, 58) + 1 = 16; only a cell lower than
    // the text and its margins would make the second term count.
    EXPECT_EQ(button.Height(), std::min(TextHeight() + 2, tall.Height() - 2) + 1);

    // Other cells keep their whole width when the button shows in the current cell only.
    control->SetButtonOnlyOnCurrentCell(TRUE);
    EXPECT_EQ(control->GetInnerRect(4, 1), control->CGXEditControl::GetInnerRect(4, 1));
    // The every-cell setting wins over the current-cell-only one, which is still switched on.
    control->SetButtonOnEveryCell(TRUE);
    EXPECT_EQ(control->GetInnerRect(4, 1).right,
              control->CGXEditControl::GetInnerRect(4, 1).right - CGXComboBox::kButtonColumn);
}

TEST_F(ComboBoxTest, AButtonShownOnlyInTheCurrentCellLeavesOtherCellsTheirWholeWidth) {
    Make(0);
    grid.SetCurrentCell(2, 2);
    // Measured while neither setting is on, when every cell leaves room for the button. Cells (3,
    // 2) and (2, 2) share a column, so one width serves for both.
    const int reserved = control->GetInnerRect(3, 2).Width();
    control->SetButtonOnlyOnCurrentCell(TRUE);
    EXPECT_EQ(control->GetInnerRect(3, 2).Width(), reserved + 15);
    EXPECT_EQ(control->GetInnerRect(2, 2).Width(), reserved);
    control->SetButtonOnEveryCell(TRUE);
    EXPECT_EQ(control->GetInnerRect(3, 2).Width(), reserved);
}

TEST_F(ComboBoxTest, TheWidestChoiceSizesTheCellWithTheButtonsColumn) {
    Make(2);
    SetCell(3, 1, CGXStyle().SetChoicesList(u"a\nquite a long choice\nb"));
    // The width has to be measured in the font the cell is drawn with, so the cell's style is
    // loaded into the DC first. LoadFont hands back the font that was selected before, and it is
    // put back only if there was one.
    const CGXStyle& style = grid.LookupStyleRowCol(3, 1);
    CClientDC dc(&grid);
    CFont* old = grid.LoadFont(&dc, &style, nullptr);
    const int widest = dc.GetTextExtent(CString(u"quite a long choice")).cx;
    if (old) {
        dc.SelectObject(old);
    }
    const CSize size = control->CalcCellSize(&dc, 3, 1, style, nullptr, FALSE, 0);
    // The control's own border calculation must give the same width. The next check does not rely
    // on it and asks directly for the text and the button's column.
    EXPECT_EQ(size.cx, control->AddBorderSize(widest, 0, style).cx);
    EXPECT_GE(size.cx, widest + CGXComboBox::kButtonColumn);
}

// The grid ignores focus changes while the list's pop-up window is made; afterwards it heeds them again.
TEST_F(ComboBoxTest, TheListsPopUpIsMadeWhileTheGridIgnoresFocusChanges) {
    Make(1, u"Green");
    // The hook is a plain function pointer, so its lambda can capture nothing and reaches the
    // local vector through this static pointer.
    static std::vector<BOOL>* popUps = nullptr;
    std::vector<BOOL> seen;
    popUps = &seen;
    HHOOK hook = ::SetWindowsHookExW(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
            // HCBT_CREATEWND comes while the window is still being made, so the flag must already
            // be on at that time. Windows without the pop-up style are not noted.
            if (code == HCBT_CREATEWND &&
                (reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style & WS_POPUP)) {
                popUps->push_back(GetIgnoreFocusChange());
            }
            return ::CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, ::GetCurrentThreadId());
    ASSERT_NE(Open(), nullptr);
    ::UnhookWindowsHookEx(hook);
    // `seen` is local to the test, so the static pointer must not keep its address.
    popUps = nullptr;
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(seen.front());
    EXPECT_FALSE(GetIgnoreFocusChange());
}

// The dropped list paints in the cell's own colours and font, the font at the grid's zoom.
TEST_F(ComboBoxTest, TheDroppedListShowsTheCellsColoursAndZoomedFont) {
    Make(2, u"Green");
    const COLORREF yellow = RGB(255, 255, 0);
    SetCell(2, 2,
            CGXStyle()
                .SetTextColor(RGB(200, 0, 0))
                .SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0)));
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // The log exists before the paint, so it holds the drawing of that paint.
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(control->GetDropDownHost()->GetSafeHwnd());
    const auto listDrawing = log.OnWindow(list->GetSafeHwnd());
    // A recorded FillRect has five arguments, the four sides and then the colour, so the colour is
    // the last one.
    const auto fills = [&](COLORREF colour) {
        return std::count_if(listDrawing.begin(), listDrawing.end(), [&](const GdiRecord& r) {
            return r.op == "FillRect" && r.args.size() == 5 && r.args[4] == static_cast<long long>(colour);
        });
    };
    EXPECT_GT(fills(yellow), 0) << log.Dump();
    // The host's edges beside the list, too.
    const auto hostDrawing = log.OnWindow(control->GetDropDownHost()->GetSafeHwnd());
    EXPECT_TRUE(std::any_of(hostDrawing.begin(), hostDrawing.end(), [&](const GdiRecord& r) {
        return r.op == "SetBkColor" && r.args.size() == 1 && r.args[0] == static_cast<long long>(yellow);
    }));
    EXPECT_TRUE(log.Has("SetTextColor(" + std::to_string(RGB(200, 0, 0)) + ")")) << log.Dump();
    EXPECT_TRUE(log.Wrote(u"Blue"));
    LOGFONTW normal{};
    list->GetFont()->GetLogFont(&normal);
    Press(list->GetSafeHwnd(), VK_ESCAPE);

    // The zoom is changed while the list is closed and the cell is left, so the list opened next
    // gets its font at the new zoom.
    grid.SetZoom(200);
    grid.SetCurrentCell(3, 3);
    list = Open();
    ASSERT_NE(list, nullptr);
    LOGFONTW zoomed{};
    list->GetFont()->GetLogFont(&zoomed);
    // At 200 per cent the font is twice as high; the one pixel allows for rounding.
    EXPECT_NEAR(zoomed.lfHeight, 2 * normal.lfHeight, 1);
}

// A static-display cell being edited shows the text of the value being edited, not an edit window.
TEST_F(ComboBoxTest, AStaticDisplayCellBeingEditedIsDrawnAsTheTextOfItsValue) {
    Make(24, u"2");
    control->SetStaticDisplay(TRUE);
    CListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // Item 2 is Blue, which flag 24 stores as "3". The edit is still open after Enter, so the
    // paint has to turn the value being edited into its text: "Blue" is written, the number is
    // not, and the edit window stays hidden.
    list->SetCurSel(2);
    Press(list->GetSafeHwnd(), VK_RETURN);
    ASSERT_TRUE(control->IsActive());
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(grid.GetSafeHwnd());
    EXPECT_TRUE(log.Wrote(u"Blue")) << log.Dump();
    EXPECT_FALSE(log.Wrote(u"3"));
    EXPECT_FALSE(control->IsWindowVisible());
}

} // namespace
} // namespace gridtest
