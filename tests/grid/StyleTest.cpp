/*
 * Checks how cell styles hold, merge, inherit and read back their attributes. A style carries a
 * mask of the attributes it includes, and merging two styles goes by that mask and a mode, so the
 * tests look at both the values and the mask afterwards. A styles map registers base styles under
 * ids; a style refers to one by id, and applying the base styles walks that chain through the map.
 * User attributes sit in a map of their own inside the style and are also written to an archive
 * and loaded again. A table of setters and getters runs the same merge checks over the attributes
 * that have no separate parts.
 */
#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "grid/style/CGXUserAttribute.h"
#include "grid/style/CGXUserAttributeMap.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

// The kStyle constants are bit positions, so each is shifted into place before it is compared with
// the mask. Setters return the style, which lets one statement include several attributes.
TEST(StyleTest, SettersIncludeTheirAttributeAndTheMaskHasTheArchiveOrder) {
    CGXStyle style;
    EXPECT_EQ(style.GetIncludeMask(), 0u);
    style.SetHorizontalAlignment(2).SetValue(u"x").SetFloatCell(TRUE);
    EXPECT_EQ(style.GetIncludeMask(),
              (1u << kStyleHorizontalAlignment) | (1u << kStyleValue) | (1u << kStyleFloatCell));
    style.SetFloodCell(TRUE);
    EXPECT_TRUE(style.GetIncludeFloodCell());

    CGXStyle masked;
    // Setting the mask replaces it as a whole and needs no setter call: the flood bit becomes
    // included although no value was ever given for it.
    masked.SetIncludeMask(1u << kStyleFloodCell);
    EXPECT_TRUE(masked.GetIncludeFloodCell());
    EXPECT_FALSE(masked.GetIncludeFloatCell());
    EXPECT_EQ(masked.GetIncludeMask(), 1u << kStyleFloodCell);

    style.SetIncludeValue(FALSE);
    EXPECT_TRUE(style.GetValue().IsEmpty()) << "excluding the value empties it";

    CGXStyle borders;
    // Border sides are included one by one, and the borders attribute as a whole counts as
    // included while at least one side is. Taking out the only side therefore clears the
    // attribute's bit too.
    borders.SetBorders(kBorderLeft, CGXPenValue(PS_SOLID, 2, RGB(1, 2, 3)));
    EXPECT_TRUE(borders.GetIncludeBorders());
    EXPECT_TRUE(borders.HasBorder(kBorderLeft));
    EXPECT_FALSE(borders.HasBorder(kBorderTop));
    borders.SetIncludeBorders(kBorderLeft, FALSE);
    EXPECT_FALSE(borders.GetIncludeBorders()) << "no side left";
    EXPECT_FALSE(CGXStyle().HasBorder(kBorderRight));

    CGXStyle font;
    font.SetFont(CGXFont().SetSize(12).SetItalic(TRUE)).SetExtraWord(7);
    // Only the parts that the given font includes matter here, not their values: the stored size
    // 12 is taken out although the argument says 9, and italic stays because the argument does not
    // mention it.
    font.SetFont(CGXFont().SetSize(9), kMergeExclude);
    EXPECT_FALSE(font.GetFont().GetIncludeSize()) << "excluding takes the given font's parts out";
    EXPECT_TRUE(font.GetFont().GetIncludeItalic());
    EXPECT_EQ(CGXStyle(font).GetExtraWord(), 7u) << "a copy keeps the unnamed word";
}

