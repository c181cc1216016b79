// Controls that drop the grid's style of the current cell as they activate, painted while the paint still
// draws the cell with that style.
#include "grid_controls/CGXMaskControl.h"
#include "tests/grid/CellControlTestSupport.h"

namespace gridtest {
namespace {

constexpr WORD kMaskCellId = 52535;

class ActivatedWhilePaintedTest : public CellControlFixture<CGXMaskControl> {
protected:
    void SetUp() override { Init(new CGXMaskControl(&grid, kMaskCellId), kMaskCellId); }
};

// With activation on the current cell (mode 4), the unbound current cell is bound and activated by the
// paint, and the mask drops its style of the cell on activating.
TEST_F(ActivatedWhilePaintedTest, TheMaskCellPaintsWithTheStyleItDroppedAndEndsActive) {
    grid.GetParam()->m_wActivateCell = 4;
    grid.SetValueRange(CGXRange(2, 2, 2, 2), u"42");
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    control->ResetCell(); // unbound, as after the current cell is synchronised
    ASSERT_FALSE(control->IsBoundTo(2, 2));
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    EXPECT_TRUE(control->IsBoundTo(2, 2));
    EXPECT_TRUE(control->IsActive());
}

} // namespace
} // namespace gridtest
