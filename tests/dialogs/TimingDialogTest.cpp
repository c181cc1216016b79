/*
 * Checks how the timing dialog loads, limits, calculates, stores and restores its values. The
 * tests write a profile section, construct a CTimingDialog, which reads the section and calculates
 * at once, then set its members and call the handlers that edits, spins and buttons lead to. Two
 * derived results run through them: the UTC correction, which is the antenna, measurement and
 * receiver delays added up without the fraction, and the total of epoch * 1000 + 1pps offset -
 * extra delay, kept in two forms 1000000 apart. The profile and g_receiverIdentity are shared
 * state, so they are set before the call that reads them.
 */
#include "dialogs/CTimingDialog.h"

#include "DialogTestSupport.h"
#include "appframe/SettingReport.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

namespace {

// Entries are written and read back directly under this name, so it has to stay the section the
// dialog itself uses; the expected report text repeats it as a literal.
constexpr char16_t kTimingSection[] = u"Timing Adjustments";

class TimingDialog : public dialogtest::ProfileTest {};

TEST_F(TimingDialog, FreshProfileGivesTheFirstStartValues) {
    // The constructor already reads the profile and calculates, so nothing else is called here.
    // With no delay but the 37.0 of the receiver the correction is 37; a total of 0 counts as not
    // positive, so the early form is 0 and the late one 0 + 1000000.
    CTimingDialog dlg;
    EXPECT_EQ(dlg.m_epoch, 0);
    EXPECT_EQ(dlg.m_ppsOffset, 0.0);
    EXPECT_EQ(dlg.m_antennaCableDelay, 0.0);
    EXPECT_EQ(dlg.m_measurementCableDelay, 0.0);
    EXPECT_EQ(dlg.m_extraDelay, 0.0);
    EXPECT_EQ(dlg.m_rxDelay, 37.0);
    EXPECT_EQ(dlg.m_traimLimit, 500.0);
    EXPECT_FALSE(dlg.m_traimConditioned);
    EXPECT_EQ(dlg.m_quantization, -1);
    EXPECT_TRUE(dlg.m_recalcArmed);
    EXPECT_EQ(dlg.m_utcCorrection, 37.0);
    EXPECT_EQ(dlg.m_totalEarly, 0.0);
    EXPECT_EQ(dlg.m_totalLate, 1000000.0);
}

// A stored text is read whole: one that is no number, or a number in another form or with anything after it,
// reads as 0 (clamped into the range) and is said once, in quotes, as not a number; a number out of the range
// is said as written. A long value is cut in the message.
TEST_F(TimingDialog, StoredTextThatIsNoNumberWholeReadsAsZeroAndIsSaid) {
    struct Case {
        const char16_t* key;
        std::u16string stored;
        // Expected in the member that belongs to the key, after clamping: "96m" reads as 0, and
        // the lower limit of T-Raim makes that 250.
        double used;
        std::string said; // empty: nothing
    };
    // 1048576 digits. A single x after them turns a number out of range into a text that is no
    // number, which shows that the value is read to its very end.
    const std::u16string megabyte(1 << 20, u'9');
    // Rows whose expected text has no line end check only the start of the report, because the
    // comparison below asks for a match at position 0 and not for equality.
    const Case cases[] = {
        {u"1pps Delay", u"12.5", 12.5, ""},
        {u"Rx Delay", u"fast", 0.0, "Rx Delay = \"fast\" is not a number; 0 is used instead\n"},
        {u"Rx Delay", u"37ns", 0.0, "Rx Delay = \"37ns\" is not a number; 0 is used instead\n"},
        {u"Rx Delay", u"1e2", 0.0, "Rx Delay = \"1e2\" is not a number"},
        {u"Rx Delay", u"37,5", 0.0, "Rx Delay = \"37,5\" is not a number"},
        {u"Rx Delay", u"nan", 0.0, "Rx Delay = \"nan\" is not a number"},
        {u"Rx Delay", u"", 0.0, "Rx Delay = \"\" is not a number; 0 is used instead\n"},
        {u"T-Raim", u"0x60", 250.0, "T-Raim = \"0x60\" is not a number; 250 is used instead\n"},
        {u"T-Raim", u"96m", 250.0, "T-Raim = \"96m\" is not a number; 250 is used instead\n"},
        {u"T-Raim", u"99999999999999999999", 1000.0,
         "T-Raim = 99999999999999999999 is out of range (250 to 1000); 1000 is used instead\n"},
        {u"T-Raim", megabyte, 1000.0,
         "T-Raim = " + std::string(64, '9') + "... is out of range (250 to 1000); 1000 is used instead\n"},
        {u"T-Raim", megabyte + u"x", 250.0,
         "T-Raim = \"" + std::string(64, '9') + "...\" is not a number; 250 is used instead\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.stored.substr(0, 64)));
        // The same keys come back in several rows and a setting is reported once, so earlier
        // reports are forgotten before each row.
        ResetSettingReports();
        AppWriteProfileString(kTimingSection, c.key, c.stored.c_str());
        // Capturing begins before the dialog exists, as the report is written while the
        // constructor reads the profile.
        testing::internal::CaptureStderr();
        CTimingDialog dlg;
        const std::string said = testing::internal::GetCapturedStderr();
        // CString compares the text of the key, where comparing char16_t pointers would compare
        // addresses. A key other than these two is taken as Rx Delay, so a row with a new key
        // needs a branch of its own.
        EXPECT_EQ(CString(c.key) == u"1pps Delay" ? dlg.m_ppsOffset
                  : CString(c.key) == u"T-Raim"   ? dlg.m_traimLimit
                                                  : dlg.m_rxDelay,
                  c.used);
        if (!c.said.empty()) {
            EXPECT_EQ(said.find("doliva: the setting Timing Adjustments\\" + c.said), 0u)
                << said.substr(0, 300);
            // The first and the last occurrence at the same place mean a single report.
            EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << said.substr(0, 300);
        } else {
            EXPECT_EQ(said, "");
        }
        // A null value removes the entry. Left in place, a bad Rx Delay would be reported again in
        // the T-Raim rows and upset the check for a single report.
        AppWriteProfileString(kTimingSection, c.key, nullptr);
    }
}

// Hand-edited values are clamped to what the edits accept (text that is no number reads as 0), so the
// timing commands and the correction never get a value that could not have been typed.
TEST_F(TimingDialog, HandEditedValuesAreClampedToWhatTheEditsAccept) {
    // The entries lie outside their ranges or are no number: -40 is raised to 0, 1000000000000 is
    // cut to 20000, the largest int to 999, and -5000.25 ends at -999.999, the lower end of a
    // range that runs both ways around 0.
    AppWriteProfileString(kTimingSection, u"Antenna Cable Delay", u"-40");
    AppWriteProfileString(kTimingSection, u"Measurement Cable Delay", u"1000000000000");
    AppWriteProfileInt(kTimingSection, u"Epoch", 2147483647);
    AppWriteProfileString(kTimingSection, u"Extra Delay", u"1000000000000000000000000000000000000000000");
    AppWriteProfileString(kTimingSection, u"Rx Delay", u"nan");
    AppWriteProfileString(kTimingSection, u"1pps Delay", u"-5000.25");
    AppWriteProfileString(kTimingSection, u"T-Raim", u"10");
    CTimingDialog dlg;
    EXPECT_EQ(dlg.m_antennaCableDelay, 0.0);
    EXPECT_EQ(dlg.m_measurementCableDelay, 20000.0);
    EXPECT_EQ(dlg.m_epoch, 999);
    EXPECT_EQ(dlg.m_extraDelay, 999.999);
    EXPECT_EQ(dlg.m_rxDelay, 0.0);
    EXPECT_EQ(dlg.m_ppsOffset, -999.999);
    EXPECT_EQ(dlg.m_traimLimit, 250.0);
    // 0 means that no control holds a value out of its range, so what the constructor clamps also
    // passes the dialog's own range check.
    EXPECT_EQ(dlg.FindInvalidControl(), 0u);
    // 0 antenna + 20000 measurement + 0 receiver delay: the correction is made from the clamped
    // values, not from the stored ones.
    EXPECT_EQ(dlg.m_utcCorrection, 20000.0);

    // The opposite ends of two of the ranges. Values are read on construction, so it takes a
    // second dialog to see them.
    AppWriteProfileInt(kTimingSection, u"Epoch", -7);
    AppWriteProfileString(kTimingSection, u"T-Raim", u"123456");
    CTimingDialog again;
    EXPECT_EQ(again.m_epoch, 0);
    EXPECT_EQ(again.m_traimLimit, 1000.0);
}

TEST_F(TimingDialog, TotalsShowTheNegativeFormFirst) {
    struct Case {
        int epoch;
        double pps, extra, early, late;
    };
    // A total above 0 is the late form, and the early one is 1000000 less: 1 * 1000 + 0.5 = 1000.5
    // gives -998999.5. A total of 0 or less is the early form, and the late one is 1000000 more:
    // -2.5 gives 999997.5.
    const Case cases[] = {
        {0, 0, 0, 0, 1000000},
        {1, 0.5, 0, -998999.5, 1000.5},
        {0, 0, 2.5, -2.5, 999997.5},
        {999, 999.999, 0, -0.001, 999999.999},
    };
    CTimingDialog dlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.epoch * 1000 + c.pps - c.extra);
        dlg.m_epoch = c.epoch;
        dlg.m_ppsOffset = c.pps;
        dlg.m_extraDelay = c.extra;
        dlg.Recalculate();
        EXPECT_DOUBLE_EQ(dlg.m_totalEarly, c.early);
        EXPECT_DOUBLE_EQ(dlg.m_totalLate, c.late);
    }
}

