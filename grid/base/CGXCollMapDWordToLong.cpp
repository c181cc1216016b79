/*
 * Keeps LONG values under DWORD keys in a hash table and renumbers the keys when positions are
 * inserted, removed or moved. InsertKeys, RemoveKeys and MoveKeys each pass a rule to Rebuild,
 * which collects the surviving pairs under their new keys and fills a fresh table with them.
 * Serialize stores the pairs behind a 16-bit count.
 */
#include "grid/base/CGXCollMapDWordToLong.h"

#include "platform/base/CArchive.h"

#include <utility>
#include <vector>

IMPLEMENT_SERIAL(CGXCollMapDWordToLong, CObject, 0)
IMPLEMENT_SERIAL(CGXMapDWordToLong, CGXCollMapDWordToLong, 0)

namespace {
constexpr UINT kDefaultBuckets = 17;
}

// The argument is ignored; a new map starts with 17 buckets.
CGXCollMapDWordToLong::CGXCollMapDWordToLong(int) : m_chain(kDefaultBuckets, false) {}

BOOL CGXCollMapDWordToLong::Lookup(DWORD key, LONG& value) const {
    const auto* assoc = m_chain.Find(key, BucketOf(key));
    if (!assoc) {
        return FALSE;
    }
    value = assoc->value;
    return TRUE;
}

// Adds an entry when the key is missing, so even reading through the returned reference can grow
// the map. Lookup tests for a key without adding it.
LONG& CGXCollMapDWordToLong::SetAt(DWORD key) {
    return m_chain.FindOrAdd(key, BucketOf(key)).value;
}

BOOL CGXCollMapDWordToLong::RemoveKey(DWORD key) {
    return m_chain.Remove(key, BucketOf(key)) ? TRUE : FALSE;
}

void CGXCollMapDWordToLong::GetNextAssoc(POSITION& position, DWORD& key, LONG& value) const {
    if (const auto* assoc = m_chain.GetNext(position)) {
        key = assoc->key;
        value = assoc->value;
    }
}

template <class Renumber>
void CGXCollMapDWordToLong::Rebuild(Renumber renumber) {
    // The pairs are gathered before the table is reset because a new key may equal an old one that
    // has not been visited yet. If the rule gave two pairs the same key, the later one would win.
    std::vector<std::pair<DWORD, LONG>> pairs;
    pairs.reserve(static_cast<size_t>(GetCount()));
    for (POSITION pos = GetStartPosition(); pos;) {
        DWORD key = 0;
        LONG value = 0;
        GetNextAssoc(pos, key, value);
        DWORD newKey = 0;
        if (renumber(key, newKey)) {
            pairs.emplace_back(newKey, value);
        }
    }
    const UINT buckets = m_chain.GetHashTableSize();
    m_chain.InitHashTable(buckets);
    for (const auto& [key, value] : pairs) {
        SetAt(key) = value;
    }
}

void CGXCollMapDWordToLong::InsertKeys(DWORD at, DWORD count) {
    Rebuild([&](DWORD key, DWORD& newKey) {
        // Inserting 2 keys at 3 leaves key 2 alone and turns 3 into 5 and 5 into 7.
        newKey = key >= at ? key + count : key;
        return true;
    });
}

void CGXCollMapDWordToLong::RemoveKeys(DWORD first, DWORD last) {
    // Also keeps the unsigned count below from wrapping around.
    if (last < first) {
        return;
    }
    const DWORD count = last - first + 1;
    Rebuild([&](DWORD key, DWORD& newKey) {
        if (key >= first && key <= last) {
            return false;
        }
        // Removing 3 to 4 drops both keys and turns 5 into 3.
        newKey = key > last ? key - count : key;
        return true;
    });
}

void CGXCollMapDWordToLong::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The count is written as 16 bits, so a larger map throws before anything is stored
        // instead of losing entries.
        if (GetCount() > 0xFFFF) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        ar << static_cast<WORD>(GetCount());
        for (POSITION pos = GetStartPosition(); pos;) {
            DWORD key = 0;
            LONG value = 0;
            GetNextAssoc(pos, key, value);
            ar << key << static_cast<DWORD>(value);
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    // An entry takes 8 bytes, a DWORD key and a DWORD value, so a count of 3 asks for 24 bytes
    // before the first entry is read.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * 8);
    for (WORD i = 0; i < count; ++i) {
        DWORD key = 0;
        DWORD value = 0;
        ar >> key >> value;
        // Entries join those already in the map; a key that exists gets the loaded value.
        SetAt(key) = static_cast<LONG>(value);
    }
}

void CGXMapDWordToLong::MoveKeys(DWORD from, DWORD to, DWORD dest) {
    if (to < from || dest == from) {
        return;
    }
    const DWORD count = to - from + 1;
    Rebuild([&](DWORD key, DWORD& newKey) {
        // Here dest is the first moved key's new number, counted with the block taken out. Moving
        // 2 to 3 to dest 5 turns 2 and 3 into 5 and 6, and 4 to 6 into 2 to 4. Moving 5 to 6 to
        // dest 2 turns them into 2 and 3, and 2 to 4 into 4 to 6.
        newKey = key;
        if (key >= from && key <= to) {
            newKey = dest + (key - from);
        } else if (dest > from && key > to && key < dest + count) {
            newKey = key - count;
        } else if (dest < from && key >= dest && key < from) {
            newKey = key + count;
        }
        return true;
    });
}

void CGXMapDWordToLong::Assign(const CGXMapDWordToLong& other) {
    // Without this test, RemoveAll would empty the source before it is copied.
    if (&other == this) {
        return;
    }
    RemoveAll();
    for (POSITION pos = other.GetStartPosition(); pos;) {
        DWORD key = 0;
        LONG value = 0;
        other.GetNextAssoc(pos, key, value);
        SetAt(key) = value;
    }
}
