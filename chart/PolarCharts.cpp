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
#include "chart/SRGraphLabel.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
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

double SRGraphDisplay::VisibleReach(int cx, int cy) const {
    RECT box{};
    if (!m_pDC || ::GetClipBox(m_pDC->m_hDC, &box) == ERROR) {
        return std::numeric_limits<double>::infinity();
    }
    const double dx = std::max(std::fabs(static_cast<double>(box.left) - cx),
                               std::fabs(static_cast<double>(box.right) - cx));
    const double dy = std::max(std::fabs(static_cast<double>(box.top) - cy),
                               std::fabs(static_cast<double>(box.bottom) - cy));
    return std::hypot(dx, dy);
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
// it: where the display has no room for them round a ring of its size (they ran off the picture and over the
// title), the ring (and the web and data with it) shrinks to leave it, down to half its size; below that the
// labels are left out. False when they are.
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

using LeftOutTexts = std::vector<std::pair<SRGraphLabel*, CString>>;

// Leaves a label out of the next drawing of its block, keeping its text for PutBack.
void LeaveOut(LeftOutTexts& leftOut, SRGraphLabel* label) {
    leftOut.emplace_back(label, label->GetCurrentText());
    label->SetText(CString());
}

void PutBack(const LeftOutTexts& leftOut) {
    for (const auto& [label, text] : leftOut) {
        label->SetText(text);
    }
}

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
    m_nRadialSpokes = spokes;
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
                // The side by eighths of a turn (0 right, 2 below, 4 left, 6 above), a spoke on an eighth
                // taking that eighth's side, not the side of the eighth before it: summed from steps, the
                // spokes at 45, 90, 135 and 180 degrees come out a hair under their eighth, and the side of
                // the eighth before stood the name at 135 degrees (lower left) across the outer ring. The
                // ninth side, past a full turn, is the first again, not the centred one over the spoke's end.
                label->SetSide(SRGTrunc(d * 0.022222222222222223 + 1e-6) % 8);
                label->SetAnchor(points[at].x, points[at].y);
                label->SetAngle(d);
            }
        }
        // Names left out where they would overlap are left out at an even stride: dropped one by one as they
        // met, a web of many spokes kept names that its spokes then ran through ("Wed" of 120), and 180 went
        // while 202.50 stood at the bottom.
        const int stride = WebNameStride(labels, spokes);
        LeftOutTexts passedOver;
        for (int k = 0; k < spokes && stride > 1; ++k) {
            SRGraphLabel* label = labels->GetLabel(k);
            if (label && k % stride != 0) {
                LeaveOut(passedOver, label);
            }
        }
        labels->DrawComponent(m_pDC, m_pWindow);
        PutBack(passedOver);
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
        // Laid out now (the rings follow its ticks), drawn over the data: drawn first, up the spoke straight
        // up, the data's symbols and lines were drawn over its numbers. A number that would cover a spoke's
        // label gives way to it.
        scale->SetAvoidDrawnTexts(TRUE);
        scale->SetDrawFlag(0);
        scale->BuildLabels();
        scale->DrawComponent(m_pDC, m_pWindow);
        m_bRadialLabelsWaiting = true;
    }
}

void SRGraphDisplay::DrawOverData() {
    const std::vector<POINT> points = std::move(m_webPoints);
    m_webPoints.clear();
    if (!m_bRadialLabelsWaiting) {
        return;
    }
    m_bRadialLabelsWaiting = false;
    if (!m_pYScale || !m_pDC) {
        return;
    }
    const auto passedOver = PlaceRadialLabels(points);
    m_pYScale->SetTextBackground(GetPlotGround());
    m_pYScale->SetDrawFlag(1);
    m_pYScale->DrawComponent(m_pDC, m_pWindow);
    PutBack(passedOver);
}

