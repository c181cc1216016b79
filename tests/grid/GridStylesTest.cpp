// Composed styles of cells: header labels, row and column styles, the cache, and replacing base styles.
#include "grid/base/GridResourceIds.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXPenValue.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/framework/CGdiObject.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

using StylesTest = EngineFixture;

TEST_F(StylesTest, HeadersAreLabelledWithLettersAndNumbers) {
    Init(21, 703);
    struct Case {
        ROWCOL row, col;
        const char16_t* label;
    } cases[] = {{0, 1, u"A"}, {0, 26, u"Z"}, {0, 27, u"AA"}, {0, 702, u"ZZ"}, {0, 703, u"AAA"}, {7, 0, u"7"}};
    for (const Case& c : cases) {
        EXPECT_EQ(grid.GetValueRowCol(c.row, c.col), CString(c.label)) << c.row << "," << c.col;
    }
    grid.GetParam()->m_bLetterColHeaders = FALSE;
    EXPECT_TRUE(grid.GetValueRowCol(0, 3).IsEmpty());
}

TEST_F(StylesTest, CellsFillInFromTheirRowColumnAndTableStyles) {
    Init();
    CGXStyle row;
    row.SetValue(u"row");
    CGXStyle column;
    column.SetValue(u"column").SetReadOnly(TRUE);
    grid.SetStyleRange(CGXRange().SetRows(3, 3), &row);
    grid.SetStyleRange(CGXRange().SetCols(2, 2), &column);
    EXPECT_EQ(grid.GetValueRowCol(3, 2), CString(u"row")); // the row style comes first
    EXPECT_EQ(grid.GetValueRowCol(4, 2), CString(u"column"));
    EXPECT_TRUE(grid.LookupStyleRowCol(3, 2).GetReadOnly());

    // Between two cache releases a cell's style is the same object; storing releases the cache.
    const CGXStyle* first = &grid.LookupStyleRowCol(5, 5);
    EXPECT_EQ(&grid.LookupStyleRowCol(5, 5), first);
    CGXStyle value;
    value.SetValue(u"new");
    grid.SetStyleRange(CGXRange(5, 5, 5, 5), &value);
    EXPECT_EQ(grid.LookupStyleRowCol(5, 5).GetValue(), CString(u"new"));
}

// A cell with neither row nor column style fills in from the table style; header rows and header columns each
// take their own base style.
TEST_F(StylesTest, TheTableStyleFillsInCellsAndEachHeaderTakesItsOwnBaseStyle) {
    Init();
    CGXStyle table;
    table.SetValue(u"table");
    grid.StoreStyleRowCol(0, 0, &table, 0, -1);
    EXPECT_EQ(grid.GetValueRowCol(4, 4), CString(u"table"));

    const CGXStylesMap* map = grid.GetParam()->GetStylesMap();
    CGXStyle green;
    green.SetInteriorColor(RGB(0, 128, 0));
    CGXStyle blue;
    blue.SetInteriorColor(RGB(0, 0, 128));
    ASSERT_TRUE(grid.ChangeBaseStyle(map->columnHeaderStyleId, green));
    ASSERT_TRUE(grid.ChangeBaseStyle(map->rowHeaderStyleId, blue));
    EXPECT_EQ(grid.LookupStyleRowCol(0, 3).GetInterior().GetColor() & 0xFFFFFF, RGB(0, 128, 0));
    EXPECT_EQ(grid.LookupStyleRowCol(4, 0).GetInterior().GetColor() & 0xFFFFFF, RGB(0, 0, 128));
}

TEST_F(StylesTest, ABaseStyleChangeReachesEveryCellUnlessTheGridIsReadOnly) {
    Init();
    const WORD standard = grid.GetParam()->GetStylesMap()->standardStyleId;
    CGXStyle green;
    green.SetInteriorColor(RGB(0, 128, 0));
    ASSERT_TRUE(grid.ChangeBaseStyle(standard, green));
    EXPECT_EQ(grid.LookupStyleRowCol(9, 4).GetInterior().GetColor() & 0xFFFFFF, RGB(0, 128, 0));
    EXPECT_FALSE(grid.ChangeBaseStyle(999, green));

    grid.SetReadOnly(TRUE);
    CGXStylesMap other;
    EXPECT_FALSE(grid.ChangeStylesMap(other));
    EXPECT_FALSE(grid.ChangeBaseStyle(standard, green));
}

TEST_F(StylesTest, NegativeNumbersTakeTheirAttributesColourUnlessBeingEdited) {
    Init();
    constexpr COLORREF kRed = RGB(255, 0, 0);
    struct Case {
        const char16_t* value;
        bool red;
    } cases[] = {{u"-5", true}, {u"-0.25", true}, {u"0", false}, {u"12", false}, {u"abc", false}};
    ROWCOL row = 1;
    for (const Case& c : cases) {
        CGXStyle style;
        style.SetValue(c.value).SetTextColor(RGB(0, 0, 255)).SetUserAttribute(IDS_GRID_UA_NEGATIVE_COLOR, u"255");
        grid.SetStyleRange(CGXRange(row, 1, row, 1), &style);
        EXPECT_EQ(grid.LookupStyleRowCol(row, 1).GetTextColor() == kRed, c.red) << row;
        ++row;
    }
    // The edit shows the text as typed, in the cell's own colour.
    grid.SetCurrentCell(1, 1);
    spy->SetActive(TRUE);
    grid.ResetCurrentCellCache();
    EXPECT_EQ(grid.LookupStyleRowCol(1, 1).GetTextColor(), RGB(0, 0, 255));
}

