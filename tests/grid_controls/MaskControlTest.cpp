// The masked edit cell on the engine's test grid: typing into the mask and what the cell stores, the keys
// that move between and delete input positions, insert and overwrite, pasting text and copied values, a
// cell without a mask, and how values and display texts convert.
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXRichEditCtrl.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

constexpr WORD kMaskId = 52535;
// Display positions count from 0, and the caret numbers in the tests use them: '(' is 0, the first
// digits are 1 to 3, ") " is 4 and 5, the next digits are 6 to 8, '-' is 9 and the last digits are
// 10 to 13. Position 14 is the end of the text.
constexpr const char16_t* kPhone = u"(###) ###-####";

// Drives the control mostly through window messages, so that a test covers the route from key to
// mask to stored value. An edit reaches the grid's value only when it is committed, which is why
// most tests move the current cell before they check Value.
class MaskControlTest : public CellControlFixture<CGXMaskControl> {
protected:
    void SetUp() override {
        Init(new CGXMaskControl(&grid, kMaskId), kMaskId);
        CGXStyle phone;
        phone.SetUserAttribute(CGXMaskControl::kMaskAttribute, kPhone);
        // The mask covers rows 1 to 5 of columns 1 to 3, so a test can leave one cell for a
        // neighbour with the same mask. Tests that need another mask or prompt set it on a single
        // cell.
        grid.SetStyleRange(CGXRange(1, 1, 5, 3), &phone);
    }

    HWND Window() { return control->GetSafeHwnd(); }
    CString Shown() { return WindowText(*control); }
    // SendMessage returns only after the window has handled the character, so the effect can be
    // checked on the next line. No key-down message goes with it.
    void Char(HWND to, WCHAR c) { ::SendMessageW(to, WM_CHAR, c, 1); }
    void Type(const char16_t* text) {
        for (const char16_t* p = text; *p; ++p) {
            Char(Window(), *p);
        }
    }
    void Key(UINT key) { ::SendMessageW(Window(), WM_KEYDOWN, key, 1); }
    // Makes the cell current and types into it: the first character on the grid, the rest in the window.
    void TypeInto(ROWCOL row, ROWCOL col, const char16_t* text) {
        // The text must hold at least one character, because the first one is sent by itself and
        // Type starts behind it. That first one goes to the grid since it is what starts the edit;
        // the rest must go to the cell's own window.
        grid.SetCurrentCell(row, col);
        host.Paint();
        Char(grid.GetSafeHwnd(), text[0]);
        host.Paint();
        Type(text + 1);
    }
    // Makes the cell current and starts editing it with Home (the caret on the first input position).
    void Edit(ROWCOL row, ROWCOL col) {
        grid.SetCurrentCell(row, col);
        host.Paint();
        grid.SendMessage(WM_KEYDOWN, VK_HOME, 1);
        host.Paint();
    }
    void Caret(int position) { control->SetSelPositions(position, position); }
    // Gives -1 while a range is selected, so a check for a position also proves that nothing is
    // selected.
    int CaretAt() {
        int start = 0;
        int end = 0;
        control->GetSelPositions(start, end);
        return start == end ? start : -1;
    }
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    }
};

TEST_F(MaskControlTest, TypedDigitsFillTheMaskAndTheCellStoresThemAlone) {
    TypeInto(2, 2, u"5551234567");
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(Shown(), CString(u"(555) 123-4567"));
    EXPECT_EQ(::GetFocus(), Window());
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"5551234567"));

    TypeInto(2, 3, u"555");
    EXPECT_EQ(Shown(), CString(u"(555) ___-____"));
    // The third digit lands on position 3, and the caret then steps over ") " to the next input
    // position, 6.
    EXPECT_EQ(CaretAt(), 6);
    Key(VK_RETURN);
    // The seven unfilled positions leave neither prompts nor trailing blanks in the stored value.
    EXPECT_EQ(Value(2, 3), CString(u"555"));

    // Characters the position does not take are ignored; one past the last input position beeps.
    TypeInto(4, 1, u"1a2");
    EXPECT_EQ(Shown(), CString(u"(12_) ___-____"));
    // The end of the text lies behind the last input position, 13, so there is no place left for
    // the digit although the mask is mostly empty.
    Caret(14);
    Type(u"9");
    EXPECT_EQ(Shown(), CString(u"(12_) ___-____"));
    // DEL typed on the grid is no input, though an '&' position would take it.
    CGXStyle any;
    any.SetUserAttribute(CGXMaskControl::kMaskAttribute, u"&&&");
    SetCell(5, 1, any);
    grid.SetCurrentCell(5, 1);
    host.Paint();
    Char(grid.GetSafeHwnd(), 127);
    EXPECT_FALSE(control->IsActive());
    grid.SetCurrentCell(5, 2);
    EXPECT_EQ(Value(5, 1), CString());
}

TEST_F(MaskControlTest, AnInactiveCellShowsItsValueInTheMaskAndNothingWithoutOne) {
    SetCell(3, 3, CGXStyle().SetValue(u"5551234"));
    CString shown;
    // With nullptr for the value the text comes from the style: the digits of 5551234 go to
    // positions 1 to 3, 6 to 8 and 10, and prompts fill 11 to 13.
    EXPECT_TRUE(control->ValueToDisplayText(shown, 3, 3, nullptr, grid.LookupStyleRowCol(3, 3)));
    EXPECT_EQ(shown, CString(u"(555) 123-4___"));
    EXPECT_TRUE(control->ValueToDisplayText(shown, 3, 2, nullptr, grid.LookupStyleRowCol(3, 2)));
    EXPECT_TRUE(shown.IsEmpty());
    // Drawing has to agree with the conversion above. An empty phone mask would show runs of three
    // prompts, so no drawing record may contain one.
    const auto records = Record(3, 2, grid.CalcCellRect(3, 2));
    EXPECT_FALSE(std::any_of(records.begin(), records.end(),
                             [](const std::string& r) { return r.find("___") != std::string::npos; }));
    control->SetEmptyShowsMask(TRUE);
    EXPECT_TRUE(control->ValueToDisplayText(shown, 3, 2, nullptr, grid.LookupStyleRowCol(3, 2)));
    EXPECT_EQ(shown, CString(u"(___) ___-____"));

    // A cell's own prompt; one of two characters is refused for the default, not the last cell's prompt.
    CGXStyle starred;
    starred.SetUserAttribute(CGXMaskControl::kMaskAttribute, kPhone);
    starred.SetUserAttribute(CGXMaskControl::kPromptAttribute, u"*");
    // The value passed in goes before the stored one: the cell still holds 5551234, yet only 555
    // is shown.
    EXPECT_TRUE(control->ValueToDisplayText(shown, 3, 3, u"555", starred));
    EXPECT_EQ(shown, CString(u"(555) ***-****"));
    starred.SetUserAttribute(CGXMaskControl::kPromptAttribute, u"**");
    EXPECT_TRUE(control->ValueToDisplayText(shown, 3, 3, u"555", starred));
    EXPECT_EQ(shown, CString(u"(555) ___-____"));
}

TEST_F(MaskControlTest, ArrowsAndHomeEndStepOverLiteralsAndLeaveTheTextToTheGrid) {
    SetCell(2, 2, CGXStyle().SetValue(u"12345"));
    Edit(2, 2);
    EXPECT_EQ(CaretAt(), 1) << "Home: the first input position";
    Key(VK_LEFT);
    EXPECT_EQ(CaretAt(), 1) << "behind the leading literal the caret stays";
    EXPECT_EQ(Current(), "2,2");
    Caret(3);
    Key(VK_RIGHT);
    EXPECT_EQ(CaretAt(), 6);
    Key(VK_LEFT);
    EXPECT_EQ(CaretAt(), 3);
    Key(VK_END);
    // The five digits occupy 1 to 3, 6 and 7, so the end of the typed text is 8.
    EXPECT_EQ(CaretAt(), 8) << "just after the typed text";
    // Position 0 is reached only by setting the caret, since Left stops at 1. From here the
    // control has nowhere to go and passes the key on.
    Caret(0);
    Key(VK_LEFT);
    EXPECT_EQ(Current(), "2,1") << "at the start the key goes to the grid";
}

TEST_F(MaskControlTest, BackspaceAndDeleteShiftTheRestAcrossTheLiterals) {
    SetCell(2, 2, CGXStyle().SetValue(u"1234567"));
    Edit(2, 2);
    ASSERT_EQ(Shown(), CString(u"(123) 456-7___"));
    Key(VK_BACK);
    EXPECT_EQ(Shown(), CString(u"(123) 456-7___")) << "at the first input position: nothing";
    // Deleting the literals ") " alone would pull "4567" forward over the unselected "4".
    control->SetSelPositions(4, 6);
    Key(VK_BACK);
    EXPECT_EQ(Shown(), CString(u"(123) 456-7___")) << "a selection of literals alone holds nothing";
    // The input position before 6 is 3, so the '3' goes and "4567" moves forward one place each,
    // the '4' crossing the literals from 6 to 3.
    Caret(6);
    Key(VK_BACK);
    EXPECT_EQ(Shown(), CString(u"(124) 567-____"));
    EXPECT_EQ(CaretAt(), 3);
    Caret(0);
    Key(VK_DELETE);
    EXPECT_EQ(Shown(), CString(u"(245) 67_-____")) << "before the leading literal: the first character";
    EXPECT_EQ(CaretAt(), 0);
    // The range 2 to 7 covers the digits at 2, 3 and 6, which are 4, 5 and 6 of "24567"; the 2 and
    // the 7 remain.
    control->SetSelPositions(2, 7);
    Key(VK_DELETE);
    EXPECT_EQ(Shown(), CString(u"(27_) ___-____")) << "a selection across the literals";
    control->SetSelPositions(4, 6);
    Key(VK_BACK);
    EXPECT_EQ(Shown(), CString(u"(27_) ___-____")) << "a selection of literals alone holds nothing";
    Caret(1);
    Key(VK_DELETE);
    EXPECT_EQ(Shown(), CString(u"(7__) ___-____")) << "on an input position: the character there alone";
    EXPECT_EQ(CaretAt(), 1);
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"7"));
}

TEST_F(MaskControlTest, EditingKeysChangeNothingInAReadOnlyCell) {
    SetCell(2, 2, CGXStyle().SetValue(u"1234").SetReadOnly(TRUE));
    Edit(2, 2);
    ASSERT_EQ(Shown(), CString(u"(123) 4__-____"));
    // Here each key would have an effect in a writable cell: a digit stands on either side of the
    // caret, and the mask has free positions for the 9.
    Caret(3);
    Key(VK_BACK);
    Key(VK_DELETE);
    Type(u"9");
    EXPECT_EQ(Shown(), CString(u"(123) 4__-____"));
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"1234"));
}

TEST_F(MaskControlTest, InsertModeShiftsUntilTheMaskIsFullAndOverwriteReplaces) {
    SetCell(2, 2, CGXStyle().SetValue(u"5551234567"));
    Edit(2, 2);
    Caret(2);
    Type(u"9");
    EXPECT_EQ(Shown(), CString(u"(555) 123-4567")) << "a full mask takes no insertion";
    EXPECT_TRUE(control->IsInsertMode());
    Key(VK_INSERT);
    EXPECT_FALSE(control->IsInsertMode());
    Type(u"9");
    EXPECT_EQ(Shown(), CString(u"(595) 123-4567"));
    EXPECT_EQ(CaretAt(), 3);
    // The first 8 replaces the digit at 3, the caret steps to 6, and the second 8 replaces the 1
    // there.
    Type(u"88");
    EXPECT_EQ(Shown(), CString(u"(598) 823-4567")) << "over the literals";
    Key(VK_INSERT);
    // Back in insert mode, the selected 598 is removed, "8234567" moves up, and the 7 goes in
    // before it.
    control->SetSelPositions(1, 4);
    Type(u"7");
    EXPECT_EQ(Shown(), CString(u"(782) 345-67__")) << "the selection goes, then the insertion";
    Key(VK_INSERT);
    // The selection holds 345. The 1 replaces the 3, the 4 and 5 are taken out, and 67 moves up
    // behind it.
    control->SetSelPositions(6, 9);
    Type(u"1");
    EXPECT_EQ(Shown(), CString(u"(782) 167-____")) << "overwriting a selection takes the rest of it out";
    control->SetSelPositions(4, 6);
    Type(u"9");
    EXPECT_EQ(Shown(), CString(u"(782) 167-____")) << "a selection of literals alone takes nothing";
}

