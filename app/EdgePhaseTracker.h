// Whether a 1PPS tick's edge was stamped when it came, so that a clock set from it is right. A stamp can be
// late, never early: a port read late on a loaded machine, an edge read together with the time message
// behind it, or a stalled program all stamp it later than it rose. The tracker keeps the phase of the pulse
// on the monotonic clock from the recent edges: each stamp bounds its edge from above, so the earliest of
// them, carried on by whole seconds and the PC oscillator's largest drift, says how late a new
// stamp at least is. An edge late by more than the tolerance sets nothing, and neither does the next edge
// compared with it: every edge is compared with the best of the last few seconds, so a late one costs its
// own set only, even two in a row.
//
// A stamp that is only an upper bound (read together with later bytes) tells nothing of when the edge
// came: it may set the clock only when the phase is known from stamps that are the edges' own, and it
// agrees with them. An edge is in step when no recent stamp shows it late, the phase it meets is known from
// such edges and its receiver time moved on with the stamps from a recent edge's; the first edge after a
// start, a reopen or a mode change, and one that comes well before the phase the recent edges gave (they
// were late, or the receiver's pulse moved), only start it.
//
// An edge well before the phase may as well be no pulse at all (a spike on the line): it neither gives the
// phase nor bounds a later edge unless the edge after it comes whole seconds after it, which shows that the
// pulse moved. A spike so costs its own second only, and the real edges after it keep the phase they had.
// With no phase known (a start, a reset, a long gap) an edge with its own stamp is held the same way until
// the next edge with its own stamp keeps step with it: a spike that came first would otherwise give the
// phase, its stamp carried on by the receiver's labels, and bound every real edge after it as late.
//
// No edge sets the clock until the link is seen steady (edges in a row keeping step for some seconds), or
// the least delay of a link that scatters the pulse is known: the link can only delay a pulse, so the line
// under its stamps of the last minutes lies closest to the edge, and only an edge close to it sets the
// clock. Where the scatter is so wide that no line lies close under every part of them, no edge sets it.
//
// A phase that held is kept when the pulse moves against the PC's oscillator: a set from a phase nobody was
// told of is off by the move. Edges that keep step with each other at another phase (by more than the
// tolerance) are refused as moved until they come back, or until they have kept the new phase for minutes;
// another line (Forget) or the user's word (TakeMovedPhase) takes it at once. Edges back after a gap are
// compared with the phase held carried across it by the spacing it was held with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>

#include "app/LeastDelayLine.h"

// What an edge is found to be; only an edge in step may set the clock.
enum class EdgeVerdict {
    InStep,
    // No phase known yet: the first edge after a start or a reopen, or the link not yet seen steady (the
    // first seconds after a start).
    NoPhase,
    // No phase known, and the stamp is only an upper bound (read together with later bytes: the program
    // held up at each edge).
    UpperBoundOnly,
    // Most of the window's edges out of step with each other: a link that scatters the pulse by more than
    // the tolerance (RFC 2217 across a network), whose earliest stamp of a few seconds is no phase.
    Scattered,
    // A link that scatters the pulse, whose least delay is known (the line under its stamps of the last
    // minutes): later than it by more than kNearEarliestNs (the deviation), so only edges closer to it set.
    AfterEarliest,
    // Later than a recent stamp allows.
    Late,
    // Well before the phase: a spike, or the pulse moved (held until the edge after it keeps step).
    Early,
    // The receiver's second does not follow on from its recent ones.
    LabelDisagrees,
    // Out of step while the pulses' spacing is not yet measured (the first seconds after a start): an
    // oscillator far off keeps every edge out of step until it is.
    Measuring,
    // In step with each other at a phase other than the one held by more than the tolerance (the receiver's
    // pulse or the link's delay moved, which no program can tell apart); the deviation is how far the phase
    // moved.
    Moved,
    // Back after a gap (a receiver off, a port closed) at another phase than the one held, carried across
    // the gap by the measured spacing; the deviation is how far.
    MovedAcrossGap,
    // The pulses' spacing lies beyond the largest rate followed; the deviation is the spacing measured, in
    // nanoseconds per second.
    RateBeyond,
    // Off the phase held (late, early or moved) as a change of the PC oscillator's rate makes them: the
    // spacing's readings have lain off it the same way since before the edges fell out of step, or for
    // longer than a step of theirs tilts them. Refused until the new rate is measured; the deviation is the
    // change, in nanoseconds per second (positive: faster).
    RateChanged,
};

