// The calculator: entries and operations as sequences of its buttons' codes, the error state, the layout of
// its window, its keys and mouse; the pop-up form's result and closing.
#include "grid_input/CGXBCalculator.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "platform/base/Locale.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "grid/base/GridSysColorCache.h"
#include "tests/grid_input/GridInputTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace gridinputtest {
namespace {

using Calc = CGXBCalculator;

// Runs a sequence such as "12+7=": digits, the decimal point, + - * / % =, C (clear all), E (clear entry)
// and < (backspace).
void Press(CGXBCalculator& calc, const std::string& keys) {
    // What DoOperation returns is ignored, so a refused key does not end the sequence: the keys
    // after it are still pressed.
    for (char key : keys) {
        int code = 0;
        switch (key) {
        case '+': code = Calc::kAdd; break;
        case '-': code = Calc::kSubtract; break;
        case '*': code = Calc::kMultiply; break;
        case '/': code = Calc::kDivide; break;
        case '%': code = Calc::kPercent; break;
        case '=': code = Calc::kEquals; break;
        case '.': code = Calc::kDecimalPoint; break;
        case 'C': code = Calc::kClearAll; break;
        case 'E': code = Calc::kClearEntry; break;
        case '<': code = Calc::kBackspace; break;
        // Any character not listed above is taken as a digit by its distance from '0', so '7'
        // gives kDigit0 + 7. Nothing checks the range, so a sequence may hold just the characters
        // named above the function.
        default: code = Calc::kDigit0 + (key - '0'); break;
        }
        calc.DoOperation(code);
    }
}

// The text is handed out as a std::u16string so that comparing it with a u"" literal compares the
// characters.
std::u16string Shown(CGXBCalculator& calc) {
    return calc.GetDisplayText().str();
}

// Pins the locale, since the expected texts are written with a point as decimal separator and
// would not match under a locale that uses a comma. A failed ASSERT in SetUp keeps the test body
// from running.
class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS)); }
    // Runs after a failed test too, so the German locale that one test sets does not reach the
    // next.
    void TearDown() override { DolivaSetUserLocale(0); }
};

// A window that keeps the texts of the calculator's results.
class ResultWindow : public Recorder {
public:
    // lParam carries a pointer to the result's text. The text is copied into results while the
    // message is being handled, so the test can read it after the calculator that sent it is gone.
    // The message then goes on to Recorder like the others.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == GXBCALC_RESULT) {
            results.push_back(reinterpret_cast<LPCTSTR>(lParam));
        }
        return Recorder::WindowProc(message, wParam, lParam);
    }
    std::vector<std::u16string> results;
};

} // namespace

// Operations run strictly left to right, without precedence: "2+3*4=" is (2+3)*4 = 20. A percent
// key finishes the operation without "=": "50*10%" shows 50*10/100 = 5. E drops the entry and
// keeps the pending operation, so "9+8E3=" is 9+3 = 12, while C drops both and "9+8C3=" leaves 3.
// A whole number is shown with a trailing decimal point. The last case gives 99999999999990,
// fourteen digits before the point where thirteen fit.
TEST_F(CalculatorTest, OperationSequences) {
    struct Case {
        const char* keys;
        const char16_t* shown;
    };
    const Case cases[] = {
        {"", u"0."},
        {"0", u"0."},
        {"000", u"0."},
        {"12+7=", u"19."},
        {"12-7=", u"5."},
        {"7-12=", u"-5."},
        {"6*7=", u"42."},
        {"1/4=", u"0.25"},
        {"1/3=", u"0.333333333333333"},
        {"50*10%", u"5."},
        {"50/10%", u"5."},
        {"50+10%", u"0."},
        {"0.1+0.2=", u"0.3"},
        {"1=", u"1."},
        {"2+3*4=", u"20."},
        // The pending operation repeats on the result of the one before.
        {"2+3+", u"5."},
        {"123<", u"12."},
        {"1<<<", u"0."},
        {"12+7.5=<", u"19.5"}, // a result is no entry to take back
        {"1..5", u"1.5"},
        {".5", u"0.5"},
        {"9+8E3=", u"12."},
        {"9+8E=", u"9."}, // the cleared entry counts as 0
        {"9+8E", u"0."},
        {"9+8C3=", u"3."},
        // The shown result is the entry the next operation takes.
        {"5+=", u"10."},
        // Fifteen digits at most, thirteen of them before the decimal point.
        {"1234567890123456", u"1234567890123."},
        {"0.12345678901234567", u"0.123456789012345"},
        // A result too long to show.
        {"9999999999999*10=", u"Error "},
    };
    // A new calculator for each case, so that no pending operation or error is carried into the
    // next one.
    for (const Case& c : cases) {
        CGXBCalculator calc;
        Press(calc, c.keys);
        EXPECT_EQ(Shown(calc), c.shown) << c.keys;
    }
}

