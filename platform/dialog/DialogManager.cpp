// Dialog creation from templates, the dialog class and its default procedure, the modal loop and the
// GetDlgItem* helpers.
#include "platform/dialog/DialogInternal.h"

#include "platform/base/MulDiv.h"
#include "platform/dialog/DialogTemplate.h"
#include "platform/dialog/ModalLoops.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>
#include <string>
#include <unordered_map>

// The standard controls' registration (the controls' own header declares it too).
void RegisterStandardControls();

namespace dialog_detail {
namespace {

// Guards the States() map. Callers hold it just for the lookup or change itself and release it
// before any window or GDI call: a message sent under the lock could come back into StateOf on the
// same thread, and this mutex is not recursive.
std::mutex& StatesLock() {
    static std::mutex lock;
    return lock;
}

// Maps each dialog window to its state. Entries come in through Adopt and go out through Forget at
// WM_NCDESTROY. They are shared pointers because the modal loop still reads `ended` and `result`
// after the window and its entry are gone.
std::unordered_map<HWND, std::shared_ptr<DialogState>>& States() {
    static std::unordered_map<HWND, std::shared_ptr<DialogState>> states;
    return states;
}

// The state of the dialog being created on this thread, adopted by its first DefDlgProc call so the dialog
// procedure sees every message from WM_NCCREATE on.
thread_local std::shared_ptr<DialogState> pendingState;

// Ties a state to its window. The dialog procedure is also written into the window data, which
// ProcOf consults first. It must run before the procedure can be called for the window.
void Adopt(HWND hwnd, std::shared_ptr<DialogState> state) {
    {
        std::lock_guard<std::mutex> guard(StatesLock());
        States()[hwnd] = state;
    }
    SetWindowLongPtrW(hwnd, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(state->proc));
}

// Drops the entry and frees the dialog font. A window without an entry is ignored, so a repeated
// call does nothing.
void Forget(HWND hwnd) {
    std::shared_ptr<DialogState> state;
    {
        std::lock_guard<std::mutex> guard(StatesLock());
        auto it = States().find(hwnd);
        if (it == States().end()) {
            return;
        }
        // This copy keeps the state alive past the erase, so the font can be deleted after the
        // lock is released.
        state = it->second;
        States().erase(it);
    }
    if (state->ownsFont && state->font) {
        DeleteObject(state->font);
        // Cleared because others may still hold the state: the failure path of CreateFromInfo
        // tests this field and would delete the font a second time.
        state->font = nullptr;
    }
}

// The window data wins over the state, so a program that replaces DWLP_DLGPROC gets its new
// procedure from the next message on. The state's copy serves when that slot holds zero.
DLGPROC ProcOf(HWND hwnd, const std::shared_ptr<DialogState>& state) {
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(hwnd, DWLP_DLGPROC))) {
        return proc;
    }
    return state ? state->proc : nullptr;
}

