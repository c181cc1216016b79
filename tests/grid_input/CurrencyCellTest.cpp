// The currency cell on the engine's test grid: the texts its attributes make of a value, the stored form,
// typing into the current cell, Space flipping the sign, read-only cells, Alt+Down with the calculator,
// the attributes it registers, and find and replace in its texts.
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "grid_input/CGXCurrencyEdit.h"
#include "platform/base/Locale.h"
#include "platform/display/VirtualKeys.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_input/GridInputTestSupport.h"

#include <string>

namespace gridinputtest {
namespace {

using gridtest::CellControlFixture;

// The same id goes to the control's constructor and to the fixture's Init, so the two cannot drift
// apart.
constexpr WORD kCurrencyId = 52545;

// The style carries just this one user attribute. Callers can add further attributes to the
// returned style before handing it to SetCell, as the padding case does.
CGXStyle Attribute(WORD id, const char16_t* value) {
    CGXStyle style;
    style.SetUserAttribute(id, value);
    return style;
}

class CurrencyCellTest : public CellControlFixture<CGXCurrencyEdit> {
protected:
    // US English is set before the control is made, because the expected texts are written with
    // its dollar sign, comma and point. A failed assertion here keeps the test body from running,
    // so the tests can use control without checking it.
    void SetUp() override {
        ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS));
        auto* made = new CGXCurrencyEdit(&grid, kCurrencyId);
        ASSERT_TRUE(made->CreateEditWindows(WS_CHILD));
        Init(made, kCurrencyId);
    }
    // The base fixture is torn down while US English is still set, and only then is the setting
    // given up, so that it does not carry over to tests that run later in the same process.
    void TearDown() override {
        CellControlFixture<CGXCurrencyEdit>::TearDown();
        DolivaSetUserLocale(0);
    }
    // Writes the plain stored form, such as "1234.5", into a one-cell range. The value is merged
    // into the cell's style, so attributes set earlier with SetCell stay in force.
    void SetValue(ROWCOL row, ROWCOL col, const char16_t* value) {
        grid.SetValueRange(CGXRange(row, col, row, col), value, kMergeOverride, 0);
    }
    // Asks the control directly for the text, with the style looked up for the cell, so neither
    // painting nor a current cell is needed. The return value is dropped here; a test of a refused
    // value has to call ValueToDisplayText itself.
    CString Shown(ROWCOL row, ROWCOL col) {
        CString text;
        control->ValueToDisplayText(text, row, col, nullptr, grid.LookupStyleRowCol(row, col));
        return text;
    }
    // Making a cell current also leaves the previous one, and that is the moment an edited amount
    // is stored. The control stays inactive until a key arrives.
    void Current(ROWCOL row, ROWCOL col) {
        grid.SetCurrentCell(row, col);
        host.Paint();
    }
    // The character goes to the grid window and not to the control, because the editor of a
    // current cell is still inactive and it is the grid that wakes it. Draining the queue and
    // painting let the activation finish before the test looks at the control.
    void GridChar(WCHAR c) {
        grid.SendMessage(WM_CHAR, c, 1);
        DrainMessages();
        host.Paint();
    }
    void GridKey(UINT key) {
        grid.SendMessage(WM_KEYDOWN, key, 1);
        DrainMessages();
        host.Paint();
    }
    // Sends straight to the control, so the editor must already be active. The text has to be
    // plain ASCII, since a negative char would widen to a huge WPARAM.
    void Type(const char* text) {
        for (; *text; ++text) {
            control->SendMessage(WM_CHAR, static_cast<WPARAM>(*text), 1);
        }
    }
};

} // namespace

