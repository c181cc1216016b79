#include "platform/display/DirtyRects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::vector<RECT> Sorted(const DirtyRects& d) {
    std::vector<RECT> out(d.Rects().begin(), d.Rects().end());
    std::sort(out.begin(), out.end(),
              [](const RECT& a, const RECT& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; });
    return out;
}

struct Case {
    const char* name;
    std::vector<RECT> added;
    std::vector<RECT> expected; // sorted by top, then left
};

class DirtyRectsCases : public ::testing::TestWithParam<Case> {};

TEST_P(DirtyRectsCases, KeepsApartWhatIsApartAndMergesTheRest) {
    DirtyRects d;
    for (const RECT& r : GetParam().added) {
        d.Add(r);
    }
    const std::vector<RECT> got = Sorted(d);
    ASSERT_EQ(got.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(got[i] == GetParam().expected[i])
            << "rectangle " << i << ": " << got[i].left << "," << got[i].top << "," << got[i].right << ","
            << got[i].bottom;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, DirtyRectsCases,
    ::testing::Values(
        // A clock at the top and an icon at the bottom stay two: nothing between them is shown again.
        Case{
            "FarApart", {{10, 10, 500, 60}, {300, 600, 320, 620}}, {{10, 10, 500, 60}, {300, 600, 320, 620}}},
        Case{"Empty", {{5, 5, 5, 50}, {0, 0, 10, -1}}, {}},
        Case{"Overlapping", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        Case{"SharingAnEdge", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        // A third that bridges two kept apart joins all three.
        Case{"Bridging", {{0, 0, 10, 10}, {50, 0, 60, 10}, {5, 0, 55, 10}}, {{0, 0, 60, 10}}},
        // A fifth rectangle merges the two closest; the others stay as they were.
        Case{"OverTheLimit",
             {{0, 0, 10, 10}, {100, 0, 110, 10}, {0, 100, 10, 110}, {100, 100, 110, 110}, {12, 0, 20, 10}},
             {{0, 0, 20, 10}, {100, 0, 110, 10}, {0, 100, 10, 110}, {100, 100, 110, 110}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DirtyRects, BoundsAndClear) {
    DirtyRects d;
    EXPECT_TRUE(d.Empty());
    d.Add({10, 20, 30, 40});
    d.Add({100, 5, 120, 15});
    EXPECT_TRUE(d.Bounds() == (RECT{10, 5, 120, 40}));
    d.Clear();
    EXPECT_TRUE(d.Empty());
    EXPECT_TRUE(d.Bounds() == (RECT{}));
}

} // namespace
