// The satellites grid: its layout and column widths, the summary cells written only when they change, and
// the sort buttons and arrow keys as the user works them.
#include "dialogs/CSatSortPushbutton.h"
#include "dialogs/CSatsDataGrid.h"
#include "grid/base/GridColor.h"
#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/cells/CGXProgressCtrl.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXPenValue.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/VirtualKeys.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/SystemColors.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/GridTestHost.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the cell writes and window redraws of the grid.
class CountingGrid : public CSatsDataGrid {
public:
    using CSatsDataGrid::CSatsDataGrid;
    BOOL StoreStyleRowCol(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind) override {
        ++stores;
        return CSatsDataGrid::StoreStyleRowCol(row, col, style, mode, kind);
    }
    void RedrawRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags, BOOL hint) override {
        ++redraws;
        CSatsDataGrid::RedrawRowCol(top, left, bottom, right, flags, hint);
    }
    int stores = 0;
    int redraws = 0;
};

class SatsDataGridTest : public ::testing::Test {
protected:
    // A grid whose drawing rectangle is `width` pixels wide, initialised as the view does it.
    void Make(int width = 520) {
        host = std::make_unique<apptest::GridTestHost>();
        host->sortMode = &g_satelliteSortMode;
        grid = std::make_unique<CountingGrid>(host.get());
        grid->SetParam(new CGXGridParam, TRUE);
        ASSERT_TRUE(grid->Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 420), host.get(), 7));
        grid->InitializeFromStyle();
        grid->stores = 0;
        grid->redraws = 0;
    }
    void TearDown() override {
        if (grid && grid->GetSafeHwnd()) {
            grid->DestroyWindow();
        }
        grid.reset();
        host.reset();
    }
    // A press and release of the left button in the middle of the cell.
    void Click(ROWCOL row, ROWCOL col) {
        const CPoint at = grid->CalcCellRectSpanned(row, col).CenterPoint();
        grid->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        grid->SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    BOOL Latched(ROWCOL col) { return grid->SortButton(col)->IsChecked(); }
    void Key(UINT message, WPARAM key) { grid->SendMessageW(message, key, 1); }
    void Mouse(UINT message, WPARAM flags, ROWCOL row, ROWCOL col) {
        const CPoint at = grid->CalcCellRectSpanned(row, col).CenterPoint();
        grid->SendMessageW(message, flags, MAKELPARAM(at.x, at.y));
    }

    // How the header cell's sort button is drawn: its edge sunken or raised, and its face colour.
    struct Look {
        bool sunken;
        COLORREF face;
        std::u16string caption;
    };
    Look Drawn(ROWCOL col) {
        const CRect rect = grid->CalcCellRectSpanned(1, col);
        HDC hdc = GdiCreateRecordingDC(400, 200);
        Look look{false, ::GetPixel(hdc, rect.left + 4, rect.top + 4), {}};
        {
            CDC dc;
            dc.Attach(hdc);
            grid->SortButton(col)->Draw(&dc, rect, 1, col, grid->LookupStyleRowCol(1, col), nullptr);
            dc.Detach();
        }
        int edges = 0;
        for (const GdiRecord& record : GdiGetRecords(hdc)) {
            if (record.op == "DrawEdge") {
                ++edges;
                look.sunken = record.args.at(4) == EDGE_SUNKEN;
            }
            if (record.op == "DrawText") {
                look.caption += record.text;
            }
        }
        EXPECT_EQ(edges, 1) << "column " << col;
        look.face = ::GetPixel(hdc, rect.left + 4, rect.top + 4);
        ::DeleteDC(hdc);
        return look;
    }
    static COLORREF Face() { return GridSysColorCache::GetColor(COLOR_BTNFACE); }
    static COLORREF Highlight() { return GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT); }

    std::unique_ptr<apptest::GridTestHost> host;
    std::unique_ptr<CountingGrid> grid;
};

