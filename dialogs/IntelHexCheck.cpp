/*
 * Splits an Intel-HEX file held in memory into lines and judges them in order, stopping at the
 * first fault or at the end-of-file record. Lines starting with ':' go through
 * IntelHexRecordFault; the others are only asked whether they could be a spoiled record. A fault
 * travels as text, with empty text meaning none. Within a record the order of the tests matters,
 * because the early ones make the later indexing valid.
 */
#include "dialogs/IntelHexCheck.h"

#include <cctype>

namespace {

// Longest record: ':' and 2 x (count, address 2, type, 255 data bytes, checksum) digits.
constexpr std::size_t kMaxIntelHexRecordChars = 1 + 2 * (1 + 2 + 1 + 255 + 1);

// Gives 0 to 15, or -1 for a character that is no hex digit, so callers must test for a negative
// value before doing arithmetic with it.
int IntelHexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

bool IntelHexIsBlank(std::string_view line) {
    for (char c : line) {
        if (c != ' ' && c != '\t') {
            return false;
        }
    }
    return true;
}

// A line without ':' at its start that still looks like a record: one that lost its mark, or has something
// before it.
bool IntelHexLooksLikeRecord(std::string_view line) {
    if (line.find(':') != std::string_view::npos) {
        return true;
    }
    std::size_t digits = 0;
    for (char c : line) {
        if (IntelHexDigit(c) >= 0) {
            ++digits;
        } else if (c != ' ' && c != '\t') {
            return false;
        }
    }
    // "10 00 FF" counts as a record without its mark, and so does a bare word such as "FACE";
    // "Version 2" fails at its 'V' and passes as a comment.
    return digits > 0;
}

CString IntelHexText(std::string_view text) {
    CString out;
    for (char c : text) {
        // Going through unsigned char keeps bytes from 0x80 up at their own value where plain char
        // is signed.
        out += static_cast<TCHAR>(static_cast<unsigned char>(c));
    }
    return out;
}

// Empty when the record is sound; `end` set for the end-of-file record.
CString IntelHexRecordFault(std::string_view line, bool& end) {
    if (line.size() > kMaxIntelHexRecordChars) {
        return u"the record is longer than any record can be";
    }
    for (std::size_t i = 1; i < line.size(); ++i) {
        if (IntelHexDigit(line[i]) < 0) {
            CString text;
            text.Format(u"character %d is not a hex digit", static_cast<int>(i + 1));
            return text;
        }
    }
    // Eleven characters are ':' and five bytes (count, two of address, type, checksum), so
    // bytes[0] and bytes[3] exist below.
    if (line.size() < 11 || (line.size() - 1) % 2 != 0) {
        return u"the record is cut short (a record has at least 11 characters and whole bytes)";
    }
    std::vector<int> bytes;
    for (std::size_t i = 1; i + 1 < line.size(); i += 2) {
        bytes.push_back(IntelHexDigit(line[i]) * 16 + IntelHexDigit(line[i + 1]));
    }
    const int count = bytes[0];
    if (static_cast<int>(bytes.size()) != count + 5) {
        CString text;
        text.Format(u"the byte count says %d data bytes, the record holds %d", count,
                    static_cast<int>(bytes.size()) - 5);
        return text;
    }
    const int type = bytes[3];
    // Indexed by record type; -1 leaves the byte count free. The range test on `type` has to stay
    // ahead of the lookup.
    static constexpr int kDataBytesOfType[] = {-1, 0, 2, 4, 2, 4};
    if (type > 5) {
        CString text;
        text.Format(u"record type %02X is not an Intel-HEX record type", type);
        return text;
    }
    if (kDataBytesOfType[type] >= 0 && count != kDataBytesOfType[type]) {
        CString text;
        text.Format(u"a record of type %02X must hold %d data bytes, this one holds %d", type,
                    kDataBytesOfType[type], count);
        return text;
    }
    int sum = 0;
    for (int b : bytes) {
        sum += b;
    }
    // The sum includes the checksum byte: in ":00000001FF" 1 + 255 = 256, which leaves 0.
    if (sum % 256 != 0) {
        CString text;
        // With the checksum taken out, a sum of 1 makes 256 - 1 = FF due; the outer % 256 turns a
        // due value of 256 into 0.
        text.Format(u"the checksum is %02X where %02X was due", bytes.back(),
                    (256 - (sum - bytes.back()) % 256) % 256);
        return text;
    }
    // ":00123401B9" gets this far with a correct checksum and is refused for its address.
    if (type == 1 && !IsIntelHexEndRecord(IntelHexText(line))) {
        return u"an end-of-file record other than :00000001FF, the only one the boot loader takes";
    }
    end = type == 1;
    return {};
}

} // namespace

bool IsIntelHexEndRecord(const CString& line) {
    return line.GetLength() == 11 && line.CompareNoCase(u":00000001FF") == 0;
}

IntelHexFile CheckIntelHexFile(std::string_view bytes) {
    IntelHexFile file;
    std::size_t start = 0;
    int number = 0;
    bool ended = false;
    while (start < bytes.size() && !ended) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end == std::string_view::npos) {
            end = bytes.size();
        }
        std::string_view line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        start = next;
        ++number;
        CString fault;
        if (!line.empty() && line[0] == ':') {
            fault = IntelHexRecordFault(line, ended);
        } else if (!IntelHexIsBlank(line) && IntelHexLooksLikeRecord(line)) {
            fault = u"a record that does not start with ':'";
        }
        if (!fault.IsEmpty()) {
            file.faultLine = number;
            file.fault = fault;
            return file;
        }
        file.lines.push_back(IntelHexText(line));
    }
    if (!ended) {
        // Names the line where the record was due: 4 after three lines, 1 for an empty file.
        file.faultLine = number + 1;
        file.fault = u"the file ends without its end-of-file record :00000001FF";
    }
    return file;
}
