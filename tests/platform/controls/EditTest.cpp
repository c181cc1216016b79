/*
 * Checks the edit control from outside, through window messages, injected input, recorded
 * notifications and pixels. A test makes an edit with Single or Multi, drives it, and compares its
 * text, selection, scroll state or notification codes with fixed expectations. Single-line edits
 * get id 5 by default and multi-line ones id 6, which is how the tests tell their notes apart.
 * Keyboard tests call SetFocus first, because injected keys go to the focused window. Many
 * expected numbers are character offsets, in which a line break counts as two.
 */
#include "ControlsTestSupport.h"

#include "platform/clipboard/Clipboard.h"

namespace controlstest {
namespace {

class EditTest : public ControlsTest {
protected:
    HWND Single(DWORD style = ES_AUTOHSCROLL, LPCWSTR text = u"", int id = 5) {
        return Make(u"Edit", text, style | WS_BORDER, {10, 10, 210, 34}, id);
    }
    HWND Multi(DWORD style = 0, LPCWSTR text = u"", RECT rect = {10, 10, 250, 110}) {
        return Make(u"Edit", text, style | ES_MULTILINE | WS_BORDER, rect, 6);
    }
    // Asks through the pointers rather than the return value, which packs both ends into 16 bits
    // each and could not hold larger offsets.
    static std::pair<int, int> Sel(HWND edit) {
        DWORD from = 0;
        DWORD to = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        return {static_cast<int>(from), static_cast<int>(to)};
    }
    // Copies the text out before the memory is unlocked and the clipboard closed, since the handle
    // belongs to the clipboard. A clipboard that can't be opened or holds no Unicode text gives an
    // empty string.
    static std::u16string Clipboard() {
        std::u16string text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<const char16_t*>(GlobalLock(mem));
                GlobalUnlock(mem);
            }
            CloseClipboard();
        }
        return text;
    }
};

TEST_F(EditTest, TypingNotifiesUpdateThenChange) {
    HWND edit = Single();
    SetFocus(edit);
    EXPECT_EQ(Codes(5), std::vector<UINT>{EN_SETFOCUS});
    ClearNotes();
    Type(u"ab");
    EXPECT_EQ(Text(edit), u"ab");
    // One pair for each character: two typed characters make four codes, not one pair for the
    // whole run.
    EXPECT_EQ(Codes(5), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
    ClearNotes();
    SetFocus(parent);
    EXPECT_EQ(Codes(5), std::vector<UINT>{EN_KILLFOCUS});
}

TEST_F(EditTest, SetTextNotifiesOnlyForSingleLine) {
    HWND single = Single();
    HWND multi = Multi();
    SetWindowTextW(single, u"x");
    SetWindowTextW(multi, u"y");
    EXPECT_EQ(Codes(5), (std::vector<UINT>{EN_UPDATE, EN_CHANGE}));
    EXPECT_TRUE(Codes(6).empty());
    // Text set by the program counts as a fresh start, so it leaves neither the modified flag nor
    // anything to undo, even though it did notify.
    EXPECT_FALSE(SendMessageW(single, EM_GETMODIFY, 0, 0));
    EXPECT_FALSE(SendMessageW(single, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, LimitTextLimitsTypingButNotSetText) {
    HWND edit = Single();
    SendMessageW(edit, EM_LIMITTEXT, 3, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
    SetFocus(edit);
    ClearNotes();
    Type(u"abcde");
    EXPECT_EQ(Text(edit), u"abc");
    auto codes = Codes(5);
    // Three of the five characters fit; d and e are refused one by one, and each refusal notifies.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), 2);
    SetWindowTextW(edit, u"longer than three");
    EXPECT_EQ(Text(edit), u"longer than three");
    // A limit of zero means the default limit, not that nothing may be typed.
    SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    EXPECT_GT(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 30000);
}

TEST_F(EditTest, ReplaceSelUndoFollowsTheCanUndoFlag) {
    HWND edit = Single(ES_AUTOHSCROLL, u"hello world");
    // Replaces characters 0 to 5, "hello", with seven characters, so the caret ends up at 7 with
    // nothing selected.
    SendMessageW(edit, EM_SETSEL, 0, 5);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"goodbye"));
    EXPECT_EQ(Text(edit), u"goodbye world");
    EXPECT_EQ(Sel(edit), std::make_pair(7, 7));
    EXPECT_TRUE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_TRUE(SendMessageW(edit, EM_UNDO, 0, 0));
    EXPECT_EQ(Text(edit), u"hello world");
    SendMessageW(edit, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(edit), u"goodbye world") << "undoing the undo redoes";

    // The caret is back at 7 after the redo, so the mark lands right after "goodbye". Passing
    // FALSE makes the change impossible to undo and also drops the earlier undo step, so EM_UNDO
    // has nothing left to do.
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"!"));
    EXPECT_EQ(Text(edit), u"goodbye! world");
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
    EXPECT_FALSE(SendMessageW(edit, EM_UNDO, 0, 0));

    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"?"));
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    EXPECT_FALSE(SendMessageW(edit, EM_CANUNDO, 0, 0));
}

