// Painting a 21 x 9 grid headlessly at the test metrics: rows 18 pixels from y 21 (the header row), columns
// 100 pixels from x 60 (the header column); the cells end at x 960 and y 399.
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXLongOperation.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

namespace gridtest {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Records which cells the grid asked to paint their own background; draws no frame when told not to.
class BackgroundSpy : public SpyControl {
public:
    using SpyControl::SpyControl;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standard) override {
        if (Grid()->IsDrawCellBackground()) {
            ownBackground.insert(Cell(row, col));
        }
        gridDCIsPaintDC = gridDCIsPaintDC && Grid()->GetGridDC() == dc;
        SpyControl::Draw(dc, rect, row, col, style, standard);
        if (Cell(row, col) == keepsOwnWindowIn) {
            ExcludeRectFromPaint(rect); // as a control with a window of its own over the cell does
        }
    }
    void DrawCurrentCellFrame(CDC* dc, const RECT& rect) override {
        frames.push_back(CRect(rect));
        if (drawFrame) {
            SpyControl::DrawCurrentCellFrame(dc, rect);
        }
    }
    std::set<std::string> ownBackground;
    std::vector<CRect> frames;
    std::string keepsOwnWindowIn;
    bool drawFrame = true;
    bool gridDCIsPaintDC = true;
};

class PaintTest : public ::testing::Test {
protected:
    PaintTest() : host(&grid, 1000, 420) {
        grid.Initialize();
        grid.RegisterControl(0x7001, spy = new BackgroundSpy(&grid, &log), TRUE, FALSE);
        grid.SetRowCount(21);
        grid.SetColCount(9);
        gridColour = ::GetSysColor(COLOR_GRAYTEXT);
        interior = grid.LookupStyleRowCol(5, 5).GetInterior().GetColor() & 0xFFFFFF;
    }
    void TearDown() override { AfxDeleteTempMaps(); }

    void PaintAll() {
        ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
        host.Paint();
    }
    // The drawing calls of one paint of the whole window.
    std::vector<std::string> Record() {
        testsupport::DrawingLog drawing;
        testsupport::DrawingLog::Paint(grid.GetSafeHwnd());
        return Formatted(drawing.Records());
    }
    // The drawing calls of the cells printed on a page of the window's size, black and white or in colour;
    // the page stays in `page` until the next print.
    std::vector<std::string> RecordPrinted(BOOL blackAndWhite) {
        grid.GetParam()->GetProperties()->printBlackAndWhite = blackAndWhite;
        grid.PrintRect() = CRect(0, 0, 1000, 420);
        grid.SetPrintingMode(TRUE);
        testsupport::DrawingLog drawing;
        page = std::make_unique<CDC>();
        page->CreateCompatibleDC(nullptr);
        pageSurface = std::make_unique<CBitmap>();
        pageSurface->CreateBitmap(1000, 420, 1, 32, nullptr);
        page->SelectObject(pageSurface.get());
        grid.DrawCells(0, 0, 21, 9, page.get());
        grid.SetPrintingMode(FALSE);
        return Formatted(drawing.Records());
    }
    // How many pixels of the printed page in the area have the colour.
    int PrintedCount(const CRect& area, COLORREF colour) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                n += page->GetPixel(x, y) == colour;
            }
        }
        return n;
    }
    // The colours of the printed page in the area.
    std::set<COLORREF> PrintedColours(const CRect& area) {
        std::set<COLORREF> colours;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                colours.insert(page->GetPixel(x, y));
            }
        }
        return colours;
    }
    // The calls that change pixels, one a line.
    static std::string Drawing(const std::vector<std::string>& records) {
        std::string out;
        for (const std::string& r : records) {
            const std::string op = r.substr(0, r.find('('));
            if (op.rfind("Set", 0) != 0 && op.rfind("Select", 0) != 0 && op != "SaveDC" && op != "RestoreDC" &&
                op != "MoveToEx" && op.find("ClipR") == std::string::npos) {
                out += r + "\n";
            }
        }
        return out;
    }
    static std::vector<std::string> Formatted(const std::vector<GdiRecord>& records) {
        std::vector<std::string> out;
        for (const GdiRecord& record : records) {
            out.push_back(GdiFormatRecord(record));
        }
        return out;
    }
    static int CountStarting(const std::vector<std::string>& records, const std::string& prefix) {
        int n = 0;
        for (const std::string& r : records) {
            n += r.rfind(prefix, 0) == 0;
        }
        return n;
    }

    std::vector<std::string> log; // outlives the grid, whose spy logs while the window goes
    TestGrid grid;
    GridHost host;
    BackgroundSpy* spy = nullptr;
    std::unique_ptr<CBitmap> pageSurface; // outlives the page it is selected into
    std::unique_ptr<CDC> page;
    COLORREF gridColour = 0;
    COLORREF interior = 0;
};

// Lines on the left and top edges are closed by one right of the last column and one below the last row;
// lines on the right and bottom edges close the last cells themselves, and nothing is drawn beyond them.
TEST_F(PaintTest, GridLinesLieOnTheirEdgesAndOnlyLeftAndTopLinesGetAClosingLine) {
    const COLORREF background = ::GetSysColor(COLOR_BTNFACE);
    for (const BOOL atRightBottom : {FALSE, TRUE}) {
        grid.GetParam()->m_bGridLinesAtRightBottom = atRightBottom;
        PaintAll();
        // Edge e lies left of column e (e = 10: right of column 9); a line on it lies on its first pixel,
        // or on the pixel before it when lines are at the right.
        for (int edge = 1; edge <= 10; ++edge) {
            const int x = 60 + (edge - 1) * 100;
            const int line = atRightBottom ? x - 1 : x;
            if (edge > 1 || !atRightBottom) {
                EXPECT_EQ(host.Pixel(line, 100), gridColour) << "edge " << edge << " at right " << atRightBottom;
            }
            if (edge <= 9) {
                EXPECT_EQ(host.Pixel(atRightBottom ? x : x + 1, 100), interior) << "edge " << edge;
            }
        }
        for (int edge = 1; edge <= 22; ++edge) {
            const int y = 21 + (edge - 1) * 18;
            if (edge > 1 || !atRightBottom) {
                EXPECT_EQ(host.Pixel(500, atRightBottom ? y - 1 : y), gridColour) << "row edge " << edge;
            }
            if (edge <= 21) {
                EXPECT_EQ(host.Pixel(500, atRightBottom ? y : y + 1), interior) << "row edge " << edge;
            }
        }
        if (atRightBottom) {
            EXPECT_EQ(host.Pixel(960, 100), background) << "no closing line right of the last column";
            EXPECT_EQ(host.Pixel(500, 399), background) << "no closing line below the last row";
        }
    }
}

// The lines that end the frozen rows and columns take the "Fixed Lines" colour; the others the "Grid Lines".
TEST_F(PaintTest, TheFrozenBoundaryLinesTakeTheFixedLinesColour) {
    constexpr COLORREF kFixed = RGB(0, 0, 255);
    constexpr COLORREF kLines = RGB(0, 160, 0);
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->colors[CGXProperties::kColorFixedLines] = kFixed;
    properties->colors[CGXProperties::kColorGridLines] = kLines;
    for (const BOOL atRightBottom : {FALSE, TRUE}) {
        grid.GetParam()->m_bGridLinesAtRightBottom = atRightBottom;
        PaintAll();
        EXPECT_NE(host.Pixel(500, 20), kFixed) << "the header row ends no frozen rows";
        EXPECT_NE(host.Pixel(59, 200), kFixed) << "the header column ends no frozen columns";
    }
    grid.GetParam()->m_bGridLinesAtRightBottom = FALSE;
    grid.SetFrozenRows(2);
    grid.SetFrozenCols(2);
    PaintAll();
    // Row 2 ends at y 57 and column 2 at x 260: the boundary lines lie on their last pixels.
    EXPECT_EQ(host.Pixel(500, 56), kFixed);
    EXPECT_EQ(host.Pixel(259, 200), kFixed);
    EXPECT_EQ(host.Pixel(500, 57), kLines) << "the next row's own line";
    EXPECT_EQ(host.Pixel(260, 200), kLines) << "the next column's own line";
    EXPECT_EQ(host.Pixel(500, 39), kLines) << "between frozen rows";
    EXPECT_EQ(host.Pixel(160, 200), kLines) << "between frozen columns";
}

TEST_F(PaintTest, EqualBackgroundsAreFilledAsOneRunAndALoneCellPaintsItsOwn) {
    CGXStyle red;
    red.SetInteriorColor(RGB(255, 0, 0));
    CGXStyle blue;
    blue.SetInteriorColor(RGB(0, 0, 255));
    grid.SetStyleRange(CGXRange(2, 1, 2, 3), &red);
    grid.SetStyleRange(CGXRange(2, 5, 2, 5), &blue);
    CGXStyle hollow; // a null brush fills with its background colour
    hollow.SetInterior(CGXBrushValue().SetStyle(BS_NULL).SetColor(RGB(255, 0, 0)).SetBkColor(RGB(0, 128, 0)));
    grid.SetStyleRange(CGXRange(4, 1, 4, 3), &hollow);

    const std::vector<std::string> records = Record();
    // Row 2 spans y 39..57: one fill for the three red cells.
    EXPECT_EQ(CountStarting(records, "FillRect(60,39,360,57,255)"), 1);
    EXPECT_EQ(CountStarting(records, "FillRect(60,39,160,57"), 0);
    EXPECT_TRUE(spy->ownBackground.count("2,5"));
    EXPECT_TRUE(spy->ownBackground.count("2,4")); // alone between the red and the blue
    EXPECT_FALSE(spy->ownBackground.count("2,2"));
    EXPECT_FALSE(spy->ownBackground.count("3,5"));

    PaintAll();
    EXPECT_EQ(host.Pixel(200, 45), RGB(255, 0, 0));
    EXPECT_EQ(host.Pixel(500, 45), RGB(0, 0, 255)); // painted by its control
    EXPECT_EQ(host.Pixel(200, 84), RGB(0, 128, 0));
}

// A transparent grid leaves what lies under its cells' backgrounds and around its cells as it is.
TEST_F(PaintTest, ATransparentGridPaintsNoBackgroundsAndNothingOutsideItsCells) {
    CGXStyle red;
    red.SetInteriorColor(RGB(255, 0, 0));
    grid.SetStyleRange(CGXRange(2, 1, 2, 3), &red);
    grid.GetParam()->m_bTransparentBackground = TRUE;
    const std::vector<std::string> records = Record();
    EXPECT_EQ(CountStarting(records, "FillRect(60,39,360,57"), 0);
    for (const std::string outside : {",2,960,0,1000,404,", ",2,0,399,1000,420,"}) {
        EXPECT_EQ(std::count_if(records.begin(), records.end(),
                                [&](const std::string& r) {
                                    return r.rfind("ExtTextOut(", 0) == 0 && r.find(outside) != std::string::npos;
                                }),
                  0)
            << outside;
    }
}

// Dotted lines are drawn on their cell's interior: a coloured first cell must not lend its colour to the
// lines of the cells after it, nor a coloured later cell lose its own.
TEST_F(PaintTest, DottedLinesTakeEachCellsOwnInteriorAlongARow) {
    grid.GetParam()->m_nGridLineStyle = PS_DOT;
    constexpr COLORREF kGreen = RGB(0, 128, 0);
    CGXStyle green;
    green.SetInteriorColor(kGreen);
    grid.SetStyleRange(CGXRange(2, 1, 2, 1), &green);
    grid.SetStyleRange(CGXRange(2, 5, 2, 5), &green);
    PaintAll();
    int greenOutside = 0;
    int greenLineInFive = 0;
    // The lines above and below row 2 lie on y 39 and y 57.
    for (int y : {39, 57}) {
        for (int x = 161; x < 960; ++x) {
            const bool inFive = x >= 460 && x <= 560; // with the corners its column lines share
            (inFive ? greenLineInFive : greenOutside) += host.Pixel(x, y) == kGreen;
        }
    }
    EXPECT_EQ(greenOutside, 0);
    EXPECT_GT(greenLineInFive, 0);
}

TEST_F(PaintTest, TheAreaRightOfTheLastColumnIsFilledFivePixelsTaller) {
    const std::vector<std::string> records = Record();
    const COLORREF background = ::GetSysColor(COLOR_BTNFACE);
    const auto fills = [&](const std::string& rect) {
        return std::count_if(records.begin(), records.end(), [&](const std::string& r) {
            return r.rfind("ExtTextOut(", 0) == 0 && r.find(rect) != std::string::npos;
        });
    };
    EXPECT_EQ(fills(",2,960,0,1000,404,"), 1); // the rows end at 399
    EXPECT_EQ(fills(",2,0,399,1000,420,"), 1); // below the last row: no extra
    PaintAll();
    EXPECT_EQ(host.Pixel(980, 100), background);
    EXPECT_EQ(host.Pixel(500, 410), background);
}

// The colour the recorded fills of `rect` ("left,top,right,bottom") were made with, or -1 without one.
long long FillColour(const std::vector<std::string>& records, const std::string& rect) {
    long long colour = -1;
    long long current = -1;
    for (const std::string& r : records) {
        if (r.rfind("SetBkColor(", 0) == 0) {
            current = std::stoll(r.substr(11));
        } else if (r.rfind("ExtTextOut(0,0,2," + rect + ",", 0) == 0) {
            colour = current;
        }
    }
    return colour;
}

// A printed page has no window background: the area outside the cells is white there, in colour printing too.
TEST_F(PaintTest, WhilePrintingTheAreaOutsideTheCellsIsWhite) {
    const std::vector<std::string> screen = Record();
    const long long background = ::GetSysColor(COLOR_BTNFACE);
    ASSERT_NE(background, kWhite);
    EXPECT_EQ(FillColour(screen, "960,0,1000,404"), background);
    EXPECT_EQ(FillColour(screen, "0,399,1000,420"), background);

    const std::vector<std::string> printed = RecordPrinted(FALSE);
    EXPECT_EQ(FillColour(printed, "960,0,1000,404"), kWhite);
    EXPECT_EQ(FillColour(printed, "0,399,1000,420"), kWhite);
}

