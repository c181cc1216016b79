// Raster operations: pattern fills, blits with every ROP3 code, stretching, masks, DIBs to the device, and
// single pixels.
#include "platform/gdi/GdiPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gdi {

namespace {
// Bits of a ROP3 code are indexed by pattern, source and destination, in that order from the high
// bit. The code depends on the source when the bits with source 1 differ from those with source 0.
// For 0xCC they are 0x33 against 0, so it does; for 0xF0 both are 0x30, so it doesn't.
bool UsesSource(uint8_t rop) {
    return ((rop >> 2) & 0x33) != (rop & 0x33);
}
// The high nibble holds the results for a pattern bit of 1, the low nibble those for 0. They
// differ for 0xF0, which needs the pattern, and match for 0xCC, which doesn't.
bool UsesPattern(uint8_t rop) {
    return ((rop >> 4) & 0x0F) != (rop & 0x0F);
}

// Source columns (or rows) for each destination column: [first, last) in source pixels.
struct Sampling {
    std::vector<int> first;
    std::vector<int> last;
};

// dst pixels [0, dn) from source pixels starting at s0 with sn pixels (sn < 0: mirrored).
Sampling Sample(int dn, int s0, int sn, bool combine) {
    // `dn` must be positive, as it sizes the tables and is a divisor; BlitCore leaves early on an
    // empty destination. Results aren't clamped to the source, so a range can lie partly or wholly
    // outside it.
    Sampling m;
    m.first.resize(static_cast<size_t>(dn));
    m.last.resize(static_cast<size_t>(dn));
    int an = std::abs(sn);
    for (int i = 0; i < dn; ++i) {
        long long a;
        long long b;
        // Decided per axis: one axis can combine while the other picks single pixels. The combined
        // ranges adjoin with no gap or overlap: 5 source pixels onto 2 give [0, 2) and [2, 5).
        if (combine && an > dn) {
            a = static_cast<long long>(i) * an / dn;
            b = static_cast<long long>(i + 1) * an / dn;
        } else {
            // With 2 source pixels onto 4, the results are 0, 0, 1, 1. At equal sizes this gives
            // exactly `i`, which the plain copy depends on.
            a = (static_cast<long long>(2 * i + 1) * an) / (2LL * dn); // nearest by centre
            b = a + 1;
        }
        // For a mirrored axis `s0` is the exclusive right edge, so the range is counted back from
        // it and its ends trade places. With s0 = 10 and sn = -3 onto 3 pixels, the first range is
        // [9, 10) and the last is [7, 8).
        if (sn < 0) {
            m.first[i] = static_cast<int>(s0 - b);
            m.last[i] = static_cast<int>(s0 - a);
        } else {
            m.first[i] = static_cast<int>(s0 + a);
            m.last[i] = static_cast<int>(s0 + b);
        }
    }
    return m;
}
} // namespace

namespace {

// The source pixel that lands on each destination pixel: one pixel, or the pixels a shrinking stretch
// combines (by the stretch mode), converted between monochrome and colour as the blit asks.
struct SourceSampler {
    const BlitSource& src;
    const Surface* ss; // the source's pixels (a snapshot of them when they are the destination's)
    bool destMono = false;
    bool shrinkCombine = false;
    int stretchMode = 0;
    Sampling cols{};
    Sampling rows{};

    // Maps one source pixel to the destination's format. Monochrome to colour turns 0 into
    // `monoFg` and anything else into `monoBg`; colour to monochrome gives white only for an exact
    // match with `srcBk`. When both sides are of the same kind the pixel passes through without
    // its top byte.
    uint32_t Convert(uint32_t p) const {
        p &= 0xFFFFFF;
        if (src.mono && !destMono) {
            return p ? src.monoBg : src.monoFg;
        }
        if (!src.mono && destMono) {
            return p == src.srcBk ? 0xFFFFFFu : 0u;
        }
        return p;
    }

