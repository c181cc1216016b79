// The gradient caption: bands of the fill, the text split at the hyphen, the caption rectangle.
#include "platform/framework/FrameworkTestSupport.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CGdiObject.h"
#include "toolkit/captions/SECGradientCaption.h"

namespace {

using GradientCaptionTest = fwtest::FrameworkTest;

// The colour of each pixel along the middle row of a fill of `width` from black to `end`.
std::vector<COLORREF> FillRow(int width, COLORREF end) {
    CWindowDC screen(nullptr);
    CDC dc;
    CBitmap bitmap;
    EXPECT_TRUE(dc.CreateCompatibleDC(&screen));
    EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width + 10, 4));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width + 10, 4, RGB(1, 2, 3));
    SECGradientCaption::GradientFill(&dc, CRect(0, 0, width, 4), SECGradientCaption::kSteps, RGB(0, 0, 0),
                                     end);
    std::vector<COLORREF> row;
    for (int x = 0; x < width + 1; ++x) {
        row.push_back(dc.GetPixel(x, 2));
    }
    dc.SelectObject(old);
    return row;
}

TEST_F(GradientCaptionTest, NarrowCaptionsGetOneBandPerPixelWideOnesSixtyBands) {
    const COLORREF end = RGB(0, 84, 227);
    struct Case {
        int width;
        int bands;
        int bandWidth;
    };
    for (Case k : {Case{40, 40, 1}, Case{200, 60, 3}, Case{61, 60, 1}}) {
        const std::vector<COLORREF> row = FillRow(k.width, end);
        for (int band = 0; band < k.bands; ++band) {
            // Each band's colour: the 8.8 step from black, never past the end colour.
            const int g = std::min(band * ((84 * 256) / k.bands) >> 8, 84);
            const int b = std::min(band * ((227 * 256) / k.bands) >> 8, 227);
            EXPECT_EQ(row[band * k.bandWidth], RGB(0, g, b)) << k.width << " band " << band;
        }
        const int lastStart = (k.bands - 1) * k.bandWidth;
        for (int x = lastStart; x < k.width; ++x) {
            EXPECT_EQ(row[x], row[lastStart]) << k.width << ": the last band reaches the edge at " << x;
        }
        EXPECT_EQ(row[k.width], RGB(1, 2, 3)) << "nothing beyond the rectangle";
    }
}

TEST_F(GradientCaptionTest, TextSplitsAtTheFirstHyphen) {
    struct Case {
        const char16_t* text;
        const char16_t* first;
        const char16_t* rest;
    };
    const Case cases[] = {
        {u"Receiver - Log 1", u"Receiver ", u"- Log 1"},
        {u"Receiver", u"Receiver", u""},
        {u"-x-y", u"", u"-x-y"},
    };
    for (const Case& k : cases) {
        CString first;
        CString rest;
        SECGradientCaption::SplitText(k.text, first, rest);
        EXPECT_EQ(first, CString(k.first));
        EXPECT_EQ(rest, CString(k.rest));
    }
}

// The part after the hyphen is drawn only where the first part and "W..." both fit; the first part always
// is. The first part is white; inactive, the rest shows in the inactive caption text colour.
TEST_F(GradientCaptionTest, ANarrowCaptionDrawsOnlyTheFirstPart) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Receiver - Log", WS_OVERLAPPED | WS_CAPTION, CRect(0, 0, 400, 100)));
    CFont italic;
    CFont normal;
    ASSERT_TRUE(SECGradientCaption::CreateCaptionFont(italic, TRUE));
    ASSERT_TRUE(SECGradientCaption::CreateCaptionFont(normal, FALSE));
    CWindowDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CFont* oldFont = dc.SelectObject(&italic);
    const int room = 3 + dc.GetTextExtent(CString(u"Receiver ")).cx + dc.GetTextExtent(CString(u"W...")).cx;
    dc.SelectObject(oldFont);
    const COLORREF inactiveText = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    ASSERT_NE(inactiveText, ::GetSysColor(COLOR_INACTIVECAPTION));
    ASSERT_NE(inactiveText, RGB(255, 255, 255));
    const int height = ::GetSystemMetrics(SM_CYSIZE);
    // Pixels of each text colour in a caption `width` wide.
    auto draw = [&](int width, BOOL active, int& white, int& grey) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
        CBitmap* old = dc.SelectObject(&bitmap);
        SECGradientCaption::Draw(&dc, CRect(0, 0, width, height), frame, active, 0, italic, normal);
        white = 0;
        grey = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF c = dc.GetPixel(x, y);
                white += c == RGB(255, 255, 255);
                grey += c == inactiveText;
            }
        }
        dc.SelectObject(old);
    };
    int narrowWhite = 0;
    int narrowGrey = 0;
    draw(room - 1, FALSE, narrowWhite, narrowGrey);
    EXPECT_GT(narrowWhite, 0) << "the first part";
    EXPECT_EQ(narrowGrey, 0) << "no rest";
    int white = 0;
    int grey = 0;
    draw(room, FALSE, white, grey);
    EXPECT_GT(white, 0);
    EXPECT_GT(grey, 0) << "the rest where it fits, inactive";
    int activeWhite = 0;
    draw(room, TRUE, activeWhite, grey);
    EXPECT_GT(activeWhite, white) << "active: the rest white too";
    EXPECT_EQ(grey, 0);
    frame->DestroyWindow();
}

TEST_F(GradientCaptionTest, CaptionRectLeavesRoomForTheButtons) {
    const int frameX = ::GetSystemMetrics(SM_CXFRAME);
    const int frameY = ::GetSystemMetrics(SM_CYFRAME);
    const int button = ::GetSystemMetrics(SM_CXSIZE);
    const int border = ::GetSystemMetrics(SM_CXBORDER);
    struct Case {
        DWORD style;
        BOOL close;
        int buttonsRight; // buttons right of the caption besides the one always there
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW, TRUE, 2},
        {WS_OVERLAPPEDWINDOW & ~WS_MINIMIZEBOX, TRUE, 1},
        {WS_CAPTION | WS_SYSMENU, TRUE, 0},
        {WS_CAPTION | WS_SYSMENU, FALSE, -1},
    };
    for (const Case& k : cases) {
        CRect r = SECGradientCaption::CaptionRect(400, k.style, k.close);
        EXPECT_EQ(r.left, frameX);
        EXPECT_EQ(r.top, frameY - ((k.style & WS_THICKFRAME) ? 0 : 1));
        EXPECT_EQ(r.Height(), ::GetSystemMetrics(SM_CYSIZE));
        const int d = ((k.style & WS_MAXIMIZEBOX) ? 1 : 0) + ((k.style & WS_MINIMIZEBOX) ? 1 : 0);
        EXPECT_EQ(r.right, 400 - button - 1 + border - k.buttonsRight * button - (d > 0 ? 1 : 0)) << k.style;
    }
}

// Alignment 0 starts the text three pixels into the caption, 1 centres it in the room from there to the
// right edge, any other value puts it against the right edge.
TEST_F(GradientCaptionTest, TheTextIsPlacedLeftCentredOrRightByTheAlignment) {
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Receiver - Log", WS_OVERLAPPED | WS_CAPTION, CRect(0, 0, 400, 100)));
    CFont italic;
    CFont normal;
    ASSERT_TRUE(SECGradientCaption::CreateCaptionFont(italic, TRUE));
    ASSERT_TRUE(SECGradientCaption::CreateCaptionFont(normal, FALSE));
    CWindowDC screen(nullptr);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
    CFont* oldFont = dc.SelectObject(&italic);
    const int textWidth = dc.GetTextExtent(CString(u"Receiver ")).cx;
    dc.SelectObject(&normal);
    const int width = 300;
    const int room = width - 3 - textWidth - dc.GetTextExtent(CString(u"- Log")).cx;
    dc.SelectObject(oldFont);
    ASSERT_GT(room, 20);
    const int height = ::GetSystemMetrics(SM_CYSIZE);
    // The leftmost column holding text (white: the caption is drawn inactive, its fill not white).
    auto firstTextColumn = [&](int alignment) {
        CBitmap bitmap;
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, height));
        CBitmap* old = dc.SelectObject(&bitmap);
        SECGradientCaption::Draw(&dc, CRect(0, 0, width, height), frame, FALSE, alignment, italic, normal);
        int column = -1;
        for (int x = 0; x < width && column < 0; ++x) {
            for (int y = 0; y < height; ++y) {
                if (dc.GetPixel(x, y) == RGB(255, 255, 255)) {
                    column = x;
                    break;
                }
            }
        }
        dc.SelectObject(old);
        return column;
    };
    const int left = firstTextColumn(0);
    ASSERT_GE(left, 3);
    EXPECT_EQ(firstTextColumn(1) - left, room / 2);
    EXPECT_EQ(firstTextColumn(2) - left, room);
    EXPECT_EQ(firstTextColumn(7) - left, room);
    frame->DestroyWindow();
}

} // namespace
