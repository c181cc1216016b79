// The combobox-window cell on the engine's test grid: its value in text and index modes, the window over
// the edited cell with room for eight lines of its list, and which keys stay in the combobox.
#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXComboBoxWnd.h"
#include "grid_controls/GridComboSupport.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"
#include "tests/support/DrawingLog.h"

namespace gridtest {
namespace {

// Drives the combobox-window control through direct calls, sent messages and injected keys, then
// reads back its window, its selection and the cell's stored value. Make builds the control and
// gives cell 2,2 its list, SetCell changes a cell's style, and making the cell current loads that
// style into the control. Edit goes one step further and has the edit window activated and
// painted, after which the tests measure it or send it keys. Fixture and tests share one grid and
// one control pointer, so Make must come first, and a changed style shows in the control once the
// cell is entered again.
constexpr WORD kComboWndId = 52528;
// CBS_DROPDOWN has an edit field that takes free text, while CBS_DROPDOWNLIST can hold nothing but
// an entry of its list. Many expectations below differ between the two styles for that reason.
constexpr DWORD kDropDown = WS_VSCROLL | CBS_AUTOHSCROLL | CBS_DROPDOWN;
constexpr DWORD kDropDownList = WS_VSCROLL | CBS_DROPDOWNLIST;

class ComboBoxWndTest : public CellControlFixture<CGXComboBoxWnd> {
protected:
    // The first call sets the grid up; a later one replaces the control.
    void Make(DWORD style, int indexBase = -1) {
        // No control yet means that the fixture has not been set up. Init does that once, so a
        // second Make in the same test keeps the grid and its cells.
        if (!control) {
            Init(new CGXComboBoxWnd(&grid), kComboWndId);
        } else {
            // The fixture's pointer and the grid's registration change together and under the same
            // id, so the tests and the grid speak to the same control.
            control = new CGXComboBoxWnd(&grid);
            grid.RegisterControl(kComboWndId, control);
        }
        // A failing ASSERT_TRUE returns from the function it stands in, which must therefore be
        // void. It ends Make, not the test that called it.
        ASSERT_TRUE(control->CreateControl(style, kComboWndId));
        // The default base of -1 is text mode, where the value is the entry's text. With base 1
        // the value is a number, and "1" names the first entry.
        control->SetIndexBase(indexBase);
        // Later SetCell calls that give only a value leave this list in place, and the tests count
        // on it when they expect a selection.
        SetCell(2, 2, CGXStyle().SetChoicesList(u"Red\nGreen\nBlue"));
    }
    // (row, col) current and edited, its window drawn.
    void Edit(ROWCOL row, ROWCOL col) {
        // The cell must be current before the control is made active on it. The paint comes last,
        // because the window's visibility and place are read right after this call.
        grid.SetCurrentCell(row, col);
        control->SetActive(TRUE);
        control->RedrawCell();
        host.Paint();
    }
    // Gives the current cell as "row,col", or "none" when the grid has none, so a failed
    // comparison prints something readable.
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    }
    CString ComboText() { return WindowText(*control); }
};

TEST_F(ComboBoxWndTest, AnIndexCellSelectsTheEntryItsValueNamesAndAnswersItsIndexBack) {
    Make(kDropDownList, 1);
    SetCell(2, 2, CGXStyle().SetValue(u"3"));
    grid.SetCurrentCell(2, 2);
    // With base 1 the value 3 selects index 3 - 1 = 2, Blue. GetCellValue goes the other way and
    // adds the base again, 2 + 1 = 3.
    EXPECT_EQ(control->GetCurSel(), 2);
    CString value;
    EXPECT_TRUE(control->GetCellValue(value));
    EXPECT_EQ(value, CString(u"3"));

    // Out of range: nothing selected, the value empty.
    SetCell(2, 2, CGXStyle().SetValue(u"7"));
    // The cell is current already, so it is left and entered again to have the control load the
    // new value. 7 - 1 = 6 lies past the last index, 2.
    grid.SetCurrentCell(1, 1);
    grid.SetCurrentCell(2, 2);
    EXPECT_EQ(control->GetCurSel(), CB_ERR);
    EXPECT_TRUE(control->GetCellValue(value));
    EXPECT_EQ(value, CString());
}

TEST_F(ComboBoxWndTest, AValueThatIsNoEntryIsFreeTextInADropDownAndNothingInADropDownList) {
    Make(kDropDownList);
    SetCell(2, 2, CGXStyle().SetValue(u"Purple"));
    grid.SetCurrentCell(2, 2);
    // No index base is given, so the value is compared with the entries as text. This style has no
    // edit field to keep an unknown text in, hence both the selection and the text are empty.
    EXPECT_EQ(control->GetCurSel(), CB_ERR);
    CString text;
    control->GetEditText(text);
    EXPECT_EQ(text, CString());

    Make(kDropDown);
    SetCell(2, 2, CGXStyle().SetValue(u"Purple"));
    grid.SetCurrentCell(2, 2);
    EXPECT_EQ(ComboText(), CString(u"Purple"));
    control->GetEditText(text);
    EXPECT_EQ(text, CString(u"Purple"));

    // An entry's beginning selects the entry.
    SetCell(2, 2, CGXStyle().SetValue(u"gre"));
    grid.SetCurrentCell(1, 1);
    grid.SetCurrentCell(2, 2);
    // The match ignores case and needs only the beginning: "gre" finds Green at index 1. The
    // window then shows the whole entry, not the three letters stored in the cell.
    EXPECT_EQ(control->GetCurSel(), 1);
    EXPECT_EQ(ComboText(), CString(u"Green"));
}

TEST_F(ComboBoxWndTest, TheEditedCellsWindowLeavesRoomForEightLinesOfTheList) {
    Make(kDropDown);
    CString twenty;
    for (int i = 0; i < 20; ++i) {
        // Each entry ends in a newline, the last one too. The count of 20 below shows that this
        // last newline adds no empty entry.
        twenty.AppendFormat(u"entry %d\n", i);
    }
    SetCell(3, 2, CGXStyle().SetChoicesList(twenty));
    Edit(3, 2);
    ASSERT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(control->GetCount(), 20);
    // Measured with the cell's own style, so the expected height follows whatever font the display
    // supplies.
    const int textHeight = MeasureCellTextHeight(&grid, grid.LookupStyleRowCol(3, 2));
    const int margin = 2; // the library started without the newer look
    // The qualified call takes the base class's rectangle even if the combobox has its own
    // version. Its height serves again for cell 2,2 below, which holds as long as rows 2 and 3 are
    // equally high.
    const CRect inner = control->CGXControl::GetInnerRect(3, 2);
    CRect dropped;
    control->GetDroppedControlRect(&dropped);
    // The dropped rectangle covers the closed window and the list together. With an inner height
    // of 17 and a text height of 16, it is 17 + 4 for the window and 8 * (16 + 4 + 2) = 176 for
    // the lines, 197 in all.
    EXPECT_EQ(dropped.Height(), inner.Height() + 2 * margin + 8 * (textHeight + 2 * margin + 2));
    CRect window;
    control->GetWindowRect(&window);
    // GetWindowRect answers in screen coordinates and the inner rectangle is in the grid's client
    // coordinates, so one must be converted before they are compared.
    grid.ScreenToClient(&window);
    EXPECT_EQ(window.top, inner.top - margin);
    EXPECT_EQ(window.left, inner.left);
    EXPECT_EQ(window.right, inner.right);

    // Three entries leave room for three lines only.
    Edit(2, 2);
    control->GetDroppedControlRect(&dropped);
    EXPECT_EQ(dropped.Height(), inner.Height() + 2 * margin + 3 * (textHeight + 2 * margin + 2));
}

TEST_F(ComboBoxWndTest, DeleteClearsADropDownListsValueAndStaysInADropDownsField) {
    Make(kDropDownList);
    SetCell(2, 2, CGXStyle().SetValue(u"Green"));
    Edit(2, 2);
    // TRUE means that the control has used the key up. With no edit field to delete from, Delete
    // empties the stored value and ends the edit at once.
    EXPECT_TRUE(control->ProcessKeyDown(VK_DELETE, 1, 0));
    EXPECT_FALSE(control->IsActive());
    EXPECT_EQ(Value(2, 2), CString());

    Make(kDropDown);
    SetCell(2, 2, CGXStyle().SetValue(u"Green"));
    Edit(2, 2);
    EXPECT_FALSE(control->ProcessKeyDown(VK_DELETE, 1, 0)) << "the edit field deletes the text";
    // ProcessKeyDown only says that the key belongs to the edit field. No key message is sent to
    // the field here, so the stored value stays as it was.
    EXPECT_EQ(Value(2, 2), CString(u"Green"));
}

TEST_F(ComboBoxWndTest, LeftAndRightLeaveTheCellOnlyAtTheEndsOfTheText) {
    Make(kDropDown);
    SetCell(2, 2, CGXStyle().SetValue(u"Green"));
    Edit(2, 2);
    // Position 2 lies inside the five letters of Green, so both arrows still have a character to
    // pass and remain the edit field's keys.
    control->SetEditSel(2, 2);
    EXPECT_FALSE(control->ProcessKeyDown(VK_LEFT, 1, 0));
    EXPECT_FALSE(control->ProcessKeyDown(VK_RIGHT, 1, 0));
    EXPECT_EQ(Current(), "2,2");
    control->SetEditSel(0, 0);
    EXPECT_TRUE(control->ProcessKeyDown(VK_LEFT, 1, 0));
    EXPECT_EQ(Current(), "2,1");

    Edit(2, 2);
    // 5 is the length of Green, the end of the text. Right has nothing left to pass there, and the
    // grid moves to the next column.
    control->SetEditSel(5, 5);
    EXPECT_TRUE(control->ProcessKeyDown(VK_RIGHT, 1, 0));
    EXPECT_EQ(Current(), "2,3");

    // Up and Down go to the grid unless the combobox keeps them.
    Edit(2, 2);
    EXPECT_TRUE(control->ProcessKeyDown(VK_DOWN, 1, 0));
    EXPECT_EQ(Current(), "3,2");
    // The move to 3,2 has ended the edit, so Edit has to go back to 2,2 before the kept key can be
    // tried.
    control->SetKeepArrowKeys(TRUE);
    Edit(2, 2);
    EXPECT_FALSE(control->ProcessKeyDown(VK_DOWN, 1, 0));
    EXPECT_EQ(Current(), "2,2");
}

TEST_F(ComboBoxWndTest, TypingIntoAnInactiveCellStartsTheEdit) {
    Make(kDropDownList);
    SetCell(2, 2, CGXStyle().SetChoicesList(u"Red\nGreen\nGrey\nBlue").SetValue(u"Red"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    EXPECT_TRUE(control->TextTyped(u"g", 1, 0));
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsModified());
    // Green and Grey both begin with g. Index 1 shows that the first match in list order is taken.
    EXPECT_EQ(control->GetCurSel(), 1);

    Make(kDropDown);
    SetCell(2, 2, CGXStyle().SetValue(u"Red"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_CHAR, u'x', 1);
    // The first character typed into an inactive cell replaces the old text: Red becomes x, not
    // Redx.
    EXPECT_EQ(ComboText(), CString(u"x"));
    host.Paint();
    // The focus is checked after the paint that follows the typing. It must be in the edit part, a
    // child of the combobox, for further typing to go on in the text.
    EXPECT_EQ(::GetFocus(), control->GetEditPart()->GetSafeHwnd());
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"x"));
}

TEST_F(ComboBoxWndTest, TheChoiceShownForAnIndexIsConvertedBothWays) {
    Make(kDropDownList, 1);
    control->SetDisplayChoice(TRUE);
    const CGXStyle style = CGXStyle().SetChoicesList(u"Red\nGreen\nBlue");
    CString shown;
    // 2 - 1 = 1 is Green. The 9 below gives index 8, which names no entry: the call still
    // succeeds, with an empty text.
    EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, u"2", style));
    EXPECT_EQ(shown, CString(u"Green"));
    EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, u"9", style));
    EXPECT_EQ(shown, CString());
    // The string is both input and result: it goes in as display text and comes out as the value.
    // "bl" begins Blue, index 2, and 2 + 1 gives "3".
    CString value(u"bl");
    EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, style));
    EXPECT_EQ(value, CString(u"3"));
    // CheckTypedText is given no style, unlike the two conversions, so the cell whose list it is
    // to search must be current first. "gr" begins Green, while "gx" begins no entry.
    grid.SetCurrentCell(2, 2);
    EXPECT_TRUE(control->CheckTypedText(u"gr"));
    EXPECT_FALSE(control->CheckTypedText(u"gx"));
    // Without choices no text can name one.
    SetCell(2, 2, CGXStyle().SetChoicesList(u""));
    grid.SetCurrentCell(3, 2);
    grid.SetCurrentCell(2, 2);
    EXPECT_FALSE(control->CheckTypedText(u"gr"));
    EXPECT_TRUE(control->CheckTypedText(u"")) << "an empty text is always taken";

    // Without the choice shown the number is the display text, and in text mode the text: both stay.
    control->SetDisplayChoice(FALSE);
    value = u"2";
    EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, style));
    EXPECT_EQ(value, CString(u"2"));
    control->SetIndexBase(-1);
    control->SetDisplayChoice(TRUE);
    value = u"Green";
    EXPECT_TRUE(control->DisplayTextToValue(value, 2, 2, style));
    EXPECT_EQ(value, CString(u"Green"));
    EXPECT_TRUE(control->CheckTypedText(u"anything"));
}

