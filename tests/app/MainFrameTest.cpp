// The program's start in-process: frame, bars, panes and view; the start message; the status panes; closing.
#include "ShellTestSupport.h"
#include "tests/app/AppTestSupport.h"

#include "app/ClockDisplay.h"
#include "app/ProgramClose.h"
#include "app/RawDataWindow.h"
#include "app/ViewCommands.h"
#include "dialogs/CSatelliteViewChartDialog.h"
#include "dialogs/CSatsDataGrid.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxRes.h"
#include "platform/registry/Registry.h"
#include "platform/serial/FakeSerialPort.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/CommandFraming.h"
#include "receiver/DecoderView.h"
#include "receiver/GpsCommandSender.h"
#include "receiver/GpsPortControl.h"
#include "receiver/PpsTickMailbox.h"
#include "receiver/ReceiverIdentity.h"
#include "receiver/ReceiverInitialisation.h"
#include "receiver/ReceiverState.h"
#include "resources/Resource.h"
#include "support/DrawingLog.h"
#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace shelltest;

namespace {

// Records what an update handler sets.
struct RecordingCmdUI : CCmdUI {
    void Enable(BOOL on) override {
        enabled = on;
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
    BOOL enabled = TRUE;
    int checked = -1;
};

CString WindowText(HWND hwnd) {
    TCHAR text[256]{};
    ::GetWindowTextW(hwnd, text, 256);
    return text;
}

// The text colour the view gives a control of its form when it paints.
COLORREF TextColourOf(CView& view, int id) {
    CClientDC dc(view.GetDlgItem(id));
    dc.SetTextColor(RGB(1, 2, 3));
    view.SendMessageW(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                      reinterpret_cast<LPARAM>(view.GetDlgItem(id)->m_hWnd));
    return dc.GetTextColor();
}

// The program's string table, what CString::LoadString reads once the resource hooks are in.
bool ProgramString(UINT id, std::u16string& text) {
    LPCWSTR start = nullptr;
    const int length = ::LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(&start), 0);
    text.assign(start ? start : u"", static_cast<size_t>(std::max(length, 0)));
    return length > 0;
}

// The receiver's time message for `second` past 12:00, decoded as it comes in.
void DecodeZdaSecond(CPex32View& view, int second) {
    CString zda;
    zda.Format(u"$GPZDA,1200%02d.00,10,03,2024,00,00", second);
    ASSERT_TRUE(AddNmeaChecksum(zda));
    ASSERT_TRUE(view.DecodeNmeaSentence(zda));
}

TEST_F(ShellTest, StartBuildsFrameBarsPanesAndView) {
    ASSERT_TRUE(StartProgram());
    HWND frame = m_frame->GetSafeHwnd();
    TCHAR className[64]{};
    ::GetClassNameW(frame, className, 64);
    EXPECT_EQ(CString(className), CString(u"Doliva"));
    EXPECT_EQ(::FindWindowW(u"Doliva", nullptr), frame);

    EXPECT_TRUE(::IsWindow(m_frame->m_toolBar.GetSafeHwnd()));
    EXPECT_GT(m_frame->m_toolBar.GetCount(), 0);
    ASSERT_TRUE(::IsWindow(m_frame->m_statusBar.GetSafeHwnd()));
    const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_RX_MODE, ID_INDICATOR_ANTENNA, ID_INDICATOR_TICK,
                          ID_INDICATOR_STATUS_TEXT};
    ASSERT_EQ(m_frame->m_statusBar.GetCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(m_frame->m_statusBar.GetItemID(i), panes[i]) << "pane " << i;
    }
    UINT id = 0;
    UINT style = 0;
    int width = 0;
    m_frame->m_statusBar.GetPaneInfo(3, id, style, width);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(m_frame->GetAntennaState(), -1);
    EXPECT_EQ(m_frame->GetReceiverModeState(), -1);
    EXPECT_EQ(reinterpret_cast<HICON>(m_frame->m_statusBar.SendMessageW(SB_GETICON, 3, 0)),
              m_frame->m_idleIcon)
        << "the tick pane shows the idle icon from the start";
    // The receiver's panes start empty, in the bar's own colour.
    for (UINT paneId : {ID_INDICATOR_ANTENNA, ID_INDICATOR_RX_MODE}) {
        const int index = m_frame->m_statusBar.CommandToIndex(paneId);
        COLORREF text = 1, back = 1;
        EXPECT_TRUE(m_frame->m_statusBar.GetPaneColours(index, text, back)) << paneId;
        EXPECT_EQ(back, ::GetSysColor(COLOR_BTNFACE)) << paneId;
        EXPECT_TRUE(m_frame->m_statusBar.GetPaneText(index).IsEmpty()) << paneId;
    }
    EXPECT_NE(dynamic_cast<CPex32View*>(m_frame->GetActiveView()), nullptr);
    EXPECT_NE(dynamic_cast<CPex32Doc*>(m_frame->GetActiveDocument()), nullptr);
}

// Every idle pass refreshes the title until the view exists; the start message is posted once.
TEST_F(ShellTest, IdlePassesPostTheStartOnceAndSetTheTitle) {
    ASSERT_TRUE(StartProgram());
    HWND view = m_frame->GetActiveView()->GetSafeHwnd();
    for (int pass = 0; pass < 4; ++pass) {
        m_app->OnIdle(pass);
    }
    EXPECT_EQ(TakeQueued(view, WM_APP_START_GPS_INIT), 1);
    EXPECT_EQ(g_firstIdle, 0);
    m_app->OnIdle(0);
    EXPECT_EQ(TakeQueued(view, WM_APP_START_GPS_INIT), 0);
    EXPECT_EQ(WindowText(m_frame->GetSafeHwnd()), CString(u"Doliva 2.7.29"));
    // The document's name never joins the title.
    m_frame->GetActiveDocument()->SetTitle(u"Sky plot");
    m_app->OnIdle(0);
    EXPECT_EQ(WindowText(m_frame->GetSafeHwnd()), CString(u"Doliva 2.7.29"));
}

// The idle pass brings the toolbar's command states up to date only where somebody sees them: with no
// display (the windows painted only when their pixels are asked for) it leaves them alone.
TEST_F(ShellTest, TheIdlePassUpdatesNoCommandStateThatNobodySees) {
    ASSERT_TRUE(StartProgram());
    CToolBar& bar = m_frame->m_toolBar;
    const int about = bar.CommandToIndex(ID_APP_ABOUT);
    ASSERT_GE(about, 0);
    const auto disabled = [&] { return (bar.GetButtonStyle(about) & TBBS_DISABLED) != 0; };
    // A state the update would change: the About box is always offered.
    bar.SetButtonStyle(about, bar.GetButtonStyle(about) | TBBS_DISABLED);
    DisplayPaintOnlyOnDemand(true);
    m_app->OnIdle(0);
    m_app->OnIdle(1);
    DisplayPaintOnlyOnDemand(false);
    EXPECT_TRUE(disabled()) << "the idle pass updated a toolbar nobody sees";
    m_app->OnIdle(0);
    EXPECT_FALSE(disabled()) << "the idle pass left a shown toolbar stale";
}

TEST_F(ShellTest, TitleUsesAVersionStringWithoutTheWordWhole) {
    ASSERT_TRUE(StartProgram());
    SetStringResourceLoader([](UINT id, std::u16string& text) {
        if (id != IDS_VERSION) {
            return ProgramString(id, text);
        }
        text = u"Build 7";
        return true;
    });
    m_frame->UpdateTitle(u"");
    SetStringResourceLoader(ProgramString);
    EXPECT_EQ(WindowText(m_frame->GetSafeHwnd()), CString(u"Doliva Build 7"));
    m_frame->UpdateTitle(u"Given");
    EXPECT_EQ(WindowText(m_frame->GetSafeHwnd()), CString(u"Given"));
}

TEST_F(ShellTest, AntennaAndReceiverModePanesShowTheirStates) {
    ASSERT_TRUE(StartProgram());
    const COLORREF green = RGB(0, 128, 0), red = RGB(255, 0, 0), yellow = RGB(255, 255, 0);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0), face = ::GetSysColor(COLOR_BTNFACE);
    struct Case {
        bool antenna;
        int state;
        const char16_t* text;
        COLORREF textColour;
        COLORREF backColour;
    };
    const Case cases[] = {
        {true, 0, u"Ant OK", white, green},
        {true, 1, u"Ant OC Short", white, red},
        {true, 2, u"Ant Open", black, yellow},
        {true, 3, u"Ant No Pwr", black, yellow},
        {true, 9, u"", black, face},
        {false, 0, u"Navigating", white, green},
        {false, 1, u"Position Hold", white, green},
        {false, 2, u"Surveying", black, yellow},
        {false, -1, u"", black, face},
    };
    for (const Case& c : cases) {
        UINT paneId = c.antenna ? ID_INDICATOR_ANTENNA : ID_INDICATOR_RX_MODE;
        c.antenna ? m_frame->SetAntennaStatus(c.state) : m_frame->SetReceiverModeStatus(c.state);
        int index = m_frame->m_statusBar.CommandToIndex(paneId);
        COLORREF text = 1, back = 1;
        ASSERT_TRUE(m_frame->m_statusBar.GetPaneColours(index, text, back));
        EXPECT_EQ(m_frame->m_statusBar.GetColouredPaneText(index), CString(c.text)) << c.state;
        EXPECT_EQ(text, c.textColour) << c.state;
        EXPECT_EQ(back, c.backColour) << c.state;
        UINT id = 0, style = 0;
        int width = -1;
        m_frame->m_statusBar.GetPaneInfo(index, id, style, width);
        EXPECT_EQ(width, m_frame->m_statusBar.PaneTextWidth(c.text)) << "the pane is as wide as its text";
    }
}

