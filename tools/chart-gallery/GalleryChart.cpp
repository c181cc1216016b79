#include "tools/chart-gallery/GalleryChart.h"

#include "chart/SRGraph.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphTitle.h"
#include "platform/base/CodePage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace chartgallery {
namespace {

constexpr int kMargin = 8;

const double kValues[3][5] = {{3, 5, 2, 6, 4}, {4, 2, 5, 3, 6}, {2, 4, 3, 5, 1}};

GalleryData g_data = GalleryData::Standard;
int g_graph = 0;

// The XY styles read a group's items in pairs.
bool PairsInAGroup(int graph) {
    return graph == 19 || graph == 20 || graph == 32 || graph == 33;
}

// The items of a group, none where the chart has no such group.
int ItemCount(SRGraph& chart, int group) {
    return group < chart.GetGroupCount() ? chart.GetGroupItemCount(group, FALSE) : 0;
}

// A value as the data set has it.
double Varied(double value) {
    switch (g_data) {
    case GalleryData::Negative:
        return value - 4.0;
    case GalleryData::Huge:
        return value * 1e200;
    default:
        return value;
    }
}

void Fill(SRGraph& chart, const std::vector<std::vector<double>>& groups) {
    if (g_data == GalleryData::Empty) {
        return;
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        size_t count = groups[g].size();
        if (g_data == GalleryData::OnePoint) {
            count = std::min<size_t>(count, PairsInAGroup(g_graph) ? 2 : 1);
        } else if (g_data == GalleryData::ManyPoints) {
            count = 120;
        }
        for (size_t i = 0; i < count; ++i) {
            const size_t n = groups[g].size();
            double value = groups[g][i % n];
            if (i >= n) {
                // Further items wander round the first ones; an XY chart's x (every other item) runs on.
                const bool x = PairsInAGroup(g_graph) && i % 2 == 0;
                value = x ? value + static_cast<double>(i / n) * (groups[g][n - 2] - groups[g][0] + 1.0)
                          : value * (1.0 +
                                     0.3 * std::sin(0.37 * static_cast<double>(i) + static_cast<double>(g)));
            }
            chart.SetItemValue(static_cast<int>(i), static_cast<int>(g), Varied(value), TRUE);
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
    case 4:
    case 13:
        // One series, each slice named with its share.
        Fill(chart, {{3, 5, 2, 6, 4}});
        for (int i = 0; i < ItemCount(chart, 0); ++i) {
            chart.GetItem(i, 0)->GetStyle().SetTagNibble(8);
        }
        return;
    case 7:
    case 24:
        // Every item's own range: a value above and one below before the value itself.
        if (g_data == GalleryData::Empty) {
            return;
        }
        for (int g = 0; g < 3; ++g) {
            const int count = g_data == GalleryData::OnePoint     ? 1
                              : g_data == GalleryData::ManyPoints ? 120
                                                                  : 5;
            for (int i = 0; i < count; ++i) {
                const double value = kValues[g][i % 5] * (i < 5 ? 1.0 : 1.0 + 0.3 * std::sin(0.37 * i + g));
                chart.SetItemValue(i, g, Varied(value + 1.5), TRUE);
                chart.SetItemValue(i, g, Varied(value - 1.0), TRUE);
                chart.SetItemValue(i, g, Varied(value), TRUE);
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
        // Two rows of bars from a start (even group) to an end (odd group), apart from each other in a row.
        Fill(chart, {{1, 4, 7}, {3, 6, 9.5}, {0.5, 3.5, 6.5}, {2.5, 5.5, 8}});
        return;
    case 19:
    case 20:
    case 21:
        // Pairs of items (x, y) in each group, and the groups in pairs.
        Fill(chart, {{1, 3, 2, 5, 4, 8}, {2, 6, 3, 4, 6, 7}, {2, 1, 5, 2, 7, 3}, {1, 2, 4, 3, 5, 6}});
        return;
    case 32:
    case 33:
    case 34:
        // The same layouts over decades, as logarithmic axes are chosen for.
        Fill(chart, {{1, 3, 10, 30, 100, 300},
                     {2, 5, 20, 8, 60, 90},
                     {2, 6, 15, 50, 200, 700},
                     {1, 3, 4, 10, 30, 80}});
        return;
    case 35:
    case 36:
        // Levels between the grid lines, so that the steps do not lie on them.
        Fill(chart, {{3.2, 5.4, 2.3, 6.1, 4.2}, {4.3, 2.2, 5.3, 3.4, 5.7}, {1.8, 3.7, 2.8, 4.6, 1.4}});
        return;
    case 43:
    case 44:
        // Points (x, y), each with a direction in degrees clockwise from up and a length.
        Fill(chart, {{1, 2, 3, 4, 5}, {3, 5, 2, 6, 4}, {0, 45, 90, 135, 200}, {1, 2, 1.5, 1, 2}});
        return;
    case 45:
        // Points (x, y), each with an offset (dx, dy) of the axes' size.
        Fill(chart, {{1, 2, 3, 4, 5}, {3, 5, 2, 6, 4}, {0.8, -0.6, 1, 0.5, -0.9}, {1, -1.2, 0.8, 1.5, -0.7}});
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
        for (int g = 0; g < chart.GetGroupCount(); ++g) {
            for (int i = 0; i < ItemCount(chart, g); ++i) {
                chart.GetItem(i, g)->GetStyle().SetShapeKind(g == 0 ? 5 : 2);
            }
        }
        return;
    case 31:
        // Every point tagged with its value above it; the chart gathers the tags in one block that keeps them
        // apart.
        Fill(chart, Standard());
        for (int g = 0; g < chart.GetGroupCount(); ++g) {
            for (int i = 0; i < ItemCount(chart, g); ++i) {
                chart.GetItem(i, g)->GetStyle().SetTagNibble(2);
                chart.GetItem(i, g)->GetStyle().SetTagPosition(2);
            }
        }
        chart.GetStyle().SetTagMode(3);
        return;
    default:
        Fill(chart, Standard());
        return;
    }
}

// The palette code of the series an item's symbol marks (the symbol stands on the series' line), -1 for the
// styles whose series bear no symbols.
int MarkedSeries(int graph, int item, int group) {
    switch (graph) {
    case 1:
    case 18:
    case 19:
    case 23:
    case 31:
    case 32:
    case 35:
        return group;
    case 21:
    case 26:
    case 27:
    case 34:
        return group / 2; // a series is a pair of groups
    case 25:
        return group == 0 ? -1 : group; // the first group stands as bars
    case 20:
    case 33:
        return item / 2; // a series is a pair of items across the groups
    default:
        return -1;
    }
}

// The first eight series' symbols take the palette's first colour, told apart by their shapes alone: a user
// charting several series gives each series' symbols its line's colour, so that a series reads as one.
void ColourSymbolsBySeries(SRGraph& chart, int graph) {
    for (int g = 0; g < chart.GetGroupCount(); ++g) {
        for (int i = 0; i < ItemCount(chart, g); ++i) {
            const int series = MarkedSeries(graph, i, g);
            if (series >= 0) {
                SRGraphStyle& style = chart.GetItem(i, g)->GetStyle();
                style.SetFillKind(2);
                style.m_crSecond = SRGPaletteColour(series);
            }
        }
    }
}

// What a user sets on the display for the style: the chart's extent for marks that have one, logarithmic
// axes for the logarithmic styles, no vertical grid lines where the steps would rise on them.
void SetUpDisplay(SRGraphStyle& style, int graph) {
    style.SetGraphStyle(graph);
    style.SetAxisStyle(1);
    // Bubbles and vectors widen the axes by their extent, so that those at the edges are drawn whole.
    style.SetThird(SRGT_EXTENT, graph == 41 || graph == 42 || graph == 43 || graph == 44);
    if (graph >= 32 && graph <= 34) {
        style.SetOption(SRGO_LOG_VALUE_AXIS, TRUE);
        style.SetThird(SRGT_LOG_X_AXIS, TRUE);
    }
    if (graph == 35 || graph == 36) {
        style.SetOption(SRGO_NO_X_GRID, TRUE);
    }
}

} // namespace

const std::vector<GalleryDataSet>& GalleryDataSets() {
    static const std::vector<GalleryDataSet> sets = {
        {GalleryData::Standard, "standard"},  {GalleryData::Negative, "negative"},
        {GalleryData::OnePoint, "one-point"}, {GalleryData::ManyPoints, "many-points"},
        {GalleryData::Empty, "empty"},        {GalleryData::LongNames, "long-names"},
        {GalleryData::Huge, "huge"},
    };
    return sets;
}

const std::vector<GalleryStyle>& GalleryStyles() {
    static const std::vector<GalleryStyle> styles = {
        {1, "lines"},
        {2, "bars"},
        {3, "columns"},
        {4, "pie"},
        {5, "axes-only"},
        {6, "areas"},
        {7, "high-low-bars"},
        {8, "axes-only-second-form"},
        {9, "perspective-columns"},
        {10, "perspective-ribbons"},
        {11, "layered-columns"},
        {12, "layered-bars"},
        {13, "tilted-pie"},
        {14, "stacked-areas"},
        {15, "columns-with-depth"},
        {16, "bars-with-depth"},
        {17, "ribbon-tops"},
        {18, "radar"},
        {19, "xy-pairs-per-group"},
        {20, "xy-pairs-across-groups"},
        {21, "xy-group-pairs"},
        {22, "bar-axes-only"},
        {23, "filled-radar"},
        {24, "high-low-bands"},
        {25, "combination"},
        {26, "polar"},
        {27, "filled-polar"},
        {28, "stock-boxes"},
        {29, "stock-ticks"},
        {30, "floating-bars"},
        {31, "tagged-lines"},
        {32, "xy-log-pairs-per-group"},
        {33, "xy-log-pairs-across-groups"},
        {34, "xy-log-group-pairs"},
        {35, "steps"},
        {36, "steps-without-symbols"},
        {37, "stacked-columns"},
        {38, "stacked-bars"},
        {39, "group-stacked-columns"},
        {40, "group-stacked-bars"},
        {41, "bubbles"},
        {42, "bubbles-by-area"},
        {43, "vectors"},
        {44, "centred-vectors"},
        {45, "offset-vectors"},
        {46, "candles"},
    };
    return styles;
}

void BuildGalleryChart(SRGraph& chart, int graph, const char* name, int width, int height, GalleryData data) {
    chart.SetOffscreen(FALSE);
    g_data = data;
    g_graph = graph;
    FillData(chart, graph);
    ColourSymbolsBySeries(chart, graph);
    g_data = GalleryData::Standard;
    const bool longNames = data == GalleryData::LongNames;
    CString title16(Utf8ToUtf16(name).c_str());
    if (longNames) {
        title16 = u"Offset of the PC clock from GPS time over the last day, in " + title16;
    }
    chart.SetGraphAnnotation(title16, 1);
    const char16_t* const categories[] = {u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    for (int i = 0; i < chart.GetMaxItemCount(); ++i) {
        chart.SetItemAnnotation(i, 0, categories[i % 6]);
    }
    for (int g = 0; g < chart.GetGroupCount(); ++g) {
        CString series;
        series.Format(longNames ? u"Receiver on the roof, antenna cable %d" : u"Series %d", g + 1);
        chart.SetGroupAnnotation(g, series, TRUE);
    }
    auto* title = new SRGraphTitle;
    // At least the title's line of text.
    const int titleHeight = std::min(40, std::max(18, height / 6));
    const int margin = std::min(kMargin, std::min(width, height) / 20);
    title->SetRect(0, 0, width, titleHeight);
    chart.AddComponent(title);
    if (graph >= 43 && graph <= 45) {
        // Vectors as arrows.
        for (int i = 0; i < ItemCount(chart, 0); ++i) {
            chart.GetItem(i, 0)->GetStyle().m_strShapeName = u"|ARROWA";
        }
    }
    auto* display = new SRGraphDisplay;
    // A margin round the display, so that nothing it draws meets the picture's edge.
    display->SetRect(margin, titleHeight, width - margin, height - margin);
    SetUpDisplay(display->GetStyle(), graph);
    chart.AddComponent(display);
}

} // namespace chartgallery
