// Reading RTF: a tokenizer over the bytes and a stack of group states; text goes into a fragment in the
// format of its group.
#include "platform/base/CodePage.h"
#include "platform/controls/Rtf.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace controls::rich {

namespace {

// Groups nested deeper than this are counted but not read, which bounds the stack of saved states.
constexpr size_t kRtfMaxDepth = 128;
constexpr size_t kRtfMaxFonts = 1024;
constexpr size_t kRtfMaxColors = 1024;
constexpr size_t kRtfMaxWordLength = 32;
// Ten digits fit easily in a long long, so the sum can't overflow before it is clamped to int.
constexpr int kRtfMaxDigits = 10;
constexpr int kRtfMaxFallback = 16;

// Where the characters of a group go: into the fragment, a font's name, the colour list, or
// nowhere.
enum class RtfDest { Text, FontTable, ColorTable, Skip };

struct RtfGroupState {
    CharFormat format;
    WORD align = PFA_LEFT;
    int uc = 1;
    RtfDest dest = RtfDest::Text;
    bool hidden = false;
};

// One font table entry, filled piece by piece as its words and name characters arrive.
struct RtfFont {
    std::u16string name;
    bool named = false; // its ';' was read
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
};

// Destinations without text of their own that a reader which does not know them would show.
constexpr std::string_view kRtfSkippedDestinations[] = {
    "author", "buptim", "comment", "creatim", "doccomm", "falt", "fldinst", "footer", "footerf", "footerl",
    "footerr", "footnote", "ftncn", "ftnsep", "ftnsepc", "header", "headerf", "headerl", "headerr", "info",
    "keywords", "listoverridetable", "listtable", "object", "objdata", "operator", "pict", "printim",
    "private", "revtim", "revtbl", "rsidtbl", "rxe", "stylesheet", "subject", "tc", "template", "title",
    "txe", "xe", "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "generator",
    "nonshppict", "shp", "shpinst", "pgdsctbl", "filetbl", "annotation", "atnid", "atnauthor", "bkmkstart",
    "bkmkend", "fchars", "lchars", "mmathPr", "panose", "userprops", "docvar", "background",
};

// Typographic symbols by their control words.
struct RtfSymbol {
    std::string_view word;
    char16_t unit;
};
constexpr RtfSymbol kRtfSymbols[] = {
    {"tab", u'\t'},       {"cell", u'\t'},      {"emdash", 0x2014},   {"endash", 0x2013},
    {"bullet", 0x2022},   {"lquote", 0x2018},   {"rquote", 0x2019},   {"ldblquote", 0x201C},
    {"rdblquote", 0x201D}, {"emspace", u' '},    {"enspace", u' '},    {"qmspace", u' '},
};

// The table is built on the first call by converting each byte on its own. A byte that converts to
// nothing becomes '?'.
char16_t RtfByteToUnit(unsigned char byte) {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> units{};
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const std::u16string unit = Cp1252ToUtf16(std::string_view(&c, 1));
            units[static_cast<size_t>(b)] = unit.empty() ? u'?' : unit[0];
        }
        return units;
    }();
    return table[byte];
}

int RtfHexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool RtfIsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The base face and size without effects or colour: what \plain sets, and where an RTF document starts.
CharFormat RtfPlainFormat(const CharFormat& base) {
    // The face, height, character set, pitch and family stay those of the base.
    CharFormat plain = base;
    plain.effects = CFE_AUTOCOLOR;
    plain.color = 0;
    plain.offset = 0;
    return plain;
}

// Only the very start is looked at, so a leading space or line break makes the input count as a
// plain group.
bool RtfIsDocument(std::string_view in) {
    return in.substr(0, 5) == "{\\rtf";
}

class RtfReaderImpl {
public:
    // The end format begins as the starting format, so input without any text still leaves a
    // format to type with.
    RtfReaderImpl(std::string_view in, const CharFormat& base, WORD baseAlign, int maxChars)
        : m_in(in), m_base(base), m_maxChars(std::max(0, maxChars)),
          m_endFormat(RtfIsDocument(in) ? RtfPlainFormat(base) : base) {
        m_cur.format = m_endFormat;
        m_cur.align = baseAlign;
        m_out.SetAlignment(0, 0, baseAlign);
        m_out.SetEndFormat(m_endFormat);
    }

