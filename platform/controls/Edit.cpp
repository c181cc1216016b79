// The edit control's text, lines, selection, clipboard, undo, keys, painting and scrolling.
#include "platform/controls/EditState.h"

#include "platform/clipboard/Clipboard.h"

#include <cstring>

namespace controls::edit {

// Measures with a memory DC that has the control's font selected. Tab stops are given in quarters
// of the average character width: 32 units at an average of 7 make 56 pixels. Without stops, or in
// a single-line edit, `stops_` stays empty and a tab is measured and drawn like other characters.
Measure::Measure(const EditState* s) : dc_(CreateCompatibleDC(nullptr)) {
    SelectObject(dc_, ControlFont(s->font));
    if (Multi(s) && !s->tabStops.empty()) {
        TEXTMETRICW tm{};
        GetTextMetricsW(dc_, &tm);
        const int average = std::max<int>(1, tm.tmAveCharWidth);
        for (int units : s->tabStops) {
            stops_.push_back(std::max(1, units * average / 4));
        }
    }
}

// The first stop strictly right of x, so a tab has a width even when x is already on a stop.
// `stops_` must not be empty. With stops 40 and 100 the interval is 60, so x = 130 gives 160, and
// so does x = 100.
int Measure::NextTabStop(int x) const {
    for (int stop : stops_) {
        if (stop > x) {
            return stop;
        }
    }
    // Past the last stop (or with one interval), the last interval repeats.
    const int last = stops_.back();
    const int interval = stops_.size() > 1 ? std::max(1, last - stops_[stops_.size() - 2]) : last;
    return last + ((x - last) / interval + 1) * interval;
}

int Measure::Width(const char16_t* text, int count) const {
    if (count <= 0) {
        return 0;
    }
    if (!stops_.empty() && std::char_traits<char16_t>::find(text, static_cast<size_t>(count), u'\t')) {
        return Prefixes(text, count)[static_cast<size_t>(count)];
    }
    SIZE size{};
    GetTextExtentPoint32W(dc_, text, count, &size);
    return size.cx;
}

// Entry i is the width of the first i characters, so there are count + 1 entries and the first is
// 0. The text is split at tabs: each run is measured by GDI from zero and then shifted by the x it
// starts at, and a tab jumps to its next stop.
std::vector<int> Measure::Prefixes(const char16_t* text, int count) const {
    std::vector<int> out(static_cast<size_t>(count) + 1, 0);
    int at = 0;
    while (at < count) {
        const int x = out[static_cast<size_t>(at)];
        if (text[at] == u'\t' && !stops_.empty()) {
            out[static_cast<size_t>(at) + 1] = NextTabStop(x);
            ++at;
            continue;
        }
        int end = at;
        while (end < count && !(text[end] == u'\t' && !stops_.empty())) {
            ++end;
        }
        SIZE size{};
        GetTextExtentExPointW(dc_, text + at, end - at, -1, nullptr, out.data() + at + 1, &size);
        for (int i = at + 1; i <= end; ++i) {
            out[static_cast<size_t>(i)] += x;
        }
        at = end;
    }
    return out;
}

// `ext` must be the Prefixes of the same text. Each run between tabs goes out at its own prefix
// position, so drawing agrees with what was measured; a tab just leaves a gap.
void Measure::Draw(HDC dc, int x, int y, const char16_t* text, int count, const std::vector<int>& ext) const {
    int at = 0;
    while (at < count) {
        if (text[at] == u'\t' && !stops_.empty()) {
            ++at;
            continue;
        }
        int end = at;
        while (end < count && !(text[end] == u'\t' && !stops_.empty())) {
            ++end;
        }
        TextOutW(dc, x + ext[static_cast<size_t>(at)], y, text + at, end - at);
        at = end;
    }
}

namespace {

// The text as drawn and measured: the text itself, or a row of password characters. Not a copy of the text:
// it is asked for per line, and a long text copied per line made every append cost its length squared.
class ShownText {
public:
    explicit ShownText(const EditState* s) {
        if (s->passwordChar && !Multi(s)) {
            m_masked.assign(s->text.size(), s->passwordChar);
            m_data = m_masked.data();
        } else {
            m_data = s->text.data();
        }
    }
    const char16_t* data() const { return m_data; }

private:
    std::u16string m_masked;
    const char16_t* m_data = nullptr;
};

void ComputeFormatRect(EditState* s) {
    if (s->formatSet) {
        return;
    }
    RECT client;
    GetClientRect(s->hwnd, &client);
    s->format = client;
    s->format.left += s->leftMargin;
    s->format.right -= s->rightMargin;
    if (!Multi(s) && client.bottom - client.top > s->lineHeight + 1) {
        s->format.top += 1;
    }
    if (s->format.right < s->format.left) {
        s->format.right = s->format.left;
    }
    s->format.bottom = std::max(s->format.bottom, s->format.top);
}

int VisibleLines(const EditState* s) {
    return std::max(1, static_cast<int>((s->format.bottom - s->format.top) / std::max(1, s->lineHeight)));
}

} // namespace

// Rebuilds `lines` from the text, the font and the format rectangle; it has to run after a change
// to any of them, before positions are converted. The result has at least one line, in ascending
// order of start, which LineOf and the code that indexes `lines` rely on. A multi-line text that
// ends in a line break gets an empty last line.
void Layout(EditState* s) {
    Measure m(s);
    TEXTMETRICW tm{};
    GetTextMetricsW(m.dc(), &tm);
    s->lineHeight = std::max<int>(1, tm.tmHeight);
    ComputeFormatRect(s);
    s->lines.clear();
    if (!Multi(s)) {
        s->lines.push_back(Line{0, Len(s), 0});
        return;
    }
    int width = s->format.right - s->format.left;
    bool wrap = !NoWrap(s);
    int pos = 0;
    const int n = Len(s);
    while (true) {
        int end = pos;
        while (end < n && s->text[end] != u'\n' &&
               !(s->text[end] == u'\r' && end + 1 < n && s->text[end + 1] == u'\n')) {
            ++end;
        }
        int breakLen = end < n ? (s->text[end] == u'\r' ? 2 : 1) : 0;
        // The paragraph [pos, end), wrapped into lines.
        int start = pos;
        if (wrap && end > start) {
            // Prefix widths of the whole paragraph let each candidate line be measured by a
            // subtraction. With characters 10 wide and a width of 50, "ab cdefgh" breaks after its
            // space into "ab "; then "cdefgh" has no space to break at and gives "cdefg" and "h".
            std::vector<int> ext = m.Prefixes(s->text.data() + start, end - start);
            int i = 0;
            const int count = end - start;
            while (count - i > 0 && ext[count] - ext[i] > width) {
                // The longest run that fits, broken after the last space in it.
                int fit = i;
                while (fit < count && ext[fit + 1] - ext[i] <= width) {
                    ++fit;
                }
                // A single character wider than the rectangle still gets a line, or the loop would
                // never advance.
                if (fit == i) {
                    fit = i + 1;
                }
                int brk = fit;
                for (int k = fit; k > i; --k) {
                    if (s->text[start + k - 1] == u' ' || s->text[start + k - 1] == u'\t') {
                        brk = k;
                        break;
                    }
                }
                // Spaces that overflow stay on the line they end.
                while (brk < count && s->text[start + brk] == u' ') {
                    ++brk;
                }
                // A break length of 0 marks a line ended by wrapping or by the end of the text;
                // the paragraph's last line carries the length of the real break.
                s->lines.push_back(Line{start + i, brk - i, 0});
                i = brk;
            }
            s->lines.push_back(Line{start + i, count - i, breakLen});
        } else {
            s->lines.push_back(Line{start, end - start, breakLen});
        }
        if (breakLen == 0) {
            break;
        }
        pos = end + breakLen;
    }
}

// The last line that starts at or before pos. A position where a wrapped line ends is also the
// start of the next line, and it counts as the next.
int LineOf(const EditState* s, int pos) {
    int line = 0;
    for (int i = 0; i < static_cast<int>(s->lines.size()); ++i) {
        if (s->lines[i].start <= pos) {
            line = i;
        } else {
            break;
        }
    }
    return line;
}

namespace {

// A line's text as a number (FNV-1a with the length): two lines alike are measured once. A collision of
// two different lines only misjudges the horizontal scroll range.
std::uint64_t LineKey(const char16_t* text, int length) {
    std::uint64_t hash = 1469598103934665603ull ^ static_cast<std::uint64_t>(length);
    for (int i = 0; i < length; ++i) {
        hash = (hash ^ text[i]) * 1099511628211ull;
    }
    return hash;
}

int LineWidth(const EditState* s, const Measure& m, int line) {
    const Line& l = s->lines[line];
    const ShownText shown(s);
    return m.Width(shown.data() + l.start, l.length);
}

int AlignOffset(const EditState* s, const Measure& m, int line) {
    DWORD style = Style(s);
    int width = s->format.right - s->format.left;
    int lw = LineWidth(s, m, line);
    if (lw >= width) {
        return 0;
    }
    if (style & ES_CENTER) {
        return (width - lw) / 2;
    }
    if (style & ES_RIGHT) {
        // One pixel short of the edge, so that the position after the last character is still
        // inside: width 100 and a line of 60 give 39, and the line ends at 99.
        return width - lw - 1;
    }
    return 0;
}

} // namespace

// The result is in client coordinates with the scrolling taken off, so it can lie outside the
// format rectangle or be negative. `lines` must match the text.
POINT PosToPoint(const EditState* s, const Measure& m, int pos) {
    int line = LineOf(s, pos);
    const Line& l = s->lines[line];
    const ShownText shown(s);
    int x = s->format.left - s->xOffset + AlignOffset(s, m, line) +
            m.Width(shown.data() + l.start, pos - l.start);
    int y = s->format.top + (Multi(s) ? (line - s->firstLine) * s->lineHeight : 0);
    return POINT{x, y};
}

int PointToPos(const EditState* s, const Measure& m, POINT p) {
    int line = 0;
    if (Multi(s)) {
        int rel = p.y - s->format.top;
        // Plain division rounds towards zero and would count the pixels just above the top as the
        // first line. At a height of 16, rel -1 gives -1 and -17 gives -2.
        line = s->firstLine + (rel < 0 ? -1 - (-rel - 1) / s->lineHeight : rel / s->lineHeight);
        line = std::clamp(line, 0, static_cast<int>(s->lines.size()) - 1);
    }
    const Line& l = s->lines[line];
    const ShownText shown(s);
    std::vector<int> ext = m.Prefixes(shown.data() + l.start, l.length);
    int x = p.x - (s->format.left - s->xOffset + AlignOffset(s, m, line));
    int best = 0;
    for (int i = 0; i <= l.length; ++i) {
        // The boundary nearest to x wins, changing over at the middle of a character: between 10
        // and 20, x = 14 stays before it and 15 goes after. The length test comes first because
        // there is no ext[i + 1] at the end.
        if (i == l.length || x < (ext[i] + ext[i + 1] + 1) / 2) {
            best = i;
            break;
        }
    }
    // A wrapped line's end is the next line's start; stay on this one.
    if (best == l.length && l.breakLen == 0 && line + 1 < static_cast<int>(s->lines.size()) && l.length > 0) {
        best = l.length - 1;
        if (x >= ext[l.length]) {
            best = l.length;
        }
    }
    return l.start + best;
}

void UpdateScrollBars(EditState* s) {
    if (s->updatingBars || !Multi(s)) {
        return;
    }
    // SetScrollInfo may send messages to this window before it returns; a handler that leads back
    // here finds the flag set and leaves.
    s->updatingBars = true;
    DWORD style = s->bars;
    if (style & WS_VSCROLL) {
        SCROLLINFO si{sizeof(si),
                      SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                      0,
                      static_cast<int>(s->lines.size()) - 1,
                      static_cast<UINT>(VisibleLines(s)),
                      s->firstLine,
                      0};
        SetScrollInfo(s->hwnd, SB_VERT, &si, TRUE);
    }
    if (style & WS_HSCROLL) {
        Measure m(s);
        if (s->widthsFont != s->font) {
            s->lineWidths.clear();
            s->widthsFont = s->font;
        }
        // The widths are kept across updates, so that each update allocates nothing for the lines it
        // measured before; those of lines gone are dropped once they outnumber the lines.
        if (s->lineWidths.size() > 2 * s->lines.size() + 64) {
            s->lineWidths.clear();
        }
        int widest = 0;
        for (const Line& l : s->lines) {
            const char16_t* text = s->text.data() + l.start;
            const auto [known, added] = s->lineWidths.try_emplace(LineKey(text, l.length), 0);
            if (added) {
                known->second = m.Width(text, l.length);
            }
            widest = std::max(widest, known->second);
        }
        int page = s->format.right - s->format.left;
        SCROLLINFO si{sizeof(si),
                      SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                      0,
                      std::max(widest + 1, page) - 1,
                      static_cast<UINT>(page),
                      s->xOffset,
                      0};
        SetScrollInfo(s->hwnd, SB_HORZ, &si, TRUE);
    }
    s->updatingBars = false;
}

void PlaceCaret(EditState* s) {
    // A thread has one caret, and without the focus it may belong to another window.
    if (!s->focused) {
        return;
    }
    Measure m(s);
    POINT p = PosToPoint(s, m, s->caret);
    SetCaretPos(p.x, p.y);
}

// Takes back sideways scrolling that the caret's line no longer needs, and never adds any. With
// the line ending at 300, a width of 250 and an offset of 120, the offset drops to 51, which puts
// the line's end on the last column. Repainting and the scroll bars are left to the caller.
void FitScrollToWidth(EditState* s) {
    if (!NoWrap(s) || s->xOffset == 0 || s->lines.empty()) {
        return;
    }
    Measure m(s);
    const int line = LineOf(s, s->caret);
    const Line& l = s->lines[line];
    const ShownText shown(s);
    const int end = AlignOffset(s, m, line) + m.Width(shown.data() + l.start, l.length);
    const int width = s->format.right - s->format.left;
    s->xOffset = std::clamp(end - width + 1, 0, s->xOffset);
}

bool ScrollCaret(EditState* s) {
    bool moved = false;
    Measure m(s);
    if (Multi(s)) {
        int line = LineOf(s, s->caret);
        int visible = VisibleLines(s);
        if (line < s->firstLine) {
            s->firstLine = line;
            moved = true;
        } else if (line >= s->firstLine + visible) {
            s->firstLine = line - visible + 1;
            moved = true;
        }
    }
    if (NoWrap(s)) {
        int line = LineOf(s, s->caret);
        const Line& l = s->lines[line];
        const ShownText shown(s);
        int x = AlignOffset(s, m, line) + m.Width(shown.data() + l.start, s->caret - l.start);
        int width = s->format.right - s->format.left;
        if (ScrollToShowX(x, width, s->xOffset)) {
            moved = true;
        }
    }
    if (moved) {
        UpdateScrollBars(s);
        Redraw(s);
    }
    PlaceCaret(s);
    return moved;
}

// The anchor may lie after the caret. Nothing is scrolled here; MoveCaret adds that. Ending the
// typing run makes the next typed character start a new undo step.
void SetSelection(EditState* s, int anchor, int caret) {
    anchor = std::clamp(anchor, 0, Len(s));
    caret = std::clamp(caret, 0, Len(s));
    // Never inside a CR LF pair.
    auto fix = [s](int pos) {
        return (pos > 0 && pos < Len(s) && s->text[pos - 1] == u'\r' && s->text[pos] == u'\n') ? pos - 1
                                                                                               : pos;
    };
    anchor = fix(anchor);
    caret = fix(caret);
    if (anchor != s->anchor || caret != s->caret) {
        s->anchor = anchor;
        s->caret = caret;
        Redraw(s);
    }
    s->typingRun = false;
    PlaceCaret(s);
}

namespace {

void Changed(EditState* s, bool notify) {
    if (notify) {
        NotifyParent(s->hwnd, EN_UPDATE);
    }
    Redraw(s);
    if (notify) {
        NotifyParent(s->hwnd, EN_CHANGE);
    }
}

} // namespace

// Typing, pasting and deleting all come through here: the selection is replaced by `insert`, and
// an empty one deletes it. The checks come first, so a false return leaves the text, the selection
// and the undo state as they were. `user` adds the check against the lines shown; `typing` joins
// the change to the current typing run.
bool ReplaceSel(EditState* s, std::u16string insert, bool canUndo, bool user, bool typing) {
    int from = SelMin(s);
    int to = SelMax(s);
    if (!Multi(s)) {
        // One line: stop at the first line break.
        size_t cut = insert.find_first_of(u"\r\n");
        if (cut != std::u16string::npos) {
            insert.resize(cut);
        }
    }
    // The selected text makes room too: limit 10, length 8 and 3 selected leave 5. The room can be
    // negative when the text is already beyond the limit, since SetText does not apply it.
    int room = s->limit - (Len(s) - (to - from));
    if (static_cast<int>(insert.size()) > std::max(0, room)) {
        insert.resize(static_cast<size_t>(std::max(0, room)));
        NotifyParent(s->hwnd, EN_MAXTEXT);
        if (insert.empty() && from == to) {
            return false;
        }
    }
    std::u16string next = s->text;
    next.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), insert);
    if (!Multi(s) && !(Style(s) & ES_AUTOHSCROLL) && !insert.empty()) {
        Measure m(s);
        std::u16string shown = s->passwordChar ? std::u16string(next.size(), s->passwordChar) : next;
        if (m.Width(shown.data(), static_cast<int>(shown.size())) > s->format.right - s->format.left) {
            NotifyParent(s->hwnd, EN_MAXTEXT);
            return false;
        }
    }
    if (user && Multi(s) && !(Style(s) & ES_AUTOVSCROLL) && !insert.empty()) {
        // Without vertical scrolling the text must fit the lines shown.
        std::u16string kept = std::move(s->text);
        std::vector<Line> keptLines = std::move(s->lines);
        s->text = next;
        Layout(s);
        bool fits = static_cast<int>(s->lines.size()) <= VisibleLines(s);
        s->text = std::move(kept);
        s->lines = std::move(keptLines);
        if (!fits) {
            NotifyParent(s->hwnd, EN_MAXTEXT);
            return false;
        }
    }
    if (canUndo) {
        // Within a typing run the snapshot from its first character stays, so one undo takes back
        // the whole run.
        if (!(typing && s->typingRun)) {
            s->undo = Snapshot{s->text, s->anchor, s->caret};
        }
        s->canUndo = true;
    } else {
        s->undo = Snapshot{};
        s->canUndo = false;
    }
    s->text = std::move(next);
    s->anchor = s->caret = from + static_cast<int>(insert.size());
    s->typingRun = typing;
    s->modified = true;
    Layout(s);
    if (s->firstLine > static_cast<int>(s->lines.size()) - 1) {
        s->firstLine = std::max(0, static_cast<int>(s->lines.size()) - 1);
    }
    DWORD style = Style(s);
    if (!Multi(s) || (style & (ES_AUTOVSCROLL | WS_VSCROLL)) || (style & ES_AUTOHSCROLL)) {
        ScrollCaret(s);
    }
    UpdateScrollBars(s);
    PlaceCaret(s);
    // Last, because the parent may read or change the text from its handlers; by now text, lines,
    // selection and scrolling agree.
    Changed(s, true);
    return true;
}

// Null counts as empty. This is a fresh start: caret at 0, scrolling and undo gone, not modified.
// Neither the length limit nor the width is checked, and there is no notification or repaint here.
void SetText(EditState* s, const char16_t* text) {
    s->text = text ? std::u16string(text) : std::u16string();
    if (!Multi(s)) {
        size_t cut = s->text.find_first_of(u"\r\n");
        if (cut != std::u16string::npos) {
            s->text.resize(cut);
        }
    }
    s->anchor = s->caret = 0;
    s->firstLine = 0;
    s->xOffset = 0;
    s->undo = Snapshot{};
    s->canUndo = false;
    s->typingRun = false;
    s->modified = false;
    Layout(s);
    UpdateScrollBars(s);
    PlaceCaret(s);
}

void Undo(EditState* s) {
    if (!s->canUndo) {
        return;
    }
    Snapshot current{s->text, s->anchor, s->caret};
    s->text = s->undo.text;
    s->anchor = std::min(s->undo.anchor, Len(s));
    s->caret = std::min(s->undo.caret, Len(s));
    // The replaced state becomes the next undo, so a second call redoes the change.
    s->undo = std::move(current);
    s->typingRun = false;
    s->modified = true;
    Layout(s);
    ScrollCaret(s);
    UpdateScrollBars(s);
    Changed(s, true);
}

void Copy(EditState* s) {
    if (SelMin(s) == SelMax(s) || (s->passwordChar && !Multi(s))) {
        return;
    }
    std::u16string part =
        s->text.substr(static_cast<size_t>(SelMin(s)), static_cast<size_t>(SelMax(s) - SelMin(s)));
    if (!OpenClipboard(s->hwnd)) {
        return;
    }
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (part.size() + 1) * sizeof(char16_t));
    if (mem) {
        auto* dest = static_cast<char16_t*>(GlobalLock(mem));
        std::memcpy(dest, part.c_str(), (part.size() + 1) * sizeof(char16_t));
        GlobalUnlock(mem);
        SetClipboardData(CF_UNICODETEXT, mem);
    }
    CloseClipboard();
}

bool ReadOnly(const EditState* s) {
    return Style(s) & ES_READONLY;
}

void Paste(EditState* s) {
    if (ReadOnly(s) || !OpenClipboard(s->hwnd)) {
        return;
    }
    std::u16string text;
    if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
        if (auto* p = static_cast<const char16_t*>(GlobalLock(mem))) {
            text = p;
            GlobalUnlock(mem);
        }
    }
    // The text has been copied out, so the clipboard is closed before ReplaceSel notifies the
    // parent, whose handlers may open it themselves.
    CloseClipboard();
    if (!text.empty()) {
        ReplaceSel(s, text, true, true);
    }
}

void Clear(EditState* s) {
    if (!ReadOnly(s) && SelMin(s) != SelMax(s)) {
        ReplaceSel(s, u"", true, true);
    }
}

namespace {

// Only blanks and line breaks separate words; punctuation belongs to them, so "a,b" is one word.
bool IsWordChar(char16_t c) {
    return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n';
}

int WordLeft(const EditState* s, int pos) {
    while (pos > 0 && !IsWordChar(s->text[pos - 1])) {
        --pos;
    }
    while (pos > 0 && IsWordChar(s->text[pos - 1])) {
        --pos;
    }
    return pos;
}

int WordRight(const EditState* s, int pos) {
    int n = Len(s);
    while (pos < n && IsWordChar(s->text[pos])) {
        ++pos;
    }
    while (pos < n && !IsWordChar(s->text[pos]) && s->text[pos] != u'\r' && s->text[pos] != u'\n') {
        ++pos;
    }
    // Nothing skipped means that the caret stands at a line break, which is then crossed in one
    // step, CR LF as a pair. The test is against the caret, so `pos` has to be the caret's
    // position on entry.
    if (pos == s->caret && pos < n) {
        pos += (s->text[pos] == u'\r' && pos + 1 < n) ? 2 : 1;
    }
    return pos;
}

int PrevPos(const EditState* s, int pos) {
    if (pos >= 2 && s->text[pos - 2] == u'\r' && s->text[pos - 1] == u'\n') {
        return pos - 2;
    }
    return std::max(0, pos - 1);
}

int NextPos(const EditState* s, int pos) {
    if (pos + 1 < Len(s) && s->text[pos] == u'\r' && s->text[pos + 1] == u'\n') {
        return pos + 2;
    }
    return std::min(Len(s), pos + 1);
}

void MoveCaret(EditState* s, int pos, bool extend) {
    SetSelection(s, extend ? s->anchor : pos, pos);
    ScrollCaret(s);
}

// Keeps the caret's x in pixels and looks up the nearest position on the target line, so alignment
// and proportional widths are allowed for. No column is remembered: after a short line the caret
// goes on from the x it had there. Beyond the first or last line the target is clamped.
int VerticalMove(EditState* s, int lines) {
    Measure m(s);
    POINT p = PosToPoint(s, m, s->caret);
    int line = std::clamp(LineOf(s, s->caret) + lines, 0, static_cast<int>(s->lines.size()) - 1);
    p.y = s->format.top + (line - s->firstLine) * s->lineHeight;
    return PointToPos(s, m, p);
}

} // namespace

void KeyDown(EditState* s, WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool multi = Multi(s);
    switch (key) {
    case VK_LEFT:
        // Without Shift or Ctrl, an arrow key drops a selection to the end it points at, without
        // moving further.
        if (!shift && SelMin(s) != SelMax(s) && !ctrl) {
            MoveCaret(s, SelMin(s), false);
        } else {
            MoveCaret(s, ctrl ? WordLeft(s, s->caret) : PrevPos(s, s->caret), shift);
        }
        break;
    case VK_RIGHT:
        if (!shift && SelMin(s) != SelMax(s) && !ctrl) {
            MoveCaret(s, SelMax(s), false);
        } else {
            MoveCaret(s, ctrl ? WordRight(s, s->caret) : NextPos(s, s->caret), shift);
        }
        break;
    case VK_UP:
        MoveCaret(s, multi ? VerticalMove(s, -1) : PrevPos(s, s->caret), shift);
        break;
    case VK_DOWN:
        MoveCaret(s, multi ? VerticalMove(s, 1) : NextPos(s, s->caret), shift);
        break;
    case VK_PRIOR:
        if (multi) {
            MoveCaret(s, VerticalMove(s, -VisibleLines(s)), shift);
        }
        break;
    case VK_NEXT:
        if (multi) {
            MoveCaret(s, VerticalMove(s, VisibleLines(s)), shift);
        }
        break;
    case VK_HOME:
        if (ctrl || !multi) {
            MoveCaret(s, 0, shift);
        } else {
            MoveCaret(s, s->lines[LineOf(s, s->caret)].start, shift);
        }
        break;
    case VK_END:
        if (ctrl || !multi) {
            MoveCaret(s, Len(s), shift);
        } else {
            const Line& l = s->lines[LineOf(s, s->caret)];
            MoveCaret(s, l.start + l.length, shift);
        }
        break;
    case VK_DELETE:
        if (ReadOnly(s)) {
            break;
        }
        if (shift) {
            SendMessageW(s->hwnd, WM_CUT, 0, 0);
        } else if (SelMin(s) != SelMax(s)) {
            ReplaceSel(s, u"", true, true);
        } else if (s->caret < Len(s)) {
            // The character after the caret is selected and then replaced by nothing; an undo
            // therefore brings it back selected.
            s->anchor = NextPos(s, s->caret);
            ReplaceSel(s, u"", true, true);
        }
        break;
    case VK_INSERT:
        InsertKeyClipboard(s->hwnd, ctrl, shift);
        break;
    default:
        break;
    }
}

