// Fonts and text: the classic faces, metrics in the GDI's terms, rotated output, formatted text.
#include "tests/platform/gdi/GdiTestSupport.h"

#include <cstring>
#include <string>

using namespace gditest;

namespace {

// Escapement is in tenths of a degree and is passed as the orientation too, so the characters turn
// with their baseline. A negative height asks for a character height, a positive one for a cell
// height. The caller owns the handle and usually gives it to UseFont.
HFONT Font(int height, const char16_t* face, int weight = FW_NORMAL, int escapement = 0, BYTE pitch = 0) {
    return CreateFontW(height, 0, escapement, escapement, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, face);
}

// Selects a font into a DC for the scope of a test.
class UseFont {
public:
    // Takes over the font, so a caller can pass a freshly made one without keeping the handle. The
    // DC is borrowed.
    UseFont(HDC dc, HFONT font) : dc_(dc), font_(font) { old_ = SelectObject(dc, font); }
    // The old font goes back first, because a font must not be deleted while a DC has it selected.
    // The DC must still exist here, so a UseFont is declared after its Canvas and is destroyed
    // before it.
    ~UseFont() {
        SelectObject(dc_, old_);
        DeleteObject(font_);
    }

private:
    HDC dc_;
    HFONT font_;
    // Whatever was selected before, put back by the destructor; nested or successive uses of one
    // DC therefore unwind in order.
    HGDIOBJ old_;
};

// Asks the DC which face it has, rather than reading back the LOGFONT, so a substituted name shows
// up. LF_FACESIZE counts the terminator as well.
std::u16string Face(HDC dc) {
    WCHAR buf[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, buf);
    return buf;
}

} // namespace

TEST(GdiFonts, ClassicFacesAnswerToTheirNames) {
    Canvas c(10, 10);
    const char16_t* faces[] = {u"Arial", u"Times New Roman", u"Courier New", u"MS Sans Serif", u"Symbol"};
    for (const char16_t* f : faces) {
        // The scope is one pass of the loop, so the DC has its former font again before the next
        // face is selected.
        UseFont use(c.dc(), Font(-12, f));
        EXPECT_EQ(Face(c.dc()), f);
    }
    // An unknown name still yields a usable font, and the DC reports the substitute's name instead
    // of the one asked for.
    UseFont unknown(c.dc(), Font(-12, u"No Such Face"));
    EXPECT_EQ(Face(c.dc()), u"DejaVu Sans");
}

// A character the face lacks comes from the fallback face, read only then; sizes and weights share their
// faces' files.
TEST(GdiFonts, MissingCharactersComeFromTheFallbackFace) {
    // Every pairing of weight and height is drawn, since fonts that share a face file could
    // otherwise spoil each other's size or fallback.
    for (const int weight : {FW_NORMAL, FW_BOLD}) {
        for (const int height : {-13, -20}) {
            // A check mark (not in Liberation Sans) beside a non-character, which no face has: the
            // missing-glyph box the first face draws for both without its fallback.
            Canvas mark(60, 40);
            Canvas box(60, 40);
            for (Canvas* c : {&mark, &box}) {
                UseFont use(c->dc(), Font(height, u"Arial", weight));
                TextOutW(c->dc(), 2, 2, c == &mark ? u"\u2713" : u"\uFFFF", 1);
                // The fallback supplies single glyphs; the DC must go on reporting the face that
                // was selected.
                EXPECT_EQ(Face(c->dc()), u"Arial");
            }
            EXPECT_LT(mark.Count(kWhite), mark.width() * mark.height()) << "the check mark is drawn";
            // Both canvases use the same font, size and position, so a different number of white
            // pixels means a different glyph was drawn.
            EXPECT_NE(mark.Count(kWhite), box.Count(kWhite)) << "and not as the missing-glyph box";
        }
    }
}

TEST(GdiFonts, MetricsFollowTheCharacterAndCellHeights) {
    Canvas c(10, 10);
    TEXTMETRICW tm{};
    {
        // Negative: character height (em) 13, the cell larger by the internal leading.
        UseFont use(c.dc(), Font(-13, u"Arial"));
        ASSERT_TRUE(GetTextMetricsW(c.dc(), &tm));
        // The cell is 15 high and the em 13, so the internal leading is 2.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
        EXPECT_EQ(tm.tmHeight, 15);
        EXPECT_EQ(tm.tmAveCharWidth, 6);
        EXPECT_EQ(tm.tmWeight, FW_NORMAL);
        EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    }
    {
        // Positive: cell height.
        UseFont use(c.dc(), Font(16, u"Arial"));
        // The same face with a positive 16 gives a cell of exactly 16, with the leading inside
        // that figure and not added to it.
        GetTextMetricsW(c.dc(), &tm);
        EXPECT_EQ(tm.tmHeight, 16);
    }
    {
        UseFont use(c.dc(), Font(-13, u"Arial", FW_BOLD));
        GetTextMetricsW(c.dc(), &tm);
        EXPECT_EQ(tm.tmWeight, FW_BOLD);
    }
}

// TMPF_FIXED_PITCH reads backwards: when the bit is set the font has variable pitch, and when it
// is clear the font is fixed. Each half also measures narrow and wide letters, so the flag is
// checked against the real widths.
TEST(GdiFonts, FixedPitchBitIsSetForVariablePitchFonts) {
    Canvas c(10, 10);
    TEXTMETRICW tm{};
    {
        UseFont use(c.dc(), Font(-12, u"Arial"));
        GetTextMetricsW(c.dc(), &tm);
        EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);
        // The high four bits hold the family, the low ones the pitch and technology flags, so the
        // two are masked apart.
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
        EXPECT_NE(tm.tmPitchAndFamily & TMPF_TRUETYPE, 0);
        SIZE i{};
        SIZE m{};
        GetTextExtentPoint32W(c.dc(), u"iiii", 4, &i);
        GetTextExtentPoint32W(c.dc(), u"MMMM", 4, &m);
        EXPECT_LT(i.cx, m.cx);
    }
    {
        UseFont use(c.dc(), Font(-12, u"Courier New"));
        GetTextMetricsW(c.dc(), &tm);
        EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_MODERN);
        SIZE i{};
        SIZE m{};
        GetTextExtentPoint32W(c.dc(), u"iiii", 4, &i);
        GetTextExtentPoint32W(c.dc(), u"MMMM", 4, &m);
        EXPECT_EQ(i.cx, m.cx);
        // In a fixed-pitch face each cell is as wide as the average, so four characters take four
        // times that width.
        EXPECT_EQ(i.cx, 4 * tm.tmAveCharWidth);
    }
}

TEST(GdiFonts, ExtentsAddUpAndCountCharacterExtra) {
    Canvas c(10, 10);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    SIZE whole{};
    GetTextExtentPoint32W(c.dc(), u"Hello", 5, &whole);
    int widths[5] = {};
    // Both ends of the range are included, so H to L fills all five entries of the array.
    ASSERT_TRUE(GetCharWidth32W(c.dc(), u'H', u'L', widths)); // H I J K L
    int sum = 0;
    // Each character is measured alone. The sum equals the extent of the whole word only if no
    // kerning is applied between letters.
    for (const char16_t ch : std::u16string(u"Hello")) {
        int w = 0;
        GetCharWidth32W(c.dc(), ch, ch, &w);
        sum += w;
    }
    EXPECT_EQ(whole.cx, sum);
    int fit = 0;
    int dx[5] = {};
    SIZE sz{};
    // The limit is one unit short of the whole word, so four characters fit. The array of running
    // widths is still filled for all five, and its last entry is the full width.
    ASSERT_TRUE(GetTextExtentExPointW(c.dc(), u"Hello", 5, whole.cx - 1, &fit, dx, &sz));
    EXPECT_EQ(fit, 4);
    EXPECT_EQ(dx[4], whole.cx);
    SetTextCharacterExtra(c.dc(), 2);
    SIZE spaced{};
    GetTextExtentPoint32W(c.dc(), u"Hello", 5, &spaced);
    // The extra is added after each character, the last one included: 5 times 2 is 10.
    EXPECT_EQ(spaced.cx, whole.cx + 10);
}

