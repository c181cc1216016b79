// Focus, activation, capture, mouse and keyboard input as the program's windows see them.
#include "DisplayTestSupport.h"

#include <functional>

using namespace displaytest;
using ::testing::ElementsAre;

namespace {

// Clears the keyboard state on top of DisplayTest's setup, because key and toggle bits stay with
// the thread and a test that leaves a key down would change what the next one sees.
class DisplayInput : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // Start each test with no keys or buttons down.
        BYTE none[256]{};
        SetKeyboardState(none);
    }
};

TEST_F(DisplayInput, FocusChangeSendsKillFocusThenSetFocusWithTheOtherWindow) {
    HWND top = TopLevel({0, 0, 300, 200});
    HWND a = Child(top, {0, 0, 50, 50}, 1);
    HWND b = Child(top, {60, 0, 110, 50}, 2);
    log.Name(a, "a");
    log.Name(b, "b");
    SetFocus(a);
    // Starts as a value that GetFocus cannot return here, so a WM_KILLFOCUS that never arrives is
    // told apart from a null focus.
    HWND seenInKill = reinterpret_cast<HWND>(1);
    // The behaviour only looks: nullopt hands the message on to DefWindowProcW. Reading GetFocus
    // inside WM_KILLFOCUS shows that the focus has moved to b before a is told.
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == a && msg == WM_KILLFOCUS) {
            seenInKill = GetFocus();
        }
        return std::nullopt;
    });
    log.Clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_THAT(log.Sequence({WM_KILLFOCUS, WM_SETFOCUS}), ElementsAre("a:WM_KILLFOCUS", "b:WM_SETFOCUS"));
    EXPECT_EQ(log.Of(WM_KILLFOCUS)[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(log.Of(WM_SETFOCUS)[0].wParam, reinterpret_cast<WPARAM>(a));
    EXPECT_EQ(seenInKill, b);
    EXPECT_EQ(GetFocus(), b);

    // Neither disabled nor minimised windows take the focus.
    EnableWindow(a, FALSE);
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetFocus(), b);
}

TEST_F(DisplayInput, ActivationDeactivatesTheOldWindowFirst) {
    HWND first = TopLevel({0, 0, 200, 200});
    log.Name(first, "first");
    EXPECT_EQ(GetActiveWindow(), first) << "showing a top-level window activates it";
    ASSERT_EQ(log.Count(WM_ACTIVATEAPP), 1) << "the thread became active";
    EXPECT_TRUE(log.Of(WM_ACTIVATEAPP)[0].wParam);
    HWND second = TopLevel({50, 50, 250, 250});
    log.Name(second, "second");
    EXPECT_EQ(GetActiveWindow(), second);
    log.Clear();
    EXPECT_EQ(SetActiveWindow(first), second);
    // The old window hears both of its deactivation messages before the new one hears of its
    // activation, and the focus moves last. The WM_ACTIVATE of second is therefore entry 0 below
    // and that of first is entry 1, each with the other window in lParam.
    EXPECT_THAT(log.Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS}),
                ElementsAre("second:WM_NCACTIVATE", "second:WM_ACTIVATE", "first:WM_NCACTIVATE",
                            "first:WM_ACTIVATE", "second:WM_KILLFOCUS", "first:WM_SETFOCUS"));
    auto activate = log.Of(WM_ACTIVATE);
    EXPECT_EQ(LOWORD(activate[0].wParam), WA_INACTIVE);
    EXPECT_EQ(activate[0].lParam, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(LOWORD(activate[1].wParam), WA_ACTIVE);
    EXPECT_EQ(activate[1].lParam, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetForegroundWindow(), first);

    // Hiding the active window activates another.
    ShowWindow(first, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), second);
}

// The last active popup of a window is the one of its popups active most recently, or the window itself
// when it was active after them: a modal dialog opened from it then takes it as owner.
TEST_F(DisplayInput, LastActivePopupIsTheOwnerOnceTheOwnerWasActiveAgain) {
    // Each window owns the next: main owns tool, and tool owns toolChild. Activation then walks
    // back up the chain; toolChild stays open throughout, yet once tool is active it is the answer
    // for main as well as for itself.
    HWND main = TopLevel({0, 0, 400, 300});
    EXPECT_EQ(GetLastActivePopup(main), main) << "no popup yet";
    HWND tool = TopLevel({300, 0, 500, 200}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, nullptr, main);
    HWND toolChild = TopLevel({320, 20, 420, 120}, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, nullptr, tool);
    SetActiveWindow(toolChild);
    EXPECT_EQ(GetLastActivePopup(main), toolChild) << "up the whole chain of owners";
    EXPECT_EQ(GetLastActivePopup(tool), toolChild);
    SetActiveWindow(tool);
    EXPECT_EQ(GetLastActivePopup(main), tool);
    EXPECT_EQ(GetLastActivePopup(tool), tool);
    SetActiveWindow(main);
    EXPECT_EQ(GetLastActivePopup(main), main);
}

