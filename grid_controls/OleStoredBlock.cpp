/*
 * Writes and reads the header in front of a stored OLE object. The writer makes just the header,
 * and its caller adds the object and the trailer. The reader takes a whole block, checks each
 * length and offset against its size before touching the bytes, and answers where the object lies
 * instead of copying it.
 */
#include "grid_controls/OleStoredBlock.h"

#include <algorithm>

namespace {

constexpr DWORD kOleStoredBlockObjectType = 2;
// The longest text a WORD length can hold, in units, terminator included.
constexpr size_t kOleStoredBlockMaxUnits = 0xFFFF / 2;

// Low byte first, whatever the machine's order: 0x1C15 is stored as 0x15, 0x1C.
void StoredBlockPutWord(std::vector<BYTE>& out, WORD value) {
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}

WORD StoredBlockWord(const BYTE* p) {
    return static_cast<WORD>(p[0] | p[1] << 8);
}

// The text at the offset, of `length` bytes ending in a zero unit.
bool StoredBlockText(const BYTE* bytes, size_t size, size_t offset, size_t length, std::u16string& text) {
    // The offset is compared first, so that size - offset cannot wrap below zero.
    if (length < 2 || length % 2 != 0 || offset > size || length > size - offset) {
        return false;
    }
    text.clear();
    // Stops before the terminator: a length of 6 gives the units at 0 and 2, and the one at 4 is
    // checked below.
    for (size_t at = offset; at + 2 < offset + length; at += 2) {
        text.push_back(static_cast<char16_t>(StoredBlockWord(bytes + at)));
    }
    return StoredBlockWord(bytes + offset + length - 2) == 0 && text.find(u'\0') == std::u16string::npos;
}

} // namespace

std::vector<BYTE> OleStoredBlockWriteHeader(const std::u16string& name, const std::u16string& className) {
    const std::u16string texts[2] = {
        name.substr(0, std::min(name.size(), kOleStoredBlockMaxUnits - 1)),
        className.substr(0, std::min(className.size(), kOleStoredBlockMaxUnits - 1))};
    // The cut above leaves at most 32766 units, so the length with its terminator is at most 65534
    // and fits a WORD.
    const WORD nameLength = static_cast<WORD>((texts[0].size() + 1) * 2);
    const WORD classLength = static_cast<WORD>((texts[1].size() + 1) * 2);
    std::vector<BYTE> out;
    StoredBlockPutWord(out, kOleStoredBlockSignature);
    StoredBlockPutWord(out, static_cast<WORD>(kOleStoredBlockFixedSize));
    StoredBlockPutWord(out, static_cast<WORD>(kOleStoredBlockObjectType));
    StoredBlockPutWord(out, static_cast<WORD>(kOleStoredBlockObjectType >> 16));
    StoredBlockPutWord(out, nameLength);
    StoredBlockPutWord(out, classLength);
    StoredBlockPutWord(out, static_cast<WORD>(kOleStoredBlockFixedSize));
    StoredBlockPutWord(out, static_cast<WORD>(kOleStoredBlockFixedSize + nameLength));
    StoredBlockPutWord(out, 0xFFFF);
    StoredBlockPutWord(out, 0xFFFF);
    for (const std::u16string& text : texts) {
        for (char16_t unit : text) {
            StoredBlockPutWord(out, unit);
        }
        StoredBlockPutWord(out, 0);
    }
    return out;
}

// On false the header may already hold a name or class, so callers should use it just after true.
bool OleStoredBlockRead(const BYTE* bytes, size_t size, OleStoredBlockHeader& header) {
    if (!bytes || size < kOleStoredBlockFixedSize + kOleStoredBlockTrailer ||
        StoredBlockWord(bytes) != kOleStoredBlockSignature) {
        return false;
    }
    const size_t nameLength = StoredBlockWord(bytes + 8);
    const size_t classLength = StoredBlockWord(bytes + 10);
    const size_t nameOffset = StoredBlockWord(bytes + 12);
    const size_t classOffset = StoredBlockWord(bytes + 14);
    // Measuring the texts against the body keeps them out of the trailer.
    const size_t body = size - kOleStoredBlockTrailer;
    if (nameOffset < kOleStoredBlockFixedSize || classOffset < kOleStoredBlockFixedSize ||
        !StoredBlockText(bytes, body, nameOffset, nameLength, header.name) ||
        !StoredBlockText(bytes, body, classOffset, classLength, header.className) ||
        header.className.empty()) {
        return false;
    }
    // With name "AB" and class "X" the lengths are 6 and 4, the class starts at 26 and the object
    // at 30. The class text was found to end within the body, so the size below cannot wrap,
    // though it can be 0.
    header.objectOffset = classOffset + classLength;
    header.objectSize = body - header.objectOffset;
    return true;
}
