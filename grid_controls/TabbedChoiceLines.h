// The tabbed comboboxes' choice lines: columns separated by TAB (at most ten of them measured and shown,
// each cut to 127 characters), any of which may name a bitmap of the library's pool. Measuring columns and
// a line's height, drawing a line in columns with separators, and the columns' widths and separator
// positions from what was measured and from the "TabList: Column Widths" text.
#pragma once

#include "platform/base/CRect.h"
#include "platform/base/CString.h"
#include "platform/base/WindowTypes.h"

#include <vector>

class CDC;

constexpr int kTabListMaxColumns = 10;
constexpr int kTabListColumnChars = 127;

// The choice list's lines (split at CR, LF or CR LF).
std::vector<CString> TabListLines(const CString& choices);
// Column `column` of the line, cut to 127 characters; empty when the line has fewer columns.
CString TabListColumn(LPCTSTR line, int column);
// The line as a list holds it: the line itself when the text column is 0 or less, else the text column's text
// and a TAB in front of it (so that the list finds lines by the text column).
CString TabListLine(const CString& line, int textColumn);
// Raises widths[i] of the first `maxColumns` columns to the column's width (a bitmap's width, else the text
// extent in the dc).
void MeasureTabColumns(CDC* dc, LPCTSTR line, int maxColumns, int* widths);
// Raises `height` to the height of every bitmap among the fields measured: the first field only, or fields 0
// to `columnCount` (after the first field when it is to be skipped). Text does not raise it.
void MeasureTabLineHeight(LPCTSTR line, int& height, BOOL onlyFirstColumn, BOOL skipFirstColumn, int columnCount);
// `size` raised to every line's text column (from line 1 when the first is a title): a bitmap's size, else
// the text's width in the dc.
CSize MeasureTabTextColumn(CDC* dc, const std::vector<CString>& lines, BOOL skipTitle, int textColumn, CSize size);
// The line in the rectangle: the background filled, a separator one pixel wide at each position (2 pixels
// left of it), each column's text (or bitmap) vertically centred from the previous position to its own.
void DrawTabLine(CDC* dc, const RECT& rect, LPCTSTR line, BOOL onlyFirstColumn, int textColumn, int columnCount,
                 const std::vector<int>& positions, COLORREF separator, COLORREF background, COLORREF text);

struct TabListLayout {
    int columnCount = 0;        // separators between the columns shown
    std::vector<int> positions; // each separator's distance from the left edge
    int totalWidth = 0;         // the columns' widths and a vertical scroll bar
};
// The columns measured (widths[i] -1 for a column no line has) laid out: a width from the text where it
// has digits at its place, else the measured width and 4 for a column shown (every column with showAll,
// else the text column's), 0 for one not shown.
TabListLayout LayoutTabColumns(const int* measured, const CString& widthsText, BOOL showAll, int textColumn);
