// The complete factory against the library's tables: the class each of the 37 control ids makes and which
// of them get a cell tip, every per-grid feature installed in the library's order, and every
// application-wide object in its order.
#include "grid/cells/CGXCheckBox.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/cells/CGXPushbutton.h"
#include "grid/cells/CGXStatic.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/CGXGridWnd.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "grid_controls/CGXCheckBoxEx.h"
#include "grid_controls/CGXCheckListComboBox.h"
#include "grid_controls/CGXComboBox.h"
#include "grid_controls/CGXComboBoxWnd.h"
#include "grid_controls/CGXDaoBitmap.h"
#include "grid_controls/CGXHotSpotEdit.h"
#include "grid_controls/CGXListBox.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXOlePreview.h"
#include "grid_controls/CGXPasswordControl.h"
#include "grid_controls/CGXRadioButton.h"
#include "grid_controls/CGXRadioButtonEx.h"
#include "grid_controls/CGXRichEditCtrl.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "grid_controls/CGXTabbedComboBoxWnd.h"
#include "grid_controls/CGXVScrollEdit.h"
#include "grid_features/CGXControlFactory.h"
#include "grid_input/CGXCurrencyEdit.h"
#include "grid_input/CGXDateTimeCtrl.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace controlfactorytables {
namespace {

// Stands in as an owner that is both a grid window and a browser grid, the kind of owner id 20132
// needs. For an ordinary grid the factory returns null for that id.
class BrowserGridWnd : public CGXGridWnd, public CGXBrowserGrid {
public:
    // Bases are constructed in the order they are listed, so the CGXGridWnd part is complete when
    // its address goes to CGXBrowserGrid. Swapping the two bases would hand over a pointer to a
    // grid that is not constructed yet.
    BrowserGridWnd() : CGXBrowserGrid(this) {}
};

// One expected row. The type is kept by reference because std::type_info cannot be copied; the
// objects that typeid refers to last until the program ends, so the reference cannot dangle.
struct Made {
    UINT id;
    const std::type_info& type;
    bool tip;
};

} // namespace

