/*
 * Implements the C runtime's wide-text functions over 16-bit char16_t units: printf and scanf
 * style conversion, number parsing and printing, string handling, character classes and case
 * mapping. The printing functions first build the whole text in a string through AppendFormatV,
 * then copy it to the caller's buffer, and differ in how they treat a buffer that is too small.
 * Scanning checks the entire format before it stores anything, then walks format and input side by
 * side. Classification and case mapping use fixed rules below U+0100 and a Unicode locale above,
 * so they do not follow the process locale. Both locales used here are created on first use and
 * kept for the life of the process.
 */
#include "platform/base/WideRuntime.h"

#include "platform/base/CodePage.h"
#include "platform/base/WideFormat.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <locale.h>
#include <string>
#include <type_traits>
#include <utility>
#include <wctype.h>

namespace {

// ---- Character classes ----------------------------------------------------------------------------------

enum : std::uint16_t {
    // One bit per class, so a unit can belong to several and a query can ask for several at once.
    // The last bit is 512, which is why the table holds 16-bit values.
    kCntrl = 1 << 0,
    kSpace = 1 << 1,
    kPunct = 1 << 2,
    kDigit = 1 << 3,
    kXdigit = 1 << 4,
    kUpper = 1 << 5,
    kLower = 1 << 6,
    kAlpha = 1 << 7,
    kPrint = 1 << 8,
    kGraph = 1 << 9,
};

// Builds the class table at compile time by sorting each value into one branch and then deriving
// print and graph. 'A' gets upper, alpha and xdigit, then print and graph; a tab gets control and
// space and nothing more.
constexpr std::array<std::uint16_t, 256> MakeLatin1Classes() {
    std::array<std::uint16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        std::uint16_t v = 0;
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            v = kCntrl;
            if ((c >= 0x09 && c <= 0x0D) || c == 0x85) {
                v |= kSpace;
            }
        } else if (c == 0x20 || c == 0xA0) {
            v = kSpace | kPrint;
        } else if (c >= '0' && c <= '9') {
            v = kDigit | kXdigit;
        } else if (c >= 'A' && c <= 'Z') {
            v = kUpper | kAlpha | (c <= 'F' ? kXdigit : 0);
        } else if (c >= 'a' && c <= 'z') {
            v = kLower | kAlpha | (c <= 'f' ? kXdigit : 0);
        } else if (c == 0xAA || c == 0xB5 || c == 0xBA) {
            // The ordinal signs and the micro sign are letters that lie outside the accented
            // ranges below. They count as lower case although two of them have no upper-case form
            // here.
            v = kLower | kAlpha;
        } else if (c >= 0xC0 && c <= 0xDE && c != 0xD7) {
            // 0xD7 (multiplication sign) here and 0xF7 (division sign) below sit in the middle of
            // the letter ranges; both fall through to punctuation.
            v = kUpper | kAlpha;
        } else if (c >= 0xDF && c != 0xF7) {
            v = kLower | kAlpha;
        } else {
            v = kPunct;
        }
        // Derived after the branches so that no branch can forget it: whatever is not a control
        // prints, and whatever prints and is not a space is graphic. The blanks 0x20 and 0xA0
        // therefore print without being graphic.
        if (!(v & kCntrl)) {
            v |= kPrint;
            if (!(v & kSpace)) {
                v |= kGraph;
            }
        }
        t[static_cast<size_t>(c)] = v;
    }
    return t;
}

constexpr std::array<std::uint16_t, 256> kLatin1 = MakeLatin1Classes();

// Unicode classification for units above U+00FF, independent of the process locale.
locale_t UnicodeLocale() {
    // The first name the system knows wins. The static initialiser runs once, so a failure is
    // remembered as null too, and callers must handle null.
    static locale_t locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            if (locale_t l = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr))) {
                return l;
            }
        }
        return static_cast<locale_t>(nullptr);
    }();
    return locale;
}

using LocaleClassifier = int (*)(wint_t, locale_t);

// The parameter high must be the library's test for the same class as bits: the table answers
// below U+0100 and high above it, and a mismatched pair would make the class change meaning at
// that border. When bits holds several classes, one match is enough.
int Classify(char16_t c, std::uint16_t bits, LocaleClassifier high) {
    if (c < 0x100) {
        return (kLatin1[c] & bits) != 0;
    }
    // Half of a surrogate pair is not a character by itself, so it belongs to no class and the
    // locale is not asked.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return 0;
    }
    if (locale_t l = UnicodeLocale()) {
        return high(c, l) != 0;
    }
    // No Unicode locale at all: treat the rest as printable symbols.
    return (bits & (kPrint | kGraph | kPunct)) != 0;
}

// Maps one unit to one unit, so text can be converted in place without changing its length. In
// Latin-1 the two cases lie 0x20 apart: 0xE9 becomes 0xC9. The sharp s (0xDF) is outside the range
// because its upper case is not a single Latin-1 unit.
char16_t MapCase(char16_t c, bool upper) {
    if (c < 0x100) {
        if (upper) {
            if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) {
                return static_cast<char16_t>(c - 0x20);
            }
            // These two letters have their upper case outside Latin-1, so the 0x20 step would give
            // a wrong character.
            return c == 0xFF ? char16_t{0x178} : c == 0xB5 ? char16_t{0x39C} : c;
        }
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
            return static_cast<char16_t>(c + 0x20);
        }
        return c;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
        return c;
    }
    locale_t l = UnicodeLocale();
    if (!l) {
        return c;
    }
    wint_t mapped = upper ? towupper_l(c, l) : towlower_l(c, l);
    // A result that does not fit in one unit is dropped and the original kept, as cutting it to 16
    // bits would yield an unrelated character.
    return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

