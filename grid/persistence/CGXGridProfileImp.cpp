/*
 * Saves styles, fonts, the styles map and the grid properties as texts in the application's
 * profile, and reads them back. Everything passes through the small Profile wrapper, which hides
 * whether the profile has nested registry sections or the flat layout, and which checks numbers on
 * reading. A styles map is saved as one section for each style, and those sections are written and
 * read by the style functions. Attributes that a style does not include have their key deleted, so
 * on reading a missing key means "not included". Damaged or out-of-range values are skipped one by
 * one, without failing the whole read.
 */
#include "grid/persistence/CGXGridProfileImp.h"

#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/runtime/GridNumberText.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/WideRuntime.h"
#include "platform/framework/CWinApp.h"
#include "platform/registry/Registry.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>
#include <vector>

namespace {

// The application's profile as the profile code needs it: texts by section and key, and the names below a
// section in either layout.
class Profile {
public:
    // Does not own the application object and accepts null. The other members that use the object
    // do so without a test, so callers must ask IsValid first.
    explicit Profile(CWinApp* app) : m_app(app) {}

    bool IsValid() const { return m_app != nullptr; }
    // Registry layout with nested sections, or the flat layout of INI files.
    bool UsesRegistry() const { return m_app->m_pszRegistryKey != nullptr; }

    // A null value deletes the key.
    void Write(LPCTSTR section, LPCTSTR key, LPCTSTR value) const { m_app->WriteProfileString(section, key, value); }
    // Numbers are stored as decimal text, the form ParseNumber takes back.
    void WriteNumber(LPCTSTR section, LPCTSTR key, long value) const {
        CString text;
        text.Format(u"%ld", value);
        Write(section, key, text);
    }
    // Missing or empty: nothing.
    std::optional<CString> Read(LPCTSTR section, LPCTSTR key) const {
        // A missing key also reads as an empty text, so the two cases cannot be told apart here.
        // Code that must tell them apart has to look the key up in Names, as ReadPropertiesProfile
        // does for user properties.
        CString text = m_app->GetProfileString(section, key);
        if (text.IsEmpty()) {
            return std::nullopt;
        }
        return text;
    }
    // A whole decimal number within [low, high]; anything else is skipped.
    std::optional<long> ReadNumber(LPCTSTR section, LPCTSTR key, long low, long high) const {
        const std::optional<CString> text = Read(section, key);
        if (!text) {
            return std::nullopt;
        }
        return ParseNumber(*text, low, high);
    }
    // A colour value: up to ten digits within 32 bits.
    static std::optional<DWORD> ParseUnsigned(CString text) {
        text.TrimLeft();
        text.TrimRight();
        // Ten digits are enough for 4294967295 but can also spell 9999999999, so the value is read
        // in 64 bits and compared with the 32-bit limit afterwards. A sign is refused because only
        // digits are allowed.
        if (text.IsEmpty() || text.GetLength() > 10 || text.SpanIncluding(u"0123456789") != text) {
            return std::nullopt;
        }
        const unsigned long long value = wcstoull(text, nullptr, 10);
        if (value > 0xFFFFFFFFull) {
            return std::nullopt;
        }
        return static_cast<DWORD>(value);
    }
    static std::optional<long> ParseNumber(CString text, long low, long high) {
        text.TrimLeft();
        text.TrimRight();
        // The scan starts behind an optional sign. Empty text and a sign alone are both caught by
        // the next test, because the start then equals the length. The limit of 11 characters
        // leaves room for -2147483648.
        int at = (!text.IsEmpty() && (text[0] == u'-' || text[0] == u'+')) ? 1 : 0;
        if (at == text.GetLength() || text.GetLength() > 11) {
            return std::nullopt;
        }
        for (; at < text.GetLength(); ++at) {
            if (text[at] < u'0' || text[at] > u'9') {
                return std::nullopt;
            }
        }
        const long value = _wtol(text);
        if (value < low || value > high) {
            return std::nullopt;
        }
        return value;
    }

