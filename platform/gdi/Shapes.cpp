// Lines, curves and filled shapes, and the path bracket that collects them instead of drawing.
#include "platform/gdi/GdiPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace gdi {

namespace {

using Pts = std::vector<std::pair<double, double>>;

// Draws lines, curves and filled shapes on a DC, or appends their figures to dc.path while a path
// is open. An entry point converts logical points to device points and, outside a path, opens a
// Drawing and has RealizePen boil the selected pen down to this struct. From there cosmetic pens
// are plotted pixel by pixel with Bresenham lines, while geometric pens are rasterized as strokes
// into spans. Figures stay in device coordinates until painting, when dc.origin is added to reach
// the surface. Dash progress lives in dc.styleRun, so it can carry over from one call to the next.
struct PenInfo {
    bool null = true;
    // True means one pixel wide, drawn by CosmeticPlotter or CurvePixels; the stroke field is then
    // left at its defaults and only dashes matters.
    bool cosmetic = true;
    bool insideFrame = false;
    double width = 1; // device pixels
    Paint paint;
    std::vector<int> dashes; // cosmetic: on/off runs in pixels
    StrokeStyle stroke;
};

// Starts from a null, cosmetic result and upgrades it step by step. A missing pen or PS_NULL
// returns at once, so callers must test null before using the paint.
PenInfo RealizePen(Dc& dc, bool mono) {
    PenInfo pi;
    Pen* pen = Get<Pen>(dc.s.pen, Kind::Pen);
    if (!pen || pen->LineStyle() == PS_NULL) {
        return pi;
    }
    pi.null = false;
    COLORREF color = pen->dcPen ? dc.s.dcPenColor : pen->color;
    // BrushPaint works from a brush handle, so a hatched pen is wrapped in a temporary brush
    // object that is registered just long enough to make the paint and then removed.
    if (pen->ext && pen->Geometric() && pen->brushStyle == BS_HATCHED) {
        auto tmp = std::make_shared<Brush>();
        tmp->style = BS_HATCHED;
        tmp->color = color;
        tmp->hatch = static_cast<int>(pen->hatch);
        HGDIOBJ h = AddObject(tmp);
        pi.paint = BrushPaint(dc, h, mono);
        RemoveObject(h);
    } else {
        pi.paint = SolidPaint(ResolveColor(dc, color, mono));
    }
    int style = pen->LineStyle();
    // A plain pen counts as geometric only when its logical width exceeds 1, so a width of 0 or 1
    // stays one pixel wide at every scale. An extended pen carries its own geometric flag.
    bool geometric = pen->ext ? pen->Geometric() : pen->width > 1;
    double w = pen->width * std::fabs(ScaleX(dc.s));
    // The scaled width decides, not the logical one: a width of 2 at scale 0.5 gives 1 and stays
    // cosmetic, while a width of 3 at scale 1.5 gives 4.5 and becomes a 5 pixel geometric stroke.
    if (geometric && std::lround(w) > 1) {
        pi.cosmetic = false;
        pi.width = std::max(1.0, std::round(w));
    }
    pi.insideFrame = style == PS_INSIDEFRAME;
    if (pi.cosmetic) {
        switch (style) {
        case PS_DASH:
            pi.dashes = {18, 6};
            break;
        case PS_DOT:
            pi.dashes = {3, 3};
            break;
        case PS_DASHDOT:
            pi.dashes = {9, 6, 3, 6};
            break;
        case PS_DASHDOTDOT:
            pi.dashes = {9, 3, 3, 3, 3, 3};
            break;
        case PS_ALTERNATE:
            pi.dashes = {1, 1};
            break;
        case PS_USERSTYLE:
            for (DWORD d : pen->userStyle) {
                // Raising each run to at least one pixel keeps the pattern total above zero, which
                // the modulo in CosmeticPlotter relies on.
                pi.dashes.push_back(static_cast<int>(std::max<DWORD>(d, 1)));
            }
            // Even positions are on and odd ones off, so the count must be even or the last run
            // would merge with the first on wrapping. The last run is repeated: 4, 2, 5 becomes 4,
            // 2, 5, 5.
            if (pi.dashes.size() % 2) {
                pi.dashes.push_back(pi.dashes.back());
            }
            break;
        default:
            break;
        }
        return pi;
    }
    // Plain pens have no cap or join bits of their own and get round ones.
    DWORD cap = pen->ext ? (pen->style & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
    DWORD join = pen->ext ? (pen->style & PS_JOIN_MASK) : PS_JOIN_ROUND;
    pi.stroke.width = pi.width;
    pi.stroke.cap = cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                    : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                            : CAIRO_LINE_CAP_ROUND;
    pi.stroke.join = join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                     : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                             : CAIRO_LINE_JOIN_ROUND;
    // Geometric dash lengths are multiples of the pen width, so a 5 pixel PS_DASH pen draws 15 on
    // and 5 off.
    double unit = pi.width;
    switch (style) {
    case PS_DASH:
        pi.stroke.dashes = {3 * unit, unit};
        break;
    case PS_DOT:
        pi.stroke.dashes = {unit, unit};
        break;
    case PS_DASHDOT:
        pi.stroke.dashes = {3 * unit, unit, unit, unit};
        break;
    case PS_DASHDOTDOT:
        pi.stroke.dashes = {3 * unit, unit, unit, unit, unit, unit};
        break;
    case PS_USERSTYLE:
        for (DWORD d : pen->userStyle) {
            // User runs are logical lengths here and are scaled with the x axis, unlike the
            // cosmetic case, which takes them as pixels. The floor of 0.5 keeps each run above
            // zero.
            pi.stroke.dashes.push_back(std::max(0.5, d * std::fabs(ScaleX(dc.s))));
        }
        break;
    default:
        break;
    }
    return pi;
}

// A drawing in progress on a DC: its surface and clip, finished (DIB bits, cairo) when it goes.
struct Drawing {
    // Callers must check ok before touching the surface. When it is false the destructor skips
    // FinishDrawing, so the two calls stay paired.
    explicit Drawing(Dc& d) : dc(d) { ok = TargetSurface(dc, &s); }
    ~Drawing() {
        if (ok) {
            FinishDrawing(dc);
        }
    }
    Dc& dc;
    Surface s;
    bool ok = false;
    const Region& Clip() { return EffectiveClip(dc); }
};

// Cosmetic pixels of one line with the pen's style; the dash position carries on in dc.styleRun.
class CosmeticPlotter {
public:
    // Keeps references to the drawing and the pen, so both must outlive the plotter. One painter
    // lays down the dashes and a second one, in the background colour, fills the gaps; both use
    // the DC's raster operation.
    CosmeticPlotter(Drawing& d, const PenInfo& pen)
        : d_(d), pen_(pen), on_(d.s, d.Clip(), pen.paint, d.dc.s.rop2),
          bkPaint_(SolidPaint(ResolveColor(d.dc, d.dc.s.bkColor, d.s.mono))),
          off_(d.s, d.Clip(), bkPaint_, d.dc.s.rop2) {
        for (int v : pen.dashes) {
            total_ += v;
        }
    }
    // The next pixel of the pattern.
    void Plot(int x, int y) {
        const int run = d_.dc.styleRun;
        d_.dc.styleRun = total_ > 0 ? (run + 1) % total_ : 0;
        Plot(x, y, run);
    }
    // The pixel at position run of the dash pattern.
    void Plot(int x, int y, long long run) {
        // Solid pens must leave here, because total_ is 0 for them and the modulo below would
        // divide by zero.
        if (pen_.dashes.empty()) {
            on_.Pixel(x, y);
            return;
        }
        // Walks the runs until the position falls inside one. With runs 9, 6, 3, 6 and position
        // 40, 40 % 24 is 16; taking off 9 and then 6 leaves 1, which lies in the third run, index
        // 2, so the pixel is on.
        int pos = static_cast<int>(run % total_);
        bool on = true;
        for (size_t i = 0; i < pen_.dashes.size(); ++i) {
            if (pos < pen_.dashes[i]) {
                on = (i % 2) == 0;
                break;
            }
            pos -= pen_.dashes[i];
        }
        if (on) {
            on_.Pixel(x, y);
        } else if (d_.dc.s.bkMode == OPAQUE) {
            off_.Pixel(x, y);
        }
    }
    // Device line from a to b, end pixel excluded.
    // Only the pixels in the clip are visited: coordinates from a file can make a line billions of pixels long.
    void Line(POINT a, POINT b) {
        // The origin is widened to 64 bits so that adding it to large device coordinates can't
        // overflow a 32-bit LONG.
        const long long ox = d_.dc.origin.x;
        const long long oy = d_.dc.origin.y;
        const long long run = d_.dc.styleRun;
        // The callback gets the step number along the line, so the first visible pixel picks up
        // the dash phase it would have had if the clipped part had been walked too.
        BresenhamLineIn(a.x + ox, a.y + oy, b.x + ox, b.y + oy, d_.Clip().Box(),
                        [&](int x, int y, long long step) { Plot(x, y, run + step); });
        // A Bresenham line without its end pixel has as many pixels as its longer axis. The
        // position advances by that full length, clipped or not: from 20, a 10 pixel line with a
        // 24 pixel pattern ends at 30 % 24 = 6.
        const long long steps = std::max(std::llabs(static_cast<long long>(b.x) - a.x),
                                         std::llabs(static_cast<long long>(b.y) - a.y));
        d_.dc.styleRun = total_ > 0 ? static_cast<int>((run + steps) % total_) : 0;
    }

private:
    Drawing& d_;
    const PenInfo& pen_;
    Painter on_;
    // Must be declared before off_: members are initialized in declaration order and off_ is built
    // from this paint.
    Paint bkPaint_;
    Painter off_;
    int total_ = 0;
};

// Paints surface-coordinate spans under the DC's clip and raster operation. Spans that overlap are
// painted twice, which shows with mixes such as XOR, so callers that care pass each pixel once.
void PaintSpans(Drawing& d, const std::vector<Span>& spans, const Paint& paint) {
    Painter p(d.s, d.Clip(), paint, d.dc.s.rop2);
    for (const Span& sp : spans) {
        p.SpanClipped(sp.y, sp.x0, sp.x1);
    }
}

RECT ClipBoxOf(Drawing& d) {
    RECT box = d.Clip().Box();
    return box;
}

// Figures given in device coordinates moved to surface coordinates (+0.5 for pixel centres when stroking).
std::vector<PathFigure> ToSurface(const Dc& dc, std::vector<PathFigure> figures, double centre) {
    for (PathFigure& f : figures) {
        for (auto& [x, y] : f.pts) {
            x += dc.origin.x + centre;
            y += dc.origin.y + centre;
        }
    }
    return figures;
}

// Expects whole device coordinates that name pixels; the 0.5 puts the stroke's centre line through
// the middle of those pixels. Points already at pixel centres must have 0.5 taken off first, as
// DrawShape does.
void StrokeGeometric(Drawing& d, const PenInfo& pen, const std::vector<PathFigure>& deviceFigures) {
    auto figs = ToSurface(d.dc, deviceFigures, 0.5);
    PaintSpans(d, RasterizeStroke(figs, pen.stroke, ClipBoxOf(d)), pen.paint);
}

// The pixels of a cosmetic curve through device points (pixel centres at +0.5), each painted once.
std::vector<Span> CurvePixels(const Pts& pts, bool closed) {
    std::vector<std::pair<int, int>> px; // (y, x)
    POINT prev{0, 0};
    bool have = false;
    auto add = [&](int x, int y) { px.emplace_back(y, x); };
    // The extra round at i == size wraps to the first point and draws the closing segment; an open
    // curve stops before it.
    for (size_t i = 0; i <= pts.size(); ++i) {
        if (i == pts.size() && !closed) {
            break;
        }
        const auto& p = pts[i % pts.size()];
        POINT q{static_cast<LONG>(std::floor(p.first)), static_cast<LONG>(std::floor(p.second))};
        if (have) {
            BresenhamLine(prev.x, prev.y, q.x, q.y, add);
        }
        prev = q;
        have = true;
    }
    if (have) {
        // BresenhamLine leaves out each segment's end pixel, so the last one has to be added by
        // hand.
        add(prev.x, prev.y);
    }
    // Pairs are stored as (y, x), so sorting yields rows from top to bottom with x rising in each,
    // the order the merging below needs.
    std::sort(px.begin(), px.end());
    px.erase(std::unique(px.begin(), px.end()), px.end());
    std::vector<Span> spans;
    for (const auto& [y, x] : px) {
        // A pixel that touches the end of the last span on the same row extends it. Pixels 2, 3, 4
        // and 6 of row 5 become the spans [2, 5) and [6, 7).
        if (!spans.empty() && spans.back().y == y && spans.back().x1 == x) {
            ++spans.back().x1;
        } else {
            spans.push_back(Span{y, x, x + 1});
        }
    }
    return spans;
}

std::vector<Span> Offset(std::vector<Span> spans, int dx, int dy) {
    for (Span& s : spans) {
        s.y += dy;
        s.x0 += dx;
        s.x1 += dx;
    }
    return spans;
}

// Paints the outline spans of a cosmetic curve with the pen (styled pens are drawn solid along curves'
// pixel order is not kept; dashes follow the sorted pixel order only for straight parts).
void PaintCosmeticCurve(Drawing& d, const PenInfo& pen, const Pts& devicePts, bool closed) {
    // Without dashes the pixel order doesn't matter, so the sorted, duplicate-free spans can be
    // used.
    if (pen.dashes.empty()) {
        PaintSpans(d, Offset(CurvePixels(devicePts, closed), d.dc.origin.x, d.dc.origin.y), pen.paint);
        return;
    }
    // Styled: walk the curve in order so the dashes follow it, skipping repeated pixels.
    CosmeticPlotter plot(d, pen);
    std::vector<std::pair<int, int>> seen;
    POINT prev{0, 0};
    bool have = false;
    auto visit = [&](int x, int y) {
        // Short segments can visit the same pixel twice in a row; painting it again would also use
        // up an extra dash position.
        if (!seen.empty() && seen.back() == std::make_pair(x, y)) {
            return;
        }
        seen.emplace_back(x, y);
        plot.Plot(x + d.dc.origin.x, y + d.dc.origin.y);
    };
    for (size_t i = 0; i <= devicePts.size(); ++i) {
        if (i == devicePts.size() && !closed) {
            break;
        }
        const auto& p = devicePts[i % devicePts.size()];
        POINT q{static_cast<LONG>(std::floor(p.first)), static_cast<LONG>(std::floor(p.second))};
        if (have) {
            BresenhamLine(prev.x, prev.y, q.x, q.y, visit);
        }
        prev = q;
        have = true;
    }
}

// ---- Path recording
void PathMoveTo(Dc& dc, POINT dev) {
    dc.path.figures.push_back(PathFigure{{{static_cast<double>(dev.x), static_cast<double>(dev.y)}}, false});
}

// The from point counts only when a new figure has to be started, either because the path is empty
// or because the last figure was closed. Otherwise the line continues from the figure's last
// point.
void PathLineTo(Dc& dc, POINT from, POINT to) {
    if (dc.path.figures.empty() || dc.path.figures.back().closed) {
        PathMoveTo(dc, from);
    }
    dc.path.figures.back().pts.emplace_back(to.x, to.y);
}

void PathAddFigure(Dc& dc, Pts pts, bool closed) {
    dc.path.figures.push_back(PathFigure{std::move(pts), closed});
}

bool InPath(Dc& dc) {
    return dc.path.open;
}

Pts DevicePoints(Dc& dc, const POINT* pts, int n) {
    Pts out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        POINT p = ToDevice(dc.s, pts[i]);
        out.emplace_back(p.x, p.y);
    }
    return out;
}

// Strokes points given in device coordinates. Cosmetic lines continue at the current dc.styleRun,
// so callers that want the pattern to start afresh reset it first.
void StrokePolyline(Drawing& d, const PenInfo& pen, const std::vector<POINT>& dev, bool closed) {
    if (pen.null || dev.empty()) {
        return;
    }
    if (pen.cosmetic) {
        CosmeticPlotter plot(d, pen);
        // Each line omits its end pixel and the next one starts there, so a shared vertex is
        // painted once. The last pixel of an open polyline is left unpainted.
        for (size_t i = 1; i < dev.size(); ++i) {
            plot.Line(dev[i - 1], dev[i]);
        }
        if (closed && dev.size() > 1) {
            plot.Line(dev.back(), dev.front());
        }
        return;
    }
    PathFigure f;
    for (POINT p : dev) {
        f.pts.emplace_back(p.x, p.y);
    }
    f.closed = closed;
    StrokeGeometric(d, pen, {f});
}

std::vector<POINT> ToDevicePoints(Dc& dc, const POINT* pts, int n) {
    std::vector<POINT> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        out[i] = ToDevice(dc.s, pts[i]);
    }
    return out;
}

