/*
 * Checks the shared drawing services and their neighbours: breaking, aligning, shortening and
 * hit-testing text, fills, frames and button edges, patterns, colour counts, choice-list texts and
 * the built-in pictures. Most tests draw through a device context that logs its calls, then
 * compare the logged texts, fills or edges with positions worked out from the font's measures, and
 * clear the log between drawings. Others draw real pixels or read resource bytes. The rotated-text
 * test swaps an object in the library-wide state and has to put the former one back.
 */
#include "grid/base/GridChoiceList.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridFeatureInterfaces.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/base/GlobalMemory.h"
#include "platform/display/InputApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CGdiObject.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/grid/LoggedDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using gridtest::LoggedDC;

// Gives each test a new logging device context and the library's shared services object, which the
// fixture doesn't own. Sizes are given in character widths and line heights, so that expectations
// hold whatever the font measures.
class DrawingServicesTest : public ::testing::Test {
protected:
    std::vector<std::u16string> Lines(LPCTSTR text, int widthChars, int heightLines, UINT format) {
        RECT rect{0, 0, widthChars * dc.charWidth, heightLines * dc.lineHeight};
        int starts[32];
        int lengths[32];
        // CalcLines fills two parallel arrays with the start and length of each line and returns
        // how many it found; 32 is the room in both. A length of -1 means that the text runs to
        // its terminator.
        const int count = services->CalcLines(&dc, text, -1, rect, format, starts, lengths, 32);
        std::vector<std::u16string> out;
        for (int i = 0; i < count; ++i) {
            out.emplace_back(text + starts[i], static_cast<size_t>(lengths[i]));
        }
        return out;
    }

    LoggedDC dc;
    CGXDrawingAndFormatting* services = GetDrawingAndFormatting();
};

TEST_F(DrawingServicesTest, LineBreakingTable) {
    using L = std::vector<std::u16string>;
    struct Case {
        const char16_t* text;
        int widthChars;
        int heightLines;
        UINT format;
        L lines;
    };
    // A blank at a break stays with the line before it and doesn't count against the width: in
    // five characters, "ab cd ef" gives "ab cd " with six. A line end, by contrast, belongs to
    // neither line. Single-line format stops after the first line and drops the rest.
    const Case cases[] = {
        {u"ab cd", 2, 3, kTextWordBreak, L{u"ab ", u"cd"}},
        {u"ab cd", 2, 3, kTextSingleLine, L{u"ab "}}, // cut to what fits
        {u"ab cd ef", 5, 3, kTextWordBreak, L{u"ab cd ", u"ef"}},
        {u"abcdef", 3, 3, kTextWordBreak, L{u"abc", u"def"}}, // a word wider than a line is cut
        {u"ab\r\ncd", 9, 3, kTextWordBreak, L{u"ab", u"cd"}},
        {u"ab\r\n", 9, 3, kTextWordBreak, L{u"ab", u""}}, // a final line end adds an empty line
        {u"ab\ncd", 9, 3, kTextSingleLine, L{u"ab"}},
        {u"ab cd ef gh", 2, 2, kTextWordBreak, L{u"ab ", u"cd "}}, // as many lines as the height holds
        {u"  ab", 9, 3, kTextWordBreak, L{u"  ab"}},        // leading blanks belong to the line
        {u"", 9, 3, kTextWordBreak, L{u""}},
        {u"ab cde", 4, 3, kTextWordBreak, L{u"ab ", u"cde"}}, // a line breaks before a word that does not fit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, c.widthChars, c.heightLines, c.format), c.lines)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
    // Under about 1.33 line heights: exactly one line.
    RECT low{0, 0, 2 * dc.charWidth, dc.lineHeight * 5 / 4};
    EXPECT_EQ(services->CalcLineCount(&dc, u"ab cd", -1, low.left, low.top, low.right, low.bottom, kTextWordBreak),
              1);
}

TEST_F(DrawingServicesTest, AlignmentPlacesLinesAndMovesTheBlock) {
    const int width = 10 * dc.charWidth;
    const int height = 3 * dc.lineHeight;
    // The rectangle starts at (5, 7), not at the origin, so that a forgotten offset would show in
    // the positions.
    services->DrawText(&dc, u"ab", -1, 5, 7, 5 + width, 7 + height, kTextRight | kTextVCenter | kTextSingleLine,
                       nullptr);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].x, 5 + width - 2 * dc.charWidth);
    const int blockBottom = 7 + dc.metrics.tmHeight + 1;
    // The block is laid out from the top, then moved down by half of what is left below it,
    // external leading included. With a tmHeight of 16, no leading and a height of 48, the block
    // ends at 24 and moves by (55 - 24) / 2 = 15, to 22.
    EXPECT_EQ(dc.Texts()[0].y, 7 + (7 + height + dc.metrics.tmExternalLeading - blockBottom) / 2);

    dc.Clear();
    services->DrawText(&dc, u"ab", -1, 5, 7, 5 + width, 7 + height, kTextCenter | kTextBottom | kTextSingleLine,
                       nullptr);
    EXPECT_EQ(dc.Texts()[0].x, 5 + (width - 2 * dc.charWidth) / 2);
    // At the bottom the leading isn't added: the block, one pixel higher than tmHeight, ends
    // exactly on the rectangle's lower edge.
    EXPECT_EQ(dc.Texts()[0].y, 7 + height - (dc.metrics.tmHeight + 1));
}

