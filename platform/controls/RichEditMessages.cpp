// The "RICHEDIT" class: a handler per message.
#include "platform/controls/RichEditState.h"
#include "platform/controls/StandardControls.h"

#include <cstring>

namespace controls::richedit {

namespace {

// The options that are window styles of the same value.
constexpr DWORD kRichStyleOptions =
    ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_READONLY | ECO_WANTRETURN | ECO_SAVESEL;

// The coordinates are signed. While the mouse is captured, a drag can go left of or above the
// window, and x = -5 must arrive as -5, not as the 65531 that LOWORD would give.
POINT RichPointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Replaces just the style bits in `mask`. Bits of `bits` outside the mask are dropped, so
// RichOnSetOptions can pass its full option value without touching unrelated window styles.
void SetRichStyleBits(HWND hwnd, DWORD mask, DWORD bits) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>((style & ~mask) | (bits & mask)));
}

// Creates the control's state and ties it to the window, so that StateOf in RichEditProc finds it
// for later messages. Returning FALSE makes the window's creation fail.
LRESULT RichOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* s = new RichEditState;
    s->hwnd = hwnd;
    // The state is attached before DefWindowProcW runs, so messages sent from inside that call
    // already find it.
    SetState(hwnd, s);
    if (!DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam)) {
        return FALSE;
    }
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // The window name can be a resource ordinal instead of a pointer, and an ordinal must not be
    // read as a string. The text goes straight into `doc`, with no layout or notification;
    // WM_CREATE does the first layout.
    if (cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
        s->doc = RichFragmentOf(s, cs->lpszName, s->defaultFormat);
    }
    return TRUE;
}

