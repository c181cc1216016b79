// Update regions, WM_PAINT, the DCs of windows, scrolling window contents, surfaces.
#include "platform/display/DisplayInternal.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/kernel/Threads.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// GetDCEx: take the clipping flags from the window's styles (as GetDC and BeginPaint do).
#define DCX_USESTYLE 0x00010000L

namespace display_detail {
namespace {

RECT ClientArea(const Window& w) {
    return RECT{0, 0, Width(w.rcClient), Height(w.rcClient)};
}

RECT OffsetCopy(RECT rc, int dx, int dy) {
    OffsetRect(&rc, dx, dy);
    return rc;
}

// A window without a frame has equal window and client rectangles. Such a window never gets its
// frame flag set by InvalidateLocked or InvalidateFrameLocked, so no WM_NCPAINT is owed to it.
bool HasNonClient(const Window& w) {
    return w.rcWindow.left != w.rcClient.left || w.rcWindow.top != w.rcClient.top ||
           w.rcWindow.right != w.rcClient.right || w.rcWindow.bottom != w.rcClient.bottom;
}

// RDW_ALLCHILDREN is tested first and so wins when both flags are given. With neither,
// WS_CLIPCHILDREN keeps the request out of the children.
bool ChildrenIncluded(const Window& w, UINT flags) {
    if (flags & RDW_ALLCHILDREN) {
        return true;
    }
    if (flags & RDW_NOCHILDREN) {
        return false;
    }
    return !(w.style & WS_CLIPCHILDREN);
}

// The child list is kept topmost first, so reading it backwards puts the topmost child last. The
// handles are copied because callers go on to use them after giving up the lock.
void ChildrenBottomFirst(const Window& w, std::vector<HWND>& out) {
    out.assign(w.children.rbegin(), w.children.rend());
}

// A DC about to be made: everything gathered under the lock, the DC itself made without it (GDI has its own
// lock and the two are never held together).
struct PendingDc {
    // Stays false when the window has no surface to draw on; FinishDc then answers a null DC.
    bool ok = false;
    HWND hwnd = nullptr;
    // Where the DC's (0, 0) lies in the top-level surface. With the top-level window at screen
    // (100, 50) and a child's client area at (130, 90), it is (30, 40).
    POINT origin{};
    // In coordinates of the top-level window's surface, as the origin is.
    Region visible;
    // Moved into the global DC table once the handle exists, so a PendingDc can be finished only
    // once.
    DcRecord rec;
};

// Needs the state lock. The visible region comes in surface coordinates, while clip is in screen
// coordinates and is only recorded, for RefreshKeptDcs to apply again later; the caller must
// already have applied it to visible.
PendingDc PrepareDcLocked(Window& w, Region visible, bool windowArea, bool paint, bool clipChildren = false,
                          bool clipSiblings = false, int clipMode = 0, const Region* clip = nullptr) {
    PendingDc p;
    POINT topOrigin{};
    std::shared_ptr<Surface> surface = SurfaceOfLocked(w.hwnd, &topOrigin);
    if (!surface) {
        return p;
    }
    POINT origin = windowArea ? WindowOriginScreenLocked(w) : ClientOriginScreenLocked(w);
    p.origin = POINT{origin.x - topOrigin.x, origin.y - topOrigin.y};
    Globals& g = G();
    // Drawing in a locked window is suppressed by handing out a working DC with an empty visible
    // region, so callers need no special case for it.
    if (g.lockedWindow && (g.lockedWindow == w.hwnd || IsDescendantLocked(g.lockedWindow, w.hwnd))) {
        visible.Clear();
    }
    p.ok = true;
    p.hwnd = w.hwnd;
    p.visible = visible;
    p.rec.hwnd = w.hwnd;
    p.rec.surface = surface;
    p.rec.topLevel = TopLevelOfLocked(w.hwnd);
    p.rec.paint = paint;
    // The area is noted in advance from the visible region, after the lock check above. ReleaseDC
    // later marks all of it as changed, however little was really drawn.
    p.rec.dirty = visible.Bounds();
    p.rec.windowArea = windowArea;
    p.rec.clipChildren = clipChildren;
    p.rec.clipSiblings = clipSiblings;
    p.rec.origin = p.origin;
    p.rec.clipMode = clipMode;
    if (clip) {
        p.rec.clip = *clip;
    }
    return p;
}

// Must be called without the state lock, which it takes itself to store the record. The record's
// shared pointer keeps the surface alive for as long as the DC is registered, even if the window
// gets another surface meanwhile.
HDC FinishDc(PendingDc& p) {
    if (!p.ok) {
        return nullptr;
    }
    WindowDrawTarget target{};
    target.surface = p.rec.surface->surface;
    target.origin = p.origin;
    pixman_region32_init(&target.visible);
    pixman_region32_copy(&target.visible, p.visible.get());
    HDC dc = GdiCreateWindowDC(p.hwnd, target);
    pixman_region32_fini(&target.visible);
    if (!dc) {
        return nullptr;
    }
    Lock lock = LockState();
    G().dcs[dc] = std::move(p.rec);
    return dc;
}

// Sends one WM_PAINT if the window needs it, then checks by the paint count whether the handler
// called BeginPaint.
void SendWindowPaint(HWND hwnd) {
    unsigned count = 0;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w || !NeedsPaintLocked(*w)) {
            return;
        }
        count = w->paintCount;
    }
    // The lock is released before this, because the handler runs window code that takes it again
    // in BeginPaint and other calls.
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    Lock lock = LockState();
    Window* w = FindQuietLocked(hwnd);
    // An unchanged count means BeginPaint was never called and nothing took the update region. The
    // pending state is dropped here, or NeedsPaintLocked would go on answering true and the same
    // WM_PAINT would be due again. The window is looked up afresh because the handler may have
    // destroyed it.
    if (w && w->paintCount == count && NeedsPaintLocked(*w)) {
        w->update.Clear();
        w->erase = false;
        w->ncDirty = false;
        w->internalPaint = false;
    }
}

// Runs step on the window (when self is set) and then on its children, bottom first, as far as the flags
// take it into them.
void ForTree(HWND hwnd, UINT flags, bool self, void (*step)(HWND)) {
    // The step comes before the children are read, since the messages it sends can add, remove or
    // reorder them. RedrawWindow passes self as false for the desktop, which gets no paint
    // messages of its own.
    if (self) {
        step(hwnd);
    }
    std::vector<HWND> children;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        // The test is repeated at each level with that window's style, so without an explicit flag
        // the walk stops at a WS_CLIPCHILDREN window even when its parent let it through.
        if (!w || !ChildrenIncluded(*w, flags)) {
            return;
        }
        ChildrenBottomFirst(*w, children);
    }
    // This runs on a copy and without the lock. A child destroyed by an earlier step is harmless
    // to the walk, as both steps in use look the window up again and return when it is gone.
    for (HWND child : children) {
        ForTree(child, flags, true, step);
    }
}

void UpdateTree(HWND hwnd, UINT flags, bool self) {
    ForTree(hwnd, flags, self, SendWindowPaint);
}

void EraseTree(HWND hwnd, UINT flags, bool self) {
    ForTree(hwnd, flags, self, EraseNow);
}

bool RegionFromHandle(HRGN rgn, Region& out) {
    return GdiCopyRegionToPixman(rgn, out.get());
}

// The caller's handle has to stay the same object, so the region goes into a temporary GDI region
// and is combined into the given one. A null handle means the caller does not want it.
void CopyToHandle(const Region& region, HRGN rgn) {
    if (!rgn) {
        return;
    }
    HRGN tmp = GdiCreateRegionFromPixman(region.get());
    if (tmp) {
        CombineRgn(rgn, tmp, nullptr, RGN_COPY);
        DeleteObject(tmp);
    }
}

} // namespace

// ---- Regions and painting state

namespace {

// Set while this thread paints windows whose pixels were asked for (DisplayPaintOnlyOnDemand).
thread_local int tlsPaintingOnDemand = 0;

// The windows of `hwnd`'s top-level window painted as far as they need it, when windows are painted only on
// demand.
void PaintForPixels(HWND hwnd) {
    if (!G().paintOnDemand.load(std::memory_order_relaxed)) {
        return;
    }
    HWND top = nullptr;
    {
        Lock lock = LockState();
        if (!FindQuietLocked(hwnd)) {
            return;
        }
        top = TopLevelOfLocked(hwnd);
    }
    // A counter instead of a flag, so that a paint handler which itself asks for pixels goes from
    // 1 to 2 and back to 1, leaving the outer painting still allowed.
    ++tlsPaintingOnDemand;
    // All windows under the top-level one draw into the same surface, so the whole tree is
    // painted, not just the window asked about.
    UpdateTree(top, RDW_ALLCHILDREN, true);
    --tlsPaintingOnDemand;
}

} // namespace

// The gate for painting: open when on-demand mode is off, or while this thread is inside
// PaintForPixels. While it is closed, invalidations are still recorded, but no queue is woken and
// no paint or erase message is sent from here.
bool PaintsNow() {
    return tlsPaintingOnDemand > 0 || !G().paintOnDemand.load(std::memory_order_relaxed);
}

bool NeedsPaintLocked(const Window& w) {
    if (!PaintsNow()) {
        return false;
    }
    if (!w.update.Empty() || w.ncDirty || w.internalPaint) {
        // An erase flag alone does not call for painting. A hidden window counts only for an
        // internal paint, which needs no visible area.
        return IsVisibleLocked(w.hwnd) || w.internalPaint;
    }
    return false;
}

// Needs the state lock. The flag is recorded even when painting waits for a demand; only the
// wake-up of the owning thread is left out then.
void InvalidateFrameLocked(Window& w) {
    if (HasNonClient(w) && IsVisibleLocked(w.hwnd)) {
        w.ncDirty = true;
        if (auto q = QueueOfLocked(w.tid); q && PaintsNow()) {
            WakeLocked(*q, QS_PAINT);
        }
    }
}

// Needs the state lock. The region is in the window's client coordinates and may reach into the
// frame with negative values; null stands for the whole window. The function only changes state
// and wakes queues, so the caller sends any messages afterwards, without the lock.
void InvalidateLocked(Window& w, const Region* rgn, UINT flags) {
    // The desktop keeps no update state of its own here. The request goes to each top-level window
    // for its whole area, with its frame included.
    if (w.hwnd == G().desktop) {
        for (HWND top : w.children) {
            if (Window* t = FindQuietLocked(top)) {
                InvalidateLocked(*t, nullptr, flags | RDW_FRAME);
            }
        }
        return;
    }
    // This also turns away validation and internal-paint requests for hidden windows, not only
    // invalidation.
    if (!IsVisibleLocked(w.hwnd)) {
        return;
    }
    Region area(ClientArea(w));
    // The unclipped region is kept beside the clipped one: the first decides whether the frame is
    // touched, the second is what may enter the update region.
    Region r = rgn ? *rgn : area;
    Region inClient = r;
    inClient.Intersect(area);
    // The non-client area, in client coordinates.
    RECT windowInClient = OffsetCopy(w.rcWindow, -w.rcClient.left, -w.rcClient.top);
    // With rcWindow (10, 10, 210, 160) and rcClient (14, 30, 206, 156), the window is (-4, -20,
    // 196, 130) in client coordinates and the client area (0, 0, 192, 126). A region reaching
    // above y = 0 then touches the frame.
    bool touchesFrame = false;
    if (!rgn) {
        touchesFrame = HasNonClient(w);
    } else if (HasNonClient(w)) {
        Region nc(windowInClient);
        nc.Subtract(area);
        nc.Intersect(r);
        touchesFrame = !nc.Empty();
    }
    bool changed = false;
    // RDW_INVALIDATE wins when RDW_VALIDATE is given too. Invalidating without RDW_ERASE leaves an
    // erase flag from an earlier call set.
    if (flags & RDW_INVALIDATE) {
        if (!inClient.Empty()) {
            w.update.Union(inClient);
            if (flags & RDW_ERASE) {
                w.erase = true;
            }
            changed = true;
        }
        // The frame is tracked by one flag, so touching any part of it marks the whole frame.
        if ((flags & RDW_FRAME) && touchesFrame) {
            w.ncDirty = true;
            changed = true;
        }
    } else if (flags & RDW_VALIDATE) {
        if (!inClient.Empty()) {
            w.update.Subtract(inClient);
        }
        // An erase request makes no sense once nothing is left to paint, so emptying the region
        // drops it even without RDW_NOERASE.
        if ((flags & RDW_NOERASE) || w.update.Empty()) {
            w.erase = false;
        }
        if ((flags & RDW_NOFRAME) && touchesFrame) {
            w.ncDirty = false;
        }
    }
    if (flags & RDW_INTERNALPAINT) {
        w.internalPaint = true;
        changed = true;
    } else if (flags & RDW_NOINTERNALPAINT) {
        w.internalPaint = false;
    }
    // Validation never sets changed and so wakes nobody. When painting waits for a demand, the
    // state stays recorded and DisplayPaintOnlyOnDemand wakes the queues on switching the mode
    // off.
    if (changed && PaintsNow()) {
        if (auto q = QueueOfLocked(w.tid)) {
            WakeLocked(*q, QS_PAINT);
        }
    }
    if (!ChildrenIncluded(w, flags)) {
        return;
    }
    // The immediate flags are not acted on in this walk; RedrawWindow carries them out for the
    // whole tree after the lock is released.
    UINT childFlags = flags & ~static_cast<UINT>(RDW_UPDATENOW | RDW_ERASENOW);
    for (HWND child : w.children) {
        Window* c = FindQuietLocked(child);
        // The child's own style is enough here, since the window above it was already found
        // visible.
        if (!c || !(c->style & WS_VISIBLE)) {
            continue;
        }
        Region part = r;
        part.Intersect(area);
        part.Intersect(c->rcWindow);
        if (part.Empty()) {
            continue;
        }
        // A child's rectangles are in its parent's client coordinates. With r (0, 0, 30, 30),
        // rcWindow (20, 20, 60, 50) and rcClient (22, 22, 58, 48), the part (20, 20, 30, 30)
        // becomes (-2, -2, 8, 8), which touches the child's frame as well as its client area.
        part.Offset(-c->rcClient.left, -c->rcClient.top);
        // On invalidation the child's frame is always included, because to the parent it is part
        // of the area to be redrawn.
        InvalidateLocked(*c, &part, childFlags | ((flags & RDW_INVALIDATE) ? RDW_FRAME : 0));
    }
}