// Creates one control for each row and compares its exact class and the presence of a cell tip.
// The ids are collected on the way, so the table is also held against the factory's own list.
TEST(ControlFactoryTables, EveryIdMakesItsClassWithItsCellTip) {
    gridtest::TestGrid grid;
    gridtest::GridHost host(&grid);
    grid.Initialize();
    BrowserGridWnd browser;
    const Made table[] = {
        {20128, typeid(CGXDaoBitmap), false},
        {20130, typeid(CGXCheckBoxEx), false},
        {20131, typeid(CGXCheckBoxEx), false},
        {20132, typeid(CGXOlePreview), false},
        {20136, typeid(CGXRadioButtonEx), false},
        {20137, typeid(CGXRadioButtonEx), false},
        {52512, typeid(CGXEditControl), true},
        {52513, typeid(CGXStatic), true},
        {52514, typeid(CGXPushbutton), false},
        {52515, typeid(CGXRadioButton), false},
        {52516, typeid(CGXCheckBox), false},
        {52517, typeid(CGXComboBox), true},
        {52518, typeid(CGXHotSpotEdit), true},
        {52519, typeid(CGXSpinEdit), true},
        {52520, typeid(CGXHeader), true},
        {52521, typeid(CGXVScrollEdit), false},
        {52522, typeid(CGXListBox), true},
        {52523, typeid(CGXCheckBox), false},
        {52524, typeid(CGXRadioButton), false},
        {52525, typeid(CGXComboBox), true},
        {52526, typeid(CGXComboBox), true},
        {52527, typeid(CGXComboBox), true},
        {52528, typeid(CGXComboBoxWnd), false},
        {52529, typeid(CGXComboBoxWnd), false},
        {52531, typeid(CGXComboBox), true},
        {52532, typeid(CGXComboBox), true},
        {52534, typeid(CGXRichEditCtrl), false},
        {52535, typeid(CGXMaskControl), true},
        {52536, typeid(CGXProgressCtrl), false},
        {52537, typeid(CGXPasswordControl), false},
        {52539, typeid(CGXTabbedComboBoxWnd), false},
        {52540, typeid(CGXTabbedComboBoxWnd), false},
        {52541, typeid(CGXTabbedComboBox), true},
        {52542, typeid(CGXCheckListComboBox), true},
        {52543, typeid(CGXDateTimeCtrl), true},
        {52544, typeid(CGXDateTimeCtrl), true},
        {52545, typeid(CGXCurrencyEdit), true},
    };
    // Guards the table itself: a row lost or added by mistake stops the test here, before the
    // longer comparisons.
    ASSERT_EQ(std::size(table), 37u);
    // The same ids as the factory registers.
    std::vector<UINT> registered(CGXControlFactory::kRegisteredControls,
                                 CGXControlFactory::kRegisteredControls +
                                     CGXControlFactory::kRegisteredControlCount);
    // The factory's list may be in any order, but the rows above are in ascending order and are
    // not sorted here. A new row must therefore go in at its place by id, or the vectors differ
    // even when they hold the same ids.
    std::sort(registered.begin(), registered.end());
    std::vector<UINT> made;
    CGXControlFactory factory;
    for (const Made& m : table) {
        made.push_back(m.id);
        // The two owners have different types, so one arm is cast to the common base to give the
        // conditional expression a single type. Only 20132 gets the browser grid.
        CGXGridCore* owner = m.id == 20132 ? static_cast<CGXGridCore*>(&browser) : &grid;
        std::unique_ptr<CGXControl> control(factory.CreateControl(m.id, owner));
        ASSERT_NE(control, nullptr) << m.id;
        // typeid on the dereferenced pointer gives the class of the object itself, so a derived
        // class is not accepted in place of its base. IsControlTypeOf is looser: 20131 makes a
        // CGXCheckBoxEx and still passes as a CGXCheckBox.
        EXPECT_EQ(typeid(*control), m.type) << m.id << " made " << typeid(*control).name();
        EXPECT_EQ(control->GetCellTip() != nullptr, m.tip) << m.id;
    }
    // Vector equality also catches an id that is listed twice or is present on one side only.
    EXPECT_EQ(made, registered);
    // The object preview belongs to browser grids; ids without a control of their own make the edit.
    EXPECT_EQ(std::unique_ptr<CGXControl>(factory.CreateControl(20132, &grid)), nullptr);
    // The first three are gaps in the table's 525xx range, and 0 lies outside it altogether. They
    // must give exactly the plain edit and not null.
    for (UINT id : {52530u, 52533u, 52538u, 0u}) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(typeid(*control), typeid(CGXEditControl)) << id;
    }
    // Frees the temporary window wrappers that the framework made for bare handles. An MFC program
    // does this in its idle processing; here the test does it itself.
    AfxDeleteTempMaps();
}

// The two combo-box window cells differ only in the window they create: an editable drop-down that scrolls
// its text, and a drop-down list.
TEST(ControlFactoryTables, TheComboBoxWindowsAreCreatedWithTheirStylesAndIds) {
    gridtest::TestGrid grid;
    gridtest::GridHost host(&grid);
    grid.Initialize();
    CGXControlFactory factory;
    const struct {
        UINT id;
        DWORD style;
    } cases[] = {{52528, CBS_AUTOHSCROLL | CBS_DROPDOWN}, {52529, CBS_DROPDOWNLIST}};
    for (const auto& c : cases) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(c.id, &grid));
        auto* combo = dynamic_cast<CGXComboBoxWnd*>(control.get());
        ASSERT_NE(combo, nullptr) << c.id;
        // The style and the control id are read from the window, so it has to exist as soon as the
        // factory returns.
        ASSERT_NE(combo->GetSafeHwnd(), nullptr) << c.id;
        // The mask keeps the type bits (3) and CBS_AUTOHSCROLL (0x40) and drops general window
        // styles such as WS_CHILD. So 52528 must leave 0x40 | 2 = 0x42, and 52529 must leave 3.
        EXPECT_EQ(combo->GetStyle() & (CBS_AUTOHSCROLL | 3), c.style) << c.id; // the combo box's own bits
        EXPECT_EQ(static_cast<UINT>(combo->GetDlgCtrlID()), c.id);
    }
    AfxDeleteTempMaps();
}