TEST_F(ComboBoxWndTest, ReplaceAllWritesOnlyWhenItFindsAndKeepsALongResultWhole) {
    Make(kDropDown);
    SetCell(3, 3, CGXStyle().SetValue(u"aXbXc"));
    CGXFindReplaceInfo info;
    info.m_strFind = u"q";
    info.m_strReplace = u"r";
    // Called after both strings are set, and again for the second search, so that the search works
    // with the text now in m_strFind.
    info.PrepareSearchText();
    EXPECT_FALSE(control->ReplaceAll(info, 3, 3));
    EXPECT_EQ(Value(3, 3), CString(u"aXbXc"));

    // The small x finds both capital X's, so the search ignores case here.
    info.m_strFind = u"x";
    info.m_strReplace = CString(u'y', 700);
    info.PrepareSearchText();
    EXPECT_TRUE(control->ReplaceAll(info, 3, 3));
    const CString stored = Value(3, 3);
    // Taking the two X's from the five characters leaves 3, and two replacements of 700 bring the
    // length to 1403. The two checks below show that both ends survived as well.
    EXPECT_EQ(stored.GetLength(), 3 + 2 * 700);
    EXPECT_EQ(stored.Left(2), CString(u"ay"));
    EXPECT_EQ(stored.Right(2), CString(u"yc"));
}

