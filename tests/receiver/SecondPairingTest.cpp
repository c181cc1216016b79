// The one reset of what was read from a receiver, and the pairing rule's "no time yet".
#include "receiver/SecondPairing.h"

#include <gtest/gtest.h>

namespace {

// The state is first filled with values that differ from the reset ones, so an expectation below
// holds only if ForgetReceiverReadings wrote that field. The three fields of the run are set the
// same way, to show that the reset leaves them alone.
TEST(ForgetReceiverReadings, LeavesNoTimeNoPairingFlagAndNoClaimButKeepsTheRunsCounts) {
    DecodedReceiverState decoded;
    decoded.rxTime = CTime(1'700'000'000);
    decoded.timeMessages = 7;
    decoded.rxSeconds = 12.5f;
    decoded.dgpsStatus = 2;
    decoded.gpsUtcOffsetSec = 18;
    decoded.leapSecondPending = 1;
    decoded.ntpLeapIndicator = 1;
    // Zero is a set value here: the reset value is -1, as it is for leapSecondPending.
    decoded.antennaStatus = 0;
    decoded.showTraimStatusOnce = FALSE;
    decoded.onePpsPulseMode = FALSE;
    decoded.satTables.m_satTable[0].prn = 5;
    decoded.satTables.m_satTableShown[3].prn = 9;
    SecondPairing pairing;
    pairing.TickStartsSecond();
    // Set after the tick call, so these are TRUE when the reset runs, whatever that call does to
    // them.
    pairing.zdaSinceTick = TRUE;
    pairing.decoderTicks = TRUE;
    pairing.haPrecedenceTicks = 3;
    pairing.eaPrecedenceTicks = 2;

    ForgetReceiverReadings(decoded, pairing);

    EXPECT_FALSE(IsReceiverTime(decoded.rxTime));
    EXPECT_EQ(decoded.rxSeconds, 0.0f);
    EXPECT_EQ(decoded.dgpsStatus, 0);
    EXPECT_EQ(decoded.gpsUtcOffsetSec, 0);
    EXPECT_EQ(decoded.leapSecondPending, -1);
    EXPECT_EQ(decoded.ntpLeapIndicator, 0);
    EXPECT_EQ(decoded.antennaStatus, -1);
    EXPECT_EQ(decoded.satTables.m_satTable[0].prn, SatelliteChannelTables::m_emptySatRow.prn);
    EXPECT_EQ(decoded.satTables.m_satTableShown[3].prn, SatelliteChannelTables::m_emptySatRow.prn);
    for (BOOL flag : {pairing.tickSinceTimeMessage, pairing.tickSinceZda, pairing.tickSinceRmc,
                      pairing.zdaSinceTick, pairing.decoderTicks}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(pairing.haPrecedenceTicks, 0);
    EXPECT_EQ(pairing.eaPrecedenceTicks, 0);
    // What belongs to the run: a second shown after a silence must still be a later message's.
    EXPECT_EQ(decoded.timeMessages, 7u);
    EXPECT_FALSE(decoded.showTraimStatusOnce);
    EXPECT_FALSE(decoded.onePpsPulseMode);
}

TEST(PairingRule, NoTimeYetPairsWithNoEdge) {
    // The value for "no time" must survive the pairing arithmetic: an edge worked out from it must
    // not pass for a receiver time.
    EXPECT_FALSE(IsReceiverTime(PairedEdgeSecond(CTime(kNoReceiverTime))));
}

} // namespace
