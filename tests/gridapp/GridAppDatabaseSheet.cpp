/*
 * Builds a sheet of database cells, including a picture made in memory. Fill writes a caption and
 * a control for each table row, then merges in what the table cannot carry: the picture's bytes,
 * wrapped as a variant in a user attribute, and the check box's third state. The bytes come from
 * DatabasePictureBytes, so no image file is needed.
 */
#include "GridAppDatabaseSheet.h"

#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXDaoBitmap.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "platform/base/CArrays.h"

#include <cstring>

namespace gridapp {

IMPLEMENT_DYNCREATE(DatabaseSheetDocument, GridAppDocument)

namespace {

constexpr WORD kDatabaseBitmapId = 20128;
constexpr WORD kDatabaseCheckBoxExId = 20130;
constexpr WORD kDatabaseCheckBoxEx3dId = 20131;
constexpr WORD kDatabaseObjectId = 20132;

// The caption must be set, as Fill passes it on unchecked; a null value means that the cell gets a
// control but no value.
struct DatabaseSheetLine {
    DatabaseSheetRow row;
    const char16_t* caption;
    WORD controlId;
    const char16_t* value;
};

const DatabaseSheetLine kDatabaseSheetLines[] = {
    {kBitmapRow, u"Picture field", kDatabaseBitmapId, nullptr},
    {kCheckBoxExRow, u"Check box, 3 states", kDatabaseCheckBoxExId, u"1"},
    {kCheckBoxEx3dRow, u"Check box, 3-D", kDatabaseCheckBoxEx3dId, u"0"},
    {kObjectRow, u"Embedded object", kDatabaseObjectId, u"(none)"},
};

void SetDatabaseSheetCell(CGXGridCore& grid, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    grid.SetStyleRange(CGXRange(row, col, row, col), &style, kMergeOverride, 0, nullptr, 0);
}

// Copies the bytes rather than storing through a DWORD pointer, since the offsets used, such as
// 10, need not be aligned. The offset counts from the start of the vector, so callers add kHeader,
// and four bytes must exist there.
void PutDatabaseDword(std::vector<BYTE>& bytes, size_t at, DWORD value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

} // namespace

std::vector<BYTE> DatabasePictureBytes() {
    constexpr int kWidth = 48;
    constexpr int kHeight = 24;
    // Bitmap rows are padded to multiples of four bytes; 48 * 3 = 144 already is one, so a width
    // that breaks this would need padding added.
    constexpr size_t kStride = kWidth * 3;
    constexpr size_t kHeader = 8;
    constexpr size_t kBits = 14 + 40;
    std::vector<BYTE> bytes(kHeader + kBits + kStride * kHeight, 0);
    // The length is given explicitly because the text has zero bytes inside it, at which a string
    // copy would stop.
    std::memcpy(bytes.data(), "DBPIC\0\1\0", kHeader);
    BYTE* file = bytes.data() + kHeader;
    file[0] = 'B';
    file[1] = 'M';
    // Sizes and offsets inside the bitmap leave out the 8-byte header: the vector holds 8 + 54 +
    // 144 * 24 = 3518 bytes, the file 3510, and its pixels start at 54.
    PutDatabaseDword(bytes, kHeader + 2, static_cast<DWORD>(bytes.size() - kHeader));
    PutDatabaseDword(bytes, kHeader + 10, static_cast<DWORD>(kBits));
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = kWidth;
    info.biHeight = kHeight;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::memcpy(file + 14, &info, sizeof info);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            BYTE* pixel = file + kBits + static_cast<size_t>(y) * kStride + static_cast<size_t>(x) * 3;
            // The division turns x into a band number: 0 to 15 gives 0, 16 to 31 gives 1, 32 to 47
            // gives 2. At x = 20, 60 / 48 is 1, so byte 1, green, is set. All rows are alike, so
            // their bottom-up order does not show.
            pixel[2 - x * 3 / kWidth] = 255; // blue, green, red in the file's order
        }
    }
    return bytes;
}

void DatabaseSheetDocument::Fill(CGXGridCore& grid) {
    grid.SetRowCount(kDatabaseSheetRows, 0);
    grid.SetColCount(kDatabaseCol, 0);
    grid.SetColWidth(1, 1, 140, nullptr, 0);
    grid.SetColWidth(kDatabaseCol, kDatabaseCol, 140, nullptr, 0);
    grid.SetValueRange(CGXRange(0, 1, 0, 1), u"Field", kMergeOverride, 0);
    grid.SetValueRange(CGXRange(0, kDatabaseCol, 0, kDatabaseCol), u"Cell", kMergeOverride, 0);
    for (const DatabaseSheetLine& line : kDatabaseSheetLines) {
        CGXStyle caption;
        caption.SetControlId(52513).SetValue(line.caption);
        SetDatabaseSheetCell(grid, line.row, 1, caption);
        CGXStyle cell;
        cell.SetControlId(line.controlId);
        // The picture row has no value; its content is the attribute merged in below.
        if (line.value) {
            cell.SetValue(line.value);
        }
        SetDatabaseSheetCell(grid, line.row, kDatabaseCol, cell);
    }
    const std::vector<BYTE> picture = DatabasePictureBytes();
    // COleVariant takes a CByteArray, not a vector, hence the copy.
    CByteArray array;
    for (BYTE b : picture) {
        array.Add(b);
    }
    auto* attribute = new CGXOleVarUserAttribute;
    attribute->SetVariant(COleVariant(array));
    CGXStyle pictureStyle;
    pictureStyle.SetUserAttributeObject(CGXDaoBitmap::kBitmapAttribute, attribute)
        .SetHorizontalAlignment(kTextCenter)
        .SetVerticalAlignment(kTextVCenter);
    SetDatabaseSheetCell(grid, kBitmapRow, kDatabaseCol, pictureStyle);
    grid.SetRowHeight(kBitmapRow, kBitmapRow, 32, nullptr, 0);
    CGXStyle threeStates;
    threeStates.SetTriState(TRUE);
    SetDatabaseSheetCell(grid, kCheckBoxExRow, kDatabaseCol, threeStates);
}

GridAppFrame* OpenDatabaseSheet(GridApp& app, const CRect& rect) {
    InitGridApp();
    auto* document = new DatabaseSheetDocument;
    document->SetTitle(u"Database cells");
    app.database = OpenGridAppFrame(document, 1, 1, rect, u"Grid - database cells");
    return app.database;
}

} // namespace gridapp
