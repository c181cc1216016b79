/*
 * Measures what one cell needs: it picks the text, answers with the bitmap's size if the text
 * names one, and otherwise measures with the cell's font selected into the caller's dc. The text
 * size comes from the height at the present width, from the wrapped lines if they fit the cell, or
 * from the pieces SplitFirstLine cuts off. Each result goes through AddBorderSize.
 */
#include "grid_features/CGXCalcSizeImp.h"

#include "grid/base/GridChoiceList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDIB.h"
#include "grid/runtime/CGXDIBPool.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "platform/framework/AfxControls.h"
#include "platform/framework/CDC.h"

#include <algorithm>

void InstallCalcSize(CGXGridCore* grid) {
    grid->InstallFeature<CGXCalcSizeImp>(kFeatureCalcSize);
}

CSize CGXCalcSizeImp::CalcSize(CGXGridCore* grid, CGXControl* control, CDC* dc, ROWCOL row, ROWCOL col,
                               const CGXStyle& style, const CGXStyle* standard, BOOL heightForWidth, int) {
    CString text;
    const CGXGridParam* param = grid->GetParam();
    if (param && (param->m_wDisplayFlags & 0x2)) {
        text = grid->GetStoredValueRowCol(row, col);
    } else {
        control->ValueToDisplayText(text, row, col, nullptr, style);
    }
    // A value naming a bitmap shows the bitmap, unless the cell edits its text in a window.
    if (!text.IsEmpty() && !control->IsWindowKindOf(RUNTIME_CLASS(CEdit))) {
        if (HGLOBAL dib = GetDIBPool()->LookupDIB(text)) {
            CGXDIB picture;
            picture.AttachHandle(dib);
            return control->AddBorderSize(picture.GetWidth(), picture.GetHeight(), style);
        }
    }

    CFont* oldFont = control->SelectCellFont(dc, style, standard);
    // A cell covering others is measured against the whole span, with widths and heights summed
    // over its columns and rows.
    CGXRange span(row, col, row, col);
    grid->GetSpannedRangeRowCol(row, col, span);
    const CRect cell(0, 0, grid->CalcSumOfColWidths(span.left, span.right),
                     grid->CalcSumOfRowHeights(span.top, span.bottom));
    const CRect inner = control->GetInnerRect(row, col, &cell, &style);
    UINT format = 0;
    if (style.GetIncludeHorizontalAlignment()) {
        format |= static_cast<UINT>(style.GetHorizontalAlignment()) & (kTextCenter | kTextRight);
    }
    if (style.GetIncludeVerticalAlignment()) {
        format |= static_cast<UINT>(style.GetVerticalAlignment()) & (kTextVCenter | kTextBottom);
    }
    TEXTMETRICW metrics{};
    dc->GetTextMetricsW(&metrics);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    int width = 0;
    int height = 0;
    // An empty cell still gets one character's width and one line, so it does not shrink to its
    // borders.
    if (text.IsEmpty()) {
        width = metrics.tmMaxCharWidth;
        height = lineHeight + 1;
    } else {
        format |= kTextWordBreak | kTextNoPrefix;
        const BOOL wrap = style.GetIncludeWrapText() && style.GetWrapText();
        int starts[CGXDrawingAndFormatting::kMaxDrawnLines];
        int lengths[CGXDrawingAndFormatting::kMaxDrawnLines];
        int lines = 1;
        if (wrap) {
            // The bottom is set far away so that only the width limits the layout.
            RECT area{inner.left, inner.top, inner.right, 0x7FFF};
            lines = GetDrawingAndFormatting()->CalcLines(dc, text, -1, area, format, starts, lengths,
                                                         CGXDrawingAndFormatting::kMaxDrawnLines);
        }
        if (heightForWidth) {
            width = inner.Width();
            // Three wrapped lines of 16 pixels give 3 * 16 + 1 = 49; without wrapping the answer
            // is 17 however long the text is.
            height = (wrap ? lines * lineHeight : lineHeight) + 1;
        } else if (wrap && lines * lineHeight + 1 <= inner.Height()) {
            // The present wrapping is kept only if it fits: three lines of 16 need an inner height
            // of 49, and at 48 the unwrapped lines are measured instead.
            for (int i = 0; i < lines; ++i) {
                width = std::max<int>(width, dc->GetTextExtent(static_cast<LPCTSTR>(text) + starts[i], lengths[i]).cx);
                height += lineHeight;
            }
        } else {
            CString rest = text;
            CString line;
            int broken = 0;
            // The test comes last so that the final piece, for which the answer is negative, is
            // measured too.
            do {
                broken = SplitFirstLine(rest, line);
                width = std::max<int>(width, dc->GetTextExtent(line).cx);
                height += lineHeight;
            } while (broken >= 0);
        }
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    return control->AddBorderSize(width, height, style);
}
