/*
 * Draws a text label at an anchor point, with an outline shape around it that can be filled,
 * bordered and shadowed. A label inside a block takes its device context, window and colour from
 * the block, and also its style and font unless it has a style of its own; its rotation is its own
 * in either case. Drawing prepares the font first, then computes the outline from the measured
 * text, then paints from that stored outline. The anchor is held both in the label's units and in
 * pixels, and the pixel form is derived again from the units whenever a position is asked for.
 */
#include "chart/SRGraphLabel.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphLabelBlock.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_SERIAL(SRGraphLabel, SRGraphTitle, VERSIONABLE_SCHEMA | 1)

HBITMAP SRGLoadBitmapResource(LPCTSTR name);

namespace {
// The square root of 2: an ellipse whose box is this much larger than the text in both directions
// passes through the text's corners. Text of 100 by 20 gets a box of about 141 by 28.
constexpr double kRoundOutline = 1.41421356237;

// A context for measuring when the label has none of its own.
class MeasuringDC {
public:
    explicit MeasuringDC(CDC* dc) : m_dc(dc) {
        // With no context given, a memory context matching the screen stands in, so text can be
        // measured outside drawing. The pointer then refers to this object's own member and is
        // valid only as long as the object.
        if (!m_dc) {
            m_own.CreateCompatibleDC(nullptr);
            m_dc = &m_own;
        }
    }
    CDC* operator->() const { return m_dc; }
    CDC* get() const { return m_dc; }

private:
    CDC m_own;
    CDC* m_dc;
};

// Turns (x, y) relative to the anchor by the angle (counter-clockwise on the screen).
POINT Turn(double x, double y, double radians) {
    // The common upright case skips the trigonometry and its rounding error.
    if (radians == 0.0) {
        return POINT{SRGTrunc(x), SRGTrunc(y)};
    }
    // Screen y grows downward, hence the signs: at 90 degrees the point (10, 0) goes to (0, -10),
    // straight up.
    const double c = std::cos(radians), s = std::sin(radians);
    return POINT{SRGTrunc(c * x + s * y), SRGTrunc(c * y - s * x)};
}

// Colour of a bevel edge facing a direction (degrees, counter-clockwise from the right), lit from the top
// left: white towards the light, black away from it, grey across it.
COLORREF BevelColour(double facing, bool raised) {
    // Rounds to the nearest of eight directions: 90 gives 2, which is up. Angles from 337.5 give
    // 8, which the mask brings back to 0.
    const int octant = static_cast<int>(std::floor(facing / 45.0 + 0.5)) & 7;
    static const int kRaised[8] = {0, 1, 2, 2, 2, 1, 0, 0}; // 0 black, 1 grey, 2 white
    int shade = kRaised[octant];
    // A sunken edge swaps black and white; grey stays as it is.
    if (!raised && shade != 1) {
        shade = 2 - shade;
    }
    return shade == 2 ? RGB(255, 255, 255) : shade == 1 ? RGB(0xB3, 0xB3, 0xB3) : RGB(0, 0, 0);
}
} // namespace

SRGraphLabel::SRGraphLabel() {
    m_nType = IDS_SRG_TYPE_LABEL;
    m_nAlignment = 0;
}

SRGraphLabel::~SRGraphLabel() = default;

// ---- Ownership

void SRGraphLabel::SetOwnerBlock(SRGraphLabelBlock* block, BOOL inBlock, BOOL ownStyle) {
    // The block is only referred to, not owned. The two flags steer the getters below: inBlock
    // hands context, window and colour to the block, and ownStyle keeps style and font with the
    // label.
    m_pOwnerBlock = block;
    m_bInBlock = inBlock;
    m_bOwnStyle = ownStyle;
}

SRGraph* SRGraphLabel::GetGraph() const {
    // A label that is not in the block still falls back to the block's chart when it has none of
    // its own.
    if (m_pOwnerBlock && (m_bInBlock || !m_pChart)) {
        return m_pOwnerBlock->GetGraph();
    }
    return m_pChart;
}

SRGraphStyle& SRGraphLabel::GetStyle() {
    if (m_pOwnerBlock && m_bInBlock && !m_bOwnStyle) {
        return m_pOwnerBlock->GetStyle();
    }
    return m_style;
}

