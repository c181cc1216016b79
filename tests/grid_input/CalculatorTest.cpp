// The calculator: entries and operations as sequences of its buttons' codes, the error state, the layout of
// its window, its keys and mouse; the pop-up form's result and closing.
#include "grid_input/CGXBCalculator.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "platform/base/Locale.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid_input/GridInputTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace gridinputtest {
namespace {

using Calc = CGXBCalculator;

// Runs a sequence such as "12+7=": digits, the decimal point, + - * / % =, C (clear all), E (clear entry)
// and < (backspace).
void Press(CGXBCalculator& calc, const std::string& keys) {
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
        default: code = Calc::kDigit0 + (key - '0'); break;
        }
        calc.DoOperation(code);
    }
}

std::u16string Shown(CGXBCalculator& calc) {
    return calc.GetDisplayText().str();
}

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(DolivaSetUserLocale(kLocaleEnglishUS)); }
    void TearDown() override { DolivaSetUserLocale(0); }
};

// A window that keeps the texts of the calculator's results.
class ResultWindow : public Recorder {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == GXBCALC_RESULT) {
            results.push_back(reinterpret_cast<LPCTSTR>(lParam));
        }
        return Recorder::WindowProc(message, wParam, lParam);
    }
    std::vector<std::u16string> results;
};

} // namespace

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
    for (const Case& c : cases) {
        CGXBCalculator calc;
        Press(calc, c.keys);
        EXPECT_EQ(Shown(calc), c.shown) << c.keys;
    }
}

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
    EXPECT_FALSE(calc.DoOperation(99));
    EXPECT_EQ(beeps.Count(), 6u);
    ASSERT_TRUE(calc.DoOperation(Calc::kClearEntry));
    EXPECT_FALSE(calc.IsError());
    EXPECT_EQ(Shown(calc), u"0.");
    Press(calc, "3+4=");
    EXPECT_EQ(Shown(calc), u"7.");
}

TEST_F(CalculatorTest, TooManyDigitsBeepAndChangeNothing) {
    BeepCounter beeps;
    CGXBCalculator calc;
    Press(calc, "1234567890123");
    EXPECT_EQ(beeps.Count(), 0u);
    Press(calc, "4");
    EXPECT_EQ(beeps.Count(), 1u);
    EXPECT_EQ(calc.GetEntryText(), CString(u"1234567890123"));
}

TEST_F(CalculatorTest, AValueSetShowsAndTheLocalesDecimalPoint) {
    CGXBCalculator calc;
    calc.SetValue(-12.5);
    EXPECT_EQ(Shown(calc), u"-12.5");
    Press(calc, "*2=");
    EXPECT_EQ(Shown(calc), u"-25.");

    ASSERT_TRUE(DolivaSetUserLocale(kLocaleGerman));
    CGXBCalculator german;
    Press(german, "1.5+1=");
    EXPECT_EQ(Shown(german), u"2,5");
    german.SetValue(0.25);
    EXPECT_EQ(Shown(german), u"0,25");
}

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
    EXPECT_GT(clear->m_rect.top, display.bottom - 1);
    EXPECT_EQ(zero->m_rect.Width(), 2 * clear->m_rect.Width());
    EXPECT_EQ(enter->m_rect.Width(), 4 * clear->m_rect.Width());
    EXPECT_EQ(enter->m_rect.left, clear->m_rect.left);
    EXPECT_EQ(display.right, calc.GetButton(3)->m_rect.right);
    EXPECT_GT(calc.GetDisplayCapacity(), 5);
    CRect client;
    calc.GetClientRect(&client);
    EXPECT_EQ(client.right, display.right + 4);
    EXPECT_EQ(client.bottom, enter->m_rect.bottom + 1);

    // Typed characters and keys press the buttons.
    for (char16_t c : std::u16string(u"c7*6")) {
        calc.SendMessage(WM_CHAR, c, 1);
    }
    calc.SendMessage(WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_EQ(Shown(calc), u"42.");
    calc.SendMessage(WM_CHAR, u'E', 1);
    calc.SendMessage(WM_CHAR, u'9', 1);
    calc.SendMessage(WM_KEYDOWN, VK_DELETE, 1);
    EXPECT_EQ(Shown(calc), u"0.");

    // A press released over another button does nothing; released over its own it operates.
    const CPoint seven = calc.GetButton(4)->m_rect.CenterPoint();
    const CPoint eight = calc.GetButton(5)->m_rect.CenterPoint();
    calc.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(seven.x, seven.y));
    EXPECT_TRUE(calc.GetButton(4)->IsPressed());
    calc.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(eight.x, eight.y));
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
    calc.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(seven.x, seven.y));
    EXPECT_EQ(Shown(calc), u"7.");
}

TEST(PopupCalculatorPlace, BelowTheOwnerOrAboveAndRightAlignedWhereTheWorkAreaEnds) {
    const CRect work(0, 0, 1000, 800);
    const CSize size(150, 200);
    EXPECT_EQ(CGXBPopupCalculator::PlaceAgainst(CRect(100, 100, 300, 120), size, work), CPoint(100, 120));
    EXPECT_EQ(CGXBPopupCalculator::PlaceAgainst(CRect(100, 650, 300, 670), size, work), CPoint(100, 450));
    EXPECT_EQ(CGXBPopupCalculator::PlaceAgainst(CRect(900, 100, 980, 120), size, work), CPoint(830, 120));
}

TEST_F(CalculatorTest, ThePopupSendsItsResultOnEnterAndCloses) {
    ResultWindow edit;
    edit.SetActiveWindow();
    auto* popup = new CGXBPopupCalculator;
    popup->m_bDeleteOnDestroy = TRUE;
    popup->SetValue(-10);
    ASSERT_TRUE(popup->CreatePopup(WS_VISIBLE | Calc::kPopupStyle, CRect(20, 20, 120, 40), &edit));
    popup->SetResultWindow(edit.GetSafeHwnd());
    const HWND window = popup->GetSafeHwnd();
    CRect placed;
    popup->GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(20, 40));
    EXPECT_EQ(::GetFocus(), window);
    popup->SendMessage(WM_CHAR, u'-', 1);
    popup->SendMessage(WM_CHAR, u'2', 1);
    popup->SendMessage(WM_CHAR, u'.', 1);
    popup->SendMessage(WM_CHAR, u'5', 1);
    ::SendMessageW(window, WM_KEYDOWN, VK_RETURN, 1);
    DrainMessages();
    EXPECT_FALSE(::IsWindow(window));
    ASSERT_EQ(edit.results.size(), 1u);
    EXPECT_EQ(edit.results[0], u"-12.5");
}

TEST_F(CalculatorTest, TheEqualsKeyOfThePopupSendsOnceAndEscOrLeavingSendNothing) {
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
    EXPECT_EQ(edit.results.size(), 1u);
}

} // namespace gridinputtest