// ---- Numbers ----------------------------------------------------------------------------------------------

locale_t CLocale() {
    // Lets AsciiToDouble read '.' as the decimal point even when the process locale uses a comma.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// 99 is above every permitted base, so a loop testing "< base" stops at a foreign unit and at the
// terminator alike. Letters run to 35 for 'z', which serves base 36.
int DigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'z') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'Z') {
        return c - u'A' + 10;
    }
    return 99;
}

// Holds the sign apart from an unsigned magnitude, because the most negative value has a magnitude
// one larger than the signed type can hold.
struct ParsedInteger {
    unsigned long long magnitude = 0;
    bool negative = false;
    bool overflow = false;
    bool digits = false;
    const char16_t* end = nullptr;
};

// The strtol family's scanner: white space, sign, "0x" for base 16 (or 0), digits. negativeLimit and
// positiveLimit bound the magnitude for each sign.
ParsedInteger ParseInteger(const char16_t* text, int base, unsigned long long positiveLimit,
                           unsigned long long negativeLimit) {
    ParsedInteger r;
    // Until a digit is seen, end stays at the very start, before white space and sign, which is
    // how callers learn that nothing was converted.
    r.end = text;
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return r;
    }
    const char16_t* p = text;
    // The terminator is a control but not a space in the table, so this loop cannot run past the
    // end of the text.
    while (iswspace(*p)) {
        ++p;
    }
    if (*p == u'-' || *p == u'+') {
        r.negative = *p++ == u'-';
    }
    // The prefix counts only with a hex digit behind it. In "0xg" the number is the "0" and end
    // points at the 'x'. The tests run left to right, so p[2] is not read unless p[1] is an 'x'.
    if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') &&
        DigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // The leading zero is left in place and read as an octal digit, so a lone "0" still counts
        // as a number.
        base = *p == u'0' ? 8 : 10;
    }
    unsigned long long limit = r.negative ? negativeLimit : positiveLimit;
    for (int d; (d = DigitValue(*p)) < base; ++p) {
        r.digits = true;
        // Digits after an overflow are still consumed, so that end lands behind the whole number.
        if (r.overflow) {
            continue;
        }
        // Asks whether magnitude * base + d would exceed limit without computing a product that
        // could wrap. With limit 2147483647, base 10 and magnitude 214748364, d = 7 gives a bound
        // of 214748364 and is accepted; d = 8 gives 214748363 and overflows.
        if (r.magnitude > (limit - static_cast<unsigned>(d)) / static_cast<unsigned>(base)) {
            r.overflow = true;
        } else {
            r.magnitude = r.magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
    }
    if (r.digits) {
        r.end = p;
    }
    // errno is set on overflow and otherwise left alone, so a caller that tests it must clear it
    // beforehand.
    if (r.overflow) {
        errno = ERANGE;
    }
    return r;
}

// Clamps an overflow to the end of the range on the side of the sign. Negation happens in unsigned
// arithmetic, where a magnitude of 2^63 is still representable; negating it as a long long would
// be undefined.
template <typename T>
T SignedResult(const ParsedInteger& r, T min, T max) {
    if (r.overflow) {
        return r.negative ? min : max;
    }
    return r.negative ? static_cast<T>(0ull - r.magnitude) : static_cast<T>(r.magnitude);
}

// The end pointer is optional. The cast drops const because the strtol signature takes const text
// but hands back a plain pointer into it.
void SetEnd(char16_t** end, const char16_t* at) {
    if (end) {
        *end = const_cast<char16_t*>(at);
    }
}

// Reads the C syntax of a decimal floating number (no "inf", "nan" or hex) from p, at most max units, into
// ascii (sign, mantissa, 'e' and exponent). exponentLetters are the units that start an exponent. Answers
// the units used, 0 when there is no number.
size_t ScanFloat(const char16_t* p, size_t max, std::string& ascii, const char16_t* exponentLetters) {
    // No locale is involved: only ASCII digits and '.' are taken. The copy in ascii has a form
    // that strtod reads in full. When the answer is 0, ascii may still hold a sign or a point and
    // must not be used.
    size_t i = 0;
    ascii.clear();
    if (i < max && (p[i] == u'+' || p[i] == u'-')) {
        ascii.push_back(static_cast<char>(p[i++]));
    }
    bool digits = false;
    while (i < max && p[i] >= u'0' && p[i] <= u'9') {
        ascii.push_back(static_cast<char>(p[i++]));
        digits = true;
    }
    if (i < max && p[i] == u'.') {
        ascii.push_back('.');
        ++i;
        while (i < max && p[i] >= u'0' && p[i] <= u'9') {
            ascii.push_back(static_cast<char>(p[i++]));
            digits = true;
        }
    }
    // One digit on either side of the point is enough: "5." and ".5" are numbers, "." and "-" are
    // not.
    if (!digits) {
        return 0;
    }
    // The search covers exactly four units, so exponentLetters must supply four, padded with zeros
    // if need be. Testing p[i] first keeps the end of the text from matching that padding.
    if (i < max && p[i] && std::char_traits<char16_t>::find(exponentLetters, 4, p[i])) {
        size_t j = i + 1;
        // The exponent is gathered separately and joined only once it has a digit, so "1e+" uses
        // one unit and leaves "e+" unread. Whichever letter introduced it, 'e' is written: "1.5D3"
        // becomes "1.5e3", which strtod understands.
        std::string exponent = "e";
        if (j < max && (p[j] == u'+' || p[j] == u'-')) {
            exponent.push_back(static_cast<char>(p[j++]));
        }
        bool expDigits = false;
        while (j < max && p[j] >= u'0' && p[j] <= u'9') {
            exponent.push_back(static_cast<char>(p[j++]));
            expDigits = true;
        }
        if (expDigits) {
            ascii += exponent;
            i = j;
        }
    }
    return i;
}

