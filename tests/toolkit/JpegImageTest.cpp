// JPEG pictures: encoding every depth and decoding colour and grey files, the palette-screen decode, the
// encoder's settings, cut-off, damaged and unsupported files, and file failures.
#include "tests/toolkit/ImageTestSupport.h"

#include "support/TestSupport.h"
#include "toolkit/images/SECDib.h"
#include "toolkit/images/SECJpeg.h"

#include "platform/framework/CDC.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <utility>

#include <jpeglib.h>

using namespace imagetest;

namespace {

using ColourAt = std::function<COLORREF(int x, int y)>;

// A JPEG written by the library itself, for the kinds of file the image class does not write.
Bytes LibraryJpeg(int width, int height, int components, J_COLOR_SPACE space,
                  const std::function<BYTE(int x, int y, int c)>& sample) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager goes in before jpeg_create_compress, which may already report through it.
    // The standard one ends the process on a fatal error, so this helper has no failure path of
    // its own.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    // A null buffer and a size of 0 make jpeg_mem_dest allocate and grow the memory itself. The
    // caller then owns it.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first: JCS_RGB is stored as YCbCr,
    // while grey and CMYK keep their own components. The call also resets the quality, so
    // jpeg_set_quality has to follow it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width * components));
    // jpeg_write_scanlines advances next_scanline, which serves both as the loop counter and as
    // the y given to the sample function.
    while (cinfo.next_scanline < cinfo.image_height) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                // Components are interleaved: with three of them, component 1 of pixel 2 lands at
                // 2 * 3 + 1 = 7.
                row[static_cast<size_t>(x * components + c)] =
                    sample(x, static_cast<int>(cinfo.next_scanline), c);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    // Finishing flushes the last bytes and stores the final address and length in out and size, so
    // neither can be used before this call.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes bytes(out, out + size);
    // The library allocated the buffer with malloc, and destroying the compressor does not free
    // it. The bytes are copied out first.
    std::free(out);
    return bytes;
}

// Pixel indices, 16-bit (5-5-5) or 32-bit values packed into padded bottom-up rows.
Bytes PackRows(int bpp, bool msbFirst, int width, int height, const std::function<DWORD(int x, int y)>& value) {
    const size_t padded = PaddedRow(bpp, width);
    // The buffer starts zeroed, which the OR for 1- and 4-bit pixels below relies on. Padding
    // bytes stay zero too.
    Bytes bits(padded * height);
    for (int y = 0; y < height; ++y) {
        // Row 0 is the top of the picture and goes last in memory: with height 16, y = 0 is
        // written to row 15.
        BYTE* row = bits.data() + padded * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const DWORD v = value(x, y);
            if (bpp >= 8) {
                // The lowest byte goes first. The 24-bit value 0xFF0000 becomes the bytes 00 00
                // FF, which is red in blue, green, red order, and the 16-bit value 0x7C00 becomes
                // 00 7C.
                for (int b = 0; b < bpp / 8; ++b) {
                    row[x * (bpp / 8) + b] = static_cast<BYTE>(v >> (8 * b));
                }
            } else {
                const int bit = x * bpp % 8;
                // The leftmost pixel takes the high bits: at 4 bits, x = 0 shifts by 4 and x = 1
                // by 0. Just the 1-bit case can be reversed, where x = 0 then shifts by 0 instead
                // of 7.
                const int shift = bpp == 1 && !msbFirst ? bit : 8 - bpp - bit;
                row[x * bpp / 8] |= static_cast<BYTE>(v << shift);
            }
        }
    }
    return bits;
}

// Makes a 24-bit BMP file from a colour function. A COLORREF has red in its low byte, while
// PackRows writes the low byte first and a BMP wants blue there, so red and blue change places:
// RGB(255, 0, 0) is 0x0000FF and is passed on as 0xFF0000.
Bytes Bmp24(int width, int height, const ColourAt& colour) {
    return MakeBmp(Header(width, height, 24), {}, PackRows(24, true, width, height, [&](int x, int y) {
                       const COLORREF c = colour(x, y);
                       return static_cast<DWORD>(GetBValue(c) | GetGValue(c) << 8 | GetRValue(c) << 16);
                   }));
}