    // The subkeys (registry layout) or the keys (flat layout) of a section; nullopt when the section is
    // missing.
    std::optional<std::vector<CString>> Names(LPCTSTR section, bool subkeys) const {
        // Opening does not create the section, so a missing one is reported as nullopt, while a
        // section that exists but holds nothing gives an empty list. Callers treat the two
        // differently.
        HKEY key = OpenSection(section);
        if (!key) {
            return std::nullopt;
        }
        std::vector<CString> names;
        for (DWORD index = 0;; ++index) {
            WCHAR name[REG_MAX_KEY_NAME + 1] = {};
            LONG rc = 0;
            if (subkeys) {
                rc = RegEnumKeyW(key, index, name, REG_MAX_KEY_NAME + 1);
            } else {
                // RegEnumValueW takes the buffer size in this variable and returns the name's
                // length in it, so it must be set again on every pass.
                DWORD length = REG_MAX_KEY_NAME + 1;
                rc = RegEnumValueW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
            }
            // Any result but success ends the listing, and the names gathered so far are returned.
            if (rc != ERROR_SUCCESS) {
                break;
            }
            names.emplace_back(name);
        }
        RegCloseKey(key);
        return names;
    }
    void DeleteSubkeys(LPCTSTR section) const {
        // The names are collected before anything is deleted, since removing keys during an
        // enumeration by index would shift the ones that follow and skip some.
        const std::optional<std::vector<CString>> names = Names(section, true);
        if (!names) {
            return;
        }
        HKEY key = OpenSection(section);
        for (const CString& name : *names) {
            // Takes the subkey with everything below it. Values that stand directly in the section
            // are left alone.
            RegDeleteTreeW(key, name);
        }
        RegCloseKey(key);
    }
    // A null key name makes WriteProfileString remove the whole section. Only the flat layout uses
    // this; the registry layout goes through DeleteSubkeys.
    void DeleteSection(LPCTSTR section) const { m_app->WriteProfileString(section, nullptr, nullptr); }

private:
    HKEY OpenSection(LPCTSTR section) const {
        HKEY app = m_app->GetAppRegistryKey();
        if (!app) {
            return nullptr;
        }
        HKEY key = nullptr;
        const LONG rc = RegOpenKeyExW(app, section, 0, KEY_READ | KEY_WRITE, &key);
        // The key of the section stays valid after its parent is closed. The caller gets a handle
        // of its own and must close it.
        RegCloseKey(app);
        return rc == ERROR_SUCCESS ? key : nullptr;
    }

    CWinApp* m_app;
};

// Built anew for each operation from the current application object, which may be null.
Profile AppProfile() {
    return Profile(AfxGetApp());
}

bool IsEmptySection(LPCTSTR section) {
    return !section || !*section;
}

// A base style's key name: "#" and the id of the string that names it, else its name.
CString BaseStyleKeyName(const CString& name, UINT resourceId) {
    if (resourceId == 0) {
        return name;
    }
    // The id 500, for example, gives "#500". Readers recognise the form by its first character and
    // parse the rest as a number.
    CString key;
    key.Format(u"#%u", resourceId);
    return key;
}

// Line feeds as a backslash and "n", backslashes doubled, carriage returns dropped.
CString EscapeChoices(const CString& text) {
    // The result stays on one line. Doubling matters for a text such as C:\new: it is stored as
    // C:\\new, so that its backslash and "n" are not read back as a line break.
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const TCHAR c = text[i];
        if (c == u'\n') {
            out += u"\\n";
        } else if (c == u'\\') {
            out += u"\\\\";
        } else if (c != u'\r') {
            out += c;
        }
    }
    return out;
}

// A backslash and "n" becomes CR LF, a doubled backslash one backslash.
CString UnescapeChoices(const CString& text) {
    CString out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const TCHAR c = text[i];
        // The second character must exist and be one of the two escapes; a backslash at the end or
        // before another character is kept as it is. Stepping over the second character keeps a
        // doubled backslash followed by "n" from being taken for a line break. A line break stored
        // from a bare line feed comes back as CR LF.
        if (c == u'\\' && i + 1 < text.GetLength() && (text[i + 1] == u'n' || text[i + 1] == u'\\')) {
            out += text[++i] == u'n' ? CString(u"\r\n") : CString(u"\\");
        } else {
            out += c;
        }
    }
    return out;
}

// The position is the side number handed to GetBorders and SetBorders, so the order must not
// change.
const LPCTSTR kBorderKeys[4] = {u"Top", u"Left", u"Bottom", u"Right"};

// The flag attributes with their keys, setters and getters, in the writer's order around the others.
struct FlagKey {
    // One row serves both directions through its member pointers. The key texts are the stored
    // format, so changing one loses the values already saved under it.
    LPCTSTR key;
    int attribute;
    BOOL (CGXStyle::*get)() const;
    CGXStyle& (CGXStyle::*set)(BOOL);
};
const FlagKey kFlagsFirst[] = {
    {u"ReadOnly", kStyleReadOnly, &CGXStyle::GetReadOnly, &CGXStyle::SetReadOnly},
    {u"FloatCell", kStyleFloatCell, &CGXStyle::GetFloatCell, &CGXStyle::SetFloatCell},
    {u"FloodCell", kStyleFloodCell, &CGXStyle::GetFloodCell, &CGXStyle::SetFloodCell},
};
const FlagKey kFlagsScrollbar[] = {
    {u"VerticalScrollbar", kStyleVerticalScrollbar, &CGXStyle::GetVerticalScrollbar,
     &CGXStyle::SetVerticalScrollbar},
};
const FlagKey kFlagsSecond[] = {
    {u"WrapText", kStyleWrapText, &CGXStyle::GetWrapText, &CGXStyle::SetWrapText},
    {u"AutoSize", kStyleAutoSize, &CGXStyle::GetAutoSize, &CGXStyle::SetAutoSize},
    {u"AllowEnter", kStyleAllowEnter, &CGXStyle::GetAllowEnter, &CGXStyle::SetAllowEnter},
    {u"Enabled", kStyleEnabled, &CGXStyle::GetEnabled, &CGXStyle::SetEnabled},
    {u"TriState", kStyleTriState, &CGXStyle::GetTriState, &CGXStyle::SetTriState},
};

// The numeric attributes with their keys and the values they may take.
struct NumberKey {
    // The limits are applied on reading only; the writer stores what the style returns.
    LPCTSTR key;
    int attribute;
    long low;
    long high;
};
// A range may be wider than the set of real values. VerticalAlignment lets 3 through here, and
// SetNumberAttribute then drops it. The upper limit 0xFFFF makes the later casts to WORD lossless.
const NumberKey kNumbers[] = {
    {u"HorizontalAlignment", kStyleHorizontalAlignment, 0, 2},
    {u"VerticalAlignment", kStyleVerticalAlignment, 0, 8},
    {u"MergeCell", kStyleMergeCell, 0, 7},
    {u"Draw3dFrame", kStyleDraw3dFrame, 0, 3},
    {u"ControlId", kStyleControlId, 0, 0xFFFF},
    {u"MaxLength", kStyleMaxLength, 0, 0xFFFF},
    {u"Format", kStyleFormat, 0, 31},
    {u"Places", kStylePlaces, 0, 15},
};

// The default case stands for kStylePlaces. An attribute added to kNumbers needs its own case here
// and in SetNumberAttribute, or it would be stored and loaded as the places value.
long GetNumberAttribute(const CGXStyle& style, int attribute) {
    switch (attribute) {
    case kStyleHorizontalAlignment: return style.GetHorizontalAlignment();
    case kStyleVerticalAlignment: return style.GetVerticalAlignment();
    case kStyleMergeCell: return style.GetMergeCell();
    case kStyleDraw3dFrame: return style.GetDraw3dFrame();
    case kStyleControlId: return style.GetControlId();
    case kStyleMaxLength: return style.GetMaxLength();
    case kStyleFormat: return style.GetFormat();
    default: return style.GetPlaces();
    }
}

void SetNumberAttribute(CGXStyle& style, int attribute, long value) {
    switch (attribute) {
    case kStyleHorizontalAlignment: style.SetHorizontalAlignment(static_cast<int>(value)); break;
    case kStyleVerticalAlignment:
        // Only top, centred and bottom are values.
        if (value == 0 || value == 4 || value == 8) {
            style.SetVerticalAlignment(static_cast<int>(value));
        }
        break;
    case kStyleMergeCell: style.SetMergeCell(static_cast<int>(value)); break;
    case kStyleDraw3dFrame: style.SetDraw3dFrame(static_cast<int>(value)); break;
    // The cast cannot cut anything off, because the reader has already limited the value to
    // 0xFFFF.
    case kStyleControlId: style.SetControlId(static_cast<WORD>(value)); break;
    case kStyleMaxLength: style.SetMaxLength(static_cast<WORD>(value)); break;
    case kStyleFormat: style.SetFormat(static_cast<int>(value)); break;
    default: style.SetPlaces(static_cast<int>(value)); break;
    }
}

