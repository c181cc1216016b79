/*
 * Drives the default control factory directly and through the shared library state, and checks
 * what it registers, creates and installs. Some tests need only a local factory with a styles map
 * or a control; others call InitGridLibraryDefault first and then read the GridLibraryState
 * singleton or a grid built after it. The singleton and the registered window classes outlive a
 * test, so a test that depends on them has to set them up itself. Where a control needs a real
 * window, a TestGrid and its GridHost come first and the temporary window maps are emptied at the
 * end.
 */
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXCheckBox.h"
#include "grid/cells/CGXEditControl.h"
#include "grid/cells/CGXHeader.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/cells/CGXPushbutton.h"
#include "grid/cells/CGXStatic.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/engine/CGXGridWnd.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXHotSpotEdit.h"
#include "grid_controls/CGXMaskControl.h"
#include "grid_controls/CGXPasswordControl.h"
#include "grid_controls/CGXRadioButton.h"
#include "grid_controls/CGXRadioButtonEx.h"
#include "grid_controls/CGXRichEditCtrl.h"
#include "grid_controls/CGXSpinEdit.h"
#include "grid_controls/CGXVScrollEdit.h"
#include "grid_features/CGXCellTipStatic.h"
#include "grid_features/CGXControlFactory.h"
#include "grid_input/CGXDateTimeCtrl.h"
#include "grid_input/CGXOleDateTimeImp.h"
#include "platform/base/CodePage.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/FrameworkResources.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A factory that installs nothing, as an application's own.
class BareFactory : public CGXAbstractControlFactory {
public:
    CGXControl* CreateControl(UINT, CGXGridCore*) override { return nullptr; }
    void RegisterControls(CGXStylesMap*) override {}
    void RegisterUserAttributes(CGXStylesMap*) override {}
    void InstallGridFeatures(CGXGridCore*) override {}
    // Adds no objects, so a count that stays the same after switching to this factory shows that
    // the earlier objects were kept and none were added.
    void InstallAppFeatures() override {}
    void RegisterWindowClasses(HINSTANCE) override {}
    void UnregisterWindowClasses(HINSTANCE) override {}
};

} // namespace

// Registers twice on the same map to show that repeating the call neither adds entries nor spoils
// the names.
TEST(ControlFactory, RegistersEveryControlNameOnce) {
    CGXStylesMap map;
    CGXControlFactory factory;
    factory.RegisterControls(&map);
    factory.RegisterControls(&map);
    // The map is keyed by id, so the size matches only if the registered ids are all different. It
    // is an assertion because the lookups below depend on a filled map.
    ASSERT_EQ(map.controlNames.size(), CGXControlFactory::kRegisteredControlCount);
    for (const auto& [id, name] : map.controlNames) {
        EXPECT_FALSE(name.IsEmpty()) << id;
    }
    EXPECT_EQ(map.controlNames.at(52523), CString(u"Checkbox, 3d-Effect"));
    // The same three ids for which CreateControl falls back to the plain edit. They can be
    // created, but they have no name to offer.
    for (WORD unregistered : {52530, 52533, 52538}) {
        EXPECT_EQ(map.controlNames.count(unregistered), 0u) << unregistered;
    }
}

TEST(ControlFactory, RegistersTheTooltipAndEllipsisAttributesWithTheirEditingStyles) {
    CGXStylesMap map;
    // The factory is a temporary that is gone after this statement, so the map must hold
    // everything the checks below read.
    CGXControlFactory().RegisterUserAttributes(&map);
    const auto& attributes = map.GetUserAttributeInfoMap();
    // Asserted before the lookup because at() throws when the key is missing; this way the failure
    // names the cause.
    ASSERT_EQ(attributes.count(51022), 1u);
    const CGXStyle& tooltip = *attributes.at(51022).style;
    // The include flag tells whether the style sets the property at all. Checking it with the
    // value rules out a TRUE that the attribute's style did not set itself.
    EXPECT_TRUE(tooltip.GetIncludeWrapText() && tooltip.GetWrapText());
    EXPECT_TRUE(tooltip.GetIncludeAutoSize() && tooltip.GetAutoSize());
    ASSERT_EQ(attributes.count(52792), 1u);
    const CGXStyle& ellipsis = *attributes.at(52792).style;
    // 52529 is the drop-down list, so the ellipsis kind is picked from the choices and not typed
    // freely.
    EXPECT_EQ(ellipsis.GetControlId(), 52529);
    CString kinds;
    kinds.LoadString(IDS_GRID_ELLIPSIS_KINDS);
    // Without this check a string resource that failed to load would compare equal to an empty
    // choice list, and the next line would pass for nothing.
    EXPECT_FALSE(kinds.IsEmpty());
    EXPECT_EQ(ellipsis.GetChoicesList(), kinds);
}

