/*
 * Turns a variant's byte array into a bitmap block in global memory and draws it. The bytes are
 * searched for the bitmap file's signature, and what follows the file header is copied to a new
 * block, which the caller owns unless drawing is told to free it.
 */
#include "grid_controls/VariantToDIB.h"

#include "grid/runtime/CGXDIB.h"
#include "platform/base/GlobalMemory.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kVariantDibFileHeader = 14;

} // namespace

HGLOBAL VariantToDIB(const VARIANT& variant, BOOL keepFileHeader) {
    if (variant.vt != (VT_ARRAY | VT_UI1) || !variant.parray) {
        return nullptr;
    }
    const size_t count = SafeArrayElementCount(variant.parray);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(variant.parray, &data))) {
        return nullptr;
    }
    // Copied so that the array can be released before the search and its early returns.
    const std::vector<BYTE> bytes(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + count);
    SafeArrayUnaccessData(variant.parray);

    size_t signature = 0;
    while (signature + 1 < bytes.size() && !(bytes[signature] == 'B' && bytes[signature + 1] == 'M')) {
        ++signature;
    }
    const size_t skip = keepFileHeader ? 0 : kVariantDibFileHeader;
    // A signature too near the end leaves nothing to copy (the size would be negative).
    if (signature + 1 >= bytes.size() || bytes.size() - signature <= skip) {
        return nullptr;
    }
    // With 100 bytes, the signature at 5 and the file header dropped, 100 - 5 - 14 = 81 bytes are
    // copied.
    const size_t size = bytes.size() - signature - skip;
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        return nullptr;
    }
    void* target = ::GlobalLock(block);
    if (!target) {
        ::GlobalFree(block); // an unfilled block would draw garbage
        return nullptr;
    }
    std::memcpy(target, bytes.data() + signature + skip, size);
    ::GlobalUnlock(block);
    return block;
}

HGLOBAL DrawVariantDIB(CDC* dc, const VARIANT& variant, const CRect& rect, int mode, UINT flags,
                       const CRect* source, HGLOBAL dib, BOOL freeAfter) {
    if (!dib) {
        dib = VariantToDIB(variant, FALSE);
        if (!dib) {
            return nullptr;
        }
    }
    CGXDIB::Draw(dc, dib, rect, mode, flags, source);
    // This frees a block passed in by the caller as well as one made here.
    if (freeAfter) {
        ::GlobalFree(dib);
    }
    return dib;
}
