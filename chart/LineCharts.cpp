// Charts whose items are points along the category axis: lines, steps, areas, stacked areas, the combination
// of lines and bars, high-low bars and bands, and stock charts.
#include "chart/ChartMath.h"
#include "chart/PixelColumn.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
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

// Stock box colours by series, rising and falling.
constexpr COLORREF kStockLight[8] = {0xFF0000, 0x80FF00, 0xC0C0FF, 0xFFFF, 0xFFFF00, 0xFF00FF, 0x8000FF, 0xFF80};
// DrawStock reads both tables at the same index, taken modulo 8, so they must keep equal lengths
// and that 8 must follow any change.
constexpr COLORREF kStockDark[8] = {0x800000, 0x8000, 0xFF, 0x8080, 0xFF8000, 0x800080, 0x80, 0x80FF};

// Shared by the line, step, combination and stock drawing, so a change here reaches all four.
int LineOverride(const SRGraphStyle& style) {
    return style.GetLineKind() == 2 ? 1 : 0;
}

} // namespace

// Works out how items and values map to pixels for all the charts below. m_dValueSpan must not be
// zero by now, since it is a divisor here; HasLinePlotData sees to that for lines and steps.
SRGraphDisplay::PointPlot SRGraphDisplay::GetPointPlot(bool depth) {
    PointPlot plot;
    plot.rect = m_rectDisplay;
    if (depth) {
        const CSize offset = GetDepthOffset();
        // A chart with depth gives up the offset on the right and at the top, which leaves the
        // front plane smaller than the display rectangle.
        plot.rect.right -= offset.cx;
        plot.rect.top += offset.cy;
    }
    plot.perUnit = plot.rect.Height() / m_dValueSpan;
    // The first and last points sit on the plot's edges, so n items have n - 1 gaps: five items
    // over 400 pixels stand 100 apart, from 0 to 400. A single item stands on the left edge, and
    // the test keeps its zero gaps from being divided by.
    plot.step = m_nItemCount < 2 ? plot.rect.Width() : plot.rect.Width() / static_cast<double>(m_nItemCount - 1);
    plot.base = GetBaseValue();
    // Areas and combination bars stand on the zero line when the range spans zero, else on the bottom edge.
    const bool spansZero = !m_style.HasOption(SRGO_LOG_VALUE_AXIS) && m_valueRange.m_dMin * m_valueRange.m_dMax < 0.0;
    // With the bottom at 300, 2 pixels per unit and a range of -50 to 100, the foot is 300 - 50 *
    // 2 = 200. A range that only touches zero has a product of 0 and uses the bottom edge.
    plot.foot = SRGTrunc(plot.rect.bottom - (spansZero ? -m_valueRange.m_dMin * plot.perUnit : 0.0) + 0.5);
    return plot;
}

// j counts from the first shown item, not from item 0 of the group.
int SRGraphDisplay::PointPlot::X(int j) const {
    return SRGTrunc(rect.left + (j * step + 0.5));
}

// Pixels grow downwards, so larger values are taken off the bottom edge. value must already be on
// the axis's scale: for a logarithmic axis the callers pass the logarithm.
int SRGraphDisplay::PointPlot::Y(double value) const {
    return SRGTrunc(rect.bottom - (value - base) * perUnit + 0.5);
}

// Limits a group to the shown items: if ScopeItems gives 12, the first item is 10 and five are
// shown, the result is 2. A group that ends before the first shown item gives zero or less, so
// callers cannot take the count to be positive.
int SRGraphDisplay::VisitedItems(int group) {
    return std::min(ScopeItems(group) - m_nResolvedFirstItem, m_nItemCount);
}

bool SRGraphDisplay::HasLinePlotData() {
    // A range of 0 to 0 counts as having no data and is drawn as the default picture, like a chart
    // with no groups or items.
    if (m_nGroupCount <= 0 || m_nItemCount <= 0 || (m_valueRange.m_dMax == 0.0 && m_valueRange.m_dMin == 0.0) ||
        !m_pChart || !m_pDC) {
        DrawDefaultData();
        return false;
    }
    // GetPointPlot divides by the span, so this has to run before it. 1.0 stands in for the zero
    // span of data that all has one value.
    if (m_dValueSpan == 0.0) {
        m_dValueSpan = 1.0;
    }
    return true;
}

