#include "app/MessageStartPhase.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The median of `values` (the mean of the middle two of an even count); `values` is reordered.
std::int64_t Median(std::vector<std::int64_t>& values) {
    const std::size_t half = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half), values.end());
    const std::int64_t upper = values[half];
    if (values.size() % 2 != 0) {
        return upper;
    }
    const std::int64_t lower =
        *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(half));
    return lower + (upper - lower) / 2;
}

} // namespace

std::int64_t MessageStartPhase::PhaseNs(std::int64_t second, std::int64_t spacingNs) const {
    std::vector<std::int64_t> carried;
    const std::size_t first = m_starts.size() > kPhaseStarts ? m_starts.size() - kPhaseStarts : 0;
    for (std::size_t i = first; i < m_starts.size(); ++i) {
        carried.push_back(m_starts[i].ns + (second - m_starts[i].second) * spacingNs);
    }
    return Median(carried);
}

std::int64_t MessageStartPhase::SpacingNs(std::int64_t second, std::int64_t phaseNs) const {
    // The median of the slopes between starts far enough apart that both lie with the phase: a wrong start,
    // or one before a move of the receiver's start, would tilt the pairs it is in.
    std::vector<const Start*> with;
    for (const Start& s : m_starts) {
        if (std::llabs(s.ns + (second - s.second) * m_spacingNs - phaseNs) <= kFarNs) {
            with.push_back(&s);
        }
    }
    std::vector<std::int64_t> slopes;
    for (std::size_t i = 0; i < with.size(); ++i) {
        for (std::size_t j = i + 1; j < with.size(); ++j) {
            const std::int64_t seconds = with[j]->second - with[i]->second;
            if (seconds < kSpacingBaseSeconds) {
                continue;
            }
            const std::int64_t slope = (with[j]->ns - with[i]->ns) / seconds;
            if (std::llabs(slope - kNsPerSecond) < kMaxRateNsPerSecond) {
                slopes.push_back(slope);
            }
        }
    }
    return slopes.size() < kSpacingPairs ? m_spacingNs : Median(slopes);
}

bool MessageStartPhase::Judges(std::int64_t second) const {
    if (m_starts.empty() || second <= m_starts.back().second) {
        return false;
    }
    const auto within = std::count_if(m_starts.begin(), m_starts.end(),
                                      [&](const Start& s) { return second - s.second <= kWindowSeconds; });
    return static_cast<std::size_t>(within) + 1 >= kMinStarts;
}

MessageStartPhase::Judged MessageStartPhase::Take(std::int64_t second, std::int64_t startNs) {
    if (!m_starts.empty() && second <= m_starts.back().second) {
        Clear(); // the receiver's time went back: nothing before it carries on
    }
    m_starts.push_back({second, startNs});
    while (m_starts.size() > kStartsKept || second - m_starts.front().second > kWindowSeconds) {
        m_starts.pop_front();
    }
    // The phase by the spacing measured before, then by the spacing of the starts that lie with it.
    m_spacingNs = SpacingNs(second, PhaseNs(second, m_spacingNs));
    Judged judged;
    judged.phaseNs = PhaseNs(second, m_spacingNs);
    judged.offNs = startNs - judged.phaseNs;
    judged.far = m_starts.size() >= kMinStarts && std::llabs(judged.offNs) > kFarNs;
    return judged;
}