CDC* SRGraphLabel::GetDC() const {
    return m_pOwnerBlock && m_bInBlock ? m_pOwnerBlock->GetDC() : m_pDC;
}

CWnd* SRGraphLabel::GetWindow() const {
    return m_pOwnerBlock && m_bInBlock ? m_pOwnerBlock->GetWindow() : m_pWindow;
}

CFont* SRGraphLabel::GetFont() const {
    // A turned label has a font of its own, made from the block's, so that its text turns with it.
    if (m_pOwnerBlock && m_bInBlock && !m_bOwnStyle && m_style.m_dRotation == 0.0) {
        return m_pOwnerBlock->GetFont();
    }
    return m_pFont;
}

COLORREF SRGraphLabel::GetColor() const {
    return m_pOwnerBlock && m_bInBlock ? m_pOwnerBlock->GetColor() : m_crText;
}

// ---- Text and font

const CString& SRGraphLabel::GetCurrentText() {
    SRGraph* chart = GetGraph();
    // The label holds a text per annotation key. The chart's key chooses among them, so changing
    // it there changes what is measured and drawn here; the label's own key counts only without a
    // chart.
    return m_texts.GetText(chart ? chart->GetAnnotationKey() : m_nAnnotationKey);
}

void SRGraphLabel::SetText(const CString& text) {
    SRGraph* chart = GetGraph();
    m_texts.SetText(chart ? chart->GetAnnotationKey() : m_nAnnotationKey, text);
}

int SRGraphLabel::GetFontSize() {
    // The size lives in a different field for each unit mode: an integer for pixels, otherwise the
    // depth, rounded. SetFontSize makes the same choice and marks the font for rebuilding.
    return m_rect.GetUnitMode() == SRG_PIXELS ? m_nFontSize : SRGRound(m_dDepth);
}

void SRGraphLabel::SetFontSize(int size) {
    if (m_rect.GetUnitMode() == SRG_PIXELS) {
        m_nFontSize = size;
    } else {
        m_dDepth = size;
    }
    m_bFontDirty = TRUE;
}

void SRGraphLabel::CreateTitleFont() {
    // Tries three sources in order: the block's font, the external font, then one built from the
    // label's own settings. With the block's look and no rotation nothing is made, because GetFont
    // then returns the block's font itself.
    if (m_pOwnerBlock && m_bInBlock && !m_bOwnStyle) {
        CFont* blockFont = m_pOwnerBlock->GetFont();
        LOGFONTW font{};
        if (m_style.m_dRotation != 0.0 && blockFont && blockFont->GetLogFont(&font)) {
            // LOGFONT angles are in tenths of a degree: 45 degrees becomes 450.
            font.lfEscapement = font.lfOrientation = SRGRound(m_style.m_dRotation * 10.0);
            ReplaceFont(font);
        }
        return;
    }
    if (m_pExternalFont) {
        ReplaceFont(*m_pExternalFont);
        return;
    }
    LOGFONTW font;
    MakeLogFont(font, GetFontSize(), SRGRound(m_style.m_dRotation * 10.0), GetDC());
    ReplaceFont(font);
}

void SRGraphLabel::PrepareFont() {
    const bool ownLook = !(m_pOwnerBlock && m_bInBlock) || m_bOwnStyle;
    // A label with the block's look goes through CreateTitleFont on each call, so that a turned
    // copy follows the block's current font.
    if (FontNeedsRebuild() || m_bFontDirty || !m_pFont || !ownLook) {
        CreateTitleFont();
        // The flag stays set while printing, so a font that was marked for rebuilding is made
        // again at the next call after printing too.
        if (!IsPrinting()) {
            m_bFontDirty = FALSE;
        }
    }
}

CSize SRGraphLabel::MeasureText() {
    const CString& text = GetCurrentText();
    if (text.IsEmpty()) {
        return CSize(0, 0);
    }
    // Without a usable font, the extent is that of whichever font the context already holds.
    MeasuringDC dc(GetDC());
    // Extents do not turn with the text: the upright font measures a turned label too.
    CFont* font = m_pOwnerBlock && m_bInBlock && !m_bOwnStyle ? m_pOwnerBlock->GetFont() : m_pFont;
    HGDIOBJ old = font && font->m_hObject ? ::SelectObject(dc->m_hDC, font->m_hObject) : nullptr;
    CSize size = dc->GetTextExtent(text);
    if (old) {
        ::SelectObject(dc->m_hDC, old);
    }
    return size;
}

