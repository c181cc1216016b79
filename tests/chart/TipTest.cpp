#include "chart/SRGraphTip.h"

#include "platform/display/DisplayBackend.h"
#include "platform/display/SystemMetrics.h"
#include "platform/framework/CDC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
CSize LineSize(LPCTSTR text) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string(text).size()), &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size;
}
} // namespace

TEST(ChartTip, SizesToItsLinesAndKeepsOnTheScreen) {
    CRect screen;
    CWnd::GetDesktopWindow()->GetClientRect(&screen);
    const CSize widest = LineSize(u"bbbb");
    const int width = widest.cx + 4 * GetSystemMetrics(SM_CXBORDER);
    const int height = 3 * widest.cy + 4 * GetSystemMetrics(SM_CYBORDER);
    const struct {
        int x, y;
        CPoint topLeft;
    } cases[] = {
        {100, 300, CPoint(100, 300 - height - 5)},                             // above the point
        {screen.right - 2, 300, CPoint(screen.right - 2 - width, 300 - height - 5)}, // left of it at the edge
        {100, 3, CPoint(100, 3 + height + 5)},                                  // below it at the top
    };
    for (const auto& c : cases) {
        SRGraphTip tip;
        tip.SetAutoHideTime(0);
        tip.ShowFormat(c.x, c.y, nullptr, u"%s\n%s\n%s", u"a", u"bbbb", u"cc");
        ASSERT_TRUE(tip.IsShown());
        EXPECT_EQ(tip.GetText(), CString(u"a\nbbbb\ncc"));
        CRect r;
        tip.GetWindowRect(&r);
        EXPECT_EQ(r, CRect(c.topLeft, CSize(width, height))) << c.x << "," << c.y;
    }
}

TEST(ChartTip, HidesOnItsTimerAndWhenTheMouseComesOver) {
    SRGraphTip tip;
    tip.Show(u"PRN 12", 50, 200, nullptr);
    ASSERT_TRUE(tip.IsShown());
    tip.SendMessage(WM_TIMER, SRGraphTip::kHideTimer, 0);
    EXPECT_FALSE(tip.IsShown());
    EXPECT_EQ(tip.GetSafeHwnd(), nullptr);

    tip.Show(u"PRN 12", 50, 200, nullptr);
    tip.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    EXPECT_FALSE(tip.IsShown());
}

namespace {
// Runs the thread's messages that are due now (timers among them).
void RunDueMessages() {
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
}

// The display's test clock for the scope: timers fire only as it is moved on.
class ScopedTestClock {
public:
    ScopedTestClock() { DisplayUseTestClock(); }
    ~ScopedTestClock() { DisplayUseRealClock(); }
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};
} // namespace

TEST(ChartTip, HidesItselfWhenItsAutoHideTimeHasPassedUnlessThatIsZero) {
    const ScopedTestClock clock;
    for (int autoHide : {300, 0}) {
        SRGraphTip tip;
        tip.SetAutoHideTime(autoHide);
        tip.Show(u"PRN 12", 50, 200, nullptr);
        DisplayAdvanceTestClock(299);
        RunDueMessages();
        EXPECT_TRUE(tip.IsShown()) << autoHide;
        DisplayAdvanceTestClock(10000);
        RunDueMessages();
        EXPECT_EQ(tip.IsShown() != FALSE, autoHide == 0) << autoHide;
    }
}

// Pale yellow inside a black frame, its lines in black, each centred in its band.
TEST(ChartTip, PaintsItsLinesCentredInAFrame) {
    SRGraphTip tip;
    tip.SetAutoHideTime(0);
    tip.Show(u"a\nPRN 12 elevation", 100, 300, nullptr);
    CRect client;
    tip.GetClientRect(&client);
    const HWND hwnd = tip.GetSafeHwnd();
    EXPECT_EQ(::DisplayGetPixel(hwnd, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(::DisplayGetPixel(hwnd, client.right - 1, client.bottom - 1), RGB(0, 0, 0));
    EXPECT_EQ(::DisplayGetPixel(hwnd, 2, client.bottom / 2), 0xDFFFFFu);
    // Ink in each line's band: the short first line only near the middle, the second across it.
    const int band = LineSize(u"A").cy;
    const int top = 2 * GetSystemMetrics(SM_CYBORDER);
    auto inkedColumns = [&](int from, int to) {
        int left = client.right, right = -1;
        for (int y = from; y < to; ++y) {
            for (int x = 1; x < client.right - 1; ++x) {
                const COLORREF c = ::DisplayGetPixel(hwnd, x, y);
                if (GetRValue(c) < 128 && GetGValue(c) < 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return std::pair{left, right};
    };
    const auto [firstLeft, firstRight] = inkedColumns(top, top + band);
    const auto [secondLeft, secondRight] = inkedColumns(top + band, top + 2 * band);
    ASSERT_GE(firstRight, firstLeft) << "the first line";
    ASSERT_GE(secondRight, secondLeft) << "the second line";
    EXPECT_LE(std::abs((firstLeft + firstRight) - client.right), 4) << "the first line centred";
    EXPECT_LT(firstRight - firstLeft, (secondRight - secondLeft) / 4);
}

// Shown again, the same window takes the new text, size and place; an empty text is still four pixels wide;
// a tip that would reach the screen's right edge exactly goes to the left of its point.
TEST(ChartTip, ShowingAgainMovesTheSameWindowAndNarrowTextsKeepAWidth) {
    CRect screen;
    CWnd::GetDesktopWindow()->GetClientRect(&screen);
    SRGraphTip tip;
    tip.SetAutoHideTime(0);
    tip.Show(u"a", 100, 300, nullptr);
    const HWND first = tip.GetSafeHwnd();
    tip.Show(u"PRN 12\nelevation 45", 200, 400, nullptr);
    EXPECT_EQ(tip.GetSafeHwnd(), first);
    EXPECT_TRUE(tip.IsShown());
    const CSize widest = LineSize(u"elevation 45");
    const int width = widest.cx + 4 * GetSystemMetrics(SM_CXBORDER);
    const int height = 2 * widest.cy + 4 * GetSystemMetrics(SM_CYBORDER);
    CRect r;
    tip.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(CPoint(200, 400 - height - 5), CSize(width, height)));

    tip.Show(u"", 100, 300, nullptr);
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 4 + 4 * GetSystemMetrics(SM_CXBORDER));

    tip.Show(u"a", 0, 300, nullptr);
    tip.GetWindowRect(&r);
    const int edge = screen.right - r.Width();
    tip.Show(u"a", edge, 300, nullptr);
    tip.GetWindowRect(&r);
    EXPECT_EQ(r.left, edge - r.Width());
    tip.Hide();
    EXPECT_FALSE(tip.IsShown());
}