    // The source for destination pixel (i, j) of the blit; `ok` false where there is none to read.
    uint32_t At(int i, int j, bool* ok) const {
        int x0 = cols.first[i];
        int x1 = cols.last[i];
        int y0 = rows.first[j];
        int y1 = rows.last[j];
        // Clamping the range to the surface means a combining stretch near an edge works from the
        // pixels that exist. Only a range with nothing left counts as unreadable.
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, ss->width);
        y1 = std::min(y1, ss->height);
        if (x0 >= x1 || y0 >= y1) {
            *ok = false;
            return 0;
        }
        *ok = true;
        if (!shrinkCombine || (x1 - x0 == 1 && y1 - y0 == 1)) {
            return Convert(ss->Row(y0)[x0]);
        }
        // Averages each channel over the clamped range, after conversion. `n` is at least 1
        // because empty ranges have already returned. Two pixels 0xFF0000 and 0x0000FF give
        // 0x7F007F, since 255 / 2 rounds down to 127.
        if (stretchMode == HALFTONE) {
            uint64_t r = 0;
            uint64_t g = 0;
            uint64_t b = 0;
            uint64_t n = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    uint32_t p = Convert(ss->Row(y)[x]);
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            }
            return static_cast<uint32_t>(((r / n) << 16) | ((g / n) << 8) | (b / n));
        }
        // BLACKONWHITE ANDs the pixels, so one black pixel in the range makes the result black.
        // Other modes that get here OR them, so one white pixel makes it white. The accumulator
        // starts at the value that leaves the first pixel unchanged.
        bool andScans = stretchMode == BLACKONWHITE;
        uint32_t acc = andScans ? 0xFFFFFFu : 0u;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint32_t p = Convert(ss->Row(y)[x]);
                acc = andScans ? (acc & p) : (acc | p);
            }
        }
        return acc;
    }
};

// Same pixels: read from a snapshot. `copy` holds the pixels of the snapshot, which the answer points at.
const Surface* SnapshotOf(const Surface& ss, std::vector<uint32_t>& copy, Surface& snapshot) {
    copy.resize(static_cast<size_t>(ss.height) * ss.width);
    for (int y = 0; y < ss.height; ++y) {
        std::memcpy(copy.data() + static_cast<size_t>(y) * ss.width, ss.Row(y),
                    sizeof(uint32_t) * static_cast<size_t>(ss.width));
    }
    // The other fields, the monochrome flag among them, carry over. The stride becomes the width
    // because the copied rows are packed with no gap.
    snapshot = ss;
    snapshot.data = copy.data();
    snapshot.stride = ss.width;
    return &snapshot;
}

// Fast path: plain copy, same size, same format. Row j of the blit within clip box `b`.
void CopyRowPlain(uint32_t* row, const pixman_box32_t& b, int j, const RECT& d, const SourceSampler& source) {
    const Surface* ss = source.ss;
    int sy = source.rows.first[j];
    if (sy < 0 || sy >= ss->height) {
        return;
    }
    int sx0 = source.cols.first[b.x1 - d.left];
    int x0 = b.x1;
    int x1 = b.x2;
    // Where the source starts left of its surface, the destination start moves right by the same
    // amount. With sx0 = -3 and b.x1 = 10, copying begins at column 13 from source column 0.
    if (sx0 < 0) {
        x0 += -sx0;
        sx0 = 0;
    }
    // Trims the run at the source's right edge. This can leave x1 at or below x0, so the test
    // below must come before the length is cast to an unsigned size.
    x1 = std::min(x1, x0 + (ss->width - sx0));
    if (x0 < x1) {
        std::memcpy(row + x0, ss->Row(sy) + sx0, sizeof(uint32_t) * static_cast<size_t>(x1 - x0));
    }
}

