/*
 * Checks an edge by subtracting receiver spacing from monotonic spacing, against state left by the
 * previous call.
 */
#include "app/EdgePairing.h"

bool EdgePairing::Pair(std::int64_t edgeNs, std::int64_t rxSeconds) {
    bool paired = false;
    if (m_haveEdge) {
        const std::int64_t spacingNs = edgeNs - m_edgeNs;
        const std::int64_t rxSpacing = rxSeconds - m_rxSeconds;
        if (spacingNs > 0 && spacingNs <= kMaxSpacingNs && rxSpacing > 0) {
            const std::int64_t mismatchNs = spacingNs - rxSpacing * 1'000'000'000;
            paired = mismatchNs >= -kToleranceNs && mismatchNs <= kToleranceNs;
        }
    }
    // Stored even on a mismatch, so one stamp 5 ms late fails its own call and the next punctual
    // one.
    m_haveEdge = true;
    m_edgeNs = edgeNs;
    m_rxSeconds = rxSeconds;
    return paired;
}
