/*
 * Checks how the grid's parameter object and the objects it holds are copied, owned and deleted,
 * and how one style is tested for containment in another. Copies are examined in two ways: by
 * reading chosen fields back, and by storing source and copy to an archive and comparing the
 * bytes, which catches a field that was forgotten. The style comparison, the copy operator, the
 * covered-cell pool and the serializer are installed into shared library state, so a test must
 * install what it uses before it compares, copies or stores. Ownership is followed with subclasses
 * that count their own destruction.
 */
#include "grid/base/GridResourceIds.h"
#include "grid/param/CGXCoveredCellPool.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXGridDocSerializeImp.h"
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

using gridtest::Bytes;

// Grows the data first so that the cell lies inside it. std::max keeps a larger size as it is:
// storing at row 2, column 3 of data with 5 rows and 1 column gives 5 rows and 3 columns.
void StoreValue(CGXData& data, ROWCOL row, ROWCOL col, LPCTSTR value) {
    data.SetRowCount(std::max(data.GetRowCount(), row));
    data.SetColCount(std::max(data.GetColCount(), col));
    CGXStyle style;
    style.SetValue(value);
    data.StoreStyle(row, col, &style, kMergeOverride, 0);
}

// Reads into a fresh style, so nothing from an earlier call can show through. The result of
// GetStyle is ignored; a value that was lost shows up in the caller's comparison.
CString StoredValue(const CGXData& data, ROWCOL row, ROWCOL col) {
    CGXStyle style;
    data.GetStyle(row, col, style, kMergeOverride, 0);
    return style.GetValue();
}

// The question put to rich is whether everything the other style sets is also set in rich, and to
// the same value. What the other leaves unset does not count, so an empty style is always
// contained.
TEST(StyleSubsetTest, ContainmentTable) {
    InstallStyleCompareSubset();
    const auto style = [] { return CGXStyle(); };
    CGXStyle rich;
    // Only the size of the font is set. That is why a font asking for weight 700 is not contained
    // while one asking for size 10 is.
    rich.SetHorizontalAlignment(1).SetValue(u"v").SetFont(CGXFont().SetSize(10));
    rich.SetBorders(kBorderTop, CGXPenValue(PS_SOLID, 1, RGB(0, 0, 0)));
    rich.SetBorders(kBorderLeft, CGXPenValue(PS_DOT, 1, RGB(0, 0, 0)));
    // Held as a reference to a system colour, not as an RGB value. The table asks for the RGB
    // value that GetSysColor returns now, and the two must count as equal.
    rich.SetTextColor(SystemColorValue(COLOR_WINDOWTEXT));
    // Two attributes are needed to show that the search goes on past the first: id 2 has to be
    // found behind id 1.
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
        {"its system colour by present value", style().SetTextColor(GetSysColor(COLOR_WINDOWTEXT)), true},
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
    // Containment works in one direction only: the empty style is part of rich, but rich is not
    // part of the empty style.
    EXPECT_FALSE(CGXStyle().CompareSubset(rich));
}

// Each compared attribute on its own: the same value is contained, another one is not.
TEST(StyleSubsetTest, EveryAttributeIsCompared) {
    InstallStyleCompareSubset();
    // Each setter maps 1 and 0 to two different values, for example a maximum length of 6 and of
    // 5. The lambdas capture nothing, so they convert to the plain function pointer.
    struct Case {
        const char* what;
        CGXStyle& (*set)(CGXStyle&, int);
    };
    const Case cases[] = {
        {"VerticalAlignment",
         [](CGXStyle& s, int v) -> CGXStyle& { return s.SetVerticalAlignment(v ? 4 : 8); }},
        {"ReadOnly", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetReadOnly(v); }},
        {"FloatCell", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetFloatCell(v); }},
        {"FloodCell", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetFloodCell(v); }},
        {"MergeCell", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetMergeCell(v + 1); }},
        {"Draw3dFrame", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetDraw3dFrame(v + 1); }},
        {"MaxLength",
         [](CGXStyle& s, int v) -> CGXStyle& { return s.SetMaxLength(static_cast<WORD>(v + 5)); }},
        {"VerticalScrollbar", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetVerticalScrollbar(v); }},
        {"WrapText", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetWrapText(v); }},
        {"AutoSize", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetAutoSize(v); }},
        {"AllowEnter", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetAllowEnter(v); }},
        {"Enabled", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetEnabled(v); }},
        {"TriState", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetTriState(v); }},
        {"Format", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetFormat(v + 1); }},
        {"Places", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetPlaces(v + 1); }},
        {"BaseStyle",
         [](CGXStyle& s, int v) -> CGXStyle& { return s.SetBaseStyle(static_cast<WORD>(v + 1)); }},
        {"the word without a key", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetExtraWord(v + 1u); }},
        {"TextColor", [](CGXStyle& s, int v) -> CGXStyle& { return s.SetTextColor(RGB(v, 0, 0)); }},
    };
    for (const Case& c : cases) {
        CGXStyle style;
        c.set(style, 1);
        CGXStyle same;
        CGXStyle other;
        // The setter returns the style it was given, so the style is filled and compared in one
        // expression. Each style here holds a single attribute, so a comparison that skipped it
        // would wrongly accept the other value.
        EXPECT_TRUE(style.CompareSubset(c.set(same, 1))) << c.what;
        EXPECT_FALSE(style.CompareSubset(c.set(other, 0))) << c.what;
    }
}

// Installs the copy operator and the covered-cell pool before each test that copies. The tests of
// the parameter alone use plain TEST, as they make no copies.
class ParamCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGridParamCopyOperator();
        InstallCoveredCellPool();
    }
};

TEST_F(ParamCopyTest, StylesMapCopyKeepsIdsAndStandardStyles) {
    CGXStylesMap source;
    // Registered ahead of the standard styles, so the ids depend on the order of registration. A
    // copy has to take over the ids themselves, since cells refer to base styles by id.
    source.RegisterStyle(u"First", CGXStyle().SetValue(u"1"));
    source.CreateStandardStyles();
    source.RegisterUserAttribute(IDS_GRID_UA_CHECKBOX_CHECKED);
    source.profileSection = u"Elsewhere";
    source.controlNames[kEditControlId] = u"Edit";

    CGXStylesMap copy(source);
    // With an equal next id, the copy goes on numbering from where the source stands and does not
    // hand out an id already in use.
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
    // Equal pointers would mean that both maps share one style object, and a change through one
    // would show in the other.
    EXPECT_NE(a, b) << "styles are cloned";
    EXPECT_EQ(a->GetValue(), u"1");
}

TEST_F(ParamCopyTest, PropertiesCopy) {
    CGXProperties source;
    source.AddDefaultUserProperties();
    // The added colour goes to the end of the list, so the copy is checked at its last index, for
    // the name as well as the value.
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
    // Comparing addresses proves that the user property was cloned; equal list sizes alone would
    // also pass if the pointers had been shared.
    EXPECT_NE(&copy.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL),
              &source.GetUserProperty(IDS_GRID_PROP_CURRENT_CELL));
    EXPECT_EQ(StoredValue(copy.GetHeaderCells(), 1, 1), u"head");
    EXPECT_EQ(StoredValue(copy.GetFooterCells(), 1, 1), u"foot");
}

