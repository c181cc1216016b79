// Where a View menu window opens the first time: beside the frame where there is room, else below or above
// it, else over the frame but never over the clock.
#include "app/ViewWindowPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Describe(const CRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
           std::to_string(r.Height());
}

TEST(ViewWindowPlacement, GoesWhereThereIsRoomAndNeverOverTheClock) {
    const CRect work(0, 0, 1280, 1024);
    struct Case {
        const char* what;
        CRect frame;
        CSize size;
        std::vector<CRect> shown;
        CRect expected;
    };
    const std::vector<Case> cases = {
        {"room on the right", CRect(10, 10, 650, 710), CSize(300, 200), {}, CRect(650, 10, 950, 210)},
        {"below the window already on the right",
         CRect(10, 10, 650, 710),
         CSize(300, 200),
         {CRect(650, 10, 950, 400)},
         CRect(650, 400, 950, 600)},
        {"the right column full: left",
         CRect(400, 10, 1040, 710),
         CSize(240, 600),
         {CRect(1040, 10, 1280, 500)},
         CRect(160, 10, 400, 610)},
        {"frame at x=600, neither side has room: below it",
         CRect(600, 10, 1240, 710),
         CSize(620, 300),
         {},
         CRect(600, 710, 1220, 1010)},
        {"below taken: right of the window already there",
         CRect(0, 10, 1240, 610),
         CSize(400, 300),
         {CRect(0, 610, 500, 1000)},
         CRect(500, 610, 900, 910)},
        {"no room below: above",
         CRect(600, 420, 1240, 1020),
         CSize(620, 300),
         {},
         CRect(600, 120, 1220, 420)},
        {"a frame as tall as the screen: over it at the screen's edge, below the clock",
         CRect(600, 0, 1240, 1024),
         CSize(620, 300),
         {},
         CRect(660, 150, 1280, 450)},
        {"and the next one below that",
         CRect(600, 0, 1240, 1024),
         CSize(620, 300),
         {CRect(660, 150, 1280, 450)},
         CRect(660, 450, 1280, 750)},
    };
    for (const Case& c : cases) {
        // The clock: across the top of the frame's form, 140 pixels high below a caption of 10.
        const CRect clock(c.frame.left + 10, c.frame.top + 10, c.frame.right - 10, c.frame.top + 150);
        const CRect place = PlaceViewWindow(c.frame, clock, c.size, work, c.shown);
        EXPECT_EQ(Describe(place), Describe(c.expected)) << c.what;
        CRect both;
        EXPECT_FALSE(both.IntersectRect(&place, &clock)) << c.what << ": over the clock";
    }
}

// Only a window taller than all the room around the clock comes over it, pulled within the screen.
TEST(ViewWindowPlacement, AWindowWithNoRoomAnywhereStaysOnTheScreen) {
    const CRect work(0, 0, 1280, 1024);
    const CRect frame(600, 0, 1240, 1024);
    const CRect clock(610, 100, 1230, 500);
    EXPECT_EQ(Describe(PlaceViewWindow(frame, clock, CSize(620, 600), work, {})),
              Describe(CRect(660, 0, 1280, 600)));
}

} // namespace