double AsciiToDouble(const std::string& ascii) {
    if (locale_t l = CLocale()) {
        return strtod_l(ascii.c_str(), nullptr, l);
    }
    return std::strtod(ascii.c_str(), nullptr);
}

// Digits come out lowest first and are copied back in reverse. The caller's buffer must have room
// for them, a minus sign and the terminator: up to 65 units for a 64-bit value in radix 2. A radix
// out of range produces an empty string.
template <typename T>
char16_t* UnsignedToText(T value, bool negative, char16_t* buffer, int radix) {
    if (!buffer) {
        return buffer;
    }
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    // Large enough for the longest case, the 64 binary digits of a 64-bit value.
    char16_t digits[72];
    int n = 0;
    // The body runs before the test so that zero yields "0" and not an empty string.
    do {
        auto d = static_cast<int>(value % static_cast<unsigned>(radix));
        digits[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
        value /= static_cast<unsigned>(radix);
    } while (value != 0);
    char16_t* p = buffer;
    if (negative) {
        *p++ = u'-';
    }
    while (n > 0) {
        *p++ = digits[--n];
    }
    *p = 0;
    return buffer;
}

template <typename S>
char16_t* SignedToText(S value, char16_t* buffer, int radix) {
    using U = std::make_unsigned_t<S>;
    // Only radix 10 shows a sign. Other radixes print the bit pattern in the type's own width: an
    // int of -1 in radix 16 gives "ffffffff".
    bool negative = radix == 10 && value < 0;
    // Subtracting from zero in the unsigned type also handles the smallest value: -2147483648
    // gives the magnitude 2147483648, which has no positive int.
    U magnitude = negative ? static_cast<U>(U{0} - static_cast<U>(value)) : static_cast<U>(value);
    return UnsignedToText(magnitude, negative, buffer, radix);
}

// ---- Formatting into caller buffers -----------------------------------------------------------------------

// Formats into text; false for an invalid format (buffer then gets an empty string when it has room).
bool FormatTo(std::u16string& text, char16_t* buffer, size_t room, const char16_t* format, va_list args) {
    if (AppendFormatV(text, format, args)) {
        return true;
    }
    if (buffer && room > 0) {
        buffer[0] = 0;
    }
    return false;
}

// ---- Scanning ---------------------------------------------------------------------------------------------

using ScanLength = FormatLength;

// One parsed conversion. The set pointers refer into the format string, which must outlive the
// spec. A width of SIZE_MAX means that none was given, which "%c" reads as 1 and the others as no
// limit.
struct ScanSpec {
    bool suppress = false;
    size_t width = SIZE_MAX;
    ScanLength length = ScanLength::None;
    char16_t conv = 0;
    const char16_t* set = nullptr; // first unit after '[' (and '^')
    const char16_t* setEnd = nullptr;
    bool setNegated = false;
};

// Parses one scan conversion; p points past the '%'.
bool ParseScanSpec(const char16_t*& p, ScanSpec& s) {
    // ValidateScanFormat reuses one spec for many conversions, so leftovers from the previous one
    // must go.
    s = ScanSpec{};
    if (*p == u'*') {
        s.suppress = true;
        ++p;
    }
    if (*p >= u'0' && *p <= u'9') {
        size_t w = 0;
        while (*p >= u'0' && *p <= u'9') {
            w = w * 10 + static_cast<size_t>(*p++ - u'0');
            // Checked after each digit, so a long run of digits is refused well before w could
            // wrap.
            if (w > static_cast<size_t>(kMaxFormatField)) {
                return false;
            }
        }
        if (w == 0) {
            return false;
        }
        s.width = w;
    }
    using enum FormatLength;
    s.length = ParseFormatLength(p);
    s.conv = *p;
    // Leaves before p moves on, so that p does not step past the format's terminator.
    if (!s.conv) {
        return false;
    }
    ++p;
    switch (s.conv) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'n':
        return FormatLengthIn(s.length, {None, HH, H, L, LL, I64, I32, I, Z, J, T});
    case u'p':
        return s.length == None;
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return FormatLengthIn(s.length, {None, L, BigL});
    case u'c':
    case u'C':
    case u's':
    case u'S':
        return FormatLengthIn(s.length, {None, H, L, W});
    case u'[':
        if (*p == u'^') {
            s.setNegated = true;
            ++p;
        }
        s.set = p;
        // A ']' directly after '[' or "[^" is a member and not the end: "[]ab]" holds ']', 'a' and
        // 'b'.
        if (*p == u']') {
            ++p;
        }
        while (*p && *p != u']') {
            ++p;
        }
        if (!*p) {
            return false;
        }
        // setEnd marks the closing bracket itself, so the set is the half-open range from set to
        // setEnd, and p continues behind it.
        s.setEnd = p++;
        return FormatLengthIn(s.length, {None, H, L, W});
    default:
        return false;
    }
}

