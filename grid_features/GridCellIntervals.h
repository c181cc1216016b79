// The rows and columns a list of ranges selects, as sorted and joined intervals bounded by the grid's
// counts: what a copy puts side by side, with the gaps between the intervals closed up.
#pragma once

#include "grid/base/GridDefs.h"

#include <vector>

class CGXGridCore;
class CGXRangeList;

struct GridInterval {
    ROWCOL first;
    ROWCOL last;
    ROWCOL Length() const { return last - first + 1; }
};

struct GridCellIntervals {
    std::vector<GridInterval> rows;
    std::vector<GridInterval> cols;
    // The cells of all rows (columns) together; 64 bits, as a block of whole rows can be huge.
    unsigned long long RowCount() const;
    unsigned long long ColCount() const;
    bool IsEmpty() const { return rows.empty() || cols.empty(); }
};

// Intervals of the list's valid ranges, each cut at the grid's last row and column.
GridCellIntervals GetCellIntervals(CGXGridCore* grid, const CGXRangeList& ranges);
