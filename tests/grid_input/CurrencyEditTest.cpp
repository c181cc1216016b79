// The currency edit window driven by its messages, without a screen: typing, the caret kept at its digit,
// deleting, the sign, undo, the clipboard, read-only, margins, the calculator's result and the context menu.
#include "grid_input/CGXBCurrencyEdit.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "platform/base/Locale.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/CMenu.h"
#include "support/CStringPrinter.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace gridinputtest {
namespace {

// The edit reports to its parent under this id, in the low word of WM_COMMAND, and Notified counts
// only messages that carry it.
constexpr UINT kCurrencyEditId = 41;

// The order of the data members matters: they are built top down, so the locale is set before the
// edit exists, and the edit is destroyed before its parent.
class CurrencyEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rectangle makes the edit 200 by 24 pixels, which the painting test relies on when it
        // expects a background of (-1,-1,201,25).
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 34), &parent, kCurrencyEditId));
        parent.SetActiveWindow();
        edit.SetFocus();
        DrainMessages();
        // Creating and focusing the edit may already have sent messages to the parent. Dropping
        // them lets each test count its notifications from zero.
        parent.received.clear();
    }
    void TearDown() override { DolivaSetUserLocale(0); }

    void Type(const std::u16string& keys) {
        for (char16_t c : keys) {
            edit.SendMessage(WM_CHAR, c, 1);
        }
    }
    // Only the key-down is sent and no WM_CHAR follows, so keys such as Backspace must take effect
    // on the key-down itself.
    void Key(UINT key) { edit.SendMessage(WM_KEYDOWN, key, 1); }
    std::u16string Text() { return edit.GetText().str(); }
    // Reads the edit's current format, changes the copy and sets it back, so settings the caller
    // does not touch survive. Changes made by earlier calls in the same test therefore add up.
    void Format(const std::function<void(CGXBCurrencyFormat&)>& change) {
        CGXBCurrencyFormat format(TRUE);
        edit.GetFormat(format);
        change(format);
        edit.SetFormat(format);
    }
    // The amount shown, the caret at a place, nothing selected.
    void Show(double value, int caret) {
        edit.SetValue(value);
        // The focus taken in SetUp leaves everything selected, and a digit typed then would
        // replace the whole amount. The selection is dropped before the caret is placed so that
        // the next key acts at the caret.
        edit.SetSel(-1, 0);
        edit.PlaceCaret(caret, FALSE);
    }
    size_t Notified(UINT code) {
        size_t count = 0;
        for (const Received& r : parent.Of(WM_COMMAND)) {
            // The high word holds the notification code and the low word the sender's id; each
            // match adds one to the count.
            count += HIWORD(r.wParam) == code && LOWORD(r.wParam) == kCurrencyEditId;
        }
        return count;
    }

    // A member initializer cannot hold an assertion, so the result is kept and checked by the
    // first typing test.
    const bool pinned = DolivaSetUserLocale(kLocaleEnglishUS);
    Recorder parent{WM_COMMAND, WM_COMMAND};
    CGXBCurrencyEdit edit;
};

// The edit's painting, one call a line: the brush and rectangle of the background, the colours and modes,
// the texts, the pen and the line.
std::vector<std::string> Painted(CWnd& window) {
    // The log must exist before the paint, since it collects what is drawn while it is alive.
    testsupport::DrawingLog drawing;
    testsupport::DrawingLog::Paint(window.GetSafeHwnd());
    std::vector<std::string> out;
    for (const GdiRecord& r : drawing.Records()) {
        // Other drawing calls are left out so that places in the list stay predictable: the
        // background takes entries 0 to 2, the last of them restoring the brush, and the text
        // colour comes at 3.
        for (const char* op : {"SelectBrush", "Rectangle", "SetTextColor", "SetBkMode", "SetBkColor", "DrawText",
                               "SelectPen", "MoveToEx", "LineTo"}) {
            if (r.op == op) {
                out.push_back(GdiFormatRecord(r));
            }
        }
    }
    return out;
}

} // namespace