// The message pane takes the spare width of a wide window; where the status text leaves no room (a long
// error) it gives way first, and the receiver's panes keep the width of their texts.
TEST_F(ShellTest, MessagePaneTakesTheSpareWidthAndGivesWayFirst) {
    ASSERT_TRUE(StartProgram());
    CMainStatusBar& bar = m_frame->m_statusBar;
    m_frame->SetAntennaStatus(2);
    m_frame->SetReceiverModeStatus(1);
    const int modeWidth = bar.PaneTextWidth(u"Position Hold");
    const int modeIndex = bar.CommandToIndex(ID_INDICATOR_RX_MODE);
    CString idle;
    idle.LoadString(AFX_IDS_IDLEMESSAGE);
    m_frame->SetWindowPos(nullptr, 0, 0, 800, 400, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    for (const bool longText : {false, true}) {
        m_frame->SetStatusText(longText ? u"ERROR: GPS port COM1 (rfc2217://192.168.100.200:20001) lost - the "
                                          u"server stopped answering for 6 s, and a good deal more to say"
                                        : u"Searching for the receiver");
        m_frame->RecalcLayout();
        CRect client;
        bar.GetClientRect(&client);
        CRect message;
        bar.GetItemRect(0, &message);
        CRect mode;
        bar.GetItemRect(modeIndex, &mode);
        EXPECT_GE(mode.Width(), modeWidth) << longText;
        if (!longText) {
            CRect last;
            bar.GetItemRect(bar.GetCount() - 1, &last);
            EXPECT_GT(message.Width(), client.Width() / 3) << "the message pane takes the spare width";
            EXPECT_LE(last.right, client.right);
        } else {
            EXPECT_LT(message.Width(), bar.PaneTextWidth(idle)) << "the message pane gives way";
        }
    }
}

// A status text cut by the window's edge is whole in the pane's tip; one that fits has no tip.
TEST_F(ShellTest, CutStatusTextIsWholeInThePanesTip) {
    ASSERT_TRUE(StartProgram());
    CMainStatusBar& bar = m_frame->m_statusBar;
    EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS) << "the bar relays the mouse to its tip";
    m_frame->SetWindowPos(nullptr, 0, 0, 800, 400, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    m_frame->RecalcLayout();
    const int index = bar.PaneIndexFromId(ID_INDICATOR_STATUS_TEXT);
    const auto hit = [&](TOOLINFO& info) {
        CRect pane;
        bar.GetItemRect(index, &pane);
        info = TOOLINFO{};
        info.cbSize = sizeof info;
        return bar.OnToolHitTest(CPoint(pane.left + 4, pane.CenterPoint().y), &info);
    };
    TOOLINFO info;
    m_frame->SetStatusText(u"Initialization");
    EXPECT_EQ(hit(info), -1);
    const CString cut(
        u"ERROR: 1PPS line DCD rises 100 ms after it falls: the receiver's pulse is inverted (its second "
        u"on the falling edge) - the clock is not set from it until the pulse rises on the second");
    m_frame->SetStatusText(cut);
    ASSERT_EQ(hit(info), static_cast<INT_PTR>(ID_INDICATOR_STATUS_TEXT));
    EXPECT_EQ(CString(info.lpszText), cut);
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_LE(info.rect.right, client.right) << "the tip's tool is the pane's visible part";
}

namespace {

// The status bar's tip seen by a mouse resting on the status text's pane of an 800 pixels wide frame: the
// bar's and its tip's messages only (the queue also holds the receiver link's start), the idle pass that
// updates the bars, and the text the tip shows.
class RestingMouseOnStatusPane {
public:
    explicit RestingMouseOnStatusPane(CMainFrame& frame) : m_frame(frame), m_bar(frame.m_statusBar) {
        m_frame.SetWindowPos(nullptr, 0, 0, 800, 400, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        m_frame.RecalcLayout();
    }
    void Rest() {
        CRect pane;
        m_bar.GetItemRect(m_bar.PaneIndexFromId(ID_INDICATOR_STATUS_TEXT), &pane);
        CPoint rest(pane.left + 4, pane.CenterPoint().y);
        m_bar.ClientToScreen(&rest);
        ::SetCursorPos(rest.x, rest.y);
        Pump();
    }
    void Pump() {
        MSG msg{};
        for (HWND hwnd : {m_bar.GetSafeHwnd(), m_bar.m_hWndToolTip}) {
            while (hwnd && ::PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
                ::DispatchMessageW(&msg);
            }
        }
    }
    void Idle() {
        m_frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        Pump();
    }
    CString Shown() const {
        HWND tip = m_bar.m_hWndToolTip;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        if (!tip || !::IsWindowVisible(tip) || !::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, LPARAM(&tool))) {
            return CString();
        }
        std::u16string text(1024, u'\0');
        tool.lpszText = text.data();
        ::SendMessageW(tip, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
        return CString(text.c_str());
    }

private:
    CMainFrame& m_frame;
    CMainStatusBar& m_bar;
};

const char16_t kCutFirst[] =
    u"ERROR: 1PPS line DCD rises 100 ms after it falls: the receiver's pulse is inverted (its second on the "
    u"falling edge) - the clock is not set from it until the pulse rises";
const char16_t kCutSecond[] = u"WARNING: no 1PPS edge on DCD for 10 s: the pulse cable is loose or the "
                              u"receiver's timing output is off - "
                              u"the clock keeps its last rate until the pulse comes back";

} // namespace

// With the mouse resting on the pane, the tip follows the status text: a new cut text shows in it at the
// next idle update, and the tip goes once the text fits.
TEST_F(ShellTest, PanesTipFollowsTheStatusTextUnderARestingMouse) {
    DisplayUseTestClock(100000);
    ASSERT_TRUE(StartProgram());
    RestingMouseOnStatusPane mouse(*m_frame);
    m_frame->SetStatusText(kCutFirst);
    mouse.Pump();
    mouse.Rest();
    DisplayAdvanceTestClock(2000);
    mouse.Pump();
    ASSERT_EQ(mouse.Shown(), CString(kCutFirst));

    m_frame->SetStatusText(kCutSecond);
    mouse.Idle();
    EXPECT_EQ(mouse.Shown(), CString(kCutSecond)) << "the new text, with the mouse not moved";
    m_frame->SetStatusText(u"Initialization");
    mouse.Idle();
    EXPECT_EQ(mouse.Shown(), CString()) << "a text that fits has no tip";
}

// A status text that becomes cut under a resting mouse brings the pane's tip up after the usual pause, as a
// move onto the pane would; but not beside a modal dialog, nor while another window is the active one.
TEST_F(ShellTest, PanesTipComesUpWhenTheStatusTextBecomesCutUnderARestingMouse) {
    DisplayUseTestClock(100000);
    ASSERT_TRUE(StartProgram());
    RestingMouseOnStatusPane mouse(*m_frame);
    const HWND frame = m_frame->GetSafeHwnd();
    // A small window at the screen's corner, away from the status bar.
    const auto window = [&](HWND owner) {
        HWND hwnd = ::CreateWindowExW(0, u"STATIC", u"Other", WS_POPUP | WS_CAPTION, 0, 0, 60, 40, owner,
                                      nullptr, nullptr, nullptr);
        ::ShowWindow(hwnd, SW_SHOW);
        return hwnd;
    };
    struct Case {
        const char* what;
        bool modal;
        bool otherActive;
        bool shows;
    };
    const Case cases[] = {
        {"a modal dialog is up", true, false, false},
        {"another window is active", false, true, false},
        {"the main window is in use", false, false, true},
    };
    m_frame->SetStatusText(u"Initialization");
    mouse.Pump();
    mouse.Rest();
    for (const Case& c : cases) {
        HWND other = nullptr;
        if (c.modal) {
            ::EnableWindow(frame, FALSE);
            other = window(frame);
        } else if (c.otherActive) {
            other = window(nullptr);
        }
        ASSERT_EQ(::GetActiveWindow(), other ? other : frame) << c.what;
        m_frame->SetStatusText(kCutFirst);
        mouse.Idle();
        EXPECT_EQ(mouse.Shown(), CString()) << c.what << ": not before the pause";
        DisplayAdvanceTestClock(2000);
        mouse.Pump();
        EXPECT_EQ(mouse.Shown(), c.shows ? CString(kCutFirst) : CString()) << c.what;

        if (other) {
            ::EnableWindow(frame, TRUE);
            ::DestroyWindow(other);
            ::SetActiveWindow(frame);
        }
        m_frame->SetStatusText(u"Initialization");
        mouse.Idle();
        EXPECT_EQ(mouse.Shown(), CString()) << c.what;
    }
}

// A modal dialog closes over a resting mouse whose pane's text is cut (it became cut beside the dialog, or
// its tip was up when the dialog came): the tip comes after the usual pause once the main window is in use
// again, without the mouse moving.
TEST_F(ShellTest, PanesTipComesBackAfterAModalDialogClosesOverACutPane) {
    DisplayUseTestClock(100000);
    ASSERT_TRUE(StartProgram());
    RestingMouseOnStatusPane mouse(*m_frame);
    const HWND frame = m_frame->GetSafeHwnd();
    enum class Before { Fits, TipUp, TipWentByItself };
    for (const Before before : {Before::Fits, Before::TipUp, Before::TipWentByItself}) {
        const char* what = before == Before::Fits    ? "cut beside the dialog"
                           : before == Before::TipUp ? "the tip was up before the dialog"
                                                     : "the tip had gone by itself before the dialog";
        m_frame->SetStatusText(before == Before::Fits ? u"Initialization" : kCutFirst);
        mouse.Pump();
        mouse.Rest();
        if (before != Before::Fits) {
            DisplayAdvanceTestClock(2000);
            mouse.Pump();
            ASSERT_EQ(mouse.Shown(), CString(kCutFirst)) << what;
        }
        if (before == Before::TipWentByItself) {
            DisplayAdvanceTestClock(60000);
            mouse.Pump();
            ASSERT_EQ(mouse.Shown(), CString()) << what;
        }
        ::EnableWindow(frame, FALSE);
        HWND dialog = ::CreateWindowExW(0, u"STATIC", u"Modal", WS_POPUP | WS_CAPTION, 0, 0, 60, 40, frame,
                                        nullptr, nullptr, nullptr);
        ::ShowWindow(dialog, SW_SHOW);
        mouse.Pump();
        m_frame->SetStatusText(kCutSecond);
        mouse.Idle();
        DisplayAdvanceTestClock(2000);
        mouse.Pump();
        EXPECT_EQ(mouse.Shown(), CString()) << what << ": no tip beside the dialog";

        ::EnableWindow(frame, TRUE);
        ::DestroyWindow(dialog);
        ::SetActiveWindow(frame);
        mouse.Idle();
        EXPECT_EQ(mouse.Shown(), CString()) << what << ": not before the pause";
        DisplayAdvanceTestClock(2000);
        mouse.Pump();
        EXPECT_EQ(mouse.Shown(), CString(kCutSecond)) << what << ": the tip after the dialog closed";
    }
}

// A toolbar button under the mouse prompts its command over the status line while the mouse is over it, and
// after the usual pause its tip names it.
TEST_F(ShellTest, AToolbarButtonUnderTheMouseHasItsPromptOnTheStatusLineAndItsTip) {
    DisplayUseTestClock(100000);
    ASSERT_TRUE(StartProgram());
    m_frame->SetWindowPos(nullptr, 0, 0, 800, 400, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    m_frame->RecalcLayout();
    CToolBar& bar = m_frame->m_toolBar;
    const HWND tip = reinterpret_cast<HWND>(bar.SendMessageW(TB_GETTOOLTIPS));
    ASSERT_NE(tip, nullptr);
    const auto pump = [&] {
        MSG msg{};
        for (HWND hwnd : {bar.GetSafeHwnd(), tip}) {
            while (::PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
                ::DispatchMessageW(&msg);
            }
        }
    };
    ASSERT_EQ(bar.GetItemID(0), static_cast<UINT>(ID_SET_RX_INTERFACE));
    CRect button;
    bar.GetItemRect(0, &button);
    CPoint rest = button.CenterPoint();
    bar.ClientToScreen(&rest);
    ::SetCursorPos(rest.x, rest.y);
    pump();
    CMainStatusBar& status = m_frame->m_statusBar;
    EXPECT_TRUE(status.SendMessageW(SB_ISSIMPLE));
    TCHAR prompt[128]{};
    status.SendMessageW(SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(prompt));
    EXPECT_EQ(CString(prompt), CString(u"Choose the serial port and the GPS receiver interface"));

    DisplayAdvanceTestClock(2000);
    pump();
    ASSERT_TRUE(::IsWindowVisible(tip));
    testsupport::DrawingLog log;
    testsupport::DrawingLog::Paint(tip);
    EXPECT_TRUE(log.Wrote(u"Receiver Interface")) << log.Dump();
}

TEST_F(ShellTest, PanesRedrawOnlyOnChangeOrNegativeState) {
    ASSERT_TRUE(StartProgram());
    int before = m_frame->GetPaneRedrawCount();
    m_frame->SetAntennaStatus(0);
    m_frame->SetAntennaStatus(0);
    EXPECT_EQ(m_frame->GetPaneRedrawCount(), before + 1);
    m_frame->SetAntennaStatus(-1);
    m_frame->SetAntennaStatus(-1);
    EXPECT_EQ(m_frame->GetPaneRedrawCount(), before + 3);
    m_frame->SetReceiverModeStatus(2);
    m_frame->SetReceiverModeStatus(2);
    EXPECT_EQ(m_frame->GetPaneRedrawCount(), before + 4);
}

TEST_F(ShellTest, StatusTextAddsOnceAndRemovesTheFirstOccurrence) {
    ASSERT_TRUE(StartProgram());
    int index = m_frame->m_statusBar.CommandToIndex(ID_INDICATOR_STATUS_TEXT);
    m_frame->SetStatusText(u"Init ");
    EXPECT_TRUE(m_frame->AddStatusText(u"X"));
    EXPECT_TRUE(m_frame->AddStatusText(u"Y"));
    EXPECT_FALSE(m_frame->AddStatusText(u"it"));
    EXPECT_FALSE(m_frame->AddStatusText(u"Init"));
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"Init XY"));
    m_frame->SetStatusText(u"aXbX");
    EXPECT_TRUE(m_frame->RemoveStatusText(u"X"));
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"abX"));
    EXPECT_FALSE(m_frame->RemoveStatusText(u"Z"));
    EXPECT_EQ(m_frame->m_statusBar.GetPaneText(index), CString(u"abX"));
    EXPECT_TRUE(m_frame->RemoveStatusText(u"ab"));
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"X"));
    UINT id = 0, style = 0;
    int width = -1;
    m_frame->m_statusBar.GetPaneInfo(index, id, style, width);
    EXPECT_EQ(width, m_frame->m_statusBar.PaneTextWidth(u"X")) << "the pane is as wide as its text";
}

TEST_F(ShellTest, TickIconSwitchesBetweenTheTwoIcons) {
    ASSERT_TRUE(StartProgram());
    ASSERT_NE(m_frame->m_tickIcon, nullptr);
    ASSERT_NE(m_frame->m_idleIcon, nullptr);
    HWND bar = m_frame->m_statusBar.GetSafeHwnd();
    WPARAM pane = static_cast<WPARAM>(m_frame->m_statusBar.CommandToIndex(ID_INDICATOR_TICK));
    EXPECT_TRUE(m_frame->m_statusBar.GetPaneText(static_cast<int>(pane)).IsEmpty()) << "the icon only";
    m_frame->ShowTickIcon();
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(bar, SB_GETICON, pane, 0)), m_frame->m_tickIcon);
    m_frame->ClearTickIcon();
    EXPECT_EQ(reinterpret_cast<HICON>(::SendMessageW(bar, SB_GETICON, pane, 0)), m_frame->m_idleIcon);
}

// Each tick flashes the tick icon: it shows at the tick and the idle icon is back 300 ms later, once, the
// flash's timer ending with it. While the port is lost the pane shows no icon at all, also when the flash of
// a tick before the loss ends.
TEST_F(ShellTest, ATickFlashesTheTickIconAndALostPortShowsNone) {
    DisplayUseTestClock(100000);
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Generic NMEA");
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const WPARAM pane = static_cast<WPARAM>(m_frame->m_statusBar.CommandToIndex(ID_INDICATOR_TICK));
    const auto shownIcon = [&] {
        return reinterpret_cast<HICON>(m_frame->m_statusBar.SendMessageW(SB_GETICON, pane));
    };
    // Handles the view's due flash timers; answers how many there were.
    const auto flashTimersDue = [&] {
        int due = 0;
        MSG msg{};
        while (::PeekMessageW(&msg, view->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            if (msg.wParam == kTimerTickIcon) {
                ++due;
                ::DispatchMessageW(&msg);
            }
        }
        return due;
    };
    const auto tick = [&] {
        ASSERT_TRUE(g_ppsTicks.Post(PpsTick{}));
        view->SendMessageW(kMsgPpsTick, 1);
    };
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    ASSERT_EQ(shownIcon(), m_frame->m_idleIcon);
    tick();
    EXPECT_EQ(shownIcon(), m_frame->m_tickIcon);
    DisplayAdvanceTestClock(299);
    EXPECT_EQ(flashTimersDue(), 0);
    EXPECT_EQ(shownIcon(), m_frame->m_tickIcon);
    DisplayAdvanceTestClock(1);
    EXPECT_EQ(flashTimersDue(), 1);
    EXPECT_EQ(shownIcon(), m_frame->m_idleIcon);
    DisplayAdvanceTestClock(1000);
    EXPECT_EQ(flashTimersDue(), 0) << "the flash's timer ended with it";

    tick();
    view->SendMessageW(kMsgGpsLinkLost, ERROR_ACCESS_DENIED);
    EXPECT_EQ(shownIcon(), nullptr);
    DisplayAdvanceTestClock(300);
    flashTimersDue();
    EXPECT_EQ(shownIcon(), nullptr);
    g_ppsTicks.EndHold();
}

// The view's tick icon reset, each second, starts no idle pass of the command updates; other timers, the
// same timer id of another window and the view's other messages still do.
TEST_F(ShellTest, OnlyTheTickIconResetStartsNoIdlePass) {
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const HWND viewHwnd = view->GetSafeHwnd();
    const HWND barHwnd = m_frame->m_statusBar.GetSafeHwnd();
    struct Case {
        HWND hwnd;
        UINT message;
        WPARAM wParam;
        BOOL idle;
    } cases[] = {
        {viewHwnd, WM_TIMER, kTimerTickIcon, FALSE}, {viewHwnd, WM_TIMER, kTimerWatchdog, TRUE},
        {barHwnd, WM_TIMER, kTimerTickIcon, TRUE},   {viewHwnd, WM_COMMAND, kTimerTickIcon, TRUE},
        {nullptr, WM_TIMER, kTimerTickIcon, TRUE},
    };
    for (const Case& c : cases) {
        MSG msg{c.hwnd, c.message, c.wParam, 0, 0, {}};
        EXPECT_EQ(m_app->IsIdleMessage(&msg), c.idle) << c.message << " " << c.wParam;
    }
}

// View > Toolbar and View > Status Bar: enabled and checked while the bar shows; each hides and shows its
// bar.
TEST_F(ShellTest, ViewMenuTogglesTheToolbarAndTheStatusBar) {
    ASSERT_TRUE(StartProgram());
    const auto update = [&](UINT id) {
        RecordingCmdUI ui;
        ui.m_nID = id;
        EXPECT_TRUE(m_frame->OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &ui, nullptr)) << "no handler for " << id;
        return ui;
    };
    const std::pair<UINT, CWnd*> bars[] = {{ID_VIEW_TOOLBAR, &m_frame->m_toolBar},
                                           {ID_VIEW_STATUS_BAR, &m_frame->m_statusBar}};
    for (const auto& [id, bar] : bars) {
        RecordingCmdUI shown = update(id);
        EXPECT_TRUE(shown.enabled) << id;
        EXPECT_EQ(shown.checked, 1) << id;
        m_frame->SendMessageW(WM_COMMAND, id);
        EXPECT_FALSE(bar->GetStyle() & WS_VISIBLE) << id;
        EXPECT_EQ(update(id).checked, 0) << id;
        m_frame->SendMessageW(WM_COMMAND, id);
        EXPECT_TRUE(bar->GetStyle() & WS_VISIBLE) << id;
    }
}

