/*
 * Stores fonts, brushes, pens and whole styles in a binary archive and reads them back, older
 * versions included. A style is a version, a mask of included attributes and then the fields the
 * mask announces, so StoreStyle and LoadStyle must run through the same fields in the same order
 * and widths. Interiors go through SerializeBrush, fonts travel as archive objects and borders as
 * description texts. Old fonts branch to LoadFontVersion1, and styles before version 5 get their
 * user attributes from the compatibility object registered in GridLibraryState. Storing produces
 * the current versions.
 */
#include "grid/persistence/CGXStyleSerializeImp.h"

#include "grid/base/CGXCollMapDWordToString.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFontFaceTable.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CArchive.h"

#include <memory>

namespace {

constexpr DWORD Bit(int attribute) {
    return 1u << attribute;
}

// One bit for each known attribute; a count of 3 would give binary 111. The shift is defined only
// while the count is below 32, the width of the mask.
constexpr DWORD kMaskBits = (1u << kStyleAttributeCount) - 1;

// Font mask bits of the archive form.
constexpr DWORD kFontItalicSet = 1u << 0;
// Italic, underline and strikeout take two bits each, one for being set and one for the value.
// Italic set and on is 1 + 8 = 9, set but off is 1. The bit values are part of the stored format
// and cannot be renumbered.
constexpr DWORD kFontUnderlineSet = 1u << 1;
constexpr DWORD kFontStrikeOutSet = 1u << 2;
constexpr DWORD kFontItalic = 1u << 3;
constexpr DWORD kFontUnderline = 1u << 4;
constexpr DWORD kFontStrikeOut = 1u << 5;
constexpr DWORD kFontWeight = 1u << 6;
constexpr DWORD kFontSize = 1u << 7;
constexpr DWORD kFontOrientation = 1u << 8;
constexpr DWORD kFontFace = 1u << 9;

// These helpers fix how many bytes a read consumes: one here, two for ReadWord, four for
// ReadDWord. A reader that picks the wrong one shifts every field after it.
BYTE ReadByte(CArchive& ar) {
    BYTE value = 0;
    ar >> value;
    return value;
}

WORD ReadWord(CArchive& ar) {
    WORD value = 0;
    ar >> value;
    return value;
}

DWORD ReadDWord(CArchive& ar) {
    DWORD value = 0;
    ar >> value;
    return value;
}

CString ReadStyleString(CArchive& ar) {
    CString text;
    ar >> text;
    return text;
}

// The styles map base-style ids are resolved against: the one given, else the archive's document when
// that is a styles map.
const CGXStylesMap* StylesMapFor(const CArchive& ar, const CGXStylesMap* stylesMap) {
    if (stylesMap) {
        return stylesMap;
    }
    // The class is checked before the cast because an archive's document can be of another kind,
    // or absent; the result is then null and callers must cope with that.
    return ar.m_pDocument && ar.m_pDocument->IsKindOf(RUNTIME_CLASS(CGXStylesMap))
               ? static_cast<const CGXStylesMap*>(ar.m_pDocument)
               : nullptr;
}

} // namespace

// ---- Fonts