TEST_F(DisplayInput, ClickOnAChildNotifiesParentsBeforeTheFocusMoves) {
    HWND top = TopLevel({100, 100, 400, 300});
    HWND edit = Child(top, {10, 10, 110, 40}, 5);
    log.Name(top, "top");
    log.Name(edit, "edit");
    SetFocus(top);
    // DefWindowProcW does not take the focus on a press, so the child has to do it itself; top was
    // given the focus first so that losing it shows in the log.
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == edit && msg == WM_LBUTTONDOWN) {
            SetFocus(edit); // as an edit control does
        }
        return std::nullopt;
    });
    // Messages left from creating the windows go before the log is cleared, so only the click is
    // recorded.
    Pump();
    log.Clear();
    Click(edit, {20, 5});
    Pump();
    // Click injects a move, a press and a release, and each of them asks for a cursor, first from
    // edit and then from its parent, which gives the three WM_SETCURSOR pairs. WM_PARENTNOTIFY and
    // WM_MOUSEACTIVATE come ahead of WM_LBUTTONDOWN, and the focus messages follow it because
    // edit's behaviour sets the focus while handling it.
    EXPECT_THAT(log.Sequence({WM_PARENTNOTIFY, WM_MOUSEACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_KILLFOCUS,
                              WM_SETFOCUS, WM_LBUTTONUP}),
                ElementsAre("edit:WM_SETCURSOR", "top:WM_SETCURSOR", "top:WM_PARENTNOTIFY",
                            "edit:WM_MOUSEACTIVATE", "top:WM_MOUSEACTIVATE", "edit:WM_SETCURSOR",
                            "top:WM_SETCURSOR", "edit:WM_LBUTTONDOWN", "top:WM_KILLFOCUS", "edit:WM_SETFOCUS",
                            "edit:WM_SETCURSOR", "top:WM_SETCURSOR", "edit:WM_LBUTTONUP"));
    auto notify = log.Of(WM_PARENTNOTIFY);
    ASSERT_EQ(notify.size(), 1u);
    EXPECT_EQ(LOWORD(notify[0].wParam), WM_LBUTTONDOWN);
    // The child lies at (10, 10) in top, so the press at (20, 5) is (30, 15) there.
    EXPECT_EQ(notify[0].lParam, MAKELPARAM(30, 15)) << "in the parent's client coordinates";
    auto activate = log.Of(WM_MOUSEACTIVATE);
    // wParam is the top-level window that would be activated, even in the message the child gets;
    // lParam pairs the hit-test code with the mouse message.
    EXPECT_EQ(activate[0].wParam, reinterpret_cast<WPARAM>(top));
    EXPECT_EQ(activate[0].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    auto down = log.Of(WM_LBUTTONDOWN);
    EXPECT_EQ(down[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(down[0].lParam, MAKELPARAM(20, 5));
}

TEST_F(DisplayInput, ClickActivatesAnInactiveWindowAfterParentNotify) {
    HWND other = TopLevel({500, 500, 700, 700});
    HWND top = TopLevel({100, 100, 400, 300});
    HWND child = Child(top, {10, 10, 110, 40}, 5);
    HWND quiet = Child(top, {10, 50, 110, 80}, 6, WS_CHILD | WS_VISIBLE, WS_EX_NOPARENTNOTIFY);
    SetActiveWindow(other);
    log.Name(other, "other");
    log.Name(top, "top");
    log.Name(child, "child");
    Pump();
    log.Clear();
    Click(child, {1, 1});
    Pump();
    // The child is asked before its parent whether to activate, and both before the activation
    // happens; the press reaches the child last. With the WM_ACTIVATE for other at entry 0, the
    // one for top is at entry 1.
    EXPECT_THAT(log.Sequence({WM_PARENTNOTIFY, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_LBUTTONDOWN}),
                ElementsAre("top:WM_PARENTNOTIFY", "child:WM_MOUSEACTIVATE", "top:WM_MOUSEACTIVATE",
                            "other:WM_ACTIVATE", "top:WM_ACTIVATE", "top:WM_SETFOCUS",
                            "child:WM_LBUTTONDOWN"));
    EXPECT_EQ(LOWORD(log.Of(WM_ACTIVATE)[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetActiveWindow(), top);

    log.Clear();
    Click(quiet, {1, 1});
    Pump();
    EXPECT_EQ(log.Count(WM_PARENTNOTIFY), 0);

    // MA_ACTIVATEANDEAT swallows the press but not the release.
    SetActiveWindow(other);
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == child && msg == WM_MOUSEACTIVATE) {
            return MA_ACTIVATEANDEAT;
        }
        return std::nullopt;
    });
    log.Clear();
    Click(child, {1, 1});
    Pump();
    EXPECT_EQ(log.Count(WM_LBUTTONDOWN), 0);
    EXPECT_EQ(log.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(GetActiveWindow(), top);
}

TEST_F(DisplayInput, CaptureRoutesMovesOutsideAndCancelModeReleasesIt) {
    HWND top = TopLevel({100, 100, 400, 300});
    HWND a = Child(top, {10, 10, 60, 60}, 1);
    HWND b = Child(top, {70, 10, 120, 60}, 2);
    log.Name(a, "a");
    log.Name(b, "b");
    EXPECT_EQ(SetCapture(a), nullptr);
    Pump();
    log.Clear();
    DisplayInjectMouse(WM_MOUSEMOVE, {50, 50}); // far outside a, even outside the top-level window
    Pump();
    auto moves = log.Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, a);
    // Positions outside the capturing window are still relative to its client area and so can be
    // negative: with a at x 114 (100, a frame of 4, and 10) the result is 50 - 114 = -64.
    // GET_X_LPARAM reads the word as signed; LOWORD would give 65472.
    POINT origin = ToScreen(a, {0, 0});
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50 - origin.x);
    EXPECT_EQ(log.Count(WM_SETCURSOR), 0) << "no WM_SETCURSOR while captured";

    log.Clear();
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_THAT(log.Sequence({WM_CAPTURECHANGED}), ElementsAre("a:WM_CAPTURECHANGED"));
    // The window losing the capture is told who takes it; after WM_CANCELMODE below nobody does,
    // and lParam is 0.
    EXPECT_EQ(log.Of(WM_CAPTURECHANGED)[0].lParam, reinterpret_cast<LPARAM>(b));
    log.Clear();
    SendMessageW(b, WM_CANCELMODE, 0, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_THAT(log.Sequence({WM_CANCELMODE, WM_CAPTURECHANGED}),
                ElementsAre("b:WM_CANCELMODE", "b:WM_CAPTURECHANGED"));
    EXPECT_EQ(log.Of(WM_CAPTURECHANGED)[0].lParam, 0);
}

// A press, a move off the program's windows and the release can all come before the window that took the
// press reads it and takes the capture (a drag loop starting from its press): the release still reaches the
// capture, where it was dropped and the loop waited for it. Without a capture it goes nowhere.
TEST_F(DisplayInput, AReleaseOffTheWindowsBeforeTheCaptureIsTakenStillReachesIt) {
    HWND top = TopLevel({100, 100, 400, 300});
    HWND a = Child(top, {10, 10, 60, 60}, 1);
    bool takeCapture = true;
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == a && msg == WM_LBUTTONDOWN && takeCapture) {
            SetCapture(a);
        }
        return std::nullopt;
    });
    Pump();
    const POINT inside = ToScreen(a, {5, 5});
    for (const bool capture : {true, false}) {
        SCOPED_TRACE(capture ? "captured at the press" : "no capture");
        takeCapture = capture;
        log.Clear();
        // All three are injected before Pump, so the pointer has left the window and the button is
        // up before a handles the press. Both later points lie outside top, which ends at (400,
        // 300), so only a capture can bring the release to a window.
        DisplayInjectMouse(WM_LBUTTONDOWN, inside);
        DisplayInjectMouse(WM_MOUSEMOVE, {600, 500});
        DisplayInjectMouse(WM_LBUTTONUP, {620, 520});
        Pump();
        const auto ups = log.Of(WM_LBUTTONUP);
        ASSERT_EQ(ups.size(), capture ? 1u : 0u);
        if (capture) {
            EXPECT_EQ(ups[0].hwnd, a);
            EXPECT_EQ(GET_X_LPARAM(ups[0].lParam), 620 - ToScreen(a, {0, 0}).x);
            ReleaseCapture();
            Pump();
        }
    }
}

