#include "ChartTestSupport.h"

#include "chart/SRGraphBackground.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphFeedback.h"
#include "chart/SRGraphTitle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using charttest::Canvas;
using charttest::CodeOf;
using charttest::RecordedBoxes;

namespace {
constexpr COLORREF kRenderWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

SRGraphBackground* AddBackground(SRGraph& chart, const RECT& r, COLORREF colour) {
    auto* background = new SRGraphBackground;
    background->SetRect(r.left, r.top, r.right, r.bottom);
    background->GetStyle().SetFrameFillKind(1);
    background->GetStyle().m_crSecond = colour;
    chart.AddComponent(background);
    return background;
}

// Runs an action while the chart draws it.
class DrawProbe : public SRGraphComponent {
public:
    void Draw() override { action(); }
    std::function<void()> action;
};
} // namespace

TEST(ChartRender, BackgroundFillsItsRectangleOnScreenAndOffScreenAlike) {
    for (BOOL offscreen : {FALSE, TRUE}) {
        SRGraph chart;
        chart.SetOffscreen(offscreen);
        AddBackground(chart, RECT{10, 20, 60, 50}, kRed);
        Canvas canvas(100, 80);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(canvas.Count(RECT{11, 21, 59, 49}, kRed), 48 * 28) << offscreen;
        // Off screen the whole drawing area is copied over; on screen what lies outside stays.
        EXPECT_EQ(canvas.At(5, 5) == kRenderWhite, !offscreen);
        EXPECT_EQ(canvas.Count(RECT{0, 0, 10, 80}, kRed) + canvas.Count(RECT{60, 0, 100, 80}, kRed), 0);
        EXPECT_FALSE(SRGraph::IsAnyChartDrawing());
    }
}

// While a chart draws, a group hidden from the draw is missing and no other chart draws.
TEST(ChartRender, WhileDrawingHiddenGroupsAreMissingAndNoOtherChartDraws) {
    SRGraph chart;
    chart.SetItemValue(0, 1, 5.0, FALSE);
    chart.GetGroup(1, FALSE)->GetStyle().SetOption(SRGO_HIDDEN_GROUP, TRUE);
    SRGraph other;
    AddBackground(other, RECT{0, 0, 20, 20}, kRed);
    Canvas otherCanvas(20, 20);
    int codeWhileDrawing = 0;
    auto* probe = new DrawProbe;
    probe->action = [&] {
        codeWhileDrawing = CodeOf([&] { chart.GetGroup(1, FALSE); });
        other.DrawGraph(otherCanvas.DC(), nullptr);
    };
    chart.AddComponent(probe);
    Canvas canvas(40, 40);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(codeWhileDrawing, SRGE_GROUP_RANGE);
    EXPECT_EQ(otherCanvas.Count(kRed), 0);
    EXPECT_EQ(CodeOf([&] { chart.GetGroup(1, FALSE); }), -1);
    other.DrawGraph(otherCanvas.DC(), nullptr);
    EXPECT_EQ(otherCanvas.Count(kRed), 20 * 20);
}

// Repainting from the cache copies the last off-screen picture; a drawing area of another size has none, so
// the components draw into the new one.
TEST(ChartRender, RepaintFromCacheCopiesTheLastPicture) {
    constexpr COLORREF kBlue = RGB(0, 0, 255);
    SRGraph chart;
    auto* background = AddBackground(chart, RECT{0, 0, 60, 60}, kRed);
    Canvas canvas(50, 50);
    chart.DrawGraph(canvas.DC(), nullptr);
    background->GetStyle().m_crSecond = kBlue;
    chart.SetRepaintFromCache(TRUE);
    Canvas again(50, 50);
    chart.DrawGraph(again.DC(), nullptr);
    EXPECT_EQ(again.Count(kRed), 50 * 50);
    Canvas larger(60, 60);
    chart.DrawGraph(larger.DC(), nullptr);
    EXPECT_EQ(larger.Count(kBlue), 60 * 60);
    EXPECT_FALSE(chart.IsRepaintFromCache());
}

