// Whether a 1PPS tick's edge is tied to the receiver time it is handled with. Each handled edge is compared
// with the one before: the time between them on the monotonic clock must equal the receiver seconds between
// them, within a millisecond. An edge stamped late (a port read late on a loaded machine stamps it when the
// read came, not when the edge did), a time message paired with the wrong edge, or a receiver that jumps in
// time breaks the step, and a set from such an edge would be wrong by as much; so would the first edge after
// a start, a reopen or a mode change, which has nothing to be compared with.
#pragma once

#include <cstdint>

class EdgePairing {
public:
    // Takes the tick's edge (monotonic nanoseconds) with its receiver time (whole seconds since 1970): TRUE
    // when it keeps step with the edge taken before. The edge becomes the one the next is compared with.
    bool Pair(std::int64_t edgeNs, std::int64_t rxSeconds);
    // Forgets the edge before: after a reopen or a mode change the next edge starts the pairing again.
    void Reset() { m_haveEdge = false; }

    static constexpr std::int64_t kToleranceNs = 1'000'000;
    // Edges further apart than this are not compared: the two clocks may have drifted a millisecond apart.
    static constexpr std::int64_t kMaxSpacingNs = 4'000'000'000;

private:
    bool m_haveEdge = false;
    std::int64_t m_edgeNs = 0;
    std::int64_t m_rxSeconds = 0;
};
