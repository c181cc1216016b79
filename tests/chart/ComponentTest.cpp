#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGraphBackground.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphLabel.h"
#include "chart/SRGraphLabelBlock.h"

#include "platform/base/CodePage.h"
#include "platform/framework/CWnd.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>
#include <functional>
#include <utility>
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

// Tags one item at a point (100, 100) and as a bar (10, 20)-(50, 80), given by its corners the other way
// round, in the chart's tag mode.
class Tagger : public SRGraphComponent {
public:
    void Draw() override {
        DrawValueTag(100, 100, item);
        DrawDataBar(50, 80, 10, 20, 0, 0, &item->GetStyle(), 0x100, item);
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

// Runs one drawing call of the toolkit while the chart draws.
class Sketch : public SRGraphComponent {
public:
    explicit Sketch(std::function<void(Sketch&)> draw) : m_draw(std::move(draw)) {}
    void Draw() override { m_draw(*this); }

private:
    std::function<void(Sketch&)> m_draw;
};

// A chart of one sketch over a 160 by 160 canvas, drawn on screen.
void DrawSketch(Canvas& canvas, std::function<void(Sketch&)> draw, SRGraph* chart = nullptr) {
    SRGraph own;
    SRGraph& target = chart ? *chart : own;
    target.SetOffscreen(FALSE);
    auto* sketch = new Sketch(std::move(draw));
    sketch->SetRect(0, 0, 160, 160);
    target.AddComponent(sketch);
    target.DrawGraph(canvas.DC(), nullptr);
}

// The box round the pixels that are not white.
CRect InkedBox(Canvas& canvas, int width, int height) {
    CRect box(width, height, -1, -1);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (canvas.At(x, y) != RGB(255, 255, 255)) {
                box.SetRect(std::min<int>(box.left, x), std::min<int>(box.top, y), std::max<int>(box.right, x + 1),
                            std::max<int>(box.bottom, y + 1));
            }
        }
    }
    return box;
}

// The lengths of the runs of a colour along row y from x, up to x + length.
std::vector<int> Runs(Canvas& canvas, int y, int x, int length, COLORREF colour) {
    std::vector<int> runs;
    int run = 0;
    for (int i = x; i < x + length; ++i) {
        if (canvas.At(i, y) == colour) {
            ++run;
        } else if (run) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run) {
        runs.push_back(run);
    }
    return runs;
}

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

// Each draw deletes the tags the draw before added, and adds its own.
TEST(ChartComponent, ADrawReplacesTheTagsOfThePreviousDraw) {
    SRGraph chart;
    chart.GetStyle().SetTagMode(2);
    SRGraphData item;
    item.SetValue(1.0);
    item.GetStyle().SetTagNibble(2);
    auto* tagger = new Tagger;
    tagger->SetRect(0, 0, 200, 150);
    tagger->item = &item;
    chart.AddComponent(tagger);
    Canvas canvas(200, 150);
    chart.DrawGraph(canvas.DC(), nullptr);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(TemporaryTags(chart).size(), 2u);
    // Tag mode 1 draws its tags at once and keeps those an earlier draw added.
    chart.GetStyle().SetTagMode(1);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(TemporaryTags(chart).size(), 2u);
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

// Components are found by position, by type (the n-th of it) and by tag; a scope is set on the n-th of a type.
TEST(ChartComponent, ComponentsAreFoundByTypeAndTag) {
    SRGraph chart;
    const RECT rect{0, 0, 10, 10};
    SRGraphComponent* first = chart.CreateComponent(IDS_SRG_TYPE_BACKGROUND, SRG_PIXELS, rect, 0, 0, 0, 0, 0);
    SRGraphComponent* title = chart.CreateComponent(IDS_SRG_TYPE_TITLE, SRG_PIXELS, rect, 0, 0, 0, 0, 0);
    SRGraphComponent* second = chart.CreateComponent(IDS_SRG_TYPE_BACKGROUND, SRG_PIXELS, rect, 0, 0, 0, 0, 0);
    CObList& list = chart.GetComponentList();
    EXPECT_EQ(chart.FindComponentPosition(-1), list.GetHeadPosition());
    EXPECT_EQ(list.GetAt(chart.FindComponentPosition(IDS_SRG_TYPE_TITLE)), title);
    EXPECT_EQ(chart.FindComponentPosition(IDS_SRG_TYPE_LEGEND), nullptr);
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(chart.GetNextComponentOfType(pos, IDS_SRG_TYPE_BACKGROUND), first);
    EXPECT_EQ(chart.GetNextComponentOfType(pos, IDS_SRG_TYPE_BACKGROUND), second);
    EXPECT_EQ(chart.GetNextComponentOfType(pos, IDS_SRG_TYPE_BACKGROUND), nullptr);
    EXPECT_EQ(chart.FindComponent(1, IDS_SRG_TYPE_BACKGROUND), second);
    EXPECT_EQ(chart.FindComponent(1, -1), title);
    EXPECT_EQ(chart.FindComponent(2, IDS_SRG_TYPE_BACKGROUND), nullptr);

    chart.SetComponentMinIndex(1, 4, IDS_SRG_TYPE_BACKGROUND);
    chart.SetComponentMaxIndex(1, 7, IDS_SRG_TYPE_BACKGROUND);
    chart.SetComponentMinGroup(1, 1, IDS_SRG_TYPE_BACKGROUND);
    chart.SetComponentMaxGroup(1, 2, IDS_SRG_TYPE_BACKGROUND);
    int firstItem = 0, lastItem = 0, firstGroup = 0, lastGroup = 0;
    second->GetScope(firstItem, lastItem, firstGroup, lastGroup);
    EXPECT_EQ((std::vector<int>{firstItem, lastItem, firstGroup, lastGroup}), (std::vector<int>{4, 7, 1, 2}));
    first->GetScope(firstItem, lastItem, firstGroup, lastGroup);
    EXPECT_EQ((std::vector<int>{firstItem, lastItem, firstGroup, lastGroup}), (std::vector<int>{-1, -1, -1, -1}));

    first->GetStyle().m_strShapeName = u"mark";
    second->GetStyle().m_strShapeName = u"mark";
    EXPECT_EQ(chart.FindTaggedComponent(u"mark"), first);
    chart.DeleteTaggedComponents(u"mark");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(chart.FindTaggedComponent(u"mark"), nullptr);
}

TEST(ChartComponent, PensAreSharedByStyleWidthAndColour) {
    SRGraph chart;
    CPen* pen = chart.GetPen(PS_SOLID, 2, RGB(1, 2, 3));
    EXPECT_EQ(chart.GetPen(PS_SOLID, 2, RGB(1, 2, 3)), pen);
    EXPECT_NE(chart.GetPen(PS_SOLID, 2, RGB(1, 2, 4)), pen);
    EXPECT_NE(chart.GetPen(PS_SOLID, 3, RGB(1, 2, 3)), pen);
    EXPECT_NE(chart.GetPen(PS_DASH, 2, RGB(1, 2, 3)), pen);
}

// Each border type paints its bevels, grey rings or line-coloured frame round a navy fill; read across the
// left side (x 10 to 15) and the right side (x 60 down to 55) half way down.
TEST(ChartComponent, BorderTypesBevelRingOrFrameTheRectangle) {
    const COLORREF W = RGB(255, 255, 255), B = RGB(0, 0, 0), G = RGB(0xC0, 0xC0, 0xC0), F = RGB(0, 0, 128),
                   L = RGB(0, 160, 0);
    const struct {
        int border;
        COLORREF left[6], right[6];
    } cases[] = {
        {0, {F, F, F, F, F, F}, {W, F, F, F, F, F}}, {1, {W, F, F, F, F, F}, {B, F, F, F, F, F}},
        {2, {B, F, F, F, F, F}, {W, F, F, F, F, F}}, {3, {W, G, F, F, F, F}, {B, G, F, F, F, F}},
        {4, {W, W, W, F, F, F}, {B, B, B, F, F, F}}, {5, {B, B, B, F, F, F}, {W, W, W, F, F, F}},
        {6, {W, W, W, G, G, G}, {B, B, B, G, G, G}}, {7, {L, F, F, F, F, F}, {W, L, F, F, F, F}},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* framed = new SRGraphBackground;
        framed->SetRect(10, 10, 60, 50);
        framed->GetStyle().SetFrameFillKind(1);
        framed->GetStyle().m_crSecond = F;
        framed->GetStyle().m_crLine = L;
        framed->GetStyle().SetBorderType(c.border);
        chart.AddComponent(framed);
        Canvas canvas(80, 70);
        chart.DrawGraph(canvas.DC(), nullptr);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(canvas.At(10 + i, 30), c.left[i]) << "border " << c.border << " left " << i;
            EXPECT_EQ(canvas.At(60 - i, 30), c.right[i]) << "border " << c.border << " right " << i;
        }
    }
}