// "VerticalLines" and "HorizontalLines" switch the grid lines on the screen, "Print Vertical Lines" and "Print
// Horizontal Lines" on paper; a cell without its line has that pixel more inside and needs it less.
TEST_F(PaintTest, TheLineSwitchesTakeTheLinesAwayOnTheScreenAndOnPaper) {
    constexpr COLORREF kLines = RGB(0, 0, 160);
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->colors[CGXProperties::kColorGridLines] = kLines;
    struct Case {
        BOOL vertical, horizontal;
    };
    for (const Case& c : {Case{FALSE, TRUE}, Case{TRUE, FALSE}}) {
        SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << ", horizontal " << c.horizontal);
        properties->verticalLines = c.vertical;
        properties->horizontalLines = c.horizontal;
        properties->printVerticalLines = !c.vertical;
        properties->printHorizontalLines = !c.horizontal;
        PaintAll();
        // The line left of column 2 lies on x 160, the one above row 5 on y 93.
        EXPECT_EQ(host.Pixel(160, 100) == kLines, c.vertical != FALSE);
        EXPECT_EQ(host.Pixel(300, 93) == kLines, c.horizontal != FALSE);
        EXPECT_EQ(grid.SubtractBorders(CRect(0, 0, 50, 20), CGXStyle(), TRUE),
                  CRect(c.vertical ? 1 : 0, c.horizontal ? 1 : 0, 50, 20));
        EXPECT_EQ(grid.AddBorders(10, 10, CGXStyle()), CSize(c.vertical ? 11 : 10, c.horizontal ? 11 : 10));
        RecordPrinted(FALSE);
        EXPECT_EQ(PrintedColours(CRect(160, 100, 161, 101)).count(kLines), c.vertical ? 0u : 1u);
        EXPECT_EQ(PrintedColours(CRect(300, 93, 301, 94)).count(kLines), c.horizontal ? 0u : 1u);
    }
}

// The colour of the fill of `rect` ("left,top,right,bottom") with a brush (FillRect), or -1 without one.
long long BrushFillColour(const std::vector<std::string>& records, const std::string& rect) {
    for (const std::string& r : records) {
        if (r.rfind("FillRect(" + rect + ",", 0) == 0) {
            return std::stoll(r.substr(r.rfind(',') + 1));
        }
    }
    return -1;
}

// A black-and-white page has black lines and borders, solid backgrounds white and hatches black on white;
// a colour page keeps every colour.
TEST_F(PaintTest, ABlackAndWhitePageHasBlackLinesAndWhiteSolidBackgrounds) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kGreen = RGB(0, 128, 0);
    constexpr COLORREF kLines = RGB(0, 0, 160);
    grid.GetParam()->GetProperties()->colors[CGXProperties::kColorGridLines] = kLines;
    CGXStyle red;
    red.SetInteriorColor(kRed);
    grid.SetStyleRange(CGXRange(2, 1, 2, 3), &red);
    CGXStyle hatched;
    hatched.SetInterior(
        CGXBrushValue().SetStyle(BS_HATCHED).SetHatch(HS_DIAGCROSS).SetColor(kRed).SetBkColor(kGreen));
    grid.SetStyleRange(CGXRange(4, 1, 4, 3), &hatched);
    CGXStyle patterned;
    patterned.SetInterior(
        CGXBrushValue().SetStyle(CGXBrushValue::kPattern).SetPattern(1).SetColor(kRed).SetBkColor(kGreen));
    grid.SetStyleRange(CGXRange(8, 1, 8, 3), &patterned);
    CGXStyle border;
    border.SetBorders(kBorderBottom, CGXPenValue(PS_SOLID, 3, kGreen));
    grid.SetStyleRange(CGXRange(6, 5, 6, 5), &border);
    struct Case {
        BOOL blackAndWhite;
        long long background, border, lines;
        std::set<COLORREF> hatch;
    };
    for (const Case& c : {Case{TRUE, kWhite, kBlack, kBlack, {kBlack, kWhite}},
                          Case{FALSE, kRed, kGreen, kLines, {kRed, kGreen}}}) {
        const std::vector<std::string> printed = RecordPrinted(c.blackAndWhite);
        // Row 2 spans y 39..57, row 4 y 75..93, row 6 y 111..129, row 8 y 147..165; the line above row 10 lies
        // on y 183.
        EXPECT_EQ(BrushFillColour(printed, "60,39,360,57"), c.background) << c.blackAndWhite;
        EXPECT_EQ(PrintedColours(CRect(165, 80, 255, 90)), c.hatch) << c.blackAndWhite;
        if (c.blackAndWhite) {
            EXPECT_GT(PrintedCount(CRect(165, 80, 255, 90), kWhite), PrintedCount(CRect(165, 80, 255, 90), kBlack))
                << "black lines on white";
        }
        EXPECT_EQ(PrintedColours(CRect(165, 150, 255, 160)), c.hatch) << "a pattern, " << c.blackAndWhite;
        EXPECT_EQ(FillColour(printed, "460,126,560,129"), c.border) << c.blackAndWhite;
        EXPECT_EQ(FillColour(printed, "0,183,960,184"), c.lines) << c.blackAndWhite;
    }
}

// Dotted grid lines on a black-and-white page are black dots on white, whatever the lines' and cells' colours.
TEST_F(PaintTest, DottedLinesOnABlackAndWhitePageAreBlackOnWhite) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kLines = RGB(0, 0, 160);
    grid.GetParam()->m_nGridLineStyle = PS_DOT;
    grid.GetParam()->GetProperties()->colors[CGXProperties::kColorGridLines] = kLines;
    CGXStyle red;
    red.SetInteriorColor(kRed);
    grid.SetStyleRange(CGXRange(2, 1, 2, 3), &red);
    for (const BOOL blackAndWhite : {TRUE, FALSE}) {
        RecordPrinted(blackAndWhite);
        // The line above row 2, on y 39, on row 2's interior.
        const std::set<COLORREF> expected =
            blackAndWhite ? std::set<COLORREF>{kBlack, kWhite} : std::set<COLORREF>{kLines, kRed};
        EXPECT_EQ(PrintedColours(CRect(165, 39, 255, 40)), expected) << blackAndWhite;
    }
}

