/*
 * Draws a chart part's frame and content, and moves its settings to and from an archive and a text
 * template line. DrawComponent stores the device context and window, lifts the chart's clip and
 * paints fill, shadow, border and content in that order, so later layers cover earlier ones. The
 * depth getters depend on that state: they answer stored values outside a drawing and converted
 * ones while m_bDrawing is set. Clip handling, percent depths and polygon loading need the parent
 * chart, and each has a fallback without one.
 */
#include "chart/SRGraphComponent.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphException.h"
#include "chart/SRGraphLabel.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"

#include <algorithm>
#include <cmath>
#include <iterator>

IMPLEMENT_SERIAL(SRGraphComponent, CObject, VERSIONABLE_SCHEMA | 1)

namespace {
// COLORREF keeps red in the low byte, so the first entry, 0x0000FF, is red and the third,
// 0xFF0000, is blue.
constexpr COLORREF kPaletteColours[16] = {0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                                          0x000080, 0x008080, 0x800000, 0x800080, 0x0080FF, 0x80FF00,
                                          0xFF0080, 0xFF8000, 0x8000FF, 0x00FF80};
// The last entry, PS_NULL, draws nothing: codes whose bits 3 to 5 are all set, such as 56, get an
// invisible pen.
constexpr int kPalettePens[8] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_SOLID, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL};
constexpr int kPaletteHatches[8] = {HS_HORIZONTAL, HS_BDIAGONAL, HS_CROSS,    HS_DIAGCROSS,
                                    HS_FDIAGONAL,  HS_HORIZONTAL, HS_VERTICAL, HS_DIAGCROSS};
// The longest picture name a template gives.
constexpr int kPictureNameMax = 64;
} // namespace

// The mask keeps every code inside the table, negative ones too: 17 gives entry 1 and -1 gives
// entry 15.
COLORREF SRGPaletteColour(int code) {
    return kPaletteColours[code & 15];
}

// Eight consecutive codes share a style: 8 to 15 give PS_DASH. Bit 3 is also part of the colour
// index, so colour and pen style do not vary independently.
int SRGPalettePenStyle(int code) {
    return kPalettePens[(code >> 3) & 7];
}

// The hatch uses the bits above the colour's four, so the two combine freely: code 35 is colour 3
// with hatch 2, HS_CROSS.
int SRGPaletteHatch(int code) {
    return kPaletteHatches[(code >> 4) & 7];
}

SRGraphComponent::SRGraphComponent() : m_nType(IDS_SRG_TYPE_COMPONENT) {
    m_style.SetKind(1);
}

SRGraphComponent::~SRGraphComponent() {
    // The list holds bare pointers that the component owns, so RemoveAll alone would leak the
    // shapes. GetNext moves pos on before the shape it returned is deleted.
    for (POSITION pos = m_shapes.GetHeadPosition(); pos;) {
        delete m_shapes.GetNext(pos);
    }
    m_shapes.RemoveAll();
    delete m_pTagLabel;
    delete m_pPicture;
    delete m_pResourceBitmap;
}

POSITION SRGraphComponent::PreviousComponentPosition() const {
    if (!m_pChart) {
        return nullptr;
    }
    CObList& components = m_pChart->GetComponentList();
    // Find gives null for a component that is not in the list. GetPrev is called only to step pos
    // back; from the head it leaves null, which is the answer for the first component.
    POSITION pos = components.Find(const_cast<SRGraphComponent*>(this));
    if (pos) {
        components.GetPrev(pos);
    }
    return pos;
}

// A raster printer context counts even when the CDC does not report itself as printing. Before any
// context is set the answer is FALSE.
BOOL SRGraphComponent::IsPrinting() const {
    return m_pDC && (m_pDC->IsPrinting() || m_pDC->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER);
}

// Each push needs one PopClipState, or the chart's clip stack goes out of step. Without a chart
// both do nothing, so a pair stays balanced as long as m_pChart does not change in between.
void SRGraphComponent::PushClipState() {
    if (m_pChart) {
        m_pChart->PushClip();
        m_pChart->RemoveClip();
    }
}

void SRGraphComponent::PopClipState() {
    if (m_pChart) {
        m_pChart->PopClip();
    }
}