// Follows the application-wide objects through three steps: the default setup, a second
// installation, and a change of factory. The objects belong to the library state and not to the
// factory that made them, so the last two steps must leave them alone.
TEST(ControlFactory, InstalledFeaturesOutliveALaterFactory) {
    InitGridLibraryDefault();
    GridLibraryState& state = GridLibraryState::Instance();
    EXPECT_NE(dynamic_cast<CGXControlFactory*>(state.factory.get()), nullptr);
    // Two installers deal with date and time, with and without OLE. This pins which of them ends
    // up in the slot.
    EXPECT_NE(dynamic_cast<CGXOleDateTimeImp*>(state.dateTimeImp), nullptr);
    // A set of addresses drops repeats, so 16 slots give 16 elements only if each holds an object
    // of its own. If two slots shared one object, the size would be 15. A single null would still
    // count as an element, hence the separate check for it.
    const std::set<void*> installed = {state.printDeviceImp,       state.styleCompareSubsetImp,
                                       state.styleSerializeImp,    state.serializeV5CompatibleImp,
                                       state.profileImp,           state.docSerializeImp,
                                       state.paramCopyOperatorImp, state.spanCellPoolImp,
                                       state.delayedRangePoolImp,  state.numberFormattingImp,
                                       state.dateTimeImp,          state.longOperationImp,
                                       state.coveredCellPoolImp,   state.dataCopyMoveCellsImp,
                                       state.drawRotatedTextImp,   state.sortMoveDataImp};
    EXPECT_EQ(installed.count(nullptr), 0u);
    EXPECT_EQ(installed.size(), 16u);
    const size_t owned = state.ownedObjects.size();
    CGXAbstractDateTimeImp* dateTime = state.dateTimeImp;
    // One owned object for each slot: an installer that created something without filling a slot
    // would make the owned count larger.
    EXPECT_EQ(owned, installed.size());

    // Installing again adds nothing; an application's factory replaces only the factory.
    state.factory->InstallAppFeatures();
    // The new factory is handed over to the library state, and the test does not delete it. It is
    // still in place when the test ends, so a later test cannot take the default factory for
    // granted.
    InitGridLibrary(0, new BareFactory);
    EXPECT_NE(dynamic_cast<BareFactory*>(state.factory.get()), nullptr);
    EXPECT_EQ(state.ownedObjects.size(), owned);
    // The count alone would not notice an object that was replaced by another; the unchanged
    // address does.
    EXPECT_EQ(state.dateTimeImp, dateTime);
}

// A dialog template names a control's window class as text, so the class has to be registered
// before the dialog is created. The test asks Windows for each class by name, first after the
// setup and again after unregistering.
TEST(ControlFactory, RegistersTheLibrarysWindowClassesForDialogTemplates) {
    InitGridLibraryDefault();
    for (LPCTSTR name : {u"CGXGridWnd", u"CGXTabBeam", u"CGXTabWnd"}) {
        WNDCLASSW wc{};
        ASSERT_TRUE(::GetClassInfoW(AfxGetInstanceHandle(), name, &wc)) << Utf16ToUtf8(name);
        // Compared for equality and not bit by bit, so an extra style such as CS_HREDRAW would
        // fail too. CS_GLOBALCLASS makes the class usable from other modules of the process.
        EXPECT_EQ(wc.style, static_cast<UINT>(CS_DBLCLKS | CS_GLOBALCLASS));
    }
    // Windows refuses to unregister a class while a window of it still exists, so no such window
    // may be open here. Registration belongs to the process, so the classes stay gone after this
    // test until they are registered again.
    GridLibraryState::Instance().factory->UnregisterWindowClasses(AfxGetInstanceHandle());
    for (LPCTSTR name : {u"CGXGridWnd", u"CGXTabBeam", u"CGXTabWnd"}) {
        WNDCLASSW wc{};
        EXPECT_FALSE(::GetClassInfoW(AfxGetInstanceHandle(), name, &wc));
    }
}

TEST(ControlFactory, MakesCheckBoxPushButtonAndProgressCells) {
    CGXGridWnd grid;
    CGXControlFactory factory;
    // The records are held by address because IsControlTypeOf needs the class's own static record.
    const std::pair<UINT, const ControlTypeRecord*> made[] = {
        {52514, &CGXPushbutton::kTypeRecord},
        {52516, &CGXCheckBox::kTypeRecord},
        {52523, &CGXCheckBox::kTypeRecord},
        {52536, &CGXProgressCtrl::kTypeRecord},
    };
    for (const auto& [id, record] : made) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->IsControlTypeOf(*record)) << id;
        // Asking for the base record as well shows that the chain of type records reaches up to
        // CGXControl.
        EXPECT_TRUE(control->IsControlTypeOf(CGXControl::kTypeRecord)) << id;
    }
    std::unique_ptr<CGXControl> flat(factory.CreateControl(52516, &grid));
    // 52516 and 52523 make the same class, so the type check above cannot tell them apart. The
    // bitmap id does: the flat look has one of its own.
    EXPECT_EQ(static_cast<CGXCheckBox*>(flat.get())->GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_FLAT));
    std::unique_ptr<CGXControl> threeD(factory.CreateControl(52523, &grid));
    EXPECT_NE(static_cast<CGXCheckBox*>(threeD.get())->GetScreenBitmapId(), UINT(IDB_GRID_CHECKBOX_FLAT));

    CGXStylesMap map;
    factory.RegisterUserAttributes(&map);
    for (WORD attribute : {51019, 51020, 51025, 51026, 51027}) {
        EXPECT_EQ(map.GetUserAttributeInfoMap().count(attribute), 1u) << attribute;
    }
}

// Walks the feature numbers upwards, so the expected list is in numeric order and not in the order
// of installation. It holds 27 entries: the 24 numbered features of the installer table and the
// three companions they bring. A feature that is added or renumbered has to be placed here by its
// number.
TEST(ControlFactory, EveryGridGetsTheFeaturesBuiltSoFar) {
    InitGridLibraryDefault();
    CGXGridCore grid;
    std::vector<int> installed;
    for (int entry = 0; entry < kGridFeatureCount; ++entry) {
        // An empty slot gives null, so unexpected features show up in the comparison as well as
        // absent ones.
        if (grid.GetFeature(entry)) {
            installed.push_back(entry);
        }
    }
    EXPECT_EQ(installed, (std::vector<int>{kFeaturePrint, kFeatureSort, kFeatureOldDrawing, kFeatureCoveredCells, kFeatureDrawSpannedCells, kFeatureFloatCells,
                                           kFeatureMergeCells, kFeatureUndoRedo,
                                           kFeatureCalcSize, kFeatureUpdateHint, kFeatureResizeToFit,
                                           kFeatureHideCells, kFeatureFindReplace, kFeatureUserSelectRange,
                                           kFeatureExcelLikeFrame, kFeatureExcelLikeFill,
                                           kFeatureUserDragSelectRange, kFeatureMoveRowsCols,
                                           kFeatureUserResizeCells, kFeatureOptimizedUpdate,
                                           kFeatureMarkEditHeader, kFeatureFreezeMenuHelper,
                                           kFeatureDirectCopyMoveCells, kFeatureTextDataExchange,
                                           kFeatureStyleDataExchange, kFeatureCutPaste, kFeatureClearCells}));
    // Not part of the numbered list above, so it needs its own check.
    EXPECT_NE(grid.GetAutoScrollPlugin(), nullptr);
    EXPECT_NE(GridLibraryState::Instance().coveredCellPoolImp, nullptr);
    EXPECT_NE(GridLibraryState::Instance().dataCopyMoveCellsImp, nullptr);
}

TEST(ControlFactory, MakesTheEditForItsIdAndForIdsItDoesNotKnow) {
    CGXControlFactory factory;
    for (UINT id : {52512u, 61234u}) {
        // Works without an owner grid, which the edit does not need in order to be created. 61234
        // is not a registered id and takes the fallback path.
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, nullptr));
        EXPECT_NE(dynamic_cast<CGXEditControl*>(control.get()), nullptr) << id;
    }
}

// The scrolling edit's window has its bar in a cell that wraps, even where the cell's style has none.
TEST(ControlFactory, MakesTheEditWithAScrollBarWithoutACellTip) {
    gridtest::TestGrid grid;
    // Declared after the grid it points to, and so destroyed before it.
    gridtest::GridHost host(&grid);
    grid.Initialize();
    grid.SetRowCount(5);
    grid.SetColCount(5);
    CGXControlFactory factory;
    // Kept as a raw pointer and not in a unique_ptr because RegisterControl hands the control to
    // the grid below.
    CGXControl* control = factory.CreateControl(52521, &grid);
    auto* edit = dynamic_cast<CGXVScrollEdit*>(control);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->GetCellTip(), nullptr);
    // Registered under the id that the cell's style names, so the grid edits the cell with this
    // very object and its window can be examined through the pointer above.
    grid.RegisterControl(52521, control, FALSE, FALSE);
    CGXStyle style;
    // Wrapping is on and the scroll bar is explicitly off, so a bar that still appears can only
    // come from the control itself.
    style.SetControlId(52521).SetWrapText(TRUE).SetVerticalScrollbar(FALSE);
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &style);
    grid.SetCurrentCell(2, 2);
    host.Paint();
    ::SendMessageW(grid.GetSafeHwnd(), WM_CHAR, u'x', 1);
    // The character opens the edit in the current cell, 2,2. Painting again lets the grid finish
    // showing it before the window is examined.
    host.Paint();
    ASSERT_TRUE(edit->IsWindowVisible());
    EXPECT_TRUE(edit->GetStyle() & WS_VSCROLL);
    EXPECT_EQ(edit->GetDlgCtrlID(), 52521);
    // The edit still holds the typed character, so the cell is transferred before the host and the
    // grid are destroyed.
    grid.TransferCurrentCell(FALSE);
    AfxDeleteTempMaps();
}

