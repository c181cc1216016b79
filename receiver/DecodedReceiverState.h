// What the decoders have read from the receiver: its time, its leap-second and fix state, its antenna and
// its channels. The view owns one and hands it to the decoders by reference, which write it; the view, the
// tick handling and the clock setting read it.
#pragma once

#include "platform/base/CTime.h"
#include "platform/base/Win32Types.h"
#include "receiver/SatelliteChannelTable.h"

#include <cstdint>

// A receiver time is a true UTC instant; its calendar fields are its UTC breakdown whatever the PC's time
// zone. kNoReceiverTime stands for "no receiver time yet" and, being before 1970, fails every such check.
constexpr __time64_t kNoReceiverTime = -1;
inline bool IsReceiverTime(const CTime& time) {
    return time.GetTime() >= 0;
}

struct DecodedReceiverState {
    // The receiver's UTC second of the coming 1PPS tick, the edge the last time message pairs with
    // (receiver/SecondPairing.h). Only while a time message that came without a tick sets the clock and the
    // display itself is it that message's own second (TakeMessageSecond).
    CTime rxTime{kNoReceiverTime};
    // Time messages taken so far: a second shown after a silence must be one the receiver sent since.
    std::uint64_t timeMessages = 0;
    // The second of the minute of the last time message, with its fraction.
    float rxSeconds = 0.0f;
    // 2 while the fix is differential, else 0.
    int dgpsStatus = 0;
    // GPS time minus UTC, in seconds; the leap second pending (-1 unknown, 0 none, 1 add, 2 subtract) and
    // the NTP leap indicator.
    LONG gpsUtcOffsetSec = 0;
    int leapSecondPending = -1;
    int ntpLeapIndicator = 0;
    // 0 OK, 1 over-current, 2 under-current or open, 3 no voltage; -1 unknown.
    int antennaStatus = -1;
    // The first T-RAIM status of a run reaches the receiver-ID window, also where no set-up asks for it (Rx
    // Only); the receiver starts out on one pulse a second, its 1PPS events already in the port's mask.
    BOOL showTraimStatusOnce = TRUE;
    BOOL onePpsPulseMode = TRUE;
    // The live channel table the decoders write, and the satellites grid's copies of it.
    SatelliteChannelTables satTables;
};
