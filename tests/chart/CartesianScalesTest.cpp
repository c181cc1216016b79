// Rectangular scales and axis frames: how the scales fit the plot to their labels, where they leave their
// ticks, and what the frames draw from them.
#include "ChartFixture.h"

#include "chart/SRGDecimalScale.h"
#include "chart/SRGraphLabelBlock.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using charttest::ChartFixture;

namespace {
const std::vector<std::vector<double>> kData = {{2, 4, 6, 8}, {3, 5, 7, 9}};

CRect PlotAfterDrawing(int graph, int axis, DWORD options, int nibble = 1) {
    ChartFixture<> f(graph, axis, kData);
    f.Option(options);
    f.display->GetStyle().SetTagNibble(nibble);
    f.Draw();
    return f.display->GetDisplayRect();
}

std::vector<POINT> Ticks(CPtrList& list) {
    std::vector<POINT> out;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        out.push_back(*static_cast<const POINT*>(list.GetNext(pos)));
    }
    return out;
}
} // namespace

TEST(CartesianScales, LabelsShrinkThePlotUnlessTheyAreOffOrTheRectangleIsGiven) {
    const CRect bare = PlotAfterDrawing(3, 0, 0);
    const CRect scaled = PlotAfterDrawing(3, 2, 0);
    EXPECT_GT(scaled.left, bare.left);
    EXPECT_LT(scaled.bottom, bare.bottom);
    EXPECT_LE(scaled.top, bare.top + 10);
    // Label nibble 0: no scales at all.
    EXPECT_EQ(PlotAfterDrawing(3, 2, 0, 0), bare);
    // Without category labels only the value scale takes room, at the left.
    const CRect valuesOnly = PlotAfterDrawing(3, 2, SRGO_NO_CATEGORY_LABELS);
    EXPECT_EQ(valuesOnly.bottom, bare.bottom);
    EXPECT_GT(valuesOnly.left, bare.left);
    EXPECT_EQ(PlotAfterDrawing(3, 2, SRGO_NO_VALUE_SCALE).left, bare.left);
}

TEST(CartesianScales, AGivenRectangleStaysWhateverTheLabels) {
    ChartFixture<> f(3, 2, kData);
    f.Plot(20, 20, 220, 200).Draw();
    EXPECT_EQ(f.display->GetDisplayRect(), CRect(20, 20, 220, 200));
    // The ticks lie on the plot's edges: items centred in their slots along the bottom, values up the left.
    const std::vector<POINT> x = Ticks(f.display->GetXTickList());
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(x[0].y, 200);
    EXPECT_NEAR(x[0].x, 45, 1);
    EXPECT_NEAR(x[3].x, 195, 1);
    const std::vector<POINT> values = Ticks(f.display->GetValueTickList());
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ(values.front().x, 20);
    EXPECT_EQ(values.front().y, 200);
    EXPECT_LT(values.back().y, values.front().y);
}

TEST(CartesianScales, LineChartsPutTheirLabelsOnTheItems) {
    ChartFixture<> f(1, 2, kData);
    f.Plot(20, 20, 220, 200).Draw();
    const std::vector<POINT> x = Ticks(f.display->GetXTickList());
    ASSERT_EQ(x.size(), 4u);
    EXPECT_EQ(x.front().x, 20);
    EXPECT_EQ(x.back().x, 220);
}

TEST(CartesianScales, AxisStyle12PutsTheValueScaleOnTheRight) {
    const CRect bare = PlotAfterDrawing(3, 0, 0);
    const CRect right = PlotAfterDrawing(3, 12, 0);
    EXPECT_LT(right.right, bare.right);
    EXPECT_EQ(right.left, bare.left);
    ChartFixture<> f(3, 12, kData);
    f.Plot(20, 20, 220, 200).Draw();
    for (const POINT& p : Ticks(f.display->GetValueTickList())) {
        EXPECT_EQ(p.x, 220);
    }
}

TEST(CartesianScales, BarScalesRunTheCategoriesUpTheSide) {
    ChartFixture<> f(2, 10, kData);
    f.Plot(20, 20, 220, 200).Draw();
    const std::vector<POINT> categories = Ticks(f.display->GetValueTickList());
    ASSERT_EQ(categories.size(), 4u);
    EXPECT_EQ(categories[0].x, 20);
    EXPECT_GT(categories[0].y, categories[3].y);
    for (const POINT& p : Ticks(f.display->GetXTickList())) {
        EXPECT_EQ(p.y, 200);
    }
}

