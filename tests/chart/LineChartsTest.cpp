// Line, step, area and stock charts: point spacing, breaks at null items, thinning, the step shape, where
// areas stand and how stock series share a category.
#include "ChartFixture.h"

#include <gtest/gtest.h>

using charttest::ChartFixture;
using charttest::kNull;

TEST(LineCharts, PointsRunFromTheLeftToTheRightEdge) {
    ChartFixture<> f(1, 0, {{0, 5, 10}});
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    EXPECT_EQ(f.Point(0, 0).x, 10);
    EXPECT_EQ(f.Point(0, 0).y, 110);
    EXPECT_EQ(f.Point(0, 1).x, 110);
    EXPECT_EQ(f.Point(0, 1).y, 60);
    EXPECT_EQ(f.Point(0, 2).x, 210);
    EXPECT_EQ(f.Point(0, 2).y, 10);

    // A single item: one point at the left edge.
    ChartFixture<> single(1, 0, {{5}});
    single.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    EXPECT_EQ(single.Point(0, 0).x, 10);
}

TEST(LineCharts, MarksOnThePlotsEdgesAreWholeAndLinesLeavingItAreCut) {
    // The first point lies on the bottom-left corner; the last lies far above the fixed range.
    ChartFixture<> f(1, 0, {{0, 10, 15}});
    f.Plot(20, 20, 220, 120).Range(0, 10);
    f.ItemStyle(0, 0).SetShapeKind(1);
    f.Draw();
    // The corner point's symbol reaches past the plot's left and bottom edges.
    int outside = 0;
    for (int y = 110; y < 130; ++y) {
        outside += f.Inked(16, y);
    }
    for (int x = 10; x < 30; ++x) {
        outside += f.Inked(x, 124);
    }
    EXPECT_GT(outside, 0);
    // The line from the point on the top edge to the point above the range stops at the plot's top.
    EXPECT_EQ(f.canvas.CountOther(RECT{130, 0, 240, 18}, charttest::kWhite), 0);
}

TEST(LineCharts, ANullItemBreaksTheLineOnlyWithTheOption) {
    // Items 2, null, 2: the straight line through the middle item's place is drawn unless the option breaks it.
    for (bool breaks : {false, true}) {
        ChartFixture<> f(1, 0, {{2, kNull, 2}});
        f.Plot(10, 10, 210, 110).Range(0, 4);
        if (breaks) {
            f.Option(SRGO_NULL_BREAKS_LINE);
        }
        f.Draw();
        EXPECT_EQ(f.Inked(110, 60), !breaks) << breaks;
        EXPECT_EQ(f.Point(0, 1).x, -1);
    }
}

TEST(LineCharts, ThinningDrawsAboutOnePointPerPixel) {
    std::vector<double> values(1000);
    for (size_t i = 0; i < values.size(); ++i) {
        values[i] = static_cast<double>(i % 7);
    }
    for (bool thin : {false, true}) {
        ChartFixture<> f(1, 0, {values});
        f.Plot(0, 0, 200, 100).Range(0, 10);
        f.display->GetStyle().SetThird(SRGT_LINE_THINNING, thin);
        f.Draw();
        const auto points = f.Records(SRGraphFeedback::point);
        ASSERT_EQ(points.size(), thin ? 200u : 1000u);
        if (thin) {
            EXPECT_EQ(points[1].item, 5);
        }
    }
}