// A line kind chooses the pen: the series' palette pen, solid or dashed in the line colour, or the default
// black pen; an outline kind the palette pen, black or the line colour.
TEST(ChartComponent, LineKindsChooseTheirPens) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), black = RGB(0, 0, 0);
    const struct {
        int kind;
        COLORREF colour;
        std::vector<int> runs; // the first three along the line
    } lines[] = {
        {1, red, {90}},        {3, blue, {90}},       {5, blue, {18, 18, 18}}, {6, blue, {3, 3, 3}},
        {7, blue, {9, 3, 9}}, {8, blue, {9, 3, 3}}, {9, black, {90}},
    };
    for (const auto& l : lines) {
        SRGraphStyle style;
        style.m_crLine = blue;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawDataLine(10, 50, 100, 50, &style, 0, l.kind, nullptr); });
        std::vector<int> runs = Runs(canvas, 50, 10, 90, l.colour);
        runs.resize(std::min<size_t>(runs.size(), 3));
        EXPECT_EQ(runs, l.runs) << "line kind " << l.kind;
    }
    const struct {
        int kind;
        COLORREF colour;
    } outlines[] = {{1, red}, {2, black}, {4, blue}, {5, black}}; // other kinds frame the shape's region
    for (const auto& o : outlines) {
        SRGraphStyle style;
        style.m_crLine = blue;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) {
            const POINT square[5] = {{10, 80}, {40, 80}, {40, 110}, {10, 110}, {10, 80}};
            s.DrawOutline(square, 5, &style, o.kind);
        });
        EXPECT_EQ(canvas.At(10, 95), o.colour) << "outline kind " << o.kind;
        EXPECT_EQ(canvas.At(25, 80), o.colour) << "outline kind " << o.kind;
    }
    // A dashed line's gaps show what lies under it.
    const COLORREF green = RGB(0, 160, 0);
    SRGraphStyle dashed;
    dashed.m_crLine = blue;
    dashed.m_crSecond = green;
    Canvas ground(160, 160);
    DrawSketch(ground, [&](Sketch& s) {
        const POINT under[5] = {{0, 40}, {120, 40}, {120, 60}, {0, 60}, {0, 40}};
        s.FillPolygon(under, 5, &dashed, 0x20);
        s.DrawDataLine(10, 50, 100, 50, &dashed, 0, 5, nullptr);
    });
    EXPECT_EQ(ground.Count(RECT{10, 50, 100, 51}, green) + ground.Count(RECT{10, 50, 100, 51}, blue), 90);
    EXPECT_GT(ground.Count(RECT{10, 50, 100, 51}, green), 0);
}

// A palette code with hatch bits hatches in its colour with 16 colours; without them the colour is solid;
// with another colour count the code is a colour of its own (16777215 / code), and code 0 white.
TEST(ChartComponent, PaletteBrushesHatchOrFillByTheCode) {
    const COLORREF magenta = RGB(255, 0, 255);
    const struct {
        int code, colours;
        COLORREF colour;
        bool hatched;
    } cases[] = {
        {0x25, 16, magenta, true},
        {0x05, 16, magenta, false},
        {0x85, 16, magenta, false}, // hatch bits 4-6 clear
        {0x25, 8, static_cast<COLORREF>(16777215 / 0x25), false},
        {0, 8, RGB(255, 255, 255), false}, // the first series would divide by its code: white
    };
    for (const auto& c : cases) {
        SRGraph chart;
        chart.SetColourCount(c.colours);
        SRGraphStyle style;
        Canvas canvas(160, 160);
        canvas.Clear(RGB(0, 0, 0));
        DrawSketch(
            canvas,
            [&](Sketch& s) {
                s.SetPaletteCode(c.code);
                const POINT square[5] = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {10, 10}};
                s.FillPolygon(square, 5, &style, 0x10);
            },
            &chart);
        const int painted = canvas.Count(RECT{10, 10, 50, 50}, c.colour);
        if (c.hatched) {
            EXPECT_GT(painted, 0) << c.code;
            EXPECT_LT(painted, 40 * 40 / 2) << c.code;
        } else {
            EXPECT_EQ(painted, 40 * 40) << c.code << " " << c.colours;
        }
    }
}

// By the chart's redraw mode a component invalidates its rectangle, only its shadow strips, or nothing.
TEST(ChartComponent, InvalidationCoversWhatTheRedrawModeRedraws) {
    CWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150),
                                nullptr, 0));
    const struct {
        int mode;
        bool any;
        CRect update;
    } cases[] = {
        {1, true, CRect(10, 20, 60, 70)},
        {256, true, CRect(10, 20, 60, 70)},
        {16, true, CRect(18, 28, 69, 79)}, // the strips of shadow type 2 only
        {4, false, CRect()},
    };
    for (const auto& c : cases) {
        SRGraph chart;
        auto* background = new SRGraphBackground;
        background->SetRect(10, 20, 60, 70);
        background->GetStyle().SetShadowType(2);
        chart.AddComponent(background);
        window.ValidateRect(nullptr);
        chart.InvalidateComponents(&window, c.mode, 0);
        CRect update;
        EXPECT_EQ(window.GetUpdateRect(&update) != FALSE, c.any) << c.mode;
        if (c.any) {
            EXPECT_EQ(update, c.update) << c.mode;
        }
    }
    window.DestroyWindow();
}

// Tag modes 0 and 1 draw the tag at once; mode 3 gathers the tags in the chart's tag block, each told which
// way to give way by its position.
TEST(ChartComponent, TagModesDrawAtOnceOrGatherTheTagsInTheBlock) {
    auto tag = [](SRGraphData& item) { return [&item](Sketch& s) { s.DrawValueTag(80, 80, &item); }; };
    for (int mode : {0, 1}) {
        SRGraph chart;
        chart.GetStyle().SetTagMode(mode);
        SRGraphData item;
        item.SetValue(2.5);
        item.GetStyle().SetTagNibble(2);
        Canvas canvas(160, 160);
        DrawSketch(canvas, tag(item), &chart);
        EXPECT_GT(canvas.CountOther(RECT{40, 60, 120, 100}, RGB(255, 255, 255)), 0) << mode;
        EXPECT_EQ(chart.GetComponentList().GetCount(), 1) << mode;
    }
    // The tag nibble chooses the text: the value, the annotation of key 1, both, or no tag.
    const struct {
        int nibble;
        const char16_t* text;
    } texts[] = {{2, u"2.5"}, {5, u"north"}, {6, u"north (2.5)"}, {3, nullptr}};
    for (const auto& t : texts) {
        SRGraph chart;
        chart.GetStyle().SetTagMode(2);
        SRGraphData item;
        item.SetValue(2.5);
        item.SetAnnotationForKey(1, u"north");
        item.GetStyle().SetTagNibble(t.nibble);
        testsupport::DrawingLog drawing;
        Canvas canvas(160, 160);
        DrawSketch(canvas, tag(item), &chart);
        const std::vector<SRGraphLabel*> tags = TemporaryTags(chart);
        ASSERT_EQ(tags.size(), t.text ? 1u : 0u) << t.nibble;
        if (t.text) {
            EXPECT_EQ(tags[0]->GetText(1), CString(t.text)) << t.nibble;
            // Added to the chart while it drew, the tag was drawn in the same pass.
            EXPECT_TRUE(drawing.Wrote(t.text)) << t.nibble << "\n" << drawing.Dump();
        }
    }
    const struct {
        int position;
        double x, y;
    } moves[] = {{0, -1, 0}, {1, -1, -1}, {2, 0, -1}, {3, 1, -1}, {4, 1, 0},
                 {5, 1, 1},  {6, 1, 0},   {7, -1, 1}, {8, 1, -1}};
    for (const auto& m : moves) {
        SRGraph chart;
        chart.GetStyle().SetTagMode(3);
        SRGraphData item;
        item.SetValue(2.5);
        item.GetStyle().SetTagNibble(2);
        item.GetStyle().SetTagPosition(m.position);
        testsupport::DrawingLog drawing;
        Canvas canvas(160, 160);
        DrawSketch(canvas, tag(item), &chart);
        EXPECT_TRUE(drawing.Wrote(u"2.5")) << m.position; // the block added while drawing draws in that pass
        auto* block = dynamic_cast<SRGraphLabelBlock*>(chart.FindTaggedComponent(SRG_TAG_BLOCK));
        ASSERT_NE(block, nullptr) << m.position;
        ASSERT_EQ(block->GetCount(), 1) << m.position;
        EXPECT_EQ(block->GetLabel(0)->GetText(1), CString(u"2.5"));
        EXPECT_EQ(block->GetLabel(0)->GetMoveFactorX(), m.x) << m.position;
        EXPECT_EQ(block->GetLabel(0)->GetMoveFactorY(), m.y) << m.position;
    }
}

// Gathered in the tag block, tags at one point give way to each other; with the component's leader-line bit
// a moved tag is tied to its point by a line ending in a ring. On a printer the tags stand off their points
// by ten of the screen's pixels.
TEST(ChartComponent, GatheredTagsGiveWayAndPrintedTagsStandFurtherOff) {
    for (bool leaders : {false, true}) {
        SRGraph chart;
        chart.GetStyle().SetTagMode(3);
        SRGraphData first, second;
        for (SRGraphData* item : {&first, &second}) {
            item->SetValue(item == &first ? 2.5 : 3.5);
            item->GetStyle().SetTagNibble(2);
            item->GetStyle().SetTagPosition(2);
        }
        testsupport::DrawingLog drawing;
        Canvas canvas(160, 160);
        DrawSketch(
            canvas,
            [&](Sketch& s) {
                s.GetStyle().SetThird(SRGT_LEADER_LINES, leaders);
                s.DrawValueTag(80, 80, &first);
                s.DrawValueTag(88, 80, &second);
            },
            &chart);
        auto* block = dynamic_cast<SRGraphLabelBlock*>(chart.FindTaggedComponent(SRG_TAG_BLOCK));
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(block->GetCount(), 2);
        EXPECT_TRUE(drawing.Wrote(u"2.5") && drawing.Wrote(u"3.5")) << leaders;
        CRect common;
        const CRect a = block->GetLabel(0)->GetTextBox(), b = block->GetLabel(1)->GetTextBox();
        EXPECT_FALSE(common.IntersectRect(&a, &b)) << leaders;
        EXPECT_EQ(drawing.Count("Ellipse") > 0, leaders) << drawing.Dump();
    }
    SRGraph chart;
    chart.GetStyle().SetTagMode(2);
    SRGraphData item;
    item.SetValue(2.5);
    item.GetStyle().SetTagNibble(2);
    item.GetStyle().SetTagPosition(5);
    chart.AddComponent(new Sketch([&](Sketch& s) { s.DrawValueTag(100, 100, &item); }));
    charttest::PrinterPage page;
    chart.DrawGraph(page.DC(), nullptr);
    const std::vector<SRGraphLabel*> tags = TemporaryTags(chart);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(tags[0]->GetAnchorPoint().x, 131);
    EXPECT_EQ(tags[0]->GetAnchorPoint().y, 131);
}

// Symbols take their own size, or with fixed sizes a box ten times the third limit wide and the first limit
// high; markers are a circle, a square or a triangle by the shape kind.
TEST(ChartComponent, SymbolsAndMarkersTakeTheirSizeAndShape) {
    // A highlighted symbol has fixed sizes with both limits 3.
    const struct {
        bool fixed;
        int highlight;
        CRect box;
    } symbols[] = {{false, 0, CRect(44, 44, 57, 57)}, {true, 0, CRect(35, 42, 66, 58)}, {false, 1, CRect(35, 35, 66, 66)}};
    for (const auto& c : symbols) {
        SRGraphStyle style;
        style.SetHighlight(c.highlight);
        style.SetShapeKind(2);
        style.m_strShapeName = u"SQUARE";
        style.SetFillKind(2);
        style.m_crSecond = RGB(255, 0, 0);
        style.SetOption(SRGO_FIXED_SIZES, c.fixed);
        style.m_dThirdLimit = 3.0;
        style.m_dFirstLimit = 1.5;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawDataSymbol(50, 50, &style, nullptr); });
        const CRect box = InkedBox(canvas, 160, 160);
        EXPECT_NEAR(box.left, c.box.left, 1) << c.fixed;
        EXPECT_NEAR(box.top, c.box.top, 1) << c.fixed;
        EXPECT_NEAR(box.right, c.box.right, 1) << c.fixed;
        EXPECT_NEAR(box.bottom, c.box.bottom, 1) << c.fixed;
    }
    // Half size 5 about (50, 100): the square's upper corner, the triangle's lower one, the top of all three.
    const struct {
        int shape;
        bool upperCorner, lowerCorner;
    } markers[] = {{12, false, false}, {13, true, true}, {14, false, true}};
    for (const auto& m : markers) {
        SRGraphStyle style;
        style.SetShapeKind(m.shape);
        style.m_crSecond = RGB(255, 0, 0);
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawMarker(50, 100, &style, nullptr); });
        EXPECT_EQ(canvas.At(45, 95) == RGB(255, 0, 0), m.upperCorner) << m.shape;
        EXPECT_EQ(canvas.At(46, 104) == RGB(255, 0, 0), m.lowerCorner) << m.shape;
        EXPECT_EQ(canvas.At(50, 97), RGB(255, 0, 0)) << m.shape;
    }
}

