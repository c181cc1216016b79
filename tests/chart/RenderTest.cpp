#include "ChartFixture.h"
#include "ChartTestSupport.h"

#include "chart/SRGraphBackground.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphFeedback.h"
#include "chart/SRGraphTitle.h"

#include "platform/framework/CWnd.h"
#include "tests/support/DrawingLog.h"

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

// Banded printing draws the page band by band, each band of 128 rows (the last one what is left) painted white,
// drawn shifted into place and copied onto the page; it logs no hit-test records, and puts the drawing flags
// back.
TEST(ChartRender, BandedPrintingDrawsThePageBandByBand) {
    testsupport::DrawingLog drawing;
    SRGraph chart;
    auto* probe = new DrawProbe;
    probe->action = [&] { chart.AddFeedbackPoint(50, 200, 0, 0); };
    probe->GetStyle().SetFrameFillKind(0);
    chart.AddComponent(probe);
    AddBackground(chart, RECT{0, 150, 100, 300}, kRed);
    charttest::PrinterPage printer;
    chart.SetBandedPrinting(TRUE);
    chart.DrawGraph(printer.DC(), nullptr);
    EXPECT_NE(printer.At(50, 100), kRed);
    EXPECT_NE(printer.At(50, 140), kRed);
    EXPECT_EQ(printer.At(50, 200), kRed);
    EXPECT_EQ(printer.At(50, 290), kRed);
    EXPECT_NE(printer.At(150, 200), kRed);
    EXPECT_NE(printer.At(50, 350), kRed) << "the band before shows through";
    std::vector<std::pair<long long, long long>> bands;
    for (const GdiRecord& r : drawing.Of("BitBlt")) {
        bands.emplace_back(r.args[1], r.args[3]);
    }
    const int height = printer.Height();
    std::vector<std::pair<long long, long long>> expected;
    for (int y = 0; y < height; y += 128) {
        expected.emplace_back(y, std::min(128, height - y));
    }
    EXPECT_EQ(bands, expected);
    EXPECT_EQ(chart.GetFeedbackList().GetCount(), 0);
    EXPECT_FALSE(chart.IsFixedRectSet());
    EXPECT_TRUE(chart.IsOffscreen());
    EXPECT_TRUE(chart.IsFeedbackLogging());
}

// On a printer the chart draws straight onto the page (no picture off screen to copy), over its whole
// printable area, and afterwards every component counts as changed: the screen's picture is drawn anew.
TEST(ChartRender, PrintingDrawsStraightOntoTheWholePage) {
    SRGraph chart;
    auto* background = AddBackground(chart, RECT{0, 0, 100, 100}, kRed);
    background->SetUnitMode(SRG_PERCENT);
    Canvas screen(40, 40);
    chart.DrawGraph(screen.DC(), nullptr);
    ASSERT_FALSE(background->IsChanged());
    testsupport::DrawingLog drawing;
    charttest::PrinterPage printer;
    chart.DrawGraph(printer.DC(), nullptr);
    EXPECT_EQ(drawing.Count("BitBlt"), 0) << drawing.Dump();
    EXPECT_EQ(printer.At(printer.Width() - 3, printer.Height() - 3), kRed);
    EXPECT_TRUE(background->IsChanged());
}

// A chart without components draws nothing, not even its picture off screen.
TEST(ChartRender, AChartWithoutComponentsLeavesTheContextUntouched) {
    for (int tagMode : {0, 1}) {
        testsupport::DrawingLog drawing;
        Canvas canvas(60, 40);
        canvas.Clear(kRed);
        drawing.Clear();
        SRGraph chart;
        chart.GetStyle().SetTagMode(tagMode);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_TRUE(drawing.Records().empty()) << tagMode << "\n" << drawing.Dump();
        EXPECT_EQ(canvas.Count(kRed), 60 * 40) << tagMode;
    }
}

