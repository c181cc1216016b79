// Radar charts: one spoke per item of the scope, labelled with the items' annotations, and one closed curve
// (or filled area) per group over the spokes; the web and scales are the polar chart's.
#include "chart/ChartMath.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphException.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kRadarFullTurn = 6.2831852;
} // namespace

void SRGraphDisplay::DrawRadarGrid() {
    if (!m_pChart || m_nItemCount <= 0) {
        return;
    }
    // The item count is above zero here, so the division is sound. Passing true drops labels left
    // over from a scope with more items; the texts are fetched only while m_bChanged is set.
    DrawWebScales(m_nItemCount, kRadarFullTurn / m_nItemCount, true, [this](int k) {
        return m_pChart->FindItem(m_nResolvedFirstItem + k, 0)->GetAnnotation(GetAnnotationKey());
    });
}

void SRGraphDisplay::DrawRadarAxis() {
    // Fewer than three spokes enclose no area, so no web is drawn; DrawRadar throws for the same
    // counts.
    if (m_nItemCount < 3) {
        return;
    }
    DrawWebAxis(m_nItemCount, kRadarFullTurn / m_nItemCount);
}

void SRGraphDisplay::DrawRadar() {
    if (!HasPlotData()) {
        return;
    }
    const PolarFrame frame = GetPolarFrame();
    // Must stay the 0.4 of DrawWebAxis, or the curves leave the spokes' scale. A side of 500 gives
    // a radius of 200; with a base of 10 and a span of 50 that is 4 pixels a unit, so 35 lies 100
    // pixels out.
    const double radius = 0.4 * frame.side;
    if (radius < 1.0) {
        return;
    }
    const int spokes = m_nItemCount;
    if (spokes < 3) {
        ThrowSRGraphException(SRGE_GRAPH_TYPE);
    }
    const double perUnit = radius / m_dValueSpan;
    const double base = GetBaseValue();
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const double step = kRadarFullTurn / spokes;
    // One slot more than the spokes, for the copy of the first point that closes the curve. The
    // groups share the buffer, so only the first n + 1 entries belong to the current one.
    std::vector<POINT> points(static_cast<size_t>(spokes) + 1);
    for (int group = m_nResolvedFirstGroup; group <= LastStoredGroup(); ++group) {
        SetCurrentGroupIndex(group);
        const int n = std::min(ScopeItems(group) - m_nResolvedFirstItem, spokes);
        if (n <= 0) {
            continue;
        }
        SRGraphDataList* list = m_pChart->GetGroup(group, TRUE);
        // A group shorter than the scope closes its curve over the points it has.
        auto itemIndex = [&](int j) { return m_nResolvedFirstItem + (j >= n ? 0 : j); };
        double u = 0.0;
        for (int j = 0; j < n; ++j) {
            const double t = u - kSRGQuarterTurn;
            u += step;
            const int item = itemIndex(j);
            const double r = (list->GetItem(item, TRUE)->GetValue(logarithmic) - base) * perUnit;
            POINT& p = points[static_cast<size_t>(j)];
            p = POINT{SRGTrunc(frame.cx + std::cos(t) * r + 0.5), SRGTrunc(frame.cy + std::sin(t) * r + 0.5)};
            m_pChart->AddFeedbackPoint(p.x, p.y, group, item);
        }
        points[static_cast<size_t>(n)] = points[0];
        // The filled style skips DrawCurveMarks, so it adds nothing to m_webPoints for the radial
        // numbers to avoid.
        if (m_style.GetGraphStyle() == 23) {
            FillPolygon(points.data(), n + 1, &list->GetStyle(), 0);
            DrawOutline(points.data(), n + 1, &list->GetStyle(), 0);
            continue;
        }
        DrawCurveMarks(points, n, [&](int k) { return &list->GetItem(itemIndex(k), TRUE)->GetStyle(); });
    }
}
