// The rich edit control's selection, caret, changes with their notifications, keys, clipboard, streams and
// search.
#include "platform/base/CodePage.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/RichEditState.h"
#include "platform/controls/Rtf.h"

#include <cstring>

namespace controls::richedit {

namespace {

// A stream is read to this size at most.
constexpr size_t kRichStreamLimit = 16u << 20;
// The most a stream callback is asked to supply or take in one call, and the size of the buffer it
// fills.
constexpr LONG kRichStreamChunk = 4096;

// Only space, tab and the paragraph end separate words, so punctuation belongs to the word it
// touches. Word moves, word selection and whole-word search all rest on this test.
bool RichWordChar(char16_t c) {
    return c != u' ' && c != u'\t' && c != u'\r';
}

bool RichKeyHeld(int key) {
    // The high bit of the SHORT marks a held key, which makes the value negative. GetKeyState
    // reports the state that goes with the message being handled.
    return GetKeyState(key) < 0;
}

void NotifySelectionChange(RichEditState* s) {
    HWND parent = GetParent(s->hwnd);
    // The parent has to ask for this notification through the event mask.
    if (!(s->eventMask & ENM_SELCHANGE) || !parent) {
        return;
    }
    SELCHANGE change{};
    change.nmhdr.hwndFrom = s->hwnd;
    change.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(s->hwnd));
    change.nmhdr.code = EN_SELCHANGE;
    change.chrg = CHARRANGE{RichSelMin(s), RichSelMax(s)};
    const int length = RichSelMax(s) - RichSelMin(s);
    // An empty selection is SEL_EMPTY, one unit is SEL_TEXT alone, and two or more add
    // SEL_MULTICHAR.
    change.seltyp = static_cast<WORD>(length == 0 ? SEL_EMPTY : (SEL_TEXT | (length > 1 ? SEL_MULTICHAR : 0)));
    SendMessageW(parent, WM_NOTIFY, change.nmhdr.idFrom, reinterpret_cast<LPARAM>(&change));
}

// Skips separators to the left, then the word before them. In "one two", position 7 goes to 4 and
// position 4 goes to 0. Paragraph ends count as separators here, so the move can cross into the
// paragraph above.
int WordLeftOf(const RichEditState* s, int pos) {
    const std::u16string& t = s->doc.Text();
    while (pos > 0 && !RichWordChar(t[static_cast<size_t>(pos - 1)])) {
        --pos;
    }
    while (pos > 0 && RichWordChar(t[static_cast<size_t>(pos - 1)])) {
        --pos;
    }
    return pos;
}

// Skips the rest of the word and the blanks after it: in "one two", position 0 goes to 4. A
// paragraph end is a step of its own, so the move stops in front of it and the next one passes it.
int WordRightOf(const RichEditState* s, int pos) {
    const std::u16string& t = s->doc.Text();
    const int n = RichLen(s);
    if (pos < n && t[static_cast<size_t>(pos)] == u'\r') {
        return pos + 1;
    }
    while (pos < n && RichWordChar(t[static_cast<size_t>(pos)])) {
        ++pos;
    }
    while (pos < n && (t[static_cast<size_t>(pos)] == u' ' || t[static_cast<size_t>(pos)] == u'\t')) {
        ++pos;
    }
    return pos;
}

// Extending keeps the anchor and moves only the caret; otherwise both land on `pos` and the
// selection collapses.
void MoveRichCaret(RichEditState* s, int pos, bool extend) {
    SetRichSelection(s, extend ? s->anchor : pos, pos);
    ScrollRichCaret(s);
}

// Finds the position by hit-testing the target line at the caret's x. Line y values count from the
// top of the document, so the y of the first visible line is taken off to get a client point. The
// target is clamped, so moving beyond the first or last line stays on it.
int RichVerticalMove(const RichEditState* s, int lines) {
    const POINT from = RichPosToPoint(s, s->caret);
    const int target = std::clamp(RichLineOf(s, s->caret) + lines, 0, static_cast<int>(s->lines.size()) - 1);
    const int scrolled = s->lines[static_cast<size_t>(s->firstLine)].y;
    return RichPointToPos(s, POINT{from.x, s->format.top + s->lines[static_cast<size_t>(target)].y - scrolled});
}

// Lines may differ in height, so the caret's line serves as the measure. Both max calls matter:
// one avoids dividing by zero, the other makes a page move at least one line.
int RichPageLines(const RichEditState* s) {
    const int height = std::max(1, s->lines[static_cast<size_t>(RichLineOf(s, s->caret))].height);
    return std::max(1, RichVisibleHeight(s) / height);
}

// Units in the clipboard's format as one string.
std::u16string ClipboardUnits(UINT format) {
    std::u16string text;
    if (HANDLE data = GetClipboardData(format)) {
        if (const auto* units = static_cast<const char16_t*>(GlobalLock(data))) {
            // The block's size bounds the search for the terminator, so text without one is not
            // read past its end.
            const size_t count = GlobalSize(data) / sizeof(char16_t);
            size_t length = 0;
            while (length < count && units[length]) {
                ++length;
            }
            text.assign(units, length);
            GlobalUnlock(data);
        }
    }
    return text;
}

// Needs the clipboard open, and ends at the first NUL or at the end of the block, whichever comes
// first.
std::string ClipboardBytes(UINT format) {
    std::string bytes;
    if (HANDLE data = GetClipboardData(format)) {
        if (const auto* p = static_cast<const char*>(GlobalLock(data))) {
            const size_t size = GlobalSize(data);
            bytes.assign(p, strnlen(p, size));
            GlobalUnlock(data);
        }
    }
    return bytes;
}

void PutClipboardBlock(UINT format, const void* data, size_t size) {
    // SetClipboardData needs movable global memory.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem) {
        return;
    }
    std::memcpy(GlobalLock(mem), data, size);
    GlobalUnlock(mem);
    // Once the call succeeds the system owns the block, so it is freed here only on failure.
    if (!SetClipboardData(format, mem)) {
        GlobalFree(mem);
    }
}

rich::RichText RichReadRtfAtSelection(const RichEditState* s, const std::string& rtf) {
    // The selected text is about to go, so its length counts as free: with a limit of 100, 90
    // units of text and 20 selected, 30 may come in. The result is negative when the text is
    // already over the limit, hence the max below.
    const int room = s->limit - (RichLen(s) - (RichSelMax(s) - RichSelMin(s)));
    return rich::ReadRtf(rtf, RichTypingFormat(s), s->doc.Alignment(s->doc.ParagraphOf(RichSelMin(s))),
                         std::max(0, room));
}

std::u16string RichTextOfBytes(const std::string& bytes, bool unicode) {
    if (!unicode) {
        return Cp1252ToUtf16(bytes);
    }
    // Halving drops an odd last byte: five bytes give two units. The copy also avoids reading the
    // byte buffer as char16_t in place.
    std::u16string units(bytes.size() / 2, u'\0');
    std::memcpy(units.data(), bytes.data(), units.size() * 2);
    return units;
}

} // namespace

UINT RichTextFormatId() {
    // Registered once and remembered; the system gives the same id for the same name each time.
    static const UINT id = RegisterClipboardFormatW(CF_RTF);
    return id;
}

void NotifyRich(RichEditState* s, UINT code) {
    // Only EN_CHANGE and EN_UPDATE depend on the event mask; other codes pass straight through.
    if ((code == EN_CHANGE && !(s->eventMask & ENM_CHANGE)) || (code == EN_UPDATE && !(s->eventMask & ENM_UPDATE))) {
        return;
    }
    NotifyParent(s->hwnd, code);
}

void PlaceRichCaret(RichEditState* s) {
    // The system caret is shared by the windows of a thread, so only the focused control may shape
    // or move it.
    if (!s->focused) {
        return;
    }
    int height = 0;
    const POINT p = RichPosToPoint(s, s->caret, &height);
    // A caret's size is fixed when it is created, so text of another height needs a new one. A new
    // caret starts hidden and has to be shown.
    if (height != s->caretHeight) {
        s->caretHeight = height;
        CreateCaret(s->hwnd, nullptr, 1, height);
        ShowCaret(s->hwnd);
    }
    SetCaretPos(p.x, p.y);
}

bool ScrollRichCaret(RichEditState* s) {
    bool moved = false;
    const int line = RichLineOf(s, s->caret);
    if (line < s->firstLine) {
        s->firstLine = line;
        moved = true;
    }
    const RichLine& caretLine = s->lines[static_cast<size_t>(line)];
    // Drops lines from the top until the bottom of the caret's line fits. The loop stops at that
    // line itself, so one taller than the window ends up at the top.
    while (s->firstLine < line &&
           caretLine.y + caretLine.height - s->lines[static_cast<size_t>(s->firstLine)].y > RichVisibleHeight(s)) {
        ++s->firstLine;
        moved = true;
    }
    if (!RichMulti(s) || s->lineWidth == 1) {
        // `xs` is indexed by the caret's offset in its line; the clamp keeps the index inside the
        // array.
        const int x = caretLine.x + caretLine.xs[static_cast<size_t>(
                                        std::clamp(s->caret - caretLine.start, 0, static_cast<int>(caretLine.xs.size()) - 1))];
        const int width = s->format.right - s->format.left;
        if (ScrollToShowX(x, width, s->xOffset)) {
            moved = true;
        }
    }
    if (moved) {
        InvalidateRect(s->hwnd, nullptr, TRUE);
    }
    // Done even when nothing scrolled, since the caret may have moved within the visible part.
    PlaceRichCaret(s);
    return moved;
}

// Moves the view and leaves the selection alone. The last line may become the first visible one.
void ScrollRichLines(RichEditState* s, int lines) {
    const int first = std::clamp(s->firstLine + lines, 0, static_cast<int>(s->lines.size()) - 1);
    if (first != s->firstLine) {
        s->firstLine = first;
        InvalidateRect(s->hwnd, nullptr, TRUE);
        PlaceRichCaret(s);
    }
}

void SetRichSelection(RichEditState* s, int anchor, int caret) {
    anchor = std::clamp(anchor, 0, RichLen(s));
    caret = std::clamp(caret, 0, RichLen(s));
    // Setting the same selection again keeps the pending typing format and sends no notification.
    if (anchor != s->anchor || caret != s->caret) {
        s->anchor = anchor;
        s->caret = caret;
        // A format chosen for typing holds only at the place where it was chosen.
        s->typingFormat.reset();
        InvalidateRect(s->hwnd, nullptr, TRUE);
        NotifySelectionChange(s);
    }
    PlaceRichCaret(s);
}

// Grows from `pos` in both directions. On a separator just after a word it selects that word;
// between two separators the selection is empty.
void SelectRichWord(RichEditState* s, int pos) {
    const std::u16string& t = s->doc.Text();
    int from = pos;
    int to = pos;
    while (from > 0 && RichWordChar(t[static_cast<size_t>(from - 1)])) {
        --from;
    }
    while (to < RichLen(s) && RichWordChar(t[static_cast<size_t>(to)])) {
        ++to;
    }
    SetRichSelection(s, from, to);
}

// A pending format comes first, then that of the first selected unit, then that of the unit before
// the caret. At the start of a paragraph the unit before is the previous paragraph's end, so the
// format at the caret itself is taken.
rich::CharFormat RichTypingFormat(const RichEditState* s) {
    if (s->typingFormat) {
        return *s->typingFormat;
    }
    const int from = RichSelMin(s);
    if (RichSelMax(s) > from) {
        return s->doc.FormatAt(from);
    }
    if (from > 0 && s->doc.Text()[static_cast<size_t>(from - 1)] != u'\r') {
        return s->doc.FormatAt(from - 1);
    }
    return s->doc.FormatAt(from);
}

// Brings outside text into the document's form, where a single CR ends a paragraph: "a\r\nb\nc"
// becomes "a\rb\rc". A NUL ends the text. The fragment takes its alignment from the paragraph
// where the selection starts.
rich::RichText RichFragmentOf(const RichEditState* s, std::u16string_view text, const rich::CharFormat& format) {
    std::u16string units;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            continue; // the LF ends it
        }
        if (text[i] == 0) {
            break;
        }
        units += text[i] == u'\n' ? u'\r' : text[i];
    }
    const WORD alignment = s->doc.Alignment(s->doc.ParagraphOf(RichSelMin(s)));
    rich::RichText fragment;
    fragment.SetAlignment(0, 0, alignment);
    fragment.Append(units, format, alignment);
    fragment.SetEndFormat(format);
    return fragment;
}

// Call this after the lines are laid out again, because the parent may query the control while it
// handles either notification.
void RichChanged(RichEditState* s) {
    NotifyRich(s, EN_UPDATE);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    NotifyRich(s, EN_CHANGE);
}

// Typing, deleting, pasting and streaming into the selection all end here; an empty fragment
// deletes. `canUndo` saves the state before the change, and `user` marks the text modified and
// tells the parent. Returns false only when nothing fits and nothing is selected.
bool ReplaceRichSelection(RichEditState* s, const rich::RichText& fragment, bool canUndo, bool user) {
    const int from = RichSelMin(s);
    const int to = RichSelMax(s);
    // With a limit of 10, 9 units of text and 2 selected, the room is 3, so a fragment of 5 is cut
    // to its first 3 and EN_MAXTEXT is sent.
    const int room = std::max(0, s->limit - (RichLen(s) - (to - from)));
    rich::RichText insert = fragment;
    if (insert.Length() > room) {
        insert = fragment.Slice(0, room);
        NotifyParent(s->hwnd, EN_MAXTEXT);
        // With text selected, a fragment cut to nothing still goes on and deletes the selection.
        if (insert.Length() == 0 && from == to) {
            return false;
        }
    }
    if (canUndo) {
        // The whole document is copied, and a single copy is kept, so each undoable change
        // replaces the one before.
        s->undo = s->doc;
        s->undoAnchor = s->anchor;
        s->undoCaret = s->caret;
    }
    s->doc.Replace(from, to, insert);
    s->anchor = s->caret = from + insert.Length();
    s->typingFormat.reset();
    if (user) {
        s->modified = true;
    }
    // ScrollRichCaret reads the line table, which still describes the old text until this call.
    RelayoutRich(s);
    ScrollRichCaret(s);
    PlaceRichCaret(s);
    if (user) {
        RichChanged(s);
    } else {
        InvalidateRect(s->hwnd, nullptr, TRUE);
    }
    NotifySelectionChange(s);
    return true;
}

// Starts over with a new text: caret and view at the beginning, unmodified, and without EN_UPDATE
// or EN_CHANGE to the parent.
void SetRichDocument(RichEditState* s, rich::RichText doc) {
    s->doc = std::move(doc);
    s->anchor = s->caret = 0;
    s->firstLine = 0;
    s->xOffset = 0;
    s->modified = false;
    // The saved copy and its positions belong to the text just replaced.
    s->undo.reset();
    s->typingFormat.reset();
    RelayoutRich(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    PlaceRichCaret(s);
}

// Each paragraph end becomes CR LF, so the result can be longer than the range: "a\rb" is 3 units
// in the document and 4 here.
std::u16string RichWindowText(const RichEditState* s, int from, int to) {
    std::u16string out;
    for (int i = from; i < to; ++i) {
        const char16_t c = s->doc.Text()[static_cast<size_t>(i)];
        out += c;
        if (c == u'\r') {
            out += u'\n';
        }
    }
    return out;
}

void UndoRich(RichEditState* s) {
    if (!s->undo) {
        return;
    }
    // The current state changes places with the saved one, so a second undo brings the change
    // back.
    rich::RichText current = s->doc;
    const int anchor = s->anchor;
    const int caret = s->caret;
    s->doc = std::move(*s->undo);
    s->undo = std::move(current);
    // The saved positions are limited to the length of the restored text.
    s->anchor = std::min(s->undoAnchor, RichLen(s));
    s->caret = std::min(s->undoCaret, RichLen(s));
    s->undoAnchor = anchor;
    s->undoCaret = caret;
    s->modified = true;
    RelayoutRich(s);
    ScrollRichCaret(s);
    RichChanged(s);
}

void CopyRich(RichEditState* s) {
    const int from = RichSelMin(s);
    const int to = RichSelMax(s);
    // The empty selection is tested first, so copying nothing leaves the clipboard as it was.
    if (from == to || !OpenClipboard(s->hwnd)) {
        return;
    }
    // Clears the old formats and makes this window the owner before the new data goes in.
    EmptyClipboard();
    const std::string rtf = rich::WriteRtf(s->doc, from, to);
    // The extra byte is the terminating NUL, which ClipboardBytes looks for when reading.
    PutClipboardBlock(RichTextFormatId(), rtf.c_str(), rtf.size() + 1);
    const std::u16string text = RichWindowText(s, from, to);
    PutClipboardBlock(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    CloseClipboard();
}

bool CanPasteRich(UINT format) {
    // Zero asks whether any format that PasteRich can take is present.
    if (format == 0) {
        return IsClipboardFormatAvailable(RichTextFormatId()) || IsClipboardFormatAvailable(CF_UNICODETEXT) ||
               IsClipboardFormatAvailable(CF_TEXT);
    }
    return (format == RichTextFormatId() || format == CF_UNICODETEXT || format == CF_TEXT) &&
           IsClipboardFormatAvailable(format);
}

// "Rich Text Format" keeps its formatting; text takes the format typing would.
void PasteRich(RichEditState* s, UINT onlyFormat) {
    if (RichReadOnly(s) || !OpenClipboard(s->hwnd)) {
        return;
    }
    std::optional<rich::RichText> fragment;
    const bool rtfAllowed = onlyFormat == 0 || onlyFormat == RichTextFormatId();
    // Formatted text wins over plain text when both are there and the caller did not name a
    // format.
    if (rtfAllowed && IsClipboardFormatAvailable(RichTextFormatId())) {
        fragment = RichReadRtfAtSelection(s, ClipboardBytes(RichTextFormatId()));
    } else if (onlyFormat == 0 || onlyFormat == CF_UNICODETEXT || onlyFormat == CF_TEXT) {
        // CF_TEXT needs no reading of its own, because the system converts it to CF_UNICODETEXT on
        // request.
        const std::u16string text = ClipboardUnits(CF_UNICODETEXT);
        // Without text the fragment stays unset, so the selection is not deleted.
        if (!text.empty()) {
            fragment = RichFragmentOf(s, text, RichTypingFormat(s));
        }
    }
    // Closed before the replacement, whose notifications run the parent's code.
    CloseClipboard();
    if (fragment) {
        ReplaceRichSelection(s, *fragment, true, true);
    }
}

void RichKeyDown(RichEditState* s, WPARAM key) {
    const bool shift = RichKeyHeld(VK_SHIFT);
    const bool ctrl = RichKeyHeld(VK_CONTROL);
    const bool selection = RichSelMin(s) != RichSelMax(s);
    switch (key) {
    case VK_LEFT:
        // Without Shift, an arrow key collapses a selection to its edge: with 3 to 8 selected,
        // Left goes to 3 and Right to 8. Ctrl moves by a word from the caret even then.
        MoveRichCaret(s, ctrl ? WordLeftOf(s, s->caret)
                         : (!shift && selection) ? RichSelMin(s)
                                                 : std::max(0, s->caret - 1),
                      shift);
        break;
    case VK_RIGHT:
        MoveRichCaret(s, ctrl ? WordRightOf(s, s->caret)
                         : (!shift && selection) ? RichSelMax(s)
                                                 : std::min(RichLen(s), s->caret + 1),
                      shift);
        break;
    case VK_UP:
        MoveRichCaret(s, RichVerticalMove(s, -1), shift);
        break;
    case VK_DOWN:
        MoveRichCaret(s, RichVerticalMove(s, 1), shift);
        break;
    case VK_PRIOR:
        MoveRichCaret(s, RichVerticalMove(s, -RichPageLines(s)), shift);
        break;
    case VK_NEXT:
        MoveRichCaret(s, RichVerticalMove(s, RichPageLines(s)), shift);
        break;
    case VK_HOME:
        // Home and End work on the laid-out line, which may be only part of a wrapped paragraph;
        // with Ctrl they go to the ends of the text.
        MoveRichCaret(s, ctrl ? 0 : s->lines[static_cast<size_t>(RichLineOf(s, s->caret))].start, shift);
        break;
    case VK_END:
        MoveRichCaret(s, ctrl ? RichLen(s) : s->lines[static_cast<size_t>(RichLineOf(s, s->caret))].end, shift);
        break;
    case VK_DELETE:
        if (RichReadOnly(s)) {
            break;
        }
        if (shift) {
            SendMessageW(s->hwnd, WM_CUT, 0, 0);
        } else if (selection) {
            ReplaceRichSelection(s, rich::RichText(), true, true);
        } else if (s->caret < RichLen(s)) {
            // Nothing is selected, so the anchor is moved to span the next unit or word, and the
            // replacement deletes that span. Setting it directly avoids a selection notification
            // for this passing state.
            s->anchor = ctrl ? WordRightOf(s, s->caret) : s->caret + 1;
            ReplaceRichSelection(s, rich::RichText(), true, true);
        }
        break;
    case VK_INSERT:
        InsertKeyClipboard(s->hwnd, ctrl, shift);
        break;
    default:
        break;
    }
}

void RichChar(RichEditState* s, char16_t ch) {
    // Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z arrive as these control characters. They come before the
    // read-only test so that copying works there too.
    switch (ch) {
    case 0x03:
        SendMessageW(s->hwnd, WM_COPY, 0, 0);
        return;
    case 0x16:
        SendMessageW(s->hwnd, WM_PASTE, 0, 0);
        return;
    case 0x18:
        SendMessageW(s->hwnd, WM_CUT, 0, 0);
        return;
    case 0x1A:
        UndoRich(s);
        return;
    default:
        break;
    }
    if (RichReadOnly(s)) {
        return;
    }
    if (ch == u'\b') {
        if (RichSelMin(s) == RichSelMax(s)) {
            if (s->caret == 0) {
                return;
            }
            // Backspace selects the unit before the caret and deletes it like any selection.
            s->anchor = s->caret - 1;
        }
        ReplaceRichSelection(s, rich::RichText(), true, true);
        return;
    }
    // Enter and Ctrl+Enter end the paragraph; one line has none.
    if (ch == u'\r' || ch == u'\n') {
        if (!RichMulti(s)) {
            return;
        }
        ch = u'\r';
    } else if (ch < 0x20 && ch != u'\t') {
        // The remaining control characters are not text; only the tab is let through.
        return;
    }
    // Every typed character saves its own undo state, so an undo takes back just the last one.
    ReplaceRichSelection(s, RichFragmentOf(s, std::u16string(1, ch), RichTypingFormat(s)), true, true);
}

// Collects all the bytes first and converts them afterwards, so a character or RTF command split
// between two chunks is still read whole. Returns the length of the converted text, not the number
// of bytes.
LRESULT StreamRichIn(RichEditState* s, WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback) {
        return 0;
    }
    std::string bytes;
    std::vector<BYTE> chunk(static_cast<size_t>(kRichStreamChunk));
    stream->dwError = 0;
    while (bytes.size() < kRichStreamLimit) {
        LONG got = 0;
        const DWORD error = stream->pfnCallback(stream->dwCookie, chunk.data(), kRichStreamChunk, &got);
        // The error is passed back in the stream structure; what arrived before it is still used.
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        if (got <= 0) {
            break;
        }
        // The count comes from the callback, so it is limited to what the buffer can hold.
        bytes.append(reinterpret_cast<const char*>(chunk.data()), static_cast<size_t>(std::min(got, kRichStreamChunk)));
    }
    const bool selection = (format & SFF_SELECTION) != 0;
    rich::RichText fragment;
    // The two low bits hold the kind of data; the mask keeps flags such as SFF_SELECTION and
    // SF_UNICODE out of the comparison.
    if ((format & 0x3) == SF_RTF || (format & 0x3) == SF_RTFNOOBJS) {
        fragment = selection ? RichReadRtfAtSelection(s, bytes)
                             : rich::ReadRtf(bytes, s->defaultFormat,
                                             s->doc.Alignment(s->doc.ParagraphOf(RichSelMin(s))), s->limit);
    } else {
        // Text for the selection looks like typed text, while a whole new document starts from the
        // default format.
        const rich::CharFormat typing = selection ? RichTypingFormat(s) : s->defaultFormat;
        fragment = RichFragmentOf(s, RichTextOfBytes(bytes, format & SF_UNICODE), typing);
    }
    // Taken now because the fragment may be moved from below. It is the length before any cut to
    // the limit.
    const LRESULT read = fragment.Length();
    if (selection) {
        // Filling the selection is an undoable edit that notifies the parent; replacing the whole
        // document clears the undo state and the modified flag.
        ReplaceRichSelection(s, fragment, true, true);
    } else {
        SetRichDocument(s, fragment.Length() > s->limit ? fragment.Slice(0, s->limit) : std::move(fragment));
    }
    return read;
}

LRESULT StreamRichOut(RichEditState* s, WPARAM format, EDITSTREAM* stream) {
    if (!stream || !stream->pfnCallback) {
        return 0;
    }
    const bool selection = (format & SFF_SELECTION) != 0;
    const int from = selection ? RichSelMin(s) : 0;
    const int to = selection ? RichSelMax(s) : RichLen(s);
    std::string bytes;
    if ((format & 0x3) == SF_RTF || (format & 0x3) == SF_RTFNOOBJS) {
        bytes = rich::WriteRtf(s->doc, from, to);
    } else if (format & SF_UNICODE) {
        const std::u16string text = RichWindowText(s, from, to);
        // The units go out as raw bytes, without a terminator.
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
    } else {
        bytes = Utf16ToCp1252(RichWindowText(s, from, to));
    }
    stream->dwError = 0;
    size_t done = 0;
    while (done < bytes.size()) {
        LONG count = static_cast<LONG>(std::min<size_t>(bytes.size() - done, kRichStreamChunk));
        LONG taken = 0;
        const DWORD error = stream->pfnCallback(stream->dwCookie, reinterpret_cast<LPBYTE>(bytes.data() + done), count,
                                                &taken);
        if (error != 0) {
            stream->dwError = error;
            break;
        }
        // A callback that takes nothing ends the stream; otherwise the loop would offer the same
        // bytes for ever.
        if (taken <= 0) {
            break;
        }
        // Goes on from what was really taken: of 5000 bytes, 4096 are offered, and if 1000 are
        // taken the next call offers the other 4000.
        done += static_cast<size_t>(std::min(taken, count));
    }
    return static_cast<LRESULT>(done);
}

// Searches forward only and returns the start of the first match, or -1 for no match or an empty
// search text.
LONG FindRichText(const RichEditState* s, WPARAM flags, CHARRANGE range, LPCWSTR what, CHARRANGE* found) {
    if (!what || !*what) {
        return -1;
    }
    const std::u16string needle(what);
    const std::u16string& text = s->doc.Text();
    const int from = std::clamp<int>(range.cpMin, 0, RichLen(s));
    // A negative end means the end of the text.
    const int to = range.cpMax < 0 ? RichLen(s) : std::clamp<int>(range.cpMax, 0, RichLen(s));
    const bool matchCase = flags & FR_MATCHCASE;
    const auto equal = [&](int at) {
        for (size_t k = 0; k < needle.size(); ++k) {
            const char16_t a = text[static_cast<size_t>(at) + k];
            const char16_t b = needle[k];
            if (matchCase ? a != b : FoldCase(a) != FoldCase(b)) {
                return false;
            }
        }
        if (flags & FR_WHOLEWORD) {
            // The start and the end of the text count as word boundaries, as does a separator on
            // either side.
            const bool before = at > 0 && RichWordChar(text[static_cast<size_t>(at - 1)]);
            const size_t after = static_cast<size_t>(at) + needle.size();
            return !before && !(after < text.size() && RichWordChar(text[after]));
        }
        return true;
    };
    // A match has to end within the range: with an end of 10 and 3 units to find, the last start
    // is 7. This also keeps the comparison inside the text, and a search text longer than the
    // range skips the loop.
    const int last = to - static_cast<int>(needle.size());
    for (int at = from; at <= last; ++at) {
        if (equal(at)) {
            // The caller may pass no range; a failed search leaves it untouched.
            if (found) {
                *found = CHARRANGE{at, at + static_cast<LONG>(needle.size())};
            }
            return at;
        }
    }
    return -1;
}

} // namespace controls::richedit