TEST_F(MaskControlTest, PastedTextGoesIntoTheInputPositionsOrNotAtAll) {
    Edit(2, 2);
    PutClipboardText(u"555123");
    EXPECT_TRUE(control->CanPaste());
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(Shown(), CString(u"(555) 123-____"));
    // Pasting leaves the caret directly behind the last character, here on the '-'. Typing would
    // have moved it on to the next input position.
    EXPECT_EQ(CaretAt(), 9);

    Edit(2, 3);
    PutClipboardText(u"(555) 123");
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(Shown(), CString(u"(___) ___-____")) << "the '(' does not fit the first input position";

    // A display text with its literals fits where it starts on one.
    Caret(0);
    control->SetSelPositions(0, 14);
    PutClipboardText(u"x");
    {
        HeldKeys ctrl({VK_CONTROL});
        // 22 is the control character that Ctrl+V produces. The block ends the life of the held
        // key, so Ctrl is down for this message alone.
        Char(Window(), 22);
    }
    EXPECT_EQ(Shown(), CString(u"(___) ___-____")) << "a letter fits no digit";
    Caret(0);
    PutClipboardText(u"42");
    {
        HeldKeys ctrl({VK_CONTROL});
        Char(Window(), 22);
    }
    EXPECT_EQ(Shown(), CString(u"(42_) ___-____")) << "Ctrl+V pastes from the first input position";
    grid.SetCurrentCell(3, 3);
    EXPECT_EQ(Value(2, 2), CString(u"555123"));
    EXPECT_EQ(Value(2, 3), CString(u"42"));
}

TEST_F(MaskControlTest, ACopiedValueGoesOnTheClipboardBesideTheTextAndPastesAsAValue) {
    SetCell(2, 2, CGXStyle().SetValue(u"5551234567"));
    Edit(2, 2);
    control->SetSelPositions(0, 14);
    {
        HeldKeys ctrl({VK_CONTROL});
        Char(Window(), 3);
    }
    // One copy fills two formats: the bare value for other mask cells, and the display text with
    // its literals for everything else.
    EXPECT_EQ(ClipboardText(CGXMaskControl::MaskDataClipboardFormat()), CString(u"5551234567"));
    EXPECT_EQ(ClipboardText(), CString(u"(555) 123-4567"));

    Edit(3, 3);
    // Home left the caret on position 1, where the plain text would fail on its '('. A full result
    // therefore shows that Paste took the value format first.
    EXPECT_TRUE(control->Paste());
    EXPECT_EQ(Shown(), CString(u"(555) 123-4567"));
    grid.SetCurrentCell(4, 3);
    EXPECT_EQ(Value(3, 3), CString(u"5551234567"));
}

TEST_F(MaskControlTest, WithoutAMaskTheCellTakesAnyTextUpToItsMaximumLength) {
    CGXStyle plain;
    plain.SetUserAttribute(CGXMaskControl::kMaskAttribute, u"").SetMaxLength(5);
    SetCell(4, 2, plain);
    TypeInto(4, 2, u"a-b c");
    EXPECT_EQ(Shown(), CString(u"a-b c"));
    Type(u"!");
    EXPECT_EQ(Shown(), CString(u"a-b c")) << "the sixth character";
    // Five of five characters are in use, so one has to go before the next is accepted.
    Key(VK_BACK);
    Type(u"?");
    EXPECT_EQ(Shown(), CString(u"a-b ?"));
    grid.SetCurrentCell(5, 2);
    EXPECT_EQ(Value(4, 2), CString(u"a-b ?"));
}

TEST_F(MaskControlTest, DisplayTextsConvertToValuesWithOrWithoutTheirLiterals) {
    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    struct Case {
        const char16_t* text;
        const char16_t* value;
    };
    const Case cases[] = {
        {u"(555) 123-4567", u"5551234567"},
        {u"5551234567", u"5551234567"},
        {u"(555) 1", u"5551"},
        {u"55", u"55"},
    };
    for (const Case& c : cases) {
        // The conversion works in place: the string goes in as display text and comes out as the
        // value.
        CString text(c.text);
        EXPECT_TRUE(control->DisplayTextToValue(text, 2, 2, style)) << Utf16ToUtf8(std::u16string(c.text));
        EXPECT_EQ(text, CString(c.value));
    }
    // Stored through the grid as a user would type it into an inactive cell.
    EXPECT_TRUE(control->StoreDisplayText(2, 2, u"(555) 987-6543", 1));
    EXPECT_EQ(Value(2, 2), CString(u"5559876543"));
}

