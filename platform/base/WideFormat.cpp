/*
 * Formats printf-style text onto the end of a UTF-16 string, with length prefixes such as I64 and
 * texts such as "1.#INF" as the Windows C runtime has them. The work is done in two passes: the
 * whole format is first parsed into a plan, then a second walk copies the literal runs and
 * converts one argument for each planned conversion. Both passes must see the same format text,
 * since the plan holds pointers into it. The converters fetch their argument from one shared
 * argument list, so they have to run in format order, and each hands its finished text to one
 * routine that adds sign, prefix and padding. A width or precision argument out of range stops the
 * second pass, and the entry point then cuts the output back to its old length.
 */
#include "platform/base/WideFormat.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Numeric precisions above this are cut down to it without an error. The stack buffers of the
// integer and floating conversions are sized from it, so the clamps and the buffer sizes must
// change together. Strings are not affected.
constexpr int kMaxNumberPrecision = 512;
// Doubles are converted to this many significant digits and the rest padded with zeros.
constexpr int kSignificantDigits = 17;

using Length = FormatLength;

// Left uninitialised on purpose: ParseConversion sets every member, and a format's plan holds dozens.
struct Conversion {
    bool left;
    bool plus;
    bool space;
    bool alt;
    bool zero;
    // The width is '*': it is read from the arguments while formatting, before the precision and
    // the value.
    bool widthArg;
    bool precisionArg;
    int width;
    // -1 means that none was given, which differs from 0: "%.0d" of zero prints no digit at all,
    // "%d" prints "0".
    int precision;
    Length length;
    char16_t conv;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Reads a decimal field; false when it exceeds kMaxFormatField.
bool ParseNumber(const char16_t*& p, int& value) {
    // Without any digit the result is 0 and still a success, so "%d" gets width 0 and "%.f" gets
    // precision 0.
    value = 0;
    while (IsDigit(*p)) {
        value = value * 10 + (*p - u'0');
        // Tested after every digit, so a long run of digits is refused before the multiplication
        // can overflow.
        if (value > kMaxFormatField) {
            return false;
        }
        ++p;
    }
    return true;
}

// Parses one conversion; p points just past the '%' and is left past the conversion character.
bool ParseConversion(const char16_t*& p, Conversion& s) {
    // Field by field rather than from a temporary: copying the small members as a block is measurably slow.
    s.left = s.plus = s.space = s.alt = s.zero = s.widthArg = s.precisionArg = false;
    s.width = 0;
    s.precision = -1;
    s.length = Length::None;
    if (*p == u'%') {
        s.conv = u'%';
        ++p;
        return true;
    }
    // Flags may come in any order and repeat. The loop also takes leading zeros, so in "%05d" the
    // '0' is the flag and the width starts at the 5.
    for (;; ++p) {
        if (*p == u'-') {
            s.left = true;
        } else if (*p == u'+') {
            s.plus = true;
        } else if (*p == u' ') {
            s.space = true;
        } else if (*p == u'#') {
            s.alt = true;
        } else if (*p == u'0') {
            s.zero = true;
        } else {
            break;
        }
    }
    if (*p == u'*') {
        s.widthArg = true;
        ++p;
    } else if (!ParseNumber(p, s.width)) {
        return false;
    }
    if (*p == u'.') {
        ++p;
        if (*p == u'*') {
            s.precisionArg = true;
            ++p;
        } else if (!ParseNumber(p, s.precision)) {
            return false;
        }
    }
    s.length = ParseFormatLength(p);
    s.conv = *p;
    // The format ended inside a conversion. Returning before the increment keeps p on the
    // terminating zero instead of past it.
    if (s.conv == 0) {
        return false;
    }
    ++p;
    using enum FormatLength;
    // Only pairs of length and conversion listed here are accepted. The fetching code relies on
    // that: a length that passes decides how many bytes are taken from the argument list.
    switch (s.conv) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
        return FormatLengthIn(s.length, {None, HH, H, L, LL, I64, I32, I, Z, J, T});
    case u'c':
    case u'C':
    case u's':
    case u'S':
        return FormatLengthIn(s.length, {None, H, L, W});
    case u'e':
    case u'E':
    case u'f':
    case u'F':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return FormatLengthIn(s.length, {None, L, BigL});
    case u'p':
        return s.length == None;
    default:
        // Includes 'n', which writes through a pointer and is refused, and '%' after flags or a width.
        return false;
    }
}

