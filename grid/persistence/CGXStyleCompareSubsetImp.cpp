/*
 * Decides whether one style holds what another asks for, by testing the attributes in turn and
 * stopping at the first that fails. Single values go through Contains with a small getter, while
 * borders, the font and user attributes have parts of their own and get a finer comparison. The
 * question is one-sided: extra attributes in the first style do not matter, so swapping the two
 * arguments can change the answer. InstallStyleCompareSubset registers the object in its
 * GridLibraryState slot.
 */
#include "grid/persistence/CGXStyleCompareSubsetImp.h"

#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXUserAttribute.h"

namespace {

// Whether other does not include the attribute, or style includes it with the same value.
template <class Get>
bool Contains(const CGXStyle& style, const CGXStyle& other, int attribute, Get get) {
    if (!other.GetInclude(attribute)) {
        return true;
    }
    // The include test comes first, so a default in style that happens to equal other's value does
    // not count as a match, and the getter is not run for an attribute style leaves unset.
    return style.GetInclude(attribute) && get(style) == get(other);
}

bool ContainsBorders(const CGXStyle& style, const CGXStyle& other) {
    if (!other.GetIncludeBorders()) {
        return true;
    }
    // Runs before the pens are looked at, so an other that includes borders without setting a pen
    // still requires style to include borders.
    if (!style.GetIncludeBorders()) {
        return false;
    }
    // If other sets only side 2, the pens of sides 0, 1 and 3 are not compared.
    for (int side = 0; side < 4; ++side) {
        const CGXPenValue& pen = other.GetBorders(side);
        if (pen.IsIncluded() && !(style.GetBorders(side) == pen)) {
            return false;
        }
    }
    return true;
}

// Each of other's attributes is found in style by its id and equal to it.
bool ContainsUserAttributes(const CGXStyle& style, const CGXStyle& other) {
    const CGXUserAttributeMap* wanted = other.GetUserAttributes();
    // Unlike borders, an included but absent or empty map asks for nothing, and style need not
    // include user attributes at all.
    if (!other.GetIncludeUserAttributes() || !wanted || wanted->IsEmpty()) {
        return true;
    }
    const CGXUserAttributeMap* present = style.GetUserAttributes();
    // The size test is a shortcut that relies on ids being distinct within a map: three wanted ids
    // cannot all be found among two.
    if (!style.GetIncludeUserAttributes() || !present || present->GetSize() < wanted->GetSize()) {
        return false;
    }
    for (INT_PTR i = 0; i < wanted->GetSize(); ++i) {
        const CGXAbstractUserAttribute* attribute = wanted->GetAttributeAt(i);
        const CGXAbstractUserAttribute* mine = present->FindAttribute(attribute->GetId());
        if (!mine || !mine->IsEqual(*attribute)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The containing style is the first argument, the wanted subset the second. An other that includes
// nothing is contained in every style, because each test then passes.
BOOL CGXStyleCompareSubsetImp::IsSubSet(const CGXStyle& style, const CGXStyle& other) {
    using S = const CGXStyle&;
    // The double negation makes flags compare as true or false, so 1 and 2 count as equal. A new
    // style attribute needs a line in this chain, or differences in it go unnoticed.
    const bool contains =
        Contains(style, other, kStyleHorizontalAlignment, [](S s) { return s.GetHorizontalAlignment(); }) &&
        Contains(style, other, kStyleVerticalAlignment, [](S s) { return s.GetVerticalAlignment(); }) &&
        Contains(style, other, kStyleReadOnly, [](S s) { return !!s.GetReadOnly(); }) &&
        Contains(style, other, kStyleFloatCell, [](S s) { return !!s.GetFloatCell(); }) &&
        Contains(style, other, kStyleFloodCell, [](S s) { return !!s.GetFloodCell(); }) &&
        Contains(style, other, kStyleMergeCell, [](S s) { return s.GetMergeCell(); }) &&
        Contains(style, other, kStyleDraw3dFrame, [](S s) { return s.GetDraw3dFrame(); }) &&
        Contains(style, other, kStyleMaxLength, [](S s) { return s.GetMaxLength(); }) &&
        Contains(style, other, kStyleVerticalScrollbar, [](S s) { return !!s.GetVerticalScrollbar(); }) &&
        Contains(style, other, kStyleTextColor, [](S s) { return s.GetTextColorValue(); }) &&
        Contains(style, other, kStyleWrapText, [](S s) { return !!s.GetWrapText(); }) &&
        Contains(style, other, kStyleAutoSize, [](S s) { return !!s.GetAutoSize(); }) &&
        Contains(style, other, kStyleAllowEnter, [](S s) { return !!s.GetAllowEnter(); }) &&
        Contains(style, other, kStyleEnabled, [](S s) { return !!s.GetEnabled(); }) &&
        Contains(style, other, kStyleTriState, [](S s) { return !!s.GetTriState(); }) &&
        Contains(style, other, kStyleControlId, [](S s) { return s.GetControlId(); }) &&
        Contains(style, other, kStyleInterior, [](S s) { return s.GetInterior(); }) &&
        ContainsBorders(style, other) &&
        (!other.GetIncludeFont() || (style.GetIncludeFont() && style.GetFont().CompareSubset(other.GetFont()))) &&
        Contains(style, other, kStyleValue, [](S s) { return s.GetValue(); }) &&
        Contains(style, other, kStyleChoicesList, [](S s) { return s.GetChoicesList(); }) &&
        Contains(style, other, kStyleFormat, [](S s) { return s.GetFormat(); }) &&
        Contains(style, other, kStylePlaces, [](S s) { return s.GetPlaces(); }) &&
        Contains(style, other, kStyleBaseStyle, [](S s) { return s.GetBaseStyle(); }) &&
        Contains(style, other, kStyleExtraWord, [](S s) { return s.GetExtraWord(); }) &&
        ContainsUserAttributes(style, other);
    return contains ? TRUE : FALSE;
}

void InstallStyleCompareSubset() {
    InstallAppFeature<CGXStyleCompareSubsetImp>(GridLibraryState::Instance().styleCompareSubsetImp);
}