// Membership in a scan set; a '-' between two units makes a range unless the first ended a range already.
bool InSet(const ScanSpec& s, char16_t c) {
    // Walks the set from left to right for each unit tested. In "a-c-e" the first '-' makes the
    // range a to c; the second finds no previous unit, since a range clears it, and counts as a
    // plain '-', followed by 'e'. A '-' at the start or the end is plain too.
    bool found = false;
    const char16_t* p = s.set;
    char16_t previous = 0;
    bool havePrevious = false;
    while (p < s.setEnd) {
        char16_t u = *p++;
        if (u == u'-' && havePrevious && p < s.setEnd) {
            char16_t to = *p++;
            // A range written backwards works the same: "z-a" equals "a-z".
            char16_t lo = previous < to ? previous : to;
            char16_t hi = previous < to ? to : previous;
            found = found || (c >= lo && c <= hi);
            havePrevious = false;
            continue;
        }
        found = found || c == u;
        previous = u;
        havePrevious = true;
    }
    return found != s.setNegated;
}

// Wraps the list so it can be passed by reference and each store advances the same list. On
// platforms where va_list is an array type, a bare parameter would decay to a pointer.
struct ScanArgs {
    va_list ap;
};

// The length picks the pointer type taken from the list and must match what the caller passed. The
// value is cut to that type without a range check: "%hhd" on 300 stores 44 (300 - 256).
void StoreInteger(ScanArgs& a, ScanLength len, unsigned long long v) {
    switch (len) {
    case ScanLength::HH:
        *va_arg(a.ap, signed char*) = static_cast<signed char>(v);
        break;
    case ScanLength::H:
        *va_arg(a.ap, short*) = static_cast<short>(v);
        break;
    case ScanLength::LL:
    case ScanLength::I64:
        *va_arg(a.ap, long long*) = static_cast<long long>(v);
        break;
    case ScanLength::I:
    case ScanLength::Z:
        *va_arg(a.ap, size_t*) = static_cast<size_t>(v);
        break;
    case ScanLength::T:
        *va_arg(a.ap, std::ptrdiff_t*) = static_cast<std::ptrdiff_t>(v);
        break;
    case ScanLength::J:
        *va_arg(a.ap, std::intmax_t*) = static_cast<std::intmax_t>(v);
        break;
    default:
        // Also "%ld": a LONG, as long is 32 bits in these conventions.
        *va_arg(a.ap, int*) = static_cast<int>(static_cast<unsigned int>(v));
        break;
    }
}

// The length modifier outranks the letter's case: "%hs" is narrow and "%lS" wide. Without one, 'S'
// and 'C' are narrow, while 's', 'c' and '[' are wide.
bool ScanNarrow(const ScanSpec& s) {
    if (s.length == ScanLength::H) {
        return true;
    }
    if (s.length == ScanLength::L || s.length == ScanLength::W) {
        return false;
    }
    return s.conv == u'S' || s.conv == u'C';
}

// Stores units (and a terminator when asked) as wide units or narrow Windows-1252 bytes.
void StoreText(ScanArgs& a, const ScanSpec& s, const char16_t* text, size_t len, bool terminate) {
    // Narrow units are converted one at a time so that each gives exactly one byte, '?' if it has
    // none; otherwise dest[len] would not be the right place for the terminator. The destination
    // must have room for len units, plus one when terminate is set.
    if (ScanNarrow(s)) {
        char* dest = va_arg(a.ap, char*);
        for (size_t i = 0; i < len; ++i) {
            std::string byte = Utf16ToCp1252(std::u16string_view(text + i, 1));
            dest[i] = byte.empty() ? '?' : byte[0];
        }
        if (terminate) {
            dest[len] = 0;
        }
    } else {
        char16_t* dest = va_arg(a.ap, char16_t*);
        std::memcpy(dest, text, len * sizeof(char16_t));
        if (terminate) {
            dest[len] = 0;
        }
    }
}

// Runs over the whole format before Scan starts, so a bad conversion late in the format is refused
// before an earlier one has stored anything.
bool ValidateScanFormat(const char16_t* format) {
    ScanSpec s;
    for (const char16_t* p = format; *p;) {
        if (*p++ != u'%') {
            continue;
        }
        // Handled here because ParseScanSpec refuses '%' as a conversion.
        if (*p == u'%') {
            ++p;
            continue;
        }
        if (!ParseScanSpec(p, s)) {
            return false;
        }
    }
    return true;
}

// Outcome of one conversion.
enum class Step { Done, InputFailure, MatchFailure };

// Reads an integer of the given base (0: by prefix) into value; used counts the units taken.
bool ScanInteger(const char16_t* p, size_t width, int base, unsigned long long& value, size_t& used) {
    // Sign and prefix count towards the width: "%3i" on "0x1F" takes '0', 'x' and '1', stores 1
    // and leaves the 'F'.
    size_t i = 0;
    bool negative = false;
    if (i < width && (p[i] == u'+' || p[i] == u'-')) {
        negative = p[i++] == u'-';
    }
    bool digits = false;
    if ((base == 0 || base == 16) && i < width && p[i] == u'0') {
        ++i;
        // The zero is itself a digit, so "0" is a complete number even when nothing follows.
        digits = true;
        if (i < width && (p[i] == u'x' || p[i] == u'X')) {
            ++i;
            base = 16;
        } else if (base == 0) {
            base = 8;
        }
    } else if (base == 0) {
        base = 10;
    }
    value = 0;
    for (int d; i < width && (d = DigitValue(p[i])) < base; ++i) {
        // Unlike ParseInteger there is no overflow check; a value too long wraps modulo 2^64.
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        digits = true;
    }
    if (negative) {
        value = 0ull - value;
    }
    used = i;
    return digits;
}

// Moves in forward only when the conversion succeeds. A suppressed conversion consumes its input
// but takes no argument from the list, which keeps the later arguments lined up.
Step ScanOne(const char16_t*& in, const ScanSpec& s, ScanArgs& a) {
    switch (s.conv) {
    case u'c':
    case u'C': {
        size_t width = s.width == SIZE_MAX ? 1 : s.width;
        size_t n = 0;
        while (n < width && in[n]) {
            ++n;
        }
        // Needs the full width: "%3c" on "ab" fails and stores nothing. White space counts as
        // input here, and no terminator is written.
        if (n < width) {
            return Step::InputFailure;
        }
        if (!s.suppress) {
            StoreText(a, s, in, n, false);
        }
        in += n;
        return Step::Done;
    }
    case u's':
    case u'S':
    case u'[': {
        size_t n = 0;
        while (n < s.width && in[n] && (s.conv == u'[' ? InSet(s, in[n]) : !iswspace(in[n]))) {
            ++n;
        }
        if (n == 0) {
            return Step::MatchFailure;
        }
        if (!s.suppress) {
            StoreText(a, s, in, n, true);
        }
        in += n;
        return Step::Done;
    }
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
        std::string ascii;
        // Two letters padded to the four units ScanFloat searches. Unlike wcstod, scanning does
        // not accept 'd' as an exponent letter.
        size_t used = ScanFloat(in, s.width, ascii, u"eE\0\0");
        if (used == 0) {
            return Step::MatchFailure;
        }
        in += used;
        if (!s.suppress) {
            double v = AsciiToDouble(ascii);
            // As in C, a plain "%f" stores a float, and "%lf" or "%Lf" a double.
            if (s.length == ScanLength::None) {
                *va_arg(a.ap, float*) = static_cast<float>(v);
            } else {
                *va_arg(a.ap, double*) = v;
            }
        }
        return Step::Done;
    }
    default: {
        // Base 0 for "%i" lets the prefix decide; 'x', 'X' and 'p' fall to 16.
        int base = s.conv == u'd' || s.conv == u'u' ? 10 : s.conv == u'o' ? 8 : s.conv == u'i' ? 0 : 16;
        unsigned long long v = 0;
        size_t used = 0;
        if (!ScanInteger(in, s.width, base, v, used)) {
            return Step::MatchFailure;
        }
        in += used;
        if (!s.suppress) {
            if (s.conv == u'p') {
                *va_arg(a.ap, void**) = reinterpret_cast<void*>(static_cast<std::uintptr_t>(v));
            } else {
                StoreInteger(a, s.length, v);
            }
        }
        return Step::Done;
    }
    }
}

int Scan(const char16_t* input, const char16_t* format, ScanArgs& a) {
    const char16_t* in = input;
    const char16_t* f = format;
    int assigned = 0;
    // Input that ends before the first assigned conversion answers EOF, also after suppressed ones.
    auto inputFailure = [&] { return assigned > 0 ? assigned : EOF; };
    while (*f) {
        // White space in the format matches a run of any length in the input, including none.
        if (iswspace(*f)) {
            while (iswspace(*f)) {
                ++f;
            }
            while (iswspace(*in)) {
                ++in;
            }
            continue;
        }
        if (*f != u'%' || f[1] == u'%') {
            // A literal unit; "%%" matches one '%'.
            f += *f == u'%' ? 2 : 1;
            // f has already moved on, so f[-1] is the literal itself, or the second '%' of "%%".
            char16_t want = f[-1];
            if (!*in) {
                return inputFailure();
            }
            if (*in != want) {
                return assigned;
            }
            ++in;
            continue;
        }
        ++f;
        ScanSpec s;
        // The result needs no test because vswscanf has already put the same format through
        // ValidateScanFormat.
        ParseScanSpec(f, s);
        // Handled before the test for the end of input, so "%n" still reports its position when
        // everything is consumed. It does not add to the count.
        if (s.conv == u'n') {
            if (!s.suppress) {
                StoreInteger(a, s.length, static_cast<unsigned long long>(in - input));
            }
            continue;
        }
        // White space is skipped before the end test, so input with only blanks left counts as
        // ended for "%d" or "%s", while "%c" and "%[" can still read those blanks.
        if (s.conv != u'c' && s.conv != u'C' && s.conv != u'[') {
            while (iswspace(*in)) {
                ++in;
            }
        }
        if (!*in) {
            return inputFailure();
        }
        Step step = ScanOne(in, s, a);
        if (step == Step::InputFailure) {
            return inputFailure();
        }
        // A mismatch keeps what was stored before it: "%d %d" on "12 ab" returns 1.
        if (step == Step::MatchFailure) {
            return assigned;
        }
        if (!s.suppress) {
            ++assigned;
        }
    }
    return assigned;
}

} // namespace

