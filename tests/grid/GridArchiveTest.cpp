/*
 * Checks how a grid's parameter object, its properties, styles and styles map are turned into
 * archive bytes and back. The Make helpers build an object, a gridtest store call gives its bytes,
 * and these are compared either with a second store of the reloaded object or with a form that the
 * Form builder spells out field by field. Reading mostly starts from the handwritten form, so that
 * a writer and a reader that err in the same way cannot hide each other. Further tests feed in
 * older versions, later versions, cut or altered bytes and indexes out of range, and expect a
 * given archive exception or a defined fallback. The serializers sit in the shared
 * GridLibraryState, so the fixture installs them before each test, and two tests then change that
 * state on purpose.
 */
#include "grid/base/GridResourceIds.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/param/CGXData.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/persistence/CGXGridDocSerializeImp.h"
#include "grid/persistence/CGXStyleSerializeImp.h"
#include "grid/style/CGXFontFaceTable.h"
#include "grid/style/CGXStylePtrArray.h"
#include "grid/style/CGXStylesMap.h"
#include "grid/style/CGXUserAttribute.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using gridtest::Bytes;

namespace {

// In hex this is 0xCD2B, which is why the handwritten style fixture below holds the bytes 2B CD 00
// 00, low byte first.
constexpr WORD kCheckBox = 52523;

// A parameter object like the satellite-enable grid's: 4 rows x 16 columns, numbers in rows 1 and 3, check
// boxes in rows 2 and 4, with a few of the rarer attributes on the way.
std::unique_ptr<CGXGridParam> MakeParam() {
    // The styles map, the properties and the data are created with plain new and handed over
    // through the setters; nothing in this function deletes them.
    auto param = std::make_unique<CGXGridParam>();
    auto* map = new CGXStylesMap;
    map->CreateStandardStyles();
    param->SetStylesMap(map);
    param->SetProperties(new CGXProperties);
    auto* data = new CGXData;
    data->SetRowCount(4);
    data->SetColCount(16);
    for (ROWCOL col = 1; col <= 16; ++col) {
        CGXStyle style;
        style.SetHorizontalAlignment(1).SetValueUnsigned(col);
        data->StoreStyle(1, col, &style, kMergeOverride, 0);
        // The same style object is reused with a new value, so row 3 differs from row 1 in the
        // value alone: column 1 gives 1 in row 1 and 17 in row 3, the number the round-trip test
        // looks for.
        style.SetValueUnsigned(col + 16);
        data->StoreStyle(3, col, &style, kMergeOverride, 0);
        CGXStyle check;
        // Odd columns are ticked and even ones are not, so cell (2, 5) holds "1".
        check.SetControlId(kCheckBox).SetValue(col % 2 ? u"1" : u"0");
        data->StoreStyle(2, col, &check, kMergeOverride, 0);
        data->StoreStyle(4, col, &check, kMergeOverride, 0);
    }
    // A base style for the whole of row 2, stored under column 0 with kBaseStyleKind. It gathers a
    // system colour, a base style, a font, one border and a user attribute, so that a single entry
    // takes the serializer through these branches.
    CGXStyle rowBase;
    rowBase.SetInteriorColor(SystemColorValue(COLOR_WINDOW)).SetBaseStyle(map->rowHeaderStyleId);
    rowBase.SetFont(CGXFont().SetFaceName(u"Courier New").SetSize(10).SetOrientation(900));
    rowBase.SetBorders(kBorderBottom, CGXPenValue(PS_DOT, 2, RGB(9, 8, 7)));
    rowBase.SetUserAttribute(1000, u"tip");
    data->StoreStyle(2, 0, &rowBase, kMergeOverride, CGXData::kBaseStyleKind);
    param->SetData(data);
    param->m_rowHeights.SetAt(1) = 300;
    param->m_colWidths.SetAt(2) = 4000;
    param->m_selectedRanges.AddRange(new CGXRange(1, 1, 2, 3));
    param->m_strTabName = u"Sats";
    param->m_nGridLineStyle = 2;
    return param;
}

Bytes StoreParam(CGXGridParam& param, bool singleByte = false) {
    // Streaming the pointer with << writes the class header (tag, schema, class name) ahead of the
    // fields. ReadObject needs that header to know which class to create and to refuse a wrong
    // one.
    return gridtest::Store([&](CArchive& ar) { ar << &param; }, singleByte);
}

// The reader a layout loader uses: single owners, so that a damaged layout leaves nothing behind.
std::unique_ptr<CGXGridParam> LoadParam(const Bytes& bytes, bool* consumedAll = nullptr) {
    // Declared outside the lambda so that the object outlives the archive. If ReadObject throws,
    // reset is not reached and the pointer stays empty while the exception goes on to the caller.
    std::unique_ptr<CGXGridParam> param;
    // The result is kept because a reader that stops too early can still yield a plausible object;
    // callers that pass consumedAll check that no bytes were left over.
    const bool all = gridtest::Load(bytes, [&](CArchive& ar) {
        ar.SetSingleOwnerObjects(true);
        param.reset(static_cast<CGXGridParam*>(ar.ReadObject(RUNTIME_CLASS(CGXGridParam))));
    });
    if (consumedAll) {
        *consumedAll = all;
    }
    return param;
}

class GridArchiveTest : public ::testing::Test {
protected:
    // Runs before each test because the installed serializers are shared state: one test empties
    // it with Reset and another switches the version in which properties are stored.
    void SetUp() override { InstallGridDocSerialize(); }
};

} // namespace

TEST_F(GridArchiveTest, ParameterObjectRoundTripsByteForByteInBothStringForms) {
    for (bool singleByte : {false, true}) {
        std::unique_ptr<CGXGridParam> made = MakeParam();
        // The flag picks how texts are written, in single bytes or in UTF-16; the rest of the
        // object is the same in both turns of the loop.
        const Bytes bytes = StoreParam(*made, singleByte);
        bool consumedAll = false;
        std::unique_ptr<CGXGridParam> loaded = LoadParam(bytes, &consumedAll);
        ASSERT_TRUE(loaded);
        EXPECT_TRUE(consumedAll);
        // Storing the loaded object again covers fields that are not looked at one by one. Equal
        // bytes would not show a field that is missing from the form altogether, so the getters
        // below check a sample of the values too.
        const Bytes again = StoreParam(*loaded, singleByte);
        EXPECT_TRUE(again == bytes) << gridtest::FirstDifference(bytes, again);

        CGXData* data = loaded->GetData();
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetRowCount(), 4u);
        EXPECT_EQ(data->GetColCount(), 16u);
        CGXStyle cell;
        ASSERT_TRUE(data->GetStyle(3, 1, cell, kMergeCopy, 0));
        // Row 3 was filled with column + 16, so column 1 must hold 17. A mix-up with row 1 would
        // give "1".
        EXPECT_EQ(cell.GetValue(), u"17");
        ASSERT_TRUE(data->GetStyle(2, 5, cell, kMergeCopy, 0));
        EXPECT_EQ(cell.GetControlId(), kCheckBox);
        EXPECT_EQ(cell.GetValue(), u"1");
        ASSERT_TRUE(data->GetStyle(2, 0, cell, kMergeCopy, CGXData::kBaseStyleKind));
        // Only the high byte is compared because it names the system colour; the three bytes below
        // it carry the colour's value. COLOR_WINDOW is index 5, so the byte is 254 - 5 = 249, or
        // 0xF9.
        EXPECT_EQ(cell.GetInterior().GetColor() >> 24, SystemColorValue(COLOR_WINDOW) >> 24);
        EXPECT_EQ(cell.GetFont().GetFaceName(), u"Courier New");
        EXPECT_EQ(cell.GetFont().GetOrientation(), 900);
        EXPECT_EQ(cell.GetBorders(kBorderBottom), CGXPenValue(PS_DOT, 2, RGB(9, 8, 7)));
        EXPECT_EQ(cell.GetUserAttribute(1000).GetValue(), u"tip");
        CGXStylesMap* map = loaded->GetStylesMap();
        ASSERT_TRUE(map);
        // The id is compared with that of the loaded map, not of the map it was made with, since
        // the reference has to be valid in the map that came out of the archive.
        EXPECT_EQ(cell.GetBaseStyle(), map->rowHeaderStyleId) << "base styles travel by name";
        const CGXStyle* standard = nullptr;
        EXPECT_TRUE(map->LookupBaseStyle(map->standardStyleId, standard));
        EXPECT_EQ(loaded->m_strTabName, u"Sats");
        EXPECT_EQ(loaded->m_nGridLineStyle, 2);
        EXPECT_EQ(loaded->m_selectedRanges.GetCount(), 1);
    }
}

