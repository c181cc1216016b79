#include "app/EdgePhaseTracker.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr std::int64_t kSecondNs = 1'000'000'000;
// Two stamps this close to a whole number of seconds apart are that many pulses apart: the pulse's phase
// is the receiver oscillator's, whatever second the receiver's messages label an edge with. Further from
// it (a stamp hundreds of milliseconds late), only the labels tell how many.
constexpr std::int64_t kPlainlyWholeNs = 100'000'000;
// The largest scatter of a link's delay judged as such.
constexpr std::int64_t kLargestScatterNs = 60'000'000;

// The whole seconds nearest to a span of the monotonic clock.
std::int64_t NearestSeconds(std::int64_t spanNs) {
    return (spanNs + kSecondNs / 2) / kSecondNs;
}

} // namespace

std::int64_t EdgePhaseTracker::SecondsBetween(const Edge& before, std::int64_t edgeNs,
                                              std::int64_t rxUnixSeconds) {
    const std::int64_t span = edgeNs - before.ns;
    const std::int64_t whole = NearestSeconds(span);
    const std::int64_t rest = span - whole * kSecondNs;
    if (rest >= -kPlainlyWholeNs && rest <= kPlainlyWholeNs) {
        return whole;
    }
    return rxUnixSeconds - before.rxUnixSeconds;
}

bool EdgePhaseTracker::LabelCarried(const Edge& before, std::int64_t edgeNs, std::int64_t& label) {
    const std::int64_t span = edgeNs - before.ns;
    const std::int64_t whole = NearestSeconds(span);
    const std::int64_t rest = span - whole * kSecondNs;
    label = before.rxUnixSeconds + whole;
    return InWindow(before, edgeNs) && whole >= 1 && rest >= -kPlainlyWholeNs && rest <= kPlainlyWholeNs;
}

EdgePhaseTracker::LabelCheck EdgePhaseTracker::CheckLabel(std::int64_t edgeNs,
                                                          std::int64_t rxUnixSeconds) const {
    LabelCheck check;
    if (m_edges.empty()) {
        check.agrees = true; // nothing to disagree with
        return check;
    }
    // The time the recent edges carried, moved on with the stamps.
    bool carried = false;
    for (const Edge& e : m_edges) {
        std::int64_t label = 0;
        if (e.labelAgreed && LabelCarried(e, edgeNs, label)) {
            carried = true;
            check.offSeconds = rxUnixSeconds - label;
            if (label == rxUnixSeconds) {
                check.agrees = true;
                check.offSeconds = 0;
                return check;
            }
        }
    }
    // Edges in a row right before this one that carried its time, not the one carried before them.
    int run = 0;
    for (auto e = m_edges.rbegin(); e != m_edges.rend(); ++e) {
        std::int64_t label = 0;
        if (e->labelAgreed || !LabelCarried(*e, edgeNs, label) || label != rxUnixSeconds) {
            break;
        }
        ++run;
    }
    // With no time carried in the window (the first edges after a silence), the edge before gives it.
    check.agrees = carried ? run + 1 >= kNewTimeSeconds : run >= 1;
    check.newTime = carried && check.agrees;
    return check;
}

void EdgePhaseTracker::TakeLabel(const LabelCheck& check, std::int64_t edgeNs, std::int64_t rxUnixSeconds) {
    // A new time that lasted is the one carried from now on: the edges of the time before it no longer
    // agree with the labels after it.
    if (check.newTime) {
        for (Edge& e : m_edges) {
            std::int64_t label = 0;
            e.labelAgreed = LabelCarried(e, edgeNs, label) && label == rxUnixSeconds;
        }
    }
    // A time that did not last is told once the edges carry the time before it again: a glitch of the
    // receiver's, from a time carried for some seconds before (not the labels of a receiver being set up).
    // A label behind by no more than the seconds since the edge before is none: the second foretold before a
    // silence, or the last one again (its time message came late).
    m_endedGlitch = {};
    std::int64_t label = 0;
    const bool foretold = check.offSeconds < 0 && !m_edges.empty() &&
                          LabelCarried(m_edges.back(), edgeNs, label) &&
                          -check.offSeconds <= label - m_edges.back().rxUnixSeconds;
    if (!check.agrees && check.offSeconds != 0 && !foretold) {
        const bool same = m_glitch.seconds > 0 && m_glitch.offSeconds == check.offSeconds;
        m_glitch = {check.offSeconds, same ? m_glitch.seconds + 1 : 1};
    } else if (check.agrees && !check.newTime && m_glitch.seconds > 0 && m_labelsSettled) {
        m_endedGlitch = m_glitch;
        m_glitch = {};
    } else {
        m_glitch = {};
    }
    m_labelsAgreedRun = check.agrees ? m_labelsAgreedRun + 1 : 0;
    m_labelsSettled = m_labelsSettled || m_labelsAgreedRun >= kNewTimeSeconds;
}

std::int64_t EdgePhaseTracker::Span(std::int64_t seconds) const {
    return seconds * (kSecondNs + (m_lineKnown ? m_lineRateNs : m_rateNs));
}

