// The edit cell's variants on the engine's test grid: the spin edit's steps by its bounds and its buttons,
// the hot-spot button and its notification, the scrolling edit's bar, and the password cell that shows and
// copies nothing in clear.
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXArrowButton.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "grid_controls/CGXHotSpotEdit.h"
#include "grid_controls/CGXPasswordControl.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/CGXVScrollEdit.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/ControlConstants.h"
#include "platform/display/InputApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/GridControlsTestSupport.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace gridtest {
namespace {

// Tests four edit controls, each through a fixture that registers it under its own id on the test
// grid. Mouse messages go to the grid at places read from the control's child buttons, so
// PlaceChildren has to lay these out before a click is aimed. Typed characters start an edit
// through the grid and may then go straight to the edit window. The results are read from the
// window's text while the cell is edited, from the stored value after it is left, and from the
// grid's list of button clicks.
constexpr WORD kSpinId = 52519;
constexpr WORD kHotSpotId = 52518;
constexpr WORD kScrollId = 52521;
constexpr WORD kPasswordId = 52537;

// Bounds as the spin edit reads them: an empty text is no bound.
CGXStyle SpinStyle(const char16_t* min, const char16_t* max, const char16_t* wrap = u"",
                   const char16_t* start = u"") {
    CGXStyle style;
    // All four attributes are written even when empty, so each style states its bounds in full.
    style.SetUserAttribute(CGXSpinEdit::kMinAttribute, min)
        .SetUserAttribute(CGXSpinEdit::kMaxAttribute, max)
        .SetUserAttribute(CGXSpinEdit::kWrapAttribute, wrap)
        .SetUserAttribute(CGXSpinEdit::kStartAttribute, start);
    return style;
}

// Adds to the common fixture the way from a cell to its arrow buttons: make the cell current, lay
// the buttons out, then press at the centre of one.
class SpinEditTest : public CellControlFixture<CGXSpinEdit> {
protected:
    void SetUp() override { Init(new CGXSpinEdit(&grid, kSpinId), kSpinId); }
    POINT ButtonCentre(CGXChild* button) {
        CRect rect;
        button->GetRect(rect);
        return rect.CenterPoint();
    }
    // A press and release on the cell's up or down button.
    void ClickButton(ROWCOL row, ROWCOL col, BOOL up) {
        // The buttons are laid out in the cell being pressed: make it current to find them (a current cell
        // made current again would store its edit).
        if (!grid.IsCurrentCell(row, col)) {
            grid.SetCurrentCell(row, col);
        }
        // Places the buttons beside the text's rectangle of this very cell. Without it
        // ButtonCentre would read where they were last laid out, perhaps in another cell.
        control->PlaceChildren(row, col, control->GetInnerRect(row, col));
        const POINT at =
            ButtonCentre(up ? static_cast<CGXChild*>(control->GetUpButton()) : control->GetDownButton());
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
};

TEST_F(SpinEditTest, StepsWithinTheBoundsWrappingOnlyWithBothEndsKnown) {
    struct Case {
        // Carries the bounds, the wrap setting and the start value.
        CGXStyle style;
        // The text before the step. An empty one takes the start value without stepping, 10 in
        // either direction, though a maximum of 5 still cuts it to 5. A text that is no number
        // counts as 0, so "abc" gives 1 or -1.
        const char16_t* text;
        BOOL up;
        // The last two cases stand at the ends of the integer range, where one more step must stay
        // put and not overflow.
        long expected;
    };
    // With bounds 1 to 5 and wrapping, 5 goes up to 1 and 1 goes down to 5; without wrapping both
    // stay. A missing minimum leaves nothing to wrap to, so 5 stays 5. A value outside is brought
    // to a bound: 7 going down would be 6, still above 5, and gives 5, while -8 going up gives the
    // minimum, 3.
    const Case cases[] = {
        {SpinStyle(u"1", u"5", u"1"), u"5", TRUE, 1},
        {SpinStyle(u"1", u"5", u"1"), u"1", FALSE, 5},
        {SpinStyle(u"1", u"5"), u"5", TRUE, 5},
        {SpinStyle(u"1", u"5"), u"1", FALSE, 1},
        {SpinStyle(u"", u"5", u"1"), u"5", TRUE, 5},
        {SpinStyle(u"1", u"5", u"0"), u"3", TRUE, 4},
        {SpinStyle(u"", u"", u"", u"10"), u"", TRUE, 10},
        {SpinStyle(u"", u"", u"", u"10"), u"", FALSE, 10},
        {SpinStyle(u"", u"", u"", u"10"), u"3", TRUE, 4},
        {SpinStyle(u"", u"5", u"", u"10"), u"", TRUE, 5},
        {SpinStyle(u"", u""), u"abc", TRUE, 1},
        {SpinStyle(u"", u""), u"abc", FALSE, -1},
        {SpinStyle(u"", u"5"), u"7", TRUE, 5},
        {SpinStyle(u"", u"5"), u"7", FALSE, 5},
        {SpinStyle(u"1", u"5", u"1"), u"7", TRUE, 1},
        {SpinStyle(u"3", u""), u"-8", TRUE, 3},
        {SpinStyle(u"", u""), u"2147483647", TRUE, INT_MAX},
        {SpinStyle(u"", u""), u"-2147483648", FALSE, INT_MIN},
    };
    for (const Case& c : cases) {
        // The bounds stay in the control between calls, so each case must read its own before it
        // asks for the next value.
        control->ReadBounds(c.style);
        EXPECT_EQ(control->NextValue(c.text, c.up), c.expected)
            << Utf16ToUtf8(std::u16string(c.text)) << (c.up ? " up" : " down");
    }
}

TEST_F(SpinEditTest, TheButtonsStepTheCellAndTheGridStoresTheResult) {
    CGXStyle bounded = SpinStyle(u"1", u"5", u"1");
    bounded.SetValue(u"4");
    SetCell(2, 2, bounded);
    ClickButton(2, 2, TRUE);
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(WindowText(*control), CString(u"5"));
    ClickButton(2, 2, TRUE);
    EXPECT_EQ(WindowText(*control), CString(u"1")) << "wrapped";
    ClickButton(2, 2, FALSE);
    EXPECT_EQ(WindowText(*control), CString(u"5"));
    // One entry for each of the three clicks, including the two that wrapped.
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,2", "2,2", "2,2"}));
    EXPECT_EQ(Value(2, 2), CString(u"4")) << "stored when the cell is left";
    // Until now the steps have changed only the window's text. Leaving the cell writes the last of
    // them, 5, to the grid.
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"5"));

