#include "app/ViewWindowPlacement.h"

#include "appframe/CPersistentFrame.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

bool Overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

long long OverlapArea(const CRect& a, const CRect& b) {
    if (!Overlap(a, b)) {
        return 0;
    }
    const long long width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return width * height;
}

// The place on the screen that covers the least of what matters most: the frame's caption (its buttons and
// the menu), then the clock and the windows shown (a corner of the clock's box rather than most of another
// window), then the rest of the frame's head (the tool bar), then the rest of the frame; of those alike, the
// nearest to the frame's right side. A window pushed left and up
// until it touches an edge or another area keeps what it covers, so the places from those edges (each pulled
// within the screen) are all there is to try.
CRect LeastCoveringPlace(const CRect& frame, const CRect& caption, const CRect& clock, CSize size,
                         const CRect& work, const std::vector<CRect>& shown) {
    const CRect head(frame.left, frame.top, frame.right, std::max(clock.bottom, caption.bottom));
    std::vector<LONG> lefts{work.left,   work.right - size.cx, frame.left,
                            frame.right, frame.left - size.cx, clock.left,
                            clock.right, clock.left - size.cx};
    std::vector<LONG> tops{work.top,     work.bottom - size.cy, frame.top,
                           frame.bottom, frame.top - size.cy,   caption.bottom,
                           clock.bottom, clock.top - size.cy};
    for (const CRect& r : shown) {
        lefts.insert(lefts.end(), {r.left, r.right, r.left - size.cx});
        tops.insert(tops.end(), {r.top, r.bottom, r.top - size.cy});
    }
    CRect best;
    std::array<long long, 5> bestCost{};
    bool found = false;
    for (const LONG left : lefts) {
        for (const LONG top : tops) {
            const CRect place = KeepWithinWorkArea(CRect(CPoint(left, top), size), work);
            long long overShown = 0;
            for (const CRect& r : shown) {
                overShown += OverlapArea(place, r);
            }
            const std::array<long long, 5> cost{
                OverlapArea(place, caption), OverlapArea(place, clock) + overShown, OverlapArea(place, head),
                OverlapArea(place, frame),
                std::llabs(place.left - frame.right) + std::llabs(place.top - frame.top)};
            if (!found || cost < bestCost) {
                best = place;
                bestCost = cost;
                found = true;
            }
        }
    }
    return best;
}

} // namespace

CRect PlaceViewWindow(const CRect& frame, const CRect& caption, const CRect& clock, CSize size,
                      const CRect& work, const std::vector<CRect>& shown) {
    const auto within = [&](const CRect& r) {
        return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
    };
    const auto clear = [&](const CRect& r, const CRect& keepClear) {
        return within(r) && !Overlap(r, keepClear) &&
               std::none_of(shown.begin(), shown.end(), [&](const CRect& s) { return Overlap(r, s); });
    };
    // A column from `top` down at `left`: the first place below the windows already in it.
    const auto inColumn = [&](LONG left, LONG top) {
        for (const CRect& r : shown) {
            if (r.right > left && r.left < left + size.cx) {
                top = std::max(top, r.bottom);
            }
        }
        return CRect(CPoint(left, top), size);
    };
    for (const LONG left : {frame.right, frame.left - size.cx}) {
        if (const CRect place = inColumn(left, frame.top); clear(place, frame)) {
            return place;
        }
    }
    // A row at `top`: right of the windows already in it, from the frame's left edge kept on the screen.
    const LONG rowStart = std::max(work.left, std::min(frame.left, work.right - size.cx));
    for (const LONG top : {frame.bottom, frame.top - size.cy}) {
        LONG left = rowStart;
        for (const CRect& r : shown) {
            if (r.bottom > top && r.top < top + size.cy) {
                left = std::max(left, r.right);
            }
        }
        if (const CRect place(CPoint(left, top), size); clear(place, frame)) {
            return place;
        }
    }
    // Nothing beside the frame has room: over it below the clock, against the screen's right edge, else its
    // left, clear of the frame's head (its caption, menu, tool bar and the clock).
    const CRect head(frame.left, frame.top, frame.right, std::max(clock.bottom, caption.bottom));
    for (const LONG left : {work.right - size.cx, work.left}) {
        if (const CRect place = inColumn(left, std::max(head.bottom, work.top)); clear(place, head)) {
            return place;
        }
    }
    return LeastCoveringPlace(frame, caption, clock, size, work, shown);
}
