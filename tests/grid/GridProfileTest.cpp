/*
 * Checks that styles, style maps, grid properties, fonts and brushes survive being written to an
 * application profile and read back, and pins the exact text stored under each key. The fixture
 * tests write an object, look at the raw strings through the application, then read them into a
 * second object and compare. Other sections are filled by hand, so that reading is tested apart
 * from writing and damaged entries can be tried. The WriteProfile and ReadProfile calls take no
 * application, so the fixture must have one in place before a test body runs. The last tests need
 * no profile and convert fonts and brushes straight to text and back.
 */
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXGridProfileImp.h"
#include "grid/style/CGXBrushValue.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "grid/style/CGXStylesMap.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/Gdi.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// An application whose profile is the test's own settings hive: the registry layout with a registry key,
// the flat layout of INI files without one.
class GridProfileTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object. The hive is installed first, then the
    // application is created and given its registry key, which selects the registry layout for the
    // test body.
    void SetUp() override {
        InstallGridProfile();
        app = std::make_unique<CWinApp>(u"GridProfile");
        app->SetRegistryKey(u"Doliva");
    }
    // Leaves the registry key unset, which is what selects the flat layout, and asserts exactly
    // that. The new application is built before the assignment destroys the old one, so two exist
    // for a moment. The return type has to be void because the ASSERT macros return without a
    // value.
    void UseFlatLayout() {
        app = std::make_unique<CWinApp>(u"GridProfileFlat");
        ASSERT_EQ(app->m_pszRegistryKey, nullptr);
    }
    CString Key(LPCTSTR section, LPCTSTR key) { return app->GetProfileString(section, key, u"<none>"); }

    // Owned by the fixture and replaced by UseFlatLayout, so a test that switches layout stays in
    // the flat one until it ends.
    std::unique_ptr<CWinApp> app;
};

TEST_F(GridProfileTest, StyleRoundTripWritesTheDocumentedTexts) {
    CGXStylesMap map;
    map.CreateStandardStyles();
    // The attribute id also forms its key: "UA" followed by the number in decimal, built again
    // with Format further down to look the text up.
    map.RegisterUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED);

    CGXStyle style;
    style.SetHorizontalAlignment(2).SetVerticalAlignment(4).SetReadOnly(TRUE).SetControlId(52516);
    style.SetMaxLength(12).SetBaseStyle(map.standardStyleId).SetTextColor(RGB(10, 20, 30));
    // The list holds a real line feed and a single backslash. Both have to be escaped in the
    // stored text: the line feed becomes a backslash and an n, the backslash is doubled.
    style.SetChoicesList(u"A\nB\\C").SetFormat(3).SetPlaces(2).SetWrapText(TRUE);
    style.SetFont(CGXFont().SetFaceName(u"Arial").SetSize(10).SetWeight(700));
    style.SetInterior(CGXBrushValue().SetBrush(CGXBrushValue::kSolid, RGB(255, 0, 0), 0));
    style.SetBorders(kBorderBottom, CGXPenValue(PS_DOT, 2, RGB(1, 2, 3)));
    style.SetUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED, u"yes");
    style.WriteProfile(u"Cell", &map);

    EXPECT_EQ(Key(u"Cell", u"ChoicesList"), u"A\\nB\\\\C");
    // A base style is stored as "#" and its decimal id, so the standard style has the id 52768
    // here.
    EXPECT_EQ(Key(u"Cell", u"BaseStyle"), u"#52768");
    EXPECT_EQ(Key(u"Cell", u"TextColor"), u"10 20 30");
    // Seven comma-separated fields, of which face, size and weight were set. An attribute that is
    // not set leaves its field empty but keeps its comma, so the later fields hold their
    // positions.
    EXPECT_EQ(Key(u"Cell", u"Font"), u"Arial,10,700,,,,");
    EXPECT_EQ(Key(u"Cell", u"Borders"), u"1");
    EXPECT_EQ(Key(u"Cell", u"Top"), u"<none>") << "a side that is not set has no key";
    EXPECT_EQ(Key(u"Cell", u"Value"), u"<none>") << "a style without value has no Value key";
    CString attributeKey;
    attributeKey.Format(u"UA%u", static_cast<unsigned>(IDS_GRID_UA_CHECKBOX_CHECKED));
    EXPECT_EQ(Key(u"Cell", attributeKey), u"yes");

    CGXStyle read;
    // Puts in a value that the stored section lacks; if reading only merged into the style, this
    // value would still be there afterwards.
    read.SetValue(u"old");
    ASSERT_TRUE(read.ReadProfile(u"Cell", &map));
    EXPECT_FALSE(read.GetIncludeValue()) << "reading clears the style first";
    EXPECT_EQ(read.GetChoicesList(), u"A\r\nB\\C") << "line feeds come back as CR LF";
    // Brings the source into line with the CR LF form that reading returns, before the two styles
    // are compared.
    style.SetChoicesList(u"A\r\nB\\C");
    // The mask tells which attributes are set and nothing about their values, so it catches a lost
    // or an extra attribute while the checks below compare the contents.
    EXPECT_EQ(read.GetIncludeMask(), style.GetIncludeMask());
    EXPECT_EQ(read.GetHorizontalAlignment(), 2);
    EXPECT_EQ(read.GetVerticalAlignment(), 4);
    EXPECT_EQ(read.GetControlId(), 52516);
    EXPECT_EQ(read.GetMaxLength(), 12);
    EXPECT_EQ(read.GetBaseStyle(), map.standardStyleId);
    EXPECT_EQ(read.GetTextColor(), RGB(10, 20, 30));
    EXPECT_EQ(read.GetFormat(), 3);
    EXPECT_EQ(read.GetPlaces(), 2);
    EXPECT_TRUE(read.GetFont() == style.GetFont());
    EXPECT_TRUE(read.GetInterior() == style.GetInterior());
    EXPECT_TRUE(read.GetBorders(kBorderBottom) == style.GetBorders(kBorderBottom));
    EXPECT_FALSE(read.HasBorder(kBorderTop));
    EXPECT_EQ(read.GetUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED).GetValue(), u"yes");

    // Writing again without the value and borders deletes their keys.
    style.SetIncludeBorders(kBorderAll, FALSE);
    // The section still holds the keys of the first write, so this passes only if writing removes
    // the key of an attribute that is no longer set.
    style.WriteProfile(u"Cell", &map);
    EXPECT_EQ(Key(u"Cell", u"Borders"), u"<none>");
}

