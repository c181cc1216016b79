// XY, bubble and vector charts: where the pairs land, how bubble sizes become radii and where vectors point.
#include "ChartFixture.h"
#include "chart/ChartMath.h"
#include "tools/chart-gallery/GalleryChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using charttest::ChartFixture;
using charttest::kNull;

namespace {
// Both axes from 0 to 100 over a plot of 200 by 200: two pixels per unit.
template <class F>
void Square(F& f) {
    f.Plot(10, 10, 210, 210).Range(0, 100);
    f.display->SetFixedXMinimum(0);
    f.display->SetFixedXMaximum(100);
}
} // namespace

TEST(XYCharts, PairsMakePointsJoinedWithinTheirSeries) {
    // Items (1, 2, 3, 4) are the points (1, 2) and (3, 4): one series of a group under graph style 19; under
    // 20 a series takes the same pair from each group in turn, so one group's two pairs stay apart.
    const struct {
        int graph;
        std::vector<std::vector<double>> groups;
        bool joined;
        DWORD options = 0;
    } cases[] = {
        {19, {{10, 20, 30, 40}}, true},
        {20, {{10, 20, 30, 40}}, false},
        {20, {{10, 20}, {30, 40}}, true},
        {21, {{10, 30}, {20, 40}}, true},
        {33, {{10, 20, 30, 40}}, false}, // the pairs of 20, on axes that may each be logarithmic
        {33, {{10, 20}, {30, 40}}, true},
        // A null pair between them is passed over, and with option 18 the line starts anew after it.
        {19, {{10, 20, kNull, kNull, 30, 40}}, true},
        {19, {{10, 20, kNull, kNull, 30, 40}}, false, SRGO_NULL_BREAKS_LINE},
    };
    for (const auto& c : cases) {
        ChartFixture<> f(c.graph, 0, c.groups);
        Square(f);
        f.display->GetStyle().SetOption(c.options, TRUE);
        f.Draw();
        const auto points = f.Records(SRGraphFeedback::point);
        ASSERT_EQ(points.size(), 2u) << c.graph;
        EXPECT_EQ(points[0].point.x, 30) << c.graph;
        EXPECT_EQ(points[0].point.y, 170) << c.graph;
        EXPECT_EQ(points[1].point.x, 70) << c.graph;
        EXPECT_EQ(points[1].point.y, 130) << c.graph;
        EXPECT_EQ(f.Inked(50, 150), c.joined) << c.graph;
    }
}

TEST(XYCharts, AHalfNullPairIsAnError) {
    ChartFixture<> f(19, 0, {{10, kNull, 30, 40}});
    Square(f);
    f.Draw();
    ASSERT_EQ(f.boxes.texts.size(), 1u);
    // Both null: the pair is left out quietly.
    ChartFixture<> both(19, 0, {{kNull, kNull, 30, 40}});
    Square(both);
    both.Draw();
    EXPECT_TRUE(both.boxes.texts.empty());
    EXPECT_EQ(both.Records(SRGraphFeedback::point).size(), 1u);
}

TEST(BubbleCharts, SizesBecomeRadiiOrAreas) {
    const struct {
        int graph;
        double smallSize, largeSize, ratio;
    } cases[] = {{41, 4, 16, 4.0}, {42, 400, 1600, 2.0}};
    for (const auto& c : cases) {
        // Two bubbles at (25, 50) and (75, 50), the second of four times the first one's size.
        ChartFixture<> f(c.graph, 0, {{25, 75}, {50, 50}, {c.smallSize, c.largeSize}});
        Square(f);
        f.Draw();
        const RECT small = f.Box(0, 0), large = f.Box(0, 1);
        const double ratio = static_cast<double>(large.right - large.left) / (small.right - small.left);
        EXPECT_NEAR(ratio, c.ratio, 0.3) << c.graph;
        EXPECT_NEAR((small.left + small.right) / 2, 60, 1) << c.graph;
    }
    // A square bubble's size is its own area: its half side is the root of the size, where a round one's
    // radius is the root of the size over pi. Square 400 (20) beside round 1600 (22.6).
    ChartFixture<> mixed(42, 0, {{25, 75}, {50, 50}, {400, 1600}});
    Square(mixed);
    mixed.ItemStyle(0, 0).SetShapeKind(5);
    mixed.Draw();
    const RECT square = mixed.Box(0, 0), round = mixed.Box(0, 1);
    EXPECT_NEAR(static_cast<double>(round.right - round.left) / (square.right - square.left),
                std::sqrt(1600 / 3.14159265358979) / 20, 0.1);
}

// A bubble far larger than the surface is recorded for hit tests only as far as the surface shows it (its
// region was made row by row over millions of rows: a fuzzed chart took a minute to draw), and it is still hit.
TEST(BubbleCharts, AVastBubbleIsRecordedAsFarAsTheSurfaceShowsIt) {
    ChartFixture<> f(41, 0, {{25, 75}, {50, 50}, {4, 1e9}});
    Square(f);
    f.Draw();
    const RECT vast = f.Box(0, 1);
    EXPECT_GE(vast.left, -16);
    EXPECT_GE(vast.top, -16);
    EXPECT_LE(vast.right, 300 + 16);
    EXPECT_LE(vast.bottom, 260 + 16);
    const SRGraphFeedback* hit = f.chart.HitTestFeedback(150, 130);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_nItem, 1);
    // The small one keeps its shape whole.
    const RECT small = f.Box(0, 0);
    EXPECT_LT(small.right - small.left, 40);
}

// Smaller bubbles are drawn over larger ones: of two about one centre, the small one is drawn last and is
// the one under the mouse there.
TEST(BubbleCharts, SmallerBubblesAreDrawnOverLargerOnes) {
    ChartFixture<> f(41, 0, {{50, 50, 50}, {50, 50, 50}, {5, 20, 10}});
    Square(f);
    f.Draw();
    std::vector<int> order;
    for (const auto& r : f.Records(SRGraphFeedback::polygon)) {
        order.push_back(r.item);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
    const SRGraphFeedback* hit = f.chart.HitTestFeedback(110, 110);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->m_nItem, 0);
}

// A bubble too small to draw is a cross of 4 pixels each way about its centre, in the pen of its place in
// the drawing order, twice the printer scale wide; it is found under the mouse at its centre. Too small is a
// radius under a pixel in data units, or with option 30 under one of the third limit's pixels (the largest
// bubble taking the whole limit). A cross wholly outside the plot is not drawn.
TEST(BubbleCharts, ABubbleTooSmallToDrawIsACross) {
    const struct {
        DWORD options;
        double limit;
        std::vector<double> x, sizes;
        bool crossed;
        int bubbles;
    } cases[] = {
        {0, 0, {50, 20}, {0.2, 10}, true, 1},                  // 0.4 pixels
        {0, 0, {50, 20}, {0.6, 10}, false, 2},                 // 1.2 pixels
        {SRGO_FIXED_SIZES, 0, {50, 20}, {0.9, 20}, true, 1},   // 0.9 of 20 pixels (a limit of 0 is 20)
        {SRGO_FIXED_SIZES, 0, {50, 20}, {1.1, 20}, false, 2},  // 1.1 of 20 pixels
        {SRGO_FIXED_SIZES, 40, {50, 20}, {0.9, 20}, false, 2}, // 1.8 of 40 pixels
        {0, 0, {-100, 20}, {0.2, 10}, false, 1},               // far left of the plot
    };
    for (const auto& c : cases) {
        ChartFixture<> f(41, 0, {c.x, {50, 50}, c.sizes});
        Square(f);
        f.Option(c.options);
        f.display->GetStyle().m_dThirdLimit = c.limit;
        f.Draw();
        const POINT centre{SRGTrunc(10 + c.x[0] * 2 + 0.5), 110};
        EXPECT_EQ(f.Crossed(centre, 4), c.crossed) << c.sizes[0] << "\n" << f.drawing.Dump();
        EXPECT_EQ(f.Records(SRGraphFeedback::polygon).size(), static_cast<size_t>(c.bubbles)) << c.sizes[0];
        EXPECT_EQ(f.Point(0, 0).x, c.crossed ? centre.x : -1) << c.sizes[0];
        if (c.crossed) {
            // Drawn second (after the larger one), in the second palette colour, two pixels wide.
            const auto strokes = f.drawing.Where([&](const GdiRecord& r) {
                return r.op == "LineTo" && r.args[0] == centre.x + 4 && r.args[1] == centre.y + 4;
            });
            ASSERT_FALSE(strokes.empty());
            EXPECT_EQ(strokes[0].args[2], static_cast<long long>(SRGPaletteColour(1)));
            EXPECT_EQ(strokes[0].args[4], 2);
        }
    }
}

