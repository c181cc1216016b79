// GPS-UTC offset, leap-second state, T-RAIM status, DOPs and the differential-correction age.
#include "tests/receiver/OncoreTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace oncore_test;

// Both values are stored as well as shown. The unknown leap-second code 3 gets only dots as text,
// yet is still stored unchanged.
TEST(OncoreTime, UtcOffsetAndLeapSecondPending) {
    RecordingOncoreView view;
    view.rawWindowShown = TRUE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    EXPECT_EQ(Decode(decoder, OncoreBuilder("Bo", 5).Put(4, 18, 1)), "@@Bo - UTC offset = 18 seconds\n");
    EXPECT_EQ(view.decoded.gpsUtcOffsetSec, 18);

    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "@@Bj No leap second pending\n"},
                 {1, "@@Bj Addition of one leap second is pending\n"},
                 {2, "@@Bj Subtraction of one leap second is pending\n"},
                 {3, "@@Bj ...\n"}};
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(decoder, OncoreBuilder("Bj", 5).Put(4, c.value, 1)), c.text);
        EXPECT_EQ(view.decoded.leapSecondPending, c.value);
    }
}

// The offsets give the direction, 1 for a rise and 2 for a fall, but only if the event is today or
// later. The 15th still counts and the 14th does not; 2020-12-31 shows that the year must be
// compared before the month.
TEST(OncoreTime, LeapEventDateDecidesThePendingState) {
    struct Case {
        int present, future, year, month, day, pending;
    } cases[] = {
        {17, 18, 2021, 2, 28, 1},  {17, 18, 2021, 2, 15, 1}, {18, 17, 2021, 3, 1, 2},
        {17, 17, 2022, 1, 1, 0},   {17, 18, 2021, 2, 14, 0}, {17, 18, 2021, 1, 31, 0},
        {17, 18, 2020, 12, 31, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        RecordingOncoreView view; // today is 2021-02-15
        view.rawWindowShown = TRUE;
        OncoreDecoder decoder(view, view.decoded, view.pairing);
        OncoreBuilder b("Gj", 18);
        b.Put(4, c.present, 1).Put(5, c.future, 1).Put(6, c.year, 2).Put(8, c.month, 1).Put(9, c.day, 1);
        // Seconds and billionths are separate fields, so 59 and 5 print as 59.000000005.
        b.Put(10, 59, 1).Put(11, 5, 4).Put(15, 1, 1).Put(16, 2, 1).Put(17, 3, 1);
        const std::string text = Decode(decoder, b);
        EXPECT_EQ(view.decoded.leapSecondPending, c.pending);
        // Only the first case meets this condition, so the full text is checked once and the other
        // cases test the state alone.
        if (c.pending == 1 && c.day == 28) {
            EXPECT_EQ(text, "@@Gj,17,18,2021,2,28,59.000000005,1,2,3\n");
        }
    }
}

// Fills the layout that "@@Bn" and "@@En" share. Channel groups of five units start at 26, so six
// of them end at 56 and eight at 66, the two lengths the callers pass.
OncoreBuilder Traim(const char* id, int units) {
    OncoreBuilder b(id, units);
    // The limit is in hundreds of nanoseconds: 10 prints as 1000.
    b.Put(5, 1, 1).Put(6, 10, 2).Put(8, 3, 1);
    // Ten one-digit values in a row, so that the text shows 0123456789 and a shifted or skipped
    // unit is easy to see.
    for (int at = 9; at <= 18; ++at) {
        b.Put(at, at - 9, 1);
    }
    // 0xFE is a signed byte, giving a sawtooth of -2.00. The 7 at 22 has no status text of its own
    // and falls to ERROR.
    b.Put(19, 1, 1).Put(20, 0, 1).Put(21, 1, 1).Put(22, 7, 1).Put(23, 25, 2).Put(25, 0xFE, 1);
    b.Put(26, 12, 1).Put(27, 123456789, 4);
    return b;
}

TEST(OncoreTraim, SixAndEightChannelStatusTexts) {
    RecordingOncoreView view;
    view.rawWindowShown = TRUE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    const std::string text = Decode(decoder, Traim("Bn", 56));
    EXPECT_EQ(text,
              "@@Bn, TRAIM (6-ch) ENABLED, limit = 1000 nsec, 1PPS is ON if T-RAIM is OK, 0123456789, pulse "
              "status is ON, 1PPS pulse sync is referenced to UTC, Time RAIM solution status is ALARM, Time "
              "RAIM status is ERROR, Sawtooth = -2.00, One-Sigma Accuracy = 25, 12, 0.123456789, 0, "
              "0.000000000, 0, 0.000000000, 0, 0.000000000, 0, 0.000000000, 0, 0.000000000\n");
    // The first status after start (or a T-RAIM set-up) reaches the receiver-ID window, once.
    ASSERT_EQ(view.rxIdAdded.size(), 1u);
    // The window receives the text without its line end, so one is added for the comparison.
    EXPECT_EQ(Narrow(view.rxIdAdded[0]) + "\n", text);
    EXPECT_FALSE(view.decoded.showTraimStatusOnce);

    OncoreBuilder en = Traim("En", 66);
    // Overrides the shared values to reach the other branches: disabled, GPS reference and unknown
    // solution, with 9 and 5 as codes that give ERROR.
    en.Put(5, 0, 1).Put(6, 3, 2).Put(8, 9, 1).Put(19, 5, 1).Put(20, 1, 1).Put(21, 2, 1).Put(22, 0, 1);
    const std::string eight = Decode(decoder, en);
    EXPECT_EQ(
        eight.rfind(
            "@@En, TRAIM (8-ch) DISBLED, limit = 300 nsec, 1PPS state ERROR, 0123456789, pulse status "
            "is ERROR, 1PPS pulse sync is referenced to GPS, Time RAIM solution status is UNKNOWN, Time "
            "RAIM status is detection and isolation possible, Sawtooth = -2.00",
            0),
        0u)
        << eight;
    // Ten commas precede the channels, and each of the eight adds two, one before the id and one
    // before the fraction. This checks the channel count without spelling out the whole tail.
    EXPECT_EQ(std::count(eight.begin(), eight.end(), ','), 10 + 2 * 8);
    // Still one entry: the "@@Bn" above used up the one-time display, which both messages share.
    EXPECT_EQ(view.rxIdAdded.size(), 1u);
}

TEST(OncoreTraim, TwelveChannelStatus) {
    RecordingOncoreView view;
    view.rawWindowShown = TRUE;
    // Cleared in advance so that this status is treated as a later one and stays out of the
    // receiver-ID window.
    view.decoded.showTraimStatusOnce = FALSE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    OncoreBuilder b("Hn", 75);
    b.Put(4, 1, 1).Put(5, 0, 1).Put(6, 9, 1).Put(7, 1, 1).Put(8, 0x00A0000F, 4).Put(12, 7, 2).Put(14, 3, 1);
    // The first of twelve five-unit groups, which run from 15 to the end at 75. 1000 billionths of
    // a second print as 0.000001000.
    b.Put(15, 31, 1).Put(16, 1000, 4);
    const std::string text = Decode(decoder, b);
    EXPECT_EQ(
        text.rfind("@@Hn , Pulse on, 1PPS Ref to UTC, T-RAIM Solution Status UNKNOWN, T-RAIM Status Can "
                   "Detect But Not Isolate, SVIDs Removed= 0x00A0000F, Sawtooth 03.00, One-Sigma Accuracy 7, "
                   "31, 0.000001000, 0, 0.000000000",
                   0),
        0u)
        << text;
    EXPECT_TRUE(view.rxIdAdded.empty());
}

TEST(OncoreDops, DopsAndTheDifferentialAge) {
    RecordingOncoreView view;
    view.rawWindowShown = TRUE;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    OncoreBuilder bk("Bk", 66);
    // DOPs and the age at 22 are in tenths, so 35 is 3.5 seconds. The age is ignored until a
    // correction message has been seen.
    bk.Put(4, 25, 2).Put(6, 18, 2).Put(8, 11, 2).Put(10, 14, 2).Put(12, 9, 2).Put(22, 35, 2);
    EXPECT_EQ(Decode(decoder, bk),
              "@@Bk GDOP = 2.5, PDOP =  1.8, HDOP =  1.1, VDOP =  1.4 TDOP = 0.9 ... \n");
    ASSERT_EQ(view.dops.size(), 1u);
    // Written as products because vector equality allows no rounding: 14 * 0.1 is not the same
    // double as 1.4.
    EXPECT_EQ(view.dops[0], (std::vector<double>{25 * 0.1, 18 * 0.1, 11 * 0.1, 14 * 0.1, 9 * 0.1}));
    EXPECT_EQ(view.Cell(21, 1), u"<unset>"); // no corrections announced

    // The message has no payload; its arrival alone sets the differential state that lets the next
    // DOP message show an age.
    EXPECT_EQ(Decode(decoder, OncoreBuilder("Ck", 4)), "@@Ck: incoming DGPS\n");
    EXPECT_EQ(view.decoded.dgpsStatus, 1);
    Decode(decoder, bk);
    EXPECT_EQ(view.Cell(21, 1), u"Receiving DGPS, Age 3.5 sec");
    EXPECT_EQ(view.decoded.dgpsStatus, 1);

    // An age of 0 is shown once and ends the differential state.
    OncoreBuilder ek("Ek", 68);
    ek.Put(4, 25, 2).Put(22, 0, 2);
    EXPECT_EQ(Decode(decoder, ek).rfind("@@Ek, GDOP = 2.5, PDOP =  0.0", 0), 0u);
    EXPECT_EQ(view.Cell(21, 1), u"Receiving DGPS, Age 0.0 sec");
    EXPECT_EQ(view.decoded.dgpsStatus, 0);
    // Without this the text from "@@Ek" would still be in the cell and hide whether the next
    // message wrote to it.
    view.cells.clear();
    // The age in this message is still 35, so the empty cell comes from the ended differential
    // state and not from the data.
    Decode(decoder, bk);
    EXPECT_EQ(view.Cell(21, 1), u"<unset>");
}

} // namespace

