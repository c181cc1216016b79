// Recalculation: the grid computes nothing itself but calls a computing data source's hooks at the right
// moments, and a recalculation paint redraws only from the first computed cell of each row.
#include "grid/base/CGXRangeList.h"
#include "grid/param/CGXData.h"
#include "platform/display/MessageBox.h"
#include "tests/grid/GridEngineTestSupport.h"

#include <algorithm>

namespace gridtest {
namespace {

// Computes the cells of column 3 and beyond in rows 2 and 3; logs every hook.
class ComputingData : public CGXData {
public:
    BOOL ResetValue(ROWCOL row, ROWCOL col) override { return (row == 2 || row == 3) && col >= 3; }
    void RecalcCellDrawn(ROWCOL row, ROWCOL col, int) override {
        drawn.push_back(SpyControl::Cell(row, col));
    }
    void RecalcRangeChanged(const CGXRange& range) override {
        log.push_back("Changed " + SpyControl::Cell(range.top, range.left) + "-" +
                      SpyControl::Cell(range.bottom, range.right));
    }
    void RecalcPrepare(BOOL) override { log.push_back("Prepare"); }
    void RecalcFinish() override { log.push_back("Finish"); }
    BOOL RecalcErrorText(CString& text) override {
        text = error;
        return !error.IsEmpty();
    }

