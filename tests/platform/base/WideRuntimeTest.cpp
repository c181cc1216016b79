/*
 * Checks the wide-character C runtime functions on 16-bit text: formatting, scanning, number
 * conversion, string handling and character classes. Output buffers are often filled with a marker
 * first, so the tests see which units a call wrote, whether it terminated the text and where it
 * stopped. Number tests also compare the end pointer and errno, which is cleared beforehand
 * because a successful call need not reset it. The class tests run under more than one process
 * locale and put the old one back.
 */
#include "platform/base/WideRuntime.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace {

// A null result becomes a text of its own, so a function that wrongly answers null fails the
// comparison instead of crashing the test.
std::string U8(const char16_t* s) {
    return s ? Utf16ToUtf8(s) : "(nullptr)";
}

// Pads the rest of a buffer with a marker so that writes past the terminator show.
template <size_t N>
void Fill(char16_t (&buffer)[N]) {
    // Taking the array by reference gives its length, so the last unit is marked too and the
    // buffer holds no terminator until a call writes one.
    for (auto& u : buffer) {
        u = u'#';
    }
}

// Reaches the va_list form, which a test cannot call directly with plain arguments.
int Vsw(char16_t* buffer, size_t count, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    int n = vswprintf(buffer, count, format, args);
    va_end(args);
    return n;
}

TEST(WideRuntime, SwprintfFormsCountAndTruncateByTheirConventions) {
    char16_t buffer[8];
    Fill(buffer);
    EXPECT_EQ(swprintf(buffer, u"%d-%s", 5, u"x"), 3);
    // Four units are compared, so the terminator after the three counted characters is checked as
    // well.
    EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"5-x\0", 4));

    // Counted form: the terminator counts; text that does not fit is cut, terminated and answers -1.
    Fill(buffer);
    EXPECT_EQ(swprintf(buffer, 4, u"%s", u"abc"), 3);
    EXPECT_EQ(U8(buffer), "abc");
    Fill(buffer);
    // Room for three leaves two characters and the terminator. The answer is -1, not the length
    // the whole text would have had.
    EXPECT_EQ(swprintf(buffer, 3, u"%s", u"abc"), -1);
    EXPECT_EQ(U8(buffer), "ab");
    EXPECT_EQ(Vsw(buffer, 8, u"%03d", 7), 3);
    EXPECT_EQ(U8(buffer), "007");
    EXPECT_EQ(swprintf(buffer, 0, u"x"), -1);

    // _snwprintf: no terminator when the text fills the buffer exactly, -1 when cut.
    Fill(buffer);
    EXPECT_EQ(_snwprintf(buffer, 3, u"abc"), 3);
    EXPECT_EQ(std::u16string(buffer, 4), u"abc#");
    Fill(buffer);
    EXPECT_EQ(_snwprintf(buffer, 2, u"abc"), -1);
    EXPECT_EQ(std::u16string(buffer, 3), u"ab#");
    Fill(buffer);
    EXPECT_EQ(_snwprintf(buffer, 5, u"abc"), 3);
    // The marker in the fifth unit survives: one terminator is written and the rest of the buffer
    // is not filled with zeros.
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"abc\0#", 5));
    // A null buffer with count 0 measures the text, so this is not the -1 that swprintf gives for
    // a count of 0.
    EXPECT_EQ(_snwprintf(nullptr, 0, u"%05d", 1), 5);

    EXPECT_EQ(_scwprintf(u"%05d|%s", 3, u"ab"), 8);

    // Invalid formats: -1 and an empty buffer.
    Fill(buffer);
    EXPECT_EQ(swprintf(buffer, 8, u"bad %n"), -1);
    // The result is empty even though "bad " comes before the invalid conversion.
    EXPECT_EQ(buffer[0], 0);
    Fill(buffer);
    EXPECT_EQ(_snwprintf(buffer, 8, u"%"), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(swprintf(buffer, u"%q"), -1);
    EXPECT_EQ(_scwprintf(u"%k"), -1);
}

