#include "app/ViewWindowPlacement.h"

#include "appframe/CPersistentFrame.h"

#include <algorithm>

namespace {

bool Overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

CRect PlaceViewWindow(const CRect& frame, const CRect& clock, CSize size, const CRect& work,
                      const std::vector<CRect>& shown) {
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
    // Nothing beside the frame has room: over it, but never over the clock.
    for (const LONG left : {work.right - size.cx, work.left}) {
        for (const LONG top : {std::max(clock.bottom, work.top), clock.top - size.cy}) {
            if (const CRect place = inColumn(left, top); clear(place, clock)) {
                return place;
            }
        }
    }
    return KeepWithinWorkArea(CRect(CPoint(frame.right, frame.top), size), work);
}