// ---- Formatting -------------------------------------------------------------------------------------------

int vswprintf(char16_t* buffer, const char16_t* format, va_list args) {
    std::u16string text;
    if (!buffer || !FormatTo(text, buffer, 1, format, args)) {
        return -1;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<int>(text.size());
}

int swprintf(char16_t* buffer, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vswprintf(buffer, format, args);
    va_end(args);
    return n;
}

int vswprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
    std::u16string text;
    if (!buffer || count == 0 || !FormatTo(text, buffer, count, format, args)) {
        return -1;
    }
    // The terminator needs a place too. With count 4, "abc" fits and returns 3, while "abcd"
    // leaves "abc" and returns -1.
    if (text.size() >= count) {
        std::memcpy(buffer, text.data(), (count - 1) * sizeof(char16_t));
        buffer[count - 1] = 0;
        return -1;
    }
    std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return static_cast<int>(text.size());
}

int swprintf(char16_t* buffer, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vswprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

// Unlike vswprintf with a count, this may leave the buffer without a terminator. With count 4,
// "abc" is terminated and returns 3, "abcd" fills the buffer unterminated and returns 4, and
// "abcde" leaves "abcd" unterminated and returns -1.
int _vsnwprintf(char16_t* buffer, size_t count, const char16_t* format, va_list args) {
    std::u16string text;
    if ((!buffer && count > 0) || !FormatTo(text, buffer, count, format, args)) {
        return -1;
    }
    // With a buffer but a count of 0 nothing is written: empty text returns 0 and other text -1.
    if (count == 0) {
        // No buffer at all asks for the length.
        return buffer || text.empty() ? (text.empty() ? 0 : -1) : static_cast<int>(text.size());
    }
    if (text.size() > count) {
        std::memcpy(buffer, text.data(), count * sizeof(char16_t));
        return -1;
    }
    std::memcpy(buffer, text.data(), text.size() * sizeof(char16_t));
    if (text.size() < count) {
        buffer[text.size()] = 0;
    }
    return static_cast<int>(text.size());
}

int _snwprintf(char16_t* buffer, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vsnwprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

// Formats the text in full and throws it away, so measuring first and printing afterwards costs
// two complete runs.
int _vscwprintf(const char16_t* format, va_list args) {
    std::u16string text;
    return AppendFormatV(text, format, args) ? static_cast<int>(text.size()) : -1;
}

int _scwprintf(const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = _vscwprintf(format, args);
    va_end(args);
    return n;
}

// ---- Scanning ---------------------------------------------------------------------------------------------

int vswscanf(const char16_t* input, const char16_t* format, va_list args) {
    if (!input || !format || !ValidateScanFormat(format)) {
        errno = EINVAL;
        return EOF;
    }
    ScanArgs a;
    // Scanning works on a copy, so the caller's own list is not advanced and remains the caller's
    // to end.
    va_copy(a.ap, args);
    int n = Scan(input, format, a);
    va_end(a.ap);
    return n;
}

int swscanf(const char16_t* input, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vswscanf(input, format, args);
    va_end(args);
    return n;
}

// ---- Numbers ----------------------------------------------------------------------------------------------

double wcstod(const char16_t* text, char16_t** end) {
    const char16_t* p = text;
    while (iswspace(*p)) {
        ++p;
    }
    std::string ascii;
    size_t used = ScanFloat(p, SIZE_MAX, ascii, u"eEdD");
    if (used == 0) {
        // Without a number, end goes back to the start of the text, before the white space that
        // was skipped.
        SetEnd(end, text);
        return 0;
    }
    SetEnd(end, p + used);
    // errno is cleared to see whether the conversion itself sets it. On success the earlier value
    // comes back; on a range error the new one stays.
    int saved = errno;
    errno = 0;
    double v = AsciiToDouble(ascii);
    if (errno == 0) {
        errno = saved;
    }
    return v;
}

long wcstol(const char16_t* text, char16_t** end, int base) {
    // The limits are those of a 32-bit LONG, even where the compiler's long has 64 bits.
    // "3000000000" gives 2147483647 with errno ERANGE, and "-2147483648" is still exact.
    ParsedInteger r = ParseInteger(text, base, 0x7FFFFFFFull, 0x80000000ull);
    SetEnd(end, r.end);
    return SignedResult<long>(r, -0x7FFFFFFFL - 1, 0x7FFFFFFFL);
}

unsigned long wcstoul(const char16_t* text, char16_t** end, int base) {
    ParsedInteger r = ParseInteger(text, base, 0xFFFFFFFFull, 0xFFFFFFFFull);
    SetEnd(end, r.end);
    if (r.overflow) {
        return 0xFFFFFFFFul;
    }
    // A minus sign wraps within 32 bits: "-1" gives 4294967295. The cast drops the upper half that
    // the 64-bit subtraction fills with ones.
    return static_cast<std::uint32_t>(r.negative ? 0ull - r.magnitude : r.magnitude);
}

long long wcstoll(const char16_t* text, char16_t** end, int base) {
    // The negative limit is one larger, so that LLONG_MIN is read without counting as an overflow.
    ParsedInteger r = ParseInteger(text, base, static_cast<unsigned long long>(LLONG_MAX),
                                   static_cast<unsigned long long>(LLONG_MAX) + 1);
    SetEnd(end, r.end);
    return SignedResult<long long>(r, LLONG_MIN, LLONG_MAX);
}

unsigned long long wcstoull(const char16_t* text, char16_t** end, int base) {
    ParsedInteger r = ParseInteger(text, base, ULLONG_MAX, ULLONG_MAX);
    SetEnd(end, r.end);
    if (r.overflow) {
        return ULLONG_MAX;
    }
    return r.negative ? 0ull - r.magnitude : r.magnitude;
}

long long _wcstoi64(const char16_t* text, char16_t** end, int base) {
    return wcstoll(text, end, base);
}

unsigned long long _wcstoui64(const char16_t* text, char16_t** end, int base) {
    return wcstoull(text, end, base);
}

// wcstol has already clamped to 32 bits, so the cast keeps the value. Text without a number gives
// 0, which cannot be told from a real "0".
int _wtoi(const char16_t* text) {
    return static_cast<int>(wcstol(text, nullptr, 10));
}
long _wtol(const char16_t* text) {
    return wcstol(text, nullptr, 10);
}
long long _wtoi64(const char16_t* text) {
    return wcstoll(text, nullptr, 10);
}
double _wtof(const char16_t* text) {
    return wcstod(text, nullptr);
}

char16_t* _itow(int value, char16_t* buffer, int radix) {
    return SignedToText(value, buffer, radix);
}
char16_t* _ltow(LONG value, char16_t* buffer, int radix) {
    return SignedToText(value, buffer, radix);
}
char16_t* _ultow(ULONG value, char16_t* buffer, int radix) {
    return UnsignedToText(value, false, buffer, radix);
}
char16_t* _i64tow(long long value, char16_t* buffer, int radix) {
    return SignedToText(value, buffer, radix);
}
char16_t* _ui64tow(unsigned long long value, char16_t* buffer, int radix) {
    return UnsignedToText(value, false, buffer, radix);
}

// ---- Strings ----------------------------------------------------------------------------------------------

size_t wcslen(const char16_t* text) {
    return std::char_traits<char16_t>::length(text);
}

// The count is tested before the unit is read, so text without a terminator is fine as long as max
// units are readable.
size_t wcsnlen(const char16_t* text, size_t max) {
    size_t n = 0;
    while (n < max && text[n]) {
        ++n;
    }
    return n;
}

char16_t* wcscpy(char16_t* dest, const char16_t* source) {
    std::memmove(dest, source, (wcslen(source) + 1) * sizeof(char16_t));
    return dest;
}

// Fills the rest of count with zeros, but writes no terminator when source has count units or
// more: "abcdef" with count 3 leaves just 'a', 'b', 'c'.
char16_t* wcsncpy(char16_t* dest, const char16_t* source, size_t count) {
    size_t n = wcsnlen(source, count);
    std::memmove(dest, source, n * sizeof(char16_t));
    for (size_t i = n; i < count; ++i) {
        dest[i] = 0;
    }
    return dest;
}

char16_t* wcscat(char16_t* dest, const char16_t* source) {
    wcscpy(dest + wcslen(dest), source);
    return dest;
}

// Unlike wcsncpy this terminates in every case, so dest needs room for up to count + 1 units
// behind its present text.
char16_t* wcsncat(char16_t* dest, const char16_t* source, size_t count) {
    char16_t* end = dest + wcslen(dest);
    size_t n = wcsnlen(source, count);
    std::memmove(end, source, n * sizeof(char16_t));
    end[n] = 0;
    return dest;
}

// Compares by unit value and answers exactly -1, 0 or 1. It stops at a terminator common to both,
// so a count beyond the texts is harmless.
int wcsncmp(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
        if (!a[i]) {
            break;
        }
    }
    return 0;
}

int wcscmp(const char16_t* a, const char16_t* b) {
    return wcsncmp(a, b, SIZE_MAX);
}

// Folds to lower case before comparing, which affects the order as well as equality: '_' (0x5F)
// sorts before 'A', folded to 0x61, although wcscmp puts it after 'A' (0x41).
int _wcsnicmp(const char16_t* a, const char16_t* b, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        char16_t x = towlower(a[i]);
        char16_t y = towlower(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        if (!x) {
            break;
        }
    }
    return 0;
}

int _wcsicmp(const char16_t* a, const char16_t* b) {
    return _wcsnicmp(a, b, SIZE_MAX);
}
// Collation is plain unit order here and takes no account of a language's sorting rules.
int wcscoll(const char16_t* a, const char16_t* b) {
    return wcscmp(a, b);
}
int _wcsicoll(const char16_t* a, const char16_t* b) {
    return _wcsicmp(a, b);
}

const char16_t* wcschr(const char16_t* text, char16_t c) {
    for (;; ++text) {
        // Tested before the terminator check, so searching for 0 finds the terminator instead of
        // failing; wcsspn has to allow for this.
        if (*text == c) {
            return text;
        }
        if (!*text) {
            return nullptr;
        }
    }
}

char16_t* wcschr(char16_t* text, char16_t c) {
    // The cast to const selects the other overload; without it the function would call itself.
    return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(text), c));
}