TEST_F(DisplayInput, DoubleClicksNeedTheClassTheTimeAndTheDistance) {
    HWND top = TopLevel({0, 0, 400, 300});
    HWND dbl = Child(top, {0, 0, 200, 200}, 1, WS_CHILD | WS_VISIBLE, 0, Class(CS_DBLCLKS));
    HWND plain = Child(top, {200, 0, 400, 200}, 2, WS_CHILD | WS_VISIBLE, 0, Class(0));
    struct Case {
        HWND hwnd;
        int delay;
        int dx;
        UINT second;
    };
    // The limits are tested on both sides: 500 ms is still a double click and 501 is not, 2 pixels
    // are and 3 are not. The last row meets time and distance, but its class has no CS_DBLCLKS, so
    // the second press stays a plain one.
    const Case cases[] = {
        {dbl, 100, 0, WM_LBUTTONDBLCLK}, {dbl, 500, 2, WM_LBUTTONDBLCLK}, {dbl, 501, 0, WM_LBUTTONDOWN},
        {dbl, 100, 3, WM_LBUTTONDOWN},   {plain, 100, 0, WM_LBUTTONDOWN},
    };
    for (const Case& c : cases) {
        // Puts more than the double-click time between rows, so that a row's first press cannot
        // pair with the press before it.
        DisplayAdvanceTestClock(5000);
        Pump();
        log.Clear();
        Click(c.hwnd, {50, 50});
        Pump();
        DisplayAdvanceTestClock(c.delay);
        Click(c.hwnd, {50 + c.dx, 50});
        Pump();
        auto downs = log.Sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
        ASSERT_EQ(downs.size(), 2u);
        EXPECT_EQ(downs[1], "?:" + MessageName(c.second)) << "delay " << c.delay << " dx " << c.dx;
    }
    // A third click after a double click starts over.
    DisplayAdvanceTestClock(5000);
    Pump();
    log.Clear();
    // The clock stands still over all three clicks, so neither time nor distance keeps the third
    // from being a double click; the second has used up the first.
    Click(dbl, {50, 50});
    Click(dbl, {50, 50});
    Click(dbl, {50, 50});
    Pump();
    EXPECT_THAT(log.Sequence({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
                ElementsAre("?:WM_LBUTTONDOWN", "?:WM_LBUTTONDBLCLK", "?:WM_LBUTTONDOWN"));
}

TEST_F(DisplayInput, KeyStateIsTheStateOfTheMessageBeingHandled) {
    HWND top = TopLevel({0, 0, 200, 200});
    SetFocus(top);
    Pump();
    std::vector<std::pair<bool, bool>> shiftAtA; // (GetKeyState down, GetAsyncKeyState down)
    log.SetBehaviour([&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && wParam == 'A') {
            shiftAtA.emplace_back(GetKeyState(VK_SHIFT) < 0, GetAsyncKeyState(VK_SHIFT) < 0);
        }
        return std::nullopt;
    });
    log.Clear();
    // All five events are injected before Pump takes the first. GetAsyncKeyState then shows the
    // end, with Shift up, while GetKeyState follows the messages as they are taken: Shift is still
    // down at the first A and up at the last.
    DisplayInjectKey(VK_LSHIFT, 0, TRUE, FALSE);
    DisplayInjectKey('A', 0, TRUE, FALSE);
    DisplayInjectKey('A', 0, TRUE, FALSE); // auto-repeat
    DisplayInjectKey(VK_LSHIFT, 0, FALSE, FALSE);
    DisplayInjectKey('A', 0, FALSE, FALSE);
    Pump();
    ASSERT_EQ(shiftAtA.size(), 3u);
    EXPECT_EQ(shiftAtA[0], std::make_pair(true, false)) << "Shift was released already, but not yet taken";
    EXPECT_EQ(shiftAtA[2], std::make_pair(false, false));
    auto downs = log.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 3u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_SHIFT)) << "left Shift arrives as VK_SHIFT";
    EXPECT_EQ(downs[1].lParam, 0x001E0001) << "repeat 1, scan code 0x1E";
    EXPECT_EQ(downs[2].lParam, 0x401E0001) << "previous-state bit on auto-repeat";
    auto ups = log.Of(WM_KEYUP);
    // The 0x001E0001 of the press plus bit 30, the key was down before, and bit 31, it is being
    // released.
    EXPECT_EQ(static_cast<DWORD>(ups.back().lParam), 0xC01E0001u);
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 0x8000, 0);
    // SetUp cleared the state and Shift was pressed once, so its bit is now 1; a second press
    // would turn it back.
    EXPECT_EQ(GetKeyState(VK_SHIFT) & 1, 1) << "every key keeps a toggle bit";

    BYTE state[256]{};
    // The high bit of a key's byte means down and becomes the sign of GetKeyState's SHORT, hence
    // the tests for less than zero.
    state[VK_CONTROL] = 0x80;
    SetKeyboardState(state);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    state[VK_CONTROL] = 0;
    SetKeyboardState(state);
}

