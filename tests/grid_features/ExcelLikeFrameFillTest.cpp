// The selection frame and its fill handle: the frame's pieces and where they go in the panes of a scrolled
// and frozen grid, the handle's corner by range kind, the frame kept clean through selection changes, scrolls
// and structure changes, and fills dragged with the mouse that repeat, clear and undo as one step.
#include "grid/style/CGXStyle.h"
#include "grid_features/CGXGridExcelLikeFrameImp.h"
#include "grid_features/CGXGridHint.h"
#include "grid_features/CGXGridUpdateHintImp.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/grid_features/SelectionTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>
#include <functional>

namespace gridtest {
namespace {

// Checks the selection frame, which is drawn by inverting rectangles, and the fills dragged from
// the handle at its corner. A recording frame notes each pane before the real drawing runs, while
// the bare frame and the target calculation are also tested alone with fixed rectangles. In the
// other tests the mouse makes a selection, the frame follows it, and a press on the handle starts
// a fill whose outline follows the pointer until the release changes the cells. Since inverting
// twice restores a pixel, each part must be drawn and erased in step; the DrawnAsPainted checks
// after the steps watch over that.
std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// Records each pane the frame is drawn in, then draws it.
struct PaneRecordingFrame : CGXGridExcelLikeFrameImp {
    // Notes the call first and then passes it on unchanged, so the screen looks as it would
    // without the recording. The words top and left appear only when that edge is to be drawn;
    // handleOnly is not noted.
    void DrawFrameRect(CGXGridCore* grid, CDC* dc, const RECT& frame, const RECT& clip, BOOL drawTop, BOOL drawLeft,
                       int corner, BOOL handleOnly) override {
        panes.push_back(RectText(frame) + " in " + RectText(clip) + (drawTop ? " top" : "") +
                        (drawLeft ? " left" : "") + " corner " + std::to_string(corner));
        CGXGridExcelLikeFrameImp::DrawFrameRect(grid, dc, frame, clip, drawTop, drawLeft, corner, handleOnly);
    }
    std::vector<std::string> panes;
};

struct FrameFillTest : SelectionFixture {
    void SetUp() override {
        GridLibraryState::Instance().LoadTexts();
        SelectionFixture::SetUp();
    }
    // The recording frame goes into the frame's feature slot before the base fixture installs the
    // rest. Frame() casts whatever is in that slot without a check, so the slot must still hold
    // this type afterwards.
    void InstallFeatures() override {
        grid.InstallFeature<PaneRecordingFrame>(kFeatureExcelLikeFrame);
        SelectionFixture::InstallFeatures();
    }
    PaneRecordingFrame& Frame() { return *static_cast<PaneRecordingFrame*>(grid.GetFeature(kFeatureExcelLikeFrame)); }
    CGXGridExcelLikeFillImp& Fill() {
        return *static_cast<CGXGridExcelLikeFillImp*>(grid.GetFeature(kFeatureExcelLikeFill));
    }
    void SetValue(ROWCOL row, ROWCOL col, const char16_t* text) {
        CGXStyle style;
        style.SetValue(text);
        grid.SetStyleRange(CGXRange(row, col, row, col), &style);
    }
    std::u16string Value(ROWCOL row, ROWCOL col) { return grid.GetValueRowCol(row, col).GetString(); }
    // Whether the cell's style itself (not the standard style) sets a text colour.
    bool OwnTextColor(ROWCOL row, ROWCOL col) {
        CGXStyle style;
        grid.ComposeStyleRowCol(row, col, style, FALSE);
        return style.GetIncludeTextColor();
    }
    // Selects the block with the mouse and drags its fill handle (at its bottom-right cell's corner) to the
    // point.
    void FillDrag(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, POINT to) {
        Drag({Centre(top, left), Centre(bottom, right)});
        const CRect corner = grid.CalcCellRect(bottom, right);
        // Two pixels in from the cell's right and bottom edges is inside the handle, whose pieces
        // reach from two pixels before the corner to three past it.
        const POINT handle{corner.right - 2, corner.bottom - 2};
        // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
        // checks then run on cells that were not filled.
        ASSERT_EQ(grid.HitTest(handle), kHitFillHandle);
        Drag({handle, to});
    }
    // A point in the lower (or upper) half of a cell.
    static POINT Low(ROWCOL row, ROWCOL col) { return POINT{Centre(row, col).x, Centre(row, col).y + 4}; }
    // Rows are 18 pixels high, so four pixels up or down from the centre is clearly in one half
    // without coming near the next row. The half matters because a fill takes in the pointed row
    // only from its farther half.
    static POINT High(ROWCOL row, ROWCOL col) { return POINT{Centre(row, col).x, Centre(row, col).y - 4}; }
};

// Calls DrawFrameRect on a recording DC for the rectangle 100,50 to 300,110 and compares the
// inverted rectangles one by one. Their order counts as well as their places, since whole vectors
// are compared.
TEST(ExcelLikeFramePieces, InvertTheRectanglesOfTheFrameTableInOrder) {
    const LONG L = 100, T = 50, R = 300, B = 110;
    using Pieces = std::vector<std::string>;
    const auto rect = [](LONG l, LONG t, LONG r, LONG b) { return RectText(RECT{l, t, r, b}); };
    // The bottom edge stops at R and the right edge takes the corner square below it, so that the
    // corner is inverted once. Were both to cover it, the second inversion would undo the first.
    // The third piece is the thin line inside the range.
    const Pieces bottomRight{rect(L, B, R, B + 2), rect(R, T, R + 2, B + 2), rect(L + 2, B - 2, R - 2, B - 1)};
    // With R 300 and B 110 the first two pieces are 299,108 to 302,113 and 298,109 to 303,112.
    // They share the 3 x 3 square from 299,109 to 302,112, which is inverted twice and so keeps
    // its look; the last piece is the single pixel at 302,112.
    const Pieces handle0{rect(R - 1, B - 2, R + 2, B + 3), rect(R - 2, B - 1, R + 3, B + 2),
                         rect(R + 2, B + 2, R + 3, B + 3)};
    struct Case {
        const char* name;
        BOOL top, left, lineOffset;
        int corner;
        BOOL handleOnly;
        Pieces expected;
        // Cases that give no pane use one that starts well before the range at 100,50, so the
        // outer lines at 99 and 49 are inside it. The cases for the pane's start set its left or
        // top to the range's own.
        RECT pane = {0, 0, 400, 200};
    } cases[] = {
        {"the whole frame", TRUE, TRUE, FALSE, 0, FALSE,
         Pieces{rect(L - 1, T - 1, R + 2, T), rect(L + 2, T + 2, R - 2, T + 3), rect(L - 1, T, L, B + 2),
                rect(L + 2, T + 3, L + 3, B - 2), bottomRight[0], bottomRight[1], bottomRight[2],
                rect(R - 2, T + 2, R - 1, B - 1), handle0[0], handle0[1], handle0[2]}},
        {"the top edge in another pane", FALSE, TRUE, FALSE, 0, FALSE,
         Pieces{rect(L + 2, T, L + 3, T + 3), rect(R - 2, T, R - 1, T + 1), rect(L - 1, T, L, B + 2),
                rect(L + 2, T + 3, L + 3, B - 2), bottomRight[0], bottomRight[1], bottomRight[2],
                rect(R - 2, T + 1, R - 1, B - 1), handle0[0], handle0[1], handle0[2]}},
        {"the left edge in another pane", TRUE, FALSE, FALSE, 0, FALSE,
         Pieces{rect(L - 1, T - 1, R + 2, T), rect(L + 2, T + 2, R - 2, T + 3), rect(L, B - 2, L + 2, B - 1),
                rect(L, T + 2, L + 2, T + 3), bottomRight[0], bottomRight[1], bottomRight[2],
                rect(R - 2, T + 2, R - 1, B - 1), handle0[0], handle0[1], handle0[2]}},
        {"lines at the right and bottom move the frame up and left", TRUE, TRUE, TRUE, 0, FALSE,
         Pieces{rect(L - 2, T - 2, R + 1, T), rect(L + 1, T + 1, R - 3, T + 2), rect(L - 2, T, L, B + 1),
                rect(L + 1, T + 2, L + 2, B - 3), rect(L, B, R, B + 1), rect(R, T, R + 1, B + 1),
                rect(L + 1, B - 3, R - 3, B - 2), rect(R - 3, T + 1, R - 2, B - 2),
                rect(R - 2, B - 3, R + 1, B + 2), rect(R - 3, B - 2, R + 2, B + 1),
                rect(R + 1, B + 1, R + 2, B + 2)}},
        {"the handle of whole rows alone", TRUE, TRUE, FALSE, 2, TRUE,
         Pieces{rect(L + 2, B - 1, L + 7, B + 2), rect(L + 3, B - 3, L + 7, B - 2),
                rect(L + 1, B - 2, L + 6, B + 3), rect(L + 1, B + 2, L + 2, B + 3)}},
        {"the handle of whole columns alone", TRUE, TRUE, FALSE, 7, TRUE,
         Pieces{rect(R - 1, T + 2, R + 2, T + 7), rect(R - 3, T + 3, R - 2, T + 7),
                rect(R - 2, T + 1, R + 3, T + 6), rect(R + 2, T + 1, R + 3, T + 2)}},
        {"any other corner is the bottom-right one", TRUE, TRUE, FALSE, 5, TRUE, handle0},
        // The pane starts at the range's first row and column: their outer lines go inside the grid lines,
        // where the selection inverts the cells already; with no current cell there, they are left out.
        {"edges at the pane's start", TRUE, TRUE, FALSE, 0, FALSE,
         Pieces{rect(L + 2, T + 2, R - 2, T + 3), rect(L + 2, T + 3, L + 3, B - 2), bottomRight[0],
                bottomRight[1], bottomRight[2], rect(R - 2, T + 2, R - 1, B - 1), handle0[0], handle0[1],
                handle0[2]},
         RECT{L, T, 400, 200}},
        {"only the left edge at the pane's start", TRUE, TRUE, FALSE, 0, FALSE,
         Pieces{rect(L, T - 1, R + 2, T), rect(L + 2, T + 2, R - 2, T + 3), rect(L + 2, T + 3, L + 3, B - 2),
                bottomRight[0], bottomRight[1], bottomRight[2], rect(R - 2, T + 2, R - 1, B - 1), handle0[0],
                handle0[1], handle0[2]},
         RECT{L, 0, 400, 200}},
        {"lines at the right and bottom: inside the inner lines", TRUE, TRUE, TRUE, 0, FALSE,
         Pieces{rect(L + 1, T + 1, R - 3, T + 2), rect(L + 1, T + 2, L + 2, B - 3), rect(L, B, R, B + 1),
                rect(R, T, R + 1, B + 1), rect(L + 1, B - 3, R - 3, B - 2), rect(R - 3, T + 1, R - 2, B - 2),
                rect(R - 2, B - 3, R + 1, B + 2), rect(R - 3, B - 2, R + 2, B + 1),
                rect(R + 1, B + 1, R + 2, B + 2)},
         RECT{L, T, 400, 200}},
    };
    CGXGridCore grid; // only its parameter's line setting is read
    CGXGridParam param;
    grid.SetParam(&param, FALSE);
    CGXGridExcelLikeFrameImp frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        param.m_bGridLinesAtRightBottom = c.lineOffset;
        // The DC is as large as the default pane, 400 x 200.
        HDC hdc = GdiCreateRecordingDC(400, 200);
        CDC dc;
        dc.Attach(hdc);
        frame.DrawFrameRect(&grid, &dc, RECT{L, T, R, B}, c.pane, c.top, c.left, c.corner, c.handleOnly);
        Pieces inverted;
        for (const GdiRecord& record : GdiGetRecords(hdc)) {
            // Other recorded calls are passed over; the frame's look is made of the inversions
            // alone.
            if (record.op == "InvertRect") {
                inverted.push_back(rect(static_cast<LONG>(record.args[0]), static_cast<LONG>(record.args[1]),
                                        static_cast<LONG>(record.args[2]), static_cast<LONG>(record.args[3])));
            }
        }
        // The CDC must let go of the handle first, or its destructor would delete the DC a second
        // time. The records are read before this because they are asked for by that handle.
        dc.Detach();
        ::DeleteDC(hdc);
        EXPECT_EQ(inverted, c.expected);
    }
}

// Each expected text holds the frame's rectangle, the pane it is clipped to, the edges drawn there
// and the handle's corner. Cells 2,2-4,3 give x 60 + 100 = 160 to 360 and y 21 + 18 = 39 to 21 + 4
// x 18 = 93. An edge that is scrolled out or belongs to another pane is not named: the rows frozen
// above draw the top edge, and the scrolled pane below them only the left. Whole rows and columns
// end 8 pixels past the window, at 408 or 308.
TEST_F(FrameFillTest, TheFrameIsSplitOverThePanesItCrosses) {
    struct Case {
        const char* name;
        ROWCOL frozenRows, topRow, leftCol;
        CGXRange range;
        std::vector<std::string> panes;
    } cases[] = {
        {"a block in view",
         0,
         1,
         1,
         CGXRange(2, 2, 4, 3),
         {"160,39,360,93 in 60,21,400,300 top left corner 0"}},
        {"its top row scrolled out",
         0,
         3,
         1,
         CGXRange(2, 2, 4, 3),
         {"160,21,360,57 in 60,21,400,300 left corner 0"}},
        {"its left column scrolled out",
         0,
         1,
         3,
         CGXRange(2, 2, 4, 3),
         {"60,39,160,93 in 60,21,400,300 top corner 0"}},
        // Beyond the window the frame is cut off a few pixels out.
        {"whole rows over frozen and scrolled rows",
         2,
         8,
         1,
         CGXRange().SetRows(1, 9),
         {"60,21,408,93 in 60,21,400,57 top left corner 2", "60,57,408,93 in 60,57,400,300 left corner 2"}},
        {"whole columns",
         0,
         1,
         1,
         CGXRange().SetCols(2, 2),
         {"160,21,260,308 in 60,21,400,300 top left corner 7"}},
        {"a block scrolled out of view", 0, 10, 1, CGXRange(2, 2, 4, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old selection goes before the panes change, so that no frame from the previous case
        // is carried into the new layout.
        grid.SetSelection(nullptr);
        grid.SetFrozenRows(c.frozenRows);
        grid.SetTopRow(c.topRow);
        grid.SetLeftCol(c.leftCol);
        host.Paint();
        // The setup and the paint may have drawn frames as well; from here only the calls of the
        // refresh below are collected.
        Frame().panes.clear();
        grid.RefreshSelection(&c.range, TRUE, TRUE);
        EXPECT_EQ(Frame().panes, c.panes);
        EXPECT_TRUE(DrawnAsPainted());
    }
}

// Each edge of the current cell's frame darkens a line of light pixels beside its grid line, in the first
// row and column too, where the pixels outside the line are the headers', and beside frozen lines; in every
// state of the cell, whose own inverted lines there change with the focus and the editing.
TEST_F(FrameFillTest, EveryEdgeOfTheFrameShowsInThePanesFirstRowAndColumn) {
    grid.GetParam()->m_bSelectCurrentCell = TRUE;
    grid.SetRowHeight(1, 30, 30); // long edges, clear of the cells' texts
    // Adds the three colour channels, giving 0 for black up to 765 for white. Three times a level,
    // as in 3 x 160 and 3 x 64 below, therefore compares the pixel's average channel with that
    // level.
    const auto sum = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    struct Case {
        const char* name;
        ROWCOL frozenCols, row, col;
    } cases[] = {
        {"inside the grid", 0, 4, 3},
        {"in the first column", 0, 4, 1},
        {"in the first row", 0, 1, 3},
        {"in the first row and column", 0, 1, 1},
        {"in the first column beside frozen ones", 1, 4, 2},
    };
    enum State { kFocused, kUnfocused, kEdited };
    CRect client;
    grid.GetClientRect(&client);
    for (const State state : {kFocused, kUnfocused, kEdited}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (state == kFocused     ? ", focused"
                                                : state == kUnfocused ? ", without the focus"
                                                                      : ", being edited"));
            // Undoes what the previous pass may have left: the focus on the host window or the spy
            // control still active.
            grid.SetFocus();
            spy->SetActive(FALSE);
            grid.SetFrozenCols(c.frozenCols);
            grid.SetLeftCol(1); // unfrozen, the columns let go lie before the first scrolling one
            // A press on cell 6,2 puts the frame away from the cells under test, which lie in rows
            // 1 and 4. The first picture thus shows their edges without a frame.
            Drag({grid.CalcCellRect(6, 2).CenterPoint()});
            host.Paint();
            const std::vector<std::uint32_t> before = Pixels();
            Drag({grid.CalcCellRect(c.row, c.col).CenterPoint()});
            ASSERT_TRUE(grid.IsCurrentCell(c.row, c.col));
            if (state == kUnfocused) {
                host.Host().SetFocus();
                ASSERT_FALSE(grid.IsGridActive());
            } else if (state == kEdited) {
                spy->SetActive(TRUE); // its frame goes while it edits
                grid.RedrawRowCol(c.row, c.col, c.row, c.col);
            }
            host.Paint();
            const std::vector<std::uint32_t> after = Pixels();
            const CRect cell = grid.CalcCellRect(c.row, c.col);
            // Whether some pixel within two of the grid line turned dark at each step along the edge.
            const auto edgeShows = [&](bool vertical, int line) {
                // Four pixels are left out at both ends, which keeps the corners and the handle
                // out of the test; they have pixels of their own.
                const int from = (vertical ? cell.top : cell.left) + 4;
                const int to = (vertical ? cell.bottom : cell.right) - 4;
                for (int along = from; along < to; ++along) {
                    bool turned = false;
                    for (int across = line - 2; across <= line + 2; ++across) {
                        // The pixels lie row by row, so the index is y times the client width plus
                        // x; for a horizontal edge the two directions change places.
                        const size_t at = static_cast<size_t>(vertical ? along * client.Width() + across
                                                                       : across * client.Width() + along);
                        // A pixel counts only if it went from light, above 480 in sum, to dark,
                        // below 192. One that was dark before, such as a grid line or a text,
                        // proves nothing.
                        turned = turned || (sum(before[at]) > 3 * 160 && sum(after[at]) < 3 * 64);
                    }
                    // One step without a darkened pixel is a gap in the edge and fails the whole
                    // of it.
                    if (!turned) {
                        return false;
                    }
                }
                return true;
            };
            EXPECT_TRUE(edgeShows(true, cell.left)) << "left";
            EXPECT_TRUE(edgeShows(true, cell.right)) << "right";
            EXPECT_TRUE(edgeShows(false, cell.top)) << "top";
            EXPECT_TRUE(edgeShows(false, cell.bottom)) << "bottom";
            EXPECT_TRUE(DrawnAsPainted());
        }
    }
    // The last state leaves the spy editing; it is set back before the fixture is taken down.
    spy->SetActive(FALSE);
}

// The other cells of a range, inverted whole, show the same edge in the pane's first row and column as
// further in: their first pixel inside the grid line dark, then the frame's light inner line.
TEST_F(FrameFillTest, TheRangesOtherCellsShowTheEdgeInThePanesFirstRowAndColumnAsFurtherIn) {
    // Each block is three rows by two columns. The pixels are read from a single picture, without
    // one from before, since here the order of dark and light beside the grid line is what counts.
    grid.GetParam()->m_bSelectCurrentCell = TRUE;
    struct Case {
        const char* name;
        ROWCOL frozenCols, top, left;
    } cases[] = {
        {"inside the grid", 0, 4, 2},
        {"in the first column", 0, 4, 1},
        {"in the first row", 0, 1, 2},
        {"in the first row and column", 0, 1, 1},
        {"in the first column beside frozen ones", 1, 4, 2},
    };
    CRect client;
    grid.GetClientRect(&client);
    const auto sum = [](std::uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF); };
    for (const BOOL focused : {TRUE, FALSE}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (focused ? ", focused" : ", without the focus"));
            grid.SetFocus();
            grid.SetFrozenCols(c.frozenCols);
            grid.SetLeftCol(1); // unfrozen, the columns let go lie before the first scrolling one
            // Dragged from the bottom-right: the current cell lies off the left and top edges.
            Drag({Centre(c.top + 2, c.left + 1), Centre(c.top, c.left)});
            // The cell where the drag began stays the current one. It is in the block's last row
            // and second column, so the cells along the left and top edges are plainly selected
            // ones.
            ASSERT_TRUE(grid.IsCurrentCell(c.top + 2, c.left + 1));
            if (!focused) {
                host.Host().SetFocus();
            }
            host.Paint();
            const std::vector<std::uint32_t> pixels = Pixels();
            const auto at = [&](LONG x, LONG y) {
                return sum(pixels[static_cast<size_t>(y * client.Width() + x)]);
            };
            const auto edgeAsFurtherIn = [&](const CRect& cell, bool left) {
                for (LONG along = (left ? cell.top : cell.left) + 4;
                     along < (left ? cell.bottom : cell.right) - 4; ++along) {
                    const LONG line = left ? cell.left : cell.top;
                    // Counts pixels inward from the grid line at 0: to the right for the left
                    // edge, downwards for the top one.
                    const auto pixel = [&](LONG in) {
                        return left ? at(line + in, along) : at(along, line + in);
                    };
                    // The first pixel in is inverted once, by the selection, and turns dark. The
                    // second is inverted by the selection and by the frame's inner line, so it is
                    // light again. If the frame's line fell on the first pixel, the two would be
                    // the other way round.
                    if (pixel(1) >= 3 * 64 || pixel(2) <= 3 * 160) {
                        return false;
                    }
                }
                return true;
            };
            for (ROWCOL row = c.top; row <= c.top + 2; ++row) {
                EXPECT_TRUE(edgeAsFurtherIn(grid.CalcCellRect(row, c.left), true))
                    << "left edge, row " << row;
            }
            for (ROWCOL col = c.left; col <= c.left + 1; ++col) {
                EXPECT_TRUE(edgeAsFurtherIn(grid.CalcCellRect(c.top, col), false))
                    << "top edge, column " << col;
            }
            EXPECT_TRUE(DrawnAsPainted());
        }
    }
}

// The frame's line goes inside a block that starts in the pane's first row and column; an edited cell there
// keeps the inner rectangle it has when not edited, over that line.
TEST_F(FrameFillTest, AnEditedCellAtThePanesStartKeepsItsInnerRectangleUnderTheFrame) {
    // The block begins in the first row and column and its first cell is the current one, the
    // place where the frame's line and the edited cell share pixels.
    Drag({Centre(1, 1), Centre(2, 2)});
    ASSERT_EQ(grid.m_excelLikeFrame.range, CGXRange(1, 1, 2, 2));
    ASSERT_TRUE(grid.IsCurrentCell(1, 1));
    // Taken while the cell is not being edited, as the measure for the edited state.
    const CRect inner = spy->GetInnerRect(1, 1);
    spy->SetActive(TRUE);
    EXPECT_EQ(spy->GetInnerRect(1, 1), inner);
    spy->SetActive(FALSE);
}

TEST_F(FrameFillTest, TheFrameStaysCleanThroughSelectionScrollsAndRowChanges) {
    Drag({Centre(2, 2), Centre(4, 3)});
    ASSERT_TRUE(grid.m_excelLikeFrame.range.IsValid());
    EXPECT_TRUE(DrawnAsPainted());
    // The steps run in this order on one grid, each from the state the step before left behind, so
    // taking one out or moving it changes what the later ones test. The scrolls come both with and
    // without the grid's focus, and for a block, whole columns and whole rows.
    const std::function<void()> steps[] = {
        [&] { grid.SetTopRow(2, 2); },
        // At the pane's start the frame's line depends on the current cell's own frame, which goes with the
        // focus.
        [&] { host.Host().SetFocus(); },
        [&] { grid.SetLeftCol(2, 2); },
        [&] { grid.SetFocus(); },
        [&] { grid.SetLeftCol(1, 2); },
        [&] { grid.SetTopRow(4, 2); },
        [&] { grid.SetTopRow(1, 2); },
        [&] { grid.SetLeftCol(2, 2); },
        [&] { grid.SetLeftCol(1, 2); },
        [&] { grid.InsertRows(1, 2); },
        [&] { grid.RemoveRows(1, 1); },
        [&] { Click(0, 2); }, // whole columns: the handle at the top-right
        [&] { Click(5, 0); }, // whole rows: at the bottom-left
        [&] { grid.SetTopRow(3, 2); },
        [&] { grid.SetLeftCol(2, 2); },
        [&] { Click(0, 0); },
        [&] { grid.SetSelection(nullptr); },
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        // A failure is reported with the number of its step, counted from 0.
        SCOPED_TRACE(i);
        steps[i]();
        EXPECT_TRUE(DrawnAsPainted());
    }
    // The last step removed the selection, and the frame's range must have gone with it.
    EXPECT_FALSE(grid.m_excelLikeFrame.range.IsValid());
}

TEST_F(FrameFillTest, TheFrameGoesAroundTheWholeOfACoveredCell) {
    grid.InstallCoveredCells();
    grid.SetCoveredCellsRowCol(2, 2, 3, 4);
    grid.GetParam()->m_bSelectCurrentCell = TRUE; // a click selects the cell, as a spreadsheet does
    Click(2, 2);
    EXPECT_EQ(grid.m_excelLikeFrame.range, CGXRange(2, 2, 3, 4));
    EXPECT_TRUE(DrawnAsPainted());
    // A block that reaches into the covered cell takes all of it.
    Drag({Centre(1, 1), Centre(2, 2)});
    // The mouse went only from 1,1 to 2,2, but 2,2 belongs to the covered cell 2,2-3,4, so the
    // frame's range grows to row 3 and column 4.
    EXPECT_EQ(grid.m_excelLikeFrame.range, CGXRange(1, 1, 3, 4));
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(FrameFillTest, ALockedFrameIsNeitherDrawnNorErased) {
    Drag({Centre(2, 2), Centre(3, 3)});
    host.Paint();
    const std::vector<std::uint32_t> framed = Pixels();
    // The call returns the state before it: FALSE here, as the frame was free, and TRUE for the
    // unlocking below, so a caller can put back what it found.
    EXPECT_FALSE(grid.LockExcelLikeFrame(TRUE, FALSE));
    EXPECT_FALSE(grid.m_excelLikeFrame.range.IsValid());
    EXPECT_TRUE(DrawnAsPainted()); // the paint leaves the frame out now
    const std::vector<std::uint32_t> bare = Pixels();
    // Makes sure the frame had really been on the screen; otherwise the comparison after unlocking
    // would hold without any frame.
    EXPECT_NE(bare, framed);
    EXPECT_TRUE(grid.LockExcelLikeFrame(FALSE, FALSE));
    // No paint is asked for in between, so the unlocking itself has to bring the frame back pixel
    // for pixel.
    EXPECT_EQ(Pixels(), framed);
    // Off in the parameter, the frame locks nothing.
    grid.GetParam()->m_bExcelLikeFrame = FALSE;
    EXPECT_FALSE(grid.LockExcelLikeFrame(TRUE, FALSE));
}

// Notes the lock hints; sends nothing.
struct LockHints : CGXGridUpdateHintImp {
    // Hints are dropped here, so no other view has to exist for the test.
    void Send(CGXGridCore*, CGXGridHint&) override {}
    void HintLockSelectionFrame(CGXGridCore*, BOOL lock) override { locks.push_back(lock); }
    std::vector<BOOL> locks;
};

TEST_F(FrameFillTest, LockingTheFrameTellsTheOtherViewsWhenAskedTo) {
    grid.InstallFeature<LockHints>(kFeatureUpdateHint);
    grid.SetUpdateViews(TRUE);
    auto& hints = *static_cast<LockHints*>(grid.GetFeature(kFeatureUpdateHint));
    // The second argument decides whether the other views are told. The middle call unlocks
    // without telling them, and the last one tells them although the frame is already free, which
    // leaves the two hints TRUE and FALSE.
    grid.LockExcelLikeFrame(TRUE, TRUE);
    grid.LockExcelLikeFrame(FALSE, FALSE);
    grid.LockExcelLikeFrame(FALSE, TRUE);
    EXPECT_EQ(hints.locks, (std::vector<BOOL>{TRUE, FALSE}));
    grid.SetUpdateViews(FALSE);
}

// While the grid's drawing is locked a new selection draws no frame; the paint after shows it.
TEST_F(FrameFillTest, NoFrameIsDrawnWhileTheGridsDrawingIsLocked) {
    grid.GetParam()->m_bLockUpdate = TRUE;
    {
        // The log ends with this block, before drawing is allowed again, so the later redraw does
        // not count.
        testsupport::DrawingLog log;
        Drag({Centre(2, 2), Centre(4, 3)});
        CClientDC dc(&grid);
        // A direct call that brings its own DC is held back too; the lock is not only a matter of
        // the selection code.
        grid.DrawExcelLikeFrame(&dc, CGXRange(5, 2, 6, 3), 0, FALSE); // asked directly, with a DC
        EXPECT_EQ(log.Count("InvertRect"), 0) << log.Dump();
    }
    grid.GetParam()->m_bLockUpdate = FALSE;
    grid.Redraw();
    EXPECT_TRUE(grid.m_excelLikeFrame.range.IsValid());
    EXPECT_TRUE(DrawnAsPainted());
}

// The outline is a dotted rectangle and another a pixel inside it, drawn again only when the target changes:
// the old pair drawn over (which takes it away), then the new one.
TEST_F(FrameFillTest, TheOutlineIsTwoDottedRectanglesDrawnAgainOnlyWhenItsTargetChanges) {
    Drag({Centre(2, 2), Centre(3, 2)});
    const CRect corner = grid.CalcCellRect(3, 2);
    // Presses on the handle and keeps the button down, so that each following move belongs to the
    // same fill.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{corner.right - 2, corner.bottom - 2});
    // Makes a log for one move only and returns the rectangles in the order drawn. DrawFocusRect
    // inverts, so the same rectangle drawn again means that it is erased.
    const auto focusRects = [&](POINT to) {
        testsupport::DrawingLog log;
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, to);
        std::vector<std::string> rects;
        for (const GdiRecord& r : log.Of("DrawFocusRect")) {
            rects.push_back(RectText(RECT{static_cast<LONG>(r.args[0]), static_cast<LONG>(r.args[1]),
                                          static_cast<LONG>(r.args[2]), static_cast<LONG>(r.args[3])}));
        }
        return rects;
    };
    // The target ends with row 6, at 21 + 6 x 18 = 129. The second rectangle is the first made
    // smaller by one pixel on every side.
    EXPECT_EQ(focusRects(Low(6, 2)), (std::vector<std::string>{"161,40,260,129", "162,41,259,128"}));
    EXPECT_EQ(focusRects(POINT{Low(6, 2).x + 10, Low(6, 2).y + 2}), std::vector<std::string>{})
        << "the same target";
    // Row 7 ends at 147, so the new pair differs from the old one only in its bottom. The old pair
    // has to be drawn with exactly its former numbers, or parts of it would stay on the screen.
    EXPECT_EQ(focusRects(Low(7, 2)), (std::vector<std::string>{"161,40,260,129", "162,41,259,128",
                                                               "161,40,260,147", "162,41,259,146"}));
    Mouse(WM_LBUTTONUP, 0, Low(7, 2));
    EXPECT_TRUE(DrawnAsPainted());
}

// Of a target reaching beyond the rows shown, the outline covers those shown only.
TEST_F(FrameFillTest, TheOutlineCoversOnlyTheRowsShown) {
    // With row 3 at the top, the target's rows 1 and 2 are scrolled out and row 40 is far below
    // the window. The outline therefore starts at 22, one pixel into the first row shown, and ends
    // with the last visible row.
    grid.SetTopRow(3);
    host.Paint();
    Fill().DrawFillFrame(&grid, CGXRange(1, 2, 40, 2), TRUE, TRUE);
    const LONG bottom = grid.CalcCellRect(grid.GetLastVisibleRow(), 2).bottom;
    EXPECT_EQ(RectText(Fill().GetOutline()), RectText(RECT{161, 22, 260, bottom}));
    // The outline is drawn without a mouse drag here, so no release will take it away; it has to
    // be erased by hand.
    Fill().EraseFillFrame(&grid);
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(FrameFillTest, AFillDraggedDownRepeatsTheSourceRowsAsOneUndoStep) {
    struct Case {
        const char* name;
        WORD flags;
        bool styles;
    } cases[] = {{"values", 1, false}, {"whole styles", 2, true}, {"both bits copy styles", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.GetParam()->m_wExcelLikeFillFlags = c.flags;
        // Clears what the previous case filled, styles included, so that a text colour found later
        // comes from this case's fill.
        grid.SetStyleRange(CGXRange(1, 1, 8, 3), nullptr, kMergeRemove);
        const char16_t* source[2][2] = {{u"a1", u"b1"}, {u"a2", u"b2"}};
        for (ROWCOL row = 1; row <= 2; ++row) {
            for (ROWCOL col = 1; col <= 2; ++col) {
                CGXStyle style;
                style.SetValue(source[row - 1][col - 1]).SetTextColor(RGB(200, 0, static_cast<BYTE>(row * 50)));
                grid.SetStyleRange(CGXRange(row, col, row, col), &style);
            }
        }
        // Counted after the source cells are written, so that only the fill can add to it.
        const INT_PTR before = grid.GetParam()->GetUndoList().GetCount();
        FillDrag(1, 1, 2, 2, Low(5, 2));
        for (ROWCOL row = 3; row <= 5; ++row) {
            // The two source rows repeat in turn: row 3 takes row 1, row 4 takes row 2 and row 5
            // takes row 1 again.
            const ROWCOL from = row == 4 ? 2 : 1;
            for (ROWCOL col = 1; col <= 2; ++col) {
                EXPECT_EQ(Value(row, col), Value(from, col)) << row << "," << col;
                // The colour was set on the source cells themselves, so a filled cell has one of
                // its own only if the whole style was copied. With flag 1 only the value arrives.
                EXPECT_EQ(OwnTextColor(row, col), c.styles) << row << "," << col;
            }
        }
        // The cells just below and just right of the target stay empty, and the selection grows to
        // the source and the filled rows together.
        EXPECT_EQ(Value(6, 1), u"");
        EXPECT_EQ(Value(3, 3), u"");
        EXPECT_EQ(Selection(), "cells 1,1-5,2");
        // Six cells were filled, yet the undo list is one entry longer, so one Undo has to clear
        // them all and one Redo to bring them back.
        EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), before + 1);
        EXPECT_TRUE(DrawnAsPainted());

        EXPECT_TRUE(grid.Undo());
        for (ROWCOL row = 3; row <= 5; ++row) {
            EXPECT_EQ(Value(row, 1), u"") << row;
            EXPECT_FALSE(OwnTextColor(row, 2)) << row;
        }
        EXPECT_TRUE(grid.Redo());
        EXPECT_EQ(Value(5, 2), u"b1");
        EXPECT_EQ(Value(4, 1), u"a2");
    }
}

TEST_F(FrameFillTest, AFillTheGridRefusesShowsNoOutlineAndFillsNothing) {
    std::vector<std::string> asked;
    // The target handed to the grid includes the source: a drag from rows 1-2 down to row 4 asks
    // for rows 1-4, not 3-4. Only the last question is checked below, as the grid may be asked
    // while the pointer is still on its way.
    grid.canFill = [&](const CGXRange& target, const CGXRange& source) {
        asked.push_back(DescribeRange(target) + " from " + DescribeRange(source));
        return FALSE;
    };
    SetValue(1, 1, u"a");
    SetValue(2, 1, u"b");
    FillDrag(1, 1, 2, 1, Low(4, 1));
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), "cells 1,1-4,1 from cells 1,1-2,1");
    EXPECT_EQ(Value(4, 1), u"");
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(FrameFillTest, FillsRunUpwardsAndSidewaysAndBackOverTheSourceClears) {
    struct Case {
        const char* name;
        ROWCOL top, left, bottom, right;
        POINT to;
        std::vector<std::pair<std::string, std::u16string>> values;
        std::string selection;
    } cases[] = {
        {"up: the new rows cycle from the source's first row", 5, 1, 6, 1, High(2, 1),
         {{"2,1", u"r5c1"}, {"3,1", u"r6c1"}, {"4,1", u"r5c1"}, {"1,1", u"r1c1"}, {"2,2", u"r2c2"}}, "cells 2,1-6,1"},
        {"right: the new columns cycle through the source's columns", 2, 1, 3, 1, Centre(3, 3),
         {{"2,2", u"r2c1"}, {"3,3", u"r3c1"}, {"2,4", u"r2c4"}, {"4,2", u"r4c2"}}, "cells 2,1-3,3"},
        {"back up over the source: the rows left behind are cleared", 1, 1, 4, 2, Centre(2, 2),
         {{"1,1", u"r1c1"}, {"2,2", u"r2c2"}, {"3,1", u""}, {"4,2", u""}, {"5,1", u"r5c1"}}, "cells 1,1-2,2"},
        {"released over the source: nothing changes", 1, 1, 2, 2, Centre(2, 2),
         {{"1,1", u"r1c1"}, {"2,2", u"r2c2"}, {"3,1", u"r3c1"}}, "cells 1,1-2,2"},
    };
    // Each case writes every cell of the 8 x 4 block again with its own row and column, such as
    // r5c1. A wrong value then shows which cell it was taken from, and nothing is left of the fill
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetSelection(nullptr);
        for (ROWCOL row = 1; row <= 8; ++row) {
            for (ROWCOL col = 1; col <= 4; ++col) {
                // Row and column are written as one digit each, which holds only up to 9.
                const std::u16string text = u"r" + std::u16string(1, static_cast<char16_t>(u'0' + row)) + u"c" +
                                            std::u16string(1, static_cast<char16_t>(u'0' + col));
                SetValue(row, col, text.c_str());
            }
        }
        // Upwards, the cycle starts at the target's first row and not at the source: from rows 5-6
        // up to row 2, rows 2, 3 and 4 take 5, 6 and 5. Dragged back inside the source, the cell
        // under the pointer becomes the last one kept: 2,2 within 1,1-4,2 keeps rows 1-2 and
        // clears 3-4. If that cell is the source's own last one, nothing is left over to clear.
        FillDrag(c.top, c.left, c.bottom, c.right, c.to);
        for (const auto& [cell, value] : c.values) {
            // The key has the form row, comma, column with single digits, so its first and third
            // characters are enough.
            const ROWCOL row = static_cast<ROWCOL>(cell[0] - '0');
            const ROWCOL col = static_cast<ROWCOL>(cell[2] - '0');
            EXPECT_EQ(Value(row, col), value) << cell;
        }
        EXPECT_EQ(Selection(), c.selection);
        EXPECT_TRUE(DrawnAsPainted());
    }
}

TEST_F(FrameFillTest, TheHandleOfWholeRowsOrColumnsStartsNoFill) {
    for (const CGXRange& range : {CGXRange().SetRows(2, 3), CGXRange().SetCols(2, 2)}) {
        grid.SetSelection(nullptr);
        grid.RefreshSelection(&range, TRUE, TRUE);
        // Whole rows carry their handle at corner 2, the bottom-left, and whole columns at corner
        // 7, the top-right.
        EXPECT_EQ(grid.m_excelLikeFrame.corner, range.IsRows() ? 2 : 7);
        // Tries the bottom-right place where a block of cells would have its handle. For columns
        // that is a row near the window's lower edge: row 15 ends at 21 + 15 x 18 = 291.
        const CRect corner = grid.CalcCellRect(range.IsRows() ? 3 : 15, 2);
        const POINT handle{corner.right - 2, corner.bottom - 2};
        EXPECT_NE(grid.HitTest(handle), kHitFillHandle);
        // Even when told outright that the handle was hit, the fill refuses the press; the rule
        // does not rest on the hit test alone.
        EXPECT_FALSE(Fill().OnLButtonDown(&grid, handle, 0, kHitFillHandle, range.IsRows() ? 3 : 15, 2));
    }
    // Without fill bits the handle is not offered either.
    grid.GetParam()->m_wExcelLikeFillFlags = 0;
    grid.SetSelection(nullptr);
    Drag({Centre(2, 2), Centre(3, 3)});
    const CRect corner = grid.CalcCellRect(3, 3);
    // With no fill bits set, the same spot counts as part of the frame instead of the handle.
    EXPECT_EQ(grid.HitTest(POINT{corner.right - 2, corner.bottom - 2}), kHitSelectionFrame);
    // Only the block's bottom-right cell carries the handle.
    grid.GetParam()->m_wExcelLikeFillFlags = 1;
    // Cell 2,3 lies on the frame's right edge one row above the corner, so its own bottom-right
    // counts as frame only.
    const CRect side = grid.CalcCellRect(2, 3);
    EXPECT_EQ(grid.HitTest(POINT{side.right - 2, side.bottom - 2}), kHitSelectionFrame);
}

TEST_F(FrameFillTest, TheOutlineFollowsThePointerAndLeavesNoTrace) {
    Drag({Centre(2, 2), Centre(3, 2)});
    const CRect corner = grid.CalcCellRect(3, 2);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, POINT{corner.right - 2, corner.bottom - 2});
    // The press alone sets the filling state, before any move. The release clears it and empties
    // the outline, which the checks below look for.
    EXPECT_TRUE(grid.GetButtonState() & kButtonFilling);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, Low(6, 2));
    // The lower half of row 6 takes that row in, so the target is the source's rows 2-3 and the
    // three below.
    EXPECT_EQ(DescribeRange(Fill().GetTarget()), "cells 2,2-6,2");
    // Just off the grid lines: the rows' top line and the column's left line stay out of it.
    EXPECT_EQ(RectText(Fill().GetOutline()), RectText(RECT{161, 40, 260, 129}));
    Mouse(WM_LBUTTONUP, 0, Low(6, 2));
    EXPECT_TRUE(Fill().GetOutline().IsRectEmpty());
    EXPECT_FALSE(grid.GetButtonState() & kButtonFilling);
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(FrameFillTest, APressOnTheHandleStoresTheCellBeingEditedFirst) {
    Drag({Centre(2, 2), Centre(3, 3)});
    const CRect corner = grid.CalcCellRect(3, 3);
    const POINT handle{corner.right - 2, corner.bottom - 2};
    // The refused store comes first, so a fill wrongly started there would show before a
    // successful one has set any state.
    for (const BOOL stores : {FALSE, TRUE}) {
        SCOPED_TRACE(stores);
        ASSERT_TRUE(grid.SetCurrentCell(2, 3));
        spy->SetActive(TRUE);
        spy->SetModified(TRUE);
        spy->storeResult = stores;
        // Drops what the control logged while it was being prepared; a StoreValue found below
        // comes from the press.
        log.clear();
        Mouse(WM_LBUTTONDOWN, MK_LBUTTON, handle);
        EXPECT_NE(std::find(log.begin(), log.end(), "StoreValue"), log.end());
        // An edit that cannot be stored starts no fill.
        EXPECT_EQ((grid.GetButtonState() & kButtonFilling) != 0, stores != FALSE);
        // Released on the handle itself, a started fill ends over its own source and changes
        // nothing for the next pass.
        Mouse(WM_LBUTTONUP, 0, handle);
        spy->SetActive(FALSE);
        spy->SetModified(FALSE);
    }
}

// TargetFor needs no grid: it is given the source, its rectangle, the point and the cell under it.
// Outside the source, the side the pointer is farther past wins. At 380,150 it is 20 past the
// right but 57 past the bottom, so rows are added; 150 is in the upper half of row 8, which runs
// from 147 to 165, so the target ends at row 7. At 370,103 both are 10 and the rows win.
TEST(ExcelLikeFillTarget, ThePointerPicksTheSideAndTheHalfOfItsCell) {
    const CGXRange source(3, 2, 4, 3); // rectangle 160,57 to 360,93 in the test metrics
    const RECT sourceRect{160, 57, 360, 93};
    // Repeats the test grid's measures, a 60 x 21 header and cells of 100 x 18, so that cell 3,2
    // starts at 160,57 as the source rectangle does.
    const auto cellRect = [](ROWCOL row, ROWCOL col) {
        const LONG x = 60 + static_cast<LONG>(col - 1) * 100;
        const LONG y = 21 + static_cast<LONG>(row - 1) * 18;
        return RECT{x, y, x + 100, y + 18};
    };
    struct Case {
        const char* name;
        POINT point;
        ROWCOL row, col;
        std::string target;
    } cases[] = {
        {"below, lower half: to that row", {200, 125}, 6, 2, "cells 3,2-6,3"},
        {"below, upper half: to the row before", {200, 118}, 6, 2, "cells 3,2-5,3"},
        {"above, upper half: from that row", {200, 24}, 1, 2, "cells 1,2-4,3"},
        {"above, lower half: from the row after", {200, 35}, 1, 2, "cells 2,2-4,3"},
        {"right, right half", {520, 70}, 3, 5, "cells 3,2-4,5"},
        {"right, left half", {470, 70}, 3, 5, "cells 3,2-4,4"},
        {"left, left half", {70, 70}, 3, 1, "cells 3,1-4,3"},
        {"a corner goes to the farther side", {380, 150}, 8, 4, "cells 3,2-7,3"},
        {"a tie in a corner goes up or down", {370, 103}, 5, 4, "cells 3,2-5,3"},
        {"inside, nearer the right: columns cut back", {200, 80}, 4, 2, "cells 3,2-4,2"},
        {"inside, nearer the bottom: rows cut back", {300, 60}, 3, 3, "cells 3,2-3,3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list holds just this one range and is there only so that DescribeRanges can put it
        // into words.
        CGXRangeList one;
        one.AddRange(new CGXRange(
            CGXGridExcelLikeFillImp::TargetFor(source, sourceRect, c.point, c.row, c.col, cellRect(c.row, c.col))));
        EXPECT_EQ(DescribeRanges(one), c.target);
    }
}

} // namespace
} // namespace gridtest
