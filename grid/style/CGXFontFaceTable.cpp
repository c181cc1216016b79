/*
 * Collects the installed font faces and gives each name that is asked for a small index, which
 * fonts store in place of the name. The constructor enumerates the faces through GDI and sorts
 * them; LookupFace then searches them, enters unknown names in a side list and hands out indexes
 * in the order of first use. An index leads back to its record through m_byIndex, which holds
 * plain pointers, so records must not move once indexed. One shared table, made on first use, also
 * owns the map of LOGFONT records used by CGXFont.
 */
#include "grid/style/CGXFontFaceTable.h"

#include "platform/base/WideRuntime.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <memory>

namespace {

// Entries are collected in at most 256 blocks of 256.
constexpr size_t kMaxEnumeratedEntries = 256 * 256;
// Indices 0 to 1022 are handed out.
constexpr size_t kIndexCount = kNoFontFace;
// In a record's info, bits 0 to 9 hold the index, with 0x3FF for none, bits 10 to 12 the font
// type, and these two flags follow.
constexpr DWORD kEnumeratedFlag = 1u << 13;
constexpr DWORD kPlainFlag = 1u << 14;

bool NameLess(const GXFontFaceRecord& a, const GXFontFaceRecord& b) {
    // The comparison is case-sensitive, so "arial" and "Arial" are two different faces here.
    return wcscmp(a.name, b.name) < 0;
}

void CopyName(WCHAR (&target)[67], LPCTSTR name) {
    // Names are cut to 66 units. Find cuts its search name in the same way, so a longer name still
    // meets its own entry.
    const size_t length = std::min<size_t>(wcslen(name), std::size(target) - 1);
    std::copy_n(name, length, target);
    target[length] = 0;
}

int EnumFaceCallback(const LOGFONTW* logFont, const TEXTMETRICW*, DWORD fontType, LPARAM param) {
    auto* table = reinterpret_cast<CGXFontFaceTable*>(param);
    const auto* extended = reinterpret_cast<const ENUMLOGFONTEXW*>(logFont);
    table->AddEnumerated(*logFont, extended->elfScript, fontType);
    // A nonzero result tells GDI to go on with the enumeration.
    return 1;
}

std::unique_ptr<CGXFontFaceTable>& TableSlot() {
    static std::unique_ptr<CGXFontFaceTable> table;
    return table;
}

} // namespace

CGXFontFaceTable::CGXFontFaceTable() {
    HDC dc = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(dc, &query, EnumFaceCallback, reinterpret_cast<LPARAM>(this), 0);
    if (m_enumerated.empty()) {
        EnumFontFamiliesW(dc, nullptr, EnumFaceCallback, reinterpret_cast<LPARAM>(this));
    }
    // Sorting must be finished before the first lookup: Find searches by halves, and GiveIndex
    // keeps pointers into this vector.
    std::stable_sort(m_enumerated.begin(), m_enumerated.end(), NameLess);
    // Being the first lookup, this gives Arial index 0. It calls the member directly because the
    // shared table's slot is still empty during construction.
    LookupFace(u"Arial", 0, 0);
    if (dc) {
        m_logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        m_logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        DeleteDC(dc);
    }
    m_fontData.InitHashTable(1001, FALSE);
}

void CGXFontFaceTable::AddEnumerated(const LOGFONTW& logFont, LPCWSTR script, DWORD fontType) {
    // One call can add two entries, so room for both is checked.
    if (m_enumerated.size() + 2 > kMaxEnumeratedEntries) {
        return;
    }
    GXFontFaceRecord entry;
    entry.pitchAndFamily = logFont.lfPitchAndFamily;
    entry.charSet = logFont.lfCharSet;
    entry.info = 0x3FF | ((fontType & 7) << 10) | kEnumeratedFlag;
    // GDI reports a face once per script. The plain name is entered when the face differs from the
    // previous one, and each report adds a "face (script)" entry.
    if (m_lastFace.Compare(logFont.lfFaceName) != 0) {
        GXFontFaceRecord plain = entry;
        plain.info |= kPlainFlag;
        CopyName(plain.name, logFont.lfFaceName);
        m_enumerated.push_back(plain);
        m_lastFace = logFont.lfFaceName;
    }
    m_scripts[logFont.lfCharSet] = CString(script).Left(32);
    CString scripted;
    scripted.Format(u"%s (%s)", logFont.lfFaceName, script);
    CopyName(entry.name, scripted);
    // Remembers where the face ends within the longer name, for BuildLogFont to cut it there.
    entry.baseNameLength = static_cast<BYTE>(std::min<size_t>(wcslen(logFont.lfFaceName), 255));
    m_enumerated.push_back(entry);
}