TEST_F(GridArchiveTest, SparseArraysKeepTheSizeTheyWereWrittenWith) {
    std::unique_ptr<CGXGridParam> made = MakeParam();
    made->GetData()->GetColBaseStyles().SetSize(20); // twenty empty slots
    std::unique_ptr<CGXGridParam> loaded = LoadParam(StoreParam(*made));
    ASSERT_TRUE(loaded);
    // None of the twenty slots holds a style, so the size cannot be worked out from the entries.
    // It survives only because the array's form states it as a number of its own.
    EXPECT_EQ(loaded->GetData()->GetColBaseStyles().GetSize(), 20);
}

TEST_F(GridArchiveTest, OlderPropertiesFormRoundTripsWhenAsked) {
    std::unique_ptr<CGXGridParam> made = MakeParam();
    made->GetProperties()->rowBreaks.Add(7);
    // The version 3 layout spelled out in DistinctPropertiesForm has no slot of its own for this
    // setting, so the older form is the place to check it.
    made->GetProperties()->printColumnHeaders = FALSE;
    // Taken before the version is switched, to have something to tell the older form from.
    const Bytes current = StoreParam(*made);
    // The cast relies on SetUp having installed this very implementation. The setting belongs to
    // the shared object and not to one archive, so it holds for both stores that follow.
    static_cast<CGXGridDocSerializeImp*>(GridLibraryState::Instance().docSerializeImp)
        ->SetPropertiesStoreVersion(2);
    const Bytes older = StoreParam(*made);
    // Shows that the switch took effect. Without this check the rest of the test could pass on two
    // copies of the current form.
    EXPECT_NE(older, current);
    bool consumedAll = false;
    std::unique_ptr<CGXGridParam> loaded = LoadParam(older, &consumedAll);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(consumedAll);
    EXPECT_FALSE(loaded->GetProperties()->printColumnHeaders);
    EXPECT_EQ(loaded->GetProperties()->rowBreaks.GetSize(), 0) << "the older form has no page breaks";
    // Version 2 is still selected here, so the result has to match the older bytes and not the
    // current ones.
    const Bytes again = StoreParam(*loaded);
    EXPECT_TRUE(again == older) << gridtest::FirstDifference(older, again);
}

TEST_F(GridArchiveTest, EveryCutAndEveryFlippedCountRaisesTheArchiveException) {
    std::unique_ptr<CGXGridParam> made = MakeParam();
    const Bytes bytes = StoreParam(*made);
    // Single owners: whatever a failed load made is gone again (the leak checker watches).
    for (size_t length = 0; length < bytes.size(); length += 7) {
        // The lengths run 0, 7, 14 and so on, and stay below the full size, so at least one byte
        // is missing each time. The first turn tries an empty archive.
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        // The test takes -1 to mean that no exception was raised. Which cause comes back is left
        // open, since it depends on the field in which the cut falls.
        EXPECT_NE(gridtest::LoadCause(cut,
                                      [](CArchive& ar) {
                                          ar.SetSingleOwnerObjects(true);
                                          std::unique_ptr<CObject> object(
                                              ar.ReadObject(RUNTIME_CLASS(CGXGridParam)));
                                      }),
                  -1)
            << "cut at " << length;
    }
    // Byte 14 still lies in the class name: tag, schema and name length take 6 bytes, and the 12
    // letters of "CGXGridParam" fill bytes 6 to 17. Later steps of 11 land in the version and the
    // fields.
    for (size_t at = 14; at < bytes.size(); at += 11) {
        Bytes damaged = bytes;
        // Turning over all eight bits makes a small count large: a low byte of 1 becomes 0xFE, or
        // 254, so the reader is told of far more entries than there are.
        damaged[at] ^= 0xFF;
        // A changed byte may also give a readable archive, for example when it lies in a colour,
        // so a load that succeeds is accepted. An exception of another type would leave the try
        // block and fail the test.
        try {
            LoadParam(damaged);
        } catch (CArchiveException* e) {
            // Archive exceptions are thrown as pointers, so the handler has to dispose of them
            // with Delete.
            e->Delete();
        }
    }
}

TEST_F(GridArchiveTest, AnotherRootClassIsRefused) {
    // The archive itself is well formed, with a class the library knows; it is refused only
    // because ReadObject is asked for a CGXGridParam.
    CGXStylesMap map;
    const Bytes bytes = gridtest::Store([&](CArchive& ar) { ar << &map; });
    EXPECT_EQ(gridtest::LoadCause(bytes,
                                  [](CArchive& ar) {
                                      ar.SetSingleOwnerObjects(true);
                                      std::unique_ptr<CObject> object(
                                          ar.ReadObject(RUNTIME_CLASS(CGXGridParam)));
                                  }),
              CArchiveException::badClass);
}

TEST_F(GridArchiveTest, StyleFixturesInBothStringForms) {
    // Version 6, mask 0x0409 (horizontal alignment 1, control 52523, value "1"), no borders, no base
    // style, no user attributes, value type 0.
    const Bytes body = {0x06, 0x00, 0x09, 0x04, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x2B, 0xCD, 0x00, 0x00};
    // One length byte, then the characters.
    const Bytes singleByte = {0x01, '1'};
    // The bytes FF FE FF announce a UTF-16 text. The length after them counts characters, not
    // bytes, so one character is given as 1 and takes two bytes.
    const Bytes utf16 = {0xFF, 0xFE, 0xFF, 0x01, '1', 0x00};
    // Two zero WORDs for the borders and the user attributes, then one byte for the value type.
    // The base style has no bytes here because its bit is not in the mask.
    const Bytes tail = {0x00, 0x00, 0x00, 0x00, 0x00};
    for (bool isSingleByte : {true, false}) {
        const Bytes& value = isSingleByte ? singleByte : utf16;
        // The parts join to 14 + 2 + 5 = 21 bytes in the single-byte form and 14 + 6 + 5 = 25 in
        // UTF-16. Only the text in the middle differs.
        Bytes fixture = body;
        fixture.insert(fixture.end(), value.begin(), value.end());
        fixture.insert(fixture.end(), tail.begin(), tail.end());
        CGXStyle style;
        EXPECT_TRUE(gridtest::Load(fixture, [&](CArchive& ar) { style.Serialize(ar); }));
        EXPECT_EQ(style.GetIncludeMask(), 0x0409u);
        EXPECT_EQ(style.GetHorizontalAlignment(), 1);
        EXPECT_EQ(style.GetControlId(), kCheckBox);
        EXPECT_EQ(style.GetValue(), u"1");
        EXPECT_EQ(gridtest::Store([&](CArchive& ar) { style.Serialize(ar); }, isSingleByte), fixture);
    }
    // The body stops before the value, so it is cut short as well. Getting badSchema and not an
    // end-of-file cause shows that the version is judged before the fields are read.
    Bytes newer = body;
    newer[0] = 7;
    EXPECT_EQ(gridtest::LoadCause(newer, [](CArchive& ar) { CGXStyle().Serialize(ar); }),
              CArchiveException::badSchema);
}

TEST_F(GridArchiveTest, WithoutTheArchiveFeatureNothingIsWrittenOrRead) {
    // Takes away the serializer that SetUp installed, so CGXStyle::Serialize has nothing to pass
    // the work to.
    GridLibraryState::Instance().Reset();
    CGXStyle style;
    // The archive is empty, so a reader that did run would report the end of the file. The generic
    // cause shows that the call failed before reading.
    EXPECT_EQ(gridtest::LoadCause({}, [&](CArchive& ar) { style.Serialize(ar); }),
              CArchiveException::genericException);
}