class EdgePhaseTracker {
public:
    // Takes the tick's edge (its stamp in monotonic nanoseconds, whether the stamp is only an upper bound)
    // with its receiver time (whole seconds since 1970): InStep when it may set the clock.
    EdgeVerdict Judge(std::int64_t edgeNs, std::int64_t rxUnixSeconds, bool stampShared);
    // After a reopen or a mode change: the next edge sets nothing, but the recent edges still bound it and
    // give the phase for the bound's window (a reopen does not move the receiver's pulse, and pulses passed
    // on late right after it must not become the phase). The pulses' spacing stays too: it is the PC
    // oscillator's against the receiver's.
    void Reset() {
        m_resetPending = true;
        m_labelsSettled = false;
    }
    // Another line's edges: nothing of the edges before is known of them.
    void Forget() {
        m_edges.clear();
        m_offHeldSinceNs = 0;
        m_lastJudgedNs = 0;
        m_lastSteadyNs = 0;
        m_moved = false;
        m_movedNs = 0;
        m_resetPending = false;
        m_link = Link::Unknown;
        m_line.Clear();
        m_lineKnown = false;
        m_glitch = {};
        m_labelsSettled = false;
    }
    // The user's word: a phase the edges moved to is taken at their next edge in step with each other.
    void TakeMovedPhase() { m_takeMovedPhase = true; }

    // The receiver's time off the one its edges carried (offSeconds, positive: ahead) for `seconds` edges in
    // a row, each a second after the one before, then back on it: a glitch that did not last long enough to
    // be followed. Set for the edge that came back on it, else empty.
    struct TimeGlitch {
        std::int64_t offSeconds = 0;
        int seconds = 0;
    };
    TimeGlitch EndedTimeGlitch() const { return m_endedGlitch; }
    // Edges in a row that must carry a new time of the receiver's (a whole-second jump) before it is
    // followed: a glitch of a second or two sets nothing.
    static constexpr int kNewTimeSeconds = 3;

    // The pulses' spacing on the monotonic clock less a second, in nanoseconds (positive: the PC's
    // oscillator runs fast); 0 until a few intervals were measured.
    std::int64_t RateNsPerSecond() const { return m_rateNs; }
    // How far the last edge judged lay from the phase or the bound it broke (positive: later), in
    // nanoseconds; for a moved one, how far its phase lies from the one held; for one beyond the largest
    // rate, the spacing measured; for an edge in step, how far the phase it now keeps moved from the one held
    // before (a new phase taken after kNewPhaseSeconds, or on the user's word), else 0.
    std::int64_t LastDeviationNs() const { return m_deviationNs; }

    // The largest spacing measured (chrony's default limit of the frequency it corrects is 500 ppm): an
    // interval further off is no measure of the oscillator (a spike, a stamp late by milliseconds).
    static constexpr std::int64_t kLargestRate = 1'000'000;
    // Intervals measured before the spacing is used, and kept for the median.
    static constexpr std::size_t kRateSamplesToUse = 5;
    static constexpr std::size_t kRateSamplesKept = 64;
    static constexpr std::size_t kRateSamplesSettled = 16;
    // Late edges in a row after which their intervals are measured too: the spacing may be what is wrong.
    static constexpr int kLateRunMeasured = 10;
    // Pairs of edges in a row with stamps of their own in the window (this one the last) before their
    // scatter is judged; more than half of them out of step with each other are a scattered pulse.
    static constexpr int kScatterPairs = 4;
    // Seconds of pairs in a row in step that show the link steady at a start: four in step by chance are
    // not rare on a link that scatters the pulse a few times the tolerance.
    static constexpr std::int64_t kSteadySeconds = 6;
    // Stamps of their own in the bound's window before how many of them lie with the earliest shows the link
    // steady.
    static constexpr int kFloorStamps = 10;

