/*
 * Drives the averaging dialog against a CGpsNav engine and checks what passes between controls,
 * engine settings, averages and the stored profile. The engine asks a stub host for mode and
 * model, and the dialog is built over the engine, so settings and averages that a test needs at
 * opening are put into the engine first. Clicks are sent as WM_COMMAND messages straight to the
 * dialog procedure, and message boxes are answered by a counting responder. The earlier tests run
 * on a small template made in memory; the last three load the program's own template by its IDD,
 * because they measure fonts, columns and box sizes.
 */
#include "AppTestSupport.h"

#include "app/AveragingDialog.h"
#include "app/CGpsNav.h"
#include "app/GpsTime.h"
#include "app/PositionText.h"
#include "platform/controls/ControlConstants.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/CWinApp.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A dialog template in memory with the averaging dialog's controls (the layout does not matter here).
class TemplateBuilder {
public:
    // Writes the fixed head of a DLGTEMPLATE: style, extended style, item count, rectangle, menu,
    // class, title. The count is not known yet, so its offset (8) is kept and Item rewrites it.
    // The style must not contain DS_SETFONT, because no font fields follow the title here.
    explicit TemplateBuilder(DWORD style) {
        Put32(style);
        Put32(0);
        m_countAt = m_bytes.size();
        Put16(0);
        for (int v : {0, 0, 300, 200}) {
            Put16(static_cast<std::uint16_t>(v));
        }
        Put16(0); // menu
        Put16(0); // class
        PutText(u"Averaging Parameters");
    }
    void Item(UINT id, std::uint16_t atom, DWORD style, const char16_t* text = u"") {
        // Each item must start on a four-byte boundary. The head with its title takes 22 + 42 = 64
        // bytes, so the first item needs no padding; with an empty text it takes 26 bytes and ends
        // at 90, so the next one starts at 92.
        while (m_bytes.size() % 4) {
            m_bytes.push_back(0);
        }
        Put32(style | WS_CHILD | WS_VISIBLE);
        Put32(0);
        // The items stand one below the other, 12 units apart: the first at y = 5, the second at
        // 17.
        for (int v : {5, 5 + 12 * m_count, 80, 10}) {
            Put16(static_cast<std::uint16_t>(v));
        }
        Put16(static_cast<std::uint16_t>(id));
        // 0xFFFF says that the next word is a predefined class atom and not the start of a class
        // name.
        Put16(0xFFFF);
        Put16(atom);
        PutText(text);
        // A zero length for the creation data ends the item; without this word the next item would
        // be read from the wrong place.
        Put16(0);
        ++m_count;
        // Patching the count after each item keeps the template complete at any moment, so Bytes
        // needs no closing call.
        std::memcpy(&m_bytes[m_countAt], &m_count, 2);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    // Low byte first, as the template format wants it; Put32 builds on this and writes its low
    // word first.
    void Put16(std::uint16_t v) {
        m_bytes.push_back(static_cast<std::uint8_t>(v));
        m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Put32(DWORD v) {
        Put16(static_cast<std::uint16_t>(v));
        Put16(static_cast<std::uint16_t>(v >> 16));
    }
    void PutText(const char16_t* text) {
        for (; *text; ++text) {
            Put16(*text);
        }
        // The terminating zero is written for an empty text too, where it is the whole field.
        Put16(0);
    }
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_countAt = 0;
    std::uint16_t m_count = 0;
};

// The predefined window class atoms for buttons, edit boxes and static texts.
constexpr std::uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

// Answers the engine's questions with fixed values and drops the commands and control texts it
// sends. A test that needs another mode or model sets the two fields before it builds the engine.
class NavHost : public IPositionAveragerHost {
public:
    int GetInterfaceMode() const override { return mode; }
    int GetReceiverModel() const override { return model; }
    int GetActiveChannelCount() const override { return 12; }
    void SendGpsCommand(const CString&) override {}
    bool IsDialogOpen() const override { return false; }
    void ShowControlText(UINT, const CString&) override {}
    int mode = kModeGenericNmea;
    int model = 14;
};

// Holds what each test starts from: an application object, the stub host, the template bytes and
// the message box counter. GoogleTest builds a new fixture for each test, so the box count starts
// at zero.
class AveragingDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A test clock takes the place of the real one before any window exists.
        DisplayUseTestClock(100000);
        RegisterStandardControls();
        // Answers every message box with IDOK at once, so a failed validation cannot leave the
        // test waiting for a user. The lambda keeps a pointer to this fixture, so the previous
        // responder is saved here and has to be put back before the fixture goes.
        m_previousResponder =
            DisplaySetMessageBoxResponder([this](HWND, const std::u16string&, const std::u16string&, UINT) {
                ++m_boxes;
                return IDOK;
            });
        TemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
        for (UINT id : {kIdcLimitPosition, kIdcLimitRms, kIdcLimitTiming, kIdcHdopWeight, kIdcVdopWeight,
                        kIdcTdopWeight}) {
            t.Item(id, kEdit, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP);
        }
        t.Item(kIdcReport, kEdit, ES_MULTILINE | ES_READONLY);
        for (UINT id : {kIdcPositionCount, kIdcRmsCount, kIdcTimingCount, kIdcLockedSince, kIdcUnlockCount,
                        kIdcTsigma}) {
            t.Item(id, kStatic, SS_LEFT);
        }
        for (UINT id : {CAveragingDialog::kIdcUseDopWeighting, CAveragingDialog::kIdcRestartOnUnlock,
                        CAveragingDialog::kIdcContinueOnRestart}) {
            t.Item(id, kButton, BS_AUTOCHECKBOX | WS_TABSTOP);
        }
        for (UINT id : {CAveragingDialog::kIdcResetPosition, CAveragingDialog::kIdcResetRms,
                        CAveragingDialog::kIdcResetTiming, CAveragingDialog::kIdcResetUnlock,
                        CAveragingDialog::kIdcResetAll, CAveragingDialog::kIdcDefaults}) {
            t.Item(id, kButton, BS_PUSHBUTTON);
        }
        t.Item(IDOK, kButton, BS_DEFPUSHBUTTON, u"OK");
        t.Item(IDCANCEL, kButton, BS_PUSHBUTTON, u"Cancel");
        // The builder is local to SetUp, so the bytes are copied into the fixture, where Open can
        // still reach them.
        m_template = t.Bytes();
    }
    void TearDown() override { DisplaySetMessageBoxResponder(m_previousResponder); }

