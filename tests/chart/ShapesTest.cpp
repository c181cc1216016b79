// Hit-test records, the clip stack and compiled shapes.
#include "ChartTestSupport.h"

#include "chart/CObStack.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGraphFeedback.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

TEST(ChartFeedback, RecordsHitByTheirKind) {
    SRGraph chart;
    const SRGraphFeedback point(10, 10, 5, 0, 0, &chart);
    const SRGraphFeedback rectangle(0, 0, 10, 10, 0, 0, &chart);
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    const SRGraphFeedback polygon(triangle, 3, 0, 0, &chart);
    // A five-pointed star drawn in one stroke: its points are inside, the pentagon it crosses twice is not.
    const POINT pentagram[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    const SRGraphFeedback star(pentagram, 5, 0, 0, &chart);
    const struct {
        const SRGraphFeedback& record;
        int x, y;
        bool hit;
    } cases[] = {
        {point, 14, 6, true},      {point, 15, 10, false},   {point, 10, 5, false},
        {rectangle, 9, 9, true},   {rectangle, 10, 5, false}, {rectangle, 5, 10, false},
        {polygon, 2, 2, true},     {polygon, 15, 15, false},  {star, 50, 10, true},
        {star, 50, 55, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.record.HitTest(c.x, c.y) != FALSE, c.hit) << c.record.GetKind() << " " << c.x << "," << c.y;
    }
}

TEST(ChartFeedback, TheLastRecordContainingThePointWinsAndLoggingCanBeOff) {
    SRGraph chart;
    const POINT triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    chart.AddFeedbackRect(RECT{0, 0, 50, 50}, 1, 1);
    chart.AddFeedbackPointEx(20, 20, 2, 7, 3);
    EXPECT_EQ(chart.HitTestFeedback(21, 21)->GetGroup(), 2);
    EXPECT_EQ(chart.HitTestFeedback(30, 30)->GetGroup(), 1);
    EXPECT_EQ(chart.HitTestFeedback(60, 60), nullptr);
    // Points keep their place among the other records, also where none was read in between.
    chart.AddFeedbackPointEx(80, 80, 4, 0, 3);
    chart.AddFeedbackRect(RECT{75, 75, 90, 90}, 5, 0);
    chart.AddFeedbackPointEx(85, 85, 6, 0, 3);
    EXPECT_EQ(chart.HitTestFeedback(80, 80)->GetGroup(), 5);
    EXPECT_EQ(chart.HitTestFeedback(85, 85)->GetGroup(), 6);
    EXPECT_EQ(chart.GetFeedbackList().GetCount(), 5);
    chart.SetFeedbackLogging(FALSE);
    chart.AddFeedbackPoint(70, 70, 3, 0);
    chart.AddFeedbackRect(RECT{60, 60, 75, 75}, 3, 0);
    chart.AddFeedbackPolygon(triangle, 3, 3, 0);
    EXPECT_EQ(chart.HitTestFeedback(70, 70), nullptr);
    EXPECT_EQ(chart.HitTestFeedback(65, 65), nullptr);
    EXPECT_EQ(chart.HitTestFeedback(2, 2)->GetGroup(), 1);
    EXPECT_EQ(chart.GetFeedbackList().GetCount(), 5);
}

TEST(ChartClipStack, PopsInReverseOrderAndEmptyGivesNone) {
    CObStack stack;
    EXPECT_EQ(stack.Pop(), nullptr);
    auto* first = new CScale;
    auto* second = new CScale;
    stack.Push(first);
    stack.Push(second);
    std::unique_ptr<CObject> top(stack.Pop());
    EXPECT_EQ(top.get(), second);
    stack.Push(top.release()); // the stack deletes what it still holds
}

TEST(ChartShapes, FittingPlacingAndRotating) {
    std::unique_ptr<SRGCompiledPolygon> square(SRGCompiledPolygon::CreateStockShape(-1));
    const POINT* fitted = square->FitToRect(RECT{0, 0, 100, 100});
    const std::vector<POINT> expected = {{0, 100}, {100, 100}, {100, 0}, {0, 0}, {0, 100}};
    ASSERT_EQ(square->GetPointCount(), 5);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fitted[i].x, expected[i].x) << i;
        EXPECT_EQ(fitted[i].y, expected[i].y) << i;
    }

    // A bar 20 wide and 4 high, placed about a point, then turned a quarter (points round toward zero).
    SRGCompiledPolygon bar;
    for (const POINT& p : std::vector<POINT>{{-10, -2}, {10, -2}, {10, 2}, {-10, 2}}) {
        bar.AddPoint(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    auto bounds = [&bar] {
        const POINT* p = bar.GetPoints();
        CRect r(p[0].x, p[0].y, p[0].x, p[0].y);
        for (int i = 1; i < bar.GetPointCount(); ++i) {
            r.SetRect(std::min<int>(r.left, p[i].x), std::min<int>(r.top, p[i].y), std::max<int>(r.right, p[i].x),
                      std::max<int>(r.bottom, p[i].y));
        }
        return r;
    };
    bar.PlaceAt(100, 50);
    CRect placed = bounds();
    EXPECT_NEAR(placed.Width(), 20, 1);
    EXPECT_NEAR(placed.Height(), 4, 1);
    EXPECT_NEAR(placed.CenterPoint().x, 100, 1);
    EXPECT_NEAR(placed.CenterPoint().y, 50, 1);
    bar.SetRotation(90.0);
    EXPECT_TRUE(bar.GetRotate());
    bar.PlaceAt(100, 50);
    placed = bounds();
    EXPECT_NEAR(placed.Width(), 4, 1);
    EXPECT_NEAR(placed.Height(), 20, 1);
    bar.SetRotation(0.0);
    EXPECT_FALSE(bar.GetRotate());

    SRGCompiledPolygon many;
    for (int i = 0; i < 129; ++i) {
        many.AddPoint(i, i);
    }
    many.EnsureCapacity();
    EXPECT_EQ(many.GetCapacity(), 256);
}

// The symbols a series is marked with, by name: their outlines about the point, about 16 pixels across, so
// that a star reads as one beside a hexagon; the line ends lie within a unit of their end.
// The stock diamond has its four corners, one each way: a sliver of a shape fills nothing. Fitted, a corner
// halfway along an odd side rounds to the nearer pixel, half a pixel up and right.
TEST(ChartShapes, TheStockDiamondHasACornerEachWay) {
    std::unique_ptr<SRGCompiledPolygon> diamond(
        SRGCompiledPolygon::CreateStockShape(SRGCompiledPolygon::diamond));
    ASSERT_EQ(diamond->GetPointCount(), 5);
    const struct {
        RECT rect;
        std::vector<POINT> expected;
    } cases[] = {{{0, 0, 100, 100}, {{50, 100}, {100, 50}, {50, 0}, {0, 50}, {50, 100}}},
                 {{0, 0, 15, 15}, {{8, 15}, {15, 7}, {8, 0}, {0, 7}, {8, 15}}}};
    for (const auto& c : cases) {
        const POINT* fitted = diamond->FitToRect(c.rect);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(fitted[i].x, c.expected[i].x) << c.rect.right << " " << i;
            EXPECT_EQ(fitted[i].y, c.expected[i].y) << c.rect.right << " " << i;
        }
    }
}

