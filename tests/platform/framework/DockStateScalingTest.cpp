// Positions a saved layout holds come back scaled to the current screen; a rectangle keeps its size, and
// one read from damaged bytes with edges near the int range stops at its ends instead of overflowing.
#include "platform/framework/CDockState.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Saved on 1000 x 800, restored on twice that.
class DoubledScreenDockState : public CDockState {
public:
    DoubledScreenDockState() { SetScreenSize(CSize(1000, 800)); }
    CSize GetCurrentScreenSize() const override { return CSize(2000, 1600); }
};

TEST(DockStateScaling, RectanglesMoveWithTheScreenKeepingTheirSizeWithinTheIntRange) {
    constexpr LONG kMax = std::numeric_limits<LONG>::max();
    constexpr LONG kMin = std::numeric_limits<LONG>::min();
    struct Case {
        CRect saved;
        CRect restored;
    };
    const Case cases[] = {
        {CRect(100, 50, 300, 150), CRect(200, 100, 400, 200)},
        {CRect(-1, -1, 10, 10), CRect(-1, -1, 10, 10)}, // -1 is "no place" and stays
        {CRect(1000000000, 1000000000, kMax, kMax), CRect(2000000000, 2000000000, kMax, kMax)},
        {CRect(-1000000000, -1000000000, kMin, kMin), CRect(-2000000000, -2000000000, kMin, kMin)},
        {CRect(kMin + 1, 0, kMax, 10), CRect(-1, 0, kMax, 10)}, // a left past the range scales to -1
    };
    DoubledScreenDockState state;
    for (const Case& c : cases) {
        CRect rect = c.saved;
        state.ScaleRectPos(rect);
        EXPECT_EQ(rect, c.restored) << &c - cases;
    }
}

} // namespace