TEST(WideRuntime, SwscanfReadsFieldsWithCRuntimeRules) {
    double d = 0;
    EXPECT_EQ(swscanf(u" 3.25xyz", u"%lf", &d), 1);
    EXPECT_EQ(d, 3.25);
    EXPECT_EQ(swscanf(u"-.5e1", u"%lf", &d), 1);
    EXPECT_EQ(d, -5.0);
    float f = 0;
    EXPECT_EQ(swscanf(u"1.5", u"%f", &f), 1);
    EXPECT_EQ(f, 1.5f);

    int v[16] = {};
    EXPECT_EQ(swscanf(u"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 -16",
                      u"%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
                      &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14], &v[15]),
              16);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[15], -16);

    int a = 0, b = 0;
    EXPECT_EQ(swscanf(u"1234", u"%2d%2d", &a, &b), 2);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
    unsigned h = 0, m = 0;
    // The two widths take 12 and 34, and the float reads on from there: 56.5.
    EXPECT_EQ(swscanf(u"123456.5", u"%2u%2u%f", &h, &m, &f), 3);
    EXPECT_EQ(m, 34u);
    EXPECT_EQ(f, 56.5f);
    // The suppressed conversion consumes the 7 without storing it, so the one result is 8.
    EXPECT_EQ(swscanf(u"78", u"%*1u%1u", &h), 1);
    EXPECT_EQ(h, 8u);
    // A minus sign is accepted for an unsigned field and the value wraps: 2^32 - 5 = 4294967291.
    EXPECT_EQ(swscanf(u"-5", u"%u", &h), 1);
    EXPECT_EQ(h, 4294967291u);

    // Partial matches answer the fields assigned; EOF only when the input ends before the first conversion.
    EXPECT_EQ(swscanf(u"5;6", u"%d,%d", &a, &b), 1);
    // Input that is present but does not match answers 0, while input that has run out before any
    // assignment answers EOF, even when blanks or literal text came first in the string or format.
    EXPECT_EQ(swscanf(u"x", u"%d", &a), 0);
    EXPECT_EQ(swscanf(u"", u"%d", &a), EOF);
    EXPECT_EQ(swscanf(u"   ", u"%d", &a), EOF);
    EXPECT_EQ(swscanf(u"", u"abc%d", &a), EOF);
    EXPECT_EQ(swscanf(u"5", u"%d %d", &a, &b), 1);
    // Suppressed conversions do not count: "$GPGSV,1,1,00" ends before the first group is assigned.
    EXPECT_EQ(swscanf(u"5", u"%*d %d", &a), EOF);
    EXPECT_EQ(swscanf(u"$GPGSV,1,1,00", u"$GPGSV,%*1u,%*1u,%*2u,%2u", &a), EOF);
    // Here input is left over, "x", so the failure is a mismatch and answers 0, though the
    // suppressed field had matched.
    EXPECT_EQ(swscanf(u"5,x", u"%*d,%d", &a), 0);
    EXPECT_EQ(swscanf(u"$GPXXX,7", u"$GPGGA,%d", &a), 0);
    EXPECT_EQ(swscanf(u"$GPGGA,7", u"$GPGGA,%d", &a), 1);
    EXPECT_EQ(swscanf(u"5%", u"%d%%", &a), 1);
    EXPECT_EQ(swscanf(u"inf", u"%lf", &d), 0);
    // An unknown conversion or an unclosed set answers EOF, the same as exhausted input.
    EXPECT_EQ(swscanf(u"5", u"%k", &a), EOF);
    EXPECT_EQ(swscanf(u"5", u"%[abc", &a), EOF);
}

TEST(WideRuntime, SwscanfConversionsStoreTheirTypes) {
    int x = 0;
    EXPECT_EQ(swscanf(u"1aG", u"%x", &x), 1);
    EXPECT_EQ(x, 0x1a);
    EXPECT_EQ(swscanf(u"0xFF", u"%X", &x), 1);
    EXPECT_EQ(x, 255);
    int i1 = 0, i2 = 0, i3 = 0;
    // %i picks the base from the prefix: 0x10 is 16, 010 is octal 8, and -10 is decimal.
    EXPECT_EQ(swscanf(u"0x10 010 -10", u"%i %i %i", &i1, &i2, &i3), 3);
    EXPECT_EQ(i1, 16);
    EXPECT_EQ(i2, 8);
    EXPECT_EQ(i3, -10);

    // "%ld" stores a LONG and nothing past it.
    struct {
        LONG value;
        LONG guard;
    } longs{0, 77};
    // Where long has 64 bits, a store of that size would spill the sign bits of this negative
    // value into `guard` and change its 77.
    EXPECT_EQ(swscanf(u"-2147483648", u"%ld", &longs.value), 1);
    EXPECT_EQ(longs.value, INT_MIN);
    EXPECT_EQ(longs.guard, 77);
    long long big = 0;
    EXPECT_EQ(swscanf(u"9000000000", u"%lld", &big), 1);
    EXPECT_EQ(big, 9000000000LL);
    short s = 0;
    EXPECT_EQ(swscanf(u"-3", u"%hd", &s), 1);
    EXPECT_EQ(s, -3);

    char16_t word[16] = {};
    char16_t rest[16] = {};
    EXPECT_EQ(swscanf(u"  hello world", u"%s", word), 1);
    EXPECT_EQ(U8(word), "hello");
    EXPECT_EQ(swscanf(u"abcdefg", u"%5s", word), 1);
    EXPECT_EQ(U8(word), "abcde");
    EXPECT_EQ(swscanf(u"ab c,def", u"%[^,],%s", word, rest), 2);
    EXPECT_EQ(U8(word), "ab c");
    EXPECT_EQ(U8(rest), "def");
    // A '-' after a range is a member, not the start of another range.
    EXPECT_EQ(swscanf(u"ab-_. 9!x", u"%[0-9a-zA-Z-_. ]", word), 1);
    EXPECT_EQ(U8(word), "ab-_. 9");
    // A ']' directly after the '[' belongs to the set, so the set is ']' and 'a', and reading
    // stops at 'b'.
    EXPECT_EQ(swscanf(u"]a]b", u"%[]a]", word), 1);
    EXPECT_EQ(U8(word), "]a]");
    EXPECT_EQ(swscanf(u"!", u"%[a-z]", word), 0);

    char16_t c[4] = {u'#', u'#', u'#', u'#'};
    // %c stores just the characters and no terminator, which the marker in the second unit shows.
    // Unlike the numeric and %s conversions it does not skip blanks, as the " ab" below proves.
    EXPECT_EQ(swscanf(u"xy", u"%1c", c), 1);
    EXPECT_EQ(std::u16string(c, 2), u"x#");
    EXPECT_EQ(swscanf(u" abc", u"%3c", c), 1);
    EXPECT_EQ(std::u16string(c, 4), u" ab#");
    // Fewer characters than the width asks for do not count as a field.
    EXPECT_EQ(swscanf(u"ab", u"%3c", c), EOF);

    char narrow[8] = {};
    // Wide input is stored as one byte per character in the code page: U+00E9 as \xE9, and below
    // the euro sign as \x80.
    EXPECT_EQ(swscanf(u"\u00E9t\u00E9 x", u"%S", narrow), 1);
    EXPECT_EQ(std::string(narrow), "\xE9t\xE9");
    char nc = 0;
    EXPECT_EQ(swscanf(u"\u20AC", u"%C", &nc), 1);
    EXPECT_EQ(nc, '\x80');

    int n = -1;
    // %n stores the number of units read so far, 2 without the trailing blank, and does not add to
    // the count returned.
    EXPECT_EQ(swscanf(u"12 ", u"%d%n", &x, &n), 1);
    EXPECT_EQ(n, 2);
    void* p = nullptr;
    EXPECT_EQ(swscanf(u"00ABCDEF", u"%p", &p), 1);
    EXPECT_EQ(p, reinterpret_cast<void*>(0xABCDEF));
}

TEST(WideRuntime, WcstodReadsTheCSyntaxAndSetsTheEnd) {
    // `used` is the distance from the start of the text to the end pointer, skipped blanks
    // included; 0 means that no number was found. `range` tells whether errno must be ERANGE.
    struct Row {
        const char16_t* text;
        double value;
        int used;
        bool range;
    };
    // An exponent without digits is not consumed, so "1e+" uses one unit. 'd' works as an exponent
    // letter: "1d2" is 100. Hexadecimal and "inf" are not read, so "0x10" stops after its 0.
    // Values out of range still consume their whole text, and one that is too small gives 0 with
    // ERANGE. A no-break space counts as leading blank.
    const Row rows[] = {
        {u" 1.5xyz", 1.5, 4, false}, {u"-.5", -0.5, 3, false},      {u"1e3", 1000, 3, false},
        {u"1e", 1, 1, false},        {u"1e+", 1, 1, false},         {u"1d2", 100, 3, false},
        {u"12.5.3", 12.5, 4, false}, {u"abc", 0, 0, false},         {u"", 0, 0, false},
        {u".", 0, 0, false},         {u"+", 0, 0, false},           {u"inf", 0, 0, false},
        {u"0x10", 0, 1, false},      {u"1e400", HUGE_VAL, 5, true}, {u"-1e400", -HUGE_VAL, 6, true},
        {u"1e-400", 0, 6, true},     {u"\u00A01", 1, 2, false},
    };
    for (const Row& r : rows) {
        char16_t* end = nullptr;
        errno = 0;
        double v = wcstod(r.text, &end);
        EXPECT_EQ(v, r.value) << U8(r.text);
        EXPECT_EQ(end - r.text, r.used) << U8(r.text);
        EXPECT_EQ(errno == ERANGE, r.range) << U8(r.text);
    }
    EXPECT_EQ(_wtof(u"2.5e1"), 25.0);
}

TEST(WideRuntime, IntegerConversionsClampToThe32BitRanges) {
    struct Row {
        const char16_t* text;
        int base;
        long long value;
        int used;
        int err;
    };
    // Overflow clamps to the nearest limit, sets ERANGE and still consumes all the digits. "zz" in
    // base 36 is 35 * 36 + 35 = 1295. "0x" with no digit after it is read as the 0 alone, so one
    // unit is used. An impossible base gives EINVAL and consumes nothing.
    const Row longRows[] = {
        {u"  -123abc", 10, -123, 6, 0},
        {u"0x1F", 16, 31, 4, 0},
        {u"0x1F", 0, 31, 4, 0},
        {u"017", 0, 15, 3, 0},
        {u"2147483647", 10, 2147483647, 10, 0},
        {u"2147483648", 10, 2147483647, 10, ERANGE},
        {u"-2147483648", 10, INT_MIN, 11, 0},
        {u"-2147483649", 10, INT_MIN, 11, ERANGE},
        {u"zz", 36, 1295, 2, 0},
        {u"", 10, 0, 0, 0},
        {u"0x", 16, 0, 1, 0},
        {u"12", 1, 0, 0, EINVAL},
    };
    for (const Row& r : longRows) {
        char16_t* end = nullptr;
        errno = 0;
        EXPECT_EQ(wcstol(r.text, &end, r.base), r.value) << U8(r.text);
        EXPECT_EQ(end - r.text, r.used) << U8(r.text);
        EXPECT_EQ(errno, r.err) << U8(r.text);
    }

    errno = 0;
    EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 0xFFFFFFFFul);
    // A negative number wraps without being a range error: -1 becomes the largest value, and errno
    // is still 0 after it.
    EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 0xFFFFFFFFul);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 0xFFFFFFFFul);
    EXPECT_EQ(errno, ERANGE);

    errno = 0;
    EXPECT_EQ(wcstoll(u"-9223372036854775808", nullptr, 10), LLONG_MIN);
    EXPECT_EQ(_wcstoi64(u"7fffffffffffffff", nullptr, 16), LLONG_MAX);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(wcstoll(u"9223372036854775808", nullptr, 10), LLONG_MAX);
    EXPECT_EQ(errno, ERANGE);
    errno = 0;
    EXPECT_EQ(_wcstoui64(u"18446744073709551615", nullptr, 10), ULLONG_MAX);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(wcstoull(u"18446744073709551616", nullptr, 10), ULLONG_MAX);
    EXPECT_EQ(errno, ERANGE);

    EXPECT_EQ(_wtoi(u" 42x"), 42);
    EXPECT_EQ(_wtoi(u"99999999999"), INT_MAX);
    EXPECT_EQ(_wtol(u"-7"), -7);
    EXPECT_EQ(_wtoi64(u"-9000000000"), -9000000000LL);

    char16_t buffer[72];
    EXPECT_EQ(U8(_itow(-255, buffer, 10)), "-255");
    // The sign is printed in base 10 alone. In other bases the bits are taken as unsigned at the
    // argument's width, so -1 has eight f's here and sixteen in the 64-bit form.
    EXPECT_EQ(U8(_itow(-1, buffer, 16)), "ffffffff");
    EXPECT_EQ(U8(_ltow(LONG{-2}, buffer, 10)), "-2");
    EXPECT_EQ(U8(_ultow(0xFFFFFFFFu, buffer, 2)), std::string(32, '1'));
    EXPECT_EQ(U8(_i64tow(LLONG_MIN, buffer, 10)), "-9223372036854775808");
    EXPECT_EQ(U8(_i64tow(-1, buffer, 16)), "ffffffffffffffff");
    EXPECT_EQ(U8(_ui64tow(35, buffer, 36)), "z");
}

