// The rich-text cell on the engine's test grid: plain text stored as an RTF group, the style-format
// conversion both ways, formats applied to a cell's RTF instead of its style, values in and out as RTF with
// \u escapes, the row growing with AutoSize, Enter going to the grid or into the text, pasting "Rich Text
// Format", search, and what an inactive cell draws.
#include "grid/param/CGXData.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXFont.h"
#include "grid_controls/CGXRichEditCtrl.h"
#include "platform/base/CodePage.h"
#include "platform/base/MulDiv.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"
#include "tests/platform/gdi/GdiTestSupport.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gridtest {
namespace {

constexpr WORD kRichId = CGXRichEditCtrl::kControlId;

// A grid that notes the keys its key processing gets.
class KeyGrid : public CellGrid {
public:
    // Only key-down and character messages are noted, as text such as "down 13" or "char 97". Each
    // is noted before the base class handles it, and the base result is returned, so the grid
    // still acts on the key as usual.
    BOOL ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeat, UINT flags) override {
        if (message == WM_KEYDOWN || message == WM_CHAR) {
            keys.push_back((message == WM_KEYDOWN ? "down " : "char ") + std::to_string(key));
        }
        return CellGrid::ProcessKeys(sender, message, key, repeat, flags);
    }
    std::vector<std::string> keys;
};

// The weight is set in each font made here, even when the caller gives none, so a style using it
// carries a weight of 400 and its character format has CFM_BOLD in the mask with no bold effect.
CGXFont RichTestFont(const char16_t* face, double size, LONG weight = 400) {
    CGXFont font;
    font.SetFaceName(face).SetSize(size).SetWeight(weight);
    return font;
}

// One control instance serves each cell of an 8 by 3 grid, so the tests see what the single edit
// window carries over from cell to cell. Making another cell current is how they get an edit
// stored.
class RichEditCellTest : public ::testing::Test {
protected:
    RichEditCellTest() : host(&grid) {}
    // The grid is initialised before the control is built on it, and the control's window exists
    // before it is registered. The fixture itself never deletes the control.
    void SetUp() override {
        grid.Initialize();
        control = new CGXRichEditCtrl(&grid);
        ASSERT_TRUE(control->CreateControl(ES_MULTILINE, kRichId));
        grid.RegisterControl(kRichId, control);
        grid.SetRowCount(8);
        grid.SetColCount(3);
        CGXStyle uses;
        uses.SetControlId(kRichId);
        grid.SetStyleRange(CGXRange(1, 1, 8, 3), &uses);
    }
    // Drops the temporary MFC wrapper objects that the test's messages and handle lookups may have
    // left, so none carries over into the next test.
    void TearDown() override { AfxDeleteTempMaps(); }

    CString Value(ROWCOL row, ROWCOL col) { return grid.GetValueRowCol(row, col); }
    // Value gives the stored RTF as it is, while this has the control turn it into plain text,
    // using the style looked up for the cell.
    CString Shown(ROWCOL row, ROWCOL col) {
        CString text;
        control->ValueToDisplayText(text, row, col, nullptr, grid.LookupStyleRowCol(row, col));
        return text;
    }
    HWND Window() { return control->GetSafeHwnd(); }
    void Char(HWND to, WCHAR c) { ::SendMessageW(to, WM_CHAR, c, 1); }
    // Makes the cell current and types into it: the first character on the grid, the rest in its window.
    void TypeInto(ROWCOL row, ROWCOL col, const std::u16string& text) {
        grid.SetCurrentCell(row, col);
        host.Paint();
        // No edit window is in use yet, so the first character has to go to the grid, which starts
        // the edit. For "abc" the grid gets a, and the control's window gets b and c. The text
        // must hold at least one character.
        Char(grid.GetSafeHwnd(), text[0]);
        host.Paint();
        for (size_t i = 1; i < text.size(); ++i) {
            Char(Window(), text[i]);
            host.Paint();
        }
    }
    // The value's formats as the cell reads them out.
    CGXStyle FormatsOf(ROWCOL row, ROWCOL col) {
        // For a cell that is not being edited this covers the whole value. For the cell being
        // edited it follows the window's selection, so tests set the selection first.
        CGXStyle formats;
        control->CopyValueToStyle(row, col, formats);
        return formats;
    }

    // The order of these members matters: the host is built from the grid's address, so the grid
    // must be constructed first and destroyed last.
    KeyGrid grid;
    GridHost host;
    CGXRichEditCtrl* control = nullptr;
};

TEST_F(RichEditCellTest, PlainTextIsStoredAsAnRtfGroupAndShownAsText) {
    ASSERT_TRUE(control->StoreDisplayText(1, 1, u"Hello", 1));
    EXPECT_EQ(Value(1, 1), CString(u"{Hello}"));
    EXPECT_EQ(Shown(1, 1), CString(u"Hello"));
    // What RTF would read as control words or groups is written as text; tabs and line ends as RTF.
    ASSERT_TRUE(control->StoreDisplayText(1, 2, u"C:\\temp {x}\tend\r\nnext", 1));
    // Backslash and braces each gain a backslash, the tab becomes \tab and the line end \par. Each
    // of those two words is followed by a space that ends it and is not part of the text, which is
    // why reading the value back gives the same string.
    EXPECT_EQ(Value(1, 2), CString(u"{C:\\\\temp \\{x\\}\\tab end\\par next}"));
    EXPECT_EQ(Shown(1, 2), CString(u"C:\\temp {x}\tend\r\nnext"));
    // The maximum length cuts the text, not its RTF.
    grid.SetStyleRange(CGXRange(1, 3, 1, 3), &CGXStyle().SetMaxLength(3));
    ASSERT_TRUE(control->StoreDisplayText(1, 3, u"Hello", 1));
    // The limit of 3 counts characters of text: Hel is kept, and the braces that make it a group
    // come on top, so the stored value is five characters long.
    EXPECT_EQ(Value(1, 3), CString(u"{Hel}"));
    grid.SetStyleRange(CGXRange(2, 1, 2, 1), &CGXStyle().SetReadOnly(TRUE));
    EXPECT_FALSE(control->StoreDisplayText(2, 1, u"x", 1));
    // TextTyped and CharTyped take no cell, so the cell they are to act on has to be made current
    // first.
    grid.SetCurrentCell(2, 1);
    EXPECT_FALSE(control->TextTyped(u"x", 1, 0)) << "typing into a read-only cell";
    EXPECT_FALSE(control->IsActive());
    grid.SetCurrentCell(2, 2);
    EXPECT_FALSE(control->CharTyped(127, 1, 0)) << "a control character starts no edit";
    EXPECT_FALSE(control->IsActive());

    // Typed into the cell, the text is stored as the window's RTF; characters beyond the ANSI code page stay.
    TypeInto(3, 1, u"Typed \u03a9 \u20ac \u4e2d");
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(::GetFocus(), Window());
    // Leaving the cell ends the edit and stores it. What is stored is now a full document
    // beginning with {\rtf1, not the short group StoreDisplayText writes.
    grid.SetCurrentCell(4, 1);
    EXPECT_EQ(Value(3, 1).Left(6), CString(u"{\\rtf1"));
    EXPECT_EQ(Shown(3, 1), CString(u"Typed \u03a9 \u20ac \u4e2d"));
    CString value = Value(3, 1);
    for (int i = 0; i < value.GetLength(); ++i) {
        // Omega, the euro sign and the Chinese character must therefore be held as escapes. That
        // they come back in the text above shows they were not replaced by question marks.
        ASSERT_LT(value[i], 0x80) << "the stored RTF is ASCII";
    }
}

TEST_F(RichEditCellTest, AShortLimitOfOneCellCutsNoOtherCellsValue) {
    // Only this cell is limited. Its neighbours share the edit window, so a limit left on the
    // window would cut their longer texts.
    grid.SetStyleRange(CGXRange(1, 1, 1, 1), &CGXStyle().SetMaxLength(3));
    grid.SetValueRange(CGXRange(1, 2, 1, 2), u"{a long value}");
    TypeInto(1, 1, u"abcdef");
    EXPECT_EQ(gridtest::WindowText(*control), CString(u"abc")) << "typing stops at the limit";
    TypeInto(1, 2, u"x");
    control->SetSel(0, -1);
    // The selection covers the whole text, so these 25 characters replace it. They are far more
    // than the 3 the window allowed for the cell edited just before.
    control->ReplaceSel(u"a longer value than three");
    EXPECT_EQ(gridtest::WindowText(*control), CString(u"a longer value than three"));
    grid.SetCurrentCell(2, 2);
    EXPECT_EQ(Shown(1, 2), CString(u"a longer value than three"));
    // Every cell is loaded whole, whatever limit the window had.
    grid.SetCurrentCell(1, 1);
    host.Paint();
    grid.SetCurrentCell(1, 2);
    host.Paint();
    EXPECT_EQ(gridtest::WindowText(*control), CString(u"a longer value than three"));
}

