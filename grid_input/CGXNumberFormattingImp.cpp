/*
 * Turns a cell's value into display text by the format in its style, and reads a typed number back
 * into a value with a suggested format and number of places. FormatNumber settles the text, type
 * and format, then FormatById picks the matching helper. ParseNumber works in stages: Scan
 * collects the characters and notes positions, CommasInPlace checks the grouping, and wcstod has
 * the last word on whether the rest is a number. In both directions parentheses stand for a
 * negative amount.
 */
#include "grid_input/CGXNumberFormattingImp.h"

#include "grid/runtime/GridLibraryState.h"
#include "grid/runtime/GridNumberText.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/COleDateTime.h"
#include "platform/base/Exceptions.h"
#include "platform/base/WideRuntime.h"

#include <cmath>
#include <string>

namespace {

// The text of a pattern with the places filled in, e.g. "%%.%dlf" with 2 gives "%.2lf".
CString PlacesPattern(LPCTSTR pattern, int places) {
    CString built;
    built.Format(pattern, places);
    return built;
}

// The sign is taken off before formatting and shown by the chosen pattern instead: -1234.5 with 2
// places becomes "1234.50", then "1,234.50", then "($1,234.50)" in the dollar format.
CString Grouped(double value, int places, LPCTSTR positive, LPCTSTR negative) {
    CString digits;
    digits.Format(PlacesPattern(u"%%.%dlf", places), std::fabs(value));
    CString text;
    text.Format(value >= 0 ? positive : negative, static_cast<LPCTSTR>(GroupThousands(digits, u'.', u',')));
    return text;
}

// The value counts days from 30 December 1899, with the time of day as its fraction.
CString DateText(double value, LPCTSTR pattern) {
    return COleDateTime(value).Format(pattern);
}

// Divides out the table's primes while both are divisible; stops at the first prime above the square root of
// the numerator, so the reduction may stay partial (and 0/D stays as it is).
void ReduceFraction(long long& numerator, long long& denominator) {
    static const int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (int prime : kPrimes) {
        // Ends the reduction early: in 2/100000 the root of 2 is below the first prime, so the
        // fraction stays as it is. 50000/100000 goes through 3125/6250 to 1/2.
        if (std::sqrt(static_cast<double>(numerator)) < prime) {
            return;
        }
        while (numerator % prime == 0 && denominator % prime == 0) {
            numerator /= prime;
            denominator /= prime;
        }
    }
}

CString Fraction(double value, int places) {
    // Places outside 1 to 6 count as 3. The denominator has two zeros more than that, so 3 gives
    // 100000.
    const int digits = places >= 1 && places <= 6 ? places : 3;
    const double magnitude = std::fabs(value);
    long long denominator = 1;
    for (int i = 0; i < digits + 2; ++i) {
        denominator *= 10;
    }
    double whole = 0;
    // The cast cuts off rather than rounds: one third gives 33333/100000.
    long long numerator =
        static_cast<long long>(std::modf(magnitude, &whole) * static_cast<double>(denominator));
    ReduceFraction(numerator, denominator);
    CString text;
    text.Format(u" %lld/%lld", numerator, denominator);
    // Below 1 the integer part is left out. 2.5 gives " 2 1/2", and 0.5 gives "1/2" after two
    // blanks.
    if (magnitude >= 1) {
        CString integer;
        // Beyond the 64-bit range the integer part is printed as a floating-point number.
        if (whole < 9.2e18) {
            integer.Format(u"%lld", static_cast<long long>(whole));
        } else {
            integer.Format(u"%.0f", whole);
        }
        text = integer + text;
    }
    // A positive value gets a blank where a negative one has its minus.
    return CString(value < 0 ? u"-" : u" ") + text;
}

// Exceptions from the conversions are not caught here but in FormatNumber, which then shows the
// plain text.
CString FormatById(int format, int places, double d, const CString& text) {
    CString out;
    switch (format) {
    case CGXNumberFormattingImp::kScientific:
        out.Format(PlacesPattern(u"%%.%dle", places), d);
        return out;
    case CGXNumberFormattingImp::kFixed:
        out.Format(PlacesPattern(u"%%.%dlf", places), d);
        return out;
    case CGXNumberFormattingImp::kGeneral:
        out.Format(PlacesPattern(u"%%.%dlg", places), d);
        return out;
    case CGXNumberFormattingImp::kDollars:
        return Grouped(d, places, u"$%s ", u"($%s)");
    case CGXNumberFormattingImp::kComma:
        return Grouped(d, places, u"%s ", u"(%s)");
    case CGXNumberFormattingImp::kBlankComma:
        return Grouped(d, places, u" %s ", u"(%s)");
    case CGXNumberFormattingImp::kHex: {
        // Beyond 32 bits (and for NaN) the value has no hexadecimal form of the width the format prints.
        const double magnitude = std::trunc(std::fabs(d));
        const unsigned hex = magnitude <= 4294967295.0 ? static_cast<unsigned>(magnitude) : 0xFFFFFFFFu;
        out.Format(u"0x%X", hex);
        return out;
    }
    case CGXNumberFormattingImp::kLogic:
        // The value need not be whole: 0.5 shows as 0 and 1.5 as 1. Negative values, 2 and above,
        // and NaN show as a question mark.
        return d >= 0 && d < 1 ? u"0" : d >= 1 && d < 2 ? u"1" : u"?";
    case CGXNumberFormattingImp::kDayMonthYear:
        return DateText(d, u"%d-%b-%y");
    case CGXNumberFormattingImp::kDayMonth:
        return DateText(d, u"%d-%b");
    case CGXNumberFormattingImp::kMonthYear:
        return DateText(d, u"%b-%y");
    case CGXNumberFormattingImp::kLocaleDate:
        // Cutting the fraction leaves midnight, so the time of day is not part of the value
        // formatted.
        return COleDateTime(std::trunc(d)).Format(0, LANG_USER_DEFAULT);
    case CGXNumberFormattingImp::kLocaleTime:
        // The remainder by 1 is the time of day without the date.
        return COleDateTime(std::fmod(d, 1.0)).Format(0, LANG_USER_DEFAULT);
    case CGXNumberFormattingImp::kPercent:
        // Multiplied by 100, a larger value would overflow the range of a double.
        if (d >= 1.7976931348623156e306) {
            return u" Percent! ";
        }
        // Percent signs are halved twice, once when the pattern is built and once when it is used:
        // with 2 places it becomes "%.2lf%%", and 0.25 prints as "25.00%".
        out.Format(PlacesPattern(u"%%.%dlf%%%%", places), d * 100);
        return out;
    case CGXNumberFormattingImp::kDottedDate:
        return DateText(d, u"%d.%m.%Y");
    case CGXNumberFormattingImp::kIsoDate:
        return DateText(d, u"%Y-%m-%d");
    case CGXNumberFormattingImp::kLocaleDateTime:
        return COleDateTime(d).Format(0, LANG_USER_DEFAULT);
    case CGXNumberFormattingImp::kFraction:
        return Fraction(d, places);
    case CGXNumberFormattingImp::kHourMinuteAmPm:
        return DateText(d, u"%I:%M %p");
    case CGXNumberFormattingImp::kTimeAmPm:
        return DateText(d, u"%I:%M:%S %p");
    case CGXNumberFormattingImp::kHourMinute:
        return DateText(d, u"%H:%M");
    default:
        if (format < CGXNumberFormattingImp::kBlankComma) {
            return text; // Default, Text and the four user formats
        }
        return u" Format? ";
    }
}

// What the scan of a number text found.
struct NumberScan {
    std::u16string buffer; // digits, point, exponent, signs and ')': what the conversion reads
    bool parentheses = false;
    bool dollar = false;
    int commaCount = 0;
    // Positions count from after the leading blanks, parenthesis and dollar sign, and the commas
    // themselves are counted too.
    int commas[19] = {};
    // -1 means not seen, here and in the two fields below.
    int point = -1;
    int exponent = -1;
    int close = -1;
    int scanned = 0;
    // Digits of the exponent are not counted, here or in decimals.
    int digits = 0;
    int decimals = 0;
};

// Accepts loosely and leaves the grammar to wcstod: "1-2" passes here, but the conversion stops at
// the minus and ParseNumber refuses the text.
bool Scan(LPCTSTR text, NumberScan& scan) {
    constexpr int kMaxScanned = 257;
    const char16_t* p = text;
    while (*p == u' ') {
        ++p;
    }
    // The parenthesis has to come before the dollar sign: "($5)" is read, "$(5)" is refused in the
    // loop.
    if (*p == u'(') {
        scan.parentheses = true;
        ++p;
    }
    if (*p == u'$') {
        scan.dollar = true;
        ++p;
    }
    for (; *p; ++p, ++scan.scanned) {
        if (scan.scanned >= kMaxScanned) {
            return false;
        }
        const char16_t c = *p;
        if (c == u',') {
            // The array holds 19 positions, so the test has to come before the store.
            if (scan.commaCount == 19) {
                return false;
            }
            scan.commas[scan.commaCount++] = scan.scanned;
            continue;
        }
        if (c == u'.') {
            if (scan.point >= 0) {
                return false;
            }
            scan.point = scan.scanned;
        } else if (c == u'e' || c == u'E') {
            // An exponent or a sign is not allowed within parentheses, which already carry the
            // sign.
            if (scan.exponent >= 0 || scan.parentheses) {
                return false;
            }
            scan.exponent = scan.scanned;
        } else if (c == u'+' || c == u'-') {
            if (scan.parentheses) {
                return false;
            }
        } else if (c >= u'0' && c <= u'9') {
            if (scan.exponent < 0) {
                ++scan.digits;
                if (scan.point >= 0) {
                    ++scan.decimals;
                }
            }
        } else if (c == u')') {
            // The closing parenthesis must have an opening one and be the very last character.
            if (!scan.parentheses || p[1] != 0) {
                return false;
            }
            scan.close = scan.scanned;
        } else if (c == u' ') {
            // A blank may only be followed by more blanks, so "1 2" is refused.
            for (const char16_t* rest = p; *rest; ++rest) {
                if (*rest != u' ') {
                    return false;
                }
            }
            ++scan.scanned; // the trailing blanks count as one
            break;
        } else {
            return false;
        }
        // Commas and blanks do not get this far, as wcstod would stop at them.
        scan.buffer += c;
    }
    return true;
}

// Every comma stands a multiple of four places before the point, else the closing parenthesis, else the
// exponent, else the end.
bool CommasInPlace(const NumberScan& scan) {
    // In "1,234,567.8" the point is at 9 and the commas at 1 and 5, distances 8 and 4. In "12,34"
    // the end is at 5 and the comma at 2, so the distance 3 is refused.
    const int reference = scan.point >= 0      ? scan.point
                          : scan.close >= 0    ? scan.close
                          : scan.exponent >= 0 ? scan.exponent
                                               : scan.scanned;
    for (int i = 0; i < scan.commaCount; ++i) {
        const int distance = reference - scan.commas[i];
        // A comma after the reference, as in "1.2,345", gives a negative distance.
        if (distance <= 0 || distance % 4 != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

// Expects digits with at most one point and no sign, since a sign would be counted as a digit;
// Grouped passes the absolute value for that reason.
CString GroupThousands(const CString& digits, WCHAR decimal, WCHAR group) {
    const int length = digits.GetLength();
    int before = digits.Find(u'.');
    if (before < 0) {
        before = length;
    }
    CString out;
    for (int i = 0; i < length; ++i) {
        const WCHAR c = digits[i];
        out += c == u'.' ? decimal : c;
        // Counts the digits still to come before the point. For "1234567.5" it goes from 7 to 6
        // after the 1 and to 3 after the 4, with a separator each time: "1,234,567.5".
        if (before > 3) {
            --before;
            if (before % 3 == 0) {
                out += group;
            }
        }
    }
    return out;
}

CString CGXNumberFormattingImp::FormatNumber(const CGXStyle& style, LPCTSTR value, int valueType, int, int) {
    // A value passed in takes precedence over the style's, and its type comes from the same
    // source.
    const CString text = value ? CString(value) : style.GetValue();
    const int type = value ? valueType : style.GetValueType();
    if (!style.GetIncludeFormat()) {
        return text;
    }
    int format = style.GetFormat();
    const int places = style.GetPlaces();
    if (format == kHidden) {
        return CString();
    }
    // What is not a number passes through unchanged as text, whatever format the style asks for.
    if (type != kValueNumber) {
        format = kText;
    }
    try {
        return FormatById(format, places, format == kText ? 0.0 : WideToDouble(text), text);
    } catch (CException* e) {
        // MFC exceptions are thrown as pointers and must be deleted by whoever catches them. The
        // unformatted text is shown instead.
        e->Delete();
        return text;
    }
}

// On FALSE nothing is written to the outputs. The value may be left out, while format and places
// are filled only when both are given.
BOOL CGXNumberFormattingImp::ParseNumber(LPCTSTR text, double* value, int* format, int* places) {
    NumberScan scan;
    if (!text || !Scan(text, scan) || !CommasInPlace(scan)) {
        return FALSE;
    }
    const char16_t* begin = scan.buffer.c_str();
    char16_t* end = nullptr;
    double parsed = wcstod(begin, &end);
    if (scan.parentheses) {
        // The number has to end right at the closing parenthesis, so "(5" is refused. The
        // parenthesis is then counted as consumed.
        if (*end != u')') {
            return FALSE;
        }
        ++end;
    }
    const size_t consumed = static_cast<size_t>(end - begin);
    // The whole buffer must have been used. The test for a single character catches "()", where
    // nothing was converted but stepping over the parenthesis made the count 1.
    if (consumed == 0 || consumed != scan.buffer.size() ||
        (scan.buffer.size() == 1 && !(scan.buffer[0] >= u'0' && scan.buffer[0] <= u'9'))) {
        return FALSE;
    }
    if (scan.parentheses) {
        parsed = -parsed;
    }
    if (value) {
        *value = parsed;
    }
    // Caps the suggested places at 15, also for the scientific format, where they are the digits
    // less one.
    const int decimals = scan.decimals > 15 ? 15 : scan.decimals;
    const int digits = scan.digits > 16 ? 16 : scan.digits;
    // The first match wins: "1.25e3" suggests scientific with 2 places, "$1.50" dollars with 2,
    // "1.50" fixed with 2, and "1,234" or "(5)" the comma format with 0.
    if (format && places) {
        if (scan.exponent >= 0) {
            *format = kScientific;
            *places = digits - 1;
        } else if (scan.dollar) {
            *format = kDollars;
            *places = decimals;
        } else if (scan.commaCount == 0 && !scan.parentheses) {
            *format = kFixed;
            *places = decimals;
        } else {
            *format = kComma;
            *places = decimals;
        }
    }
    return TRUE;
}

void InstallNumberFormatting() {
    // Makes this class the library's number formatting implementation.
    InstallAppFeature<CGXNumberFormattingImp>(GridLibraryState::Instance().numberFormattingImp);
}