EdgePhaseTracker::RateReading EdgePhaseTracker::RateSample(std::int64_t edgeNs,
                                                           std::int64_t& perSecondNs) const {
    // A stamp is late by some amount, never early: the pulses' spacing shows in the earliest stamps. The
    // window's edges with stamps of their own, this one the last, fall in three runs; the earliest stamp of
    // the oldest run against the earliest of the newest gives the spacing, and the earliest of the middle
    // run must lie on the line between them (a late stamp alone moves neither end; a lasting change of the
    // link's delay within the window bends the line, and measures nothing).
    struct Point {
        std::int64_t second; // whole seconds before this edge
        std::int64_t rest;   // the stamp less that many seconds before this edge's
    };
    std::vector<Point> points;
    for (const Edge& e : m_edges) {
        if (!e.ownStamp || !InWindow(e, edgeNs)) {
            continue;
        }
        const std::int64_t span = edgeNs - e.ns;
        const std::int64_t whole = NearestSeconds(span);
        const std::int64_t rest = span - whole * kSecondNs;
        if (whole >= 1 && rest >= -kPlainlyWholeNs && rest <= kPlainlyWholeNs) {
            points.push_back({whole, -rest});
        }
    }
    points.push_back({0, 0});
    if (points.size() < 2) {
        return RateReading::None;
    }
    // The earliest of each run against the spacing known so far, twice: a run lasts seconds, and an
    // oscillator far off moves its stamps more than their lateness differs. Two edges are two runs, the
    // middle one empty.
    const std::size_t third = std::max<std::size_t>(points.size() / 3, 1);
    std::int64_t rate = m_rateNs;
    const auto earliest = [&](std::size_t from, std::size_t to) {
        // rest = -(seconds before this edge) * spacing + lateness.
        return *std::min_element(points.begin() + static_cast<std::ptrdiff_t>(from),
                                 points.begin() + static_cast<std::ptrdiff_t>(to),
                                 [&](const Point& a, const Point& b) {
                                     return a.rest + a.second * rate < b.rest + b.second * rate;
                                 });
    };
    Point old{};
    Point middle{};
    Point recent{};
    for (int pass = 0; pass < 2; ++pass) {
        old = earliest(0, third);
        recent = earliest(points.size() - third, points.size());
        middle = points.size() > 2 ? earliest(third, points.size() - third) : recent;
        if (old.second <= recent.second) {
            return RateReading::None;
        }
        rate = (recent.rest - old.rest) / (old.second - recent.second);
    }
    const std::int64_t onLine = recent.rest - (middle.second - recent.second) * rate;
    if (middle.rest - onLine > kToleranceNs / 2 || onLine - middle.rest > kToleranceNs / 2) {
        return RateReading::Disagrees;
    }
    perSecondNs = rate;
    // Runs of several seconds on one line this steep are an oscillator beyond what is followed; a steeper
    // line through a few edges (a spike, a stamp late by milliseconds, a slow start reading later and later)
    // measures nothing.
    if (rate < -kLargestRate || rate > kLargestRate) {
        return points.size() >= kRateBeyondStamps ? RateReading::Beyond : RateReading::Disagrees;
    }
    return RateReading::Measured;
}

EdgePhaseTracker::Floor EdgePhaseTracker::FloorOfBoundWindow(std::int64_t edgeNs) const {
    std::vector<std::int64_t> lateness;
    for (const Edge& e : m_edges) {
        const std::int64_t span = edgeNs - e.ns;
        const std::int64_t whole = NearestSeconds(span);
        const std::int64_t rest = span - Span(whole);
        // An early edge not yet confirmed may be a spike, no pulse: it bounds nothing. On a link found
        // scattering it is the luckiest, the closest to the pulse.
        if (e.ownStamp && (!e.early || m_link == Link::Scattered) && whole >= 1 && rest >= -kPlainlyWholeNs &&
            rest <= kPlainlyWholeNs) {
            lateness.push_back(-rest);
        }
    }
    lateness.push_back(0);
    const std::int64_t least = *std::min_element(lateness.begin(), lateness.end());
    const auto onFloor = std::count_if(lateness.begin(), lateness.end(),
                                       [&](std::int64_t late) { return late - least <= kToleranceNs / 2; });
    return {static_cast<int>(lateness.size()), static_cast<int>(onFloor), edgeNs + least};
}

bool EdgePhaseTracker::SpacingChanged(std::int64_t reading) {
    // On a link that scatters the pulse the readings wander by tens of ppm: only a change beyond that is one.
    const std::int64_t threshold = m_link == Link::Scattered ? kDriftNsPerSecond : kRateChangedNsPerSecond;
    const std::int64_t off = reading - m_rateNs;
    const bool within = off <= threshold && off >= -threshold;
    const bool sameWay = !m_offReadings.empty() && (m_offReadings.back() > m_rateNs) == (off > 0);
    if (within || !sameWay) {
        m_offReadings.clear();
        m_offReadingsRun = 0;
    }
    if (within) {
        return false;
    }
    ++m_offReadingsRun;
    m_offReadings.push_back(reading);
    if (m_offReadings.size() > kSpacingChangedReadings) {
        m_offReadings.pop_front();
    }
    const auto [least, most] = std::minmax_element(m_offReadings.begin(), m_offReadings.end());
    return m_offReadings.size() == kSpacingChangedReadings && *most - *least <= 2 * kDriftNsPerSecond;
}

void EdgePhaseTracker::RestartSpacing(std::int64_t edgeNs) {
    // The last readings that showed the change are the spacing now (a rate still changing, as an
    // oscillator warming up, has moved on from the first of them). Every stamp before the window was carried
    // by the old one, and so was the phase held: what the window's stamps give is the phase from here on.
    m_rateSamples.assign(m_offReadings.end() - static_cast<std::ptrdiff_t>(kRateSamplesToUse),
                         m_offReadings.end() - 1);
    m_changedRateSamples = true;
    AddRateSample(m_offReadings.back());
    m_offReadings.clear();
    m_offReadingsRun = 0;
    while (!m_edges.empty() && !InWindow(m_edges.front(), edgeNs)) {
        m_edges.pop_front();
    }
    m_line.Clear();
    m_lineKnown = false;
    m_lastSteadyNs = 0;
    m_moved = false;
    m_movedNs = 0;
    m_offHeldSinceNs = edgeNs;
    m_lateRun = 0;
}

bool EdgePhaseTracker::OffReadingsAgree() const {
    // A changed rate reads alike window after window; a late stamp tilts the readings of its windows each
    // its own way, and a step of the edges by less the further it lies in them.
    const std::size_t count = std::min<std::size_t>(m_offReadings.size(), kWindowSeconds + 1);
    if (count == 0) {
        return false;
    }
    const auto [least, most] =
        std::minmax_element(m_offReadings.end() - static_cast<std::ptrdiff_t>(count), m_offReadings.end());
    return *most - *least <= 2 * kDriftNsPerSecond;
}

std::int64_t EdgePhaseTracker::RateChange(std::int64_t deviationNs) const {
    // The readings off the spacing one way, for longer than a step of the edges tilts them (the windows it
    // lies in), or since before the edges fell out of step: the edges drift, as a change of the oscillator's
    // rate makes them, the way they lie off the phase.
    const bool lasting = m_offReadingsRun > static_cast<int>(kWindowSeconds) ||
                         (m_offReadingsRun >= kRateChangeReadings && m_offReadingsRun > m_offPhaseRun + 2);
    if (!lasting || !OffReadingsAgree() || deviationNs == 0) {
        return 0;
    }
    std::vector<std::int64_t> sorted(m_offReadings.begin(), m_offReadings.end());
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    const std::int64_t change = *middle - m_rateNs;
    return (change > 0) == (deviationNs > 0) ? change : 0;
}