const NumberKey& NumberKeyOf(int attribute) {
    for (const NumberKey& entry : kNumbers) {
        if (entry.attribute == attribute) {
            return entry;
        }
    }
    // Not reached by the calls in WriteStyleProfile, which pass only attributes listed in the
    // table.
    return kNumbers[0];
}

void WriteNumberKey(const Profile& profile, LPCTSTR section, const CGXStyle& style, int attribute) {
    const NumberKey& entry = NumberKeyOf(attribute);
    if (style.GetInclude(attribute)) {
        profile.WriteNumber(section, entry.key, GetNumberAttribute(style, attribute));
    } else {
        // Deleting the key keeps a value from an earlier save from coming back for an attribute
        // the style no longer includes.
        profile.Write(section, entry.key, nullptr);
    }
}

void WriteFlagKeys(const Profile& profile, LPCTSTR section, const CGXStyle& style, const FlagKey* flags,
                   size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (style.GetInclude(flags[i].attribute)) {
            profile.WriteNumber(section, flags[i].key, (style.*flags[i].get)() ? 1 : 0);
        } else {
            profile.Write(section, flags[i].key, nullptr);
        }
    }
}

void ReadFlagKeys(const Profile& profile, LPCTSTR section, CGXStyle& style, const FlagKey* flags,
                  size_t count) {
    for (size_t i = 0; i < count; ++i) {
        // Anything but 0 or 1 is treated like a missing key, and the attribute stays as it was,
        // which is "not included" after ClearAll.
        if (const std::optional<long> value = profile.ReadNumber(section, flags[i].key, 0, 1)) {
            (style.*flags[i].set)(*value != 0);
        }
    }
}

// A text key, or the key deleted when the attribute is not included.
void WriteTextKey(const Profile& profile, LPCTSTR section, LPCTSTR key, BOOL included, const CString& text) {
    // The cast gives both branches of the conditional a pointer type. The text argument is worked
    // out by the caller even when it is not included, and is then ignored.
    profile.Write(section, key, included ? static_cast<LPCTSTR>(text) : nullptr);
}

} // namespace

// Writes nothing when there is no application object or the section is null or empty. The map is
// needed only to turn the base style's id into a name and may be null.
void CGXGridProfileImp::WriteStyleProfile(const CGXStyle& style, LPCTSTR section, const CGXStylesMap* map) {
    const Profile profile = AppProfile();
    if (!profile.IsValid() || IsEmptySection(section)) {
        return;
    }
    WriteNumberKey(profile, section, style, kStyleHorizontalAlignment);
    WriteNumberKey(profile, section, style, kStyleVerticalAlignment);
    WriteFlagKeys(profile, section, style, kFlagsFirst, std::size(kFlagsFirst));
    WriteNumberKey(profile, section, style, kStyleMergeCell);
    WriteNumberKey(profile, section, style, kStyleDraw3dFrame);
    WriteNumberKey(profile, section, style, kStyleControlId);
    WriteNumberKey(profile, section, style, kStyleMaxLength);
    WriteFlagKeys(profile, section, style, kFlagsScrollbar, std::size(kFlagsScrollbar));

    CString baseStyle;
    UINT resourceId = 0;
    // The name stays null when there is no map, no included base style, or no name for the id. The
    // BaseStyle key is then deleted. Storing a name instead of the id lets the reference be found
    // in a map that numbers its styles differently.
    LPCTSTR baseName = map && style.GetIncludeBaseStyle() ? map->GetBaseStyleName(style.GetBaseStyle(), resourceId)
                                                          : nullptr;
    if (baseName) {
        baseStyle = BaseStyleKeyName(baseName, resourceId);
    }
    WriteTextKey(profile, section, u"BaseStyle", baseName != nullptr, baseStyle);

    // A system colour goes as its present red, green and blue.
    const COLORREF color = style.GetTextColor();
    CString colorText;
    // Three decimal numbers with blanks between them; pure red gives "255 0 0". The reader demands
    // all three.
    colorText.Format(u"%d %d %d", static_cast<int>(GetRValue(color)), static_cast<int>(GetGValue(color)),
                     static_cast<int>(GetBValue(color)));
    WriteTextKey(profile, section, u"TextColor", style.GetIncludeTextColor(), colorText);

    WriteFlagKeys(profile, section, style, kFlagsSecond, std::size(kFlagsSecond));
    WriteTextKey(profile, section, u"Value", style.GetIncludeValue(), style.GetValue());
    WriteTextKey(profile, section, u"Interior", style.GetIncludeInterior(), style.GetInterior().GetDescription());
    WriteNumberKey(profile, section, style, kStyleFormat);
    WriteNumberKey(profile, section, style, kStylePlaces);
    WriteTextKey(profile, section, u"ChoicesList", style.GetIncludeChoicesList(),
                 EscapeChoices(style.GetChoicesList()));
    if (style.GetIncludeFont()) {
        WriteFontProfile(style.GetFont(), section, u"Font");
    } else {
        profile.Write(section, u"Font", nullptr);
    }
    WriteTextKey(profile, section, u"Borders", style.GetIncludeBorders(), CString(u"1"));
    // The side keys are left untouched when the borders are not included. That does no harm,
    // because the reader looks at them only when the Borders key holds "1".
    if (style.GetIncludeBorders()) {
        for (int side = 0; side < 4; ++side) {
            const CGXPenValue& pen = style.GetBorders(side);
            WriteTextKey(profile, section, kBorderKeys[side], pen.IsIncluded(), pen.GetDescription());
        }
    }
    // The attributes write their own keys. The reader looks for "UA" and the attribute's id, such
    // as UA5.
    if (style.GetIncludeUserAttributes() && style.GetUserAttributes()) {
        style.GetUserAttributes()->WriteProfile(section);
    }
}

// TRUE means only that the profile could be asked. A section that does not exist also gives TRUE,
// with the style cleared. On FALSE the style is unchanged.
BOOL CGXGridProfileImp::ReadStyleProfile(CGXStyle& style, LPCTSTR section, const CGXStylesMap* map) {
    const Profile profile = AppProfile();
    if (!profile.IsValid() || IsEmptySection(section)) {
        return FALSE;
    }
    // Needed because the code below only ever sets attributes; without it, values from before the
    // call would survive where the profile has no key.
    style.ClearAll();
    for (const NumberKey& entry : kNumbers) {
        if (const std::optional<long> value = profile.ReadNumber(section, entry.key, entry.low, entry.high)) {
            SetNumberAttribute(style, entry.attribute, *value);
        }
    }
    ReadFlagKeys(profile, section, style, kFlagsFirst, std::size(kFlagsFirst));
    ReadFlagKeys(profile, section, style, kFlagsSecond, std::size(kFlagsSecond));
    ReadFlagKeys(profile, section, style, kFlagsScrollbar, std::size(kFlagsScrollbar));

    // Taking the first character is allowed because Read does not return an empty text. Without a
    // map neither names nor string ids can be resolved, so the key is passed over.
    if (const std::optional<CString> text = profile.Read(section, u"BaseStyle"); text && map) {
        // An unknown name gives 0; a "#" without a string id is damaged and skipped.
        if ((*text)[0] != u'#') {
            style.SetBaseStyle(map->GetBaseStyleIdByName(*text));
        } else if (const std::optional<long> resourceId = Profile::ParseNumber(text->Mid(1), 1, 0xFFFF)) {
            style.SetBaseStyle(map->GetBaseStyleIdByResource(static_cast<UINT>(*resourceId)));
        }
    }
    if (const std::optional<CString> text = profile.Read(section, u"TextColor")) {
        long rgb[3] = {};
        if (ReadBlankSeparatedNumbers(*text, rgb, 3) == 3) {
            // The masks keep each part in a byte: 300 would become 44 instead of spilling into the
            // next colour.
            style.SetTextColor(RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF));
        }
    }
    if (const std::optional<CString> text = profile.Read(section, u"Value")) {
        style.SetValue(*text);
    }
    if (const std::optional<CString> text = profile.Read(section, u"Interior")) {
        long fields[9] = {};
        // The numbers are parsed only to count them. A text with fewer than five is damaged and
        // leaves the interior not included; otherwise the brush parses the text itself.
        if (ReadBlankSeparatedNumbers(*text, fields, 9) >= 5) {
            CGXBrushValue brush;
            style.SetInterior(brush.SetDescription(*text));
        }
    }
    if (const std::optional<CString> text = profile.Read(section, u"ChoicesList")) {
        style.SetChoicesList(UnescapeChoices(*text));
    }
    CGXFont font;
    if (ReadFontProfile(font, section, u"Font")) {
        style.SetFont(font);
    }
    // A missing key gives an empty text here, which is not "1", so the sides are skipped.
    if (profile.Read(section, u"Borders").value_or(CString()) == CString(u"1")) {
        for (int side = 0; side < 4; ++side) {
            const std::optional<CString> text = profile.Read(section, kBorderKeys[side]);
            long fields[6] = {};
            // As with the interior, the count only filters out damaged texts, and each side is
            // judged alone: one bad pen does not cost the others.
            if (text && ReadBlankSeparatedNumbers(*text, fields, 6) >= 5) {
                CGXPenValue pen;
                style.SetBorders(side, pen.SetDescription(*text));
            }
        }
    }
    if (map) {
        // The map's list of known attributes drives the search, so keys for ids the map does not
        // know are ignored.
        for (const auto& [id, info] : map->GetUserAttributeInfoMap()) {
            CString key;
            key.Format(u"UA%u", static_cast<unsigned>(id));
            if (const std::optional<CString> text = profile.Read(section, key)) {
                style.SetUserAttribute(id, *text);
            }
        }
    }
    return TRUE;
}

