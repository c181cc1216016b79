// The picture fill's seam to the raster images: the platform's bitmap files first, then the installed
// decoders, then the chart's stand-in picture.
#include "ChartTestSupport.h"

#include "chart/PictureDecoders.h"
#include "chart/SRGraphBackground.h"

#include "platform/base/CodePage.h"
#include "platform/framework/CGdiObject.h"
#include "support/TestSupport.h"
#include "tests/toolkit/ImageTestSupport.h"
#include "toolkit/images/SECJpeg.h"

#include <gtest/gtest.h>

#include <string>

using charttest::Canvas;

namespace {
constexpr COLORREF kBlue = RGB(0, 0, 255);

HBITMAP SolidBitmap(COLORREF colour) {
    HBITMAP bitmap = ::CreateBitmap(2, 2, 1, 32, nullptr);
    CDC memory;
    memory.Attach(::CreateCompatibleDC(nullptr));
    HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
    CRect all(0, 0, 2, 2);
    memory.FillSolidRect(&all, colour);
    ::SelectObject(memory.m_hDC, old);
    return bitmap;
}

// An image class of the shape the toolkit's raster images have.
// Reads any ".jpg" name as a picture of the side its name begins with after the last slash (64 without one).
struct FakeImage {
    bool LoadImageFile(LPCTSTR path) {
        const std::u16string name(path);
        const size_t slash = name.rfind(u'/');
        m_side = slash != std::u16string::npos && name[slash + 1] >= u'0' && name[slash + 1] <= u'9'
                     ? std::stoi(Utf16ToUtf8(name.substr(slash + 1)))
                     : 64;
        return name.ends_with(u".jpg");
    }
    int GetWidth() const { return m_side; }
    int GetHeight() const { return m_side; }
    int m_side = 64;
    CBitmap* CreateBitmap(CDC*) {
        auto* bitmap = new CBitmap;
        bitmap->Attach(SolidBitmap(kBlue));
        return bitmap;
    }
};

// Reads as FakeImage does, a picture 2 by 2 red at the top left and blue elsewhere.
struct CornerImage : FakeImage {
    CBitmap* CreateBitmap(CDC*) {
        HBITMAP bitmap = SolidBitmap(kBlue);
        CDC memory;
        memory.Attach(::CreateCompatibleDC(nullptr));
        HGDIOBJ old = ::SelectObject(memory.m_hDC, bitmap);
        memory.SetPixel(0, 0, RGB(255, 0, 0));
        ::SelectObject(memory.m_hDC, old);
        auto* made = new CBitmap;
        made->Attach(bitmap);
        return made;
    }
};

struct DecoderReset {
    ~DecoderReset() { SRGSetPictureDecoders(SRGDefaultPictureDecoders()); }
};

void DrawPicture(Canvas& canvas, const CString& name, bool stretch = true) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* background = new SRGraphBackground;
    background->SetRect(0, 0, 40, 40);
    background->GetStyle().SetFrameFillKind(6);
    if (stretch) {
        background->GetStyle().m_dwSecondary |= SRGS_STRETCH;
    }
    background->SetPictureName(name);
    chart.AddComponent(background);
    chart.DrawGraph(canvas.DC(), nullptr);
}
} // namespace

TEST(PictureFill, FilesGoThroughTheDecodersAndFallBackToTheStandIn) {
    DecoderReset reset;
    SRGSetPictureDecoders({SRGMakeRasterDecoder<FakeImage>()});
    Canvas canvas(60, 60);
    DrawPicture(canvas, u"/nowhere/sky.jpg");
    EXPECT_EQ(canvas.Count(RECT{1, 1, 39, 39}, kBlue), 38 * 38);
    EXPECT_EQ(canvas.At(50, 50), RGB(255, 255, 255));

    // No decoder reads it, or it is larger than a fill takes (2048 x 2048): the stand-in picture (grey with a
    // red cross) is stretched over the area.
    for (const char16_t* unread : {u"/nowhere/sky.png", u"/nowhere/2049-sky.jpg"}) {
        canvas.Clear(RGB(255, 255, 255));
        DrawPicture(canvas, unread);
        EXPECT_EQ(canvas.Count(RECT{0, 0, 40, 40}, kBlue), 0);
        EXPECT_GT(canvas.Count(RECT{0, 0, 40, 40}, RGB(192, 192, 192)), 400);
        EXPECT_GT(canvas.Count(RECT{0, 0, 40, 40}, RGB(255, 0, 0)), 20);
    }
    canvas.Clear(RGB(255, 255, 255));
    DrawPicture(canvas, u"/nowhere/2048-sky.jpg");
    EXPECT_EQ(canvas.Count(RECT{1, 1, 39, 39}, kBlue), 38 * 38);
}

// Without a decoder installed, the toolkit's images read what the bitmap file loader cannot: a JPEG file.
TEST(PictureFill, JpegFilesAreReadByTheToolkitsImages) {
    const int width = 8;
    const int height = 8;
    imagetest::Bytes bits(imagetest::PaddedRow(24, width) * height);
    for (size_t i = 0; i + 2 < bits.size(); i += 3) {
        bits[i] = 255; // blue, green, red
    }
    SECJpeg jpeg;
    ASSERT_TRUE(imagetest::HoldBmp(jpeg, imagetest::MakeBmp(imagetest::Header(width, height, 24), {}, bits)));
    const CString path = Utf8ToUtf16((testsupport::ScratchDir() / "sky.jpg").string()).c_str();
    ASSERT_TRUE(jpeg.SaveImageFile(path));

    Canvas canvas(60, 60);
    DrawPicture(canvas, path);
    int bluish = 0;
    for (int y = 2; y < 38; ++y) {
        for (int x = 2; x < 38; ++x) {
            const COLORREF c = canvas.At(x, y);
            bluish += GetBValue(c) > 230 && GetRValue(c) < 25 && GetGValue(c) < 25 ? 1 : 0;
        }
    }
    EXPECT_EQ(bluish, 36 * 36);
}

// Stretched, the picture covers the area once; otherwise it is tiled from the corner at its own size.
TEST(PictureFill, APictureIsStretchedOrTiled) {
    DecoderReset reset;
    SRGSetPictureDecoders({SRGMakeRasterDecoder<CornerImage>()});
    const COLORREF red = RGB(255, 0, 0);
    Canvas stretched(60, 60);
    DrawPicture(stretched, u"/nowhere/sky.jpg", true);
    EXPECT_EQ(stretched.Count(RECT{0, 0, 20, 20}, red), 20 * 20);
    EXPECT_EQ(stretched.Count(RECT{20, 0, 40, 40}, kBlue), 20 * 40);
    Canvas tiled(60, 60);
    DrawPicture(tiled, u"/nowhere/sky.jpg", false);
    EXPECT_EQ(tiled.Count(RECT{0, 0, 40, 40}, red), 20 * 20);
    EXPECT_EQ(tiled.At(38, 38), red);
    EXPECT_EQ(tiled.At(39, 38), kBlue);
    EXPECT_EQ(tiled.At(50, 50), RGB(255, 255, 255));
}

// On a printer the tiles grow by its resolution over the screen's: the 2-pixel picture is 6 pixels a tile.
TEST(PictureFill, PrintedTilesGrowWithThePrintersResolution) {
    DecoderReset reset;
    SRGSetPictureDecoders({SRGMakeRasterDecoder<CornerImage>()});
    SRGraph chart;
    auto* background = new SRGraphBackground;
    background->SetRect(0, 0, 40, 40);
    background->GetStyle().SetFrameFillKind(6);
    background->SetPictureName(u"/nowhere/sky.jpg");
    chart.AddComponent(background);
    charttest::PrinterPage page;
    chart.DrawGraph(page.DC(), nullptr);
    const COLORREF red = RGB(255, 0, 0);
    EXPECT_EQ(page.At(1, 1), red);
    EXPECT_EQ(page.At(4, 4), kBlue);
    EXPECT_EQ(page.At(7, 7), red);
}

// A bitmap resource fill keeps the bitmap it loaded while its name stays, and loads anew for a new name.
TEST(PictureFill, ANewResourceNameLoadsItsBitmap) {
    SRGraph chart;
    chart.SetOffscreen(FALSE);
    auto* background = new SRGraphBackground;
    background->SetRect(0, 0, 40, 40);
    background->GetStyle().SetFrameFillKind(5);
    background->GetStyle().m_dwSecondary |= SRGS_STRETCH;
    background->SetPictureName(u"#21557"); // the checkerboard
    chart.AddComponent(background);
    Canvas canvas(60, 60);
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_GT(canvas.Count(RECT{0, 0, 40, 40}, RGB(0, 0, 0)), 400);
    background->SetPictureName(u"#21609"); // the stand-in picture: grey with a red cross
    canvas.Clear(RGB(255, 255, 255));
    chart.DrawGraph(canvas.DC(), nullptr);
    EXPECT_GT(canvas.Count(RECT{0, 0, 40, 40}, RGB(192, 192, 192)), 400);
    EXPECT_EQ(canvas.Count(RECT{0, 0, 40, 40}, RGB(0, 0, 0)), 0);
}