    // How late a stamp may be against the phase (its set is then off by no more than that, plus the drift).
    // A server or a network between the receiver and the port passes edges a few hundred microseconds late
    // and unevenly: a tighter bound refused most of them.
    static constexpr std::int64_t kToleranceNs = 400'000;
    // The error of the measured spacing (the stamps' jitter over a few intervals at the start): the phase
    // carried on from an edge a second back may be off by this much.
    static constexpr std::int64_t kDriftNsPerSecond = 50'000;
    // Once the spacing has settled, the drift allowed for however far back the earliest stamp lies: an edge
    // later than the earliest of the bound's window by more than the tolerance and this sets nothing, so a
    // set stays within the millisecond on a link that delays each pulse unevenly by up to one and a half.
    static constexpr std::int64_t kMeasuredDriftNs = 200'000;
    // Edges further back than this many seconds give no phase: their drift could be more than a set may be
    // off.
    static constexpr std::int64_t kWindowSeconds = 8;
    // Edges up to this many seconds back still bound how late a new edge may be. An edge that was itself
    // late but in step (its pulse passed on late by a server, up to the tolerance and the drift of the
    // window) gives the phase once the earlier ones leave the window, and the next edge, late again by as
    // much against it, would be in step with it: over a second later than the pulse. Compared with the
    // earlier edges as well, with their longer drift, it is not.
    static constexpr std::int64_t kBoundWindowSeconds = 16;
    // How long edges must keep a moved phase before it is taken, counted from the first edge off the phase
    // held (the first back after a gap): a link's delay that changes for seconds or a minute must not move
    // every set by as much; one that stays for minutes is plainly lasting.
    static constexpr std::int64_t kNewPhaseSeconds = 120;
    // Edges in step this far apart at most are compared to follow the phase held with the drift above:
    // further, the spacing's error carried across the gap could itself look like a move.
    static constexpr std::int64_t kHeldAcrossSeconds = 2 * kBoundWindowSeconds + 2;
    // Across a longer gap (moved edges refused for minutes as a scatter, a receiver silent), the phase held
    // is carried by the spacing it was held with, with this error per second: the recent intervals' median,
    // or the line under the stamps of the last minutes (a fraction of a ppm off). A move larger than that and
    // the tolerance is still refused until it has lasted, and said, never taken for the gap's sake.
    static constexpr std::int64_t kSettledSpacingErrorNs = 20'000;
    static constexpr std::int64_t kLineSpacingErrorNs = 5'000;
    // The drift allowed for between edges in step less than that apart where the phase held was carried by
    // the line: the earliest stamps of two bound's windows differ by little more on a steady link.
    static constexpr std::int64_t kLineDriftNs = 100'000;
    // How fast the phase held follows a later phase of edges in step (a spacing a little off): a phase that
    // steps away faster is measured from where it held.
    static constexpr std::int64_t kPhaseFollowedNsPerSecond = 10'000;
    // A later phase of edges in step further than this from the phase held is a step of theirs, which the
    // phase held does not follow: closer, it is the window's earliest stamp rising and falling as stamps come
    // and go (a loaded machine's, or carried across seconds by a spacing a little off).
    static constexpr std::int64_t kKeptGapNs = kToleranceNs * 3 / 8;
    // Readings in a row off the settled spacing, and agreeing with each other, that show the PC oscillator's
    // rate changed: more than a window's worth, as a change of the link's delay tilts the readings of the
    // windows it lies in alike, and no more once it has left them; a late stamp moves one reading or two.
    static constexpr std::size_t kSpacingChangedReadings = kWindowSeconds + 4;
    // How far off the spacing those readings lie: twice the drift the phase held follows, beyond which the
    // edges run away from it within seconds.
    static constexpr std::int64_t kRateChangedNsPerSecond = 2 * kPhaseFollowedNsPerSecond;
    // Readings off it the same way, since before the edges fell out of step, that show them drifting with a
    // changed rate: more than a step of the edges tilts (those of the windows it lies in, but the window's
    // first and last few).
    static constexpr int kRateChangeReadings = static_cast<int>(kWindowSeconds) - 1;
    // Rate readings in a row beyond the largest rate before an edge is refused for it.
    static constexpr int kRateBeyondReadings = 3;
    // Stamps of their own a reading beyond the largest rate needs: a machine that reads its port later and
    // later over its first seconds (a slow start) draws a steep line through a few.
    static constexpr std::size_t kRateBeyondStamps = 6;
    // On a link that scatters the pulse, how far after its least delay an edge may come and still set the
    // clock.
    static constexpr std::int64_t kNearEarliestNs = kToleranceNs / 2;

private:
    struct Edge {
        std::int64_t ns;
        std::int64_t rxUnixSeconds;
        // A stamp that is the edge's own, or one found in step: the phase may be taken from it.
        bool trusted;
        // Its label agreed with the ones before it: a later label may be checked against it.
        bool labelAgreed;
        // It came well before the phase of the edges before it, or with its own stamp when no phase was
        // known: a pulse moved, or no pulse (a spike). It counts once an edge after it keeps step with it.
        bool early;
        // Its stamp is the edge's own, not an upper bound taken from later bytes.
        bool ownStamp;
        // It was judged late against the phase or the bound.
        bool late;
    };
    // Whether an edge at edgeNs comes whole seconds after an early edge, within the tolerance and the
    // drift: the early one was the pulse's.
    bool KeepsStepWith(const Edge& early, std::int64_t edgeNs) const;
    // Whole pulses from `before` to this edge: by the stamps when they are plainly so many seconds apart,
    // else by the receiver's labels.
    static std::int64_t SecondsBetween(const Edge& before, std::int64_t edgeNs, std::int64_t rxUnixSeconds);
    // The label an edge's receiver second would carry at edgeNs, had it moved on with the stamps; false when
    // the two lie out of the window or not plainly whole seconds apart.
    static bool LabelCarried(const Edge& before, std::int64_t edgeNs, std::int64_t& label);
    // Whether the label moved on with the stamps, as many seconds as they lie apart, from a recent edge's
    // that carried the receiver's time (with none such in the window, from the last edge's). A label that
    // agrees with none is no second to set the clock to: a time message with a wrong second or date between
    // right ones (a glitch, of one second or a few), the second the receiver's last message foretold before
    // it fell silent (a receiver that reset, a cable pulled and put back), or the first seconds of a jump of
    // the receiver's time, which is believed, and followed, once kNewTimeSeconds edges in a row carried it.
    // Lost pulses alone leave the labels agreeing, as the time messages of their seconds still came.
    struct LabelCheck {
        bool agrees = false;
        // The edges before carried another time, and this one and those right before it a new one long
        // enough to be followed.
        bool newTime = false;
        // How far the label lies from the time the recent edges carried, in seconds (0: agrees, or none).
        std::int64_t offSeconds = 0;
    };
    LabelCheck CheckLabel(std::int64_t edgeNs, std::int64_t rxUnixSeconds) const;
    // The label judged is part of the time carried from now on (a new time taken), or of a glitch.
    void TakeLabel(const LabelCheck& check, std::int64_t edgeNs, std::int64_t rxUnixSeconds);
    // The pairs of edges in a row with stamps of their own in the window, this one the last, and how many
    // of them keep no step with each other. Most of them out of step: the phase is then no earliest stamp of
    // a steady pulse but the luckiest of a scattered one.
    struct Pairs {
        int count;
        int outOfStep;
        // The seconds the last pairs, every one in step, span.
        std::int64_t steadySeconds;
    };
    // boundWindow: the pairs of the bound's window, else of the phase's.
    Pairs PairsInWindow(std::int64_t edgeNs, bool boundWindow) const;
    // The trusted edges of the window, and those of them whose stamps, carried on to this edge, meet the
    // phase within the tolerance and their drift: most of them on a steady link, even with late stamps now
    // and then; few on one that scatters the pulse, whose phase is its luckiest stamp.
    struct Agreement {
        int edges;
        int agreeing;
    };
    Agreement AgreementWith(std::int64_t edgeNs, std::int64_t rxUnixSeconds, std::int64_t phase) const;
    // Whether an edge lies within the window of phase and labels from a new edge at edgeNs.
    static bool InWindow(const Edge& e, std::int64_t edgeNs);
    // The spacing of `seconds` pulses on the monotonic clock.
    std::int64_t Span(std::int64_t seconds) const;
    // The spacing per second the window's stamps of their own give with this edge's; Disagrees when they
    // lie on no line (a scattered pulse, or a change of the link's delay within the window).
    // Beyond: on a line, but steeper than the largest rate followed.
    enum class RateReading { None, Measured, Disagrees, Beyond };
    RateReading RateSample(std::int64_t edgeNs, std::int64_t& perSecondNs) const;
    // The stamps of their own in the bound's window, this edge's among them, and how many of them lie within
    // half the tolerance of the earliest, carried by the measured spacing: on a steady pulse all but the late
    // ones, on a scattered one few besides the earliest.
    struct Floor {
        int stamps = 0;
        int onFloor = 0;
        // The earliest carried on to this edge.
        std::int64_t ns = 0;
        // Most stamps lie above the earliest by more than half the tolerance: a link that scatters them.
        bool Scatters() const { return stamps >= kFloorStamps && onFloor * 2 <= stamps; }
    };
    Floor FloorOfBoundWindow(std::int64_t edgeNs) const;
    void AddRateSample(std::int64_t perSecond);
    // Whether this reading, with the ones before it, shows the PC oscillator's rate changed: readings in a
    // row each off the spacing by more than its error, and within twice that of each other (a jittering
    // link's stamps spread the readings that much).
    bool SpacingChanged(std::int64_t reading);
    // The change of the oscillator's rate the recent readings show, when edges off the phase held
    // (`deviationNs` its way) drift as it makes them; else 0.
    std::int64_t RateChange(std::int64_t deviationNs) const;
    // The last of those readings agree with each other, as a changed rate makes them.
    bool OffReadingsAgree() const;
    // How fast the last measures of a move went one way, when they did at a rate's pace (the edges drift,
    // keeping no new phase), in nanoseconds per second; else 0.
    std::int64_t MovedDrift() const;
    // The spacing measured anew from those readings; the phase held and the stamps carried by the old one
    // are let go.
    void RestartSpacing(std::int64_t edgeNs);
    // An edge in step with the window's phase: in step with the phase held, or moved from it (the phase
    // taken anew once the move has lasted kNewPhaseSeconds, or on the user's word). The phase is the one the
    // stamp phaseStampNs gives (the bound's window's earliest, or this edge's least delay).
    EdgeVerdict FollowHeldPhase(std::int64_t edgeNs, std::int64_t phaseStampNs, bool byLine);
    // How far the phase lies from the one of the last edge in step with it, both carried to this edge
    // (`carried` false: not carried, the gap too long for the spacing), and how far it may without being a
    // move: the tolerance and the spacing's error over the seconds between. `acrossGap`: those lie over
    // kHeldAcrossSeconds apart.
    struct PhaseStep {
        std::int64_t heldNs = 0; // the phase held, carried to this edge
        std::int64_t moveNs = 0;
        std::int64_t allowedNs = 0;
        std::int64_t seconds = 0; // since the phase held
        bool acrossGap = false;
        bool carried = false;
    };
    PhaseStep StepSinceLastSteady(std::int64_t edgeNs, std::int64_t phaseStampNs) const;
    // Whether the phase is moved from the one held, by the step measured: a move starts beyond the step's
    // allowance and lasts until the phase is back on the one held.
    bool TrackMove(const PhaseStep& step);
    bool FellBack(const PhaseStep& step) const;
    // An edge refused on a link that scatters the pulse: the line under its stamps keeps the phase held
    // (where it was held by the line), and a move of the line, or of the bound window's earliest while the
    // line is bent, is a move; Moved then, else the verdict given.
    EdgeVerdict WatchHeldPhaseWhileScattered(std::int64_t edgeNs, const LeastDelayLine::Fit& line,
                                             const Floor& floor, bool spacingMeasured, EdgeVerdict verdict);
    // The phase the stamp gives is the one held from this edge on, with the spacing it is carried by.
    void HoldPhase(std::int64_t edgeNs, std::int64_t phaseStampNs);
    // The phase held goes on with the window's phase by no more than the spacing's error allows since the
    // last edge; a step of the window's phase (`stepsSeen`: the phase is the bound window's earliest stamp,
    // not the line under a scattering link's stamps, which rises and falls by hundreds of microseconds as it
    // is refitted) stays between the two, and so does the move while `moved`. False when that leaves nothing
    // between them: the window's phase is then held.
    bool KeepHeldPhase(std::int64_t edgeNs, const PhaseStep& step, bool moved, bool stepsSeen);
    // The judging of one edge, step by step: what the edges before it are forgotten or keep (StartEdge);
    // the spacing it measures with them (TakeRateReading), kept for the end; what the recent stamps say of
    // it (Observe); the first check it fails, in the order they are tried (FirstRefusal); a refusal while
    // the spacing is measured (WhileMeasuring); the phase held (AgainstHeldPhase); and the edge kept
    // (Record).
    static constexpr std::int64_t kNoPhase = std::numeric_limits<std::int64_t>::max();
    struct RateTaken {
        bool measured = false;
        std::int64_t perSecondNs = 0;
    };
    // The stamps before this edge carried on to it: the latest it can have come by any of them (kNoPhase:
    // none) and the drift allowed for that, the phase the trusted ones of the window give and their drift,
    // and the stamp of the bound's window's earliest trusted one.
    struct CarriedStamps {
        std::int64_t latestNs = kNoPhase;
        std::int64_t latestSlackNs = 0;
        std::int64_t phaseNs = kNoPhase;
        std::int64_t phaseDriftNs = 0;
        std::int64_t boundPhaseStampNs = 0;
        bool HasPhase() const { return phaseNs != kNoPhase; }
    };
    // What the window's stamps of their own show of the link (none for a stamp that is only an upper bound).
    struct LinkSeen {
        Floor floor;
        // Most pairs of the window out of step; the pairs of the bound's window out of step.
        bool pairsScatter = false;
        int pairsOutOfStep = 0;
    };
    struct EdgeFacts {
        std::int64_t edgeNs = 0;
        bool stampShared = false;
        // The spacing was measured before this edge.
        bool spacingMeasured = false;
        LeastDelayLine::Fit line;
        CarriedStamps carried;
        LinkSeen link;
        // The link scatters the pulse; the edge lies close to the least delay below its stamps.
        bool scatters = false;
        bool nearLeastDelay = false;
        // Later than a recent stamp allows; its label agreed; well before the phase; the first after a reset.
        LabelCheck label;
        bool late = false;
        bool labelAgrees = false;
        bool early = false;
        bool afterReset = false;
    };
    struct Refusal {
        EdgeVerdict verdict = EdgeVerdict::InStep;
        std::int64_t deviationNs = 0;
    };
    void StartEdge(std::int64_t edgeNs);
    RateTaken TakeRateReading(std::int64_t edgeNs, bool stampShared);
    EdgeFacts Observe(std::int64_t edgeNs, std::int64_t rxUnixSeconds, bool stampShared,
                      bool spacingMeasured);
    // Early edges the edge after them keeps step with: they were the pulse's.
    void ConfirmEarlyEdges(std::int64_t edgeNs, bool stampShared);
    CarriedStamps CarryStamps(std::int64_t edgeNs, std::int64_t rxUnixSeconds) const;
    // Whether the link is seen steady or scattering, from the window's pairs and its stamps' floor.
    LinkSeen SeeLink(std::int64_t edgeNs, std::int64_t rxUnixSeconds, bool spacingMeasured,
                     const CarriedStamps& carried, const LeastDelayLine::Fit& line);
    static bool AboveLeastDelay(const EdgeFacts& f);
    static bool AboveMostStamps(const EdgeFacts& f);
    Refusal FirstRefusal(const EdgeFacts& f) const;
    EdgeVerdict WhileMeasuring(EdgeVerdict verdict, const EdgeFacts& f);
    EdgeVerdict AgainstHeldPhase(EdgeVerdict verdict, const EdgeFacts& f);
    // An edge refused off the phase held while the readings show the oscillator's rate changed its way: said
    // as such (RateChanged), not as late or moved.
    EdgeVerdict AsRateChange(EdgeVerdict verdict);
    // How far an edge in step with the window's phase lies after the phase held, when by more than the
    // tolerance and the drift allowed for (0: not so): it is refused as late.
    std::int64_t EdgeAfterHeldPhase(std::int64_t edgeNs) const;
    void Record(const EdgeFacts& f, std::int64_t rxUnixSeconds, EdgeVerdict verdict, const RateTaken& rate);
    // Enough intervals were measured for the spacing to be used, and for its median to be close enough to
    // carry a stamp across the bound's window with kMeasuredDriftNs.
    bool SpacingMeasured() const { return m_rateSamples.size() >= kRateSamplesToUse; }
    bool SpacingSettled() const { return m_rateSamples.size() >= kRateSamplesSettled; }
    // The spacing the phase held is carried by is known well: settled, or the line's (which a link that
    // scatters the pulse gives long before its intervals settle).
    bool HeldSpacingSettled() const { return SpacingSettled() || m_lastSteadyByLine; }

    std::deque<Edge> m_edges;
    // The stamps of their own of the last minutes, for the least delay of a link that scatters the pulse,
    // and the spacing the line under them gives, when known.
    LeastDelayLine m_line;
    bool m_lineKnown = false;
    std::int64_t m_lineRateNs = 0;
    std::deque<std::int64_t> m_rateSamples;
    // The spacing was measured anew after a change of the rate, and its samples do not yet fill the median.
    bool m_changedRateSamples = false;
    // The last readings in a row off the spacing by more than its error.
    std::deque<std::int64_t> m_offReadings;
    // Readings in a row off the spacing one way; edges in a row refused off the phase (late, early, moved).
    int m_offReadingsRun = 0;
    int m_offPhaseRun = 0;
    std::int64_t m_rateNs = 0;
    std::int64_t m_deviationNs = 0;
    // The first edge judged since the last one in step with the phase held, or since a gap over
    // kHeldAcrossSeconds (0: none), from which a move's time counts; the last edge judged.
    std::int64_t m_offHeldSinceNs = 0;
    std::int64_t m_lastJudgedNs = 0;
    // The phase held: the edge it was last confirmed at (0: none), the stamp it is carried from, and the
    // spacing it is carried by (whether the line's); how far the window's phase lies from the one held (0:
    // on it), and whether that was found across a gap.
    std::int64_t m_lastSteadyNs = 0;
    std::int64_t m_lastSteadyPhaseNs = 0;
    std::int64_t m_lastSteadyRateNs = 0;
    bool m_lastSteadyByLine = false;
    // How far the window's phase lay from the phase held at the last edge (positive: later): a step of the
    // edges, which the phase held does not follow, or the move while moved.
    std::int64_t m_heldGapNs = 0;
    // That gap is a step of the edges, kept: not the window's earliest stamp that rose, which the phase held
    // follows.
    bool m_stepKept = false;
    bool m_moved = false;
    std::int64_t m_movedNs = 0;
    // The earliest the moved phase was measured at.
    std::int64_t m_movedLeastNs = 0;
    std::int64_t m_movedLastNs = 0; // the move's last measure
    // The last measures of a move, with the edges they were measured at.
    struct MoveMeasure {
        std::int64_t edgeNs;
        std::int64_t moveNs;
    };
    std::deque<MoveMeasure> m_movedTrail;
    static constexpr std::size_t kMovedTrailMeasures = 4;
    bool m_movedAcrossGap = false;
    // No edge came for over kHeldAcrossSeconds since the last edge in step with the window's phase (a
    // receiver off, a port closed): a move found then is said as edges back after a gap.
    bool m_silentSinceSteady = false;
    bool m_takeMovedPhase = false;
    // Rate readings in a row beyond the largest rate, and the last of them.
    int m_rateBeyondRun = 0;
    std::int64_t m_rateBeyondNs = 0;
    bool m_resetPending = false;
    int m_lateRun = 0;
    // The glitch of the receiver's time going on, and the one that ended at the last edge.
    TimeGlitch m_glitch;
    TimeGlitch m_endedGlitch;
    // Edges in a row whose labels agreed, and whether as many as a new time needs have since the receiver was
    // last set up (the labels of its set-up, edges and messages let through together, tell no glitch).
    int m_labelsAgreedRun = 0;
    bool m_labelsSettled = false;
    // Whether the stamps disagreed on the spacing before it was measured.
    bool m_rateDisagreed = false;
    // Whether the recent edges showed the link steady, or scattering the pulse by more than the tolerance;
    // either holds until they show the other. Until then no edge is in step.
    enum class Link { Unknown, Steady, Scattered };
    Link m_link = Link::Unknown;
};