// Every key holds its own attribute: the keys are read by their names, and a section written by hand under
// those names reads back into the same attributes. The on-off keys take four passes, so that every two of
// them differ in one pass at least.
TEST_F(GridProfileTest, EveryStyleKeyHoldsItsOwnAttribute) {
    // Pairs a key with its setter and getter as member function pointers, so one loop can drive
    // all the on-off attributes. The setters return the style by reference, and the pointer type
    // has to match that.
    struct Flag {
        LPCTSTR key;
        CGXStyle& (CGXStyle::*set)(BOOL);
        BOOL (CGXStyle::*get)() const;
    };
    const Flag flags[] = {
        {u"ReadOnly", &CGXStyle::SetReadOnly, &CGXStyle::GetReadOnly},
        {u"FloatCell", &CGXStyle::SetFloatCell, &CGXStyle::GetFloatCell},
        {u"FloodCell", &CGXStyle::SetFloodCell, &CGXStyle::GetFloodCell},
        {u"VerticalScrollbar", &CGXStyle::SetVerticalScrollbar, &CGXStyle::GetVerticalScrollbar},
        {u"WrapText", &CGXStyle::SetWrapText, &CGXStyle::GetWrapText},
        {u"AutoSize", &CGXStyle::SetAutoSize, &CGXStyle::GetAutoSize},
        {u"AllowEnter", &CGXStyle::SetAllowEnter, &CGXStyle::GetAllowEnter},
        {u"Enabled", &CGXStyle::SetEnabled, &CGXStyle::GetEnabled},
        {u"TriState", &CGXStyle::SetTriState, &CGXStyle::GetTriState},
    };
    // One table used in both directions: the text expected after writing, and the text put into
    // the hand-written section.
    struct Text {
        LPCTSTR key;
        LPCTSTR value;
    };
    // The numeric settings all differ from one another, as do the four pens, so two swapped keys
    // cannot cancel out. A pen's text begins with its style, width, red, green and blue: "2 3 10
    // 20 30 0" is a PS_DOT pen of width 3 in RGB(10, 20, 30).
    const Text texts[] = {
        {u"HorizontalAlignment", u"2"},
        {u"VerticalAlignment", u"8"},
        {u"MergeCell", u"5"},
        {u"Draw3dFrame", u"3"},
        {u"ControlId", u"52523"},
        {u"MaxLength", u"17"},
        {u"Format", u"9"},
        {u"Places", u"4"},
        {u"Value", u"v"},
        {u"TextColor", u"7 8 9"},
        {u"Top", u"2 3 10 20 30 0"},
        {u"Left", u"1 1 0 0 255 0"},
        {u"Bottom", u"0 4 1 1 1 0"},
        {u"Right", u"3 5 2 2 2 0"},
        {u"Borders", u"1"},
    };
    // Spells the expected values out again in typed form, so the texts of the table are checked
    // against independent numbers and not against the style that was written.
    const auto checkAttributes = [](const CGXStyle& style) {
        EXPECT_EQ(style.GetHorizontalAlignment(), 2);
        EXPECT_EQ(style.GetVerticalAlignment(), 8);
        EXPECT_EQ(style.GetMergeCell(), 5);
        EXPECT_EQ(style.GetDraw3dFrame(), 3);
        EXPECT_EQ(style.GetControlId(), 52523);
        EXPECT_EQ(style.GetMaxLength(), 17);
        EXPECT_EQ(style.GetFormat(), 9);
        EXPECT_EQ(style.GetPlaces(), 4);
        EXPECT_EQ(style.GetValue(), u"v");
        EXPECT_EQ(style.GetTextColor(), RGB(7, 8, 9));
        EXPECT_EQ(style.GetBorders(kBorderTop), CGXPenValue(PS_DOT, 3, RGB(10, 20, 30)));
        EXPECT_EQ(style.GetBorders(kBorderLeft), CGXPenValue(PS_DASH, 1, RGB(0, 0, 255)));
        EXPECT_EQ(style.GetBorders(kBorderBottom), CGXPenValue(PS_SOLID, 4, RGB(1, 1, 1)));
        EXPECT_EQ(style.GetBorders(kBorderRight), CGXPenValue(PS_DASHDOT, 5, RGB(2, 2, 2)));
    };
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        // Takes bit number "pass" of i + 1. Entry 8 has the number 9, binary 1001, so it is on in
        // passes 0 and 3 and off in 1 and 2. Starting from 1 means that no entry is off in all
        // passes, and four bits are enough for numbers up to 15; a longer table needs more passes.
        const auto on = [&](size_t i) { return (((i + 1) >> pass) & 1) != 0; };
        CGXStyle style;
        style.SetHorizontalAlignment(2).SetVerticalAlignment(8).SetMergeCell(5).SetDraw3dFrame(3);
        style.SetControlId(52523).SetMaxLength(17).SetFormat(9).SetPlaces(4).SetValue(u"v");
        style.SetTextColor(RGB(7, 8, 9));
        style.SetBorders(kBorderTop, CGXPenValue(PS_DOT, 3, RGB(10, 20, 30)));
        style.SetBorders(kBorderLeft, CGXPenValue(PS_DASH, 1, RGB(0, 0, 255)));
        style.SetBorders(kBorderBottom, CGXPenValue(PS_SOLID, 4, RGB(1, 1, 1)));
        style.SetBorders(kBorderRight, CGXPenValue(PS_DASHDOT, 5, RGB(2, 2, 2)));
        for (size_t i = 0; i < std::size(flags); ++i) {
            (style.*flags[i].set)(on(i) ? TRUE : FALSE);
        }
        // No styles map is passed, which works here because this style has neither a base style
        // nor a user attribute.
        style.WriteProfile(u"Written", nullptr);
        for (const Text& text : texts) {
            EXPECT_EQ(Key(u"Written", text.key), text.value) << ::testing::PrintToString(CString(text.key));
            app->WriteProfileString(u"ByHand", text.key, text.value);
        }
        for (size_t i = 0; i < std::size(flags); ++i) {
            EXPECT_EQ(Key(u"Written", flags[i].key), on(i) ? u"1" : u"0")
                << ::testing::PrintToString(CString(flags[i].key));
            // Off is written as an explicit "0", which also overwrites the "1" an earlier pass may
            // have left in the same section.
            app->WriteProfileString(u"ByHand", flags[i].key, on(i) ? u"1" : u"0");
        }

        CGXStyle read;
        // Reads the hand-written section and not "Written", so a key name misspelt the same way in
        // the writer and the reader would not go unnoticed.
        ASSERT_TRUE(read.ReadProfile(u"ByHand", nullptr));
        checkAttributes(read);
        for (size_t i = 0; i < std::size(flags); ++i) {
            EXPECT_EQ((read.*flags[i].get)(), on(i) ? TRUE : FALSE)
                << ::testing::PrintToString(CString(flags[i].key));
        }
    }
}