// What a blit applies pixel by pixel: the raster operations (the background's where a mask has a 0 bit),
// the pattern and the source.
struct RopBlit {
    Dc& dst;
    bool destMono = false;
    uint8_t fore = 0;
    uint8_t back = 0;
    const Surface* mask = nullptr;
    POINT maskOrg{};
    const Paint& pat;
    const SourceSampler& source;

    // Row y of the destination (row j of the blit) within clip box `b`.
    void Row(uint32_t* row, const pixman_box32_t& b, int y, int j, const RECT& d) const {
        for (int x = b.x1; x < b.x2; ++x) {
            int i = x - d.left;
            uint8_t code = fore;
            if (mask) {
                int mx = maskOrg.x + i;
                int my = maskOrg.y + j;
                // Pixels beyond the mask bitmap count as 0 bits and get the background operation.
                // The mask is indexed straight from the destination offset, so it is neither
                // stretched nor mirrored with the source.
                bool bit = mx >= 0 && my >= 0 && mx < mask->width && my < mask->height &&
                           (mask->Row(my)[mx] & 0xFFFFFF) != 0;
                code = bit ? fore : back;
            }
            uint32_t s = 0;
            if (UsesSource(code)) {
                bool ok = false;
                s = source.At(i, j, &ok);
                if (!ok) {
                    continue; // nothing to read there: the destination stays
                }
            }
            uint32_t p = 0;
            if (UsesPattern(code)) {
                bool skip = false;
                p = pat.At(x, y, &skip);
                // The pattern has no colour of its own at this pixel; the DC's background colour
                // stands in, so the raster operation still has a pattern operand.
                if (skip) {
                    p = ResolveColor(dst, dst.s.bkColor, destMono);
                }
            }
            row[x] = Rop3(code, p, s, row[x]);
        }
    }
};

} // namespace

// Common end of the blits here. `dest` is in device pixels before the DC origin is added and must
// be ordered; `src.rect` is already in surface pixels. Only bits 16 to 23 of `rop` and `backRop`
// are used, and `backRop` only matters with a mask. Having no target surface, an empty destination
// or an empty clip counts as success; the one failure is an operation that needs a source when
// none was given.
bool BlitCore(Dc& dst, const RECT& dest, const BlitSource& src, DWORD rop, const Surface* mask, POINT maskOrg,
              DWORD backRop) {
    Surface ds;
    if (!TargetSurface(dst, &ds)) {
        return true;
    }
    uint8_t fore = static_cast<uint8_t>((rop >> 16) & 0xFF);
    uint8_t back = static_cast<uint8_t>((backRop >> 16) & 0xFF);
    bool needS = UsesSource(fore) || (mask && UsesSource(back));
    bool needP = UsesPattern(fore) || (mask && UsesPattern(back));
    if (needS && !src.surf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Destination in surface coordinates; mirrored sources have right < left in src.rect.
    RECT d{dest.left + dst.origin.x, dest.top + dst.origin.y, dest.right + dst.origin.x,
           dest.bottom + dst.origin.y};
    int dw = d.right - d.left;
    int dh = d.bottom - d.top;
    if (dw <= 0 || dh <= 0) {
        return true;
    }
    // Cutting the clip down to the destination also keeps `i` and `j` inside the sampling tables,
    // which have just `dw` and `dh` entries and are indexed without a check.
    Region clip = EffectiveClip(dst);
    clip.IntersectRect(d);
    if (clip.Empty()) {
        return true;
    }
    Paint pat;
    if (needP) {
        pat = BrushPaint(dst, dst.s.brush, ds.mono);
        if (pat.none) {
            pat = SolidPaint(0); // a null brush blits as black
        }
    }
    int sw = src.rect.right - src.rect.left;
    int sh = src.rect.bottom - src.rect.top;
    // `src.surf` may be null here when no operation uses the source. The sampler is then never
    // asked for a pixel and its tables stay empty.
    SourceSampler source{src, src.surf};
    source.destMono = ds.mono;
    source.stretchMode = dst.s.stretchMode;
    // True when either axis shrinks, unless the mode is COLORONCOLOR, which drops the surplus
    // pixels instead. Sample then settles each axis by itself.
    source.shrinkCombine =
        needS && (std::abs(sw) > dw || std::abs(sh) > dh) && source.stretchMode != COLORONCOLOR;
    std::vector<uint32_t> copy; // the source rows when source and destination overlap
    Surface snapshot;
    if (needS) {
        source.cols = Sample(dw, sw < 0 ? src.rect.left : src.rect.left, sw, source.shrinkCombine);
        source.rows = Sample(dh, sh < 0 ? src.rect.top : src.rect.top, sh, source.shrinkCombine);
        // Equal data pointers mean that both surfaces are the same bitmap. The whole surface is
        // copied, whether or not the two rectangles overlap.
        if (source.ss->data == ds.data) {
            source.ss = SnapshotOf(*source.ss, copy, snapshot);
        }
    }
    // 0xCC is the code whose result is the source alone. Mirrored blits fail the size test because
    // their `sw` or `sh` is negative while `dw` and `dh` are positive.
    bool plainCopy =
        !mask && fore == 0xCC && !source.shrinkCombine && sw == dw && sh == dh && src.mono == ds.mono;
    const RopBlit blit{dst, ds.mono, fore, back, mask, maskOrg, pat, source};
    int n = 0;
    const pixman_box32_t* boxes = clip.Rects(&n);
    for (int k = 0; k < n; ++k) {
        const pixman_box32_t& b = boxes[k];
        for (int y = b.y1; y < b.y2; ++y) {
            uint32_t* row = ds.Row(y);
            int j = y - d.top;
            if (plainCopy) {
                CopyRowPlain(row, b, j, d, source);
            } else {
                blit.Row(row, b, y, j, d);
            }
        }
    }
    FinishDrawing(dst);
    return true;
}

namespace {
// The source side of a blit from a DC: its surface and the conversion rules against the destination.
bool SourceFrom(Dc& dst, Dc& srcDc, Surface* holder, BlitSource* out) {
    if (!TargetSurface(srcDc, holder)) {
        return false;
    }
    Surface dsurf;
    bool dstMono = TargetSurface(dst, &dsurf) && dsurf.mono;
    out->surf = holder;
    out->mono = holder->mono;
    out->monoFg = ResolveColor(dst, dst.s.textColor, dstMono);
    out->monoBg = ResolveColor(dst, dst.s.bkColor, dstMono);
    out->srcBk = ResolveColor(srcDc, srcDc.s.bkColor, false);
    return true;
}

// The returned corners aren't sorted and don't include the DC origin; callers order them and the
// flags record the direction. With a one-to-one mapping, x = 10 and w = -3 map to 10 and 7, are
// shifted to 11 and 8, and sort to [8, 11), which holds pixels 8, 9 and 10.
RECT DeviceCorners(const DcState& s, int x, int y, int w, int h, bool* mirrorX, bool* mirrorY) {
    POINT a = ToDevice(s, POINT{x, y});
    POINT b = ToDevice(s, POINT{x + w, y + h});
    *mirrorX = b.x < a.x;
    *mirrorY = b.y < a.y;
    // A negative extent runs back from the given pixel, which it includes: (x + w, x].
    if (*mirrorX) {
        ++a.x;
        ++b.x;
    }
    if (*mirrorY) {
        ++a.y;
        ++b.y;
    }
    return RECT{a.x, a.y, b.x, b.y};
}

// Shared body of BitBlt, StretchBlt and MaskBlt. It turns logical rectangles into ordered device
// rectangles, expresses mirroring as swapped edges of the source rectangle, and hands over to
// BlitCore. The top byte of `rop` is the background operation and counts only with a mask.
BOOL Stretch(HDC hdest, int x, int y, int width, int height, HDC hsrc, int xs, int ys, int sw, int sh,
             DWORD rop, HBITMAP maskBmp, int xm, int ym, bool stretch, const char* op) {
    GDI_LOCK();
    Dc* dst = CheckDc(hdest);
    if (!dst) {
        return FALSE;
    }
    uint8_t fore = static_cast<uint8_t>((rop >> 16) & 0xFF);
    uint8_t back = static_cast<uint8_t>((rop >> 24) & 0xFF);
    bool needS = UsesSource(fore) || (maskBmp && UsesSource(back));
    Record(*dst, op, {x, y, width, height, xs, ys, sw, sh, static_cast<long long>(rop)});
    bool mx = false;
    bool my = false;
    RECT dd = DeviceCorners(dst->s, x, y, width, height, &mx, &my);
    RECT dest{std::min(dd.left, dd.right), std::min(dd.top, dd.bottom), std::max(dd.left, dd.right),
              std::max(dd.top, dd.bottom)};
    BlitSource bs;
    Surface holder;
    Dc* src = nullptr;
    // The source DC is looked up only when an operation depends on it, so a call such as BitBlt
    // with BLACKNESS may pass a null source.
    if (needS) {
        src = CheckDc(hsrc);
        if (!src || !SourceFrom(*dst, *src, &holder, &bs)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        bool smx = false;
        bool smy = false;
        // Without `stretch` the source takes the destination's logical extent, but it goes through
        // the source DC's own mapping, so the two can still differ in device pixels.
        RECT sd = DeviceCorners(src->s, xs, ys, stretch ? sw : width, stretch ? sh : height, &smx, &smy);
        // Source in surface pixels, mirrored when one side is.
        RECT sr{std::min(sd.left, sd.right), std::min(sd.top, sd.bottom), std::max(sd.left, sd.right),
                std::max(sd.top, sd.bottom)};
        OffsetRect(&sr, src->origin.x, src->origin.y);
        // Only a difference in direction mirrors the image. If both sides run backwards the two
        // flips cancel and the source stays ordered.
        if (mx != smx) {
            std::swap(sr.left, sr.right);
        }
        if (my != smy) {
            std::swap(sr.top, sr.bottom);
        }
        bs.rect = sr;
    }
    Surface maskSurf;
    const Surface* maskPtr = nullptr;
    if (maskBmp) {
        // The mask has to be a monochrome bitmap; a colour bitmap or a handle of another kind
        // fails the call before anything is drawn.
        Bitmap* mb = Get<Bitmap>(maskBmp, Kind::Bitmap);
        if (!mb || !mb->mono) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        maskSurf = mb->Pixels();
        maskPtr = &maskSurf;
    }
    DWORD foreRop = rop & 0x00FFFFFFu;
    DWORD backRop = static_cast<DWORD>(back) << 16;
    return BlitCore(*dst, dest, bs, foreRop, maskPtr, POINT{xm, ym}, backRop) ? TRUE : FALSE;
}
} // namespace

} // namespace gdi

using namespace gdi;

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
    // PatBlt has no source to read, so it refuses codes that depend on one: PATCOPY (0xF0) passes
    // and SRCCOPY (0xCC) doesn't. This is also why an empty BlitSource is enough below.
    if (!dc || UsesSource(code)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Record(*dc, "PatBlt", {x, y, width, height, static_cast<long long>(rop)});
    RECT r = ToDeviceRect(dc->s, RECT{x, y, x + width, y + height});
    return BlitCore(*dc, r, BlitSource{}, rop, nullptr, POINT{}, 0) ? TRUE : FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    // The top byte is cleared because in BitBlt it carries flags such as CAPTUREBLT, not a
    // background operation.
    return Stretch(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop & 0x00FFFFFFu, nullptr, 0,
                   0, false, "BitBlt");
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop) {
    return Stretch(dest, x, y, width, height, src, xSrc, ySrc, srcWidth, srcHeight, rop & 0x00FFFFFFu,
                   nullptr, 0, 0, true, "StretchBlt");
}

BOOL MaskBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, HBITMAP mask,
             int xMask, int yMask, DWORD rop4) {
    // Without a mask the foreground operation applies everywhere and the background code is
    // dropped, which makes this a BitBlt.
    if (!mask) {
        return Stretch(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop4 & 0x00FFFFFFu, nullptr,
                       0, 0, false, "MaskBlt");
    }
    // The full code is passed on here. For 0xAACC0020, pixels under a 1 bit take the source (0xCC)
    // and those under a 0 bit keep the destination (0xAA).
    return Stretch(dest, x, y, width, height, src, xSrc, ySrc, width, height, rop4, mask, xMask, yMask, false,
                   "MaskBlt");
}

