// The list cells' sheet on the headless display: each row's cell is made by the application's factory as the
// kind of control its caption names, showing its value as that kind shows it.
#include "GridAppListsSheet.h"

#include "grid/engine/CGXControl.h"
#include "platform/framework/CWinApp.h"
#include "support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <string>

namespace gridapp {
namespace {

TEST(GridAppListsSheetTest, EachRowHoldsItsKindOfListCellShowingItsValue) {
    CWinApp winApp(u"GridAppListsSheetTest");
    GridApp app;
    ASSERT_NE(OpenListsSheet(app, CRect(20, 20, 460, 360)), nullptr);
    CGXGridWnd& grid = app.lists->View()->Grid();
    const struct {
        ListsSheetRow row;
        const char* kind;
        const char16_t* shown;
    } expected[] = {
        {kComboTextFitRow, "CGXComboBox", u"Green"},
        {kComboChoiceRow, "CGXComboBox", u"March"},
        {kComboWindowRow, "CGXComboBoxWnd", u"Birch"},
        {kDropDownListWindowRow, "CGXComboBoxWnd", u"Medium"},
        {kTabbedComboRow, "CGXTabbedComboBox", u"France"},
        {kTabbedWindowRow, "CGXTabbedComboBoxWnd", u"Italy"},
        {kCheckListRow, "CGXCheckListComboBox", u"Week days"},
        {kListBoxRow, "CGXListBox", u"line 7"},
    };
    for (const auto& cell : expected) {
        CGXControl* control = grid.GetControlRowCol(cell.row, kListCol);
        ASSERT_NE(control, nullptr) << cell.row;
        EXPECT_EQ(std::string(control->GetTypeRecord().name), cell.kind) << cell.row;
        CString shown;
        control->ValueToDisplayText(shown, cell.row, kListCol, nullptr, grid.LookupStyleRowCol(cell.row, kListCol));
        EXPECT_EQ(shown, CString(cell.shown)) << cell.row;
        EXPECT_FALSE(grid.GetValueRowCol(cell.row, 1).IsEmpty()) << "row " << cell.row << "'s caption";
    }
    EXPECT_EQ(grid.GetRowCount(), static_cast<ROWCOL>(kListsSheetRows));
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridapp
