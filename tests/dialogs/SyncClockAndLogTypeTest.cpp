/*
 * Checks the dialog that governs when the clock is set, the log-type dialog and, in one case, the
 * timing dialog. Most clock cases make a round trip: values go into the profile or into the
 * dialog's fields, the dialog is constructed or confirmed, and the outcome is read back from
 * fields, stored integers, captured standard error or control texts. The dialogs load their
 * settings on construction, so profile values have to be written before the object exists. Cases
 * on the window fixtures also create the real dialog and send it button commands; there the global
 * interface mode must be set before Create, because opening reads it.
 */
#include "appframe/SettingReport.h"
#include "dialogs/CLogType.h"
#include "dialogs/CSyncClockDialog.h"
#include "dialogs/CTimingDialog.h"

#include "DialogRecorders.h"
#include "DialogTestSupport.h"
#include "platform/framework/CWinApp.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

constexpr char16_t kSyncSection[] = u"Time Sync";

// Adds nothing to its base and only groups the cases. Several of them expect defaults or unwritten
// keys, so each must start from a profile without earlier values.
class SyncClockDialog : public dialogtest::ProfileTest {};

TEST_F(SyncClockDialog, FreshProfileSetsTheClockNever) {
    CSyncClockDialog dlg;
    EXPECT_EQ(dlg.m_syncMode, CSyncClockDialog::kDisable);
    EXPECT_FALSE(dlg.m_deltaOn);
    EXPECT_EQ(dlg.m_deltaMs, 100);
    EXPECT_FALSE(dlg.m_overrideIntegrity);
    EXPECT_FALSE(dlg.m_overrideTraim);
    EXPECT_FALSE(dlg.m_maxOn);
    EXPECT_EQ(dlg.m_maxQty, 1u);
    EXPECT_EQ(dlg.m_maxUnits, CSyncClockDialog::kHours);
    // The product of quantity and unit, 1 x 3600, is held even while the limit is off.
    // GetMaxCorrectionSeconds then returns 0, which stands for no limit.
    EXPECT_EQ(dlg.m_maxSeconds, 3600);
    EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), 0);
    EXPECT_EQ(dlg.m_resetCountText, u"0");
    EXPECT_TRUE(dlg.m_lastSyncText.IsEmpty());
}

TEST_F(SyncClockDialog, MaximumCorrectionByUnit) {
    CSyncClockDialog dlg;
    dlg.m_maxOn = TRUE;
    dlg.m_maxQty = 5;
    // With quantity 5 the units give 5 x 3600 = 18000, 5 x 60 = 300 and 5 x 1 = 5, while 3 and -1
    // name no unit and give 0. Only the first entry spells out std::pair, because the list's
    // element type is deduced from it.
    for (auto [units, seconds] : {std::pair{0, 18000}, {1, 300}, {2, 5}, {3, 0}, {-1, 0}}) {
        dlg.m_maxUnits = units;
        // Assigning the fields does not recompute the limit; this call has to follow a change of
        // quantity or unit.
        dlg.UpdateMaxSeconds();
        EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), seconds) << units;
    }
    dlg.m_maxUnits = CSyncClockDialog::kMinutes;
    dlg.UpdateMaxSeconds();
    // The switch is consulted when the limit is asked for, so turning it off takes effect without
    // another UpdateMaxSeconds, although 300 is still held.
    dlg.m_maxOn = FALSE;
    EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), 0);
}

TEST_F(SyncClockDialog, OkStoresEverythingAndReadsBack) {
    {
        // The inner scope ends this dialog before the second one is built, so what the second
        // shows can only have come from the profile.
        CSyncClockDialog dlg;
        dlg.m_syncMode = CSyncClockDialog::kEveryMinute;
        dlg.m_deltaOn = TRUE;
        dlg.m_deltaMs = 250;
        dlg.m_overrideTraim = TRUE;
        dlg.m_maxOn = TRUE;
        dlg.m_maxQty = 5;
        dlg.m_maxUnits = CSyncClockDialog::kMinutes;
        dlg.m_messageDelayMs = 150;
        // Confirming also recomputes the limit: nothing here calls UpdateMaxSeconds, yet 5 minutes
        // come out as 300 seconds.
        ASSERT_TRUE(dlg.ConfirmSettings());
        EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), 300);
    }
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Mode"), 3);
    // This override keeps its default and is still stored as 0. The mode behaves differently: it
    // is left unwritten when unchanged, as the restart case below checks.
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Override Integrity"), 0);
    CSyncClockDialog reread;
    EXPECT_EQ(reread.m_syncMode, CSyncClockDialog::kEveryMinute);
    EXPECT_TRUE(reread.m_deltaOn);
    EXPECT_EQ(reread.m_deltaMs, 250);
    EXPECT_TRUE(reread.m_overrideTraim);
    EXPECT_FALSE(reread.m_overrideIntegrity);
    EXPECT_EQ(reread.GetMaxCorrectionSeconds(), 300);
    EXPECT_EQ(reread.m_messageDelayMs, 150);
}

