// Lines and shapes land on the GDI's pixels: end pixels and right/bottom edges excluded, dash patterns,
// mixes.
#include "tests/platform/gdi/GdiTestSupport.h"

#include <set>
#include <utility>

using namespace gditest;

namespace {

// Draws lines and shapes on a small white Canvas and compares the exact pixels, or the bounding
// box where the precise outline is left open. Inked turns a canvas into the set of its non-white
// coordinates, and Line clears, draws one line and returns that set, so two lines can be compared
// regardless of drawing order. Other tests use Canvas's Picture, Ink, Count and At on the same
// bitmap. Pens, mix modes and arc direction stay in the DC between calls, so tests that draw
// several times reset what the next step depends on.
std::set<std::pair<int, int>> Inked(const Canvas& c) {
    std::set<std::pair<int, int>> s;
    std::vector<COLORREF> px = c.Pixels();
    for (int y = 0; y < c.height(); ++y) {
        for (int x = 0; x < c.width(); ++x) {
            if (px[static_cast<size_t>(y) * c.width() + x] != kWhite) {
                s.emplace(x, y);
            }
        }
    }
    return s;
}

// Clears first, so the result holds this line alone. It uses whatever pen the DC has selected, and
// white ink would go unnoticed.
std::set<std::pair<int, int>> Line(Canvas& c, int x0, int y0, int x1, int y1) {
    c.Clear(kWhite);
    MoveToEx(c.dc(), x0, y0, nullptr);
    LineTo(c.dc(), x1, y1);
    return Inked(c);
}

} // namespace

TEST(GdiLines, LineToLeavesOutItsEndPixelInEveryOctant) {
    Canvas c(41, 41);
    // Offsets from the centre (20,20): eight ends with one in each octant, then the four axis
    // directions, then the four diagonals.
    const POINT ends[] = {{30, 24}, {24, 30}, {16, 30}, {10, 24}, {10, 16}, {16, 10}, {24, 10}, {30, 16},
                          {30, 20}, {20, 30}, {10, 20}, {20, 10}, {30, 30}, {10, 10}, {10, 30}, {30, 10}};
    for (POINT e : ends) {
        SCOPED_TRACE(testing::Message() << "to " << e.x << "," << e.y);
        auto px = Line(c, 20, 20, e.x, e.y);
        // A line advances one pixel at a time along its longer axis. To (16,30) the distances are
        // 4 and 10, so 10 pixels are expected.
        int major = std::max(std::abs(e.x - 20), std::abs(e.y - 20));
        EXPECT_EQ(static_cast<int>(px.size()), major); // one pixel per step, the last one not drawn
        EXPECT_TRUE(px.count({20, 20}));
        EXPECT_FALSE(px.count({e.x, e.y}));
        // The reverse line covers the same pixels, with the other end left out.
        auto back = Line(c, e.x, e.y, 20, 20);
        // Adding to each set the end its line left out must make them equal, which also proves
        // that rounding does not depend on the drawing direction.
        px.insert({e.x, e.y});
        back.insert({20, 20});
        EXPECT_EQ(px, back);
    }
}

TEST(GdiLines, HalfwayStepsGoUpOnShallowLines) {
    Canvas c(10, 10);
    auto px = Line(c, 0, 0, 4, 1);
    // The ideal height is x / 4. At x = 2 it is exactly 0.5 and the tie goes to the smaller y; at
    // x = 3 it is 0.75 and rounds to row 1. The end (4,1) is left out.
    std::set<std::pair<int, int>> want{{0, 0}, {1, 0}, {2, 0}, {3, 1}};
    EXPECT_EQ(px, want);
}