// A symbol's name stops at a '|' (what follows names line ends); a series symbol takes the colour of the
// palette code shifted right by three, the series' own afterwards; an item's tag goes with it. On a printer a
// symbol fills a box ten of its screen pixels wide. A marker of palette fill takes the series' colour, and
// with fixed sizes its half size is the third limit.
TEST(ChartComponent, SymbolsAndMarkersTakeTheirNamesColoursAndTags) {
    const COLORREF white = RGB(255, 255, 255);
    SRGraphStyle named;
    named.SetShapeKind(2);
    named.m_strShapeName = u"SQUARE|ARROWA";
    named.SetFillKind(2);
    named.m_crSecond = RGB(255, 0, 0);
    SRGraphData item;
    item.SetValue(7.5);
    item.GetStyle().SetTagNibble(2);
    {
        testsupport::DrawingLog drawing;
        charttest::RecordedBoxes boxes;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawDataSymbol(50, 50, &named, &item); });
        EXPECT_TRUE(boxes.texts.empty());
        EXPECT_EQ(canvas.At(47, 47), RGB(255, 0, 0));
        EXPECT_EQ(canvas.At(53, 53), RGB(255, 0, 0));
        EXPECT_TRUE(drawing.Wrote(u"7.5")) << drawing.Dump();
    }
    {
        SRGraphStyle series;
        series.SetShapeKind(1); // the series' symbol: CIRCLE for code 0x0B
        series.SetFillKind(1);
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) {
            s.SetPaletteCode(0x0B);
            s.DrawDataSymbol(50, 50, &series, nullptr);
            const POINT square[5] = {{100, 100}, {120, 100}, {120, 120}, {100, 120}, {100, 100}};
            s.FillPolygon(square, 5, &series, 0);
        });
        EXPECT_EQ(canvas.At(50, 50), SRGPaletteColour(1));
        EXPECT_EQ(canvas.At(110, 110), SRGPaletteColour(0x0B));
    }
    {
        SRGraph chart;
        auto* sketch = new Sketch([&](Sketch& s) { s.DrawDataSymbol(100, 100, &named, nullptr); });
        chart.AddComponent(sketch);
        charttest::PrinterPage page;
        chart.DrawGraph(page.DC(), nullptr);
        EXPECT_EQ(page.At(113, 100), RGB(255, 0, 0));
        EXPECT_EQ(page.At(87, 100), RGB(255, 0, 0));
        EXPECT_EQ(page.At(118, 100), white);
    }
    SRGraphStyle marker;
    marker.SetShapeKind(13);
    marker.SetFillKind(1);
    marker.SetOption(SRGO_FIXED_SIZES, TRUE);
    marker.m_dThirdLimit = 8;
    marker.m_dFirstLimit = 3;
    Canvas canvas(160, 160);
    DrawSketch(canvas, [&](Sketch& s) {
        s.SetPaletteCode(2);
        s.DrawMarker(50, 100, &marker, nullptr);
    });
    EXPECT_EQ(canvas.At(50, 100), SRGPaletteColour(2));
    EXPECT_EQ(canvas.At(43, 93), SRGPaletteColour(2));
    EXPECT_EQ(canvas.At(40, 90), white);
    // A fixed size of 1 or less is 2; on a printer the size grows by its resolution (5 is 15); an item's tag
    // goes with the marker.
    marker.m_dThirdLimit = 1;
    Canvas small(160, 160);
    DrawSketch(small, [&](Sketch& s) { s.DrawMarker(50, 100, &marker, nullptr); });
    EXPECT_EQ(small.CountOther(RECT{47, 97, 54, 104}, white), 5 * 5);
    EXPECT_EQ(small.CountOther(RECT{0, 0, 160, 160}, white), 5 * 5);
    marker.SetOption(SRGO_FIXED_SIZES, FALSE);
    SRGraph chart;
    chart.AddComponent(new Sketch([&](Sketch& s) { s.DrawMarker(100, 100, &marker, &item); }));
    testsupport::DrawingLog drawing;
    charttest::PrinterPage page;
    chart.DrawGraph(page.DC(), nullptr);
    EXPECT_NE(page.At(114, 114), white);
    EXPECT_EQ(page.At(117, 117), white);
    EXPECT_TRUE(drawing.Wrote(u"7.5"));
}

// A bar of shape kind 17 is the stock circle fitted into it; kind 10 the named polygon, found first among the
// component's own shapes.
TEST(ChartComponent, BarsOfCircleAndNamedShapes) {
    class Shaped : public SRGraphComponent {
    public:
        Shaped() {
            auto* wedge = new SRGCompiledPolygon;
            wedge->SetName(u"WEDGE");
            wedge->AddPoint(0, 0);
            wedge->AddPoint(10, 0);
            wedge->AddPoint(0, 10);
            wedge->AddPoint(0, 0);
            m_shapes.AddTail(wedge);
        }
        void Draw() override {
            SRGraphStyle style;
            style.SetFillKind(2);
            style.m_crSecond = RGB(255, 0, 0);
            style.m_strShapeName = u"WEDGE";
            DrawDataBar(20, 20, 80, 80, 0, 0, &style, 0x1100, nullptr);
            DrawDataBar(100, 20, 160, 80, 0, 1, &style, 0xA00, nullptr);
        }
    };
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    chart.AddComponent(new Shaped);
    Canvas canvas(180, 100);
    charttest::RecordedBoxes boxes;
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(canvas.At(50, 50), RGB(255, 0, 0));
    EXPECT_NE(canvas.At(23, 23), RGB(255, 0, 0)) << "a circle leaves the corners";
    EXPECT_EQ(chart.HitTestFeedback(23, 23), nullptr);
    // The wedge's right angle at the bottom left (y grows upwards in a shape).
    EXPECT_EQ(canvas.At(110, 70), RGB(255, 0, 0));
    EXPECT_NE(canvas.At(150, 30), RGB(255, 0, 0));
    ASSERT_NE(chart.HitTestFeedback(110, 70), nullptr);
    EXPECT_EQ(chart.HitTestFeedback(110, 70)->m_nItem, 1);
}

