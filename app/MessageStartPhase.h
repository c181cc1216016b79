// The phase of a receiver's seconds' data: where on the monotonic clock it begins to send each second's
// data, which it does at a steady delay after its second. A single start is stamped from the arrival of the
// bytes read with it, counted back at the line's rate: bytes read long after they came (a port that reads a
// second's data in one look), a sender that fell behind the line's rate and caught up, or a machine slow to
// read put a stamp milliseconds late or early. The median of the last seconds' starts, each carried to this
// second by the spacing they keep, is off by neither; a start far from it is a stamp gone wrong, or the
// receiver's delay changed, which the median follows once most of the starts kept have moved.
#pragma once

#include <cstdint>
#include <deque>

class MessageStartPhase {
public:
    struct Judged {
        // The phase at this second (monotonic ns): the start itself when it is the first kept.
        std::int64_t phaseNs = 0;
        // How far this start lies after that phase (negative: before it), and whether that is too far for
        // the second to be set from.
        std::int64_t offNs = 0;
        bool far = false;
    };

    // The start `startNs` (monotonic ns) of the receiver's second `second`, judged against the starts kept
    // with it; it is kept as well.
    Judged Take(std::int64_t second, std::int64_t startNs);
    // Whether a start of the receiver's second `second` taken next is judged against the phase: enough
    // starts are kept that it follows on from.
    bool Judges(std::int64_t second) const;
    void Clear() {
        m_starts.clear();
        m_spacingNs = kNsPerSecond;
    }

    // Starts that must be kept, this one among them, before a start is judged against the phase: one late
    // or early among them leaves the median with the others.
    static constexpr std::size_t kMinStarts = 3;
    // The last starts the phase is the median of: it stands while fewer than half of them are wrong.
    static constexpr std::size_t kPhaseStarts = 9;
    // Starts kept to measure the spacing by, and how many seconds back: the slope between two starts far
    // apart is moved little by their errors, and the median of the slopes by a wrong start not at all.
    static constexpr std::size_t kStartsKept = 32;
    static constexpr std::int64_t kWindowSeconds = 40;
    // The spacing is measured only between starts at least this far apart (a start's error of a few
    // milliseconds moves such a slope by a few hundred ppm), and only from this many such pairs; until then
    // the nominal second carries the starts (off by the oscillator's rate, 0.1 ms a second at 100 ppm).
    static constexpr std::int64_t kSpacingBaseSeconds = 8;
    static constexpr std::size_t kSpacingPairs = 3;
    // The PC oscillator's rate this program follows against the receiver's (1000 ppm): a slope between two
    // starts beyond it measures no spacing (a wrong start, or a pair across a move of the receiver's start,
    // which would carry the starts before the move toward it).
    static constexpr std::int64_t kMaxRateNsPerSecond = 1'000'000;
    // A start this far from the phase sets nothing: a receiver's own starts, and stamps counted back over a
    // whole second's data, lie within some 2.5 ms of it.
    static constexpr std::int64_t kFarNs = 5'000'000;

private:
    struct Start {
        std::int64_t second;
        std::int64_t ns;
    };
    static constexpr std::int64_t kNsPerSecond = 1'000'000'000;

    // The median of the last kPhaseStarts starts carried to `second` by `spacingNs`.
    std::int64_t PhaseNs(std::int64_t second, std::int64_t spacingNs) const;
    // Monotonic ns per receiver second between the starts kept that lie with `phaseNs` (the phase at
    // `second`); the spacing measured before when too few pairs of them lie far enough apart.
    std::int64_t SpacingNs(std::int64_t second, std::int64_t phaseNs) const;

    std::deque<Start> m_starts;
    // The spacing last measured (the nominal second until one is).
    std::int64_t m_spacingNs = kNsPerSecond;
};