// Checks class and cell tip for each id first, then the look, which the class does not reveal, and
// last the controls whose window exists from the start.
TEST(ControlFactory, MakesTheExtendedEditsAndRadioButtonsWithTheirLooks) {
    gridtest::TestGrid grid;
    gridtest::GridHost host(&grid);
    CGXControlFactory factory;
    const std::tuple<UINT, const ControlTypeRecord*, bool> made[] = {
        {52518, &CGXHotSpotEdit::kTypeRecord, true},       {52519, &CGXSpinEdit::kTypeRecord, true},
        {52521, &CGXVScrollEdit::kTypeRecord, false},      {52535, &CGXMaskControl::kTypeRecord, true},
        {52537, &CGXPasswordControl::kTypeRecord, false},  {52515, &CGXRadioButton::kTypeRecord, false},
        {52524, &CGXRadioButton::kTypeRecord, false},      {20136, &CGXRadioButtonEx::kTypeRecord, false},
        {20137, &CGXRadioButtonEx::kTypeRecord, false},    {52534, &CGXRichEditCtrl::kTypeRecord, false},
    };
    for (const auto& [id, record, tip] : made) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(control->IsControlTypeOf(*record)) << id;
        EXPECT_EQ(control->GetCellTip() != nullptr, tip) << id;
    }
    // The order of the looks is not the same in both pairs: of the plain radio buttons the lower
    // id, 52515, is flat, while of the extended ones the lower id, 20136, is the 3D one.
    for (UINT id : {52515u, 20137u}) {
        std::unique_ptr<CGXControl> flat(factory.CreateControl(id, &grid));
        // An unchecked cast, which relies on the classes confirmed in the loop above, both of them
        // radio groups.
        EXPECT_FALSE(static_cast<RadioGroupControl*>(flat.get())->Is3D()) << id;
    }
    for (UINT id : {52524u, 20136u}) {
        std::unique_ptr<CGXControl> threeD(factory.CreateControl(id, &grid));
        EXPECT_TRUE(static_cast<RadioGroupControl*>(threeD.get())->Is3D()) << id;
    }
    // The masked edit has its window at once; the others make theirs with their first cell.
    std::unique_ptr<CGXControl> mask(factory.CreateControl(52535, &grid));
    EXPECT_NE(mask->GetCellWindow()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(mask->GetCellWindow()->GetDlgCtrlID(), 52535);
    // So has the rich edit, a multi-line "RICHEDIT" window.
    std::unique_ptr<CGXControl> rich(factory.CreateControl(52534, &grid));
    ASSERT_NE(rich->GetCellWindow()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(rich->GetCellWindow()->GetDlgCtrlID(), 52534);
    EXPECT_TRUE(rich->GetCellWindow()->GetStyle() & ES_MULTILINE);
    // The window exists but stays hidden, since no cell is using it yet.
    EXPECT_FALSE(rich->GetCellWindow()->IsWindowVisible());
    AfxDeleteTempMaps();
}

// The style stored with an attribute says how the attribute's own value is edited, not how the
// cell that carries it looks. The control ids below are therefore those of the editors.
TEST(ControlFactory, RegistersTheSpinMaskAndRadioAttributesWithTheirEditingStyles) {
    CGXStylesMap map;
    CGXControlFactory().RegisterUserAttributes(&map);
    const auto& attributes = map.GetUserAttributeInfoMap();
    for (WORD bound : {51014, 51015, 51021}) {
        ASSERT_EQ(attributes.count(bound), 1u) << bound;
        // 52519 is the spin edit, so the bounds are entered with the same kind of control they
        // apply to.
        EXPECT_EQ(attributes.at(bound).style->GetControlId(), 52519);
        EXPECT_FALSE(attributes.at(bound).style->GetWrapText());
    }
    ASSERT_EQ(attributes.count(51016), 1u);
    // A yes or no value, edited with the 3D check box.
    EXPECT_EQ(attributes.at(51016).style->GetControlId(), 52523);
    EXPECT_EQ(attributes.at(51016).name, CString(u"SpinBound: Wrap Value"));
    ASSERT_EQ(attributes.count(51023), 1u);
    EXPECT_TRUE(attributes.at(51023).style->GetWrapText() && attributes.at(51023).style->GetAutoSize());
    ASSERT_EQ(attributes.count(51024), 1u);
    // Limits the value to a single character.
    EXPECT_EQ(attributes.at(51024).style->GetMaxLength(), 1);
    ASSERT_EQ(attributes.count(51057), 1u);
    EXPECT_EQ(attributes.at(51057).style->GetControlId(), 52532);
    // Choices are separated by line feeds, so this text gives the list two entries.
    EXPECT_EQ(attributes.at(51057).style->GetChoicesList(), CString(u"Vertical\nHorizontal"));
    EXPECT_EQ(attributes.at(51057).name, CString(u"RadioButton: Alignment"));
}

TEST(ControlFactory, MakesTheStaticAndHeaderCells) {
    CGXControlFactory factory;
    std::unique_ptr<CGXControl> text(factory.CreateControl(52513, nullptr));
    std::unique_ptr<CGXControl> header(factory.CreateControl(52520, nullptr));
    ASSERT_TRUE(text && header);
    EXPECT_TRUE(text->IsControlTypeOf(CGXStatic::kTypeRecord));
    // Makes sure that the text cell is not served by a header, which the check before it would not
    // rule out if headers also count as static cells.
    EXPECT_FALSE(text->IsControlTypeOf(CGXHeader::kTypeRecord));
    EXPECT_TRUE(header->IsControlTypeOf(CGXHeader::kTypeRecord));
}

TEST(ControlFactory, MakesTheDateTimeCellsWithTheirButtonsAndRegistersTheirAttributes) {
    gridtest::TestGrid grid;
    gridtest::GridHost host(&grid);
    CGXControlFactory factory;
    // With the calendar: the drop-down and the spin button; without it the spin button alone.
    for (const auto& [id, buttons] : {std::pair<UINT, int>{52543, 2}, {52544, 1}}) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        auto* dateTime = dynamic_cast<CGXDateTimeCtrl*>(control.get());
        ASSERT_NE(dateTime, nullptr) << id;
        // The type records lead from the date and time control back to CGXStatic, so code that
        // asks for a static cell accepts it too.
        EXPECT_TRUE(control->IsControlTypeOf(CGXStatic::kTypeRecord));
        ASSERT_NE(dateTime->GetSafeHwnd(), nullptr) << id;
        EXPECT_EQ(dateTime->GetDlgCtrlID(), static_cast<int>(id));
        // Both ids make the same class, and the number of buttons is what separates them: 2 for
        // 52543, 1 for 52544.
        EXPECT_EQ(dateTime->GetFixedGadgetCount(), buttons) << id;
        // The cast gives null both for an absent tip and for one of another class, so one check
        // covers both.
        EXPECT_NE(dynamic_cast<CGXCellTipStatic*>(control->GetCellTip()), nullptr) << id;
    }
    CGXStylesMap map;
    factory.RegisterUserAttributes(&map);
    const auto& attributes = map.GetUserAttributeInfoMap();
    for (WORD attribute : {51034, 51035, 51036, 51037, 51038, 51039, 51044}) {
        ASSERT_EQ(attributes.count(attribute), 1u) << attribute;
    }
    // The trailing space is part of the registered name, and the comparison is exact.
    EXPECT_EQ(attributes.at(51039).name, CString(u"DateTime: Custom date format "));
    // The choices are offered in 52542, the check-list combo box, whereas the format attribute
    // 51038 uses the tabbed combo box and 51044 the 3D check box.
    EXPECT_EQ(attributes.at(51034).style->GetControlId(), 52542);
    EXPECT_EQ(attributes.at(51034).style->GetChoicesList(),
              CString(u"No Edit\nFixed Year\nFixed Month\nFixed Day\nFixed Hour\nFixed Minute\nFixed Second"));
    EXPECT_EQ(attributes.at(51038).style->GetControlId(), 52541);
    EXPECT_EQ(attributes.at(51044).style->GetControlId(), 52523);
    AfxDeleteTempMaps();
}