void CGXStyleSerializeImp::SerializeFont(CArchive& ar, CGXFont& font) {
    if (ar.IsStoring()) {
        // Faces are stored by name, pitch and character set, since the index refers to a table
        // that is looked up again on loading. If the index yields no record, the face bit stays
        // clear and the reader expects no name.
        const GXFontFaceRecord* face = font.GetIncludeFaceName() ? GetFontFace(font.GetFaceIndex()) : nullptr;
        DWORD mask = 0;
        mask |= font.GetIncludeItalic() ? kFontItalicSet : 0;
        mask |= font.GetIncludeUnderline() ? kFontUnderlineSet : 0;
        mask |= font.GetIncludeStrikeOut() ? kFontStrikeOutSet : 0;
        // The value bits are taken without asking whether the part is set; the reader looks at
        // them only when the matching set bit is there.
        mask |= font.GetItalic() ? kFontItalic : 0;
        mask |= font.GetUnderline() ? kFontUnderline : 0;
        mask |= font.GetStrikeOut() ? kFontStrikeOut : 0;
        mask |= font.GetIncludeWeight() ? kFontWeight : 0;
        mask |= font.GetIncludeSize() ? kFontSize : 0;
        mask |= font.GetIncludeOrientation() ? kFontOrientation : 0;
        mask |= face ? kFontFace : 0;
        ar << kFontVersion << mask;
        if (mask & kFontWeight) {
            ar << static_cast<WORD>(font.GetWeight());
        }
        // A size code of 33 (8.25 points) is written as 165 / 2 = 82, and reading gives (82 * 4 +
        // 5) / 10 = 33 again.
        if (mask & kFontSize) {
            // Quarter points to tenths, truncated.
            ar << static_cast<WORD>(font.GetSizeCode() * 5 / 2);
        }
        if (mask & kFontOrientation) {
            ar << static_cast<WORD>(font.GetOrientation());
        }
        if (face) {
            ar << CString(face->name) << face->pitchAndFamily << face->charSet;
        }
        return;
    }
    const WORD version = ReadWord(ar);
    // Checked before anything else is read, so a font from a newer format is refused and the
    // caller's font stays as it was.
    if (version > kFontVersion) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    if (version < 2) {
        LoadFontVersion1(ar, font);
        return;
    }
    const DWORD mask = ReadDWord(ar);
    // The parts are collected in a local font and assigned at the end, so an archive exception
    // halfway leaves the caller's font unchanged. Parts without a mask bit keep their
    // default-constructed state.
    CGXFont read;
    if (mask & kFontItalicSet) {
        read.SetItalic((mask & kFontItalic) != 0);
    }
    if (mask & kFontUnderlineSet) {
        read.SetUnderline((mask & kFontUnderline) != 0);
    }
    if (mask & kFontStrikeOutSet) {
        read.SetStrikeOut((mask & kFontStrikeOut) != 0);
    }
    if (mask & kFontWeight) {
        read.SetWeight(ReadWord(ar));
    }
    if (mask & kFontSize) {
        // Tenths back to quarter points, rounded, so that every size written reads back as it was.
        read.SetSizeCode((ReadWord(ar) * 4u + 5) / 10);
    }
    if (mask & kFontOrientation) {
        read.SetOrientation(ReadWord(ar));
    }
    if (mask & kFontFace) {
        // Read into locals one by one because C++ does not fix the order in which function
        // arguments are evaluated, and the stream order matters.
        const CString name = ReadStyleString(ar);
        const BYTE pitchAndFamily = ReadByte(ar);
        const BYTE charSet = ReadByte(ar);
        read.SetFaceIndex(GetFontFaceTable().LookupFace(name, pitchAndFamily, charSet));
    }
    font = read;
}

// Reads the rest of a version 1 font; SerializeFont has already consumed the version word. The
// fields come first and the flags saying which of them count come after, so everything is read and
// the unmarked parts are dropped later.
void CGXStyleSerializeImp::LoadFontVersion1(CArchive& ar, CGXFont& font) {
    LOGFONTW logFont{};
    logFont.lfHeight = static_cast<LONG>(ReadDWord(ar));
    logFont.lfWeight = static_cast<LONG>(ReadDWord(ar));
    logFont.lfItalic = ReadByte(ar);
    logFont.lfUnderline = ReadByte(ar);
    logFont.lfPitchAndFamily = ReadByte(ar);
    // Cut to 31 characters, which leaves the last element of lfFaceName as the terminating zero
    // from the initialisation above.
    const CString face = ReadStyleString(ar).Left(LF_FACESIZE - 1);
    std::copy_n(static_cast<LPCTSTR>(face), face.GetLength(), logFont.lfFaceName);
    CGXFont read;
    read.SetLogFont(logFont);
    // SetLogFont has filled the font from the whole structure, and each clear bit now takes one
    // part out. Flags of 33 (1 + 32) keep the weight and the face name, while italic, underline,
    // strikeout and size are excluded.
    const DWORD flags = ReadDWord(ar);
    if (!(flags & 1)) {
        read.SetIncludeWeight(FALSE);
    }
    if (!(flags & 2)) {
        read.SetIncludeItalic(FALSE);
    }
    if (!(flags & 4)) {
        read.SetIncludeUnderline(FALSE);
    }
    if (!(flags & 8)) {
        read.SetIncludeStrikeOut(FALSE);
    }
    if (!(flags & 16)) {
        read.SetIncludeSize(FALSE);
    }
    if (flags & 32) {
        read.SetFaceName(face);
    } else {
        read.SetIncludeFaceName(FALSE);
    }
    // The orientation follows the flags in the stream only when bit 64 is set, so this must remain
    // the last read. Without the bit the orientation is set to 0.
    read.SetOrientation(flags & 64 ? static_cast<LONG>(ReadDWord(ar)) : 0);
    font = read;
}

