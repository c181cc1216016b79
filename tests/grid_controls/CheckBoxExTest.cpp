// The check box cell with an active state: the value changes inside the control and reaches the cell when
// the grid stores it; the three-state cycle, Delete, read-only cells and the edited value drawn.
#include "grid_controls/CGXCheckBoxEx.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowMessages.h"
#include "tests/grid/CellControlTestSupport.h"

namespace gridtest {
namespace checkboxex {

constexpr WORD kCheckBoxExId = 20130;

class CheckBoxExTest : public CellControlFixture<CGXCheckBoxEx> {
protected:
    void SetUp() override {
        Init(new CGXCheckBoxEx(&grid, FALSE), kCheckBoxExId);
        grid.SetValueRange(CGXRange(2, 2, 2, 2), u"1");
    }
    POINT InBox(ROWCOL row, ROWCOL col) {
        const CRect inner = control->GetInnerRect(row, col);
        return POINT{inner.left + 9, inner.top + 8};
    }
    void Click(POINT at) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
    void Space() { Key(WM_CHAR, u' '); }
    // Which picture of the strip the cell shows: 0 unchecked, 1 checked, 4 indeterminate (2 and 3 pressed
    // or disabled).
    int Picture(ROWCOL row, ROWCOL col) {
        const auto blits = Only(Record(row, col, grid.CalcCellRect(row, col)), "StretchDIBits");
        if (blits.size() != 1) {
            return -1;
        }
        // StretchDIBits(x,y,w,h,sourceX,...
        std::string rest = blits[0].substr(blits[0].find('(') + 1);
        for (int i = 0; i < 4; ++i) {
            rest = rest.substr(rest.find(',') + 1);
        }
        return std::stoi(rest) / 13;
    }
};

TEST_F(CheckBoxExTest, AClickChangesTheControlAtOnceAndTheCellWhenStored) {
    grid.SetCurrentCell(2, 2);
    host.Paint();
    grid.paintedClips.clear();
    Click(InBox(2, 2));
    EXPECT_NE(std::find(grid.paintedClips.begin(), grid.paintedClips.end(), grid.CalcCellRect(2, 2)),
              grid.paintedClips.end())
        << "the edited value painted at once";
    EXPECT_TRUE(control->IsActive());
    EXPECT_TRUE(control->IsModified());
    EXPECT_EQ(Value(2, 2), CString(u"1")) << "not stored yet";
    EXPECT_EQ(Picture(2, 2), 0) << "the edited value shows";
    EXPECT_EQ(grid.buttonClicks, (std::vector<std::string>{"2,2"}));

    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"0"));
    EXPECT_FALSE(control->IsModified());
    EXPECT_EQ(Picture(2, 2), 0);
}

TEST_F(CheckBoxExTest, ThreeStatesCycleCheckedUncheckedIndeterminate) {
    CGXStyle triState;
    triState.SetTriState(TRUE);
    SetCell(2, 2, triState);
    grid.SetCurrentCell(2, 2);
    std::vector<int> pictures;
    for (int i = 0; i < 3; ++i) {
        Space();
        pictures.push_back(Picture(2, 2));
    }
    EXPECT_EQ(pictures, (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(Value(2, 2), CString(u"1"));
    Space();
    Space();
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"")) << "indeterminate stored as the empty value";
}

// A cell that names its own checked and unchecked values toggles between them.
TEST_F(CheckBoxExTest, ACellsOwnCheckedAndUncheckedValuesAreStored) {
    CGXStyle named;
    named.SetValue(u"no");
    named.SetUserAttribute(CGXCheckBoxEx::kCheckedValueAttribute, u"yes");
    named.SetUserAttribute(CGXCheckBoxEx::kUncheckedValueAttribute, u"no");
    SetCell(2, 2, named);
    grid.SetCurrentCell(2, 2);
    Space();
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"yes"));
    grid.SetCurrentCell(2, 2);
    Space();
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"no"));
}

TEST_F(CheckBoxExTest, DeleteEmptiesTheValueOfAnActiveControlOnly) {
    grid.SetCurrentCell(2, 2);
    Key(WM_KEYDOWN, VK_DELETE);
    EXPECT_FALSE(control->IsModified()) << "inactive: the grid's Delete, not the control's";
    Space();
    Key(WM_KEYDOWN, VK_DELETE);
    EXPECT_EQ(Picture(2, 2), 0) << "empty without TriState: unchecked";
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u""));
}

TEST_F(CheckBoxExTest, AReadOnlyCellIgnoresClicksSpaceAndDelete) {
    CGXStyle readOnly;
    readOnly.SetReadOnly(TRUE);
    SetCell(2, 2, readOnly);
    grid.SetCurrentCell(2, 2);
    Click(InBox(2, 2));
    Space();
    Key(WM_KEYDOWN, VK_DELETE);
    EXPECT_FALSE(control->IsModified());
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"1"));
}

// A grid that lets no cell be edited.
class NoEditingGrid : public CellGrid {
public:
    BOOL OnStartEditing(ROWCOL, ROWCOL) override { return FALSE; }
};

class CheckBoxExInNoEditingGridTest : public CellControlFixture<CGXCheckBoxEx, NoEditingGrid> {
protected:
    void SetUp() override {
        Init(new CGXCheckBoxEx(&grid, FALSE), kCheckBoxExId);
        grid.SetValueRange(CGXRange(2, 2, 2, 2), u"1");
    }
};

// Where the grid refuses to start editing, a click on the box changes nothing: the box is not activated, shows
// its cell's value, and the cell keeps it.
TEST_F(CheckBoxExInNoEditingGridTest, AClickOnTheBoxChangesNothing) {
    grid.SetCurrentCell(2, 2);
    const CRect inner = control->GetInnerRect(2, 2);
    const POINT box{inner.left + 9, inner.top + 8};
    Send(WM_LBUTTONDOWN, MK_LBUTTON, box);
    Send(WM_LBUTTONUP, 0, box);
    EXPECT_FALSE(control->IsActive());
    EXPECT_FALSE(control->IsModified());
    grid.SetCurrentCell(3, 2);
    EXPECT_EQ(Value(2, 2), CString(u"1"));
}

} // namespace checkboxex
} // namespace gridtest