TEST_F(DrawingServicesTest, EllipsisKinds) {
    const int width = 6 * dc.charWidth;
    // Six characters of room hold three letters and three dots.
    services->DrawTextEllipsis(&dc, u"abcdefghijkl", -1, 0, 0, width, dc.lineHeight, kTextSingleLine, nullptr,
                               kEllipsisDots);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, u"abc...");

    dc.Clear();
    services->DrawTextEllipsis(&dc, u"abc", -1, 0, 0, width, dc.lineHeight, kTextSingleLine, nullptr,
                               kEllipsisDots);
    EXPECT_EQ(dc.Texts()[0].text, u"abc") << "a text that fits is written as it is";

    dc.Clear();
    services->DrawTextEllipsis(&dc, u"abcdefghijkl", -1, 0, 0, 2 * dc.charWidth, dc.lineHeight, kTextSingleLine,
                               nullptr, kEllipsisDots);
    EXPECT_EQ(dc.Texts()[0].text, u"a.") << "down to one character, then the dots shrink";

    dc.Clear();
    // The second line would hold "ef gh", but more text follows it, so it is cut to two letters to
    // make room for the dots within five characters.
    services->DrawTextEllipsis(&dc, u"ab cd ef gh ij", -1, 0, 0, 5 * dc.charWidth, 2 * dc.lineHeight,
                               kTextWordBreak, nullptr, kEllipsisDots);
    ASSERT_EQ(dc.Texts().size(), 2u);
    EXPECT_EQ(dc.Texts()[0].text, u"ab cd ") << "lines with room below stay";
    EXPECT_EQ(dc.Texts()[1].text, u"ef...") << "the last visible line ends in dots";

    dc.Clear();
    // Eight digits don't fit in six places, and a cut number would read as a different one, so the
    // width is filled with "#" instead.
    services->DrawTextEllipsis(&dc, u"12345678", -1, 0, 0, width, dc.lineHeight, kTextSingleLine, nullptr,
                               kEllipsisPound);
    EXPECT_EQ(dc.Texts()[0].text, u"######");
}

// A line is laid out in the rectangle's width and one pixel more; a line that then reaches past the left edge
// (right-aligned) starts at the left edge.
TEST_F(DrawingServicesTest, ALineMayTakeOnePixelMoreThanTheWidthButStartsAtTheLeft) {
    const int left = 10;
    // The text is one pixel wider than the rectangle. Aligned right, it would start at 10 + 3c - 1
    // - 3c = 9, where c is the character width, and is brought back to 10.
    services->DrawText(&dc, u"abc", -1, left, 0, left + 3 * dc.charWidth - 1, dc.lineHeight,
                       kTextRight | kTextSingleLine, nullptr);
    ASSERT_EQ(dc.Texts().size(), 1u);
    EXPECT_EQ(dc.Texts()[0].text, u"abc");
    EXPECT_EQ(dc.Texts()[0].x, left);
}