TEST_F(DisplayInput, TranslateMessageMakesCharacters) {
    HWND top = TopLevel({0, 0, 200, 200});
    SetFocus(top);
    Pump();
    auto chars = [&] {
        std::vector<std::u16string> out;
        for (const Logged& e : log.Entries()) {
            if (e.msg == WM_CHAR || e.msg == WM_SYSCHAR || e.msg == WM_DEADCHAR) {
                std::u16string s = e.msg == WM_SYSCHAR ? u"sys:" : (e.msg == WM_DEADCHAR ? u"dead:" : u"");
                out.push_back(s + std::u16string(1, static_cast<char16_t>(e.wParam)));
            }
        }
        return out;
    };
    auto press = [](UINT vk) {
        DisplayInjectKey(vk, 0, TRUE, FALSE);
        DisplayInjectKey(vk, 0, FALSE, FALSE);
    };
    log.Clear();
    press('A');
    DisplayInjectKey(VK_SHIFT, 0, TRUE, FALSE);
    press('A');
    press('2');
    DisplayInjectKey(VK_SHIFT, 0, FALSE, FALSE);
    DisplayInjectKey(VK_CONTROL, 0, TRUE, FALSE);
    press('C');
    DisplayInjectKey(VK_CONTROL, 0, FALSE, FALSE);
    press(VK_RETURN);
    press(VK_BACK);
    Pump();
    // Shift turns A and 2 into "A" and "@", and Ctrl+C gives the control character 3, which is the
    // place of C in the alphabet. Return and Backspace bring characters too; Shift and Ctrl alone
    // bring none.
    EXPECT_EQ(chars(), (std::vector<std::u16string>{u"a", u"A", u"@", u"\x03", u"\r", u"\b"}));

    // Text from an input method: a surrogate pair is two WM_CHARs, in order.
    log.Clear();
    // The text travels with the key press as two UTF-16 units, D83D and DE00, and
    // DisplayInjectText adds a character without a key; each unit becomes a WM_CHAR of its own.
    DisplayInjectKey(VK_PROCESSKEY, 0, TRUE, FALSE, DisplayKeyText::Given, u"\xD83D\xDE00");
    DisplayInjectText(u"\x00E9");
    Pump();
    EXPECT_EQ(chars(), (std::vector<std::u16string>{u"\xD83D", u"\xDE00", u"\x00E9"}));

    // Text that arrives apart leaves only control characters to the key.
    log.Clear();
    // X yields no character here and Esc still yields 0x1B; the final TRUE on E makes its given
    // text arrive as WM_DEADCHAR.
    DisplayInjectKey('X', 0, TRUE, FALSE, DisplayKeyText::ControlOnly);
    DisplayInjectKey(VK_ESCAPE, 0, TRUE, FALSE, DisplayKeyText::ControlOnly);
    DisplayInjectKey('E', 0, TRUE, FALSE, DisplayKeyText::Given, u"\x00B4", TRUE);
    Pump();
    EXPECT_EQ(chars(), (std::vector<std::u16string>{u"\x1b", u"dead:\x00B4"}));

    // Alt+F is a system key with a system character.
    log.Clear();
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    press('F');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    Pump();
    EXPECT_EQ(log.Count(WM_KEYDOWN), 0);
    // Alt itself is the first of the two and F the second, so entry 1 below is F. Its character is
    // a small f because Shift is up.
    EXPECT_EQ(log.Count(WM_SYSKEYDOWN), 2);
    EXPECT_EQ(chars(), (std::vector<std::u16string>{u"sys:f"}));
    EXPECT_TRUE(log.Of(WM_SYSKEYDOWN)[1].lParam & (1 << 29)) << "context bit: Alt is down";
}