// The counter stands before the division and still reads 6 after six refused keys, so reaching the
// error state makes no beep itself; the refused keys do, one each.
TEST_F(CalculatorTest, DivisionByZeroIsAnErrorUntilCOrCE) {
    BeepCounter beeps;
    CGXBCalculator calc;
    Press(calc, "12/0=");
    EXPECT_TRUE(calc.IsError());
    EXPECT_EQ(Shown(calc), u"Error ");
    for (int code : {int(Calc::kDigit0 + 5), int(Calc::kAdd), int(Calc::kEquals), int(Calc::kDecimalPoint),
                     int(Calc::kBackspace), int(Calc::kPercent)}) {
        EXPECT_FALSE(calc.DoOperation(code)) << code;
    }
    EXPECT_EQ(beeps.Count(), 6u);
    // A code that belongs to no button is refused as well, but silently: the count stays at 6.
    EXPECT_FALSE(calc.DoOperation(99));
    EXPECT_EQ(beeps.Count(), 6u);
    ASSERT_TRUE(calc.DoOperation(Calc::kClearEntry));
    EXPECT_FALSE(calc.IsError());
    EXPECT_EQ(Shown(calc), u"0.");
    // Shows that clearing the error also dropped the pending "12/". Had it survived, "3+" would
    // have made 12/3 = 4 and the result would be 8.
    Press(calc, "3+4=");
    EXPECT_EQ(Shown(calc), u"7.");
}

TEST_F(CalculatorTest, TooManyDigitsBeepAndChangeNothing) {
    BeepCounter beeps;
    CGXBCalculator calc;
    Press(calc, "1234567890123");
    EXPECT_EQ(beeps.Count(), 0u);
    // The fourteenth digit is over the limit of thirteen before the decimal point: one beep, and
    // the entry keeps its text.
    Press(calc, "4");
    EXPECT_EQ(beeps.Count(), 1u);
    // The entry text has no trailing decimal point, unlike the display text, which would read
    // "1234567890123." here.
    EXPECT_EQ(calc.GetEntryText(), CString(u"1234567890123"));
}

TEST_F(CalculatorTest, AValueSetShowsAndTheLocalesDecimalPoint) {
    CGXBCalculator calc;
    calc.SetValue(-12.5);
    EXPECT_EQ(Shown(calc), u"-12.5");
    // A value that was set serves as the left operand just as a typed one does: -12.5 * 2 = -25.
    Press(calc, "*2=");
    EXPECT_EQ(Shown(calc), u"-25.");

    // The locale is changed before the second calculator is constructed, and that new one is used
    // for the German texts.
    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    CGXBCalculator german;
    // The '.' here is Press's own sign for the kDecimalPoint code, not a character given to the
    // calculator, so the same sequence works in both locales and just the shown text has the
    // comma.
    Press(german, "1.5+1=");
    EXPECT_EQ(Shown(german), u"2,5");
    german.SetValue(0.25);
    EXPECT_EQ(Shown(german), u"0,25");
}

// Buttons are addressed by index throughout: 0 is C, 4 and 5 are "7" and "8", 16 is the zero and
// 19 is Enter. A change in the order of the buttons breaks these tests even if the window looks
// right.
TEST_F(CalculatorTest, TheWindowLaysOutTwentyButtonsUnderTheDisplay) {
    Recorder owner;
    CGXBCalculator calc;
    calc.SetValue(42);
    ASSERT_TRUE(calc.CreateCalculatorWindow(0, WS_CHILD | WS_VISIBLE | Calc::kRaisedBorder, 5, 5, &owner, nullptr));
    EXPECT_EQ(Shown(calc), u"42.");
    ASSERT_EQ(calc.GetButtonCount(), 20);
    const CRect display = calc.GetDisplayRect();
    const CGXBCalcBtn* clear = calc.GetButton(0);
    const CGXBCalcBtn* zero = calc.GetButton(16);
    const CGXBCalcBtn* enter = calc.GetButton(19);
    EXPECT_EQ(clear->m_label, CString(u"C"));
    // The bottom of a rectangle is exclusive, so a top equal to display.bottom is already clear of
    // the display; the -1 lets that case pass.
    EXPECT_GT(clear->m_rect.top, display.bottom - 1);
    EXPECT_EQ(zero->m_rect.Width(), 2 * clear->m_rect.Width());
    // Exactly four widths, starting at C's left edge, means that the columns touch without gaps.
    EXPECT_EQ(enter->m_rect.Width(), 4 * clear->m_rect.Width());
    EXPECT_EQ(enter->m_rect.left, clear->m_rect.left);
    EXPECT_EQ(display.right, calc.GetButton(3)->m_rect.right);
    EXPECT_GT(calc.GetDisplayCapacity(), 5);
    CRect client;
    calc.GetClientRect(&client);
    // The margins belong to the layout as well: 4 pixels to the right of the display and 1 below
    // the Enter button.
    EXPECT_EQ(client.right, display.right + 4);
    EXPECT_EQ(client.bottom, enter->m_rect.bottom + 1);

    // Typed characters and keys press the buttons.
    for (char16_t c : std::u16string(u"c7*6")) {
        calc.SendMessage(WM_CHAR, c, 1);
    }
    // The Return key completes the typed "7*6" as the equals button would.
    calc.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(Shown(calc), u"42.");
    calc.SendMessage(WM_CHAR, u'E', 1);
    calc.SendMessage(WM_CHAR, u'9', 1);
    // Delete takes the typed 9 away. The "0." it leaves is what the mouse steps below start from,
    // so a digit entered by mistake would show there.
    calc.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Shown(calc), u"0.");

    // A press released over another button does nothing; released over its own it operates.
    const CPoint seven = calc.GetButton(4)->m_rect.CenterPoint();
    const CPoint eight = calc.GetButton(5)->m_rect.CenterPoint();
    calc.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(seven.x, seven.y));
    EXPECT_TRUE(calc.GetButton(4)->IsPressed());
    calc.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(eight.x, eight.y));
    // Moving off the button releases its look while the mouse button is still down, and the
    // release over "8" enters neither digit.
    EXPECT_FALSE(calc.GetButton(4)->IsPressed());
    calc.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(eight.x, eight.y));
    EXPECT_EQ(Shown(calc), u"0.");
    calc.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(seven.x, seven.y));
    calc.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(seven.x, seven.y));
    EXPECT_EQ(Shown(calc), u"7.");
    EXPECT_FALSE(calc.GetButton(4)->IsPressed());
    // A cancelled press does nothing.
    calc.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(seven.x, seven.y));
    calc.SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(calc.GetButton(4)->IsPressed());
    // The button-up that arrives after the cancel must find no press to complete; otherwise a
    // second 7 would be entered and the display would read "77.".
    calc.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(seven.x, seven.y));
    EXPECT_EQ(Shown(calc), u"7.");
}

// A calculator's painting told in order: each solid fill by the name of its colour with its rectangle, each
// text with its ink, format and rectangle, each bitmap copy with its place.
std::vector<std::string> Painted(const std::vector<GdiRecord>& records) {
    // Turns raw drawing records into short lines that can be compared exactly. Records of other
    // kinds (fonts, clipping, background mode) are passed over, so they neither disturb the
    // comparison nor are checked by it.
    const GridSysColorCache& c = GridSysColorCache::Instance();
    const auto name = [&](long long colour) -> std::string {
        const std::pair<COLORREF, const char*> names[] = {{c.buttonFace, "face"},   {c.buttonShadow, "shadow"},
                                                          {c.buttonHighlight, "light"}, {c.windowFrame, "frame"},
                                                          {c.light3d, "3d light"}};
        // The first match wins, so if two of these system colours were equal, the earlier name
        // would stand for both. The expected lines spell out names such as "3d light" and
        // therefore rely on the colours being distinct. A colour not in the table is told as its
        // decimal number.
        for (const auto& [value, n] : names) {
            if (static_cast<long long>(value) == colour) {
                return n;
            }
        }
        return std::to_string(colour);
    };
    // GDI sets colours in calls of their own before the drawing, so the last ones set are kept
    // across records and applied to the fills and texts that follow.
    long long background = 0;
    long long ink = 0;
    std::vector<std::string> out;
    for (const GdiRecord& r : records) {
        if (r.op == "SetBkColor") {
            background = r.args[0];
        } else if (r.op == "SetTextColor") {
            // An opaque ExtTextOut with no text is how a solid fill reaches GDI: the rectangle, in
            // arguments 3 to 6, is painted in the current background colour.
            ink = r.args[0];
        } else if (r.op == "ExtTextOut" && r.text.empty() && (r.args[2] & ETO_OPAQUE)) {
            out.push_back(name(background) + " " + std::to_string(r.args[3]) + "," + std::to_string(r.args[4]) +
                          "," + std::to_string(r.args[5]) + "," + std::to_string(r.args[6]));
        } else if (r.op == "DrawText") {
            // Keeps just the plain copies whose third argument is below 40, such as the Enter
            // button's picture; larger copies are left out of the list.
            out.push_back(std::to_string(ink) + " on " + name(background) + " " + GdiFormatRecord(r));
        } else if (r.op == "BitBlt" && r.args[8] == SRCCOPY && r.args[2] < 40) {
            out.push_back("picture " + std::to_string(r.args[0]) + "," + std::to_string(r.args[1]));
        }
    }
    return out;
}

// Has to give the same form as the fills in Painted: left, top, right, bottom, with commas and no
// blanks.
std::string Box(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// The rings of Draw3dRect(r, topLeft, bottomRight) as Painted tells them.
std::vector<std::string> Ring(const CRect& r, const std::string& topLeft, const std::string& bottomRight) {
    // Draw3dRect draws its right and bottom edges with a width or height of -1, so those two
    // rectangles are expected reversed and must not be normalized. For (0,0,10,10) the four are
    // 0,0,9,1 then 0,0,1,9 then 10,0,9,10 then 0,10,10,9.
    return {topLeft + " " + Box(CRect(r.left, r.top, r.right - 1, r.top + 1)),
            topLeft + " " + Box(CRect(r.left, r.top, r.left + 1, r.bottom - 1)),
            bottomRight + " " + Box(CRect(r.right, r.top, r.right - 1, r.bottom)),
            bottomRight + " " + Box(CRect(r.left, r.bottom, r.right, r.bottom - 1))};
}

// The face with an etched line under the top margin; the display sunken with the value right-aligned in the
// window text colour on the window colour; each button in raised rings with its label centred in its colour
// on the face colour, pressed in a shadow ring with its label one pixel further in; the Enter button's picture
// 5 pixels in, its label right of it.
TEST_F(CalculatorTest, TheFaceTheDisplayAndTheButtonsAreDrawnInTheirRingsAndColours) {
    Recorder owner;
    CGXBCalculator calc;
    calc.SetValue(42);
    ASSERT_TRUE(calc.CreateCalculatorWindow(0, WS_CHILD | WS_VISIBLE | Calc::kEtchedTop, 5, 5, &owner, nullptr));
    const GridSysColorCache& colors = GridSysColorCache::Instance();
    // Passes a made-up fill through Painted, so that the expected text uses whatever name or
    // number Painted would give the colour.
    const auto named = [&](COLORREF colour) {
        // The name Painted gives the colour, by telling a fill of it.
        GdiRecord set{"SetBkColor", {static_cast<long long>(colour)}, {}, nullptr};
        GdiRecord fill{"ExtTextOut", {0, 0, ETO_OPAQUE, 0, 0, 0, 0, 0}, {}, nullptr};
        const std::string told = Painted({set, fill})[0];
        // The fill has an empty rectangle, so the line ends in " 0,0,0,0"; cutting those 8
        // characters leaves the name.
        return told.substr(0, told.size() - 8);
    };
    CRect client;
    calc.GetClientRect(&client);
    // The log has to exist before the window is painted, and its records are read before it goes
    // out of scope.
    const auto paint = [&] {
        testsupport::DrawingLog drawing;
        testsupport::DrawingLog::Paint(calc.GetSafeHwnd());
        return Painted(drawing.Records());
    };
    const std::vector<std::string> painted = paint();
    ASSERT_GE(painted.size(), 3u);
    EXPECT_EQ(painted[0], "face " + Box(client));
    // The etched line: shadow over highlight, a pixel in from each side.
    const CRect display = calc.GetDisplayRect();
    // Compares just the colour and the left coordinate; the line's height in the margin is left
    // open.
    EXPECT_EQ(painted[1].substr(0, 9), "shadow 1,");
    EXPECT_EQ(painted[2].substr(0, 8), "light 1,");

    std::vector<std::string> expected;
    const auto add = [&](const std::vector<std::string>& more) { expected.insert(expected.end(), more.begin(), more.end()); };
    // From here the expected lines are built in the order of painting, with r shrinking from ring
    // to ring: two rings, the fill 2 pixels in, and the text a further 2 pixels in from the left
    // and right.
    CRect r = display;
    add(Ring(r, "shadow", "light"));
    r.DeflateRect(1, 1);
    add(Ring(r, "frame", "face"));
    r.DeflateRect(1, 1);
    add({named(colors.window) + " " + Box(r)});
    r.DeflateRect(2, 0);
    add({std::to_string(colors.windowText) + " on " + named(colors.window) + " DrawText(" + Box(r) + "," +
         std::to_string(DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX) + ",\"42.\")"});
    // Adds the lines expected for one button, from the outer ring inwards. A raised button has
    // four rings and a face 4 pixels in; a pressed one has three and a face 3 pixels in.
    const auto button = [&](int index, bool pressed) {
        const CGXBCalcBtn* b = calc.GetButton(index);
        CRect at = b->m_rect;
        add(Ring(at, "shadow", "light"));
        at.DeflateRect(1, 1);
        add(Ring(at, "frame", "frame"));
        at.DeflateRect(1, 1);
        if (pressed) {
            add(Ring(at, "shadow", "shadow"));
            at.DeflateRect(1, 1);
            add({"face " + Box(at)});
            // Moved after the face is told, so just the label shifts: its centre goes one pixel
            // right and down.
            at.OffsetRect(1, 1);
        } else {
            add(Ring(at, "light", "shadow"));
            at.DeflateRect(1, 1);
            add(Ring(at, "3d light", "shadow"));
            at.DeflateRect(1, 1);
            add({"face " + Box(at)});
        }
        if (index == 19) {
            // The picture is centred vertically for a height of 10: in an inside 16 pixels high it
            // stands 3 below the top. The label then gets what is left from 22 pixels in.
            add({"picture " + std::to_string(at.left + 5) + "," + std::to_string(at.top + (at.Height() - 10) / 2)});
            at.left += 5 + 17;
        }
        add({std::to_string(b->m_attributes.textColor) + " on face DrawText(" + Box(at) + "," +
             std::to_string(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX) + ",\"" +
             Utf16ToUtf8(b->m_label.str()) + "\")"});
    };
    for (int i = 0; i < calc.GetButtonCount(); ++i) {
        button(i, false);
    }
    // The first three lines were checked above; the rest must match completely and in order,
    // display first and then the buttons by index, so an extra fill or text fails too.
    EXPECT_EQ(std::vector<std::string>(painted.begin() + 3, painted.end()), expected);
    EXPECT_EQ(calc.GetButton(4)->m_attributes.textColor, RGB(128, 0, 0)) << "a digit in maroon";
    EXPECT_EQ(calc.GetButton(7)->m_attributes.textColor, RGB(0, 0, 128)) << "an operator in navy";

    // Pressed, "7" sits in a shadow ring with its label a pixel further in.
    const CPoint seven = calc.GetButton(4)->m_rect.CenterPoint();
    // The mouse button is left down while painting, so that the button is caught in its pressed
    // state.
    calc.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(seven.x, seven.y));
    expected.clear();
    button(4, true);
    const std::vector<std::string> pressed = paint();
    // Looks for the button's lines as one unbroken run anywhere in the painting, as the rest of
    // the window may be drawn around them.
    EXPECT_NE(std::search(pressed.begin(), pressed.end(), expected.begin(), expected.end()), pressed.end())
        << ::testing::PrintToString(pressed);
    calc.SendMessage(WM_CANCELMODE, 0, 0);

    // The display in the display font (regular; the buttons' is bold); each label opaque, clipped to the
    // inside of its button.
    testsupport::DrawingLog drawing;
    // Reads the raw records this time, because Painted leaves out the font, background mode and
    // clipping. The latest value of each is remembered and checked when a text is drawn.
    testsupport::DrawingLog::Paint(calc.GetSafeHwnd());
    long long weight = 0;
    long long mode = 0;
    std::string clip;
    int labels = 0;
    for (const GdiRecord& r : drawing.Records()) {
        if (r.op == "SelectFont") {
            weight = r.args[1];
        } else if (r.op == "SetBkMode") {
            mode = r.args[0];
        } else if (r.op == "IntersectClipRect") {
            clip = Box(CRect(static_cast<int>(r.args[0]), static_cast<int>(r.args[1]), static_cast<int>(r.args[2]),
                             static_cast<int>(r.args[3])));
        } else if (r.op == "DrawText" && r.text == u"42.") {
            EXPECT_EQ(weight, FW_NORMAL);
        } else if (r.op == "DrawText") {
            for (int i = 0; i < calc.GetButtonCount(); ++i) {
                if (calc.GetButton(i)->m_label.str() == r.text) {
                    ++labels;
                    CRect inside = calc.GetButton(i)->m_rect;
                    // The 4 pixels are the four rings of a raised button; the cancel above has put
                    // "7" back in that state.
                    inside.DeflateRect(4, 4);
                    EXPECT_EQ(weight, FW_BOLD) << i;
                    EXPECT_EQ(mode, OPAQUE) << i;
                    EXPECT_EQ(clip, Box(inside)) << i;
                }
            }
        }
    }
    // Without this count the checks in the loop could pass by not running at all. It also needs
    // the labels to differ, since a shared label would be counted more than once.
    EXPECT_EQ(labels, 20);
    calc.DestroyWindow();
}