void EdgePhaseTracker::AddRateSample(std::int64_t perSecond) {
    m_rateSamples.push_back(perSecond);
    if (m_rateSamples.size() > kRateSamplesKept) {
        m_rateSamples.pop_front();
    }
    if (SpacingMeasured()) {
        // The median: a stamp late now and then moves two intervals, each either way, and the median none.
        // Measured anew after a change of the rate, of the last few only until the samples are all after
        // it: a rate that went on changing a while (an oscillator warming up) left the first far behind.
        const std::size_t count =
            m_changedRateSamples ? std::min(m_rateSamples.size(), kRateSamplesSettled) : m_rateSamples.size();
        m_changedRateSamples = m_changedRateSamples && m_rateSamples.size() < kRateSamplesKept;
        std::vector<std::int64_t> sorted(m_rateSamples.end() - static_cast<std::ptrdiff_t>(count),
                                         m_rateSamples.end());
        const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
        std::nth_element(sorted.begin(), middle, sorted.end());
        m_rateNs = *middle;
    }
}

bool EdgePhaseTracker::KeepsStepWith(const Edge& early, std::int64_t edgeNs) const {
    const std::int64_t span = edgeNs - early.ns;
    const std::int64_t whole = NearestSeconds(span);
    const std::int64_t rest = span - Span(whole);
    const std::int64_t slack = kToleranceNs + whole * kDriftNsPerSecond;
    return whole >= 1 && rest >= -slack && rest <= slack;
}

bool EdgePhaseTracker::InWindow(const Edge& e, std::int64_t edgeNs) {
    return edgeNs - e.ns <= kWindowSeconds * kSecondNs + kSecondNs / 2;
}

EdgePhaseTracker::Pairs EdgePhaseTracker::PairsInWindow(std::int64_t edgeNs, bool boundWindow) const {
    // Each edge with its own stamp against the one before it: a steady pulse keeps step across the pairs
    // but for a late stamp now and then (two pairs each) or a move (one), a scattered one seldom does.
    // Before the spacing is measured, the pairs' own median stands for it: a rate moves them all alike.
    // A stamp judged late now and then (a busy machine) is left out as a lost pulse would be: a late one
    // every few seconds would otherwise never let six seconds of pairs keep step. Many of them are the
    // scatter itself.
    const auto inRange = [&](const Edge& e) { return e.ownStamp && (boundWindow || InWindow(e, edgeNs)); };
    const auto stamps = std::count_if(m_edges.begin(), m_edges.end(), inRange);
    const auto lateOnes =
        std::count_if(m_edges.begin(), m_edges.end(), [&](const Edge& e) { return inRange(e) && e.late; });
    const bool lateNowAndThen = lateOnes * 3 < stamps;
    const auto within = [&](const Edge& e) { return inRange(e) && !(lateNowAndThen && e.late); };
    std::vector<std::int64_t> rests;
    const Edge* before = nullptr;
    const auto each = [&](auto&& use) {
        before = nullptr;
        const auto pair = [&](std::int64_t ns) {
            if (before != nullptr) {
                const std::int64_t span = ns - before->ns;
                const std::int64_t whole = NearestSeconds(span);
                const std::int64_t rest = span - Span(whole);
                // Tens of milliseconds apart at most: an edge further off is a spike or a stalled read, no
                // link's jitter.
                if (whole >= 1 && rest <= kLargestScatterNs && rest >= -kLargestScatterNs) {
                    use(whole, rest);
                }
            }
        };
        for (const Edge& e : m_edges) {
            if (within(e)) {
                pair(e.ns);
                before = &e;
            }
        }
        pair(edgeNs);
    };
    std::int64_t rate = 0;
    if (!SpacingMeasured()) {
        each([&](std::int64_t whole, std::int64_t rest) { rests.push_back(rest / whole); });
        if (!rests.empty()) {
            const auto middle = rests.begin() + static_cast<std::ptrdiff_t>(rests.size() / 2);
            std::nth_element(rests.begin(), middle, rests.end());
            rate = *middle;
        }
    }
    Pairs pairs{0, 0, 0};
    each([&](std::int64_t whole, std::int64_t rest) {
        const std::int64_t off = rest - whole * rate;
        const std::int64_t slack = kToleranceNs + whole * kDriftNsPerSecond;
        const bool out = off > slack || off < -slack;
        // Where the stamps disagreed on the spacing at the start (a link that scatters the pulse by a
        // millisecond or two), steadiness is shown by pairs closer than the tolerance: half of such a link's
        // pairs keep within it by chance, and six in a row are not rare.
        const std::int64_t closeSlack =
            (m_rateDisagreed ? kToleranceNs / 2 : kToleranceNs) + whole * kDriftNsPerSecond;
        const bool close = off <= closeSlack && off >= -closeSlack;
        ++pairs.count;
        pairs.outOfStep += out ? 1 : 0;
        pairs.steadySeconds = close ? pairs.steadySeconds + whole : 0;
    });
    return pairs;
}

EdgePhaseTracker::Agreement EdgePhaseTracker::AgreementWith(std::int64_t edgeNs, std::int64_t rxUnixSeconds,
                                                            std::int64_t phase) const {
    Agreement a{0, 0};
    for (const Edge& e : m_edges) {
        const std::int64_t seconds = SecondsBetween(e, edgeNs, rxUnixSeconds);
        if (e.early || !e.trusted || seconds <= 0 || !InWindow(e, edgeNs)) {
            continue;
        }
        const std::int64_t off = e.ns + Span(seconds) - phase;
        const std::int64_t slack = kToleranceNs + seconds * kDriftNsPerSecond;
        ++a.edges;
        a.agreeing += off <= slack && off >= -slack ? 1 : 0;
    }
    return a;
}

