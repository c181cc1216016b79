// Writing RTF: the font and colour tables of the formats in use, then each paragraph with its alignment and
// its runs, each run after the full description of its format (\plain and what differs from it).
#include "platform/controls/Rtf.h"

#include <algorithm>
#include <vector>

namespace controls::rich {

namespace {

// Turns a range of a RichText into one RTF string. WriteRtf clamps the range and hands it to a
// RtfWriterImpl, whose Write first has CollectTables gather fonts and colours, because the tables
// stand ahead of the text that refers to them by index. Write then walks the range one UTF-16 unit
// at a time, calling Paragraph at paragraph starts, Format where the format changes and Text for
// the characters. These share m_out and the flag m_space, which carries the need for a delimiting
// space from one call to the next.
struct RtfFontKey {
    std::u16string face;
    BYTE charSet;
    BYTE pitchAndFamily;
    bool operator==(const RtfFontKey&) const = default;
};

RtfFontKey RtfFontOf(const CharFormat& format) {
    return RtfFontKey{format.face, format.charSet, format.pitchAndFamily};
}

class RtfWriterImpl {
public:
    RtfWriterImpl(const RichText& text, int from, int to) : m_text(text), m_from(from), m_to(to) {}

    // The loop leaves paragraphStart set when the range is empty or its last unit is a carriage
    // return, so an empty paragraph still gets its own \pard before the closing \par. An empty
    // range thus yields the tables and one empty paragraph in the end format.
    std::string Write() {
        CollectTables();
        m_out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (size_t i = 0; i < m_fonts.size(); ++i) {
            m_out += "{\\f" + std::to_string(i) + FamilyWord(m_fonts[i].pitchAndFamily) + "\\fcharset" +
                     std::to_string(m_fonts[i].charSet);
            const int pitch = m_fonts[i].pitchAndFamily & 0x03;
            if (pitch != 0) {
                m_out += "\\fprq" + std::to_string(pitch);
            }
            // The name follows a control word such as \fcharset0 or \fprq2, so it needs a space to
            // keep its first letters from being read as part of that word.
            m_space = true;
            Text(m_fonts[i].face);
            m_out += ";}";
        }
        m_out += "}";
        if (!m_colors.empty()) {
            m_out += "{\\colortbl ;";
            for (COLORREF color : m_colors) {
                m_out += "\\red" + std::to_string(GetRValue(color)) + "\\green" + std::to_string(GetGValue(color)) +
                         "\\blue" + std::to_string(GetBValue(color)) + ";";
            }
            m_out += "}";
        }
        // Points to the last format written. Formats are compared by value, so neighbouring runs
        // with equal formats share one description, and a format carries over \par and \pard,
        // which leave character properties alone.
        const CharFormat* written = nullptr;
        bool paragraphStart = true;
        for (int i = m_from; i < m_to; ++i) {
            if (paragraphStart) {
                Paragraph(m_text.Alignment(m_text.ParagraphOf(i)));
                paragraphStart = false;
            }
            const CharFormat& format = m_text.FormatAt(i);
            if (!written || !(*written == format)) {
                Format(format);
                written = &format;
            }
            const char16_t unit = m_text.Text()[static_cast<size_t>(i)];
            if (unit == u'\r') {
                m_out += "\\par";
                m_space = true;
                paragraphStart = true;
            } else {
                Text(std::u16string_view(&unit, 1));
            }
        }
        // Every paragraph ends with \par, the last too, in the format of the text's end.
        if (paragraphStart) {
            Paragraph(m_text.Alignment(m_text.ParagraphOf(m_to)));
        }
        // At the end of the text there is no character at m_to to take a format from, so the
        // text's end format stands in. CollectTables makes the same choice, which keeps this
        // format's font and colour in the tables.
        const CharFormat& end = m_to >= m_text.Length() ? m_text.EndFormat() : m_text.FormatAt(m_to);
        if (!written || !(*written == end)) {
            Format(end);
        }
        m_out += "\\par}";
        return std::move(m_out);
    }

private:
    void CollectTables() {
        const auto note = [this](const CharFormat& format) {
            const RtfFontKey key = RtfFontOf(format);
            if (std::find(m_fonts.begin(), m_fonts.end(), key) == m_fonts.end()) {
                m_fonts.push_back(key);
            }
            if (!(format.effects & CFE_AUTOCOLOR) &&
                std::find(m_colors.begin(), m_colors.end(), format.color) == m_colors.end()) {
                m_colors.push_back(format.color);
            }
        };
        // Comparing with the previous character skips the table searches inside a run; the first
        // character has no predecessor in the range and is noted regardless.
        for (int i = m_from; i < m_to; ++i) {
            if (i == m_from || !m_text.SameFormat(i - 1, i)) {
                note(m_text.FormatAt(i));
            }
        }
        note(m_to >= m_text.Length() ? m_text.EndFormat() : m_text.FormatAt(m_to));
    }

    static std::string FamilyWord(BYTE pitchAndFamily) {
        switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN:
            return "\\froman";
        case FF_SWISS:
            return "\\fswiss";
        case FF_MODERN:
            return "\\fmodern";
        case FF_SCRIPT:
            return "\\fscript";
        case FF_DECORATIVE:
            return "\\fdecor";
        default:
            return "\\fnil";
        }
    }

    // \pard resets the paragraph to its defaults, left alignment among them, so left needs no word
    // of its own and an earlier \qc or \qr does not carry on.
    void Paragraph(WORD alignment) {
        m_out += "\\pard";
        if (alignment == PFA_CENTER) {
            m_out += "\\qc";
        } else if (alignment == PFA_RIGHT) {
            m_out += "\\qr";
        }
        m_space = true;
    }

    void Format(const CharFormat& format) {
        // CollectTables has noted each format that gets here, so the search succeeds. A format it
        // missed would give an index one past the last font.
        const auto font = std::find(m_fonts.begin(), m_fonts.end(), RtfFontOf(format)) - m_fonts.begin();
        // \fs counts half-points and the height is in twips, ten to a half-point; adding 5 rounds
        // to the nearest. A height of 240 gives \fs24, and 165 gives \fs17.
        m_out += "\\plain\\f" + std::to_string(font) + "\\fs" + std::to_string((format.height + 5) / 10);
        const struct {
            DWORD effect;
            const char* word;
        } effects[] = {{CFE_BOLD, "\\b"}, {CFE_ITALIC, "\\i"}, {CFE_UNDERLINE, "\\ul"}, {CFE_STRIKEOUT, "\\strike"}};
        for (const auto& effect : effects) {
            if (format.effects & effect.effect) {
                m_out += effect.word;
            }
        }
        if (!(format.effects & CFE_AUTOCOLOR)) {
            const auto color = std::find(m_colors.begin(), m_colors.end(), format.color) - m_colors.begin();
            // Entry 0 of the colour table is the empty one written by the lone semicolon, so
            // m_colors[0] is \cf1.
            m_out += "\\cf" + std::to_string(color + 1);
        }
        if (format.offset > 0) {
            m_out += "\\up" + std::to_string((format.offset + 5) / 10);
        } else if (format.offset < 0) {
            m_out += "\\dn" + std::to_string((-format.offset + 5) / 10);
        }
        m_space = true;
    }

    // Text, escaped; a control word before it gets its delimiting space.
    void Text(std::u16string_view text) {
        for (char16_t unit : text) {
            if (unit == u'\\' || unit == u'{' || unit == u'}') {
                m_out += '\\';
                m_out += static_cast<char>(unit);
                m_space = false;
            } else if (unit == u'\t') {
                m_out += "\\tab";
                m_space = true;
            } else if (unit >= 0x80) {
                m_out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
                m_space = false;
            } else if (unit >= 0x20) {
                // The reader swallows one space after a control word. Text that itself begins with
                // a space therefore gets two, and the second survives.
                if (m_space) {
                    m_out += ' ';
                    m_space = false;
                }
                m_out += static_cast<char>(unit);
            }
        }
    }

    const RichText& m_text;
    int m_from;
    int m_to;
    std::string m_out;
    bool m_space = false;
    std::vector<RtfFontKey> m_fonts;
    std::vector<COLORREF> m_colors;
};

} // namespace

std::string WriteRtf(const RichText& text, int from, int to) {
    // The start is clamped first because it is the lower bound for the end. With a length of 10, a
    // range from 8 to 3 becomes 8 to 8, which is empty.
    from = std::clamp(from, 0, text.Length());
    to = std::clamp(to, from, text.Length());
    return RtfWriterImpl(text, from, to).Write();
}

} // namespace controls::rich