void RecordPoints(Dc& dc, const char* op, const POINT* pts, int n) {
    // Leaves early so that the argument list isn't built for every call when nothing is being
    // recorded.
    if (!dc.recording) {
        return;
    }
    std::vector<long long> args;
    for (int i = 0; i < n; ++i) {
        args.push_back(pts[i].x);
        args.push_back(pts[i].y);
    }
    Record(dc, op, std::move(args));
}

// Fills device-coordinate polygons with the DC's brush, leaving out `hole` pixels (surface coordinates).
void FillPolygons(Drawing& d, const std::vector<PathFigure>& deviceFigures, bool winding,
                  const Region* hole) {
    Paint paint = BrushPaint(d.dc, d.dc.s.brush, d.s.mono);
    if (paint.none) {
        return;
    }
    auto figs = ToSurface(d.dc, deviceFigures, 0);
    std::vector<Span> spans = RasterizeFill(figs, winding, ClipBoxOf(d));
    if (hole && !hole->Empty()) {
        Region r = RegionFromSpans(spans);
        r.Subtract(*hole);
        FillRegionWithPaint(d.dc, d.s, r, paint, d.dc.s.rop2);
        return;
    }
    PaintSpans(d, spans, paint);
}

// Mirrored mapping modes and swapped arguments can give reversed edges, while the code that
// follows counts on left <= right and top <= bottom.
RECT NormalRect(RECT r) {
    if (r.left > r.right) {
        std::swap(r.left, r.right);
    }
    if (r.top > r.bottom) {
        std::swap(r.top, r.bottom);
    }
    return r;
}

