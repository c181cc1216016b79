/*
 * Keeps two tables, one for spans along rows and one for spans along columns, in which a joined
 * cell holds the index its span starts at. Setting a block and looking up a cell go through one
 * pair of helpers, called for each table with the row and column arguments swapped for the
 * vertical one. Row and column changes shift both tables: whole arrays in one, entries inside the
 * arrays in the other. The implementation class passes calls on plain CObject pointers to the
 * pool.
 */
#include "grid_features/CGXSpanCellPool.h"

#include "grid/base/CGXRange.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <new>

IMPLEMENT_SERIAL(CGXSpanCellPool, CObject, 1)

namespace {

// The largest index that stays positive in a 32-bit INT_PTR, the type the stores are indexed with.
constexpr ROWCOL kSpanLargest = 0x7FFFFFFF;

// A missing array and an index past its end both read as no span, so a row or column without spans
// needs no array and an array may stop after its last span.
DWORD EntryAt(const CDWordArray* inner, ROWCOL index) {
    return inner && static_cast<INT_PTR>(index) < inner->GetSize() ? inner->GetAt(static_cast<INT_PTR>(index))
                                                                    : kNoSpan;
}

// One direction of a lookup: the span's start and its last cell, when the cell lies in one.
bool FindSpan(const CGXDWordArrayPtrArray& store, ROWCOL outer, ROWCOL inner, ROWCOL& start, ROWCOL& end) {
    const CDWordArray* entries = store.GetArray(static_cast<INT_PTR>(outer));
    const DWORD value = EntryAt(entries, inner);
    if (value == kNoSpan) {
        return false;
    }
    // The array exists here, since a null one has read as kNoSpan above. Only the end is searched
    // for; the start is the stored value. With columns 3 to 5 holding 3, a lookup at column 4
    // steps on to 5 and gives 3 to 5.
    INT_PTR last = static_cast<INT_PTR>(inner);
    while (last + 1 < entries->GetSize() && entries->GetAt(last + 1) == value) {
        ++last;
    }
    start = value;
    end = static_cast<ROWCOL>(last);
    return true;
}

// One direction of setting or clearing a span.
bool StoreSpan(CGXDWordArrayPtrArray& store, ROWCOL outerFirst, ROWCOL outerLast, ROWCOL innerFirst,
               ROWCOL innerLast, BOOL set) {
    // A span one cell long in this direction is not one.
    if (set && innerFirst == innerLast) {
        return false;
    }
    bool changed = false;
    for (ROWCOL outer = outerFirst; outer <= outerLast; ++outer) {
        CDWordArray* entries = store.GetArray(static_cast<INT_PTR>(outer));
        // Read before anything is overwritten, because the loops below recognise the older span by
        // this value.
        const DWORD old = EntryAt(entries, innerFirst);
        if (!entries) {
            if (!set) {
                continue;
            }
            entries = new CDWordArray;
            store.SetAtGrow(static_cast<INT_PTR>(outer), entries);
        }
        INT_PTR at = static_cast<INT_PTR>(innerFirst);
        if (set) {
            // Fills the gap before the span with explicit no-span entries. In a new array a span 3
            // to 5 gives kNoSpan at 0 to 2, then 3, 3, 3.
            while (entries->GetSize() < at) {
                entries->Add(kNoSpan);
            }
            for (; at <= static_cast<INT_PTR>(innerLast); ++at) {
                entries->SetAtGrow(at, innerFirst);
            }
            // The rest of an older span this one cut into is no span any more.
            for (; at < entries->GetSize() && entries->GetAt(at) == old; ++at) {
                // Setting 4 to 5 inside a span 2 to 8 leaves 2 in entries 6 to 8, which are
                // cleared here; 2 and 3 stay as a shorter span.
                entries->SetAt(at, kNoSpan);
            }
            changed = true;
        } else if (old != kNoSpan) {
            // Clearing follows the run of equal entries from innerFirst and does not look at
            // innerLast, so the stored span decides how far it goes.
            for (; at < entries->GetSize() && entries->GetAt(at) == old; ++at) {
                entries->SetAt(at, kNoSpan);
            }
            changed = true;
        }
    }
    return changed;
}

// The cast is unchecked: the object passed in must be a CGXSpanCellPool.
CGXSpanCellPool* AsPool(CObject* pool) {
    return static_cast<CGXSpanCellPool*>(pool);
}

} // namespace

// The same calls load and store, so changing their order would exchange the two directions when
// existing data is read.
void CGXSpanCellPool::Serialize(CArchive& ar) {
    m_HorzSpans.Serialize(ar);
    m_VertSpans.Serialize(ar);
}

BOOL CGXSpanCellPool::GetSpanCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) const {
    if (row > kSpanLargest || col > kSpanLargest) {
        return FALSE;
    }
    // Both lookups run before the results are joined; a direct || would skip the vertical one, and
    // leave top and bottom unset, whenever a horizontal span is found.
    const bool horizontal = FindSpan(m_HorzSpans, row, col, range.left, range.right);
    const bool vertical = FindSpan(m_VertSpans, col, row, range.top, range.bottom);
    return horizontal || vertical;
}