// The two styles overlap in the value, the italic flag and the top border. Only the first has a
// text colour and attribute 1000; only the second has read-only, a font size, a bottom border and
// attribute 1001. Each mode can thus be told apart by what happens to the shared parts and to the
// parts only one side has.
TEST(StyleTest, MergeModes) {
    CGXStyle cell;
    cell.SetValue(u"cell").SetTextColor(RGB(255, 0, 0)).SetFont(CGXFont().SetItalic(TRUE));
    cell.SetBorders(kBorderTop, CGXPenValue(PS_SOLID, 1, RGB(0, 0, 0)));
    cell.SetUserAttribute(1000, u"12");
    CGXStyle other;
    other.SetValue(u"other").SetReadOnly(TRUE).SetFont(CGXFont().SetSize(20).SetItalic(FALSE));
    other.SetBorders(kBorderTop, CGXPenValue(PS_DOT, 1, RGB(0, 0, 0)));
    other.SetBorders(kBorderBottom, CGXPenValue(PS_DASH, 1, RGB(0, 0, 0)));
    other.SetUserAttribute(1001, u"abc");

    CGXStyle overridden(cell);
    // Override takes whatever the other style includes and keeps the rest. Inclusion decides, not
    // the value, so the other's italic FALSE replaces TRUE. Fonts, borders and user attributes are
    // combined part by part: the text colour and attribute 1000 survive, and the bottom border is
    // added.
    overridden.MergeStyle(other, kMergeOverride);
    EXPECT_EQ(overridden.GetValue(), u"other");
    EXPECT_TRUE(overridden.GetReadOnly());
    EXPECT_EQ(overridden.GetTextColor(), RGB(255, 0, 0));
    EXPECT_FALSE(overridden.GetFont().GetItalic());
    EXPECT_DOUBLE_EQ(overridden.GetFont().GetSize(), 20);
    EXPECT_EQ(overridden.GetBorders(kBorderTop).GetStyle(), static_cast<unsigned>(PS_DOT));
    EXPECT_EQ(overridden.GetBorders(kBorderBottom).GetStyle(), static_cast<unsigned>(PS_DASH));
    EXPECT_EQ(overridden.GetUserAttribute(1000).GetValue(), u"12");
    EXPECT_EQ(overridden.GetUserAttribute(1001).GetValue(), u"abc");

    CGXStyle filled(cell);
    // Fill is the reverse: what is already included stays, and only gaps are taken from the other
    // style. Italic stays TRUE while the missing size becomes 20, and the top border stays solid
    // while the missing bottom one becomes dashed.
    filled.MergeStyle(other, kMergeFill);
    EXPECT_EQ(filled.GetValue(), u"cell");
    EXPECT_TRUE(filled.GetIncludeReadOnly());
    EXPECT_TRUE(filled.GetFont().GetItalic()) << "fonts fill part by part";
    EXPECT_DOUBLE_EQ(filled.GetFont().GetSize(), 20);
    EXPECT_EQ(filled.GetBorders(kBorderTop).GetStyle(), static_cast<unsigned>(PS_SOLID));
    EXPECT_EQ(filled.GetBorders(kBorderBottom).GetStyle(), static_cast<unsigned>(PS_DASH));
    CGXStyle clash;
    // User attributes are matched by id. At this point the style holds 1000 and 1001, so 1000 is a
    // clash, while 999 is new and has to go in before both of them.
    clash.SetUserAttribute(1000, u"99").SetUserAttribute(999, u"new");
    filled.MergeStyle(clash, kMergeFill);
    EXPECT_EQ(filled.GetUserAttribute(1000).GetValue(), u"12") << "an attribute present stays";
    EXPECT_EQ(filled.GetUserAttribute(999).GetValue(), u"new");

    CGXStyle copied(cell);
    // Copy takes the other's mask outright, so an attribute that only the target had, here the
    // text colour, is gone afterwards.
    copied.MergeStyle(other, kMergeCopy);
    EXPECT_EQ(copied.GetIncludeMask(), other.GetIncludeMask());
    EXPECT_FALSE(copied.GetIncludeTextColor());

    // This starts from the overridden style, which has everything from both. Taking out what the
    // second style includes must leave just what the first one alone contributed: the text colour
    // and attribute 1000.
    CGXStyle excluded(overridden);
    excluded.MergeStyle(other, kMergeExclude);
    EXPECT_FALSE(excluded.GetIncludeValue());
    EXPECT_FALSE(excluded.GetIncludeReadOnly());
    EXPECT_TRUE(excluded.GetIncludeTextColor());
    EXPECT_FALSE(excluded.GetIncludeBorders()) << "both sides the other sets are gone";
    EXPECT_TRUE(excluded.HasUserAttribute(1000));
    EXPECT_FALSE(excluded.HasUserAttribute(1001));
    EXPECT_FALSE(excluded.GetFont().GetIncludeSize());

    CGXStyle number;
    // The target's value has the text type, so the check fails if a merge moves the text 42 but
    // leaves the type behind.
    number.SetValueLong(42);
    CGXStyle numbered(cell);
    numbered.MergeStyle(number, kMergeOverride);
    EXPECT_EQ(numbered.GetValueType(), kValueNumber) << "the value comes with its type";

    CGXStyle lastAttribute;
    // Attribute 1000 is the only one left in the excluded style. Its value there is 12 and here it
    // is x, so the removal goes by id alone. With the last one gone, the bit for user attributes
    // must go as well.
    lastAttribute.SetUserAttribute(1000, u"x");
    excluded.MergeStyle(lastAttribute, kMergeExclude);
    EXPECT_FALSE(excluded.GetIncludeUserAttributes()) << "no attribute left";

    CGXStyle self(cell);
    // Exclude is the mode in which this would do harm: carried out attribute by attribute, a style
    // excluded from itself would end up empty.
    self.MergeStyle(self, kMergeExclude);
    EXPECT_EQ(self.GetValue(), u"cell") << "merging a style into itself changes nothing";
}

