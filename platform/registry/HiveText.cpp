/*
 * Turns registry export text into a tree of KeyNode and back. ParseHiveText settles the encoding
 * and fills Parser::text with UTF-16; Run then cuts it into lines, makes the named keys in one
 * pass and applies headers and values in the next, with a null forest standing for failure.
 * FormatHiveText first walks the whole tree to choose between the two version headers, then
 * AppendKey and AppendValue write it. What the writer emits must stay within what Parser reads, so
 * a change to quoting, hex wrapping or string widths on one side needs its match on the other.
 */
#include "platform/registry/HiveText.h"

#include "platform/base/CodePage.h"
#include "platform/base/WideRuntime.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace doliva::registry {

namespace {

constexpr std::u16string_view kRegedit4 = u"REGEDIT4";
constexpr std::u16string_view kRegedit5 = u"Windows Registry Editor Version 5.00";

bool IsSpace(char16_t c) {
    return c == u' ' || c == u'\t';
}

// Carriage returns go here too, so CRLF files need no special handling although lines are cut at
// the newline alone.
std::u16string_view Trim(std::u16string_view s) {
    while (!s.empty() && (IsSpace(s.front()) || s.front() == u'\r')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (IsSpace(s.back()) || s.back() == u'\r')) {
        s.remove_suffix(1);
    }
    return s;
}

bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) {
    return s.size() >= prefix.size() && NamesEqual(s.substr(0, prefix.size()), prefix);
}

// 1 to 8 hex digits, the whole of s.
bool ParseHex32(std::u16string_view s, DWORD* out) {
    // Eight digits fill a DWORD, so the shift below cannot push a digit out.
    if (s.empty() || s.size() > 8) {
        return false;
    }
    // Built aside so that *out keeps its value on failure. "2580" goes 0x2, 0x25, 0x258, 0x2580.
    DWORD v = 0;
    for (char16_t c : s) {
        int d = HexDigitValue(c);
        if (d < 0) {
            return false;
        }
        v = (v << 4) | static_cast<DWORD>(d);
    }
    *out = v;
    return true;
}

// A high surrogate counts only with a low one right after it, and the pair is stepped over as one.
// Either half alone fails, at the end of s too, with its index in badAt when the caller gives one.
bool ValidUtf16(std::u16string_view s, size_t* badAt = nullptr) {
    for (size_t i = 0; i < s.size(); ++i) {
        char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            if (badAt) {
                *badAt = i;
            }
            return false;
        }
    }
    return true;
}

// Low byte first whatever the machine's own order: U+2580 becomes 80 25.
std::vector<BYTE> Utf16Bytes(std::u16string_view s) {
    std::vector<BYTE> out;
    out.reserve(s.size() * 2);
    for (char16_t c : s) {
        out.push_back(static_cast<BYTE>(c & 0xFF));
        out.push_back(static_cast<BYTE>(c >> 8));
    }
    return out;
}

// Into `out`, whose room is kept from one value to the next.
void BytesUtf16(const std::vector<BYTE>& b, std::u16string& out) {
    out.clear();
    out.reserve(b.size() / 2);
    // An odd last byte is dropped, so callers that must keep the data whole test the size first,
    // as PlainString and Narrowable do.
    for (size_t i = 0; i + 1 < b.size(); i += 2) {
        out.push_back(static_cast<char16_t>(b[i] | (b[i + 1] << 8)));
    }
}

std::u16string BytesUtf16(const std::vector<BYTE>& b) {
    std::u16string out;
    BytesUtf16(b, out);
    return out;
}

// The types whose hex bytes change meaning with the version header; other types are plain bytes
// under either one.
bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The state of one parse. The lines are views into text, so text has to be complete before Run and
// must not change after. index is moved by Run and also by Value, which takes the continuation
// lines of a hex list itself.
struct Parser {
    std::u16string text;
    // Set when the whole file was read as Windows-1252; strings written as hex are then read the
    // same way, without trying UTF-8.
    bool narrowIsCp1252 = false;
    bool narrowStrings = true; // REGEDIT4: hex string data is narrow text
    std::vector<std::u16string_view> lines;
    size_t index = 0; // next line
    HiveParseResult result;

