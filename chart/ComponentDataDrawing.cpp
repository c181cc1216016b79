// The component toolkit with which the display routines draw data: lines and ribbons, bars and 3D boxes,
// symbols, markers, line ends and value tags.
#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/ChartStrings.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGDisplayBase.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphComponent.h"
#include "chart/SRGraphData.h"
#include "chart/SRGraphLabelBlock.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>

HBITMAP SRGLoadBitmapResource(LPCTSTR name);

namespace {
// The pen style of a line kind: 1-4 solid, 5 dash, 6 dot, 7 dash-dot, 8 dash-dot-dot; -1 for the default
// pen.
int LineKindPenStyle(int kind) {
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
        return PS_SOLID;
    case 5:
        return PS_DASH;
    case 6:
        return PS_DOT;
    case 7:
        return PS_DASHDOT;
    case 8:
        return PS_DASHDOTDOT;
    default:
        return -1;
    }
}
} // namespace

// Draws one segment of a data line. A lineKind of 0 takes the style's own kind, and if that is 0
// as well nothing is drawn, not even a ribbon. The palette code colours the pen of kind 1 and the
// ribbon; other kinds with a pen style use the style's line colour and width.
void SRGraphComponent::DrawDataLine(int x0, int y0, int x1, int y1, SRGraphStyle* style, int paletteCode,
                                    int lineKind, SRGraphData*) {
    if (!m_bDrawing || !m_pDC) {
        return;
    }
    SRGraphStyle fallback;
    if (!style) {
        style = &fallback;
    }
    SelectPen(paletteCode, style->m_nLineWidth);
    const int kind = lineKind == 0 ? style->GetLineKind() : lineKind;
    if (kind == 0) {
        return;
    }
    // With a transparent background the gaps of dashed pens show what lies beneath instead of
    // being painted over.
    const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
    // Shape 11 draws a ribbon: the segment and its copy shifted w to the right and w up. From
    // (0,100) to (50,80) with w = 10 the corners are (0,100), (10,90), (60,70) and (50,80).
    if (style->GetShapeKind() == 0x0B) {
        const int w = style->HasOption(SRGO_FIXED_SIZES) ? SRGTrunc(style->m_dSecondLimit) : 10;
        const POINT ribbon[5] = {{x0, y0}, {x0 + w, y0 - w}, {x1 + w, y1 - w}, {x1, y1}, {x0, y0}};
        // Fill kind 0x20 paints m_crSecond, so the palette colour goes into a copy and the
        // caller's style stays unchanged.
        SRGraphStyle coloured(*style);
        coloured.m_crSecond = SRGPaletteColour(paletteCode);
        FillPolygon(ribbon, 5, &coloured, 0x20);
    } else {
        CPen* pen = nullptr;
        if (kind == 1) {
            pen = m_pPalettePen;
        } else {
            const int penStyle = LineKindPenStyle(kind);
            pen = penStyle < 0 ? GetDefaultPen() : GetPen(penStyle, style->m_nLineWidth, style->m_crLine);
        }
        CPen* old = pen ? m_pDC->SelectObject(pen) : nullptr;
        m_pDC->MoveTo(x0, y0);
        m_pDC->LineTo(x1, y1);
        if (old) {
            m_pDC->SelectObject(old);
        }
    }
    m_pDC->SetBkMode(oldMode);
}

// Draws a segment with what belongs to its shape kind: symbols and line ends, a marker, a value
// tag or the end hook. symbolEnds counts for shapes 1, 3 and 18 alone: 0 puts a symbol at the
// start, 1 at the end, 2 at both.
void SRGraphComponent::DrawDataObject(int x0, int y0, int x1, int y1, SRGraphStyle* style, int symbolEnds,
                                      SRGraphData* item) {
    if (!style) {
        return;
    }
    const int shape = style->GetShapeKind();
    auto line = [&] {
        // DrawOutline reads line kind 2 as black; a data line of that kind takes the palette pen
        // (1) instead, so it keeps its series' colour. Kind 0 passes through and draws no line.
        DrawDataLine(x0, y0, x1, y1, style, m_nPaletteCode, style->GetLineKind() == 2 ? 1 : style->GetLineKind(), item);
    };
    switch (shape) {
    case 0:
        break;
    case 1:
    case 3:
    case 18: {
        line();
        if (symbolEnds == 0 || symbolEnds == 2) {
            // The null item keeps the symbol from drawing a value tag.
            DrawDataSymbol(x0, y0, style, nullptr);
        }
        if (symbolEnds == 1 || symbolEnds == 2) {
            DrawDataSymbol(x1, y1, style, nullptr);
        }
        // The line ends take their angle in degrees and with the sign reversed. They come after
        // the line and the symbols and so lie on top of them.
        const double angle = -SegmentAngle(x0, y0, x1, y1) * kSRGDegreesPerRadian;
        DrawLineEnd(x0, y0, style, 1, angle);
        DrawLineEnd(x1, y1, style, 2, angle);
        break;
    }
    case 2:
        DrawDataSymbol(x1, y1, style, nullptr);
        break;
    case 4:
    case 11:
        line();
        if (item) {
            DrawValueTag(x1, y1, item);
        }
        break;
    case 12:
    case 13:
    case 14:
        line();
        DrawMarker(x1, y1, style, nullptr);
        break;
    default:
        line();
        DrawDataEndHook(x1, y1, style, item);
        break;
    }
}

CSize SRGraphComponent::GetDepthOffset() {
    // The depth comes from the component's own style, not from the style of the bar being drawn,
    // so the boxes of one component share it. Without fixed sizes it is 10, scaled for the printer
    // in each direction.
    const double depth = m_style.HasOption(SRGO_FIXED_SIZES) ? SRGTrunc(m_style.m_dSecondLimit) : 10.0;
    return CSize(SRGRound(depth * PrinterScaleX(m_pDC)), SRGRound(depth * PrinterScaleY(m_pDC)));
}

// Draws a bar in the shape its kind asks for, then its value tag. The group and item numbers go
// with each face or polygon to the chart's feedback, and to the highlighting. A kind of 0 is taken
// from the style; if that is 0 too, neither shape nor tag appears.
void SRGraphComponent::DrawDataBar(int left, int top, int right, int bottom, int group, int item,
                                   SRGraphStyle* style, int kind, SRGraphData* data) {
    if (!style || !m_pDC) {
        return;
    }
    SRGraphStyle highlighted;
    if (style->GetHighlight()) {
        // Highlighting changes a copy, so the style that was passed in keeps its normal look for
        // the next drawing.
        highlighted = *style;
        HighlightLine(group, item, highlighted);
        style = &highlighted;
    }
    // The corners may come in either order, as when a bar runs down from its base line. From here
    // on a is the left, b the top, c the right and d the bottom edge.
    const int a = std::min(left, right), c = std::max(left, right);
    const int b = std::min(top, bottom), d = std::max(top, bottom);
    if (kind == 0) {
        // Shape kind 6 becomes 0x600, the 3D box, and 17 becomes 0x1100, the circle.
        kind = style->GetShapeKind() * 0x100;
    }
    if (kind == 0) {
        return;
    }
    // Line kind 1 would outline a palette fill in the fill's own colour, so it becomes black (2).
    // The 0 leaves the choice to DrawOutline, which asks the style.
    const int outlineKind = style->GetLineKind() == 1 ? 2 : 0;
    auto face = [&](const POINT (&points)[5]) {
        if (m_pChart) {
            // The feedback gets the same points that are filled, so a box answers for its item on
            // its top and side as well as its front.
            m_pChart->AddFeedbackPolygon(points, 5, group, item);
        }
        FillPolygon(points, 5, style, 0);
    };
    switch (kind) {
    case 0x600: {
        // The depth the plot was reduced by.
        const CSize depth = GetDepthOffset();
        const int dx = depth.cx, dy = depth.cy;
        // With a = 10, b = 20, c = 30, d = 60 and a depth of 10 by 10, the top face is (10,20),
        // (30,20), (40,10), (20,10) and the side runs (30,20), (40,10), (40,50), (30,60). The
        // front keeps the bar's own rectangle, so its height still reads as the value.
        const POINT topFace[5] = {{a, b}, {c, b}, {c + dx, b - dy}, {a + dx, b - dy}, {a, b}};
        const POINT side[5] = {{c, b}, {c + dx, b - dy}, {c + dx, d - dy}, {c, d}, {c, b}};
        const POINT front[5] = {{a, b}, {c, b}, {c, d}, {a, d}, {a, b}};
        struct Face {
            const POINT* points;
            int pattern;
            int rop;
        };
        // R2_MERGEPEN combines the pattern with the colour by OR, which can only lighten the top;
        // R2_MASKPEN combines them by AND, which can only darken the side. The front has pattern 0
        // and stays plain.
        const Face faces[3] = {{topFace, IDB_SRG_SPARSE_TOP, R2_MERGEPEN},
                               {side, IDB_SRG_SPARSE_SIDE, R2_MASKPEN},
                               {front, 0, 0}};
        for (const Face& f : faces) {
            // The table holds plain pointers, while the face lambda takes an array of exactly five
            // points. The cast is valid because each entry points to such an array; a face with
            // another number of points would not fit here.
            const POINT(&points)[5] = *reinterpret_cast<const POINT(*)[5]>(f.points);
            face(points);
            if (f.pattern && m_style.HasOption(SRGO_PATTERN_SHADING)) {
                ShadePolygon(f.points, 5, f.pattern, f.rop);
            }
            DrawOutline(f.points, 5, style, outlineKind);
        }
        break;
    }
    case 0x700:
        // This kind draws no shape of its own but still reaches the value tag below.
        break;
    case 0xA00:
    case 0x1100: {
        SRGCompiledPolygon* shape = nullptr;
        if (kind == 0x1100) {
            if (m_pChart) {
                m_pChart->GetShape(CString(SRG_STOCK_SHAPE) + u"CIRCLE", nullptr, shape, 0.0);
            }
        } else {
            // The component's own shapes come before a loaded one; the first whose name matches
            // ends the search.
            for (POSITION pos = m_shapes.GetHeadPosition(); pos && !shape;) {
                auto* own = static_cast<SRGCompiledPolygon*>(m_shapes.GetNext(pos));
                if (own->GetName() == style->m_strShapeName) {
                    shape = own;
                }
            }
            if (!shape) {
                shape = LoadPolygon(style->m_strShapeName, u"POLYGON");
            }
        }
        if (!shape) {
            // This leaves the switch, not the method: a bar whose shape cannot be found still gets
            // its tag.
            break;
        }
        POINT* points = shape->FitToRect(RECT{a, b, c, d});
        const int count = shape->GetPointCount();
        if (m_pChart) {
            m_pChart->AddFeedbackPolygon(points, count, group, item);
        }
        FillPolygon(points, count, style, 0);
        DrawOutline(points, count, style, outlineKind);
        break;
    }
    case 0x1300:
        // The bar shrinks to a line up its middle, from bottom to top, with the style's own line
        // kind. The next case does the same across, from right to left.
        DrawDataLine((a + c) / 2, d, (a + c) / 2, b, style, m_nPaletteCode, 0, data);
        break;
    case 0x1400:
        DrawDataLine(c, (b + d) / 2, a, (b + d) / 2, style, m_nPaletteCode, 0, data);
        break;
    default: {
        const POINT box[5] = {{a, b}, {c, b}, {c, d}, {a, d}, {a, b}};
        face(box);
        // A bar a pixel or two thin would be all outline: many bars side by side read as one black block
        // rather than in their series' colours.
        if (std::min(c - a, d - b) >= 3) {
            DrawOutline(box, 5, style, outlineKind);
        }
        break;
    }
    }
    if (!data) {
        return;
    }
    const int cx = (a + c) / 2, cy = (b + d) / 2;
    // Positions run clockwise from the top left corner (1) to the bottom left (7); 8 is the centre
    // and 0 or any other value the middle of the left edge. DrawValueTag uses the same numbers to
    // move the text away from the point chosen here, so both must change together.
    switch (data->GetStyle().GetTagPosition()) {
    case 1:
        DrawValueTag(a, b, data);
        break;
    case 2:
        DrawValueTag(cx, b, data);
        break;
    case 3:
        DrawValueTag(c, b, data);
        break;
    case 4:
        DrawValueTag(c, cy, data);
        break;
    case 5:
        DrawValueTag(c, d, data);
        break;
    case 6:
        DrawValueTag(cx, d, data);
        break;
    case 7:
        DrawValueTag(a, d, data);
        break;
    case 8:
        DrawValueTag(cx, cy, data);
        break;
    default:
        DrawValueTag(a, cy, data);
        break;
    }
}

// Finds the symbol's name from the style's shape kind, sizes the shape around the point and fills
// and outlines it. A symbol that has no name or cannot be found is left out, yet its tag is still
// drawn.
void SRGraphComponent::DrawDataSymbol(int x, int y, SRGraphStyle* style, SRGraphData* item) {
    if (!style) {
        return;
    }
    SRGraphStyle highlighted;
    if (style->GetHighlight()) {
        highlighted = *style;
        HighlightSymbol(highlighted);
        style = &highlighted;
    }
    CString name;
    switch (style->GetShapeKind() * 0x100) {
    case 0:
        return;
    case 0x100:
        // The low three bits of the palette code pick one of eight symbol names.
        name = ChartString(IDS_SRG_SYMBOL_FIRST + (m_nPaletteCode & 7));
        break;
    case 0x200:
    case 0x300: {
        name = style->m_strShapeName.IsEmpty() ? ChartString(IDS_SRG_SYMBOL_FIRST + (m_nPaletteCode & 7))
                                               : style->m_strShapeName;
        // The name may hold a pair for DrawLineEnd, parted by a bar; the symbol takes the part
        // before it.
        const int bar = name.Find(u'|');
        if (bar >= 0) {
            name = name.Left(bar);
        }
        break;
    }
    case 0xC00:
    case 0xD00:
    case 0xE00:
        DrawMarker(x, y, style, item);
        // DrawMarker has drawn the tag as well, so going on would draw it twice.
        return;
    default:
        name = style->m_strShapeName;
        break;
    }
    SRGCompiledPolygon* shape = nullptr;
    if (!name.IsEmpty() && m_pChart && m_pChart->GetShape(name, u"WIGETS", shape, 0.0) && shape) {
        const WholeMark whole(*this, x, y);
        const int savedCode = m_nPaletteCode;
        // The low three bits have chosen the symbol, and the rest choose the colour: code 10 gives
        // the third symbol (10 & 7 = 2) in colour 1 (10 >> 3). The full code must be put back
        // afterwards, since later drawing reads the same member.
        m_nPaletteCode >>= 3;
        if (style->HasOption(SRGO_FIXED_SIZES)) {
            const int w = SRGTrunc(10 * style->m_dThirdLimit);
            // The height is negative for a positive limit, so bottom + h is the upper edge. With
            // both limits 1, w is 10 and h is -10, and the rectangle reaches from y - 5 to y + 5.
            const int h = SRGTrunc(-10 * style->m_dFirstLimit);
            const int left = x - w / 2;
            const int bottom = y - h / 2;
            shape->FitToRect(RECT{left, bottom + h, left + w, bottom});
        } else if (IsPrinting()) {
            const int w = SRGTrunc(10 * PrinterScaleX(m_pDC));
            const int h = SRGTrunc(-10 * PrinterScaleY(m_pDC));
            const int left = x - w / 2;
            const int bottom = y - h / 2;
            shape->FitToRect(RECT{left, bottom + h, left + w, bottom});
        } else {
            // On the screen the shape keeps its natural size and is merely moved to the point.
            shape->SetScaleX(1.0);
            shape->SetScaleY(1.0);
            shape->PlaceAt(x, y);
        }
        // Fitting and placing compile the points; GetPoints hands them out as they stand.
        const int count = shape->GetPointCount();
        POINT* placed = shape->GetPoints();
        FillPolygon(placed, count, style, 0);
        DrawOutline(placed, count, style, style->GetLineKind() == 1 ? 2 : 0);
        m_nPaletteCode = savedCode;
    }
    if (item) {
        DrawValueTag(x, y, item);
    }
}

// Draws a square (13), a triangle (14) or else a circle round the point. Fill kind 1 colours pen
// and brush from the palette; any other uses the style's second colour for both.
void SRGraphComponent::DrawMarker(int x, int y, SRGraphStyle* style, SRGraphData* item) {
    if (!style || !m_pDC) {
        return;
    }
    // Declared ahead of the branch because the brush must live until the old one is selected back.
    CBrush solid;
    CPen* pen = nullptr;
    CBrush* brush = nullptr;
    if (style->GetFillKind() == 1) {
        SelectBrush(m_nPaletteCode, m_pChart ? m_pChart->GetColourCount() : 16);
        SelectPen(m_nPaletteCode, 1);
        pen = m_pPalettePen;
        brush = &m_paletteBrush;
    } else {
        pen = GetPen(PS_SOLID, 1, style->m_crSecond);
        solid.CreateSolidBrush(style->m_crSecond);
        brush = &solid;
    }
    // f is half the marker's width, so 5 gives 10 pixels across. The lower limit applies before
    // the printer's scale: a limit of 1 becomes 2, and at a scale of 6 prints as 12.
    int f = style->HasOption(SRGO_FIXED_SIZES) ? SRGTrunc(style->m_dThirdLimit) : 5;
    if (f <= 1) {
        f = 2;
    }
    if (IsPrinting()) {
        f = SRGTrunc(f * PrinterScaleX(m_pDC));
    }
    CPen* oldPen = m_pDC->SelectObject(pen);
    CBrush* oldBrush = m_pDC->SelectObject(brush);
    const WholeMark whole(*this, x, y);
    switch (style->GetShapeKind()) {
    case 13: {
        const POINT square[5] = {{x - f, y - f}, {x + f, y - f}, {x + f, y + f}, {x - f, y + f}, {x - f, y - f}};
        m_pDC->Polygon(square, 5);
        break;
    }
    case 14: {
        const POINT triangle[4] = {{x, y - f}, {x - f, y + f}, {x + f, y + f}, {x, y - f}};
        m_pDC->Polygon(triangle, 4);
        break;
    }
    default:
        m_pDC->Ellipse(x - f, y - f, x + f, y + f);
        break;
    }
    m_pDC->SelectObject(oldBrush);
    m_pDC->SelectObject(oldPen);
    if (item) {
        DrawValueTag(x, y, item);
    }
}

// Draws the shape at one end of a line. The style's shape name holds both ends, parted by a bar:
// with "A|" end 1 draws A and end 2 draws nothing, and a name with no bar has no ends at all.
void SRGraphComponent::DrawLineEnd(int x, int y, SRGraphStyle* style, int end, double angle) {
    if (!style || !m_pChart) {
        return;
    }
    const CString& names = style->m_strShapeName;
    const int bar = names.Find(u'|');
    if (bar < 0) {
        return;
    }
    const CString part = end == 1 ? names.Left(bar) : names.Mid(bar + 1);
    if (part.IsEmpty()) {
        return;
    }
    SRGCompiledPolygon* shape = nullptr;
    if (!m_pChart->GetShape(part, u"LINE_ENDS", shape, angle) || !shape) {
        return;
    }
    const double size = style->HasOption(SRGO_FIXED_SIZES) ? style->m_dSecondLimit : 10.0;
    // The horizontal scale serves both directions, which keeps a turned shape in proportion. The
    // scales must be set before PlaceAt, which compiles the points.
    const double scale = size * PrinterScaleX(m_pDC);
    shape->SetScaleX(scale);
    shape->SetScaleY(scale);
    shape->PlaceAt(x, y);
    POINT* points = shape->GetPoints();
    const int count = shape->GetPointCount();
    const WholeMark whole(*this, x, y);
    FillPolygon(points, count, style, 0);
    DrawOutline(points, count, style, 0);
}

// Builds the item's tag text, sets it beside the point and hands the label on by the chart's tag
// mode: 2 adds it to the chart, 3 puts it into the shared label block, and other modes draw it at
// once.
void SRGraphComponent::DrawValueTag(int x, int y, SRGraphData* item) {
    if (!m_bDrawing || !item || !m_pChart) {
        return;
    }
    SRGraphStyle& itemStyle = item->GetStyle();
    CString text;
    // Nibble 2 shows the value, 5 the annotation and 6 both, as in "North (12.5)"; any other means
    // no tag.
    switch (itemStyle.GetTagNibble() << 4) {
    case 0x20:
        text.Format(u"%g", item->GetValue(FALSE));
        break;
    case 0x50:
        text = item->GetAnnotation(1);
        break;
    case 0x60:
        text.Format(u"%s (%g)", static_cast<LPCTSTR>(item->GetAnnotation(1)), item->GetValue(FALSE));
        break;
    default:
        return;
    }
    // One label is reused as long as tags are drawn at once. Modes 2 and 3 give the label away and
    // clear the pointer, so that the next tag makes its own instead of changing one already handed
    // over.
    if (!m_pTagLabel) {
        m_pTagLabel = new SRGraphLabel;
    }
    SRGraphLabel* label = m_pTagLabel;
    label->SetParentGraph(m_pChart);
    label->BeginDraw(m_pDC, m_pWindow);
    label->SetText(text);
    label->ApplyItemStyle(itemStyle);
    // A tag stands by its point, on grid lines and the data's lines: its text on a box of the plot's ground.
    label->SetTextBackground(GetPlotGround());
    int ox = 10, oy = 10;
    if (IsPrinting()) {
        ox = SRGTrunc(10 * PrinterScaleX(m_pDC));
        oy = SRGTrunc(10 * PrinterScaleY(m_pDC));
    }
    const int position = itemStyle.GetTagPosition();
    static const int kDx[9] = {-1, -1, 0, 1, 1, 1, 0, -1, 0};
    static const int kDy[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
    // The tables have nine entries, so a higher position must not index them. Position 3 at
    // (100,50) with steps of 10 puts the anchor at (110,40); position 8 stays on the point.
    if (position <= 8) {
        label->SetAnchorPixels(x + kDx[position] * ox, y + kDy[position] * oy);
    }
    switch (m_pChart->GetStyle().GetTagMode()) {
    case 2:
        label->GetStyle().m_strShapeName = SRG_TEMPORARY_TAG;
        m_pChart->AddComponent(label);
        m_pTagLabel = nullptr;
        break;
    case 3: {
        // The tags of a chart share one block, found again by its tag name; the first tag creates
        // it and sets its rules.
        auto* block = dynamic_cast<SRGraphLabelBlock*>(m_pChart->FindTaggedComponent(SRG_TAG_BLOCK));
        if (!block) {
            block = new SRGraphLabelBlock;
            block->GetStyle().m_strShapeName = SRG_TAG_BLOCK;
            block->SetParentGraph(m_pChart);
            block->SetAvoidOverlap(TRUE);
            // The tags keep clear of the scales' labels too.
            block->SetAvoidDrawnTexts(TRUE);
            block->GetStyle().SetTagNibble(0xA);
            block->GetStyle().SetThird(SRGT_LEADER_LINES, m_style.HasThird(SRGT_LEADER_LINES));
            m_pChart->AddComponent(block);
        }
        // These are directions for moving, not the offsets above, and differ from them at 6, which
        // moves sideways, and at 8, which has no offset but still a direction.
        static const int kMoveX[9] = {-1, -1, 0, 1, 1, 1, 1, -1, 1};
        static const double kMoveY[9] = {0.0, -1.0, -1.0, -1.0, 0.0, 1.0, 0.0, 1.0, -1.0};
        if (position <= 8) {
            label->SetMoveFactors(kMoveX[position], kMoveY[position]);
        }
        label->SetMoveMode(FALSE);
        // Pushed off the other tags, one must not leave its chart: in a small chart the stack would run off
        // the picture and over the title.
        block->KeepWithin(GetPixelRect());
        if (const auto* display = dynamic_cast<const SRGDisplayBase*>(this)) {
            block->SlideWithin(display->GetDisplayRect());
        }
        // The block gets the data point itself, not the shifted anchor.
        block->AttachPointLabel(label, POINT{x, y});
        m_pTagLabel = nullptr;
        break;
    }
    default:
        label->SetDrawnMark(1);
        label->DrawComponent(m_pDC, m_pWindow);
        break;
    }
}

// Lays a pattern bitmap over a polygon through a raster operation, so the fill must already be
// there. If the bitmap cannot be loaded the fill stays as it is.
void SRGraphComponent::ShadePolygon(const POINT* points, int count, int pattern, int rop) {
    CBitmap bitmap;
    if (!m_pDC || !bitmap.Attach(SRGLoadBitmapResource(MAKEINTRESOURCEW(pattern)))) {
        return;
    }
    CBrush brush;
    brush.CreatePatternBrush(&bitmap);
    CBrush* oldBrush = m_pDC->SelectObject(&brush);
    HGDIOBJ oldPen = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(NULL_PEN));
    const int oldRop = m_pDC->SetROP2(rop);
    m_pDC->Polygon(points, count);
    m_pDC->SetROP2(oldRop);
    ::SelectObject(m_pDC->m_hDC, oldPen);
    // The pattern brush has to leave the context before it is destroyed at the end of the method.
    m_pDC->SelectObject(oldBrush);
}