TEST(GdiLines, CosmeticStylesHaveTheirDashLengths) {
    Canvas c(60, 3);
    struct Case {
        int style;
        const char* row;
    };
    // Each row is 60 pixels of the repeating pattern. Dots are 3 on, 3 off; dashes 18 on, 6 off;
    // dash-dot is 9, 6, 3, 6; dash-dot-dot is 9 followed by runs of 3. The last three repeat after
    // 24 pixels, so the rows end partway through a pattern.
    const Case cases[] = {
        {PS_DOT, "###...###...###...###...###...###...###...###...###...###..."},
        {PS_DASH, "##################......##################......############"},
        {PS_DASHDOT, "#########......###......#########......###......#########..."},
        {PS_DASHDOTDOT, "#########...###...###...#########...###...###...#########..."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.style);
        c.Clear(kWhite);
        HPEN pen = CreatePen(k.style, 1, kBlack);
        HGDIOBJ old = SelectObject(c.dc(), pen);
        // Keeps the gaps unpainted, so Picture sees them as background.
        SetBkMode(c.dc(), TRANSPARENT);
        MoveToEx(c.dc(), 0, 1, nullptr);
        LineTo(c.dc(), 60, 1);
        SelectObject(c.dc(), old);
        DeleteObject(pen);
        // Picture ends each row with a newline, so the expected row needs one too.
        EXPECT_EQ(c.Picture(RECT{0, 1, 60, 2}), std::string(k.row) + "\n");
    }
}

TEST(GdiLines, OpaqueBackgroundPaintsTheGapsOfStyledLines) {
    Canvas c(12, 1);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), kRed);
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 12, 0);
    EXPECT_EQ(c.At(0, 0), kBlack);
    // With 3 on and 3 off, pixels 3 to 5 and 9 to 11 are gaps. Here they take the background
    // colour instead of staying white.
    EXPECT_EQ(c.At(3, 0), kRed);
    EXPECT_EQ(c.At(6, 0), kBlack);
    EXPECT_EQ(c.At(11, 0), kRed);
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(GdiLines, PenStyleCarriesOnAcrossPolylineCorners) {
    Canvas c(10, 10);
    HPEN pen = CreatePen(PS_DOT, 1, kBlack);
    HGDIOBJ old = SelectObject(c.dc(), pen);
    SetBkMode(c.dc(), TRANSPARENT);
    POINT pts[] = {{0, 0}, {4, 0}, {4, 6}};
    Polyline(c.dc(), pts, 3);
    // 3 on (x 0..2), 3 off (x 3, then (4,0), (4,1)), 3 on ((4,2)..(4,4)), off.
    EXPECT_EQ(c.Picture(RECT{0, 0, 5, 6}), Join({"###..", ".....", "....#", "....#", "....#", "....."}));
    SelectObject(c.dc(), old);
    DeleteObject(pen);
}

TEST(GdiLines, XorMixDrawsEachPolylinePixelOnceAndUndoesItself) {
    Canvas c(10, 10);
    // This mix inverts the destination and ignores the pen colour. A pixel visited twice would
    // turn white again, which makes double drawing visible.
    SetROP2(c.dc(), R2_NOT);
    POINT pts[] = {{1, 1}, {6, 1}, {6, 6}};
    Polyline(c.dc(), pts, 3);
    EXPECT_EQ(c.At(6, 1), kBlack); // the corner once, not twice
    // Five pixels on each segment: x 1 to 5 on row 1, then y 1 to 5 in column 6. The final point
    // (6,6) is left out.
    EXPECT_EQ(c.Count(kBlack), 10);
    Polyline(c.dc(), pts, 3);
    EXPECT_EQ(c.Count(kWhite), 100);
    EXPECT_EQ(GetROP2(c.dc()), R2_NOT);
}

TEST(GdiLines, Rop2ModesFollowTheirTruthTable) {
    Canvas c(1, 1);
    // Pen 0x0F0F0F over destination 0x330033 in each mode, per colour byte.
    const COLORREF pen = RGB(0x0F, 0x0F, 0x0F);
    // The bit patterns 0x0F and 0x33 together contain all four pairs of pen and destination bits,
    // so the red and blue bytes exercise a mode's whole table.
    const COLORREF dst = RGB(0x33, 0x00, 0x33);
    for (int mode = R2_BLACK; mode <= R2_WHITE; ++mode) {
        c.Clear(dst);
        HPEN p = CreatePen(PS_SOLID, 1, pen);
        HGDIOBJ old = SelectObject(c.dc(), p);
        SetROP2(c.dc(), mode);
        MoveToEx(c.dc(), 0, 0, nullptr);
        // Ending one pixel to the right draws exactly the canvas's single pixel.
        LineTo(c.dc(), 1, 0);
        SetROP2(c.dc(), R2_COPYPEN);
        SelectObject(c.dc(), old);
        DeleteObject(p);
        // The modes are numbered so that mode - 1 is a four-bit truth table, indexed by pen bit *
        // 2 + destination bit. R2_XORPEN is 7, so its table is 0110: the result bit is set where
        // exactly one input is, and 0x0F with 0x33 gives 0x3C.
        auto byte = [&](int pb, int db) {
            int r = 0;
            for (int bit = 0; bit < 8; ++bit) {
                int pv = (pb >> bit) & 1;
                int dv = (db >> bit) & 1;
                r |= (((mode - 1) >> (pv * 2 + dv)) & 1) << bit;
            }
            return r;
        };
        COLORREF want = RGB(byte(0x0F, 0x33), byte(0x0F, 0x00), byte(0x0F, 0x33));
        EXPECT_EQ(c.At(0, 0), want) << "mode " << mode;
    }
}