// Whisker bars are a line down the middle or across it; a line end is drawn at the end its half of the
// shape name names.
TEST(ChartComponent, WhiskersAndLineEndsStandWhereTheirKindSays) {
    const COLORREF blue = RGB(0, 0, 255);
    SRGraphStyle line;
    line.SetLineKind(4);
    line.m_crLine = blue;
    Canvas down(160, 160);
    DrawSketch(down, [&](Sketch& s) { s.DrawDataBar(10, 20, 50, 80, 0, 0, &line, 0x1300, nullptr); });
    EXPECT_EQ(down.At(30, 50), blue);
    EXPECT_EQ(down.At(30, 25), blue);
    EXPECT_EQ(down.At(20, 50), RGB(255, 255, 255));
    Canvas across(160, 160);
    DrawSketch(across, [&](Sketch& s) { s.DrawDataBar(10, 20, 50, 80, 0, 0, &line, 0x1400, nullptr); });
    EXPECT_EQ(across.At(20, 50), blue);
    EXPECT_EQ(across.At(30, 30), RGB(255, 255, 255));
    Canvas none(160, 160);
    DrawSketch(none, [&](Sketch& s) { s.DrawDataBar(10, 20, 50, 80, 0, 0, &line, 0x700, nullptr); });
    EXPECT_EQ(none.Count(RGB(255, 255, 255)), 160 * 160);

    const struct {
        const char16_t* names;
        bool first, second;
    } ends[] = {{u"ARROWA|", true, false}, {u"|TAILA", false, true}, {u"ENDBLOB|ARROWA", true, true},
                {u"ARROWA", false, false}};
    for (const auto& e : ends) {
        SRGraphStyle style;
        style.m_strShapeName = e.names;
        style.SetFillKind(2);
        style.m_crSecond = blue;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) {
            s.DrawLineEnd(30, 50, &style, 1, 0.0);
            s.DrawLineEnd(110, 50, &style, 2, 0.0);
        });
        const auto white = RGB(255, 255, 255);
        EXPECT_EQ(canvas.CountOther(RECT{15, 35, 46, 66}, white) > 0, e.first) << Utf16ToUtf8(e.names);
        EXPECT_EQ(canvas.CountOther(RECT{95, 35, 126, 66}, white) > 0, e.second) << Utf16ToUtf8(e.names);
    }
    // A line end is 10 pixels in size, or the second limit with fixed sizes, times the printer's scale: the
    // arrow reaches back from its point by its size.
    const struct {
        bool fixed, printer;
        int size;
    } sizes[] = {{false, false, 10}, {true, false, 4}, {false, true, 31}};
    for (const auto& z : sizes) {
        SRGraphStyle style;
        style.m_strShapeName = u"ARROWA|";
        style.SetFillKind(2);
        style.m_crSecond = blue;
        style.SetOption(SRGO_FIXED_SIZES, z.fixed);
        style.m_dSecondLimit = 4;
        SRGraph chart;
        chart.AddComponent(new Sketch([&](Sketch& s) { s.DrawLineEnd(100, 100, &style, 1, 0.0); }));
        std::function<COLORREF(int, int)> at;
        Canvas canvas(200, 200);
        charttest::PrinterPage page;
        if (z.printer) {
            chart.DrawGraph(page.DC(), nullptr);
            at = [&](int x, int y) { return page.At(x, y); };
        } else {
            chart.DrawGraph(canvas.DC(), nullptr);
            at = [&](int x, int y) { return canvas.At(x, y); };
        }
        int back = 100;
        for (int y = 85; y <= 115; ++y) {
            for (int x = 50; x < back; ++x) {
                if (at(x, y) != RGB(255, 255, 255)) {
                    back = x;
                }
            }
        }
        EXPECT_NEAR(back, 100 - z.size, 1) << z.size;
    }
}

namespace {
// Draws a background on the square (0, 0)-(100, 100), filled by `kind` from one colour to the other at
// `angle` degrees.
void DrawShadedSquare(Canvas& canvas, int kind, int angle, COLORREF from, COLORREF to) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* shaded = new SRGraphBackground;
    shaded->SetRect(0, 0, 100, 100);
    shaded->GetStyle().SetFrameFillKind(kind);
    shaded->SetFillColours(from, to);
    shaded->SetShadeAngle(angle);
    chart.AddComponent(shaded);
    chart.DrawGraph(canvas.DC(), nullptr);
}
} // namespace

// Shades from black to red over a 100-pixel square: down it, across it, or at an angle, in bands as wide as
// a step of the colour needs (three pixels here, each 7 redder); two equal colours give one colour.
TEST(ChartComponent, ShadesRunByTheirKindAndAngle) {
    const struct {
        int kind, angle;
        bool down, across;
    } cases[] = {{2, 0, true, false}, {3, 0, false, true}, {4, 2, false, true},
                 {4, 88, true, false}, {4, 45, true, true}};
    // A gentler shade (0.3 a pixel) takes bands of three times the pixels a step of one needs: 9.
    for (const auto& c : cases) {
        Canvas canvas(120, 120);
        DrawShadedSquare(canvas, c.kind, c.angle, RGB(0, 0, 0), RGB(255, 0, 0));
        auto red = [&](int x, int y) { return static_cast<int>(GetRValue(canvas.At(x, y))); };
        EXPECT_EQ(red(5, 5) < red(5, 95), c.down) << c.kind << " " << c.angle;
        EXPECT_EQ(red(5, 5) < red(95, 5), c.across) << c.kind << " " << c.angle;
        if (c.kind == 2) {
            EXPECT_EQ(red(50, 0), 0);
            EXPECT_EQ(red(50, 2), 0);
            EXPECT_EQ(red(50, 3), 7);
            EXPECT_EQ(red(50, 6), 15);
        }
    }
    {
        Canvas canvas(120, 120);
        DrawShadedSquare(canvas, 2, 0, RGB(0, 0, 0), RGB(30, 0, 0));
        EXPECT_EQ(GetRValue(canvas.At(50, 8)), 0);
        EXPECT_EQ(GetRValue(canvas.At(50, 9)), 2);
    }
    // At 45 degrees the shade runs 1.2 times the diagonal in steps of 2 units (cells 3 by 3 pixels): the far
    // corner's cell, 66 steps on, is 66 x 2 x 255 / 169.7 red.
    {
        Canvas canvas(120, 120);
        DrawShadedSquare(canvas, 4, 45, RGB(0, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetRValue(canvas.At(99, 99)), 198);
        EXPECT_EQ(GetRValue(canvas.At(2, 2)), 0);
    }
    // Equal colours, or colours too close to step within the shade, are one colour painted at once.
    const struct {
        int kind, angle;
        COLORREF from, to;
    } flat[] = {{2, 0, RGB(255, 0, 0), RGB(255, 0, 0)}, {4, 45, RGB(255, 0, 0), RGB(254, 0, 0)}};
    for (const auto& f : flat) {
        testsupport::DrawingLog drawing;
        Canvas canvas(120, 120);
        drawing.Clear();
        DrawShadedSquare(canvas, f.kind, f.angle, f.from, f.to);
        EXPECT_EQ(canvas.Count(RECT{0, 0, 100, 100}, RGB(255, 0, 0)), 100 * 100) << f.kind;
        EXPECT_EQ(drawing.Count("FillRect"), 1) << f.kind << "\n" << drawing.Dump();
    }
}

// The archive holds the scope and the depths, and a version record in place of the value range.
TEST(ChartComponent, TheArchiveKeepsScopeDepthsAndTheVersion) {
    SRGraphComponent stored;
    stored.SetRect(1, 2, 3, 4);
    stored.SetUnitMode(SRG_INCHES);
    stored.SetScope(1, 3, 0, 2);
    stored.GetValueRange().Include(-5.0);
    stored.GetValueRange().Include(5.0);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        stored.Serialize(ar);
        ar.Close();
    }
    file.SeekToBegin();
    SRGraphComponent loaded;
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    int first = 0, last = 0, firstGroup = 0, lastGroup = 0;
    loaded.GetScope(first, last, firstGroup, lastGroup);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(firstGroup, 0);
    EXPECT_EQ(lastGroup, 2);
    EXPECT_EQ(loaded.GetRect().GetUnitMode(), SRG_INCHES);
    EXPECT_EQ(loaded.GetRect().m_dBottom, 4.0);
    EXPECT_EQ(loaded.GetDepth(), 0.1);
    EXPECT_EQ(loaded.GetDepthY(), 0.2);
    EXPECT_EQ(loaded.GetArchiveVersion(ar), 1);
    EXPECT_TRUE(loaded.IsChanged());
}

// Drawing clears the changed mark; a new scope sets it.
TEST(ChartComponent, DrawingClearsTheChangedMarkAndANewScopeSetsIt) {
    SRGraph chart;
    auto* component = new SRGraphComponent;
    chart.AddComponent(component);
    ASSERT_TRUE(component->IsChanged());
    Canvas canvas(50, 50);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_FALSE(component->IsChanged());
    component->SetScope(0, 2, -1, -1);
    EXPECT_TRUE(component->IsChanged());
}

