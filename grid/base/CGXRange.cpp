/*
 * Sets, tests and combines ranges, and moves them to and from an archive. The type decides which
 * sides count, so ContainsCell, ExpandToCells, intersection and union branch on it before using
 * the sides. The setters order their arguments and mark the range valid, and union builds its
 * result entirely through them.
 */
#include "grid/base/CGXRange.h"

#include "platform/base/CArchive.h"

#include <algorithm>

// Corners may come in any order: SetCells(5, 1, 2, 3) gives rows 2 to 5 and columns 1 to 3.
CGXRange& CGXRange::SetCells(ROWCOL row1, ROWCOL col1, ROWCOL row2, ROWCOL col2) {
    type = kCells;
    top = std::min(row1, row2);
    bottom = std::max(row1, row2);
    left = std::min(col1, col2);
    right = std::max(col1, col2);
    valid = TRUE;
    return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL row1, ROWCOL row2) {
    type = kRows;
    top = std::min(row1, row2);
    bottom = std::max(row1, row2);
    left = right = 0;
    valid = TRUE;
    return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL col1, ROWCOL col2) {
    type = kColumns;
    left = std::min(col1, col2);
    right = std::max(col1, col2);
    top = bottom = 0;
    valid = TRUE;
    return *this;
}

// Leaves the four sides as they were, so read the type before using them.
CGXRange& CGXRange::SetTable() {
    type = kTable;
    valid = TRUE;
    return *this;
}

// Overwrites only the sides the type leaves open: columns 2 to 4 in a grid of rows 1 to 9 become
// the cells of rows 1 to 9, columns 2 to 4.
CGXRange& CGXRange::ExpandToCells(ROWCOL gridTop, ROWCOL gridLeft, ROWCOL gridBottom, ROWCOL gridRight) {
    switch (type) {
    case kRows:
        left = gridLeft;
        right = gridRight;
        break;
    case kColumns:
        top = gridTop;
        bottom = gridBottom;
        break;
    case kTable:
        top = gridTop;
        left = gridLeft;
        bottom = gridBottom;
        right = gridRight;
        break;
    default:
        break;
    }
    type = kCells;
    return *this;
}

BOOL CGXRange::ContainsCell(ROWCOL row, ROWCOL col) const {
    if (!valid) {
        return FALSE;
    }
    switch (type) {
    case kTable:
        return TRUE;
    case kRows:
        return top <= row && row <= bottom;
    case kColumns:
        return left <= col && col <= right;
    default:
        return top <= row && row <= bottom && left <= col && col <= right;
    }
}

// New sides are computed before the fields they come from change, so this object may itself be a
// or b.
BOOL CGXRange::IntersectRanges(const CGXRange& a, const CGXRange& b) {
    if (a.type == kTable || b.type == kTable) {
        *this = b.type == kTable ? a : b;
        valid = TRUE;
        return TRUE;
    }
    if ((a.type == kRows && b.type == kColumns) || (a.type == kColumns && b.type == kRows)) {
        const CGXRange& rows = a.type == kRows ? a : b;
        const CGXRange& cols = a.type == kRows ? b : a;
        SetCells(rows.top, cols.left, rows.bottom, cols.right);
        return TRUE;
    }
    if (a.type == kRows || b.type == kRows) {
        // At most one of the two is a cells range here, and it lends its columns to the result.
        // Rows 2 to 5 with cells in rows 4 to 9, columns 1 to 3 give cells in rows 4 to 5, columns
        // 1 to 3; two rows ranges stay a rows range.
        const CGXRange* cells = a.type == kCells ? &a : b.type == kCells ? &b : nullptr;
        const ROWCOL newTop = std::max(a.top, b.top);
        const ROWCOL newBottom = std::min(a.bottom, b.bottom);
        type = cells ? kCells : kRows;
        top = newTop;
        bottom = newBottom;
        left = cells ? cells->left : 0;
        right = cells ? cells->right : 0;
        valid = top <= bottom;
        return valid;
    }
    if (a.type == kColumns || b.type == kColumns) {
        const CGXRange* cells = a.type == kCells ? &a : b.type == kCells ? &b : nullptr;
        const ROWCOL newLeft = std::max(a.left, b.left);
        const ROWCOL newRight = std::min(a.right, b.right);
        type = cells ? kCells : kColumns;
        left = newLeft;
        right = newRight;
        top = cells ? cells->top : 0;
        bottom = cells ? cells->bottom : 0;
        valid = left <= right;
        return valid;
    }
    const ROWCOL newTop = std::max(a.top, b.top);
    const ROWCOL newLeft = std::max(a.left, b.left);
    const ROWCOL newBottom = std::min(a.bottom, b.bottom);
    const ROWCOL newRight = std::min(a.right, b.right);
    type = kCells;
    top = newTop;
    left = newLeft;
    bottom = newBottom;
    right = newRight;
    // Rows 1 to 2 and 4 to 6 give top 4 and bottom 2; such crossed sides are kept and the range is
    // only marked invalid.
    valid = top <= bottom && left <= right;
    return valid;
}

BOOL CGXRange::UnionRanges(const CGXRange& a, const CGXRange& b) {
    if (a.type == kTable || b.type == kTable || (a.type == kRows && b.type == kColumns) ||
        (a.type == kColumns && b.type == kRows)) {
        // Rows joined with columns fit no smaller kind of range than the table.
        SetTable();
    } else if (a.type == kColumns || b.type == kColumns) {
        // Cells are widened to whole columns: cells in columns 3 to 5 joined with columns 4 to 8
        // give columns 3 to 8.
        SetCols(std::min(a.left, b.left), std::max(a.right, b.right));
    } else if (a.type == kRows || b.type == kRows) {
        SetRows(std::min(a.top, b.top), std::max(a.bottom, b.bottom));
    } else {
        SetCells(std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                 std::max(a.right, b.right));
    }
    return TRUE;
}

void WriteRangeToArchive(CArchive& ar, const CGXRange& range) {
    ar << range.top << range.left << range.bottom << range.right << static_cast<BYTE>(range.type)
       << static_cast<BYTE>(range.valid ? 1 : 0);
}

void ReadRangeFromArchive(CArchive& ar, CGXRange& range) {
    BYTE type = 0;
    BYTE valid = 0;
    ar >> range.top >> range.left >> range.bottom >> range.right >> type >> valid;
    // The mask keeps the type within the four enumerators: a stored 6 reads as 2, kColumns.
    range.type = type & 3;
    range.valid = valid ? TRUE : FALSE;
}