TEST_F(SatsDataGridTest, ColumnsTakeTheirShareOfTheWindowWidth) {
    Make(520);
    const int expected[] = {0, 59, 47, 12, 59, 75, 67, 67, 67, 67};
    for (ROWCOL col = 0; col <= 9; ++col) {
        EXPECT_EQ(grid->GetColWidth(col), expected[col]) << "column " << col;
    }
    EXPECT_EQ(grid->GetRowCount(), 21u);
    EXPECT_EQ(grid->GetColCount(), 9u);
    EXPECT_EQ(grid->GetRowHeight(0), 0);
    EXPECT_EQ(grid->GetScrollBarMode(SB_VERT), 0);
    EXPECT_EQ(grid->GetScrollBarMode(SB_HORZ), 0);
    // The user can neither resize the columns nor select, and no frame marks the current cell.
    const CGXGridParam* param = grid->GetParam();
    EXPECT_FALSE(param->TestColResizeFlags(0xFFFF));
    EXPECT_FALSE(param->TestSelectionFlags(0xFFFF));
    EXPECT_EQ(param->GetProperties()->GetUserProperty(IDS_GRID_PROP_CURRENT_CELL).GetValue(), CString(u"No Border."));
}

TEST_F(SatsDataGridTest, LayoutPutsButtonsLabelsBodyAndBarsInTheirCells) {
    Make();
    struct Cell {
        ROWCOL row, col;
        WORD control;
        const char16_t* text; // value, or caption of a sort button
    };
    const Cell cells[] = {
        {1, 1, IDS_SAT_SORT_BUTTON_1, u"PRN"}, {1, 2, IDS_SAT_SORT_BUTTON_2, u"El"},
        {1, 4, IDS_SAT_SORT_BUTTON_3, u"Azm"}, {1, 5, IDS_SAT_SORT_BUTTON_4, u"Eb/No"},
        {1, 6, IDS_GRID_CTRL_STATIC, u"5"},    {1, 9, IDS_GRID_CTRL_STATIC, u"35"},
        {2, 3, IDS_GRID_CTRL_STATIC, u""},     {17, 6, IDS_GRID_CTRL_PROGRESS, u"0"},
        {21, 1, IDS_GRID_CTRL_STATIC, u""},
    };
    for (const Cell& cell : cells) {
        const CGXStyle& style = grid->LookupStyleRowCol(cell.row, cell.col);
        EXPECT_EQ(style.GetControlId(), cell.control) << cell.row << "," << cell.col;
        const CString text = cell.control >= IDS_SAT_SORT_BUTTON_1 && cell.control <= IDS_SAT_SORT_BUTTON_4
                                 ? style.GetChoicesList()
                                 : style.GetValue();
        EXPECT_EQ(text, CString(cell.text)) << cell.row << "," << cell.col;
    }
    // The body's right alignment replaced the symbol column's centring; its font stayed.
    const CGXStyle& symbol = grid->LookupStyleRowCol(5, 3);
    EXPECT_EQ(symbol.GetHorizontalAlignment(), 2);
    EXPECT_EQ(symbol.GetFont().GetFaceName(), CString(u"Symbol"));
    // The bars' bounds and the covered cells of the bars and the summary lines.
    const CGXStyle& bar = grid->LookupStyleRowCol(9, 6);
    EXPECT_EQ(bar.GetUserAttribute(IDS_GRID_UA_PROGRESS_HIGH).GetValue(), CString(u"40"));
    EXPECT_EQ(bar.GetUserAttribute(IDS_GRID_UA_PROGRESS_LOW).GetValue(), CString(u"00"));
    CGXRange covered;
    if (grid->GetCoveredCellsRowCol(9, 7, covered)) {
        EXPECT_EQ(covered, CGXRange(9, 6, 9, 9));
        ASSERT_TRUE(grid->GetCoveredCellsRowCol(20, 4, covered));
        EXPECT_EQ(covered, CGXRange(20, 1, 20, 9));
    }
}

