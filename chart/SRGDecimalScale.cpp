/*
 * Labels an axis line with numbers at a step that leaves room for the text. BuildLabels turns the
 * text height into a smallest step in axis values, rounds that up to 1, 2 or 5 times a power of
 * ten, and widens it further for upright labels on a level line. The build runs from BeginBuild,
 * which selects the font, through LabelAt and PlaceAt for the ticks, to EndBuild, which drops
 * surplus labels and restores the font. Once BeginBuild has run, a build must leave through
 * EndBuild.
 */
#include "chart/SRGDecimalScale.h"

#include "chart/ChartMath.h"
#include "chart/ChartResourceIds.h"
#include "chart/SRGCompiledPolygon.h"
#include "chart/SRGraph.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CDC.h"

#include <algorithm>
#include <cmath>
#include <utility>

IMPLEMENT_SERIAL(SRGDecimalScale, SRGraphLabelBlock, VERSIONABLE_SCHEMA | 1)

namespace {

// The round steps are 1, 2 and 5 times a power of ten: a step's power of ten, and its mantissa.
std::pair<double, double> DecadeAndMantissa(double step) {
    // The step must be positive. The small addition guards against a logarithm landing just under
    // a whole number: 1000 must give decade 1000 and mantissa 1, not 100 and 10.
    const double decade = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return {decade, step / decade};
}

// The round step above a step.
double CoarserRoundStep(double step) {
    const auto [decade, mantissa] = DecadeAndMantissa(step);
    // The limits lie between the round mantissas, so rounding residue does no harm: 0.2 has
    // mantissa 2 and becomes 0.5.
    return decade * (mantissa < 1.5 ? 2.0 : mantissa < 3.5 ? 5.0 : 10.0);
}

} // namespace

// Guards the printf call in FormatNumber, which passes exactly one double. "%.2f kg" and "%5.1f%%"
// pass; "%d", "%f %f", a lone "%%" and a trailing "%" fail, and so does a "*" width, which would
// take a further argument.
bool SRGIsNumberFormat(const CString& format) {
    const std::u16string& f = format.str();
    int conversions = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != u'%') {
            continue;
        }
        ++i;
        if (i < f.size() && f[i] == u'%') {
            continue;
        }
        while (i < f.size() && (f[i] == u'-' || f[i] == u'+' || f[i] == u' ' || f[i] == u'#' || f[i] == u'0')) {
            ++i;
        }
        while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
            ++i;
        }
        if (i < f.size() && f[i] == u'.') {
            ++i;
            while (i < f.size() && f[i] >= u'0' && f[i] <= u'9') {
                ++i;
            }
        }
        if (i < f.size() && f[i] == u'l') {
            ++i;
        }
        if (i >= f.size() || std::u16string_view(u"eEfgG").find(f[i]) == std::u16string_view::npos) {
            return false;
        }
        ++conversions;
    }
    return conversions == 1;
}

SRGDecimalScale::SRGDecimalScale() {
    m_nType = IDS_SRG_TYPE_DECIMAL_SCALE;
    m_style.m_dRotation = -500.0;
    m_bAvoidOverlap = FALSE;
}

SRGDecimalScale::~SRGDecimalScale() {
    RemoveAll();
}

double SRGDecimalScale::LineLength() const {
    return std::hypot(static_cast<double>(m_end.x - m_start.x), static_cast<double>(m_end.y - m_start.y));
}

POINT SRGDecimalScale::GetLabelOffset() {
    const double a = SegmentAngle(m_start.x, m_start.y, m_end.x, m_end.y);
    const int length = SRGTrunc(GetDepthX());
    // The offset points a quarter turn to one side of the line. The sine is negated because device
    // y grows downwards: at line angle 0 with the side flag clear, the labels lie below the line.
    const double b = m_nLabelSide ? a + kSRGQuarterTurn : a - kSRGQuarterTurn;
    return POINT{SRGRound(length * std::cos(b)), SRGRound(-length * std::sin(b))};
}

void SRGDecimalScale::OrientLabels() {
    const double a = SegmentAngle(m_start.x, m_start.y, m_end.x, m_end.y);
    double t = a + kSRGQuarterTurn;
    if (t < 0.0) {
        t += 6.2831852;
    }
    // With this option bit clear, the labels turn with the line and face the side the flag picks;
    // with it set, the style's own rotation and m_nSide apply.
    if (!(m_style.m_dwOptions & 0x80000000)) {
        SetAllAngles(t * kSRGDegreesPerRadian);
        SetAllSides(m_nLabelSide ? SRGL_RIGHT : SRGL_LEFT);
    } else {
        SetAllAngles(m_style.m_dRotation);
        SetAllSides(m_nSide);
    }
    if (m_nLabelSide) {
        SetMoveFactors(std::cos(t), std::sin(t));
    } else {
        SetMoveFactors(-std::cos(t), std::sin(t));
    }
}

