#include "app/EdgePhaseTracker.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
// Two stamps this close to a whole number of seconds apart are that many pulses apart: the pulse's phase
// is the receiver oscillator's, whatever second the receiver's messages label an edge with. Further from
// it (a stamp hundreds of milliseconds late), only the labels tell how many.
constexpr std::int64_t kPlainlyWholeNs = 100'000'000;

} // namespace

std::int64_t EdgePhaseTracker::SecondsBetween(const Edge& before, std::int64_t edgeNs,
                                              std::int64_t rxSeconds) {
    const std::int64_t span = edgeNs - before.ns;
    const std::int64_t whole = (span + kSecondNs / 2) / kSecondNs;
    const std::int64_t rest = span - whole * kSecondNs;
    if (rest >= -kPlainlyWholeNs && rest <= kPlainlyWholeNs) {
        return whole;
    }
    return rxSeconds - before.rxSeconds;
}

bool EdgePhaseTracker::LabelAgrees(std::int64_t edgeNs, std::int64_t rxSeconds) const {
    if (m_edges.empty()) {
        return true; // nothing to disagree with
    }
    return std::any_of(m_edges.begin(), m_edges.end(), [&](const Edge& e) {
        if (!InWindow(e, edgeNs)) {
            return false;
        }
        if (!e.labelAgreed && &e != &m_edges.back()) {
            return false;
        }
        const std::int64_t span = edgeNs - e.ns;
        const std::int64_t whole = (span + kSecondNs / 2) / kSecondNs;
        const std::int64_t rest = span - whole * kSecondNs;
        return whole >= 1 && rest >= -kPlainlyWholeNs && rest <= kPlainlyWholeNs &&
               rxSeconds - e.rxSeconds == whole;
    });
}

bool EdgePhaseTracker::KeepsStepWith(const Edge& early, std::int64_t edgeNs) {
    const std::int64_t span = edgeNs - early.ns;
    const std::int64_t whole = (span + kSecondNs / 2) / kSecondNs;
    const std::int64_t rest = span - whole * kSecondNs;
    const std::int64_t slack = kToleranceNs + whole * kDriftNsPerSecond;
    return whole >= 1 && rest >= -slack && rest <= slack;
}

bool EdgePhaseTracker::InWindow(const Edge& e, std::int64_t edgeNs) {
    return edgeNs - e.ns <= kWindowSeconds * kSecondNs + kSecondNs / 2;
}

bool EdgePhaseTracker::Judge(std::int64_t edgeNs, std::int64_t rxSeconds, bool stampShared) {
    // Stamps later than this one's came from another run of the edges (the monotonic clock never goes
    // back). Edges more than the window back give no phase, and those further back than the bound's window
    // are forgotten. A receiver second again or back (a time message that came late, or the receiver's time
    // jumped) forgets nothing: the stamps still hold the pulse's phase.
    if (!m_edges.empty() && edgeNs <= m_edges.back().ns) {
        m_edges.clear();
    }
    while (!m_edges.empty() &&
           edgeNs - m_edges.front().ns > kBoundWindowSeconds * kSecondNs + kSecondNs / 2) {
        m_edges.pop_front();
    }

    // An early edge that the edge after it keeps step with was the pulse's: it counts from now on. Only the
    // edge right after it can tell: spikes at the same moment of every few seconds keep step with each
    // other, and none of them is a pulse.
    if (!m_edges.empty() && m_edges.back().early && KeepsStepWith(m_edges.back(), edgeNs)) {
        m_edges.back().early = false;
    }
    // Edges stamped by later bytes between tell nothing of the phase: an edge with its own stamp is
    // confirmed by the next one that has its own too.
    if (!stampShared) {
        const auto own =
            std::find_if(m_edges.rbegin(), m_edges.rend(), [](const Edge& e) { return e.ownStamp; });
        if (own != m_edges.rend() && own->early && KeepsStepWith(*own, edgeNs)) {
            own->early = false;
        }
    }

    // The latest this edge can have come, by any stamp before it, and the phase the trusted ones give: each
    // stamp carried on by whole seconds, with the drift those seconds may hold.
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::int64_t latest = kNone;
    std::int64_t phase = kNone;
    std::int64_t phaseDrift = 0;
    for (const Edge& e : m_edges) {
        if (e.early) {
            continue; // perhaps no pulse at all
        }
        const std::int64_t seconds = SecondsBetween(e, edgeNs, rxSeconds);
        if (seconds <= 0) {
            continue; // the same second as this edge, or labelled after it: no phase to carry
        }
        const std::int64_t carried = e.ns + seconds * kSecondNs;
        latest = std::min(latest, carried + seconds * kDriftNsPerSecond);
        if (e.trusted && carried < phase && InWindow(e, edgeNs)) {
            phase = carried;
            phaseDrift = seconds * kDriftNsPerSecond;
        }
    }
    const bool late = latest != kNone && edgeNs > latest + kToleranceNs;
    const bool labelAgrees = LabelAgrees(edgeNs, rxSeconds);
    const bool early = phase == kNone ? !stampShared : edgeNs < phase - phaseDrift - kToleranceNs;
    const bool inStep = !late && !early && labelAgrees && phase != kNone;

    m_edges.push_back({edgeNs, rxSeconds, inStep || !stampShared, labelAgrees, early, !stampShared});
    return inStep;
}