// A step the caller gives the value scale holds at every drawing, along the side of columns and along the
// bottom of bars; a scale left at step 0 chooses its own.
TEST(CartesianScales, TheValueScaleKeepsTheCallersStep) {
    for (const int graph : {3, 2}) {
        SCOPED_TRACE("style " + std::to_string(graph));
        ChartFixture<> f(graph, 1, kData, 400, 400);
        auto* values = new SRGDecimalScale;
        values->SetStep(25.0);
        f.display->SetYScale(values);
        f.Range(0, 100);
        for (int drawing = 0; drawing < 2; ++drawing) {
            f.Draw();
            EXPECT_EQ(values->GetStep(), 25.0);
            const std::vector<POINT> ticks =
                Ticks(graph == 3 ? f.display->GetValueTickList() : f.display->GetXTickList());
            EXPECT_EQ(ticks.size(), 5u) << "0, 25, 50, 75 and 100";
        }
    }
}

// A chart too small for its labels keeps no plot, and then no scales either: labels placed along the edges
// of a plot turned inside out stood where no plot is, a value scale across the chart and a number cut at the
// chart's edge ("10" read as "1").
TEST(CartesianScales, AChartWithNoRoomForAPlotPrintsNoScales) {
    const struct {
        int graph, axis, width, height;
    } cases[] = {{1, 1, 90, 16}, {2, 1, 90, 16}, {3, 1, 90, 16}, {19, 1, 90, 16},
                 {19, 1, 13, 52}, {1, 16, 46, 18}, {2, 1, 46, 20}, {39, 16, 46, 22}};
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.graph) + ", axis " + std::to_string(c.axis) + ", " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        ChartFixture<> f(c.graph, c.axis, kData, c.width, c.height);
        f.Draw();
        const CRect plot = f.display->GetDisplayRect();
        ASSERT_TRUE(plot.Width() < 2 || plot.Height() < 2);
        EXPECT_TRUE(f.chart.GetDrawnTexts().empty());
    }
}

// Long names up the side of a bar chart would leave a narrow chart a sliver of a plot: the side scale then
// gives way, its ticks kept (the grid lines follow them) and its names cut to end in "...", and the plot
// keeps the width. A chart with room for the names keeps them whole.
TEST(CartesianScales, ASideScaleTooWideForTheChartGivesWayToThePlot) {
    const struct {
        int width;
        bool named;
    } cases[] = {{300, true}, {110, false}};
    const auto cutName = [](const SRGDrawnText& t) {
        const std::u16string s = t.text.str();
        return s.size() > 4 && s[0] == u'A' && s.compare(s.size() - 3, 3, u"...") == 0;
    };
    for (const auto& c : cases) {
        ChartFixture<> f(2, 1, kData, c.width, 120);
        for (int item = 0; item < 4; ++item) {
            f.chart.SetItemAnnotation(item, 0, u"A long item name");
        }
        f.Draw();
        const CRect plot = f.display->GetDisplayRect();
        EXPECT_GE(plot.Width(), c.width / 2) << c.width;
        const std::vector<SRGDrawnText>& texts = f.chart.GetDrawnTexts();
        const bool named = std::any_of(texts.begin(), texts.end(),
                                       [](const SRGDrawnText& t) { return t.text == u"A long item name"; });
        EXPECT_EQ(named, c.named) << c.width;
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), cutName), c.named ? 0 : 4) << c.width;
        EXPECT_FALSE(Ticks(f.display->GetValueTickList()).empty()) << c.width;
        for (const POINT& tick : Ticks(f.display->GetValueTickList())) {
            EXPECT_TRUE(tick.y >= plot.top && tick.y <= plot.bottom) << c.width << ": tick at " << tick.y;
        }
    }
}