TEST_F(SyncClockDialog, OnlyAChangedModeOrThresholdRestartsTheCount) {
    CSyncClockDialog dlg;
    dlg.NoteClockSet(u"12:00:00 UTC");
    dlg.NoteClockSet(u"12:01:00 UTC");
    EXPECT_EQ(dlg.m_resetCountText, u"2");
    EXPECT_EQ(dlg.m_lastSyncText, u"12:01:00 UTC");

    // An override has no part in the restart rule, so confirming it stores the value and leaves
    // the count at 2.
    dlg.m_overrideIntegrity = TRUE;
    ASSERT_TRUE(dlg.ConfirmSettings());
    EXPECT_EQ(dlg.m_resetCount, 2u);
    // Unchanged, so not written.
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Mode"), -12345);
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Override Integrity"), 1);

    // The unary plus turns each lambda into a plain function pointer, giving the list a single
    // element type. The changes pile up on the same dialog, so each OK differs from the previous
    // one in just one setting.
    for (auto change :
         {+[](CSyncClockDialog& d) { d.m_syncMode = CSyncClockDialog::kEverySecond; },
          +[](CSyncClockDialog& d) { d.m_deltaOn = TRUE; }, +[](CSyncClockDialog& d) { d.m_deltaMs = 90; }}) {
        // Makes the count nonzero before each change; otherwise the 0 expected below would hold
        // even without a restart.
        dlg.NoteClockSet(u"later");
        change(dlg);
        ASSERT_TRUE(dlg.ConfirmSettings());
        EXPECT_EQ(dlg.m_resetCount, 0u);
        EXPECT_EQ(dlg.m_resetCountText, u"0");
    }
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Mode"), 2);
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Delta"), 1);
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Delta Msec"), 90);
}

TEST_F(SyncClockDialog, ValueOutsideItsRangeStoresNothing) {
    // Each row breaks one limit by one value: threshold 10 to 60000, quantity 1 to 999, delay 0 to
    // 999. The switches for the threshold and the maximum stay off, so the numbers are checked
    // even when they are not in use.
    for (auto [delta, qty, delay, id] : {std::tuple{5, 1u, 0, CSyncClockDialog::kDeltaMsId},
                                         {60001, 1u, 0, CSyncClockDialog::kDeltaMsId},
                                         {100, 0u, 0, CSyncClockDialog::kMaxQtyId},
                                         {100, 1000u, 0, CSyncClockDialog::kMaxQtyId},
                                         {100, 1u, -1, CSyncClockDialog::kMessageDelayMsId},
                                         {100, 1u, 1000, CSyncClockDialog::kMessageDelayMsId}}) {
        CSyncClockDialog dlg;
        // A valid mode that differs from the default. If confirming wrote settings before checking
        // them all, this one would turn up in the profile.
        dlg.m_syncMode = CSyncClockDialog::kEveryHour;
        dlg.m_deltaMs = delta;
        dlg.m_maxQty = qty;
        dlg.m_messageDelayMs = delay;
        // The result is the id of the control holding the bad value; 0 means that nothing is
        // wrong.
        EXPECT_EQ(dlg.FindInvalidControl(), static_cast<UINT>(id));
        EXPECT_FALSE(dlg.ConfirmSettings());
        // -12345 is what StoredInt gives for a key that was never written, so these three lines
        // show that a refusal stores nothing, not even the valid values.
        EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Mode"), -12345);
        EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Max Qty"), -12345);
        EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Message Delay Msec"), -12345);
    }
}

