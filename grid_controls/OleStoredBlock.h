// The block an OLE object cell keeps: a header naming the object and its class, the object in its OLE 1
// form, and four zero bytes. The header: WORD 0x1C15, WORD 20 (its fixed part), DWORD 2, WORD name length,
// WORD class length, WORD name offset (20), WORD class offset (20 + name length), two WORDs 0xFFFF, then the
// name and the class's ProgID. Lengths and offsets count bytes; the texts are UTF-16 with their terminator,
// which the lengths include. (Offsets and lengths count bytes both ways: written at character positions
// and read as bytes, a block would not read back.)
#pragma once

#include "platform/base/Win32Types.h"

#include <string>
#include <vector>

struct OleStoredBlockHeader {
    std::u16string name;
    std::u16string className;
    size_t objectOffset = 0; // where the object's OLE 1 form starts
    size_t objectSize = 0;   // up to the trailer
};

constexpr WORD kOleStoredBlockSignature = 0x1C15;
constexpr size_t kOleStoredBlockFixedSize = 20;
constexpr size_t kOleStoredBlockTrailer = 4;

// The header's bytes; a text that does not fit its WORD length is cut.
std::vector<BYTE> OleStoredBlockWriteHeader(const std::u16string& name, const std::u16string& className);
// False for bytes that are no stored block: another signature, lengths or offsets outside the block, texts
// without their terminator, no room for the trailer.
bool OleStoredBlockRead(const BYTE* bytes, size_t size, OleStoredBlockHeader& header);
