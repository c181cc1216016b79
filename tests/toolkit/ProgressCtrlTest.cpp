// The toolkit's progress bar: where bar and background lie, the two-colour text, what a change repaints, the
// timer and native mode.
#include "platform/framework/FrameworkTestSupport.h"

#include "support/DrawingLog.h"

#include "toolkit/bars/SECProgressCtrl.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << '(' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << ')';
}

constexpr COLORREF kBar = RGB(0, 0, 255);
constexpr COLORREF kBack = RGB(255, 255, 255);

class ProgressTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        LPCTSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(
            m_parent.CreateEx(0, cls, u"Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(
            m_progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 202, 22), &m_parent, 1, SEC_PROG_PERCENT));
    }
    void TearDown() override {
        m_progress.DestroyWindow();
        m_parent.DestroyWindow();
        fwtest::FrameworkTest::TearDown();
    }
    // The common control keeps a one-pixel edge: the client is 200 x 20.
    // Paints the control into a white 200 x 20 bitmap and hands back its pixels.
    template <typename Check>
    void Paint(Check check) {
        CClientDC screen(&m_parent);
        CDC memory;
        ASSERT_TRUE(memory.CreateCompatibleDC(&screen));
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 200, 20));
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 200, 20, RGB(1, 2, 3));
        m_progress.DoPaint(&memory);
        check(memory.GetSafeHdc());
        memory.SelectObject(old);
    }
    static int Count(HDC dc, const CRect& rc, COLORREF colour) {
        int n = 0;
        for (int y = rc.top; y < rc.bottom; ++y) {
            for (int x = rc.left; x < rc.right; ++x) {
                n += ::GetPixel(dc, x, y) == colour;
            }
        }
        return n;
    }

    CWnd m_parent;
    SECProgressCtrl m_progress;
};

TEST_F(ProgressTest, PercentAndRectanglesFollowRangeStyleAndPosition) {
    struct Case {
        int lower, upper, pos;
        DWORD style;
        double percent;
        CRect bar, background;
    };
    const Case cases[] = {
        {0, 100, 37, 0, 37.0, {0, 0, 74, 20}, {74, 0, 200, 20}},
        {5, 5, 5, 0, 0.0, {0, 0, 0, 20}, {0, 0, 200, 20}},           // equal bounds
        {0, 100, 250, 0, 100.0, {0, 0, 200, 20}, {200, 0, 200, 20}}, // beyond the upper bound
        {0, 100, -5, 0, 0.0, {0, 0, 0, 20}, {0, 0, 200, 20}},        // below the lower bound
        {10, 20, 15, SEC_PROG_RIGHTTOLEFT, 50.0, {100, 0, 200, 20}, {0, 0, 100, 20}},
        {0, 4, 1, SEC_PROG_VERTICAL, 25.0, {0, 15, 200, 20}, {0, 0, 200, 15}}, // fills upward
        {0, 4, 1, SEC_PROG_VERTICAL | SEC_PROG_TOPTOBOTTOM, 25.0, {0, 0, 200, 5}, {0, 5, 200, 20}},
    };
    for (const Case& c : cases) {
        m_progress.SetProgressStyle(c.style);
        m_progress.SetRange(c.lower, c.upper);
        m_progress.SetPos(c.pos);
        EXPECT_DOUBLE_EQ(m_progress.GetPercent(), c.percent) << c.pos;
        CRect bar, background;
        ASSERT_TRUE(m_progress.CalcRects(m_progress.GetPercent(), bar, background));
        EXPECT_EQ(bar, c.bar) << c.pos << " style " << c.style;
        EXPECT_EQ(background, c.background) << c.pos << " style " << c.style;
    }
    // Resized, the control lays the bar out in its new client.
    m_progress.SetProgressStyle(0);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(50);
    m_progress.MoveWindow(0, 0, 102, 22);
    CRect bar, background;
    ASSERT_TRUE(m_progress.CalcRects(m_progress.GetPercent(), bar, background));
    EXPECT_EQ(bar, CRect(0, 0, 50, 20));
    EXPECT_EQ(background, CRect(50, 0, 100, 20));
}

TEST_F(ProgressTest, PercentTextChangesColourWhereTheBarEnds) {
    m_progress.SetColors(kBar, kBack);
    m_progress.SetPos(50);
    Paint([&](HDC dc) {
        const CRect bar(0, 0, 100, 20);
        const CRect background(100, 0, 200, 20);
        // The text straddles the bar's end: background-coloured over the bar, bar-coloured after it.
        EXPECT_GT(Count(dc, bar, kBack), 5);
        EXPECT_GT(Count(dc, background, kBar), 5);
        EXPECT_GT(Count(dc, bar, kBar), 100 * 20 - 200);
        EXPECT_EQ(Count(dc, CRect(0, 0, 200, 20), RGB(1, 2, 3)), 0) << "the whole client is drawn";
    });
    // Without a text style only the two areas are painted.
    m_progress.SetProgressStyle(0);
    Paint([&](HDC dc) {
        EXPECT_EQ(Count(dc, CRect(0, 0, 100, 20), kBar), 100 * 20);
        EXPECT_EQ(Count(dc, CRect(100, 0, 200, 20), kBack), 100 * 20);
    });
}

namespace {
// A progress control that keeps the last text it drew.
class TextKeepingProgress : public SECProgressCtrl {
public:
    CString m_drawn;
    void OnBeforeDrawText(CString& text) override { m_drawn = text; }
};
} // namespace

// The percentage shown is rounded to the nearest whole percent, and never above 100.
TEST_F(ProgressTest, ThePercentShownIsRoundedAndStopsAtAHundred) {
    TextKeepingProgress progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(0, 30, 202, 52), &m_parent, 2, SEC_PROG_PERCENT));
    const struct {
        int pos;
        const char16_t* text;
    } cases[] = {{1, u"33 %"}, {2, u"67 %"}, {3, u"100 %"}, {9, u"100 %"}};
    progress.SetRange(0, 3);
    for (const auto& c : cases) {
        progress.SetPos(c.pos);
        CClientDC screen(&m_parent);
        progress.DoPaint(&screen);
        EXPECT_EQ(progress.m_drawn, CString(c.text)) << c.pos;
    }
    progress.DestroyWindow();
}

// The caller's text, drawn at the side its alignment names (in the bar colour over the empty background).
TEST_F(ProgressTest, TheCallersTextStandsWhereItsAlignmentSays) {
    m_progress.SetColors(kBar, kBack);
    m_progress.SetText(u"Loading");
    m_progress.SetPos(0);
    const struct {
        DWORD align;
        int third; // of the client's width holding the text
    } cases[] = {{SEC_PROG_TEXTLEFT, 0}, {0, 1}, {SEC_PROG_TEXTRIGHT, 2}};
    for (const auto& c : cases) {
        m_progress.SetProgressStyle(SEC_PROG_TEXT | c.align);
        Paint([&](HDC dc) {
            for (int third = 0; third < 3; ++third) {
                const int ink = Count(dc, CRect(third * 200 / 3, 0, (third + 1) * 200 / 3, 20), kBar);
                EXPECT_EQ(ink > 5, third == c.third) << "style " << c.align << ", third " << third;
            }
        });
    }
}

// Hidden, the control draws nothing; a reset takes it back to the lower bound.
TEST_F(ProgressTest, AHiddenControlDrawsNothingAndAResetGoesBackToTheLowerBound) {
    m_progress.SetColors(kBar, kBack);
    m_progress.SetRange(10, 20);
    m_progress.SetPos(15);
    m_progress.ShowWindow(SW_HIDE);
    Paint([&](HDC dc) { EXPECT_EQ(Count(dc, CRect(0, 0, 200, 20), RGB(1, 2, 3)), 200 * 20); });
    m_progress.ShowWindow(SW_SHOW);
    Paint([&](HDC dc) { EXPECT_EQ(Count(dc, CRect(0, 0, 200, 20), RGB(1, 2, 3)), 0); });
    m_progress.Reset();
    EXPECT_EQ(m_progress.GetPos(), 10);
}

