// Pixel mixing (ROP2 and ROP3), span painting through clip regions, and shape coverage from cairo with
// antialiasing off (pixel centres decide).
#include "platform/gdi/GdiPrivate.h"

#include <algorithm>
#include <cmath>

namespace gdi {

// Combines paint with the pixels already on a surface, and turns outlines into horizontal runs of
// covered pixels. Painter's Rect hands each row to SpanClipped, which cuts it against the clip
// region and passes the pieces to SpanRaw, where Rop2 mixes colour with destination; Pixel does
// the same for a single point. The shape half works separately: Bounds finds the box a path can
// touch, Coverage draws it with cairo into a mask of that size and reads the mask back as spans,
// which PolygonRegion turns into a Region. Colours use the low 24 bits, and span ends are
// exclusive.
uint32_t Rop2(int rop2, uint32_t p, uint32_t d) {
    uint32_t r;
    switch (rop2) {
    case R2_BLACK:
        r = 0;
        break;
    case R2_NOTMERGEPEN:
        r = ~(p | d);
        break;
    case R2_MASKNOTPEN:
        r = ~p & d;
        break;
    case R2_NOTCOPYPEN:
        r = ~p;
        break;
    case R2_MASKPENNOT:
        r = p & ~d;
        break;
    case R2_NOT:
        r = ~d;
        break;
    case R2_XORPEN:
        r = p ^ d;
        break;
    case R2_NOTMASKPEN:
        r = ~(p & d);
        break;
    case R2_MASKPEN:
        r = p & d;
        break;
    case R2_NOTXORPEN:
        r = ~(p ^ d);
        break;
    case R2_NOP:
        r = d;
        break;
    case R2_MERGENOTPEN:
        r = ~p | d;
        break;
    case R2_MERGEPEN:
        r = p | d;
        break;
    case R2_MERGEPENNOT:
        r = p | ~d;
        break;
    case R2_WHITE:
        r = 0xFFFFFFu;
        break;
    // An unknown mode falls in with R2_COPYPEN and stores the pen colour.
    case R2_COPYPEN:
    default:
        r = p;
        break;
    }
    // The complements above also set the top byte, so it is cut off here: R2_NOT on black gives
    // 0xFFFFFFFF, which becomes 0xFFFFFF.
    return r & 0xFFFFFFu;
}

// The listed codes are shortcuts that give the same result as the general loop at the end; a new
// shortcut has to agree with the loop's bit numbering. For 0xC0, bits 6 and 7 are set, the two
// combinations with P and S both 1, hence p & s.
uint32_t Rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
    case 0x00:
        return 0;
    case 0xFF:
        return 0xFFFFFFu;
    case 0xCC:
        return s & 0xFFFFFFu;
    case 0x33:
        return ~s & 0xFFFFFFu;
    case 0xEE:
        return (s | d) & 0xFFFFFFu;
    case 0x88:
        return s & d & 0xFFFFFFu;
    case 0x66:
        return (s ^ d) & 0xFFFFFFu;
    case 0x44:
        return s & ~d & 0xFFFFFFu;
    case 0x11:
        return ~(s | d) & 0xFFFFFFu;
    case 0xC0:
        return p & s & 0xFFFFFFu;
    case 0xBB:
        return (~s | d) & 0xFFFFFFu;
    case 0xF0:
        return p & 0xFFFFFFu;
    case 0x5A:
        return (p ^ d) & 0xFFFFFFu;
    case 0x55:
        return ~d & 0xFFFFFFu;
    case 0xAA:
        return d & 0xFFFFFFu;
    case 0xB8:
        return ((p & ~s) | (d & s)) & 0xFFFFFFu; // where the source is set keep the destination
    case 0xE2:
        return ((d & ~s) | (p & s)) & 0xFFFFFFu;
    default:
        break;
    }
    // Bit (P<<2 | S<<1 | D) of the code is the result for that combination.
    uint32_t r = 0;
    // Each set bit adds one AND term, evaluated for all pixel bits at once. Code 0x96 has bits 1,
    // 2, 4 and 7 set, the combinations with an odd number of ones, so the loop yields p ^ s ^ d.
    for (int i = 0; i < 8; ++i) {
        if ((rop >> i) & 1) {
            uint32_t t = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
            r |= t;
        }
    }
    return r & 0xFFFFFFu;
}