    // Drops the half-built forest, since a null forest is what Ok() reads as failure, and answers
    // false so a caller can return it directly. A caller that gets false from HexList or Header
    // passes it on without calling Fail again, which would overwrite the line and the message.
    bool Fail(size_t line, const char* what) {
        result.forest.reset();
        result.errorLine = line;
        result.error = what;
        return false;
    }

    // A quoted string starting at s[0] == '"'; answers the rest after the closing quote.
    bool Quoted(std::u16string_view& s, std::u16string& out) {
        out.clear();
        for (size_t i = 1; i < s.size(); ++i) {
            char16_t c = s[i];
            if (c == u'"') {
                s.remove_prefix(i + 1);
                return true;
            }
            // Only a backslash or a quote can be escaped, so "C:\\A" reads as C:\A. A single
            // backslash just before the last quote takes that quote with it, and the string then
            // counts as unterminated.
            if (c == u'\\' && i + 1 < s.size() && (s[i + 1] == u'\\' || s[i + 1] == u'"')) {
                out.push_back(s[++i]);
            } else {
                // A lone backslash is kept: hand-written paths often carry one.
                out.push_back(c);
            }
        }
        return false;
    }

    // Widens string bytes that are narrow in the file to the UTF-16LE the tree holds. In a UTF-8
    // file, a string whose own bytes are not valid UTF-8 falls back to Windows-1252: the single
    // byte e9 becomes U+00E9, stored as e9 00.
    std::vector<BYTE> NarrowToStored(const std::string& bytes) const {
        bool utf8 = !narrowIsCp1252 && IsValidUtf8(bytes);
        return Utf16Bytes(utf8 ? Utf8ToUtf16(bytes) : Cp1252ToUtf16(bytes));
    }

    // Reads comma-separated bytes of one or two digits, blanks around them allowed: "1, 0a" gives
    // 01 0a. No digits at all is a valid empty value. The line passed in is where the value began,
    // so a fault on a continuation line is reported there.
    bool HexList(std::u16string_view s, size_t line, std::vector<BYTE>& out) {
        out.clear();
        s = Trim(s);
        if (s.empty()) {
            return true;
        }
        size_t pos = 0;
        while (true) {
            size_t comma = s.find(u',', pos);
            std::u16string_view item = Trim(s.substr(pos, comma == s.npos ? s.npos : comma - pos));
            bool last = comma == s.npos;
            // Only the last item may be empty: "01,02," is accepted, "01,,02" is not.
            if (item.empty()) {
                if (!last) {
                    return Fail(line, "bad hex data (empty byte)");
                }
                return true; // a trailing comma
            }
            if (item.size() > 2 || HexDigitValue(item[0]) < 0 ||
                (item.size() == 2 && HexDigitValue(item[1]) < 0)) {
                return Fail(line, "bad hex data");
            }
            int v = HexDigitValue(item[0]);
            if (item.size() == 2) {
                v = v * 16 + HexDigitValue(item[1]);
            }
            out.push_back(static_cast<BYTE>(v));
            if (last) {
                return true;
            }
            pos = comma + 1;
        }
    }

    // A key header's path and whether it removes the key; what is wrong with it, else null.
    static const char* SplitHeader(std::u16string_view line, std::vector<std::u16string_view>& parts,
                                   bool& remove) {
        // The length is tested first because size() - 2 below would wrap for a single character.
        if (line.size() < 2 || line.back() != u']') {
            return "bad key header";
        }
        std::u16string_view path = line.substr(1, line.size() - 2);
        remove = !path.empty() && path.front() == u'-';
        if (remove) {
            path.remove_prefix(1);
        }
        parts.clear();
        size_t pos = 0;
        while (true) {
            size_t slash = path.find(u'\\', pos);
            std::u16string_view part = path.substr(pos, slash == path.npos ? path.npos : slash - pos);
            // Catches "[]", "[-]", a leading or doubled backslash and one at the end, since each
            // leaves an empty piece.
            if (part.empty()) {
                return "bad key header (empty key name)";
            }
            parts.push_back(part);
            if (slash == path.npos) {
                break;
            }
            pos = slash + 1;
        }
        // The tree is walked by recursion, as in MakeSubkeys and AppendKey, so the depth is capped
        // before a key is made.
        if (parts.size() > kMaxKeyDepth) {
            return "bad key header (nested too deep)";
        }
        // Only the HKEY_ prefix is checked, in any case, and something must follow its five
        // characters; the rest of the root's name is free.
        if (!StartsWithNoCase(parts[0], u"HKEY_") || parts[0].size() == 5) {
            return "bad key header (unknown root key)";
        }
        return nullptr;
    }

