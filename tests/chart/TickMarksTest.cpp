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

// Major and minor ticks take their own widths; on a printer the lengths grow by its resolution (5 is 16).
TEST(ChartTickMarks, WidthsAndPrintedLengths) {
    Canvas canvas(140, 80);
    DrawTicks(canvas, [](SRGTickMarks& ticks) {
        ticks.SetMajorTickWidth(3);
        ticks.SetMinorTickWidth(2);
        ticks.SetMinorTickColor(kMinor);
        ticks.SetMinorTickCount(1);
    });
    EXPECT_EQ(canvas.Count(RECT{15, 52, 26, 53}, kMajor), 3);
    EXPECT_EQ(canvas.Count(RECT{65, 51, 76, 52}, kMinor), 2);

    CPtrList positions;
    POINT a{20, 50}, b{120, 50};
    positions.AddTail(&a);
    positions.AddTail(&b);
    SRGraph chart;
    auto* ticks = new SRGTickMarks;
    ticks->SetTickPositions(&positions);
    ticks->SetMajorTickColor(kMajor);
    chart.AddComponent(ticks);
    charttest::PrinterPage page;
    chart.DrawGraph(page.DC(), nullptr);
    EXPECT_EQ(page.At(20, 64), kMajor);
    EXPECT_EQ(page.At(20, 68), RGB(255, 255, 255));
}

