// Tooltips: text asked from the owner through TTN_GETDISPINFO, the delays, leaving and hit testing.
#include "ControlsTestSupport.h"

#include "platform/controls/CommonControls.h"
#include "support/WorkArea.h"

using namespace controlstest;

namespace {

class TooltipTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        RegisterTooltipClass();
        tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                              parent, nullptr, nullptr, nullptr);
        ASSERT_NE(tip, nullptr);
        SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 400); // shows after 400, pops after 4000
        parentHook = [this](UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (msg == WM_NOTIFY) {
                auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
                if (info->hdr.code == TTN_GETDISPINFOW) {
                    ++asked;
                    askedId = info->hdr.idFrom;
                    askedFrom = info->hdr.hwndFrom;
                    std::u16string text = u"Tool " + std::u16string(1, char16_t(u'0' + info->hdr.idFrom));
                    std::copy(text.begin(), text.end(), info->szText);
                    info->szText[text.size()] = 0;
                    return 0;
                }
            }
            return std::nullopt;
        };
    }
    void TearDown() override {
        if (IsWindow(tip)) {
            DestroyWindow(tip);
        }
        ControlsTest::TearDown();
    }
    void Add(UINT_PTR id, RECT rect, LPWSTR text) {
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = parent;
        ti.uId = id;
        ti.rect = rect;
        ti.lpszText = text;
        ti.lParam = static_cast<LPARAM>(id * 100);
        EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    }
    void Move(POINT pt) {
        MSG msg{parent, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y), 0, {}};
        SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }
    void Wait(int ms) {
        DisplayAdvanceTestClock(static_cast<std::uint64_t>(ms));
        Pump();
    }
    std::u16string TipText(UINT_PTR id) {
        WCHAR buffer[80] = {};
        TOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = parent;
        ti.uId = id;
        ti.lpszText = buffer;
        SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
        return buffer;
    }

    HWND tip = nullptr;
    int asked = 0;
    UINT_PTR askedId = 0;
    HWND askedFrom = nullptr;
};

TEST_F(TooltipTest, CallbackTextIsAskedWhenTheTipShows) {
    Add(1, RECT{0, 0, 100, 50}, LPSTR_TEXTCALLBACKW);
    Add(2, RECT{100, 0, 200, 50}, const_cast<LPWSTR>(u"Fixed"));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);

    Move(POINT{10, 10});
    Wait(399);
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(asked, 0);
    Wait(1);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedId, 1u);
    EXPECT_EQ(askedFrom, tip);
    EXPECT_EQ(TipText(1), u"Tool 1");
    EXPECT_EQ(TipText(2), u"Fixed");
    EXPECT_EQ(GetWindowLongW(tip, GWL_EXSTYLE) & WS_EX_TOPMOST, WS_EX_TOPMOST);

    // Another tool takes over after the short reshow delay; leaving every tool hides the tip.
    Move(POINT{150, 10});
    EXPECT_FALSE(IsWindowVisible(tip));
    Wait(80);
    EXPECT_TRUE(IsWindowVisible(tip));
    Move(POINT{300, 300});
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(TooltipTest, AutoPopHidesUntilTheMouseLeavesTheTool) {
    Add(1, RECT{0, 0, 100, 50}, const_cast<LPWSTR>(u"Hello"));
    Move(POINT{10, 10});
    Wait(400);
    ASSERT_TRUE(IsWindowVisible(tip));
    Wait(4000);
    EXPECT_FALSE(IsWindowVisible(tip));
    Move(POINT{12, 12});
    Wait(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
    Move(POINT{300, 300});
    Move(POINT{12, 12});
    Wait(400);
    EXPECT_TRUE(IsWindowVisible(tip));
    SendMessageW(tip, TTM_POP, 0, 0);
    EXPECT_FALSE(IsWindowVisible(tip));
}

// The tool's window says the mouse left it (to another window, or its window was disabled): the tip goes,
// and the one waiting to show with it; back on the tool, it shows again after the initial delay.
TEST_F(TooltipTest, RelayedMouseLeaveHidesTheTip) {
    Add(1, RECT{0, 0, 100, 50}, const_cast<LPWSTR>(u"Hello"));
    MSG leave{parent, WM_MOUSELEAVE, 0, 0, 0, {}};
    Move(POINT{10, 10});
    Wait(400);
    ASSERT_TRUE(IsWindowVisible(tip));
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&leave));
    EXPECT_FALSE(IsWindowVisible(tip));
    Move(POINT{12, 12});
    Wait(200);
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&leave));
    Wait(1000);
    EXPECT_FALSE(IsWindowVisible(tip)) << "the pending tip went with the leave";
    Move(POINT{12, 12});
    Wait(400);
    EXPECT_TRUE(IsWindowVisible(tip));
}

