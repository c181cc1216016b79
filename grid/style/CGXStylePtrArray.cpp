/*
 * Releases, copies and archives the pointer arrays that own a grid's styles. The outer array works
 * through the inner one: deleting a row runs that array's destructor, and copying a row runs its
 * CopyFrom, so styles are freed and cloned in one place.
 */
#include "grid/style/CGXStylePtrArray.h"

#include "grid/base/GridArchive.h"
#include "grid/base/GridContainers.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CGXStylePtrArray, CPtrArray)
IMPLEMENT_DYNCREATE(CGXStylePtrArrayPtrArray, CPtrArray)

void CGXStylePtrArray::Serialize(CArchive& ar) {
    RequireFeature(GridLibraryState::Instance().docSerializeImp)->SerializeStylePtrArray(*this, ar);
}

void CGXStylePtrArray::DeleteAll() {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        delete GetStyleAt(i);
    }
    RemoveAll();
}

void CGXStylePtrArray::DeleteRange(INT_PTR from, INT_PTR count) {
    if (from < 0 || from >= GetSize() || count <= 0) {
        return;
    }
    // Cuts the range at the end: with 10 elements, from 8 and count 5, two are deleted and
    // removed.
    count = std::min(count, GetSize() - from);
    for (INT_PTR i = from; i < from + count; ++i) {
        delete GetStyleAt(i);
    }
    RemoveAt(from, count);
}

void CGXStylePtrArray::CopyFrom(const CGXStylePtrArray& other) {
    DeleteAll();
    SetSize(other.GetSize());
    for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        const CGXStyle* style = other.GetStyleAt(i);
        // A null element stays null, so each clone keeps the index its source had.
        SetAt(i, style ? style->Clone() : nullptr);
    }
}

void CGXStylePtrArrayPtrArray::Serialize(CArchive& ar) {
    RequireFeature(GridLibraryState::Instance().docSerializeImp)->SerializeStylePtrArrayPtrArray(*this, ar);
}

void CGXStylePtrArrayPtrArray::DeleteAll() {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        delete GetRowAt(i);
    }
    RemoveAll();
}

void CGXStylePtrArrayPtrArray::DeleteRange(INT_PTR from, INT_PTR count) {
    if (from < 0 || from >= GetSize() || count <= 0) {
        return;
    }
    count = std::min(count, GetSize() - from);
    for (INT_PTR i = from; i < from + count; ++i) {
        delete GetRowAt(i);
    }
    RemoveAt(from, count);
}

void CGXStylePtrArrayPtrArray::CopyFrom(const CGXStylePtrArrayPtrArray& other) {
    DeleteAll();
    SetSize(other.GetSize());
    for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        // SetSize has filled the new slots with null, so a missing row needs no work and stays
        // missing.
        if (const CGXStylePtrArray* row = other.GetRowAt(i)) {
            auto* copy = new CGXStylePtrArray;
            copy->CopyFrom(*row);
            SetAt(i, copy);
        }
    }
}

void MovePointerBlock(CPtrArray& array, INT_PTR from, INT_PTR count, INT_PTR dest) {
    // The typed null is the element value passed for places that have no source element.
    MoveArrayBlock(array, from, count, dest, static_cast<void*>(nullptr));
}