// Needs the state lock and answers in surface coordinates of the top-level window. It starts from
// the window's own rectangle, takes away what covers it and cuts it to the client area of each
// parent up to the top-level window. Hidden windows give an empty region.
Region VisibleRegionLocked(const Window& w, bool windowArea, bool clipChildren, bool clipSiblings) {
    Region empty;
    if (!IsVisibleLocked(w.hwnd)) {
        return empty;
    }
    Globals& g = G();
    HWND topHwnd = TopLevelOfLocked(w.hwnd);
    Window* top = FindQuietLocked(topHwnd);
    if (!top) {
        return empty;
    }
    // The surface starts at the corner of the top-level window's frame, not of its client area, so
    // frames can be drawn into it too.
    POINT o = top->hwnd == g.desktop ? POINT{0, 0} : WindowOriginScreenLocked(*top);
    RECT own = windowArea ? WindowRectScreenLocked(w) : ClientRectScreenLocked(w);
    // A minimized window has no client area to draw in, but its window area can still be drawn.
    if (!windowArea && w.minimized) {
        return empty;
    }
    Region r(OffsetCopy(own, -o.x, -o.y));
    // Siblings are listed topmost first, so those met before the window itself lie above it and
    // cover it; the ones after it lie below and take nothing away.
    auto subtractHigherSiblings = [&](const Window& cur) {
        Window* p = FindQuietLocked(cur.parent);
        if (!p) {
            return;
        }
        for (HWND sib : p->children) {
            if (sib == cur.hwnd) {
                break;
            }
            Window* s = FindQuietLocked(sib);
            if (s && (s->style & WS_VISIBLE)) {
                r.Subtract(OffsetCopy(WindowRectScreenLocked(*s), -o.x, -o.y));
            }
        }
    };
    // Top-level windows have surfaces of their own and do not cover each other there, so their
    // siblings are not subtracted.
    if (clipSiblings && w.hwnd != topHwnd) {
        subtractHigherSiblings(w);
    }
    const Window* cur = &w;
    while (cur->hwnd != topHwnd && cur->hwnd != g.desktop) {
        Window* p = FindQuietLocked(cur->parent);
        if (!p || p->hwnd == g.desktop) {
            break;
        }
        r.Intersect(OffsetCopy(ClientRectScreenLocked(*p), -o.x, -o.y));
        // Whether a parent's higher siblings cut into the region depends on that parent's own
        // WS_CLIPSIBLINGS, not on the clipSiblings argument, which speaks only for the window
        // itself.
        if (p->hwnd != topHwnd && (p->style & WS_CLIPSIBLINGS)) {
            subtractHigherSiblings(*p);
        }
        cur = p;
    }
    if (clipChildren) {
        // A child shows only inside the client area: beyond it (over the frame of a window that shrank) the
        // window draws its own frame, which would otherwise keep the child's last pixels.
        const RECT client = ClientRectScreenLocked(w);
        for (HWND child : w.children) {
            Window* c = FindQuietLocked(child);
            RECT shown{};
            if (c && (c->style & WS_VISIBLE)) {
                const RECT area = WindowRectScreenLocked(*c);
                if (IntersectRect(&shown, &area, &client)) {
                    r.Subtract(OffsetCopy(shown, -o.x, -o.y));
                }
            }
        }
    }
    // The window rectangle and the surface can differ in size. Cutting to the surface keeps the
    // region inside the pixel buffer, which ScrollWindowEx relies on when it copies rows directly.
    if (top->surface) {
        r.Intersect(RECT{0, 0, top->surface->width, top->surface->height});
    }
    return r;
}

// Needs the state lock. Several callers want only topLevelOrigin, which is the screen position of
// the surface's first pixel; it is left untouched when the top-level window is not found.
std::shared_ptr<Surface> SurfaceOfLocked(HWND hwnd, POINT* topLevelOrigin) {
    Globals& g = G();
    HWND topHwnd = TopLevelOfLocked(hwnd);
    Window* top = FindQuietLocked(topHwnd);
    if (!top) {
        return nullptr;
    }
    if (top->hwnd == g.desktop) {
        // The screen surface is made on first use, with the backend's screen size or 1280 by 1024
        // without a backend. The desktop's rectangles are set to match it.
        if (!top->surface) {
            SIZE s = g.backend ? g.backend->ScreenSize() : SIZE{1280, 1024};
            top->surface = std::make_shared<Surface>(s.cx, s.cy);
            top->rcWindow = top->rcClient = RECT{0, 0, s.cx, s.cy};
        }
        if (topLevelOrigin) {
            *topLevelOrigin = POINT{0, 0};
        }
        return top->surface;
    }
    if (topLevelOrigin) {
        *topLevelOrigin = WindowOriginScreenLocked(*top);
    }
    return top->surface;
}

// Call it with the state lock held and after rcWindow has its new size, which is what the surface
// is fitted to. A window without a surface gets none here.
void ResizeSurfaceLocked(Window& w, bool keepPixels) {
    if (!w.surface) {
        return;
    }
    int width = Width(w.rcWindow);
    int height = Height(w.rcWindow);
    if (w.surface->width == width && w.surface->height == height) {
        return;
    }
    // The old surface is replaced, not altered, as open DCs may still refer to it. RefreshKeptDcs
    // notices that such a DC's surface is no longer the window's and lets it draw nothing.
    auto next = std::make_shared<Surface>(width, height);
    if (keepPixels) {
        cairo_t* cr = cairo_create(next->surface);
        cairo_set_source_surface(cr, w.surface->surface, 0, 0);
        // Only the part common to both sizes is copied: going from 300 x 200 to 200 x 250 keeps
        // 200 x 200 pixels.
        cairo_rectangle(cr, 0, 0, std::min(width, w.surface->width), std::min(height, w.surface->height));
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    w.surface = next;
    // The old dirty rectangles belong to the former size; the new surface has to be shown as a
    // whole.
    w.dirty.Clear();
    w.dirty.Add(RECT{0, 0, width, height});
}

// Needs the state lock. The rectangles gather in surface coordinates until PresentDirty takes
// them.
void MarkDirtyLocked(HWND topLevel, const RECT& surfaceRect) {
    Window* top = FindQuietLocked(topLevel);
    if (!top || !top->surface) {
        return;
    }
    top->dirty.Add(surfaceRect);
}

// Whether two screen-sized surfaces show the same colours. Their pixels' top bytes are unused (drawing in
// XOR may leave them changed) and are not compared, as the screen overlay compares them.
static bool SameColours(cairo_surface_t* a, cairo_surface_t* b) {
    // Sizes and stride are read from the first surface alone, so both must have the same
    // dimensions; CaptureScreenLocked checks that before calling.
    const int stride = cairo_image_surface_get_stride(a);
    const int width = cairo_image_surface_get_width(a);
    const int height = cairo_image_surface_get_height(a);
    const unsigned char* pa = cairo_image_surface_get_data(a);
    const unsigned char* pb = cairo_image_surface_get_data(b);
    // The quick comparison settles the case of wholly equal bytes. A difference may lie in the top
    // bytes alone, so only the loop below can answer false.
    if (std::memcmp(pa, pb, static_cast<std::size_t>(stride) * static_cast<std::size_t>(height)) == 0) {
        return true;
    }
    for (int y = 0; y < height; ++y) {
        const auto* ra = reinterpret_cast<const std::uint32_t*>(pa + static_cast<std::ptrdiff_t>(y) * stride);
        const auto* rb = reinterpret_cast<const std::uint32_t*>(pb + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // 0xFF102030 and 0x00102030 differ by 0xFF000000, which the mask reduces to 0, so they
            // count as the same colour.
            if (((ra[x] ^ rb[x]) & 0xFFFFFFu) != 0) {
                return false;
            }
        }
    }
    return true;
}

// Before drawing on the screen DC while nothing drawn there shows: the screen surface takes the windows'
// pictures at their places (the topmost last), so that inverting it inverts what the screen shows.
static void CaptureScreenLocked(Surface& screen) {
    Globals& g = G();
    const std::size_t bytes = static_cast<std::size_t>(cairo_image_surface_get_stride(screen.surface)) *
                              static_cast<std::size_t>(cairo_image_surface_get_height(screen.surface));
    cairo_surface_flush(screen.surface);
    // screenBeneath holds the picture as it was last captured. If the screen surface still has the
    // same colours, nothing drawn there shows and a fresh picture may be taken; otherwise a new
    // capture would wipe out the drawing.
    if (g.screenBeneath && g.screenBeneath->width == screen.width &&
        g.screenBeneath->height == screen.height) {
        cairo_surface_flush(g.screenBeneath->surface);
        if (!SameColours(screen.surface, g.screenBeneath->surface)) {
            return; // a drawing shows: it goes on over the same picture
        }
    } else {
        g.screenBeneath = std::make_shared<Surface>(screen.width, screen.height);
    }
    // Black comes first because no window may cover some places, where an older picture would
    // otherwise remain.
    cairo_t* cr = cairo_create(screen.surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    const std::vector<HWND>& tops = FindQuietLocked(g.desktop)->children;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* t = FindQuietLocked(*it);
        if (t && (t->style & WS_VISIBLE) && t->surface && !(t->style & WS_MINIMIZE)) {
            cairo_set_source_surface(cr, t->surface->surface, t->rcWindow.left, t->rcWindow.top);
            cairo_paint(cr);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(screen.surface);
    // An exact copy is kept, so that from here on any difference between the two surfaces is
    // something drawn on the screen DC. The flush before and the mark after are what cairo needs
    // when its pixels are accessed directly.
    std::memcpy(cairo_image_surface_get_data(g.screenBeneath->surface),
                cairo_image_surface_get_data(screen.surface), bytes);
    cairo_surface_mark_dirty(g.screenBeneath->surface);
}

// Collects the changed surfaces under the lock and hands them to the backend after releasing it.
// Only the given thread's windows are taken, apart from the screen drawing.
void PresentDirty(DWORD tid) {
    std::vector<std::pair<HWND, std::pair<std::shared_ptr<Surface>, DirtyRects>>> work;
    std::shared_ptr<Surface> screen;
    std::shared_ptr<Surface> beneath;
    RECT screenDirty{};
    {
        Lock lock = LockState();
        Globals& g = G();
        Window* desktop = FindQuietLocked(g.desktop);
        for (HWND top : desktop->children) {
            Window* t = FindQuietLocked(top);
            if (t && t->tid == tid && t->surface && !t->dirty.Empty()) {
                // The shared pointer keeps the pixels alive if the window is resized or destroyed
                // before it is presented. Clearing the dirty area in the same locked step means
                // that anything marked later is left for the next call.
                work.push_back({top, {t->surface, t->dirty}});
                t->dirty.Clear();
            }
        }
        // What any thread drew on the screen DC goes out with the next thread that shows its painting.
        if (desktop->surface && g.screenBeneath && !desktop->dirty.Empty()) {
            screen = desktop->surface;
            beneath = g.screenBeneath;
            screenDirty = desktop->dirty.Bounds();
            desktop->dirty.Clear();
        }
    }
    for (auto& [hwnd, entry] : work) {
        cairo_surface_flush(entry.first->surface);
        Backend().Present(hwnd, entry.first->surface, entry.second.Rects());
    }
    if (screen) {
        cairo_surface_flush(screen->surface);
        Backend().PresentScreen(screen->surface, beneath->surface, screenDirty);
    }
}

// Recomputes the visible regions of DCs still held after windows have moved, changed size or been
// covered. The new regions are gathered under the state lock and given to GDI after it is
// released.
void RefreshKeptDcs() {
    std::vector<std::pair<HDC, Region>> updates;
    {
        Lock lock = LockState();
        Globals& g = G();
        for (auto& [dc, rec] : g.dcs) {
            // A paint DC keeps the region it was made with. GetDCEx marks other DCs the same way
            // when their region does not follow from the window alone.
            if (rec.paint) {
                continue;
            }
            Window* w = FindQuietLocked(rec.hwnd);
            Region visible;
            // When the window is gone the region stays empty, and the DC draws nothing.
            if (w) {
                POINT topOrigin{};
                std::shared_ptr<Surface> surface = SurfaceOfLocked(rec.hwnd, &topOrigin);
                POINT origin = rec.windowArea ? WindowOriginScreenLocked(*w) : ClientOriginScreenLocked(*w);
                origin.x -= topOrigin.x;
                origin.y -= topOrigin.y;
                // A DC whose surface or origin moved would draw in the wrong place: it draws nothing instead.
                if (surface == rec.surface && origin.x == rec.origin.x && origin.y == rec.origin.y) {
                    visible = VisibleRegionLocked(*w, rec.windowArea, rec.clipChildren, rec.clipSiblings);
                    if (rec.clipMode) {
                        Region clip = rec.clip;
                        // The clip region was recorded in screen coordinates. With the top-level
                        // window at (100, 50), a clip of (150, 80, 200, 120) becomes (50, 30, 100,
                        // 70) in the surface.
                        clip.Offset(-topOrigin.x, -topOrigin.y);
                        if (rec.clipMode == DCX_INTERSECTRGN) {
                            visible.Intersect(clip);
                        } else {
                            visible.Subtract(clip);
                        }
                    }
                    if (g.lockedWindow &&
                        (g.lockedWindow == w->hwnd || IsDescendantLocked(g.lockedWindow, w->hwnd))) {
                        visible.Clear();
                    }
                }
            }
            RECT bounds = visible.Bounds();
            rec.dirty = bounds;
            updates.emplace_back(dc, visible);
        }
    }
    for (auto& [dc, visible] : updates) {
        GdiSetWindowDCVisible(dc, visible.get());
    }
}

void UpdateNow(HWND hwnd, UINT flags) {
    UpdateTree(hwnd, flags, true);
}

// Sends the frame and background messages that are due, but leaves the update region in place, so
// WM_PAINT is still owed afterwards. RedrawWindow uses it for RDW_ERASENOW, and GetUpdateRect and
// GetUpdateRgn for their erase argument.
void EraseNow(HWND hwnd) {
    if (!PaintsNow()) {
        return;
    }
    bool nc = false;
    bool erase = false;
    {
        Lock lock = LockState();
        Window* w = FindQuietLocked(hwnd);
        if (!w || !IsVisibleLocked(hwnd)) {
            return;
        }
        nc = w->ncDirty;
        // Both flags are cleared before any message goes out, so a request made by a handler is
        // kept as a new one and not wiped out afterwards.
        w->ncDirty = false;
        erase = w->erase && !w->update.Empty();
        w->erase = false;
    }
    if (nc) {
        // A wParam of 1 asks for the whole frame, which fits the single frame flag kept for each
        // window.
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    }
    if (erase) {
        HDC dc = nullptr;
        PendingDc pending;
        {
            Lock lock = LockState();
            Window* w = FindQuietLocked(hwnd);
            // The WM_NCPAINT handler may have destroyed the window, so the earlier pointer must
            // not be used again.
            if (!w) {
                return;
            }
            Region visible = VisibleRegionLocked(*w, false, (w->style & WS_CLIPCHILDREN) != 0,
                                                 (w->style & WS_CLIPSIBLINGS) != 0);
            Region upd = w->update;
            POINT topOrigin{};
            SurfaceOfLocked(hwnd, &topOrigin);
            POINT o = ClientOriginScreenLocked(*w);
            // The update region goes from client to surface coordinates before it is cut with the
            // visible region, so the background is erased only where something is to be repainted.
            upd.Offset(o.x - topOrigin.x, o.y - topOrigin.y);
            visible.Intersect(upd);
            pending = PrepareDcLocked(*w, visible, false, false);
        }
        dc = FinishDc(pending);
        if (dc) {
            SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
            // Releasing the DC also marks the erased area for presenting.
            ReleaseDC(hwnd, dc);
        }
    }
}

} // namespace display_detail

using namespace display_detail;

// Works in two stages: the update state of the tree changes under the lock, then the messages
// asked for are sent without it. A region takes precedence over a rectangle, and with neither the
// whole window is meant.
BOOL RedrawWindow(HWND hwnd, const RECT* updateRect, HRGN updateRgn, UINT flags) {
    Region rgn;
    bool haveRegion = false;
    if (updateRgn) {
        if (!RegionFromHandle(updateRgn, rgn)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        haveRegion = true;
    } else if (updateRect) {
        rgn.Set(*updateRect);
        haveRegion = true;
    }
    // A null window means the desktop, and through InvalidateLocked every top-level window still
    // found.
    if (!hwnd) {
        hwnd = G().desktop;
    }
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) {
            InvalidateLocked(*w, haveRegion ? &rgn : nullptr, flags);
        }
    }
    bool desktop = hwnd == G().desktop;
    // RDW_UPDATENOW covers RDW_ERASENOW, since BeginPaint erases on the way. For the desktop all
    // children are forced in and the desktop itself is skipped.
    if (flags & RDW_UPDATENOW) {
        UpdateTree(hwnd, desktop ? (flags | RDW_ALLCHILDREN) : flags, !desktop);
    } else if (flags & RDW_ERASENOW) {
        EraseTree(hwnd, desktop ? (flags | RDW_ALLCHILDREN) : flags, !desktop);
    }
    return TRUE;
}

// Without RDW_FRAME the window's own frame is not marked, though the frames of included children
// are. A false erase does not cancel an erase that was requested earlier.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

// As neither RDW_NOERASE nor RDW_NOFRAME is passed, the erase flag goes only once the update
// region is empty, and a pending frame stays due.
BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
    return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE);
}

