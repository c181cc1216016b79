// The grid test application's sheet of cell controls: one cell of each extended kind (masked, spin,
// hot-spot, scrolling and password edits, the radio-button cells and the rich-text cell) in column 2, named
// in column 1.
// It is a document of its own, shown in a frame of its own.
#pragma once

#include "GridApp.h"

namespace gridapp {

// The sheet's rows, one a kind of cell.
enum ControlsSheetRow : ROWCOL {
    kMaskRow = 1,
    kSpinRow,
    kHotSpotRow,
    kScrollRow,
    kPasswordRow,
    kRadioRow,
    kRadio3dRow,
    kRadioExRow,
    kRadioEx3dRow,
    kRichRow,
    kControlsSheetRows = kRichRow
};
constexpr ROWCOL kControlCol = 2;
// What the spin cell says of a typed number outside its bounds.
inline constexpr const char16_t* kSpinBoundsWarning = u"Enter a number from 1 to 9.";

class ControlsSheetDocument : public GridAppDocument {
    DECLARE_DYNCREATE(ControlsSheetDocument)

protected:
    void Fill(CGXGridCore& grid) override;
};

// Opens the sheet in a frame of its own at `rect`, kept as the application's `controls` frame; shown.
GridAppFrame* OpenControlsSheet(GridApp& app, const CRect& rect);

} // namespace gridapp
