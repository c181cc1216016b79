// Charts made of rectangles: clustered, layered and stacked columns and bars, group-stacked columns and bars,
// and floating bars. They share the mapping of values to pixels, the bar width rule, the depth and the drawing
// of each rectangle through DrawDataBar; they differ in how they walk the data.
#include "chart/ChartMath.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {
// Ten elevenths of a slot is bar and the rest is the gap to its neighbour: a slot of 22 pixels
// gives a bar of 20.
constexpr double kBarShare = 0.9090909090909091;
constexpr int kDepthBox = 0x600;
} // namespace

// The value at the low edge of the value axis, which the drawing methods subtract before scaling
// to pixels. On a logarithmic axis it is an exponent, so a minimum of 0.01 gives -2. A minimum of
// zero or less has no logarithm and counts as -3, that is 0.001.
double SRGraphDisplay::GetBaseValue() const {
    if (!m_style.HasOption(SRGO_LOG_VALUE_AXIS)) {
        return m_valueRange.m_dMin;
    }
    return m_valueRange.m_dMin > 0.0 ? std::log10(m_valueRange.m_dMin) : -3.0;
}

// Pixels from the low edge of the value axis to the line bars grow from. With a range of -20 to 80
// at 2 pixels per unit, zero lies 40 pixels in.
double SRGraphDisplay::GetBaselineOffset(double perUnit, int extent) const {
    if (m_style.HasOption(SRGO_LOG_VALUE_AXIS)) {
        return 0.0;
    }
    // With no positive values in the range, bars hang from the far end of the axis.
    if (m_valueRange.m_dMax <= 0.0) {
        return extent;
    }
    if (m_valueRange.m_dMin * m_valueRange.m_dMax < 0.0) {
        return -m_valueRange.m_dMin * perUnit;
    }
    return 0.0;
}

// With fixed sizes the style's limit, scaled for the printer, replaces the share, and the slot
// caps it so that neighbours cannot overlap. acrossX is true for columns, whose thickness runs
// horizontally.
double SRGraphDisplay::GetBarThickness(double slot, bool acrossX) {
    if (!m_style.HasOption(SRGO_FIXED_SIZES)) {
        return slot * kBarShare;
    }
    const double scale = acrossX ? PrinterScaleX(m_pDC) : PrinterScaleY(m_pDC);
    return std::min(slot, m_style.m_dThirdLimit * scale);
}

// An item's own style wins once the low byte of its chart type is set; otherwise its group's
// applies. The pointer refers to a style held by the chart's data, so a change through it changes
// that data.
SRGraphStyle* SRGraphDisplay::GetBarStyle(SRGraphData* item, int group) {
    SRGraphStyle& own = item->GetStyle();
    if ((own.m_dwChartType & 0xFF) != 0) {
        return &own;
    }
    return &m_pChart->GetGroup(group, TRUE)->GetStyle();
}

// Call it only after HasPlotData has passed, since it divides by m_dValueSpan. along is the length
// the slots share and across the length of the value axis, so one set of formulas serves columns
// and bars.
SRGraphDisplay::BarPlot SRGraphDisplay::GetBarPlot(bool horizontal, bool depth) {
    BarPlot plot;
    plot.horizontal = horizontal;
    plot.rect = m_rectDisplay;
    plot.kind = depth ? kDepthBox : 0;
    // The depth offset comes off the rectangle before along and across are measured, which leaves
    // room at the top and right for the sides of the boxes.
    if (depth) {
        const CSize offset = GetDepthOffset();
        plot.rect.right -= offset.cx;
        plot.rect.top += offset.cy;
    }
    plot.along = horizontal ? plot.rect.Height() : plot.rect.Width();
    plot.across = horizontal ? plot.rect.Width() : plot.rect.Height();
    plot.perUnit = plot.across / m_dValueSpan;
    plot.base = GetBaseValue();
    plot.baseline = GetBaselineOffset(plot.perUnit, plot.across);
    return plot;
}

// Turns chart distances into a rectangle: at runs from the left for columns and from the bottom
// for bars, while from and to are pixels from the low end of the value axis. They are not put in
// order, so a value below the baseline gives a rectangle with those two edges reversed.
RECT SRGraphDisplay::BarPlot::Place(double at, double thickness, double from, double to) const {
    // A pixel thick at least: bars thinner than that (many items in a small chart) were drawn as nothing, and
    // the plot stood empty.
    if (horizontal) {
        const int y0 = SRGTrunc(rect.bottom - at);
        const int y1 = std::min(SRGTrunc(y0 - thickness), y0 - 1);
        return RECT{SRGTrunc(rect.left + from + 0.5), y1, SRGTrunc(rect.left + to + 0.5), y0};
    }
    const int x0 = SRGTrunc(rect.left + at);
    // The far edge is measured from the already truncated near one, so equal bars keep equal
    // widths wherever they fall. A thickness of 0.4 at x0 = 10 would end at 10 again; the maximum
    // makes it 11.
    const int x1 = std::max(SRGTrunc(x0 + thickness), x0 + 1);
    return RECT{x0, SRGTrunc(rect.bottom - to + 0.5), x1, SRGTrunc(rect.bottom - from + 0.5)};
}

void SRGraphDisplay::DrawBar(const RECT& bar, int group, int item, SRGraphStyle* style, int kind, SRGraphData* data) {
    DrawDataBar(bar.left, bar.top, bar.right, bar.bottom, group, item, style, kind, data);
}

// Each drawing method here that walks the data asks this first. On false the default picture has
// already been drawn and the caller just returns; on true the counts and the span can be divided
// by and the chart and device pointers used.
bool SRGraphDisplay::HasPlotData() {
    if (m_nGroupCount <= 0 || m_nItemCount <= 0 || m_dValueSpan == 0.0 || !m_pChart || !m_pDC) {
        DrawDefaultData();
        return false;
    }
    return true;
}

// Either the graph style or the axis style can ask for depth. BarDepth tests a different set of
// codes, so a new style must be added to the one that matches its direction.
bool SRGraphDisplay::ColumnDepth() const {
    const int axis = m_style.GetAxisStyle();
    return m_style.GetGraphStyle() == 15 || axis == 11 || axis == 13 || axis == 20 || axis == 21;
}

bool SRGraphDisplay::BarDepth() const {
    const int axis = m_style.GetAxisStyle();
    return m_style.GetGraphStyle() == 16 || axis == 16 || axis == 22;
}

// Each item gets an equal slot, shared side by side by its groups. With 600 pixels, 3 items and 2
// groups, an item has 200 and a bar 90.9, and the pair starts 9.1 in, which centres it. Slots are
// sized by the full counts, so positions without stored data still take up room.
void SRGraphDisplay::DrawClustered(bool horizontal, bool depth) {
    if (!HasPlotData()) {
        return;
    }
    const BarPlot plot = GetBarPlot(horizontal, depth);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const double width = plot.along / m_nItemCount;
    const double thickness = GetBarThickness(plot.along / (static_cast<double>(m_nGroupCount) * m_nItemCount), !horizontal);
    const double centring = width / 2 - m_nGroupCount * thickness / 2;
    // Positions past the store are empty items, which draw nothing.
    const int items = StoredItemSpan();
    // A first group beyond the last stored one would make the count negative; it becomes zero and
    // nothing is drawn.
    const int groups = std::max(LastStoredGroup() - m_nResolvedFirstGroup + 1, 0);
    for (int i = 0; i < items; ++i) {
        const int index = m_nResolvedFirstItem + i;
        for (int j = 0; j < groups; ++j) {
            const int group = m_nResolvedFirstGroup + j;
            SRGraphData* item = m_pChart->FindItem(index, group);
            // A null item is skipped but its place in the cluster stays empty, as the offset
            // depends on j alone.
            if (item->IsNull()) {
                continue;
            }
            const double v = item->GetValue(logarithmic) - plot.base;
            SetCurrentGroupIndex(group);
            // On a range of -20 to 80 at 2 pixels per unit, the value 30 runs from the baseline at
            // 40 to 100, and -10 runs from 40 back to 20.
            const RECT bar = plot.Place(i * width + j * thickness + centring, thickness, plot.baseline, v * plot.perUnit);
            DrawBar(bar, group, index, GetBarStyle(item, group), plot.kind, item);
        }
    }
}

void SRGraphDisplay::DrawColumns() {
    DrawClustered(false, ColumnDepth());
}

void SRGraphDisplay::DrawBars() {
    DrawClustered(true, BarDepth());
}

