// Regions and paths.
#include "tests/platform/gdi/GdiTestSupport.h"

#include "platform/gdi/GdiInternal.h"

using namespace gditest;

namespace {
// The kind GetRgnBox returns is dropped here, so a test that cares about it must ask separately.
// The box starts zeroed, which is also what an empty region is expected to give.
RECT Box(HRGN r) {
    RECT b{};
    GetRgnBox(r, &b);
    return b;
}
} // namespace

// One destination serves every row of the table, so each case also shows that CombineRgn replaces
// what the region held before.
TEST(GdiRegions, CombineAnswersTheResultingKind) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    HRGN far = CreateRectRgn(20, 20, 30, 30);
    // CombineRgn fills an existing region and creates none, so the destination needs a valid
    // handle first, even an empty one.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    struct Case {
        HRGN x;
        HRGN y;
        int mode;
        int kind;
        RECT box;
    };
    // a and b share the square from 5 to 10. DIFF leaves an L shape whose box is still the whole
    // of a, so only the kind tells it from a plain copy. RGN_COPY reads one source, hence the null
    // second one.
    const Case cases[] = {
        {a, b, RGN_AND, SIMPLEREGION, {5, 5, 10, 10}},  {a, b, RGN_OR, COMPLEXREGION, {0, 0, 15, 15}},
        {a, b, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}}, {a, b, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}},
        {a, far, RGN_AND, NULLREGION, {0, 0, 0, 0}},    {a, nullptr, RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}},
        {a, a, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(CombineRgn(d, k.x, k.y, k.mode), k.kind) << "mode " << k.mode;
        EXPECT_EQ(Box(d), k.box) << "mode " << k.mode;
    }
    // XOR leaves out the overlap; DIFF leaves out b.
    CombineRgn(d, a, b, RGN_XOR);
    EXPECT_FALSE(PtInRegion(d, 7, 7));
    EXPECT_TRUE(PtInRegion(d, 2, 2));
    EXPECT_TRUE(PtInRegion(d, 12, 12));
    CombineRgn(d, a, b, RGN_DIFF);
    EXPECT_FALSE(PtInRegion(d, 7, 7));
    // x = 7 lies within b's columns, but y = 2 is above b's top of 5, so the point stays in a
    // minus b.
    EXPECT_TRUE(PtInRegion(d, 7, 2));
    // The destination may be a source.
    EXPECT_EQ(CombineRgn(a, a, b, RGN_OR), COMPLEXREGION);
    // (14, 14) was in b alone, so finding it in a shows that the union was written back to the
    // source.
    EXPECT_TRUE(PtInRegion(a, 14, 14));
    // A pen handle is a valid GDI object of the wrong type, and must give ERROR rather than be
    // read as a region.
    EXPECT_EQ(CombineRgn(d, a, reinterpret_cast<HRGN>(GetStockObject(BLACK_PEN)), RGN_OR), ERROR);
    for (HRGN r : {a, b, far, d}) {
        DeleteObject(r);
    }
}

TEST(GdiRegions, RectanglesAreHalfOpenAndQueriesAgree) {
    HRGN r = CreateRectRgn(10, 10, 2, 2); // normalised
    // The corners were given as (10, 10) and (2, 2); they come back ordered, left below right and
    // top below bottom.
    EXPECT_EQ(Box(r), (RECT{2, 2, 10, 10}));
    EXPECT_TRUE(PtInRegion(r, 2, 2));
    EXPECT_FALSE(PtInRegion(r, 10, 5));
    // This rectangle starts at x = 10, the first column outside the region, so the two share an
    // edge but no pixel.
    RECT touching{10, 0, 20, 5};
    EXPECT_FALSE(RectInRegion(r, &touching));
    // Only pixel (9, 9), the last one inside the region, is shared, and that is enough.
    RECT overlapping{9, 9, 20, 20};
    EXPECT_TRUE(RectInRegion(r, &overlapping));
    // {2, 2, 10, 10} moved by (3, -2) becomes {5, 0, 13, 8}.
    EXPECT_EQ(OffsetRgn(r, 3, -2), SIMPLEREGION);
    EXPECT_EQ(Box(r), (RECT{5, 0, 13, 8}));
    HRGN same = CreateRectRgn(5, 0, 13, 8);
    EXPECT_TRUE(EqualRgn(r, same));
    // SetRectRgn reshapes the region behind the same handle, so there is still one object to
    // delete.
    SetRectRgn(same, 0, 0, 1, 1);
    EXPECT_FALSE(EqualRgn(r, same));
    // A null buffer asks for the size needed. A rectangular region takes the header and one RECT,
    // which the exact sum below relies on.
    DWORD size = GetRegionData(r, 0, nullptr);
    EXPECT_EQ(size, sizeof(RGNDATAHEADER) + sizeof(RECT));
    std::vector<char> buf(size);
    auto* data = reinterpret_cast<RGNDATA*>(buf.data());
    ASSERT_EQ(GetRegionData(r, size, data), size);
    EXPECT_EQ(data->rdh.nCount, 1u);
    // The null first argument means no transform, so the rebuilt region must equal its source.
    HRGN copy = ExtCreateRegion(nullptr, size, data);
    EXPECT_TRUE(EqualRgn(r, copy));
    for (HRGN h : {r, same, copy}) {
        DeleteObject(h);
    }
}

TEST(GdiRegions, ShapedRegions) {
    HRGN e = CreateEllipticRgn(0, 0, 20, 10);
    EXPECT_EQ(Box(e), (RECT{0, 0, 20, 10}));
    EXPECT_TRUE(PtInRegion(e, 10, 5));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    // (19, 9) is the last pixel inside the bounding box, yet the curve leaves it out, as it does
    // the opposite corner.
    EXPECT_FALSE(PtInRegion(e, 19, 9));
    POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 1, 1));
    // The slanted side runs along x + y = 10; (8, 8) sums to 16 and falls beyond it, while (1, 1)
    // is inside.
    EXPECT_FALSE(PtInRegion(t, 8, 8));
    HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
    EXPECT_FALSE(PtInRegion(rr, 0, 0));
    // Halfway along the top edge the rounding of the corners has ended, so the first row belongs
    // to the region.
    EXPECT_TRUE(PtInRegion(rr, 10, 0));
    POINT two[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {10, 10}, {14, 10}, {14, 14}, {10, 14}};
    // The points are one flat array; each count says how many of them belong to the next polygon,
    // here two squares.
    INT counts[] = {4, 4};
    HRGN pp = CreatePolyPolygonRgn(two, counts, 2, WINDING);
    // The region is valid, but with nowhere to put the box the answer is ERROR, not the kind.
    EXPECT_EQ(GetRgnBox(pp, nullptr), ERROR);
    RECT b{};
    EXPECT_EQ(GetRgnBox(pp, &b), COMPLEXREGION);
    EXPECT_EQ(b, (RECT{0, 0, 14, 14}));
    for (HRGN h : {e, t, rr, pp}) {
        DeleteObject(h);
    }
}

TEST(GdiRegions, PaintingRegions) {
    Canvas c(20, 20);
    HRGN r = CreateRectRgn(2, 2, 12, 12);
    HBRUSH red = CreateSolidBrush(kRed);
    ASSERT_TRUE(FillRgn(c.dc(), r, red));
    EXPECT_EQ(c.Count(kRed), 100);
    c.Clear(kWhite);
    // The frame is 2 wide on the vertical sides and 1 high on the horizontal ones. Of the 10 by 10
    // area that leaves a hole 10 - 4 = 6 wide and 10 - 2 = 8 high, so 100 - 48 = 52 pixels are
    // red.
    ASSERT_TRUE(FrameRgn(c.dc(), r, red, 2, 1));
    EXPECT_EQ(c.At(3, 6), kRed);
    EXPECT_EQ(c.At(4, 6), kWhite);
    EXPECT_EQ(c.At(6, 2), kRed);
    EXPECT_EQ(c.At(6, 3), kWhite);
    EXPECT_EQ(c.Count(kRed), 100 - 6 * 8);
    // (6, 6) is in the hole of the frame and white, so one inversion makes it black and a second
    // restores it.
    InvertRgn(c.dc(), r);
    EXPECT_EQ(c.At(6, 6), kBlack);
    InvertRgn(c.dc(), r);
    EXPECT_EQ(c.At(6, 6), kWhite);
    // Region coordinates are logical: the viewport moves them.
    c.Clear(kWhite);
    SetViewportOrgEx(c.dc(), 5, 5, nullptr);
    SelectObject(c.dc(), red);
    PaintRgn(c.dc(), r);
    // The region's 2 and 12 move by the origin of 5 to 7 and 17.
    EXPECT_EQ(c.Ink(), (RECT{7, 7, 17, 17}));
    // The red brush must leave the DC before it is deleted, so a stock brush takes its place.
    SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(r);
}

TEST(GdiRegions, PixmanBridgeRoundTrips) {
    pixman_region32_t p;
    pixman_region32_init_rect(&p, 1, 2, 3, 4);
    HRGN r = GdiCreateRegionFromPixman(&p);
    // Pixman takes x, y, width and height, while a RECT holds edges: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(Box(r), (RECT{1, 2, 4, 6}));
    pixman_region32_t back;
    // The target must be an initialised pixman region before it is copied into, and it needs its
    // own fini at the end.
    pixman_region32_init(&back);
    ASSERT_TRUE(GdiCopyRegionToPixman(r, &back));
    EXPECT_TRUE(pixman_region32_equal(&p, &back));
    DeleteObject(r);
    // The handle was just deleted, so the copy must report failure.
    EXPECT_FALSE(GdiCopyRegionToPixman(r, &back));
    pixman_region32_fini(&p);
    pixman_region32_fini(&back);
}

