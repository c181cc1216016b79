/*
 * Keeps base styles under numeric ids, with two indexes that lead from a name or a string resource
 * to the id. Registering looks for a known id first and then stores a clone, so a style can be
 * replaced while cells go on referring to it by the same id. Archiving, copying and profile access
 * go through the application-wide objects in GridLibraryState. Control names and user attributes
 * are separate tables, each filled once per id.
 */
#include "grid/style/CGXStylesMap.h"

#include "grid/base/GridArchive.h"
#include "grid/base/GridResourceIds.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/SystemColors.h"

#include <iterator>

IMPLEMENT_SERIAL(CGXStylesMap, CObject, 0)

CGXBaseStyleInfo::CGXBaseStyleInfo(const CGXBaseStyleInfo& other)
    : id(other.id), resourceId(other.resourceId), name(other.name),
      style(other.style ? other.style->Clone() : nullptr), system(other.system) {}

CGXUserAttributeInfo::CGXUserAttributeInfo(const CGXUserAttributeInfo& other)
    : id(other.id), name(other.name), style(other.style ? other.style->Clone() : nullptr) {}

CGXStylesMap::CGXStylesMap(CRuntimeClass* styleRuntimeClass)
    : styleClass(styleRuntimeClass ? styleRuntimeClass : RUNTIME_CLASS(CGXStyle)) {}

// The class is taken over here because Assign copies nothing when there is no copy object.
CGXStylesMap::CGXStylesMap(const CGXStylesMap& other) : CObject(), styleClass(other.styleClass) {
    Assign(other);
}

CGXStylesMap::~CGXStylesMap() {
    DeleteAll();
}

void CGXStylesMap::Serialize(CArchive& ar) {
    RequireFeature(GridLibraryState::Instance().docSerializeImp)->SerializeStylesMap(*this, ar);
}

CGXStylesMap& CGXStylesMap::Assign(const CGXStylesMap& other) {
    if (&other != this) {
        // Without the copy object the map keeps its former content; it isn't emptied.
        if (CGXAbstractGridParamCopyOperatorImp* copy = GridLibraryState::Instance().paramCopyOperatorImp) {
            copy->CopyStylesMap(*this, other);
        }
    }
    return *this;
}

void CGXStylesMap::WriteProfile() const {
    if (CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp) {
        profile->WriteStylesMapProfile(*this);
    }
}

BOOL CGXStylesMap::ReadProfile() {
    CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp;
    return profile ? profile->ReadStylesMapProfile(*this) : FALSE;
}

std::unique_ptr<CGXStyle> CGXStylesMap::CreateStyle() const {
    CObject* object = styleClass ? styleClass->CreateObject() : nullptr;
    // The cast gives null both when no object was made and when the class isn't a CGXStyle. Such
    // an object is deleted and a plain CGXStyle returned, so callers can use the result without a
    // test.
    if (auto* style = dynamic_cast<CGXStyle*>(object)) {
        return std::unique_ptr<CGXStyle>(style);
    }
    delete object;
    return std::make_unique<CGXStyle>();
}

WORD CGXStylesMap::RegisterStyle(LPCTSTR name, const CGXStyle& style, BOOL system) {
    const std::u16string key(name ? name : u"");
    WORD id = 0;
    // A known name keeps its id; the system flag passed in then has no effect, since
    // SetBaseStyleRecord changes only the style of an existing record.
    if (const auto found = idByName.find(key); found != idByName.end()) {
        id = found->second;
    } else {
        id = NextStyleId();
        idByName[key] = id;
    }
    SetBaseStyleRecord(id, style, key.c_str(), 0, system);
    return id;
}

bool CGXStylesMap::FindResourceStyle(UINT resourceId, WORD& id) const {
    const auto found = idByResource.find(resourceId);
    if (found == idByResource.end()) {
        return false;
    }
    const auto record = baseStyles.find(found->second);
    // The resource index outlives DeleteBaseStyles while ids restart, so its id may now belong to
    // another style. If a resource had id 2 and id 2 later went to a style registered by name,
    // that record's resource id is 0 and the entry is rejected.
    if (record == baseStyles.end() || record->second.resourceId != resourceId) {
        return false;
    }
    id = found->second;
    return true;
}

WORD CGXStylesMap::RegisterResourceStyle(UINT resourceId, const CGXStyle& style, BOOL system) {
    CString name;
    if (!name.LoadString(resourceId)) {
        name.Format(u"UA%u", resourceId);
    }
    WORD id = 0;
    if (!FindResourceStyle(resourceId, id)) {
        id = NextStyleId();
        idByResource[resourceId] = id;
    }
    // Written for a known resource too, so the string as loaded now also leads to the style.
    idByName[name.str()] = id;
    SetBaseStyleRecord(id, style, name, resourceId, system);
    return id;
}

void CGXStylesMap::SetBaseStyleRecord(WORD id, const CGXStyle& style, LPCTSTR name, UINT resourceId,
                                      BOOL system) {
    auto found = baseStyles.find(id);
    if (found != baseStyles.end()) {
        // The clone is made before the old style is deleted, so the record's own style may be
        // passed in. Pointers that LookupBaseStyle gave out for this id end here.
        found->second.style.reset(style.Clone());
        return;
    }
    CGXBaseStyleInfo& record = baseStyles[id];
    record.id = id;
    record.resourceId = resourceId;
    record.name = name ? name : u"";
    record.style.reset(style.Clone());
    record.system = system;
}

BOOL CGXStylesMap::LookupBaseStyle(WORD id, const CGXStyle*& style) const {
    const auto found = baseStyles.find(id);
    if (found == baseStyles.end()) {
        return FALSE;
    }
    // The map still owns the style; for an unknown id the caller's pointer is left as it was.
    style = found->second.style.get();
    return TRUE;
}

