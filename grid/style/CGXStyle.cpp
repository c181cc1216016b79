/*
 * Holds the attributes of a grid cell, each paired with a bit in m_include that tells whether this
 * style sets it. Setting an attribute stores the value and raises its bit; a value whose bit is
 * off counts as absent, whatever its field still holds. MergeStyle walks the bits of another style
 * and passes the attributes to TakeAttribute, and ApplyBaseStyles fills gaps along a chain of base
 * styles by the same route. Borders, font and user attributes are separate heap objects that may
 * be missing. Archive, profile and subset work goes to objects registered in GridLibraryState.
 */
#include "grid/style/CGXStyle.h"

#include "grid/base/GridArchive.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/SystemColors.h"

#include <set>

IMPLEMENT_SERIAL(CGXStyle, CObject, 0)

namespace {

// Bit positions inside m_include. They must differ from each other and from the positions
// InternalBit passes through unchanged, or two attributes would share one flag.
constexpr int kInternalFloatCell = 22;
constexpr int kInternalFloodCell = 21;

// The style keeps FloodCell's flag before FloatCell's; the mask has them the other way round.
int InternalBit(int attribute) {
    switch (attribute) {
    case kStyleFloatCell:
        return kInternalFloatCell;
    case kStyleFloodCell:
        return kInternalFloodCell;
    default:
        return attribute;
    }
}

// A position in this list is not a bit number. The four border sides have entries of their own,
// while user attributes and the extra word have none; FloatCell sits at index 23 here but at bit
// 22 of m_include.
const LPCTSTR kAttributeNames[CGXStyle::kAttributeNameCount] = {
    u"HorizontalAlignment",
    u"VerticalAlignment",
    u"ReadOnly",
    u"ControlId",
    u"Interior",
    u"TextColor",
    u"WrapText",
    u"AllowEnter",
    u"Font",
    u"Borders",
    u"Top",
    u"Left",
    u"Bottom",
    u"Right",
    u"Value",
    u"MaxLength",
    u"VerticalScrollbar",
    u"ChoicesList",
    u"Enabled",
    u"TriState",
    u"Draw3dFrame",
    u"AutoSize",
    u"BaseStyle",
    u"FloatCell",
    u"FloodCell",
    u"MergeCell",
    u"Format",
    u"Places",
};

} // namespace

CGXStyle::CGXStyle() = default;

// Members start from their defaults and Assign then copies over them, so copying an empty style
// yields the same state as default construction.
CGXStyle::CGXStyle(const CGXStyle& other) : CObject() {
    Assign(other);
}

CGXStyle::~CGXStyle() = default;

void CGXStyle::Serialize(CArchive& ar) {
    SerializeEx(ar, nullptr);
}

// RequireFeature fetches the archive object here, whereas the profile and subset methods test
// their pointers themselves and simply do nothing or return FALSE when there is none.
void CGXStyle::SerializeEx(CArchive& ar, const CGXStylesMap* stylesMap) {
    RequireFeature(GridLibraryState::Instance().styleSerializeImp)->SerializeStyle(*this, ar, stylesMap);
}

// The caller owns the new style.
CGXStyle* CGXStyle::Clone() const {
    return new CGXStyle(*this);
}

