// The grid test application's layout sheet: a list of 150 items whose group names merge down column 2,
// whose notes float over the empty columns to their right, under column headers of which two are turned
// (45 and 90 degrees); double-clicking a column header sorts the rows by that column (again: the other way).
// It prints on three pages with the default header and footer. A document of its own, in a frame of its own.
#pragma once

#include "GridApp.h"

namespace gridapp {

constexpr ROWCOL kLayoutRows = 150;
constexpr ROWCOL kLayoutItemCol = 1;
constexpr ROWCOL kLayoutGroupCol = 2;
constexpr ROWCOL kLayoutScoreCol = 3;
constexpr ROWCOL kLayoutNoteCol = 4;
constexpr ROWCOL kLayoutCols = 6;
// Every seventh item has a note.
constexpr ROWCOL kLayoutNoteEvery = 7;

class LayoutSheetDocument : public GridAppDocument {
    DECLARE_DYNCREATE(LayoutSheetDocument)

protected:
    void Fill(CGXGridCore& grid) override;
};

// Opens the sheet in a frame of its own at `rect`, kept as the application's `layout` frame; shown.
GridAppFrame* OpenLayoutSheet(GridApp& app, const CRect& rect);

} // namespace gridapp
