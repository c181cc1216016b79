// Pie charts: slice angles clockwise from three o'clock, explosion, the single-item ellipse, the label texts
// and the switch to columns for negative data.
#include "ChartFixture.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using charttest::ChartFixture;

namespace {
// Reads the label texts the display would write beside its slices.
class PieProbe : public SRGraphDisplay {
public:
    std::vector<CString> LabelTexts() {
        std::vector<CString> texts;
        const PieGeometry pie = GetPieGeometry();
        for (const Slice& slice : pie.slices) {
            texts.push_back(PieLabelText(slice, pie.total));
        }
        return texts;
    }
};
} // namespace

TEST(PieCharts, EqualSlicesGoClockwiseFromThreeOclock) {
    // A 200 x 200 plot: centre (110, 110), radius 60.
    ChartFixture<> f(4, 0, {{1, 1}, {1, 1}});
    f.Plot(10, 10, 210, 210).Draw();
    const int cx = 110, cy = 110;
    const struct {
        int group, item;
        bool right, below;
    } quarters[] = {{0, 0, true, true}, {0, 1, false, true}, {1, 0, false, false}, {1, 1, true, false}};
    for (const auto& q : quarters) {
        const RECT box = f.Box(q.group, q.item);
        if (q.right) {
            EXPECT_GE(box.left, cx - 1) << q.group << q.item;
            EXPECT_NEAR(box.right, cx + 60, 1) << q.group << q.item;
        } else {
            EXPECT_LE(box.right, cx + 1) << q.group << q.item;
            EXPECT_NEAR(box.left, cx - 60, 1) << q.group << q.item;
        }
        if (q.below) {
            EXPECT_GE(box.top, cy - 1) << q.group << q.item;
        } else {
            EXPECT_LE(box.bottom, cy + 1) << q.group << q.item;
        }
    }
    // Each slice in the palette colour of its running number, whatever its group.
    const struct {
        POINT inside;
        int number;
    } colours[] = {{{140, 140}, 0}, {{80, 140}, 1}, {{80, 80}, 2}, {{140, 80}, 3}};
    for (const auto& c : colours) {
        EXPECT_EQ(f.canvas.At(c.inside.x, c.inside.y), SRGPaletteColour(c.number)) << c.number;
    }
}

TEST(PieCharts, AnExplodedSliceMovesOutAlongItsMiddle) {
    ChartFixture<> plain(4, 0, {{1, 1, 1, 1}});
    plain.Plot(10, 10, 210, 210).Draw();
    const struct {
        DWORD code;
        double share; // of the radii (60)
    } cases[] = {{1, 0.1}, {2, 0.05}, {3, 0.1}, {4, 0.2}};
    for (const auto& c : cases) {
        ChartFixture<> exploded(4, 0, {{1, 1, 1, 1}});
        exploded.Plot(10, 10, 210, 210);
        exploded.ItemStyle(0, 0).m_dwStyle |= c.code << 8;
        exploded.Draw();
        const RECT before = plain.Box(0, 0), after = exploded.Box(0, 0);
        const int shift = static_cast<int>(std::cos(0.7853981) * c.share * 60);
        EXPECT_EQ(after.left - before.left, shift) << c.code;
        EXPECT_NEAR(after.top - before.top, shift, 1) << c.code;
        EXPECT_EQ(exploded.Box(0, 1).left, plain.Box(0, 1).left) << c.code;
    }
}

// A slice moved out takes its label further out: to 1.2 times the radii for explode codes 1 and 3, 1.15 for
// 2 and 1.3 for 4; the others stand at 1.1.
TEST(PieCharts, AnExplodedSlicesLabelStandsFurtherOut) {
    auto firstLabel = [](DWORD code) {
        ChartFixture<> f(4, 1, {{1, 1, 1, 1}});
        f.Plot(10, 10, 210, 210);
        for (int i = 0; i < 4; ++i) {
            f.ItemStyle(i, 0).SetTagNibble(3);
        }
        f.ItemStyle(0, 0).m_dwStyle |= code << 8;
        f.Draw();
        // The first slice runs from three to six o'clock: its label stands below and right of the centre.
        for (const SRGDrawnText& t : f.chart.GetDrawnTexts()) {
            if (t.box.left > 110 && t.box.top > 110) {
                return t.box;
            }
        }
        return CRect();
    };
    const CRect plain = firstLabel(0);
    ASSERT_FALSE(plain.IsRectEmpty());
    const std::pair<DWORD, double> factors[] = {{1, 1.2}, {2, 1.15}, {3, 1.2}, {4, 1.3}};
    for (const auto& [code, factor] : factors) {
        const CRect far = firstLabel(code);
        ASSERT_FALSE(far.IsRectEmpty()) << code;
        const double shift = std::cos(0.7853981) * (factor - 1.1) * 60; // along the middle at 45 degrees, radii 60
        EXPECT_NEAR(far.left - plain.left, shift, 1.0) << code;
        EXPECT_NEAR(far.top - plain.top, shift, 1.0) << code;
    }
}

TEST(PieCharts, ASingleItemIsAWholeEllipse) {
    ChartFixture<> f(4, 0, {{5}});
    f.Plot(10, 10, 210, 210).Draw();
    const RECT box = f.Box(0, 0);
    // A polygon of 5 degree steps, its region short of the right and bottom edges.
    EXPECT_NEAR(box.left, 50, 2);
    EXPECT_NEAR(box.right, 170, 2);
    EXPECT_NEAR(box.top, 50, 2);
    EXPECT_NEAR(box.bottom, 170, 2);
}

TEST(PieCharts, TiltedPieShowsItsRimBelowTheTop) {
    ChartFixture<> flat(4, 0, {{1, 1}});
    flat.Plot(10, 10, 210, 210).Draw();
    ChartFixture<> tilted(13, 0, {{1, 1}});
    tilted.Plot(10, 10, 210, 210).Draw();
    // At 30 degrees the ellipse is half as high as wide, with a rim under its front half.
    const RECT back = tilted.Box(0, 1), front = tilted.Box(0, 0);
    EXPECT_NEAR(back.bottom - back.top, 30, 2);
    // The rim: 15 pixels thick seen at 30 degrees, 13 high under the front half.
    EXPECT_TRUE(tilted.Inked(110, front.bottom + 8));
    EXPECT_FALSE(tilted.Inked(110, front.bottom + 20));
    EXPECT_FALSE(flat.Inked(110, flat.Box(0, 0).bottom + 3));
    // Only the front half has a rim: the back slice's is at most a sliver where its arc meets the front.
    const auto backFaces = tilted.Records(SRGraphFeedback::polygon);
    for (size_t i = 0; i + 1 < backFaces.size(); ++i) { // the last is the back slice's top
        if (backFaces[i].item == 1) {
            EXPECT_LE(backFaces[i].box.right - backFaces[i].box.left, 5);
        }
    }

    // With fixed sizes the rim is the first limit thick: 40 seen at 30 degrees is 34 high.
    ChartFixture<> thick(13, 0, {{1, 1}});
    thick.Plot(10, 10, 210, 210).Option(SRGO_FIXED_SIZES);
    thick.display->GetStyle().m_dFirstLimit = 40;
    thick.Draw();
    const int bottom = thick.Box(0, 0).bottom;
    EXPECT_TRUE(thick.Inked(110, bottom + 30));
    EXPECT_FALSE(thick.Inked(110, bottom + 40));
}

TEST(PieCharts, LabelTextsFollowTheItemsLabelKind) {
    const struct {
        int kind;
        const char16_t* first;
    } cases[] = {{3, u"25.00%"}, {2, u"1.000000"},           {0, u""},
                 {1, u"1 (25.00%)"}, {7, u"Low=1.000000 (25.00%)"}, {5, u"Low"},
                 {6, u"Low (1.000000)"}, {8, u"Low (25.00%)"}};
    for (const auto& c : cases) {
        ChartFixture<PieProbe> f(4, 0, {{1, 3}});
        f.Plot(10, 10, 210, 210);
        f.chart.SetItemAnnotation(0, 0, u"Low");
        f.ItemStyle(0, 0).SetTagNibble(c.kind);
        f.ItemStyle(1, 0).SetTagNibble(3);
        f.Draw();
        const std::vector<CString> texts = f.display->LabelTexts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], CString(c.first)) << c.kind;
        EXPECT_EQ(texts[1], CString(u"75.00%"));
    }
}

