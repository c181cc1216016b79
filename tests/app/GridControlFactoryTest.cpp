// The program's grid control factory: the controls and user attributes a grid's styles map gets, and the
// per-grid features a grid made after start-up has.
#include "app/CGridControlFactory.h"
#include "dialogs/CSatsDataGrid.h"
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXCheckBox.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/cells/CGXPushbutton.h"
#include "grid/cells/CGXStatic.h"
#include "grid/engine/GridCoreFeatures.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "tests/app/GridTestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

namespace {

// Whether a check box draws the 3-D look (its own flag, which the check box keeps to itself).
struct CheckBoxLook : CGXCheckBox {
    // Naming the member through the derived class gets past its protection, while the pointer's
    // type stays that of CGXCheckBox, so it can be applied to any check box. A control of another
    // kind, or null, gives -1, which equals neither TRUE nor FALSE and fails either expectation.
    static BOOL ThreeD(const CGXControl* control) {
        const auto* box = dynamic_cast<const CGXCheckBox*>(control);
        return box ? box->*(&CheckBoxLook::m_b3D) : -1;
    }
};

// Both register calls fill a bare map that belongs to no grid, so what is found in it afterwards
// comes from the map itself or this factory.
TEST(GridControlFactoryTest, StylesMapGetsTheSevenControlsAndTheirAttributes) {
    apptest::GridTestHost host;
    CGXStylesMap map;
    CGridControlFactory factory;
    factory.RegisterControls(&map);
    factory.RegisterUserAttributes(&map);
    std::vector<WORD> controls;
    for (const auto& [id, name] : map.controlNames) {
        controls.push_back(id);
        EXPECT_FALSE(name.IsEmpty()) << id;
    }
    // The whole list is compared in the map's iteration order, so an extra control fails as well
    // as a missing one.
    EXPECT_EQ(controls, (std::vector<WORD>{IDS_GRID_CTRL_EDIT, IDS_GRID_CTRL_STATIC, IDS_GRID_CTRL_PUSHBUTTON,
                                           IDS_GRID_CTRL_CHECKBOX, IDS_GRID_CTRL_HEADER, IDS_GRID_CTRL_CHECKBOX_3D,
                                           IDS_GRID_CTRL_PROGRESS}));
    // Only presence is checked here: a further user attribute would not fail the test.
    for (WORD id : {IDS_GRID_UA_VALID_MSG, IDS_GRID_UA_VALID_MAX, IDS_GRID_UA_VALID_MIN,
                    IDS_GRID_UA_CHECKBOX_CHECKED, IDS_GRID_UA_CHECKBOX_UNCHECKED, IDS_GRID_UA_PROGRESS_HIGH,
                    IDS_GRID_UA_PROGRESS_LOW, IDS_GRID_UA_PROGRESS_CAPTION}) {
        EXPECT_EQ(map.GetUserAttributeInfoMap().count(id), 1u) << id;
    }
}

TEST(GridControlFactoryTest, ControlsAreMadeByIdAndUnknownIdsAsTheEditControl) {
    apptest::GridTestHost host;
    CSatsDataGrid grid;
    CGridControlFactory factory;
    // The caller owns what CreateControl returns. The pointers are declared after the grid, so the
    // controls are destroyed before the grid they were made for.
    const std::unique_ptr<CGXControl> staticText(factory.CreateControl(IDS_GRID_CTRL_STATIC, &grid));
    EXPECT_NE(dynamic_cast<CGXStatic*>(staticText.get()), nullptr);
    const std::unique_ptr<CGXControl> header(factory.CreateControl(IDS_GRID_CTRL_HEADER, &grid));
    EXPECT_NE(dynamic_cast<CGXHeader*>(header.get()), nullptr);
    const std::unique_ptr<CGXControl> progress(factory.CreateControl(IDS_GRID_CTRL_PROGRESS, &grid));
    EXPECT_NE(dynamic_cast<CGXProgressCtrl*>(progress.get()), nullptr);
    const std::unique_ptr<CGXControl> pushbutton(factory.CreateControl(IDS_GRID_CTRL_PUSHBUTTON, &grid));
    EXPECT_NE(dynamic_cast<CGXPushbutton*>(pushbutton.get()), nullptr);
    const std::unique_ptr<CGXControl> checkBox3d(factory.CreateControl(IDS_GRID_CTRL_CHECKBOX_3D, &grid));
    // Both check box ids give a CGXCheckBox, so the type alone could not tell them apart; the flag
    // does.
    EXPECT_EQ(CheckBoxLook::ThreeD(checkBox3d.get()), TRUE);
    const std::unique_ptr<CGXControl> flatCheckBox(factory.CreateControl(IDS_GRID_CTRL_CHECKBOX, &grid));
    EXPECT_EQ(CheckBoxLook::ThreeD(flatCheckBox.get()), FALSE);
    // An id that is not registered yields a working edit control instead of null, so a wrong id in
    // a style shows up as an editable cell and not as a failed creation.
    const std::unique_ptr<CGXControl> unknown(factory.CreateControl(12345, &grid));
    const std::unique_ptr<CGXControl> edit(factory.CreateControl(IDS_GRID_CTRL_EDIT, &grid));
    EXPECT_NE(dynamic_cast<CGXEditControl*>(edit.get()), nullptr);
    EXPECT_NE(dynamic_cast<CGXEditControl*>(unknown.get()), nullptr);
}

TEST(GridControlFactoryTest, GridMadeAfterStartUpHasItsThreeFeaturesAndNoUndoPrintingOrSorting) {
    // The host comes first because its constructor runs SetUpProgramGrids, which the grid below
    // relies on for its features. Being declared first, it is also destroyed last, after the grid.
    apptest::GridTestHost host;
    EXPECT_NE(dynamic_cast<CGridControlFactory*>(GridLibraryState::Instance().factory.get()), nullptr);
    CSatsDataGrid grid;
    for (int feature : {kFeatureHideCells, kFeatureCoveredCells, kFeatureDrawSpannedCells, kFeatureClearCells}) {
        EXPECT_NE(grid.GetFeature(feature), nullptr) << feature;
    }
    // GetFeature answers null for a feature the grid was not given, so code that uses one of these
    // on such a grid has to test the pointer first. Adding one to the program's grids means moving
    // its id to the list above.
    for (int feature : {kFeatureUndoRedo, kFeaturePrint, kFeatureSort, kFeatureFindReplace, kFeatureCutPaste,
                        kFeatureUserSelectRange, kFeatureUserResizeCells}) {
        EXPECT_EQ(grid.GetFeature(feature), nullptr) << feature;
    }
}

} // namespace