    void Open(CAveragingDialog& dialog) {
        ASSERT_TRUE(dialog.CreateIndirect(m_template.data(), m_template.size(), nullptr));
    }
    // Locks the engine at `tick` on a 3-D fix of eight satellites and averages four fixes.
    static void LockAndAverageFourFixes(CGpsNav& engine, CGpsTime& tick) {
        // The tracked count and the fix type come before CheckLock, which is expected to find a
        // lock from them; the fixes are averaged after it. A failed ASSERT leaves only this
        // helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        engine.SetTrackedCount(8);
        engine.SetFixType(3);
        tick.SetTime(apptest::Utc(2024, 3, 10, 12));
        ASSERT_TRUE(engine.CheckLock(0, tick));
        for (int i = 0; i < 4; ++i) {
            engine.UpdatePosition(32.9, -117.1, 96.0, 100.0, 0);
        }
    }
    static CString Text(CWnd& dialog, UINT id) {
        CString text;
        dialog.GetDlgItemTextW(static_cast<int>(id), text);
        return text;
    }

    CWinApp m_app{u"Doliva"};
    NavHost m_host;
    std::vector<std::uint8_t> m_template;
    MessageBoxResponder m_previousResponder;
    int m_boxes = 0;
};

// OK validates before it writes: two bad entries each raise one box and leave the dialog open,
// then a good set is stored in the profile and the engine and the dialog disappears.
TEST_F(AveragingDialogTest, ShowsTheSettingsAndWritesThemOnlyWhenTheyAreValid) {
    CGpsNav engine(m_host);
    CAveragingDialog dialog(engine);
    Open(dialog);
    EXPECT_EQ(Text(dialog, kIdcLimitPosition), CString(u"28800"));
    EXPECT_EQ(Text(dialog, kIdcHdopWeight), CString(u"1.5"));
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAveragingDialog::kIdcUseDopWeighting), BST_CHECKED);
    EXPECT_FALSE(Text(dialog, kIdcReport).IsEmpty());

    // A DOP weight of 11 fails: the box shows, nothing is written and the dialog stays.
    dialog.SetDlgItemTextW(kIdcHdopWeight, u"11");
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(m_boxes, 1);
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(AppGetProfileString(u"Averaging Data", u"HDOP Weight", u"<none>"), CString(u"<none>"));

    // A negative RMS limit fails too.
    dialog.SetDlgItemTextW(kIdcHdopWeight, u"2.5");
    // The weight is made valid again first, so the RMS limit is the one bad entry and the box
    // count can rise from 1 to 2 for no other reason.
    dialog.SetDlgItemTextW(kIdcLimitRms, u"-5");
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(m_boxes, 2);

    dialog.SetDlgItemTextW(kIdcLimitRms, u"200000");
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(m_boxes, 2);
    EXPECT_FALSE(dialog.IsWindowVisible());
    // The stored texts have one decimal and leading zeros up to a fixed width: 28800 becomes
    // 028800.0 in eight characters, 2.5 becomes 02.5 in four, and 200000.0 already fills its
    // eight.
    EXPECT_EQ(AppGetProfileString(u"Averaging Data", u"RMS Weight Limit", u""), CString(u"200000.0"));
    EXPECT_EQ(AppGetProfileString(u"Averaging Data", u"HDOP Weight", u""), CString(u"02.5"));
    EXPECT_EQ(AppGetProfileString(u"Averaging Data", u"Position Weight Limit", u""), CString(u"028800.0"));
    EXPECT_DOUBLE_EQ(engine.Settings().rmsWeightLimit, 200000.0);
    // The window was created modeless, so the test destroys it itself while the dialog and the
    // engine still exist.
    dialog.DestroyWindow();
}

// Defaults changes the controls and leaves the engine alone until OK, while Reset All acts on the
// engine at once.
TEST_F(AveragingDialogTest, DefaultsFillTheControlsOnlyAndResetsShowZero) {
    CGpsNav engine(m_host);
    // Both settings differ from the defaults, so that Defaults has something to change on screen
    // (100 to 28800, unchecked to checked) and an early write to the engine would show.
    engine.Settings().positionWeightLimit = 100.0;
    engine.Settings().useDopWeighting = FALSE;
    CGpsTime tick;
    ASSERT_NO_FATAL_FAILURE(LockAndAverageFourFixes(engine, tick));
    // Without a count above zero here, the zero expected after the reset would prove nothing.
    ASSERT_GT(engine.GetTimingCount(), 0.0);
    CAveragingDialog dialog(engine);
    Open(dialog);
    ASSERT_EQ(dialog.IsDlgButtonChecked(CAveragingDialog::kIdcUseDopWeighting), BST_UNCHECKED);
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(CAveragingDialog::kIdcDefaults, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dialog.GetDlgItem(CAveragingDialog::kIdcDefaults)->m_hWnd));
    EXPECT_EQ(Text(dialog, kIdcLimitPosition), CString(u"28800"));
    EXPECT_EQ(Text(dialog, kIdcLimitRms), CString(u"86400"));
    EXPECT_EQ(Text(dialog, kIdcVdopWeight), CString(u"2.0"));
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAveragingDialog::kIdcUseDopWeighting), BST_CHECKED);
    EXPECT_DOUBLE_EQ(engine.Settings().positionWeightLimit, 100.0);
    EXPECT_FALSE(engine.Settings().useDopWeighting);

    // One more fix arrives while the dialog is open, so the reset has to clear the engine's
    // present averages and not those from the time of opening.
    engine.UpdatePosition(32.9, -117.1, 96.0, 100.0, 0);
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(CAveragingDialog::kIdcResetAll, BN_CLICKED),
                        reinterpret_cast<LPARAM>(dialog.GetDlgItem(CAveragingDialog::kIdcResetAll)->m_hWnd));
    EXPECT_EQ(Text(dialog, kIdcPositionCount), CString(u"0"));
    EXPECT_EQ(Text(dialog, kIdcRmsCount), CString(u"0"));
    EXPECT_EQ(Text(dialog, kIdcTimingCount), CString(u"0"));
    EXPECT_EQ(engine.GetPositionCount(), 0.0);
    EXPECT_EQ(engine.GetTimingCount(), 0.0);
    dialog.DestroyWindow();
}

