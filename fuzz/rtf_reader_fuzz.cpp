// Reads untrusted bytes as RTF, as the rich edit control streams in a cell's value or a pasted "Rich Text
// Format": whatever comes in is read within its bounds, and what was read, written as RTF and read again,
// gives the same text, runs, paragraphs and end format.
#include "platform/controls/Rtf.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool SameDocument(const controls::rich::RichText& a, const controls::rich::RichText& b) {
    if (a.Text() != b.Text() || a.ParagraphCount() != b.ParagraphCount() || !(a.EndFormat() == b.EndFormat())) {
        return false;
    }
    for (int p = 0; p < a.ParagraphCount(); ++p) {
        if (a.Alignment(p) != b.Alignment(p)) {
            return false;
        }
    }
    for (int i = 0; i < a.Length(); ++i) {
        if (!(a.FormatAt(i) == b.FormatAt(i))) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    controls::rich::CharFormat base;
    base.face = u"Courier New";
    base.effects |= CFE_ITALIC;
    constexpr int kMaxChars = 4096;
    const controls::rich::RichText first = controls::rich::ReadRtf(rtf, base, PFA_CENTER, kMaxChars);
    if (first.Length() > kMaxChars) {
        std::abort();
    }
    const std::string written = controls::rich::WriteRtf(first, 0, first.Length());
    const controls::rich::RichText again = controls::rich::ReadRtf(written, base, PFA_CENTER, kMaxChars);
    if (!SameDocument(first, again)) {
        std::abort();
    }
    // A part written alone reads back as that part.
    const int from = first.Length() / 3;
    const int to = first.Length() - first.Length() / 4;
    const controls::rich::RichText part =
        controls::rich::ReadRtf(controls::rich::WriteRtf(first, from, to), base, PFA_CENTER, kMaxChars);
    if (part.Text() != first.Text().substr(static_cast<size_t>(from), static_cast<size_t>(to - from))) {
        std::abort();
    }
    return 0;
}