    // The keys a file names, by folded name in the order a key keeps its subkeys, each with its name as the
    // file first writes it.
    struct NamedKey {
        std::u16string_view name;
        // std::map walks folded names in the same order that KeyNode sorts its subkeys, which is
        // what lets each AddSubkey land at the end.
        std::map<std::u16string, std::unique_ptr<NamedKey>> subkeys;
        size_t values = 0; // value lines under its headers, for the room its values take
    };

    // Every key the file names, made first in name order: a key kept in name order among its siblings is
    // then always added at the end, where a file's own order (any order a hand or another program wrote)
    // would insert each of tens of thousands of siblings in the middle. The pass over the lines in the
    // file's order then finds them, and removes and makes keys as the file says.
    void MakeNamedKeys() {
        NamedKey top;
        std::vector<std::u16string_view> parts;
        NamedKey* key = nullptr; // the key the lines are under
        for (std::u16string_view raw : lines) {
            const std::u16string_view line = Trim(raw);
            if (!line.empty() && (line.front() == u'"' || line.front() == u'@')) {
                // Values above the first header, or under a removing or faulty one, are not
                // counted; the second pass deals with them.
                if (key) {
                    ++key->values;
                }
                continue;
            }
            bool remove = false;
            // Hex continuation lines are not told apart here. One that starts with '[' is not
            // valid hex, so the second pass fails on it and the extra key goes with the forest.
            if (line.empty() || line.front() != u'[') {
                continue;
            }
            key = nullptr;
            // Faults are passed over so that Run can report them with their line. A removing
            // header makes nothing, as it must not create the parents of a key that is missing.
            if (SplitHeader(line, parts, remove) != nullptr || remove) {
                continue;
            }
            key = &top;
            for (std::u16string_view part : parts) {
                std::unique_ptr<NamedKey>& sub = key->subkeys[FoldName(part)];
                // The first spelling wins: a later "software" finds the node made for "Software".
                if (!sub) {
                    sub = std::make_unique<NamedKey>(NamedKey{part, {}});
                }
                key = sub.get();
            }
        }
        MakeSubkeys(*result.forest, top);
    }

    // Adds parents before children, in folded order. The count of values may be more than needed,
    // since repeated names and deletions are counted too.
    static void MakeSubkeys(KeyNode& node, const NamedKey& named) {
        node.ReserveValues(named.values);
        for (const auto& [folded, sub] : named.subkeys) {
            MakeSubkeys(*node.AddSubkey(sub->name), *sub);
        }
    }

    // A removing header leaves current null, which Run turns into skipping; otherwise current ends
    // as the last key of the path. MakeNamedKeys has made these keys beforehand, but one removed
    // by an earlier header is made anew here.
    bool Header(std::u16string_view line, size_t lineNo, std::shared_ptr<KeyNode>& current) {
        std::vector<std::u16string_view> parts;
        bool remove = false;
        if (const char* bad = SplitHeader(line, parts, remove)) {
            return Fail(lineNo, bad);
        }
        if (remove) {
            std::shared_ptr<KeyNode> parent = result.forest;
            // Walks to the parent without making anything; a missing step leaves parent null and
            // nothing to remove. With a single name the parent is the forest itself, so a whole
            // root can go.
            for (size_t i = 0; parent && i + 1 < parts.size(); ++i) {
                parent = parent->FindSubkey(parts[i]);
            }
            if (parent) {
                parent->RemoveSubkey(parts.back());
            }
            current.reset();
            return true;
        }
        current = result.forest;
        for (auto part : parts) {
            current = current->AddSubkey(part);
        }
        return true;
    }

    // Parses the name and all of the data before it touches the tree. current is null both above
    // the first header and under a removing one; skipping tells the two apart.
    bool Value(std::u16string_view line, size_t lineNo, const std::shared_ptr<KeyNode>& current,
               bool skipping) {
        std::u16string name;
        // '@' leaves the name empty, which is how the default value is kept; AppendValue turns an
        // empty name back into '@'.
        if (line.front() == u'@') {
            line.remove_prefix(1);
        } else if (!Quoted(line, name)) {
            return Fail(lineNo, "unterminated quoted name");
        }
        line = Trim(line);
        if (line.empty() || line.front() != u'=') {
            return Fail(lineNo, "expected '=' after the value name");
        }
        line = Trim(line.substr(1));
        if (line.empty()) {
            return Fail(lineNo, "missing value data");
        }
        DWORD type = 0;
        std::vector<BYTE> data;
        bool erase = false;
        if (line.front() == u'"') {
            std::u16string text;
            if (!Quoted(line, text)) {
                return Fail(lineNo, "unterminated quoted string");
            }
            if (!Trim(line).empty()) {
                return Fail(lineNo, "text after the quoted string");
            }
            type = REG_SZ;
            // The terminator is part of the stored data: "COM1" becomes ten bytes, five units of
            // two.
            text.push_back(u'\0');
            data = Utf16Bytes(text);
        } else if (line == u"-") {
            erase = true;
        } else if (StartsWithNoCase(line, u"dword:")) {
            DWORD v = 0;
            if (!ParseHex32(Trim(line.substr(6)), &v)) {
                return Fail(lineNo, "bad dword data");
            }
            type = REG_DWORD;
            // Low byte first: dword:00002580 is stored as 80 25 00 00.
            data = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                    static_cast<BYTE>(v >> 24)};
        } else if (StartsWithNoCase(line, u"hex")) {
            std::u16string_view rest = line.substr(3);
            type = REG_BINARY;
            if (!rest.empty() && rest.front() == u'(') {
                // "hex(2):" gives type 2, and "hex():" fails because ParseHex32 refuses an empty
                // string. Without brackets the type stays REG_BINARY.
                size_t close = rest.find(u')');
                if (close == rest.npos || !ParseHex32(rest.substr(1, close - 1), &type)) {
                    return Fail(lineNo, "bad hex type");
                }
                rest.remove_prefix(close + 1);
            }
            if (rest.empty() || rest.front() != u':') {
                return Fail(lineNo, "bad hex data (missing ':')");
            }
            // A copy, as the joined continuation lines are not one stretch of text that a view
            // could cover.
            std::u16string list(rest.substr(1));
            // Each round drops the closing backslash and takes the next line, moving index so that
            // Run does not see that line again. A backslash on the file's last line is dropped and
            // the list ends there.
            while (!list.empty() && list.back() == u'\\') {
                list.pop_back();
                if (index < lines.size()) {
                    list.append(Trim(lines[index++]));
                }
            }
            if (!HexList(list, lineNo, data)) {
                return false;
            }
            // Done on the joined bytes, not line by line, since a UTF-8 sequence may be split
            // between two lines of the list.
            if (IsStringType(type) && narrowStrings) {
                data = NarrowToStored(std::string(data.begin(), data.end()));
            }
        } else {
            return Fail(lineNo, "unknown value data");
        }
        // Tested only now, so a malformed value under a removed key still fails the file, and the
        // continuation lines of a good one have been taken.
        if (skipping) {
            return true;
        }
        if (!current) {
            return Fail(lineNo, "value outside a key");
        }
        if (erase) {
            current->DeleteValue(name);
        } else {
            current->SetValue(name, type, std::move(data));
        }
        return true;
    }

    bool Run() {
        // Cutting yields at least one line, an empty one for empty text, and what follows the last
        // newline is a line too, so lines[i] is line number i + 1.
        size_t start = 0;
        while (start <= text.size()) {
            size_t nl = text.find(u'\n', start);
            if (nl == text.npos) {
                lines.push_back(std::u16string_view(text).substr(start));
                break;
            }
            lines.push_back(std::u16string_view(text).substr(start, nl - start));
            start = nl + 1;
        }
        // Covers comments and removed parts as well, before any key is made. Going line by line is
        // enough for surrogates, as a newline between two halves leaves them unpaired anyway.
        for (size_t i = 0; i < lines.size(); ++i) {
            size_t bad = 0;
            if (!ValidUtf16(lines[i], &bad)) {
                return Fail(i + 1, "unpaired UTF-16 surrogate");
            }
            if (lines[i].find(u'\0') != lines[i].npos) {
                return Fail(i + 1, "NUL character");
            }
        }
        result.forest = std::make_shared<KeyNode>(u"");
        // Has to come before the loop below: it only adds keys, so run later it would bring back
        // keys the file had removed.
        MakeNamedKeys();
        bool versionSeen = false;
        std::shared_ptr<KeyNode> current;
        bool skipping = false;
        while (index < lines.size()) {
            size_t lineNo = index + 1;
            std::u16string_view line = Trim(lines[index++]);
            if (line.empty() || line.front() == u';') {
                continue;
            }
            // The first line that is neither blank nor a comment must be a version header; a
            // second one further down is an unrecognised line. Text with no such line does not get
            // here and yields an empty forest.
            if (!versionSeen) {
                if (line == kRegedit4) {
                    narrowStrings = true;
                } else if (line == kRegedit5) {
                    narrowStrings = false;
                } else {
                    return Fail(lineNo, "not a registry file (no REGEDIT4 line)");
                }
                versionSeen = true;
                continue;
            }
            if (line.front() == u'[') {
                if (!Header(line, lineNo, current)) {
                    return false;
                }
                // After a removing header, values up to the next header are parsed and dropped.
                skipping = !current;
            } else if (line.front() == u'"' || line.front() == u'@') {
                if (!Value(line, lineNo, current, skipping)) {
                    return false;
                }
            } else {
                return Fail(lineNo, "unrecognised line");
            }
        }
        return true;
    }
};