TEST(VectorCharts, DirectionsAreClockwiseFromUp) {
    // From (50, 50): direction 90 of length 20 points right; direction 0 points up.
    ChartFixture<> f(43, 0, {{50, 20}, {50, 20}, {90, 0}, {20, 20}});
    Square(f);
    f.Draw();
    const POINT start = f.Point(0, 0), right = f.Point(2, 0);
    EXPECT_EQ(start.x, 110);
    EXPECT_EQ(start.y, 110);
    EXPECT_EQ(right.y, 110);
    EXPECT_NEAR(right.x, 150, 1);
    const POINT up = f.Point(2, 1);
    EXPECT_NEAR(up.x, f.Point(0, 1).x, 1);
    EXPECT_NEAR(up.y, f.Point(0, 1).y - 40, 1);
    // Offsets (graph style 45) are added as they are.
    ChartFixture<> offsets(45, 0, {{50}, {50}, {10}, {-10}});
    Square(offsets);
    offsets.Draw();
    EXPECT_EQ(offsets.Point(2, 0).x, 130);
    EXPECT_EQ(offsets.Point(2, 0).y, 130);
}

TEST(XYCharts, ScalesAndFrameNeedARange) {
    // Data all zero: no scales, no frame, no points.
    ChartFixture<> zero(19, 1, {{0, 0, 0, 0}});
    zero.Draw();
    EXPECT_EQ(zero.canvas.CountOther(RECT{0, 0, 300, 260}, charttest::kWhite), 0);
    ChartFixture<> some(19, 1, {{1, 2, 3, 4}});
    some.Draw();
    EXPECT_GT(some.canvas.CountOther(RECT{0, 0, 300, 260}, charttest::kWhite), 0);
}

TEST(XYCharts, EqualUnitsNarrowThePlotOfFixedRanges) {
    // 0..100 on both axes over a plot twice as wide as high: the plot is narrowed to a square, equally on both
    // sides.
    ChartFixture<> f(19, 15, {{10, 20, 30, 40}});
    f.Plot(0, 0, 200, 100).Range(0, 100).Option(SRGO_EQUAL_UNITS);
    f.display->SetFixedXMinimum(0);
    f.display->SetFixedXMaximum(100);
    f.Draw();
    const CRect plot = f.display->GetDisplayRect();
    EXPECT_EQ(plot.Width(), plot.Height());
    EXPECT_EQ(plot.left, 200 - plot.right);
}

// A logarithmic value scale marks every decade, whatever its room: in a low chart the decades' labels lie
// closer than a text's height, and those that would cover a label below them are left out.
TEST(XYCharts, ALowLogarithmicScaleLeavesOutTheDecadesThatWouldOverlap) {
    for (int height : {50, 60, 90, 260}) {
        ChartFixture<> f(32, 1, {{1, 10, 100, 1000}, {1, 10, 100, 1000}}, 300, height);
        f.Option(SRGO_LOG_VALUE_AXIS);
        f.display->GetStyle().SetThird(SRGT_LOG_X_AXIS, TRUE);
        f.Draw();
        const std::vector<SRGDrawnText>& texts = f.chart.GetDrawnTexts();
        EXPECT_GE(texts.size(), 4u) << height;
        // Text boxes hold the font's leading below the letters: one above another may share that last row.
        auto letters = [](const SRGDrawnText& t) {
            return CRect(t.box.left, t.box.top, t.box.right, t.box.bottom - 1);
        };
        for (size_t i = 0; i < texts.size(); ++i) {
            for (size_t j = i + 1; j < texts.size(); ++j) {
                CRect common;
                const CRect a = letters(texts[i]), b = letters(texts[j]);
                EXPECT_FALSE(common.IntersectRect(&a, &b))
                    << height << ": texts at " << a.top << " and " << b.top;
            }
        }
    }
}

