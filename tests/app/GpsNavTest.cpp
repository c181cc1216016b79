/*
 * Drives the position averager CGpsNav with made-up fixes and checks its averages, mean squares,
 * timing figure, texts and what it leaves in the profile. FakeHost plays the receiver and the
 * dialog: a test sets what it answers and then looks at the commands and control texts it
 * recorded. The usual order is to write profile values, construct the engine, which loads them,
 * set the satellite count and fix type, call CheckLock and then UpdatePosition. The profile is
 * shared by the engines of a test, so one that goes out of scope can hand its averages to the
 * next.
 */
#include "app/CGpsNav.h"

#include "AppTestSupport.h"
#include "app/GpsTime.h"
#include "appframe/SettingReport.h"
#include "appframe/StoredNumbers.h"
#include "platform/registry/Registry.h"
#include "receiver/AppProfileAccess.h"
#include "support/FreshProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Answers from plain fields, so a test can change the receiver or the dialog between two calls on
// the same engine. As a member of the fixture it outlives the engines that a test body creates on
// it.
class FakeHost : public IPositionAveragerHost {
public:
    int GetInterfaceMode() const override { return mode; }
    int GetReceiverModel() const override { return model; }
    int GetActiveChannelCount() const override { return channels; }
    void SendGpsCommand(const CString& command) override { sent.push_back(command); }
    bool IsDialogOpen() const override { return dialogOpen; }
    // Only the last text for each control is kept. Reading a control that was not written, with
    // shown[id], adds an empty entry, so a test that wants the map to be empty must clear it
    // first.
    void ShowControlText(UINT controlId, const CString& text) override { shown[controlId] = text; }

    int mode = 0;
    int model = 0;
    // Only the hold state query depends on this: with mode 2, 8 channels give one command and 12
    // another.
    int channels = 8;
    // Closed by default, so a test that checks control texts must open the dialog before the call
    // that should show them.
    bool dialogOpen = false;
    std::vector<CString> sent;
    std::map<UINT, CString> shown;
};

// Each test gets its own profile directory, also when the binary is run by hand.
class Averager : public ::testing::Test {
protected:
    void SetUp() override { testsupport::UseFreshProfile(); }
    // The engines of the test body are destroyed by now, and whatever they save on their way out
    // has been written.
    void TearDown() override { doliva::registry::DropCachedHives(); }

    // The default text tells a key that was never written from one that holds an empty text.
    static CString Read(LPCTSTR section, LPCTSTR key) { return AppGetProfileString(section, key, u"<none>"); }

    // A locked 3-D receiver with eight satellites.
    static void Lock(CGpsNav& nav, int fixType = 3) {
        // Count and fix type go in before CheckLock, which judges by the count: mode 0 needs at
        // least three satellites. The ASSERT leaves only this helper when it fails; the calling
        // test runs on, so look for this failure first when later checks fail as well.
        nav.SetTrackedCount(8);
        nav.SetFixType(fixType);
        ASSERT_TRUE(nav.CheckLock(0, Tick()));
    }
    // A fixed time, so that the "locked since" text can be compared letter by letter.
    static CGpsTime Tick() {
        CGpsTime t;
        t.SetTime(apptest::Utc(2024, 3, 10, 12));
        return t;
    }

    FakeHost host;
};

} // namespace

TEST_F(Averager, LoadsDefaultsAndRepairsInvalidProfileValues) {
    {
        // The profile is still empty here, so these are the built-in defaults. The block ends this
        // engine before the bad values are written, and the second engine is the one that reads
        // them.
        CGpsNav nav(host);
        double lat, lon, gps, msl;
        nav.GetReferencePosition(lat, lon, gps, msl);
        EXPECT_DOUBLE_EQ(lat, 32.9143894);
        EXPECT_DOUBLE_EQ(lon, -117.1122356);
        EXPECT_DOUBLE_EQ(gps, 96.06);
        EXPECT_DOUBLE_EQ(msl, 100.0);
        EXPECT_EQ(nav.GetRefLocOnStart(), 1);
        EXPECT_EQ(nav.Settings().positionWeightLimit, 28800.0);
        // -1 stands for "not known yet" in the count, the fix quality, speed, heading and Tsigma,
        // since 0 is a real value for several of them.
        EXPECT_EQ(nav.GetTrackedCount(), -1);
        EXPECT_EQ(nav.GetFixQuality(), -1);
        EXPECT_EQ(nav.GetSpeed(), -1.0);
        EXPECT_EQ(nav.GetHeading(), -1.0);
        EXPECT_TRUE(nav.IsRestartPending());
        EXPECT_EQ(nav.GetTsigma(), -1.0);
        // Valid defaults are not written.
        EXPECT_EQ(Read(u"RefLocation", u"Latitude"), u"<none>");
    }
    // The four reference texts are wrong in different ways: no number at all, a figure followed by
    // a unit, and an altitude half a metre below the lower end of -1000. All four parts come out
    // as 0.
    AppWriteProfileString(u"RefLocation", u"Latitude", u"abc");
    AppWriteProfileString(u"RefLocation", u"Longitude", u"-180");
    AppWriteProfileString(u"RefLocation", u"GPS Altitude", u"12.5 metres");
    AppWriteProfileString(u"RefLocation", u"MSL Altitude", u"-1000.5");
    // These sit on both sides of the limits. -5 and 1000000 are refused as weight limits and 0 is
    // accepted; a DOP weight of 100 is refused and 99 is accepted.
    AppWriteProfileString(u"Averaging Data", u"RMS Weight Limit", u"-5");
    AppWriteProfileString(u"Averaging Data", u"Timing Weight Limit", u"1000000");
    AppWriteProfileString(u"Averaging Data", u"Position Weight Limit", u"0");
    AppWriteProfileString(u"Averaging Data", u"HDOP Weight", u"100");
    AppWriteProfileString(u"Averaging Data", u"VDOP Weight", u"99");
    // The settings are read and reported in the constructor, so the capture has to enclose it.
    testing::internal::CaptureStderr();
    CGpsNav nav(host);
    const std::string said = testing::internal::GetCapturedStderr();
    double lat, lon, gps, msl;
    nav.GetReferencePosition(lat, lon, gps, msl);
    EXPECT_EQ(lat, 0.0);
    EXPECT_EQ(lon, 0.0);
    EXPECT_EQ(gps, 0.0);
    EXPECT_EQ(msl, 0.0);
    // A reference that cannot be used is said and left as it was stored, for the person to mend: a figure
    // written in its place would pass for one chosen.
    EXPECT_EQ(Read(u"RefLocation", u"Latitude"), u"abc");
    EXPECT_EQ(Read(u"RefLocation", u"Longitude"), u"-180");
    EXPECT_EQ(Read(u"RefLocation", u"GPS Altitude"), u"12.5 metres");
    EXPECT_EQ(Read(u"RefLocation", u"MSL Altitude"), u"-1000.5");
    EXPECT_NE(
        said.find("doliva: the setting RefLocation\\Latitude = \"abc\" is not a number; 0 (no reference "
                  "chosen) is used instead"),
        std::string::npos)
        << said;
    EXPECT_NE(said.find("doliva: the setting Averaging Data\\RMS Weight Limit = -5 is out of range"),
              std::string::npos)
        << said;
    const AveragingSettings& s = nav.Settings();
    // Unlike the reference, a refused averaging setting is repaired in the profile: the default is
    // used and also written back. Limits are stored with six digits before the point and weights
    // with two, one decimal each, hence "086400.0" and "01.5".
    EXPECT_EQ(s.rmsWeightLimit, 86400.0);
    EXPECT_EQ(Read(u"Averaging Data", u"RMS Weight Limit"), u"086400.0");
    EXPECT_EQ(s.timingWeightLimit, 28800.0);
    EXPECT_EQ(Read(u"Averaging Data", u"Timing Weight Limit"), u"028800.0");
    // 0 is a valid limit, not a missing one, so it must not be replaced by the default of 28800.
    EXPECT_EQ(s.positionWeightLimit, 0.0);
    EXPECT_EQ(s.hdopWeight, 1.5);
    EXPECT_EQ(Read(u"Averaging Data", u"HDOP Weight"), u"01.5");
    EXPECT_EQ(s.vdopWeight, 99.0);
}

// A reference altitude no place on Earth has (1e12 m), or no number at all, is said with its key and what is
// used instead, and never stored as 0: the stored text stays, and no reference counts as chosen.
TEST_F(Averager, AReferenceAltitudeOffTheEarthIsSaidAndNotStored) {
    for (const char16_t* stored : {u"1e12", u"nan", u"inf", u"-1e300", u"100000.5"}) {
        SCOPED_TRACE(apptest::Narrow(CString(stored)));
        const std::string written = apptest::Narrow(CString(stored));
        // Only the plain decimal form the program writes is a number to it.
        const std::string judged = written == "100000.5" ? written + " is out of range (-1000 to 100000 m)"
                                                         : "\"" + written + "\" is not a number";
        // Each round expects a message of its own for the same key, so the reports are reset
        // before the next engine is made.
        ResetSettingReports();
        AppWriteProfileString(u"RefLocation", u"GPS Altitude", stored);
        testing::internal::CaptureStderr();
        CGpsNav nav(host);
        const std::string said = testing::internal::GetCapturedStderr();
        double lat, lon, gps, msl;
        nav.GetReferencePosition(lat, lon, gps, msl);
        EXPECT_EQ(gps, 0.0);
        EXPECT_EQ(Read(u"RefLocation", u"GPS Altitude"), stored);
        EXPECT_NE(said.find("doliva: the setting RefLocation\\GPS Altitude = " + judged +
                            "; 0 (no reference chosen) is used instead"),
                  std::string::npos)
            << said;
        // First and last occurrence at the same place means that exactly one message came out; the
        // check before has already ruled out none.
        EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << said;
    }
}

// A reference number is read whole: anything after it, or a number in another form, is a wrong value, said
// once with its key and what is used instead, and that is what is used. A number stored as a dword is text
// of the wrong type: said by the settings with 0, and 0 it is.
TEST_F(Averager, ReferenceNumbersAreReadWhole) {
    // One stored form with the altitude it must give and the message it must cause. The message
    // may be just its beginning, as the check below looks for it at a fixed place and does not
    // compare the end.
    struct Case {
        const char16_t* stored; // null: the dword 96
        double used;
        const char* said; // null: nothing
    };
    // 0x60, 0x1p10 and 1e3 are numbers to the C library (96, 1024 and 1000), yet they are refused
    // here because only plain decimals count. "96m", "456,5" and "96 408" must not be cut to their
    // leading digits. 100000.5 is well formed and fails on the range alone.
    const Case cases[] = {
        {u"96.5", 96.5, nullptr},
        {u"-96.5000000000000000", -96.5, nullptr},
        {u"96m", 0.0, "= \"96m\" is not a number; 0 (no reference chosen) is used instead"},
        {u"456,5", 0.0, "= \"456,5\" is not a number"},
        {u"0x1p10", 0.0, "= \"0x1p10\" is not a number"},
        {u"0x60", 0.0, "= \"0x60\" is not a number"},
        {u"1e3", 0.0, "= \"1e3\" is not a number"},
        {u"96 408", 0.0, "= \"96 408\" is not a number"},
        {u"", 0.0, "= \"\" is not a number"},
        {u"100000.5", 0.0, "= 100000.5 is out of range (-1000 to 100000 m); 0 (no reference chosen) is used"},
        {nullptr, 0.0, "= 96 is not text; \"0\" is used instead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? "\"" + apptest::Narrow(CString(c.stored)) + "\"" : "dword");
        // The rows write the same key, the last one with another type, so each starts from an
        // empty profile.
        testsupport::UseFreshProfile();
        ResetSettingReports();
        if (c.stored) {
            AppWriteProfileString(u"RefLocation", u"GPS Altitude", c.stored);
        } else {
            AppWriteProfileInt(u"RefLocation", u"GPS Altitude", 96);
        }
        testing::internal::CaptureStderr();
        CGpsNav nav(host);
        const std::string said = testing::internal::GetCapturedStderr();
        double lat, lon, gps, msl;
        nav.GetReferencePosition(lat, lon, gps, msl);
        EXPECT_EQ(gps, c.used);
        if (c.said) {
            // Position 0 also proves that nothing was printed before this message.
            EXPECT_EQ(said.find(std::string("doliva: the setting RefLocation\\GPS Altitude ") + c.said), 0u)
                << said;
            EXPECT_EQ(said.find("doliva:"), said.rfind("doliva:")) << "said once: " << said;
        } else {
            // A good value must leave the error output empty, not merely free of this setting's
            // message.
            EXPECT_EQ(said, "");
        }
    }
}

// Sets a reference, checks the stored text and then builds a second engine on the same profile to
// show that it comes back unchanged. The figures chosen are exact in binary, so they can be
// compared with == after the trip through text.
TEST_F(Averager, ReferencePositionIsStoredWithMetresPerDegree) {
    CGpsNav nav(host);
    nav.SetRefLocOnStart(0);
    nav.SetReferencePosition(60.0, -1.25, 55.5, 10.0);
    // The factor is cos(60 * 0.0174533) * 111111.1 = 55555.51. With a more exact pi / 180 it would
    // be 55555.55, outside the tolerance of 0.005, so this check also holds the engine to its
    // rounded constant.
    EXPECT_NEAR(nav.GetMetresPerDegreeLongitude(), 55555.51, 0.005);
    EXPECT_EQ(Read(u"RefLocation", u"Latitude"), u"60.0000000000000000");
    EXPECT_EQ(Read(u"RefLocation", u"Longitude"), u"-1.2500000000000000");
    EXPECT_EQ(Read(u"RefLocation", u"MSL Altitude"), u"10.0000000000000000");
    // The default 7 is neither 0 nor 1, so a result of 0 shows that the key was really written.
    EXPECT_EQ(AppGetProfileInt(u"RefLocation", u"Ref_Loc_On_Start", 7), 0);
    EXPECT_EQ(nav.GetReferenceMslAltitude(), 10.0);
    // The next start takes the stored reference, with its metres per degree.
    CGpsNav next(host);
    double lat, lon, gps, msl;
    next.GetReferencePosition(lat, lon, gps, msl);
    EXPECT_EQ(std::vector<double>({lat, lon, gps, msl}), std::vector<double>({60.0, -1.25, 55.5, 10.0}));
    EXPECT_NEAR(next.GetMetresPerDegreeLongitude(), 55555.51, 0.005);
}