TEST_F(ComboBoxWndTest, AReplacementKeepsTheTextAfterTheSelectionWhereverItStarts) {
    Make(kDropDown);
    SetCell(2, 2, CGXStyle().SetValue(u"Green"));
    Edit(2, 2);
    // An empty selection at the start makes the replacement a plain insertion in front of the
    // text.
    control->SetEditSel(0, 0);
    control->ReplaceSelection(u"x");
    EXPECT_EQ(ComboText(), CString(u"xGreen"));
    // Positions 1 to 3 of xGreen hold "Gr". With YZ in their place, x and een are left on either
    // side: xYZeen.
    control->SetEditSel(1, 3);
    control->ReplaceSelection(u"YZ");
    EXPECT_EQ(ComboText(), CString(u"xYZeen"));
    EXPECT_TRUE(control->IsModified());
}

TEST_F(ComboBoxWndTest, AClickOnTheButtonOpensADropDownListWhenItGetsTheFocus) {
    Make(kDropDownList);
    grid.SetCurrentCell(2, 2);
    host.Paint();
    control->ChildClicked(control->GetButton());
    EXPECT_TRUE(control->IsActive());
    // The click only notes that the list is wanted. The paint that follows brings the window and
    // its focus, and then the list opens and the note is cleared.
    EXPECT_TRUE(control->IsDropPending());
    host.Paint();
    EXPECT_TRUE(control->GetDroppedState());
    EXPECT_FALSE(control->IsDropPending());

    // Enter closes the open list and the cell goes on being edited.
    EXPECT_TRUE(control->ProcessKeyDown(VK_RETURN, 1, 0));
    EXPECT_FALSE(control->GetDroppedState());
    EXPECT_TRUE(control->IsActive());
}