TEST_F(GridArchiveTest, OlderStyleAndFontFormsWithASystemColour) {
    InstallSerializeV5Compatible();
    // Style version 4: right-aligned, the text colour system colour 6, value "7" of type number, format 2
    // with 3 places (the two came together then), and no user-attribute map.
    const Bytes version4 = {0x04, 0x00, 0x21, 0x04, 0x00, 0x01, // version, mask
                            0x02, 0x00, 0x00, 0x00,             // horizontal alignment
                            0x00, 0x00, 0x00, 0xF8,             // text colour: system colour 6
                            0x01, '7',                          // value
                            0x00, 0x00,                         // no borders
                            0x00, 0x00,                         // no older user attributes
                            0x02, 0x03,                         // format and places
                            0x01};                              // value type
    CGXStyle style;
    EXPECT_TRUE(gridtest::Load(version4, [&](CArchive& ar) { style.Serialize(ar); }));
    EXPECT_EQ(style.GetHorizontalAlignment(), 2);
    // 254 - 6 = 248, or 0xF8: the colour stays a reference to system colour 6 after loading.
    EXPECT_EQ(style.GetTextColor() >> 24, 0xF8u);
    // The fixture stores 0 in the three low bytes. The value asked for comes from the colour
    // cache, so the reference is resolved anew and the stored bytes do not decide it.
    EXPECT_EQ(style.GetTextColorValue(), GridSysColorCache::GetColor(6));
    EXPECT_EQ(style.GetValue(), u"7");
    EXPECT_EQ(style.GetValueType(), kValueNumber);
    EXPECT_EQ(style.GetFormat(), 2);
    EXPECT_EQ(style.GetPlaces(), 3);
    EXPECT_TRUE(style.GetIncludePlaces()) << "places count as present with the format";

    // Written in the current form, it reads back the same.
    const Bytes current = gridtest::Store([&](CArchive& ar) { style.Serialize(ar); });
    CGXStyle again;
    EXPECT_TRUE(gridtest::Load(current, [&](CArchive& ar) { again.Serialize(ar); }));
    // Equal masks mean that the same attributes are present, including the places that came in
    // through the format.
    EXPECT_EQ(again.GetIncludeMask(), style.GetIncludeMask());
    EXPECT_EQ(again.GetTextColor(), style.GetTextColor());

    // Font version 1 inside a current style: a LOGFONT's height, weight, italic, underline, pitch and face,
    // then the flags of what is set (weight, italic, size, face).
    const Bytes font1 = {
        0x06, 0x00, 0x00, 0x02, 0x00, 0x00, // style version, mask: font
        0xFF, 0xFF, 0x00, 0x00, 0x07, 0x00, 'C',  'G',  'X', 'F', 'o', 'n', 't', 0x01, 0x00, // font version 1
        0xF3, 0xFF, 0xFF, 0xFF, 0xBC, 0x02, 0x00, 0x00,      // height -13, weight 700
        0x01, 0x00, 0x22, 0x05, 'A',  'r',  'i',  'a',  'l', // italic, underline, pitch, face
        0x33, 0x00, 0x00, 0x00,                              // flags
        0x00, 0x00, 0x00, 0x00};                             // no borders, no attributes
    CGXStyle withFont;
    EXPECT_TRUE(gridtest::Load(font1, [&](CArchive& ar) { withFont.Serialize(ar); }));
    const CGXFont& font = withFont.GetFont();
    // The height of -13 pixels becomes 13 * 72 / 96 = 9.75 points, taking 96 pixels to the inch.
    EXPECT_DOUBLE_EQ(font.GetSize(), 9.75);
    EXPECT_TRUE(font.GetBold());
    EXPECT_TRUE(font.GetItalic());
    // The form has an underline byte, but its flag is not set, so the attribute must count as
    // absent and not as present with the value FALSE.
    EXPECT_FALSE(font.GetIncludeUnderline());
    EXPECT_EQ(font.GetFaceName(), u"Arial");

    Bytes newerFont = font1;
    // The font's version follows the style's version and mask (6 bytes), tag, schema and name
    // length (6) and the 7 letters of "CGXFont", so it starts at byte 19. The current font version
    // is 2, which makes 3 the first unknown one.
    newerFont[19] = 3;
    // Single owners, as the grid's readers run: the font that failed is deleted with the exception.
    EXPECT_EQ(gridtest::LoadCause(newerFont,
                                  [](CArchive& ar) {
                                      ar.SetSingleOwnerObjects(true);
                                      CGXStyle().Serialize(ar);
                                  }),
              CArchiveException::badSchema);
}

// A parameter archive names its version after the class header: a later one is refused, an earlier one is
// read as far as it goes and the newer fields keep their defaults.
TEST_F(GridArchiveTest, ALaterParameterVersionIsRefusedAndAnEarlierOneReadAsFarAsItGoes) {
    CGXGridParam param; // owns nothing and has no pools: its newer fields end the archive
    // Three of these fields belong to versions after 5 and must be lost further down; the
    // enter-key direction belongs to version 5 and must survive.
    param.m_bSelectCurrentCell = TRUE;
    param.m_nGridLineStyle = PS_DOT;
    param.m_wDisplayFlags = 2;
    param.m_nEnterKeyDirection = 3;
    Bytes bytes = StoreParam(param);
    constexpr size_t kVersionAt = 18; // after the new-class tag, the schema and "CGXGridParam"
    // Tag, schema and name length take 2 bytes each and the name 12, which gives 18. The check
    // guards the edits below: if the header changed its length, they would alter some other byte.
    ASSERT_EQ(bytes[kVersionAt], 9);

    Bytes later = bytes;
    later[kVersionAt] = 10;
    EXPECT_EQ(gridtest::LoadCause(
                  later, [](CArchive& ar) { std::unique_ptr<CObject>(ar.ReadOwnedObject(nullptr)); }),
              CArchiveException::badSchema);

    // Version 6 added five flags, the float and merge modes with five null objects and the pen style, 8 three
    // bytes and 9 the display flags: 26 bytes in all.
    Bytes earlier(bytes.begin(), bytes.end() - 26);
    // The 26 bytes are 5 flags, 2 + 2 for the modes, 5 * 2 for the null objects and 2 for the pen
    // style, then 3 and 2 for versions 8 and 9. The version has to be lowered with the cut, or the
    // reader would look for the missing fields and run past the end.
    earlier[kVersionAt] = 5;
    bool consumedAll = false;
    std::unique_ptr<CGXGridParam> loaded = LoadParam(earlier, &consumedAll);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(consumedAll);
    EXPECT_EQ(loaded->m_nEnterKeyDirection, 3) << "a version-5 field";
    // A freshly constructed parameter supplies the expected values, so the test does not have to
    // repeat the constructor's defaults.
    const CGXGridParam defaults;
    EXPECT_EQ(loaded->m_bSelectCurrentCell, defaults.m_bSelectCurrentCell);
    EXPECT_EQ(loaded->m_nGridLineStyle, defaults.m_nGridLineStyle);
    EXPECT_EQ(loaded->m_wDisplayFlags, defaults.m_wDisplayFlags);
}

