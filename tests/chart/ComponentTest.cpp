#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
#include "chart/SRGraphBackground.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphLabel.h"

#include <vector>

#include <gtest/gtest.h>

using charttest::Canvas;

namespace {
// Records where it would draw.
class Probe : public SRGraphComponent {
public:
    void Draw() override { placed = GetPixelRect(); }
    CRect placed;
};

// Tags one item at a point (100, 100) and as a bar (10, 20)-(50, 80), in the chart's tag mode.
class Tagger : public SRGraphComponent {
public:
    void Draw() override {
        DrawValueTag(100, 100, item);
        DrawDataBar(10, 20, 50, 80, 0, 0, &item->GetStyle(), 0x100, item);
    }
    SRGraphData* item = nullptr;
};

// Draws one data object from (20, 50) to (80, 50) and a marker at (50, 100) in the given styles.
class DataPainter : public SRGraphComponent {
public:
    void Draw() override {
        DrawDataObject(20, 50, 80, 50, &object, 1, nullptr);
        DrawMarker(50, 100, &marker, nullptr);
    }
    SRGraphStyle object, marker;
};

// The labels that the last draw added to the chart as tags of their own, in order.
std::vector<SRGraphLabel*> TemporaryTags(SRGraph& chart) {
    std::vector<SRGraphLabel*> tags;
    CObList& list = chart.GetComponentList();
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        auto* label = dynamic_cast<SRGraphLabel*>(list.GetNext(pos));
        if (label && label->GetStyle().m_strShapeName == SRG_TEMPORARY_TAG) {
            tags.push_back(label);
        }
    }
    return tags;
}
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

TEST(ChartComponent, DepthsFollowTheUnitAndInsetTheLabelSpaceWithTheBorder) {
    const struct {
        int unit;
        double depth, depthX;
    } units[] = {{SRG_PIXELS, 5.0, 10.0}, {SRG_MILLIMETRES, 2.5, 5.0}, {SRG_INCHES, 0.1, 0.2}, {SRG_PERCENT, 1.25, 2.5}};
    for (const auto& u : units) {
        SRGraphComponent component;
        component.SetUnitMode(u.unit);
        EXPECT_EQ(component.GetDepth(), u.depth) << u.unit;
        EXPECT_EQ(component.GetDepthX(), u.depthX) << u.unit;
        EXPECT_EQ(component.GetDepthY(), u.depthX) << u.unit;
    }
    // Outside a draw the pixel depths (10 each way) count as they are, plus the border's width.
    const struct {
        int border, width;
    } borders[] = {{0, 0}, {1, 1}, {3, 2}, {4, 3}, {5, 3}, {6, 6}, {7, 1}, {9, 6}};
    for (const auto& b : borders) {
        SRGraphComponent component;
        component.SetUnitMode(SRG_PIXELS);
        component.GetStyle().SetBorderType(b.border);
        const int inset = 10 + b.width;
        EXPECT_EQ(component.LabelSpace(CRect(0, 0, 100, 80)), CRect(inset, inset, 100 - inset, 80 - inset))
            << b.border;
    }
}

TEST(ChartComponent, ScopeRotationHighlightsAndPaletteCodes) {
    SRGraphComponent component;
    EXPECT_TRUE(component.IsInScope(7, 3));
    component.SetScope(2, -1, -1, -1); // a first item without a last admits none
    EXPECT_FALSE(component.IsInScope(2, 0));
    EXPECT_FALSE(component.IsInScope(5, 0));
    component.SetScope(1, 3, 0, 1);
    EXPECT_TRUE(component.IsInScope(3, 1));
    EXPECT_FALSE(component.IsInScope(4, 1));
    EXPECT_FALSE(component.IsInScope(0, 1));
    EXPECT_FALSE(component.IsInScope(3, 2));

    const POINT turned = component.RotatePoint(10, 0, -90.0, FALSE);
    EXPECT_EQ(turned.x, 0);
    EXPECT_EQ(turned.y, 10);

    SRGraphStyle line;
    line.m_crLine = RGB(0, 255, 0);
    component.HighlightLine(0, 0, line);
    EXPECT_EQ(line.m_crLine, 0x0000FFu);
    EXPECT_EQ(line.m_nLineWidth, 3);
    EXPECT_EQ(line.GetLineKind(), 4);
    SRGraphStyle inverted;
    inverted.m_crLine = RGB(0, 255, 0);
    component.HighlightInvertLine(inverted);
    EXPECT_EQ(inverted.m_crLine, RGB(255, 0, 255));
    SRGraphStyle symbol;
    component.HighlightSymbol(symbol);
    EXPECT_TRUE(symbol.HasOption(SRGO_FIXED_SIZES));
    EXPECT_EQ(symbol.m_dFirstLimit, 3.0);
    EXPECT_EQ(symbol.m_dThirdLimit, 3.0);

    EXPECT_EQ(SRGPaletteHatch(0x25), HS_CROSS);
    EXPECT_EQ(SRGPaletteColour(0x25), 0xFF00FFu);
    EXPECT_EQ(SRGPalettePenStyle(0x08), PS_DASH);
}

TEST(ChartComponent, TheAnnotationKeyIsTheChartsOnceAdded) {
    SRGraphComponent alone;
    alone.SetAnnotationKey(3);
    EXPECT_EQ(alone.GetAnnotationKey(), 3);
    SRGraph chart;
    chart.SetAnnotationKey(5);
    auto* added = new SRGraphComponent;
    added->SetAnnotationKey(3);
    chart.AddComponent(added);
    EXPECT_EQ(added->GetAnnotationKey(), 5);
    chart.SetAnnotationKey(7); // the chart's key is read, not copied
    EXPECT_EQ(added->GetAnnotationKey(), 7);
}

