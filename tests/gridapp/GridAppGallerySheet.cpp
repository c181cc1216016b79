/*
 * Builds a sheet from one table, with a caption in column 1 and a live cell in column 2 of each
 * row. The table's order fixes the row numbers, and the id list and row lookup are both derived
 * from it, so callers find cells by control id rather than by position. Filling goes in two
 * passes: first the id, value and choices of each table line, then extra attributes for the few
 * controls that get them. Opening the sheet creates the document, gives it to a new frame and
 * records that frame in the application object.
 */
#include "GridAppGallerySheet.h"

#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "grid_input/CGXCurrencyEdit.h"

#include <algorithm>

namespace gridapp {

IMPLEMENT_DYNCREATE(GallerySheetDocument, GridAppDocument)

namespace {

// `choices` may be null, which leaves the cell without a choice list, and a `height` of 0 keeps
// the row's default height. `value` goes straight into the style, so a cell with nothing to show
// has an empty string there, not null.
struct GalleryLine {
    WORD controlId;
    const char16_t* value;
    const char16_t* choices;
    int height;
};

constexpr const char16_t* kGalleryColours = u"Red\nGreen\nBlue";
// Newlines part the lines and tabs the columns. The first line holds the column titles, which the
// tabbed cells' attributes in Fill account for.
constexpr const char16_t* kGalleryCountries =
    u"Code\tCountry\nDE\tGermany\nFR\tFrance\nIT\tItaly\nES\tSpain\nPT\tPortugal";

// In the order of the factory's registration.
const GalleryLine kGalleryLines[] = {
    {52512, u"An edit cell", nullptr, 0},
    {52520, u"Header", nullptr, 0},
    {52527, u"Green", u"Red\nGreen\nBlue\nYellow", 0},
    {52517, u"Blue", kGalleryColours, 0},
    {52526, u"2", kGalleryColours, 0},
    {52525, u"1", kGalleryColours, 0},
    {52531, u"3", kGalleryColours, 0},
    {52532, u"0", kGalleryColours, 0},
    {52528, u"Birch", u"Alder\nAsh\nBeech\nBirch\nCedar", 0},
    {52529, u"Medium", u"Low\nMedium\nHigh", 0},
    {52522, u"Green", kGalleryColours, 48},
    {52513, u"Static text", nullptr, 0},
    {52514, u"", u"Press me", 0},
    {52515, u"1", kGalleryColours, 52},
    {52524, u"2", kGalleryColours, 52},
    {52516, u"1", nullptr, 0},
    {52523, u"0", nullptr, 0},
    {20130, u"1", nullptr, 0},
    {20131, u"0", nullptr, 0},
    {20137, u"1", kGalleryColours, 52},
    {20136, u"0", kGalleryColours, 52},
    {52535, u"5551234", nullptr, 0},
    {52536, u"60", nullptr, 0},
    {52537, u"secret", nullptr, 0},
    {52539, u"FR", kGalleryCountries, 0},
    {52540, u"IT", kGalleryCountries, 0},
    {52541, u"DE", kGalleryCountries, 0},
    {52534, u"{\\rtf1{\\b Rich} {\\i text}}", nullptr, 0},
    {52542, u"5", u"Days\nMonday\nTuesday\nWednesday", 0},
    {52519, u"5", nullptr, 0},
    {52518, u"press the button", nullptr, 0},
    {52521, u"a text long enough to wrap over the lines of this cell", nullptr, 36},
    {52543, u"3/14/2024", nullptr, 0},
    {52544, u"3/14/2024 1:05:09 PM", nullptr, 0},
    {52545, u"-1234.5", nullptr, 0},
    {20128, u"", nullptr, 0},
    {20132, u"", nullptr, 0},
};

// Merges into what the cell already has: a style holding a single attribute leaves the control id
// and value set earlier in place. Fill's second pass depends on this.
void SetGalleryCell(CGXGridCore& grid, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    grid.SetStyleRange(CGXRange(row, col, row, col), &style, kMergeOverride, 0, nullptr, 0);
}

} // namespace

const std::vector<WORD>& GalleryControlIds() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<WORD> ids = [] {
        std::vector<WORD> out;
        for (const GalleryLine& line : kGalleryLines) {
            out.push_back(line.controlId);
        }
        return out;
    }();
    return ids;
}

ROWCOL GalleryRowOf(WORD controlId) {
    const std::vector<WORD>& ids = GalleryControlIds();
    const auto found = std::find(ids.begin(), ids.end(), controlId);
    // Rows count from 1: the first id, 52512, is found at offset 0 and gives row 1. An id listed
    // twice would give its first row. Since 0 is also the header row, each id that Fill looks up
    // has to stay in the table.
    return found == ids.end() ? 0 : static_cast<ROWCOL>(found - ids.begin()) + 1;
}

