// The points of a line that fall in one pixel column, drawn as the few that give the same pixels: the charts
// of many points (lines, steps, areas, XY lines) draw at most what a pixel column shows.
#pragma once

#include "chart/SRGraphData.h"

#include "platform/base/Win32Types.h"

namespace srg_detail {

// A point of a line where the routine draws it. `index` grows along the line (the column keeps its points'
// order by it): the item's index in its group, or the point's place in its series.
struct PlotPoint {
    POINT at;
    int index;
    SRGraphData* item;
};

// The points of a run that fall in one pixel column. A line through them, or an area's edge, is a vertical
// stroke from the lowest to the highest, entered from the first and left from the last: those four give the
// same pixels as all of them, so a chart draws at most four points a column however many it holds. A line
// stops short of its end pixel, so where the last point comes back to the pixel of the later extreme after
// leaving it, the point it came back from is kept as a fifth (the extreme's pixel is drawn as the line leaves
// it, also when no line leaves the column).
class PixelColumn {
public:
    static constexpr int kMostKept = 5;

    bool IsEmpty() const { return m_count == 0; }
    LONG X() const { return m_first.at.x; }
    void Add(const PlotPoint& point, const SRGraphStyle* style) {
        if (m_count++ == 0) {
            m_first = m_low = m_high = m_last = point;
            m_away = PlotPoint{POINT{0, 0}, -1, nullptr};
            m_style = style;
            return;
        }
        if (point.at.y < m_high.at.y) {
            m_high = point;
        } else if (point.at.y > m_low.at.y) {
            m_low = point;
        }
        if (point.at.y != m_last.at.y) {
            m_away = m_last;
        }
        m_last = point;
    }
    // Whether the point joins this column: an empty one takes any; else the same pixel column, and a style
    // that draws the line alike (none given: the points have no style of their own).
    bool Takes(const PlotPoint& point, const SRGraphStyle* style) const {
        return IsEmpty() || (X() == point.at.x && (!style || !m_style || m_style->DrawsLineAlike(*style)));
    }
    // Adds the point; one of another column first hands this column's kept points to `emit`.
    template <class Emit>
    void Push(const PlotPoint& point, const SRGraphStyle* style, Emit&& emit) {
        if (!Takes(point, style)) {
            Flush(emit);
        }
        Add(point, style);
    }
    // Hands the kept points to `emit` in their order, each once; the column is empty again.
    template <class Emit>
    void Flush(Emit&& emit) {
        PlotPoint kept[kMostKept];
        const int n = Take(kept);
        for (int k = 0; k < n; ++k) {
            emit(kept[k]);
        }
    }

private:
    int Take(PlotPoint (&out)[kMostKept]) {
        if (m_count == 0) {
            return 0;
        }
        const bool lowFirst = m_low.index < m_high.index;
        const PlotPoint& later = lowFirst ? m_high : m_low;
        PlotPoint all[kMostKept] = {m_first, lowFirst ? m_low : m_high, later, m_away, m_last};
        const bool returned = later.at.y == m_last.at.y && m_away.index > later.index;
        int n = 0;
        for (int k = 0; k < kMostKept; ++k) {
            if ((k != 3 || returned) && (n == 0 || all[k].index != out[n - 1].index)) {
                out[n++] = all[k];
            }
        }
        m_count = 0;
        return n;
    }

    int m_count = 0;
    PlotPoint m_first{}, m_low{}, m_high{}, m_last{};
    PlotPoint m_away{}; // the latest point off the last one's pixel
    const SRGraphStyle* m_style = nullptr;
};

// A value tag with a text, which differs from point to point.
inline bool DrawsTagText(const SRGraphStyle& style) {
    const int nibble = style.GetTagNibble();
    return nibble == 2 || nibble == 5 || nibble == 6;
}

} // namespace srg_detail
