/*
 * Keeps the items of a group and finds them by index, either as separate list elements or, in a
 * dynamic group, as cells of the one buffer item at the head. GetItem, GetItemCount and
 * ShiftInValue branch on that flag first. Ordinary lookups go through GetItemArray, which mirrors
 * the list in a vector and uses the list's change counters to tell whether the mirror still holds.
 */
#include "chart/SRGraphDataList.h"

#include "chart/SRGraphDynamicData.h"
#include "chart/SRGraphException.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(SRGraphDataList, CObList, VERSIONABLE_SCHEMA | 1)

POSITION SRGWalkTo(const CObList& list, int index, int& cursorIndex, POSITION& cursorPosition) {
    // The cursor's index and position must describe the same element, as the walk trusts both.
    // From a cursor at 5, index 7 takes two steps forward and index 3 two steps back.
    if (index == 0 || cursorIndex < 0 || !cursorPosition) {
        cursorIndex = 0;
        cursorPosition = list.GetHeadPosition();
    }
    while (cursorIndex < index) {
        list.GetNext(cursorPosition);
        ++cursorIndex;
    }
    while (cursorIndex > index) {
        list.GetPrev(cursorPosition);
        --cursorIndex;
    }
    return cursorPosition;
}

SRGraphDataList::SRGraphDataList() {
    m_style.SetKind(2);
}

SRGraphDataList::~SRGraphDataList() {
    DeleteItems();
}

void SRGraphDataList::DeleteItems() {
    for (POSITION pos = GetHeadPosition(); pos;) {
        delete GetNext(pos);
    }
    // The list still holds pointers to the deleted items until this call.
    RemoveAll();
}

SRGraphDynamicData* SRGraphDataList::GetBuffer() {
    if (IsEmpty()) {
        return nullptr;
    }
    // A head item of another class gives null, which callers treat like an empty group.
    return dynamic_cast<SRGraphDynamicData*>(GetHead());
}

int SRGraphDataList::GetItemCount() {
    if (!m_bDynamic) {
        return static_cast<int>(GetCount());
    }
    SRGraphDynamicData* buffer = GetBuffer();
    if (!buffer) {
        ThrowSRGraphException(SRGE_NO_BUFFER);
    }
    return static_cast<int>(buffer->GetSize());
}

SRGraphData* SRGraphDataList::CreateItem() {
    return new SRGraphData;
}

SRGraphData* SRGraphDataList::GetItem(int index, BOOL create) {
    if (m_bDynamic) {
        SRGraphDynamicData* buffer = GetBuffer();
        if (!buffer) {
            ThrowSRGraphException(SRGE_NO_BUFFER);
        }
        if (index < 0 || static_cast<UINT>(index) >= buffer->GetSize()) {
            return &SRGGlobalDummyData();
        }
        // Both positions are set so that the next read or write through the returned item hits
        // this cell. Every index returns the same object, so a second GetItem on the group
        // repositions the first result too.
        buffer->SetReadPosition(static_cast<UINT>(index));
        buffer->SetWritePosition(static_cast<UINT>(index));
        return buffer;
    }
    if (index < 0) {
        ThrowSRGraphException(SRGE_INDEX_RANGE);
    }
    if (index >= GetCount()) {
        if (!create) {
            ThrowSRGraphException(SRGE_INDEX_RANGE);
        }
        // With 2 items and index 5, four are added and the tail is then item 5.
        while (GetCount() <= index) {
            AddTail(CreateItem());
        }
        return static_cast<SRGraphData*>(GetTail());
    }
    return GetItemArray()[index];
}

SRGraphData* const* SRGraphDataList::GetItemArray() {
    const size_t count = static_cast<size_t>(GetCount());
    // The returned pointer is only good until the vector is next extended or rebuilt.
    if (m_nItemsChanges == GetChangeCount() && m_items.size() == count) {
        return m_items.data();
    }
    if (m_nItemsReshapes == GetReshapeCount() && m_items.size() <= count) {
        // Only additions at the tail since: the new items, walking back from the tail.
        const size_t kept = m_items.size();
        m_items.resize(count);
        POSITION pos = GetTailPosition();
        // With 3 items kept and 5 in the list, this fills slot 4, then slot 3.
        for (size_t k = count; k > kept && pos;) {
            m_items[--k] = static_cast<SRGraphData*>(GetPrev(pos));
        }
    } else {
        m_items.clear();
        m_items.reserve(count);
        for (POSITION pos = GetHeadPosition(); pos;) {
            m_items.push_back(static_cast<SRGraphData*>(GetNext(pos)));
        }
    }
    m_nItemsChanges = GetChangeCount();
    m_nItemsReshapes = GetReshapeCount();
    return m_items.data();
}

POSITION SRGraphDataList::SetItem(SRGraphData* item, int index) {
    if (index == -2) {
        return AddHead(item);
    }
    if (index >= 0 && index < GetCount()) {
        POSITION pos = FindIndex(index);
        delete GetAt(pos);
        SetAt(pos, item);
        return pos;
    }
    if (index > 0) {
        // Padding up to index - 1 makes the append below land on the index: with 2 items and index
        // 5, three are added first.
        GetItem(index - 1, TRUE);
    }
    return AddTail(item);
}

void SRGraphDataList::ShiftInValue(double value, BOOL atHead) {
    if (m_bDynamic) {
        if (SRGraphDynamicData* buffer = GetBuffer()) {
            buffer->ShiftIn(value, atHead);
        }
        return;
    }
    if (IsEmpty()) {
        return; // no item to move
    }
    if (atHead) {
        // The item itself is reused, so its style, annotations and earlier range travel with it;
        // SetValue only widens that range.
        auto* item = static_cast<SRGraphData*>(RemoveTail());
        item->SetValue(value);
        AddHead(item);
    } else {
        auto* item = static_cast<SRGraphData*>(RemoveHead());
        item->SetValue(value);
        AddTail(item);
    }
}

void SRGraphDataList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        SRGWriteList(ar, *this);
        m_annotations.Serialize(ar);
        m_style.Serialize(ar);
        ar << static_cast<LONG>(m_bDynamic);
        return;
    }
    // The group owns its items, so the old ones are deleted before the archive's are read in.
    DeleteItems();
    m_annotations.RemoveAll();
    SRGReadOwnedList(ar, *this, RUNTIME_CLASS(SRGraphData));
    m_annotations.Serialize(ar);
    m_style.Serialize(ar);
    LONG dynamic = 0;
    ar >> dynamic;
    m_bDynamic = dynamic;
}