// A character wider than its rectangle: written at the left edge, moved left to end at the clip rectangle's
// right edge, or, wider than the clip rectangle too, written clipped to it. A value too wide for a cell whose
// "#" does not fit either is one "#" clipped to the cell.
TEST_F(DrawingServicesTest, ACharacterWiderThanItsRectangleKeepsWithinTheClip) {
    const int c = dc.charWidth;
    struct Case {
        const char* what;
        const char16_t* text;
        int ellipsis;
        CRect rect, clip;
        std::vector<std::string> calls;
    };
    const auto textOut = [](int x, const char* text) {
        return "TextOut(" + std::to_string(x) + ",0,0,\"" + text + "\")";
    };
    // The clip is narrowed between SaveDC and RestoreDC, so that it holds for this one text only.
    const auto clipped = [&](const CRect& clip, int x, const char* text) {
        return std::vector<std::string>{"SaveDC(1)",
                                        "IntersectClipRect(" + std::to_string(clip.left) + "," +
                                            std::to_string(clip.top) + "," + std::to_string(clip.right) + "," +
                                            std::to_string(clip.bottom) + ")",
                                        textOut(x, text), "RestoreDC(1)"};
    };
    const CRect narrow(10, 0, 10 + c / 2, dc.lineHeight);
    // In the second case the character would run from 10 to 10 + c while the clip ends at 10 + c -
    // 2, so it moves two pixels left, to 8. That works only because the clip begins at 0; in the
    // last two cases it begins at 10, and the character is clipped instead.
    const Case cases[] = {
        {"room in the clip right of it", u"W", kEllipsisNone, narrow, CRect(0, 0, 100, 40), {textOut(10, "W")}},
        {"the clip ends soon after it", u"W", kEllipsisNone, narrow, CRect(0, 0, 10 + c - 2, 40),
         {textOut(10 - 2, "W")}},
        {"wider than the clip", u"W", kEllipsisNone, narrow, CRect(10, 0, 10 + c / 2, 40),
         clipped(CRect(10, 0, 10 + c / 2, 40), 10, "W")},
        {"no # fits", u"123", kEllipsisPound, narrow, CRect(10, 0, 10 + c / 2, 40),
         clipped(CRect(10, 0, 10 + c / 2, 40), 10, "#")},
    };
    for (const Case& k : cases) {
        dc.Clear();
        services->DrawTextEllipsis(&dc, k.text, -1, k.rect.left, k.rect.top, k.rect.right, k.rect.bottom,
                                   kTextSingleLine, &k.clip, k.ellipsis);
        std::vector<std::string> calls;
        // The whole log is compared, not just the texts, so a needless clip in the first two cases
        // would fail as well.
        for (const GdiRecord& r : dc.Log().Records()) {
            calls.push_back(GdiFormatRecord(r));
        }
        EXPECT_EQ(calls, k.calls) << k.what;
    }
}

TEST_F(DrawingServicesTest, HitTesting) {
    const int left = 10;
    // Answers are indexes into the whole text, line feed included: "abcd" has 0 to 3, the line
    // feed 4, and "ef" starts at 5. A point that hits no line gives -1.
    const auto hit = [&](int x, int y) {
        return services->HitTestText(&dc, u"abcd\nef", -1, left, 0, left + 20 * dc.charWidth, 3 * dc.lineHeight,
                                     kTextWordBreak, x, y);
    };
    EXPECT_EQ(hit(left + 2 * dc.charWidth + 1, 1), 2);
    EXPECT_EQ(hit(left + 1, dc.lineHeight + 1), 5) << "second line starts after the line feed";
    EXPECT_EQ(hit(left + 4 * dc.charWidth + 1, 1), 4) << "just past the end: after the last character";
    EXPECT_EQ(hit(left + 10 * dc.charWidth, 1), -1);
    EXPECT_EQ(hit(left, 10 * dc.lineHeight), -1);
}

TEST_F(DrawingServicesTest, FillsAndFrames) {
    // A high byte like this one marks a system colour instead of an RGB value; the index is the
    // distance from 0xFE.
    FillRectColor(&dc, RECT{1, 2, 3, 4}, 0xF0000000u);
    ASSERT_EQ(dc.Fills().size(), 1u);
    EXPECT_EQ(dc.Fills()[0].color, GridSysColorCache::GetColor(14)) << "0xFE - 0xF0";

    dc.Clear();
    const COLORREF before = dc.GetBkColor();
    services->Draw3dFrame(&dc, 0, 0, 10, 8, 2, RGB(255, 255, 255), RGB(0, 0, 0));
    // Two rings of four sides each. Within a ring the light colour comes first and the dark one
    // last, so entry 4 opens the second ring.
    ASSERT_EQ(dc.Fills().size(), 8u);
    EXPECT_EQ(dc.Fills()[0].color, RGB(255, 255, 255));
    EXPECT_EQ(dc.Fills()[3].color, RGB(0, 0, 0));
    EXPECT_EQ(dc.Fills()[4].rect.left, 1) << "the second ring lies inside the first";
    EXPECT_EQ(dc.Fills()[6].rect.right, 10) << "the bottom edge reaches one past the right";
    // The caller's background colour must come through the fills unchanged.
    EXPECT_EQ(dc.GetBkColor(), before);
}