// Gives the paint colour for one surface position, repeating the w by h tile in both directions
// from its origin. A true *skip tells the caller to leave the destination pixel alone. For paint
// that is not solid, w and h must not be zero.
uint32_t Paint::At(int x, int y, bool* skip) const {
    if (solid) {
        *skip = false;
        return color;
    }
    // C++ remainders keep the sign of the dividend, so positions left of or above the origin need
    // one tile size added: with orgX 0 and w 8, x = -3 gives -3, then column 5.
    int px = (x - orgX) % w;
    int py = (y - orgY) % h;
    if (px < 0) {
        px += w;
    }
    if (py < 0) {
        py += h;
    }
    size_t i = static_cast<size_t>(py) * w + px;
    *skip = !hole.empty() && hole[i];
    return pix[i];
}

// Paints x0 up to but not including x1 on row y, limited by the surface edges but not by the clip
// region; SpanClipped is the way in when clipping matters.
void Painter::SpanRaw(int y, int x0, int x1) {
    if (paint_.none || y < 0 || y >= s_.height) {
        return;
    }
    x0 = std::max(x0, 0);
    x1 = std::min(x1, s_.width);
    if (x0 >= x1) {
        return;
    }
    uint32_t* row = s_.Row(y);
    if (paint_.solid) {
        uint32_t c = paint_.color;
        // Plain copying needs no look at the destination, so the row is filled directly, and
        // R2_NOP leaves it as it is; other modes read each pixel back through Rop2.
        if (rop2_ == R2_COPYPEN) {
            std::fill(row + x0, row + x1, c);
        } else if (rop2_ == R2_NOP) {
            return;
        } else {
            for (int x = x0; x < x1; ++x) {
                row[x] = Rop2(rop2_, c, row[x]);
            }
        }
        return;
    }
    // The tile row is the same for the whole span, so it is worked out once, with the same
    // wrapping as Paint::At.
    int py = (y - paint_.orgY) % paint_.h;
    if (py < 0) {
        py += paint_.h;
    }
    const uint32_t* prow = paint_.pix.data() + static_cast<size_t>(py) * paint_.w;
    const uint8_t* hrow =
        paint_.hole.empty() ? nullptr : paint_.hole.data() + static_cast<size_t>(py) * paint_.w;
    // Uses the trimmed x0, so the pattern stays in step with its origin when the span began off
    // the surface. With orgX 3, w 8 and x0 0 the first column is -3 + 8 = 5.
    int px = (x0 - paint_.orgX) % paint_.w;
    if (px < 0) {
        px += paint_.w;
    }
    for (int x = x0; x < x1; ++x) {
        if (!hrow || !hrow[px]) {
            row[x] = rop2_ == R2_COPYPEN ? prow[px] : Rop2(rop2_, prow[px], row[x]);
        }
        // Stepping and wrapping the column replaces a division per pixel. It must advance for
        // holes too, or the rest of the row would shift.
        if (++px == paint_.w) {
            px = 0;
        }
    }
}

void Painter::SpanClipped(int y, int x0, int x1) {
    if (x0 >= x1 || paint_.none) {
        return;
    }
    // Each run handed to the lambda is a part of the row inside the clip; SpanRaw still trims it
    // to the surface.
    ForClippedRuns(clip_, y, x0, x1, [&](int a, int b) { SpanRaw(y, a, b); });
}

// Takes 64-bit edges so that callers' sums need not fit an int. Rows are limited to the surface
// before the loop, so a huge height costs nothing, and reversed edges paint nothing.
void Painter::Rect(long long left, long long top, long long right, long long bottom) {
    const long long first = std::max<long long>(top, 0);
    const long long last = std::min<long long>(bottom, s_.height);
    // Clamping to just outside the surface makes the narrowing to int lossless without moving a
    // visible edge. On a surface 100 wide, a right edge of 5,000,000,000 becomes 101 and SpanRaw
    // trims it to 100; a rectangle wholly to the right gets 101 for both edges and is empty.
    const int x0 = static_cast<int>(std::clamp<long long>(left, -1, s_.width + 1LL));
    const int x1 = static_cast<int>(std::clamp<long long>(right, -1, s_.width + 1LL));
    for (long long y = first; y < last; ++y) {
        SpanClipped(static_cast<int>(y), x0, x1);
    }
}

void Painter::Pixel(int x, int y) {
    // The bounds test has to come before Row(y)[x] is touched, as the clip region alone does not
    // guarantee a position on the surface.
    if (paint_.none || x < 0 || y < 0 || x >= s_.width || y >= s_.height || !clip_.Contains(x, y)) {
        return;
    }
    bool skip = false;
    uint32_t c = paint_.At(x, y, &skip);
    if (skip) {
        return;
    }
    uint32_t& d = s_.Row(y)[x];
    d = Rop2(rop2_, c, d);
}

