/*
 * Draws a block of wrapped text with a caption in two passes that both go through Draw. The layout
 * pass fixes the panel, caption and body rectangles in pixels, and the paint pass writes the texts
 * into them. DrawComponent runs the two in that order and puts fill, border and shadow between
 * them, because these need the finished rectangles and the text must lie on top. The body borrows
 * the inherited title's font fields, while the caption has a font object of its own. The template
 * and archive routines at the end store both sets of fields in a fixed order.
 */
#include "chart/SRGTextPanel.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGraph.h"
#include "chart/SRGraphException.h"
#include "chart/TemplateText.h"

#include "platform/base/CArchive.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CDC.h"

#include <algorithm>

IMPLEMENT_SERIAL(SRGTextPanel, SRGraphTitle, VERSIONABLE_SCHEMA | 1)

namespace {
// GetVersionRecord puts this number into the archive, and Serialize compares the number it reads
// back before it expects the later fields. A field added to the end of the archive needs a higher
// number and a test of its own.
constexpr int kTextPanelArchiveVersion = 2;
// Counted in UTF-16 units without the terminator: 30 and the closing zero fit the 32 units of
// lfFaceName.
constexpr int kFaceNameMax = 30;

// Red text in Arial, size 10, gives 255 0 0 "Arial" 10 0 0 and a closing blank. That blank
// separates the part from the next one on the same line.
void WriteFontPart(SRGTemplateWriter& writer, COLORREF colour, const CString& face, int size, DWORD style,
                   int alignment) {
    writer.WriteFormat(u"%d %d %d \"%s\" %d %d %d ", GetRValue(colour), GetGValue(colour), GetBValue(colour),
                       static_cast<LPCTSTR>(face), size, static_cast<int>(style), alignment);
}
} // namespace

SRGTextPanel::SRGTextPanel() {
    m_nType = IDS_SRG_TYPE_TEXT_PANEL;
    m_nAnnotationKey = 1;
    m_bChanged = TRUE;
    m_style.SetKind(1);
    m_captionStyle.SetKind(1);
    SetDepths(5.0, 5.0, 5.0);
}

SRGTextPanel::~SRGTextPanel() {
    delete m_pCaptionFont;
}

// The base fills the record first, so that this class's version is what finally stands in m_dMin.
CScale& SRGTextPanel::GetVersionRecord(CScale& out) {
    SRGraphTitle::GetVersionRecord(out);
    out.m_dMin = kTextPanelArchiveVersion;
    return out;
}

int SRGTextPanel::CurrentKey() const {
    return m_pChart ? m_pChart->GetAnnotationKey() : m_nAnnotationKey;
}

// A panel 100 pixels high gives -20. The minus sign marks a height in pixels instead of a size in
// points, as in CreateCaptionFont.
int SRGTextPanel::GetAutoFontSize() {
    return -(m_rectPanel.Height() / 5);
}

void SRGTextPanel::CreateCaptionFont() {
    LOGFONTW font{};
    const int pixelsPerInch = m_pDC && m_pDC->m_hAttribDC ? m_pDC->GetDeviceCaps(LOGPIXELSY) : 96;
    // A negative size is already a pixel height and passes unchanged; a positive one is in points.
    // At 96 pixels per inch, 10 points become 10 * 96 / -72, about -13.
    font.lfHeight = SRGPixel(m_nCaptionFontSize < 0
                                 ? m_nCaptionFontSize
                                 : static_cast<double>(m_nCaptionFontSize) * pixelsPerInch * (-1.0 / 72.0));
    font.lfEscapement = m_nCaptionEscapement;
    font.lfOrientation = m_nCaptionEscapement;
    font.lfWeight = (m_nCaptionFontStyle & SRGF_BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (m_nCaptionFontStyle & SRGF_ITALIC) ? 1 : 0;
    font.lfUnderline = (m_nCaptionFontStyle & SRGF_UNDERLINE) ? 1 : 0;
    font.lfStrikeOut = (m_nCaptionFontStyle & SRGF_STRIKEOUT) ? 1 : 0;
    const std::u16string& face = m_strCaptionFace.str();
    const size_t units = std::min<size_t>(face.size(), kFaceNameMax);
    std::copy_n(face.begin(), units, font.lfFaceName);
    font.lfFaceName[units] = 0;
    // The former font must not be selected in a context at this point. ComputeCaptionRect keeps to
    // this by selecting the old font back once it has measured.
    delete m_pCaptionFont;
    m_pCaptionFont = new CFont;
    m_pCaptionFont->CreateFontIndirect(&font);
}

CRect SRGTextPanel::ComputeCaptionRect() {
    // Tenths of a degree, counterclockwise: 900 reads upward at the left side, 2700 downward at
    // the right. This has to be set before CreateCaptionFont, which builds the angle into the
    // font.
    m_nCaptionEscapement = m_nCaptionPosition == SRGC_LEFT ? 900 : m_nCaptionPosition == SRGC_RIGHT ? 2700 : 0;
    CreateCaptionFont();
    CSize size(0, 0);
    double ratio = 1.0;
    if (m_pDC) {
        CFont* old = m_pDC->SelectObject(m_pCaptionFont);
        const CString& text = GetCaptionText(CurrentKey());
        // The extent is measured along the text whatever its angle, so the turned cases below
        // exchange width and height. At equal resolutions the ratio is 1, and a text of 80 by 16
        // takes a strip 16 wide and 80 high.
        size = m_pDC->GetTextExtent(text, text.GetLength());
        m_pDC->SelectObject(old);
        const int x = m_pDC->m_hAttribDC ? m_pDC->GetDeviceCaps(LOGPIXELSX) : 96;
        const int y = m_pDC->m_hAttribDC ? m_pDC->GetDeviceCaps(LOGPIXELSY) : 96;
        ratio = x > 0 && y > 0 ? static_cast<double>(y) / x : 1.0;
    }
    const CRect& p = m_rectPanel;
    switch (m_nCaptionPosition) {
    case SRGC_TOP:
        return CRect(p.left, p.top, p.left + size.cx, p.top + size.cy);
    case SRGC_LEFT:
        return CRect(p.left, p.top, p.left + SRGTrunc(ratio * size.cy), p.top + SRGTrunc(size.cx / ratio));
    case SRGC_RIGHT:
        return CRect(p.right - SRGTrunc(ratio * size.cy), p.top, p.right, p.top + SRGTrunc(size.cx / ratio));
    case SRGC_BOTTOM:
        return CRect(p.left, p.bottom - size.cy, p.left + size.cx, p.bottom);
    default:
        return CRect(0, 0, size.cx, size.cy);
    }
}

void SRGTextPanel::LayOut() {
    // Starts afresh from the component's own rectangle, so growth from an earlier drawing does not
    // add up.
    m_rectPanel = GetPixelRect();
    m_rectCaption.SetRectEmpty();
    const bool topOrBottom = m_nCaptionPosition == SRGC_TOP || m_nCaptionPosition == SRGC_BOTTOM;
    const bool leftOrRight = m_nCaptionPosition == SRGC_LEFT || m_nCaptionPosition == SRGC_RIGHT;
    if (m_bHasCaption) {
        m_rectCaption = ComputeCaptionRect();
        // The bare text size is kept before the margin is added; Paint centres the text by the
        // difference between the two.
        m_captionTextSize = m_rectCaption;
        if (m_bMargin) {
            m_rectCaption.right += SRGTrunc(2 * GetDepthY());
            m_rectCaption.bottom += SRGTrunc(2 * GetDepth());
        }
        // The panel gives up the caption's strip, margin included, so that the two fills do not
        // cover each other.
        switch (m_nCaptionPosition) {
        case SRGC_TOP:
            m_rectPanel.top = m_rectCaption.bottom;
            break;
        case SRGC_LEFT:
            m_rectPanel.left = m_rectCaption.right;
            break;
        case SRGC_RIGHT:
            m_rectPanel.right = m_rectCaption.left;
            break;
        case SRGC_BOTTOM:
            m_rectPanel.bottom = m_rectCaption.top;
            break;
        default:
            break;
        }
    }
    // The body font through the title's font fields.
    m_nFontSize = m_nBodyFontSize;
    m_nFontStyle = m_nBodyFontStyle;
    m_strFaceName = m_strBodyFace;
    // Has to follow the three assignments, since the measuring below selects m_pFont to find where
    // the lines break.
    CreateTitleFont();

    m_rectBody = m_rectPanel;
    if (m_bHasCaption && topOrBottom) {
        // Both take the wider right edge before the body is wrapped: with the panel ending at 200
        // and the caption at 260, the text has the room up to 260.
        m_rectCaption.right = m_rectPanel.right = std::max(m_rectCaption.right, m_rectPanel.right);
    }
    if (m_bMargin) {
        const CRect area = LabelSpace(m_rectPanel);
        CRect measured = area;
        if (m_pDC) {
            CFont* old = m_pFont ? m_pDC->SelectObject(m_pFont) : nullptr;
            // DT_CALCRECT draws nothing. It moves the bottom edge to fit the wrapped lines, and
            // moves the right edge outward when a single word is wider than the area.
            m_pDC->DrawTextW(GetBodyText(CurrentKey()), &measured, DT_CALCRECT | DT_WORDBREAK);
            if (old) {
                m_pDC->SelectObject(old);
            }
        }
        // m_rectBody still holds the panel's rectangle here, so the text is compared with the
        // panel's edge and not with the inner area. A text ending at 130 in a panel ending at 100,
        // with a depth of 5, moves the bottom to 135.
        if (measured.bottom > m_rectBody.bottom) {
            m_rectPanel.bottom = measured.bottom + SRGTrunc(GetDepth());
        }
        if (measured.right > area.right) {
            // An overlong word widens the panel by the same amount, and a caption at the right
            // moves along to stay beside it.
            const int grow = measured.right - area.right;
            m_rectPanel.right += grow;
            if (m_bHasCaption && m_nCaptionPosition == SRGC_RIGHT) {
                m_rectCaption.OffsetRect(grow, 0);
            }
        }
        m_rectBody = measured;
    } else {
        // Without the margin flag the body does not enlarge the panel; Paint cuts what does not
        // fit.
        m_rectBody = LabelSpace(m_rectPanel);
    }
    if (m_bHasCaption && leftOrRight) {
        // Done last because the body may have made the panel taller; a side caption and the panel
        // then end at the same height.
        m_rectCaption.bottom = m_rectPanel.bottom = std::max(m_rectCaption.bottom, m_rectPanel.bottom);
    }
}

void SRGTextPanel::Paint() {
    const COLORREF oldColour = m_pDC->SetTextColor(m_crBody);
    CFont* oldFont = m_pFont ? m_pDC->SelectObject(m_pFont) : nullptr;
    const int oldMode = m_pDC->SetBkMode(TRANSPARENT);
    // DrawTextW takes a rectangle it may change, so it gets a copy and the layout's result stays
    // as it was.
    CRect body = m_rectBody;
    m_pDC->DrawTextW(GetBodyText(CurrentKey()), &body, DT_WORDBREAK | DT_END_ELLIPSIS);
    if (m_bHasCaption && m_pCaptionFont) {
        m_pDC->SelectObject(m_pCaptionFont);
        m_pDC->SetTextColor(m_crCaption);
        const CRect& c = m_rectCaption;
        // Half of the space the layout added on each axis. A strip of 26 by 90 around a text of 16
        // by 80 gives 5 and 5.
        const int dw = (c.Width() - m_captionTextSize.Width()) / 2;
        const int dh = (c.Height() - m_captionTextSize.Height()) / 2;
        int x = c.left + dw, y = c.top + dh;
        // Turned text runs from its starting point: upward at the left, so it starts near the
        // bottom, and downward at the right, so it starts near the right edge.
        if (m_nCaptionPosition == SRGC_LEFT) {
            y = c.bottom - dh;
        } else if (m_nCaptionPosition == SRGC_RIGHT) {
            x = c.right - dw;
        }
        m_pDC->TextOutW(x, y, GetCaptionText(CurrentKey()));
    }
    m_pDC->SetBkMode(oldMode);
    if (oldFont) {
        m_pDC->SelectObject(oldFont);
    }
    m_pDC->SetTextColor(oldColour);
}

void SRGTextPanel::Draw() {
    if (!m_nDrawnMark || !m_pDC) {
        return;
    }
    PushClipState();
    // The destructor restores the clip state even when the layout or the painting throws, which
    // keeps pushes and pops balanced.
    struct Pop {
        SRGTextPanel& p;
        ~Pop() { p.PopClipState(); }
    } pop{*this};
    if (m_bLayoutPass) {
        LayOut();
    } else {
        Paint();
    }
}

void SRGTextPanel::DrawFill() {
    const auto fill = [this](const CRect& r, SRGraphStyle* style) {
        // The fifth point repeats the first to close the outline.
        const POINT points[5] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
        PushClipState();
        try {
            FillPolygon(points, 5, style, 0);
        } catch (...) {
            PopClipState();
            throw;
        }
        PopClipState();
    };
    fill(m_rectPanel, &m_style);
    if (m_bHasCaption) {
        fill(m_rectCaption, &m_captionStyle);
    }
}

void SRGTextPanel::DrawComponent(CDC* dc, CWnd* window) {
    const SRGraphRect saved = m_rect;
    m_pDC = dc;
    m_pWindow = window;
    m_bDrawing = TRUE;
    // Puts the rectangle and both flags back on every way out, exceptions included. The rectangle
    // is overwritten with pixels further down, and without this the component would keep them as
    // its position.
    struct Restore {
        SRGTextPanel& p;
        const SRGraphRect& saved;
        ~Restore() {
            p.m_rect = saved;
            p.m_bDrawing = FALSE;
            p.m_bLayoutPass = FALSE;
        }
    } restore{*this, saved};
    m_bLayoutPass = TRUE;
    Draw();
    m_bLayoutPass = FALSE;
    // A caption above or below spans the panel; one at a side keeps its strip (spanning would cover the body).
    if (m_nCaptionPosition == SRGC_TOP || m_nCaptionPosition == SRGC_BOTTOM) {
        // The body may have widened the panel after LayOut aligned the two right edges.
        m_rectCaption.right = m_rectPanel.right;
    }
    // Border and shadow surround body and caption together.
    CRect whole = m_rectPanel;
    if (m_bHasCaption) {
        whole |= m_rectCaption;
    }
    // The unit changes together with the values, because the four numbers that follow are pixels.
    m_rect.SetUnitModeOnly(SRG_PIXELS);
    m_rect.SetValues(whole.left, whole.top, whole.right, whole.bottom);
    DrawFill();
    DrawBorder();
    DrawShadow();
    // With the layout flag off again, this second call paints the texts over the fill.
    Draw();
    // Reached after a complete drawing; an exception before it leaves the panel marked as it was.
    m_bChanged = FALSE;
}

// ---- Template and archive

void SRGTextPanel::WriteTemplateKeyword(SRGTemplateWriter& writer) {
    writer.WriteText(u"textpanel ");
}

void SRGTextPanel::WriteTemplateTypePart(SRGTemplateWriter& writer) {
    WriteFontPart(writer, m_crBody, m_strBodyFace, m_nBodyFontSize, m_nBodyFontStyle, m_nBodyAlignment);
    WriteFontPart(writer, m_crCaption, m_strCaptionFace, m_nCaptionFontSize, m_nCaptionFontStyle,
                  m_nCaptionAlignment);
}

int SRGTextPanel::ReadTemplateTypePart(const CString& text) {
    // The body's part reads as a title's; the caption's, written alongside, mirrors it.
    int used = SRGraphTitle::ReadTemplateTypePart(text);
    // The base has parsed into the title's fields. They are copied because LayOut sets those
    // fields from the body's at each layout, which would lose the values just read.
    m_crBody = m_crText;
    m_strBodyFace = m_strFaceName;
    m_nBodyFontSize = m_nFontSize;
    m_nBodyFontStyle = m_nFontStyle;
    m_nBodyAlignment = m_nAlignment;
    const CString rest = text.Mid(used);
    int r = 0, g = 0, b = 0, size = 0, style = 0, alignment = 0, captionUsed = 0;
    TCHAR face[kSRGTemplateLineMax + 2] = {0};
    // The %n count is not part of the returned number, so 7 means that the whole caption part was
    // read.
    const int read = swscanf(rest, u" %d %d %d \"%[0-9a-zA-Z-_. ]\" %d %d %d%n", &r, &g, &b, face, &size, &style,
                             &alignment, &captionUsed);
    // A blank rest makes swscanf return EOF, which is negative and so comes here as well.
    if (read < 7) {
        // A line with the body's part alone is whole; a caption part cut short is not.
        CString left = rest;
        if (left.Trim().IsEmpty()) {
            return used;
        }
        ThrowSRGraphException(SRGE_TEMPLATE_FONT);
    }
    m_crCaption = RGB(r & 0xFF, g & 0xFF, b & 0xFF);
    m_strCaptionFace = face;
    m_nCaptionFontSize = size;
    m_nCaptionFontStyle = static_cast<DWORD>(style);
    m_nCaptionAlignment = alignment;
    // captionUsed counts from the start of rest, which itself begins at used, so the sum is an
    // offset into text.
    return used + captionUsed;
}

void SRGTextPanel::Serialize(CArchive& ar) {
    SRGraphTitle::Serialize(ar);
    m_captionStyle.Serialize(ar);
    m_captionTexts.Serialize(ar);
    m_bodyTexts.Serialize(ar);
    if (ar.IsStoring()) {
        // The order and the widths written here are the format, and the loading below must mirror
        // them. The layout flag keeps its place in the archive although loading discards its
        // value.
        ar << static_cast<LONG>(m_bLayoutPass) << static_cast<LONG>(m_bHasCaption) << static_cast<LONG>(m_bMargin)
           << static_cast<DWORD>(m_crBody) << static_cast<DWORD>(m_crCaption) << static_cast<LONG>(m_nCaptionEscapement)
           << static_cast<LONG>(m_nCaptionFontSize) << static_cast<LONG>(m_nBodyFontSize)
           << static_cast<DWORD>(m_nCaptionFontStyle) << static_cast<DWORD>(m_nBodyFontStyle);
        ar << m_strCaptionFace << m_strBodyFace;
        ar << static_cast<LONG>(m_nCaptionPosition);
        return;
    }
    LONG layout = 0, hasCaption = 0, margin = 0, escapement = 0, captionSize = 0, bodySize = 0;
    DWORD body = 0, caption = 0, captionStyle = 0, bodyStyle = 0;
    ar >> layout >> hasCaption >> margin >> body >> caption >> escapement >> captionSize >> bodySize >> captionStyle >>
        bodyStyle;
    ar >> m_strCaptionFace >> m_strBodyFace;
    m_bLayoutPass = FALSE; // only meaningful inside a drawing
    m_bHasCaption = hasCaption;
    m_bMargin = margin;
    m_crBody = body;
    m_crCaption = caption;
    m_nCaptionEscapement = escapement;
    m_nCaptionFontSize = captionSize;
    m_nBodyFontSize = bodySize;
    m_nCaptionFontStyle = captionStyle;
    m_nBodyFontStyle = bodyStyle;
    // A version 1 archive ends before this field; reading it there would take bytes of whatever
    // follows. The position then keeps the value it had.
    if (GetArchiveVersion(ar) > 1) {
        LONG position = 0;
        ar >> position;
        m_nCaptionPosition = position;
    }
}