// The system colour a read-back colour names, or -1 for a fixed colour: the grid keeps references so that
// it follows the user's colour scheme.
int SystemColourIndex(COLORREF value) {
    return IsSystemColorValue(value) ? 0xFE - static_cast<int>(value >> 24) : -1;
}

// Alignment, backgrounds, the bars' colour and the rules: the bar scale's labels are centred over black
// rules, the channel figures right-aligned, the summary lines left-aligned, all on the menu colour, and no
// other cell shows a grid line.
TEST_F(SatsDataGridTest, CellsTakeTheirAlignmentColoursAndRules) {
    Make();
    struct Look {
        ROWCOL row, col;
        int alignment;  // 0 left, 1 centred, 2 right; -1 where the layout sets none
        int textColour; // system colour index, -1 where the layout sets none
        bool rules;     // black right and bottom lines, else no lines
    };
    const Look looks[] = {
        {1, 6, 1, -1, true},  {1, 9, 1, -1, true},  {2, 1, 2, -1, false}, {17, 5, 2, -1, false},
        {9, 6, -1, COLOR_ACTIVECAPTION, false},     {18, 6, 0, -1, false}, {21, 1, 0, -1, false},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(testing::Message() << "cell " << look.row << "," << look.col);
        const CGXStyle& style = grid->LookupStyleRowCol(look.row, look.col);
        if (look.alignment >= 0) {
            EXPECT_EQ(style.GetHorizontalAlignment(), look.alignment);
        }
        EXPECT_EQ(SystemColourIndex(style.GetInterior().GetColor()), COLOR_MENU);
        if (look.textColour >= 0) {
            EXPECT_EQ(SystemColourIndex(style.GetTextColor()), look.textColour);
        }
        for (int side : {kBorderRight, kBorderBottom}) {
            const CGXPenValue& pen = style.GetBorders(side);
            EXPECT_EQ(pen.GetStyle(), look.rules ? 0u : 5u) << "side " << side;
            if (look.rules) {
                EXPECT_EQ(pen.GetWidth(), 1u);
                EXPECT_EQ(pen.GetColor() & 0xFFFFFF, RGB(0, 0, 0));
            }
        }
        EXPECT_EQ(style.GetBorders(kBorderLeft).GetStyle(), 5u);
    }
    // A sort button's header cell draws no line either; the bars carry no caption of their own.
    EXPECT_EQ(grid->LookupStyleRowCol(1, 4).GetBorders(kBorderRight).GetStyle(), 5u);
    EXPECT_EQ(grid->LookupStyleRowCol(9, 6).GetUserAttribute(IDS_GRID_UA_PROGRESS_CAPTION).GetValue(), CString(u""));
    CGXRange covered;
    ASSERT_TRUE(grid->GetCoveredCellsRowCol(18, 9, covered));
    EXPECT_EQ(covered, CGXRange(18, 8, 18, 9));
    ASSERT_TRUE(grid->GetCoveredCellsRowCol(1, 3, covered));
    EXPECT_EQ(covered, CGXRange(1, 2, 1, 3));
}