// A dotted border shows its dots along its side: across on the top and bottom, down on the left and right.
TEST_F(PaintTest, ADottedBorderHasItsDotsAlongItsSide) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    const CGXBrushValue white = CGXBrushValue().SetColor(kWhite);
    const CRect rect(10, 10, 60, 40);
    for (const int side : {0, 1, 2, 3}) { // left, right, top, bottom
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap surface;
        surface.CreateBitmap(100, 100, 1, 32, nullptr);
        dc.SelectObject(&surface);
        dc.FillSolidRect(CRect(0, 0, 100, 100), kWhite);
        grid.DrawBorderLine(CGXPenValue(PS_DOT, 1, kRed), rect, side, &dc, &white, FALSE);
        std::set<COLORREF> along;
        for (int k = 2; k < 18; ++k) {
            along.insert(side == 0   ? dc.GetPixel(rect.left, rect.top + k)
                         : side == 1 ? dc.GetPixel(rect.right - 1, rect.top + k)
                         : side == 2 ? dc.GetPixel(rect.left + k, rect.top)
                                     : dc.GetPixel(rect.left + k, rect.bottom - 1));
        }
        EXPECT_EQ(along, (std::set<COLORREF>{kRed, kWhite})) << "side " << side;
    }
}

// Selected cells show inverted on the screen, never on paper.
TEST_F(PaintTest, SelectedCellsAreInvertedOnTheScreenOnly) {
    grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(3, 2, 4, 3));
    const std::string selected = "InvertRect(160,57,260,75)"; // cell 3,2
    const std::vector<std::string> screen = Record();
    EXPECT_EQ(CountStarting(screen, selected), 1);
    const std::vector<std::string> printed = RecordPrinted(FALSE);
    EXPECT_EQ(CountStarting(printed, "InvertRect("), 0);
}

TEST_F(PaintTest, AnExplicitRectangleIsFramedOutsideDirectlyAndOnItsEdgeOffScreen) {
    const RECT rect{10, 10, 110, 60};
    grid.SetGridRect(TRUE, &rect);
    {
        CClientDC clear(&grid);
        clear.FillSolidRect(CRect(0, 0, 200, 100), kWhite);
    }
    PaintAll();
    EXPECT_EQ(host.Pixel(9, 30), kBlack);
    EXPECT_EQ(host.Pixel(50, 9), kBlack);
    EXPECT_EQ(host.Pixel(110, 30), kBlack);
    EXPECT_EQ(host.Pixel(50, 60), kBlack);
    EXPECT_EQ(host.Pixel(110, 60), kBlack); // the closed corner
    EXPECT_EQ(host.Pixel(109, 40), interior);
    EXPECT_EQ(host.Pixel(111, 60), kWhite);
    EXPECT_EQ(host.Pixel(8, 30), kWhite);

    grid.SetPaintWithMemoryDC(TRUE);
    ::InvalidateRect(grid.GetSafeHwnd(), nullptr, FALSE);
    ::ValidateRect(grid.GetSafeHwnd(), nullptr);
    // A fresh surface: clear what the direct paint left.
    CClientDC clear(&grid);
    clear.FillSolidRect(CRect(0, 0, 200, 100), kWhite);
    PaintAll();
    EXPECT_EQ(host.Pixel(9, 30), kBlack);
    EXPECT_EQ(host.Pixel(109, 40), kBlack);
    EXPECT_EQ(host.Pixel(50, 59), kBlack);
    EXPECT_EQ(host.Pixel(110, 30), kWhite);
    EXPECT_EQ(host.Pixel(50, 60), kWhite);
}

TEST_F(PaintTest, AMemoryPaintLeavesAControlsWindowRectangleAloneOnce) {
    spy->keepsOwnWindowIn = "5,2"; // a direct paint's exclusions end with it
    PaintAll();
    spy->keepsOwnWindowIn.clear();
    grid.SetPaintWithMemoryDC(TRUE);
    {
        CClientDC clear(&grid);
        clear.FillSolidRect(CRect(200, 100, 240, 120), RGB(1, 2, 3));
    }
    PaintAll();
    EXPECT_EQ(host.Pixel(210, 110), interior);
    CClientDC clear(&grid);
    clear.FillSolidRect(CRect(200, 100, 240, 120), RGB(1, 2, 3));
    spy->ExcludeRectFromPaint(CRect(200, 100, 220, 120));
    PaintAll();
    EXPECT_EQ(host.Pixel(210, 110), RGB(1, 2, 3));
    EXPECT_EQ(host.Pixel(230, 110), interior);
    PaintAll(); // only the next paint
    EXPECT_EQ(host.Pixel(210, 110), interior);
}

// A paint of part of the window through the memory bitmap draws a hatched interior exactly as a paint of
// the whole window does: the pattern lines up with the window, not with the part repainted.
TEST_F(PaintTest, AMemoryPaintOfPartOfTheWindowKeepsPatternsInLine) {
    grid.SetPaintWithMemoryDC(TRUE);
    CGXStyle hatched;
    hatched.SetInterior(
        CGXBrushValue().SetStyle(BS_HATCHED).SetHatch(HS_DIAGCROSS).SetColor(kBlack).SetBkColor(kWhite));
    grid.SetStyleRange(CGXRange(2, 2, 3, 3), &hatched);
    PaintAll();
    const CRect cells(165, 42, 355, 72); // inside rows 2 and 3, columns 2 and 3
    std::vector<COLORREF> whole;
    for (int y = cells.top; y < cells.bottom; ++y) {
        for (int x = cells.left; x < cells.right; ++x) {
            whole.push_back(host.Pixel(x, y));
        }
    }
    for (const CRect& part : {CRect(163, 41, 300, 70), CRect(170, 45, 356, 73), CRect(167, 43, 240, 60)}) {
        CClientDC clear(&grid);
        clear.FillSolidRect(part, RGB(1, 2, 3));
        ::InvalidateRect(grid.GetSafeHwnd(), &part, FALSE);
        host.Paint();
        int differing = 0;
        for (int y = cells.top, i = 0; y < cells.bottom; ++y) {
            for (int x = cells.left; x < cells.right; ++x, ++i) {
                differing += host.Pixel(x, y) != whole[static_cast<std::size_t>(i)];
            }
        }
        EXPECT_EQ(differing, 0) << "repainted from " << part.left << ", " << part.top;
    }
}

TEST_F(PaintTest, TheCurrentCellGetsItsFrameInsideTheGridLines) {
    grid.SetCurrentCell(3, 2);
    host.Paint();
    // Cell (3, 2) is (160, 57, 260, 75); inside its grid lines (161, 58, 260, 75).
    EXPECT_EQ(host.Pixel(161, 66), kBlack);
    EXPECT_EQ(host.Pixel(162, 66), interior);
    EXPECT_EQ(host.Pixel(200, 58), kBlack);
    EXPECT_EQ(host.Pixel(259, 66), kBlack);
    EXPECT_EQ(host.Pixel(200, 74), kBlack);
    EXPECT_EQ(host.Pixel(200, 66), interior);

    grid.SetCurrentCell(4, 2); // the old frame goes with the old cell's redraw
    host.Paint();
    EXPECT_EQ(host.Pixel(161, 66), interior);
    EXPECT_EQ(host.Pixel(161, 84), kBlack);
}

TEST_F(PaintTest, ASelectedCurrentCellShowsOnlyEdgeStripsOrIsInvertedWholeWithClearStrips) {
    spy->drawFrame = false;
    grid.GetParam()->m_bSelectCurrentCell = TRUE;
    grid.SetCurrentCell(3, 2); // selects the one cell
    PaintAll();
    // Strips of (160, 57, 260, 75): top (160, 57, 258, 60), left (160, 60, 163, 73), bottom (160, 73, 258,
    // 75), right (258, 57, 260, 75).
    EXPECT_EQ(host.Pixel(200, 58), kBlack);
    EXPECT_EQ(host.Pixel(161, 66), kBlack);
    EXPECT_EQ(host.Pixel(200, 74), kBlack);
    EXPECT_EQ(host.Pixel(259, 66), kBlack);
    EXPECT_EQ(host.Pixel(200, 66), interior);

    // With the grid lines at the right and bottom, the strips keep clear of them: 2 pixels at the top and left,
    // 3 at the right and bottom.
    grid.GetParam()->m_bGridLinesAtRightBottom = TRUE;
    PaintAll();
    EXPECT_EQ(host.Pixel(200, 58), kBlack);
    EXPECT_EQ(host.Pixel(200, 59), interior);
    EXPECT_EQ(host.Pixel(257, 66), kBlack);
    EXPECT_EQ(host.Pixel(162, 66), interior);
    grid.GetParam()->m_bGridLinesAtRightBottom = FALSE;

    // A grid may have the current cell inverted whole for one paint.
    grid.m_bInvertCurrentCellOnce = TRUE;
    PaintAll();
    EXPECT_EQ(host.Pixel(200, 66), kBlack);
    PaintAll();
    EXPECT_EQ(host.Pixel(200, 66), interior);

    grid.GetParam()->m_wCurrentCellDisplay = 1;
    PaintAll();
    EXPECT_EQ(host.Pixel(200, 66), kBlack);
    EXPECT_EQ(host.Pixel(200, 58), interior);
    EXPECT_EQ(host.Pixel(259, 66), interior);
}

// The pixels of an area, row by row.
std::vector<COLORREF> Pixels(GridHost& host, const CRect& area) {
    std::vector<COLORREF> out;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            out.push_back(host.Pixel(x, y));
        }
    }
    return out;
}

// A cell that becomes current gets its frame drawn at once, over what the window shows, and nothing else is
// painted: it then looks as a paint of the whole grid draws it, selected or not.
TEST_F(PaintTest, ACellThatBecomesCurrentGetsItsFrameAtOnceAsAPaintWouldDrawIt) {
    const CRect cells(150, 50, 370, 100); // cells 3,2 to 4,3 and around them
    for (const BOOL selectCurrent : {FALSE, TRUE}) {
        SCOPED_TRACE(selectCurrent ? "the current cell shows selected" : "plain");
        grid.GetParam()->m_bSelectCurrentCell = selectCurrent;
        grid.SetCurrentCell(6, 6);
        grid.GetParam()->m_selectedRanges.DeleteAll();
        grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(3, 2, 4, 3));
        PaintAll();
        ASSERT_TRUE(grid.SetCurrentCell(3, 2, 0));
        EXPECT_FALSE(host.Pending(CellCentre(3, 2))) << "drawn at once";
        host.Paint();
        const std::vector<COLORREF> atOnce = Pixels(host, cells);
        PaintAll();
        EXPECT_EQ(atOnce, Pixels(host, cells));
    }
}

// The current cell set again while it is edited is drawn again; a grid that selects its current cell drops the
// rest of the selection, which is painted again.
TEST_F(PaintTest, SettingTheCurrentCellAgainOrMovingTheSelectionRepaints) {
    grid.SetCurrentCell(3, 2);
    spy->SetActive(TRUE);
    PaintAll();
    ASSERT_TRUE(grid.SetCurrentCell(3, 2, 0));
    EXPECT_TRUE(host.Pending(CellCentre(3, 2)));
    spy->SetActive(FALSE);

    grid.GetParam()->m_bSelectCurrentCell = TRUE;
    grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(8, 5, 9, 6));
    PaintAll();
    ASSERT_TRUE(grid.SetCurrentCell(4, 2, 0));
    EXPECT_TRUE(host.Pending(CellCentre(8, 5)));
    // Nothing selected before: the new current cell becomes the selection, and shows it.
    grid.GetParam()->m_selectedRanges.DeleteAll();
    PaintAll();
    ASSERT_TRUE(grid.SetCurrentCell(6, 2, 0));
    EXPECT_TRUE(grid.GetParam()->m_selectedRanges.ContainsCell(6, 2));
    EXPECT_TRUE(host.Pending(CellCentre(6, 2)));
}

// The frame drawn at once keeps to the grid rectangle, as a paint does.
TEST_F(PaintTest, TheFrameDrawnAtOnceKeepsToTheGridRectangle) {
    const RECT rect{0, 0, 250, 420};
    grid.SetGridRect(TRUE, &rect);
    PaintAll();
    {
        CClientDC dc(&grid);
        dc.FillSolidRect(CRect(250, 0, 300, 420), RGB(1, 2, 3));
    }
    ASSERT_TRUE(grid.SetCurrentCell(3, 2, 0));
    // Cell 3,2 spans x 160..260: its frame's right side at x 259 lies outside the rectangle.
    EXPECT_EQ(host.Pixel(161, 66), kBlack);
    EXPECT_EQ(host.Pixel(259, 66), RGB(1, 2, 3));
}

// Cells 5,5 to 6,6 merged, as the merge feature would report them.
struct MergedBlock : CGXAbstractGridMergeCellsImp {
    BOOL GetMergedCellsRowCol(CGXGridCore*, ROWCOL row, ROWCOL col, CGXRange& range, ROWCOL) override {
        range = CGXRange(5, 5, 6, 6);
        return range.ContainsCell(row, col);
    }
    void ExpandRangeToMergedCells(CGXGridCore*, CGXRange& range) override {
        const CGXRange block(5, 5, 6, 6);
        CGXRange both;
        if (both.IntersectRanges(range, block)) {
            range.UnionRanges(CGXRange(range), block);
        }
    }
};

// A cell that becomes current is drawn whole instead when its control is active, when the grid asks for it
// (always, or activating cells on entry), when it is part of a merged block (whose frame goes round the
// block), and not at all at once when the current cell shows no frame.
TEST_F(PaintTest, ACellThatBecomesCurrentIsDrawnWholeWhenItMustBe) {
    grid.InstallFeature<MergedBlock>(kFeatureMergeCells);
    grid.GetParam()->m_wMergeCellsMode = 1;
    struct Case {
        const char* what;
        std::function<void(bool)> set;
        ROWCOL row, col;
        UINT flags;
        CRect update; // empty: nothing left to paint
    };
    const CRect cell32(160, 57, 260, 75);
    const Case cases[] = {
        {"plain", [](bool) {}, 3, 2, 0, CRect()},
        {"active", [](bool) {}, 3, 2, 0x10, cell32},
        {"always redrawn", [&](bool on) { grid.m_bAlwaysRedrawCurrentCell = on; }, 3, 2, 0, cell32},
        {"activated on entry", [&](bool on) { grid.GetParam()->m_wActivateCell = on ? 4 : 1; }, 3, 2, 0, cell32},
        {"activated on entry, which the grid refuses",
         [&](bool on) {
             grid.GetParam()->m_wActivateCell = on ? 4 : 1;
             grid.refuseEditing = on;
         },
         3, 2, 0, cell32},
        {"merged", [](bool) {}, 5, 5, 0, CRect(460, 93, 660, 129)},
        {"no frame shown", [&](bool on) { grid.GetParam()->m_wCurrentCellDisplay = on ? 1 : 2; }, 3, 2, 0,
         CRect()},
    };
    for (const Case& c : cases) {
        grid.SetCurrentCell(10, 1);
        PaintAll();
        spy->frames.clear();
        c.set(true);
        ASSERT_TRUE(grid.SetCurrentCell(c.row, c.col, c.flags)) << c.what;
        const bool whole = !c.update.IsRectEmpty();
        EXPECT_EQ(host.Pending(c.update.IsRectEmpty() ? CellCentre(c.row, c.col) : c.update.CenterPoint()), whole)
            << c.what;
        EXPECT_EQ(!spy->frames.empty(), std::string(c.what) == "plain")
            << c.what << ": a frame drawn at once " << ::testing::PrintToString(spy->frames.size());
        c.set(false);
        spy->SetActive(FALSE);
    }
}

