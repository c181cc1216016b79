// Standard scroll bars: their state, geometry, classic drawing and the mouse tracking loop.
#include "platform/display/DisplayInternal.h"

#include "platform/base/MulDiv.h"
#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace display_detail {
namespace {

// The id that the tracking loop compares with wParam to tell its own timer from others on the
// capture window.
constexpr UINT_PTR kScrollTimer = 0xFFFE;
// The wait before a held arrow or page area first repeats; later repeats follow at kRepeat.
constexpr UINT kFirstRepeat = 200;
constexpr UINT kRepeat = 50;
// Lower limit, in pixels, for a thumb sized from the page; a bar without a page takes the system's
// thumb size instead.
constexpr int kMinThumb = 8;

// The last position that still shows a full page: 0 to 99 with a page of 10 gives 99 - 9 = 90.
// Pages of 0 and 1 both give nMax.
int PosMax(const SCROLLINFO& info) {
    return info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
}

bool Scrollable(const ScrollBarState& s) {
    if (s.max <= s.min) {
        return false;
    }
    // For 0 to 99, a page of 99 still leaves positions 0 and 1, while a page of 100 shows
    // everything. The subtraction is done in long long because max - min can exceed an int.
    return s.page == 0 || static_cast<long long>(s.page) <= static_cast<long long>(s.max) - s.min;
}

// The page is cut first, because the highest position depends on it: for 0 to 99 a page of 200
// becomes 100, and the position can then only be 0. With max below min the page becomes 0 and the
// position min.
void Clamp(ScrollBarState& s) {
    long long range = static_cast<long long>(s.max) - s.min + 1;
    if (range < 0) {
        range = 0;
    }
    if (static_cast<long long>(s.page) > range) {
        s.page = static_cast<UINT>(range);
    }
    int posMax = s.max - std::max(static_cast<int>(s.page) - 1, 0);
    s.pos = std::max(s.min, std::min(s.pos, std::max(posMax, s.min)));
}

SCROLLINFO InfoOf(const ScrollBarState& s) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    info.nMin = s.min;
    info.nMax = s.max;
    info.nPage = s.page;
    info.nPos = s.pos;
    // Outside a thumb drag the track position is simply the position, so a reader of SIF_TRACKPOS
    // never sees the value left by an earlier drag.
    info.nTrackPos = s.tracking ? s.trackPos : s.pos;
    return info;
}

// The bitmap has one bit per pixel, so the brush takes its two colours from the text and
// background colours of the DC it is used with. The bitmap is handed back because the caller must
// delete it as well as the brush.
HBRUSH TrackBrush(HBITMAP& bitmap) {
    static const WORD pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    bitmap = CreateBitmap(8, 8, 1, 1, pattern);
    return CreatePatternBrush(bitmap);
}

void RedrawBar(HWND hwnd, int bar) {
    NcGeometry g = WindowNc(hwnd, false);
    const RECT& rc = bar == SB_VERT ? g.vscroll : g.hscroll;
    // An empty rectangle means the window has no such bar at present. `bar` only decides whether
    // to draw at all; the call below repaints both bars.
    if (IsRectEmpty(&rc) || !IsWindowVisible(hwnd)) {
        return;
    }
    HDC dc = GetWindowDC(hwnd);
    if (!dc) {
        return;
    }
    DrawWindowScrollBars(hwnd, dc);
    ReleaseDC(hwnd, dc);
}

// Keeps SB_CTL and SB_BOTH out of functions that use `bar` as an index into the window's two bar
// states.
bool ValidBar(int bar) {
    return bar == SB_HORZ || bar == SB_VERT;
}

// The next message of a scroll bar drag that the message filter leaves alone; false once the drag ends: the
// capture is gone, the button is up (released set) or the loop is quitting (the quit posted again).
bool NextDragMessage(HWND capture, MSG& msg, bool& released) {
    // The capture is checked again before each message, so a handler that takes it away during
    // dispatch or a notification ends the drag.
    while (GetCapture() == capture) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            // GetMessageW has consumed the WM_QUIT; posting it again lets the message loop outside
            // the drag end as well.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (CallMsgFilterW(&msg, MSGF_SCROLLBAR)) {
            continue;
        }
        if (msg.message == WM_LBUTTONUP) {
            released = true;
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

// Copies both bar states under the lock and paints from the copies once it is released, so no
// drawing call runs with the window state locked.
void DrawWindowScrollBars(HWND hwnd, HDC dc) {
    NcGeometry g = WindowNc(hwnd, false);
    ScrollBarState bars[2];
    bool enabled = true;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w) {
            return;
        }
        bars[0] = w->bars[0];
        bars[1] = w->bars[1];
        enabled = !(w->style & WS_DISABLED);
    }
    for (int bar : {SB_HORZ, SB_VERT}) {
        const RECT& rc = bar == SB_VERT ? g.vscroll : g.hscroll;
        if (IsRectEmpty(&rc)) {
            continue;
        }
        const ScrollBarState& s = bars[bar];
        SCROLLINFO info = InfoOf(s);
        // During a thumb drag the thumb is drawn where the mouse holds it, although the stored
        // position changes only when the program sets it.
        ScrollBarPaint(dc, &rc, bar == SB_VERT, &info, s.tracking ? s.trackPos : s.pos, s.disabled,
                       enabled ? TRUE : FALSE, s.pressedPart);
    }
}

// Binds the tracking loop, which the scroll-bar control shares, to a window's own bar. The
// callbacks capture the handle and look the window up on each call, because a notification handler
// may destroy it while the loop runs.
void ScrollBarTrack(HWND hwnd, int bar, POINT screen) {
    ScrollBarTracking t;
    t.captureWindow = hwnd;
    t.notifyWindow = hwnd;
    t.control = nullptr;
    t.vertical = bar == SB_VERT;
    t.barRectScreen = [hwnd, bar] {
        NcGeometry g = WindowNc(hwnd, true);
        return bar == SB_VERT ? g.vscroll : g.hscroll;
    };
    t.info = [hwnd, bar] {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        // For a window that is gone the zeroed info has an empty range, so the geometry has no
        // thumb and hits on the track answer SBP_NONE.
        return w ? InfoOf(w->bars[bar]) : SCROLLINFO{};
    };
    t.disabledArrows = [hwnd, bar] {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        return w ? w->bars[bar].disabled : static_cast<UINT>(ESB_DISABLE_BOTH);
    };
    t.show = [hwnd, bar](int pressed, int trackPos, BOOL tracking) {
        {
            Lock lock = LockState();
            Window* w = FindQuietLocked(hwnd);
            if (!w) {
                return;
            }
            w->bars[bar].pressedPart = pressed;
            w->bars[bar].tracking = tracking != FALSE;
            // Arrow and page presses, and the end of a drag, pass a dummy 0 here, which must not
            // overwrite the track position.
            if (tracking) {
                w->bars[bar].trackPos = trackPos;
            }
        }
        // Outside the scope above, because drawing takes the state lock itself.
        RedrawBar(hwnd, bar);
    };
    ScrollBarTrackLoop(t, screen);
}

} // namespace display_detail

using namespace display_detail;

// Lays the arrows at both ends and divides the track between them into page-up area, thumb and
// page-down area. Example: a vertical bar from 0 to 200 with 16-pixel arrows has a track from 16
// to 184, length 168. With range 0 to 99, page 10 and position 45, the thumb is 168 * 10 / 100 =
// 16 long and starts at 16 + 45 * 152 / 90 = 92, so the page-down area begins at 108.
void ScrollBarCalcGeometry(const RECT* bar, BOOL vertical, const SCROLLINFO* info, int pos,
                           ScrollBarGeometry* out) {
    if (!bar || !info || !out) {
        return;
    }
    *out = ScrollBarGeometry{};
    RECT rc = *bar;
    int length = vertical ? Height(rc) : Width(rc);
    int thickness = vertical ? Width(rc) : Height(rc);
    // In a bar too short for both, the arrows share the length and never overlap: 20 pixels give
    // 10 each.
    int arrow =
        std::min(vertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
    (void)thickness;
    if (vertical) {
        out->lineUp = RECT{rc.left, rc.top, rc.right, rc.top + arrow};
        out->lineDown = RECT{rc.left, rc.bottom - arrow, rc.right, rc.bottom};
    } else {
        out->lineUp = RECT{rc.left, rc.top, rc.left + arrow, rc.bottom};
        out->lineDown = RECT{rc.right - arrow, rc.top, rc.right, rc.bottom};
    }
    int trackStart = (vertical ? rc.top : rc.left) + arrow;
    int trackEnd = (vertical ? rc.bottom : rc.right) - arrow;
    int trackLen = std::max(trackEnd - trackStart, 0);
    long long range = static_cast<long long>(info->nMax) - info->nMin;
    int thumbLen = 0;
    if (range > 0) {
        if (info->nPage == 0) {
            thumbLen = vertical ? GetSystemMetrics(SM_CYVTHUMB) : GetSystemMetrics(SM_CXHTHUMB);
        } else {
            // The thumb takes the share of the track that the page has of the whole range, which
            // counts both ends (range + 1). The product is formed in long long, as a large page
            // would overflow an int.
            thumbLen = static_cast<int>(static_cast<long long>(trackLen) * info->nPage / (range + 1));
            thumbLen = std::max(thumbLen, kMinThumb);
        }
    }
    bool scrollable = range > 0 && (info->nPage == 0 || static_cast<long long>(info->nPage) <= range);
    // Without a thumb the whole track is handed out as pageUp. Painting fills it in one piece, and
    // ScrollBarHitTest ignores it because thumbShown is FALSE.
    if (!scrollable || thumbLen == 0 || thumbLen > trackLen) {
        if (vertical) {
            out->pageUp = RECT{rc.left, trackStart, rc.right, trackStart + trackLen};
        } else {
            out->pageUp = RECT{trackStart, rc.top, trackStart + trackLen, rc.bottom};
        }
        out->pageDown = RECT{};
        out->thumb = RECT{};
        out->thumbShown = FALSE;
        return;
    }
    int posMax = PosMax(*info);
    int span = posMax - info->nMin;
    int clamped = std::max(info->nMin, std::min(pos, posMax));
    // The thumb's leading edge travels only trackLen - thumbLen pixels, so at posMax its far edge
    // meets the end of the track.
    int thumbStart = trackStart + (span > 0 ? MulDiv(clamped - info->nMin, trackLen - thumbLen, span) : 0);
    if (vertical) {
        out->pageUp = RECT{rc.left, trackStart, rc.right, thumbStart};
        out->thumb = RECT{rc.left, thumbStart, rc.right, thumbStart + thumbLen};
        out->pageDown = RECT{rc.left, thumbStart + thumbLen, rc.right, trackStart + trackLen};
    } else {
        out->pageUp = RECT{trackStart, rc.top, thumbStart, rc.bottom};
        out->thumb = RECT{thumbStart, rc.top, thumbStart + thumbLen, rc.bottom};
        out->pageDown = RECT{thumbStart + thumbLen, rc.top, trackStart + trackLen, rc.bottom};
    }
    out->thumbShown = TRUE;
}

// PtInRect leaves out the right and bottom edges, so neighbouring parts never both claim a pixel.
// The page areas count only with a thumb shown: on a bar that cannot scroll, a click on the track
// hits nothing and starts no tracking.
int ScrollBarHitTest(const ScrollBarGeometry* g, BOOL, POINT pt) {
    if (!g) {
        return SBP_NONE;
    }
    if (PtInRect(&g->lineUp, pt)) {
        return SBP_LINEUP;
    }
    if (PtInRect(&g->lineDown, pt)) {
        return SBP_LINEDOWN;
    }
    if (g->thumbShown && PtInRect(&g->thumb, pt)) {
        return SBP_THUMB;
    }
    if (g->thumbShown && PtInRect(&g->pageUp, pt)) {
        return SBP_PAGEUP;
    }
    if (g->thumbShown && PtInRect(&g->pageDown, pt)) {
        return SBP_PAGEDOWN;
    }
    return SBP_NONE;
}

// The inverse of the thumb placement in ScrollBarCalcGeometry. In that function's example, a thumb
// start of 92 is offset 76 of 152 pixels of room, and 76 * 90 / 152 gives position 45 again.
int ScrollBarPosFromThumb(const RECT* bar, BOOL vertical, const SCROLLINFO* info, int thumbStart) {
    ScrollBarGeometry g{};
    // Any position would do here: the arrows and the thumb's length, which are all that is used,
    // do not depend on it.
    ScrollBarCalcGeometry(bar, vertical, info, info->nMin, &g);
    if (!g.thumbShown) {
        return info->nMin;
    }
    int trackStart = vertical ? g.lineUp.bottom : g.lineUp.right;
    int trackEnd = vertical ? g.lineDown.top : g.lineDown.left;
    int thumbLen = vertical ? Height(g.thumb) : Width(g.thumb);
    int room = trackEnd - trackStart - thumbLen;
    int posMax = PosMax(*info);
    if (room <= 0) {
        return info->nMin;
    }
    // A pointer dragged beyond either end of the track holds the thumb at that end, giving nMin or
    // posMax.
    int offset = std::max(0, std::min(thumbStart - trackStart, room));
    return info->nMin + MulDiv(offset, posMax - info->nMin, room);
}

void ScrollBarPaint(HDC dc, const RECT* bar, BOOL vertical, const SCROLLINFO* info, int pos,
                    UINT disabledArrows, BOOL enabled, int pressedPart) {
    if (!dc || !bar || !info) {
        return;
    }
    ScrollBarGeometry g{};
    ScrollBarCalcGeometry(bar, vertical, info, pos, &g);
    // A disabled window greys both arrows; otherwise each arrow follows its own bit.
    bool upOff = !enabled || (disabledArrows & ESB_DISABLE_LTUP);
    bool downOff = !enabled || (disabledArrows & ESB_DISABLE_RTDN);
    RECT up = g.lineUp;
    RECT down = g.lineDown;
    DrawFrameControl(dc, &up, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) | (upOff ? DFCS_INACTIVE : 0) |
                         (pressedPart == SBP_LINEUP ? DFCS_PUSHED | DFCS_FLAT : 0));
    DrawFrameControl(dc, &down, DFC_SCROLL,
                     (vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) | (downOff ? DFCS_INACTIVE : 0) |
                         (pressedPart == SBP_LINEDOWN ? DFCS_PUSHED | DFCS_FLAT : 0));
    HBRUSH track = nullptr;
    HBITMAP pattern = nullptr;
    // When the scroll-bar colour equals the button face, a plain track would not stand out from
    // the thumb and arrows, so it is dithered from face and highlight colours.
    bool dither = GetSysColor(COLOR_SCROLLBAR) == GetSysColor(COLOR_3DFACE);
    if (dither) {
        track = TrackBrush(pattern);
        SetTextColor(dc, GetSysColor(COLOR_3DFACE));
        SetBkColor(dc, GetSysColor(COLOR_3DHILIGHT));
    } else {
        track = GetSysColorBrush(COLOR_SCROLLBAR);
    }
    // With the window or both arrows disabled, the thumb is left out even though the geometry has
    // one.
    bool thumb = g.thumbShown && enabled && (disabledArrows & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH;
    if (!thumb) {
        // Joins whatever parts the track was divided into, so that it is filled as one area
        // whether or not the geometry has a thumb.
        RECT all = g.pageUp;
        if (!IsRectEmpty(&g.pageDown)) {
            UnionRect(&all, &g.pageUp, &g.pageDown);
        }
        if (!IsRectEmpty(&g.thumb)) {
            UnionRect(&all, &all, &g.thumb);
        }
        FillRect(dc, &all, track);
    } else {
        // The page area being held down is filled dark for as long as the pointer stays on it.
        FillRect(dc, &g.pageUp, pressedPart == SBP_PAGEUP ? GetSysColorBrush(COLOR_3DDKSHADOW) : track);
        FillRect(dc, &g.pageDown, pressedPart == SBP_PAGEDOWN ? GetSysColorBrush(COLOR_3DDKSHADOW) : track);
        RECT t = g.thumb;
        DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
    }
    // Only the dithered brush was made here. GetSysColorBrush answers a brush the system owns,
    // which must not be deleted.
    if (pattern) {
        DeleteObject(track);
        DeleteObject(pattern);
    }
}

void ScrollBarTrackLoop(const ScrollBarTracking& t, POINT screen) {
    if (!t.barRectScreen || !t.info || !t.show) {
        return;
    }
    RECT bar = t.barRectScreen();
    SCROLLINFO info = t.info();
    ScrollBarGeometry g{};
    // The bar's rectangle is in screen coordinates, so `screen` and later msg.pt can be compared
    // with it without conversion.
    ScrollBarCalcGeometry(&bar, t.vertical, &info, info.nPos, &g);
    int part = ScrollBarHitTest(&g, t.vertical, screen);
    UINT disabled = t.disabledArrows ? t.disabledArrows() : 0;
    // Returns before the capture is taken and before anything is sent, so a press on a disabled
    // arrow gives not even SB_ENDSCROLL.
    if (part == SBP_NONE || (part == SBP_LINEUP && (disabled & ESB_DISABLE_LTUP)) ||
        (part == SBP_LINEDOWN && (disabled & ESB_DISABLE_RTDN))) {
        return;
    }
    UINT msgId = t.vertical ? WM_VSCROLL : WM_HSCROLL;
    auto notify = [&](int code, int pos) {
        // An earlier notification may have destroyed the window.
        if (IsWindow(t.notifyWindow)) {
            // The message has room for 16 bits of position only: 70000 arrives as 4464. A handler
            // of a window's bar gets the full value from GetScrollInfo with SIF_TRACKPOS during
            // the drag.
            SendMessageW(t.notifyWindow, msgId, MAKEWPARAM(code, static_cast<WORD>(pos)),
                         reinterpret_cast<LPARAM>(t.control));
        }
    };
    HWND capture = t.captureWindow;
    SetCapture(capture);
    int code = part == SBP_LINEUP
                   ? SB_LINEUP
                   : (part == SBP_LINEDOWN ? SB_LINEDOWN : (part == SBP_PAGEUP ? SB_PAGEUP : SB_PAGEDOWN));
    bool released = false;
    if (part != SBP_THUMB) {
        t.show(part, 0, FALSE);
        // The first step goes out at once, before any timer, so a quick click scrolls exactly
        // once.
        notify(code, 0);
        SetSystemTimer(capture, kScrollTimer, kFirstRepeat);
        POINT cursor = screen;
        bool over = true;
        MSG msg{};
        while (NextDragMessage(capture, msg, released)) {
            if (msg.message == WM_MOUSEMOVE) {
                cursor = msg.pt;
            }
            if ((msg.message == WM_MOUSEMOVE) ||
                (msg.message == WM_SYSTIMER && msg.hwnd == capture && msg.wParam == kScrollTimer)) {
                // The notification may have moved the thumb or changed the range, so everything is
                // read anew. When paging has brought the thumb under a resting pointer, the hit
                // test no longer answers the page area and the repeat pauses.
                bar = t.barRectScreen();
                info = t.info();
                ScrollBarCalcGeometry(&bar, t.vertical, &info, info.nPos, &g);
                bool nowOver = ScrollBarHitTest(&g, t.vertical, cursor) == part;
                if (nowOver != over) {
                    over = nowOver;
                    t.show(over ? part : SBP_NONE, 0, FALSE);
                }
                if (msg.message == WM_SYSTIMER) {
                    if (over) {
                        notify(code, 0);
                    }
                    // Set again after the notification and also while the pointer is off the part,
                    // so that scrolling resumes when it comes back.
                    SetSystemTimer(capture, kScrollTimer, kRepeat);
                }
                continue;
            }
            // Clicks and wheel turns are dropped during the drag, while messages such as painting
            // and other timers are still dispatched.
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        KillSystemTimer(capture, kScrollTimer);
    } else {
        // Where inside the thumb it was gripped, so that it does not jump to the pointer: pressed
        // at 100 with the thumb at 92, the grip is 8, and a move to 110 puts the thumb at 102.
        int grab = t.vertical ? screen.y - g.thumb.top : screen.x - g.thumb.left;
        int track = info.nPos;
        t.show(SBP_THUMB, track, TRUE);
        MSG msg{};
        while (NextDragMessage(capture, msg, released)) {
            if (msg.message == WM_MOUSEMOVE) {
                bar = t.barRectScreen();
                info = t.info();
                int start = (t.vertical ? msg.pt.y : msg.pt.x) - grab;
                int pos = ScrollBarPosFromThumb(&bar, t.vertical, &info, start);
                // Several pixels may map to one position; only a new one is drawn and reported.
                if (pos != track) {
                    track = pos;
                    t.show(SBP_THUMB, track, TRUE);
                    notify(SB_THUMBTRACK, track);
                }
                continue;
            }
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // A drag ended by losing the capture or by quitting sends no final position. This comes
        // before the tracking state is cleared below, so the handler can still read the full track
        // position.
        if (released) {
            notify(SB_THUMBPOSITION, track);
        }
    }
    t.show(SBP_NONE, 0, FALSE);
    notify(SB_ENDSCROLL, 0);
    // If another window has taken the capture meanwhile, it must keep it.
    if (GetCapture() == capture) {
        ReleaseCapture();
    }
}

// Stores the masked fields, limits them, and then works out whether the bar has to appear, vanish,
// or only be redrawn. The decisions are made under the lock and carried out after it. Answers 0 on
// failure, which is also a valid position.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (bar == SB_CTL) {
        return static_cast<int>(
            SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    }
    // The size without the last int is accepted too: the older form of the structure, which ends
    // before nTrackPos.
    if (!info || !ValidBar(bar) ||
        (info->cbSize != sizeof(SCROLLINFO) && info->cbSize != sizeof(SCROLLINFO) - sizeof(int))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    bool show = false;
    bool hide = false;
    bool enableChange = false;
    int pos = 0;
    bool visible = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return 0;
        }
        ScrollBarState& s = w->bars[bar];
        if (info->fMask & SIF_PAGE) {
            s.page = info->nPage;
        }
        if (info->fMask & SIF_RANGE) {
            s.min = info->nMin;
            s.max = info->nMax;
        }
        if (info->fMask & SIF_POS) {
            s.pos = info->nPos;
        }
        // Once, after all fields are stored, so that a position given together with a new range is
        // limited by the new range and not by the old one.
        Clamp(s);
        pos = s.pos;
        DWORD styleBit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
        bool has = (w->style & styleBit) != 0;
        // A call that sets only the position never shows, hides, enables or disables the bar.
        if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
            bool scrollable = Scrollable(s);
            // With SIF_DISABLENOSCROLL a bar with nothing to scroll stays visible but disabled;
            // without it the bar is hidden. For 0 to 9 with a page of 10, that flag decides
            // between the two.
            if (info->fMask & SIF_DISABLENOSCROLL) {
                UINT want = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
                enableChange = s.disabled != want;
                s.disabled = want;
                show = !has;
            } else if (scrollable) {
                show = !has;
                // Only a fully disabled bar is enabled again; a single arrow turned off through
                // EnableScrollBar stays off.
                if (s.disabled == ESB_DISABLE_BOTH) {
                    s.disabled = ESB_ENABLE_BOTH;
                    enableChange = true;
                }
            } else {
                hide = has;
            }
        }
        visible = has && IsVisibleLocked(hwnd);
    }
    // ShowScrollBar takes the lock itself and changes the frame, which repaints the bar, so a
    // separate redraw is needed only when the bar neither appears nor vanishes. A changed enabled
    // state is drawn even if the caller asked for no redraw.
    if (show || hide) {
        ShowScrollBar(hwnd, bar, show ? TRUE : FALSE);
    } else if ((redraw || enableChange) && visible) {
        RedrawBar(hwnd, bar);
    }
    return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (bar == SB_CTL) {
        return static_cast<BOOL>(SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    }
    if (!info || !ValidBar(bar)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return FALSE;
    }
    SCROLLINFO all = InfoOf(w->bars[bar]);
    if (info->fMask & SIF_RANGE) {
        info->nMin = all.nMin;
        info->nMax = all.nMax;
    }
    if (info->fMask & SIF_PAGE) {
        info->nPage = all.nPage;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = all.nPos;
    }
    // The shorter structure has no nTrackPos, and writing it would go past the caller's memory.
    if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO)) {
        info->nTrackPos = all.nTrackPos;
    }
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    info.nPos = pos;
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