    // Dispatches byte by byte. Raw line breaks and other control bytes except the tab are ignored,
    // because in RTF a paragraph ends with a control word. May be called once, as it moves the
    // fragment out.
    RichText Read() {
        // Input that doesn't begin with a brace is read to its end, and an unmatched closing brace
        // in it is passed over.
        const bool grouped = !m_in.empty() && m_in[0] == '{';
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos++];
            if (c == '{') {
                Open();
            } else if (c == '}') {
                Close();
                if (grouped && m_stack.empty() && m_overflow == 0) {
                    break; // the end of the outermost group is the end of the text
                }
            } else if (c == '\\') {
                Control();
            } else if (c == '\t') {
                Emit(u'\t');
            } else if (static_cast<unsigned char>(c) >= 0x20) {
                Emit(RtfByteToUnit(static_cast<unsigned char>(c)));
            }
        }
        // The last run is still in m_pending here and has to reach the fragment before its end is
        // examined.
        Flush();
        // "{a\par b\par}" gives "a", CR, "b", CR, and the final CR is removed. m_parLast is false
        // if a character was kept after the last \par.
        if (m_parLast && m_out.Length() > 0 && m_out.Text().back() == u'\r') {
            m_out.Truncate(m_out.Length() - 1);
        }
        m_out.SetEndFormat(m_endFormat);
        return std::move(m_out);
    }

