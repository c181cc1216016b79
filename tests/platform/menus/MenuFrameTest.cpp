// A small application built from the menu tests' resource script: a frame from LoadFrame with its menu,
// accelerators and title; menu commands route view -> document -> frame -> application; command-UI
// handlers disable and check items.
#include "MenuTestIds.h"

#include "platform/framework/Framework.h"
#include "platform/resources/Resources.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;

class MenuApp : public CWinApp {
public:
    MenuApp() : CWinApp(u"MenuTest") {}
    void OnApp() { g_events.push_back("app"); }
    BOOL OnShared(UINT) {
        g_events.push_back("app shared");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuApp, CWinApp)
ON_COMMAND(ID_APP_CMD, OnApp)
ON_COMMAND_EX(ID_SHARED_CMD, OnShared)
END_MESSAGE_MAP()

class MenuDoc : public CDocument {
    DECLARE_DYNCREATE(MenuDoc)

public:
    void OnDoc() { g_events.push_back("doc"); }
    BOOL OnShared(UINT) {
        g_events.push_back("doc shared");
        return FALSE;
    }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(MenuDoc, CDocument)

BEGIN_MESSAGE_MAP(MenuDoc, CDocument)
ON_COMMAND(ID_DOC_CMD, OnDoc)
ON_COMMAND_EX(ID_SHARED_CMD, OnShared)
ON_UPDATE_COMMAND_UI(ID_CHECKED_UI, OnUpdateChecked)
END_MESSAGE_MAP()

class MenuView : public CView {
    DECLARE_DYNCREATE(MenuView)

public:
    void OnDraw(CDC*) override {}
    void OnViewCmd() { g_events.push_back("view"); }
    BOOL OnShared(UINT) {
        g_events.push_back("view shared");
        return FALSE;
    }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnDisabled() { g_events.push_back("disabled ran"); }
    void OnChecked() {}
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(MenuView, CView)

BEGIN_MESSAGE_MAP(MenuView, CView)
ON_COMMAND(ID_VIEW_CMD, OnViewCmd)
ON_COMMAND_EX(ID_SHARED_CMD, OnShared)
ON_COMMAND(ID_DISABLED_UI, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DISABLED_UI, OnUpdateDisabled)
ON_COMMAND(ID_CHECKED_UI, OnChecked)
END_MESSAGE_MAP()

// Whether the two commands of the "Waiting" submenu can run now.
bool g_firstReady = true;
bool g_secondReady = true;

// The popups the frame was asked to fill, in order: the menus that opened.
std::vector<HMENU> g_opened;

class MenuFrame : public CFrameWnd {
    DECLARE_DYNCREATE(MenuFrame)

public:
    void OnWaitCommand() {}
    void OnUpdateWaitFirst(CCmdUI* ui) { ui->Enable(g_firstReady); }
    void OnUpdateWaitSecond(CCmdUI* ui) { ui->Enable(g_secondReady); }
    void OnFrame() { g_events.push_back("frame"); }
    BOOL OnShared(UINT) {
        g_events.push_back("frame shared");
        return FALSE;
    }
    void OnDeep() { g_events.push_back("deep"); }
    void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu) {
        g_opened.push_back(menu->GetSafeHmenu());
        CFrameWnd::OnInitMenuPopup(menu, index, sysMenu);
    }
    DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(MenuFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(MenuFrame, CFrameWnd)
ON_COMMAND(ID_FRAME_CMD, OnFrame)
ON_COMMAND_EX(ID_SHARED_CMD, OnShared)
ON_COMMAND(ID_DEEP_CMD, OnDeep)
ON_WM_INITMENUPOPUP()
ON_COMMAND(ID_WAIT_FIRST, OnWaitCommand)
ON_COMMAND(ID_WAIT_SECOND, OnWaitCommand)
ON_UPDATE_COMMAND_UI(ID_WAIT_FIRST, OnUpdateWaitFirst)
ON_UPDATE_COMMAND_UI(ID_WAIT_SECOND, OnUpdateWaitSecond)
END_MESSAGE_MAP()

// A status-bar stand-in: the frame finds it by its id and sets its text to the prompt.
class PromptBar : public CWnd {};

void TapFrame(UINT vk) {
    DisplayInjectKey(vk, 0, TRUE, FALSE);
    DisplayInjectKey(vk, 0, FALSE, FALSE);
}

class MenuFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        DolivaInstallResourceHooks();
        g_events.clear();
        m_app.m_nCmdShow = SW_SHOWNORMAL;
        m_app.AddDocTemplate(new CSingleDocTemplate(IDR_MENUFRAME, RUNTIME_CLASS(MenuDoc),
                                                    RUNTIME_CLASS(MenuFrame), RUNTIME_CLASS(MenuView)));
        m_app.OnFileNew();
        m_frame = dynamic_cast<MenuFrame*>(m_app.m_pMainWnd);
        ASSERT_NE(m_frame, nullptr);
        m_frame->SetForegroundWindow();
        m_frame->GetActiveView()->SetFocus();
        Pump();
        g_events.clear();
    }
    void TearDown() override {
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
        }
        m_app.CloseAllDocuments(TRUE);
        Pump();
        AfxDeleteTempMaps();
    }
    // The application's own loop: PreTranslateMessage (accelerators) before dispatching.
    void Pump() {
        MSG m{};
        for (int i = 0; i < 10000 && ::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (m.message == WM_QUIT || m_app.PreTranslateMessage(&m)) {
                continue;
            }
            ::TranslateMessage(&m);
            ::DispatchMessageW(&m);
        }
    }
    UINT StateOf(UINT id) { return m_frame->GetMenu()->GetMenuState(id, MF_BYCOMMAND); }