TEST_F(ParamCopyTest, ParameterCopyGivesObjectsOfItsOwnWithTheSourcesFlags) {
    CGXStylesMap shared;
    shared.CreateStandardStyles();
    SetGridLibraryOptions(0, PS_DOT, 0);
    CGXGridParam source;
    EXPECT_EQ(source.m_nGridLineStyle, PS_DOT) << "a new parameter takes the library's grid-line pen";
    // The library's pen is changed after source was made. A new parameter now starts with
    // PS_SOLID, so the PS_DOT found in the copy later can only have come from source.
    SetGridLibraryOptions(0, PS_SOLID, 0);
    // The map is a local of the test and is lent with FALSE, so source must not delete it. The
    // properties and data that follow are handed over with TRUE.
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
    // This flag and the display flags are set away from zero so that the last two checks can show
    // they were left behind.
    source.m_bSyncCurrentCell = TRUE;
    source.m_wDisplayFlags = 2;

    for (int round = 0; round < 2; ++round) { // a second copy replaces what the first made
        CGXGridParam copy;
        copy.Assign(source);
        // The second Assign meets a copy that already holds objects. Leftovers would show, for
        // instance, as two covered ranges where one is expected.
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
        // Cell (2, 2) is the far corner of the covered range (1, 1) to (2, 2), so finding it shows
        // that the pool knows the whole range and not just its first cell.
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
    // A setter that deleted its owned object without first comparing pointers would destroy the
    // very object it is about to keep. The same call is repeated for the styles map and the data.
    param.SetProperties(properties, TRUE);
    auto* styles = new CGXStylesMap;
    param.SetStylesMap(styles, TRUE);
    param.SetStylesMap(styles, TRUE);
    auto* data = new CGXData;
    param.SetData(data, TRUE);
    param.SetData(data, TRUE);
    // Written through the caller's pointers after the second hand-over and read back through the
    // parameter, which shows that each object is still alive and still the one in use.
    properties->margins[0] = 5;
    styles->profileSection = u"Kept";
    StoreValue(*data, 1, 1, u"kept");
    EXPECT_EQ(param.GetProperties()->margins[0], 5);
    EXPECT_EQ(param.GetStylesMap()->profileSection, u"Kept");
    EXPECT_EQ(StoredValue(*param.GetData(), 1, 1), u"kept");
}

} // namespace

namespace {

// Gives an object's archive form as bytes, so that two objects can be compared without listing
// their fields. It works for anything derived from CObject, through the virtual Serialize.
Bytes StoredForm(CObject& object) {
    return gridtest::Store([&](CArchive& ar) { object.Serialize(ar); });
}

} // namespace

// Every field the copy takes is compared through the archive form, which holds them all: each flag is
// turned from its default and every number made its own.
TEST_F(ParamCopyTest, ParameterCopyTakesEveryStoredFieldButTheThreeItLeaves) {
    // The archive form is needed here on top of the fixture's copy operator, and it has to be in
    // place before StoredForm is called.
    InstallGridDocSerialize();
    CGXGridParam source;
    // A flag left at its default would look the same whether it was copied or not. Turning each
    // one makes a forgotten flag differ between the two archives.
    for (BOOL* flag : {&source.m_bThumbTrack,
                       &source.m_bTabFlag,
                       &source.m_bReadOnly,
                       &source.m_bUndoEnabled,
                       &source.m_bNumberRowHeaders,
                       &source.m_bLetterColHeaders,
                       &source.m_bDragCols,
                       &source.m_bDragRows,
                       &source.m_bCheckActiveView,
                       &source.m_bUsePrinterMetrics,
                       &source.m_bReadOnlyProtectsData,
                       &source.m_bSmartResize,
                       &source.m_bMoveScrollsAtTop,
                       &source.m_bDisableZoom,
                       &source.m_bSelectCurrentCell,
                       &source.m_bSortColsByRowHeader,
                       &source.m_bExcelLikeCurrentCell,
                       &source.m_bExcelLikeFrame,
                       &source.m_bGridLinesAtRightBottom,
                       &source.m_bDirectCopyPaste,
                       &source.m_bDirectCutPaste}) {
        *flag = !*flag;
    }
    source.m_wSelectionFlags = 0x0102;
    source.m_wRowResizeFlags = 0x0203;
    source.m_wColResizeFlags = 0x0304;
    // Neighbouring fields get different numbers, here 5 rows and 6 columns, so that two fields
    // copied crosswise change the bytes as well.
    source.m_nFrozenRows = 5;
    source.m_nFrozenCols = 6;
    source.m_nDefaultColWidth = 7007;
    source.m_nDefaultRowHeight = 8008;
    source.m_strTabName = u"Tab";
    source.m_wActivateCell = 0x0405;
    source.m_wCurrentCellDisplay = 0x0506;
    source.m_nMinTrackRowHeight = 0x0607;
    source.m_nMinTrackColWidth = 0x0708;
    source.m_wComposeAllFirst = 0x0809;
    source.m_nHeaderRows = 10;
    source.m_nHeaderCols = 11;
    // SetAt with only a key returns a reference to the entry, which the assignment then fills.
    source.m_colWidths.SetAt(4) = 99;
    source.m_abHiddenCols.Add(3);
    source.m_nFrozenColsStart = 12;
    source.m_nFrozenColsCount = 13;
    source.m_nFrozenColsOrigin = 14;
    source.m_wCurrentCellSelectFlags = 0x0A0B;
    source.m_nEnterKeyDirection = 3;
    source.m_nMaxUndoCount = 515;
    source.m_wFloatCellsMode = 1;
    source.m_wMergeCellsMode = 2;
    source.m_nGridLineStyle = 2;
    source.m_wExcelLikeFillFlags = 6;

    CGXGridParam copy;
    copy.Assign(source);
    // No data, styles map or properties are set on source, so these bytes speak for the
    // parameter's own fields and lists. On failure, the offset of the first difference helps to
    // find the field.
    const Bytes expected = StoredForm(source);
    const Bytes copied = StoredForm(copy);
    EXPECT_TRUE(copied == expected) << gridtest::FirstDifference(expected, copied);
}

