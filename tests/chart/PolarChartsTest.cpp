// Polar charts: pairs of groups give directions (degrees clockwise from up) and distances round the centre
// of the plot; the web's 16 spokes and its rings at the radial scale's ticks, its 16 angle names round it.
#include "ChartFixture.h"

#include "chart/SRGDecimalScale.h"
#include "chart/SRGLogScale.h"
#include "chart/SRGraphLabel.h"
#include "chart/SRGraphLabelBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using charttest::ChartFixture;

namespace {

// A 200 x 200 plot: centre (110, 110), web radius 80, angle names on the radius 85.
constexpr int kCx = 110, kCy = 110;

// A curve at the top at half radius, at the right edge, at the bottom at half radius and at the left edge.
const std::vector<POINT> kDiamond = {{110, 70}, {190, 110}, {110, 150}, {30, 110}};

struct PolarChart : ChartFixture<> {
    PolarChart(int graphStyle, const std::vector<std::vector<double>>& groups, double minimum = 0,
               double maximum = 1)
        : ChartFixture<>(graphStyle, 1, groups) {
        Plot(10, 10, 210, 210).Range(minimum, maximum);
    }
};

bool FromCentre(const GdiRecord& r) {
    return r.op == "MoveToEx" && r.args[0] == kCx && r.args[1] == kCy;
}

// The lines drawn out from the centre (the spokes), each record the LineTo.
std::vector<GdiRecord> Spokes(const testsupport::DrawingLog& drawing) {
    std::vector<GdiRecord> out;
    const std::vector<GdiRecord> all = drawing.Records();
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].op == "LineTo" && FromCentre(all[i - 1])) {
            out.push_back(all[i]);
        }
    }
    return out;
}

std::vector<GdiRecord> Rings(const testsupport::DrawingLog& drawing) {
    return drawing.Where([](const GdiRecord& r) {
        return r.op == "Ellipse" && r.args[0] + r.args[2] == 2 * kCx && r.args[1] + r.args[3] == 2 * kCy;
    });
}

// The pen colour of the line stroked from one point to the other.
long long StrokeColour(const testsupport::DrawingLog& drawing, POINT from, POINT to) {
    const std::vector<GdiRecord> all = drawing.Records();
    for (size_t i = 1; i < all.size(); ++i) {
        const GdiRecord& move = all[i - 1];
        const GdiRecord& line = all[i];
        if (move.op == "MoveToEx" && move.args[0] == from.x && move.args[1] == from.y &&
            line.op == "LineTo" && line.args[0] == to.x && line.args[1] == to.y) {
            return line.args[2];
        }
    }
    return -1;
}

// Whether a small shape (a symbol) was drawn about the point.
bool MarkedAt(const testsupport::DrawingLog& drawing, POINT at) {
    return !drawing
                .Where([&](const GdiRecord& r) {
                    if (r.op != "Polygon" && r.op != "Ellipse" && r.op != "Rectangle") {
                        return false;
                    }
                    long long left = r.args[0], top = r.args[1], right = left, bottom = top;
                    for (size_t i = 0; i + 1 < (r.op == "Polygon" ? r.args.size() : 4); i += 2) {
                        left = std::min(left, r.args[i]);
                        right = std::max(right, r.args[i]);
                        top = std::min(top, r.args[i + 1]);
                        bottom = std::max(bottom, r.args[i + 1]);
                    }
                    return left <= at.x && at.x <= right && top <= at.y && at.y <= bottom &&
                           right - left < 30;
                })
                .empty();
}

} // namespace