BOOL UpdateWindow(HWND hwnd) {
    // Checked here because RedrawWindow would take a null window for the desktop and paint every
    // top-level window.
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // RDW_ALLCHILDREN takes the painting into the children of WS_CLIPCHILDREN windows too, which
    // would be passed over without it.
    return RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Only looks at the update region and does not validate it, unlike BeginPaint. The bounds and the
// answer are fixed before the erase messages go out, so handlers cannot change what this call
// reports.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
    bool needErase = false;
    RECT bounds{};
    bool empty = true;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return FALSE;
        }
        bounds = w->update.Bounds();
        empty = w->update.Empty();
        needErase = erase && (w->erase || w->ncDirty);
    }
    if (rect) {
        *rect = bounds;
    }
    if (needErase && !empty) {
        EraseNow(hwnd);
    }
    return empty ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Region copy;
    bool needErase = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return ERROR;
        }
        copy = w->update;
        needErase = erase && (w->erase || w->ncDirty);
    }
    // The region is handed over before erasing, and the kind answered below comes from the same
    // copy, so the two agree whatever the handlers do.
    CopyToHandle(copy, rgn);
    if (needErase && !copy.Empty()) {
        EraseNow(hwnd);
    }
    return copy.Kind();
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
    if (!ps) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    bool nc = false;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return nullptr;
        }
        // SendWindowPaint compares this count before and after WM_PAINT to learn whether the
        // handler really took the update region.
        ++w->paintCount;
        nc = w->ncDirty;
        w->ncDirty = false;
    }
    // The caret is hidden before anything is painted; EndPaint brings it back, so the two calls
    // must come in pairs.
    HideCaretForPaint(hwnd);
    if (nc) {
        SendMessageW(hwnd, WM_NCPAINT, 1, 0);
    }
    HDC dc = nullptr;
    bool erase = false;
    Region upd;
    PendingDc pending;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return nullptr;
        }
        // The region is read only after WM_NCPAINT was handled, so what that handler invalidated
        // is painted in this round. It is cut to the present client area because the window may
        // have shrunk since it was invalidated.
        upd = w->update;
        upd.Intersect(ClientArea(*w));
        // Taking the region before the erase and the drawing means that whatever the handler
        // invalidates from here on starts another WM_PAINT and is not lost.
        w->update.Clear();
        w->internalPaint = false;
        erase = w->erase;
        w->erase = false;
        Region visible = VisibleRegionLocked(*w, false, (w->style & WS_CLIPCHILDREN) != 0,
                                             (w->style & WS_CLIPSIBLINGS) != 0);
        Region inSurface = upd;
        POINT topOrigin{};
        SurfaceOfLocked(hwnd, &topOrigin);
        POINT o = ClientOriginScreenLocked(*w);
        inSurface.Offset(o.x - topOrigin.x, o.y - topOrigin.y);
        visible.Intersect(inSurface);
        // The last argument marks a paint DC, so RefreshKeptDcs leaves its region as it is until
        // EndPaint.
        pending = PrepareDcLocked(*w, visible, false, true);
    }
    dc = FinishDc(pending);
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    // In client coordinates and taken from the update region, not from the visible one, so it can
    // include places covered by other windows, where drawing is clipped away.
    ps->rcPaint = upd.Bounds();
    ps->fErase = FALSE;
    if (erase && dc) {
        // A nonzero answer means the handler erased the background; zero leaves that to the
        // painting code through fErase.
        ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    }
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) {
        return FALSE;
    }
    // Releasing the DC marks the painted area for presenting. The caret is restored even when
    // BeginPaint gave no DC, to balance its hiding.
    if (ps->hdc) {
        ReleaseDC(hwnd, ps->hdc);
    }
    ShowCaretAfterPaint(hwnd);
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    Region clipRegion;
    bool haveClip = false;
    // The handle is taken over, and deleted even if it cannot be read, only when one of the two
    // clip flags is given. Otherwise it stays the caller's.
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        haveClip = RegionFromHandle(clip, clipRegion);
        // The region belongs to the system from here on.
        DeleteObject(clip);
    }
    Lock lock = LockState();
    Globals& g = G();
    if (!hwnd) {
        hwnd = g.desktop;
    }
    Window* w = FindLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    bool windowArea = (flags & DCX_WINDOW) != 0;
    // The window's styles count only with DCX_USESTYLE, and then they add to the explicit flags.
    bool clipChildren =
        (flags & DCX_CLIPCHILDREN) || ((flags & DCX_USESTYLE) && (w->style & WS_CLIPCHILDREN));
    bool clipSiblings =
        (flags & DCX_CLIPSIBLINGS) || ((flags & DCX_USESTYLE) && (w->style & WS_CLIPSIBLINGS));
    Region visible;
    // The screen surface is visible as a whole, with no windows cut out of it.
    if (hwnd == g.desktop) {
        POINT o{};
        auto surface = SurfaceOfLocked(hwnd, &o);
        visible.Set(RECT{0, 0, surface->width, surface->height});
        // The screen's window DC is the one drawn on the screen (drag outlines); GetDC(nullptr), which
        // code takes to measure text and make compatible bitmaps, shows nothing and costs nothing.
        if (windowArea) {
            CaptureScreenLocked(*surface);
        }
    } else {
        visible = VisibleRegionLocked(*w, windowArea, clipChildren, clipSiblings);
    }
    POINT topOrigin{};
    SurfaceOfLocked(hwnd, &topOrigin);
    int clipMode = 0;
    if (haveClip) {
        // DCX_INTERSECTRGN wins when both flags are set. The region is given in screen coordinates
        // and is moved into the surface before use.
        clipMode = (flags & DCX_INTERSECTRGN) ? DCX_INTERSECTRGN : DCX_EXCLUDERGN;
        Region inSurface = clipRegion;
        inSurface.Offset(-topOrigin.x, -topOrigin.y);
        if (clipMode == DCX_INTERSECTRGN) {
            visible.Intersect(inSurface);
        } else {
            visible.Subtract(inSurface);
        }
    }
    // A region that depends on the update region is a snapshot and cannot be worked out again
    // later, so such a DC does not follow window changes. Neither does one for the desktop.
    bool keepable = !(flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) && hwnd != g.desktop;
    if (flags & (DCX_INTERSECTUPDATE | DCX_EXCLUDEUPDATE)) {
        Region upd = w->update;
        POINT o = ClientOriginScreenLocked(*w);
        upd.Offset(o.x - topOrigin.x, o.y - topOrigin.y);
        if (flags & DCX_INTERSECTUPDATE) {
            visible.Intersect(upd);
        } else {
            visible.Subtract(upd);
        }
        // DCX_VALIDATE has an effect only together with one of the two update flags.
        if (flags & DCX_VALIDATE) {
            w->update.Clear();
            w->erase = false;
        }
    }
    PendingDc pending;
    // Only DCs whose region the window alone decides follow its later changes.
    bool follow = keepable && !(flags & DCX_LOCKWINDOWUPDATE);
    // PrepareDcLocked would empty the region of a locked window, so the window lock is lifted for
    // this one call and put back. The state lock is held throughout, so no other thread sees the
    // gap.
    if ((flags & DCX_LOCKWINDOWUPDATE) && g.lockedWindow) {
        HWND locked = g.lockedWindow;
        g.lockedWindow = nullptr;
        pending = PrepareDcLocked(*w, visible, windowArea, true);
        g.lockedWindow = locked;
    } else {
        // Passing !follow as the paint flag decides whether RefreshKeptDcs will update this DC.
        // The clip settings go into the record so that it can apply them again.
        pending = PrepareDcLocked(*w, visible, windowArea, !follow, clipChildren, clipSiblings, clipMode,
                                  haveClip ? &clipRegion : nullptr);
    }
    // FinishDc takes the state lock itself and calls GDI, so it has to be given up first.
    lock.unlock();
    return FinishDc(pending);
}