void SRGraphLabel::ApplyItemStyle(SRGraphStyle& style) {
    // Steps 0 to 7 are multiples of 45 degrees, so 3 gives 135. A higher step leaves the rotation
    // unchanged.
    const int step = style.GetLabelAngleStep();
    if (step <= 7) {
        m_style.m_dRotation = step * 45.0;
    }
    // Maps each tag position to the opposite side, four places on in the ring of eight: position 0
    // gives side 4, position 6 gives side 2. Positions above 7 centre the label.
    static const int kSides[8] = {4, 5, 6, 7, 0, 1, 2, 3};
    const int position = style.GetTagPosition();
    m_nSide = position <= 7 ? kSides[position] : SRGL_CENTRED;
    m_style.m_crSecond = style.m_crSecond;
    m_style.m_crThird = style.m_crThird;
    m_style.SetLabelShape(style.GetLabelShape());
    const int code = style.GetLabelFontSizeCode();
    SetFontSize(code <= 1 ? 8 : code == 2 ? 10 : GetLargeFontSize());
}

// ---- Anchor

double SRGraphLabel::UnitsFromPixels(int pixels, bool horizontal) {
    // The inverse of UpdatePixelAnchor, for one axis. Without a context 96 pixels per inch are
    // assumed, so 48 pixels are 0.5 inch.
    CDC* dc = GetDC();
    const int resolution = dc && dc->m_hAttribDC ? dc->GetDeviceCaps(horizontal ? LOGPIXELSX : LOGPIXELSY) : 96;
    switch (m_rect.GetUnitMode()) {
    case SRG_MILLIMETRES:
        return pixels / (resolution * kSRGInchesPerMillimetreExact);
    case SRG_INCHES:
        return static_cast<double>(pixels) / resolution;
    case SRG_PERCENT: {
        SRGraph* chart = GetGraph();
        // Percentages refer to the drawing size, which is used only while the chart draws; at
        // other times the result is 0. With an extent of 200, 50 pixels are 25 percent.
        if (!chart || !chart->IsInDraw()) {
            return 0.0;
        }
        SIZE size{};
        chart->GetDrawingSize(size);
        const int extent = horizontal ? size.cx : size.cy;
        return extent ? pixels * 100.0 / extent : 0.0;
    }
    default:
        return pixels;
    }
}

void SRGraphLabel::UpdatePixelAnchor() {
    // Derives the pixel anchor from the anchor in units. When that cannot be done, for want of a
    // context or of a chart that is drawing, the previous pixel anchor stays.
    const int mode = m_rect.GetUnitMode();
    if (mode == SRG_PIXELS) {
        m_anchorPixels = POINT{SRGRound(m_dAnchorX), SRGRound(m_dAnchorY)};
        return;
    }
    CDC* dc = GetDC();
    if (!dc) {
        return; // outside drawing the anchor in units cannot be turned into pixels
    }
    const int rx = dc->m_hAttribDC ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
    const int ry = dc->m_hAttribDC ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    switch (mode) {
    case SRG_MILLIMETRES:
        // Units become inches first and then pixels, by the resolution of each axis, which can
        // differ on a printer. In inch mode, 1.5 at 96 pixels per inch gives 144.
        m_anchorPixels = POINT{SRGRound(rx * m_dAnchorX * kSRGInchesPerMillimetreExact),
                               SRGRound(ry * m_dAnchorY * kSRGInchesPerMillimetreExact)};
        break;
    case SRG_INCHES:
        m_anchorPixels = POINT{SRGRound(rx * m_dAnchorX), SRGRound(ry * m_dAnchorY)};
        break;
    case SRG_PERCENT: {
        SRGraph* chart = GetGraph();
        if (chart && chart->IsInDraw()) {
            SIZE size{};
            chart->GetDrawingSize(size);
            m_anchorPixels = POINT{SRGRound(size.cx * m_dAnchorX * 0.01), SRGRound(size.cy * m_dAnchorY * 0.01)};
        }
        break;
    }
    default:
        break;
    }
}