// The string a REG_SZ holds when it can be written as "text": one terminator at the end and nothing a line
// or the quotes cannot carry. `text` is room kept from one value to the next.
bool PlainString(const RegValue& v, std::u16string& text) {
    // An empty string still has its two terminator bytes, so shorter data is not plain and goes
    // out as hex. The test also guarantees the one unit that text.back() needs.
    if (v.data.size() < 2 || v.data.size() % 2 != 0) {
        return false;
    }
    BytesUtf16(v.data, text);
    if (text.back() != u'\0') {
        return false;
    }
    text.pop_back();
    // The length 3 is given because a view made from the literal alone would end at its leading
    // NUL.
    return text.find_first_of(std::u16string_view(u"\0\r\n", 3)) == text.npos && ValidUtf16(text);
}

// Whether the data survives the trip to UTF-8 and back: BytesUtf16 would lose an odd byte, and an
// unpaired surrogate has no UTF-8 form. Empty data passes.
bool Narrowable(const std::vector<BYTE>& data, std::u16string& scratch) {
    if (data.size() % 2 != 0) {
        return false;
    }
    BytesUtf16(data, scratch);
    return ValidUtf16(scratch);
}

// One such string anywhere decides for the whole file, as a file has a single version header. The
// test has to judge as AppendValue does: a plain REG_SZ goes out quoted and does not count, other
// string data goes out as hex.
bool NeedsWideStrings(const KeyNode& key, std::u16string& scratch) {
    for (const RegValue& v : key.Values()) {
        if (IsStringType(v.type) && !(v.type == REG_SZ && PlainString(v, scratch)) &&
            !Narrowable(v.data, scratch)) {
            return true;
        }
    }
    for (const auto& sub : key.Subkeys()) {
        if (NeedsWideStrings(*sub, scratch)) {
            return true;
        }
    }
    return false;
}

void AppendQuoted(std::string& out, std::u16string_view s) {
    out.push_back('"');
    size_t escapes = 0;
    // The count is a side effect of the scan and is complete only when the scan reaches the end,
    // which is the one case that uses it.
    if (std::all_of(s.begin(), s.end(), [&](char16_t c) {
            escapes += c == u'\\' || c == u'"';
            return c < 0x80;
        })) {
        // Most names and strings: written as they are, in place, with no text made on the way.
        size_t at = out.size();
        // The 1 is for the closing quote. C:\A has four characters and one escape, so six bytes
        // follow the opening quote.
        out.resize(at + s.size() + escapes + 1);
        for (char16_t c : s) {
            if (c == u'\\' || c == u'"') {
                out[at++] = '\\';
            }
            out[at++] = static_cast<char>(c);
        }
        out[at] = '"';
        return;
    }
    // Escapes go in while the text is still UTF-16, and the whole is then converted at once, so
    // surrogate pairs reach Utf16ToUtf8 unbroken.
    std::u16string escaped;
    for (char16_t c : s) {
        if (c == u'\\' || c == u'"') {
            escaped.push_back(u'\\');
        }
        escaped.push_back(c);
    }
    out += Utf16ToUtf8(escaped);
    out.push_back('"');
}

// One byte as two lower-case hex digits.
void AppendHex(std::string& out, BYTE byte) {
    static const char kDigits[] = "0123456789abcdef";
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 15]);
}

// column is what the line already holds, name included. A break comes only after a comma with
// another byte to follow, so a list does not end in a backslash. After "Mask"=hex: (11 columns) 22
// bytes bring the line to 77 and it wraps; later lines start at 2 and take 25 bytes.
void AppendHex(std::string& out, size_t column, const BYTE* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        AppendHex(out, data[i]);
        column += 2;
        if (i + 1 < size) {
            out.push_back(',');
            ++column;
            if (column >= 76) {
                // Value drops the backslash and trims the two blanks, so the list joins up again
                // on reading.
                out += "\\\n  ";
                column = 2;
            }
        }
    }
}

// The readable forms are used only where they give back the same bytes: a REG_SZ that is not
// plain, or a REG_DWORD that is not four bytes long, falls through to hex with its type number.
void AppendValue(std::string& out, const RegValue& v, bool narrowStrings, std::u16string& text) {
    size_t lineStart = out.size();
    if (v.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, v.name);
    }
    out.push_back('=');
    if (v.type == REG_SZ && PlainString(v, text)) {
        AppendQuoted(out, text);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        out += "dword:";
        // Stored low byte first, written high byte first: 80 25 00 00 gives 00002580.
        AppendHex(out, v.data[3]);
        AppendHex(out, v.data[2]);
        AppendHex(out, v.data[1]);
        AppendHex(out, v.data[0]);
    } else {
        if (v.type == REG_BINARY) {
            out += "hex:";
        } else {
            char buf[24];
            // The longest result, "hex(ffffffff):", takes 14 characters and a terminator.
            std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
            out += buf;
        }
        size_t column = out.size() - lineStart;
        if (IsStringType(v.type) && narrowStrings) {
            // NeedsWideStrings has ruled out odd sizes and unpaired surrogates when narrowStrings
            // is set, so nothing is lost here. Terminators are converted with the rest.
            std::string narrow = Utf16ToUtf8(BytesUtf16(v.data));
            AppendHex(out, column, reinterpret_cast<const BYTE*>(narrow.data()), narrow.size());
        } else {
            AppendHex(out, column, v.data.data(), v.data.size());
        }
    }
    out.push_back('\n');
}

void AppendKey(std::string& out, const KeyNode& key, const std::u16string& path, bool isRoot,
               bool narrowStrings, std::u16string& scratch) {
    // Every key gets a header so empty keys survive; a root only when nothing below names it.
    if (!isRoot || !key.Values().empty() || key.Subkeys().empty()) {
        out.push_back('[');
        out += Utf16ToUtf8(path);
        out += "]\n";
        for (const RegValue& v : key.Values()) {
            AppendValue(out, v, narrowStrings, scratch);
        }
        out.push_back('\n');
    }
    // Subkeys follow the key's own values, since a value belongs to the last header above it.
    for (const auto& sub : key.Subkeys()) {
        AppendKey(out, *sub, path + u"\\" + sub->Name(), false, narrowStrings, scratch);
    }
}