// Makes this style a full replacement copy. Border array, font and attribute map are separate
// objects afterwards, so changing a border or the font of one style does not reach the other.
CGXStyle& CGXStyle::Assign(const CGXStyle& other) {
    if (&other == this) {
        return *this;
    }
    // ClearAll lowers the flags and drops the owned parts but leaves plain fields such as
    // m_readOnly at their old values, which no longer count.
    if (other.m_include == 0) {
        return ClearAll();
    }
    m_include = other.m_include;
    m_horizontalAlignment = other.m_horizontalAlignment;
    m_verticalAlignment = other.m_verticalAlignment;
    m_readOnly = other.m_readOnly;
    m_controlId = other.m_controlId;
    m_interior = other.m_interior;
    m_textColor = other.m_textColor;
    m_wrapText = other.m_wrapText;
    m_allowEnter = other.m_allowEnter;
    m_verticalScrollbar = other.m_verticalScrollbar;
    m_maxLength = other.m_maxLength;
    m_enabled = other.m_enabled;
    m_triState = other.m_triState;
    m_draw3dFrame = other.m_draw3dFrame;
    m_autoSize = other.m_autoSize;
    m_extraWord = other.m_extraWord;
    m_floatCell = other.m_floatCell;
    m_floodCell = other.m_floodCell;
    m_mergeCell = other.m_mergeCell;
    m_format = other.m_format;
    m_places = other.m_places;
    m_baseStyle = other.m_baseStyle;
    // Clearing a flag through SetInclude does not empty the text behind it, so a leftover value or
    // choices list is dropped here instead of being copied.
    m_value = other.GetIncludeValue() ? other.m_value : CString();
    m_valueType = other.m_valueType;
    m_choicesList = other.GetIncludeChoicesList() ? other.m_choicesList : CString();
    m_borders = other.m_borders ? std::make_unique<BorderArray>(*other.m_borders) : nullptr;
    m_font = other.m_font ? std::make_unique<CGXFont>(*other.m_font) : nullptr;
    if (other.m_userAttributes && !other.m_userAttributes->IsEmpty()) {
        if (!m_userAttributes) {
            m_userAttributes = std::make_unique<CGXUserAttributeMap>();
        }
        m_userAttributes->Merge(*other.m_userAttributes, kMergeCopy);
    } else {
        m_userAttributes.reset();
    }
    return *this;
}

// Gives a style that can stand at the end of a merge chain, with a value for each attribute except
// base style, borders and user attributes, which stay unset after ClearAll.
CGXStyle& CGXStyle::SetDefault() {
    ClearAll();
    SetHorizontalAlignment(0);
    SetVerticalAlignment(0);
    SetReadOnly(FALSE);
    SetControlId(kEditControlId);
    SetInteriorColor(SystemColorValue(COLOR_WINDOW));
    SetTextColor(SystemColorValue(COLOR_WINDOWTEXT));
    SetWrapText(TRUE);
    SetAllowEnter(FALSE);
    SetEnabled(TRUE);
    SetTriState(FALSE);
    SetAutoSize(FALSE);
    SetVerticalScrollbar(FALSE);
    SetMaxLength(0);
    SetDraw3dFrame(0);
    // ClearAll has just removed the font, so SetFont copies this one whole and the merge mode
    // plays no part.
    SetFont(CGXFont().SetDefault(), kMergeOverride);
    SetValue(u"");
    SetChoicesList(u"");
    SetExtraWord(0);
    SetFloatCell(TRUE);
    SetFloodCell(TRUE);
    SetMergeCell(0);
    SetFormat(0);
    return SetPlaces(13);
}

void CGXStyle::WriteProfile(LPCTSTR section, const CGXStylesMap* stylesMap) const {
    if (CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp) {
        profile->WriteStyleProfile(*this, section, stylesMap);
    }
}

// With no profile object the style is left untouched and the result is FALSE.
BOOL CGXStyle::ReadProfile(LPCTSTR section, const CGXStylesMap* stylesMap) {
    CGXAbstractGridProfileImp* profile = GridLibraryState::Instance().profileImp;
    return profile ? profile->ReadStyleProfile(*this, section, stylesMap) : FALSE;
}

// FALSE can also mean that no compare object is registered, not just that the styles differ.
BOOL CGXStyle::CompareSubset(const CGXStyle& other) const {
    CGXAbstractStyleCompareSubsetImp* compare = GridLibraryState::Instance().styleCompareSubsetImp;
    return compare ? compare->IsSubSet(*this, other) : FALSE;
}

// Follows the base style ids and fills what is still unset, nearest base first. If this style
// names base 3 and base 3 names base 1, an attribute set in both comes from 3, because the later
// fill from 1 finds it already set.
CGXStyle& CGXStyle::ApplyBaseStyles(const CGXStylesMap& stylesMap) {
    std::set<WORD> visited;
    const CGXStyle* current = this;
    while (current->GetIncludeBaseStyle()) {
        const WORD id = current->GetBaseStyle();
        // Stops a circular chain: with 3 naming 1 and 1 naming 3, the second visit to 3 ends the
        // loop.
        if (!visited.insert(id).second) {
            break;
        }
        const CGXStyle* base = nullptr;
        if (!stylesMap.LookupBaseStyle(id, base) || !base) {
            break;
        }
        // The base style bit of this style is on whenever this line runs, so MergeStyle really
        // fills and does not fall back to a full Assign. The fill also keeps this style's own base
        // id, which is why the walk continues from base and not from this style.
        MergeStyle(*base, kMergeFill);
        current = base;
    }
    return *this;
}