// Labels placed beyond the ticks move off the line by the longer of the two tick lengths, to the ticks' side
// (rounded as rotated vectors are: -4.5 up is 4).
TEST(ChartTickMarks, BeyondTheTicksIsTheLongerTickOnTheirSide) {
    const struct {
        int length;
        double ratio;
        BOOL side;
        POINT moved;
    } cases[] = {{5, 0.75, FALSE, {0, 5}}, {5, 0.75, TRUE, {0, -4}}, {4, 1.5, FALSE, {0, 6}}};
    for (const auto& c : cases) {
        SRGTickMarks ticks;
        ticks.SetMajorTickLength(c.length);
        ticks.SetMinorTickRatio(c.ratio);
        ticks.SetTickSide(c.side);
        POINT a{20, 50}, b{120, 50};
        ticks.OffsetBeyondTicks(a, b);
        EXPECT_EQ(a.x, 20 + c.moved.x) << c.length << " " << c.side;
        EXPECT_EQ(a.y, 50 + c.moved.y) << c.length << " " << c.side;
        EXPECT_EQ(b.x, 120 + c.moved.x) << c.length << " " << c.side;
        EXPECT_EQ(b.y, 50 + c.moved.y) << c.length << " " << c.side;
    }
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
// Gives the grid lines an axis style, the plot (20, 20)-(120, 80), the direction and the points, majors red,
// and adds them to the chart.
template <class Lines>
Lines* AddGridLines(SRGraph& chart, Lines* lines, int axisStyle, BOOL vertical, CPtrList& positions) {
    lines->GetStyle().SetAxisStyle(axisStyle);
    lines->SetPlotRect(CRect(20, 20, 120, 80));
    lines->SetVertical(vertical);
    lines->SetLinePositions(&positions);
    lines->SetMajorColor(kMajor);
    chart.AddComponent(lines);
    return lines;
}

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

// A user style draws the dashes its array gives (2 on, 6 off); the gaps of a dashed line show what lies
// under it.
TEST(ChartGridLines, UserStylesDashAsTheirArrayAndGapsShowTheGround) {
    const DWORD dashes[] = {2, 6};
    Grid user(2, false, {{20, 40}}, [&](SRGGridLines& lines) {
        lines.SetMajorPenStyle(PS_USERSTYLE);
        lines.SetMajorStyleArray(dashes);
        lines.SetMajorStyleCount(2);
    });
    std::vector<int> runs;
    int run = 0;
    for (int x = 20; x < 60; ++x) {
        if (user.canvas.At(x, 40) == kMajor) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    EXPECT_EQ(runs, (std::vector<int>{2, 2, 2, 2, 2}));

    SRGraph chart;
    chart.SetOffscreen(FALSE);
    Canvas canvas(140, 100);
    auto* ground = new SRGraphComponent;
    ground->GetStyle().SetFrameFillKind(1);
    ground->GetStyle().m_crSecond = RGB(0, 160, 0);
    chart.AddComponent(ground);
    CPtrList positions;
    POINT p{20, 40};
    positions.AddTail(&p);
    auto* lines = new SRGGridLines;
    lines->SetMajorPenStyle(PS_DASH);
    AddGridLines(chart, lines, 2, FALSE, positions)->SetMajorColor(kMinor);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(canvas.Count(RECT{20, 40, 120, 41}, RGB(0, 160, 0)) + canvas.Count(RECT{20, 40, 120, 41}, kMinor), 100);
    EXPECT_GT(canvas.Count(RECT{20, 40, 120, 41}, RGB(0, 160, 0)), 10);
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

    // From the left edge a horizontal depth line climbs first, then runs along the back; a vertical one from
    // the top runs down the back wall and then comes forward to the bottom edge.
    Grid across(11, false, {{20, 40}});
    EXPECT_EQ(across.canvas.At(70, 30), kMajor);
    EXPECT_EQ(across.canvas.At(70, 40), RGB(255, 255, 255));
    Grid down(11, true, {{50, 20}});
    EXPECT_EQ(down.canvas.At(50, 50), kMajor);
    EXPECT_EQ(down.canvas.At(45, 75), kMajor);
    EXPECT_EQ(down.canvas.At(50, 78), RGB(255, 255, 255));
    // With fixed sizes the depth is the second limit; on a printer it grows by its resolution (10 is 31).
    Grid shallow(11, true, {{50, 80}}, [](SRGGridLines& lines) {
        lines.GetStyle().SetOption(SRGO_FIXED_SIZES, TRUE);
        lines.GetStyle().m_dSecondLimit = 4;
    });
    EXPECT_EQ(shallow.canvas.At(54, 40), kMajor);
    EXPECT_EQ(shallow.canvas.At(60, 40), RGB(255, 255, 255));
    Grid shallowAcross(11, false, {{20, 40}}, [](SRGGridLines& lines) {
        lines.GetStyle().SetOption(SRGO_FIXED_SIZES, TRUE);
        lines.GetStyle().m_dSecondLimit = 4;
    });
    EXPECT_EQ(shallowAcross.canvas.At(70, 36), kMajor);
    EXPECT_EQ(shallowAcross.canvas.At(70, 30), RGB(255, 255, 255));
    for (BOOL upright : {TRUE, FALSE}) {
        SRGraph chart;
        CPtrList positions;
        POINT p = upright ? POINT{50, 80} : POINT{20, 60};
        positions.AddTail(&p);
        AddGridLines(chart, new SRGGridLines, 11, upright, positions);
        charttest::PrinterPage page;
        chart.DrawGraph(page.DC(), nullptr);
        if (upright) {
            EXPECT_EQ(page.At(81, 40), kMajor);
            EXPECT_EQ(page.At(60, 40), RGB(255, 255, 255));
        } else {
            EXPECT_EQ(page.At(70, 29), kMajor);
            EXPECT_EQ(page.At(70, 50), RGB(255, 255, 255));
        }
    }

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
    pie->GetStyle().SetGraphStyle(4);
    AddGridLines(chart, pie, 1, TRUE, positions);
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

// Axis styles from 28 on are the hooks' to draw.
TEST(ChartGridLines, OtherAxisStylesCallTheHooks) {
    class Hooked : public SRGGridLines {
    public:
        void DrawOtherHorizontalLine(int x, int y) override { horizontal.push_back(CPoint(x, y)); }
        void DrawOtherVerticalLine(int x, int y) override { vertical.push_back(CPoint(x, y)); }
        std::vector<CPoint> horizontal, vertical;
    };
    for (BOOL upright : {FALSE, TRUE}) {
        SRGraph chart;
        Canvas canvas(140, 100);
        CPtrList positions;
        POINT p{20, 40};
        positions.AddTail(&p);
        auto* lines = AddGridLines(chart, new Hooked, 28, upright, positions);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(lines->horizontal, upright ? std::vector<CPoint>{} : std::vector<CPoint>{CPoint(20, 40)});
        EXPECT_EQ(lines->vertical, upright ? std::vector<CPoint>{CPoint(20, 40)} : std::vector<CPoint>{});
    }
}