TEST_F(CurrencyCellTest, TheAttributesMakeTheFormat) {
    struct Case {
        WORD attribute;
        const char16_t* setting;
        const char16_t* value;
        const char16_t* shown;
    };
    // Each row sets one attribute and leaves the others at their defaults. With "2" integer
    // digits, 1234.5 keeps its leading digits 12 and its fraction, giving $12.50, while "-1" sets
    // no limit. In the separators the first character groups thousands and the second marks
    // decimals: "0," drops the grouping and gives $1234,50, but a lone "0" leaves the usual
    // $1,234.50.
    const Case cases[] = {
        {CGXCurrencyEdit::kAttrIntegerDigits, u"-1", u"1234.5", u"$1,234.50"},
        {CGXCurrencyEdit::kAttrIntegerDigits, u"2", u"1234.5", u"$12.50"},
        {CGXCurrencyEdit::kAttrFractionDigits, u"3", u"1234.5", u"$1,234.500"},
        {CGXCurrencyEdit::kAttrSeparators, u"0,", u"1234.5", u"$1234,50"},
        {CGXCurrencyEdit::kAttrSeparators, u"0", u"1234.5", u"$1,234.50"},
        {CGXCurrencyEdit::kAttrSeparators, u".,", u"1234.5", u"$1.234,50"},
        {CGXCurrencyEdit::kAttrSymbol, u"0", u"1234.5", u"1,234.50"},
        {CGXCurrencyEdit::kAttrSymbol, u"EUR ", u"-2", u"(EUR 2.00)"},
        {CGXCurrencyEdit::kAttrPositiveFormat, u"3", u"7", u"7.00 $"},
        {CGXCurrencyEdit::kAttrNegativeFormat, u"1", u"-7", u"-$7.00"},
        {CGXCurrencyEdit::kAttrNegativeFormat, u"12", u"-7", u"$ -7.00"},
        // The attributes: leading zero, decimal line, pad character, calculator button.
        {CGXCurrencyEdit::kAttrAttributes, u"0000", u"0.5", u"$.50"},
        {CGXCurrencyEdit::kAttrAttributes, u"1", u"0.5", u"$0.50"},
    };
    // A cell each.
    ROWCOL cell = 0;
    for (const Case& c : cases) {
        // Three cells to a row: index 0 lands on (1,1), index 3 on (2,1) and the last, index 12,
        // on (5,1). That leaves (5,2) and (5,3) free for the checks after the loop; a further case
        // would take (5,2), whose style is set anew below.
        const ROWCOL row = 1 + cell / 3;
        const ROWCOL col = 1 + cell % 3;
        ++cell;
        SetCell(row, col, Attribute(c.attribute, c.setting));
        SetValue(row, col, c.value);
        EXPECT_EQ(Shown(row, col), CString(c.shown))
            << c.attribute << " " << ::testing::PrintToString(std::u16string(c.setting));
    }
    // Pad characters fill a fixed width.
    CGXStyle padded = Attribute(CGXCurrencyEdit::kAttrAttributes, u"1000");
    // The third character of "1000" is the pad character, here 0. With four integer digits, 12
    // becomes 0012, and the padded amount shows no thousands separator.
    padded.SetUserAttribute(CGXCurrencyEdit::kAttrIntegerDigits, u"4");
    SetCell(5, 2, padded);
    SetValue(5, 2, u"12");
    EXPECT_EQ(Shown(5, 2), CString(u"$0012.00"));
    // A value the format cannot read shows nothing.
    SetValue(5, 3, u"abc");
    CString text(u"unchanged");
    // Called directly and not through Shown, because the refusal is told by the return value.
    EXPECT_FALSE(control->ValueToDisplayText(text, 5, 3, nullptr, grid.LookupStyleRowCol(5, 3)));
}

TEST_F(CurrencyCellTest, DisplayTextsBecomeStoredValues) {
    // The text is both input and output. The parentheses turn into a minus, the symbol and the
    // comma go, and the fraction is filled to two digits, so ($1,234.5) becomes -1234.50.
    CString text(u"($1,234.5)");
    ASSERT_TRUE(control->DisplayTextToValue(text, 1, 1, grid.LookupStyleRowCol(1, 1)));
    EXPECT_EQ(text, CString(u"-1234.50"));
    text = u"";
    EXPECT_TRUE(control->DisplayTextToValue(text, 1, 1, grid.LookupStyleRowCol(1, 1)));
    EXPECT_TRUE(text.IsEmpty());
    // A parenthesis that is never closed makes the text unreadable; the call fails and leaves the
    // caller's text as it was.
    text = u"(12";
    EXPECT_FALSE(control->DisplayTextToValue(text, 1, 1, grid.LookupStyleRowCol(1, 1)));
    EXPECT_EQ(text, CString(u"(12"));
    // Without fraction digits the amount is rounded and not cut: 7.6 becomes 8.
    SetCell(2, 1, Attribute(CGXCurrencyEdit::kAttrFractionDigits, u"0"));
    text = u"$7.6";
    ASSERT_TRUE(control->DisplayTextToValue(text, 2, 1, grid.LookupStyleRowCol(2, 1)));
    EXPECT_EQ(text, CString(u"8"));
}

TEST_F(CurrencyCellTest, TypingIntoTheCurrentCellEditsAndLeavingStoresTheValue) {
    SetValue(1, 1, u"1234.5");
    Current(1, 1);
    EXPECT_FALSE(control->IsActive());
    // The first character replaces the stored 1234.5 as a whole instead of adding to it, hence
    // $7.00.
    GridChar(u'7');
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), control->GetSafeHwnd());
    EXPECT_EQ(control->GetText(), CString(u"$7.00"));
    EXPECT_TRUE(control->IsModified());
    // The 5 follows the 7 to make 75, the point moves the caret past the separator, and the 2
    // replaces the first fraction digit, which gives 75.20.
    Type("5.2");
    EXPECT_EQ(control->GetText(), CString(u"$75.20"));
    // The minus may come last, since it changes the sign wherever the caret stands. Return then
    // stores the plain form -75.20, not the parentheses the editor shows.
    Type("-");
    control->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    host.Paint();
    EXPECT_EQ(Value(1, 1), CString(u"-75.20"));
    // An untouched cell stores nothing.
    SetValue(2, 1, u"3");
    // No key is sent between entering and leaving, so the value stays "3" and is not rewritten as
    // "3.00".
    Current(2, 1);
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Value(2, 1), CString(u"3"));
}

// The current cell's editor takes the cell's colours (black on white when printed in black and white) and
// sits one line high where the cell's vertical alignment puts its text.
TEST_F(CurrencyCellTest, TheEditorTakesTheCellsColoursAndSitsWhereItsTextWould) {
    // Rows much higher than a line of text keep the top, centre and bottom positions apart.
    grid.SetRowHeight(1, 3, 60);
    CGXStyle style;
    style.SetTextColor(RGB(0, 0, 200)).SetInterior(CGXBrushValue().SetColor(RGB(250, 240, 200))).SetWrapText(FALSE);
    SetCell(1, 1, style);
    SetCell(2, 1, CGXStyle(style).SetVerticalAlignment(DT_VCENTER));
    SetCell(3, 1, CGXStyle(style).SetVerticalAlignment(DT_BOTTOM));
    CGXProperties* properties = grid.GetParam()->GetProperties();
    for (const bool blackAndWhite : {false, true}) {
        properties->printing = blackAndWhite;
        // This flag is on in both rounds, so the first one also shows that black and white applies
        // only while printing is set.
        properties->printBlackAndWhite = TRUE;
        for (ROWCOL row = 1; row <= 3; ++row) {
            SetValue(row, 1, u"3");
            Current(row, 1);
            GridChar(u'4');
            ASSERT_TRUE(control->IsActive()) << row;
            const CGXBCurrencyFormat& format = control->GetFormatRef();
            COLORREF background = 0;
            COLORREF positive = 0;
            COLORREF negative = 0;
            ASSERT_TRUE(format.GetBackgroundColor(&background));
            ASSERT_TRUE(format.GetPositiveColor(&positive));
            ASSERT_TRUE(format.GetNegativeColor(&negative));
            EXPECT_EQ(background, blackAndWhite ? RGB(255, 255, 255) : RGB(250, 240, 200)) << row;
            EXPECT_EQ(positive, blackAndWhite ? RGB(0, 0, 0) : RGB(0, 0, 200)) << row;
            // The cell has one text colour, so negative amounts are not set apart by colour in the
            // editor.
            EXPECT_EQ(negative, positive) << row;
            CRect window;
            control->GetWindowRect(&window);
            // GetWindowRect answers in screen coordinates, while the cell's rectangle is relative
            // to the grid.
            grid.ScreenToClient(&window);
            const CRect cell = grid.CalcCellRect(row, 1);
            const CRect inner = control->GetInnerRect(row, 1, &cell, &grid.LookupStyleRowCol(row, 1));
            // A line of the cell's font: its height, leading and one pixel; the editor one pixel less.
            CClientDC measure(&grid);
            CFont font;
            const LOGFONTW logFont = grid.LookupStyleRowCol(row, 1).GetFont().GetLogFontZoomed(grid.GetZoom());
            font.CreateFontIndirect(&logFont);
            CFont* old = measure.SelectObject(&font);
            TEXTMETRICW metrics{};
            measure.GetTextMetrics(&metrics);
            // The font is declared after the device context and so is destroyed first; it must be
            // deselected before that happens.
            measure.SelectObject(old);
            const int line = metrics.tmHeight + metrics.tmExternalLeading + 1;
            EXPECT_EQ(window.Height(), line - 1) << row << ": one line high";
            // Row 1 keeps the default alignment and starts at the top. For the centred row the
            // division drops a half pixel: an inner height of 50 and a line of 17 would put the
            // editor 16 pixels down.
            const int expectedTop =
                row == 1 ? inner.top : row == 2 ? inner.top + (inner.Height() - line) / 2 : inner.bottom - line;
            EXPECT_EQ(window.top, expectedTop) << row;
            control->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
            DrainMessages();
        }
    }
    properties->printing = FALSE;
}

TEST_F(CurrencyCellTest, SpaceFlipsTheSignOfTheStoredValueUnlessReadOnly) {
    SetValue(1, 1, u"12.5");
    Current(1, 1);
    GridKey(VK_SPACE);
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(control->GetText(), CString(u"($12.50)"));
    grid.SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), CString(u"-12.50"));
    // What a narrow format cannot show of the integer part is not stored either.
    SetCell(4, 1, Attribute(CGXCurrencyEdit::kAttrIntegerDigits, u"3"));
    // Three integer digits cut 12345 to its leading 123. The flip starts from that shortened
    // amount, so leaving the cell writes -123.67.
    SetValue(4, 1, u"12345.67");
    Current(4, 1);
    GridKey(VK_SPACE);
    EXPECT_EQ(control->GetText(), CString(u"($123.67)"));
    grid.SetCurrentCell(2, 1);
    EXPECT_EQ(Value(4, 1), CString(u"-123.67"));

    SetValue(3, 1, u"4"); // before the cell is read-only: then it refuses values from anywhere
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCell(3, 1, readOnly);
    Current(3, 1);
    // Both ways of changing the amount are tried, the sign key and a digit. The stored "4" must
    // come back exactly, since even "4.00" would mean that something was written.
    grid.SendMessage(WM_KEYDOWN, VK_SPACE, 1);
    GridChar(u'5');
    EXPECT_FALSE(control->IsModified());
    EXPECT_FALSE(control->IsActive());
    grid.SetCurrentCell(2, 1);
    EXPECT_EQ(Value(3, 1), CString(u"4"));
}

TEST_F(CurrencyCellTest, AClickInsideTheSelectionOffersTheGridATextDrag) {
    SetValue(1, 1, u"1234.5");
    Current(1, 1);
    GridKey(VK_END);
    ASSERT_TRUE(control->IsActive());
    CRect client;
    control->GetClientRect(&client);
    // A point just inside the right edge lies behind the last character, so an ordinary click
    // there puts the caret at the end of the text.
    const LPARAM pastText = MAKELPARAM(client.right - 2, client.CenterPoint().y);
    const int length = control->GetText().GetLength();
    struct Case {
        const char* what;
        int anchor;
        int end;
        bool dragged;
    } cases[] = {
        {"the whole text selected", 0, -1, true},
        {"a selection of two characters before the click", 0, 2, false},
        {"no selection", -1, 0, false},
    };
    for (const Case& c : cases) {
        // The test grid collects each drag it is offered as "row,col", so the list has to be
        // emptied before each click.
        grid.textDrags.clear();
        control->SetSel(c.anchor, c.end);
        control->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, pastText);
        control->SendMessage(WM_LBUTTONUP, 0, pastText);
        EXPECT_EQ(grid.textDrags, c.dragged ? std::vector<std::string>{"1,1"} : std::vector<std::string>{})
            << c.what;
        // Nothing dragged the text away: the click placed the caret as any click does.
        EXPECT_FALSE(control->HasSelection()) << c.what;
        EXPECT_EQ(control->GetCaret(), length) << c.what;
    }
}

TEST_F(CurrencyCellTest, TheCalculatorButtonComesWithTheFourthAttribute) {
    SetCell(1, 1, Attribute(CGXCurrencyEdit::kAttrAttributes, u"1100"));
    SetCell(2, 1, Attribute(CGXCurrencyEdit::kAttrAttributes, u"11 1"));
    SetCell(3, 1, Attribute(CGXCurrencyEdit::kAttrAttributes, u"1"));
    // One control serves all three cells. Row 3 follows the cell with the button, so it also shows
    // that the button goes away again; its setting is too short to have a fourth character.
    for (ROWCOL row : {ROWCOL(1), ROWCOL(2), ROWCOL(3)}) {
        SetValue(row, 1, u"3");
        Current(row, 1);
        GridChar(u'4');
        ASSERT_TRUE(control->IsActive()) << row;
        EXPECT_EQ(control->HasButton(), row == 2) << row;
        control->SendMessage(WM_KEYDOWN, VK_ESCAPE, 1);
        DrainMessages();
    }
}