TEST_F(DisplayInput, WindowFromPointSkipsTransparentHiddenAndDisabledWindows) {
    HWND top = TopLevel({0, 0, 400, 300});
    HWND under = Child(top, {10, 10, 100, 100}, 1);
    HWND over = Child(top, {10, 10, 100, 100}, 2, WS_CHILD | WS_VISIBLE);
    SetWindowPos(over, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    POINT pt = ToScreen(top, {50, 50});
    EXPECT_EQ(WindowFromPoint(pt), over);
    log.SetBehaviour([&](HWND hwnd, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == over && msg == WM_NCHITTEST) {
            return HTTRANSPARENT; // as a group box does
        }
        return std::nullopt;
    });
    EXPECT_EQ(WindowFromPoint(pt), under);
    EXPECT_EQ(ChildWindowFromPoint(top, {50, 50}), over) << "ChildWindowFromPoint does not hit-test";
    EXPECT_EQ(RealChildWindowFromPoint(top, {50, 50}), under);
    EnableWindow(under, FALSE);
    EXPECT_EQ(WindowFromPoint(pt), top);
    // This call goes by the flags and not by WM_NCHITTEST: over is visible and enabled, so it is
    // found although it answers HTTRANSPARENT. Once it is hidden both children are skipped, and a
    // point inside the parent then gives the parent, where one outside gives null.
    EXPECT_EQ(ChildWindowFromPointEx(top, {50, 50}, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE), over);
    ShowWindow(over, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPointEx(top, {50, 50}, CWP_SKIPDISABLED | CWP_SKIPINVISIBLE), top);
    EXPECT_EQ(ChildWindowFromPoint(top, {500, 50}), nullptr) << "outside the parent";
}

TEST_F(DisplayInput, DefaultHitTestOfTheClassicFrame) {
    HWND top = TopLevel({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    HWND dialog =
        TopLevel({500, 100, 700, 300}, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_DLGMODALFRAME);
    auto hit = [](HWND hwnd, int x, int y) {
        return static_cast<int>(SendMessageW(hwnd, WM_NCHITTEST, 0, MAKELPARAM(x, y)));
    };
    EXPECT_EQ(hit(top, 250, 110), HTCAPTION);
    // Counted from the right edge at 400: 4 for the frame, 2 for the gap and 8 to the middle of a
    // 16-pixel button make x 386, and y is 104 + 2 + 7 = 113. A further button and gap to the left
    // is the maximise button at 368; the minimise button adjoins it without a gap, at 352.
    EXPECT_EQ(hit(top, 400 - 4 - 2 - 8, 104 + 2 + 7), HTCLOSE);
    EXPECT_EQ(hit(top, 400 - 4 - 2 - 16 - 2 - 8, 113), HTMAXBUTTON);
    EXPECT_EQ(hit(top, 400 - 4 - 2 - 16 - 2 - 16 - 8, 113), HTMINBUTTON);
    EXPECT_EQ(hit(top, 110, 110), HTSYSMENU);
    EXPECT_EQ(hit(top, 101, 101), HTTOPLEFT);
    EXPECT_EQ(hit(top, 101, 200), HTLEFT);
    EXPECT_EQ(hit(top, 398, 298), HTBOTTOMRIGHT);
    EXPECT_EQ(hit(top, 250, 299), HTBOTTOM);
    EXPECT_EQ(hit(top, 200, 200), HTCLIENT);
    EXPECT_EQ(hit(top, 400 - 4 - 8, 200), HTVSCROLL);
    EXPECT_EQ(hit(top, 99, 200), HTNOWHERE);
    EXPECT_EQ(hit(dialog, 501, 200), HTBORDER) << "a fixed frame does not size";
    EXPECT_EQ(hit(dialog, 510, 110), HTCAPTION) << "no system icon with a modal frame";
}

TEST_F(DisplayInput, SetCursorAndContextMenuDefaults) {
    HWND top = TopLevel({100, 100, 400, 300});
    HWND child = Child(top, {10, 10, 110, 60}, 1);
    log.Name(top, "top");
    log.Name(child, "child");
    SetCursor(nullptr);
    Pump();
    DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(child, {5, 5}));
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW)) << "the class cursor";
    // x 101 lies on top's left sizing frame, which starts at 100, so the cursor is the left-right
    // arrow.
    DisplayInjectMouse(WM_MOUSEMOVE, {101, 200});
    Pump();
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_SIZEWE));

    log.Clear();
    Click(child, {5, 6}, WM_RBUTTONDOWN);
    Pump();
    // The release, not the press, leads to WM_CONTEXTMENU: the child leaves WM_RBUTTONUP to
    // DefWindowProcW, and then the menu message too, which passes to the parent.
    EXPECT_THAT(log.Sequence({WM_RBUTTONUP, WM_CONTEXTMENU}),
                ElementsAre("child:WM_RBUTTONUP", "child:WM_CONTEXTMENU", "top:WM_CONTEXTMENU"));
    POINT screen = ToScreen(child, {5, 6});
    // Entry 1 is the copy that reached top: it still names the child that was clicked and gives
    // the point in screen coordinates.
    EXPECT_EQ(log.Of(WM_CONTEXTMENU)[1].lParam, MAKELPARAM(screen.x, screen.y));
    EXPECT_EQ(log.Of(WM_CONTEXTMENU)[1].wParam, reinterpret_cast<WPARAM>(child));

    // The wheel goes to the focus window and climbs to its parent by default.
    SetFocus(child);
    log.Clear();
    DisplayInjectMouse(WM_MOUSEWHEEL, {700, 700}, -WHEEL_DELTA);
    Pump();
    auto wheel = log.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheel.size(), 2u);
    EXPECT_EQ(wheel[0].hwnd, child);
    EXPECT_EQ(wheel[1].hwnd, top);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -WHEEL_DELTA);
}

TEST_F(DisplayInput, MouseLeaveIsPostedWhenTheMouseGoes) {
    HWND top = TopLevel({100, 100, 400, 300});
    HWND child = Child(top, {10, 10, 110, 60}, 1);
    // Puts the pointer in the child before its leaving is tracked; the later move by one pixel
    // stays inside, and (250, 150) in top is past the child's right edge at 110.
    DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(child, {5, 5}));
    Pump();
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, child, HOVER_DEFAULT};
    EXPECT_TRUE(TrackMouseEvent(&tme));
    log.Clear();
    DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(child, {6, 5}));
    Pump();
    EXPECT_EQ(log.Count(WM_MOUSELEAVE), 0);
    DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(top, {250, 150}));
    Pump();
    ASSERT_EQ(log.Count(WM_MOUSELEAVE), 1);
    EXPECT_EQ(log.Of(WM_MOUSELEAVE)[0].hwnd, child);
}

