#include "platform/serial/ModemTracker.h"

#include <gtest/gtest.h>

namespace {

using doliva::serial::kLineCts;
using doliva::serial::kLineDcd;
using doliva::serial::kLineDsr;
using doliva::serial::ModemSample;
using doliva::serial::ModemTracker;

ModemSample Sample(DWORD levels, std::uint32_t dcdCount, std::int64_t seconds = 0) {
    ModemSample s;
    s.stamp.seconds = seconds;
    s.counter = seconds;
    s.levels = levels;
    s.haveCounts = true;
    s.counts[kLineDcd] = dcdCount;
    return s;
}

struct EdgeCase {
    const char* what;
    bool wasHigh;
    std::uint32_t transitions;
    bool nowHigh;
    DWORD rises;
    bool pulse;
    bool fell;
};

class ModemTrackerEdges : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(ModemTrackerEdges, CountsRisesFromCountersAndLevel) {
    const EdgeCase& c = GetParam();
    ModemTracker tracker;
    tracker.Rebase(Sample(c.wasHigh ? MS_RLSD_ON : 0, 10));
    const DWORD events = tracker.Apply(Sample(c.nowHigh ? MS_RLSD_ON : 0, 10 + c.transitions, 42));
    const ModemLineStamp& dcd = tracker.Stamp().dcd;
    EXPECT_EQ(events, c.transitions > 0 ? DWORD{EV_RLSD} : DWORD{0}) << c.what;
    EXPECT_EQ(dcd.rises, c.rises) << c.what;
    EXPECT_EQ(dcd.changes, c.transitions) << c.what;
    EXPECT_EQ(dcd.lastRise.seconds, c.rises > 0 ? 42 : 0) << c.what;
    EXPECT_EQ(dcd.lastWasPulse != FALSE, c.pulse) << c.what;
    // A fall is stamped too, also one taken in with a rise: the low time before the next rise tells an
    // inverted pulse.
    EXPECT_EQ(dcd.lastFallCounter, c.fell ? 42 : 0) << c.what;
    EXPECT_EQ(dcd.level != FALSE, c.nowHigh) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModemTrackerEdges,
    ::testing::Values(EdgeCase{"rise", false, 1, true, 1, false, false},
                      EdgeCase{"fall", true, 1, false, 0, false, true},
                      EdgeCase{"pulse already fallen when read", false, 2, false, 1, true, true},
                      EdgeCase{"dip while high", true, 2, true, 1, false, true},
                      EdgeCase{"two pulses, the last still high", false, 3, true, 2, false, true},
                      EdgeCase{"nothing", false, 0, false, 0, false, false}));

TEST(ModemTracker, WithoutCountersALevelChangeIsOneTransition) {
    ModemTracker tracker;
    ModemSample low;
    tracker.Rebase(low);
    ModemSample high;
    high.levels = MS_DSR_ON | MS_CTS_ON;
    high.stamp.seconds = 7;
    EXPECT_EQ(tracker.Apply(high), DWORD{EV_DSR | EV_CTS});
    EXPECT_EQ(tracker.Stamp().dsr.rises, 1u);
    EXPECT_EQ(tracker.Stamp().cts.lastRise.seconds, 7);
    EXPECT_EQ(tracker.Apply(high), 0u); // the same levels again: no change
}

TEST(ModemTracker, ALevelChangeCountsEvenWhenTheCounterLags) {
    ModemTracker tracker;
    tracker.Rebase(Sample(0, 5));
    EXPECT_EQ(tracker.Apply(Sample(MS_RLSD_ON, 5)), DWORD{EV_RLSD});
    EXPECT_EQ(tracker.Stamp().dcd.rises, 1u);
}

TEST(ModemTracker, RebaseReportsNothingAndSetsTheReference) {
    ModemTracker tracker;
    tracker.Rebase(Sample(MS_RLSD_ON, 100));
    EXPECT_EQ(tracker.Stamp().dcd.rises, 0u);
    EXPECT_EQ(tracker.Apply(Sample(MS_RLSD_ON, 100)), 0u);
    EXPECT_EQ(tracker.Apply(Sample(0, 101)), DWORD{EV_RLSD});
    EXPECT_EQ(tracker.Stamp().dcd.rises, 0u);
}

// A rise soon after the rise that began a pulse is its bounce: counted among the rises, but not as a pulse,
// and the pulse keeps its own stamps (with the fall before it, for the low time). A rise whose spacing the
// stamps cannot show (either stamped only as an upper bound, or several in one sample) begins a pulse,
// unless it was read together with the pulse's rise with no byte between them: however the bytes were split
// into reads, the bounce is then the pulse's, and the pulse's stamp is as good as the bounce's.
TEST(ModemTracker, ARiseSoonAfterAPulsesRiseIsItsBounce) {
    struct Case {
        const char* what;
        LONGLONG after; // performance-counter counts after the pulse's rise
        bool pulseShared;
        bool bounceShared;
        std::uint32_t transitions; // from low
        bool bounce;
        ULONGLONG bytesBetween = 1;
    };
    const Case cases[] = {
        {"a rise 3 ms after", 30'000, false, false, 2, true},
        {"just inside the window", kModemBounceCounts - 1, false, false, 2, true},
        {"at the window's end", kModemBounceCounts, false, false, 2, false},
        {"the pulse's stamp an upper bound", 30'000, true, false, 2, false},
        {"the rise's stamp an upper bound", 30'000, false, true, 2, false},
        {"two rises in one sample", 30'000, false, false, 4, false},
        {"the pulse and its bounce in one read", 0, true, false, 2, true, 0},
        {"in one read, both upper bounds", 0, true, true, 2, true, 0},
        {"in one read, bytes between them", 0, true, false, 2, false, 3},
    };
    for (const Case& c : cases) {
        ModemTracker tracker;
        tracker.Rebase(Sample(0, 0, 1));
        tracker.Apply(Sample(0, 2, 10)); // a fall before the pulse (and a rise before it long ago)
        ModemSample rise = Sample(MS_RLSD_ON, 3, 1'000'000);
        rise.stampShared = c.pulseShared;
        tracker.Apply(rise, 40);
        ModemSample bounce = Sample(MS_RLSD_ON, 3 + c.transitions, 1'000'000);
        bounce.counter += c.after;
        bounce.stampShared = c.bounceShared;
        tracker.Apply(bounce, 40 + c.bytesBetween);
        const ModemLineStamp& dcd = tracker.Stamp().dcd;
        EXPECT_EQ(dcd.rises, 2 + c.transitions / 2) << c.what;
        EXPECT_EQ(dcd.pulseRises, c.bounce ? 2u : dcd.rises) << c.what;
        EXPECT_EQ(dcd.lastRiseCounter, bounce.counter) << c.what;
        EXPECT_EQ(dcd.pulseRise.counter, c.bounce ? rise.counter : bounce.counter) << c.what;
        EXPECT_EQ(dcd.pulseRise.bytesBefore, c.bounce ? 40u : 40u + c.bytesBetween) << c.what;
        EXPECT_EQ(dcd.pulseRise.fallCounter, c.bounce ? 10 : bounce.counter) << c.what;
        EXPECT_EQ(dcd.pulseRise.stampShared != FALSE,
                  c.bounce ? c.pulseShared && c.bounceShared : c.bounceShared)
            << c.what;
    }
}

} // namespace