EdgePhaseTracker::PhaseStep EdgePhaseTracker::StepSinceLastSteady(std::int64_t edgeNs,
                                                                  std::int64_t phaseStampNs) const {
    PhaseStep step;
    if (m_lastSteadyNs == 0) {
        return step;
    }
    const std::int64_t whole = NearestSeconds(edgeNs - m_lastSteadyNs);
    step.acrossGap = whole > kHeldAcrossSeconds;
    if (step.acrossGap && !HeldSpacingSettled()) {
        return step; // no spacing to carry the phase held across so long a gap
    }
    // The stamps the two phases came from, carried to this edge by one spacing: a spacing measured anew
    // moves no phase whose stamp is still the earliest. Where the phase held was carried by the line under
    // the stamps, or across a gap, by the spacing it was held with: a move within the recent intervals
    // skews their median, and the edges back after a gap may be too few to give the line.
    const bool heldSpacing = step.acrossGap || m_lastSteadyByLine;
    const auto carry = [&](std::int64_t stampNs) {
        const std::int64_t seconds = NearestSeconds(edgeNs - stampNs);
        return stampNs + (heldSpacing ? seconds * (kSecondNs + m_lastSteadyRateNs) : Span(seconds));
    };
    step.carried = true;
    step.seconds = whole;
    step.heldNs = carry(m_lastSteadyPhaseNs);
    step.moveNs = carry(phaseStampNs) - step.heldNs;
    // Beyond the tolerance and the spacing's error: a set from a phase that far off is off by more than an
    // edge in step may be.
    const std::int64_t settledDrift = m_lastSteadyByLine ? kLineDriftNs : kMeasuredDriftNs;
    step.allowedNs =
        kToleranceNs + (step.acrossGap
                            ? whole * (m_lastSteadyByLine ? kLineSpacingErrorNs : kSettledSpacingErrorNs)
                        : HeldSpacingSettled() ? std::min(whole * kDriftNsPerSecond, settledDrift)
                                               : std::min(whole, kBoundWindowSeconds) * kDriftNsPerSecond);
    return step;
}

void EdgePhaseTracker::HoldPhase(std::int64_t edgeNs, std::int64_t phaseStampNs) {
    // A phase held by the line's spacing keeps it while the line is bent (a change of the link's delay
    // within its span): the oscillator did not change (a change lets the phase held go), and the recent
    // intervals' median, a few ppm off on a loaded machine, would carry the phase held as many microseconds
    // a second toward a moved one.
    const bool keepLineSpacing = !m_lineKnown && m_lastSteadyByLine && m_lastSteadyNs != 0;
    m_lastSteadyNs = edgeNs;
    m_lastSteadyPhaseNs = phaseStampNs;
    m_heldGapNs = 0;
    m_stepKept = false;
    if (!keepLineSpacing) {
        m_lastSteadyRateNs = m_lineKnown ? m_lineRateNs : m_rateNs;
        m_lastSteadyByLine = m_lineKnown;
    }
}

EdgeVerdict EdgePhaseTracker::FollowHeldPhase(std::int64_t edgeNs, std::int64_t phaseStampNs, bool byLine) {
    // How far the phase (the bound's window's earliest stamp, steadier than any one edge's) moved since the
    // last edge in step with it: late edges were refused until the ones they were late against left the
    // bound's window, an early one was confirmed, or the edges came back after a gap.
    const PhaseStep step = StepSinceLastSteady(edgeNs, phaseStampNs);
    bool takeReference = true;
    if (step.acrossGap && !step.carried) {
        m_moved = false; // the edges' own phase is all there is
        m_movedNs = 0;
    } else if (!step.carried) {
        // the first edge in step: nothing to compare with
    } else if (const bool wasMoved = m_moved; TrackMove(step) || wasMoved) {
        // Back on the phase held, or moved from it: while moved, the phase held goes on with the moved
        // edges' phase, the move between them kept, so that the move is measured from the phase held before
        // it however long it lasts, not from a phase carried across minutes by a spacing a few ppm off.
        takeReference = !m_moved;
        if (m_moved && wasMoved) {
            KeepHeldPhase(edgeNs, step, true, !byLine);
        } else if (m_moved) {
            m_lastSteadyNs = edgeNs;
            m_lastSteadyPhaseNs = step.heldNs;
            m_heldGapNs = step.moveNs;
        }
    } else {
        takeReference = !KeepHeldPhase(edgeNs, step, false, !byLine);
    }
    m_silentSinceSteady = false;
    if (takeReference) {
        HoldPhase(edgeNs, phaseStampNs);
    }
    const std::int64_t heldFor = m_offHeldSinceNs != 0 ? edgeNs - m_offHeldSinceNs : 0;
    m_deviationNs = 0;
    if (m_moved) {
        // The phase held is the better guess until the move has plainly lasted: a set from a phase nobody
        // was told of is off by the move.
        m_deviationNs = m_movedNs;
        if (!std::exchange(m_takeMovedPhase, false) && heldFor < kNewPhaseSeconds * kSecondNs) {
            return m_movedAcrossGap ? EdgeVerdict::MovedAcrossGap : EdgeVerdict::Moved;
        }
    }
    if (m_moved) {
        HoldPhase(edgeNs, phaseStampNs); // the new phase taken
    }
    m_takeMovedPhase = false;
    m_moved = false;
    m_movedNs = 0;
    m_offHeldSinceNs = 0;
    return EdgeVerdict::InStep;
}

bool EdgePhaseTracker::KeepHeldPhase(std::int64_t edgeNs, const PhaseStep& step, bool moved, bool stepsSeen) {
    // In step with the phase held, it follows an earlier phase at once (the stamps can only be late), and a
    // later one by the spacing's error at most (kPhaseFollowedNsPerSecond, or kLineSpacingErrorNs where the
    // line under the stamps gave it): the window's earliest stamp rises and falls by tens of microseconds as
    // stamps come and go, and a spacing a little off moves it that slowly. A step of the edges is another
    // thing: what the window's phase stepped by (more than kKeptGapNs at once, or as the stamps before it
    // left the bound's window one by one) stays between it and the phase held, which from then on goes on
    // with the edges' earliest less that step. The next step is so measured from the phase confirmed before
    // them both: steps each under the tolerance that add up past it are a move. While moved, the move is
    // kept so, and the phase held goes on with the moved edges: the move is measured from the phase held
    // before it however long it lasts, not from a phase carried across minutes by a spacing a few ppm off.
    if (!moved && (step.moveNs <= 0 || !HeldSpacingSettled())) {
        return false; // an earlier phase, or one that no settled spacing tells from the phase held
    }
    const std::int64_t perSecond = m_lastSteadyByLine ? kLineSpacingErrorNs : kPhaseFollowedNsPerSecond;
    const std::int64_t limit = NearestSeconds(edgeNs - m_lastSteadyNs) * perSecond;
    // How far the window's phase lies from the phase held and the step kept between them.
    const std::int64_t off = step.moveNs - m_heldGapNs;
    std::int64_t followed = std::min(step.moveNs, limit); // no step kept: the window's phase is followed
    if (moved || m_stepKept) {
        // Another step of the edges changes what lies between them and the phase held; else the phase held
        // goes on with their earliest. While moved, their drift is followed up to what a changed rate would
        // make it: a spacing that lags an oscillator warming up by some ppm over the two minutes of a move
        // would carry the phase held away from the pulse.
        const std::int64_t upTo =
            moved ? NearestSeconds(edgeNs - m_lastSteadyNs) * kRateChangedNsPerSecond : limit;
        const bool stepped = stepsSeen && (off > kKeptGapNs + upTo || off < -kKeptGapNs - upTo);
        followed = stepped ? 0 : std::min(off, upTo);
    }
    const std::int64_t gap = step.moveNs - followed;
    if (!moved && gap <= 0) {
        return false;
    }
    m_stepKept = m_stepKept || (stepsSeen && gap > kKeptGapNs);
    m_lastSteadyNs = edgeNs;
    m_lastSteadyPhaseNs = step.heldNs + followed;
    m_heldGapNs = gap;
    return true;
}

EdgeVerdict EdgePhaseTracker::WatchHeldPhaseWhileScattered(std::int64_t edgeNs, const LeastDelayLine::Fit& line,
                                                           const Floor& floor, bool spacingMeasured,
                                                           EdgeVerdict verdict) {
    // A scattering link sets from the line under its stamps, seldom: the phase held is kept by the line at
    // every edge, set or not, so that a lasting change of the link's delay is measured from it within
    // seconds, not minutes later across a gap whose spacing error would cover it. While the line is bent by
    // the change, the earliest stamp of the bound's window (a little above the least delay) tells the move.
    if (m_lastSteadyNs == 0 || !m_lastSteadyByLine) {
        return verdict;
    }
    std::int64_t phaseNs = 0;
    if (line.known && m_moved) {
        // The line lags a move until the stamps after it bend it: it shows no return.
        m_deviationNs = m_movedNs;
        return m_movedAcrossGap ? EdgeVerdict::MovedAcrossGap : EdgeVerdict::Moved;
    }
    if (line.known) {
        phaseNs = edgeNs - line.aboveNs;
    } else if (line.bent && spacingMeasured && floor.stamps >= kFloorStamps) {
        phaseNs = floor.ns;
    } else {
        return verdict;
    }
    const PhaseStep step = StepSinceLastSteady(edgeNs, phaseNs);
    if (!step.carried || step.acrossGap) {
        return verdict;
    }
    if (!TrackMove(step) && line.known) {
        // The line's phase, refitted at each edge, rises and falls by a few hundred microseconds on a link
        // that scatters the pulse by milliseconds: it is the phase held, but for a step of the edges seen
        // before, which stays.
        if (!m_stepKept || !KeepHeldPhase(edgeNs, step, false, false)) {
            HoldPhase(edgeNs, phaseNs);
        }
        m_offHeldSinceNs = 0; // the next edge off the phase held starts a move's time
        return verdict;
    }
    if (!m_moved) {
        return verdict;
    }
    m_deviationNs = m_movedNs;
    return m_movedAcrossGap ? EdgeVerdict::MovedAcrossGap : EdgeVerdict::Moved;
}

bool EdgePhaseTracker::FellBack(const PhaseStep& step) const {
    // A later move of milliseconds that falls at one edge by most of its size: the pulse is back, though the
    // phase held, gone on with the moved edges' earliest stamps (or carried across a gap by a spacing a
    // loaded machine puts some ppm off), may have drifted beyond the tolerance from it over the move (0.4 ms
    // in 40 s at 10 ppm). Stamps are never early, so no load makes such a fall; a phase held drifting toward
    // a lasting move does not fall at once.
    if (m_movedLeastNs < 2 * kToleranceNs) {
        return false;
    }
    const std::int64_t movedSeconds =
        m_offHeldSinceNs != 0 ? NearestSeconds(m_lastJudgedNs - m_offHeldSinceNs) : step.seconds;
    const std::int64_t drifted =
        kToleranceNs + std::max(step.seconds, movedSeconds) * kPhaseFollowedNsPerSecond;
    return m_movedLastNs - step.moveNs >= m_movedLeastNs / 4 * 3 &&
           std::abs(step.moveNs) <= std::min(m_movedLeastNs / 4, drifted);
}

bool EdgePhaseTracker::TrackMove(const PhaseStep& step) {
    const bool beyond = step.moveNs > step.allowedNs || step.moveNs < -step.allowedNs;
    if (m_moved) {
        // Measured from the phase held until back on it. A moved phase's measures are late by the load now
        // and then, never early, and so is the phase held: held a little late, a later phase can come within
        // the tolerance of it without the pulse coming back, its first measures the latest. Back from a later
        // phase is within half the tolerance, and well before the earliest it was measured at.
        const bool later = m_movedLeastNs > 0;
        const std::int64_t backWithin = later ? kToleranceNs / 2 : kToleranceNs;
        const bool back = (step.moveNs <= backWithin && step.moveNs >= -kToleranceNs &&
                           (!later || step.moveNs <= m_movedLeastNs - kToleranceNs / 2)) ||
                          FellBack(step);
        m_moved = !back;
        m_movedNs = back ? 0 : step.moveNs;
        m_movedLeastNs = std::min(m_movedLeastNs, step.moveNs);
        m_movedLastNs = step.moveNs;
        return m_moved;
    }
    if (beyond) {
        m_moved = true;
        m_movedNs = step.moveNs;
        m_heldGapNs = step.moveNs;
        m_movedLeastNs = step.moveNs;
        m_movedLastNs = step.moveNs;
        m_movedAcrossGap = step.acrossGap && m_silentSinceSteady;
    }
    return m_moved;
}

