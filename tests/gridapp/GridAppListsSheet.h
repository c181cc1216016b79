// The grid test application's sheet of list cells: one cell of each kind that offers a list of choices (the
// grid-drawn comboboxes, the combobox windows, the tabbed comboboxes of both kinds, the check-list combobox
// and the list box) in column 2, named in column 1. It is a document of its own, shown in a frame of its own.
#pragma once

#include "GridApp.h"

namespace gridapp {

// The sheet's rows, one a kind of cell.
enum ListsSheetRow : ROWCOL {
    kComboTextFitRow = 1,
    kComboChoiceRow,
    kComboWindowRow,
    kDropDownListWindowRow,
    kTabbedComboRow,
    kTabbedWindowRow,
    kCheckListRow,
    kListBoxRow,
    kListsSheetRows = kListBoxRow
};
constexpr ROWCOL kListCol = 2;

class ListsSheetDocument : public GridAppDocument {
    DECLARE_DYNCREATE(ListsSheetDocument)

protected:
    void Fill(CGXGridCore& grid) override;
};

// Opens the sheet in a frame of its own at `rect`, kept as the application's `lists` frame; shown.
GridAppFrame* OpenListsSheet(GridApp& app, const CRect& rect);

} // namespace gridapp