BOOL CGXSpanCellPool::SetSpanCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, BOOL set) {
    if (bottom > kSpanLargest || right > kSpanLargest) {
        return FALSE;
    }
    try {
        // Stored in both tables before the results are joined, for the same reason as in the
        // lookup.
        const bool horizontal = StoreSpan(m_HorzSpans, top, bottom, left, right, set);
        const bool vertical = StoreSpan(m_VertSpans, left, right, top, bottom, set);
        return horizontal || vertical;
    } catch (CMemoryException* e) {
        e->Delete();
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

// Horizontal spans are indexed by row first, so whole arrays move; vertical ones hold rows inside
// each column's array, so their entries move. The result is that of the vertical store alone.
BOOL CGXSpanCellPool::InsertRows(ROWCOL row, ROWCOL count) {
    m_HorzSpans.InsertArrays(row, count);
    return m_VertSpans.InsertElements(row, count);
}

BOOL CGXSpanCellPool::RemoveRows(ROWCOL first, ROWCOL last) {
    m_HorzSpans.RemoveArrays(first, last);
    return m_VertSpans.RemoveElements(first, last);
}

BOOL CGXSpanCellPool::MoveRows(ROWCOL first, ROWCOL last, ROWCOL dest) {
    m_HorzSpans.MoveArrays(first, last, dest);
    return m_VertSpans.MoveElements(first, last, dest);
}

// The mirror of the row methods: here the vertical store moves whole arrays, and the horizontal
// store moves entries and gives the result.
BOOL CGXSpanCellPool::InsertCols(ROWCOL col, ROWCOL count) {
    m_VertSpans.InsertArrays(col, count);
    return m_HorzSpans.InsertElements(col, count);
}

BOOL CGXSpanCellPool::RemoveCols(ROWCOL first, ROWCOL last) {
    m_VertSpans.RemoveArrays(first, last);
    return m_HorzSpans.RemoveElements(first, last);
}

BOOL CGXSpanCellPool::MoveCols(ROWCOL first, ROWCOL last, ROWCOL dest) {
    m_VertSpans.MoveArrays(first, last, dest);
    return m_HorzSpans.MoveElements(first, last, dest);
}

CGXSpanCellPool& CGXSpanCellPool::Assign(const CGXSpanCellPool& other) {
    if (&other != this) {
        m_VertSpans.Assign(other.m_VertSpans);
        m_HorzSpans.Assign(other.m_HorzSpans);
    }
    return *this;
}

void CGXSpanCellPool::DeleteAll() {
    m_HorzSpans.DeleteAll();
    m_VertSpans.DeleteAll();
}

// A null source gives an empty pool, not null.
CObject* CGXSpanCellPoolImp::ClonePool(const CObject* source) {
    auto* pool = new CGXSpanCellPool;
    if (source) {
        pool->Assign(*static_cast<const CGXSpanCellPool*>(source));
    }
    return pool;
}

CObject* CGXSpanCellPoolImp::CreatePool() {
    return new CGXSpanCellPool;
}

void CGXSpanCellPoolImp::CopyPool(CObject* dest, const CObject* source) {
    if (dest && source) {
        AsPool(dest)->Assign(*static_cast<const CGXSpanCellPool*>(source));
    }
}

// Like the other shifting calls below, does nothing for a null pool and drops the pool's BOOL
// result.
void CGXSpanCellPoolImp::InsertRows(CObject* pool, ROWCOL row, ROWCOL count) {
    if (pool) {
        AsPool(pool)->InsertRows(row, count);
    }
}

void CGXSpanCellPoolImp::RemoveRows(CObject* pool, ROWCOL first, ROWCOL last) {
    if (pool) {
        AsPool(pool)->RemoveRows(first, last);
    }
}

void CGXSpanCellPoolImp::MoveRows(CObject* pool, ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (pool) {
        AsPool(pool)->MoveRows(first, last, dest);
    }
}

void CGXSpanCellPoolImp::InsertCols(CObject* pool, ROWCOL col, ROWCOL count) {
    if (pool) {
        AsPool(pool)->InsertCols(col, count);
    }
}

void CGXSpanCellPoolImp::RemoveCols(CObject* pool, ROWCOL first, ROWCOL last) {
    if (pool) {
        AsPool(pool)->RemoveCols(first, last);
    }
}

void CGXSpanCellPoolImp::MoveCols(CObject* pool, ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (pool) {
        AsPool(pool)->MoveCols(first, last, dest);
    }
}

void CGXSpanCellPoolImp::DeleteAll(CObject* pool) {
    if (pool) {
        AsPool(pool)->DeleteAll();
    }
}

void InstallSpanCellPool() {
    InstallAppFeature<CGXSpanCellPoolImp>(GridLibraryState::Instance().spanCellPoolImp);
}
