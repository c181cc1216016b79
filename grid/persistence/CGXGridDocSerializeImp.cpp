/*
 * Stores and loads a grid's parameter object with its styles map, cell data and properties in a
 * versioned archive form. The Serialize functions handle both directions, branching on IsStoring,
 * so the two halves must keep the same fields in the same order and width. The parameter object
 * leads: its flags say which owned objects follow, and the styles map comes first because it is
 * the archive's document while data and properties pass through. Cell data goes into nested sparse
 * arrays. An unfit version, index or class ends a load with an archive exception, leaving what was
 * read so far in place.
 */
#include "grid/persistence/CGXGridDocSerializeImp.h"

#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXStyleSerializeImp.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CArchive.h"

#include <memory>

namespace {

// Cannot be mistaken for an entry: indexes lie below a DWORD size, so the largest possible one is
// 0xFFFFFFFE.
constexpr DWORD kEndOfEntries = 0xFFFFFFFF;

// T decides how many bytes leave the archive, so it has to match the type the storing half wrote,
// not the type of the field that receives the value.
template <class T>
T Read(CArchive& ar) {
    T value{};
    ar >> value;
    return value;
}

BOOL ReadFlag(CArchive& ar) {
    return Read<BYTE>(ar) != 0 ? TRUE : FALSE;
}

// Tests the flag rather than casting it: a BOOL of 256 cast straight to BYTE would be stored as 0
// and come back as FALSE.
void WriteFlag(CArchive& ar, BOOL flag) {
    ar << static_cast<BYTE>(flag ? 1 : 0);
}

CString ReadString(CArchive& ar) {
    CString text;
    ar >> text;
    return text;
}

// Without exactly, older versions pass and the caller branches on the number: with known 3,
// versions 2 and 3 are accepted and 4 throws. With exactly, version 2 throws as well, for forms
// that have a single layout.
void CheckVersion(WORD version, WORD known, bool exactly) {
    if (version > known || (exactly && version != known)) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
}

// The archive's document pointer set to an object for a while.
class DocumentScope {
public:
    // The old pointer is saved in the initializer list, before the body overwrites it.
    DocumentScope(CArchive& ar, CObject* document) : m_ar(ar), m_saved(ar.m_pDocument) {
        ar.m_pDocument = document;
    }
    // Runs during an exception too, so a read that throws inside the scope does not leave the
    // archive pointing at the styles map.
    ~DocumentScope() { m_ar.m_pDocument = m_saved; }
    // A copy would put the saved pointer back a second time, at the end of its own life.
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;

private:
    CArchive& m_ar;
    // Not owned; it is held just to be put back.
    CObject* m_saved;
};

// An object of a class that a feature above the grid registers (a pool, the print device); the grid knows
// it by name only. Objects of any other class are refused.
std::unique_ptr<CObject> ReadFeatureObject(CArchive& ar, LPCSTR className) {
    const CRuntimeClass* wanted = CRuntimeClass::FromName(className);
    if (!wanted) {
        // Without the feature only a null object (tag 0) can be taken; nothing else is even made.
        if (Read<WORD>(ar) != 0) {
            AfxThrowArchiveException(CArchiveException::badClass);
        }
        return nullptr;
    }
    // Held by a unique_ptr so that an object of the wrong class is deleted when the check below
    // throws. A stored null passes the check and is returned as null.
    std::unique_ptr<CObject> object{ar.ReadObject(wanted)};
    if (object && !object->IsKindOf(wanted)) {
        AfxThrowArchiveException(CArchiveException::badClass);
    }
    return object;
}

// The slot must own what it points to, since the old object is deleted here. Callers read the new
// object while the argument is built, so a failed read leaves the slot with its old object.
void ReplaceObject(CObject*& slot, std::unique_ptr<CObject> object) {
    delete slot;
    slot = object.release();
}

// The array takes the size it was written with, charging the archive for what it grows by.
void GrowToSize(CArchive& ar, CPtrArray& array, DWORD size) {
    // Grows but does not shrink: a longer array keeps its size. For size 100 and an array of 40
    // the charge is 60 pointers, 480 bytes where a pointer takes 8. It comes before SetSize, so an
    // archive that refuses it does so before the memory is taken.
    const INT_PTR needed = static_cast<INT_PTR>(size);
    if (needed > array.GetSize()) {
        ar.ChargeLoadMemory(static_cast<ULONGLONG>(needed - array.GetSize()) * sizeof(void*));
        array.SetSize(needed);
    }
}

// Entries of a sparse form: indexes below the stated size, in increasing order, up to the end marker.
class SparseIndexReader {
public:
    // Reads nothing yet, so it can be set up before the target array is emptied.
    SparseIndexReader(CArchive& ar, DWORD size) : m_ar(ar), m_size(size) {}
    // False at the end marker.
    bool Next(DWORD& index) {
        index = Read<DWORD>(m_ar);
        if (index == kEndOfEntries) {
            return false;
        }
        // For size 5 the indexes 0, 3 and the marker pass, while 5, or 3 after 3, throws. The
        // strict increase keeps a slot from being filled twice, which would lose the pointer put
        // there first.
        if (index >= m_size || (m_started && index <= m_last)) {
            AfxThrowArchiveException(CArchiveException::badIndex);
        }
        m_started = true;
        m_last = index;
        return true;
    }

private:
    CArchive& m_ar;
    DWORD m_size;
    DWORD m_last = 0;
    // Tells "no entry yet" from "last entry was 0"; without it a first index of 0 would be taken
    // for a repeat.
    bool m_started = false;
};

void StoreStyleForm(CGXStyle& style, CArchive& ar, const CGXStylesMap* map) {
    style.SerializeEx(ar, map);
}

} // namespace

// ---- Styles map

void CGXGridDocSerializeImp::SerializeStylesMap(CGXStylesMap& map, CArchive& ar) {
    if (ar.IsStoring()) {
        // The counts are stored as WORDs, so 65536 entries would be written as 0 and the reader
        // would lose its place. The check stands before the first write, so a refused map puts
        // nothing into the archive.
        if (map.controlNames.size() > 0xFFFF || map.idByName.size() > 0xFFFF ||
            map.baseStyles.size() > 0xFFFF || map.userAttributes.size() > 0xFFFF) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        ar << kStylesMapVersion << map.profileSection;
        ar << static_cast<WORD>(map.controlNames.size());
        for (const auto& [id, name] : map.controlNames) {
            ar << static_cast<DWORD>(id) << name;
        }
        ar << static_cast<WORD>(map.idByName.size());
        for (const auto& [name, id] : map.idByName) {
            ar << id << CString(name);
        }
        ar << static_cast<WORD>(map.baseStyles.size());
        for (auto& [id, record] : map.baseStyles) {
            ar << id << static_cast<DWORD>(record.resourceId) << record.name;
            WriteFlag(ar, record.system);
            // Stands in for a missing style, because the reader expects a style form in every
            // record. A record without a style therefore comes back with an empty one.
            CGXStyle empty;
            StoreStyleForm(record.style ? *record.style : empty, ar, &map);
        }
        ar << map.nextStyleId;
        ar << static_cast<WORD>(map.userAttributes.size());
        for (auto& [id, record] : map.userAttributes) {
            ar << static_cast<DWORD>(id);
            CGXStyle empty;
            StoreStyleForm(record.style ? *record.style : empty, ar, &map);
        }
        return;
    }

    const WORD version = Read<WORD>(ar);
    CheckVersion(version, kStylesMapVersion, false);
    map.profileSection = ReadString(ar);
    // The old entries are dropped after the version check, so an archive of a newer version leaves
    // the map as it was.
    map.DeleteBaseStyles();
    map.DeleteControlNames();

    const WORD controls = Read<WORD>(ar);
    // Asks for the fewest bytes this many entries can take: 4 for the DWORD id and at least 1 for
    // the string, so 100 entries need 500.
    ar.EnsureAvailable(static_cast<ULONGLONG>(controls) * 5);
    for (WORD i = 0; i < controls; ++i) {
        const DWORD id = Read<DWORD>(ar);
        // The id takes four bytes in the archive, but the map's key is a WORD, so the lower 16
        // bits count.
        map.controlNames[static_cast<WORD>(id)] = ReadString(ar);
    }
    // This table is read just to get past it. idByName is filled from the base styles below, whose
    // names may come from the string resources instead of the archive.
    const WORD names = Read<WORD>(ar);
    ar.EnsureAvailable(static_cast<ULONGLONG>(names) * 3);
    for (WORD i = 0; i < names; ++i) {
        Read<WORD>(ar);
        ReadString(ar);
    }
    const WORD styles = Read<WORD>(ar);
    // Of the 14 bytes, 8 are the id (2), resource id (4), name (at least 1) and system flag (1),
    // which leaves 6 for the style form. The registrations further down count the same way: 4 for
    // the id and 6 for the style.
    ar.EnsureAvailable(static_cast<ULONGLONG>(styles) * 14);
    for (WORD i = 0; i < styles; ++i) {
        const WORD id = Read<WORD>(ar);
        const UINT resourceId = Read<DWORD>(ar);
        CString name = ReadString(ar);
        const BOOL system = ReadFlag(ar);
        std::unique_ptr<CGXStyle> style = map.CreateStyle();
        style->SerializeEx(ar, &map);
        // A style with a resource id takes its name from the string table of the running program,
        // and the stored name is dropped. If there is no such string, resource id 120 gives
        // STYLE120. With resource id 0 the stored name is kept.
        if (resourceId != 0) {
            if (!name.LoadString(resourceId)) {
                name.Format(u"STYLE%u", resourceId);
            }
            map.idByResource[resourceId] = id;
        }
        // A repeated id overwrites the earlier record, so the last one in the archive counts.
        CGXBaseStyleInfo& record = map.baseStyles[id];
        record.id = id;
        record.resourceId = resourceId;
        record.name = name;
        record.style = std::move(style);
        record.system = system;
        map.idByName[name.str()] = id;
    }
    map.nextStyleId = Read<WORD>(ar);
    // Version 1 ends after nextStyleId; reading on would take bytes that belong to whatever
    // follows the map.
    if (version >= 2) {
        const WORD registrations = Read<WORD>(ar);
        ar.EnsureAvailable(static_cast<ULONGLONG>(registrations) * 10);
        for (WORD i = 0; i < registrations; ++i) {
            const WORD id = static_cast<WORD>(Read<DWORD>(ar));
            std::unique_ptr<CGXStyle> style = map.CreateStyle();
            style->SerializeEx(ar, &map);
            // Built apart from the map and moved in at the end, so a style that fails to load does
            // not leave a half-filled registration.
            CGXUserAttributeInfo record;
            record.id = id;
            // The archive holds no name for a registration. It comes from the string resource
            // numbered like the id, or is made from the id, as in UA300 for 300.
            if (!record.name.LoadString(id)) {
                record.name.Format(u"UA%u", static_cast<unsigned>(id));
            }
            record.style = std::move(style);
            map.userAttributes[id] = std::move(record);
        }
    }
    // These three ids are not stored. They are looked up by resource id, so this has to follow the
    // loading of the base styles.
    map.standardStyleId = map.GetBaseStyleIdByResource(IDS_GRID_STYLE_STANDARD);
    map.columnHeaderStyleId = map.GetBaseStyleIdByResource(IDS_GRID_STYLE_COLUMN_HEADER);
    map.rowHeaderStyleId = map.GetBaseStyleIdByResource(IDS_GRID_STYLE_ROW_HEADER);
}