// A failure answers 0 as well, so only GetScrollInfo can tell it from a bar at position 0.
int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    if (!GetScrollInfo(hwnd, bar, &info)) {
        return 0;
    }
    return info.nPos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    // Computed in long long, since the difference itself may not fit an int: -2000000000 to
    // 2000000000 is refused.
    if (static_cast<long long>(maxPos) - minPos > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_SCROLLBAR_RANGE);
        return FALSE;
    }
    if (bar == SB_CTL) {
        SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minPos), maxPos);
        return TRUE;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    info.nMin = minPos;
    info.nMax = maxPos;
    // The page is kept but cut to the new range, and the bar may appear or vanish: 0 to 0 hides
    // it.
    SetScrollInfo(hwnd, bar, &info, redraw);
    return IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
    if (!minPos || !maxPos) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (bar == SB_CTL) {
        SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos), reinterpret_cast<LPARAM>(maxPos));
        return TRUE;
    }
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &info)) {
        return FALSE;
    }
    *minPos = info.nMin;
    *maxPos = info.nMax;
    return TRUE;
}

// Changes only the style bits; the bar's range, page and position survive hiding and are there
// when it is shown again.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (bar == SB_CTL) {
        ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
        return TRUE;
    }
    DWORD bits = bar == SB_HORZ
                     ? WS_HSCROLL
                     : (bar == SB_VERT ? WS_VSCROLL : (bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0));
    if (!bits) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool changed = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        DWORD next = show ? (w->style | bits) : (w->style & ~bits);
        // An unchanged style stops here, without another frame calculation or the messages it
        // sends.
        changed = next != w->style;
        w->style = next;
    }
    if (changed) {
        // Moves and sizes nothing: SWP_FRAMECHANGED makes the client area be computed again with
        // or without the bar. Called without the lock, as the window's handlers run during it.
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

// `arrows` replaces the stored mask rather than adding to it, so ESB_ENABLE_BOTH turns both arrows
// on. Answers TRUE only when a bar changed, hence FALSE when the arrows already were in that
// state.
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    if (bar == SB_CTL) {
        return static_cast<BOOL>(SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
    }
    bool changed = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        for (int b : {SB_HORZ, SB_VERT}) {
            if (bar == b || bar == SB_BOTH) {
                changed = changed || w->bars[b].disabled != arrows;
                w->bars[b].disabled = arrows;
            }
        }
    }
    if (changed) {
        // Both states are stored before either bar is drawn, because each redraw paints the two
        // bars together.
        if (bar == SB_BOTH || bar == SB_VERT) {
            RedrawBar(hwnd, SB_VERT);
        }
        if (bar == SB_BOTH || bar == SB_HORZ) {
            RedrawBar(hwnd, SB_HORZ);
        }
    }
    return changed ? TRUE : FALSE;
}
