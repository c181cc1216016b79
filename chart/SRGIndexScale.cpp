/*
 * Places the names of a chart's items, or of its groups, as labels along a scale line. Both
 * BuildLabels methods turn their first and last index into a start and a count and pass them to
 * BuildEntries, which picks a step so that names do not crowd, shortens names where needed and
 * sets each label's text and anchor. ChooseStep supplies the step and EntryText the names. A
 * device context and a chart must be set beforehand, otherwise BuildLabels does nothing.
 */
#include "chart/SRGIndexScale.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphDataList.h"
#include "chart/SRGraphException.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

IMPLEMENT_SERIAL(SRGIndexScale, SRGDecimalScale, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(SRGGroupScale, SRGIndexScale, VERSIONABLE_SCHEMA | 1)

SRGIndexScale::SRGIndexScale() {
    m_nType = IDS_SRG_TYPE_INDEX_SCALE;
}

// A given step of 1 or more is used as it is, truncated. Otherwise the smallest step that fits is
// raised to a round number: 120 entries with room for 10 need 12, which becomes 20. Steps up to 5
// stay exact, and an exact multiple moves on to the next, so 10 also becomes 20.
int SRGIndexScale::ChooseStep(int count, int fit, double given) {
    int step = SRGTrunc(given);
    if (step > 0) {
        return step;
    }
    int k = SRGTrunc(std::ceil(static_cast<double>(count) / std::max(fit, 1)));
    if (k > 500) {
        k = (k / 500 + 1) * 500;
    } else if (k > 100) {
        k = (k / 100 + 1) * 100;
    } else if (k > 5) {
        k = (k / 10 + 1) * 10;
    }
    return std::max(k, 1);
}

// Group indexes are checked here and a failing lookup yields an empty name, so one bad group does
// not stop the scale from being built. Item indexes go to the chart unchecked.
CString SRGIndexScale::EntryText(int index, bool groups, int itemGroup) {
    if (!m_pChart) {
        return CString();
    }
    const int key = m_pChart->GetAnnotationKey();
    if (!groups) {
        return m_pChart->FindItem(index, itemGroup)->GetAnnotation(key);
    }
    if (index < 0 || index >= m_pChart->GetGroupCount()) {
        return CString();
    }
    try {
        return m_pChart->GetGroup(index, FALSE)->GetAnnotation(key);
    } catch (SRGraphException* e) {
        // The exception arrives by pointer, as in MFC, so the handler has to release it.
        e->Delete();
        return CString();
    }
}

// `fitLine` is the length used to work out how many names fit; 0 means the distance between the
// first and last anchors. `itemGroup` matters only for item names.
void SRGIndexScale::BuildEntries(int first, int count, double fitLine, bool groups, int itemGroup) {
    if (count <= 0) {
        return;
    }
    BeginBuild();
    POINT start = m_start, end = m_end;
    if (!m_bEdgeLabels) {
        // Moves both ends in by half a column so that names sit at column centres: on a line from
        // 0 to 400 with 4 entries they stand at 50, 150, 250 and 350. Edge labels keep the line's
        // true ends.
        const int hx = SRGRound((end.x - start.x) / static_cast<double>(count) * 0.5);
        const int hy = SRGRound((end.y - start.y) / static_cast<double>(count) * 0.5);
        start = POINT{start.x + hx, start.y + hy};
        end = POINT{end.x - hx, end.y - hy};
    }
    const double working = std::hypot(static_cast<double>(end.x - start.x), static_cast<double>(end.y - start.y));
    LOGFONTW font{};
    if (m_pFont) {
        m_pFont->GetLogFont(&font);
    }
    // A name takes 1.2 times the font height, and lfHeight may be negative, hence the absolute
    // value. A height of -20 gives 24, so a 300 long line fits 12 names. Without a font the band
    // is 0 and only one name is taken to fit.
    const int band = std::abs(font.lfHeight * 6 / 5);
    const int fit = std::max(1, band > 0 ? SRGTrunc((fitLine > 0.0 ? fitLine : working) / band) : 1);
    int step = ChooseStep(count, fit, m_dStep);
    // Ten entries at step 3 give 4 labels, for offsets 0, 3, 6 and 9.
    int labels = (count - 1) / step + 1;
    const bool level = m_start.y == m_end.y && m_start.x != m_end.x;
    const bool upright = (m_style.m_dwOptions & 0x80000000) && m_style.m_dRotation == 0.0;
    // Measures only the names that the current step would show; it captures by reference, so it
    // follows later changes of `step` and `labels`.
    const auto widestName = [&] {
        int widest = 0;
        for (int k = 0; k < std::min(labels, kSRGMaxScaleLabels); ++k) {
            const int index = static_cast<int>(first + static_cast<long long>(k) * step);
            widest = std::max(widest,
                              static_cast<int>(m_pDC->GetTextExtent(EntryText(index, groups, itemGroup)).cx));
        }
        return widest;
    };
    // The width names are cut to, ending in "..." (0: names stay whole).
    int cut = 0;
    if (m_dStep <= 0.0 && level && upright && m_pDC && !m_bEdgeLabels) {
        // Each name has its column. Where the end columns' names would run past the chart's sides, they are
        // left out, and under a few wide columns (stacked ones) hardly a name stays: each column's name is
        // then cut to fit it, ending in "...", while the cut leaves a letter.
        const double column = std::fabs(static_cast<double>(m_end.x - m_start.x)) / count;
        // Half a band stays free between neighbouring names: a column of 100 with a band of 24
        // leaves 88.
        const int room = SRGTrunc(column - band / 2.0);
        const int widest = widestName();
        // How far a centred name can stick out beyond its column, plus one for rounding: a name of
        // 160 over a column of 100 gives 31.
        const int over = SRGTrunc((widest - column) / 2.0) + 1;
        const bool within = m_rectNameBounds.IsRectEmpty() ||
                            (std::min(m_start.x, m_end.x) - over >= m_rectNameBounds.left &&
                             std::max(m_start.x, m_end.x) + over <= m_rectNameBounds.right);
        if (widest > room && !within && room >= m_pDC->GetTextExtent(CString(u"M...")).cx) {
            cut = room;
            step = 1;
            labels = count;
        }
    }
    // On a line that is not level, the name width limit shortens the names but leaves the step
    // alone, as the step depends on their height.
    if (!level && m_nNameWidth > 0 && m_pDC && widestName() > m_nNameWidth &&
        m_nNameWidth >= m_pDC->GetTextExtent(CString(u"M...")).cx) {
        cut = m_nNameWidth;
    }
    // Names at both edges, the first and the last; a single item is named at both.
    if (m_bEdgeLabels && labels < 2) {
        // Five entries at step 10 would show only the first; now offsets 0 and 4 are named. For a
        // single entry the step becomes 0, which is harmless because the division by it is already
        // done.
        labels = 2;
        step = count - 1;
    }
    labels = std::min(labels, kSRGMaxScaleLabels);
    const double vx = end.x - start.x, vy = end.y - start.y;
    // The distance between neighbouring labels, not entries. A single entry uses the whole vector,
    // which puts its second edge label at the far end.
    const double sx = count > 1 ? vx / (count - 1) * step : vx;
    const double sy = count > 1 ? vy / (count - 1) * step : vy;
    const POINT offset = GetLabelOffset();
    for (int k = 0; k < labels; ++k) {
        // The sum is formed in long long so that a large first index or step cannot overflow an
        // int, and is held at the last entry.
        const int index = static_cast<int>(
            std::min(first + static_cast<long long>(k) * step, first + static_cast<long long>(count) - 1));
        SRGraphLabel* label = LabelAt(k);
        const CString text = EntryText(index, groups, itemGroup);
        label->SetText(cut ? SRGCutText(m_pDC, text, cut) : text);
        // Each anchor is computed from k instead of being added up, so rounding errors do not
        // accumulate.
        label->SetAnchor(start.x + offset.x + k * sx, start.y + offset.y + k * sy);
    }
    EndBuild(labels);
}

void SRGIndexScale::BuildLabels() {
    if (!m_pDC || !m_pChart) {
        return;
    }
    // Nothing lies before group or item 0: a first index below it (from a file) starts there.
    const int firstGroup = std::max(0, m_nFirstGroup);
    // A last item of -1 means up to the chart's highest item count, looked up at each build. An
    // empty range ends in BuildEntries. Names come from the first group shown.
    const int firstItem = std::max(0, m_nFirstItem);
    const int lastItem = m_nLastItem == -1 ? m_pChart->GetMaxItemCount() - 1 : m_nLastItem;
    BuildEntries(firstItem, SRGCountBetween(firstItem, lastItem), 0.0, false, firstGroup);
}

void SRGIndexScale::Serialize(CArchive& ar) {
    // The base part comes first in both directions, and the flag is read without a version test,
    // so its place in the stream is fixed.
    SRGDecimalScale::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_bEdgeLabels);
    } else {
        LONG edge = 0;
        ar >> edge;
        m_bEdgeLabels = edge;
    }
}

SRGGroupScale::SRGGroupScale() {
    m_nType = IDS_SRG_TYPE_GROUP_SCALE;
}

// Passes the full line length, so the half columns cut off at the ends still count when fitting
// names. The minimum of 1 keeps BuildEntries from falling back to the anchor distance.
void SRGGroupScale::BuildLabels() {
    if (!m_pDC || !m_pChart) {
        return;
    }
    const int firstGroup = std::max(0, m_nFirstGroup);
    const int lastGroup = m_nLastGroup == -1 ? m_pChart->GetGroupCount() - 1 : m_nLastGroup;
    BuildEntries(firstGroup, SRGCountBetween(firstGroup, lastGroup), std::max(1.0, LineLength()), true, 0);
}