// Follows Tsigma = sqrt((10^2 + 100^2) / q) with q = (satellites - unknowns + 0.5) / unknowns.
// Eight satellites and four unknowns give q = 4.5 / 4 = 1.125 and sqrt(10100 / 1.125) = 94.75. The
// last argument of UpdatePosition picks the unknowns: 0 gives four, 1 three and 2 one.
TEST_F(Averager, TsigmaFromSatellitesAndErrorTerms) {
    CGpsNav nav(host);
    nav.SetTimingErrorTerms(10, 100);
    Lock(nav);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    EXPECT_NEAR(nav.GetTsigma(), 94.75, 0.005);
    // The first value after a reset sets the maximum and the minimum.
    EXPECT_EQ(nav.GetTsigmaMax(), nav.GetTsigma());
    EXPECT_EQ(nav.GetTsigmaMin(), nav.GetTsigma());
    // The current value is padded with zeros to three digits, the others with blanks; all are
    // rounded, so 94.75 reads 95.
    EXPECT_EQ(nav.GetTsigmaText(), u"Tsigma 095 nsec (max  95, average  95, min  95)");
    nav.SetTrackedCount(4);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    // Four satellites leave q = 0.5 / 4 = 0.125, so Tsigma is sqrt(80800) = 284.25. The average of
    // the two values is (94.75 + 284.25) / 2 = 189.50.
    EXPECT_NEAR(nav.GetTsigma(), 284.25, 0.005);
    EXPECT_NEAR(nav.GetTsigmaAverage(), 189.50, 0.005);
    EXPECT_EQ(nav.GetTsigmaText(), u"Tsigma 284 nsec (max 284, average 190, min  95)");
    // In timing mode one unknown: q = (4 - 1 + 0.5) / 1.
    nav.UpdatePosition(10, 20, 100, 90, 2);
    EXPECT_NEAR(nav.GetTsigma(), std::sqrt(10100 / 3.5), 1e-9);
    // In 2-D navigation three: q = (4 - 3 + 0.5) / 3.
    nav.UpdatePosition(10, 20, 100, 90, 1);
    EXPECT_NEAR(nav.GetTsigma(), std::sqrt(10100 / 0.5), 1e-9);
    // With no satellites the formula would give q = (0 - 1 + 0.5) / 1 = -0.5, which has no real
    // square root. CheckLock is not called again, so the engine still counts as locked and the
    // text is empty instead of the "No Timing Solution" one.
    nav.SetTrackedCount(0);
    nav.UpdatePosition(10, 20, 100, 90, 2);
    EXPECT_EQ(nav.GetTsigmaText(), u"");
}

TEST_F(Averager, DopWeighting) {
    // Two fixes, latitude 10 then 11 and altitudes 4 m apart, are averaged as ((n - w) * old + w *
    // new) / n. With HDOP 3 the weight w is 0.25 and n is 2: (1.75 * 10 + 0.25 * 11) / 2 = 10.125.
    // HDOP weighs the latitude and VDOP both altitudes.
    struct Case {
        double hdop, vdop;
        BOOL useDop;
        double latitude, altitudeGps, altitudeMsl;
    } cases[] = {
        {3.0, 0.0, TRUE, 10.125, 102.0, 92.0}, // weight (1.5 / 3)^2 = 0.25; unknown VDOP weighs 1
        {0.0, 4.0, TRUE, 10.5, 100.5, 90.5},   // weight (2 / 4)^2 = 0.25 on both altitudes
        {3.0, 4.0, FALSE, 10.5, 102.0, 92.0},
        {0.75, 1.0, TRUE, 11.0, 104.0, 94.0}, // weight 4 is cut to the counter, dropping the old average
    };
    for (const Case& c : cases) {
        CGpsNav nav(host);
        nav.Settings().useDopWeighting = c.useDop;
        // -1 leaves a DOP as it was, whereas 0 is stored and means unknown.
        nav.SetDops(-1, -1, c.hdop, c.vdop, -1);
        Lock(nav);
        nav.UpdatePosition(10, 20, 100, 90, 0);
        // The first fix after a reset becomes the average outright, whatever its weight. Blended
        // with a starting 0 at weight 0.25 it would come out as 2.5.
        EXPECT_EQ(nav.GetAverageLatitude(), 10.0);
        // Read before the second update, which overwrites the term with the difference of the new
        // fix.
        const double first2D = nav.GetTerm(CGpsNav::kRefCur, CGpsNav::k2D).difference;
        nav.UpdatePosition(11, 20, 104, 94, 0);
        EXPECT_DOUBLE_EQ(nav.GetAverageLatitude(), c.latitude) << c.hdop;
        // The horizontal distance's RMS weighs every fix alike, whatever the DOPs.
        const double second2D = nav.GetTerm(CGpsNav::kRefCur, CGpsNav::k2D).difference;
        EXPECT_DOUBLE_EQ(nav.GetTerm(CGpsNav::kRefCur, CGpsNav::k2D).meanSquare,
                         (first2D * first2D + second2D * second2D) / 2)
            << c.hdop;
        EXPECT_DOUBLE_EQ(nav.GetAverageAltitudeGps(), c.altitudeGps) << c.vdop;
        EXPECT_DOUBLE_EQ(nav.GetAverageAltitudeMsl(), c.altitudeMsl) << c.vdop;
        // The counter counts fixes, not the sum of their weights: it is 2 even where the second
        // fix weighed 0.25.
        EXPECT_EQ(nav.GetPositionCount(), 2.0);
    }
}

// Walks through one outage: locked averaging, the first update without lock, a second one, and the
// return. CheckLock comes before UpdatePosition each time because the update acts on the lock
// state that the check left behind.
TEST_F(Averager, LosingAndRegainingTheLockRestartsTheAverages) {
    CGpsNav nav(host);
    Lock(nav);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    nav.UpdatePosition(10.001, 20.001, 101, 91, 0);
    // Makes sure there is an RMS to lose; otherwise the zeros after the return would prove
    // nothing.
    ASSERT_GT(nav.GetTerm(CGpsNav::kAvgCur, CGpsNav::kLatitude).rms, 0.0);

    // Two is one below the three satellites that mode 0 needs.
    nav.SetTrackedCount(2);
    EXPECT_FALSE(nav.CheckLock(0, Tick()));
    EXPECT_EQ(nav.GetUnlockCount(), 1);
    nav.UpdatePosition(11, 21, 102, 92, 0);
    // The first unlocked update resets, which also clears the unlock counter ...
    EXPECT_TRUE(nav.IsRestartPending());
    EXPECT_EQ(nav.GetUnlockCount(), 0);
    EXPECT_EQ(nav.GetPositionCount(), 0.0);
    EXPECT_EQ(nav.GetTsigma(), -1.0);
    EXPECT_EQ(nav.GetTsigmaText(), u"No Timing Solution. Not enough satellites tracked.");
    // ... the next ones do not.
    EXPECT_FALSE(nav.CheckLock(0, Tick()));
    nav.UpdatePosition(11, 21, 102, 92, 0);
    // The counter goes up with a failed check even when the lock was already gone, so it counts
    // failed checks and not outages. It stays at 1 because a restart is already pending and this
    // update does not reset again.
    EXPECT_EQ(nav.GetUnlockCount(), 1);

    nav.SetTrackedCount(5);
    EXPECT_TRUE(nav.CheckLock(0, Tick()));
    // The first locked update ends the pending restart and takes this fix as the average. Nothing
    // of the fixes at 10 or of the unlocked ones at 11 may show in it.
    nav.UpdatePosition(12, 22, 103, 93, 0);
    EXPECT_FALSE(nav.IsRestartPending());
    EXPECT_EQ(nav.GetAverageLatitude(), 12.0);
    EXPECT_EQ(nav.GetAverageLongitude(), 22.0);
    EXPECT_EQ(nav.GetAverageAltitudeGps(), 103.0);
    EXPECT_EQ(nav.GetAverageAltitudeMsl(), 93.0);
    for (int axis = 0; axis < CGpsNav::kAxisCount; ++axis) {
        const auto& avgCur = nav.GetTerm(CGpsNav::kAvgCur, static_cast<CGpsNav::Axis>(axis));
        EXPECT_EQ(avgCur.difference, 0.0);
        EXPECT_EQ(avgCur.rms, 0.0);
        // The mean squares start afresh from this fix.
        const auto& refCur = nav.GetTerm(CGpsNav::kRefCur, static_cast<CGpsNav::Axis>(axis));
        // With a single fix the mean square is the squared difference itself, so its root is the
        // plain size of that difference.
        EXPECT_DOUBLE_EQ(refCur.rms, std::fabs(refCur.difference));
    }
}

TEST_F(Averager, TwoDimensionalFixKeepsTheAltitudesAndLeavingTheFixStopsAfterOneUpdate) {
    CGpsNav nav(host);
    Lock(nav);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    nav.UpdatePosition(10, 20, 110, 100, 0);
    EXPECT_EQ(nav.GetPositionCountText(), u"2");
    EXPECT_EQ(nav.GetAverageAltitudeGps(), 105.0);
    // A 2-D fix counts for the position but not for the altitudes. The altitude of 500 is ignored,
    // the position counter goes to 3 and the altitude counter stays at 2. The text shows both as
    // "3/2" only once they differ.
    nav.SetFixType(2);
    nav.UpdatePosition(10, 20, 500, 500, 0);
    EXPECT_EQ(nav.GetAltitudeCount(), 2.0);
    EXPECT_EQ(nav.GetAverageAltitudeGps(), 105.0);
    EXPECT_EQ(nav.GetAverageAltitudeMsl(), 95.0);
    EXPECT_EQ(nav.GetPositionCountText(), u"3/2");
    // Without a fix, type 1, the next update is still averaged and takes the counter to 4; the one
    // after it is not. Code that relies on the counter stopping at once would be off by one.
    nav.SetFixType(1);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    EXPECT_EQ(nav.GetPositionCount(), 4.0);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    EXPECT_EQ(nav.GetPositionCount(), 4.0);
}

TEST_F(Averager, CountersFollowTheirLimits) {
    CGpsNav nav(host);
    Lock(nav);
    for (int i = 0; i < 10; ++i) {
        nav.UpdatePosition(10, 20, 100, 90, 0);
    }
    EXPECT_EQ(nav.GetPositionCount(), 10.0);
    // Lowering a limit below the counter cuts it straight down on the next update, from 10 to 5,
    // and later fixes weigh more. The RMS counter has its own limit and goes on to 11.
    nav.Settings().positionWeightLimit = 5;
    nav.UpdatePosition(10, 20, 100, 90, 0);
    EXPECT_EQ(nav.GetPositionCount(), 5.0);
    EXPECT_EQ(nav.GetRmsCount(), 11.0);
    // A limit of 0 keeps the counter at 0; the average then follows the fix instead of dividing by zero.
    nav.Settings().positionWeightLimit = 0;
    nav.Settings().rmsWeightLimit = 0;
    nav.Settings().timingWeightLimit = 0;
    nav.UpdatePosition(11, 21, 101, 91, 0);
    EXPECT_EQ(nav.GetPositionCount(), 0.0);
    EXPECT_EQ(nav.GetAverageLatitude(), 11.0);
    EXPECT_EQ(nav.GetAverageAltitudeMsl(), 91.0);
    // With a counter of 0, a division by it would give NaN, which would then stay in each later
    // average.
    EXPECT_FALSE(std::isnan(nav.GetTerm(CGpsNav::kRefCur, CGpsNav::k2D).rms));
    EXPECT_FALSE(std::isnan(nav.GetTsigmaAverage()));
}

TEST_F(Averager, CheckLockByGpsMode) {
    // The satellites needed depend on the mode: one is enough in mode 2, mode 0 needs three, mode
    // 1 is not locked with two, and mode 5 is locked even with none. The fix type is never set
    // here, so it plays no part in these results.
    struct Case {
        int gpsMode, tracked;
        BOOL locked;
    } cases[] = {{2, 1, TRUE}, {2, 0, FALSE}, {0, 2, FALSE}, {0, 3, TRUE}, {1, 2, FALSE}, {5, 0, TRUE}};
    for (const Case& c : cases) {
        CGpsNav nav(host);
        nav.SetTrackedCount(c.tracked);
        EXPECT_EQ(nav.CheckLock(c.gpsMode, Tick()), c.locked) << c.gpsMode << "/" << c.tracked;
        EXPECT_EQ(nav.GetUnlockCount(), c.locked ? 0 : 1);
    }
}

// Checks twice while locked, then loses and regains the lock. The stamp belongs to the change: the
// second check, a second later, keeps 12:00:00, and only the return sets 12:00:01.
TEST_F(Averager, LockedSinceIsStampedOnTheChangeToLockedOnly) {
    CGpsNav nav(host);
    // The last three checks read the texts shown in the dialog, which arrive only while it is
    // open.
    host.dialogOpen = true;
    nav.SetTrackedCount(3);
    nav.CheckLock(0, Tick());
    EXPECT_EQ(nav.GetLockedSinceText(), u"10Mar24 12:00:00 UTC");
    CGpsTime later;
    later.SetTime(apptest::Utc(2024, 3, 10, 12, 0, 1));
    nav.CheckLock(0, later);
    EXPECT_EQ(nav.GetLockedSinceText(), u"10Mar24 12:00:00 UTC");
    nav.SetTrackedCount(2);
    nav.CheckLock(0, later);
    EXPECT_EQ(host.shown[kIdcUnlockCount], u"1");
    // Losing the lock blanks the time, so an old stamp is not left standing in the dialog.
    EXPECT_EQ(host.shown[kIdcLockedSince], u"");
    nav.SetTrackedCount(3);
    nav.CheckLock(0, later);
    EXPECT_EQ(host.shown[kIdcLockedSince], u"10Mar24 12:00:01 UTC");
}

TEST_F(Averager, FixTypeChangeAsksAMotorolaReceiverForItsHoldState) {
    struct Case {
        // An empty query means that the engine must send nothing in that mode.
        int mode, channels;
        std::u16string query;
    } cases[] = {{2, 8, u"@@At\u00FF"}, {2, 12, u"@@Gd\u00FF"}, {0, 8, u""}, {3, 8, u""}};
    for (const Case& c : cases) {
        // The host is shared by the rounds, so commands left from the one before would be counted
        // again.
        host.sent.clear();
        host.mode = c.mode;
        host.channels = c.channels;
        CGpsNav nav(host);
        nav.SetFixType(3);
        // The same type a second time is no change and must not send the query again; one command
        // is expected in all.
        nav.SetFixType(3);
        if (c.query.empty()) {
            EXPECT_TRUE(host.sent.empty());
        } else {
            ASSERT_EQ(host.sent.size(), 1u);
            EXPECT_EQ(host.sent[0], c.query.c_str());
        }
    }
}

// A negative value means "not in this message" to the setters for count, speed and heading, and
// the last good value stays.
TEST_F(Averager, SetterGuards) {
    CGpsNav nav(host);
    nav.SetTrackedCount(6);
    nav.SetTrackedCount(-1);
    nav.SetSpeed(3.5);
    nav.SetSpeed(-2);
    nav.SetHeading(270);
    nav.SetHeading(-1);
    nav.SetFixQuality(-1);
    // -1 is also the starting value, so what this shows is that -2 is not taken.
    nav.SetFixQuality(-2);
    EXPECT_EQ(nav.GetTrackedCount(), 6);
    EXPECT_EQ(nav.GetSpeed(), 3.5);
    EXPECT_EQ(nav.GetHeading(), 270.0);
    EXPECT_EQ(nav.GetFixQuality(), -1);
    nav.SetDops(2.5, 0, 1.2, -1, -1);
    // Only the last DOP is given, and the two known ones must survive. In the text the second DOP,
    // set to 0, and the fourth, never set, are left out.
    nav.SetDops(-1, -1, -1, -1, 0.9);
    EXPECT_EQ(nav.FormatDops(), u"DOPs: G=2.5 H=1.2 T=0.9 ");
}

TEST_F(Averager, AveragesSurviveARestartWhenContinued) {
    {
        // Saved when the engine goes with the program, not only when a receiver is initialised.
        CGpsNav nav(host);
        Lock(nav);
        nav.UpdatePosition(10, 20, 100, 90, 0);
        nav.UpdatePosition(10.0001, 20.0002, 103, 92, 0);
    }
    // This engine reads the profile while continuing is still off, and so starts at 0. It must not
    // wipe the stored averages, since the next engine has to find them.
    CGpsNav first(host);
    EXPECT_EQ(first.GetPositionCount(), 0.0); // not continued: started afresh
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Startup", 1);
    CGpsNav nav(host);
    EXPECT_FALSE(nav.IsRestartPending());
    EXPECT_NEAR(nav.GetAverageLatitude(), 10.00005, 1e-12);
    EXPECT_NEAR(nav.GetAverageLongitude(), 20.0001, 1e-12);
    EXPECT_NEAR(nav.GetAverageAltitudeGps(), 101.5, 1e-12);
    EXPECT_NEAR(nav.GetAverageAltitudeMsl(), 91.0, 1e-12);
    EXPECT_EQ(nav.GetPositionCount(), 2.0);
    EXPECT_EQ(nav.GetAltitudeCount(), 2.0);
    EXPECT_EQ(nav.GetRmsCount(), 2.0);
    const auto& alt = nav.GetTerm(CGpsNav::kAvgCur, CGpsNav::kAltitudeGps);
    // The first fix is its own average, so its difference is 0. The second gives 101.5 - 103 =
    // -1.5, and the mean square is (0 + 2.25) / 2 = 1.125. For the MSL altitude it is (0 + 1) / 2
    // = 0.5.
    EXPECT_NEAR(alt.meanSquare, (1.5 * 1.5) / 2, 1e-12);
    EXPECT_EQ(Read(u"Averaging Data", u"Averages - Weights"),
              u"2.0000000000000000 2.0000000000000000 2.0000000000000000");
    // Each altitude's mean squares under its own key (Avg-Cur only: no reference was chosen).
    EXPECT_EQ(Read(u"Averaging Data", u"Averages - RMS Alt"),
              u"0.0000000000000000 1.1250000000000000 0.0000000000000000");
    EXPECT_EQ(Read(u"Averaging Data", u"Averages - RMS Msl"),
              u"0.0000000000000000 0.5000000000000000 0.0000000000000000");
}

// Stored figures that no averaging of fixes makes are damage: the averages start over, as when not
// continued, instead of being averaged on and shown (a latitude of 1e12 degrees broke the position texts).
TEST_F(Averager, DamagedStoredAveragesStartOver) {
    // One stored key replaced by a damaged text, while the other two keep their good values.
    struct Case {
        const char16_t* key;
        const char16_t* text;
    };
    const Case damaged[] = {
        {u"Averages - Position", u"1052631578947.5 8.5 400 350"},
        {u"Averages - Position", u"47.3 -180.5 400 350"},
        {u"Averages - Position", u"47.3 8.5 -1000.5 350"},
        {u"Averages - Position", u"47.3 8.5 1000000000000 350"},
        {u"Averages - Position",
         u"47.3 8.5 400 1000000000000000000000000000000000000000000000000000000000000000000"
         u"0000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"0000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"0000000000000000000000000000000000000000000000000000000000000000000000000000"
         u"000000000000000000000000"}, // too long for a double: infinite
        {u"Averages - Weights", u"-5 2 2"},
        {u"Averages - Weights", u"2 2 1000000"},
        {u"Averages - RMS Alt", u"0.5 -0.25 1"},
        {u"Averages - RMS Alt", u"0.5 1000000000000000 1"}, // more than any two positions lie apart
        // Not read whole: a number in another form, anything after one, too few or too many.
        {u"Averages - Position", u"47.3 8.5 1e12 408"},
        {u"Averages - Position", u"47.3 8.5 400m 350"},
        {u"Averages - Position", u"47,3 8.5 400 350"},
        {u"Averages - Position", u"47.3 8.5"},
        {u"Averages - Weights", u"2 2 2 2"},
        {u"Averages - RMS Alt", u"0.5 0x1p2 1"},
    };
    // Without this the averages would start over anyway and the damaged rows would pass for the
    // wrong reason.
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Startup", 1);
    for (const Case& c : damaged) {
        // Good values are written again in each round, because the row before damaged one of them.
        AppWriteProfileString(u"Averaging Data", u"Averages - Position", u"47.3 8.5 400 350");
        AppWriteProfileString(u"Averaging Data", u"Averages - Weights", u"2 2 2");
        AppWriteProfileString(u"Averaging Data", u"Averages - RMS Alt", u"0.5 0.25 1");
        {
            // Proves that the good values are taken up, so that a restart afterwards can only come
            // from the damaged key. The block matters: an engine saves its averages when it is
            // destroyed, and that must happen before the damaged text is written, or it could be
            // overwritten.
            CGpsNav sound(host);
            ASSERT_FALSE(sound.IsRestartPending()) << &c - damaged;
            ASSERT_EQ(sound.GetPositionCount(), 2.0) << &c - damaged;
        }
        AppWriteProfileString(u"Averaging Data", c.key, c.text);
        ResetSettingReports();
        testing::internal::CaptureStderr();
        CGpsNav nav(host);
        const std::string said = testing::internal::GetCapturedStderr();
        // A long value is cut in the message.
        const std::string text = apptest::Narrow(CString(c.text));
        // Texts longer than 64 characters appear in the message as their first 64 followed by
        // three dots; only the very long altitude row gets there.
        const std::string shown = text.size() > 64 ? text.substr(0, 64) + "..." : text;
        EXPECT_NE(said.find("doliva: the setting Averaging Data\\" + apptest::Narrow(CString(c.key)) + " = " +
                            shown + " is out of range"),
                  std::string::npos)
            << said;
        EXPECT_TRUE(nav.IsRestartPending()) << &c - damaged;
        // One bad key discards everything, also the parts whose own keys were good: a damaged RMS
        // text still sends the counter and the latitude back to 0.
        EXPECT_EQ(nav.GetPositionCount(), 0.0) << &c - damaged;
        EXPECT_EQ(nav.GetAverageLatitude(), 0.0) << &c - damaged;
        EXPECT_EQ(nav.GetTerm(CGpsNav::kAvgCur, CGpsNav::kAltitudeGps).meanSquare, 0.0) << &c - damaged;
        Lock(nav);
        nav.UpdatePosition(47.3, 8.5, 400, 350, 0);
        // After a restart the first fix is the average, so both texts must match. Any remainder of
        // the stored figures would make them differ.
        EXPECT_EQ(nav.FormatAveragePosition(1), nav.FormatCurrentPosition(1)) << &c - damaged;
    }
}

// A fix no place on Earth gives (a damaged message) is not averaged on.
TEST_F(Averager, AFixOffTheEarthIsNotAveraged) {
    CGpsNav nav(host);
    Lock(nav);
    nav.UpdatePosition(47.3, 8.5, 400, 350, 0);
    const double count = nav.GetPositionCount();
    // Only the GPS altitude is bad; latitude, longitude and MSL altitude are fine. One unusable
    // figure must drop the whole fix, so the counter stays too. NaN needs its own check in such
    // code, since comparing it with a limit is false either way.
    for (const double altitude : {1e12, std::nan(""), -1e300, std::numeric_limits<double>::infinity()}) {
        nav.UpdatePosition(47.3, 8.5, altitude, 350, 0);
        EXPECT_EQ(nav.GetPositionCount(), count) << altitude;
        EXPECT_EQ(nav.GetAverageAltitudeGps(), 400.0) << altitude;
    }
}

TEST_F(Averager, MotorolaReceiversOtherThanModel10LoseDopWeighting) {
    host.mode = 2;
    host.model = 5;
    // The engine looks at mode and model when it is built, so the host is set first and a new
    // engine made for each pair. Modes 2 and 3 lose the weighting with model 5, mode 3 keeps it
    // with model 10, and mode 4 keeps it even with model 5.
    EXPECT_FALSE(CGpsNav(host).Settings().useDopWeighting);
    host.mode = 3;
    EXPECT_FALSE(CGpsNav(host).Settings().useDopWeighting);
    host.model = 10;
    EXPECT_TRUE(CGpsNav(host).Settings().useDopWeighting);
    host.mode = 4;
    host.model = 5;
    EXPECT_TRUE(CGpsNav(host).Settings().useDopWeighting);
    // Averages continued from the last run as well (the set-up loads them once the receiver is known).
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Startup", 1);
    CGpsNav continued(host);
    ASSERT_FALSE(continued.IsRestartPending());
    // The receiver changes under a living engine that was built in mode 4 and still has the
    // weighting. LoadAverages has to check again and switch it off.
    host.mode = 2;
    continued.LoadAverages();
    EXPECT_FALSE(continued.Settings().useDopWeighting);
}

TEST_F(Averager, DialogSettingsAreCheckedAndStored) {
    CGpsNav nav(host);
    AveragingSettings s;
    // 0 means that all settings are valid; otherwise the result is the id of the control holding
    // the first wrong value.
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), 0u);
    s.rmsWeightLimit = 200000;
    s.timingWeightLimit = 0;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), 0u);
    // The dialog's check is narrower than the one for stored values: it refuses 11 here and 10.5
    // below, while a stored weight of 99 is loaded.
    s.hdopWeight = 11;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), static_cast<UINT>(kIdcHdopWeight));
    s.hdopWeight = 1.5;
    s.vdopWeight = 10.5;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), static_cast<UINT>(kIdcVdopWeight));
    s.vdopWeight = 2.0;
    s.tdopWeight = -0.1;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), static_cast<UINT>(kIdcTdopWeight));
    s.tdopWeight = 1.5;
    // Negative limits would drive the counters and the mean squares negative.
    s.rmsWeightLimit = -1;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), static_cast<UINT>(kIdcLimitRms));
    s.rmsWeightLimit = 1;
    s.timingWeightLimit = -0.5;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), static_cast<UINT>(kIdcLimitTiming));
    // The timing limit is still -0.5 at this point, so two settings are wrong. The position limit
    // is reported, which fixes the order: position before timing.
    s.positionWeightLimit = 1000000;
    EXPECT_EQ(CGpsNav::FirstInvalidSetting(s), static_cast<UINT>(kIdcLimitPosition));

    // Weights are stored with one decimal, so 2.26 is written as 02.3 and the next start gets 2.3.
    nav.Settings().vdopWeight = 2.26;
    nav.Settings().continueOnRestart = TRUE;
    nav.SaveSettings();
    EXPECT_EQ(Read(u"Averaging Data", u"Position Weight Limit"), u"028800.0");
    EXPECT_EQ(Read(u"Averaging Data", u"RMS Weight Limit"), u"086400.0");
    EXPECT_EQ(Read(u"Averaging Data", u"HDOP Weight"), u"01.5");
    EXPECT_EQ(Read(u"Averaging Data", u"VDOP Weight"), u"02.3");
    EXPECT_EQ(AppGetProfileInt(u"Averaging Data", u"Use DOP Weighting", 7), 1);
    EXPECT_EQ(AppGetProfileInt(u"Averaging Data", u"Restart Averages On Startup", 7), 1);
}

TEST_F(Averager, OpenDialogSeesTheCountersAndResets) {
    CGpsNav nav(host);
    host.dialogOpen = true;
    Lock(nav);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    nav.UpdatePosition(10.0001, 20, 100, 90, 0);
    EXPECT_EQ(host.shown[kIdcPositionCount], u"2");
    EXPECT_EQ(host.shown[kIdcRmsCount], u"2");
    EXPECT_EQ(host.shown[kIdcTimingCount], u"2");
    EXPECT_EQ(host.shown[kIdcTsigma], nav.GetTsigmaText());
    EXPECT_EQ(host.shown[kIdcReport], nav.GetReportText());
    // The average of 10 and 10.0001 lies 0.00005 degrees south of the last fix: -0.00005 *
    // 111111.1 = -5.56 m. The sign shows that the fix is subtracted from the average.
    EXPECT_NE(nav.GetReportText().Find(u"Avg-Cur:\t  -5.56 m"), -1);

    nav.ResetAll();
    EXPECT_EQ(host.shown[kIdcPositionCount], u"0");
    EXPECT_EQ(host.shown[kIdcRmsCount], u"0");
    EXPECT_EQ(host.shown[kIdcTimingCount], u"0");
    // ResetAll sets the counters to 0 but keeps the last fix as the average, so the figures stay
    // meaningful until the next one arrives. The largest and the average Tsigma fall back to the
    // current value in the same way.
    EXPECT_EQ(nav.GetAverageLatitude(), 10.0001);
    EXPECT_EQ(nav.GetTsigmaMax(), nav.GetTsigma());
    EXPECT_EQ(nav.GetTsigmaAverage(), nav.GetTsigma());
    nav.ResetUnlockCount();
    EXPECT_EQ(host.shown[kIdcUnlockCount], u"0");

    host.dialogOpen = false;
    // Cleared so that any text sent while the dialog is closed would show up in the map.
    host.shown.clear();
    nav.UpdatePosition(10, 20, 100, 90, 0);
    EXPECT_TRUE(host.shown.empty());
}

