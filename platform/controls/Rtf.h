// The Rich Text Format the rich edit control reads and writes: groups, the font and colour tables, bold,
// italic, underline, strike-out, font, size, colour, raised and lowered text, paragraph alignment, paragraph
// and line breaks, tabs, \'hh (Windows-1252), \uN with its \ucN fallback, the escapes and the typographic
// symbols. Unknown control words are ignored, and so are the destinations that hold no text (\* ones, the
// style sheet, pictures, objects, headers, footnotes, document information...). Reading is bounded: the text
// by a length, the nesting, the tables and the numbers by fixed limits, whatever the input.
#pragma once

#include "platform/controls/RichText.h"

#include <string>
#include <string_view>

namespace controls::rich {

// Reads RTF into a fragment whose text starts in `base` format and `baseAlignment`: a plain group ("{text}")
// in that format, an RTF document ("{\rtf...") in its face and size without effects or colour, as \plain
// sets them; \pard goes back to the left alignment. At most `maxChars` characters are kept. A final \par is the end of
// the text, not an empty paragraph after it: the writer ends every paragraph with one.
RichText ReadRtf(std::string_view rtf, const CharFormat& base, WORD baseAlignment, int maxChars);
// Writes [from, to) of the text as RTF, in ASCII (every other character as \uN?).
std::string WriteRtf(const RichText& text, int from, int to);

} // namespace controls::rich