// The gallery's bubble charts as a user reads them: every bubble whole within the plot (the axes widened by
// the bubbles' extent) and none covering much of it (sizes of a fraction of the axes; the sample data once
// gave radii nearly as long as the axes).
TEST(BubbleCharts, TheGallerysBubblesLieWithinThePlotAndStaySmall) {
    for (int graph : {41, 42}) {
        SRGraph chart;
        chartgallery::BuildGalleryChart(chart, graph, "bubbles");
        charttest::Canvas canvas(chartgallery::kWidth, chartgallery::kHeight);
        canvas.Clear(charttest::kWhite);
        chart.DrawGraph(canvas.DC(), nullptr);
        SRGraphDisplay* display = nullptr;
        for (POSITION pos = chart.GetComponentList().GetHeadPosition(); pos && !display;) {
            display = dynamic_cast<SRGraphDisplay*>(chart.GetComponentList().GetNext(pos));
        }
        ASSERT_NE(display, nullptr);
        const CRect plot = display->GetDisplayRect();
        int bubbles = 0;
        for (POSITION pos = chart.GetFeedbackList().GetHeadPosition(); pos;) {
            auto* f = static_cast<SRGraphFeedback*>(chart.GetFeedbackList().GetNext(pos));
            if (f->GetKind() != SRGraphFeedback::polygon) {
                continue;
            }
            ++bubbles;
            CRect box;
            ::GetRgnBox(f->GetRegion(), &box);
            EXPECT_TRUE(box.left >= plot.left && box.right <= plot.right && box.top >= plot.top &&
                        box.bottom <= plot.bottom)
                << graph << ": bubble " << f->m_nItem << " (" << box.left << "," << box.top << ")-(" << box.right
                << "," << box.bottom << ") leaves the plot";
            EXPECT_LT(box.Width() * box.Height(), plot.Width() * plot.Height() / 10) << graph << ": " << f->m_nItem;
        }
        EXPECT_EQ(bubbles, 5) << graph;
    }
}

// XY lines of many points draw at most what a pixel column shows, with the picture drawing every point gives:
// over x that runs on, x that turns back and forth, and a line broken by null pairs.
TEST(XYCharts, APixelColumnsFewPointsDrawTheWholeColumnsPictureOfXYLines) {
    const int n = 3000;
    std::vector<std::vector<double>> shapes[3];
    for (auto& groups : shapes) {
        groups.assign(2, std::vector<double>(n));
    }
    unsigned seed = 4321;
    double walk = 50.0;
    for (int i = 0; i < n; ++i) {
        seed = seed * 1103515245u + 12345u;
        walk = std::clamp(walk + static_cast<double>((seed >> 16) % 11) - 5.0, 0.0, 100.0);
        shapes[0][0][i] = i * 100.0 / n;
        shapes[0][1][i] = walk;
        shapes[1][0][i] = 50.0 + 45.0 * std::sin(i * 0.013);
        shapes[1][1][i] = 50.0 + 45.0 * std::cos(i * 0.031);
        const bool gap = i % 700 < 20;
        shapes[2][0][i] = gap ? kNull : i * 100.0 / n;
        shapes[2][1][i] = gap ? kNull : (i / 150) % 2 * 60.0 + (i % 13);
    }
    for (size_t shape = 0; shape < 3; ++shape) {
        std::vector<DWORD> pictures[2];
        size_t points[2] = {};
        size_t drawn[2] = {};
        for (int reduce = 0; reduce < 2; ++reduce) {
            ChartFixture<charttest::CountingDisplay> f(34, 0, shapes[shape]);
            Square(f);
            f.display->SetPointReduction(reduce);
            f.display->GetStyle().SetOption(SRGO_NULL_BREAKS_LINE, shape == 2);
            for (int g = 0; g < 2; ++g) {
                for (int i = 0; i < n; ++i) {
                    f.ItemStyle(i, g).SetShapeKind(4);
                }
            }
            f.Draw();
            pictures[reduce] = f.canvas.Pixels();
            points[reduce] = f.Records(SRGraphFeedback::point).size();
            drawn[reduce] = f.display->drawn;
        }
        EXPECT_EQ(charttest::DifferingPixels(pictures[0], pictures[1]), 0u) << "data " << shape;
        // Every point is found under the mouse, however few are drawn.
        EXPECT_EQ(points[0], shape == 2 ? n - 5u * 20u : size_t{n}) << "data " << shape;
        EXPECT_EQ(points[1], points[0]) << "data " << shape;
        EXPECT_LT(drawn[1], drawn[0]) << "data " << shape;
        if (shape != 1) {
            // x that runs on over a plot 200 pixels wide: five points a column at most.
            EXPECT_LE(drawn[1], 5u * 201u) << "data " << shape;
        }
    }
}

