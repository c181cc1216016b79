/*
 * Tests chart values against an upper and a lower limit and draws those limits as lines.
 * DrawComponent runs both jobs: Check picks one test by mode and reports to a passed or failed
 * hook, and Draw turns limits into points that SRGGridLines draws as lines. Item tests go through
 * CheckItems, which sets or clears a highlight on the items it visits, while average tests only
 * compute a mean. Both kinds rely on WalkItems, which resolves the scope afresh for each check.
 */
#include "chart/SRGDataWatcher.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphLabelBlock.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"

#include <algorithm>

IMPLEMENT_SERIAL(SRGDataWatcher, SRGGridLines, VERSIONABLE_SCHEMA | 1)

namespace {
constexpr int kMarked = 3;

} // namespace

SRGDataWatcher::SRGDataWatcher() {
    m_nType = IDS_SRG_TYPE_DATA_WATCHER;
    SetLinePositions(&m_points);
}

SRGDataWatcher::~SRGDataWatcher() {
    SRGFreePositions(m_points);
}

void SRGDataWatcher::WriteTemplateKeyword(SRGTemplateWriter& writer) {
    writer.WriteText(u"datawatcher ");
}

void SRGDataWatcher::ClearItemMark(int item, int group) {
    if (m_pChart) {
        // This resets whatever highlight the item had, including one not set by a watcher.
        m_pChart->FindItem(item, group)->GetStyle().SetHighlight(0);
    }
}

void SRGDataWatcher::MarkItem(int item, int group) {
    // The hook runs before the highlight changes, and also when there is no chart.
    BeforeMarkItem(item, group);
    if (m_pChart) {
        m_pChart->FindItem(item, group)->GetStyle().SetHighlight(kMarked);
    }
}

int SRGDataWatcher::ResolveScope() {
    int lastItem = m_nLastItem, firstItem = m_nFirstItem, lastGroup = m_nLastGroup, firstGroup = m_nFirstGroup;
    if (!m_pChart) {
        return 0;
    }
    // The scope comes from the first component, from the chart's current position on, that is not
    // itself a data watcher. If none follows, the watcher's own scope read above stays in force.
    if (m_bUseDisplayScope) {
        CObList& components = m_pChart->GetComponentList();
        for (POSITION pos = m_pChart->GetCurrentComponentPosition(); pos;) {
            auto* component = static_cast<SRGraphComponent*>(components.GetNext(pos));
            if (component->GetComponentType() != IDS_SRG_TYPE_DATA_WATCHER) {
                component->GetScope(firstItem, lastItem, firstGroup, lastGroup);
                break;
            }
        }
    }
    // Nothing lies before group or item 0: a first index below it (from a file) starts there.
    m_nResolvedFirstGroup = std::max(0, firstGroup);
    // A last index of -1 means "to the end": in a chart with 3 groups it resolves to 2. The last
    // item is taken from the chart's largest item count, so it can lie beyond the end of a shorter
    // group.
    m_nResolvedLastGroup = lastGroup == -1 ? m_pChart->GetGroupCount() - 1 : lastGroup;
    m_nResolvedFirstItem = std::max(0, firstItem);
    m_nResolvedLastItem = lastItem == -1 ? m_pChart->GetMaxItemCount() - 1 : lastItem;
    m_nGroupCount = SRGCountBetween(m_nResolvedFirstGroup, m_nResolvedLastGroup);
    m_nItemCount = SRGCountBetween(m_nResolvedFirstItem, m_nResolvedLastItem);
    return m_nItemCount;
}