// Hand-edited settings are clamped to what the dialog accepts: 1193047 hours used to wrap the limit to
// 1904 s, and from 596524 hours on to a negative one, which meant no limit at all.
TEST_F(SyncClockDialog, HandEditedValuesAreClampedToWhatTheDialogAccepts) {
    // The first four columns are written to the profile, the rest are expected after loading.
    // Numbers go to the nearer end of their range: threshold -5 becomes 10, quantity 1000 becomes
    // 999, unit 7 becomes seconds and -3 becomes hours. The mode is the exception: 9 becomes off,
    // not the highest mode, so a damaged value never starts clock setting.
    const struct {
        int mode, deltaMs, qty, units;
        int wantMode, wantDeltaMs;
        UINT wantQty;
        int wantUnits;
        LONGLONG wantSeconds;
    } cases[] = {
        {2, 250, 5, CSyncClockDialog::kMinutes, 2, 250, 5, CSyncClockDialog::kMinutes, 300},
        {1, 100, 1193047, CSyncClockDialog::kHours, 1, 100, 999, CSyncClockDialog::kHours, 999 * 3600},
        {1, 100, 596524, CSyncClockDialog::kHours, 1, 100, 999, CSyncClockDialog::kHours, 999 * 3600},
        {1, 100, -1, CSyncClockDialog::kSeconds, 1, 100, 1, CSyncClockDialog::kSeconds, 1},
        {9, -5, 0, 7, CSyncClockDialog::kDisable, 10, 1, CSyncClockDialog::kSeconds, 1},
        {-1, 1 << 30, 1000, -3, CSyncClockDialog::kDisable, 60000, 999, CSyncClockDialog::kHours, 999 * 3600},
    };
    for (const auto& c : cases) {
        AppWriteProfileInt(kSyncSection, u"Time Sync Mode", c.mode);
        AppWriteProfileInt(kSyncSection, u"Time Sync Delta Msec", c.deltaMs);
        // Without the switch GetMaxCorrectionSeconds would return 0 in every row and hide the
        // clamped product.
        AppWriteProfileInt(kSyncSection, u"Time Sync Max On", 1);
        AppWriteProfileInt(kSyncSection, u"Time Sync Max Qty", c.qty);
        AppWriteProfileInt(kSyncSection, u"Time Sync Max Units", c.units);
        CSyncClockDialog dlg;
        EXPECT_EQ(dlg.m_syncMode, c.wantMode) << c.mode;
        EXPECT_EQ(dlg.m_deltaMs, c.wantDeltaMs) << c.deltaMs;
        EXPECT_EQ(dlg.m_maxQty, c.wantQty) << c.qty;
        EXPECT_EQ(dlg.m_maxUnits, c.wantUnits) << c.units;
        EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), c.wantSeconds) << c.qty;
        EXPECT_EQ(dlg.FindInvalidControl(), 0u) << "what was loaded passes the dialog's own check";
    }
    // A quantity set in the program beyond the dialog's range still gives the limit it says.
    CSyncClockDialog dlg;
    // 4000000000 x 3600 is 14400000000000, far beyond 32 bits, so the multiplication itself has to
    // be done in 64 bits. Clamping belongs to loading; UpdateMaxSeconds takes the quantity as it
    // stands.
    dlg.m_maxQty = 4000000000u;
    dlg.m_maxUnits = CSyncClockDialog::kHours;
    dlg.UpdateMaxSeconds();
    EXPECT_EQ(dlg.m_maxSeconds, 4000000000LL * 3600);
}