// ---- Cell data and its sparse arrays

void CGXGridDocSerializeImp::SerializeData(CGXData& data, CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kDataVersion << data.GetRowCount() << data.GetColCount();
        SerializeStylePtrArrayPtrArray(data.GetCells(), ar);
        SerializeStylePtrArray(data.GetRowBaseStyles(), ar);
        SerializeStylePtrArray(data.GetColBaseStyles(), ar);
        return;
    }
    CheckVersion(Read<WORD>(ar), kDataVersion, true);
    const ROWCOL rows = Read<DWORD>(ar);
    const ROWCOL cols = Read<DWORD>(ar);
    // The old contents go before the new counts are set, and the arrays then follow in the order
    // they were stored: cells, row base styles, column base styles.
    data.DeleteContents();
    data.SetCounts(rows, cols);
    SerializeStylePtrArrayPtrArray(data.GetCells(), ar);
    SerializeStylePtrArray(data.GetRowBaseStyles(), ar);
    SerializeStylePtrArray(data.GetColBaseStyles(), ar);
}

void CGXGridDocSerializeImp::SerializeStylePtrArrayPtrArray(CGXStylePtrArrayPtrArray& cells, CArchive& ar) {
    if (ar.IsStoring()) {
        const INT_PTR size = cells.GetSize();
        ar << kArrayVersion << static_cast<DWORD>(size);
        // Empty slots are left out. An array of 5 with rows 0 and 3 is written as version, 5, 0,
        // row 0, 3, row 3, end marker. The stated size lets the reader bring back the empty slots,
        // including those after the last row.
        for (INT_PTR i = 0; i < size; ++i) {
            if (CGXStylePtrArray* row = cells.GetRowAt(i)) {
                ar << static_cast<DWORD>(i);
                SerializeStylePtrArray(*row, ar);
            }
        }
        ar << kEndOfEntries;
        return;
    }
    CheckVersion(Read<WORD>(ar), kArrayVersion, true);
    const DWORD size = Read<DWORD>(ar);
    SparseIndexReader entries(ar, size);
    // Comes after the version check, so an archive with another version leaves the present cells
    // alone.
    cells.DeleteAll();
    GrowToSize(ar, cells, size);
    DWORD index = 0;
    while (entries.Next(index)) {
        // The row stays with the unique_ptr until its styles are read, so an exception in between
        // frees it; release then hands it to the cells. Its own end marker closes the inner array,
        // not the outer one.
        auto row = std::make_unique<CGXStylePtrArray>();
        SerializeStylePtrArray(*row, ar);
        cells.SetAt(static_cast<INT_PTR>(index), row.release());
    }
}