// Shapes bounded by a rectangle: the outline is drawn on the pixels [l, r-1] x [t, b-1]; the interior inside
// it.
enum class ShapeKind { Ellipse, RoundRect, Arc, Pie, Chord };

struct ShapeGeometry {
    double cx, cy, rx, ry; // outline through pixel centres, in device edge coordinates
};

ShapeGeometry Outline(const RECT& r, double inset) {
    return ShapeGeometry{(r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0,
                         std::max(0.0, (r.right - r.left - 1) / 2.0 - inset),
                         std::max(0.0, (r.bottom - r.top - 1) / 2.0 - inset)};
}

// Returns the ellipse's parametric angle, not the plain visual one, by cross-multiplying with the
// radii. With centre (5, 5), rx 4 and ry 2, the point (9, 3) gives atan2(8, 8), which is 45
// degrees. A zero radius is replaced by 1 so that it doesn't wipe out the other coordinate.
double AngleOf(const ShapeGeometry& g, double x, double y) {
    // Screen y grows down; angles count counter-clockwise as seen on screen.
    return std::atan2(-(y - g.cy) * (g.rx > 0 ? g.rx : 1), (x - g.cx) * (g.ry > 0 ? g.ry : 1));
}

// Joins four quarter arcs counter-clockwise; the straight sides come from connecting the end of
// one arc to the start of the next. The inset may be negative, which grows the box.
Pts RoundRectPoints(const RECT& r, double ew, double eh, double inset) {
    // Corner ellipses of ew x eh inside the outline box (pixel-centre coordinates).
    double l = r.left + 0.5 + inset;
    double t = r.top + 0.5 + inset;
    double rr = r.right - 0.5 - inset;
    double b = r.bottom - 0.5 - inset;
    // The ew and eh arguments are full diameters, and each radius is limited to half the box. For
    // a box from 0 to 20 with ew 30, the radius is min(15, 9.5) = 9.5, which leaves no straight
    // part at the top.
    double rx = std::min(std::max(ew, 0.0) / 2.0, (rr - l) / 2.0);
    double ry = std::min(std::max(eh, 0.0) / 2.0, (b - t) / 2.0);
    Pts pts;
    auto arc = [&](double cx, double cy, double a0) {
        Pts part = EllipsePoints(cx, cy, rx, ry, a0, a0 + M_PI / 2, false);
        pts.insert(pts.end(), part.begin(), part.end());
    };
    arc(rr - rx, t + ry, 0);          // top right
    arc(l + rx, t + ry, M_PI / 2);    // top left
    arc(l + rx, b - ry, M_PI);        // bottom left
    arc(rr - rx, b - ry, 1.5 * M_PI); // bottom right
    return pts;
}

} // namespace

