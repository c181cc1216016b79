// The rich edit control's RTF reader and writer: our own RTF reads back to the same runs and paragraphs; RTF
// as word processors write it reads as they mean it; whatever else comes in reads within bounds.
#include "platform/base/CodePage.h"
#include "platform/controls/Rtf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using controls::rich::CharFormat;
using controls::rich::ReadRtf;
using controls::rich::RichText;
using controls::rich::WriteRtf;

CharFormat RtfTestFormat(DWORD effects, const char16_t* face = u"Arial", LONG height = 200,
                         COLORREF color = 0) {
    CharFormat f;
    f.effects = effects;
    f.face = face;
    f.height = height;
    f.color = color;
    return f;
}

// The runs and paragraphs as text: "|" between paragraphs (with their alignment), each run as
// <effects face height colour>text.
std::string Describe(const RichText& text) {
    std::string out;
    for (int p = 0; p < text.ParagraphCount(); ++p) {
        out += p ? "|" : "";
        out += "[" + std::to_string(text.Alignment(p)) + "]";
        const int end = text.ParagraphEnd(p);
        for (int i = text.ParagraphStart(p); i < end; ++i) {
            if (i == text.ParagraphStart(p) || !text.SameFormat(i - 1, i)) {
                const CharFormat& f = text.FormatAt(i);
                out += "<";
                out += (f.effects & CFE_BOLD) ? "B" : "";
                out += (f.effects & CFE_ITALIC) ? "I" : "";
                out += (f.effects & CFE_UNDERLINE) ? "U" : "";
                out += (f.effects & CFE_STRIKEOUT) ? "S" : "";
                out += " " + Utf16ToUtf8(f.face) + " " + std::to_string(f.height);
                if (!(f.effects & CFE_AUTOCOLOR)) {
                    char color[8];
                    std::snprintf(color, sizeof(color), "#%02x%02x%02x", GetRValue(f.color), GetGValue(f.color),
                                  GetBValue(f.color));
                    out += std::string(" ") + color;
                }
                if (f.offset) {
                    out += " up" + std::to_string(f.offset);
                }
                out += ">";
            }
            out += Utf16ToUtf8(std::u16string(1, text.Text()[static_cast<size_t>(i)]));
        }
    }
    return out;
}

RichText Read(const std::string& rtf, int maxChars = 10000) {
    return ReadRtf(rtf, RtfTestFormat(CFE_AUTOCOLOR, u"Base", 180), PFA_LEFT, maxChars);
}

TEST(RtfTest, OwnRtfReadsBackToTheSameRunsParagraphsAndEndFormat) {
    RichText text;
    text.SetAlignment(0, 0, PFA_RIGHT);
    text.Append(u"plain ", RtfTestFormat(CFE_AUTOCOLOR), PFA_LEFT);
    text.Append(u"bold", RtfTestFormat(CFE_BOLD | CFE_AUTOCOLOR, u"Times New Roman", 240), PFA_LEFT);
    text.Append(u" it\u00e9\u4e2d\U0001F600 {x}\\y\t", RtfTestFormat(CFE_ITALIC | CFE_UNDERLINE, u"Arial", 200, RGB(255, 0, 0)),
                PFA_LEFT);
    text.Append(u"\r", RtfTestFormat(CFE_AUTOCOLOR), PFA_CENTER);
    text.Append(u"line two\r", RtfTestFormat(CFE_STRIKEOUT, u"Courier New", 160, RGB(0, 0, 255)), PFA_RIGHT);
    CharFormat raised = RtfTestFormat(CFE_AUTOCOLOR);
    raised.offset = 60;
    raised.charSet = 2;
    text.Append(u"r", raised, PFA_LEFT);
    text.SetEndFormat(RtfTestFormat(CFE_BOLD, u"Arial", 320, RGB(0, 128, 0)));

    const std::string rtf = WriteRtf(text, 0, text.Length());
    for (char c : rtf) {
        ASSERT_TRUE(static_cast<unsigned char>(c) < 0x80 && c != '\r' && c != '\n') << rtf;
    }
    const RichText back = Read(rtf);
    EXPECT_EQ(Describe(back), Describe(text)) << rtf;
    EXPECT_EQ(back.Text(), text.Text());
    EXPECT_EQ(back.EndFormat(), text.EndFormat());
    EXPECT_EQ(back.FormatAt(back.Length() - 1), raised);

    // An empty text keeps its end format; a part keeps its paragraphs' alignments.
    const RichText empty = Read(WriteRtf(RichText(), 0, 0));
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(empty.EndFormat(), RichText().EndFormat());
    const RichText part = Read(WriteRtf(text, 4, 24));
    EXPECT_EQ(Describe(part), Describe(text.Slice(4, 24)));
    EXPECT_EQ(part.Text(), text.Text().substr(4, 20));
}

