// The component's frame (fill, shadow, border) and its area fills: palette and solid brushes, shades,
// resource bitmaps and picture files, polygon fills, outlines and region frames.
#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/PictureDecoders.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphComponent.h"

#include "platform/framework/CDC.h"
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cmath>

namespace {
// The channels are doubles so that a shade can add up steps smaller than one colour level without
// losing them to rounding.
struct Colour {
    double r, g, b;
    explicit Colour(COLORREF c) : r(GetRValue(c)), g(GetGValue(c)), b(GetBValue(c)) {}
    COLORREF Ref() const {
        // A shade may step past its end colour; clamping makes 260 come out as 255, where a plain
        // cast to a byte would wrap to 4.
        auto channel = [](double v) { return static_cast<BYTE>(std::clamp(SRGTrunc(v), 0, 255)); };
        return RGB(channel(r), channel(g), channel(b));
    }
};

// Pen and brush selected into a context for a scope, put back afterwards.
class Selection {
public:
    // A null pen or brush leaves the one in the context alone. Declare the brush before the
    // Selection: locals are destroyed in reverse order, so the context lets go of the brush before
    // it is deleted.
    Selection(CDC* dc, HGDIOBJ pen, HGDIOBJ brush) : m_dc(dc) {
        m_oldPen = pen ? ::SelectObject(dc->m_hDC, pen) : nullptr;
        m_oldBrush = brush ? ::SelectObject(dc->m_hDC, brush) : nullptr;
    }
    ~Selection() {
        if (m_oldPen) {
            ::SelectObject(m_dc->m_hDC, m_oldPen);
        }
        if (m_oldBrush) {
            ::SelectObject(m_dc->m_hDC, m_oldBrush);
        }
    }
    // A copy would put the old objects back a second time.
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    CDC* m_dc;
    HGDIOBJ m_oldPen;
    HGDIOBJ m_oldBrush;
};

// Polygons fill in alternate mode.
void AlternatePolygon(CDC* dc, const POINT* points, int count) {
    // In alternate mode the parts that an outline crossing itself encloses twice stay empty.
    const int oldMode = dc->SetPolyFillMode(ALTERNATE);
    dc->Polygon(points, count);
    dc->SetPolyFillMode(oldMode);
}
// The part of an area the context shows (its clip box, or its surface): a fill painted piece by piece paints
// only the pieces there, so that its cost follows the picture, not an area a file may make vast.
bool VisiblePart(CDC* dc, const RECT& area, RECT& visible) {
    RECT box{};
    // If the clip box cannot be had, the whole area counts as visible. The result tells whether
    // anything is left to paint; on false the callers must not use the rectangle.
    if (::GetClipBox(dc->m_hDC, &box) == ERROR) {
        visible = area;
        return area.left < area.right && area.top < area.bottom;
    }
    return ::IntersectRect(&visible, &area, &box) != FALSE;
}
} // namespace

HBITMAP SRGLoadBitmapResource(LPCTSTR name) {
    // The bitmap is loaded from the module found to hold it. The handle belongs to the caller, who
    // attaches it to a CBitmap that deletes it.
    HMODULE module = DolivaFindResourceModule(name, RT_BITMAP);
    return LoadBitmapW(module, name);
}

int SRGraphComponent::StyleFillKind(const SRGraphStyle& style) {
    // Two numberings share one value without clashing: styles of kind 1 give multiples of 0x100,
    // the others multiples of 0x10. Frame fill 1 (0x100) and data fill 2 (0x20) both mean a solid
    // fill in the second colour, and 0 means none in either.
    return style.GetKind() == 1 ? style.GetFrameFillKind() * 0x100 : style.GetFillKind() * 0x10;
}

// ---- The frame

