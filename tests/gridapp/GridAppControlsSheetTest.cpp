// The cell controls' sheet on the headless display: each row's cell is made by the application's factory
// as the kind of control its caption names, and the sheet opens with an empty undo history.
#include "GridAppControlsSheet.h"

#include "grid/engine/CGXControl.h"
#include "platform/framework/CWinApp.h"
#include "support/RecordedBoxes.h"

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

// A number typed into the spin cell outside its bounds is refused with the bounds named, the cell kept
// active with the text; one within them is stored.
TEST(GridAppControlsSheetTest, TheSpinCellRefusesATypedNumberOutsideItsBounds) {
    CWinApp winApp(u"GridAppControlsSheetTest");
    GridApp app;
    ASSERT_NE(OpenControlsSheet(app, CRect(20, 20, 460, 460)), nullptr);
    CGXGridWnd& grid = app.controls->View()->Grid();
    testsupport::RecordedBoxes boxes;
    const auto type = [&](const char16_t* text) {
        ASSERT_TRUE(grid.SetCurrentCell(kSpinRow, kControlCol));
        CGXControl* spin = grid.GetControlRowCol(kSpinRow, kControlCol);
        spin->SetActive(TRUE);
        spin->SetEditText(text);
        spin->SetModified(TRUE);
    };
    for (const char16_t* outside : {u"12", u"0"}) {
        type(outside);
        EXPECT_FALSE(grid.SetCurrentCell(kMaskRow, kControlCol)) << "refused";
        EXPECT_EQ(grid.GetValueRowCol(kSpinRow, kControlCol), CString(u"7"));
        grid.GetControlRowCol(kSpinRow, kControlCol)->SetModified(FALSE);
    }
    EXPECT_EQ(boxes.texts, (std::vector<std::u16string>(2, kSpinBoundsWarning)));
    type(u"9");
    EXPECT_TRUE(grid.SetCurrentCell(kMaskRow, kControlCol));
    EXPECT_EQ(grid.GetValueRowCol(kSpinRow, kControlCol), CString(u"9"));
    EXPECT_EQ(boxes.texts.size(), 2u);
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridapp
