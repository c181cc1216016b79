// The grid test application's gallery: one cell of every cell control the library's factory makes, one a
// row, named in column 1 by its id and the control's own name and shown in column 2 with a value (the
// application's grids are browser grids, so the object preview is there too).
// It is a document of its own, shown in a frame of its own.
#pragma once

#include "GridApp.h"

#include <vector>

namespace gridapp {

constexpr ROWCOL kGalleryCol = 2;

class GallerySheetDocument : public GridAppDocument {
    DECLARE_DYNCREATE(GallerySheetDocument)

protected:
    void Fill(CGXGridCore& grid) override;
};

// The control ids of the gallery's rows, from row 1 on.
const std::vector<WORD>& GalleryControlIds();
// The row of a control id, or 0.
ROWCOL GalleryRowOf(WORD controlId);

// Opens the sheet in a frame of its own at `rect`, kept as the application's `gallery` frame; shown.
GridAppFrame* OpenGallerySheet(GridApp& app, const CRect& rect);

} // namespace gridapp