HDC GetDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, DCX_USESTYLE | DCX_CACHE);
}

HDC GetWindowDC(HWND hwnd) {
    return GetDCEx(hwnd, nullptr, DCX_USESTYLE | DCX_WINDOW | DCX_CACHE);
}

// The window argument is ignored, as the record found by the DC knows its window. An unknown DC,
// or one released before, answers 0.
int ReleaseDC(HWND, HDC dc) {
    DcRecord rec;
    {
        Lock lock = LockState();
        Globals& g = G();
        auto it = g.dcs.find(dc);
        if (it == g.dcs.end()) {
            return 0;
        }
        // The record is moved to a local variable that lives to the end of the function, so its
        // hold on the surface lasts until GDI has deleted the DC.
        rec = std::move(it->second);
        g.dcs.erase(it);
        // An ordinary DC over the desktop shows nothing and is not marked. The screen's window DC
        // is, so that PresentDirty passes its drawing on.
        if (rec.topLevel != g.desktop || rec.windowArea) {
            MarkDirtyLocked(rec.topLevel, rec.dirty);
        }
    }
    GdiDeleteWindowDC(dc);
    return 1;
}

HWND WindowFromDC(HDC dc) {
    return GdiWindowFromDC(dc);
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
                   LPRECT updateRect, UINT flags) {
    bool caretHidden = false;
    {
        Lock lock = LockState();
        if (!FindLocked(hwnd)) {
            return ERROR;
        }
        ThreadQueue& q = CurrentQueueLocked();
        caretHidden = q.caret.hwnd == hwnd;
    }
    // The caret's pixels would be moved along with the content, leaving a stray copy behind, so it
    // is off the surface during the copy. Only the calling thread's caret is considered.
    if (caretHidden) {
        HideCaret(hwnd);
    }
    Region invalid;
    std::vector<HWND> movedChildren;
    {
        Lock lock = LockState();
        Window* w = FindLocked(hwnd);
        if (!w) {
            return ERROR;
        }
        RECT client = ClientArea(*w);
        // Both rectangles are cut to the client area; one that lies wholly outside it becomes
        // empty and nothing moves.
        RECT scroll = client;
        RECT clipRc = client;
        if (scrollRect) {
            IntersectRect(&scroll, scrollRect, &client);
        }
        if (clipRect) {
            IntersectRect(&clipRc, clipRect, &client);
        }
        POINT topOrigin{};
        std::shared_ptr<Surface> surface = SurfaceOfLocked(hwnd, &topOrigin);
        POINT co = ClientOriginScreenLocked(*w);
        POINT inSurface{co.x - topOrigin.x, co.y - topOrigin.y};

        Region visible = VisibleRegionLocked(*w, false, (w->style & WS_CLIPCHILDREN) != 0,
                                             (w->style & WS_CLIPSIBLINGS) != 0);
        // Brought to client coordinates, so that the source, the destination and the update region
        // below can all be combined directly.
        visible.Offset(-inSurface.x, -inSurface.y);

        Region src(scroll);
        src.Intersect(clipRc);
        src.Intersect(visible);
        // The destination is what remains of the moved source. In a fully visible 100 x 80 client
        // area with dy = -10 and no rectangles, the source is (0, 0, 100, 80) and the destination
        // (0, 0, 100, 70).
        Region dst = src;
        dst.Offset(dx, dy);
        dst.Intersect(clipRc);
        dst.Intersect(visible);

        if (surface && !dst.Empty() && (dx || dy)) {
            cairo_surface_flush(surface->surface);
            unsigned char* data = cairo_image_surface_get_data(surface->surface);
            int stride = cairo_image_surface_get_stride(surface->surface);
            // The bounding box of the source is copied out first, so overlapping source and
            // destination rows cannot overwrite each other. Pixels take 4 bytes each.
            RECT bb = src.Bounds();
            OffsetRect(&bb, inSurface.x, inSurface.y);
            int bw = Width(bb);
            std::vector<std::uint32_t> temp(static_cast<std::size_t>(bw) *
                                            static_cast<std::size_t>(Height(bb)));
            for (int y = bb.top; y < bb.bottom; ++y) {
                std::memcpy(&temp[static_cast<std::size_t>(y - bb.top) * bw], data + y * stride + bb.left * 4,
                            static_cast<std::size_t>(bw) * 4);
            }
            Region dstSurface = dst;
            dstSurface.Offset(inSurface.x, inSurface.y);
            for (const RECT& r : dstSurface.Rects()) {
                for (int y = r.top; y < r.bottom; ++y) {
                    // Goes back from a destination pixel to its place in the copy: with dy = -10
                    // and bb.top = 0, row 0 is filled from row 10. Every destination pixel came
                    // from the source region, so the index stays inside the copy.
                    int sy = y - dy - bb.top;
                    int sx = r.left - dx - bb.left;
                    std::memcpy(data + y * stride + r.left * 4, &temp[static_cast<std::size_t>(sy) * bw + sx],
                                static_cast<std::size_t>(Width(r)) * 4);
                }
            }
            cairo_surface_mark_dirty(surface->surface);
            MarkDirtyLocked(TopLevelOfLocked(hwnd), dstSurface.Bounds());
        }

        // What the moved pixels did not fill has to be redrawn: the strip left behind, (0, 70,
        // 100, 80) in the case above, and also places whose source was covered and had no usable
        // pixels.
        invalid.Set(scroll);
        invalid.Intersect(clipRc);
        if (dx || dy) {
            invalid.Subtract(dst);
        } else {
            invalid.Clear();
        }

        // The pending update region inside the scrolled area moves with the pixels.
        Region moving = w->update;
        // Content not yet painted was moved as it was, so its mark has to move too: with dy = -10,
        // a pending (0, 40, 100, 50) becomes (0, 30, 100, 40). Whatever leaves the clip rectangle
        // is dropped.
        Region scrollClip(scroll);
        scrollClip.Intersect(clipRc);
        moving.Intersect(scrollClip);
        if (!moving.Empty()) {
            w->update.Subtract(moving);
            moving.Offset(dx, dy);
            moving.Intersect(clipRc);
            w->update.Union(moving);
        }
        if ((flags & SW_INVALIDATE) && !invalid.Empty()) {
            // The children are left out because their content does not scroll with the parent's;
            // with SW_SCROLLCHILDREN they are moved and redrawn separately below.
            InvalidateLocked(*w, &invalid,
                             RDW_INVALIDATE | RDW_NOCHILDREN | ((flags & SW_ERASE) ? RDW_ERASE : 0));
        }
        if (flags & SW_SCROLLCHILDREN) {
            for (HWND child : w->children) {
                Window* c = FindQuietLocked(child);
                if (!c) {
                    continue;
                }
                RECT inter{};
                // Without a scrollRect every child moves, even one outside the client area; with
                // one, only those whose window rectangle overlaps it.
                if (!scrollRect || IntersectRect(&inter, &c->rcWindow, &scroll)) {
                    movedChildren.push_back(child);
                }
            }
        }
        ThreadQueue& q = CurrentQueueLocked();
        if (q.caret.hwnd == hwnd) {
            POINT cp = q.caret.pos;
            // The caret position moves with the text when it lies in the scrolled rectangle, whose
            // right and bottom edges do not count as inside.
            if (PtInRect(&scroll, cp)) {
                q.caret.pos.x += dx;
                q.caret.pos.y += dy;
            }
        }
    }
    // The children are moved without the lock because SetWindowPos sends messages. Each position
    // is read just before its move, as an earlier child's handlers may have changed or destroyed
    // the window.
    for (HWND child : movedChildren) {
        RECT rc{};
        {
            Lock lock = LockState();
            Window* c = FindQuietLocked(child);
            if (!c) {
                continue;
            }
            rc = c->rcWindow;
        }
        SetWindowPos(child, nullptr, rc.left + dx, rc.top + dy, 0, 0,
                     SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
        // SWP_NOREDRAW kept the move from repainting anything, so the child is marked as a whole
        // here, with its frame and its own children.
        RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    // The uncovered area is reported whether or not SW_INVALIDATE added it to the update region.
    if (updateRgn) {
        CopyToHandle(invalid, updateRgn);
    }
    if (updateRect) {
        *updateRect = invalid.Bounds();
    }
    if (caretHidden) {
        ShowCaret(hwnd);
    }
    return invalid.Kind();
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    // Children move only when the whole client area scrolls; with a scrollRect they stay where
    // they are.
    UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0u : static_cast<UINT>(SW_SCROLLCHILDREN));
    return ScrollWindowEx(hwnd, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) != ERROR;
}

// Works purely through GDI on the DC's contents. The uncovered area is only reported, and no
// window's update region is changed.
BOOL ScrollDC(HDC dc, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN updateRgn,
              LPRECT updateRect) {
    RECT clipBox{};
    if (GetClipBox(dc, &clipBox) == ERROR) {
        return FALSE;
    }
    // A missing rectangle is replaced by the DC's clip box, the part that can be drawn at all.
    RECT scroll = scrollRect ? *scrollRect : clipBox;
    RECT clipRc = clipRect ? *clipRect : clipBox;
    RECT src{};
    IntersectRect(&src, &scroll, &clipRc);
    if (!IsRectEmpty(&src) && (dx || dy)) {
        // Through a copy, so that overlapping source and destination never smear.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bmp = CreateCompatibleBitmap(dc, Width(src), Height(src));
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, Width(src), Height(src), dc, src.left, src.top, SRCCOPY);
        // The clip rectangle limits only the copy back and is undone by RestoreDC, so the caller's
        // clipping is unchanged afterwards.
        SaveDC(dc);
        IntersectClipRect(dc, clipRc.left, clipRc.top, clipRc.right, clipRc.bottom);
        BitBlt(dc, src.left + dx, src.top + dy, Width(src), Height(src), mem, 0, 0, SRCCOPY);
        RestoreDC(dc, -1);
        // The bitmap has to be out of the memory DC before it is deleted, so the old one is
        // selected back first.
        SelectObject(mem, old);
        DeleteObject(bmp);
        DeleteDC(mem);
    }
    Region invalid(scroll);
    invalid.Intersect(clipRc);
    if (dx || dy) {
        // With scroll and clip (0, 0, 50, 50) and dx = 5, the moved part is (5, 0, 50, 50) after
        // clipping, which leaves (0, 0, 5, 50) uncovered.
        Region moved(src);
        moved.Offset(dx, dy);
        moved.Intersect(clipRc);
        invalid.Subtract(moved);
    } else {
        invalid.Clear();
    }
    if (updateRgn) {
        CopyToHandle(invalid, updateRgn);
    }
    if (updateRect) {
        *updateRect = invalid.Bounds();
    }
    return TRUE;
}