// Clips the region up front and hands the result to the painter as its clip, so the rows can be
// written with SpanRaw without clipping each one again.
void FillRegionWithPaint(Dc& dc, const Surface& s, const Region& rgn, const Paint& paint, int rop2) {
    Region r = rgn;
    r.Intersect(EffectiveClip(dc));
    Painter p(s, r, paint, rop2);
    int n = 0;
    const pixman_box32_t* b = r.Rects(&n);
    for (int i = 0; i < n; ++i) {
        for (int y = b[i].y1; y < b[i].y2; ++y) {
            p.SpanRaw(y, b[i].x1, b[i].x2);
        }
    }
}

void FillSpansWithBrush(Dc& dc, const Surface& s, const std::vector<Span>& spans, HGDIOBJ brush, int rop2) {
    Paint paint = BrushPaint(dc, brush, s.mono);
    Painter p(s, EffectiveClip(dc), paint, rop2);
    for (const Span& sp : spans) {
        p.SpanClipped(sp.y, sp.x0, sp.x1);
    }
}

namespace {

// The shared body of Ellipse, RoundRect, Arc, Pie and Chord.
BOOL DrawShape(HDC hdc, ShapeKind kind, int left, int top, int right, int bottom, double p1x, double p1y,
               double p2x, double p2y, bool arcTo) {
    GDI_LOCK();
    Dc* dcp = CheckDc(hdc);
    if (!dcp) {
        return FALSE;
    }
    Dc& dc = *dcp;
    // Indexed by ShapeKind, so the order must match the enum.
    static const char* names[] = {"Ellipse", "RoundRect", "Arc", "Pie", "Chord"};
    Record(
        dc, arcTo ? "ArcTo" : names[static_cast<int>(kind)],
        {left, top, right, bottom, std::lround(p1x), std::lround(p1y), std::lround(p2x), std::lround(p2y)});
    RECT r = NormalRect(ToDeviceRect(dc.s, RECT{left, top, right, bottom}));
    // Opened even while a path is being recorded; the path branch below comes before the test of
    // ok, so recording works without a surface.
    Drawing d(dc);
    bool mono = d.ok && d.s.mono;
    PenInfo pen = RealizePen(dc, mono);
    double inset = 0;
    if (!pen.null && !pen.cosmetic && pen.insideFrame) {
        // Moves the centre line inwards so that a PS_INSIDEFRAME stroke stays within the box. A 5
        // pixel pen gets an inset of 2: its centre line lies at left + 2.5 and the stroke covers
        // left to left + 5.
        inset = pen.width / 2.0 - 0.5;
    }
    ShapeGeometry g = Outline(r, inset);
    Pts outline;
    bool closedOutline = true;
    Pts fillPts;
    bool fill = kind == ShapeKind::Ellipse || kind == ShapeKind::RoundRect || kind == ShapeKind::Pie ||
                kind == ShapeKind::Chord;
    double a0 = 0;
    double a1 = 0;
    POINT arcStart{};
    POINT arcEnd{};
    if (kind == ShapeKind::Ellipse) {
        outline = EllipsePoints(g.cx, g.cy, g.rx, g.ry, 0, 0, true);
    } else if (kind == ShapeKind::RoundRect) {
        RECT rr = r;
        double sx = std::fabs(ScaleX(dc.s));
        double sy = std::fabs(ScaleY(dc.s));
        outline = RoundRectPoints(rr, p1x * sx, p1y * sy, inset);
    } else {
        POINT s = ToDevice(dc.s, POINT{static_cast<LONG>(p1x), static_cast<LONG>(p1y)});
        POINT e = ToDevice(dc.s, POINT{static_cast<LONG>(p2x), static_cast<LONG>(p2y)});
        a0 = AngleOf(g, s.x + 0.5, s.y + 0.5);
        a1 = AngleOf(g, e.x + 0.5, e.y + 0.5);
        bool clockwise = dc.s.arcDirection == AD_CLOCKWISE;
        // Mapping modes with y up flip the sense of direction on screen.
        if (ScaleY(dc.s) < 0) {
            clockwise = !clockwise;
        }
        if (clockwise) {
            // EllipsePoints runs counter-clockwise from its first angle to its second. A clockwise
            // arc therefore swaps the angles and reverses the points, so the outline still goes
            // from start to end, which ArcTo and the dash pattern depend on.
            outline = EllipsePoints(g.cx, g.cy, g.rx, g.ry, a1, a0, false);
            std::reverse(outline.begin(), outline.end());
        } else {
            outline = EllipsePoints(g.cx, g.cy, g.rx, g.ry, a0, a1, false);
        }
        // Parametric angle from the visual angle.
        closedOutline = false;
        // The ends must be read before Pie appends the centre, or the centre would be taken for
        // the end of the arc.
        if (!outline.empty()) {
            arcStart = POINT{static_cast<LONG>(std::floor(outline.front().first)),
                             static_cast<LONG>(std::floor(outline.front().second))};
            arcEnd = POINT{static_cast<LONG>(std::floor(outline.back().first)),
                           static_cast<LONG>(std::floor(outline.back().second))};
        }
        if (kind == ShapeKind::Pie) {
            outline.emplace_back(g.cx, g.cy);
            closedOutline = true;
        } else if (kind == ShapeKind::Chord) {
            closedOutline = true;
        }
    }
    // Outline points are pixel-centre positions; device pixel = floor.
    if (InPath(dc)) {
        Pts pts;
        for (auto [x, y] : outline) {
            // Paths hold pixel positions, not pixel centres, like the points other calls store;
            // the 0.5 is added back when the path is stroked.
            pts.emplace_back(x - 0.5, y - 0.5);
        }
        if (arcTo) {
            POINT cur = ToDevice(dc.s, dc.s.cur);
            // Starts a figure at the current position if none is open, so figures.back() below is
            // valid and the arc's points extend that same figure.
            PathLineTo(dc, cur, arcStart);
            for (auto& p : pts) {
                dc.path.figures.back().pts.push_back(p);
            }
        } else {
            PathAddFigure(dc, std::move(pts), closedOutline);
        }
        if (arcTo) {
            dc.s.cur = ToLogical(dc.s, arcEnd);
        }
        return TRUE;
    }
    if (!d.ok) {
        return TRUE;
    }
    if (arcTo) {
        POINT cur = ToDevice(dc.s, dc.s.cur);
        if (!pen.null && pen.cosmetic) {
            // The connecting line leaves out its end pixel, arcStart, which the arc then paints as
            // its first pixel.
            CosmeticPlotter(d, pen).Line(cur, arcStart);
        } else if (!pen.null) {
            StrokeGeometric(d, pen, {PathFigure{{{cur.x, cur.y}, {arcStart.x, arcStart.y}}, false}});
        }
    }
    if (fill) {
        // The interior: with a pen, inside the outline; without one, the shape one pixel smaller.
        Pts fpts;
        if (pen.null) {
            // For a box from 0 to 10 this gives a centre and radius of 4.5, so the fill spans 0 to
            // 9 and leaves out the last column and row.
            ShapeGeometry gn{(r.left + r.right - 1) / 2.0, (r.top + r.bottom - 1) / 2.0,
                             (r.right - r.left - 1) / 2.0, (r.bottom - r.top - 1) / 2.0};
            if (kind == ShapeKind::Ellipse) {
                fpts = EllipsePoints(gn.cx, gn.cy, gn.rx, gn.ry, 0, 0, true);
            } else if (kind == ShapeKind::RoundRect) {
                RECT rn{r.left, r.top, r.right - 1, r.bottom - 1};
                fpts =
                    RoundRectPoints(rn, p1x * std::fabs(ScaleX(dc.s)), p1y * std::fabs(ScaleY(dc.s)), -0.5);
            } else {
                for (auto [x, y] : outline) {
                    // Only points right of or below the centre are pulled in by half a pixel,
                    // which trims the shape on its right and bottom sides.
                    fpts.emplace_back(x - 0.5 * (x > g.cx ? 1 : 0), y - 0.5 * (y > g.cy ? 1 : 0));
                }
            }
        } else {
            fpts = outline;
        }
        Region hole;
        if (!pen.null) {
            if (pen.cosmetic) {
                // Takes the cosmetic outline's pixels out of the fill so that brush and pen don't
                // both hit them, which matters for mixes such as XOR. For geometric pens the hole
                // stays empty and the stroke goes over the fill.
                hole = RegionFromSpans(Offset(CurvePixels(outline, closedOutline), dc.origin.x, dc.origin.y));
            }
        }
        FillPolygons(d, {PathFigure{fpts, true}}, false, &hole);
    }
    if (!pen.null) {
        if (pen.cosmetic) {
            PaintCosmeticCurve(d, pen, outline, closedOutline);
        } else {
            Pts pts;
            for (auto [x, y] : outline) {
                // Cancels the half pixel that StrokeGeometric adds, since these points already lie
                // at pixel centres.
                pts.emplace_back(x - 0.5, y - 0.5);
            }
            StrokeGeometric(d, pen, {PathFigure{pts, closedOutline}});
        }
    }
    if (arcTo) {
        dc.s.cur = ToLogical(dc.s, arcEnd);
    }
    return TRUE;
}

} // namespace

} // namespace gdi

