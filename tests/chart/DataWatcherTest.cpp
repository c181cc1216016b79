// Data watchers: the checks that mark items, the limit lines, and their template and archive forms.
#include "ChartTestSupport.h"

#include "chart/ChartResourceIds.h"
#include "chart/SRGDataWatcher.h"
#include "chart/SRGraphData.h"
#include "chart/TemplateText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using charttest::Canvas;

namespace {
// Counts the two outcome hooks, so a test can tell that a draw reported exactly one result and
// which one.
class CountingWatcher : public SRGDataWatcher {
public:
    void OnCheckFailed() override { ++failed; }
    void OnCheckPassed() override { ++passed; }
    int failed = 0;
    int passed = 0;
};

// Collects the highlight of the first count items of a group; the tests read it to see which items
// the watcher marked, left clear or never touched.
std::vector<int> Highlights(SRGraph& chart, int group, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(chart.FindItem(i, group)->GetStyle().GetHighlight());
    }
    return out;
}
} // namespace

TEST(DataWatcher, ModesMarkTheOffendingItemsAndReportTheCheck) {
    // The limits are 0 and 10 in each row. Modes that judge single items write 3 to offenders and
    // 0 to the rest, while the average modes leave the highlights alone. A value equal to a limit
    // is not below, above or inside it: 10 fails SRGW_ALL_BELOW_UPPER, and SRGW_NONE_INSIDE marks
    // only the 5 of 0, 5, 10.
    const struct {
        int mode;
        std::vector<double> values;
        std::vector<int> marks;
        bool passes;
    } cases[] = {
        {SRGW_ALL_BELOW_UPPER, {3, 10, 12}, {0, 3, 3}, false},
        {SRGW_ALL_ABOVE_LOWER, {3, 0, -1}, {0, 3, 3}, false},
        {SRGW_NONE_INSIDE, {0, 5, 10}, {0, 3, 0}, false},
        {SRGW_ALL_INSIDE, {0, 5, 10}, {3, 0, 3}, false},
        {SRGW_ALL_INSIDE, {1, 5, 9}, {0, 0, 0}, true},
        {SRGW_AVERAGE_BELOW_UPPER, {3, 10, 12}, {9, 9, 9}, true},   // 8.33 < 10; marks untouched
        {SRGW_AVERAGE_BELOW_UPPER, {12, 6, 11}, {9, 9, 9}, true},   // 9.67: the sum over all three
        {SRGW_AVERAGE_BELOW_UPPER, {10, 10, 10}, {9, 9, 9}, false}, // 10 is not below 10
        {SRGW_AVERAGE_ABOVE_LOWER, {-3, 0, 1}, {9, 9, 9}, false},   // -0.67 is not above 0
        {SRGW_AVERAGE_OUTSIDE, {20, 20, 20}, {9, 9, 9}, true},
        {SRGW_AVERAGE_INSIDE, {20, 20, 20}, {9, 9, 9}, false},
        {9, {20, 20, 20}, {9, 9, 9}, true},                          // other modes pass and touch nothing
    };
    for (const auto& c : cases) {
        SRGraph chart;
        for (size_t i = 0; i < c.values.size(); ++i) {
            chart.SetItemValue(static_cast<int>(i), 0, c.values[i], FALSE);
            // The highlight starts at 9, a value the check does not write, so a 0 afterwards
            // proves the item was visited and passed, and a 9 that it was left alone.
            chart.FindItem(static_cast<int>(i), 0)->GetStyle().SetHighlight(9);
        }
        auto* watcher = new CountingWatcher;
        watcher->SetMode(c.mode);
        watcher->SetLowerLimit(0);
        watcher->SetUpperLimit(10);
        chart.AddComponent(watcher);
        Canvas canvas(50, 50);
        // Drawing is what runs the check. No lines are asked for here, so marks and hooks do not
        // depend on them.
        chart.DrawGraph(canvas.DC(), nullptr);
        EXPECT_EQ(Highlights(chart, 0, 3), c.marks) << c.mode;
        EXPECT_EQ(watcher->passed, c.passes ? 1 : 0) << c.mode;
        EXPECT_EQ(watcher->failed, c.passes ? 0 : 1) << c.mode;
    }
}

// The values are 100 against an upper limit of 50, so a visited item gets marked, and an unmarked
// one shows that the watcher skipped it.
TEST(DataWatcher, StepsAndScopeChooseTheItemsVisited) {
    SRGraph chart;
    for (int g = 0; g < 4; ++g) {
        for (int i = 0; i < 5; ++i) {
            chart.SetItemValue(i, g, 100.0, FALSE);
        }
    }
    auto* watcher = new SRGDataWatcher;
    watcher->SetUpperLimit(50);
    // With steps of 2 and 3, items 0, 2 and 4 of groups 0 and 3 are checked; group 1 lies between
    // the steps and stays clear.
    watcher->SetIndexStep(2);
    watcher->SetGroupStep(3);
    chart.AddComponent(watcher);
    Canvas canvas(50, 50);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(Highlights(chart, 0, 5), (std::vector<int>{3, 0, 3, 0, 3}));
    EXPECT_EQ(Highlights(chart, 1, 5), (std::vector<int>(5, 0)));
    EXPECT_EQ(Highlights(chart, 3, 5), (std::vector<int>{3, 0, 3, 0, 3}));

    // A first index of 3 visits from there to the end of the group, the last index notwithstanding; steps
    // below 1 count as 1; a scope far past the groups creates none.
    SRGraph other;
    for (int i = 0; i < 5; ++i) {
        other.SetItemValue(i, 0, 100.0, FALSE);
    }
    auto* scoped = new SRGDataWatcher;
    scoped->SetUpperLimit(50);
    // The arguments are the first and last index, then the first and last group. The group count
    // checked below stays 1 although the scope names a million groups.
    scoped->SetScope(3, 3, 0, 1000000);
    scoped->SetIndexStep(0);
    scoped->SetGroupStep(-2);
    other.AddComponent(scoped);
    other.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(Highlights(other, 0, 5), (std::vector<int>{0, 0, 0, 3, 3}));
    EXPECT_EQ(other.GetGroupCount(), 1);

    // With the display's scope the watcher checks what the next component other than a watcher shows.
    SRGraph shown;
    for (int i = 0; i < 5; ++i) {
        shown.SetItemValue(i, 0, 100.0, FALSE);
    }
    // The order of the AddComponent calls matters: the follower looks at the components after it,
    // passes over the second watcher and takes the scope of the display, items 3 to 4 of group 0.
    // Had it stopped at the second watcher, the marks would not match that scope.
    auto* follower = new SRGDataWatcher;
    follower->SetUpperLimit(50);
    follower->SetUseDisplayScope(TRUE);
    shown.AddComponent(follower);
    auto* passedOver = new SRGDataWatcher;
    passedOver->SetMode(9); // touches no item
    shown.AddComponent(passedOver);
    auto* display = new SRGraphComponent;
    display->SetScope(3, 4, 0, 0);
    shown.AddComponent(display);
    shown.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(Highlights(shown, 0, 5), (std::vector<int>{0, 0, 0, 3, 3}));

    // An empty chart has no average: the average check passes.
    SRGraph empty;
    auto* average = new CountingWatcher;
    average->SetMode(SRGW_AVERAGE_INSIDE);
    empty.AddComponent(average);
    empty.DrawGraph(canvas.DC(), nullptr);
    EXPECT_EQ(average->passed, 1);
}