// The chart builds a stock shape by name once and keeps it, turned as last asked; a name not in the stock
// table gives the square.
TEST(ChartShapes, TheChartBuildsStockShapesByNameOnce) {
    SRGraph chart;
    const RECT box{0, 0, 100, 100};
    for (const auto& [name, type] : {std::pair{u"_OC_STOCK_SHAPE_TRIANGLE", 2}, std::pair{u"_OC_STOCK_SHAPE_HEXAGON", 4},
                                     std::pair{u"_OC_STOCK_SHAPE_NOPE", 0}}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        SRGCompiledPolygon* shape = nullptr;
        ASSERT_TRUE(chart.GetShape(name, nullptr, shape, 0.0));
        std::unique_ptr<SRGCompiledPolygon> stock(SRGCompiledPolygon::CreateStockShape(type));
        ASSERT_EQ(shape->GetPointCount(), stock->GetPointCount());
        const POINT* fitted = shape->FitToRect(box);
        const POINT* expected = stock->FitToRect(box);
        for (int i = 0; i < stock->GetPointCount(); ++i) {
            EXPECT_EQ(fitted[i].x, expected[i].x) << i;
            EXPECT_EQ(fitted[i].y, expected[i].y) << i;
        }
        SRGCompiledPolygon* again = nullptr;
        ASSERT_TRUE(chart.GetShape(name, nullptr, again, 30.0));
        EXPECT_EQ(again, shape);
        EXPECT_EQ(again->GetAngle(), 30.0);
    }
}