LPCTSTR CGXStylesMap::GetBaseStyleName(WORD id, UINT& resourceId) const {
    const auto found = baseStyles.find(id);
    if (found == baseStyles.end()) {
        resourceId = 0;
        return nullptr;
    }
    resourceId = found->second.resourceId;
    // Points into the record's own string, so it lasts no longer than the record.
    return found->second.name;
}

WORD CGXStylesMap::GetBaseStyleIdByName(LPCTSTR name) const {
    const auto found = idByName.find(name ? name : u"");
    // 0 means unknown, but it is also the first id an empty map hands out.
    return found == idByName.end() ? 0 : found->second;
}

WORD CGXStylesMap::GetBaseStyleIdByResource(UINT resourceId) const {
    WORD id = 0;
    return FindResourceStyle(resourceId, id) ? id : 0;
}

POSITION CGXStylesMap::GetFirstStylePosition() const {
    // Counting starts at 1 because a null position marks the end.
    return idByName.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(1));
}

void CGXStylesMap::GetNextStyle(POSITION& position, WORD& id, CString& name, UINT& resourceId,
                                const CGXStyle*& style) const {
    // The position is the 1-based index of the next name.
    const auto index = reinterpret_cast<INT_PTR>(position);
    if (index <= 0 || index > static_cast<INT_PTR>(idByName.size())) {
        position = nullptr;
        return;
    }
    // Names come in the map's sorted order, and the index is counted from the start on each call.
    // With three names the positions run 1, 2, 3, then null. Adding or removing names during a
    // walk shifts the indexes, so entries may be repeated or skipped.
    const auto entry = std::next(idByName.begin(), index - 1);
    name = CString(entry->first);
    id = entry->second;
    // Without a record, style and resourceId keep what the caller had in them, so set them before
    // each call.
    if (const auto record = baseStyles.find(id); record != baseStyles.end()) {
        style = record->second.style.get();
        resourceId = record->second.resourceId;
    }
    position =
        index < static_cast<INT_PTR>(idByName.size()) ? reinterpret_cast<POSITION>(index + 1) : nullptr;
}

void CGXStylesMap::RegisterControl(WORD controlId) {
    if (controlNames.count(controlId)) {
        return;
    }
    CString name;
    if (!name.LoadString(controlId)) {
        // Thrown before anything is stored, so a later call with the same id tries again.
        AfxThrowResourceException();
    }
    controlNames[controlId] = name;
}

void CGXStylesMap::RegisterUserAttribute(WORD attributeId, const CGXStyle* style) {
    if (userAttributes.count(attributeId)) {
        return;
    }
    CString name;
    if (!name.LoadString(attributeId)) {
        AfxThrowResourceException();
    }
    CGXUserAttributeInfo record;
    record.id = attributeId;
    record.name = name;
    record.style = CreateStyle();
    if (style) {
        *record.style = *style;
    }
    // The record enters the table only when complete, so an exception above leaves no partial
    // entry.
    userAttributes.emplace(attributeId, std::move(record));
}

void CGXStylesMap::DeleteAll() {
    DeleteBaseStyles();
    DeleteControlNames();
    userAttributes.clear();
}

void CGXStylesMap::DeleteBaseStyles() {
    baseStyles.clear();
    idByName.clear();
    // Ids held by cells or in standardStyleId and its siblings may name a different style once new
    // ones are registered.
    nextStyleId = 0;
}

// One work style serves all three registrations, which is possible because each stores a clone. On
// a map without base styles whose ids start at 0 they get 0, 1 and 2; a repeated call finds them
// by resource id and replaces just their styles.
void CGXStylesMap::CreateStandardStyles() {
    const GridLibraryState& state = GridLibraryState::Instance();
    const bool headerBorders = state.optionLineMode && state.optionHeaderLook;
    std::unique_ptr<CGXStyle> style = CreateStyle();

    style->SetDefault();
    style->SetFont(CGXFont().SetDefault().SetSize(8), kMergeOverride);
    standardStyleId = RegisterResourceStyle(IDS_GRID_STYLE_STANDARD, *style, TRUE);

    // Drops the defaults, so the header style includes only what is set below.
    style->ClearAll();
    if (headerBorders) {
        style->SetBorders(kBorderAll, CGXPenValue(PS_NULL, 1, RGB(0, 0, 0)));
    }
    style->SetFont(CGXFont().SetWeight(700), kMergeOverride);
    style->SetInteriorColor(SystemColorValue(COLOR_BTNFACE));
    // 1 and 4 are the centred settings of the two alignments.
    style->SetHorizontalAlignment(1);
    style->SetVerticalAlignment(4);
    style->SetControlId(IDS_GRID_CTRL_HEADER);
    columnHeaderStyleId = RegisterResourceStyle(IDS_GRID_STYLE_COLUMN_HEADER, *style, TRUE);

    // Needed so that the bold font and centring of the column header don't carry over to the row
    // header.
    style->ClearAll();
    if (headerBorders) {
        style->SetBorders(kBorderAll, CGXPenValue(PS_NULL, 1, RGB(0, 0, 0)));
    }
    style->SetControlId(IDS_GRID_CTRL_HEADER);
    style->SetInteriorColor(SystemColorValue(COLOR_BTNFACE));
    rowHeaderStyleId = RegisterResourceStyle(IDS_GRID_STYLE_ROW_HEADER, *style, TRUE);
}

CGXStylesMap* ReadStylesMapFromArchive(CArchive& ar) {
    // The static cast relies on ReadObject checking the object against the class passed to it.
    return static_cast<CGXStylesMap*>(ar.ReadObject(RUNTIME_CLASS(CGXStylesMap)));
}