TEST(GdiShapes, RectangleAndFillRectLeaveOutRightAndBottom) {
    Canvas c(12, 10);
    HBRUSH red = CreateSolidBrush(kRed);
    HGDIOBJ oldBrush = SelectObject(c.dc(), red);
    Rectangle(c.dc(), 2, 2, 8, 6);
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 8, 6}));
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(7, 5), kBlack);
    EXPECT_EQ(c.At(3, 3), kRed);
    // The outline takes one pixel on each side of the 6 x 4 figure, leaving 4 x 2 for the brush.
    EXPECT_EQ(c.Count(kRed), 4 * 2);

    // Without a pen the filled area is one pixel smaller.
    c.Clear(kWhite);
    HGDIOBJ oldPen = SelectObject(c.dc(), GetStockObject(NULL_PEN));
    Rectangle(c.dc(), 2, 2, 8, 6);
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 7, 5}));

    c.Clear(kWhite);
    RECT r{2, 2, 8, 6};
    FillRect(c.dc(), &r, red);
    EXPECT_EQ(c.Ink(), r);
    EXPECT_EQ(c.Count(kRed), 6 * 4);

    // Corners given the other way round draw the same rectangle.
    c.Clear(kWhite);
    // Brings the black pen back; with the null pen still selected the figure would again be one
    // pixel short on the right and bottom.
    SelectObject(c.dc(), oldPen);
    Rectangle(c.dc(), 8, 6, 2, 2);
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 8, 6}));
    SelectObject(c.dc(), oldBrush);
    DeleteObject(red);
}

TEST(GdiShapes, EllipseStaysInsideItsBox) {
    Canvas c(30, 20);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    Ellipse(c.dc(), 3, 2, 23, 14);
    // The ink must touch all four sides of the box, not merely stay within it. The point (13,8)
    // checked below is the box's centre.
    EXPECT_EQ(c.Ink(), (RECT{3, 2, 23, 14}));
    // A hollow outline: the centre stays white.
    EXPECT_EQ(c.At(13, 8), kWhite);
    c.Clear(kWhite);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    Ellipse(c.dc(), 3, 2, 23, 14);
    EXPECT_EQ(c.At(13, 8), kBlack);
    EXPECT_EQ(c.At(3, 2), kWhite); // corners outside the ellipse
}

TEST(GdiShapes, PolygonFillModes) {
    Canvas c(20, 20);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    // A square drawn twice the same way round: even-odd leaves the inside empty, winding fills it.
    POINT pts[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {2, 2}, {12, 2}, {12, 12}, {2, 12}};
    // The order matters, as the canvas is not cleared in between: the even-odd pass must leave
    // (6,6) white before the winding pass blackens it.
    SetPolyFillMode(c.dc(), ALTERNATE);
    Polygon(c.dc(), pts, 8);
    EXPECT_EQ(c.At(6, 6), kWhite);
    SetPolyFillMode(c.dc(), WINDING);
    Polygon(c.dc(), pts, 8);
    EXPECT_EQ(c.At(6, 6), kBlack);
    // Interior excludes the right and bottom edges.
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 12, 12}));
}

TEST(GdiShapes, PolygonOutlineIncludesEveryVertex) {
    Canvas c(20, 20);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    POINT pts[] = {{2, 2}, {12, 2}, {12, 12}};
    Polygon(c.dc(), pts, 3);
    // The box reaches 13 because the outline draws the pixels at 12. Every edge omits its end, but
    // in a closed figure that point starts the next edge, so no vertex is lost.
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 13, 13}));
}

