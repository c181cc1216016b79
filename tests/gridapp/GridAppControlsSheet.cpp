/*
 * Fills a grid from a table in two passes and opens it in a frame. The first pass gives each row a
 * caption, a control id and a starting value; the second lays small styles over single cells to
 * add masks, bounds, choices and wrapping. This works because every write merges into what the
 * cell already holds, so a later style need name only what it adds.
 */
#include "GridAppControlsSheet.h"

#include "grid/engine/CGXControl.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXRadioButtonEx.h"
#include "grid_controls/CGXSpinEdit.h"

namespace gridapp {

IMPLEMENT_DYNCREATE(ControlsSheetDocument, GridAppDocument)

namespace {

struct ControlsSheetLine {
    ControlsSheetRow row;
    const char16_t* caption;
    WORD controlId;
    const char16_t* value;
};

// One entry for each row from kMaskRow to kRichRow. Entries are placed by their row field, not by
// their position here. The rich-text value is RTF source, so its backslashes are doubled.
const ControlsSheetLine kControlsSheetLines[] = {
    {kMaskRow, u"Masked edit", 52535, u"5551234"},
    {kSpinRow, u"Spin edit (1 to 9)", 52519, u"7"},
    {kHotSpotRow, u"Hot-spot edit", 52518, u"press the button"},
    {kScrollRow, u"Scrolling edit", 52521, u"a text long enough to wrap over the lines of this cell"},
    {kPasswordRow, u"Password", 52537, u"secret"},
    {kRadioRow, u"Radio buttons", 52515, u"1"},
    {kRadio3dRow, u"Radio buttons, 3-D", 52524, u"0"},
    {kRadioExRow, u"In a row, active", 20137, u"2"},
    {kRadioEx3dRow, u"3-D, active", 20136, u"1"},
    {kRichRow, u"Rich text", 52534,
     u"{\\rtf1{\\colortbl ;\\red0\\green0\\blue255;}{\\b Rich} {\\i text}, {\\cf1 coloured}}"},
};

// Merges the style into a single cell, given as a range whose corners coincide. Attributes the
// style leaves unset stay as they were, so the mask added in Fill does not undo the control id
// written before it.
void SetControlsSheetCell(CGXGridCore& grid, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    grid.SetStyleRange(CGXRange(row, col, row, col), &style, kMergeOverride, 0, nullptr, 0);
}

} // namespace

void ControlsSheetDocument::Fill(CGXGridCore& grid) {
    // kControlsSheetRows is an alias of kRichRow, 10, so a row added after kRichRow needs that
    // alias moved too.
    grid.SetRowCount(kControlsSheetRows, 0);
    grid.SetColCount(kControlCol, 0);
    grid.SetColWidth(1, 1, 120, nullptr, 0);
    grid.SetColWidth(kControlCol, kControlCol, 230, nullptr, 0);
    grid.SetValueRange(CGXRange(0, 1, 0, 1), u"Kind", kMergeOverride, 0);
    grid.SetValueRange(CGXRange(0, kControlCol, 0, kControlCol), u"Cell", kMergeOverride, 0);
    for (const ControlsSheetLine& line : kControlsSheetLines) {
        CGXStyle caption;
        caption.SetControlId(52513).SetValue(line.caption);
        SetControlsSheetCell(grid, line.row, 1, caption);
        CGXStyle cell;
        cell.SetControlId(line.controlId).SetValue(line.value);
        SetControlsSheetCell(grid, line.row, kControlCol, cell);
    }
    CGXStyle phone;
    phone.SetUserAttribute(CGXMaskControl::kMaskAttribute, u"(###) ###-####");
    SetControlsSheetCell(grid, kMaskRow, kControlCol, phone);
    // The arrows step within the bounds; a number typed outside them is refused as the cell is left.
    CGXStyle bounds;
    // The limits 1 and 9 also stand in the row's caption and in kSpinBoundsWarning, so all must
    // change together; the starting value 7 lies between them.
    bounds.SetUserAttribute(CGXSpinEdit::kMinAttribute, u"1")
        .SetUserAttribute(CGXSpinEdit::kMaxAttribute, u"9")
        .SetUserAttribute(kAttrValidMin, u"1")
        .SetUserAttribute(kAttrValidMax, u"9")
        .SetUserAttribute(kAttrValidWarning, kSpinBoundsWarning);
    SetControlsSheetCell(grid, kSpinRow, kControlCol, bounds);
    CGXStyle wrapped;
    wrapped.SetWrapText(TRUE);
    SetControlsSheetCell(grid, kScrollRow, kControlCol, wrapped);
    grid.SetRowHeight(kScrollRow, kScrollRow, 36, nullptr, 0);
    CGXStyle choices;
    choices.SetChoicesList(u"Red\nGreen\nBlue");
    // One range covers the four radio rows, 6 to 9, which works only while they stay consecutive
    // in the enum. The table's values for them run from 0 to 2, for three choices.
    grid.SetStyleRange(CGXRange(kRadioRow, kControlCol, kRadioEx3dRow, kControlCol), &choices, kMergeOverride,
                       0, nullptr, 0);
    grid.SetRowHeight(kRadioRow, kRadio3dRow, 52, nullptr, 0);
    // Row 8, kRadioExRow, is left out of the taller rows because its buttons are set side by side.
    grid.SetRowHeight(kRadioEx3dRow, kRadioEx3dRow, 52, nullptr, 0);
    CGXStyle inRow;
    inRow.SetUserAttribute(CGXRadioButtonEx::kAlignmentAttribute, u"1");
    SetControlsSheetCell(grid, kRadioExRow, kControlCol, inRow);
    // What is typed or pasted into the rich-text cell wraps, and its row grows with it.
    CGXStyle growing;
    growing.SetWrapText(TRUE).SetAutoSize(TRUE);
    SetControlsSheetCell(grid, kRichRow, kControlCol, growing);
}

GridAppFrame* OpenControlsSheet(GridApp& app, const CRect& rect) {
    InitGridApp();
    auto* document = new ControlsSheetDocument;
    document->SetTitle(u"Cell controls");
    app.controls = OpenGridAppFrame(document, 1, 1, rect, u"Grid - cell controls");
    return app.controls;
}

} // namespace gridapp
