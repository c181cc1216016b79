#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXCoveredCellPool.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXGridParamCopyOperatorImp.h"
#include "grid/persistence/CGXStyleCompareSubsetImp.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStylesMap.h"
#include "grid/style/CGXUserAttribute.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

void StoreValue(CGXData& data, ROWCOL row, ROWCOL col, LPCTSTR value) {
    data.SetRowCount(std::max(data.GetRowCount(), row));
    data.SetColCount(std::max(data.GetColCount(), col));
    CGXStyle style;
    style.SetValue(value);
    data.StoreStyle(row, col, &style, kMergeOverride, 0);
}

CString StoredValue(const CGXData& data, ROWCOL row, ROWCOL col) {
    CGXStyle style;
    data.GetStyle(row, col, style, kMergeOverride, 0);
    return style.GetValue();
}

TEST(StyleSubsetTest, ContainmentTable) {
    InstallStyleCompareSubset();
    const auto style = [] { return CGXStyle(); };
    CGXStyle rich;
    rich.SetHorizontalAlignment(1).SetValue(u"v").SetFont(CGXFont().SetSize(10));
    rich.SetBorders(kBorderTop, CGXPenValue(PS_SOLID, 1, RGB(0, 0, 0)));
    rich.SetBorders(kBorderLeft, CGXPenValue(PS_DOT, 1, RGB(0, 0, 0)));
    rich.SetTextColor(SystemColorValue(COLOR_WINDOWTEXT));
    rich.SetUserAttribute(1, u"one").SetUserAttribute(2, u"two");
    rich.SetInteriorColor(RGB(1, 2, 3)).SetControlId(kEditControlId).SetChoicesList(u"a\nb");

    struct Case {
        const char* what;
        CGXStyle other;
        bool contained;
    };
    const Case cases[] = {
        {"an empty style", style(), true},
        {"the same alignment", style().SetHorizontalAlignment(1), true},
        {"another alignment", style().SetHorizontalAlignment(2), false},
        {"a bold font where the style sets no weight", style().SetFont(CGXFont().SetWeight(700)), false},
        {"a font part it has", style().SetFont(CGXFont().SetSize(10)), true},
        {"one of its pens", style().SetBorders(kBorderLeft, CGXPenValue(PS_DOT, 1, RGB(0, 0, 0))), true},
        {"a pen it lacks", style().SetBorders(kBorderRight, CGXPenValue(PS_DOT, 1, RGB(0, 0, 0))), false},
        {"the value in another case", style().SetValue(u"V"), false},
        {"its system colour by present value",
         style().SetTextColor(GetSysColor(COLOR_WINDOWTEXT)), true},
        {"an attribute it lacks", style().SetReadOnly(FALSE), false},
        {"another interior", style().SetInteriorColor(RGB(3, 2, 1)), false},
        {"another control", style().SetControlId(kEditControlId + 1), false},
        {"other choices", style().SetChoicesList(u"a"), false},
        {"an attribute with a higher id among its own", style().SetUserAttribute(2, u"two"), true},
        {"an attribute of another value", style().SetUserAttribute(1, u"uno"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rich.CompareSubset(c.other), c.contained ? TRUE : FALSE) << c.what;
    }
    EXPECT_FALSE(CGXStyle().CompareSubset(rich));
}

class ParamCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGridParamCopyOperator();
        InstallCoveredCellPool();
    }
};

TEST_F(ParamCopyTest, StylesMapCopyKeepsIdsAndStandardStyles) {
    CGXStylesMap source;
    source.RegisterStyle(u"First", CGXStyle().SetValue(u"1"));
    source.CreateStandardStyles();
    source.RegisterUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED);
    source.profileSection = u"Elsewhere";
    source.controlNames[kEditControlId] = u"Edit";

    CGXStylesMap copy(source);
    EXPECT_EQ(copy.nextStyleId, source.nextStyleId);
    EXPECT_EQ(copy.standardStyleId, source.standardStyleId);
    EXPECT_EQ(copy.rowHeaderStyleId, source.rowHeaderStyleId);
    EXPECT_EQ(copy.GetBaseStyleIdByName(u"First"), source.GetBaseStyleIdByName(u"First"));
    EXPECT_EQ(copy.profileSection, u"Elsewhere");
    EXPECT_EQ(copy.controlNames, source.controlNames);
    EXPECT_EQ(copy.GetUserAttributeInfoMap().size(), 1u);
    const CGXStyle* a = nullptr;
    const CGXStyle* b = nullptr;
    ASSERT_TRUE(copy.LookupBaseStyle(copy.GetBaseStyleIdByName(u"First"), a));
    ASSERT_TRUE(source.LookupBaseStyle(source.GetBaseStyleIdByName(u"First"), b));
    EXPECT_NE(a, b) << "styles are cloned";
    EXPECT_EQ(a->GetValue(), u"1");
}