// The text is drawn twice over the whole client, single-line and vertically centred, in the control's font:
// clipped to the bar in the background colour, then to the background in the bar colour. A caller's text
// shows only with its style.
TEST_F(ProgressTest, TheTextIsDrawnTwiceThroughTheTwoAreasInTheControlsFont) {
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(140, u"Sans"));
    m_progress.SetFont(&font);
    m_progress.SetColors(kBar, kBack);
    m_progress.SetPos(50);
    LOGFONTW lf{};
    font.GetLogFont(&lf);
    const struct {
        DWORD style;
        const char16_t* text;
    } cases[] = {{SEC_PROG_PERCENT, u"50 %"}, {SEC_PROG_TEXT, u"Loading"}, {0, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        m_progress.SetProgressStyle(c.style);
        m_progress.SetText(u"Loading");
        testsupport::DrawingLog log;
        Paint([](HDC) {});
        const std::vector<GdiRecord> texts = log.Of("DrawText");
        if (!c.text) {
            EXPECT_TRUE(texts.empty()) << log.Dump();
            continue;
        }
        ASSERT_EQ(texts.size(), 2u) << log.Dump();
        // Before each pass its clip and colour; the font selected before both.
        std::vector<std::vector<long long>> steps;
        bool fontSelected = false;
        for (const GdiRecord& r : log.Records()) {
            if (r.op == "SelectFont" && !r.args.empty() && r.args[0] == lf.lfHeight) {
                fontSelected = true;
            } else if (r.op == "SelectClipRgn" && r.args.size() >= 4) {
                steps.push_back({r.args[0], r.args[1], r.args[2], r.args[3]});
            } else if (r.op == "SetTextColor") {
                steps.push_back({r.args[0]});
            } else if (r.op == "DrawText") {
                EXPECT_EQ(r.text, c.text);
                steps.push_back({r.args[0], r.args[1], r.args[2], r.args[3], r.args[4]});
            }
        }
        EXPECT_TRUE(fontSelected) << log.Dump();
        const long long format = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
        const std::vector<std::vector<long long>> expected = {
            {0, 0, 100, 20}, {kBack}, {0, 0, 200, 20, format}, {100, 0, 200, 20}, {kBar}, {0, 0, 200, 20, format}};
        ASSERT_GE(steps.size(), expected.size()) << log.Dump();
        EXPECT_EQ(std::vector<std::vector<long long>>(steps.begin(), steps.begin() + 6), expected) << log.Dump();
    }
}

// What changes the picture asks for a repaint (a new position, colours, font or style, a reset); a font
// given without redraw does not; a position set with pumping is painted at once.
TEST_F(ProgressTest, EachChangeThatShowsAsksForARepaint) {
    m_parent.ShowWindow(SW_SHOW);
    CFont font;
    ASSERT_TRUE(font.CreatePointFont(100, u"Sans"));
    const struct {
        const char* name;
        std::function<void()> change;
        bool repaints;
    } cases[] = {
        {"position", [&] { m_progress.SetPos(60); }, true},
        {"colours", [&] { m_progress.SetColors(kBar, RGB(200, 200, 200)); }, true},
        {"font", [&] { m_progress.SetFont(&font, TRUE); }, true},
        {"font without redraw", [&] { m_progress.SetFont(&font, FALSE); }, false},
        {"style", [&] { m_progress.SetProgressStyle(SEC_PROG_TEXT); }, true},
        {"reset", [&] { m_progress.Reset(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_progress.UpdateWindow();
        ASSERT_FALSE(::GetUpdateRect(m_progress.m_hWnd, nullptr, FALSE));
        c.change();
        EXPECT_EQ(::GetUpdateRect(m_progress.m_hWnd, nullptr, FALSE) != FALSE, c.repaints);
    }
    m_progress.SetProgressStyle(SEC_PROG_PERCENT);
    m_progress.UpdateWindow();
    testsupport::DrawingLog log;
    m_progress.SetPos(70, TRUE);
    EXPECT_FALSE(::GetUpdateRect(m_progress.m_hWnd, nullptr, FALSE));
    EXPECT_TRUE(log.Wrote(u"70 %")) << log.Dump();
}

// Drawn by the toolkit, the control erases nothing (its paint covers it all) and says it has; in native mode
// the common control paints itself, with none of the toolkit's text.
TEST_F(ProgressTest, NativeModeLeavesPaintingToTheCommonControl) {
    m_parent.ShowWindow(SW_SHOW);
    m_progress.SetPos(40);
    {
        testsupport::DrawingLog log;
        CClientDC dc(&m_progress);
        EXPECT_TRUE(m_progress.SendMessageW(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc())));
        EXPECT_TRUE(log.Records().empty()) << log.Dump();
    }
    for (const DWORD style :
         {static_cast<DWORD>(SEC_PROG_PERCENT), static_cast<DWORD>(SEC_PROG_PERCENT | SEC_PROG_NATIVE)}) {
        SCOPED_TRACE(style);
        m_progress.SetProgressStyle(style);
        testsupport::DrawingLog log;
        testsupport::DrawingLog::Paint(m_progress.m_hWnd);
        EXPECT_EQ(log.Wrote(u"40 %"), !(style & SEC_PROG_NATIVE)) << log.Dump();
    }
}

TEST_F(ProgressTest, TimerStepsPastTheUpperBoundAndStops) {
    m_progress.SetColors(kBar, kBack);
    m_progress.SetProgressStyle(0);
    m_progress.SetRange(0, 100);
    m_progress.SetPos(95);
    EXPECT_EQ(m_progress.SetStep(10), 10);
    EXPECT_TRUE(m_progress.StartTimer(50));
    m_progress.SendMessageW(WM_TIMER, m_progress.GetTimerId());
    EXPECT_EQ(m_progress.GetPos(), 105);
    // At the bound the timer cannot be started again, nor at the bound exactly.
    EXPECT_FALSE(m_progress.StartTimer(50));
    m_progress.SetPos(100);
    EXPECT_FALSE(m_progress.StartTimer(50));
    EXPECT_TRUE(m_progress.StartTimer(0) == FALSE) << "at the bound even a stop reports the bound";
    Paint([&](HDC dc) { EXPECT_EQ(Count(dc, CRect(0, 0, 200, 20), kBar), 200 * 20); });
}

TEST_F(ProgressTest, CreateTwiceFailsAndNativeModeHandsThePositionToTheControl) {
    EXPECT_TRUE(m_progress.IsCreated());
    EXPECT_FALSE(m_progress.Create(WS_CHILD, CRect(0, 0, 10, 10), &m_parent, 2, 0));
    m_progress.SetRange(0, 50);
    m_progress.SetPos(20);
    m_progress.SetProgressStyle(SEC_PROG_NATIVE);
    EXPECT_EQ(static_cast<int>(m_progress.SendMessageW(PBM_GETPOS)), 20);
    m_progress.StepIt();
    EXPECT_EQ(m_progress.GetPos(), 30);
    EXPECT_EQ(static_cast<int>(m_progress.SendMessageW(PBM_GETPOS)), 30);
    EXPECT_EQ(m_progress.OffsetPos(-5), 30);
    EXPECT_EQ(static_cast<int>(m_progress.SendMessageW(PBM_GETPOS)), 25);
}

} // namespace