TEST(WideRuntime, StringFunctions) {
    char16_t buffer[16];
    EXPECT_EQ(wcslen(u"abc"), 3u);
    EXPECT_EQ(wcsnlen(u"abc", 2), 2u);

    Fill(buffer);
    // Short sources are padded with zeros up to the count, and the fifth unit stays marked. A
    // source longer than the count, as in the next call, gets no terminator.
    wcsncpy(buffer, u"ab", 4);
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"ab\0\0#", 5));
    Fill(buffer);
    wcsncpy(buffer, u"abcdef", 3);
    EXPECT_EQ(std::u16string(buffer, 4), u"abc#");
    wcscpy(buffer, u"ab");
    wcscat(buffer, u"cd");
    wcsncat(buffer, u"efgh", 2);
    EXPECT_EQ(U8(buffer), "abcdef");

    EXPECT_LT(wcscmp(u"a", u"\u00E9"), 0);
    // Units compare as unsigned 16-bit values, so U+FFFF sorts after 'a'.
    EXPECT_GT(wcscmp(u"\uFFFF", u"a"), 0);
    EXPECT_LT(wcscmp(u"ab", u"abc"), 0);
    EXPECT_EQ(wcsncmp(u"abX", u"abY", 2), 0);
    EXPECT_EQ(_wcsicmp(u"\u00C4bC", u"\u00E4Bc"), 0);
    // By code, 'a' comes after 'B'; it comes first only because case is set aside. The plain
    // wcscoll further down does go by code and puts 'B' before 'a'.
    EXPECT_LT(_wcsicmp(u"a", u"B"), 0);
    EXPECT_EQ(_wcsnicmp(u"COM1x", u"com1y", 4), 0);
    EXPECT_NE(_wcsicmp(u"COM1", u"COM10"), 0);
    EXPECT_LT(wcscoll(u"B", u"a"), 0);
    EXPECT_GT(_wcsicoll(u"B", u"a"), 0);

    const char16_t* text = u"a,b;c,";
    EXPECT_EQ(wcschr(text, u',') - text, 1);
    // Searching for 0 finds the terminator, at index 6 after the six characters.
    EXPECT_EQ(wcschr(text, 0) - text, 6);
    EXPECT_EQ(wcschr(text, u'x'), nullptr);
    EXPECT_EQ(wcsrchr(text, u',') - text, 5);
    EXPECT_EQ(wcsstr(text, u"b;") - text, 2);
    EXPECT_EQ(wcsstr(text, u""), text);
    EXPECT_EQ(wcsstr(text, u"bc"), nullptr);
    EXPECT_EQ(wcsspn(u"aab", u"a"), 2u);
    EXPECT_EQ(wcscspn(u"aab", u"b"), 2u);
    EXPECT_EQ(wcspbrk(text, u";,") - text, 1);
    EXPECT_EQ(wcspbrk(text, u"xy"), nullptr);
    // Non-const text answers non-const pointers.
    static_assert(std::is_same_v<decltype(wcschr(buffer, u'a')), char16_t*>);
    static_assert(std::is_same_v<decltype(wcsstr(buffer, u"a")), char16_t*>);

    wcscpy(buffer, u",,a,,bc;d,");
    char16_t* context = nullptr;
    std::string tokens;
    // The text is passed on the first call only; later calls pass null and go on from `context`.
    // The buffer itself is cut up, so it cannot be a literal. Runs of separators, also at the
    // start and the end, give no empty tokens.
    for (char16_t* t = wcstok(buffer, u",;", &context); t; t = wcstok(nullptr, u",;", &context)) {
        tokens += U8(t) + "|";
    }
    EXPECT_EQ(tokens, "a|bc|d|");

    char16_t* copy = _wcsdup(u"Stra\u00DFe \u00FF\u00E9");
    // Works in place, so a copy is needed. U+00DF stays because its capital form is not a
    // single-unit mapping here, while U+00FF goes to U+0178, outside Latin-1, and comes back in
    // the next call.
    EXPECT_EQ(U8(_wcsupr(copy)), U8(u"STRA\u00DFE \u0178\u00C9"));
    EXPECT_EQ(U8(_wcslwr(copy)), U8(u"stra\u00DFe \u00FF\u00E9"));
    EXPECT_EQ(U8(_wcsrev(copy)), U8(u"\u00E9\u00FF e\u00DFarts"));
    EXPECT_EQ(U8(_wcsset(copy, u'*')), "*********");
    // The copy belongs to the caller and is released with free.
    std::free(copy);
    EXPECT_EQ(_wcsdup(nullptr), nullptr);
}

// Restores the process locale after a test changed it.
class ProcessLocale {
public:
    // A null locale only asks for the current name. The answer points to storage that a later
    // setlocale may overwrite, so it is copied.
    ProcessLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~ProcessLocale() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(WideRuntime, ClassificationIsUnicodeWhateverTheProcessLocale) {
    struct Row {
        char16_t c;
        const char* classes; // p print, g graph, a alpha, n alnum, d digit, x xdigit, s space, u upper, l
                             // lower, . punct, c cntrl
    };
    const Row rows[] = {
        {0x00, "c"},      {0x09, "sc"},     {0x20, "ps"},     {u'0', "pgndx"}, {u'F', "pganxu"},
        {u'g', "pganl"},  {u'~', "pg."},    {0x7F, "c"},      {0x80, "c"},     {0x85, "sc"},
        {0x9F, "c"},      {0xA0, "ps"},     {0xAA, "pganl"},  {0xB0, "pg."},   {0xB2, "pg."},
        {0xD7, "pg."},    {0xDF, "pganl"},  {0xE9, "pganl"},  {0xC9, "pganu"}, {0xFF, "pganl"},
        {0x100, "pganu"}, {0x3C9, "pganl"}, {0x4E2D, "pgan"}, {0x20AC, "pg."}, {0x2028, "sc"},
        {0xD800, ""},
    };
    // Must be created before the loop changes the locale, as it saves the name in force at that
    // moment.
    ProcessLocale restore;
    for (const char* locale : {"C", "C.UTF-8"}) {
        // A system may lack one of the locales; setlocale then answers null and that round is left
        // out.
        if (!std::setlocale(LC_ALL, locale)) {
            continue;
        }
        for (const Row& r : rows) {
            std::string got;
            got += iswprint(r.c) ? "p" : "";
            got += iswgraph(r.c) ? "g" : "";
            got += iswalpha(r.c) ? "a" : "";
            got += iswalnum(r.c) ? "n" : "";
            got += iswdigit(r.c) ? "d" : "";
            got += iswxdigit(r.c) ? "x" : "";
            got += iswspace(r.c) ? "s" : "";
            got += iswupper(r.c) ? "u" : "";
            got += iswlower(r.c) ? "l" : "";
            got += iswpunct(r.c) ? "." : "";
            got += iswcntrl(r.c) ? "c" : "";
            std::string want = r.classes;
            // Both are sorted so that the letters compare as sets and the order in which a row
            // lists them does not matter.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
            EXPECT_EQ(got, want) << "unit 0x" << std::hex << static_cast<int>(r.c) << " in locale " << locale;
        }
        EXPECT_EQ(towupper(u'a'), u'A');
        EXPECT_EQ(towupper(char16_t{0xE9}), char16_t{0xC9});
        EXPECT_EQ(towupper(char16_t{0xFF}), char16_t{0x178});
        // The division sign lies among the small Latin-1 letters but is not one; plain subtraction
        // of 0x20 would turn it into U+00D7. The multiplication sign is the same trap for
        // towlower.
        EXPECT_EQ(towupper(char16_t{0xF7}), char16_t{0xF7});
        EXPECT_EQ(towupper(char16_t{0x3C9}), char16_t{0x3A9});
        EXPECT_EQ(towlower(u'Z'), u'z');
        EXPECT_EQ(towlower(char16_t{0xD7}), char16_t{0xD7});
        EXPECT_EQ(towlower(char16_t{0x178}), char16_t{0xFF});
    }
    // The result is a 16-bit unit and not the wider integer type of the system's own function, so
    // it fits back into text without a cast.
    static_assert(std::is_same_v<decltype(towupper(TCHAR{})), char16_t>);
}

} // namespace