TEST(GdiShapes, WidePensAreCentredOnTheLine) {
    Canvas c(40, 20);
    HPEN pen = CreatePen(PS_SOLID, 5, kBlack);
    SelectObject(c.dc(), pen);
    MoveToEx(c.dc(), 10, 10, nullptr);
    LineTo(c.dc(), 30, 10);
    RECT ink = c.Ink();
    // Five rows centred on y = 10 are rows 8 to 12, and the bottom bound is exclusive.
    EXPECT_EQ(ink.top, 8);
    EXPECT_EQ(ink.bottom, 13);
    EXPECT_LE(ink.left, 9); // round caps reach past the ends
    EXPECT_GE(ink.right, 32);
    // The wide pen has to leave the DC before it is deleted, because deleting an object in use
    // does not remove it at once.
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);

    // Flat caps stop at the ends.
    c.Clear(kWhite);
    LOGBRUSH lb{BS_SOLID, kBlack, 0};
    HPEN flat = ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT, 4, &lb, 0, nullptr);
    ASSERT_NE(flat, nullptr);
    SelectObject(c.dc(), flat);
    MoveToEx(c.dc(), 10, 10, nullptr);
    LineTo(c.dc(), 30, 10);
    ink = c.Ink();
    // An even width cannot be centred on a pixel row, so only the thickness is checked, not which
    // side gets the extra row.
    EXPECT_EQ(ink.bottom - ink.top, 4);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 31);
    SelectObject(c.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(flat);
}

TEST(GdiShapes, ArcPieAndChordFollowTheArcDirection) {
    Canvas c(40, 40);
    SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
    // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter only.
    Arc(c.dc(), 0, 0, 40, 40, 40, 20, 20, 0);
    RECT ink = c.Ink();
    // The box's centre is (20,20), and the bounds allow one pixel of rounding around it.
    EXPECT_GE(ink.left, 19);
    EXPECT_LE(ink.bottom, 21);
    c.Clear(kWhite);
    SetArcDirection(c.dc(), AD_CLOCKWISE);
    Arc(c.dc(), 0, 0, 40, 40, 40, 20, 20, 0);
    ink = c.Ink();
    EXPECT_EQ(ink.left, 0); // the other three quarters
    EXPECT_EQ(ink.bottom, 40);
    // The direction persists in the DC; without this reset the pie and chord below would cover the
    // other three quarters.
    SetArcDirection(c.dc(), AD_COUNTERCLOCKWISE);

    c.Clear(kWhite);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    Pie(c.dc(), 0, 0, 40, 40, 40, 20, 20, 0);
    // This point is 8 right of and 8 above the centre, inside the upper right sector; (12,28)
    // mirrors it in the opposite quarter.
    EXPECT_EQ(c.At(28, 12), kBlack);
    EXPECT_EQ(c.At(12, 28), kWhite);
    c.Clear(kWhite);
    Chord(c.dc(), 0, 0, 40, 40, 40, 20, 20, 0);
    // The chord's straight side runs from (40,20) to (20,0), that is y = x - 20. At x = 30 it
    // passes y = 10, so (30,8) lies on the arc's side of it.
    EXPECT_EQ(c.At(30, 8), kBlack);
    EXPECT_EQ(c.At(22, 18), kWhite); // the triangle towards the centre is not in a chord
}

TEST(GdiShapes, RoundRectCornersAreCut) {
    Canvas c(30, 30);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    // The last two arguments are the full width and height of the corner ellipse, so the corner
    // radius is 5.
    RoundRect(c.dc(), 0, 0, 30, 20, 10, 10);
    EXPECT_EQ(c.Ink(), (RECT{0, 0, 30, 20}));
    EXPECT_EQ(c.At(0, 0), kWhite);
    EXPECT_EQ(c.At(15, 0), kBlack);
    EXPECT_EQ(c.At(15, 10), kBlack);
}

