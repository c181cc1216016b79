// The gradient caption: bands of the fill, the text split at the hyphen, the caption rectangle, and the
// whole caption as drawn call by call.
#include "DrawnFills.h"
#include "platform/framework/FrameworkTestSupport.h"

#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CGdiObject.h"
#include "toolkit/captions/SECGradientCaption.h"

#include <algorithm>
#include <string>
#include <vector>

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

// A solid icon of one colour, 16 pixels square.
HICON SolidIcon(COLORREF colour) {
    const uint8_t mask[32] = {}; // all drawn
    std::vector<DWORD> pixels(16 * 16,
                              (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
    HBITMAP maskBitmap = ::CreateBitmap(16, 16, 1, 1, mask);
    HBITMAP colourBitmap = ::CreateBitmap(16, 16, 1, 32, pixels.data());
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    HICON icon = ::CreateIconIndirect(&info);
    ::DeleteObject(maskBitmap);
    ::DeleteObject(colourBitmap);
    return icon;
}

// A text drawn, with the font and colours in force when it was.
struct DrawnText {
    std::u16string text;
    CRect rect;
    long long format = 0;
    bool italic = false;
    long long colour = -1;
    long long bkMode = -1;
};

std::vector<DrawnText> DrawnTexts(const testsupport::DrawingLog& log) {
    std::vector<DrawnText> out;
    bool italic = false;
    long long colour = -1;
    long long bkMode = -1;
    for (const GdiRecord& r : log.Records()) {
        if (r.op == "SelectFont") {
            italic = r.args[3] != 0;
        } else if (r.op == "SetTextColor") {
            colour = r.args[0];
        } else if (r.op == "SetBkMode") {
            bkMode = r.args[0];
        } else if (r.op == "DrawText") {
            out.push_back({r.text,
                           CRect(static_cast<int>(r.args[0]), static_cast<int>(r.args[1]),
                                 static_cast<int>(r.args[2]), static_cast<int>(r.args[3])),
                           r.args[4], italic, colour, bkMode});
        }
    }
    return out;
}

// A caption drawn call by call, active and inactive: with a system menu, the icon cell at the left filled
// black (active) or in the inactive caption colour, the class's small icon in it 2 pixels in from the left
// and 1 from top and bottom; after the cell, the gradient from black to the active caption colour a pixel
// taller than the caption, or the inactive caption colour. The text starts 3 pixels after the cell, white
// and transparent: the part before the hyphen italic, the rest after it in the normal font (inactive, in the
// inactive caption text colour), each single-line, centred vertically and ended with an ellipsis.
TEST_F(GradientCaptionTest, TheCaptionIsDrawnCallByCallActiveAndInactive) {
    const HICON large = SolidIcon(RGB(0, 0, 255));
    const HICON small = SolidIcon(RGB(255, 0, 0));
    ASSERT_TRUE(large && small);
    const CString className = AfxRegisterWndClass(0, nullptr, nullptr, large);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(className, u"Receiver - Log", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                              CRect(0, 0, 400, 100)));
    ::SetClassLongPtrW(frame->m_hWnd, GCLP_HICONSM, reinterpret_cast<LONG_PTR>(small));
    const int cx = ::GetSystemMetrics(SM_CXSIZE);
    const int cy = ::GetSystemMetrics(SM_CYSIZE);
    ASSERT_LT(cx, 30) << "the small icon's case";
    const int width = 300;
    CFont italic;
    CFont normal;
    ASSERT_TRUE(SECGradientCaption::CreateCaptionFont(italic, TRUE));
    ASSERT_TRUE(SECGradientCaption::CreateCaptionFont(normal, FALSE));
    CWindowDC screen(nullptr);
    const COLORREF activeCaption = ::GetSysColor(COLOR_ACTIVECAPTION);
    const COLORREF inactiveCaption = ::GetSysColor(COLOR_INACTIVECAPTION);
    const COLORREF inactiveText = ::GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
    for (const BOOL active : {TRUE, FALSE}) {
        SCOPED_TRACE(active ? "active" : "inactive");
        testsupport::DrawingLog log;
        CDC dc;
        ASSERT_TRUE(dc.CreateCompatibleDC(&screen));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, width, cy + 1));
        CBitmap* old = dc.SelectObject(&bitmap);
        CFont* oldFont = dc.SelectObject(&italic);
        const int firstWidth = dc.GetTextExtent(CString(u"Receiver ")).cx;
        dc.SelectObject(oldFont);
        log.Clear();
        SECGradientCaption::Draw(&dc, CRect(0, 0, width, cy), frame, active, 0, italic, normal);

        const std::vector<toolkittest::DrawnFill> fills = toolkittest::DrawnFills(log);
        ASSERT_GE(fills.size(), 2u) << log.Dump();
        EXPECT_EQ(fills[0],
                  (toolkittest::DrawnFill{CRect(0, 0, cx, cy), active ? RGB(0, 0, 0) : inactiveCaption}));
        if (active) {
            ASSERT_EQ(fills.size(), 1u + SECGradientCaption::kSteps) << log.Dump();
            const int step = (width - cx) / SECGradientCaption::kSteps;
            EXPECT_EQ(fills[1], (toolkittest::DrawnFill{CRect(cx, 0, cx + step + 1, cy + 1), RGB(0, 0, 0)}));
            const toolkittest::DrawnFill& last = fills.back();
            EXPECT_EQ(last.rect, CRect(cx + (SECGradientCaption::kSteps - 1) * step, 0, width, cy + 1));
            auto towards = [&](int end) {
                return std::min(
                    (SECGradientCaption::kSteps - 1) * ((end * 256) / SECGradientCaption::kSteps) >> 8, end);
            };
            EXPECT_EQ(last.colour, RGB(towards(GetRValue(activeCaption)), towards(GetGValue(activeCaption)),
                                       towards(GetBValue(activeCaption))));
        } else {
            ASSERT_EQ(fills.size(), 2u) << log.Dump();
            EXPECT_EQ(fills[1], (toolkittest::DrawnFill{CRect(cx, 0, width, cy), inactiveCaption}));
        }
        EXPECT_TRUE(log.Has("DrawIconEx(2,1," + std::to_string(cx - 2) + "," + std::to_string(cy - 2) + "," +
                            std::to_string(DI_NORMAL) + ")"))
            << log.Dump();
        EXPECT_EQ(dc.GetPixel(cx / 2, cy / 2), RGB(255, 0, 0)) << "the small icon";

        const std::vector<DrawnText> texts = DrawnTexts(log);
        ASSERT_EQ(texts.size(), 2u) << log.Dump();
        const int left = cx + 3;
        EXPECT_EQ(texts[0].text, u"Receiver ");
        EXPECT_EQ(texts[0].rect, CRect(left, 0, width, cy));
        EXPECT_TRUE(texts[0].italic);
        EXPECT_EQ(texts[0].colour, static_cast<long long>(RGB(255, 255, 255)));
        EXPECT_EQ(texts[1].text, u"- Log");
        EXPECT_EQ(texts[1].rect, CRect(left + firstWidth, 0, width, cy));
        EXPECT_FALSE(texts[1].italic);
        EXPECT_EQ(texts[1].colour, static_cast<long long>(active ? RGB(255, 255, 255) : inactiveText));
        for (const DrawnText& t : texts) {
            EXPECT_EQ(t.format, static_cast<long long>(format));
            EXPECT_EQ(t.bkMode, TRANSPARENT);
        }
        dc.SelectObject(old);
    }
    frame->DestroyWindow();
    ::DestroyIcon(large);
    ::DestroyIcon(small);
}

} // namespace
