// The part of a browser grid (a grid showing the records of a database) that the OLE object and bitmap
// field cells rely on: the run-time type the control factory tests for, the choice of an OLE object cell's
// viewer, a column's field, and a cache of the bitmaps decoded from the cells' byte arrays. A grid class
// becomes a browser grid by deriving from it beside its grid base and handing it the grid.
#pragma once

#include "grid/base/GridDefs.h"
#include "platform/base/WindowTypes.h"
#include "platform/ole/Variant.h"

#include <map>
#include <utility>

class CGXGridCore;
class CGXOleViewer;

class CGXBrowserGrid {
public:
    explicit CGXBrowserGrid(CGXGridCore* grid) : m_pBrowserCore(grid) {}
    // Frees the cached bitmaps.
    virtual ~CGXBrowserGrid();
    CGXBrowserGrid(const CGXBrowserGrid&) = delete;
    CGXBrowserGrid& operator=(const CGXBrowserGrid&) = delete;

    // The grid the browser part belongs to.
    CGXGridCore* BrowserGridCore() const { return m_pBrowserCore; }
    // The grid may replace the viewer that an OLE object cell's manager proposes for the viewer id; the
    // default keeps it.
    virtual void ChooseOleViewer(ROWCOL row, ROWCOL col, int viewerId, CGXOleViewer** viewer);
    // The record's column for a grid column (the same by default).
    virtual ROWCOL GetLogicalCol(ROWCOL col) { return col; }
    // The field a column shows: its logical column past the header columns, from 0.
    short GetFieldFromCol(ROWCOL col);

    // The bitmap kept for the cell, when it was made from these bytes (a changed value is never shown from
    // the cache); FALSE and a null handle otherwise.
    virtual BOOL GetCachedBitmap(ROWCOL row, ROWCOL col, const VARIANT& value, HGLOBAL& handle);
    // Offers the bitmap drawn for the cell: TRUE when the grid does not keep it (the caller frees it then).
    virtual BOOL CacheBitmap(ROWCOL row, ROWCOL col, const VARIANT& value, HGLOBAL handle);
    void EmptyBitmapCache();
    size_t GetCachedBitmapCount() const { return m_bitmaps.size(); }

private:
    struct CachedBitmap {
        HGLOBAL handle;
        unsigned long long fingerprint;
    };
    static unsigned long long Fingerprint(const VARIANT& value);

    CGXGridCore* m_pBrowserCore;
    std::map<std::pair<ROWCOL, ROWCOL>, CachedBitmap> m_bitmaps;
};