TEST(ChartShapes, SymbolAndLineEndResources) {
    const struct {
        const char16_t* name;
        std::vector<POINT> points;
    } symbols[] = {
        {u"STAR", {{0, -8}, {3, -3}, {8, -2}, {4, 1}, {3, 8}, {0, 4}, {-3, 8}, {-4, 1}, {-8, -2}, {-3, -3}, {0, -8}}},
        {u"HEX", {{0, -8}, {8, -2}, {3, 8}, {-3, 8}, {-8, -2}, {0, -8}}},
        {u"SQUARE", {{-6, -6}, {6, -6}, {6, 6}, {-6, 6}, {-6, -6}}},
        {u"CIRCLE",
         {{-3, -8}, {3, -8}, {6, -6}, {8, -3}, {8, 3}, {6, 6}, {3, 8}, {-3, 8}, {-6, 6}, {-8, 3}, {-8, -3}, {-6, -6},
          {-3, -8}}},
        {u"DIAMOND", {{0, -6}, {6, 0}, {0, 6}, {-6, 0}, {0, -6}}},
        {u"CROSS",
         {{-5, -8}, {0, -3}, {5, -8}, {8, -5}, {3, 0}, {8, 5}, {5, 8}, {0, 3}, {-5, 8}, {-8, 5}, {-3, 0}, {-8, -5},
          {-5, -8}}},
        {u"PLUS",
         {{-2, -8}, {2, -8}, {2, -2}, {8, -2}, {8, 2}, {2, 2}, {2, 8}, {-2, 8}, {-2, 2}, {-8, 2}, {-8, -2}, {-2, -2},
          {-2, -8}}},
        {u"TRIANGLE", {{0, -6}, {8, 4}, {-8, 4}, {0, -6}}},
    };
    SRGraph chart;
    for (const auto& symbol : symbols) {
        SCOPED_TRACE(Utf16ToUtf8(symbol.name));
        SRGCompiledPolygon* shape = chart.LoadPolygon(symbol.name, u"WIGETS"); // the chart keeps it
        ASSERT_TRUE(shape);
        ASSERT_EQ(shape->GetPointCount(), static_cast<int>(symbol.points.size()));
        shape->PlaceAt(100, 50);
        const POINT* placed = shape->GetPoints();
        // Placing rounds each coordinate as trunc(v + 0.5): -3 lands at -2.
        const auto rounded = [](LONG v) { return static_cast<LONG>(static_cast<double>(v) + 0.5); };
        for (size_t i = 0; i < symbol.points.size(); ++i) {
            EXPECT_EQ(placed[i].x, 100 + rounded(symbol.points[i].x)) << i;
            EXPECT_EQ(placed[i].y, 50 + rounded(symbol.points[i].y)) << i;
        }
    }
    for (const auto& [name, count] : {std::pair{u"ARROWA", 7}, std::pair{u"TAILA", 15}, std::pair{u"ENDBLOB", 31}}) {
        SCOPED_TRACE(Utf16ToUtf8(name));
        SRGCompiledPolygon* shape = chart.LoadPolygon(name, u"LINE_ENDS");
        ASSERT_TRUE(shape);
        EXPECT_EQ(shape->GetPointCount(), count);
        // At a hundred times their size every point lies within 100 of the end.
        shape->SetScaleX(100.0);
        shape->SetScaleY(100.0);
        shape->PlaceAt(0, 0);
        const POINT* placed = shape->GetPoints();
        for (int i = 0; i < count; ++i) {
            EXPECT_LE(std::abs(placed[i].x), 100) << i;
            EXPECT_LE(std::abs(placed[i].y), 100) << i;
        }
    }
}

// The stock shapes by type, their points compiled as trunc(v + 0.5) (-5 becomes -4): the regular ones from
// (100 sin d - 50, 100 cos d - 50) for d in steps of 360 / n degrees, closed by a copy of the first point.
TEST(ChartShapes, StockShapesHaveTheirPoints) {
    const struct {
        int type, count;
        POINT first, second;
    } cases[] = {
        {SRGCompiledPolygon::box, 5, {-4, -4}, {5, -4}},       {SRGCompiledPolygon::circle, 19, {-49, 50}, {-15, 44}},
        {SRGCompiledPolygon::triangle, 4, {0, -49}, {25, 50}}, {SRGCompiledPolygon::flash, 17, {-24, -9}, {-14, -4}},
        {SRGCompiledPolygon::hexagon, 7, {-49, 50}, {37, 0}},  {SRGCompiledPolygon::pentagon, 6, {-49, 50}, {45, -18}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<SRGCompiledPolygon> shape(SRGCompiledPolygon::CreateStockShape(c.type));
        ASSERT_EQ(shape->GetPointCount(), c.count) << c.type;
        const POINT* points = shape->GetPoints();
        EXPECT_EQ(points[0].x, c.first.x) << c.type;
        EXPECT_EQ(points[0].y, c.first.y) << c.type;
        EXPECT_EQ(points[1].x, c.second.x) << c.type;
        EXPECT_EQ(points[1].y, c.second.y) << c.type;
        EXPECT_EQ(points[c.count - 1].x, points[0].x) << c.type;
        EXPECT_EQ(points[c.count - 1].y, points[0].y) << c.type;
    }
    // The step is whole degrees: seven steps of 51 leave room for an eighth point before the full turn.
    SRGCompiledPolygon seven;
    seven.AddRegularPolygon(7);
    EXPECT_EQ(seven.GetPointCount(), 9);
}

// Placing scales each axis by its own factor; a quarter turn takes a point on the right to above the
// centre.
TEST(ChartShapes, PlacingScalesEachAxisAndTurnsCounterclockwise) {
    SRGCompiledPolygon shape;
    shape.AddPoint(10, 4);
    shape.SetScaleX(2.0);
    shape.SetScaleY(3.0);
    shape.PlaceAt(100, 50);
    EXPECT_EQ(shape.GetPoints()[0].x, 120);
    EXPECT_EQ(shape.GetPoints()[0].y, 62);
    shape.SetScaleY(1.0);
    shape.SetRotation(90.0);
    shape.PlaceAt(100, 50);
    EXPECT_EQ(shape.GetPoints()[0].x, 104);
    EXPECT_EQ(shape.GetPoints()[0].y, 31); // -19.99... truncated toward zero
}