// The differences to the reference location are stored only when the user has one: against the default (a
// place nobody chose, thousands of kilometres away) they are mean squares of 1e12 to 1e14 that would be
// averaged on as errors once the user sets theirs. Those of the average to the current fix always are.
TEST_F(Averager, ErrorsAgainstAReferenceNobodyChoseAreNotStored) {
    // Reads one stored key back as its three mean squares. A text that does not hold exactly these
    // numbers fails the check here.
    const auto storedRef = [](const char16_t* key) {
        std::vector<double> terms(3); // Ref-Avg, Avg-Cur, Ref-Cur
        EXPECT_TRUE(ReadStoredNumbers(Read(u"Averaging Data", key).str(), terms));
        return terms;
    };
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "a reference location set" : "none set");
        testsupport::UseFreshProfile();
        {
            // The averages are written when the engine is destroyed, so the block must end before
            // the keys are read.
            CGpsNav nav(host);
            if (chosen) {
                nav.SetReferencePosition(47.3769, 8.5417, 456, 408);
            }
            Lock(nav);
            nav.UpdatePosition(47.3769, 8.5417, 456, 408, 0);
            nav.UpdatePosition(47.37691, 8.54171, 457, 409, 0);
            // The engine itself works with the default reference and holds the huge values; just
            // the storing leaves them out. The default lies about 14.5 degrees of latitude away,
            // some 1.6e6 m, whose square is about 2.6e12.
            EXPECT_GT(nav.GetTerm(CGpsNav::kRefCur, CGpsNav::kLatitude).meanSquare, chosen ? 0.0 : 1e12);
        }
        for (const char16_t* key : {u"Averages - RMS Lat", u"Averages - RMS Lng", u"Averages - RMS 2D"}) {
            SCOPED_TRACE(Utf16ToUtf8(key));
            const std::vector<double> stored = storedRef(key);
            // The fixes are 0.00001 degrees apart, about 1.1 m in latitude, so the last one is
            // about 0.56 m from the average. The mean square is near 0.15: above 0, and far below
            // the bound of 10 that a leaked default reference would break.
            EXPECT_GT(stored[1], 0.0);
            EXPECT_LT(stored[1], 10.0);
            for (const double refTerm : {stored[0], stored[2]}) {
                if (chosen) {
                    EXPECT_GT(refTerm, 0.0);
                    EXPECT_LT(refTerm, 10.0);
                } else {
                    EXPECT_EQ(refTerm, 0.0);
                }
            }
        }
    }
}

namespace {

// The log record's NMEA form is the current fix's alone: the average and the reference read format 3 as 2.
TEST_F(Averager, PositionTextsShowTheirOwnPositionAndOnlyTheFixHasTheNmeaForm) {
    CGpsNav nav(host);
    nav.SetReferencePosition(-12.5, 10.25, 50.0, 40.0);
    Lock(nav);
    nav.UpdatePosition(32.9143894, -117.1122356, 96.06, 100.0, 0);
    // The form is degrees and minutes run together: 0.9143894 * 60 = 54.8634 gives 3254.8634, and
    // 0.1122356 * 60 = 6.7341 gives 11706.7341. The sign moves into the letters N and W.
    EXPECT_EQ(nav.FormatCurrentPosition(3), u"3254.8634,N,11706.7341,W");
    EXPECT_EQ(nav.FormatReferencePosition(3),
              u"-12°  30'  0.0000\"\t  10° 15'  0.0000\"\t   50.00m\t   40.00m");
    EXPECT_EQ(nav.FormatAveragePosition(3), nav.FormatAveragePosition(2));
    // After a single fix the average is that fix, so the two texts must agree.
    EXPECT_EQ(nav.FormatAveragePosition(2), nav.FormatCurrentPosition(2));
}

} // namespace

// Each average's DOP weight is also the weight of its differences' mean squares; the horizontal distance
// alone weighs every fix alike (DopWeighting above).
TEST_F(Averager, MeanSquaresTakeTheWeightOfTheirAverage) {
    // One set of DOPs with the weights they must lead to. TDOP 0 is unknown and weighs 1. The two
    // rows swap strong and weak weights, so taking the HDOP weight for an altitude, or the other
    // way round, would show.
    struct Case {
        double hdop, vdop, tdop;
        double horizontal, vertical, timing; // the weights (1.5 / HDOP)^2, (2 / VDOP)^2, (1.5 / TDOP)^2
    } cases[] = {{3.0, 1.0, 0.0, 0.25, 4.0, 1.0}, {1.0, 4.0, 3.0, 2.25, 0.25, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hdop);
        CGpsNav nav(host);
        nav.SetReferencePosition(47.0, 8.0, 400, 350);
        nav.SetDops(-1, -1, c.hdop, c.vdop, c.tdop);
        Lock(nav);
        nav.UpdatePosition(47.001, 8.002, 410, 355, 0);
        const auto meanSquare = [&nav](CGpsNav::Axis axis) {
            return nav.GetTerm(CGpsNav::kRefCur, axis).meanSquare;
        };
        // These are the values after one fix. They have to be read before the second update,
        // because the expected results are built from them.
        const double latitude1 = meanSquare(CGpsNav::kLatitude),
                     altitude1 = meanSquare(CGpsNav::kAltitudeGps);
        const double tsigma1 = nav.GetTsigmaAverage();
        // Fewer satellites change Tsigma, so its average has two different values to weigh.
        nav.SetTrackedCount(4);
        nav.UpdatePosition(47.003, 8.004, 420, 365, 0);
        // A weight above the counter (2 here) is cut to it.
        const auto expected = [](double before, double weight, double difference) {
            const double v = std::min(weight, 2.0);
            return ((2.0 - v) * before + v * difference * difference) / 2.0;
        };
        EXPECT_DOUBLE_EQ(
            meanSquare(CGpsNav::kLatitude),
            expected(latitude1, c.horizontal, nav.GetTerm(CGpsNav::kRefCur, CGpsNav::kLatitude).difference));
        // -20 is the reference altitude 400 minus the second fix's 420.
        EXPECT_DOUBLE_EQ(meanSquare(CGpsNav::kAltitudeGps), expected(altitude1, c.vertical, -20.0));
        // Tsigma is averaged as it is, not squared. The helper therefore gets a difference of 0
        // and supplies only the old value's share, and the new value's share is added to it.
        EXPECT_DOUBLE_EQ(nav.GetTsigmaAverage(),
                         expected(tsigma1, c.timing, 0.0) + std::min(c.timing, 2.0) * nav.GetTsigma() / 2.0);
    }
}

