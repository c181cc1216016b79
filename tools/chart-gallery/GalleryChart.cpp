#include "tools/chart-gallery/GalleryChart.h"

#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphTitle.h"
#include "platform/base/CodePage.h"

#include <vector>

namespace chartgallery {
namespace {

const double kValues[3][5] = {{3, 5, 2, 6, 4}, {4, 2, 5, 3, 6}, {2, 4, 3, 5, 1}};

void Fill(SRGraph& chart, const std::vector<std::vector<double>>& groups) {
    for (size_t g = 0; g < groups.size(); ++g) {
        for (size_t i = 0; i < groups[g].size(); ++i) {
            chart.SetItemValue(static_cast<int>(i), static_cast<int>(g), groups[g][i], TRUE);
        }
    }
}

std::vector<std::vector<double>> Standard() {
    std::vector<std::vector<double>> groups;
    for (const auto& row : kValues) {
        groups.emplace_back(row, row + 5);
    }
    return groups;
}

void FillData(SRGraph& chart, int graph) {
    switch (graph) {
    case 7:
    case 24:
        // Every item's own range: a value above and one below before the value itself.
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < 5; ++i) {
                chart.SetItemValue(i, g, kValues[g][i] + 1.5, TRUE);
                chart.SetItemValue(i, g, kValues[g][i] - 1.0, TRUE);
                chart.SetItemValue(i, g, kValues[g][i], TRUE);
            }
        }
        return;
    case 26:
    case 27:
        Fill(chart, {{0, 72, 144, 216, 288}, {3, 5, 2, 6, 4}, {36, 108, 180, 252, 324}, {4, 2, 5, 3, 6}});
        return;
    case 28:
    case 29:
    case 46:
        Fill(chart, {{8, 9, 7, 10, 9}, {3, 4, 2, 5, 4}, {4, 8, 6, 5, 8}, {7, 5, 3, 9, 6}});
        return;
    case 30:
        Fill(chart, {{1, 3, 2, 4, 1}, {5, 6, 4, 8, 3}, {2, 1, 3, 2, 5}, {7, 4, 6, 9, 8}});
        return;
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
        // Pairs of items (x, y) in each group, and the groups in pairs.
        Fill(chart, {{1, 3, 2, 5, 4, 8}, {2, 6, 3, 4, 6, 7}, {2, 1, 5, 2, 7, 3}, {1, 2, 4, 3, 5, 6}});
        return;
    case 43:
    case 44:
    case 45:
        Fill(chart, {{1, 2, 3, 4, 5}, {3, 5, 2, 6, 4}, {0, 45, 90, 135, 200}, {1, 2, 1.5, 1, 2}});
        return;
    case 41:
        // Bubbles at (x, y) of radius (41) or area (42) the third group's size in the axes' units: sizes a
        // fraction of the axes, as a user would chart them.
        Fill(chart, {{1, 2, 3, 4, 5}, {3, 5, 2, 6, 4}, {0.3, 0.5, 0.2, 0.6, 0.4}});
        return;
    case 42:
        Fill(chart, {{1, 2, 3, 4, 5}, {3, 5, 2, 6, 4}, {0.3, 0.8, 0.15, 1.1, 0.5}});
        return;
    case 25:
        // The first group as bars, the others as lines with symbols.
        Fill(chart, Standard());
        for (int g = 0; g < 3; ++g) {
            for (int i = 0; i < 5; ++i) {
                chart.GetItem(i, g)->GetStyle().SetShapeKind(g == 0 ? 5 : 2);
            }
        }
        return;
    default:
        Fill(chart, Standard());
        return;
    }
}

} // namespace

void BuildGalleryChart(SRGraph& chart, int graph, const char* name) {
    chart.SetOffscreen(FALSE);
    FillData(chart, graph);
    chart.SetGraphAnnotation(CString(Utf8ToUtf16(name).c_str()), 1);
    const char16_t* const categories[] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    for (int i = 0; i < chart.GetMaxItemCount(); ++i) {
        chart.SetItemAnnotation(i, 0, categories[i % 6]);
    }
    for (int g = 0; g < chart.GetGroupCount(); ++g) {
        CString series;
        series.Format(u"Series %d", g + 1);
        chart.SetGroupAnnotation(g, series, TRUE);
    }
    auto* title = new SRGraphTitle;
    title->SetRect(0, 0, kWidth, 40);
    chart.AddComponent(title);
    auto* display = new SRGraphDisplay;
    display->SetRect(0, 40, kWidth, kHeight);
    display->GetStyle().SetGraphStyle(graph);
    display->GetStyle().SetAxisStyle(1);
    // Bubbles widen the axes by their extent, so that those at the edges are drawn whole.
    display->GetStyle().SetThird(SRGT_EXTENT, graph == 41 || graph == 42);
    chart.AddComponent(display);
}

} // namespace chartgallery