// A region is framed in the line colour and width (kind 4) or by a black pixel (the other kinds).
TEST(ChartComponent, RegionFramesTakeTheLineColourOrBlack) {
    const COLORREF blue = RGB(0, 0, 255), black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    const struct {
        int kind;
        COLORREF first, second;
    } cases[] = {{4, blue, blue}, {5, black, white}};
    for (const auto& c : cases) {
        SRGraphStyle style;
        style.m_crLine = blue;
        style.m_nLineWidth = 2;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) {
            CRgn region;
            region.CreateRectRgn(10, 10, 50, 50);
            s.FrameRegion(static_cast<HRGN>(region.m_hObject), &style, 0.0, c.kind);
        });
        EXPECT_EQ(canvas.At(10, 30), c.first) << c.kind;
        EXPECT_EQ(canvas.At(11, 30), c.second) << c.kind;
        EXPECT_EQ(canvas.At(12, 30), white) << c.kind;
    }
    // Kind 3 frames in the pattern named by the style, as wide as its lines.
    SRGraphStyle patterned;
    patterned.m_strPatternName = u"#21557"; // the checkerboard
    patterned.m_nLineWidth = 3;
    Canvas canvas(160, 160);
    DrawSketch(canvas, [&](Sketch& s) {
        CRgn region;
        region.CreateRectRgn(10, 10, 50, 50);
        s.FrameRegion(static_cast<HRGN>(region.m_hObject), &patterned, 0.0, 3);
    });
    EXPECT_GT(canvas.Count(RECT{12, 15, 13, 45}, black), 5);
    EXPECT_GT(canvas.Count(RECT{12, 15, 13, 45}, white), 5);
    EXPECT_EQ(canvas.Count(RECT{13, 15, 14, 45}, white), 30);
}

// A region fills whole in the series' palette colour or in the second colour; an outline of line kind 1 takes
// the series' palette pen at the style's width.
TEST(ChartComponent, RegionFillsCoverTheRegionAndPaletteOutlinesTakeTheirWidth) {
    const COLORREF yellow = SRGPaletteColour(3), green = RGB(0, 160, 0), white = RGB(255, 255, 255);
    for (int kind : {0x10, 0x100}) {
        SRGraphStyle style;
        style.m_crSecond = green;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) {
            s.SetPaletteCode(3);
            CRgn region;
            region.CreateRectRgn(10, 10, 50, 50);
            s.FillRegion(static_cast<HRGN>(region.m_hObject), &style, 0.0, kind);
        });
        EXPECT_EQ(canvas.Count(RECT{10, 10, 50, 50}, kind == 0x10 ? yellow : green), 40 * 40) << kind;
        EXPECT_EQ(canvas.CountOther(RECT{0, 0, 160, 160}, white), 40 * 40) << kind;
    }
    SRGraphStyle outline;
    outline.m_nLineWidth = 3;
    Canvas canvas(160, 160);
    DrawSketch(canvas, [&](Sketch& s) {
        s.SetPaletteCode(3);
        const POINT square[5] = {{20, 20}, {100, 20}, {100, 100}, {20, 100}, {20, 20}};
        s.DrawOutline(square, 5, &outline, 1);
    });
    EXPECT_EQ(canvas.At(60, 19), yellow);
    EXPECT_EQ(canvas.At(60, 21), yellow);
    EXPECT_EQ(canvas.At(60, 23), white);
}

// A ribbon rises ten pixels from its line (or the second limit with fixed sizes) in the series' colour; a
// highlighted bar is outlined three pixels wide in red; a series' symbol is named by its palette code.
TEST(ChartComponent, RibbonsHighlightsAndSeriesSymbols) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    for (bool fixed : {false, true}) {
        SRGraphStyle ribbon;
        ribbon.SetShapeKind(0x0B);
        ribbon.SetLineKind(4);
        ribbon.SetOption(SRGO_FIXED_SIZES, fixed);
        ribbon.m_dSecondLimit = 4.0;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawDataLine(10, 50, 100, 50, &ribbon, 0, 0, nullptr); });
        EXPECT_EQ(canvas.At(60, 47), red) << fixed;
        EXPECT_EQ(canvas.At(60, 43) == red, !fixed) << fixed;
        EXPECT_EQ(canvas.At(60, 38), white) << fixed;
    }
    for (int highlight : {0, 1}) {
        SRGraphStyle bar;
        bar.SetFillKind(2);
        bar.m_crSecond = RGB(0, 128, 0);
        bar.SetLineKind(4);
        bar.m_crLine = blue;
        bar.SetHighlight(highlight);
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawDataBar(10, 20, 50, 80, 0, 0, &bar, 0x100, nullptr); });
        EXPECT_EQ(canvas.At(10, 50), highlight ? red : blue) << highlight;
        EXPECT_EQ(canvas.At(11, 50), highlight ? red : RGB(0, 128, 0)) << highlight;
    }
    // Code 5 is the cross, whose arms reach the corners where the plus (code 6) has none.
    for (int code : {5, 6}) {
        SRGraphStyle symbol;
        symbol.SetShapeKind(1);
        symbol.SetFillKind(2);
        symbol.m_crSecond = red;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) {
            s.SetPaletteCode(code);
            s.DrawDataSymbol(50, 50, &symbol, nullptr);
        });
        EXPECT_EQ(canvas.At(45, 45) != white, code == 5) << code;
        EXPECT_NE(canvas.At(50, 50), white) << code;
    }
}

// While drawing, the depths turn into pixels by the unit: of the 96-pixel inch, or of the drawn area's
// width (across) and height (down).
TEST(ChartComponent, DepthsWhileDrawingArePixelsOfTheUnit) {
    const struct {
        int unit;
        double depth, across, down;
    } cases[] = {
        {SRG_PIXELS, 5.0, 10.0, 10.0},
        {SRG_MILLIMETRES, 2.5 * 96 * 0.03937007933143675, 5.0 * 96 * 0.03937007933143675,
         5.0 * 96 * 0.03937007933143675},
        {SRG_INCHES, 0.1 * 96, 0.2 * 96, 0.2 * 96},
        {SRG_PERCENT, 1.25 * 4, 2.5 * 4, 2.5 * 3},
    };
    for (const auto& c : cases) {
        double depth = 0, across = 0, down = 0;
        SRGraph chart; // drawn off screen, in a picture of the canvas's size
        auto* sketch = new Sketch([&](Sketch& s) {
            depth = s.GetDepth();
            across = s.GetDepthX();
            down = s.GetDepthY();
        });
        sketch->SetUnitMode(c.unit);
        chart.AddComponent(sketch);
        Canvas canvas(400, 300);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_DOUBLE_EQ(depth, c.depth) << c.unit;
        EXPECT_DOUBLE_EQ(across, c.across) << c.unit;
        EXPECT_DOUBLE_EQ(down, c.down) << c.unit;
    }
}