using namespace gdi;

// Also restarts the dash pattern, which successive LineTo calls otherwise continue. In an open
// path it begins a new figure.
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    if (previous) {
        *previous = dc->s.cur;
    }
    dc->s.cur = POINT{x, y};
    dc->styleRun = 0;
    if (dc->path.open) {
        PathMoveTo(*dc, ToDevice(dc->s, dc->s.cur));
    }
    Record(*dc, "MoveToEx", {x, y});
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, LPPOINT point) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !point) {
        return FALSE;
    }
    *point = dc->s.cur;
    return TRUE;
}

// The current position moves even when there is no surface to draw on, which still counts as
// success. The end pixel is left out with a cosmetic pen, so a following LineTo starts on it and
// paints it once.
BOOL LineTo(HDC hdc, int x, int y) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    POINT a = ToDevice(dc->s, dc->s.cur);
    POINT b = ToDevice(dc->s, POINT{x, y});
    dc->s.cur = POINT{x, y};
    if (dc->path.open) {
        PathLineTo(*dc, a, b);
        return TRUE;
    }
    Drawing d(*dc);
    if (!d.ok) {
        return TRUE;
    }
    PenInfo pen = RealizePen(*dc, d.s.mono);
    if (dc->recording) {
        Pen* p = Get<Pen>(dc->s.pen, Kind::Pen);
        // A -1 stands in for colour, style and width when no pen object is found.
        Record(*dc, "LineTo",
               {x, y, p ? static_cast<long long>(p->color) : -1, p ? p->LineStyle() : -1, p ? p->width : -1});
    }
    if (pen.null) {
        return TRUE;
    }
    if (pen.cosmetic) {
        CosmeticPlotter(d, pen).Line(a, b);
    } else {
        StrokeGeometric(d, pen, {PathFigure{{{a.x, a.y}, {b.x, b.y}}, false}});
    }
    return TRUE;
}

// Neither uses nor moves the current position, and starts the dash pattern afresh; PolylineTo does
// the opposite on both counts.
BOOL Polyline(HDC hdc, const POINT* points, int count) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !points || count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    RecordPoints(*dc, "Polyline", points, count);
    if (dc->path.open) {
        PathAddFigure(*dc, DevicePoints(*dc, points, count), false);
        return TRUE;
    }
    Drawing d(*dc);
    if (!d.ok) {
        return TRUE;
    }
    PenInfo pen = RealizePen(*dc, d.s.mono);
    dc->styleRun = 0;
    StrokePolyline(d, pen, ToDevicePoints(*dc, points, count), false);
    return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !points || count == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The old position is put in front as the starting point, so it must be read before dc->s.cur
    // is overwritten below. With it there are always at least two points.
    std::vector<POINT> all{dc->s.cur};
    all.insert(all.end(), points, points + count);
    RecordPoints(*dc, "PolylineTo", points, static_cast<int>(count));
    dc->s.cur = points[count - 1];
    if (dc->path.open) {
        for (size_t i = 1; i < all.size(); ++i) {
            PathLineTo(*dc, ToDevice(dc->s, all[i - 1]), ToDevice(dc->s, all[i]));
        }
        return TRUE;
    }
    Drawing d(*dc);
    if (!d.ok) {
        return TRUE;
    }
    PenInfo pen = RealizePen(*dc, d.s.mono);
    StrokePolyline(d, pen, ToDevicePoints(*dc, all.data(), static_cast<int>(all.size())), false);
    return TRUE;
}