// The innermost level of the cell data, used for a row of cells and for the row and column base
// styles. The layout is that of the outer array, with style objects as the entries.
void CGXGridDocSerializeImp::SerializeStylePtrArray(CGXStylePtrArray& styles, CArchive& ar) {
    if (ar.IsStoring()) {
        const INT_PTR size = styles.GetSize();
        ar << kArrayVersion << static_cast<DWORD>(size);
        for (INT_PTR i = 0; i < size; ++i) {
            if (CGXStyle* style = styles.GetStyleAt(i)) {
                ar << static_cast<DWORD>(i);
                ar.WriteObject(style);
            }
        }
        ar << kEndOfEntries;
        return;
    }
    CheckVersion(Read<WORD>(ar), kArrayVersion, true);
    const DWORD size = Read<DWORD>(ar);
    SparseIndexReader entries(ar, size);
    styles.DeleteAll();
    GrowToSize(ar, styles, size);
    DWORD index = 0;
    while (entries.Next(index)) {
        // Increasing indexes mean that the slot has not been filled by this loop before, so no
        // style pointer is overwritten.
        styles.SetAt(static_cast<INT_PTR>(index), ReadStyleFromArchive(ar));
    }
}

// ---- Properties

void CGXGridDocSerializeImp::SerializeProperties(CGXProperties& properties, CArchive& ar) {
    if (ar.IsStoring()) {
        // The version to write is a setting of this object, and it changes the layout: from 3 on
        // the page breaks are stored, and version 2 alone ends with printColumnHeaders. Both tests
        // must stay the same in the loading half.
        const WORD version = m_propertiesStoreVersion;
        ar << version;
        CDWordArray colors;
        for (INT_PTR i = 0; i < properties.colors.GetSize(); ++i) {
            // Colors are written as they come out of StoreGridColor followed by LoadGridColor.
            // They are collected in a local array, so the properties' own colors do not change.
            colors.Add(LoadGridColor(StoreGridColor(properties.colors[i])));
        }
        colors.Serialize(ar);
        // An empty string array holds this place in the layout; the loading half reads one here
        // and drops it.
        CStringArray unused;
        unused.Serialize(ar);
        WriteFlag(ar, properties.verticalLines);
        WriteFlag(ar, properties.horizontalLines);
        WriteFlag(ar, properties.threeDHeader);
        WriteFlag(ar, properties.markRowHeader);
        WriteFlag(ar, properties.markColumnHeader);
        ar << properties.profileSection << properties.percentSetting;
        for (auto& [id, entry] : properties.userProperties) {
            if (id == 0) {
                continue; // 0 ends the list
            }
            ar << static_cast<DWORD>(id) << entry.name;
            ar.WriteObject(entry.style.get());
        }
        // Ends the list, whose length is not stored. This is why an entry with id 0 has to be
        // skipped above.
        ar << static_cast<DWORD>(0);
        // Every value goes out as a DWORD and the signed ones are cast back on loading, so -1
        // travels as 0xFFFFFFFF and returns as -1. The margins go in the order 0, 1, 3, 2, which
        // the loading half repeats.
        for (LONG value :
             {static_cast<LONG>(properties.printVerticalLines),
              static_cast<LONG>(properties.printHorizontalLines), static_cast<LONG>(properties.pageOrder),
              static_cast<LONG>(properties.printBlackAndWhite), static_cast<LONG>(properties.printRowHeaders),
              static_cast<LONG>(properties.centerVertical), static_cast<LONG>(properties.centerHorizontal),
              properties.margins[0], properties.margins[1], properties.margins[3], properties.margins[2],
              static_cast<LONG>(properties.printFrame), properties.headerDistance, properties.footerDistance,
              properties.startPageNumber}) {
            ar << static_cast<DWORD>(value);
        }
        ar << properties.reserved[0] << properties.reserved[1];
        if (version >= 3) {
            properties.rowBreaks.Serialize(ar);
            properties.columnBreaks.Serialize(ar);
        }
        SerializeData(properties.footerCells, ar);
        SerializeData(properties.headerCells, ar);
        if (version == 2) {
            ar << static_cast<DWORD>(properties.printColumnHeaders);
        }
        return;
    }

    const WORD version = Read<WORD>(ar);
    CheckVersion(version, kPropertiesVersion, false);
    properties.colors.Serialize(ar);
    CStringArray unused;
    unused.Serialize(ar);
    // Fits the colors to the names this program knows. With 5 names, an archive with 3 colors gets
    // two more of value 0, and one with 7 loses the last two.
    properties.colors.SetSize(properties.colorNames.GetSize());
    properties.verticalLines = ReadFlag(ar);
    properties.horizontalLines = ReadFlag(ar);
    properties.threeDHeader = ReadFlag(ar);
    properties.markRowHeader = ReadFlag(ar);
    properties.markColumnHeader = ReadFlag(ar);
    properties.profileSection = ReadString(ar);
    properties.percentSetting = Read<DWORD>(ar);
    for (DWORD id = Read<DWORD>(ar); id != 0; id = Read<DWORD>(ar)) {
        CString name = ReadString(ar);
        std::unique_ptr<CGXStyle> style{ReadStyleFromArchive(ar)};
        // A null style becomes an empty one, so an entry that has been loaded has a style, which
        // the test below relies on.
        if (!style) {
            style = std::make_unique<CGXStyle>();
        }
        GXUserPropertyEntry& entry = properties.userProperties[static_cast<WORD>(id)];
        // An entry without a style was just created by the lookup and takes its id and name from
        // the archive. One that already has a style keeps its own name and gets the stored style.
        // Entries the archive does not mention stay as they are.
        if (!entry.style) {
            entry.id = static_cast<WORD>(id);
            entry.name = name;
        }
        entry.style = std::move(style);
    }
    properties.printVerticalLines = Read<DWORD>(ar) != 0;
    properties.printHorizontalLines = Read<DWORD>(ar) != 0;
    properties.pageOrder = Read<DWORD>(ar) != 0;
    properties.printBlackAndWhite = Read<DWORD>(ar) != 0;
    properties.printRowHeaders = Read<DWORD>(ar) != 0;
    properties.centerVertical = Read<DWORD>(ar) != 0;
    properties.centerHorizontal = Read<DWORD>(ar) != 0;
    // The same 0, 1, 3, 2 order as in the storing half; reading them in plain order would swap the
    // last two margins.
    properties.margins[0] = static_cast<LONG>(Read<DWORD>(ar));
    properties.margins[1] = static_cast<LONG>(Read<DWORD>(ar));
    properties.margins[3] = static_cast<LONG>(Read<DWORD>(ar));
    properties.margins[2] = static_cast<LONG>(Read<DWORD>(ar));
    properties.printFrame = Read<DWORD>(ar) != 0;
    properties.headerDistance = static_cast<LONG>(Read<DWORD>(ar));
    properties.footerDistance = static_cast<LONG>(Read<DWORD>(ar));
    properties.startPageNumber = static_cast<LONG>(Read<DWORD>(ar));
    properties.reserved[0] = Read<WORD>(ar);
    properties.reserved[1] = Read<WORD>(ar);
    if (version >= 3) {
        properties.rowBreaks.Serialize(ar);
        properties.columnBreaks.Serialize(ar);
    }
    SerializeData(properties.footerCells, ar);
    SerializeData(properties.headerCells, ar);
    // Other versions do not carry this value, so printColumnHeaders then keeps what it had before
    // the load.
    if (version == 2) {
        properties.printColumnHeaders = Read<DWORD>(ar) != 0;
    }
}