    MenuApp m_app;
    MenuFrame* m_frame = nullptr;
};

TEST_F(MenuFrameTest, LoadFrameTakesTitleMenuAndAccelerators) {
    CString title;
    m_frame->GetWindowTextW(title);
    EXPECT_EQ(m_frame->GetTitle(), CString(u"Menu Test"));
    EXPECT_NE(title.Find(u"Menu Test"), -1);
    CMenu* menu = m_frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetMenuItemCount(), 2);
    CString text;
    menu->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString(u"&File"));
    EXPECT_NE(m_frame->m_hAccelTable, nullptr);
    // The menu bar counts in the non-client area.
    CRect window;
    CRect client;
    m_frame->GetWindowRect(&window);
    m_frame->GetClientRect(&client);
    EXPECT_GE(window.Height() - client.Height(),
              GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU));
}

TEST_F(MenuFrameTest, MenuCommandsRouteViewDocumentFrameApplication) {
    struct Case {
        UINT id;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {ID_VIEW_CMD, {"view"}},
        {ID_DOC_CMD, {"doc"}},
        {ID_FRAME_CMD, {"frame"}},
        {ID_APP_CMD, {"app"}},
        {ID_SHARED_CMD, {"view shared", "doc shared", "frame shared", "app shared"}},
    };
    for (const Case& c : cases) {
        g_events.clear();
        m_frame->SendMessageW(WM_COMMAND, c.id);
        EXPECT_EQ(g_events, c.events) << c.id;
    }
}