TEST_F(CurrencyCellTest, AltDownOpensTheCalculatorWhoseResultIsTypedUnlessReadOnly) {
    SetCell(1, 1, Attribute(CGXCurrencyEdit::kAttrAttributes, u"11 1"));
    SetValue(1, 1, u"10");
    Current(1, 1);
    // With Alt held, the key arrives as a system key message. It goes to the grid, which has to
    // activate the editor before the calculator can open.
    grid.SendMessage(WM_SYSKEYDOWN, VK_DOWN, 1);
    DrainMessages();
    EXPECT_TRUE(control->IsActive());
    // The calculator is reached through the focus it takes on opening. If another window has the
    // focus, the cast gives null and the test stops here.
    auto* calculator = dynamic_cast<CGXBPopupCalculator*>(CWnd::GetFocus());
    ASSERT_NE(calculator, nullptr);
    // The calculator starts from the cell's 10, so multiplying by 3 and pressing Return gives 30.
    calculator->SendMessage(WM_CHAR, u'*', 1);
    calculator->SendMessage(WM_CHAR, u'3', 1);
    calculator->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    host.Paint();
    EXPECT_EQ(control->GetText(), CString(u"$30.00"));
    EXPECT_TRUE(control->IsModified());
    grid.SetCurrentCell(2, 1);
    EXPECT_EQ(Value(1, 1), CString(u"30.00"));

    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCell(1, 1, readOnly);
    Current(1, 1);
    // Keys do not activate a read-only cell, so the control is activated by hand and the result
    // sent straight to it. This checks the control's own refusal.
    control->SetActive(TRUE);
    control->SendMessage(GXBCALC_RESULT, 0, reinterpret_cast<LPARAM>(u"5."));
    EXPECT_EQ(control->GetText(), CString(u"$30.00"));
}

TEST_F(CurrencyCellTest, RegistersItsSevenAttributes) {
    CGXStylesMap map;
    CGXCurrencyEdit::RegisterUserAttributes(&map);
    const auto& registered = map.GetUserAttributeInfoMap();
    // The ids are written out as numbers, so a change to what is registered fails here. They are
    // seven different ids, and together with the size check below they leave no room for another.
    for (WORD id : {WORD(51046), WORD(51047), WORD(51048), WORD(51049), WORD(51050), WORD(51054), WORD(51045)}) {
        EXPECT_EQ(registered.count(id), 1u) << id;
    }
    EXPECT_EQ(registered.size(), 7u);

    // The positive formats' fifth choice, "(1$)" (stored as 4), shows the symbol after the amount and reads
    // back the same amount, not a negative one.
    EXPECT_EQ(registered.at(51047).style->GetChoicesList(), CString(u"$1\n1$\n$ 1\n1 $\n(1$)"));
    // The stored setting is the choice's position in the list above, counted from 0.
    SetCell(1, 1, Attribute(CGXCurrencyEdit::kAttrPositiveFormat, u"4"));
    SetValue(1, 1, u"7");
    EXPECT_EQ(Shown(1, 1), CString(u"7.00$"));
    CString text(u"7.00$");
    EXPECT_TRUE(control->DisplayTextToValue(text, 1, 1, grid.LookupStyleRowCol(1, 1)));
    EXPECT_EQ(text, CString(u"7.00"));
}

TEST_F(CurrencyCellTest, FindAndReplaceWorkOnTheShownTexts) {
    SetValue(1, 1, u"1234.5");
    SetValue(2, 1, u"99");
    // Moves the current cell away from the two being searched, so neither of them is in the middle
    // of an edit.
    Current(3, 1);
    CGXFindReplaceInfo info;
    info.m_strFind = u"234.5";
    EXPECT_TRUE(control->FindText(info, 1, 1, TRUE, FALSE));
    // The stored value is a bare 99; only the shown $99.00 contains the symbol, so a match proves
    // that the shown text is searched.
    info.m_strFind = u"$99";
    EXPECT_TRUE(control->FindText(info, 2, 1, TRUE, FALSE));
    info.m_strFind = u"77";
    EXPECT_FALSE(control->FindText(info, 1, 1, TRUE, FALSE));

    info.m_strFind = u"1,2";
    info.m_strReplace = u"9,8";
    EXPECT_TRUE(control->ReplaceAll(info, 1, 1));
    // The replacement works on $1,234.50 and writes the new text as shown, symbol and comma
    // included, unlike a typed amount, which is stored in its plain form.
    EXPECT_EQ(Value(1, 1), CString(u"$9,834.50"));
    // A replacement the format cannot read is not written.
    info.m_strFind = u"99";
    // The shown $99.00 would turn into $((.00, which is no amount, so the cell keeps its 99.
    info.m_strReplace = u"((";
    EXPECT_FALSE(control->ReplaceAll(info, 2, 1));
    EXPECT_EQ(Value(2, 1), CString(u"99"));
    info.m_strFind = u"";
    EXPECT_FALSE(control->ReplaceAll(info, 2, 1));
}

} // namespace gridinputtest
