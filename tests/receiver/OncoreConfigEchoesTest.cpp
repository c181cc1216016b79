// Echoes of the set-up commands and the receiver-specific answers.
#include "receiver/OncoreMessageTable.h"
#include "tests/receiver/OncoreTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace oncore_test;

// Builds an echo of the length the decoder expects for this id. The table counts the whole framed
// message, while the builder takes it without the checksum and the CR LF, hence the 3 units less.
// An id for which the table gives no positive length gets 19 units, which leaves 15 after the four
// of the id, as many as the longest text put at offset 4 here (the Wp row).
OncoreBuilder Echo(const char* id) {
    const int length = OncoreMessageLength(static_cast<char16_t>(id[0]), static_cast<char16_t>(id[1]));
    return OncoreBuilder(id, length > 0 ? length - 3 : 19);
}

// One row per echo, each decoded by a fresh decoder on a fresh view, so no row depends on the ones
// before it. Several rows carry a value outside the accepted range on purpose: the decoder must
// still answer with a sentence that says ERROR or illegal instead of dropping the message.
TEST(OncoreEchoes, SentenceTable) {
    // The raw integers are scaled for the text. Ad holds milliarcseconds, so -180000000 / 3600000
    // gives -50 degrees; Af holds centimetres, so 12345 gives 123.45 meters. In Ab the first byte
    // is the sign, 1 for minus, so 1, 5, 30 reads -05:30. Ap splits its numbers: 6378137 and 500
    // thousandths make 6378137.500, 298 and 25722356 / 100000000 make 298.257223560, and the
    // deltas are in tenths, so -15 is -1.5.
    struct Case {
        CString message;
        // Without the line end, which the check below adds. Blanks count, also at the end, as in
        // the Ai row.
        const char* text;
        // Whether the sentence must also reach the receiver-ID window; false means that window has
        // to stay untouched.
        bool rxIdWindow;
    } cases[] = {
        {Echo("Aa").Put(4, 7, 1).Put(5, 8, 1).Put(6, 9, 1), "@@Aa Time set to 07:08:09 UTC", true},
        {Echo("Ab").Put(4, 1, 1).Put(5, 5, 1).Put(6, 30, 1), "@@Ab GMT Correction set to -05:30", true},
        {Echo("Ab").Put(4, 0, 1).Put(5, 1, 1), "@@Ab GMT Correction set to +01:00", true},
        {Echo("Ac").Put(4, 13, 1).Put(5, 2, 1).Put(6, 2021, 2), "@@Ac Date set to Illegal month 02, 2021 UTC",
         true},
        {Echo("Ac").Put(4, 3, 1).Put(5, 2, 1).Put(6, 2021, 2), "@@Ac Date set to March 02, 2021 UTC", true},
        {Echo("Ad").Put(4, -180000000, 4), "@@Ad Current Latitude set to -50.00000000 degrees", true},
        {Echo("Af").Put(4, 12345, 4), "@@Af Current Height set to 123.45 meters (WGS84)", true},
        {Echo("Ah").Put(4, 2, 1), "@@Ah Satellite Selection Mode AUTOMATIC HIGHEST-IN-SKY", true},
        {Echo("Aj").Put(4, 2, 1), "@@Aj Satellite Selection xDOP: HDOP", true},
        {Echo("Aj").Put(4, 5, 1), "@@Aj Satellite Selection xDOP: ERROR", true},
        {Echo("Ai").Put(4, 3, 1).Put(5, 17, 1), "@@Ai Current Satellite Assignment on Channel 3 is Prn 17 ",
         true},
        {Echo("Ak").Put(4, 15, 2), "@@Ak Current xDop Hysteresis is 1.500000", true},
        {Echo("Am").Put(4, 0, 1).Put(5, 0x80000001, 4), "@@Am Satellite Ignore List Mask = 0x80000001", true},
        {Echo("Am").Put(4, 1, 1), "@@Am Satellite Ignore List ERROR", true},
        {Echo("Ap")
             .Put(4, 1, 1)
             .Put(5, 6378137, 3)
             .Put(8, 500, 2)
             .Put(10, 298, 2)
             .Put(12, 25722356, 4)
             .Put(16, -15, 2)
             .Put(18, 20, 2)
             .Put(20, 0, 2),
         "@@Ap Datum Parameters: ID 1: semi-major axis 6378137.500, inverse flattening 298.257223560, delta "
         "X -1.5, "
         "delta Y 2.0, delta Z 0.0",
         true},
        {Echo("Aq").Put(4, 0, 1), "@@Aq Corrections: Ionospheric  and Tropospheric DISABLED", true},
        {Echo("Aq").Put(4, 4, 1), "@@Aq Corrections: Ionospheric/Tropospheric MODE ERROR", true},
        {Echo("As").Put(4, 3600000, 4).Put(8, -7200000, 4).Put(12, 5050, 4),
         "@@As Position-Hold set to  1.00000000, -2.00000000, 50.50", true},
        {Echo("Aw").Put(4, 1, 1), "@@Aw Time Correction Mode UTC", true},
        {Echo("AA").Put(4, 5, 1), "@@AA Current Ephemeris Hold mode  ", true},
        {Echo("AB").Put(4, 9, 1), "@@AB Application Type set to  STATIC", true},
        {Echo("AD").Put(4, 10, 1).Put(5, 90, 1),
         "@@AD Correction Timer Thresholds (seconds): Position Fix = 10, DGPS Output = 90", true},
        {Echo("AM").Put(4, 2, 1).Put(5, 5, 1).Put(6, 300, 2), "@@AM 2.05,300", true},
        {Echo("AO").Put(4, 1, 1), "@@AO RTCM Port set to 4800 baud", true},
        {Echo("AQ").Put(4, 7, 1), "@@AQ Position Filter Select ERROR.", true},
        {Echo("Cf"), "@@Cf Receiver Set to Default Values", false},
        {Echo("Cg").Put(4, 1, 1), "@@Cg Receiver Mode POSITION FIX (i.e., not IDLE)", true},
        {Echo("Ga").Put(4, 3600000, 4).Put(8, 7200000, 4).Put(12, 1234, 4).Put(16, 1, 1),
         "@@Ga Position Estimate set to 1.00000000 degrees lat, 2.00000000 degrees lng, 12.34 meters MSL "
         "altitude.",
         true},
        {Echo("Gb")
             .Put(4, 1, 1)
             .Put(5, 2, 1)
             .Put(6, 2020, 2)
             .Put(8, 4, 1)
             .Put(9, 5, 1)
             .Put(10, 6, 1)
             .Put(11, 255, 1)
             .Put(12, 3, 1)
             .Put(13, 18, 1),
         "@@Gb Time Estimate set to 1, 2, 2020, 4, 5, 6, 255, 3, 18.", true},
        {Echo("Gc").Put(4, 6, 1),
         "@@Gc 1PPS signal output set to ON IF AT LEAST ONE SATELLITE TRACKED (Short)", true},
        {Echo("Gf").Put(4, 15, 2), "@@Gf - TRAIM Alarm Limit set to 15", true},
        {Echo("Gk").Text(4, "ABC123"), "@@Gk Tag = ABC123", true},
        {Echo("Ir"), "@@Ir Oscillator Learning Table Input Acknowledged.", false},
        {Echo("Sc").Put(4, 0x03, 1), "@@Sc GNSS Constellation Mode is GPS & GLONASS", false},
        {Echo("Sc").Put(4, 0, 1), "@@Sc GNSS Constellation Mode is NONE (illegal)", false},
        {Echo("Sx").Put(4, 0x83, 1), "@@Sx GNSS Receiver Type is GPS + GLONASS + SBAS", false},
        {Echo("Sm").Put(4, 9, 1),
         "@@Sm GNSS Receiver save all settings to non-volitile memory = UNKNOWN, no change (illegal value)",
         false},
        {Echo("Sp").Put(4, 18, 1), "@@Sp GNSS Receiver current number of leap seconds = 18", false},
        {Echo("St").Put(4, 0, 1), "@@St GNSS Receiver Date/Time/PPS Alignment is UNKNOWN (illegal value)",
         false},
        {Echo("St").Put(4, 2, 1),
         "@@St GNSS Receiver Date/Time/PPS Alignment is UTC = UTC (USNO) with leap seconds", false},
        {Echo("Tj"), "@@Tj ...", false},
        {Echo("Wb").Put(4, 0x0A, 1).Put(5, 0xB1, 1), "@@Wb 0AB1", false},
        {Echo("Wo").Put(4, 300, 2), "@@Wo , 300 (0x12C), 300 (0x12C)", false},
        {Echo("Wp").Text(4, "123456789012345"), "@@Wp 123456789012345", false},
        {Echo("Ws").Text(4, "ABCDEFGHIJK"), "@@Ws ABCDEFGHIJK", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingOncoreView view;
        // Needed for the Tj row: while nobody reads the text, a message without a sentence of its
        // own comes back as the bare id, without the dots.
        view.rawWindowShown = TRUE;
        OncoreDecoder decoder(view, view.decoded, view.pairing);
        EXPECT_EQ(Decode(decoder, c.message), std::string(c.text) + "\n");
        if (c.rxIdWindow) {
            // Comparing the whole vector checks two things at once: the sentence is added exactly
            // once, and it arrives without the line end that the returned text carries.
            EXPECT_EQ(view.rxIdAdded, std::vector<std::u16string>{CString(c.text).str()});
        } else {
            EXPECT_TRUE(view.rxIdAdded.empty());
        }
    }
}

// The view must end up with the number as the message carries it, whatever unit the sentence uses.
// One decoder takes all three messages, and each one has its own value in the view.
TEST(OncoreEchoes, TimingOffsetsGoIntoTheTimeValueFirst) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    EXPECT_EQ(Decode(decoder, Echo("Ay").Put(4, 1500, 4)), "@@Ay 1pps offset set to 1.500 microseconds\n");
    // Still nanoseconds: only the sentence divides by 1000, so 1500 reads as 1.500 microseconds
    // there and stays 1500 here.
    EXPECT_EQ(view.ppsOffset, 1500u);
    EXPECT_EQ(Decode(decoder, Echo("Az").Put(4, 87, 4)), "@@Az 1pps cable delay set to 87 nanoseconds\n");
    EXPECT_EQ(view.cableDelay, 87u);
    // A negative value in a two-byte field: -3 travels as 0xFFFD and has to be read as signed,
    // otherwise it would come out as 65533.
    EXPECT_EQ(Decode(decoder, Echo("Ax").Put(4, -3, 2)), "@@Ax Epoch offset set to -3 msec\n");
    EXPECT_EQ(view.epochOffset, -3);
}

