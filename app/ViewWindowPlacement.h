// Where a window of the View menu (raw data, receiver ID, sky plot) opens the first time: beside the main
// frame, clear of the windows already shown there and of the big clock, so that the time stays in sight.
#pragma once

#include "platform/base/CRect.h"

#include <vector>

// The place for a window of `size` beside `frame` (all in screen coordinates) within `work`: right of the
// frame, else left of it, each below the windows of `shown` already in that column; else below the frame,
// else above it, from its left edge and right of the windows already in that row, kept within the screen's
// edges. Where none of those fits, over the frame against the screen's right edge, else its left, below
// `clock` (else above it), never over it; where even that does not fit, right of the frame pulled within
// `work`.
CRect PlaceViewWindow(const CRect& frame, const CRect& clock, CSize size, const CRect& work,
                      const std::vector<CRect>& shown);