private:
    // Once the depth limit is reached, further opening braces only raise m_overflow, so that the
    // same number of closing braces can be matched without touching the stack.
    void Open() {
        if (m_overflow > 0 || m_stack.size() >= kRtfMaxDepth) {
            ++m_overflow;
            return;
        }
        m_stack.push_back(m_cur);
        m_pendingSkip = 0;
    }

    void Close() {
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        if (m_stack.empty()) {
            return;
        }
        // The destination is noted before the state is restored, as it tells whether the font
        // table has just ended.
        const RtfDest was = m_cur.dest;
        m_cur = m_stack.back();
        m_stack.pop_back();
        m_pendingSkip = 0;
        // A font's own group, as in "{\fonttbl{\f0 Arial;}}", closes back into the table and does
        // nothing here; only the outer brace leaves the table, when all its fonts are known.
        if (was == RtfDest::FontTable && m_cur.dest != RtfDest::FontTable) {
            ApplyDefaultFont();
        }
    }

    bool Skipping() const { return m_overflow > 0 || m_cur.dest == RtfDest::Skip; }

    // A control word or symbol after its backslash.
    void Control() {
        if (m_pos >= m_in.size()) {
            return;
        }
        const char c = m_in[m_pos];
        // A control symbol is a single character with no parameter and no delimiting space.
        if (!RtfIsLetter(c)) {
            ++m_pos;
            Symbol(c);
            return;
        }
        std::string word;
        while (m_pos < m_in.size() && RtfIsLetter(m_in[m_pos])) {
            // One letter more than the limit is kept, so that a word too long can be told from one
            // of exactly the limit. The rest is consumed, or it would show up as text.
            if (word.size() <= kRtfMaxWordLength) {
                word += m_in[m_pos];
            }
            ++m_pos;
        }
        bool negative = false;
        if (m_pos < m_in.size() && m_in[m_pos] == '-') {
            negative = true;
            ++m_pos;
        }
        long long value = 0;
        int digits = 0;
        while (m_pos < m_in.size() && m_in[m_pos] >= '0' && m_in[m_pos] <= '9') {
            // Digits past the limit are consumed but not added, for the same reason.
            if (digits < kRtfMaxDigits) {
                value = value * 10 + (m_in[m_pos] - '0');
            }
            ++digits;
            ++m_pos;
        }
        // One space after a control word belongs to it: "\b x" gives "x", and a second space would
        // be text.
        if (m_pos < m_in.size() && m_in[m_pos] == ' ') {
            ++m_pos;
        }
        const bool hasParam = digits > 0;
        // The range is symmetric and fits an int: 9999999999 becomes 2147483647.
        value = std::clamp<long long>(negative ? -value : value, -2147483647LL, 2147483647LL);
        if (word.size() > kRtfMaxWordLength) {
            return; // no word is that long: unknown
        }
        Word(word, hasParam, static_cast<int>(value));
    }

    void Symbol(char c) {
        switch (c) {
        case '\\':
        case '{':
        case '}':
            Emit(static_cast<char16_t>(c));
            break;
        case '\'': {
            const int high = m_pos < m_in.size() ? RtfHexDigit(m_in[m_pos]) : -1;
            const int low = m_pos + 1 < m_in.size() ? RtfHexDigit(m_in[m_pos + 1]) : -1;
            if (high < 0 || low < 0) {
                // With a good first digit and a bad second one, only the first is consumed; with a
                // bad first digit nothing is, and reading goes on from that character.
                m_pos += high < 0 ? 0 : 1; // half a byte is dropped
                break;
            }
            m_pos += 2;
            Emit(RtfByteToUnit(static_cast<unsigned char>(high * 16 + low)));
            break;
        }
        case '~':
            Emit(0xA0);
            break;
        case '_':
            // The non-breaking hyphen becomes an ordinary one.
            Emit(u'-');
            break;
        case '-':
            SkipFallback(); // an optional hyphen shows nothing
            break;
        case '*':
            // The mark applies to the current group and the groups inside it, until the group
            // closes and the outer state returns.
            m_cur.dest = RtfDest::Skip;
            break;
        // A backslash before a line break means \par. In a CR LF pair the CR makes the paragraph
        // and Read ignores the LF.
        case '\r':
        case '\n':
            Par();
            break;
        default:
            break;
        }
    }

    void SkipFallback() {
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
        }
    }

    void Word(const std::string& word, bool hasParam, int value) {
        if (word == "u") {
            if (hasParam && !Skipping()) {
                const int unit = value < 0 ? value + 65536 : value;
                m_pendingSkip = 0;
                if (unit >= 0 && unit <= 0xFFFF) {
                    Emit(static_cast<char16_t>(unit));
                }
                m_pendingSkip = m_cur.uc;
            }
            return;
        }
        if (m_pendingSkip > 0) {
            // A control word in the fallback counts as one of its characters.
            --m_pendingSkip;
            // These two still act inside a fallback: without \par two paragraphs would run
            // together, and without \bin the raw bytes would be read as RTF.
            if (word != "par" && word != "bin") {
                return;
            }
        }
        if (word == "bin") {
            // Binary data: skipped whole, never read as RTF.
            const size_t count = hasParam && value > 0 ? static_cast<size_t>(value) : 0;
            // This comes before the test for skipped groups, since a brace among the bytes of a
            // skipped picture would upset the group count. The length is cut to what is left of
            // the input.
            m_pos += std::min(count, m_in.size() - m_pos);
            return;
        }
        if (Skipping()) {
            return;
        }
        // Destinations are tested before the table words, so that a \falt group inside the font
        // table is skipped and its text doesn't join the font's name.
        if (Destination(word)) {
            return;
        }
        if (m_cur.dest == RtfDest::FontTable) {
            FontTableWord(word, hasParam, value);
            return;
        }
        if (m_cur.dest == RtfDest::ColorTable) {
            ColorTableWord(word, value);
            return;
        }
        if (CharacterWord(word, hasParam, value) || ParagraphWord(word)) {
            return;
        }
        for (const RtfSymbol& symbol : kRtfSymbols) {
            if (word == symbol.word) {
                Emit(symbol.unit);
                return;
            }
        }
        if (word == "uc") {
            m_cur.uc = std::clamp(value, 0, kRtfMaxFallback);
        } else if (word == "deff" && hasParam) {
            // Only remembered here, as the fonts come later; ApplyDefaultFont uses it when the
            // font table closes.
            m_defaultFont = value;
        }
    }

    // Changes the destination of the current group only, so the closing brace undoes it. Returns
    // whether the word was a destination.
    bool Destination(const std::string& word) {
        if (word == "fonttbl") {
            m_cur.dest = RtfDest::FontTable;
            return true;
        }
        if (word == "colortbl") {
            m_cur.dest = RtfDest::ColorTable;
            m_red = m_green = m_blue = 0;
            m_colorGiven = false;
            return true;
        }
        for (std::string_view skipped : kRtfSkippedDestinations) {
            if (word == skipped) {
                m_cur.dest = RtfDest::Skip;
                return true;
            }
        }
        return false;
    }

    // \fN starts an entry, and the words and name that follow fill it. The current number belongs
    // to the reader, not to the group state, so fonts in groups of their own and fonts listed one
    // after another both work.
    void FontTableWord(const std::string& word, bool hasParam, int value) {
        if (word == "f" && hasParam) {
            m_fontNumber = value;
            // A number already in the table is started afresh even when the table is full; a new
            // one is then refused, and -1 makes CurrentFont return null so that the rest of the
            // entry is ignored.
            if (m_fonts.size() < kRtfMaxFonts || m_fonts.count(value)) {
                m_fonts[value] = RtfFont{};
            } else {
                m_fontNumber = -1;
            }
            return;
        }
        RtfFont* font = CurrentFont();
        if (!font) {
            return;
        }
        static const struct {
            std::string_view word;
            BYTE family;
        } families[] = {{"fnil", FF_DONTCARE},   {"froman", FF_ROMAN},   {"fswiss", FF_SWISS},
                        {"fmodern", FF_MODERN},  {"fscript", FF_SCRIPT}, {"fdecor", FF_DECORATIVE},
                        {"ftech", FF_DONTCARE},  {"fbidi", FF_DONTCARE}};
        for (const auto& family : families) {
            if (word == family.word) {
                // The family is in the high four bits and the pitch in the low four, so each word
                // replaces its own half: \fswiss\fprq2 gives 0x22 in either order.
                font->pitchAndFamily = static_cast<BYTE>((font->pitchAndFamily & 0x0F) | family.family);
                return;
            }
        }
        if (word == "fcharset") {
            font->charSet = static_cast<BYTE>(std::clamp(value, 0, 255));
        } else if (word == "fprq") {
            font->pitchAndFamily =
                static_cast<BYTE>((font->pitchAndFamily & 0xF0) | (value == 1 ? FIXED_PITCH : value == 2 ? VARIABLE_PITCH : 0));
        }
    }

    RtfFont* CurrentFont() {
        const auto found = m_fonts.find(m_fontNumber);
        return m_fontNumber >= 0 && found != m_fonts.end() ? &found->second : nullptr;
    }

    // A component stays until the ';' that Emit turns into an entry. m_colorGiven tells black,
    // "\red0\green0\blue0;", from an empty entry, ";", which means the automatic colour.
    void ColorTableWord(const std::string& word, int value) {
        const int component = std::clamp(value, 0, 255);
        if (word == "red") {
            m_red = component;
        } else if (word == "green") {
            m_green = component;
        } else if (word == "blue") {
            m_blue = component;
        } else {
            return;
        }
        m_colorGiven = true;
    }

    // The text's default font, once the font table names it.
    void ApplyDefaultFont() {
        const auto found = m_fonts.find(m_defaultFont);
        if (found == m_fonts.end() || found->second.name.empty()) {
            return;
        }
        // The base is changed too, so that a later \plain returns to this font and not to the
        // caller's.
        for (CharFormat* format : {&m_base, &m_cur.format, &m_endFormat}) {
            UseFont(*format, found->second);
        }
        // The groups still open saved their formats before the fonts were known; without this
        // their closing braces would bring the old font back.
        for (RtfGroupState& state : m_stack) {
            if (state.dest == RtfDest::Text) {
                UseFont(state.format, found->second);
            }
        }
    }

    static void UseFont(CharFormat& format, const RtfFont& font) {
        format.face = font.name;
        format.charSet = font.charSet;
        format.pitchAndFamily = font.pitchAndFamily;
    }

    // "\b" and "\b1" turn bold on, "\b0" turns it off.
    static bool On(bool hasParam, int value) { return !hasParam || value != 0; }

    static void SetEffect(CharFormat& format, DWORD effect, bool on) {
        format.effects = on ? (format.effects | effect) : (format.effects & ~effect);
    }

    // Returns false for a word that is not about characters, so that Word tries the next kind. A
    // known word with an unusable parameter still returns true and changes nothing.
    bool CharacterWord(const std::string& word, bool hasParam, int value) {
        CharFormat& f = m_cur.format;
        if (word == "plain") {
            // Our own RTF describes every run in full after \plain, whatever the base it is read with.
            f = RtfPlainFormat(m_base);
        } else if (word == "b") {
            SetEffect(f, CFE_BOLD, On(hasParam, value));
        } else if (word == "i") {
            SetEffect(f, CFE_ITALIC, On(hasParam, value));
        } else if (word == "ulnone") {
            SetEffect(f, CFE_UNDERLINE, false);
        } else if (word.rfind("ul", 0) == 0 && word != "ulc") {
            SetEffect(f, CFE_UNDERLINE, On(hasParam, value));
        } else if (word == "strike" || word == "striked") {
            SetEffect(f, CFE_STRIKEOUT, On(hasParam, value));
        } else if (word == "v") {
            m_cur.hidden = On(hasParam, value);
        } else if (word == "fs") {
            if (hasParam && value > 0) {
                // The parameter is in half-points, of 10 twips each: \fs24 gives 240 twips, or 12
                // points. The upper limit gives 32760, the largest height ApplyMaskedFormat
                // accepts.
                f.height = std::clamp(value, 2, 3276) * 10;
            }
        } else if (word == "f") {
            // A number that is not in the font table leaves the face as it was.
            const auto found = m_fonts.find(value);
            if (hasParam && found != m_fonts.end()) {
                UseFont(f, found->second);
            }
        } else if (word == "cf") {
            // With the table ";\red255\green0\blue0;" \cf0 selects the automatic colour and \cf1
            // red; \cf2 is past the end and is ignored.
            if (hasParam && value >= 0 && static_cast<size_t>(value) < m_colors.size()) {
                const std::optional<COLORREF>& color = m_colors[static_cast<size_t>(value)];
                SetEffect(f, CFE_AUTOCOLOR, !color);
                f.color = color.value_or(0);
            }
        } else if (word == "up" || word == "dn") {
            // Without a parameter the shift is 6 half-points, that is 60 twips.
            const int halfPoints = std::clamp(hasParam ? value : 6, 0, 3276);
            f.offset = (word == "up" ? halfPoints : -halfPoints) * 10;
        } else if (word == "super" || word == "sub") {
            // In whole half-points, as \up and \dn give them.
            f.offset = (word == "super" ? f.height / 3 : -f.height / 4) / 10 * 10;
        } else if (word == "nosupersub") {
            f.offset = 0;
        } else {
            return false;
        }
        return true;
    }

    bool ParagraphWord(const std::string& word) {
        // Justified text is read as left-aligned.
        if (word == "pard" || word == "ql" || word == "qj") {
            m_cur.align = PFA_LEFT;
        } else if (word == "qc") {
            m_cur.align = PFA_CENTER;
        } else if (word == "qr") {
            // The alignment is only noted in the group state; Flush and Par put it on the
            // paragraph.
            m_cur.align = PFA_RIGHT;
        } else if (word == "par" || word == "line" || word == "page" || word == "sect" || word == "row") {
            Par();
        } else {
            return false;
        }
        return true;
    }

    // A character of the current destination.
    void Emit(char16_t unit) {
        // Fallback characters are counted off before anything else, whatever the destination.
        if (m_pendingSkip > 0) {
            --m_pendingSkip;
            return;
        }
        // Control characters are dropped however they were written, so "\'0d" can't put a CR into
        // a run. Paragraph ends come from Par alone, which keeps m_parLast and the alignments
        // right.
        if (Skipping() || (unit < 0x20 && (unit != u'\t' || m_cur.dest != RtfDest::Text))) {
            return;
        }
        if (m_cur.dest == RtfDest::FontTable) {
            FontNameUnit(unit);
            return;
        }
        if (m_cur.dest == RtfDest::ColorTable) {
            // Each ';' closes one entry, so an entry's position in the list is the number \cf
            // uses.
            if (unit == u';' && m_colors.size() < kRtfMaxColors) {
                m_colors.push_back(m_colorGiven ? std::optional<COLORREF>(RGB(m_red, m_green, m_blue))
                                                : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorGiven = false;
            }
            return;
        }
        if (m_cur.hidden || Full()) {
            return;
        }
        // Characters are gathered while format and alignment stay the same, so that the fragment
        // gets whole runs. A change flushes the old run under its old format first.
        if (!(m_cur.format == m_pendingFormat) || m_cur.align != m_pendingAlign) {
            Flush();
            m_pendingFormat = m_cur.format;
            m_pendingAlign = m_cur.align;
        }
        m_pending += unit;
        // The format of the last character kept becomes the end format, so dropped or hidden text
        // has no say in it.
        m_endFormat = m_cur.format;
        m_parLast = false;
    }

    // The ';' completes the name and later characters of the entry are ignored. Names are cut to
    // LF_FACESIZE - 1 units.
    void FontNameUnit(char16_t unit) {
        RtfFont* font = CurrentFont();
        if (!font || font->named) {
            return;
        }
        if (unit == u';') {
            font->named = true;
        } else if (font->name.size() < LF_FACESIZE - 1) {
            font->name += unit;
        }
    }

    // The waiting run counts as well; otherwise the limit could be passed before the next flush.
    bool Full() const { return m_out.Length() + static_cast<int>(m_pending.size()) >= m_maxChars; }

    void Flush() {
        if (m_pending.empty()) {
            return;
        }
        // Append uses the alignment only for paragraphs begun by a CR, and a run has none, hence
        // the separate call below.
        m_out.Append(m_pending, m_pendingFormat, m_pendingAlign);
        // The paragraph the text went into takes the alignment it was written with.
        const int last = m_out.ParagraphCount() - 1;
        m_out.SetAlignment(last, last, m_pendingAlign);
        m_pending.clear();
    }

    void Par() {
        if (Skipping() || m_cur.dest != RtfDest::Text || m_cur.hidden) {
            return;
        }
        // The waiting text belongs before the CR, so it goes in first.
        Flush();
        if (Full()) {
            return;
        }
        const int last = m_out.ParagraphCount() - 1;
        // The paragraph takes the alignment in force at its end, even if it is empty. In "{\qc
        // a\par\qr b}" the first is centred; the second starts out centred and turns right when
        // "b" is flushed.
        m_out.SetAlignment(last, last, m_cur.align);
        m_out.Append(u"\r", m_cur.format, m_cur.align);
        m_endFormat = m_cur.format;
        m_parLast = true;
    }

    std::string_view m_in;
    size_t m_pos = 0;
    CharFormat m_base;
    int m_maxChars;
    RichText m_out;
    RtfGroupState m_cur;
    std::vector<RtfGroupState> m_stack;
    // Open groups beyond the depth limit; while it is above zero, text and most control words are
    // dropped.
    size_t m_overflow = 0;
    int m_pendingSkip = 0;
    // Text not yet in m_out, all of it in m_pendingFormat and m_pendingAlign.
    std::u16string m_pending;
    CharFormat m_pendingFormat;
    WORD m_pendingAlign = PFA_LEFT;
    CharFormat m_endFormat;
    bool m_parLast = false;
    std::map<int, RtfFont> m_fonts;
    // The font table entry being filled, or -1 for none.
    int m_fontNumber = -1;
    int m_defaultFont = -1;
    // Colours by their number in the table; an entry without a value is the automatic colour.
    std::vector<std::optional<COLORREF>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorGiven = false;
};

} // namespace

RichText ReadRtf(std::string_view rtf, const CharFormat& base, WORD baseAlignment, int maxChars) {
    return RtfReaderImpl(rtf, base, baseAlignment, maxChars).Read();
}

} // namespace controls::rich
