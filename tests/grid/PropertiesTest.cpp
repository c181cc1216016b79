// The grid's properties: named colours, the user properties and the printed header and footer a new object
// has.
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXProperties.h"
#include "grid/style/CGXFontFaceTable.h"
#include "platform/base/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <utility>

namespace gridtest {
namespace {

// Reads one cell through a style lookup. The style is new on each call, so no value from an
// earlier cell can show through, and the result of GetStyle is ignored.
CString StoredValue(const CGXData& data, ROWCOL row, ROWCOL col) {
    CGXStyle style;
    data.GetStyle(row, col, style, kMergeOverride, 0);
    return style.GetValue();
}

TEST(PropertiesTest, AColourNameIsAddedOnceAndUnknownIndicesAreBlack) {
    CGXProperties properties;
    // The built-in colours take indices 0 to 4, so 5 is the first unknown index and also the one
    // the next added name receives. The later numbers depend on this count, hence the assertion
    // that ends the test.
    ASSERT_EQ(properties.GetColorCount(), 5); // the grid's own five
    EXPECT_EQ(properties.GetColor(5), 0u);
    EXPECT_EQ(properties.GetColor(-1), 0u);
    const int extra = properties.AddColor(u"Extra", RGB(4, 5, 6));
    EXPECT_EQ(extra, 5);
    // A known name returns its old index and leaves both the stored colour and the count alone.
    EXPECT_EQ(properties.AddColor(u"Extra", RGB(7, 8, 9)), extra);
    EXPECT_EQ(properties.GetColor(extra), RGB(4, 5, 6)); // the first colour stays
    EXPECT_EQ(properties.GetColorCount(), 6);
}

TEST(PropertiesTest, TheHeaderNamesTheReportAndTheFooterTheDateAndPages) {
    CGXProperties properties;
    const struct {
        // A reference, so the cases read the cell grids inside properties itself rather than
        // copies of them.
        CGXData& cells;
        ROWCOL col;
        const char16_t* value;
    } cases[] = {
        {properties.GetHeaderCells(), 1, u""}, {properties.GetHeaderCells(), 2, u"$R"},
        {properties.GetHeaderCells(), 3, u""}, {properties.GetFooterCells(), 1, u"$D"},
        {properties.GetFooterCells(), 2, u""}, {properties.GetFooterCells(), 3, u"$P/$N"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cells.GetRowCount(), 10u);
        EXPECT_EQ(c.cells.GetColCount(), 3u);
        EXPECT_EQ(StoredValue(c.cells, 1, c.col), c.value) << c.col;
    }
}

TEST(PropertiesTest, AnUnknownUserPropertyReadsAsTheDefaultAndCannotBeSet) {
    CGXProperties properties;
    properties.AddDefaultUserProperties();
    EXPECT_TRUE(properties.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL).GetIncludeChoicesList());
    // Reading an unknown id gives a style without a value instead of raising an exception, unlike
    // setting one below.
    EXPECT_FALSE(properties.GetUserProperty(0xFFF0).GetIncludeValue());