namespace {

// A number of the radial scale, and its text's box where the layout put it.
struct PlacedNumber {
    SRGraphLabel* label;
    CRect box;
};

// A line the numbers may stand along, clockwise from up in degrees.
struct NumberLine {
    double degrees;
    int across; // -1 left of the line looking out, 0 on it, +1 right of it
};

// The lines the numbers may stand along, each with the number's centre off the line across it (in half
// widths): first the layout's own, up the spoke straight up on its left; then beside the spokes straight
// down, right and left, or on those lines where no spoke runs; then along the middle of each wedge between
// two spokes.
std::vector<NumberLine> NumberLines(int spokes) {
    std::vector<NumberLine> lines;
    const double wedge = 360.0 / spokes;
    auto onSpoke = [&](double degrees) {
        const double k = degrees / wedge;
        return std::fabs(k - std::round(k)) < 1e-6;
    };
    for (const double degrees : {0.0, 180.0, 90.0, 270.0}) {
        if (onSpoke(degrees)) {
            lines.push_back({degrees, -1});
            lines.push_back({degrees, 1});
        } else {
            lines.push_back({degrees, 0});
        }
    }
    for (int k = 0; k < spokes; ++k) {
        lines.push_back({(k + 0.5) * wedge, 0});
    }
    return lines;
}

// The numbers' boxes turned onto the line about the web's centre.
std::vector<CRect> BoxesOnLine(const NumberLine& line, const std::vector<PlacedNumber>& placed,
                               POINT centre) {
    const double t = line.degrees * kSRGRadiansPerDegree;
    std::vector<CRect> boxes;
    for (const PlacedNumber& p : placed) {
        const CRect& b = p.box;
        const int w = b.Width(), h = b.Height();
        // The layout's distance up from the centre, and its gap from the spoke, kept on every line.
        const double along = centre.y - (b.top + b.bottom) / 2.0;
        const double gap = centre.x - b.right;
        const bool upright = std::fabs(std::sin(t)) < 0.5;
        const double off = line.across * (gap + (upright ? w : h) / 2.0);
        const double x = centre.x + std::sin(t) * along + std::cos(t) * off;
        const double y = centre.y - std::cos(t) * along + std::sin(t) * off;
        const int left = SRGRound(x - w / 2.0), top = SRGRound(y - h / 2.0);
        boxes.emplace_back(left, top, left + w, top + h);
    }
    return boxes;
}

// Where the numbers may stand: within the display (and a filled web), off the texts drawn, and side by side
// a digit's room apart.
struct NumberRoom {
    const CRect& display;
    const std::vector<SRGDrawnText>& texts;
    // A filled web's ground stands round its numbers: they stay within its wedges. Its corners; none when
    // the web is not filled.
    std::vector<POINT> web;
    int height;

    bool WithinWeb(const CRect& box) const {
        for (size_t k = 0; k < web.size(); ++k) {
            const POINT& a = web[k];
            const POINT& b = web[(k + 1) % web.size()];
            for (const POINT corner : {POINT{box.left, box.top}, POINT{box.right, box.bottom},
                                       POINT{box.left, box.bottom}, POINT{box.right, box.top}}) {
                // Clockwise on the screen, the inside lies right of each edge.
                const double cross = static_cast<double>(b.x - a.x) * (corner.y - a.y) -
                                     static_cast<double>(b.y - a.y) * (corner.x - a.x);
                if (cross < 0.0) {
                    return false;
                }
            }
        }
        return true;
    }

    bool Fits(const std::vector<CRect>& boxes) const {
        for (size_t j = 0; j < boxes.size(); ++j) {
            if (!WithinWeb(boxes[j])) {
                return false;
            }
            CRect inside;
            inside.IntersectRect(&boxes[j], &display);
            CRect spaced = boxes[j];
            spaced.InflateRect(height / 2, 0);
            CRect common;
            if (inside != boxes[j] ||
                std::any_of(
                    texts.begin(), texts.end(),
                    [&](const SRGDrawnText& text) { return common.IntersectRect(&spaced, &text.box); }) ||
                std::any_of(boxes.begin() + static_cast<std::ptrdiff_t>(j) + 1, boxes.end(),
                            [&](const CRect& other) { return common.IntersectRect(&spaced, &other); })) {
                return false;
            }
        }
        return true;
    }
};

std::ptrdiff_t PointsIn(const CRect& box, const std::vector<POINT>& points) {
    return std::count_if(points.begin(), points.end(), [&](const POINT& p) { return box.PtInRect(p); });
}

// The points by each number (within `clear` of its box).
std::vector<std::ptrdiff_t> PointsMet(const std::vector<CRect>& boxes, const std::vector<POINT>& points,
                                      int clear) {
    std::vector<std::ptrdiff_t> counts;
    for (CRect near : boxes) {
        near.InflateRect(clear, clear);
        counts.push_back(PointsIn(near, points));
    }
    return counts;
}

// None is best, and then fewest numbers that meet one, then fewest points.
std::pair<std::ptrdiff_t, std::ptrdiff_t> Score(const std::vector<std::ptrdiff_t>& counts) {
    std::ptrdiff_t numbers = 0, all = 0;
    for (const std::ptrdiff_t n : counts) {
        numbers += n > 0;
        all += n;
    }
    return std::pair{numbers, all};
}

} // namespace