namespace {

// Builds a stored form by hand, field by field, with texts in the single-byte form.
class Form {
public:
    // Returning the object lets a form be written as one chain in the order of its bytes.
    Form& Byte(BYTE value) {
        bytes.push_back(value);
        return *this;
    }
    // Low byte first, as the archive stores integers: 0x0102 becomes 02 01. DWord builds on this
    // with the low word first.
    Form& Word(WORD value) { return Byte(static_cast<BYTE>(value)).Byte(static_cast<BYTE>(value >> 8)); }
    Form& DWord(DWORD value) { return Word(static_cast<WORD>(value)).Word(static_cast<WORD>(value >> 16)); }
    Form& Text(const std::string& ascii) {
        // The length takes a single byte, so texts must stay shorter than 255 characters; archives
        // mark longer ones in another way.
        Byte(static_cast<BYTE>(ascii.size()));
        bytes.insert(bytes.end(), ascii.begin(), ascii.end());
        return *this;
    }
    Form& NewClass(const std::string& name, WORD schema) {
        // 0xFFFF is the archive's tag for a class that appears for the first time. A later object
        // of the same class has to be written with a back reference (0x8000 plus an index) instead
        // of this header.
        Word(0xFFFF).Word(schema).Word(static_cast<WORD>(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
        return *this;
    }
    // Public so that callers can take the finished bytes or append a ready-made piece.
    Bytes bytes;
};

// The parameter's flags in the order of their bytes in the form; read-only and flag A are written twice.
// The four own-flags (slots 10 to 13) stay clear: the parameter owns nothing here.
struct ParamFlag {
    BOOL CGXGridParam::*member;
    // Positions counted over the flag bytes alone, from 0 to 28, not byte offsets in the form. A
    // flag that is written twice has two entries, the earlier position first.
    std::vector<int> slots;
};
const ParamFlag kParamFlags[] = {
    {&CGXGridParam::m_bThumbTrack, {0}},
    {&CGXGridParam::m_bTabFlag, {1, 7}},
    {&CGXGridParam::m_bReadOnly, {2, 6}},
    {&CGXGridParam::m_bUndoEnabled, {3}},
    {&CGXGridParam::m_bNumberRowHeaders, {4}},
    {&CGXGridParam::m_bLetterColHeaders, {5}},
    {&CGXGridParam::m_bDragCols, {8}},
    {&CGXGridParam::m_bDragRows, {9}},
    {&CGXGridParam::m_bCheckActiveView, {14}},
    {&CGXGridParam::m_bUsePrinterMetrics, {15}},
    {&CGXGridParam::m_bReadOnlyProtectsData, {16}},
    {&CGXGridParam::m_bSmartResize, {17}},
    {&CGXGridParam::m_bMoveScrollsAtTop, {18}},
    {&CGXGridParam::m_bSyncCurrentCell, {19}},
    {&CGXGridParam::m_bTransparentBackground, {20}},
    {&CGXGridParam::m_bDisableZoom, {21}},
    {&CGXGridParam::m_bSelectCurrentCell, {22}},
    {&CGXGridParam::m_bSortColsByRowHeader, {23}},
    {&CGXGridParam::m_bExcelLikeCurrentCell, {24}},
    {&CGXGridParam::m_bExcelLikeFrame, {25}},
    {&CGXGridParam::m_bGridLinesAtRightBottom, {26}},
    {&CGXGridParam::m_bDirectCopyPaste, {27}},
    {&CGXGridParam::m_bDirectCutPaste, {28}},
};

// A parameter that owns nothing, with every flag clear and a value of its own in every other field.
std::unique_ptr<CGXGridParam> MakeDistinctParam() {
    auto param = std::make_unique<CGXGridParam>();
    // The constructor may leave some flags on, so they are all cleared first; DistinctParamForm
    // with no slots given expects zeros throughout.
    for (const ParamFlag& flag : kParamFlags) {
        (*param).*flag.member = FALSE;
    }
    // Values such as 0x0102 have two different bytes, and neighbouring fields get different
    // numbers, so that swapped bytes or swapped fields show up in the comparison.
    param->m_wSelectionFlags = 0x0102;
    param->m_wRowResizeFlags = 0x0203;
    param->m_wColResizeFlags = 0x0304;
    param->m_nFrozenRows = 5;
    param->m_nFrozenCols = 6;
    param->m_nDefaultColWidth = 7007;
    param->m_nDefaultRowHeight = 8008;
    param->m_strTabName = u"Tab";
    param->m_wActivateCell = 0x0405;
    param->m_wCurrentCellDisplay = 0x0506;
    param->m_nMinTrackRowHeight = 0x0607;
    param->m_nMinTrackColWidth = 0x0708;
    param->m_wComposeAllFirst = 0x0809;
    param->m_nHeaderRows = 10;
    param->m_nHeaderCols = 11;
    param->m_selectedRanges.AddRange(new CGXRange(1, 2, 3, 4));
    // Entry 0 is used here, so the stored pair is index 0 with size 1111.
    param->m_rowHeights.SetAt(0) = 1111;
    param->m_colWidths.SetAt(0) = 2222;
    param->m_abHiddenRows.Add(5);
    param->m_abHiddenCols.Add(1);
    param->m_abHiddenCols.Add(2);
    param->m_nFrozenColsStart = 12;
    param->m_nFrozenColsCount = 13;
    param->m_nFrozenColsOrigin = 14;
    param->m_wCurrentCellSelectFlags = 0x0A0B;
    param->m_nEnterKeyDirection = 3;
    param->m_nMaxUndoCount = 515;
    param->m_wFloatCellsMode = 1;
    param->m_wMergeCellsMode = 2;
    param->m_nGridLineStyle = 2;
    param->m_wExcelLikeFillFlags = 6;
    param->m_wDisplayFlags = 0x0C0D;
    return param;
}

// The same parameter written by hand, with the flag bytes of the given slots set.
Bytes DistinctParamForm(const std::vector<int>& flagsOn = {}) {
    int slot = 0;
    Form form;
    // Each call writes the next flag byte and moves the shared counter on, so a slot's number is
    // simply the order of these calls. Adding or moving a call shifts the later slots, and
    // kParamFlags has to follow.
    const auto flag = [&] {
        const bool on = std::find(flagsOn.begin(), flagsOn.end(), slot++) != flagsOn.end();
        form.Byte(on ? 1 : 0);
    };
    // Schema 1 belongs to the class header; the 9 after it is the parameter's own version.
    form.NewClass("CGXGridParam", 1).Word(9);
    // Slots 0 to 17, which include the repeated flags (6 and 7) and the four own-flags (10 to 13).
    for (int i = 0; i < 18; ++i) {
        flag();
    }
    form.Word(0x0102).Word(0x0203).Word(0x0304).DWord(5).DWord(6).DWord(7007).DWord(8008).Text("Tab");
    form.Word(0x0405).Word(0x0506).Word(0x0607).Word(0x0708).Word(0x0809).DWord(10).DWord(11);
    form.Word(1).DWord(1).DWord(1).DWord(2).DWord(3).DWord(4).Byte(CGXRange::kCells).Byte(1); // selection
    form.Word(1).DWord(0);                                                                    // covered cells
    form.Word(1).DWord(0).DWord(1111).Word(1).DWord(0).DWord(2222); // row heights, column widths
    form.Word(1).Byte(5).Word(2).Byte(1).Byte(2);                   // hidden rows, hidden columns
    // Slots 18, 19 and 20.
    flag();                                                         // version 2
    flag();
    flag();
    form.DWord(12).DWord(13).DWord(14); // version 3
    form.Word(0x0A0B);                  // version 4
    // Slot 21, the last flag a version 5 archive holds.
    flag();
    form.Word(3).DWord(515); // version 5
    // Slots 22 to 26, the first of the bytes that the test of an earlier version cuts off.
    for (int i = 0; i < 5; ++i) {
        flag();
    }
    // A null object is stored as a WORD of 0. Two follow the float mode and three the merge mode,
    // which are the five null objects counted in the version test.
    form.Word(1).Word(0).Word(0);         // float mode, no pools
    form.Word(2).Word(0).Word(0).Word(0); // merge mode, no pools
    form.Word(2);                         // grid-line pen style
    form.Byte(6);                         // version 8
    // Slots 27 and 28, which close the count of 29.
    flag();
    flag();
    form.Word(0x0C0D); // version 9
    return form.bytes;
}

} // namespace

TEST_F(GridArchiveTest, ParameterFieldsStandInTheirStoredOrder) {
    std::unique_ptr<CGXGridParam> made = MakeDistinctParam();
    const Bytes expected = DistinctParamForm();
    const Bytes written = StoreParam(*made, true);
    EXPECT_TRUE(written == expected) << gridtest::FirstDifference(expected, written);

    bool consumedAll = false;
    // Loads the handwritten form and not the bytes just written, so the reader is judged on its
    // own even if the writer is wrong.
    std::unique_ptr<CGXGridParam> loaded = LoadParam(expected, &consumedAll);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(consumedAll);
    EXPECT_EQ(loaded->m_wSelectionFlags, 0x0102);
    EXPECT_EQ(loaded->m_wRowResizeFlags, 0x0203);
    EXPECT_EQ(loaded->m_wColResizeFlags, 0x0304);
    EXPECT_EQ(loaded->m_nFrozenRows, 5u);
    EXPECT_EQ(loaded->m_nFrozenCols, 6u);
    EXPECT_EQ(loaded->m_nDefaultColWidth, 7007);
    EXPECT_EQ(loaded->m_nDefaultRowHeight, 8008);
    EXPECT_EQ(loaded->m_strTabName, u"Tab");
    EXPECT_EQ(loaded->m_wActivateCell, 0x0405);
    EXPECT_EQ(loaded->m_wCurrentCellDisplay, 0x0506);
    EXPECT_EQ(loaded->m_nMinTrackRowHeight, 0x0607);
    EXPECT_EQ(loaded->m_nMinTrackColWidth, 0x0708);
    EXPECT_EQ(loaded->m_wComposeAllFirst, 0x0809);
    EXPECT_EQ(loaded->m_nHeaderRows, 10u);
    EXPECT_EQ(loaded->m_nHeaderCols, 11u);
    ASSERT_EQ(loaded->m_selectedRanges.GetCount(), 1);
    EXPECT_EQ(*loaded->m_selectedRanges.GetRangeAt(loaded->m_selectedRanges.GetHeadPosition()),
              CGXRange(1, 2, 3, 4));
    LONG size = 0;
    // The size is compared only when Lookup has found the entry; on a mismatch the value found is
    // printed.
    EXPECT_TRUE(loaded->m_rowHeights.Lookup(0, size) && size == 1111) << size;
    EXPECT_TRUE(loaded->m_colWidths.Lookup(0, size) && size == 2222) << size;
    ASSERT_EQ(loaded->m_abHiddenRows.GetSize(), 1);
    EXPECT_EQ(loaded->m_abHiddenRows[0], 5);
    ASSERT_EQ(loaded->m_abHiddenCols.GetSize(), 2);
    EXPECT_EQ(loaded->m_abHiddenCols[1], 2);
    EXPECT_EQ(loaded->m_nFrozenColsStart, 12u);
    EXPECT_EQ(loaded->m_nFrozenColsCount, 13u);
    EXPECT_EQ(loaded->m_nFrozenColsOrigin, 14u);
    EXPECT_EQ(loaded->m_wCurrentCellSelectFlags, 0x0A0B);
    EXPECT_EQ(loaded->m_nEnterKeyDirection, 3);
    EXPECT_EQ(loaded->m_nMaxUndoCount, 515);
    EXPECT_EQ(loaded->m_wFloatCellsMode, 1);
    EXPECT_EQ(loaded->m_wMergeCellsMode, 2);
    EXPECT_EQ(loaded->m_nGridLineStyle, 2);
    EXPECT_EQ(loaded->m_wExcelLikeFillFlags, 6);
    EXPECT_EQ(loaded->m_wDisplayFlags, 0x0C0D);
}

TEST_F(GridArchiveTest, EachParameterFlagHasItsOwnByte) {
    for (const ParamFlag& flag : kParamFlags) {
        std::unique_ptr<CGXGridParam> made = MakeDistinctParam();
        (*made).*flag.member = TRUE;
        // A repeated flag passes both its slots, so the writer has to set both bytes.
        const Bytes expected = DistinctParamForm(flag.slots);
        const Bytes written = StoreParam(*made, true);
        EXPECT_TRUE(written == expected)
            << "slot " << flag.slots[0] << ": " << gridtest::FirstDifference(expected, written);

        std::unique_ptr<CGXGridParam> loaded = LoadParam(expected);
        ASSERT_TRUE(loaded);
        // Looks at all the flags and not just the one that was set, which also finds a flag that
        // reads its neighbour's byte.
        for (const ParamFlag& other : kParamFlags) {
            EXPECT_EQ((*loaded).*other.member, other.member == flag.member ? TRUE : FALSE)
                << "slot " << flag.slots[0] << " read as slot " << other.slots[0];
        }
    }
    // Of the repeated flags the later byte counts.
    for (const ParamFlag& flag : {kParamFlags[1], kParamFlags[2]}) {
        // Sets just one of the two bytes, so the copies contradict each other. For m_bReadOnly,
        // slot 2 alone gives FALSE because the 0 in slot 6 is read later, while slot 6 alone gives
        // TRUE.
        std::unique_ptr<CGXGridParam> first = LoadParam(DistinctParamForm({flag.slots[0]}));
        std::unique_ptr<CGXGridParam> second = LoadParam(DistinctParamForm({flag.slots[1]}));
        ASSERT_TRUE(first && second);
        EXPECT_EQ((*first).*flag.member, FALSE) << flag.slots[0];
        EXPECT_EQ((*second).*flag.member, TRUE) << flag.slots[1];
    }
}

namespace {

// The properties' on-off settings in the order of the form: five flag bytes, then seven DWORDs before the
// margins and one after them.
const std::pair<BOOL CGXProperties::*, const char*> kPropertyFlags[] = {
    {&CGXProperties::verticalLines, "VerticalLines"},
    {&CGXProperties::horizontalLines, "HorizontalLines"},
    {&CGXProperties::threeDHeader, "3dHeader"},
    {&CGXProperties::markRowHeader, "MarkRowHeader"},
    {&CGXProperties::markColumnHeader, "MarkColumnHeader"},
    {&CGXProperties::printVerticalLines, "Print Vertical Lines"},
    {&CGXProperties::printHorizontalLines, "Print Horizontal Lines"},
    {&CGXProperties::pageOrder, "Page Order"},
    {&CGXProperties::printBlackAndWhite, "Print Only Black&White"},
    {&CGXProperties::printRowHeaders, "Print Row Headers"},
    {&CGXProperties::centerVertical, "Center Vertical"},
    {&CGXProperties::centerHorizontal, "Center Horizontal"},
    {&CGXProperties::printFrame, "Print Frame"},
};

// Flag i is on when bit `pass` of i + 1 is: over four passes every two flags differ at least once.
bool FlagOn(size_t index, int pass) {
    // Index 4 gives 5, binary 101, so that flag is on in passes 0 and 2 and off in 1 and 3. Adding
    // 1 keeps index 0 from being off in all passes. Four passes are enough for tables of up to 15
    // flags; the sixteenth would be 10000 and stay off throughout.
    return (((index + 1) >> pass) & 1) != 0;
}

std::unique_ptr<CGXProperties> MakeDistinctProperties(int pass) {
    auto properties = std::make_unique<CGXProperties>();
    // Clears what the constructor set up, so that the two colours and the one user property added
    // here are the only ones in the form.
    properties->FreeColorsAndUserProperties();
    properties->AddColor(u"First", RGB(1, 2, 3));
    properties->AddColor(u"Second", RGB(4, 5, 6));
    for (size_t i = 0; i < std::size(kPropertyFlags); ++i) {
        (*properties).*kPropertyFlags[i].first = FlagOn(i, pass) ? TRUE : FALSE;
    }
    properties->profileSection = u"Sect";
    properties->percentSetting = 0x0102;
    properties->AddUserProperty(7, CGXStyle().SetValue(u"u"));
    properties->margins[0] = 11;
    properties->margins[1] = 22;
    properties->margins[2] = 33;
    properties->margins[3] = 44;
    properties->headerDistance = 55;
    properties->footerDistance = 66;
    properties->startPageNumber = 77;
    properties->reserved[0] = 0x0708;
    properties->reserved[1] = 0x090A;
    properties->rowBreaks.Add(3);
    properties->columnBreaks.Add(4);
    properties->columnBreaks.Add(5);
    // Only the footer's column count is set explicitly. The 10 rows in the form, and the header's
    // 3 columns, are what the data objects themselves report after these calls.
    properties->footerCells.DeleteContents();
    properties->footerCells.SetColCount(2);
    properties->headerCells.DeleteContents();
    CGXStyle cell;
    // SetValue returns a reference to cell, so the address taken is that of the local object,
    // which is still alive during the call.
    properties->headerCells.StoreStyle(1, 2, &cell.SetValue(u"h"), kMergeOverride, 0);
    return properties;
}

Bytes DistinctPropertiesForm(int pass) {
    Form form;
    // The first five settings take one byte each and the other eight a DWORD each, hence two
    // writers over the same FlagOn pattern.
    const auto flagByte = [&](size_t i) { form.Byte(FlagOn(i, pass) ? 1 : 0); };
    const auto flagDWord = [&](size_t i) { form.DWord(FlagOn(i, pass) ? 1 : 0); };
    form.NewClass("CGXProperties", 0).Word(3);
    form.Word(2).DWord(RGB(1, 2, 3)).DWord(RGB(4, 5, 6)); // colours
    form.Word(0);                                         // the unused names
    for (size_t i = 0; i < 5; ++i) {
        flagByte(i);
    }
    form.Text("Sect").DWord(0x0102);
    // The entry carries its id, a name made from that id and then the style as a full object. This
    // is the first CGXStyle in the archive, so it comes with a class header.
    form.DWord(7).Text("USERPROP7").NewClass("CGXStyle", 0); // user property 7, value "u"
    form.Word(6).DWord(1u << kStyleValue).Text("u").Word(0).Word(0).Byte(kValueText);
    form.DWord(0);
    for (size_t i = 5; i < 12; ++i) {
        flagDWord(i);
    }
    // The third and fourth margins change places in the form: 44 stands before 33, although the
    // members hold 33 and 44 in that order.
    form.DWord(11).DWord(22).DWord(44).DWord(33); // first, second, fourth, third margin
    flagDWord(12);
    form.DWord(55).DWord(66).DWord(77).Word(0x0708).Word(0x090A);
    form.Word(1).DWord(3).Word(2).DWord(4).DWord(5); // page breaks
    // Footer cells: 10 rows, 2 columns, nothing stored.
    form.Word(1).DWord(10).DWord(2);
    // Three sparse arrays without entries: each has its version, a size of 0 and the index
    // 0xFFFFFFFF that ends the list.
    form.Word(1)
        .DWord(0)
        .DWord(0xFFFFFFFF)
        .Word(1)
        .DWord(0)
        .DWord(0xFFFFFFFF)
        .Word(1)
        .DWord(0)
        .DWord(0xFFFFFFFF);
    // Header cells: 10 rows, 3 columns, "h" in row 1, column 2.
    form.Word(1).DWord(10).DWord(3);
    // The size is 11 because row 0 counts too. The 1 that follows is the index of the only row
    // stored.
    form.Word(1).DWord(11).DWord(1); // rows 0 to 10
    // Row 1 has size 4, columns 0 to 3, with one entry at index 2. The tag 0x8003 refers back to
    // CGXStyle: the archive numbered the CGXProperties class 1, its object 2 and the CGXStyle
    // class 3. An object written earlier in the form would change this number.
    form.Word(1).DWord(4).DWord(2).Word(0x8003).Word(6).DWord(1u << kStyleValue).Text("h").Word(0).Word(0);
    // After the value type come two end marks, the first for the cells of row 1 and the second for
    // the rows.
    form.Byte(kValueText).DWord(0xFFFFFFFF).DWord(0xFFFFFFFF);
    form.Word(1).DWord(0).DWord(0xFFFFFFFF).Word(1).DWord(0).DWord(0xFFFFFFFF);
    return form.bytes;
}

} // namespace

TEST_F(GridArchiveTest, PropertiesFieldsStandInTheirStoredOrder) {
    for (int pass = 0; pass < 4; ++pass) {
        std::unique_ptr<CGXProperties> made = MakeDistinctProperties(pass);
        const Bytes expected = DistinctPropertiesForm(pass);
        // Written as an object and not through Serialize, because the expected form begins with
        // the class header.
        const Bytes written = gridtest::Store([&](CArchive& ar) { ar << made.get(); }, true);
        EXPECT_TRUE(written == expected)
            << "pass " << pass << ": " << gridtest::FirstDifference(expected, written);

        std::unique_ptr<CGXProperties> loaded;
        EXPECT_TRUE(gridtest::Load(expected, [&](CArchive& ar) {
            ar.SetSingleOwnerObjects(true);
            loaded.reset(static_cast<CGXProperties*>(ar.ReadObject(RUNTIME_CLASS(CGXProperties))));
        }));
        ASSERT_TRUE(loaded);
        for (size_t i = 0; i < std::size(kPropertyFlags); ++i) {
            EXPECT_EQ((*loaded).*kPropertyFlags[i].first, FlagOn(i, pass) ? TRUE : FALSE)
                << kPropertyFlags[i].second << ", pass " << pass;
        }
        // The form has two colours, yet five are expected: the stored ones replace the first two
        // of the loaded object and the rest stay as constructed.
        ASSERT_EQ(loaded->GetColorCount(), 5) << "as many colours as the object has names";
        EXPECT_EQ(loaded->GetColor(0), RGB(1, 2, 3));
        EXPECT_EQ(loaded->GetColor(1), RGB(4, 5, 6));
        EXPECT_EQ(loaded->profileSection, u"Sect");
        EXPECT_EQ(loaded->percentSetting, 0x0102u);
        EXPECT_EQ(loaded->GetUserProperty(7).GetValue(), u"u");
        EXPECT_EQ(loaded->margins[0], 11);
        EXPECT_EQ(loaded->margins[1], 22);
        // Checks that the reader undoes the stored order, in which this margin comes last.
        EXPECT_EQ(loaded->margins[2], 33);
        EXPECT_EQ(loaded->margins[3], 44);
        EXPECT_EQ(loaded->headerDistance, 55);
        EXPECT_EQ(loaded->footerDistance, 66);
        EXPECT_EQ(loaded->startPageNumber, 77);
        ASSERT_EQ(loaded->rowBreaks.GetSize(), 1);
        EXPECT_EQ(loaded->rowBreaks[0], 3u);
        ASSERT_EQ(loaded->columnBreaks.GetSize(), 2);
        EXPECT_EQ(loaded->columnBreaks[1], 5u);
        EXPECT_EQ(loaded->footerCells.GetColCount(), 2u);
        EXPECT_EQ(loaded->headerCells.GetColCount(), 3u);
        CGXStyle cell;
        ASSERT_TRUE(loaded->headerCells.GetStyle(1, 2, cell, kMergeCopy, 0));
        EXPECT_EQ(cell.GetValue(), u"h");
    }
}

namespace {

// The style's on-off attributes in the order of their bytes in the form.
struct StyleFlag {
    // The settings go through member functions because a style also records which attributes are
    // present; writing a value alone would not set the mask bit.
    CGXStyle& (CGXStyle::*set)(BOOL);
    BOOL (CGXStyle::*get)() const;
    const char* name;
};
const StyleFlag kStyleFlags[] = {
    {&CGXStyle::SetReadOnly, &CGXStyle::GetReadOnly, "ReadOnly"},
    {&CGXStyle::SetWrapText, &CGXStyle::GetWrapText, "WrapText"},
    {&CGXStyle::SetAllowEnter, &CGXStyle::GetAllowEnter, "AllowEnter"},
    {&CGXStyle::SetVerticalScrollbar, &CGXStyle::GetVerticalScrollbar, "VerticalScrollbar"},
    {&CGXStyle::SetEnabled, &CGXStyle::GetEnabled, "Enabled"},
    {&CGXStyle::SetTriState, &CGXStyle::GetTriState, "TriState"},
    {&CGXStyle::SetAutoSize, &CGXStyle::GetAutoSize, "AutoSize"},
    {&CGXStyle::SetFloatCell, &CGXStyle::GetFloatCell, "FloatCell"},
    {&CGXStyle::SetFloodCell, &CGXStyle::GetFloodCell, "FloodCell"},
};

CGXStyle MakeFullStyle(const CGXStylesMap& map, int pass) {
    CGXStyle style;
    // Each flag is set in each pass, to TRUE or FALSE. A FALSE still counts as present, so the
    // mask stays the same while the flag bytes change.
    for (size_t i = 0; i < std::size(kStyleFlags); ++i) {
        (style.*kStyleFlags[i].set)(FlagOn(i, pass) ? TRUE : FALSE);
    }
    style.SetHorizontalAlignment(2).SetVerticalAlignment(8).SetControlId(kCheckBox);
    style.SetInterior(CGXBrushValue()
                          .SetStyle(CGXBrushValue::kHatched)
                          .SetColor(RGB(1, 2, 3))
                          .SetHatch(3)
                          .SetPattern(5)
                          .SetBkColor(RGB(4, 5, 6)));
    style.SetTextColor(RGB(7, 8, 9));
    // Underline is set to FALSE and strike-out is not mentioned at all, so that the test can tell
    // "present and off" from "absent" after loading.
    style.SetFont(CGXFont()
                      .SetItalic(TRUE)
                      .SetUnderline(FALSE)
                      .SetWeight(700)
                      .SetSize(12)
                      .SetOrientation(450)
                      .SetFaceName(u"Arial"));
    // SetValueLong leaves the text "12" together with the number type, and the form stores both:
    // the text in its place and the type as the last byte.
    style.SetValueLong(12).SetChoicesList(u"a\nb").SetMaxLength(0x0102).SetDraw3dFrame(2);
    style.SetBorders(kBorderTop, CGXPenValue(PS_DOT, 3, RGB(10, 20, 30)));
    style.SetBorders(kBorderBottom, CGXPenValue(PS_DASH, 1, RGB(0, 0, 255)));
    style.SetBaseStyle(map.standardStyleId);
    // An attribute object holding a signed number, next to one below that holds a short text, so
    // that two kinds of stored value are covered.
    style.SetUserAttributeObject(1000, new CGXUserAttribute(static_cast<LONG>(-5)));
    style.SetUserAttribute(1001, u"tip");
    style.SetMergeCell(5).SetExtraWord(0x01020304).SetFormat(7).SetPlaces(3);
    return style;
}

Bytes FullStyleForm(const CGXStylesMap& map, int pass) {
    Form form;
    const auto flag = [&](size_t i) { form.Byte(FlagOn(i, pass) ? 1 : 0); };
    // 0x03FFFFFF is the 26 low bits, so no attribute may be left out of MakeFullStyle.
    form.Word(6).DWord(0x03FFFFFF);
    form.DWord(2).DWord(8);
    flag(0);
    form.DWord(kCheckBox);
    // Five DWORDs: style, colour, hatch, pattern and background colour.
    form.DWord(CGXBrushValue::kHatched).DWord(RGB(1, 2, 3)).DWord(3).DWord(5).DWord(RGB(4, 5, 6));
    form.DWord(RGB(7, 8, 9));
    flag(1);
    flag(2);
    // Pitch and character set come from the font face table, which depends on the machine, so they
    // are looked up here and not written as constants. If the face is not found, both bytes are
    // expected to be 0.
    const GXFontFaceRecord* arial = GetFontFace(GetFontFaceTable().LookupFace(u"Arial", 0, 0));
    // The size is stored in tenths of a point, so 12 becomes 120; the orientation of 450 is stored
    // as it is.
    form.NewClass("CGXFont", 0).Word(2).DWord(0x3CB).Word(700).Word(120).Word(450).Text("Arial");
    form.Byte(arial ? arial->pitchAndFamily : 0).Byte(arial ? arial->charSet : 0);
    form.Text("12").Text("a\nb");
    flag(3);
    form.Word(0x0102);
    flag(4);
    flag(5);
    form.Byte(2); // Draw3dFrame
    flag(6);
    // After the WORD that says borders are present, each of the four sides has a WORD of its own,
    // and a set side adds a text: pen style, width, red, green, blue and a closing 0. PS_DOT with
    // width 3 gives "2 3 10 20 30 0".
    form.Word(1).Word(1).Text("2 3 10 20 30 0").Word(0).Word(1).Text("1 1 0 0 255 0").Word(0); // borders
    UINT resourceId = 0;
    map.GetBaseStyleName(map.standardStyleId, resourceId);
    form.DWord(resourceId);
    // The class header is followed by the number of attributes, 2. Each attribute's id comes after
    // its object, not before it.
    form.NewClass("CGXUserAttributeMap", 0).Word(2);
    form.NewClass("CGXUserAttribute", 0)
        .Byte(CGXUserAttribute::kSigned)
        .DWord(static_cast<DWORD>(-5))
        .DWord(0);
    form.Word(1000);
    // 0x8005 refers back to CGXUserAttribute: the font class and object took numbers 1 and 2, the
    // map class and object 3 and 4. The style itself has no number, because SerializeEx writes it
    // without a class header.
    form.Word(0x8005).Byte(CGXUserAttribute::kShortText).Text("tip").Word(1001);
    flag(7);
    flag(8);
    form.Byte(5).DWord(0x01020304).Byte(7).Byte(3).Byte(kValueNumber);
    return form.bytes;
}

} // namespace

TEST_F(GridArchiveTest, StyleAttributesStandInTheirStoredOrder) {
    CGXStylesMap map;
    map.CreateStandardStyles();
    for (int pass = 0; pass < 4; ++pass) {
        CGXStyle made = MakeFullStyle(map, pass);
        const Bytes expected = FullStyleForm(map, pass);
        // The map is passed along because the base style's id has to be turned into its resource
        // id for storing.
        const Bytes written = gridtest::Store([&](CArchive& ar) { made.SerializeEx(ar, &map); }, true);
        EXPECT_TRUE(written == expected)
            << "pass " << pass << ": " << gridtest::FirstDifference(expected, written);

        CGXStyle loaded;
        // The same map serves for reading, so the base style's id can be compared directly with
        // the one it was made with.
        EXPECT_TRUE(gridtest::Load(expected, [&](CArchive& ar) { loaded.SerializeEx(ar, &map); }));
        EXPECT_EQ(loaded.GetIncludeMask(), 0x03FFFFFFu);
        for (size_t i = 0; i < std::size(kStyleFlags); ++i) {
            EXPECT_EQ((loaded.*kStyleFlags[i].get)(), FlagOn(i, pass) ? TRUE : FALSE)
                << kStyleFlags[i].name << ", pass " << pass;
        }
        EXPECT_EQ(loaded.GetHorizontalAlignment(), 2);
        EXPECT_EQ(loaded.GetVerticalAlignment(), 8);
        EXPECT_EQ(loaded.GetControlId(), kCheckBox);
        const CGXBrushValue& interior = loaded.GetInterior();
        EXPECT_EQ(interior.GetStyle(), CGXBrushValue::kHatched);
        EXPECT_EQ(interior.GetColor(), RGB(1, 2, 3));
        EXPECT_EQ(interior.GetHatch(), 3u);
        EXPECT_EQ(interior.GetPattern(), 5u);
        EXPECT_EQ(interior.GetBkColor(), RGB(4, 5, 6));
        EXPECT_EQ(loaded.GetTextColor(), RGB(7, 8, 9));
        const CGXFont& font = loaded.GetFont();
        EXPECT_TRUE(font.GetItalic());
        EXPECT_TRUE(font.GetIncludeUnderline());
        EXPECT_FALSE(font.GetUnderline());
        EXPECT_FALSE(font.GetIncludeStrikeOut());
        EXPECT_EQ(font.GetWeight(), 700);
        EXPECT_DOUBLE_EQ(font.GetSize(), 12.0);
        EXPECT_EQ(font.GetOrientation(), 450);
        EXPECT_EQ(font.GetFaceName(), u"Arial");
        EXPECT_EQ(loaded.GetValue(), u"12");
        EXPECT_EQ(loaded.GetValueType(), kValueNumber);
        EXPECT_EQ(loaded.GetChoicesList(), u"a\nb");
        EXPECT_EQ(loaded.GetMaxLength(), 0x0102);
        EXPECT_EQ(loaded.GetDraw3dFrame(), 2);
        EXPECT_EQ(loaded.GetBorders(kBorderTop), CGXPenValue(PS_DOT, 3, RGB(10, 20, 30)));
        EXPECT_FALSE(loaded.GetBorders(kBorderLeft).IsIncluded());
        EXPECT_EQ(loaded.GetBorders(kBorderBottom), CGXPenValue(PS_DASH, 1, RGB(0, 0, 255)));
        EXPECT_EQ(loaded.GetBaseStyle(), map.standardStyleId);
        EXPECT_EQ(loaded.GetUserAttribute(1000).GetLongValue(), -5);
        EXPECT_EQ(loaded.GetUserAttribute(1001).GetValue(), u"tip");
        EXPECT_EQ(loaded.GetMergeCell(), 5);
        EXPECT_EQ(loaded.GetExtraWord(), 0x01020304u);
        EXPECT_EQ(loaded.GetFormat(), 7);
        EXPECT_EQ(loaded.GetPlaces(), 3);
    }
}

TEST_F(GridArchiveTest, ABaseStyleTravelsByResourceIdByNameOrNotAtAll) {
    CGXStylesMap map;
    map.CreateStandardStyles();
    // This style is named by text and has no resource id, unlike the standard styles.
    const WORD own = map.RegisterStyle(u"Mine", CGXStyle(), FALSE);
    // One case for each way of storing the reference: a resource id alone, a 0 with the name, and
    // a 0 with an empty name when there is no map to ask.
    struct Case {
        WORD baseStyle;
        const CGXStylesMap* stylesMap;
        Bytes tail; // after the version and the mask
    };
    UINT standardResource = 0;
    map.GetBaseStyleName(map.standardStyleId, standardResource);
    const Case cases[] = {
        {map.standardStyleId, &map, Form().DWord(standardResource).bytes},
        {own, &map, Form().DWord(0).Text("Mine").bytes},
        {own, nullptr, Form().DWord(0).Text("").bytes},
    };
    for (const Case& c : cases) {
        CGXStyle style;
        style.SetBaseStyle(c.baseStyle);
        Form form;
        // The mask holds the base style alone. The zero WORD for the borders stands before the
        // tail, as it does in the full form.
        form.Word(6).DWord(1u << kStyleBaseStyle).Word(0);
        form.bytes.insert(form.bytes.end(), c.tail.begin(), c.tail.end());
        // No value type follows, since the style has no value.
        form.Word(0); // no user attributes
        const Bytes written =
            gridtest::Store([&](CArchive& ar) { style.SerializeEx(ar, c.stylesMap); }, true);
        EXPECT_TRUE(written == form.bytes) << gridtest::FirstDifference(form.bytes, written);
        // Without a map the form names no style, so there is nothing to find again and only the
        // writing is checked.
        if (c.stylesMap) {
            CGXStyle loaded;
            EXPECT_TRUE(gridtest::Load(form.bytes, [&](CArchive& ar) { loaded.SerializeEx(ar, &map); }));
            EXPECT_EQ(loaded.GetBaseStyle(), c.baseStyle);
        }
    }
}

namespace {

// A styles map with one control name, the resource-named "Standard" (a system style), "Mine" named by
// text and one user-attribute registration; the stored name of the resource-named style is the caller's.
Bytes SmallStylesMapForm(const std::string& standardName) {
    Form form;
    form.Word(2).Text("S");
    form.Word(1).DWord(kCheckBox).Text("Ctl");
    // Each name has its id in front of it. "Mine" sorts before "Standard", so id 1 comes before id
    // 0.
    form.Word(2).Word(1).Text("Mine").Word(0).Text("Standard"); // the names, in name order
    form.Word(2);
    // Id, resource id, name and system flag, then the style's own form. The standardName argument
    // changes only this copy of the name; the list above keeps "Standard".
    form.Word(0).DWord(IDS_GRID_STYLE_STANDARD).Text(standardName).Byte(1);
    form.Word(6).DWord(1u << kStyleHorizontalAlignment).DWord(1).Word(0).Word(0);
    // A resource id of 0 marks a style that is known by its text.
    form.Word(1).DWord(0).Text("Mine").Byte(0);
    form.Word(6).DWord(1u << kStyleVerticalAlignment).DWord(4).Word(0).Word(0);
    form.Word(2); // next style id
    form.Word(1).DWord(900);
    form.Word(6).DWord(1u << kStyleValue).Text("v").Word(0).Word(0).Byte(kValueText);
    return form.bytes;
}

} // namespace

TEST_F(GridArchiveTest, StylesMapEntriesStandInTheirStoredOrder) {
    CGXStylesMap made;
    made.profileSection = u"S";
    made.controlNames[kCheckBox] = u"Ctl";
    // The order of registration matters: the first style gets id 0 and the second id 1, as the
    // form expects.
    made.RegisterResourceStyle(IDS_GRID_STYLE_STANDARD, CGXStyle().SetHorizontalAlignment(1), TRUE);
    made.RegisterStyle(u"Mine", CGXStyle().SetVerticalAlignment(4));
    CGXUserAttributeInfo registration;
    registration.id = 900;
    // The registration owns its style through a unique_ptr, so the whole record has to be moved
    // into the map below.
    registration.style = std::make_unique<CGXStyle>();
    registration.style->SetValue(u"v");
    made.userAttributes[900] = std::move(registration);
    const Bytes expected = SmallStylesMapForm("Standard");
    const Bytes written = gridtest::Store([&](CArchive& ar) { made.Serialize(ar); }, true);
    EXPECT_TRUE(written == expected) << gridtest::FirstDifference(expected, written);

    // Read into a map that already holds styles and names: they go. The resource-named style takes its name
    // from the string table, a registration without a string "UA<id>".
    CGXStylesMap loaded;
    loaded.CreateStandardStyles();
    loaded.RegisterStyle(u"Gone", CGXStyle());
    loaded.controlNames[1] = u"gone";
    // The stored name is "Old" on purpose: the result must still be "Standard", which shows that
    // the resource id wins over the stored text.
    EXPECT_TRUE(gridtest::Load(SmallStylesMapForm("Old"), [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.profileSection, u"S");
    // The size is checked before the lookup because operator[] adds an entry that is missing.
    ASSERT_EQ(loaded.controlNames.size(), 1u);
    EXPECT_EQ(loaded.controlNames[kCheckBox], u"Ctl");
    ASSERT_EQ(loaded.baseStyles.size(), 2u);
    EXPECT_EQ(loaded.standardStyleId, 0);
    EXPECT_EQ(loaded.baseStyles[0].name, u"Standard");
    EXPECT_EQ(loaded.baseStyles[1].name, u"Mine");
    // Lookups by name and by resource id are tried as well as the entries, since they have to
    // match the ids that were read and no longer know "Gone".
    EXPECT_EQ(loaded.GetBaseStyleIdByName(u"Mine"), 1);
    EXPECT_EQ(loaded.idByName.count(u"Gone"), 0u);
    EXPECT_EQ(loaded.GetBaseStyleIdByResource(IDS_GRID_STYLE_STANDARD), 0);
    EXPECT_TRUE(loaded.baseStyles[0].system);
    EXPECT_FALSE(loaded.baseStyles[1].system);
    EXPECT_EQ(loaded.baseStyles[0].style->GetHorizontalAlignment(), 1);
    EXPECT_EQ(loaded.baseStyles[1].style->GetVerticalAlignment(), 4);
    EXPECT_EQ(loaded.nextStyleId, 2);
    ASSERT_EQ(loaded.userAttributes.count(900), 1u);
    EXPECT_EQ(loaded.userAttributes[900].name, u"UA900");
    EXPECT_EQ(loaded.userAttributes[900].style->GetValue(), u"v");
}

// A system colour is stored with 254 minus its index in the high byte and its present value below.
TEST_F(GridArchiveTest, ASystemColourIsStoredWithItsPresentValue) {
    CGXStyle style;
    style.SetTextColor(SystemColorValue(COLOR_WINDOW));
    // COLOR_WINDOW is index 5, so the high byte is 254 - 5 = 249, or 0xF9, and the cached colour
    // fills the three bytes below it.
    const Bytes expected = Form()
                               .Word(6)
                               .DWord(1u << kStyleTextColor)
                               .DWord(0xF9000000u | GridSysColorCache::GetColor(COLOR_WINDOW))
                               .Word(0)
                               .Word(0)
                               .bytes;
    const Bytes written = gridtest::Store([&](CArchive& ar) { style.Serialize(ar); });
    EXPECT_TRUE(written == expected) << gridtest::FirstDifference(expected, written);
    CGXStyle loaded;
    EXPECT_TRUE(gridtest::Load(expected, [&](CArchive& ar) { loaded.Serialize(ar); }));
    EXPECT_EQ(loaded.GetTextColor() >> 24, 0xF9u) << "a reference to the system colour again";
    EXPECT_EQ(loaded.GetTextColorValue(), GridSysColorCache::GetColor(COLOR_WINDOW));
}

// A pattern brush names one of the drawing services' 41 patterns: a number past them reads as a null brush
// (style 1), a known one stays a pattern.
TEST_F(GridArchiveTest, APatternBrushPastTheKnownPatternsReadsAsANullBrush) {
    // Patterns count from 0, so 40 is the last of the 41 and 41 the first unknown one; 62 lies
    // well past the limit.
    const struct {
        unsigned pattern;
        unsigned style;
    } cases[] = {{0, CGXBrushValue::kPattern}, {40, CGXBrushValue::kPattern}, {41, CGXBrushValue::kNull},
                 {62, CGXBrushValue::kNull}};
    for (const auto& c : cases) {
        CGXStyle style;
        style.SetInterior(CGXBrushValue().SetStyle(CGXBrushValue::kPattern).SetPattern(c.pattern));
        const Bytes bytes = gridtest::Store([&](CArchive& ar) { style.Serialize(ar); });
        CGXStyle loaded;
        ASSERT_TRUE(gridtest::Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); })) << c.pattern;
        EXPECT_EQ(loaded.GetInterior().GetStyle(), c.style) << c.pattern;
        // The number is kept even when the brush has turned into a null brush; only its style
        // changes.
        EXPECT_EQ(loaded.GetInterior().GetPattern(), c.pattern);
    }
}

// A sparse array names each entry by its index: one at or past the size the array states is refused, in a
// row's cells and in the rows alike.
TEST_F(GridArchiveTest, ASparseIndexPastTheStatedSizeIsRefused) {
    constexpr size_t kSizeAt = 2; // after the WORD version
    CGXStylePtrArray cells;
    cells.SetSize(3);
    cells.SetAt(2, new CGXStyle);
    Bytes bytes = gridtest::Store([&](CArchive& ar) { cells.Serialize(ar); });
    // Makes sure that byte 2 is the low byte of the size before it is altered.
    ASSERT_EQ(bytes[kSizeAt], 3);
    // The entry at index 2 stays in the bytes while the size drops to 2, so only 0 and 1 remain
    // valid. This is the smallest index that must be refused.
    bytes[kSizeAt] = 2;
    CGXStylePtrArray readCells;
    EXPECT_EQ(gridtest::LoadCause(bytes, [&](CArchive& ar) { readCells.Serialize(ar); }),
              CArchiveException::badIndex);

    // The same edit one level up, where the entries are whole rows. The row stored is empty, so
    // the bad index can only be that of the row.
    CGXStylePtrArrayPtrArray rows;
    rows.SetSize(3);
    rows.SetAt(2, new CGXStylePtrArray);
    bytes = gridtest::Store([&](CArchive& ar) { rows.Serialize(ar); });
    ASSERT_EQ(bytes[kSizeAt], 3);
    bytes[kSizeAt] = 2;
    CGXStylePtrArrayPtrArray readRows;
    EXPECT_EQ(gridtest::LoadCause(bytes, [&](CArchive& ar) { readRows.Serialize(ar); }),
              CArchiveException::badIndex);
}
