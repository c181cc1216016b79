// Recalculation: the grid computes nothing itself but calls a computing data source's hooks at the right
// moments, and a recalculation paint redraws only from the first computed cell of each row.
#include "grid/base/CGXRangeList.h"
#include "grid/base/GridColor.h"
#include "grid/param/CGXData.h"
#include "platform/display/WindowMessages.h"
#include "tests/support/RecordedBoxes.h"
#include "platform/display/SystemColors.h"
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

constexpr COLORREF kOverdraw = RGB(4, 5, 6);

// Fills its cell and six pixels above and below it.
class Overdrawing : public CGXControl {
public:
    using CGXControl::CGXControl;
    void Draw(CDC* dc, const RECT& rect, ROWCOL, ROWCOL, const CGXStyle&, const CGXStyle*) override {
        CRect over(rect);
        over.InflateRect(0, 6);
        dc->FillSolidRect(&over, kOverdraw);
    }
};

// Cell 3,3 draws into row 2, above it: a full paint lets it, a recalculation paint keeps it to its row.
TEST_F(RecalcTest, ARecalculationPaintKeepsEachCellToItsRow) {
    grid.RegisterControl(0x7003, new Overdrawing(&grid), FALSE, FALSE);
    CGXStyle overdrawing;
    overdrawing.SetControlId(0x7003);
    grid.SetStyleRange(CGXRange(3, 3, 3, 3), &overdrawing);
    host.Paint();
    const POINT above{CellCentre(2, 3).x, CellCentre(3, 3).y - 9 - 3};
    ASSERT_EQ(host.Pixel(above.x, above.y), kOverdraw);

    EXPECT_TRUE(grid.Recalc(FALSE, nullptr, FALSE));
    EXPECT_NE(host.Pixel(above.x, above.y), kOverdraw) << "row 2 drawn again, and row 3 kept off it";
    EXPECT_EQ(host.Pixel(CellCentre(3, 3).x, CellCentre(3, 3).y), kOverdraw);
}

TEST_F(RecalcTest, AForcedRecalculationReportsTheDataSourcesErrorAndEmptyGridsRefuse) {
    data->error = u"Circular reference";
    CString text;
    EXPECT_FALSE(grid.Recalc(TRUE, &text, FALSE));
    EXPECT_EQ(text, CString(u"Circular reference"));
    EXPECT_EQ(data->log, (std::vector<std::string>{"Finish", "Prepare", "Finish"}));

    {
        testsupport::RecordedBoxes boxes;
        EXPECT_FALSE(grid.Recalc(TRUE, nullptr, FALSE));
        EXPECT_EQ(boxes.texts, std::vector<std::u16string>{u"Circular reference"});
    }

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
    refusing->SetRowCount(21); // a grid with cells: an empty one refuses before it asks
    refusing->SetColCount(9);
    host.Paint();
    EXPECT_FALSE(grid.Recalc(TRUE, nullptr, FALSE));
    EXPECT_TRUE(refusing->log.empty());
    EXPECT_FALSE(host.HasUpdate());
}

// A recalculation keeps the fonts and brushes for its own repaint only: a system colour changed afterwards
// shows at the next paint.
TEST_F(RecalcTest, AfterARecalculationTheNextPaintTakesNewSystemColours) {
    const int index = COLOR_WINDOW;
    const COLORREF before = ::GetSysColor(index);
    const COLORREF changed = before == RGB(10, 20, 30) ? RGB(40, 50, 60) : RGB(10, 20, 30);
    CGXStyle window;
    window.SetInterior(CGXBrushValue().SetColor(SystemColorValue(index)));
    grid.SetStyleRange(CGXRange(5, 1, 5, 3), &window);
    host.Paint();
    EXPECT_TRUE(grid.Recalc(FALSE, nullptr, FALSE));
    ::SetSysColors(1, &index, &changed);
    grid.SendMessage(WM_SYSCOLORCHANGE);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    const POINT cell = CellCentre(5, 2);
    const COLORREF shown = host.Pixel(cell.x, cell.y);
    ::SetSysColors(1, &index, &before);
    grid.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_EQ(shown, changed);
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
    testsupport::RecordedBoxes boxes;
    data->log.clear();
    EXPECT_TRUE(grid.SetCurrentCell(1, 2));
    // Not forced: prepared, repainted, and the error shown as the leaving cell's warning.
    EXPECT_EQ(data->log, (std::vector<std::string>{"Finish", "Prepare", "Finish"}));
    EXPECT_EQ(boxes.texts, std::vector<std::u16string>{u"Bad formula"});
}

// A warning shown as a click moves the current cell ends the click there: the new cell's control does not get
// the press, which would start an edit under the box just answered.
TEST_F(RecalcTest, AWarningShownAsAClickMovesTheCellEndsTheClick) {
    grid.SetCurrentCell(1, 1);
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    data->error = u"Bad formula";
    testsupport::RecordedBoxes boxes;
    log.clear();
    const POINT next = CellCentre(1, 2);
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(next.x, next.y));
    grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(next.x, next.y));
    EXPECT_EQ(boxes.texts, std::vector<std::u16string>{u"Bad formula"});
    EXPECT_TRUE(grid.IsCurrentCell(1, 2));
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.rfind("LButton", 0) == 0; }), 0)
        << ::testing::PrintToString(log);
}

} // namespace
} // namespace gridtest