// Checks all the counts before drawing, so one bad count means that nothing is drawn. Polyline
// takes the lock again while it is held here, so the lock must allow the same thread to re-enter.
BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD polylines) {
    GDI_LOCK();
    if (!CheckDc(hdc) || !points || !counts) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (DWORD i = 0; i < polylines; ++i) {
        if (counts[i] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
    }
    for (DWORD i = 0; i < polylines; ++i) {
        Polyline(hdc, points, static_cast<int>(counts[i]));
        points += counts[i];
    }
    return TRUE;
}

namespace {
// Flattens chained cubic curves: every three further points form a segment that starts at the
// previous segment's end. That shared point is written once, because k starts at 1.
Pts Bezier(Pts control) {
    Pts out;
    if (control.empty()) {
        return out;
    }
    out.push_back(control[0]);
    for (size_t i = 0; i + 3 < control.size(); i += 3) {
        auto [x0, y0] = control[i];
        auto [x1, y1] = control[i + 1];
        auto [x2, y2] = control[i + 2];
        auto [x3, y3] = control[i + 3];
        double len =
            std::hypot(x1 - x0, y1 - y0) + std::hypot(x2 - x1, y2 - y1) + std::hypot(x3 - x2, y3 - y2);
        // About one step for every two pixels of control polygon length, between 4 and 2000; a
        // length of 100 gives 50 steps.
        int steps = std::clamp(static_cast<int>(len / 2), 4, 2000);
        for (int k = 1; k <= steps; ++k) {
            double t = static_cast<double>(k) / steps;
            double u = 1 - t;
            double x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
            double y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
            out.emplace_back(std::round(x), std::round(y));
        }
    }
    return out;
}

BOOL DrawBezier(HDC hdc, const POINT* points, DWORD count, bool to) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    // Each segment takes three points. PolyBezier also needs its own starting point, so it accepts
    // 4 or 7 points, while PolyBezierTo starts at the current position and accepts 3 or 6.
    if (!dc || !points || count == 0 || (to ? count % 3 : (count - 1) % 3) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Pts control;
    if (to) {
        // Must come before the current position is replaced by the last point below.
        POINT c = ToDevice(dc->s, dc->s.cur);
        control.emplace_back(c.x, c.y);
    }
    Pts dev = DevicePoints(*dc, points, static_cast<int>(count));
    control.insert(control.end(), dev.begin(), dev.end());
    Pts flat = Bezier(control);
    if (to) {
        dc->s.cur = points[count - 1];
    }
    if (dc->path.open) {
        if (to) {
            for (size_t i = 1; i < flat.size(); ++i) {
                // Flattened points are already rounded to whole pixels, so the casts lose nothing.
                PathLineTo(*dc,
                           POINT{static_cast<LONG>(flat[i - 1].first), static_cast<LONG>(flat[i - 1].second)},
                           POINT{static_cast<LONG>(flat[i].first), static_cast<LONG>(flat[i].second)});
            }
        } else {
            PathAddFigure(*dc, flat, false);
        }
        return TRUE;
    }
    Drawing d(*dc);
    if (!d.ok) {
        return TRUE;
    }
    PenInfo pen = RealizePen(*dc, d.s.mono);
    std::vector<POINT> pts;
    for (auto [x, y] : flat) {
        pts.push_back(POINT{static_cast<LONG>(x), static_cast<LONG>(y)});
    }
    StrokePolyline(d, pen, pts, false);
    return TRUE;
}
} // namespace

BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count) {
    return DrawBezier(hdc, points, count, false);
}
BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count) {
    return DrawBezier(hdc, points, count, true);
}