// A tag stands 10 pixels off its point by the item's tag position; a bar's tag point is the corner or edge
// middle that the position names.
TEST(ChartComponent, ValueTagsSayWhatTheItemAsksAndStandWhereItsPositionSays) {
    const struct {
        int position;
        POINT point, bar;
    } cases[] = {
        {0, {90, 100}, {0, 50}},   {1, {90, 90}, {0, 10}},   {2, {100, 90}, {30, 10}},
        {3, {110, 90}, {60, 10}},  {4, {110, 100}, {60, 50}}, {5, {110, 110}, {60, 90}},
        {6, {100, 110}, {30, 90}}, {7, {90, 110}, {0, 90}},   {8, {100, 100}, {30, 50}},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        chart.GetStyle().SetTagMode(2);
        SRGraphData item;
        item.SetValue(2.5);
        item.SetAnnotationForKey(1, u"north");
        item.SetAnnotationForKey(2, u"south");
        item.GetStyle().SetTagNibble(6);
        item.GetStyle().SetTagPosition(c.position);
        auto* tagger = new Tagger;
        tagger->SetRect(0, 0, 200, 150);
        tagger->item = &item;
        chart.AddComponent(tagger);
        Canvas canvas(200, 150);
        chart.DrawGraph(canvas.DC(), nullptr);
        const std::vector<SRGraphLabel*> tags = TemporaryTags(chart);
        ASSERT_EQ(tags.size(), 2u) << c.position;
        EXPECT_EQ(tags[0]->GetText(1), CString(u"north (2.5)"));
        const POINT point = tags[0]->GetAnchorPoint(), bar = tags[1]->GetAnchorPoint();
        EXPECT_EQ(point.x, c.point.x) << c.position;
        EXPECT_EQ(point.y, c.point.y) << c.position;
        EXPECT_EQ(bar.x, c.bar.x) << c.position;
        EXPECT_EQ(bar.y, c.bar.y) << c.position;
    }
}

TEST(ChartComponent, DataObjectsAndMarkersPaintWhereTheirKindSays) {
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
    auto paint = [&](int objectShape, int lineKind, Canvas& canvas) {
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* painter = new DataPainter;
        painter->SetRect(0, 0, 120, 120);
        painter->object.SetShapeKind(objectShape);
        painter->object.SetLineKind(lineKind);
        painter->marker.SetShapeKind(13); // a square of half size 5 in the second colour
        painter->marker.SetFillKind(2);
        painter->marker.m_crSecond = red;
        chart.AddComponent(painter);
        chart.DrawGraph(canvas.DC(), nullptr);
    };
    Canvas line(120, 120);
    paint(4, 2, line); // line kind 2 takes the series' palette pen: red for code 0
    EXPECT_EQ(line.At(50, 50), red);
    EXPECT_EQ(line.At(45, 100), red);
    EXPECT_EQ(line.At(55, 100), red);
    EXPECT_EQ(line.At(44, 100), white);
    EXPECT_EQ(line.At(57, 100), white);

    Canvas symbol(120, 120);
    paint(2, 2, symbol); // a symbol at the second point only, no line
    EXPECT_EQ(symbol.At(50, 50), white);
    EXPECT_GT(symbol.CountOther(RECT{70, 40, 90, 60}, white), 0);
    EXPECT_EQ(symbol.CountOther(RECT{10, 40, 30, 60}, white), 0);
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

// A line kind chooses the pen pattern: drawn along a row, the pixels match a line of that pen style, and kind
// 0 draws nothing. A kind of 0 in the call takes the style's own.
TEST(ChartComponent, ALineKindDrawsInItsPenPattern) {
    const struct {
        int argument, styleKind, penStyle;
    } cases[] = {{0, 0, PS_NULL},    {2, 0, PS_SOLID},      {4, 0, PS_SOLID}, {5, 0, PS_DASH}, {6, 0, PS_DOT},
                 {7, 0, PS_DASHDOT}, {8, 0, PS_DASHDOTDOT}, {0, 6, PS_DOT},   {0, 5, PS_DASH}};
    const COLORREF red = RGB(255, 0, 0);
    auto row = [](Canvas& canvas) {
        std::vector<bool> lit;
        for (int x = 0; x < 120; ++x) {
            lit.push_back(canvas.At(x, 10) == RGB(255, 0, 0));
        }
        return lit;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.argument << " " << c.styleKind);
        SRGraph chart;
        auto* component = new SRGraphComponent;
        chart.AddComponent(component);
        Canvas drawn(120, 20);
        SRGraphStyle style;
        style.SetLineKind(c.styleKind);
        style.m_crLine = red;
        component->BeginDraw(drawn.DC(), nullptr);
        component->DrawDataLine(5, 10, 115, 10, &style, 0, c.argument, nullptr);
        component->EndDraw();

        Canvas expected(120, 20);
        if (c.penStyle != PS_NULL) {
            CPen pen(c.penStyle, 1, red);
            CPen* old = expected.DC()->SelectObject(&pen);
            expected.DC()->MoveTo(5, 10);
            expected.DC()->LineTo(115, 10);
            expected.DC()->SelectObject(old);
        }
        EXPECT_EQ(row(drawn), row(expected));
    }
}