// A name under a column or a line's point wider than the chart narrowed the plot from both ends by what ran
// past them, to nothing: the chart drew no plot and no scale at all. The names' ends give way (a name past
// the chart's edge is left out), and the plot keeps its width and its values' scale.
TEST(CartesianScales, NamesAlongTheBottomWiderThanTheChartLeaveThePlot) {
    for (const int graph : {1, 3, 37}) {
        for (const int width : {110, 160}) {
            SCOPED_TRACE("style " + std::to_string(graph) + ", " + std::to_string(width) + " wide");
            ChartFixture<> f(graph, 1, kData, width, 90);
            for (int item = 0; item < 4; ++item) {
                f.chart.SetItemAnnotation(item, 0, u"A very long category name for so small a chart");
            }
            f.Draw();
            const CRect plot = f.display->GetDisplayRect();
            EXPECT_GE(plot.Width(), width / 2);
            EXPECT_GE(plot.Height(), 20);
            const std::vector<SRGDrawnText>& texts = f.chart.GetDrawnTexts();
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const SRGDrawnText& t) {
                return t.text == u"0" || t.text == u"5" || t.text == u"10";
            })) << "the values' scale";
            const CRect picture(0, 0, width, 90);
            for (const SRGDrawnText& t : texts) {
                CRect inside;
                inside.IntersectRect(&t.box, &picture);
                EXPECT_EQ(inside, t.box) << "a text runs off the chart";
            }
        }
    }
}

// Data of one value, with the zero not forced into the scale, left it no span: columns and bars were not
// drawn at all and a line lay along the plot's foot. The scale now runs round the value, which stands
// within the plot; data all zero still draw nothing.
TEST(CartesianScales, DataOfOneValueStandWithinTheirScale) {
    const struct {
        int graph;
        double value;
    } cases[] = {{3, 7.0}, {3, -7.0}, {2, 7.0}, {1, 7.0}, {1, 1e6}, {1, -0.002}};
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.graph) + ", " + std::to_string(c.value));
        ChartFixture<> f(c.graph, 1, {{c.value, c.value, c.value}});
        f.Option(SRGO_ZERO_NOT_FORCED).Draw();
        const CScale range = f.display->GetValueRange();
        EXPECT_LT(range.m_dMin, c.value);
        EXPECT_GT(range.m_dMax, c.value);
        EXPECT_GE(f.chart.GetDrawnTexts().size(), 2u) << "the values' scale";
        const CRect plot = f.display->GetDisplayRect();
        for (int item = 0; item < 3; ++item) {
            if (c.graph == 1) {
                const POINT p = f.Point(0, item);
                EXPECT_GT(p.y, plot.top + 10) << item;
                EXPECT_LT(p.y, plot.bottom - 10) << item;
            } else {
                const RECT box = f.Box(0, item);
                EXPECT_GT(c.graph == 3 ? box.bottom - box.top : box.right - box.left, 10) << item;
            }
        }
    }
}

// Many items named along the bottom: the scale names them at the step the text's height allows, and a name
// that would cover one drawn before it is left out, so that no text stands over another.
TEST(CartesianScales, ManyNamesAlongTheBottomAreLeftOutRatherThanCoverOneAnother) {
    const struct {
        int graph, items, width;
    } cases[] = {{1, 2000, 640}, {1, 2000, 320}, {3, 60, 640}, {3, 60, 320}, {6, 250, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.graph) + ", " + std::to_string(c.items) + " items, " +
                     std::to_string(c.width) + " wide");
        std::vector<double> values(c.items);
        for (int i = 0; i < c.items; ++i) {
            values[i] = i % 7 + 1;
        }
        ChartFixture<> f(c.graph, 1, {values}, c.width, 200);
        for (int i = 0; i < c.items; ++i) {
            CString name;
            name.Format(u"P%d", i * 10);
            f.chart.SetItemAnnotation(i, 0, name);
        }
        f.Draw();
        std::vector<SRGDrawnText> shown;
        for (const SRGDrawnText& t : f.chart.GetDrawnTexts()) {
            if (t.text.Left(1) == u"P") {
                shown.push_back(t);
            }
        }
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.front().text, CString(u"P0"));
        EXPECT_LT(shown.size(), Ticks(f.display->GetXTickList()).size()) << "no name left out";
        for (size_t k = 1; k < shown.size(); ++k) {
            CRect common;
            EXPECT_FALSE(common.IntersectRect(&shown[k - 1].box, &shown[k].box))
                << Utf16ToUtf8(shown[k - 1].text.str()) << " and " << Utf16ToUtf8(shown[k].text.str());
        }
    }

    // Names with room for one at most: one that fits between the others is still shown.
    ChartFixture<> few(3, 1, {{1, 2, 3, 4, 5}}, 480, 300);
    for (int i = 0; i < 5; ++i) {
        CString name;
        name.Format(u"A very long category name number %d", i);
        few.chart.SetItemAnnotation(i, 0, name);
    }
    few.Draw();
    const std::vector<SRGDrawnText>& texts = few.chart.GetDrawnTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const SRGDrawnText& t) { return t.text.Left(1) == u"A"; }));
}