// The background is a rectangle over the client area and one pixel beyond, in the format's background colour,
// else the window's, or the face while read-only; the text is transparent in the format's colour for the sign
// of the amount, else the window text colour; a selection splits the text: the part before it left-aligned,
// the part after it right-aligned, the selected part opaque in the highlight colours between them; with the
// decimal line, the separator is left out and a line drawn through its place, in the format's line colour,
// in the shadow colour while read-only.
TEST_F(CurrencyEditTest, ThePaintShowsTheAmountInItsColoursWithTheSelectionAndTheDecimalLine) {
    // The log writes colours as decimal COLORREF values, so the system colours are turned into the
    // same form.
    const auto colour = [](int index) { return std::to_string(::GetSysColor(index)); };
    edit.SetValue(7);
    edit.SetSel(-1, 0);
    std::vector<std::string> painted = Painted(edit);
    ASSERT_GE(painted.size(), 4u);
    EXPECT_EQ(painted[0], "SelectBrush(0," + colour(COLOR_WINDOW) + ",0)");
    EXPECT_EQ(painted[1], "Rectangle(-1,-1,201,25)");
    EXPECT_EQ(painted[3], "SetTextColor(" + colour(COLOR_WINDOWTEXT) + ")");
    EXPECT_EQ(std::count_if(painted.begin(), painted.end(), [](const std::string& call) { return call.rfind("LineTo", 0) == 0; }),
              0)
        << "no decimal line without the setting";
    edit.SetReadOnly(TRUE);
    EXPECT_EQ(Painted(edit)[0], "SelectBrush(0," + colour(COLOR_BTNFACE) + ",0)");
    edit.SetReadOnly(FALSE);
    // A disabled edit shares the read-only background but also greys its text.
    edit.EnableWindow(FALSE);
    painted = Painted(edit);
    ASSERT_GE(painted.size(), 4u);
    EXPECT_EQ(painted[0], "SelectBrush(0," + colour(COLOR_BTNFACE) + ",0)") << "disabled";
    EXPECT_EQ(painted[3], "SetTextColor(" + colour(COLOR_GRAYTEXT) + ")") << "disabled";
    edit.EnableWindow(TRUE);

    Format([](CGXBCurrencyFormat& f) {
        f.SetNegativeColor(RGB(200, 0, 0));
        f.SetPositiveColor(RGB(0, 100, 0));
        f.SetBackgroundColor(RGB(255, 255, 220));
        f.m_bDecimalLine = TRUE;
        // A COLORREF keeps red in its lowest byte, so this blue appears in the log as 255 * 65536
        // = 16711680. In the same way the background is 14483455, the negative colour 200 and the
        // positive colour 100 * 256 = 25600.
        f.m_decimalLineColor = RGB(0, 0, 255);
    });
    edit.SetValue(-12.5);
    edit.SetSel(-1, 0);
    ASSERT_EQ(Text(), u"($12.50)");
    CRect r;
    // The text rectangle is asked of the edit, so the expected calls follow its margins instead of
    // repeating them as numbers.
    edit.GetTextRect(&r);
    const std::string text = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                             "," + std::to_string(r.bottom);
    const std::vector<std::string> background = {"SelectBrush(0,14483455,0)", "Rectangle(-1,-1,201,25)",
                                                 "SelectBrush(0,16777215,0)"};
    // The line through the separator's place: "($12" and half a space in, down past the client area.
    const std::vector<std::string> line = {"SelectPen(0,0,16711680)", "MoveToEx(24,0)", "LineTo(24,25,16711680,0,0)",
                                           "SelectPen(0,0,0)"};
    std::vector<std::string> expected = background;
    // Background mode 1 is transparent. The flags 2080 are DT_SINGLELINE and DT_NOPREFIX, and the
    // separator has become a space so that the drawn line can stand in its place.
    expected.insert(expected.end(), {"SetTextColor(200)", "SetBkMode(1)", "DrawText(" + text + ",2080,\"($12 50)\")"});
    expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(Painted(edit), expected);

    // Places 2 to 4 of ($12.50) cover the digits 12, leaving "($" before and " 50)" after. The
    // flags 2082 add DT_RIGHT for the rear part, and mode 2 makes the highlight opaque. The
    // decimal line is still drawn last, over the texts.
    edit.SetSel(2, 4);
    expected = background;
    expected.insert(expected.end(), {"SetTextColor(200)", "SetBkMode(1)", "DrawText(" + text + ",2080,\"($\")",
                                     "DrawText(" + text + ",2082,\" 50)\")", "SetBkMode(2)",
                                     "SetBkColor(" + colour(COLOR_HIGHLIGHT) + ")",
                                     "SetTextColor(" + colour(COLOR_HIGHLIGHTTEXT) + ")",
                                     "DrawText(11,1,23,13,2080,\"12\")"});
    expected.insert(expected.end(), line.begin(), line.end());
    EXPECT_EQ(Painted(edit), expected);

    edit.SetSel(-1, 0);
    edit.SetValue(3);
    edit.SetReadOnly(TRUE);
    painted = Painted(edit);
    ASSERT_GE(painted.size(), 4u);
    EXPECT_EQ(painted[0], "SelectBrush(0,14483455,0)") << "the format's background, read-only too";
    EXPECT_EQ(painted[3], "SetTextColor(25600)") << "the positive colour";
    ASSERT_GE(painted.size(), 4u);
    // The last four calls belong to the decimal line: pen chosen, start, line, pen restored.
    // Counting from the end finds the pen without depending on how many calls the text took.
    EXPECT_EQ(painted[painted.size() - 4], "SelectPen(0,0," + colour(COLOR_BTNSHADOW) + ")");
    edit.SetReadOnly(FALSE);
}

TEST_F(CurrencyEditTest, TypingFromAFreshFocusBuildsTheAmountDigitByDigit) {
    ASSERT_TRUE(pinned);
    EXPECT_EQ(Text(), u"$0.00");
    // An anchor of 0 with an end of -1 stands for the whole text, which is why the first digit
    // replaces the 0.00 instead of joining it.
    EXPECT_EQ(edit.GetSelAnchor(), 0);
    EXPECT_EQ(edit.GetSelEnd(), -1);
    Type(u"5");
    EXPECT_EQ(Text(), u"$5.00");
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_FALSE(edit.HasSelection());
    EXPECT_EQ(Notified(EN_CHANGE), 1u);
    EXPECT_EQ(Notified(EN_UPDATE), 1u);
    Type(u"3");
    EXPECT_EQ(Text(), u"$53.00");
    EXPECT_EQ(edit.GetCaret(), 3);
    // The separator key changes no text; it only moves the caret from 3 to 4, behind the point.
    // The next two digits then overwrite the zeros there.
    Type(u".");
    EXPECT_EQ(edit.GetCaret(), 4);
    Type(u"75");
    EXPECT_EQ(Text(), u"$53.75");
    EXPECT_EQ(edit.GetCaret(), 6);
    EXPECT_DOUBLE_EQ(edit.GetValue(), 53.75);
    // Both fraction digits are filled and the caret is behind them, so another digit is ignored.
    Type(u"9");
    EXPECT_EQ(Text(), u"$53.75");
    // In this mode a digit at the end pushes the fraction to the left: 75 with a 9 becomes 59,
    // then a 1 makes it 91 and a 2 makes it 12. The integer part 53 is not touched.
    edit.m_bCashRegister = TRUE;
    Type(u"9");
    EXPECT_EQ(Text(), u"$53.59");
    Type(u"12");
    EXPECT_EQ(Text(), u"$53.12");
}

TEST_F(CurrencyEditTest, CashRegisterEntryKeepsAPatternsSuffix) {
    edit.m_bCashRegister = TRUE;
    // Caret 7 stands between the last digit and the closing parenthesis, so the fraction must
    // shift without disturbing the character behind it.
    Show(-53.75, 7);
    ASSERT_EQ(Text(), u"($53.75)");
    Type(u"9");
    EXPECT_EQ(Text(), u"($53.59)");
    EXPECT_TRUE(edit.IsNegative());
}

TEST_F(CurrencyEditTest, DigitsBeforeTheDecimalSeparatorGrowOrReplaceTheIntegerPart) {
    Show(1234, 6);
    ASSERT_EQ(Text(), u"$1,234.00");
    // The caret stands before the point, so the 5 joins the integer part. Regrouping leaves the
    // number of commas the same, and the caret moves on by one.
    Type(u"5");
    EXPECT_EQ(Text(), u"$12,345.00");
    EXPECT_EQ(edit.GetCaret(), 7);

    // With four digits allowed and four present, a digit typed before the 1 replaces it instead of
    // pushing the rest along.
    Format([](auto& f) { f.m_nMaxIntegerDigits = 4; });
    Show(1234, 1);
    Type(u"9");
    EXPECT_EQ(Text(), u"$9,234.00");
    EXPECT_EQ(edit.GetCaret(), 2);
    // At the decimal separator the fifth digit goes again.
    Show(1234, 6);
    Type(u"5");
    EXPECT_EQ(Text(), u"$1,234.00");
    // With this setting a full integer part loses its first digit instead of the new one: 1234 and
    // 5 make 12345, of which 2345 remains.
    Format([](auto& f) { f.m_bKeepTrailingDigits = TRUE; });
    Show(1234, 6);
    Type(u"5");
    EXPECT_EQ(Text(), u"$2,345.00");
}