TEST_F(MenuFrameTest, CommandUiUpdatesItemsBeforeThePopupShows) {
    // Open Edit by keyboard and leave it: WM_INITMENUPOPUP runs the update handlers.
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    TapFrame('E');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    TapFrame(VK_ESCAPE);
    TapFrame(VK_ESCAPE);
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    TapFrame('F');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    TapFrame(VK_ESCAPE);
    TapFrame(VK_ESCAPE);
    Pump();
    EXPECT_TRUE(StateOf(ID_DISABLED_UI) & MF_GRAYED);
    EXPECT_TRUE(StateOf(ID_CHECKED_UI) & MF_CHECKED);
    EXPECT_FALSE(StateOf(ID_VIEW_CMD) & MF_GRAYED);
    EXPECT_TRUE(StateOf(ID_NO_HANDLER) & MF_GRAYED); // nobody handles it
    EXPECT_FALSE(StateOf(ID_APP_CMD) & MF_GRAYED);

    // The disabled item is not chosen by keyboard, nor by its accelerator.
    g_events.clear();
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    TapFrame('E');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    TapFrame('B');
    TapFrame(VK_ESCAPE);
    TapFrame(VK_ESCAPE);
    TapFrame(VK_F7);
    Pump();
    EXPECT_TRUE(g_events.empty());

    // With automatic enabling off, an item without handler stays as it is.
    m_frame->m_bAutoMenuEnable = FALSE;
    m_frame->GetMenu()->EnableMenuItem(ID_NO_HANDLER, MF_ENABLED);
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    TapFrame('F');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    TapFrame(VK_ESCAPE);
    TapFrame(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(StateOf(ID_NO_HANDLER) & MF_GRAYED);
}

// A submenu's title opens while any of its commands can run, and comes back when one can run again.
TEST_F(MenuFrameTest, ASubmenuTitleIsEnabledWhileAnyOfItsCommandsIs) {
    CMenu* edit = m_frame->GetMenu()->GetSubMenu(1);
    ASSERT_NE(edit, nullptr);
    const UINT waiting = static_cast<UINT>(edit->GetMenuItemCount() - 1);
    struct Case {
        bool first;
        bool second;
        bool titleEnabled;
    };
    // In this order: the title greyed by the third case must come back in the fourth.
    for (const Case c : {Case{false, true, true}, Case{true, false, true}, Case{false, false, false},
                         Case{true, true, true}}) {
        g_firstReady = c.first;
        g_secondReady = c.second;
        m_frame->SendMessageW(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(edit->GetSafeHmenu()), MAKELPARAM(1, 0));
        EXPECT_EQ(!(edit->GetMenuState(waiting, MF_BYPOSITION) & MF_GRAYED), c.titleEnabled)
            << c.first << " " << c.second;
    }
    g_firstReady = g_secondReady = true;
}

TEST_F(MenuFrameTest, AcceleratorsAndMenuChoicesReachTheHandlers) {
    DisplayInjectKey(VK_CONTROL, 0, TRUE, FALSE);
    TapFrame('A');
    DisplayInjectKey(VK_CONTROL, 0, FALSE, FALSE);
    TapFrame(VK_F6);
    // Alt+E, M opens the submenu, D chooses the deep item, routed to the frame.
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    TapFrame('E');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    TapFrame('M');
    TapFrame('D');
    Pump();
    EXPECT_EQ(g_events, (std::vector<std::string>{"app", "view", "deep"}));
}

TEST_F(MenuFrameTest, SelectedItemsShowTheirPromptInTheStatusBar) {
    PromptBar bar;
    ASSERT_TRUE(
        bar.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), m_frame, AFX_IDW_STATUS_BAR));
    m_frame->SendMessageW(WM_MENUSELECT, MAKEWPARAM(ID_APP_CMD, MF_HILITE),
                          reinterpret_cast<LPARAM>(m_frame->GetMenu()->GetSafeHmenu()));
    CString text;
    bar.GetWindowTextW(text);
    EXPECT_EQ(text, CString(u"Runs the application's command"));
    EXPECT_EQ(m_frame->m_nIDTracking, static_cast<UINT>(ID_APP_CMD));
    m_frame->SendMessageW(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(m_frame->m_nIDTracking, static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
    bar.DestroyWindow();
}

// A status bar shows a prompt over its whole width (its message pane alone may be too narrow for it), and
// its panes again when the menu closes.
TEST_F(MenuFrameTest, APromptTakesTheWholeStatusBarWhileTheMenuIsOpen) {
    CStatusBar bar;
    ASSERT_TRUE(bar.Create(m_frame));
    static const UINT panes[] = {ID_SEPARATOR, ID_SEPARATOR};
    ASSERT_TRUE(bar.SetIndicators(panes, 2));
    bar.SetPaneInfo(0, ID_SEPARATOR, SBPS_NOBORDERS, 20);
    bar.SetPaneInfo(1, ID_SEPARATOR, SBPS_STRETCH, 300);
    bar.SetPaneText(0, u"Ready");
    m_frame->SendMessageW(WM_MENUSELECT, MAKEWPARAM(ID_APP_CMD, MF_HILITE),
                          reinterpret_cast<LPARAM>(m_frame->GetMenu()->GetSafeHmenu()));
    EXPECT_TRUE(bar.SendMessageW(SB_ISSIMPLE));
    TCHAR text[64] = {};
    bar.SendMessageW(SB_GETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(CString(text), CString(u"Runs the application's command"));
    m_frame->SendMessageW(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_FALSE(bar.SendMessageW(SB_ISSIMPLE));
    bar.DestroyWindow();
}

// Stepping back out of a popup leaves the menu running on a title, which has no prompt: the prompt of the
// item that closed with the popup must not stay in the status bar. A click on the open menu's title ends
// the menu: the idle text comes back.
TEST_F(MenuFrameTest, SteppingBackOutOfAPopupTakesAwayThePromptOfItsItem) {
    PromptBar bar;
    ASSERT_TRUE(
        bar.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), m_frame, AFX_IDW_STATUS_BAR));
    RECT file{};
    ASSERT_TRUE(::GetMenuItemRect(m_frame->m_hWnd, m_frame->GetMenu()->GetSafeHmenu(), 0, &file));
    // Each run's frame has its own place: the title is found again every time.
    static POINT s_title;
    s_title = POINT{(file.left + file.right) / 2, (file.top + file.bottom) / 2};
    static PromptBar* s_bar;
    static CFrameWnd* s_frame;
    static CString s_text;
    static UINT s_tracking;
    s_bar = &bar;
    s_frame = m_frame;
    // Runs once the loop has taken all the input: what the status bar shows then, and out of the menu.
    struct Look {
        static void CALLBACK Run(HWND hwnd, UINT, UINT_PTR id, DWORD) {
            KillTimer(hwnd, id);
            s_bar->GetWindowTextW(s_text);
            s_tracking = s_frame->m_nIDTracking;
            EndMenu();
        }
    };
    auto altKey = [](UINT letter) {
        DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
        TapFrame(letter);
        DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    };
    auto clickTitle = [] {
        DisplayInjectMouse(WM_MOUSEMOVE, s_title);
        DisplayInjectMouse(WM_LBUTTONDOWN, s_title);
        DisplayInjectMouse(WM_LBUTTONUP, s_title);
    };
    struct Case {
        const char* what;
        std::function<void()> input;
    };
    const Case cases[] = {
        {"Escape from a menu opened by its mnemonic",
         [&] {
             altKey('F');
             TapFrame(VK_ESCAPE);
         }},
        {"Escape from a menu opened by a click",
         [&] {
             clickTitle();
             TapFrame(VK_DOWN);
             TapFrame(VK_ESCAPE);
         }},
        {"Left out of a submenu",
         [&] {
             altKey('E');
             TapFrame('M');
             TapFrame(VK_LEFT);
         }},
    };
    DisplayUseTestClock();
    for (const Case& c : cases) {
        s_text = u"(not looked at)";
        s_tracking = 1;
        ::SetTimer(m_frame->m_hWnd, 9, 10, Look::Run);
        DisplayAdvanceTestClock(20);
        c.input();
        Pump();
        EXPECT_EQ(std::u16string(s_text.GetString()), u"") << c.what;
        EXPECT_EQ(s_tracking, 0u) << c.what;
        EXPECT_EQ(m_frame->m_nIDTracking, static_cast<UINT>(AFX_IDS_IDLEMESSAGE)) << c.what;
    }
    // A click on the open menu's title ends the menu: the idle text at once.
    CString idle;
    idle.LoadString(AFX_IDS_IDLEMESSAGE);
    s_text = u"(not looked at)";
    s_tracking = 1;
    ::SetTimer(m_frame->m_hWnd, 9, 10, Look::Run);
    DisplayAdvanceTestClock(20);
    altKey('F');
    clickTitle();
    Pump();
    EXPECT_EQ(std::u16string(s_text.GetString()), std::u16string(idle.GetString()));
    EXPECT_EQ(s_tracking, static_cast<UINT>(AFX_IDS_IDLEMESSAGE));
    DisplayUseRealClock();
    bar.DestroyWindow();
}

TEST_F(MenuFrameTest, ContextMenuFromResourcesThroughCMenu) {
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_CONTEXT));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetMenuItemCount(), 3);
    TapFrame('T');
    CView* view = m_frame->GetActiveView();
    EXPECT_EQ(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, view),
        ID_CTX_COPY);
    CMenu missing;
    EXPECT_FALSE(missing.LoadMenu(999));
}

// The frame with its File menu open, rendered to PNG files for a person to look at (DOLIVA_MENU_PNG_DIR).
TEST_F(MenuFrameTest, RendersTheMenuBarAndAnOpenPopup) {
    const char* dir = std::getenv("DOLIVA_MENU_PNG_DIR");
    std::string base = dir ? dir : testsupport::ScratchDir().string();
    static std::string s_base;
    static HWND s_frame;
    static bool s_ok;
    s_base = base;
    s_frame = m_frame->m_hWnd;
    s_ok = false;
    struct Shot {
        static void CALLBACK Run(HWND hwnd, UINT, UINT_PTR id, DWORD) {
            KillTimer(hwnd, id);
            HWND popup = FindWindowW(u"#32768", nullptr);
            s_ok = popup && DisplayRenderWindowToPng(s_frame, (s_base + "/menu-frame.png").c_str()) &&
                   DisplayRenderWindowToPng(popup, (s_base + "/menu-popup.png").c_str());
            EndMenu();
        }
    };
    m_frame->SetWindowPos(nullptr, 0, 0, 480, 300, SWP_NOZORDER);
    m_frame->UpdateWindow();
    Pump();
    DisplayUseTestClock();
    ::SetTimer(m_frame->m_hWnd, 9, 10, Shot::Run);
    DisplayAdvanceTestClock(20);
    DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
    TapFrame('F');
    DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    TapFrame(VK_DOWN);
    Pump();
    DisplayUseRealClock();
    EXPECT_TRUE(s_ok);
}

// A click on a bar title after any menu session opens that menu at once, and a click on the title of the
// open menu closes it and ends the menu. On the test clock every press comes at the same time, so two presses
// on one title within a case are as close as a double click.
TEST_F(MenuFrameTest, AClickOnABarTitleOpensItsMenuAfterAnyMenuSession) {
    const HMENU bar = m_frame->GetMenu()->GetSafeHmenu();
    CRect edit;
    ASSERT_TRUE(::GetMenuItemRect(m_frame->m_hWnd, bar, 1, &edit));
    CRect view;
    m_frame->GetActiveView()->GetWindowRect(&view);
    const CPoint title = edit.CenterPoint();
    const CPoint outside = view.CenterPoint();
    const HMENU editMenu = ::GetSubMenu(bar, 1);
    auto click = [](CPoint pt) {
        DisplayInjectMouse(WM_MOUSEMOVE, pt);
        DisplayInjectMouse(WM_LBUTTONDOWN, pt);
        DisplayInjectMouse(WM_LBUTTONUP, pt);
    };
    auto alt = [](UINT mnemonic) {
        DisplayInjectKey(VK_MENU, 0, TRUE, FALSE);
        if (mnemonic) {
            TapFrame(mnemonic);
        }
        DisplayInjectKey(VK_MENU, 0, FALSE, FALSE);
    };
    auto escape = [] { TapFrame(VK_ESCAPE); };
    struct Case {
        const char* name;
        std::function<void()> before; // the session before the click on the Edit title
        std::function<void()> after;  // keys while that click's session lasts
        std::vector<HMENU> opened;    // every popup opened, in order
    };
    const Case cases[] = {
        {"Alt, Escape", [&] { alt(0), escape(); }, [] {}, {editMenu}},
        {"Alt+E, Escape twice", [&] { alt('E'), escape(), escape(); }, [] {}, {editMenu, editMenu}},
        {"clicked open, Escape twice",
         [&] { click(title), escape(), escape(); },
         [] {},
         {editMenu, editMenu}},
        {"clicked open, Escape once", [&] { click(title), escape(); }, [] {}, {editMenu, editMenu}},
        {"clicked open, clicked outside", [&] { click(title), click(outside); }, [] {}, {editMenu, editMenu}},
        {"Alt, still in the bar", [&] { alt(0); }, [] {}, {editMenu}},
        // The click closes Edit and ends the menu: F goes to the window (in the bar it would open File).
        {"the open title clicked", [&] { click(title); }, [] { TapFrame('F'); }, {editMenu}},
    };
    DisplayUseTestClock();
    for (const Case& c : cases) {
        // Each case alone: none of its presses pairs with one of the case before.
        DisplayAdvanceTestClock(10000);
        Pump();
        g_opened.clear();
        c.before();
        click(title);
        c.after();
        escape(), escape(), escape();
        Pump();
        EXPECT_EQ(g_opened, c.opened) << c.name;
    }
    DisplayUseRealClock();
}

} // namespace