// Button frames: an outer edge (a mono one raised, a flat one pressed) and the sunken edge of a pressed
// button; an edge rectangle drawn all round, or only taken off the rectangle.
TEST_F(DrawingServicesTest, ButtonFramesAndEdgeRectangles) {
    struct Case {
        BOOL outer, pressed;
        std::vector<std::string> calls;
    };
    const std::string outerRaised = "DrawEdge(0,0,40,20," + std::to_string(BDR_RAISEDOUTER | BDR_SUNKENOUTER) + "," +
                                    std::to_string(BF_RECT | BF_ADJUST | BF_MONO) + ")";
    const std::string outerPressed = "DrawEdge(0,0,40,20," + std::to_string(BDR_RAISEDINNER | BDR_SUNKENINNER) +
                                     "," + std::to_string(BF_RECT | BF_ADJUST | BF_FLAT) + ")";
    // BF_ADJUST makes DrawEdge shrink the rectangle it is given, so after an outer edge the sunken
    // one starts one pixel further in. Without an outer edge it takes the full rectangle, as in
    // the next string.
    const std::string sunken = "DrawEdge(1,1,39,19," + std::to_string(EDGE_SUNKEN) + "," +
                               std::to_string(BF_RECT | BF_ADJUST) + ")";
    const std::string sunkenAlone = "DrawEdge(0,0,40,20," + std::to_string(EDGE_SUNKEN) + "," +
                                    std::to_string(BF_RECT | BF_ADJUST) + ")";
    for (const Case& c : {Case{TRUE, FALSE, {outerRaised}}, Case{TRUE, TRUE, {outerPressed, sunken}},
                          Case{FALSE, TRUE, {sunkenAlone}}, Case{FALSE, FALSE, {}}}) {
        dc.Clear();
        // Set up anew for each case, so that no frame starts from a rectangle already narrowed by
        // the one before.
        RECT rect{0, 0, 40, 20};
        services->DrawButtonFrame(&dc, rect, c.outer, c.pressed);
        std::vector<std::string> calls;
        for (const GdiRecord& r : dc.Log().Of("DrawEdge")) {
            calls.push_back(GdiFormatRecord(r));
        }
        EXPECT_EQ(calls, c.calls) << c.outer << c.pressed;
    }
    dc.Clear();
    RECT edge{0, 0, 40, 20};
    DrawEdgeRect(&dc, edge, EDGE_RAISED, FALSE);
    DrawEdgeRect(&dc, edge, EDGE_RAISED, TRUE);
    ASSERT_EQ(dc.Log().Count("DrawEdge"), 2);
    // Argument 5 holds the flags, after the four sides and the edge kind. FALSE draws the edge
    // without adjusting, TRUE adjusts without drawing.
    EXPECT_EQ(dc.Log().Of("DrawEdge")[0].args[5], BF_RECT);
    EXPECT_EQ(dc.Log().Of("DrawEdge")[1].args[5], BF_ADJUST);
}

// Lines higher than 19 pixels are written one pixel closer than their height.
TEST_F(DrawingServicesTest, TallLinesStepOnePixelLess) {
    CFont tall;
    // A negative height asks for the height of the characters without internal leading, so the
    // line comes out at least that high; the assertion below makes sure it is over 19.
    tall.CreateFont(-22, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH, u"Courier New");
    CFont* old = dc.SelectObject(&tall);
    TEXTMETRICW metrics{};
    dc.GetTextMetricsW(&metrics);
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    ASSERT_GT(lineHeight, 19);
    services->DrawText(&dc, u"a\nb", -1, 0, 0, 200, 5 * lineHeight, kTextWordBreak, nullptr);
    // The font is taken out of the device context before it goes out of scope at the end of the
    // test.
    dc.SelectObject(old);
    ASSERT_EQ(dc.Texts().size(), 2u);
    EXPECT_EQ(dc.Texts()[1].y - dc.Texts()[0].y, lineHeight - 1);
}

// A point left of a line or past its end counts within a third of the widest character, and no further.
TEST_F(DrawingServicesTest, HitToleranceIsAThirdOfTheWidestCharacter) {
    const int left = 30;
    const int tolerance = dc.metrics.tmMaxCharWidth / 3;
    ASSERT_GT(tolerance, 0);
    const auto hit = [&](int x) {
        return services->HitTestText(&dc, u"abcd", -1, left, 0, left + 20 * dc.charWidth, dc.lineHeight,
                                     kTextSingleLine, x, 1);
    };
    const int end = left + 4 * dc.charWidth;
    // Each side is tried at the last pixel that still counts and at the first that doesn't. A hit
    // left of the line gives 0, one past its end gives 4, the place after the last character.
    EXPECT_EQ(hit(left - tolerance), 0);
    EXPECT_EQ(hit(left - tolerance - 1), -1);
    EXPECT_EQ(hit(end + tolerance), 4);
    EXPECT_EQ(hit(end + tolerance + 1), -1);
}

// An empty caption still gets a focus frame, as wide as one for "--".
TEST_F(DrawingServicesTest, EmptyCaptionGetsAFocusFrameSizedForTwoDashes) {
    services->DrawButtonText(&dc, 0, 0, 200, 3 * dc.lineHeight, TRUE, u"", kTextSingleLine);
    EXPECT_TRUE(dc.Texts().empty());
    EXPECT_TRUE(dc.Log().Has("SetBkMode(1)")) << "a caption is written on the face, transparent";
    // The four fills are the sides of the focus frame, the top one first.
    ASSERT_EQ(dc.Fills().size(), 4u);
    // The top line runs from 2 pixels in to 1 pixel short of the measured width plus 3 on each side.
    EXPECT_EQ(dc.Fills()[0].rect.right - dc.Fills()[0].rect.left, 2 * dc.charWidth + 6 - 3);
}

TEST_F(DrawingServicesTest, InvertingStaysWithinTheClip) {
    // The ground is black, so an inverted pixel reads as white.
    dc.FillSolidRect(0, 0, 40, 40, RGB(0, 0, 0));
    // The two rectangles share only (5,5) to (10,10), so (2, 2) lies in the rectangle but outside
    // the clip and stays black.
    InvertClippedRect(&dc, RECT{0, 0, 10, 10}, RECT{5, 5, 20, 20});
    EXPECT_EQ(dc.Pixel(2, 2), RGB(0, 0, 0));
    EXPECT_EQ(dc.Pixel(7, 7), RGB(255, 255, 255));
    InvertClippedRect(&dc, RECT{20, 20, 30, 30}, RECT{0, 0, 0, 0}); // no clip: all of it
    EXPECT_EQ(dc.Pixel(21, 21), RGB(255, 255, 255));
    InvertClippedRect(&dc, RECT{30, 30, 35, 35}, RECT{0, 0, 5, 5}); // apart: nothing
    EXPECT_EQ(dc.Pixel(31, 31), RGB(0, 0, 0));
}

// Each pattern's eight rows, top first, bit 7 leftmost; none past the last pattern.
// Turned text is drawn by the library's rotated-text object, which gets every argument and gives the answer;
// without one nothing is drawn and the answer is 0.
struct RecordedRotation : CGXAbstractDrawRotatedTextImp {
    int DrawRotatedText(CDC* dc, LPCTSTR text, int length, int left, int top, int right, int bottom,
                        UINT format, LONG orientation, const RECT* clip) override {
        // The text is copied, but the clip and the device context are kept as bare pointers, so
        // that the test can check that the very same objects were passed on.
        seen = {dc, std::u16string(text), length, CRect(left, top, right, bottom), format, orientation, clip};
        // An answer other than 0, so that a result handed through can be told from "nothing
        // drawn".
        return 17;
    }
    struct {
        CDC* dc;
        std::u16string text;
        int length;
        CRect rect;
        UINT format;
        LONG orientation;
        const RECT* clip;
    } seen{};
};

TEST_F(DrawingServicesTest, RotatedTextGoesToTheLibrarysObjectAndWithoutOneDrawsNothing) {
    // A reference to the library's own pointer: assigning to it changes the object for the whole
    // program, which is why the installed one is remembered first.
    CGXAbstractDrawRotatedTextImp*& slot = GridLibraryState::Instance().drawRotatedTextImp;
    CGXAbstractDrawRotatedTextImp* const installed = slot;
    slot = nullptr;
    const CRect clip(1, 2, 30, 40);
    EXPECT_EQ(services->DrawRotatedText(&dc, u"up", 2, 0, 0, 50, 60, kTextCenter, 900, &clip), 0);
    EXPECT_TRUE(dc.Texts().empty());

    RecordedRotation rotation;
    slot = &rotation;
    EXPECT_EQ(services->DrawRotatedText(&dc, u"up", 2, 3, 4, 50, 60, kTextCenter, 900, &clip), 17);
    // Put back before the checks, since the recording object is local and the library must not
    // keep a pointer to it once the test ends. The checks up to here are EXPECTs, which don't
    // leave the test early.
    slot = installed;
    EXPECT_EQ(rotation.seen.dc, &dc);
    EXPECT_EQ(rotation.seen.text, u"up");
    EXPECT_EQ(rotation.seen.length, 2);
    EXPECT_EQ(rotation.seen.rect, CRect(3, 4, 50, 60));
    EXPECT_EQ(rotation.seen.format, static_cast<UINT>(kTextCenter));
    EXPECT_EQ(rotation.seen.orientation, 900);
    EXPECT_EQ(rotation.seen.clip, &clip);
}

TEST(PatternBitmapTest, RowsOfThePatterns) {
    struct Case {
        int index;
        BYTE rows[8];
    } cases[] = {
        {0, {0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11}},
        {20, {0xFE, 0xFF, 0xFB, 0xFF, 0xEF, 0xFF, 0xBF, 0xFF}},
        {40, {0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        CBitmap* bitmap = GetDrawingAndFormatting()->GetPatternBitmap(c.index);
        ASSERT_NE(bitmap, nullptr) << c.index;
        // Rows of a one-bit bitmap are padded to 16 bits, so eight pixels take a WORD. The pixels
        // are in its first byte, which is the low one here, hence the mask.
        WORD bits[8] = {};
        ASSERT_EQ(bitmap->GetBitmapBits(sizeof bits, bits), sizeof bits);
        for (int row = 0; row < 8; ++row) {
            EXPECT_EQ(bits[row] & 0xFF, c.rows[row]) << "pattern " << c.index << ", row " << row;
        }
    }
    // Indexes run from 0, so the count itself is the first one without a pattern.
    EXPECT_EQ(GetDrawingAndFormatting()->GetPatternBitmap(CGXDrawingAndFormatting::kPatternCount), nullptr);
}

TEST(DibColorCountTest, ColoursUsedOrByDepth) {
    const struct {
        DWORD used;
        WORD bits;
        int colours;
    } cases[] = {{0, 1, 2}, {0, 4, 16}, {0, 8, 256}, {0, 24, 0}, {7, 8, 7}};
    for (const auto& c : cases) {
        BITMAPINFOHEADER header{};
        header.biClrUsed = c.used;
        header.biBitCount = c.bits;
        EXPECT_EQ(DibColorCount(header), c.colours) << c.used << " " << c.bits;
    }
}

// A focused button's caption gets its frame around the letters, never across them: in a button as high as
// the text or barely higher (the satellites grid's sort buttons), as in a roomy one.
TEST(ButtonTextTest, TheFocusFrameGoesAroundTheCaption) {
    const COLORREF white = RGB(255, 255, 255);
    CFont font;
    font.CreateFont(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, u"Arial");
    constexpr int kWidth = 40;
    for (const int height : {9, 11, 13, 15, 17, 24}) {
        SCOPED_TRACE(height);
        // Draws the button on a fresh white bitmap and returns its pixels row by row. Called with
        // and without focus, it gives two pictures that differ only by the frame.
        const auto draw = [&](BOOL focus) {
            const HDC screen = ::GetDC(nullptr);
            CDC dc;
            dc.Attach(::CreateCompatibleDC(screen));
            CBitmap bitmap;
            // The bitmap is made to match the screen, not the new memory device context, which
            // starts out with a monochrome bitmap and would give a monochrome one.
            bitmap.Attach(::CreateCompatibleBitmap(screen, kWidth, height));
            ::ReleaseDC(nullptr, screen);
            CBitmap* oldBitmap = dc.SelectObject(&bitmap);
            CFont* oldFont = dc.SelectObject(&font);
            dc.FillSolidRect(0, 0, kWidth, height, white);
            GetDrawingAndFormatting()->DrawButtonText(&dc, 0, 0, kWidth, height, focus, u"El",
                                                      kTextCenter | kTextVCenter | kTextSingleLine);
            std::vector<COLORREF> pixels;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    pixels.push_back(dc.GetPixel(x, y));
                }
            }
            dc.SelectObject(oldFont);
            // The bitmap is declared after the device context and so destroyed first; it must no
            // longer be selected by then.
            dc.SelectObject(oldBitmap);
            return pixels;
        };
        const std::vector<COLORREF> plain = draw(FALSE);
        const std::vector<COLORREF> focused = draw(TRUE);
        // Starts inside out, with the left side at the width and the right at -1, so that the
        // first pixel of the caption sets all four sides. With no such pixel it stays empty, which
        // the assertion below catches.
        CRect ink(kWidth, height, -1, -1);
        for (int i = 0; i < kWidth * height; ++i) {
            if (plain[static_cast<size_t>(i)] != white) {
                // The index unfolds into a column and a row: 85 is column 5 of row 2. Right and
                // bottom get one more, because a rectangle excludes those sides.
                ink.left = std::min(ink.left, static_cast<LONG>(i % kWidth));
                ink.right = std::max(ink.right, static_cast<LONG>(i % kWidth + 1));
                ink.top = std::min(ink.top, static_cast<LONG>(i / kWidth));
                ink.bottom = std::max(ink.bottom, static_cast<LONG>(i / kWidth + 1));
            }
        }
        ASSERT_FALSE(ink.IsRectEmpty()) << "no caption drawn";
        int frame = 0;
        int across = 0;
        for (int i = 0; i < kWidth * height; ++i) {
            if (focused[static_cast<size_t>(i)] != plain[static_cast<size_t>(i)]) {
                ++frame;
                across += ink.PtInRect(CPoint(i % kWidth, i / kWidth)) ? 1 : 0;
            }
        }
        // Without this check, a button that drew no frame at all would pass the next one.
        EXPECT_GT(frame, 0) << "no focus frame";
        EXPECT_EQ(across, 0) << "the frame crosses the letters, rows " << ink.top << " to " << ink.bottom;
    }
}