void CGXGridProfileImp::WriteFontProfile(const CGXFont& font, LPCTSTR section, LPCTSTR key) {
    const Profile profile = AppProfile();
    if (profile.IsValid() && !IsEmptySection(section) && key && *key) {
        profile.Write(section, key, font.GetDescription());
    }
}

// On FALSE the font is untouched, which lets ReadStyleProfile leave the attribute not included
// when there is no Font key.
BOOL CGXGridProfileImp::ReadFontProfile(CGXFont& font, LPCTSTR section, LPCTSTR key) {
    const Profile profile = AppProfile();
    if (!profile.IsValid() || IsEmptySection(section) || !key || !*key) {
        return FALSE;
    }
    const std::optional<CString> text = profile.Read(section, key);
    if (!text) {
        return FALSE;
    }
    font.SetDescription(*text);
    return TRUE;
}

// The section comes from the map itself; an empty one means the map is not saved.
void CGXGridProfileImp::WriteStylesMapProfile(const CGXStylesMap& map) {
    const Profile profile = AppProfile();
    const CString& section = map.profileSection;
    if (!profile.IsValid() || section.IsEmpty()) {
        return;
    }
    // Both layouts are cleared first, so that styles since removed from the map are no longer
    // listed. For a section "Styles" and a style "Total" the attributes go to Styles\Total in the
    // registry layout and to Styles.Total in the flat one.
    const bool registry = profile.UsesRegistry();
    if (registry) {
        profile.DeleteSubkeys(section);
    } else {
        profile.DeleteSection(section);
    }
    for (const auto& [id, record] : map.baseStyles) {
        // A record without a style is not listed at all, so reading does not bring it back.
        if (!record.style) {
            continue;
        }
        const CString keyName = BaseStyleKeyName(record.name, record.resourceId);
        if (registry) {
            record.style->WriteProfile(section + u"\\" + keyName, &map);
        } else {
            // The flat layout cannot list sections below another, so the main section holds one
            // key for each style as its table of contents. The reader uses the key's name and not
            // the "1".
            profile.Write(section, keyName, u"1");
            record.style->WriteProfile(section + u"." + keyName, &map);
        }
    }
}

// Adds the stored styles to the map without emptying it first. FALSE means there was nothing to
// read, and the map is then unchanged.
BOOL CGXGridProfileImp::ReadStylesMapProfile(CGXStylesMap& map) {
    const Profile profile = AppProfile();
    const CString section = map.profileSection;
    if (!profile.IsValid() || section.IsEmpty()) {
        return FALSE;
    }
    const bool registry = profile.UsesRegistry();
    // The same call finds the style names in both layouts: subkeys in the registry, keys of the
    // main section in the flat form.
    const std::optional<std::vector<CString>> names = profile.Names(section, registry);
    if (!names || names->empty()) {
        return FALSE;
    }
    for (const CString& name : *names) {
        // The style lives for one pass only and is handed to the map by reference.
        std::unique_ptr<CGXStyle> style = map.CreateStyle();
        style->ReadProfile(section + (registry ? u"\\" : u".") + name, &map);
        if (name[0] != u'#') {
            map.RegisterStyle(name, *style, FALSE);
        } else if (const std::optional<long> resourceId = Profile::ParseNumber(name.Mid(1), 1, 0xFFFF)) {
            // A "#" name whose rest is not a number from 1 to 0xFFFF is passed over, and its style
            // is discarded.
            map.RegisterResourceStyle(static_cast<UINT>(*resourceId), *style, FALSE);
        }
    }
    // Looked up again after the loop, because registering may have added the records they stand
    // for.
    map.standardStyleId = map.GetBaseStyleIdByResource(IDS_GRID_STYLE_STANDARD);
    map.columnHeaderStyleId = map.GetBaseStyleIdByResource(IDS_GRID_STYLE_COLUMN_HEADER);
    map.rowHeaderStyleId = map.GetBaseStyleIdByResource(IDS_GRID_STYLE_ROW_HEADER);
    // Whatever the profile lacked of the standard style takes the library default.
    if (const auto standard = map.baseStyles.find(map.standardStyleId);
        standard != map.baseStyles.end() && standard->second.resourceId == IDS_GRID_STYLE_STANDARD &&
        standard->second.style) {
        // The conditions above make sure that the id really leads to the standard style's record,
        // so the defaults are not filled into some other style when the standard one is absent.
        CGXStyle defaults;
        defaults.SetDefault();
        standard->second.style->MergeStyle(defaults, kMergeFill);
    }
    return TRUE;
}

