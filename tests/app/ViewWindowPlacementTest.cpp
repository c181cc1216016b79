// Where a View menu window opens the first time: beside the frame where there is room, else below or above
// it, else over the frame below the clock, else where it covers the least of the caption, the clock and the
// windows shown.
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
        const CRect caption(c.frame.left, c.frame.top, c.frame.right, c.frame.top + 10);
        const CRect clock(c.frame.left + 10, c.frame.top + 10, c.frame.right - 10, c.frame.top + 150);
        const CRect place = PlaceViewWindow(c.frame, caption, clock, c.size, work, c.shown);
        EXPECT_EQ(Describe(place), Describe(c.expected)) << c.what;
        CRect both;
        EXPECT_FALSE(both.IntersectRect(&place, &clock)) << c.what << ": over the clock";
    }
}

// A frame whose bottom is below the screen's, beside which nothing fits: the window comes over the frame,
// never over its caption (the buttons, the menu) nor over a window shown when there is room elsewhere, and
// covers as little of the clock as it must.
TEST(ViewWindowPlacement, OverAFrameOffTheScreenClearOfTheCaptionAndTheWindowsShown) {
    const CRect work(0, 0, 1280, 1024);
    const CRect frame(300, 250, 940, 1400);
    const CRect caption(300, 250, 940, 290);
    struct Case {
        const char* what;
        CRect clock;
        CSize size;
        std::vector<CRect> shown;
        CRect expected;
    };
    const std::vector<Case> cases = {
        {"room below the clock at the screen's left edge, Raw Data at its right",
         CRect(305, 290, 935, 400),
         CSize(355, 445),
         {CRect(800, 400, 1280, 710)},
         CRect(0, 400, 355, 845)},
        {"both edges taken below the clock: between the windows there",
         CRect(305, 290, 935, 400),
         CSize(355, 445),
         {CRect(800, 400, 1280, 1024), CRect(0, 400, 300, 1024)},
         CRect(445, 400, 800, 845)},
        {"no room below the clock: over the least of it, at the bottom right",
         CRect(305, 290, 935, 600),
         CSize(355, 445),
         {},
         CRect(925, 579, 1280, 1024)},
    };
    for (const Case& c : cases) {
        const CRect place = PlaceViewWindow(frame, caption, c.clock, c.size, work, c.shown);
        EXPECT_EQ(Describe(place), Describe(c.expected)) << c.what;
        CRect both;
        EXPECT_FALSE(both.IntersectRect(&place, &caption)) << c.what << ": over the caption";
        for (const CRect& shown : c.shown) {
            EXPECT_FALSE(both.IntersectRect(&place, &shown)) << c.what << ": over " << Describe(shown);
        }
    }
}

// A frame at (300,250) on a screen 800 high, Raw Data at the right below the clock: the sky plot, too tall
// for the room below the clock, covers a corner of the clock's box at the left rather than most of Raw Data
// at the right (or the caption's buttons above it).
TEST(ViewWindowPlacement, ACornerOfTheClocksBoxRatherThanMostOfAnotherWindow) {
    const CRect work(0, 0, 1280, 800);
    const CRect frame(300, 250, 950, 975);
    const CRect caption(300, 250, 950, 290);
    const CRect clock(339, 332, 910, 388);
    const CRect rawData(798, 388, 1280, 700);
    EXPECT_EQ(Describe(PlaceViewWindow(frame, caption, clock, CSize(356, 416), work, {rawData})),
              Describe(CRect(0, 384, 356, 800)));
}

// A window taller than all the room around the clock covers the least of the clock it can, never the
// caption, and stays on the screen.
TEST(ViewWindowPlacement, AWindowWithNoRoomAnywhereCoversTheLeastOfTheClock) {
    const CRect work(0, 0, 1280, 1024);
    const CRect frame(600, 0, 1240, 1024);
    const CRect caption(600, 0, 1240, 40);
    const CRect clock(610, 100, 1230, 500);
    EXPECT_EQ(Describe(PlaceViewWindow(frame, caption, clock, CSize(620, 600), work, {})),
              Describe(CRect(0, 424, 620, 1024)));
}

} // namespace