TEST(DataWatcher, LimitLinesStandWhereTheLimitsFallInTheRange) {
    // The plot runs from x 100 to 300 and y 50 to 150 for values 0 to 50. A vertical line for 25
    // stands at x = 100 + 25/50 * 200 = 200 and is recorded at the bottom edge, y 150. A
    // horizontal line for 10 lies at y = 150 - 10/50 * 100 = 130 and is recorded at the left edge,
    // x 100. Where both limits are drawn, the lower comes first in the list.
    const struct {
        BOOL vertical;
        int mode;
        double lower, upper;
        std::vector<POINT> points;
    } cases[] = {
        {TRUE, SRGW_ALL_BELOW_UPPER, 0, 25, {{200, 150}}},
        {TRUE, SRGW_ALL_BELOW_UPPER, 0, 60, {}},             // beyond the range
        {FALSE, SRGW_ALL_ABOVE_LOWER, 10, 25, {{100, 100}}}, // modes 0 to 3 draw the upper limit only
        {FALSE, SRGW_NONE_INSIDE, 10, 25, {{100, 130}, {100, 100}}},
        {FALSE, SRGW_NONE_INSIDE, -10, 60, {}},              // both beyond the range
    };
    for (const auto& c : cases) {
        SRGraph chart;
        chart.SetOffscreen(FALSE);
        auto* watcher = new SRGDataWatcher;
        watcher->SetMode(c.mode);
        watcher->SetLowerLimit(c.lower);
        watcher->SetUpperLimit(c.upper);
        watcher->SetVertical(c.vertical);
        watcher->SetPlotRect(CRect(100, 50, 300, 150));
        watcher->SetMajorColor(RGB(255, 0, 0));
        watcher->GetStyle().SetAxisStyle(2);
        CScale range;
        range.Include(0);
        range.Include(50);
        watcher->SetValueRange(range);
        chart.AddComponent(watcher);
        Canvas canvas(320, 170);
        chart.DrawGraph(canvas.DC(), nullptr); // the check, without lines
        // No red pixel may appear before lines are switched on, which also shows that the red
        // found later comes from the limit line.
        EXPECT_EQ(canvas.Count(RGB(255, 0, 0)), 0);
        watcher->SetDrawLines(1);
        watcher->SetValueRange(range);
        chart.DrawGraph(canvas.DC(), nullptr);
        std::vector<POINT> points;
        // The list stores untyped pointers to POINT, and GetNext returns the current entry while
        // moving pos on. The points are copied out to compare them by index.
        for (POSITION pos = watcher->GetLinePositions()->GetHeadPosition(); pos;) {
            points.push_back(*static_cast<POINT*>(watcher->GetLinePositions()->GetNext(pos)));
        }
        // This has to stop the test on a mismatch, since the loop below indexes the expected
        // points by the actual count.
        ASSERT_EQ(points.size(), c.points.size()) << c.mode << " " << c.upper;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_EQ(points[i].x, c.points[i].x);
            EXPECT_EQ(points[i].y, c.points[i].y);
        }
        if (c.vertical && !points.empty()) {
            // The vertical line spans the plot's height, so halfway up, at y 100, its pixel at x
            // 200 must have the major colour.
            EXPECT_EQ(canvas.At(200, 100), RGB(255, 0, 0));
        }
    }
}

// The settings are given values that a new watcher would be unlikely to show by chance, so a field
// lost on the way is noticed. The index step of 5 serves the opposite check: it must not reach the
// copy.
TEST(DataWatcher, TemplateAndArchiveKeepItsSettings) {
    SRGraph chart;
    auto* watcher = new SRGDataWatcher;
    watcher->SetRect(1, 2, 3, 4);
    watcher->SetMode(SRGW_ALL_INSIDE);
    watcher->SetUpperLimit(12.5);
    watcher->SetLowerLimit(-2.0);
    watcher->SetUseDisplayScope(TRUE);
    watcher->SetMinorLineCount(4);
    watcher->SetIndexStep(5);
    chart.AddComponent(watcher);

    SRGraph loaded;
    // The whole chart goes through the archive, so the watcher also has to be recreated as its own
    // type, which the cast below confirms.
    charttest::CopyThroughArchive(chart, loaded);
    auto* copy = dynamic_cast<SRGDataWatcher*>(loaded.FindComponent(0, IDS_SRG_TYPE_DATA_WATCHER));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMode(), SRGW_ALL_INSIDE);
    EXPECT_EQ(copy->GetUpperLimit(), 12.5);
    EXPECT_EQ(copy->GetLowerLimit(), -2.0);
    EXPECT_TRUE(copy->GetUseDisplayScope());
    EXPECT_EQ(copy->GetMinorLineCount(), 4);
    // The steps and the draw-lines flag are not stored: the new object's stay.
    EXPECT_EQ(copy->GetIndexStep(), 1);
    EXPECT_EQ(copy->GetGroupStep(), 1);
    EXPECT_EQ(copy->GetDrawLines(), 0);

    // Its template line is the keyword and the common part, and it reads back as a watcher, with the
    // lines after it.
    SRGStringTemplateWriter writer;
    chart.WriteTemplate(writer);
    // The extra background line follows the watcher's in the same text. If reading the watcher
    // took too much or too little, this line would be misread and the count of two components at
    // the end would fail.
    const std::string text = writer.Bytes() + "background 0 0 1 1 0 0 0 0\r\n";
    // The 21 characters are the keyword, the four numbers given to SetRect and one more field.
    // Mode and limits are not part of the line, so they are not compared after this reading.
    EXPECT_EQ(text.substr(0, 21), "datawatcher 1 2 3 4 0");
    SRGraph read;
    // The recorder must exist before the template is loaded; its empty list afterwards shows that
    // reading raised no message box.
    charttest::RecordedBoxes boxes;
    read.LoadTemplateText(reinterpret_cast<const BYTE*>(text.data()), text.size());
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_NE(dynamic_cast<SRGDataWatcher*>(read.FindComponent(0, IDS_SRG_TYPE_DATA_WATCHER)), nullptr);
    EXPECT_EQ(read.GetComponentList().GetCount(), 2);
}