// Every polygon needs at least two points, and all counts are checked before anything is recorded
// or drawn. The points are kept in two forms: integers for the outlines, doubles for the fill and
// the path.
BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !points || !counts || polygons <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int total = 0;
    for (int i = 0; i < polygons; ++i) {
        if (counts[i] < 2) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        total += counts[i];
    }
    RecordPoints(*dc, polygons == 1 ? "Polygon" : "PolyPolygon", points, total);
    std::vector<PathFigure> figures;
    std::vector<std::vector<POINT>> devPolys;
    const POINT* p = points;
    for (int i = 0; i < polygons; ++i) {
        devPolys.push_back(ToDevicePoints(*dc, p, counts[i]));
        PathFigure f;
        for (POINT q : devPolys.back()) {
            f.pts.emplace_back(q.x, q.y);
        }
        f.closed = true;
        figures.push_back(std::move(f));
        p += counts[i];
    }
    if (dc->path.open) {
        for (PathFigure& f : figures) {
            dc->path.figures.push_back(f);
        }
        return TRUE;
    }
    Drawing d(*dc);
    if (!d.ok) {
        return TRUE;
    }
    PenInfo pen = RealizePen(*dc, d.s.mono);
    Region hole;
    // With R2_COPYPEN the pen simply overwrites the fill beneath it, so the outline pixels are cut
    // out of the fill only for the other mixes.
    if (!pen.null && pen.cosmetic && dc->s.rop2 != R2_COPYPEN) {
        // Keep each pixel painted once so mixes such as XOR stay reversible.
        std::vector<Span> all;
        for (const auto& poly : devPolys) {
            for (size_t i = 0; i < poly.size(); ++i) {
                POINT a = poly[i];
                // The modulo leads the last vertex back to the first, matching the closing line
                // StrokePolyline draws.
                POINT b = poly[(i + 1) % poly.size()];
                BresenhamLine(a.x + dc->origin.x, a.y + dc->origin.y, b.x + dc->origin.x, b.y + dc->origin.y,
                              [&](int x, int y) {
                                  all.push_back(Span{y, x, x + 1});
                              });
            }
        }
        hole = RegionFromSpans(all);
    }
    // The fill comes first so that the outlines end up on top.
    FillPolygons(d, figures, dc->s.polyFillMode == WINDING, &hole);
    // Reset once for the whole call, so a dash pattern runs on from one polygon to the next.
    dc->styleRun = 0;
    for (const auto& poly : devPolys) {
        StrokePolyline(d, pen, poly, true);
    }
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* points, int count) {
    int counts[1] = {count};
    return PolyPolygon(hdc, points, counts, 1);
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    GDI_LOCK();
    Dc* dcp = CheckDc(hdc);
    if (!dcp) {
        return FALSE;
    }
    Dc& dc = *dcp;
    Record(dc, "Rectangle", {left, top, right, bottom});
    RECT r = NormalRect(ToDeviceRect(dc.s, RECT{left, top, right, bottom}));
    if (dc.path.open) {
        // Compatible mode: the path runs along the last pixels inside.
        PathAddFigure(
            dc, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
            true);
        return TRUE;
    }
    Drawing d(dc);
    // An empty rectangle draws nothing and still succeeds.
    if (!d.ok || r.right <= r.left || r.bottom <= r.top) {
        return TRUE;
    }
    PenInfo pen = RealizePen(dc, d.s.mono);
    int ox = dc.origin.x;
    int oy = dc.origin.y;
    Paint brush = BrushPaint(dc, dc.s.brush, d.s.mono);
    if (pen.null) {
        // Without a pen the shape is one pixel smaller on the right and bottom: a box from 0 to 10
        // fills pixels 0 to 8.
        RECT f{r.left, r.top, r.right - 1, r.bottom - 1};
        if (!brush.none && f.right > f.left && f.bottom > f.top) {
            Painter p(d.s, d.Clip(), brush, dc.s.rop2);
            // The LL constants make these sums 64-bit, so adding the origin can't overflow.
            p.Rect(f.left + 0LL + ox, f.top + 0LL + oy, f.right + 0LL + ox, f.bottom + 0LL + oy);
        }
        return TRUE;
    }
    if (pen.cosmetic) {
        // The interior leaves the one pixel border to the pen, so a side of 2 or less has none. A
        // box from 0 to 10 fills pixels 1 to 8, with the border on 0 and 9.
        if (!brush.none && r.right - r.left > 2 && r.bottom - r.top > 2) {
            Painter p(d.s, d.Clip(), brush, dc.s.rop2);
            p.Rect(r.left + 1LL + ox, r.top + 1LL + oy, r.right - 1LL + ox, r.bottom - 1LL + oy);
        }
        if (r.right - r.left <= 2 || r.bottom - r.top <= 2) {
            // All border: every pixel once.
            if (pen.dashes.empty()) {
                // In a box this thin the frame could go along the same pixels twice, for instance
                // down and back up a single column, so a solid pen paints it as one block. A
                // dashed pen still walks the frame below.
                Painter p(d.s, d.Clip(), pen.paint, dc.s.rop2);
                p.Rect(r.left + 0LL + ox, r.top + 0LL + oy, r.right + 0LL + ox, r.bottom + 0LL + oy);
                return TRUE;
            }
        }
        dc.styleRun = 0;
        std::vector<POINT> frame{
            {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
        StrokePolyline(d, pen, frame, true);
        return TRUE;
    }
    // Same inset as in DrawShape: a 5 pixel PS_INSIDEFRAME pen has its centre line two pixels
    // further in, so the stroke ends at the box edge. Other pens are centred on the border pixels
    // and spread outside the box.
    double inset = pen.insideFrame ? pen.width / 2.0 - 0.5 : 0;
    double l = r.left + inset;
    double t = r.top + inset;
    double rr = r.right - 1 - inset;
    double b = r.bottom - 1 - inset;
    if (!brush.none) {
        // The fill stops at right - 1 and bottom - 1; the stroke, at least two pixels wide here,
        // covers the last column and row.
        FillPolygons(
            d,
            {PathFigure{
                {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}},
                true}},
            false, nullptr);
    }
    StrokeGeometric(d, pen, {PathFigure{{{l, t}, {rr, t}, {rr, b}, {l, b}}, true}});
    return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    // Width and height travel in the p1 slots, where DrawShape takes them as the corner ellipse's
    // diameters.
    return DrawShape(hdc, ShapeKind::RoundRect, left, top, right, bottom, width, height, 0, 0, false);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    return DrawShape(hdc, ShapeKind::Ellipse, left, top, right, bottom, 0, 0, 0, 0, false);
}

BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawShape(hdc, ShapeKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, false);
}

BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    // Shares the Arc kind; the final flag adds the line from the current position and moves that
    // position to the arc's end.
    return DrawShape(hdc, ShapeKind::Arc, left, top, right, bottom, xStart, yStart, xEnd, yEnd, true);
}

BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawShape(hdc, ShapeKind::Pie, left, top, right, bottom, xStart, yStart, xEnd, yEnd, false);
}

BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) {
    return DrawShape(hdc, ShapeKind::Chord, left, top, right, bottom, xStart, yStart, xEnd, yEnd, false);
}

// Turns centre, radius and angles into an ArcTo call, so the connecting line, path recording and
// current position are handled there.
BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, FLOAT startAngle, FLOAT sweepAngle) {
    GDI_LOCK();
    if (!CheckDc(hdc)) {
        return FALSE;
    }
    double a0 = startAngle * M_PI / 180.0;
    double a1 = (startAngle + sweepAngle) * M_PI / 180.0;
    double r = radius;
    int xs = static_cast<int>(std::lround(x + r * std::cos(a0)));
    // Subtracts the sine because y grows downwards while angles count counter-clockwise: radius 10
    // with a start of 0 and a sweep of 90 goes from (x + 10, y) to (x, y - 10).
    int ys = static_cast<int>(std::lround(y - r * std::sin(a0)));
    int xe = static_cast<int>(std::lround(x + r * std::cos(a1)));
    int ye = static_cast<int>(std::lround(y - r * std::sin(a1)));
    int saved = GetArcDirection(hdc);
    // The sign of the sweep picks the direction, so the DC's own setting is replaced for this one
    // call and put back afterwards.
    SetArcDirection(hdc, sweepAngle < 0 ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE);
    int ri = static_cast<int>(radius);
    // The extra 1 on the right and bottom makes up for those edges being exclusive, so the outline
    // is centred on pixel (x, y) with exactly the given radius.
    BOOL ok = ArcTo(hdc, x - ri, y - ri, x + ri + 1, y + ri + 1, xs, ys, xe, ye);
    SetArcDirection(hdc, saved);
    return ok;
}

// ---- Paths
BOOL BeginPath(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    dc->path = Path{};
    dc->path.open = true;
    Record(*dc, "BeginPath", {});
    return TRUE;
}

// Moves the path from open to closed, the state that stroking, filling, clipping and GetPath
// require. Drawing calls go to the surface again afterwards.
BOOL EndPath(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !dc->path.open) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    dc->path.open = false;
    dc->path.closed = true;
    // Figures of one point draw nothing.
    auto& f = dc->path.figures;
    f.erase(std::remove_if(f.begin(), f.end(), [](const PathFigure& x) { return x.pts.size() < 2; }),
            f.end());
    Record(*dc, "EndPath", {});
    return TRUE;
}

BOOL AbortPath(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc) {
        return FALSE;
    }
    dc->path = Path{};
    return TRUE;
}

BOOL CloseFigure(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !dc->path.open || dc->path.figures.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only marks the figure; the closing edge is added when it is drawn. The next PathLineTo sees
    // the mark and starts a new figure.
    dc->path.figures.back().closed = true;
    return TRUE;
}

