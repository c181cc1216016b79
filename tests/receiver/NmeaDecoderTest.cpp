// The NMEA decoder's effects on the view, sentence kind by sentence kind.
#include "receiver/NmeaDecoder.h"
#include "tests/receiver/DecoderTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace decoder_test;

// Sentences are fed to one decoder, and the tests check what it leaves in the view: the decoded
// time and satellite table, the tick pairing flags and the recorded calls and texts. Googletest
// builds a new fixture for each TEST_F, so nothing leaks between tests. Within a test the state
// carries over from one Decode to the next, and many expectations rest on the sentences before
// them, so reordering sentences changes results. The view is declared before the decoder because
// members are initialised in that order and the decoder is built from the view and two of its
// parts.
struct NmeaFixture : ::testing::Test {
    RecordingView view;
    NmeaDecoder decoder{view, view.decoded, view.pairing};

    // The result tells whether the sentence was accepted, not whether it had an effect: a skipped
    // repeat and an RMC with status V both give TRUE.
    BOOL Decode(const char16_t* sentence) { return decoder.DecodeNmeaSentence(sentence); }
};

// The default stands in only for a field with no characters at all. A field of blanks is present,
// so it trims to empty text: "  ,x" gives "" and not "d". The default is trimmed as well, which is
// why "," with the default " " gives "".
TEST(NextNmeaField, DefaultsTrimmingAndRemainder) {
    struct Case {
        std::u16string sentence, defaultText, field, rest;
    } cases[] = {
        {u"", u"d", u"d", u""},     {u",x", u"d", u"d", u"x"},        {u"  ,x", u"d", u"", u"x"},
        {u"a,b", u"d", u"a", u"b"}, {u" a ,b,c", u"d", u"a", u"b,c"}, {u"last", u"d", u"last", u""},
        {u"  ", u"d", u"", u""},    {u",", u" ", u"", u""},
    };
    for (const Case& c : cases) {
        CString sentence(c.sentence);
        // The call cuts the field and its comma off the string it is given, so the remainder
        // checked next exists only once this has run.
        EXPECT_EQ(NmeaDecoder::NextNmeaField(sentence, c.defaultText.c_str()).str(), c.field)
            << Narrow(c.sentence);
        EXPECT_EQ(sentence.str(), c.rest) << Narrow(c.sentence);
    }
}

// With no tick pending, a ZDA does two things: it prepares the time of the coming tick and sets
// the clock at once to its own second.
TEST_F(NmeaFixture, ZdaTakesTheNextTickTimeAndSetsTheClockWithoutTick) {
    EXPECT_TRUE(Decode(u"$GPZDA,235959.60,31,12,2024,00,00"));
    // 59.6 s rounds into the next minute; the tick comes one second after that.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2025, 1, 1, 0, 0, 1)));
    // The seconds are kept as sent, fraction included; only the time itself is rounded.
    EXPECT_FLOAT_EQ(view.decoded.rxSeconds, 59.6f);
    // The clock gets the sentence's own rounded second, 00:00:00, one less than the time held for
    // the tick. Expected times go through AfterRolloverCheck too, since the decoder moves on dates
    // that lie far enough back to count as a week rollover.
    EXPECT_EQ(view.clockSyncs, (std::vector<__time64_t>{AfterRolloverCheck(Utc(2025, 1, 1, 0, 0, 0))}));
    EXPECT_EQ(view.clockDisplays, 1);
    EXPECT_TRUE(view.pairing.decoderTicks);
    // These three flags are what later sentences go by: zdaSinceTick makes an RMC of the same
    // second leave the time alone, and tickSinceZda tells the next ZDA whether a tick has come.
    EXPECT_TRUE(view.pairing.zdaSinceTick);
    EXPECT_FALSE(view.pairing.tickSinceZda);

    // A tick came: the next ZDA only prepares the time.
    view.pairing.tickSinceZda = TRUE;
    // The test plays the tick itself by setting the flags, as no 1PPS source runs here.
    view.pairing.tickSinceTimeMessage = TRUE;
    view.pairing.zdaSinceTick = FALSE;
    EXPECT_TRUE(Decode(u"$GPZDA,000001.00,01,01,2025,00,00"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2025, 1, 1, 0, 0, 2)));
    // Still one entry, the one from the first ZDA: after a tick the clock is left alone.
    EXPECT_EQ(view.clockSyncs.size(), 1u);
    // Both tick flags are used up by the ZDA, so one tick does not count for two sentences.
    EXPECT_FALSE(view.pairing.tickSinceTimeMessage);
    EXPECT_FALSE(view.pairing.tickSinceZda);
}

// A skipped repeat still returns TRUE. No tick is set between the two sentences, so a second
// decoding would show up as a second clock sync.
TEST_F(NmeaFixture, ZdaRepeatIsIgnoredAndNotLogged) {
    EXPECT_TRUE(Decode(u"$GPZDA,120000.00,10,02,2021,00,00"));
    const auto rx = view.decoded.rxTime.GetTime();
    const std::size_t logged = view.pvtLines.size();
    EXPECT_TRUE(Decode(u"$GPZDA,120000.00,10,02,2021,00,00"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), rx);
    EXPECT_EQ(view.clockSyncs.size(), 1u);
    EXPECT_EQ(view.pvtLines.size(), logged);
}

TEST_F(NmeaFixture, ZdaInvalidFieldsLeaveTheTime) {
    // A known held time is planted first, so that a partial update by one of the bad sentences
    // would show.
    view.decoded.rxTime = CTime(Utc(2020, 5, 5, 5, 5, 5));
    // One field is wrong in each: hour 24, minute 60, day 32, month 13, either zone field not a
    // number, day 0. The zone fields have to convert as well, or the sentence is refused.
    for (const char16_t* bad : {u"$GPZDA,240000.00,10,02,2021,00,00", u"$GPZDA,126000.00,10,02,2021,00,00",
                                u"$GPZDA,120000.00,32,02,2021,00,00", u"$GPZDA,120000.00,10,13,2021,00,00",
                                u"$GPZDA,120000.00,10,02,2021,00,xx", u"$GPZDA,120000.00,10,02,2021,x,00",
                                u"$GPZDA,120000.00,00,02,2021,00,00"}) {
        EXPECT_FALSE(Decode(bad)) << Narrow(bad);
    }
    // Compared without AfterRolloverCheck, because it is the planted value and never went through
    // the decoder's date handling.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), Utc(2020, 5, 5, 5, 5, 5));
    EXPECT_TRUE(view.clockSyncs.empty());
}

// A year that cannot be used does not refuse the sentence. The held time runs on by itself:
// 05:05:05 goes to the clock and 05:05:06 is prepared for the tick, while the sentence's 12:00:00
// is not taken.
TEST_F(NmeaFixture, ZdaYearBefore1900KeepsTheTimeButStillTicks) {
    view.decoded.rxTime = CTime(Utc(2020, 5, 5, 5, 5, 5));
    EXPECT_TRUE(Decode(u"$GPZDA,120000.00,10,02,0080,00,00"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), Utc(2020, 5, 5, 5, 5, 6));
    EXPECT_EQ(view.clockSyncs, (std::vector<__time64_t>{Utc(2020, 5, 5, 5, 5, 5)}));
    EXPECT_FLOAT_EQ(view.decoded.rxSeconds, 0.0f);
}

TEST_F(NmeaFixture, LocalTimeReceiverIsShiftedToUtcOnce) {
    view.gpsRxOnLocalTime = TRUE;
    // The bias is added to local time to get UTC: 13:00:00 with -60 minutes is 12:00:00, and the
    // coming tick makes it 12:00:01.
    view.timeZoneBiasMin = -60; // local time is an hour ahead of UTC
    EXPECT_TRUE(Decode(u"$GPZDA,130000.00,10,02,2021,00,00"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2021, 2, 10, 12, 0, 1)));
    // A ZDA without a usable year must not shift the held time again.
    EXPECT_TRUE(Decode(u"$GPZDA,130001.00,10,02,0000,00,00"));
    // The held time is already UTC, so it only moves on a second, from 12:00:01 to 12:00:02.
    // Applying the bias again would give 11:00:02.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2021, 2, 10, 12, 0, 2)));
}

// A held time below 0 means that none is known. Without a usable year there is nothing to step on
// from, so the value must not be advanced like a real time and end up looking like one in 1970.
TEST_F(NmeaFixture, NoReceiverTimeStaysNoTime) {
    EXPECT_TRUE(Decode(u"$GPZDA,120000.00,10,02,0000,00,00"));
    EXPECT_LT(view.decoded.rxTime.GetTime(), 0);
}

