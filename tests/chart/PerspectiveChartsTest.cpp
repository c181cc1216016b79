// Perspective charts: the box's walls and floor by the view, the back wall's size, where groups and items
// stand, and the switch to columns.
#include "ChartFixture.h"

#include <gtest/gtest.h>

#include <string>

using charttest::ChartFixture;

namespace {
const std::vector<std::vector<double>> kPerspectiveData = {{2, 4, 6}, {6, 8, 9}};
}

TEST(PerspectiveCharts, TheViewChoosesWallsAndFloor) {
    // Plot (10, 10)-(210, 210): the back wall 80 wide and 100 high at the top right, x 130 to 210.
    const struct {
        int axis;
        bool wall;
    } cases[] = {{5, false}, {7, true}, {1, true}};
    for (const auto& c : cases) {
        ChartFixture<> f(9, c.axis, kPerspectiveData);
        f.Plot(10, 10, 210, 210).Range(0, 10).Option(SRGO_NO_CATEGORY_LABELS | SRGO_NO_VALUE_SCALE |
                                                       SRGO_HIDDEN_GROUP | SRGO_DATA_FIRST);
        f.display->GetStyle().SetTagNibble(0);
        f.Draw();
        const COLORREF frame = f.display->GetStyle().m_crLine;
        EXPECT_EQ(f.canvas.At(130, 20) == frame, c.wall) << c.axis;  // the back wall's left edge
        EXPECT_EQ(f.canvas.At(170, 10) == frame, c.wall) << c.axis;  // its top
        EXPECT_EQ(f.canvas.At(50, 210), frame) << c.axis;             // the floor's front edge, 10 to 90
        EXPECT_EQ(f.canvas.At(170, 110), frame) << c.axis;            // the floor's back edge
    }
}

TEST(PerspectiveCharts, ItemsRecedeAndGroupsStandByAverage) {
    for (bool keep : {false, true}) {
        ChartFixture<> f(9, 0, kPerspectiveData);
        f.Plot(10, 10, 210, 210).Range(0, 10);
        if (keep) {
            f.Option(SRGO_KEEP_GROUP_ORDER);
        }
        f.Draw();
        // The front faces are the first of each column's three faces.
        std::vector<charttest::Record> fronts;
        const auto faces = f.Records(SRGraphFeedback::polygon);
        ASSERT_EQ(faces.size(), 18u);
        for (size_t i = 0; i < faces.size(); i += 3) {
            fronts.push_back(faces[i]);
        }
        auto front = [&](int group, int item) {
            for (const auto& r : fronts) {
                if (r.group == group && r.item == item) {
                    return r.box;
                }
            }
            return RECT{};
        };
        // Item 0 at the back (up and right), the last item on the front edge from x 10.
        EXPECT_LT(front(0, 0).bottom, front(0, 2).bottom);
        EXPECT_GT(front(0, 0).left, front(0, 2).left);
        // Group 1 has the larger average: first along the front edge unless the order is kept.
        const int first = keep ? 0 : 1, second = keep ? 1 : 0;
        EXPECT_EQ(front(first, 2).left, 10) << keep;
        EXPECT_EQ(front(second, 2).left, 50) << keep;
    }
}

TEST(PerspectiveCharts, OtherViewsDrawNoColumnsAndNegativeDataBecomeColumns) {
    ChartFixture<> flat(9, 2, kPerspectiveData);
    flat.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_TRUE(flat.Records(SRGraphFeedback::polygon).empty());
    EXPECT_EQ(flat.display->GetStyle().GetGraphStyle(), 9);

    // Negative data, or ribbons of a single item: the drawing that finds them shows the columns already, as
    // the next one does (it drew an empty plot).
    const struct {
        int graph;
        std::vector<double> values;
    } cases[] = {{9, {2, -4, 6}}, {10, {2, -4, 6}}, {17, {2, -4, 6}}, {10, {5}}, {17, {5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.graph) + ", " + std::to_string(c.values.size()) + " items");
        ChartFixture<> negative(c.graph, 1, {c.values});
        negative.Draw();
        EXPECT_TRUE(negative.boxes.texts.empty());
        EXPECT_EQ(negative.display->GetStyle().GetGraphStyle(), 3);
        EXPECT_EQ(negative.display->GetStyle().GetAxisStyle(), 2);
        EXPECT_EQ(negative.Records(SRGraphFeedback::polygon).size(), c.values.size());
        const std::vector<DWORD> first = negative.canvas.Pixels();
        negative.Draw();
        EXPECT_TRUE(negative.canvas.Pixels() == first) << "the next drawing differs";
    }
}

TEST(PerspectiveCharts, RibbonsJoinTheItemsAndCloseWithFrontAndSide) {
    ChartFixture<> f(10, 0, {{2, 4, 6}});
    f.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    // Two top faces in halves (four records), the front face of the last item and the side face.
    const auto faces = f.Records(SRGraphFeedback::polygon);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_EQ(faces.back().item, -1);
    EXPECT_EQ(faces[4].item, 2);
    int halves[3] = {0, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
        ++halves[faces[i].item];
    }
    EXPECT_EQ(halves[0], 1);
    EXPECT_EQ(halves[1], 2);
    EXPECT_EQ(halves[2], 1);
    // Tops only: no front or side.
    ChartFixture<> tops(17, 0, {{2, 4, 6}});
    tops.Plot(10, 10, 210, 210).Range(0, 10).Draw();
    EXPECT_EQ(tops.Records(SRGraphFeedback::polygon).size(), 4u);
}

// The back wall is 40 % of the plot wide and half of it high; with fixed sizes it is as wide as the groups'
// depths and lower by the items' depth, and the box is centred.
TEST(PerspectiveCharts, TheBackWallsSizeAndOffset) {
    for (bool fixed : {false, true}) {
        ChartFixture<> f(9, 1, kPerspectiveData);
        f.Plot(10, 10, 210, 210);
        if (fixed) {
            f.Option(SRGO_FIXED_SIZES);
            f.display->GetStyle().m_dThirdLimit = 20; // per item: 3 items, 60 deep
            f.display->GetStyle().m_dSecondLimit = 30; // per group: 2 groups, 60 wide
        }
        f.display->BeginDraw(f.canvas.DC(), nullptr);
        f.display->ResolveScope();
        CSize wall;
        int offset = -1;
        f.display->GetFrontRect3D(wall, offset);
        f.display->EndDraw();
        EXPECT_EQ(wall, fixed ? CSize(60, 140) : CSize(80, 100)) << fixed;
        EXPECT_EQ(offset, fixed ? 10 : 0) << fixed;
    }
}

// The depth grid lines run along the walls from the group labels; option bit 14 leaves them out alone.
TEST(PerspectiveCharts, TheDepthGridHasItsOwnOption) {
    auto gridPixels = [](DWORD options) {
        ChartFixture<> f(9, 7, kPerspectiveData);
        f.Plot(40, 10, 260, 210).Range(0, 10).Option(SRGO_NO_VALUE_GRID | SRGO_NO_X_GRID | options);
        f.Draw();
        return f.canvas.Count(f.display->GetStyle().m_crColour);
    };
    EXPECT_LT(gridPixels(SRGO_NO_DEPTH_GRID), gridPixels(0));
}
