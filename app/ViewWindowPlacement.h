// Where a window of the View menu (raw data, receiver ID, sky plot) opens the first time: beside the main
// frame, clear of the windows already shown there and of the big clock, so that the time stays in sight.
#pragma once

#include "platform/base/CRect.h"

#include <vector>

// The place for a window of `size` beside `frame` (all in screen coordinates) within `work`: right of the
// frame, else left of it, each below the windows of `shown` already in that column; else below the frame,
// else above it, from its left edge and right of the windows already in that row, kept within the screen's
// edges. Where none of those fits, over the frame below `clock`, against the screen's right edge, else its
// left. Where even that does not fit, the place on the screen that covers the least of the frame's
// `caption` (its buttons and menu), then of the clock and the windows shown together, then of the frame.
CRect PlaceViewWindow(const CRect& frame, const CRect& caption, const CRect& clock, CSize size,
                      const CRect& work, const std::vector<CRect>& shown);
