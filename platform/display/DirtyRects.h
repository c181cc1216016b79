// The changed parts of a window's pixels waiting to be shown: a few rectangles rather than their bounds, so
// that two small changes far apart (a clock at the top, an icon in the status bar) copy and show those
// pixels only, not everything between them.
#pragma once

#include "platform/base/WindowTypes.h"

#include <array>
#include <cstddef>
#include <span>

class DirtyRects {
public:
    // More rectangles than this are merged, the pair whose bounds add the least area first.
    static constexpr std::size_t kMaxRects = 4;

    // Overlapping or touching rectangles become one; an empty one changes nothing.
    void Add(const RECT& r);
    void Clear() { count_ = 0; }
    bool Empty() const { return count_ == 0; }
    std::span<const RECT> Rects() const { return {rects_.data(), count_}; }
    RECT Bounds() const;

private:
    void MergeClosestPair();

    std::array<RECT, kMaxRects + 1> rects_{};
    std::size_t count_ = 0;
};
