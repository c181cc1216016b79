/*
 * Keeps formatted text in parallel arrays and converts character formats to and from the Win32
 * CHARFORMAT structures. Each character has an id in m_fmt that indexes m_formats, while m_starts
 * and m_align hold one entry per paragraph and must agree in size after an edit. Edits change
 * m_text and m_fmt together, then bring the paragraph starts up to date, through Reindex or, when
 * appending, as they go. Append, Replace and ApplyFormat compact the format table before they look
 * up ids, because compaction renumbers them. A structure read by FormatFromStruct becomes a format
 * and a mask, the pair that ApplyFormat hands to ApplyMaskedFormat.
 */
#include "platform/controls/RichText.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <cstring>

namespace controls::rich {

namespace {

// These CFE_* effects have the same bit values as their CFM_* masks, so one constant filters both
// an effects field and a mask. CFE_AUTOCOLOR is left out because it travels with CFM_COLOR.
constexpr DWORD kEffectBits = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_PROTECTED;
// The format table is rebuilt from the characters once it holds this many formats.
constexpr size_t kRichFormatTableLimit = 4096;

std::u16string FaceOfWide(const WCHAR* name) {
    std::u16string face;
    for (int i = 0; i < LF_FACESIZE && name[i]; ++i) {
        face += name[i];
    }
    return face;
}

// A name that fills the whole array has no terminator, so the length is bounded by LF_FACESIZE
// before the bytes are converted.
std::u16string FaceOfNarrow(const char* name) {
    size_t length = 0;
    while (length < LF_FACESIZE && name[length]) {
        ++length;
    }
    return Cp1252ToUtf16(std::string_view(name, length));
}

// The fields both structures share, with the face name apart.
template <class Struct>
DWORD ReadCommonFields(const Struct& cf, CharFormat& out) {
    // Unsupported effect bits are dropped here; left in, they would make formats that look alike
    // compare as different in IdOf.
    out.effects = cf.dwEffects & (kEffectBits | CFE_AUTOCOLOR);
    out.height = cf.yHeight;
    out.offset = cf.yOffset;
    out.color = cf.crTextColor;
    out.charSet = cf.bCharSet;
    out.pitchAndFamily = cf.bPitchAndFamily;
    return cf.dwMask;
}

template <class Struct>
void WriteCommonFields(const CharFormat& format, DWORD mask, Struct& cf) {
    // The mask does not limit what is written: it only tells the receiver which fields count.
    // cbSize stays as the caller set it.
    cf.dwMask = mask;
    cf.dwEffects = format.effects;
    cf.yHeight = format.height;
    cf.yOffset = format.offset;
    cf.crTextColor = format.color;
    cf.bCharSet = format.charSet;
    cf.bPitchAndFamily = format.pitchAndFamily;
}

} // namespace

void ApplyMaskedFormat(CharFormat& to, DWORD mask, const CharFormat& from) {
    const DWORD effects = mask & kEffectBits;
    // Only the masked effects change: bold and italic text given the mask CFM_BOLD and a format
    // without bold ends up italic.
    to.effects = (to.effects & ~effects) | (from.effects & effects);
    if (mask & CFM_COLOR) {
        // The automatic colour flag and the colour value move together, so an explicit colour also
        // clears the flag.
        to.effects = (to.effects & ~static_cast<DWORD>(CFE_AUTOCOLOR)) | (from.effects & CFE_AUTOCOLOR);
        to.color = from.color;
    }
    if (mask & CFM_SIZE) {
        // Heights below one point or above 1638 points (32760 twips) are refused.
        if (from.height > 0 && from.height <= 32760) {
            to.height = from.height;
        }
    }
    if (mask & CFM_OFFSET) {
        // An offset out of range is pulled to the limit, whereas such a height leaves the old one
        // in place.
        to.offset = std::clamp<LONG>(from.offset, -32760, 32760);
    }
    if (mask & CFM_CHARSET) {
        to.charSet = from.charSet;
    }
    if (mask & CFM_FACE) {
        // The cut to LF_FACESIZE - 1 units leaves room for the terminator when the face goes back
        // into a structure.
        to.face = from.face.substr(0, LF_FACESIZE - 1);
        to.pitchAndFamily = from.pitchAndFamily;
    }
}

DWORD FormatFromStruct(const void* charFormat, CharFormat& out) {
    if (!charFormat) {
        return 0;
    }
    // cbSize is the first field of both structures, so it can be read before the kind is known.
    // The sizes differ because the wide face name takes two bytes per character.
    UINT size = 0;
    std::memcpy(&size, charFormat, sizeof(size));
    if (size == sizeof(CHARFORMATW)) {
        const auto& cf = *static_cast<const CHARFORMATW*>(charFormat);
        out.face = FaceOfWide(cf.szFaceName);
        return ReadCommonFields(cf, out);
    }
    if (size == sizeof(CHARFORMATA)) {
        const auto& cf = *static_cast<const CHARFORMATA*>(charFormat);
        out.face = FaceOfNarrow(cf.szFaceName);
        return ReadCommonFields(cf, out);
    }
    return 0;
}

BOOL FormatToStruct(const CharFormat& format, DWORD mask, void* charFormat) {
    if (!charFormat) {
        return FALSE;
    }
    UINT size = 0;
    std::memcpy(&size, charFormat, sizeof(size));
    if (size == sizeof(CHARFORMATW)) {
        auto& cf = *static_cast<CHARFORMATW*>(charFormat);
        WriteCommonFields(format, mask, cf);
        // Zeroing the whole array and copying at most LF_FACESIZE - 1 units leaves the name
        // terminated.
        std::memset(cf.szFaceName, 0, sizeof(cf.szFaceName));
        std::copy_n(format.face.begin(), std::min<size_t>(format.face.size(), LF_FACESIZE - 1), cf.szFaceName);
        return TRUE;
    }
    if (size == sizeof(CHARFORMATA)) {
        auto& cf = *static_cast<CHARFORMATA*>(charFormat);
        WriteCommonFields(format, mask, cf);
        std::memset(cf.szFaceName, 0, sizeof(cf.szFaceName));
        const std::string narrow = Utf16ToCp1252(format.face);
        std::memcpy(cf.szFaceName, narrow.data(), std::min<size_t>(narrow.size(), LF_FACESIZE - 1));
        return TRUE;
    }
    return FALSE;
}

// An empty text still has one paragraph, starting at 0, so both paragraph arrays begin with one
// entry.
RichText::RichText() : m_align{PFA_LEFT}, m_starts{0} {}

// Finds the last start not after the position. With starts 0 and 4, position 3 gives paragraph 0
// and position 4 gives paragraph 1; a negative position gives 0.
int RichText::ParagraphOf(int pos) const {
    const auto after = std::upper_bound(m_starts.begin(), m_starts.end(), pos);
    return std::max(0, static_cast<int>(after - m_starts.begin()) - 1);
}

int RichText::ParagraphEnd(int paragraph) const {
    return paragraph + 1 < ParagraphCount() ? ParagraphStart(paragraph + 1) - 1 : Length();
}

void RichText::SetAlignment(int firstParagraph, int lastParagraph, WORD alignment) {
    firstParagraph = std::max(0, firstParagraph);
    lastParagraph = std::min(ParagraphCount() - 1, lastParagraph);
    for (int p = firstParagraph; p <= lastParagraph; ++p) {
        m_align[static_cast<size_t>(p)] = alignment;
    }
}

const CharFormat& RichText::FormatAt(int pos) const {
    if (pos < 0 || pos >= Length()) {
        return m_endFormat;
    }
    return m_formats[m_fmt[static_cast<size_t>(pos)]];
}

uint32_t RichText::IdOf(const CharFormat& format) {
    // Ids are positions in the table, so a new format may only go at the end. Searching backwards
    // finds the one added last at once.
    for (size_t i = m_formats.size(); i-- > 0;) {
        if (m_formats[i] == format) {
            return static_cast<uint32_t>(i);
        }
    }
    m_formats.push_back(format);
    return static_cast<uint32_t>(m_formats.size() - 1);
}

// Renumbers the ids in the order the text first uses them: ids 7, 7, 2 become 0, 0, 1, and the
// table shrinks to those two formats. Ids obtained before this call are invalid after it. The end
// format is held by value and is not affected.
void RichText::CompactFormats() {
    if (m_formats.size() < kRichFormatTableLimit) {
        return;
    }
    std::vector<CharFormat> used;
    std::vector<int64_t> map(m_formats.size(), -1);
    for (uint32_t& id : m_fmt) {
        if (map[id] < 0) {
            map[id] = static_cast<int64_t>(used.size());
            used.push_back(m_formats[id]);
        }
        id = static_cast<uint32_t>(map[id]);
    }
    m_formats = std::move(used);
}

// Rebuilds the starts from the CRs alone; m_align is not touched, so the caller has to bring it to
// the same size.
void RichText::Reindex() {
    m_starts.assign(1, 0);
    for (int i = 0; i < Length(); ++i) {
        if (m_text[static_cast<size_t>(i)] == u'\r') {
            m_starts.push_back(i + 1);
        }
    }
}

void RichText::Append(std::u16string_view text, const CharFormat& format, WORD alignment) {
    if (text.empty()) {
        return;
    }
    CompactFormats();
    const uint32_t id = IdOf(format);
    for (char16_t c : text) {
        m_text += c;
        m_fmt.push_back(id);
        if (c == u'\r') {
            // The CR is already in m_text, so Length() is the position just after it, where the
            // new paragraph starts.
            m_starts.push_back(Length());
            m_align.push_back(alignment);
        }
    }
}

void RichText::Replace(int from, int to, const RichText& fragment) {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    // This case also covers an empty text, and it takes over the fragment's end format, which the
    // path below leaves alone.
    if (from == 0 && to == Length()) {
        *this = fragment;
        return;
    }
    CompactFormats();
    const int firstPara = ParagraphOf(from);
    const int lastPara = ParagraphOf(to);
    // The part after `to` keeps the alignment of the paragraph it ends.
    const WORD tailAlign = m_align[static_cast<size_t>(lastPara)];
    std::vector<WORD> align(m_align.begin(), m_align.begin() + firstPara);
    const int fragmentParas = fragment.ParagraphCount();
    // The fragment's last paragraph is left out because it merges with the text after the range.
    for (int p = 0; p < fragmentParas - 1; ++p) {
        align.push_back(fragment.Alignment(p));
    }
    // A fragment without a CR joins both ends into one paragraph, which keeps the alignment of the
    // paragraph where the range starts.
    if (fragmentParas == 1) {
        align.push_back(m_align[static_cast<size_t>(firstPara)]);
    } else {
        align.push_back(tailAlign);
    }
    align.insert(align.end(), m_align.begin() + lastPara + 1, m_align.end());

    // Fragment ids index the fragment's own table, so each one used is translated once into an id
    // of this table.
    std::vector<int64_t> map(fragment.m_formats.size(), -1);
    std::vector<uint32_t> ids;
    ids.reserve(fragment.m_fmt.size());
    for (uint32_t id : fragment.m_fmt) {
        if (map[id] < 0) {
            map[id] = IdOf(fragment.m_formats[id]);
        }
        ids.push_back(static_cast<uint32_t>(map[id]));
    }
    m_text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), fragment.m_text);
    m_fmt.erase(m_fmt.begin() + from, m_fmt.begin() + to);
    m_fmt.insert(m_fmt.begin() + from, ids.begin(), ids.end());
    m_align = std::move(align);
    // The starts are recounted only after the text is changed; their number then matches the
    // alignments built above.
    Reindex();
}

void RichText::Truncate(int length) {
    if (length < 0 || length >= Length()) {
        return;
    }
    m_text.resize(static_cast<size_t>(length));
    m_fmt.resize(static_cast<size_t>(length));
    // Reindex has to come first, since it gives the paragraph count. Cutting "ab", CR, "cd" to 3
    // characters keeps two paragraphs, the second empty; cutting it to 2 keeps one.
    Reindex();
    m_align.resize(m_starts.size());
}

RichText RichText::Slice(int from, int to) const {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    RichText out;
    // Typing after the slice continues the format of its last character; an empty slice takes the
    // format at its position.
    out.m_endFormat = FormatAt(to > from ? to - 1 : from);
    out.m_align.assign(1, m_align[static_cast<size_t>(ParagraphOf(from))]);
    for (int i = from; i < to;) {
        int end = i + 1;
        // Characters are copied in runs of one format, which Append stores with a single table
        // lookup.
        while (end < to && SameFormat(i, end) && m_text[static_cast<size_t>(end - 1)] != u'\r') {
            ++end;
        }
        // A run ends after a CR so that the next paragraph's alignment is the one it had here.
        const WORD next = m_text[static_cast<size_t>(end - 1)] == u'\r'
                              ? m_align[static_cast<size_t>(ParagraphOf(end))]
                              : PFA_LEFT;
        out.Append(std::u16string_view(m_text).substr(static_cast<size_t>(i), static_cast<size_t>(end - i)),
                   FormatAt(i), next);
        i = end;
    }
    return out;
}

void RichText::ApplyFormat(int from, int to, DWORD mask, const CharFormat& format) {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    CompactFormats();
    // Ids of the table as it was; the formats added meanwhile go after them.
    std::vector<int64_t> changed(m_formats.size(), -1);
    for (int i = from; i < to; ++i) {
        uint32_t& id = m_fmt[static_cast<size_t>(i)];
        if (changed[id] < 0) {
            // A copy is needed, because IdOf may grow the table and move its entries. Each old id
            // is worked out once: if ids 0, 0, 1 are made bold, two formats are computed, not
            // three.
            CharFormat next = m_formats[id];
            ApplyMaskedFormat(next, mask, format);
            changed[id] = IdOf(next);
        }
        id = static_cast<uint32_t>(changed[id]);
    }
    if (to == Length()) {
        ApplyMaskedFormat(m_endFormat, mask, format);
    }
}

// Compares each character with the first and clears the mask bits that differ, so `out` holds the
// first character's values even for attributes not shared. The scan stops early once no bit is
// left.
DWORD RichText::CommonFormat(int from, int to, CharFormat& out) const {
    from = std::clamp(from, 0, Length());
    to = std::clamp(to, from, Length());
    out = FormatAt(from);
    DWORD mask = CFM_ALL;
    for (int i = from + 1; i < to && mask; ++i) {
        const CharFormat& f = FormatAt(i);
        for (DWORD bit : {CFM_BOLD, CFM_ITALIC, CFM_UNDERLINE, CFM_STRIKEOUT, CFM_PROTECTED}) {
            if ((f.effects & bit) != (out.effects & bit)) {
                mask &= ~bit;
            }
        }
        // Colour counts as shared only if both the automatic flag and the stored value agree.
        if ((f.effects & CFE_AUTOCOLOR) != (out.effects & CFE_AUTOCOLOR) || f.color != out.color) {
            mask &= ~static_cast<DWORD>(CFM_COLOR);
        }
        if (f.height != out.height) {
            mask &= ~static_cast<DWORD>(CFM_SIZE);
        }
        if (f.offset != out.offset) {
            mask &= ~static_cast<DWORD>(CFM_OFFSET);
        }
        if (f.charSet != out.charSet) {
            mask &= ~static_cast<DWORD>(CFM_CHARSET);
        }
        if (f.face != out.face || f.pitchAndFamily != out.pitchAndFamily) {
            mask &= ~static_cast<DWORD>(CFM_FACE);
        }
    }
    return mask;
}

} // namespace controls::rich
