// BMP pictures: reading and writing every depth, the palette, the row layout, the archive form, loading and
// saving by name, and damaged files refused with the earlier picture kept.
#include "tests/toolkit/ImageTestSupport.h"

#include "support/TestSupport.h"
#include "toolkit/images/SECDib.h"
#include "toolkit/images/SECJpeg.h"

#include "platform/base/CArchive.h"
#include "platform/framework/CDC.h"

#include <filesystem>
#include <functional>

using namespace imagetest;

namespace {

// The file header's bfSize and bfOffBits.
DWORD FileSizeField(const Bytes& file) {
    // The field lies at byte 2, right after the two type letters and off a DWORD boundary, so it
    // is copied out rather than read through a DWORD pointer.
    DWORD v;
    std::memcpy(&v, file.data() + 2, 4);
    return v;
}

// Byte 10 follows the type (2 bytes), bfSize (4) and two reserved words (4). The value counts from
// the start of the file, so it takes in both headers and the colour table.
DWORD BitsOffsetField(const Bytes& file) {
    DWORD v;
    std::memcpy(&v, file.data() + 10, 4);
    return v;
}

// An 8-bit 5x3 picture with a grey table.
Bytes Grey8Bmp(int seed = 0) {
    // 1102 bytes in all: 14 + 40 of headers, 1024 of table, and three rows of 5 pixels padded to
    // 8. Tests that cut or patch this file rely on the table starting at 54 and the bits at 1078.
    return MakeBmp(Header(5, 3, 8), GreyTable(256), PatternBits(8, 5, 3, seed));
}

// The colour of pixel (x, y) (top-left origin) of a device bitmap.
COLORREF PixelOf(CBitmap* bitmap, int x, int y) {
    HDC memory = ::CreateCompatibleDC(nullptr);
    // The bitmap must not be selected in another DC at this point, since GDI lets it into one at a
    // time. The old object is put back before the DC is deleted, so the caller's bitmap is free
    // again for the next call.
    HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
    COLORREF c = ::GetPixel(memory, x, y);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    return c;
}

// The screen's DC, as the chart's window DC would be.
class ScreenDC : public CDC {
public:
    ScreenDC() { Attach(::GetDC(nullptr)); }
    // Detach comes first so that the base destructor finds no handle to delete: a DC from GetDC
    // has to be given back with ReleaseDC.
    ~ScreenDC() override { ::ReleaseDC(nullptr, Detach()); }
};

// Widens the path byte by byte into UTF-16 units, so it holds for ASCII paths.
std::u16string ScratchFile(const char* name) {
    const std::string path = (testsupport::ScratchDir() / name).string();
    return std::u16string(path.begin(), path.end());
}

} // namespace

TEST(DibImage, EveryDepthLoadsAndSavesUnchanged) {
    struct Case {
        int bpp;
        int width;
        int height;
    };
    // 33 pixels of 1 bit take 5 bytes, padded to 8.
    for (Case c : {Case{1, 33, 3}, {4, 5, 2}, {8, 7, 3}, {16, 3, 2}, {24, 5, 3}, {32, 2, 2}}) {
        SCOPED_TRACE(c.bpp);
        // Tables of 2, 16 and 256 entries for 1, 4 and 8 bits; deeper pictures carry their colours
        // in the pixels and have no table. GreyTable(0) then adds nothing to the file.
        const int entries = c.bpp <= 8 ? 1 << c.bpp : 0;
        const Bytes file = MakeBmp(Header(c.width, c.height, c.bpp), GreyTable(entries),
                                   PatternBits(c.bpp, c.width, c.height));
        SECDib dib;
        ASSERT_TRUE(ReadFromBytes(dib, file));
        EXPECT_EQ(dib.GetWidth(), c.width);
        EXPECT_EQ(dib.GetHeight(), c.height);
        EXPECT_EQ(dib.GetBitsPerPixel(), c.bpp);
        EXPECT_EQ(dib.GetColorCount(), entries);
        EXPECT_EQ(dib.GetPalette() != nullptr, c.bpp <= 8);

        const Bytes saved = WriteToBytes(dib);
        EXPECT_EQ(FileSizeField(saved), saved.size());
        // 14 bytes of file header and 40 of info header make the 54; a 4-bit picture has 64 bytes
        // of table after them, so its bits start at 118.
        EXPECT_EQ(BitsOffsetField(saved), 54u + 4 * entries);
        // For 24 bits and 5 pixels a row is 15 bytes padded to 16, so three rows end the file at
        // 54 + 48 = 102 bytes.
        EXPECT_EQ(saved.size(), 54u + 4 * entries + PaddedRow(c.bpp, c.width) * c.height);
        // The byte-for-byte match also covers the header fields and padding that the checks above
        // leave out. It can hold because the source stores its full table and a plain 40-byte
        // header, which is the form the writer uses.
        EXPECT_EQ(saved, file);

        SECDib again;
        ASSERT_TRUE(ReadFromBytes(again, saved));
        EXPECT_EQ(Snap(again), Snap(dib));
    }
}

TEST(DibImage, PaletteHasTheFullTableWithUnstoredColoursBlack) {
    // Three colours stored for an 8-bit picture.
    const std::vector<RGBQUAD> three{{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, MakeBmp(Header(4, 1, 8, BI_RGB, 3), three, Bytes{0, 1, 2, 0})));
    CPalette* palette = dib.GetPalette();
    ASSERT_NE(palette, nullptr);
    // The palette is sized by the depth, not by the 3 in biClrUsed: a pixel byte may hold any
    // index up to 255.
    ASSERT_EQ(palette->GetEntryCount(), 256);
    PALETTEENTRY e[4]{};
    ASSERT_EQ(palette->GetPaletteEntries(0, 4, e), 4u);
    EXPECT_EQ(RGB(e[0].peRed, e[0].peGreen, e[0].peBlue), RGB(255, 0, 0));
    EXPECT_EQ(RGB(e[2].peRed, e[2].peGreen, e[2].peBlue), RGB(0, 0, 255));
    // Index 3 is the first one past the stored colours, so it is where a table read too far would
    // pick up pixel bytes instead of black.
    EXPECT_EQ(RGB(e[3].peRed, e[3].peGreen, e[3].peBlue), RGB(0, 0, 0));
    PALETTEENTRY last{};
    palette->GetPaletteEntries(255, 1, &last);
    EXPECT_EQ(RGB(last.peRed, last.peGreen, last.peBlue), RGB(0, 0, 0));
}

TEST(DibImage, DeviceBitmapShowsThePictureTopRowFirst) {
    // 2x2, 24 bits: bottom row red, green; top row blue, white.
    Bytes bits{0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    SECDib colour;
    // Two BGR triples take 6 bytes, and two zero bytes pad each row to 8; the top row therefore
    // starts at byte 8 of the bits.
    ASSERT_TRUE(ReadFromBytes(colour, MakeBmp(Header(2, 2, 24), {}, bits)));
    EXPECT_EQ(colour.GetPalette(), nullptr);
    ScreenDC screen;
    // The caller owns the bitmap that CreateBitmap returns, so it goes straight into a unique_ptr,
    // and the reset further down frees it before the next one is held.
    std::unique_ptr<CBitmap> bitmap(colour.CreateBitmap(&screen));
    ASSERT_NE(bitmap, nullptr);
    BITMAP size{};
    ASSERT_TRUE(bitmap->GetBitmap(&size));
    EXPECT_EQ(CSize(size.bmWidth, size.bmHeight), CSize(2, 2)) << "the picture's size";
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(bitmap.get(), 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 1), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap.get(), 1, 1), RGB(0, 255, 0));

    // A 1-bit picture through its table.
    SECDib mono;
    const std::vector<RGBQUAD> table{{0, 128, 0, 0}, {255, 0, 0, 0}};
    // The leftmost pixel is the highest bit: 0x40 is 01 followed by zeros, so pixel 0 takes entry
    // 0 (green 128) and pixel 1 takes entry 1 (blue).
    ASSERT_TRUE(ReadFromBytes(mono, MakeBmp(Header(2, 1, 1), table, Bytes{0x40, 0, 0, 0})));
    bitmap.reset(mono.CreateBitmap(&screen));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), RGB(0, 128, 0));
    EXPECT_EQ(PixelOf(bitmap.get(), 1, 0), RGB(0, 0, 255));

    // With no picture held the answer is null, so callers have to test the pointer before they use
    // the bitmap.
    SECDib empty;
    EXPECT_EQ(empty.CreateBitmap(&screen), nullptr);
}

TEST(DibImage, DamagedFilesAreRefusedAndThePictureKept) {
    const Bytes good = Grey8Bmp();
    // Each call starts again from the good file and changes its info header alone, at byte 14, so
    // a case differs from a loadable file in the named field and nothing else.
    auto withHeader = [&](const std::function<void(BITMAPINFOHEADER&)>& change) {
        Bytes file = good;
        BITMAPINFOHEADER h;
        std::memcpy(&h, file.data() + 14, sizeof(h));
        change(h);
        std::memcpy(file.data() + 14, &h, sizeof(h));
        return file;
    };
    Bytes notBmp = good;
    notBmp[0] = 'X';
    // RLE8 whose absolute run claims more bytes than follow.
    const Bytes rle =
        MakeBmp(Header(4, 2, 8, BI_RLE8, 2), GreyTable(2), Bytes{4, 1, 0, 0, 0, 200, 1, 0, 1, 0});
    struct Case {
        const char* what;
        Bytes file;
    };
    // The cuts fall at different stages of the read: at 14 no info header follows, at 40 there are
    // 26 of its 40 bytes, at 154 there are 100 of the table's 1024, and the last cut drops one
    // pixel byte. In the run-length case four bytes follow a run that claims 200.
    const Case cases[] = {
        {"empty file", {}},
        {"not a BMP", notBmp},
        {"file header only", Bytes(good.begin(), good.begin() + 14)},
        {"info header cut short", Bytes(good.begin(), good.begin() + 40)},
        {"colour table cut short", Bytes(good.begin(), good.begin() + 54 + 100)},
        {"pixel rows cut short", Bytes(good.begin(), good.end() - 1)},
        {"no width", withHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0; })},
        {"negative width", withHeader([](BITMAPINFOHEADER& h) { h.biWidth = -5; })},
        {"no height", withHeader([](BITMAPINFOHEADER& h) { h.biHeight = 0; })},
        {"taller than a bitmap can be", withHeader([](BITMAPINFOHEADER& h) { h.biHeight = 40000; })},
        {"width times depth overflows", withHeader([](BITMAPINFOHEADER& h) {
             // 0x7FFFFFFF times 32 bits is 2^36 - 32, which cut to 32 bits becomes -32. The row
             // size has to be worked out in a wider type or checked before the multiplication, or
             // a tiny buffer could pass for a huge row.
             h.biWidth = 0x7FFFFFFF;
             h.biBitCount = 32;
         })},
        {"no such depth", withHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 7; })},
        {"more colours than 8 bits address", withHeader([](BITMAPINFOHEADER& h) { h.biClrUsed = 300; })},
        {"header size too small", withHeader([](BITMAPINFOHEADER& h) { h.biSize = 7; })},
        {"header size past the file", withHeader([](BITMAPINFOHEADER& h) { h.biSize = 1000; })},
        {"pixels in a codec's format", withHeader([](BITMAPINFOHEADER& h) { h.biCompression = BI_JPEG; })},
        {"run-length data past its end", rle},
    };
    // One image goes through all the cases, so a refusal must leave it whole for the next. That
    // calls for reading and checking a file before the held picture is replaced.
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, good));
    const Snapshot before = Snap(dib);
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadFromBytes(dib, c.file)) << c.what;
        EXPECT_EQ(Snap(dib), before) << c.what;
        EXPECT_NE(dib.GetPalette(), nullptr) << c.what;
    }
    // An image that held nothing stays empty after a refusal, with no half-read header to be seen.
    SECDib empty;
    EXPECT_FALSE(ReadFromBytes(empty, notBmp));
    EXPECT_FALSE(empty.HasImage());
    EXPECT_EQ(empty.GetInfoHeader(), nullptr);
}

TEST(DibImage, OtherHeaderKindsAndRowOrdersAreHeldAsPlainDibs) {
    // A 2x2 32-bit picture with a 124-byte header and the standard masks, rows top down.
    struct {
        // 40 bytes, 16 of masks and 68 of rest make the 124. The masks lie inside this header, so
        // no separate mask block comes before the bits.
        BITMAPINFOHEADER h;
        DWORD masks[4];
        BYTE rest[68];
    } v5{};
    // The negative height marks rows stored top down.
    v5.h = Header(2, -2, 32, BI_BITFIELDS);
    v5.h.biSize = sizeof(v5);
    // Red, green and blue masks in the places a plain 32-bit BI_RGB pixel has them, which is why
    // the picture can be held as BI_RGB with its pixel bytes unchanged.
    v5.masks[0] = 0xFF0000;
    v5.masks[1] = 0xFF00;
    v5.masks[2] = 0xFF;
    const Bytes topDown = PatternBits(32, 2, 2);
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, MakeBmp(&v5, sizeof(v5), {}, topDown)));
    EXPECT_EQ(dib.GetInfoHeader()->biSize, 40u);
    EXPECT_EQ(dib.GetInfoHeader()->biHeight, 2);
    EXPECT_EQ(dib.GetInfoHeader()->biCompression, static_cast<DWORD>(BI_RGB));
    // Bottom row first now.
    EXPECT_TRUE(std::equal(topDown.begin(), topDown.begin() + 8, dib.GetBits() + 8));
    // Saved with the header it holds, so the offset of the bits is right.
    const Bytes saved = WriteToBytes(dib);
    // 14 + 40, with no table. Had the offset been kept for the 124-byte header it would be 138,
    // and a reader would start 84 bytes too late.
    EXPECT_EQ(BitsOffsetField(saved), 54u);
    SECDib again;
    ASSERT_TRUE(ReadFromBytes(again, saved));
    EXPECT_EQ(Snap(again), Snap(dib));

    // Bits placed after a gap that bfOffBits names.
    Bytes gap = Grey8Bmp();
    const size_t bitsAt = 54 + 1024;
    gap.insert(gap.begin() + static_cast<long>(bitsAt), 16, 0xEE);
    const DWORD offset = bitsAt + 16;
    // Moves bfOffBits from 1078 to 1094. bfSize still gives the length without the 16 filler
    // bytes, and the load has to succeed all the same; a reader that took the bits from right
    // after the table would get 0xEE pixels.
    std::memcpy(gap.data() + 10, &offset, 4);
    SECDib plain;
    ASSERT_TRUE(ReadFromBytes(plain, Grey8Bmp()));
    ASSERT_TRUE(ReadFromBytes(again, gap));
    EXPECT_EQ(Snap(again), Snap(plain));
}

TEST(DibImage, RowsPadUnpadAndFlipInPlace) {
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, Grey8Bmp()));
    const Snapshot held = Snap(dib);
    // Refers to the snapshot's own copy, which stays as it was while the image's buffer is
    // rearranged below.
    const Bytes& rows = held.bits; // 5 bytes of pixels in rows of 8

    ASSERT_TRUE(dib.UnpadRows());
    EXPECT_FALSE(dib.AreRowsPadded());
    // Packing moves row 1 from byte 8 to 5 and row 2 from 16 to 10. Source and target overlap, so
    // the rows have to be moved from the first one on.
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(std::equal(rows.begin() + row * 8, rows.begin() + row * 8 + 5, dib.GetBits() + row * 5));
    }
    // Flipping pads first; the middle row of three stays.
    ASSERT_TRUE(dib.FlipRows());
    EXPECT_TRUE(dib.AreRowsPadded());
    // All 8 bytes of a row are compared, so the 3 padding bytes that unpadding dropped must be
    // back as the file had them.
    EXPECT_TRUE(std::equal(rows.begin() + 16, rows.begin() + 24, dib.GetBits()));
    EXPECT_TRUE(std::equal(rows.begin() + 8, rows.begin() + 16, dib.GetBits() + 8));
    EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + 8, dib.GetBits() + 16));
    ASSERT_TRUE(dib.FlipRows());
    EXPECT_EQ(Snap(dib), held);

    // Equal padded and unpadded rows: nothing moves.
    SECDib even;
    // 8 pixels of 8 bits fill two DWORDs exactly, so the packed and the padded row are both 8
    // bytes.
    ASSERT_TRUE(ReadFromBytes(even, MakeBmp(Header(8, 2, 8), GreyTable(256), PatternBits(8, 8, 2))));
    const Snapshot evenHeld = Snap(even);
    ASSERT_TRUE(even.UnpadRows());
    ASSERT_TRUE(even.PadRows());
    EXPECT_EQ(Snap(even).bits, evenHeld.bits);
    // Of two rows, none stays.
    ASSERT_TRUE(even.FlipRows());
    EXPECT_TRUE(std::equal(evenHeld.bits.begin() + 8, evenHeld.bits.end(), even.GetBits()));
    EXPECT_TRUE(std::equal(evenHeld.bits.begin(), evenHeld.bits.begin() + 8, even.GetBits() + 8));

    // 33 bits round up to 5 bytes, or to two DWORDs when padded; 5 pixels of 24 bits are 15 bytes
    // and pad to 16.
    EXPECT_EQ(SECRasterImage::GetRowBytes(1, 33), 5u);
    EXPECT_EQ(SECRasterImage::GetPaddedRowBytes(1, 33), 8u);
    EXPECT_EQ(SECRasterImage::GetPaddedRowBytes(24, 5), 16u);
}

TEST(DibImage, ArchiveFormIsABmpFileForEveryImageClass) {
    // Three colours stored of 16: the archive holds the full table, so the rows are found past all of it.
    SECDib source;
    ASSERT_TRUE(ReadFromBytes(source, MakeBmp(Header(3, 2, 4, BI_RGB, 3), GreyTable(3), PatternBits(4, 3, 2))));
    CMemFile first;
    {
        // The inner scope closes the archive, which flushes its buffer into the memory file; read
        // before that, the file could lack its end. Storing leaves the position at the end, hence
        // the seek before each load.
        CArchive ar(&first, CArchive::store);
        source.Serialize(ar);
    }
    // Into a JPEG image and out again: still the BMP form, which the BMP reader takes as a file.
    SECJpeg jpeg;
    first.SeekToBegin();
    {
        CArchive ar(&first, CArchive::load);
        jpeg.Serialize(ar);
    }
    EXPECT_EQ(Snap(jpeg), Snap(source));
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        jpeg.Serialize(ar);
    }
    SECDib fromFile;
    memory.SeekToBegin();
    // The bytes are read here without an archive, so any extra field that Serialize put around the
    // BMP would make this fail.
    ASSERT_TRUE(fromFile.ReadImage(&memory));
    EXPECT_EQ(Snap(fromFile), Snap(source));

    // As an object: the class and its schema, then the picture, palette rebuilt.
    CMemFile objects;
    {
        CArchive ar(&objects, CArchive::store);
        // The cast picks the CObject insertion operator, which writes the runtime class ahead of
        // the data; a direct Serialize call writes the picture alone.
        ar << static_cast<CObject*>(&fromFile);
    }
    objects.SeekToBegin();
    CArchive in(&objects, CArchive::load);
    CObject* loaded = nullptr;
    in >> loaded;
    // Extraction makes the object on the heap and leaves it to the caller. It is owned before the
    // assertions, since a failed one returns from the test at once.
    std::unique_ptr<CObject> owner(loaded);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->IsKindOf(RUNTIME_CLASS(SECDib)));
    auto* dib = static_cast<SECDib*>(loaded);
    EXPECT_EQ(Snap(*dib), Snap(fromFile));
    EXPECT_NE(dib->GetPalette(), nullptr);
}

TEST(DibImage, DamagedArchivesRaiseTheArchiveException) {
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, Grey8Bmp()));
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        dib.Serialize(ar);
    }
    const Bytes stored = ContentOf(memory);
    // Gives the cause of the exception that a load raises, or none when it goes through, so good
    // and damaged bytes can be checked the same way.
    auto load = [](Bytes bytes) {
        // CMemFile works on the caller's buffer here instead of a copy. The bytes are passed by
        // value and outlive both file and archive within the call.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        SECDib target;
        try {
            target.Serialize(ar);
        } catch (CArchiveException* e) {
            // The cause is copied out first, because Delete frees the exception.
            const int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        return static_cast<int>(CArchiveException::none);
    };
    EXPECT_EQ(load(stored), CArchiveException::none);
    // Bytes that run out give endOfFile, whether in the pixels or, as in the next check, inside
    // the 14-byte file header; bytes that are there but make no sense give badSchema.
    EXPECT_EQ(load(Bytes(stored.begin(), stored.end() - 1)), CArchiveException::endOfFile);
    EXPECT_EQ(load(Bytes(stored.begin(), stored.begin() + 10)), CArchiveException::endOfFile);
    Bytes notBmp = stored;
    notBmp[1] = 'X';
    EXPECT_EQ(load(notBmp), CArchiveException::badSchema);
    Bytes hugeOffset = stored;
    // Byte 13 is the top byte of the little-endian offset, which turns 1078 (0x436) into
    // 0x7F000436.
    hugeOffset[13] = 0x7F; // bfOffBits far beyond any header
    EXPECT_EQ(load(hugeOffset), CArchiveException::badSchema);
    Bytes badDepth = stored;
    // biBitCount lies 14 bytes into the info header, which itself starts at 14; the low byte goes
    // from 8 to 7.
    badDepth[14 + 14] = 7;
    EXPECT_EQ(load(badDepth), CArchiveException::badSchema);

    // Nothing to store is refused rather than written as a truncated record.
    SECDib empty;
    CMemFile sink;
    CArchive ar(&sink, CArchive::store);
    EXPECT_TRUE(Raises<CArchiveException>([&] { empty.Serialize(ar); }));
    // Closes the archive without writing what it may still buffer, so its destructor has nothing
    // left to do after the failed store.
    ar.Abort();
}

TEST(DibImage, LoadsAndSavesByName) {
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, Grey8Bmp()));
    const std::u16string first = ScratchFile("first.bmp");
    const std::u16string second = ScratchFile("second.bmp");
    ASSERT_TRUE(dib.SaveImageFile(first.c_str()));
    // The file object the image made is reopened on the next name.
    ASSERT_TRUE(dib.SaveImageFile(second.c_str()));
    // A second save that went on in the first file, or wrote only part of the picture, would make
    // the two files differ.
    EXPECT_EQ(testsupport::ReadWholeFile(testsupport::ScratchDir() / "second.bmp"),
              testsupport::ReadWholeFile(testsupport::ScratchDir() / "first.bmp"));
    SECDib loaded;
    ASSERT_TRUE(loaded.LoadImageFile(second.c_str()));
    EXPECT_EQ(Snap(loaded), Snap(dib));

    // A file that cannot be opened raises the file exception, and the picture stays.
    int cause = CFileException::none;
    try {
        loaded.LoadImageFile(ScratchFile("missing.bmp").c_str());
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CFileException::fileNotFound);
    EXPECT_EQ(Snap(loaded), Snap(dib));
    // Set back first, or the cause left from the load would satisfy the last check even if this
    // save raised nothing.
    cause = CFileException::none;
    SECDib fresh;
    try {
        // The folder does not exist, so the open fails. The image is empty too, and the failure
        // must still come out as the file exception.
        fresh.SaveImageFile(ScratchFile("no-such-folder/x.bmp").c_str());
    } catch (CFileException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_NE(cause, CFileException::none);
}

TEST(DibImage, AReadThatFailsMidwayRaisesAndKeepsThePicture) {
    SECDib dib;
    ASSERT_TRUE(ReadFromBytes(dib, Grey8Bmp()));
    const Snapshot before = Snap(dib);
    // The failing file is built with seed 9 where the held picture has seed 0, so pixels copied
    // over before the failure would show in the snapshot.
    FailingFile broken(true, false, Grey8Bmp(9));
    // A file that breaks while being read raises, whereas damaged content makes ReadImage return
    // FALSE; callers have to handle both.
    EXPECT_TRUE(Raises<CFileException>([&] { dib.ReadImage(&broken); }));
    EXPECT_EQ(Snap(dib), before);
}