// An RMC works like a ZDA as a time source, with the same second added for the coming tick, but
// gives way once a ZDA has come since the last tick.
TEST_F(NmeaFixture, RmcSuppliesTheTimeOnlyWithoutZda) {
    EXPECT_TRUE(Decode(u"$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311224,,,A"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2024, 12, 31, 3, 7, 20)));
    EXPECT_EQ(view.clockSyncs, (std::vector<__time64_t>{AfterRolloverCheck(Utc(2024, 12, 31, 3, 7, 19))}));
    EXPECT_FALSE(view.pairing.tickSinceRmc);
    // The view records doubles that come from floats. The expected values are float literals
    // widened the same way; a plain 0.69 would not compare equal.
    EXPECT_EQ(view.speeds, (std::vector<double>{0.69f}));
    EXPECT_EQ(view.headings, (std::vector<double>{181.39f}));
    // The position in an RMC is not passed on; in these tests the view gets positions from GGA.
    EXPECT_TRUE(view.positions.empty());

    // A year from 80 on is in the 1900s (and so far back today that it counts as a week rollover); below 80
    // it is in the 2000s.
    EXPECT_TRUE(Decode(u"$GPRMC,000000.00,A,0000.0000,N,00000.0000,E,0.0,0.0,010199,,"));
    // The extra second is added after the rollover check, not before it.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(1999, 1, 1, 0, 0, 0)) + 1);
    EXPECT_TRUE(Decode(u"$GPRMC,000000.00,A,0000.0000,N,00000.0000,E,0.0,0.0,010179,,"));
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2079, 1, 1, 0, 0, 0)) + 1);

    // After a ZDA in the same second, the RMC's time is ignored.
    EXPECT_TRUE(Decode(u"$GPZDA,120000.00,10,02,2021,00,00"));
    EXPECT_TRUE(Decode(u"$GPRMC,120005.00,A,0000.0000,N,00000.0000,E,0.0,0.0,100221,,"));
    // Still the ZDA's 12:00:00 plus one; taking the RMC would have given 12:00:06.
    EXPECT_EQ(view.decoded.rxTime.GetTime(), AfterRolloverCheck(Utc(2021, 2, 10, 12, 0, 1)));
}

TEST_F(NmeaFixture, RmcNotValidDoesNothing) {
    // Logging is switched on so that the empty log below proves that a V sentence is dropped
    // before it gets there.
    view.logSecond = TRUE;
    EXPECT_TRUE(Decode(u"$GPRMC,030719.000,V,3747.0873,S,17518.8938,E,0.69,181.39,311214,,,N"));
    EXPECT_TRUE(view.pvtLines.empty());
    EXPECT_TRUE(view.speeds.empty());
    EXPECT_LT(view.decoded.rxTime.GetTime(), 0);
    // Bad fields: FALSE and no time.
    EXPECT_FALSE(Decode(u"$GPRMC,030719.000,A,3747.0873,X,17518.8938,E,0.69,181.39,311214,,,A"));
    EXPECT_FALSE(Decode(u"$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,321214,,,A"));
    EXPECT_LT(view.decoded.rxTime.GetTime(), 0);
}

// Four satellites come with each message, so message n starts at row 4 * (n - 1). Numbers 17 and
// 18 in the fifth message fall beyond the 16 rows checked and must not wrap round onto the first
// ones.
TEST_F(NmeaFixture, GsvPlacesRowsForEighteenSatellites) {
    view.model = 99; // signals kept as sent
    const char16_t* set[] = {
        u"$GPGSV,5,1,18,01,10,100,30,02,11,101,31,03,12,102,32,04,13,103,33",
        u"$GPGSV,5,2,18,05,14,104,34,06,15,105,35,07,16,106,36,08,17,107,37",
        u"$GPGSV,5,3,18,09,18,108,38,10,19,109,39,11,20,110,40,12,21,111,41",
        u"$GPGSV,5,4,18,13,22,112,42,14,23,113,43,15,24,114,44,16,25,115,45",
        u"$GPGSV,5,5,18,17,26,116,46,18,27,117,47",
    };
    for (const char16_t* s : set) {
        // Checked before each decode, so it covers messages 1 to 4; the single refresh is counted
        // after the loop.
        EXPECT_EQ(view.gridRefreshes, 0) << "the grid waits for the last message of the set";
        EXPECT_TRUE(Decode(s)) << Narrow(s);
    }
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].prn, i + 1);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].elevation, 10 + i);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].azimuth, 100 + i);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].signal, 30 + i);
        // Mode 8 and used 1 belong to a row with a signal above 0; a row without one has mode 9
        // and used 0.
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].Mode(), 8);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].Flags(), 0x80);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].used, 1);
    }
    EXPECT_EQ(view.gridRefreshes, 1);
    // The count shown is the sentence's total, 18, not the number of rows filled.
    EXPECT_EQ(view.Cell(18, 6), u"18 Visible");
}