namespace {
// A DIB (whole) decoded into a temporary surface for blitting.
struct DibImage {
    std::vector<uint32_t> px;
    Surface s;
    DibInfo info;
};

bool LoadDib(Dc* dc, const void* bits, const BITMAPINFO* bmi, UINT usage, DibImage* out) {
    if (!bits || !bmi || !ParseDibInfo(bmi, SIZE_MAX, usage, dc, &out->info)) {
        return false;
    }
    // Callers supply no buffer length. Only run-length data gets a limit, from the header's
    // `biSizeImage`, because its size doesn't follow from the image dimensions.
    size_t size = SIZE_MAX;
    if (out->info.compression == BI_RLE4 || out->info.compression == BI_RLE8) {
        size = bmi->bmiHeader.biSizeImage;
    }
    if (!DecodeDibBits(out->info, static_cast<const uint8_t*>(bits), size, &out->px)) {
        return false;
    }
    out->s.data = out->px.data();
    out->s.stride = out->info.width;
    out->s.width = out->info.width;
    out->s.height = out->info.height;
    out->s.mono = false;
    return true;
}

// The logical point in device pixels; false when the DC's clip leaves it out.
bool ClippedDevicePoint(Dc& dc, int x, int y, POINT* p) {
    *p = ToDevice(dc.s, POINT{x, y});
    p->x += dc.origin.x;
    p->y += dc.origin.y;
    return EffectiveClip(dc).Contains(p->x, p->y);
}
} // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                  int srcWidth, int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    DibImage img;
    if (!dc || !LoadDib(dc, bits, info, usage, &img)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Record(
        *dc, "StretchDIBits",
        {xDest, yDest, destWidth, destHeight, xSrc, ySrc, srcWidth, srcHeight, static_cast<long long>(rop)});
    bool mx = false;
    bool my = false;
    RECT dd = DeviceCorners(dc->s, xDest, yDest, destWidth, destHeight, &mx, &my);
    RECT dest{std::min(dd.left, dd.right), std::min(dd.top, dd.bottom), std::max(dd.left, dd.right),
              std::max(dd.top, dd.bottom)};
    // Bottom-up DIBs count source rows from the bottom.
    int top = img.info.topDown ? ySrc : img.info.height - ySrc - srcHeight;
    bool smx = srcWidth < 0;
    bool smy = srcHeight < 0;
    // A negative extent includes its starting pixel, as in DeviceCorners: xSrc = 9 with srcWidth =
    // -4 gives edges 10 and 6, so columns 6 to 9.
    RECT sr{xSrc + (smx ? 1 : 0), top + (smy ? 1 : 0), xSrc + srcWidth + (smx ? 1 : 0),
            top + srcHeight + (smy ? 1 : 0)};
    RECT srn{std::min(sr.left, sr.right), std::min(sr.top, sr.bottom), std::max(sr.left, sr.right),
             std::max(sr.top, sr.bottom)};
    if (mx != smx) {
        std::swap(srn.left, srn.right);
    }
    if (my != smy) {
        std::swap(srn.top, srn.bottom);
    }
    BlitSource bs;
    bs.surf = &img.s;
    bs.rect = srn;
    Surface ds;
    bool dstMono = TargetSurface(*dc, &ds) && ds.mono;
    if (dstMono) {
        // A DIB drawn on a monochrome bitmap: each colour to the nearer of black and white.
        for (uint32_t& p : img.px) {
            p = MonoPixel(p);
        }
        // With both sides marked monochrome, Convert passes the prepared pixels through. Otherwise
        // it would compare them with `srcBk` and lose the nearest-colour choice just made.
        bs.mono = true;
    }
    // The result can be ignored: a source surface is set and there is no mask, so BlitCore returns
    // true on every path. The return value below is the requested row count, whatever the clip let
    // through.
    BlitCore(*dc, dest, bs, rop & 0x00FFFFFFu, nullptr, POINT{}, 0);
    return std::abs(srcHeight);
}