TEST(RtfTest, AWordProcessorsRtfReadsAsItIsMeant) {
    // Written the way word processors write it: a font table with families, character sets and panose
    // numbers, a colour table whose first entry is the automatic colour, a style sheet, document
    // information, \u escapes with \'hh fallbacks (two bytes under \uc2), a field whose result shows, and a
    // last \par that only ends the text.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}"
        "{\\f1\\froman\\fprq2\\fcharset0{\\*\\panose 02020603050405020304}Times New Roman;}"
        "{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\stylesheet{ Normal;}{\\s1 heading 1;}}{\\info{\\title A letter}{\\author Someone}}"
        "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\lang9\\f0\\fs22 "
        "Plain, {\\b bold}, {\\i italic}, {\\cf1 red} and {\\cf2\\ul blue}.\\par\r\n"
        "\\pard\\qc\\f1\\fs28 Caf\\u233\\'e9 \\uc2\\u8364\\'80\\'80 costs {\\field{\\*\\fldinst HYPERLINK x}"
        "{\\fldrslt five}}\\tab\\emdash\\par\r\n"
        "}";
    const RichText text = Read(rtf);
    EXPECT_EQ(Describe(text), "[1]< Arial 220>Plain, <B Arial 220>bold< Arial 220>, <I Arial 220>italic"
                              "< Arial 220>, < Arial 220 #ff0000>red< Arial 220> and "
                              "<U Arial 220 #0000ff>blue< Arial 220>."
                              "|[3]< Times New Roman 280>Caf\u00e9 \u20ac costs five\t\u2014");
    EXPECT_EQ(text.FormatAt(0).pitchAndFamily, FF_SWISS | VARIABLE_PITCH);
}

TEST(RtfTest, PlainGroupsEscapesAndUnknownWords) {
    const struct {
        const char* rtf;
        const char16_t* text;
    } cases[] = {
        {"{Hello}", u"Hello"},
        {"Hello", u"Hello"},
        {"{a\\\\b\\{c\\}d}", u"a\\b{c}d"},
        {"{x\\foo123 y\\bar z}", u"xyz"},
        {"{x{\\*\\unknown hidden {deeper}}y}", u"xy"},
        {"{a\\par\\par}", u"a\r"},
        {"{a\\par b}", u"a\rb"},
        {"{a\\line b\\~c\\_d\\-e}", u"a\rb\u00a0c-de"},
        {"{\\'e9\\'4}", u"\u00e9"},
        {"{\\u-10179?\\u-8704?}", u"\U0001F600"},
        {"{\\uc0\\u233 x}", u"\u00e9x"},
        {"{a\\v hidden\\v0 b}", u"ab"},
        {"{a}{b}", u"a"},
        {"{a\r\n b}", u"a b"},
        {"{\\u", u""},
        {"{a\\'00\\'07b}", u"ab"},
        {"{\\bin5 12345x}", u"x"},
        {"{\\bin99999999999 x}", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Read(c.rtf).Text(), std::u16string(c.text)) << c.rtf;
    }
    // Text in no group and in plain groups takes the base format; \plain goes back to its face and size.
    const RichText plain = Read("{{\\b\\fs40 big}{\\plain x}}");
    EXPECT_EQ(Describe(plain), "[1]<B Base 400>big< Base 180>x");
    // A group takes a bold, red base as it is; an RTF document starts from it without effects or colour.
    const CharFormat bold = RtfTestFormat(CFE_BOLD, u"Base", 180, RGB(255, 0, 0));
    EXPECT_EQ(Describe(ReadRtf("{x}", bold, PFA_LEFT, 10)), "[1]<B Base 180 #ff0000>x");
    EXPECT_EQ(Describe(ReadRtf("{\\rtf1 x}", bold, PFA_LEFT, 10)), "[1]< Base 180>x");
}

TEST(RtfTest, ReadingIsBoundedWhateverTheInput) {
    EXPECT_EQ(Read("{0123456789\\par abc}", 5).Text(), u"01234");
    // Nesting beyond the limit is skipped as a whole; the text around it stays.
    const std::string deep = "{a" + std::string(100000, '{') + "x" + std::string(100000, '}') + "b}";
    EXPECT_EQ(Read(deep).Text(), u"ab");
    const std::string nested = "{a" + std::string(50, '{') + "x" + std::string(50, '}') + "b}";
    EXPECT_EQ(Read(nested).Text(), u"axb");
    // Numbers beyond any sense are clamped; words beyond any length are unknown.
    const RichText sizes = Read("{\\fs99999999999999999 a\\fs-5 b\\cf99999999 c\\" + std::string(5000, 'x') + " d}");
    EXPECT_EQ(sizes.Text(), u"abcd");
    EXPECT_EQ(sizes.FormatAt(0).height, 32760);
    EXPECT_EQ(sizes.FormatAt(1).height, 32760);
    // Font and colour tables beyond their limits keep the entries that fit.
    std::string fonts = "{\\fonttbl";
    for (int i = 0; i < 3000; ++i) {
        fonts += "{\\f" + std::to_string(i) + " F" + std::to_string(i) + ";}";
    }
    fonts += "}";
    EXPECT_EQ(Read("{" + fonts + "\\f5 a\\f2999 b}").FormatAt(0).face, u"F5");
    EXPECT_EQ(Read("{" + fonts + "\\f5 a\\f2999 b}").FormatAt(1).face, u"F5");
    // A font name is at most 31 characters.
    EXPECT_EQ(Read("{{\\fonttbl{\\f0 " + std::string(100, 'N') + ";}}\\f0 a}").FormatAt(0).face.size(), 31u);
}

} // namespace