// What the clamping changes is said once per setting and run, on standard error as the settings file's
// other damage is; values in range and a second loading say nothing.
TEST_F(SyncClockDialog, ClampedValuesAreReportedOnce) {
    // Reports are remembered for the whole run, so a setting already reported by an earlier case
    // would stay silent here without this reset.
    ResetSettingReports();
    AppWriteProfileInt(kSyncSection, u"Time Sync Mode", 7);
    AppWriteProfileInt(kSyncSection, u"Time Sync Max On", 1);
    AppWriteProfileInt(kSyncSection, u"Time Sync Max Qty", 0x7fffffff);
    // The unit is in range and therefore must not add a line to the expected output.
    AppWriteProfileInt(kSyncSection, u"Time Sync Max Units", CSyncClockDialog::kHours);
    AppWriteProfileInt(kSyncSection, u"Time Sync Delta Msec", -5);
    AppWriteProfileString(u"Timing Adjustments", u"Rx Delay", u"-5");
    // Capturing has to start before the dialogs are built, since their constructors write the
    // reports. The second object of each pair must add nothing.
    testing::internal::CaptureStderr();
    { CSyncClockDialog first; }
    { CSyncClockDialog second; }
    { CTimingDialog timing; }
    { CTimingDialog again; }
    const std::string said = testing::internal::GetCapturedStderr();
    // The whole text is compared, which fixes the order too: reports follow the order of loading,
    // so the threshold comes before the quantity although it was written to the profile later.
    EXPECT_EQ(
        said,
        "doliva: the setting Time Sync\\Time Sync Mode = 7 is out of range (0 to 5); 0 (off) is used "
        "instead\n"
        "doliva: the setting Time Sync\\Time Sync Delta Msec = -5 is out of range (10 to 60000); 10 is used "
        "instead\n"
        "doliva: the setting Time Sync\\Time Sync Max Qty = 2147483647 is out of range (1 to 999); 999 is "
        "used instead\n"
        "doliva: the setting Timing Adjustments\\Rx Delay = -5 is out of range (0 to 1000); 0 is used "
        "instead\n");

    // 0xffffffff reads as -1.
    ResetSettingReports();
    // Mode and threshold are put back in range so that the quantity is the only setting left for
    // this dialog to report.
    AppWriteProfileInt(kSyncSection, u"Time Sync Mode", 2);
    AppWriteProfileInt(kSyncSection, u"Time Sync Delta Msec", 100);
    // Stored as a signed integer this is -1, which lies below the range, so it is raised to 1 and
    // not cut down to 999.
    AppWriteProfileInt(kSyncSection, u"Time Sync Max Qty", static_cast<int>(0xffffffffu));
    testing::internal::CaptureStderr();
    { CSyncClockDialog dlg; }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "doliva: the setting Time Sync\\Time Sync Max Qty = -1 "
                                                      "is out of range (1 to 999); 1 is used instead\n");
}

TEST_F(SyncClockDialog, CountStopsAtItsLargestValue) {
    CSyncClockDialog dlg;
    // One below the largest value: the first call reaches 4294967295, shown as an exact count. The
    // second must not wrap to 0; the number stays, and the text gains "> " to say that there were
    // more. The time of the last setting is still updated.
    dlg.m_resetCount = std::numeric_limits<UINT>::max() - 1;
    dlg.NoteClockSet(u"a");
    EXPECT_EQ(dlg.m_resetCountText, u"4294967295");
    dlg.NoteClockSet(u"b");
    EXPECT_EQ(dlg.m_resetCount, 4294967295u);
    EXPECT_EQ(dlg.m_resetCountText, u"> 4294967295");
    EXPECT_EQ(dlg.m_lastSyncText, u"b");
}

class SyncClockDialogWindow : public dialogtest::WindowTest {
protected:
    // Sends the command a pressed button would send. SendMessageW returns only after the handler
    // has run, so results can be checked at once. The id must belong to an existing control,
    // because the pointer is dereferenced.
    static void Click(CWnd& dlg, UINT id) {
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->m_hWnd));
    }
    static CString Text(CWnd& dlg, UINT id) { return dialogtest::ItemText(dlg, id); }

    CWinApp m_app{u"Doliva"};
    // Collects the texts of message boxes, so a case can check which refusals were shown and how
    // many.
    dialogtest::RecordedMessageBoxes m_boxes;
};

// The time messages' delay is a field like the threshold: shown as stored, refused outside 0 to 999 ms with
// the threshold's kind of message, stored on OK, left as it was by Cancel.
TEST_F(SyncClockDialogWindow, MessageDelayIsEditedLikeTheOtherNumbers) {
    AppWriteProfileInt(kSyncSection, u"Time Sync Message Delay Msec", 150);
    CSyncClockDialog dlg;
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kMessageDelayMsId), CString(u"150"));

    dlg.SetDlgItemTextW(CSyncClockDialog::kDeltaMsId, u"5");
    Click(dlg, IDOK);
    // The threshold has to be valid again before the delay is tried, or its own refusal could come
    // up instead of the delay's.
    dlg.SetDlgItemTextW(CSyncClockDialog::kDeltaMsId, u"100");
    for (LPCTSTR refused : {u"1000", u"-1"}) {
        dlg.SetDlgItemTextW(CSyncClockDialog::kMessageDelayMsId, refused);
        Click(dlg, IDOK);
    }
    // Three refused OKs, one box each: threshold 5, delay 1000, delay -1.
    ASSERT_EQ(m_boxes.texts.size(), 3u);
    EXPECT_EQ(m_boxes.texts[0], u"Please enter an integer between 10 and 60000.");
    EXPECT_EQ(m_boxes.texts[1], u"Please enter an integer between 0 and 999.");
    EXPECT_EQ(m_boxes.texts[2], m_boxes.texts[1]);
    EXPECT_EQ(dlg.m_messageDelayMs, 150) << "the clock setting reads nothing refused";
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Message Delay Msec"), 150);

    dlg.SetDlgItemTextW(CSyncClockDialog::kMessageDelayMsId, u"999");
    Click(dlg, IDOK);
    // Still three, so the accepted 999, the top of the range, brought up no box.
    EXPECT_EQ(m_boxes.texts.size(), 3u);
    EXPECT_EQ(dlg.m_messageDelayMs, 999);
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Message Delay Msec"), 999);
    dlg.DestroyWindow();

    // The same object is opened again after its window was destroyed; the fields live in the
    // object and fill the new controls.
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kMessageDelayMsId), CString(u"999"));
    // 0 would be accepted by OK, so only Cancel can be the reason that 999 survives.
    dlg.SetDlgItemTextW(CSyncClockDialog::kMessageDelayMsId, u"0");
    Click(dlg, IDCANCEL);
    EXPECT_EQ(dlg.m_messageDelayMs, 999);
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Message Delay Msec"), 999);
    dlg.DestroyWindow();
}

// Clock settings made while the dialog is closed count, and its next opening shows them; the unused
// "NTP Hits" stays out of sight.
TEST_F(SyncClockDialogWindow, OpeningShowsTheSettingsCountedWhileClosed) {
    CSyncClockDialog dlg;
    dlg.NoteClockSet(u"12:00:00 UTC");
    dlg.NoteClockSet(u"12:01:00 UTC");
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kLastSyncId), CString(u"12:01:00 UTC"));
    EXPECT_EQ(Text(dlg, CSyncClockDialog::kResetCountId), CString(u"2"));
    EXPECT_FALSE(dlg.GetDlgItem(CSyncClockDialog::kNtpFrameId)->IsWindowVisible());
    EXPECT_FALSE(dlg.GetDlgItem(CSyncClockDialog::kNtpHitsId)->IsWindowVisible());
    Click(dlg, IDOK);
    EXPECT_EQ(dlg.m_resetCount, 2u) << "confirming unchanged settings keeps the count";
    dlg.DestroyWindow();
}

// OK takes the unit chosen in the list: the limit and the stored unit follow it.
TEST_F(SyncClockDialogWindow, OkTakesTheUnitChosenInTheList) {
    AppWriteProfileInt(kSyncSection, u"Time Sync Max On", 1);
    AppWriteProfileInt(kSyncSection, u"Time Sync Max Qty", 5);
    CSyncClockDialog dlg;
    ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
    // In the Win32 API, CB_SETCURSEL sends the dialog no selection notice, so OK must read the
    // list itself. The list position equals the unit's value. Had the default of hours stayed, the
    // limit would be 18000 and not 5.
    dlg.SendDlgItemMessageW(CSyncClockDialog::kMaxUnitsId, CB_SETCURSEL, CSyncClockDialog::kSeconds, 0);
    Click(dlg, IDOK);
    EXPECT_EQ(dlg.m_maxUnits, CSyncClockDialog::kSeconds);
    EXPECT_EQ(dlg.GetMaxCorrectionSeconds(), 5);
    EXPECT_EQ(StoredInt(kSyncSection, u"Time Sync Max Units"), CSyncClockDialog::kSeconds);
    dlg.DestroyWindow();
}

// The quantity's arrows step within what OK accepts.
TEST_F(SyncClockDialogWindow, MaximumQuantityStepsWithinItsRange) {
    AppWriteProfileInt(kSyncSection, u"Time Sync Max On", 1);
    // Up at 999 and Down at 1 must leave the value alone, while Up at 5 gives 6, which shows that
    // the keys do reach the field.
    for (auto [stored, key, want] : {std::tuple{999, VK_UP, u"999"}, {1, VK_DOWN, u"1"}, {5, VK_UP, u"6"}}) {
        AppWriteProfileInt(kSyncSection, u"Time Sync Max Qty", stored);
        CSyncClockDialog dlg;
        ASSERT_TRUE(dlg.Create(CSyncClockDialog::IDD));
        // The keys go to the edit control itself, not to the dialog.
        const HWND edit = dlg.GetDlgItem(CSyncClockDialog::kMaxQtyId)->m_hWnd;
        ::SendMessageW(edit, WM_KEYDOWN, key, 0);
        ::SendMessageW(edit, WM_KEYUP, key, 0);
        EXPECT_EQ(Text(dlg, CSyncClockDialog::kMaxQtyId), CString(want)) << stored;
        dlg.DestroyWindow();
    }
}

TEST(LogType, IntervalOfEachListEntry) {
    // The seconds in list order; the position in this table is the value of m_intervalIndex. It
    // needs an entry for each index below kIntervalCount.
    const int seconds[] = {1, 2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};
    CLogType dlg;
    EXPECT_EQ(dlg.m_logInterval, 1);
    for (int i = 0; i < CLogType::kIntervalCount; ++i) {
        dlg.m_intervalIndex = i;
        // Called directly, with no window created: OnOK must then work from the fields alone.
        dlg.OnOK();
        EXPECT_EQ(dlg.m_logInterval, seconds[i]) << i;
    }
    EXPECT_EQ(CString(CLogType::IntervalText(8)), u"15 Seconds");
    EXPECT_EQ(CString(CLogType::IntervalText(0)), u"Second");
    // 12 is one past the last entry, and the answer is a null pointer, so a caller has to check
    // before using the text.
    EXPECT_EQ(CLogType::IntervalText(12), nullptr);
    // The loop above ended at 60 seconds, so the 1 expected here shows that a bad index falls back
    // to the shortest interval and does not keep the earlier one.
    for (int outside : {-1, 12, 100}) {
        dlg.m_intervalIndex = outside;
        dlg.OnOK();
        EXPECT_EQ(dlg.m_logInterval, 1) << outside;
    }
}

TEST(LogType, BinaryAndRinexLogsNeedAMotorolaBinaryLink) {
    struct Case {
        int mode;
        bool binary, rinex;
    };
    // Receive-only keeps the binary log but loses Rinex; the NMEA, UBX and search modes lose both.
    // The raw and NMEA kinds stay available in each mode listed. The mode is passed as an
    // argument, so no global needs setting.
    for (const Case& c : {Case{kModeMotorolaBinary, true, true}, Case{kModeMotorolaRxOnly, true, false},
                          Case{kModeGenericNmea, false, false}, Case{kModeMotorolaNmea, false, false},
                          Case{kModeUbloxUbx, false, false}, Case{kModeSearch, false, false}}) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CLogType::IsLogKindEnabled(CLogType::kBinaryData, c.mode), c.binary);
        EXPECT_EQ(CLogType::IsLogKindEnabled(CLogType::kRinexData, c.mode), c.rinex);
        EXPECT_TRUE(CLogType::IsLogKindEnabled(CLogType::kRawData, c.mode));
        EXPECT_TRUE(CLogType::IsLogKindEnabled(CLogType::kNmeaPvt, c.mode));
    }
}

TEST(LogType, CaptionIsKeptForTheNextOpening) {
    CLogType dlg;
    EXPECT_EQ(dlg.m_caption, u"New File Type");
    // Set without a window, so the text has to be held in the object until the dialog is opened.
    dlg.SetCaption(u"Open GPS Log Type");
    EXPECT_EQ(dlg.m_caption, u"Open GPS Log Type");
}