namespace {
// Returns the DC only if it holds a finished path, and sets the error otherwise. Callers take the
// lock first.
Dc* ReadyPath(HDC hdc) {
    Dc* dc = CheckDc(hdc);
    if (!dc || !dc->path.closed) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return nullptr;
    }
    return dc;
}

BOOL StrokeFillPath(HDC hdc, bool fill, bool stroke) {
    GDI_LOCK();
    Dc* dc = ReadyPath(hdc);
    if (!dc) {
        return FALSE;
    }
    // The figures are moved out and the path reset before anything is drawn, so the path is used
    // up even when there is no surface.
    std::vector<PathFigure> figures = std::move(dc->path.figures);
    dc->path = Path{};
    Drawing d(*dc);
    if (!d.ok) {
        return TRUE;
    }
    if (fill) {
        FillPolygons(d, figures, dc->s.polyFillMode == WINDING, nullptr);
    }
    if (stroke) {
        PenInfo pen = RealizePen(*dc, d.s.mono);
        if (pen.null) {
            return TRUE;
        }
        if (pen.cosmetic) {
            // Reset once before the loop, so dashes run on from figure to figure.
            dc->styleRun = 0;
            for (const PathFigure& f : figures) {
                std::vector<POINT> pts;
                for (auto [x, y] : f.pts) {
                    // Shapes such as ellipses leave fractional points in the path; they are
                    // rounded to the nearest pixel here because cosmetic lines need whole
                    // coordinates.
                    pts.push_back(
                        POINT{static_cast<LONG>(std::lround(x)), static_cast<LONG>(std::lround(y))});
                }
                StrokePolyline(d, pen, pts, f.closed);
            }
        } else {
            StrokeGeometric(d, pen, figures);
        }
    }
    return TRUE;
}
} // namespace

BOOL StrokePath(HDC hdc) {
    return StrokeFillPath(hdc, false, true);
}
BOOL FillPath(HDC hdc) {
    return StrokeFillPath(hdc, true, false);
}
BOOL StrokeAndFillPath(HDC hdc) {
    return StrokeFillPath(hdc, true, true);
}

BOOL FlattenPath(HDC hdc) {
    GDI_LOCK();
    return ReadyPath(hdc) ? TRUE : FALSE; // paths are kept flat
}

// Replaces the path by the area its stroke would cover. The path stays closed, so it can still be
// filled or turned into a region afterwards.
BOOL WidenPath(HDC hdc) {
    GDI_LOCK();
    Dc* dc = ReadyPath(hdc);
    if (!dc) {
        return FALSE;
    }
    Surface s;
    // The surface is needed only to learn whether it is monochrome, so without one the call
    // carries on as for colour.
    bool mono = TargetSurface(*dc, &s) && s.mono;
    PenInfo pen = RealizePen(*dc, mono);
    StrokeStyle st = pen.stroke;
    // RealizePen leaves the stroke style unset for cosmetic pens, so their width is given here as
    // one pixel.
    st.width = pen.cosmetic ? 1 : pen.width;
    // Stands in for the clip box. It reaches about four million units each way, so the result
    // doesn't depend on the DC's clip.
    RECT all{-(1 << 22), -(1 << 22), 1 << 22, 1 << 22};
    std::vector<PathFigure> centred = dc->path.figures;
    for (PathFigure& f : centred) {
        for (auto& [x, y] : f.pts) {
            // Same shift to pixel centres as in StrokeGeometric, but without the origin, because
            // the path stays in device coordinates.
            x += 0.5;
            y += 0.5;
        }
    }
    Region r = RegionFromSpans(RasterizeStroke(centred, st, all));
    // The widened outline as the rectangles of its area.
    std::vector<PathFigure> rects;
    int n = 0;
    const pixman_box32_t* b = r.Rects(&n);
    for (int i = 0; i < n; ++i) {
        // Box edges x2 and y2 are exclusive, so used as corners they enclose exactly the pixels of
        // the box.
        rects.push_back(PathFigure{
            {{b[i].x1, b[i].y1}, {b[i].x2, b[i].y1}, {b[i].x2, b[i].y2}, {b[i].x1, b[i].y2}}, true});
    }
    dc->path.figures = std::move(rects);
    return TRUE;
}

namespace gdi {
// The closed path as a region in device units, and the path cleared.
bool TakePathRegion(Dc& dc, Region* out) {
    if (!dc.path.closed) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return false;
    }
    *out = PolygonRegion(dc.path.figures, dc.s.polyFillMode == WINDING);
    dc.path = Path{};
    return true;
}
} // namespace gdi

BOOL SelectClipPath(HDC hdc, int mode) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    Region r;
    if (!dc || !TakePathRegion(*dc, &r)) {
        return FALSE;
    }
    auto obj = std::make_shared<RegionObject>();
    obj->rgn = r;
    // ExtSelectClipRgn takes a handle, so the region is registered for that one call and removed
    // whatever the result. The path has been used up by then, even if selecting fails.
    HRGN h = static_cast<HRGN>(AddObject(obj));
    int result = ExtSelectClipRgn(hdc, h, mode);
    RemoveObject(h);
    return result != ERROR;
}

HRGN PathToRegion(HDC hdc) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    Region r;
    if (!dc || !TakePathRegion(*dc, &r)) {
        return nullptr;
    }
    auto obj = std::make_shared<RegionObject>();
    obj->rgn = r;
    // The new handle belongs to the caller, who has to delete it.
    return static_cast<HRGN>(AddObject(obj));
}

// A count of 0 only asks for the number of points. Otherwise the buffers must hold all of them, or
// -1 is returned and nothing is written. The path is kept, unlike with the calls that draw or
// convert it.
int GetPath(HDC hdc, LPPOINT points, LPBYTE types, int count) {
    GDI_LOCK();
    Dc* dc = CheckDc(hdc);
    if (!dc || !dc->path.closed) {
        SetLastError(ERROR_CAN_NOT_COMPLETE);
        return -1;
    }
    int total = 0;
    for (const PathFigure& f : dc->path.figures) {
        total += static_cast<int>(f.pts.size());
    }
    if (count == 0) {
        return total;
    }
    if (count < total || !points || !types) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int i = 0;
    for (const PathFigure& f : dc->path.figures) {
        for (size_t k = 0; k < f.pts.size(); ++k) {
            POINT dev{static_cast<LONG>(std::lround(f.pts[k].first)),
                      static_cast<LONG>(std::lround(f.pts[k].second))};
            points[i] = ToLogical(dc->s, dev);
            types[i] = k == 0 ? PT_MOVETO : PT_LINETO;
            // The close flag is added to the type of the figure's last point, so a closed triangle
            // reads PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE.
            if (f.closed && k + 1 == f.pts.size()) {
                types[i] |= PT_CLOSEFIGURE;
            }
            ++i;
        }
    }
    return total;
}