// ---- Parameter object
//
// Field order of the archive (the parameter's fields by name):
//   WORD version 9;
//   flag bytes: m_bThumbTrack, m_bTabFlag, m_bReadOnly, m_bUndoEnabled, m_bNumberRowHeaders,
//     m_bLetterColHeaders, m_bReadOnly (again), m_bTabFlag (again), m_bDragCols, m_bDragRows, the own-flags
//     of data, print device, properties and styles map, m_bCheckActiveView, m_bUsePrinterMetrics,
//     m_bReadOnlyProtectsData, m_bSmartResize;
//   WORDs m_wSelectionFlags, m_wRowResizeFlags, m_wColResizeFlags; DWORDs m_nFrozenRows, m_nFrozenCols,
//     m_nDefaultColWidth, m_nDefaultRowHeight; m_strTabName; WORDs m_wActivateCell, m_wCurrentCellDisplay,
//     m_nMinTrackRowHeight, m_nMinTrackColWidth, m_wComposeAllFirst; DWORDs m_nHeaderRows, m_nHeaderCols;
//   the owned styles map, data and properties (with the styles map as the document), print device;
//   m_selectedRanges, m_coveredRanges; m_rowHeights, m_colWidths; m_abHiddenRows, m_abHiddenCols;
//   version 2: m_bMoveScrollsAtTop;
//   version 3: m_bSyncCurrentCell, m_bTransparentBackground, DWORDs m_nFrozenColsStart, m_nFrozenColsCount,
//     m_nFrozenColsOrigin;
//   version 4: WORD m_wCurrentCellSelectFlags;
//   version 5: m_bDisableZoom, WORD m_nEnterKeyDirection, DWORD m_nMaxUndoCount;
//   version 6: m_bSelectCurrentCell, m_bSortColsByRowHeader, m_bExcelLikeCurrentCell, m_bExcelLikeFrame,
//     m_bGridLinesAtRightBottom; WORD m_wFloatCellsMode, the float delayed ranges and span pool; WORD
//     m_wMergeCellsMode, the merge delayed ranges, row and column span pools; WORD m_nGridLineStyle;
//   version 8: BYTE m_wExcelLikeFillFlags, m_bDirectCopyPaste, m_bDirectCutPaste;
//   version 9: WORD m_wDisplayFlags.