TEST(StyleTest, DefaultStyleAndTheSettersThatReplaceAWholeAttribute) {
    CGXStyle style;
    // These three attributes are set first so that their absence afterwards shows that SetDefault
    // removes them, not merely that it does not add them.
    style.SetBorders(kBorderAll, CGXPenValue(PS_SOLID, 1, RGB(0, 0, 0)))
        .SetBaseStyle(1)
        .SetUserAttribute(1000, u"x");
    style.SetDefault();
    // Sets one bit for each attribute: a count of 3 would give (1 << 3) - 1 = 7, bits 0 to 2. The
    // attribute count has to stay below 32 for the shift to be valid.
    const DWORD all = (1u << kStyleAttributeCount) - 1;
    EXPECT_EQ(style.GetIncludeMask(),
              all & ~((1u << kStyleBorders) | (1u << kStyleBaseStyle) | (1u << kStyleUserAttributes)));
    EXPECT_EQ(style.GetControlId(), kEditControlId);
    EXPECT_EQ(style.GetPlaces(), 13);
    EXPECT_TRUE(style.GetWrapText());
    EXPECT_EQ(style.GetInterior().GetStyle(), CGXBrushValue::kSolid);
    // A system colour is stored with its kind in the top byte, which counts down from 0xFE by the
    // system colour index. COLOR_WINDOW is 5, giving 0xF9, and COLOR_WINDOWTEXT is 8, giving 0xF6.
    EXPECT_EQ(style.GetInterior().GetColor() >> 24, 0xF9u) << "the system window colour";
    EXPECT_EQ(style.GetTextColor() >> 24, 0xF6u) << "the system window text colour";

    CGXStyle hatched;
    hatched.SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kHatched, RGB(1, 2, 3), 3));
    // Setting only the interior colour replaces the whole brush: the hatching goes, and a solid
    // brush in the new colour is left.
    hatched.SetInteriorColor(RGB(4, 5, 6));
    EXPECT_EQ(hatched.GetInterior().GetStyle(), CGXBrushValue::kSolid);
    EXPECT_EQ(hatched.GetInterior().GetColor(), RGB(4, 5, 6));

    CGXUserAttributeMap none;
    style.SetUserAttribute(1000, u"x").SetUserAttributes(&none);
    EXPECT_FALSE(style.HasUserAttribute(1000));
    EXPECT_FALSE(style.GetIncludeUserAttributes()) << "an empty map drops the style's attributes";
}

// The chain runs from the cell to Near and on to Far, and each step only fills gaps. The cell
// keeps its own length 3 over Far's 9, takes its value from Near before Far is reached, and gets
// read-only from Far, the only one that sets it.
TEST(StyleTest, BaseStyleChainsFillNearerFirstAndStopAtALoop) {
    CGXStylesMap map;
    CGXStyle far;
    far.SetValue(u"far").SetReadOnly(TRUE).SetMaxLength(9);
    const WORD farId = map.RegisterStyle(u"Far", far);
    CGXStyle near;
    near.SetValue(u"near").SetBaseStyle(farId);
    const WORD nearId = map.RegisterStyle(u"Near", near);
    EXPECT_EQ(map.GetBaseStyleIdByName(u"Near"), nearId);
    // A stable id matters because styles refer to their base by id. If registering a name again
    // gave a new one, styles pointing at the old id would miss the change.
    EXPECT_EQ(map.RegisterStyle(u"Near", near), nearId) << "a known name keeps its id";

    CGXStyle cell;
    cell.SetMaxLength(3).SetBaseStyle(nearId);
    cell.ApplyBaseStyles(map);
    EXPECT_EQ(cell.GetValue(), u"near");
    EXPECT_TRUE(cell.GetReadOnly());
    EXPECT_EQ(cell.GetMaxLength(), 3);

    // far -> near -> far: the walk ends at the first repeated id.
    far.SetBaseStyle(nearId);
    // Far is registered again under its known name and so changes in place, which closes the loop
    // through ids already in use. The style below takes its value from Far first, passes Near,
    // which cannot replace it, and stops when Far's id comes up again.
    map.RegisterStyle(u"Far", far);
    CGXStyle looping;
    looping.SetBaseStyle(farId);
    looping.ApplyBaseStyles(map);
    EXPECT_EQ(looping.GetValue(), u"far");

    CGXStyle unknown;
    // No style is registered under this id. The walk ends there without an error and the style
    // gains nothing.
    unknown.SetBaseStyle(200);
    unknown.ApplyBaseStyles(map);
    EXPECT_FALSE(unknown.GetIncludeValue());
}