TEST_F(CurrencyEditTest, OverwriteReplacesAndStepsOverTheSeparators) {
    // Caret 2 is just before the comma. Overwriting skips it and replaces the 2 behind it, giving
    // $1,934.00; in the same way a caret before the point reaches the first fraction digit.
    Show(1234, 2);
    Key(VK_INSERT);
    ASSERT_TRUE(edit.IsOverwrite());
    Type(u"9");
    EXPECT_EQ(Text(), u"$1,934.00");
    Show(1234, 6);
    Type(u"7");
    EXPECT_EQ(Text(), u"$1,234.70");
}

TEST_F(CurrencyEditTest, DeleteAndBackspaceZeroFractionDigitsAndRemoveIntegerOnes) {
    // A fraction keeps its length, so Delete turns the 7 into a 0 and steps over it; otherwise a
    // second Delete would meet the same zero. In the integer part below, the digit really goes and
    // the caret stays.
    Show(53.75, 4);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), u"$53.05");
    EXPECT_EQ(edit.GetCaret(), 5);
    Show(53.75, 6);
    Key(VK_BACK);
    EXPECT_EQ(Text(), u"$53.70");
    EXPECT_EQ(edit.GetCaret(), 5);
    Show(53.75, 1);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), u"$3.75");
    EXPECT_EQ(edit.GetCaret(), 1);
    // The caret is right behind the comma in $1,234.00. Backspace passes over the comma and
    // removes the 1, not the separator alone.
    Show(1234, 3);
    Key(VK_BACK);
    EXPECT_EQ(Text(), u"$234.00");
    // Removing the only integer digit leaves a 0 in its place, with the caret behind it.
    Show(5, 1);
    Key(VK_DELETE);
    EXPECT_EQ(Text(), u"$0.00");
    EXPECT_EQ(edit.GetCaret(), 2);
    // Nothing to delete after the last digit of 1.10 $.
    Format([](auto& f) { f.m_nPositivePattern = 3; });
    Show(1.1, 4);
    ASSERT_EQ(Text(), u"1.10 $");
    // Cleared so that the count below concerns this Delete alone; a key without effect must not
    // report a change either.
    parent.received.clear();
    Key(VK_DELETE);
    EXPECT_EQ(Text(), u"1.10 $");
    EXPECT_EQ(Notified(EN_CHANGE), 0u);
    // Backspace at the number's start does nothing.
    Show(5, 0);
    Key(VK_BACK);
    EXPECT_EQ(Text(), u"5.00 $");
}

TEST_F(CurrencyEditTest, TheMinusKeyTogglesTheSignOrMakesASelectedAmountNegative) {
    // The opening parenthesis shifts the text by one, so the caret goes from 2 to 3 and stays
    // behind the same digit; removing the sign takes it back.
    Show(5, 2);
    Type(u"-");
    EXPECT_EQ(Text(), u"($5.00)");
    EXPECT_EQ(edit.GetCaret(), 3);
    Type(u"-");
    EXPECT_EQ(Text(), u"$5.00");
    EXPECT_EQ(edit.GetCaret(), 2);
    // Selecting the whole text by its places makes the amount negative and leaves 2 to 6 selected,
    // which is just the number 5.00 inside ($5.00). The next minus therefore meets a selection
    // without symbol or parentheses and toggles.
    ASSERT_TRUE(edit.SetSel(0, 5));
    Type(u"-");
    EXPECT_EQ(Text(), u"($5.00)");
    EXPECT_EQ(edit.GetSelAnchor(), 2);
    EXPECT_EQ(edit.GetSelEnd(), 6);
    // Only the number selected: the sign flips.
    Type(u"-");
    EXPECT_EQ(Text(), u"$5.00");
    // Everything selected at the focus.
    edit.SetSel(0, -1);
    Type(u"-");
    EXPECT_TRUE(edit.IsNegative());
    edit.SetSel(0, -1);
    Type(u"-");
    EXPECT_TRUE(edit.IsNegative()) << "a negative amount selected whole stays negative";
}