// The frame opens (no size stored) at the default rectangle (10, 10)-(660, 500) grown to hold the whole form:
// as wide as that rectangle, as high as the form. No two of the form's visible controls overlap, except a
// group box around its members, and each text control holds the widest text it can show in its own font;
// the grid's rows and columns fit its place. A smaller frame is refused.
TEST_F(ShellTest, FormFitsTheFrameAndNoControlOverlapsOrClipsItsText) {
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CRect client;
    view->GetClientRect(&client);
    const CSize form = view->GetTotalSize();
    EXPECT_GE(client.Width(), form.cx);
    EXPECT_EQ(client.Height(), form.cy) << "the default rectangle is lower than the form";
    EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
    CRect opened;
    m_frame->GetWindowRect(&opened);
    const LONG fittedWidth = opened.Width() - client.Width() + form.cx;
    ASSERT_LT(fittedWidth, 650) << "the form is narrower than the default rectangle";
    EXPECT_EQ(opened.TopLeft(), CPoint(10, 10));
    EXPECT_EQ(opened.Width(), 650) << "the default rectangle's width";

    const auto isGroupBox = [](HWND hwnd) {
        TCHAR cls[32]{};
        ::GetClassNameW(hwnd, cls, 32);
        return CString(cls).CompareNoCase(u"Button") == 0 &&
               (::GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
    };
    // Where a control is in the form, which stands in the middle of a wider view.
    const CPoint formAt((client.Width() - form.cx) / 2, (client.Height() - form.cy) / 2);
    const auto placeOf = [&](HWND hwnd) {
        CRect r;
        ::GetWindowRect(hwnd, &r);
        view->ScreenToClient(&r);
        r.OffsetRect(-formAt);
        return r;
    };
    std::vector<HWND> controls;
    for (HWND child = ::GetWindow(view->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (::IsWindowVisible(child)) {
            controls.push_back(child);
        }
    }
    ASSERT_GT(controls.size(), 20u);
    for (size_t i = 0; i < controls.size(); ++i) {
        const CRect a = placeOf(controls[i]);
        EXPECT_TRUE(a.left >= 0 && a.top >= 0 && a.right <= form.cx && a.bottom <= form.cy)
            << ::GetDlgCtrlID(controls[i]) << " leaves the form";
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const CRect b = placeOf(controls[j]);
            CRect both;
            if (!both.IntersectRect(&a, &b)) {
                continue;
            }
            const bool aAroundB = isGroupBox(controls[i]) && !isGroupBox(controls[j]) && both == b;
            const bool bAroundA = isGroupBox(controls[j]) && !isGroupBox(controls[i]) && both == a;
            EXPECT_TRUE(aAroundB || bAroundA) << ::GetDlgCtrlID(controls[i]) << " and "
                                              << ::GetDlgCtrlID(controls[j]) << " overlap";
        }
    }

    // The widest texts the program writes into each control; the captions as the template has them.
    const std::pair<int, const char16_t*> widest[] = {
        {IDC_CLOCK, u"88:88:88.888"},
        {IDC_UTC_INFO, u"UTC Day #365  23:59:59.999\r\nWednesday, 30 Sep 2000\r\nGPS Week = 2448\r\n"
                       u"UTC = GPS - 18 seconds\r\n+1 leap second is pending"},
        {IDC_PC_TIME, u"23:59:59.999\r\nUnknown Time Zone"},
        {IDC_SIDEREAL, u"23:59:59.99\r\n23:59:59.99\r\n60000.00000"},
        {IDC_LATITUDE, u"-89\u00B0 59' 59.9999\"\n-89\u00B0 59' 59.9999\"\n-89\u00B0 59' 59.9999\""},
        {IDC_LONGITUDE, u"-117\u00B0 06' 44.0482\"\n-117\u00B0 06' 44.0482\"\n-117\u00B0 06' 44.0482\""},
        {IDC_ALT_GPS, u"-12345.67m\n-12345.67m\n-12345.67m"},
        {IDC_ALT_MSL, u"-12345.67m\n-12345.67m\n-12345.67m"},
        {IDC_LATENCY, u"-1234567"},
        {IDC_GRID_SQUARE, u"MM88mm.88"},
    };
    const auto fits = [&](HWND hwnd, CString text) {
        text.Remove(u'\r');
        CClientDC dc(CWnd::FromHandle(hwnd));
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageW(hwnd, WM_GETFONT, 0, 0));
        HGDIOBJ old = font ? ::SelectObject(dc.GetSafeHdc(), font) : nullptr;
        CRect need(0, 0, 0, 0);
        dc.DrawTextW(text, &need, DT_CALCRECT | DT_NOPREFIX);
        if (old) {
            ::SelectObject(dc.GetSafeHdc(), old);
        }
        CRect have;
        ::GetClientRect(hwnd, &have);
        if (isGroupBox(hwnd)) {
            return need.Width() <= have.Width() - 16; // the title between the frame's corners
        }
        // The clock's line is taller than its box by the font's leading, which SS_CENTERIMAGE splits.
        return need.Width() <= have.Width() && (::GetDlgCtrlID(hwnd) == IDC_CLOCK || need.Height() <= have.Height());
    };
    for (const auto& [id, text] : widest) {
        HWND control = ::GetDlgItem(view->m_hWnd, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_TRUE(fits(control, text)) << id;
    }
    for (HWND control : controls) {
        if (::GetDlgCtrlID(control) == static_cast<int>(IDC_STATIC) || isGroupBox(control)) {
            EXPECT_TRUE(fits(control, WindowText(control))) << Utf16ToUtf8(WindowText(control).str());
        }
    }

    // The clock's font is as tall as its box.
    CRect clockBox;
    view->GetDlgItem(IDC_CLOCK)->GetClientRect(&clockBox);
    LOGFONTW clockFont{};
    ASSERT_TRUE(view->ClockFont().GetLogFont(&clockFont));
    EXPECT_EQ(clockFont.lfHeight, -clockBox.Height());
    EXPECT_EQ(clockFont.lfWeight, FW_BOLD);

    // Its text is red while the receiver is out of lock; the other texts keep the default colour.
    const auto textColourOf = [&](int id) { return TextColourOf(*view, id); };
    ASSERT_TRUE(view->IsOutOfLock());
    EXPECT_EQ(textColourOf(IDC_CLOCK), RGB(255, 0, 0));
    EXPECT_NE(textColourOf(IDC_UTC_INFO), RGB(255, 0, 0));

    // The texts reach their controls.
    view->m_gridSquareText = u"JN47gj.50";
    view->UpdateControls();
    EXPECT_EQ(WindowText(::GetDlgItem(view->m_hWnd, IDC_GRID_SQUARE)), CString(u"JN47gj.50"));

    // Texts shown again unchanged, in the colours they were painted in, repaint nothing.
    for (int id : {IDC_CLOCK, IDC_GRID_SQUARE}) {
        ::ValidateRect(::GetDlgItem(view->m_hWnd, id), nullptr);
    }
    view->UpdateControls();
    for (int id : {IDC_CLOCK, IDC_GRID_SQUARE}) {
        EXPECT_FALSE(::GetUpdateRect(::GetDlgItem(view->m_hWnd, id), nullptr, FALSE)) << id;
    }

    CSatsDataGrid* grid = view->GetSatsGrid();
    ASSERT_NE(grid, nullptr);
    CRect gridClient;
    grid->GetClientRect(&gridClient);
    int rows = 0;
    for (ROWCOL row = 0; row <= CSatsDataGrid::kRows; ++row) {
        rows += grid->GetRowHeight(row);
    }
    int columns = 0;
    for (ROWCOL col = 0; col <= CSatsDataGrid::kCols; ++col) {
        columns += grid->GetColWidth(col);
    }
    EXPECT_LE(rows, gridClient.Height());
    EXPECT_LE(columns, gridClient.Width());

    CRect frameRect;
    m_frame->GetWindowRect(&frameRect);
    m_frame->SetWindowPos(nullptr, 0, 0, frameRect.Width(), frameRect.Height() - 100, SWP_NOZORDER | SWP_NOMOVE);
    CRect now;
    m_frame->GetWindowRect(&now);
    EXPECT_EQ(now.Size(), frameRect.Size());
    EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
}

// A stored place is the user's and stays; a stored size too small for the form (a screen or a version
// before) grows to hold it whole, its boxes never cut off behind scroll bars.
TEST_F(ShellTest, AStoredFrameKeepsItsPlaceAndGrowsToTheForm) {
    AppWriteProfileString(u"Window size", u"Rect", u"0020 0030 0420 0330 0000 0000");
    ASSERT_TRUE(StartProgram());
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(wp);
    ASSERT_TRUE(m_frame->GetWindowPlacement(&wp));
    EXPECT_EQ(CRect(wp.rcNormalPosition).TopLeft(), CPoint(20, 30));
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CRect client;
    view->GetClientRect(&client);
    EXPECT_GE(client.Width(), view->GetTotalSize().cx);
    EXPECT_GE(client.Height(), view->GetTotalSize().cy);
    EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL));
}

// A form control's place in the view's client area.
CRect PlaceInView(CView* view, int id) {
    CRect r;
    view->GetDlgItem(id)->GetWindowRect(&r);
    view->ScreenToClient(&r);
    return r;
}

// A maximised window shows the form as its template made it, whole in the middle of the view: the controls
// keep their sizes and their distances (a label stays beside its value), the clock its font. Restored, the
// form stands where it was.
TEST_F(ShellTest, AMaximisedWindowShowsTheFormWholeInItsMiddle) {
    ASSERT_TRUE(StartProgram());
    m_frame->ShowWindow(SW_SHOWNORMAL);
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const auto placeOf = [&](int id) { return PlaceInView(view, id); };
    const auto clockFontHeight = [&] {
        LOGFONTW font{};
        ::GetObjectW(reinterpret_cast<HFONT>(view->GetDlgItem(IDC_CLOCK)->SendMessageW(WM_GETFONT)), sizeof font, &font);
        return std::abs(font.lfHeight);
    };
    const CRect clock = placeOf(IDC_CLOCK);
    const CRect grid = placeOf(IDC_SATS_GRID);
    const CRect latitude = placeOf(IDC_LATITUDE);
    const LONG font = clockFontHeight();
    CRect restoredClient;
    view->GetClientRect(&restoredClient);

    m_frame->ShowWindow(SW_SHOWMAXIMIZED);
    CRect client;
    view->GetClientRect(&client);
    const CSize total = view->GetTotalSize();
    ASSERT_GT(client.Width(), total.cx * 3 / 2) << "the maximised view is not much larger";
    // The form's move: from the middle of the restored view to the middle of the maximised one.
    const CPoint offset((client.Width() - total.cx) / 2 - (restoredClient.Width() - total.cx) / 2,
                        (client.Height() - total.cy) / 2 - (restoredClient.Height() - total.cy) / 2);
    for (const auto& [id, before] :
         {std::pair{IDC_CLOCK, clock}, std::pair{IDC_SATS_GRID, grid}, std::pair{IDC_LATITUDE, latitude}}) {
        CRect moved = before;
        moved.OffsetRect(offset);
        EXPECT_EQ(placeOf(id), moved) << id;
    }
    EXPECT_EQ(clockFontHeight(), font);
    EXPECT_TRUE(m_frame->IsZoomed());

    m_frame->ShowWindow(SW_RESTORE);
    EXPECT_EQ(placeOf(IDC_SATS_GRID), grid);
    EXPECT_EQ(placeOf(IDC_CLOCK), clock);
    EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL)) << "restored smaller than the form";
}

// A restored window made larger than the form (a drag of its edge) keeps the size it was given, the form in
// its middle: shrunk back, the frame would fight the window manager that sizes it. One made smaller grows to
// the form again, and the window manager is told the smallest size through the frame's limits.
TEST_F(ShellTest, AWindowMadeLargerKeepsItsSizeAndASmallerOneGrowsToTheForm) {
    ASSERT_TRUE(StartProgram());
    m_frame->ShowWindow(SW_SHOWNORMAL);
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const auto placeOf = [&](int id) { return PlaceInView(view, id); };
    CRect frame;
    m_frame->GetWindowRect(&frame);
    CRect client;
    view->GetClientRect(&client);
    const CSize total = view->GetTotalSize();
    const CSize fitted(frame.Width() - client.Width() + total.cx, frame.Height() - client.Height() + total.cy);
    const CSize opened = client.Size();
    // Where the grid is in a view just as large as the form.
    const CPoint gridAtFit = placeOf(IDC_SATS_GRID).TopLeft() -
                             CPoint((opened.cx - total.cx) / 2, (opened.cy - total.cy) / 2);

    m_frame->MoveWindow(frame.left, frame.top, frame.Width() + 200, frame.Height() + 150);
    CRect now;
    m_frame->GetWindowRect(&now);
    EXPECT_EQ(now.Size(), CSize(frame.Width() + 200, frame.Height() + 150));
    view->GetClientRect(&client);
    EXPECT_EQ(client.Size(), CSize(opened.cx + 200, opened.cy + 150));
    EXPECT_EQ(placeOf(IDC_SATS_GRID).TopLeft(),
              gridAtFit + CPoint((client.Width() - total.cx) / 2, (client.Height() - total.cy) / 2));
    EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));

    m_frame->MoveWindow(frame.left, frame.top, 300, 200);
    m_frame->GetWindowRect(&now);
    EXPECT_EQ(now.Size(), fitted);
    EXPECT_FALSE(view->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
    EXPECT_EQ(placeOf(IDC_SATS_GRID).TopLeft(), gridAtFit);

    MINMAXINFO limits{};
    m_frame->SendMessageW(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(CSize(limits.ptMinTrackSize.x, limits.ptMinTrackSize.y), fitted);
}

// A window of the test's own whose timer runs `g_probe` until it answers that it is done: code that runs
// inside the program's waits, as the user's clicks would.
std::function<bool()> g_probe;

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER) {
        if (g_probe && g_probe()) {
            ::KillTimer(hwnd, wParam);
        }
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The program's COM1 pointed at a port where no receiver answers, `mode` stored, its message boxes recorded
// (and answered OK) for the object's life.
struct SilentPortRun {
    SilentPortRun(const char* wireName, LPCTSTR mode)
        : wire(doliva::serial::FakeSerialWire::Create(wireName)), port("DOLIVA_COM1", wire ? wire->Device() : "") {
        previous = DisplaySetMessageBoxResponder([this](HWND, const std::u16string&, const std::u16string& text,
                                                        UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        AppWriteProfileString(u"GPS Interface", u"Port", u"COM1");
        AppWriteProfileString(u"GPS Interface", u"PEX Mode", mode);
    }
    ~SilentPortRun() { DisplaySetMessageBoxResponder(previous); }
    SilentPortRun(const SilentPortRun&) = delete;
    SilentPortRun& operator=(const SilentPortRun&) = delete;

    std::shared_ptr<doliva::serial::FakeSerialWire> wire;
    testsupport::ScopedEnv port;
    std::vector<std::u16string> boxes;
    MessageBoxResponder previous;
};

// The test's window whose timer runs g_probe every 20 ms.
HWND StartProbe() {
    static const bool registered = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"ShellProbe";
        return ::RegisterClassW(&wc) != 0;
    }();
    HWND probe = registered ? ::CreateWindowExW(0, u"ShellProbe", u"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                                nullptr, nullptr)
                            : nullptr;
    if (probe) {
        ::SetTimer(probe, 1, 20, nullptr);
    }
    return probe;
}

// During a receiver search against a silent port the window answers: a display command is carried out, the
// commands that need the receiver are greyed while the port settings stay available (in the toolbar too),
// and Close ends the search and then the program at once, without the not-found box and without storing a
// found mode.
TEST_F(ShellTest, SearchKeepsAnsweringAndCloseEndsItAndTheProgram) {
    SilentPortRun run("silent-search", u"Search");
    ASSERT_NE(run.wire, nullptr);
    const std::vector<std::u16string>& boxes = run.boxes;
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(g_interfaceMode.load(), kModeSearch);
    HWND frame = m_frame->GetSafeHwnd();
    bool ranInSearch = false;
    BOOL portCommandEnabled = FALSE;
    BOOL receiverCommandEnabled = TRUE;
    UINT portButtonStyle = TBBS_DISABLED;
    int displayMode = -1;
    g_probe = [&] {
        if (!view->IsInitialising()) {
            return false;
        }
        ranInSearch = true;
        RecordingCmdUI ui;
        ui.m_nID = kCmdSetGpsInterface;
        m_frame->OnCmdMsg(kCmdSetGpsInterface, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        portCommandEnabled = ui.enabled;
        portButtonStyle =
            m_frame->m_toolBar.GetButtonStyle(m_frame->m_toolBar.CommandToIndex(kCmdSetGpsInterface));
        RecordingCmdUI receiverUi;
        receiverUi.m_nID = kCmdReferenceManual;
        m_frame->OnCmdMsg(kCmdReferenceManual, CN_UPDATE_COMMAND_UI, &receiverUi, nullptr);
        receiverCommandEnabled = receiverUi.enabled;
        m_frame->SendMessageW(WM_COMMAND, kCmdDisplayGmst);
        displayMode = view->GetClockDisplayMode();
        ::PostMessageW(frame, WM_CLOSE, 0, 0);
        return true;
    };
    HWND probe = StartProbe();
    ASSERT_NE(probe, nullptr);
    // The search's waits count on a stopped clock: left alone it would never end, so the program is gone only
    // if Close ended it. The application's loop starts the search at its first idle pass and carries out the
    // close once the search has given up.
    SetGpsWaitClock([] { return ULONGLONG{0}; });
    static bool s_fallbackFired;
    s_fallbackFired = false;
    const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        s_fallbackFired = true;
        // So that a failing test ends: the search runs out on the real clock.
        SetGpsWaitClock(nullptr);
        RequestProgramClose();
    });
    m_app->Run();
    ::KillTimer(nullptr, fallback);
    SetGpsWaitClock(nullptr);
    m_closed = true;
    EXPECT_FALSE(s_fallbackFired) << "Close did not end the search";
    g_probe = nullptr;
    ::DestroyWindow(probe);

    EXPECT_TRUE(ranInSearch);
    EXPECT_TRUE(portCommandEnabled);
    EXPECT_EQ(portButtonStyle & TBBS_DISABLED, 0u) << "the toolbar button looks disabled";
    EXPECT_FALSE(receiverCommandEnabled);
    EXPECT_EQ(displayMode, kDisplayGmst);
    EXPECT_FALSE(::IsWindow(frame)) << "the program did not close";
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(m_app->GetProfileString(u"GPS Interface", u"PEX Mode", u""), CString(u"Search"));
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Mode", -1), -1);
    m_frame = nullptr;
}

// A modal dialog opened while the receiver is set up (Help > About in its first seconds) does not hold the
// set-up: its waits give the thread back to the message loop that runs (the dialog's), and the set-up goes
// on from there to its end (here: a silent receiver not found, with its box shown once it has ended) while
// the dialog is still up.
TEST_F(ShellTest, ADialogOpenedDuringTheSetUpDoesNotHoldIt) {
    SilentPortRun run("about-during-setup", u"Motorola Binary");
    ASSERT_NE(run.wire, nullptr);
    const std::vector<std::u16string>& boxes = run.boxes;
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    HWND frame = m_frame->GetSafeHwnd();
    bool aboutAsked = false;
    HWND about = nullptr;
    bool endedWithAboutUp = false;
    size_t boxesWhileUp = 0;
    g_probe = [&] {
        if (!aboutAsked) {
            if (!view->IsInitialising()) {
                return false;
            }
            aboutAsked = true;
            m_frame->PostMessageW(WM_COMMAND, ID_APP_ABOUT);
            return false;
        }
        if (about == nullptr) {
            const HWND active = ::GetActiveWindow();
            if (active == nullptr || active == frame) {
                return false;
            }
            about = active;
        }
        if (view->IsInitialising() || boxes.empty()) {
            return false; // this timer runs in the About box's loop meanwhile
        }
        endedWithAboutUp = ::IsWindow(about) && ::IsWindowVisible(about);
        boxesWhileUp = boxes.size();
        ::PostMessageW(about, WM_COMMAND, IDOK, 0);
        ::PostMessageW(frame, WM_CLOSE, 0, 0);
        return true;
    };
    HWND probe = StartProbe();
    ASSERT_NE(probe, nullptr);
    // The waits count on a clock that runs fast, so that the silent receiver is given up on in moments.
    static std::atomic<ULONGLONG> s_waitClock;
    s_waitClock = 0;
    SetGpsWaitClock([] { return s_waitClock += 40; });
    static bool s_fallbackFired;
    s_fallbackFired = false;
    const UINT_PTR fallback = ::SetTimer(nullptr, 0, 60000, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        s_fallbackFired = true;
        ::PostMessageW(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0);
        RequestProgramClose();
    });
    m_app->Run();
    ::KillTimer(nullptr, fallback);
    SetGpsWaitClock(nullptr);
    m_closed = true;
    g_probe = nullptr;
    ::DestroyWindow(probe);

    EXPECT_FALSE(s_fallbackFired) << "the set-up did not end while the About box was up";
    EXPECT_TRUE(endedWithAboutUp);
    EXPECT_EQ(boxesWhileUp, 1u);
    EXPECT_EQ(boxes, (std::vector<std::u16string>{kReceiverNotFoundText}));
    EXPECT_FALSE(::IsWindow(frame));
    m_frame = nullptr;
}

// A receiver set up that sends no time for ten seconds is said on the status line too, not only in the raw
// data and on the console: the window would otherwise go on showing its last second as though all were well.
// Its next second gives the line back the receiver's own text; a text the line took meanwhile (a set-up, a
// lost port) stays.
TEST_F(ShellTest, AReceiverThatSendsNoTimeIsSaidOnTheStatusLineUntilItsNextSecond) {
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Generic NMEA");
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    ULONGLONG now = 100000;
    view->OutageWatch().SetClock([&now] { return now; });
    view->OutageWatch().ReceiverSetUp(TRUE, u"COM1", 1, true, true);
    view->SetStatusText(u"Generic NMEA GPS Receiver");
    const auto timer = [&] { view->SendMessageW(WM_TIMER, kTimerReceiverSilence); };
    int second = 0;
    const auto receiverSecond = [&] { DecodeZdaSecond(*view, ++second); };
    const CString silent =
        u"ERROR: no time from the GPS receiver on COM1 for 10 s - the clock is not set until "
        u"it sends its time";

    // The timer's first look, then the one that says it.
    const auto silence = [&] {
        now += ClockOutageWatch::kFirstSilenceLookMs;
        timer();
        EXPECT_EQ(m_frame->GetStatusText(), CString(u"Generic NMEA GPS Receiver"));
        now += ClockOutageWatch::kSilentReceiverMs - ClockOutageWatch::kFirstSilenceLookMs;
        timer();
    };
    silence();
    EXPECT_EQ(m_frame->GetStatusText(), silent);
    receiverSecond();
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"Generic NMEA GPS Receiver"));

    silence();
    EXPECT_EQ(m_frame->GetStatusText(), silent);
    view->SetStatusText(u"Initialization");
    receiverSecond();
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"Initialization"));
}

// A second that passes without the receiver's next one leaves no time shown as current: at once, not after
// the ten seconds that make an outage, the big clock greys and names the last second it showed (not one
// read since whose tick never came), and the position, the satellites (the grid's and the sky plot's, also
// those plotted meanwhile) and the lock and antenna panes grey with it. The next second gives them all back.
TEST_F(ShellTest, ASecondWithoutItsTickShowsTheClockAndTheReceiversDisplaysStale) {
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CMainStatusBar& bar = m_frame->m_statusBar;
    m_frame->SetAntennaStatus(0);
    m_frame->SetReceiverModeStatus(0);
    const auto clockText = [&] { return WindowText(::GetDlgItem(view->m_hWnd, IDC_CLOCK)); };
    const auto textColourOf = [&](int id) { return TextColourOf(*view, id); };
    struct Pane {
        UINT id;
        const char16_t* text;
    };
    const Pane panes[] = {{ID_INDICATOR_ANTENNA, u"Ant OK"}, {ID_INDICATOR_RX_MODE, u"Navigating"}};
    const auto expectPanes = [&](COLORREF textColour, COLORREF backColour) {
        for (const Pane& pane : panes) {
            const int index = bar.CommandToIndex(pane.id);
            COLORREF text = 1, back = 1;
            ASSERT_TRUE(bar.GetPaneColours(index, text, back));
            EXPECT_EQ(bar.GetColouredPaneText(index), CString(pane.text));
            EXPECT_EQ(text, textColour) << Utf16ToUtf8(pane.text);
            EXPECT_EQ(back, backColour) << Utf16ToUtf8(pane.text);
        }
    };

    ASSERT_NE(view->SkyPlotDialog(), nullptr);
    CSatelliteViewChart& skyPlot = view->SkyPlotDialog()->GetChart();
    constexpr COLORREF kRising = RGB(0, 0, 255);
    skyPlot.PlotSatellite(5, 100, 40, 45, 1, TRUE); // a rising satellite
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    view->UpdateClockDisplay();
    ASSERT_EQ(clockText().Find(u"no time"), -1);
    EXPECT_NE(textColourOf(IDC_LATITUDE), kStaleTextColour);
    expectPanes(RGB(255, 255, 255), RGB(0, 128, 0));
    EXPECT_EQ(skyPlot.MarkerColourOf(5), kRising);

    // The next second's time is read; its edge never comes.
    view->TakeComingTickTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 6));
    const auto stale = [&] {
        for (const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
             std::chrono::steady_clock::now() < end;) {
            MSG msg{};
            while (::PeekMessageW(&msg, view->m_hWnd, 0, 0, PM_REMOVE)) {
                ::DispatchMessageW(&msg);
            }
            if (clockText().Find(u"no time since") == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    ASSERT_TRUE(stale());
    EXPECT_EQ(clockText(), CString(u"no time since 12:00:05 UTC"));
    EXPECT_EQ(textColourOf(IDC_CLOCK), kStaleTextColour);
    for (const int id : {IDC_LATITUDE, IDC_LONGITUDE, IDC_ALT_GPS, IDC_ALT_MSL, IDC_GRID_SQUARE, IDC_LATENCY,
                         IDC_RX_STATUS}) {
        EXPECT_EQ(textColourOf(id), kStaleTextColour) << id;
    }
    expectPanes(kStaleTextColour, ::GetSysColor(COLOR_BTNFACE));
    m_frame->SetAntennaStatus(0); // the decoders' same state keeps the pane as it is
    expectPanes(kStaleTextColour, ::GetSysColor(COLOR_BTNFACE));
    ASSERT_NE(view->GetSatsGrid(), nullptr);
    EXPECT_TRUE(view->GetSatsGrid()->IsShownStale());
    EXPECT_EQ(view->GetSatsGrid()->LookupStyleRowCol(18, 6).GetTextColor() & 0xFFFFFF,
              ::GetSysColor(COLOR_GRAYTEXT))
        << "the count of satellites seen";
    EXPECT_EQ(m_frame->GetStatusText(), CString()) << "the outage is not said before its ten seconds";
    EXPECT_TRUE(skyPlot.IsShownStale());
    EXPECT_EQ(skyPlot.MarkerColourOf(5), ::GetSysColor(COLOR_GRAYTEXT));
    skyPlot.PlotSatellite(7, 200, 30, 40, -1, TRUE); // a re-plot meanwhile
    EXPECT_EQ(skyPlot.MarkerColourOf(7), ::GetSysColor(COLOR_GRAYTEXT));

    // Its edge comes late: the time read before the clock greyed is not taken for it (after a silence it
    // would be seconds old). The next time read is, and all is current again.
    view->UpdateClockDisplay();
    EXPECT_EQ(clockText(), CString(u"no time since 12:00:05 UTC"));
    view->TakeComingTickTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 7));
    view->UpdateClockDisplay();
    EXPECT_EQ(clockText().Find(u"12:00:07"), 0);
    EXPECT_NE(textColourOf(IDC_CLOCK), kStaleTextColour);
    EXPECT_NE(textColourOf(IDC_LATITUDE), kStaleTextColour);
    expectPanes(RGB(255, 255, 255), RGB(0, 128, 0));
    EXPECT_FALSE(view->GetSatsGrid()->IsShownStale());
    EXPECT_FALSE(skyPlot.IsShownStale());
    EXPECT_EQ(skyPlot.MarkerColourOf(5), kRising);
    EXPECT_EQ(skyPlot.MarkerColourOf(7), RGB(255, 0, 0)) << "a setting satellite";
}

// The windows of the View menu, opened for the first time (no place stored), open beside the frame, each
// below the one before: none covers another, nor the big clock. Closed and opened again, each is where it
// was closed.
TEST_F(ShellTest, TheViewMenusWindowsOpenBesideTheFrameAndApart) {
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    const auto shownWindows = [&] {
        std::vector<std::pair<HWND, CRect>> windows;
        for (HWND top = ::GetWindow(::GetDesktopWindow(), GW_CHILD); top; top = ::GetWindow(top, GW_HWNDNEXT)) {
            if (top != m_frame->m_hWnd && ::IsWindowVisible(top) && ::GetWindow(top, GW_OWNER) == m_frame->m_hWnd) {
                CRect r;
                ::GetWindowRect(top, &r);
                windows.emplace_back(top, r);
            }
        }
        return windows;
    };
    for (const UINT command : {kCmdRawData, kCmdReceiverIdMessage, kCmdSkyPlot}) {
        m_frame->SendMessageW(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    const auto windows = shownWindows();
    ASSERT_EQ(windows.size(), 3u);
    CRect clock;
    view->GetDlgItem(IDC_CLOCK)->GetWindowRect(&clock);
    for (size_t i = 0; i < windows.size(); ++i) {
        CRect both;
        EXPECT_FALSE(both.IntersectRect(windows[i].second, clock)) << "window " << i << " covers the clock";
        for (size_t j = i + 1; j < windows.size(); ++j) {
            EXPECT_FALSE(both.IntersectRect(windows[i].second, windows[j].second)) << i << " and " << j;
        }
    }

    const HWND moved = windows.front().first;
    ::SetWindowPos(moved, nullptr, 40, 50, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(moved, WM_COMMAND, IDCANCEL, 0);
    ASSERT_FALSE(::IsWindowVisible(moved));
    for (const UINT command : {kCmdRawData, kCmdReceiverIdMessage, kCmdSkyPlot}) {
        m_frame->SendMessageW(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    }
    CRect again;
    ::GetWindowRect(moved, &again);
    EXPECT_EQ(again.TopLeft(), CPoint(40, 50));
}

// A receiver that its set-up did not find but that sends its time later: the status line's "not found"
// gives way to the notice that it is heard from after all, once.
TEST_F(ShellTest, AReceiverNotFoundThatTalksLaterTakesTheStatusLine) {
    AppWriteProfileString(u"GPS Interface", u"PEX Mode", u"Generic NMEA");
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->OutageWatch().ReceiverSetUp(FALSE, u"COM1", 1, true, true);
    view->SetStatusText(u"ERROR: Motorola GPS Receiver Not Found");
    int second = 0;
    const auto receiverSecond = [&] { DecodeZdaSecond(*view, ++second); };
    receiverSecond();
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"GPS receiver on COM1 heard from after all"));
    view->SetStatusText(u"Initialization");
    receiverSecond();
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"Initialization"));
}

// A clock text longer than a time or "Initializing..." is drawn at half the clock's height, so it fits the
// clock's width; a time after it is full height again.
TEST_F(ShellTest, AClockTextLongerThanATimeTakesHalfTheClocksHeight) {
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CRect box;
    view->GetDlgItem(IDC_CLOCK)->GetClientRect(&box);
    const struct {
        const char16_t* text;
        int height;
    } cases[] = {{u"COM1 cannot be opened", box.Height() / 2},
                 {u"Initializing...", box.Height()},
                 {u"no receiver attached", box.Height() / 2},
                 {u"12:00:05.000", box.Height()}};
    for (const auto& c : cases) {
        view->m_clockText = c.text;
        view->UpdateControls();
        LOGFONTW font{};
        ASSERT_TRUE(view->ClockFont().GetLogFont(&font));
        EXPECT_EQ(font.lfHeight, -c.height) << Utf16ToUtf8(c.text);
        EXPECT_EQ(reinterpret_cast<HFONT>(view->GetDlgItem(IDC_CLOCK)->SendMessageW(WM_GETFONT)),
                  static_cast<HFONT>(view->ClockFont().GetSafeHandle()));
    }
}

// A set-up asked for on "TCP/IP", which opens no port, looks for no receiver and says that there is no port,
// on the status line and on the big clock: never the name of the receiver set up before, nor its last
// second as "no time since", nor that no receiver was found.
TEST_F(ShellTest, AChoiceOfNoPortSaysSoOnTheStatusLineAndTheClock) {
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    view->SetStatusText(u"Motorola M12, Bin, 12 ch, V10.2, TRAIM");
    view->SetReceiverTimeForTest(apptest::Utc(2024, 3, 10, 12, 0, 5));
    view->UpdateClockDisplay();
    view->ShowClockStale(); // as the set-up's start shows it

    view->PortControl().m_portDevicePath = GpsPortControl::DevicePathFor(u"TCP/IP");
    g_receiverNotFound = TRUE;
    EXPECT_FALSE(view->InitGpsReceiver(TRUE));
    EXPECT_FALSE(view->IsInitialising());
    EXPECT_FALSE(g_receiverNotFound);
    EXPECT_EQ(m_frame->GetStatusText(), CString(u"No GPS port: TCP/IP opens none"));
    EXPECT_EQ(WindowText(::GetDlgItem(view->m_hWnd, IDC_CLOCK)), CString(u"no GPS port"));
    EXPECT_NE(TextColourOf(*view, IDC_CLOCK), kStaleTextColour);
}

// A command that sends, chosen from a menu drawn while the receiver's port was there, reaches the frame once
// the port has gone: it is not dropped unsaid as a greyed command is, but refused at once in a box, the raw
// data and on standard error, and nothing is shown as sent.
TEST_F(ShellTest, ACommandThatSendsChosenAfterItsPortWentIsRefusedInWords) {
    std::vector<std::u16string> boxes;
    const MessageBoxResponder previous = DisplaySetMessageBoxResponder(
        [&boxes](HWND, const std::u16string&, const std::u16string& text, UINT) {
            boxes.push_back(text);
            return IDYES;
        });
    const std::shared_ptr<void> restore(nullptr, [&](void*) { DisplaySetMessageBoxResponder(previous); });
    ASSERT_TRUE(StartProgram());
    auto* view = dynamic_cast<CPex32View*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    m_frame->SendMessageW(WM_COMMAND, kCmdRawData);
    ASSERT_NE(view->GetRawDataDialog(), nullptr);
    g_interfaceMode = kModeMotorolaBinary;
    g_receiverIdentity.model = 9;
    const struct {
        UINT command;
        const char16_t* refusal;
    } cases[] = {{kCmdSelfTest, u"ERROR: Self Test not sent - "},
                 {kCmdSelfSurvey, u"ERROR: Self Survey not sent - "},
                 {kCmdManualSatelliteSelect, u"ERROR: satellite selection not sent - "},
                 {kCmdFirmwareUpload, u"ERROR: firmware upload not started - "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        boxes.clear();
        testing::internal::CaptureStderr();
        m_frame->SendMessageW(WM_COMMAND, c.command);
        const std::string said = testing::internal::GetCapturedStderr();
        const std::u16string refusal =
            std::u16string(c.refusal) +
            u"GPS port COM1 (fake://absent) is not open. Ask again once it opens (it is tried again every 3 s), "
            u"or choose another port in Edit > Set GPS Receiver Interface.";
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], refusal);
        EXPECT_NE(view->GetRawDataDialog()->GetEditText().Find(CString(refusal.c_str())), -1);
        EXPECT_NE(said.find("doliva: " + Utf16ToUtf8(refusal)), std::string::npos) << said;
    }
    EXPECT_EQ(view->GetRawDataDialog()->GetEditText().Find(u"<- "), -1);
    EXPECT_EQ(g_firmwareUploadActive.load(), 0);
}

// Closing marks the view, stores the view's and the frame's settings and writes the document file.
TEST_F(ShellTest, ClosingWritesTheSettingsAndTheDocumentFile) {
    ASSERT_TRUE(StartProgram());
    CString documentPath = CPex32Doc::DocumentFilePath();
    std::filesystem::path file(Utf16ToUtf8(documentPath.str()));
    std::filesystem::remove(file);
    CloseProgram();
    EXPECT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(file.parent_path(), std::filesystem::path(std::getenv("DOLIVA_CONFIG_DIR")));
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Sound", -1), 1);
    EXPECT_EQ(m_app->GetProfileInt(u"PexView", u"Satellite Sort Mode", -1), 4);
    CString rect = m_app->GetProfileString(u"Window size", u"Rect", u"");
    EXPECT_EQ(ParsePlacementNumbers(rect).size(), 6u) << Utf16ToUtf8(rect.str());
}

} // namespace