    // The bounds are read at each press: a cell without them steps freely.
    SetCell(4, 1, CGXStyle().SetValue(u"9"));
    ClickButton(4, 1, TRUE);
    // The bounds 1 to 5 of the earlier cell, if still in force, would have wrapped the 10 to 1.
    EXPECT_EQ(WindowText(*control), CString(u"10"));
}

// Clicks that come fast count each: the second of a pair comes as a double-click, and steps all the same.
TEST_F(SpinEditTest, FastClicksOnAnArrowStepOnceEach) {
    SetCell(2, 2, CGXStyle().SetValue(u"0"));
    grid.SetCurrentCell(2, 2);
    control->PlaceChildren(2, 2, control->GetInnerRect(2, 2));
    const POINT at = ButtonCentre(control->GetUpButton());
    // Three pairs of two presses make six steps, from 0 to 6. If the double-click message were
    // ignored, the count would stop at 3.
    for (int pair = 0; pair < 3; ++pair) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
        Send(WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
    EXPECT_EQ(WindowText(*control), CString(u"6"));
}

TEST_F(SpinEditTest, AReadOnlyCellKeepsItsValueButReportsTheClick) {
    CGXStyle locked;
    locked.SetValue(u"3").SetReadOnly(TRUE);
    SetCell(2, 3, locked);
    ClickButton(2, 3, TRUE);
    EXPECT_EQ(WindowText(*control), CString(u"3"));
    EXPECT_FALSE(control->IsModified());
    // The click is reported although no step was made, so the report does not depend on the value
    // changing.
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,3"}));
}

TEST_F(SpinEditTest, HoldingAButtonWhileThePointerMovesRepeatsTheStep) {
    DWORD now = 1000;
    const std::function<DWORD()> saved = CGXArrowButton::RepeatClock();
    // The clock is shared by the arrow buttons, and this one refers to a local variable. The saved
    // clock must be back in place before the test returns, or a later press would read a variable
    // that is gone.
    CGXArrowButton::RepeatClock() = [&] { return now; };
    SetCell(3, 3, CGXStyle().SetValue(u"0"));
    grid.SetCurrentCell(3, 3);
    control->PlaceChildren(3, 3, control->GetInnerRect(3, 3));
    const POINT at = ButtonCentre(control->GetUpButton());
    Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
    // The press at 1000 makes the first step. The moves then let time pass in steps of 10 ms, and
    // the button repeats at 1500 and 1650. At that pace the next would come at 1800, after the
    // loop has ended at 1700, so the count is 3.
    for (; now <= 1700; now += 10) {
        Send(WM_MOUSEMOVE, MK_LBUTTON, at);
    }
    Send(WM_LBUTTONUP, 0, at);
    CGXArrowButton::RepeatClock() = saved;
    EXPECT_EQ(WindowText(*control), CString(u"3")) << "at 0, 500 and 650 ms";
}

TEST_F(SpinEditTest, TheButtonsTakeAColumnAtTheRightThatTheTextKeepsClearOf) {
    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    const CRect cell = grid.CalcCellRect(2, 2);
    const CRect text = control->GetInnerRect(2, 2, &cell, &style);
    // The qualified call gives the width a plain cell would have, and the 14 pixels are the
    // buttons' column. AddBorderSize below adds the same 14, so a size worked out from the text
    // leaves room for the column.
    EXPECT_EQ(text.right, control->CGXStatic::GetInnerRect(2, 2, &cell, &style).right - 14);
    EXPECT_EQ(control->AddBorderSize(10, 10, style).cx,
              control->CGXStatic::AddBorderSize(10, 10, style).cx + 14);
    control->PlaceChildren(2, 2, text);
    CRect up;
    CRect down;
    control->GetUpButton()->GetRect(up);
    control->GetDownButton()->GetRect(down);
    // The column is 14 pixels wide and begins one pixel inside the text's right edge. A text 17
    // pixels high gives the up button (17 - 2) / 2 = 7 pixels, and the down button takes the other
    // 8, so an odd pixel is never lost between them.
    EXPECT_EQ(up,
              CRect(text.right - 1, text.top + 1, text.right + 13, text.top + 1 + (text.Height() - 2) / 2));
    EXPECT_EQ(down.top, up.bottom);
    EXPECT_EQ(down.bottom, text.bottom - 1);
    EXPECT_FALSE(control->CanFloatCell(2, 2, style, TRUE));
}

class HotSpotEditTest : public CellControlFixture<CGXHotSpotEdit> {
protected:
    void SetUp() override { Init(new CGXHotSpotEdit(&grid, kHotSpotId), kHotSpotId); }
    // Lays the button out beside a rectangle of the test's choosing, so that its size can be
    // checked apart from the grid's own row heights.
    CRect ButtonIn(const CRect& text) {
        control->PlaceChildren(1, 1, text);
        CRect rect;
        control->GetButton()->GetRect(rect);
        return rect;
    }
};

TEST_F(HotSpotEditTest, TheButtonIs13PixelsHighAndOneDownWhereTheCellHasRoom) {
    EXPECT_EQ(ButtonIn(CRect(0, 0, 87, 12)), CRect(86, 0, 99, 12)) << "cut to a 12-pixel cell";
    // The button runs from 87 - 1 = 86 to 86 + 13 = 99. In 20 pixels it starts at 1 and ends at 1
    // + 13 = 14. The 12 pixels above cannot hold that, so there it starts at 0 and fills the
    // height.
    EXPECT_EQ(ButtonIn(CRect(0, 0, 87, 20)), CRect(86, 1, 99, 14));
    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    const CRect cell = grid.CalcCellRect(2, 2);
    EXPECT_EQ(control->GetInnerRect(2, 2, &cell, &style).right,
              control->CGXStatic::GetInnerRect(2, 2, &cell, &style).right - 13);
}

TEST_F(HotSpotEditTest, AClickOnTheButtonReachesTheGridAndOtherCellsShowNoButton) {
    grid.SetCurrentCell(2, 2);
    control->PlaceChildren(2, 2, control->GetInnerRect(2, 2));
    CRect button;
    control->GetButton()->GetRect(button);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, button.CenterPoint());
    // Checked between the press and the release, the only time at which the button is held down.
    EXPECT_TRUE(control->GetButton()->IsPressed());
    Send(WM_LBUTTONUP, 0, button.CenterPoint());
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,2"}));
    EXPECT_FALSE(control->IsModified());

    // The button's frame is the one DrawEdge call in a cell's drawing, so counting these calls
    // tells whether a button was painted: one in the current cell, none in another.
    EXPECT_EQ(Only(Record(2, 2, grid.CalcCellRect(2, 2)), "DrawEdge").size(), 1u);
    EXPECT_TRUE(Only(Record(3, 3, grid.CalcCellRect(3, 3)), "DrawEdge").empty());
}

