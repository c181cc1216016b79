/*
 * Draws a polar sky plot on the chart's device context: rings and twelve spokes, the direction and
 * elevation labels, then the traces and the satellites. The data comes as pairs of groups, the
 * first holding azimuths in degrees and the second the distance of the same item from the centre.
 * The three drawing methods take centre and radius from GetSkyFrame, so grid, labels and points
 * line up. The value scale is handed m_valueTicks, the same list whose points DrawPolarAxis turns
 * into rings.
 */
#include "dialogs/CustomGraphDisplay.h"

#include "chart/ChartMath.h"
#include "chart/SRGDecimalScale.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphLabel.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <vector>

IMPLEMENT_SERIAL(CustomGraphDisplay, SRGraphDisplay, VERSIONABLE_SCHEMA | 2)

namespace {
constexpr int kDirections = 12;
// The three angles share the value 3.1415926 for pi, divided by 180, by 2 and by 6, so three
// direction steps make the quarter turn and twelve make a full circle.
constexpr double kDegreeInRadians = 0.017453292222222222;
constexpr double kQuarterTurn = 1.5707963;
constexpr double kDirectionStep = 0.5235987666666667;
// The last item drawn of each pair of groups: fine trace, coarse trace, satellites.
constexpr int kLastItemOfPair[] = {179, 35, 32};

// Turns a compass azimuth into a screen angle. Screen y grows downward, so azimuth 0 becomes -90
// degrees and points up, azimuth 90 becomes 0 and points right, and larger azimuths run on
// clockwise.
double ScreenAngle(double azimuthDegrees) {
    return azimuthDegrees * kDegreeInRadians - kQuarterTurn;
}

POINT PointAt(int cx, int cy, double angle, double distance) {
    return POINT{SRGTrunc(cx + distance * std::cos(angle)), SRGTrunc(cy + distance * std::sin(angle))};
}
} // namespace

CustomGraphDisplay::CustomGraphDisplay() = default;

// The plot is centred in the display rectangle and sized by its shorter side. A 400 by 300
// rectangle gives side 300 and radius 120, leaving 30 pixels between the rim and the nearest edge
// for the direction labels.
CustomGraphDisplay::SkyFrame CustomGraphDisplay::GetSkyFrame() const {
    SkyFrame frame;
    const CRect& r = m_rectDisplay;
    frame.cx = r.left + (r.right - r.left) / 2;
    frame.cy = r.top + (r.bottom - r.top) / 2;
    frame.side = std::min(r.right - r.left, r.bottom - r.top);
    frame.radius = 0.4 * frame.side;
    return frame;
}

void CustomGraphDisplay::DrawPolarAxis() {
    const SkyFrame frame = GetSkyFrame();
    if (!m_pDC || frame.radius < 1.0) {
        return;
    }
    CPen* pen = GetPen(PS_SOLID, m_style.m_nLineWidth, m_style.m_crColour);
    CPen* oldPen = m_pDC->SelectObject(pen);
    // Ellipse fills its inside with the current brush; the hollow one keeps a later, larger ring
    // from painting over those already drawn.
    HGDIOBJ oldBrush = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    if (!m_style.HasOption(SRGO_NO_VALUE_GRID)) {
        for (POSITION pos = m_valueTicks.GetHeadPosition(); pos;) {
            const auto* tick = static_cast<const POINT*>(m_valueTicks.GetNext(pos));
            const int d = SRGTrunc(std::hypot(tick->x - frame.cx, tick->y - frame.cy));
            m_pDC->Ellipse(frame.cx - d, frame.cy - d, frame.cx + d, frame.cy + d);
        }
    }
    if (!m_style.HasOption(SRGO_NO_X_GRID)) {
        for (int i = 0; i < kDirections; ++i) {
            const POINT p = PointAt(frame.cx, frame.cy, i * kDirectionStep - kQuarterTurn, frame.radius);
            m_pDC->MoveTo(frame.cx, frame.cy);
            m_pDC->LineTo(p.x, p.y);
        }
    }
    ::SelectObject(m_pDC->m_hDC, oldBrush);
    m_pDC->SelectObject(oldPen);
}

// A negative font size is already in pixels and only loses its sign; a positive one is in points
// and is converted at 96 pixels to the inch: -12 gives 12, and 9 points also give 12.
double CustomGraphDisplay::TextSizePixels() const {
    const int size = GetFontSizeField();
    return size < 0 ? -size : size * 96.0 / 72.0;
}

