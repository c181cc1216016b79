// The line under a port's 1PPS stamps of the last two minutes. A link can only delay a pulse, so the lower
// envelope of many stamps is the pulse's phase at the link's least delay, and its slope the PC oscillator's
// spacing against the receiver's. A few seconds' earliest stamp on a link that scatters the pulse lies
// hundreds of microseconds above its least delay, and the spacing measured from such stamps wanders by tens
// of ppm for minutes, which carried across seconds moves a set by as much again; the envelope of a hundred
// stamps is off by a few microseconds and a fraction of a ppm.
#pragma once

#include <cstdint>
#include <deque>

class LeastDelayLine {
public:
    // An edge's own stamp (monotonic nanoseconds), after it was judged.
    void Add(std::int64_t edgeNs);
    void Clear() { m_stamps.clear(); }

    struct Fit {
        // The stamps span long enough and the line lies close under every part of them: a link whose delay
        // changed within the span (a pulse that moved) bends the envelope, and gives no line.
        bool known = false;
        // The stamps span long enough, but some part of them lies well above the line: the link's delay
        // changed within the span.
        bool bent = false;
        // How far the edge lies above the line, in nanoseconds.
        std::int64_t aboveNs = 0;
        // The spacing the line gives, less a second, in nanoseconds per second.
        std::int64_t rateNs = 0;
    };
    // The line with an edge at edgeNs, its stamps carried by `rateNs` (the spacing measured so far, which
    // the line corrects).
    Fit At(std::int64_t edgeNs, std::int64_t rateNs) const;

    // How far back stamps are kept, and the span and count they need for a line at least (a link that
    // scatters the pulse widely needs more before its line is close enough: kLooseNs).
    static constexpr std::int64_t kSeconds = 128;
    static constexpr std::int64_t kLeastSeconds = 24;
    static constexpr std::size_t kLeastStamps = 20;
    // How close above the line the earliest stamp of each quarter of the span must lie: over a delay spread
    // evenly, the earliest of a dozen stamps lies a thirteenth of the spread above the least.
    static constexpr std::int64_t kQuarterNs = 150'000;
    // How far above the least delay the line may lie at its ends, from how its stamps spread: a scatter of a
    // few milliseconds leaves a quarter's earliest stamp too far above it.
    static constexpr std::int64_t kLooseNs = 100'000;

private:
    std::deque<std::int64_t> m_stamps;
};