// ---- Brushes and pens

void CGXStyleSerializeImp::SerializeBrush(CArchive& ar, CGXBrushValue& brush) {
    if (ar.IsStoring()) {
        // Five double words, 20 bytes, whatever the brush style, so the reader needs no mask.
        ar << static_cast<DWORD>(brush.GetStyle()) << static_cast<DWORD>(brush.GetColor())
           << static_cast<DWORD>(brush.GetHatch()) << static_cast<DWORD>(brush.GetPattern())
           << static_cast<DWORD>(brush.GetBkColor());
        return;
    }
    // The masks hold the values to their ranges: style 0 to 3, hatch 0 to 7, pattern 0 to 63. All
    // five fields are read before the brush is built, which keeps the stream order.
    const DWORD style = ReadDWord(ar) & 3;
    const DWORD color = ReadDWord(ar);
    const DWORD hatch = ReadDWord(ar) & 7;
    const DWORD pattern = ReadDWord(ar) & 0x3F;
    const DWORD background = ReadDWord(ar);
    CGXBrushValue read;
    read.SetStyle(style).SetColor(color).SetHatch(hatch).SetPattern(pattern).SetBkColor(background);
    if (style == CGXBrushValue::kPattern) {
        // A number can pass the six-bit mask and still lie beyond the known patterns. Such a brush
        // becomes a null brush, and GetPatternBitmap is called only with an index below
        // kPatternCount.
        if (pattern >= static_cast<DWORD>(CGXDrawingAndFormatting::kPatternCount)) {
            read.SetStyle(CGXBrushValue::kNull);
        } else {
            GetDrawingAndFormatting()->GetPatternBitmap(static_cast<int>(pattern));
        }
    }
    brush = read;
}

void CGXStyleSerializeImp::SerializePen(CArchive& ar, CGXPenValue& pen) {
    if (ar.IsStoring()) {
        // Twelve bytes: style in four, width in two, the included flag in two and colour in four.
        ar << static_cast<DWORD>(pen.GetStyle()) << static_cast<WORD>(pen.GetWidth())
           << static_cast<WORD>(pen.IsIncluded() ? 1 : 0) << static_cast<DWORD>(pen.GetColor());
        return;
    }
    CGXPenValue read;
    read.SetStyle(ReadDWord(ar) & 7);
    read.SetWidth(ReadWord(ar));
    const WORD set = ReadWord(ar);
    read.SetColor(ReadDWord(ar));
    // Applied after the setters, so that none of them can mark the pen as included again.
    if (!set) {
        read.SetIncluded(FALSE);
    }
    pen = read;
}

// ---- Styles

void CGXStyleSerializeImp::SerializeStyle(CGXStyle& style, CArchive& ar, const CGXStylesMap* stylesMap) {
    if (ar.IsStoring()) {
        StoreStyle(style, ar, stylesMap);
    } else {
        LoadStyle(style, ar, stylesMap);
    }
}