// Takes one attribute that other includes and raises its bit here. Simple attributes are
// overwritten without a test, so MergeStyle must have decided beforehand that they may be; mode
// matters just for borders, font and user attributes. For borders and font the caller must also
// make sure that other has the object, since it is dereferenced unchecked.
void CGXStyle::TakeAttribute(const CGXStyle& other, int attribute, int mode) {
    switch (attribute) {
    case kStyleHorizontalAlignment:
        m_horizontalAlignment = other.m_horizontalAlignment;
        break;
    case kStyleVerticalAlignment:
        m_verticalAlignment = other.m_verticalAlignment;
        break;
    case kStyleReadOnly:
        m_readOnly = other.m_readOnly;
        break;
    case kStyleControlId:
        m_controlId = other.m_controlId;
        break;
    case kStyleInterior:
        m_interior = other.m_interior;
        break;
    case kStyleTextColor:
        SetTextColor(other.GetTextColor());
        break;
    case kStyleWrapText:
        m_wrapText = other.m_wrapText;
        break;
    case kStyleAllowEnter:
        m_allowEnter = other.m_allowEnter;
        break;
    case kStyleBorders: {
        BorderArray& borders = EnsureBorders();
        for (int side = 0; side < 4; ++side) {
            const CGXPenValue& pen = (*other.m_borders)[side];
            // Sides are merged one at a time. When filling, a style with its own side 0 that meets
            // another with sides 0 and 1 keeps its side 0 and gains side 1.
            if (pen.IsIncluded() && (mode == kMergeOverride || !borders[side].IsIncluded())) {
                borders[side] = pen;
            }
        }
        // The bit is worked out from the sides, so this case returns instead of reaching the
        // SetInclude below, which would raise it regardless.
        UpdateBordersInclude();
        return;
    }
    case kStyleFont:
        // A font object can remain after its bit was cleared. Such a leftover is replaced, because
        // merging into it would bring its old settings back to life.
        if (m_font && GetIncludeFont()) {
            m_font->MergeFont(*other.m_font, mode);
        } else {
            m_font = std::make_unique<CGXFont>(*other.m_font);
        }
        break;
    case kStyleValue:
        m_value = other.m_value;
        m_valueType = other.m_valueType;
        break;
    case kStyleChoicesList:
        m_choicesList = other.m_choicesList;
        break;
    case kStyleVerticalScrollbar:
        m_verticalScrollbar = other.m_verticalScrollbar;
        break;
    case kStyleMaxLength:
        m_maxLength = other.m_maxLength;
        break;
    case kStyleBaseStyle:
        m_baseStyle = other.m_baseStyle;
        break;
    case kStyleEnabled:
        m_enabled = other.m_enabled;
        break;
    case kStyleTriState:
        m_triState = other.m_triState;
        break;
    case kStyleDraw3dFrame:
        m_draw3dFrame = other.m_draw3dFrame;
        break;
    case kStyleUserAttributes:
        // An empty map must not raise the bit, hence the return.
        if (!other.m_userAttributes || other.m_userAttributes->IsEmpty()) {
            return;
        }
        EnsureUserAttributes().Merge(*other.m_userAttributes, mode);
        break;
    case kStyleAutoSize:
        m_autoSize = other.m_autoSize;
        break;
    case kStyleExtraWord:
        m_extraWord = other.m_extraWord;
        break;
    case kStyleFloatCell:
        m_floatCell = other.m_floatCell;
        break;
    case kStyleFloodCell:
        m_floodCell = other.m_floodCell;
        break;
    case kStyleMergeCell:
        m_mergeCell = other.m_mergeCell;
        break;
    case kStyleFormat:
        m_format = other.m_format;
        break;
    case kStylePlaces:
        m_places = other.m_places;
        break;
    // An attribute number without a case copies nothing, so no bit may be raised for it.
    default:
        return;
    }
    SetInclude(attribute, TRUE);
}

