// Positions, sizes, z-order, showing, minimising and maximising, enabling, placement.
#include "platform/display/DisplayInternal.h"

#include "platform/kernel/Threads.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>

namespace display_detail {
namespace {

// Works on its own copy, so the rectangles kept in PosChange stay as they were.
RECT Offset(RECT rc, int dx, int dy) {
    OffsetRect(&rc, dx, dy);
    return rc;
}

// Places hwnd in its parent's z-order. Answers whether the order changed.
bool ReorderLocked(Window& w, HWND after) {
    Window* p = FindQuietLocked(w.parent);
    if (!p) {
        return false;
    }
    auto& list = p->children;
    // Kept to compare at the end: raising a window that is already in front reports no change and
    // causes no repaint.
    std::vector<HWND> before = list;
    bool top = IsTopLevelLocked(w);
    // Both special values just set or clear the style bit and then act as HWND_TOP; the bit
    // decides below which group the window joins. Children have no topmost group.
    if (top && after == HWND_TOPMOST) {
        w.exStyle |= WS_EX_TOPMOST;
        after = HWND_TOP;
    } else if (top && after == HWND_NOTOPMOST) {
        w.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        after = HWND_TOP;
    } else if (!top && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
        after = HWND_TOP;
    }
    // Taken out before the place is looked for, so the window cannot appear twice and the iterator
    // found below stays valid up to the insert.
    list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
    auto topmost = [&](HWND h) {
        Window* s = FindQuietLocked(h);
        return s && (s->exStyle & WS_EX_TOPMOST);
    };
    std::vector<HWND>::iterator at;
    if (after == HWND_TOP) {
        at = list.begin();
        // An ordinary top-level window goes behind the leading topmost ones. With T1 and T2
        // topmost in T1, T2, A, B, raising B gives T1, T2, B, A.
        if (top && !(w.exStyle & WS_EX_TOPMOST)) {
            while (at != list.end() && topmost(*at)) {
                ++at;
            }
        }
    } else if (after == HWND_BOTTOM) {
        // The bottom of the z-order; a topmost window loses its topmost state there.
        if (top) {
            w.exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
        }
        at = list.end();
    } else {
        at = std::find(list.begin(), list.end(), after);
        // A window that is not among the siblings cannot be followed, so the front is used.
        if (at == list.end()) {
            at = list.begin();
        } else {
            // An insert lands ahead of the iterator, so it steps past the found window. Moving A
            // behind B in A, B, C leaves B, C, then points at C and gives B, A, C.
            ++at;
        }
    }
    list.insert(at, w.hwnd);
    return list != before;
}

// Owned windows stay above their owner.
void RaiseOwnedLocked(HWND owner) {
    Window* d = FindQuietLocked(G().desktop);
    auto& list = d->children;
    std::vector<HWND> owned;
    std::set<HWND> owners{owner};
    bool grew = true;
    // Owners can own owners, and the list may name them in any order, so passes repeat until one
    // adds nothing. For B, A, O, where O owns A and A owns B, the first pass finds A and the
    // second finds B.
    while (grew) {
        grew = false;
        for (HWND h : list) {
            Window* s = FindQuietLocked(h);
            if (s && s->owner && owners.count(s->owner) && !owners.count(h)) {
                owners.insert(h);
                grew = true;
            }
        }
    }
    // Collected in list order, so the owned windows keep their order among themselves.
    for (HWND h : list) {
        if (h != owner && owners.count(h)) {
            owned.push_back(h);
        }
    }
    if (owned.empty()) {
        return;
    }
    auto ownerPos = std::find(list.begin(), list.end(), owner);
    bool needed = false;
    // A search that stops at ownerPos did not find the window ahead of its owner. If all are ahead
    // already, the list is left untouched.
    for (HWND h : owned) {
        if (std::find(list.begin(), ownerPos, h) == ownerPos) {
            needed = true;
        }
    }
    if (!needed) {
        return;
    }
    for (HWND h : owned) {
        list.erase(std::remove(list.begin(), list.end(), h), list.end());
    }
    // The erasures moved the elements, so the owner's place is found again. O, X, A with A owned
    // by O becomes A, O, X.
    auto at = std::find(list.begin(), list.end(), owner);
    list.insert(at, owned.begin(), owned.end());
}

bool OverlapsSiblingLocked(const Window& w) {
    Window* p = FindQuietLocked(w.parent);
    if (!p) {
        return false;
    }
    for (HWND h : p->children) {
        Window* s = FindQuietLocked(h);
        if (!s || h == w.hwnd || !(s->style & WS_VISIBLE)) {
            continue;
        }
        RECT inter{};
        // Siblings that merely share an edge do not count, as IntersectRect fails on an empty
        // intersection.
        if (IntersectRect(&inter, &s->rcWindow, &w.rcWindow)) {
            return true;
        }
    }
    return false;
}

int ShowStateLocked(const Window& w) {
    if (!(w.style & WS_VISIBLE)) {
        return SW_HIDE;
    }
    // Minimised is tested first and wins over maximised.
    return w.minimized ? SW_SHOWMINIMIZED : (w.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

// Sends WM_GETMINMAXINFO, so it is called without the state lock held; ChangeShowState calls it
// before taking the lock.
MINMAXINFO MinMaxInfo(HWND hwnd) {
    MINMAXINFO mmi{};
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    RECT area = Backend().WorkArea();
    RECT parentClient = area;
    bool child = (style & WS_CHILD) != 0;
    if (child) {
        GetClientRect(GetParent(hwnd), &parentClient);
    }
    int frame = 0;
    // The styles overlap: WS_CAPTION contains both WS_BORDER and WS_DLGFRAME. The sizing frame is
    // therefore tested first and the plain border last.
    if (style & WS_THICKFRAME) {
        frame = GetSystemMetrics(SM_CXFRAME);
    } else if (style & WS_DLGFRAME) {
        frame = GetSystemMetrics(SM_CXDLGFRAME);
    } else if (style & WS_BORDER) {
        frame = GetSystemMetrics(SM_CXBORDER);
    }
    // The frame is allowed to hang over the edges. With a 1920 by 1040 area and a frame of 4, the
    // size is 1928 by 1048 at -4, -4, so what lies inside the frame spans the area.
    mmi.ptMaxSize = POINT{Width(parentClient) + 2 * frame, Height(parentClient) + 2 * frame};
    mmi.ptMaxPosition = POINT{-frame, -frame};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    // The work area's origin is added after the message, so the window sees and sets a position
    // relative to the area's corner. A child's position stays relative to its parent.
    if (!child) {
        mmi.ptMaxPosition.x += area.left;
        mmi.ptMaxPosition.y += area.top;
    }
    return mmi;
}

} // namespace

// Both messages use one snapshot taken under the lock and are sent after it is released. WM_MOVE
// therefore reports the origin from before the window handled WM_SIZE.
void SendSizeMove(HWND hwnd) {
    RECT client{};
    POINT origin{};
    WPARAM type = SIZE_RESTORED;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w) {
            return;
        }
        client = w->rcClient;
        origin = POINT{w->rcClient.left, w->rcClient.top};
        type = w->minimized ? SIZE_MINIMIZED : (w->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
    }
    SendMessageW(hwnd, WM_SIZE, type, MAKELPARAM(Width(client), Height(client)));
    SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
}

namespace {

// A move, size, z-order or visibility change of SetWindowPosInternal, as its steps work it out.
struct PosChange {
    // The running request. Its address goes out with WM_WINDOWPOSCHANGING, so the window may edit
    // it, and the steps add flags that the final WM_WINDOWPOSCHANGED reports.
    WINDOWPOS wp{};
    // The old rectangles are the snapshot from SettlePosRequest; later steps compare against them,
    // not against the window, which ApplyPosChange overwrites.
    RECT oldWindow{};
    RECT oldClient{};
    bool wasVisible = false;
    bool topLevel = false;
    RECT newWindow{};
    bool sizeChanged = false;
    bool zChanged = false;
    RECT newClient{};
    bool nowVisible = false;
    bool clientMoved = false;
    bool clientSized = false;
};

// The window as it is, and the flags of what the request leaves as it is (the same size or place, its own
// place in the z-order, a show of a shown window), with the unchanged parts of the rectangle filled in;
// false when there is no such window, or it is the desktop.
bool SettlePosRequest(HWND hwnd, PosChange& c) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return false;
    }
    if (hwnd == G().desktop) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    c.oldWindow = w->rcWindow;
    c.oldClient = w->rcClient;
    c.wasVisible = (w->style & WS_VISIBLE) != 0;
    c.topLevel = IsTopLevelLocked(*w);
    // Clamped before the comparison below, so a negative size asked of an already empty window
    // counts as unchanged.
    if (c.wp.cx < 0) {
        c.wp.cx = 0;
    }
    if (c.wp.cy < 0) {
        c.wp.cy = 0;
    }
    if (Width(c.oldWindow) == c.wp.cx && Height(c.oldWindow) == c.wp.cy) {
        c.wp.flags |= SWP_NOSIZE;
    }
    if (c.oldWindow.left == c.wp.x && c.oldWindow.top == c.wp.y) {
        c.wp.flags |= SWP_NOMOVE;
    }
    if (c.wp.hwndInsertAfter == hwnd) {
        c.wp.flags |= SWP_NOZORDER;
    }
    // Dropping a request that is already met leaves the show and hide flags to stand for real
    // changes.
    if ((c.wp.flags & SWP_SHOWWINDOW) && c.wasVisible) {
        c.wp.flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
    }
    if ((c.wp.flags & SWP_HIDEWINDOW) && !c.wasVisible) {
        c.wp.flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
    }
    // Callers pass zeros along with these flags. The real values go in so that a
    // WM_WINDOWPOSCHANGING handler sees the actual rectangle, and still gets a valid one if it
    // clears a flag.
    if (c.wp.flags & SWP_NOSIZE) {
        c.wp.cx = Width(c.oldWindow);
        c.wp.cy = Height(c.oldWindow);
    }
    if (c.wp.flags & SWP_NOMOVE) {
        c.wp.x = c.oldWindow.left;
        c.wp.y = c.oldWindow.top;
    }
    return true;
}

// The window's new rectangle, and its new place in the z-order; false when the window went.
bool ReorderAndPlace(HWND hwnd, PosChange& c) {
    Lock lock = LockState();
    // Looked up again because WM_WINDOWPOSCHANGING ran in between and may have destroyed the
    // window.
    Window* w = FindLocked(hwnd);
    if (!w) {
        return false;
    }
    c.newWindow = c.oldWindow;
    // The move shifts all four edges before the size is set from the new left and top. From 10,
    // 10, 110, 60, a request for x 30, y 10 and 50 by 50 goes through 30, 10, 130, 60 to 30, 10,
    // 80, 60.
    if (!(c.wp.flags & SWP_NOMOVE)) {
        c.newWindow = Offset(c.newWindow, c.wp.x - c.oldWindow.left, c.wp.y - c.oldWindow.top);
    }
    if (!(c.wp.flags & SWP_NOSIZE)) {
        // Clamped once more, since the handler could have written a negative size after the first
        // check.
        c.newWindow.right = c.newWindow.left + std::max(c.wp.cx, 0);
        c.newWindow.bottom = c.newWindow.top + std::max(c.wp.cy, 0);
    }
    c.sizeChanged = Width(c.newWindow) != Width(c.oldWindow) || Height(c.newWindow) != Height(c.oldWindow);
    if (!(c.wp.flags & SWP_NOZORDER)) {
        c.zChanged = ReorderLocked(*w, c.wp.hwndInsertAfter);
        // Owned windows live among the desktop's children, so following the owner concerns
        // top-level windows; SWP_NOOWNERZORDER leaves them in place.
        if (c.topLevel && !(c.wp.flags & SWP_NOOWNERZORDER)) {
            RaiseOwnedLocked(hwnd);
        }
    }
    return true;
}

// The new client area: the old one moved along, or what the window's WM_NCCALCSIZE makes of it when the
// size or the frame changed.
void CalcNewClient(HWND hwnd, PosChange& c) {
    c.newClient = Offset(c.oldClient, c.newWindow.left - c.oldWindow.left, c.newWindow.top - c.oldWindow.top);
    if (c.sizeChanged || (c.wp.flags & SWP_FRAMECHANGED)) {
        // The first rectangle goes in as the new window rectangle and comes back as the client
        // area. The other two are the old window and client rectangles.
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = c.newWindow;
        params.rgrc[1] = c.oldWindow;
        params.rgrc[2] = c.oldClient;
        // The handler gets a copy, so what it writes to the WINDOWPOS here does not alter the
        // running change.
        WINDOWPOS copy = c.wp;
        params.lppos = &copy;
        SendMessageW(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        c.newClient = params.rgrc[0];
        // A window smaller than its frame can come back with its edges crossed. Left 4 and right 2
        // become an empty width at 4 rather than a negative one.
        c.newClient.right = std::max(c.newClient.right, c.newClient.left);
        c.newClient.bottom = std::max(c.newClient.bottom, c.newClient.top);
    }
}

// What the change exposes of the parent and its other children, and what of the window must be painted
// again.
void InvalidateAfterPosChangeLocked(Window& w, const PosChange& c) {
    // The desktop counts as a visible parent, so top-level windows pass this test whatever
    // IsVisibleLocked says of it.
    bool parentVisible = IsVisibleLocked(w.parent) || w.parent == G().desktop;
    if (!(c.wp.flags & SWP_NOREDRAW) && parentVisible) {
        if (!c.topLevel) {
            // What the window no longer covers shows its parent and siblings again.
            Region exposed;
            // Old area minus new area. A child 100 wide that moves 30 to the right exposes a strip
            // 30 wide on its left; a hidden child exposes its whole old rectangle.
            if (c.wasVisible) {
                exposed.Set(c.oldWindow);
            }
            if (c.nowVisible) {
                exposed.Subtract(c.newWindow);
            }
            if (c.zChanged && c.nowVisible && OverlapsSiblingLocked(w)) {
                // Siblings it now covers or uncovers.
                exposed.Union(c.newWindow);
            }
            if (!exposed.Empty()) {
                if (Window* p = FindQuietLocked(w.parent)) {
                    Region rgn = exposed;
                    InvalidateLocked(*p, &rgn, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                }
            }
        }
        bool moved = c.newWindow.left != c.oldWindow.left || c.newWindow.top != c.oldWindow.top;
        if (c.nowVisible) {
            const UINT all = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;
            UINT clsStyle = w.cls ? w.cls->style : 0;
            // Everything is repainted when the window appears, when a child moves, when its class
            // asks for it on a change of width or height, or when the client area shifts within
            // the window. A move alone does not do this to a top-level window.
            bool redrawAll = !c.wasVisible || (moved && !c.topLevel) ||
                             ((clsStyle & CS_HREDRAW) && Width(c.newWindow) != Width(c.oldWindow)) ||
                             ((clsStyle & CS_VREDRAW) && Height(c.newWindow) != Height(c.oldWindow)) ||
                             (c.newClient.left - c.newWindow.left != c.oldClient.left - c.oldWindow.left) ||
                             (c.newClient.top - c.newWindow.top != c.oldClient.top - c.oldWindow.top);
            if (redrawAll) {
                InvalidateLocked(w, nullptr, all);
            } else if (c.sizeChanged || (c.wp.flags & SWP_FRAMECHANGED) || c.clientSized) {
                // Old pixels stay; only what the client area gained needs painting.
                Region gained(RECT{0, 0, Width(c.newClient), Height(c.newClient)});
                // In client coordinates: growing from 100 by 50 to 120 by 50 leaves the strip from
                // 100 to 120. A client area that shrinks gains nothing, and just the frame is
                // invalidated.
                gained.Subtract(RECT{0, 0, Width(c.oldClient), Height(c.oldClient)});
                if (!gained.Empty()) {
                    InvalidateLocked(w, &gained, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
                }
                InvalidateFrameLocked(w);
            }
        }
    }
}

// The window takes its new rectangles and visibility, and what they change is invalidated; false when the
// window went.
bool ApplyPosChange(HWND hwnd, PosChange& c) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return false;
    }
    // Measured from the result of WM_NCCALCSIZE, so the client area can change while the window
    // rectangle stays, as when just the frame changed.
    c.clientSized = Width(c.newClient) != Width(c.oldClient) || Height(c.newClient) != Height(c.oldClient);
    c.clientMoved = c.newClient.left != c.oldClient.left || c.newClient.top != c.oldClient.top;
    if (!c.clientSized) {
        c.wp.flags |= SWP_NOCLIENTSIZE;
    }
    if (!c.clientMoved) {
        c.wp.flags |= SWP_NOCLIENTMOVE;
    }
    w->rcWindow = c.newWindow;
    w->rcClient = c.newClient;
    if (c.wp.flags & SWP_SHOWWINDOW) {
        w->style |= WS_VISIBLE;
    }
    if (c.wp.flags & SWP_HIDEWINDOW) {
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        // A hidden window can no longer be under the pointer; ChangeShowState and EnableWindow
        // make the same call when they minimise or disable one.
        MouseUnreachableLocked(hwnd);
    }
    c.nowVisible = (w->style & WS_VISIBLE) != 0;
    if (c.sizeChanged || c.zChanged || c.wasVisible != c.nowVisible || !(c.wp.flags & SWP_NOMOVE)) {
        PointerSceneChangedLocked();
    }
    // The normal place follows the window just while it is in its normal state. ChangeShowState
    // sets the state flags before placing the window, so a maximised or minimised rectangle never
    // lands here.
    if (!w->minimized && !w->maximized) {
        w->normalRect = c.newWindow;
    }
    if (c.topLevel && c.sizeChanged) {
        ResizeSurfaceLocked(*w, c.wasVisible);
    }
    // Keep the update region inside the client area.
    RECT clientArea{0, 0, Width(c.newClient), Height(c.newClient)};
    w->update.Intersect(clientArea);

    // Comes after the update region was cut to the new client area, and after the new rectangles
    // and visibility were stored, which the overlap test reads.
    InvalidateAfterPosChangeLocked(*w, c);
    return true;
}

// The display learns of a top-level window's show state (`whenGone` for a window gone meanwhile).
void TellDisplayShowState(HWND hwnd, int whenGone) {
    int state = whenGone;
    {
        Lock lock = LockState();
        // The state is read from the window now, not taken from the change, because message
        // handlers may have altered it meanwhile.
        if (Window* w = FindQuietLocked(hwnd)) {
            state = ShowStateLocked(*w);
        }
    }
    Backend().WindowShown(hwnd, state);
    RendezvousUpdate();
}

// The display learns of a top-level window's new place and visibility; the activation leaves a window
// hidden, and comes to a top-level window shown.
void FollowPosChange(HWND hwnd, const PosChange& c) {
    // SettlePosRequest sets both flags when the rectangle asked for is the present one, so such a
    // call does not reach the backend. The frame functions at the end of the file tell it
    // themselves for that reason.
    if (c.topLevel && !(c.wp.flags & SWP_NOMOVE && c.wp.flags & SWP_NOSIZE)) {
        Backend().WindowMoved(hwnd, c.newWindow);
    }
    if (c.topLevel && c.wasVisible != c.nowVisible) {
        TellDisplayShowState(hwnd, SW_HIDE);
    }
    // Activation is passed on just when the hidden window holds it in this thread's queue.
    if (c.wasVisible && !c.nowVisible) {
        bool active = false;
        {
            Lock lock = LockState();
            active = CurrentQueueLocked().active == hwnd;
        }
        if (active) {
            ActivateOtherWindow(hwnd);
        }
    }
    if (c.topLevel && c.nowVisible && !(c.wp.flags & SWP_NOACTIVATE) && !(c.wp.flags & SWP_HIDEWINDOW)) {
        bool isActive = false;
        bool messageOnly = false;
        {
            Lock lock = LockState();
            isActive = CurrentQueueLocked().active == hwnd;
            Window* w = FindQuietLocked(hwnd);
            messageOnly = w && w->isMessageOnly;
        }
        // An already active window is left alone, and a message-only window is never activated by
        // being shown.
        if (!isActive && !messageOnly) {
            SetActiveInternal(hwnd, false, false);
        }
    }
}

} // namespace

// The steps share one PosChange and hold the state lock just within themselves, because messages
// go out between them. Any handler may destroy the window, so the later steps look it up again and
// end the call with FALSE if it went. Works on the calling thread's queue, so SetWindowPos first
// switches to the window's thread.
BOOL SetWindowPosInternal(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    PosChange c;
    c.wp = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
    if (!SettlePosRequest(hwnd, c)) {
        return FALSE;
    }
    // SWP_NOSENDCHANGING suppresses just this message; WM_WINDOWPOSCHANGED is still sent.
    if (!(c.wp.flags & SWP_NOSENDCHANGING)) {
        SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&c.wp));
    }
    if (!ReorderAndPlace(hwnd, c)) {
        return FALSE;
    }
    CalcNewClient(hwnd, c);
    if (!ApplyPosChange(hwnd, c)) {
        return FALSE;
    }
    // Done ahead of WM_WINDOWPOSCHANGED, whose handler may already draw at the new place.
    if (c.sizeChanged || c.zChanged || c.wasVisible != c.nowVisible || !(c.wp.flags & SWP_NOMOVE) ||
        (c.wp.flags & SWP_FRAMECHANGED)) {
        RefreshKeptDcs();
    }
    SendMessageW(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&c.wp));
    FollowPosChange(hwnd, c);
    return TRUE;
}

} // namespace display_detail

using namespace display_detail;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (IsForeignHandle(hwnd)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The arguments are captured by value, and the BOOL travels through the LRESULT that
    // RunOnWindowThread carries.
    return static_cast<BOOL>(RunOnWindowThread(hwnd, [=] {
        return static_cast<LRESULT>(SetWindowPosInternal(hwnd, insertAfter, x, y, cx, cy, flags));
    }));
}

// Leaves z-order and activation alone; a false repaint turns into SWP_NOREDRAW, which skips the
// invalidation.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

BOOL BringWindowToTop(HWND hwnd) {
    // Without SWP_NOACTIVATE a visible top-level window also becomes active, through
    // FollowPosChange.
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

namespace {
// Holds one entry per window, since DeferWindowPos merges repeated calls.
struct DeferInfo {
    std::vector<WINDOWPOS> entries;
};
// Guards the set of live handles, not the entries inside a DeferInfo.
std::mutex deferLock;
// A handle is the DeferInfo's address. Looking it up here first means a stale or foreign value is
// compared but not dereferenced.
std::set<DeferInfo*>& LiveDefers() {
    static std::set<DeferInfo*> live;
    return live;
}

// One of the window's rectangles, read under the state lock.
template <class RectOf>
BOOL ReadWindowRect(HWND hwnd, LPRECT rect, RectOf rectOf) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The callback runs with this lock held, so it must use the Locked helpers and send no
    // messages.
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    *rect = rectOf(*w);
    return TRUE;
}
} // namespace

HDWP BeginDeferWindowPos(int count) {
    if (count < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* info = new DeferInfo;
    // The count is just a size hint; the list grows if more windows are added.
    info->entries.reserve(static_cast<std::size_t>(count));
    std::lock_guard<std::mutex> guard(deferLock);
    LiveDefers().insert(info);
    return reinterpret_cast<HDWP>(info);
}

HDWP DeferWindowPos(HDWP handle, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    auto* info = reinterpret_cast<DeferInfo*>(handle);
    {
        std::lock_guard<std::mutex> guard(deferLock);
        if (!LiveDefers().count(info)) {
            SetLastError(ERROR_INVALID_DWP_HANDLE);
            return nullptr;
        }
    }
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    for (WINDOWPOS& entry : info->entries) {
        if (entry.hwnd == hwnd) {
            // A later call for the same window merges into the earlier one.
            if (!(flags & SWP_NOMOVE)) {
                entry.x = x;
                entry.y = y;
                entry.flags &= ~static_cast<UINT>(SWP_NOMOVE);
            }
            if (!(flags & SWP_NOSIZE)) {
                entry.cx = cx;
                entry.cy = cy;
                entry.flags &= ~static_cast<UINT>(SWP_NOSIZE);
            }
            if (!(flags & SWP_NOZORDER)) {
                entry.hwndInsertAfter = insertAfter;
                entry.flags &= ~static_cast<UINT>(SWP_NOZORDER);
            }
            // These three flags add up over the calls; the entry's other flags stay those of the
            // first call.
            entry.flags |= flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED);
            return handle;
        }
    }
    info->entries.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
    return handle;
}

BOOL EndDeferWindowPos(HDWP handle) {
    auto* info = reinterpret_cast<DeferInfo*>(handle);
    {
        std::lock_guard<std::mutex> guard(deferLock);
        // Erasing claims the handle under the lock, so a second call with it fails here and the
        // object is deleted once.
        if (!LiveDefers().erase(info)) {
            SetLastError(ERROR_INVALID_DWP_HANDLE);
            return FALSE;
        }
    }
    BOOL ok = TRUE;
    // Applied in the order the windows were first added. A failure does not stop the rest, but
    // makes the final answer FALSE.
    for (const WINDOWPOS& e : info->entries) {
        if (!SetWindowPos(e.hwnd, e.hwndInsertAfter, e.x, e.y, e.cx, e.cy, e.flags)) {
            ok = FALSE;
        }
    }
    delete info;
    return ok;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    // The stored rectangle is not handed out as it is; the helper gives it in screen coordinates.
    return ReadWindowRect(hwnd, rect, [](const Window& w) { return WindowRectScreenLocked(w); });
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    return ReadWindowRect(hwnd, rect, [](const Window& w) {
        // Starts at 0, 0, so right and bottom are the width and height.
        return RECT{0, 0, Width(w.rcClient), Height(w.rcClient)};
    });
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    if (!point) {
        return FALSE;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    // With the client origin at 100, 50 on the screen, the client point 5, 5 becomes 105, 55.
    // ScreenToClient subtracts the same origin.
    POINT o = ClientOriginScreenLocked(*w);
    point->x += o.x;
    point->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!point) {
        return FALSE;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    POINT o = ClientOriginScreenLocked(*w);
    point->x -= o.x;
    point->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    Lock lock = LockState();
    POINT a{0, 0};
    POINT b{0, 0};
    // Null and the desktop both stand for screen coordinates, with origin 0, 0. Both windows are
    // resolved before any point is touched, so a bad handle changes nothing.
    if (from && from != G().desktop) {
        Window* w = FindLocked(from);
        if (!w) {
            return 0;
        }
        a = ClientOriginScreenLocked(*w);
    }
    if (to && to != G().desktop) {
        Window* w = FindLocked(to);
        if (!w) {
            return 0;
        }
        b = ClientOriginScreenLocked(*w);
    }
    // From an origin of 100, 50 to one of 30, 20 the offset is 70, 30, so the point 1, 1 becomes
    // 71, 31.
    int dx = a.x - b.x;
    int dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Windows with the same origin rightly give 0, so the cleared error tells that apart from a
    // failure.
    SetLastError(ERROR_SUCCESS);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if ((style & (WS_DLGFRAME | WS_THICKFRAME)) || (exStyle & WS_EX_DLGMODALFRAME)) {
        exStyle |= WS_EX_WINDOWEDGE;
    }
    // Scroll bars and the minimised or maximised state are left out, so the result is for the
    // plain window without them.
    style &= ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL | WS_MINIMIZE | WS_MAXIMIZE);
    // A window the window manager frames gets the manager's frame, once its widths are known: a window
    // sized from its client area (a dialog from its template, a frame around its view) then gets that area.
    RECT desktop{};
    const bool framed = ExpectedDesktopFrame(style, exStyle, (exStyle & WS_EX_DLGMODALFRAME) != 0, &desktop);
    // The frame is measured on a large trial window, big enough to keep a client area inside. A
    // client area of 4, 30, 9996, 9996 means that rect grows by 4 on the left, right and bottom
    // and by 30 on top.
    RECT probe{0, 0, 10000, 10000};
    RECT client = CalcClientFromWindow(style, exStyle, menu ? GetSystemMetrics(SM_CYMENU) : 0, probe, false,
                                       framed ? &desktop : nullptr);
    rect->left -= client.left - probe.left;
    rect->top -= client.top - probe.top;
    rect->right += probe.right - client.right;
    rect->bottom += probe.bottom - client.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) {
    return AdjustWindowRectEx(rect, style, menu, 0);
}

BOOL IsWindowVisible(HWND hwnd) {
    Lock lock = LockState();
    return IsVisibleLocked(hwnd);
}

BOOL IsIconic(HWND hwnd) {
    if (IsForeignHandle(hwnd)) {
        std::int64_t answer = 0;
        // A request that fails counts as not minimised.
        return ForeignRequest(hwnd, "iconic", answer) && answer != 0;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    return w && w->minimized;
}

BOOL IsZoomed(HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    return w && w->maximized;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    return w && !(w->style & WS_DISABLED);
}

namespace {

// What ShowWindowInternal makes of its command, as its steps work it out.
enum class StateChange { Keep, Minimize, Maximize, Restore };
struct ShowChange {
    bool wasVisible = false;
    bool topLevel = false;
    bool minimized = false;
    bool maximized = false;
    bool restoreMax = false;
    bool child = false;
    UINT swp = 0;
    StateChange change = StateChange::Keep;
    bool show = true;
    bool activate = false;
    // Filled in by ChangeShowState. When the state is kept it stays zero, and SWP_NOSIZE with
    // SWP_NOMOVE keeps it from being used.
    RECT target{};
};

// The window's change of state and the SetWindowPos flags of the command; false when there is nothing to
// do (hiding a hidden window) or the command is unknown (the error set).
bool ReadShowCommand(int cmd, ShowChange& c) {
    // Just top-level windows can be activated; the commands that must not activate clear this
    // below.
    c.activate = c.topLevel;
    switch (cmd) {
    case SW_HIDE:
        if (!c.wasVisible) {
            return false;
        }
        c.show = false;
        c.activate = false;
        c.swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
        // An already minimised window needs no change of state, so neither the hooks nor the
        // stored state are touched.
        c.change = c.minimized ? StateChange::Keep : StateChange::Minimize;
        c.activate = false;
        c.swp = SWP_SHOWWINDOW | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINIMIZED:
        c.change = c.minimized ? StateChange::Keep : StateChange::Minimize;
        c.swp = SWP_SHOWWINDOW;
        break;
    case SW_SHOWMAXIMIZED:
        c.change = c.maximized ? StateChange::Keep : StateChange::Maximize;
        c.swp = SWP_SHOWWINDOW;
        break;
    case SW_SHOWNA:
        c.activate = false;
        c.swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
        break;
    case SW_SHOW:
        c.swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
        break;
    case SW_SHOWNOACTIVATE:
        // Differs from SW_SHOWNORMAL in this alone, then shares its restoring code.
        c.activate = false;
        [[fallthrough]];
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
    case SW_RESTORE:
        // A window in its normal state keeps it and is merely shown where it is.
        if (c.minimized || c.maximized) {
            c.change = StateChange::Restore;
        }
        c.swp = SWP_SHOWWINDOW | (c.activate ? 0u : static_cast<UINT>(SWP_NOACTIVATE));
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // This covers children too, whose activate is false from the start, so showing a child does
    // not raise it among its siblings.
    if (!c.activate) {
        c.swp |= SWP_NOACTIVATE | SWP_NOZORDER;
    }
    if (c.change == StateChange::Keep) {
        c.swp |= SWP_NOSIZE | SWP_NOMOVE; // already in that state: shown where it is
    }
    return true;
}

// The window minimised, maximised or restored, where the hooks and the window (WM_QUERYOPEN) let it be,
// with the rectangle it goes to; ShowWindow's answer when the change ends there.
std::optional<BOOL> ChangeShowState(HWND hwnd, ShowChange& c) {
    int hookCmd = c.change == StateChange::Minimize
                      ? SW_MINIMIZE
                      : (c.change == StateChange::Maximize ? SW_MAXIMIZE : SW_RESTORE);
    // A nonzero answer from the hook stops the change before any state was touched.
    if (HasHooks(WH_CBT) && CallHooks(WH_CBT, HCBT_MINMAX, reinterpret_cast<WPARAM>(hwnd), hookCmd)) {
        return c.wasVisible;
    }
    // Asked just when a minimised window is about to leave that state; an answer of 0 keeps it
    // minimised.
    if (c.minimized && c.change != StateChange::Minimize && !SendMessageW(hwnd, WM_QUERYOPEN, 0, 0)) {
        return c.wasVisible;
    }
    MINMAXINFO mmi{};
    // A window that was maximised when it was minimised goes back to maximised, not to its normal
    // place.
    bool wantMax = c.change == StateChange::Maximize ||
                   (c.change == StateChange::Restore && c.minimized && c.restoreMax);
    if (wantMax) {
        // Sends a message, so it has to come before the lock below is taken.
        mmi = MinMaxInfo(hwnd);
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    // Saved just on leaving the normal state. A maximised window that is then minimised keeps the
    // place from before it was maximised.
    if (!w->minimized && !w->maximized) {
        w->normalRect = w->rcWindow;
    }
    if (c.change == StateChange::Minimize) {
        // Has to be read before maximized is cleared two lines down, or the later restore would
        // lose it.
        w->restoreMaximized = w->maximized;
        w->minimized = true;
        w->maximized = false;
        w->style = (w->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        MouseUnreachableLocked(hwnd);
        POINT pos = w->minPos;
        // A minPos of -1, -1 counts as not set. A top-level window is then parked at -32000,
        // -32000, out of sight, and a child goes to its parent's corner.
        if (pos.x == -1 && pos.y == -1) {
            pos = c.child ? POINT{0, 0} : POINT{-32000, -32000};
        }
        c.target = RECT{pos.x, pos.y, pos.x + GetSystemMetrics(SM_CXMINIMIZED),
                        pos.y + GetSystemMetrics(SM_CYMINIMIZED)};
    } else if (wantMax) {
        w->minimized = false;
        w->maximized = true;
        w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        POINT pos = mmi.ptMaxPosition;
        c.target = RECT{pos.x, pos.y, pos.x + mmi.ptMaxSize.x, pos.y + mmi.ptMaxSize.y};
        w->maxPos = pos;
    } else {
        w->minimized = false;
        w->maximized = false;
        w->restoreMaximized = false;
        w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
        c.target = w->normalRect;
    }
    c.swp &= ~static_cast<UINT>(SWP_NOSIZE | SWP_NOMOVE);
    // SWP_FRAMECHANGED has WM_NCCALCSIZE sent even if the new rectangle is the size of the old
    // one, as the frame may differ between states.
    c.swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
    return std::nullopt;
}

// The focus leaves a window that goes out of sight.
void FocusOutOfHidden(HWND hwnd, bool child) {
    bool focusInside = false;
    HWND parent = nullptr;
    {
        Lock lock = LockState();
        ThreadQueue& q = CurrentQueueLocked();
        // Focus on a descendant counts as well, since it goes out of sight with the window.
        focusInside = q.focus && (q.focus == hwnd || IsDescendantLocked(hwnd, q.focus));
        Window* w = FindQuietLocked(hwnd);
        // A child hands the focus to its parent; a top-level window, or a child of the desktop,
        // leaves it with nobody.
        parent = w && child && w->parent != G().desktop ? w->parent : nullptr;
    }
    if (focusInside) {
        SetFocus(parent);
    }
}

// After the window was placed: a minimised window gives up the focus and the activation, a top-level
// window shown active takes the focus when nothing has it.
void SettleFocusAfterShow(HWND hwnd, int cmd, const ShowChange& c) {
    if (c.change == StateChange::Minimize) {
        bool active = false;
        bool focusInside = false;
        {
            Lock lock = LockState();
            ThreadQueue& q = CurrentQueueLocked();
            active = q.active == hwnd;
            focusInside = q.focus && (q.focus == hwnd || IsDescendantLocked(hwnd, q.focus));
        }
        if (focusInside) {
            SetFocus(nullptr);
        }
        // SW_SHOWMINIMIZED is the one minimising command that lets the window stay active.
        if (active && cmd != SW_SHOWMINIMIZED) {
            ActivateOtherWindow(hwnd);
        }
    } else if (c.show && c.topLevel) {
        bool needFocus = false;
        {
            Lock lock = LockState();
            ThreadQueue& q = CurrentQueueLocked();
            Window* w = FindQuietLocked(hwnd);
            // Focus is given just when nothing has it, so a choice the window made while being
            // activated stands.
            needFocus = w && !w->minimized && q.active == hwnd && !q.focus;
        }
        if (needFocus) {
            SetFocus(hwnd);
        }
    }
}

// Answers whether the window was visible before, not whether the command worked. Must run on the
// window's own thread, which ShowWindow arranges. The checks with IsWindow follow calls that send
// messages, since a handler may destroy the window.
BOOL ShowWindowInternal(HWND hwnd, int cmd) {
    ShowChange c;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        c.wasVisible = (w->style & WS_VISIBLE) != 0;
        c.topLevel = IsTopLevelLocked(*w);
        c.minimized = w->minimized;
        c.maximized = w->maximized;
        c.restoreMax = w->restoreMaximized;
        c.child = (w->style & WS_CHILD) != 0;
    }
    // FALSE is also the right answer for hiding a hidden window, which was not visible before.
    if (!ReadShowCommand(cmd, c)) {
        return FALSE;
    }
    if (c.change != StateChange::Keep) {
        if (const std::optional<BOOL> answer = ChangeShowState(hwnd, c)) {
            return *answer;
        }
    }
    if (c.show != c.wasVisible) {
        SendMessageW(hwnd, WM_SHOWWINDOW, c.show ? TRUE : FALSE, 0);
    }
    if (!IsWindow(hwnd)) {
        return c.wasVisible;
    }
    // The focus moves while the window is still visible, before SetWindowPosInternal clears
    // WS_VISIBLE.
    if (!c.show) {
        FocusOutOfHidden(hwnd, c.child);
    }
    SetWindowPosInternal(hwnd, HWND_TOP, c.target.left, c.target.top, c.target.right - c.target.left,
                         c.target.bottom - c.target.top, c.swp);
    if (!IsWindow(hwnd)) {
        return c.wasVisible;
    }
    SettleFocusAfterShow(hwnd, cmd, c);
    // FollowPosChange reports the show state just when visibility changes. A visible window that
    // is maximised, say, stays visible, so its new state is reported here.
    if (c.topLevel && c.change != StateChange::Keep && c.wasVisible && c.show) {
        TellDisplayShowState(hwnd, SW_SHOWNORMAL);
    }
    return c.wasVisible;
}

} // namespace

BOOL ShowWindow(HWND hwnd, int cmd) {
    if (IsForeignHandle(hwnd)) {
        std::int64_t answer = 0;
        // The command travels as text, so SW_MINIMIZE (6) is sent as "show 6".
        return ForeignRequest(hwnd, "show " + std::to_string(cmd), answer) && answer != 0;
    }
    return static_cast<BOOL>(
        RunOnWindowThread(hwnd, [=] { return static_cast<LRESULT>(ShowWindowInternal(hwnd, cmd)); }));
}

BOOL ShowOwnedPopups(HWND owner, BOOL show) {
    std::vector<HWND> owned;
    {
        Lock lock = LockState();
        if (!FindLocked(owner)) {
            return FALSE;
        }
        // The handles are collected first and the messages sent after the lock ends, as a handler
        // may change the desktop's child list. Popups owned by another owned window are not
        // included.
        for (HWND top : FindQuietLocked(G().desktop)->children) {
            Window* t = FindQuietLocked(top);
            if (t && t->owner == owner && (t->style & WS_POPUP)) {
                owned.push_back(top);
            }
        }
    }
    for (HWND popup : owned) {
        if (show) {
            if (!IsWindowVisible(popup)) {
                SendMessageW(popup, WM_SHOWWINDOW, TRUE, SW_PARENTOPENING);
                SetWindowPos(popup, nullptr, 0, 0, 0, 0,
                             SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
        } else if (IsWindowVisible(popup)) {
            SendMessageW(popup, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
            SetWindowPos(popup, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return TRUE;
}

BOOL OpenIcon(HWND hwnd) {
    if (!IsIconic(hwnd)) {
        // A window that is not minimised needs nothing and still counts as success; an invalid
        // handle gives FALSE.
        return IsWindow(hwnd);
    }
    ShowWindow(hwnd, SW_SHOWNORMAL);
    return TRUE;
}

BOOL CloseWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The window is minimised, not destroyed.
    ShowWindow(hwnd, SW_MINIMIZE);
    return TRUE;
}

// Answers whether the window was disabled before the call. Messages go out only when the state
// really changes, so enabling an enabled window is silent.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable && wasDisabled) {
            w->style &= ~static_cast<DWORD>(WS_DISABLED);
            PointerSceneChangedLocked();
        }
    }
    if (enable && wasDisabled) {
        SendMessageW(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so it can end a drag or a menu before it loses
        // input.
        SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
        bool dropFocus = false;
        bool dropCapture = false;
        {
            Lock lock = LockState();
            Window* w = FindLocked(hwnd);
            if (!w) {
                return FALSE;
            }
            w->style |= WS_DISABLED;
            dropFocus = CurrentQueueLocked().focus == hwnd;
            // A disabled window takes no mouse input, so it would never learn that the pointer left it: a
            // window tracking the mouse in it (a flat toolbar's lit button) is told it left now.
            MouseUnreachableLocked(hwnd);
            PointerSceneChangedLocked();
            HWND cap = G().capture;
            // Capture held by a descendant is dropped too, whereas the focus test above looks at
            // the window itself.
            dropCapture = cap && (cap == hwnd || IsDescendantLocked(hwnd, cap));
        }
        if (dropFocus) {
            SetFocus(nullptr);
        }
        if (dropCapture) {
            ReleaseCapture();
        }
        SendMessageW(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled;
}

BOOL FlashWindow(HWND hwnd, BOOL invert) {
    bool previous = false;
    bool next = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        previous = w->ncActive;
        // Inverting toggles the caption's present look. Without it the caption returns to what the
        // activation says, which ends a flash.
        next = invert ? !w->ncActive : (CurrentQueueLocked().active == hwnd);
        w->flashed = invert != FALSE;
    }
    SendMessageW(hwnd, WM_NCACTIVATE, next ? TRUE : FALSE, 0);
    Backend().WindowFlashed(hwnd, invert != FALSE);
    return previous;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    if (!placement) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    placement->length = sizeof(WINDOWPLACEMENT);
    // Reported just while minimised, when it tells where a restore would lead.
    placement->flags = w->minimized && w->restoreMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : (w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
    placement->ptMinPosition = w->minPos;
    placement->ptMaxPosition = w->maxPos;
    // In the normal state the live rectangle is the normal place; otherwise the remembered one is
    // given.
    placement->rcNormalPosition = (w->minimized || w->maximized) ? w->normalRect : w->rcWindow;
    return TRUE;
}

namespace {

// A top-level window's normal place wholly off the work area (stored for a screen that is gone, or edited)
// moves onto it, as near the stored place as its size allows: the user could not reach it otherwise.
RECT NormalPlaceOnScreen(HWND hwnd, const RECT& rc) {
    // A child's rectangle is not compared with the work area and comes back as given.
    if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) {
        return rc;
    }
    const RECT area = Backend().WorkArea();
    // Any overlap, even one pixel, leaves the place alone.
    if (rc.left < area.right && rc.right > area.left && rc.top < area.bottom && rc.bottom > area.top) {
        return rc;
    }
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    // On an area from 0 to 1920, a window 800 wide stored at 3000 moves to 1120. One 2000 wide
    // would get -80, and the outer max brings it to 0, so the left edge stays reachable.
    const LONG left = std::max(area.left, std::min(rc.left, area.right - width));
    const LONG top = std::max(area.top, std::min(rc.top, area.bottom - height));
    return RECT{left, top, left + width, top + height};
}

} // namespace

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    if (!placement || placement->length != sizeof(WINDOWPLACEMENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Worked out before the lock is taken, because the helper calls GetWindowLongW, which takes it
    // itself.
    const RECT rc = NormalPlaceOnScreen(hwnd, placement->rcNormalPosition);
    bool normal = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        w->normalRect = rc;
        // The minimised position changes only with this flag, the maximised one below on every
        // call.
        if (placement->flags & WPF_SETMINPOSITION) {
            w->minPos = placement->ptMinPosition;
        }
        w->maxPos = placement->ptMaxPosition;
        normal = !w->minimized && !w->maximized;
    }
    // A minimised or maximised window is not moved now; the stored rectangle serves when it is
    // restored.
    if (normal) {
        SetWindowPos(hwnd, nullptr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, static_cast<int>(placement->showCmd));
    // Set after ShowWindow, because minimising overwrites restoreMaximized with the window's state
    // at that moment.
    if (placement->flags & WPF_RESTORETOMAXIMIZED) {
        Lock lock = LockState();
        if (Window* w = FindQuietLocked(hwnd); w && w->minimized) {
            w->restoreMaximized = true;
        }
    }
    return TRUE;
}

namespace {
constexpr const char16_t* kDisplayOwnFrameProp = u"Doliva.OwnFrame";
} // namespace

BOOL DisplaySetOwnFrame(HWND hwnd, BOOL own) {
    if (!IsWindow(hwnd) || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
        return FALSE;
    }
    if (own) {
        // The value just has to be non-null, as DisplayHasOwnFrame tests for that. The property
        // and the ownFrame field below are changed together.
        SetPropW(hwnd, kDisplayOwnFrameProp, reinterpret_cast<HANDLE>(1));
    } else {
        RemovePropW(hwnd, kDisplayOwnFrameProp);
    }
    bool desktopFrame = false;
    {
        Lock lock = LockState();
        if (Window* w = FindLocked(hwnd)) {
            w->ownFrame = own != FALSE;
            desktopFrame = w->desktopFrame.has_value();
        }
    }
    // Without a recorded desktop frame there is no non-client area to exchange, so the
    // recalculation is skipped.
    if (desktopFrame) {
        // The non-client area changes from the window manager's frame to the layer's own, or back, within
        // the same rectangle.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // The backend shows the window anew, with or without the desktop's frame around it.
    RECT window{};
    GetWindowRect(hwnd, &window);
    // Told directly, because a SetWindowPos that neither moves nor sizes does not report to the
    // backend.
    Backend().WindowMoved(hwnd, window);
    return TRUE;
}

BOOL DisplayHasOwnFrame(HWND hwnd) {
    return GetPropW(hwnd, kDisplayOwnFrameProp) != nullptr;
}

BOOL DisplayGetDesktopFrame(HWND hwnd, RECT* frame) {
    Lock lock = LockState();
    const Window* w = FindQuietLocked(hwnd);
    const RECT* desktop = w ? DesktopFrameLocked(*w) : nullptr;
    // A null frame pointer is allowed and makes this a plain question whether there is one.
    if (desktop && frame) {
        *frame = *desktop;
    }
    return desktop != nullptr;
}

// A null frame removes the recorded one, and a null place keeps the window's present rectangle.
BOOL DisplaySetDesktopFrame(HWND hwnd, const RECT* frame, const RECT* place) {
    RECT before{};
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w || !IsTopLevelLocked(*w)) {
            return FALSE;
        }
        before = w->rcWindow;
        // Two absent frames count as the same, as do two with equal widths.
        const bool same = frame ? w->desktopFrame && EqualRect(&*w->desktopFrame, frame) : !w->desktopFrame;
        if (same && (!place || EqualRect(place, &before))) {
            // The frame the window took at its creation, from the others of its kind: nothing changes, and
            // the native window stays as it is (the manager may have moved it meanwhile, maximising it say).
            return TRUE;
        }
        // Stored before SetWindowPos, whose SWP_FRAMECHANGED then recalculates the client area
        // with the new frame in place.
        w->desktopFrame = frame ? std::optional<RECT>(*frame) : std::nullopt;
    }
    const RECT window = place ? *place : before;
    SetWindowPos(hwnd, nullptr, window.left, window.top, Width(window), Height(window),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (EqualRect(&before, &window)) {
        // The rectangle stayed, the native window's inside did not: the backend hears of it all the same.
        Backend().WindowMoved(hwnd, window);
    }
    return TRUE;
}