// Drawing at most five points a pixel column gives the picture drawing every point gives, for lines with and
// without symbols, steps and areas, over data that wander, swing, alternate between extremes and break.
TEST(LineCharts, APixelColumnsFourPointsDrawTheWholeColumnsPicture) {
    const int n = 1200;
    std::vector<std::vector<double>> shapes(4, std::vector<double>(n));
    unsigned seed = 12345;
    double walk = 50.0;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        walk += static_cast<double>((seed >> 16) % 21) - 10.0;
        shapes[0][i] = walk;
        shapes[1][i] = 50.0 + 40.0 * std::sin(i * 0.04);
        shapes[2][i] = i % 2 ? 0.0 : 100.0 - i * 0.04;
        shapes[3][i] = i % 280 < 16 ? kNull : (i / 90) % 2 * 60.0 + (i % 17);
    }
    struct Case {
        int graph;
        int shapeKind;    // of every item's style; 0 leaves the default
        size_t allShapes; // the data shapes drawn: the first this many (symbols are slow to draw one by one)
        size_t perPoint;  // points counted for each point drawn (a step two lines); 0: every mark is drawn
    };
    for (const Case& c : {Case{1, 4, 4, 1}, Case{1, 1, 2, 0}, Case{36, 0, 4, 4}, Case{6, 0, 4, 2}}) {
        for (size_t shape = 0; shape < c.allShapes; ++shape) {
            std::vector<DWORD> pictures[2];
            size_t points[2] = {};
            size_t drawn[2] = {};
            for (int reduce = 0; reduce < 2; ++reduce) {
                ChartFixture<charttest::CountingDisplay> f(
                    c.graph, 0, {shapes[shape], shapes[(shape + 1) % shapes.size()]}, 240, 140);
                f.Plot(10, 10, 230, 130).Range(-300, 300);
                f.display->SetPointReduction(reduce);
                if (c.shapeKind != 0) {
                    for (int g = 0; g < 2; ++g) {
                        for (int i = 0; i < n; ++i) {
                            f.ItemStyle(i, g).SetShapeKind(c.shapeKind);
                        }
                    }
                }
                f.Draw();
                pictures[reduce] = f.canvas.Pixels();
                points[reduce] = f.Records(SRGraphFeedback::point).size();
                drawn[reduce] = f.display->drawn;
            }
            EXPECT_EQ(charttest::DifferingPixels(pictures[0], pictures[1]), 0u)
                << "graph " << c.graph << ", shape kind " << c.shapeKind << ", data " << shape;
            // Every point is found under the mouse, however few are drawn.
            const size_t nonNull =
                shape == 3 || (shape + 1) % shapes.size() == 3 ? 2u * n - 5u * 16u : 2u * n;
            EXPECT_EQ(points[0], nonNull) << "graph " << c.graph << ", data " << shape;
            EXPECT_EQ(points[1], points[0]) << "graph " << c.graph << ", data " << shape;
            if (c.perPoint != 0) {
                // Two groups over 221 columns, five points a column at most; an area closes on three more.
                EXPECT_LE(drawn[1], c.perPoint * (2u * 5u * 221u + 2u * 3u))
                    << "graph " << c.graph << ", data " << shape;
            }
            EXPECT_GT(drawn[0], drawn[1]) << "graph " << c.graph << ", data " << shape;
        }
    }
}

TEST(LineCharts, TaggedLinesDrawWhereTheShapeKindIsZero) {
    for (int graph : {1, 31}) {
        ChartFixture<> f(graph, 0, {{2, 8}});
        f.Plot(10, 10, 210, 110).Range(0, 10);
        f.ItemStyle(0, 0).SetShapeKind(0);
        f.ItemStyle(1, 0).SetShapeKind(0);
        f.Draw();
        EXPECT_EQ(f.Inked(110, 60), graph == 31) << graph;
    }
}

TEST(LineCharts, StepsGoAcrossThenUpOrDown) {
    // Values 1, 3, 2 over a plot 200 wide: steps at x 110 and 210.
    ChartFixture<> f(36, 0, {{1, 3, 2}});
    f.Plot(10, 10, 210, 110).Range(0, 4).Draw();
    const int y1 = 85, y3 = 35, y2 = 60;
    EXPECT_EQ(f.Point(0, 1).y, y3);
    EXPECT_TRUE(f.Inked(60, y1));   // across at the first value
    EXPECT_TRUE(f.Inked(110, 60));  // up at the second item
    EXPECT_TRUE(f.Inked(160, y3));  // across at the second value
    EXPECT_TRUE(f.Inked(210, 48));  // down at the third item
    EXPECT_FALSE(f.Inked(60, y3));  // never diagonal or ahead of the step
    EXPECT_FALSE(f.Inked(160, y2 + 5));

    // Style 35 marks each point with its symbol, 36 does not.
    for (const int graph : {35, 36}) {
        ChartFixture<> marked(graph, 0, {{1, 3, 2}});
        marked.Plot(10, 10, 210, 110).Range(0, 4).Draw();
        EXPECT_EQ(marked.canvas.CountOther(RECT{100, 37, 109, 45}, charttest::kWhite) > 0, graph == 35);
    }
}