// Counters that stopped at a limit with a fraction show whole; OK takes them back as shown.
TEST_F(AveragingDialogTest, OkTakesTheCountersBackAsTheyAreShown) {
    CGpsNav engine(m_host);
    // The limits are set before the fixes, so four fixes run into them and the counters stop at
    // 2.5 and 1.5.
    engine.Settings().rmsWeightLimit = 2.5;
    engine.Settings().timingWeightLimit = 1.5;
    CGpsTime tick;
    ASSERT_NO_FATAL_FAILURE(LockAndAverageFourFixes(engine, tick));
    ASSERT_DOUBLE_EQ(engine.GetRmsCount(), 2.5);
    ASSERT_DOUBLE_EQ(engine.GetTimingCount(), 1.5);
    CAveragingDialog dialog(engine);
    Open(dialog);
    EXPECT_EQ(Text(dialog, kIdcRmsCount), CString(u"2"));
    // 1.5 shows as 1, so the fraction is cut off and not rounded; the 2 shown for 2.5 would not
    // settle that alone.
    EXPECT_EQ(Text(dialog, kIdcTimingCount), CString(u"1"));
    // The lock's and the timing's texts show with them.
    ASSERT_FALSE(engine.GetLockedSinceText().IsEmpty());
    // Two empty texts would compare equal below, so both are first required to hold something.
    ASSERT_FALSE(engine.GetTsigmaText().IsEmpty());
    EXPECT_EQ(Text(dialog, kIdcLockedSince), engine.GetLockedSinceText());
    EXPECT_EQ(Text(dialog, kIdcTsigma), engine.GetTsigmaText());
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_FALSE(dialog.IsWindowVisible());
    // OK reads the counters from their controls, so the engine loses the hidden fractions: 2.5
    // becomes 2 and 1.5 becomes 1.
    EXPECT_DOUBLE_EQ(engine.GetRmsCount(), 2.0);
    EXPECT_DOUBLE_EQ(engine.GetTimingCount(), 1.0);
    dialog.DestroyWindow();
}