void CGXGridDocSerializeImp::SerializeGridParam(CGXGridParam& param, CArchive& ar) {
    if (ar.IsStoring()) {
        StoreGridParam(param, ar);
    } else {
        LoadGridParam(param, ar);
    }
}

void CGXGridDocSerializeImp::StoreGridParam(CGXGridParam& param, CArchive& ar) {
    // The newest layout is written whatever the parameter holds, so a new field needs a higher
    // version here and a matching test in LoadGridParam.
    ar << kParamVersion;
    // These 18 bytes are read back by position, so their order is fixed. The read-only and tab
    // flags appear twice. The four own-flags tell the loader which objects to expect further on.
    for (BOOL flag :
         {param.m_bThumbTrack, param.m_bTabFlag, param.m_bReadOnly, param.m_bUndoEnabled,
          param.m_bNumberRowHeaders, param.m_bLetterColHeaders, param.m_bReadOnly, param.m_bTabFlag,
          param.m_bDragCols, param.m_bDragRows, param.m_bOwnData, param.m_bOwnPrintDevice,
          param.m_bOwnProperties, param.m_bOwnStylesMap, param.m_bCheckActiveView, param.m_bUsePrinterMetrics,
          param.m_bReadOnlyProtectsData, param.m_bSmartResize}) {
        WriteFlag(ar, flag);
    }
    ar << param.m_wSelectionFlags << param.m_wRowResizeFlags << param.m_wColResizeFlags;
    ar << param.m_nFrozenRows << param.m_nFrozenCols << static_cast<DWORD>(param.m_nDefaultColWidth)
       << static_cast<DWORD>(param.m_nDefaultRowHeight);
    ar << param.m_strTabName;
    ar << param.m_wActivateCell << param.m_wCurrentCellDisplay
       << static_cast<WORD>(param.m_nMinTrackRowHeight) << static_cast<WORD>(param.m_nMinTrackColWidth)
       << param.m_wComposeAllFirst;
    ar << param.m_nHeaderRows << param.m_nHeaderCols;

    if (param.m_bOwnStylesMap) {
        ar.WriteObject(param.m_pStylesMap);
    }
    {
        // Covers the data and the properties but not the print device. The map is the document
        // even when it is not owned and so was not written.
        DocumentScope document(ar, param.m_pStylesMap);
        if (param.m_bOwnData) {
            ar.WriteObject(param.m_pData);
        }
        if (param.m_bOwnProperties) {
            ar.WriteObject(param.m_pProperties);
        }
    }
    if (param.m_bOwnPrintDevice) {
        ar.WriteObject(param.m_pPrintDevice);
    }
    param.m_selectedRanges.Serialize(ar);
    param.m_coveredRanges.Serialize(ar);
    param.m_rowHeights.Serialize(ar);
    param.m_colWidths.Serialize(ar);
    param.m_abHiddenRows.Serialize(ar);
    param.m_abHiddenCols.Serialize(ar);

    WriteFlag(ar, param.m_bMoveScrollsAtTop);
    WriteFlag(ar, param.m_bSyncCurrentCell);
    WriteFlag(ar, param.m_bTransparentBackground);
    ar << param.m_nFrozenColsStart << param.m_nFrozenColsCount << param.m_nFrozenColsOrigin;
    ar << param.m_wCurrentCellSelectFlags;
    WriteFlag(ar, param.m_bDisableZoom);
    ar << param.m_nEnterKeyDirection << static_cast<DWORD>(param.m_nMaxUndoCount);
    for (BOOL flag : {param.m_bSelectCurrentCell, param.m_bSortColsByRowHeader, param.m_bExcelLikeCurrentCell,
                      param.m_bExcelLikeFrame, param.m_bGridLinesAtRightBottom}) {
        WriteFlag(ar, flag);
    }
    ar << param.m_wFloatCellsMode;
    // The pools may be null; a null object still takes its tag in the archive, so the loader reads
    // an object here in either case.
    ar.WriteObject(param.m_pFloatCellsDelayedRanges);
    ar.WriteObject(param.m_pFloatCellsSpanPool);
    ar << param.m_wMergeCellsMode;
    ar.WriteObject(param.m_pMergeCellsDelayedRanges);
    ar.WriteObject(param.m_pMergeRowsSpanPool);
    ar.WriteObject(param.m_pMergeColsSpanPool);
    ar << param.m_nGridLineStyle;
    // The fill's byte carries its bits (values, styles), not only whether it is on.
    ar << static_cast<BYTE>(param.m_wExcelLikeFillFlags & 0xFF);
    for (BOOL flag : {param.m_bDirectCopyPaste, param.m_bDirectCutPaste}) {
        WriteFlag(ar, flag);
    }
    ar << param.m_wDisplayFlags;
}