// A channel's caption ("GPS") is read on the bar or past its end, never cut by the end: at every bar length
// its letters lie on one side of it (the shortest bar's end ran through the centred caption).
TEST_F(SatsDataGridTest, SignalBarCaptionLiesWhollyOnTheBarOrPastItsEnd) {
    Make();
    const ROWCOL row = CSatsDataGrid::kFirstChannelRow;
    CGXControl* control = grid->GetRegisteredControl(IDS_GRID_CTRL_PROGRESS);
    const CRect cell = grid->CalcCellRectSpanned(row, 6);
    for (int signal = 0; signal <= 40; ++signal) {
        CGXStyle style = grid->LookupStyleRowCol(row, 6);
        style.SetValueLong(signal).SetUserAttribute(IDS_GRID_UA_PROGRESS_CAPTION, u"GPS");
        HDC hdc = GdiCreateRecordingDC(cell.right + 8, cell.bottom + 8);
        {
            CDC dc;
            dc.Attach(hdc);
            control->Draw(&dc, cell, row, 6, style, nullptr);
            dc.Detach();
        }
        const int barRight = CGXProgressCtrl::BarRight(signal, 0, 40, cell.left, cell.right);
        // The bar's and the rest's colours at the cell's ends, which no caption reaches.
        const COLORREF barColour = ::GetPixel(hdc, cell.left, cell.top);
        const COLORREF restColour = ::GetPixel(hdc, cell.right - 1, cell.top);
        int onBar = 0, pastEnd = 0;
        for (int y = cell.top; y < cell.bottom; ++y) {
            for (int x = cell.left; x < cell.right; ++x) {
                const bool barSide = x < barRight;
                if (::GetPixel(hdc, x, y) != (barSide ? barColour : restColour)) {
                    ++(barSide ? onBar : pastEnd);
                }
            }
        }
        ::DeleteDC(hdc);
        EXPECT_GT(onBar + pastEnd, 0) << "signal " << signal << ": no caption";
        EXPECT_TRUE(onBar == 0 || pastEnd == 0)
            << "signal " << signal << ": the bar's end at " << barRight << " cuts the caption (" << onBar
            << " pixels on the bar, " << pastEnd << " past it)";
    }
}

TEST_F(SatsDataGridTest, SummaryCellIsWrittenAndRedrawnOnlyWhenItsTextChanges) {
    Make();
    EXPECT_TRUE(grid->SetCellTextIfChanged(19, 1, u"3D Fix"));
    EXPECT_EQ(grid->GetValueRowCol(19, 1), CString(u"3D Fix"));
    const int stores = grid->stores;
    const int redraws = grid->redraws;
    EXPECT_GE(redraws, 1);
    EXPECT_FALSE(grid->SetCellTextIfChanged(19, 1, u"3D Fix"));
    EXPECT_EQ(grid->stores, stores);
    EXPECT_EQ(grid->redraws, redraws);
    EXPECT_FALSE(grid->GetParam()->m_bLockUpdate);
}

// The stored mode latches its own button, drawn sunken on the highlight colour, and no other; "no sorting"
// and values the program never stores latch none. Each button shows its caption.
TEST_F(SatsDataGridTest, StoredSortModeLatchesItsButtonOnly) {
    ASSERT_NE(Face(), Highlight());
    const struct {
        int mode;
        ROWCOL latchedCol; // 0: none
    } starts[] = {{0, 1}, {1, 2}, {2, 4}, {3, 5}, {kSatSortNone, 0}, {-1, 0}, {7, 0}};
    const std::u16string captions[] = {u"", u"PRN", u"El", u"", u"Azm", u"Eb/No"};
    for (const auto& start : starts) {
        g_satelliteSortMode = start.mode;
        Make();
        for (const ROWCOL col : {1u, 2u, 4u, 5u}) {
            SCOPED_TRACE(testing::Message() << "mode " << start.mode << ", column " << col);
            const bool latched = col == start.latchedCol;
            EXPECT_EQ(Latched(col), latched);
            const Look look = Drawn(col);
            EXPECT_EQ(look.sunken, latched);
            EXPECT_EQ(look.face, latched ? Highlight() : Face());
            EXPECT_EQ(look.caption, captions[col]);
        }
        EXPECT_EQ(g_satelliteSortMode, start.mode) << "only a click changes the mode";
        TearDown();
    }
}