// Each reset button clears its own counter in the engine, not only on screen; the restart check box takes
// effect at once, the continue check box on OK.
TEST_F(AveragingDialogTest, SingleResetsClearTheEngineAndCheckBoxesReachTheSettings) {
    CGpsNav engine(m_host);
    engine.Settings().timingWeightLimit = 1.5;
    engine.Settings().restartOnUnlock = TRUE;
    engine.Settings().continueOnRestart = FALSE;
    CGpsTime tick;
    ASSERT_NO_FATAL_FAILURE(LockAndAverageFourFixes(engine, tick));
    // With no satellites tracked the next CheckLock loses the lock, which gives the unlock counter
    // its 1. The timing count has to survive this at 1.5, or the reset below would have nothing to
    // clear.
    engine.SetTrackedCount(0);
    ASSERT_FALSE(engine.CheckLock(0, tick));
    ASSERT_EQ(engine.GetUnlockCount(), 1);
    ASSERT_DOUBLE_EQ(engine.GetTimingCount(), 1.5);
    // Taken before the reset, since the timing reset is expected to restart the average and the
    // maximum from the present value and not from zero.
    const double tsigma = engine.GetTsigma();
    CAveragingDialog dialog(engine);
    Open(dialog);
    // Sends the notification that a button would send, with its handle in lParam. It does not
    // press the button, so a check box does not change state through it.
    auto click = [&dialog](UINT id) {
        dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                            reinterpret_cast<LPARAM>(dialog.GetDlgItem(static_cast<int>(id))->m_hWnd));
    };

    click(CAveragingDialog::kIdcResetTiming);
    EXPECT_EQ(Text(dialog, kIdcTimingCount), CString(u"0"));
    EXPECT_DOUBLE_EQ(engine.GetTimingCount(), 0.0);
    EXPECT_DOUBLE_EQ(engine.GetTsigmaAverage(), tsigma);
    EXPECT_DOUBLE_EQ(engine.GetTsigmaMax(), tsigma);
    // The timing reset must leave the unlock counter alone; the next click clears that one.
    EXPECT_EQ(engine.GetUnlockCount(), 1);

    click(CAveragingDialog::kIdcResetUnlock);
    EXPECT_EQ(Text(dialog, kIdcUnlockCount), CString(u"0"));
    EXPECT_EQ(engine.GetUnlockCount(), 0);

    // The state is set first because the handler reads the box when the notification comes; the
    // engine's setting started as TRUE, so FALSE shows that it was taken over.
    dialog.CheckDlgButton(CAveragingDialog::kIdcRestartOnUnlock, BST_UNCHECKED);
    click(CAveragingDialog::kIdcRestartOnUnlock);
    EXPECT_FALSE(engine.Settings().restartOnUnlock);

    // CheckDlgButton sends no notification, so the engine still has FALSE until OK reads the box.
    dialog.CheckDlgButton(CAveragingDialog::kIdcContinueOnRestart, BST_CHECKED);
    EXPECT_FALSE(engine.Settings().continueOnRestart);
    dialog.SendMessageW(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(engine.Settings().continueOnRestart);
    // The default -1 is neither of the stored values, so a missing key cannot pass for a 0 or a 1.
    EXPECT_EQ(AppGetProfileInt(u"Averaging Data", u"Restart Averages On Startup", -1), 1);
    EXPECT_EQ(AppGetProfileInt(u"Averaging Data", u"Restart Averages On Unlock", -1), 0);
    dialog.DestroyWindow();
}

// In this mode and with this model, opening the dialog is enough to turn the weighting off: the
// box is unchecked, it and the three weights are disabled, and the engine's setting goes from TRUE
// to FALSE without OK.
TEST_F(AveragingDialogTest, MotorolaBinaryWithoutUsableDopsDisablesTheWeighting) {
    m_host.mode = kModeMotorolaBinary;
    m_host.model = 3;
    CGpsNav engine(m_host);
    engine.Settings().useDopWeighting = TRUE;
    CAveragingDialog dialog(engine);
    Open(dialog);
    EXPECT_EQ(dialog.IsDlgButtonChecked(CAveragingDialog::kIdcUseDopWeighting), BST_UNCHECKED);
    // The casts give the braced list one element type, which the range-based for needs to deduce
    // it.
    for (const UINT id :
         {static_cast<UINT>(CAveragingDialog::kIdcUseDopWeighting), static_cast<UINT>(kIdcHdopWeight),
          static_cast<UINT>(kIdcVdopWeight), static_cast<UINT>(kIdcTdopWeight)}) {
        EXPECT_FALSE(dialog.GetDlgItem(static_cast<int>(id))->IsWindowEnabled()) << id;
    }
    EXPECT_FALSE(engine.Settings().useDopWeighting);
    dialog.DestroyWindow();
}

} // namespace