// Combines another style into this one. kMergeExclude removes from this style what other sets,
// kMergeCopy replaces everything, kMergeOverride lets other win, and any other mode fills just
// what is unset. If this style has red text and other has blue text and a font, override gives
// blue text and the font, while fill keeps the red and adds the font.
CGXStyle& CGXStyle::MergeStyle(const CGXStyle& other, int mode) {
    if (&other == this) {
        return *this;
    }
    if (mode == kMergeExclude) {
        if (other.m_include == 0) {
            return *this;
        }
        for (int attribute = 0; attribute < kStyleAttributeCount; ++attribute) {
            if (!other.GetInclude(attribute)) {
                continue;
            }
            switch (attribute) {
            case kStyleValue:
                // Goes through SetIncludeValue so that the text is emptied along with the flag.
                SetIncludeValue(FALSE);
                break;
            case kStyleBorders:
                // Only sides set in other are unset here, and the borders bit drops once no side
                // is left. Without both arrays nothing changes.
                if (m_borders && other.m_borders) {
                    for (int side = 0; side < 4; ++side) {
                        if ((*other.m_borders)[side].IsIncluded()) {
                            (*m_borders)[side].SetIncluded(FALSE);
                        }
                    }
                    UpdateBordersInclude();
                }
                break;
            case kStyleFont:
                if (m_font && other.m_font) {
                    m_font->MergeFont(*other.m_font, kMergeExclude);
                }
                break;
            case kStyleUserAttributes:
                if (m_userAttributes && other.m_userAttributes) {
                    m_userAttributes->Merge(*other.m_userAttributes, kMergeExclude);
                    // A map with nothing left in it must not count as set, so its flag goes too.
                    if (m_userAttributes->IsEmpty()) {
                        SetInclude(kStyleUserAttributes, FALSE);
                    }
                }
                break;
            default:
                // Just the flag is cleared; the field keeps its last value.
                SetInclude(attribute, FALSE);
                break;
            }
        }
        return *this;
    }
    // A style that sets nothing has nothing to protect or combine, so override and fill come down
    // to a plain copy. This test has to precede the one for an empty other, because copying an
    // empty style must clear this one.
    if (mode == kMergeCopy || m_include == 0) {
        return Assign(other);
    }
    if (other.m_include == 0) {
        return *this;
    }
    const int fillMode = mode == kMergeOverride ? kMergeOverride : kMergeFill;
    for (int attribute = 0; attribute < kStyleAttributeCount; ++attribute) {
        if (!other.GetInclude(attribute)) {
            continue;
        }
        // Borders, font and user attributes merge part by part; the rest come whole or not at all.
        const bool partwise =
            attribute == kStyleBorders || attribute == kStyleFont || attribute == kStyleUserAttributes;
        // Attributes merged by parts go on even when already set, since single parts, such as one
        // border side, may still be missing.
        if (fillMode == kMergeFill && !partwise && GetInclude(attribute)) {
            continue;
        }
        // SetIncludeMask and SetInclude can raise these bits without creating the objects, and
        // TakeAttribute would then dereference null.
        if ((attribute == kStyleBorders && !other.m_borders) || (attribute == kStyleFont && !other.m_font)) {
            continue;
        }
        TakeAttribute(other, attribute, fillMode);
    }
    return *this;
}

// Unsets everything and frees the owned parts. Apart from the extra word, plain fields are not
// reset, so their values mean nothing until their bits are raised again.
CGXStyle& CGXStyle::ClearAll() {
    m_borders.reset();
    m_font.reset();
    m_userAttributes.reset();
    m_value.Empty();
    m_choicesList.Empty();
    m_extraWord = 0;
    m_include = 0;
    return *this;
}

// Builds the mask bit by bit because m_include holds FloatCell and FloodCell in a different order;
// returning m_include directly would swap the two for callers.
DWORD CGXStyle::GetIncludeMask() const {
    DWORD mask = 0;
    for (int attribute = 0; attribute < kStyleAttributeCount; ++attribute) {
        if (GetInclude(attribute)) {
            mask |= 1u << attribute;
        }
    }
    return mask;
}

// Replaces all flags at once and ignores mask bits beyond the known attributes. No value is
// touched or created: a raised bit exposes whatever its field holds, and borders or font may still
// be null.
CGXStyle& CGXStyle::SetIncludeMask(DWORD mask) {
    m_include = 0;
    for (int attribute = 0; attribute < kStyleAttributeCount; ++attribute) {
        if (mask & (1u << attribute)) {
            m_include |= 1u << InternalBit(attribute);
        }
    }
    return *this;
}

BOOL CGXStyle::GetInclude(int attribute) const {
    if (attribute < 0 || attribute >= kStyleAttributeCount) {
        return FALSE;
    }
    return (m_include >> InternalBit(attribute)) & 1;
}