// The delays only make the UTC correction, truncated to whole nanoseconds; the edits keep 0.1 ns.
TEST_F(TimingDialog, DelaysAreTruncatedWhenTheirEditLosesFocus) {
    CTimingDialog dlg;
    dlg.m_antennaCableDelay = 25.37;
    dlg.m_measurementCableDelay = 12.0;
    dlg.m_rxDelay = 10.1;
    // 25.37 is cut, not rounded, to 25.3; then 25.3 + 12.0 + 10.1 = 47.4 gives a correction of 47.
    // The late total stays at 1000000 because these delays do not enter the totals.
    dlg.OnDeferredEdit(CTimingDialog::kAntennaCableDelayId);
    EXPECT_DOUBLE_EQ(dlg.m_antennaCableDelay, 25.3);
    EXPECT_EQ(dlg.m_utcCorrection, 47.0);
    EXPECT_EQ(dlg.m_totalLate, 1000000.0);
}

// Each field left is cut to its step; the epoch raises a fine offset that would make the total negative
// beyond the epoch (and beyond 10 ms).
TEST_F(TimingDialog, ALeftFieldIsCutToItsStep) {
    struct Case {
        UINT field;
        // The member checked need not belong to the field left: the last two rows leave the epoch
        // and look at the 1pps offset.
        double CTimingDialog::*member;
        double typed, want;
        int epoch;
    };
    // With epoch 2 the offset may go down to -2000, where the total is 0, so -3000 is raised to
    // that. With epoch 20 the same rule would allow -20000, and the fixed limit of -10000 takes
    // over.
    const Case cases[] = {
        {CTimingDialog::kExtraDelayId, &CTimingDialog::m_extraDelay, 2.5009, 2.5, 0},
        {CTimingDialog::kMeasurementCableDelayId, &CTimingDialog::m_measurementCableDelay, 12.06, 12.0, 0},
        {CTimingDialog::kEpochId, &CTimingDialog::m_ppsOffset, -3000, -2000, 2},
        {CTimingDialog::kEpochId, &CTimingDialog::m_ppsOffset, -15000, -10000, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CTimingDialog dlg;
        dlg.m_epoch = c.epoch;
        dlg.*c.member = c.typed;
        dlg.OnDeferredEdit(c.field);
        EXPECT_NEAR(dlg.*c.member, c.want, 1e-9);
    }
    // Leaving a field also brings the totals up to date: 0 - 2.5 is negative and so becomes the
    // early form.
    CTimingDialog dlg;
    dlg.m_extraDelay = 2.5;
    dlg.OnDeferredEdit(CTimingDialog::kExtraDelayId);
    EXPECT_DOUBLE_EQ(dlg.m_totalEarly, -2.5);
    EXPECT_DOUBLE_EQ(dlg.m_totalLate, 999997.5);
}

TEST_F(TimingDialog, ResetButtonsClearTheirOwnOffsets) {
    CTimingDialog dlg;
    dlg.m_epoch = 3;
    dlg.m_ppsOffset = 5;
    dlg.m_extraDelay = 2;
    // Only the extra delay goes, which leaves 3 * 1000 + 5 = 3005 as the total. The other button
    // clears epoch and 1pps offset together and keeps the extra delay, so the total becomes 0 - 2.
    dlg.OnResetExtraDelay();
    EXPECT_EQ(dlg.m_extraDelay, 0.0);
    EXPECT_EQ(dlg.m_epoch, 3);
    EXPECT_DOUBLE_EQ(dlg.m_totalLate, 3005.0);
    dlg.m_extraDelay = 2;
    dlg.OnResetOffset();
    EXPECT_EQ(dlg.m_epoch, 0);
    EXPECT_EQ(dlg.m_ppsOffset, 0.0);
    EXPECT_EQ(dlg.m_extraDelay, 2.0);
    EXPECT_DOUBLE_EQ(dlg.m_totalEarly, -2.0);
}

TEST_F(TimingDialog, FineOffsetCarriesIntoTheEpoch) {
    struct Case {
        int epoch;
        double typed;
        int wantEpoch;
        double wantPps;
    };
    // A negative offset borrows 1000 from the epoch: 3 and -0.5 become 2 and 999.5, still 2999.5
    // together. At epoch 0 there is nothing to borrow, so -0.5 is raised to 0. The raise comes
    // before the carry, and one carry moves only 1000, hence the -9000 of the last row.
    const Case cases[] = {
        {3, -0.5, 2, 999.5},     {0, -0.5, 0, 0},         {2, 1000.25, 3, 0.25},
        {1, 12.3456, 1, 12.345}, {20, -15000, 19, -9000}, // raised to -10000, then a single carry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        CTimingDialog dlg;
        dlg.m_epoch = c.epoch;
        dlg.m_ppsOffset = c.typed;
        dlg.OnDeferredEdit(CTimingDialog::kPpsOffsetId);
        EXPECT_EQ(dlg.m_epoch, c.wantEpoch);
        EXPECT_NEAR(dlg.m_ppsOffset, c.wantPps, 1e-9);
    }
}

TEST_F(TimingDialog, TraimLimitGoesToTheNearestHundred) {
    CTimingDialog dlg;
    // Halfway goes up: 350 gives 400 while 349 gives 300. The upper limit of 1000 is itself a full
    // hundred and stays.
    for (auto [typed, want] : {std::pair{349.0, 300.0}, {350.0, 400.0}, {1000.0, 1000.0}}) {
        dlg.m_traimLimit = typed;
        dlg.OnDeferredEdit(CTimingDialog::kTraimLimitId);
        EXPECT_EQ(dlg.m_traimLimit, want) << typed;
    }
}

TEST_F(TimingDialog, ClickOnCancelSkipsOneDeferredRecalculation) {
    CTimingDialog dlg;
    dlg.m_ppsOffset = -0.5;
    // The mark lasts for one call: the first deferred edit leaves -0.5 alone and arms the
    // recalculation again, the second raises the offset to 0 because the epoch is 0.
    dlg.OnCancelClickStarted();
    dlg.OnDeferredEdit(CTimingDialog::kPpsOffsetId);
    EXPECT_EQ(dlg.m_ppsOffset, -0.5);
    EXPECT_TRUE(dlg.m_recalcArmed);
    dlg.OnDeferredEdit(CTimingDialog::kPpsOffsetId);
    EXPECT_EQ(dlg.m_ppsOffset, 0.0);
}

TEST_F(TimingDialog, SpinStepsCarryAndKeepTheTotalsNormalised) {
    CTimingDialog dlg;
    dlg.m_epoch = 1;
    dlg.m_ppsOffset = 999.999;
    // One step is 0.001, so 999.999 becomes 1000, which carries into the epoch and leaves 0.
    dlg.OnPpsOffsetSpin(1);
    EXPECT_EQ(dlg.m_epoch, 2);
    EXPECT_NEAR(dlg.m_ppsOffset, 0.0, 1e-9);
    // A positive total: the negative form stays in the early member, so OK sends the positive one.
    EXPECT_DOUBLE_EQ(dlg.m_totalEarly, -998000.0);
    EXPECT_DOUBLE_EQ(dlg.m_totalLate, 2000.0);

    // Epoch steps stop at both ends instead of wrapping: 2 - 5 gives 0, and 5000 steps up give
    // 999.
    dlg.OnEpochSpin(-5);
    EXPECT_EQ(dlg.m_epoch, 0);
    EXPECT_EQ(dlg.m_totalLate, 1000000.0);
    dlg.OnEpochSpin(5000);
    EXPECT_EQ(dlg.m_epoch, 999);

    // Ten steps up from 998.9995 end at exactly 999.0, lower than the 999.999 a stored value may
    // have; a large step down ends at 0.
    dlg.m_extraDelay = 998.9995;
    dlg.OnExtraDelaySpin(10);
    EXPECT_EQ(dlg.m_extraDelay, 999.0);
    dlg.OnExtraDelaySpin(-2000000);
    EXPECT_EQ(dlg.m_extraDelay, 0.0);
}

TEST_F(TimingDialog, DefaultsDependOnTheReceiverModel) {
    for (auto [model, rx] : {std::pair{4, 93.0}, {24, 93.0}, {1, 10.1}, {17, 10.1}, {0, 10.1}}) {
        // OnDefaults takes the model from the global identity, so it is set first in each row.
        // Models 4 and 24 get a receiver delay of 93.0, the others tried here 10.1.
        g_receiverIdentity.model = model;
        CTimingDialog dlg;
        dlg.m_epoch = 5;
        dlg.m_traimConditioned = TRUE;
        dlg.m_traimLimit = 800;
        dlg.OnDefaults();
        EXPECT_EQ(dlg.m_rxDelay, rx) << model;
        EXPECT_EQ(dlg.m_epoch, 0);
        EXPECT_EQ(dlg.m_traimLimit, 500.0);
        EXPECT_FALSE(dlg.m_traimConditioned);
        // Both cable delays are 0, so the correction is the receiver delay without its fraction:
        // 10.1 gives 10.
        EXPECT_EQ(dlg.m_utcCorrection, static_cast<double>(static_cast<int>(rx)));
    }
}

TEST_F(TimingDialog, OkStoresTheValuesInTheirFormats) {
    {
        // This dialog is gone at the end of the block, so the one constructed further down can
        // have the values only from the profile.
        CTimingDialog dlg;
        dlg.PrepareOpening();
        dlg.m_epoch = 12;
        dlg.m_ppsOffset = 999.5;
        dlg.m_antennaCableDelay = 25.3;
        dlg.m_measurementCableDelay = 4;
        dlg.m_rxDelay = 93;
        dlg.m_extraDelay = 2.5;
        dlg.m_traimLimit = 300;
        dlg.m_traimConditioned = TRUE;
        ASSERT_TRUE(dlg.ConfirmSettings());
    }
    EXPECT_EQ(StoredInt(kTimingSection, u"Epoch"), 12);
    // The 1pps offset and the extra delay are stored with three decimals, the other delays and the
    // T-Raim limit with one, even where the value is whole.
    EXPECT_EQ(Stored(kTimingSection, u"1pps Delay"), u"999.500");
    EXPECT_EQ(Stored(kTimingSection, u"Antenna Cable Delay"), u"25.3");
    EXPECT_EQ(Stored(kTimingSection, u"Measurement Cable Delay"), u"4.0");
    EXPECT_EQ(Stored(kTimingSection, u"Rx Delay"), u"93.0");
    EXPECT_EQ(Stored(kTimingSection, u"Extra Delay"), u"2.500");
    EXPECT_EQ(Stored(kTimingSection, u"T-Raim"), u"300.0");
    EXPECT_EQ(StoredInt(kTimingSection, u"T-Raim Conditioned 1pps"), 1);

    CTimingDialog reread;
    EXPECT_EQ(reread.m_epoch, 12);
    EXPECT_EQ(reread.m_ppsOffset, 999.5);
    // 25.3 + 4 + 93 = 122.3 gives 122, and 12 * 1000 + 999.5 - 2.5 gives the total of 12997.
    EXPECT_EQ(reread.m_utcCorrection, 122.0);
    EXPECT_DOUBLE_EQ(reread.m_totalLate, 12997.0);
}

TEST_F(TimingDialog, ValueOutsideItsRangeStoresNothing) {
    struct Case {
        UINT id;
        void (*spoil)(CTimingDialog&);
    };
    // Each row puts one value past its limit, some by a single step: 20000.1 over 20000, or -0.001
    // under 0.
    const Case cases[] = {
        {CTimingDialog::kAntennaCableDelayId, [](CTimingDialog& d) { d.m_antennaCableDelay = 20000.1; }},
        {CTimingDialog::kEpochId, [](CTimingDialog& d) { d.m_epoch = 5000; }},
        {CTimingDialog::kExtraDelayId, [](CTimingDialog& d) { d.m_extraDelay = -0.001; }},
        {CTimingDialog::kMeasurementCableDelayId, [](CTimingDialog& d) { d.m_measurementCableDelay = -1; }},
        {CTimingDialog::kRxDelayId, [](CTimingDialog& d) { d.m_rxDelay = 1000.5; }},
        {CTimingDialog::kPpsOffsetId, [](CTimingDialog& d) { d.m_ppsOffset = -1000; }},
        {CTimingDialog::kTraimLimitId, [](CTimingDialog& d) { d.m_traimLimit = 200; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        CTimingDialog dlg;
        // A good change beside the bad one: if storing began before all the values were checked,
        // this 11 could turn up in the profile. Only the Rx Delay row overwrites it.
        dlg.m_rxDelay = 11;
        c.spoil(dlg);
        EXPECT_EQ(dlg.FindInvalidControl(), c.id);
        EXPECT_FALSE(dlg.ConfirmSettings());
        EXPECT_EQ(Stored(kTimingSection, u"Rx Delay"), u"<none>");
        EXPECT_EQ(StoredInt(kTimingSection, u"Epoch"), -12345);
    }
}

TEST_F(TimingDialog, CancelRestoresTheValuesOfTheOpening) {
    CTimingDialog dlg;
    dlg.m_epoch = 3;
    dlg.Recalculate();
    // What comes back later is what the dialog holds at this call, not what the profile holds: the
    // epoch of 3 was set just before and is never stored.
    dlg.PrepareOpening();
    dlg.m_epoch = 7;
    dlg.m_ppsOffset = 1;
    dlg.m_rxDelay = 1;
    dlg.m_antennaCableDelay = 1;
    dlg.m_measurementCableDelay = 1;
    dlg.m_extraDelay = 1;
    dlg.m_traimLimit = 900;
    dlg.m_traimConditioned = TRUE;
    dlg.Recalculate();
    dlg.RestoreOpening();
    EXPECT_EQ(dlg.m_epoch, 3);
    EXPECT_EQ(dlg.m_ppsOffset, 0.0);
    EXPECT_EQ(dlg.m_rxDelay, 37.0);
    EXPECT_EQ(dlg.m_antennaCableDelay, 0.0);
    EXPECT_EQ(dlg.m_measurementCableDelay, 0.0);
    EXPECT_EQ(dlg.m_extraDelay, 0.0);
    EXPECT_EQ(dlg.m_traimLimit, 500.0);
    EXPECT_FALSE(dlg.m_traimConditioned);
    // The calculated values come back with the fields: the correction to 37 and the total to 3 *
    // 1000.
    EXPECT_EQ(dlg.m_utcCorrection, 37.0);
    EXPECT_DOUBLE_EQ(dlg.m_totalLate, 3000.0);
    EXPECT_EQ(Stored(kTimingSection, u"Epoch"), u"<none>");
}

TEST_F(TimingDialog, OpeningFollowsTheReceiversAbilities) {
    // Stored as on, so a dialog that opens with it off must have cleared it because of the
    // receiver.
    AppWriteProfileInt(kTimingSection, u"T-Raim Conditioned 1pps", 1);
    struct Case {
        int mode, model;
        BOOL hasTraim;
        bool ok, limit, conditioned;
    };
    // In these rows OK depends on mode and model, and the T-Raim limit on hasTraim alone; the
    // conditioned 1pps is allowed with hasTraim or for model 3, whatever the mode.
    const Case cases[] = {
        {kModeMotorolaBinary, 3, FALSE, true, false, true},
        {kModeMotorolaBinary, 4, FALSE, true, false, false},
        {kModeMotorolaBinary, 4, TRUE, true, true, true},
        {kModeMotorolaBinary, 1, TRUE, false, true, true},
        {kModeMotorolaBinary, 2, FALSE, false, false, false},
        {kModeGenericNmea, 14, FALSE, false, false, false},
        // The profile's other NMEA receivers cannot be given timing settings either, whatever the model.
        {4, 3, FALSE, false, false, true},
        {kModeUbloxUbx, 19, FALSE, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // PrepareOpening has no arguments and learns the receiver from this global, so the global
        // is filled first; the static checks get the same values as arguments.
        g_receiverIdentity.model = c.model;
        g_receiverIdentity.hasTraim = c.hasTraim;
        CTimingDialog dlg;
        dlg.PrepareOpening();
        EXPECT_EQ(CTimingDialog::IsOkEnabled(c.mode, c.model), c.ok);
        EXPECT_EQ(CTimingDialog::IsTraimLimitEnabled(c.hasTraim), c.limit);
        EXPECT_EQ(CTimingDialog::IsTraimConditionedEnabled(c.hasTraim, c.model), c.conditioned);
        EXPECT_EQ(dlg.m_traimConditioned != FALSE, c.conditioned);
        // Cancel brings back what was stored, as it was when the dialog opened.
        dlg.RestoreOpening();
        EXPECT_TRUE(dlg.m_traimConditioned);
    }
}

} // namespace