void SRGraphComponent::LiftClipForMark() {
    PushClipState();
    if (m_pChart && m_pDC) {
        // The texts are cut out after the old clip has been removed, because ExcludeClipRect works
        // on the clip in force at that moment.
        for (const SRGDrawnText& text : m_pChart->GetDrawnTexts()) {
            m_pDC->ExcludeClipRect(text.box.left, text.box.top, text.box.right, text.box.bottom);
        }
    }
}

void SRGraphComponent::SetParentGraph(SRGraph* chart) {
    m_pChart = chart;
    m_rect.SetChart(chart);
    if (chart) {
        // Keeps a copy of the key, so that GetAnnotationKey still has the last chart's answer
        // after the component is detached with null.
        m_nAnnotationKey = chart->GetAnnotationKey();
    }
}

void SRGraphComponent::SetFillColours(COLORREF second, COLORREF third) {
    m_style.m_crSecond = second;
    m_style.m_crThird = third;
}

void SRGraphComponent::SetRect(double left, double top, double right, double bottom) {
    m_rect.SetValues(left, top, right, bottom);
}

void SRGraphComponent::SetUnitMode(int mode) {
    m_rect.SetUnitModeOnly(mode);
    // Replaces the three depths with the new unit's defaults, so depths of one's own must be set
    // after the unit, not before.
    UpdatePlacement();
}

void SRGraphComponent::UpdatePlacement() {
    // Stored depths carry no unit of their own, hence a set of defaults per unit. Those for
    // millimetres and inches are about the same size: 2.5 mm is roughly 0.1 inch.
    switch (m_rect.GetUnitMode()) {
    case SRG_MILLIMETRES:
        SetDepths(2.5, 5.0, 5.0);
        break;
    case SRG_INCHES:
        SetDepths(0.1, 0.2, 0.2);
        break;
    case SRG_PERCENT:
        SetDepths(1.25, 2.5, 2.5);
        break;
    default:
        SetDepths(5.0, 10.0, 10.0);
        break;
    }
}

// Sets up the drawing state for callers that use the drawing routines directly, without painting a
// frame or touching the clip. EndDraw clears the flag only; the context and window pointers stay.
void SRGraphComponent::BeginDraw(CDC* dc, CWnd* window) {
    m_bDrawing = TRUE;
    m_pDC = dc;
    m_pWindow = window;
}

void SRGraphComponent::DrawComponent(CDC* dc, CWnd* window) {
    // The destructor runs on every way out, exceptions included, so the flag and the clip stack
    // are restored even when a drawing step throws. The object is created after PushClipState so
    // that it never pops a state that was not pushed.
    struct Restore {
        SRGraphComponent& c;
        ~Restore() {
            c.m_bDrawing = FALSE;
            c.PopClipState();
        }
    };
    m_pDC = dc;
    PushClipState();
    Restore restore{*this};
    m_pWindow = window;
    m_bDrawing = TRUE;
    DrawFill();
    DrawShadow();
    DrawBorder();
    Draw();
    // Reached only when all four steps returned normally; a drawing that throws leaves the
    // component marked as changed.
    m_bChanged = FALSE;
}

// ---- Placement and scope

int SRGraphComponent::ContextPixelsPerInch(bool horizontal) const {
    // GetDeviceCaps is answered by the attribute context, so a CDC without one falls back to the
    // screen's resolution.
    if (m_pDC && m_pDC->m_hAttribDC) {
        return m_pDC->GetDeviceCaps(horizontal ? LOGPIXELSX : LOGPIXELSY);
    }
    HDC screen = ::GetDC(nullptr);
    int value = ::GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return value;
}