TEST(PopupCalculatorPlace, BelowTheOwnerOrAboveAndRightAlignedWhereTheWorkAreaEnds) {
    const CRect work(0, 0, 1000, 800);
    const CSize size(150, 200);
    // Where there is room, the popup takes the owner's left edge and bottom: (100, 120).
    EXPECT_EQ(CGXBPopupCalculator::PlaceAgainst(CRect(100, 100, 300, 120), size, work), CPoint(100, 120));
    // Below, it would end at 670 + 200 = 870, past 800, so it goes above: 650 - 200 = 450.
    EXPECT_EQ(CGXBPopupCalculator::PlaceAgainst(CRect(100, 650, 300, 670), size, work), CPoint(100, 450));
    // From the owner's left it would end at 900 + 150 = 1050, past 1000, so its right edge meets
    // the owner's: 980 - 150 = 830.
    EXPECT_EQ(CGXBPopupCalculator::PlaceAgainst(CRect(900, 100, 980, 120), size, work), CPoint(830, 120));
}

TEST_F(CalculatorTest, ThePopupSendsItsResultOnEnterAndCloses) {
    ResultWindow edit;
    edit.SetActiveWindow();
    auto* popup = new CGXBPopupCalculator;
    // The object deletes itself with its window, so it is created with new and must not be touched
    // after closing; the test keeps the window handle for the checks that follow.
    popup->m_bDeleteOnDestroy = TRUE;
    popup->SetValue(-10);
    ASSERT_TRUE(popup->CreatePopup(WS_VISIBLE | Calc::kPopupStyle, CRect(20, 20, 120, 40), &edit));
    popup->SetResultWindow(edit.GetSafeHwnd());
    const HWND window = popup->GetSafeHwnd();
    CRect placed;
    popup->GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(20, 40));
    EXPECT_EQ(::GetFocus(), window);
    // The keys continue from the value set: -10 - 2.5 = -12.5, completed and sent by Return.
    popup->SendMessage(WM_CHAR, u'-', 1);
    popup->SendMessage(WM_CHAR, u'2', 1);
    popup->SendMessage(WM_CHAR, u'.', 1);
    popup->SendMessage(WM_CHAR, u'5', 1);
    ::SendMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    EXPECT_FALSE(::IsWindow(window));
    // An ASSERT, because the next line reads the first element and would be out of range if
    // nothing had been sent.
    ASSERT_EQ(edit.results.size(), 1u);
    EXPECT_EQ(edit.results[0], u"-12.5");
}

TEST_F(CalculatorTest, TheEqualsKeyOfThePopupSendsOnceAndEscOrLeavingSendNothing) {
    // One result window serves all three popups, so the count at the end covers them together.
    ResultWindow edit;
    {
        auto* popup = new CGXBPopupCalculator;
        popup->m_bDeleteOnDestroy = TRUE;
        popup->SetValue(3);
        ASSERT_TRUE(popup->CreatePopup(WS_VISIBLE | Calc::kPopupStyle, CRect(20, 20, 120, 40), &edit));
        popup->SetResultWindow(edit.GetSafeHwnd());
        const HWND window = popup->GetSafeHwnd();
        popup->SendMessage(WM_CHAR, u'+', 1);
        popup->SendMessage(WM_CHAR, u'4', 1);
        popup->SendMessage(WM_CHAR, u'=', 1);
        DrainMessages();
        EXPECT_FALSE(::IsWindow(window));
        ASSERT_EQ(edit.results.size(), 1u);
        // The result is sent as the display shows it, with the trailing decimal point of a whole
        // number.
        EXPECT_EQ(edit.results[0], u"7.");
    }
    {
        auto* popup = new CGXBPopupCalculator;
        popup->m_bDeleteOnDestroy = TRUE;
        ASSERT_TRUE(popup->CreatePopup(WS_VISIBLE | Calc::kPopupStyle, CRect(20, 20, 120, 40), &edit));
        popup->SetResultWindow(edit.GetSafeHwnd());
        const HWND window = popup->GetSafeHwnd();
        ::SendMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
        DrainMessages();
        EXPECT_FALSE(::IsWindow(window));
    }
    {
        auto* popup = new CGXBPopupCalculator;
        popup->m_bDeleteOnDestroy = TRUE;
        ASSERT_TRUE(popup->CreatePopup(WS_VISIBLE | Calc::kPopupStyle, CRect(20, 20, 120, 40), &edit));
        popup->SetResultWindow(edit.GetSafeHwnd());
        const HWND window = popup->GetSafeHwnd();
        // A click elsewhere: the focus goes to another window.
        edit.SetActiveWindow();
        edit.SetFocus();
        DrainMessages();
        EXPECT_FALSE(::IsWindow(window));
    }
    // Still the one result from the equals key: neither Escape nor the loss of focus added
    // another.
    EXPECT_EQ(edit.results.size(), 1u);
}

} // namespace gridinputtest