// Emptied, the map hands out ids from 0 again while it still knows the resource styles' old ids: an old id
// now taken by another style is not the resource style's any more.
TEST(StyleTest, AResourceStyleRegisteredAfterTheBaseStylesWentTakesNoOtherStylesId) {
    CGXStylesMap map;
    CGXStyle resource;
    resource.SetValue(u"resource");
    const WORD oldId = map.RegisterResourceStyle(60001, resource);
    map.DeleteBaseStyles();
    CGXStyle named;
    named.SetValue(u"named");
    const WORD namedId = map.RegisterStyle(u"Named", named);
    // An assertion, since the rest proves something only if the two ids really collide. If they
    // did not, the next registration would pass without meeting the case.
    ASSERT_EQ(namedId, oldId) << "ids start again";

    // Trusting the id remembered for this resource would hand back the named style's id or
    // overwrite that style. The resource must get a fresh id, and the lookup by resource must
    // follow it, while the named style keeps its value.
    const WORD newId = map.RegisterResourceStyle(60001, resource);
    EXPECT_NE(newId, namedId);
    EXPECT_EQ(map.GetBaseStyleIdByResource(60001), newId);
    const CGXStyle* style = nullptr;
    ASSERT_TRUE(map.LookupBaseStyle(namedId, style));
    EXPECT_EQ(style->GetValue(), u"named");
}

TEST(StyleTest, AKnownNameTakesTheNewStyleAndIterationReachesEveryName) {
    CGXStylesMap map;
    EXPECT_EQ(map.GetFirstStylePosition(), nullptr);
    CGXStyle style;
    const WORD first = map.RegisterStyle(u"First", style.SetValue(u"1"));
    map.RegisterStyle(u"Second", style.SetValue(u"2"));
    // Registering a known name again replaces the style behind the id, as the lookup below shows,
    // and the id itself does not change.
    EXPECT_EQ(map.RegisterStyle(u"First", style.SetValue(u"one")), first);
    const CGXStyle* found = nullptr;
    ASSERT_TRUE(map.LookupBaseStyle(first, found));
    EXPECT_EQ(found->GetValue(), u"one");

    std::set<std::u16string> names;
    // GetNextStyle moves the position on itself and makes it null after the last style, so the
    // loop has no step of its own. An empty map starts with null, as checked above, and such a
    // loop would not run at all.
    for (POSITION pos = map.GetFirstStylePosition(); pos;) {
        WORD id = 0;
        CString name;
        UINT resourceId = 0;
        map.GetNextStyle(pos, id, name, resourceId, found);
        names.insert(name.str());
    }
    // The names are compared as a set, so the order of iteration is left open.
    EXPECT_EQ(names, (std::set<std::u16string>{u"First", u"Second"}));
}

TEST(StyleTest, ARecordKeepsItsNameAndFlagAndAMissingResourceNameIsNumbered) {
    CGXStylesMap map;
    const WORD system = map.RegisterStyle(u"System", CGXStyle(), TRUE);
    // The second call passes FALSE for the system flag on purpose: the flag belongs to the first
    // registration, and a later one must not turn a system style into an ordinary one.
    map.RegisterStyle(u"System", CGXStyle().SetValue(u"new"), FALSE);
    EXPECT_TRUE(map.baseStyles.at(system).system) << "only the style is replaced";
    EXPECT_EQ(map.baseStyles.at(system).style->GetValue(), u"new");

    // There is no string for this resource id, so the name is made of UA and the number, 61111
    // giving UA61111. That made-up name then works for lookups like any other.
    const WORD unnamed = map.RegisterResourceStyle(61111, CGXStyle());
    EXPECT_EQ(map.baseStyles.at(unnamed).name, u"UA61111");
    EXPECT_EQ(map.GetBaseStyleIdByName(u"UA61111"), unnamed);
    UINT resourceId = 0;
    map.GetBaseStyleName(unnamed, resourceId);
    EXPECT_EQ(resourceId, 61111u);
}

// The first registration wins here, unlike base styles, where a later one replaces the style. The
// value shown therefore survives the second call with again.
TEST(StyleTest, AUserAttributeIsRegisteredOnceWithItsNameAndValueStyle) {
    CGXStylesMap map;
    map.RegisterUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED, &CGXStyle().SetValue(u"shown"));
    map.RegisterUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED, &CGXStyle().SetValue(u"again"));
    const CGXUserAttributeInfo& info = map.GetUserAttributeInfoMap().at(IDS_GRID_UA_CHECKBOX_CHECKED);
    EXPECT_FALSE(info.name.IsEmpty());
    ASSERT_NE(info.style, nullptr);
    EXPECT_EQ(info.style->GetValue(), u"shown");
    bool raised = false;
    try {
        // An id without a string raises an exception, thrown as a pointer that the handler has to
        // release with Delete. The count checked at the end shows that the failed call leaves no
        // half-made entry in the map.
        map.RegisterUserAttribute(0xFFF0); // no string
    } catch (CResourceException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(map.GetUserAttributeInfoMap().count(0xFFF0), 0u);
}