template <typename Visit> void SRGDataWatcher::WalkItems(Visit visit) {
    // Needs a chart; both callers test for one before they get here.
    ResolveScope();
    // A step below 1 would never leave its group.
    const int groupStep = m_nGroupStep > 0 ? m_nGroupStep : 1;
    const int indexStep = m_nIndexStep > 0 ? m_nIndexStep : 1;
    // Groups beyond the chart's hold no items: a scope reaching far past them creates none.
    const long long first = m_nResolvedFirstGroup;
    // With first group 2, a group count of 98 and 5 groups in the chart, the end is 5, and a step
    // of 2 visits groups 2 and 4. The 64-bit arithmetic keeps large indices and steps from
    // overflowing.
    const long long end = std::min<long long>(first + m_nGroupCount, m_pChart->GetGroupCount());
    long long group = first;
    // ResolveScope here yields no negative start, but it is virtual and an override may. The start
    // then moves up by whole steps, so the same groups are hit as when counting from the negative
    // index: -5 with step 3 becomes 1.
    if (group < 0) {
        group += (-group + groupStep - 1) / groupStep * groupStep;
    }
    for (; group < end; group += groupStep) {
        const int count = m_pChart->GetGroupItemCount(static_cast<int>(group), TRUE);
        // Every item from the first index to the end of the group: the last index does not bound the walk.
        long long item = m_nResolvedFirstItem;
        if (item < 0) {
            item += (-item + indexStep - 1) / indexStep * indexStep;
        }
        for (; item < count; item += indexStep) {
            visit(static_cast<int>(item), static_cast<int>(group));
        }
    }
}

template <typename Condition> BOOL SRGDataWatcher::CheckItems(Condition marked) {
    BOOL passed = TRUE;
    if (!m_pChart) {
        return passed;
    }
    // The walk does not stop at the first hit, because later items still need their marks set or
    // cleared. Items left out by the steps or the scope keep the highlight they had.
    WalkItems([&](int item, int group) {
        if (marked(m_pChart->FindItem(item, group)->GetValue(FALSE))) {
            MarkItem(item, group);
            passed = FALSE;
        } else {
            ClearItemMark(item, group);
        }
    });
    return passed;
}

bool SRGDataWatcher::ScopeAverage(double& average) {
    if (!m_pChart) {
        return false;
    }
    double sum = 0.0;
    int count = 0;
    WalkItems([&](int item, int group) {
        sum += m_pChart->FindItem(item, group)->GetValue(FALSE);
        ++count;
    });
    // An empty scope has no average: the check passes rather than dividing by zero.
    if (count == 0) {
        return false;
    }
    // Each visited item weighs the same whatever its group: groups of 1 and 3 items give a
    // division by 4.
    average = sum / count;
    return true;
}

BOOL SRGDataWatcher::CheckAllBelowUpper() {
    // The limit itself counts as a failure: with an upper limit of 10, a value of 10 is marked and
    // 9.9 is not.
    return CheckItems([this](double v) { return v >= m_dUpper; });
}

BOOL SRGDataWatcher::CheckAllAboveLower() {
    return CheckItems([this](double v) { return v <= m_dLower; });
}

BOOL SRGDataWatcher::CheckNoneInside() {
    // Values on a limit pass here: between 2 and 8, 5 is marked while 2 and 8 are not.
    // CheckAllInside marks exactly those on or beyond the limits.
    return CheckItems([this](double v) { return v > m_dLower && v < m_dUpper; });
}

BOOL SRGDataWatcher::CheckAllInside() {
    return CheckItems([this](double v) { return v <= m_dLower || v >= m_dUpper; });
}

BOOL SRGDataWatcher::CheckAverageBelowUpper() {
    double average = 0.0;
    // Without an average the first operand is already true, so a missing chart or an empty scope
    // passes. The other average checks do the same.
    return !ScopeAverage(average) || average < m_dUpper;
}

BOOL SRGDataWatcher::CheckAverageAboveLower() {
    double average = 0.0;
    return !ScopeAverage(average) || average > m_dLower;
}

BOOL SRGDataWatcher::CheckAverageOutside() {
    double average = 0.0;
    // A mean equal to a limit fails here, unlike a single value on a limit in CheckNoneInside.
    return !ScopeAverage(average) || average < m_dLower || average > m_dUpper;
}

BOOL SRGDataWatcher::CheckAverageInside() {
    double average = 0.0;
    return !ScopeAverage(average) || (average > m_dLower && average < m_dUpper);
}