void SRGraphLabel::SetAnchorX(double x) {
    m_dAnchorX = x;
    // In other units the pixel anchor has to wait for UpdatePixelAnchor, which needs a context.
    if (m_rect.GetUnitMode() == SRG_PIXELS) {
        m_anchorPixels.x = SRGTrunc(x);
    }
}

void SRGraphLabel::SetAnchorY(double y) {
    m_dAnchorY = y;
    if (m_rect.GetUnitMode() == SRG_PIXELS) {
        m_anchorPixels.y = SRGTrunc(y);
    }
}

void SRGraphLabel::SetAnchor(double x, double y) {
    SetAnchorX(x);
    SetAnchorY(y);
}

POINT SRGraphLabel::GetAnchorPoint() {
    UpdatePixelAnchor();
    return m_anchorPixels;
}

void SRGraphLabel::SetAnchorPixels(int x, int y) {
    m_anchorPixels = POINT{x, y};
    // The units must be set along with the pixels, because GetAnchorPoint works the pixels out
    // again from them.
    m_dAnchorX = UnitsFromPixels(x, true);
    m_dAnchorY = UnitsFromPixels(y, false);
}

void SRGraphLabel::MoveAnchorBy(int dx, int dy) {
    // Both forms move together; a shift of the pixels alone would be lost at the next
    // GetAnchorPoint in a mode that recomputes them.
    m_anchorPixels.x += dx;
    m_anchorPixels.y += dy;
    m_dAnchorX += UnitsFromPixels(dx, true);
    m_dAnchorY += UnitsFromPixels(dy, false);
}

// ---- Direction and rotation

