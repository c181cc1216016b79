// The check-list combobox on the engine's test grid: the caption the cell shows, the ticks its value's bits
// give the dropped list, and the value the ticks give back however the list closes.
#include "grid/base/GridSysColorCache.h"
#include "grid_controls/CGXCheckListComboBox.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "grid_controls/CGXGridCombo.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "support/CStringPrinter.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/support/DrawingLog.h"

namespace gridtest {
namespace {

constexpr WORD kCheckListId = 52542;

// Counts what is stored in the cells.
class StoreCountingGrid : public CellGrid {
public:
    // Counts the call before passing it on, so a store counts whatever the base class answers and
    // even if the value is the same.
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind) override {
        ++stores;
        return CellGrid::StoreStyleRowCol(row, col, style, mode, kind);
    }
    int stores = 0;
};

class CheckListComboBoxTest : public CellControlFixture<CGXCheckListComboBox, StoreCountingGrid> {
protected:
    // The first line of the choices is the caption, the others are the items. Value 5 is binary
    // 101: bit 0 ticks Monday, bit 2 Wednesday, and Tuesday stays clear.
    void SetUp() override {
        Init(new CGXCheckListComboBox(&grid, 0, 0), kCheckListId);
        SetCell(2, 2, CGXStyle().SetChoicesList(u"Days\nMonday\nTuesday\nWednesday").SetValue(u"5"));
    }
    // Makes the cell current, paints, and clicks the drop-down button through the control. Returns
    // null if no list dropped, so callers assert on it first. The local host hides the fixture's
    // member of that name only from its declaration on; the Paint call above still means the
    // member.
    CCheckListBox* Open(ROWCOL row = 2, ROWCOL col = 2) {
        grid.SetCurrentCell(row, col);
        host.Paint();
        control->ChildClicked(control->GetButton());
        CGXGridCombo* host = control->GetDropDownHost();
        return host ? static_cast<CCheckListBox*>(host->GetListBox()) : nullptr;
    }
    std::vector<int> Ticks(CCheckListBox* list) {
        std::vector<int> ticks;
        for (int i = 0; i < list->GetCount(); ++i) {
            ticks.push_back(list->GetCheck(i));
        }
        return ticks;
    }
    // Sends the key straight to the window, so its handler has run on return. The key-up's lParam
    // has bits 30 and 31 set, as for a key that was down and is now released, with a repeat count
    // of 1.
    void Press(CWnd* to, UINT key) {
        ::SendMessageW(to->GetSafeHwnd(), WM_KEYDOWN, key, 1);
        ::SendMessageW(to->GetSafeHwnd(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
    }
    // Runs posted messages until the queue is empty, without waiting for new ones. Tests call it
    // after a focus change or Tab, before looking at the result.
    void Drain() {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
};

TEST_F(CheckListComboBoxTest, TheCellShowsItsCaptionAndTheListTheBitsOfItsValue) {
    CString shown;
    EXPECT_TRUE(control->ValueToDisplayText(shown, 2, 2, nullptr, grid.LookupStyleRowCol(2, 2)));
    EXPECT_EQ(shown, CString(u"Days"));
    // A cell without choices still answers TRUE, with an empty text.
    EXPECT_TRUE(control->ValueToDisplayText(shown, 3, 3, nullptr, grid.LookupStyleRowCol(3, 3)));
    EXPECT_EQ(shown, CString()) << "no caption without choices";

    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // The caption line is not an item: four lines give three.
    EXPECT_EQ(control->GetItemCount(), 3);
    EXPECT_EQ(Ticks(list), (std::vector<int>{1, 0, 1}));
    EXPECT_FALSE(control->IsActive()) << "the cell is never edited as text";
    EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
}

// Whatever its value, the cell shows its caption; the current cell shows the drop-down button beside it.
TEST_F(CheckListComboBoxTest, TheCellDrawsItsCaptionAndTheCurrentCellItsButton) {
    GridSysColorCache::Refresh(); // the button's arrow, as the library's start-up loads it
    // A second cell of the same kind that is not current, so that a single DrawEdge shows the
    // button belongs to the current cell alone.
    SetCell(3, 2, CGXStyle().SetChoicesList(u"Weeks\nFirst").SetValue(u"1"));
    grid.SetCurrentCell(2, 2);
    // Has to exist before the painting it is to record.
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(grid.GetSafeHwnd());
    EXPECT_TRUE(log.Wrote(u"Days")) << log.Dump();
    EXPECT_TRUE(log.Wrote(u"Weeks"));
    EXPECT_FALSE(log.Wrote(u"5"));
    EXPECT_FALSE(log.Wrote(u"1"));
    EXPECT_EQ(log.Count("DrawEdge"), 1) << "the current cell's button only";
    EXPECT_EQ(log.Count("BitBlt"), 1);
}

// The dropped check list is painted on the cell's own colour.
TEST_F(CheckListComboBoxTest, TheListIsPaintedOnTheCellsColour) {
    const COLORREF yellow = RGB(255, 255, 0);
    SetCell(2, 2, CGXStyle().SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, yellow, 0)));
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(list->GetSafeHwnd());
    // Looks only at what was drawn on the list's window; the cell itself is yellow too and could
    // otherwise satisfy the check.
    const auto drawn = log.OnWindow(list->GetSafeHwnd());
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const GdiRecord& r) {
        // The colour is the last of FillRect's five recorded arguments; the size is tested first
        // so that args[4] exists.
        return r.op == "FillRect" && r.args.size() == 5 && r.args[4] == static_cast<long long>(yellow);
    })) << log.Dump();
}