// A scale of dates was forced to take in zero, which as a date is the end of 1899: a week of December 2025
// was drawn as a line along the top of a scale of 126 years. The dates' scale runs over the dates.
TEST(CartesianScales, AScaleOfDatesRunsOverTheDates) {
    for (const int axis : {18, 19}) {
        SCOPED_TRACE("axis style " + std::to_string(axis));
        ChartFixture<> f(1, axis, {{46000.0, 46001.5, 46003.0, 46007.0}});
        f.Draw();
        const CScale range = f.display->GetValueRange();
        EXPECT_GE(range.m_dMin, 45999.0);
        EXPECT_LE(range.m_dMin, 46000.0);
        EXPECT_GE(range.m_dMax, 46007.0);
        const std::vector<SRGDrawnText>& texts = f.chart.GetDrawnTexts();
        EXPECT_GE(texts.size(), 3u);
        for (const SRGDrawnText& t : texts) {
            EXPECT_EQ(t.text.Find(u"99"), -1) << Utf16ToUtf8(t.text.str());
        }
        const CRect plot = f.display->GetDisplayRect();
        EXPECT_GT(f.Point(0, 0).y, f.Point(0, 3).y + plot.Height() / 2) << "the line rises over the plot";
    }
}

// Overlapping labels are hidden, or pushed aside where the scale's option asks for it.
TEST(CartesianScales, EachScalesOverlapOptionChoosesHowItsLabelsGiveWay) {
    const struct {
        DWORD options;
        int category, value;
    } cases[] = {{0, 0x9, 0x9}, {SRGO_CATEGORY_LABELS_PUSH, 0xA, 0x9}, {SRGO_VALUE_LABELS_PUSH, 0x9, 0xA}};
    for (const auto& c : cases) {
        ChartFixture<> f(1, 2, kData);
        f.Option(c.options).Draw();
        ASSERT_NE(f.display->GetXScale(), nullptr);
        ASSERT_NE(f.display->GetYScale(), nullptr);
        EXPECT_EQ(f.display->GetXScale()->GetStyle().GetTagNibble(), c.category) << c.options;
        EXPECT_EQ(f.display->GetYScale()->GetStyle().GetTagNibble(), c.value) << c.options;
    }
}

TEST(AxisFrames, GridLinesFollowTheTicksAndTheOptionsRemoveThem) {
    // Lines whose points have shape kind 0 draw nothing: only the frame shows.
    auto gridPixels = [](DWORD options) {
        ChartFixture<> f(1, 2, kData);
        f.Plot(20, 20, 220, 200).Option(options);
        for (int g = 0; g < 2; ++g) {
            for (int i = 0; i < 4; ++i) {
                f.ItemStyle(i, g).SetShapeKind(0);
            }
        }
        f.Draw();
        return f.canvas.Count(RECT{22, 22, 218, 198}, f.display->GetStyle().m_crColour);
    };
    const int all = gridPixels(0);
    const int noHorizontal = gridPixels(SRGO_NO_VALUE_GRID);
    EXPECT_GT(all, 0);
    EXPECT_GT(noHorizontal, 0);
    EXPECT_LT(noHorizontal, all);
    EXPECT_EQ(gridPixels(SRGO_NO_VALUE_GRID | SRGO_NO_X_GRID), 0);
}