// ---- Coverage through cairo
namespace {
constexpr double kLimit = 4.0e6; // well inside cairo's fixed-point range

double Clamp(double v) {
    return std::clamp(v, -kLimit, kLimit);
}

// Shifts the path so that (ox, oy), the corner of the mask's box, lands on mask pixel (0, 0).
// Points are clamped before the shift, in the same coordinates Bounds clamps, so box and path
// agree.
void AddFigures(cairo_t* cr, const std::vector<PathFigure>& figures, double ox, double oy) {
    for (const PathFigure& f : figures) {
        if (f.pts.empty()) {
            continue;
        }
        cairo_move_to(cr, Clamp(f.pts[0].first) - ox, Clamp(f.pts[0].second) - oy);
        for (size_t i = 1; i < f.pts.size(); ++i) {
            cairo_line_to(cr, Clamp(f.pts[i].first) - ox, Clamp(f.pts[i].second) - oy);
        }
        if (f.closed) {
            cairo_close_path(cr);
        }
    }
}

// Finds the whole-pixel box a path can touch, widened by pad and cut to clipBox. Returns false and
// leaves *out alone when there are no points or nothing remains.
bool Bounds(const std::vector<PathFigure>& figures, double pad, const RECT& clipBox, RECT* out) {
    double x0 = 1e300;
    double y0 = 1e300;
    double x1 = -1e300;
    double y1 = -1e300;
    for (const PathFigure& f : figures) {
        for (auto [x, y] : f.pts) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    // The starting values are still reversed only if no point was seen.
    if (x0 > x1) {
        return false;
    }
    // Rounds outwards and adds a spare pixel on each side: x from 2.3 to 5.6 with no pad gives
    // left 1 and right 7.
    RECT r{static_cast<LONG>(std::floor(Clamp(x0 - pad))) - 1,
           static_cast<LONG>(std::floor(Clamp(y0 - pad))) - 1,
           static_cast<LONG>(std::ceil(Clamp(x1 + pad))) + 1,
           static_cast<LONG>(std::ceil(Clamp(y1 + pad))) + 1};
    r.left = std::max(r.left, clipBox.left);
    r.top = std::max(r.top, clipBox.top);
    r.right = std::min(r.right, clipBox.right);
    r.bottom = std::min(r.bottom, clipBox.bottom);
    if (r.left >= r.right || r.top >= r.bottom) {
        return false;
    }
    *out = r;
    return true;
}

// Runs draw on a mask the size of box and returns the covered runs in box's own coordinates, rows
// from top to bottom and runs from left to right. The drawing must already be shifted by the box's
// corner, which AddFigures does.
template <class Draw>
std::vector<Span> Coverage(const RECT& box, Draw&& draw) {
    std::vector<Span> spans;
    int w = box.right - box.left;
    int h = box.bottom - box.top;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    // A mask that cannot be made, for example because the box is too large for cairo, gives no
    // spans. The error surface still has to be destroyed.
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return spans;
    }
    cairo_t* cr = cairo_create(mask);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    draw(cr);
    cairo_destroy(cr);
    // Cairo requires the flush before its pixel memory is read directly.
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    // Rows may be padded, so they are stepped by stride and not by w.
    int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + static_cast<ptrdiff_t>(y) * stride;
        int x = 0;
        while (x < w) {
            // Without antialiasing a mask byte is 0 or 255, so 128 separates them cleanly. A row
            // 0, 255, 255, 0 with box.left 10 gives a span from 11 to 13.
            while (x < w && row[x] < 128) {
                ++x;
            }
            int start = x;
            while (x < w && row[x] >= 128) {
                ++x;
            }
            if (x > start) {
                spans.push_back(Span{box.top + y, box.left + start, box.left + x});
            }
        }
    }
    cairo_surface_destroy(mask);
    return spans;
}
} // namespace

std::vector<Span> RasterizeFill(const std::vector<PathFigure>& figures, bool winding, const RECT& clipBox) {
    RECT box;
    if (!Bounds(figures, 0, clipBox, &box)) {
        return {};
    }
    return Coverage(box, [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        // Closes a copy, so the caller's closed flags, which decide between caps and a join when
        // stroking, stay as they were.
        std::vector<PathFigure> closed = figures;
        for (PathFigure& f : closed) {
            f.closed = true;
        }
        AddFigures(cr, closed, box.left, box.top);
        cairo_fill(cr);
    });
}

