// The data of one 1PPS tick, handed whole from the receive thread, which takes the edge, to the GUI thread,
// which acts on it: a reader never sees one field of a tick beside another of the next.
#pragma once

#include "platform/base/Win32Types.h"

#include <atomic>
#include <cstdint>

// No posted tick waits for the view (PpsTickMailbox::WaitingDataMark).
constexpr std::uint64_t kNoTickWaiting = UINT64_MAX;

struct PpsTick {
    // The tick's number: how many ticks were posted up to this one (PpsTickMailbox::Post numbers them from
    // 1); 0 for none.
    std::uint64_t sequence = 0;
    // The PC's clock at the edge, in milliseconds since 1970-01-01 UTC (when the port saw the rise, or when
    // the thread looked): the display's PC time of the edge.
    std::int64_t utcMs = 0;
    // The performance counter (QueryPerformanceCounter) at the edge: the clock setting measures from it how
    // long the PC took to act on the edge, which the wall clock cannot tell once the program has set it. 0
    // before the first tick.
    LONGLONG edgeCounter = 0;
    // Whether the edge's stamp is only an upper bound: the port read it together with bytes that came after
    // it and stamped the read, or saw it only when it looked.
    bool stampShared = false;
    // Whether a message was still coming in when the edge rose (begun, not ended, its last byte just before
    // the edge): the time message it may be pairs with this edge (receiver/SecondPairing.h), and no time
    // message pairs with the edge after it before that edge's tick is handled.
    bool inMessage = false;
    // How long before the edge the line rose before (performance-counter time, in ns), 0 when it rose more
    // than once since the thread last looked; -1 when no rise before it was seen. A line at one pulse a
    // second shows no gap much under a second.
    std::int64_t gapNs = -1;
    // How long the line was low before the edge rose (performance-counter time, in ns); -1 when unknown (no
    // fall seen apart from the rise, or either stamped only as an upper bound). A pulse that rises on the
    // second leaves the line low most of it; one that falls on the second (an inverted pulse) rises soon
    // after.
    std::int64_t lowNs = -1;
    // How much of what the line carries the receiver sent between the edge before and this one, in per
    // mille (-1: unknown). At about 1000 it sends more than the line carries, and its messages fall behind
    // its pulses.
    int lineLoad = -1;
    // The number of the first received message (CThBufferList) that came after the edge. The time messages
    // after an edge pair with the next one (receiver/SecondPairing.h), so the view hands none of them to the
    // decoders before the tick is handled, and all before it first.
    std::uint64_t dataMark = kNoTickWaiting;
};

// One slot holding the last tick posted, written by the receive thread and read by any other, and the gate
// that holds a posted tick until the view has handled it: at most one tick message waits in the view's
// queue, and the data after its edge waits with it. The writer never waits (the receive thread must never
// wait on the GUI thread): a tick that finds the gate shut is dropped. A reader that meets a write half done
// reads again, so every reading is one tick whole.
class PpsTickMailbox {
public:
    PpsTickMailbox();

    // The receive thread: when the gate is open, the tick, numbered, replaces the last, shuts the gate and
    // waits for the view (true: the view is to be told); while a tick waits, or before the view first opened
    // the gate, it is dropped (false).
    bool Post(const PpsTick& tick);
    // The last tick posted (a default PpsTick before the first).
    PpsTick Latest() const;
    // While a posted tick waits for the view: its data mark. kNoTickWaiting else.
    std::uint64_t WaitingDataMark() const;
    // The view has handled the tick, or is ready for the first: the data after its edge is let through, and
    // the next tick may be posted.
    void EndHold();
    // Back to no tick at all, as at start (the numbers begin again), the gate shut until the view opens it;
    // only while no receive thread runs.
    void Reset();

private:
    static constexpr std::size_t kWords =
        (sizeof(PpsTick) + sizeof(std::uint64_t) - 1) / sizeof(std::uint64_t);
    void Store(const PpsTick& tick);

    // Odd while a write is under way.
    std::atomic<std::uint64_t> m_version{0};
    std::atomic<std::uint64_t> m_words[kWords] = {};
    // The gate: shut while a posted tick waits for the view (or none is wanted yet).
    std::atomic<bool> m_gateShut{true};
    // Ticks posted: the writer's own count, read by no other thread.
    std::uint64_t m_posted = 0;
};

// The ticks between the receive thread and the view.
extern PpsTickMailbox g_ppsTicks;
