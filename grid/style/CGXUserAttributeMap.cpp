/*
 * Stores attribute pointers in a CObArray, finds them by binary search on their id, and merges,
 * archives and exports them. The map owns the objects, while the base array knows only pointers,
 * so replacing or removing an entry has to delete the object too. SetAttribute is the usual way
 * in: it stamps the id, replaces or appends, and restores the order that FindIndex needs.
 */
#include "grid/style/CGXUserAttributeMap.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CWinApp.h"

#include <algorithm>
#include <vector>

IMPLEMENT_SERIAL(CGXUserAttributeMap, CObArray, 0)

CGXUserAttributeMap::~CGXUserAttributeMap() {
    DeleteAll();
}

void CGXUserAttributeMap::DeleteAll() {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        // RemoveAll drops only the pointers, so the objects are deleted first.
        delete GetAt(i);
    }
    RemoveAll();
}

INT_PTR CGXUserAttributeMap::FindIndex(WORD id) const {
    INT_PTR low = 0;
    // An empty map gives high = -1, so the loop is skipped. With ids 2, 5, 9, a search for 9
    // probes index 1, moves low to 2 and finds it there.
    INT_PTR high = GetSize() - 1;
    while (low <= high) {
        const INT_PTR middle = (low + high) / 2;
        const WORD found = GetAttributeAt(middle)->GetId();
        if (found == id) {
            return middle;
        }
        if (found < id) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return -1;
}

CGXAbstractUserAttribute* CGXUserAttributeMap::FindAttribute(WORD id) const {
    const INT_PTR index = FindIndex(id);
    return index < 0 ? nullptr : GetAttributeAt(index);
}

void CGXUserAttributeMap::SetAttribute(WORD id, CGXAbstractUserAttribute* attribute) {
    if (!attribute) {
        return;
    }
    attribute->SetId(id);
    const INT_PTR index = FindIndex(id);
    if (index >= 0) {
        // Setting the object already stored under this id must not delete it.
        if (GetAt(index) != attribute) {
            delete GetAt(index);
            SetAt(index, attribute);
        }
        return;
    }
    Add(attribute);
    SortById();
}

void CGXUserAttributeMap::SetAttributeCopy(WORD id, const CGXAbstractUserAttribute& attribute) {
    // Clone may return null; SetAttribute ignores that, so an attribute that cannot be copied
    // leaves any existing entry as it was.
    SetAttribute(id, attribute.Clone());
}

void CGXUserAttributeMap::RemoveAttribute(WORD id) {
    const INT_PTR index = FindIndex(id);
    if (index >= 0) {
        delete GetAt(index);
        RemoveAt(index);
    }
}

void CGXUserAttributeMap::Merge(const CGXUserAttributeMap& other, int mode) {
    // Merging a map with itself would empty the source in mode 2 and shrink the array being walked
    // in mode 3.
    if (&other == this) {
        return;
    }
    if (mode == 3) {
        for (INT_PTR i = 0; i < other.GetSize(); ++i) {
            RemoveAttribute(other.GetAttributeAt(i)->GetId());
        }
        return;
    }
    if (mode == 2) {
        DeleteAll();
    }
    bool added = false;
    for (INT_PTR i = 0; i < other.GetSize(); ++i) {
        const CGXAbstractUserAttribute* source = other.GetAttributeAt(i);
        const INT_PTR index = FindIndex(source->GetId());
        if (index >= 0 && mode == 1) {
            continue;
        }
        CGXAbstractUserAttribute* copy = source->Clone();
        // Checked before the old entry is deleted, so a source that cannot be cloned leaves that
        // entry in place.
        if (!copy) {
            continue;
        }
        copy->SetId(source->GetId());
        if (index >= 0) {
            delete GetAt(index);
            SetAt(index, copy);
        } else {
            Add(copy);
            added = true;
        }
    }
    if (added) {
        SortById();
    }
}

void CGXUserAttributeMap::SortById() {
    // Only pointers are sorted and written back, so ownership does not change.
    std::vector<CObject*> items(GetData(), GetData() + GetSize());
    std::stable_sort(items.begin(), items.end(), [](CObject* a, CObject* b) {
        return static_cast<CGXAbstractUserAttribute*>(a)->GetId() <
               static_cast<CGXAbstractUserAttribute*>(b)->GetId();
    });
    std::copy(items.begin(), items.end(), GetData());
}

void CGXUserAttributeMap::WriteProfile(LPCTSTR section) const {
    CWinApp* app = AfxGetApp();
    if (!app) {
        return;
    }
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        const CGXAbstractUserAttribute* attribute = GetAttributeAt(i);
        CString key;
        key.Format(u"UA%lu", static_cast<unsigned long>(attribute->GetId()));
        app->WriteProfileString(section, key, attribute->GetValue());
    }
}

void CGXUserAttributeMap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The count is stored as a WORD; 65536 entries would be written as 0.
        if (GetSize() > 0xFFFF) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        ar << static_cast<WORD>(GetSize());
        for (INT_PTR i = 0; i < GetSize(); ++i) {
            const CGXAbstractUserAttribute* attribute = GetAttributeAt(i);
            ar.WriteObject(attribute);
            ar << attribute->GetId();
        }
        return;
    }
    DeleteAll();
    WORD count = 0;
    ar >> count;
    // Each entry needs at least four bytes, two for the object tag and two for the id, so a count
    // of 10 asks for 40 before any object is read.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * 4);
    for (WORD i = 0; i < count; ++i) {
        auto* attribute =
            static_cast<CGXAbstractUserAttribute*>(ar.ReadObject(RUNTIME_CLASS(CGXAbstractUserAttribute)));
        WORD id = 0;
        try {
            ar >> id;
        } catch (...) {
            delete attribute;
            throw;
        }
        // SetAttribute would silently skip a null object, so a null read from the archive is
        // rejected here.
        if (!attribute) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        // An object read earlier in the archive can come back as a reference: the map owns copies only.
        if (FindIndex(id) >= 0 ||
            std::find(GetData(), GetData() + GetSize(), attribute) != GetData() + GetSize()) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        // Sorts after each insertion, so the duplicate check in the next round can rely on
        // FindIndex.
        SetAttribute(id, attribute);
    }
}
