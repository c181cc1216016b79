#include "app/EdgePhaseTracker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kUs = 1'000;

struct Edge {
    const char* what;
    std::int64_t rxSeconds;
    // How late the stamp is against the true edge, which rises at 0.4 s of every second on the monotonic
    // clock.
    std::int64_t lateNs;
    bool shared;
    bool inStep;
};

// A tracker that has seen the pulse steady for the eight seconds before second 1000 (monotonic second 0):
// the link found steady and the phase agreed by several edges, so the next edge in step sets.
EdgePhaseTracker Settled() {
    EdgePhaseTracker tracker;
    for (std::int64_t rx = 992; rx < 1000; ++rx) {
        tracker.Judge((rx - 1000) * kSecond + 400 * kMs, rx, false);
    }
    return tracker;
}

void Expect(EdgePhaseTracker& tracker, const Edge& e) {
    const std::int64_t edgeNs = (e.rxSeconds - 1000) * kSecond + 400 * kMs + e.lateNs;
    EXPECT_EQ(tracker.Judge(edgeNs, e.rxSeconds, e.shared) == EdgeVerdict::InStep, e.inStep) << e.what;
}

// An edge whose second on the monotonic clock is given apart from its receiver label.
struct LabelledEdge {
    const char* what;
    std::int64_t second; // on the monotonic clock
    std::int64_t rxSeconds;
    std::int64_t lateNs;
    bool inStep;
};

// None of them is told as a glitch of the receiver's time.
template <std::size_t N>
void ExpectAll(const LabelledEdge (&edges)[N]) {
    EdgePhaseTracker tracker = Settled();
    for (const LabelledEdge& e : edges) {
        const std::int64_t edgeNs = e.second * kSecond + 400 * kMs + e.lateNs;
        EXPECT_EQ(tracker.Judge(edgeNs, e.rxSeconds, false) == EdgeVerdict::InStep, e.inStep) << e.what;
        EXPECT_EQ(tracker.EndedTimeGlitch().seconds, 0) << e.what;
    }
}

// How late a port's reads stamp the edges: some tens of microseconds (`inTimeUs` on average), and a share of
// them 0.2 to 0.7 ms more (a loaded machine), a sixth of those 1 to 3 ms instead where `stalls` (one busier).
class LoadedStamps {
public:
    LoadedStamps(unsigned seed, double inTimeUs, double lateShare, bool stalls = false)
        : m_random(seed), m_inTime(1.0 / (inTimeUs * kUs)), m_lateShare(lateShare), m_stalls(stalls) {}
    // The next stamp's lateness; `lateOne`: whether it was one of the late ones.
    std::int64_t Next(bool* lateOne = nullptr) {
        const double q = m_share(m_random);
        const bool isLate = q < m_lateShare;
        if (lateOne != nullptr) {
            *lateOne = isLate;
        }
        const std::int64_t inTime = static_cast<std::int64_t>(m_inTime(m_random));
        if (!isLate) {
            return inTime;
        }
        return inTime + (m_stalls && q < m_lateShare / 6 ? m_stalled(m_random) : m_late(m_random));
    }

private:
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_share{0.0, 1.0};
    std::exponential_distribution<double> m_inTime;
    std::uniform_int_distribution<std::int64_t> m_late{200 * kUs, 700 * kUs};
    std::uniform_int_distribution<std::int64_t> m_stalled{1 * kMs, 3 * kMs};
    double m_lateShare;
    bool m_stalls;
};

// Whether a verdict takes the edges for moved: on a link that only scatters or a loaded machine, never.
bool IsMove(EdgeVerdict verdict) {
    return verdict == EdgeVerdict::Moved || verdict == EdgeVerdict::MovedAcrossGap;
}

} // namespace

// Each stamp against the phase of the recent ones: a late one costs its own set only, whatever came before.
TEST(EdgePhaseTracker, ALateStampCostsOnlyItsOwnSet) {
    const Edge edges[] = {
        {"in step with the steady edges before", 1000, 30 * kUs, false, true},
        {"a second later", 1001, 10 * kUs, false, true},
        {"a pulse lost: two seconds on", 1003, 50 * kUs, false, true},
        {"a late pulse (4 ms, a busy machine)", 1004, 4 * kMs, false, false},
        {"the next, compared with the good one before", 1005, 20 * kUs, false, true},
        {"late within the tolerance", 1006, 390 * kUs, false, true},
        {"stamped 300 ms late", 1007, 300 * kMs, false, false},
        {"and the next 2 ms late: two in a row", 1008, 2 * kMs, false, false},
        {"good again, three seconds after the last good one", 1009, 0, false, true},
        {"read together with the time message behind it", 1010, 150 * kMs, true, false},
        {"read together with a byte right behind it", 1011, 40 * kUs, true, true},
        {"the receiver's time back an hour: a new phase", 1012 - 3600, 0, false, false},
    };
    EdgePhaseTracker tracker = Settled();
    for (const Edge& e : edges) {
        Expect(tracker, e);
    }
    // The stamps went back with the labels here: a new run of edges, whose link is not seen steady until
    // six pairs in a row keep step.
    for (std::int64_t rx = 1013 - 3600; rx < 1018 - 3600; ++rx) {
        Expect(tracker, {"steady after the jump, the link not yet seen steady", rx, 0, false, false});
    }
    const Edge after[] = {
        {"six pairs in step", 1018 - 3600, 0, false, true},
        {"the same receiver second twice", 1018 - 3600, 500 * kMs, false, false},
        {"nine seconds without an edge", 1027 - 3600, 0, false, false},
        {"a second later", 1028 - 3600, 0, false, true},
    };
    for (const Edge& e : after) {
        Expect(tracker, e);
    }
    tracker.Reset();
    Expect(tracker, {"after a reset", 1029 - 3600, 0, false, false});
    Expect(tracker, {"and a second later", 1030 - 3600, 0, false, true});
}

// At a start the first stamps may be late (a port read late while the program starts on a loaded machine):
// an edge well before the phase they give starts it afresh, and the edges in step with it set once six
// seconds of them keep step (the link seen steady), the late one never.
TEST(EdgePhaseTracker, AnEdgeEarlierThanThePhaseStartsItAfresh) {
    EdgePhaseTracker tracker;
    Expect(tracker, {"the first, 400 ms late", 1000, 400 * kMs, false, false});
    Expect(tracker, {"on time: 400 ms before the phase the first gave", 1001, 0, false, false});
    for (std::int64_t rx = 1002; rx < 1007; ++rx) {
        Expect(tracker, {"in step with it, the link not yet seen steady", rx, 20 * kUs, false, false});
    }
    Expect(tracker, {"six seconds in step", 1007, 0, false, true});
    Expect(tracker, {"in step", 1008, 10 * kUs, false, true});
}

// A spike on the line late in a second comes well before the phase and is taken for that second's edge
// (the real edge right behind it is too soon to start one): it sets nothing, and, with or without a stamp of
// its own, neither gives the phase nor bounds the real edges after it, which set again at once.
TEST(EdgePhaseTracker, ASpikeBeforeThePulseCostsItsOwnSecondOnly) {
    for (const bool shared : {false, true}) {
        const Edge edges[] = {
            {"in step with the steady edges before", 1000, 0, false, true},
            {"in step", 1001, 0, false, true},
            {"in step", 1002, 10 * kUs, false, true},
            {"a spike 250 ms before the pulse", 1003, -250 * kMs, shared, false},
            {"the next pulse", 1004, 0, false, true},
            {"and the one after", 1005, 20 * kUs, false, true},
            {"a spike 100 ms before the pulse", 1006, -100 * kMs, shared, false},
            {"a pulse lost after it", 1008, 0, false, true},
            {"another spike, 5 s after the one before", 1011, -100 * kMs, shared, false},
            {"the pulse after it", 1012, 0, false, true},
        };
        EdgePhaseTracker tracker = Settled();
        for (const Edge& e : edges) {
            Expect(tracker, e);
        }
    }
}

