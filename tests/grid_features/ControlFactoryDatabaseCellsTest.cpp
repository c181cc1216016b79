// The default factory's database and active-state cells: the bitmap field, the check boxes with an active
// state in both looks, and the OLE object cell, which only a browser grid gets.
#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridWnd.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "grid_controls/CGXCheckBoxEx.h"
#include "grid_controls/CGXDaoBitmap.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_features/CGXControlFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace controlfactorydatabase {

class BrowserGridWnd : public CGXGridWnd, public CGXBrowserGrid {
public:
    BrowserGridWnd() : CGXBrowserGrid(this) {}
};

TEST(ControlFactory, MakesTheDatabaseCellsAndTheObjectCellOnlyForABrowserGrid) {
    CGXGridWnd plain;
    BrowserGridWnd browser;
    CGXControlFactory factory;
    std::unique_ptr<CGXControl> bitmap(factory.CreateControl(20128, &plain));
    EXPECT_TRUE(bitmap && bitmap->IsControlTypeOf(CGXDaoBitmap::kTypeRecord));
    std::unique_ptr<CGXControl> flat(factory.CreateControl(20130, &plain));
    std::unique_ptr<CGXControl> threeD(factory.CreateControl(20131, &plain));
    ASSERT_TRUE(flat && flat->IsControlTypeOf(CGXCheckBoxEx::kTypeRecord));
    ASSERT_TRUE(threeD && threeD->IsControlTypeOf(CGXCheckBox::kTypeRecord));
    EXPECT_EQ(static_cast<CGXCheckBox*>(flat.get())->GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_FLAT));
    EXPECT_NE(static_cast<CGXCheckBox*>(threeD.get())->GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_FLAT));

    EXPECT_EQ(std::unique_ptr<CGXControl>(factory.CreateControl(20132, &plain)), nullptr);
    std::unique_ptr<CGXControl> preview(factory.CreateControl(20132, &browser));
    EXPECT_TRUE(preview && preview->IsControlTypeOf(CGXOlePreview::kTypeRecord));
}

} // namespace controlfactorydatabase