namespace {

// The metrics of the font a window draws in.
TEXTMETRICW FontMetrics(HWND window) {
    TEXTMETRICW tm{};
    // A DC from GetDC starts with the default font, so the window's own has to be selected before
    // measuring; otherwise the metrics would belong to another font.
    HDC dc = ::GetDC(window);
    ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    ::GetTextMetricsW(dc, &tm);
    ::ReleaseDC(window, dc);
    return tm;
}

// Loads the dialog from the program's resources, looks for each control by its id and then
// measures where the report's columns stand.
TEST_F(AveragingDialogTest, TheProgramsTemplateHoldsEveryControl) {
    CGpsNav engine(m_host);
    CAveragingDialog dialog(engine);
    ASSERT_TRUE(dialog.Create(CAveragingDialog::IDD, nullptr));
    // The ids are written as numbers, so the check does not move along when a constant changes.
    // The last two, 1 and 2, are IDOK and IDCANCEL.
    for (UINT id : {1061u, 1062u, 1063u, 1045u, 1048u, 1059u, 1060u, 1154u, 1217u, 1042u, 1043u, 1044u, 1047u,
                    1046u, 1051u, 1064u, 1056u, 1054u, 1052u, 1049u, 1132u, 1130u, 1u, 2u}) {
        EXPECT_NE(::GetDlgItem(dialog.m_hWnd, static_cast<int>(id)), nullptr) << id;
    }

    // The error-term report stands in columns: its headings over its numbers, at the report's tab stops.
    HWND report = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(kIdcReport));
    CString text;
    dialog.GetDlgItemTextW(static_cast<int>(kIdcReport), text);
    // Asks the edit box where it draws a character, so tab stops and font are already part of the
    // answer. The x is in the low word of the result.
    const auto columnOf = [&](int index) {
        return GET_X_LPARAM(::SendMessageW(report, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0));
    };
    // The 2 steps over the carriage return and the line feed to the second line's first character.
    const int secondLine = text.Find(u"\r\n") + 2;
    // A number's cell starts just after its tab: the first tab of the second line leads to the
    // latitude, the second to the longitude.
    EXPECT_EQ(columnOf(text.Find(u"Latitude")), columnOf(text.Find(u"\t", secondLine) + 1));
    EXPECT_EQ(columnOf(text.Find(u"Longitude")), columnOf(text.Find(u"\t", text.Find(u"\t", secondLine) + 1) + 1));
    // The headings at the stops 40 and 85, in quarters of the dialog font's average width each (the report's
    // own font is smaller: its columns stand where the dialog's font would put them).
    const TEXTMETRICW tm = FontMetrics(dialog.m_hWnd);
    // Subtracting the x of character 0 takes out the box's left margin. With an average width of 6
    // pixels the stops would lie at 40 * 6 / 4 = 60 and 85 * 6 / 4 = 127, the division dropping
    // the half.
    EXPECT_EQ(columnOf(text.Find(u"Latitude")) - columnOf(0), 40 * tm.tmAveCharWidth / 4);
    EXPECT_EQ(columnOf(text.Find(u"Longitude")) - columnOf(0), 85 * tm.tmAveCharWidth / 4);
    dialog.DestroyWindow();
}

// Differences far wider than a column (a reference position far from the receiver) move the columns apart:
// every number still starts where its heading does, on every line.
TEST_F(AveragingDialogTest, LargeErrorTermsStayUnderTheirHeadings) {
    CGpsNav engine(m_host);
    CAveragingDialog dialog(engine);
    ASSERT_TRUE(dialog.Create(CAveragingDialog::IDD, nullptr));
    HWND report = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(kIdcReport));
    AveragingReportValues large;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            // Long positive and shorter negative numbers alternate, so neighbouring columns need
            // different widths.
            large.difference[row][column] = column % 2 ? -1234567.89 : 98765432.1;
            large.rms[row][column] = 7654321.0;
        }
    }
    const CString text = FormatAveragesReportText(large);
    // A cell that runs past its tab stop pushes the following tab on to a later one, so the lines
    // agree only if the stops suit this text.
    dialog.ShowControlText(kIdcReport, text);
    // The first character of each of a line's last five cells, by the x the box puts it at.
    const auto columns = [&](int lineStart, int lineEnd) {
        std::vector<int> xs;
        // The search would run on into the following lines, so it ends at the first tab beyond
        // lineEnd.
        for (int at = text.Find(u"\t", lineStart); at >= 0 && at < lineEnd; at = text.Find(u"\t", at + 1)) {
            xs.push_back(
                GET_X_LPARAM(::SendMessageW(report, EM_POSFROMCHAR, static_cast<WPARAM>(at + 1), 0)));
        }
        // Counting from the end ignores extra tabs at the front of a line. Every line must have at
        // least five tabs, or the range would begin before the vector.
        return std::vector<int>(xs.end() - 5, xs.end());
    };
    const int headingEnd = text.Find(u"\r\n");
    const std::vector<int> headings = columns(0, headingEnd);
    for (int start = headingEnd + 2; start < text.GetLength();) {
        int end = text.Find(u"\r\n", start);
        // The last line may have no line break after it; its end is then the end of the text, and
        // start moves past the length and ends the loop.
        if (end < 0) {
            end = text.GetLength();
        }
        SCOPED_TRACE(apptest::Narrow(text.Mid(start, end - start)));
        EXPECT_EQ(columns(start, end), headings);
        start = end + 2;
    }
    dialog.DestroyWindow();
}

