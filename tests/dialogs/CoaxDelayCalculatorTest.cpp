// The coax calculator's factors, its rounding, and the stored inputs per caller section.
#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "appframe/SettingReport.h"
#include "dialogs/CCoaxDelayCalculator.h"
#include "platform/framework/CWinApp.h"

#include <gtest/gtest.h>

namespace {

// Parsing is tested without a dialog object, as these functions are static. In the table, -1 marks
// a refused text, while 0.0 is an accepted factor.
TEST(CoaxVelocityFactor, NumbersNamesAndRefusals) {
    struct Case {
        const char16_t* text;
        double factor;
    };
    // A number at the start outranks the name after it: ".890  micro-cell foam " gives 0.89,
    // though "Micro-Cell Foam" alone gives 0.82. Names match in any letter case, and an empty text
    // falls back to 0.66. "9086" is found as a cable name, not refused as a number above 1. The
    // leading space in " .5" makes it read as 0, not 0.5.
    const Case cases[] = {
        {u".659  Poly", 0.659},
        {u".66", 0.66},
        {u"0.5", 0.5},
        {u"1", 1.0},
        {u"0", 0.0},
        {u"0.0", 0.0},
        {u" .5", 0.0},
        {u"RG-58A/U", 0.659},
        {u"lmr-400", 0.85},
        {u"Rg-8x/marine", 0.7},
        {u"", 0.66},
        {u"9086", 0.84},
        {u"microcell foam", 0.87},
        {u"RG-316/U", 0.685},
        {u"teflon", 0.695},
        {u"foam", 0.78},
        {u"Micro-Cell Foam", 0.82},
        {u"RG-6/QUAD CATV", 0.82},
        {u"air", 0.84},
        {u"RG-62A/U", 0.84},
        {u"LMR-500", 0.86},
        {u"LMR-600", 0.87},
        {u"LMR-1200", 0.88},
        {u"LMR-1700", 0.89},
        {u"1.5", -1},
        {u"-0.5", -1},
        {u"coax", -1},
        {u".890  micro-cell foam ", 0.89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        EXPECT_DOUBLE_EQ(CCoaxDelayCalculator::VelocityFactorFromText(c.text), c.factor);
    }
    EXPECT_DOUBLE_EQ(CCoaxDelayCalculator::UnitFactorFromText(u"feet"), 0.3048);
    EXPECT_DOUBLE_EQ(CCoaxDelayCalculator::UnitFactorFromText(u"Meters"), 1.0);
    int count = 0;
    const char16_t* const* cables = CCoaxDelayCalculator::CableList(&count);
    // A change to the list must be matched here.
    EXPECT_EQ(count, 35);
    // Whatever the list offers is accepted.
    for (int i = 0; i < count; ++i) {
        // The bound of 0.6 rules out both the refusal value -1 and a factor of 0, so a list entry
        // the parser cannot resolve fails here.
        EXPECT_GT(CCoaxDelayCalculator::VelocityFactorFromText(cables[i]), 0.6) << Utf16ToUtf8(cables[i]);
    }
}

TEST(CoaxCompute, RoundsEachRowAndTheTotalToATenth) {
    CCoaxDelayCalculator calc;
    calc.m_length1 = 100;
    calc.m_unitFactor1 = 0.3048;
    calc.m_velocityFactor1 = 0.659;
    calc.m_length2 = 10;
    calc.m_unitFactor2 = 1.0;
    calc.m_velocityFactor2 = 0.66;
    calc.Compute();
    // The row is 100 * 0.3048 / (0.659 * 0.3) = 154.17, rounded to 154.2. The tolerance of 1e-9 is
    // far below a tenth, so an unrounded result would fail.
    EXPECT_NEAR(calc.m_delay1, 154.2, 1e-9);
    EXPECT_NEAR(calc.m_delay2, 50.5, 1e-9);
    EXPECT_NEAR(calc.m_totalDelay, 204.7, 1e-9);
    // A factor of 0 is a legal input, so Compute must give that row a delay of 0 rather than
    // divide by it.
    calc.m_velocityFactor2 = 0;
    calc.Compute();
    EXPECT_EQ(calc.m_delay2, 0);
}

TEST(CoaxCompute, DeferredEditTakesTheChangedRowAndSkipsOnceAfterCancel) {
    CCoaxDelayCalculator calc;
    calc.m_length1 = 10;
    calc.m_velocityText1 = u"lmr-400";
    // The members are set directly and no window exists, so the handler works from the member
    // texts. The unit factor is still the constructor's 1.0: 10 / (0.85 * 0.3) = 39.2.
    calc.OnDeferredEdit(CCoaxDelayCalculator::kVelocity1Id);
    EXPECT_DOUBLE_EQ(calc.m_velocityFactor1, 0.85);
    EXPECT_NEAR(calc.m_delay1, 39.2, 1e-9);
    // The second row's controls set the second row's factors.
    calc.m_length2 = 10;
    calc.m_dimension2 = u"Feet";
    calc.OnDeferredEdit(CCoaxDelayCalculator::kDimension2Id);
    EXPECT_DOUBLE_EQ(calc.m_unitFactor2, 0.3048);
    calc.m_velocityText2 = u"Foam";
    calc.OnDeferredEdit(CCoaxDelayCalculator::kVelocity2Id);
    EXPECT_DOUBLE_EQ(calc.m_velocityFactor2, 0.78);
    EXPECT_NEAR(calc.m_delay2, 13.0, 1e-9); // 3.048 / (0.78 * 0.3)
    // Editing row 2 must leave row 1's factor alone.
    EXPECT_DOUBLE_EQ(calc.m_velocityFactor1, 0.85);
    calc.m_dimension1 = u"Feet";
    // Starting a Cancel click disarms the next deferred edit only. That edit leaves the unit
    // factor at 1.0 despite the text "Feet", and arms recalculation again for the one after it.
    calc.OnCancelClickStarted();
    calc.OnDeferredEdit(CCoaxDelayCalculator::kDimension1Id);
    EXPECT_DOUBLE_EQ(calc.m_unitFactor1, 1.0);
    EXPECT_TRUE(calc.m_recalcArmed);
}

class CoaxProfileTest : public dialogtest::ProfileTest {};

TEST_F(CoaxProfileTest, OldIntegerLengthIsConvertedOnceAndSectionsStayApart) {
    // Only the older integer key is written, with no dLength_1, so opening has to take the length
    // from here.
    AppWriteProfileInt(u"Antenna Coax Calculator", u"Length_1", 25);
    AppWriteProfileString(u"Antenna Coax Calculator", u"Dimension_1", u"Meters");
    CCoaxDelayCalculator antenna;
    antenna.m_section = u"Antenna Coax Calculator";
    antenna.PrepareOpening();
    EXPECT_EQ(antenna.m_length1, 25);
    // The old key is overwritten with -1 once its value is taken, so a later opening cannot
    // convert it again.
    EXPECT_EQ(AppGetProfileInt(u"Antenna Coax Calculator", u"Length_1", 0), -1);
    EXPECT_NEAR(antenna.m_delay1, 126.3, 1e-9); // 25 / (0.66 * 0.3)
    // 3.25 is exact in binary, which makes it a true tie: rounding half to even would store 03.2.
    // The stored form has one decimal and at least two digits before the point.
    antenna.m_length2 = 3.25;
    antenna.SaveSettings();
    EXPECT_EQ(AppGetProfileString(u"Antenna Coax Calculator", u"dLength_1", u""), CString(u"25.0"));
    EXPECT_EQ(AppGetProfileString(u"Antenna Coax Calculator", u"dLength_2", u""),
              CString(u"03.3")); // the runtime rounds halves up

    // A second section in the same profile must still see the defaults, a length of 0 in feet, and
    // none of the antenna's values.
    CCoaxDelayCalculator measurement;
    measurement.m_section = u"Measurement Coax Calculator";
    measurement.PrepareOpening();
    EXPECT_EQ(measurement.m_length1, 0);
    EXPECT_EQ(measurement.m_dimension1, CString(u"Feet"));
}

// Each row's inputs come back to that row, with the factors they name.
TEST_F(CoaxProfileTest, BothRowsComeBackAsStored) {
    CCoaxDelayCalculator saved;
    saved.m_section = u"Measurement Coax Calculator";
    saved.m_length1 = 12.5;
    saved.m_dimension1 = u"Meters";
    saved.m_velocityText1 = u"Foam";
    saved.m_length2 = 40;
    saved.m_dimension2 = u"Feet";
    saved.m_velocityText2 = u"LMR-400";
    saved.SaveSettings();
    EXPECT_EQ(Stored(u"Measurement Coax Calculator", u"dLength_2"), CString(u"40.0"));
    EXPECT_EQ(Stored(u"Measurement Coax Calculator", u"Dimension_2"), CString(u"Feet"));
    EXPECT_EQ(Stored(u"Measurement Coax Calculator", u"VelocityFactor_2"), CString(u"LMR-400"));

    // A separate object is used so that the values can come only from the profile, not from
    // members left over from saving.
    CCoaxDelayCalculator reread;
    reread.m_section = u"Measurement Coax Calculator";
    reread.PrepareOpening();
    EXPECT_EQ(reread.m_length1, 12.5);
    EXPECT_EQ(reread.m_dimension1, CString(u"Meters"));
    EXPECT_EQ(reread.m_velocityText1, CString(u"Foam"));
    // The factors are not among the values set before saving; opening has to derive them from the
    // stored texts.
    EXPECT_DOUBLE_EQ(reread.m_unitFactor1, 1.0);
    EXPECT_DOUBLE_EQ(reread.m_velocityFactor1, 0.78);
    EXPECT_EQ(reread.m_length2, 40);
    EXPECT_EQ(reread.m_dimension2, CString(u"Feet"));
    EXPECT_EQ(reread.m_velocityText2, CString(u"LMR-400"));
    EXPECT_DOUBLE_EQ(reread.m_unitFactor2, 0.3048);
    EXPECT_DOUBLE_EQ(reread.m_velocityFactor2, 0.85);
    EXPECT_NEAR(reread.m_delay1, 53.4, 1e-9);      // 12.5 / (0.78 * 0.3)
    EXPECT_NEAR(reread.m_totalDelay, 101.2, 1e-9); // + 12.192 / (0.85 * 0.3) = 47.8
}

TEST_F(CoaxProfileTest, BadStoredLengthIsResetAndRewritten) {
    // These cover plain text, both sides of the range, a trailing unit, an exponent and a decimal
    // comma.
    for (const char16_t* stored : {u"abc", u"-3", u"100001", u"12ft", u"1e3", u"2,5"}) {
        SCOPED_TRACE(Utf16ToUtf8(stored));
        // Every pass expects its own report about the same setting, so the report state is cleared
        // first.
        ResetSettingReports();
        AppWriteProfileString(u"Coax Calculator", u"dLength_2", stored);
        CCoaxDelayCalculator calc;
        testing::internal::CaptureStderr();
        calc.PrepareOpening();
        const std::string written = Utf16ToUtf8(stored);
        // A readable number outside the range is reported bare with its limits; a text that is not
        // wholly a number is reported in quotes.
        const std::string judged = written == "-3" || written == "100001"
                                       ? written + " is out of range (0 to 100000)"
                                       : "\"" + written + "\" is not a number";
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "doliva: the setting Coax Calculator\\dLength_2 = " + judged + "; 00.0 is used instead\n");
        // No section was assigned, so this also pins the default one.
        EXPECT_EQ(calc.m_section, CString(u"Coax Calculator"));
        EXPECT_EQ(calc.m_length2, 0);
        // The replacement is written back, so the bad text is gone from the profile after one
        // opening.
        EXPECT_EQ(AppGetProfileString(u"Coax Calculator", u"dLength_2", u""), CString(u"00.0"));
    }
}

TEST(CoaxValidation, VelocityTextsFirstThenLengths) {
    CCoaxDelayCalculator calc;
    // 0 means that no control is invalid, which holds for a newly constructed calculator.
    EXPECT_EQ(calc.FindInvalidControl(), 0u);
    // Both a length and a velocity text are now wrong. The velocity control is named first,
    // although the bad length is in the row above; once the text is corrected, the length is
    // found.
    calc.m_length1 = 100001;
    calc.m_velocityText2 = u"1.5";
    EXPECT_EQ(calc.FindInvalidControl(), CCoaxDelayCalculator::kVelocity2Id);
    calc.m_velocityText2 = u"Foam";
    EXPECT_EQ(calc.FindInvalidControl(), CCoaxDelayCalculator::kLength1Id);
}

class CoaxCalculatorWindow : public dialogtest::WindowTest {
protected:
    static void Send(CWnd& dlg, UINT id, UINT code) {
        // The control's handle goes in lParam, as in a real control notification. The id must
        // exist in the dialog, as the pointer is used unchecked.
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(id, code),
                         reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->m_hWnd));
    }
    // A left-button press on the item, as its parent hears of it.
    static void PressOn(CWnd& dlg, UINT id) {
        RECT r{};
        ::GetWindowRect(dlg.GetDlgItem(static_cast<int>(id))->m_hWnd, &r);
        // GetWindowRect answers in screen coordinates, while WM_PARENTNOTIFY carries client ones,
        // so the centre point is converted before it is sent.
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ScreenToClient(dlg.m_hWnd, &p);
        // This only tells the parent of the press; the button itself is not clicked, so the dialog
        // stays open after a press on Cancel.
        dlg.SendMessageW(WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), MAKELPARAM(p.x, p.y));
    }
    static CString Text(CWnd& dlg, UINT id) { return dialogtest::ItemText(dlg, id); }

    CWinApp m_app{u"Doliva"};
    dialogtest::RecordedMessageBoxes m_boxes;
};

// Leaving a field by pressing Cancel recalculates nothing (nor says anything); leaving it for any other
// control does.
TEST_F(CoaxCalculatorWindow, APressOnCancelSkipsTheRecalculationOfTheFieldLeft) {
    CCoaxDelayCalculator dlg;
    ASSERT_TRUE(dlg.Create(CCoaxDelayCalculator::IDD));
    const CString before = Text(dlg, CCoaxDelayCalculator::kDelay1Id);
    dlg.SetDlgItemTextW(CCoaxDelayCalculator::kLength1Id, u"10");

    // The press has to come before the focus loss, as the dialog must know of Cancel by the time
    // the field is left.
    PressOn(dlg, IDCANCEL);
    Send(dlg, CCoaxDelayCalculator::kLength1Id, EN_KILLFOCUS);
    // The recalculation is deferred, so posted messages are handled before the result is read;
    // without this the unchanged delay would prove nothing.
    Pump();
    EXPECT_EQ(Text(dlg, CCoaxDelayCalculator::kDelay1Id), before);
    EXPECT_TRUE(dlg.m_recalcArmed);

    // The same steps with OK show that the earlier skip was used up: 3.048 / (0.66 * 0.3) = 15.39,
    // shown as 15.4.
    PressOn(dlg, IDOK);
    Send(dlg, CCoaxDelayCalculator::kLength1Id, EN_KILLFOCUS);
    Pump();
    EXPECT_EQ(Text(dlg, CCoaxDelayCalculator::kDelay1Id), CString(u"15.4")); // 10 feet of 0.66
    EXPECT_TRUE(m_boxes.texts.empty());
    dlg.DestroyWindow();
}

// A length beyond 100000 is refused on OK with the range message; the dialog stores nothing and stays open.
TEST_F(CoaxCalculatorWindow, OkRefusesALengthOutOfRange) {
    CCoaxDelayCalculator dlg;
    dlg.m_section = u"Antenna Coax Calculator";
    ASSERT_TRUE(dlg.Create(CCoaxDelayCalculator::IDD));
    for (UINT id : {CCoaxDelayCalculator::kLength1Id, CCoaxDelayCalculator::kLength2Id}) {
        SCOPED_TRACE(id);
        m_boxes.texts.clear();
        // Both lengths are made valid again on each pass, so that only the field under test is
        // wrong.
        dlg.SetDlgItemTextW(CCoaxDelayCalculator::kLength1Id, u"10");
        dlg.SetDlgItemTextW(CCoaxDelayCalculator::kLength2Id, u"10");
        dlg.SetDlgItemTextW(static_cast<int>(id), u"100001");
        Send(dlg, IDOK, BN_CLICKED);
        EXPECT_EQ(m_boxes.texts.size(), 1u);
        EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
        EXPECT_EQ(Stored(u"Antenna Coax Calculator", u"dLength_1"), CString(u"<none>"));
    }
    dlg.DestroyWindow();
}

} // namespace
