// Resizing columns and rows by dragging the edges between headers: the size a drag gives (the line stopping
// at the line's own leading edge and 7 pixels before the grid's far edge), hiding by dragging to nothing,
// the 1-pixel drag that changes nothing, whole selected columns and the table, double clicks that restore
// the default or show a hidden run, live resizing whose undo records the true old size, cancelling, the
// tracking driven without the mouse, and that the screen ends as a full paint draws it.
#include "grid_features/CGXGridOptimizedUpdateImp.h"
#include "grid_features/CGXGridUserResizeCellsImp.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "tests/grid_features/SelectionTestSupport.h"

namespace gridtest {
namespace {

struct UserResizeTest : SelectionFixture {
    void InstallFeatures() override {
        InstallUndoRedo(&grid);
        grid.InstallHideCells();
        InstallUserSelectRange(&grid);
        InstallUserResizeCells(&grid);
        InstallOptimizedUpdate(&grid);
    }
    void SetUp() override {
        SelectionFixture::SetUp();
        grid.GetParam()->m_bExcelLikeFrame = FALSE;
        host.Paint();
    }
    // Column 2 spans x 160 to 260 in the 21-pixel header row; row 3 spans y 57 to 75 in the 60-pixel header
    // column.
    static constexpr POINT kColumnTwoEdge{258, 10};
    static constexpr POINT kRowThreeEdge{30, 73};
    void DragEdge(POINT from, POINT to) { Drag({from, to}); }
    // Selects without the selection's own drawing: the grid is painted afresh.
    void Select(const CGXRange& range) {
        List().DeleteAll();
        List().AddRange(new CGXRange(range));
        grid.Invalidate(FALSE);
        host.Paint();
    }
};

TEST_F(UserResizeTest, ADraggedColumnEdgeGivesTheWidthUpToTheLineItStops) {
    struct Case {
        LONG toX;
        int width;      // -1: hidden
        bool recorded;  // an undo step was made
    } cases[] = {
        {300, 140, true},
        {210, 50, true},
        {259, 100, false}, // a drag of 1 pixel
        {100, -1, true},   // left of the column's own left edge: the line stops there, the column goes
        {399, 233, true},  // the line stays 7 pixels inside the grid's right edge (393)
    };
    for (const Case& c : cases) {
        DragEdge(kColumnTwoEdge, POINT{c.toX, 10});
        EXPECT_FALSE(grid.m_bSizeTracking) << c.toX;
        if (c.width < 0) {
            EXPECT_TRUE(grid.IsColHidden(2)) << c.toX;
        } else {
            EXPECT_EQ(grid.GetColWidth(2), c.width) << c.toX;
        }
        EXPECT_TRUE(DrawnAsPainted()) << c.toX;
        EXPECT_EQ(grid.Undo(), c.recorded ? TRUE : FALSE) << c.toX;
        EXPECT_EQ(grid.GetColWidth(2), 100) << c.toX;
        EXPECT_FALSE(grid.IsColHidden(2)) << c.toX;
    }
}

TEST_F(UserResizeTest, WithTheDefaultFlagsOnlyHeaderEdgesAreGrabbedAndTheHeaderIsPreviewedOverAnInvertedLine) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{258, 100}); // the same edge down in the cells: a cell press
    EXPECT_FALSE(grid.m_bSizeTracking);
    Mouse(WM_LBUTTONUP, 0, POINT{258, 100});

    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    ASSERT_TRUE(grid.m_bSizeTracking);
    const CGXGridCore::UserResizeState& state = grid.m_userResize;
    EXPECT_TRUE(state.headerPreview);
    EXPECT_TRUE(state.invertLine);
    EXPECT_FALSE(state.lineWindow);
    EXPECT_FALSE(state.live);
    EXPECT_EQ(state.initialLine, CRect(260, 21, 261, 300)); // below the header, down the cells shown
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
    EXPECT_EQ(state.currentLine, CRect(300, 21, 301, 300));
    EXPECT_EQ(grid.GetColWidth(2), 100); // only previewed
    Mouse(WM_LBUTTONUP, 0, POINT{300, 10});
    EXPECT_EQ(grid.GetColWidth(2), 140);
    EXPECT_TRUE(DrawnAsPainted());

    // Rows alike, in the header column.
    DragEdge(kRowThreeEdge, POINT{30, 100});
    EXPECT_EQ(grid.GetRowHeight(3), 43);
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(UserResizeTest, SelectedWholeColumnsTakeTheWidthTogetherAndTheSelectedTableTheDefault) {
    Select(CGXRange().SetCols(1, 3));
    DragEdge(kColumnTwoEdge, POINT{310, 10});
    for (ROWCOL col = 1; col <= 3; ++col) {
        EXPECT_EQ(grid.GetColWidth(col), 150) << col;
    }
    EXPECT_EQ(grid.GetColWidth(4), 100);
    ASSERT_TRUE(grid.Undo()); // one step for the three
    for (ROWCOL col = 1; col <= 3; ++col) {
        EXPECT_EQ(grid.GetColWidth(col), 100) << col;
    }

    Select(CGXRange().SetTable());
    DragEdge(kColumnTwoEdge, POINT{240, 10});
    EXPECT_EQ(grid.GetDefaultColWidth(), 80);
    EXPECT_EQ(grid.GetColWidth(7), 80);
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(UserResizeTest, ADoubleClickRestoresTheDefaultOrShowsTheHiddenRunNextToTheEdge) {
    grid.SetColWidth(2, 2, 150);
    Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, POINT{308, 10});
    EXPECT_EQ(grid.GetColWidth(2), 100);

    grid.HideCols(3, 4);
    host.Paint();
    Mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, kColumnTwoEdge);
    EXPECT_FALSE(grid.IsColHidden(3));
    EXPECT_FALSE(grid.IsColHidden(4));
    EXPECT_EQ(grid.GetColWidth(2), 100);
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(UserResizeTest, LiveResizingShowsEveryMoveAndItsUndoRecordsTheTrueOldWidth) {
    grid.GetParam()->m_wColResizeFlags = 0xB2 | 0x100;
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
    EXPECT_EQ(grid.GetColWidth(2), 140); // stored at once
    Mouse(WM_LBUTTONUP, 0, POINT{320, 10});
    EXPECT_EQ(grid.GetColWidth(2), 160);
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetColWidth(2), 100);

    // Cancelled halfway, the old width comes back.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
    grid.SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(grid.m_bSizeTracking);
    EXPECT_EQ(grid.GetColWidth(2), 100);
    EXPECT_TRUE(DrawnAsPainted());
}

// A hidden column given a width: by default it is shown quietly, and undoing the width leaves it shown;
// with the parameter's switch it is shown through the undoable HideCols, and one undo hides it again.
TEST_F(UserResizeTest, AHiddenColumnGivenAWidthIsShownAsTheParameterSays) {
    for (WORD undoable : {WORD(0), WORD(1)}) {
        grid.GetParam()->m_wUnhideColWithUndo = undoable;
        grid.GetParam()->m_bUndoEnabled = FALSE;
        grid.HideCols(2, 2);
        grid.GetParam()->m_bUndoEnabled = TRUE;
        ASSERT_TRUE(grid.BeginTrackSize(0, 2, 2));
        SIZE size{150, 0};
        grid.TrackSize(0, 2, 2, size);
        grid.EndTrackSize(0, 2, 2, size);
        EXPECT_FALSE(grid.IsColHidden(2)) << undoable;
        EXPECT_EQ(grid.GetColWidth(2), 150) << undoable;
        ASSERT_TRUE(grid.Undo()) << undoable;
        EXPECT_EQ(grid.IsColHidden(2), undoable ? TRUE : FALSE) << undoable;
        EXPECT_FALSE(grid.Undo()) << undoable << ": one step";
        grid.GetParam()->m_bUndoEnabled = FALSE;
        grid.HideCols(2, 2, FALSE);
        grid.SetColWidth(2, 2, 100);
        grid.GetParam()->m_bUndoEnabled = TRUE;
    }
}

TEST_F(UserResizeTest, TrackingRunsWithoutTheMouseAndHooksAndHeaderFlagsRefuse) {
    ASSERT_TRUE(grid.BeginTrackSize(0, 2, 2));
    SIZE size{150, 0};
    grid.TrackSize(0, 2, 2, size);
    grid.EndTrackSize(0, 2, 2, size);
    EXPECT_EQ(grid.GetColWidth(2), 150);

    ASSERT_TRUE(grid.BeginTrackSize(4, 0, 1));
    SIZE height{0, 30};
    grid.TrackSize(4, 0, 1, height);
    grid.CancelTrackSize();
    EXPECT_EQ(grid.GetRowHeight(4), 18);
    EXPECT_TRUE(DrawnAsPainted());

    grid.GetParam()->m_wColResizeFlags |= 0x08;
    EXPECT_FALSE(grid.BeginTrackSize(0, 0, 2)); // the header column
    EXPECT_TRUE(grid.BeginTrackSize(0, 1, 2));
    grid.CancelTrackSize();
}

// Lets only columns be resized with the mouse and notes the tracking steps it is asked for.
class TrackingGrid : public TestGrid {
public:
    BOOL HasUserResizeFeature(BOOL rows) const override {
        return !rows && TestGrid::HasUserResizeFeature(rows);
    }
    BOOL BeginTrackSize(ROWCOL row, ROWCOL col, int mode) override {
        steps.push_back("begin " + std::to_string(mode));
        return TestGrid::BeginTrackSize(row, col, mode);
    }
    void TrackSize(ROWCOL row, ROWCOL col, int mode, SIZE& size) override {
        if (steps.empty() || steps.back() != "track") {
            steps.push_back("track");
        }
        TestGrid::TrackSize(row, col, mode, size);
    }
    void EndTrackSize(ROWCOL row, ROWCOL col, int mode, SIZE& size) override {
        steps.push_back("end");
        TestGrid::EndTrackSize(row, col, mode, size);
    }
    std::vector<std::string> steps;
};

TEST(TrackingGridTest, AMouseResizeGoesThroughTheDerivedGridsSteps) {
    TrackingGrid grid;
    GridHost host(&grid);
    grid.Initialize();
    InstallUserResizeCells(&grid);
    grid.SetRowCount(9);
    grid.SetColCount(5);
    const auto drag = [&](POINT from, POINT to) {
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    };
    drag(UserResizeTest::kColumnTwoEdge, POINT{300, 10});
    EXPECT_EQ(grid.GetColWidth(2), 140);
    EXPECT_EQ(grid.steps, (std::vector<std::string>{"begin 2", "track", "end"}));

    grid.steps.clear();
    drag(UserResizeTest::kRowThreeEdge, POINT{30, 100});
    EXPECT_EQ(grid.GetRowHeight(3), 18) << "rows are not to be resized";
    EXPECT_EQ(grid.steps, std::vector<std::string>{"begin 1"}) << "asked, and refused";
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridtest
