// Drag outlines drawn by inversion: moved with the same brush only the difference changes; moved from one
// brush to another, the last outline goes whole and the new one comes in its own brush.
#include "FrameworkTestSupport.h"

#include "platform/framework/CDC.h"

using namespace fwtest;

namespace {

TEST(DragRectTest, AnOutlineDrawnWithAnotherBrushThanTheLastErasesTheLastWhole) {
    CWindowDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 60, 60));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
    CBrush white(RGB(255, 255, 255));
    CBrush halftone;
    ASSERT_TRUE(CDC::CreateHalftoneBrush(halftone));
    const CRect docking(5, 5, 30, 30);
    const CRect floating(20, 20, 55, 55);
    const CSize thin(1, 1);
    const CSize thick(3, 3);

    dc.DrawDragRect(&docking, thin, nullptr, thin, &white, &white);
    EXPECT_EQ(dc.GetPixel(5, 10), RGB(0, 0, 0)) << "inverted by white";
    dc.DrawDragRect(&floating, thick, &docking, thin, &halftone, &white);
    for (const CPoint p : {CPoint(5, 10), CPoint(29, 25), CPoint(10, 5), CPoint(25, 29)}) {
        EXPECT_EQ(dc.GetPixel(p), RGB(255, 255, 255)) << p.x << "," << p.y << ": the last outline gone";
    }
    int inverted = 0;
    int kept = 0;
    for (int y = 20; y < 23; ++y) {
        for (int x = 20; x < 55; ++x) {
            (dc.GetPixel(x, y) == RGB(0, 0, 0) ? inverted : kept) += 1;
        }
    }
    EXPECT_GT(inverted, 0);
    EXPECT_GT(kept, 0) << "a checkerboard, not a solid line";

    // Taken away with its own brush, nothing is left.
    dc.DrawDragRect(&floating, CSize(0, 0), &floating, thick, &halftone, &halftone);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(dc.GetPixel(x, y), RGB(255, 255, 255)) << x << "," << y;
        }
    }
    dc.SelectObject(old);
}

} // namespace