TEST_F(RichEditCellTest, StyleAndFormatsConvertBothWays) {
    // One row of the conversion table: a style, then the masks and values it must give in the two
    // format structures. A mask of 0 means the style sets nothing there, and the matching fields
    // must stay 0 or empty.
    struct Case {
        CGXStyle style;
        DWORD paraMask;
        WORD alignment;
        DWORD charMask;
        DWORD effects;
        const char* face;
        LONG height;
        COLORREF color;
    };
    CGXFont boldSet;
    boldSet.SetWeight(700);
    CGXFont semibold;
    // A weight of 600 is not enough for the bold effect, so it is masked but off. Underline is set
    // to FALSE, which also puts its bit in the mask, unlike an attribute that was never set.
    semibold.SetWeight(600).SetItalic(TRUE).SetUnderline(FALSE).SetStrikeOut(TRUE);
    // Font heights are in twips, twenty to a point: 12 points give 240, and 8.25 points give 165.
    const Case cases[] = {
        {CGXStyle(), 0, 0, 0, 0, "", 0, 0},
        {CGXStyle().SetHorizontalAlignment(1), PFM_ALIGNMENT, PFA_CENTER, 0, 0, "", 0, 0},
        {CGXStyle().SetHorizontalAlignment(2), PFM_ALIGNMENT, PFA_RIGHT, 0, 0, "", 0, 0},
        {CGXStyle().SetHorizontalAlignment(0), PFM_ALIGNMENT, PFA_LEFT, 0, 0, "", 0, 0},
        {CGXStyle().SetFont(boldSet), 0, 0, CFM_BOLD, CFE_BOLD, "", 0, 0},
        {CGXStyle().SetFont(semibold), 0, 0, CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT,
         CFE_ITALIC | CFE_STRIKEOUT, "", 0, 0},
        {CGXStyle().SetFont(RichTestFont(u"Times New Roman", 12)), 0, 0, CFM_BOLD | CFM_FACE | CFM_SIZE, 0,
         "Times New Roman", 240, 0},
        {CGXStyle().SetFont(RichTestFont(u"Arial", 8.25, 700)), 0, 0, CFM_BOLD | CFM_FACE | CFM_SIZE, CFE_BOLD,
         "Arial", 165, 0},
        {CGXStyle().SetTextColor(RGB(0, 0, 255)), 0, 0, CFM_COLOR, 0, "", 0, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        // Both structures start zeroed, so a field the conversion leaves alone compares equal to
        // the table's 0 or empty string.
        PARAFORMAT pf{};
        CHARFORMAT cf{};
        control->StyleToFormats(pf, cf, c.style);
        // The conversion has to fill in cbSize itself, since a rich edit window uses it to tell
        // which version of the structure it is given. These are the sizes of the basic structures,
        // the character one with a char face name.
        EXPECT_EQ(pf.cbSize, 156u);
        EXPECT_EQ(cf.cbSize, 60u);
        EXPECT_EQ(pf.dwMask, c.paraMask);
        EXPECT_EQ(pf.wAlignment, c.alignment);
        EXPECT_EQ(cf.dwMask, c.charMask) << c.face;
        EXPECT_EQ(cf.dwEffects, c.effects) << c.face;
        EXPECT_STREQ(cf.szFaceName, c.face);
        EXPECT_EQ(cf.yHeight, c.height);
        EXPECT_EQ(cf.crTextColor, c.color);
        // Back again: what was set comes back set (weight as 700 or 400).
        CGXStyle back;
        control->FormatsToStyle(pf, cf, back);
        EXPECT_EQ(back.GetIncludeHorizontalAlignment(), c.paraMask != 0);
        if (c.paraMask) {
            EXPECT_EQ(back.GetHorizontalAlignment(), c.style.GetHorizontalAlignment());
        }
        EXPECT_EQ(back.GetIncludeTextColor(), (c.charMask & CFM_COLOR) != 0);
        if (c.charMask & CFM_COLOR) {
            EXPECT_EQ(back.GetTextColor(), c.color);
        }
        if (c.charMask & CFM_BOLD) {
            // Character formats know only bold or not bold, so the exact weight is lost on the
            // way: 600 went out as not bold and comes back as 400.
            EXPECT_EQ(back.GetFont().GetWeight(), (c.effects & CFE_BOLD) ? 700 : 400);
        }
        if (c.charMask & CFM_SIZE) {
            EXPECT_DOUBLE_EQ(back.GetFont().GetSize(), c.style.GetFont().GetSize());
            EXPECT_EQ(back.GetFont().GetFaceName(), c.style.GetFont().GetFaceName());
        }
        // Only the semibold row has this bit, so the fixed expectations here are that row's
        // values.
        if (c.charMask & CFM_ITALIC) {
            EXPECT_TRUE(back.GetFont().GetItalic());
            EXPECT_TRUE(back.GetFont().GetStrikeOut());
            EXPECT_FALSE(back.GetFont().GetUnderline());
        }
    }
}

TEST_F(RichEditCellTest, FormatsAppliedToACellGoIntoItsRtfNotItsStyle) {
    grid.SetValueRange(CGXRange(2, 2, 2, 2), u"{Hello}");
    CGXStyle bold;
    bold.SetFont(CGXFont().SetWeight(700)).SetHorizontalAlignment(1).SetTextColor(RGB(255, 0, 0));
    // With kMergeOverride the formats are merged into the value's RTF and taken out of the style,
    // so the checks on the stored style find no font, alignment or colour.
    ASSERT_TRUE(control->StoreStyle(2, 2, &bold, kMergeOverride, 0));
    CGXStyle stored;
    grid.GetParam()->GetData()->GetStyle(2, 2, stored, kMergeOverride, 0);
    EXPECT_FALSE(stored.GetIncludeFont());
    EXPECT_FALSE(stored.GetIncludeHorizontalAlignment());
    EXPECT_FALSE(stored.GetIncludeTextColor());
    EXPECT_NE(stored.GetValue().Find(u"\\b"), -1) << Utf16ToUtf8(std::u16string(stored.GetValue().GetString()));
    EXPECT_EQ(Shown(2, 2), CString(u"Hello"));
    const CGXStyle read = FormatsOf(2, 2);
    EXPECT_EQ(read.GetFont().GetWeight(), 700);
    EXPECT_EQ(read.GetHorizontalAlignment(), 1);
    EXPECT_EQ(read.GetTextColor(), RGB(255, 0, 0));

    // A value and formats together: the value takes them.
    CGXStyle italicValue;
    italicValue.SetValue(u"{new}").SetFont(CGXFont().SetItalic(TRUE));
    ASSERT_TRUE(control->StoreStyle(2, 3, &italicValue, kMergeOverride, 0));
    EXPECT_EQ(Shown(2, 3), CString(u"new"));
    EXPECT_TRUE(FormatsOf(2, 3).GetFont().GetItalic());
    // Formats of the cell being edited go to its selection.
    TypeInto(3, 3, u"abc");
    // Selects just the a of abc, so only that character should turn bold.
    control->SetSel(0, 1);
    ASSERT_TRUE(control->StoreStyle(3, 3, &bold, kMergeOverride, 0));
    EXPECT_TRUE(control->IsModified());
    CHARFORMAT cf{};
    control->GetSelectionCharFormat(cf);
    EXPECT_TRUE(cf.dwEffects & CFE_BOLD);
    EXPECT_TRUE(FormatsOf(3, 3).GetFont().GetBold());
    // Characters 1 to 3 are the b and c, which the bold format did not touch. The same cell now
    // reads as not bold because the selection moved.
    control->SetSel(1, 3);
    EXPECT_FALSE(FormatsOf(3, 3).GetFont().GetBold());
    // Copying and removing styles pass through as they are.
    CGXStyle copy;
    copy.SetFont(CGXFont().SetWeight(700)).SetValue(u"{c}");
    ASSERT_TRUE(control->StoreStyle(4, 1, &copy, kMergeCopy, 0));
    grid.GetParam()->GetData()->GetStyle(4, 1, stored, kMergeCopy, 0);
    // Unlike the kMergeOverride case, kMergeCopy leaves the font in the stored style and does not
    // rewrite the value.
    EXPECT_TRUE(stored.GetIncludeFont());
    EXPECT_EQ(stored.GetValue(), CString(u"{c}"));
}

// The grid's own SetStyleRange stores through the cell's control: a format set on the grid reaches the RTF.
TEST_F(RichEditCellTest, FormatsSetThroughTheGridGoIntoTheRtf) {
    grid.SetValueRange(CGXRange(5, 1, 5, 1), u"{Hi}");
    CGXStyle bold;
    bold.SetFont(CGXFont().SetWeight(700));
    ASSERT_TRUE(grid.SetStyleRange(CGXRange(5, 1, 5, 1), &bold));
    CGXStyle stored;
    grid.GetParam()->GetData()->GetStyle(5, 1, stored, kMergeOverride, 0);
    EXPECT_FALSE(stored.GetIncludeFont());
    EXPECT_NE(stored.GetValue().Find(u"\\b"), -1) << Utf16ToUtf8(std::u16string(stored.GetValue().GetString()));
    EXPECT_EQ(Shown(5, 1), CString(u"Hi"));
    EXPECT_TRUE(FormatsOf(5, 1).GetFont().GetBold());
}

TEST_F(RichEditCellTest, RtfWithEscapesGoesInAndOutOfTheCell) {
    const CString written = u"{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl ;\\red0\\green128\\blue0;}"
                            u"\\f0\\fs20 na\\'efve {\\cf1 caf\\u233?} \\u8364? \\u-10179?\\u-8704?\\par}";
    grid.SetValueRange(CGXRange(5, 1, 5, 1), written);
    // None of the fallback question marks may show, and the closing \par adds no line break to the
    // text.
    EXPECT_EQ(Shown(5, 1), CString(u"na\u00efve caf\u00e9 \u20ac \U0001F600"));
    // Edited and stored, the value is the window's own RTF: the same text and formats.
    grid.SetCurrentCell(5, 1);
    host.Paint();
    // The cell is not being edited yet, so End goes to the grid. The exclamation mark sent to the
    // window afterwards lands at the end of the text.
    grid.SendMessage(WM_KEYDOWN, VK_END, 1);
    host.Paint();
    Char(Window(), u'!');
    grid.SetCurrentCell(6, 1);
    const CString stored = Value(5, 1);
    EXPECT_NE(stored, written);
    EXPECT_EQ(Shown(5, 1), CString(u"na\u00efve caf\u00e9 \u20ac \U0001F600!"));
    grid.SetValueRange(CGXRange(5, 2, 5, 2), stored);
    // A value set directly is kept character for character; only an edit replaces it with the
    // window's own RTF.
    EXPECT_EQ(Value(5, 2), stored);
    control->SetSel(0, 0);
    CGXStyle formats;
    // The green of "café" survived: read it from a selection of it in an edited copy.
    grid.SetCurrentCell(5, 2);
    host.Paint();
    grid.SendMessage(WM_KEYDOWN, VK_HOME, 1);
    // "naïve " takes the first six characters, so 6 to 10 is exactly café. Its colour comes from
    // \cf1, the entry after the empty default one at the start of the colour table.
    control->SetSel(6, 10);
    EXPECT_EQ(FormatsOf(5, 2).GetTextColor(), RGB(0, 128, 0));
}

TEST_F(RichEditCellTest, AutoSizeGrowsTheRowLineByLineAndShrinksItBack) {
    grid.SetStyleRange(CGXRange(2, 1, 2, 1),
                       &CGXStyle().SetAutoSize(TRUE).SetWrapText(TRUE).SetFont(RichTestFont(u"Courier New", 10)));
    // The line height of that font.
    HDC dc = ::CreateCompatibleDC(nullptr);
    LOGFONTW lf{};
    // 200 twips are 10 points and 1440 make an inch: at 96 dots per inch that is 13.3, rounded to
    // 13. The minus sign asks for the character height without internal leading, so the font
    // matches the cell's.
    lf.lfHeight = -MulDiv(200, ::GetDeviceCaps(dc, LOGPIXELSY), 1440);
    // Eleven characters and the terminating zero.
    std::memcpy(lf.lfFaceName, u"Courier New", 12 * sizeof(WCHAR));
    HFONT font = ::CreateFontIndirectW(&lf);
    ::SelectObject(dc, font);
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::DeleteDC(dc);
    ::DeleteObject(font);
    const int line = tm.tmAscent + tm.tmDescent;
    const int start = grid.GetRowHeight(2);

    // Holds each height the row passes through, beginning with the one before typing, so a step is
    // the difference between neighbours.
    std::vector<int> heights{start};
    TypeInto(2, 1, u"w");
    for (int i = 0; i < 300; ++i) {
        // Puts a space after every five letters, so the text has places to wrap and grows line by
        // line.
        Char(Window(), i % 6 == 5 ? u' ' : u'w');
        host.Paint();
        if (grid.GetRowHeight(2) != heights.back()) {
            heights.push_back(grid.GetRowHeight(2));
        }
    }
    ASSERT_GE(heights.size(), 6u) << "the row grew as lines were added";
    // The first and last steps are left out: the first goes from the default height to what the
    // text needs, and the last is cut off by the limit checked next. Neither has to be a whole
    // line. With six heights, i runs from 2 to 4.
    for (size_t i = 2; i + 1 < heights.size(); ++i) {
        EXPECT_EQ(heights[i] - heights[i - 1], line) << "one line at a time";
    }
    // Up to what the grid window shows below the header row, and no further.
    CRect gridRect;
    grid.GetGridRect(gridRect);
    EXPECT_EQ(heights.back(), gridRect.Height() - 1 - grid.GetRowHeight(0));
    // The text went on wrapping after the row had stopped growing, so it was the limit and not the
    // end of the text that stopped it.
    EXPECT_GT(static_cast<int>(::SendMessageW(Window(), EM_GETLINECOUNT, 0, 0)), static_cast<int>(heights.size()));

    // Deleted, the text needs less: the row shrinks back to its height when editing started, not below.
    control->SetSel(0, -1);
    ::SendMessageW(Window(), WM_KEYDOWN, VK_DELETE, 1);
    host.Paint();
    EXPECT_EQ(grid.GetRowHeight(2), start);
    // Without AutoSize the row keeps its height.
    grid.SetCurrentCell(3, 1);
    TypeInto(3, 2, std::u16string(80, u'm'));
    // Row 3 is compared with row 2's starting height, as both began at the default.
    EXPECT_EQ(grid.GetRowHeight(3), start);
}

TEST_F(RichEditCellTest, MeasuresTheHeightItsValueNeedsInItsWidth) {
    grid.SetStyleRange(CGXRange(6, 2, 6, 2), &CGXStyle().SetFont(RichTestFont(u"Courier New", 10)));
    grid.SetValueRange(CGXRange(6, 2, 6, 2), u"{one\\par two\\par three}");
    grid.SetValueRange(CGXRange(6, 3, 6, 3), u"{one}");
    const CGXStyle& style = grid.LookupStyleRowCol(6, 2);
    CClientDC dc(&grid);
    const CSize three = control->CalcCellSize(&dc, 6, 2, style, nullptr, FALSE, 0);
    const CSize one = control->CalcCellSize(&dc, 6, 3, grid.LookupStyleRowCol(6, 3), nullptr, FALSE, 0);
    // With an empty content size the result is the borders alone, which can then be taken off the
    // measured heights.
    const CSize border = control->AddBorderSize(0, 0, style);
    // Three lines of the cell's font against one of the standard font, each with the borders and one pixel.
    EXPECT_GT(three.cy, 2 * (one.cy - border.cy));
    // Without the borders and the extra pixel, three equal lines must remain: with 16-pixel lines
    // that is 48, which divides by 3.
    EXPECT_EQ((three.cy - border.cy - 1) % 3, 0) << three.cy;
    EXPECT_EQ(three.cx, grid.GetColWidth(2)) << "the width it was measured in";
}

TEST_F(RichEditCellTest, EnterGoesToTheGridUnlessTheCellAllowsItAndCtrlEnterBreaksTheLine) {
    TypeInto(1, 1, u"ab");
    // The characters typed to start the edit were noted too, so the list is emptied to leave only
    // the keys under test.
    grid.keys.clear();
    ::SendMessageW(Window(), WM_KEYDOWN, VK_RETURN, 1);
    Char(Window(), u'\r');
    // Windows sends both a key-down and a carriage return for one Enter. Just the first may reach
    // the grid, or the one key press would be handled twice.
    EXPECT_EQ(grid.keys, std::vector<std::string>{"down 13"});
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_NE(SpyControl::Cell(row, col), "1,1") << "the grid moved on";
    EXPECT_EQ(Shown(1, 1), CString(u"ab")) << "and stored the text without a line break";
    // Ctrl+Enter stays in the window and breaks the line.
    TypeInto(1, 1, u"cd");
    {
        // Ctrl is held for this block only, so both messages have to be sent inside it. Ctrl+Enter
        // yields a line feed as its character, where plain Enter yields a carriage return.
        HeldKeys ctrl({VK_CONTROL});
        grid.keys.clear();
        ::SendMessageW(Window(), WM_KEYDOWN, VK_RETURN, 1);
        Char(Window(), u'\n');
    }
    EXPECT_TRUE(std::find(grid.keys.begin(), grid.keys.end(), "down 13") == grid.keys.end());
    EXPECT_EQ(control->GetLineCount(), 2);

    grid.SetStyleRange(CGXRange(2, 1, 2, 1), &CGXStyle().SetAllowEnter(TRUE));
    TypeInto(2, 1, u"cd");
    // The allowance belongs to the cell's style but acts through the shared window's style, so it
    // is checked once the edit in this cell has begun.
    EXPECT_TRUE(control->GetStyle() & ES_WANTRETURN);
    grid.keys.clear();
    ::SendMessageW(Window(), WM_KEYDOWN, VK_RETURN, 1);
    Char(Window(), u'\r');
    EXPECT_TRUE(std::find(grid.keys.begin(), grid.keys.end(), "down 13") == grid.keys.end());
    EXPECT_EQ(control->GetLineCount(), 2);
    // The arrows leave the text to the grid at its edges only.
    control->SetSel(1, 1);
    grid.keys.clear();
    ::SendMessageW(Window(), WM_KEYDOWN, VK_UP, 1);
    // The caret stands between c and d on the first line. There is no line above, so Up goes to
    // the grid, while Left still has a character to pass and stays in the window.
    EXPECT_EQ(grid.keys, std::vector<std::string>{"down 38"});
    grid.keys.clear();
    ::SendMessageW(Window(), WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_TRUE(grid.keys.empty());
    TypeInto(3, 2, u"ef");
    grid.keys.clear();
    ::SendMessageW(Window(), WM_KEYDOWN, VK_RIGHT, 1);
    EXPECT_EQ(grid.keys, std::vector<std::string>{"down 39"}) << "Right at the end of the text";
    TypeInto(3, 2, u"gh");
    control->SetSel(0, 0);
    grid.keys.clear();
    ::SendMessageW(Window(), WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_EQ(grid.keys, std::vector<std::string>{"down 37"}) << "Left at the start of the text";
}

TEST_F(RichEditCellTest, DeleteOnTheGridEmptiesTheCurrentCellButNotAReadOnlyOne) {
    grid.SetValueRange(CGXRange(1, 1, 2, 1), u"{abc}");
    grid.SetStyleRange(CGXRange(2, 1, 2, 1), &CGXStyle().SetReadOnly(TRUE));
    for (ROWCOL row : {1u, 2u}) {
        // Making the cell current starts no edit, so Delete is sent to the grid's window and has
        // to reach the control from there.
        grid.SetCurrentCell(row, 1);
        host.Paint();
        ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1);
        host.Paint();
    }
    grid.SetCurrentCell(3, 1);
    EXPECT_EQ(Shown(1, 1), CString());
    EXPECT_EQ(Shown(2, 1), CString(u"abc"));
}

TEST_F(RichEditCellTest, ADoubleClickStartsTheEditOnlyWhenTheGridAsksForIt) {
    grid.SetValueRange(CGXRange(1, 1, 1, 1), u"{abc}");
    for (WORD activation : {WORD(0x1), WORD(0x9)}) {
        // The two settings differ only in bit 0x8, so that bit alone decides whether the double
        // click starts the edit.
        grid.GetParam()->m_wActivateCell = activation;
        // Going to another cell and back ends an edit left from the previous round, so each round
        // starts with an inactive control.
        grid.SetCurrentCell(2, 1);
        grid.SetCurrentCell(1, 1);
        host.Paint();
        ASSERT_FALSE(control->IsActive());
        control->LButtonDblClk(MK_LBUTTON, control->GetInnerRect(1, 1).CenterPoint());
        EXPECT_EQ(control->IsActive(), activation == 0x9) << activation;
    }
    // The click replayed into the window leaves the library's busy flag up until a key, as for the user;
    // a key takes it down so that later measuring in this process is not ignored.
    ::SendMessageW(Window(), WM_KEYDOWN, VK_SHIFT, 1);
}

TEST_F(RichEditCellTest, PastedRichTextKeepsItsFormatsAndPlainTextGoesTheBaseWay) {
    const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 {\\b bold} {\\i it}}";
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // The clipboard needs a movable block, unlocked before it is handed over, with the terminating
    // zero included. Once SetClipboardData has taken the handle it belongs to the system, so it is
    // not freed here.
    HGLOBAL data = ::GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
    std::memcpy(::GlobalLock(data), rtf.c_str(), rtf.size() + 1);
    ::GlobalUnlock(data);
    ::SetClipboardData(CGXRichEditCtrl::RtfClipboardFormat(), data);
    ::CloseClipboard();

    grid.SetValueRange(CGXRange(3, 2, 3, 2), u"{old}");
    grid.SetCurrentCell(3, 2);
    host.Paint();
    EXPECT_TRUE(control->CanPaste());
    ASSERT_TRUE(control->Paste());
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(gridtest::WindowText(*control), CString(u"bold it")) << "the old text was selected and replaced";
    grid.SetCurrentCell(4, 2);
    EXPECT_EQ(Shown(3, 2), CString(u"bold it"));
    // The cell is no longer edited, so the whole value is read. A style holds one weight, and with
    // mixed runs it must be left unset rather than taken from one of them.
    EXPECT_FALSE(FormatsOf(3, 2).GetIncludeFont() && FormatsOf(3, 2).GetFont().GetIncludeWeight())
        << "bold and plain runs: no common weight";
    control->SetSel(0, 0);
    grid.SetCurrentCell(3, 2);
    host.Paint();
    // Characters 0 to 4 are the word bold, so this selection has a single weight to report.
    control->SetSel(0, 4);
    EXPECT_TRUE(FormatsOf(3, 2).GetFont().GetBold());

    // A read-only cell takes no paste; plain text is pasted as text into the active cell.
    grid.SetStyleRange(CGXRange(5, 2, 5, 2), &CGXStyle().SetValue(u"{kept}").SetReadOnly(TRUE));
    grid.SetCurrentCell(5, 2);
    EXPECT_FALSE(control->CanPaste());
    EXPECT_FALSE(control->Paste());
    grid.SetCurrentCell(6, 2);
    EXPECT_EQ(Shown(5, 2), CString(u"kept"));
    PutClipboardText(u"plain");
    TypeInto(6, 2, u"x");
    EXPECT_TRUE(control->CanPaste());
    EXPECT_TRUE(control->Paste());
    // The plain text went in at the caret, after the x that started the edit, and did not replace
    // it.
    EXPECT_EQ(gridtest::WindowText(*control), CString(u"xplain"));
}

TEST_F(RichEditCellTest, FindsAndReplacesInOtherCellsKeepingTheirFormats) {
    grid.SetValueRange(CGXRange(7, 1, 7, 1), u"{\\rtf1 alpha {\\b beta} gamma}");
    grid.SetValueRange(CGXRange(7, 3, 7, 3), u"{\\rtf1 nothing}");
    grid.SetCurrentCell(1, 1);
    CGXFindReplaceInfo info;
    info.m_strFind = u"BETA";
    // The search text is prepared again after each change of m_strFind or m_bCase and before the
    // next search.
    info.PrepareSearchText();
    EXPECT_FALSE(control->FindText(info, 7, 3, TRUE, TRUE));
    // A match in another cell makes that cell current, starts its edit and selects the match. BETA
    // finds beta as long as m_bCase is not set.
    ASSERT_TRUE(control->FindText(info, 7, 1, TRUE, TRUE));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(SpyControl::Cell(row, col), "7,1");
    EXPECT_TRUE(control->IsActive());
    EXPECT_EQ(control->GetSelText(), CString(u"beta"));
    info.m_bCase = TRUE;
    info.PrepareSearchText();
    EXPECT_FALSE(control->FindText(info, 7, 1, TRUE, TRUE)) << "case must match, also from the start";

    grid.SetCurrentCell(1, 1);
    info.m_bCase = FALSE;
    info.m_strFind = u"a";
    info.m_strReplace = u"AA";
    info.PrepareSearchText();
    const CString untouched = Value(7, 3);
    info.m_strFind = u"zz";
    info.PrepareSearchText();
    EXPECT_FALSE(control->ReplaceAll(info, 7, 3)) << "nothing found";
    EXPECT_EQ(Value(7, 3), untouched) << "nothing written";
    info.m_strFind = u"a";
    info.PrepareSearchText();
    ASSERT_TRUE(control->ReplaceAll(info, 7, 1));
    // Each a is replaced once: the letters put in are not searched again, though they would match
    // while case is ignored.
    EXPECT_EQ(Shown(7, 1), CString(u"AAlphAA betAA gAAmmAA"));
    grid.SetCurrentCell(7, 1);
    host.Paint();
    // "AAlphAA " is now eight characters long, so 8 to 12 is betA, inside the run that was bold
    // before the replacement.
    control->SetSel(8, 12);
    EXPECT_TRUE(FormatsOf(7, 1).GetFont().GetBold()) << "the bold run stays bold";
}

// A printout's DC maps its own units: the rich text is laid out in pixels all the same, at its own size, in
// the cell's place on the device.
TEST_F(RichEditCellTest, AMappedDcShowsTheTextAtItsSizeInTheCellsPixels) {
    grid.SetValueRange(CGXRange(4, 2, 4, 2), u"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Wide text}");
    const CGXStyle& style = grid.LookupStyleRowCol(4, 2);
    // The canvas owns its DC. Detaching it before the wrapper goes out of scope keeps the
    // wrapper's destructor from deleting it.
    const auto draw = [&](gditest::Canvas& canvas, const CRect& rect) {
        CDC dc;
        dc.Attach(canvas.dc());
        control->Draw(&dc, rect, 4, 2, style, nullptr);
        dc.Detach();
    };
    gditest::Canvas plain(300, 100);
    draw(plain, CRect(20, 20, 220, 50));
    gditest::Canvas mapped(300, 100);
    ::SetMapMode(mapped.dc(), MM_ANISOTROPIC);
    ::SetWindowExtEx(mapped.dc(), 1, 1, nullptr);
    ::SetViewportExtEx(mapped.dc(), 2, 2, nullptr);
    // The mapping doubles each unit, so 10,10,110,25 covers the same device pixels, 20,20,220,50,
    // as the rectangle drawn unmapped.
    draw(mapped, CRect(10, 10, 110, 25));
    const CRect ink = plain.Ink();
    const CRect mappedInk = mapped.Ink();
    // Two blank canvases would also have equal extents, so the plain one must have something drawn
    // on it before the comparison means anything.
    ASSERT_FALSE(ink.IsRectEmpty());
    EXPECT_EQ(mappedInk.Size(), ink.Size()) << "the glyphs at their own size";
    EXPECT_TRUE(CRect(20, 20, 220, 50).PtInRect(mappedInk.TopLeft()) && mappedInk.right <= 220 &&
                mappedInk.bottom <= 50)
        << "inside the cell's pixels";
}

TEST_F(RichEditCellTest, AnInactiveCellRendersItsRtfInItsColours) {
    grid.SetColWidth(2, 2, 200);
    grid.SetRowHeight(4, 4, 30);
    grid.SetValueRange(CGXRange(4, 2, 4, 2),
                       u"{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                       u"\\f0\\fs28\\cf1\\b RED \\cf2 BLUE}");
    // The edit window must not be on the cell under test, so that its pixels come from the
    // control's drawing.
    grid.SetCurrentCell(1, 1);
    host.Paint();
    const CRect cell = grid.CalcCellRect(4, 2);
    int red = 0;
    int blue = 0;
    for (int y = cell.top; y < cell.bottom; ++y) {
        for (int x = cell.left; x < cell.right; ++x) {
            const COLORREF c = host.Pixel(x, y);
            // Only pixels of the exact colour count; smoothed glyph edges are blends and are
            // missed. The text is bold and 14 points, as \fs counts half points, so enough solid
            // pixels remain to pass 40.
            red += c == RGB(255, 0, 0);
            blue += c == RGB(0, 0, 255);
        }
    }
    EXPECT_GT(red, 40);
    EXPECT_GT(blue, 40);
    // The same cell edited shows its window there, with the same text.
    grid.SetCurrentCell(4, 2);
    grid.SendMessage(WM_KEYDOWN, VK_END, 1);
    host.Paint();
    EXPECT_TRUE(control->IsWindowVisible());
    CRect window;
    control->GetWindowRect(&window);
    // GetWindowRect answers in screen coordinates, while the cell's rectangle is in the grid's
    // client coordinates, so one must be converted before they are compared.
    grid.ScreenToClient(&window);
    EXPECT_TRUE(window.left >= cell.left && window.top >= cell.top && window.right <= cell.right &&
                window.bottom <= cell.bottom)
        << "the window lies inside the cell";
    EXPECT_EQ(gridtest::WindowText(*control), CString(u"RED BLUE"));
}

} // namespace
} // namespace gridtest