// The distance is measured from the range's minimum; the curve closes from the last point to the first.
TEST(PolarCharts, PointsLieByDirectionAndDistanceFromTheRangesMinimum) {
    const struct { double minimum, maximum, near, far; } cases[] = {{0, 1, 0.5, 1}, {1, 2, 1.5, 2}};
    for (const auto& c : cases) {
        PolarChart f(26, {{0, 90, 180, 270}, {c.near, c.far, c.near, c.far}}, c.minimum, c.maximum);
        f.Draw();
        EXPECT_TRUE(f.boxes.texts.empty());
        for (int i = 0; i < 4; ++i) {
            const POINT p = f.Point(0, i);
            EXPECT_EQ(p.x, kDiamond[static_cast<size_t>(i)].x) << c.minimum << " " << i;
            EXPECT_EQ(p.y, kDiamond[static_cast<size_t>(i)].y) << c.minimum << " " << i;
            EXPECT_TRUE(
                f.Stroked(kDiamond[static_cast<size_t>(i)], kDiamond[static_cast<size_t>((i + 1) % 4)]))
                << c.minimum << " " << i;
        }
    }
}

TEST(PolarCharts, AnOddNumberOfGroupsIsReported) {
    PolarChart f(26, {{0, 90, 180}, {1, 1, 1}, {0, 90, 180}});
    f.Draw();
    ASSERT_EQ(f.boxes.texts.size(), 1u);
    EXPECT_EQ(f.boxes.texts[0],
              u"A graph type was requested which is not compatible with the type of data or the "
              u"number of data items available.");
}

// Each pair of groups is one series: the second pair's lines take the second palette colour, and a line
// kind of 2 takes the palette colour too, not the style's line colour.
TEST(PolarCharts, EachPairIsASeriesInItsPaletteColour) {
    PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}, {0, 90, 180, 270}, {1, 0.5, 1, 0.5}});
    for (int i = 0; i < 4; ++i) {
        f.ItemStyle(i, 2).SetLineKind(2);
        f.ItemStyle(i, 2).m_crLine = RGB(0, 0, 200);
    }
    f.Draw();
    const POINT top{110, 30}, right{150, 110};
    ASSERT_EQ(f.Point(2, 0).y, top.y);
    ASSERT_TRUE(f.Stroked(top, right));
    EXPECT_EQ(StrokeColour(f.drawing, top, right), static_cast<long long>(SRGPaletteColour(1)));
    EXPECT_EQ(StrokeColour(f.drawing, kDiamond[0], kDiamond[1]), static_cast<long long>(SRGPaletteColour(0)));
}

// Each point's own style chooses what is drawn there: 0 nothing, 2 its symbol alone, 4 the line alone.
TEST(PolarCharts, EachItemsShapeKindChoosesItsSymbolAndLine) {
    const struct {
        int kind;
        bool line, symbol;
    } cases[] = {{0, false, false}, {2, false, true}, {4, true, false}, {1, true, true}};
    for (const auto& c : cases) {
        PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
        f.ItemStyle(1, 0).SetShapeKind(c.kind);
        // A named shape, which the symbol routine would draw for a style of kind 4 if it were asked to.
        f.ItemStyle(1, 0).m_strShapeName = u"SQUARE";
        f.Draw();
        EXPECT_EQ(f.Stroked(kDiamond[0], kDiamond[1]), c.line) << c.kind;
        // Only the points' own styles: the line on from there is drawn by the next point's.
        EXPECT_TRUE(f.Stroked(kDiamond[1], kDiamond[2])) << c.kind;
        EXPECT_EQ(MarkedAt(f.drawing, kDiamond[1]), c.symbol) << c.kind << "\n" << f.drawing.Dump();
        EXPECT_TRUE(MarkedAt(f.drawing, kDiamond[2])) << c.kind;
    }
}