TEST_F(CurrencyEditTest, PastingOverTheNumberTakesTheAmountAndAtTheCaretOnlyDigits) {
    // A minus at the end of the pasted text counts as the sign, and the symbol and comma are
    // skipped.
    ASSERT_TRUE(SetClipboardText(u"$1,234.56-"));
    edit.SetSel(0, -1);
    edit.SendMessage(WM_PASTE);
    EXPECT_DOUBLE_EQ(edit.GetValue(), -1234.56);
    EXPECT_EQ(Text(), u"($1,234.56)");

    // Nothing is selected, so only the digits 1, 2 and 5 are taken at the caret. Sign, symbol and
    // point are dropped, and the result is 125 rather than -12.5.
    ASSERT_TRUE(SetClipboardText(u"-$12.5"));
    Show(0, 2);
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(Text(), u"$125.00");

    // Copy and cut take the selection.
    Show(1234.5, 0);
    // Places 3 to 6 of $1,234.50 are the digits 234. Cutting them leaves the 1 and the fraction,
    // and the comma goes with the regrouping.
    edit.SetSel(3, 6);
    edit.SendMessage(WM_COPY);
    CString copied;
    ASSERT_TRUE(GetClipboardText(copied));
    EXPECT_EQ(copied, CString(u"234"));
    edit.SendMessage(WM_CUT);
    EXPECT_EQ(Text(), u"$1.50");
    // A text that is no amount changes nothing.
    ASSERT_TRUE(SetClipboardText(u"(12"));
    edit.SetSel(0, -1);
    edit.SendMessage(WM_PASTE);
    EXPECT_EQ(Text(), u"$1.50");
}

// The edit keys of the clipboard: Shift+Delete cuts, Ctrl+Insert copies, Shift+Insert pastes.
TEST_F(CurrencyEditTest, TheEditKeysCutCopyAndPaste) {
    Show(1234.5, 0);
    edit.SetSel(3, 6);
    {
        // The block limits how long the modifier counts as held; beyond it the keys act plainly
        // again.
        gridtest::HeldKeys control({VK_CONTROL});
        Key(VK_INSERT);
        DrainMessages();
    }
    CString clipboard;
    ASSERT_TRUE(GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, CString(u"234"));
    EXPECT_EQ(Text(), u"$1,234.50");
    // The cut below takes the same 234 as the copy above. Putting another text on the clipboard
    // first makes sure the check sees the cut's own result.
    ASSERT_TRUE(SetClipboardText(u"nothing yet"));
    {
        gridtest::HeldKeys shift({VK_SHIFT});
        Key(VK_DELETE);
        DrainMessages();
    }
    ASSERT_TRUE(GetClipboardText(clipboard));
    EXPECT_EQ(clipboard, CString(u"234"));
    EXPECT_EQ(Text(), u"$1.50");
    ASSERT_TRUE(SetClipboardText(u"-$7"));
    edit.SetSel(0, -1);
    {
        gridtest::HeldKeys shift({VK_SHIFT});
        Key(VK_INSERT);
        DrainMessages();
    }
    EXPECT_EQ(Text(), u"($7.00)");
}

// Home and End put the caret at the ends of the text.
TEST_F(CurrencyEditTest, HomeAndEndGoToTheEndsOfTheText) {
    Show(1234.5, 4);
    Key(VK_HOME);
    EXPECT_EQ(edit.GetCaret(), 0);
    Key(VK_END);
    // The text $1,234.50 has nine characters, so End stands behind the last one.
    EXPECT_EQ(edit.GetCaret(), 9);
}