// Pixel (x, y), top-left origin, of a held 24-bit or 8-bit picture.
COLORREF HeldPixel(const SECRasterImage& image, int x, int y) {
    // Held rows run bottom-up as in PackRows, so y is turned round: in a picture 32 high, y = 4
    // reads row 27.
    const BYTE* row = image.GetBits() + static_cast<size_t>(PaddedRow(image.GetBitsPerPixel(), image.GetWidth())) *
                                            (image.GetHeight() - 1 - y);
    // An 8-bit pixel is an index into the colour table. Any other depth falls through to the
    // three-byte reading below, so callers must hold 24 bits there.
    if (image.GetBitsPerPixel() == 8) {
        const RGBQUAD& q = image.GetColorTable()[row[x]];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    const BYTE* p = row + 3 * x;
    return RGB(p[2], p[1], p[0]);
}

::testing::AssertionResult Near(COLORREF actual, COLORREF expected, int tolerance = 40) {
    // Red, green and blue are compared separately, because a difference of one in blue changes the
    // whole COLORREF by 0x10000. The tolerance is inclusive: with 40, a channel that is off by 40
    // passes and one off by 41 fails.
    for (int shift : {0, 8, 16}) {
        const int a = static_cast<int>((actual >> shift) & 0xFF);
        const int e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            // The values print as COLORREFs, so blue is the leftmost byte and red the rightmost:
            // pure red shows as 0xff.
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// 32x32 in four 16x16 quarters: red, green / blue, white.
COLORREF Quarters(int x, int y) {
    // The seams lie at 16, a multiple of the 8-pixel JPEG block and of the 16-pixel unit used when
    // colour is stored at half resolution, so a coded block holds one flat colour. Tests sample at
    // 4 and 27, away from the seams where colours may blend.
    if (y < 16) {
        return x < 16 ? kRed : kGreen;
    }
    return x < 16 ? kBlue : kWhite;
}

Bytes QuartersJpeg() {
    SECJpeg image;
    // EXPECT is used because a fatal googletest assertion needs a function returning void. A
    // failure here is recorded and the caller carries on with whatever was written.
    EXPECT_TRUE(HoldBmp(image, Bmp24(32, 32, Quarters)));
    return WriteToBytes(image);
}

} // namespace

// Encodes a known picture, checks the file's outer markers, then decodes it into a second object.
// The snapshots on either side of the write show that encoding does not convert or reorder the
// held rows in place.
TEST(JpegImage, EncodesAndDecodesAPictureLeavingItAsItWas) {
    SECJpeg image;
    ASSERT_TRUE(HoldBmp(image, Bmp24(32, 32, Quarters)));
    const Snapshot before = Snap(image);
    const Bytes jpeg = WriteToBytes(image);
    ASSERT_GT(jpeg.size(), 4u);
    // FF D8 opens a JPEG stream and FF D9 closes it, so the last pair also shows that the encoder
    // was finished and its output flushed.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);
    EXPECT_EQ(Snap(image), before);

    SECJpeg decoded;
    ASSERT_TRUE(ReadFromBytes(decoded, jpeg));
    EXPECT_EQ(decoded.GetWidth(), 32);
    EXPECT_EQ(decoded.GetHeight(), 32);
    EXPECT_EQ(decoded.GetBitsPerPixel(), 24);
    EXPECT_TRUE(decoded.AreRowsPadded());
    EXPECT_EQ(decoded.GetPalette(), nullptr);
    // A row of 32 pixels takes 32 * 3 = 96 bytes, already a multiple of 4, so the buffer is 3072
    // bytes with no padding.
    EXPECT_EQ(decoded.m_nPixelBufferSize, 32 * 96);
    for (int y : {4, 27}) {
        for (int x : {4, 27}) {
            EXPECT_TRUE(Near(HeldPixel(decoded, x, y), Quarters(x, y))) << x << "," << y;
        }
    }
}

TEST(JpegImage, EncodesEveryDepthRowByRow) {
    // 21 pixels: 1- and 4-bit rows end inside a byte. A black and white pattern that shifts by a pixel each
    // row, so a row taken from the wrong bits, or pixels from the wrong end of a byte, show; at quality 100
    // grey levels come back within a few steps. Then a red picture, for the order of the colour bytes.
    const auto on = [](int x, int y) { return (x + y) % 7 < 3; };
    struct Case {
        const char* what;
        int bpp;
        bool msbFirst;
        DWORD white; // the pixel value, or index 1 of a black, white, red table
        DWORD red;
    };
    // In the 16-bit row, 0x7FFF sets all fifteen colour bits and 0x7C00 just the top five, which
    // are red. For the table depths the numbers are indices. The red value of the 1-bit rows goes
    // unread, because the red check is skipped for that depth.
    const Case cases[] = {{"1 bit", 1, true, 1, 1},           {"1 bit, least significant first", 1, false, 1, 1},
                          {"4 bits", 4, true, 1, 2},          {"8 bits", 8, true, 1, 2},
                          {"16 bits", 16, true, 0x7FFF, 0x7C00}, {"32 bits", 32, true, 0xFFFFFF, 0xFF0000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<RGBQUAD> table;
        if (c.bpp <= 8) {
            // A full table for the depth: 2, 16 or 256 entries, black until entries 1 and 2 are
            // set.
            table.assign(size_t{1} << c.bpp, RGBQUAD{0, 0, 0, 0});
            table[1] = RGBQUAD{255, 255, 255, 0};
            // RGBQUAD starts with blue, so {0, 0, 255, 0} is red. A 1-bit table ends at index 1,
            // so there the line writes white over white instead of reaching for index 2.
            table[c.bpp == 1 ? 1 : 2] = c.bpp == 1 ? table[1] : RGBQUAD{0, 0, 255, 0};
        }
        // Builds a picture of the current depth, encodes it and decodes it into the caller's
        // object. The result comes back by reference because the ASSERT macros need a void
        // function. A failed ASSERT leaves this lambda, not the test.
        auto roundTrip = [&](const std::function<DWORD(int, int)>& value, SECJpeg& decoded) {
            SECJpeg image;
            // The bit order given to the image must match the one PackRows used, or the encoder
            // would read each 1-bit byte backwards.
            image.SetMsbFirst(c.msbFirst);
            image.m_nQuality = 100;
            ASSERT_TRUE(HoldBmp(image, MakeBmp(Header(21, 16, c.bpp), table,
                                               PackRows(c.bpp, c.msbFirst, 21, 16, value))));
            const Snapshot before = Snap(image);
            const Bytes jpeg = WriteToBytes(image);
            EXPECT_EQ(Snap(image), before);
            ASSERT_TRUE(ReadFromBytes(decoded, jpeg));
            ASSERT_EQ(decoded.GetWidth(), 21);
            ASSERT_EQ(decoded.GetHeight(), 16);
        };
        SECJpeg pattern;
        roundTrip([&](int x, int y) { return on(x, y) ? c.white : 0; }, pattern);
        // Mismatches are counted, so a broken depth gives one failure with a total out of 21 * 16
        // = 336 pixels instead of hundreds of messages.
        int wrong = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 21; ++x) {
                wrong += !Near(HeldPixel(pattern, x, y), on(x, y) ? kWhite : RGB(0, 0, 0), 48);
            }
        }
        EXPECT_EQ(wrong, 0);
        // The 1-bit table has no red entry, so those two cases stop at the pattern.
        if (c.bpp > 1) {
            SECJpeg red;
            roundTrip([&](int, int) { return c.red; }, red);
            EXPECT_TRUE(Near(HeldPixel(red, 10, 8), kRed, 8));
        }
    }
}

// The library's own red, green, blue view of a file: pixel (x, y) from the top left.
COLORREF LibraryPixel(const Bytes& jpeg, int x, int y) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    // The header has to be read before out_color_space is set, because reading it fills in the
    // default output settings, and the choice must be made before decompression starts.
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    std::vector<JSAMPLE> row(static_cast<size_t>(cinfo.output_width) * 3);
    COLORREF colour = 0;
    // Reading goes on past the wanted row because jpeg_finish_decompress treats unread rows as an
    // error.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        // The row number is taken before the read, since jpeg_read_scanlines moves output_scanline
        // on to the next row.
        const int at = static_cast<int>(cinfo.output_scanline);
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (at == y) {
            colour = RGB(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return colour;
}

// A writer and a reader that both swapped red and blue would cancel out in a round trip. Setting
// the library on one side at a time makes a swap in either direction visible.
TEST(JpegImage, ColoursMeanTheSameToTheLibraryAndThePicture) {
    // Written by the library as red, green, blue: read into the picture's blue, green, red.
    const Bytes fromLibrary = LibraryJpeg(32, 32, 3, JCS_RGB, [](int x, int y, int c) {
        const COLORREF q = Quarters(x, y);
        return c == 0 ? GetRValue(q) : c == 1 ? GetGValue(q) : GetBValue(q);
    });
    SECJpeg image;
    ASSERT_TRUE(ReadFromBytes(image, fromLibrary));
    for (const auto& [x, y] : {std::pair{4, 4}, {27, 4}, {4, 27}, {27, 27}}) {
        EXPECT_TRUE(Near(HeldPixel(image, x, y), Quarters(x, y))) << x << "," << y;
    }
    // Written from the picture: the library reads the same colours back.
    const Bytes written = QuartersJpeg();
    for (const auto& [x, y] : {std::pair{4, 4}, {27, 4}, {4, 27}, {27, 27}}) {
        EXPECT_TRUE(Near(LibraryPixel(written, x, y), Quarters(x, y))) << x << "," << y;
    }
}

TEST(JpegImage, GreyFilesDecodeToEqualBlueGreenAndRed) {
    // A left-to-right ramp in steps of 16, so column 1 should come back near 16 and column 14 near
    // 224.
    const Bytes grey = LibraryJpeg(16, 8, 1, JCS_GRAYSCALE, [](int x, int, int) { return BYTE(x * 16); });
    SECJpeg image;
    ASSERT_TRUE(ReadFromBytes(image, grey));
    ASSERT_EQ(image.GetBitsPerPixel(), 24);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 16; ++x) {
            const COLORREF c = HeldPixel(image, x, y);
            // Equality is exact here, since one grey sample is spread over three bytes. Loss from
            // the coding shows in the level, not between the channels.
            ASSERT_EQ(GetRValue(c), GetGValue(c));
            ASSERT_EQ(GetGValue(c), GetBValue(c));
        }
    }
    EXPECT_TRUE(Near(HeldPixel(image, 1, 3), RGB(16, 16, 16), 12));
    EXPECT_TRUE(Near(HeldPixel(image, 14, 3), RGB(224, 224, 224), 12));
}