TEST_F(ParamCopyTest, PropertiesCopy) {
    CGXProperties source;
    source.AddDefaultUserProperties();
    source.AddColor(u"Extra", RGB(4, 5, 6));
    source.margins[2] = 33;
    source.threeDHeader = FALSE;
    StoreValue(source.GetHeaderCells(), 1, 1, u"head");
    StoreValue(source.GetFooterCells(), 1, 1, u"foot");
    CGXProperties copy;
    copy = source;
    EXPECT_EQ(copy.GetColorCount(), source.GetColorCount());
    EXPECT_EQ(copy.GetColor(copy.GetColorCount() - 1), RGB(4, 5, 6));
    EXPECT_EQ(copy.colorNames[copy.GetColorCount() - 1], u"Extra");
    EXPECT_EQ(copy.margins[2], 33);
    EXPECT_FALSE(copy.threeDHeader);
    EXPECT_EQ(copy.GetUserProperties().size(), source.GetUserProperties().size());
    EXPECT_NE(&copy.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL), &source.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL));
    EXPECT_EQ(StoredValue(copy.GetHeaderCells(), 1, 1), u"head");
    EXPECT_EQ(StoredValue(copy.GetFooterCells(), 1, 1), u"foot");
}

TEST_F(ParamCopyTest, ParameterCopyGivesObjectsOfItsOwnWithTheSourcesFlags) {
    CGXStylesMap shared;
    shared.CreateStandardStyles();
    SetGridLibraryOptions(0, PS_DOT, 0);
    CGXGridParam source;
    EXPECT_EQ(source.m_nGridLineStyle, PS_DOT) << "a new parameter takes the library's grid-line pen";
    SetGridLibraryOptions(0, PS_SOLID, 0);
    source.SetStylesMap(&shared, FALSE);
    source.SetProperties(new CGXProperties, TRUE);
    source.SetData(new CGXData, TRUE);
    StoreValue(*source.GetData(), 2, 3, u"x");
    source.m_strTabName = u"Sheet";
    source.m_nFrozenRows = 2;
    source.m_coveredRanges.AddRange(new CGXRange(1, 1, 2, 2));
    source.m_selectedRanges.AddRange(new CGXRange(4, 4, 5, 5));
    source.m_rowHeights.SetAt(3, 40);
    source.m_abHiddenRows.Add(0x5);
    source.m_bSyncCurrentCell = TRUE;
    source.m_wDisplayFlags = 2;

    for (int round = 0; round < 2; ++round) { // a second copy replaces what the first made
        CGXGridParam copy;
        copy.Assign(source);
        copy.Assign(source);
        EXPECT_NE(copy.GetStylesMap(), &shared);
        ASSERT_NE(copy.GetStylesMap(), nullptr);
        EXPECT_EQ(copy.GetStylesMap()->standardStyleId, shared.standardStyleId);
        EXPECT_FALSE(copy.m_bOwnStylesMap) << "the flag is the source's";
        EXPECT_TRUE(copy.m_bOwnData);
        EXPECT_NE(copy.GetData(), source.GetData());
        EXPECT_EQ(StoredValue(*copy.GetData(), 2, 3), u"x");
        EXPECT_EQ(copy.m_strTabName, u"Sheet");
        EXPECT_EQ(copy.m_nFrozenRows, 2u);
        EXPECT_EQ(copy.m_coveredRanges.GetCount(), 1);
        ASSERT_NE(copy.m_pCoveredCellPool, nullptr);
        EXPECT_NE(static_cast<CGXCoveredCellPool*>(copy.m_pCoveredCellPool)->Lookup(2, 2), nullptr)
            << "the pool knows the copied covered cells";
        EXPECT_TRUE(copy.m_selectedRanges.ContainsCell(5, 5));
        LONG height = 0;
        EXPECT_TRUE(copy.m_rowHeights.Lookup(3, height));
        EXPECT_EQ(height, 40);
        EXPECT_EQ(copy.m_nGridLineStyle, PS_DOT);
        EXPECT_EQ(copy.m_abHiddenRows.GetSize(), 1);
        EXPECT_FALSE(copy.m_bSyncCurrentCell) << "the version-3 flags are not copied";
        EXPECT_EQ(copy.m_wDisplayFlags, 0) << "nor the display flags";
    }
}

// A caller that hands the parameter the object it already owns must not lose it.
TEST(GridParamTest, HandingOverTheOwnedObjectAgainKeepsIt) {
    CGXGridParam param;
    auto* properties = new CGXProperties;
    param.SetProperties(properties, TRUE);
    param.SetProperties(properties, TRUE);
    auto* styles = new CGXStylesMap;
    param.SetStylesMap(styles, TRUE);
    param.SetStylesMap(styles, TRUE);
    auto* data = new CGXData;
    param.SetData(data, TRUE);
    param.SetData(data, TRUE);
    properties->margins[0] = 5;
    styles->profileSection = u"Kept";
    StoreValue(*data, 1, 1, u"kept");
    EXPECT_EQ(param.GetProperties()->margins[0], 5);
    EXPECT_EQ(param.GetStylesMap()->profileSection, u"Kept");
    EXPECT_EQ(StoredValue(*param.GetData(), 1, 1), u"kept");
}

} // namespace