// A control with a window of its own over its cell keeps it from what the rest of a paint draws after the
// cell: a selected cell is not inverted over that window.
TEST_F(PaintTest, ADirectPaintDrawsNothingOverAControlsWindowAfterItsCell) {
    grid.GetParam()->m_selectedRanges.AddRange(new CGXRange(3, 3, 3, 3));
    spy->keepsOwnWindowIn = "3,3";
    PaintAll();
    const POINT inside = CellCentre(3, 3);
    EXPECT_EQ(host.Pixel(inside.x, inside.y), interior);
    spy->keepsOwnWindowIn.clear();
    PaintAll();
    EXPECT_NE(host.Pixel(inside.x, inside.y), interior) << "inverted when the cell has no window";
}

// The current cell's control is bound to it again before it draws, when it was set up for another cell
// meanwhile (a control serves many cells).
TEST_F(PaintTest, TheCurrentCellsControlIsBoundToItBeforeItDraws) {
    grid.SetCurrentCell(3, 2);
    spy->InitCell(5, 5);
    log.clear();
    PaintAll();
    EXPECT_NE(std::find(log.begin(), log.end(), "InitCell 3,2"), log.end());
    EXPECT_TRUE(spy->IsBoundTo(3, 2));
}

TEST_F(PaintTest, BordersAddAndSubtractTheirWidthsAndTheGridLines) {
    CGXStyle frame;
    frame.SetDraw3dFrame(1);
    EXPECT_EQ(grid.AddBorders(10, 10, frame), CSize(13, 13));
    CGXStyle thick;
    thick.SetBorders(kBorderTop, CGXPenValue(PS_SOLID, 2, kBlack));
    EXPECT_EQ(grid.SubtractBorders(CRect(0, 0, 50, 20), thick, TRUE), CRect(1, 2, 50, 20));
    EXPECT_EQ(grid.SubtractBorders(CRect(0, 0, 50, 20), thick, FALSE), CRect(0, 2, 50, 20));
    EXPECT_EQ(grid.AddBorders(10, 10, thick), CSize(11, 12));
    thick.SetDraw3dFrame(2);
    EXPECT_EQ(grid.SubtractBorders(CRect(0, 0, 50, 20), thick, TRUE), CRect(2, 3, 49, 19));
    CGXStyle right;
    right.SetBorders(kBorderRight, CGXPenValue(PS_SOLID, 3, kBlack));
    EXPECT_EQ(grid.SubtractBorders(CRect(0, 0, 50, 20), right, TRUE), CRect(1, 1, 47, 20));
}

// Each side of a style's borders is drawn along that side of its cell, in the grid and in a covered cell.
TEST_F(PaintTest, EachBorderIsDrawnOnItsOwnSide) {
    struct Case {
        int side;
        const char* name;
    };
    const auto band = [&](int side, const CRect& r) {
        switch (side) {
        case kBorderTop:
            return CRect(r.left, r.top, r.right, r.top + 3);
        case kBorderLeft:
            return CRect(r.left, r.top, r.left + 3, r.bottom);
        case kBorderBottom:
            return CRect(r.left, r.bottom - 3, r.right, r.bottom);
        default:
            return CRect(r.right - 3, r.top, r.right, r.bottom);
        }
    };
    const auto fills = [](const std::vector<std::string>& records, const CRect& r) {
        const std::string rect = std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                 std::to_string(r.right) + "," + std::to_string(r.bottom);
        return CountStarting(records, "ExtTextOut(0,0,2," + rect + ",") > 0 ||
               CountStarting(records, "FillRect(" + rect + ",") > 0;
    };
    for (const Case& c : {Case{kBorderTop, "top"}, Case{kBorderLeft, "left"}, Case{kBorderBottom, "bottom"},
                          Case{kBorderRight, "right"}}) {
        for (const bool covered : {false, true}) {
            TestGrid g;
            GridHost h(&g, 1000, 420);
            g.Initialize();
            g.SetRowCount(21);
            g.SetColCount(9);
            CGXStyle style;
            style.SetBorders(c.side, CGXPenValue(PS_SOLID, 3, RGB(255, 0, 0)));
            g.SetStyleRange(CGXRange(5, 5, 5, 5), &style);
            CRect r = g.CalcCellRect(5, 5);
            if (covered) {
                g.SetCoveredCellsRowCol(5, 5, 6, 6);
                r = g.CalcCellRectSpanned(5, 5);
            }
            testsupport::DrawingLog drawing;
            testsupport::DrawingLog::Paint(g.GetSafeHwnd());
            const std::vector<std::string> records = Formatted(drawing.Records());
            for (const Case& other : {Case{kBorderTop, "top"}, Case{kBorderLeft, "left"},
                                      Case{kBorderBottom, "bottom"}, Case{kBorderRight, "right"}}) {
                EXPECT_EQ(fills(records, band(other.side, r)), other.side == c.side)
                    << c.name << " border" << (covered ? " of a covered cell" : "") << ", band of the " << other.name
                    << " side";
            }
        }
    }
}

// A window paint while updates are locked, or while the grid prints (its rectangles and metrics are the
// page's then), draws nothing.
// Records when the selection frame is drawn, and whether the cells were drawn by then.
struct FrameSpy : CGXAbstractGridExcelLikeFrameImp {
    static inline std::vector<std::string>* log = nullptr;
    static inline const SpyControl* cells = nullptr;
    void DrawFrameRect(CGXGridCore*, CDC*, const RECT&, const RECT&, BOOL, BOOL, int, BOOL) override {}
    void DrawRangeFrame(CGXGridCore*, CDC*, const CGXRange& range, int corner, BOOL handleOnly) override {
        log->push_back("frame " + SpyControl::Cell(range.top, range.left) + "-" +
                       SpyControl::Cell(range.bottom, range.right) + " corner " + std::to_string(corner) +
                       (handleOnly ? " handle" : "") + (cells->draws > 0 ? " after cells" : ""));
    }
    void DrawSelectionFrame(CGXGridCore*, CDC*, BOOL, const CGXRange*) override {}
    void RefreshSelectionFrame(CGXGridCore*) override {}
    BOOL LockSelectionFrame(CGXGridCore*, BOOL, BOOL) override { return FALSE; }
};