// A click on the arrow of a drop-down list's current cell opens the list, once, however the drop is made.
TEST_F(ComboBoxWndTest, AClickOnTheArrowOfTheCurrentCellOpensADropDownList) {
    Make(kDropDownList);
    for (const BOOL posted : {TRUE, FALSE}) {
        // This setting chooses how the list is opened: TRUE by a click posted to the window, FALSE
        // as the window gets the focus. Both ways must end in the same state.
        GridLibraryState::Instance().isWindows4OrLater = posted;
        // Leaving the cell and coming back gives the second pass an inactive cell to click on,
        // like the first.
        grid.SetCurrentCell(3, 3);
        grid.SetCurrentCell(2, 2);
        host.Paint();
        CRect arrow;
        // The button gets its place when the cell is drawn, so its rectangle is read after the
        // paint.
        control->GetButton()->GetRect(arrow);
        ASSERT_FALSE(arrow.IsRectEmpty());
        const LPARAM at = MAKELPARAM(arrow.CenterPoint().x, arrow.CenterPoint().y);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        grid.SendMessage(WM_LBUTTONUP, 0, at);
        host.Paint();
        MSG msg{};
        // Handling a message can post further ones. The limit of 100 keeps the loop from running
        // on if they do not stop.
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::DispatchMessageW(&msg); // the posted click, the focus and the paints that follow
        }
        EXPECT_TRUE(control->IsActive()) << (posted ? "posted click" : "drop on focus");
        // A second click would close the list again, so finding it open also tells that the drop
        // was not made twice.
        EXPECT_TRUE(control->GetDroppedState()) << (posted ? "posted click" : "drop on focus");
        control->ShowDropDown(FALSE);
    }
}

// The keys that open a combobox open an edited drop-down list too, typed into its own window.
TEST_F(ComboBoxWndTest, AltDownAndF4OpenTheListOfAnEditedDropDownList) {
    Make(kDropDownList);
    for (const bool alt : {true, false}) {
        Edit(2, 2);
        // Injected keys go to the window with the focus, so the combobox itself must have it
        // before the first key.
        control->SetFocus();
        ASSERT_EQ(::GetFocus(), control->GetSafeHwnd());
        if (alt) {
            // Alt is pressed before Down and released after it, so that Down arrives as a key with
            // Alt held.
            DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
        }
        DisplayInjectKey(alt ? VK_DOWN : VK_F4, 0, TRUE, FALSE);
        DisplayInjectKey(alt ? VK_DOWN : VK_F4, 0, FALSE, FALSE);
        if (alt) {
            DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
        }
        MSG msg{};
        // Injected keys wait in the queue like real input. The list cannot open before this loop
        // has dispatched them.
        for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        EXPECT_TRUE(control->GetDroppedState()) << (alt ? "Alt+Down" : "F4");
        control->ShowDropDown(FALSE);
    }
}

TEST_F(ComboBoxWndTest, AltDownOpensTheListAndHomeOrEndStartTheEditAtTheTextsEnds) {
    Make(kDropDown);
    SetCell(2, 2, CGXStyle().SetValue(u"Blue"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    {
        // A sent message does not change the keyboard's state, so Alt is held for as long as this
        // block lasts and let go before the checks.
        HeldKeys alt({VK_MENU});
        ::SendMessageW(grid.GetSafeHwnd(), WM_SYSKEYDOWN, VK_DOWN, 1);
    }
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->GetDroppedState());
    control->ShowDropDown(FALSE);

    // Leaving the cell ends the edit that Alt+Down began. End must meet an inactive cell to show
    // that it starts one.
    grid.SetCurrentCell(3, 3);
    SetCell(2, 2, CGXStyle().SetValue(u"Blue"));
    grid.SetCurrentCell(2, 2);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_END, 1);
    EXPECT_TRUE(control->IsActive());
    // The low word is the start of the selection, and 4 is the length of Blue: the caret stands
    // after the last letter.
    EXPECT_EQ(LOWORD(control->GetEditSel()), 4);
}

TEST_F(ComboBoxWndTest, AReadOnlyCellPutsItsChoiceBack) {
    Make(kDropDownList);
    SetCell(2, 2, CGXStyle().SetValue(u"Red").SetReadOnly(TRUE));
    Edit(2, 2);
    ::SendMessageW(control->GetSafeHwnd(), CB_SHOWDROPDOWN, TRUE, 0);
    // SetCurSel changes the selection without notifying the parent, so the CBN_SELCHANGE of a real
    // choice is handed over below. The control answers it by going back to index 0, Red.
    control->SetCurSel(2);
    control->HandleCommand(MAKEWPARAM(kComboWndId, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
    EXPECT_EQ(control->GetCurSel(), 0);
    EXPECT_FALSE(control->IsModified());
}

// Cells not being edited show their text, the current one with the drop-down button; the edited cell's window
// paints on the cell's own colour, in the cell's font at the grid's zoom.
TEST_F(ComboBoxWndTest, TheCellsShowTheirTextAndTheEditedWindowTheCellsColourAndZoomedFont) {
    GridSysColorCache::Refresh(); // the button's arrow, as the library's start-up loads it
    Make(kDropDown);
    const COLORREF yellow = RGB(255, 255, 0);
    SetCell(2, 2,
            CGXStyle().SetValue(u"Green").SetInterior(
                CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0)));
    SetCell(3, 2, CGXStyle().SetValue(u"Blue"));
    grid.SetCurrentCell(2, 2);
    {
        // This log lives only for the grid's paint. The one further down then holds the edit
        // window's drawing alone, and the BitBlt counts do not mix.
        testsupport::DrawingLog log;
        testsupport::DrawingLog::Paint(grid.GetSafeHwnd());
        EXPECT_TRUE(log.Wrote(u"Green")) << log.Dump();
        EXPECT_TRUE(log.Wrote(u"Blue"));
        EXPECT_EQ(log.Count("BitBlt"), 1) << "the current cell's button only";
    }
    Edit(2, 2);
    ASSERT_TRUE(control->IsWindowVisible());
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(control->GetSafeHwnd());
    const auto drawn = log.OnWindow(control->GetSafeHwnd());
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const GdiRecord& r) {
        // The record's fifth argument is compared with the cell's colour, and the size is checked
        // first so that the index is within range.
        return r.op == "FillRect" && r.args.size() == 5 && r.args[4] == static_cast<long long>(yellow);
    })) << log.Dump();
    EXPECT_EQ(log.Count("BitBlt"), 0) << "the window has its own button";
    LOGFONTW normal{};
    // Copied out before the zoom changes, since the control's font is set anew for the next edit.
    control->GetFont()->GetLogFont(&normal);

    grid.SetZoom(200);
    Edit(3, 2);
    LOGFONTW zoomed{};
    control->GetFont()->GetLogFont(&zoomed);
    // Twice the zoom gives twice the height, with one unit left for rounding: 13 may become 25, 26
    // or 27.
    EXPECT_NEAR(zoomed.lfHeight, 2 * normal.lfHeight, 1);
}

} // namespace
} // namespace gridtest