void SRGDataWatcher::Check() {
    BOOL passed = TRUE;
    switch (m_nMode) {
    case SRGW_ALL_BELOW_UPPER:
        passed = CheckAllBelowUpper();
        break;
    case SRGW_ALL_ABOVE_LOWER:
        passed = CheckAllAboveLower();
        break;
    case SRGW_AVERAGE_BELOW_UPPER:
        passed = CheckAverageBelowUpper();
        break;
    case SRGW_AVERAGE_ABOVE_LOWER:
        passed = CheckAverageAboveLower();
        break;
    case SRGW_NONE_INSIDE:
        passed = CheckNoneInside();
        break;
    case SRGW_ALL_INSIDE:
        passed = CheckAllInside();
        break;
    case SRGW_AVERAGE_OUTSIDE:
        passed = CheckAverageOutside();
        break;
    case SRGW_AVERAGE_INSIDE:
        passed = CheckAverageInside();
        break;
    default:
        // Modes outside the enum go to a virtual check that passes unless overridden; Draw makes
        // the same split for the lines.
        passed = CheckOtherMode();
        break;
    }
    if (passed) {
        OnCheckPassed();
    } else {
        OnCheckFailed();
    }
}

void SRGDataWatcher::DrawComponent(CDC* dc, CWnd* window) {
    m_pDC = dc;
    m_pWindow = window;
    m_bDrawing = TRUE;
    // The destructor resets both flags on each way out, including an exception thrown by a check
    // or a drawing hook.
    struct Restore {
        SRGDataWatcher& w;
        ~Restore() {
            w.m_bDrawing = FALSE;
            w.m_bChanged = FALSE;
        }
    } restore{*this};
    if (m_nDrawnMark) {
        Check();
    }
    if (m_bDrawLines) {
        Draw();
    }
}

void SRGDataWatcher::AddLimitPoint(double limit, double minimum, double span) {
    const CRect plot = GetPlotRect();
    if (IsVertical()) {
        // Linear mapping of the limit onto the plot; the caller guarantees a span above 0. In the
        // horizontal case below, top 20, bottom 220, minimum 0 and span 100 put a limit of 25 at y
        // 170. A point outside the plot is dropped, not moved to its edge.
        const int x = plot.left + SRGRound((plot.right - plot.left) / span * (limit - minimum));
        if (plot.left <= x && x <= plot.right) {
            m_points.AddTail(new POINT{x, plot.bottom});
        }
    } else {
        const int y = plot.bottom - SRGRound((plot.bottom - plot.top) / span * (limit - minimum));
        if (plot.top <= y && y <= plot.bottom) {
            m_points.AddTail(new POINT{plot.left, y});
        }
    }
}

void SRGDataWatcher::Draw() {
    // The old points go first, or each drawing would add its lines to those of the last one.
    // DrawOtherModeLines therefore starts with an empty list.
    SRGFreePositions(m_points);
    SetLinePositions(&m_points);
    if (m_nMode < 0 || m_nMode > 7) {
        DrawOtherModeLines();
        SRGGridLines::Draw();
        return;
    }
    const double minimum = m_valueRange.m_dMin;
    const double span = m_valueRange.GetSpan();
    // A range without span has no place for a limit.
    if (span > 0.0) {
        if (m_nMode >= SRGW_NONE_INSIDE) {
            AddLimitPoint(m_dLower, minimum, span);
        }
        AddLimitPoint(m_dUpper, minimum, span);
    }
    SRGGridLines::Draw();
}

void SRGDataWatcher::Serialize(CArchive& ar) {
    SRGGridLines::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_bUseDisplayScope) << m_dUpper << m_dLower << static_cast<LONG>(m_nMode);
        return;
    }
    // Scope flag and mode are stored as LONG, so they are read through LONG variables, with the
    // upper and lower limit between them as in storing.
    LONG useScope = 0, mode = 0;
    ar >> useScope >> m_dUpper >> m_dLower >> mode;
    m_bUseDisplayScope = useScope;
    m_nMode = mode;
}