// The chart draws over its window's client area, else the bitmap of an off-screen context, else 200 by 150
// pixels.
TEST(ChartRender, TheDrawingAreaIsTheWindowsTheBitmapsOr200By150) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP, CRect(0, 0, 120, 80), nullptr, 0));
    const struct {
        bool window;
        BOOL offscreen;
        CSize area;
    } cases[] = {{true, TRUE, CSize(120, 80)}, {true, FALSE, CSize(120, 80)}, {false, TRUE, CSize(300, 200)},
                 {false, FALSE, CSize(200, 150)}};
    for (const auto& c : cases) {
        SRGraph chart;
        chart.SetOffscreen(c.offscreen);
        AddBackground(chart, RECT{0, 0, 100, 100}, kRed)->SetUnitMode(SRG_PERCENT);
        Canvas canvas(300, 200);
        chart.DrawGraph(canvas.DC(), c.window ? &window : nullptr);
        EXPECT_EQ(canvas.Count(kRed), c.area.cx * c.area.cy) << c.window << " " << c.offscreen;
        EXPECT_EQ(canvas.At(c.area.cx - 1, c.area.cy - 1), kRed) << c.window << " " << c.offscreen;
    }
    window.DestroyWindow();
}

// Each draw logs its own hit-test records: those of the draw before are gone.
TEST(ChartRender, EachDrawReplacesTheHitTestRecords) {
    charttest::ChartFixture<> f(19, 0, {{10, 20}});
    f.Plot(10, 10, 210, 210).Range(0, 100);
    f.display->SetFixedXMinimum(0);
    f.display->SetFixedXMaximum(100);
    f.Draw();
    f.chart.SetItemValue(0, 0, 60, FALSE);
    f.Draw();
    const auto points = f.Records(SRGraphFeedback::point);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].point.x, 130);
    EXPECT_EQ(f.chart.HitTestFeedback(30, 170), nullptr);
}

// Drawing on screen, the chart leaves the context's clip, objects, colours and modes as it found them.
TEST(ChartRender, ADrawLeavesTheContextAsItFoundIt) {
    charttest::ChartFixture<> f(3, 1, {{1, 2, 3}, {2, 3, 1}});
    auto* title = new SRGraphTitle;
    title->SetRect(0, 0, 300, 30);
    title->SetText(u"Title", 0);
    f.chart.AddComponent(title);
    f.display->SetRect(0, 30, 300, 260);
    f.display->GetStyle().SetBorderType(1);
    CDC* dc = f.canvas.DC();
    struct State {
        HGDIOBJ pen, brush, font;
        int background, rop, fill;
        COLORREF text, ground;
        POINT viewport, at;
        RECT clip;
        int clipKind;
        UINT align;
        bool operator==(const State& o) const {
            return pen == o.pen && brush == o.brush && font == o.font && background == o.background &&
                   rop == o.rop && fill == o.fill && text == o.text && ground == o.ground &&
                   viewport.x == o.viewport.x && viewport.y == o.viewport.y && at.x == o.at.x && at.y == o.at.y &&
                   EqualRect(&clip, &o.clip) && clipKind == o.clipKind && align == o.align;
        }
    };
    auto state = [&] {
        State s{};
        s.pen = ::GetCurrentObject(dc->m_hDC, OBJ_PEN);
        s.brush = ::GetCurrentObject(dc->m_hDC, OBJ_BRUSH);
        s.font = ::GetCurrentObject(dc->m_hDC, OBJ_FONT);
        s.background = dc->GetBkMode();
        s.rop = dc->GetROP2();
        s.fill = dc->GetPolyFillMode();
        s.text = dc->GetTextColor();
        s.ground = dc->GetBkColor();
        ::GetViewportOrgEx(dc->m_hDC, &s.viewport);
        s.clipKind = ::GetClipBox(dc->m_hDC, &s.clip);
        ::GetCurrentPositionEx(dc->m_hDC, &s.at);
        s.align = dc->GetTextAlign();
        return s;
    };
    dc->MoveTo(7, 9);
    const State before = state();
    f.Draw();
    EXPECT_TRUE(f.boxes.texts.empty());
    EXPECT_TRUE(state() == before);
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