void CGXGridDocSerializeImp::LoadGridParam(CGXGridParam& param, CArchive& ar) {
    const WORD version = Read<WORD>(ar);
    CheckVersion(version, kParamVersion, false);
    // Objects the parameter owns are let go before anything is loaded, while borrowed ones stay in
    // use until the archive brings its own. If the archive has no object for a slot that was
    // owned, the slot stays empty.
    if (param.m_bOwnStylesMap) {
        param.SetStylesMap(nullptr, FALSE);
    }
    if (param.m_bOwnData) {
        param.SetData(nullptr, FALSE);
    }
    if (param.m_bOwnProperties) {
        param.SetProperties(nullptr, FALSE);
    }
    if (param.m_bOwnPrintDevice) {
        param.SetPrintDevice(nullptr, FALSE);
    }

    // Read as a block because the own-flags sit in the middle, long before the objects they
    // announce. Positions 1 and 2 are the first copies of the tab and read-only flags; the values
    // used are the second copies, at 7 and 6.
    BOOL flags[18];
    for (BOOL& flag : flags) {
        flag = ReadFlag(ar);
    }
    param.m_bThumbTrack = flags[0];
    param.m_bUndoEnabled = flags[3];
    param.m_bNumberRowHeaders = flags[4];
    param.m_bLetterColHeaders = flags[5];
    param.m_bReadOnly = flags[6];
    param.m_bTabFlag = flags[7];
    param.m_bDragCols = flags[8];
    param.m_bDragRows = flags[9];
    // Kept in locals, since they describe what follows in the archive. The parameter's own flags
    // are given through the TRUE passed with each object.
    const BOOL ownData = flags[10];
    const BOOL ownPrintDevice = flags[11];
    const BOOL ownProperties = flags[12];
    const BOOL ownStylesMap = flags[13];
    param.m_bCheckActiveView = flags[14];
    param.m_bUsePrinterMetrics = flags[15];
    param.m_bReadOnlyProtectsData = flags[16];
    param.m_bSmartResize = flags[17];

    param.m_wSelectionFlags = Read<WORD>(ar);
    param.m_wRowResizeFlags = Read<WORD>(ar);
    param.m_wColResizeFlags = Read<WORD>(ar);
    param.m_nFrozenRows = Read<DWORD>(ar);
    param.m_nFrozenCols = Read<DWORD>(ar);
    param.m_nDefaultColWidth = static_cast<LONG>(Read<DWORD>(ar));
    param.m_nDefaultRowHeight = static_cast<LONG>(Read<DWORD>(ar));
    param.m_strTabName = ReadString(ar);
    param.m_wActivateCell = Read<WORD>(ar);
    param.m_wCurrentCellDisplay = Read<WORD>(ar);
    param.m_nMinTrackRowHeight = Read<WORD>(ar);
    param.m_nMinTrackColWidth = Read<WORD>(ar);
    param.m_wComposeAllFirst = Read<WORD>(ar);
    param.m_nHeaderRows = Read<DWORD>(ar);
    param.m_nHeaderCols = Read<DWORD>(ar);

    if (ownStylesMap) {
        param.SetStylesMap(ReadStylesMapFromArchive(ar), TRUE);
    }
    {
        // Set after the stored map has been put in place, so the data and properties are read
        // against it. Without a stored map the borrowed one, if there is one, serves.
        DocumentScope document(ar, param.m_pStylesMap);
        if (ownData) {
            param.SetData(static_cast<CGXData*>(ar.ReadObject(RUNTIME_CLASS(CGXData))), TRUE);
        }
        if (ownProperties) {
            param.SetProperties(static_cast<CGXProperties*>(ar.ReadObject(RUNTIME_CLASS(CGXProperties))),
                                TRUE);
        }
    }
    if (ownPrintDevice) {
        param.SetPrintDevice(ReadFeatureObject(ar, "CGXPrintDevice").release(), TRUE);
    }
    // Both lists are emptied first so that no earlier range remains among the loaded ones.
    param.m_selectedRanges.DeleteAll();
    param.m_selectedRanges.Serialize(ar);
    param.m_coveredRanges.DeleteAll();
    param.m_coveredRanges.Serialize(ar);
    // The pool is not in the archive. It refers to positions in the covered list, and those
    // changed with the load, so it is rebuilt once the list is complete.
    param.RebuildCoveredCellPool();
    param.m_rowHeights.Serialize(ar);
    param.m_colWidths.Serialize(ar);
    param.m_abHiddenRows.Serialize(ar);
    param.m_abHiddenCols.Serialize(ar);

    // From here on, fields an older archive lacks keep the value the parameter already has. A
    // version 4 archive, for example, stops after m_wCurrentCellSelectFlags and leaves
    // m_bDisableZoom alone. The steps have to stay in rising order, as that is how the fields were
    // appended.
    if (version >= 2) {
        param.m_bMoveScrollsAtTop = ReadFlag(ar);
    }
    if (version >= 3) {
        param.m_bSyncCurrentCell = ReadFlag(ar);
        param.m_bTransparentBackground = ReadFlag(ar);
        param.m_nFrozenColsStart = Read<DWORD>(ar);
        param.m_nFrozenColsCount = Read<DWORD>(ar);
        param.m_nFrozenColsOrigin = Read<DWORD>(ar);
    }
    if (version >= 4) {
        param.m_wCurrentCellSelectFlags = Read<WORD>(ar);
    }
    if (version >= 5) {
        param.m_bDisableZoom = ReadFlag(ar);
        param.m_nEnterKeyDirection = Read<WORD>(ar);
        param.m_nMaxUndoCount = static_cast<LONG>(Read<DWORD>(ar));
    }
    if (version >= 6) {
        param.m_bSelectCurrentCell = ReadFlag(ar);
        param.m_bSortColsByRowHeader = ReadFlag(ar);
        param.m_bExcelLikeCurrentCell = ReadFlag(ar);
        param.m_bExcelLikeFrame = ReadFlag(ar);
        param.m_bGridLinesAtRightBottom = ReadFlag(ar);
        param.m_wFloatCellsMode = Read<WORD>(ar);
        // A pool whose class is not registered can be taken only as null, so an archive with a
        // real pool then fails here with badClass.
        ReplaceObject(param.m_pFloatCellsDelayedRanges, ReadFeatureObject(ar, "CGXDelayedRangePool"));
        ReplaceObject(param.m_pFloatCellsSpanPool, ReadFeatureObject(ar, "CGXSpanCellPool"));
        param.m_wMergeCellsMode = Read<WORD>(ar);
        ReplaceObject(param.m_pMergeCellsDelayedRanges, ReadFeatureObject(ar, "CGXDelayedRangePool"));
        ReplaceObject(param.m_pMergeRowsSpanPool, ReadFeatureObject(ar, "CGXSpanCellPool"));
        ReplaceObject(param.m_pMergeColsSpanPool, ReadFeatureObject(ar, "CGXSpanCellPool"));
        param.m_nGridLineStyle = Read<WORD>(ar);
    }
    if (version == 6 && (param.m_pFloatCellsDelayedRanges || param.m_pMergeCellsDelayedRanges)) {
        // Spans of the older form are evaluated afresh.
        GridLibraryState& state = GridLibraryState::Instance();
        // Both helpers are checked before either is used, so no range is marked as delayed without
        // its spans being dropped too.
        if (!state.delayedRangePoolImp || !state.spanCellPoolImp) {
            AfxThrowArchiveException(CArchiveException::genericException);
        }
        if (param.m_pFloatCellsDelayedRanges) {
            state.delayedRangePoolImp->DelayWholeTable(param.m_pFloatCellsDelayedRanges);
            state.spanCellPoolImp->DeleteAll(param.m_pFloatCellsSpanPool);
        }
        // Merging has one pool of delayed ranges but separate span pools for rows and columns, so
        // both of those are emptied.
        if (param.m_pMergeCellsDelayedRanges) {
            state.delayedRangePoolImp->DelayWholeTable(param.m_pMergeCellsDelayedRanges);
            state.spanCellPoolImp->DeleteAll(param.m_pMergeRowsSpanPool);
            state.spanCellPoolImp->DeleteAll(param.m_pMergeColsSpanPool);
        }
    }
    // Version 7 adds no field: it reads like version 6, except that its stored spans are kept
    // instead of being evaluated again.
    if (version >= 8) {
        // The whole byte is kept, not reduced to 0 or 1. The field is wider, and its upper bits
        // were masked off on storing, so they come back as 0.
        param.m_wExcelLikeFillFlags = Read<BYTE>(ar);
        param.m_bDirectCopyPaste = ReadFlag(ar);
        param.m_bDirectCutPaste = ReadFlag(ar);
    }
    if (version >= 9) {
        param.m_wDisplayFlags = Read<WORD>(ar);
    }
}

// Puts the class above into the library state's docSerializeImp slot. Style serialization is
// installed with it, since the forms above contain styles.
void InstallGridDocSerialize() {
    InstallStyleSerialize();
    InstallAppFeature<CGXGridDocSerializeImp>(GridLibraryState::Instance().docSerializeImp);
}