GXFontFaceRecord* CGXFontFaceTable::Find(LPCTSTR name) {
    GXFontFaceRecord key;
    CopyName(key.name, name);
    auto found = std::lower_bound(m_enumerated.begin(), m_enumerated.end(), key, NameLess);
    if (found != m_enumerated.end() && wcscmp(found->name, key.name) == 0) {
        return &*found;
    }
    auto side =
        std::lower_bound(m_sideList.begin(), m_sideList.end(), key,
                         [](const auto& record, const GXFontFaceRecord& k) { return NameLess(*record, k); });
    if (side != m_sideList.end() && wcscmp((*side)->name, key.name) == 0) {
        return side->get();
    }
    return nullptr;
}

int CGXFontFaceTable::GiveIndex(GXFontFaceRecord& record) {
    if (record.Index() != kNoFontFace) {
        return record.Index();
    }
    if (m_byIndex.size() >= kIndexCount) {
        return kNoFontFace;
    }
    // The next free index is the number already given out, so indexes depend on the order of
    // lookups and have meaning only within this table.
    record.info = (record.info & ~0x3FFu) | static_cast<DWORD>(m_byIndex.size());
    m_byIndex.push_back(&record);
    return record.Index();
}

int CGXFontFaceTable::LookupFace(LPCTSTR name, BYTE pitchAndFamily, BYTE charSet) {
    if (!name || !*name) {
        return kNoFontFace;
    }
    GXFontFaceRecord* record = Find(name);
    if (!record) {
        // Checked before the name is added, so that a full table doesn't collect side entries that
        // could get no index.
        if (m_byIndex.size() >= kIndexCount) {
            return kNoFontFace;
        }
        auto added = std::make_unique<GXFontFaceRecord>();
        CopyName(added->name, name);
        added->pitchAndFamily = pitchAndFamily;
        added->charSet = charSet;
        record = added.get();
        auto at = std::upper_bound(m_sideList.begin(), m_sideList.end(), *added,
                                   [](const GXFontFaceRecord& k, const auto& r) { return NameLess(k, *r); });
        // The list holds pointers, so inserting shifts those and not the records, and the
        // addresses in m_byIndex stay valid.
        m_sideList.insert(at, std::move(added));
    }
    return GiveIndex(*record);
}

const GXFontFaceRecord* CGXFontFaceTable::GetFace(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_byIndex.size()) {
        return nullptr;
    }
    return m_byIndex[static_cast<size_t>(index)];
}

BYTE CGXFontFaceTable::GetFaceCharset(int index) const {
    const GXFontFaceRecord* record = GetFace(index);
    return record ? record->charSet : 0;
}

CString CGXFontFaceTable::GetScriptName(BYTE charSet) const {
    const auto found = m_scripts.find(charSet);
    return found == m_scripts.end() ? CString() : found->second;
}

CGXFontFaceTable& GetFontFaceTable() {
    auto& table = TableSlot();
    if (!table) {
        table = std::make_unique<CGXFontFaceTable>();
    }
    return *table;
}

void ResetFontFaceTable() {
    // Destroys the records and the LOGFONT map with the table, so pointers and references taken
    // from it end here. The next use enumerates again and may give a face another index.
    TableSlot().reset();
}

int GetFontFaceIndex(LPCTSTR name) {
    return GetFontFaceTable().LookupFace(name, 0, 0);
}

const GXFontFaceRecord* GetFontFace(int index) {
    return GetFontFaceTable().GetFace(index);
}