// A key pressed anywhere on the thread (Alt or F10 opening a menu, a shortcut) hides the tip, and the one
// waiting to show; it stays hidden while the mouse rests on the tool, and shows again once it came back.
TEST_F(TooltipTest, KeyPressHidesTheTip) {
    Add(1, RECT{0, 0, 100, 50}, const_cast<LPWSTR>(u"Hello"));
    struct Case {
        UINT vk;
        int waited; // before the key: 400 shows the tip, less leaves it waiting
    };
    for (Case c :
         {Case{'A', 400}, Case{VK_ESCAPE, 400}, Case{VK_SHIFT, 400}, Case{'A', 200}, Case{VK_SHIFT, 200}}) {
        SCOPED_TRACE(testing::Message() << "key " << c.vk << " after " << c.waited << " ms");
        Move(POINT{10, 10});
        Wait(c.waited);
        ASSERT_EQ(IsWindowVisible(tip) != FALSE, c.waited >= 400);
        Press(c.vk);
        EXPECT_FALSE(IsWindowVisible(tip));
        Move(POINT{12, 12});
        Wait(1000);
        EXPECT_FALSE(IsWindowVisible(tip));
        Move(POINT{300, 300});
        Move(POINT{12, 12});
        Wait(400);
        EXPECT_TRUE(IsWindowVisible(tip));
        Move(POINT{300, 300});
    }
}

TEST_F(TooltipTest, HitTestUpdateAndDelete) {
    Add(1, RECT{0, 0, 100, 50}, const_cast<LPWSTR>(u"One"));
    TTHITTESTINFOW hit{};
    hit.hwnd = parent;
    hit.pt = POINT{20, 20};
    EXPECT_TRUE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
    EXPECT_EQ(hit.ti.uId, 1u);
    EXPECT_EQ(hit.ti.lParam, 100);
    hit.pt = POINT{120, 20};
    EXPECT_FALSE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));

    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = parent;
    ti.uId = 1;
    ti.rect = RECT{0, 0, 200, 50};
    SendMessageW(tip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    hit.pt = POINT{120, 20};
    EXPECT_TRUE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
    ti.lpszText = const_cast<LPWSTR>(u"Changed");
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(TipText(1), u"Changed");
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 0);
    EXPECT_FALSE(SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)));
}

// A text wider than the screen wraps at the screen's width, a maximum width set wider than the screen as
// well, and the tip stays whole on the screen: none of the text is cut off.
TEST_F(TooltipTest, TextWiderThanTheScreenWrapsWithinIt) {
    std::u16string text;
    for (int i = 0; i < 30; ++i) {
        text += u"the receiver's pulse is inverted, its second on the falling edge; ";
    }
    text += std::u16string(300, u'x'); // and a word longer than the screen
    Add(1, RECT{0, 0, 100, 50}, text.data());
    const RECT work = testsupport::WorkArea();
    HDC dc = GetDC(tip);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE oneLine{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &oneLine);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(tip, dc);
    ASSERT_GT(oneLine.cx, 4 * (work.right - work.left));
    for (int maxWidth : {-1, 5000}) {
        SCOPED_TRACE(testing::Message() << "maximum width " << maxWidth);
        SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, maxWidth);
        Move(POINT{10, 10});
        Wait(400);
        ASSERT_TRUE(IsWindowVisible(tip));
        EXPECT_TRUE(testsupport::WithinWorkArea(tip));
        RECT rc{};
        GetWindowRect(tip, &rc);
        const int lines = (rc.bottom - rc.top) / metrics.tmHeight;
        EXPECT_GE(lines * (rc.right - rc.left), oneLine.cx) << "lines enough for the whole text";
        Move(POINT{300, 300});
    }
}

// A shown tip follows its tool's new text, and goes when the tool has none left.
TEST_F(TooltipTest, UpdatedTextShowsAtOnceAndAnEmptyOneHidesTheTip) {
    Add(1, RECT{0, 0, 100, 50}, const_cast<LPWSTR>(u"Short"));
    Move(POINT{10, 10});
    Wait(400);
    ASSERT_TRUE(IsWindowVisible(tip));
    RECT before{};
    GetWindowRect(tip, &before);
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = parent;
    ti.uId = 1;
    ti.lpszText = const_cast<LPWSTR>(u"A much longer text than before");
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT after{};
    GetWindowRect(tip, &after);
    EXPECT_GT(after.right - after.left, before.right - before.left) << "the tip fits the new text";
    ti.lpszText = const_cast<LPWSTR>(u"");
    SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(TooltipTest, InactiveControlShowsNothing) {
    Add(1, RECT{0, 0, 100, 50}, const_cast<LPWSTR>(u"Hello"));
    SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
    Move(POINT{10, 10});
    Wait(1000);
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(TooltipTest, SubclassedToolWindowRelaysItsOwnMouseMessages) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = parent;
    ti.uId = reinterpret_cast<UINT_PTR>(parent);
    ti.lpszText = const_cast<LPWSTR>(u"Whole window");
    ASSERT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
    DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(parent, POINT{60, 60}));
    Pump();
    Wait(400);
    EXPECT_TRUE(IsWindowVisible(tip));
    // Removing the tool gives the window its own procedure back.
    SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(IsWindowVisible(tip));
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(parent, GWLP_WNDPROC)), &ControlsTest::ParentProc);
}

} // namespace