TEST_F(ParamCopyTest, PropertiesCopyTakesEveryStoredSettingButBreaksAndReservedWords) {
    // The settings excepted in the test's name are not touched below. They keep their defaults on
    // both sides and cannot make the bytes differ.
    InstallGridDocSerialize();
    CGXProperties source;
    source.AddDefaultUserProperties();
    for (BOOL* flag :
         {&source.verticalLines, &source.horizontalLines, &source.threeDHeader, &source.markRowHeader,
          &source.markColumnHeader, &source.printVerticalLines, &source.printHorizontalLines,
          &source.pageOrder, &source.printBlackAndWhite, &source.printRowHeaders, &source.centerVertical,
          &source.centerHorizontal, &source.printFrame}) {
        *flag = !*flag;
    }
    source.profileSection = u"Sect";
    source.percentSetting = 0x0102;
    source.colors[0] = RGB(1, 2, 3);
    for (int i = 0; i < 4; ++i) {
        // Gives 11, 22, 33 and 44, so margins copied in the wrong order are noticed.
        source.margins[i] = 11 * (i + 1);
    }
    source.headerDistance = 55;
    source.footerDistance = 66;
    source.startPageNumber = 77;
    StoreValue(source.GetHeaderCells(), 1, 1, u"head");
    // A different cell and text from the header's, so that header and footer taken for one another
    // would show.
    StoreValue(source.GetFooterCells(), 2, 2, u"foot");

    CGXProperties copy;
    copy = source;
    const Bytes expected = StoredForm(source);
    const Bytes copied = StoredForm(copy);
    EXPECT_TRUE(copied == expected) << gridtest::FirstDifference(expected, copied);
}