TEST_F(GridProfileTest, FontsAndBrushesFromTheirTextFormsAndAFontUnderItsOwnEntry) {
    const CGXFont font(u"Arial,10,700,1,0,0,900");
    EXPECT_EQ(font.GetDescription(), CString(u"Arial,10,700,1,0,0,900"));
    EXPECT_EQ(CGXFont(u",12").GetDescription(), CString(u",12,,,,,")) << "only the size";
    WCHAR buffer[8] = {};
    // The size counts the terminator: 8 characters leave room for the seven of "Arial,1".
    font.GetDescription(buffer, 8);
    EXPECT_EQ(CString(buffer), CString(u"Arial,1")) << "cut to the caller's buffer and terminated";
    // A font can also be stored alone, with its whole description as the text of one entry in a
    // section the caller names.
    font.WriteProfile(u"Fonts", u"Cell");
    EXPECT_EQ(Key(u"Fonts", u"Cell"), font.GetDescription());

    // The fields are style, hatch, three bytes of colour, three bytes of background and a final
    // kind number, parted by blanks. Here that gives a solid red brush on white.
    const CGXBrushValue red(u"0 0 255 0 0 255 255 255 0");
    EXPECT_EQ(red.GetStyle(), static_cast<unsigned>(CGXBrushValue::kSolid));
    EXPECT_EQ(red.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(red.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(CGXBrushValue(red.GetDescription()), red);
}

TEST_F(GridProfileTest, DamagedOrForeignEntriesAreSkipped) {
    CGXStylesMap map;
    map.CreateStandardStyles();
    struct Entry {
        LPCTSTR key;
        LPCTSTR value;
    };
    // Each entry but the last is unusable in its own way: a number that is no valid choice, a word
    // in place of a flag, an id above 65535, trailing letters, too few colour or brush fields, a
    // base style without a number, a negative count. "Borders" announces sides, but the only side
    // present is junk.
    for (const Entry& entry :
         {Entry{u"HorizontalAlignment", u"7"}, Entry{u"VerticalAlignment", u"3"}, Entry{u"ReadOnly", u"yes"},
          Entry{u"ControlId", u"70000"}, Entry{u"MaxLength", u"12abc"}, Entry{u"TextColor", u"1 2"},
          Entry{u"Interior", u"0 0"}, Entry{u"BaseStyle", u"#x"}, Entry{u"Places", u"-1"},
          Entry{u"Borders", u"1"}, Entry{u"Left", u"junk"}, Entry{u"WrapText", u"1"}}) {
        app->WriteProfileString(u"Hand", entry.key, entry.value);
    }
    CGXStyle read;
    // Damaged entries do not make the read fail; it still returns TRUE, and the mask shows what
    // was taken. Each attribute has the bit of its own index, so a mask of exactly one bit means
    // that no bad entry left a trace.
    ASSERT_TRUE(read.ReadProfile(u"Hand", &map));
    EXPECT_EQ(read.GetIncludeMask(), 1u << kStyleWrapText) << "only the sound entry is taken";
}

TEST_F(GridProfileTest, StylesMapInBothLayouts) {
    // The registry pass has to come first, because UseFlatLayout replaces the application for the
    // rest of the test.
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat layout" : "registry layout");
        if (flat) {
            UseFlatLayout();
        }
        CGXStylesMap map;
        map.CreateStandardStyles();
        map.RegisterStyle(u"Mine", CGXStyle().SetValue(u"m").SetBaseStyle(map.standardStyleId));
        map.WriteProfile();
        // A style has a section of its own below "Styles", joined by a backslash in the registry
        // layout and by a dot in the flat one. A standard style is named by "#" and its id, a
        // registered one by its name.
        const CString standardSection = flat ? u"Styles.#52768" : u"Styles\\#52768";
        EXPECT_NE(Key(standardSection, u"Interior"), u"<none>");
        EXPECT_EQ(Key(flat ? u"Styles.Mine" : u"Styles\\Mine", u"Value"), u"m");
        // In the flat layout the style's name also stands as a key in the "Styles" section itself.
        if (flat) {
            EXPECT_EQ(Key(u"Styles", u"Mine"), u"1");
        }

        // The standard style loses an attribute in the profile: reading gives it the default again.
        app->WriteProfileString(standardSection, u"ControlId", nullptr);
        // CreateStandardStyles is not called on this map, so the styles looked up below have to
        // come out of ReadProfile.
        CGXStylesMap read;
        ASSERT_TRUE(read.ReadProfile());
        const CGXStyle* standard = nullptr;
        // The style comes back through the pointer argument. ASSERT ends the test on a failed
        // lookup, before the null pointer could be dereferenced.
        ASSERT_TRUE(read.LookupBaseStyle(read.standardStyleId, standard));
        EXPECT_EQ(standard->GetControlId(), kEditControlId);
        EXPECT_EQ(read.GetBaseStyleIdByResource(IDS_GRID_STYLE_ROW_HEADER), read.rowHeaderStyleId);
        const CGXStyle* mine = nullptr;
        ASSERT_TRUE(read.LookupBaseStyle(read.GetBaseStyleIdByName(u"Mine"), mine));
        EXPECT_EQ(mine->GetValue(), u"m");

        // Writing again replaces what was stored.
        CGXStylesMap fewer;
        fewer.RegisterStyle(u"Only", CGXStyle().SetValue(u"o"));
        fewer.WriteProfile();
        // Exactly one style shows that the second write removed the earlier sections. It also
        // shows that reading completes a standard style that is stored, as above, but does not add
        // standard styles that are not.
        CGXStylesMap again;
        ASSERT_TRUE(again.ReadProfile());
        EXPECT_EQ(again.baseStyles.size(), 1u);
    }
}

TEST_F(GridProfileTest, AnEmptySectionLeavesTheMapAsItWas) {
    CGXStylesMap map;
    // Points the map at a section that nothing has written. The read must report FALSE and keep
    // the registered style, so it may not clear the map before it knows that there is something to
    // load.
    map.profileSection = u"Nothing Here";
    map.RegisterStyle(u"Kept", CGXStyle());
    EXPECT_FALSE(map.ReadProfile());
    EXPECT_EQ(map.baseStyles.size(), 1u);
}

TEST_F(GridProfileTest, PropertiesRoundTripAndPartialEntries) {
    CGXProperties properties;
    properties.AddDefaultUserProperties();
    properties.verticalLines = FALSE;
    properties.printFrame = FALSE;
    const LONG margins[4] = {11, 22, 33, 44};
    std::copy(margins, margins + 4, properties.margins);
    properties.headerDistance = 5;
    properties.startPageNumber = 3;
    properties.colors[CGXProperties::kColorGridLines] = RGB(1, 2, 3);
    properties.WriteProfile();
    // All four margins share one key, in array order and separated by commas.
    EXPECT_EQ(Key(u"Grid", u"Margins"), u"11,22,33,44");

    CGXProperties read;
    read.AddDefaultUserProperties();
    ASSERT_TRUE(read.ReadProfile());
    EXPECT_FALSE(read.verticalLines);
    EXPECT_FALSE(read.printFrame);
    EXPECT_EQ(read.margins[3], 44);
    EXPECT_EQ(read.headerDistance, 5);
    EXPECT_EQ(read.startPageNumber, 3);
    EXPECT_EQ(read.GetColor(CGXProperties::kColorGridLines), RGB(1, 2, 3));

    // Hand-edited: two margins set only those two; damaged entries keep what there is.
    app->WriteProfileString(u"Grid", u"Margins", u"7, 8");
    app->WriteProfileString(u"Grid", u"HorizontalLines", u"maybe");
    app->WriteProfileString(u"Grid", u"Distances", u"x,9");
    // Reads into the same object again, so the values that must survive are those of the first
    // read: margin 3 stays 44, and the header distance stays 5 because the first field of "x,9" is
    // no number. The blank in "7, 8" does no harm.
    ASSERT_TRUE(read.ReadProfile());
    EXPECT_EQ(read.margins[0], 7);
    EXPECT_EQ(read.margins[1], 8);
    EXPECT_EQ(read.margins[3], 44);
    EXPECT_TRUE(read.horizontalLines);
    EXPECT_EQ(read.headerDistance, 5);

    CGXProperties missing;
    // A section without entries gives FALSE, just as for the styles map.
    missing.profileSection = u"No Grid";
    EXPECT_FALSE(missing.ReadProfile());
}

// Each setting under its own key, written and read by hand; the on-off keys over four passes as above.
TEST_F(GridProfileTest, EveryPropertiesKeyHoldsItsOwnSetting) {
    // Pointers to data members, since these settings are plain public fields. The fourteen entries
    // take the numbers 1 to 14, which still fit the four bits of the passes.
    const std::pair<LPCTSTR, BOOL CGXProperties::*> flags[] = {
        {u"MarkColumnHeader", &CGXProperties::markColumnHeader},
        {u"MarkRowHeader", &CGXProperties::markRowHeader},
        {u"3dHeader", &CGXProperties::threeDHeader},
        {u"HorizontalLines", &CGXProperties::horizontalLines},
        {u"VerticalLines", &CGXProperties::verticalLines},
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
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        const auto on = [&](size_t i) { return (((i + 1) >> pass) & 1) != 0; };
        CGXProperties properties;
        // Drops the existing colours and user properties so that the two colours added next get
        // the indexes 0 and 1, which GetColor uses below.
        properties.FreeColorsAndUserProperties();
        properties.AddColor(u"First", RGB(1, 2, 3));
        properties.AddColor(u"Second", RGB(4, 5, 6));
        properties.AddUserProperty(7, CGXStyle().SetValue(u"u"));
        for (size_t i = 0; i < std::size(flags); ++i) {
            properties.*flags[i].second = on(i) ? TRUE : FALSE;
        }
        properties.headerDistance = 55;
        properties.footerDistance = 66;
        properties.startPageNumber = 77;
        properties.profileSection = u"Written";
        properties.WriteProfile();
        // A colour is stored under its name as one decimal COLORREF, with red in the lowest byte:
        // 1 + 2 * 256 + 3 * 65536 = 197121. The second is 4 + 5 * 256 + 6 * 65536 = 394500.
        EXPECT_EQ(Key(u"Written", u"First"), u"197121");
        EXPECT_EQ(Key(u"Written", u"Second"), u"394500");
        // A user property's key is "UP" and its id, and the text is the value of its style.
        EXPECT_EQ(Key(u"Written", u"UP7"), u"u");
        EXPECT_EQ(Key(u"Written", u"Distances"), u"55,66");
        EXPECT_EQ(Key(u"Written", u"Start Page Numbering"), u"77");
        for (size_t i = 0; i < std::size(flags); ++i) {
            EXPECT_EQ(Key(u"Written", flags[i].first), on(i) ? u"1" : u"0")
                << ::testing::PrintToString(CString(flags[i].first));
            app->WriteProfileString(u"ByHand", flags[i].first, on(i) ? u"1" : u"0");
        }
        // "First" is left out of this section on purpose, to see that a colour without a key keeps
        // what it had.
        app->WriteProfileString(u"ByHand", u"Second", u"394500");
        app->WriteProfileString(u"ByHand", u"UP7", u"w");
        app->WriteProfileString(u"ByHand", u"Distances", u"8,9");
        app->WriteProfileString(u"ByHand", u"Start Page Numbering", u"-4");

        CGXProperties read;
        read.FreeColorsAndUserProperties();
        // The names serve as the keys, so the colours are added under the same names as before, in
        // the same order to keep their indexes.
        read.AddColor(u"First", RGB(0, 0, 0));
        read.AddColor(u"Second", RGB(0, 0, 0));
        read.AddUserProperty(7, CGXStyle());
        for (size_t i = 0; i < std::size(flags); ++i) {
            // Starts every flag at the opposite of the stored one, so a key that is not read shows
            // up as a failure and cannot pass on a default that happens to match.
            read.*flags[i].second = on(i) ? FALSE : TRUE;
        }
        read.profileSection = u"ByHand";
        ASSERT_TRUE(read.ReadProfile());
        for (size_t i = 0; i < std::size(flags); ++i) {
            EXPECT_EQ(read.*flags[i].second, on(i) ? TRUE : FALSE)
                << ::testing::PrintToString(CString(flags[i].first));
        }
        EXPECT_EQ(read.GetColor(0), RGB(0, 0, 0)) << "no key, no change";
        EXPECT_EQ(read.GetColor(1), RGB(4, 5, 6));
        EXPECT_EQ(read.GetUserProperty(7).GetValue(), u"w");
        EXPECT_EQ(read.headerDistance, 8);
        EXPECT_EQ(read.footerDistance, 9);
        // Negative page numbers are taken as they are, unlike the negative "Places" of a style.
        EXPECT_EQ(read.startPageNumber, -4);
    }
}

TEST_F(GridProfileTest, ANewGridReadsItsSettingsFromTheProfileOnlyWhenTheLibrarySaysSo) {
    // Stores settings that differ from a new grid's own: vertical lines off, and a style named
    // "Mine". Either of them in a grid shows that it has read the profile.
    CGXProperties properties;
    properties.AddDefaultUserProperties();
    properties.verticalLines = FALSE;
    properties.WriteProfile();
    CGXStylesMap map;
    map.CreateStandardStyles();
    map.RegisterStyle(u"Mine", CGXStyle().SetValue(u"m").SetBaseStyle(map.standardStyleId));
    map.WriteProfile();

    for (const BOOL read : {FALSE, TRUE}) {
        // Set before the grid is constructed, so that construction and Initialize both run under
        // the chosen setting.
        GridLibraryState::Instance().readProfile = read;
        gridtest::TestGrid grid;
        gridtest::GridHost host(&grid);
        grid.Initialize();
        // The stored value is FALSE and the default is TRUE, so the expected value is the reverse
        // of the switch.
        EXPECT_EQ(grid.GetParam()->GetProperties()->verticalLines, !read);
        // The id 0 stands for a name that the map does not know.
        EXPECT_EQ(grid.GetParam()->GetStylesMap()->GetBaseStyleIdByName(u"Mine") != 0, read != FALSE);
        // Drops the temporary wrapper objects that the framework otherwise clears when its message
        // loop is idle; this test body runs no such loop.
        AfxDeleteTempMaps();
    }
    // The library state is one object shared by the whole process, so the switch has to go back to
    // FALSE or grids made by later tests would read the profile too.
    GridLibraryState::Instance().readProfile = FALSE;
}

// Field order is face, size, weight, three on-off fields beginning with italic, and orientation.
// An attribute set to FALSE is written as 0, while one never set stays empty, so the text keeps
// the two apart.
TEST(GridTextFormTest, FontTextForm) {
    CGXFont font;
    font.SetFaceName(u"Arial").SetSize(10.5).SetWeight(700).SetItalic(TRUE).SetUnderline(FALSE);
    font.SetStrikeOut(FALSE).SetOrientation(900);
    EXPECT_EQ(font.GetDescription(), u"Arial,10,700,1,0,0,900") << "sizes go in whole points";
    CGXFont read;
    read.SetDescription(u"Arial,10,700,1,0,0,900");
    EXPECT_EQ(read.GetDescription(), u"Arial,10,700,1,0,0,900");
    EXPECT_EQ(CGXFont().GetDescription(), u",,,,,,");

    CGXFont sizeOnly;
    // The weight is set only to be lost: the new text has no weight field, and the old 400 must
    // not show through.
    sizeOnly.SetWeight(400).SetDescription(u",12");
    EXPECT_EQ(sizeOnly.GetDescription(), u",12,,,,,") << "reading clears first";
    CGXFont faceOnly;
    faceOnly.SetDescription(u"Courier New");
    EXPECT_EQ(faceOnly.GetDescription(), u"Courier New,,,,,,");
}

// Goes from full texts to short ones. Fields that the text lacks do not all behave alike: style
// and hatch can keep their old values, while colours are reset to 0.
TEST(GridTextFormTest, BrushTextForm) {
    CGXBrushValue brush;
    brush.SetDescription(u"0 0 255 0 0 255 255 255 0");
    EXPECT_EQ(brush.GetStyle(), CGXBrushValue::kSolid);
    EXPECT_EQ(brush.GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(brush.GetBkColor(), RGB(255, 255, 255));
    EXPECT_EQ(brush.GetDescription(), u"0 0 255 0 0 255 255 255 0");

    CGXBrushValue system;
    system.SetPattern(5).SetStyle(CGXBrushValue::kPattern);
    system.SetColor(SystemColorValue(COLOR_BTNFACE));
    CGXBrushValue read;
    read.SetDescription(system.GetDescription());
    EXPECT_TRUE(read == system) << "pattern and system colour survive";

    CGXBrushValue shortText;
    shortText.SetHatch(3).SetColor(RGB(9, 9, 9));
    // With two fields nothing is taken from the text: the hatch stays 3 and does not become 1. The
    // colour is reset all the same, from RGB(9, 9, 9) to 0.
    shortText.SetDescription(u"  2   1 ");
    EXPECT_EQ(shortText.GetHatch(), 3u) << "too few fields keep style and hatch";
    EXPECT_EQ(shortText.GetColor(), 0u);

    // Five fields are enough for style, hatch and colour; the background needs eight.
    CGXBrushValue five;
    // The background is set beforehand so that its reset can be seen; five fields end before it,
    // and it comes back as 0, not as RGB(7, 7, 7).
    five.SetBkColor(RGB(7, 7, 7)).SetDescription(u"1 2 10 20 30");
    EXPECT_EQ(five.GetStyle(), 1u);
    EXPECT_EQ(five.GetHatch(), 2u);
    EXPECT_EQ(five.GetColor(), RGB(10, 20, 30));
    EXPECT_EQ(five.GetBkColor(), 0u);
    CGXBrushValue eight;
    // Eight fields reach the end of the background, so the closing kind number may be left out.
    eight.SetDescription(u"0 0 10 20 30 40 50 60");
    EXPECT_EQ(eight.GetBkColor(), RGB(40, 50, 60));
}

// A kind byte no colour is written with still makes a colour, and its text must bring that colour back.
TEST(GridTextFormTest, BrushColoursFromUnusualKindBytesSurviveTheirText) {
    // The text given to the brush and the text it must produce. They differ where the kind number
    // or the colour bytes are brought into another form.
    struct Case {
        const char16_t* read;
        const char16_t* written;
    };
    // Kinds -1 and 7 both come out as 3 with their three bytes unchanged. Kind 257 has the low
    // byte 1 but is not treated like 1: it keeps all three bytes and is written as 5, while a
    // plain 1 loses the third byte.
    const Case cases[] = {
        {u"0 0 250 255 255 0 0 0 -1", u"0 0 250 255 255 0 0 0 3"}, // a system index beyond the system bytes
        {u"0 0 190 0 0 0 0 0 7", u"0 0 190 0 0 0 0 0 3"},
        {u"0 0 1 2 3 0 0 0 5", u"0 0 1 2 3 0 0 0 5"}, // kind 1 with three bytes
        {u"0 0 1 2 3 0 0 0 257", u"0 0 1 2 3 0 0 0 5"},
        {u"0 0 1 2 3 0 0 0 1", u"0 0 1 2 0 0 0 0 1"},     // a palette index keeps two bytes
        {u"0 0 1 2 3 0 0 0 249", u"0 0 5 0 0 0 0 0 249"}, // system colour 5
    };
    for (const Case& c : cases) {
        CGXBrushValue brush;
        brush.SetDescription(c.read);
        // On failure the pointer difference prints the index of the case in the table.
        EXPECT_EQ(brush.GetDescription(), c.written) << &c - cases;
        CGXBrushValue again;
        // Feeds the brush's own text back in. The first text may change in form, but the rewritten
        // one must give an equal brush, or a colour would drift with each save and load.
        again.SetDescription(brush.GetDescription());
        EXPECT_TRUE(again == brush) << &c - cases;
    }
}

} // namespace