TEST_F(CurrencyEditTest, UndoRestoresTheStateBeforeAndASecondUndoTheStateAfter) {
    Show(53, 3);
    // Starts from an empty undo state, so the check that undo becomes possible depends only on the
    // digit typed next.
    edit.SendMessage(EM_EMPTYUNDOBUFFER);
    EXPECT_FALSE(edit.SendMessage(EM_CANUNDO));
    Type(u"4");
    ASSERT_EQ(Text(), u"$534.00");
    EXPECT_TRUE(edit.SendMessage(EM_CANUNDO));
    edit.SendMessage(WM_UNDO);
    EXPECT_EQ(Text(), u"$53.00");
    EXPECT_EQ(edit.GetCaret(), 3);
    // There is one undo step, and undoing swaps the present state with the kept one, so a second
    // undo brings the typed digit back. WM_UNDO and EM_UNDO work on the same step.
    edit.SendMessage(EM_UNDO);
    EXPECT_EQ(Text(), u"$534.00");

    // With the whole text selected before typing.
    edit.SetSel(0, -1);
    Type(u"7");
    ASSERT_EQ(Text(), u"$7.00");
    edit.SendMessage(WM_UNDO);
    EXPECT_EQ(Text(), u"$534.00");
    // Undo brings back the selection as well as the amount, here in its 0 and -1 form for the
    // whole text.
    EXPECT_EQ(edit.GetSelAnchor(), 0);
    EXPECT_EQ(edit.GetSelEnd(), -1);
}

TEST_F(CurrencyEditTest, AReadOnlyEditCopiesAndMovesButChangesNothing) {
    ASSERT_TRUE(SetClipboardText(u"99"));
    Show(12.5, 2);
    edit.SendMessage(EM_SETREADONLY, TRUE);
    ASSERT_TRUE(edit.IsReadOnly());
    // Each way of changing the amount is tried in turn, and one check of the text follows, so any
    // of them getting through would show there.
    Type(u"7-");
    Key(VK_DELETE);
    Key(VK_BACK);
    edit.SendMessage(WM_PASTE);
    edit.SetSel(0, -1);
    edit.SendMessage(WM_CUT);
    edit.SendMessage(WM_COMMAND, CGXBCurrencyEdit::kCmdClear);
    edit.SendMessage(WM_UNDO);
    EXPECT_EQ(Text(), u"$12.50");
    edit.SendMessage(WM_COPY);
    CString copied;
    ASSERT_TRUE(GetClipboardText(copied));
    EXPECT_EQ(copied, CString(u"$12.50"));
    // The whole text is still selected from the copy; it is deselected so that the arrow key
    // starts from a plain caret at 1.
    edit.SetSel(-1, 0);
    edit.PlaceCaret(1, FALSE);
    Key(VK_RIGHT);
    EXPECT_EQ(edit.GetCaret(), 2);
    Key(VK_END);
    EXPECT_EQ(edit.GetCaret(), 6);
    // The calculator's result is refused too.
    edit.SendMessage(GXBCALC_RESULT, 0, reinterpret_cast<LPARAM>(u"3."));
    EXPECT_EQ(Text(), u"$12.50");
}

TEST_F(CurrencyEditTest, SelectionAndTheClearCommand) {
    Show(1234.5, 0);
    // Place 99 lies beyond the nine characters of $1,234.50, so the selection is refused and not
    // shortened.
    EXPECT_FALSE(edit.SetSel(0, 99));
    EXPECT_TRUE(edit.SetSel(2, 4));
    DWORD anchor = 0;
    DWORD end = 0;
    // The message answers twice, through the two pointers and packed into its result; both must
    // agree.
    EXPECT_EQ(edit.SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&anchor), reinterpret_cast<LPARAM>(&end)),
              MAKELONG(2, 4));
    EXPECT_EQ(anchor, 2u);
    EXPECT_EQ(end, 4u);
    CString selected;
    edit.GetSelText(selected);
    EXPECT_EQ(selected, CString(u",2"));
    // The selection ",2" holds one digit. Removing it turns 1234 into 134, and the comma
    // disappears because the amount is formatted anew. Without a selection, the second Clear
    // resets the whole amount to zero.
    edit.SendMessage(WM_COMMAND, CGXBCurrencyEdit::kCmdClear);
    EXPECT_EQ(Text(), u"$134.50");
    EXPECT_FALSE(edit.HasSelection());
    edit.SendMessage(WM_COMMAND, CGXBCurrencyEdit::kCmdClear);
    EXPECT_EQ(Text(), u"$0.00");
    edit.SendMessage(WM_COMMAND, CGXBCurrencyEdit::kCmdSelectAll);
    EXPECT_EQ(edit.GetSelEnd(), -1);
    // A selection left standing while the amount shrank ends with the text.
    edit.SetValue(1234567);
    edit.SetSel(9, 13);
    edit.SetValue(1);
    edit.GetSelText(selected);
    EXPECT_TRUE(selected.IsEmpty());
}

