#include "app/EdgePhaseTracker.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;

} // namespace

bool EdgePhaseTracker::Judge(std::int64_t edgeNs, std::int64_t rxSeconds, bool stampShared) {
    // A receiver second again or back (its time jumped) shares no phase with the edges before; nor do
    // edges more than the window back, or stamps later than this one's (the monotonic clock never goes
    // back, so they came from another run of the edges).
    if (!m_edges.empty() && (rxSeconds <= m_edges.back().rxSeconds || edgeNs <= m_edges.back().ns)) {
        m_edges.clear();
    }
    while (!m_edges.empty() && rxSeconds - m_edges.front().rxSeconds > kWindowSeconds) {
        m_edges.pop_front();
    }

    // The latest this edge can have come, by any stamp before it, and the phase the trusted ones give: each
    // stamp carried on by whole seconds, with the drift those seconds may hold.
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::int64_t latest = kNone;
    std::int64_t phase = kNone;
    std::int64_t phaseDrift = 0;
    for (const Edge& e : m_edges) {
        const std::int64_t seconds = rxSeconds - e.rxSeconds;
        const std::int64_t carried = e.ns + seconds * kSecondNs;
        latest = std::min(latest, carried + seconds * kDriftNsPerSecond);
        if (e.trusted && carried < phase) {
            phase = carried;
            phaseDrift = seconds * kDriftNsPerSecond;
        }
    }
    const bool late = latest != kNone && edgeNs > latest + kToleranceNs;
    const bool inStep = !late && phase != kNone && edgeNs >= phase - phaseDrift - kToleranceNs;

    m_edges.push_back({edgeNs, rxSeconds, inStep || !stampShared});
    return inStep;
}