// Copies without scaling: only the destination's corner goes through the mapping, while `width`
// and `height` count pixels. An image can be sent in bands by repeating the call with the same
// rectangle and a different `startScan`. Run-length DIBs are refused. The result is the number of
// scans used from `bits`, even if clipping hid them.
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc,
                      UINT startScan, UINT scanLines, const void* bits, const BITMAPINFO* info, UINT usage) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    DibInfo di;
    if (!dc || !bits || !ParseDibInfo(info, SIZE_MAX, usage, dc, &di) || di.compression == BI_RLE4 ||
        di.compression == BI_RLE8) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Record(*dc, "SetDIBitsToDevice",
           {xDest, yDest, static_cast<long long>(width), static_cast<long long>(height), xSrc, ySrc});
    // Only scans [startScan, startScan + scanLines) are in `bits`; rows outside stay untouched.
    UINT available =
        std::min<UINT>(scanLines, static_cast<UINT>(std::max(0, di.height - static_cast<int>(startScan))));
    DibInfo part = di;
    part.height = static_cast<int>(available);
    part.topDown = true; // decode storage order as is
    std::vector<uint32_t> rows;
    if (available == 0 || !DecodeDibBits(part, static_cast<const uint8_t*>(bits), SIZE_MAX, &rows)) {
        return 0;
    }
    Surface ds;
    if (!TargetSurface(*dc, &ds)) {
        return static_cast<int>(available);
    }
    const Region& clip = EffectiveClip(*dc);
    POINT o = ToDevice(dc->s, POINT{xDest, yDest});
    for (DWORD k = 0; k < height; ++k) {
        // Storage row for destination row k of the rectangle.
        int storage = di.topDown ? ySrc + static_cast<int>(k) : ySrc + static_cast<int>(height - 1 - k);
        int idx = storage - static_cast<int>(startScan);
        if (idx < 0 || idx >= static_cast<int>(available)) {
            continue;
        }
        int y = o.y + static_cast<int>(k) + dc->origin.y;
        const uint32_t* srow = rows.data() + static_cast<size_t>(idx) * di.width;
        int x0 = o.x + dc->origin.x;
        ForClippedRuns(clip, y, x0, x0 + static_cast<int>(width), [&](int a, int b) {
            for (int x = a; x < b; ++x) {
                int sx = xSrc + (x - x0);
                // Columns outside the DIB leave the destination as it was, just like rows outside
                // the band.
                if (sx >= 0 && sx < di.width) {
                    ds.Row(y)[x] = ds.mono ? MonoPixel(srow[sx]) : srow[sx];
                }
            }
        });
    }
    FinishDrawing(*dc);
    return static_cast<int>(available);
}