// The error-term report's columns fit its box, also with every number as wide as the report prints it: the
// box shows no horizontal scroll bar (once always there, disabled, under columns that fit). And all seven
// lines show, none cut at the box's foot (at the dialog's font the box held six and a third).
TEST_F(AveragingDialogTest, TheErrorTermReportFitsItsBoxAcrossAndDown) {
    CGpsNav engine(m_host);
    CAveragingDialog dialog(engine);
    ASSERT_TRUE(dialog.Create(CAveragingDialog::IDD, nullptr));
    HWND report = ::GetDlgItem(dialog.m_hWnd, static_cast<int>(kIdcReport));
    ASSERT_NE(report, nullptr);
    AveragingReportValues widest;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 5; ++column) {
            // The third column gets one digit more than the others, -9999.99 against -999.99, in
            // the differences and in the RMS values alike.
            widest.difference[row][column] = widest.rms[row][column] = column == 2 ? -9999.99 : -999.99;
        }
    }
    const CString reports[] = {engine.FormatAveragesReport(), FormatAveragesReportText(widest)};
    for (const CString& text : reports) {
        ::SetWindowTextW(report, text);
        EXPECT_FALSE(::GetWindowLongW(report, GWL_STYLE) & WS_HSCROLL) << "a horizontal scroll bar";
        // EM_GETRECT gives the rectangle the text is laid out in, which can be smaller than the
        // client area.
        RECT box{};
        ::SendMessageW(report, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&box));
        for (int end = text.Find(u"\r\n"); end >= 0; end = text.Find(u"\r\n", end + 2)) {
            // The position of the carriage return is where the line's last visible character ends,
            // so its x is the line's right edge.
            const LRESULT at = ::SendMessageW(report, EM_POSFROMCHAR, static_cast<WPARAM>(end), 0);
            EXPECT_LE(GET_X_LPARAM(at), box.right)
                << "report " << (&text - reports) << ", line ending at " << end;
        }
        // The height checks below count on seven lines; a line that wrapped would raise this
        // number as well.
        ASSERT_EQ(::SendMessageW(report, EM_GETLINECOUNT, 0, 0), 7);
        // Positions are relative to the visible part, so a scrolled box would make the last line
        // seem to fit.
        EXPECT_EQ(::SendMessageW(report, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
        const int lastLine = text.ReverseFind(u'\n') + 1;
        const int lastTop =
            GET_Y_LPARAM(::SendMessageW(report, EM_POSFROMCHAR, static_cast<WPARAM>(lastLine), 0));
        // Together the two height checks hold the font to the largest that fits. At a line height
        // of 13 pixels seven lines take 91 and at 14 they take 98, so a box 91 to 97 pixels high
        // passes both.
        const TEXTMETRICW tm = FontMetrics(report);
        EXPECT_LE(lastTop + tm.tmHeight, box.bottom) << "the last line's foot against the box's";
        // And no smaller than needs be: one pixel more a line and the seven would not fit.
        EXPECT_GT((tm.tmHeight + 1) * 7, box.bottom - box.top);
    }
    dialog.DestroyWindow();
}

} // namespace