// The groups of an item share one slot. Rather than painting bars over one another, the values are
// sorted and only the stretch between neighbouring levels is drawn, each in one group's style.
// Values 30, 10 and 50 over a zero baseline give 0 to 10 for the second group, 10 to 30 for the
// first and 30 to 50 for the third.
void SRGraphDisplay::DrawLayered(bool horizontal, bool depth) {
    if (!HasPlotData()) {
        return;
    }
    const BarPlot plot = GetBarPlot(horizontal, depth);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const double width = plot.along / m_nItemCount;
    const double thickness = GetBarThickness(width, !horizontal);
    struct Level {
        double value;
        int group; // -1: the baseline
    };
    std::vector<Level> levels;
    // Positions past the store are empty items: only the stored ones are layered.
    const int items = StoredItemSpan();
    const int groups = std::max(LastStoredGroup() - m_nResolvedFirstGroup + 1, 0);
    for (int i = 0; i < items; ++i) {
        const int index = m_nResolvedFirstItem + i;
        levels.clear();
        for (int j = 0; j < groups; ++j) {
            const int group = m_nResolvedFirstGroup + j;
            SRGraphData* item = m_pChart->FindItem(index, group);
            levels.push_back(Level{item->IsNull() ? 0.0 : item->GetValue(logarithmic) - plot.base, group});
        }
        // The baseline offset is in pixels, so it is divided back into value units to sort among
        // the values.
        levels.push_back(Level{plot.baseline / plot.perUnit, -1});
        // The stable sort keeps equal values in group order, so ties are drawn the same way each
        // time.
        std::stable_sort(levels.begin(), levels.end(), [](const Level& a, const Level& b) { return a.value < b.value; });
        const size_t baseline = static_cast<size_t>(
            std::find_if(levels.begin(), levels.end(), [](const Level& l) { return l.group < 0; }) - levels.begin());
        const double at = i * width + width / 2 - thickness / 2;
        // There is one segment fewer than levels. The choice of end below steps over the
        // baseline's own entry, so its -1 never reaches FindItem.
        for (size_t k = 0; k + 1 < levels.size(); ++k) {
            // Below the baseline a segment is its lower end's, above it its upper end's.
            const int group = k + 1 <= baseline ? levels[k].group : levels[k + 1].group;
            SRGraphData* item = m_pChart->FindItem(index, group);
            SetCurrentGroupIndex(group);
            const RECT bar = plot.Place(at, thickness, levels[k].value * plot.perUnit, levels[k + 1].value * plot.perUnit);
            DrawBar(bar, group, index, GetBarStyle(item, group), plot.kind, item);
        }
    }
}

void SRGraphDisplay::DrawLayeredColumns() {
    DrawLayered(false, ColumnDepth());
}

void SRGraphDisplay::DrawLayeredBars() {
    DrawLayered(true, BarDepth());
}

// Each layer runs from the top of the one before it to the new running total: 10 and then 20 at 2
// pixels per unit from a zero base give 0 to 20 and 20 to 60. Stacks start at the low edge of the
// axis, not at the baseline offset.
void SRGraphDisplay::DrawStacked(bool horizontal, bool depth, bool byGroup) {
    if (!HasPlotData()) {
        return;
    }
    const BarPlot plot = GetBarPlot(horizontal, depth);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // One column per item stacking its groups, or one per group stacking its items.
    const int columns = byGroup ? m_nGroupCount : m_nItemCount;
    const double width = plot.along / columns;
    const double thickness = GetBarThickness(width, !horizontal);
    // Empty positions past the store add nothing to a stack.
    const int storedGroups = std::max(LastStoredGroup() - m_nResolvedFirstGroup + 1, 0);
    const int storedItems = StoredItemSpan();
    const int storedColumns = byGroup ? storedGroups : storedItems;
    const int storedLayers = byGroup ? storedItems : storedGroups;
    for (int c = 0; c < storedColumns; ++c) {
        const double at = c * width + width / 2 - thickness / 2;
        double sum = 0.0;
        double previous = 0.0;
        for (int l = 0; l < storedLayers; ++l) {
            const int group = m_nResolvedFirstGroup + (byGroup ? c : l);
            const int index = m_nResolvedFirstItem + (byGroup ? l : c);
            SRGraphData* item = m_pChart->FindItem(index, group);
            if (!item->IsNull()) {
                // Raw values are summed even on a logarithmic axis, and the logarithm is taken of
                // the total, because logarithms do not add: 10 and 100 must reach log10(110),
                // about 2.04, not 1 + 2.
                sum += item->GetValue(FALSE);
            }
            const double top = ((logarithmic ? (sum > 0.0 ? std::log10(sum) : -3.0) : sum) - plot.base) * plot.perUnit;
            SRGraphStyle* style = nullptr;
            if (byGroup) {
                // Each item keeps its colour across the columns.
                SetCurrentGroupIndex(index);
                // All layers of such a column belong to one group, so the fallback is the chart's
                // style and not the group's, and the item index stands in as the current group.
                style = (item->GetStyle().m_dwChartType & 0xFF) != 0 ? &item->GetStyle() : &m_style;
            } else {
                SetCurrentGroupIndex(group);
                style = GetBarStyle(item, group);
            }
            DrawBar(plot.Place(at, thickness, previous, top), group, index, style, plot.kind, item);
            previous = top;
        }
    }
}

