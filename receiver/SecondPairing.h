// How the receiver's time messages pair with the 1PPS second: which of them came since the last tick, and
// whether the decoders drive the second instead of the tick. The view owns one; the tick handler and the
// decoders share it by reference.
#pragma once

#include "platform/base/Win32Types.h"

#include <initializer_list>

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