// A spike 150 ms before a pulse, every fifth second, labelled with the second of the pulse behind it, and
// the first edge the tracker sees is one: it gives no phase, so the real edges after it set once the link
// is seen steady, and every later spike sets nothing. (Taken as the phase, the spike's stamp carried on by
// the labels bounded each real edge as late, and only the spikes set the clock, 150 ms early.)
TEST(EdgePhaseTracker, ASpikeSeenFirstGivesNoPhase) {
    EdgePhaseTracker tracker;
    Expect(tracker, {"a spike first", 1001, -150 * kMs, false, false});
    Expect(tracker, {"the pulse right behind it", 1001, 0, false, false});
    for (std::int64_t rx = 1002; rx < 1030; ++rx) {
        if (rx % 5 == 0) {
            Expect(tracker, {"a spike", rx, -150 * kMs, false, false});
        }
        // From the sixth second of pulses in step with each other, the spikes' pairs left out.
        Expect(tracker, {"the pulse", rx, 10 * kUs, false, rx >= 1008});
    }
}

// A program stopped across every edge (from x.200 to x.520 of each second) reads each edge with the data
// behind it, the same 270 ms late every time: stamps that are only upper bounds never give the phase, so
// nothing is in step until the stamps are the edges' own again.
TEST(EdgePhaseTracker, EdgesOnlyEverStampedByLaterBytesGiveNoPhase) {
    EdgePhaseTracker tracker;
    std::int64_t rx = 1000;
    for (int i = 0; i < 30; ++i, ++rx) {
        Expect(tracker, {"stalled", rx, 270 * kMs + (i % 3) * 100 * kUs, true, false});
    }
    Expect(tracker, {"no longer stalled: its own stamp", rx++, 15 * kUs, false, false});
    for (int i = 0; i < 5; ++i) {
        Expect(tracker, {"in step with it, the link not yet seen steady", rx++, 30 * kUs, false, false});
    }
    Expect(tracker, {"six seconds of its own stamps in step", rx++, 30 * kUs, false, true});
    Expect(tracker, {"read with a byte behind it, in step", rx++, 60 * kUs, true, true});
    Expect(tracker, {"stalled again", rx++, 270 * kMs, true, false});
}

// The receiver's label for an edge lags a second (its time message came late) while the path to the port
// is slow: the edges' own stamps still hold the phase, so the late edges after it set nothing, even two in
// a row, however they are labelled.
TEST(EdgePhaseTracker, ALabelThatLagsForgetsNoPhase) {
    const LabelledEdge steps[] = {
        {"in step with the steady edges before", 0, 1000, 0, true},
        {"in step", 1, 1001, 20 * kUs, true},
        {"in step", 2, 1002, 0, true},
        {"3 ms late, labelled as the second before", 3, 1002, 3 * kMs, false},
        {"3 ms late, labelled right", 4, 1004, 3 * kMs, false},
        {"3 ms late again", 5, 1005, 3 * kMs, false},
        {"on time", 6, 1006, 0, true},
        {"the receiver's time forward an hour, the pulse where it was", 7, 1007 + 3600, 10 * kUs, false},
        {"and late after it", 8, 1008 + 3600, 3 * kMs, false},
        {"on time, agreeing with the jump", 9, 1009 + 3600, 0, true},
    };
    ExpectAll(steps);
}

// The receiver falls silent for whole seconds, pulse and messages alike (it resets, or its cable is pulled
// and put back): the first edge after the silence still carries the second its last message foretold, and
// sets nothing however well it keeps the phase. Lost pulses whose messages came are the receiver's own word.
TEST(EdgePhaseTracker, ALabelLeftFromBeforeASilenceSetsNothing) {
    constexpr std::int64_t kOnTime = 20 * kUs;
    const LabelledEdge steps[] = {
        {"in step with the steady edges before", 0, 1000, kOnTime, true},
        {"in step", 1, 1001, kOnTime, true},
        {"silent for a second: the label foretold before it", 3, 1002, kOnTime, false},
        {"the next, labelled by its message", 4, 1004, kOnTime, true},
        {"silent for three seconds", 8, 1005, kOnTime, false},
        {"the next", 9, 1009, kOnTime, true},
        {"two pulses lost, their messages came", 12, 1012, kOnTime, true},
        {"silent for six seconds", 19, 1013, kOnTime, false},
        {"the next", 20, 1020, kOnTime, true},
        {"the receiver's time forward a minute", 21, 1081, kOnTime, false},
        {"a label ahead of the stamps after a silence", 23, 1084, kOnTime, false},
        {"the next: the jump before the silence is no word to go by", 24, 1084, kOnTime, false},
        {"agreeing with it: two seconds of a new time", 25, 1085, kOnTime, false},
        {"three seconds of it: followed", 26, 1086, kOnTime, true},
    };
    ExpectAll(steps);
}

// Time messages with a wrong second or date between right ones (a glitch of the receiver or the line, of
// a second or two), the pulses on time: the edges they label set nothing, and the next, agreeing with the
// ones before the glitch, sets again; the glitch is told then, with how far and how long the time was off. A
// jump that stays is followed once it has lasted kNewTimeSeconds, and the time before it is then a jump too.
TEST(EdgePhaseTracker, ALabelThatAgreesWithNoRecentOneSetsNothing) {
    constexpr std::int64_t kDay = 86'400;
    struct Step {
        const char* what;
        std::int64_t second; // on the monotonic clock
        std::int64_t rxSeconds;
        bool inStep;
        EdgePhaseTracker::TimeGlitch ended;
    };
    const Step steps[] = {
        {"in step with the steady edges before", 0, 1000, true, {}},
        {"in step", 1, 1001, true, {}},
        {"a second ahead", 2, 1003, false, {}},
        {"right again", 3, 1003, true, {1, 1}},
        {"the second before again (its time message came late)", 4, 1003, false, {}},
        {"right again: no glitch told", 5, 1005, true, {}},
        {"a day ahead", 6, 1006 + kDay, false, {}},
        {"right again", 7, 1007, true, {kDay, 1}},
        {"a day ahead after a lost pulse", 9, 1009 + kDay, false, {}},
        {"right again", 10, 1010, true, {kDay, 1}},
        {"a second ahead for two seconds", 11, 1012, false, {}},
        {"and the second of them", 12, 1013, false, {}},
        {"right again after two seconds", 13, 1013, true, {1, 2}},
        {"the receiver's time back an hour, and it stays", 14, 1014 - 3600, false, {}},
        {"the jump's second edge", 15, 1015 - 3600, false, {}},
        {"its third: the new time followed", 16, 1016 - 3600, true, {}},
        {"and on", 17, 1017 - 3600, true, {}},
        {"the time before the jump: no longer the one carried", 18, 1018, false, {}},
        {"the new time again", 19, 1019 - 3600, true, {3600, 1}},
        {"two seconds behind", 20, 1018 - 3600, false, {}},
        {"right again", 21, 1021 - 3600, true, {-2, 1}},
    };
    EdgePhaseTracker tracker = Settled();
    for (const Step& e : steps) {
        const std::int64_t edgeNs = e.second * kSecond + 400 * kMs;
        EXPECT_EQ(tracker.Judge(edgeNs, e.rxSeconds, false) == EdgeVerdict::InStep, e.inStep) << e.what;
        EXPECT_EQ(tracker.EndedTimeGlitch().offSeconds, e.ended.offSeconds) << e.what;
        EXPECT_EQ(tracker.EndedTimeGlitch().seconds, e.ended.seconds) << e.what;
    }
    // The receiver set up anew: the seconds its set-up lets through together tell no glitch until its labels
    // have agreed for as long as a new time needs.
    tracker.Reset();
    const Step afterSetUp[] = {
        {"set up anew", 22, 1022 - 3600, false, {}},
        {"a label off while set up", 23, 1027 - 3600, false, {}},
        {"right again", 24, 1024 - 3600, true, {}},
        {"right", 25, 1025 - 3600, true, {}},
        {"right: the labels agreed long enough", 26, 1026 - 3600, true, {}},
        {"a second ahead", 27, 1028 - 3600, false, {}},
        {"right again: told", 28, 1028 - 3600, true, {1, 1}},
    };
    for (const Step& e : afterSetUp) {
        const std::int64_t edgeNs = e.second * kSecond + 400 * kMs;
        EXPECT_EQ(tracker.Judge(edgeNs, e.rxSeconds, false) == EdgeVerdict::InStep, e.inStep) << e.what;
        EXPECT_EQ(tracker.EndedTimeGlitch().offSeconds, e.ended.offSeconds) << e.what;
        EXPECT_EQ(tracker.EndedTimeGlitch().seconds, e.ended.seconds) << e.what;
    }
}