void CustomGraphDisplay::DrawPolarGrid() {
    if ((m_valueRange.m_dMax == 0.0 && m_valueRange.m_dMin == 0.0) || m_style.GetTagNibble() == 0 || !m_pDC) {
        return;
    }
    const SkyFrame frame = GetSkyFrame();
    PreparePolarScales();

    if (!m_style.HasOption(SRGO_NO_CATEGORY_LABELS)) {
        SRGraphLabelBlock* labels = m_pXScale;
        labels->SetKeepPositions(FALSE);
        labels->SetDrawFlag(1);
        const double ring = 0.425 * frame.side;
        for (int i = 0; i < kDirections; ++i) {
            CString text;
            text.Format(u"%1.0f", i * 30.0);
            labels->SetLabelText(text, i, 1);
            const double angle = i * kDirectionStep - kQuarterTurn;
            const POINT anchor = PointAt(frame.cx, frame.cy, angle, ring);
            // The label block places a label by the screen direction of its anchor from the centre.
            double degrees = angle / kDegreeInRadians;
            // The side is an eighth of the circle counted from 0, so the angle must not be
            // negative. The 30 degree label has screen angle -60, becomes 300, and 300 / 45
            // truncates to side 6.
            if (degrees < 0.0) {
                degrees += 360.0;
            }
            if (SRGraphLabel* label = labels->GetLabel(i)) {
                label->SetSide(SRGTrunc(degrees / 45.0));
                label->SetAnchor(anchor.x, anchor.y);
                label->SetAngle(degrees);
            }
        }
        labels->DrawComponent(m_pDC, m_pWindow);
    }

    if (!m_style.HasOption(SRGO_NO_VALUE_SCALE)) {
        auto* scale = static_cast<SRGDecimalScale*>(m_pYScale);
        scale->SetPositionList(&m_valueTicks);
        scale->SetKeepPositions(TRUE);
        scale->SetStartPoint(frame.cx, frame.cy);
        // The scale line runs from the centre straight up to the rim, and its values descend along
        // it, so 90 stands at the centre and 0 at the rim.
        scale->SetEndPoint(frame.cx, frame.cy - SRGTrunc(0.4 * frame.side + 0.5));
        scale->SetMinimum(0.0);
        scale->SetMaximum(90.0);
        scale->SetStep(30.0);
        scale->SetDescending();
        scale->SetFormat(u" %g ");
        // The labels stand beside the line, 1.25 times the text's size off it (in screen pixels, which the
        // scale turns into a printer's).
        scale->SetDepths(scale->GetDepth(), scale->GetDepthY(), 1.25 * TextSizePixels());
        scale->SetDrawFlag(1);
        scale->BuildLabels();
        scale->DrawComponent(m_pDC, m_pWindow);
    }
}