TEST(ControlFactory, RegistersTheValidationAttributes) {
    CGXStylesMap map;
    CGXControlFactory().RegisterUserAttributes(&map);
    const auto& attributes = map.GetUserAttributeInfoMap();
    for (WORD bound : {51011, 51012}) {
        ASSERT_EQ(attributes.count(bound), 1u) << bound;
        // The validation bounds are edited like the spin bounds, in a spin edit on a single line
        // that does not wrap.
        EXPECT_EQ(attributes.at(bound).style->GetControlId(), 52519);
        EXPECT_FALSE(attributes.at(bound).style->GetWrapText());
    }
    ASSERT_EQ(attributes.count(51013), 1u);
    // Longer text is expected here, so the editing cell wraps and grows with it, as for the
    // tooltip attribute.
    EXPECT_TRUE(attributes.at(51013).style->GetWrapText() && attributes.at(51013).style->GetAutoSize());
}

TEST(ControlFactory, GivesTheStaticTextControlsTheirCellTips) {
    CGXControlFactory factory;
    for (UINT id : {52512u, 52513u, 52520u}) {
        // No owner grid is given, so the tip has to be attached while the control is made, without
        // any help from a grid.
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, nullptr));
        ASSERT_TRUE(control);
        EXPECT_NE(dynamic_cast<CGXCellTipStatic*>(control->GetCellTip()), nullptr) << id;
    }
}
