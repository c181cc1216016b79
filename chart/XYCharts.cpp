// Charts whose points carry their own X coordinate: scatter and XY lines from pairs of items, bubbles from
// triples of groups (x, y, size) and vectors from quadruples (x, y and a direction and length, or an offset).
#include "chart/ChartMath.h"
#include "chart/PixelColumn.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphException.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
using srg_detail::DrawsTagText;
using srg_detail::PixelColumn;
using srg_detail::PlotPoint;

constexpr double kTiny = 2.220446e-15;
constexpr double kTinyLength = 2.220446e-14;

// An axis range as drawn: decimal logarithms on a logarithmic axis, a minimum of 0 taken as 0.001.
struct AxisMapping {
    bool logarithmic = false;
    double minimum = 0.0;
    double span = 0.0;
    // Values at or below 0 map to -3, the logarithm of 0.001, so they land on the foot of an axis
    // whose minimum was 0.
    double Of(double v) const { return logarithmic ? (v > 0.0 ? std::log10(v) : -3.0) : v; }
};

// A logarithmic range from 0 to 1000 becomes minimum -3 and span 6. A negative minimum also ends
// at -3, through Of.
AxisMapping MapAxis(const CScale& range, bool logarithmic) {
    AxisMapping axis;
    axis.logarithmic = logarithmic;
    double minimum = range.m_dMin;
    if (logarithmic && minimum == 0.0) {
        minimum = 0.001;
    }
    axis.minimum = axis.Of(minimum);
    axis.span = axis.Of(range.m_dMax) - axis.minimum;
    return axis;
}
} // namespace

SRGraphDisplay::XYPlot SRGraphDisplay::GetXYPlot(bool xLogarithmic, bool valueLogarithmic) {
    XYPlot plot;
    plot.rect = m_rectDisplay;
    const AxisMapping x = MapAxis(m_xAxisRange, xLogarithmic);
    const AxisMapping y = MapAxis(m_valueAxisRange, valueLogarithmic);
    plot.xLog = xLogarithmic;
    plot.yLog = valueLogarithmic;
    plot.xMin = x.minimum;
    plot.yMin = y.minimum;
    plot.xSpan = x.span;
    plot.ySpan = y.span;
    // Pixels per axis unit, or per decade on a logarithmic axis. An empty span gives 0 instead of
    // a division by zero, and HasXYData turns such a plot away.
    plot.px = x.span != 0.0 ? plot.rect.Width() / x.span : 0.0;
    plot.py = y.span != 0.0 ? plot.rect.Height() / y.span : 0.0;
    return plot;
}

// Pixel rows grow downwards, so y is taken off the bottom edge. The rounding is added before
// SRGTrunc: with left 50, xMin 0, px 4 and rounding 0.5, an x of 10.2 passes in 91.3.
POINT SRGraphDisplay::XYPlot::At(double x, double y, double rounding) const {
    const AxisMapping xAxis{xLog, xMin, xSpan}, yAxis{yLog, yMin, ySpan};
    return POINT{SRGTrunc(rect.left + (xAxis.Of(x) - xMin) * px + rounding),
                 SRGTrunc(rect.bottom - (yAxis.Of(y) - yMin) * py + rounding)};
}

// On false the default data has been drawn already and the caller must just return. On true the
// chart and the context exist and both spans differ from 0, which the drawing methods rely on
// without testing again.
bool SRGraphDisplay::HasXYData(const XYPlot& plot) {
    if (plot.xSpan == 0.0 || plot.ySpan == 0.0 || m_nGroupCount <= 0 || m_nItemCount <= 0 || !m_pChart || !m_pDC) {
        DrawDefaultData();
        return false;
    }
    return true;
}