void SRGraphDisplay::DrawStackedColumns() {
    DrawStacked(false, ColumnDepth(), false);
}

void SRGraphDisplay::DrawStackedBars() {
    DrawStacked(true, BarDepth(), false);
}

void SRGraphDisplay::DrawGroupStackedColumns() {
    DrawStacked(false, ColumnDepth(), true);
}

void SRGraphDisplay::DrawGroupStackedBars() {
    DrawStacked(true, BarDepth(), true);
}

// Groups are taken in pairs, the first holding the start values and the second the end values.
// Each pair has one row, counted from the bottom, and all its items lie in that row.
void SRGraphDisplay::DrawFloatingBars() {
    if (!HasPlotData()) {
        return;
    }
    const BarPlot plot = GetBarPlot(true, false);
    const CRect& r = plot.rect;
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // A single group still makes one row rather than a division by zero.
    const int rows = std::max(1, m_nGroupCount / 2);
    // This is an integer division, so rows are whole pixels high: 205 pixels over 2 rows gives
    // 102, and the spare pixel stays at the top.
    const double row = r.Height() / rows;
    double thickness = row * kBarShare;
    if (m_style.HasOption(SRGO_FIXED_SIZES)) {
        thickness = std::min(thickness, m_style.m_dThirdLimit * PrinterScaleY(m_pDC));
    }
    // A pair whose start group is past the store has no start values and draws nothing.
    for (int k = 0; 2 * k + 1 < m_nGroupCount && m_nResolvedFirstGroup + 2 * k <= LastStoredGroup(); ++k) {
        const int startGroup = m_nResolvedFirstGroup + 2 * k;
        // The current group moves on by one for each pair, not by two.
        SetCurrentGroupIndex(m_nResolvedFirstGroup + k);
        const int items = StoredScopeItems(startGroup);
        for (int i = 0; i < items; ++i) {
            const int index = m_nResolvedFirstItem + i;
            SRGraphData* start = m_pChart->FindItem(index, startGroup);
            if (start->IsNull()) {
                continue;
            }
            SRGraphData* end = m_pChart->FindItem(index, startGroup + 1);
            const double a = start->GetValue(logarithmic) - plot.base;
            const double b = end->GetValue(logarithmic) - plot.base;
            int x0 = SRGTrunc(r.left + a * plot.perUnit + 0.5);
            int x1 = SRGTrunc(r.left + b * plot.perUnit + 0.5);
            // The half nearer the smaller value is that group's.
            const int lowGroup = a <= b ? startGroup : startGroup + 1;
            if (x0 > x1) {
                std::swap(x0, x1);
            }
            // Values outside the axis range would run past the plot, so both ends are held to its
            // edges. The swap has to come first, while lowGroup was settled from the values and is
            // unaffected by it.
            x0 = std::clamp(x0, static_cast<int>(r.left), static_cast<int>(r.right));
            x1 = std::clamp(x1, static_cast<int>(r.left), static_cast<int>(r.right));
            // The bar is centred in its row: with the bottom at 400, rows of 100 and a thickness
            // of 90, the first bar spans 305 to 395 and the second 205 to 295.
            const int y0 = SRGTrunc(r.bottom - (k * row + row / 2) - thickness / 2);
            const int y1 = SRGTrunc(y0 + thickness);
            const int middle = x0 + (x1 - x0) / 2;
            // The two halves are added to the feedback by hand, each under its own group. Logging
            // is then off while the bar is drawn, so that the drawing adds no rectangle for the
            // whole bar over them, and afterwards it returns to the state found here.
            const BOOL logging = m_pChart->IsFeedbackLogging();
            m_pChart->AddFeedbackRect(RECT{x0, y0, middle, y1}, lowGroup, index);
            m_pChart->AddFeedbackRect(RECT{middle, y0, x1, y1}, lowGroup == startGroup ? startGroup + 1 : startGroup,
                                      index);
            m_pChart->SetFeedbackLogging(FALSE);
            DrawDataBar(x0, y0, x1, y1, startGroup, index, GetBarStyle(start, startGroup), 0, nullptr);
            m_pChart->SetFeedbackLogging(logging);
        }
    }
}