TEST_F(EditTest, TypedRunUndoesAsOneStep) {
    HWND edit = Single(ES_AUTOHSCROLL, u"x");
    SetFocus(edit);
    // Puts the caret behind the "x", so that the typed run follows text that was there before and
    // the undo must stop at it.
    SendMessageW(edit, EM_SETSEL, 1, 1);
    Type(u"abc");
    EXPECT_EQ(Text(edit), u"xabc");
    Press('Z', {VK_CONTROL});
    EXPECT_EQ(Text(edit), u"x");
}

TEST_F(EditTest, SelectionMessagesAndKeys) {
    HWND edit = Single(ES_AUTOHSCROLL, u"one two three");
    // The ends come back in ascending order even when given backwards. In this text "two" begins
    // at 4, "three" at 8, and the end is 13.
    SendMessageW(edit, EM_SETSEL, 8, 4);
    EXPECT_EQ(Sel(edit), std::make_pair(4, 8));
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(4, 8));
    // An end of -1 means the end of the text, so this selects everything; a start of -1, as below,
    // removes the selection instead.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(Sel(edit), std::make_pair(0, 13));
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(Sel(edit).first, Sel(edit).second);

    SetFocus(edit);
    Press(VK_HOME);
    // Moves to the start of the next word, past the space: from 0 to 4. With Shift the same step
    // keeps 4 as the fixed end and reaches 8.
    Press(VK_RIGHT, {VK_CONTROL});
    EXPECT_EQ(Sel(edit), std::make_pair(4, 4));
    Press(VK_RIGHT, {VK_SHIFT, VK_CONTROL});
    EXPECT_EQ(Sel(edit), std::make_pair(4, 8));
    Press(VK_END, {VK_SHIFT});
    EXPECT_EQ(Sel(edit), std::make_pair(4, 13));
    Press(VK_DELETE);
    EXPECT_EQ(Text(edit), u"one ");
    // Takes the trailing space of "one ", then Delete at the start takes the "o", which leaves
    // "ne".
    Press(VK_BACK);
    Press(VK_HOME);
    Press(VK_DELETE);
    EXPECT_EQ(Text(edit), u"ne");
    Press('A', {VK_CONTROL});
    EXPECT_EQ(Sel(edit), std::make_pair(0, 2));
    // Ctrl+A must select without its control character replacing the text.
    EXPECT_EQ(Text(edit), u"ne");
}

TEST_F(EditTest, ClipboardKeysAndMessages) {
    HWND edit = Single(ES_AUTOHSCROLL, u"copy me");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 0, 4);
    Press('C', {VK_CONTROL});
    EXPECT_EQ(Clipboard(), u"copy");
    // The selection from the copy is still there, so the cut takes "copy" again and leaves the
    // space in front of "me".
    Press('X', {VK_CONTROL});
    EXPECT_EQ(Text(edit), u" me");
    Press(VK_END);
    Press('V', {VK_CONTROL});
    EXPECT_EQ(Text(edit), u" mecopy");
    SendMessageW(edit, EM_SETSEL, 0, 1);
    SendMessageW(edit, WM_CLEAR, 0, 0);
    EXPECT_EQ(Text(edit), u"mecopy");

    // Read-only edits copy but do not change; password edits never give their text away.
    SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    EXPECT_TRUE(GetWindowLongW(edit, GWL_STYLE) & ES_READONLY);
    // Selects "me", so a cut that wrongly went through would show both in the text and on the
    // clipboard.
    SendMessageW(edit, EM_SETSEL, 0, 2);
    SendMessageW(edit, WM_CUT, 0, 0);
    Type(u"zz");
    EXPECT_EQ(Text(edit), u"mecopy");
    HWND password = Make(u"Edit", u"secret", ES_PASSWORD | ES_AUTOHSCROLL, {10, 50, 200, 70}, 8);
    EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), u'*');
    SendMessageW(password, EM_SETSEL, 0, -1);
    SendMessageW(password, WM_COPY, 0, 0);
    // Still "copy" from the earlier cut; a leak would have left "me" or "secret" here.
    EXPECT_EQ(Clipboard(), u"copy") << "neither the read-only cut nor the password copy replaced it";
}

