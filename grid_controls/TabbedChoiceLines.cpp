/*
 * Splits choice lines into TAB-separated columns, measures them, lays them out and draws them. A
 * caller measures its lines into an array of widths that starts at -1, passes that to the layout,
 * and draws each line with the count and positions it gets back. A field that the bitmap pool
 * knows by name is measured and drawn as that bitmap, otherwise as text. Lines with a text column
 * above 0 carry a copy of that column in front, which drawing skips.
 */
#include "grid_controls/TabbedChoiceLines.h"

#include "grid/base/GridChoiceList.h"
#include "grid/runtime/CGXDIB.h"
#include "grid/runtime/CGXDIBPool.h"
#include "platform/display/SystemMetrics.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// The bitmap a column names, or null; its size when there is one.
HGLOBAL TabListBitmap(const CString& text, CSize* size = nullptr) {
    HGLOBAL dib = text.IsEmpty() ? nullptr : GetDIBPool()->LookupDIB(text);
    if (dib && size) {
        CGXDIB picture;
        // The bitmap stays the pool's: its handle is lent to the picture to read the size and
        // detached again.
        picture.AttachHandle(dib);
        *size = CSize(picture.GetWidth(), picture.GetHeight());
        picture.DetachHandle();
    }
    return dib;
}

std::vector<CString> TabListFields(LPCTSTR line) {
    std::vector<CString> fields;
    const CString whole(line ? line : u"");
    int start = 0;
    for (;;) {
        const int tab = whole.Find(u'\t', start);
        // Without a further TAB the field runs to the end of the line. Empty fields are kept so
        // that column numbers hold: "a", TAB, TAB, "b" gives "a", "" and "b". An empty or null
        // line gives one empty field.
        fields.push_back(whole.Mid(start, (tab < 0 ? whole.GetLength() : tab) - start).Left(kTabListColumnChars));
        if (tab < 0) {
            return fields;
        }
        start = tab + 1;
    }
}

} // namespace

std::vector<CString> TabListLines(const CString& choices) {
    std::vector<CString> lines;
    CString rest = choices;
    CString line;
    while (!rest.IsEmpty()) {
        SplitFirstLine(rest, line);
        lines.push_back(line);
    }
    return lines;
}

CString TabListColumn(LPCTSTR line, int column) {
    // One unit more than the longest column, for the terminator.
    WCHAR buffer[kTabListColumnChars + 1];
    return GetTabColumnText(line, column, buffer, kTabListColumnChars);
}

CString TabListLine(const CString& line, int textColumn) {
    // With text column 2, the fields a, b, c become c, a, b, c.
    return textColumn <= 0 ? line : TabListColumn(line, textColumn) + u"\t" + line;
}

void MeasureTabColumns(CDC* dc, LPCTSTR line, int maxColumns, int* widths) {
    const std::vector<CString> fields = TabListFields(line);
    const int count = std::min(maxColumns, static_cast<int>(fields.size()));
    for (int i = 0; i < count; ++i) {
        CSize size;
        const int width = TabListBitmap(fields[static_cast<size_t>(i)], &size)
                              ? size.cx
                              : dc->GetTextExtent(fields[static_cast<size_t>(i)]).cx;
        // Widths are raised and not reset, so calls for several lines gather the widest of each
        // column. An empty field measures 0 and still lifts a starting -1, which marks the column
        // as present.
        widths[i] = std::max(widths[i], width);
    }
}

void MeasureTabLineHeight(LPCTSTR line, int& height, BOOL onlyFirstColumn, BOOL skipFirstColumn, int columnCount) {
    const std::vector<CString> fields = TabListFields(line);
    const size_t first = !onlyFirstColumn && skipFirstColumn ? 1 : 0;
    // `columnCount` counts separators, so one more field than that is looked at: a count of 2 with
    // the first field skipped takes fields 1, 2 and 3.
    const size_t last = onlyFirstColumn ? first : first + static_cast<size_t>(std::max(0, columnCount));
    for (size_t i = first; i <= last && i < fields.size(); ++i) {
        CSize size;
        if (TabListBitmap(fields[i], &size)) {
            height = std::max<int>(height, size.cy);
        }
    }
}

CSize MeasureTabTextColumn(CDC* dc, const std::vector<CString>& lines, BOOL skipTitle, int textColumn, CSize size) {
    for (size_t i = skipTitle ? 1 : 0; i < lines.size(); ++i) {
        const CString column = TabListColumn(lines[i], textColumn);
        // The column holds no TAB, so it is a single field and one width is enough.
        int widths[1] = {-1};
        MeasureTabColumns(dc, column, 1, widths);
        int height = 0;
        MeasureTabLineHeight(column, height, TRUE, FALSE, 0);
        size.cx = std::max<LONG>(size.cx, widths[0]);
        size.cy = std::max<LONG>(size.cy, height);
    }
    return size;
}

void DrawTabLine(CDC* dc, const RECT& rect, LPCTSTR line, BOOL onlyFirstColumn, int textColumn, int columnCount,
                 const std::vector<int>& positions, COLORREF separator, COLORREF background, COLORREF text) {
    const std::vector<CString> fields = TabListFields(line);
    size_t first = 0;
    if (onlyFirstColumn) {
        columnCount = 0;
    } else if (textColumn > 0) {
        first = 1;
    }
    // Positions are indexed up to this count, so it must not exceed their number.
    columnCount = std::min(columnCount, static_cast<int>(positions.size()));
    const CRect area(rect);
    dc->FillSolidRect(&area, background);
    for (int j = 0; j < columnCount; ++j) {
        dc->FillSolidRect(area.left + positions[static_cast<size_t>(j)] - 2, area.top, 1, area.Height(), separator);
    }
    dc->SetTextColor(text);
    dc->SetBkColor(background);
    dc->SetBkMode(TRANSPARENT);
    int left = area.left;
    // Runs once more than there are separators; the last column reaches to the right edge. When
    // only the first column is wanted the count is 0, and that field gets the whole rectangle.
    for (int column = 0; column <= columnCount; ++column) {
        const int right = column < columnCount ? area.left + positions[static_cast<size_t>(column)] : area.right;
        const size_t field = first + static_cast<size_t>(column);
        // A hidden column has the same position as the one before it, so its cell has no width and
        // is passed over. Its field number still counts, which keeps later fields in their own
        // columns.
        if (right > left && field < fields.size()) {
            CRect cell(left, area.top, right, area.bottom);
            if (HGLOBAL dib = TabListBitmap(fields[field])) {
                CGXDIB::Draw(dc, dib, cell, CGXDIB::kClipAndAlign, CGXDIB::kVCenter);
            } else {
                dc->DrawText(fields[field], &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
            }
        }
        left = right;
    }
}

// With measured widths 30, 50, 20, -1, the text "60;25" and showAll, the columns become 60, 25 and
// 20 + 4 = 24. That gives two separators at 60 and 85, and a total of 109 plus the scroll bar.
TabListLayout LayoutTabColumns(const int* measured, const CString& widthsText, BOOL showAll, int textColumn) {
    TabListLayout layout;
    std::vector<int> widths;
    int at = 0;
    const int length = widthsText.GetLength();
    const auto isDigit = [&](int i) { return i < length && widthsText[i] >= u'0' && widthsText[i] <= u'9'; };
    // The first -1 ends the columns, so the array is not read beyond it.
    for (int i = 0; i < kTabListMaxColumns && measured[i] != -1; ++i) {
        int width = 0;
        if (isDigit(at)) {
            while (isDigit(at)) {
                // The cap is applied at each digit, so the next multiplication by 10 cannot
                // overflow an int.
                width = std::min(width * 10 + (widthsText[at] - u'0'), 0xFFFF);
                ++at;
            }
            // Whatever stands between two numbers is a separator, however long, and the next
            // column starts at the next digit.
            while (at < length && !isDigit(at)) {
                ++at;
            }
        } else if (showAll || i == textColumn) {
            width = measured[i] + 4;
        }
        widths.push_back(width);
        layout.totalWidth += width;
    }
    // The last column has no separator after it; the lower limit covers the case of no columns.
    layout.columnCount = std::max(0, static_cast<int>(widths.size()) - 1);
    int sum = 0;
    for (int j = 0; j < layout.columnCount; ++j) {
        sum += widths[static_cast<size_t>(j)];
        layout.positions.push_back(sum);
    }
    layout.totalWidth += ::GetSystemMetrics(SM_CXVSCROLL);
    return layout;
}