class LogTypeWindow : public dialogtest::WindowTest {
protected:
    static void Click(CWnd& dlg, UINT id) {
        dlg.SendMessageW(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(dlg.GetDlgItem(static_cast<int>(id))->m_hWnd));
    }
    // Returns the zero-based position of the chosen interval, or CB_ERR (-1) when nothing is
    // selected.
    static LRESULT Selection(CWnd& dlg) {
        return dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_GETCURSEL, 0, 0);
    }

    CWinApp m_app{u"Doliva"};
};

// The Motorola binary link offers every kind, its receive-only form all but Rinex.
TEST_F(LogTypeWindow, OpensWithTheKindsTheLinkOffers) {
    for (auto [mode, binary, rinex] :
         {std::tuple{kModeMotorolaBinary, true, true}, std::tuple{kModeMotorolaRxOnly, true, false}}) {
        SCOPED_TRACE(mode);
        // Must come before Create, which decides from this global which kinds are enabled.
        g_interfaceMode = mode;
        CLogType dlg;
        ASSERT_TRUE(dlg.Create(CLogType::IDD));
        // The comparison with FALSE turns the BOOL into a bool, so any nonzero answer counts as
        // enabled.
        EXPECT_EQ(dlg.GetDlgItem(CLogType::kBinaryId)->IsWindowEnabled() != FALSE, binary);
        EXPECT_EQ(dlg.GetDlgItem(CLogType::kRinexId)->IsWindowEnabled() != FALSE, rinex);
        dlg.DestroyWindow();
    }
}

// The list shows the intervals in their order; an opening shows the choices of the last OK, and Cancel
// keeps them.
TEST_F(LogTypeWindow, ListsTheIntervalsAndReopensWithTheLastOkChoices) {
    const char16_t* texts[] = {u"Second",     u"2 Seconds",  u"3 Seconds",  u"4 Seconds",
                               u"5 Seconds",  u"6 Seconds",  u"10 Seconds", u"12 Seconds",
                               u"15 Seconds", u"20 Seconds", u"30 Seconds", u"60 Seconds"};
    g_interfaceMode = kModeMotorolaBinary;
    CLogType dlg;
    ASSERT_TRUE(dlg.Create(CLogType::IDD));
    ASSERT_EQ(dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_GETCOUNT, 0, 0), CLogType::kIntervalCount);
    for (int i = 0; i < CLogType::kIntervalCount; ++i) {
        // CB_GETLBTEXT is given no buffer size, so the buffer must be large enough beforehand; the
        // longest entry has 10 characters plus the terminator.
        TCHAR text[32] = {};
        dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_GETLBTEXT, static_cast<WPARAM>(i),
                                reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(CString(text), CString(texts[i])) << i;
    }
    EXPECT_EQ(Selection(dlg), 0);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CLogType::kFirstKindId));
    // Position 10 is the "30 Seconds" entry, hence the interval of 30 expected after OK.
    dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_SETCURSEL, 10, 0);
    // The kinds occupy seven consecutive ids. The call checks one and clears the others in that
    // range, so both ends must cover the whole group.
    dlg.CheckRadioButton(CLogType::kFirstKindId, CLogType::kFirstKindId + 6, CLogType::kRinexId);
    Click(dlg, IDOK);
    EXPECT_EQ(dlg.m_logKind, CLogType::kRinexData);
    EXPECT_EQ(dlg.m_logInterval, 30);
    dlg.DestroyWindow();

    ASSERT_TRUE(dlg.Create(CLogType::IDD));
    EXPECT_EQ(Selection(dlg), 10);
    EXPECT_TRUE(dlg.IsDlgButtonChecked(CLogType::kRinexId));
    // Both choices are moved away from the confirmed ones, to 2 seconds and the first kind, so the
    // values checked after Cancel cannot match by chance.
    dlg.SendDlgItemMessageW(CLogType::kIntervalId, CB_SETCURSEL, 1, 0);
    dlg.CheckRadioButton(CLogType::kFirstKindId, CLogType::kFirstKindId + 6, CLogType::kFirstKindId);
    Click(dlg, IDCANCEL);
    EXPECT_EQ(dlg.m_logKind, CLogType::kRinexData);
    EXPECT_EQ(dlg.m_intervalIndex, 10);
    EXPECT_EQ(dlg.m_logInterval, 30);
    dlg.DestroyWindow();
}

} // namespace
