// Bar and column charts: where each rectangle lands, where the bars stand, how stacked and layered segments
// share a column, and floating bars.
#include "ChartFixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

using charttest::ChartFixture;
using charttest::Record;

namespace {
const std::vector<std::vector<double>> kThreeByFour = {{2, 4, 6, 8}, {3, 5, 7, 9}, {1, 2, 3, 4}};
}

TEST(BarCharts, ClusteredColumnsShareTheirCategoryInFixedWidths) {
    // Plot 240 wide: categories of 60, bars of 240 / 12 x 10/11 = 18.18, the cluster 2.73 into its category.
    ChartFixture<> f(3, 0, kThreeByFour);
    f.Plot(10, 10, 250, 210).Range(0, 10).Draw();
    for (int item = 0; item < 4; ++item) {
        for (int group = 0; group < 3; ++group) {
            const RECT box = f.Box(group, item);
            const int x0 = static_cast<int>(10 + item * 60 + group * (240.0 / 12 / 1.1) + (30 - 3 * (240.0 / 12 / 1.1) / 2));
            EXPECT_EQ(box.left, x0) << group << "," << item;
            EXPECT_EQ(box.right, x0 + 18) << group << "," << item;
            EXPECT_EQ(box.bottom, 210) << group << "," << item;
            EXPECT_EQ(box.top, static_cast<int>(210 - kThreeByFour[group][item] * 20 + 0.5)) << group << "," << item;
        }
    }
    EXPECT_TRUE(f.boxes.texts.empty());
}

// With fixed sizes a column is as wide as the style's third limit, but never wider than its slot (20 here).
TEST(BarCharts, FixedSizesGiveTheColumnsTheirWidthWithinTheSlot) {
    for (const auto& [limit, width] : {std::pair{10.0, 10}, std::pair{50.0, 20}}) {
        ChartFixture<> f(3, 0, kThreeByFour);
        f.Plot(10, 10, 250, 210).Range(0, 10).Option(SRGO_FIXED_SIZES);
        f.display->GetStyle().m_dThirdLimit = limit;
        f.Draw();
        for (int group = 0; group < 3; ++group) {
            const RECT box = f.Box(group, 1);
            EXPECT_EQ(box.right - box.left, width) << limit << ", group " << group;
        }
    }
}

TEST(BarCharts, ColumnsStandOnTheZeroLineOrHangFromTheTop) {
    const struct {
        double minimum, maximum, value;
        int foot, top; // in a plot from y 10 to 210
    } cases[] = {
        {0, 10, 5, 210, 110},   // from the bottom edge
        {-5, 10, 5, 143, 77},   // the zero line: 210 - 5 x 200 / 15
        {-5, 10, -2, 143, 170}, // below it, downward
        {-10, -2, -4, 10, 60},  // all below zero: from the top edge
        {-10, 0, -4, 10, 90},   // a maximum of zero counts as below
    };
    for (const auto& c : cases) {
        ChartFixture<> f(3, 0, {{c.value}});
        f.Plot(10, 10, 250, 210).Range(c.minimum, c.maximum).Draw();
        const RECT box = f.Box(0, 0);
        EXPECT_EQ(std::max(box.top, box.bottom), std::max(c.foot, c.top)) << c.minimum << ".." << c.maximum;
        EXPECT_EQ(std::min(box.top, box.bottom), std::min(c.foot, c.top)) << c.minimum << ".." << c.maximum;
    }
}

