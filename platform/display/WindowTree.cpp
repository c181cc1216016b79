// Parents, owners, z-order walks, enumeration, finding windows and windows under a point.
#include "platform/display/DisplayInternal.h"

#include "platform/kernel/Threads.h"

#include <algorithm>

using namespace display_detail;

namespace {

// Appends descendants depth first, each child ahead of its own children and siblings in list
// order: if A holds B and C, and B holds D, the result is B, D, C. The starting window is not
// included. The caller must already hold the state lock, since the child lists are walked in
// place.
void CollectDescendantsLocked(HWND hwnd, std::vector<HWND>& out) {
    Window* w = FindQuietLocked(hwnd);
    if (!w) {
        return;
    }
    for (HWND child : w->children) {
        out.push_back(child);
        CollectDescendantsLocked(child, out);
    }
}

// A null `wanted` matches everything, while an empty string matches only empty text. Both sides go
// through Upper, so case is ignored.
bool NameMatches(const std::u16string& actual, LPCWSTR wanted) {
    if (!wanted) {
        return true;
    }
    return Upper(actual) == Upper(wanted);
}

bool ClassMatches(const WindowClass& cls, LPCWSTR wanted) {
    if (!wanted) {
        return true;
    }
    // An atom arrives as a small integer in the pointer itself, so it has to be recognised before
    // anything reads `wanted` as a string.
    if (IS_INTRESOURCE(wanted)) {
        return cls.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(wanted));
    }
    return Upper(cls.name) == Upper(wanted);
}

// The deepest child of `parent` under `screen`, hit-testing (for the calling thread's windows) so that
// HTTRANSPARENT passes the point to the windows beneath.
HWND SearchChildren(HWND parent, POINT screen, bool skipDisabled, bool hitTest, int* hitOut) {
    // The search works on a copy of the child list because it sends messages with the lock
    // released, and a window procedure may reorder, add or destroy windows meanwhile. Each handle
    // is therefore looked up again before use.
    std::vector<HWND> children;
    {
        Lock lock = LockState();
        Window* p = FindQuietLocked(parent);
        if (!p) {
            return nullptr;
        }
        // Children are clipped to the parent's client area, so a point on a border or caption
        // finds no child here and the caller goes on to test the parent itself. The desktop is
        // exempt from the clip.
        if (p->hwnd != G().desktop) {
            RECT client = ClientRectScreenLocked(*p);
            if (!PtInRect(&client, screen)) {
                return nullptr;
            }
        }
        children = p->children;
    }
    DWORD self = GetCurrentThreadId();
    for (HWND child : children) {
        bool candidate = false;
        bool sameThread = false;
        bool disabled = false;
        {
            Lock lock = LockState();
            Window* c = FindQuietLocked(child);
            // Skipping a hidden window also skips its whole subtree, because the recursion below
            // is not reached.
            if (!c || !(c->style & WS_VISIBLE) || c->isMessageOnly) {
                continue;
            }
            RECT rc = WindowRectScreenLocked(*c);
            candidate = PtInRect(&rc, screen);
            // What is needed later is copied into locals; `c` must not be used once this block
            // releases the lock.
            sameThread = c->tid == self;
            disabled = (c->style & WS_DISABLED) != 0;
        }
        if (!candidate) {
            continue;
        }
        bool topLevel = parent == G().desktop;
        // A disabled child gives way to siblings beneath it or, failing those, to its parent. A
        // disabled top-level window is kept, so it still blocks the windows behind it and reports
        // HTERROR below.
        if (disabled && skipDisabled && !topLevel) {
            continue;
        }
        if (!disabled) {
            // Children are tried before the window itself, which makes the deepest match win. The
            // deeper call has already filled in `hitOut` by the time it returns a window.
            if (HWND deeper = SearchChildren(child, screen, skipDisabled, hitTest, hitOut)) {
                return deeper;
            }
        }
        int hit = HTCLIENT;
        if (disabled) {
            // A disabled window is not sent WM_NCHITTEST, nor are its children searched.
            hit = HTERROR;
        } else if (hitTest && sameThread) {
            // Only windows of the calling thread are asked; for others the default hit test
            // answers, so the search does not wait on another thread. MAKELPARAM keeps 16 bits of
            // each coordinate: x = -10 travels as 0xFFF6, and the receiver must read it as signed.
            hit = static_cast<int>(SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
        } else {
            hit = static_cast<int>(DefNcHitTest(child, screen));
        }
        // Moves on to the next sibling in z-order. If none takes the point, the null return makes
        // the caller test the parent window.
        if (hit == HTTRANSPARENT) {
            continue;
        }
        // Written only when a window is found; after a null result the caller's variable keeps its
        // old value.
        if (hitOut) {
            *hitOut = hit;
        }
        return child;
    }
    return nullptr;
}

} // namespace

namespace display_detail {
HWND WindowFromPointHit(POINT screen, int* hit) {
    return SearchChildren(G().desktop, screen, true, true, hit);
}
} // namespace display_detail

HWND GetDesktopWindow() {
    return G().desktop;
}

HWND GetParent(HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    // WS_CHILD is tested first, so a real parent wins over an owner. A child placed directly on
    // the desktop falls through, and a window with neither style gets null even if it has an
    // owner.
    if ((w->style & WS_CHILD) && w->parent != G().desktop) {
        return w->parent;
    }
    if (w->style & WS_POPUP) {
        return w->owner;
    }
    return nullptr;
}

// Works in stages: validate under the lock, hide with the lock released, relink under the lock,
// then tell the backend and show again. Returns the previous parent, or null on failure; a window
// that sat on the desktop gets the desktop's handle back.
HWND SetParent(HWND hwnd, HWND newParent) {
    HWND old = nullptr;
    bool wasVisible = false;
    bool becameTopLevel = false;
    bool becameChild = false;
    {
        Lock lock = LockState();
        Globals& g = G();
        Window* w = FindLocked(hwnd);
        if (!w || hwnd == g.desktop) {
            return nullptr;
        }
        if (!newParent) {
            newParent = g.desktop;
        }
        Window* np = FindLocked(newParent);
        if (!np) {
            return nullptr;
        }
        // Refusing the window itself and its descendants keeps the tree free of cycles, which
        // would make the recursive walks endless.
        if (newParent == hwnd || IsDescendantLocked(hwnd, newParent)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        old = w->parent;
        // Recorded now because the hide below changes the style bit, and the end of the function
        // needs to know whether to show the window again.
        wasVisible = (w->style & WS_VISIBLE) != 0;
    }
    if (wasVisible) {
        ShowWindow(hwnd, SW_HIDE);
    }
    {
        Lock lock = LockState();
        Globals& g = G();
        // Both windows are looked up again, since pointers from the first block may be stale once
        // the lock was released around ShowWindow.
        Window* w = FindQuietLocked(hwnd);
        Window* np = FindQuietLocked(newParent);
        if (!w || !np) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (Window* op = FindQuietLocked(w->parent)) {
            // Unlinking comes before inserting, so setting the same parent again moves the window
            // to the front of the list instead of listing it twice.
            op->children.erase(std::remove(op->children.begin(), op->children.end(), hwnd),
                               op->children.end());
        }
        // Has to be read before `parent` changes; comparing it with the value after the relink
        // shows whether the window crossed between top-level and child.
        bool wasTop = IsTopLevelLocked(*w);
        w->parent = newParent;
        // The front of the list is the top of the z-order, so the window arrives above its new
        // siblings.
        np->children.insert(np->children.begin(), hwnd);
        bool isTop = IsTopLevelLocked(*w);
        if (isTop && !wasTop) {
            becameTopLevel = true;
            // A top-level window has a surface of its own, sized from its window rectangle: left
            // 100 and right 400 give a width of 300.
            w->surface = std::make_shared<Surface>(w->rcWindow.right - w->rcWindow.left,
                                                   w->rcWindow.bottom - w->rcWindow.top);
        } else if (!isTop && wasTop) {
            becameChild = true;
            // A child gives up its own surface, and it can no longer be the foreground window, so
            // that handle is cleared too.
            w->surface.reset();
            if (g.foreground == hwnd) {
                g.foreground = nullptr;
            }
        }
    }
    if (becameChild) {
        // The window itself lives on; only its top-level counterpart in the backend goes away. The
        // flags carry this decision out of the locked block so that the backend is called without
        // the lock.
        Backend().WindowDestroyed(hwnd);
    }
    if (becameTopLevel) {
        RECT rc{};
        GetWindowRect(hwnd, &rc);
        Backend().WindowCreated(hwnd, rc, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)),
                                static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    }
    // Moving between two non-top-level parents leaves both flags false and needs no update here.
    if (becameChild || becameTopLevel) {
        RendezvousUpdate();
    }
    if (wasVisible) {
        // SW_SHOWNA shows the window without activating it, so a reparent does not take the focus.
        ShowWindow(hwnd, SW_SHOWNA);
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    Lock lock = LockState();
    Globals& g = G();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    switch (cmd) {
    case GW_CHILD:
        return w->children.empty() ? nullptr : w->children.front();
    case GW_OWNER:
        return w->owner;
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
        // The desktop has no siblings to walk.
        if (!w->parent) {
            return nullptr;
        }
        // The parent's own list, not a copy: a walk over the children steps through it once a child.
        const Window* parent = FindQuietLocked(w->parent);
        if (!parent || parent->children.empty()) {
            return nullptr;
        }
        const std::vector<HWND>& siblings = parent->children;
        if (cmd == GW_HWNDFIRST) {
            return siblings.front();
        }
        if (cmd == GW_HWNDLAST) {
            return siblings.back();
        }
        // With siblings A, B, C and `hwnd` B, next gives C and previous gives A. Stepping past
        // either end gives null, without wrapping round.
        auto it = std::find(siblings.begin(), siblings.end(), hwnd);
        if (it == siblings.end()) {
            return nullptr;
        }
        if (cmd == GW_HWNDNEXT) {
            ++it;
            return it == siblings.end() ? nullptr : *it;
        }
        return it == siblings.begin() ? nullptr : *(it - 1);
    }
    case GW_ENABLEDPOPUP:
        // Takes the topmost visible, enabled window owned directly by `hwnd`; popups owned through
        // another popup are not considered, and no match gives null.
        for (HWND top : FindQuietLocked(g.desktop)->children) {
            Window* t = FindQuietLocked(top);
            if (t && t->owner == hwnd && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED)) {
                return top;
            }
        }
        return nullptr;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    Lock lock = LockState();
    Globals& g = G();
    Window* w = FindLocked(hwnd);
    if (!w || hwnd == g.desktop) {
        return nullptr;
    }
    switch (flags) {
    case GA_PARENT:
        // Unlike GetParent, this ignores the styles: it gives the desktop for a top-level window
        // and does not return an owner.
        return w->parent;
    case GA_ROOT:
        return TopLevelOfLocked(hwnd);
    // Alternates between climbing to the top-level window and stepping to its owner. For a button
    // in popup P, owned by a child of main window M, it reaches P, then the owning child, then M,
    // and stops there because M has no popup owner.
    case GA_ROOTOWNER: {
        HWND cur = TopLevelOfLocked(hwnd);
        for (;;) {
            Window* c = FindQuietLocked(cur);
            HWND next = nullptr;
            if (c && (c->style & WS_POPUP) && c->owner) {
                next = c->owner;
            }
            if (!next) {
                return cur;
            }
            cur = TopLevelOfLocked(next);
        }
    }
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindQuietLocked(hwnd);
    // The walk ends at the first window without WS_CHILD, so a popup does not count as a child of
    // its owner. A window is not its own child, and an unknown handle gives FALSE.
    while (w && (w->style & WS_CHILD) && w->parent) {
        if (w->parent == parent) {
            return TRUE;
        }
        w = FindQuietLocked(w->parent);
    }
    return FALSE;
}

HWND GetTopWindow(HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd ? hwnd : G().desktop);
    if (!w || w->children.empty()) {
        return nullptr;
    }
    return w->children.front();
}

// Takes a snapshot under the lock and runs the callback without it, so the callback may create or
// destroy windows. New ones are not visited. A null `parent` walks the entire tree below the
// desktop, not just the top-level windows.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        return FALSE;
    }
    std::vector<HWND> all;
    {
        Lock lock = LockState();
        HWND start = parent ? parent : G().desktop;
        if (!FindLocked(start)) {
            return FALSE;
        }
        CollectDescendantsLocked(start, all);
    }
    for (HWND hwnd : all) {
        // An earlier callback may have destroyed this window since the snapshot was taken.
        if (!IsWindow(hwnd)) {
            continue;
        }
        if (!proc(hwnd, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}

namespace {
// Shared by EnumWindows and EnumThreadWindows; a `tid` of 0 accepts windows of every thread. As in
// EnumChildWindows, the callback sees a snapshot, and its FALSE ends the walk and becomes the
// result.
BOOL EnumTopLevel(DWORD tid, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) {
        return FALSE;
    }
    std::vector<HWND> tops;
    {
        Lock lock = LockState();
        for (HWND top : FindQuietLocked(G().desktop)->children) {
            Window* t = FindQuietLocked(top);
            if (t && !t->isMessageOnly && (tid == 0 || t->tid == tid)) {
                tops.push_back(top);
            }
        }
    }
    for (HWND hwnd : tops) {
        if (IsWindow(hwnd) && !proc(hwnd, lParam)) {
            return FALSE;
        }
    }
    return TRUE;
}
} // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    return EnumTopLevel(0, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    // Zero has to be refused here, because EnumTopLevel would take it to mean all threads.
    if (threadId == 0) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return EnumTopLevel(threadId, proc, lParam);
}

HWND GetLastActivePopup(HWND hwnd) {
    if (IsForeignHandle(hwnd)) {
        std::int64_t answer = 0;
        if (!ForeignRequest(hwnd, "popup", answer)) {
            return nullptr;
        }
        // An answer of zero stands for no popup, and the window itself is then returned, as in the
        // local case.
        return answer ? reinterpret_cast<HWND>(static_cast<std::intptr_t>(answer)) : hwnd;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    HWND popup = w->lastActivePopup;
    Window* p = FindQuietLocked(popup);
    // The remembered popup may since have been destroyed, hidden or disabled; the window then
    // answers with itself.
    if (!p || !(p->style & WS_VISIBLE) || (p->style & WS_DISABLED)) {
        return hwnd;
    }
    // It must still be owned, directly or through other popups, by this window.
    for (Window* cur = p; cur; cur = FindQuietLocked(cur->owner)) {
        if (cur->owner == hwnd) {
            return popup;
        }
    }
    return hwnd;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    if (IsForeignHandle(hwnd)) {
        DWORD pid = ForeignProcessId(hwnd);
        if (processId) {
            *processId = pid;
        }
        // The thread of a foreign window is not known here; answer its process id so that the answer is
        // non-zero for a live window.
        return pid;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        if (processId) {
            *processId = 0;
        }
        return 0;
    }
    if (processId) {
        *processId = GetCurrentProcessId();
    }
    return w->tid;
}

// Searches this process's windows first and, when no parent is given, goes on to RendezvousFind
// for foreign ones. To continue an enumeration, pass the last result as `childAfter`; a foreign
// handle there means the local windows are already behind, so they are skipped.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
    bool foreignAfter = IsForeignHandle(childAfter);
    if (!foreignAfter) {
        Lock lock = LockState();
        Globals& g = G();
        bool messageOnly = parent == HWND_MESSAGE;
        HWND start = (!parent || messageOnly) ? g.desktop : parent;
        Window* p = FindLocked(start);
        if (!p) {
            return nullptr;
        }
        // Without `childAfter` matching starts at the first child. Otherwise everything up to and
        // including it is passed over, and if it is not in the list no local window matches.
        bool passed = childAfter == nullptr;
        for (HWND child : p->children) {
            if (!passed) {
                passed = child == childAfter;
                continue;
            }
            Window* c = FindQuietLocked(child);
            // The two kinds do not mix: message-only windows are found only under HWND_MESSAGE,
            // and ordinary ones only without it.
            if (!c || c->isMessageOnly != messageOnly) {
                continue;
            }
            if (ClassMatches(*c->cls, className) && NameMatches(c->text, windowName)) {
                return child;
            }
        }
        // A given parent, HWND_MESSAGE included, limits the search to local windows, so it ends
        // here.
        if (parent) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
    } else if (parent) {
        return nullptr;
    }
    std::u16string cls;
    std::u16string title;
    if (className) {
        // An atom is a number rather than text, so ClassKey supplies the string form that
        // RendezvousFind takes.
        cls = IS_INTRESOURCE(className) ? ClassKey(className) : std::u16string(className);
    }
    if (windowName) {
        title = windowName;
    }
    // Null pointers keep "any class" or "any title" distinct from an empty string. A local
    // `childAfter` is not passed on, so the foreign search starts from its beginning.
    HWND found = RendezvousFind(className ? &cls : nullptr, windowName ? &title : nullptr,
                                foreignAfter ? childAfter : nullptr);
    if (!found) {
        SetLastError(ERROR_FILE_NOT_FOUND);
    }
    return found;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    return FindWindowExW(nullptr, nullptr, className, windowName);
}

HWND WindowFromPoint(POINT point) {
    return WindowFromPointHit(point, nullptr);
}

// Looks at direct children only and sends no messages. `point` is in the parent's client
// coordinates. A point outside the client area gives null; one inside that hits no child gives the
// parent.
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    Lock lock = LockState();
    Window* p = FindLocked(parent);
    if (!p) {
        return nullptr;
    }
    // Shifts the client rectangle to the origin to match `point`: (8,30)-(308,230) becomes
    // (0,0)-(300,200). PtInRect leaves out the right and bottom edges, so x = 300 is outside.
    RECT client{0, 0, p->rcClient.right - p->rcClient.left, p->rcClient.bottom - p->rcClient.top};
    if (parent != G().desktop && !PtInRect(&client, point)) {
        return nullptr;
    }
    for (HWND child : p->children) {
        Window* c = FindQuietLocked(child);
        if (!c || c->isMessageOnly) {
            continue;
        }
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) {
            continue;
        }
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) {
            continue;
        }
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) {
            continue;
        }
        // Compared without conversion, which relies on a child's `rcWindow` being held in its
        // parent's client coordinates.
        if (PtInRect(&c->rcWindow, point)) {
            return child;
        }
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    // CWP_ALL sets none of the skip flags, so hidden and disabled children can be returned too.
    return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

// Unlike ChildWindowFromPointEx, it skips hidden children, lets them decline through
// HTTRANSPARENT, and does not check the parent's client area, so a point outside still yields the
// parent when no child is hit.
HWND RealChildWindowFromPoint(HWND parent, POINT point) {
    std::vector<HWND> children;
    POINT screen = point;
    {
        Lock lock = LockState();
        Window* p = FindLocked(parent);
        if (!p) {
            return nullptr;
        }
        children = p->children;
        // Two forms of the point are kept: the client one for the rectangle test and the screen
        // one for WM_NCHITTEST. With the client origin at (200,100), the point (15,20) becomes
        // (215,120).
        POINT o = ClientOriginScreenLocked(*p);
        screen.x += o.x;
        screen.y += o.y;
    }
    for (HWND child : children) {
        bool inside = false;
        bool sameThread = false;
        {
            // The lock covers only the lookup and is released before the message below, whose
            // handler may itself call into window functions.
            Lock lock = LockState();
            Window* c = FindQuietLocked(child);
            if (!c || !(c->style & WS_VISIBLE)) {
                continue;
            }
            inside = PtInRect(&c->rcWindow, point);
            sameThread = c->tid == GetCurrentThreadId();
        }
        if (!inside) {
            continue;
        }
        // A child of another thread is not asked and counts as hit on its rectangle alone.
        if (sameThread &&
            SendMessageW(child, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)) == HTTRANSPARENT) {
            continue;
        }
        return child;
    }
    return parent;
}