// A pie's long labels beside its slices stand whole within the chart, flat or tilted, clear of the slices: in
// a small chart those at three and nine o'clock have no room beside the pie and are left out, rather than
// moved in over the slices, which would cover the pie and be half hidden by it.
TEST(PieCharts, LongLabelsOfASmallPieStayWithinTheChartAndOffTheSlices) {
    const struct {
        int width, height;
        size_t labels;
    } cases[] = {{180, 130, 2}, {320, 240, 2}, {480, 360, 4}};
    for (const auto& c : cases) {
        for (int graph : {4, 13}) {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " style " +
                         std::to_string(graph));
            ChartFixture<> f(graph, 1, {{1, 2, 1, 2}}, c.width, c.height);
            const char16_t* names[] = {u"Wednesday", u"Thursday", u"Saturday", u"Monday"};
            for (int item = 0; item < 4; ++item) {
                f.chart.SetItemAnnotation(item, 0, names[item]);
                f.ItemStyle(item, 0).SetTagNibble(8);
            }
            f.Draw();
            const std::vector<SRGDrawnText>& texts = f.chart.GetDrawnTexts();
            EXPECT_EQ(texts.size(), c.labels);
            const CRect chart(0, 0, c.width, c.height);
            for (const SRGDrawnText& t : texts) {
                CRect inside;
                inside.IntersectRect(&t.box, &chart);
                EXPECT_EQ(inside, t.box) << Utf16ToUtf8(static_cast<LPCTSTR>(t.text));
                // Only the text's own black on the white where its letters stand: no slice under or over them
                // (the blank round them may graze the pie's edge).
                CRect letters = inside;
                letters.DeflateRect(t.box.Height() / 4, t.box.Height() / 4);
                int coloured = 0;
                for (int y = letters.top; y < letters.bottom; ++y) {
                    for (int x = letters.left; x < letters.right; ++x) {
                        const COLORREF p = f.canvas.At(x, y);
                        coloured += p != charttest::kWhite && p != RGB(0, 0, 0);
                    }
                }
                EXPECT_EQ(coloured, 0) << Utf16ToUtf8(static_cast<LPCTSTR>(t.text));
            }
        }
    }
}

// The drawing that finds the negative value shows the columns already: it drew nothing at all, so that a
// print, a copy or the picture kept for repaints showed an empty chart.
TEST(PieCharts, NegativeDataTurnThePieIntoColumns) {
    for (const int graph : {4, 13}) {
        ChartFixture<> f(graph, 1, {{3, -1}});
        f.Draw();
        EXPECT_EQ(f.display->GetStyle().GetGraphStyle(), 3) << graph;
        EXPECT_EQ(f.display->GetStyle().GetAxisStyle(), 2) << graph;
        EXPECT_EQ(f.Records(SRGraphFeedback::polygon).size(), 2u) << graph;
        EXPECT_FALSE(f.chart.GetDrawnTexts().empty()) << graph << ": the columns' scales";
        const std::vector<DWORD> first = f.canvas.Pixels();
        f.Draw();
        EXPECT_TRUE(f.canvas.Pixels() == first) << graph << ": the next drawing differs";
    }
}

TEST(PieCharts, HugeValuesEndTheirArcs) {
    // A value near the largest double times a full turn is infinite, and so is a sum of two such values:
    // either used to draw arcs that never ended.
    for (int style : {4, 13}) {
        ChartFixture<> big(style, 0, {{1e308, 1}});
        big.Plot(10, 10, 210, 210).Draw();
        const RECT box = big.Box(0, 0);
        EXPECT_NEAR(box.right - box.left, 120, 3) << style;
        ChartFixture<> infinite(style, 0, {{1e308, 1e308}});
        infinite.Plot(10, 10, 210, 210).Draw();
        EXPECT_TRUE(infinite.Records(SRGraphFeedback::polygon).empty()) << style;
    }
}