// Wraps the va_list so that helpers can consume it by reference.
struct ArgList {
    va_list ap;
};

// Small types arrive promoted to int and are cut back here, so "%hhd" of 200 gives -56. None, L
// and I32 all fall to the default and read an int, which means "%ld" takes an int even where long
// is 64 bits wide.
long long FetchSigned(ArgList& a, Length len) {
    switch (len) {
    case Length::HH:
        return static_cast<signed char>(va_arg(a.ap, int));
    case Length::H:
        return static_cast<short>(va_arg(a.ap, int));
    case Length::LL:
    case Length::I64:
        return va_arg(a.ap, long long);
    case Length::I:
    case Length::Z:
    case Length::T:
        return va_arg(a.ap, std::ptrdiff_t);
    case Length::J:
        return va_arg(a.ap, std::intmax_t);
    default:
        return va_arg(a.ap, int);
    }
}

// Follows the same table as FetchSigned with unsigned types, so "%hhu" of -1 gives 255 and "%lu"
// reads an unsigned int.
unsigned long long FetchUnsigned(ArgList& a, Length len) {
    switch (len) {
    case Length::HH:
        return static_cast<unsigned char>(va_arg(a.ap, unsigned int));
    case Length::H:
        return static_cast<unsigned short>(va_arg(a.ap, unsigned int));
    case Length::LL:
    case Length::I64:
        return va_arg(a.ap, unsigned long long);
    case Length::I:
    case Length::Z:
    case Length::T:
        return va_arg(a.ap, std::size_t);
    case Length::J:
        return va_arg(a.ap, std::uintmax_t);
    default:
        return va_arg(a.ap, unsigned int);
    }
}

// Pads and writes one converted field: blanks, prefix (sign or radix prefix), zeros, text, blanks.
template <typename Unit>
void Emit(std::u16string& out, const Conversion& s, std::string_view prefix, const Unit* text, size_t len) {
    // Compared before subtracting, because the sizes are unsigned and text longer than the width
    // would wrap round to a huge padding.
    const size_t padding = static_cast<size_t>(s.width) > len + prefix.size()
                               ? static_cast<size_t>(s.width) - len - prefix.size()
                               : 0;
    // One resize, then the units written in place.
    const size_t start = out.size();
    // This may move the string's buffer, so neither text nor prefix may point into out.
    out.resize(start + padding + prefix.size() + len);
    char16_t* p = out.data() + start;
    if (!s.left && !s.zero) {
        p = std::fill_n(p, padding, u' ');
    }
    for (char c : prefix) {
        *p++ = static_cast<unsigned char>(c);
    }
    // Zeros go between prefix and digits: "%06d" of -42 gives "-00042". With '-' the zero flag is
    // ignored and blanks follow the text. Text conversions come through here as well, so '0' pads
    // them with zeros too.
    if (s.zero && !s.left) {
        p = std::fill_n(p, padding, u'0');
    }
    if constexpr (sizeof(Unit) == 1) {
        for (size_t i = 0; i < len; ++i) {
            *p++ = static_cast<unsigned char>(text[i]);
        }
    } else {
        p = std::copy_n(text, len, p);
    }
    if (s.left) {
        std::fill_n(p, padding, u' ');
    }
}

// Builds the digits from right to left at the end of a local buffer, then lets Emit add the prefix
// and padding. It changes s, so it needs the caller's working copy and not the plan's entry.
void FormatInteger(std::u16string& out, Conversion& s, ArgList& a) {
    bool isSigned = s.conv == u'd' || s.conv == u'i';
    unsigned long long number;
    bool negative = false;
    if (isSigned) {
        long long v = FetchSigned(a, s.length);
        negative = v < 0;
        // Negating in unsigned arithmetic gives the right magnitude even for the smallest long
        // long, whose negation does not fit in the signed type.
        number = negative ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    } else {
        number = FetchUnsigned(a, s.length);
    }
    unsigned radix = s.conv == u'o' ? 8 : (s.conv == u'x' || s.conv == u'X') ? 16 : 10;
    const char* digitSet = s.conv == u'x' ? "0123456789abcdef" : "0123456789ABCDEF";

    char prefix[2];
    size_t prefixLen = 0;
    // Zero gets no "0x". Two characters are enough for the prefix, since a sign is only written
    // for 'd' and 'i' and a radix prefix only for 'x' and 'X'.
    if (radix == 16 && s.alt && number != 0) {
        prefix[0] = '0';
        prefix[1] = s.conv == u'x' ? 'x' : 'X';
        prefixLen = 2;
    }
    if (s.precision < 0) {
        s.precision = 1;
    } else {
        // An explicit precision, even 0, switches off zero padding: "%08.3d" of 5 gives five
        // blanks and "005".
        s.zero = false;
        if (s.precision > kMaxNumberPrecision) {
            s.precision = kMaxNumberPrecision;
        }
    }
    // The clamped precision or the 22 octal digits of a 64-bit number fit, along with the extra
    // '0' that '#' may add.
    char buffer[kMaxNumberPrecision + 32];
    char* end = buffer + sizeof buffer;
    char* text = end;
    int precision = s.precision;
    if (radix == 10) {
        // The common case, with a division the compiler turns into a multiplication.
        while (precision-- > 0 || number != 0) {
            *--text = static_cast<char>('0' + number % 10);
            number /= 10;
        }
    }
    // Handles octal and hex. After the decimal loop the number is 0 and the precision used up, so
    // this loop does nothing then. Either loop writes at least precision digits, and none for a
    // zero with precision 0.
    while (precision-- > 0 || number != 0) {
        *--text = digitSet[number % radix];
        number /= radix;
    }
    // For octal, '#' makes sure of one leading zero: 8 gives "010", while "%#.3o" of 8 already has
    // it and gets no second one. With precision 0 a zero value has no digits yet, and this
    // supplies its "0".
    if (radix == 8 && s.alt && (text == end || *text != '0')) {
        *--text = '0';
    }
    if (isSigned) {
        if (negative) {
            prefix[0] = '-';
            prefixLen = 1;
        } else if (s.plus) {
            prefix[0] = '+';
            prefixLen = 1;
        } else if (s.space) {
            prefix[0] = ' ';
            prefixLen = 1;
        }
    }
    Emit(out, s, std::string_view(prefix, prefixLen), text, static_cast<size_t>(end - text));
}

// Writes every hex digit of the pointer's size in upper case, leading zeros included, so null
// prints as 16 zeros where pointers have 64 bits. A precision in the format has no effect.
void FormatPointer(std::u16string& out, Conversion& s, ArgList& a) {
    auto number = reinterpret_cast<std::uintptr_t>(va_arg(a.ap, const void*));
    char buffer[2 * sizeof(void*)];
    for (int i = static_cast<int>(sizeof buffer) - 1; i >= 0; --i) {
        buffer[i] = "0123456789ABCDEF"[number & 15];
        number >>= 4;
    }
    // A pointer prints as "%X" with a forced precision, which also drops the '0' flag.
    s.zero = false;
    std::string_view prefix = s.alt ? "0X" : "";
    Emit(out, s, prefix, buffer, sizeof buffer);
}

// A double's sign and its first 17 significant digits (or the runtime's text for infinity and NaN, which
// the layout code treats as digits), with the decimal point after decpt digits.
struct Digits {
    char text[kSignificantDigits + 1];
    int count = 0;
    int decpt = 1;
    bool negative = false;

    // Positions outside the stored digits read as '0'. The layout code counts on this for the
    // zeros after the point in small numbers and for decimals beyond the 17th digit.
    char At(int i) const { return i >= 0 && i < count ? text[i] : '0'; }
};

// Splits a double so that its value is 0.DDD... times ten to the power decpt: 1234.5 becomes the
// digits "12345000..." with decpt 4. Infinity and NaN keep decpt 1, so their second character, the
// '#', lands just behind the point.
Digits Decompose(double value) {
    Digits d;
    d.negative = std::signbit(value);
    auto setText = [&d](const char* t) {
        d.count = static_cast<int>(std::strlen(t));
        std::memcpy(d.text, t, static_cast<size_t>(d.count));
    };
    if (std::isinf(value)) {
        setText("1#INF");
        return d;
    }
    // The top mantissa bit tells quiet from signalling NaNs. The negative quiet NaN with no other
    // mantissa bit set gets its own text, "1#IND". The bits are copied out because comparing a NaN
    // tells nothing about them.
    if (std::isnan(value)) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        std::uint64_t payload = bits & 0x000FFFFFFFFFFFFFull;
        bool quiet = (payload & 0x0008000000000000ull) != 0;
        if (!quiet) {
            setText("1#SNAN");
        } else if (d.negative && payload == 0x0008000000000000ull) {
            setText("1#IND");
        } else {
            setText("1#QNAN");
        }
        return d;
    }
    if (value == 0) {
        // Zero's exponent is 0, so decpt stays 1.
        setText("0");
        return d;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                std::chars_format::scientific, kSignificantDigits - 1);
    *result.ptr = 0;
    // "d.dddddddddddddddde[+-]xx"
    d.text[0] = buffer[0];
    std::memcpy(d.text + 1, buffer + 2, kSignificantDigits - 1);
    d.count = kSignificantDigits;
    // Skips the leading digit, the point, the 16 decimals and the 'e', which leaves the exponent's
    // sign. A '+' must be stepped over because from_chars accepts only a minus sign.
    const char* e = buffer + 2 + (kSignificantDigits - 1) + 1;
    int exponent = 0;
    std::from_chars(e + (*e == '+' ? 1 : 0), result.ptr, exponent);
    d.decpt = exponent + 1;
    return d;
}

// The longest text a floating conversion lays out: the integer digits of the largest double, the point and
// kMaxNumberPrecision decimals, or a hex mantissa, with room to spare.
constexpr size_t kMaxFloatText = 309 + 1 + kMaxNumberPrecision + 32;

// A fixed-size text built without allocating.
struct FloatText {
    char data[kMaxFloatText];
    size_t size = 0;

    // There is no bounds check. The size holds because FormatFloat clamps the precision before any
    // layout starts.
    void Push(char c) { data[size++] = c; }
    void Append(const char* text, size_t n) {
        std::memcpy(data + size, text, n);
        size += n;
    }
};

// The first n digits rounded half up on the digit text; a carry out of the first
// digit moves the decimal point. Non-digit characters (the infinity and NaN texts) just step to the next
// character when rounded up.
struct Rounded {
    char digits[kMaxFloatText];
    int count = 0;
    int decpt = 0;

    char At(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
};

// Keeps n digits of d in r and leaves d as it was. A negative n means that even the first digit
// lies beyond the last decimal shown: r stays empty and reads as zeros.
void Round(const Digits& d, int n, Rounded& r) {
    r.decpt = d.decpt;
    r.count = 0;
    if (n < 0) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        r.digits[r.count++] = d.At(i);
    }
    // Ties go up, away from zero. The special texts pass through here too: infinity with "%.2f"
    // keeps "1#I", sees the 'N' as at least '5' and steps the 'I', giving "1.#J".
    if (d.At(n) >= '5') {
        int i = n - 1;
        while (i >= 0 && r.digits[i] == '9') {
            r.digits[i] = '0';
            --i;
        }
        if (i >= 0) {
            ++r.digits[i];
        } else {
            // All nines (or no digits kept): the digits become "100..." one place further left.
            if (n > 0) {
                // The carry adds a digit in front, so one zero is dropped to keep n digits: 9.96
                // cut to two digits goes from "99" to "10" while decpt goes from 1 to 2. With n
                // equal to 0 nothing was kept and a lone '1' results.
                --r.count;
            }
            std::memmove(r.digits + 1, r.digits, static_cast<size_t>(r.count));
            r.digits[0] = '1';
            ++r.count;
            ++r.decpt;
        }
    }
}

// Fixed notation with the given number of decimals from already rounded digits.
void LayoutFixed(FloatText& text, const Rounded& r, int decimals, bool forcePoint) {
    // Below 1 there are no integer digits, so a single '0' is written. In the decimals, decpt + j
    // then starts negative: 0.05 has decpt -1, and three decimals read positions -1, 0 and 1,
    // giving "0.050".
    if (r.decpt <= 0) {
        text.Push('0');
    } else {
        for (int i = 0; i < r.decpt; ++i) {
            text.Push(r.At(i));
        }
    }
    if (decimals > 0 || forcePoint) {
        text.Push('.');
    }
    for (int j = 0; j < decimals; ++j) {
        text.Push(r.At(r.decpt + j));
    }
}

// Writes one digit, the decimals and an exponent of at least three digits, so 1e10 with one
// decimal gives "1.0e+010". The caller must have rounded to decimals + 1 digits, since nothing is
// rounded here.
void LayoutExponent(FloatText& text, const Rounded& r, int decimals, bool forcePoint, char e) {
    text.Push(r.At(0));
    if (decimals > 0 || forcePoint) {
        text.Push('.');
    }
    for (int j = 1; j <= decimals; ++j) {
        text.Push(r.At(j));
    }
    int exponent = r.decpt - 1;
    text.Push(e);
    text.Push(exponent < 0 ? '-' : '+');
    char digits[8];
    auto res = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent);
    for (auto n = res.ptr - digits; n < 3; ++n) {
        text.Push('0');
    }
    text.Append(digits, static_cast<size_t>(res.ptr - digits));
}

// Drops trailing zeros of the fraction (before any exponent) and a point left bare.
void CropZeros(FloatText& text) {
    const std::string_view view(text.data, text.size);
    size_t point = view.find('.');
    if (point == std::string_view::npos) {
        // Without a point the trailing zeros belong to the integer part and must stay, as in
        // "100".
        return;
    }
    size_t stop = view.find_first_of("eE", point);
    if (stop == std::string_view::npos) {
        stop = text.size;
    }
    size_t last = stop;
    while (last > point + 1 && text.data[last - 1] == '0') {
        --last;
    }
    if (last == point + 1) {
        last = point;
    }
    // Closes the gap by moving the exponent forward: "1.500e+010" becomes "1.5e+010", and "2.000"
    // loses its point as well. The ranges can overlap, hence memmove.
    std::memmove(text.data + last, text.data + stop, text.size - stop);
    text.size -= stop - last;
}

// Works on the bits of the double itself; d and scratch are used only for infinity and NaN, which
// are recognised by the '#' that no real digit text contains.
void LayoutHex(FloatText& text, double value, const Digits& d, int precision, bool alt, bool upper,
               Rounded& scratch) {
    if (d.text[0] == '1' && d.count > 1 && d.text[1] == '#') {
        // Infinity and NaN: their texts laid out like "%e" digits, with a binary exponent of zero.
        Round(d, precision + 1, scratch);
        LayoutFixed(text, scratch, precision, alt);
        text.Append(upper ? "P+0" : "p+0", 3);
        return;
    }
    std::uint64_t bits;
    double magnitude = std::fabs(value);
    std::memcpy(&bits, &magnitude, sizeof bits);
    int exponent = static_cast<int>(bits >> 52);
    std::uint64_t mantissa = bits & 0x000FFFFFFFFFFFFFull;
    int lead = 1;
    // Subnormal numbers have no implied leading 1 and share the exponent -1022. Zero would get
    // that exponent too, so it is given 1023 here, which makes it print as "0x0...p+0".
    if (exponent == 0) {
        lead = 0;
        exponent = mantissa == 0 ? 1023 : 1;
    }
    exponent -= 1023;
    // The mantissa is 13 hex digits. With fewer wanted, the dropped bits are compared with their
    // half and ties go up. A carry out of the kept digits goes to the leading digit, not the
    // exponent: 1.5 with precision 0 gives "0x2p+0".
    if (precision < 13) {
        int drop = (13 - precision) * 4;
        std::uint64_t half = std::uint64_t{1} << (drop - 1);
        bool up = (mantissa & ((half << 1) - 1)) >= half;
        mantissa >>= drop;
        if (up) {
            ++mantissa;
            if (mantissa >> (precision * 4)) {
                mantissa &= (std::uint64_t{1} << (precision * 4)) - 1;
                ++lead;
            }
        }
    }
    const char* digitSet = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    text.Append(upper ? "0X" : "0x", 2);
    text.Push(static_cast<char>('0' + lead));
    if (precision > 0 || alt) {
        text.Push('.');
    }
    int shown = precision < 13 ? precision : 13;
    for (int i = shown - 1; i >= 0; --i) {
        text.Push(digitSet[(mantissa >> (i * 4)) & 15]);
    }
    for (int i = shown; i < precision; ++i) {
        text.Push('0');
    }
    text.Push(upper ? 'P' : 'p');
    text.Push(exponent < 0 ? '-' : '+');
    char digits[8];
    auto res = std::to_chars(digits, digits + sizeof digits, exponent < 0 ? -exponent : exponent);
    text.Append(digits, static_cast<size_t>(res.ptr - digits));
}

// "%f" of a value whose digits all lie within its first 15 significant ones (FixedNotationDigits).
bool LayoutFixedFast(FloatText& text, double value, int precision, bool forcePoint) {
    std::uint64_t number = 0;
    if (!FixedNotationDigits(value, precision, number)) {
        return false;
    }
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    do {
        *--p = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    // Pads until one digit stands before the point: 0.05 with two decimals arrives as 5, becomes
    // "005" and is split into "0.05".
    while (end - p < precision + 1) {
        *--p = '0';
    }
    const size_t integerDigits = static_cast<size_t>(end - p) - static_cast<size_t>(precision);
    text.Append(p, integerDigits);
    if (precision > 0 || forcePoint) {
        text.Push('.');
    }
    text.Append(p + integerDigits, static_cast<size_t>(precision));
    return true;
}

// Turns one double into text in a fixed buffer and emits it with its sign. The lengths 'l' and 'L'
// are accepted but read a plain double all the same.
void FormatFloat(std::u16string& out, Conversion& s, ArgList& a) {
    double value = va_arg(a.ap, double);
    char16_t conv = s.conv;
    bool upper = conv == u'E' || conv == u'G' || conv == u'A' || conv == u'F';
    char lower = static_cast<char>(upper ? conv - u'A' + u'a' : conv);
    int precision = s.precision;
    if (precision < 0) {
        precision = 6;
    } else if (precision == 0 && lower == 'g') {
        precision = 1;
    } else if (precision > kMaxNumberPrecision) {
        // Has to come before any layout, as the digit and text buffers are sized for no more than
        // this.
        precision = kMaxNumberPrecision;
    }
    bool forcePoint = s.alt && precision == 0;
    FloatText text;
    // The fast path writes nothing when it declines, so the general path can start on the same
    // empty text.
    if (lower != 'f' || !LayoutFixedFast(text, value, precision, forcePoint)) {
        const Digits d = Decompose(value);
        Rounded r;
        switch (lower) {
        case 'f':
            // Rounding happens at the last decimal shown, counted from the first digit: 1234.5
            // with two decimals keeps 4 + 2 digits.
            Round(d, d.decpt + precision, r);
            LayoutFixed(text, r, precision, forcePoint);
            break;
        case 'e':
            Round(d, precision + 1, r);
            LayoutExponent(text, r, precision, forcePoint, upper ? 'E' : 'e');
            break;
        case 'g': {
            Round(d, precision, r);
            // The exponent is taken after rounding, since a carry can change the choice: 999999.5
            // with precision 6 rounds to 1000000, so x is 6, not 5, and the result is "1e+006".
            int x = r.decpt - 1;
            if (x < -4 || x >= precision) {
                LayoutExponent(text, r, precision - 1, forcePoint, upper ? 'E' : 'e');
            } else {
                LayoutFixed(text, r, precision - 1 - x, forcePoint);
            }
            if (!s.alt) {
                CropZeros(text);
            }
            break;
        }
        default:
            LayoutHex(text, value, d, precision, s.alt, upper, r);
            break;
        }
    }
    char prefix = 0;
    // The sign bit is tested rather than value < 0, so negative zero and negative NaNs keep their
    // '-'.
    if (std::signbit(value)) {
        prefix = '-';
    } else if (s.plus) {
        prefix = '+';
    } else if (s.space) {
        prefix = ' ';
    }
    Emit(out, s, std::string_view(&prefix, prefix ? 1 : 0), text.data, text.size);
}

// The length decides first: 'h' means bytes, 'l' and 'w' mean UTF-16. Without one, lower case 's'
// and 'c' take UTF-16 and upper case 'S' and 'C' take bytes.
bool IsNarrow(const Conversion& s) {
    if (s.length == Length::H) {
        return true;
    }
    if (s.length == Length::L || s.length == Length::W) {
        return false;
    }
    return s.conv == u'S' || s.conv == u'C';
}

// A character of value 0 is not treated as an end here: the wide branch passes Emit a length of 1,
// so the zero is written into the output.
void FormatChar(std::u16string& out, const Conversion& s, ArgList& a) {
    int value = va_arg(a.ap, int);
    if (IsNarrow(s)) {
        char byte = static_cast<char>(value);
        std::u16string unit = Cp1252ToUtf16(std::string_view(&byte, 1));
        Emit(out, s, {}, unit.data(), unit.size());
    } else {
        char16_t unit = static_cast<char16_t>(value);
        Emit(out, s, {}, &unit, 1);
    }
}

void FormatString(std::u16string& out, const Conversion& s, ArgList& a) {
    static constexpr char16_t kNullWide[] = u"(null)";
    static constexpr char kNullNarrow[] = "(null)";
    size_t limit = s.precision < 0 ? SIZE_MAX : static_cast<size_t>(s.precision);
    if (IsNarrow(s)) {
        const char* text = va_arg(a.ap, const char*);
        if (!text) {
            text = kNullNarrow;
        }
        size_t len = 0;
        // The limit is tested before the character is read, so text without a terminating zero is
        // allowed when the precision does not exceed its length. The limit counts bytes here,
        // before the conversion; the width applies to the converted units.
        while (len < limit && text[len]) {
            ++len;
        }
        std::u16string wide = Cp1252ToUtf16(std::string_view(text, len));
        Emit(out, s, {}, wide.data(), wide.size());
    } else {
        const char16_t* text = va_arg(a.ap, const char16_t*);
        if (!text) {
            text = kNullWide;
        }
        size_t len = 0;
        // Here the precision counts UTF-16 units, so it can cut a surrogate pair in half.
        while (len < limit && text[len]) {
            ++len;
        }
        Emit(out, s, {}, text, len);
    }
}

// The next '%' or the terminating zero.
const char16_t* NextPercentOrEnd(const char16_t* p) {
    while (*p && *p != u'%') {
        ++p;
    }
    return p;
}

// The conversions of a format as the check found them, so that formatting need not parse them again; a
// format with more than kPlanned of them has the rest parsed again as it goes.
struct Plan {
    static constexpr int kPlanned = 32;
    Conversion conversions[kPlanned];
    // Where the format goes on after each conversion. Only the entries below both count and
    // kPlanned are filled in; the rest hold no value.
    const char16_t* after[kPlanned];
    int count = 0;
};

// Walks the format without touching an argument. Conversions past kPlanned go into a scratch
// variable, so they are still checked although they are not kept.
bool Validate(const char16_t* format, Plan& plan) {
    const char16_t* p = format;
    Conversion s;
    while (*(p = NextPercentOrEnd(p))) {
        ++p;
        Conversion& target = plan.count < Plan::kPlanned ? plan.conversions[plan.count] : s;
        if (!ParseConversion(p, target)) {
            return false;
        }
        if (plan.count < Plan::kPlanned) {
            plan.after[plan.count] = p;
        }
        ++plan.count;
    }
    return true;
}

// Appends as it goes, so a false return leaves partial output that the caller has to remove. The
// index must count conversions exactly as Validate did, "%%" included, or the plan's entries would
// be used for the wrong conversion.
bool Format(std::u16string& out, const char16_t* format, const Plan& plan, ArgList& a) {
    const char16_t* p = format;
    Conversion s;
    for (int index = 0; *p; ++index) {
        const char16_t* run = p;
        p = NextPercentOrEnd(p);
        out.append(run, static_cast<size_t>(p - run));
        if (!*p) {
            break;
        }
        ++p;
        if (index < Plan::kPlanned) {
            // A copy, because star arguments and the converters change the width, precision and
            // flags, while the plan is constant.
            s = plan.conversions[index];
            p = plan.after[index];
        } else {
            ParseConversion(p, s);
        }
        if (s.conv == u'%') {
            out.push_back(u'%');
            continue;
        }
        if (s.widthArg) {
            int w = va_arg(a.ap, int);
            // A negative width argument means left alignment with its absolute value: -8 acts like
            // "%-8". The lower limit is tested before negating, as the smallest int has no
            // positive counterpart.
            if (w < 0) {
                s.left = true;
                if (w < -kMaxFormatField) {
                    return false;
                }
                w = -w;
            }
            if (w > kMaxFormatField) {
                return false;
            }
            s.width = w;
        }
        if (s.precisionArg) {
            int prec = va_arg(a.ap, int);
            if (prec > kMaxFormatField) {
                return false;
            }
            // A negative precision argument counts as none given, so floating conversions go back
            // to 6 decimals and strings to their full length.
            s.precision = prec < 0 ? -1 : prec;
        }
        switch (s.conv) {
        case u'c':
        case u'C':
            FormatChar(out, s, a);
            break;
        case u's':
        case u'S':
            FormatString(out, s, a);
            break;
        case u'p':
            FormatPointer(out, s, a);
            break;
        case u'd':
        case u'i':
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            FormatInteger(out, s, a);
            break;
        default:
            FormatFloat(out, s, a);
            break;
        }
    }
    return true;
}

} // namespace

// Yields the value times ten to the power precision, rounded to an integer and without its sign:
// 3.14159 with precision 2 gives 314. False means the caller must take the exact way; digits is
// left unset then.
bool FixedNotationDigits(double value, int precision, std::uint64_t& digits) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,
                                              1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17};
    if (precision < 0 || precision >= static_cast<int>(std::size(kPowersOfTen)) || !std::isfinite(value)) {
        return false;
    }
    const double scaled = std::fabs(value) * kPowersOfTen[precision];
    if (!(scaled < 1e15)) {
        return false;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole; // exact below 2^52
    // The product is off by at most half an ulp, the 17-digit rounding by half a unit of its last digit.
    if (std::fabs(fraction - 0.5) <= scaled * 4e-16) {
        return false;
    }
    digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    return true;
}

bool FormatLengthIn(FormatLength len, std::initializer_list<FormatLength> set) {
    return std::find(set.begin(), set.end(), len) != set.end();
}

// Leaves p just past the prefix, or where it was when there is none.
FormatLength ParseFormatLength(const char16_t*& p) {
    using enum FormatLength;
    switch (*p) {
    case u'h':
        ++p;
        if (*p == u'h') {
            ++p;
            return HH;
        }
        return H;
    case u'l':
        ++p;
        if (*p == u'l') {
            ++p;
            return LL;
        }
        return L;
    case u'L':
        ++p;
        return BigL;
    case u'I':
        ++p;
        // The second character is read only when the first matched, so the read stays within the
        // format. For "%I6d" only the 'I' is taken, and ParseConversion then refuses the '6' as a
        // conversion.
        if (p[0] == u'6' && p[1] == u'4') {
            p += 2;
            return I64;
        }
        if (p[0] == u'3' && p[1] == u'2') {
            p += 2;
            return I32;
        }
        return I;
    case u'w':
        ++p;
        return W;
    case u'z':
        ++p;
        return Z;
    case u'j':
        ++p;
        return J;
    case u't':
        ++p;
        return T;
    default:
        return None;
    }
}

bool AppendFormatV(std::u16string& out, const char16_t* format, va_list args) {
    // Checking the whole format first means an invalid one consumes no argument and appends nothing.
    Plan plan;
    if (!format || !Validate(format, plan)) {
        return false;
    }
    size_t start = out.size();
    ArgList a;
    // Formatting works on a copy, so the caller's list is not advanced and the caller still has to
    // end its own.
    va_copy(a.ap, args);
    bool ok = Format(out, format, plan, a);
    va_end(a.ap);
    if (!ok) {
        // Takes back whatever was appended before a star argument turned out to be out of range,
        // so a failed call leaves the string's contents as they were.
        out.resize(start);
    }
    return ok;
}

bool AppendFormat(std::u16string& out, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    bool ok = AppendFormatV(out, format, args);
    va_end(args);
    return ok;
}