LRESULT RichOnSize(RichEditState* s) {
    // A new size discards a rectangle set with EM_SETRECT. The flag must be cleared before
    // RelayoutRich, which works out the format rectangle.
    s->formatSet = false;
    RelayoutRich(s);
    ScrollRichCaret(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    return 0;
}

// Tells a dialog which keys the control takes for itself. Just a multiline control with
// ES_WANTRETURN asks for all keys; otherwise Enter stays with the dialog and its default button.
LRESULT RichOnGetDlgCode(const RichEditState* s) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    if (RichMulti(s) && (RichStyle(s) & ES_WANTRETURN)) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

// Serves both WM_PAINT and WM_PRINTCLIENT; a nonzero `printDc` is a DC supplied by the sender.
LRESULT RichOnPaint(RichEditState* s, WPARAM printDc) {
    return PaintClient(s->hwnd, printDc, [s, printDc](HDC dc) {
        // The caret is drawn on the screen, so it has to be hidden just when this window shows it
        // and paints there. HideCaret calls add up, so each needs its ShowCaret after the
        // painting.
        const bool hide = s->focused && !printDc;
        if (hide) {
            HideCaret(s->hwnd);
        }
        PaintRich(s, dc);
        if (hide) {
            ShowCaret(s->hwnd);
        }
    });
}

LRESULT RichOnSetFocus(RichEditState* s) {
    s->focused = true;
    // RichOnKillFocus destroyed the caret, so the height remembered from an earlier focus no
    // longer describes an existing one. It is reset before PlaceRichCaret runs.
    s->caretHeight = 0;
    PlaceRichCaret(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    NotifyParent(s->hwnd, EN_SETFOCUS);
    return 0;
}

// Ends a drag still in progress as well as the caret, because a window without the focus should
// not go on extending its selection with the mouse.
LRESULT RichOnKillFocus(RichEditState* s) {
    s->focused = false;
    EndDragSelection(s->hwnd, s->selecting);
    DestroyCaret();
    InvalidateRect(s->hwnd, nullptr, TRUE);
    NotifyParent(s->hwnd, EN_KILLFOCUS);
    return 0;
}

// Starts a selection. A plain click puts anchor and caret at the clicked position; with Shift the
// old anchor stays, so anchor 3 and a click at 9 select 3 to 9. RichOnMouseMove then extends it
// from the anchor.
LRESULT RichOnLButtonDown(RichEditState* s, UINT msg, WPARAM keys, LPARAM lParam) {
    // SetFocus sends WM_SETFOCUS before it returns, so RichOnSetFocus has run by the time the
    // position is looked up and the selection changes.
    SetFocus(s->hwnd);
    const int pos = RichPointToPos(s, RichPointOf(lParam));
    // A double click selects the word and returns before `selecting` and the capture are set, so
    // moving the mouse afterwards does not alter the word's selection.
    if (msg == WM_LBUTTONDBLCLK) {
        SelectRichWord(s, pos);
        return 0;
    }
    SetRichSelection(s, (keys & MK_SHIFT) ? s->anchor : pos, pos);
    ScrollRichCaret(s);
    s->selecting = true;
    SetCapture(s->hwnd);
    return 0;
}

LRESULT RichOnMouseMove(RichEditState* s, LPARAM lParam) {
    // Both conditions are needed: the flag says that a drag began here, and the capture that the
    // mouse still belongs to this window.
    if (s->selecting && GetCapture() == s->hwnd) {
        SetRichSelection(s, s->anchor, RichPointToPos(s, RichPointOf(lParam)));
        ScrollRichCaret(s);
    }
    return 0;
}

LRESULT RichOnLButtonUp(RichEditState* s) {
    // The release after a double click arrives with `selecting` false, and there is then no drag
    // to end.
    if (s->selecting) {
        EndDragSelection(s->hwnd, s->selecting);
    }
    return 0;
}

// A null pointer counts as empty text. The new text takes the default format, not the format
// typing would get at the selection.
LRESULT RichOnSetText(RichEditState* s, LPARAM lParam) {
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    SetRichDocument(s, RichFragmentOf(s, text ? text : u"", s->defaultFormat));
    return TRUE;
}

// WM_SETFONT: the font becomes the default format, and the format of the whole text.
LRESULT RichOnSetFont(RichEditState* s, WPARAM wParam, LPARAM lParam) {
    LOGFONTW lf{};
    // A null or unreadable font leaves the default format and the text as they were.
    if (!wParam || !GetObjectW(reinterpret_cast<HFONT>(wParam), sizeof(lf), &lf)) {
        return 0;
    }
    rich::CharFormat format = s->defaultFormat;
    format.face.assign(lf.lfFaceName);
    // Font heights come in pixels, negative for character height and positive for cell height; the
    // sign is dropped and the size converted to twips, 1440 to the inch. At 96 dpi a height of -16
    // gives 16 * 1440 / 96 = 240 twips, which is 12 points.
    format.height = MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 1440, ScreenDpi());
    // Of the old effects just the automatic colour survives; bold, italic, underline and strikeout
    // come wholly from the font, so a plain font also clears them.
    format.effects = (format.effects & CFE_AUTOCOLOR) | (lf.lfWeight >= FW_BOLD ? CFE_BOLD : 0) |
                     (lf.lfItalic ? CFE_ITALIC : 0) | (lf.lfUnderline ? CFE_UNDERLINE : 0) |
                     (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
    format.charSet = lf.lfCharSet;
    format.pitchAndFamily = lf.lfPitchAndFamily;
    // The mask names just what a font determines. Colour is left out, so coloured parts of the
    // text keep their colours.
    const DWORD mask = CFM_FACE | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_CHARSET;
    s->defaultFormat = format;
    s->doc.ApplyFormat(0, RichLen(s), mask, format);
    RelayoutRich(s);
    if (LOWORD(lParam)) {
        InvalidateRect(s->hwnd, nullptr, TRUE);
    }
    return 0;
}

// SCF_DEFAULT sets the default format (and an empty text's); SCF_ALL the whole text's; SCF_SELECTION the
// selection's, or what typing at an empty selection gets; with SCF_WORD an empty selection's word.
LRESULT RichOnSetCharFormat(RichEditState* s, WPARAM which, LPARAM lParam) {
    rich::CharFormat given;
    const DWORD mask = rich::FormatFromStruct(reinterpret_cast<const void*>(lParam), given);
    UINT size = 0;
    // The size is the structure's first field in both the A and W forms, so it can be read before
    // knowing which one was passed. A null pointer leaves 0 and is refused below, before anything
    // has changed.
    if (lParam) {
        std::memcpy(&size, reinterpret_cast<const void*>(lParam), sizeof(size));
    }
    if (size != sizeof(CHARFORMATA) && size != sizeof(CHARFORMATW)) {
        return FALSE;
    }
    int from = RichSelMin(s);
    int to = RichSelMax(s);
    // SCF_DEFAULT is 0, so it cannot be tested as a bit like the others; it is recognised by
    // equality.
    if (which == SCF_DEFAULT) {
        rich::ApplyMaskedFormat(s->defaultFormat, mask, given);
        // Existing text keeps its own formats when the default changes. Just an empty text goes
        // on, with the empty range 0 to 0, to take the format over and be laid out again.
        if (RichLen(s) > 0) {
            return TRUE;
        }
        from = to = 0;
    } else if (which & SCF_ALL) {
        from = 0;
        to = RichLen(s);
    } else if (from == to && (which & SCF_WORD)) {
        // Widens an empty selection to the blanks or paragraph ends around it. In "ab cd" with the
        // caret at 4, `from` stops at 3, after the blank, and `to` at 5, the end. The selection
        // itself does not move.
        const std::u16string& t = s->doc.Text();
        while (from > 0 && t[static_cast<size_t>(from - 1)] != u' ' && t[static_cast<size_t>(from - 1)] != u'\r') {
            --from;
        }
        while (to < RichLen(s) && t[static_cast<size_t>(to)] != u' ' && t[static_cast<size_t>(to)] != u'\r') {
            ++to;
        }
    }
    // Also reached with SCF_WORD when the caret has no word on either side, for example between
    // two blanks. The format is then kept for typing and the document stays unchanged.
    if (from == to && which != SCF_DEFAULT && !(which & SCF_ALL)) {
        rich::CharFormat typing = RichTypingFormat(s);
        rich::ApplyMaskedFormat(typing, mask, given);
        s->typingFormat = typing;
        return TRUE;
    }
    s->doc.ApplyFormat(from, to, mask, given);
    // An empty range, such as SCF_ALL on an empty text, changes no characters and so does not mark
    // the text as modified.
    if (to > from) {
        s->modified = true;
    }
    RelayoutRich(s);
    PlaceRichCaret(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    return TRUE;
}

// Returns the mask of the attributes that hold for the whole range, and 0 when the caller's
// structure is not accepted. An empty selection reports what typing there would get, including a
// format set for typing.
LRESULT RichOnGetCharFormat(RichEditState* s, WPARAM selection, LPARAM lParam) {
    void* out = reinterpret_cast<void*>(lParam);
    if (!selection) {
        return rich::FormatToStruct(s->defaultFormat, CFM_ALL, out) ? CFM_ALL : 0;
    }
    rich::CharFormat common;
    DWORD mask = CFM_ALL;
    // An empty range has no characters to compare, so the typing format stands in and the full
    // mask stays.
    if (RichSelMin(s) == RichSelMax(s)) {
        common = RichTypingFormat(s);
    } else {
        mask = s->doc.CommonFormat(RichSelMin(s), RichSelMax(s), common);
    }
    return rich::FormatToStruct(common, mask, out) ? mask : 0;
}

// Applies the alignment to each paragraph the selection touches, even if just partly. Other mask
// bits are accepted without effect, and an alignment outside PFA_LEFT to PFA_CENTER is refused
// before any change.
LRESULT RichOnSetParaFormat(RichEditState* s, LPARAM lParam) {
    const auto* pf = reinterpret_cast<const PARAFORMAT*>(lParam);
    if (!pf || pf->cbSize != sizeof(PARAFORMAT)) {
        return FALSE;
    }
    if (pf->dwMask & PFM_ALIGNMENT) {
        if (pf->wAlignment < PFA_LEFT || pf->wAlignment > PFA_CENTER) {
            return FALSE;
        }
        s->doc.SetAlignment(s->doc.ParagraphOf(RichSelMin(s)), s->doc.ParagraphOf(RichSelMax(s)), pf->wAlignment);
        RelayoutRich(s);
        PlaceRichCaret(s);
        InvalidateRect(s->hwnd, nullptr, TRUE);
    }
    return TRUE;
}

LRESULT RichOnGetParaFormat(RichEditState* s, LPARAM lParam) {
    auto* pf = reinterpret_cast<PARAFORMAT*>(lParam);
    if (!pf || pf->cbSize != sizeof(PARAFORMAT)) {
        return 0;
    }
    const int first = s->doc.ParagraphOf(RichSelMin(s));
    const int last = s->doc.ParagraphOf(RichSelMax(s));
    // Clears everything after the size field, which stays as the caller set it. Indents, tab stops
    // and numbering are therefore reported as zero, and the mask below marks them as valid.
    std::memset(reinterpret_cast<char*>(pf) + sizeof(UINT), 0, sizeof(PARAFORMAT) - sizeof(UINT));
    pf->wAlignment = s->doc.Alignment(first);
    pf->dwMask = PFM_STARTINDENT | PFM_RIGHTINDENT | PFM_OFFSET | PFM_TABSTOPS | PFM_NUMBERING | PFM_ALIGNMENT;
    // The first paragraph's alignment is the reference. One differing paragraph clears
    // PFM_ALIGNMENT, which tells the caller that the selection is mixed, while `wAlignment` keeps
    // the first paragraph's value.
    for (int p = first + 1; p <= last; ++p) {
        if (s->doc.Alignment(p) != pf->wAlignment) {
            pf->dwMask &= ~static_cast<DWORD>(PFM_ALIGNMENT);
        }
    }
    return pf->dwMask;
}

// Options live in two places: those that equal window styles in the window's style, the rest in
// `s->options`. Both are joined, the operation is applied to the whole, and the result is split
// again, so no option is stored twice. An unknown operation changes nothing and returns the
// current value.
LRESULT RichOnSetOptions(RichEditState* s, WPARAM operation, LPARAM lParam) {
    const DWORD current = s->options | (RichStyle(s) & kRichStyleOptions);
    const DWORD given = static_cast<DWORD>(lParam);
    DWORD next = current;
    switch (operation) {
    case ECOOP_SET:
        next = given;
        break;
    case ECOOP_OR:
        next = current | given;
        break;
    case ECOOP_AND:
        next = current & given;
        break;
    case ECOOP_XOR:
        next = current ^ given;
        break;
    default:
        return static_cast<LRESULT>(current);
    }
    s->options = next & ~kRichStyleOptions;
    SetRichStyleBits(s->hwnd, kRichStyleOptions, next);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(next);
}

LRESULT RichOnSetTargetDevice(RichEditState* s, LPARAM lineWidth) {
    s->lineWidth = static_cast<LONG>(lineWidth);
    RelayoutRich(s);
    ScrollRichCaret(s);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    return TRUE;
}

LRESULT RichOnSetBackground(RichEditState* s, WPARAM useSystem, LPARAM color) {
    // The colour returned is the one in effect until now, which is the system's window colour if
    // that was in use, whatever `background` held.
    const COLORREF old = s->systemBackground ? GetSysColor(COLOR_WINDOW) : s->background;
    s->systemBackground = useSystem != 0;
    s->background = static_cast<COLORREF>(color);
    InvalidateRect(s->hwnd, nullptr, TRUE);
    return static_cast<LRESULT>(old);
}

// Sets anchor and caret from a range with special negative values. With 10 characters, {0, -1}
// selects 0 to 10 and {3, -1} selects 3 to 10, while a negative start collapses the selection to
// its present end. A null range changes nothing; the return value is the selection's end.
LRESULT RichOnExSetSel(RichEditState* s, LPARAM lParam) {
    const auto* range = reinterpret_cast<const CHARRANGE*>(lParam);
    if (!range) {
        return RichSelMax(s);
    }
    int from = range->cpMin;
    int to = range->cpMax;
    if (from == 0 && to == -1) {
        to = RichLen(s);
    } else if (from < 0) {
        from = to = RichSelMax(s);
    } else if (to < 0) {
        to = RichLen(s);
    }
    SetRichSelection(s, from, to);
    return RichSelMax(s);
}

LRESULT RichOnSetSel(RichEditState* s, WPARAM wParam, LPARAM lParam) {
    // Going through int keeps the low 32 bits with their sign, so a -1 passed as 0xFFFFFFFF in a
    // 64-bit WPARAM is still -1 for RichOnExSetSel.
    const CHARRANGE range{static_cast<LONG>(static_cast<int>(wParam)), static_cast<LONG>(static_cast<int>(lParam))};
    RichOnExSetSel(s, reinterpret_cast<LPARAM>(&range));
    return 0;
}

LRESULT RichOnGetSel(const RichEditState* s, WPARAM wParam, LPARAM lParam) {
    if (wParam) {
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(RichSelMin(s));
    }
    if (lParam) {
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(RichSelMax(s));
    }
    // The packed result has 16 bits for each end. Beyond 65535 it is -1, and callers have to use
    // the pointers or EM_EXGETSEL.
    return (RichSelMin(s) > 0xFFFF || RichSelMax(s) > 0xFFFF) ? -1
                                                              : static_cast<LRESULT>(MAKELONG(RichSelMin(s), RichSelMax(s)));
}

// Copies a range and a terminating null, and returns the length without the null. The messages
// carry no buffer size, so the caller must provide room for the range plus one character.
// Paragraph ends stay single CRs, unlike in WM_GETTEXT.
LRESULT RichCopyRange(const RichEditState* s, int from, int to, LPWSTR buffer) {
    if (!buffer) {
        return 0;
    }
    from = std::clamp(from, 0, RichLen(s));
    // A negative end means the end of the text, and an end before the start gives an empty range.
    // With 10 characters, 4 to -1 copies 6 and 8 to 3 copies none.
    to = to < 0 ? RichLen(s) : std::clamp(to, from, RichLen(s));
    std::memcpy(buffer, s->doc.Text().data() + from, static_cast<size_t>(to - from) * sizeof(char16_t));
    buffer[to - from] = 0;
    return to - from;
}

LRESULT RichOnReplaceSel(RichEditState* s, WPARAM canUndo, LPARAM lParam) {
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    // The new text takes the typing format of the selection it replaces; null text counts as empty
    // and so deletes the selection.
    ReplaceRichSelection(s, RichFragmentOf(s, text ? text : u"", RichTypingFormat(s)), canUndo != 0, true);
    return 0;
}

LRESULT RichOnFind(RichEditState* s, UINT msg, WPARAM flags, LPARAM lParam) {
    if (!lParam) {
        return -1;
    }
    if (msg == EM_FINDTEXT) {
        const auto* find = reinterpret_cast<const FINDTEXTW*>(lParam);
        return FindRichText(s, flags, find->chrg, find->lpstrText, nullptr);
    }
    auto* find = reinterpret_cast<FINDTEXTEXW*>(lParam);
    // Set before the search, so a caller who looks at the range after a failed search finds {-1,
    // -1} and not old contents.
    find->chrgText = CHARRANGE{-1, -1};
    return FindRichText(s, flags, find->chrg, find->lpstrText, &find->chrgText);
}

LRESULT RichOnLimit(RichEditState* s, LPARAM limit) {
    // Zero or a negative value selects kRichZeroLimit instead of forbidding input. Larger values
    // are capped so that they fit the int field.
    s->limit = limit > 0 ? static_cast<int>(std::min<LPARAM>(limit, 0x7FFFFFFE)) : kRichZeroLimit;
    return 0;
}

// Lines: their count, their first characters, the line of a character, their text.
LRESULT RichLineMessage(RichEditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    const int count = static_cast<int>(s->lines.size());
    switch (msg) {
    case EM_GETLINECOUNT:
        return count;
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
        // EM_LINEFROMCHAR passes the position in wParam, EM_EXLINEFROMCHAR in lParam. A negative
        // one asks for the line where the selection starts.
        const int pos = static_cast<int>(msg == EM_LINEFROMCHAR ? static_cast<int>(wParam) : lParam);
        return RichLineOf(s, pos < 0 ? RichSelMin(s) : pos);
    }
    case EM_LINEINDEX: {
        // A negative index means the line with the caret; an index past the last line gives -1.
        const int line = static_cast<int>(wParam) < 0 ? RichLineOf(s, s->caret) : static_cast<int>(wParam);
        return line < count ? s->lines[static_cast<size_t>(line)].start : -1;
    }
    case EM_LINELENGTH: {
        // The parameter is a character position, not a line number. The length leaves out the
        // paragraph's CR.
        const int pos = static_cast<int>(wParam);
        const RichLine& line = s->lines[static_cast<size_t>(RichLineOf(s, pos < 0 ? s->caret : pos))];
        return line.end - line.start;
    }
    case EM_GETLINE: {
        const int line = static_cast<int>(wParam);
        if (!lParam || line < 0 || line >= count) {
            return 0;
        }
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        const RichLine& l = s->lines[static_cast<size_t>(line)];
        // The buffer's first WORD holds its capacity in characters and has to be read before the
        // copy overwrites it. The copy runs to `next`, so it includes a paragraph's CR: for the
        // first line of "ab\rcd" it is 3 characters, where EM_LINELENGTH says 2. No terminating
        // null is written.
        const int length = std::min<int>(*reinterpret_cast<WORD*>(buffer), l.next - l.start);
        std::memcpy(buffer, s->doc.Text().data() + l.start, static_cast<size_t>(length) * sizeof(char16_t));
        return length;
    }
    case EM_GETFIRSTVISIBLELINE:
        return s->firstLine;
    case EM_LINESCROLL:
        ScrollRichLines(s, static_cast<int>(lParam));
        return TRUE;
    case EM_SCROLL: {
        const int before = s->firstLine;
        // A page is the number of lines of the first line's height that fit the view, at least 1:
        // a view of 100 and a height of 16 give 6. `front()` needs at least one laid-out line.
        const int page = std::max(1, RichVisibleHeight(s) / std::max(1, s->lines.front().height));
        const int by = wParam == SB_LINEUP ? -1 : wParam == SB_LINEDOWN ? 1 : wParam == SB_PAGEUP ? -page
                       : wParam == SB_PAGEDOWN                         ? page
                                                                       : 0;
        ScrollRichLines(s, by);
        // Reports the lines really moved, taken from `firstLine` before and after, since scrolling
        // may stop early at either end of the text.
        return MAKELONG(static_cast<WORD>(s->firstLine - before), TRUE);
    }
    case EM_SCROLLCARET:
        ScrollRichCaret(s);
        return 0;
    case EM_POSFROMCHAR: {
        // The point goes where wParam points; without a place for it, it comes back packed.
        const POINT p = RichPosToPoint(s, std::clamp(static_cast<int>(lParam), 0, RichLen(s)));
        if (wParam) {
            *reinterpret_cast<POINT*>(wParam) = p;
            return 0;
        }
        return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    }
    case EM_CHARFROMPOS:
        return lParam ? RichPointToPos(s, *reinterpret_cast<const POINT*>(lParam)) : 0;
    default:
        return DefWindowProcW(s->hwnd, msg, wParam, lParam);
    }
}

// The selection, its text and the search.
LRESULT RichSelectionMessage(RichEditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_GETSEL:
        return RichOnGetSel(s, wParam, lParam);
    case EM_SETSEL:
        return RichOnSetSel(s, wParam, lParam);
    case EM_EXGETSEL:
        if (lParam) {
            *reinterpret_cast<CHARRANGE*>(lParam) = CHARRANGE{RichSelMin(s), RichSelMax(s)};
        }
        return 0;
    case EM_EXSETSEL:
        return RichOnExSetSel(s, lParam);
    case EM_REPLACESEL:
        return RichOnReplaceSel(s, wParam, lParam);
    case EM_GETSELTEXT:
        return RichCopyRange(s, RichSelMin(s), RichSelMax(s), reinterpret_cast<LPWSTR>(lParam));
    case EM_GETTEXTRANGE: {
        const auto* range = reinterpret_cast<const TEXTRANGEW*>(lParam);
        return range ? RichCopyRange(s, range->chrg.cpMin, range->chrg.cpMax, range->lpstrText) : 0;
    }
    case EM_SELECTIONTYPE: {
        const int length = RichSelMax(s) - RichSelMin(s);
        // A single selected character is SEL_TEXT alone; SEL_MULTICHAR is added from two on.
        return length == 0 ? SEL_EMPTY : SEL_TEXT | (length > 1 ? SEL_MULTICHAR : 0);
    }
    case EM_HIDESELECTION:
        s->selectionHidden = wParam != 0;
        InvalidateRect(s->hwnd, nullptr, TRUE);
        return 0;
    case EM_FINDTEXT:
    case EM_FINDTEXTEX:
        return RichOnFind(s, msg, wParam, lParam);
    default:
        return RichLineMessage(s, msg, wParam, lParam);
    }
}

// Formats, streams, rendering and the control's settings.
LRESULT RichFormatMessage(RichEditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_SETCHARFORMAT:
        return RichOnSetCharFormat(s, wParam, lParam);
    case EM_GETCHARFORMAT:
        return RichOnGetCharFormat(s, wParam, lParam);
    case EM_SETPARAFORMAT:
        return RichOnSetParaFormat(s, lParam);
    case EM_GETPARAFORMAT:
        return RichOnGetParaFormat(s, lParam);
    case EM_STREAMIN:
        return StreamRichIn(s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_STREAMOUT:
        return StreamRichOut(s, wParam, reinterpret_cast<EDITSTREAM*>(lParam));
    case EM_FORMATRANGE:
        return FormatRichRange(s, wParam != 0, reinterpret_cast<const FORMATRANGE*>(lParam));
    case EM_DISPLAYBAND: {
        if (!s->band || !lParam) {
            return FALSE;
        }
        // Works on a copy of the range kept from the last measuring and swaps in the caller's
        // rectangle, so several bands can be drawn from one measurement. Without a stored range
        // there is nothing to draw.
        FORMATRANGE band = *s->band;
        band.rc = *reinterpret_cast<const RECT*>(lParam);
        FormatRichRange(s, true, &band);
        return TRUE;
    }
    case EM_REQUESTRESIZE:
        RequestRichResize(s);
        return 0;
    case EM_SETTARGETDEVICE:
        return RichOnSetTargetDevice(s, lParam);
    case EM_SETBKGNDCOLOR:
        return RichOnSetBackground(s, wParam, lParam);
    case EM_SETEVENTMASK: {
        const DWORD old = s->eventMask;
        s->eventMask = static_cast<DWORD>(lParam);
        return static_cast<LRESULT>(old);
    }
    case EM_GETEVENTMASK:
        return static_cast<LRESULT>(s->eventMask);
    case EM_SETOPTIONS:
        return RichOnSetOptions(s, wParam, lParam);
    case EM_GETOPTIONS:
        return static_cast<LRESULT>(s->options | (RichStyle(s) & kRichStyleOptions));
    case EM_SETREADONLY:
        // Read-only is kept just as a window style, which is where RichReadOnly and EM_GETOPTIONS
        // look for it.
        SetRichStyleBits(s->hwnd, ES_READONLY, wParam ? ES_READONLY : 0);
        InvalidateRect(s->hwnd, nullptr, TRUE);
        return TRUE;
    case EM_GETMODIFY:
        return s->modified;
    case EM_SETMODIFY:
        s->modified = wParam != 0;
        return 0;
    case EM_CANUNDO:
        return s->undo.has_value();
    case EM_UNDO:
        UndoRich(s);
        return TRUE;
    case EM_EMPTYUNDOBUFFER:
        s->undo.reset();
        return 0;
    case EM_LIMITTEXT:
        // The same limit as EM_EXLIMITTEXT, but this message carries it in wParam.
        return RichOnLimit(s, static_cast<LPARAM>(wParam));
    case EM_EXLIMITTEXT:
        return RichOnLimit(s, lParam);
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_CANPASTE:
        return CanPasteRich(static_cast<UINT>(wParam));
    case EM_PASTESPECIAL:
        PasteRich(s, static_cast<UINT>(wParam));
        return 0;
    case EM_GETRECT:
        if (lParam) {
            *reinterpret_cast<RECT*>(lParam) = s->format;
        }
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        // A null rectangle drops the one set earlier, and the layout goes back to working out its
        // own.
        s->formatSet = lParam != 0;
        if (lParam) {
            s->format = *reinterpret_cast<const RECT*>(lParam);
        }
        RelayoutRich(s);
        InvalidateRect(s->hwnd, nullptr, TRUE);
        return 0;
    default:
        return RichSelectionMessage(s, msg, wParam, lParam);
    }
}

LRESULT RichOnClipboard(RichEditState* s, UINT msg) {
    switch (msg) {
    case WM_COPY:
        CopyRich(s);
        break;
    case WM_CUT:
        // Cutting needs a writable control and a selection. The copy must come first, because the
        // replacement removes the selected text.
        if (!RichReadOnly(s) && RichSelMin(s) != RichSelMax(s)) {
            CopyRich(s);
            ReplaceRichSelection(s, rich::RichText(), true, true);
        }
        break;
    case WM_PASTE:
        PasteRich(s);
        break;
    // WM_CLEAR: deletes like WM_CUT, with undo and notifications, but leaves the clipboard alone.
    default:
        if (!RichReadOnly(s) && RichSelMin(s) != RichSelMax(s)) {
            ReplaceRichSelection(s, rich::RichText(), true, true);
        }
        break;
    }
    return 0;
}

// The window procedure. Messages it does not handle pass through RichFormatMessage,
// RichSelectionMessage and RichLineMessage in turn, and the last hands the rest to DefWindowProcW.
// A message handled at an earlier stage never reaches a later one.
LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        return RichOnNcCreate(hwnd, wParam, lParam);
    }
    auto* s = StateOf<RichEditState>(hwnd);
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has attached the
    // state; they get the default handling.
    if (!s) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_NCDESTROY:
        return DestroyState(hwnd, s, wParam, lParam);
    case WM_CREATE:
        RelayoutRich(s);
        return 0;
    case WM_SIZE:
        return RichOnSize(s);
    case WM_GETDLGCODE:
        return RichOnGetDlgCode(s);
    case WM_ERASEBKGND:
        // Says that the background is taken care of, so Windows does not erase it before WM_PAINT,
        // which would flicker.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return RichOnPaint(s, wParam);
    case WM_SETFOCUS:
        return RichOnSetFocus(s);
    case WM_KILLFOCUS:
        return RichOnKillFocus(s);
    case WM_SETTEXT:
        return RichOnSetText(s, lParam);
    case WM_GETTEXT:
        return CopyTextOut(RichWindowText(s, 0, RichLen(s)), wParam, lParam);
    case WM_GETTEXTLENGTH:
        // Counts the converted text that WM_GETTEXT copies, where a paragraph end is CR LF: "a\rb"
        // is 3 characters in the document and 4 here.
        return static_cast<LRESULT>(RichWindowText(s, 0, RichLen(s)).size());
    case WM_SETFONT:
        return RichOnSetFont(s, wParam, lParam);
    case WM_CHAR:
        RichChar(s, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        RichKeyDown(s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return RichOnLButtonDown(s, msg, wParam, lParam);
    case WM_MOUSEMOVE:
        return RichOnMouseMove(s, lParam);
    case WM_LBUTTONUP:
        return RichOnLButtonUp(s);
    case WM_CAPTURECHANGED:
        // Another window can take the capture in the middle of a drag; no button release may
        // follow here, so the drag ends now.
        s->selecting = false;
        return 0;
    case WM_MOUSEWHEEL:
        // Three lines per wheel notch, with the sign turned because rolling forward moves towards
        // the start: 120 gives -3. Multiplying before dividing lets a partial step of 40 still
        // give -1.
        ScrollRichLines(s, -3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_UNDO:
        UndoRich(s);
        return TRUE;
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        return RichOnClipboard(s, msg);
    default:
        return RichFormatMessage(s, msg, wParam, lParam);
    }
}

} // namespace

} // namespace controls::richedit

void RegisterRichEditClass() {
    // CS_DBLCLKS is required for WM_LBUTTONDBLCLK; without it a double click would arrive as two
    // plain clicks and no word would be selected.
    controls::RegisterControlClass(RICHEDIT_CLASSW, controls::richedit::RichEditProc, CS_DBLCLKS | CS_PARENTDC,
                                   IDC_IBEAM, nullptr);
}
