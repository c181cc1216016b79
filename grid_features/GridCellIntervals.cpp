/*
 * Turns a range list into row and column intervals that lie inside the grid, and counts the lines
 * they cover. The list supplies parallel arrays of starts and ends, which are then cut at the
 * grid's counts.
 */
#include "grid_features/GridCellIntervals.h"

#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "platform/base/CArrays.h"

namespace {

std::vector<GridInterval> CellIntervalsBounded(const CDWordArray& starts, const CDWordArray& ends, ROWCOL last) {
    std::vector<GridInterval> out;
    for (INT_PTR i = 0; i < starts.GetSize(); ++i) {
        const ROWCOL first = starts[i];
        // With last 10, an interval 8 to 20 becomes 8 to 10, while 12 to 15 is dropped, so Length
        // is at least 1 for what is kept.
        const ROWCOL end = ends[i] < last ? ends[i] : last;
        if (first <= end) {
            out.push_back({first, end});
        }
    }
    return out;
}

// Adds plain lengths, so overlapping intervals would be counted twice.
unsigned long long CellIntervalsTotal(const std::vector<GridInterval>& intervals) {
    unsigned long long total = 0;
    for (const GridInterval& interval : intervals) {
        total += interval.Length();
    }
    return total;
}

} // namespace

unsigned long long GridCellIntervals::RowCount() const {
    return CellIntervalsTotal(rows);
}

unsigned long long GridCellIntervals::ColCount() const {
    return CellIntervalsTotal(cols);
}

GridCellIntervals GetCellIntervals(CGXGridCore* grid, const CGXRangeList& ranges) {
    const ROWCOL rowCount = grid->GetRowCount();
    const ROWCOL colCount = grid->GetColCount();
    CDWordArray starts;
    CDWordArray ends;
    GridCellIntervals intervals;
    ranges.GetRowArray(rowCount, starts, ends, FALSE);
    // Built before the column call reuses the two arrays.
    intervals.rows = CellIntervalsBounded(starts, ends, rowCount);
    ranges.GetColArray(colCount, starts, ends, FALSE);
    intervals.cols = CellIntervalsBounded(starts, ends, colCount);
    return intervals;
}
