// Bitmaps from byte-array values: where the picture starts in the bytes, what is refused, and the bitmap
// field cell drawing it (through a browser grid's cache, or decoding each time in any other grid).
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXBrowserGrid.h"
#include "grid_controls/CGXDaoBitmap.h"
#include "grid_controls/CGXOleVarUserAttribute.h"
#include "grid_controls/VariantToDIB.h"
#include "platform/base/GlobalMemory.h"
#include "tests/grid/CellControlTestSupport.h"
#include "tests/grid_controls/BrowserTestGrid.h"
#include "tests/support/DrawingLog.h"

#include <cstring>

namespace gridtest {
namespace variantbitmap {

using Bytes = std::vector<BYTE>;

// A 2 x 2 bitmap file of 24 bits a pixel: the file header, the info header, two rows of 8 bytes.
Bytes BitmapFile() {
    // The sizes add up to 70 bytes. A row of two pixels has 6 bytes of colour and is padded to 8,
    // as bitmap rows end on a multiple of four.
    Bytes file(14 + 40 + 16, 0);
    file[0] = 'B';
    file[1] = 'M';
    const DWORD size = static_cast<DWORD>(file.size());
    // Copied with `memcpy` because offset 2 is not aligned for a DWORD.
    std::memcpy(file.data() + 2, &size, 4);
    // The pixels begin right after the two headers, 14 + 40 = 54, as there is no colour table at
    // 24 bits a pixel.
    const DWORD bitsAt = 54;
    std::memcpy(file.data() + 10, &bitsAt, 4);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    std::memcpy(file.data() + 14, &header, sizeof header);
    // Each pixel byte holds its own offset, 54 to 69, so no two are alike and a result shifted or
    // cut by even one byte compares unequal.
    for (size_t i = 54; i < file.size(); ++i) {
        file[i] = static_cast<BYTE>(i);
    }
    return file;
}

// Gives the variant type the decoder looks for, an array of unsigned bytes.
COleVariant ByteArray(const Bytes& bytes) {
    CByteArray array;
    for (BYTE b : bytes) {
        array.Add(b);
    }
    return COleVariant(array);
}

// Copies the whole size of the block, so bytes too many at its end fail a comparison just as
// missing ones do. The block itself stays with the caller.
Bytes BlockBytes(HGLOBAL block) {
    const auto* data = static_cast<const BYTE*>(::GlobalLock(block));
    Bytes bytes(data, data + ::GlobalSize(block));
    ::GlobalUnlock(block);
    return bytes;
}

TEST(VariantToDIB, FindsTheBitmapFileAfterAnyHeaderAndDropsItsFileHeader) {
    const Bytes file = BitmapFile();
    // The search must go on after the lone 'B' at offset 2, and the 'M' at offset 5 must not count
    // as its partner. The real signature starts at offset 6.
    Bytes withHeader = {0x15, 0x1C, 'B', 0, 'x', 'M'}; // a 'B' not followed by 'M' first
    withHeader.insert(withHeader.end(), file.begin(), file.end());
    // An empty `expected` stands for a null result, so no case can ask for a block of no bytes.
    struct Case {
        const char* what;
        Bytes bytes;
        BOOL keepFileHeader;
        Bytes expected;
    };
    // Dropping the file header takes 14 bytes from the signature on: the 70-byte file leaves 56,
    // and a file of just 14 leaves nothing and gives null. With the header kept, the two signature
    // bytes alone are enough. A 'B' in the last place has no byte after it to compare.
    const Case cases[] = {
        {"a bitmap file", file, FALSE, Bytes(file.begin() + 14, file.end())},
        {"behind a database header", withHeader, FALSE, Bytes(file.begin() + 14, file.end())},
        {"with its file header kept", withHeader, TRUE, file},
        {"no signature", Bytes(file.begin() + 2, file.end()), FALSE, {}},
        {"a 'B' at the very end", {0, 1, 'B'}, TRUE, {}},
        {"nothing past the file header", Bytes(file.begin(), file.begin() + 14), FALSE, {}},
        {"the signature alone, kept", {'B', 'M'}, TRUE, {'B', 'M'}},
        {"empty", {}, TRUE, {}},
    };
    for (const Case& c : cases) {
        HGLOBAL block = VariantToDIB(ByteArray(c.bytes), c.keepFileHeader);
        if (c.expected.empty()) {
            EXPECT_EQ(block, nullptr) << c.what;
        } else {
            ASSERT_NE(block, nullptr) << c.what;
            EXPECT_EQ(BlockBytes(block), c.expected) << c.what;
        }
        ::GlobalFree(block);
    }
    // The text begins with the right letters, yet the variant's type decides before its contents
    // are looked at.
    EXPECT_EQ(VariantToDIB(COleVariant(u"BM...."), TRUE), nullptr) << "a text is no byte array";
    // The reverse case: the type says byte array, but no array was put in the variant.
    VARIANT noArray;
    VariantInit(&noArray);
    noArray.vt = VT_ARRAY | VT_UI1;
    EXPECT_EQ(VariantToDIB(noArray, TRUE), nullptr);
}

TEST(VariantToDIB, DrawVariantDIBDrawsTheBitmapAndFreesItWhenAsked) {
    testsupport::DrawingLog drawing;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    const COleVariant value = ByteArray(BitmapFile());
    // With no block given, one is decoded from the value and handed back. FALSE leaves it alive,
    // so that it can be given to the next call.
    HGLOBAL used = DrawVariantDIB(&dc, value, CRect(10, 10, 50, 50), 0, 0, nullptr, nullptr, FALSE);
    ASSERT_NE(used, nullptr);
    EXPECT_NE(::GlobalFlags(used), GMEM_INVALID_HANDLE);
    // TRUE frees the block after the drawing, so the handle returned is good only for comparing,
    // not for use.
    HGLOBAL again = DrawVariantDIB(&dc, value, CRect(10, 10, 50, 50), 0, 0, nullptr, used, TRUE);
    EXPECT_EQ(again, used) << "the block given is the one drawn";
    EXPECT_EQ(::GlobalFlags(used), GMEM_INVALID_HANDLE) << "freed after drawing";
    EXPECT_EQ(DrawVariantDIB(&dc, COleVariant(3.0), CRect(10, 10, 50, 50), 0, 0, nullptr, nullptr, TRUE),
              nullptr);
    const std::vector<GdiRecord> blits = drawing.Of("StretchDIBits");
    // Two blits for three calls: the variant holding a number drew nothing.
    ASSERT_EQ(blits.size(), 2u);
    // The picture keeps its 2 by 2 pixels at the rectangle's top left corner and is not stretched
    // to the 40 by 40 given.
    EXPECT_EQ(GdiFormatRecord(blits[0]).rfind("StretchDIBits(10,10,2,2,0,0,2,2,", 0), 0u) << drawing.Dump();
}

// The grid's type is a parameter, so the same cell and helpers run in a plain grid, which has no
// bitmap cache, and in a browser grid, which has one.
template <class Grid>
struct DaoBitmapFixture : ::testing::Test {
    DaoBitmapFixture() : host(&grid) {
        grid.Initialize();
        control = new CGXDaoBitmap(&grid);
        grid.RegisterControl(20128, control);
        grid.SetRowCount(3);
        grid.SetColCount(2);
        CGXStyle uses;
        // Each cell gets a text, so one without bytes has something to show and one with bytes
        // proves that the text is left out.
        uses.SetControlId(20128).SetValue(u"caption");
        grid.SetStyleRange(CGXRange(1, 1, 3, 2), &uses);
    }
    // MFC frees its temporary wrapper objects when a message loop is idle; a test runs none, so
    // they are cleared here.
    void TearDown() override { AfxDeleteTempMaps(); }
    void SetBytes(ROWCOL row, ROWCOL col, const Bytes& bytes) {
        auto* attribute = new CGXOleVarUserAttribute;
        attribute->SetVariant(ByteArray(bytes));
        CGXStyle style;
        style.SetUserAttributeObject(CGXDaoBitmap::kBitmapAttribute, attribute);
        grid.SetStyleRange(CGXRange(row, col, row, col), &style);
    }
    // The drawing calls of the cell in a 100 x 40 rectangle.
    std::vector<std::string> Draw(ROWCOL row, ROWCOL col) {
        testsupport::DrawingLog drawing;
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        control->Draw(&dc, CRect(0, 0, 100, 40), row, col, grid.LookupStyleRowCol(row, col), nullptr);
        std::vector<std::string> out;
        for (const GdiRecord& record : drawing.Records()) {
            out.push_back(GdiFormatRecord(record));
        }
        return out;
    }
    // The calls of the operation.
    static std::vector<std::string> Of(const std::vector<std::string>& calls, const std::string& op) {
        // The opening bracket is part of the prefix, so an operation does not match a longer name
        // that starts the same way.
        std::vector<std::string> out;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
                     [&](const std::string& call) { return call.rfind(op + "(", 0) == 0; });
        return out;
    }
    static bool Has(const std::vector<std::string>& calls, const char* op) { return !Of(calls, op).empty(); }
    static bool HasText(const std::vector<std::string>& calls) {
        return Has(calls, "DrawText") || Has(calls, "ExtTextOut") || Has(calls, "TextOut");
    }

    // Declared before `host`, which takes its address: members are built in this order and
    // destroyed in the reverse one, so the grid outlives its host.
    Grid grid;
    GridHost host;
    CGXDaoBitmap* control = nullptr;
};

using DaoBitmapTest = DaoBitmapFixture<CellGrid>;
using DaoBitmapBrowserTest = DaoBitmapFixture<BrowserCellGrid>;

TEST_F(DaoBitmapTest, ShowsTheBitmapOfItsBytesAndItsTextWithoutThem) {
    Bytes withHeader = {1, 2, 3};
    const Bytes file = BitmapFile();
    withHeader.insert(withHeader.end(), file.begin(), file.end());
    SetBytes(1, 1, withHeader);
    const auto ops = Draw(1, 1);
    EXPECT_TRUE(Has(ops, "StretchDIBits"));
    EXPECT_FALSE(HasText(ops));

    // Having the attribute is what makes this a bitmap cell. Bytes that cannot be decoded do not
    // bring the caption back, unlike cell (2, 1) below, which has no attribute.
    SetBytes(1, 2, {1, 2, 3}); // no bitmap in them: the background only
    const auto nothing = Draw(1, 2);
    EXPECT_FALSE(Has(nothing, "StretchDIBits"));
    EXPECT_FALSE(HasText(nothing));

    const auto text = Draw(2, 1);
    EXPECT_FALSE(Has(text, "StretchDIBits"));
    EXPECT_TRUE(HasText(text)) << ::testing::PrintToString(text);
}

// The bitmap keeps its size and takes its place in the cell's inner rectangle by the cell's alignment.
TEST_F(DaoBitmapTest, TheBitmapIsPlacedByTheCellsAlignment) {
    SetBytes(1, 1, BitmapFile());
    const CRect cell(0, 0, 100, 40);
    // The qualified call asks for the base class's inner rectangle, past any override, and the
    // expected places are worked out from it.
    const CRect inner = control->CGXControl::GetInnerRect(1, 1, &cell, &grid.LookupStyleRowCol(1, 1));
    struct Case {
        int horizontal, vertical;
        LONG x, y;
    };
    // The 2 in each formula is the bitmap's width or height. In an inner rectangle 96 wide,
    // centring puts it (96 - 2) / 2 = 47 from the left, and right alignment 94 from it.
    const Case cases[] = {
        {DT_LEFT, DT_TOP, inner.left, inner.top},
        {DT_CENTER, DT_TOP, inner.left + (inner.Width() - 2) / 2, inner.top},
        {DT_RIGHT, DT_VCENTER, inner.right - 2, inner.top + (inner.Height() - 2) / 2},
        {DT_LEFT, DT_BOTTOM, inner.left, inner.bottom - 2},
    };
    for (const Case& c : cases) {
        CGXStyle aligned;
        aligned.SetHorizontalAlignment(c.horizontal).SetVerticalAlignment(c.vertical);
        grid.SetStyleRange(CGXRange(1, 1, 1, 1), &aligned);
        const std::vector<std::string> blits = Of(Draw(1, 1), "StretchDIBits");
        ASSERT_EQ(blits.size(), 1u);
        // The "2,2" after the position checks that alignment moves the picture without resizing
        // it.
        const std::string at = "StretchDIBits(" + std::to_string(c.x) + "," + std::to_string(c.y) + ",2,2,";
        EXPECT_EQ(blits[0].rfind(at, 0), 0u) << blits[0] << " for " << c.horizontal << ", " << c.vertical;
    }
}

// Around the bitmap the cell has its background (here its 3-D frame) and its children; a cell too small for a
// picture shows only its background.
TEST_F(DaoBitmapTest, TheBitmapCellHasItsBackgroundAndChildren) {
    auto* child = new NotingChild(control);
    control->AddChild(child);
    SetBytes(1, 1, BitmapFile());
    CGXStyle framed;
    framed.SetDraw3dFrame(1);
    grid.SetStyleRange(CGXRange(1, 1, 1, 1), &framed);
    const std::vector<std::string> calls = Draw(1, 1);
    EXPECT_EQ(Of(calls, "ExtTextOut").size(), 4u) << "the raised frame's four edges";
    EXPECT_EQ(Of(calls, "StretchDIBits").size(), 1u);
    EXPECT_EQ(child->Draws(), 1);

    testsupport::DrawingLog drawing;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // One pixel of width leaves no room for a picture. The child's count must stay at the 1 of the
    // draw before.
    control->Draw(&dc, CRect(0, 0, 1, 40), 1, 1, grid.LookupStyleRowCol(1, 1), nullptr);
    EXPECT_EQ(drawing.Count("StretchDIBits"), 0);
    EXPECT_EQ(child->Draws(), 1) << "nor its children";
}

TEST_F(DaoBitmapBrowserTest, TheBrowserGridKeepsTheBitmapUntilTheBytesChange) {
    SetBytes(1, 1, BitmapFile());
    EXPECT_TRUE(Has(Draw(1, 1), "StretchDIBits"));
    ASSERT_EQ(grid.GetCachedBitmapCount(), 1u);
    HGLOBAL first = nullptr;
    // The cache is asked with the variant held by the cell's own style. It is fetched anew after
    // the change below, since SetBytes puts another attribute object in the cell.
    const COleVariant* value =
        static_cast<const CGXOleVarUserAttribute&>(
            grid.LookupStyleRowCol(1, 1).GetUserAttribute(CGXDaoBitmap::kBitmapAttribute))
            .GetVariant();
    ASSERT_TRUE(grid.GetCachedBitmap(1, 1, *value, first));
    Draw(1, 1);
    HGLOBAL second = nullptr;
    grid.GetCachedBitmap(1, 1, *value, second);
    EXPECT_EQ(second, first) << "drawn from the cache";

    Bytes other = BitmapFile();
    // Turns the last byte from 69 into 186. The length stays at 70 and the byte is only row
    // padding, so neither the size nor the visible pixels tell the two values apart; the bytes
    // themselves must.
    other.back() ^= 0xFF;
    SetBytes(1, 1, other);
    EXPECT_TRUE(Has(Draw(1, 1), "StretchDIBits"));
    const COleVariant* changed =
        static_cast<const CGXOleVarUserAttribute&>(
            grid.LookupStyleRowCol(1, 1).GetUserAttribute(CGXDaoBitmap::kBitmapAttribute))
            .GetVariant();
    HGLOBAL third = nullptr;
    ASSERT_TRUE(grid.GetCachedBitmap(1, 1, *changed, third));
    EXPECT_EQ(BlockBytes(third).back(), other.back()) << "decoded again from the new bytes";
    // The new bitmap took the place of the old one for this cell instead of being kept beside it.
    EXPECT_EQ(grid.GetCachedBitmapCount(), 1u);
}

} // namespace variantbitmap
} // namespace gridtest
