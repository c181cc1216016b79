/*
 * Keeps strings under 32-bit keys in a hash chain and streams them through an archive; each keyed
 * access passes the chain the bucket that BucketOf computes from the current table size.
 */
#include "grid/base/CGXCollMapDWordToString.h"

#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(CGXCollMapDWordToString, CObject, 0)

CGXCollMapDWordToString::CGXCollMapDWordToString(int) : m_chain(17, true) {}

BOOL CGXCollMapDWordToString::Lookup(DWORD key, CString& value) const {
    const auto* assoc = m_chain.Find(key, BucketOf(key));
    if (!assoc) {
        return FALSE;
    }
    value = assoc->value;
    return TRUE;
}

// Adds an empty entry for a missing key, which then counts and is stored, so use Lookup for a mere
// test.
CString& CGXCollMapDWordToString::operator[](DWORD key) {
    return m_chain.FindOrAdd(key, BucketOf(key)).value;
}

void CGXCollMapDWordToString::GetNextAssoc(POSITION& position, DWORD& key, CString& value) const {
    if (const auto* assoc = m_chain.GetNext(position)) {
        key = assoc->key;
        value = assoc->value;
    }
}

void CGXCollMapDWordToString::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        if (GetCount() > 0xFFFF) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        ar << static_cast<WORD>(GetCount());
        for (POSITION pos = GetStartPosition(); pos;) {
            DWORD key = 0;
            CString value;
            GetNextAssoc(pos, key, value);
            ar << key << value;
        }
        return;
    }
    WORD count = 0;
    ar >> count;
    // Five bytes is the least an entry takes: four for the key and one for the length of an empty
    // string.
    ar.EnsureAvailable(static_cast<ULONGLONG>(count) * 5);
    for (WORD i = 0; i < count; ++i) {
        DWORD key = 0;
        CString value;
        ar >> key >> value;
        (*this)[key] = value;
    }
}