void EdgePhaseTracker::StartEdge(std::int64_t edgeNs) {
    // Stamps later than this one's came from another run of the edges (the monotonic clock never goes
    // back). Edges more than the window back give no phase, and those further back than the bound's window
    // are forgotten. A receiver second again or back (a time message that came late, or the receiver's time
    // jumped) forgets nothing: the stamps still hold the pulse's phase.
    if (!m_edges.empty() && edgeNs <= m_edges.back().ns) {
        m_edges.clear();
        m_line.Clear();
        m_lineKnown = false;
        m_offHeldSinceNs = 0;
        m_lastSteadyNs = 0;
        m_moved = false;
        m_movedNs = 0;
        m_link = Link::Unknown;
    }
    // A move's time counts from the first edge off the phase held, or the first back after a gap: the
    // seconds nothing came tell nothing of how long a new phase lasted.
    const bool backAfterSilence =
        m_lastJudgedNs != 0 && edgeNs - m_lastJudgedNs > kHeldAcrossSeconds * kSecondNs;
    if (m_offHeldSinceNs == 0 || backAfterSilence) {
        m_offHeldSinceNs = edgeNs;
    }
    m_silentSinceSteady = m_silentSinceSteady || backAfterSilence;
    m_lastJudgedNs = edgeNs;
    while (!m_edges.empty() &&
           edgeNs - m_edges.front().ns > kBoundWindowSeconds * kSecondNs + kSecondNs / 2) {
        m_edges.pop_front();
    }
}

EdgePhaseTracker::RateTaken EdgePhaseTracker::TakeRateReading(std::int64_t edgeNs, bool stampShared) {
    RateTaken taken;
    const RateReading reading = stampShared ? RateReading::None : RateSample(edgeNs, taken.perSecondNs);
    taken.measured = reading == RateReading::Measured;
    m_rateDisagreed = m_rateDisagreed || reading == RateReading::Disagrees || reading == RateReading::Beyond;
    if (reading == RateReading::Beyond) {
        ++m_rateBeyondRun;
        m_rateBeyondNs = taken.perSecondNs;
    } else if (reading != RateReading::None) {
        m_rateBeyondRun = 0;
    }
    if (taken.measured && SpacingMeasured() && SpacingChanged(taken.perSecondNs)) {
        RestartSpacing(edgeNs);
        taken.measured = false; // taken
    }
    return taken;
}

void EdgePhaseTracker::ConfirmEarlyEdges(std::int64_t edgeNs, bool stampShared) {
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
}

EdgePhaseTracker::CarriedStamps EdgePhaseTracker::CarryStamps(std::int64_t edgeNs,
                                                              std::int64_t rxUnixSeconds) const {
    // The latest this edge can have come, by any stamp before it, and the phase the trusted ones give: each
    // stamp carried on by whole seconds, with the drift those seconds may hold. The earliest of the bound's
    // window is the phase a move is measured by: a loaded machine that reads every edge of a few seconds
    // late lifts the window's earliest by as much, seldom the bound's window's.
    CarriedStamps c;
    std::int64_t boundPhase = kNoPhase;
    for (const Edge& e : m_edges) {
        if (e.early) {
            continue; // perhaps no pulse at all
        }
        const std::int64_t seconds = SecondsBetween(e, edgeNs, rxUnixSeconds);
        if (seconds <= 0) {
            continue; // the same second as this edge, or labelled after it: no phase to carry
        }
        const std::int64_t carried = e.ns + Span(seconds);
        // The spacing measured, the drift carried from far back is bounded: an edge much later than the
        // window's earliest stamp sets nothing, however long ago that stamp was.
        const std::int64_t drift = SpacingSettled() ? std::min(seconds * kDriftNsPerSecond, kMeasuredDriftNs)
                                                    : seconds * kDriftNsPerSecond;
        if (carried + drift < c.latestNs) {
            c.latestNs = carried + drift;
            c.latestSlackNs = drift;
        }
        if (e.trusted && carried < c.phaseNs && InWindow(e, edgeNs)) {
            c.phaseNs = carried;
            c.phaseDriftNs = seconds * kDriftNsPerSecond;
        }
        if (e.trusted && carried < boundPhase) {
            boundPhase = carried;
            c.boundPhaseStampNs = e.ns;
        }
    }
    return c;
}

EdgePhaseTracker::LinkSeen EdgePhaseTracker::SeeLink(std::int64_t edgeNs, std::int64_t rxUnixSeconds,
                                                     bool spacingMeasured, const CarriedStamps& carried,
                                                     const LeastDelayLine::Fit& line) {
    // No edge sets the clock until the link is seen steady: the pairs of edges in a row keep step with
    // each other for some seconds, or, the spacing measured, most of the bound's window's stamps lie with its
    // earliest, which is the phase (a loaded machine stamps one edge in a few late, which spoils two pairs
    // each; a scattered link puts few of its stamps that close to its earliest). It scatters the pulse when
    // more than half of the window's pairs are out of step and no more than half of its edges agree with the
    // phase (or the spacing is not yet measured). Between, a few of its edges agree by chance, and their
    // phase is as far off as the link scatters them: once found scattering, a whole bound's window of pairs
    // must keep step, or most of its stamps lie with the earliest.
    LinkSeen seen;
    const Pairs all = PairsInWindow(edgeNs, true);
    seen.pairsOutOfStep = all.outOfStep;
    const Pairs recent = PairsInWindow(edgeNs, false);
    const Agreement window =
        carried.HasPhase() ? AgreementWith(edgeNs, rxUnixSeconds, carried.phaseNs) : Agreement{0, 0};
    seen.pairsScatter = recent.count >= kScatterPairs && recent.outOfStep * 2 > recent.count;
    seen.floor = spacingMeasured ? FloorOfBoundWindow(edgeNs) : Floor{};
    const Floor& floor = seen.floor;
    // Found scattering, most stamps lying with the earliest by chance (a spacing measured wrong lines
    // them up) are no steady link: the line under the stamps, where known, must agree. (Where a start's
    // first stamps came late, it is not known for half a minute: a link found scattering by them must
    // be found steady again without it.)
    const bool mostAgree = floor.stamps >= kFloorStamps && floor.onFloor * 2 > floor.stamps &&
                           carried.HasPhase() && carried.phaseNs - floor.ns <= kToleranceNs / 2 &&
                           (m_link != Link::Scattered || !line.known || line.aboveNs <= kToleranceNs / 2);
    if (mostAgree ||
        all.steadySeconds >= (m_link == Link::Scattered ? kBoundWindowSeconds - 1 : kSteadySeconds)) {
        m_link = Link::Steady;
    } else if (seen.pairsScatter && (!spacingMeasured || (window.agreeing * 2 <= window.edges &&
                                                          floor.onFloor * 3 < floor.stamps))) {
        m_link = Link::Scattered;
    }
    return seen;
}

