// The "Edit" class: single-line and multi-line text editing with selection, clipboard and one level of undo;
// a handler per message.
#include "platform/controls/EditState.h"
#include "platform/controls/StandardControls.h"

#include <cstring>

namespace {

using namespace controls;
using namespace controls::edit;

// The macros sign-extend each half, so a drag that leaves the client area to the left or above
// gives negative coordinates. With LOWORD, an x of -5 would arrive as 65531.
POINT EditPointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Reads the whole style and changes only the given bit, so the other style flags survive.
// EM_SETREADONLY and EM_SETPASSWORDCHAR both go through here.
void SetStyleBit(HWND hwnd, LONG bit, bool on) {
    LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    SetWindowLongW(hwnd, GWL_STYLE, on ? (style | bit) : (style & ~bit));
}

// Scroll bars scroll automatically; a multi-line edit is never a password field, a single-line one has no
// scroll bars.
DWORD CreationStyle(DWORD style) {
    // The early return leaves ES_PASSWORD in place for a single-line edit; only the multi-line
    // path strips it.
    if (!(style & ES_MULTILINE)) {
        return style & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL);
    }
    if (style & WS_HSCROLL) {
        style |= ES_AUTOHSCROLL;
    }
    if (style & WS_VSCROLL) {
        style |= ES_AUTOVSCROLL;
    }
    return style & ~static_cast<DWORD>(ES_PASSWORD);
}

// The state is attached to the window first, then the style is settled, and the text is set only
// after DefWindowProcW has accepted the window.
LRESULT EditOnNcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto* s = new EditState;
    s->hwnd = hwnd;
    SetState(hwnd, s);
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    DWORD style = CreationStyle(static_cast<DWORD>(cs->style));
    // CreationStyle has already taken ES_PASSWORD off a multi-line edit, so only a single-line one
    // starts with a mask. EM_SETPASSWORDCHAR can change it later.
    if (style & ES_PASSWORD) {
        s->passwordChar = u'*';
    }
    s->bars = style & (WS_HSCROLL | WS_VSCROLL);
    if (style != static_cast<DWORD>(cs->style)) {
        SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style));
    }
    if (!DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam)) {
        return FALSE;
    }
    // The name may be null or a resource ordinal packed into the pointer, which must not be read
    // as a string. Both give an empty text.
    SetText(s, cs->lpszName && !IS_INTRESOURCE(cs->lpszName) ? cs->lpszName : u"");
    return TRUE;
}

// Resizing drops a rectangle set with EM_SETRECT. Layout comes first because it can change the
// number of lines, which the clamp and the scroll bars then rely on.
LRESULT OnSize(EditState* s) {
    s->formatSet = false;
    Layout(s);
    // If the first visible line was 40 and only 25 lines remain, it becomes 24. The max keeps it
    // at 0 when there are no lines.
    if (s->firstLine > static_cast<int>(s->lines.size()) - 1) {
        s->firstLine = std::max(0, static_cast<int>(s->lines.size()) - 1);
    }
    FitScrollToWidth(s);
    UpdateScrollBars(s);
    Redraw(s);
    PlaceCaret(s);
    return 0;
}

LRESULT OnGetDlgCode(const EditState* s) {
    LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    // In a dialog, Enter would otherwise press the default button. DLGC_WANTALLKEYS claims all
    // keyboard input, not just Enter.
    if (Multi(s) && (Style(s) & ES_WANTRETURN)) {
        code |= DLGC_WANTALLKEYS;
    }
    return code;
}

// The caret is hidden while a focused edit paints itself.
LRESULT OnPaint(EditState* s, WPARAM printDc) {
    return PaintClient(s->hwnd, printDc, [s, printDc](HDC dc) {
        // Hide and show calls are counted by the system, so each hide needs its matching show.
        // Drawing into a DC supplied by the caller leaves the caret on screen alone.
        bool hide = s->focused && !printDc;
        if (hide) {
            HideCaret(s->hwnd);
        }
        Paint(s, dc);
        if (hide) {
            ShowCaret(s->hwnd);
        }
    });
}

// A caret's size is fixed when it is created, so a new line height needs a new caret. It starts
// hidden and is placed before it is shown, so it doesn't appear in the wrong spot.
void ShowNewCaret(EditState* s) {
    CreateCaret(s->hwnd, nullptr, 1, s->lineHeight);
    PlaceCaret(s);
    ShowCaret(s->hwnd);
}

LRESULT OnSetFocus(EditState* s) {
    s->focused = true;
    ShowNewCaret(s);
    Redraw(s);
    // The parent is told last, when the focus flag and the caret are already in place for whatever
    // its handler asks.
    NotifyParent(s->hwnd, EN_SETFOCUS);
    return 0;
}

LRESULT OnKillFocus(EditState* s) {
    s->focused = false;
    EndDragSelection(s->hwnd, s->selecting);
    // The caret is shared by all windows of the thread's message queue, so an edit must give it up
    // with the focus.
    DestroyCaret();
    Redraw(s);
    NotifyParent(s->hwnd, EN_KILLFOCUS);
    return 0;
}

LRESULT OnSetText(EditState* s, LPARAM lParam) {
    SetText(s, reinterpret_cast<const char16_t*>(lParam));
    Redraw(s);
    // A multi-line edit reports no change for a text set by the program.
    if (!Multi(s)) {
        NotifyParent(s->hwnd, EN_UPDATE);
        NotifyParent(s->hwnd, EN_CHANGE);
    }
    return TRUE;
}

LRESULT OnSetFont(EditState* s, WPARAM wParam, LPARAM lParam) {
    s->font = reinterpret_cast<HFONT>(wParam);
    s->formatSet = false;
    Layout(s);
    // Creating a caret replaces the one the queue already has, so an edit without the focus must
    // not do it.
    if (s->focused) {
        ShowNewCaret(s);
    }
    UpdateScrollBars(s);
    if (LOWORD(lParam)) {
        Redraw(s);
    }
    return 0;
}

// No stops: every 32 dialog units; one: that interval; several: the stops themselves. Only a multi-line edit
// takes them.
LRESULT OnSetTabStops(EditState* s, WPARAM count, LPARAM lParam) {
    // A null array is accepted only with a count of zero, where it is never read.
    if (!Multi(s) || (count > 0 && !lParam)) {
        return FALSE;
    }
    const int* stops = reinterpret_cast<const int*>(lParam);
    s->tabStops = count == 0 ? std::vector<int>{32} : std::vector<int>(stops, stops + count);
    // Tab stops change how wide a line is, so widths kept from the old stops can't be reused.
    s->lineWidths.clear();
    Layout(s);
    UpdateScrollBars(s);
    Redraw(s);
    PlaceCaret(s);
    return TRUE;
}

// A click places the caret (Shift extends the selection) and starts selecting with the mouse; a double
// click selects the word.
LRESULT OnLButtonDown(EditState* s, UINT msg, WPARAM keys, LPARAM lParam) {
    // WM_SETFOCUS is handled inside this call, so the caret exists before the click is turned into
    // a position.
    SetFocus(s->hwnd);
    Measure m(s);
    int pos = PointToPos(s, m, EditPointOf(lParam));
    // A double click returns before the capture is taken, so moving the mouse afterwards does not
    // change the selected word.
    if (msg == WM_LBUTTONDBLCLK) {
        SelectWord(s, pos);
        return 0;
    }
    // The second argument is the fixed end, the third the caret. With the anchor at 3, a click at
    // 9 gives 9 to 9, and a Shift click gives 3 to 9.
    SetSelection(s, (keys & MK_SHIFT) ? s->anchor : pos, pos);
    ScrollCaret(s);
    s->selecting = true;
    // The capture keeps mouse moves and the button release coming while the pointer is outside the
    // window.
    SetCapture(s->hwnd);
    return 0;
}

LRESULT OnMouseMove(EditState* s, LPARAM lParam) {
    // Both tests must hold: the flag says a drag was started here, and the capture says it has not
    // been taken over since.
    if (s->selecting && GetCapture() == s->hwnd) {
        Measure m(s);
        SetSelection(s, s->anchor, PointToPos(s, m, EditPointOf(lParam)));
        // Following the caret lets a drag beyond the edge scroll the text, one step for each mouse
        // move received.
        ScrollCaret(s);
    }
    return 0;
}

LRESULT OnLButtonUp(EditState* s) {
    if (s->selecting) {
        EndDragSelection(s->hwnd, s->selecting);
    }
    return 0;
}

LRESULT OnScrollBar(EditState* s, UINT msg, WPARAM wParam) {
    if (!Multi(s)) {
        return 0;
    }
    int code = LOWORD(wParam);
    int thumb = static_cast<short>(HIWORD(wParam));
    if (msg == WM_VSCROLL) {
        // The notification goes out before the scroll, so a parent asking for the first visible
        // line from its handler still gets the old one.
        NotifyParent(s->hwnd, EN_VSCROLL);
        VScroll(s, code, thumb);
    } else {
        NotifyParent(s->hwnd, EN_HSCROLL);
        HScroll(s, code, thumb);
    }
    return 0;
}

// A password is never cut (nor copied: Copy declines it).
LRESULT OnClipboard(EditState* s, UINT msg) {
    switch (msg) {
    case WM_COPY:
        Copy(s);
        break;
    case WM_CUT:
        // Because Copy declines a password, going on to Clear would delete the text without
        // leaving it on the clipboard.
        if (!ReadOnly(s) && !(s->passwordChar && !Multi(s))) {
            Copy(s);
            Clear(s);
        }
        break;
    case WM_PASTE:
        Paste(s);
        break;
    default:
        // EditProc sends only four messages here, so the default is WM_CLEAR.
        Clear(s);
        break;
    }
    return 0;
}

// Either pointer may be null; the ones given receive full 32-bit positions. The result packs the
// start low and the end high, so 3 to 7 gives 0x00070003. If either is above 0xFFFF the result is
// -1, and the pointers are still filled.
LRESULT OnGetSel(const EditState* s, WPARAM wParam, LPARAM lParam) {
    DWORD from = static_cast<DWORD>(SelMin(s));
    DWORD to = static_cast<DWORD>(SelMax(s));
    if (wParam) {
        *reinterpret_cast<DWORD*>(wParam) = from;
    }
    if (lParam) {
        *reinterpret_cast<DWORD*>(lParam) = to;
    }
    return (from > 0xFFFF || to > 0xFFFF) ? -1 : static_cast<LRESULT>(MAKELONG(from, to));
}

// Start -1 removes the selection; positions past the end mean the end.
LRESULT OnSetSel(EditState* s, WPARAM wParam, LPARAM lParam) {
    int start = static_cast<int>(wParam);
    int end = static_cast<int>(lParam);
    if (start == -1) {
        SetSelection(s, s->caret, s->caret);
    } else {
        // With a text of 10 characters, 0 and -1 select everything as 0 to 10, and 4 and 99 select
        // 4 to 10. The end becomes the caret, and a start greater than the end is passed on
        // unswapped.
        if (end < 0 || end > Len(s)) {
            end = Len(s);
        }
        if (start < 0 || start > Len(s)) {
            start = Len(s);
        }
        SetSelection(s, start, end);
    }
    // A multi-line edit keeps its scroll position here; the program sends EM_SCROLLCARET if it
    // wants the caret in view.
    if (!Multi(s)) {
        ScrollCaret(s);
    }
    return 0;
}

LRESULT OnReplaceSel(EditState* s, WPARAM canUndo, LPARAM lParam) {
    auto* text = reinterpret_cast<const char16_t*>(lParam);
    // A null text counts as an empty one, so the selection is replaced by nothing.
    ReplaceSel(s, text ? std::u16string(text) : std::u16string(), canUndo != 0, false);
    return 0;
}

LRESULT OnUndo(EditState* s) {
    if (!s->canUndo) {
        return FALSE;
    }
    Undo(s);
    return TRUE;
}

// The snapshot and its flag must be reset together. With canUndo left set, the next EM_UNDO would
// run Undo on a blank snapshot.
LRESULT OnEmptyUndoBuffer(EditState* s) {
    s->undo = Snapshot{};
    s->canUndo = false;
    s->typingRun = false;
    return 0;
}

// Zero removes the mask and shows the text itself. The layout is redone because masked and plain
// characters differ in width, which also moves the caret.
LRESULT OnSetPasswordChar(EditState* s, WPARAM wParam) {
    if (Multi(s)) {
        return 0;
    }
    s->passwordChar = static_cast<char16_t>(wParam);
    SetStyleBit(s->hwnd, ES_PASSWORD, wParam != 0);
    Layout(s);
    Redraw(s);
    PlaceCaret(s);
    return 0;
}

// The flags choose which half of lParam counts: with only EC_LEFTMARGIN and halves 4 and 9, the
// left margin becomes 4 and the right one stays. EC_USEFONTINFO gives a margin of 1. A rectangle
// set by the program is dropped.
LRESULT OnSetMargins(EditState* s, WPARAM which, LPARAM lParam) {
    if (which & EC_LEFTMARGIN) {
        s->leftMargin = LOWORD(lParam) == EC_USEFONTINFO ? 1 : LOWORD(lParam);
    }
    if (which & EC_RIGHTMARGIN) {
        s->rightMargin = HIWORD(lParam) == EC_USEFONTINFO ? 1 : HIWORD(lParam);
    }
    s->formatSet = false;
    Layout(s);
    Redraw(s);
    PlaceCaret(s);
    return 0;
}

// A null rectangle goes back to the client area less the margins.
LRESULT OnSetRect(EditState* s, bool redraw, LPARAM lParam) {
    if (lParam) {
        s->format = *reinterpret_cast<const RECT*>(lParam);
        // The rectangle is copied, and the flag marks it as the program's own until a resize, a
        // new font, new margins or a null rectangle clears it.
        s->formatSet = true;
    } else {
        s->formatSet = false;
    }
    Layout(s);
    UpdateScrollBars(s);
    if (redraw) {
        Redraw(s);
    }
    PlaceCaret(s);
    return 0;
}

LRESULT OnLineIndex(const EditState* s, WPARAM wParam) {
    if (!Multi(s)) {
        return 0;
    }
    int line = static_cast<int>(wParam);
    // -1 asks for the line holding the caret. Any other line outside the table answers -1.
    if (line == -1) {
        line = LineOf(s, s->caret);
    }
    if (line < 0 || line >= static_cast<int>(s->lines.size())) {
        return -1;
    }
    return s->lines[line].start;
}

// The parameter is a character position, not a line number. A single-line edit ignores it and
// answers the whole length.
LRESULT OnLineLength(const EditState* s, WPARAM wParam) {
    if (!Multi(s)) {
        return Len(s);
    }
    int index = static_cast<int>(wParam);
    if (index == -1) {
        // The characters not selected on the lines the selection touches.
        if (SelMin(s) == SelMax(s)) {
            return 0;
        }
        const Line& first = s->lines[LineOf(s, SelMin(s))];
        const Line& last = s->lines[LineOf(s, SelMax(s))];
        // Take a selection from 13 to 27, a first line starting at 10, and a last line starting at
        // 20 with length 12. That leaves 3 characters before it and 5 after, so the answer is 8.
        return (SelMin(s) - first.start) + (last.start + last.length - SelMax(s));
    }
    if (index > Len(s)) {
        return 0;
    }
    return s->lines[LineOf(s, index)].length;
}

// The buffer's first word holds its size; the line is not terminated.
LRESULT OnGetLine(const EditState* s, WPARAM wParam, LPARAM lParam) {
    if (!lParam) {
        return 0;
    }
    auto* buffer = reinterpret_cast<char16_t*>(lParam);
    // The size must be read before the copy, which overwrites that same word. It counts
    // characters, not bytes.
    int size = static_cast<int>(*reinterpret_cast<WORD*>(buffer));
    int line = Multi(s) ? static_cast<int>(wParam) : 0;
    if (line < 0 || line >= static_cast<int>(s->lines.size())) {
        return 0;
    }
    const Line& l = s->lines[line];
    // A size of 5 and a line of 12 characters copies 5. The returned count is the caller's only
    // way to know where the line ends.
    int count = std::min(size, l.length);
    std::memcpy(buffer, s->text.data() + l.start, static_cast<size_t>(count) * sizeof(char16_t));
    return count;
}

LRESULT OnLineFromChar(const EditState* s, WPARAM wParam) {
    if (!Multi(s)) {
        return 0;
    }
    int index = static_cast<int>(wParam);
    // -1 means the line where the selection starts, or the caret's line when nothing is selected.
    // Positions past the end are cut to the end and so give the last line.
    if (index == -1) {
        index = SelMin(s) != SelMax(s) ? SelMin(s) : s->caret;
    }
    return LineOf(s, std::min(index, Len(s)));
}

// Columns are average character widths.
LRESULT OnLineScroll(EditState* s, WPARAM columns, LPARAM lines) {
    if (!Multi(s)) {
        return FALSE;
    }
    // Sideways scrolling applies only when lines don't wrap. The cast to int turns a negative
    // count back from the unsigned WPARAM; 3 columns at an average width of 7 scroll 21 pixels.
    if (columns && NoWrap(s)) {
        ScrollPixels(s, static_cast<int>(columns) * FontMetrics(s->font).tmAveCharWidth);
    }
    ScrollLines(s, static_cast<int>(lines));
    return TRUE;
}

LRESULT OnScroll(EditState* s, WPARAM code) {
    if (!Multi(s)) {
        return FALSE;
    }
    // Only line and page steps are accepted. Thumb codes would need a position, which this message
    // doesn't carry.
    if (code != SB_LINEUP && code != SB_LINEDOWN && code != SB_PAGEUP && code != SB_PAGEDOWN) {
        return FALSE;
    }
    LRESULT moved = VScroll(s, static_cast<int>(code), 0);
    // TRUE in the high word keeps a valid request that moved nothing (0x10000) distinct from a
    // refusal (0).
    return MAKELONG(static_cast<WORD>(moved), TRUE);
}

// A single-line edit answers the first character shown.
LRESULT OnGetFirstVisibleLine(const EditState* s) {
    if (Multi(s)) {
        return s->firstLine;
    }
    Measure m(s);
    // Hit-testing the top left corner of the text rectangle finds the character that scrolling has
    // brought there.
    return PointToPos(s, m, POINT{s->format.left, s->format.top});
}

LRESULT OnPosFromChar(const EditState* s, WPARAM wParam) {
    int index = static_cast<int>(wParam);
    // A position equal to the length is valid: it is the place just after the last character.
    if (index < 0 || index > Len(s)) {
        return -1;
    }
    Measure m(s);
    POINT p = PosToPoint(s, m, index);
    return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

LRESULT OnCharFromPos(const EditState* s, LPARAM lParam) {
    Measure m(s);
    int pos = PointToPos(s, m, EditPointOf(lParam));
    // The position goes in the low word and its line index in the high word.
    return MAKELONG(static_cast<WORD>(pos), static_cast<WORD>(LineOf(s, pos)));
}

// Lines, positions and scrolling.
LRESULT LineMessage(EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case EM_GETLINECOUNT:
        return Multi(s) ? static_cast<LRESULT>(s->lines.size()) : 1;
    case EM_LINEINDEX:
        return OnLineIndex(s, wParam);
    case EM_LINELENGTH:
        return OnLineLength(s, wParam);
    case EM_GETLINE:
        return OnGetLine(s, wParam, lParam);
    case EM_LINEFROMCHAR:
        return OnLineFromChar(s, wParam);
    case EM_SCROLLCARET:
        ScrollCaret(s);
        return TRUE;
    case EM_LINESCROLL:
        return OnLineScroll(s, wParam, lParam);
    case EM_SCROLL:
        return OnScroll(s, wParam);
    case EM_GETFIRSTVISIBLELINE:
        return OnGetFirstVisibleLine(s);
    case EM_POSFROMCHAR:
        return OnPosFromChar(s, wParam);
    case EM_CHARFROMPOS:
        return OnCharFromPos(s, lParam);
    case EM_SETTABSTOPS:
        return OnSetTabStops(s, wParam, lParam);
    default:
        // The chain ends here: EditProc passes what it doesn't handle to EditMessage, which passes
        // the rest to this function.
        return DefWindowProcW(s->hwnd, msg, wParam, lParam);
    }
}

// The selection, undo, and the edit's settings.
LRESULT EditMessage(EditState* s, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_UNDO:
    case EM_UNDO:
        return OnUndo(s);
    case EM_CANUNDO:
        return s->canUndo;
    case EM_EMPTYUNDOBUFFER:
        return OnEmptyUndoBuffer(s);
    case EM_GETSEL:
        return OnGetSel(s, wParam, lParam);
    case EM_SETSEL:
        return OnSetSel(s, wParam, lParam);
    case EM_REPLACESEL:
        return OnReplaceSel(s, wParam, lParam);
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. Larger values are cut before the cast, since 0x80000000
        // would become a negative int.
        s->limit = wParam ? static_cast<int>(std::min<WPARAM>(wParam, 0x7FFFFFFE)) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return s->limit;
    case EM_SETREADONLY:
        SetStyleBit(s->hwnd, ES_READONLY, wParam != 0);
        Redraw(s);
        return TRUE;
    case EM_GETMODIFY:
        return s->modified;
    case EM_SETMODIFY:
        s->modified = wParam != 0;
        return 0;
    case EM_SETPASSWORDCHAR:
        return OnSetPasswordChar(s, wParam);
    case EM_GETPASSWORDCHAR:
        return s->passwordChar;
    case EM_SETMARGINS:
        return OnSetMargins(s, wParam, lParam);
    case EM_GETMARGINS:
        return MAKELONG(s->leftMargin, s->rightMargin);
    case EM_GETRECT:
        if (lParam) {
            *reinterpret_cast<RECT*>(lParam) = s->format;
        }
        return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
        return OnSetRect(s, msg == EM_SETRECT, lParam);
    default:
        return LineMessage(s, msg, wParam, lParam);
    }
}

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        return EditOnNcCreate(hwnd, wParam, lParam);
    }
    auto* s = StateOf<EditState>(hwnd);
    // Some messages arrive before WM_NCCREATE has attached a state, such as WM_GETMINMAXINFO, and
    // they get default handling.
    if (!s) {
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    switch (msg) {
    case WM_NCDESTROY:
        return DestroyState(hwnd, s, wParam, lParam);
    // The client area has its size by now, which it did not have during WM_NCCREATE when the text
    // was set.
    case WM_CREATE:
        Layout(s);
        UpdateScrollBars(s);
        return 0;
    case WM_SIZE:
        return OnSize(s);
    case WM_GETDLGCODE:
        return OnGetDlgCode(s);
    case WM_ERASEBKGND:
        // Claiming the background is already erased avoids flicker, and leaves OnPaint to cover
        // the whole client area.
        return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT:
        return OnPaint(s, wParam);
    case WM_SETFOCUS:
        return OnSetFocus(s);
    case WM_KILLFOCUS:
        return OnKillFocus(s);
    case WM_ENABLE:
        Redraw(s);
        return 0;
    case WM_SETTEXT:
        return OnSetText(s, lParam);
    case WM_GETTEXT:
        return CopyTextOut(s->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return Len(s);
    case WM_SETFONT:
        return OnSetFont(s, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(s->font);
    case WM_CHAR:
        Char(s, static_cast<char16_t>(wParam));
        return 0;
    case WM_KEYDOWN:
        KeyDown(s, wParam);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        return OnLButtonDown(s, msg, wParam, lParam);
    case WM_MOUSEMOVE:
        return OnMouseMove(s, lParam);
    case WM_LBUTTONUP:
        return OnLButtonUp(s);
    case WM_CAPTURECHANGED:
        // When another window takes the capture in mid-drag, no button release may arrive here, so
        // the drag ends now.
        s->selecting = false;
        return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
        return OnScrollBar(s, msg, wParam);
    case WM_MOUSEWHEEL:
        if (!Multi(s)) {
            return DefWindowProcW(hwnd, msg, wParam, lParam);
        }
        // One notch forward is 120, giving -3, three lines up. Multiplying before dividing lets
        // finer wheels work: a delta of 40 gives -1, where dividing first would give 0.
        ScrollLines(s, -3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
        return OnClipboard(s, msg);
    default:
        return EditMessage(s, msg, wParam, lParam);
    }
}

} // namespace

// Must run before the first "Edit" window is created. Without CS_DBLCLKS the system would send no
// WM_LBUTTONDBLCLK, and double clicks would not select words.
void RegisterEditClass() {
    RegisterControlClass(u"Edit", EditProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM, nullptr);
}
