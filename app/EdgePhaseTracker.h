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
#pragma once

#include <cstdint>
#include <deque>

class EdgePhaseTracker {
public:
    // Takes the tick's edge (its stamp in monotonic nanoseconds, whether the stamp is only an upper bound)
    // with its receiver time (whole seconds since 1970): true when it is in step.
    bool Judge(std::int64_t edgeNs, std::int64_t rxSeconds, bool stampShared);
    // Forgets the edges: after a reopen or a mode change the next edge starts the phase again.
    void Reset() { m_edges.clear(); }

    // How late a stamp may be against the phase (its set is then off by no more than that, plus the drift).
    // A server or a network between the receiver and the port passes edges a few hundred microseconds late
    // and unevenly: a tighter bound refused most of them. With the drift of the whole window it still keeps
    // a set within the millisecond a set may be off.
    static constexpr std::int64_t kToleranceNs = 400'000;
    // The PC oscillator against the receiver's (tens of ppm): the phase carried on from an edge a second
    // back may be off by this much.
    static constexpr std::int64_t kDriftNsPerSecond = 50'000;
    // Edges further back than this many seconds give no phase: their drift could be more than a set may be
    // off.
    static constexpr std::int64_t kWindowSeconds = 8;
    // Edges up to this many seconds back still bound how late a new edge may be. An edge that was itself
    // late but in step (its pulse passed on late by a server, up to the tolerance and the drift of the
    // window) gives the phase once the earlier ones leave the window, and the next edge, late again by as
    // much against it, would be in step with it: over a second later than the pulse. Compared with the
    // earlier edges as well, with their longer drift, it is not.
    static constexpr std::int64_t kBoundWindowSeconds = 16;

private:
    struct Edge {
        std::int64_t ns;
        std::int64_t rxSeconds;
        // A stamp that is the edge's own, or one found in step: the phase may be taken from it.
        bool trusted;
        // Its label agreed with the ones before it: a later label may be checked against it.
        bool labelAgreed;
        // It came well before the phase of the edges before it, or with its own stamp when no phase was
        // known: a pulse moved, or no pulse (a spike). It counts once an edge after it keeps step with it.
        bool early;
        // Its stamp is the edge's own, not an upper bound taken from later bytes.
        bool ownStamp;
    };
    // Whether an edge at edgeNs comes whole seconds after an early edge, within the tolerance and the
    // drift: the early one was the pulse's.
    static bool KeepsStepWith(const Edge& early, std::int64_t edgeNs);
    // Whole pulses from `before` to this edge: by the stamps when they are plainly so many seconds apart,
    // else by the receiver's labels.
    static std::int64_t SecondsBetween(const Edge& before, std::int64_t edgeNs, std::int64_t rxSeconds);
    // Whether the label moved on with the stamps, as many seconds as they lie apart, from the last edge's
    // label or from a recent one that agreed with those before it. A label that agrees with none is no
    // second to set the clock to: a time message with a wrong second or date between right ones (a
    // glitch), the second the receiver's last message foretold before it fell silent (a receiver that
    // reset, a cable pulled and put back), or the first of a jump of the receiver's time, which the edge
    // after it, agreeing with it, sets. Lost pulses alone leave the labels agreeing, as the time messages of
    // their seconds still came.
    bool LabelAgrees(std::int64_t edgeNs, std::int64_t rxSeconds) const;
    // Whether an edge lies within the window of phase and labels from a new edge at edgeNs.
    static bool InWindow(const Edge& e, std::int64_t edgeNs);

    std::deque<Edge> m_edges;
};