TEST(StyleTest, AControlNameComesFromTheStringTableOnce) {
    CGXStylesMap map;
    map.RegisterControl(kEditControlId);
    map.RegisterControl(kEditControlId);
    // The size is checked before the name is read, because operator[] would itself add an empty
    // name for an id that is absent.
    EXPECT_EQ(map.controlNames.size(), 1u);
    EXPECT_FALSE(map.controlNames[kEditControlId].IsEmpty());
    bool raised = false;
    try {
        // The failure works as for user attributes: the exception is raised before an entry for
        // the id is kept, so a failed registration leaves the map as it was.
        map.RegisterControl(0xFFF0); // no string
    } catch (CResourceException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(map.controlNames.count(0xFFF0), 0u);
}

TEST(StyleTest, StandardStylesFollowTheLibraryOptions) {
    CGXStylesMap plain;
    plain.CreateStandardStyles();
    const CGXStyle* standard = nullptr;
    ASSERT_TRUE(plain.LookupBaseStyle(plain.standardStyleId, standard));
    EXPECT_DOUBLE_EQ(standard->GetFont().GetSize(), 8);
    EXPECT_EQ(standard->GetControlId(), kEditControlId);
    const CGXStyle* header = nullptr;
    ASSERT_TRUE(plain.LookupBaseStyle(plain.columnHeaderStyleId, header));
    EXPECT_FALSE(header->GetIncludeBorders());
    // Only the top byte, which says which system colour it is, is compared. The lower bits read
    // back as the colour's present value and vary with the system's settings.
    EXPECT_EQ(header->GetInterior().GetColor() >> 24, SystemColorValue(COLOR_BTNFACE) >> 24);
    EXPECT_EQ(header->GetFont().GetWeight(), 700);
    // These are the values of DT_CENTER and DT_VCENTER, so column headers are centred both ways.
    // Row headers leave the horizontal alignment out, which the check further down confirms.
    EXPECT_EQ(header->GetHorizontalAlignment(), 1);
    EXPECT_EQ(header->GetVerticalAlignment(), 4);
    EXPECT_EQ(header->GetControlId(), IDS_GRID_CTRL_HEADER);
    ASSERT_TRUE(plain.LookupBaseStyle(plain.rowHeaderStyleId, header));
    EXPECT_EQ(header->GetControlId(), IDS_GRID_CTRL_HEADER);
    EXPECT_EQ(header->GetInterior().GetColor() >> 24, SystemColorValue(COLOR_BTNFACE) >> 24);
    EXPECT_FALSE(header->GetIncludeHorizontalAlignment()) << "row headers take the standard alignment";

    // The options are not passed to the map but set for the library, so they have to be in place
    // before the standard styles are created. A second map is built for that reason, as the first
    // already has its styles.
    SetGridLibraryOptions(1, 0, 1);
    CGXStylesMap lined;
    lined.CreateStandardStyles();
    ASSERT_TRUE(lined.LookupBaseStyle(lined.rowHeaderStyleId, header));
    EXPECT_EQ(header->GetBorders(kBorderTop).GetStyle(), static_cast<unsigned>(PS_NULL));
}

// The kind follows from the type the attribute was made from and, for text, from its length: abcd
// with four characters is still short text, abcde with five is not. Each case is also stored and
// loaded again, and must come back equal.
TEST(UserAttributeTest, KindsFollowTheTextAndCompareByValue) {
    struct Case {
        CGXUserAttribute attribute;
        int kind;
        const char16_t* text;
    };
    const Case cases[] = {
        {CGXUserAttribute(static_cast<DWORD>(12)), CGXUserAttribute::kUnsigned, u"12"},
        {CGXUserAttribute(static_cast<LONG>(-3)), CGXUserAttribute::kSigned, u"-3"},
        {CGXUserAttribute(2.5), CGXUserAttribute::kDouble, u"2.5"},
        {CGXUserAttribute(u"abc"), CGXUserAttribute::kShortText, u"abc"},
        {CGXUserAttribute(u"longer text"), CGXUserAttribute::kText, u"longer text"},
        {CGXUserAttribute(u"abcd"), CGXUserAttribute::kShortText, u"abcd"}, // four characters fit inline
        {CGXUserAttribute(u"abcde"), CGXUserAttribute::kText, u"abcde"},
        // Without the number-formatting feature no text is a number.
        {CGXUserAttribute(u"12"), CGXUserAttribute::kShortText, u"12"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.attribute.GetKind(), c.kind) << &c - cases;
        EXPECT_EQ(c.attribute.GetValue(), c.text);
        // One Serialize method both writes and reads and so is not const. The cast is needed
        // because the cases are constant, although storing is all that is done with them.
        const gridtest::Bytes bytes =
            gridtest::Store([&](CArchive& ar) { const_cast<CGXUserAttribute&>(c.attribute).Serialize(ar); });
        CGXUserAttribute loaded;
        EXPECT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); }));
        EXPECT_TRUE(loaded.IsEqual(c.attribute));
    }
    // A text that reads as a number still converts on request, even though its kind stays short
    // text.
    EXPECT_EQ(CGXUserAttribute(u"7").GetLongValue(), 7);
    EXPECT_EQ(CGXUserAttribute(static_cast<DWORD>(7)).GetLongValue(), 7);
    EXPECT_FALSE(CGXUserAttribute(u"7").IsEqual(CGXUserAttribute(u"8")));
    EXPECT_TRUE(CGXUserAttribute().SetValue(u"").IsEmpty());
    // The archive holds a single byte in the place of the kind. Loading has to stop with a schema
    // error there instead of guessing how the bytes after it are laid out.
    EXPECT_EQ(gridtest::LoadCause({0x09}, [](CArchive& ar) { CGXUserAttribute().Serialize(ar); }),
              CArchiveException::badSchema)
        << "an unknown kind";
}