TEST(JpegImage, PaletteScreensGetAQuantisedPicture) {
    const Bytes colour = QuartersJpeg();
    SECJpeg image;
    // An 8-bit display and m_bQuantize together lead to the 256-colour result. The last part of
    // the test leaves the display as it is, turns m_bQuantize off and gets 24 bits.
    image.SetDisplayFormat(1, 8);
    image.m_bQuantize = TRUE;
    ASSERT_TRUE(ReadFromBytes(image, colour));
    EXPECT_EQ(image.GetBitsPerPixel(), 8);
    EXPECT_EQ(image.GetColorCount(), 256);
    ASSERT_NE(image.GetPalette(), nullptr);
    EXPECT_EQ(image.GetPalette()->GetEntryCount(), 256);
    // The table holds blue, green, red: the red quarter's entry has its red byte high.
    for (int y : {4, 27}) {
        for (int x : {4, 27}) {
            // The tolerance is wider than the default 40 because the choice of palette entries
            // adds its own error to that of the coding.
            EXPECT_TRUE(Near(HeldPixel(image, x, y), Quarters(x, y), 48)) << x << "," << y;
        }
    }

    // Grey files quantise to grey entries.
    const Bytes grey = LibraryJpeg(16, 8, 1, JCS_GRAYSCALE, [](int x, int, int) { return BYTE(x * 16); });
    // The same object is read into again: its settings carry over, and the new picture takes the
    // place of the old.
    ASSERT_TRUE(ReadFromBytes(image, grey));
    EXPECT_EQ(image.GetBitsPerPixel(), 8);
    const COLORREF c = HeldPixel(image, 14, 3);
    EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c));
    // Up to 256 colours: a ramp of 64 greys keeps more than 16 of them.
    const Bytes ramp = LibraryJpeg(64, 8, 1, JCS_GRAYSCALE, [](int x, int, int) { return BYTE(x * 4); });
    ASSERT_TRUE(ReadFromBytes(image, ramp));
    std::set<COLORREF> levels;
    for (int x = 0; x < 64; ++x) {
        // A set keeps each distinct colour once, so its size is the number of grey levels that
        // survived along one row.
        levels.insert(HeldPixel(image, x, 3));
    }
    EXPECT_GT(levels.size(), 16u);

    // Quantising off: the picture keeps its colours in 24 bits.
    image.m_bQuantize = FALSE;
    ASSERT_TRUE(ReadFromBytes(image, colour));
    EXPECT_EQ(image.GetBitsPerPixel(), 24);
    EXPECT_TRUE(Near(HeldPixel(image, 27, 4), kGreen));
}

TEST(JpegImage, ACutOffFileLoadsEveryRow) {
    const Bytes whole = QuartersJpeg();
    // Cut halfway through the entropy-coded data after the start of scan.
    size_t scan = 0;
    // Searches for FF DA, the start-of-scan marker. Inside the coded data an FF byte is followed
    // by a stuffed 00, so pixel data cannot be mistaken for it. The bound i + 1 keeps the pair
    // inside the file.
    for (size_t i = 0; i + 1 < whole.size(); ++i) {
        if (whole[i] == 0xFF && whole[i + 1] == 0xDA) {
            scan = i;
        }
    }
    ASSERT_GT(scan, 0u);
    // Half of what follows the marker is kept: with the marker at 600 in a file of 1000 bytes, the
    // cut falls at 800.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(scan + (whole.size() - scan) / 2));
    SECJpeg image;
    ASSERT_TRUE(ReadFromBytes(image, cut));
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(image.GetHeight(), 32);
    // The read succeeds, yet the codec's warning can still be fetched, so a message alone does not
    // mean failure.
    EXPECT_EQ(image.GetCodecMessage(), CString(u"Premature end of JPEG file"));
    // The top-left block is coded first and lies before the cut. Colours further down are not
    // checked.
    EXPECT_TRUE(Near(HeldPixel(image, 4, 4), kRed));
}

// The decoder skips segments it does not read: one longer than the input buffer and a short one after it.
TEST(JpegImage, SegmentsTheDecoderSkipsLeaveTheRestInStep) {
    const Bytes good = QuartersJpeg();
    // The two bytes of the start marker stay in front, and the extra segments go between them and
    // the rest of the file.
    Bytes file(good.begin(), good.begin() + 2);
    for (const size_t length : {size_t{6000}, size_t{20}}) {
        // The length is stored high byte first and counts its own two bytes, which is why the
        // filler starts at i = 2: 6000 is 0x1770, written as 17 70.
        file.insert(file.end(), {0xFF, 0xE1, static_cast<BYTE>(length >> 8), static_cast<BYTE>(length)});
        for (size_t i = 2; i < length; ++i) {
            // Filler values run from 1 to 200, so no FF occurs that could pass for a marker if the
            // decoder lost its place.
            file.push_back(static_cast<BYTE>(i % 200 + 1));
        }
    }
    file.insert(file.end(), good.begin() + 2, good.end());
    SECJpeg image;
    ASSERT_TRUE(ReadFromBytes(image, file));
    // The library warns about stray bytes it passes over in search of a marker, so an empty
    // message shows that each skip ended exactly at the next segment.
    EXPECT_EQ(image.GetCodecMessage(), CString()) << "no bytes taken for garbage";
    EXPECT_TRUE(Near(HeldPixel(image, 4, 4), kRed));
    EXPECT_TRUE(Near(HeldPixel(image, 27, 27), kWhite));
}

TEST(JpegImage, DamagedAndUnsupportedFilesFailAndKeepThePicture) {
    const Bytes good = QuartersJpeg();
    Bytes garbage{0xFF, 0xD8};
    for (int i = 0; i < 300; ++i) {
        // The cast keeps the low byte, so the sequence wraps: 0, 37, 74 and so on up to 222, then
        // 259 becomes 3.
        garbage.push_back(static_cast<BYTE>(i * 37));
    }
    Bytes badTable = good;
    for (size_t i = 0; i + 4 < badTable.size(); ++i) {
        if (badTable[i] == 0xFF && badTable[i + 1] == 0xDB) { // a quantisation table of length 0
            // A segment length includes its own two bytes, so anything below 2 is impossible. The
            // rest of the file stays intact, so the length alone must cause the refusal.
            badTable[i + 2] = 0;
            badTable[i + 3] = 0;
            break;
        }
    }
    struct Case {
        const char* what;
        Bytes file;
        const char16_t* message; // the codec's, or null when any
    };
    const Case cases[] = {
        {"empty file", {}, u"Empty input file"},
        {"a BMP file", Bmp24(4, 4, Quarters), nullptr},
        {"markers that make no sense", garbage, nullptr},
        {"a marker of impossible length", badTable, nullptr},
        {"cut inside the header", Bytes(good.begin(), good.begin() + 30), nullptr},
        {"four components",
         LibraryJpeg(8, 8, 4, JCS_CMYK, [](int, int, int c) { return BYTE(c * 60); }),
         u"Unsupported color conversion request"},
    };
    SECJpeg image;
    ASSERT_TRUE(ReadFromBytes(image, good));
    // One good picture is held through the whole loop. Each bad file must return false, leave this
    // snapshot unchanged and set a message, so a case that damaged the picture is caught before
    // the next one runs.
    const Snapshot before = Snap(image);
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadFromBytes(image, c.file)) << c.what;
        EXPECT_EQ(Snap(image), before) << c.what;
        EXPECT_FALSE(image.GetCodecMessage().IsEmpty()) << c.what;
        if (c.message) {
            EXPECT_EQ(image.GetCodecMessage(), CString(c.message)) << c.what;
        }
    }
    SECJpeg empty;
    // The same rule with nothing held beforehand: a failed read must not leave a half-made picture
    // behind.
    EXPECT_FALSE(ReadFromBytes(empty, garbage));
    EXPECT_FALSE(empty.HasImage());
}

TEST(JpegImage, FileFailuresRaiseAndLeaveThePictureWhole) {
    SECJpeg image;
    ASSERT_TRUE(HoldBmp(image, Bmp24(32, 32, Quarters)));
    const Snapshot before = Snap(image);
    // File trouble is kept apart from bad data: a damaged JPEG makes ReadImage return false,
    // whereas a failing file raises CFileException. This file fails on writing, the one below on
    // reading.
    FailingFile full(false, true);
    EXPECT_TRUE(Raises<CFileException>([&] { image.WriteImage(&full); }));
    EXPECT_EQ(Snap(image), before);

    // The file holds a valid JPEG, so the failed read is the one thing that can stop the load.
    FailingFile broken(true, false, QuartersJpeg());
    EXPECT_TRUE(Raises<CFileException>([&] { image.ReadImage(&broken); }));
    EXPECT_EQ(Snap(image), before);
}

TEST(JpegImage, EncoderSettingsReachTheCodec) {
    SECJpeg image;
    // Each channel varies from pixel to pixel between 0 and 248. A flat picture would leave the
    // settings too little detail to change.
    ASSERT_TRUE(HoldBmp(image, Bmp24(32, 32, [](int x, int y) { return RGB(x * 8, y * 8, (x ^ y) * 8); })));
    const Bytes standard = WriteToBytes(image);
    image.m_nQuality = 10;
    const Bytes coarse = WriteToBytes(image);
    EXPECT_LT(coarse.size(), standard.size());
    image.m_nQuality = 75;
    // Optimised coding builds the Huffman tables from this picture's own statistics, which changes
    // the size but not the coded values.
    image.m_bOptimizeCoding = TRUE;
    const Bytes optimised = WriteToBytes(image);
    EXPECT_LT(optimised.size(), standard.size());
    image.m_bOptimizeCoding = FALSE;
    image.m_bArithmeticCoding = TRUE;
    const Bytes arithmetic = WriteToBytes(image);
    image.m_bArithmeticCoding = FALSE;
    image.m_nSmoothing = 60;
    // Smoothing has no marker of its own and no fixed effect on the size, so a difference from the
    // standard bytes is what can be tested.
    EXPECT_NE(WriteToBytes(image), standard) << "smoothed";
    // FF C9 is the frame header of a sequential, arithmetic-coded JPEG. Huffman files use other
    // frame markers, so finding it shows that the setting took effect.
    const Bytes sof9{0xFF, 0xC9};
    EXPECT_NE(std::search(arithmetic.begin(), arithmetic.end(), sof9.begin(), sof9.end()), arithmetic.end());
    for (const Bytes* file : {&coarse, &optimised, &arithmetic}) {
        SECJpeg decoded;
        EXPECT_TRUE(ReadFromBytes(decoded, *file));
    }
}

TEST(JpegImage, PictureFillLoadsAJpegFileThatTheBmpReaderRefuses) {
    // As the chart's picture fill does: a BMP first, then a JPEG, then a bitmap for the drawing context.
    const Bytes jpeg = QuartersJpeg();
    const std::filesystem::path path = testsupport::ScratchDir() / "picture.jpg";
    {
        // The inner block closes the stream, so the bytes are on disk before anything loads the
        // file.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
    const std::string narrow = path.string();
    const std::u16string name(narrow.begin(), narrow.end());
    auto dib = std::make_unique<SECDib>();
    // The refusal must be a plain false, because the caller goes on to try the JPEG class with the
    // same path.
    EXPECT_FALSE(dib->LoadImageFile(name.c_str()));
    auto picture = std::make_unique<SECJpeg>();
    ASSERT_TRUE(picture->LoadImageFile(name.c_str()));
    CDC screen;
    // The CDC borrows the screen's handle. Detach hands it back for ReleaseDC, as otherwise the
    // CDC destructor would delete a context it did not create.
    screen.Attach(::GetDC(nullptr));
    std::unique_ptr<CBitmap> bitmap(picture->CreateBitmap(&screen));
    ::ReleaseDC(nullptr, screen.Detach());
    ASSERT_NE(bitmap, nullptr);
    HDC memory = ::CreateCompatibleDC(nullptr);
    // The previous bitmap is kept so it can be selected back before the context is deleted. The
    // picture's bitmap is then free for its unique_ptr to delete.
    HGDIOBJ old = ::SelectObject(memory, bitmap->GetSafeHandle());
    EXPECT_TRUE(Near(::GetPixel(memory, 4, 4), kRed));
    EXPECT_TRUE(Near(::GetPixel(memory, 27, 27), kWhite));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
}