TEST(GdiShapes, CurrentPositionMovesWithLineToAndPolylineTo) {
    Canvas c(10, 10);
    POINT p{};
    MoveToEx(c.dc(), 1, 2, &p);
    // MoveToEx hands back the previous position, which is (0,0) in a new DC.
    EXPECT_EQ(p.x, 0);
    LineTo(c.dc(), 5, 5);
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    POINT more[] = {{6, 6}, {7, 2}};
    PolylineTo(c.dc(), more, 2);
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 2);
    POINT pts[] = {{0, 0}, {3, 3}};
    Polyline(c.dc(), pts, 2); // does not touch the current position
    GetCurrentPositionEx(c.dc(), &p);
    // Had Polyline moved the position, x would be 3, its last point.
    EXPECT_EQ(p.x, 7);
}

TEST(GdiShapes, NullPenDrawsNothingButMoves) {
    Canvas c(10, 10);
    SelectObject(c.dc(), GetStockObject(NULL_PEN));
    MoveToEx(c.dc(), 0, 0, nullptr);
    LineTo(c.dc(), 9, 9);
    EXPECT_EQ(c.Count(kWhite), 100);
    POINT p{};
    GetCurrentPositionEx(c.dc(), &p);
    EXPECT_EQ(p.x, 9);
}

TEST(GdiLines, AClipShowsThePixelsAndDashesOfTheWholeLine) {
    // Only the pixels in the clip are visited: those must be the whole line's, dash phase included, for lines
    // that start and end outside the clip, in every octant, and the dash position must carry on as before.
    const RECT clip{70, 80, 130, 120};
    // Most of these cross the clip. The last two stay outside it: one stops at x = 69, just short
    // of the clip's left edge at 70, and the other is far away.
    const struct {
        int x0, y0, x1, y1;
    } lines[] = {{0, 90, 199, 110},  {199, 110, 0, 90},  {95, 0, 105, 199}, {105, 199, 95, 0},
                 {0, 0, 199, 199},   {199, 0, 0, 199},   {3, 117, 180, 71}, {60, 199, 140, 2},
                 {100, 100, 199, 5}, {100, 100, 1, 101}, {0, 100, 69, 100}, {10, 10, 20, 20}};
    for (int style : {PS_SOLID, PS_DASHDOT}) {
        for (const auto& l : lines) {
            SCOPED_TRACE(testing::Message() << style << ": " << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1);
            // The unclipped canvas serves as the reference, so the test needs no hand-written
            // pixels.
            Canvas whole(200, 200), clipped(200, 200);
            for (Canvas* c : {&whole, &clipped}) {
                if (c == &clipped) {
                    IntersectClipRect(c->dc(), clip.left, clip.top, clip.right, clip.bottom);
                }
                HPEN pen = CreatePen(style, 1, kBlack);
                HGDIOBJ old = SelectObject(c->dc(), pen);
                SetBkMode(c->dc(), TRANSPARENT);
                MoveToEx(c->dc(), l.x0, l.y0, nullptr);
                LineTo(c->dc(), l.x1, l.y1);
                // This line runs back along row y1, and its dashes start at a phase set by the
                // first line's full length. A clipped line that counted only its visible pixels
                // would shift them.
                LineTo(c->dc(), l.x0 + 1, l.y1); // the second line's dashes follow on from the first's
                SelectObject(c->dc(), old);
                DeleteObject(pen);
            }
            EXPECT_EQ(clipped.Picture(clip), whole.Picture(clip));
        }
    }
}

TEST(GdiLines, LinesFarBeyondTheSurfaceDrawTheirVisiblePixelsAtOnce) {
    // Coordinates read from files reach billions of pixels; such a line used to be walked pixel by pixel.
    Canvas c(20, 20);
    MoveToEx(c.dc(), -2'000'000'000, 5, nullptr);
    // The two ends are 4,000,000,000 apart, more than a 32-bit signed integer can hold, so the
    // span needs wider arithmetic.
    LineTo(c.dc(), 2'000'000'000, 5);
    MoveToEx(c.dc(), 2'000'000'000, 2'000'000'000, nullptr);
    LineTo(c.dc(), -2'000'000'000, -2'000'000'000);
    const auto px = Inked(c);
    for (int x = 0; x < 20; ++x) {
        EXPECT_TRUE(px.count({x, 5})) << x;
        EXPECT_TRUE(px.count({x, x})) << x;
    }
    // Two lines of 20 visible pixels share (5,5), which leaves 39.
    EXPECT_EQ(px.size(), 39u);
}
