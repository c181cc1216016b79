#include "AppTestSupport.h"

#include "app/AboutDialog.h"
#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/controls/StandardControls.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/MessageBox.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CWinApp.h"
#include "platform/resources/Resources.h"
#include "platform/system/Shell.h"
#include "resources/Resource.h"
#include "support/DrawingLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

class AboutDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        DisplayUseTestClock(100000);
        RegisterStandardControls();
        DolivaInstallResourceHooks();
        SetShellLauncher([this](const ShellLaunch& launch) {
            m_launches.push_back(launch.argv);
            return 0;
        });
        ASSERT_TRUE(m_about.Create(IDD_ABOUTBOX));
    }
    void TearDown() override {
        m_about.DestroyWindow();
        SetShellLauncher(nullptr);
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        }
    }
    static void Move(CHLinkCtrl& link, int x, int y) { link.SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }

    CWinApp m_app{u"Doliva"};
    CAboutDlg m_about;
    std::vector<std::vector<std::string>> m_launches;
};

TEST_F(AboutDialogTest, ShowsTheVersionAndGivesEveryLinkItsAddress) {
    CString version;
    m_about.GetDlgItemTextW(IDC_ABOUT_VERSION, version);
    EXPECT_EQ(version, CString(u"Version 2.7.29 (U)"));
    for (int i = 0; i < CAboutDlg::kLinkCount; ++i) {
        ASSERT_NE(m_about.Link(i).m_hWnd, nullptr) << i;
        EXPECT_FALSE(m_about.Link(i).GetUrl().IsEmpty()) << i;
        EXPECT_EQ(m_about.Link(i).GetLinkState(), CHLinkCtrl::kUnvisited);
    }
    // The template's icon control names the program icon by its number.
    HICON icon = nullptr;
    for (HWND child = ::GetWindow(m_about.m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            icon = reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
        }
    }
    EXPECT_NE(icon, nullptr) << "the About box shows no program icon";
}

// Each link opens what its words name (the "Web site" link once wrote to support, and "Mail to support"
// opened the home page).
TEST_F(AboutDialogTest, EachLinkOpensWhatItsWordsName) {
    struct Expected {
        const char16_t* words;
        const char16_t* url;
    };
    const Expected expected[] = {
        {u"Web site", u"https://halvorn.example/doliva"},
        {u"Downloads", u"https://halvorn.example/doliva/downloads"},
        {u"Receiver notes", u"https://halvorn.example/doliva/receivers"},
        {u"Mail to sales", u"mailto:sales@halvorn.example"},
        {u"Mail to support", u"mailto:support@halvorn.example"},
    };
    for (const Expected& e : expected) {
        bool found = false;
        for (int i = 0; i < CAboutDlg::kLinkCount; ++i) {
            CString words;
            m_about.Link(i).GetWindowTextW(words);
            if (words == e.words) {
                found = true;
                EXPECT_EQ(m_about.Link(i).GetUrl(), CString(e.url)) << apptest::Narrow(CString(e.words));
            }
        }
        EXPECT_TRUE(found) << apptest::Narrow(CString(e.words));
    }
}

// The mouse resting on a link shows the link's tip: the link hands the mouse messages to its tool tip on the
// way through the message loop (the tips were made but never saw the mouse, so never showed).
TEST_F(AboutDialogTest, MouseRestingOnALinkShowsItsTip) {
    m_about.ShowWindow(SW_SHOW);
    CHLinkCtrl& link = m_about.Link(0);
    MSG move{link.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3), 0, {}};
    ::GetCursorPos(&move.pt);
    CWnd::WalkPreTranslateTree(m_about.m_hWnd, &move);
    DisplayAdvanceTestClock(2000);
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    // The shown tip's current tool is the link, with the link's words.
    struct Found {
        HWND link;
        CString text;
    } found{link.m_hWnd, {}};
    ::EnumWindows(
        [](HWND hwnd, LPARAM lParam) -> BOOL {
            auto* f = reinterpret_cast<Found*>(lParam);
            WCHAR name[64] = {};
            ::GetClassNameW(hwnd, name, 64);
            WCHAR text[128] = {};
            TOOLINFOW ti{};
            ti.cbSize = sizeof ti;
            ti.lpszText = text;
            if (CString(name) == CString(TOOLTIPS_CLASSW) && ::IsWindowVisible(hwnd) &&
                ::SendMessageW(hwnd, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&ti)) &&
                ti.uId == reinterpret_cast<UINT_PTR>(f->link)) {
                ti.lpszText = text;
                ::SendMessageW(hwnd, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&ti));
                f->text = text;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    EXPECT_EQ(found.text, CString(u"The program's home page"));
}