TEST_F(EditTest, CharacterFilters) {
    HWND number = Make(u"Edit", u"", ES_NUMBER | ES_AUTOHSCROLL, {10, 10, 200, 30}, 1);
    HWND upper = Make(u"Edit", u"", ES_UPPERCASE | ES_AUTOHSCROLL, {10, 40, 200, 60}, 2);
    HWND lower = Make(u"Edit", u"", ES_LOWERCASE | ES_AUTOHSCROLL, {10, 70, 200, 90}, 3);
    SetFocus(number);
    // The letter and the minus sign are dropped one by one while the digits around them are kept,
    // so the result is "123".
    Type(u"1a2-3");
    SetFocus(upper);
    Type(u"aBc");
    SetFocus(lower);
    Type(u"aBc");
    EXPECT_EQ(Text(number), u"123");
    EXPECT_EQ(Text(upper), u"ABC");
    EXPECT_EQ(Text(lower), u"abc");
}

TEST_F(EditTest, SingleLineWithoutAutoScrollStopsAtItsWidth) {
    // Style 0 leaves out ES_AUTOHSCROLL, and the edit is only 30 pixels wide. Twenty wide letters
    // can't fit, so some are refused with EN_MAXTEXT; the exact number depends on the font and is
    // not checked.
    HWND edit = Make(u"Edit", u"", 0, {10, 10, 40, 30}, 5);
    SetFocus(edit);
    Type(u"wwwwwwwwwwwwwwwwwwww");
    int length = GetWindowTextLengthW(edit);
    EXPECT_GT(length, 0);
    EXPECT_LT(length, 20);
    auto codes = Codes(5);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), codes.end());
}

TEST_F(EditTest, MultiLineWithoutAutoVScrollKeepsToItsLines) {
    // Without ES_AUTOVSCROLL the 40-pixel height bounds the number of lines. Ten returns are
    // tried, and the ones that would go past the bottom are refused with EN_MAXTEXT.
    HWND edit = Multi(ES_AUTOHSCROLL, u"", {10, 10, 200, 50});
    SetFocus(edit);
    ClearNotes();
    for (int i = 0; i < 10; ++i) {
        Type(u"x\r");
    }
    LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_GE(lines, 1);
    EXPECT_LT(lines, 5);
    auto codes = Codes(6);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(EN_MAXTEXT)), codes.end());
    // The program's own text is not limited.
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"\r\n\r\n\r\n\r\n\r\n"));
    // Five line breaks add five lines, so the count must reach at least lines + 5.
    EXPECT_GT(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), lines + 4);
}

TEST_F(EditTest, MultiLineLineQueries) {
    HWND edit = Multi(ES_AUTOHSCROLL, u"one\r\ntwo words\r\n\r\nlast");
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 4);
    struct Line {
        int index;
        int length;
    };
    const Line lines[] = {{0, 3}, {5, 9}, {16, 0}, {18, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, i, 0), lines[i].index) << i;
        EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, lines[i].index, 0), lines[i].length) << i;
        EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, lines[i].index, 0), i) << i;
    }
    // There is no fifth line, so the index is -1. Offset 22 is the end of the text and still
    // belongs to the last line.
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 4, 0), -1);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 22, 0), 3);

    // EM_GETLINE reads the buffer's capacity from its first word, so that is set before the call.
    // The copied line gets no terminator, which is why the comparison uses the returned length of
    // 9.
    char16_t buffer[16] = {};
    *reinterpret_cast<WORD*>(buffer) = 15;
    EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 1, reinterpret_cast<LPARAM>(buffer)), 9);
    EXPECT_EQ(std::u16string(buffer, 9), u"two words");

    // -1: the caret's line, and the unselected characters of the selected lines.
    SendMessageW(edit, EM_SETSEL, 7, 19);
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 18);
    EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0), 1);
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 2 + 3);

    // Backspace at a line start removes the whole line break.
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 5, 5);
    Press(VK_BACK);
    EXPECT_EQ(Text(edit), u"onetwo words\r\n\r\nlast");
    // The caret stayed where the break was, so one return puts both of its characters back and
    // restores the original text.
    Type(u"\r");
    EXPECT_EQ(Text(edit), u"one\r\ntwo words\r\n\r\nlast");
}

