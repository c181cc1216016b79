// The rich edit control through its messages: streams in chunks, formats of the selection and the defaults,
// word wrap with the height asked of the parent, rendering into another DC, search, keys, the clipboard
// with "Rich Text Format", and what it paints.
#include "ControlsTestSupport.h"

#include "platform/base/CodePage.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/RichEdit.h"

#include <cstring>
#include <string>

namespace controlstest {
namespace {

// The control's id, also passed to Codes to ask for its notifications.
constexpr int kRichId = 7;

// The state behind the stream cookie: ReadStreamSource hands out bytes from pos on, at most chunk
// at a time, so that even short texts arrive in several calls.
struct StreamSource {
    std::string bytes;
    size_t pos = 0;
    LONG chunk = 5;
    DWORD failAfter = 0; // calls before the callback fails; 0: never
    // Counted only while failAfter is set, because the callback's test short-circuits.
    DWORD calls = 0;
    DWORD error = 0; // the stream's error
};

DWORD ReadStreamSource(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* got) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    // With failAfter at 2, calls one and two deliver and the third returns the error.
    if (source->failAfter && ++source->calls > source->failAfter) {
        return 42;
    }
    // The smallest of the buffer, the chunk and the rest. pos stays within the size, so the
    // unsigned subtraction cannot wrap; at the end the count is 0, which tells the control that
    // the stream is over.
    const size_t count = std::min<size_t>({static_cast<size_t>(size), static_cast<size_t>(source->chunk),
                                           source->bytes.size() - source->pos});
    std::memcpy(buffer, source->bytes.data() + source->pos, count);
    source->pos += count;
    *got = static_cast<LONG>(count);
    return 0;
}

// The cookie is the string to append to. As fewer bytes may be taken than offered, the output is
// complete only if the control offers the remainder again.
DWORD WriteStreamSink(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* taken) {
    // Takes at most 3 bytes a call, as a sink may.
    const LONG count = std::min<LONG>(size, 3);
    reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(count));
    *taken = count;
    return 0;
}

// Only the fields named in the mask count for the control. The structure starts zeroed and the
// copy leaves out the last byte, so a long face name still ends in a zero.
CHARFORMATA AnsiFormat(DWORD mask, DWORD effects, const char* face = "", LONG height = 0, COLORREF color = 0) {
    CHARFORMATA cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = mask;
    cf.dwEffects = effects;
    cf.yHeight = height;
    cf.crTextColor = color;
    std::strncpy(cf.szFaceName, face, LF_FACESIZE - 1);
    return cf;
}

// The helpers wrap the messages that pass structures, so that the tests can work with strings,
// ranges and formats. Positions are character positions in which a paragraph's end counts one,
// while Text returns it as \r\n; the two therefore differ by one for each paragraph end before
// them.
class RichEditTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        RegisterRichEditClass();
    }
    HWND Rich(DWORD style = ES_MULTILINE, RECT rect = {10, 10, 210, 110}) {
        return Make(RICHEDIT_CLASSW, u"", style, rect, kRichId);
    }
    // Pass a source to set the failure or to read the error afterwards; its bytes are overwritten
    // here, but pos and calls are not reset, so a source serves one stream. The local one may live
    // on the stack because SendMessageW returns only when the stream is done.
    static LRESULT StreamIn(HWND rich, WPARAM format, const std::string& bytes, StreamSource* source = nullptr) {
        StreamSource own{bytes};
        StreamSource& s = source ? *source : own;
        s.bytes = bytes;
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&s), 0, ReadStreamSource};
        const LRESULT read = SendMessageW(rich, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
        s.error = stream.dwError;
        return read;
    }
    static std::string StreamOut(HWND rich, WPARAM format) {
        std::string out;
        EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&out), 0, WriteStreamSink};
        SendMessageW(rich, EM_STREAMOUT, format, reinterpret_cast<LPARAM>(&stream));
        return out;
    }
    static void Select(HWND rich, LONG from, LONG to) {
        CHARRANGE range{from, to};
        SendMessageW(rich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
    }
    static CHARRANGE Selection(HWND rich) {
        CHARRANGE range{};
        SendMessageW(rich, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
        return range;
    }
    // Characters, a paragraph's end counting one.
    static LONG RichLength(HWND rich) {
        // Selecting 0 to -1 takes the whole text, so cpMax is its length. The old selection is put
        // back so that a test can ask at any point.
        const CHARRANGE kept = Selection(rich);
        Select(rich, 0, -1);
        const LONG length = Selection(rich).cpMax;
        Select(rich, kept.cpMin, kept.cpMax);
        return length;
    }
    // The selection's format and the mask of what it shares.
    static CHARFORMATA SelectionFormat(HWND rich) {
        CHARFORMATA cf{};
        // The size tells the control which structure it got, here the ANSI one, and has to be set
        // before the call.
        cf.cbSize = sizeof(cf);
        SendMessageW(rich, EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&cf));
        return cf;
    }
    static void SetFormat(HWND rich, WPARAM which, const CHARFORMATA& cf) {
        // A fatal assertion needs a function returning void and leaves only this helper; the test
        // itself goes on.
        ASSERT_TRUE(SendMessageW(rich, EM_SETCHARFORMAT, which, reinterpret_cast<LPARAM>(&cf)));
    }
    static void Align(HWND rich, WORD alignment) {
        PARAFORMAT pf{};
        pf.cbSize = sizeof(pf);
        pf.dwMask = PFM_ALIGNMENT;
        pf.wAlignment = alignment;
        SendMessageW(rich, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    }
    // The rich edit form of the message: the point is filled through the wParam and the position
    // goes in the lParam.
    static POINT PosOf(HWND rich, LONG pos) {
        POINT p{};
        SendMessageW(rich, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), pos);
        return p;
    }
    // Records the heights the control asks its parent for.
    void RecordResizes(std::vector<int>* heights) {
        // The vector is captured by pointer and has to outlive the control's notifications. lParam
        // is a header only for WM_NOTIFY, so the message is tested before hdr is read.
        parentHook = [heights](UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (msg == WM_NOTIFY && hdr->code == EN_REQUESTRESIZE) {
                const RECT& rc = reinterpret_cast<const REQRESIZE*>(lParam)->rc;
                heights->push_back(rc.bottom - rc.top);
                return 0;
            }
            return std::nullopt;
        };
    }
};