TEST_F(MaskControlTest, FindSearchesTheDisplayTextAndReplaceAllStoresTheValue) {
    SetCell(3, 2, CGXStyle().SetValue(u"5551235555"));
    CGXFindReplaceInfo info;
    info.m_strFind = u") 1";
    info.PrepareSearchText();
    // The stored value is digits only, so this hit, at positions 4 to 6, exists only in "(555)
    // 123-5555".
    EXPECT_TRUE(control->FindText(info, 3, 2, TRUE, FALSE)) << "the literals are found too";
    info.m_strFind = u"777";
    info.PrepareSearchText();
    EXPECT_FALSE(control->FindText(info, 3, 2, TRUE, FALSE));
    EXPECT_FALSE(control->ReplaceAll(info, 3, 2));

    // From the last hit back, each as a typed replacement of the hit: the rest moves up.
    info.m_strFind = u"555";
    info.m_strReplace = u"9";
    info.PrepareSearchText();
    // The hits are at 1 to 3 and 10 to 12; the final 5 belongs to neither. Replacing the later one
    // gives "(555) 123-95__", and then the earlier one gives "(912) 395-____". Going backwards
    // keeps the position of the earlier hit right while the text behind it moves.
    EXPECT_TRUE(control->ReplaceAll(info, 3, 2));
    EXPECT_EQ(Value(3, 2), CString(u"912395"));
}

TEST_F(MaskControlTest, APromptAndTheDeleteKeyOnTheGridClearTheCell) {
    CGXStyle starred;
    starred.SetUserAttribute(CGXMaskControl::kMaskAttribute, u"##:##")
        .SetUserAttribute(CGXMaskControl::kPromptAttribute, u"*")
        .SetValue(u"1234");
    SetCell(3, 1, starred);
    grid.SetCurrentCell(3, 1);
    host.Paint();
    EXPECT_EQ(Shown(), CString(u"12:34"));
    // The key message starts the edit and empties the mask, unlike the character 127 in the first
    // test, which starts nothing.
    grid.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(Shown(), CString(u"**:**"));
    grid.SetCurrentCell(4, 1);
    EXPECT_EQ(Value(3, 1), CString(u""));
}

// An engine that holds its content valid only once every input position is filled: a language a derived
// engine may speak, where each typed character fits but the whole does not yet.
class CompleteMaskData : public CGXMaskData {
    // The control is given only the runtime class and creates its engines from it, so the class
    // needs this macro, its IMPLEMENT_DYNCREATE partner and a default constructor.
    DECLARE_DYNCREATE(CompleteMaskData)

public:
    BOOL IsDataValid() override {
        CString value;
        // Trimming must be off: 555 then comes back with seven blanks for the open positions.
        // Trimmed, it would hold no blank and pass as complete.
        GetData(value, 0, -1, FALSE);
        return CGXMaskData::IsDataValid() && value.Find(u' ') < 0;
    }
};

IMPLEMENT_DYNCREATE(CompleteMaskData, CGXMaskData)

TEST_F(MaskControlTest, ContentTheEngineHoldsInvalidIsNotStoredAndKeepsTheCellCurrent) {
    // The engines are exchanged before any typing, so the whole edit runs under the stricter
    // check.
    control->CreateMaskEngines(RUNTIME_CLASS(CompleteMaskData));
    TypeInto(2, 2, u"555");
    EXPECT_FALSE(control->ValidateValue());
    grid.SetCurrentCell(3, 2);
    EXPECT_TRUE(grid.IsCurrentCell(2, 2)) << "the move is refused";
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(Value(2, 2), CString());

    // The refused move left the edit open with its content and caret, so these digits continue
    // behind the 555 and complete the number.
    Type(u"1234567");
    EXPECT_TRUE(control->ValidateValue());
    grid.SetCurrentCell(3, 2);
    EXPECT_TRUE(grid.IsCurrentCell(3, 2));
    EXPECT_EQ(Value(2, 2), CString(u"5551234567"));
}

// The cells' clipboard formats have their numbers from the start, before any cell copies: a format named
// in a test now comes after them.
TEST(GridClipboardFormats, AreRegisteredAtProgramStart) {
    // The check relies on numbers being handed out in rising order and on a name nobody else
    // registers, since registering a known name returns its existing number.
    const UINT later = ::RegisterClipboardFormatW(u"Doliva test format named late");
    // The formats are asked for only after the late one. If they were registered on first use,
    // their numbers would come out higher and the comparison would fail.
    EXPECT_LT(CGXMaskControl::MaskDataClipboardFormat(), later);
    EXPECT_LT(CGXRichEditCtrl::RtfClipboardFormat(), later);
}

} // namespace
} // namespace gridtest