// Axis styles 11, 13, 20 and 21 give line charts their depth: the plot loses it at the right and the top.
TEST(LineCharts, DepthAxisStylesShiftThePoints) {
    auto firstPoint = [](int axis) {
        ChartFixture<> f(1, axis, {{5, 5}});
        f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
        return f.Point(0, 0);
    };
    const POINT flat = firstPoint(2);
    for (const int axis : {11, 13, 20, 21}) {
        EXPECT_NE(firstPoint(axis).y, flat.y) << axis;
    }
}

// A range of one value has a span of 0: lines and steps alike draw on a span of 1, their points on the
// bottom edge, rather than not at all.
TEST(LineCharts, ARangeOfOneValueStillDrawsLinesAndSteps) {
    for (const int graph : {1, 35, 36}) {
        ChartFixture<> f(graph, 0, {{5, 5, 5}});
        f.Plot(10, 10, 210, 110).Range(5, 5).Draw();
        ASSERT_EQ(f.Records(SRGraphFeedback::point).size(), 3u) << graph;
        EXPECT_EQ(f.Point(0, 1).y, 110) << graph;
        EXPECT_TRUE(f.Inked(60, 110)) << graph;
    }
}

TEST(AreaCharts, AreasStandOnTheZeroLineOrTheBottomEdge) {
    const struct {
        double minimum;
        int foot;
    } cases[] = {{-5, 143}, {2, 210}};
    for (const auto& c : cases) {
        ChartFixture<> f(6, 0, {{6, 8, 6}});
        f.Plot(10, 10, 250, 210).Range(c.minimum, 10);
        f.GroupStyle(0).SetFillKind(2);
        f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
        f.Draw();
        EXPECT_EQ(f.canvas.At(130, c.foot - 3), RGB(0, 200, 0)) << c.minimum;
        EXPECT_NE(f.canvas.At(130, c.foot + 3), RGB(0, 200, 0)) << c.minimum;
    }
}

// The area closes straight down under its last point: closed a step further on, where a next item would
// stand, its fill ran over the plot's right edge, as far as the drawing is let past it.
TEST(AreaCharts, TheAreaEndsAtThePlotsRightEdge) {
    ChartFixture<> f(6, 0, {{6, 8, 6, 7}}, 300, 220);
    f.Plot(10, 10, 190, 210).Range(0, 10);
    f.GroupStyle(0).SetFillKind(2);
    f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
    f.Draw();
    EXPECT_EQ(f.canvas.At(188, 150), RGB(0, 200, 0));
    EXPECT_EQ(f.canvas.Count(RECT{190, 0, 300, 220}, RGB(0, 200, 0)), 0);
}

TEST(AreaCharts, AnAreaIsOutlinedByItsGroupsLineKind) {
    ChartFixture<> f(6, 0, {{6, 8, 6}});
    f.Plot(10, 10, 250, 210).Range(0, 10);
    f.GroupStyle(0).SetFillKind(2);
    f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
    f.GroupStyle(0).SetLineKind(4);
    f.GroupStyle(0).m_crLine = RGB(0, 0, 200);
    f.Draw();
    EXPECT_EQ(f.canvas.At(10, 150), RGB(0, 0, 200));
    EXPECT_EQ(f.canvas.At(20, 150), RGB(0, 200, 0));
}

TEST(AreaCharts, LargerAveragesLieBehindUnlessTheOrderIsKept) {
    // Group 1 is larger everywhere: drawn first it lies behind group 0, which stays visible.
    for (bool keep : {false, true}) {
        ChartFixture<> f(6, 0, {{2, 2}, {6, 6}});
        f.Plot(10, 10, 210, 210).Range(0, 10);
        f.GroupStyle(0).SetFillKind(2);
        f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
        f.GroupStyle(1).SetFillKind(2);
        f.GroupStyle(1).m_crSecond = RGB(200, 0, 0);
        if (keep) {
            f.Option(SRGO_KEEP_GROUP_ORDER);
        }
        f.Draw();
        EXPECT_EQ(f.canvas.At(110, 200), keep ? RGB(200, 0, 0) : RGB(0, 200, 0)) << keep;
    }
}

