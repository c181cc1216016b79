#include "app/LeastDelayLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

constexpr std::int64_t kUs = 1'000;
constexpr std::int64_t kMs = 1'000'000;
constexpr std::int64_t kSecond = 1'000'000'000;

} // namespace

// A link holding each pulse 1 to 3 ms, the PC's oscillator 30 ppm fast and its spacing taken as 0: from a
// minute of stamps on, the line gives how far each edge lies above the least delay, within a few hundred
// microseconds at worst (its ends rest on a quarter's earliest stamps) and some tens on the whole, and the
// spacing within a few ppm.
TEST(LeastDelayLine, GivesTheLeastDelayAndTheSpacingOfAScatteredLink) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<std::int64_t> hold(1 * kMs, 3 * kMs);
        LeastDelayLine line;
        int known = 0;
        double errorSumUs = 0;
        for (std::int64_t i = 0; i < 240; ++i) {
            const std::int64_t held = hold(random);
            const std::int64_t edge = i * (kSecond + 30 * kUs) + held;
            const LeastDelayLine::Fit fit = line.At(edge, 0);
            if (i < LeastDelayLine::kLeastSeconds) {
                EXPECT_FALSE(fit.known) << "seed " << seed << ", " << i;
            }
            if (fit.known) {
                ++known;
                const std::int64_t error = fit.aboveNs - (held - 1 * kMs);
                errorSumUs += static_cast<double>(error < 0 ? -error : error) / kUs;
                EXPECT_LE(error < 0 ? -error : error, 400 * kUs) << "seed " << seed << ", " << i;
                EXPECT_NEAR(static_cast<double>(fit.rateNs), 30.0 * kUs, 5.0 * kUs) << "seed " << seed << ", " << i;
            }
            line.Add(edge);
        }
        EXPECT_GT(known, 120) << "seed " << seed;
        EXPECT_LT(errorSumUs / known, 100.0) << "seed " << seed;
    }
}

// A delay that changed within the span (the pulses passed on 4 ms later from the 100th second) bends the
// envelope: no line until the stamps before the change have left it, and said bent (the change), not merely
// loose, while both delays lie well within the span. A spike 30 ms before a pulse does the same: no line rather
// than a wrong one.
TEST(LeastDelayLine, NoLineAcrossAMoveOrASpike) {
    LeastDelayLine moved;
    for (std::int64_t i = 0; i < 300; ++i) {
        const std::int64_t edge = i * kSecond + (i * 37 % 50) * kUs + (i >= 100 ? 4 * kMs : 0);
        const LeastDelayLine::Fit fit = moved.At(edge, 0);
        if (i >= 100 && i < 100 + LeastDelayLine::kSeconds) {
            EXPECT_FALSE(fit.known && fit.aboveNs < 3 * kMs) << i;
        }
        if (i >= 100 + LeastDelayLine::kSeconds / 4 + 2 && i < 100 + LeastDelayLine::kSeconds * 3 / 4) {
            EXPECT_TRUE(fit.bent) << i;
        }
        if (i < 100) {
            EXPECT_FALSE(fit.bent) << i;
        }
        if (i >= 100 + LeastDelayLine::kSeconds + LeastDelayLine::kLeastSeconds) {
            EXPECT_TRUE(fit.known) << i;
        }
        moved.Add(edge);
    }

    LeastDelayLine spiked;
    for (std::int64_t i = 0; i < 100; ++i) {
        const std::int64_t edge = i * kSecond + (i * 37 % 50) * kUs - (i == 70 ? 30 * kMs : 0);
        const LeastDelayLine::Fit fit = spiked.At(edge, 0);
        if (i == 69) {
            EXPECT_TRUE(fit.known);
        }
        if (i > 70) {
            EXPECT_FALSE(fit.known) << i;
        }
        spiked.Add(edge);
    }
}