// Edges read together with the time message behind them (stamped 150 ms late) between the few stamped apart
// from it, one of which came late but within the tolerance and the drift (a pulse a server passed on late):
// once the good edge before it leaves the window, it alone gives the phase, and an edge as late again
// against it would be in step with it, 1.1 ms after its pulse. The good edge still bounds it.
TEST(EdgePhaseTracker, AnEdgeLateAgainstALateOneIsStillLateAgainstTheGoodOneBefore) {
    std::vector<Edge> edges{{"in step with the steady edges before", 1000, 0, false, true},
                            {"in step", 1001, 0, false, true}};
    for (std::int64_t rx = 1002; rx < 1008; ++rx) {
        edges.push_back({"read with the time message", rx, 150 * kMs, true, false});
    }
    edges.push_back({"its own stamp, late within the tolerance and the drift", 1008, 590 * kUs, false, true});
    edges.push_back({"read with the time message", 1009, 150 * kMs, true, false});
    edges.push_back(
        {"1.1 ms late: in step with the late one, not with the good one", 1010, 1100 * kUs, false, false});
    // The late one's phase, carried on, is later than this edge: it starts the phase afresh, and sets the
    // second after.
    edges.push_back({"on time: before the late one's phase", 1011, 20 * kUs, false, false});
    edges.push_back({"on time", 1012, 0, false, true});
    EdgePhaseTracker tracker = Settled();
    for (const Edge& e : edges) {
        Expect(tracker, e);
    }
}

// The PC's oscillator runs 40 ppm fast against the receiver's for a minute, and only every fifth edge is
// stamped in time (the others 3 ms late, as a busy machine's reads are): each of those is compared with the
// one five seconds back, 200 us of drift away, and keeps step, from the third on (ten seconds of them in
// step show the link steady).
TEST(EdgePhaseTracker, TheOscillatorsDriftIsAllowedFor) {
    EdgePhaseTracker tracker;
    constexpr std::int64_t kDriftPerSecond = 40 * kUs;
    for (std::int64_t i = 0; i < 60; ++i) {
        const bool onTime = i % 5 == 0;
        const std::int64_t stampNs = i * (kSecond + kDriftPerSecond) + (onTime ? 0 : 3 * kMs);
        EXPECT_EQ(tracker.Judge(stampNs, 1000 + i, !onTime) == EdgeVerdict::InStep, onTime && i >= 10) << i;
    }
}

// The PC's oscillator off against the receiver's by up to 500 ppm either way (chrony's limit of the frequency
// it corrects; PC crystals are often 100 ppm off, more in virtual machines), the stamps jittering by up to
// 150 us: the spacing is measured from the edges, and from the first few seconds on every edge is in step,
// for ten minutes. A 4 ms late stamp now and then is still late.
TEST(EdgePhaseTracker, FollowsTheOscillatorsRateEitherWay) {
    for (const std::int64_t ppm : {-500, -100, -60, 0, 75, 100, 250, 500}) {
        EdgePhaseTracker tracker;
        int outOfStep = 0;
        for (std::int64_t i = 0; i < 600; ++i) {
            const std::int64_t jitterNs = (i * 7919 % 151) * kUs;
            const bool late = i % 97 == 50;
            const std::int64_t stampNs = i * (kSecond + ppm * kUs) + jitterNs + (late ? 4 * kMs : 0);
            const EdgeVerdict verdict = tracker.Judge(stampNs, 1000 + i, false);
            EXPECT_FALSE(IsMove(verdict)) << ppm << " ppm, edge " << i;
            if (late) {
                EXPECT_EQ(verdict, EdgeVerdict::Late) << ppm << " ppm, edge " << i;
            } else if (i >= 8 && verdict != EdgeVerdict::InStep) {
                ++outOfStep;
            }
        }
        EXPECT_EQ(outOfStep, 0) << ppm << " ppm";
        EXPECT_NEAR(static_cast<double>(tracker.RateNsPerSecond()), static_cast<double>(ppm * kUs),
                    20.0 * kUs)
            << ppm << " ppm";
    }
}

// Stamps late by 100 us on average, now and then by more than half a millisecond (a server between the
// receiver and the port), the PC's oscillator off either way: the spacing comes from the earliest stamps, so
// a late stamp among the first few seconds skews it into no refusal of the edges stamped in time after.
TEST(EdgePhaseTracker, TheSpacingIsMeasuredFromTheEarliestStamps) {
    for (const std::int64_t ppm : {-300, 0, 300}) {
        int refused = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            EdgePhaseTracker tracker;
            std::mt19937 random(seed);
            std::exponential_distribution<double> lateness(1.0 / (100.0 * kUs));
            for (std::int64_t i = 0; i < 60; ++i) {
                const auto late = static_cast<std::int64_t>(lateness(random));
                const EdgeVerdict verdict = tracker.Judge(i * (kSecond + ppm * kUs) + late, 1000 + i, false);
                EXPECT_FALSE(IsMove(verdict)) << ppm << " ppm, seed " << seed << ", " << i;
                refused += i >= 12 && late < 200 * kUs && verdict != EdgeVerdict::InStep ? 1 : 0;
            }
        }
        EXPECT_EQ(refused, 0) << ppm << " ppm";
    }
}

// One pulse in ten lost and one in seven passed on 4 ms late (a busy machine): the late ones are refused on
// their own, and the rest show the link steady, though no six seconds in a row are free of a late one.
TEST(EdgePhaseTracker, ALateStampEveryFewSecondsLeavesTheLinkSteady) {
    EdgePhaseTracker tracker;
    int refused = 0;
    for (std::int64_t i = 0; i < 120; ++i) {
        if (i % 10 == 9) {
            continue;
        }
        const bool late = i % 7 == 6;
        const EdgeVerdict verdict =
            tracker.Judge(i * kSecond + (i * 7919 % 151) * kUs + (late ? 4 * kMs : 0), 1000 + i, false);
        if (late) {
            EXPECT_NE(verdict, EdgeVerdict::InStep) << i;
        } else if (i >= 16 && verdict != EdgeVerdict::InStep) {
            ++refused;
        }
    }
    EXPECT_EQ(refused, 0);
}

// A machine so loaded that one stamp in five, or two in five, come 0.5 to 6 ms late, the oscillator off
// either way: most stamps still lie with the earliest, so the link is found steady within seconds though
// the late ones spoil most pairs, and every edge that sets lies within the millisecond.
TEST(EdgePhaseTracker, AHeavilyLoadedMachineStillSetsFromItsEdgesInTime) {
    for (const auto& [lateShare, ppm] : {std::tuple{0.2, -300}, std::tuple{0.2, 300}, std::tuple{0.4, 300}}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            EdgePhaseTracker tracker;
            std::mt19937 random(seed);
            std::bernoulli_distribution isLate(lateShare);
            std::exponential_distribution<double> jitter(1.0 / (60.0 * kUs));
            std::uniform_int_distribution<std::int64_t> tail(500 * kUs, 6 * kMs);
            std::int64_t first = -1;
            for (std::int64_t i = 0; i < 90; ++i) {
                const std::int64_t late =
                    static_cast<std::int64_t>(jitter(random)) + (isLate(random) ? tail(random) : 0);
                const EdgeVerdict verdict = tracker.Judge(i * (kSecond + ppm * kUs) + late, 1000 + i, false);
                EXPECT_FALSE(IsMove(verdict))
                    << lateShare << ", " << ppm << " ppm, seed " << seed << ", " << i;
                if (verdict == EdgeVerdict::InStep) {
                    first = first < 0 ? i : first;
                    EXPECT_LE(late, 750 * kUs)
                        << lateShare << ", " << ppm << " ppm, seed " << seed << ", " << i;
                }
            }
            EXPECT_GE(first, 0) << lateShare << ", " << ppm << " ppm, seed " << seed;
            EXPECT_LE(first, 45) << lateShare << ", " << ppm << " ppm, seed " << seed;
        }
    }
}

// Why an edge is refused, and how far it lay off: the refusals are told by their reason.
TEST(EdgePhaseTracker, SaysWhyAnEdgeIsRefused) {
    struct Step {
        const char* what;
        std::int64_t second;
        std::int64_t rxSeconds;
        std::int64_t lateNs;
        EdgeVerdict verdict;
        std::int64_t deviationUs; // LastDeviationNs in microseconds, roughly (within 60 us)
    };
    const Step steps[] = {
        {"the first", 0, 1000, 0, EdgeVerdict::Measuring, 0},
        {"in step, the spacing not measured", 1, 1001, 0, EdgeVerdict::Measuring, 0},
        {"3 ms late before the spacing is measured", 2, 1002, 3 * kMs, EdgeVerdict::Measuring, 3000},
        {"in step, the spacing not measured", 3, 1003, 0, EdgeVerdict::Measuring, 0},
        {"in step, the spacing not measured", 4, 1004, 0, EdgeVerdict::Measuring, 0},
        {"in step, the spacing not measured", 5, 1005, 0, EdgeVerdict::Measuring, 0},
        {"in step, the spacing not measured", 6, 1006, 0, EdgeVerdict::Measuring, 0},
        {"the spacing measured, the link not yet seen steady", 7, 1007, 0, EdgeVerdict::NoPhase, 0},
        {"the link not yet seen steady", 8, 1008, 0, EdgeVerdict::NoPhase, 0},
        {"six seconds in step since the late one", 9, 1009, 0, EdgeVerdict::InStep, 0},
        {"in step", 10, 1010, 0, EdgeVerdict::InStep, 0},
        {"3 ms late", 11, 1011, 3 * kMs, EdgeVerdict::Late, 3000},
        {"a glitch of the label", 12, 1013, 0, EdgeVerdict::LabelDisagrees, 0},
        {"2 ms early", 13, 1013, -2 * kMs, EdgeVerdict::Early, -2000},
        {"2 ms early again: the pulse moved from the phase held", 14, 1014, -2 * kMs, EdgeVerdict::Moved,
         -2000},
        {"in step with the moved pulse, still not the phase held", 15, 1015, -2 * kMs, EdgeVerdict::Moved,
         -2000},
    };
    EdgePhaseTracker tracker;
    for (const Step& s : steps) {
        EXPECT_EQ(tracker.Judge(s.second * kSecond + 400 * kMs + s.lateNs, s.rxSeconds, false), s.verdict)
            << s.what;
        EXPECT_NEAR(static_cast<double>(tracker.LastDeviationNs()), static_cast<double>(s.deviationUs * kUs),
                    60.0 * kUs)
            << s.what;
    }
}

// A pulse held late for a while (a link's delay changed, then changed back) moves against the PC's own
// oscillator, which the receiver's second never does: the phase held before is kept, so no edge sets the
// clock while it lasts, late against the bound at first, then moved, and the edges back on time set again
// at once. A move of any size beyond the tolerance is one, under twice it too. Only a move that lasts minutes
// is taken, and told by its size; the user's word takes it at once.
TEST(EdgePhaseTracker, APhaseThatHeldIsKeptAgainstAPulseThatMoves) {
    struct Run {
        const char* what;
        std::int64_t lateFor; // seconds the pulse is held from the 20th on
        bool userTakesIt;     // TakeMovedPhase once the move is seen
        // Seconds from the 20th without edges judged (refused as a scatter, or none came): the phase held is
        // carried across by the settled spacing, and the move is no less a move for it; its time counts
        // from the edges back.
        std::int64_t silentFor = 0;
        std::int64_t byNs = 4 * kMs;
    };
    for (const Run& run :
         {Run{"4 ms late for 40 s", 40, false}, Run{"4 ms late for 100 s", 100, false},
          Run{"4 ms late for good", 1000, false}, Run{"4 ms late, taken by the user", 1000, true},
          Run{"0.95 ms late for good", 1000, false, 0, 950 * kUs},
          Run{"0.7 ms late for good (a link's delay from 0.2 to 0.9 ms)", 1000, false, 0, 700 * kUs},
          Run{"0.7 ms late for 40 s", 40, false, 0, 700 * kUs},
          Run{"4 ms late for good, the first 60 s of it unseen", 1000, false, 60},
          Run{"2 ms late for good, the first 70 s of it unseen (the receiver off)", 1000, false, 70, 2 * kMs},
          Run{"2 ms late for good, the first 200 s of it unseen", 1000, false, 200, 2 * kMs},
          Run{"4 ms late for 60 s, all of it unseen", 60, false, 60},
          Run{"on time again after 300 s unseen", 300, false, 300}}) {
        EdgePhaseTracker tracker = Settled();
        std::int64_t takenAt = -1;
        std::int64_t told = 0;
        bool userSpoke = false;
        const std::int64_t end =
            20 + run.silentFor + std::min<std::int64_t>(run.lateFor - run.silentFor, 160) + 10;
        for (std::int64_t i = 0; i < end; ++i) {
            const bool held = i >= 20 && i < 20 + run.lateFor;
            if (i >= 20 && i < 20 + run.silentFor) {
                continue;
            }
            const std::int64_t edgeNs = i * kSecond + 400 * kMs + (held ? run.byNs : 0) + (i * 37 % 50) * kUs;
            const EdgeVerdict verdict = tracker.Judge(edgeNs, 1000 + i, false);
            const bool moved =
                verdict == (run.silentFor > EdgePhaseTracker::kHeldAcrossSeconds ? EdgeVerdict::MovedAcrossGap
                                                                                 : EdgeVerdict::Moved);
            if (moved && run.userTakesIt && !userSpoke) {
                tracker.TakeMovedPhase();
                userSpoke = true;
            }
            if (!held) {
                // The first edge back on time comes before the phase of the late ones: it costs its own
                // second.
                EXPECT_TRUE(verdict == EdgeVerdict::InStep ||
                            (i == 20 + run.lateFor && verdict == EdgeVerdict::Early) ||
                            (i == 20 + run.silentFor && verdict == EdgeVerdict::NoPhase))
                    << run.what << ", edge " << i << " on time";
            } else if (verdict == EdgeVerdict::InStep && takenAt < 0) {
                takenAt = i;
                told = tracker.LastDeviationNs();
            } else if (takenAt < 0) {
                EXPECT_TRUE(verdict == EdgeVerdict::Late || moved ||
                            (i == 20 + run.silentFor && verdict == EdgeVerdict::NoPhase))
                    << run.what << ", edge " << i;
                if (moved) {
                    EXPECT_NEAR(static_cast<double>(tracker.LastDeviationNs()), static_cast<double>(run.byNs),
                                100.0 * kUs)
                        << run.what << ", edge " << i;
                }
            }
        }
        const std::int64_t firstBack = 20 + run.silentFor;
        if (run.userTakesIt) {
            EXPECT_GT(takenAt, 20) << run.what;
            EXPECT_LT(takenAt, 20 + EdgePhaseTracker::kBoundWindowSeconds + 5) << run.what;
        } else if (run.lateFor < run.silentFor + EdgePhaseTracker::kNewPhaseSeconds) {
            EXPECT_EQ(takenAt, -1) << run.what;
        } else {
            EXPECT_GE(takenAt, firstBack - 1 + EdgePhaseTracker::kNewPhaseSeconds) << run.what;
            EXPECT_LT(takenAt, firstBack + EdgePhaseTracker::kNewPhaseSeconds + 3) << run.what;
        }
        if (takenAt >= 0) {
            EXPECT_NEAR(static_cast<double>(told), static_cast<double>(run.byNs), 100.0 * kUs) << run.what;
        }
    }
}