TEST_F(CheckListComboBoxTest, TheTicksAreTakenHoweverTheListCloses) {
    // Esc keeps the ticks made: only item 1 ticked stores 2.
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    // Turns the ticks 1, 0, 1 into 0, 1, 0, so only bit 1 is left, worth 2.
    list->SetCheck(0, 0);
    list->SetCheck(1, 1);
    list->SetCheck(2, 0);
    Press(list, VK_ESCAPE);
    EXPECT_EQ(control->GetDropDownHost(), nullptr);
    EXPECT_EQ(Value(2, 2), CString(u"2"));
    EXPECT_EQ(grid.LookupStyleRowCol(2, 2).GetValueType(), kValueNumber) << "stored as a number";
    EXPECT_FALSE(control->IsModified());
    EXPECT_EQ(::GetFocus(), grid.GetSafeHwnd());

    // Nothing ticked is an empty value; Enter closes as well.
    list = Open();
    ASSERT_NE(list, nullptr);
    // Item 1 was the last one ticked. With no bit left the cell becomes empty, not "0".
    list->SetCheck(1, 0);
    Press(list, VK_RETURN);
    EXPECT_EQ(Value(2, 2), CString());

    // The focus leaving the list closes it, its ticks taken.
    list = Open();
    ASSERT_NE(list, nullptr);
    // Item 2 is bit 2, hence the 4 expected below.
    list->SetCheck(2, 1);
    grid.SetFocus();
    Drain();
    EXPECT_EQ(control->GetDropDownHost(), nullptr);
    EXPECT_EQ(Value(2, 2), CString(u"4"));
}

TEST_F(CheckListComboBoxTest, ClosingWithoutAChangeStoresNothing) {
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    const CString before = Value(2, 2);
    // Reset after opening, so that only stores made by the closing are counted.
    grid.stores = 0;
    Press(list, VK_RETURN);
    EXPECT_EQ(Value(2, 2), before);
    EXPECT_EQ(grid.stores, 0) << "not even the same value again";
    EXPECT_FALSE(control->IsModified());
}

TEST_F(CheckListComboBoxTest, AClickOnABoxTicksItAndTabClosesAndMovesOn) {
    CCheckListBox* list = Open();
    ASSERT_NE(list, nullptr);
    CRect second;
    list->GetItemRect(1, &second);
    // Six pixels from the item's left edge is inside its box, at half the item's height.
    const LPARAM box = MAKELPARAM(second.left + 6, second.CenterPoint().y);
    ::SendMessageW(list->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, box);
    ::SendMessageW(list->GetSafeHwnd(), WM_LBUTTONUP, 0, box);
    EXPECT_EQ(list->GetCheck(1), 1);
    ASSERT_NE(control->GetDropDownHost(), nullptr) << "the list stays open";

    Press(list, VK_TAB);
    Drain();
    EXPECT_EQ(control->GetDropDownHost(), nullptr);
    // The 5 of SetUp plus 2 for item 1. Tab stores this and then moves the current cell one column
    // to the right.
    EXPECT_EQ(Value(2, 2), CString(u"7"));
    EXPECT_TRUE(grid.IsCurrentCell(2, 3));
}

// Each item is one bit of a 32-bit value, so items 0 to 31 can be ticked and the two beyond them
// cannot.
TEST_F(CheckListComboBoxTest, OnlyTheFirst32ItemsCanBeTicked) {
    CString lines = u"Caption";
    for (int i = 0; i < 34; ++i) {
        lines.AppendFormat(u"\nitem %d", i);
    }
    // 4294967295 is 2^32 - 1, all 32 bits set.
    SetCell(3, 1, CGXStyle().SetChoicesList(lines).SetValue(u"4294967295"));
    CCheckListBox* list = Open(3, 1);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 34);
    EXPECT_EQ(list->GetCheck(31), 1);
    EXPECT_EQ(list->GetCheck(32), 0);
    EXPECT_TRUE(list->IsEnabled(31));
    EXPECT_FALSE(list->IsEnabled(32)) << "no bit of the value holds it";
    // Clearing bit 0 takes 1 off the value. The tick set on item 33 has no bit and must leave no
    // trace in what is stored.
    list->SetCheck(0, 0);
    list->SetCheck(33, 1);
    Press(list, VK_RETURN);
    EXPECT_EQ(Value(3, 1), CString(u"4294967294"));
    EXPECT_EQ(CGXCheckListComboBox::ReadTicks(u"4294967294"), 0xFFFFFFFEu);
    EXPECT_EQ(CGXCheckListComboBox::ReadTicks(u"-1"), 0xFFFFFFFFu) << "a 32-bit value read as signed";
}

TEST_F(CheckListComboBoxTest, AltDownOpensTheListAndOtherKeysStayWithTheGrid) {
    grid.SetCurrentCell(2, 2);
    host.Paint();
    {
        // Alt is held only within this block, so the Down sent at the end of the test is a plain
        // one.
        HeldKeys alt({VK_MENU});
        ::SendMessageW(grid.GetSafeHwnd(), WM_SYSKEYDOWN, VK_DOWN, 1);
    }
    ASSERT_NE(control->GetDropDownHost(), nullptr);
    Press(control->GetDropDownHost()->GetListBox(), VK_ESCAPE);
    // FALSE means the control did not use the key. The grid then handles it, and Down moves from
    // row 2 to row 3.
    EXPECT_FALSE(control->KeyMessage(WM_KEYDOWN, VK_DOWN, 1, 0));
    EXPECT_FALSE(control->KeyMessage(WM_CHAR, u'x', 1, 0));
    ::SendMessageW(grid.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_TRUE(grid.IsCurrentCell(3, 2));
}

} // namespace
} // namespace gridtest
