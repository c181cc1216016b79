/*
 * Converts colours between the 32-bit value and the stored pair; a system colour is kept by index,
 * so both ways of reading it back ask the cache for its present RGB.
 */
#include "grid/base/GridColor.h"

#include "grid/base/GridSysColorCache.h"

GridStoredColor StoreGridColor(COLORREF value) {
    if (IsSystemColorValue(value)) {
        // Top byte 0xF9 stores index 0xFE - 0xF9 = 5.
        return {kColorKindSystem, 0xFE - (value >> 24)};
    }
    return {(value >> 24) & 3, value & 0xFFFFFF};
}

COLORREF LoadGridColor(const GridStoredColor& stored) {
    if (stored.kind == kColorKindSystem) {
        const int index = static_cast<int>(stored.bits);
        return SystemColorValue(index) | (GridSysColorCache::GetColor(index) & 0xFFFFFF);
    }
    return (stored.bits & 0xFFFFFF) | (static_cast<COLORREF>(stored.kind) << 24);
}

COLORREF ResolveGridColor(const GridStoredColor& stored) {
    if (stored.kind == kColorKindSystem) {
        return GridSysColorCache::GetColor(static_cast<int>(stored.bits));
    }
    return (stored.bits & 0xFFFFFF) | (static_cast<COLORREF>(stored.kind) << 24);
}