namespace {

// Counts its own destruction, to see which objects the parameter deletes.
class CountedData : public CGXData {
public:
    // The counter is the test's own variable and is only referred to, so it must be declared
    // before the object and outlive it.
    explicit CountedData(int& deleted) : m_deleted(deleted) {}
    ~CountedData() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Works like CountedData but for the properties, so each kind of owned object can be counted
// separately.
class CountedProperties : public CGXProperties {
public:
    explicit CountedProperties(int& deleted) : m_deleted(deleted) {}
    ~CountedProperties() override { ++m_deleted; }

private:
    int& m_deleted;
};

// An undo record that counts its own destruction.
class CountedCommand : public CObject {
public:
    explicit CountedCommand(int& deleted) : m_deleted(deleted) {}
    ~CountedCommand() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Returns the size stored under the key, or -1 when the map has no entry, so a test can tell a
// missing entry from a stored 0.
LONG StoredSize(const CGXMapDWordToLong& map, DWORD key) {
    LONG value = -1;
    return map.Lookup(key, value) ? value : -1;
}

} // namespace

// The values a new grid starts from: sizes, interaction switches and the saved current cell.
TEST(GridParamTest, ANewParameterHoldsTheStartingValues) {
    // Made without any setup, so what the table sees comes from the constructor and the library
    // options alone. Being const, it cannot be altered by the reads.
    const CGXGridParam param;
    struct Case {
        const char* field;
        // Wide enough to take sizes, flag words and switches alike, so one loop can compare them
        // all. The field's name is printed on failure, as the numbers alone would not tell which
        // one is wrong.
        long long value, expected;
    };
    const Case cases[] = {
        {"header row height", StoredSize(param.m_rowHeights, 0), 1400},
        {"header column width", StoredSize(param.m_colWidths, 0), 6000},
        {"row 1 height", StoredSize(param.m_rowHeights, 1), -1},
        {"default row height", param.m_nDefaultRowHeight, 1200},
        {"default column width", param.m_nDefaultColWidth, 10000},
        {"selection flags", param.m_wSelectionFlags, 255},
        {"row resize flags", param.m_wRowResizeFlags, 178},
        {"column resize flags", param.m_wColResizeFlags, 178},
        {"current cell select flags", param.m_wCurrentCellSelectFlags, 0},
        {"activate cell", param.m_wActivateCell, 1},
        {"current cell display", param.m_wCurrentCellDisplay, 2},
        {"enter key direction", param.m_nEnterKeyDirection, 4},
        {"saved current row", param.m_nSavedCurrentRow, 1},
        {"saved current column", param.m_nSavedCurrentCol, 1},
        {"number row headers", param.m_bNumberRowHeaders, TRUE},
        {"letter column headers", param.m_bLetterColHeaders, TRUE},
        {"drag columns", param.IsDragColsEnabled(), TRUE},
        {"drag rows", param.m_bDragRows, TRUE},
        {"thumb track", param.IsThumbTrackEnabled(), TRUE},
        {"read-only protects data", param.m_bReadOnlyProtectsData, TRUE},
        {"smart resize", param.m_bSmartResize, TRUE},
        {"move scrolls at top", param.m_bMoveScrollsAtTop, TRUE},
        {"tab flag", param.GetTabFlag(), TRUE},
        {"undo enabled", param.m_bUndoEnabled, TRUE},
        {"read only", param.m_bReadOnly, FALSE},
        {"transparent background", param.m_bTransparentBackground, FALSE},
        {"header rows", param.m_nHeaderRows, 0},
        {"frozen rows", param.m_nFrozenRows, 0},
        {"max undo count", param.m_nMaxUndoCount, 512},
        {"grid lines at right and bottom", param.m_bGridLinesAtRightBottom,
         GridLibraryState::Instance().optionLineMode ? TRUE : FALSE},
        {"grid line style", param.m_nGridLineStyle, GridLibraryState::Instance().optionGridLinePenStyle},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value, c.expected) << c.field;
    }
    // A new parameter holds no data, styles map or properties; the getters return null until the
    // matching setter has been called.
    EXPECT_EQ(param.GetData(), nullptr);
    EXPECT_EQ(param.GetStylesMap(), nullptr);
    EXPECT_EQ(param.GetProperties(), nullptr);
    EXPECT_TRUE(param.m_selectedRanges.IsEmpty());
}

TEST(GridParamTest, ReplacingAnOwnedObjectDeletesItAndABorrowedOneStays) {
    int dataDeleted = 0;
    int propertiesDeleted = 0;
    // Both lent objects are declared before the parameter, so they outlive it, and after the
    // counters, which their destructors still increment at the end of the test.
    CountedData borrowed(dataDeleted);
    CountedProperties borrowedProperties(propertiesDeleted);
    {
        CGXGridParam param;
        param.SetData(new CountedData(dataDeleted), TRUE);
        param.SetData(&borrowed, FALSE);
        EXPECT_EQ(dataDeleted, 1) << "the owned data goes when replaced";
        EXPECT_EQ(param.GetData(), &borrowed);
        // The count of 1 comes from the first owned data. Replacing the borrowed data leaves it at
        // 1, and the data handed over here makes it 2 when the scope ends.
        param.SetData(new CountedData(dataDeleted), TRUE);
        EXPECT_EQ(dataDeleted, 1) << "the borrowed data is not the parameter's to delete";

        param.SetProperties(&borrowedProperties, FALSE);
        param.SetProperties(new CountedProperties(propertiesDeleted), TRUE);
        // The borrowed properties have been replaced by owned ones and nothing has been deleted
        // yet; the later count of 1 is the owned object going with the parameter.
        EXPECT_EQ(propertiesDeleted, 0);
    }
    EXPECT_EQ(dataDeleted, 2) << "the owned data goes with the parameter";
    EXPECT_EQ(propertiesDeleted, 1);
}

// Emptying the redo list deletes its records and leaves the undo list; the parameter takes both lists'
// records with it.
TEST(GridParamTest, TheUndoAndRedoRecordsGoWithTheirListsAndTheParameter) {
    int undoDeleted = 0;
    int redoDeleted = 0;
    {
        CGXGridParam param;
        param.GetUndoList().AddHead(new CountedCommand(undoDeleted));
        param.GetUndoList().AddHead(new CountedCommand(undoDeleted));
        param.GetRedoList().AddHead(new CountedCommand(redoDeleted));
        // Only the redo record may go here: the counts become 1 for redo and 0 for undo, with both
        // undo records still in their list.
        param.EmptyRedoList();
        EXPECT_EQ(redoDeleted, 1);
        EXPECT_TRUE(param.GetRedoList().IsEmpty());
        EXPECT_EQ(undoDeleted, 0);
        EXPECT_EQ(param.GetUndoList().GetCount(), 2);
        // Refills the list, so the destructor has a record to delete in both lists. That brings
        // each counter to 2.
        param.GetRedoList().AddHead(new CountedCommand(redoDeleted));
    }
    EXPECT_EQ(undoDeleted, 2);
    EXPECT_EQ(redoDeleted, 2);
}

TEST(GridParamTest, FlagTestsAnswerForAnyOfTheGivenBits) {
    CGXGridParam param;
    // 0x05 has bits 0 and 2 set. 0x06 shares bit 2 with it and passes, while 0x0A, bits 1 and 3,
    // shares none and fails.
    param.SetSelectionFlags(0x05);
    EXPECT_TRUE(param.TestSelectionFlags(0x04));
    EXPECT_TRUE(param.TestSelectionFlags(0x06)) << "one of the bits is enough";
    EXPECT_FALSE(param.TestSelectionFlags(0x0A));
    param.SetColResizeFlags(0x10);
    EXPECT_TRUE(param.TestColResizeFlags(0x30));
    EXPECT_FALSE(param.TestColResizeFlags(0x02));
    // The row flags still have their starting value 178, binary 10110010, so bit 1 is set and bit
    // 0 is clear.
    EXPECT_TRUE(param.TestRowResizeFlags(0x02)) << "178 has bit 1";
    EXPECT_FALSE(param.TestRowResizeFlags(0x01));
    // The starting value is 0, so even a mask of all 16 bits finds nothing.
    EXPECT_FALSE(param.TestCurrentCellSelectFlags(0xFFFF));
}

// Without the application's comparison no style contains another, not even an equal one.
TEST(StyleSubsetTest, WithoutTheComparisonNothingIsContained) {
    GridLibraryState& state = GridLibraryState::Instance();
    // The library state is shared by the whole process, so the installed comparison is remembered
    // and put back at the end.
    CGXAbstractStyleCompareSubsetImp* installed = state.styleCompareSubsetImp;
    state.styleCompareSubsetImp = nullptr;
    CGXStyle style;
    style.SetValue(u"v");
    // A style compared with itself is the strongest case for containment, and the answer is still
    // FALSE. So a FALSE result can also mean that no comparison is installed.
    EXPECT_FALSE(style.CompareSubset(style));
    EXPECT_FALSE(style.CompareSubset(CGXStyle()));
    // The EXPECT checks above do not leave the test when they fail, so this line is reached in
    // either case.
    state.styleCompareSubsetImp = installed;
}