void Char(EditState* s, char16_t ch) {
    DWORD style = Style(s);
    switch (ch) {
    case 0x01: // Ctrl+A: the whole text, as every desktop edit field does
        SendMessageW(s->hwnd, EM_SETSEL, 0, -1);
        return;
    case 0x03: // Ctrl+C
        SendMessageW(s->hwnd, WM_COPY, 0, 0);
        return;
    case 0x16: // Ctrl+V
        SendMessageW(s->hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18: // Ctrl+X
        SendMessageW(s->hwnd, WM_CUT, 0, 0);
        return;
    case 0x1A: // Ctrl+Z
        SendMessageW(s->hwnd, WM_UNDO, 0, 0);
        return;
    case u'\b':
        if (ReadOnly(s)) {
            return;
        }
        if (SelMin(s) == SelMax(s)) {
            if (s->caret == 0) {
                return;
            }
            s->anchor = PrevPos(s, s->caret);
        }
        ReplaceSel(s, u"", true, true);
        return;
    case u'\r':
    case u'\n':
        if (Multi(s) && !ReadOnly(s)) {
            // Either character is stored as CR LF. It is not part of a typing run, so it is an
            // undo step of its own and ends the run before it.
            ReplaceSel(s, u"\r\n", true, true);
        }
        return;
    case u'\t':
        if (Multi(s) && !ReadOnly(s)) {
            ReplaceSel(s, u"\t", true, true, true);
        }
        return;
    default:
        break;
    }
    // The read-only test comes after the Ctrl commands, so that selecting all and copying still
    // work in a read-only edit.
    if (ch < 0x20 || ReadOnly(s)) {
        return;
    }
    if ((style & ES_NUMBER) && (ch < u'0' || ch > u'9')) {
        MessageBeep(0);
        return;
    }
    if (style & ES_UPPERCASE) {
        ch = FoldCase(ch);
    } else if ((style & ES_LOWERCASE) && FoldCase(ch) == ch) {
        if ((ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7)) {
            ch = static_cast<char16_t>(ch + 0x20);
        }
    }
    ReplaceSel(s, std::u16string(1, ch), true, true, true);
}

namespace {

HBRUSH Colors(EditState* s, HDC dc) {
    bool staticLook = ReadOnly(s) || !IsWindowEnabled(s->hwnd);
    HBRUSH brush = ControlColor(s->hwnd, dc, staticLook ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
    // After the parent's answer, so that grey replaces whatever text colour it set.
    if (!IsWindowEnabled(s->hwnd)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    return brush;
}

} // namespace

void Paint(EditState* s, HDC dc) {
    RECT client;
    GetClientRect(s->hwnd, &client);
    int saved = SaveDC(dc);
    SelectObject(dc, ControlFont(s->font));
    HBRUSH back = Colors(s, dc);
    FillRect(dc, &client, back);
    IntersectClipRect(dc, s->format.left, s->format.top, s->format.right,
                      Multi(s) ? s->format.bottom
                               : std::max(s->format.bottom, s->format.top + s->lineHeight));
    SetBkMode(dc, TRANSPARENT);
    COLORREF textColor = GetTextColor(dc);
    Measure m(s);
    const ShownText shown(s);
    bool showSel = (s->focused || (Style(s) & ES_NOHIDESEL)) && SelMin(s) != SelMax(s);
    int first = Multi(s) ? s->firstLine : 0;
    // One line more than fits whole, for the part of a line at the bottom; the clipping cuts off
    // the rest.
    int last = Multi(s) ? std::min(static_cast<int>(s->lines.size()) - 1, first + VisibleLines(s)) : 0;
    for (int i = first; i <= last; ++i) {
        const Line& l = s->lines[i];
        POINT origin = PosToPoint(s, m, l.start);
        std::vector<int> ext = m.Prefixes(shown.data() + l.start, l.length);
        SetTextColor(dc, textColor);
        m.Draw(dc, origin.x, origin.y, shown.data() + l.start, l.length, ext);
        if (showSel) {
            // The selection in characters of this line: for a line at 10 of length 5, a selection
            // from 12 to 30 gives 2 to 5. Lines it does not touch give a == b.
            int a = std::clamp(SelMin(s) - l.start, 0, l.length);
            int b = std::clamp(SelMax(s) - l.start, 0, l.length);
            if (a < b) {
                RECT hl{origin.x + ext[a], origin.y, origin.x + ext[b], origin.y + s->lineHeight};
                FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
                // The selected characters drawn again where the whole line put them.
                std::vector<int> selected(ext.begin() + a, ext.begin() + b + 1);
                // Draw adds the prefixes to the x it is given, which is now the highlight's left
                // edge, so they must start at 0: 8, 16, 24 become 0, 8, 16.
                for (int& x : selected) {
                    x -= ext[a];
                }
                m.Draw(dc, hl.left, origin.y, shown.data() + l.start + a, b - a, selected);
            }
        }
    }
    RestoreDC(dc, saved);
}

// The view moves and the caret's text position stays. The last line can become the top one, as the
// limit is the line count less one.
void ScrollLines(EditState* s, int lines) {
    int maxFirst = std::max(0, static_cast<int>(s->lines.size()) - 1);
    int first = std::clamp(s->firstLine + lines, 0, maxFirst);
    if (first != s->firstLine) {
        s->firstLine = first;
        UpdateScrollBars(s);
        Redraw(s);
        PlaceCaret(s);
    }
}

void ScrollPixels(EditState* s, int dx) {
    int x = std::max(0, s->xOffset + dx);
    if (x != s->xOffset) {
        s->xOffset = x;
        UpdateScrollBars(s);
        Redraw(s);
        PlaceCaret(s);
    }
}

// Answers the lines moved after clamping, negative for up, which can be fewer than asked for: a
// page down near the end may move just one.
LRESULT VScroll(EditState* s, int code, int thumb) {
    int before = s->firstLine;
    switch (code) {
    case SB_LINEUP:
        ScrollLines(s, -1);
        break;
    case SB_LINEDOWN:
        ScrollLines(s, 1);
        break;
    case SB_PAGEUP:
        ScrollLines(s, -VisibleLines(s));
        break;
    case SB_PAGEDOWN:
        ScrollLines(s, VisibleLines(s));
        break;
    case SB_TOP:
        ScrollLines(s, -s->firstLine);
        break;
    case SB_BOTTOM:
        ScrollLines(s, static_cast<int>(s->lines.size()));
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollLines(s, thumb - s->firstLine);
        break;
    default:
        return 0;
    }
    return s->firstLine - before;
}

// Grows in both directions from pos and leaves out the blanks around the word. Between two blanks
// the selection is empty. The caret ends up after the word.
void SelectWord(EditState* s, int pos) {
    int from = pos;
    int to = pos;
    while (from > 0 && IsWordChar(s->text[from - 1])) {
        --from;
    }
    while (to < Len(s) && IsWordChar(s->text[to])) {
        ++to;
    }
    SetSelection(s, from, to);
}

void HScroll(EditState* s, int code, int thumb) {
    int page = s->format.right - s->format.left;
    int average = std::max(1, s->lineHeight / 2);
    switch (code) {
    case SB_LINELEFT:
        ScrollPixels(s, -average);
        break;
    case SB_LINERIGHT:
        ScrollPixels(s, average);
        break;
    case SB_PAGELEFT:
        ScrollPixels(s, -page);
        break;
    case SB_PAGERIGHT:
        ScrollPixels(s, page);
        break;
    case SB_LEFT:
        ScrollPixels(s, -s->xOffset);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        ScrollPixels(s, thumb - s->xOffset);
        break;
    default:
        break;
    }
}

} // namespace controls::edit