TEST(GdiPaths, FillStrokeAndClipPaths) {
    Canvas c(20, 20);
    ASSERT_TRUE(BeginPath(c.dc()));
    MoveToEx(c.dc(), 2, 2, nullptr);
    LineTo(c.dc(), 12, 2);
    LineTo(c.dc(), 12, 12);
    LineTo(c.dc(), 2, 12);
    CloseFigure(c.dc());
    ASSERT_TRUE(EndPath(c.dc()));
    EXPECT_EQ(c.Count(kWhite), 400); // nothing drawn while recording
    // Null arrays with a size of 0 ask for the number of points: one move and three lines.
    // CloseFigure adds no point; it sets a flag on the last one, as the types show below.
    EXPECT_EQ(GetPath(c.dc(), nullptr, nullptr, 0), 4);
    POINT pts[4];
    BYTE types[4];
    ASSERT_EQ(GetPath(c.dc(), pts, types, 4), 4);
    EXPECT_EQ(types[0], PT_MOVETO);
    EXPECT_EQ(types[3], PT_LINETO | PT_CLOSEFIGURE);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(FillPath(c.dc()));
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 12, 12}));
    EXPECT_FALSE(FillPath(c.dc())); // the path is used up

    c.Clear(kWhite);
    BeginPath(c.dc());
    Rectangle(c.dc(), 2, 2, 12, 12);
    EndPath(c.dc());
    StrokePath(c.dc());
    EXPECT_EQ(c.Ink(), (RECT{2, 2, 12, 12}));
    // The black brush is still selected, so a white middle shows that StrokePath draws the outline
    // without filling it.
    EXPECT_EQ(c.At(6, 6), kWhite);

    // A path as the clip.
    c.Clear(kWhite);
    BeginPath(c.dc());
    POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
    Polygon(c.dc(), tri, 3);
    EndPath(c.dc());
    ASSERT_TRUE(SelectClipPath(c.dc(), RGN_COPY));
    // The fill covers the whole canvas, so whatever stays white was kept out by the clip. The
    // triangle's slanted side is x + y = 20: (2, 2) is inside it and (18, 18) is not.
    RECT all{0, 0, 20, 20};
    FillRect(c.dc(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(c.At(2, 2), kBlack);
    EXPECT_EQ(c.At(18, 18), kWhite);

    // PathToRegion hands the area over as a region.
    BeginPath(c.dc());
    Ellipse(c.dc(), 0, 0, 10, 10);
    EndPath(c.dc());
    HRGN r = PathToRegion(c.dc());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(PtInRegion(r, 5, 5));
    EXPECT_FALSE(PtInRegion(r, 0, 0));
    DeleteObject(r);
    // No path is being recorded at this point, and AbortPath still answers TRUE.
    EXPECT_TRUE(AbortPath(c.dc()));
}

// A rectangle given as a polygon or as a clip path covers its left and top up to before its right and bottom,
// as a rectangle region does, in either turning and however large (a clip of a rectangle vastly larger than
// the surface is made at once, not row by row).
TEST(GdiPaths, RectanglePathsAreRectangleRegions) {
    for (bool clockwise : {true, false}) {
        POINT corners[] = {{2, 3}, {12, 3}, {12, 8}, {2, 8}, {2, 3}};
        if (!clockwise) {
            // Swapping the second and fourth corners walks the same rectangle the other way round;
            // the first and last points stay equal, so it remains closed.
            std::swap(corners[1], corners[3]);
        }
        HRGN polygon = CreatePolygonRgn(corners, 5, ALTERNATE);
        EXPECT_EQ(Box(polygon), (RECT{2, 3, 12, 8})) << clockwise;
        // (11, 7) is the last pixel inside; the next column and the next row are each tested as
        // outside.
        EXPECT_TRUE(PtInRegion(polygon, 11, 7));
        EXPECT_FALSE(PtInRegion(polygon, 12, 7));
        EXPECT_FALSE(PtInRegion(polygon, 11, 8));
        DeleteObject(polygon);
    }
    Canvas c(20, 20);
    BeginPath(c.dc());
    // The rectangle reaches 16,777,216 units to each side of the origin, about 33.5 million rows
    // in all.
    const int far = 1 << 24;
    POINT huge[] = {{-far, -far}, {far, -far}, {far, far}, {-far, far}, {-far, -far}};
    // A polyline does not close itself, so the fifth point returns to the first.
    Polyline(c.dc(), huge, 5);
    EndPath(c.dc());
    ASSERT_TRUE(SelectClipPath(c.dc(), RGN_COPY));
    RECT box{};
    GetClipBox(c.dc(), &box);
    // The clip box is cut to the surface, so the huge rectangle comes back as the canvas.
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
}