TEST(AxisFrames, TheFrameAndTicksSurroundThePlot) {
    ChartFixture<> f(1, 2, kData);
    f.Plot(20, 20, 220, 200).Option(SRGO_NO_VALUE_GRID | SRGO_NO_X_GRID).Draw();
    const COLORREF frame = f.display->GetStyle().m_crLine;
    EXPECT_EQ(f.canvas.At(120, 20), frame);
    EXPECT_EQ(f.canvas.At(20, 120), frame);
    EXPECT_EQ(f.canvas.At(220, 120), frame);
    // Ticks inside the plot (it is clipped to its rectangle): up from the bottom edge, right of the left one.
    const POINT tick = Ticks(f.display->GetXTickList())[1];
    EXPECT_EQ(f.canvas.At(tick.x, 198), frame);
    EXPECT_NE(f.canvas.At(tick.x + 3, 198), frame);
    const POINT value = Ticks(f.display->GetValueTickList())[1];
    EXPECT_EQ(f.canvas.At(22, value.y), frame);
    // The tick options take the ticks away, each from its own edge.
    ChartFixture<> bare(1, 2, kData);
    bare.Plot(20, 20, 220, 200).Option(SRGO_NO_VALUE_GRID | SRGO_NO_X_GRID | SRGO_NO_CATEGORY_TICKS).Draw();
    EXPECT_NE(bare.canvas.At(tick.x, 198), frame);
    EXPECT_EQ(bare.canvas.At(22, value.y), frame);
    bare.Option(SRGO_NO_VALUE_TICKS).Draw();
    EXPECT_NE(bare.canvas.At(22, value.y), frame);
    // The fill option paints the plot.
    ChartFixture<> filled(1, 2, kData);
    filled.Plot(20, 20, 220, 200).Option(SRGO_FILL_PLOT_AREA);
    filled.display->GetStyle().m_crSecond = RGB(250, 250, 200);
    filled.Draw();
    EXPECT_EQ(filled.canvas.At(121, 191), RGB(250, 250, 200));
}

TEST(AxisFrames, TheDepthFrameDrawsAWallAndAFloor) {
    ChartFixture<> f(3, 11, kData);
    f.Plot(20, 20, 220, 200).Option(SRGO_NO_VALUE_GRID | SRGO_NO_X_GRID | SRGO_DATA_FIRST).Draw();
    const COLORREF frame = f.display->GetStyle().m_crLine;
    // Depth 10: the back wall from (30, 20) to (220, 190), the floor's front edge from (20, 200) to (210, 200).
    EXPECT_EQ(f.canvas.At(30, 100), frame);
    EXPECT_EQ(f.canvas.At(100, 190), frame);
    EXPECT_EQ(f.canvas.At(100, 200), frame);
    EXPECT_EQ(f.canvas.At(25, 195), frame);
}

// Depth grid lines climb 10 pixels up and right before they cross the back wall; with the value scale on the
// right (axis style 13) the value ticks stand right of the plot and their lines run from the right edge.
TEST(AxisFrames, DepthGridLinesClimbTheWallAndRightHandValuesTickOnTheRight) {
    for (int axis : {11, 13}) {
        ChartFixture<> f(1, axis, kData);
        f.Plot(20, 20, 220, 200);
        for (int g = 0; g < 2; ++g) {
            for (int i = 0; i < 4; ++i) {
                f.ItemStyle(i, g).SetShapeKind(0);
            }
        }
        f.Draw();
        const COLORREF grid = f.display->GetStyle().m_crColour;
        const COLORREF frame = f.display->GetStyle().m_crLine;
        const int y = Ticks(f.display->GetValueTickList())[1].y;
        const int x = Ticks(f.display->GetXTickList())[1].x;
        ASSERT_GT(y, 60);
        ASSERT_LT(y, 180);
        // The vertical lines: up the back wall, 10 right of their tick.
        EXPECT_EQ(f.canvas.At(x + 10, 100), grid) << axis;
        EXPECT_NE(f.canvas.At(x, 100), grid) << axis;
        if (axis == 11) {
            EXPECT_EQ(f.canvas.At(120, y - 10), grid);
            EXPECT_NE(f.canvas.At(120, y), grid);
            EXPECT_EQ(f.canvas.At(18, y), frame);
            EXPECT_NE(f.canvas.At(222, y), frame);
        } else {
            EXPECT_EQ(f.canvas.At(120, y), grid);
            EXPECT_NE(f.canvas.At(120, y - 10), grid);
            EXPECT_EQ(f.canvas.At(222, y), frame);
            EXPECT_NE(f.canvas.At(18, y), frame);
        }
    }
}