void CustomGraphDisplay::DrawPolarData() {
    if (m_nGroupCount <= 0 || m_nItemCount <= 0 || m_dValueSpan == 0.0 || !m_pChart) {
        DrawDefaultData();
        return;
    }
    if (m_nGroupCount % 2 != 0) {
        ThrowSRGraphException(SRGE_GRAPH_TYPE);
    }
    const SkyFrame frame = GetSkyFrame();
    if (frame.radius < 1.0 || !m_pDC) {
        return;
    }
    // Pixels for one unit of value: a radius of 120 and a span of 90 give 1.333, so a value 45
    // above the base lies 60 pixels out.
    const double perUnit = frame.radius / m_dValueSpan;
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    // A logarithm needs a positive minimum; without one the base is -3, the logarithm of 0.001.
    const double base = logarithmic ? (m_valueRange.m_dMin > 0.0 ? std::log10(m_valueRange.m_dMin) : -3.0)
                                    : m_valueRange.m_dMin;
    std::vector<POINT> points;
    std::vector<int> items;
    std::vector<bool> seen;
    for (int offset = 0; offset + 1 < m_nGroupCount; offset += 2) {
        const int group = m_nResolvedFirstGroup + offset;
        const int pair = offset / 2;
        SetCurrentGroupIndex(pair);
        SRGraphDataList* directions = m_pChart->GetGroup(group, TRUE);
        SRGraphDataList* distances = m_pChart->GetGroup(group + 1, TRUE);
        const int lastItem = kLastItemOfPair[std::min(pair, 2)];
        // n is the offset of the last item, not a count, and the loop below includes it. From
        // first item 0, 180 items under the limit 179 give n = 179; when n reaches m_nItemCount,
        // that extra step goes back to the first item.
        int n = std::min(directions->GetItemCount(), lastItem) - m_nResolvedFirstItem;
        n = std::min(n, m_nItemCount);
        if (n < 0) {
            continue;
        }
        const auto at = [&](double degrees, double r) {
            const double angle = ScreenAngle(degrees);
            return POINT{SRGTrunc(frame.cx + r * std::cos(angle) + 0.5),
                         SRGTrunc(frame.cy + r * std::sin(angle) + 0.5)};
        };
        points.assign(static_cast<size_t>(n) + 2, POINT{});
        items.assign(static_cast<size_t>(n) + 2, m_nResolvedFirstItem);
        seen.assign(static_cast<size_t>(n) + 2, false);
        std::vector<double> radii(static_cast<size_t>(n) + 2, 0.0);
        for (int j = 0; j <= n; ++j) {
            const int item = j == m_nItemCount ? m_nResolvedFirstItem : m_nResolvedFirstItem + j;
            SRGraphData* direction = directions->GetItem(item, TRUE);
            SRGraphData* distance = distances->GetItem(item, TRUE);
            const double r = (distance->GetValue(logarithmic) - base) * perUnit;
            const POINT p = at(direction->GetValue(FALSE), r);
            points[static_cast<size_t>(j)] = p;
            items[static_cast<size_t>(j)] = item;
            seen[static_cast<size_t>(j)] = !distance->IsNull();
            radii[static_cast<size_t>(j)] = r;
            // A satellite whose style has a shape registers its position and hit radius with the
            // chart; the traces do not.
            if (group == kSatelliteGroup && direction->GetStyle().GetShapeKind() != 0) {
                m_pChart->AddFeedbackPointEx(p.x, p.y, kSatelliteGroup, item, kMarkerHitRadius);
            }
        }
        // The figure closes on its first point.
        points[static_cast<size_t>(n) + 1] = points[0];
        items[static_cast<size_t>(n) + 1] = items[0];
        seen[static_cast<size_t>(n) + 1] = seen[0];
        radii[static_cast<size_t>(n) + 1] = radii[0];
        // A trace's line joins the bins that have seen a satellite only: a bin never seen holds no elevation,
        // and a line to the centre would read as a satellite seen overhead there. A bin seen between two
        // unseen ones shows as a short arc across its own width.
        const double binWidth = n >= 1 ? directions->GetItem(items[1], TRUE)->GetValue(FALSE) -
                                             directions->GetItem(items[0], TRUE)->GetValue(FALSE)
                                       : 0.0;
        // Runs one past the last item to draw the closing segment; the symbol test stops at n, so
        // the closing point adds no second symbol.
        for (int k = 0; k <= n + 1; ++k) {
            SRGraphData* direction = directions->GetItem(items[static_cast<size_t>(k)], TRUE);
            SRGraphStyle* style = &direction->GetStyle();
            const int kind = style->GetShapeKind();
            if (kind == 0) {
                continue;
            }
            const POINT& p = points[static_cast<size_t>(k)];
            // Kind 0x04 draws lines without symbols, 0x02 symbols without lines, and 0 nothing.
            if (kind != 0x04 && k <= n) {
                DrawDataSymbol(p.x, p.y, style, nullptr);
            }
            if (kind == 0x02) {
                continue;
            }
            const int lineKind = style->GetLineKind() == 2 ? 1 : 0;
            if (k > 0 && seen[static_cast<size_t>(k) - 1] && seen[static_cast<size_t>(k)]) {
                const POINT& q = points[static_cast<size_t>(k) - 1];
                DrawDataLine(q.x, q.y, p.x, p.y, style, m_nCurrentGroupIndex, lineKind, nullptr);
            }
            // The figure is closed, so the neighbour before the first point is point n.
            const size_t before = k == 0 ? static_cast<size_t>(n) : static_cast<size_t>(k) - 1;
            if (k <= n && seen[static_cast<size_t>(k)] && !seen[before] &&
                !seen[static_cast<size_t>(k) + 1] && binWidth > 0.0) {
                const double azimuth = direction->GetValue(FALSE);
                const double r = radii[static_cast<size_t>(k)];
                // With bins 10 degrees apart, a lone seen bin at 40 is drawn from 35 to 45 at its
                // own distance.
                const POINT from = at(azimuth - binWidth / 2, r), to = at(azimuth + binWidth / 2, r);
                DrawDataLine(from.x, from.y, to.x, to.y, style, m_nCurrentGroupIndex, lineKind, nullptr);
            }
        }
    }
}