TEST_F(AboutDialogTest, HoverClickAndLeaveFollowTheLinkStates) {
    CHLinkCtrl& link = m_about.Link(0);
    Move(link, 2, 2);
    EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kHover);
    EXPECT_EQ(link.GetLinkColour(), RGB(255, 0, 0));
    Move(link, -5, -5);
    EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kUnvisited);
    EXPECT_EQ(link.GetLinkColour(), RGB(0, 0, 255));

    // A click posts the open command to the link; the shell opens the address and the link turns visited.
    Move(link, 2, 2);
    link.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    ASSERT_EQ(m_launches.size(), 1u);
    EXPECT_EQ(m_launches[0].back(), apptest::Narrow(link.GetUrl()));
    EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kVisited);

    // Visited stays visited after another hover.
    Move(link, 3, 3);
    EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kHover);
    Move(link, -5, -5);
    EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kVisited);
    EXPECT_EQ(link.GetLinkColour(), RGB(128, 0, 128));
}

// A link draws its text in the colour of its state, underlined, on the box's own background (nothing filled
// behind it); entering and leaving the hover repaint it, and the pointer over it is the hand.
TEST_F(AboutDialogTest, ALinkDrawsItsUnderlinedTextInItsStatesColourOverTheBox) {
    m_about.ShowWindow(SW_SHOW);
    CHLinkCtrl& link = m_about.Link(0);
    CString text;
    link.GetWindowTextW(text);
    ASSERT_FALSE(text.IsEmpty());
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(link.m_hWnd);
    const std::vector<GdiRecord> drawn = log.OnWindow(link.m_hWnd);
    const auto last = [&](const std::string& op) {
        long long value = -1;
        for (const GdiRecord& r : drawn) {
            if (r.op == op && !r.args.empty()) {
                value = r.args[0];
            }
        }
        return value;
    };
    EXPECT_TRUE(log.Wrote(std::u16string(text))) << log.Dump();
    EXPECT_EQ(last("SetTextColor"), static_cast<long long>(RGB(0, 0, 255))) << log.Dump();
    EXPECT_EQ(last("SetBkMode"), TRANSPARENT) << log.Dump();
    for (const GdiRecord& r : drawn) {
        if (r.op == "FillRect") {
            EXPECT_EQ(r.args.back(), -1) << "the link covers the box behind it: " << GdiFormatRecord(r);
        }
    }
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY) << "the link hears its clicks";

    // The underline: one row of the link's colour under the text, as wide as the text nearly.
    CRect client;
    link.GetClientRect(&client);
    int widestRun = 0;
    for (int y = 0; y < client.bottom; ++y) {
        int run = 0;
        for (int x = 0; x < client.right; ++x) {
            run = DisplayGetPixel(link.m_hWnd, x, y) == RGB(0, 0, 255) ? run + 1 : 0;
            widestRun = std::max(widestRun, run);
        }
    }
    CClientDC dc(&link);
    dc.SelectObject(link.GetFont());
    EXPECT_GE(widestRun, dc.GetTextExtent(text).cx * 3 / 4);

    for (const auto& [x, state] : {std::pair{2, CHLinkCtrl::kHover}, std::pair{-5, CHLinkCtrl::kUnvisited}}) {
        link.ValidateRect(nullptr);
        Move(link, x, 2);
        ASSERT_EQ(link.GetLinkState(), state);
        EXPECT_TRUE(link.GetUpdateRect(nullptr, FALSE)) << "state " << state << " not repainted";
    }

    link.SendMessageW(WM_SETCURSOR, reinterpret_cast<WPARAM>(link.m_hWnd),
                      MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
}

// The context menu takes the link out of its hover and lets the mouse go.
TEST_F(AboutDialogTest, TheContextMenuEndsTheHover) {
    m_about.ShowWindow(SW_SHOW);
    CHLinkCtrl& link = m_about.Link(2);
    Move(link, 2, 2);
    ASSERT_EQ(link.GetLinkState(), CHLinkCtrl::kHover);
    ASSERT_EQ(::GetCapture(), link.m_hWnd);
    // Escape, waiting, closes the menu as soon as it opens.
    DisplayInjectKey(VK_ESCAPE, 0, TRUE, FALSE);
    DisplayInjectKey(VK_ESCAPE, 0, FALSE, FALSE);
    link.SendMessageW(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(link.m_hWnd), MAKELPARAM(-1, -1));
    EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kUnvisited);
    EXPECT_NE(::GetCapture(), link.m_hWnd);
}

// A focused link is framed with a dotted line of its colour.
TEST_F(AboutDialogTest, AFocusedLinkIsFramedDotted) {
    m_about.ShowWindow(SW_SHOW);
    CHLinkCtrl& link = m_about.Link(1);
    link.SetFocus();
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(link.m_hWnd);
    const auto dottedInLinkColour = [](const GdiRecord& r) {
        return r.op == "SelectPen" && r.args.size() >= 3 && r.args[0] == PS_DOT &&
               r.args[2] == RGB(0, 0, 255);
    };
    EXPECT_EQ(log.Where(dottedInLinkColour).size(), 1u) << log.Dump();
    EXPECT_EQ(log.Count("Rectangle"), 1) << log.Dump();
}

// Tab reaches each link, which shows that it has the focus, and Enter or Space opens it as a click does
// (the focus was invisible, and Enter pressed OK and closed the box instead).
TEST_F(AboutDialogTest, TabbedLinkShowsItsFocusAndOpensOnEnterOrSpace) {
    m_about.ShowWindow(SW_SHOW);
    m_about.GetDlgItem(IDOK)->SetFocus();
    auto press = [this](UINT key) {
        MSG msg{::GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
        if (!::IsDialogMessageW(m_about.m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!::IsDialogMessageW(m_about.m_hWnd, &msg)) {
                ::DispatchMessageW(&msg);
            }
        }
    };
    // Pixels of the link's colour along its top edge, which the text leaves clear.
    auto framed = [](CHLinkCtrl& link) {
        CRect client;
        link.GetClientRect(&client);
        int dots = 0;
        for (int x = 0; x < client.right; ++x) {
            dots += DisplayGetPixel(link.m_hWnd, x, 0) == link.GetLinkColour() ? 1 : 0;
        }
        return dots > 0;
    };
    const UINT opening[] = {VK_RETURN, VK_SPACE};
    for (int i = 0; i < 2; ++i) {
        CHLinkCtrl& link = m_about.Link(i);
        EXPECT_FALSE(framed(link)) << i;
        press(VK_TAB);
        ASSERT_EQ(::GetFocus(), link.m_hWnd) << i;
        EXPECT_TRUE(framed(link)) << i;
        press(opening[i]);
        ASSERT_EQ(m_launches.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(m_launches.back().back(), apptest::Narrow(link.GetUrl()));
        EXPECT_EQ(link.GetLinkState(), CHLinkCtrl::kVisited) << i;
        EXPECT_TRUE(m_about.IsWindowVisible()) << "the key closed the box";
    }
    press(VK_TAB);
    EXPECT_FALSE(framed(m_about.Link(1))) << "the frame stays after the focus left";
}

// A link that cannot be opened says so, with its address: without xdg-open, with one that cannot be started,
// and with one that starts but finds nothing to open the address with (it ends in failure); the first two
// leave the link unvisited.
TEST_F(AboutDialogTest, ALinkThatCannotBeOpenedSaysSoWithItsAddress) {
    std::vector<std::u16string> boxes;
    const MessageBoxResponder previous =
        DisplaySetMessageBoxResponder([&](HWND, const std::u16string&, const std::u16string& text, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    struct Case {
        const char* what;
        int spawnError; // what starting xdg-open answers
        int exitStatus; // and how it ends when started
        const char16_t* why;
        int state;
    };
    const Case cases[] = {
        {"no xdg-open", ENOENT, 0, u"xdg-open, which opens addresses, is not installed",
         CHLinkCtrl::kUnvisited},
        {"xdg-open refused", EACCES, 0, u"Access is denied", CHLinkCtrl::kUnvisited},
        {"nothing to open it with", 0, 3, u"xdg-open found nothing to open it with (exit status 3)",
         CHLinkCtrl::kVisited},
    };
    for (const Case& c : cases) {
        SetShellLauncher([&](const ShellLaunch& launch) {
            if (c.spawnError == 0 && launch.ended) {
                launch.ended(c.exitStatus); // as its reaper thread does when it ends
            }
            return c.spawnError;
        });
        boxes.clear();
        CHLinkCtrl& shown = m_about.Link(1);
        shown.SendMessageW(WM_COMMAND, MAKEWPARAM(ID_HLINK_OPEN, 0), 0);
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::DispatchMessageW(&msg);
        }
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        const CString text(boxes[0].c_str());
        EXPECT_NE(text.Find(shown.GetUrl()), -1) << c.what << ": " << apptest::Narrow(text);
        EXPECT_NE(text.Find(c.why), -1) << c.what << ": " << apptest::Narrow(text);
        EXPECT_EQ(shown.GetLinkState(), c.state) << c.what;
    }
    DisplaySetMessageBoxResponder(previous);
}

TEST_F(AboutDialogTest, CopyShortcutPutsTheAddressOnTheClipboard) {
    CHLinkCtrl& link = m_about.Link(3);
    link.SendMessageW(WM_COMMAND, MAKEWPARAM(ID_HLINK_COPY_SHORTCUT, 0), 0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(data, nullptr);
    const auto* text = static_cast<const char16_t*>(::GlobalLock(data));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(CString(text), link.GetUrl());
    ::GlobalUnlock(data);
    ::CloseClipboard();
}

TEST_F(AboutDialogTest, KeyboardMenuOpensAtTheTopLeftPlusFiveAndToolTipsHitTheControl) {
    CHLinkCtrl& link = m_about.Link(2);
    CRect rect;
    link.GetWindowRect(&rect);
    EXPECT_EQ(link.ContextMenuPoint(CPoint(-1, -1)), CPoint(rect.left + 5, rect.top + 5));
    EXPECT_EQ(link.ContextMenuPoint(CPoint(40, 50)), CPoint(40, 50));

    TOOLINFO info{};
    EXPECT_EQ(link.OnToolHitTest(CPoint(1, 1), &info), 1);
    EXPECT_TRUE(info.uFlags & TTF_IDISHWND);
    EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(link.m_hWnd));
    EXPECT_EQ(link.OnToolHitTest(CPoint(-3, 1), &info), -1);
    link.EnableToolTips(FALSE);
    EXPECT_EQ(link.OnToolHitTest(CPoint(1, 1), &info), -1);
}

} // namespace
