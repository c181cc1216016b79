#include "ChartTestSupport.h"

#include "chart/SRGGridLines.h"
#include "chart/SRGTickMarks.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <vector>

using charttest::Canvas;

namespace {
constexpr COLORREF kMajor = RGB(255, 0, 0);
constexpr COLORREF kMinor = RGB(0, 0, 255);

// Ticks at (20, 50) and (120, 50) along a horizontal axis, majors red, set up further by `configure`.
void DrawTicks(Canvas& canvas, const std::function<void(SRGTickMarks&)>& configure) {
    CPtrList positions;
    POINT a{20, 50}, b{120, 50};
    positions.AddTail(&a);
    positions.AddTail(&b);
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* ticks = new SRGTickMarks;
    ticks->SetTickPositions(&positions);
    ticks->SetMajorTickColor(kMajor);
    configure(*ticks);
    chart.AddComponent(ticks);
    chart.DrawGraph(canvas.DC(), nullptr);
}
} // namespace

TEST(ChartTickMarks, MajorTicksAtThePointsAndMinorOnesBetween) {
    Canvas canvas(140, 80);
    DrawTicks(canvas, [](SRGTickMarks& ticks) {
        ticks.SetMinorTickColor(kMinor);
        ticks.SetMinorTickCount(3);
    });

    // Along a horizontal axis with the side flag clear each tick runs down from its point.
    for (int x : {20, 120}) {
        EXPECT_EQ(canvas.At(x, 52), kMajor) << x;
        EXPECT_EQ(canvas.At(x, 47), RGB(255, 255, 255)) << x;
    }
    // Minor ticks at a quarter, a half and three quarters, shorter than the major ones.
    for (int x : {45, 70, 95}) {
        EXPECT_EQ(canvas.At(x, 51), kMinor) << x;
        EXPECT_EQ(canvas.At(x, 55), RGB(255, 255, 255)) << x;
    }
    EXPECT_EQ(canvas.Count(RECT{21, 45, 44, 60}, kMinor), 0); // nothing else between
    EXPECT_GT(canvas.Count(RECT{0, 53, 140, 56}, kMajor), 0);
}

TEST(ChartTickMarks, TheSideFlagTurnsTheTicksOver) {
    Canvas canvas(140, 80);
    DrawTicks(canvas, [](SRGTickMarks& ticks) { ticks.SetTickSide(TRUE); });
    EXPECT_EQ(canvas.At(20, 47), kMajor);
    EXPECT_EQ(canvas.At(20, 52), RGB(255, 255, 255));
}

namespace {
// Grid lines of an axis style over the plot (20, 20)-(120, 80) through the given points, majors red and one
// blue minor line between two points.
struct Grid {
    Grid(int axisStyle, bool vertical, std::initializer_list<POINT> at) : points(at) {
        chart.SetOffscreen(FALSE);
        for (POINT& p : points) {
            positions.AddTail(&p);
        }
        lines = new SRGGridLines;
        lines->GetStyle().SetAxisStyle(axisStyle);
        lines->SetPlotRect(CRect(20, 20, 120, 80));
        lines->SetVertical(vertical);
        lines->SetLinePositions(&positions);
        lines->SetMajorColor(kMajor);
        lines->SetMinorColor(kMinor);
        lines->SetMinorLineCount(1);
        chart.AddComponent(lines);
        chart.DrawGraph(canvas.DC(), nullptr);
    }
    std::vector<POINT> points;
    CPtrList positions;
    SRGraph chart;
    SRGGridLines* lines = nullptr;
    Canvas canvas{140, 100};
};
} // namespace

// Plain lines run across the plot from whichever edge their point lies on; minor ones between.
TEST(ChartGridLines, PlainLinesCrossThePlotFromTheirEdge) {
    Grid horizontal(2, false, {{20, 40}, {120, 60}});
    EXPECT_EQ(horizontal.canvas.At(70, 40), kMajor);
    EXPECT_EQ(horizontal.canvas.At(70, 60), kMajor);
    EXPECT_EQ(horizontal.canvas.At(70, 50), kMinor);
    EXPECT_EQ(horizontal.canvas.At(125, 60), RGB(255, 255, 255));

    Grid vertical(2, true, {{50, 80}, {90, 20}});
    EXPECT_EQ(vertical.canvas.At(50, 50), kMajor);
    EXPECT_EQ(vertical.canvas.At(90, 50), kMajor);
    EXPECT_EQ(vertical.canvas.At(70, 50), kMinor);
}

// A depth line from the bottom edge climbs 10 pixels right and up first, then runs up the back wall.
TEST(ChartGridLines, DepthLinesStepBackAndAutomaticStylesFollowTheGraph) {
    Grid depth(11, true, {{50, 80}});
    EXPECT_EQ(depth.canvas.At(60, 40), kMajor);
    EXPECT_EQ(depth.canvas.At(50, 40), RGB(255, 255, 255));

    Grid none(9, true, {{50, 80}});
    EXPECT_EQ(none.canvas.CountOther(RECT{0, 0, 140, 100}, RGB(255, 255, 255)), 0);

    // Automatic grid lines of a pie chart take axis style 9: none.
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    Canvas canvas(140, 100);
    CPtrList positions;
    POINT p{50, 80};
    positions.AddTail(&p);
    auto* pie = new SRGGridLines;
    pie->GetStyle().SetAxisStyle(1);
    pie->GetStyle().SetGraphStyle(4);
    pie->SetPlotRect(CRect(20, 20, 120, 80));
    pie->SetVertical(TRUE);
    pie->SetLinePositions(&positions);
    chart.AddComponent(pie);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(pie->GetStyle().GetAxisStyle(), 9);
    EXPECT_EQ(canvas.CountOther(RECT{0, 0, 140, 100}, RGB(255, 255, 255)), 0);
}
