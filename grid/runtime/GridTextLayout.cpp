/*
 * Splits a cell's text into lines and supplies the width and left edge for placing each one.
 */
#include "grid/runtime/GridTextLayout.h"

#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "platform/framework/CDC.h"

#include <algorithm>

GridTextLines LayOutGridText(CDC* dc, LPCTSTR text, int length, const RECT& rect, UINT format) {
    GridTextLines lines;
    dc->GetTextMetricsW(&lines.metrics);
    lines.lineHeight = lines.metrics.tmHeight + lines.metrics.tmExternalLeading;
    // Lines taller than 19 are set one unit closer together: height 20 gives step 19, while height
    // 19 stays 19.
    lines.lineStep = lines.lineHeight > 19 ? lines.lineHeight - 1 : lines.lineHeight;
    lines.rect = rect;
    // CalcLines gets the copied rectangle, so the caller's stays unchanged, and the line limit
    // matches the room in starts and lengths.
    lines.count = GetDrawingAndFormatting()->CalcLines(dc, text, length, lines.rect, format, lines.starts,
                                                       lines.lengths, CGXDrawingAndFormatting::kMaxDrawnLines);
    return lines;
}

// Trailing blanks are left out, so right-aligned and centred lines are placed by their visible
// text. A blank line measures 0.
int MeasureGridTextLine(CDC* dc, LPCTSTR text, int length) {
    while (length > 0 && text[length - 1] == u' ') {
        --length;
    }
    return length > 0 ? dc->GetTextExtent(text, length).cx : 0;
}

// Right wins when both flags are set. Centring a width of 40 between 10 and 110 gives 10 + 60 / 2
// = 40. A line wider than the rectangle starts at its left edge, so its beginning stays visible.
int AlignGridTextLine(const RECT& rect, int lineWidth, UINT format) {
    int x = rect.left;
    if (format & kTextRight) {
        x = rect.right - lineWidth;
    } else if (format & kTextCenter) {
        x = rect.left + (rect.right - rect.left - lineWidth) / 2;
    }
    return std::max(x, static_cast<int>(rect.left));
}
