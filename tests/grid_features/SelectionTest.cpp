// Range selection driven as a user drives it: clicks and drags on cells and headers with and without Ctrl
// and Shift, Shift+arrows, the current-cell selection modes; taking ranges out of the selection; and that
// what the feature inverts between paints is what a paint shows.
#include "grid_features/CGXGridUserSelectRangeImp.h"
#include "tests/grid_features/SelectionTestSupport.h"

#include <algorithm>
#include <functional>

namespace gridtest {
namespace {

// Plays clicks, drags and keys on a grid window and compares the resulting range list, written out
// as text, with the ranges expected. The text follows the list's order, so the order of ranges is
// checked as well. After the gestures the pixels on screen are compared with a full paint, which
// catches an inversion done twice or left out between paints. Tables of cases share one grid, so
// their loops put the selection state back before a case runs. A derived fixture uses the grid's
// change hook to record and refuse changes.
struct SelectionTest : SelectionFixture {};

TEST_F(SelectionTest, GesturesLeaveTheRangesAUserExpects) {
    struct Case {
        const char* name;
        std::function<void(SelectionTest&)> steps;
        std::string expected;
    } cases[] = {
        {"a click on the corner selects the table", [](SelectionTest& t) { t.Click(0, 0); }, "table"},
        {"a second click on the corner deselects it",
         [](SelectionTest& t) {
             t.Click(0, 0);
             t.Click(0, 0);
         },
         ""},
        {"a plain click on a cell leaves no range", [](SelectionTest& t) { t.Click(3, 2); }, ""},
        {"with the Excel-like current cell a click selects the cell",
         [](SelectionTest& t) {
             // Set by the case itself and switched off again by the loop's reset, so it does not
             // reach the next one.
             t.grid.GetParam()->m_bSelectCurrentCell = TRUE;
             t.Click(3, 2);
         },
         "cells 3,2-3,2"},
        {"a drag over cells selects the block",
         [](SelectionTest& t) { t.Drag({Centre(2, 2), Centre(3, 3), Centre(4, 3)}); }, "cells 2,2-4,3"},
        {"a drag back over the start shrinks the block again",
         [](SelectionTest& t) { t.Drag({Centre(5, 2), Centre(7, 3), Centre(6, 2)}); }, "cells 5,2-6,2"},
        {"a drag over the row headers selects whole rows",
         [](SelectionTest& t) { t.Drag({Centre(3, 0), Centre(5, 0)}); }, "rows 3-5"},
        {"a drag from a column header selects whole columns",
         [](SelectionTest& t) { t.Drag({Centre(0, 2), Centre(4, 3)}); }, "cols 2-3"},
        {"a drag from a cell into the headers stops at the first inner row and column",
         [](SelectionTest& t) { t.Drag({Centre(3, 3), Centre(0, 0)}); }, "cells 1,1-3,3"},
        {"Ctrl adds a further range",
         [](SelectionTest& t) {
             t.Drag({Centre(2, 2), Centre(3, 3)});
             t.Click(6, 3, MK_CONTROL);
         },
         "cells 2,2-3,3; cells 6,3-6,3"},
        {"Ctrl+click keeps the current cell as a range of its own",
         [](SelectionTest& t) {
             // The current cell is not in the range list yet. The Ctrl+click first turns it into a
             // range, so two ranges result from one click.
             t.grid.SetCurrentCell(2, 2);
             t.Click(5, 3, MK_CONTROL);
         },
         "cells 2,2-2,2; cells 5,3-5,3"},
        {"Shift+click extends from the current cell",
         [](SelectionTest& t) {
             t.grid.SetCurrentCell(2, 2);
             t.Click(4, 3, MK_SHIFT);
         },
         "cells 2,2-4,3"},
        {"Shift+click extends the last range from its anchor",
         [](SelectionTest& t) {
             // The drag's range is replaced, not added to: its anchor 2,2 stays and the opposite
             // corner moves from 3,2 to 6,3.
             t.Drag({Centre(2, 2), Centre(3, 2)});
             t.Click(6, 3, MK_SHIFT);
         },
         "cells 2,2-6,3"},
        {"Ctrl+click on a row header of an earlier range takes that row out",
         [](SelectionTest& t) {
             t.Drag({Centre(1, 0), Centre(10, 0)});
             // Ctrl is given both as held key and as mouse flag in the cases that take a header's
             // row or column out; those that add a range pass the flag alone. The key is released
             // when the steps end.
             HeldKeys ctrl{VK_CONTROL};
             t.Click(5, 0, MK_CONTROL);
         },
         "rows 1-4; rows 6-10"},
        {"Ctrl+click on a column header of an earlier range takes that column out",
         [](SelectionTest& t) {
             // The table range cannot stay a table with a column missing, so it becomes column
             // ranges up to the last column, 9.
             t.Click(0, 0);
             HeldKeys ctrl{VK_CONTROL};
             t.Click(0, 3, MK_CONTROL);
         },
         "cols 1-2; cols 4-9"},
        {"Shift+arrows without a selection start at the current cell",
         [](SelectionTest& t) {
             t.grid.SetCurrentCell(2, 2);
             HeldKeys shift{VK_SHIFT};
             // The anchor stays at 2,2 while the current cell goes to 3,2 and then 3,3, and the
             // block spans the two.
             t.Key(VK_DOWN);
             t.Key(VK_RIGHT);
         },
         "cells 2,2-3,3"},
        {"Shift+arrows go on from a dragged block's anchor to the moved current cell",
         [](SelectionTest& t) {
             // The drag leaves the current cell at its start, 2,2. Down moves it to 3,2, and the
             // block is drawn anew from the anchor to there, which drops column 3.
             t.Drag({Centre(2, 2), Centre(3, 3)});
             HeldKeys shift{VK_SHIFT};
             t.Key(VK_DOWN);
         },
         "cells 2,2-3,2"},
        {"with the current row mode a click selects the row and arrows move it",
         [](SelectionTest& t) {
             // The selected row follows the current cell: 3 after the click, then 4 and 5, with
             // the earlier rows given up.
             t.grid.GetParam()->m_wCurrentCellSelectFlags = 1;
             t.Click(3, 2);
             t.Key(VK_DOWN);
             t.Key(VK_DOWN);
         },
         "rows 5-5"},
        {"with the rows-to-current mode Shift+arrows grow rows from the anchor",
         [](SelectionTest& t) {
             // Here the row clicked stays as anchor, so two steps down from row 3 select rows 3 to
             // 5.
             t.grid.GetParam()->m_wCurrentCellSelectFlags = 2;
             t.Click(3, 2);
             HeldKeys shift{VK_SHIFT};
             t.Key(VK_DOWN);
             t.Key(VK_DOWN);
         },
         "rows 3-5"},
        {"without cell selection a drag over cells selects nothing",
         [](SelectionTest& t) {
             // Clears one bit and leaves the others set, 0xF7, so the effect is that of cell
             // selection alone. The two cases after it work the same way with their own bit.
             t.grid.GetParam()->SetSelectionFlags(0xFF & ~0x08);
             t.Drag({Centre(2, 2), Centre(4, 3)});
         },
         ""},
        {"without Ctrl ranges Ctrl+click replaces the selection",
         [](SelectionTest& t) {
             t.grid.GetParam()->SetSelectionFlags(0xFF & ~0x10);
             t.Drag({Centre(2, 2), Centre(3, 3)});
             t.Drag({Centre(6, 2), Centre(7, 2)}, MK_CONTROL);
         },
         "cells 6,2-7,2"},
        {"without Shift+arrow selection Shift+arrows only move the current cell",
         [](SelectionTest& t) {
             t.grid.GetParam()->SetSelectionFlags(0xFF & ~0x40);
             t.grid.SetCurrentCell(2, 2);
             HeldKeys shift{VK_SHIFT};
             t.Key(VK_DOWN);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may change the modes and flags without putting them back, so they are all reset
        // here. The current cell is not, which is why cases that depend on it place it themselves.
        grid.SetSelection(nullptr);
        grid.GetParam()->m_wCurrentCellSelectFlags = 0;
        grid.GetParam()->SetSelectionFlags(0xFF);
        grid.GetParam()->m_bSelectCurrentCell = FALSE;
        c.steps(*this);
        EXPECT_EQ(Selection(), c.expected);
        EXPECT_TRUE(DrawnAsPainted());
        // No gesture may leave the grid believing that a mouse button is still down.
        EXPECT_EQ(grid.GetButtonState(), 0);
    }
}

// The remainders come in a fixed order: above, below, left, right. The sides keep the full height,
// so taking 4,4 out of 2,2-6,6 gives rows 2-3, rows 5-6, then columns 2-3 and 5-6 over rows 2-6.
// The corners are thus covered by two ranges. A side on which nothing remains adds no range.
TEST_F(SelectionTest, DeselectingCutsEverySelectedRangeIntoItsRemainders) {
    struct Case {
        const char* name;
        std::vector<CGXRange> selected;
        CGXRange removed;
        std::string expected;
    } cases[] = {
        {"a cell out of a block: above, below, then the full-height sides", {CGXRange(2, 2, 6, 6)},
         CGXRange(4, 4, 4, 4), "cells 2,2-3,6; cells 5,2-6,6; cells 2,2-6,3; cells 2,5-6,6"},
        {"a row out of rows keeps rows", {CGXRange().SetRows(1, 10)}, CGXRange().SetRows(5, 5),
         "rows 1-4; rows 6-10"},
        {"a column out of the table keeps columns", {CGXRange().SetTable()}, CGXRange().SetCols(3, 3),
         "cols 1-2; cols 4-9"},
        {"cells out of rows leave cells", {CGXRange().SetRows(2, 3)}, CGXRange(3, 4, 9, 9),
         "cells 2,1-2,9; cells 2,1-3,3"},
        {"ranges it does not meet stay, in front", {CGXRange(1, 1, 1, 1), CGXRange(3, 1, 4, 2)},
         CGXRange(4, 1, 4, 9), "cells 1,1-1,1; cells 3,1-3,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is filled directly, without gestures, so the starting ranges are exactly those
        // of the case.
        List().DeleteAll();
        for (const CGXRange& range : c.selected) {
            List().AddRange(new CGXRange(range));
        }
        EXPECT_TRUE(grid.SelectRange(c.removed, FALSE));
        EXPECT_EQ(Selection(), c.expected);
    }
}

// Records the hooks' calls and refuses changes while asked to.
struct HookedSelectionTest : SelectionTest {
    void SetUp() override {
        SelectionTest::SetUp();
        grid.canChange = [this](const CGXRange* range) {
            // A null range is how the hook is asked about clearing the whole selection, so it gets
            // a word of its own in the record.
            changes.push_back(range ? DescribeRange(*range) : "null");
            return !refuse;
        };
    }
    std::vector<std::string> changes;
    bool refuse = false;
};

TEST_F(HookedSelectionTest, ARefusedChangeLeavesTheSelectionAsItWas) {
    Drag({Centre(2, 2), Centre(3, 3)});
    // The plain drag asks twice: once to clear the old selection and once for the block it ends
    // with.
    EXPECT_EQ(changes, (std::vector<std::string>{"null", "cells 2,2-3,3"}));
    // From here on the hook says no, and adding, extending by mouse and extending by key are each
    // tried against it.
    refuse = true;
    Drag({Centre(6, 2), Centre(7, 3)}, MK_CONTROL);
    Click(8, 3, MK_SHIFT);
    {
        HeldKeys shift{VK_SHIFT};
        Key(VK_DOWN);
    }
    // An empty entry remains at the end of the list. It covers no cell, so the selected cells and
    // the picture on screen are the same as before.
    EXPECT_EQ(Selection(), "cells 2,2-3,3; empty");
    EXPECT_TRUE(DrawnAsPainted());
}

TEST_F(SelectionTest, ChangesAreDrawnWithinTheVisibleCellsAndWithFrozenRows) {
    grid.SetFrozenRows(2);
    grid.SetTopRow(8);
    // The scrolled view has to be on screen before the drag, because the changes are inverted over
    // what is already painted.
    host.Paint();
    // Rows 1 and 2 stay on screen above the scrolled rows; rows 3 to 7 are scrolled out.
    Drag({Centre(1, 2), Centre(3, 3)}); // the third visible row is row 8
    // The range runs through rows 3 to 7 although they are out of view; just the parts in the
    // frozen and the scrolled rows can be drawn.
    EXPECT_EQ(Selection(), "cells 1,2-8,3");
    EXPECT_TRUE(DrawnAsPainted());
    Click(0, 0);
    EXPECT_TRUE(DrawnAsPainted());
    grid.SetSelection(nullptr);
    EXPECT_TRUE(DrawnAsPainted());
}

// A cell that becomes current gets its frame drawn at once, over what shows: only the cell left is
// invalidated, and the window then shows what a repaint draws, for a plain and a selected cell. A control
// that looks different while current is redrawn whole.
TEST_F(SelectionTest, ANewCurrentCellGetsOnlyItsFrameDrawnAsARepaintDrawsIt) {
    struct Case {
        const char* what;
        BOOL selected;
        BOOL selectCurrentCell;
        BOOL controlRedraws;
    };
    const Case cases[] = {{"plain", FALSE, FALSE, FALSE},
                          {"selected", TRUE, FALSE, FALSE},
                          {"selected, with the current cell's strips", TRUE, TRUE, FALSE},
                          {"a control that looks different while current", FALSE, FALSE, TRUE}};
    const CRect cell = grid.CalcCellRect(3, 3);
    const std::string newCell = "invalidate " + TestGrid::Describe(cell);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grid.GetParam()->m_bSelectCurrentCell = c.selectCurrentCell;
        spy->m_bRefreshOnSetCurrentCell = c.controlRedraws;
        // Puts the current cell elsewhere first, so that going to 3,3 is a real change in every
        // case.
        ASSERT_TRUE(grid.SetCurrentCell(2, 2));
        grid.SetSelection(nullptr);
        if (c.selected) {
            List().AddRange(new CGXRange(3, 2, 4, 4));
            // Adding to the list directly draws nothing, so the window must be invalidated for the
            // paint below to show the range.
            grid.Invalidate(FALSE);
        }
        host.Paint();
        const std::vector<std::uint32_t> before = Pixels();
        std::vector<std::string> calls;
        // Calls are recorded around the one move alone; the paints before and after it would add
        // their own.
        grid.windowCalls = &calls;
        ASSERT_TRUE(grid.SetCurrentCell(3, 3, 0x80));
        grid.windowCalls = nullptr;
        // The new cell's exact rectangle may turn up just when its control asks for a redraw;
        // otherwise the frame goes straight over the existing pixels.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), newCell), c.controlRedraws ? 1 : 0);
        EXPECT_TRUE(DrawnAsPainted());
        const std::vector<std::uint32_t> after = Pixels();
        CRect client;
        grid.GetClientRect(&client);
        const LONG width = client.Width();
        // Matching a repaint does not prove that a frame is there, so some pixel inside the cell
        // must also have changed. Pixels are stored row by row, hence y * width + x, and the
        // search stops at the first difference.
        BOOL framed = FALSE;
        for (LONG y = cell.top; y < cell.bottom && !framed; ++y) {
            for (LONG x = cell.left; x < cell.right && !framed; ++x) {
                const size_t at = static_cast<size_t>(y * width + x);
                framed = before[at] != after[at];
            }
        }
        EXPECT_TRUE(framed) << "the frame shows";
    }
    // The last case leaves the flag set on the control, so it is put back here.
    spy->m_bRefreshOnSetCurrentCell = FALSE;
}

} // namespace
} // namespace gridtest