// Returns the colour actually stored, which can differ from the one asked for, for instance on a
// monochrome bitmap. A point outside the clip is reported as CLR_INVALID, the same as a bad DC.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    Record(*dc, "SetPixel", {x, y, static_cast<long long>(color)});
    Surface s;
    if (!TargetSurface(*dc, &s)) {
        return CLR_INVALID;
    }
    POINT p;
    if (!ClippedDevicePoint(*dc, x, y, &p)) {
        return CLR_INVALID;
    }
    uint32_t v = ResolveColor(*dc, color, s.mono);
    s.Row(p.y)[p.x] = v;
    FinishDrawing(*dc);
    return ToColorRef(v);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) {
    return SetPixel(hdc, x, y, color) != CLR_INVALID;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return CLR_INVALID;
    }
    Surface s;
    if (!TargetSurface(*dc, &s)) {
        return CLR_INVALID;
    }
    POINT p;
    if (!ClippedDevicePoint(*dc, x, y, &p)) {
        return CLR_INVALID;
    }
    // The top byte of a stored pixel isn't part of its colour, so it is masked off before
    // conversion.
    return ToColorRef(s.Row(p.y)[p.x] & 0xFFFFFF);
}

// Fills with the DC's current brush; `color` only decides where the area ends. With
// FLOODFILLBORDER the area runs up to pixels of that colour, with FLOODFILLSURFACE it consists of
// them. The call fails if the starting point is clipped out or isn't itself inside such an area.
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || (type != FLOODFILLBORDER && type != FLOODFILLSURFACE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Surface s;
    if (!TargetSurface(*dc, &s)) {
        return FALSE;
    }
    POINT p;
    if (!ClippedDevicePoint(*dc, x, y, &p)) {
        return FALSE;
    }
    const Region& clip = EffectiveClip(*dc);
    // Resolved to the surface's own format, so that it can be compared directly with stored
    // pixels.
    uint32_t c = ResolveColor(*dc, color, s.mono);
    auto inside = [&](int px, int py) {
        uint32_t v = s.Row(py)[px] & 0xFFFFFF;
        return type == FLOODFILLBORDER ? v != c : v == c;
    };
    if (!inside(p.x, p.y)) {
        return FALSE;
    }
    // Find the area first (the fill may not change the test colour), then paint it.
    std::vector<uint8_t> seen(static_cast<size_t>(s.width) * s.height, 0);
    std::vector<Span> spans;
    std::vector<POINT> stack{p};
    while (!stack.empty()) {
        POINT q = stack.back();
        stack.pop_back();
        // A pixel can be pushed more than once, or be covered by a run found after it was pushed,
        // so it is tested again when popped.
        if (seen[static_cast<size_t>(q.y) * s.width + q.x]) {
            continue;
        }
        int l = q.x;
        int r = q.x;
        auto ok = [&](int px, int py) {
            return px >= 0 && py >= 0 && px < s.width && py < s.height && clip.Contains(px, py) &&
                   !seen[static_cast<size_t>(py) * s.width + px] && inside(px, py);
        };
        // Widens the pixel to the longest run in its row. A run from column 2 to 5 is stored as
        // the span 2, 6, with an exclusive end.
        while (ok(l - 1, q.y)) {
            --l;
        }
        while (ok(r + 1, q.y)) {
            ++r;
        }
        for (int i = l; i <= r; ++i) {
            seen[static_cast<size_t>(q.y) * s.width + i] = 1;
        }
        spans.push_back(Span{q.y, l, r + 1});
        // Only pixels directly above or below the run are tried, so the area doesn't leak through
        // diagonal gaps in a border.
        for (int dy : {-1, 1}) {
            int ny = q.y + dy;
            for (int i = l; i <= r; ++i) {
                if (ok(i, ny)) {
                    stack.push_back(POINT{i, ny});
                }
            }
        }
    }
    FillSpansWithBrush(*dc, s, spans, dc->s.brush, R2_COPYPEN);
    FinishDrawing(*dc);
    return TRUE;
}

BOOL FloodFill(HDC hdc, int x, int y, COLORREF color) {
    return ExtFloodFill(hdc, x, y, color, FLOODFILLBORDER);
}