TEST_F(EditTest, MultiLineWrapsWithoutHorizontalScrolling) {
    HWND edit = Multi(0, u"alpha beta gamma delta epsilon zeta eta theta", {10, 10, 90, 200});
    LRESULT lines = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(lines, 2);
    // Every wrapped line starts with a word.
    for (int i = 1; i < lines; ++i) {
        int index = static_cast<int>(SendMessageW(edit, EM_LINEINDEX, i, 0));
        char16_t buffer[64] = {};
        GetWindowTextW(edit, buffer, 64);
        // The break falls after the space, so the space stays at the end of the line above.
        EXPECT_EQ(buffer[index - 1], u' ') << i;
    }
}

TEST_F(EditTest, VerticalScrollBarScrollsByMessagesCaretAndUser) {
    std::u16string text;
    // Each line ends in a break, so 30 lines of text give 31 lines in the edit, the last one
    // empty. That is where the scroll range's maximum of 30 comes from.
    for (int i = 0; i < 30; ++i) {
        text += u"line " + std::u16string(1, static_cast<char16_t>(u'A' + i)) + u"\r\n";
    }
    HWND edit = Multi(WS_VSCROLL | ES_READONLY, text.c_str());
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    int length = GetWindowTextLengthW(edit);
    SendMessageW(edit, EM_SETSEL, length, length);
    // Setting the selection alone isn't relied on to scroll; this message brings the caret into
    // view.
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    int first = static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0));
    EXPECT_GT(first, 20);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    ASSERT_TRUE(GetScrollInfo(edit, SB_VERT, &si));
    // The bar counts in lines, so its position equals the first visible line.
    EXPECT_EQ(si.nPos, first);
    EXPECT_EQ(si.nMax, 30);

    ClearNotes();
    SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(Codes(6), std::vector<UINT>{EN_VSCROLL});
    SendMessageW(edit, EM_LINESCROLL, 0, 3);
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 3);

    // A click on the bar's lower arrow scrolls one line.
    RECT window;
    GetWindowRect(edit, &window);
    // Three pixels in from the lower right corner, in screen coordinates, is past the border and
    // on the arrow. MouseDown would not help here, as it takes client coordinates and the bar is
    // outside the client area.
    POINT arrow{window.right - 3, window.bottom - 3};
    DisplayInjectMouse(WM_MOUSEMOVE, arrow);
    DisplayInjectMouse(WM_LBUTTONDOWN, arrow);
    DisplayInjectMouse(WM_LBUTTONUP, arrow);
    Pump();
    EXPECT_EQ(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
}

// A log window appends at its end and drops its first line: the horizontal range follows the widest line
// through both (the lines measured before are not measured again, but they still count), and a new font
// measures them all anew.
TEST_F(EditTest, HorizontalRangeFollowsTheWidestLineAsALogGrowsAndShrinks) {
    HWND edit = Multi(WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL | ES_READONLY, u"");
    auto horizontalMax = [edit] {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_ALL;
        GetScrollInfo(edit, SB_HORZ, &si);
        return si.nMax;
    };
    // EM_REPLACESEL still works on a read-only edit, so the log can grow without touching its
    // style. The caret must go to the end first, or the line would replace the selection or land
    // in the middle.
    auto append = [edit](const std::u16string& line) {
        const int end = GetWindowTextLengthW(edit);
        SendMessageW(edit, EM_SETSEL, end, end);
        SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
    };
    append(u"short\r\n");
    const int narrow = horizontalMax();
    append(std::u16string(80, u'W') + u"\r\n");
    const int wide = horizontalMax();
    EXPECT_GT(wide, narrow);
    for (int i = 0; i < 20; ++i) {
        append(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u"\r\n");
    }
    // Twenty shorter lines came after the wide one, and the range still has to remember it.
    EXPECT_EQ(horizontalMax(), wide);
    // The first two lines go: the wide one with them.
    for (int i = 0; i < 2; ++i) {
        // Offset 0 is in the first line, so this is that line's length; adding 2 takes its break
        // along. The read-only style is lifted around WM_CLEAR, since a read-only edit keeps its
        // text.
        const int first = static_cast<int>(SendMessageW(edit, EM_LINELENGTH, 0, 0));
        SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
        SendMessageW(edit, EM_SETSEL, 0, first + 2);
        SendMessageW(edit, WM_CLEAR, 0, 0);
        SendMessageW(edit, EM_SETREADONLY, TRUE, 0);
    }
    EXPECT_LT(horizontalMax(), wide);
    // The same line gives the same range again, so nothing of the earlier width was lost or added
    // up.
    append(std::u16string(80, u'W') + u"\r\n");
    EXPECT_EQ(horizontalMax(), wide);
    // A larger font widens every line.
    HFONT big = CreateFontW(-30, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(big), TRUE);
    // The added line is tiny, so the larger range can only come from measuring the old lines again
    // in the new font.
    append(u"x\r\n");
    EXPECT_GT(horizontalMax(), wide);
    // The edit goes before the font, because it uses the font as long as it lives.
    DestroyWindow(edit);
    DeleteObject(big);
}

TEST_F(EditTest, DialogCodesAndColourMessages) {
    HWND single = Single();
    HWND multi = Multi(ES_WANTRETURN);
    const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    EXPECT_EQ(SendMessageW(single, WM_GETDLGCODE, 0, 0), base);
    EXPECT_EQ(SendMessageW(multi, WM_GETDLGCODE, 0, 0), base | DLGC_WANTALLKEYS);

    parentMessages.clear();
    // Make has already painted both edits, so only the single-line one is due for painting, and
    // exactly one colour message is expected.
    InvalidateRect(single, nullptr, TRUE);
    UpdateWindow(parent);
    EXPECT_EQ(parentMessages, std::vector<UINT>{WM_CTLCOLOREDIT});
    parentMessages.clear();
    SendMessageW(single, EM_SETREADONLY, TRUE, 0);
    // Nothing is invalidated here by the test: changing the read-only state has to cause the
    // repaint itself, now with the colour message of a static control.
    UpdateWindow(parent);
    EXPECT_EQ(parentMessages, std::vector<UINT>{WM_CTLCOLORSTATIC});
}

TEST_F(EditTest, MouseSelectsAndPositionsRoundTrip) {
    HWND edit = Single(ES_AUTOHSCROLL, u"abcdefgh");
    LRESULT posB = SendMessageW(edit, EM_POSFROMCHAR, 2, 0);
    LRESULT posF = SendMessageW(edit, EM_POSFROMCHAR, 6, 0);
    ASSERT_NE(posB, -1);
    // The position is the top left of the character's cell; two pixels down is clearly inside the
    // line. Pressing at character 2 and releasing at character 6 selects 2 to 6, the last one
    // excluded.
    POINT b{GET_X_LPARAM(posB), GET_Y_LPARAM(posB) + 2};
    POINT f{GET_X_LPARAM(posF), GET_Y_LPARAM(posF) + 2};
    EXPECT_EQ(LOWORD(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(b.x, b.y))), 2);
    MouseDown(edit, b);
    EXPECT_EQ(GetFocus(), edit);
    MouseUp(edit, f);
    EXPECT_EQ(Sel(edit), std::make_pair(2, 6));
    // The text has 8 characters, so 9 is beyond its end and has no position.
    EXPECT_EQ(SendMessageW(edit, EM_POSFROMCHAR, 9, 0), -1);
}

// A multi-line edit's tabs reach the next tab stop: every 32 dialog units, or where EM_SETTABSTOPS says (a
// quarter of the font's average character width each); beyond the last stop the last interval repeats.
TEST_F(EditTest, TabsReachTheTabStops) {
    HWND edit = Multi(ES_AUTOHSCROLL | ES_AUTOVSCROLL, u"\tb\tc\td\te");
    TEXTMETRICW tm{};
    HDC dc = GetDC(edit);
    // A fresh device context holds the system font, so the edit's own font must be selected before
    // its metrics are read.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)));
    GetTextMetricsW(dc, &tm);
    ReleaseDC(edit, dc);
    const int unit = tm.tmAveCharWidth;
    const int left = GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, 0, 0));
    // Distance from the first character, which removes the edit's margin. The odd indices are the
    // letters behind the tabs: 1 is "b", 3 is "c", 5 is "d" and 7 is "e".
    const auto x = [&](int index) { return GET_X_LPARAM(SendMessageW(edit, EM_POSFROMCHAR, index, 0)) - left; };
    // With an average width of 8, for example, the first stop is at 32 * 8 / 4 = 64 pixels and the
    // second at 128.
    EXPECT_EQ(x(1), 32 * unit / 4);
    EXPECT_EQ(x(3), 64 * unit / 4);

    const int stops[] = {5, 40, 85};
    ASSERT_TRUE(SendMessageW(edit, EM_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(stops)));
    EXPECT_EQ(x(1), 5 * unit / 4);
    EXPECT_EQ(x(3), 40 * unit / 4);
    EXPECT_EQ(x(5), 85 * unit / 4);
    // The fourth tab is past the last stop, so the step from 40 to 85 repeats. With an average
    // width of 8 the stops are at 80 and 170 pixels, and "e" stands at 170 + 90 = 260.
    EXPECT_EQ(x(7), 85 * unit / 4 + (85 * unit / 4 - 40 * unit / 4));
    // Clicking on a character after a tab finds it.
    const LRESULT d = SendMessageW(edit, EM_POSFROMCHAR, 5, 0);
    EXPECT_EQ(LOWORD(SendMessageW(edit, EM_CHARFROMPOS, 0, MAKELPARAM(GET_X_LPARAM(d) + 1, GET_Y_LPARAM(d) + 2))), 5);

    // A single value is an interval rather than one stop, so the second tab reaches 2 * 20 = 40
    // units.
    const int every = 20;
    ASSERT_TRUE(SendMessageW(edit, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&every)));
    EXPECT_EQ(x(3), 40 * unit / 4);
    // A single-line edit keeps its tabs as characters.
    EXPECT_FALSE(SendMessageW(Single(), EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&every)));
}

TEST_F(EditTest, CaretFollowsTheTextAndSelectionIsHighlightedWhileFocused) {
    HWND edit = Single(ES_AUTOHSCROLL, u"abcdef");
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    LRESULT pos = SendMessageW(edit, EM_POSFROMCHAR, 3, 0);
    EXPECT_EQ(caret.x, GET_X_LPARAM(pos));
    EXPECT_EQ(caret.y, GET_Y_LPARAM(pos));

    SendMessageW(edit, EM_SETSEL, 0, 6);
    UpdateWindow(parent);
    LRESULT start = SendMessageW(edit, EM_POSFROMCHAR, 0, 0);
    // One pixel in from the corner of the first cell is above the small letter, so the pixel shows
    // the background and not the glyph.
    POINT inside{GET_X_LPARAM(start) + 1, GET_Y_LPARAM(start) + 1};
    EXPECT_EQ(DisplayGetPixel(edit, inside.x, inside.y), GetSysColor(COLOR_HIGHLIGHT));
    SetFocus(parent);
    UpdateWindow(parent);
    EXPECT_EQ(DisplayGetPixel(edit, inside.x, inside.y), GetSysColor(COLOR_WINDOW)) << "hidden without focus";
}

TEST_F(EditTest, SuperclassReusesTheProcedure) {
    WNDCLASSW wc{};
    // Class names are compared without regard to case, so "EDIT" finds the class. The copied
    // structure brings the procedure and the extra bytes it needs; only the name and style are
    // changed.
    ASSERT_TRUE(GetClassInfoW(nullptr, u"EDIT", &wc));
    wc.lpszClassName = u"TestSuperEdit";
    wc.style |= CS_GLOBALCLASS;
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND edit = Make(u"TestSuperEdit", u"abc", ES_MULTILINE | ES_AUTOVSCROLL, {10, 10, 200, 100}, 3);
    SendMessageW(edit, EM_SETSEL, 3, 3);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"\r\ndef"));
    EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 2);
    // A class can't be unregistered while a window of it exists, so the edit is destroyed first.
    DestroyWindow(edit);
    UnregisterClassW(u"TestSuperEdit", nullptr);
}

} // namespace
} // namespace controlstest