TEST(GdiText, TextOutAlignsOnTheReferencePoint) {
    Canvas c(120, 60);
    UseFont use(c.dc(), Font(-20, u"Arial"));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"HH", 2, &sz);
    // The red background makes the whole cell count as ink, so the exact placement can be checked
    // without knowing the shapes of the glyphs.
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), kRed);
    // With an opaque background the cell is exactly the text extent.
    TextOutW(c.dc(), 10, 5, u"HH", 2);
    EXPECT_EQ(c.Ink(), (RECT{10, 5, 10 + sz.cx, 5 + tm.tmHeight}));
    c.Clear(kWhite);
    SetTextAlign(c.dc(), TA_RIGHT | TA_BASELINE);
    TextOutW(c.dc(), 100, 40, u"HH", 2);
    // The reference point is now the right end of the baseline: the text reaches back by its
    // width, up by the ascent and down by the descent.
    EXPECT_EQ(c.Ink(), (RECT{100 - sz.cx, 40 - tm.tmAscent, 100, 40 + tm.tmDescent}));
    c.Clear(kWhite);
    SetTextAlign(c.dc(), TA_CENTER | TA_BOTTOM);
    TextOutW(c.dc(), 60, 50, u"HH", 2);
    // The half width is rounded down, and the right edge is counted from the left one. With a
    // width of 29 the box would run from 60 - 14 = 46 to 75, so an odd pixel falls on the right.
    EXPECT_EQ(c.Ink(), (RECT{60 - sz.cx / 2, 50 - tm.tmHeight, 60 - sz.cx / 2 + sz.cx, 50}));
}

TEST(GdiText, UpdateCpMovesTheCurrentPosition) {
    Canvas c(100, 30);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    // With this flag the text starts at the current position and the coordinates given to TextOut
    // are ignored, which is why (0, 0) is passed below.
    SetTextAlign(c.dc(), TA_UPDATECP);
    MoveToEx(c.dc(), 5, 5, nullptr);
    TextOutW(c.dc(), 0, 0, u"ab", 2);
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"ab", 2, &sz);
    POINT p{};
    GetCurrentPositionEx(c.dc(), &p);
    // The position moves on by the text's width and keeps its height, so a second call would
    // continue the line.
    EXPECT_EQ(p.x, 5 + sz.cx);
    EXPECT_EQ(p.y, 5);
}

TEST(GdiText, RotatedTextExtentBox) {
    Canvas c(100, 100);
    // 900 tenths of a degree is a quarter turn anticlockwise.
    UseFont use(c.dc(), Font(-20, u"Arial", FW_NORMAL, 900));
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"HHH", 3, &sz); // extents are along the baseline
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_EQ(sz.cy, tm.tmHeight);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), kRed);
    // 90 degrees: the text runs up from the reference point, its top to the left.
    TextOutW(c.dc(), 20, 80, u"HHH", 3);
    RECT ink = c.Ink();
    EXPECT_EQ(ink.left, 20);
    // Turned by 90 degrees, the height of the cell becomes the width of the box, and the length of
    // the text runs upwards from 80.
    EXPECT_EQ(ink.right, 20 + tm.tmHeight);
    EXPECT_EQ(ink.bottom, 80);
    EXPECT_EQ(ink.top, 80 - sz.cx);
}

TEST(GdiText, GlyphsUseTheTextColourWithoutSmoothing) {
    Canvas c(60, 30);
    UseFont use(c.dc(), Font(-20, u"Arial"));
    SetBkMode(c.dc(), TRANSPARENT);
    SetTextColor(c.dc(), kBlue);
    TextOutW(c.dc(), 2, 2, u"W", 1);
    int blue = c.Count(kBlue);
    // A floor on the count keeps the next check from passing on a canvas where nothing was drawn.
    EXPECT_GT(blue, 20);
    EXPECT_EQ(blue + c.Count(kWhite), 60 * 30); // two colours only: no antialiasing
}

// Slanted text is smoothed, or its strokes would be stairs; text turned by a right angle stays crisp.
TEST(GdiText, SlantedTextIsSmoothedAndUprightTextStaysCrisp) {
    // 450 is a slant of 45 degrees and 900 a quarter turn, so the same text is tried with and
    // without smoothing.
    for (const int escapement : {450, 900}) {
        Canvas c(80, 80);
        UseFont use(c.dc(), Font(-20, u"Arial", FW_NORMAL, escapement));
        SetBkMode(c.dc(), TRANSPARENT);
        SetTextColor(c.dc(), kBlue);
        TextOutW(c.dc(), 20, 60, u"WA", 2);
        const int blue = c.Count(kBlue);
        // Pixels that are neither text colour nor background are blends of the two: the 6400 of
        // the canvas less both counts.
        const int between = 80 * 80 - blue - c.Count(kWhite);
        EXPECT_GT(blue, 20) << escapement;
        if (escapement == 450) {
            EXPECT_GT(between, 20) << "the edges of slanted glyphs are blended";
        } else {
            EXPECT_EQ(between, 0) << "upright glyphs keep two colours";
        }
    }
}

TEST(GdiText, ExtTextOutOpaqueFillsTheRectangleEvenWithoutText) {
    Canvas c(20, 20);
    SetBkColor(c.dc(), kGreen);
    RECT r{2, 3, 12, 9};
    // With ETO_OPAQUE the background colour fills the rectangle by itself; the count of 0 means no
    // glyph is involved. 10 columns by 6 rows give the 60 green pixels.
    ASSERT_TRUE(ExtTextOutW(c.dc(), 0, 0, ETO_OPAQUE, &r, u"", 0, nullptr));
    EXPECT_EQ(c.Ink(), r);
    EXPECT_EQ(c.Count(kGreen), 60);
}

TEST(GdiText, ExtTextOutClipsToItsRectangleAndHonoursSpacing) {
    Canvas c(100, 30);
    UseFont use(c.dc(), Font(-20, u"Arial"));
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 8, 30};
    ExtTextOutW(c.dc(), 0, 0, ETO_CLIPPED, &r, u"WWW", 3, nullptr);
    // The right edge is a limit and not an exact value, since the strokes need not reach the last
    // column of the clip.
    EXPECT_LE(c.Ink().right, 8);
    c.Clear(kWhite);
    // These advances replace the font's own widths. The bars start at 0, 30 and 60, so their ink
    // spans at least 60 pixels, far more than three bars side by side.
    const INT dx[3] = {30, 30, 30};
    ExtTextOutW(c.dc(), 0, 0, 0, nullptr, u"|||", 3, dx);
    // Three bars 30 pixels apart.
    RECT ink = c.Ink();
    EXPECT_GE(ink.right - ink.left, 60);
}

TEST(GdiText, SymbolFaceDrawsArrowsForItsCodes) {
    Canvas c(40, 40);
    UseFont use(c.dc(), Font(-24, u"Symbol"));
    SetBkMode(c.dc(), TRANSPARENT);
    // The arrays end in a zero, but a count of 1 is passed, so only the code itself is drawn.
    const char16_t up[] = {0xAD, 0};
    const char16_t down[] = {0xAF, 0};
    TextOutW(c.dc(), 5, 5, up, 1);
    // The pixels are kept before the canvas is cleared, to be compared with the down arrow and
    // then with the private-use form.
    std::vector<COLORREF> upPixels = c.Pixels();
    RECT upInk = c.Ink();
    c.Clear(kWhite);
    TextOutW(c.dc(), 5, 5, down, 1);
    RECT downInk = c.Ink();
    // If both codes fell back to the same missing-glyph box, the size checks below could still
    // pass; this one could not.
    EXPECT_NE(c.Pixels(), upPixels);
    // An arrow is tall and narrow; up and down mirror each other.
    EXPECT_GT(upInk.bottom - upInk.top, upInk.right - upInk.left);
    EXPECT_EQ(upInk.right - upInk.left, downInk.right - downInk.left);
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    EXPECT_EQ(tm.tmCharSet, SYMBOL_CHARSET);
    // The private-use form of the code draws the same glyph.
    const char16_t upPua[] = {0xF0AD, 0};
    c.Clear(kWhite);
    TextOutW(c.dc(), 5, 5, upPua, 1);
    EXPECT_EQ(c.Pixels(), upPixels);
}

TEST(GdiText, UnderlineAndStrikeOutAddLines) {
    Canvas c(80, 30);
    SetBkMode(c.dc(), TRANSPARENT);
    {
        // The block ends the plain font's use before the second font is selected, so the two
        // drawings differ in the lines alone.
        UseFont use(c.dc(), Font(-16, u"Arial"));
        TextOutW(c.dc(), 2, 2, u"ab", 2);
    }
    int plain = c.Count(kBlack);
    c.Clear(kWhite);
    // After the weight come the flags for italic, underline and strike-out; the last two are set
    // here, which the Font helper cannot do.
    HFONT f = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, TRUE, TRUE, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    UseFont use(c.dc(), f);
    TextOutW(c.dc(), 2, 2, u"ab", 2);
    // The test asks for more black pixels only, so the position and thickness of the lines are
    // left open.
    EXPECT_GT(c.Count(kBlack), plain);
}

TEST(GdiDrawText, WordBreakAndCalcRect) {
    Canvas c(200, 100);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    SIZE word{};
    GetTextExtentPoint32W(c.dc(), u"alpha", 5, &word);
    SIZE two{};
    GetTextExtentPoint32W(c.dc(), u"alpha beta", 10, &two);
    // Room for "alpha beta" but not for a third word: two lines.
    RECT r{0, 0, two.cx + 2, 0};
    // With DT_CALCRECT the rectangle is rewritten: the bottom becomes the height of two lines, and
    // the right edge shrinks from two.cx + 2 to the widest line. The space at the break is not
    // counted in that width.
    int h = DrawTextW(c.dc(), u"alpha beta gamma", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 2 * tm.tmHeight);
    EXPECT_EQ(r.bottom, 2 * tm.tmHeight);
    EXPECT_EQ(r.right, two.cx);
    EXPECT_EQ(c.Count(kWhite), 200 * 100); // measuring draws nothing
    // A single line gets its own width.
    RECT one{10, 10, 10, 10};
    DrawTextW(c.dc(), u"alpha", 5, &one, DT_SINGLELINE | DT_CALCRECT);
    // The rectangle starts with no width or height; its top left corner stays and the other two
    // edges are set from the text.
    EXPECT_EQ(one, (RECT{10, 10, 10 + word.cx, 10 + tm.tmHeight}));
    // Hard breaks make lines of their own.
    RECT multi{0, 0, 200, 0};
    // A carriage return with a line feed is one break, as is a line feed alone, so the text has
    // three lines and not four.
    EXPECT_EQ(DrawTextW(c.dc(), u"a\r\nb\nc", -1, &multi, DT_CALCRECT), 3 * tm.tmHeight);
    // A word longer than the width keeps its line without DT_EDITCONTROL and is broken with it.
    RECT narrow{0, 0, word.cx / 2, 0};
    EXPECT_EQ(DrawTextW(c.dc(), u"alpha", 5, &narrow, DT_WORDBREAK | DT_CALCRECT), tm.tmHeight);
    // The measurement above rewrote the rectangle, so it must be narrowed again or the second call
    // would start from another width.
    narrow = RECT{0, 0, word.cx / 2, 0};
    EXPECT_GT(DrawTextW(c.dc(), u"alpha", 5, &narrow, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT),
              tm.tmHeight);
}

// Word wrapping measures each paragraph once and takes the width of a line's start from sums: the lines
// must still break where the pieces' own extents say, paragraph after paragraph, with characters that
// take two code units and with extra spacing between characters.
TEST(GdiDrawText, WrappedLinesBreakWhereTheirPiecesStopFitting) {
    Canvas c(400, 100);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    // The length is in UTF-16 code units, as the API counts, so a character outside the basic
    // plane counts as two.
    auto extent = [&](const std::u16string& s) {
        SIZE size{};
        GetTextExtentPoint32W(c.dc(), s.data(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    };
    // The lines a greedy wrap of whole words makes: a word that does not fit after another starts a line.
    auto expectedLines = [&](const std::u16string& text, int width) {
        int lines = 0;
        size_t start = 0;
        // The test includes start == size, so an empty text or one ending in a line feed still
        // yields a last, empty line. After the final paragraph start is size + 1, which ends the
        // loop.
        while (start <= text.size()) {
            size_t end = text.find(u'\n', start);
            end = end == std::u16string::npos ? text.size() : end;
            std::u16string line;
            // A paragraph takes one line even when it holds no words.
            int count = 1;
            for (size_t at = start; at < end;) {
                size_t space = text.find(u' ', at);
                // A space found past the end belongs to a later paragraph, so the word stops at
                // the paragraph's end instead.
                size_t stop = space == std::u16string::npos || space > end ? end : space;
                std::u16string word = text.substr(at, stop - at);
                // The whole line is measured afresh with the new word, which is slow but
                // independent of the running sums it is compared with. The first word of a line is
                // taken without measuring: one wider than the limit stays unbroken, as
                // DT_EDITCONTROL is not given.
                if (!line.empty() && extent(line + u" " + word) > width) {
                    ++count;
                    line = word;
                } else {
                    line = line.empty() ? word : line + u" " + word;
                }
                // Steps over the space. After the last word this passes the paragraph's end, and
                // the loop stops.
                at = stop + 1;
            }
            lines += count;
            start = end + 1;
        }
        return lines;
    };
    // The texts cover a single paragraph, two paragraphs of uneven length, characters of two code
    // units both alone and joined to a letter, and a mix of wide and narrow letters.
    const std::u16string texts[] = {
        u"alpha beta gamma delta epsilon",
        u"one\ntwo words here and a longer line after the short one",
        u"clef \U0001D11E\U0001D11E notes \U0001D11Ex and more \U0001D11E",
        u"wide WWWW iii WWWW iii mmmm",
    };
    for (int extra : {0, 3}) {
        SetTextCharacterExtra(c.dc(), extra);
        for (const std::u16string& text : texts) {
            // Steps of 7 from 20 to 398 give 55 widths, from less than many words up to nearly the
            // canvas.
            for (int width = 20; width <= 400; width += 7) {
                // A new rectangle for each pass, since DT_CALCRECT overwrites the width being
                // tested.
                RECT r{0, 0, width, 0};
                int height = DrawTextW(c.dc(), text.data(), static_cast<int>(text.size()), &r,
                                       DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
                // Dividing the height by the line height would hide a partial line, so the
                // expected count is multiplied instead.
                EXPECT_EQ(height, expectedLines(text, width) * tm.tmHeight)
                    << "width " << width << ", extra " << extra << ", text of " << text.size() << " units";
            }
        }
    }
    SetTextCharacterExtra(c.dc(), 0);
}

TEST(GdiDrawText, AlignmentAndClipping) {
    Canvas c(100, 40);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"xy", 2, &sz);
    SetBkMode(c.dc(), OPAQUE);
    SetBkColor(c.dc(), kRed);
    RECT r{0, 0, 100, 40};
    // DT_VCENTER works on single lines, hence DT_SINGLELINE beside it.
    int h = DrawTextW(c.dc(), u"xy", 2, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    int top = (40 - tm.tmHeight) / 2;
    // The answer runs from the rectangle's top to the bottom of the text, not just the text's own
    // height. With a line of 14 the text would start at (40 - 14) / 2 = 13 and the answer would be
    // 27.
    EXPECT_EQ(h, top + tm.tmHeight);
    EXPECT_EQ(c.Ink(), (RECT{(100 - sz.cx) / 2, top, (100 - sz.cx) / 2 + sz.cx, top + tm.tmHeight}));
    c.Clear(kWhite);
    DrawTextW(c.dc(), u"xy", 2, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    EXPECT_EQ(c.Ink(), (RECT{100 - sz.cx, 40 - tm.tmHeight, 100, 40}));
    // Clipped to the rectangle unless DT_NOCLIP.
    c.Clear(kWhite);
    RECT small{0, 0, 4, 4};
    DrawTextW(c.dc(), u"xy", 2, &small, DT_SINGLELINE);
    // The opaque cell is larger than 4 by 4, so it fills the clip completely and the ink equals
    // the rectangle.
    EXPECT_EQ(c.Ink(), small);
    c.Clear(kWhite);
    DrawTextW(c.dc(), u"xy", 2, &small, DT_SINGLELINE | DT_NOCLIP);
    // DT_NOCLIP lets the same call paint the full cell; the rectangle then only places the text.
    EXPECT_EQ(c.Ink(), (RECT{0, 0, sz.cx, tm.tmHeight}));
}

TEST(GdiDrawText, PrefixesAreUnderlinedUnlessNoPrefix) {
    Canvas c(100, 30);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    SetBkMode(c.dc(), TRANSPARENT);
    RECT r{0, 0, 100, 30};
    // Measuring rewrites its rectangle, so it gets a copy and r stays whole for the drawing calls.
    RECT calc = r;
    DrawTextW(c.dc(), u"&File", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    SIZE sz{};
    GetTextExtentPoint32W(c.dc(), u"File", 4, &sz);
    EXPECT_EQ(calc.right, sz.cx); // the marker takes no room
    DrawTextW(c.dc(), u"&File", -1, &r, DT_SINGLELINE);
    int withLine = c.Count(kBlack);
    c.Clear(kWhite);
    DrawTextW(c.dc(), u"File", -1, &r, DT_SINGLELINE);
    int plain = c.Count(kBlack);
    // The glyphs and their positions are the same in both drawings, so the surplus of black is the
    // underline.
    EXPECT_GT(withLine, plain);
    c.Clear(kWhite);
    DrawTextW(c.dc(), u"&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
    // DT_HIDEPREFIX still removes the marker from the text but draws no line, so the result
    // matches the plain word.
    EXPECT_EQ(c.Count(kBlack), plain);
    // "&&" is one ampersand; with DT_NOPREFIX the markers stay text.
    RECT a = r;
    RECT b = r;
    DrawTextW(c.dc(), u"a&&b", -1, &a, DT_SINGLELINE | DT_CALCRECT);
    DrawTextW(c.dc(), u"a&b", -1, &b, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    // Both calls should measure the three characters a, & and b: one by folding the pair, the
    // other by leaving the single marker alone.
    EXPECT_EQ(a.right, b.right);
}

TEST(GdiDrawText, EllipsesShortenTextToFit) {
    Canvas c(200, 30);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    SIZE full{};
    GetTextExtentPoint32W(c.dc(), u"a long line of text", 19, &full);
    RECT r{0, 0, full.cx / 2, 20};
    // A writable array with room to spare, because DT_MODIFYSTRING writes the shortened text back
    // into it.
    WCHAR buf[64] = u"a long line of text";
    DrawTextExW(c.dc(), buf, -1, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    std::u16string shown(buf);
    // Stops the test here if the text is too short, since size() - 3 would wrap round below.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.substr(shown.size() - 3), u"...");
    SIZE now{};
    GetTextExtentPoint32W(c.dc(), buf, static_cast<int>(shown.size()), &now);
    // The text is measured again after the change, so the dots themselves are counted in the width
    // that must fit.
    EXPECT_LE(now.cx, full.cx / 2);
    WCHAR path[64] = u"c:\\folder\\deeper\\file.txt";
    SIZE tail{};
    GetTextExtentPoint32W(c.dc(), u"...\\file.txt", 12, &tail);
    // Two units more than the dots and the file name need, so the directories in the middle have
    // to go while the name can stay.
    RECT pr{0, 0, tail.cx + 2, 20};
    DrawTextExW(c.dc(), path, -1, &pr, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, nullptr);
    std::u16string p(path);
    // The backslash and the eight characters of the name make nine.
    EXPECT_EQ(p.substr(p.size() - 9), u"\\file.txt");
    EXPECT_NE(p.find(u"..."), std::u16string::npos);
}

TEST(GdiDrawText, TabsExpandToStops) {
    Canvas c(200, 30);
    UseFont use(c.dc(), Font(-12, u"Arial"));
    TEXTMETRICW tm{};
    GetTextMetricsW(c.dc(), &tm);
    RECT r{0, 0, 200, 30};
    DrawTextW(c.dc(), u"a\tb", -1, &r, DT_SINGLELINE | DT_EXPANDTABS | DT_CALCRECT);
    SIZE b{};
    GetTextExtentPoint32W(c.dc(), u"b", 1, &b);
    // Without a given stop the tabs stand every 8 average widths. The narrow a ends before the
    // first of them, so b starts exactly there.
    EXPECT_EQ(r.right, 8 * tm.tmAveCharWidth + b.cx);
    DWORD ext = GetTabbedTextExtentW(c.dc(), u"a\tb", 3, 0, nullptr);
    EXPECT_EQ(LOWORD(ext), 8 * tm.tmAveCharWidth + b.cx);
    INT stops[1] = {40};
    // A single stop is repeated at its own distance: b starts at 40 and c at 80, so the width is
    // 80 plus c.
    ext = GetTabbedTextExtentW(c.dc(), u"a\tb\tc", 5, 1, stops);
    SIZE cc{};
    GetTextExtentPoint32W(c.dc(), u"c", 1, &cc);
    EXPECT_EQ(LOWORD(ext), 80 + cc.cx);
    // Both measures are packed into one DWORD, the width in the low word and the height in the
    // high one.
    EXPECT_EQ(HIWORD(ext), tm.tmHeight);
}

// A font keeps the face it was last realised with: a DC of another scale must still get its own size.
TEST(GdiFonts, OneFontInDcsOfDifferentScalesIsRealisedForEach) {
    Canvas plain(10, 10);
    Canvas doubled(10, 10);
    // The extents below count only in a scalable mode, so the mode is set first. One logical unit
    // then covers two device pixels, and the font of 12 is realised at 24.
    SetMapMode(doubled.dc(), MM_ANISOTROPIC);
    SetWindowExtEx(doubled.dc(), 1, 1, nullptr);
    SetViewportExtEx(doubled.dc(), 2, 2, nullptr);
    HFONT font = Font(-12, u"Arial");
    // UseFont is not used here: two of them would both delete the one font that the DCs share.
    HGDIOBJ oldPlain = SelectObject(plain.dc(), font);
    HGDIOBJ oldDoubled = SelectObject(doubled.dc(), font);
    SIZE first{};
    GetTextExtentPoint32W(plain.dc(), u"Wide text", 9, &first);
    // The second round matters for the plain DC, which then measures after the doubled one has
    // realised the font at its own size.
    for (int round = 0; round < 2; ++round) {
        SIZE inPlain{};
        SIZE inDoubled{};
        GetTextExtentPoint32W(plain.dc(), u"Wide text", 9, &inPlain);
        GetTextExtentPoint32W(doubled.dc(), u"Wide text", 9, &inDoubled);
        TEXTMETRICW tm{};
        GetTextMetricsW(doubled.dc(), &tm);
        EXPECT_EQ(inPlain.cx, first.cx);
        // Logical units: a face realised twice as tall measures about the same.
        EXPECT_NEAR(inDoubled.cx, first.cx, 3) << "round " << round;
        // Rounding at twice the size can shift the height by a unit when it is turned back into
        // logical ones, so a difference of 1 is allowed.
        EXPECT_NEAR(tm.tmHeight, inPlain.cy, 1) << "round " << round;
    }
    // Both DCs must let go of the font before it is deleted.
    SelectObject(plain.dc(), oldPlain);
    SelectObject(doubled.dc(), oldDoubled);
    DeleteObject(font);
}

TEST(GdiFonts, EnumerationListsTheMappedFamilies) {
    std::vector<std::u16string> names;
    LOGFONTW lf{};
    // With DEFAULT_CHARSET and no face name the enumeration covers the families of all character
    // sets.
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(
        nullptr, &lf,
        [](const LOGFONTW* f, const TEXTMETRICW*, DWORD type, LPARAM p) {
            EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
            // The lambda captures nothing, as it has to convert to a plain callback pointer, so
            // the list travels through the LPARAM.
            reinterpret_cast<std::vector<std::u16string>*>(p)->push_back(f->lfFaceName);
            // Any answer other than 0 asks for the next family.
            return 1;
        },
        reinterpret_cast<LPARAM>(&names), 0);
    auto has = [&](const char16_t* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
    EXPECT_TRUE(has(u"Arial"));
    EXPECT_TRUE(has(u"Courier New"));
    EXPECT_TRUE(has(u"Times New Roman"));
    EXPECT_TRUE(has(u"Symbol"));
    // Asking for one face answers that face only; a callback answering 0 stops.
    std::memcpy(lf.lfFaceName, u"Arial", 12);
    int calls = 0;
    int result = EnumFontFamiliesExW(
        nullptr, &lf,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM p) {
            ++*reinterpret_cast<int*>(p);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls), 0);
    EXPECT_EQ(calls, 1);
    // The enumeration returns the callback's last answer, so the 0 that stopped it comes back.
    EXPECT_EQ(result, 0);
}

TEST(GdiFonts, StockFontsAndLogFontRoundTrip) {
    LOGFONTW lf{};
    // GetObject answers the number of bytes it copied, so the full structure size means that each
    // field was filled.
    ASSERT_EQ(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfHeight, -11);
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(lf), &lf), static_cast<int>(sizeof(lf)));
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    // A height, weight and angle unlike the stock fonts' are used, so values left over from a
    // default would be noticed.
    HFONT f = Font(-17, u"Courier New", FW_BOLD, 450);
    LOGFONTW back{};
    GetObjectW(f, sizeof(back), &back);
    EXPECT_EQ(back.lfHeight, -17);
    EXPECT_EQ(back.lfEscapement, 450);
    EXPECT_EQ(std::u16string(back.lfFaceName), u"Courier New");
    EXPECT_EQ(GetObjectType(f), static_cast<DWORD>(OBJ_FONT));
    DeleteObject(f);
}

TEST(GdiText, GrayStringDrawsOnlyEveryOtherPixelOfTheText) {
    Canvas c(80, 30);
    HFONT f = Font(-20, u"Arial", FW_BOLD);
    UseFont use(c.dc(), f);
    SetBkMode(c.dc(), TRANSPARENT);
    // The solid drawing sets the measure: the grey one uses the same font, text and position and
    // is judged against its pixel count.
    TextOutW(c.dc(), 2, 2, u"MW", 2);
    int full = c.Count(kBlack);
    c.Clear(kWhite);
    // With no output callback the data argument is taken as the string itself. The zero width and
    // height leave the size of the area to be measured from the text.
    ASSERT_TRUE(GrayStringW(c.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(u"MW"), 2, 2, 2, 0, 0));
    int grey = c.Count(kBlack);
    // Dropping every other pixel should leave about half, but strokes seldom split evenly, so
    // anything between a third and two thirds passes.
    EXPECT_GT(grey, full / 3);
    EXPECT_LT(grey, full * 2 / 3);
}