CString SRGDecimalScale::TidyExponent(const CString& text) {
    static const char16_t* const kMarks[] = {u"e+0", u"E+0", u"e-0", u"E-0"};
    for (const char16_t* mark : kMarks) {
        const int at = text.Find(mark);
        if (at < 0) {
            continue;
        }
        // For "1.5e+003" this keeps "1.5e", skips "+0" and then drops one more zero, leaving
        // "1.5e3". An exponent such as "e+100" matches none of the marks and stays as it is.
        CString tidy = text.Left(at + 1);
        if (mark[1] == u'-') {
            tidy += u'-';
        }
        CString rest = text.Mid(at + 3);
        if (!rest.IsEmpty() && rest[0] == u'0') {
            rest = rest.Mid(1);
        }
        return tidy + rest;
    }
    return text;
}

CString SRGDecimalScale::FormatNumber(double value) {
    CString text;
    text.Format(SRGIsNumberFormat(m_strFormat) ? static_cast<LPCTSTR>(m_strFormat) : u"%g", value);
    return TidyExponent(text);
}

int SRGDecimalScale::TextHeight(const CString& text) {
    if (!m_pDC) {
        return 0;
    }
    return m_pDC->GetTextExtent(text).cy;
}

SRGraphLabel* SRGDecimalScale::LabelAt(int index) {
    // Ask for indexes in rising order from 0: past the end one label is appended, whatever the
    // index.
    if (index < GetCount()) {
        return GetLabel(index);
    }
    auto* label = new SRGraphLabel;
    AttachLabel(label, FALSE);
    return label;
}

void SRGDecimalScale::BeginBuild() {
    CreateTitleFont();
    m_oldFont = m_pFont && m_pFont->m_hObject && m_pDC ? ::SelectObject(m_pDC->m_hDC, m_pFont->m_hObject) : nullptr;
}

void SRGDecimalScale::EndBuild(int used) {
    while (GetCount() > used) {
        RemoveLast();
    }
    OrientLabels();
    const POINT offset = GetLabelOffset();
    // The anchors were set off from the line by this offset; the negated offset leads back to the
    // tick points on the line.
    SavePositions(-offset.x, -offset.y);
    if (m_oldFont && m_pDC) {
        ::SelectObject(m_pDC->m_hDC, m_oldFont);
    }
    m_oldFont = nullptr;
}

void SRGDecimalScale::PlaceAt(SRGraphLabel* label, double t, double span, POINT offset) {
    // t is a distance in axis values from the line's start: 25 of a span of 100 lands a quarter of
    // the way along. A zero span puts the label at the start.
    const double f = span != 0.0 ? t / span : 0.0;
    label->SetAnchor(m_start.x + offset.x + f * (m_end.x - m_start.x), m_start.y + offset.y + f * (m_end.y - m_start.y));
}

CString SRGDecimalScale::LabelText(double value, double step) {
    // A value within 0.0001 steps of 0 is 0 (summed steps leave a residue).
    if (std::fabs(value) < step * 0.0001) {
        return CString(u"0");
    }
    // The usual six digits cannot tell apart steps a hundred thousandth of the values or finer ("1 1 1" on
    // a scale from 1 to 1.000001): the labels show as many digits as the step needs.
    const double reach = std::max(std::fabs(m_dMin), std::fabs(m_dMax)) / step;
    if ((m_strFormat.IsEmpty() || m_strFormat == u"%g") && reach >= 1e5 && std::isfinite(reach)) {
        CString format;
        // For 1 to 1.000001 at step 0.0000002 the reach is about 5 million, which gives "%.8g" and
        // labels such as 1.0000002. 17 digits are enough to tell any two doubles apart.
        format.Format(u"%%.%dg", std::min(17, SRGTrunc(std::ceil(std::log10(reach))) + 1));
        CString text;
        text.Format(format, value);
        return TidyExponent(text);
    }
    return FormatNumber(value);
}

double SRGDecimalScale::WidenForUprightLabels(double step, double span, int n, double h) {
    // Upright labels along a level line stand side by side: a step chosen for the text's height prints them
    // over one another ("9 9.5 10 10.5" ran together), so it grows until each has its width and about a
    // digit's room besides.
    const bool level = m_start.y == m_end.y && m_start.x != m_end.x;
    const bool upright = (m_style.m_dwOptions & 0x80000000) && m_style.m_dRotation == 0.0;
    if (!level || !upright) {
        return step;
    }
    for (int tries = 0; tries < 8; ++tries) {
        int widest = 0;
        int count = 0;
        for (double u = m_dMin; u <= m_dMax && count < kSRGMaxScaleLabels; u += step, ++count) {
            widest = std::max(widest, static_cast<int>(m_pDC->GetTextExtent(LabelText(u, step)).cx));
        }
        // Converts the room a label needs from pixels to axis values: width 30 and height 16 on
        // 200 pixels spanning 10 need 1.9, so step 1 grows to 2. The texts are measured again on
        // the next try, since another step changes them.
        if ((widest + h / 2.0) * span / n <= step) {
            break;
        }
        step = CoarserRoundStep(step);
    }
    return step;
}

