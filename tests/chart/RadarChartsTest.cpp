// Radar charts: one spoke per item clockwise from twelve o'clock, at least three of them, and a label block
// that keeps one label per spoke.
#include "ChartFixture.h"

#include "chart/SRGraphLabelBlock.h"

#include <gtest/gtest.h>

using charttest::ChartFixture;

TEST(RadarCharts, FourItemsGiveSpokesAtTwelveThreeSixAndNine) {
    // A 200 x 200 plot: centre (110, 110), web radius 80; values 5 of 0..10 lie halfway out.
    ChartFixture<> f(18, 0, {{5, 5, 5, 5}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_EQ(f.Point(0, 0).x, 110);
    EXPECT_EQ(f.Point(0, 0).y, 70);
    EXPECT_EQ(f.Point(0, 1).x, 150);
    EXPECT_EQ(f.Point(0, 1).y, 110);
    EXPECT_EQ(f.Point(0, 2).x, 110);
    EXPECT_EQ(f.Point(0, 2).y, 150);
    EXPECT_EQ(f.Point(0, 3).x, 70);
    EXPECT_EQ(f.Point(0, 3).y, 110);
    // The curve closes from the last spoke back to the first.
    EXPECT_TRUE(f.Inked(90, 90));
}

TEST(RadarCharts, TwoItemsAreTooFewForAWeb) {
    ChartFixture<> f(18, 1, {{5, 5}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    ASSERT_EQ(f.boxes.texts.size(), 1u);
    EXPECT_FALSE(f.Inked(110, 50)); // no spoke up from the centre
}

TEST(RadarCharts, FilledAreasAndTheFilledWeb) {
    ChartFixture<> f(23, 0, {{5, 5, 5, 5}});
    f.Plot(10, 10, 210, 210).Range(0, 10);
    f.GroupStyle(0).SetFillKind(2);
    f.GroupStyle(0).m_crSecond = RGB(0, 200, 0);
    f.Draw();
    EXPECT_EQ(f.canvas.At(120, 100), RGB(0, 200, 0));
    // No symbols: nothing but the outline at the points.
    EXPECT_NE(f.canvas.At(110, 66), RGB(0, 200, 0));

    ChartFixture<> web(18, 14, {{5, 5, 5, 5}});
    web.Plot(10, 10, 210, 210).Range(0, 10).Option(SRGO_FILL_PLOT_AREA);
    web.display->GetStyle().m_crSecond = RGB(250, 250, 200);
    web.display->GetStyle().SetFrameFillKind(0); // the display's own background would take the colour too
    web.Draw();
    // One wedge per spoke: the square web is filled out to its corners.
    EXPECT_EQ(web.canvas.At(180, 112), RGB(250, 250, 200));
    EXPECT_EQ(web.canvas.At(112, 35), RGB(250, 250, 200));
    EXPECT_NE(web.canvas.At(170, 50), RGB(250, 250, 200));
}

TEST(RadarCharts, TheLabelBlockKeepsOneLabelPerSpoke) {
    ChartFixture<> f(18, 1, {{1, 2, 3, 4, 5, 6}});
    for (int i = 0; i < 6; ++i) {
        CString text;
        text.Format(u"item %d", i);
        f.chart.SetItemAnnotation(i, 0, text);
    }
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    ASSERT_NE(f.display->GetXScale(), nullptr);
    EXPECT_EQ(f.display->GetXScale()->GetCount(), 6);
    EXPECT_EQ(f.display->GetXScale()->GetLabel(2)->GetText(1), CString(u"item 2"));
    f.display->SetScope(0, 3, -1, -1);
    f.Draw();
    EXPECT_EQ(f.display->GetXScale()->GetCount(), 4);
}

// A spoke on an eighth of a turn names itself from that eighth's side: its angle, summed from steps, comes
// out a hair under the eighth, and the side of the eighth before stood the name across the outer ring.
TEST(RadarCharts, SpokesOnTheEighthsTakeTheirEighthsSide) {
    ChartFixture<> f(18, 1, {{1, 2, 3, 4, 5, 6, 7, 8}}, 320, 320);
    for (int i = 0; i < 8; ++i) {
        f.chart.SetItemAnnotation(i, 0, u"N");
    }
    f.Plot(10, 10, 310, 310).Range(0, 10).Draw();
    ASSERT_NE(f.display->GetXScale(), nullptr);
    // Up, then clockwise: above, right and above, right, ..., left and above.
    const int sides[8] = {6, 7, 0, 1, 2, 3, 4, 5};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(f.display->GetXScale()->GetLabel(k)->GetSide(), sides[k]) << k;
    }
}

// The spoke labels are the annotations of group 0's items under the chart's annotation key, whatever groups
// the scope holds.
TEST(RadarCharts, SpokeLabelsAreGroupZerosAnnotationsUnderTheChartsKey) {
    ChartFixture<> f(18, 1, {{1, 2, 3, 4}, {1, 2, 3, 4}});
    for (int i = 0; i < 4; ++i) {
        f.chart.GetItem(i, 0)->SetAnnotationForKey(1, u"key 1");
        f.chart.GetItem(i, 0)->SetAnnotationForKey(2, u"group 0");
        f.chart.GetItem(i, 1)->SetAnnotationForKey(2, u"group 1");
    }
    f.chart.SetAnnotationKey(2);
    f.display->SetScope(0, 3, 1, 1);
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    ASSERT_NE(f.display->GetXScale(), nullptr);
    EXPECT_EQ(f.display->GetXScale()->GetLabel(2)->GetText(1), CString(u"group 0"));
}

// Each group's curve is drawn in its own palette colour; the line into spoke k takes item k's style (shape
// kind 0 draws nothing), the closing line item 0's; points are rounded to the nearest pixel.
TEST(RadarCharts, GroupsTakeTheirColoursAndItemsTheirStyles) {
    // Three spokes; value 5 lies 40 pixels out, 2 lies 16 out.
    ChartFixture<> f(18, 0, {{5, 5, 5}, {2, 2, 2}});
    f.Plot(10, 10, 210, 210).Range(0, 10);
    f.ItemStyle(2, 0).SetShapeKind(0);
    f.Draw();
    const POINT top{110, 70}, right{145, 130}, left{75, 130};
    EXPECT_EQ(f.Point(0, 1).x, right.x); // 144.64
    EXPECT_EQ(f.StrokeColourTo(right), static_cast<long long>(SRGPaletteColour(0))) << f.drawing.Dump();
    EXPECT_EQ(f.StrokeColourTo({124, 118}), static_cast<long long>(SRGPaletteColour(1))) << f.drawing.Dump();
    EXPECT_FALSE(f.Stroked(right, left));
    EXPECT_TRUE(f.Stroked(left, top)) << f.drawing.Dump();
}

// Graph style 23 outlines each filled polygon.
TEST(RadarCharts, FilledAreasAreOutlined) {
    ChartFixture<> f(23, 0, {{5, 5, 5, 5}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_TRUE(f.drawing.Has("Polyline(110,70,150,110,110,150,70,110,110,70)")) << f.drawing.Dump();
}

// On a logarithmic axis the values are read as logarithms; a plot too small for a web of a pixel draws no data.
TEST(RadarCharts, LogarithmicValuesAndATinyPlot) {
    ChartFixture<> log(18, 0, {{10, 100, 1000}});
    log.Plot(10, 10, 210, 210).Range(1, 1000).Option(SRGO_LOG_VALUE_AXIS).Draw();
    EXPECT_EQ(log.Point(0, 0).y, 83); // a third of 80 pixels up
    ChartFixture<> tiny(18, 0, {{5, 5, 5, 5}});
    tiny.Plot(10, 10, 12, 12).Range(0, 10).Draw();
    EXPECT_TRUE(tiny.Records(SRGraphFeedback::point).empty());
}