TEST_F(SatsDataGridTest, SortClicksLatchOneButtonAndTellTheOwnerAtOnce) {
    g_satelliteSortMode = 0;
    Make();
    ASSERT_TRUE(Latched(1));
    struct Step {
        ROWCOL col;
        int mode;
        bool latched[4]; // columns 1, 2, 4, 5
    };
    const Step steps[] = {
        {4, 2, {false, false, true, false}}, // "Azm" while "PRN" is latched
        {4, 4, {false, false, false, false}}, // "Azm" again: sorting off
        {5, 3, {false, false, false, true}},
        {2, 1, {false, true, false, false}},
        {1, 0, {true, false, false, false}},
    };
    for (const Step& step : steps) {
        host->notices.clear();
        Click(1, step.col);
        EXPECT_EQ(g_satelliteSortMode, step.mode) << "column " << step.col;
        // Sent, not posted: the owner had the new mode before the click returned.
        EXPECT_EQ(host->notices, std::vector<int>{step.mode});
        const ROWCOL cols[] = {1, 2, 4, 5};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(Latched(cols[i]), step.latched[i]) << "after column " << step.col << ", column " << cols[i];
        }
    }
}

TEST_F(SatsDataGridTest, SpaceBarLatchesAndReleasesTheCurrentButton) {
    Make();
    ASSERT_TRUE(grid->SetCurrentCell(1, 5));
    Key(WM_KEYDOWN, VK_SPACE);
    EXPECT_TRUE(host->notices.empty()) << "nothing before the release";
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_TRUE(Latched(5));
    EXPECT_EQ(host->notices, std::vector<int>{3});
    Key(WM_KEYDOWN, VK_SPACE);
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_FALSE(Latched(5));
    EXPECT_EQ(g_satelliteSortMode, kSatSortNone);
    // A release without a press first is no click.
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_EQ(host->notices.size(), 2u);
}

TEST_F(SatsDataGridTest, PressShowsTheButtonInButOnlyAReleaseOverItLatchesIt) {
    Make();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 1, 4);
    Look look = Drawn(4);
    EXPECT_TRUE(look.sunken) << "held down";
    EXPECT_EQ(look.face, Face()) << "not latched yet";
    // Dragged off and let go over a body cell: the press is abandoned.
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 6, 6);
    EXPECT_FALSE(Drawn(4).sunken);
    Mouse(WM_LBUTTONUP, 0, 6, 6);
    EXPECT_FALSE(Latched(4));
    EXPECT_TRUE(host->notices.empty());
    EXPECT_EQ(g_satelliteSortMode, kSatSortNone);
    // Off and back on before the release: a click.
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 1, 4);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 6, 6);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 1, 4);
    Mouse(WM_LBUTTONUP, 0, 1, 4);
    EXPECT_TRUE(Latched(4));
    EXPECT_EQ(host->notices, std::vector<int>{2});
    look = Drawn(4);
    EXPECT_TRUE(look.sunken);
    EXPECT_EQ(look.face, Highlight());
}

TEST_F(SatsDataGridTest, BodyPressesAreIgnored) {
    Make();
    ASSERT_TRUE(grid->SetCurrentCell(1, 4));
    Click(6, 2);
    grid->SendMessageW(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 4u);
    EXPECT_EQ(g_satelliteSortMode, kSatSortNone);
    EXPECT_TRUE(host->notices.empty());
}

// Reached by the keyboard, the grid puts its focus on the first sort button, and Space presses it: the
// buttons work without the mouse.
TEST_F(SatsDataGridTest, TheFocusLandsOnASortButtonThatSpacePresses) {
    Make();
    ROWCOL row = 0, col = 0;
    ASSERT_FALSE(grid->GetCurrentCell(row, col));
    grid->SetFocus();
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, 1u);
    EXPECT_EQ(col, 1u);
    Key(WM_KEYDOWN, VK_SPACE);
    Key(WM_KEYUP, VK_SPACE);
    EXPECT_TRUE(Latched(1));
    EXPECT_EQ(host->notices, std::vector<int>{0});
}

// What a paint of the grid drew for one sort button: where its caption was written, the font and text colour in
// force as the caption was written, and how many one-pixel sides of a focus frame (in the button-shadow
// colour) were drawn around it.
struct PaintedButton {
    CPoint caption{-1, -1};
    std::u16string face;
    COLORREF textColour = CLR_INVALID;
    int focusSides = 0;
};

