// The rich edit control's document: UTF-16 text whose paragraphs end with CR, a character format for every
// character (and one for the end of the text, which an empty text types with), and an alignment for every
// paragraph. The RTF reader builds these, the writer and the layout read them.
#pragma once

#include "platform/controls/RichEdit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace controls::rich {

// A character format: CFE_* effects (CFE_AUTOCOLOR: the window-text colour), height and baseline offset in
// twips, colour, character set, pitch and family, face name.
struct CharFormat {
    DWORD effects = CFE_AUTOCOLOR;
    LONG height = 200;
    LONG offset = 0;
    COLORREF color = 0;
    BYTE charSet = 0;
    BYTE pitchAndFamily = 0;
    std::u16string face = u"Arial";

    bool operator==(const CharFormat&) const = default;
};

// The attributes of `from` that the CFM_* mask names, put into `to`.
void ApplyMaskedFormat(CharFormat& to, DWORD mask, const CharFormat& from);
// A CHARFORMATA or CHARFORMATW (told apart by cbSize) and a format: the mask it brings, or 0 for an unknown
// size.
DWORD FormatFromStruct(const void* charFormat, CharFormat& out);
// Fills a CHARFORMATA or CHARFORMATW with the format and the mask; FALSE for an unknown size.
BOOL FormatToStruct(const CharFormat& format, DWORD mask, void* charFormat);

class RichText {
public:
    RichText();

    const std::u16string& Text() const { return m_text; }
    int Length() const { return static_cast<int>(m_text.size()); }
    int ParagraphCount() const { return static_cast<int>(m_align.size()); }
    // The paragraph holding the position (the last for the end of the text).
    int ParagraphOf(int pos) const;
    int ParagraphStart(int paragraph) const { return m_starts[static_cast<size_t>(paragraph)]; }
    // The position of the paragraph's CR, or the end of the text for the last.
    int ParagraphEnd(int paragraph) const;
    WORD Alignment(int paragraph) const { return m_align[static_cast<size_t>(paragraph)]; }
    void SetAlignment(int firstParagraph, int lastParagraph, WORD alignment);

    // The format of the character at the position; the end format at the end of the text.
    const CharFormat& FormatAt(int pos) const;
    const CharFormat& EndFormat() const { return m_endFormat; }
    void SetEndFormat(const CharFormat& format) { m_endFormat = format; }
    // Whether the characters at a and b share one format (a and b inside the text).
    bool SameFormat(int a, int b) const { return m_fmt[static_cast<size_t>(a)] == m_fmt[static_cast<size_t>(b)]; }

    // Appends text in a format; CRs start paragraphs, which take the alignment given.
    void Append(std::u16string_view text, const CharFormat& format, WORD alignment);
    // Replaces [from, to) by the fragment. Replacing the whole text takes the fragment's paragraphs as they are;
    // otherwise the fragment's first paragraph joins the one it goes into, and its last one joins the rest of
    // that paragraph, whose alignment that part keeps.
    void Replace(int from, int to, const RichText& fragment);
    // Keeps the first `length` characters, and the alignments of the paragraphs they hold.
    void Truncate(int length);
    // The part [from, to) as a fragment of its own.
    RichText Slice(int from, int to) const;
    // Sets the masked attributes of [from, to); `to` at the end of the text sets the end format too.
    void ApplyFormat(int from, int to, DWORD mask, const CharFormat& format);
    // The attributes [from, to) share (CFM_* bits) with their values in `out`; an empty range is the format
    // at `from`, all its attributes shared.
    DWORD CommonFormat(int from, int to, CharFormat& out) const;

private:
    uint32_t IdOf(const CharFormat& format);
    void Reindex();
    // Drops the formats no character uses once the table has grown large; before each change, so that the
    // ids a change works with stay valid during it.
    void CompactFormats();

    std::u16string m_text;
    std::vector<uint32_t> m_fmt;
    std::vector<CharFormat> m_formats;
    CharFormat m_endFormat;
    std::vector<WORD> m_align;
    std::vector<int> m_starts;
};

} // namespace controls::rich
