/*
 * Builds a small sheet from a constant table, in which one entry describes one row: its caption,
 * the kind of control, the stored value and the choices. Fill sizes the grid, writes the headings
 * in row 0, then turns each entry into two cell styles. OpenListsSheet creates the document and
 * hands it to a new frame, which it records in the application object.
 */
#include "GridAppListsSheet.h"

#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXTabbedComboBox.h"

namespace gridapp {

IMPLEMENT_DYNCREATE(ListsSheetDocument, GridAppDocument)

namespace {

struct ListsSheetLine {
    ListsSheetRow row;
    const char16_t* caption;
    WORD controlId;
    // What the cell stores, which need not be the text it shows: "3" in the month row appears as
    // March.
    const char16_t* value;
    const char16_t* choices;
};

// Newlines separate the rows and tabs the columns. The first row holds titles, and Fill refers to
// the columns by zero-based index, so reordering them means changing the attributes there too.
constexpr const char16_t* kListsSheetCountries =
    u"Code\tCountry\tCapital\nDE\tGermany\tBerlin\nFR\tFrance\tParis\nIT\tItaly\tRome\nES\tSpain\tMadrid\n"
    u"PT\tPortugal\tLisbon\nNL\tNetherlands\tAmsterdam\nAT\tAustria\tVienna\nBE\tBelgium\tBrussels\n"
    u"DK\tDenmark\tCopenhagen\nFI\tFinland\tHelsinki\nGR\tGreece\tAthens\nIE\tIreland\tDublin\n"
    u"PL\tPoland\tWarsaw\nSE\tSweden\tStockholm";

// Each entry names its own row, so the order here does not matter, but a row without an entry gets
// neither caption nor control.
const ListsSheetLine kListsSheetLines[] = {
    {kComboTextFitRow, u"Combo box, text-fit", 52527, u"Green", u"Red\nGreen\nBlue\nYellow"},
    {kComboChoiceRow, u"Month (one-based)", 52531, u"3",
     u"January\nFebruary\nMarch\nApril\nMay\nJune\nJuly\nAugust\nSeptember\nOctober\nNovember\nDecember"},
    {kComboWindowRow, u"Combo box window", 52528, u"Birch",
     u"Alder\nAsh\nBeech\nBirch\nCedar\nCherry\nChestnut\nCypress\nElm\nFir\nHazel\nHolly\nLarch\nLime\n"
     u"Maple\nOak\nPine\nPoplar\nSpruce\nWillow"},
    {kDropDownListWindowRow, u"Drop-down list", 52529, u"Medium", u"Low\nMedium\nHigh"},
    {kTabbedComboRow, u"Tabbed combo box", 52541, u"FR", kListsSheetCountries},
    {kTabbedWindowRow, u"Tabbed drop-down list", 52540, u"IT", kListsSheetCountries},
    {kCheckListRow, u"Check list", 52542, u"21", u"Week days\nMonday\nTuesday\nWednesday\nThursday\nFriday\nSaturday\nSunday"},
    {kListBoxRow, u"List box", 52522, u"line 7",
     u"line 0\nline 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9"},
};

} // namespace

void ListsSheetDocument::Fill(CGXGridCore& grid) {
    // The count equals the last row's number, 8, because heading row 0 is not counted.
    grid.SetRowCount(kListsSheetRows, 0);
    grid.SetColCount(kListCol, 0);
    grid.SetColWidth(1, 1, 140, nullptr, 0);
    grid.SetColWidth(kListCol, kListCol, 200, nullptr, 0);
    grid.SetValueRange(CGXRange(0, 1, 0, 1), u"Kind", kMergeOverride, 0);
    grid.SetValueRange(CGXRange(0, kListCol, 0, kListCol), u"Cell", kMergeOverride, 0);
    for (const ListsSheetLine& line : kListsSheetLines) {
        CGXStyle caption;
        caption.SetControlId(52513).SetValue(line.caption);
        grid.SetStyleRange(CGXRange(line.row, 1, line.row, 1), &caption, kMergeOverride, 0, nullptr, 0);
        CGXStyle cell;
        cell.SetControlId(line.controlId).SetValue(line.value).SetChoicesList(line.choices);
        // With key column 0 and text column 1, a stored "FR" finds the line "FR, France, Paris"
        // and shows France.
        if (line.controlId == 52541 || line.controlId == 52540) {
            // The country's name shown, its code stored, the capitals beside them in the list.
            cell.SetUserAttribute(CGXTabbedComboBox::kKeyColumnAttribute, u"0")
                .SetUserAttribute(CGXTabbedComboBox::kTextColumnAttribute, u"1")
                .SetUserAttribute(CGXTabbedComboBox::kTitlesAttribute, u"1");
        }
        grid.SetStyleRange(CGXRange(line.row, kListCol, line.row, kListCol), &cell, kMergeOverride, 0, nullptr, 0);
    }
    grid.SetRowHeight(kListBoxRow, kListBoxRow, 48, nullptr, 0);
}

GridAppFrame* OpenListsSheet(GridApp& app, const CRect& rect) {
    // Done here so that this sheet can be opened without the application's other frames.
    InitGridApp();
    auto* document = new ListsSheetDocument;
    document->SetTitle(u"List cells");
    app.lists = OpenGridAppFrame(document, 1, 1, rect, u"Grid - list cells");
    return app.lists;
}

} // namespace gridapp
