// The rich edit control's layout: fonts for its formats, lines wrapped at spaces over the font metrics and
// placed by their paragraph's alignment, and the drawing of lines into the window or any DC.
#include "platform/base/MulDiv.h"
#include "platform/controls/RichEditState.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

namespace controls::richedit {

namespace {

// Get empties the whole cache once it holds this many fonts and then adds the new one, so the map
// never grows past the limit.
constexpr int kRichFontCacheLimit = 64;
// Tab stops every half inch.
constexpr int kRichTabTwips = 720;

// The break comes after the character, so a space, tab or hyphen stays on the line it ends and the
// next word starts the new line.
bool RichBreaksAfter(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'-';
}

// The advance of each character of [from, to) (tabs 0: they depend on where they stand), measured in runs of
// one format; the highest ascent and descent of the fonts met.
std::vector<int> RichAdvances(const rich::RichText& text, int from, int to, const RichLayoutTarget& target,
                              RichFontCache& fonts, int& ascent, int& descent) {
    // Indexed from the start of the range: the advance of position i is at i - from. Tabs keep the
    // 0 set here, and RichParagraphLines works out their width from the x they start at.
    std::vector<int> advances(static_cast<size_t>(to - from), 0);
    const std::u16string& units = text.Text();
    for (int i = from; i < to;) {
        int end = i + 1;
        // A run stops at a change of format and on both sides of a tab, so a tab is always a run
        // of its own: "ab", tab, "cd" makes three runs.
        while (end < to && text.SameFormat(i, end) && units[static_cast<size_t>(end)] != u'\t' &&
               units[static_cast<size_t>(i)] != u'\t') {
            ++end;
        }
        const rich::CharFormat& format = text.FormatAt(i);
        const RichFont& font = fonts.Get(format, target.dpiY);
        // The offset is in twips, 1440 to the inch: 60 twips at 96 dpi is 4 pixels. Raised text
        // adds them to the ascent and lowered text to the descent, so the line grows to hold
        // shifted runs.
        const int raise = MulDiv(format.offset, target.dpiY, 1440);
        ascent = std::max(ascent, font.ascent + std::max(0, raise));
        descent = std::max(descent, font.descent + std::max(0, -raise));
        if (units[static_cast<size_t>(i)] != u'\t') {
            std::vector<int> prefix(static_cast<size_t>(end - i), 0);
            SIZE size{};
            HGDIOBJ old = SelectObject(target.dc, font.font);
            GetTextExtentExPointW(target.dc, units.data() + i, end - i, -1, nullptr, prefix.data(), &size);
            SelectObject(target.dc, old);
            for (int k = 0; k < end - i; ++k) {
                // The measured widths are running totals from the start of the run, so each
                // advance is the difference from the one before: 7, 12, 20 becomes 7, 5, 8.
                advances[static_cast<size_t>(i - from + k)] =
                    prefix[static_cast<size_t>(k)] - (k > 0 ? prefix[static_cast<size_t>(k - 1)] : 0);
            }
        }
        i = end;
    }
    return advances;
}

// The lines of one paragraph's [from, to); `mark` is the position of its CR, or -1 for the text's end.
void RichParagraphLines(const rich::RichText& text, int paragraph, int from, int to, bool endsWithMark,
                        const RichLayoutTarget& target, RichFontCache& fonts, std::vector<RichLine>& lines) {
    int ascent = 0;
    int descent = 0;
    // An empty paragraph is as high as its CR's format (the end format at the end of the text).
    const RichFont& empty = fonts.Get(text.FormatAt(to), target.dpiY);
    const std::vector<int> advances = RichAdvances(text, from, to, target, fonts, ascent, descent);
    const std::u16string& units = text.Text();
    // 720 twips at 96 dpi is 48 pixels. The minimum of 1 keeps the x % tab below from dividing by
    // zero.
    const int tab = std::max(1, MulDiv(kRichTabTwips, target.dpiX, 1440));
    int start = from;
    // The body runs at least once, so an empty paragraph still gets one line for the caret to
    // stand on.
    do {
        RichLine line;
        line.start = start;
        line.paragraph = paragraph;
        // xs holds one entry more than the line has characters: xs[k] is the left edge of
        // character k and the last entry is the right edge of the line. Drawing, caret placement
        // and hit testing index it by position minus line.start.
        line.xs.push_back(0);
        int x = 0;
        int lastBreak = -1;
        int i = start;
        for (; i < to; ++i) {
            const char16_t c = units[static_cast<size_t>(i)];
            // A tab reaches to the next multiple of the tab width: with stops every 48 pixels, a
            // tab at x 50 advances 46 to reach 96, and one exactly at 48 advances a full 48.
            const int advance = c == u'\t' ? tab - x % tab : advances[static_cast<size_t>(i - from)];
            // Spaces that overflow stay on the line they end.
            if (target.wrapWidth && i > start && x + advance > *target.wrapWidth && c != u' ') {
                // At least one character is already on the line here, so the loop moves forward
                // even when the width is smaller than a single character.
                break;
            }
            x += advance;
            line.xs.push_back(x);
            if (RichBreaksAfter(c)) {
                lastBreak = i + 1;
            }
        }
        // The line goes back to just after its last break, and xs shrinks to match. For "ab cdef"
        // overflowing at index 5, lastBreak is 3, so the line keeps "ab " and four xs entries. A
        // word with no break before it is cut where it overflowed.
        if (i < to && lastBreak > start) {
            i = lastBreak;
            line.xs.resize(static_cast<size_t>(i - start + 1));
        }
        line.end = i;
        // A wrapped line has next equal to end. The paragraph's last line steps over the CR when
        // the range includes it: with the CR at 10, end is 10 and next is 11.
        line.next = i < to ? i : to + (endsWithMark ? 1 : 0);
        // Width without the spaces it ends with.
        int visible = i;
        while (visible > start && units[static_cast<size_t>(visible - 1)] == u' ') {
            --visible;
        }
        // Only the width used for alignment leaves the spaces out; xs still covers them, so they
        // can be selected and hold the caret.
        line.width = line.xs[static_cast<size_t>(visible - start)];
        int lineAscent = 0;
        int lineDescent = 0;
        if (i > start) {
            // Measured again for this line's own characters, so a large font elsewhere in the
            // paragraph does not make this line taller. The ascent and descent gathered for the
            // whole paragraph above are not used for the line height.
            RichAdvances(text, start, i, target, fonts, lineAscent, lineDescent);
        } else {
            lineAscent = empty.ascent;
            lineDescent = empty.descent;
        }
        line.ascent = lineAscent;
        line.height = std::max(1, lineAscent + lineDescent);
        lines.push_back(std::move(line));
        start = i;
    } while (start < to);
}

} // namespace

// The key holds what decides the look of the font, including the dpi. Color and offset are left
// out because DrawRichLine applies them itself, so runs differing only in those share a font. The
// cache owns the handle and callers must not delete it.
const RichFont& RichFontCache::Get(const rich::CharFormat& format, int dpiY) {
    const DWORD effects = format.effects & (CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT);
    const auto key = std::make_tuple(format.face, format.height, effects, format.charSet, format.pitchAndFamily, dpiY);
    const auto found = m_fonts.find(key);
    if (found != m_fonts.end()) {
        return found->second;
    }
    if (m_fonts.size() >= kRichFontCacheLimit) {
        Clear();
    }
    LOGFONTW lf{};
    // A negative height asks GDI for the character height instead of the cell height: 240 twips at
    // 96 dpi gives -16. The minimum of 1 avoids 0, which would select a default size.
    lf.lfHeight = -std::max(1, MulDiv(format.height, dpiY, 1440));
    lf.lfWeight = (effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (effects & CFE_ITALIC) ? 1 : 0;
    lf.lfUnderline = (effects & CFE_UNDERLINE) ? 1 : 0;
    lf.lfStrikeOut = (effects & CFE_STRIKEOUT) ? 1 : 0;
    lf.lfCharSet = format.charSet;
    lf.lfPitchAndFamily = format.pitchAndFamily;
    // The structure starts zeroed and at most LF_FACESIZE - 1 units are copied, so the name stays
    // terminated even when it is cut.
    std::copy_n(format.face.begin(), std::min<size_t>(format.face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    RichFont font;
    font.font = CreateFontIndirectW(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    font.ascent = tm.tmAscent;
    font.descent = tm.tmDescent;
    return m_fonts.emplace(key, font).first->second;
}

void RichFontCache::Clear() {
    for (auto& entry : m_fonts) {
        DeleteObject(entry.second.font);
    }
    m_fonts.clear();
}

// Line tops start at 0 for the first line of the range, not of the document, so callers add their
// own origin. Positions in the lines remain document positions. Bounds outside the text are
// clamped.
std::vector<RichLine> LayoutRichText(const rich::RichText& text, int from, int to, const RichLayoutTarget& target,
                                     RichFontCache& fonts) {
    std::vector<RichLine> lines;
    from = std::clamp(from, 0, text.Length());
    to = std::clamp(to, from, text.Length());
    const int first = text.ParagraphOf(from);
    const int last = text.ParagraphOf(to);
    int y = 0;
    for (int p = first; p <= last; ++p) {
        const int start = std::max(from, text.ParagraphStart(p));
        const int end = std::min(to, text.ParagraphEnd(p));
        // True when the paragraph's CR lies inside the range: with the CR at 5, a range ending at
        // 6 includes it and one ending at 5 does not.
        const bool mark = text.ParagraphEnd(p) < to;
        // A part that ends right after a CR has no line for the paragraph after it (the whole text has one).
        if (p == last && p > first && start == end && to < text.Length()) {
            break;
        }
        const size_t before = lines.size();
        RichParagraphLines(text, p, start, end, mark, target, fonts, lines);
        const WORD alignment = text.Alignment(p);
        for (size_t k = before; k < lines.size(); ++k) {
            RichLine& line = lines[k];
            line.y = y;
            y += line.height;
            // Alignment waits until wrapping has settled each line's width. With a wrap width of
            // 200 and a line of 120, room is 80: centered text moves 40, right-aligned text 80.
            // Without a wrap width there is nothing to align against here, and RelayoutRich does
            // it afterwards.
            const int room = target.wrapWidth ? *target.wrapWidth - line.width : 0;
            if (room > 0 && alignment == PFA_CENTER) {
                line.x = room / 2;
            } else if (room > 0 && alignment == PFA_RIGHT) {
                line.x = room;
            }
        }
    }
    return lines;
}

// Takes its x positions from the layout, so text appears where the caret and hit testing expect
// it. An empty selection is passed as two equal positions. The font and text color stay changed in
// the DC, which is why both callers put SaveDC and RestoreDC around it.
void DrawRichLine(HDC dc, const rich::RichText& text, const RichLine& line, int left, int top, int dpiY,
                  RichFontCache& fonts, int selFrom, int selTo) {
    const std::u16string& units = text.Text();
    const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
    for (int i = line.start; i < line.end;) {
        int end = i + 1;
        while (end < line.end && text.SameFormat(i, end)) {
            ++end;
        }
        const rich::CharFormat& format = text.FormatAt(i);
        const RichFont& font = fonts.Get(format, dpiY);
        SelectObject(dc, font.font);
        // Puts all runs on one baseline: a font with ascent 12 on a line with ascent 20 starts 8
        // pixels lower. A positive offset lifts the run.
        const int y = top + line.ascent - font.ascent - MulDiv(format.offset, dpiY, 1440);
        const COLORREF color = (format.effects & CFE_AUTOCOLOR) ? windowText : format.color;
        // The run in pieces: before, inside and after the selection; tabs are gaps.
        const int cuts[] = {i, std::clamp(selFrom, i, end), std::clamp(selTo, i, end), end};
        // For a run 10 to 20 and a selection 13 to 16 the cuts are 10, 13, 16, 20. A selection
        // outside the run clamps to one of its ends, which leaves the middle piece empty.
        for (int piece = 0; piece < 3; ++piece) {
            const int a = cuts[piece];
            const int b = cuts[piece + 1];
            if (a >= b) {
                continue;
            }
            const bool selected = piece == 1;
            const int x0 = left + line.x + line.xs[static_cast<size_t>(a - line.start)];
            const int x1 = left + line.x + line.xs[static_cast<size_t>(b - line.start)];
            if (selected) {
                // The highlight spans the full line height and includes tabs, so a selection over
                // mixed font sizes looks even.
                const RECT highlight{x0, top, x1, top + line.height};
                FillRect(dc, &highlight, GetSysColorBrush(COLOR_HIGHLIGHT));
            }
            SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : color);
            for (int k = a; k < b;) {
                int stop = k;
                while (stop < b && units[static_cast<size_t>(stop)] != u'\t') {
                    ++stop;
                }
                if (stop > k) {
                    TextOutW(dc, left + line.x + line.xs[static_cast<size_t>(k - line.start)], y, units.data() + k,
                             stop - k);
                }
                k = stop + 1;
            }
        }
        i = end;
    }
}

// Read once on the first call and kept for the life of the process. 96 stands in when the device
// reports no resolution.
int ScreenDpi() {
    static const int dpi = [] {
        HDC dc = CreateCompatibleDC(nullptr);
        const int value = GetDeviceCaps(dc, LOGPIXELSY);
        DeleteDC(dc);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

namespace {

// A rectangle that was set explicitly is kept. Otherwise it follows the client area, one pixel in
// at the left and right, and never gets a negative width.
void ComputeRichFormatRect(RichEditState* s) {
    if (s->formatSet) {
        return;
    }
    RECT client;
    GetClientRect(s->hwnd, &client);
    s->format = client;
    s->format.left += 1;
    s->format.right = std::max(s->format.left, s->format.right - 1);
}

// No value means no wrapping: a single-line control or a line width of 1. Larger widths are twips,
// so 7200 at 96 dpi wraps at 480 pixels. Otherwise the format rectangle decides, so it must be
// computed first.
std::optional<int> RichWrapWidth(const RichEditState* s) {
    if (!RichMulti(s) || s->lineWidth == 1) {
        return std::nullopt;
    }
    if (s->lineWidth > 1) {
        return std::max(1, MulDiv(s->lineWidth, ScreenDpi(), 1440));
    }
    return std::max<int>(1, s->format.right - s->format.left);
}

} // namespace

// Rebuilds s->lines, which painting, caret placement and hit testing read as they stand. It has to
// run again after a change to the text, its formats or the format rectangle, or those functions
// work with outdated positions.
void RelayoutRich(RichEditState* s) {
    ComputeRichFormatRect(s);
    HDC dc = CreateCompatibleDC(nullptr);
    const RichLayoutTarget target{dc, ScreenDpi(), ScreenDpi(), RichWrapWidth(s)};
    s->lines = LayoutRichText(s->doc, 0, RichLen(s), target, s->fonts);
    DeleteDC(dc);
    if (!target.wrapWidth) {
        // Without wrapping the lines keep their alignment within the format rectangle.
        for (RichLine& line : s->lines) {
            const int room = (s->format.right - s->format.left) - line.width;
            const WORD alignment = s->doc.Alignment(line.paragraph);
            // A line wider than the rectangle starts at its left edge whatever its alignment, so
            // its beginning is not pushed out to the left.
            line.x = room <= 0 ? 0 : alignment == PFA_CENTER ? room / 2 : alignment == PFA_RIGHT ? room : 0;
        }
    }
    // The upper bound is never negative, because laying out the whole text gives at least one line
    // even when it is empty.
    s->firstLine = std::clamp(s->firstLine, 0, static_cast<int>(s->lines.size()) - 1);
    if ((s->eventMask & ENM_REQUESTRESIZE) && RichContentHeight(s) != s->reportedHeight) {
        RequestRichResize(s);
    }
}

int RichContentHeight(const RichEditState* s) {
    return s->lines.empty() ? 0 : s->lines.back().y + s->lines.back().height;
}

int RichVisibleHeight(const RichEditState* s) {
    return std::max<int>(0, s->format.bottom - s->format.top);
}

void RequestRichResize(RichEditState* s) {
    // Stored before the message goes out, so a layout that runs while the parent handles it sees
    // this height as already reported and does not ask again.
    s->reportedHeight = RichContentHeight(s);
    HWND parent = GetParent(s->hwnd);
    if (!parent) {
        return;
    }
    // For a client 100 pixels high with 96 visible for text, 4 pixels are margin, so text 60 high
    // asks for a height of 64.
    RECT client;
    GetClientRect(s->hwnd, &client);
    REQRESIZE request{};
    request.nmhdr.hwndFrom = s->hwnd;
    request.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(s->hwnd));
    request.nmhdr.code = EN_REQUESTRESIZE;
    // The window's rectangle for the text: its width, and the text's height with the margins around it.
    request.rc = RECT{0, 0, client.right, s->reportedHeight + (client.bottom - RichVisibleHeight(s))};
    SendMessageW(parent, WM_NOTIFY, request.nmhdr.idFrom, reinterpret_cast<LPARAM>(&request));
}

// Finds the last line starting at or before the position. The end of a wrapped line is also the
// start of the next and counts as the next line, while a CR belongs to the line it ends.
int RichLineOf(const RichEditState* s, int pos) {
    int line = 0;
    for (int i = 0; i < static_cast<int>(s->lines.size()); ++i) {
        if (s->lines[static_cast<size_t>(i)].start <= pos) {
            line = i;
        } else {
            break;
        }
    }
    return line;
}

POINT RichPosToPoint(const RichEditState* s, int pos, int* height) {
    const RichLine& line = s->lines[static_cast<size_t>(RichLineOf(s, pos))];
    // A position on the CR takes the last xs entry, the right edge of the line.
    const int index = std::clamp(pos - line.start, 0, static_cast<int>(line.xs.size()) - 1);
    if (height) {
        *height = line.height;
    }
    // Vertical scrolling goes by whole lines, so the top of firstLine is the scrolled distance.
    const int scrolled = s->lines[static_cast<size_t>(s->firstLine)].y;
    return POINT{s->format.left - s->xOffset + line.x + line.xs[static_cast<size_t>(index)],
                 s->format.top + line.y - scrolled};
}

int RichPointToPos(const RichEditState* s, POINT p) {
    // Converted to layout coordinates, so a point above the format rectangle can reach lines
    // scrolled out of view. Points above the first line or below the last one use that line.
    const int y = p.y - s->format.top + s->lines[static_cast<size_t>(s->firstLine)].y;
    size_t index = 0;
    while (index + 1 < s->lines.size() && y >= s->lines[index].y + s->lines[index].height) {
        ++index;
    }
    const RichLine& line = s->lines[index];
    const int x = p.x - (s->format.left - s->xOffset + line.x);
    const int count = line.end - line.start;
    for (int i = 0; i < count; ++i) {
        // Chooses the nearer edge of the character: between edges 10 and 20 the limit is 15, so x
        // 14 gives the position before it and x 15 the one after.
        if (x < (line.xs[static_cast<size_t>(i)] + line.xs[static_cast<size_t>(i + 1)] + 1) / 2) {
            return line.start + i;
        }
    }
    // Past a wrapped line's end: before its last space, so that the caret stays on it.
    if (line.next == line.end && count > 0 && index + 1 < s->lines.size()) {
        return line.end - 1;
    }
    return line.end;
}

void PaintRich(RichEditState* s, HDC dc) {
    RECT client;
    GetClientRect(s->hwnd, &client);
    // Brings back the clipping, background mode, font and text color changed below. The whole
    // client is filled before clipping, so the margins outside the format rectangle get the
    // background too.
    const int saved = SaveDC(dc);
    const COLORREF back = s->systemBackground ? GetSysColor(COLOR_WINDOW) : s->background;
    HBRUSH brush = CreateSolidBrush(back);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    IntersectClipRect(dc, s->format.left, s->format.top, s->format.right, s->format.bottom);
    SetBkMode(dc, TRANSPARENT);
    // Without focus the selection shows only with ES_NOHIDESEL, and selectionHidden hides it in
    // either case.
    const bool showSelection =
        (s->focused || (RichStyle(s) & ES_NOHIDESEL)) && !s->selectionHidden && RichSelMin(s) != RichSelMax(s);
    const int selFrom = showSelection ? RichSelMin(s) : 0;
    const int selTo = showSelection ? RichSelMax(s) : 0;
    const int scrolled = s->lines[static_cast<size_t>(s->firstLine)].y;
    for (size_t i = static_cast<size_t>(s->firstLine); i < s->lines.size(); ++i) {
        const RichLine& line = s->lines[i];
        const int top = s->format.top + line.y - scrolled;
        if (top >= s->format.bottom) {
            break;
        }
        DrawRichLine(dc, s->doc, line, s->format.left - s->xOffset, top, ScreenDpi(), s->fonts, selFrom, selTo);
    }
    RestoreDC(dc, saved);
}

// The range laid out in the rectangle (twips of the DC's device), the lines that fit drawn when asked; the
// position after the last line that fit.
LRESULT FormatRichRange(RichEditState* s, bool render, const FORMATRANGE* range) {
    if (!range) {
        s->band.reset();
        return 0;
    }
    HDC dc = range->hdc;
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX) > 0 ? GetDeviceCaps(dc, LOGPIXELSX) : ScreenDpi();
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY) > 0 ? GetDeviceCaps(dc, LOGPIXELSY) : ScreenDpi();
    const RECT area{MulDiv(range->rc.left, dpiX, 1440), MulDiv(range->rc.top, dpiY, 1440),
                    MulDiv(range->rc.right, dpiX, 1440), MulDiv(range->rc.bottom, dpiY, 1440)};
    const int from = std::clamp<int>(range->chrg.cpMin, 0, RichLen(s));
    const int to = range->chrg.cpMax < 0 ? RichLen(s) : std::clamp<int>(range->chrg.cpMax, from, RichLen(s));
    if (!render) {
        // Only a call that measures without drawing is remembered; a null range clears it.
        s->band = *range;
    }
    // Wraps to the given rectangle at the DC's resolution, whatever the control's own width, and
    // leaves s->lines as it is.
    const RichLayoutTarget target{dc, dpiX, dpiY, std::max<int>(1, area.right - area.left)};
    const std::vector<RichLine> lines = LayoutRichText(s->doc, from, to, target, s->fonts);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    SetBkMode(dc, TRANSPARENT);
    // Stays at the start of the range when not even the first line fits, so a caller printing page
    // by page must be ready for a result that makes no progress.
    int next = from;
    for (const RichLine& line : lines) {
        // Only whole lines count: in an area 100 high with lines of 30, three fit and the fourth,
        // ending at 120, is left for the next call.
        if (area.top + line.y + line.height > area.bottom) {
            break;
        }
        if (render) {
            DrawRichLine(dc, s->doc, line, area.left, area.top + line.y, dpiY, s->fonts, 0, 0);
        }
        next = line.next;
    }
    RestoreDC(dc, saved);
    return std::min(next, to);
}

} // namespace controls::richedit