// Graph style 44 centres a vector on its point; one shorter than 3 pixels, or of no length, is the small
// cross instead; with option 30 the longest vector is the third limit's pixels long and the others in
// proportion.
TEST(VectorCharts, CentredShortAndFixedLengthVectors) {
    // Direction 90 (right) from (50, 50), at (110, 110) in pixels.
    const struct {
        int graph;
        double length;
        DWORD options;
        POINT from, to;
        bool crossed;
    } cases[] = {
        {43, 20, 0, {110, 110}, {150, 110}, false},
        {44, 20, 0, {90, 110}, {130, 110}, false},
        {43, 2, 0, {110, 110}, {114, 110}, false},
        {43, 1, 0, {}, {}, true},  // 2 pixels
        {44, 2, 0, {108, 110}, {112, 110}, false},
        {44, 1, 0, {}, {}, true},  // 2 pixels, from 109 to 111
        {43, 0, 0, {}, {}, true},
        {45, 1.4, 0, {}, {}, true}, // an offset too: 2 pixels
    };
    for (const auto& c : cases) {
        ChartFixture<> f(c.graph, 0, {{50}, {50}, {c.graph == 45 ? c.length : 90.0}, {c.graph == 45 ? 0.0 : c.length}});
        Square(f);
        f.Option(c.options);
        f.Draw();
        EXPECT_EQ(f.Crossed({110, 110}, 4), c.crossed) << c.graph << " " << c.length << "\n" << f.drawing.Dump();
        if (!c.crossed) {
            EXPECT_TRUE(f.Stroked(c.from, c.to)) << c.graph << " " << c.length << "\n" << f.drawing.Dump();
            EXPECT_EQ(f.Point(2, 0).x, c.to.x) << c.graph << " " << c.length;
        } else {
            EXPECT_EQ(f.Point(2, 0).x, -1) << c.graph << " " << c.length;
        }
        EXPECT_EQ(f.Point(0, 0).x, 110) << c.graph << " " << c.length;
    }

    // Option 30, limit 30: lengths 10 and 5 are 30 and 15 pixels long whatever the axes' units.
    ChartFixture<> fixed(43, 0, {{50, 50}, {50, 20}, {90, 90}, {10, 5}});
    Square(fixed);
    fixed.Option(SRGO_FIXED_SIZES);
    fixed.display->GetStyle().m_dThirdLimit = 30;
    fixed.Draw();
    EXPECT_TRUE(fixed.Stroked({110, 110}, {140, 110})) << fixed.drawing.Dump();
    EXPECT_TRUE(fixed.Stroked({110, 170}, {125, 170})) << fixed.drawing.Dump();
}


// Which axes are logarithmic: both under option 27 for graph styles 19-21; for 32-34 the value axis by option
// 27 and the X axis by its own bit of the third style word.
TEST(XYCharts, LogarithmicAxesFollowTheGraphStyle) {
    const struct {
        int graph;
        DWORD options, third;
        POINT first, second;
    } cases[] = {
        {19, SRGO_LOG_VALUE_AXIS, 0, {77, 143}, {143, 10}},
        {32, SRGO_LOG_VALUE_AXIS, 0, {12, 143}, {30, 10}},
        {32, SRGO_LOG_VALUE_AXIS, SRGT_LOG_X_AXIS, {77, 143}, {143, 10}},
        {32, 0, SRGT_LOG_X_AXIS, {77, 208}, {143, 10}},
    };
    for (const auto& c : cases) {
        // (10, 10) and (100, 1000) on axes from 1 to 1000: three decades over 200 pixels.
        ChartFixture<> f(c.graph, 0, {{10, 10, 100, 1000}});
        f.Plot(10, 10, 210, 210).Range(1, 1000).Option(c.options);
        f.display->SetFixedXMinimum(1);
        f.display->SetFixedXMaximum(1000);
        f.display->GetStyle().SetThird(c.third, TRUE);
        f.Draw();
        const auto points = f.Records(SRGraphFeedback::point);
        ASSERT_EQ(points.size(), 2u) << c.graph << " " << c.options << " " << c.third;
        EXPECT_EQ(points[0].point.x, c.first.x) << c.graph << " " << c.options << " " << c.third;
        EXPECT_EQ(points[0].point.y, c.first.y) << c.graph << " " << c.options << " " << c.third;
        EXPECT_EQ(points[1].point.x, c.second.x) << c.graph << " " << c.options << " " << c.third;
        EXPECT_EQ(points[1].point.y, c.second.y) << c.graph << " " << c.options << " " << c.third;
    }
}