// The field order below is the format and does not follow the attribute numbers, so new fields
// belong at the end with a higher version. Attributes outside the mask take no space, except for
// the borders word and the user attribute object, which are written in any case.
void CGXStyleSerializeImp::StoreStyle(const CGXStyle& style, CArchive& ar, const CGXStylesMap* stylesMap) {
    const DWORD mask = style.GetIncludeMask();
    ar << kStyleVersion << mask;
    if (mask & Bit(kStyleHorizontalAlignment)) {
        ar << static_cast<DWORD>(style.GetHorizontalAlignment());
    }
    if (mask & Bit(kStyleVerticalAlignment)) {
        ar << static_cast<DWORD>(style.GetVerticalAlignment());
    }
    if (mask & Bit(kStyleReadOnly)) {
        ar << static_cast<BYTE>(style.GetReadOnly() ? 1 : 0);
    }
    if (mask & Bit(kStyleControlId)) {
        ar << static_cast<DWORD>(style.GetControlId());
    }
    if (mask & Bit(kStyleInterior)) {
        // Copied because SerializeBrush serves both directions and takes a reference it may write
        // to.
        CGXBrushValue interior = style.GetInterior();
        SerializeBrush(ar, interior);
    }
    if (mask & Bit(kStyleTextColor)) {
        ar << static_cast<DWORD>(style.GetTextColor());
    }
    if (mask & Bit(kStyleWrapText)) {
        ar << static_cast<BYTE>(style.GetWrapText() ? 1 : 0);
    }
    if (mask & Bit(kStyleAllowEnter)) {
        ar << static_cast<BYTE>(style.GetAllowEnter() ? 1 : 0);
    }
    if (mask & Bit(kStyleFont)) {
        // A style that includes a font without holding one writes a null object.
        ar.WriteObject(style.GetFontPtr());
    }
    if (mask & Bit(kStyleValue)) {
        ar << style.GetValue();
    }
    if (mask & Bit(kStyleChoicesList)) {
        ar << style.GetChoicesList();
    }
    if (mask & Bit(kStyleVerticalScrollbar)) {
        ar << static_cast<BYTE>(style.GetVerticalScrollbar() ? 1 : 0);
    }
    if (mask & Bit(kStyleMaxLength)) {
        // Written without a cast, so the getter's return type sets the width. LoadStyle takes two
        // bytes here, and that type is therefore part of the format.
        ar << style.GetMaxLength();
    }
    if (mask & Bit(kStyleEnabled)) {
        ar << static_cast<BYTE>(style.GetEnabled() ? 1 : 0);
    }
    if (mask & Bit(kStyleTriState)) {
        ar << static_cast<BYTE>(style.GetTriState() ? 1 : 0);
    }
    if (mask & Bit(kStyleDraw3dFrame)) {
        ar << static_cast<BYTE>(style.GetDraw3dFrame());
    }
    if (mask & Bit(kStyleAutoSize)) {
        ar << static_cast<BYTE>(style.GetAutoSize() ? 1 : 0);
    }
    if (mask & Bit(kStyleBorders)) {
        // A leading word tells whether borders follow, then each side has its own word and, if
        // set, a description. With only side 2 set the stream holds 1, 0, 0, 1, the text, 0.
        ar << static_cast<WORD>(1);
        for (int side = 0; side < 4; ++side) {
            const CGXPenValue& pen = style.GetBorders(side);
            if (pen.IsIncluded()) {
                ar << static_cast<WORD>(1) << pen.GetDescription();
            } else {
                ar << static_cast<WORD>(0);
            }
        }
    } else {
        ar << static_cast<WORD>(0);
    }
    if (mask & Bit(kStyleBaseStyle)) {
        const CGXStylesMap* map = StylesMapFor(ar, stylesMap);
        UINT resourceId = 0;
        // GetBaseStyleName also reports the resource id. A base style with a resource id is stored
        // as that number alone, any other as 0 followed by its name, so that no map-specific id
        // enters the archive. Without a map the id stays 0 and a string is still written, which
        // keeps the layout the same.
        LPCTSTR name = map ? map->GetBaseStyleName(style.GetBaseStyle(), resourceId) : nullptr;
        ar << static_cast<DWORD>(resourceId);
        if (resourceId == 0) {
            ar << CString(name ? name : u"");
        }
    }
    const CGXUserAttributeMap* attributes = style.GetUserAttributes();
    // A null object stands for no attributes. It cannot be left out, because LoadStyle reads an
    // object here without consulting the mask.
    ar.WriteObject((mask & Bit(kStyleUserAttributes)) && attributes && !attributes->IsEmpty() ? attributes
                                                                                              : nullptr);
    if (mask & Bit(kStyleFloatCell)) {
        ar << static_cast<BYTE>(style.GetFloatCell() ? 1 : 0);
    }
    if (mask & Bit(kStyleFloodCell)) {
        ar << static_cast<BYTE>(style.GetFloodCell() ? 1 : 0);
    }
    if (mask & Bit(kStyleMergeCell)) {
        ar << static_cast<BYTE>(style.GetMergeCell());
    }
    if (mask & Bit(kStyleExtraWord)) {
        ar << style.GetExtraWord();
    }
    if (mask & Bit(kStyleFormat)) {
        ar << static_cast<BYTE>(style.GetFormat());
    }
    if (mask & Bit(kStylePlaces)) {
        ar << static_cast<BYTE>(style.GetPlaces());
    }
    // The value type belongs to the value but is stored apart from it, at the end, because it
    // joined the format only with version 4. It shares the value's mask bit.
    if (mask & Bit(kStyleValue)) {
        ar << static_cast<BYTE>(style.GetValueType());
    }
}