TEST(BarCharts, BarsRunRightwardWithCategoriesFromTheBottomUp) {
    ChartFixture<> f(2, 0, {{5, 10}, {2, 4}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    const RECT first = f.Box(0, 0), second = f.Box(1, 0), upper = f.Box(0, 1);
    EXPECT_EQ(first.left, 10);
    EXPECT_EQ(first.right, 110);
    EXPECT_EQ(upper.right, 210);
    EXPECT_EQ(second.right, 50);
    // Group 1 above group 0 in the same category; item 1 above both.
    EXPECT_LT(second.bottom, first.bottom);
    EXPECT_LE(upper.bottom, second.top);
}

TEST(BarCharts, DepthNarrowsThePlotAndDrawsBoxes) {
    ChartFixture<> flat(3, 0, {{10}});
    flat.Plot(10, 10, 250, 210).Range(0, 10).Draw();
    ChartFixture<> deep(15, 0, {{10}});
    deep.Plot(10, 10, 250, 210).Range(0, 10).Draw();
    // The depth is 10 pixels at screen resolution: the plot loses 10 at the right and the top.
    EXPECT_EQ(flat.Box(0, 0).top, 10);
    EXPECT_EQ(deep.Box(0, 0).top, 20);
    EXPECT_LT(deep.Box(0, 0).right, flat.Box(0, 0).right);
    // Three faces logged: front, side and top.
    EXPECT_EQ(deep.Records(SRGraphFeedback::polygon).size(), 3u);
    EXPECT_EQ(flat.Records(SRGraphFeedback::polygon).size(), 1u);

    // A chart under 120 pixels takes a twelfth of its smaller side as its depth (6 of 80), for the plot and
    // the boxes alike: the boxes' tops and sides stay within the plot (drawn 10 deep, they overran it).
    ChartFixture<> small(15, 0, {{10}}, 90, 80);
    small.Plot(5, 5, 85, 75).Range(0, 10).Draw();
    EXPECT_EQ(small.Box(0, 0).top, 11);
    for (const Record& face : small.Records(SRGraphFeedback::polygon)) {
        EXPECT_GE(face.box.top, 5);
        EXPECT_LE(face.box.right, 86);
    }
}

TEST(BarCharts, AnItemWithoutKindsTakesItsGroupsStyle) {
    ChartFixture<> f(3, 0, {{5, 5, 5}});
    f.Plot(10, 10, 250, 210).Range(0, 10);
    f.GroupStyle(0).SetFillKind(2);
    f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
    f.ItemStyle(0, 0).m_dwChartType &= ~0xFFu;
    f.Draw();
    const RECT own = f.Box(0, 0), kept = f.Box(0, 1);
    EXPECT_EQ(f.canvas.At((own.left + own.right) / 2, (own.top + own.bottom) / 2), RGB(0, 200, 0));
    EXPECT_NE(f.canvas.At((kept.left + kept.right) / 2, (kept.top + kept.bottom) / 2), RGB(0, 200, 0));
    // A line kind alone is a kind of its own: the item keeps its style (and no fill).
    f.ItemStyle(2, 0).m_dwChartType = (f.ItemStyle(2, 0).m_dwChartType & ~0xFFu) | 0x1;
    f.Draw();
    const RECT lined = f.Box(0, 2);
    EXPECT_NE(f.canvas.At((lined.left + lined.right) / 2, (lined.top + lined.bottom) / 2), RGB(0, 200, 0));
}

TEST(BarCharts, NullItemsDrawNoColumnAndGroupStacksColourByItem) {
    ChartFixture<> clustered(3, 0, {{charttest::kNull, 5}});
    clustered.Plot(10, 10, 250, 210).Range(0, 10).Draw();
    EXPECT_EQ(clustered.Box(0, 0).left, -1);
    EXPECT_NE(clustered.Box(0, 1).left, -1);

    // Each item keeps its colour across the groups' columns.
    ChartFixture<> groups(39, 0, {{2, 1}, {3, 3}});
    groups.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    auto centre = [&](int group, int item) {
        const RECT r = groups.Box(group, item);
        return groups.canvas.At((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(centre(1, 0), centre(0, 0));
    EXPECT_EQ(centre(1, 1), centre(0, 1));
    EXPECT_NE(centre(0, 0), centre(0, 1));
}

TEST(BarCharts, StackedSegmentsContinueWhereTheLastEnded) {
    // Stacked over the groups per item (null counts as 0), and over the items per group.
    ChartFixture<> items(37, 0, {{2, 1}, {charttest::kNull, 3}, {4, 2}});
    items.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_EQ(items.Box(0, 0).top, 170);
    EXPECT_EQ(items.Box(2, 0).bottom, 170);
    EXPECT_EQ(items.Box(2, 0).top, 90);
    EXPECT_EQ(items.Box(1, 1).bottom, items.Box(0, 1).top);

    ChartFixture<> groups(39, 0, {{2, 1}, {3, 3}});
    groups.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    const RECT first = groups.Box(0, 0), second = groups.Box(0, 1), other = groups.Box(1, 0);
    EXPECT_EQ(second.bottom, first.top);
    EXPECT_EQ(second.top, 150);
    // One column per group: 100 wide slots.
    EXPECT_GE(other.left, 110);
    EXPECT_EQ(first.left, second.left);
}

TEST(BarCharts, LayeredSegmentsBelongToTheirUpperEndAboveTheBaseline) {
    // Values 5 (group 0) and 3 (group 1): group 1 owns 0..3, group 0 owns 3..5.
    ChartFixture<> f(11, 0, {{5}, {3}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_EQ(f.Box(1, 0).bottom, 210);
    EXPECT_EQ(f.Box(1, 0).top, 150);
    EXPECT_EQ(f.Box(0, 0).bottom, 150);
    EXPECT_EQ(f.Box(0, 0).top, 110);

    // Below the baseline a segment belongs to its lower end: -5 (group 0) owns -5..-3, -3 owns -3..0.
    ChartFixture<> below(11, 0, {{-5}, {-3}});
    below.Plot(10, 10, 210, 210).Range(-10, 10).Draw();
    EXPECT_EQ(below.Box(0, 0).bottom, 160);
    EXPECT_EQ(below.Box(0, 0).top, 140);
    EXPECT_EQ(below.Box(1, 0).bottom, 140);
    EXPECT_EQ(below.Box(1, 0).top, 110);
}

TEST(BarCharts, FloatingBarsOrderTheirEndsAndStopAtThePlot) {
    auto bar = [](double start, double end) {
        ChartFixture<> f(30, 0, {{start}, {end}});
        f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
        RECT whole{10000, 10000, -1, -1};
        for (const auto& r : f.Records(SRGraphFeedback::rectangle)) {
            whole.left = std::min(whole.left, r.box.left);
            whole.top = std::min(whole.top, r.box.top);
            whole.right = std::max(whole.right, r.box.right);
            whole.bottom = std::max(whole.bottom, r.box.bottom);
        }
        return whole;
    };
    const RECT forward = bar(2, 6), backward = bar(6, 2);
    EXPECT_EQ(forward.left, 50);
    EXPECT_EQ(forward.right, 130);
    EXPECT_EQ(backward.left, forward.left);
    EXPECT_EQ(backward.right, forward.right);
    // One row, its bar 10/11 of the plot height, centred.
    EXPECT_EQ(forward.top, 14);
    EXPECT_EQ(forward.bottom, 104);
    const RECT past = bar(5, 20);
    EXPECT_EQ(past.right, 210);

    // The half nearer the smaller value is that value's group.
    for (const auto& [start, end, leftGroup] : {std::tuple{2.0, 6.0, 0}, std::tuple{6.0, 2.0, 1}}) {
        ChartFixture<> f(30, 0, {{start}, {end}});
        f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
        for (const auto& r : f.Records(SRGraphFeedback::rectangle)) {
            EXPECT_EQ(r.group, r.box.left == 50 ? leftGroup : 1 - leftGroup) << start << " to " << end;
        }
    }
}

// Columns a pixel or two wide were all outline: a hundred of them side by side read as one black block. They
// show their series' colours, columns wide enough keep their outline.
TEST(BarCharts, ThinColumnsShowTheirColours) {
    for (const int items : {100, 4}) {
        SCOPED_TRACE(std::to_string(items) + " columns to a series");
        std::vector<std::vector<double>> groups(3, std::vector<double>(items));
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < items; ++i) {
                groups[g][i] = 2 + (i * 7 + g * 3) % 8;
            }
        }
        ChartFixture<> f(3, 0, groups, 420, 260);
        f.Plot(10, 10, 410, 210).Range(0, 10).Draw();
        const RECT plot{10, 10, 410, 210};
        for (int g = 0; g < 3; ++g) {
            EXPECT_GT(f.canvas.Count(plot, SRGPaletteColour(g)), 1000) << "series " << g;
        }
        const RECT box = f.Box(0, 0);
        EXPECT_EQ(f.canvas.At(box.left, (box.top + box.bottom) / 2) == RGB(0, 0, 0), items == 4)
            << "the outline";
    }
}

// Columns take depth from graph style 15 or axis styles 11, 13, 20 and 21, bars from graph style 16 or axis
// styles 16 and 22: a bar with depth logs its three faces.
TEST(BarCharts, DepthComesWithItsGraphOrAxisStyles) {
    const struct {
        int graph, axis;
        bool deep;
    } cases[] = {{3, 11, true}, {3, 13, true}, {3, 20, true},  {3, 21, true}, {3, 16, false}, {15, 0, true},
                 {2, 16, true}, {2, 22, true}, {2, 11, false}, {16, 0, true}, {2, 0, false}};
    for (const auto& c : cases) {
        ChartFixture<> f(c.graph, c.axis, {{5}});
        f.Plot(10, 10, 250, 210).Range(0, 10).Draw();
        EXPECT_EQ(f.Records(SRGraphFeedback::polygon).size(), c.deep ? 3u : 1u) << c.graph << "/" << c.axis;
    }
}

// Bars start at the zero line when the range spans it, as columns do.
TEST(BarCharts, BarsStartAtTheZeroLine) {
    ChartFixture<> f(2, 0, {{5}});
    f.Plot(10, 10, 210, 210).Range(-5, 10).Draw();
    const RECT bar = f.Box(0, 0);
    EXPECT_EQ(bar.left, 77); // 10 + 5 x 200 / 15
    EXPECT_EQ(bar.right, 143);
}

// A segment or column whose item style has no kinds takes its group's style in layered columns, and the
// display's own style in group-stacked ones.
TEST(BarCharts, KindlessItemsTakeTheGroupsOrTheDisplaysStyle) {
    for (const int graph : {11, 39}) {
        ChartFixture<> f(graph, 0, {{5}});
        f.Plot(10, 10, 210, 210).Range(0, 10);
        f.GroupStyle(0).SetFillKind(2);
        f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
        f.ItemStyle(0, 0).m_dwChartType &= ~0xFFu;
        f.Draw();
        const RECT box = f.Box(0, 0);
        const bool groups = f.canvas.At((box.left + box.right) / 2, (box.top + box.bottom) / 2) == RGB(0, 200, 0);
        EXPECT_EQ(groups, graph == 11) << graph;
    }
}

// Each pair of groups is a row of floating bars in the palette colour of its row; a missing start draws no
// bar; fixed sizes cap the bar's height; the halves are logged but not the bar drawn over them, and the
// logging is left as it was.
TEST(BarCharts, FloatingRowsTakeTheirPairsColourAndLogOnlyTheirHalves) {
    ChartFixture<> f(30, 0, {{2, charttest::kNull}, {6, 4}, {2, 3}, {6, 7}});
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    // Rows of 50 from the bottom up: the second pair's row is centred at y 35.
    EXPECT_EQ(f.canvas.At(90, 35), SRGPaletteColour(1));
    EXPECT_EQ(f.canvas.At(90, 85), SRGPaletteColour(0));
    EXPECT_TRUE(f.Records(SRGraphFeedback::polygon).empty());
    const auto halves = f.Records(SRGraphFeedback::rectangle);
    EXPECT_EQ(halves.size(), 6u); // no bar for the null start of item 1 in the first pair
    for (const auto& r : halves) {
        EXPECT_FALSE(r.item == 1 && r.group < 2) << r.group;
    }
    EXPECT_TRUE(f.chart.IsFeedbackLogging());

    ChartFixture<> fixed(30, 0, {{2, 3}, {6, 7}});
    fixed.Plot(10, 10, 210, 110).Range(0, 10).Option(SRGO_FIXED_SIZES);
    fixed.display->GetStyle().m_dThirdLimit = 20;
    fixed.chart.SetFeedbackLogging(FALSE);
    fixed.Draw();
    EXPECT_FALSE(fixed.chart.IsFeedbackLogging());
    EXPECT_TRUE(fixed.Records(SRGraphFeedback::rectangle).empty());
    fixed.chart.SetFeedbackLogging(TRUE);
    fixed.Draw();
    for (const auto& r : fixed.Records(SRGraphFeedback::rectangle)) {
        EXPECT_EQ(r.box.top, 50);
        EXPECT_EQ(r.box.bottom, 70);
    }
}