// After an off-screen draw has been copied, invalidating the chart marks every component changed again.
TEST(ChartRender, InvalidatingAfterAnOffScreenDrawMarksTheComponentsChanged) {
    SRGraph chart;
    auto* background = AddBackground(chart, RECT{0, 0, 20, 20}, kRed);
    Canvas canvas(20, 20);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_FALSE(background->IsChanged());
    chart.SetAnnotationKey(2);
    EXPECT_TRUE(background->IsChanged());
}

// Banded printing draws the page band by band, each band of 128 rows shifted into place, and puts the
// drawing flags back.
TEST(ChartRender, BandedPrintingDrawsThePageBandByBand) {
    SRGraph chart;
    AddBackground(chart, RECT{0, 150, 100, 300}, kRed);
    CDC printer;
    printer.Attach(::CreateDCW(u"PDF", u"Test", nullptr, nullptr));
    printer.m_bPrinting = TRUE;
    chart.SetBandedPrinting(TRUE);
    chart.DrawGraph(&printer, nullptr);
    EXPECT_NE(printer.GetPixel(50, 100), kRed);
    EXPECT_NE(printer.GetPixel(50, 140), kRed);
    EXPECT_EQ(printer.GetPixel(50, 200), kRed);
    EXPECT_EQ(printer.GetPixel(50, 290), kRed);
    EXPECT_NE(printer.GetPixel(150, 200), kRed);
    EXPECT_FALSE(chart.IsFixedRectSet());
    EXPECT_TRUE(chart.IsOffscreen());
    EXPECT_TRUE(chart.IsFeedbackLogging());
    ::DeleteDC(printer.Detach());
}

TEST(ChartRender, PercentPlacementFollowsTheDrawingArea) {
    // Off screen the drawing area is the context's bitmap (on screen without a window it is 200 by 150).
    SRGraph chart;
    auto* background = AddBackground(chart, RECT{0, 0, 50, 50}, kRed);
    background->SetUnitMode(SRG_PERCENT);
    Canvas canvas(120, 60);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(canvas.At(30, 15), kRed);
    EXPECT_NE(canvas.At(90, 15), kRed);
    EXPECT_NE(canvas.At(30, 45), kRed);
    EXPECT_EQ(canvas.At(59, 29), kRed);
}

TEST(ChartRender, ComponentsDrawInListOrderAndAnExceptionStopsThePass) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    AddBackground(chart, RECT{0, 0, 40, 40}, kRed);
    AddBackground(chart, RECT{20, 0, 60, 40}, RGB(0, 0, 255));
    Canvas canvas(80, 50);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(canvas.At(30, 20), RGB(0, 0, 255));
    EXPECT_EQ(canvas.At(10, 20), kRed);

    // A polar chart needs pairs of groups: three groups raise code 21, reported once, and the pass ends.
    for (int g = 0; g < 3; ++g) {
        chart.SetItemValue(0, g, 10.0 * (g + 1), FALSE);
    }
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 0, 80, 50);
    display->GetStyle().SetGraphStyle(26);
    chart.AddComponent(display);
    AddBackground(chart, RECT{0, 0, 80, 50}, RGB(0, 255, 0));
    RecordedBoxes boxes;
    canvas.Clear(kRenderWhite);
    chart.DrawGraph(canvas.DC(), nullptr);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], u"A graph type was requested which is not compatible with the type of data or the "
                              u"number of data items available.");
    EXPECT_EQ(canvas.Count(RGB(0, 255, 0)), 0);
}

