#include "app/MessageStartPhase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;

// The stamps of one case, a receiver second each: how far each lies off the receiver's first start (ms),
// where the phase must then lie against that start (ms, within `withinMs`), and which stamps are too far from
// the phase to set from. The receiver starts its data on a PC clock `ppm` fast.
struct Fixture {
    const char* name;
    int ppm;
    std::vector<double> offMs;
    std::vector<double> phaseMs;
    std::string far; // per stamp: 'x' too far, '.' not
    double withinMs = 0.3;
};

// A stamp's error: what a second's data counted back over a whole second's read is off by (the sender
// falling behind the line's rate, or catching up in bursts), 2 ms either way, or far more once in a while.
const Fixture kFixtures[] = {
    {"steady", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ".........."},
    {"stamps scattered 2 ms either way",
     0,
     {1.5, -2, 0.5, 2, -1.5, 0, -0.5, 1, -2, 1.5, 0.5, -1},
     std::vector<double>(12, 0),
     "............",
     1.0},
    {"one late", 0, {0, 0.5, -0.5, 0, 17, 0, 0.5, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, "....x..."},
    {"one early", 0, {0, 0.5, -0.5, 0, -8, 0, 0.5, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, "....x..."},
    {"the first stamp late", 0, {12, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, "....."},
    {"a run of late ones", 0, {0, 0, 0, 0, 0, 9, 14, 6, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, ".....xxx.."},
    {"the receiver's start 8 ms later for good",
     0,
     {0, 0, 0, 0, 0, 8, 8, 8, 8, 8, 8, 8},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 8, 8},
     ".....xxxx..."},
    {"a PC oscillator 300 ppm fast",
     300,
     {0, 1, -1, 2, -2, 1.5, -1.5, 0.5, 0, -0.5, 1, -1, 0, 2, -2, 0},
     std::vector<double>(16, 0),
     "................",
     2.0},
    {"a PC oscillator 300 ppm slow, one stamp late",
     -300,
     {0, 1, -1, 2, -2, 1.5, -1.5, 0.5, 0, -0.5, 12, -1, 0, 2, -2, 0},
     std::vector<double>(16, 0),
     "..........x.....",
     2.0},
};

// Each stamp judged against the phase of the stamps kept with it: the phase stays with the receiver's start
// (within the scatter's median), a stamp far from it is told, and a lasting move is followed once most of the
// starts kept have moved.
TEST(MessageStartPhase, ThePhaseIsTheMedianOfTheStartsCarriedOnAndStampsFarFromItAreTold) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.offMs.size(), f.far.size());
        ASSERT_EQ(f.offMs.size(), f.phaseMs.size());
        MessageStartPhase phase;
        const std::int64_t spacingNs = kNsPerSecond + f.ppm * 1000;
        for (std::size_t i = 0; i < f.offMs.size(); ++i) {
            const auto second = static_cast<std::int64_t>(100 + i);
            const std::int64_t receiverStartNs = 7 * kNsPerSecond + second * spacingNs;
            const auto offNs = static_cast<std::int64_t>(f.offMs[i] * kNsPerMs);
            const MessageStartPhase::Judged judged = phase.Take(second, receiverStartNs + offNs);
            if (i + 1 < MessageStartPhase::kMinStarts) {
                EXPECT_FALSE(judged.far) << "stamp " << i << ": judged against too few starts";
                continue;
            }
            const std::int64_t expectedNs =
                receiverStartNs + static_cast<std::int64_t>(f.phaseMs[i] * kNsPerMs);
            EXPECT_LE(std::llabs(judged.phaseNs - expectedNs),
                      static_cast<std::int64_t>(f.withinMs * kNsPerMs))
                << "stamp " << i << ": the phase " << (judged.phaseNs - expectedNs) / 1000 << " us off";
            EXPECT_EQ(judged.far, f.far[i] == 'x') << "stamp " << i;
            EXPECT_EQ(judged.offNs, receiverStartNs + offNs - judged.phaseNs) << "stamp " << i;
        }
    }
}

// The starts carried by the spacing they keep, measured once three pairs of them lie 8 s apart: on a PC
// oscillator 500 ppm fast or slow the phase then lies with the receiver's start within the microseconds of
// the division, where carried by the nominal second it lay milliseconds off; a start late once moves no
// spacing.
TEST(MessageStartPhase, StartsAreCarriedByTheSpacingTheyKeep) {
    for (const int ppm : {500, -500}) {
        SCOPED_TRACE(ppm);
        MessageStartPhase phase;
        const std::int64_t spacingNs = kNsPerSecond + ppm * 1000;
        for (std::int64_t i = 0; i < 24; ++i) {
            const std::int64_t receiverStartNs = 7 * kNsPerSecond + i * spacingNs;
            const std::int64_t lateNs = i == 12 ? 20 * kNsPerMs : 0;
            const MessageStartPhase::Judged judged = phase.Take(200 + i, receiverStartNs + lateNs);
            if (i >= MessageStartPhase::kSpacingBaseSeconds + 2) {
                EXPECT_LE(std::llabs(judged.phaseNs - receiverStartNs), 10'000) << i;
            }
        }
    }
}

// A receiver whose time went back (a replay started over) keeps none of the starts before; nor do starts left
// behind by a gap longer than the window. A start is judged against the phase only when enough starts it
// follows on from are kept.
TEST(MessageStartPhase, StartsBeforeTheReceiversTimeWentBackOrBeforeALongGapAreForgotten) {
    for (const std::int64_t resumeAt : {std::int64_t{50}, 103 + MessageStartPhase::kWindowSeconds + 1}) {
        SCOPED_TRACE(resumeAt);
        MessageStartPhase phase;
        for (std::int64_t second = 100; second < 104; ++second) {
            phase.Take(second, second * kNsPerSecond);
        }
        EXPECT_TRUE(phase.Judges(104));
        // Starts 30 ms off the old phase: the phase is theirs alone.
        const std::int64_t shiftNs = 30 * kNsPerMs;
        for (std::size_t i = 0; i < MessageStartPhase::kMinStarts; ++i) {
            const std::int64_t second = resumeAt + static_cast<std::int64_t>(i);
            EXPECT_EQ(phase.Judges(second), i + 1 >= MessageStartPhase::kMinStarts) << i;
            const MessageStartPhase::Judged judged = phase.Take(second, second * kNsPerSecond + shiftNs);
            EXPECT_FALSE(judged.far) << i;
            EXPECT_EQ(judged.phaseNs, second * kNsPerSecond + shiftNs) << i;
        }
    }
}

} // namespace
