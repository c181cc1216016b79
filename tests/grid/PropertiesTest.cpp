// The grid's properties: named colours, the user properties and the printed header and footer a new object has.
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXProperties.h"
#include "platform/base/Exceptions.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

namespace gridtest {
namespace {

CString StoredValue(const CGXData& data, ROWCOL row, ROWCOL col) {
    CGXStyle style;
    data.GetStyle(row, col, style, kMergeOverride, 0);
    return style.GetValue();
}

TEST(PropertiesTest, AColourNameIsAddedOnceAndUnknownIndicesAreBlack) {
    CGXProperties properties;
    ASSERT_EQ(properties.GetColorCount(), 5); // the grid's own five
    EXPECT_EQ(properties.GetColor(5), 0u);
    EXPECT_EQ(properties.GetColor(-1), 0u);
    const int extra = properties.AddColor(u"Extra", RGB(4, 5, 6));
    EXPECT_EQ(extra, 5);
    EXPECT_EQ(properties.AddColor(u"Extra", RGB(7, 8, 9)), extra);
    EXPECT_EQ(properties.GetColor(extra), RGB(4, 5, 6)); // the first colour stays
    EXPECT_EQ(properties.GetColorCount(), 6);
}

TEST(PropertiesTest, TheHeaderNamesTheReportAndTheFooterTheDateAndPages) {
    CGXProperties properties;
    const struct {
        CGXData& cells;
        ROWCOL col;
        const char16_t* value;
    } cases[] = {
        {properties.GetHeaderCells(), 1, u""},   {properties.GetHeaderCells(), 2, u"$R"},
        {properties.GetHeaderCells(), 3, u""},   {properties.GetFooterCells(), 1, u"$D"},
        {properties.GetFooterCells(), 2, u""},   {properties.GetFooterCells(), 3, u"$P/$N"},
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
    EXPECT_FALSE(properties.GetUserProperty(0xFFF0).GetIncludeValue());

    CGXStyle value;
    value.SetValue(u"x");
    properties.SetUserProperty(IDS_GRID_PROP_CURRENT_CELL, value);
    EXPECT_EQ(properties.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL).GetValue(), u"x");
    bool raised = false;
    try {
        properties.SetUserProperty(0xFFF0, value);
    } catch (CResourceException* e) {
        e->Delete();
        raised = true;
    }
    EXPECT_TRUE(raised);
}

} // namespace
} // namespace gridtest