// A loaded machine's stamps (a third of them 0.2 to 0.7 ms late, one in twenty 1 to 3 ms; or half of them
// late, one in twelve by 1 to 6 ms), the pulse then held 0.7 ms for good: as the stamps before the move leave
// the bound's window one by one, its earliest steps up by less than the tolerance each time, and the move is
// a move all the same. No moved edge sets before the move is taken: not in the first seconds, while the
// stamps before it still give the window's phase, nor once its measures, late by the load now and then, come
// within the tolerance of a phase held a little late.
TEST(EdgePhaseTracker, AMoveIsSeenThoughTheStampsBeforeItLeaveTheWindowOneByOne) {
    struct Load {
        double lateShare;
        std::int64_t stalledUpToNs;
        unsigned seeds;
    };
    for (const Load& load : {Load{0.35, 3 * kMs, 20}, Load{0.5, 6 * kMs, 40}}) {
        for (unsigned seed = 1; seed <= load.seeds; ++seed) {
            std::mt19937 random(seed);
            std::uniform_real_distribution<double> share(0.0, 1.0);
            std::exponential_distribution<double> inTime(1.0 / (60.0 * kUs));
            std::uniform_int_distribution<std::int64_t> late(200 * kUs, 700 * kUs);
            std::uniform_int_distribution<std::int64_t> stalled(1 * kMs, load.stalledUpToNs);
            EdgePhaseTracker tracker;
            bool moved = false;
            for (std::int64_t i = 0; i < 170; ++i) {
                const double q = share(random);
                const std::int64_t stampLate = q < 1 - load.lateShare ? static_cast<std::int64_t>(inTime(random))
                                               : q < 1 - load.lateShare / 7 ? late(random)
                                                                            : stalled(random);
                const std::int64_t held = i >= 60 ? 700 * kUs : 0;
                const EdgeVerdict verdict = tracker.Judge(i * kSecond + held + stampLate, 1000 + i, false);
                moved = moved || verdict == EdgeVerdict::Moved;
                if (i >= 60) {
                    EXPECT_NE(verdict, EdgeVerdict::InStep) << load.lateShare << ", seed " << seed << ", " << i;
                }
            }
            EXPECT_TRUE(moved) << load.lateShare << ", seed " << seed;
        }
    }
}

// The pulse held 4 ms for 40 s from 10 s after the first set, then on time again, on a loaded machine: the
// phase held is carried across the move by a spacing the load puts a few ppm off, so the edges back lie a
// few hundred microseconds from it. They are back all the same (a fall by most of the move's size), and set
// within seconds; a set from a late edge would be off by the hold.
TEST(EdgePhaseTracker, EdgesBackFromALongMoveSetThoughThePhaseHeldDrifted) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        // A third of the stamps 0.2 to 0.7 ms late, one in twenty 1 to 3 ms.
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        std::exponential_distribution<double> inTime(1.0 / (60.0 * kUs));
        std::uniform_int_distribution<std::int64_t> late(200 * kUs, 700 * kUs);
        std::uniform_int_distribution<std::int64_t> stalled(1 * kMs, 3 * kMs);
        EdgePhaseTracker tracker;
        std::int64_t moveAt = -1;
        std::int64_t setAgainAt = -1;
        for (std::int64_t i = 0; i < 200 && setAgainAt < 0; ++i) {
            const double q = share(random);
            const std::int64_t stampLate = q < 0.65   ? static_cast<std::int64_t>(inTime(random))
                                           : q < 0.95 ? late(random)
                                                      : stalled(random);
            const bool held = moveAt >= 0 && i >= moveAt && i < moveAt + 40;
            // The PC's oscillator 25 ppm slow, the pulse wandering by a few microseconds.
            const std::int64_t trueNs = i * (kSecond - 25 * kUs) + (i * i % 97) * kUs / 10;
            const EdgeVerdict verdict =
                tracker.Judge(trueNs + (held ? 4 * kMs : 0) + stampLate, 1000 + i, false);
            if (moveAt < 0) {
                moveAt = verdict == EdgeVerdict::InStep ? i + 10 : -1;
            } else if (held) {
                EXPECT_NE(verdict, EdgeVerdict::InStep) << "seed " << seed << ", " << i;
            } else if (i >= moveAt + 40 && verdict == EdgeVerdict::InStep) {
                setAgainAt = i;
            }
        }
        EXPECT_GE(setAgainAt, 0) << "seed " << seed;
        EXPECT_LT(setAgainAt, moveAt + 40 + 10) << "seed " << seed;
    }
}

// A link's delay that goes from 0.2 to 0.9 ms for good half a minute after the first set, on a loaded
// machine: each stamp late by a few tens of microseconds, and every second or third by a few hundred more.
// Right after the move, the last stamps from before it, late by the load, give the bound window's earliest,
// and the moved edges lie within the tolerance and the drift of it; later, the spacing the phase held is
// carried by must not be the intervals' median, which the load puts a few ppm off and which would carry the
// phase held toward the moved one. No moved edge sets until the move has lasted kNewPhaseSeconds, and it is
// said and taken with its size, beyond the tolerance.
TEST(EdgePhaseTracker, ALinkDelayThatMovesUnderLoadSetsNothingUntilTaken) {
    struct Load {
        std::int64_t everyUs; // each stamp late by (i * everyUs % spreadUs) us
        std::int64_t spreadUs;
        std::int64_t lateEvery; // and every lateEvery-th (at lateAt) by lateUs and up to 0.1 ms more
        std::int64_t lateAt;
        std::int64_t lateUs;
    };
    for (const Load& load : {Load{7919, 41, 3, 2, 150}, Load{104729, 151, 2, 1, 150}}) {
        EdgePhaseTracker tracker;
        std::int64_t moveAt = -1;
        std::int64_t saidMove = 0;
        std::int64_t takenMove = 0;
        for (std::int64_t i = 0; i < 240; ++i) {
            std::int64_t late = i * load.everyUs % load.spreadUs * kUs;
            late += i % load.lateEvery == load.lateAt ? (load.lateUs + i * 37 % 100) * kUs : 0;
            const std::int64_t delay = moveAt >= 0 && i >= moveAt ? 900 * kUs : 200 * kUs;
            const EdgeVerdict verdict =
                tracker.Judge(i * (kSecond + 30 * kUs) + delay + late, 1000 + i, false);
            if (moveAt < 0) {
                moveAt = verdict == EdgeVerdict::InStep ? i + 30 : -1;
                continue;
            }
            if (i < moveAt) {
                continue;
            }
            if (i < moveAt + EdgePhaseTracker::kNewPhaseSeconds - 2) {
                EXPECT_NE(verdict, EdgeVerdict::InStep)
                    << load.everyUs << ", " << i - moveAt << " s after the move";
            }
            saidMove = verdict == EdgeVerdict::Moved && saidMove == 0 ? tracker.LastDeviationNs() : saidMove;
            takenMove =
                verdict == EdgeVerdict::InStep && takenMove == 0 ? tracker.LastDeviationNs() : takenMove;
        }
        EXPECT_GT(saidMove, EdgePhaseTracker::kToleranceNs) << load.everyUs;
        EXPECT_GT(takenMove, EdgePhaseTracker::kToleranceNs) << load.everyUs;
    }
}

