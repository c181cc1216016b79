// The database cells' sheet on the headless display: each row's cell is the kind its caption names, the
// picture field is drawn from its bytes (and kept by the browser grid), and the object cell's button tells
// that no server can insert an object.
#include "GridAppDatabaseSheet.h"

#include "grid/engine/CGXControl.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXDaoBitmap.h"
#include "grid_controls/CGXHotSpotButton.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "platform/framework/CWinApp.h"
#include "support/RecordedBoxes.h"

#include <gtest/gtest.h>

#include <string>

namespace gridapp {
namespace databasesheet {

TEST(GridAppDatabaseSheetTest, EachRowHoldsItsKindOfCellAndTheObjectCellHasNoServer) {
    CWinApp winApp(u"GridAppDatabaseSheetTest");
    GridApp app;
    ASSERT_NE(OpenDatabaseSheet(app, CRect(20, 20, 360, 240)), nullptr);
    GridAppGrid& grid = app.database->View()->Grid();
    const struct {
        DatabaseSheetRow row;
        const char* kind;
    } expected[] = {
        {kBitmapRow, "CGXDaoBitmap"},
        {kCheckBoxExRow, "CGXCheckBoxEx"},
        {kCheckBoxEx3dRow, "CGXCheckBoxEx"},
        {kObjectRow, "CGXOlePreview"},
    };
    for (const auto& cell : expected) {
        CGXControl* control = grid.GetControlRowCol(cell.row, kDatabaseCol);
        ASSERT_NE(control, nullptr) << cell.row;
        EXPECT_EQ(std::string(control->GetTypeRecord().name), cell.kind) << cell.row;
    }
    grid.UpdateWindow();
    EXPECT_EQ(grid.GetCachedBitmapCount(), 1u) << "the picture decoded once and kept";

    testsupport::RecordedBoxes boxes;
    grid.SetCurrentCell(kObjectRow, kDatabaseCol);
    auto* object = static_cast<CGXOlePreview*>(grid.GetControlRowCol(kObjectRow, kDatabaseCol));
    object->PlaceChildren(kObjectRow, kDatabaseCol, object->GetInnerRect(kObjectRow, kDatabaseCol));
    CRect button;
    object->GetButton()->GetRect(button);
    const POINT at = button.CenterPoint();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(boxes.texts, (std::vector<std::u16string>{u"Failed to invoke insert object dialog."}));
    EXPECT_EQ(grid.GetValueRowCol(kObjectRow, kDatabaseCol), CString(u"(none)"));
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

// Copied, the picture goes to the clipboard by reference to its bytes in this process; the cells redrawn
// before the paste take variants from the pool meanwhile.
TEST(GridAppDatabaseSheetTest, APictureCopiedToAnotherCellKeepsItsBytes) {
    CWinApp winApp(u"GridAppDatabaseSheetTest");
    GridApp app;
    ASSERT_NE(OpenDatabaseSheet(app, CRect(20, 20, 360, 240)), nullptr);
    GridAppGrid& grid = app.database->View()->Grid();
    const auto picture = [&](ROWCOL row) -> const COleVariant* {
        const CGXUserAttributeMap* attributes = grid.LookupStyleRowCol(row, kDatabaseCol).GetUserAttributes();
        const auto* attribute = attributes ? dynamic_cast<const CGXOleVarUserAttribute*>(
                                                 attributes->FindAttribute(CGXDaoBitmap::kBitmapAttribute))
                                           : nullptr;
        return attribute ? attribute->GetVariant() : nullptr;
    };
    grid.SetCurrentCell(kBitmapRow, kDatabaseCol);
    ASSERT_TRUE(grid.Copy());
    grid.SetCurrentCell(kObjectRow, kDatabaseCol);
    grid.Redraw();
    grid.UpdateWindow();
    ASSERT_TRUE(grid.Paste());
    const COleVariant* copied = picture(kObjectRow);
    ASSERT_NE(copied, nullptr) << "the picture was lost";
    ASSERT_NE(picture(kBitmapRow), nullptr);
    EXPECT_TRUE(*copied == *picture(kBitmapRow));
    EXPECT_NE(copied, picture(kBitmapRow)) << "each cell holds its own bytes";
    EXPECT_EQ(std::string(grid.GetControlRowCol(kObjectRow, kDatabaseCol)->GetTypeRecord().name),
              "CGXDaoBitmap");
    CloseGridApp(app);
    AfxDeleteTempMaps();
}

} // namespace databasesheet
} // namespace gridapp