// Drops the grid's style of the current cell while drawing it, as an edit control does when it activates.
struct StyleDroppingControl : SpyControl {
    using SpyControl::SpyControl;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standard) override {
        FreeStyle(TRUE);
        SpyControl::Draw(dc, rect, row, col, style, standard);
    }
};

TEST_F(StylesTest, TheCurrentCellsStyleStaysValidUntilTheCachesAreFreed) {
    Init();
    CGXStyle value;
    value.SetValue(u"kept");
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &value);
    grid.SetCurrentCell(2, 2);
    grid.FreeObjectCache();
    const CGXStyle& style = grid.LookupStyleRowCol(2, 2);
    grid.ResetCurrentCellCache(); // a control dropping its style
    EXPECT_EQ(style.GetValue(), CString(u"kept"));
    EXPECT_NE(&grid.LookupStyleRowCol(2, 2), &style) << "the next lookup composes afresh";
    EXPECT_EQ(style.GetValue(), CString(u"kept"));

    // A paint keeps drawing the current cell with the style the control dropped.
    auto* dropper = new StyleDroppingControl(&grid, nullptr);
    grid.RegisterControl(0x7002, dropper, FALSE, FALSE);
    CGXStyle control;
    control.SetControlId(0x7002);
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &control);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    EXPECT_GT(dropper->draws, 0);
}

TEST_F(StylesTest, ShownMarkedRangesAreGrey) {
    Init();
    CGXGridParam* param = grid.GetParam();
    param->m_markedRanges.AddRange(new CGXRange(2, 2, 3, 3));
    param->m_bMarkRanges = TRUE;
    EXPECT_NE(grid.LookupStyleRowCol(2, 2).GetInterior().GetColor() & 0xFFFFFF, RGB(192, 192, 192));
    param->m_bShowMarkedRanges = TRUE;
    grid.FreeObjectCache();
    EXPECT_EQ(grid.LookupStyleRowCol(2, 2).GetInterior().GetColor() & 0xFFFFFF, RGB(192, 192, 192));
    EXPECT_NE(grid.LookupStyleRowCol(4, 4).GetInterior().GetColor() & 0xFFFFFF, RGB(192, 192, 192));
}

// Looks at the style cache from the middle of a move, where a derived grid's hook runs.
class MoveWatchingGrid : public TestGrid {
public:
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override {
        if (onMoved) {
            onMoved(row, col);
        }
    }
    std::function<void(ROWCOL, ROWCOL)> onMoved;
};

TEST(MoveStyleCacheTest, AMoveKeepsTheComposedStylesOfTheRowItReachesButNotOneThatChanges) {
    MoveWatchingGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    grid.RegisterControl(0x7001, new SpyControl(&grid, nullptr), TRUE, FALSE);
    grid.SetRowCount(10);
    grid.SetColCount(5);
    grid.SetCurrentCell(3, 2);
    // A mark on the composed style of a cell in row 4: it survives only as long as the cached style does.
    const_cast<CGXStyle&>(grid.LookupStyleRowCol(4, 5)).SetValue(u"cached");
    CString during;
    CString afterChange;
    grid.onMoved = [&](ROWCOL, ROWCOL) {
        grid.FreeObjectCache(); // as a paint during the move does
        during = grid.LookupStyleRowCol(4, 5).GetValue();
        grid.SetValueRange(CGXRange(4, 5, 4, 5), u"new");
        afterChange = grid.LookupStyleRowCol(4, 5).GetValue();
    };
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(during, CString(u"cached"));
    EXPECT_EQ(afterChange, CString(u"new"));
    grid.onMoved = nullptr;
    const_cast<CGXStyle&>(grid.LookupStyleRowCol(4, 5)).SetValue(u"cached");
    grid.FreeObjectCache(); // outside a move everything goes
    EXPECT_EQ(grid.LookupStyleRowCol(4, 5).GetValue(), CString(u"new"));
    AfxDeleteTempMaps();
}

// A cached pen is geometric with flat ends, cosmetic where the platform has no geometric pens; one per value.
TEST_F(StylesTest, CachedPensAreGeometricWithFlatEndsWhereThePlatformHasThem) {
    Init();
    const CGXPenValue dashed(PS_DASH, 3, RGB(10, 20, 30));
    CPen* pen = grid.GetPen(dashed);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(grid.GetPen(dashed), pen);
    EXTLOGPEN extended{};
    ASSERT_GT(::GetObjectW(pen->m_hObject, sizeof(extended), &extended), 0);
    EXPECT_EQ(extended.elpPenStyle, static_cast<DWORD>(PS_DASH | PS_GEOMETRIC | PS_ENDCAP_FLAT));
    EXPECT_EQ(extended.elpWidth, 3u);
    EXPECT_EQ(extended.elpColor, RGB(10, 20, 30));

    GridLibraryState& library = GridLibraryState::Instance();
    library.isNotNT = TRUE;
    library.isBeforeWindows4 = TRUE;
    grid.FreeObjectCache();
    LOGPEN plain{};
    const int size = ::GetObjectW(grid.GetPen(dashed)->m_hObject, sizeof(plain), &plain);
    library.isNotNT = FALSE;
    library.isBeforeWindows4 = FALSE;
    EXPECT_EQ(size, static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(plain.lopnStyle, static_cast<UINT>(PS_DASH));
}

} // namespace
} // namespace gridtest