// The frequent messages whose text only the raw-data window (or its log) shows leave it at its head while
// neither does; everything else they do is done all the same. The first T-RAIM status after a set-up still
// gets its text, for the receiver-ID window.
TEST(OncoreTextsWhenNobodyReads, FrequentMessagesKeepTheirEffectsButBuildNoText) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    EXPECT_EQ(Decode(decoder, OncoreBuilder("Bo", 5).Put(4, 18, 1)), "@@Bo\n");
    EXPECT_EQ(view.decoded.gpsUtcOffsetSec, 18);
    OncoreBuilder bk("Bk", 66);
    bk.Put(4, 25, 2);
    EXPECT_EQ(Decode(decoder, bk), "@@Bk\n");
    EXPECT_EQ(view.dops.size(), 1u);
    OncoreBuilder hn("Hn", 75);
    hn.Put(4, 1, 1);
    EXPECT_EQ(Decode(decoder, hn).rfind("@@Hn , Pulse on", 0), 0u); // the first one, for the window
    EXPECT_EQ(view.rxIdAdded.size(), 1u);
    // The identical message now yields only its head, because the first one consumed the one-time
    // display. The "@@En" that follows finds it used up too.
    EXPECT_EQ(Decode(decoder, hn), "@@Hn\n");
    EXPECT_EQ(Decode(decoder, Traim("En", 66)), "@@En\n");
    EXPECT_EQ(view.rxIdAdded.size(), 1u);

    // A logging second alone brings the text back, with the raw-data window still hidden.
    view.logSecond = TRUE;
    EXPECT_EQ(Decode(decoder, OncoreBuilder("Bo", 5).Put(4, 18, 1)), "@@Bo - UTC offset = 18 seconds\n");
}