    std::vector<std::string> log;
    std::vector<std::string> drawn;
    CString error;
};

class RecalcTest : public EngineFixture {
protected:
    RecalcTest() {
        Init();
        grid.GetParam()->SetData(data = new ComputingData, TRUE);
        grid.GetParam()->GetData()->SetRowCount(21);
        grid.GetParam()->GetData()->SetColCount(9);
    }
    ComputingData* data = nullptr;
};

constexpr COLORREF kMarker = RGB(1, 2, 3);

TEST_F(RecalcTest, ClearingCellsTellsTheDataSourceOfTheBlockOnceAndRecalculates) {
    grid.InstallClearCells();
    grid.SetValueRange(CGXRange(2, 1, 3, 2), u"x");
    data->log.clear();
    CGXRangeList ranges;
    ranges.AddRange(new CGXRange(2, 1, 3, 2));
    ASSERT_TRUE(grid.ClearCells(ranges, FALSE));
    ASSERT_FALSE(data->log.empty());
    EXPECT_EQ(data->log.front(), "Changed 2,1-3,2");
    EXPECT_EQ(std::count_if(data->log.begin(), data->log.end(),
                            [](const std::string& entry) { return entry.rfind("Changed", 0) == 0; }),
              1) << "not once for each cell";
    EXPECT_NE(std::find(data->log.begin(), data->log.end(), "Prepare"), data->log.end()) << "recalculated";
}

TEST_F(RecalcTest, ARecalculationPaintRedrawsOnlyFromTheFirstComputedCellOfARow) {
    host.Paint();
    CClientDC dc(&grid);
    dc.FillSolidRect(CRect(0, 0, 400, 300), kMarker);
    data->drawn.clear();
    EXPECT_TRUE(grid.Recalc(FALSE, nullptr, FALSE));

    const POINT before = CellCentre(2, 2);
    const POINT computed = CellCentre(2, 3);
    const POINT otherRow = CellCentre(5, 3);
    EXPECT_EQ(host.Pixel(before.x, before.y), kMarker);
    EXPECT_NE(host.Pixel(computed.x, computed.y), kMarker);
    EXPECT_EQ(host.Pixel(otherRow.x, otherRow.y), kMarker);
    // The window shows columns up to 4; each reached row goes on after it.
    EXPECT_EQ(data->drawn, (std::vector<std::string>{"2,5", "3,5"}));
    EXPECT_TRUE(grid.GetParam()->m_recalcRanges.IsEmpty());

    data->drawn.clear();
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    EXPECT_EQ(host.Pixel(before.x, before.y), grid.LookupStyleRowCol(2, 2).GetInterior().GetColor() & 0xFFFFFF);
    EXPECT_NE(std::find(data->drawn.begin(), data->drawn.end(), "1,1"), data->drawn.end());
}

// The column-header row hidden without a repaint leaves room for one more row at the bottom; the
// recalculation's repaint moves the top row back to fill it, and the band that scrolls in at the top
// (row 6, with its header) must be drawn whole, not left as it was.
TEST_F(RecalcTest, ARecalculationThatScrollsTheCellsDrawsWhatCameIntoViewWhole) {
    grid.SetScrollBarMode(SB_VERT, 10); // proportional, when needed
    grid.SetTopRow(7, 1);
    host.Paint();
    ASSERT_EQ(grid.GetTopRow(), 7u);
    grid.SetRowHeight(0, 0, 0, nullptr, 0);
    ASSERT_EQ(grid.GetTopRow(), 7u);
    CClientDC dc(&grid);
    dc.FillSolidRect(CRect(0, 0, 400, 300), kMarker);

    EXPECT_TRUE(grid.Recalc(FALSE, nullptr, FALSE));
    ASSERT_EQ(grid.GetTopRow(), 6u);
    const COLORREF header = host.Pixel(30, 9);
    const COLORREF cell = host.Pixel(CellCentre(1, 1).x, 9);
    EXPECT_NE(header, kMarker);
    EXPECT_NE(cell, kMarker);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    EXPECT_EQ(host.Pixel(30, 9), header);
    EXPECT_EQ(host.Pixel(CellCentre(1, 1).x, 9), cell);
}

TEST_F(RecalcTest, AForcedRecalculationReportsTheDataSourcesErrorAndEmptyGridsRefuse) {
    data->error = u"Circular reference";
    CString text;
    EXPECT_FALSE(grid.Recalc(TRUE, &text, FALSE));
    EXPECT_EQ(text, CString(u"Circular reference"));
    EXPECT_EQ(data->log, (std::vector<std::string>{"Finish", "Prepare", "Finish"}));

    std::u16string shown;
    MessageBoxResponder previous =
        DisplaySetMessageBoxResponder([&](HWND, const std::u16string&, const std::u16string& body, UINT) {
            shown = body;
            return IDOK;
        });
    EXPECT_FALSE(grid.Recalc(TRUE, nullptr, FALSE));
    DisplaySetMessageBoxResponder(previous);
    EXPECT_EQ(shown, u"Circular reference");

    data->m_dwRecalcFlags = CGXData::kRecalcCannotStart; // cleared before the data source is asked
    data->error.Empty();
    EXPECT_TRUE(grid.Recalc(TRUE, nullptr, FALSE));
    grid.SetRowCount(0);
    EXPECT_FALSE(grid.Recalc(TRUE, nullptr, FALSE));
}

class CannotStart : public ComputingData {
public:
    BOOL ResetValue(ROWCOL, ROWCOL) override {
        m_dwRecalcFlags |= kRecalcCannotStart;
        return FALSE;
    }
};

TEST_F(RecalcTest, ADataSourceThatCannotStartIsNotRepainted) {
    auto* refusing = new CannotStart;
    grid.GetParam()->SetData(refusing, TRUE);
    host.Paint();
    EXPECT_FALSE(grid.Recalc(TRUE, nullptr, FALSE));
    EXPECT_TRUE(refusing->log.empty());
    EXPECT_FALSE(host.HasUpdate());
}

TEST_F(RecalcTest, StoresTellTheDataSourceWhichCellsChangedOncePerCall) {
    CGXStyle style;
    style.SetValue(u"7");
    grid.StoreStyleRowCol(4, 5, &style, kMergeOverride);
    grid.SetStyleRange(CGXRange(1, 1, 3, 2), &style);
    EXPECT_EQ(data->log, (std::vector<std::string>{"Changed 4,5-4,5", "Changed 1,1-3,2"}));
}

TEST_F(RecalcTest, LeavingAnEditedCellRecalculatesAndShowsTheSourcesError) {
    grid.SetCurrentCell(1, 1);
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    data->error = u"Bad formula";
    std::u16string shown;
    MessageBoxResponder previous =
        DisplaySetMessageBoxResponder([&](HWND, const std::u16string&, const std::u16string& body, UINT) {
            shown = body;
            return IDOK;
        });
    data->log.clear();
    EXPECT_TRUE(grid.SetCurrentCell(1, 2));
    DisplaySetMessageBoxResponder(previous);
    // Not forced: prepared, repainted, and the error shown as the leaving cell's warning.
    EXPECT_EQ(data->log, (std::vector<std::string>{"Finish", "Prepare", "Finish"}));
    EXPECT_EQ(shown, u"Bad formula");
}

} // namespace
} // namespace gridtest
