// How the receiver's time messages pair with the 1PPS second: which of them came since the last tick, and
// whether the decoders drive the second instead of the tick. The view owns one; the tick handler and the
// decoders share it by reference.
#pragma once

#include "platform/base/CTime.h"
#include "platform/base/Win32Types.h"
#include "receiver/DecodedReceiverState.h"

#include <initializer_list>

// The pairing rule, said here only: a time message names the second of the 1PPS edge before it, and pairs
// with the edge after it, one second later. The decoders, the logger and the tick handling ask these two.
constexpr LONGLONG kPairedEdgeAfterMessageSeconds = 1;

// The second of the edge a time message naming `messageSecond` pairs with; "no time yet" stays no time.
inline CTime PairedEdgeSecond(const CTime& messageSecond) {
    return IsReceiverTime(messageSecond) ? CTime(messageSecond.GetTime() + kPairedEdgeAfterMessageSeconds)
                                         : messageSecond;
}

// The second the time message named that paired with the edge of `edgeSecond`.
inline CTime MessageSecondOfEdge(const CTime& edgeSecond) {
    return CTime(edgeSecond.GetTime() - kPairedEdgeAfterMessageSeconds);
}

struct SecondPairing {
    // A 1PPS tick came since the last time message (the next time message is that tick's second).
    BOOL tickSinceTimeMessage = FALSE;
    // One came since the last ZDA, RMC (without it that sentence sets the clock itself).
    BOOL tickSinceZda = FALSE;
    BOOL tickSinceRmc = FALSE;
    // A ZDA gave this second's time, so an RMC does not.
    BOOL zdaSinceTick = FALSE;
    // The decoders drive the second: time messages came with no tick between them.
    BOOL decoderTicks = FALSE;
    // The ticks left during which a "@@Ha" ("@@Ea") seen takes precedence over the position messages of
    // fewer channels.
    int haPrecedenceTicks = 0;
    int eaPrecedenceTicks = 0;

    // A tick that starts a new second: the next time messages describe the tick after it.
    void TickStartsSecond() {
        tickSinceTimeMessage = TRUE;
        tickSinceZda = TRUE;
        tickSinceRmc = TRUE;
        zdaSinceTick = FALSE;
        decoderTicks = FALSE;
    }

    // At each tick the tick handler takes, whether or not it starts a second.
    void CountDownPrecedence() {
        for (int* ticks : {&haPrecedenceTicks, &eaPrecedenceTicks}) {
            if (*ticks > 0) {
                --*ticks;
            }
        }
    }
};

// The one reset of what was read from a receiver, for a receiver gone or set up anew: its time, its
// leap-second, fix and antenna state, its channels, and every pairing flag, so that nothing it said before
// sets the clock, pairs with an edge or claims a fix. What belongs to the run stays: the time messages
// counted (a second shown after a silence must be a later one), the T-RAIM status still to be shown once and
// the pulse mode the receiver was set to.
inline void ForgetReceiverReadings(DecodedReceiverState& decoded, SecondPairing& pairing) {
    decoded.rxTime = CTime(kNoReceiverTime);
    decoded.rxSeconds = 0.0f;
    decoded.dgpsStatus = 0;
    decoded.gpsUtcOffsetSec = 0;
    decoded.leapSecondPending = -1;
    decoded.ntpLeapIndicator = 0;
    decoded.antennaStatus = -1;
    decoded.satTables.Reset();
    pairing = SecondPairing{};
}