void SRGraphComponent::DrawFill() {
    PushClipState();
    const CRect r = GetPixelRect();
    const POINT points[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
    try {
        FillPolygon(points, 5, &m_style, 0);
    } catch (...) {
        // The clip state is a stack, so a failing fill must take its entry off before the
        // exception goes on.
        PopClipState();
        throw;
    }
    PopClipState();
}

// Darkens a strip right of the frame and one below it, 3, 8 or 16 pixels wide for types 1 to 3.
// Higher types go to DrawCustomShadow.
void SRGraphComponent::DrawShadow() {
    const int type = m_style.GetShadowType();
    if (type == 0) {
        return;
    }
    if (type > 3) {
        DrawCustomShadow();
        return;
    }
    PushClipState();
    const int s = type == 1 ? 3 : type == 2 ? 8 : 16;
    int sx = s, sy = s;
    if (IsPrinting()) {
        sx = SRGTrunc(s * PrinterScaleX(m_pDC));
        sy = SRGTrunc(s * PrinterScaleY(m_pDC));
    }
    CBitmap pattern;
    if (pattern.Attach(SRGLoadBitmapResource(MAKEINTRESOURCEW(IDB_SRG_SHADOW)))) {
        CBrush brush;
        brush.CreatePatternBrush(&pattern);
        const CRect r = GetPixelRect();
        Selection selection(m_pDC, ::GetStockObject(NULL_PEN), brush.m_hObject);
        // The AND of pattern and ground lets what lies under the shadow show through.
        const int oldRop = m_pDC->SetROP2(R2_MASKPEN);
        // With a null pen a rectangle comes out one pixel short at the right and bottom, hence the
        // + 1. For a frame from (0,0) to (100,50) and s = 8 the right strip covers x 100 to 107
        // and the lower one x 8 to 99, so they meet without a gap.
        m_pDC->Rectangle(r.right, r.top + sy, r.right + sx + 1, r.bottom + sy + 1);
        m_pDC->Rectangle(r.left + sx, r.bottom, r.right + 1, r.bottom + sy + 1);
        m_pDC->SetROP2(oldRop);
    }
    PopClipState();
}

// Draws the frame's edge by type: 1 and 2 a thin bevel, raised or sunken, 4 and 5 the same three
// pixels deep, 3 and 6 a raised bevel with a grey frame inside, and 7 a plain line. Types with bit
// 8 set go to DrawCustomBorder.
void SRGraphComponent::DrawBorder() {
    const int type = m_style.GetBorderType();
    if (type == 0) {
        return;
    }
    if (type & 8) {
        DrawCustomBorder();
        return;
    }
    PushClipState();
    const CRect r = GetPixelRect();
    CPen* white = GetPen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* black = GetPen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* grey = GetPen(PS_SOLID, 1, RGB(0xC0, 0xC0, 0xC0));
    // The hollow brush keeps the rectangle of type 7 from covering the fill. Selecting the stock
    // pen here also yields the old pen, to be put back once the bevels have changed pens many
    // times.
    HGDIOBJ oldBrush = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(HOLLOW_BRUSH));
    HGDIOBJ oldPen = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(BLACK_PEN));
    // The second pair of lines goes on from where the first ended, so the order of the calls
    // matters. White at the left and top with black at the right and bottom looks raised; the
    // reverse looks sunken.
    auto bevel = [&](const CRect& b, bool raised) {
        m_pDC->SelectObject(raised ? white : black);
        m_pDC->MoveTo(b.left, b.bottom);
        m_pDC->LineTo(b.left, b.top);
        m_pDC->LineTo(b.right, b.top);
        m_pDC->SelectObject(raised ? black : white);
        m_pDC->LineTo(b.right, b.bottom);
        m_pDC->LineTo(b.left, b.bottom);
    };
    auto inset = [&](int by) {
        CRect b = r;
        b.DeflateRect(by, by);
        return b;
    };
    switch (type) {
    case 1:
    case 2:
        bevel(r, type == 1);
        break;
    case 4:
    case 5:
        for (int i = 0; i < 3; ++i) {
            bevel(inset(i), type == 4);
        }
        break;
    case 3:
    case 6: {
        // The grey frames lie just inside the bevels: type 3 has its bevel at inset 0 and the grey
        // at 1, type 6 bevels at 0 to 2 and grey at 3 to 5.
        const int k = type == 3 ? 1 : 3;
        for (int i = 0; i < k; ++i) {
            bevel(inset(i), true);
            const CRect g = inset(i + k);
            m_pDC->SelectObject(grey);
            m_pDC->MoveTo(g.left, g.top);
            m_pDC->LineTo(g.right, g.top);
            m_pDC->LineTo(g.right, g.bottom);
            m_pDC->LineTo(g.left, g.bottom);
            m_pDC->LineTo(g.left, g.top);
        }
        break;
    }
    case 7:
        m_pDC->SelectObject(GetPen(PS_SOLID, 1, m_style.m_crLine));
        m_pDC->Rectangle(r);
        break;
    default:
        break;
    }
    ::SelectObject(m_pDC->m_hDC, oldPen);
    ::SelectObject(m_pDC->m_hDC, oldBrush);
    PopClipState();
}

// ---- Palette brush and pen

BOOL SRGraphComponent::SelectBrush(int code, int colourCount) {
    // The brush is kept until another code is asked for. Whoever selects it into a context must
    // put the old one back, because a brush still selected cannot be deleted on the next change.
    if (code == m_nBrushCode && m_paletteBrush.m_hObject) {
        return TRUE;
    }
    m_paletteBrush.DeleteObject();
    if (colourCount != 16) {
        // The first series (code 0) would divide by zero: it takes white.
        m_paletteBrush.CreateSolidBrush(code > 0 ? static_cast<COLORREF>(16777215 / code) : 0xFFFFFF);
    } else if (code > 15 && ((code >> 4) & 7) != 0) {
        // Bits 4 to 6 of the code choose a hatch. Code 0x23 is hatched, while codes up to 15, and
        // those like 0x80 with these bits clear, are solid.
        m_paletteBrush.CreateHatchBrush(SRGPaletteHatch(code), SRGPaletteColour(code));
    } else {
        m_paletteBrush.CreateSolidBrush(SRGPaletteColour(code));
    }
    m_nBrushCode = code;
    return TRUE;
}

BOOL SRGraphComponent::SelectPen(int code, int width) {
    // The palette pen is looked up again only when the code or the width changes. It comes from
    // GetPen and is not deleted here.
    if (code != m_nPenCode || width != m_nPenWidth || !m_pPalettePen) {
        m_pPalettePen = GetPen(SRGPalettePenStyle(code), width, SRGPaletteColour(code));
        m_nPenCode = code;
        m_nPenWidth = width;
    }
    return TRUE;
}

// ---- Polygons and regions

void SRGraphComponent::FillPolygon(const POINT* points, int count, SRGraphStyle* style, int kind) {
    if (!style || count <= 0 || !m_pDC) {
        return;
    }
    const int colourCount = m_pChart ? m_pChart->GetColourCount() : 16;
    if (kind == 0) {
        kind = StyleFillKind(*style);
    }
    if (kind == 0x1 || kind == 0x10) {
        SelectBrush(m_nPaletteCode, colourCount);
        Selection selection(m_pDC, ::GetStockObject(NULL_PEN), m_paletteBrush.m_hObject);
        AlternatePolygon(m_pDC, points, count);
    } else if (kind == 0x20 || kind == 0x100) {
        CBrush brush;
        brush.CreateSolidBrush(style->m_crSecond);
        Selection selection(m_pDC, ::GetStockObject(NULL_PEN), brush.m_hObject);
        AlternatePolygon(m_pDC, points, count);
    } else if (m_pChart) {
        m_pChart->PushClip();
        try {
            m_pChart->ClipToPolygon(points, count, RGN_AND);
            FillArea(nullptr, style, 0.0, 0, GetPointsBounds(points, count));
        } catch (...) {
            // The chart's clip must be popped on failure too, or later drawing would stay confined
            // to this polygon.
            m_pChart->PopClip();
            throw;
        }
        m_pChart->PopClip();
    }
}