// How a narrow text that is not wholly UTF-8 reads: whether any of it does (a character beyond ASCII
// decoded), and the first line holding a byte that does not. No sequence spans a line: a newline is never
// part of one.
struct NarrowReading {
    bool someUtf8 = false;
    size_t firstBadLine = 0;
};

NarrowReading ReadNarrow(std::string_view bytes) {
    NarrowReading reading;
    size_t lineNumber = 1;
    for (size_t start = 0; start <= bytes.size(); ++lineNumber) {
        // With no further newline, find answers npos and min cuts that to the end; start then
        // passes size() and the loop stops.
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        const std::string_view line = bytes.substr(start, end - start);
        bool valid = true;
        for (char16_t c : Utf8ToUtf16(line, &valid)) {
            // U+FFFD is left out, so a replacement character put in for bad bytes is not taken for
            // text that decoded.
            reading.someUtf8 = reading.someUtf8 || (c >= 0x80 && c != 0xFFFD);
        }
        if (!valid && reading.firstBadLine == 0) {
            reading.firstBadLine = lineNumber;
        }
        start = end + 1;
    }
    return reading;
}

} // namespace

HiveParseResult ParseHiveText(std::string_view bytes) {
    Parser p;
    auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
        if (bytes.size() % 2 != 0) {
            // Decode what is there so the fault gets a line number.
            bytes.remove_suffix(1);
            p.text.reserve(bytes.size() / 2);
            for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
                p.text.push_back(static_cast<char16_t>(b(i) | (b(i + 1) << 8)));
            }
            size_t lines = 1;
            // The missing half unit is at the very end, so the fault belongs to the last line, one
            // more than the newlines.
            for (char16_t c : p.text) {
                lines += c == u'\n';
            }
            p.Fail(lines, "truncated UTF-16 text");
            return p.result;
        }
        p.text.reserve(bytes.size() / 2);
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            p.text.push_back(static_cast<char16_t>(b(i) | (b(i + 1) << 8)));
        }
    } else {
        const bool markedUtf8 = bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF;
        if (markedUtf8) {
            bytes.remove_prefix(3);
        }
        bool valid = true;
        if (std::all_of(bytes.begin(), bytes.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            p.text.assign(bytes.begin(), bytes.end()); // most files: ASCII, one unit a byte
        } else {
            p.text = Utf8ToUtf16(bytes, &valid);
        }
        if (!valid) {
            // A file whose only byte beyond ASCII is a lone e9 goes on as Windows-1252. One that
            // also holds c3 a9 fails, as that pair decodes as UTF-8, and so does one whose mark
            // says it is UTF-8.
            const NarrowReading reading = ReadNarrow(bytes);
            if (reading.someUtf8 || markedUtf8) {
                // Read either way, one part would come out wrong, and be written back so.
                p.Fail(reading.firstBadLine, "bytes that are not UTF-8, where the rest of the file is");
                return p.result;
            }
            p.text = Cp1252ToUtf16(bytes);
            p.narrowIsCp1252 = true;
            p.result.windows1252Line = reading.firstBadLine;
        }
    }
    // The answer can be ignored: on failure p.result already has a null forest, the line and the
    // message.
    p.Run();
    return p.result;
}

std::string FormatHiveText(const KeyNode& forest, size_t expectedSize) {
    std::u16string scratch;
    // Settled before anything is written, as both the header at the top and each string written as
    // hex depend on it.
    bool narrowStrings = !NeedsWideStrings(forest, scratch);
    std::string out;
    // An eighth more than expected leaves room for some growth: 8000 reserves 9000.
    out.reserve(expectedSize + expectedSize / 8);
    out = narrowStrings ? "REGEDIT4\n\n" : "Windows Registry Editor Version 5.00\n\n";
    for (const auto& root : forest.Subkeys()) {
        AppendKey(out, *root, root->Name(), true, narrowStrings, scratch);
    }
    return out;
}

} // namespace doliva::registry