void SRGraphDisplay::DrawLines() {
    if (!HasLinePlotData()) {
        return;
    }
    const int axis = m_style.GetAxisStyle();
    const PointPlot plot = GetPointPlot(axis == 11 || axis == 13 || axis == 20 || axis == 21);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const bool tagged = m_style.GetGraphStyle() == 31;
    // A tagged chart draws a tag at each point, so none of its points may be folded together.
    const bool reduce = m_bReducePoints && !tagged;
    const int fullWidth = m_rectDisplay.right - m_rectDisplay.left;
    for (int group = m_nResolvedFirstGroup; group <= LastStoredGroup(); ++group) {
        SetCurrentGroupIndex(group);
        const int count = VisitedItems(group);
        int walk = 1;
        if (m_style.HasThird(SRGT_LINE_THINNING) && fullWidth > 0) {
            // 5000 items over 800 pixels give 6, handed to WalkScopeItems as its step; with fewer
            // items than pixels it stays 1.
            walk = std::max(1, count / fullWidth);
        }
        // True for a group's first drawn point and again after a null that breaks the line: no
        // segment leads to such a point from the one before.
        bool start = true;
        POINT previous{0, 0};
        const SRGraphStyle* previousStyle = nullptr;
        // Points reach this both from the pixel column and directly, so previous, previousStyle
        // and start describe the last point in drawing order, whichever way it came.
        auto draw = [&](const PlotPoint& point) {
            SRGraphStyle* style = &point.item->GetStyle();
            if (tagged) {
                if (!start) {
                    DrawDataLine(previous.x, previous.y, point.at.x, point.at.y, style, m_nCurrentGroupIndex,
                                 LineOverride(*style), point.item);
                }
                DrawValueTag(point.at.x, point.at.y, point.item);
            } else if (style->GetShapeKind() != 0) {
                // At a start both ends are the point itself, so a point with no neighbour is still
                // passed to DrawDataObject.
                const POINT& from = start ? point.at : previous;
                DrawDataObject(from.x, from.y, point.at.x, point.at.y, style, 1, point.item);
            }
            // Moved on even when the shape kind is 0 and nothing was drawn, so the next segment
            // starts from this point.
            previous = point.at;
            previousStyle = style;
            start = false;
        };
        PixelColumn column;
        auto flush = [&] { column.Flush(draw); };
        const bool breaks = m_style.HasOption(SRGO_NULL_BREAKS_LINE);
        WalkScopeItems(group, count, walk, [&](int j, SRGraphData* item) {
            if (item->IsNull()) {
                // The waiting column is drawn before start is set; the other way round its points
                // would lose their segment from the previous point. Without the option the line
                // runs straight across the null.
                if (breaks) {
                    flush();
                    start = true;
                }
                return;
            }
            const PlotPoint point{POINT{plot.X(j), plot.Y(item->GetValue(logarithmic))},
                                  m_nResolvedFirstItem + j, item};
            // Every point is found under the mouse, also one whose drawing is folded into its pixel column's.
            m_pChart->AddFeedbackPoint(point.at.x, point.at.y, group, point.index);
            const SRGraphStyle& style = item->GetStyle();
            if (reduce && style.GetShapeKind() == 4 && !DrawsTagText(style)) {
                // A plain line: the column's points join its stroke.
                column.Push(point, &style, draw);
                return;
            }
            // Points waiting in the column come earlier along the line, so they must be drawn
            // before this one and before previous is compared below.
            flush();
            // A point with a mark where the last one drew the same mark adds nothing: its segment has no
            // length. A tag's text or a line end's turn may differ, so those are drawn again.
            if (reduce && !start && point.at.x == previous.x && point.at.y == previous.y && previousStyle &&
                !DrawsTagText(style) && style.m_strShapeName.Find(u'|') < 0 &&
                previousStyle->DrawsAlike(style)) {
                return;
            }
            draw(point);
        });
        // No later point pushes out the group's last column, so it is drawn here.
        flush();
    }
}