// Changes the flag alone and ignores numbers out of range.
CGXStyle& CGXStyle::SetInclude(int attribute, BOOL include) {
    if (attribute >= 0 && attribute < kStyleAttributeCount) {
        const DWORD bit = 1u << InternalBit(attribute);
        m_include = include ? (m_include | bit) : (m_include & ~bit);
    }
    return *this;
}

// Accepts 0, 1 and 2; anything else is stored as 0.
CGXStyle& CGXStyle::SetHorizontalAlignment(int alignment) {
    m_horizontalAlignment = static_cast<BYTE>(alignment == 1 || alignment == 2 ? alignment : 0);
    return SetInclude(kStyleHorizontalAlignment, TRUE);
}

// Input and stored form differ: 4 is stored as 1, 8 as 2 and the rest as 0. A stored value must
// therefore not be passed back in, since 2 would become 0.
CGXStyle& CGXStyle::SetVerticalAlignment(int alignment) {
    m_verticalAlignment = static_cast<BYTE>(alignment == 4 ? 1 : alignment == 8 ? 2 : 0);
    return SetInclude(kStyleVerticalAlignment, TRUE);
}

// Any nonzero argument is stored as TRUE, here and in the other BOOL setters, so styles set with 1
// and with 5 hold the same value.
CGXStyle& CGXStyle::SetReadOnly(BOOL readOnly) {
    m_readOnly = readOnly ? TRUE : FALSE;
    return SetInclude(kStyleReadOnly, TRUE);
}

CGXStyle& CGXStyle::SetControlId(WORD controlId) {
    m_controlId = controlId;
    return SetInclude(kStyleControlId, TRUE);
}

CGXStyle& CGXStyle::SetInterior(const CGXBrushValue& brush) {
    m_interior = brush;
    return SetInclude(kStyleInterior, TRUE);
}

CGXStyle& CGXStyle::SetInteriorColor(COLORREF color) {
    m_interior.SetStyle(CGXBrushValue::kSolid);
    m_interior.SetColor(color);
    return SetInclude(kStyleInterior, TRUE);
}

CGXStyle& CGXStyle::SetTextColor(COLORREF color) {
    m_textColor = StoreGridColor(color);
    return SetInclude(kStyleTextColor, TRUE);
}

CGXStyle& CGXStyle::SetWrapText(BOOL wrap) {
    m_wrapText = wrap ? TRUE : FALSE;
    return SetInclude(kStyleWrapText, TRUE);
}

CGXStyle& CGXStyle::SetAllowEnter(BOOL allow) {
    m_allowEnter = allow ? TRUE : FALSE;
    return SetInclude(kStyleAllowEnter, TRUE);
}

// A new array starts with four unset pens. The borders bit is not touched, so callers have to
// bring it up to date.
CGXStyle::BorderArray& CGXStyle::EnsureBorders() {
    if (!m_borders) {
        m_borders = std::make_unique<BorderArray>();
    }
    return *m_borders;
}

// Keeps the bit on exactly while at least one side is set, and off when there is no array.
void CGXStyle::UpdateBordersInclude() {
    bool any = false;
    if (m_borders) {
        for (const CGXPenValue& pen : *m_borders) {
            any = any || pen.IsIncluded();
        }
    }
    SetInclude(kStyleBorders, any);
}

// Raises the borders bit whatever the style of the pen; SetIncludeBorders is the call that derives
// the bit from the sides. An unknown side stores no pen and leaves the bit alone.
CGXStyle& CGXStyle::SetBorders(int side, const CGXPenValue& pen) {
    BorderArray& borders = EnsureBorders();
    if (side == kBorderAll) {
        borders.fill(pen);
    } else if (side >= 0 && side < 4) {
        borders[side] = pen;
    } else {
        return *this;
    }
    return SetInclude(kStyleBorders, TRUE);
}

// Needs four pens in side order, which are copied; null removes the borders altogether.
CGXStyle& CGXStyle::SetBorderArray(const CGXPenValue* pens) {
    if (!pens) {
        m_borders.reset();
        return SetInclude(kStyleBorders, FALSE);
    }
    BorderArray& borders = EnsureBorders();
    std::copy(pens, pens + 4, borders.begin());
    return SetInclude(kStyleBorders, TRUE);
}