// A polygon filled with a shade is painted within the polygon only, not over its bounding box; a palette
// pen changes with its width.
TEST(ChartComponent, ShadedPolygonsStayInsideAndPalettePensFollowTheirWidth) {
    SRGraphStyle shade;
    shade.SetFillKind(3);
    shade.m_crSecond = RGB(0, 0, 0);
    shade.m_crThird = RGB(255, 0, 0);
    Canvas canvas(160, 160);
    DrawSketch(canvas, [&](Sketch& s) {
        const POINT triangle[4] = {{10, 10}, {90, 10}, {10, 90}, {10, 10}};
        s.FillPolygon(triangle, 4, &shade, 0);
    });
    EXPECT_NE(canvas.At(20, 20), RGB(255, 255, 255));
    EXPECT_EQ(canvas.At(80, 80), RGB(255, 255, 255));
    // Within a clip already set (a plot's), the shade keeps to both.
    Canvas clipped(160, 160);
    SRGraph chart;
    DrawSketch(
        clipped,
        [&](Sketch& s) {
            chart.ClipToRect(30, 0, 160, 160, RGN_COPY);
            const POINT triangle[4] = {{10, 10}, {90, 10}, {10, 90}, {10, 10}};
            s.FillPolygon(triangle, 4, &shade, 0);
        },
        &chart);
    EXPECT_EQ(clipped.CountOther(RECT{0, 0, 30, 160}, RGB(255, 255, 255)), 0);
    EXPECT_NE(clipped.At(40, 20), RGB(255, 255, 255));
    EXPECT_EQ(clipped.At(80, 80), RGB(255, 255, 255));

    SRGraphStyle line;
    line.SetLineKind(1);
    Canvas lines(160, 160);
    DrawSketch(lines, [&](Sketch& s) {
        line.m_nLineWidth = 1;
        s.DrawDataLine(10, 50, 100, 50, &line, 0, 1, nullptr);
        line.m_nLineWidth = 3;
        s.DrawDataLine(10, 80, 100, 80, &line, 0, 1, nullptr);
    });
    EXPECT_EQ(lines.At(50, 49), RGB(255, 255, 255));
    EXPECT_EQ(lines.At(50, 79), RGB(255, 0, 0));
    EXPECT_EQ(lines.At(50, 81), RGB(255, 0, 0));
}

// Shadow types 1, 2 and 3 lie 3, 8 and 16 pixels to the right of and below the rectangle (0, 0)-(100, 40);
// the other types are the custom hook's, which draws nothing.
TEST(ChartComponent, ShadowTypesSetTheShadowsOffset) {
    const COLORREF white = RGB(255, 255, 255);
    for (const auto& [type, s] : {std::pair{1, 3}, std::pair{2, 8}, std::pair{3, 16}, std::pair{4, 0}}) {
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* shadowed = new SRGraphBackground;
        shadowed->SetRect(0, 0, 100, 40);
        shadowed->GetStyle().SetShadowType(type);
        chart.AddComponent(shadowed);
        Canvas canvas(140, 80);
        chart.DrawGraph(canvas.DC(), nullptr);
        if (s == 0) {
            EXPECT_EQ(canvas.CountOther(RECT{100, 0, 140, 80}, white), 0) << type;
            EXPECT_EQ(canvas.CountOther(RECT{0, 40, 140, 80}, white), 0) << type;
            continue;
        }
        EXPECT_GT(canvas.CountOther(RECT{99 + s, 0, 100 + s, 80}, white), 0) << type; // the strip's last column
        EXPECT_EQ(canvas.CountOther(RECT{100 + s, 0, 140, 80}, white), 0) << type;
        EXPECT_EQ(canvas.CountOther(RECT{100, 0, 140, s}, white), 0) << type;
        EXPECT_GT(canvas.CountOther(RECT{0, 39 + s, 140, 40 + s}, white), 0) << type; // the last row
        EXPECT_EQ(canvas.CountOther(RECT{0, 40 + s, 140, 80}, white), 0) << type;
        EXPECT_EQ(canvas.CountOther(RECT{0, 40, s, 80}, white), 0) << type;
    }
}

// A shadow darkens what lies under it (the pattern masks, it does not paint), lies under the border drawn
// after it, and on a printer is as far off as its pixels are on the screen.
TEST(ChartComponent, ShadowsMaskWhatLiesUnderThemBelowTheBorderAndScaleOnAPrinter) {
    const COLORREF white = RGB(255, 255, 255), red = RGB(255, 0, 0), black = RGB(0, 0, 0);
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* ground = new SRGraphBackground;
    ground->GetStyle().SetFrameFillKind(1);
    ground->GetStyle().m_crSecond = red;
    chart.AddComponent(ground);
    auto* shadowed = new SRGraphBackground;
    shadowed->SetRect(0, 0, 100, 40);
    shadowed->GetStyle().SetShadowType(2);
    shadowed->GetStyle().SetBorderType(2); // sunken: the right and bottom edges white
    chart.AddComponent(shadowed);
    Canvas canvas(140, 80);
    chart.DrawGraph(canvas.DC(), nullptr);
    int masked = 0;
    for (int y = 8; y < 48; ++y) {
        for (int x = 101; x < 108; ++x) {
            const COLORREF c = canvas.At(x, y);
            EXPECT_TRUE(c == red || c == black) << x << "," << y;
            masked += c == black;
        }
    }
    EXPECT_GT(masked, 0);
    EXPECT_EQ(canvas.Count(RECT{100, 8, 101, 40}, white), 32) << "the border's right edge over the shadow";
    EXPECT_EQ(canvas.Count(RECT{8, 40, 100, 41}, white), 92) << "the border's bottom edge over the shadow";

    // On a printer of 300 pixels an inch the 8 pixels are 25.
    SRGraph printed;
    auto* onPaper = new SRGraphBackground;
    onPaper->SetRect(0, 0, 100, 40);
    onPaper->GetStyle().SetShadowType(2);
    printed.AddComponent(onPaper);
    charttest::PrinterPage page;
    printed.DrawGraph(page.DC(), nullptr);
    auto inked = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += page.At(x, y) != white;
            }
        }
        return n;
    };
    EXPECT_GT(inked(124, 25, 125, 65), 0);
    EXPECT_EQ(inked(126, 0, 130, 80), 0);
    EXPECT_EQ(inked(100, 0, 130, 25), 0);
    EXPECT_GT(inked(25, 64, 125, 65), 0);
    EXPECT_EQ(inked(0, 66, 130, 70), 0);
}

// Shadow types above 3 and border types with bit 3 set are the custom hooks': they alone draw them.
TEST(ChartComponent, CustomShadowAndBorderTypesCallTheirHooks) {
    class Hooked : public SRGraphBackground {
    public:
        void DrawCustomShadow() override { ++shadows; }
        void DrawCustomBorder() override { ++borders; }
        int shadows = 0, borders = 0;
    };
    const struct {
        int shadow, border;
        int customShadows, customBorders;
    } cases[] = {{3, 7, 0, 0}, {4, 8, 1, 1}, {15, 15, 1, 1}, {0, 0, 0, 0}};
    for (const auto& c : cases) {
        SRGraph chart;
        auto* hooked = new Hooked;
        hooked->SetRect(10, 10, 60, 50);
        hooked->GetStyle().SetShadowType(c.shadow);
        hooked->GetStyle().SetBorderType(c.border);
        chart.AddComponent(hooked);
        Canvas canvas(80, 80);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(hooked->shadows, c.customShadows) << c.shadow;
        EXPECT_EQ(hooked->borders, c.customBorders) << c.border;
    }
}

// On a printer of 300 pixels an inch the pixel depths grow by its resolution over the screen's.
TEST(ChartComponent, OnAPrinterPixelDepthsGrowByItsResolution) {
    CDC printer;
    ASSERT_TRUE(printer.Attach(::CreateICW(u"PDF", nullptr, nullptr, nullptr)));
    SRGraphComponent component;
    component.SetUnitMode(SRG_PIXELS);
    const double scale = 300.0 / 96.0;
    EXPECT_DOUBLE_EQ(component.PrinterScaleX(&printer), scale);
    EXPECT_DOUBLE_EQ(component.PrinterScaleY(&printer), scale);
    component.BeginDraw(&printer, nullptr);
    EXPECT_DOUBLE_EQ(component.GetDepth(), 5.0 * scale);
    EXPECT_DOUBLE_EQ(component.GetDepthX(), 10.0 * scale);
    EXPECT_DOUBLE_EQ(component.GetDepthY(), 10.0 * scale);
    component.EndDraw();
    EXPECT_EQ(component.GetDepthX(), 10.0);
}