EdgePhaseTracker::EdgeFacts EdgePhaseTracker::Observe(std::int64_t edgeNs, std::int64_t rxUnixSeconds,
                                                      bool stampShared, bool spacingMeasured) {
    EdgeFacts f;
    f.edgeNs = edgeNs;
    f.stampShared = stampShared;
    f.spacingMeasured = spacingMeasured;
    // The line under the stamps of the last minutes, with this edge: where it is known, its spacing carries
    // stamps across seconds far better than the recent intervals' median.
    if (!stampShared) {
        f.line = m_line.At(edgeNs, m_rateNs);
        m_lineKnown = f.line.known;
        m_lineRateNs = f.line.rateNs;
    }
    ConfirmEarlyEdges(edgeNs, stampShared);
    f.carried = CarryStamps(edgeNs, rxUnixSeconds);
    if (!stampShared) {
        f.link = SeeLink(edgeNs, rxUnixSeconds, spacingMeasured, f.carried, f.line);
    }
    // A link that scatters the pulse (or a window whose stamps mostly lie well above its earliest and whose
    // pairs mostly keep no step, whatever pairs of them in a row kept step by chance; a pulse that moved
    // keeps them in step) sets from the edges close to its least delay, once the line under its stamps
    // gives it; the edges between are as late as the link held them.
    f.scatters = m_link == Link::Scattered || (f.link.floor.Scatters() && f.link.pairsScatter);
    f.nearLeastDelay = f.line.known && f.line.aboveNs <= kNearEarliestNs;
    f.late = f.carried.latestNs != kNoPhase && edgeNs > f.carried.latestNs + kToleranceNs;
    f.label = CheckLabel(edgeNs, rxUnixSeconds);
    f.labelAgrees = f.label.agrees;
    f.early = f.carried.HasPhase() ? edgeNs < f.carried.phaseNs - f.carried.phaseDriftNs - kToleranceNs
                                   : !stampShared;
    f.afterReset = std::exchange(m_resetPending, false);
    return f;
}

bool EdgePhaseTracker::AboveLeastDelay(const EdgeFacts& f) {
    // Later than the least delay of the last minutes allows, whatever the last seconds' stamps say.
    return f.line.known && f.line.aboveNs > kToleranceNs + kMeasuredDriftNs;
}

bool EdgePhaseTracker::AboveMostStamps(const EdgeFacts& f) {
    // Most of the window's stamps well above its earliest and many pairs out of step (a pulse that moved
    // breaks one), though pairs in a row kept step of late: only edges close to the least delay are surely
    // not held back. Before the line under the stamps gives it (the first minute), an edge within the
    // tolerance of the window's earliest may still set, with no drift allowed: a loaded machine reads most
    // edges a little late and some by milliseconds, and its earliest stamps are the pulse's.
    return f.link.floor.Scatters() && f.link.pairsOutOfStep >= kScatterPairs && !f.nearLeastDelay &&
           (f.line.known || f.edgeNs - f.link.floor.ns > kToleranceNs);
}

EdgePhaseTracker::Refusal EdgePhaseTracker::FirstRefusal(const EdgeFacts& f) const {
    const bool scattered = f.scatters && !f.nearLeastDelay;
    if (scattered && f.line.known) {
        return {EdgeVerdict::AfterEarliest, f.line.aboveNs};
    }
    if (scattered) {
        return {EdgeVerdict::Scattered, 0};
    }
    if (f.late) {
        return {EdgeVerdict::Late, f.edgeNs - (f.carried.latestNs - f.carried.latestSlackNs)};
    }
    if (AboveLeastDelay(f)) {
        return {EdgeVerdict::Late, f.line.aboveNs};
    }
    if (AboveMostStamps(f)) {
        return f.line.known ? Refusal{EdgeVerdict::Late, f.line.aboveNs}
                            : Refusal{EdgeVerdict::Scattered, f.edgeNs - f.link.floor.ns};
    }
    if (!f.labelAgrees) {
        return {EdgeVerdict::LabelDisagrees, 0};
    }
    if (!f.carried.HasPhase() && f.stampShared) {
        return {EdgeVerdict::UpperBoundOnly, 0};
    }
    if (!f.carried.HasPhase() || f.afterReset) {
        return {EdgeVerdict::NoPhase, 0};
    }
    if (f.early) {
        return {EdgeVerdict::Early, f.edgeNs - f.carried.phaseNs};
    }
    if (m_link == Link::Unknown) {
        return {EdgeVerdict::NoPhase, 0}; // the link not yet seen steady
    }
    return {EdgeVerdict::InStep, 0};
}

EdgeVerdict EdgePhaseTracker::WhileMeasuring(EdgeVerdict verdict, const EdgeFacts& f) {
    if (f.spacingMeasured) {
        return verdict;
    }
    // Only an edge with its own stamp is out of step for want of the spacing: one read with later bytes is
    // late for its own reason (the program held up at each edge). Nor does an edge set the clock while the
    // spacing is not measured and the stamps so far disagree on it: on a link that scatters the pulse a few
    // edges agree by chance, and are no phase.
    const bool outOfStep =
        verdict == EdgeVerdict::Late || verdict == EdgeVerdict::Early || verdict == EdgeVerdict::NoPhase;
    if ((verdict == EdgeVerdict::InStep && m_rateDisagreed) ||
        (outOfStep && !f.afterReset && !f.stampShared)) {
        verdict = EdgeVerdict::Measuring;
    }
    // An oscillator beyond what is followed is never measured: said as such, with its rate.
    if (verdict == EdgeVerdict::Measuring && m_rateBeyondRun >= kRateBeyondReadings) {
        verdict = EdgeVerdict::RateBeyond;
        m_deviationNs = m_rateBeyondNs;
    }
    return verdict;
}

EdgeVerdict EdgePhaseTracker::AgainstHeldPhase(EdgeVerdict verdict, const EdgeFacts& f) {
    if ((verdict == EdgeVerdict::Scattered || verdict == EdgeVerdict::AfterEarliest) && !f.stampShared) {
        return WatchHeldPhaseWhileScattered(f.edgeNs, f.line, f.link.floor, f.spacingMeasured, verdict);
    }
    if (verdict != EdgeVerdict::InStep) {
        return verdict;
    }
    // The edge itself against the phase held, before that follows the window's.
    const std::int64_t edgeAfterHeldNs = EdgeAfterHeldPhase(f.edgeNs);
    // The least delay of a scattering link is steadier than the window's phase, its luckiest stamp.
    verdict = f.scatters ? FollowHeldPhase(f.edgeNs, f.edgeNs - f.line.aboveNs, true)
                         : FollowHeldPhase(f.edgeNs, f.carried.boundPhaseStampNs, false);
    if (verdict == EdgeVerdict::InStep && m_deviationNs == 0 && edgeAfterHeldNs > 0) {
        m_deviationNs = edgeAfterHeldNs;
        return EdgeVerdict::Late;
    }
    return verdict;
}

