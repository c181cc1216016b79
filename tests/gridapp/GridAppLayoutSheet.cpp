/*
 * Builds a demonstration grid of generated rows and opens it in a frame. OpenLayoutSheet creates
 * the document and passes it to OpenGridAppFrame; Fill then supplies the content: it sizes the
 * grid, writes the headers into row 0, styles whole columns for merging and floating, and writes
 * the data row by row. The row and column constants in the header drive the loops and ranges.
 */
#include "GridAppLayoutSheet.h"

#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"

namespace gridapp {

IMPLEMENT_DYNCREATE(LayoutSheetDocument, GridAppDocument)

namespace {

const char16_t* const kLayoutGroups[] = {u"North", u"East", u"South", u"West"};

void SetLayoutCell(CGXGridCore& grid, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    grid.SetStyleRange(CGXRange(row, col, row, col), &style, kMergeOverride, 0, nullptr, 0);
}

} // namespace

void LayoutSheetDocument::Fill(CGXGridCore& grid) {
    Param()->m_strTabName = u"Layout";
    grid.SetRowCount(kLayoutRows, 0);
    grid.SetColCount(kLayoutCols, 0);
    grid.SetColWidth(kLayoutItemCol, kLayoutGroupCol, 72, nullptr, 0);
    grid.SetColWidth(kLayoutScoreCol, kLayoutScoreCol, 56, nullptr, 0);
    grid.SetColWidth(kLayoutNoteCol, kLayoutCols, 80, nullptr, 0);
    grid.SetRowHeight(0, 0, 64, nullptr, 0);
    const char16_t* const headers[] = {u"Item", u"Group", u"Score", u"Note"};
    for (ROWCOL col = kLayoutItemCol; col <= kLayoutNoteCol; ++col) {
        // Columns count from 1 and the array from 0, so column 3 takes headers[2], "Score".
        grid.SetValueRange(CGXRange(0, col, 0, col), headers[col - 1], kMergeOverride, 0);
    }
    CGXStyle slanted;
    // Orientation is in tenths of a degree: 450 is 45 degrees, and 900 below is 90.
    slanted.SetValue(u"Slanted").SetFont(CGXFont().SetOrientation(450));
    SetLayoutCell(grid, 0, kLayoutCols - 1, slanted);
    CGXStyle upright;
    upright.SetValue(u"Upright").SetFont(CGXFont().SetOrientation(900));
    SetLayoutCell(grid, 0, kLayoutCols, upright);

    // Equal group names merge down their column; notes float over the empty cells to their right.
    CGXStyle merging;
    merging.SetMergeCell(2);
    grid.SetStyleRange(CGXRange().SetCols(kLayoutGroupCol, kLayoutGroupCol), &merging, kMergeOverride, 0, nullptr, 0);
    CGXStyle floating;
    floating.SetFloatCell(TRUE).SetFloodCell(TRUE);
    // The range includes the columns after the notes, which the loop below leaves empty so that a
    // long note has room to spread.
    grid.SetStyleRange(CGXRange().SetCols(kLayoutNoteCol, kLayoutCols), &floating, kMergeOverride, 0, nullptr, 0);
    for (ROWCOL row = 1; row <= kLayoutRows; ++row) {
        CString text;
        text.Format(u"Item %u", row);
        grid.SetValueRange(CGXRange(row, kLayoutItemCol, row, kLayoutItemCol), text, kMergeOverride, 0);
        // Integer division makes runs of three: rows 1 to 3 give North, 4 to 6 East, and row 13
        // (12 / 3 % 4 = 0) starts again at North.
        grid.SetValueRange(CGXRange(row, kLayoutGroupCol, row, kLayoutGroupCol), kLayoutGroups[(row - 1) / 3 % 4],
                           kMergeOverride, 0);
        // Scores 1 to 150, each once, in a scattered order.
        text.Format(u"%u", row * 37 % (kLayoutRows + 1));
        // Row 1 scores 37 and row 5 scores 185 - 151 = 34. No score repeats or is 0 as long as
        // kLayoutRows + 1 shares no factor with 37.
        grid.SetValueRange(CGXRange(row, kLayoutScoreCol, row, kLayoutScoreCol), text, kMergeOverride, 0);
        if (row % kLayoutNoteEvery == 0) {
            text.Format(u"A note on item %u runs on to its right", row);
            grid.SetValueRange(CGXRange(row, kLayoutNoteCol, row, kLayoutNoteCol), text, kMergeOverride, 0);
        }
    }
    grid.SetMergeCellsMode(1, FALSE);
    grid.SetFloatCellsMode(1, FALSE);
    Param()->m_bSortRowsByColHeader = TRUE;
}

GridAppFrame* OpenLayoutSheet(GridApp& app, const CRect& rect) {
    InitGridApp();
    auto* document = new LayoutSheetDocument;
    document->SetTitle(u"Layout");
    // The frame is kept in app.layout as well as returned, so callers can check the result and
    // later reach the grid through app.
    app.layout = OpenGridAppFrame(document, 1, 1, rect, u"Grid - layout");
    return app.layout;
}

} // namespace gridapp
