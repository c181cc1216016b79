// Window longs and extra bytes, text, properties, ids and menus.
#include "platform/display/DisplayInternal.h"

#include <algorithm>
#include <cstring>

using namespace display_detail;

namespace {

// The sign is tested first because a negative index cast to size_t would become huge and could
// wrap in the sum. With 8 extra bytes, an 8-byte value fits at index 0 but not at 4 (4 + 8 = 12),
// while a 4-byte one still fits at 4.
bool ExtraOk(const Window& w, int index, std::size_t size) {
    return index >= 0 && static_cast<std::size_t>(index) + size <= w.extra.size();
}

// The caller holds the state lock. The flag ok separates a stored 0 from a refused index, and
// extraSize matters only for indexes that fall through to the extra bytes.
LONG_PTR GetLongLocked(Window& w, int index, std::size_t extraSize, bool& ok) {
    ok = true;
    switch (index) {
    case GWL_STYLE:
        // Going through LONG carries the sign bit up, so a style with WS_POPUP (0x80000000) reads
        // as the same negative number through the long and the pointer-sized getter.
        return static_cast<LONG_PTR>(static_cast<LONG>(w.style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(w.exStyle));
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w.proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w.instance);
    case GWLP_HWNDPARENT:
        // A WS_CHILD window placed directly on the desktop counts as top-level here and answers
        // its owner.
        return reinterpret_cast<LONG_PTR>((w.style & WS_CHILD) && w.parent != G().desktop ? w.parent
                                                                                          : w.owner);
    case GWLP_ID:
        return w.id;
    case GWLP_USERDATA:
        return w.userData;
    default:
        if (ExtraOk(w, index, extraSize)) {
            // The bytes are copied out because index need not be aligned for the type. A
            // LONG-sized read is widened with its sign.
            if (extraSize == sizeof(LONG_PTR)) {
                LONG_PTR value = 0;
                std::memcpy(&value, w.extra.data() + index, sizeof value);
                return value;
            }
            LONG value = 0;
            std::memcpy(&value, w.extra.data() + index, sizeof value);
            return value;
        }
        ok = false;
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

// Returns the previous value, or 0 on failure. Success sets the last error to ERROR_SUCCESS, so a
// caller can tell a previous value of 0 from a refused call. Styles take their own path because
// messages go out around the change, with the lock released.
LONG_PTR SetLong(HWND hwnd, int index, LONG_PTR value, std::size_t extraSize) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        STYLESTRUCT ss{};
        {
            Lock lock = LockState();
            Window* w = FindLocked(hwnd);
            if (!w) {
                return 0;
            }
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        // The window gets the address of ss and may alter styleNew, so what is stored below is
        // ss.styleNew, not value.
        SendMessageW(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        // A top-level window's new style reaches the backend: what the native window offers (the window
        // manager's buttons, sizing) follows it at once.
        bool topLevel = false;
        DWORD style = 0, exStyle = 0, before = 0;
        {
            Lock lock = LockState();
            // Looked up again, since the window may have been destroyed while it handled the
            // message.
            Window* w = FindLocked(hwnd);
            if (!w) {
                return 0;
            }
            // Read afresh because the handler may itself have changed the style. The backend hears
            // of a difference from this value, while the caller and WM_STYLECHANGED get the one
            // from before the messages.
            before = index == GWL_STYLE ? w->style : w->exStyle;
            if (index == GWL_STYLE) {
                w->style = ss.styleNew;
            } else {
                // The topmost state changes only through SetWindowPos.
                w->exStyle =
                    (ss.styleNew & ~static_cast<DWORD>(WS_EX_TOPMOST)) | (w->exStyle & WS_EX_TOPMOST);
            }
            topLevel = IsTopLevelLocked(*w) && !w->isMessageOnly &&
                       (index == GWL_STYLE ? w->style : w->exStyle) != before;
            style = w->style;
            exStyle = w->exStyle;
        }
        if (topLevel) {
            Backend().WindowStyleChanged(hwnd, style, exStyle);
        }
        SendMessageW(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        SetLastError(ERROR_SUCCESS);
        return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return 0;
    }
    bool ok = false;
    // This read also checks the index: the default branch below writes into the extra bytes
    // relying on it.
    LONG_PTR old = GetLongLocked(*w, index, extraSize, ok);
    if (!ok) {
        return 0;
    }
    switch (index) {
    case GWLP_WNDPROC:
        if (!value) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        // A real child cannot change its parent this way; for other windows this slot is the
        // owner.
        if ((w->style & WS_CHILD) && w->parent != G().desktop) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        w->owner = value ? TopLevelOfLocked(reinterpret_cast<HWND>(value)) : nullptr;
        break;
    case GWLP_ID:
        // The same field holds a top-level window's menu, so on such a window this also changes
        // what GetMenu answers.
        w->id = value;
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        if (extraSize == sizeof(LONG_PTR)) {
            std::memcpy(w->extra.data() + index, &value, sizeof value);
        } else {
            // Narrowed first, so that just four bytes are written and the neighbouring extra bytes
            // stay as they were.
            LONG v = static_cast<LONG>(value);
            std::memcpy(w->extra.data() + index, &v, sizeof v);
        }
        break;
    }
    SetLastError(ERROR_SUCCESS);
    return old;
}

std::u16string PropKey(LPCWSTR name) {
    // An integer name is a number in place of a pointer and must not be read as a string. Text
    // names pass through Upper, so a lookup ignores case.
    if (IS_INTRESOURCE(name)) {
        return ClassKey(name);
    }
    return Upper(name);
}

// The window's property of that name, or the list's end.
auto FindProp(Window& w, LPCWSTR name) {
    const std::u16string key = PropKey(name);
    return std::find_if(w.props.begin(), w.props.end(),
                        [&key](const auto& prop) { return prop.first == key; });
}

// The data of the window's property of that name, taken off the list when remove is set; nullptr where
// there is none.
HANDLE LookUpProp(HWND hwnd, LPCWSTR name, bool remove) {
    if (!name) {
        return nullptr;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    auto it = FindProp(*w, name);
    if (it == w->props.end()) {
        return nullptr;
    }
    // Taken before the erase, which invalidates the iterator.
    HANDLE data = it->second;
    if (remove) {
        w->props.erase(it);
    }
    return data;
}

// The word at index of the window's extra bytes, replaced by *value when value is given; 0 for a bad window
// or index.
WORD WindowWord(HWND hwnd, int index, const WORD* value) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return 0;
    }
    // Just the extra bytes are reachable here: a negative index such as GWLP_ID fails with
    // ERROR_INVALID_INDEX.
    if (!ExtraOk(*w, index, sizeof(WORD))) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    WORD old = 0;
    std::memcpy(&old, w->extra.data() + index, sizeof old);
    if (value) {
        std::memcpy(w->extra.data() + index, value, sizeof *value);
    }
    return old;
}

} // namespace

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return 0;
    }
    bool ok = false;
    // The flag is dropped, so a bad index shows as 0 with ERROR_INVALID_INDEX set by
    // GetLongLocked.
    return GetLongLocked(*w, index, sizeof(LONG_PTR), ok);
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    return SetLong(hwnd, index, value, sizeof(LONG_PTR));
}

LONG GetWindowLongW(HWND hwnd, int index) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return 0;
    }
    bool ok = false;
    // Asking for a LONG lets the last four extra bytes be read, where the pointer-sized getter
    // would refuse the index.
    return static_cast<LONG>(GetLongLocked(*w, index, sizeof(LONG), ok));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(SetLong(hwnd, index, value, sizeof(LONG)));
}

WORD GetWindowWord(HWND hwnd, int index) {
    return WindowWord(hwnd, index, nullptr);
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
    return WindowWord(hwnd, index, &value);
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (IsForeignHandle(hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The text is not stored here; the window's handling of WM_SETTEXT decides, and its answer is
    // returned.
    return static_cast<BOOL>(SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR text, int maxCount) {
    if (IsForeignHandle(hwnd)) {
        return CopyText(ForeignTitle(hwnd), text, maxCount);
    }
    if (!text || maxCount <= 0) {
        return 0;
    }
    // Emptied before the window is checked or asked, so the caller has a terminated string even if
    // the call fails or nobody fills the buffer. The check above guarantees room for this one
    // character.
    text[0] = 0;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthW(HWND hwnd) {
    if (IsForeignHandle(hwnd)) {
        return static_cast<int>(ForeignTitle(hwnd).size());
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

// Copies the stored text under the lock without sending WM_GETTEXT, so the window's procedure does
// not run and cannot substitute another text.
int InternalGetWindowText(HWND hwnd, LPWSTR text, int maxCount) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return 0;
    }
    return CopyText(w->text, text, maxCount);
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    // An existing entry is overwritten, so a name occurs at most once in the list and LookUpProp
    // need erase just one. Null data can be stored, but GetPropW then answers the same as for a
    // missing property.
    auto it = FindProp(*w, name);
    if (it != w->props.end()) {
        it->second = data;
    } else {
        w->props.emplace_back(PropKey(name), data);
    }
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name) {
    return LookUpProp(hwnd, name, false);
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name) {
    return LookUpProp(hwnd, name, true);
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) {
        return 0;
    }
    return proc(hwnd, msg, wParam, lParam);
}

int GetDlgCtrlID(HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    // For a window without WS_CHILD the id field holds the menu, so it is not offered as a control
    // id.
    if (!w || !(w->style & WS_CHILD)) {
        return 0;
    }
    return static_cast<int>(w->id);
}

HWND GetDlgItem(HWND dialog, int id) {
    Lock lock = LockState();
    Window* w = FindLocked(dialog);
    if (!w) {
        return nullptr;
    }
    // Searches direct children from the front of the z-order, so among equal ids the frontmost
    // child is found.
    for (HWND child : w->children) {
        Window* c = FindQuietLocked(child);
        if (c && static_cast<int>(c->id) == id) {
            return child;
        }
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

HMENU GetMenu(HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w || (w->style & WS_CHILD)) {
        return nullptr;
    }
    return reinterpret_cast<HMENU>(w->id);
}

// The menu goes into the id field and the one before it is not destroyed. The lock ends before
// SetWindowPos, where SWP_FRAMECHANGED has the client area recalculated around the new menu even
// though the size stays.
BOOL SetMenu(HWND hwnd, HMENU menu) {
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        if (w->style & WS_CHILD) {
            SetLastError(ERROR_CHILD_WINDOW_MENU);
            return FALSE;
        }
        w->id = reinterpret_cast<LONG_PTR>(menu);
    }
    return SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Nothing is drawn directly: SWP_FRAMECHANGED makes the position code recalculate the client area
// and, for a visible window, mark the frame for painting.
BOOL DrawMenuBar(HWND hwnd) {
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        if (w->style & WS_CHILD) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    return SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                        SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}