std::int64_t EdgePhaseTracker::EdgeAfterHeldPhase(std::int64_t edgeNs) const {
    // A set is made from the edge's own stamp: one later than the phase held by more than the tolerance and
    // the drift a stamp that far back may hold is a set from a phase nobody was told of. The window's phase
    // can still lie on the one held while the edge does not: right after a move, the last stamps from before
    // it (a loaded machine's, late by a few hundred microseconds) give the window's earliest, and bound the
    // moved edges no closer than the tolerance and the drift above them.
    // The edge's own stamp as the phase: its move is how far it lies from the phase held, carried to it.
    const PhaseStep step = StepSinceLastSteady(edgeNs, edgeNs);
    if (!step.carried || step.acrossGap) {
        return 0; // across a gap, the edges back are judged by their window's phase
    }
    const std::int64_t seconds = NearestSeconds(edgeNs - m_lastSteadyPhaseNs);
    const std::int64_t late = step.moveNs;
    const std::int64_t settledDrift = m_lastSteadyByLine ? kLineDriftNs : kMeasuredDriftNs;
    const std::int64_t drift = HeldSpacingSettled() ? std::min(seconds * kDriftNsPerSecond, settledDrift)
                                                    : seconds * kDriftNsPerSecond;
    return late > kToleranceNs + drift ? late : 0;
}

std::int64_t EdgePhaseTracker::MovedDrift() const {
    // Moved edges keep step with each other at their new phase. Measures of the move that go one way at a
    // rate's pace are no new phase: the edges drift, as a sudden change of the oscillator's rate makes them
    // before its readings can show it. (An edge early against the window's phase waits for the next to
    // confirm it, so two measures in a row may be alike.)
    if (m_movedTrail.size() < kMovedTrailMeasures) {
        return 0;
    }
    const std::int64_t span = m_movedTrail.back().moveNs - m_movedTrail.front().moveNs;
    int paced = 0;
    for (std::size_t i = 1; i < m_movedTrail.size(); ++i) {
        const std::int64_t went = m_movedTrail[i].moveNs - m_movedTrail[i - 1].moveNs;
        const std::int64_t seconds = NearestSeconds(m_movedTrail[i].edgeNs - m_movedTrail[i - 1].edgeNs);
        if (went != 0 && (went > 0) != (span > 0)) {
            return 0;
        }
        paced += std::abs(went) >= std::max<std::int64_t>(seconds, 1) * kRateChangedNsPerSecond ? 1 : 0;
    }
    const std::int64_t seconds = NearestSeconds(m_movedTrail.back().edgeNs - m_movedTrail.front().edgeNs);
    return paced >= 2 && std::abs(span) > kToleranceNs && seconds > 0 ? span / seconds : 0;
}

EdgeVerdict EdgePhaseTracker::AsRateChange(EdgeVerdict verdict) {
    const bool offPhase = verdict == EdgeVerdict::Late || verdict == EdgeVerdict::Early ||
                          verdict == EdgeVerdict::Moved || verdict == EdgeVerdict::MovedAcrossGap;
    const bool moved = verdict == EdgeVerdict::Moved || verdict == EdgeVerdict::MovedAcrossGap;
    // The measures of a move, the late or early edges between them (a loaded machine's) left out.
    if (moved) {
        m_movedTrail.push_back({m_lastJudgedNs, m_deviationNs});
        if (m_movedTrail.size() > kMovedTrailMeasures) {
            m_movedTrail.pop_front();
        }
    } else if (!offPhase) {
        m_movedTrail.clear();
    }
    std::int64_t change = offPhase ? RateChange(m_deviationNs) : 0;
    change = change == 0 && moved ? MovedDrift() : change;
    if (change != 0) {
        m_deviationNs = change;
        verdict = EdgeVerdict::RateChanged;
    }
    m_offPhaseRun = offPhase || verdict == EdgeVerdict::RateChanged ? m_offPhaseRun + 1
                    : verdict == EdgeVerdict::InStep                ? 0
                                                                    : m_offPhaseRun;
    return verdict;
}

void EdgePhaseTracker::Record(const EdgeFacts& f, std::int64_t rxUnixSeconds, EdgeVerdict verdict,
                              const RateTaken& rate) {
    // A late edge's interval measures its lateness, not the oscillator, unless the spacing is not measured
    // yet (an oscillator far off makes every edge late until it is) or the edges have been late so long that
    // the spacing itself may be what is wrong.
    m_lateRun = verdict == EdgeVerdict::Late ? m_lateRun + 1 : 0;
    if (rate.measured &&
        (verdict != EdgeVerdict::Late || !f.spacingMeasured || m_lateRun >= kLateRunMeasured)) {
        AddRateSample(rate.perSecondNs);
    }
    TakeLabel(f.label, f.edgeNs, rxUnixSeconds);
    m_edges.push_back({f.edgeNs, rxUnixSeconds, verdict == EdgeVerdict::InStep || !f.stampShared,
                       f.labelAgrees, f.early, !f.stampShared, verdict == EdgeVerdict::Late});
    if (!f.stampShared) {
        m_line.Add(f.edgeNs);
    }
}

EdgeVerdict EdgePhaseTracker::Judge(std::int64_t edgeNs, std::int64_t rxUnixSeconds, bool stampShared) {
    StartEdge(edgeNs);
    // Whether the spacing was measured before this edge (its own measure, if any, is added at the end).
    const bool spacingMeasured = SpacingMeasured();
    const RateTaken rate = TakeRateReading(edgeNs, stampShared);
    const EdgeFacts facts = Observe(edgeNs, rxUnixSeconds, stampShared, spacingMeasured);
    const Refusal refusal = FirstRefusal(facts);
    m_deviationNs = refusal.deviationNs;
    const EdgeVerdict verdict = AsRateChange(AgainstHeldPhase(WhileMeasuring(refusal.verdict, facts), facts));
    Record(facts, rxUnixSeconds, verdict, rate);
    return verdict;
}