// A link's delay that creeps in steps each under the tolerance (0.2 ms, then 0.55, 0.9 and 1.25 ms a step a
// minute, and other such figures), on an idle machine and a loaded one: the phase held does not follow a step
// as it follows a spacing a little off, so the steps are measured from the phase confirmed before the first.
// The first step alone is no move and sets; once they add up past the tolerance the edges are refused and
// said moved by the sum, and the phase is taken only once the move has lasted kNewPhaseSeconds, said by the
// whole of it: what every set after it differs by. No edge further from the phase held than the tolerance and
// the drift allowed for sets before.
TEST(EdgePhaseTracker, StepsUnderTheToleranceThatAddUpPastItAreAMove) {
    struct Creep {
        std::int64_t stepUs;
        int steps;
        std::int64_t everySeconds;
    };
    for (const Creep& creep : {Creep{350, 3, 60}, Creep{300, 2, 60}, Creep{250, 4, 40}, Creep{380, 2, 90}}) {
        for (const double lateShare : {0.0, 0.35}) {
            for (unsigned seed = 1; seed <= 4; ++seed) {
                LoadedStamps stamps(seed, 40.0, lateShare);
                EdgePhaseTracker tracker;
                constexpr std::int64_t kFirstStep = 60;
                const std::int64_t lastStep = kFirstStep + (creep.steps - 1) * creep.everySeconds;
                const auto crept = [&](std::int64_t i) {
                    return i < kFirstStep ? 0
                                          : std::min<std::int64_t>((i - kFirstStep) / creep.everySeconds + 1,
                                                                   creep.steps) *
                                                creep.stepUs * kUs;
                };
                std::int64_t setFromFirstStep = 0;
                std::int64_t movedSaid = 0;
                int movedRun = 0;
                std::int64_t firstRefused = -1;
                std::int64_t takenAt = -1;
                std::int64_t taken = 0;
                const std::string what = std::to_string(creep.stepUs) + " us x" +
                                         std::to_string(creep.steps) + ", load " + std::to_string(lateShare) +
                                         ", seed " + std::to_string(seed);
                for (std::int64_t i = 0;
                     i < lastStep + EdgePhaseTracker::kNewPhaseSeconds + 60 && takenAt < 0; ++i) {
                    const std::int64_t creptNs = crept(i);
                    const std::int64_t stampLate = stamps.Next();
                    const EdgeVerdict verdict = tracker.Judge(
                        i * (kSecond + 40 * kUs) + 200 * kUs + creptNs + stampLate, 1000 + i, false);
                    if (verdict == EdgeVerdict::InStep && tracker.LastDeviationNs() != 0) {
                        takenAt = i;
                        taken = tracker.LastDeviationNs();
                    } else if (verdict == EdgeVerdict::InStep) {
                        // Within the tolerance, the drift the phase held may hold, and what it followed.
                        EXPECT_LE(creptNs, EdgePhaseTracker::kToleranceNs + 150 * kUs) << what << ", " << i;
                        setFromFirstStep += creptNs == creep.stepUs * kUs ? 1 : 0;
                    } else if (firstRefused < 0 && creptNs > EdgePhaseTracker::kToleranceNs) {
                        firstRefused = i;
                    }
                    // Said at the third edge of a move in a row, as the stamps before it have left the
                    // window.
                    movedRun = verdict == EdgeVerdict::Moved ? movedRun + 1 : 0;
                    if (movedRun == 3 && movedSaid == 0) {
                        // The move the window's earliest shows: what crept up to a bound window back, or
                        // since.
                        movedSaid = tracker.LastDeviationNs();
                        EXPECT_GE(movedSaid, crept(i - EdgePhaseTracker::kBoundWindowSeconds - 2) - 150 * kUs)
                            << what << ", " << i;
                        EXPECT_LE(movedSaid, creptNs + 150 * kUs) << what << ", " << i;
                    }
                    EXPECT_NE(verdict, EdgeVerdict::RateChanged) << what << ", " << i;
                }
                EXPECT_GT(setFromFirstStep, 10) << what << ": the first step alone is no move";
                EXPECT_NE(movedSaid, 0) << what;
                ASSERT_GE(takenAt, 0) << what;
                EXPECT_GE(takenAt, firstRefused + EdgePhaseTracker::kNewPhaseSeconds - 1) << what;
                EXPECT_NEAR(static_cast<double>(taken), static_cast<double>(creep.steps * creep.stepUs * kUs),
                            200.0 * kUs)
                    << what;
            }
        }
    }
}

// A pulse held 0.7 or 1.2 ms for good (a link's delay changed) while the PC's oscillator drifts a few ppm a
// minute, as one warming up does (its spacing's median lagging a few ppm behind): the new phase is taken
// after kNewPhaseSeconds and said by the move from the phase held before the refusals began, which every set
// after it differs by, not by a phase held carried across the two minutes by a spacing that lagged.
TEST(EdgePhaseTracker, ANewPhaseIsSaidByTheMoveFromThePhaseHeldBeforeIt) {
    for (const std::int64_t holdUs : {700, 1200}) {
        for (const double lateShare : {0.0, 0.3}) {
            for (unsigned seed = 1; seed <= 3; ++seed) {
                LoadedStamps stamps(seed, 20.0, lateShare);
                EdgePhaseTracker tracker;
                std::int64_t ns = 0;
                std::int64_t taken = 0;
                for (std::int64_t i = 0; i < 250 && taken == 0; ++i) {
                    ns += kSecond + static_cast<std::int64_t>((10.0 + 0.06 * static_cast<double>(i)) * kUs);
                    const std::int64_t stampLate = stamps.Next();
                    const EdgeVerdict verdict =
                        tracker.Judge(ns + (i >= 40 ? holdUs * kUs : 0) + stampLate, 1000 + i, false);
                    if (i >= 40 && verdict == EdgeVerdict::InStep) {
                        taken = tracker.LastDeviationNs();
                        EXPECT_GE(i, 40 + EdgePhaseTracker::kNewPhaseSeconds - 1)
                            << holdUs << " us, " << seed;
                    }
                }
                EXPECT_NEAR(static_cast<double>(taken), static_cast<double>(holdUs * kUs), 250.0 * kUs)
                    << holdUs << " us, load " << lateShare << ", seed " << seed;
            }
        }
    }
}

// The PC's oscillator changes its rate while the pulse stays put: ramping from 20 to 300 ppm fast over a
// minute (as one warming up), from 0 to 150 ppm over half a minute, or at once by 280 ppm either way, on an
// idle machine, a loaded one and (the ramps) a busier one. The edges then drift against the phase carried by
// the spacing measured before, as the change makes them; those refused for it are said so (RateChanged, the
// change's way), never as a moved pulse, and once the new rate is measured they set again: the edges stamped
// in time set from half a minute after the change on.
TEST(EdgePhaseTracker, EdgesThatDriftAsAChangedRateMakesThemAreNoMove) {
    struct Change {
        double fromPpm;
        double toPpm;
        std::int64_t overSeconds;
    };
    for (const Change& change :
         {Change{20, 300, 60}, Change{0, 150, 30}, Change{-140, 140, 1}, Change{140, -140, 1}}) {
        for (const auto& [lateShare, busy] :
             {std::pair{0.0, false}, std::pair{0.3, false}, std::pair{0.35, true}}) {
            if (busy && change.overSeconds < 10) {
                continue; // (a sudden change that slows the oscillator may be taken for a move longer there)
            }
            for (unsigned seed = 1; seed <= 4; ++seed) {
                LoadedStamps stamps(seed, busy ? 60.0 : 20.0, lateShare, busy);
                EdgePhaseTracker tracker;
                constexpr std::int64_t kChange = 60;
                const std::int64_t settled = kChange + change.overSeconds + 30;
                const std::string what = std::to_string(change.fromPpm) + " to " +
                                         std::to_string(change.toPpm) + " ppm, load " +
                                         std::to_string(lateShare) + ", seed " + std::to_string(seed);
                std::int64_t ns = 0;
                int refusedForRate = 0;
                int refusedOffPhase = 0;
                int movedRun = 0;
                int inTimeAfter = 0;
                int setAfter = 0;
                for (std::int64_t i = 0; i < settled + 60; ++i) {
                    const double ppm = i < kChange ? change.fromPpm
                                       : i < kChange + change.overSeconds
                                           ? change.fromPpm + (change.toPpm - change.fromPpm) *
                                                                  static_cast<double>(i - kChange) /
                                                                  static_cast<double>(change.overSeconds)
                                           : change.toPpm;
                    ns += kSecond + static_cast<std::int64_t>(ppm * kUs);
                    bool lateOne = false;
                    const std::int64_t stampLate = stamps.Next(&lateOne);
                    const EdgeVerdict verdict = tracker.Judge(ns + stampLate, 1000 + i, false);
                    // Edges that come earlier and earlier keep step with the one before: a move for a few
                    // seconds at first, until its measures show them drifting.
                    movedRun = IsMove(verdict) ? movedRun + 1 : 0;
                    EXPECT_LE(movedRun, 4) << what << ", " << i;
                    refusedOffPhase +=
                        !lateOne && (verdict == EdgeVerdict::Late || verdict == EdgeVerdict::Early ||
                                     IsMove(verdict) || verdict == EdgeVerdict::RateChanged)
                            ? 1
                            : 0;
                    if (verdict == EdgeVerdict::RateChanged) {
                        ++refusedForRate;
                        EXPECT_EQ(tracker.LastDeviationNs() > 0, change.toPpm > change.fromPpm)
                            << what << ", " << i;
                    }
                    if (i >= settled && !lateOne) {
                        ++inTimeAfter;
                        setAfter += verdict == EdgeVerdict::InStep ? 1 : 0;
                    }
                }
                if (refusedOffPhase > 3) {
                    EXPECT_GT(refusedForRate, 0) << what;
                }
                // A loaded machine's stamps late before the change can make the window look scattered a
                // while.
                EXPECT_GE(setAfter * 10, inTimeAfter * 9)
                    << what << ": " << setAfter << " of " << inTimeAfter;
            }
        }
    }
}

// A link that scatters the pulse (0.1 to 1.5 ms), set from the edges close to the line under its stamps, whose
// delay then grows 0.7 ms for good: the line bends and, once the stamps before the change have left it, forms
// again on the new delay. That is a move like any other: said with its size from the first seconds on
// (measured against the phase the line held), no edge set from it, and taken only once it has lasted.
TEST(EdgePhaseTracker, ALastingMoveOfTheLeastDelayIsAMove) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::int64_t> hold(100 * kUs, 1500 * kUs);
        EdgePhaseTracker tracker;
        std::int64_t firstMoved = -1;
        std::int64_t takenAt = -1;
        for (std::int64_t i = 0; i < 400 && takenAt < 0; ++i) {
            const std::int64_t late = hold(random) + (i >= 150 ? 700 * kUs : 0);
            const EdgeVerdict verdict = tracker.Judge(i * kSecond + late, 1000 + i, false);
            if (i < 150) {
                EXPECT_FALSE(IsMove(verdict)) << "seed " << seed << ", " << i;
                continue;
            }
            // Said later by its size: the bound window's earliest lies a little above the least delay, and
            // the line's spacing carries the phase held across minutes within a few microseconds a second.
            if ((IsMove(verdict) && firstMoved < 0) || verdict == EdgeVerdict::InStep) {
                EXPECT_GT(tracker.LastDeviationNs(), EdgePhaseTracker::kToleranceNs) << "seed " << seed << ", " << i;
                EXPECT_LT(tracker.LastDeviationNs(), 1500 * kUs) << "seed " << seed << ", " << i;
            }
            firstMoved = IsMove(verdict) && firstMoved < 0 ? i : firstMoved;
            takenAt = verdict == EdgeVerdict::InStep ? i : takenAt;
        }
        EXPECT_GE(firstMoved, 150) << "seed " << seed;
        EXPECT_LT(firstMoved, 150 + 2 * EdgePhaseTracker::kBoundWindowSeconds) << "seed " << seed;
        EXPECT_GE(takenAt, firstMoved + EdgePhaseTracker::kNewPhaseSeconds - 1) << "seed " << seed;
    }
}

// The PC's oscillator 140 ppm slow against the receiver's, then 140 ppm fast, while the receiver falls silent
// 3 s of every 12 (the first edge after each silence labelled with the second foretold before it) and the
// stamps jitter by up to 0.3 ms: the edges come late against the old spacing at first, then the spacing is
// measured anew and they set again, each in step with the pulse; a rate change is no move of the pulse.
TEST(EdgePhaseTracker, ARateChangeIsMeasuredAnew) {
    for (unsigned seed = 1; seed <= 5; ++seed) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::int64_t> jitter(0, 300 * kUs);
        EdgePhaseTracker tracker;
        std::int64_t ns = 0;
        std::int64_t lastRefused = -1;
        for (std::int64_t i = 0; i < 200; ++i) {
            ns += kSecond + (i < 60 ? -140 : 140) * kUs;
            if (i % 12 >= 9) {
                continue;
            }
            const std::int64_t label = i % 12 == 0 && i > 0 ? 1000 + i - 3 : 1000 + i;
            const EdgeVerdict verdict = tracker.Judge(ns + jitter(random), label, false);
            EXPECT_FALSE(IsMove(verdict)) << "seed " << seed << ", " << i;
            const bool firstAfterSilence = i % 12 == 0 && verdict == EdgeVerdict::LabelDisagrees;
            if (i >= 60 && verdict != EdgeVerdict::InStep && !firstAfterSilence) {
                lastRefused = i;
            }
        }
        EXPECT_GT(lastRefused, 60) << "seed " << seed;
        EXPECT_LT(lastRefused, 60 + 4 * EdgePhaseTracker::kWindowSeconds) << "seed " << seed;
        EXPECT_NEAR(static_cast<double>(tracker.RateNsPerSecond()), 140.0 * kUs, 10.0 * kUs) << "seed " << seed;
    }
}