const char16_t* wcsrchr(const char16_t* text, char16_t c) {
    const char16_t* found = nullptr;
    for (;; ++text) {
        if (*text == c) {
            found = text;
        }
        if (!*text) {
            return found;
        }
    }
}

char16_t* wcsrchr(char16_t* text, char16_t c) {
    return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(text), c));
}

const char16_t* wcsstr(const char16_t* text, const char16_t* find) {
    size_t n = wcslen(find);
    for (; *text; ++text) {
        if (wcsncmp(text, find, n) == 0) {
            return text;
        }
    }
    // Reached with an empty find only when text is empty as well; otherwise the first comparison,
    // over zero units, has already matched.
    return n == 0 ? text : nullptr;
}

char16_t* wcsstr(char16_t* text, const char16_t* find) {
    return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(text), find));
}

size_t wcsspn(const char16_t* text, const char16_t* set) {
    size_t n = 0;
    // The test of text[n] must come first: wcschr finds the terminator of set when asked for 0,
    // and the count would run past the end of the text.
    while (text[n] && wcschr(set, text[n])) {
        ++n;
    }
    return n;
}

size_t wcscspn(const char16_t* text, const char16_t* set) {
    size_t n = 0;
    while (text[n] && !wcschr(set, text[n])) {
        ++n;
    }
    return n;
}

