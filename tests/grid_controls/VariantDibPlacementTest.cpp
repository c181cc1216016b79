// Drawing a byte-array value's bitmap: the placement mode and the source rectangle the caller gives reach the
// drawing, with a block the caller made as well as with one made from the value.
#include "grid/runtime/CGXDIB.h"
#include "grid_controls/VariantToDIB.h"
#include "platform/base/GlobalMemory.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A packed 2 x 2 bitmap of 24 bits a pixel: the info header, then two rows of 8 bytes.
HGLOBAL TwoByTwoDib() {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header + 16);
    std::memcpy(::GlobalLock(block), &header, sizeof header);
    ::GlobalUnlock(block);
    return block;
}

TEST(VariantDibPlacement, TheModeAndTheSourceRectangleReachTheDrawing) {
    HGLOBAL dib = TwoByTwoDib();
    const struct {
        int mode;
        bool halfSource;
        const char* blit;
    } cases[] = {
        {CGXDIB::kClipAndAlign, false, "StretchDIBits(10,10,2,2,0,0,2,2,"},
        {CGXDIB::kStretch, false, "StretchDIBits(10,10,40,40,0,0,2,2,"},
        {CGXDIB::kStretch, true, "StretchDIBits(10,10,40,40,0,0,1,2,"},
    };
    for (const auto& c : cases) {
        testsupport::DrawingLog drawing;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        const CRect half(0, 0, 1, 2);
        EXPECT_EQ(DrawVariantDIB(&dc, VARIANT{}, CRect(10, 10, 50, 50), c.mode, 0, c.halfSource ? &half : nullptr,
                                 dib, FALSE),
                  dib);
        const std::vector<GdiRecord> blits = drawing.Of("StretchDIBits");
        ASSERT_EQ(blits.size(), 1u) << drawing.Dump();
        EXPECT_EQ(GdiFormatRecord(blits[0]).rfind(c.blit, 0), 0u) << GdiFormatRecord(blits[0]);
    }
    ::GlobalFree(dib);
}

} // namespace