// A filled polar chart fills the closed curve first, then draws its lines over it.
TEST(PolarCharts, AFilledCurveIsFilledBeforeItsLines) {
    PolarChart f(27, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
    f.Draw();
    const std::vector<GdiRecord> all = f.drawing.Records();
    const std::vector<long long> closed = {110, 70, 190, 110, 110, 150, 30, 110, 110, 70};
    const auto fill = std::find_if(all.begin(), all.end(),
                                   [&](const GdiRecord& r) { return r.op == "Polygon" && r.args == closed; });
    ASSERT_NE(fill, all.end()) << f.drawing.Dump();
    const auto line =
        std::adjacent_find(all.begin(), all.end(), [](const GdiRecord& move, const GdiRecord& to) {
            return move.op == "MoveToEx" && move.args[0] == 110 && move.args[1] == 70 && to.op == "LineTo" &&
                   to.args[0] == 190 && to.args[1] == 110;
        });
    ASSERT_NE(line, all.end());
    EXPECT_LT(fill - all.begin(), line - all.begin());
}

// The web: 16 spokes out to the radius, a ring at each tick of the radial scale, the outermost at the radius,
// each in a pen of the display's line colour and width; options leave out the spokes, the rings, the scale.
TEST(PolarCharts, TheWebsSpokesAndRings) {
    const struct {
        DWORD option;
        bool spokes, rings, scale;
    } cases[] = {{0, true, true, true},
                 {SRGO_NO_X_GRID, false, true, true},
                 {SRGO_NO_VALUE_GRID, true, false, true},
                 {SRGO_NO_VALUE_SCALE, true, false, false}};
    for (const auto& c : cases) {
        PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
        f.Option(c.option);
        f.display->GetStyle().m_crColour = RGB(200, 0, 0);
        f.display->GetStyle().m_nLineWidth = 2;
        f.Draw();
        const std::vector<GdiRecord> spokes = Spokes(f.drawing);
        EXPECT_EQ(spokes.size(), c.spokes ? 16u : 0u) << c.option;
        for (const GdiRecord& r : spokes) {
            EXPECT_EQ(static_cast<COLORREF>(r.args[2]), RGB(200, 0, 0));
            EXPECT_EQ(r.args[4], 2);
        }
        if (c.spokes) {
            EXPECT_EQ(spokes[0].args[0], 110); // straight up first
            EXPECT_EQ(spokes[0].args[1], 30);
        }
        const std::vector<GdiRecord> rings = Rings(f.drawing);
        EXPECT_EQ(!rings.empty(), c.rings) << c.option;
        long long widest = 0;
        for (const GdiRecord& r : rings) {
            widest = std::max(widest, std::abs(r.args[2] - kCx));
        }
        if (c.rings) {
            EXPECT_GE(rings.size(), 3u);
            EXPECT_EQ(widest, 80) << f.drawing.Dump();
        }
        if (c.rings || c.spokes) {
            EXPECT_TRUE(f.drawing.Has("SelectPen(0,2," + std::to_string(RGB(200, 0, 0)) + ")"))
                << f.drawing.Dump();
        }
        EXPECT_EQ(f.display->GetYScale() && f.display->GetYScale()->GetDrawFlag() != 0, c.scale) << c.option;
    }
}

// With the option, the 16 wedges between the spokes are filled in the display's second colour, without an
// outline.
TEST(PolarCharts, TheFilledWebIsSixteenWedgesInTheSecondColour) {
    PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
    f.Option(SRGO_FILL_PLOT_AREA);
    f.display->GetStyle().m_crSecond = RGB(250, 250, 200);
    f.Draw();
    const std::vector<GdiRecord> wedges = f.drawing.Where([](const GdiRecord& r) {
        return r.op == "Polygon" && r.args.size() == 6 && r.args[0] == kCx && r.args[1] == kCy;
    });
    EXPECT_EQ(wedges.size(), 16u);
    EXPECT_TRUE(f.drawing.Has("SelectBrush(0," + std::to_string(RGB(250, 250, 200)) + ",0)"))
        << f.drawing.Dump();
}

// The 16 angle names: their texts in two decimals, made while the display is marked changed only (a later
// drawing keeps the texts they have); each anchored at its spoke's end on the radius 85, on its eighth's
// side and pushed out along its spoke.
TEST(PolarCharts, TheAngleNamesRoundTheWeb) {
    PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
    f.Draw();
    SRGraphLabelBlock* names = f.display->GetXScale();
    ASSERT_NE(names, nullptr);
    ASSERT_GE(names->GetCount(), 16);
    EXPECT_EQ(names->GetLabel(0)->GetText(1), CString(u"0.00"));
    EXPECT_EQ(names->GetLabel(1)->GetText(1), CString(u"22.50"));
    EXPECT_EQ(names->GetLabel(15)->GetText(1), CString(u"337.50"));
    const int sides[16] = {6, 6, 7, 7, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(names->GetLabel(k)->GetSide(), sides[k]) << k;
    }
    SRGraphLabel* top = names->GetLabel(0);
    EXPECT_EQ(SRGTrunc(top->GetAnchorX()), 110);
    EXPECT_EQ(SRGTrunc(top->GetAnchorY()), 25);
    EXPECT_NEAR(top->GetMoveFactorX(), 0.0, 1e-6);
    EXPECT_NEAR(top->GetMoveFactorY(), -1.0, 1e-6);

    names->SetLabelText(u"N", 0, 1);
    f.Draw();
    EXPECT_EQ(names->GetLabel(0)->GetText(1), CString(u"N"));
}

// The radial scale runs straight up from the centre to the web's radius, its numbers in " %g " and set off
// a quarter more than the display's depth.
TEST(PolarCharts, TheRadialScaleRunsUpTheTopSpoke) {
    PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
    f.Draw();
    auto* scale = static_cast<SRGDecimalScale*>(f.display->GetYScale());
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->GetFormat(), CString(u" %g "));
    EXPECT_NEAR(scale->GetDepthX(), 1.25 * f.display->GetDepth(), 1e-9);
}