// The selection frame is drawn by inverting: a paint draws it again over the freshly painted cells, where it
// is shown and not locked.
TEST_F(PaintTest, APaintDrawsTheSelectionFrameAgainOverTheCells) {
    std::vector<std::string> frames;
    FrameSpy::log = &frames;
    FrameSpy::cells = spy;
    grid.InstallFeature<FrameSpy>(kFeatureExcelLikeFrame);
    grid.GetParam()->m_bExcelLikeFrame = TRUE;
    grid.m_excelLikeFrame.range = CGXRange(2, 2, 3, 3);
    grid.m_excelLikeFrame.corner = 7;
    PaintAll();
    EXPECT_EQ(frames, (std::vector<std::string>{"frame 2,2-3,3 corner 7 after cells"}));
    frames.clear();
    grid.m_excelLikeFrame.locked = TRUE;
    PaintAll();
    grid.m_excelLikeFrame.locked = FALSE;
    grid.m_excelLikeFrame.range = CGXRange(); // not shown
    PaintAll();
    EXPECT_TRUE(frames.empty());
}

// A covered cell's borders are drawn top, bottom, left, right: where they meet, the side drawn last shows.
TEST_F(PaintTest, ACoveredCellsSideBordersLieOverItsTopAndBottomOnes) {
    constexpr COLORREF kTop = RGB(255, 0, 0);
    constexpr COLORREF kBottom = RGB(0, 128, 0);
    constexpr COLORREF kLeft = RGB(0, 0, 255);
    constexpr COLORREF kRight = RGB(255, 200, 0);
    CGXStyle style;
    style.SetBorders(kBorderTop, CGXPenValue(PS_SOLID, 3, kTop))
        .SetBorders(kBorderBottom, CGXPenValue(PS_SOLID, 3, kBottom))
        .SetBorders(kBorderLeft, CGXPenValue(PS_SOLID, 3, kLeft))
        .SetBorders(kBorderRight, CGXPenValue(PS_SOLID, 3, kRight));
    grid.SetStyleRange(CGXRange(5, 5, 5, 5), &style);
    grid.SetCoveredCellsRowCol(5, 5, 6, 6);
    PaintAll();
    const CRect r = grid.CalcCellRectSpanned(5, 5);
    EXPECT_EQ(host.Pixel(r.left + 1, r.top + 1), kLeft);
    EXPECT_EQ(host.Pixel(r.right - 2, r.top + 1), kRight);
    EXPECT_EQ(host.Pixel(r.left + 1, r.bottom - 2), kLeft);
    EXPECT_EQ(host.Pixel(r.right - 2, r.bottom - 2), kRight);
    EXPECT_EQ(host.Pixel(r.CenterPoint().x, r.top + 1), kTop);
    EXPECT_EQ(host.Pixel(r.CenterPoint().x, r.bottom - 2), kBottom);
}

TEST_F(PaintTest, NothingIsDrawnWhileUpdatesAreLockedOrThePagesPrintAndRedrawWithFlagsZeroDoesNothing) {
    host.Paint();
    grid.GetParam()->m_bLockUpdate = TRUE;
    EXPECT_EQ(Drawing(Record()), "") << "locked";
    grid.GetParam()->m_bLockUpdate = FALSE;
    grid.PrintRect() = CRect(0, 0, 1000, 420);
    grid.SetPrintingMode(TRUE);
    const std::vector<std::string> whilePrinting = Record();
    grid.SetPrintingMode(FALSE);
    EXPECT_EQ(Drawing(whilePrinting), "") << "printing";
    grid.RedrawRowCol(1, 1, 2, 2, 0);
    EXPECT_FALSE(host.HasUpdate());
    grid.RedrawRowCol(1, 1, 1, 1, 1);
    EXPECT_EQ(CRect(host.UpdateRect()), CRect(60, 21, 160, 39));
    host.Validate();
    grid.RedrawRowCol(2, 1, 3, 2, 1);
    EXPECT_EQ(CRect(host.UpdateRect()), CRect(60, 39, 260, 75));
    grid.RedrawRowCol(2, 1, 3, 2, 2); // and painted at once
    EXPECT_FALSE(host.HasUpdate());

    grid.m_nTopRow = 30;
    grid.m_nLeftCol = 12;
    grid.Redraw();
    EXPECT_EQ(grid.GetTopRow(), 21u);
    EXPECT_EQ(grid.GetLeftCol(), 9u);
}

// A paint that finds the bars must change draws nothing: the client area is about to change, and the whole
// window is painted again at its new size.
TEST_F(PaintTest, APaintThatChangesTheScrollBarsDrawsNothingAndRepaintsAll) {
    grid.SetScrollBarMode(SB_VERT, 10);
    PaintAll();
    ASSERT_EQ(grid.GetStyle() & WS_VSCROLL, 0u); // 21 rows fit
    host.Validate();
    grid.StoreRowCount(40);
    std::istringstream drawn(Drawing(Record()));
    for (std::string call; std::getline(drawn, call);) {
        EXPECT_NE(call.find("(984,"), std::string::npos) << "only the new bar, right of x 984, is drawn: " << call;
    }
    EXPECT_NE(grid.GetStyle() & WS_VSCROLL, 0u);
    EXPECT_TRUE(host.HasUpdate());
}

TEST_F(PaintTest, TheGridDCIsThePaintsWhileDrawingElseOneKeptUntilReleased) {
    PaintAll();
    EXPECT_TRUE(spy->gridDCIsPaintDC);

    CDC* dc = grid.GetGridDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(grid.GetGridDC(), dc);
    GetLongOperationState().level = 1; // a long operation keeps it
    grid.ReleaseGridDC();
    EXPECT_EQ(grid.GetGridDC(), dc);
    GetLongOperationState().level = 0;
    grid.ReleaseGridDC();
    grid.ReleaseGridDC(); // twice is harmless

    CDC printer;
    printer.CreateCompatibleDC(nullptr);
    grid.PrepareDC(&printer, TRUE);
    EXPECT_EQ(printer.GetMapMode(), MM_ANISOTROPIC);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    grid.PrepareDC(&screen);
    EXPECT_EQ(screen.GetMapMode(), MM_TEXT);
}

TEST(PaintWithoutControlsTest, ACellWithoutAnyControlStillGetsItsBackground) {
    auto* factory = new TestFactory;
    factory->makeControls = false;
    GridLibraryState::Instance().factory.reset(factory);
    TestGrid bare;
    GridHost host(&bare, 400, 300);
    bare.Initialize();
    ASSERT_EQ(bare.GetDefaultControl(), nullptr);
    bare.SetRowCount(5);
    bare.SetColCount(3);
    CGXStyle red;
    red.SetInteriorColor(RGB(255, 0, 0));
    bare.SetStyleRange(CGXRange(2, 2, 2, 2), &red);
    bare.SetPaintWithMemoryDC(TRUE);
    ::InvalidateRect(bare.GetSafeHwnd(), nullptr, FALSE);
    host.Paint();
    const POINT lone = CellCentre(2, 2);
    EXPECT_EQ(host.Pixel(lone.x, lone.y), RGB(255, 0, 0));
    AfxDeleteTempMaps();
}