// Switching on side 0 of a style without borders gives a solid pen of width 1 and colour 0 there
// and raises the bit. Switching off the last set side lowers it again.
CGXStyle& CGXStyle::SetIncludeBorders(int side, BOOL include) {
    BorderArray& borders = EnsureBorders();
    if (side == kBorderAll) {
        for (CGXPenValue& pen : borders) {
            pen.SetIncluded(include);
        }
    } else if (side >= 0 && side < 4) {
        borders[side].SetIncluded(include);
    }
    UpdateBordersInclude();
    return *this;
}

// Does not return null: a missing array or a side outside 0-3 yields one shared unset pen.
// Otherwise the reference points into this style and is invalid once ClearAll or Assign replaces
// the array.
const CGXPenValue& CGXStyle::GetBorders(int side) const {
    static const CGXPenValue unset;
    if (!m_borders || side < 0 || side >= 4) {
        return unset;
    }
    return (*m_borders)[side];
}

// Excluding can only take settings away, so it neither creates a font nor raises the bit. In the
// other modes a style without a font object takes a copy of the given one.
CGXStyle& CGXStyle::SetFont(const CGXFont& font, int mode) {
    if (mode == kMergeExclude) {
        if (m_font && GetIncludeFont()) {
            m_font->MergeFont(font, kMergeExclude);
        }
        return *this;
    }
    if (m_font) {
        m_font->MergeFont(font, mode);
    } else {
        m_font = std::make_unique<CGXFont>(font);
    }
    return SetInclude(kStyleFont, TRUE);
}

// Looks at the object and not at the include bit, so a font whose bit was cleared is still
// returned; GetIncludeFont tells whether it counts.
const CGXFont& CGXStyle::GetFont() const {
    static const CGXFont none;
    return m_font ? *m_font : none;
}

// Null is stored as an empty text and still counts as set, which is different from having no
// value: an included empty value blocks a fill from a base style.
CGXStyle& CGXStyle::SetValue(LPCTSTR text) {
    m_value = text ? text : u"";
    m_valueType = kValueText;
    return SetInclude(kStyleValue, TRUE);
}

CGXStyle& CGXStyle::SetValueLong(LONG value) {
    // The cast matches %ld, which expects a long, and the size of long differs between platforms.
    m_value.Format(u"%ld", static_cast<long>(value));
    m_valueType = kValueNumber;
    return SetInclude(kStyleValue, TRUE);
}

CGXStyle& CGXStyle::SetValueUnsigned(DWORD value) {
    // Unsigned formatting keeps 4294967295 from being written as -1.
    m_value.Format(u"%lu", static_cast<unsigned long>(value));
    m_valueType = kValueNumber;
    return SetInclude(kStyleValue, TRUE);
}

// Keeps the low three bits, so 9 becomes 1, and leaves the value's flag alone. Call it after
// setting the value, because SetValue, SetValueLong and SetValueUnsigned each overwrite the type.
CGXStyle& CGXStyle::SetValueType(int valueType) {
    m_valueType = valueType & 7;
    return *this;
}

// Switching the value off discards its text, so switching it on again yields an empty value and
// not the former one.
CGXStyle& CGXStyle::SetIncludeValue(BOOL include) {
    if (!include) {
        m_value.Empty();
    }
    return SetInclude(kStyleValue, include);
}

CGXStyle& CGXStyle::SetChoicesList(LPCTSTR text) {
    m_choicesList = text ? text : u"";
    return SetInclude(kStyleChoicesList, TRUE);
}

CGXStyle& CGXStyle::SetVerticalScrollbar(BOOL scrollbar) {
    m_verticalScrollbar = scrollbar ? TRUE : FALSE;
    return SetInclude(kStyleVerticalScrollbar, TRUE);
}

CGXStyle& CGXStyle::SetMaxLength(WORD maxLength) {
    m_maxLength = maxLength;
    return SetInclude(kStyleMaxLength, TRUE);
}

// Ids run from 0 to 255; just the low byte is kept.
CGXStyle& CGXStyle::SetBaseStyle(WORD baseStyleId) {
    m_baseStyle = baseStyleId & 0xFF;
    return SetInclude(kStyleBaseStyle, TRUE);
}

CGXStyle& CGXStyle::SetEnabled(BOOL enabled) {
    m_enabled = enabled ? TRUE : FALSE;
    return SetInclude(kStyleEnabled, TRUE);
}