    CGXStyle value;
    value.SetValue(u"x");
    properties.SetUserProperty(IDS_GRID_PROP_CURRENT_CELL, value);
    EXPECT_EQ(properties.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL).GetValue(), u"x");
    // Without this flag the test would also pass if SetUserProperty returned normally.
    bool raised = false;
    try {
        properties.SetUserProperty(0xFFF0, value);
    } catch (CResourceException* e) {
        // The exception is thrown as a pointer, so the handler has to free it.
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
}

TEST(PropertiesTest, ANewObjectHasTheGridsColoursPrintSettingsAndTokens) {
    CGXProperties properties;
    // Colours are looked up by index, so their order is part of what is checked. The system
    // colours are asked for at run time because they differ between machines.
    const std::pair<const char16_t*, COLORREF> colours[] = {
        {u"Grid Lines", SystemColorValue(COLOR_GRAYTEXT)},
        {u"Fixed Lines", SystemColorValue(COLOR_ACTIVECAPTION)},
        {u"Tracking Line", RGB(255, 0, 0)},
        {u"Dragging Line", RGB(255, 0, 0)},
        {u"Background", SystemColorValue(COLOR_BTNFACE)},
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(properties.colorNames[i], colours[i].first) << i;
        EXPECT_EQ(properties.GetColor(i), colours[i].second) << i;
    }
    // Distances are expected in pixels and follow the font table's vertical resolution. At 96
    // pixels to the inch the margins are 144, 96, 144 and 96, and the header distance is 384 / 10,
    // cut to 38. The multiplication has to come first, since 3 / 2 alone would be 1 in integers.
    const int inch = GetFontFaceTable().GetLogPixelsY();
    EXPECT_EQ(properties.margins[0], inch * 3 / 2);
    EXPECT_EQ(properties.margins[1], inch);
    EXPECT_EQ(properties.margins[2], inch * 3 / 2);
    EXPECT_EQ(properties.margins[3], inch);
    EXPECT_EQ(properties.headerDistance, inch * 4 / 10);
    EXPECT_EQ(properties.footerDistance, inch * 4 / 10);
    EXPECT_EQ(properties.startPageNumber, -1);
    EXPECT_EQ(properties.percentSetting, 100u);
    EXPECT_EQ(properties.profileSection, u"Grid");
    EXPECT_TRUE(properties.centerHorizontal);
    EXPECT_FALSE(properties.centerVertical);
    EXPECT_FALSE(properties.pageOrder);
    EXPECT_TRUE(properties.printBlackAndWhite && properties.printFrame && properties.printColumnHeaders &&
                properties.printRowHeaders && properties.printVerticalLines &&
                properties.printHorizontalLines);
    const char16_t* tokens[] = {u"$F", u"$A", u"$P", u"$N", u"$D", u"$R"};
    // Ends the test on a wrong size, so the loop below cannot index past the end of the array.
    ASSERT_EQ(properties.tokenNames.GetSize(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(properties.tokenNames[i], tokens[i]) << i;
    }
}

TEST(PropertiesTest, TheCurrentCellPropertyOffersTheFiveFramesAndUnnamedPropertiesGetANumber) {
    CGXProperties properties;
    properties.AddDefaultUserProperties();
    const CGXStyle& frame = properties.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL);
    EXPECT_EQ(frame.GetControlId(), 52529);
    // The choices are one string with a line feed between entries, so four separators make five
    // frames. The value checked next is the text of the first entry, not its index.
    EXPECT_EQ(frame.GetChoicesList(),
              u"Invert Thin.\nInvert Thick.\nThin Border.\nThick Border.\nNo Border.");
    EXPECT_EQ(frame.GetValue(), u"Invert Thin.");
    EXPECT_EQ(properties.GetUserProperties().at(IDS_GRID_PROP_CURRENT_CELL).name, u"Current Cell.");

    CGXStyle first;
    first.SetValue(u"1");
    properties.AddUserProperty(0xFFF0, first);
    // The id was added without a name, so it gets USERPROP followed by the id in decimal: 0xFFF0
    // is 65520.
    EXPECT_EQ(properties.GetUserProperties().at(0xFFF0).name, u"USERPROP65520");
    first.SetValue(u"changed after");
    EXPECT_EQ(properties.GetUserProperty(0xFFF0).GetValue(), u"1") << "the property keeps a copy";
    // AddUserProperty both adds and replaces, whereas SetUserProperty raises an exception for an
    // id that was never added. SetValue returns the style, which lets a temporary be filled and
    // passed in one expression.
    properties.AddUserProperty(0xFFF0, CGXStyle().SetValue(u"2"));
    EXPECT_EQ(properties.GetUserProperty(0xFFF0).GetValue(), u"2") << "a known id takes the new style";
}

} // namespace
} // namespace gridtest