// The map is kept in id order, which the archive and profile forms follow; replacing an attribute keeps its
// place.
TEST(UserAttributeTest, TheMapKeepsItsAttributesInIdOrder) {
    CGXUserAttributeMap map;
    // The ids arrive out of order, so the order found below can only come from the map's own
    // sorting.
    for (WORD id : {30, 10, 20}) {
        map.SetAttribute(id, new CGXUserAttribute(static_cast<LONG>(id)));
    }
    // This attribute is built without an id and gets the one it is stored under, as GetId shows
    // below. The size staying at 3 proves that the old entry was replaced and no second one added.
    map.SetAttribute(10, new CGXUserAttribute(u"ten"));
    ASSERT_EQ(map.GetSize(), 3);
    const WORD ids[] = {10, 20, 30};
    for (INT_PTR i = 0; i < 3; ++i) {
        EXPECT_EQ(map.GetAttributeAt(i)->GetId(), ids[i]) << i;
    }
    EXPECT_EQ(map.FindAttribute(10)->GetValue(), u"ten");
}

namespace {

// One attribute that merges as a whole: how to give it one of two distinct values and read it back.
struct SimpleAttribute {
    // A bit position in the include mask, not a mask.
    int bit;
    void (*set)(CGXStyle&, int variant);
    DWORD (*get)(const CGXStyle&);
};

// Font, borders and user attributes are absent because they merge part by part, which MergeModes
// covers. For on/off attributes variant 0 is FALSE, which still counts as included. The value's
// getter joins length and type: the text a gives 1 * 16 plus its type, the number 12345 gives 5 *
// 16 plus its type.
const SimpleAttribute kSimpleAttributes[] = {
    {kStyleHorizontalAlignment, [](CGXStyle& s, int v) { s.SetHorizontalAlignment(v + 1); },
     [](const CGXStyle& s) { return DWORD(s.GetHorizontalAlignment()); }},
    {kStyleVerticalAlignment, [](CGXStyle& s, int v) { s.SetVerticalAlignment(4 + 4 * v); },
     [](const CGXStyle& s) { return DWORD(s.GetVerticalAlignment()); }},
    {kStyleReadOnly, [](CGXStyle& s, int v) { s.SetReadOnly(v); },
     [](const CGXStyle& s) { return DWORD(s.GetReadOnly()); }},
    {kStyleControlId, [](CGXStyle& s, int v) { s.SetControlId(WORD(100 + v)); },
     [](const CGXStyle& s) { return DWORD(s.GetControlId()); }},
    {kStyleInterior, [](CGXStyle& s, int v) { s.SetInteriorColor(RGB(10, 20, 30 + v)); },
     [](const CGXStyle& s) { return DWORD(s.GetInterior().GetColor()); }},
    {kStyleTextColor, [](CGXStyle& s, int v) { s.SetTextColor(PALETTEINDEX(3 + v)); },
     [](const CGXStyle& s) { return DWORD(s.GetTextColor()); }},
    {kStyleWrapText, [](CGXStyle& s, int v) { s.SetWrapText(v); },
     [](const CGXStyle& s) { return DWORD(s.GetWrapText()); }},
    {kStyleAllowEnter, [](CGXStyle& s, int v) { s.SetAllowEnter(v); },
     [](const CGXStyle& s) { return DWORD(s.GetAllowEnter()); }},
    {kStyleValue, [](CGXStyle& s, int v) { v ? s.SetValueLong(12345) : s.SetValue(u"a"); },
     [](const CGXStyle& s) { return DWORD(s.GetValue().GetLength() * 16 + s.GetValueType()); }},
    {kStyleChoicesList, [](CGXStyle& s, int v) { s.SetChoicesList(v ? u"bb" : u"a"); },
     [](const CGXStyle& s) { return DWORD(s.GetChoicesList().GetLength()); }},
    {kStyleVerticalScrollbar, [](CGXStyle& s, int v) { s.SetVerticalScrollbar(v); },
     [](const CGXStyle& s) { return DWORD(s.GetVerticalScrollbar()); }},
    {kStyleMaxLength, [](CGXStyle& s, int v) { s.SetMaxLength(WORD(7 + v)); },
     [](const CGXStyle& s) { return DWORD(s.GetMaxLength()); }},
    {kStyleBaseStyle, [](CGXStyle& s, int v) { s.SetBaseStyle(WORD(0x102 + v)); },
     [](const CGXStyle& s) { return DWORD(s.GetBaseStyle()); }},
    {kStyleEnabled, [](CGXStyle& s, int v) { s.SetEnabled(v); },
     [](const CGXStyle& s) { return DWORD(s.GetEnabled()); }},
    {kStyleTriState, [](CGXStyle& s, int v) { s.SetTriState(v); },
     [](const CGXStyle& s) { return DWORD(s.GetTriState()); }},
    {kStyleDraw3dFrame, [](CGXStyle& s, int v) { s.SetDraw3dFrame(1 + v); },
     [](const CGXStyle& s) { return DWORD(s.GetDraw3dFrame()); }},
    {kStyleAutoSize, [](CGXStyle& s, int v) { s.SetAutoSize(v); },
     [](const CGXStyle& s) { return DWORD(s.GetAutoSize()); }},
    {kStyleExtraWord, [](CGXStyle& s, int v) { s.SetExtraWord(DWORD(0x10000 + v)); },
     [](const CGXStyle& s) { return s.GetExtraWord(); }},
    {kStyleFloatCell, [](CGXStyle& s, int v) { s.SetFloatCell(v); },
     [](const CGXStyle& s) { return DWORD(s.GetFloatCell()); }},
    {kStyleFloodCell, [](CGXStyle& s, int v) { s.SetFloodCell(v); },
     [](const CGXStyle& s) { return DWORD(s.GetFloodCell()); }},
    {kStyleMergeCell, [](CGXStyle& s, int v) { s.SetMergeCell(6 + v); },
     [](const CGXStyle& s) { return DWORD(s.GetMergeCell()); }},
    {kStyleFormat, [](CGXStyle& s, int v) { s.SetFormat(30 + v); },
     [](const CGXStyle& s) { return DWORD(s.GetFormat()); }},
    {kStylePlaces, [](CGXStyle& s, int v) { s.SetPlaces(14 + v); },
     [](const CGXStyle& s) { return DWORD(s.GetPlaces()); }},
};

} // namespace

