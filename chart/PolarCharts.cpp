// Polar charts: 16 angle labels and a radial scale, the web of rings and spokes, and one closed curve per
// pair of groups (directions in degrees clockwise from up, and distances).
#include "chart/ChartMath.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGDecimalScale.h"
#include "chart/SRGLogScale.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphDisplay.h"
#include "chart/SRGraphException.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {
constexpr int kSpokes = 16;
constexpr double kSpokeStep = 0.392699075;
constexpr double kPolarFullTurn = 6.2831852;
} // namespace

SRGraphDisplay::PolarFrame SRGraphDisplay::GetPolarFrame() const {
    PolarFrame frame;
    const CRect& r = m_rectDisplay;
    frame.cx = r.left + (r.right - r.left) / 2;
    frame.cy = r.top + (r.bottom - r.top) / 2;
    frame.side = std::min(r.right - r.left, r.bottom - r.top);
    return frame;
}

void SRGraphDisplay::SpokePoints(const PolarFrame& frame, double radius, int count, double step, POINT* points,
                                 double* angles) {
    double u = 0.0;
    for (int k = 0; k < count; ++k) {
        const double t = u - kSRGQuarterTurn;
        points[k] = POINT{SRGTrunc(frame.cx + std::cos(t) * radius), SRGTrunc(frame.cy + std::sin(t) * radius)};
        if (angles) {
            angles[k] = t;
        }
        u += step;
    }
}

void SRGraphDisplay::PreparePolarScales() {
    if (!m_pXScale) {
        m_pXScale = new SRGraphLabelBlock;
    }
    if (!m_pYScale) {
        m_pYScale = m_style.HasOption(SRGO_LOG_VALUE_AXIS) ? new SRGLogScale : new SRGDecimalScale;
    }
    for (SRGraphLabelBlock* scale : {m_pXScale, m_pYScale}) {
        ScopeScale(scale, m_style.HasThird(SRGT_SCALES_USE_SCOPE));
        scale->SetParentGraph(m_pChart);
        scale->BeginDraw(m_pDC, m_pWindow);
        ApplyTextAttributes(scale);
    }
}

void SRGraphDisplay::DrawPolarGrid() {
    DrawWebScales(kSpokes, kSpokeStep, false, [](int k) {
        CString text;
        text.Format(u"%3.2f", k * 22.5);
        return text;
    });
}

// The spoke labels stand outside the ring of spoke ends, the widest beside it and the tallest above and below
// it: where the display has no room for them round a ring of its size, the ring (and the web and data with
// it) shrinks to leave it, down to half its size; below that the labels are left out. False when they are.
bool SRGraphDisplay::FitWebLabels(int spokes) {
    if (m_style.HasOption(SRGO_EXPLICIT_RECT)) {
        return true;
    }
    CSize most(0, 0);
    for (int k = 0; k < spokes; ++k) {
        if (SRGraphLabel* label = m_pXScale->GetLabel(k)) {
            const CRect box = label->GetTextBox();
            const CSize size(box.Width(), box.Height());
            most.cx = std::max(most.cx, size.cx);
            most.cy = std::max(most.cy, size.cy);
        }
    }
    CRect& r = m_rectDisplay;
    const int side = GetPolarFrame().side;
    // The blank above the letters of the top label and below those of the bottom one may stand past the edge.
    const double room = std::min(r.Width() / 2.0 - most.cx, r.Height() / 2.0 - 0.75 * most.cy) / 0.425;
    if (room >= side) {
        return true;
    }
    if (room < side / 2.0) {
        return false;
    }
    // Round the same centre, no larger than the ring's new size either way.
    const int fitted = SRGTrunc(room);
    const POINT centre{r.left + r.Width() / 2, r.top + r.Height() / 2};
    const int w = std::min<int>(r.Width(), fitted), h = std::min<int>(r.Height(), fitted);
    r.SetRect(centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h);
    return true;
}