// The mode number is handed to the pane unchecked. Mode 7 has no name and reads ERROR in the
// sentence, yet the pane receives the 7 all the same.
TEST(OncoreEchoes, PositionHoldModeGoesToThePane) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    EXPECT_EQ(Decode(decoder, Echo("At").Put(4, 2, 1)),
              "@@At Position Hold Mode Automatic Site Survey in Progress\n");
    EXPECT_EQ(Decode(decoder, Echo("At").Put(4, 7, 1)), "@@At Position Hold Mode ERROR\n");
    // The view records every call in order, so this also shows that each echo reports its mode
    // once.
    EXPECT_EQ(view.receiverMode, (std::vector<int>{2, 7}));
}

// The decoder remembers the pulse mode in onePpsPulseMode, and the comm event mask is written only
// on the change from 100PPS back to 1PPS. The order of the messages matters, as each step starts
// from the mode the previous one left.
TEST(OncoreEchoes, OnePulseModeRestoresTheModemEventsOnce) {
    RecordingOncoreView view;
    OncoreDecoder decoder(view, view.decoded, view.pairing);
    const CString onePps = Echo("AP").Put(4, 0, 1), hundredPps = Echo("AP").Put(4, 1, 1);
    EXPECT_EQ(Decode(decoder, onePps), "@@AP Pulse Mode set to 1PPS output\n");
    EXPECT_TRUE(view.commMaskWrites.empty()); // one pulse a second from the start
    EXPECT_EQ(Decode(decoder, hundredPps), "@@AP Pulse Mode set to 100PPS output\n");
    EXPECT_FALSE(view.decoded.onePpsPulseMode);
    // Going over to 100PPS clears the flag but writes no mask; the write belongs to the way back.
    EXPECT_TRUE(view.commMaskWrites.empty());
    // Sent twice on purpose: the first echo changes the mode and writes the mask, the second finds
    // 1PPS already set and must not write again. A single entry in the vector below proves both.
    Decode(decoder, onePps);
    Decode(decoder, onePps);
    EXPECT_EQ(view.commMaskWrites, std::vector<DWORD>{0x01 | 0x38});
    EXPECT_TRUE(view.decoded.onePpsPulseMode);
    // 2 is neither mode. The sentence says ERROR and the remembered mode stays as it was, here
    // 1PPS.
    EXPECT_EQ(Decode(decoder, Echo("AP").Put(4, 2, 1)), "@@AP Pulse Mode set to ERROR output\n");
    EXPECT_TRUE(view.decoded.onePpsPulseMode);
}

} // namespace