TEST(ChoiceListTest, LinesAndColumns) {
    CString text(u"a\r\nb");
    CString line;
    EXPECT_EQ(SplitFirstLine(text, line), 1);
    EXPECT_EQ(line, u"a");
    EXPECT_EQ(text, u"b");
    // The last line has no line end behind it: the call answers -1 but still hands the line over
    // and leaves the text empty.
    EXPECT_EQ(SplitFirstLine(text, line), -1);
    EXPECT_EQ(line, u"b");
    EXPECT_TRUE(text.IsEmpty());

    WCHAR buffer[8];
    // The limit of 7 leaves the eighth place of the buffer for the terminator. Columns count from
    // 0; one that doesn't exist gives an empty text, and a longer one is cut to the limit.
    EXPECT_EQ(std::u16string(GetTabColumnText(u"x\tyz\tw", 1, buffer, 7)), u"yz");
    EXPECT_EQ(std::u16string(GetTabColumnText(u"x\tyz", 3, buffer, 7)), u"");
    EXPECT_EQ(std::u16string(GetTabColumnText(u"abcdefghij", 0, buffer, 4)), u"abcd");

    const CString choices(u"Code\tName\r\n1\tAlpha\r\n2\tBeta\r\n");
    EXPECT_EQ(FindChoiceByColumn(u"al", 1, choices, TRUE, line, FALSE), 0);
    EXPECT_EQ(line, u"1\tAlpha");
    EXPECT_EQ(FindChoiceByColumn(u"al", 1, choices, TRUE, line, TRUE), -1) << "exact";
    EXPECT_TRUE(line.IsEmpty());
    EXPECT_EQ(FindChoiceByColumn(u"Beta", 1, choices, FALSE, line, TRUE), 2) << "the title counts";

    CString sorted(u"Title\r\nc\tZed\r\nb\talpha\r\na\tMid");
    // Sorts by the second column below the fixed title and ignores case: otherwise "alpha" would
    // come after "Zed". The result ends with a line end even though the input had none.
    SortChoiceLines(sorted, 1, TRUE);
    EXPECT_EQ(sorted, u"Title\r\nb\talpha\r\na\tMid\r\nc\tZed\r\n");
    // Without a title the first line is sorted like the others and ends up last.
    SortChoiceLines(sorted, 0, FALSE);
    EXPECT_EQ(sorted, u"a\tMid\r\nb\talpha\r\nc\tZed\r\nTitle\r\n");
}

} // namespace

