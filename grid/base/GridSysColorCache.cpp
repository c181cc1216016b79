/*
 * Keeps one process-wide copy of the system colours, made on first use together with the arrow
 * cursor and the Windows version flag. Until Refresh has run the count is 0 and GetColor asks the
 * system for each colour; from then on indexes 0 to 23 come from the copy, which stays as it is
 * until the next Refresh.
 */
#include "grid/base/GridSysColorCache.h"

#include "grid/base/GridResourceIds.h"
#include "platform/display/InputApi.h"
#include "platform/framework/FrameworkResources.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "platform/kernel/Version.h"

GridSysColorCache& GridSysColorCache::Instance() {
    static GridSysColorCache cache;
    return cache;
}

// The low byte of GetVersion is the major version, so the flag is set from version 4 on.
GridSysColorCache::GridSysColorCache()
    : arrowCursor(LoadCursorW(nullptr, IDC_ARROW)), isWindows4OrLater((GetVersion() & 0xFF) > 3) {}

GridSysColorCache::~GridSysColorCache() {
    if (sysColorBitmap) {
        DeleteObject(sysColorBitmap);
    }
}

COLORREF GridSysColorCache::GetColor(int index) {
    const GridSysColorCache& cache = Instance();
    if (index >= 0 && index < cache.count) {
        return cache.colors[index];
    }
    return ::GetSysColor(index);
}

void GridSysColorCache::Refresh() {
    GridSysColorCache& cache = Instance();
    cache.count = kCachedColors;
    for (int i = 0; i < kCachedColors; ++i) {
        cache.colors[i] = ::GetSysColor(i);
    }
    cache.buttonFace = ::GetSysColor(COLOR_BTNFACE);
    cache.buttonShadow = ::GetSysColor(COLOR_BTNSHADOW);
    cache.buttonHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    cache.windowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    cache.light3d = ::GetSysColor(COLOR_3DLIGHT);
    cache.darkShadow3d = ::GetSysColor(COLOR_3DDKSHADOW);
    cache.windowText = ::GetSysColor(COLOR_WINDOWTEXT);
    cache.window = ::GetSysColor(COLOR_WINDOW);
    cache.highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    cache.highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    if (cache.sysColorBitmap) {
        // The old bitmap goes before its handle is overwritten; otherwise each refresh would leak
        // a GDI object.
        DeleteObject(cache.sysColorBitmap);
    }
    cache.sysColorBitmap = LoadSysColorBitmap(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDB_GRID_SYSCOLOR));
}