// Messages whose answer is the dialog procedure's return value rather than DWLP_MSGRESULT.
bool AnswersDirectly(UINT msg) {
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Remembers the focused control for RestoreFocus. When the focus is outside the dialog the earlier
// choice is kept rather than cleared.
void SaveFocus(HWND dialog, const std::shared_ptr<DialogState>& state) {
    HWND focus = GetFocus();
    if (state && focus && IsChild(dialog, focus)) {
        state->savedFocus = focus;
    }
}

// Returns the focus to the saved control, or to the first tab stop when that control can no longer
// take it. A destroyed control gets style 0 here, so it fails the WS_VISIBLE test like a hidden
// one and ends in the same fallback.
void RestoreFocus(HWND dialog, const std::shared_ptr<DialogState>& state) {
    HWND target = state ? state->savedFocus : nullptr;
    DWORD style = target && IsWindow(target) ? static_cast<DWORD>(GetWindowLongW(target, GWL_STYLE)) : 0;
    if (!target || !IsChild(dialog, target) || !(style & WS_VISIBLE) || (style & WS_DISABLED)) {
        target = KeyboardTarget(dialog, GetNextDlgTabItem(dialog, nullptr, FALSE));
    }
    if (target) {
        DlgSetFocus(dialog, target);
    }
}

// Id 0 stands for "no default button", so it is never looked up: a control whose id happens to be
// 0 must not be taken for the default.
HWND ControlByDefId(HWND dialog, int id) {
    return id ? GetDlgItem(dialog, id) : nullptr;
}

// The first control in tab order that reports itself as the default push button decides. With none
// the answer is 0, which DM_GETDEFID then reports as having no default.
int FindDefaultId(HWND dialog) {
    for (HWND ctl : Controls(dialog)) {
        if (DlgCode(ctl) & DLGC_DEFPUSHBUTTON) {
            return GetDlgCtrlID(ctl);
        }
    }
    return 0;
}

LRESULT DefaultHandling(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                        const std::shared_ptr<DialogState>& state) {
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // The high word of wParam tells whether the window is minimized; a minimized dialog is
            // activated without moving the focus into it.
            SaveFocus(hwnd, state);
        } else if (!HIWORD(wParam)) {
            RestoreFocus(hwnd, state);
        }
        return 0;
    case WM_SETFOCUS:
        RestoreFocus(hwnd, state);
        return 0;
    case WM_SHOWWINDOW:
        if (!wParam) {
            SaveFocus(hwnd, state);
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_CLOSE: {
        // Closing does not destroy the dialog. It becomes a posted IDCANCEL command, as if Cancel
        // had been clicked, and the dialog procedure decides what follows. A disabled Cancel
        // button blocks closing with a beep; without such a button the command is still posted,
        // with a null control handle.
        HWND cancel = GetDlgItem(hwnd, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
            MessageBeep(0);
            return 0;
        }
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case DM_GETDEFID:
        // The high word DC_HASDEFID marks a real answer: default id 1 gives 0x534B0001, while no
        // default gives plain 0.
        if (state && state->defId) {
            return MAKELRESULT(state->defId, DC_HASDEFID);
        }
        return 0;
    case DM_SETDEFID: {
        if (!state) {
            return FALSE;
        }
        // Both buttons are looked up by id, so the old one has to be found before defId is
        // overwritten.
        HWND old = ControlByDefId(hwnd, state->defId);
        state->defId = static_cast<int>(wParam);
        HWND now = ControlByDefId(hwnd, state->defId);
        HWND focus = GetFocus();
        // While a push button has the focus, it is the one shown as default, so the styles are
        // left alone and the new id is merely recorded. Otherwise the old button is demoted and
        // the new one promoted, each only if its dialog code says it is in the opposite state.
        bool focusOnButton = focus && IsChild(hwnd, focus) && IsPushButton(DlgCode(focus));
        if (!focusOnButton) {
            if (old && old != now && (DlgCode(old) & DLGC_DEFPUSHBUTTON)) {
                SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            }
            if (now && (DlgCode(now) & DLGC_UNDEFPUSHBUTTON)) {
                SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
        }
        return TRUE;
    }
    case DM_REPOSITION:
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target = nullptr;
        // The low word of lParam selects the meaning of wParam: nonzero makes it the handle of the
        // control to focus, zero makes it a direction, where nonzero means the previous tab stop.
        if (LOWORD(lParam)) {
            target = reinterpret_cast<HWND>(wParam);
        } else {
            HWND focus = GetFocus();
            // A focus outside this dialog is no starting point in its tab order, so the search
            // starts from the beginning.
            if (focus && !IsChild(hwnd, focus)) {
                focus = nullptr;
            }
            target = KeyboardTarget(hwnd, GetNextDlgTabItem(hwnd, focus, wParam ? TRUE : FALSE));
        }
        if (target && IsChild(hwnd, target)) {
            DlgSetFocus(hwnd, target);
        }
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(state ? state->font : nullptr);
    case WM_NCDESTROY: {
        // The default handling runs first, while the state can still be found; afterwards the
        // entry and the owned font go.
        LRESULT r = DefWindowProcW(hwnd, msg, wParam, lParam);
        Forget(hwnd);
        return r;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

LRESULT DialogClassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProcW(hwnd, msg, wParam, lParam);
}

// The font of a dialog and the base units measured from it. `owns` is true only for a font created
// here; stock fonts and the null font must not be deleted with the dialog.
struct Metrics {
    HFONT font = nullptr;
    bool owns = false;
    int baseX = 0;
    int baseY = 0;
};

// Measures the base units on the screen's device context. A null font means the system font, which
// GetDialogBaseUnits relies on and which also covers templates without a font. The previous font
// is selected back before the context is released.
void MeasureFont(HFONT font, int& baseX, int& baseY) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    static const char16_t alphabet[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{};
    GetTextExtentPoint32W(dc, alphabet, 52, &size);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Adding 26, half of 52, rounds the average to the nearest pixel: a total width of 338 gives
    // (338 + 26) / 52 = 7, where plain division would give 6.
    baseX = static_cast<int>((size.cx + 26) / 52);
    baseY = static_cast<int>(tm.tmHeight);
    // A failed measurement leaves zeros, which would shrink every control to nothing; 8 and 16
    // stand in, the same defaults DialogState has.
    if (baseX <= 0) {
        baseX = 8;
    }
    if (baseY <= 0) {
        baseY = 16;
    }
}

Metrics FontFor(const DialogTemplateInfo& info) {
    Metrics m;
    if (info.hasFont) {
        // This size value selects the stock GUI font instead of a created one, and `owns` stays
        // false.
        if (info.pointSize == 0x7FFF) {
            m.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        } else {
            HDC dc = GetDC(nullptr);
            int dpi = GetDeviceCaps(dc, LOGPIXELSY);
            ReleaseDC(nullptr, dc);
            // The negative height asks for a character height rather than a cell height. For 8
            // points at 96 dpi, 8 * 96 / 72 is 10.67, so the height is -11.
            int height = -MulDiv(info.pointSize, dpi > 0 ? dpi : 96, 72);
            // Weight, italic and charset are taken only from extended templates. The plain form
            // gets a normal, upright font, and an extended weight of 0 also becomes FW_NORMAL.
            int weight = info.extended && info.weight ? info.weight : FW_NORMAL;
            BYTE charset = info.extended ? info.charset : static_cast<BYTE>(DEFAULT_CHARSET);
            m.font = CreateFontW(height, 0, 0, 0, weight, info.extended ? info.italic : 0, 0, 0, charset, 0,
                                 0, 0, 0, info.faceName.c_str());
            m.owns = m.font != nullptr;
            if (!m.font) {
                m.font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
            }
        }
    }
    MeasureFont(m.font, m.baseX, m.baseY);
    return m;
}

// Maps the predefined class ordinals of dialog templates to class names. Null tells CreateItems to
// use the "#number" form instead.
const char16_t* OrdinalClass(WORD ordinal) {
    switch (ordinal) {
    case 0x0080:
        return u"Button";
    case 0x0081:
        return u"Edit";
    case 0x0082:
        return u"Static";
    case 0x0083:
        return u"ListBox";
    case 0x0084:
        return u"ScrollBar";
    case 0x0085:
        return u"ComboBox";
    default:
        return nullptr;
    }
}

// Called at the start of each dialog creation; the once flag makes later and concurrent calls
// harmless. The classes must exist before the dialog window and its controls are made.
void EnsureClasses() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterDialogClass();
        RegisterStandardControls();
    });
}

// A class given by ordinal that is not a standard control's: "#" and the number.
std::u16string OrdinalClassName(WORD ordinal) {
    // The number is written in decimal, so ordinal 0x8002 becomes "#32770", the name of the dialog
    // class itself.
    const std::string digits = std::to_string(ordinal);
    std::u16string name(1, u'#');
    name.append(digits.begin(), digits.end());
    return name;
}

// Where a dialog goes and its outer size, from its template in dialog units.
struct DialogPlace {
    POINT pos{};
    int width = 0;
    int height = 0;
    HWND owner = nullptr; // a top-level dialog's: its parent's top-level window
};

DialogPlace PlaceDialog(const DialogTemplateInfo& info, const Metrics& metrics, DWORD style, DWORD exStyle,
                        HWND parent, bool child) {
    DialogPlace place;
    // The template gives the client size in dialog units, which AdjustWindowRectEx then grows by
    // the frame and caption. With base units 7 and 16, a 200 by 100 template has a client area of
    // 350 by 200 pixels. The styles passed must be the final ones, or the frame would be counted
    // wrongly.
    RECT rc{0, 0, MulDiv(info.cx, metrics.baseX, 4), MulDiv(info.cy, metrics.baseY, 8)};
    AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    place.width = width;
    place.height = height;
    POINT& pos = place.pos;
    pos = POINT{MulDiv(info.x, metrics.baseX, 4), MulDiv(info.y, metrics.baseY, 8)};
    // A child's position stays relative to its parent's client area, so none of the screen
    // placement below applies to it.
    if (child) {
        return place;
    }
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    place.owner = owner;
    // The template position counts from the client area of `parent`, which may itself be a child
    // window, and not from that of the owner. DS_ABSALIGN makes it a screen position already.
    if (parent && !(style & DS_ABSALIGN)) {
        ClientToScreen(parent, &pos);
    }
    if (style & (DS_CENTER | DS_CENTERMOUSE)) {
        RECT area{};
        // A hidden or minimized owner has no useful rectangle to centre on, so the work area takes
        // its place.
        if (owner && IsWindowVisible(owner) && !IsIconic(owner)) {
            GetWindowRect(owner, &area);
        } else {
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        }
        pos.x = area.left + ((area.right - area.left) - width) / 2;
        pos.y = area.top + ((area.bottom - area.top) - height) / 2;
    }
    // Kept within the work area: placed beside its owner on a small screen, its lower part (the
    // buttons) would be off the screen. The top left corner stays on it before all.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The order of min and max matters for a dialog larger than the work area. With an area from 0
    // to 800 and a width of 1000, min gives at most -200 and max brings it back to 0, so the left
    // edge stays visible and the right one is cut off.
    pos.x = std::max(work.left, std::min(pos.x, work.right - width));
    pos.y = std::max(work.top, std::min(pos.y, work.bottom - height));
    return place;
}

// The dialog's controls, each with the dialog's font. False, the dialog destroyed and the error set, when
// one cannot be made (unless the template says DS_NOFAILCREATE).
bool CreateItems(HWND dialog, HINSTANCE instance, const DialogTemplateInfo& info, const Metrics& metrics) {
    for (const DialogItemTemplate& item : info.items) {
        std::u16string itemClass;
        if (item.className.isOrdinal) {
            const char16_t* name = OrdinalClass(item.className.ordinal);
            if (name) {
                itemClass = name;
            } else {
                itemClass = OrdinalClassName(item.className.ordinal);
            }
        } else {
            itemClass = item.className.name;
        }
        // An ordinal text (an icon or bitmap id of a static) travels as 0xFFFF and the id.
        std::u16string text;
        if (item.text.present) {
            text = item.text.isOrdinal ? std::u16string{char16_t(0xFFFF), char16_t(item.text.ordinal)}
                                       : item.text.name;
        }
        // Points into the parsed item, which has to outlive the CreateWindowExW call. An item
        // without data passes null rather than a pointer to an empty buffer.
        const void* createData = item.creationData.empty() ? nullptr : item.creationData.data();
        // WS_CHILD is forced and WS_POPUP removed whatever the template says, since the item has
        // to live inside the dialog. For a child window the menu parameter carries the control id,
        // which GetDlgItem later searches for.
        HWND ctl = CreateWindowExW(item.exStyle | WS_EX_NOPARENTNOTIFY, itemClass.c_str(), text.c_str(),
                                   (item.style | WS_CHILD) & ~static_cast<DWORD>(WS_POPUP),
                                   MulDiv(item.x, metrics.baseX, 4), MulDiv(item.y, metrics.baseY, 8),
                                   MulDiv(item.cx, metrics.baseX, 4), MulDiv(item.cy, metrics.baseY, 8),
                                   dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                   const_cast<void*>(createData));
        if (!ctl) {
            if (info.style & DS_NOFAILCREATE) {
                continue;
            }
            // Read before the dialog is destroyed, as the messages of the destruction may
            // overwrite the last error.
            DWORD error = GetLastError();
            DestroyWindow(dialog);
            SetLastError(error ? error : ERROR_CANNOT_FIND_WND_CLASS);
            return false;
        }
        SendMessageW(ctl, WM_SETFONT, reinterpret_cast<WPARAM>(metrics.font), FALSE);
    }
    return true;
}

// WM_INITDIALOG, and the focus on the first control when the dialog asks for it; false when the dialog
// went meanwhile. `deferredFocus` is the control that takes the focus when a hidden dialog is activated.
bool InitDialog(HWND dialog, LPARAM param, bool visible, bool modal, bool child, HWND* deferredFocus) {
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    LRESULT wantsFocus = SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    // The dialog procedure may destroy the dialog while handling WM_INITDIALOG; nothing below may
    // touch the window then.
    if (!IsWindow(dialog)) {
        return false;
    }
    if (wantsFocus) {
        // The procedure may also have destroyed or disabled the control it was given, so the first
        // tab stop is looked up again.
        if (!first || !IsWindow(first) || !IsWindowEnabled(first)) {
            first = GetNextDlgTabItem(dialog, nullptr, FALSE);
        }
        if (first) {
            // The dialog's data is in its controls by now: the focus starts on the choice made. A modeless
            // dialog created hidden, to be shown later, waits for its activation while a window on screen is
            // active: the focus now would take the activation and the keys from the window the window
            // manager shows active, for a window nobody sees. One that showed itself while it started (a
            // placement restored) is that active window, its focus set before its data was in.
            HWND target = KeyboardTarget(dialog, first);
            HWND active = GetActiveWindow();
            if (visible || modal || child || !active || active == dialog || !IsWindowVisible(active)) {
                DlgSetFocus(dialog, target);
            } else {
                *deferredFocus = target;
            }
        }
    }
    return true;
}

// Makes the dialog in a fixed order: hidden window, font, controls, default id, WM_INITDIALOG,
// focus, and for a modeless dialog the showing. Every failure answers null with the dialog gone.
// `modalState` is the state RunModal watches; null makes a fresh one for a modeless dialog.
HWND CreateFromInfo(HINSTANCE instance, const DialogTemplateInfo& info, HWND parent, DLGPROC proc,
                    LPARAM param, bool modal, const std::shared_ptr<DialogState>& modalState) {
    EnsureClasses();
    if (parent && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    DWORD style = info.style;
    DWORD exStyle = info.exStyle;
    if (style & DS_MODALFRAME) {
        exStyle |= WS_EX_DLGMODALFRAME;
    }
    // A DS_CONTROL dialog acts as part of another one: it loses its caption and system menu, and
    // WS_EX_CONTROLPARENT lets the outer dialog's tab order descend into its controls.
    if (style & DS_CONTROL) {
        style &= ~static_cast<DWORD>(WS_CAPTION | WS_SYSMENU);
        exStyle |= WS_EX_CONTROLPARENT;
    }
    bool child = (style & WS_CHILD) != 0;
    if (child && !parent) {
        SetLastError(ERROR_TLW_WITH_WSCHILD);
        return nullptr;
    }
    // The wish to be visible is remembered and the bit removed, so the window is created hidden
    // and appears only once its controls exist and WM_INITDIALOG has filled them.
    bool visible = (style & WS_VISIBLE) != 0;
    style &= ~static_cast<DWORD>(WS_VISIBLE);

    Metrics metrics = FontFor(info);
    auto state = modalState ? modalState : std::make_shared<DialogState>();
    state->proc = proc;
    state->font = metrics.font;
    state->ownsFont = metrics.owns;
    state->baseX = metrics.baseX;
    state->baseY = metrics.baseY;
    state->modal = modal;

    const DialogPlace place = PlaceDialog(info, metrics, style, exStyle, parent, child);
    std::u16string className = u"#32770";
    if (info.className.present) {
        className = info.className.name;
        if (info.className.isOrdinal) {
            className = OrdinalClassName(info.className.ordinal);
        }
    }

    // Creations can nest on one thread, for example when a dialog procedure creates another dialog
    // during its own creation. The outer pending state is put aside here and put back afterwards,
    // so each window adopts its own.
    std::shared_ptr<DialogState> outer = pendingState;
    pendingState = state;
    HWND dialog = CreateWindowExW(exStyle, className.c_str(), info.title.c_str(), style, place.pos.x,
                                  place.pos.y, place.width, place.height, child ? parent : place.owner,
                                  nullptr, instance, reinterpret_cast<LPVOID>(param));
    // Still pending means that no message reached DefDlgProcW during the creation, as can happen
    // with a window class whose own procedure does not pass them on. The state is then attached
    // here.
    if (dialog && pendingState == state) {
        Adopt(dialog, state);
    }
    pendingState = outer;
    if (!dialog) {
        // A window that got as far as WM_NCDESTROY has released the font already.
        if (state->ownsFont && state->font) {
            DeleteObject(state->font);
            state->font = nullptr;
        }
        return nullptr;
    }
    state->owner = place.owner;

    if (info.hasFont) {
        SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(metrics.font), FALSE);
    }
    // CreateItems has already destroyed the dialog when it fails. The second test covers a dialog
    // that went away while its controls were being made.
    if (!CreateItems(dialog, instance, info, metrics) || !IsWindow(dialog)) {
        return nullptr;
    }
    // Taken after all controls exist but before WM_INITDIALOG, so that a DM_SETDEFID sent from
    // there is not overwritten.
    state->defId = FindDefaultId(dialog);

    HWND deferredFocus = nullptr;
    if (!InitDialog(dialog, param, visible, modal, child, &deferredFocus)) {
        return nullptr;
    }
    HWND focus = GetFocus();
    // The first activation reads this in RestoreFocus. If the focus was put off for a hidden
    // dialog, the control chosen for it is saved here instead.
    state->savedFocus = focus && IsChild(dialog, focus) ? focus : deferredFocus;
    // A modal dialog is shown by RunModal.
    if (visible && !modal && !state->ended) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    return dialog;
}

constexpr std::size_t kUnsized = std::numeric_limits<std::size_t>::max() / 2;

// Disables the owner, creates the dialog and pumps messages until EndDialog sets `ended` or the
// window disappears. The state is made here and shared with the window, so the result can be read
// after the dialog is destroyed.
INT_PTR RunModal(HINSTANCE instance, const void* tmpl, std::size_t size, HWND parent, DLGPROC proc,
                 LPARAM param) {
    auto info = DialogParseTemplate(tmpl, size);
    if (!info) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    if (parent && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    bool visible = (info->style & WS_VISIBLE) != 0;
    // A modal dialog is always a top-level window, owned by the root window of `parent`, even if
    // its template asks for a child.
    info->style &= ~static_cast<DWORD>(WS_CHILD);
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
    auto state = std::make_shared<DialogState>();
    state->owner = owner;
    // Disabled before WM_INITDIALOG, as a dialog procedure may look at its owner there.
    if (owner && IsWindowEnabled(owner)) {
        EnableWindow(owner, FALSE);
        state->ownerDisabled = true;
    }
    HWND dialog = CreateFromInfo(instance, *info, parent, proc, param, true, state);
    // Does nothing if EndDialog has enabled the owner already, since that clears the same flag. It
    // also serves the failed creation below, which would otherwise leave the owner disabled.
    auto reenable = [&] {
        if (state->ownerDisabled && owner && IsWindow(owner)) {
            state->ownerDisabled = false;
            EnableWindow(owner, TRUE);
        }
    };
    if (!dialog) {
        reenable();
        return -1;
    }
    // A procedure may call EndDialog during WM_INITDIALOG. The dialog then never appears and the
    // loop below does not run, but its result is still answered.
    if (visible && !state->ended && IsWindow(dialog)) {
        ShowWindow(dialog, SW_SHOWNORMAL);
    }
    bool quit = false;
    WPARAM quitCode = 0;
    // The callback ends this dialog as cancelled. The entry is a local object, so it lasts until
    // RunModal returns.
    const ModalLoopEntry running([dialog] { EndDialog(dialog, IDCANCEL); });
    while (!state->ended && IsWindow(dialog)) {
        MSG msg{};
        // Peeking without removing tells whether the queue is empty, so the owner hears of the
        // idle time before GetMessageW blocks.
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (owner && !(info->style & DS_NOIDLEMSG)) {
                SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            }
            RunModalIdleHook(dialog);
            // The owner's handler or the hook may have ended or destroyed the dialog. Going on to
            // GetMessageW could then wait for a message that never comes.
            if (state->ended || !IsWindow(dialog)) {
                break;
            }
        }
        BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        // 0 means WM_QUIT and -1 an error. Only the quit is remembered, with its code, to be
        // posted again once the dialog is destroyed.
        if (got == 0 || got == -1) {
            quit = got == 0;
            quitCode = msg.wParam;
            break;
        }
        // Messages for other windows of the thread are dispatched here too, so they go on painting
        // and working while the dialog is up.
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Comes before DestroyWindow: with the owner still disabled, the system would give the
    // activation to some other window.
    reenable();
    // EndDialog's result wins even if a quit arrived as well. A quit alone gives 0; a dialog
    // destroyed without EndDialog, or a failed GetMessageW, gives -1.
    INT_PTR result = state->ended ? state->result : (quit ? 0 : -1);
    if (IsWindow(dialog)) {
        DestroyWindow(dialog);
    }
    if (quit) {
        PostQuitMessage(static_cast<int>(quitCode));
    }
    return result;
}

} // namespace

// Hands out a shared pointer, so the caller can go on using the state even if the dialog is
// destroyed meanwhile. Null means the window has no dialog state.
std::shared_ptr<DialogState> StateOf(HWND dialog) {
    std::lock_guard<std::mutex> guard(StatesLock());
    auto it = States().find(dialog);
    return it == States().end() ? nullptr : it->second;
}

} // namespace dialog_detail

using namespace dialog_detail;

void RegisterDialogClass() {
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS | CS_SAVEBITS;
        wc.lpfnWndProc = DialogClassProc;
        // The extra bytes have to cover the DWLP_ slots. With 8-byte results and pointers these
        // start at 0, 8 and 16, which leaves 32 bytes from DWLP_USER on.
        wc.cbWndExtra = DLGWINDOWEXTRA;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // A class background given as a system colour is the colour index plus one, so that index
        // 0 can be told from "no brush".
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
        wc.lpszClassName = u"#32770";
        DisplayRegisterSystemClass(&wc);
    });
}

// Offers each message to the dialog procedure first and passes it to DefaultHandling when the
// procedure declines it. The local shared pointer keeps the state valid even if the procedure
// destroys the dialog.
LRESULT DefDlgProcW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<DialogState> state = StateOf(hwnd);
    // The first message of a window under creation finds no entry and takes the pending state.
    // Clearing it at once keeps any other window created meanwhile from adopting the same state.
    if (!state && pendingState) {
        state = pendingState;
        pendingState = nullptr;
        Adopt(hwnd, state);
    }
    DLGPROC proc = ProcOf(hwnd, state);
    if (proc) {
        // Cleared before each call, so a procedure that answers TRUE without setting a result
        // yields 0 and not a value left from an earlier message.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        if (AnswersDirectly(msg)) {
            // For these messages zero means "not handled" and leads to the default handling, for
            // example to the default colours. WM_INITDIALOG is the exception: its FALSE is a real
            // answer, telling InitDialog to leave the focus alone.
            if (handled || msg == WM_INITDIALOG) {
                return handled;
            }
        } else if (handled) {
            // The window data can be read only while the window exists, and the procedure may just
            // have destroyed it.
            return IsWindow(hwnd) ? GetWindowLongPtrW(hwnd, DWLP_MSGRESULT) : 0;
        }
        if (!IsWindow(hwnd)) {
            return 0;
        }
    }
    return DefaultHandling(hwnd, msg, wParam, lParam, state);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                DLGPROC dialogProc, LPARAM initParam) {
    return CreateDialogIndirectParamSizedW(instance, dialogTemplate, kUnsized, parent, dialogProc, initParam);
}

HWND CreateDialogIndirectParamSizedW(HINSTANCE instance, const void* dialogTemplate, std::size_t size,
                                     HWND parent, DLGPROC dialogProc, LPARAM initParam) {
    auto info = DialogParseTemplate(dialogTemplate, size);
    if (!info) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return CreateFromInfo(instance, *info, parent, dialogProc, initParam, false, nullptr);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialogTemplate, HWND parent,
                                DLGPROC dialogProc, LPARAM initParam) {
    return RunModal(instance, dialogTemplate, kUnsized, parent, dialogProc, initParam);
}

INT_PTR DialogBoxIndirectParamSizedW(HINSTANCE instance, const void* dialogTemplate, std::size_t size,
                                     HWND parent, DLGPROC dialogProc, LPARAM initParam) {
    return RunModal(instance, dialogTemplate, size, parent, dialogProc, initParam);
}

// Does not destroy a modal dialog: it records the result, hides the window and leaves the
// destruction to RunModal, so it can be called from inside the dialog procedure, WM_INITDIALOG
// included. If it is called twice before the loop returns, the later result counts.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    std::shared_ptr<DialogState> state = StateOf(dialog);
    if (state && state->modal) {
        state->ended = true;
        state->result = result;
        // The owner comes back before the dialog goes, so the activation returns to it.
        if (state->ownerDisabled && state->owner && IsWindow(state->owner)) {
            // Cleared so that RunModal does not enable the owner again, which would undo a
            // disabling that happened in between.
            state->ownerDisabled = false;
            EnableWindow(state->owner, TRUE);
        }
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        if (state->owner && IsWindow(state->owner) && GetActiveWindow() == dialog) {
            SetActiveWindow(state->owner);
        }
        PostMessageW(dialog, WM_NULL, 0, 0); // wakes the loop
        return TRUE;
    }
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// The buffer is emptied first, so a missing control leaves the caller an empty string and not old
// contents.
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int maxCount) {
    if (text && maxCount > 0) {
        text[0] = 0;
    }
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl) {
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(ctl, text, maxCount));
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND ctl = GetDlgItem(dialog, id);
    return ctl ? SetWindowTextW(ctl, text) : FALSE;
}

// Accepts blanks or tabs, an optional sign, digits, and blanks or tabs again; anything else gives
// 0 with `translated` FALSE. As 0 is also a valid number, only `translated` tells the two apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    if (translated) {
        *translated = FALSE;
    }
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl) {
        return 0;
    }
    int length = GetWindowTextLengthW(ctl);
    // One character more than the length, for the terminating null. The text is then cut to the
    // count actually copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(ctl, text.data(), length + 1)));
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        // A minus sign is refused for an unsigned number, while a plus sign is accepted in both
        // cases.
        if (text[i] == u'-' && !isSigned) {
            return 0;
        }
        negative = text[i] == u'-';
        ++i;
    }
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, ++digits) {
        value = value * 10 + static_cast<unsigned>(text[i] - u'0');
        // Testing after every digit keeps the 64-bit value from overflowing however long the text
        // is. "4294967295" passes, "4294967296" does not.
        if (value > 0xFFFFFFFFull) {
            return 0;
        }
    }
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) {
        ++i;
    }
    // Refuses text without digits and text with something left over: "12a" stops at index 2 of 3.
    if (digits == 0 || i != text.size()) {
        return 0;
    }
    if (isSigned) {
        // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is
        // not.
        std::uint64_t limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
        if (value > limit) {
            return 0;
        }
    }
    if (translated) {
        *translated = TRUE;
    }
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    // Negation in unsigned arithmetic is defined even for the lowest value. "-5" gives 0xFFFFFFFB,
    // which the caller reads as -5 after a cast to int.
    return negative ? static_cast<UINT>(0u - bits) : static_cast<UINT>(bits);
}

// The flag decides how the same bits are read: 0xFFFFFFFF is written as "-1" when signed and as
// "4294967295" when not.
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string digits = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    std::u16string text(digits.begin(), digits.end());
    return SetDlgItemTextW(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND ctl = GetDlgItem(dialog, id);
    if (!ctl) {
        return FALSE;
    }
    SendMessageW(ctl, BM_SETCHECK, check, 0);
    return TRUE;
}

// A missing control answers 0, the same as an unchecked button.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND ctl = GetDlgItem(dialog, id);
    return ctl ? static_cast<UINT>(SendMessageW(ctl, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Visits the direct children only. The ids in the range need not be consecutive, and a `check`
    // outside it unchecks the whole range.
    for (HWND ctl = GetWindow(dialog, GW_CHILD); ctl; ctl = GetWindow(ctl, GW_HWNDNEXT)) {
        int id = GetDlgCtrlID(ctl);
        if (id >= first && id <= last) {
            SendMessageW(ctl, BM_SETCHECK, id == check ? BST_CHECKED : 0, 0);
        }
    }
    return TRUE;
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND ctl = GetDlgItem(dialog, id);
    return ctl ? SendMessageW(ctl, msg, wParam, lParam) : 0;
}

// Works only for windows with a dialog state, since the base units depend on each dialog's font.
// With units 7 and 16, the rectangle (4, 8, 52, 14) becomes (7, 16, 91, 28).
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<DialogState> state = StateOf(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    rect->left = MulDiv(rect->left, state->baseX, 4);
    rect->right = MulDiv(rect->right, state->baseX, 4);
    rect->top = MulDiv(rect->top, state->baseY, 8);
    rect->bottom = MulDiv(rect->bottom, state->baseY, 8);
    return TRUE;
}

LONG GetDialogBaseUnits() {
    // Measured once, on the first call, and kept. Base units of 8 and 16 are packed as 0x00100008,
    // the horizontal one in the low word.
    static const LONG units = [] {
        int x = 0, y = 0;
        MeasureFont(nullptr, x, y);
        return static_cast<LONG>(MAKELONG(x, y));
    }();
    return units;
}
