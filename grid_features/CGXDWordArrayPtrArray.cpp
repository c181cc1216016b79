/*
 * Keeps an array of heap-allocated DWORD arrays in step with grid edits: whole inner arrays, or
 * the same element positions within each of them, are inserted, removed or moved. The outer array
 * owns the inner ones, so they are deleted before their pointers are dropped. Positions past an
 * array's end need no shifting, so short arrays stay short. Serialize stores only the arrays
 * present, each behind its index, and leaves the gaps null on loading.
 */
#include "grid_features/CGXDWordArrayPtrArray.h"

#include "grid/base/GridContainers.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstdint>

IMPLEMENT_DYNAMIC(CGXDWordArrayPtrArray, CPtrArray)

namespace {

constexpr ROWCOL kLargest = 0x7FFFFFFF;
constexpr DWORD kEndMarker = 0xFFFFFFFF;
constexpr WORD kVersion = 1;

// Adds in 32 bits and looks at the top bit: 0x7FFFFFFF + 1 gives 0x80000000, which is negative and
// makes the insertion fail.
bool SignedSumNegative(ROWCOL index, ROWCOL count) {
    return static_cast<int32_t>(index + count) < 0;
}

// The block first..last, as the array operations take it.
template <class Array, class Value>
void MoveBlock(Array& array, ROWCOL first, ROWCOL last, ROWCOL dest, Value empty) {
    // An inverted block is nothing to move; without the test the unsigned last - first would wrap
    // to a huge count.
    if (last >= first) {
        MoveArrayBlock(array, static_cast<INT_PTR>(first), static_cast<INT_PTR>(last - first) + 1,
                       static_cast<INT_PTR>(dest), empty);
    }
}

} // namespace

CGXDWordArrayPtrArray& CGXDWordArrayPtrArray::Assign(const CGXDWordArrayPtrArray& other) {
    // DeleteAll would destroy the source too if it were this array.
    if (&other == this) {
        return *this;
    }
    DeleteAll();
    SetSize(other.GetSize());
    for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        auto* copy = new CDWordArray;
        if (const CDWordArray* source = other.GetArray(i)) {
            copy->Copy(*source);
        }
        SetAt(i, copy);
    }
    return *this;
}

void CGXDWordArrayPtrArray::DeleteAll() {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        delete GetArray(i);
    }
    RemoveAll();
}

BOOL CGXDWordArrayPtrArray::InsertArrays(ROWCOL index, ROWCOL count) {
    if (GetSize() == 0 || SignedSumNegative(index, count)) {
        return FALSE;
    }
    // Inserting at or past the end succeeds without growing: with 5 entries, index 2 and count 3
    // moves old entry 2 to 5, while index 5 changes nothing.
    if (static_cast<INT_PTR>(index) < GetSize()) {
        InsertAt(static_cast<INT_PTR>(index), nullptr, static_cast<INT_PTR>(count));
    }
    return TRUE;
}

BOOL CGXDWordArrayPtrArray::RemoveArrays(ROWCOL first, ROWCOL last) {
    if (GetSize() == 0 || static_cast<INT_PTR>(first) >= GetSize()) {
        return FALSE;
    }
    // last may lie beyond the end: with 5 entries, 3..9 is cut to 3..4 and two arrays go. They are
    // deleted before RemoveAt, which drops the pointers without freeing what they point to.
    const INT_PTR end = std::min<INT_PTR>(static_cast<INT_PTR>(last), GetSize() - 1);
    for (INT_PTR i = static_cast<INT_PTR>(first); i <= end; ++i) {
        delete GetArray(i);
    }
    if (end >= static_cast<INT_PTR>(first)) {
        RemoveAt(static_cast<INT_PTR>(first), end - static_cast<INT_PTR>(first) + 1);
    }
    return TRUE;
}

BOOL CGXDWordArrayPtrArray::MoveArrays(ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (GetSize() == 0 || first > kLargest || last > kLargest || dest > kLargest) {
        return FALSE;
    }
    MoveBlock(*this, first, last, dest, static_cast<void*>(nullptr));
    return TRUE;
}

BOOL CGXDWordArrayPtrArray::InsertElements(ROWCOL index, ROWCOL count) {
    if (GetSize() == 0 || SignedSumNegative(index, count)) {
        return FALSE;
    }
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CDWordArray* inner = GetArray(i);
        // Arrays that end at or before index hold nothing to shift; null ones are skipped.
        if (inner && inner->GetUpperBound() >= static_cast<INT_PTR>(index)) {
            inner->InsertAt(static_cast<INT_PTR>(index), kNoSpan, static_cast<INT_PTR>(count));
        }
    }
    return TRUE;
}

BOOL CGXDWordArrayPtrArray::RemoveElements(ROWCOL first, ROWCOL last) {
    if (GetSize() == 0) {
        return FALSE;
    }
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CDWordArray* inner = GetArray(i);
        if (inner && static_cast<INT_PTR>(first) < inner->GetSize()) {
            const INT_PTR end = std::min<INT_PTR>(static_cast<INT_PTR>(last), inner->GetSize() - 1);
            inner->RemoveAt(static_cast<INT_PTR>(first), end - static_cast<INT_PTR>(first) + 1);
        }
    }
    return TRUE;
}

BOOL CGXDWordArrayPtrArray::MoveElements(ROWCOL first, ROWCOL last, ROWCOL dest) {
    if (GetSize() == 0 || first > kLargest || last > kLargest || dest > kLargest) {
        return FALSE;
    }
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        if (CDWordArray* inner = GetArray(i)) {
            MoveBlock(*inner, first, last, dest, kNoSpan);
        }
    }
    return TRUE;
}

void CGXDWordArrayPtrArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kVersion << static_cast<DWORD>(GetSize());
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            if (CDWordArray* inner = GetArray(i)) {
                ar << static_cast<DWORD>(i);
                inner->Serialize(ar);
            }
        }
        // Cannot be mistaken for an index, as the reader accepts only indexes below a DWORD count.
        ar << kEndMarker;
        return;
    }
    WORD version = 0;
    ar >> version;
    // Checked before DeleteAll, so an unknown version leaves the present contents untouched.
    if (version != kVersion) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    DWORD count = 0;
    ar >> count;
    DeleteAll();
    // The outer size is more than the archive holds: it counts against the load budget.
    ar.ChargeLoadMemory(static_cast<ULONGLONG>(count) * sizeof(void*));
    SetSize(static_cast<INT_PTR>(count));
    // Signed and 64 bits wide so that it can start below index 0; after index 2, a second 2 is
    // refused.
    int64_t previous = -1;
    for (DWORD index = 0; ar >> index, index != kEndMarker;) {
        // An index outside the stored size, or out of order, would write outside the array or over an
        // array read before: the archive is refused.
        if (index >= count || static_cast<int64_t>(index) <= previous) {
            AfxThrowArchiveException(CArchiveException::badIndex);
        }
        previous = index;
        auto* inner = new CDWordArray;
        // Stored before it is read, so that the outer array already owns it if reading throws.
        SetAt(static_cast<INT_PTR>(index), inner);
        inner->Serialize(ar);
    }
}
