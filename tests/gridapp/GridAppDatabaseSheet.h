// The grid test application's sheet of database cells, in a frame of its own: a picture kept as bytes (a
// header of the database's own before a bitmap file, as a database delivers a picture field) in a bitmap
// field cell, the check boxes with an active state (the flat one with three states), and an OLE object
// cell, for which Linux has no servers.
#pragma once

#include "GridApp.h"

#include <vector>

namespace gridapp {

enum DatabaseSheetRow : ROWCOL {
    kBitmapRow = 1,
    kCheckBoxExRow,
    kCheckBoxEx3dRow,
    kObjectRow,
    kDatabaseSheetRows = kObjectRow
};
constexpr ROWCOL kDatabaseCol = 2;

class DatabaseSheetDocument : public GridAppDocument {
    DECLARE_DYNCREATE(DatabaseSheetDocument)

protected:
    void Fill(CGXGridCore& grid) override;
};

// The picture field's bytes: an 8-byte header, then a bitmap file 48 x 24 pixels in three bands, red, green
// and blue from the left.
std::vector<BYTE> DatabasePictureBytes();
// Opens the sheet in a frame of its own at `rect`, kept as the application's `database` frame; shown.
GridAppFrame* OpenDatabaseSheet(GridApp& app, const CRect& rect);

} // namespace gridapp