TEST_F(RichEditTest, StreamsInAndOutInChunksAsRtfAndText) {
    HWND rich = Rich();
    // Set first, so that the cleared flag below can only come from the stream.
    SendMessageW(rich, EM_SETMODIFY, TRUE, 0);
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20 One {\\b two}\\par "
                            "\\qc Caf\\u233?\\par}";
    // "One two" is 7, the paragraph's end 1 and "Café" 4, which makes 12; the last \par adds no
    // paragraph.
    EXPECT_EQ(StreamIn(rich, SF_RTF, rtf), 12);
    EXPECT_EQ(Text(rich), u"One two\r\nCaf\u00e9");
    EXPECT_FALSE(SendMessageW(rich, EM_GETMODIFY, 0, 0)) << "the whole text replaced";
    EXPECT_EQ(StreamOut(rich, SF_TEXT), "One two\r\nCaf\xe9");
    const std::string unicode = StreamOut(rich, SF_TEXT | SF_UNICODE);
    // Out goes \r\n for the paragraph's end, so 13 units of two bytes each.
    EXPECT_EQ(unicode.size(), 13u * 2);
    // Our RTF streams back in to the same text, formats and alignment.
    const std::string out = StreamOut(rich, SF_RTF);
    HWND again = Make(RICHEDIT_CLASSW, u"", ES_MULTILINE, {10, 120, 210, 220}, 8);
    StreamIn(again, SF_RTF, out);
    // Comparing the second output with the first covers all that the writer puts out; the checks
    // after it make sure that bold and centring were not lost both times.
    EXPECT_EQ(StreamOut(again, SF_RTF), out);
    Select(again, 4, 7);
    EXPECT_TRUE(SelectionFormat(again).dwEffects & CFE_BOLD);
    PARAFORMAT pf{};
    pf.cbSize = sizeof(pf);
    // Position 9 lies in the second paragraph, which starts at 8.
    Select(again, 9, 9);
    SendMessageW(again, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
    EXPECT_EQ(pf.wAlignment, PFA_CENTER);

    // A selection streams in where it is, modifying; out goes the selection alone.
    Select(rich, 4, 7);
    StreamIn(rich, SF_TEXT | SFF_SELECTION, "2");
    EXPECT_EQ(Text(rich), u"One 2\r\nCaf\u00e9");
    EXPECT_TRUE(SendMessageW(rich, EM_GETMODIFY, 0, 0));
    Select(rich, 0, 3);
    EXPECT_EQ(StreamOut(rich, SF_TEXT | SFF_SELECTION), "One");
    // A failing source stops the stream and reports its error; what came before it stays.
    StreamSource failing;
    // Two calls of 5 bytes deliver all ten letters. The third call fails where it would have
    // reported the end, so the text is complete and the error is still set.
    failing.failAfter = 2;
    StreamIn(rich, SF_TEXT, "abcdefghij", &failing);
    EXPECT_EQ(failing.error, 42u);
    EXPECT_EQ(Text(rich), u"abcdefghij");
}

TEST_F(RichEditTest, FormatsOfTheSelectionTheWordAndWhatIsTypedNext) {
    HWND rich = Rich();
    // Set while the text is empty; heights are in twips, so 240 is 12 points.
    SetFormat(rich, SCF_DEFAULT, AnsiFormat(CFM_FACE | CFM_SIZE, 0, "Courier New", 240));
    SetFocus(rich);
    Type(u"alpha beta");
    CHARFORMATA typed = SelectionFormat(rich);
    EXPECT_STREQ(typed.szFaceName, "Courier New");
    EXPECT_EQ(typed.yHeight, 240) << "an empty text types in the default format";

    Select(rich, 0, 5);
    SetFormat(rich, SCF_SELECTION, AnsiFormat(CFM_BOLD | CFM_COLOR, CFE_BOLD, "", 0, RGB(255, 0, 0)));
    Select(rich, 0, 10);
    const CHARFORMATA mixed = SelectionFormat(rich);
    // A cleared mask bit means that the selection does not share that attribute: "alpha" is bold
    // and red, " beta" is neither. Face and size are the same throughout, so their bits stay.
    EXPECT_FALSE(mixed.dwMask & CFM_BOLD) << "bold only in part";
    EXPECT_FALSE(mixed.dwMask & CFM_COLOR);
    EXPECT_TRUE(mixed.dwMask & CFM_FACE);
    EXPECT_TRUE(mixed.dwMask & CFM_SIZE);

    // SCF_WORD with the caret in a word formats that word.
    Select(rich, 8, 8);
    SetFormat(rich, SCF_SELECTION | SCF_WORD, AnsiFormat(CFM_ITALIC, CFE_ITALIC));
    Select(rich, 6, 10);
    EXPECT_TRUE(SelectionFormat(rich).dwEffects & CFE_ITALIC);
    Select(rich, 5, 6);
    EXPECT_FALSE(SelectionFormat(rich).dwEffects & CFE_ITALIC);

    // A format set at an empty selection is what typing there gets.
    Select(rich, 10, 10);
    // The mask names only the underline, so the typed "!" keeps the italic of the "beta" before it
    // and adds the underline.
    SetFormat(rich, SCF_SELECTION, AnsiFormat(CFM_UNDERLINE, CFE_UNDERLINE));
    Type(u"!");
    Select(rich, 10, 11);
    EXPECT_TRUE(SelectionFormat(rich).dwEffects & CFE_UNDERLINE);
    EXPECT_TRUE(SelectionFormat(rich).dwEffects & CFE_ITALIC);

    // The wide structure too; an unknown size is refused.
    CHARFORMATW wide{};
    wide.cbSize = sizeof(wide);
    wide.dwMask = CFM_FACE;
    // 15 letters and the terminating zero.
    std::memcpy(wide.szFaceName, u"Times New Roman", 16 * sizeof(WCHAR));
    Select(rich, 0, 2);
    ASSERT_TRUE(SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&wide)));
    EXPECT_STREQ(SelectionFormat(rich).szFaceName, "Times New Roman");
    CHARFORMATA bad = AnsiFormat(CFM_BOLD, CFE_BOLD);
    // The size of neither structure, so the control cannot know the layout and has to answer 0.
    bad.cbSize = 12;
    EXPECT_FALSE(SendMessageW(rich, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&bad)));
}

TEST_F(RichEditTest, WrapsAtTheWindowWidthAndAsksForTheHeightItsTextNeeds) {
    std::vector<int> heights;
    RecordResizes(&heights);
    HWND rich = Rich(ES_MULTILINE, {10, 10, 110, 40});
    SetFormat(rich, SCF_DEFAULT, AnsiFormat(CFM_FACE | CFM_SIZE, 0, "Courier New", 200));
    // The mask comes after the default format, so that the explicit request below is the first to
    // reach the parent. With no text yet, the height it reports is that of one line and serves as
    // the unit for the rest.
    SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
    SendMessageW(rich, EM_REQUESTRESIZE, 0, 0);
    ASSERT_EQ(heights.size(), 1u);
    const int line = heights[0];
    EXPECT_GT(line, 10);
    SetFocus(rich);
    Type(u"one two three four five six");
    EXPECT_GT(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(heights.back(), line * SendMessageW(rich, EM_GETLINECOUNT, 0, 0));
    // Each change of height was asked for once.
    for (size_t i = 1; i < heights.size(); ++i) {
        // Typing adds one character at a time, so the text grows by at most one line between two
        // requests.
        EXPECT_EQ(heights[i], heights[i - 1] + line);
    }
    const size_t asked = heights.size();
    // The letter still fits on the last line, so neither the line count nor the height changes.
    Type(u"x");
    EXPECT_EQ(heights.size(), asked) << "the same height is not asked for again";

    // Centred lines start further right; without wrapping (line width 1) there is one line.
    const POINT left = PosOf(rich, 0);
    Align(rich, PFA_CENTER);
    EXPECT_GT(PosOf(rich, 0).x, left.x);
    SendMessageW(rich, EM_SETTARGETDEVICE, 0, 1);
    EXPECT_EQ(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), 1);
    // Shrinking is asked for as well as growing.
    EXPECT_EQ(heights.back(), line);
    // A line width in twips wraps there: 1440 twips are an inch at the screen's resolution.
    SendMessageW(rich, EM_SETTARGETDEVICE, 0, 1440);
    // At 96 dpi an inch is 96 pixels, or 12 characters of 8 pixels. The 28 characters then break
    // into "one two", "three four" and "five sixx", three lines.
    EXPECT_GT(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), 1);
    EXPECT_LT(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), 4);
}

TEST_F(RichEditTest, RendersARangeIntoAnotherDcLineByLine) {
    HWND rich = Rich();
    // The positions used below: "red line" takes 0 to 8, "second line" starts at 9, "third" at 21,
    // and the text ends at 26.
    StreamIn(rich, SF_RTF,
             "{\\rtf1{\\fonttbl{\\f0 Courier New;}}{\\colortbl ;\\red255\\green0\\blue0;}"
             "\\f0\\fs20\\cf1 red line\\par second line\\par third}");
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with that could not show red.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 300, 200);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, 300, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    // 2 inches wide, as high as two lines and a half of 10-point text (20 pixels an inch at 96 dpi... in twips).
    FORMATRANGE range{};
    range.hdc = range.hdcTarget = dc;
    // The rectangle is in twips, while the pixels counted below are in device units. At 96 dpi a
    // pixel is 15 twips, so 10, 10, 210, 50 become 150, 150, 3150, 750.
    range.rc = RECT{10 * 1440 / dpi, 10 * 1440 / dpi, 210 * 1440 / dpi, 50 * 1440 / dpi};
    range.rcPage = range.rc;
    range.chrg = CHARRANGE{0, -1};
    // FALSE only measures. The answer is the position of the first character that did not fit,
    // which a caller uses as the start of the next page.
    const LRESULT measured = SendMessageW(rich, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(measured, 21) << "two lines fit, the third starts there";
    int red = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            red += GetPixel(dc, x, y) == RGB(255, 0, 0);
        }
    }
    EXPECT_EQ(red, 0) << "measuring draws nothing";
    // The same range drawn must break at the same place as when measured.
    EXPECT_EQ(SendMessageW(rich, EM_FORMATRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 21);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            if (GetPixel(dc, x, y) == RGB(255, 0, 0)) {
                (x >= 10 && x < 210 && y >= 10 && y < 50 ? inside : outside) += 1;
            }
        }
    }
    // The lower bound only shows that text was drawn, as the exact count depends on the font.
    // Nothing may be drawn outside the rectangle.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    // A range from the second line on; a null range clears the cache.
    range.chrg = CHARRANGE{9, -1};
    // Without the first line the other two fit, so the answer is the end of the text.
    EXPECT_EQ(SendMessageW(rich, EM_FORMATRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 26);
    EXPECT_EQ(SendMessageW(rich, EM_FORMATRANGE, FALSE, 0), 0);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(RichEditTest, FindsTextInARangeByCaseAndWholeWords) {
    HWND rich = Rich();
    // "Alpha" is at 0, "alphabet" at 6 to 14, the paragraph's end at 14 and "ALPHA" at 15.
    SetWindowTextW(rich, u"Alpha alphabet\r\nALPHA");
    FINDTEXTEXW find{{0, -1}, u"alpha", {}};
    EXPECT_EQ(SendMessageW(rich, EM_FINDTEXTEX, 0, reinterpret_cast<LPARAM>(&find)), 0);
    EXPECT_EQ(find.chrgText.cpMax, 5);
    // Matching case passes over "Alpha" and finds the start of "alphabet", as whole words are not
    // asked for.
    EXPECT_EQ(SendMessageW(rich, EM_FINDTEXTEX, FR_MATCHCASE, reinterpret_cast<LPARAM>(&find)), 6);
    find.chrg = CHARRANGE{1, -1};
    // Starting at 1 leaves out the first word, "alphabet" is no whole match, and case is ignored,
    // so "ALPHA" is found.
    EXPECT_EQ(SendMessageW(rich, EM_FINDTEXTEX, FR_WHOLEWORD, reinterpret_cast<LPARAM>(&find)), 15)
        << "the paragraph's end counts as one character";
    find.chrg = CHARRANGE{1, 14};
    // The range ends before the last paragraph and holds only "alphabet". A failed search also
    // sets the found range to -1.
    EXPECT_EQ(SendMessageW(rich, EM_FINDTEXTEX, FR_WHOLEWORD, reinterpret_cast<LPARAM>(&find)), -1);
    EXPECT_EQ(find.chrgText.cpMin, -1);
}

TEST_F(RichEditTest, KeysEditTheTextAndNotifyAsTheEventMaskAsks) {
    HWND rich = Rich();
    SetFocus(rich);
    // Drops what creating and focusing the control may have sent, so that only the typing counts.
    ClearNotes();
    Type(u"ab");
    EXPECT_TRUE(Codes(kRichId).empty()) << "no change notifications without the event mask";
    SendMessageW(rich, EM_SETEVENTMASK, 0, ENM_CHANGE);
    Press(VK_RETURN);
    Type(u"cd");
    EXPECT_EQ(Text(rich), u"ab\r\ncd");
    // One for Enter and one for each of the two letters.
    EXPECT_EQ(Codes(kRichId), (std::vector<UINT>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
    EXPECT_EQ(SendMessageW(rich, EM_GETLINECOUNT, 0, 0), 2);
    // The caret at the second paragraph's start: Backspace joins it to the first.
    Press(VK_HOME);
    // "ab" and the paragraph's end make 3.
    EXPECT_EQ(Selection(rich).cpMin, 3);
    Press(VK_BACK);
    EXPECT_EQ(Text(rich), u"abcd");
    // The caret is at 2, where the paragraphs were joined, so two steps left select "ab", and the
    // "x" typed next replaces it.
    Press(VK_LEFT, {VK_SHIFT});
    Press(VK_LEFT, {VK_SHIFT});
    EXPECT_EQ(Selection(rich).cpMin, 0);
    EXPECT_EQ(Selection(rich).cpMax, 2);
    Type(u"x");
    EXPECT_EQ(Text(rich), u"xcd");
    Press(VK_END, {VK_CONTROL});
    Type(u" more words");
    Press(VK_LEFT, {VK_CONTROL});
    // In "xcd more words" the last word starts at 9.
    EXPECT_EQ(Selection(rich).cpMin, 9);
    // The limit stops typing and says so; read-only keeps the text.
    SendMessageW(rich, EM_EXLIMITTEXT, 0, 14);
    ClearNotes();
    Press(VK_END);
    Type(u"123");
    EXPECT_EQ(Text(rich), u"xcd more words");
    EXPECT_EQ(Codes(kRichId), (std::vector<UINT>{EN_MAXTEXT, EN_MAXTEXT, EN_MAXTEXT}));
    SendMessageW(rich, EM_SETREADONLY, TRUE, 0);
    Press(VK_BACK);
    EXPECT_EQ(Text(rich), u"xcd more words");
    // Undo brings back the text before the last change.
    SendMessageW(rich, EM_SETREADONLY, FALSE, 0);
    // A limit of 0 restores the default. With 14 still in force the "!" would be refused and there
    // would be nothing new to undo.
    SendMessageW(rich, EM_EXLIMITTEXT, 0, 0);
    Type(u"!");
    ASSERT_TRUE(SendMessageW(rich, EM_CANUNDO, 0, 0));
    SendMessageW(rich, EM_UNDO, 0, 0);
    EXPECT_EQ(Text(rich), u"xcd more words");
}

TEST_F(RichEditTest, CopiesAndPastesRichTextFormatAndUnicodeText) {
    HWND rich = Rich();
    StreamIn(rich, SF_RTF, "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold} \\u8364?}");
    // "bold €" spans 6 to 12, the euro sign being one character.
    Select(rich, 6, 12);
    SendMessageW(rich, WM_COPY, 0, 0);
    // Registering the same name gives the same number everywhere, so this is the format that the
    // control put there.
    const UINT rtfFormat = RegisterClipboardFormatW(CF_RTF);
    ASSERT_TRUE(IsClipboardFormatAvailable(rtfFormat));
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The string copies the text while the memory is locked; the memory itself stays the
    // clipboard's and is not freed here.
    const std::u16string text = static_cast<const char16_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
    GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
    CloseClipboard();
    EXPECT_EQ(text, u"bold \u20ac");
    // 0 asks whether there is any format the control can paste, otherwise the one given.
    EXPECT_TRUE(SendMessageW(rich, EM_CANPASTE, 0, 0));
    EXPECT_TRUE(SendMessageW(rich, EM_CANPASTE, rtfFormat, 0));

    // Pasted RTF keeps its bold; pasted text takes the format typing would.
    Select(rich, 0, 0);
    // Both formats are available here; the bold found below shows that the control prefers the
    // RTF.
    SendMessageW(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(rich), u"bold \u20acplain bold \u20ac");
    Select(rich, 0, 4);
    EXPECT_TRUE(SelectionFormat(rich).dwEffects & CFE_BOLD);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Removes the RTF too, so that the next paste can only take the plain text.
    EmptyClipboard();
    // Seven units, with \r\n as two, and the terminating zero.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 8 * sizeof(char16_t));
    std::memcpy(GlobalLock(mem), u"new\r\nln", 8 * sizeof(char16_t));
    GlobalUnlock(mem);
    // On success the system owns the memory, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, mem);
    CloseClipboard();
    EXPECT_FALSE(SendMessageW(rich, EM_CANPASTE, rtfFormat, 0));
    // Between "bo" and "ld", so the plain text arrives inside a bold word.
    Select(rich, 2, 2);
    SendMessageW(rich, WM_PASTE, 0, 0);
    EXPECT_EQ(Text(rich), u"bonew\r\nlnld \u20acplain bold \u20ac");
    // The pasted text takes 6 positions: 3 for "new", 1 for the paragraph's end and 2 for "ln".
    Select(rich, 2, 8);
    // The mask has to be checked as well: only when it is set does the effect hold for the whole
    // selection.
    EXPECT_TRUE(SelectionFormat(rich).dwMask & CFM_BOLD);
    EXPECT_TRUE(SelectionFormat(rich).dwEffects & CFE_BOLD) << "as typed inside the bold word";
    // Text has 25 units here, but its \r\n counts one.
    EXPECT_EQ(RichLength(rich), 24);
    // Cut leaves the text without the selection.
    Select(rich, 0, 6);
    SendMessageW(rich, WM_CUT, 0, 0);
    EXPECT_EQ(Text(rich), u"lnld \u20acplain bold \u20ac");
}

TEST_F(RichEditTest, PaintsItsBackgroundTextColoursAndSelection) {
    HWND rich = Rich(ES_MULTILINE, {10, 10, 210, 60});
    SendMessageW(rich, EM_SETBKGNDCOLOR, FALSE, RGB(255, 255, 0));
    StreamIn(rich, SF_RTF,
             "{\\rtf1{\\fonttbl{\\f0 Courier New;}}{\\colortbl ;\\red0\\green0\\blue255;}\\f0\\fs28\\cf1 "
             "WWWW\\cf0 MMMM}");
    UpdateWindow(parent);
    int yellow = 0;
    int blue = 0;
    int black = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 200; ++x) {
            const COLORREF c = DisplayGetPixel(rich, x, y);
            yellow += c == RGB(255, 255, 0);
            blue += c == RGB(0, 0, 255);
            black += c == RGB(0, 0, 0);
        }
    }
    // More than half of the 200 by 50 pixels scanned. The bounds for the letters are low because
    // their exact pixels depend on the font.
    EXPECT_GT(yellow, 5000);
    EXPECT_GT(blue, 30);
    EXPECT_GT(black, 30) << "the automatic colour is the window text's";
    // The selection shows while the control has the focus, or with ES_NOHIDESEL options.
    SetFocus(rich);
    Select(rich, 0, 8);
    UpdateWindow(parent);
    // The sample lies one pixel below the top of the line, where the background should show and
    // not a letter's stroke.
    const POINT start = PosOf(rich, 1);
    EXPECT_EQ(DisplayGetPixel(rich, start.x, start.y + 1), GetSysColor(COLOR_HIGHLIGHT));
    SetFocus(parent);
    UpdateWindow(parent);
    // Without the focus the same pixel is back to the control's own background, although the range
    // is still selected.
    EXPECT_EQ(DisplayGetPixel(rich, start.x, start.y + 1), RGB(255, 255, 0));
    // ECOOP_OR adds to the options and the answer is the new set. That it equals the two added
    // shows that no other was on.
    EXPECT_EQ(SendMessageW(rich, EM_SETOPTIONS, ECOOP_OR, ECO_NOHIDESEL | ECO_WANTRETURN),
              ECO_NOHIDESEL | ECO_WANTRETURN);
    EXPECT_TRUE(GetWindowLongW(rich, GWL_STYLE) & ES_WANTRETURN);
    EXPECT_TRUE(SendMessageW(rich, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
    UpdateWindow(parent);
    // The focus is still with the parent, so only the new option can make the selection show.
    EXPECT_EQ(DisplayGetPixel(rich, start.x, start.y + 1), GetSysColor(COLOR_HIGHLIGHT));
}

} // namespace
} // namespace controlstest