void SRGraphDisplay::DrawXY() {
    const int graph = m_style.GetGraphStyle();
    const bool logValues = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // From graph style 32 on, the X axis has its own logarithm bit; below that it follows the
    // value axis.
    const bool logX = graph >= 32 ? m_style.HasThird(SRGT_LOG_X_AXIS) != 0 : logValues;
    const XYPlot plot = GetXYPlot(logX, logValues);
    if (!HasXYData(plot)) {
        return;
    }
    struct Pair {
        int xItem, xGroup, yItem, yGroup;
    };
    // The series by the layout of the pairs, each with its palette code.
    std::vector<std::pair<int, std::vector<Pair>>> series;
    // Each group is a series whose items alternate x and y. Five visited items give the pairs (0,
    // 1) and (2, 3); the odd last one is left out.
    if (graph == 19 || graph == 32) {
        for (int g = m_nResolvedFirstGroup; g <= m_nResolvedLastGroup; ++g) {
            std::vector<Pair> pairs;
            const int visited = VisitedItems(g);
            for (int j = 0; j + 1 < visited; j += 2) {
                pairs.push_back(Pair{m_nResolvedFirstItem + j, g, m_nResolvedFirstItem + j + 1, g});
            }
            series.emplace_back(g, pairs);
        }
    } else if (graph == 20 || graph == 33) {
        // Each two neighbouring items are a series with one point per group. The palette code
        // advances by one per pair: j = 4 gives the first item plus 2.
        for (int j = 0; j + 1 < m_nItemCount; j += 2) {
            std::vector<Pair> pairs;
            for (int g = m_nResolvedFirstGroup; g <= m_nResolvedLastGroup; ++g) {
                pairs.push_back(Pair{m_nResolvedFirstItem + j, g, m_nResolvedFirstItem + j + 1, g});
            }
            series.emplace_back(m_nResolvedFirstItem + j / 2, pairs);
        }
    } else {
        // Each two neighbouring groups are a series, the first holding x and the second y, with
        // one point per item. Four groups give two series; an odd last group is left out.
        for (int offset = 0; offset + 1 < m_nGroupCount; offset += 2) {
            std::vector<Pair> pairs;
            const int g = m_nResolvedFirstGroup + offset;
            for (int j = 0; j < m_nItemCount; ++j) {
                pairs.push_back(Pair{m_nResolvedFirstItem + j, g, m_nResolvedFirstItem + j, g + 1});
            }
            series.emplace_back(m_nResolvedFirstGroup + offset / 2, pairs);
        }
    }
    const bool breaks = m_style.HasOption(SRGO_NULL_BREAKS_LINE);
    for (const auto& entry : series) {
        const std::vector<Pair>& pairs = entry.second;
        SetCurrentGroupIndex(entry.first);
        // True while the next point has no predecessor to be joined to: at the start of a series
        // and after a break.
        bool start = true;
        POINT previous{0, 0};
        // Keeps the line's state in start and previous, so it has to be called in the order of the
        // points. The first point gets only a symbol; each later one is drawn together with the
        // segment leading to it.
        auto draw = [&](const PlotPoint& point) {
            SRGraphStyle* style = &point.item->GetStyle();
            if (start) {
                DrawDataSymbol(point.at.x, point.at.y, style, nullptr);
            } else {
                DrawDataObject(previous.x, previous.y, point.at.x, point.at.y, style, 1, nullptr);
            }
            previous = point.at;
            start = false;
        };
        PixelColumn column;
        auto flush = [&] { column.Flush(draw); };
        for (size_t k = 0; k < pairs.size(); ++k) {
            const Pair& pair = pairs[k];
            SRGraphData* x = m_pChart->FindItem(pair.xItem, pair.xGroup);
            SRGraphData* y = m_pChart->FindItem(pair.yItem, pair.yGroup);
            // A pair must be null as a whole; a coordinate without its partner raises an error.
            if (x->IsNull() != y->IsNull()) {
                ThrowSRGraphException(SRGE_NULL_ITEM);
            }
            if (x->IsNull()) {
                // Without the option the null pair is skipped and the line runs straight from the
                // point before it to the point after it.
                if (breaks) {
                    flush();
                    start = true;
                }
                continue;
            }
            // A value at or below 0 has no place on a logarithmic axis: drawn at its foot it would read as a
            // small value. It is left out, and the line breaks there.
            if ((plot.xLog && !(x->GetValue(FALSE) > 0.0)) || (plot.yLog && !(y->GetValue(FALSE) > 0.0))) {
                // Points held back in the column belong to the line that ends here, so they are
                // drawn before start is set again.
                flush();
                start = true;
                continue;
            }
            const PlotPoint point{plot.At(x->GetValue(FALSE), y->GetValue(FALSE), 0.5), static_cast<int>(k),
                                  x};
            // Every point is found under the mouse, also one whose drawing is folded into its pixel column's.
            m_pChart->AddFeedbackPoint(point.at.x, point.at.y, pair.xGroup, pair.xItem);
            const SRGraphStyle& style = x->GetStyle();
            // Points with another shape or with tag text skip the reduction and are drawn one by
            // one, since each has something of its own to show.
            if (m_bReducePoints && style.GetShapeKind() == 4 && !DrawsTagText(style)) {
                // A plain line: the points of one pixel column join its stroke, as in a lines chart.
                column.Push(point, &style, draw);
                continue;
            }
            // Held-back points come before this one; drawing it first would join the segments in
            // the wrong order.
            flush();
            draw(point);
        }
        flush();
    }
}

// Marks a point too small to show as a shape. With both scales at 1 and the centre at (100, 100),
// the strokes join (96, 96) to (104, 104) and (104, 96) to (96, 104). If none of the four ends
// lies inside the display rectangle, nothing is drawn and no feedback point is added.
void SRGraphDisplay::DrawSmallCross(int x, int y, int group, int item) {
    const double sx = PrinterScaleX(m_pDC), sy = PrinterScaleY(m_pDC);
    const int ox = SRGTrunc(4 * sx), oy = SRGTrunc(4 * sy);
    const CRect& r = m_rectDisplay;
    const POINT ends[4] = {{x - ox, y - oy}, {x + ox, y + oy}, {x + ox, y - oy}, {x - ox, y + oy}};
    bool inside = false;
    for (const POINT& p : ends) {
        inside = inside || r.PtInRect(p);
    }
    if (!inside) {
        return;
    }
    m_pChart->AddFeedbackPoint(x, y, group, item);
    SelectPen(m_nCurrentGroupIndex, SRGTrunc(2 * sx));
    CPen* old = m_pDC->SelectObject(m_pPalettePen);
    m_pDC->MoveTo(ends[0].x, ends[0].y);
    m_pDC->LineTo(ends[1].x, ends[1].y);
    m_pDC->MoveTo(ends[2].x, ends[2].y);
    m_pDC->LineTo(ends[3].x, ends[3].y);
    m_pDC->SelectObject(old);
}

void SRGraphDisplay::DrawBubbles() {
    const XYPlot plot = GetXYPlot(false, false);
    if (!HasXYData(plot)) {
        return;
    }
    struct Bubble {
        double size;
        int group; // the first group of its triple
        int item;
    };
    std::vector<Bubble> bubbles;
    // Only full triples count: seven groups give two, and the last group is ignored.
    for (int offset = 0; offset + 2 < m_nGroupCount; offset += 3) {
        const int group = m_nResolvedFirstGroup + offset;
        for (int j = 0; j < m_nItemCount; ++j) {
            SRGraphData* size = m_pChart->FindItem(m_nResolvedFirstItem + j, group + 2);
            // The sign of a size is dropped, so -5 is drawn like 5. A null size counts as 0 for
            // the sorting and is skipped in the drawing loop.
            bubbles.push_back(Bubble{size->IsNull() ? 0.0 : std::fabs(size->GetValue(FALSE)), group, m_nResolvedFirstItem + j});
        }
    }
    // Smaller bubbles are drawn over larger ones.
    std::stable_sort(bubbles.begin(), bubbles.end(), [](const Bubble& a, const Bubble& b) { return a.size > b.size; });
    const bool byArea = m_style.GetGraphStyle() == 42;
    // Gives the half-width in axis units. In graph style 42 the value stands for an area: 100
    // gives 10 for shape kind 5, and about 5.64 for the others, the radius of a circle with that
    // area.
    auto measure = [&](const Bubble& b) {
        if (!byArea) {
            return b.size;
        }
        const bool square = m_pChart->FindItem(b.item, b.group)->GetStyle().GetShapeKind() == 5;
        return std::sqrt(square ? b.size : b.size * 0.31830989161357204);
    };
    const double largest = bubbles.empty() ? 0.0 : measure(bubbles.front());
    const double sx = PrinterScaleX(m_pDC), sy = PrinterScaleY(m_pDC);
    double limit = m_style.m_dThirdLimit;
    // A limit that is zero or negative is replaced by 20.
    if (limit <= 0.0) {
        limit = 20.0;
    }
    for (size_t n = 0; n < bubbles.size(); ++n) {
        const Bubble& b = bubbles[n];
        SRGraphData* x = m_pChart->FindItem(b.item, b.group);
        SRGraphData* y = m_pChart->FindItem(b.item, b.group + 1);
        SRGraphData* size = m_pChart->FindItem(b.item, b.group + 2);
        if (x->IsNull() || y->IsNull() || size->IsNull()) {
            continue;
        }
        const POINT centre = plot.At(x->GetValue(FALSE), y->GetValue(FALSE), 0.5);
        // The palette code is the place in the sorted order, not the group or item. Bubbles
        // skipped as null still use up their number.
        SetCurrentGroupIndex(static_cast<int>(n));
        const double r = measure(b);
        double rx = 0.0, ry = 0.0;
        bool drawable = false;
        // The size is measured on the axes, each with its own scale: r = 5 with px = 4 and py = 2
        // gives 20 by 10. Less than one scaled unit either way leaves only a cross.
        if (!m_style.HasOption(SRGO_FIXED_SIZES)) {
            rx = r * plot.px;
            ry = r * plot.py;
            drawable = rx >= sx && ry >= sy;
        } else if (r >= kTiny && largest > 0.0 && r / largest * limit >= 1.0) {
            // The largest bubble gets the limit as its half-width and the others a share of it: r
            // = 5 against a largest of 20 with limit 40 gives 10 units. The smaller printer scale
            // serves both directions, so the shape stays round.
            rx = ry = r / largest * limit * std::min(sx, sy);
            drawable = true;
        }
        if (!drawable) {
            DrawSmallCross(centre.x, centre.y, b.group, b.item);
            continue;
        }
        // Held within the placements' reach: a vast size's box, and the sums made of it, stay in the int range.
        const int h = SRGPixel(rx + 0.5), v = SRGPixel(ry + 0.5);
        const CRect box(centre.x - h, centre.y - v, centre.x + h, centre.y + v);
        CRect overlap;
        // A bubble wholly outside the display rectangle is not drawn.
        if (!overlap.IntersectRect(&box, &m_rectDisplay)) {
            continue;
        }
        SRGraphStyle* style = &x->GetStyle();
        DrawDataBar(box.left, box.top, box.right, box.bottom, b.group, b.item, style,
                    style->GetShapeKind() == 5 ? 0x500 : 0x1100, nullptr);
    }
}

// Each four neighbouring groups hold x, y and two more values: an offset in x and y for graph
// style 45, otherwise an angle and a length. Leftover groups that make no full set are ignored.
void SRGraphDisplay::DrawVectors() {
    const XYPlot plot = GetXYPlot(false, false);
    if (!HasXYData(plot)) {
        return;
    }
    const int graph = m_style.GetGraphStyle();
    const bool fixedLength = graph != 45 && m_style.HasOption(SRGO_FIXED_SIZES);
    const double sx = PrinterScaleX(m_pDC), sy = PrinterScaleY(m_pDC);
    double longest = 0.0;
    // The longest length must be known before the first vector is drawn, as all are scaled against
    // it. It also counts vectors that are skipped later because another of their values is null.
    if (fixedLength) {
        for (int offset = 0; offset + 3 < m_nGroupCount; offset += 4) {
            for (int j = 0; j < m_nItemCount; ++j) {
                SRGraphData* length = m_pChart->FindItem(m_nResolvedFirstItem + j, m_nResolvedFirstGroup + offset + 3);
                if (!length->IsNull()) {
                    longest = std::max(longest, std::fabs(length->GetValue(FALSE)));
                }
            }
        }
    }
    for (int offset = 0; offset + 3 < m_nGroupCount; offset += 4) {
        const int group = m_nResolvedFirstGroup + offset;
        for (int j = 0; j < m_nItemCount; ++j) {
            const int index = m_nResolvedFirstItem + j;
            SRGraphData* data[4];
            bool null = false;
            for (int k = 0; k < 4; ++k) {
                data[k] = m_pChart->FindItem(index, group + k);
                null = null || data[k]->IsNull();
            }
            // One null among the four drops the vector, without even a cross.
            if (null) {
                continue;
            }
            // Each vector has its own palette code, skipped ones included: in the second set, with
            // 5 items, j = 2 gives 7.
            SetCurrentGroupIndex(offset / 4 * m_nItemCount + j);
            const POINT start = plot.At(data[0]->GetValue(FALSE), data[1]->GetValue(FALSE), 0.0);
            const double a = data[2]->GetValue(FALSE), b = data[3]->GetValue(FALSE);
            POINT from = start, to = start;
            bool arrow = true;
            if (graph == 45) {
                to = POINT{start.x + SRGTrunc(a * plot.px), start.y - SRGTrunc(b * plot.py)};
            } else {
                // The angle is counted clockwise from straight up: 0 becomes 90 degrees and points
                // up, 90 becomes 0 and points right. A negative length turns the arrow round.
                const double t = (90.0 - a) * kSRGRadiansPerDegree;
                double dx = std::cos(t) * b * plot.px, dy = std::sin(t) * b * plot.py;
                if (fixedLength) {
                    // The longest vector gets the limit as its length: with a longest of 50 and a
                    // limit of 100, a length of 25 is drawn 50 units long. If all lengths are 0
                    // the scale is 0, which avoids the division.
                    const double scale = longest > 0.0 ? m_style.m_dThirdLimit / longest : 0.0;
                    dx = std::cos(t) * b * scale * sx;
                    dy = std::sin(t) * b * scale * sy;
                }
                arrow = std::fabs(b) > kTinyLength;
                // Graph style 44 centres the arrow on the point, so dx = 10 runs from 5 left of it
                // to 5 right; the other styles start the arrow at the point.
                if (graph == 44) {
                    from = POINT{start.x - SRGTrunc(dx / 2), start.y + SRGTrunc(dy / 2)};
                    to = POINT{start.x + SRGTrunc(dx / 2), start.y - SRGTrunc(dy / 2)};
                } else {
                    to = POINT{start.x + SRGTrunc(dx), start.y - SRGTrunc(dy)};
                }
            }
            const double length = PointDistance(from.x, from.y, to.x, to.y);
            // An arrow under three scaled units would show no direction, so a cross marks the data
            // point instead.
            if (!arrow || length < 3 * std::min(sx, sy)) {
                DrawSmallCross(start.x, start.y, group, index);
                continue;
            }
            m_pChart->AddFeedbackPoint(start.x, start.y, group, index);
            SRGraphStyle* style = &data[0]->GetStyle();
            DrawMarker(start.x, start.y, style, data[0]);
            // The far end is registered under the third group of the set, so both ends of the
            // arrow can be found with the mouse and told apart.
            m_pChart->AddFeedbackPoint(to.x, to.y, group + 2, index);
            // A copy, so that the changed shape kind does not reach the style stored in the item.
            SRGraphStyle line = *style;
            line.SetShapeKind(0x12);
            DrawDataObject(from.x, from.y, to.x, to.y, &line, 8, nullptr);
        }
    }
}