TEST_F(CurrencyEditTest, TheLeftMarginAloneChangesOnlyTheLeftMargin) {
    CRect before;
    edit.GetTextRect(&before);
    edit.SendMessage(EM_SETMARGINS, EC_RIGHTMARGIN, MAKELPARAM(0, 7));
    // Each message carries both margins, left in the low word and right in the high word, but only
    // the flagged one counts. The 40 must be ignored, so the right margin stays 7 from the message
    // before.
    edit.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(5, 40));
    CRect after;
    edit.GetTextRect(&after);
    EXPECT_EQ(after.left, before.left + 5);
    // With this alignment the right edge of the text rectangle follows the right margin, which
    // makes it measurable: 7 for the margin and one pixel more.
    edit.SetAlignment(2);
    CRect client;
    edit.GetClientRect(&client);
    edit.GetTextRect(&after);
    EXPECT_EQ(after.right, client.right - 7 - 1);
}

TEST_F(CurrencyEditTest, TheCalculatorsResultBecomesTheAmount) {
    // SendMessage returns only after the edit has handled the text, so passing a plain pointer to
    // it is enough.
    edit.SendMessage(GXBCALC_RESULT, 0, reinterpret_cast<LPARAM>(u"-12.5"));
    EXPECT_DOUBLE_EQ(edit.GetValue(), -12.5);
    EXPECT_EQ(Text(), u"($12.50)");
    // The calculator opens on the amount.
    edit.SetButtonBitmap(4711u);
    Key(VK_F4);
    DrainMessages();
    CWnd* focus = CWnd::GetFocus();
    auto* calculator = dynamic_cast<CGXBPopupCalculator*>(focus);
    ASSERT_NE(calculator, nullptr);
    // The calculator receives the plain number without symbol, parentheses or filled zeros. Times
    // 2, it gives -25.
    EXPECT_EQ(calculator->GetDisplayText(), CString(u"-12.5"));
    calculator->SendMessage(WM_CHAR, u'*', 1);
    calculator->SendMessage(WM_CHAR, u'2', 1);
    calculator->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    EXPECT_DOUBLE_EQ(edit.GetValue(), -25);
}

TEST_F(CurrencyEditTest, TheContextMenuGreysWhatCannotBeDone) {
    ASSERT_TRUE(SetClipboardText(u"abc"));
    Show(5, 1);
    edit.SendMessage(EM_EMPTYUNDOBUFFER);
    CMenu* menu = edit.CreateContextMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuItemCount(), 8);
    // Captures the variable by reference, so after each new CreateContextMenu it asks the latest
    // menu and not the one already destroyed.
    auto greyed = [&](UINT id) { return (menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdUndo));
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdCut));
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdCopy));
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdPaste));
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdClear));
    EXPECT_FALSE(greyed(CGXBCurrencyEdit::kCmdSelectAll));
    edit.DestroyContextMenu(menu);

    ASSERT_TRUE(SetClipboardText(u"12"));
    edit.SetSel(0, -1);
    // Typing gives undo something to restore, and the selection of three characters set next
    // enables cut and copy. The clipboard now holds digits, where "abc" had left paste greyed.
    Type(u"7");
    edit.SetSel(0, 3);
    menu = edit.CreateContextMenu();
    EXPECT_FALSE(greyed(CGXBCurrencyEdit::kCmdUndo));
    EXPECT_FALSE(greyed(CGXBCurrencyEdit::kCmdCut));
    EXPECT_FALSE(greyed(CGXBCurrencyEdit::kCmdCopy));
    EXPECT_FALSE(greyed(CGXBCurrencyEdit::kCmdPaste));
    edit.DestroyContextMenu(menu);
    // The selection, clipboard and undo state stay as they were, so the entries that turn grey do
    // so because of read-only alone; copying changes nothing and stays available.
    edit.SetReadOnly(TRUE);
    menu = edit.CreateContextMenu();
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdUndo));
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdCut));
    EXPECT_FALSE(greyed(CGXBCurrencyEdit::kCmdCopy));
    EXPECT_TRUE(greyed(CGXBCurrencyEdit::kCmdPaste));
    edit.DestroyContextMenu(menu);
}

} // namespace gridinputtest