// The sky plot's needs: spokes and rings, points at a direction and distance, hit-test records for them.
TEST(ChartRender, PolarChartPlacesPointsByDirectionAndLogsThemForHitTests) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    const double directions[] = {0.0, 90.0, 180.0, 270.0};
    const double distances[] = {50.0, 50.0, 25.0, 100.0};
    for (int i = 0; i < 4; ++i) {
        chart.SetItemValue(i, 0, directions[i], FALSE);
        chart.SetItemValue(i, 1, distances[i], FALSE);
    }
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 0, 300, 300);
    display->GetStyle().SetGraphStyle(26);
    display->GetStyle().SetAxisStyle(1);
    chart.AddComponent(display);
    Canvas canvas(300, 300);
    RecordedBoxes boxes;
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_TRUE(boxes.texts.empty());

    std::vector<POINT> points(4);
    int logged = 0;
    for (POSITION pos = chart.GetFeedbackList().GetHeadPosition(); pos;) {
        auto* record = static_cast<SRGraphFeedback*>(chart.GetFeedbackList().GetNext(pos));
        if (record->GetKind() == SRGraphFeedback::point && record->GetGroup() == 0) {
            ASSERT_LT(record->m_nItem, 4);
            record->GetPoint(points[static_cast<size_t>(record->m_nItem)]);
            ++logged;
        }
    }
    ASSERT_EQ(logged, 4);
    // North is up, east to the right, clockwise; the distance scales the radius.
    const POINT& north = points[0];
    const POINT& east = points[1];
    const POINT& south = points[2];
    const POINT& west = points[3];
    const int cx = north.x, cy = east.y;
    EXPECT_NEAR(south.x, cx, 1);
    EXPECT_NEAR(west.y, cy, 1);
    EXPECT_GT(east.x, cx);
    EXPECT_LT(west.x, cx);
    EXPECT_LT(north.y, cy);
    EXPECT_GT(south.y, cy);
    EXPECT_NEAR(east.x - cx, cy - north.y, 1);
    EXPECT_NEAR(2.0 * (south.y - cy), east.x - cx, 2);
    EXPECT_NEAR(cx - west.x, 2.0 * (east.x - cx), 2);

    for (int i = 0; i < 4; ++i) {
        SRGraphFeedback* hit = chart.HitTestFeedback(points[static_cast<size_t>(i)].x + 2, points[static_cast<size_t>(i)].y - 2);
        ASSERT_NE(hit, nullptr) << i;
        EXPECT_EQ(hit->m_nItem, i);
        // The symbol is drawn where the point is.
        EXPECT_NE(canvas.At(points[static_cast<size_t>(i)].x, points[static_cast<size_t>(i)].y), kRenderWhite) << i;
    }
    EXPECT_EQ(chart.HitTestFeedback(cx + 3, cy + 3), nullptr);
    // Spokes and rings: the web crosses the area between the centre and the points.
    EXPECT_GT(canvas.CountOther(RECT{cx - 60, cy - 2, cx - 10, cy + 2}, kRenderWhite), 10);
}

// A logarithmic value axis from the smallest double puts its first decade's tick (1e-324, which is 0) at no
// finite radius: its ring is held within reach instead of overflowing the circle's corners (found by fuzzing
// chart archives).
TEST(ChartRender, PolarRingsOfALogarithmicAxisFromTheSmallestDoubleStayInReach) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    for (int i = 0; i < 4; ++i) {
        chart.SetItemValue(i, 0, 90.0 * i, FALSE);
        chart.SetItemValue(i, 1, 0.01 + 0.01 * i, FALSE);
    }
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 0, 200, 200);
    display->GetStyle().SetGraphStyle(26);
    display->GetStyle().SetAxisStyle(17);
    display->GetStyle().SetOption(SRGO_LOG_VALUE_AXIS, TRUE);
    display->GetStyle().SetOption(SRGO_FIXED_RANGES, TRUE);
    display->SetFixedMinimum(1e-323);
    display->SetFixedMaximum(0.1);
    chart.AddComponent(display);
    Canvas canvas(200, 200);
    RecordedBoxes boxes;
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_GT(canvas.CountOther(RECT{0, 0, 200, 200}, kRenderWhite), 0);
}