void SRGraphDisplay::DrawSteps() {
    if (!HasLinePlotData()) {
        return;
    }
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const bool symbols = m_style.GetGraphStyle() != 36;
    for (int group = m_nResolvedFirstGroup; group <= LastStoredGroup(); ++group) {
        SetCurrentGroupIndex(group);
        const int count = VisitedItems(group);
        bool first = true;
        POINT previous{0, 0};
        auto draw = [&](const PlotPoint& point) {
            const POINT& p = point.at;
            SRGraphStyle* style = &point.item->GetStyle();
            const int kind = style->GetShapeKind();
            // Kind 2 is a symbol without steps, and kind 0 draws nothing. Both still move
            // previous, so a later step starts from their point.
            if (kind == 2) {
                DrawDataSymbol(p.x, p.y, style, point.item);
            } else if (kind != 0) {
                if (kind != 4 && symbols) {
                    DrawDataSymbol(p.x, p.y, style, point.item);
                }
                if (!first) {
                    // The step keeps the old height first and then turns: from (10, 50) to (20,
                    // 30) it draws (10, 50) to (20, 50), then (20, 50) to (20, 30).
                    DrawDataLine(previous.x, previous.y, p.x, previous.y, style, m_nCurrentGroupIndex,
                                 LineOverride(*style), point.item);
                    DrawDataLine(p.x, previous.y, p.x, p.y, style, m_nCurrentGroupIndex, LineOverride(*style),
                                 point.item);
                }
            }
            previous = p;
            first = false;
        };
        PixelColumn column;
        auto flush = [&] { column.Flush(draw); };
        WalkScopeItems(group, count, 1, [&](int j, SRGraphData* item) {
            // A null leaves previous alone, so the old height is carried across the gap to the
            // next point.
            if (item->IsNull()) {
                return;
            }
            const PlotPoint point{POINT{plot.X(j), plot.Y(item->GetValue(logarithmic))},
                                  m_nResolvedFirstItem + j, item};
            m_pChart->AddFeedbackPoint(point.at.x, point.at.y, group, point.index);
            const SRGraphStyle& style = item->GetStyle();
            const int kind = style.GetShapeKind();
            // Steps without symbols: within a column they are the vertical stroke of its lowest and highest.
            const bool plain = kind == 4 || (!symbols && kind != 0 && kind != 2);
            if (m_bReducePoints && plain && !DrawsTagText(style)) {
                column.Push(point, &style, draw);
                return;
            }
            // Keeps the drawing order: the column's points come before this one and set the height
            // its step starts from.
            flush();
            draw(point);
        });
        flush();
    }
}