CGXStyle& CGXStyle::SetTriState(BOOL triState) {
    m_triState = triState ? TRUE : FALSE;
    return SetInclude(kStyleTriState, TRUE);
}

// Keeps the low two bits, giving 0-3, so 4 is stored as 0.
CGXStyle& CGXStyle::SetDraw3dFrame(int frame) {
    m_draw3dFrame = frame & 3;
    return SetInclude(kStyleDraw3dFrame, TRUE);
}

CGXStyle& CGXStyle::SetAutoSize(BOOL autoSize) {
    m_autoSize = autoSize ? TRUE : FALSE;
    return SetInclude(kStyleAutoSize, TRUE);
}

CGXStyle& CGXStyle::SetExtraWord(DWORD word) {
    m_extraWord = word;
    return SetInclude(kStyleExtraWord, TRUE);
}

CGXStyle& CGXStyle::SetFloatCell(BOOL floatCell) {
    m_floatCell = floatCell ? TRUE : FALSE;
    return SetInclude(kStyleFloatCell, TRUE);
}

CGXStyle& CGXStyle::SetFloodCell(BOOL floodCell) {
    m_floodCell = floodCell ? TRUE : FALSE;
    return SetInclude(kStyleFloodCell, TRUE);
}

CGXStyle& CGXStyle::SetMergeCell(int mergeCell) {
    m_mergeCell = mergeCell & 7;
    return SetInclude(kStyleMergeCell, TRUE);
}

CGXStyle& CGXStyle::SetFormat(int format) {
    // Five bits are kept, a range of 0-31.
    m_format = format & 0x1F;
    return SetInclude(kStyleFormat, TRUE);
}

CGXStyle& CGXStyle::SetPlaces(int places) {
    // Four bits are kept, so places run from 0 to 15 and 16 would be stored as 0.
    m_places = places & 0xF;
    return SetInclude(kStylePlaces, TRUE);
}

// Raises the bit even while the map is still empty, so call it only when an entry is about to be
// added.
CGXUserAttributeMap& CGXStyle::EnsureUserAttributes() {
    if (!m_userAttributes) {
        m_userAttributes = std::make_unique<CGXUserAttributeMap>();
    }
    SetInclude(kStyleUserAttributes, TRUE);
    return *m_userAttributes;
}

CGXStyle& CGXStyle::SetUserAttribute(WORD id, LPCTSTR text) {
    return SetUserAttributeObject(id, new CGXUserAttribute(text));
}

// Neither this method nor SetUserAttribute, which passes a fresh heap object, deletes the
// attribute after handing it to the map. Null is ignored and creates no map.
CGXStyle& CGXStyle::SetUserAttributeObject(WORD id, CGXAbstractUserAttribute* attribute) {
    if (attribute) {
        EnsureUserAttributes().SetAttribute(id, attribute);
    }
    return *this;
}

// Replaces the whole set; null or an empty map removes it and lowers the bit.
CGXStyle& CGXStyle::SetUserAttributes(const CGXUserAttributeMap* attributes) {
    if (!attributes || attributes->IsEmpty()) {
        m_userAttributes.reset();
        return SetInclude(kStyleUserAttributes, FALSE);
    }
    // Passing the style's own map is allowed and does nothing, so the map is not merged into
    // itself.
    if (attributes != m_userAttributes.get()) {
        EnsureUserAttributes().Merge(*attributes, kMergeCopy);
    }
    return *this;
}

BOOL CGXStyle::HasUserAttribute(WORD id) const {
    return m_userAttributes && m_userAttributes->FindIndex(id) >= 0;
}

// A missing id yields a shared empty attribute instead of null, so use HasUserAttribute to tell a
// missing one from an empty one.
const CGXAbstractUserAttribute& CGXStyle::GetUserAttribute(WORD id) const {
    if (m_userAttributes) {
        if (const CGXAbstractUserAttribute* attribute = m_userAttributes->FindAttribute(id)) {
            return *attribute;
        }
    }
    return GetEmptyUserAttribute();
}

// The array has kAttributeNameCount entries and no null at the end, so callers must count.
const LPCTSTR* CGXStyle::GetAttributeNames() {
    return kAttributeNames;
}

// The cast is unchecked and relies on the runtime class given to ReadObject.
CGXStyle* ReadStyleFromArchive(CArchive& ar) {
    return static_cast<CGXStyle*>(ar.ReadObject(RUNTIME_CLASS(CGXStyle)));
}