// A window that is disabled, or whose top-level window is (a modal dialog's owner), takes no mouse input,
// nor does a hidden or minimised one: the window the mouse was tracked in is told it left, even when the
// pointer stays where it is; so it is when the pointer goes to no window of the program (the desktop,
// another program's window).
TEST_F(DisplayInput, MouseLeaveIsPostedWhenTheMouseCanNoLongerReachTheWindow) {
    using Step = std::function<void(HWND top, HWND child, HWND other)>;
    // Each step runs with the pointer resting in child and its leaving tracked. The two rows with
    // 0 are the counterchecks: a wheel message does not count as the pointer moving away, and
    // disabling a window that has nothing to do with child must not disturb the tracking.
    const struct {
        const char* name;
        Step step;
        int leaves;
    } cases[] = {
        {"its top-level window disabled", [](HWND top, HWND, HWND) { EnableWindow(top, FALSE); }, 1},
        {"the tracked window disabled", [](HWND, HWND child, HWND) { EnableWindow(child, FALSE); }, 1},
        {"the pointer moved onto a disabled window",
         [](HWND, HWND, HWND other) {
             EnableWindow(other, FALSE);
             DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(other, {50, 50}));
         },
         1},
        {"the pointer moved out of the program's windows",
         [](HWND top, HWND, HWND) {
             DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(top, {1000, 1000}));
         },
         1},
        {"a wheel turned out of the program's windows",
         [](HWND top, HWND, HWND) {
             DisplayInjectMouse(WM_MOUSEWHEEL, ToScreen(top, {1000, 1000}), -WHEEL_DELTA);
         },
         0},
        {"the tracked window hidden", [](HWND, HWND child, HWND) { ShowWindow(child, SW_HIDE); }, 1},
        {"its top-level window minimised", [](HWND top, HWND, HWND) { ShowWindow(top, SW_MINIMIZE); }, 1},
        {"an unrelated window disabled", [](HWND, HWND, HWND other) { EnableWindow(other, FALSE); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = TopLevel({100, 100, 400, 300});
        HWND child = Child(top, {10, 10, 110, 60}, 1);
        HWND other = TopLevel({500, 100, 700, 300});
        DisplayInjectMouse(WM_MOUSEMOVE, ToScreen(child, {5, 5}));
        Pump();
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, child, HOVER_DEFAULT};
        ASSERT_TRUE(TrackMouseEvent(&tme));
        log.Clear();
        c.step(top, child, other);
        Pump();
        ASSERT_EQ(log.Count(WM_MOUSELEAVE), c.leaves);
        if (c.leaves) {
            EXPECT_EQ(log.Of(WM_MOUSELEAVE)[0].hwnd, child);
            // TME_QUERY fills tme with the tracking now in force; a null window means there is
            // none.
            tme.dwFlags = TME_QUERY;
            ASSERT_TRUE(TrackMouseEvent(&tme));
            EXPECT_EQ(tme.hwndTrack, nullptr) << "the tracking ended with the leave";
        }
        DestroyWindow(other);
        DestroyWindow(top);
    }
}