namespace {

// The colour of a pixel of a 4-bit bottom-up packed DIB.
COLORREF DibPixel(const BYTE* dib, int x, int y) {
    const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const auto* colors = reinterpret_cast<const RGBQUAD*>(dib + header.biSize);
    const BYTE* bits = dib + header.biSize + DibColorCount(header) * sizeof(RGBQUAD);
    // Rows are padded to 4 bytes: 65 pixels take 260 bits, rounded up to 9 groups of 32, or 36
    // bytes.
    const int stride = ((header.biWidth * 4 + 31) / 32) * 4;
    // The bottom row is stored first, so row 0 is the last one in memory. Each byte holds two
    // pixels, the left one in its upper half.
    const BYTE pair = bits[(header.biHeight - 1 - y) * stride + x / 2];
    const RGBQUAD& c = colors[x % 2 == 0 ? pair >> 4 : pair & 0xF];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

TEST(GridPicturesTest, CheckBoxStripsHoldFiveBoxesInPlaceholderColours) {
    // Each strip is five boxes of 13 x 13 side by side, so box n starts at column 13 * n. The
    // points below add that start to a place within the box: 13, 26 and 52 are boxes 1, 2 and 4.
    for (const UINT id : {20024u, 20025u, 20026u}) {
        LPCWSTR name = MAKEINTRESOURCEW(id);
        HGLOBAL memory = LoadDibResource(DolivaFindResourceModule(name, RT_BITMAP), name);
        ASSERT_NE(memory, nullptr) << id;
        const auto* dib = static_cast<const BYTE*>(GlobalLock(memory));
        const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(dib);
        EXPECT_EQ(header.biWidth, 65);
        EXPECT_EQ(header.biHeight, 13);
        EXPECT_EQ(header.biBitCount, 4);
        EXPECT_EQ(DibColorCount(header), 16);
        EXPECT_EQ(DibPixel(dib, 6, 3), RGB(255, 0, 0)) << id << ": the unchecked box's window-coloured inside";
        EXPECT_EQ(DibPixel(dib, 13 + 3, 5), RGB(0, 0, 0)) << id << ": the checked box's mark";
        EXPECT_EQ(DibPixel(dib, 26 + 6, 3), RGB(192, 192, 192)) << id << ": the disabled box's face";
        EXPECT_EQ(DibPixel(dib, 52 + 3, 5), RGB(128, 128, 128)) << id << ": the indeterminate mark";
        GlobalUnlock(memory);
        GlobalFree(memory);
    }
    // A resource that doesn't exist gives null, with no block to free.
    EXPECT_EQ(LoadDibResource(nullptr, MAKEINTRESOURCEW(20099)), nullptr);
}

TEST(GridPicturesTest, ArrowAndSplitterCursor) {
    LPCWSTR arrow = MAKEINTRESOURCEW(20028);
    HGLOBAL memory = LoadDibResource(DolivaFindResourceModule(arrow, RT_BITMAP), arrow);
    ASSERT_NE(memory, nullptr);
    // The pointer is good only until the block is unlocked, so the pixels are read before that.
    // The block belongs to the caller.
    const auto* dib = static_cast<const BYTE*>(GlobalLock(memory));
    EXPECT_EQ(reinterpret_cast<const BITMAPINFOHEADER*>(dib)->biWidth, 7);
    EXPECT_EQ(DibPixel(dib, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(DibPixel(dib, 0, 3), RGB(192, 192, 192));
    EXPECT_EQ(DibPixel(dib, 3, 3), RGB(0, 0, 0));
    GlobalUnlock(memory);
    GlobalFree(memory);

    LPCWSTR splitter = MAKEINTRESOURCEW(20197);
    // A cursor is found under its group, from which LoadCursorW picks the fitting picture; that is
    // why the module is looked up with RT_GROUP_CURSOR.
    EXPECT_NE(LoadCursorW(DolivaFindResourceModule(splitter, RT_GROUP_CURSOR), splitter), nullptr);
}

} // namespace