// Mirrors StoreStyle field by field, with the tail depending on the version: 2 added float, flood
// and merge cells, 3 the extra word, 4 the format, places and value type, 5 the present user
// attribute map, and 6 a separate bit for places.
void CGXStyleSerializeImp::LoadStyle(CGXStyle& style, CArchive& ar, const CGXStylesMap* stylesMap) {
    const WORD version = ReadWord(ar);
    if (version > kStyleVersion) {
        AfxThrowArchiveException(CArchiveException::badSchema);
    }
    // Unknown bits are dropped so that they do not reach the style's include mask at the end.
    DWORD mask = ReadDWord(ar) & kMaskBits;
    // Comes after the version check, so a style refused for its version keeps its content. From
    // here on nothing of the old style remains.
    style.ClearAll();
    if (mask & Bit(kStyleHorizontalAlignment)) {
        style.SetHorizontalAlignment(static_cast<int>(ReadDWord(ar)));
    }
    if (mask & Bit(kStyleVerticalAlignment)) {
        style.SetVerticalAlignment(static_cast<int>(ReadDWord(ar)));
    }
    if (mask & Bit(kStyleReadOnly)) {
        style.SetReadOnly(ReadByte(ar) != 0);
    }
    if (mask & Bit(kStyleControlId)) {
        style.SetControlId(static_cast<WORD>(ReadDWord(ar)));
    }
    if (mask & Bit(kStyleInterior)) {
        CGXBrushValue interior;
        SerializeBrush(ar, interior);
        style.SetInterior(interior);
    }
    if (mask & Bit(kStyleTextColor)) {
        style.SetTextColor(ReadDWord(ar));
    }
    if (mask & Bit(kStyleWrapText)) {
        style.SetWrapText(ReadByte(ar) != 0);
    }
    if (mask & Bit(kStyleAllowEnter)) {
        style.SetAllowEnter(ReadByte(ar) != 0);
    }
    if (mask & Bit(kStyleFont)) {
        // The object may be null, as when the stored style included a font without holding one.
        // The pointer owns the object read and deletes it after the merge.
        if (std::unique_ptr<CGXFont> font{ReadFontFromArchive(ar)}) {
            style.SetFont(*font, kMergeCopy);
        }
    }
    if (mask & Bit(kStyleValue)) {
        style.SetValue(ReadStyleString(ar));
    }
    if (mask & Bit(kStyleChoicesList)) {
        style.SetChoicesList(ReadStyleString(ar));
    }
    if (mask & Bit(kStyleVerticalScrollbar)) {
        style.SetVerticalScrollbar(ReadByte(ar) != 0);
    }
    if (mask & Bit(kStyleMaxLength)) {
        style.SetMaxLength(ReadWord(ar));
    }
    if (mask & Bit(kStyleEnabled)) {
        style.SetEnabled(ReadByte(ar) != 0);
    }
    if (mask & Bit(kStyleTriState)) {
        style.SetTriState(ReadByte(ar) != 0);
    }
    if (mask & Bit(kStyleDraw3dFrame)) {
        style.SetDraw3dFrame(ReadByte(ar));
    }
    if (mask & Bit(kStyleAutoSize)) {
        style.SetAutoSize(ReadByte(ar) != 0);
    }
    // This word is present even when the mask has no borders bit, so it must be read
    // unconditionally to stay in step.
    if (ReadWord(ar)) {
        for (int side = 0; side < 4; ++side) {
            if (ReadWord(ar)) {
                CGXPenValue pen;
                pen.SetDescription(ReadStyleString(ar));
                style.SetBorders(side, pen);
            }
        }
    }
    if (mask & Bit(kStyleBaseStyle)) {
        const UINT resourceId = ReadDWord(ar);
        // The id and any name are read before a map is looked for; even without a map the bytes
        // are consumed and the next field starts in the right place.
        const CString name = resourceId == 0 ? ReadStyleString(ar) : CString();
        if (const CGXStylesMap* map = StylesMapFor(ar, stylesMap)) {
            WORD id = 0;
            // The stored resource id or name is translated into this map's own id, which may
            // differ from the id in the map it was saved from. If neither is given, the id is 0.
            if (resourceId) {
                id = map->GetBaseStyleIdByResource(resourceId);
            } else if (!name.IsEmpty()) {
                id = map->GetBaseStyleIdByName(name);
            }
            style.SetBaseStyle(id);
        }
    }
    if (version >= 5) {
        // The map read is deleted at the end of this block. A null object is passed on as a null
        // pointer.
        std::unique_ptr<CGXUserAttributeMap> attributes{
            static_cast<CGXUserAttributeMap*>(ar.ReadObject(RUNTIME_CLASS(CGXUserAttributeMap)))};
        style.SetUserAttributes(attributes.get());
    } else {
        CGXAbstractSerializeV5CompatibleImp* compatible =
            GridLibraryState::Instance().serializeV5CompatibleImp;
        // The older form can be read only when InstallSerializeV5Compatible has filled this slot.
        // The length of the old data is unknown here, so loading cannot skip it and stops with an
        // exception.
        if (!compatible) {
            AfxThrowArchiveException(CArchiveException::badSchema);
        }
        compatible->ReadOldUserAttributes(style, ar);
    }
    if (version >= 2) {
        if (mask & Bit(kStyleFloatCell)) {
            style.SetFloatCell(ReadByte(ar) != 0);
        }
        if (mask & Bit(kStyleFloodCell)) {
            style.SetFloodCell(ReadByte(ar) != 0);
        }
        if (mask & Bit(kStyleMergeCell)) {
            style.SetMergeCell(ReadByte(ar));
        }
    }
    if (version >= 3 && (mask & Bit(kStyleExtraWord))) {
        style.SetExtraWord(ReadDWord(ar));
    }
    if (version >= 4) {
        if (version < 6) {
            // Format and places came together; places counts as present with the format.
            if (mask & Bit(kStyleFormat)) {
                style.SetFormat(ReadByte(ar));
                style.SetPlaces(ReadByte(ar));
                // The mask is applied to the style at the end, so without this bit the places just
                // read would be marked as not included.
                mask |= Bit(kStylePlaces);
            }
        } else {
            if (mask & Bit(kStyleFormat)) {
                style.SetFormat(ReadByte(ar));
            }
            if (mask & Bit(kStylePlaces)) {
                style.SetPlaces(ReadByte(ar));
            }
        }
        if (mask & Bit(kStyleValue)) {
            style.SetValueType(ReadByte(ar));
        }
    }
    // Applied last so that the include state is the archive's and not a by-product of the setters.
    // A font stored as a null object is thus still marked as included, although SetFont was not
    // called for it.
    style.SetIncludeMask(mask);
}

