/*
 * Turns an amount into currency text and reads such text back, following one set of separators,
 * patterns, digit counts and padding rules. Those settings can come from the user's locale.
 * Magnitude and sign travel separately, because the sign is shown by the pattern around the
 * number. Formatting lets the runtime write the digits, then adjusts width, separators and padding
 * before adding the pattern. Parsing goes the other way: it finds the number within the text,
 * takes the sign from what surrounds it and rebuilds a plain number for the runtime to read.
 */
#include "grid_input/CGXBCurrencyFormat.h"

#include "platform/base/Locale.h"
#include "platform/base/WideRuntime.h"
#include "platform/gdi/SystemColors.h"

#include <cmath>
#include <vector>

namespace {

// The text before and after the number. "%s" stands for the currency symbol and may occur once in
// a piece, as CurrencyPatternText passes one argument.
struct CurrencyPatternRow {
    const char16_t* prefix;
    const char16_t* suffix;
};

// Numbered as the locale numbers its currency patterns. 4 is the cell's attribute list's "(1$)": the symbol
// after the number, without the parentheses, which mark a negative amount and would read back as one.
const CurrencyPatternRow kCurrencyPositiveRows[CGXBCurrencyFormat::kPositivePatterns] = {
    {u"%s", u""}, {u"", u"%s"}, {u"%s ", u""}, {u"", u" %s"}, {u"", u"%s"},
};

// The position of a row is the locale's pattern number, so the order must not change: 1 gives
// "-$1" and 8 gives "-1 $". Each row has a minus or a pair of parentheses, by which ParseValue
// recognises a negative amount.
const CurrencyPatternRow kCurrencyNegativeRows[CGXBCurrencyFormat::kNegativePatterns] = {
    {u"(%s", u")"},  {u"-%s", u""},  {u"%s-", u""},   {u"%s", u"-"},   {u"(", u"%s)"},  {u"-", u"%s"},
    {u"", u"-%s"},   {u"", u"%s-"},  {u"-", u" %s"},  {u"-%s ", u""},  {u"", u" %s-"},  {u"%s ", u"-"},
    {u"%s -", u""},  {u"", u"- %s"}, {u"(%s ", u")"}, {u"(", u" %s)"},
};

// A locale item's text; empty when the locale has none.
CString CurrencyLocaleText(LCTYPE type) {
    // With a buffer size of 0 the call only returns the needed length, terminating zero included.
    // An empty item therefore gives 1, and 0 means failure.
    const int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, nullptr, 0);
    if (length <= 0) {
        return CString();
    }
    std::vector<char16_t> buffer(static_cast<size_t>(length) + 1, u'\0');
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer.data(), length) <= 0) {
        return CString();
    }
    return CString(buffer.data());
}

void CurrencyLocaleNumber(LCTYPE type, int& member) {
    const CString text = CurrencyLocaleText(type);
    // If the locale has no such item, the member keeps its previous value.
    if (!text.IsEmpty()) {
        member = _wtoi(text);
    }
}

CString CurrencyPatternText(const char16_t* text, const CString& symbol) {
    CString out(text);
    // Only pieces with a placeholder go through Format; others, such as ")", are used as they are.
    // The symbol is passed as an argument, so a percent sign in it is not interpreted.
    if (out.Find(u'%') >= 0) {
        out.Format(text, static_cast<LPCTSTR>(symbol));
    }
    return out;
}

} // namespace

WCHAR CurrencyRuntimeDecimalPoint() {
    // The point the wide runtime's "%f" writes (and wcstod and swscanf read), whatever the process locale.
    static const WCHAR point = [] {
        // One half with one decimal is "0.5", so the point is the middle one of three characters.
        // The static keeps this first answer for the rest of the process.
        CString half;
        half.Format(u"%.1f", 0.5);
        return half.GetLength() == 3 ? half[1] : u'.';
    }();
    return point;
}

CGXBCurrencyFormat::CGXBCurrencyFormat(BOOL readLocale) : m_decimalLineColor(::GetSysColor(COLOR_BTNSHADOW)) {
    if (readLocale) {
        ReadLocaleSettings();
    }
}

// Overwrites the number settings with those of the user's locale. Items the locale lacks leave
// their fields alone, and the colours, the padding and the decimal line are not touched.
void CGXBCurrencyFormat::ReadLocaleSettings() {
    CurrencyLocaleNumber(LOCALE_ILZERO, m_bLeadingZero);
    const CString symbol = CurrencyLocaleText(LOCALE_SCURRENCY);
    if (!symbol.IsEmpty()) {
        m_strCurrencySymbol = symbol;
    }
    const CString grouping = CurrencyLocaleText(LOCALE_SMONGROUPING);
    if (!grouping.IsEmpty()) {
        m_strGrouping = grouping;
    }
    // A separator item the locale has but leaves empty is the character 0: no grouping for the thousands.
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONTHOUSANDSEP, nullptr, 0) > 0) {
        const CString text = CurrencyLocaleText(LOCALE_SMONTHOUSANDSEP);
        m_cThousandsSeparator = text.IsEmpty() ? u'\0' : text[0];
    }
    if (::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SMONDECIMALSEP, nullptr, 0) > 0) {
        const CString text = CurrencyLocaleText(LOCALE_SMONDECIMALSEP);
        m_cDecimalSeparator = text.IsEmpty() ? u'\0' : text[0];
    }
    // The pattern numbers are stored unchecked; GetPattern replaces one outside its table with row
    // 0.
    CurrencyLocaleNumber(LOCALE_ICURRENCY, m_nPositivePattern);
    CurrencyLocaleNumber(LOCALE_INEGCURR, m_nNegativePattern);
    CurrencyLocaleNumber(LOCALE_ICURRDIGITS, m_nFractionDigits);
    // The locale has no item for the width of the integer part: no limit. (Its count of fraction digits of
    // ordinary numbers, read for it, would keep two integer digits and show 1234.50 as 34.50.)
    m_nMaxIntegerDigits = -1;
}

BOOL CGXBCurrencyFormat::SetPadChar(WCHAR ch) {
    // A digit other than 0 would be read back as part of the number: 12 padded with 9 to four
    // places would become 9912. Leading zeros don't change the value.
    if (ch != u'0' && iswdigit(ch)) {
        return FALSE;
    }
    m_cPadChar = ch;
    return TRUE;
}

BOOL CGXBCurrencyFormat::GetColor(DWORD flag, COLORREF color, COLORREF* out) const {
    // The flag tells whether the colour has been set. If not, the output is left untouched and the
    // caller has to use a colour of its own.
    if (!(m_dwColorFlags & flag)) {
        return FALSE;
    }
    *out = color;
    return TRUE;
}

void CGXBCurrencyFormat::GetPattern(BOOL negative, CString* prefix, CString* suffix) const {
    // The attribute editor can store a pattern the tables do not have.
    const CurrencyPatternRow& row =
        negative ? kCurrencyNegativeRows[m_nNegativePattern >= 0 && m_nNegativePattern < kNegativePatterns
                                             ? m_nNegativePattern
                                             : 0]
                 : kCurrencyPositiveRows[m_nPositivePattern >= 0 && m_nPositivePattern < kPositivePatterns
                                             ? m_nPositivePattern
                                             : 0];
    *prefix = CurrencyPatternText(row.prefix, m_strCurrencySymbol);
    *suffix = CurrencyPatternText(row.suffix, m_strCurrencySymbol);
}

// Expects a magnitude that is not negative; the sign comes only from the pattern. The steps depend
// on their order: the width is cut before grouping, so separators don't count as digits, and the
// pattern is added last, so its characters don't disturb the positions.
void CGXBCurrencyFormat::FormatValue(double magnitude, CString* out, BOOL negative) const {
    double v = magnitude;
    const int h = m_nMaxIntegerDigits;
    // Too wide an integer part loses its low-order digits here, or its high-order ones below.
    if (v != 0.0 && !m_bKeepTrailingDigits && h != -1) {
        const int e = static_cast<int>(std::trunc(std::log10(v)));
        // The number of integer digits over the limit. For 1234.5 and a limit of 2, e is 3 and p
        // is 2, so 1234 is divided by 100 and cut to 12, and v becomes 12.5. With
        // m_bKeepTrailingDigits set, this is skipped and 34 is kept below instead.
        const int p = e - (h - 1);
        if (e != 0 && p > 0) {
            double integer = 0.0;
            const double fraction = std::modf(v, &integer);
            v = fraction + std::trunc(integer / std::pow(10.0, p));
        }
    }
    CString prefix;
    CString suffix;
    GetPattern(negative, &prefix, &suffix);

    const int digits = m_nFractionDigits < 0 ? 0 : m_nFractionDigits;
    CString number;
    number.Format(u"%.*f", digits, v);
    // The text begins with 0 only when the integer part is zero, so "0.50" becomes ".50".
    if (!m_bLeadingZero && !number.IsEmpty() && number[0] == u'0') {
        number.Delete(0);
    }
    // From here on m is the length of the integer part, and the steps that cut or pad before the
    // grouping keep it up to date. Without a decimal point it is the whole length.
    int m = number.ReverseFind(CurrencyRuntimeDecimalPoint());
    if (m >= 0) {
        number.SetAt(m, m_cDecimalSeparator ? m_cDecimalSeparator : u' ');
    } else {
        m = number.GetLength();
    }
    int pad = 0;
    if (h != -1) {
        if (m > h) {
            number.Delete(0, m - h);
            m = h;
        }
        pad = h - m;
        // Padding before the grouping gets separators too. With a width of 8, zeros and groups of
        // three, 1234 becomes "00,001,234"; padded afterwards it becomes "00001,234".
        if (pad > 0 && m_bPadBeforeGrouping) {
            number.Insert(0, CString(m_cPadChar, pad));
            m += pad;
        }
    }
    if (m_cThousandsSeparator) {
        int group = 0;
        // Reads only the first number of a grouping such as "3;0" and uses it for all groups. Text
        // without a number, or a size of 0, means no separators.
        if (swscanf(m_strGrouping, u"%i", &group) == 1 && group > 0) {
            // The integer part ends at the decimal separator (found by place, as a missing separator is
            // shown as a space).
            for (int i = m - 1; i > 0; --i) {
                // Going from right to left, an insertion doesn't move the positions still to be
                // visited. For 1234, m is 4 and the separator goes in at 1, giving "1,234". The
                // loop ends before 0, so no separator stands in front.
                if ((m - i) % group == 0) {
                    number.Insert(i, m_cThousandsSeparator);
                }
            }
        }
    }
    if (pad > 0 && !m_bPadBeforeGrouping) {
        number.Insert(0, CString(m_cPadChar, pad));
    }
    out->Empty();
    *out = prefix + number + suffix;
}

int CGXBCurrencyFormat::FindDecimalSeparator(LPCTSTR text, WCHAR ch) const {
    if (!text) {
        return -1;
    }
    // A ch of 0 means the format's own separator. The last occurrence counts, and the result is -1
    // if there is none.
    return CString(text).ReverseFind(ch ? ch : m_cDecimalSeparator);
}

// Starts at the last digit and goes left as long as characters belong to a number, so symbols and
// signs on both sides stay out. "$1,234.50" gives 1 and 8. Both results are inclusive; without a
// digit they are -1 and the method returns FALSE.
BOOL CGXBCurrencyFormat::FindNumberExtent(LPCTSTR text, int* first, int* last) const {
    *first = -1;
    *last = -1;
    const CString s(text ? text : u"");
    int end = s.GetLength() - 1;
    while (end >= 0 && !iswdigit(s[end])) {
        --end;
    }
    if (end < 0) {
        return FALSE;
    }
    int start = end;
    BOOL separatorTaken = FALSE;
    for (int i = end - 1; i >= 0; --i) {
        const WCHAR c = s[i];
        if (iswdigit(c)) {
            start = i;
        } else if (m_cThousandsSeparator && c == m_cThousandsSeparator) {
            start = i;
            // Seen from the right, the decimal separator must come before any thousands separator
            // and only once. A second one, or one left of a thousands separator, ends the number.
            separatorTaken = TRUE;
        } else if (m_cDecimalSeparator && c == m_cDecimalSeparator && !separatorTaken) {
            start = i;
            separatorTaken = TRUE;
        } else {
            break;
        }
    }
    *first = start;
    *last = end;
    return TRUE;
}

// Empty or null text is zero, but text of blanks alone fails for want of digits. On failure the
// magnitude is not written, so callers must check the result first.
BOOL CGXBCurrencyFormat::ParseValue(LPCTSTR text, double* magnitude, BOOL* negative) const {
    *negative = FALSE;
    CString s(text ? text : u"");
    if (s.IsEmpty()) {
        *magnitude = 0.0;
        return TRUE;
    }
    s.Trim();
    BOOL isNegative = FALSE;
    const BOOL open = s.Find(u'(') >= 0;
    const BOOL close = s.ReverseFind(u')') >= 0;
    // Parentheses mark a negative amount only as a pair; a single one makes the text unreadable.
    if (open != close) {
        return FALSE;
    }
    isNegative = open && close;
    int first = 0;
    int last = 0;
    if (!FindNumberExtent(s, &first, &last)) {
        return FALSE;
    }
    // Patterns may put the minus on either side, as in "-$1" and "1-", so both sides of the number
    // are searched.
    if (s.Left(first).Find(u'-') >= 0 || s.Mid(last + 1).Find(u'-') >= 0) {
        isNegative = TRUE;
    }
    const CString number = s.Mid(first, last - first + 1);
    const int point = m_cDecimalSeparator ? number.ReverseFind(m_cDecimalSeparator) : -1;
    CString integer = point >= 0 ? number.Left(point) : number;
    const CString fraction = point >= 0 ? number.Mid(point + 1) : CString();
    if (m_cThousandsSeparator) {
        integer.Remove(m_cThousandsSeparator);
    }
    for (const CString* part : {static_cast<const CString*>(&integer), &fraction}) {
        for (int i = 0; i < part->GetLength(); ++i) {
            // wcstod would stop at the first character that isn't part of a number and return just
            // what precedes it, so anything but digits is refused here.
            if (!iswdigit((*part)[i])) {
                return FALSE;
            }
        }
    }
    // The runtime's own point goes between the parts, whatever separator the format uses:
    // "1.234,50" in a format with a decimal comma becomes "1234", the point and "50". An empty
    // fraction leaves a trailing point, which wcstod accepts.
    const CString joined = integer + CurrencyRuntimeDecimalPoint() + fraction;
    *magnitude = wcstod(joined, nullptr);
    *negative = isNegative;
    return TRUE;
}

// Copies the same fields that IsEqual compares. A new setting has to be added to both, or a copy
// would lose it or a difference would go unnoticed.
CGXBCurrencyFormat& CGXBCurrencyFormat::Assign(const CGXBCurrencyFormat& other) {
    if (&other == this) {
        return *this;
    }
    m_bLeadingZero = other.m_bLeadingZero;
    m_bDecimalLine = other.m_bDecimalLine;
    m_bKeepTrailingDigits = other.m_bKeepTrailingDigits;
    m_bPadBeforeGrouping = other.m_bPadBeforeGrouping;
    m_strCurrencySymbol = other.m_strCurrencySymbol;
    m_strGrouping = other.m_strGrouping;
    m_cThousandsSeparator = other.m_cThousandsSeparator;
    m_cDecimalSeparator = other.m_cDecimalSeparator;
    m_cPadChar = other.m_cPadChar;
    m_backgroundColor = other.m_backgroundColor;
    m_negativeColor = other.m_negativeColor;
    m_positiveColor = other.m_positiveColor;
    m_decimalLineColor = other.m_decimalLineColor;
    m_dwColorFlags = other.m_dwColorFlags;
    m_nPositivePattern = other.m_nPositivePattern;
    m_nNegativePattern = other.m_nNegativePattern;
    m_nMaxIntegerDigits = other.m_nMaxIntegerDigits;
    m_nFractionDigits = other.m_nFractionDigits;
    return *this;
}

BOOL CGXBCurrencyFormat::IsEqual(const CGXBCurrencyFormat& other) const {
    // Compares the stored settings, not their effect: a colour counts even if its flag is off.
    // Strings are compared with case, so "kr" and "Kr" differ.
    return m_bLeadingZero == other.m_bLeadingZero && m_bDecimalLine == other.m_bDecimalLine &&
           m_bKeepTrailingDigits == other.m_bKeepTrailingDigits &&
           m_bPadBeforeGrouping == other.m_bPadBeforeGrouping &&
           m_strCurrencySymbol.Compare(other.m_strCurrencySymbol) == 0 &&
           m_strGrouping.Compare(other.m_strGrouping) == 0 &&
           m_cThousandsSeparator == other.m_cThousandsSeparator &&
           m_cDecimalSeparator == other.m_cDecimalSeparator && m_cPadChar == other.m_cPadChar &&
           m_backgroundColor == other.m_backgroundColor && m_negativeColor == other.m_negativeColor &&
           m_positiveColor == other.m_positiveColor && m_decimalLineColor == other.m_decimalLineColor &&
           m_dwColorFlags == other.m_dwColorFlags && m_nPositivePattern == other.m_nPositivePattern &&
           m_nNegativePattern == other.m_nNegativePattern && m_nMaxIntegerDigits == other.m_nMaxIntegerDigits &&
           m_nFractionDigits == other.m_nFractionDigits;
}