std::vector<std::pair<SRGraphLabel*, CString>>
SRGraphDisplay::PlaceRadialLabels(const std::vector<POINT>& points) {
    std::vector<PlacedNumber> placed;
    for (int k = 0; k < m_pYScale->GetCount(); ++k) {
        SRGraphLabel* label = m_pYScale->GetLabel(k);
        if (label && !label->GetCurrentText().IsEmpty()) {
            label->ComputeOutline(nullptr, 0);
            placed.push_back({label, label->GetTextBox()});
        }
    }
    if (placed.empty() || points.empty() || m_nRadialSpokes <= 0) {
        return {};
    }
    const PolarFrame frame = GetPolarFrame();
    const int height = placed.front().box.Height();
    // A symbol's half size and a pixel: what a point must keep from a number.
    const int clear = height / 2;
    const std::vector<NumberLine> lines = NumberLines(m_nRadialSpokes);
    const POINT centre{frame.cx, frame.cy};
    const std::vector<SRGDrawnText> none;
    NumberRoom room{m_rectDisplay, m_pChart ? m_pChart->GetDrawnTexts() : none, {}, height};
    if (m_style.HasOption(SRGO_FILL_PLOT_AREA)) {
        room.web.resize(static_cast<size_t>(m_nRadialSpokes));
        SpokePoints(frame, 0.4 * frame.side, m_nRadialSpokes, kPolarFullTurn / m_nRadialSpokes,
                    room.web.data(), nullptr);
    }
    // The points by each number: none is best, and then fewest numbers that meet one, then fewest points.
    size_t best = lines.size();
    std::pair<std::ptrdiff_t, std::ptrdiff_t> fewest;
    for (size_t i = 0; i < lines.size() && !(best < lines.size() && fewest.first == 0); ++i) {
        const std::vector<CRect> boxes = BoxesOnLine(lines[i], placed, centre);
        if (!room.Fits(boxes)) {
            continue;
        }
        const auto counts = Score(PointsMet(boxes, points, clear));
        if (best == lines.size() || counts < fewest) {
            best = i;
            fewest = counts;
        }
    }
    LeftOutTexts passedOver;
    if (best == lines.size()) {
        return passedOver;
    }
    const std::vector<CRect> boxes = BoxesOnLine(lines[best], placed, centre);
    for (size_t j = 0; j < placed.size(); ++j) {
        placed[j].label->MoveAnchorBy(boxes[j].left - placed[j].box.left, boxes[j].top - placed[j].box.top);
    }
    // A number a symbol still stands against is left out, unless none would be left: then the one by the
    // fewest points stays, on its box of the web's ground (the outermost of those, which tells the most), but
    // not the centre's alone, where the small values of every curve gather.
    const std::vector<std::ptrdiff_t> counts = PointsMet(boxes, points, clear);
    size_t keep = placed.size();
    for (size_t j = 0; j < counts.size(); ++j) {
        const CRect& b = placed[j].box;
        const bool centre = std::abs(frame.cy - (b.top + b.bottom) / 2) <= height / 2;
        if (!centre && (keep == placed.size() || counts[j] <= counts[keep])) {
            keep = j;
        }
    }
    // Its ground may hide one point in twenty at the most: a crowded web keeps a number, but one of a few
    // points loses none under it (the small polar web's 5 hid one of its ten symbols).
    if (keep < placed.size()) {
        if (static_cast<size_t>(PointsIn(boxes[keep], points)) * 20 > points.size()) {
            keep = placed.size();
        }
    }
    for (size_t j = 0; j < placed.size(); ++j) {
        if (counts[j] > 0 && j != keep) {
            LeaveOut(passedOver, placed[j].label);
        }
    }
    return passedOver;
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
        // A ring round all the context shows draws nothing, and a ring on the last one drawn adds nothing: a
        // scale read from a file may give hundreds of them (a log scale from the smallest double), and each
        // vast circle costs its whole outline.
        const double reach = VisibleReach(frame.cx, frame.cy) + m_style.m_nLineWidth + 1;
        long long drawn = -1;
        for (POSITION pos = m_valueTicks.GetHeadPosition(); pos;) {
            const auto* tick = static_cast<const POINT*>(m_valueTicks.GetNext(pos));
            // A tick of a degenerate scale lies anywhere in the int range: its ring is held within the
            // placements' reach, so that the circle's corners stay inside it too.
            const int d = SRGPixel(static_cast<double>(tick->y) - frame.cy);
            const long long size = std::llabs(static_cast<long long>(d));
            if (size == drawn || static_cast<double>(size) > reach) {
                continue;
            }
            drawn = size;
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
            m_webPoints.push_back(p);
        }
        if (kind != 2 && k > 0) {
            const POINT& q = points[static_cast<size_t>(k - 1)];
            DrawDataLine(q.x, q.y, p.x, p.y, style, m_nCurrentGroupIndex, style->GetLineKind() == 2 ? 1 : 0, nullptr);
        }
    }
}