std::vector<Span> RasterizeStroke(const std::vector<PathFigure>& figures, const StrokeStyle& st,
                                  const RECT& clipBox) {
    RECT box;
    // The outline reaches beyond the points, so the box must grow or it would cut the stroke. A
    // miter tip extends at most half the width times the limit; width 4 and limit 10 reach 20,
    // well within the pad of 42. Other joins and caps fit in 1.5 widths.
    double pad = st.width * (st.join == CAIRO_LINE_JOIN_MITER ? st.miterLimit : 1.5) + 2;
    if (!Bounds(figures, pad, clipBox, &box)) {
        return {};
    }
    return Coverage(box, [&](cairo_t* cr) {
        cairo_set_line_width(cr, st.width);
        cairo_set_line_cap(cr, st.cap);
        cairo_set_line_join(cr, st.join);
        cairo_set_miter_limit(cr, st.miterLimit);
        if (!st.dashes.empty()) {
            cairo_set_dash(cr, st.dashes.data(), static_cast<int>(st.dashes.size()), 0);
        }
        AddFigures(cr, figures, box.left, box.top);
        cairo_stroke(cr);
    });
}

namespace {
// A single figure that is a rectangle with whole-number corners, in either turning: the rectangle.
bool RectangleFigure(const std::vector<PathFigure>& figures, RECT* out) {
    if (figures.size() != 1) {
        return false;
    }
    std::vector<std::pair<double, double>> p = figures[0].pts;
    // An explicit closing point repeats the first and is dropped, so both ways of writing the four
    // corners are accepted.
    if (p.size() == 5 && p[4] == p[0]) {
        p.pop_back();
    }
    if (p.size() != 4) {
        return false;
    }
    for (auto [x, y] : p) {
        // Whole corners never fall on a pixel centre, so no tie has to be decided, and the 1e9
        // limit keeps the casts to LONG in range.
        if (x != std::floor(x) || y != std::floor(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9) {
            return false;
        }
    }
    // The first edge may run horizontally (across) or vertically (down). In both cases points 0
    // and 2 are opposite corners, so their minima and maxima give the rectangle whatever the
    // starting corner.
    const bool across = p[0].second == p[1].second && p[1].first == p[2].first &&
                        p[2].second == p[3].second && p[3].first == p[0].first;
    const bool down = p[0].first == p[1].first && p[1].second == p[2].second && p[2].first == p[3].first &&
                      p[3].second == p[0].second;
    if (!across && !down) {
        return false;
    }
    *out = RECT{static_cast<LONG>(std::min(p[0].first, p[2].first)),
                static_cast<LONG>(std::min(p[0].second, p[2].second)),
                static_cast<LONG>(std::max(p[0].first, p[2].first)),
                static_cast<LONG>(std::max(p[0].second, p[2].second))};
    return true;
}
} // namespace

Region PolygonRegion(const std::vector<PathFigure>& figures, bool winding) {
    // Reaches 4194304 each way, a little beyond kLimit, so clamped points lie inside it.
    RECT all{-(1 << 22), -(1 << 22), 1 << 22, 1 << 22};
    // A rectangle (a clip to a rectangle made as a path) covers the pixels whose centres it holds: from its
    // left and top to before its right and bottom. Made at once, as rasterizing it would need a mask of its
    // whole size, which a rectangle much larger than any surface cannot have.
    RECT rectangle{};
    // The winding flag plays no part here, as one simple rectangle covers the same pixels under
    // either fill rule.
    if (RectangleFigure(figures, &rectangle)) {
        const RECT inside{std::max(rectangle.left, all.left), std::max(rectangle.top, all.top),
                          std::min(rectangle.right, all.right), std::min(rectangle.bottom, all.bottom)};
        Region region;
        if (inside.left < inside.right && inside.top < inside.bottom) {
            region.Set(inside);
        }
        return region;
    }
    return RegionFromSpans(RasterizeFill(figures, winding, all));
}

std::vector<std::pair<double, double>> EllipsePoints(double cx, double cy, double rx, double ry, double a0,
                                                     double a1, bool full) {
    // Angles in radians, counter-clockwise on screen (y down), from a0 to a1 going counter-clockwise.
    std::vector<std::pair<double, double>> pts;
    double sweep = full ? 2 * M_PI : a1 - a0;
    // An end angle at or before the start goes on round: from 1.5 pi to 0.5 pi the sweep is -pi,
    // then pi. Equal angles therefore give a whole turn.
    if (!full) {
        while (sweep <= 0) {
            sweep += 2 * M_PI;
        }
    }
    double r = std::max(rx, ry);
    // Aims at chords of about half a pixel on the larger radius, with at least 8 steps and at most
    // 20000. A full circle of radius 50 has a length of about 314.2 and gets 629 steps.
    int steps = std::max(8, static_cast<int>(std::ceil(std::fabs(sweep) * std::max(r, 1.0) / 0.5)));
    steps = std::min(steps, 20000);
    // Includes both ends, so there is one point more than steps, and a full ellipse comes back to
    // its first point.
    for (int i = 0; i <= steps; ++i) {
        double a = a0 + sweep * i / steps;
        pts.emplace_back(cx + rx * std::cos(a), cy - ry * std::sin(a));
    }
    return pts;
}

} // namespace gdi
