#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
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

// Minor ticks are the major length times the ratio, rounded: 20 x 0.75 = 15.
TEST(ChartTickMarks, MinorTicksTakeTheRatioOfTheMajorLength) {
    Canvas canvas(140, 80);
    DrawTicks(canvas, [](SRGTickMarks& ticks) {
        ticks.SetMajorTickLength(20);
        ticks.SetMinorTickColor(kMinor);
        ticks.SetMinorTickCount(1);
    });
    EXPECT_EQ(canvas.At(20, 69), kMajor);
    EXPECT_EQ(canvas.At(70, 64), kMinor);
    EXPECT_EQ(canvas.At(70, 66), RGB(255, 255, 255));
}

TEST(ChartTickMarks, TheArchiveKeepsTheSettingsButNotThePositions) {
    CPtrList positions;
    SRGraph chart;
    auto* ticks = new SRGTickMarks;
    ticks->SetMinorTickWidth(2);
    ticks->SetMajorTickWidth(3);
    ticks->SetMinorTickColor(kMinor);
    ticks->SetMajorTickColor(kMajor);
    ticks->SetTickSide(TRUE);
    ticks->SetMajorTickLength(9);
    ticks->SetMinorTickRatio(0.5);
    ticks->SetMinorTickCount(4);
    ticks->SetTickPositions(&positions);
    chart.AddComponent(ticks);
    auto* grid = new SRGGridLines;
    grid->SetMajorPenStyle(PS_DASH);
    grid->SetMinorPenStyle(PS_DOT);
    grid->SetMajorWidth(3);
    grid->SetMinorWidth(2);
    grid->SetMajorColor(kMajor);
    grid->SetMinorColor(kMinor);
    grid->SetVertical(TRUE);
    grid->SetMinorLineCount(5);
    grid->SetPlotRect(CRect(1, 2, 3, 4));
    chart.AddComponent(grid);

    SRGraph loaded;
    charttest::CopyThroughArchive(chart, loaded);
    auto* t = dynamic_cast<SRGTickMarks*>(loaded.FindComponent(0, IDS_SRG_TYPE_TICK_MARKS));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetMinorTickWidth(), 2);
    EXPECT_EQ(t->GetMajorTickWidth(), 3);
    EXPECT_EQ(t->GetMinorTickColor(), kMinor);
    EXPECT_EQ(t->GetMajorTickColor(), kMajor);
    EXPECT_TRUE(t->GetTickSide());
    EXPECT_EQ(t->GetMajorTickLength(), 9);
    EXPECT_EQ(t->GetMinorTickRatio(), 0.5);
    EXPECT_EQ(t->GetMinorTickCount(), 4);
    EXPECT_EQ(t->GetTickPositions(), nullptr);

    auto* g = dynamic_cast<SRGGridLines*>(loaded.FindComponent(0, IDS_SRG_TYPE_GRID_LINES));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetMajorPenStyle(), PS_DASH);
    EXPECT_EQ(g->GetMinorPenStyle(), PS_DOT);
    EXPECT_EQ(g->GetMajorWidth(), 3);
    EXPECT_EQ(g->GetMinorWidth(), 2);
    EXPECT_EQ(g->GetMajorColor(), kMajor);
    EXPECT_EQ(g->GetMinorColor(), kMinor);
    EXPECT_TRUE(g->IsVertical());
    EXPECT_EQ(g->GetMinorLineCount(), 5);
    EXPECT_EQ(g->GetPlotRect(), CRect(0, 0, 0, 0));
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
    Grid(int axisStyle, bool vertical, std::initializer_list<POINT> at,
         const std::function<void(SRGGridLines&)>& configure = {})
        : points(at) {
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
        if (configure) {
            configure(*lines);
        }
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

// Axis styles 13 and 21 draw a horizontal line from the right edge flat along the plot and then a step down;
// the other depth styles end it with a diagonal.
TEST(ChartGridLines, LinesFromTheRightEdgeStepDownOnlyForTheRightHandValueAxes) {
    for (int style : {13, 21}) {
        Grid stepped(style, false, {{120, 40}});
        EXPECT_EQ(stepped.canvas.At(25, 40), kMajor) << style;
        EXPECT_EQ(stepped.canvas.At(20, 45), kMajor) << style;
    }
    Grid diagonal(11, false, {{120, 40}});
    EXPECT_EQ(diagonal.canvas.At(30, 40), kMajor);
    EXPECT_EQ(diagonal.canvas.At(25, 45), kMajor);
    EXPECT_EQ(diagonal.canvas.At(25, 40), RGB(255, 255, 255));
    EXPECT_EQ(diagonal.canvas.At(20, 45), RGB(255, 255, 255));
}

// The pen style reaches the lines: a dashed major line leaves gaps across the plot.
TEST(ChartGridLines, ThePenStyleReachesTheLines) {
    Grid solid(2, false, {{20, 40}});
    EXPECT_EQ(solid.canvas.Count(RECT{20, 40, 120, 41}, kMajor), 100);
    Grid dashed(2, false, {{20, 40}}, [](SRGGridLines& lines) { lines.SetMajorPenStyle(PS_DASH); });
    const int inked = dashed.canvas.Count(RECT{20, 40, 120, 41}, kMajor);
    EXPECT_GT(inked, 30);
    EXPECT_LT(inked, 90);
}

// A logical pen given from outside replaces the style, width and colour of its lines.
TEST(ChartGridLines, ALogicalPenReplacesTheLinesOwnPen) {
    const LOGPEN green{PS_SOLID, POINT{1, 0}, RGB(0, 160, 0)};
    Grid grid(2, false, {{20, 40}, {120, 60}}, [&](SRGGridLines& lines) { lines.SetMajorLogPen(&green); });
    EXPECT_EQ(grid.canvas.At(70, 40), RGB(0, 160, 0));
    EXPECT_EQ(grid.canvas.At(70, 60), RGB(0, 160, 0));
    EXPECT_EQ(grid.canvas.At(70, 50), kMinor);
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

    // A graph style with no axis style of its own draws no lines and stays automatic.
    for (int graph : {0, 47}) {
        Grid unknown(1, true, {{50, 80}}, [graph](SRGGridLines& lines) { lines.GetStyle().SetGraphStyle(graph); });
        EXPECT_EQ(unknown.canvas.CountOther(RECT{0, 0, 140, 100}, RGB(255, 255, 255)), 0) << graph;
        EXPECT_EQ(unknown.lines->GetStyle().GetAxisStyle(), 1) << graph;
    }
}