// Edges back after a silence on the phase held, from a move they were refused for before it: the phase held
// again, whatever the spacing's error across the silence allows for, so they set at once.
TEST(EdgePhaseTracker, EdgesBackOnThePhaseHeldAfterAMoveAndASilenceSet) {
    EdgePhaseTracker tracker = Settled();
    bool moved = false;
    for (std::int64_t i = 0; i < 140; ++i) {
        const bool held = i >= 20 && i < 60;
        if (i >= 60 && i < 120) {
            continue; // silent
        }
        const std::int64_t edgeNs = i * kSecond + 400 * kMs + (held ? 700 * kUs : 0) + (i * 37 % 50) * kUs;
        const EdgeVerdict verdict = tracker.Judge(edgeNs, 1000 + i, false);
        moved = moved || IsMove(verdict);
        if (i > 120) {
            EXPECT_EQ(verdict, EdgeVerdict::InStep) << i;
        }
    }
    EXPECT_TRUE(moved);
}

// A link that holds every piece 0.8 +- 0.7 ms (0.1 to 1.5 ms): the link can only delay a pulse, so an edge
// sets the clock only when it lies close to the line under the stamps of the last minutes; every set is
// then within the millisecond of the least delay (the link's constant part, which no program can see).
TEST(EdgePhaseTracker, AJitteringLinkSetsOnlyFromEdgesCloseToTheEarliest) {
    int sets = 0;
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::int64_t> hold(100 * kUs, 1500 * kUs);
        EdgePhaseTracker tracker;
        std::int64_t worstUs = 0;
        bool toldAfterEarliest = false;
        for (std::int64_t i = 0; i < 300; ++i) {
            const std::int64_t late = hold(random);
            const EdgeVerdict verdict = tracker.Judge(i * (kSecond + 20 * kUs) + late, 1000 + i, false);
            EXPECT_FALSE(IsMove(verdict)) << "seed " << seed << ", " << i;
            if (verdict == EdgeVerdict::InStep) {
                ++sets;
                worstUs = std::max(worstUs, (late - 100 * kUs) / kUs);
            }
            if (verdict == EdgeVerdict::AfterEarliest) {
                toldAfterEarliest = true;
                EXPECT_GT(tracker.LastDeviationNs(), EdgePhaseTracker::kNearEarliestNs) << "seed " << seed;
            }
        }
        EXPECT_LE(worstUs, 1000) << "seed " << seed;
        EXPECT_TRUE(toldAfterEarliest) << "seed " << seed;
    }
    // Some forty sets in five minutes: those whose edges came close to the least delay.
    EXPECT_GE(sets, 250);
}

// The PC's oscillator 2500 ppm slow (or fast), beyond what is followed: its rate is never taken, so no
// edge sets the clock, and within seconds the refusal names the oscillator with the rate measured.
TEST(EdgePhaseTracker, AnOscillatorBeyondWhatIsFollowedIsToldWithItsRate) {
    for (const std::int64_t ppm : {-2500, 2500, -1500}) {
        EdgePhaseTracker tracker;
        int told = 0;
        for (std::int64_t i = 0; i < 60; ++i) {
            const EdgeVerdict verdict =
                tracker.Judge(i * (kSecond + ppm * kUs) + (i * 37 % 50) * kUs, 1000 + i, false);
            EXPECT_NE(verdict, EdgeVerdict::InStep) << ppm << " ppm, edge " << i;
            if (verdict == EdgeVerdict::RateBeyond) {
                ++told;
                EXPECT_NEAR(static_cast<double>(tracker.LastDeviationNs()), static_cast<double>(ppm * kUs),
                            30.0 * kUs)
                    << ppm << " ppm, edge " << i;
            }
        }
        EXPECT_GT(told, 50) << ppm << " ppm";
    }
    // A slow start: the port read later and later over the first seconds (5 ms more each), then in time.
    // The steep line through those few stamps is no oscillator, and is never told as one.
    EdgePhaseTracker slowStart;
    for (std::int64_t i = 0; i < 40; ++i) {
        const std::int64_t late = i < 5 ? i * 5 * kMs : (i * 37 % 50) * kUs;
        EXPECT_NE(slowStart.Judge(i * kSecond + late, 1000 + i, false), EdgeVerdict::RateBeyond) << i;
    }
}

// A reopen of the same receiver keeps the phase its pulses had: pulses passed on 3 ms late right after it
// are late, and the first edge after it sets nothing.
TEST(EdgePhaseTracker, AReopenKeepsThePhase) {
    EdgePhaseTracker tracker;
    for (std::int64_t i = 0; i < 5; ++i) {
        tracker.Judge(i * kSecond, 1000 + i, false);
    }
    tracker.Reset();
    EXPECT_EQ(tracker.Judge(7 * kSecond + 10 * kUs, 1007, false), EdgeVerdict::NoPhase);
    for (std::int64_t i = 8; i < 11; ++i) {
        EXPECT_EQ(tracker.Judge(i * kSecond + 3 * kMs, 1000 + i, false), EdgeVerdict::Late) << i;
    }
    EXPECT_EQ(tracker.Judge(11 * kSecond, 1011, false), EdgeVerdict::InStep);
}

// A link that holds every pulse 40 +- 15 ms (RFC 2217 across a network), or 2 +- 1 ms: the earliest stamp
// of a few seconds is no phase, so no edge sets the clock, and the reason is the scatter; a pulse seen
// steady, then with one late edge in four, is no scatter.
TEST(EdgePhaseTracker, ALinkThatScattersThePulseSetsNothing) {
    // Twenty starts of a minute each, for a link far off and for one a few times the tolerance: the few
    // sets on it are those close to its least delay once the line under its stamps gives it (some tens of
    // seconds in), within the millisecond.
    for (const auto& [least, most, sets] :
         {std::tuple{25 * kMs, 55 * kMs, 0}, std::tuple{1 * kMs, 3 * kMs, 40}}) {
        int inStep = 0;
        int scattered = 0;
        for (unsigned seed = 1; seed <= 20; ++seed) {
            EdgePhaseTracker tracker;
            std::mt19937 random(seed);
            std::uniform_int_distribution<std::int64_t> hold(least, most);
            for (std::int64_t i = 0; i < 60; ++i) {
                const std::int64_t held = hold(random);
                const EdgeVerdict verdict = tracker.Judge(i * kSecond + held, 1000 + i, false);
                EXPECT_FALSE(IsMove(verdict)) << least << " to " << most << ", seed " << seed << ", " << i;
                inStep += verdict == EdgeVerdict::InStep ? 1 : 0;
                scattered += verdict == EdgeVerdict::Scattered ? 1 : 0;
                if (verdict == EdgeVerdict::InStep) {
                    EXPECT_LE(held - least, 1 * kMs)
                        << least << " to " << most << ", seed " << seed << ", " << i;
                }
            }
        }
        EXPECT_LE(inStep, sets) << least << " to " << most;
        EXPECT_GT(scattered, 20 * 60 / 2) << least << " to " << most;
    }

    EdgePhaseTracker steady = Settled();
    for (std::int64_t i = 0; i < 100; ++i) {
        const bool late = i % 4 == 3;
        const EdgeVerdict verdict =
            steady.Judge(i * kSecond + 400 * kMs + (late ? 2 * kMs : 0), 1000 + i, false);
        EXPECT_EQ(verdict, late ? EdgeVerdict::Late : EdgeVerdict::InStep) << i;
    }
}

// Stamps read with the data behind them while the spacing is not yet measured (the program held up at each
// edge from its start) are late for that reason, not for want of the spacing.
TEST(EdgePhaseTracker, AStalledStartIsNoWantOfTheSpacing) {
    EdgePhaseTracker tracker;
    tracker.Judge(0, 1000, false);
    tracker.Judge(kSecond, 1001, false);
    for (std::int64_t i = 2; i < 12; ++i) {
        EXPECT_EQ(tracker.Judge(i * kSecond + 270 * kMs, 1000 + i, true), EdgeVerdict::Late) << i;
    }
}
