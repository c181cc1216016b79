// The compound file's byte layout, shared by its reader and writer.
#pragma once

#include "platform/base/Win32Types.h"

#include <cstddef>

namespace compoundfile {

constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderSize = 512;
// The slots run from offset 76 to the header's end: 76 + 109 * 4 = 512. Further FAT sector numbers
// go to DIFAT sectors.
constexpr size_t kHeaderFatSlots = 109;
// Four entries fit a 512-byte sector, 32 a 4096-byte one.
constexpr size_t kEntrySize = 128;
constexpr size_t kMiniSectorSize = 64;
// A stream below this size lives in the mini stream in 64-byte pieces; one of exactly 4096 bytes
// already has regular sectors.
constexpr DWORD kMiniStreamCutoff = 4096;
constexpr size_t kNameBytes = 64;

// Special sector numbers.
constexpr DWORD kFreeSector = 0xFFFFFFFF;
// The special values lie above any regular sector number, so a reader's range check against its
// table refuses them as well.
constexpr DWORD kEndOfChain = 0xFFFFFFFE;
constexpr DWORD kFatSector = 0xFFFFFFFD;
constexpr DWORD kDifatSector = 0xFFFFFFFC;
constexpr DWORD kMaxRegularSector = 0xFFFFFFFA;
// Same value as kFreeSector, but this one stands for a missing directory entry, not a sector.
constexpr DWORD kNoEntry = 0xFFFFFFFF;

// Directory entry types.
constexpr BYTE kEntryEmpty = 0;
constexpr BYTE kEntryStorage = 1;
constexpr BYTE kEntryStream = 2;
constexpr BYTE kEntryRoot = 5;
// Siblings form a red-black tree, and the colour is stored in each entry.
constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

// Header fields.
constexpr size_t kOffMinorVersion = 24;
constexpr size_t kOffMajorVersion = 26;
constexpr size_t kOffByteOrder = 28;
constexpr size_t kOffSectorShift = 30;
constexpr size_t kOffMiniSectorShift = 32;
constexpr size_t kOffDirectorySectors = 40;
constexpr size_t kOffFatSectors = 44;
constexpr size_t kOffFirstDirectorySector = 48;
constexpr size_t kOffMiniStreamCutoff = 56;
constexpr size_t kOffFirstMiniFatSector = 60;
constexpr size_t kOffMiniFatSectors = 64;
constexpr size_t kOffFirstDifatSector = 68;
constexpr size_t kOffDifatSectors = 72;
// First of the 109 FAT sector numbers.
constexpr size_t kOffDifat = 76;

// Directory entry fields.
constexpr size_t kOffNameLength = 64;
constexpr size_t kOffType = 66;
constexpr size_t kOffColor = 67;
constexpr size_t kOffLeft = 68;
constexpr size_t kOffRight = 72;
constexpr size_t kOffChild = 76;
constexpr size_t kOffClsid = 80;
constexpr size_t kOffStateBits = 96;
constexpr size_t kOffCreated = 100;
constexpr size_t kOffModified = 108;
constexpr size_t kOffStart = 116;
// Eight bytes, ending the entry at 128; version 3 files use only the low four.
constexpr size_t kOffSize = 120;

inline WORD GetWord(const BYTE* p) {
    return static_cast<WORD>(p[0] | p[1] << 8);
}
inline DWORD GetDword(const BYTE* p) {
    // Each byte is widened before the shift; p[3] << 24 as an int could run into the sign bit.
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}
inline void PutWord(BYTE* p, WORD value) {
    p[0] = static_cast<BYTE>(value);
    p[1] = static_cast<BYTE>(value >> 8);
}
inline void PutDword(BYTE* p, DWORD value) {
    for (int i = 0; i < 4; ++i) {
        // Low byte first: 0x11223344 is stored as 44 33 22 11.
        p[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

} // namespace compoundfile