PaintedButton PaintButton(CSatsDataGrid& grid, ROWCOL col) {
    const CString text = grid.LookupStyleRowCol(1, col).GetChoicesList();
    const std::u16string caption(static_cast<LPCTSTR>(text));
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(grid.GetSafeHwnd());
    PaintedButton painted;
    COLORREF background = CLR_INVALID;
    std::u16string face;
    COLORREF textColour = CLR_INVALID;
    bool seen = false;
    for (const GdiRecord& r : log.Records()) {
        if (r.op == "SetBkColor") {
            background = static_cast<COLORREF>(r.args.at(0));
        } else if (r.op == "SetTextColor") {
            textColour = static_cast<COLORREF>(r.args.at(0));
        } else if (r.op == "SelectFont") {
            face = r.text;
        } else if (r.op == "TextOut" && r.text == caption) {
            painted = {CPoint(static_cast<int>(r.args.at(0)), static_cast<int>(r.args.at(1))), face, textColour, 0};
            seen = true;
        } else if (seen && r.op == "ExtTextOut" && r.text.empty() && (r.args.at(2) & ETO_OPAQUE) &&
                   r.args.at(5) - r.args.at(3) == 1 &&
                   background == GridSysColorCache::GetColor(COLOR_BTNSHADOW)) {
            ++painted.focusSides;
        } else if (seen && r.op == "DrawEdge") {
            seen = false; // the next button's drawing
        }
    }
    EXPECT_NE(painted.caption, CPoint(-1, -1)) << "no caption " << apptest::Narrow(text) << "\n"
                                                << log.Dump();
    return painted;
}

// A latched button's caption moves one pixel right and down with its face; the button with the keyboard
// focus has a frame around its caption, the others none.
TEST_F(SatsDataGridTest, LatchedCaptionSitsOnePixelInAndOnlyTheFocusedButtonIsFramed) {
    Make();
    const PaintedButton out = PaintButton(*grid, 4);
    EXPECT_EQ(out.focusSides, 0);
    grid->SortButton(4)->SetChecked();
    const PaintedButton in = PaintButton(*grid, 4);
    EXPECT_EQ(in.caption, out.caption + CPoint(1, 1));

    grid->SetFocus(); // the first button becomes the current cell
    EXPECT_EQ(PaintButton(*grid, 1).focusSides, 2);
    EXPECT_EQ(PaintButton(*grid, 4).focusSides, 0);
}

// The caption is written in the header cell's own font and text colour.
TEST_F(SatsDataGridTest, CaptionTakesTheCellsFontAndTextColour) {
    Make();
    CGXFont font;
    font.SetFaceName(u"Courier New").SetSize(14);
    CGXStyle look;
    look.SetFont(font).SetTextColor(RGB(200, 0, 0));
    grid->SetStyleRange(CGXRange(1, 5, 1, 5), &look);
    const PaintedButton painted = PaintButton(*grid, 5);
    EXPECT_EQ(painted.face, u"Courier New");
    EXPECT_EQ(painted.textColour & 0xFFFFFF, RGB(200, 0, 0));
}

TEST_F(SatsDataGridTest, ArrowsCycleThroughTheSortButtons) {
    Make();
    struct Move {
        ROWCOL from;
        int direction; // 1 up, 2 left, 3 down, 4 right
        ROWCOL to;
    };
    const Move moves[] = {{5, 4, 1}, {1, 2, 5}, {2, 4, 4}, {4, 2, 2}, {2, 1, 1}, {4, 3, 5}};
    for (const Move& move : moves) {
        ASSERT_TRUE(grid->SetCurrentCell(1, move.from));
        grid->ProcessMoveKey(move.direction, 1);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        EXPECT_EQ(row, 1u);
        EXPECT_EQ(col, move.to) << "from " << move.from << " direction " << move.direction;
    }
}

} // namespace