// Every attribute that merges whole: override takes the other's, fill keeps this style's and fills a gap,
// exclude takes the attribute out and leaves the rest.
TEST(StyleTest, EachSimpleAttributeMergesByMode) {
    for (const SimpleAttribute& a : kSimpleAttributes) {
        SCOPED_TRACE(a.bit);
        CGXStyle mine;
        a.set(mine, 0);
        CGXStyle theirs;
        a.set(theirs, 1);
        // If both variants read back alike, the merge checks below could not tell whose value won.
        ASSERT_NE(a.get(mine), a.get(theirs));
        EXPECT_EQ(mine.GetIncludeMask(), 1u << a.bit) << "the setter includes its own bit only";
        // A second included attribute shows that a merge leaves its neighbours alone. It is
        // read-only, except when read-only is the attribute under test; then the maximum length
        // stands in. Only its include flag is set, no value.
        const int neighbour = a.bit == kStyleReadOnly ? kStyleMaxLength : kStyleReadOnly;
        mine.SetInclude(neighbour, TRUE);

        CGXStyle overridden(mine);
        overridden.MergeStyle(theirs, kMergeOverride);
        EXPECT_EQ(a.get(overridden), a.get(theirs));
        EXPECT_TRUE(overridden.GetInclude(neighbour));

        CGXStyle filled(mine);
        filled.MergeStyle(theirs, kMergeFill);
        EXPECT_EQ(a.get(filled), a.get(mine));
        CGXStyle unknownMode(mine);
        unknownMode.MergeStyle(theirs, 7);
        EXPECT_EQ(a.get(unknownMode), a.get(mine)) << "an unknown mode fills";

        // This style includes only the neighbour, so fill has to bring over both the value and the
        // include bit.
        CGXStyle gap;
        gap.SetInclude(neighbour, TRUE);
        gap.MergeStyle(theirs, kMergeFill);
        EXPECT_TRUE(gap.GetInclude(a.bit));
        EXPECT_EQ(a.get(gap), a.get(theirs));

        CGXStyle excluded(mine);
        excluded.MergeStyle(theirs, kMergeExclude);
        EXPECT_EQ(excluded.GetIncludeMask(), 1u << neighbour);

        // Assign gives the target the same mask as its source, not merely the attribute's value.
        CGXStyle assigned;
        assigned.Assign(theirs);
        EXPECT_EQ(a.get(assigned), a.get(theirs));
        EXPECT_EQ(assigned.GetIncludeMask(), theirs.GetIncludeMask());
    }
}