// The one-pixel lines of sizing and dragging: right of a visible column down to the last row, or below a visible
// row across to the last column; inverted, as the dragging line (the grid-line colour under a dashed line in the
// "Dragging Line" colour), in the "Tracking Line" colour, or in the "Grid Lines" colour; all black on a
// black-and-white page.
TEST_F(PaintTest, TrackingAndDraggingLinesTakeTheirPlaceAndColours) {
    constexpr COLORREF kLines = RGB(0, 0, 160);
    constexpr COLORREF kTracking = RGB(200, 0, 0);
    constexpr COLORREF kDragging = RGB(0, 200, 0);
    CGXProperties* properties = grid.GetParam()->GetProperties();
    properties->colors[CGXProperties::kColorGridLines] = kLines;
    properties->colors[CGXProperties::kColorTrackingLine] = kTracking;
    properties->colors[CGXProperties::kColorDraggingLine] = kDragging;
    struct Case {
        int kind;
        UINT flags;
        BOOL blackAndWhitePage;
        std::vector<std::string> calls;
    };
    const auto fill = [](const char* rect, COLORREF colour) {
        return std::vector<std::string>{"SetBkColor(" + std::to_string(colour) + ")",
                                        std::string("ExtTextOut(0,0,2,") + rect + ",0)"};
    };
    const auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Column 3 ends at x 260 and the rows at y 399; row 3 ends at y 57 and the columns at x 960.
    const Case cases[] = {
        {1, 0, FALSE, fill("260,0,261,399", kLines)},
        {2, 0, FALSE, fill("0,57,960,58", kLines)},
        {1, 1, FALSE, fill("260,0,261,399", kTracking)},
        {1, 4, FALSE, {"InvertRect(260,0,261,399)"}},
        {2, 8, FALSE, {"InvertRect(0,57,960,58)"}},
        {1, 2, FALSE, join(fill("260,0,261,399", kLines), {"SetBkColor(16777215)", "SetBkMode(2)", "MoveToEx(260,0)",
                                                           "LineTo(260,399," + std::to_string(kDragging) + ",1,1)"})},
        {1, 1, TRUE, fill("260,0,261,399", kBlack)},
        {2, 0, TRUE, fill("0,57,960,58", kBlack)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", flags " << c.flags << ", page " << c.blackAndWhitePage);
        properties->printing = c.blackAndWhitePage;
        properties->printBlackAndWhite = TRUE;
        testsupport::DrawingLog drawing;
        CClientDC dc(&grid);
        grid.DrawTrackingLine(&dc, c.kind, 3, c.flags);
        // The calls up to the last that draws, pens aside (the state restored after it is no matter).
        std::vector<std::string> calls;
        for (const std::string& r : Formatted(drawing.Records())) {
            if (r.rfind("SelectPen", 0) != 0) {
                calls.push_back(r);
            }
        }
        while (!calls.empty() && calls.back().rfind("Set", 0) == 0) {
            calls.pop_back();
        }
        properties->printing = FALSE;
        EXPECT_EQ(calls, c.calls) << drawing.Dump();
    }
}

// How one side's border line is drawn: a wide or solid pen fills the side's band in its colour; a dashed or
// dotted pen of one pixel paints the band with a pattern brush on the cell's interior, or without an interior
// draws a cosmetic line along the side; black on a black-and-white page.
TEST_F(PaintTest, ABorderLineIsABandALinePatternOrACosmeticLine) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    const CGXBrushValue green = CGXBrushValue().SetColor(RGB(0, 128, 0));
    struct Case {
        const char* what;
        unsigned style, width;
        int side; // 0 left, 1 right, 2 top, 3 bottom
        const CGXBrushValue* interior;
        BOOL blackAndWhite;
        std::vector<std::string> calls;
    };
    const std::string red = std::to_string(kRed);
    const Case cases[] = {
        {"wide bottom", PS_SOLID, 3, 3, &green, FALSE,
         {"SetBkColor(" + red + ")", "ExtTextOut(0,0,2,10,37,60,40,0)", "SetBkColor(16777215)"}},
        {"wide right, black and white", PS_DASH, 2, 1, nullptr, TRUE,
         {"SetBkColor(0)", "ExtTextOut(0,0,2,58,10,60,40,0)", "SetBkColor(16777215)"}},
        {"dotted top on the interior", PS_DOT, 1, 2, &green, FALSE,
         {"SetBkColor(32768)", "SetTextColor(" + red + ")", "SetBkMode(2)", "FillRect(10,10,60,11,-1)",
          "SetBkMode(2)", "SetTextColor(0)", "SetBkColor(16777215)"}},
        {"dashed left without interior", PS_DASH, 1, 0, nullptr, FALSE,
         {"SelectPen(1,1," + red + ")", "MoveToEx(10,10)", "LineTo(10,39," + red + ",1,1)", "SelectPen(0,0,0)"}},
        {"dashed bottom without interior, black and white", PS_DASH, 1, 3, nullptr, TRUE,
         {"SelectPen(1,1,0)", "MoveToEx(10,39)", "LineTo(59,39,0,1,1)", "SelectPen(0,0,0)"}},
    };
    for (const Case& c : cases) {
        testsupport::DrawingLog drawing;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        grid.DrawBorderLine(CGXPenValue(c.style, c.width, kRed), CRect(10, 10, 60, 40), c.side, &dc, c.interior,
                            c.blackAndWhite);
        EXPECT_EQ(Formatted(drawing.Records()), c.calls) << c.what << "\n" << drawing.Dump();
    }
}

// A null pen draws nothing on any side, however wide it is, over a plain or a patterned interior.
TEST_F(PaintTest, ANullBorderDrawsNothingWhateverItsWidth) {
    for (const int width : {1, 3}) {
        for (const bool patterned : {false, true}) {
            CGXStyle style;
            for (const int side : {kBorderTop, kBorderLeft, kBorderBottom, kBorderRight}) {
                style.SetBorders(side, CGXPenValue(PS_NULL, static_cast<unsigned>(width), RGB(255, 0, 0)));
            }
            style.SetInterior(patterned ? CGXBrushValue().SetPattern(5) : CGXBrushValue().SetColor(RGB(0, 0, 255)));
            HDC hdc = GdiCreateRecordingDC(100, 100);
            CDC dc;
            dc.Attach(hdc);
            grid.DrawCellBorders(&dc, CRect(10, 10, 60, 40), style);
            EXPECT_TRUE(GdiGetRecords(hdc).empty()) << width << patterned;
            dc.Detach();
            ::DeleteDC(hdc);
        }
    }
}

} // namespace
} // namespace gridtest
