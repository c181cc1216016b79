#include "chart/SRGraphTip.h"

#include "platform/display/DisplayBackend.h"
#include "platform/display/SystemMetrics.h"
#include "platform/framework/CDC.h"
#include "tests/support/DrawingLog.h"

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
        {100, height + 5, CPoint(100, 2 * height + 10)},                       // below it: it would touch 0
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

// Pale yellow inside a black frame, its lines in black, each centred in its band, the bands from two border
// heights down.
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
    // As drawn: each line in the dialog font, black on a transparent ground, centred in its band one "A"
    // high.
    testsupport::DrawingLog drawing;
    testsupport::DrawingLog::Paint(hwnd);
    const std::vector<GdiRecord> records = drawing.Records();
    // The last record of `op` before the first text.
    auto before = [&](const std::string& op) -> const GdiRecord* {
        const GdiRecord* found = nullptr;
        for (const GdiRecord& r : records) {
            if (r.op == "DrawText") {
                break;
            }
            if (r.op == op) {
                found = &r;
            }
        }
        return found;
    };
    const std::vector<GdiRecord> texts = drawing.Of("DrawText");
    ASSERT_EQ(texts.size(), 2u) << drawing.Dump();
    const int format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    EXPECT_EQ(GdiFormatRecord(texts[0]), "DrawText(0," + std::to_string(top) + "," + std::to_string(client.right) +
                                             "," + std::to_string(top + band) + "," + std::to_string(format) + ",\"a\")");
    EXPECT_EQ(GdiFormatRecord(texts[1]), "DrawText(0," + std::to_string(top + band) + "," +
                                             std::to_string(client.right) + "," + std::to_string(top + 2 * band) +
                                             "," + std::to_string(format) + ",\"PRN 12 elevation\")");
    ASSERT_NE(before("SelectFont"), nullptr);
    ASSERT_NE(before("SetTextColor"), nullptr);
    ASSERT_NE(before("SetBkMode"), nullptr);
    LOGFONTW gui{};
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
    EXPECT_EQ(before("SelectFont")->args[0], gui.lfHeight);
    EXPECT_EQ(before("SelectFont")->text, std::u16string(gui.lfFaceName));
    EXPECT_EQ(before("SetTextColor")->args[0], 0);
    EXPECT_EQ(before("SetBkMode")->args[0], TRANSPARENT);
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

// The tip belongs to the window it is shown for and leaves that window active.
TEST(ChartTip, BelongsToItsParentAndLeavesItActive) {
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), u"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 150),
                                nullptr, 0));
    parent.SetActiveWindow();
    const HWND active = ::GetActiveWindow();
    ASSERT_EQ(active, parent.GetSafeHwnd());
    SRGraphTip tip;
    tip.SetAutoHideTime(0);
    tip.Show(u"PRN 12", 50, 200, &parent);
    EXPECT_EQ(::GetWindow(tip.GetSafeHwnd(), GW_OWNER), parent.GetSafeHwnd());
    EXPECT_EQ(::GetActiveWindow(), active);
    tip.Hide();
    parent.DestroyWindow();
}

// A formatted text is cut to 1024 characters.
TEST(ChartTip, AFormattedTextKeepsAtMost1024Characters) {
    SRGraphTip tip;
    tip.SetAutoHideTime(0);
    const std::u16string longText(2000, u'x');
    tip.ShowFormat(50, 200, nullptr, u"%s", longText.c_str());
    EXPECT_EQ(tip.GetText().GetLength(), 1024);
}