TEST_F(NmeaFixture, GsvTenSatellitesLeaveTheLastRowsAsTemplate) {
    view.model = 99;
    // Sevens in all fields match neither the template nor a satellite sent here, so a row that was
    // not reset is recognisable.
    view.decoded.satTables.m_satTable.fill(
        SatelliteChannelRow{7, 7, 7, 7, 7, 7, 7}); // message 1 must reset it
    EXPECT_TRUE(Decode(u"$GPGSV,3,1,10,01,10,100,30,02,11,101,31,03,12,102,32,04,13,103,33"));
    EXPECT_TRUE(Decode(u"$GPGSV,3,2,10,05,14,104,34,06,15,105,35,07,16,106,36,08,17,107,37"));
    // Satellite 10 has an empty signal and keeps its row with signal 0. The last two groups are
    // wholly empty and leave rows 10 and 11 as template.
    EXPECT_TRUE(Decode(u"$GPGSV,3,3,10,09,18,108,38,10,19,109,,,,,,,,,"));
    EXPECT_EQ(view.decoded.satTables.m_satTable[8].prn, 9);
    EXPECT_EQ(view.decoded.satTables.m_satTable[9].prn, 10);
    EXPECT_EQ(view.decoded.satTables.m_satTable[9].signal, 0);
    EXPECT_EQ(view.decoded.satTables.m_satTable[9].Mode(), 9);
    EXPECT_EQ(view.decoded.satTables.m_satTable[9].used, 0);
    for (int i = 10; i < 16; ++i) {
        EXPECT_EQ(view.decoded.satTables.m_satTable[i], SatelliteChannelTables::m_emptySatRow) << i;
    }
}

TEST_F(NmeaFixture, GsvShortMessageGivesFreeRowsAndBadCountsFail) {
    view.model = 99;
    // Eight items where four groups are claimed: the two missing ones become free rows.
    EXPECT_TRUE(Decode(u"$GPGSV,1,1,04,01,10,100,30,02,11,101,31"));
    EXPECT_EQ(view.decoded.satTables.m_satTable[1].prn, 2);
    // The number 256 marks a free row.
    for (int i : {2, 3}) {
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].prn, 256);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].signal, 0);
        EXPECT_EQ(view.decoded.satTables.m_satTable[i].Mode(), 9);
    }
    // A negative satellite number wraps through the unsigned field: it must not become a row's number.
    EXPECT_TRUE(Decode(u"$GPGSV,1,1,02,-8,59,000,35,05,11,101,31"));
    EXPECT_EQ(view.decoded.satTables.m_satTable[0].prn, 256);
    // The refused number costs only its own row; the satellite after it stays in the second place.
    EXPECT_EQ(view.decoded.satTables.m_satTable[1].prn, 5);
    // A group cut in the middle.
    EXPECT_FALSE(Decode(u"$GPGSV,1,1,04,01,10,100,30,02,11"));
    EXPECT_FALSE(Decode(u"$GPGSV,x"));
    // No group at all: the sentence ends before the first one, which refuses it and keeps the table.
    EXPECT_FALSE(Decode(u"$GPGSV,1,1,00"));
    // The 5 dates from the last accepted message, so none of the three refused sentences changed
    // this row.
    EXPECT_EQ(view.decoded.satTables.m_satTable[1].prn, 5);
}

// The model decides how far the sent signal is lowered: 40 becomes 23 on model 19 and 45 becomes
// 25 on model 3, while model 6 keeps 45. The result stops at 0, as 15 on model 19 shows, and 0
// also turns the row's mode to 9.
TEST_F(NmeaFixture, GsvSignalScaleByModel) {
    struct Case {
        int model;
        const char16_t* signal;
        int expected;
    } cases[] = {{19, u"15", 0}, {19, u"40", 23}, {0, u"17", 0},
                 {3, u"45", 25}, {24, u"20", 0},  {6, u"45", 45}};
    int n = 0;
    for (const Case& c : cases) {
        view.model = c.model;
        CString s;
        // A new satellite number in each sentence keeps it from equalling the one before, which
        // would be skipped as a repeat and leave the old row in place.
        s.Format(u"$GPGSV,1,1,01,0%d,10,100,%s", ++n % 10, c.signal);
        EXPECT_TRUE(Decode(s));
        EXPECT_EQ(view.decoded.satTables.m_satTable[0].signal, c.expected) << c.model;
        EXPECT_EQ(view.decoded.satTables.m_satTable[0].Mode(), c.expected > 0 ? 8 : 9);
    }
}

// The level depends on the interface mode as well as on the quality. Quality 1 with three
// satellites is level 1 in generic NMEA and needs a fourth for level 2, whereas u-blox gives 2 at
// once. Quality 6 is 1 in the generic mode and 4 for u-blox; quality 0 is level 0 even with eight
// satellites.
TEST_F(NmeaFixture, GgaFixQualityLevels) {
    struct Case {
        int mode;
        const char16_t* quality;
        const char16_t* satellites;
        int level;
    } cases[] = {
        {kModeGenericNmea, u"1", u"03", 1}, {kModeGenericNmea, u"1", u"04", 2},
        {kModeGenericNmea, u"2", u"03", 3}, {kModeGenericNmea, u"0", u"00", 0},
        {kModeGenericNmea, u"6", u"05", 1}, {kModeUbloxNmea, u"1", u"03", 2},
        {kModeUbloxNmea, u"2", u"03", 3},   {kModeUbloxNmea, u"6", u"03", 4},
        {kModeUbloxNmea, u"0", u"08", 0},
    };
    for (const Case& c : cases) {
        // The mode is not part of the view, so it has to be set before the decode and is limited
        // to this pass of the loop.
        InterfaceModeScope mode(c.mode);
        CString s;
        s.Format(u"$GPGGA,120000.00,5155.55442,N,00434.65873,E,%s,%s,1.0,2.0,M,46.0,M,,", c.quality,
                 c.satellites);
        EXPECT_TRUE(Decode(s)) << Narrow(s.str());
        EXPECT_EQ(view.fixQualities.back(), c.level) << Narrow(s.str());
    }
    // Left by the last case: the tracked count is shown even at quality 0.
    EXPECT_EQ(view.Cell(18, 8), u"8 Tracked");
}

TEST_F(NmeaFixture, GgaPositionAndHeights) {
    EXPECT_TRUE(Decode(u"$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000"));
    ASSERT_EQ(view.positions.size(), 1u);
    // The field holds degrees and minutes run together: 3747.0873 is 37 degrees and 47.0873
    // minutes, or 37.784788 degrees, negative for S.
    EXPECT_NEAR(view.positions[0].latitude, -(37 + 47.0873 / 60), 1e-7);
    EXPECT_NEAR(view.positions[0].longitude, 175 + 18.8938 / 60, 1e-7);
    // The WGS84 height is the altitude plus the geoid separation, 59.9 + 23.7 = 83.6.
    EXPECT_NEAR(view.positions[0].heightWgs84, 83.6, 1e-5);
    EXPECT_NEAR(view.positions[0].altitudeMsl, 59.9, 1e-5);
    EXPECT_EQ(view.trackedCounts.back(), 8);

    // Units other than metres count as 0.
    EXPECT_TRUE(Decode(u"$GPGGA,030720.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,F,23.7,M,,0000"));
    // With F as its unit the altitude counts as 0, so the separation alone is left: 0 + 23.7.
    EXPECT_NEAR(view.positions.back().heightWgs84, 23.7, 1e-5);
    EXPECT_NEAR(view.positions.back().altitudeMsl, 0.0, 1e-9);

    // Model and firmware version decide how altitude 100 and separation 40 combine. Usually the
    // sum 140 is the WGS84 height. Model 6 at 7.5 and model 11 at 8.79 have the separation
    // subtracted instead, giving 60. Model 6 at 6.9 has the altitude field taken as the WGS84
    // height, so 100 stays there and the MSL altitude becomes 60.
    struct Case {
        int model;
        float version;
        double wgs84, msl;
    } cases[] = {
        {6, 7.5f, 100.0 - 40.0, 100.0}, {6, 6.9f, 100.0, 60.0},  {10, 8.8f, 140.0, 100.0},
        {11, 0.0f, 140.0, 100.0},       {3, 5.0f, 140.0, 100.0}, {11, 8.79f, 60.0, 100.0},
    };
    for (const Case& c : cases) {
        view.model = c.model;
        view.firmwareVersion = c.version;
        EXPECT_TRUE(Decode(u"$GPGGA,030721.000,3747.0873,S,17518.8938,E,1,08,1.1,100.0,M,40.0,M,,0000"));
        EXPECT_NEAR(view.positions.back().heightWgs84, c.wgs84, 1e-5) << c.model << " " << c.version;
        EXPECT_NEAR(view.positions.back().altitudeMsl, c.msl, 1e-5) << c.model << " " << c.version;
    }
}

TEST_F(NmeaFixture, GgaBadFieldsPassNoPosition) {
    for (const char16_t* bad : {
             u"$GPGGA,030719.000,9147.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000", // beyond 90
             u"$GPGGA,030719.000,3747.0873,Q,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000", // hemisphere
             u"$GPGGA,030719.000,3747.0873,S,18018.8938,E,1,08,1.1,59.9,M,23.7,M,,0000", // beyond 180
             u"$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,,1.1,59.9,M,23.7,M,,0000",   // no satellites
             u"$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,x,M,23.7,M,,0000",    // altitude
             u"$GPGGA,030719.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,x,M,,0000",    // separation
         }) {
        EXPECT_FALSE(Decode(bad)) << Narrow(bad);
    }
    EXPECT_TRUE(view.positions.empty());
    // The cell was never written, not even cleared: a refused GGA leaves the DGPS text alone.
    EXPECT_EQ(view.Cell(21, 1), u"<unset>");
}

TEST_F(NmeaFixture, GgaDifferentialText) {
    EXPECT_TRUE(Decode(u"$GPGGA,030719.000,3747.0873,S,17518.8938,E,2,08,1.1,59.9,M,23.7,M,3.25,0042"));
    EXPECT_EQ(view.decoded.dgpsStatus, 2);
    // The age 3.25 is an exact tie in binary and must be rounded up to 3.3; rounding ties to even
    // would show 3.2. The station id is shown as sent, with its leading zeros.
    EXPECT_EQ(view.Cell(21, 1), u"Receiving DGPS, Age  3.3 sec, Station ID \"0042\"");
    EXPECT_TRUE(Decode(u"$GPGGA,030720.000,3747.0873,S,17518.8938,E,2,08,1.1,59.9,M,23.7,M,,"));
    EXPECT_EQ(view.Cell(21, 1), u"Receiving DGPS");
    // The short text needs both the age and the station id at 0.
    EXPECT_TRUE(Decode(u"$GPGGA,030720.000,3747.0873,S,17518.8938,E,2,08,1.1,59.9,M,23.7,M,,0042"));
    EXPECT_EQ(view.Cell(21, 1), u"Receiving DGPS, Age  0.0 sec, Station ID \"0042\"");
    EXPECT_TRUE(Decode(u"$GPGGA,030721.000,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,"));
    // A GGA without quality 2 ends the DGPS state and blanks the text.
    EXPECT_EQ(view.decoded.dgpsStatus, 0);
    EXPECT_EQ(view.Cell(21, 1), u"");
    // An age or a station id that does not convert fails the sentence, the DGPS text left as it was.
    for (const char16_t* bad : {u"$GPGGA,030722.000,3747.0873,S,17518.8938,E,2,08,1.1,59.9,M,23.7,M,x,0042",
                                u"$GPGGA,030722.000,3747.0873,S,17518.8938,E,2,08,1.1,59.9,M,23.7,M,,x"}) {
        EXPECT_FALSE(Decode(bad)) << Narrow(bad);
        // Both bad sentences claim quality 2, so a status of 0 shows that it is not stored before
        // age and station id have converted.
        EXPECT_EQ(view.decoded.dgpsStatus, 0) << Narrow(bad);
        EXPECT_EQ(view.Cell(21, 1), u"") << Narrow(bad);
    }
}

TEST_F(NmeaFixture, GgaRecordIsWrittenAfterEveryNewSentenceOfALoggingSecond) {
    view.logSecond = TRUE;
    EXPECT_TRUE(Decode(u"$GPGGA,030719.000,3747.0873,S,00518.8938,W,1,08,1.1,59.9,M,23.7,M,,0000"));
    // Time and angles are split into their parts. The minutes pass through a float, hence
    // 47.087299 for 47.0873 and 18.893801 for 18.8938.
    const std::u16string record = u"03,07,19.00,37,47.087299,S,05,18.893801,W,1,08,1.1,59.9,M,23.7,M,,0000";
    EXPECT_EQ(decoder.GetPvtRecord().str(), record);
    EXPECT_TRUE(Decode(u"$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5"));
    EXPECT_TRUE(Decode(u"$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5")); // repeat: not logged
    EXPECT_TRUE(Decode(u"$GPVTG,,T,,M,0.211,N,0.391,K,A"));
    EXPECT_FALSE(Decode(u"$GPTXT,01,01,02,u-blox ag - www.u-blox.com"));
    EXPECT_FALSE(Decode(u"$GNGGA,030719.000,3747.0873,S,00518.8938,W,1,08,1.1,59.9,M,23.7,M,,0000"));
    // Five lines from six sentences: GGA, the first GSA, VTG and the two refused ones. A refused
    // sentence still writes the record, which stays that of the last GGA.
    EXPECT_EQ(view.WrittenPvtLines(), std::vector<std::u16string>(5, record));

    // Without the raw window or a logging second the record is left alone.
    view.logSecond = FALSE;
    EXPECT_TRUE(Decode(u"$GPGGA,030720.000,3747.0873,S,00518.8938,W,1,08,1.1,59.9,M,23.7,M,,0000"));
    EXPECT_EQ(decoder.GetPvtRecord().str(), record);
}

// Each GGA builds its record afresh: one whose time does not convert leaves it empty rather than appending
// its position to the last record, which grew by a copy of itself with every such sentence.
TEST_F(NmeaFixture, GgaRecordIsRebuiltNotAppended) {
    // The raw window alone is enough to have the record built; no logging second is set here.
    view.rawWindowShown = TRUE;
    EXPECT_TRUE(Decode(u"$GPGGA,030719.000,3747.0873,S,00518.8938,W,1,08,1.1,59.9,M,23.7,M,,0000"));
    EXPECT_EQ(decoder.GetPvtRecord().str(),
              u"03,07,19.00,37,47.087299,S,05,18.893801,W,1,08,1.1,59.9,M,23.7,M,,0000");
    for (int i = 0; i < 3; ++i) {
        // The result is left unchecked on purpose, as only the record matters. The same sentence
        // can be used three times because GGA is never skipped as a repeat.
        Decode(u"$GPGGA,x,3747.0873,S,00518.8938,W,1,08,1.1,59.9,M,23.7,M,,0000");
        EXPECT_EQ(decoder.GetPvtRecord().str(), u"");
    }
    EXPECT_TRUE(Decode(u"$GPGGA,030721.000,3747.0873,N,00518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000"));
    EXPECT_EQ(decoder.GetPvtRecord().str(),
              u"03,07,21.00,37,47.087299,N,05,18.893801,E,1,08,1.1,59.9,M,23.7,M,,0000");
    // A latitude that fails stops the record after the time: the longitude is not put in its place.
    EXPECT_FALSE(Decode(u"$GPGGA,030722.000,3747.0873,Q,00518.8938,E,1,08,1.1,59.9,M,23.7,M,,0000"));
    EXPECT_EQ(decoder.GetPvtRecord().str(), u"03,07,22.00,");
}

TEST_F(NmeaFixture, GsaFixTextAndDops) {
    view.fixType = 0;
    EXPECT_TRUE(Decode(u"$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5"));
    EXPECT_EQ(view.Cell(19, 1), u"3-D Fix (A)");
    EXPECT_EQ(view.Cell(20, 1), u"PDOP = 1.8, HDOP = 1.1, VDOP = 1.5");
    ASSERT_EQ(view.dops.size(), 1u);
    // DOPs that a GSA does not carry are passed on as -1; HDOP sits at index 2.
    EXPECT_EQ(view.dops[0][0], -1.0);
    EXPECT_FLOAT_EQ(view.dops[0][2], 1.1f);
    EXPECT_EQ(view.dops[0][4], -1.0);
    EXPECT_EQ(view.controlUpdates, 1);

    // A 2-D fix keeps the DOP text; empty fields count as 0.
    EXPECT_TRUE(Decode(u"$GPGSA,M,2,02,04,27,,,,,,,,,,,5.3,"));
    EXPECT_EQ(view.Cell(19, 1), u"2-D Fix (M)");
    // Both the text and the recorded DOPs are still those of the 3-D fix before it; the 5.3 in the
    // 2-D sentence goes nowhere.
    EXPECT_EQ(view.Cell(20, 1), u"PDOP = 1.8, HDOP = 1.1, VDOP = 1.5");
    EXPECT_EQ(view.dops.size(), 1u);
    EXPECT_TRUE(Decode(u"$GPGSA,A,1,,,,,,,,,,,,,,,"));
    EXPECT_EQ(view.Cell(19, 1), u"No Fix");
    EXPECT_EQ(view.fixTypes, (std::vector<int>{3, 2, 1}));
    // Only the mode letter differs from the first GSA, and it comes out in the brackets.
    EXPECT_TRUE(Decode(u"$GPGSA,M,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5"));
    EXPECT_EQ(view.Cell(19, 1), u"3-D Fix (M)");
    // Empty fields are accepted as long as their commas are there; a sentence that ends before its
    // last field is refused.
    EXPECT_FALSE(Decode(u"$GPGSA,A,3,17,28"));
    EXPECT_FALSE(Decode(u"$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1")) << "no VDOP";
}