// Puts the group with the largest average first, so smaller areas are painted later and over the
// larger ones. Averages of 3, 9 and 5 for groups 0, 1 and 2 give the order 1, 2, 0.
std::vector<int> SRGraphDisplay::GroupsByAverage() {
    std::vector<int> groups;
    std::vector<double> averages;
    for (int group = m_nResolvedFirstGroup; group <= m_nResolvedLastGroup; ++group) {
        groups.push_back(group);
        averages.push_back(m_pChart->AverageOfIndexRange(m_nResolvedFirstItem, m_nResolvedLastItem, group));
    }
    if (!m_style.HasOption(SRGO_KEEP_GROUP_ORDER)) {
        std::vector<size_t> order(groups.size());
        for (size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        // Positions are sorted rather than the averages, so the two vectors stay matched. The
        // stable sort keeps groups with equal averages in their own order.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return averages[a] > averages[b]; });
        std::vector<int> sorted;
        for (size_t i : order) {
            sorted.push_back(groups[i]);
        }
        groups = sorted;
    }
    return groups;
}

void SRGraphDisplay::DrawAreas() {
    if (!HasPlotData()) {
        return;
    }
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    std::vector<POINT> points;
    for (int group : GroupsByAverage()) {
        SetCurrentGroupIndex(group);
        // The vector is reused for each group, and a point left in it would join the next group's
        // polygon.
        points.clear();
        const int count = VisitedItems(group);
        PixelColumn column;
        auto add = [&](const PlotPoint& point) { points.push_back(point.at); };
        auto flush = [&] { column.Flush(add); };
        WalkScopeItems(group, count, 1, [&](int j, SRGraphData* item) {
            // A null item has no point: the area runs straight from its neighbours.
            if (item->IsNull()) {
                return;
            }
            const PlotPoint point{POINT{plot.X(j), plot.Y(item->GetValue(logarithmic))},
                                  m_nResolvedFirstItem + j, item};
            m_pChart->AddFeedbackPoint(point.at.x, point.at.y, group, point.index);
            // Without reduction each point becomes a corner of the polygon; with it a pixel column
            // decides which of its points are kept.
            if (!m_bReducePoints) {
                add(point);
                return;
            }
            // The edge's points of one column: their vertical strokes lie on a pixel boundary and cover no
            // pixel of the fill the column's first, lowest, highest and last do not.
            column.Push(point, nullptr, add);
        });
        flush();
        // A group with only nulls, or with none of its items shown, has no first or last point to
        // close the polygon with.
        if (points.empty()) {
            continue;
        }
        // Down to the foot under the last and the first point, and closed. Closed one step past the last
        // point, where a next item would stand, the fill ran over the plot's right edge: over its frame line
        // and as far past it as the drawing is let go.
        const POINT first = points.front();
        points.push_back(POINT{points.back().x, plot.foot});
        points.push_back(POINT{first.x, plot.foot});
        points.push_back(first);
        // The area is one polygon, so the group's style fills it and the styles of single items
        // have no effect.
        SRGraphStyle* style = &m_pChart->GetGroup(group, TRUE)->GetStyle();
        FillPolygon(points.data(), static_cast<int>(points.size()), style, 0);
        if (style->GetLineKind() != 0) {
            DrawOutline(points.data(), static_cast<int>(points.size()), style, 0);
        }
    }
}

// Paints each group as a band between the running total before it and the total after it, so the
// bands of successive groups meet without a gap.
void SRGraphDisplay::DrawStackedArea() {
    if (!HasPlotData()) {
        return;
    }
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const double minimum = m_valueRange.m_dMin;
    // Totals are summed as plain values and turned into logarithms only here, since adding
    // logarithms would multiply the values. A total of 0 or less has no logarithm and is put on
    // the bottom edge.
    auto yOf = [&](double total) {
        if (!logarithmic) {
            return plot.Y(std::max(total, minimum));
        }
        return total < minimum || total <= 0.0 ? static_cast<int>(plot.rect.bottom) : plot.Y(std::log10(total));
    };
    // Lives outside the group loop: it holds each item's stack height so far and must not be
    // cleared between groups.
    std::vector<double> totals(static_cast<size_t>(m_nItemCount), 0.0);
    std::vector<POINT> upper(static_cast<size_t>(m_nItemCount));
    std::vector<POINT> lower(static_cast<size_t>(m_nItemCount));
    std::vector<POINT> polygon;
    for (int group = m_nResolvedFirstGroup; group <= m_nResolvedLastGroup; ++group) {
        SetCurrentGroupIndex(group);
        for (int j = 0; j < m_nItemCount; ++j) {
            const int index = m_nResolvedFirstItem + j;
            SRGraphData* item = m_pChart->FindItem(index, group);
            // A null still needs a corner in the polygon. On a linear axis it adds 0, so the band
            // has no height there.
            const double value = item->IsNull() ? (logarithmic ? 1.0 : 0.0) : item->GetValue(FALSE);
            double& total = totals[static_cast<size_t>(j)];
            const int x = plot.X(j);
            // The lower edge is taken before the value is added and the upper edge after it:
            // values 3 and 4 at one item give a first band from 0 to 3 and a second from 3 to 7.
            lower[static_cast<size_t>(j)] = POINT{x, yOf(total)};
            total += value;
            upper[static_cast<size_t>(j)] = POINT{x, yOf(total)};
            m_pChart->AddFeedbackPoint(x, upper[static_cast<size_t>(j)].y, group, index);
        }
        polygon.assign(upper.begin(), upper.end());
        // The upper edge runs left to right and the lower one back from right to left; in the same
        // direction the outline would cross itself.
        polygon.insert(polygon.end(), lower.rbegin(), lower.rend());
        polygon.push_back(upper.front());
        FillPolygon(polygon.data(), static_cast<int>(polygon.size()), &m_pChart->GetGroup(group, TRUE)->GetStyle(), 0);
    }
}

void SRGraphDisplay::DrawCombination() {
    if (!HasPlotData()) {
        return;
    }
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // Items get a slot each here instead of standing on the edges, so that bars have room: four
    // items over 400 pixels are centred at 50, 150, 250 and 350.
    const double width = plot.rect.Width() / static_cast<double>(m_nItemCount);
    const double thickness = GetBarThickness(width, true);
    for (int group = m_nResolvedFirstGroup; group <= m_nResolvedLastGroup; ++group) {
        SetCurrentGroupIndex(group);
        bool havePrevious = false;
        POINT previous{0, 0};
        for (int j = 0; j < m_nItemCount; ++j) {
            const int index = m_nResolvedFirstItem + j;
            SRGraphData* item = m_pChart->FindItem(index, group);
            // A null does not break the line: previous stays, and the next line item connects
            // across the gap.
            if (item->IsNull()) {
                continue;
            }
            const int xc = SRGTrunc(plot.rect.left + j * width + width / 2);
            const int y = plot.Y(item->GetValue(logarithmic));
            SRGraphStyle* style = &item->GetStyle();
            // The shape kind is read from each item, so one group may mix lines and bars. The
            // first set of kinds draws a line and a symbol, the second a bar down to the foot, and
            // other kinds draw nothing.
            switch (style->GetShapeKind()) {
            case 2:
            case 3:
            case 4:
            case 0x0B:
                if (havePrevious) {
                    DrawDataLine(previous.x, previous.y, xc, y, style, m_nCurrentGroupIndex, LineOverride(*style), item);
                }
                m_pChart->AddFeedbackPoint(xc, y, group, index);
                DrawDataSymbol(xc, y, style, item);
                break;
            case 5:
            case 6:
            case 0x0A:
                DrawDataBar(SRGTrunc(xc - thickness / 2), y, SRGTrunc(xc + thickness / 2), plot.foot, group, index, style,
                            0, item);
                break;
            default:
                break;
            }
            // Bars and undrawn kinds are remembered too, so a line item that follows a bar
            // connects to the top of that bar.
            previous = POINT{xc, y};
            havePrevious = true;
        }
    }
}

void SRGraphDisplay::DrawHighLow() {
    if (!HasPlotData()) {
        return;
    }
    // The bands make no data check of their own and rely on the one above.
    if (m_style.GetGraphStyle() == 24) {
        DrawHighLowBands();
        return;
    }
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // The bounds in an item's range are plain values, so they are converted here, while GetValue
    // does it for the value itself. A bound of 0 or less has no logarithm and is placed at -3,
    // where 0.001 would be.
    auto valueOf = [&](double v) { return logarithmic ? (v > 0.0 ? std::log10(v) : -3.0) : v; };
    const double width = plot.rect.Width() / static_cast<double>(m_nItemCount);
    const double thickness = GetBarThickness(plot.rect.Width() / (static_cast<double>(m_nGroupCount) * m_nItemCount), true);
    // Centres the groups' bars in the item's slot: a slot of 100 with three bars of 20 leaves 50 -
    // 30 = 20 in front, so the bars fill 20 to 80.
    const double centring = width / 2 - m_nGroupCount * thickness / 2;
    for (int j = 0; j < m_nGroupCount; ++j) {
        const int group = m_nResolvedFirstGroup + j;
        SRGraphStyle& groupStyle = m_pChart->GetGroup(group, TRUE)->GetStyle();
        CPen* oldPen = m_pDC->SelectObject(GetPen(PS_SOLID, 1, groupStyle.m_crLine));
        const bool ownColours = groupStyle.GetFillKind() == 2;
        for (int i = 0; i < m_nItemCount; ++i) {
            const int index = m_nResolvedFirstItem + i;
            SRGraphData* item = m_pChart->FindItem(index, group);
            if (item->IsNull()) {
                continue;
            }
            const CScale range = item->GetValueRange();
            const int x0 = SRGTrunc(plot.rect.left + i * width + j * thickness + centring);
            const int x1 = SRGTrunc(x0 + thickness);
            const int y = plot.Y(item->GetValue(logarithmic));
            // A copy, since bar changes the fill and colour, and the group's own style must keep
            // them for the next item.
            SRGraphStyle working = groupStyle;
            SetCurrentGroupIndex(group);
            // Draws the part between the item's value and one of its bounds. min and max put the
            // smaller pixel row first, whichever side of the value the bound is on.
            auto bar = [&](double bound, COLORREF colour, int paletteCode) {
                if (ownColours) {
                    working.SetFillKind(2);
                    working.m_crSecond = colour;
                } else {
                    working.SetFillKind(1);
                    m_nPaletteCode = paletteCode;
                }
                DrawDataBar(x0, std::min(y, plot.Y(valueOf(bound))), x1, std::max(y, plot.Y(valueOf(bound))), group, index,
                            &working, 0, item);
            };
            // Each group takes two palette codes, one for the part up to the high and one for the
            // part down to the low: group 3 uses 6 and 7.
            bar(range.m_dMax, groupStyle.m_crSecond, 2 * group);
            bar(range.m_dMin, groupStyle.m_crThird, 2 * group + 1);
            SetCurrentGroupIndex(group);
            m_pChart->AddFeedbackPoint(x0 + (x1 - x0) / 2, y, group, index);
            // Drawn after both bars so that the symbol lies over the line where they meet.
            DrawDataSymbol(x0 + (x1 - x0) / 2, y, &item->GetStyle(), item);
        }
        // Puts back the pen that was selected before this group, so the next group again saves the
        // original one.
        m_pDC->SelectObject(oldPen);
    }
}

// Fills two bands per group, from the line of values up to the highs and down to the lows. Both
// share the values as one edge, so they meet along it.
void SRGraphDisplay::DrawHighLowBands() {
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    auto valueOf = [&](double v) { return logarithmic ? (v > 0.0 ? std::log10(v) : -3.0) : v; };
    std::vector<POINT> values, highs, lows, band;
    for (int group = m_nResolvedFirstGroup; group <= LastStoredGroup(); ++group) {
        SetCurrentGroupIndex(group);
        values.clear();
        highs.clear();
        lows.clear();
        const int count = VisitedItems(group);
        for (int j = 0; j < count; ++j) {
            const int index = m_nResolvedFirstItem + j;
            SRGraphData* item = m_pChart->FindItem(index, group);
            // A null has no high or low to carry the bands through, so it ends the drawing with an
            // exception instead of being skipped as in the bar form.
            if (item->IsNull()) {
                ThrowSRGraphException(SRGE_NULL_ITEM);
            }
            const CScale range = item->GetValueRange();
            const int x = plot.X(j);
            values.push_back(POINT{x, plot.Y(item->GetValue(logarithmic))});
            highs.push_back(POINT{x, plot.Y(valueOf(range.m_dMax))});
            lows.push_back(POINT{x, plot.Y(valueOf(range.m_dMin))});
            m_pChart->AddFeedbackPoint(x, values.back().y, group, index);
        }
        // drawBand closes its polygon with values.front(), which needs at least one point.
        if (values.empty()) {
            continue;
        }
        SRGraphStyle& groupStyle = m_pChart->GetGroup(group, TRUE)->GetStyle();
        auto drawBand = [&](const std::vector<POINT>& edge, COLORREF colour, const CString& picture, int paletteCode) {
            band.assign(values.begin(), values.end());
            // The bound's edge is added backwards so that the outline goes out along the values
            // and returns along the bound.
            band.insert(band.end(), edge.rbegin(), edge.rend());
            band.push_back(values.front());
            SRGraphStyle working = groupStyle;
            // Fill kind 2 takes the band's own colour and kind 6 its own picture; other kinds are
            // drawn as kind 1 with a palette code that differs between the two bands.
            if (groupStyle.GetFillKind() == 2) {
                working.m_crSecond = colour;
            } else if (groupStyle.GetFillKind() == 6) {
                working.SetPictureName(picture);
            } else {
                working.SetFillKind(1);
                m_nPaletteCode = paletteCode;
            }
            FillPolygon(band.data(), static_cast<int>(band.size()), &working, 0);
            DrawOutline(band.data(), static_cast<int>(band.size()), &working, 0);
        };
        drawBand(highs, groupStyle.m_crSecond, groupStyle.m_strPictureName, 2 * group);
        // The lower band takes its picture from m_strPatternName, so a group with fill kind 6 can
        // show two different pictures.
        drawBand(lows, groupStyle.m_crThird, groupStyle.m_strPatternName, 2 * group + 1);
    }
}

void SRGraphDisplay::DrawStock() {
    if (!HasPlotData()) {
        return;
    }
    // Groups are read in fours, as high, low, open and close in that order. Eight groups are two
    // series; six are refused.
    if (m_nGroupCount < 4 || m_nGroupCount % 4 != 0) {
        ThrowSRGraphException(SRGE_GRAPH_TYPE);
    }
    const PointPlot plot = GetPointPlot(false);
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const int graph = m_style.GetGraphStyle();
    const int series = m_nGroupCount / 4;
    const double width = plot.rect.Width() / static_cast<double>(m_nItemCount);
    const double thickness = GetBarThickness(plot.rect.Width() / (static_cast<double>(series) * m_nItemCount), true);
    const double centring = width / 2 - series * thickness / 2;
    for (int i = 0; i < m_nItemCount; ++i) {
        const int index = m_nResolvedFirstItem + i;
        for (int k = 0; k < series; ++k) {
            const int highGroup = m_nResolvedFirstGroup + 4 * k;
            SRGraphData* high = m_pChart->FindItem(index, highGroup);
            // A null high leaves out this item for the whole series.
            if (high->IsNull()) {
                continue;
            }
            SRGraphStyle* style = GetBarStyle(high, highGroup);
            int y[4];
            double v[4];
            for (int q = 0; q < 4; ++q) {
                // The values are kept beside their pixel rows because a rise or fall is judged
                // from the values: a small change may leave open and close on the same row.
                v[q] = m_pChart->FindItem(index, highGroup + q)->GetValue(logarithmic);
                y[q] = plot.Y(v[q]);
            }
            const int x0 = SRGTrunc(plot.rect.left + k * thickness + i * width + centring);
            const int x1 = SRGTrunc(x0 + thickness);
            const int xc = SRGTrunc(x0 + thickness / 2);
            // Moves on by one per series, not by four, so neighbouring series take neighbouring
            // group indices.
            SetCurrentGroupIndex(m_nResolvedFirstGroup + k);
            for (int q = 0; q < 4; ++q) {
                m_pChart->AddFeedbackPoint(xc, y[q], highGroup + q, index);
            }
            // The four points were added above while logging was as the caller had it. It is off
            // for the drawing calls below and afterwards gets its earlier setting back, not simply
            // TRUE.
            const BOOL logging = m_pChart->IsFeedbackLogging();
            m_pChart->SetFeedbackLogging(FALSE);
            const int high_ = y[0], low = y[1], open = y[2], close = y[3];
            // The line from high to low comes first, so the box drawn later covers its middle
            // part.
            DrawDataLine(xc, high_, xc, low, style, m_nCurrentGroupIndex, LineOverride(*style), nullptr);
            if (graph == 29) {
                // The open is a tick to the left of the line and the close a tick to the right.
                DrawDataLine(x0, open, xc, open, style, m_nCurrentGroupIndex, LineOverride(*style), nullptr);
                DrawDataLine(xc, close, x1, close, style, m_nCurrentGroupIndex, LineOverride(*style), nullptr);
            } else {
                SRGraphStyle box = *style;
                const int s = (m_nResolvedFirstGroup + k) % 8;
                if (graph == 46) {
                    // A rise uses the light colour first and the dark one second, a fall swaps
                    // them, and an unchanged price gets the dark colour alone.
                    if (v[3] > v[2]) {
                        box.SetFillKind(3);
                        box.m_crSecond = kStockLight[s];
                        box.m_crThird = kStockDark[s];
                    } else if (v[3] < v[2]) {
                        box.SetFillKind(3);
                        box.m_crSecond = kStockDark[s];
                        box.m_crThird = kStockLight[s];
                    } else {
                        box.SetFillKind(2);
                        box.m_crSecond = kStockDark[s];
                    }
                } else if (box.GetFillKind() == 1) {
                    // Here an unchanged price counts with the falls: open 10 and close 12 give the
                    // light colour, open 12 and close 12 the dark one. Styles with other fill
                    // kinds keep their own fill.
                    box.SetFillKind(2);
                    box.m_crSecond = v[2] >= v[3] ? kStockDark[s] : kStockLight[s];
                }
                // On a rise the close is the upper edge and on a fall the open is, so the edges
                // are ordered by pixel row.
                DrawDataBar(x0, std::min(open, close), x1, std::max(open, close), highGroup, index, &box, 0, nullptr);
            }
            m_pChart->SetFeedbackLogging(logging);
        }
    }
}