class ScrollEditTest : public CellControlFixture<CGXVScrollEdit> {
protected:
    void SetUp() override { Init(new CGXVScrollEdit(&grid, kScrollId), kScrollId); }
};

TEST_F(ScrollEditTest, AWrappedCellsWindowHasItsBarWhateverTheStyleSaysAndTheTextKeepsClearOfIt) {
    grid.SetRowHeight(2, 2, 60);
    CGXStyle wrapped;
    // The style asks for wrapping and against a scroll bar. The test wants the bar all the same.
    wrapped.SetWrapText(TRUE).SetVerticalScrollbar(FALSE).SetValue(u"one two three four five six seven");
    SetCell(2, 2, wrapped);
    grid.SetCurrentCell(2, 2);
    host.Paint();
    // The character starts the edit, and the paint after it brings the window into view, so the
    // window can be measured only then.
    grid.SendMessage(WM_CHAR, u'x', 1);
    host.Paint();
    ASSERT_TRUE(control->IsWindowVisible());
    EXPECT_TRUE(control->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(control->GetDlgCtrlID(), kScrollId);

    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    const CRect cell = grid.CalcCellRect(2, 2);
    // The text gives up the width of a system scroll bar. The window itself, measured below, keeps
    // the full width, because its bar is part of it.
    EXPECT_EQ(control->GetInnerRect(2, 2, &cell, &style).right,
              control->CGXStatic::GetInnerRect(2, 2, &cell, &style).right - ::GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(control->GetInnerRect(2, 2, &cell).right, control->CGXStatic::GetInnerRect(2, 2, &cell).right)
        << "without a style the whole width";
    CRect window;
    control->GetWindowRect(&window);
    grid.ScreenToClient(&window);
    EXPECT_EQ(window.right, control->CGXStatic::GetInnerRect(2, 2, &cell, &style).right)
        << "the window's own bar lies at the cell's edge";
    grid.TransferCurrentCell(FALSE);
}

class PasswordTest : public CellControlFixture<CGXPasswordControl> {
protected:
    void SetUp() override {
        Init(new CGXPasswordControl(&grid, kPasswordId), kPasswordId);
        SetCell(2, 2, CGXStyle().SetValue(u"secret"));
    }
};

TEST_F(PasswordTest, TheCellShowsOneStarPerCharacterAndStoresTheRealText) {
    CString shown;
    // The null value makes the control take the text from the style, which holds secret. Its six
    // letters become six stars.
    EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, nullptr, grid.LookupStyleRowCol(2, 2)));
    EXPECT_EQ(shown, CString(u"******"));
    const auto records = Record(2, 2, grid.CalcCellRect(2, 2));
    // Searches the recorded drawing calls. With the quotes in the pattern, exactly six stars must
    // have been drawn, since a longer run would not match.
    const auto holds = [&](const char* text) {
        return std::any_of(records.begin(), records.end(),
                           [&](const std::string& record) { return record.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(holds("\"******\""));
    EXPECT_FALSE(holds("secret"));

    grid.SetCurrentCell(2, 2);
    host.Paint();
    CString value;
    EXPECT_TRUE(control->GetCellValue(value));
    EXPECT_EQ(value, CString(u"secret")) << "the value of the cell not being edited, not its display";
    // This first character goes to the grid and starts the edit in place of the old text. The
    // other three are sent to the window that the edit has opened.
    grid.SendMessage(WM_CHAR, u'p', 1);
    host.Paint();
    ASSERT_TRUE(control->IsWindowVisible());
    EXPECT_TRUE(control->GetStyle() & ES_PASSWORD);
    // The Windows edit control hides its text only when it is single-line, so the multi-line style
    // must be off for the stars to appear.
    EXPECT_FALSE(control->GetStyle() & ES_MULTILINE);
    EXPECT_EQ(control->GetPasswordChar(), u'*');
    for (char16_t c : std::u16string(u"ass")) {
        ::SendMessageW(control->GetSafeHwnd(), WM_CHAR, c, 1);
    }
    // The stars are only drawn. The window still holds the typed text, and that is what the cell
    // stores when it is left.
    EXPECT_EQ(WindowText(*control), CString(u"pass"));
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"pass"));
}

TEST_F(PasswordTest, NeitherCopyNorCutPutsTheTextOnTheClipboard) {
    // A known text on the clipboard makes a write to it show, even one that would put stars or an
    // empty text there.
    PutClipboardText(u"marker");
    grid.SetCurrentCell(2, 2);
    EXPECT_TRUE(control->Copy()) << "inactive: the cell is not copied either";
    EXPECT_EQ(ClipboardText(), CString(u"marker"));
    host.Paint();
    // End starts the edit without changing the text, so the window still holds secret for the copy
    // and the cut.
    grid.SendMessage(WM_KEYDOWN, VK_END, 1);
    host.Paint();
    ASSERT_TRUE(control->IsActive());
    // Selects the whole text, so that both operations have something they could take.
    control->SetSel(0, -1);
    EXPECT_TRUE(control->Copy());
    // Cut answers TRUE as Copy does, yet it neither writes to the clipboard nor removes the
    // selected text, as the two checks below show.
    EXPECT_TRUE(control->Cut());
    EXPECT_EQ(ClipboardText(), CString(u"marker"));
    EXPECT_EQ(WindowText(*control), CString(u"secret"));

    // Ctrl+C and Shift+Delete in the window: the edit cell's keys reach the password cell's own operations.
    {
        // The character 3 sent below is what Ctrl+C types. The key is held as well, so that the
        // keyboard's state agrees with it.
        HeldKeys ctrl({VK_CONTROL});
        ::SendMessageW(control->GetSafeHwnd(), WM_CHAR, 3, 1);
    }
    {
        // Shift+Delete is the edit control's older key for Cut, so it too must leave the text in
        // the window.
        HeldKeys shift({VK_SHIFT});
        ::SendMessageW(control->GetSafeHwnd(), WM_KEYDOWN, VK_DELETE, 1);
    }
    EXPECT_NE(ClipboardText(), CString(u"secret"));
    EXPECT_EQ(WindowText(*control), CString(u"secret"));
    grid.TransferCurrentCell(FALSE);
}

} // namespace
} // namespace gridtest