// A line end turns with its segment: an arrow at the end of a line going down points down, its body above.
TEST(ChartComponent, LineEndsTurnWithTheirSegment) {
    SRGraphStyle style;
    style.SetShapeKind(1);
    style.m_strShapeName = u"|ARROWA";
    style.SetFillKind(2);
    style.m_crSecond = RGB(255, 0, 0);
    Canvas canvas(160, 160);
    DrawSketch(canvas, [&](Sketch& s) { s.DrawDataObject(50, 20, 50, 100, &style, 0, nullptr); });
    EXPECT_GT(canvas.CountOther(RECT{40, 88, 61, 100}, RGB(255, 255, 255)), 0);
    EXPECT_EQ(canvas.CountOther(RECT{40, 102, 61, 115}, RGB(255, 255, 255)), 0);
}

// A data object's shape kind chooses its parts: none, the line, the line with a marker at its end (12 to
// 14), the line alone for kinds without parts of their own.
TEST(ChartComponent, DataObjectKindsDrawTheirParts) {
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    const struct {
        int shape;
        bool line, marker;
    } cases[] = {{0, false, false}, {13, true, true}, {14, true, true}, {20, true, false}};
    for (const auto& c : cases) {
        SRGraphStyle style;
        style.SetShapeKind(c.shape);
        style.SetLineKind(4);
        style.m_crLine = blue;
        style.m_crSecond = red;
        Canvas canvas(160, 160);
        DrawSketch(canvas, [&](Sketch& s) { s.DrawDataObject(20, 50, 80, 50, &style, 1, nullptr); });
        EXPECT_EQ(canvas.At(50, 50) == blue, c.line) << c.shape;
        EXPECT_EQ(canvas.At(79, 53) == red, c.marker) << c.shape;
    }
}

// Kinds 1 and 3 draw their symbol at the end the call names and the line ends the shape name gives; kinds 4
// and 11 tag the item at the second point; other kinds leave the end to the hook.
TEST(ChartComponent, DataObjectsDrawTheirEndsTagsAndHooks) {
    class Hooked : public SRGraphComponent {
    public:
        void Draw() override { draw(*this); }
        void DrawDataEndHook(int x, int y, SRGraphStyle*, SRGraphData* item) override {
            hooked.push_back(CPoint(x, y));
            hookedItem = item;
        }
        std::function<void(Hooked&)> draw;
        std::vector<CPoint> hooked;
        SRGraphData* hookedItem = nullptr;
    };
    const COLORREF white = RGB(255, 255, 255);
    SRGraphData item;
    item.SetValue(2.5);
    item.GetStyle().SetTagNibble(2);
    // Symbols at the first point (0), the second (1) or both (2); no line (kind 0).
    const struct {
        int ends;
        const char16_t* lineEnds;
        bool first, second;
    } cases[] = {{0, u"", true, false},         {1, u"", false, true},        {2, u"", true, true},
                 {8, u"ENDBLOB|", true, false}, {8, u"|ENDBLOB", false, true}, {8, u"", false, false}};
    for (const auto& c : cases) {
        SRGraphStyle style;
        style.SetShapeKind(1);
        style.SetLineKind(0);
        style.m_strShapeName = c.lineEnds;
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* hooked = new Hooked;
        hooked->draw = [&](Hooked& h) { h.DrawDataObject(30, 50, 130, 50, &style, c.ends, nullptr); };
        chart.AddComponent(hooked);
        Canvas canvas(160, 100);
        chart.DrawGraph(canvas.DC(), nullptr);
        SCOPED_TRACE(testing::Message() << c.ends << " " << Utf16ToUtf8(c.lineEnds));
        EXPECT_EQ(canvas.CountOther(RECT{20, 40, 41, 61}, white) > 0, c.first);
        EXPECT_EQ(canvas.CountOther(RECT{120, 40, 141, 61}, white) > 0, c.second);
    }
    for (int shape : {4, 11, 20}) {
        SRGraphStyle style;
        style.SetShapeKind(shape);
        style.SetLineKind(4);
        testsupport::DrawingLog drawing;
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* hooked = new Hooked;
        hooked->draw = [&](Hooked& h) { h.DrawDataObject(30, 50, 130, 50, &style, 1, &item); };
        chart.AddComponent(hooked);
        Canvas canvas(160, 100);
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(drawing.Wrote(u"2.5"), shape != 20) << shape;
        EXPECT_EQ(hooked->hooked, shape == 20 ? std::vector<CPoint>{CPoint(130, 50)} : std::vector<CPoint>{})
            << shape;
        EXPECT_EQ(hooked->hookedItem, shape == 20 ? &item : nullptr) << shape;
    }
}

// A 3D box is three faces, each found under the mouse, the top and the side reaching back by the depth (10
// pixels) up and to the right; with option 28 a sparse pattern lightens the top and darkens the side. A bar
// whose line kind is 1 is outlined in black.
TEST(ChartComponent, BoxesReachBackAndPatternShadingLightensTheTopAndDarkensTheSide) {
    const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    for (bool patterned : {false, true}) {
        SRGraphStyle style;
        style.SetShapeKind(6);
        style.SetFillKind(2);
        style.SetLineKind(1);
        style.m_crSecond = red;
        SRGraph chart;
        Canvas canvas(160, 160);
        DrawSketch(
            canvas,
            [&](Sketch& s) {
                s.GetStyle().SetOption(SRGO_PATTERN_SHADING, patterned);
                s.DrawDataBar(20, 100, 60, 40, 3, 4, &style, 0, nullptr);
            },
            &chart);
        const SRGraphFeedback* side = chart.HitTestFeedback(65, 60);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->GetGroup(), 3);
        EXPECT_EQ(side->m_nItem, 4);
        EXPECT_NE(chart.HitTestFeedback(45, 35), nullptr) << "the top";
        EXPECT_EQ(chart.HitTestFeedback(68, 97), nullptr) << "beyond the side's foot, which rises with the depth";
        EXPECT_EQ(canvas.At(20, 70), black) << "the outline";
        EXPECT_EQ(canvas.At(40, 70), red) << "the front";
        const RECT top{34, 33, 56, 38}, sideInside{62, 45, 68, 85};
        EXPECT_EQ(canvas.Count(top, white) > 0, patterned) << patterned;
        EXPECT_EQ(canvas.Count(top, red) + canvas.Count(top, white), 22 * 5) << patterned;
        EXPECT_EQ(canvas.Count(sideInside, black) > 0, patterned) << patterned;
        EXPECT_EQ(canvas.Count(sideInside, red) + canvas.Count(sideInside, black), 6 * 40) << patterned;
    }
}

// Beside the patterned kinds above: kinds 2 and 4 draw solid, kind 0 nothing, and a kind of 0 in the call takes
// the style's own; drawn along a row, the pixels match a line of that pen.
TEST(ChartComponent, ALineKindDrawsInItsPenPattern) {
    const struct {
        int argument, styleKind, penStyle;
    } cases[] = {{0, 0, PS_NULL}, {2, 0, PS_SOLID}, {4, 0, PS_SOLID}, {0, 6, PS_DOT}, {0, 5, PS_DASH}};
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
