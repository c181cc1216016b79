// Whether a window lies whole within the screen's work area, the rectangles told when it does not.
#pragma once

#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"

#include <gtest/gtest.h>

namespace testsupport {

inline RECT WorkArea() {
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

inline ::testing::AssertionResult WithinWorkArea(HWND hwnd) {
    const RECT work = WorkArea();
    RECT rc{};
    ::GetWindowRect(hwnd, &rc);
    if (rc.left >= work.left && rc.top >= work.top && rc.right <= work.right && rc.bottom <= work.bottom) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the window (" << rc.left << "," << rc.top << ")-(" << rc.right << "," << rc.bottom
           << ") is not within the work area (" << work.left << "," << work.top << ")-(" << work.right << ","
           << work.bottom << ")";
}

} // namespace testsupport