void GallerySheetDocument::Fill(CGXGridCore& grid) {
    const ROWCOL rows = static_cast<ROWCOL>(std::size(kGalleryLines));
    // The counts come before any cell is written, so that every row and column addressed below
    // exists.
    grid.SetRowCount(rows, 0);
    grid.SetColCount(kGalleryCol, 0);
    grid.SetColWidth(1, 1, 250, nullptr, 0);
    grid.SetColWidth(kGalleryCol, kGalleryCol, 220, nullptr, 0);
    grid.SetValueRange(CGXRange(0, 1, 0, 1), u"Control", kMergeOverride, 0);
    grid.SetValueRange(CGXRange(0, kGalleryCol, 0, kGalleryCol), u"Cell", kMergeOverride, 0);
    for (ROWCOL row = 1; row <= rows; ++row) {
        // Row 0 holds the titles, so row 1 reads entry 0 and the last row reads the last entry.
        const GalleryLine& line = kGalleryLines[row - 1];
        CString name;
        // The control id doubles as the string resource id of the control's name.
        name.LoadString(line.controlId);
        CString caption;
        // Format takes variable arguments, so both are cast to exactly what %u and %s read.
        caption.Format(u"%u  %s", static_cast<unsigned>(line.controlId), static_cast<LPCTSTR>(name));
        CGXStyle captionStyle;
        captionStyle.SetControlId(52513).SetValue(caption);
        SetGalleryCell(grid, row, 1, captionStyle);
        CGXStyle cell;
        cell.SetControlId(line.controlId).SetValue(line.value);
        if (line.choices) {
            cell.SetChoicesList(line.choices);
        }
        SetGalleryCell(grid, row, kGalleryCol, cell);
        if (line.height) {
            grid.SetRowHeight(row, row, line.height, nullptr, 0);
        }
    }
    // From here on each style carries only what its control needs beyond the table's value and
    // choices.
    CGXStyle phone;
    phone.SetUserAttribute(CGXMaskControl::kMaskAttribute, u"(###) ###-####");
    SetGalleryCell(grid, GalleryRowOf(52535), kGalleryCol, phone);
    // The table's value for this cell, 5, lies within these bounds.
    CGXStyle bounds;
    bounds.SetUserAttribute(CGXSpinEdit::kMinAttribute, u"1")
        .SetUserAttribute(CGXSpinEdit::kMaxAttribute, u"9");
    SetGalleryCell(grid, GalleryRowOf(52519), kGalleryCol, bounds);
    CGXStyle wrapped;
    wrapped.SetWrapText(TRUE);
    SetGalleryCell(grid, GalleryRowOf(52521), kGalleryCol, wrapped);
    CGXStyle inRow;
    inRow.SetUserAttribute(51057, u"1");
    SetGalleryCell(grid, GalleryRowOf(20137), kGalleryCol, inRow);
    for (WORD tabbed : {WORD(52539), WORD(52540), WORD(52541)}) {
        CGXStyle columns;
        // Columns count from 0: the values FR, IT and DE in the table are codes from column 0, and
        // column 1 has the country names.
        columns.SetUserAttribute(CGXTabbedComboBox::kKeyColumnAttribute, u"0")
            .SetUserAttribute(CGXTabbedComboBox::kTextColumnAttribute, u"1")
            .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1");
        SetGalleryCell(grid, GalleryRowOf(tabbed), kGalleryCol, columns);
    }
    CGXStyle progress;
    progress.SetUserAttribute(51025, u"0").SetUserAttribute(51026, u"100").SetUserAttribute(51027, u"%d %%");
    SetGalleryCell(grid, GalleryRowOf(52536), kGalleryCol, progress);
    // The currency cell with its calculator button, and its decimal point shown while it is edited as when it
    // is not (no decimal line drawn in its place).
    CGXStyle currency;
    currency.SetUserAttribute(CGXCurrencyEdit::kAttrAttributes, u"10 1");
    SetGalleryCell(grid, GalleryRowOf(52545), kGalleryCol, currency);
}

GridAppFrame* OpenGallerySheet(GridApp& app, const CRect& rect) {
    InitGridApp();
    auto* document = new GallerySheetDocument;
    document->SetTitle(u"Cell gallery");
    // The same pointer is stored and returned, so a failed opening shows in both, and a second
    // call replaces the frame recorded before.
    app.gallery = OpenGridAppFrame(document, 1, 1, rect, u"Grid - every cell control");
    return app.gallery;
}

} // namespace gridapp