// The scales cover every group and item unless the style says they take the display's scope; a logarithmic
// value axis gets a logarithmic radial scale.
TEST(PolarCharts, TheScalesScopeAndKind) {
    for (const bool scoped : {false, true}) {
        PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
        f.display->SetScope(1, 3, 0, 1);
        f.display->GetStyle().SetThird(SRGT_SCALES_USE_SCOPE, scoped);
        f.Draw();
        for (SRGraphLabelBlock* scale : {f.display->GetXScale(), f.display->GetYScale()}) {
            ASSERT_NE(scale, nullptr);
            int firstItem = 0, lastItem = 0, firstGroup = 0, lastGroup = 0;
            scale->GetScope(firstItem, lastItem, firstGroup, lastGroup);
            EXPECT_EQ(firstItem, scoped ? 1 : -1);
            EXPECT_EQ(lastItem, scoped ? 3 : -1);
        }
        EXPECT_EQ(dynamic_cast<SRGLogScale*>(f.display->GetYScale()), nullptr);
    }
    PolarChart log(26, {{0, 90, 180, 270}, {5, 10, 50, 100}}, 1, 100);
    log.Option(SRGO_LOG_VALUE_AXIS);
    log.Draw();
    EXPECT_NE(dynamic_cast<SRGLogScale*>(log.display->GetYScale()), nullptr);
}

// A display whose label nibble is 0 has no scales: neither the angle names nor the radial numbers, and so no
// ticks for rings; the spokes and the curve stay.
TEST(PolarCharts, NoLabelsNoScales) {
    PolarChart f(26, {{0, 90, 180, 270}, {0.5, 1, 0.5, 1}});
    f.display->GetStyle().SetTagNibble(0);
    f.Draw();
    EXPECT_EQ(f.display->GetXScale(), nullptr);
    EXPECT_TRUE(f.drawing.Texts().empty()) << f.drawing.Dump();
    EXPECT_TRUE(Rings(f.drawing).empty());
    EXPECT_EQ(Spokes(f.drawing).size(), 16u);
    EXPECT_TRUE(f.Stroked(kDiamond[0], kDiamond[1]));
}
