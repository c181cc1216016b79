// The cell controls' sheet on the headless display: each row's cell is made by the application's factory
// as the kind of control its caption names, and the sheet opens with an empty undo history.
#include "GridAppControlsSheet.h"

#include "grid/engine/CGXControl.h"
#include "platform/framework/CWinApp.h"

#include <gtest/gtest.h>

#include <string>

namespace gridapp {
namespace {

TEST(GridAppControlsSheetTest, EachRowHoldsItsKindOfCell) {
    CWinApp winApp(u"GridAppControlsSheetTest");
    GridApp app;
    ASSERT_NE(OpenControlsSheet(app, CRect(20, 20, 460, 460)), nullptr);
    CGXGridWnd& grid = app.controls->View()->Grid();
    const struct {
        ControlsSheetRow row;
        const char* kind;
    } expected[] = {
        {kMaskRow, "CGXMaskControl"},         {kSpinRow, "CGXSpinEdit"},
        {kHotSpotRow, "CGXHotSpotEdit"},      {kScrollRow, "CGXVScrollEdit"},
        {kPasswordRow, "CGXPasswordControl"}, {kRadioRow, "CGXRadioButton"},
        {kRadio3dRow, "CGXRadioButton"},      {kRadioExRow, "CGXRadioButtonEx"},
        {kRadioEx3dRow, "CGXRadioButtonEx"},     {kRichRow, "CGXRichEditCtrl"},
    };
    for (const auto& cell : expected) {
        CGXControl* control = grid.GetControlRowCol(cell.row, kControlCol);
        ASSERT_NE(control, nullptr) << cell.row;
        EXPECT_EQ(std::string(control->GetTypeRecord().name), cell.kind) << cell.row;
        EXPECT_FALSE(grid.GetValueRowCol(cell.row, 1).IsEmpty()) << "row " << cell.row << "'s caption";
    }
    EXPECT_EQ(grid.GetRowCount(), static_cast<ROWCOL>(kControlsSheetRows));
    EXPECT_TRUE(grid.GetParam()->GetUndoList().IsEmpty());
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridapp
