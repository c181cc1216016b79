/*
 * Converts text between UTF-8, Windows-1252 and UTF-16, and offers the two Win32 conversion calls
 * on top of those converters. MultiByteToWideChar and WideCharToMultiByte check their arguments,
 * convert the whole input into a temporary string, and then either report its size or copy it out
 * if it fits. Because the copy comes last, a buffer that is too small receives nothing. Bad input
 * does not stop the converters: they put in a replacement and report it through an optional flag.
 */
#include "platform/base/CodePage.h"

#include "platform/base/LastError.h"

#include <cstring>

namespace {
// Windows-1252 0x80-0x9F; 0 marks the five undefined bytes, which map to the C1 code points of the same
// number, so that every byte converts and converts back.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Bytes outside 0x80-0x9F, and the bytes marked 0 in the table, keep their own number: 0x80 gives
// U+20AC, but 0x81 gives U+0081.
char16_t Cp1252Unit(unsigned char b) {
    if (b >= 0x80 && b < 0xA0 && kCp1252High[b - 0x80]) {
        return kCp1252High[b - 0x80];
    }
    return b;
}

bool Cp1252Byte(char16_t u, unsigned char* out) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        *out = static_cast<unsigned char>(u);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        // The inverse lookup: a 0 entry matches only the C1 code point of its own position. U+0080
        // has no match, since byte 0x80 already stands for U+20AC.
        if (kCp1252High[i] == u || (kCp1252High[i] == 0 && u == 0x80 + i)) {
            *out = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}

void AppendUtf16(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        // Splits a code point into a surrogate pair. U+1F600 leaves 0xF600, whose upper bits give
        // 0xD83D and whose low ten bits give 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}
} // namespace

std::u16string Utf8ToUtf16(std::string_view text, bool* valid) {
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(text.size());
    bool ok = true;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        // Picks the sequence length from the lead byte; 0 marks a byte that cannot lead.
        // Continuation bytes and 0xC0 and 0xC1, which could only start overlong forms, end up as
        // 0.
        int len = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
        // Bytes from 0xF5 up pass the c >= 0xE0 test above and would otherwise count as three-byte
        // leads.
        if (c >= 0xF5) {
            len = 0;
        }
        char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        // The length test comes before the loop reads any continuation byte, so a sequence cut off
        // at the end of the text is rejected without reading past it.
        bool good = len != 0 && i + len <= n;
        for (int k = 1; good && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) {
                good = false;
            } else {
                // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
        }
        // Rejects overlong forms, encoded surrogates and values above U+10FFFF. Two-byte overlongs
        // need no test, as the lead must be at least 0xC2.
        if (good && ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                     (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))) {
            good = false;
        }
        if (!good) {
            ok = false;
            out.push_back(0xFFFD);
            // Skips one byte rather than the whole presumed sequence, so that valid text right
            // after it is kept: E2 82 41 gives two U+FFFD and then "A".
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += len;
    }
    if (valid) {
        *valid = ok;
    }
    return out;
}

bool IsValidUtf8(std::string_view text) {
    bool valid = true;
    Utf8ToUtf16(text, &valid);
    return valid;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one is joined into one code point, and the extra ++i
        // consumes the second unit. A surrogate without its partner becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string Cp1252ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char c : text) {
        out.push_back(Cp1252Unit(static_cast<unsigned char>(c)));
    }
    return out;
}

// Works unit by unit, so a surrogate pair turns into two default characters.
std::string Utf16ToCp1252(std::u16string_view text, char defaultChar, bool* usedDefault) {
    std::string out;
    out.reserve(text.size());
    bool used = false;
    for (char16_t u : text) {
        unsigned char b;
        if (Cp1252Byte(u, &b)) {
            out.push_back(static_cast<char>(b));
        } else {
            out.push_back(defaultChar);
            used = true;
        }
    }
    if (usedDefault) {
        *usedDefault = used;
    }
    return out;
}

std::u16string WidenBytes(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Going through unsigned char keeps 0xE9 at U+00E9 instead of U+FFE9.
        out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

std::string NarrowUnits(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (char16_t u : units) {
        // The high byte is dropped without notice: U+0141 becomes 0x41.
        out.push_back(static_cast<char>(u & 0xFF));
    }
    return out;
}

namespace {
bool IsAnsi(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_1252;
}
} // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR dest,
                        int destUnits) {
    if (!source || sourceBytes < -1 || destUnits < 0 || (!IsAnsi(codePage) && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating zero is part of the input, so it is converted and counted like any
    // other character.
    size_t n = sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceBytes);
    std::string_view in(source, n);
    std::u16string out;
    if (codePage == CP_UTF8) {
        bool valid = true;
        out = Utf8ToUtf16(in, &valid);
        // Without the flag, invalid UTF-8 still converts, with U+FFFD in place of the bad bytes.
        // The Windows-1252 branch has no such failure, because every byte there has a unit.
        if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(1113); // ERROR_NO_UNICODE_TRANSLATION
            return 0;
        }
    } else {
        out = Cp1252ToUtf16(in);
    }
    // The size query returns before dest is touched, so dest may be null here.
    if (destUnits == 0) {
        return static_cast<int>(out.size());
    }
    if (out.size() > static_cast<size_t>(destUnits)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, out.data(), out.size() * sizeof(char16_t));
    return static_cast<int>(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR source, int sourceUnits, LPSTR dest, int destBytes,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar) {
    if (!source || sourceUnits < -1 || destBytes < 0 || (!IsAnsi(codePage) && codePage != CP_UTF8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t n = 0;
    if (sourceUnits == -1) {
        while (source[n]) {
            ++n;
        }
        ++n;
    } else {
        n = static_cast<size_t>(sourceUnits);
    }
    std::u16string_view in(source, n);
    std::string out;
    // Stays false for UTF-8: an unpaired surrogate replaced there is not reported through
    // usedDefaultChar.
    bool used = false;
    if (codePage == CP_UTF8) {
        out = Utf16ToUtf8(in);
    } else {
        // Only the first character of defaultChar is used.
        out = Utf16ToCp1252(in, defaultChar ? *defaultChar : '?', &used);
    }
    // Set before the size checks, so the caller gets it for a size query and for a buffer that is
    // too small as well.
    if (usedDefaultChar) {
        *usedDefaultChar = used ? TRUE : FALSE;
    }
    if (destBytes == 0) {
        return static_cast<int>(out.size());
    }
    if (out.size() > static_cast<size_t>(destBytes)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(dest, out.data(), out.size());
    return static_cast<int>(out.size());
}
