/*
 * Draws major ticks at a borrowed list of points and spreads minor ticks evenly between
 * neighbouring ones. The first and last points give the axis direction, and the ticks stand at a
 * right angle to it on the chosen side. GetTickEnd turns a length and an angle into an end point
 * both for the drawing and for OffsetBeyondTicks, which shifts a line clear of the ticks. The
 * points are not archived, so their list has to be set before Draw has anything to show.
 */
#include "chart/SRGTickMarks.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGCompiledPolygon.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(SRGTickMarks, SRGraphComponent, VERSIONABLE_SCHEMA | 1)

SRGTickMarks::SRGTickMarks() {
    m_nType = IDS_SRG_TYPE_TICK_MARKS;
}

void SRGTickMarks::DrawComponent(CDC* dc, CWnd* window) {
    if (m_nDrawnMark) {
        SRGraphComponent::DrawComponent(dc, window);
    }
}

POINT SRGTickMarks::GetTickEnd(int x, int y, int length, double angle) {
    // Positions and lengths from a file may be anything: the end is held within the placements' reach.
    return POINT{SRGPixel(x + SRGHeldMeasure(SRGRound(length * std::cos(angle)))),
                 SRGPixel(y + SRGHeldMeasure(SRGRound(-length * std::sin(angle))))};
}

void SRGTickMarks::DrawTick(int x, int y, int length, double angle, int width, COLORREF colour) {
    CPen pen(PS_SOLID, width, colour);
    // The former pen is selected back at the end, before the local pen is destroyed; a pen still
    // selected in a context cannot be deleted properly.
    CPen* old = m_pDC->SelectObject(&pen);
    const POINT end = GetTickEnd(x, y, length, angle);
    m_pDC->MoveTo(x, y);
    m_pDC->LineTo(end.x, end.y);
    m_pDC->SelectObject(old);
}

void SRGTickMarks::Draw() {
    if (!m_nDrawnMark || !m_pPositions || m_pPositions->IsEmpty() || !m_pDC) {
        return;
    }
    const auto* first = static_cast<const POINT*>(m_pPositions->GetHead());
    const auto* last = static_cast<const POINT*>(m_pPositions->GetTail());
    const double a = SegmentAngle(first->x, first->y, last->x, last->y);
    // One angle serves all ticks, so they stay parallel even where points in between stray from
    // the line.
    const double t = m_nSide ? a + kSRGQuarterTurn : a - kSRGQuarterTurn;
    int major = m_nMajorLength;
    int minor = SRGRound(major * m_dMinorRatio);
    if (IsPrinting()) {
        // Ticks on a vertical axis run horizontally and therefore scale with the printer's x
        // factor. The differences are taken in 64 bits, as two extreme int coordinates would
        // overflow.
        const bool vertical = std::llabs(static_cast<long long>(last->y) - first->y) >
                              std::llabs(static_cast<long long>(last->x) - first->x);
        const double factor = vertical ? PrinterScaleX(m_pDC) : PrinterScaleY(m_pDC);
        major = SRGRound(m_nMajorLength * factor);
        // Computed from the unrounded product, so the rounding of the major length does not carry
        // over into the minor one.
        minor = SRGRound(m_nMajorLength * factor * m_dMinorRatio);
    }
    // No more minor ticks between two points than pixels between them, nor than the context shows across.
    RECT box{};
    ::GetClipBox(m_pDC->m_hDC, &box);
    const long long shown = static_cast<long long>(box.right) - box.left + box.bottom - box.top;
    const POINT* previous = nullptr;
    for (POSITION pos = m_pPositions->GetHeadPosition(); pos;) {
        const auto* p = static_cast<const POINT*>(m_pPositions->GetNext(pos));
        DrawTick(p->x, p->y, major, t, m_nMajorWidth, m_crMajor);
        if (previous) {
            const long long dx = std::llabs(static_cast<long long>(previous->x) - p->x);
            const long long dy = std::llabs(static_cast<long long>(previous->y) - p->y);
            // The smallest of three limits: with 9 minor ticks wanted but points 4 pixels apart, 4
            // are drawn. A count of 0 or below skips the loop.
            const int n = static_cast<int>(std::min<long long>({m_nMinorCount, std::max(dx, dy), shown}));
            for (int i = 1; i <= n; ++i) {
                // Dividing by n + 1 keeps the minor ticks off the major ones: 4 ticks between 0
                // and 100 fall at 20, 40, 60 and 80.
                const int x = SRGRound(p->x + i * static_cast<double>(previous->x - p->x) / (n + 1));
                const int y = SRGRound(p->y + i * static_cast<double>(previous->y - p->y) / (n + 1));
                DrawTick(x, y, minor, t, m_nMinorWidth, m_crMinor);
            }
        }
        previous = p;
    }
}

void SRGTickMarks::OffsetBeyondTicks(POINT& a, POINT& b) {
    double angle = SegmentAngle(a.x, a.y, b.x, b.y) - kSRGQuarterTurn;
    // Half a turn takes the angle from a quarter turn below the axis to a quarter turn above it,
    // the side Draw picks for the same flag.
    if (m_nSide) {
        angle += 3.1415926;
    }
    // The ratio may exceed 1, in which case the minor ticks are the longer ones.
    const int offset = std::max(m_nMajorLength, SRGRound(m_nMajorLength * m_dMinorRatio));
    // Starting from the origin yields the bare displacement, which is then added to both points
    // alike.
    const POINT move = GetTickEnd(0, 0, offset, angle);
    a = POINT{SRGPixel(static_cast<double>(a.x) + move.x), SRGPixel(static_cast<double>(a.y) + move.y)};
    b = POINT{SRGPixel(static_cast<double>(b.x) + move.x), SRGPixel(static_cast<double>(b.y) + move.y)};
}

void SRGTickMarks::Serialize(CArchive& ar) {
    SRGraphComponent::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_nMinorWidth) << static_cast<LONG>(m_nMajorWidth) << static_cast<DWORD>(m_crMinor)
           << static_cast<DWORD>(m_crMajor) << static_cast<LONG>(m_nSide) << static_cast<LONG>(m_nMajorLength);
        ar << m_dMinorRatio << static_cast<LONG>(m_nMinorCount);
        return;
    }
    LONG minorWidth = 0, majorWidth = 0, side = 0, length = 0, count = 0;
    DWORD minor = 0, major = 0;
    ar >> minorWidth >> majorWidth >> minor >> major >> side >> length;
    ar >> m_dMinorRatio >> count;
    m_nMinorWidth = minorWidth;
    m_nMajorWidth = majorWidth;
    m_crMinor = minor;
    m_crMajor = major;
    m_nSide = side;
    m_nMajorLength = SRGPixel(length);
    m_nMinorCount = count;
}