// The PGRMT report replaces the window's text in one call, while PGRMI, PGRMO and PGRMC add to it
// line by line. The added lines pile up in the view, so they are cleared before each new check.
TEST_F(NmeaFixture, GarminReportsGoToTheIdWindow) {
    EXPECT_TRUE(Decode(u"$PGRMT,GPS 15L/15H VER 2.05,P,P,R,R,P,C,31"));
    ASSERT_EQ(view.rxIdSet.size(), 1u);
    EXPECT_EQ(view.rxIdSet[0], u"GPS 15L/15H VER 2.05\n"
                               u"ROM checksum test (P=pass, F=fail) = P\n"
                               u"Receiver failure? (P=pass, F=fail) = P\n"
                               u"Stored Data (L=lost, R=retained) = R\n"
                               u"Real time clock (L=lost, R=retained) = R\n"
                               u"Oscillator drift (P=pass, F=fail) = P\n"
                               u"Data collection (C = collecting) = C\n"
                               u"Board temperature (degrees C) = 31\n");

    EXPECT_TRUE(Decode(u"$PGRMI,5155.5544,N,00434.6587,E,210810,083723,R"));
    EXPECT_EQ(view.rxIdAdded, (std::vector<std::u16string>{
                                  u"$PRGMI Initialization Message:\n",
                                  u"  Latitude = 51 deg  55.5544 min N\n",
                                  u"  Longitude = 004 deg  34.6587 min E\n",
                                  u"  Day = 21, Month = 08, Year = 10\n",
                                  u"  Hour = 08, Minute = 37, Second = 23\n",
                                  u"  Acq Reset = R\n",
                              }));

    view.rxIdAdded.clear();
    EXPECT_TRUE(Decode(u"$PGRMO,GPGSV,1"));
    // With no fields at all the target falls back to NONE and the mode stays blank.
    EXPECT_TRUE(Decode(u"$PGRMO"));
    EXPECT_EQ(view.rxIdAdded, (std::vector<std::u16string>{u"$PGRMO: Target Sentence = GPGSV,   Mode = 1\n",
                                                           u"$PGRMO: Target Sentence = NONE,   Mode = \n"}));

    view.rxIdAdded.clear();
    EXPECT_TRUE(Decode(u"$PGRMC,A,100.0,100,,,,,,A,3,1,"));
    // One heading and twelve fields; an empty field keeps its line, label and unit.
    ASSERT_EQ(view.rxIdAdded.size(), 13u);
    EXPECT_EQ(view.rxIdAdded[0], u"$PGRMC Configuration Message:\n");
    EXPECT_EQ(view.rxIdAdded[2], u"  Altitude (MSL) = 100.0 meters\n");
    EXPECT_EQ(view.rxIdAdded[4], u"  Semi-major axis =  meters\n");
    EXPECT_EQ(view.rxIdAdded[12], u"  Null field = \n");

    // Without the window nothing is shown.
    view.rxIdDialog = FALSE;
    view.rxIdAdded.clear();
    // The sentence differs from the last PGRMO, so the empty list is due to the closed window and
    // not to the skipping of repeats.
    EXPECT_TRUE(Decode(u"$PGRMO,GPGGA,1"));
    EXPECT_TRUE(view.rxIdAdded.empty());
}

// Each id keeps its own last sentence, however the ids interleave: a second round of the same sentences
// decodes only GGA, which is never skipped.
TEST_F(NmeaFixture, EachSentenceIdSkipsRepeatsOfItsOwnLastSentence) {
    // One sentence for each id, so between two rounds the other ids come in between. With a single
    // last sentence shared by all ids, none of the second round would be recognised as a repeat.
    const char16_t* round[] = {
        u"$GPZDA,120000.00,10,02,2021,00,00",
        u"$GPGGA,030719.000,3747.0873,S,00518.8938,W,1,08,1.1,59.9,M,23.7,M,,0000",
        u"$GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5",
        u"$GPGSV,1,1,02,01,10,100,30,02,11,101,31",
        u"$GPGLL,3747.0873,S,17518.8938,E,030719.000,A,A",
        u"$GPRMC,030719.000,A,3747.0873,S,17518.8938,E,0.69,181.39,311224,,,A",
        u"$GPVTG,,T,,M,0.211,N,0.391,K,A",
        u"$PGRMT,GPS 15L/15H VER 2.05,P,P,R,R,P,C,31",
        u"$PGRMI,5155.5544,N,00434.6587,E,210810,083723,R",
        u"$PGRMC,A,100.0,100,,,,,,A,3,1,",
        u"$PGRMO,GPGSV,1",
    };
    for (const char16_t* sentence : round) {
        EXPECT_TRUE(Decode(sentence)) << Narrow(sentence);
    }
    const std::size_t logged = view.pvtLines.size();
    // No logging second is set, yet the lines are counted: pvtLines grows with each sentence that
    // is not skipped, which makes it a measure of what was decoded.
    EXPECT_EQ(logged, std::size(round));
    for (const char16_t* sentence : round) {
        EXPECT_TRUE(Decode(sentence)) << Narrow(sentence);
    }
    EXPECT_EQ(view.pvtLines.size(), logged + 1); // GGA's
}

} // namespace