// Draws the outline alone; a kind of 0 takes the style's effective line kind. Kind 1 uses the
// palette pen, 2 black and 4 the line colour. A polyline does not close itself, so the points must
// repeat the first one at the end. Other kinds frame the polygon as a region.
void SRGraphComponent::DrawOutline(const POINT* points, int count, SRGraphStyle* style, int kind) {
    if (!style || count <= 0 || !m_pDC) {
        return;
    }
    if (kind == 0) {
        kind = style->GetEffectiveLineKind();
    }
    if (kind == 1) {
        SelectPen(m_nPaletteCode, style->m_nLineWidth);
        Selection selection(m_pDC, m_pPalettePen->m_hObject, nullptr);
        m_pDC->Polyline(points, count);
    } else if (kind == 2 || kind == 4) {
        CPen* pen = GetPen(PS_SOLID, style->m_nLineWidth, kind == 2 ? RGB(0, 0, 0) : style->m_crLine);
        Selection selection(m_pDC, pen->m_hObject, nullptr);
        m_pDC->Polyline(points, count);
    } else if (m_pChart) {
        m_pChart->PushClip();
        m_pChart->ClipToPolygon(points, count, RGN_AND);
        CRgn clip;
        // GetClipRgn copies into a region that must already exist, so an empty one is made first.
        // It returns 1 only when a clip region is set; otherwise there is nothing to frame.
        clip.CreateRectRgn(0, 0, 0, 0);
        if (::GetClipRgn(m_pDC->m_hDC, static_cast<HRGN>(clip.m_hObject)) == 1) {
            FrameRegion(static_cast<HRGN>(clip.m_hObject), style, 0.0, 0);
        }
        m_pChart->PopClip();
    }
}

// Paints a border along the inside of the region with a brush, which lets a bitmap pattern serve
// as the line.
void SRGraphComponent::FrameRegion(HRGN region, SRGraphStyle* style, double, int kind) {
    RECT box{};
    if (!region || !style || !m_pDC || ::GetRgnBox(region, &box) == NULLREGION) {
        return;
    }
    PushClipState();
    ::SelectClipRgn(m_pDC->m_hDC, region);
    if (kind == 0) {
        kind = style->GetEffectiveLineKind();
    }
    CBrush brush;
    CBitmap pattern;
    int width = 1, height = 1;
    // If the pattern cannot be loaded, kind 3 falls through to the last branch and gets a black
    // frame one pixel wide.
    if (kind == 3 && pattern.Attach(SRGLoadBitmapResource(style->m_strPatternName))) {
        brush.CreatePatternBrush(&pattern);
        width = height = style->m_nLineWidth;
    } else if (kind == 4) {
        brush.CreateSolidBrush(style->m_crLine);
        width = height = style->m_nLineWidth;
    } else {
        brush.CreateSolidBrush(RGB(0, 0, 0));
    }
    ::FrameRgn(m_pDC->m_hDC, region, static_cast<HBRUSH>(brush.m_hObject), width, height);
    PopClipState();
}

void SRGraphComponent::FillRegion(HRGN region, SRGraphStyle* style, double value, int kind) {
    // The region's own box is the area: a fixed reference rectangle would fill only the pixels at the origin.
    FillArea(region, style, value, kind, CRect());
}

// ---- Area fill

void SRGraphComponent::FillArea(HRGN region, SRGraphStyle* style, double value, int kind, const RECT& rect) {
    if (!style || !m_pDC) {
        return;
    }
    CRect area(rect);
    if (region) {
        PushClipState();
        ::SelectClipRgn(m_pDC->m_hDC, region);
        if (area.IsRectEmpty()) {
            ::GetRgnBox(region, &area);
        }
    }
    // The clip state is pushed for a region alone, and this takes it off again on each way out:
    // the early return for an empty area, the normal end and an exception.
    struct PopOnExit {
        SRGraphComponent* c;
        bool active;
        ~PopOnExit() {
            if (active) {
                c->PopClipState();
            }
        }
    } pop{this, region != nullptr};
    if (area.IsRectEmpty()) {
        return;
    }
    if (kind == 0) {
        kind = StyleFillKind(*style);
    }
    switch (kind) {
    case 0:
        break;
    case 0x10: {
        SelectBrush(m_nPaletteCode, m_pChart ? m_pChart->GetColourCount() : 16);
        Selection selection(m_pDC, ::GetStockObject(NULL_PEN), m_paletteBrush.m_hObject);
        // The + 1 makes up for the null pen, with which the rectangle ends one pixel early at the
        // right and bottom.
        m_pDC->Rectangle(area.left, area.top, area.right + 1, area.bottom + 1);
        break;
    }
    case 0x20:
    case 0x100: {
        CBrush brush;
        brush.CreateSolidBrush(style->m_crSecond);
        Selection selection(m_pDC, ::GetStockObject(NULL_PEN), brush.m_hObject);
        m_pDC->Rectangle(area.left, area.top, area.right + 1, area.bottom + 1);
        break;
    }
    case 0x30:
    case 0x200:
    case 0x40:
    case 0x300:
        // Kinds 0x30 and 0x200 shade from top to bottom, 0x40 and 0x300 from left to right.
        DrawShadeFill(*style, (kind == 0x30 || kind == 0x200) ? 'v' : 'h', area);
        break;
    case 0x50:
    case 0x400:
        DrawAngledShade(*style, area);
        break;
    case 0x60:
    case 0x500:
        // This takes a bitmap from the resources by name, whereas 0x600 reads a picture file.
        // Either may yield null, on which DrawBitmapFill paints nothing.
        DrawBitmapFill(LoadResourceBitmap(style->m_strPictureName), *style, area);
        break;
    case 0x600:
        DrawBitmapFill(LoadPicture(*style), *style, area);
        break;
    default:
        DrawCustomFill(region, style, value, kind);
        break;
    }
}

// Kinds that FillArea does not know end here and paint nothing.
void SRGraphComponent::DrawCustomFill(HRGN, SRGraphStyle*, double, int) {}

// Paints the shade from the second colour to the third as plain strips across the direction, 'v'
// running downwards and any other value to the right.
void SRGraphComponent::DrawShadeFill(const SRGraphStyle& style, int direction, const RECT& area) {
    const bool vertical = direction == 'v';
    const Colour c1(style.m_crSecond);
    const Colour c2(style.m_crThird);
    // The subtraction is done in doubles because the extent of a vast area may not fit an int.
    const double extent =
        vertical ? static_cast<double>(area.bottom) - area.top : static_cast<double>(area.right) - area.left;
    RECT visible{};
    if (extent <= 0 || !VisiblePart(m_pDC, area, visible)) {
        return;
    }
    const double dr = (c2.r - c1.r) / extent, dg = (c2.g - c1.g) / extent, db = (c2.b - c1.b) / extent;
    const double m = std::max({std::fabs(dr), std::fabs(dg), std::fabs(db)});
    // A band is three times the whole number of pixels in which the fastest channel changes by one
    // level, and at least 3. Black to white over 510 pixels changes by 0.5 a pixel, which gives
    // bands of 6. If the colours differ by less than one level in all, a single band covers
    // everything.
    int band = m >= 1.0 / extent ? 3 * std::max(1, SRGTrunc(std::floor(1.0 / m))) : SRGTrunc(3 * extent);
    band = std::max(band, 3);
    // The bands from the area's start, drawn from the first one the context shows.
    const long long start = vertical ? area.top : area.left;
    const long long end = vertical ? visible.bottom : visible.right;
    const long long first = ((vertical ? visible.top : visible.left) - start) / band;
    Colour current = c1;
    // The colour must be moved on by the bands that are skipped. With bands of 6 from 0 and the
    // visible part starting at 20, first is 3 and painting starts at 18 with three steps added, so
    // a partial repaint matches the rest.
    current.r += first * band * dr;
    current.g += first * band * dg;
    current.b += first * band * db;
    for (long long at = start + first * band; at < end; at += band) {
        const int from = static_cast<int>(at);
        const int next = static_cast<int>(std::min(end, at + band));
        const RECT strip =
            vertical ? RECT{area.left, from, area.right, next} : RECT{from, area.top, next, area.bottom};
        CBrush brush;
        brush.CreateSolidBrush(current.Ref());
        m_pDC->FillRect(&strip, &brush);
        current.r += band * dr;
        current.g += band * dg;
        current.b += band * db;
    }
}

void SRGraphComponent::DrawAngledShade(const SRGraphStyle& style, const RECT& area) {
    // The angle is folded into one quarter turn: 100 degrees shades like 10, and -30 like 30.
    double a = std::fabs(std::fmod(style.m_dShadeAngle * kSRGRadiansPerDegree, kSRGQuarterTurn));
    const double fiveDegrees = 0.08726646111111111;
    // Close to an axis a cell's side, t divided by the sine or cosine, would grow without limit,
    // so within five degrees the straight shade takes over.
    if (a < fiveDegrees) {
        DrawShadeFill(style, 'h', area);
        return;
    }
    if (a > kSRGQuarterTurn - fiveDegrees) {
        DrawShadeFill(style, 'v', area);
        return;
    }
    const Colour c1(style.m_crSecond);
    const Colour c2(style.m_crThird);
    const double w = static_cast<double>(area.right) - area.left;
    const double h = static_cast<double>(area.bottom) - area.top;
    const double d = std::hypot(w, h);
    // This is the diagonal's length measured along the gradient, plus a fifth. For a square of 100
    // at 45 degrees the diagonal is 141.4 and lies along the gradient, which gives 169.7.
    const double length = std::cos(a - std::asin(h / d)) * d * 1.2;
    const double dr = (c2.r - c1.r) / length, dg = (c2.g - c1.g) / length, db = (c2.b - c1.b) / length;
    const double m = std::max({std::fabs(dr), std::fabs(dg), std::fabs(db)});
    // The area gets one plain colour when the fastest channel changes by less than two levels over
    // the whole length. Written as a negated comparison, the first test also catches a length that
    // is not a number, as from a zero diagonal.
    if (!(length > 0.0) || 2.0 / length > m) {
        CBrush brush;
        brush.CreateSolidBrush(c1.Ref());
        m_pDC->FillRect(&area, &brush);
        return;
    }
    RECT visible{};
    if (!VisiblePart(m_pDC, area, visible)) {
        return;
    }
    // t is the step along the gradient: 2 pixels, or as many as two colour levels take. At 0.5
    // levels a pixel t is 4, and at 45 degrees the cells are 6 by 6. Rounding must not reach 0,
    // since sx and sy are divisors and loop steps below.
    const double t = 2.0 * std::max(1.0, 1.0 / m);
    const int sx = std::max(1, SRGRound(t / std::cos(a)));
    const int sy = std::max(1, SRGRound(t / std::sin(a)));
    // Staircases of cells sx by sy from the area's top-left corner, rising to the right: the cell in column i
    // and row j belongs to staircase i + j, whose colour is t x (i + j) along the gradient. Only the cells
    // the context shows are painted, and none of a staircase past the gradient's length.
    const long long staircases = static_cast<long long>(std::ceil(length / t));
    const long long firstColumn = std::max(0LL, (visible.left - static_cast<long long>(area.left)) / sx);
    const long long firstRow = std::max(0LL, (visible.top - static_cast<long long>(area.top)) / sy);
    // The last cells of a row or column reach past the area: the clip keeps the painting inside it.
    const int saved = m_pDC->SaveDC();
    m_pDC->IntersectClipRect(area.left, area.top, area.right, area.bottom);
    for (long long j = firstRow; area.top + j * sy < visible.bottom; ++j) {
        // The staircase number rises with i, so the row can stop at the first cell past the
        // gradient.
        for (long long i = firstColumn; area.left + i * sx < visible.right && i + j < staircases; ++i) {
            const double k = static_cast<double>(i + j) * t;
            Colour colour = c1;
            colour.r += k * dr;
            colour.g += k * dg;
            colour.b += k * db;
            CBrush brush;
            brush.CreateSolidBrush(colour.Ref());
            const int x = static_cast<int>(area.left + i * sx);
            const int y = static_cast<int>(area.top + j * sy);
            const RECT cell{x, y, x + sx, y + sy};
            m_pDC->FillRect(&cell, &brush);
        }
    }
    m_pDC->RestoreDC(saved);
}

// ---- Bitmaps and pictures

CBitmap* SRGraphComponent::LoadResourceBitmap(const CString& name) {
    if (name.IsEmpty()) {
        return nullptr;
    }
    if (m_pResourceBitmap && name == m_strResourceBitmap) {
        return m_pResourceBitmap;
    }
    delete m_pResourceBitmap;
    m_pResourceBitmap = nullptr;
    m_strResourceBitmap = name;
    HBITMAP handle = SRGLoadBitmapResource(name);
    if (!handle) {
        return nullptr;
    }
    m_pResourceBitmap = new CBitmap;
    m_pResourceBitmap->Attach(handle);
    return m_pResourceBitmap;
}

// Paints a bitmap over the area, stretched to fit or repeated as tiles. A missing or empty bitmap
// is accepted and paints nothing, so the results of the loaders can be passed in unchecked.
void SRGraphComponent::DrawBitmapFill(CBitmap* bitmap, const SRGraphStyle& style, const RECT& area) {
    BITMAP info{};
    if (!bitmap || !bitmap->m_hObject || !bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) {
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(m_pDC);
    CBitmap* old = memory.SelectObject(bitmap);
    if (style.m_dwSecondary & SRGS_STRETCH) {
        m_pDC->StretchBlt(area.left, area.top, area.right - area.left, area.bottom - area.top, &memory, 0, 0,
                          info.bmWidth, info.bmHeight, SRCCOPY);
    } else {
        // Tiles grow with the printer's scale so that they do not shrink to specks on paper. The
        // minimum of 1 keeps the division and the loops below from working with a step of 0.
        const int tileWidth = std::max(1, SRGTrunc(info.bmWidth * PrinterScaleX(m_pDC)));
        const int tileHeight = std::max(1, SRGTrunc(info.bmHeight * PrinterScaleY(m_pDC)));
        // The tiles from the area's corner, those the context shows.
        RECT visible{};
        if (VisiblePart(m_pDC, area, visible)) {
            // Rounding down to a whole tile keeps the pattern aligned with the area's corner: with
            // tiles of 32 from 0 and the visible part starting at 70, the first tile is at 64.
            const long long left =
                area.left + (visible.left - static_cast<long long>(area.left)) / tileWidth * tileWidth;
            const long long top =
                area.top + (visible.top - static_cast<long long>(area.top)) / tileHeight * tileHeight;
            for (long long y = top; y < visible.bottom; y += tileHeight) {
                for (long long x = left; x < visible.right; x += tileWidth) {
                    m_pDC->StretchBlt(static_cast<int>(x), static_cast<int>(y), tileWidth, tileHeight,
                                      &memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
                }
            }
        }
    }
    // The bitmap outlives this method, and a bitmap still selected into a context can be neither
    // deleted nor selected into another one.
    memory.SelectObject(old);
}

// Puts the fallback bitmap into m_pPicture in place of what was there; null means that it could
// not be loaded either.
CBitmap* SRGraphComponent::GetBitmap() {
    if (!m_pPicture) {
        m_pPicture = new CBitmap;
    }
    m_pPicture->DeleteObject();
    m_pPicture->Attach(SRGLoadBitmapResource(MAKEINTRESOURCEW(IDB_SRG_NO_PICTURE)));
    return m_pPicture->m_hObject ? m_pPicture : nullptr;
}

// Returns the picture of a style, trying in turn the one already held, the file, the fallback
// bitmap and SupplyPicture. The component keeps ownership of the result.
CBitmap* SRGraphComponent::LoadPicture(SRGraphStyle& style) {
    // Both flags are needed: the style's tells that its picture was loaded, the component's that
    // m_pPicture holds one. Clearing either makes the next call load afresh.
    if (style.HasThird(SRGT_PICTURE_LOADED) && m_bPictureLoaded && m_pPicture && m_pPicture->m_hObject) {
        return m_pPicture;
    }
    if (!m_pPicture) {
        m_pPicture = new CBitmap;
    }
    m_pPicture->DeleteObject();
    m_bPictureLoaded = FALSE;
    if (!style.m_strPictureName.IsEmpty()) {
        HBITMAP handle = SRGReadPictureFile(style.m_strPictureName, m_pDC);
        if (handle) {
            m_pPicture->Attach(handle);
            m_bPictureLoaded = TRUE;
        }
    }
    if (!m_bPictureLoaded) {
        // The fallback counts as loaded, so a file that cannot be read is not tried again at each
        // drawing.
        m_bPictureLoaded = GetBitmap() != nullptr;
    }
    if (m_bPictureLoaded) {
        style.SetThird(SRGT_PICTURE_LOADED, TRUE);
    } else {
        // A picture supplied this way does not set the style's flag.
        m_bPictureLoaded = SupplyPicture(m_pPicture);
    }
    return m_pPicture->m_hObject ? m_pPicture : nullptr;
}