// The windows changing under a pointer at rest: the window now under it hears a mouse move there (so it
// lights, starts its tip and sets its cursor), and the window the mouse was tracked in hears it leave. Many
// changes before the thread looks make one move; none comes while a window holds the capture (the window
// under the pointer hears of it at the release) or when the window under the pointer stays the same.
TEST_F(DisplayInput, WindowsChangingUnderAStillPointerMoveItThere) {
    // The window that should receive the one move made by the change, or NoWindow when none should
    // come.
    enum Target { NoWindow, TheChild, TheCover };
    using Step = std::function<void(HWND top, HWND cover)>;
    const struct {
        const char* name;
        bool coverShown;
        bool topDisabled;
        Step step;
        Target target;
    } cases[] = {
        {"a window shown over the pointer", false, false,
         [](HWND, HWND cover) { ShowWindow(cover, SW_SHOWNOACTIVATE); }, TheCover},
        {"the window over the pointer hidden", true, false,
         [](HWND, HWND cover) { ShowWindow(cover, SW_HIDE); }, TheChild},
        {"the window over the pointer closed", true, false, [](HWND, HWND cover) { DestroyWindow(cover); },
         TheChild},
        {"the window over the pointer moved away", true, false,
         [](HWND, HWND cover) { SetWindowPos(cover, nullptr, 600, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         TheChild},
        {"the window under the cover raised", true, false,
         [](HWND top, HWND) { SetWindowPos(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, TheChild},
        {"the disabled window under the pointer enabled", false, true,
         [](HWND top, HWND) { EnableWindow(top, TRUE); }, TheChild},
        {"shown, then moved away again", false, false,
         [](HWND, HWND cover) {
             ShowWindow(cover, SW_SHOWNOACTIVATE);
             SetWindowPos(cover, nullptr, 600, 500, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         },
         TheChild},
        {"shown while a window holds the capture", false, false,
         [](HWND top, HWND cover) {
             // The capture is still held when the step ends, so no move comes; the end of the loop
             // body releases it.
             SetCapture(top);
             ShowWindow(cover, SW_SHOWNOACTIVATE);
         },
         NoWindow},
        {"shown and hidden again while a window held the capture", false, false,
         [](HWND top, HWND cover) {
             // The changes cancel out while the capture is held, but its release still makes the
             // window under the pointer hear one move.
             SetCapture(top);
             ShowWindow(cover, SW_SHOWNOACTIVATE);
             ShowWindow(cover, SW_HIDE);
             ReleaseCapture();
         },
         TheChild},
        {"a window away from the pointer moved", true, false,
         [](HWND top, HWND) { SetWindowPos(top, nullptr, 120, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
         NoWindow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = TopLevel({100, 100, 400, 300});
        HWND child = Child(top, {10, 10, 110, 60}, 1);
        POINT pointer = ToScreen(child, {5, 5});
        // A popup of 40 by 40 pixels centred on the pointer, with no frame, so the pointer is at
        // (20, 20) in it and at (5, 5) in child; the expected move below carries one or the other.
        HWND cover = TopLevel({pointer.x - 20, pointer.y - 20, pointer.x + 20, pointer.y + 20},
                              WS_POPUP | (c.coverShown ? WS_VISIBLE : 0));
        EnableWindow(top, !c.topDisabled);
        DisplayInjectMouse(WM_MOUSEMOVE, pointer);
        Pump();
        // The window under the pointer before the step is the one tracked. With top disabled the
        // mouse reaches neither top nor child, so nothing is tracked and no leave can follow.
        HWND first = WindowFromPoint(pointer);
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, first, HOVER_DEFAULT};
        if (!c.topDisabled) {
            ASSERT_TRUE(TrackMouseEvent(&tme));
        }
        log.Clear();
        c.step(top, cover);
        Pump();
        HWND expected = c.target == TheChild ? child : (c.target == TheCover ? cover : nullptr);
        auto moves = log.Of(WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), expected ? 1u : 0u);
        if (expected) {
            EXPECT_EQ(moves[0].hwnd, expected);
            EXPECT_EQ(moves[0].lParam,
                      MAKELPARAM(c.target == TheChild ? 5 : 20, c.target == TheChild ? 5 : 20));
            auto cursors = log.Of(WM_SETCURSOR);
            ASSERT_FALSE(cursors.empty());
            EXPECT_EQ(cursors[0].hwnd, expected);
        }
        // A leave is due only when the pointer goes from one window to another: not when the same
        // window gets the move again, and not when the tracked window was destroyed and cannot be
        // told.
        bool left = expected && expected != first && IsWindow(first) && !c.topDisabled;
        EXPECT_EQ(log.Count(WM_MOUSELEAVE), left ? 1 : 0);
        ReleaseCapture();
        if (IsWindow(cover)) {
            DestroyWindow(cover);
        }
        DestroyWindow(top);
        Pump();
    }
}

// A window moved or sized by the pointer ends where the button is let go, though not every move before the
// release was seen (a window that moved away from under a pointer that stopped hears of no further move).
TEST_F(DisplayInput, AMoveOrSizeByThePointerEndsWhereTheButtonIsLetGo) {
    const struct {
        const char* name;
        WPARAM command;
        RECT expected;
    } cases[] = {
        {"moved by the caption", SC_MOVE + HTCAPTION, {150, 130, 450, 330}},
        {"sized by the bottom right corner", SC_SIZE + WMSZ_BOTTOMRIGHT, {100, 100, 450, 330}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND top = TopLevel({100, 100, 400, 300});
        const POINT grip{250, 110};
        // WM_SYSCOMMAND runs its own loop until the button is released, so the move and the
        // release must be waiting before it is sent. The last move is only 20, 10 from the grip
        // and the release 50, 30: moving ends at 150, 130 and sizing adds the same to the right
        // and bottom edges, where stopping at the last move would put the moved window at 120,
        // 110.
        DisplayInjectMouse(WM_MOUSEMOVE, {grip.x + 20, grip.y + 10});
        DisplayInjectMouse(WM_LBUTTONUP, {grip.x + 50, grip.y + 30});
        SendMessageW(top, WM_SYSCOMMAND, c.command, MAKELPARAM(grip.x, grip.y));
        RECT r{};
        GetWindowRect(top, &r);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(top);
        Pump();
    }
}

TEST_F(DisplayInput, KeyboardTables) {
    EXPECT_EQ(MapVirtualKeyW('A', MAPVK_VK_TO_VSC), 0x1Eu);
    EXPECT_EQ(MapVirtualKeyW(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
    EXPECT_EQ(MapVirtualKeyW(0x2A, MAPVK_VSC_TO_VK), static_cast<UINT>(VK_SHIFT));
    EXPECT_EQ(MapVirtualKeyW(0x2A, MAPVK_VSC_TO_VK_EX), static_cast<UINT>(VK_LSHIFT));
    EXPECT_EQ(MapVirtualKeyW(VK_OEM_1, MAPVK_VK_TO_CHAR), static_cast<UINT>(';'));
    // The low byte is the key and the high byte the shift state, 1 for Shift: a question mark is
    // Shift with VK_OEM_2.
    EXPECT_EQ(VkKeyScanW(u'?'), static_cast<SHORT>(VK_OEM_2 | 0x100));
    char16_t name[32]{};
    // Laid out like a key message's lParam: repeat count 1, scan code 0x1C in bits 16 to 23, and
    // bit 24 for an extended key.
    GetKeyNameTextW(0x011C0001, name, 32);
    EXPECT_EQ(std::u16string(name), u"Enter");
}

} // namespace