// Each series draws in the palette colour of its own number: the group under 19, the pair's number under 20
// and the pair of groups' number under 21; the points are found under the X item's group.
TEST(XYCharts, EachSeriesTakesThePaletteColourOfItsNumber) {
    const struct {
        int graph;
        std::vector<std::vector<double>> groups;
        POINT secondSeriesEnd;
        int pointGroups; // the groups the points are recorded for
    } cases[] = {
        {19, {{10, 20, 30, 40}, {10, 60, 30, 80}}, {70, 50}, 2},
        {20, {{10, 20, 30, 40}, {20, 30, 40, 50}}, {90, 110}, 2},
        {21, {{10, 30}, {20, 40}, {50, 70}, {60, 80}}, {150, 50}, 2},
    };
    for (const auto& c : cases) {
        ChartFixture<> f(c.graph, 0, c.groups);
        Square(f);
        f.Draw();
        EXPECT_EQ(f.StrokeColourTo(c.secondSeriesEnd), static_cast<long long>(SRGPaletteColour(1)))
            << c.graph << "\n" << f.drawing.Dump();
        std::vector<int> groups;
        for (const auto& r : f.Records(SRGraphFeedback::point)) {
            groups.push_back(r.group);
        }
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        EXPECT_EQ(groups, (c.graph == 21 ? std::vector<int>{0, 2} : std::vector<int>{0, 1})) << c.graph;
    }
}

// A line starts with the X item's symbol and each later point adds a segment from the one before, with the
// symbol at its new end, all in the X item's style.
TEST(XYCharts, ALineIsItsFirstSymbolThenSegmentsEndingInSymbols) {
    // Three points: (10, 20), (30, 40), (50, 60) at (30, 170), (70, 130), (110, 90).
    ChartFixture<> f(19, 0, {{10, 20, 30, 40, 50, 60}});
    Square(f);
    f.Draw();
    // A symbol is a filled polygon about its point: one at each of the three points.
    auto symbolAbout = [&](POINT p) {
        return !f.drawing.Where([&](const GdiRecord& r) {
                    return r.op == "Polygon" && r.args.size() > 2 && r.args[0] == p.x && r.args[1] < p.y &&
                           r.args[1] > p.y - 10;
                }).empty();
    };
    EXPECT_TRUE(symbolAbout({30, 170})) << f.drawing.Dump();
    EXPECT_TRUE(symbolAbout({70, 130})) << f.drawing.Dump();
    EXPECT_TRUE(symbolAbout({110, 90})) << f.drawing.Dump();
    EXPECT_TRUE(f.Stroked({30, 170}, {70, 130}));
    // The second X item draws nothing: no segment to its point and no symbol there, its Y item's style aside.
    ChartFixture<> hidden(19, 0, {{10, 20, 30, 40, 50, 60}});
    Square(hidden);
    hidden.ItemStyle(2, 0).SetShapeKind(0);
    hidden.Draw();
    EXPECT_FALSE(hidden.Stroked({30, 170}, {70, 130}));
    EXPECT_TRUE(hidden.Stroked({70, 130}, {110, 90}));
}

// A bubble with a null item is left out altogether (no cross), as is one wholly outside the plot; a square
// bubble (its X item's shape kind 5) is drawn as a rectangle, the round ones as polygons; each bubble takes
// the palette colour of its place in the drawing order, largest first.
TEST(BubbleCharts, NullAndOutlyingBubblesSquareBubblesAndColours) {
    const struct {
        std::vector<std::vector<double>> groups;
        size_t bubbles;
    } skipped[] = {
        {{{50, 20}, {50, 50}, {kNull, 10}}, 1},
        {{{50, 20}, {kNull, 50}, {5, 10}}, 1},
        {{{-100, 20}, {50, 50}, {5, 10}}, 1}, // reaching 190 pixels left of the plot, 10 pixels wide
    };
    for (const auto& c : skipped) {
        ChartFixture<> f(41, 0, c.groups);
        Square(f);
        f.Draw();
        EXPECT_EQ(f.Records(SRGraphFeedback::polygon).size(), c.bubbles) << f.drawing.Dump();
        EXPECT_FALSE(f.Crossed({110, 110}, 4));
        EXPECT_TRUE(f.Records(SRGraphFeedback::point).empty());
    }

    // Sizes 5 and 10 at (25, 50) and (75, 50): the smaller drawn second, in the second colour.
    ChartFixture<> f(41, 0, {{25, 75}, {50, 50}, {5, 10}});
    Square(f);
    f.ItemStyle(0, 0).SetShapeKind(5);
    f.Draw();
    EXPECT_EQ(f.canvas.At(60, 110), SRGPaletteColour(1));
    EXPECT_EQ(f.canvas.At(160, 110), SRGPaletteColour(0));
    // The square fills its corners, which the round one leaves white.
    EXPECT_EQ(f.canvas.At(51, 101), SRGPaletteColour(1));
    EXPECT_EQ(f.canvas.At(141, 91), charttest::kWhite);
}