TEST(AreaCharts, StackedAreasPileTheGroupsPerItem) {
    ChartFixture<> f(14, 0, {{2, 4}, {3, kNull}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_EQ(f.Point(0, 0).y, 170);
    EXPECT_EQ(f.Point(1, 0).y, 110);
    EXPECT_EQ(f.Point(1, 1).y, f.Point(0, 1).y);
}

TEST(StockCharts, QuadruplesMakeSeriesSideBySide) {
    // Two series of (high, low, open, close).
    ChartFixture<> f(29, 0, {{9, 8}, {1, 2}, {3, 4}, {7, 6}, {9, 8}, {1, 2}, {3, 4}, {7, 6}});
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    EXPECT_TRUE(f.boxes.texts.empty());
    const POINT first = f.Point(0, 0), second = f.Point(4, 0), next = f.Point(0, 1);
    // Categories of 100: bars of 200 / 4 x 10/11 = 45.45, the two series next to each other in the first.
    EXPECT_NEAR(second.x - first.x, 45, 1);
    EXPECT_LT(second.x, 110);
    EXPECT_EQ(next.x - first.x, 100);
    EXPECT_EQ(f.Point(1, 0).y, 100);
    EXPECT_EQ(f.Point(3, 0).x, first.x);

    ChartFixture<> six(28, 0, {{9}, {1}, {3}, {7}, {9}, {1}});
    six.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    ASSERT_EQ(six.boxes.texts.size(), 1u);
    EXPECT_EQ(six.boxes.texts[0], u"A graph type was requested which is not compatible with the type of data or the "
                                  u"number of data items available.");
}

TEST(StockCharts, CandlesShadeRisingAndFallingBoxesApart) {
    // Item 0 rises (open 3, close 7), item 1 falls (open 7, close 3).
    ChartFixture<> f(46, 0, {{9, 9}, {1, 1}, {3, 7}, {7, 3}});
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    const POINT rising = f.Point(0, 0), falling = f.Point(0, 1);
    // The two colours of the series run the other way round in a falling box.
    EXPECT_NE(f.canvas.At(rising.x - 18, 60), f.canvas.At(falling.x - 18, 60));
    EXPECT_NE(f.canvas.At(rising.x - 18, 60), charttest::kWhite);
}

// The bars above and below each value take their form from the group's style, as other bars do: a group
// whose shape kind is 0 shows its values' marks alone.
TEST(HighLowCharts, TheGroupsShapeKindChoosesTheBars) {
    for (const int kind : {1, 0}) {
        ChartFixture<> f(7, 0, {{5, 5}});
        for (int i = 0; i < 2; ++i) {
            f.chart.SetItemValue(i, 0, 8.0, FALSE);
            f.chart.SetItemValue(i, 0, 2.0, FALSE);
            f.chart.SetItemValue(i, 0, 5.0, FALSE);
        }
        f.GroupStyle(0).SetShapeKind(kind);
        f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
        EXPECT_EQ(f.Records(SRGraphFeedback::polygon).size(), kind == 0 ? 0u : 4u) << kind;
        const POINT mark = f.Point(0, 1);
        EXPECT_EQ(mark.y, 60) << kind;
        EXPECT_EQ(f.Inked(mark.x, 45), kind != 0) << kind;
    }
}

TEST(HighLowCharts, BandsNeedEveryItem) {
    ChartFixture<> f(24, 0, {{2, kNull, 4}});
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    ASSERT_EQ(f.boxes.texts.size(), 1u);
}

TEST(CombinationCharts, ShapeKindsChooseBarsOrLines) {
    // Group 0 as bars centred in their categories, group 1 as a line with symbols, group 2 not at all.
    ChartFixture<> f(25, 0, {{4, 6}, {2, 8}, {5, 5}});
    f.Plot(10, 10, 210, 110).Range(0, 10);
    for (int i = 0; i < 2; ++i) {
        f.ItemStyle(i, 0).SetShapeKind(i == 0 ? 5 : 6); // both bars
        f.ItemStyle(i, 1).SetShapeKind(2);
        f.ItemStyle(i, 2).SetShapeKind(1);
    }
    f.Draw();
    const RECT bar = f.Box(0, 1);
    EXPECT_NEAR((bar.left + bar.right) / 2, 160, 1);
    EXPECT_EQ(bar.top, 50);
    EXPECT_EQ(bar.bottom, 110);
    EXPECT_EQ(f.Point(1, 0).x, 60);
    EXPECT_EQ(f.Point(1, 0).y, 90);
    EXPECT_EQ(f.Point(2, 0).x, -1);
}

// Value tags drawn as labels of their own are the draw's: the next draw replaces them.
TEST(LineCharts, ValueTagLabelsLastOneDraw) {
    ChartFixture<> f(31, 0, {{2, 8}});
    f.Plot(10, 10, 210, 110).Range(0, 10);
    f.chart.GetStyle().SetTagMode(2);
    f.ItemStyle(0, 0).SetTagNibble(2);
    f.ItemStyle(1, 0).SetTagNibble(2);
    const INT_PTR before = f.chart.GetComponentList().GetCount();
    f.Draw();
    const INT_PTR tagged = f.chart.GetComponentList().GetCount();
    EXPECT_EQ(tagged, before + 2);
    f.chart.InvalidateAll();
    f.Draw();
    EXPECT_EQ(f.chart.GetComponentList().GetCount(), tagged);
}

// A line kind of 2 draws the segments of tagged lines and steps in the group's palette colour rather than
// in the style's line colour.
TEST(LineCharts, LineKindTwoSegmentsTakeThePaletteColour) {
    const struct {
        int graph;
        std::vector<double> values;
        POINT onLine;
    } cases[] = {{31, {2, 8}, {110, 60}}, {36, {1, 3, 2}, {60, 85}}};
    for (const auto& c : cases) {
        ChartFixture<> f(c.graph, 0, {c.values});
        f.Plot(10, 10, 210, 110).Range(0, c.graph == 36 ? 4 : 10);
        for (size_t i = 0; i < c.values.size(); ++i) {
            f.ItemStyle(static_cast<int>(i), 0).SetLineKind(2);
            f.ItemStyle(static_cast<int>(i), 0).m_crLine = RGB(0, 0, 200);
        }
        f.Draw();
        EXPECT_EQ(f.canvas.At(c.onLine.x, c.onLine.y), SRGPaletteColour(0)) << c.graph;
    }
}

// A step point's shape kind: 0 draws nothing, 2 its symbol alone, others the step too.
TEST(LineCharts, StepsShapeKindsChooseWhatIsDrawn) {
    for (const int kind : {0, 2, 1}) {
        ChartFixture<> f(35, 0, {{1, 3, 2}});
        f.Plot(10, 10, 210, 110).Range(0, 4);
        for (int i = 0; i < 3; ++i) {
            f.ItemStyle(i, 0).SetShapeKind(kind);
        }
        f.Draw();
        // The step across at the first value, and the second point's symbol.
        EXPECT_EQ(f.Inked(60, 85), kind == 1) << kind;
        EXPECT_EQ(f.canvas.CountOther(RECT{100, 27, 109, 45}, charttest::kWhite) > 0, kind != 0) << kind;
        EXPECT_EQ(f.Records(SRGraphFeedback::point).size(), 3u) << kind;
    }
}

// Plain candles (fill kind 1) are light when the close is above the open and dark otherwise; shaded candles
// whose open and close are equal are filled dark alone. The drawing leaves the hit-test logging as it found
// it.
TEST(StockCharts, CandleColoursFollowTheCloseAndLoggingIsKept) {
    constexpr COLORREF kLight = 0xFF0000, kDark = 0x800000;
    ChartFixture<> plain(28, 0, {{9, 9}, {1, 1}, {3, 7}, {7, 3}});
    plain.Plot(10, 10, 210, 110).Range(0, 10);
    for (int i = 0; i < 2; ++i) {
        plain.ItemStyle(i, 0).SetFillKind(1);
    }
    plain.Draw();
    const POINT rising = plain.Point(0, 0), falling = plain.Point(0, 1);
    EXPECT_EQ(plain.canvas.At(rising.x - 10, 50), kLight);
    EXPECT_EQ(plain.canvas.At(falling.x - 10, 50), kDark);

    auto brushed = [](const ChartFixture<>& f, COLORREF colour) {
        const auto value = static_cast<long long>(colour);
        return !f.drawing
                    .Where([&](const GdiRecord& r) {
                        return (r.op == "SelectBrush" && r.args.size() > 1 && r.args[1] == value) ||
                               (r.op == "FillRect" && r.args.size() > 4 && r.args[4] == value);
                    })
                    .empty();
    };
    for (const BOOL logging : {TRUE, FALSE}) {
        ChartFixture<> level(46, 0, {{9}, {1}, {5}, {5}});
        level.Plot(10, 10, 210, 110).Range(0, 10);
        level.chart.SetFeedbackLogging(logging);
        level.Draw();
        EXPECT_TRUE(brushed(level, kDark)) << level.drawing.Dump();
        EXPECT_FALSE(brushed(level, kLight));
        EXPECT_EQ(level.chart.IsFeedbackLogging(), logging);
    }
}

// Open-high-low-close bars put the open's tick left of the high-low line and the close's right of it.
TEST(StockCharts, OpenTicksLeftAndCloseTicksRight) {
    ChartFixture<> f(29, 0, {{9}, {1}, {3}, {7}});
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    const int xc = f.Point(0, 0).x;
    EXPECT_TRUE(f.Inked(xc - 5, 80)); // open 3
    EXPECT_FALSE(f.Inked(xc + 5, 80));
    EXPECT_TRUE(f.Inked(xc + 5, 40)); // close 7
    EXPECT_FALSE(f.Inked(xc - 5, 40));
}

// High-low bars are filled by palette: the bar above the value in the group's even colour, the one below in
// its odd colour.
TEST(HighLowCharts, BarsAboveAndBelowTakeTheGroupsTwoPaletteColours) {
    ChartFixture<> f(7, 0, {{5}});
    f.chart.SetItemValue(0, 0, 8.0, FALSE);
    f.chart.SetItemValue(0, 0, 2.0, FALSE);
    f.chart.SetItemValue(0, 0, 5.0, FALSE);
    f.GroupStyle(0).SetShapeKind(1);
    f.Plot(10, 10, 210, 110).Range(0, 10).Draw();
    const POINT mark = f.Point(0, 0);
    EXPECT_EQ(f.canvas.At(mark.x - 20, 45), SRGPaletteColour(0));
    EXPECT_EQ(f.canvas.At(mark.x - 20, 75), SRGPaletteColour(1));
}

// Combination charts: shape kinds 2, 3, 4 and 0x0B are points joined by a line, 5 and 6 bars, others nothing
// (0x0A, a bar of a named shape, needs a shape to show).
TEST(CombinationCharts, EachShapeKindIsAPointABarOrNothing) {
    const struct {
        int kind;
        bool point, bar;
    } cases[] = {{2, true, false}, {3, true, false}, {4, true, false},  {0x0B, true, false},
                 {5, false, true}, {6, false, true}, {1, false, false}, {7, false, false}};
    for (const auto& c : cases) {
        ChartFixture<> f(25, 0, {{2, 8}});
        f.Plot(10, 10, 210, 110).Range(0, 10);
        f.ItemStyle(0, 0).SetShapeKind(c.kind);
        f.ItemStyle(1, 0).SetShapeKind(c.kind);
        f.Draw();
        EXPECT_EQ(f.Point(0, 1).x != -1, c.point) << c.kind;
        EXPECT_EQ(f.Inked(160, 100), c.bar) << c.kind; // inside the bar from the value 8 down to the foot
        if (c.kind == 2) {
            EXPECT_TRUE(f.Inked(110, 60)) << "the line between the points";
        }
    }
}
