/*
 * Keeps one decoded bitmap per cell, together with a hash of the bytes it was made from. A lookup
 * hashes the cell's present value and drops the entry when the hashes differ, so the caller
 * decodes again and offers the new bitmap. The cache owns the handles it holds and frees them on
 * mismatch, on replacement and on emptying.
 */
#include "grid_controls/CGXBrowserGrid.h"

#include "grid/engine/CGXGridCore.h"
#include "platform/base/GlobalMemory.h"

CGXBrowserGrid::~CGXBrowserGrid() {
    EmptyBitmapCache();
}

void CGXBrowserGrid::ChooseOleViewer(ROWCOL, ROWCOL, int, CGXOleViewer**) {}

short CGXBrowserGrid::GetFieldFromCol(ROWCOL col) {
    // With no header columns, column 1 gives field 0 and column 0 gives -1.
    return static_cast<short>(GetLogicalCol(col) - m_pBrowserCore->GetHeaderCols() - 1);
}

unsigned long long CGXBrowserGrid::Fingerprint(const VARIANT& value) {
    // FNV-1a over the bytes and their count.
    unsigned long long hash = 0xCBF29CE484222325ull;
    if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray) {
        return hash;
    }
    const ULONG count = SafeArrayElementCount(value.parray);
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(value.parray, &data))) {
        return hash;
    }
    const auto* bytes = static_cast<const BYTE*>(data);
    for (ULONG i = 0; i < count; ++i) {
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    }
    SafeArrayUnaccessData(value.parray);
    return (hash ^ count) * 0x100000001B3ull;
}

BOOL CGXBrowserGrid::GetCachedBitmap(ROWCOL row, ROWCOL col, const VARIANT& value, HGLOBAL& handle) {
    handle = nullptr;
    const auto found = m_bitmaps.find({row, col});
    if (found == m_bitmaps.end()) {
        return FALSE;
    }
    if (found->second.fingerprint != Fingerprint(value)) {
        ::GlobalFree(found->second.handle);
        m_bitmaps.erase(found);
        return FALSE;
    }
    handle = found->second.handle;
    return TRUE;
}

BOOL CGXBrowserGrid::CacheBitmap(ROWCOL row, ROWCOL col, const VARIANT& value, HGLOBAL handle) {
    if (!handle) {
        return FALSE;
    }
    CachedBitmap& entry = m_bitmaps[{row, col}];
    // The same handle may be offered again; freeing it then would leave the entry holding a dead
    // handle.
    if (entry.handle != handle) {
        if (entry.handle) {
            ::GlobalFree(entry.handle);
        }
        entry.handle = handle;
    }
    entry.fingerprint = Fingerprint(value);
    // FALSE tells the caller not to free the handle, which now belongs to the cache.
    return FALSE;
}

void CGXBrowserGrid::EmptyBitmapCache() {
    for (auto& [cell, entry] : m_bitmaps) {
        ::GlobalFree(entry.handle);
    }
    m_bitmaps.clear();
}