// With option 30 the largest bubble's radius is the third limit in pixels (20 when the limit is not above 0)
// and the others in proportion.
TEST(BubbleCharts, FixedSizesGiveTheLargestBubbleTheThirdLimit) {
    for (double limit : {0.0, 30.0}) {
        ChartFixture<> f(41, 0, {{25, 75}, {50, 50}, {1, 4}});
        Square(f);
        f.Option(SRGO_FIXED_SIZES);
        f.display->GetStyle().m_dThirdLimit = limit;
        f.Draw();
        const int radius = limit > 0 ? 30 : 20;
        const RECT large = f.Box(0, 1), small = f.Box(0, 0);
        EXPECT_NEAR(large.right - large.left, 2 * radius, 2) << limit;
        EXPECT_NEAR(small.right - small.left, 2 * radius / 4, 2) << limit;
    }
}

// A vector with a null item is left out; each vector takes the palette colour of its count (over the
// quadruples); its start bears the X item's marker; the arrow is a plain line whatever the X item's shape
// kind, with no symbol at its end.
TEST(VectorCharts, NullsColoursMarkersAndPlainLines) {
    ChartFixture<> null(43, 0, {{50}, {50}, {90}, {kNull}});
    Square(null);
    null.Draw();
    EXPECT_FALSE(null.Crossed({110, 110}, 4));
    EXPECT_TRUE(null.Records(SRGraphFeedback::point).empty());

    // Two quadruples of one item: from (50, 50) right by 20 and from (50, 20) right by 20.
    ChartFixture<> f(43, 0, {{50}, {50}, {90}, {20}, {50}, {20}, {90}, {20}});
    Square(f);
    f.ItemStyle(0, 0).SetShapeKind(2); // a symbol only, in other charts
    f.ItemStyle(0, 0).m_strShapeName = u"SQUARE";
    f.Draw();
    EXPECT_EQ(f.StrokeColourTo({150, 110}), static_cast<long long>(SRGPaletteColour(0))) << f.drawing.Dump();
    EXPECT_EQ(f.StrokeColourTo({150, 170}), static_cast<long long>(SRGPaletteColour(1))) << f.drawing.Dump();
    EXPECT_EQ(f.Point(4, 0).y, 170);
    EXPECT_EQ(f.drawing.Count("Ellipse"), 2) << f.drawing.Dump();
    EXPECT_TRUE(f.drawing.Has("Ellipse(105,105,115,115,0,0,0,0)")) << f.drawing.Dump();
    // Nothing drawn about the ends but the line.
    EXPECT_TRUE(f.drawing.Where([](const GdiRecord& r) { return r.op == "Polygon" && r.args[0] > 140; }).empty())
        << f.drawing.Dump();
}

// Option 30 sizes directions and lengths only: offsets stay in data units; and a vector of no length is the
// small cross even when the longest, scaled up to the third limit, would give it length.
TEST(VectorCharts, FixedLengthsLeaveOffsetsAndNoLengthAlone) {
    ChartFixture<> offsets(45, 0, {{50}, {50}, {10}, {-10}});
    Square(offsets);
    offsets.Option(SRGO_FIXED_SIZES);
    offsets.display->GetStyle().m_dThirdLimit = 60;
    offsets.Draw();
    EXPECT_EQ(offsets.Point(2, 0).x, 130);
    EXPECT_EQ(offsets.Point(2, 0).y, 130);

    ChartFixture<> tiny(43, 0, {{50}, {50}, {90}, {1e-15}});
    Square(tiny);
    tiny.Option(SRGO_FIXED_SIZES);
    tiny.display->GetStyle().m_dThirdLimit = 30;
    tiny.Draw();
    EXPECT_TRUE(tiny.Crossed({110, 110}, 4)) << tiny.drawing.Dump();
}