namespace {

// The writer and the reader both walk these tables, so a flag added to one of them is saved and
// loaded without further code.
struct PropertyFlag {
    LPCTSTR key;
    BOOL CGXProperties::*member;
};
const PropertyFlag kLineFlags[] = {
    {u"MarkColumnHeader", &CGXProperties::markColumnHeader}, {u"MarkRowHeader", &CGXProperties::markRowHeader},
    {u"3dHeader", &CGXProperties::threeDHeader},             {u"HorizontalLines", &CGXProperties::horizontalLines},
    {u"VerticalLines", &CGXProperties::verticalLines},
};
const PropertyFlag kPrintFlags[] = {
    {u"Page Order", &CGXProperties::pageOrder},
    {u"Print Vertical Lines", &CGXProperties::printVerticalLines},
    {u"Print Horizontal Lines", &CGXProperties::printHorizontalLines},
    {u"Print Only Black&White", &CGXProperties::printBlackAndWhite},
    {u"Print Row Headers", &CGXProperties::printRowHeaders},
    {u"Print Column Headers", &CGXProperties::printColumnHeaders},
    {u"Center Vertical", &CGXProperties::centerVertical},
    {u"Center Horizontal", &CGXProperties::centerHorizontal},
    {u"Print Frame", &CGXProperties::printFrame},
};

} // namespace

void CGXGridProfileImp::WritePropertiesProfile(const CGXProperties& properties) {
    const Profile profile = AppProfile();
    const CString& section = properties.profileSection;
    if (!profile.IsValid() || section.IsEmpty()) {
        return;
    }
    const auto writeNumber = [&](LPCTSTR key, long value) { profile.WriteNumber(section, key, value); };
    // The colour names are themselves the keys. The loop stops at the shorter of the two arrays,
    // so a name without a colour is not touched.
    for (INT_PTR i = 0; i < properties.colorNames.GetSize() && i < properties.colors.GetSize(); ++i) {
        CString text;
        // Written unsigned because ParseUnsigned refuses a minus sign; 0xFF000000 goes out as
        // 4278190080.
        text.Format(u"%lu", static_cast<unsigned long>(properties.colors[i]));
        profile.Write(section, properties.colorNames[i], text);
    }
    for (const PropertyFlag& flag : kLineFlags) {
        writeNumber(flag.key, properties.*flag.member);
    }
    for (const auto& [id, entry] : properties.GetUserProperties()) {
        // Only entries whose style includes a value are stored, under keys such as UP7 for the id
        // 7.
        if (entry.style && entry.style->GetIncludeValue()) {
            CString key;
            key.Format(u"UP%u", static_cast<unsigned>(id));
            profile.Write(section, key, entry.style->GetValue());
        }
    }
    for (const PropertyFlag& flag : kPrintFlags) {
        writeNumber(flag.key, properties.*flag.member);
    }
    CString margins;
    // The four margins share one key, in array order and separated by commas, which is what
    // ReadCommaSeparated splits again.
    margins.Format(u"%ld,%ld,%ld,%ld", static_cast<long>(properties.margins[0]),
                   static_cast<long>(properties.margins[1]), static_cast<long>(properties.margins[2]),
                   static_cast<long>(properties.margins[3]));
    profile.Write(section, u"Margins", margins);
    writeNumber(u"Start Page Numbering", properties.startPageNumber);
    CString distances;
    distances.Format(u"%ld,%ld", static_cast<long>(properties.headerDistance),
                     static_cast<long>(properties.footerDistance));
    profile.Write(section, u"Distances", distances);
}

namespace {

// Up to `count` comma-separated integers; each later one only when a comma follows the one before. Reading
// stops at the first field that is not a number.
int ReadCommaSeparated(const CString& text, LONG* values, int count) {
    // Only the fields read are stored, so the later elements keep what the caller put there.
    // "10,20,x,40" sets the first two and returns 2; "10," sets one, since the empty field after
    // the comma is not a number. Blanks around a number are allowed because ParseNumber trims
    // them.
    int read = 0;
    int start = 0;
    while (read < count) {
        const int comma = text.Find(u',', start);
        const CString field = comma < 0 ? text.Mid(start) : text.Mid(start, comma - start);
        const std::optional<long> value = Profile::ParseNumber(field, LONG_MIN, LONG_MAX);
        if (!value) {
            break;
        }
        values[read++] = *value;
        if (comma < 0) {
            break;
        }
        start = comma + 1;
    }
    return read;
}

} // namespace

BOOL CGXGridProfileImp::ReadPropertiesProfile(CGXProperties& properties) {
    const Profile profile = AppProfile();
    const CString section = properties.profileSection;
    if (!profile.IsValid() || section.IsEmpty()) {
        return FALSE;
    }
    const std::optional<std::vector<CString>> keys = profile.Names(section, false);
    // In the registry layout an existing section counts as found even when it holds no keys. In
    // the flat layout at least one key is required.
    if (!keys || (!profile.UsesRegistry() && keys->empty())) {
        return FALSE;
    }
    for (INT_PTR i = 0; i < properties.colorNames.GetSize() && i < properties.colors.GetSize(); ++i) {
        if (const std::optional<CString> text = profile.Read(section, properties.colorNames[i])) {
            if (const std::optional<DWORD> value = Profile::ParseUnsigned(*text)) {
                // Reached only for a valid number, so a missing or damaged colour keeps its
                // present value. Names the properties do not have are not looked for.
                properties.colors[i] = *value;
            }
        }
    }
    // Flags are changed only by a stored 0 or 1, so settings missing from the profile stay as the
    // caller set them.
    const auto readFlag = [&](LPCTSTR key, BOOL& flag) {
        if (const std::optional<long> value = profile.ReadNumber(section, key, 0, 1)) {
            flag = *value != 0;
        }
    };
    for (const PropertyFlag& flag : kLineFlags) {
        readFlag(flag.key, properties.*flag.member);
    }
    for (auto& [id, entry] : properties.GetUserProperties()) {
        CString key;
        key.Format(u"UP%u", static_cast<unsigned>(id));
        // A key that is there sets the value, also to an empty text; a missing one leaves it.
        if (entry.style && std::find(keys->begin(), keys->end(), key) != keys->end()) {
            // Goes past Read on purpose, as that would report an empty text as missing. The list
            // of names has already shown that the key exists.
            entry.style->SetValue(AfxGetApp()->GetProfileString(section, key));
        }
    }
    for (const PropertyFlag& flag : kPrintFlags) {
        readFlag(flag.key, properties.*flag.member);
    }
    if (const std::optional<CString> text = profile.Read(section, u"Margins")) {
        // Works directly on the properties: when fewer than four numbers can be read, the
        // remaining margins keep their values.
        ReadCommaSeparated(*text, properties.margins, 4);
    }
    if (const std::optional<long> value = profile.ReadNumber(section, u"Start Page Numbering", LONG_MIN, LONG_MAX)) {
        properties.startPageNumber = *value;
    }
    if (const std::optional<CString> text = profile.Read(section, u"Distances")) {
        // Filled with the present distances first, so that a text with only one valid number
        // changes the header distance and writes the footer distance back unchanged.
        LONG distances[2] = {properties.headerDistance, properties.footerDistance};
        ReadCommaSeparated(*text, distances, 2);
        properties.headerDistance = distances[0];
        properties.footerDistance = distances[1];
    }
    return TRUE;
}

void InstallGridProfile() {
    InstallAppFeature<CGXGridProfileImp>(GridLibraryState::Instance().profileImp);
}