void SRGDecimalScale::BuildLabels() {
    if (!m_bDrawing || !m_pDC) {
        return;
    }
    const int n = SRGTrunc(LineLength());
    if (n < 1) {
        return;
    }
    BeginBuild();
    if (m_strFormat.IsEmpty()) {
        // The default is stored in the member, which is why LabelText treats "%g" like an empty
        // format.
        m_strFormat = u"%g";
    }
    const double span = m_dMax - m_dMin;
    double s = m_dStep > 0.0 ? m_dStep : 1.0;
    const double h = TextHeight(FormatNumber(m_dMax));
    // The smallest step in axis values: text 16 high on a 200 pixel line spanning 10 needs 0.96.
    // The automatic search then takes s from 1 to 0.1, and its multiple 10 gives step 1. The bound
    // e is the rounding error of the largest value; a finer step could not change it.
    double m = h * span * 1.2 / n;
    const double e = std::max(std::fabs(m_dMax), std::fabs(m_dMin)) * 2.220446049250313e-16;
    m = std::max(m, e);
    double step = span;
    // Zero, negative, infinite and NaN spans fail this test and skip the loops; they reach the
    // single label below.
    if (span > m) {
        while (s < m) {
            s *= 10.0;
        }
        // An automatic step shrinks until it is no larger than the smallest readable one. A given
        // step shrinks only while it exceeds the span, so its leading digits survive: 3 on a span
        // of 10 stays 3.
        if (m_dStep <= 0.0) {
            while (s > 10.0 * e && s > m) {
                s *= 0.1;
            }
        } else {
            while (s > 10.0 * e && s > span) {
                s *= 0.1;
            }
        }
        step = s;
        for (double k : {1.0, 2.0, 5.0, 10.0}) {
            if (s * k >= m) {
                step = s * k;
                break;
            }
        }
    }
    // A step lost in rounding when added to the minimum would repeat the same label.
    if (step + m_dMin <= m_dMin) {
        step *= 10.0;
    }
    if (m_dStep <= 0.0 && step > 0.0 && std::isfinite(step) && std::isfinite(span) && span > 0.0) {
        step = WidenForUprightLabels(step, span, n, h);
    }
    const POINT offset = GetLabelOffset();
    int used = 0;
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(span)) {
        // No usable step (an empty or broken range): one label at the start.
        SRGraphLabel* label = LabelAt(used++);
        label->SetText(FormatNumber(m_bAscending ? m_dMin : m_dMax));
        PlaceAt(label, 0.0, 1.0, offset);
        EndBuild(used);
        return;
    }
    // A line shorter than a text's height: its two ends' labels (the step being the span) would print one
    // over the other, so it names its start only; a step the user chose is kept.
    const int most = m_dStep <= 0.0 && step / span * n < h ? 1 : kSRGMaxScaleLabels;
    const double start = m_bAscending ? m_dMin : m_dMax;
    // The far end gets a label only if a step falls on it.
    for (double u = start; (m_bAscending ? u <= m_dMax : u >= m_dMin) && used < most;
         u += m_bAscending ? step : -step) {
        SRGraphLabel* label = LabelAt(used++);
        label->SetText(LabelText(u, step));
        PlaceAt(label, std::fabs(u - start), span, offset);
    }
    EndBuild(used);
}

void SRGDecimalScale::Serialize(CArchive& ar) {
    SRGraphLabelBlock::Serialize(ar);
    if (ar.IsStoring()) {
        // Loading must read the same fields in the same order and widths, so integers pass through
        // LONG both ways.
        ar << static_cast<LONG>(m_bAscending) << static_cast<LONG>(m_start.x) << static_cast<LONG>(m_start.y)
           << static_cast<LONG>(m_end.x) << static_cast<LONG>(m_end.y);
        ar << m_dMin << m_dMax << m_dStep << static_cast<LONG>(m_nLabelSide) << m_strFormat;
        return;
    }
    LONG ascending = 0, sx = 0, sy = 0, ex = 0, ey = 0, side = 0;
    ar >> ascending >> sx >> sy >> ex >> ey;
    ar >> m_dMin >> m_dMax >> m_dStep >> side >> m_strFormat;
    m_bAscending = ascending;
    m_start = POINT{sx, sy};
    m_end = POINT{ex, ey};
    m_nLabelSide = side;
}