// The differences are metres: latitude and longitude by the reference's metres per degree, the 2D distance
// from those two, the altitudes as they are; each pair from its first to its second position.
TEST_F(Averager, DifferencesBetweenReferenceAverageAndFixAreMetres) {
    CGpsNav nav(host);
    nav.SetReferencePosition(60.0, 10.0, 100.0, 90.0);
    Lock(nav);
    nav.UpdatePosition(60.001, 10.002, 110.0, 95.0, 0);
    nav.UpdatePosition(60.003, 10.004, 120.0, 105.0, 0);
    // Same rounded constants as the engine: with a more exact pi / 180 the longitudes would miss
    // the 1e-6 m tolerance. The factor comes from the reference's latitude of 60, not from the
    // fix's.
    const double perDegLon = std::cos(60.0 * 0.0174533) * 111111.1;
    // The middle entry is the average of both fixes, for instance (60.001 + 60.003) / 2 = 60.002.
    // No DOPs are set, so each fix weighs 1.
    const double latitude[] = {60.0, 60.002, 60.003}, longitude[] = {10.0, 10.003, 10.004};
    const double gps[] = {100.0, 115.0, 120.0}, msl[] = {90.0, 100.0, 105.0};
    const struct {
        CGpsNav::Pair pair;
        int from, to; // 0 the reference, 1 the average, 2 the fix
    } pairs[] = {{CGpsNav::kRefAvg, 0, 1}, {CGpsNav::kAvgCur, 1, 2}, {CGpsNav::kRefCur, 0, 2}};
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.pair);
        // First minus second, so a fix north of the reference gives a negative value: Ref-Cur is
        // -0.003 * 111111.1 = -333.3 m. The 2-D term is a distance and has no sign.
        const double dLat = (latitude[p.from] - latitude[p.to]) * 111111.1;
        const double dLon = (longitude[p.from] - longitude[p.to]) * perDegLon;
        EXPECT_NEAR(nav.GetTerm(p.pair, CGpsNav::kLatitude).difference, dLat, 1e-6);
        EXPECT_NEAR(nav.GetTerm(p.pair, CGpsNav::kLongitude).difference, dLon, 1e-6);
        EXPECT_NEAR(nav.GetTerm(p.pair, CGpsNav::k2D).difference, std::hypot(dLat, dLon), 1e-6);
        EXPECT_NEAR(nav.GetTerm(p.pair, CGpsNav::kAltitudeGps).difference, gps[p.from] - gps[p.to], 1e-9);
        EXPECT_NEAR(nav.GetTerm(p.pair, CGpsNav::kAltitudeMsl).difference, msl[p.from] - msl[p.to], 1e-9);
    }
}

TEST_F(Averager, ReferenceTakenFromTheAverageOrTheFix) {
    CGpsNav nav(host);
    Lock(nav);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    nav.UpdatePosition(12, 22, 104, 96, 0);
    double lat, lon, gps, msl;
    nav.SetReferenceFromAverage();
    nav.GetReferencePosition(lat, lon, gps, msl);
    // The averages of the two fixes are whole numbers, which allows an exact comparison. They also
    // differ from the last fix in all four figures, so mixing up the two sources would show.
    EXPECT_EQ(std::vector<double>({lat, lon, gps, msl}), std::vector<double>({11, 21, 102, 93}));
    nav.SetReferenceFromCurrent();
    nav.GetReferencePosition(lat, lon, gps, msl);
    EXPECT_EQ(std::vector<double>({lat, lon, gps, msl}), std::vector<double>({12, 22, 104, 96}));
    EXPECT_EQ(Read(u"RefLocation", u"GPS Altitude"), u"104.0000000000000000");
    // GPS minus MSL altitude of the current fix: 104 - 96 = 8. The average would give 102 - 93 =
    // 9.
    EXPECT_EQ(nav.GetCurrentGeoidSeparation(), 8.0);
}

// Without "Restart Averages On Unlock" the averages carry on across an outage.
TEST_F(Averager, WithoutRestartOnUnlockTheAveragesCarryOn) {
    // Written before the engine is built, since it loads its settings in the constructor.
    AppWriteProfileInt(u"Averaging Data", u"Restart Averages On Unlock", 0);
    CGpsNav nav(host);
    Lock(nav);
    nav.UpdatePosition(10, 20, 100, 90, 0);
    nav.UpdatePosition(12, 22, 102, 92, 0);
    nav.SetTrackedCount(2);
    ASSERT_FALSE(nav.CheckLock(0, Tick()));
    // A fix without lock is still left out: the average stays (10 + 12) / 2 = 11 and the counter
    // 2. As nothing is reset, the unlock counter also keeps its 1.
    nav.UpdatePosition(30, 40, 300, 290, 0);
    EXPECT_FALSE(nav.IsRestartPending());
    EXPECT_EQ(nav.GetPositionCount(), 2.0);
    EXPECT_EQ(nav.GetAverageLatitude(), 11.0);
    EXPECT_EQ(nav.GetUnlockCount(), 1);
}

TEST_F(Averager, StoredSettingsAreLoaded) {
    // The six values differ from each other and from the defaults, so a key read into the wrong
    // setting, or not read at all, is noticed.
    const struct {
        const char16_t* key;
        const char16_t* text;
    } stored[] = {{u"Position Weight Limit", u"100"}, {u"RMS Weight Limit", u"200"},
                  {u"Timing Weight Limit", u"300"},   {u"HDOP Weight", u"0.5"},
                  {u"VDOP Weight", u"2.5"},           {u"TDOP Weight", u"3.5"}};
    for (const auto& s : stored) {
        AppWriteProfileString(u"Averaging Data", s.key, s.text);
    }
    AppWriteProfileInt(u"Averaging Data", u"Use DOP Weighting", 0);
    CGpsNav nav(host);
    const AveragingSettings& s = nav.Settings();
    EXPECT_EQ(std::vector<double>({s.positionWeightLimit, s.rmsWeightLimit, s.timingWeightLimit, s.hdopWeight,
                                   s.vdopWeight, s.tdopWeight}),
              std::vector<double>({100, 200, 300, 0.5, 2.5, 3.5}));
    EXPECT_FALSE(s.useDopWeighting);
}

// The stored figures in their order: latitude, longitude, GPS and MSL altitude; the position, altitude and
// RMS counters (a profile written by an earlier run is read in that order).
TEST_F(Averager, StoredAveragesKeepTheirOrder) {
    {
        CGpsNav nav(host);
        // The RMS limit and the change to a 2-D fix make the three counters differ after three
        // fixes: 3 positions, 1 altitude and 2 for the RMS, held by its limit. With equal counters
        // a swapped order would go unseen.
        nav.Settings().rmsWeightLimit = 2;
        Lock(nav);
        nav.UpdatePosition(10, 20, 100, 90, 0);
        nav.SetFixType(2);
        nav.UpdatePosition(10, 20, 100, 90, 0);
        nav.UpdatePosition(10, 20, 100, 90, 0);
    }
    EXPECT_EQ(Read(u"Averaging Data", u"Averages - Position"),
              u"10.0000000000000000 20.0000000000000000 100.0000000000000000 90.0000000000000000");
    EXPECT_EQ(Read(u"Averaging Data", u"Averages - Weights"),
              u"3.0000000000000000 1.0000000000000000 2.0000000000000000");
}
