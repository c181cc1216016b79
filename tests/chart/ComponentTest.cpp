#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
#include "chart/SRGraphBackground.h"
#include "chart/SRGraphComponent.h"

#include <gtest/gtest.h>

using charttest::Canvas;

namespace {
// Records where it would draw.
class Probe : public SRGraphComponent {
public:
    void Draw() override { placed = GetPixelRect(); }
    CRect placed;
};
} // namespace

TEST(ChartComponent, PlacementUnitsTurnIntoPixelsOfTheDrawnArea) {
    const struct {
        int unit;
        double left, top, right, bottom;
        CRect pixels;
    } cases[] = {
        {SRG_PIXELS, 10, 20, 30, 40, CRect(10, 20, 30, 40)},
        {SRG_MILLIMETRES, 0, 0, 10, 20, CRect(0, 0, 37, 75)}, // 96 pixels an inch
        {SRG_INCHES, 0.5, 0, 1, 2, CRect(48, 0, 96, 192)},
        {SRG_PERCENT, 50, 0, 100, 100, CRect(200, 0, 400, 300)},
        {SRG_PERCENT, -1, -1, -1, -1, CRect(0, 0, 400, 300)}, // -1 is the whole area in any unit
        {SRG_MILLIMETRES, -1, 5, -1, -1, CRect(0, 18, 400, 300)},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        auto* probe = new Probe;
        probe->SetRect(c.left, c.top, c.right, c.bottom);
        probe->SetUnitMode(c.unit);
        chart.AddComponent(probe);
        Canvas canvas(400, 300);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(probe->placed, c.pixels) << c.unit << " " << c.left << " " << c.right;
    }
}

TEST(ChartComponent, ShadowsAndShadesPaintWhereAndHowTheStyleSays) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* shaded = new SRGraphBackground;
    shaded->SetRect(0, 0, 100, 40);
    shaded->GetStyle().SetFrameFillKind(2); // a vertical shade between the two colours
    shaded->SetFillColours(RGB(0, 0, 0), RGB(255, 0, 0));
    shaded->GetStyle().SetShadowType(2);
    chart.AddComponent(shaded);
    Canvas canvas(140, 80);
    chart.DrawGraph(canvas.DC(), nullptr);
    // The shade runs from black at the top to red at the bottom, in bands.
    const COLORREF start = canvas.At(50, 1), end = canvas.At(50, 38);
    EXPECT_NE(start, end);
    EXPECT_LT(GetRValue(start), 20);
    EXPECT_GT(GetRValue(end), 200);
    EXPECT_LT(GetRValue(start), GetRValue(canvas.At(50, 20)));
    EXPECT_LT(GetRValue(canvas.At(50, 20)), GetRValue(end));
    // The shadow: 8 pixels to the right and below, starting 8 pixels in from the corner.
    EXPECT_EQ(canvas.At(104, 4), RGB(255, 255, 255));
    EXPECT_GT(canvas.CountOther(RECT{100, 8, 108, 48}, RGB(255, 255, 255)), 0);
    EXPECT_GT(canvas.CountOther(RECT{8, 40, 108, 48}, RGB(255, 255, 255)), 0);
    EXPECT_EQ(canvas.CountOther(RECT{110, 0, 140, 80}, RGB(255, 255, 255)), 0);
}

// The factory makes the components a template names, placed and framed as asked; the others it refuses.
TEST(ChartComponent, TheFactoryMakesTheNamedComponentsOnly) {
    SRGraph chart;
    for (int type : {IDS_SRG_TYPE_BACKGROUND, IDS_SRG_TYPE_DISPLAY, IDS_SRG_TYPE_TITLE, IDS_SRG_TYPE_LEGEND,
                     IDS_SRG_TYPE_LABEL, IDS_SRG_TYPE_LABEL_BLOCK, IDS_SRG_TYPE_TEXT_PANEL,
                     IDS_SRG_TYPE_COMPOUND_DISPLAY}) {
        SRGraphComponent* made =
            chart.CreateComponent(type, SRG_PIXELS, RECT{1, 2, 30, 40}, 0x3, 0x50, 0x700, 9 << 16, 0);
        ASSERT_NE(made, nullptr) << type;
        EXPECT_EQ(made->GetComponentType(), type);
        EXPECT_EQ(made->GetStyle().m_dwSecondary & 0xFFF, 0x753u) << type;
        EXPECT_EQ(chart.GetComponentList().GetTail(), made) << type;
    }
    for (int type : {IDS_SRG_TYPE_DATA_WATCHER, IDS_SRG_TYPE_COMPOUND, 1}) {
        EXPECT_EQ(chart.CreateComponent(type, SRG_PIXELS, RECT{1, 2, 30, 40}, 0, 0, 0, 0, 0), nullptr) << type;
    }
    EXPECT_EQ(chart.GetComponentList().GetCount(), 8);

    // The drawing area is known only while drawing.
    SIZE size{};
    EXPECT_EQ(charttest::CodeOf([&] { chart.GetDrawingSize(size); }), SRGE_OUTSIDE_DRAW);
}

TEST(ChartComponent, PensAreSharedByStyleWidthAndColour) {
    SRGraph chart;
    CPen* pen = chart.GetPen(PS_SOLID, 2, RGB(1, 2, 3));
    EXPECT_EQ(chart.GetPen(PS_SOLID, 2, RGB(1, 2, 3)), pen);
    EXPECT_NE(chart.GetPen(PS_SOLID, 2, RGB(1, 2, 4)), pen);
    EXPECT_NE(chart.GetPen(PS_SOLID, 3, RGB(1, 2, 3)), pen);
    EXPECT_NE(chart.GetPen(PS_DASH, 2, RGB(1, 2, 3)), pen);
}