void SRGraphLabel::SetMoveDirection(int type) {
    // Factors for up, left, right and down, with y growing downward. Any other type only clears
    // the mode and keeps the earlier factors.
    static const double kFactors[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
    if (type >= 0 && type <= 3) {
        m_dMoveX = kFactors[type][0];
        m_dMoveY = kFactors[type][1];
        m_bMoveMode = TRUE;
    } else {
        m_bMoveMode = FALSE;
    }
}

void SRGraphLabel::SetAngle(double degrees) {
    const double a = degrees * kSRGRadiansPerDegree;
    m_dMoveX = std::cos(a);
    m_dMoveY = std::sin(a);
    // The mode is set only for these four exact values, so 360 or -90 clears it although the
    // factors point along an axis. 90 gives about (0, 1), the same way as move type 3.
    m_bMoveMode = degrees == 0.0 || degrees == 90.0 || degrees == 180.0 || degrees == 270.0;
}

void SRGraphLabel::SetRotationMode(int mode) {
    // Modes 0 to 3 are quarter turns, so 2 gives 180 degrees. Other values clear the flag and
    // leave the rotation alone.
    if (mode >= 0 && mode <= 3) {
        m_style.m_dRotation = mode * 90.0;
        m_bRotationMode = TRUE;
    } else {
        m_bRotationMode = FALSE;
    }
}

// ---- Outline

void SRGraphLabel::FreeOutline() {
    m_outline.clear();
}

// Fits the shape named by the style around the measured text, beside or over the anchor, and turns
// it about the anchor. The result stays in m_outline for filling, border, shadow and region, so it
// must be computed again after the text, font, anchor or style changes.
void SRGraphLabel::ComputeOutline(POINT* out, int count) {
    const int shapeCode = GetStyle().GetLabelShape();
    const CString name = CString(SRG_STOCK_SHAPE) + (shapeCode == 3 ? u"CIRCLE" : shapeCode == 4 ? u"FLASH" : u"BOX");
    const double factor = shapeCode == 3 || shapeCode == 4 ? kRoundOutline : 1.0;
    SRGCompiledPolygon* shape = nullptr;
    SRGCompiledPolygon* own = nullptr;
    SRGraph* chart = GetGraph();
    // The chart's shape of that name comes first and is only borrowed. Failing that, a stock shape
    // is created here, and own remembers that it has to be deleted at the end.
    if (!chart || !chart->GetShape(name, nullptr, shape, 0.0) || !shape) {
        own = SRGCompiledPolygon::CreateStockShape(shapeCode == 3   ? SRGCompiledPolygon::circle
                                                   : shapeCode == 4 ? SRGCompiledPolygon::flash
                                                                    : SRGCompiledPolygon::box);
        shape = own;
    }
    const int points = shape->GetPointCount();
    if (static_cast<int>(m_outline.size()) != points) {
        m_outline.assign(static_cast<size_t>(points), POINT{0, 0});
    }
    const CSize text = MeasureText();
    const POINT anchor = GetAnchorPoint();
    static const int kSideX[9] = {1, 1, 0, -1, -1, -1, 0, 1, 0};
    static const int kSideY[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
    // The side can come unchecked from a template or archive, so a value outside 0 to 8 is treated
    // as centred before it indexes the tables.
    const int side = m_nSide >= 0 && m_nSide <= 8 ? m_nSide : SRGL_CENTRED;
    // Moves the box by half the text size towards the side. Text of 100 by 20 on side 0 shifts by
    // 50 across, so a plain box spans 0 to 100 across and -10 to 10 down, relative to the anchor.
    const int dx = kSideX[side] * (text.cx / 2);
    const int dy = kSideY[side] * (text.cy / 2);
    const double w = text.cx * factor;
    const double h = text.cy * factor;
    const RECT box{SRGTrunc(-w / 2 + dx), SRGTrunc(-h / 2 + dy), SRGTrunc(w / 2 + dx), SRGTrunc(h / 2 + dy)};
    const POINT* fitted = shape->FitToRect(box);
    // The rotation is read from the label's own style even when GetStyle gives the block's, so
    // labels sharing a block can be turned separately.
    const double a = m_style.m_dRotation * kSRGRadiansPerDegree;
    for (int i = 0; i < points; ++i) {
        const POINT p = Turn(fitted[i].x, fitted[i].y, a);
        m_outline[static_cast<size_t>(i)] = POINT{anchor.x + p.x, anchor.y + p.y};
    }
    // Released only after the loop, since the fitted points were obtained from the shape.
    delete own;
    // A caller may pass the stored outline itself, which needs no copy. Otherwise no more than
    // count points are written.
    if (out && out != m_outline.data()) {
        std::copy_n(m_outline.begin(), std::min<int>(count, points), out);
    }
}

// Finds where the text's upper left corner goes, turned about the anchor by the same angle as the
// outline so that the two stay together. For text of 100 by 20, side 0 gives (0, -10) and side 4
// gives (-100, -10) before turning.
POINT SRGraphLabel::GetTextOrigin() {
    const CSize t = MeasureText();
    static const int kOriginX[9] = {0, 0, -1, -2, -2, -2, -1, 0, -1}; // in halves of the width
    static const int kOriginY[9] = {-1, 0, 0, 0, -1, -2, -2, -2, -1};
    const int side = m_nSide >= 0 && m_nSide <= 8 ? m_nSide : SRGL_CENTRED;
    // A full extent is taken whole, not as two halves, so that an odd size loses no pixel: 21
    // gives -21 and not -20.
    auto part = [](int halves, int extent) { return halves == -2 ? -extent : halves * (extent / 2); };
    const POINT p = Turn(part(kOriginX[side], t.cx), part(kOriginY[side], t.cy),
                         m_style.m_dRotation * kSRGRadiansPerDegree);
    const POINT anchor = GetAnchorPoint();
    return POINT{anchor.x + p.x, anchor.y + p.y};
}

CRect SRGraphLabel::GetTextBox() {
    const CSize t = MeasureText();
    const POINT origin = GetTextOrigin();
    const double a = m_style.m_dRotation * kSRGRadiansPerDegree;
    // Starts as a point at the origin and grows to take in the other three turned corners. Text of
    // 100 by 20 turned by 90 degrees gives a box 20 wide and 100 high, lying above the origin.
    CRect box(origin.x, origin.y, origin.x, origin.y);
    for (const POINT corner : {POINT{t.cx, 0}, POINT{t.cx, t.cy}, POINT{0, t.cy}}) {
        const POINT p = Turn(corner.x, corner.y, a);
        box.left = std::min<LONG>(box.left, origin.x + p.x);
        box.right = std::max<LONG>(box.right, origin.x + p.x);
        box.top = std::min<LONG>(box.top, origin.y + p.y);
        box.bottom = std::max<LONG>(box.bottom, origin.y + p.y);
    }
    return box;
}

CSize SRGraphLabel::GetOutlineSize() const {
    // Measures the outline as last computed or offset; before the first ComputeOutline the size is
    // zero.
    if (m_outline.empty()) {
        return CSize(0, 0);
    }
    LONG minX = m_outline[0].x, maxX = minX, minY = m_outline[0].y, maxY = minY;
    for (const POINT& p : m_outline) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return CSize(maxX - minX, maxY - minY);
}

// The caller owns the region and must delete it, as DrawLabelShadow does. An empty outline gives
// an empty region, so there is still a handle to work with.
HRGN SRGraphLabel::CreateOutlineRegion() const {
    if (m_outline.empty()) {
        return ::CreateRectRgn(0, 0, 0, 0);
    }
    return ::CreatePolygonRgn(m_outline.data(), static_cast<int>(m_outline.size()), ALTERNATE);
}

// Moves only the stored points. The anchor stays, so the next ComputeOutline puts the outline back
// around it.
void SRGraphLabel::OffsetOutline(int dx, int dy) {
    for (POINT& p : m_outline) {
        p.x += dx;
        p.y += dy;
    }
}

// ---- Drawing

void SRGraphLabel::DrawComponent(CDC* dc, CWnd* window) {
    // A label that shares the block's look paints only its text here; fill, border and shadow are
    // for labels with a look of their own.
    const bool inBlock = m_pOwnerBlock && m_bInBlock;
    const bool ownLook = !inBlock || m_bOwnStyle;
    m_pDC = dc;
    m_pWindow = window;
    m_bDrawing = TRUE;
    // Ends the drawing state on each way out, exceptions included. The clip state is popped only
    // for a label outside a block, matching the push below.
    struct Restore {
        SRGraphLabel& label;
        bool popClip;
        ~Restore() {
            label.m_bDrawing = FALSE;
            if (popClip) {
                label.PopClipState();
            }
        }
    } restore{*this, !inBlock};
    if (!inBlock) {
        PushClipState();
    }
    // The order matters: the outline is sized from text measured in the font, and everything
    // painted below uses that outline.
    PrepareFont();
    ComputeOutline(nullptr, 0);
    const int count = static_cast<int>(m_outline.size());
    SRGraphStyle& style = GetStyle();
    if (ownLook && style.GetFrameFillKind() != 0) {
        FillPolygon(m_outline.data(), count, &style, 0);
    }
    if (ownLook && style.GetBorderType() != 0) {
        DrawLabelBorder();
    }
    if (m_nDrawnMark && !GetCurrentText().IsEmpty()) {
        CFont* font = GetFont();
        HGDIOBJ oldFont = font && font->m_hObject ? ::SelectObject(dc->m_hDC, font->m_hObject) : nullptr;
        const COLORREF oldColour = dc->SetTextColor(GetColor());
        // CLR_INVALID stands for no background of its own: a label in a block then takes the
        // block's, and if that is CLR_INVALID too the text is drawn transparently.
        const COLORREF background = m_crTextBackground == CLR_INVALID && inBlock
                                        ? m_pOwnerBlock->GetTextBackground()
                                        : m_crTextBackground;
        const int oldMode = dc->SetBkMode(background == CLR_INVALID ? TRANSPARENT : OPAQUE);
        const COLORREF oldBackground = dc->GetBkColor();
        if (background != CLR_INVALID) {
            dc->SetBkColor(background);
        }
        const POINT origin = GetTextOrigin();
        dc->TextOutW(origin.x, origin.y, GetCurrentText());
        // The chart is told the box of the turned text as well as the text, while the font is
        // still selected.
        if (SRGraph* chart = GetGraph()) {
            chart->RecordDrawnText(GetTextBox(), GetCurrentText());
        }
        // The context is shared with the code that called, so each setting changed for the text is
        // put back.
        dc->SetBkColor(oldBackground);
        dc->SetBkMode(oldMode);
        dc->SetTextColor(oldColour);
        if (oldFont) {
            ::SelectObject(dc->m_hDC, oldFont);
        }
    }
    if (ownLook && style.GetShadowType() != 0) {
        DrawLabelShadow();
    }
}

void SRGraphLabel::DrawLabelBorder() {
    SRGraphStyle& style = GetStyle();
    const int type = style.GetBorderType();
    // Types 1 to 7 are drawn here. Of these 1 and 4 are raised bevels, 2 and 5 sunken ones, and
    // the rest use the line colour; any other type goes to the custom method.
    if (type < 1 || type > 7) {
        DrawCustomLabelBorder();
        return;
    }
    const int n = static_cast<int>(m_outline.size());
    if (n < 2) {
        return;
    }
    SRGraph* chart = GetGraph();
    // Both early returns lie before this push, which keeps it paired with the pop at the end.
    if (chart) {
        chart->PushClip();
    }
    // The outline's turning direction decides which side of an edge is outside.
    double area = 0.0;
    // Sums twice the signed area; only its sign is used. The loops join neighbouring points and
    // add no edge from last to first, so a closed border needs an outline that repeats its first
    // point.
    for (int i = 0; i + 1 < n; ++i) {
        area += static_cast<double>(m_outline[i].x) * m_outline[i + 1].y - static_cast<double>(m_outline[i + 1].x) * m_outline[i].y;
    }
    const int width = type <= 3 ? 1 : 3;
    // Selecting a stock pen is a way to learn the current pen, which is selected again after the
    // loop has used others.
    HGDIOBJ oldPen = ::SelectObject(m_pDC->m_hDC, ::GetStockObject(BLACK_PEN));
    for (int i = 0; i + 1 < n; ++i) {
        const POINT a = m_outline[i], b = m_outline[i + 1];
        COLORREF colour = style.m_crLine;
        int penWidth = 1;
        if (type == 1 || type == 2 || type == 4 || type == 5) {
            // Screen y grows downward: flip it to find the outward normal's direction.
            const double dx = b.x - a.x, dy = -(b.y - a.y);
            // For a box that starts along its top edge from left to right, the area is positive
            // and the sign -1. An edge with dx 100 and dy 0 then faces 90 degrees, up, and is
            // white when raised.
            const double sign = area < 0 ? 1.0 : -1.0;
            const double facing = std::atan2(-dx * sign, dy * sign) * kSRGDegreesPerRadian;
            colour = BevelColour(facing < 0 ? facing + 360.0 : facing, type == 1 || type == 4);
            penWidth = width;
        }
        m_pDC->SelectObject(GetPen(PS_SOLID, penWidth, colour));
        m_pDC->MoveTo(a.x, a.y);
        m_pDC->LineTo(b.x, b.y);
    }
    ::SelectObject(m_pDC->m_hDC, oldPen);
    if (chart) {
        chart->PopClip();
    }
}

void SRGraphLabel::DrawLabelShadow() {
    const int type = GetStyle().GetShadowType();
    if (type < 1 || type > 3) {
        DrawCustomLabelShadow();
        return;
    }
    // The shadow's offset in pixels by type, scaled on a printer to suit its resolution.
    const int s = type == 1 ? 3 : type == 2 ? 8 : 16;
    const int sx = IsPrinting() ? SRGTrunc(s * PrinterScaleX(m_pDC)) : s;
    const int sy = IsPrinting() ? SRGTrunc(s * PrinterScaleY(m_pDC)) : s;
    // The shadow is the outline's region, moved, less the outline itself: only the strip showing
    // past the label is painted, so it can be drawn last without covering the label's face.
    HRGN outline = CreateOutlineRegion();
    HRGN shadow = CreateOutlineRegion();
    ::OffsetRgn(shadow, sx, sy);
    ::CombineRgn(shadow, shadow, outline, RGN_DIFF);
    CBitmap pattern;
    // The bitmap object takes over the loaded handle and frees it when it goes out of scope. If
    // the bitmap does not load, no shadow is drawn, but the regions are still deleted.
    if (pattern.Attach(SRGLoadBitmapResource(MAKEINTRESOURCEW(IDB_SRG_SHADOW)))) {
        CBrush brush;
        brush.CreatePatternBrush(&pattern);
        HGDIOBJ oldBrush = ::SelectObject(m_pDC->m_hDC, brush.m_hObject);
        // R2_MASKPEN combines brush and background with AND: white pattern pixels leave the
        // background showing and black ones darken it.
        const int oldRop = m_pDC->SetROP2(R2_MASKPEN);
        ::PaintRgn(m_pDC->m_hDC, shadow);
        m_pDC->SetROP2(oldRop);
        ::SelectObject(m_pDC->m_hDC, oldBrush);
    }
    ::DeleteObject(shadow);
    ::DeleteObject(outline);
}

// ---- Template and archive

void SRGraphLabel::WriteTemplateKeyword(SRGTemplateWriter& writer) {
    writer.WriteText(u"label ");
}

void SRGraphLabel::WriteTemplateTypePart(SRGTemplateWriter& writer) {
    SRGraphTitle::WriteTemplateTypePart(writer);
    // ReadTemplateTypePart reads these seven values in the same order, so the two must change
    // together. %g keeps six significant digits.
    writer.WriteFormat(u" %g %g %g %g %g %d %d", m_dAnchorX, m_dAnchorY, m_dMoveX, m_dMoveY, m_style.m_dRotation,
                       m_nSide, m_bInBlock);
}

void SRGraphLabel::WriteTemplate(SRGTemplateWriter& writer) {
    WriteTemplateKeyword(writer);
    WriteTemplateCommonPart(writer);
    WriteTemplateTypePart(writer);
    WriteTemplateExtraPart(writer);
    // The label's own parts share one line; its texts follow after the line break.
    writer.WriteText(u"\n");
    m_texts.WriteTemplate(writer);
}

int SRGraphLabel::ReadTemplateTypePart(const CString& text) {
    const int used = SRGraphTitle::ReadTemplateTypePart(text);
    float x = 0, y = 0, fx = 0, fy = 0, angle = 0;
    int side = 0, inBlock = 0, more = 0;
    // %n is not counted in the result, so 7 means that all values were read and more holds the
    // length used. With fewer, nothing is changed and only the title's part is reported as
    // consumed.
    if (swscanf(text.Mid(used), u" %f %f %f %f %f %d %d%n", &x, &y, &fx, &fy, &angle, &side, &inBlock, &more) == 7) {
        SetAnchor(x, y);
        m_dMoveX = fx;
        m_dMoveY = fy;
        m_style.m_dRotation = angle;
        m_nSide = side;
        m_bInBlock = inBlock;
        return used + more;
    }
    return used;
}

void SRGraphLabel::Serialize(CArchive& ar) {
    SRGraphTitle::Serialize(ar);
    if (ar.IsLoading()) {
        // Cleared first so that no text from before the load remains in the label.
        m_texts.RemoveAll();
    }
    m_texts.Serialize(ar);
    if (ar.IsStoring()) {
        // The loading branch below reads the same fields in the same order and widths, and the
        // format holds no field names, so any change must be made in both.
        ar << static_cast<LONG>(m_bInBlock) << static_cast<LONG>(m_bRotationMode) << static_cast<LONG>(m_bThirdFlag)
           << static_cast<LONG>(m_bOwnStyle) << static_cast<LONG>(m_bMoveMode);
        ar << m_dAnchorX << m_dAnchorY << m_dMoveX << m_dMoveY;
        ar << static_cast<LONG>(m_nSide);
        const LONG anchor[2] = {m_anchorPixels.x, m_anchorPixels.y};
        ar.Write(anchor, sizeof anchor);
        return;
    }
    LONG inBlock = 0, rotation = 0, third = 0, ownStyle = 0, move = 0, side = 0;
    ar >> inBlock >> rotation >> third >> ownStyle >> move;
    ar >> m_dAnchorX >> m_dAnchorY >> m_dMoveX >> m_dMoveY;
    ar >> side;
    LONG anchor[2] = {0, 0};
    // Read reports a short count instead of throwing, so a truncated archive has to be turned into
    // an exception here.
    if (ar.Read(anchor, sizeof anchor) != sizeof anchor) {
        AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    m_bInBlock = inBlock;
    m_bRotationMode = rotation;
    m_bThirdFlag = third;
    m_bOwnStyle = ownStyle;
    m_bMoveMode = move;
    m_nSide = side;
    m_anchorPixels = POINT{anchor[0], anchor[1]};
}
