// The factory's list-like cells: each id made as the class it names, with the settings the id stands for.
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "grid_controls/CGXCheckListComboBox.h"
#include "grid_controls/CGXComboBox.h"
#include "grid_controls/CGXComboBoxWnd.h"
#include "grid_controls/CGXListBox.h"
#include "grid_controls/CGXTabbedComboBox.h"
#include "grid_controls/CGXTabbedComboBoxWnd.h"
#include "grid_features/CGXCellTipStatic.h"
#include "grid_features/CGXControlFactory.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(ListCellsFactory, MakesTheGridDrawnComboboxesWithTheChoiceFlagsOfTheirIds) {
    gridtest::TestGrid grid;
    CGXControlFactory factory;
    // Each pair is an id and the choice flags expected from it. The last two combine bits: 52531
    // gives 24, which is 16 + 8 and so shares the 8 of 52526, while 52532 gives 20, which is 16 +
    // 4 and shares the 4 of 52525.
    const std::pair<UINT, UINT> flagsOf[] = {{52517, 2}, {52525, 4}, {52526, 8},
                                            {52527, 1}, {52531, 24}, {52532, 20}};
    for (const auto& [id, flags] : flagsOf) {
        // The unique_ptr owns the control and deletes it at the end of each pass, while the grid
        // passed to the factory still exists.
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        auto* combo = dynamic_cast<CGXComboBox*>(control.get());
        // The cast gives null for a control of another class. ASSERT then leaves the whole test,
        // so later ids go unchecked, and the streamed id tells which one failed.
        ASSERT_NE(combo, nullptr) << id;
        EXPECT_EQ(combo->GetChoiceFlags(), flags) << id;
        EXPECT_EQ(combo->GetListId(), id);
        EXPECT_NE(dynamic_cast<CGXCellTipStatic*>(combo->GetCellTip()), nullptr) << id;
    }
}

TEST(ListCellsFactory, MakesTheListBoxCellWithoutAWindowUntilItIsBound) {
    gridtest::TestGrid grid;
    CGXControlFactory factory;
    std::unique_ptr<CGXControl> control(factory.CreateControl(52522, &grid));
    auto* list = dynamic_cast<CGXListBox*>(control.get());
    ASSERT_NE(list, nullptr);
    // No GridHost is set up here, and creating the control alone must not make a window.
    EXPECT_EQ(list->GetSafeHwnd(), nullptr);
    EXPECT_TRUE(list->IsControlTypeOf(CGXControl::kTypeRecord));
}

TEST(ListCellsFactory, MakesTheComboboxWindowsWithTheirStylesOnceTheGridHasAWindow) {
    gridtest::TestGrid grid;
    // The host must exist before the factory is called, since these controls are expected to have
    // their window as soon as they are created.
    gridtest::GridHost host(&grid);
    CGXControlFactory factory;
    for (const auto& [id, list] : {std::pair<UINT, BOOL>{52528, FALSE}, std::pair<UINT, BOOL>{52529, TRUE}}) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        auto* combo = dynamic_cast<CGXComboBoxWnd*>(control.get());
        ASSERT_NE(combo, nullptr) << id;
        // Checked with ASSERT because the checks below ask about the window and its parts.
        ASSERT_NE(combo->GetSafeHwnd(), nullptr) << id;
        EXPECT_EQ(combo->IsDropDownList(), list) << id;
        // An edit part exists exactly when the combobox is not a drop-down list: 52528 must have
        // one, 52529 must not.
        EXPECT_EQ(combo->GetEditPart() != nullptr, !list) << id;
        EXPECT_EQ(combo->GetDlgCtrlID(), static_cast<int>(id));
        EXPECT_EQ(combo->GetCellTip(), nullptr) << id;
    }
}

TEST(ListCellsFactory, MakesTheCheckListComboboxWithoutIdsOfItsOwn) {
    gridtest::TestGrid grid;
    CGXControlFactory factory;
    std::unique_ptr<CGXControl> control(factory.CreateControl(52542, &grid));
    auto* combo = dynamic_cast<CGXCheckListComboBox*>(control.get());
    ASSERT_NE(combo, nullptr);
    // Unlike the other grid-drawn comboboxes tested here, which report the id they were made from,
    // this one reports 0.
    EXPECT_EQ(combo->GetListId(), 0u);
    EXPECT_EQ(combo->GetChoiceFlags(), static_cast<UINT>(CGXComboBox::kFreeText));
}

TEST(ListCellsFactory, MakesTheTabbedComboboxAndRegistersItsAttributes) {
    gridtest::TestGrid grid;
    CGXControlFactory factory;
    std::unique_ptr<CGXControl> control(factory.CreateControl(52541, &grid));
    auto* combo = dynamic_cast<CGXTabbedComboBox*>(control.get());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetListId(), 52541u);
    EXPECT_EQ(combo->GetChoiceFlags(), static_cast<UINT>(CGXComboBox::kFreeText));

    CGXStylesMap map;
    factory.RegisterUserAttributes(&map);
    // 51032 is left out of this run of ids on purpose; it is checked separately below.
    for (WORD attribute : {51028, 51029, 51030, 51031, 51033, 51055}) {
        EXPECT_EQ(map.GetUserAttributeInfoMap().count(attribute), 1u) << attribute;
    }
    EXPECT_EQ(map.GetUserAttributeInfoMap().count(51032), 0u) << "the widths are read, not offered";
    EXPECT_EQ(map.GetUserAttributeInfoMap().at(51030).style->GetControlId(), 52523);
}

TEST(ListCellsFactory, MakesTheTabbedComboboxWindowsOrOnA16BitHostTheGridDrawnOne) {
    gridtest::TestGrid grid;
    gridtest::GridHost host(&grid);
    CGXControlFactory factory;
    // One flag drives two expectations: 52540 drops down on a click and is a drop-down list, 52539
    // is neither.
    for (const auto& [id, onClick] : {std::pair<UINT, BOOL>{52539, FALSE}, std::pair<UINT, BOOL>{52540, TRUE}}) {
        std::unique_ptr<CGXControl> control(factory.CreateControl(id, &grid));
        auto* combo = dynamic_cast<CGXTabbedComboBoxWnd*>(control.get());
        ASSERT_NE(combo, nullptr) << id;
        EXPECT_EQ(combo->GetDropDownOnClick(), onClick) << id;
        EXPECT_EQ(combo->IsDropDownList(), onClick) << id;
        EXPECT_TRUE(combo->IsOwnerDrawn());
    }
    // The flag is shared by the whole process, so it is set only around the creation and cleared
    // before the check; left set, it would change what later tests get. The same 52540 that made a
    // window control in the loop must now make the grid-drawn class.
    GridLibraryState::Instance().isWin32s = TRUE;
    std::unique_ptr<CGXControl> old(factory.CreateControl(52540, &grid));
    GridLibraryState::Instance().isWin32s = FALSE;
    EXPECT_NE(dynamic_cast<CGXTabbedComboBox*>(old.get()), nullptr);
}

} // namespace