namespace {

// The smallest stride, dividing the spokes, at which the named spokes' texts (a pixel's gap round each) stand
// apart; 1 when none does (the label block then leaves out each name that meets one drawn before it).
int WebNameStride(SRGraphLabelBlock* labels, int spokes) {
    std::vector<CRect> boxes(static_cast<size_t>(spokes));
    for (int k = 0; k < spokes; ++k) {
        if (SRGraphLabel* label = labels->GetLabel(k); label && !label->GetCurrentText().IsEmpty()) {
            label->ComputeOutline(nullptr, 0);
            boxes[static_cast<size_t>(k)] = label->GetTextBox();
            boxes[static_cast<size_t>(k)].InflateRect(1, 1);
        }
    }
    for (int stride = 1; stride <= spokes / 2; ++stride) {
        if (spokes % stride != 0) {
            continue;
        }
        bool apart = true;
        for (int i = 0; i < spokes && apart; i += stride) {
            for (int j = i + stride; j < spokes && apart; j += stride) {
                CRect common;
                apart = !common.IntersectRect(&boxes[static_cast<size_t>(i)], &boxes[static_cast<size_t>(j)]);
            }
        }
        if (apart) {
            return stride;
        }
    }
    return 1;
}

} // namespace

void SRGraphDisplay::DrawWebScales(int spokes, double step, bool trim, const std::function<CString(int)>& text) {
    if ((m_valueRange.m_dMax == 0.0 && m_valueRange.m_dMin == 0.0) || m_style.GetTagNibble() == 0 || !m_pDC ||
        spokes <= 0) {
        return;
    }
    if (0.425 * GetPolarFrame().side < 1.0) {
        return;
    }
    PreparePolarScales();
    SRGraphLabelBlock* labels = m_pXScale;
    bool named = !m_style.HasOption(SRGO_NO_CATEGORY_LABELS);
    if (named) {
        for (int k = 0; k < spokes && m_bChanged; ++k) {
            labels->SetLabelText(text(k), k, 1);
        }
        while (trim && labels->GetCount() > spokes) {
            labels->RemoveLast();
        }
        named = FitWebLabels(spokes);
    }
    const PolarFrame frame = GetPolarFrame();
    const double radius = 0.425 * frame.side;
    std::vector<POINT> points(static_cast<size_t>(spokes));
    std::vector<double> angles(static_cast<size_t>(spokes));
    SpokePoints(frame, radius, spokes, step, points.data(), angles.data());

    labels->SetKeepPositions(FALSE);
    labels->SetDrawFlag(1);
    if (named) {
        for (int k = 0; k < spokes; ++k) {
            const size_t at = static_cast<size_t>(k);
            const double t = angles[at] < 0.0 ? angles[at] + kPolarFullTurn : angles[at];
            const double d = t * kSRGDegreesPerRadian;
            if (SRGraphLabel* label = labels->GetLabel(k)) {
                // The side by eighths of a turn; a spoke on an eighth (135 degrees summed from steps comes
                // out a hair under) takes that eighth's side, not the one before, which would stand its label
                // across the ring.
                label->SetSide(SRGTrunc(d * 0.022222222222222223 + 1e-6));
                label->SetAnchor(points[at].x, points[at].y);
                label->SetAngle(d);
            }
        }
        // Names left out where they would overlap are left out at an even stride, so that those shown stay
        // evenly round the web (dropped one by one as they met, 180 went and 202.50 stood at the bottom).
        const int stride = WebNameStride(labels, spokes);
        std::vector<std::pair<SRGraphLabel*, CString>> passedOver;
        for (int k = 0; k < spokes && stride > 1; ++k) {
            SRGraphLabel* label = labels->GetLabel(k);
            if (label && k % stride != 0) {
                passedOver.emplace_back(label, label->GetCurrentText());
                label->SetText(CString());
            }
        }
        labels->DrawComponent(m_pDC, m_pWindow);
        for (auto& [label, text] : passedOver) {
            label->SetText(text);
        }
    }

    if (!m_style.HasOption(SRGO_NO_VALUE_SCALE)) {
        auto* scale = static_cast<SRGDecimalScale*>(m_pYScale);
        scale->SetPositionList(&m_valueTicks);
        scale->SetKeepPositions(TRUE);
        scale->SetStartPoint(frame.cx, frame.cy);
        scale->SetEndPoint(frame.cx, frame.cy - SRGRound(0.4 * frame.side));
        scale->SetMaximum(m_valueRange.m_dMax);
        scale->SetMinimum(m_valueRange.m_dMin);
        scale->SetAscending();
        scale->SetFormat(u" %g ");
        const double depth = 1.25 * GetDepth();
        scale->SetDepths(scale->GetDepth(), scale->GetDepthY(), depth);
        // Laid out now (the rings follow its ticks), drawn over the data; a number that would cover a spoke's
        // label gives way to it.
        scale->SetAvoidDrawnTexts(TRUE);
        scale->SetDrawFlag(0);
        scale->BuildLabels();
        scale->DrawComponent(m_pDC, m_pWindow);
        m_bRadialLabelsWaiting = true;
    }
}

void SRGraphDisplay::DrawOverData() {
    if (!m_bRadialLabelsWaiting) {
        return;
    }
    m_bRadialLabelsWaiting = false;
    if (!m_pYScale || !m_pDC) {
        return;
    }
    m_pYScale->SetTextBackground(GetPlotGround());
    m_pYScale->SetDrawFlag(1);
    m_pYScale->DrawComponent(m_pDC, m_pWindow);
}

void SRGraphDisplay::DrawPolarAxis() {
    DrawWebAxis(kSpokes, kSpokeStep);
}

void SRGraphDisplay::DrawWebAxis(int spokes, double step) {
    if (!m_pDC || spokes <= 0) {
        return;
    }
    const PolarFrame frame = GetPolarFrame();
    const double radius = 0.4 * frame.side;
    if (radius < 1.0) {
        return;
    }
    std::vector<POINT> points(static_cast<size_t>(spokes));
    SpokePoints(frame, radius, spokes, step, points.data(), nullptr);
    if (m_style.HasOption(SRGO_FILL_PLOT_AREA)) {
        CBrush brush;
        brush.CreateSolidBrush(m_style.m_crSecond);
        CBrush* oldBrush = m_pDC->SelectObject(&brush);
        HGDIOBJ oldPen = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(NULL_PEN));
        for (size_t k = 0; k < points.size(); ++k) {
            const POINT wedge[3] = {{frame.cx, frame.cy}, points[k], points[(k + 1) % points.size()]};
            m_pDC->Polygon(wedge, 3);
        }
        ::SelectObject(m_pDC->m_hDC, oldPen);
        m_pDC->SelectObject(oldBrush);
    }
    CPen* pen = GetPen(PS_SOLID, m_style.m_nLineWidth, m_style.m_crColour);
    CPen* oldPen = m_pDC->SelectObject(pen);
    HGDIOBJ oldBrush = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    if (!m_style.HasOption(SRGO_NO_VALUE_GRID)) {
        for (POSITION pos = m_valueTicks.GetHeadPosition(); pos;) {
            const auto* tick = static_cast<const POINT*>(m_valueTicks.GetNext(pos));
            // A tick of a degenerate scale lies anywhere in the int range: its ring is held within the
            // placements' reach, so that the circle's corners stay inside it too.
            const int d = SRGPixel(static_cast<double>(tick->y) - frame.cy);
            m_pDC->Ellipse(frame.cx - d, frame.cy - d, frame.cx + d, frame.cy + d);
        }
    }
    if (!m_style.HasOption(SRGO_NO_X_GRID)) {
        for (const POINT& p : points) {
            m_pDC->MoveTo(frame.cx, frame.cy);
            m_pDC->LineTo(p.x, p.y);
        }
    }
    ::SelectObject(m_pDC->m_hDC, oldBrush);
    m_pDC->SelectObject(oldPen);
}

void SRGraphDisplay::DrawPolarData() {
    if (m_nGroupCount <= 0 || m_nItemCount <= 0 || m_dValueSpan == 0.0 || !m_pChart) {
        DrawDefaultData();
        return;
    }
    if (m_nGroupCount % 2 != 0) {
        ThrowSRGraphException(SRGE_GRAPH_TYPE);
    }
    const PolarFrame frame = GetPolarFrame();
    const double radius = 0.4 * frame.side;
    if (radius < 1.0) {
        return;
    }
    const double perUnit = radius / m_dValueSpan;
    const bool logarithmic = m_style.HasOption(SRGO_LOG_VALUE_AXIS);
    const double base = GetBaseValue();
    std::vector<POINT> points;
    for (int offset = 0; offset + 1 < m_nGroupCount; offset += 2) {
        const int directions = m_nResolvedFirstGroup + offset;
        // Only the pairs the store holds: a scope read from a file may reach far past them.
        if (directions + 1 > LastStoredGroup()) {
            break;
        }
        SetCurrentGroupIndex(offset / 2);
        SRGraphDataList* angleGroup = m_pChart->GetGroup(directions, FALSE);
        SRGraphDataList* distanceGroup = m_pChart->GetGroup(directions + 1, FALSE);
        const int n = StoredScopeItems(directions);
        if (n <= 0) {
            continue;
        }
        points.assign(static_cast<size_t>(n) + 1, POINT{});
        // Only the points the direction group gives are drawn; the curve closes over them.
        auto itemIndex = [&](int j) { return m_nResolvedFirstItem + (j >= n ? 0 : j); };
        for (int j = 0; j < n; ++j) {
            const int item = itemIndex(j);
            const double a = angleGroup->GetItem(item, TRUE)->GetValue(FALSE);
            const double v = distanceGroup->GetItem(item, TRUE)->GetValue(logarithmic);
            const double r = (v - base) * perUnit;
            const double t = a * kSRGRadiansPerDegree - kSRGQuarterTurn;
            points[static_cast<size_t>(j)] = POINT{SRGTrunc(frame.cx + std::cos(t) * r + 0.5),
                                                   SRGTrunc(frame.cy + std::sin(t) * r + 0.5)};
            m_pChart->AddFeedbackPoint(points[static_cast<size_t>(j)].x, points[static_cast<size_t>(j)].y, directions,
                                       item);
        }
        points[static_cast<size_t>(n)] = points[0];
        if (m_style.GetGraphStyle() == 27) {
            FillPolygon(points.data(), n + 1, &angleGroup->GetStyle(), 0);
        }
        DrawCurveMarks(points, n, [&](int k) { return &angleGroup->GetItem(itemIndex(k), TRUE)->GetStyle(); });
    }
}

void SRGraphDisplay::DrawCurveMarks(const std::vector<POINT>& points, int n,
                                    const std::function<SRGraphStyle*(int)>& styleOf) {
    for (int k = 0; k <= n; ++k) {
        SRGraphStyle* style = styleOf(k);
        const int kind = style->GetShapeKind();
        if (kind == 0) {
            continue;
        }
        const POINT& p = points[static_cast<size_t>(k)];
        if (kind != 4 && k < n) {
            DrawDataSymbol(p.x, p.y, style, nullptr);
        }
        if (kind != 2 && k > 0) {
            const POINT& q = points[static_cast<size_t>(k - 1)];
            DrawDataLine(q.x, q.y, p.x, p.y, style, m_nCurrentGroupIndex, style->GetLineKind() == 2 ? 1 : 0, nullptr);
        }
    }
}