// Checks the installer table first and then its effect on a real grid. The table comparison covers
// order and count; the grid part only shows that each feature is present.
TEST(ControlFactoryTables, EveryGridFeatureIsInstalledInTheLibrarysOrder) {
    const std::vector<int> order = {
        kFeatureFindReplace,
        kFeatureHideCells,
        CGXControlFactory::kGridFeatureAutoScroll,
        kFeatureResizeToFit,
        kFeatureUpdateHint,
        kFeatureUndoRedo,
        kFeatureSort,
        kFeatureOldDrawing,
        kFeatureCoveredCells,
        kFeatureMergeCells,
        kFeatureFloatCells,
        kFeaturePrint,
        kFeatureUserSelectRange,
        kFeatureExcelLikeFrame,
        kFeatureUserDragSelectRange,
        kFeatureUserResizeCells,
        kFeatureOptimizedUpdate,
        kFeatureMarkEditHeader,
        kFeatureFreezeMenuHelper,
        kFeatureDirectCopyMoveCells,
        kFeatureTextDataExchange,
        kFeatureStyleDataExchange,
        kFeatureCutPaste,
        kFeatureClearCells,
        kFeatureExcelLikeFill,
    };
    std::vector<int> installers;
    for (size_t i = 0; i < CGXControlFactory::kGridFeatureInstallerCount; ++i) {
        installers.push_back(CGXControlFactory::kGridFeatureInstallers[i].feature);
    }
    EXPECT_EQ(installers, order);

    // Has to come before the grid is constructed: the test never installs features itself and
    // expects them on the new grid straight away.
    InitGridLibraryDefault();
    CGXGridCore grid;
    for (int feature : order) {
        // Auto-scrolling has an entry in the installer table but is not looked up by feature
        // number. It is reached through GetAutoScrollPlugin, checked after the loop.
        if (feature != CGXControlFactory::kGridFeatureAutoScroll) {
            EXPECT_NE(grid.GetFeature(feature), nullptr) << feature;
        }
    }
    EXPECT_NE(grid.GetAutoScrollPlugin(), nullptr);
    // And the companions the installers bring.
    for (int companion : {kFeatureCalcSize, kFeatureDrawSpannedCells, kFeatureMoveRowsCols}) {
        // These three have no entry in the order above, so they can only be present because
        // something else installed them along the way.
        EXPECT_NE(grid.GetFeature(companion), nullptr) << companion;
    }
}

TEST(ControlFactoryTables, TheApplicationWideObjectsAreInstalledInTheLibrarysOrder) {
    // Copied into std::string so that the comparison is by text and not by pointer.
    std::vector<std::string> names;
    for (size_t i = 0; i < CGXControlFactory::kAppFeatureInstallerCount; ++i) {
        names.push_back(CGXControlFactory::kAppFeatureInstallers[i].name);
    }
    // The list has 17 entries, two of them for date and time. The library state has a single date
    // and time slot, which the default setup fills with the OLE variant.
    EXPECT_EQ(names, (std::vector<std::string>{"print device", "style subset", "style archive", "old archive",
                                               "profile", "document archive", "parameter copy",
                                               "rotated text", "number formatting", "date and time with OLE",
                                               "date and time without OLE", "sort reordering",
                                               "data copy and move", "long operation", "covered-cell pool",
                                               "span-cell pool", "delayed-range pool"}));
}

TEST(ControlFactoryTables, EveryControlClassRegistersItsAttributes) {
    // Only attributes are registered on this map, so each id found below comes from
    // RegisterUserAttributes.
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterUserAttributes(&map);
    const auto& registered = map.GetUserAttributeInfoMap();
    // One of each class's, and the factory's own two.
    for (WORD id : {WORD(51011), WORD(51014), WORD(51019), WORD(51057), WORD(51023), WORD(51025), WORD(51028),
                    WORD(51034), WORD(51045), WORD(51046), WORD(51047), WORD(51048), WORD(51049), WORD(51050),
                    WORD(51054), WORD(51022), WORD(52792)}) {
        EXPECT_EQ(registered.count(id), 1u) << id;
    }
    // The map keeps ownership of the style, so the raw pointer is good only while the map lives.
    // The value is edited with 52532, one of the ids that make a CGXComboBox.
    const CGXStyle* positive = registered.at(CGXCurrencyEdit::kAttrPositiveFormat).style.get();
    ASSERT_NE(positive, nullptr);
    EXPECT_EQ(positive->GetControlId(), 52532);
}

} // namespace controlfactorytables