BOOL LockWindowUpdate(HWND hwnd) {
    HWND unlocked = nullptr;
    {
        Lock lock = LockState();
        Globals& g = G();
        if (hwnd) {
            if (!FindLocked(hwnd)) {
                return FALSE;
            }
            // Locking the window that is already locked succeeds; another window is refused until
            // the first is unlocked.
            if (g.lockedWindow && g.lockedWindow != hwnd) {
                return FALSE;
            }
            g.lockedWindow = hwnd;
            return TRUE;
        }
        unlocked = g.lockedWindow;
        g.lockedWindow = nullptr;
    }
    // Drawing done during the lock was discarded, so the window is redrawn with its frame and all
    // children. This happens after the state lock is released, and unlocking when nothing was
    // locked still answers TRUE.
    if (unlocked) {
        RedrawWindow(unlocked, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return TRUE;
}

// ---- Surfaces for tests, developers and backends

void DisplayPaintOnlyOnDemand(bool on) {
    G().paintOnDemand = on;
    if (!on) {
        // What waited is painted by the loops as usual now.
        Lock lock = LockState();
        // Invalidations made in on-demand mode woke nobody, so every thread is woken to look for
        // windows that need painting.
        for (auto& [tid, q] : G().threads) {
            WakeLocked(*q, QS_PAINT);
        }
    }
}

bool DisplayPaintsOnlyOnDemand() {
    return G().paintOnDemand.load(std::memory_order_relaxed);
}

// Painting comes first and without the lock, since it sends messages. The surface returned is that
// of the whole top-level window and stays owned by it: no reference is added, and a resize
// replaces it.
cairo_surface_t* DisplayWindowSurface(HWND hwnd, POINT* clientOrigin) {
    PaintForPixels(hwnd);
    Lock lock = LockState();
    Window* w = FindLocked(hwnd);
    if (!w) {
        return nullptr;
    }
    POINT topOrigin{};
    auto surface = SurfaceOfLocked(hwnd, &topOrigin);
    if (!surface) {
        return nullptr;
    }
    if (clientOrigin) {
        POINT o = ClientOriginScreenLocked(*w);
        *clientOrigin = POINT{o.x - topOrigin.x, o.y - topOrigin.y};
    }
    cairo_surface_flush(surface->surface);
    return surface->surface;
}

COLORREF DisplayGetPixel(HWND hwnd, int x, int y) {
    POINT origin{};
    cairo_surface_t* surface = DisplayWindowSurface(hwnd, &origin);
    if (!surface) {
        return CLR_INVALID;
    }
    // The coordinates are relative to the client area, and negative ones can reach the frame: with
    // the origin at x = 4, x = -2 reads surface column 2. Only positions off the surface are
    // refused.
    int sx = origin.x + x;
    int sy = origin.y + y;
    if (sx < 0 || sy < 0 || sx >= cairo_image_surface_get_width(surface) ||
        sy >= cairo_image_surface_get_height(surface)) {
        return CLR_INVALID;
    }
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::uint32_t px = 0;
    std::memcpy(&px, data + sy * cairo_image_surface_get_stride(surface) + sx * 4, 4);
    // The pixel holds red in bits 16 to 23, while a COLORREF has red lowest: 0x00112233 is
    // answered as 0x00332211.
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

BOOL DisplayRenderWindowToPng(HWND hwnd, const char* path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Brings the picture up to date before it is saved. The image shows the complete top-level
    // window, even when a child is asked for.
    PaintForPixels(hwnd);
    std::shared_ptr<Surface> surface;
    {
        Lock lock = LockState();
        if (!FindLocked(hwnd)) {
            return FALSE;
        }
        // The shared pointer keeps the surface alive while the file is written without the lock.
        surface = SurfaceOfLocked(hwnd, nullptr);
    }
    if (!surface) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    cairo_surface_flush(surface->surface);
    if (cairo_surface_write_to_png(surface->surface, path) != CAIRO_STATUS_SUCCESS) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

// Shows only the windows of the calling thread, along with any waiting screen drawing.
void DisplayFlush() {
    PresentDirty(GetCurrentThreadId());
}
