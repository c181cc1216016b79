/*
 * Runs one EdgePairing through a table of edges in order, checking which ones pair with the edge
 * just before, then checks that a reset starts it over.
 */
#include "app/EdgePairing.h"

#include <gtest/gtest.h>

#include <cstdint>

// Each edge against the one before: whole receiver seconds apart on the monotonic clock, within 1 ms.
TEST(EdgePairing, AnEdgeKeepsStepWithTheOneBefore) {
    constexpr std::int64_t kSecond = 1'000'000'000;
    struct Edge {
        const char* what;
        // At 14 s + 2.4 ms the step from 13 s + 0.4 ms is 1.002 s against one labelled second, so
        // 2 ms off.
        std::int64_t atNs;
        // Equal steps on both clocks are not enough: two seconds pair, five do not.
        std::int64_t rxSeconds;
        bool paired;
    } edges[] = {
        {"the first: nothing to compare", 10 * kSecond, 1000, false},
        {"a second later", 11 * kSecond, 1001, true},
        {"a tick dropped: two seconds on both clocks", 13 * kSecond + 400'000, 1003, true},
        {"stamped 2 ms late", 14 * kSecond + 2'400'000, 1004, false},
        {"in step again, but with the late one", 15 * kSecond + 400'000, 1005, false},
        {"and then with a good one", 16 * kSecond + 400'000, 1006, true},
        {"the receiver's time back an hour", 17 * kSecond + 400'000, 1006 - 3600 + 1, false},
        {"steady after the jump", 18 * kSecond + 400'000, 1006 - 3600 + 2, true},
        {"the same receiver second twice", 19 * kSecond + 400'000, 1006 - 3600 + 2, false},
        {"five seconds without an edge", 24 * kSecond + 400'000, 1006 - 3600 + 7, false},
        {"a second later", 25 * kSecond + 400'000, 1006 - 3600 + 8, true},
    };
    EdgePairing pairing;
    // Row order matters, since a refused edge still becomes the reference for the next.
    for (const Edge& e : edges) {
        EXPECT_EQ(pairing.Pair(e.atNs, e.rxSeconds), e.paired) << e.what;
    }
    pairing.Reset();
    // One second past the last row on both clocks, so only the reset explains the refusal.
    EXPECT_FALSE(pairing.Pair(26 * kSecond + 400'000, 1006 - 3600 + 9)) << "after a reset";
    EXPECT_TRUE(pairing.Pair(27 * kSecond + 400'000, 1006 - 3600 + 10));
}