const char16_t* wcspbrk(const char16_t* text, const char16_t* set) {
    text += wcscspn(text, set);
    return *text ? text : nullptr;
}

char16_t* wcspbrk(char16_t* text, const char16_t* set) {
    return const_cast<char16_t*>(wcspbrk(static_cast<const char16_t*>(text), set));
}

// Cuts the text up in place. The first call passes the text and later ones null; the position
// lives in *context, so several texts can be split at the same time.
char16_t* wcstok(char16_t* text, const char16_t* delimiters, char16_t** context) {
    char16_t* p = text ? text : *context;
    if (!p) {
        return nullptr;
    }
    // Skipping the leading delimiters means that empty fields are not reported: "a,,b" split at
    // ',' gives "a" and "b".
    p += wcsspn(p, delimiters);
    if (!*p) {
        *context = p;
        return nullptr;
    }
    char16_t* token = p;
    p += wcscspn(p, delimiters);
    // At the end of the text, context stays on the terminator, so the next call finds nothing
    // there and returns null.
    if (*p) {
        *p++ = 0;
    }
    *context = p;
    return token;
}

// The copy comes from malloc, so the caller releases it with free. Null is returned for null text
// and when memory runs out.
char16_t* _wcsdup(const char16_t* text) {
    if (!text) {
        return nullptr;
    }
    size_t bytes = (wcslen(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (copy) {
        std::memcpy(copy, text, bytes);
    }
    return copy;
}

char16_t* _wcsupr(char16_t* text) {
    for (char16_t* p = text; *p; ++p) {
        *p = towupper(*p);
    }
    return text;
}

char16_t* _wcslwr(char16_t* text) {
    for (char16_t* p = text; *p; ++p) {
        *p = towlower(*p);
    }
    return text;
}

char16_t* _wcsrev(char16_t* text) {
    size_t n = wcslen(text);
    // Half the length is enough, since each swap places two units; with five units the middle one
    // stays where it is.
    for (size_t i = 0; i < n / 2; ++i) {
        std::swap(text[i], text[n - 1 - i]);
    }
    return text;
}

char16_t* _wcsset(char16_t* text, char16_t c) {
    // Each unit is tested before it is overwritten, so the loop still reaches the original end
    // when c is 0.
    for (char16_t* p = text; *p; ++p) {
        *p = c;
    }
    return text;
}

// ---- Character classes ------------------------------------------------------------------------------------

int iswprint(char16_t c) {
    return Classify(c, kPrint, iswprint_l);
}
int iswgraph(char16_t c) {
    return Classify(c, kGraph, iswgraph_l);
}
int iswalnum(char16_t c) {
    return Classify(c, kAlpha | kDigit, iswalnum_l);
}
int iswalpha(char16_t c) {
    return Classify(c, kAlpha, iswalpha_l);
}
int iswdigit(char16_t c) {
    return Classify(c, kDigit, iswdigit_l);
}
int iswxdigit(char16_t c) {
    return Classify(c, kXdigit, iswxdigit_l);
}
// Answers -1 for anything but a hex digit, where DigitValue accepts all letters and answers 99.
int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}
// In Latin-1 this includes 0x85 and the no-break space 0xA0, so number parsing and scanning skip
// those as well.
int iswspace(char16_t c) {
    return Classify(c, kSpace, iswspace_l);
}
int iswupper(char16_t c) {
    return Classify(c, kUpper, iswupper_l);
}
int iswlower(char16_t c) {
    return Classify(c, kLower, iswlower_l);
}
int iswpunct(char16_t c) {
    return Classify(c, kPunct, iswpunct_l);
}
int iswcntrl(char16_t c) {
    return Classify(c, kCntrl, iswcntrl_l);
}
char16_t towupper(char16_t c) {
    return MapCase(c, true);
}
char16_t towlower(char16_t c) {
    return MapCase(c, false);
}
