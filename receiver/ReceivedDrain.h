// Hands the received messages (g_receiveList) on, oldest first: the one place that says data received before
// a 1PPS edge is decoded before that edge's tick is handled, and data after it only afterwards.
#pragma once

#include "platform/base/CString.h"
#include "receiver/MessageRing.h"
#include "receiver/PpsTickMailbox.h"

enum class DrainLimit {
    // Everything queued: a wait for an answer takes all, as nothing else can take it meanwhile.
    All,
    // Up to the first message received after the edge of a tick still waiting (g_ppsTicks): the tick is
    // handled with the time that came before its edge, and the rest waits for it.
    BeforeWaitingEdge,
};

struct DrainResult {
    // `handle` answered true for some message (it found what it waited for).
    bool found = false;
    // It stopped at a waiting tick's edge with messages left.
    bool stoppedAtEdge = false;
};

// `handle(const CString&)` answers whether the message is the one awaited.
template <class Handle>
DrainResult DrainReceived(DrainLimit limit, Handle&& handle) {
    DrainResult result;
    MessageRing::Held message(g_receiveList);
    while (!g_receiveList.IsEmpty()) {
        if (limit == DrainLimit::BeforeWaitingEdge &&
            g_receiveList.HeadNumber() >= g_ppsTicks.WaitingDataMark()) {
            result.stoppedAtEdge = true;
            break;
        }
        // Emptied meanwhile: the message held from before is not handed on again.
        if (!message.TakeHead()) {
            break;
        }
        result.found = handle(message.Text()) || result.found;
    }
    return result;
}