TEST(StyleTest, ColourValuesKeepTheirKindAndSystemColoursReadTheirPresentValue) {
    // Builds the expected reading of a system colour: the top byte names the colour, and the low
    // 24 bits are its present RGB. With a white window background, COLOR_WINDOW reads as
    // 0xF9FFFFFF.
    const auto system = [](int index) {
        return SystemColorValue(index) | (GridSysColorCache::GetColor(index) & 0xFFFFFF);
    };
    struct Case {
        COLORREF given, readBack;
    };
    // Below the system range only the low two bits of the top byte survive: 0x06 is binary 110 and
    // becomes 0x02, while 0x40 has neither bit set and becomes 0, a plain RGB colour.
    const Case cases[] = {
        {RGB(1, 2, 3), RGB(1, 2, 3)},
        {0x01000005, 0x01000005},             // palette index
        {0x02ABCDEF, 0x02ABCDEF},             // palette-relative
        {0x06123456, 0x02123456},             // only the low two bits of the kind are kept
        {0x40123456, 0x00123456},             // below the system range
        {0xF9000000, system(COLOR_WINDOW)},   //
        {0xF9123456, system(COLOR_WINDOW)},   // the low bits of a system colour are ignored
        {0xF6000000, system(COLOR_WINDOWTEXT)},
        {0xFE000000, system(0)},
    };
    for (const Case& c : cases) {
        CGXStyle style;
        style.SetTextColor(c.given).SetInteriorColor(c.given);
        EXPECT_EQ(style.GetTextColor(), c.readBack) << std::hex << c.given;
        EXPECT_EQ(style.GetInterior().GetColor(), c.readBack) << std::hex << c.given;
        CGXStyle again;
        // A system colour read back carries its present RGB in the low bits. Storing that reading
        // must still give the system colour, not freeze the RGB, so reading and setting can be
        // repeated without change.
        again.SetTextColor(style.GetTextColor());
        EXPECT_EQ(again.GetTextColor(), c.readBack) << "a colour read back stores as itself";
    }
}

TEST(StyleTest, AWholeMapOrBorderArrayReplacesTheStylesOwn) {
    CGXUserAttributeMap map;
    map.SetAttribute(2000, new CGXUserAttribute(u"new"));
    CGXStyle style;
    style.SetUserAttribute(1000, u"old");
    style.SetUserAttributes(&map);
    EXPECT_TRUE(style.GetIncludeUserAttributes());
    EXPECT_FALSE(style.HasUserAttribute(1000)) << "the old attributes go";
    EXPECT_EQ(style.GetUserAttribute(2000).GetValue(), u"new");
    EXPECT_TRUE(style.GetUserAttribute(1000).GetValue().IsEmpty()) << "an absent id reads as the empty one";
    // The addresses are compared, and one of them comes from a temporary style. The empty
    // attribute therefore belongs to no single style, and a change made through it would show up
    // in all lookups of absent ids.
    EXPECT_EQ(&style.GetUserAttribute(1000), &CGXStyle().GetUserAttribute(7)) << "one shared empty attribute";

    const CGXPenValue pens[4] = {CGXPenValue(PS_SOLID, 1, 0), CGXPenValue(), CGXPenValue(PS_DOT, 2, 0),
                                 CGXPenValue()};
    // The array replaces the sides as a whole. The bottom side is entry 2, and a default-made pen
    // leaves its side unset, so such an entry gives no border. A null array, passed below, takes
    // out every side.
    style.SetBorderArray(pens);
    EXPECT_TRUE(style.GetIncludeBorders());
    EXPECT_EQ(style.GetBorders(kBorderBottom), pens[2]);
    EXPECT_FALSE(style.HasBorder(kBorderLeft));
    style.SetBorderArray(nullptr);
    EXPECT_FALSE(style.GetIncludeBorders());
    EXPECT_FALSE(style.HasBorder(kBorderTop));
}

// Numbers set as numbers keep that type beside their text; a text stays text even when it reads as one.
TEST(StyleTest, ValueSettersGiveTheTextAndItsType) {
    const struct {
        CGXStyle style;
        const char16_t* text;
        int type;
    } cases[] = {
        {CGXStyle().SetValue(u"12"), u"12", kValueText},
        {CGXStyle().SetValueLong(-5), u"-5", kValueNumber},
        {CGXStyle().SetValueUnsigned(4000000000UL), u"4000000000", kValueNumber},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.style.GetIncludeValue());
        EXPECT_EQ(c.style.GetValue(), c.text);
        EXPECT_EQ(c.style.GetValueType(), c.type) << &c - cases;
    }
}
