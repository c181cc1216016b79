#include "platform/display/DirtyRects.h"

#include "platform/base/Geometry.h"

#include <cstdint>

namespace {

// Overlapping or sharing an edge: showing them as one costs nothing more.
bool Touch(const RECT& a, const RECT& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// Every rectangle kept is non-empty, so the union is their bounds.
RECT Union(const RECT& a, const RECT& b) {
    RECT out{};
    UnionRect(&out, &a, &b);
    return out;
}

std::int64_t Area(const RECT& r) {
    return std::int64_t{r.right - r.left} * std::int64_t{r.bottom - r.top};
}

} // namespace

void DirtyRects::Add(const RECT& r) {
    if (IsRectEmpty(&r)) {
        return;
    }
    RECT grown = r;
    // A rectangle grown by a merge may reach others it did not before: look again until none touches.
    for (std::size_t i = 0; i < count_;) {
        if (Touch(rects_[i], grown)) {
            grown = Union(rects_[i], grown);
            rects_[i] = rects_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    rects_[count_++] = grown;
    if (count_ > kMaxRects) {
        MergeClosestPair();
    }
}

void DirtyRects::MergeClosestPair() {
    std::size_t bestA = 0;
    std::size_t bestB = 1;
    std::int64_t bestWaste = -1;
    for (std::size_t a = 0; a < count_; ++a) {
        for (std::size_t b = a + 1; b < count_; ++b) {
            const std::int64_t waste = Area(Union(rects_[a], rects_[b])) - Area(rects_[a]) - Area(rects_[b]);
            if (bestWaste < 0 || waste < bestWaste) {
                bestWaste = waste;
                bestA = a;
                bestB = b;
            }
        }
    }
    const RECT merged = Union(rects_[bestA], rects_[bestB]);
    // Take both out (the later first, so the earlier's index holds), then add the merge like any rectangle.
    rects_[bestB] = rects_[--count_];
    rects_[bestA] = rects_[--count_];
    Add(merged);
}

RECT DirtyRects::Bounds() const {
    if (count_ == 0) {
        return RECT{};
    }
    RECT bounds = rects_[0];
    for (std::size_t i = 1; i < count_; ++i) {
        bounds = Union(bounds, rects_[i]);
    }
    return bounds;
}
