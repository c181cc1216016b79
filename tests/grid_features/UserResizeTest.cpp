// Resizing columns and rows by dragging the edges between headers: the size a drag gives (the line stopping
// at the line's own leading edge and 7 pixels before the grid's far edge), hiding by dragging to nothing,
// the 1-pixel drag that changes nothing, whole selected columns and the table, double clicks that restore
// the default or show a hidden run, live resizing whose undo records the true old size, cancelling, the
// tracking driven without the mouse, and that the screen ends as a full paint draws it.
#include "grid/base/GridResourceIds.h"
#include "grid/cells/CGXHeader.h"
#include "grid/param/CGXProperties.h"
#include "grid_features/CGXDragLineWnd.h"
#include "grid_features/CGXGridMarkEditHeaderImp.h"
#include "grid_features/CGXGridOptimizedUpdateImp.h"
#include "grid_features/CGXGridUserResizeCellsImp.h"
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "tests/grid_features/SelectionTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>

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
    // Where two pictures of the grid differ within the area, as "x,y", or "" when they agree there.
    std::string FirstDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                                const CRect& area) {
        CRect client;
        grid.GetClientRect(&client);
        for (LONG y = area.top; y < area.bottom; ++y) {
            for (LONG x = area.left; x < area.right; ++x) {
                const size_t at = static_cast<size_t>(y * client.Width() + x);
                if (a[at] != b[at]) {
                    return std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
        return "";
    }
    // The picture with the pixels of one column inverted from the top down.
    std::vector<std::uint32_t> WithLineInverted(std::vector<std::uint32_t> pixels, LONG x, LONG top, LONG bottom) {
        CRect client;
        grid.GetClientRect(&client);
        for (LONG y = top; y < bottom; ++y) {
            pixels[static_cast<size_t>(y * client.Width() + x)] ^= 0x00FFFFFF;
        }
        return pixels;
    }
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

// While a column edge is dragged with the default flags the header row shows the column at its new width, the
// cells keep the old one, and one inverted line stands at the new edge below the header; back at the edge it
// started from, no line is drawn.
TEST_F(UserResizeTest, WhileDraggingTheHeaderShowsTheNewWidthAndOneLineStandsAtTheNewEdge) {
    grid.GetParam()->m_bUndoEnabled = FALSE;
    grid.SetColWidth(2, 2, 140);
    host.Paint();
    const std::vector<std::uint32_t> wider = Pixels();
    grid.SetColWidth(2, 2, 100);
    grid.GetParam()->m_bUndoEnabled = TRUE;
    host.Paint();
    const std::vector<std::uint32_t> before = Pixels();
    const CRect header(0, 0, 400, 21);
    const CRect cells(0, 21, 400, 300);

    std::vector<std::string> calls;
    grid.windowCalls = &calls;
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "invalidate 160,0,260,21"), calls.end())
        << "the header cell is not marked with the default flags: not drawn again";
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{280, 10});
    calls.clear();
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
    grid.windowCalls = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"invalidate 160,0,400,21", "update"}))
        << "the header row from the column on, painted at once";
    host.Paint();
    const std::vector<std::uint32_t> during = Pixels();
    EXPECT_EQ(FirstDifference(during, wider, header), "") << "the header at the new width";
    EXPECT_EQ(FirstDifference(during, WithLineInverted(before, 300, 21, 300), cells), "")
        << "the cells at the old width, the line at the new edge only";

    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{260, 10});
    host.Paint();
    EXPECT_EQ(FirstDifference(Pixels(), before, CRect(0, 0, 400, 300)), "") << "back where it started";
    Mouse(WM_LBUTTONUP, 0, POINT{260, 10});
    EXPECT_EQ(grid.GetColWidth(2), 100);
    EXPECT_TRUE(DrawnAsPainted());
}

// The resize flags choose the drawing while tracking: the line window at the old edge when its grid lines are
// shown (0x20 clear), no inverted line with 0x40, the line ending with the last row; the line window goes when
// the drag ends or is cancelled.
TEST_F(UserResizeTest, TheFlagsChooseTheLineWindowAndTheInvertedLine) {
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->colors.SetAt(CGXProperties::kColorTrackingLine, RGB(0, 160, 0)); // not the dragging line's
    struct Case {
        const char* name;
        WORD flags;
        int mode; // 2 columns, 1 rows
        BOOL verticalLines, horizontalLines;
        ROWCOL rows;
        CRect initialLine;
        bool lineWindow, inverted;
    } cases[] = {
        {"a column with vertical lines", 0x92, 2, TRUE, FALSE, 30, CRect(260, 21, 261, 300), true, true},
        {"a column without them", 0x92, 2, FALSE, TRUE, 30, CRect(260, 21, 261, 300), false, true},
        {"a row with horizontal lines", 0x92, 1, FALSE, TRUE, 30, CRect(60, 75, 400, 76), true, true},
        {"not inverted", 0xF2, 2, TRUE, TRUE, 30, CRect(260, 21, 261, 300), false, false},
        {"a column down to the last of 5 rows", 0xB2, 2, TRUE, TRUE, 5, CRect(260, 21, 261, 111), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetRowCount(c.rows);
        (c.mode == 2 ? grid.GetParam()->m_wColResizeFlags : grid.GetParam()->m_wRowResizeFlags) = c.flags;
        properties->verticalLines = c.verticalLines;
        properties->horizontalLines = c.horizontalLines;
        grid.Invalidate(FALSE);
        host.Paint();
        const std::vector<std::uint32_t> before = Pixels();
        for (const bool cancel : {false, true}) {
            ASSERT_TRUE(c.mode == 2 ? grid.BeginTrackSize(0, 2, 2) : grid.BeginTrackSize(3, 0, 1));
            EXPECT_EQ(grid.m_userResize.initialLine, c.initialLine);
            auto* line = static_cast<CGXDragLineWnd*>(grid.GetDragLineWnd());
            EXPECT_EQ(line != nullptr && line->IsWindowVisible(), c.lineWindow);
            if (line) {
                CRect place;
                line->GetWindowRect(&place);
                grid.ScreenToClient(&place);
                EXPECT_EQ(place, c.initialLine);
                EXPECT_EQ(line->m_nLineKind, c.mode == 2 ? 1 : 2);
                EXPECT_EQ(DisplayGetPixel(line->GetSafeHwnd(), 0, 0),
                          grid.PropertyColor(CGXProperties::kColorTrackingLine));
            }
            SIZE size = c.mode == 2 ? SIZE{120, 0} : SIZE{0, 30};
            grid.TrackSize(c.mode == 2 ? 0 : 3, c.mode == 2 ? 2 : 0, c.mode, size);
            host.Paint();
            const std::vector<std::uint32_t> during = Pixels();
            const bool lineDrawn = c.mode == 2 ? during[30 * 400 + 280] != before[30 * 400 + 280]
                                               : during[87 * 400 + 200] != before[87 * 400 + 200];
            EXPECT_EQ(lineDrawn, c.inverted);
            if (cancel) {
                grid.CancelTrackSize();
            } else {
                grid.EndTrackSize(c.mode == 2 ? 0 : 3, c.mode == 2 ? 2 : 0, c.mode, size);
                grid.Undo();
            }
            EXPECT_EQ(grid.GetDragLineWnd(), nullptr) << (cancel ? "cancelled" : "ended");
            EXPECT_TRUE(DrawnAsPainted()) << (cancel ? "cancelled" : "ended");
        }
    }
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
    // Each step paints the cells through a memory DC, put on the window whole.
    const auto paintedThroughMemory = [&](const testsupport::DrawingLog& log) {
        const std::vector<GdiRecord> onWindow = log.OnWindow(grid.GetSafeHwnd());
        const bool blitted = std::any_of(onWindow.begin(), onWindow.end(),
                                         [](const GdiRecord& r) { return r.op == "BitBlt"; });
        const bool drawnDirectly = std::any_of(onWindow.begin(), onWindow.end(), [](const GdiRecord& r) {
            return r.op == "FillRect" || r.op == "ExtTextOut" || r.op == "PatBlt";
        });
        return ::testing::AssertionResult(blitted && !drawnDirectly) << log.Dump();
    };
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    EXPECT_FALSE(grid.m_userResize.headerPreview) << "live: the cells themselves show the width";
    {
        testsupport::DrawingLog log;
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
        EXPECT_TRUE(paintedThroughMemory(log));
    }
    EXPECT_EQ(grid.GetColWidth(2), 140); // stored at once
    EXPECT_FALSE(host.HasUpdate()) << "painted at once";
    EXPECT_TRUE(DrawnAsPainted());
    {
        testsupport::DrawingLog log;
        Mouse(WM_LBUTTONUP, 0, POINT{320, 10});
        EXPECT_TRUE(paintedThroughMemory(log));
    }
    EXPECT_EQ(grid.GetColWidth(2), 160);
    EXPECT_FALSE(host.HasUpdate()) << "painted at once";
    EXPECT_TRUE(DrawnAsPainted());
    ASSERT_TRUE(grid.Undo());
    EXPECT_EQ(grid.GetColWidth(2), 100);

    // A drag of a pixel changes nothing: the cells shown a pixel wider go back.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{261, 10});
    Mouse(WM_LBUTTONUP, 0, POINT{261, 10});
    EXPECT_EQ(grid.GetColWidth(2), 100);
    EXPECT_TRUE(DrawnAsPainted());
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

// With 0x10 clear the header of the column being resized is marked while tracking: drawn so when tracking
// starts, and drawn plain again when it ends with nothing changed or is cancelled.
struct UserResizeMarkTest : UserResizeTest {
    void InstallFeatures() override {
        UserResizeTest::InstallFeatures();
        InstallMarkEditHeader(&grid);
    }
    // The column headers drawn by the header control, which draws a marked header pressed.
    void SetUp() override {
        UserResizeTest::SetUp();
        grid.RegisterControl(IDS_GRID_CTRL_HEADER, new CGXHeader(&grid), FALSE, FALSE);
        CGXStyle header;
        header.SetControlId(IDS_GRID_CTRL_HEADER).SetValue(u"B");
        grid.SetStyleRange(CGXRange(0, 1, 0, 9), &header);
        grid.Invalidate(FALSE);
        host.Paint();
    }
};

TEST_F(UserResizeMarkTest, TheHeaderOfTheColumnBeingResizedIsDrawnMarkedWhileTracking) {
    grid.GetParam()->m_wColResizeFlags = 0x22; // inverted line, no preview, no line window, marked
    host.Paint();
    const std::vector<std::uint32_t> plain = Pixels();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    EXPECT_TRUE(DrawnAsPainted()) << "marked at the start";
    EXPECT_NE(FirstDifference(Pixels(), plain, CRect(160, 0, 260, 21)), "");
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{260, 10});
    Mouse(WM_LBUTTONUP, 0, POINT{260, 10});
    EXPECT_EQ(grid.GetColWidth(2), 100);
    EXPECT_TRUE(DrawnAsPainted()) << "ended with nothing changed";
    EXPECT_EQ(FirstDifference(Pixels(), plain, CRect(0, 0, 400, 300)), "");

    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, kColumnTwoEdge);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, POINT{300, 10});
    host.Paint();
    EXPECT_NE(FirstDifference(Pixels(), plain, CRect(160, 0, 260, 21)), "");
    grid.CancelTrackSize();
    EXPECT_TRUE(DrawnAsPainted()) << "cancelled";
    EXPECT_EQ(FirstDifference(Pixels(), plain, CRect(0, 0, 400, 300)), "");
    Mouse(WM_LBUTTONUP, 0, POINT{300, 10});
}

// An edited current cell is drawn again at its new place after the resize.
TEST_F(UserResizeTest, TheCellBeingEditedIsDrawnAgainAfterTheResize) {
    ASSERT_TRUE(grid.SetCurrentCell(3, 3));
    grid.SetFocus();
    spy->SetActive(TRUE);
    log.clear();
    DragEdge(kColumnTwoEdge, POINT{300, 10});
    EXPECT_EQ(grid.GetColWidth(2), 140);
    EXPECT_NE(std::find(log.begin(), log.end(), "Hide"), log.end());
    spy->SetActive(FALSE);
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
