// Keyboard navigation in dialogs: tab and group order, the default push button, Enter, Esc and mnemonics.
#include "platform/dialog/DialogInternal.h"

#include <algorithm>
#include <cwctype>
#include <string>

namespace dialog_detail {
namespace {

// The children of `parent` in z-order, but for those the dialog placed after another child.
std::vector<HWND> ChildrenInTabOrder(HWND parent) {
    std::vector<HWND> children;
    for (HWND ctl = GetWindow(parent, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
        children.push_back(ctl);
    }
    // A parent without a state keeps its plain z-order, since stored places are the only thing
    // that can change it.
    std::shared_ptr<DialogState> state = StateOf(parent);
    if (!state) {
        return children;
    }
    // A place whose child has gone is forgotten: its handle may come back for another window.
    std::erase_if(state->tabPlaces, [&](const std::pair<HWND, HWND>& place) {
        return std::find(children.begin(), children.end(), place.first) == children.end();
    });
    // Places are applied in the order they were stored, each to the result of the one before. With
    // children 1, 2, 3, 4, the place "4 after 1" gives 1, 4, 2, 3, and a later "3 after 1" then
    // gives 1, 3, 4, 2.
    for (const auto& [control, after] : state->tabPlaces) {
        auto anchor = std::find(children.begin(), children.end(), after);
        if (anchor == children.end() || control == after) {
            continue;
        }
        children.erase(std::find(children.begin(), children.end(), control));
        // The erase shifts the elements and invalidates the first iterator, so the anchor must be
        // looked up again before the insert.
        anchor = std::find(children.begin(), children.end(), after);
        children.insert(anchor + 1, control);
    }
    return children;
}

// Flattens the window tree depth first. A visible, enabled container with WS_EX_CONTROLPARENT is
// replaced by its children and is not listed itself. A hidden or disabled one is listed as a
// single entry, which keeps its children out of the list.
void Collect(HWND parent, std::vector<HWND>& out) {
    for (HWND ctl : ChildrenInTabOrder(parent)) {
        DWORD ex = static_cast<DWORD>(GetWindowLongW(ctl, GWL_EXSTYLE));
        DWORD style = static_cast<DWORD>(GetWindowLongW(ctl, GWL_STYLE));
        if ((ex & WS_EX_CONTROLPARENT) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            Collect(ctl, out);
        } else {
            out.push_back(ctl);
        }
    }
}

DWORD StyleOf(HWND ctl) {
    return static_cast<DWORD>(GetWindowLongW(ctl, GWL_STYLE));
}

// The control's own state: a dialog that is not shown yet still has a tab order.
bool Usable(HWND ctl) {
    DWORD style = StyleOf(ctl);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The mnemonic of a control's text: the character after a single '&'.
char16_t Mnemonic(HWND ctl) {
    // The SS_NOPREFIX bit has this meaning only for static controls. Other classes use the same
    // bit for styles of their own, such as ES_AUTOHSCROLL for edits, so the class name is checked
    // before the text is ruled out.
    if (StyleOf(ctl) & SS_NOPREFIX) {
        char16_t cls[16] = {};
        GetClassNameW(ctl, cls, 16);
        std::u16string name(cls);
        std::transform(name.begin(), name.end(), name.begin(), [](char16_t c) { return std::towupper(c); });
        if (name == u"STATIC") {
            return 0;
        }
    }
    int length = GetWindowTextLengthW(ctl);
    if (length <= 0) {
        return 0;
    }
    // The extra unit leaves room for the terminator that GetWindowTextW writes; the resize then
    // cuts the string to the count actually copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(ctl, text.data(), length + 1)));
    // The bound stops before the last character, so a trailing '&' marks nothing. In "Save &&
    // E&xit" the pair is skipped as a literal ampersand and the result is 'X'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] == u'&') {
                ++i;
                continue;
            }
            return static_cast<char16_t>(std::towupper(text[i + 1]));
        }
    }
    return 0;
}

void SendCommand(HWND dialog, int id, HWND ctl) {
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

// IsChild accepts descendants only, so a focus on the dialog window itself or outside it gives
// null, and callers go on as if no control had the focus.
HWND FocusIn(HWND dialog) {
    HWND focus = GetFocus();
    return focus && IsChild(dialog, focus) ? focus : nullptr;
}

// The control the focus sits in, seen from the dialog: a control may have children of its own (a combo
// box's edit), and the dialog's list holds the outer one.
HWND ControlOf(HWND dialog, HWND hwnd, const std::vector<HWND>& controls) {
    for (HWND cur = hwnd; cur && cur != dialog; cur = GetParent(cur)) {
        if (std::find(controls.begin(), controls.end(), cur) != controls.end()) {
            return cur;
        }
    }
    return nullptr;
}

// The control's own dialog code decides what happens: a label passes the focus on, a push button
// is clicked straight away, and other controls get the focus, followed by a click if they are
// check boxes or radio buttons.
void Press(HWND dialog, HWND ctl) {
    UINT code = DlgCode(ctl);
    if (code & DLGC_STATIC) {
        // A label hands the focus on to the next control that takes it.
        std::vector<HWND> controls = Controls(dialog);
        auto it = std::find(controls.begin(), controls.end(), ctl);
        // The search does not wrap. A label with no usable control after it does nothing, yet
        // HandleMnemonic still reports the key as used.
        for (++it; it != controls.end(); ++it) {
            if (Usable(*it) && !(DlgCode(*it) & DLGC_STATIC)) {
                DlgSetFocus(dialog, *it);
                return;
            }
        }
        return;
    }
    if (IsPushButton(code)) {
        SendMessageW(ctl, BM_CLICK, 0, 0);
        return;
    }
    DlgSetFocus(dialog, ctl);
    if (code & (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
        SendMessageW(ctl, BM_CLICK, 0, 0);
    }
}

bool HandleMnemonic(HWND dialog, char16_t ch) {
    char16_t wanted = static_cast<char16_t>(std::towupper(ch));
    // Mnemonic returns 0 for a control without one, so a zero character would match all of those.
    if (!wanted) {
        return false;
    }
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty()) {
        return false;
    }
    HWND focus = ControlOf(dialog, GetFocus(), controls);
    std::size_t start = 0;
    if (focus) {
        start =
            static_cast<std::size_t>(std::find(controls.begin(), controls.end(), focus) - controls.begin()) +
            1;
    }
    // The search starts just after the focused control and wraps, trying that control last, so
    // repeated presses cycle through controls that share a letter. With five controls and the
    // focus on index 2, the order is 3, 4, 0, 1, 2.
    for (std::size_t n = 0; n < controls.size(); ++n) {
        HWND ctl = controls[(start + n) % controls.size()];
        if (!(StyleOf(ctl) & WS_VISIBLE)) {
            continue;
        }
        if (Mnemonic(ctl) != wanted) {
            continue;
        }
        // A disabled label still passes the focus on; a disabled control does nothing.
        if ((StyleOf(ctl) & WS_DISABLED) && !(DlgCode(ctl) & DLGC_STATIC)) {
            continue;
        }
        Press(dialog, ctl);
        return true;
    }
    return false;
}

int DefaultIdOf(HWND dialog) {
    LRESULT def = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    // The low word is an id only when the high word is DC_HASDEFID; otherwise 0 tells the callers
    // that there is no default button.
    return HIWORD(def) == DC_HASDEFID ? LOWORD(def) : 0;
}

// A focused push button wins over the dialog's default id, and IDOK is the last resort. The
// command is sent even if no control has the id, then with a null window, so a dialog can answer
// Enter without having such a button.
void PressDefault(HWND dialog, HWND focus) {
    if (focus && IsPushButton(DlgCode(focus))) {
        SendCommand(dialog, GetDlgCtrlID(focus), focus);
        return;
    }
    int id = DefaultIdOf(dialog);
    if (!id) {
        id = IDOK;
    }
    HWND ctl = GetDlgItem(dialog, id);
    if (ctl && !IsWindowEnabled(ctl)) {
        MessageBeep(0);
        return;
    }
    SendCommand(dialog, id, ctl);
}

} // namespace

// The list is rebuilt from the live windows on each call, so indexes and iterators into one list
// must not be used with another. An invalid dialog handle gives an empty list.
std::vector<HWND> Controls(HWND dialog) {
    std::vector<HWND> out;
    if (IsWindow(dialog)) {
        Collect(dialog, out);
    }
    return out;
}

// Passing the message lets the control answer for that very key; without it the control describes
// itself in general. A null control gives 0, which reads as no flags set.
UINT DlgCode(HWND control, const MSG* msg) {
    if (!control) {
        return 0;
    }
    return static_cast<UINT>(
        SendMessageW(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

// Moves only the look of the default button. A focused push button takes it, and once the focus is
// elsewhere it returns to the button with the default id. That id is not changed here, which is
// what makes the return possible.
void CheckDefPushButton(HWND dialog, HWND focus) {
    std::shared_ptr<DialogState> state = StateOf(dialog);
    std::vector<HWND> controls = Controls(dialog);
    HWND target = nullptr;
    if (focus && IsPushButton(DlgCode(focus))) {
        target = focus;
    } else {
        int id = state ? state->defId : DefaultIdOf(dialog);
        HWND def = id ? GetDlgItem(dialog, id) : nullptr;
        if (def && IsPushButton(DlgCode(def))) {
            target = def;
        }
    }
    for (HWND ctl : controls) {
        if (ctl != target && (DlgCode(ctl) & DLGC_DEFPUSHBUTTON)) {
            SendMessageW(ctl, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        }
    }
    // A button that already has the default look is left alone, which avoids a needless redraw.
    if (target && (DlgCode(target) & DLGC_UNDEFPUSHBUTTON)) {
        SendMessageW(target, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
    if (state) {
        // IsDialogMessageW compares the current focus with this value to decide whether the look
        // needs updating.
        state->lastFocus = focus;
    }
}

// Tab uses this to enter a radio group at its checked button. A control that is not a radio
// button, is already checked or has no usable checked neighbour in its group is returned as it is.
HWND KeyboardTarget(HWND dialog, HWND control) {
    if (!control || !(DlgCode(control) & DLGC_RADIOBUTTON) ||
        SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        return control;
    }
    std::vector<HWND> controls = Controls(dialog);
    auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end()) {
        return control;
    }
    auto begin = it;
    while (begin != controls.begin() && !(StyleOf(*begin) & WS_GROUP)) {
        --begin;
    }
    // The group's first control carries WS_GROUP itself, so the end test must not apply to it.
    // With WS_GROUP on items 2 and 5 and `control` at 4, the walk goes back to 2 and then looks at
    // 2, 3 and 4.
    for (auto at = begin; at != controls.end() && (at == begin || !(StyleOf(*at) & WS_GROUP)); ++at) {
        if (Usable(*at) && (DlgCode(*at) & DLGC_RADIOBUTTON) && SendMessageW(*at, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            return *at;
        }
    }
    return control;
}

void DlgSetFocus(HWND dialog, HWND control) {
    if (!control) {
        return;
    }
    if (DlgCode(control) & DLGC_HASSETSEL) {
        SendMessageW(control, EM_SETSEL, 0, -1);
    }
    SetFocus(control);
    // Focus handlers may have moved the focus on during SetFocus, so the button look follows where
    // it really ended up.
    CheckDefPushButton(dialog, GetFocus() == control ? control : FocusIn(dialog));
}

} // namespace dialog_detail

using namespace dialog_detail;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> controls = Controls(dialog);
    if (controls.empty()) {
        return nullptr;
    }
    std::size_t n = controls.size();
    std::size_t start;
    auto it = control ? std::find(controls.begin(), controls.end(), control) : controls.end();
    if (it == controls.end()) {
        start = previous ? 0 : n - 1; // so that the first step lands on the first (last) control
    } else {
        start = static_cast<std::size_t>(it - controls.begin());
    }
    for (std::size_t step = 1; step <= n; ++step) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero. With n =
        // 4 and start = 1, forward visits 2, 3, 0, 1 and backward visits 0, 3, 2, 1, so the
        // starting control comes last.
        std::size_t i = previous ? (start + n - step % n) % n : (start + step) % n;
        HWND ctl = controls[i];
        if ((StyleOf(ctl) & WS_TABSTOP) && Usable(ctl)) {
            return ctl;
        }
    }
    return control;
}

// Both windows must be direct children of the dialog, because places are applied among the
// children of one parent.
BOOL SetDlgTabPlace(HWND dialog, HWND control, HWND after) {
    std::shared_ptr<DialogState> state = StateOf(dialog);
    if (!state || !control || !after || control == after || GetParent(control) != dialog ||
        GetParent(after) != dialog) {
        return FALSE;
    }
    // A control has one place at most. The new one goes to the end, so it is applied after the
    // places already stored.
    std::erase_if(state->tabPlaces,
                  [control](const std::pair<HWND, HWND>& place) { return place.first == control; });
    state->tabPlaces.emplace_back(control, after);
    return TRUE;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    std::vector<HWND> controls = Controls(dialog);
    auto it = control ? std::find(controls.begin(), controls.end(), control) : controls.end();
    if (it == controls.end()) {
        return controls.empty() ? nullptr : (previous ? controls.back() : controls.front());
    }
    std::size_t at = static_cast<std::size_t>(it - controls.begin());
    std::size_t begin = at;
    // A group runs from a control with WS_GROUP up to, but not including, the next one; the ends
    // of the list also bound it.
    while (begin > 0 && !(StyleOf(controls[begin]) & WS_GROUP)) {
        --begin;
    }
    std::size_t end = at + 1;
    while (end < controls.size() && !(StyleOf(controls[end]) & WS_GROUP)) {
        ++end;
    }
    std::size_t n = end - begin;
    std::size_t offset = at - begin;
    for (std::size_t step = 1; step < n; ++step) {
        // Wraps inside the group. For a group at indexes 3 to 5 and `control` at 5, n is 3 and
        // offset is 2: forward gives 0, which is index 3, and backward gives 1, which is index 4.
        std::size_t i = previous ? (offset + n - step) % n : (offset + step) % n;
        HWND ctl = controls[begin + i];
        if (Usable(ctl)) {
            return ctl;
        }
    }
    return control;
}

// TRUE means the message is finished, either used here or already dispatched, so the caller must
// not dispatch it again.
BOOL IsDialogMessageW(HWND dialog, LPMSG msg) {
    if (!msg || !IsWindow(dialog)) {
        return FALSE;
    }
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) {
        return FALSE;
    }
    if (CallMsgFilterW(msg, MSGF_DIALOGBOX)) {
        return TRUE;
    }
    // The focus may have moved by mouse since the last look; the default button follows it.
    if (std::shared_ptr<DialogState> state = StateOf(dialog)) {
        HWND focus = FocusIn(dialog);
        if (focus != state->lastFocus) {
            CheckDefPushButton(dialog, focus);
        }
    }
    // Keys that are not used here must pass through TranslateMessage, since that is what produces
    // the WM_CHAR and WM_SYSCHAR messages handled further down.
    auto dispatch = [&] {
        TranslateMessage(msg);
        DispatchMessageW(msg);
        return TRUE;
    };
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSCHAR:
    case WM_CHAR:
        break;
    default:
        return dispatch();
    }
    // The target control is asked about this exact message before any key is treated as
    // navigation. The dialog window itself is not asked, so its code is 0 and it claims no keys.
    UINT code = msg->hwnd != dialog ? DlgCode(msg->hwnd, msg) : 0;
    if (code & DLGC_WANTMESSAGE) {
        return dispatch();
    }
    HWND focus = FocusIn(dialog);
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) {
                return dispatch();
            }
            BOOL back = (GetKeyState(VK_SHIFT) & 0x8000) ? TRUE : FALSE;
            std::vector<HWND> controls = Controls(dialog);
            HWND from = ControlOf(dialog, focus, controls);
            HWND next = GetNextDlgTabItem(dialog, from, back);
            if (next) {
                // With no focused control, `from` is null and the search begins at the first or
                // last tab stop.
                DlgSetFocus(dialog, KeyboardTarget(dialog, next));
            }
            return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) {
                return dispatch();
            }
            std::vector<HWND> controls = Controls(dialog);
            HWND from = ControlOf(dialog, focus, controls);
            BOOL back = (msg->wParam == VK_LEFT || msg->wParam == VK_UP) ? TRUE : FALSE;
            HWND next =
                from ? GetNextDlgGroupItem(dialog, from, back) : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (next && next != from) {
                UINT nextCode = DlgCode(next);
                DlgSetFocus(dialog, next);
                // The checked state is read after the focus change, because gaining the focus may
                // already have checked the button; a second click would repeat its command.
                if ((nextCode & DLGC_RADIOBUTTON) && SendMessageW(next, BM_GETCHECK, 0, 0) != BST_CHECKED) {
                    SendMessageW(next, BM_CLICK, 0, 0);
                }
            }
            return TRUE;
        }
        case VK_RETURN:
        case VK_EXECUTE:
            if (code & DLGC_WANTALLKEYS) {
                return dispatch();
            }
            PressDefault(dialog, focus);
            return TRUE;
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            if (cancel && !IsWindowEnabled(cancel)) {
                MessageBeep(0);
                return TRUE;
            }
            // As with Enter, the command goes out even when there is no such control, so Esc works
            // in a dialog without a Cancel button.
            SendCommand(dialog, IDCANCEL, cancel);
            return TRUE;
        }
        default:
            return dispatch();
        }
    }
    if (msg->message == WM_SYSCHAR) {
        // The character flags are not consulted here, so Alt with a letter also works from a text
        // field. An unmatched key is dispatched and can still reach the menu.
        if (HandleMnemonic(dialog, static_cast<char16_t>(msg->wParam))) {
            return TRUE;
        }
        return dispatch();
    }
    // WM_CHAR: a control that takes characters keeps them; elsewhere a plain letter works as a mnemonic.
    if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) {
        return dispatch();
    }
    char16_t ch = static_cast<char16_t>(msg->wParam);
    if (ch == u'\t' || ch == u'\r' || ch == 0x1B) {
        return TRUE; // the key-down already did its work
    }
    // Space and control characters are left out, so they are dispatched to the focused window.
    if (ch > u' ' && HandleMnemonic(dialog, ch)) {
        return TRUE;
    }
    return dispatch();
}