// ---- Older user attributes

void CGXSerializeV5CompatibleImp::ReadOldUserAttributes(CGXStyle& style, CArchive& ar) {
    // Before version 5 the attributes were a map from id to text, and each text becomes a
    // CGXUserAttribute under the same id. A null object means the style had none, and the style is
    // left alone.
    std::unique_ptr<CGXCollMapDWordToString> old{
        static_cast<CGXCollMapDWordToString*>(ar.ReadObject(RUNTIME_CLASS(CGXCollMapDWordToString)))};
    if (!old) {
        return;
    }
    CGXUserAttributeMap attributes;
    for (POSITION pos = old->GetStartPosition(); pos;) {
        DWORD id = 0;
        CString text;
        old->GetNextAssoc(pos, id, text);
        attributes.SetAttribute(static_cast<WORD>(id), new CGXUserAttribute(text));
    }
    // Entries were added in the old map's iteration order, so they are put into id order once,
    // before the style receives them.
    attributes.SortById();
    style.SetUserAttributes(&attributes);
}

// Fills the slot for style serialization only; reading styles before version 5 needs
// InstallSerializeV5Compatible as well.
void InstallStyleSerialize() {
    InstallAppFeature<CGXStyleSerializeImp>(GridLibraryState::Instance().styleSerializeImp);
}

void InstallSerializeV5Compatible() {
    InstallAppFeature<CGXSerializeV5CompatibleImp>(GridLibraryState::Instance().serializeV5CompatibleImp);
}