int SRGraphComponent::ScreenPixelsPerInch(bool horizontal) {
    // Zero means not asked yet. The value is fetched once per direction and then kept for the life
    // of the component.
    int& cached = horizontal ? m_nScreenPixelsX : m_nScreenPixelsY;
    if (cached == 0) {
        HDC screen = ::GetDC(nullptr);
        cached = ::GetDeviceCaps(screen, horizontal ? LOGPIXELSX : LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    return cached;
}

double SRGraphComponent::PrinterScaleX(CDC* dc) {
    const int screen = ScreenPixelsPerInch(true);
    const int device = dc && dc->m_hAttribDC ? dc->GetDeviceCaps(LOGPIXELSX) : screen;
    // A 600 dpi printer against a 96 dpi screen gives 6.25. A screen resolution of zero gives 1.0
    // rather than a division by zero.
    return screen ? static_cast<double>(device) / screen : 1.0;
}

double SRGraphComponent::PrinterScaleY(CDC* dc) {
    const int screen = ScreenPixelsPerInch(false);
    const int device = dc && dc->m_hAttribDC ? dc->GetDeviceCaps(LOGPIXELSY) : screen;
    return screen ? static_cast<double>(device) / screen : 1.0;
}

double SRGraphComponent::GetDepthY() {
    // Outside a drawing the caller gets the value as stored, in the rectangle's unit; during one
    // it is converted for the device. Before SRGHeldMeasure, 0.2 inch at 96 dpi is 19.2 pixels,
    // and 2.5 percent of a drawing 400 high is 10.
    if (!m_bDrawing) {
        return m_dDepthY;
    }
    switch (m_rect.GetUnitMode()) {
    case SRG_MILLIMETRES:
        return SRGHeldMeasure(m_dDepthY * ContextPixelsPerInch(false) * kSRGInchesPerMillimetre);
    case SRG_INCHES:
        return SRGHeldMeasure(m_dDepthY * ContextPixelsPerInch(false));
    case SRG_PERCENT: {
        SIZE size{};
        return SRGHeldMeasure(m_pChart ? m_dDepthY * m_pChart->GetDrawingSize(size).cy * 0.01 : m_dDepthY);
    }
    default:
        // Taking the smaller scale gives both directions the same factor on printers with unequal
        // resolutions: at 600 by 300 dpi against a 96 dpi screen, a depth of 10 becomes 31.25 both
        // ways.
        return SRGHeldMeasure(IsPrinting() ? m_dDepthY * std::min(PrinterScaleX(m_pDC), PrinterScaleY(m_pDC))
                                           : m_dDepthY);
    }
}

double SRGraphComponent::GetDepthX() {
    if (!m_bDrawing) {
        return m_dDepthX;
    }
    // Follows GetDepthY, but with the horizontal resolution and, for percent, the drawing's width.
    switch (m_rect.GetUnitMode()) {
    case SRG_MILLIMETRES:
        return SRGHeldMeasure(m_dDepthX * ContextPixelsPerInch(true) * kSRGInchesPerMillimetre);
    case SRG_INCHES:
        return SRGHeldMeasure(m_dDepthX * ContextPixelsPerInch(true));
    case SRG_PERCENT: {
        SIZE size{};
        return SRGHeldMeasure(m_pChart ? m_dDepthX * m_pChart->GetDrawingSize(size).cx * 0.01 : m_dDepthX);
    }
    default:
        return SRGHeldMeasure(IsPrinting() ? m_dDepthX * std::min(PrinterScaleX(m_pDC), PrinterScaleY(m_pDC))
                                           : m_dDepthX);
    }
}

double SRGraphComponent::GetDepth() {
    if (!m_bDrawing) {
        return m_dDepth;
    }
    // This depth belongs to neither direction, so the two resolutions are averaged: 600 by 300 dpi
    // counts as 450, and 0.1 inch becomes 45 pixels. Percent is taken of the width alone.
    const int resolution = (ContextPixelsPerInch(true) + ContextPixelsPerInch(false)) / 2;
    switch (m_rect.GetUnitMode()) {
    case SRG_MILLIMETRES:
        return SRGHeldMeasure(m_dDepth * resolution * kSRGInchesPerMillimetre);
    case SRG_INCHES:
        return SRGHeldMeasure(m_dDepth * resolution);
    case SRG_PERCENT: {
        SIZE size{};
        return SRGHeldMeasure(m_pChart ? m_dDepth * m_pChart->GetDrawingSize(size).cx * 0.01 : m_dDepth);
    }
    default:
        return SRGHeldMeasure(IsPrinting() ? m_dDepth * std::min(PrinterScaleX(m_pDC), PrinterScaleY(m_pDC))
                                           : m_dDepth);
    }
}

CRect SRGraphComponent::LabelSpace(const CRect& rect) {
    // Border types map to widths in pixels, and those from 8 up ask the virtual
    // GetCustomBorderWidth. Type 4 with both depths at 10 insets each side by 13. The depths are
    // in device pixels only during a drawing, so a call outside one mixes units unless the unit is
    // pixels already.
    int border = 1;
    switch (m_style.GetBorderType()) {
    case 0:
        border = 0;
        break;
    case 3:
        border = 2;
        break;
    case 4:
    case 5:
        border = 3;
        break;
    case 6:
        border = 6;
        break;
    default:
        border = m_style.GetBorderType() >= 8 ? GetCustomBorderWidth() : 1;
        break;
    }
    CRect inner = rect;
    inner.DeflateRect(SRGTrunc(GetDepthX() + border), SRGTrunc(GetDepthY() + border));
    return inner;
}

BOOL SRGraphComponent::IsInScope(int item, int group) const {
    // The item range is open only when both ends are -1, whereas a last group of -1 opens the
    // group range whatever the first group is. Items 2 to -1 therefore match nothing, while groups
    // 2 to -1 match every group. Both ends are inclusive.
    bool itemIn = (m_nFirstItem == -1 && m_nLastItem == -1) || (item >= m_nFirstItem && item <= m_nLastItem);
    bool groupIn = m_nLastGroup == -1 || (group >= m_nFirstGroup && group <= m_nLastGroup);
    return itemIn && groupIn;
}

void SRGraphComponent::GetScope(int& firstItem, int& lastItem, int& firstGroup, int& lastGroup) const {
    firstItem = m_nFirstItem;
    lastItem = m_nLastItem;
    firstGroup = m_nFirstGroup;
    lastGroup = m_nLastGroup;
}

void SRGraphComponent::SetScope(int firstItem, int lastItem, int firstGroup, int lastGroup) {
    m_nFirstItem = firstItem;
    m_nLastItem = lastItem;
    m_nFirstGroup = firstGroup;
    m_nLastGroup = lastGroup;
    m_bChanged = TRUE;
}

void SRGraphComponent::SetAnnotationKey(int key) {
    // A key of -1 means the current one. While a chart is attached GetAnnotationKey answers the
    // chart's key, so the value stored here shows only once the component is detached.
    m_nAnnotationKey = key == -1 ? GetAnnotationKey() : key;
}

int SRGraphComponent::GetAnnotationKey() const {
    return m_pChart ? m_pChart->GetAnnotationKey() : m_nAnnotationKey;
}

POINT SRGraphComponent::RotatePoint(int x, int y, double angle, BOOL radians) {
    // Turns about the origin, so callers add the centre themselves. With y growing downwards a
    // positive angle turns anticlockwise on screen: (10, 0) by 90 degrees becomes (0, -10).
    const double a = radians ? angle : angle * kSRGRadiansPerDegree;
    return POINT{SRGRound(y * std::sin(a) + x * std::cos(a)), SRGRound(y * std::cos(a) - x * std::sin(a))};
}

void SRGraphComponent::Invalidate(CWnd* window) {
    if (!window || !window->GetSafeHwnd() || !m_pChart) {
        return;
    }
    CClientDC dc(window);
    // The client context is local to this call, so the old pointer must be put back before
    // returning or m_pDC would dangle.
    CDC* saved = m_pDC;
    m_pDC = &dc;
    const CRect r = m_rect.GetPixelRect(&dc, window);
    m_pDC = saved;
    switch (m_pChart->GetRedrawMode()) {
    case 1:
    case 256:
        window->InvalidateRect(&r, TRUE);
        break;
    case 16: {
        const int type = m_style.GetShadowType();
        if (type >= 1 && type <= 3) {
            const int s = type == 1 ? 3 : type == 2 ? 8 : 16;
            // Only the two strips the shadow covers are invalidated. For type 2, s is 8, and a
            // rectangle 10,10,110,60 gives 110,18,119,69 on the right and 18,60,111,69 below. The
            // extra 1 is there because InvalidateRect leaves out the right and bottom edges.
            CRect right(r.right, r.top + s, r.right + s + 1, r.bottom + s + 1);
            CRect below(r.left + s, r.bottom, r.right + 1, r.bottom + s + 1);
            window->InvalidateRect(&right, TRUE);
            window->InvalidateRect(&below, TRUE);
        }
        break;
    }
    default:
        break;
    }
}

// ---- Archive

CScale& SRGraphComponent::GetVersionRecord(CScale& out) {
    // A minimum above the maximum, together with the unset flag, is what GetArchiveVersion takes
    // as the sign of a version record; the minimum, here 1.0, is the version number itself.
    out.m_dMax = 0.0;
    out.m_dMin = 1.0;
    out.m_bUnset = TRUE;
    return out;
}

int SRGraphComponent::GetArchiveVersion(CArchive& ar) {
    // Meaningful only after Serialize has loaded m_valueRange, so a derived class has to call the
    // base's Serialize before asking. A range that does not look like a version record gives -1.
    if (ar.IsLoading() && m_valueRange.IsUnset() && m_valueRange.m_dMin > m_valueRange.m_dMax) {
        return SRGTrunc(m_valueRange.m_dMin);
    }
    return -1;
}

void SRGraphComponent::Serialize(CArchive& ar) {
    m_style.Serialize(ar);
    m_rect.Serialize(ar);
    if (ar.IsStoring()) {
        // The version record travels in the place of the value range and is written into
        // m_valueRange itself, so a range set earlier does not survive a save.
        GetVersionRecord(m_valueRange);
    }
    m_valueRange.Serialize(ar);
    if (ar.IsStoring()) {
        // The order is part of the archive format, with last before first in both pairs; the
        // loading branch below has to mirror any change. The casts match the LONG variables that
        // the loader reads into.
        ar << static_cast<LONG>(m_nReservedWord) << static_cast<LONG>(m_nLastItem) << static_cast<LONG>(m_nFirstItem)
           << static_cast<LONG>(m_nLastGroup) << static_cast<LONG>(m_nFirstGroup);
        ar << m_dDepth << m_dDepthY << m_dDepthX;
        ar << static_cast<LONG>(m_nType);
        return;
    }
    // The type is read although it is not kept, because whatever a derived class stored next
    // starts right after it.
    LONG reserved = 0, lastItem = 0, firstItem = 0, lastGroup = 0, firstGroup = 0, type = 0;
    ar >> reserved >> lastItem >> firstItem >> lastGroup >> firstGroup;
    ar >> m_dDepth >> m_dDepthY >> m_dDepthX;
    // The stored type id is that of the class, which the object knows already: taking it from the archive
    // would let damaged data pass one kind of component off as another.
    ar >> type;
    m_nReservedWord = reserved;
    m_nLastItem = lastItem;
    m_nFirstItem = firstItem;
    m_nLastGroup = lastGroup;
    m_nFirstGroup = firstGroup;
    m_bChanged = TRUE;
}

// ---- Template common part

int SRGraphComponent::ReadTemplateCommonPart(const CString& text) {
    float left = 0, top = 0, right = 0, bottom = 0;
    int unit = 0, border = 0, fill = 0, shadow = 0, used = 0;
    // The %n is not counted in the result, hence the test against 8. It stores how many characters
    // were read, trailing blanks included, which is where the fill's own fields begin.
    if (swscanf(text, u"%g %g %g %g %d %d %d %d %n", &left, &top, &right, &bottom, &unit, &border, &fill, &shadow,
                &used) < 8) {
        ThrowSRGraphException(SRGE_TEMPLATE_COMPONENT);
    }
    // Checked before the switch, whose default case would otherwise take an unknown kind for one
    // without fields.
    if (fill < 0 || fill > 5) {
        ThrowSRGraphException(SRGE_TEMPLATE_FILL);
    }
    const CString rest = text.Mid(used);
    // Elements 0 to 2 are the second colour, 3 to 5 the third and 6 the shade angle. Those a fill
    // kind does not read stay 0, so they reset the style to black and no angle.
    int c[7] = {0, 0, 0, 0, 0, 0, 0};
    int more = 0, flag = 0;
    // The line holds at most 254 characters: a name read from it fits.
    TCHAR name[kSRGTemplateLineMax + 2] = {0};
    bool picture = false;
    switch (fill) {
    case 1:
        if (swscanf(rest, u"%d %d %d %n", &c[0], &c[1], &c[2], &more) < 3) {
            ThrowSRGraphException(SRGE_TEMPLATE_FILL);
        }
        break;
    case 2:
    case 3:
        if (swscanf(rest, u"%d %d %d %d %d %d %n", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &more) < 6) {
            ThrowSRGraphException(SRGE_TEMPLATE_FILL);
        }
        break;
    case 4:
        if (swscanf(rest, u"%d %d %d %d %d %d %d %n", &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &more) < 7) {
            ThrowSRGraphException(SRGE_TEMPLATE_FILL);
        }
        break;
    case 5:
        // The name must have at least one character, and a forward slash or colon is not accepted,
        // so empty quotes or such a path end in SRGE_TEMPLATE_FILL.
        if (swscanf(rest, u" \"%[0-9a-zA-Z-_. ]\" %d %n", name, &flag, &more) < 2) {
            ThrowSRGraphException(SRGE_TEMPLATE_FILL);
        }
        picture = true;
        break;
    default:
        break;
    }
    // Nothing in the component is changed before this point, so a line rejected above leaves it as
    // it was.
    SetRect(left, top, right, bottom);
    SetUnitMode(unit);
    // Packs border in bits 0 to 3, shadow in 4 to 7 and fill in 8 to 11: fill 2, shadow 1 and
    // border 4 give 0x214. The assignment replaces the whole word, clearing its other flags, and a
    // border or shadow above 15 loses its high bits.
    m_style.m_dwSecondary = static_cast<DWORD>(fill & 15) * 0x100 + static_cast<DWORD>(shadow & 15) * 0x10 +
                            static_cast<DWORD>(border & 15);
    // Components outside 0 to 255 wrap instead of failing: 256 becomes 0 and -1 becomes 255.
    auto colour = [](int r, int g, int b) { return RGB(r & 0xFF, g & 0xFF, b & 0xFF); };
    m_style.m_crSecond = colour(c[0], c[1], c[2]);
    m_style.m_crThird = colour(c[3], c[4], c[5]);
    m_style.m_dShadeAngle = c[6];
    m_style.SetPictureName(picture ? CString(name).Left(kPictureNameMax) : CString());
    // The flag stays 0 for every fill but a picture, so those kinds end up with SRGS_STRETCH set
    // as well.
    m_style.m_dwSecondary = flag == 0 ? (m_style.m_dwSecondary | SRGS_STRETCH) : (m_style.m_dwSecondary & ~SRGS_STRETCH);
    // Tells the caller how much of the text was consumed, so that the type's own part can be read
    // from there.
    return used + more;
}

void SRGraphComponent::WriteTemplateCommonPart(SRGTemplateWriter& writer) {
    const int fill = m_style.GetFrameFillKind();
    // Field order must match ReadTemplateCommonPart, and the trailing blank separates the next
    // part. With %g a coordinate keeps six significant digits: 123.4567 is written as 123.457.
    writer.WriteFormat(u"%g %g %g %g %d %d %d %d ", m_rect.m_dLeft, m_rect.m_dTop, m_rect.m_dRight, m_rect.m_dBottom,
                       m_rect.GetUnitMode(), m_style.GetBorderType(), fill, m_style.GetShadowType());
    const COLORREF a = m_style.m_crSecond;
    const COLORREF b = m_style.m_crThird;
    switch (fill) {
    case 1:
        writer.WriteFormat(u"%d %d %d ", GetRValue(a), GetGValue(a), GetBValue(a));
        break;
    case 2:
    case 3:
        writer.WriteFormat(u"%d %d %d %d %d %d ", GetRValue(a), GetGValue(a), GetBValue(a), GetRValue(b),
                           GetGValue(b), GetBValue(b));
        break;
    case 4:
        writer.WriteFormat(u"%d %d %d %d %d %d %g ", GetRValue(a), GetGValue(a), GetBValue(a), GetRValue(b),
                           GetGValue(b), GetBValue(b), m_style.m_dShadeAngle);
        break;
    case 5:
        // The reader stretches on 0, so a stretched picture is written as 0: a template written and read
        // back keeps the component's choice.
        writer.WriteFormat(u"\"%s\" %d ", static_cast<LPCTSTR>(m_style.m_strPictureName),
                           (m_style.m_dwSecondary & SRGS_STRETCH) ? 0 : 1);
        break;
    default:
        break;
    }
}

void SRGraphComponent::WriteTemplate(SRGTemplateWriter& writer) {
    // One component is one line. The keyword comes first and the common part before the type's
    // own, the same order in which the reader's returned offset moves on.
    WriteTemplateKeyword(writer);
    WriteTemplateCommonPart(writer);
    WriteTemplateTypePart(writer);
    WriteTemplateExtraPart(writer);
    writer.WriteText(u"\n");
}

// ---- Highlights and helpers

void SRGraphComponent::HighlightInvertLine(SRGraphStyle& style) {
    // Flips all three colour components, so red, 0x0000FF, becomes cyan, 0xFFFF00. The style is
    // edited in place: callers that need the old width and line kind must pass a copy.
    style.m_crLine ^= 0xFFFFFF;
    style.m_nLineWidth = 3;
    style.SetLineKind(4);
}

void SRGraphComponent::HighlightSymbol(SRGraphStyle& style) {
    style.SetOption(SRGO_FIXED_SIZES, TRUE);
    style.m_dFirstLimit = 3.0;
    style.m_dThirdLimit = 3.0;
}

// The base ignores group and item and makes every line red; the parameters let an override tell
// lines apart.
void SRGraphComponent::HighlightLine(int, int, SRGraphStyle& style) {
    style.m_nLineWidth = 3;
    style.m_crLine = 0x0000FF;
    style.SetLineKind(4);
}

void SRGraphComponent::OffsetPoints(POINT* points, int count, int dx, int dy) {
    for (int i = 0; i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
}

CRect SRGraphComponent::GetPointsBounds(const POINT* points, int count) const {
    if (count <= 0) {
        return CRect();
    }
    // Starting from the first point rather than an empty rectangle keeps 0,0 out of the bounds.
    // Right and bottom are the largest coordinates themselves, so a single point has width 0, and
    // x values 10 and 30 give 20.
    CRect r(points[0].x, points[0].y, points[0].x, points[0].y);
    for (int i = 1; i < count; ++i) {
        r.left = std::min<LONG>(r.left, points[i].x);
        r.top = std::min<LONG>(r.top, points[i].y);
        r.right = std::max<LONG>(r.right, points[i].x);
        r.bottom = std::max<LONG>(r.bottom, points[i].y);
    }
    return r;
}

SIZE SRGraphComponent::GetPointsExtent(const POINT* points, int count) const {
    CRect r = GetPointsBounds(points, count);
    return SIZE{r.Width(), r.Height()};
}

SRGCompiledPolygon* SRGraphComponent::LoadPolygon(const CString& name, LPCTSTR resourceType) {
    return m_pChart ? m_pChart->LoadPolygon(name, resourceType) : nullptr;
}

CPen* SRGraphComponent::GetPen(int style, int width, COLORREF colour) {
    if (m_pChart) {
        return m_pChart->GetPen(style, width, colour);
    }
    // Without a chart there is a single pen, remade on each call: a pointer from an earlier call
    // now stands for the new pen. Select the old one out of its context first, as GDI does not
    // delete a selected pen. The caller must not delete the result.
    m_pen.DeleteObject();
    m_pen.CreatePen(style, width, colour);
    return &m_pen;
}

CPen* SRGraphComponent::GetDefaultPen() {
    return GetPen(PS_SOLID, 1, 0);
}

double SRGraphComponent::PointDistance(double x0, double y0, double x1, double y1) {
    return std::fabs(std::hypot(x1 - x0, y1 - y0));
}

double SRGraphComponent::SegmentAngle(double x0, double y0, double x1, double y1) {
    // Coincident points have no direction and count as 0. Otherwise the result is in radians from
    // -pi to pi and, with y growing downwards, positive for a line going down: (0,0) to (10,10)
    // gives pi/4. RotatePoint turns the opposite way for a positive angle.
    if (x1 - x0 == 0.0 && y1 - y0 == 0.0) {
        return 0.0;
    }
    return std::atan2(y1 - y0, x1 - x0);
}

int SRGraphComponent::CompareAscending(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    // Compares instead of returning the difference, which as an int would turn 1.4 against 1.0
    // into 0, that is, equal.
    return x == y ? 0 : (x > y ? 1 : -1);
}

int SRGraphComponent::CompareDescending(const void* a, const void* b) {
    const double x = *static_cast<const double*>(a);
    const double y = *static_cast<const double*>(b);
    return x == y ? 0 : (x >= y ? -1 : 1);
}

int SRGraphComponent::CompareBySecondField(const void* a, const void* b) {
    // Each element must begin with at least two LONGs; for an array of POINT this sorts by y,
    // ascending.
    const LONG x = static_cast<const LONG*>(a)[1];
    const LONG y = static_cast<const LONG*>(b)[1];
    return x == y ? 0 : (x > y ? 1 : -1);
}
