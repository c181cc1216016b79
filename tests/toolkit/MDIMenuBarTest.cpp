// The docking-aware MDI frame's menu bar: the frame's own menu or the active document window's by its id,
// the document windows listed in the window popup, and a maximised document window's icon and caption
// buttons on the bar, driven with the mouse and the keyboard.
#include "DockTestSupport.h"

#include "toolkit/frames/SECDockableFrame.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/frames/SECMenuBarFeature.h"
#include "toolkit/menus/SECMDIMenuBar.h"
#include "toolkit/menus/SECMDIMenuButtons.h"

#include "platform/display/DisplayBackend.h"

#include <utility>

namespace docktest {
namespace {

constexpr UINT ID_FRAME_MENU = 100;
constexpr UINT ID_DOCUMENT_MENU = 200;

// Records the pop-ups instead of showing them.
class RecordingFeature : public SECMenuBarFeature {
public:
    using SECMenuBarFeature::SECMenuBarFeature;
    std::vector<HMENU> tracked;
    void TrackMenu(SECMenuBar*, HMENU hMenu, const SECNMTOOLBAR&) override { tracked.push_back(hMenu); }
};

class MenuBarFrame : public SECMDIFrameWnd {
public:
    RecordingFeature* Feature() const { return static_cast<RecordingFeature*>(GetMenuBarFeature()); }

protected:
    SECMenuBarFeature* NewMenuBarFeature(SECMDIMenuBar* pBar) override { return new RecordingFeature(pBar); }
};

HMENU MakeMenu(std::initializer_list<const char16_t*> titles) {
    HMENU menu = ::CreateMenu();
    for (const char16_t* title : titles) {
        HMENU popup = ::CreatePopupMenu();
        ::AppendMenuW(popup, MF_STRING, 1, u"&First");
        ::AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
    }
    return menu;
}

void PumpMenuBar() {
    MSG msg{};
    for (int i = 0; i < 1000 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

class MDIMenuBarTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        DisplayUseTestClock(50000);
        m_frame = new MenuBarFrame;
        m_frame->SetMenuBarMode(TRUE);
        ASSERT_TRUE(m_frame->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        m_app.m_pMainWnd = m_frame;
        m_frameMenu = MakeMenu({u"&File", u"&Window"});
        m_documentMenu = MakeMenu({u"&File", u"&Edit", u"&Window", u"&Help"});
        m_frame->SetFrameMenu(ID_FRAME_MENU, m_frameMenu);
        m_frame->AddMenuForId(ID_DOCUMENT_MENU, m_documentMenu);
        m_frame->ShowWindow(SW_SHOW);
        m_frame->RecalcLayout();
        m_bar = m_frame->GetMenuBar();
    }
    void TearDown() override {
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
            m_app.m_pMainWnd = nullptr;
        }
        fwtest::FrameworkTest::TearDown();
    }
    SECMDIChildWnd* OpenDocument() {
        auto* child = new SECMDIChildWnd;
        if (!child->LoadFrame(ID_DOCUMENT_MENU, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame)) {
            return nullptr;
        }
        child->MoveWindow(10, 10, 300, 200);
        PumpMenuBar();
        return child;
    }
    std::vector<CString> Texts() const {
        std::vector<CString> texts;
        for (int i = 0; i < m_bar->GetBtnCount(); ++i) {
            if (SECTBMenuBtn* button = m_bar->GetMenuButton(i)) {
                texts.push_back(button->m_strText);
            }
        }
        return texts;
    }
    CPoint OnScreen(CPoint inBar) const {
        m_bar->ClientToScreen(&inBar);
        return inBar;
    }

    CWinApp m_app{u"MDIMenuBarTest"};
    MenuBarFrame* m_frame = nullptr;
    SECMDIMenuBar* m_bar = nullptr;
    HMENU m_frameMenu = nullptr;    // the frame's
    HMENU m_documentMenu = nullptr; // the frame's
};

TEST_F(MDIMenuBarTest, TheBarShowsTheActiveDocumentsMenuAndTheFramesWhenNoneIsLeft) {
    ASSERT_NE(m_bar, nullptr);
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), nullptr) << "no window menu beside the bar";
    EXPECT_FALSE(m_frame->m_filters.IsEnabled(SEC_FILTER_CAPTION_LIST))
        << "the bar has the maximised buttons";
    EXPECT_EQ(Texts(), (std::vector<CString>{u"&File", u"&Window"}));

    SECMDIChildWnd* first = OpenDocument();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_bMenuBarMode);
    EXPECT_EQ(m_bar->m_nMenuShown, ID_DOCUMENT_MENU);
    EXPECT_EQ(Texts(), (std::vector<CString>{u"&File", u"&Edit", u"&Window", u"&Help"}));
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), nullptr);
    // The document windows are listed in the window popup of the menu shown.
    HMENU window = ::GetSubMenu(m_documentMenu, 2);
    EXPECT_GT(::GetMenuItemCount(window), 1);

    // A bar floating in a host window inside the main window brings the frame's own menu.
    m_frame->ActivateMenuForId(kMDIFloatHostResource);
    EXPECT_EQ(Texts(), (std::vector<CString>{u"&File", u"&Window"}));
    first->MDIActivate();
    m_frame->ActivateMenuForId(ID_DOCUMENT_MENU);

    SECMDIChildWnd* second = OpenDocument();
    ASSERT_NE(second, nullptr);
    second->DestroyWindow();
    PumpMenuBar();
    EXPECT_EQ(m_bar->m_nMenuShown, ID_DOCUMENT_MENU) << "another document is still active";
    first->DestroyWindow();
    PumpMenuBar();
    EXPECT_EQ(m_bar->m_nMenuShown, ID_FRAME_MENU);
    EXPECT_EQ(Texts(), (std::vector<CString>{u"&File", u"&Window"}));
}

TEST_F(MDIMenuBarTest, AMaximisedDocumentsIconAndButtonsSitAtTheEndsOfTheBar) {
    SECMDIChildWnd* child = OpenDocument();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(m_bar->GetBtnCount(), 4);
    child->MDIMaximize();
    PumpMenuBar();
    ASSERT_EQ(m_bar->GetBtnCount(), 6);
    EXPECT_EQ(m_bar->GetButton(0)->m_nType, SEC_BTN_MENU);
    auto* caption = dynamic_cast<SECBtnCaption*>(m_bar->GetButton(5));
    ASSERT_NE(caption, nullptr);
    CRect client;
    m_bar->GetClientRect(&client);
    EXPECT_EQ(caption->GetRect().right, client.right - 2) << "at the far end of the row";
    EXPECT_EQ(caption->GetRect().Width(), 3 * (::GetSystemMetrics(SM_CXSIZE) - 2) + 2);
    EXPECT_LT(m_bar->GetButton(0)->GetRect().right, m_bar->GetButton(1)->GetRect().left + 1);

    // Alt highlights the first menu, not the icon; Left goes on to the icon, which shows it.
    auto iconCorner = [&] {
        CClientDC screen(m_bar);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
        CBitmap* old = memory.SelectObject(&bitmap);
        m_bar->DoPaint(&memory);
        const CPoint corner = m_bar->GetButton(0)->GetRect().TopLeft();
        COLORREF colour = ::GetPixel(memory.GetSafeHdc(), corner.x, corner.y);
        memory.SelectObject(old);
        return colour;
    };
    EXPECT_EQ(iconCorner(), ::GetSysColor(COLOR_BTNFACE));
    MSG alt{m_frame->m_hWnd, WM_SYSKEYUP, VK_MENU, 0, 0, {}};
    EXPECT_TRUE(m_frame->PreTranslateMessage(&alt));
    EXPECT_EQ(m_bar->m_nMenuBtn, 1);
    m_frame->Feature()->FilterKey(VK_LEFT, 0);
    EXPECT_EQ(m_bar->m_nMenuBtn, 0);
    EXPECT_EQ(iconCorner(), ::GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(m_frame->PreTranslateMessage(&alt));

    // The icon opens the document's system menu, with Close as its default and the items a maximised
    // window offers.
    DisplayInjectMouse(WM_LBUTTONDOWN, OnScreen(m_bar->GetButton(0)->GetRect().CenterPoint()));
    DisplayInjectMouse(WM_LBUTTONUP, OnScreen(m_bar->GetButton(0)->GetRect().CenterPoint()));
    PumpMenuBar();
    HMENU system = ::GetSystemMenu(child->m_hWnd, FALSE);
    EXPECT_EQ(m_frame->Feature()->tracked, std::vector<HMENU>{system});
    EXPECT_EQ(::GetMenuDefaultItem(system, FALSE, 0), static_cast<UINT>(SC_CLOSE));
    for (const auto& [command, grayed] :
         {std::pair{SC_RESTORE, false}, std::pair{SC_MINIMIZE, false}, std::pair{SC_MOVE, true},
          std::pair{SC_SIZE, true}, std::pair{SC_MAXIMIZE, true}, std::pair{SC_CLOSE, false}}) {
        EXPECT_EQ((::GetMenuState(system, command, MF_BYCOMMAND) & MF_GRAYED) != 0, grayed)
            << std::hex << command;
    }

    // Pressed on close and left, nothing; pressed and released on restore, the document is restored and
    // the buttons go.
    DisplayAdvanceTestClock(1000);
    const CPoint close = OnScreen(caption->PartRect(SECBtnCaption::Close).CenterPoint());
    DisplayInjectMouse(WM_LBUTTONDOWN, close);
    DisplayInjectMouse(WM_MOUSEMOVE, close + CPoint(0, 60));
    PumpMenuBar();
    EXPECT_FALSE(caption->m_nStyle & SEC_TBBS_PRESSED);
    DisplayInjectMouse(WM_LBUTTONUP, close + CPoint(0, 60));
    PumpMenuBar();
    ASSERT_TRUE(::IsWindow(child->m_hWnd));
    EXPECT_TRUE(child->IsZoomed());
    DisplayAdvanceTestClock(1000);
    const CPoint restore = OnScreen(caption->PartRect(SECBtnCaption::Restore).CenterPoint());
    DisplayInjectMouse(WM_LBUTTONDOWN, restore);
    DisplayInjectMouse(WM_LBUTTONUP, restore);
    PumpMenuBar();
    EXPECT_FALSE(child->IsZoomed());
    EXPECT_EQ(m_bar->GetBtnCount(), 4);

    // Maximised again and closed from the bar: the frame's own menu comes back.
    child->MDIMaximize();
    PumpMenuBar();
    DisplayAdvanceTestClock(1000);
    const CPoint closeAgain = OnScreen(
        static_cast<SECBtnCaption*>(m_bar->GetButton(5))->PartRect(SECBtnCaption::Close).CenterPoint());
    DisplayInjectMouse(WM_LBUTTONDOWN, closeAgain);
    DisplayInjectMouse(WM_LBUTTONUP, closeAgain);
    PumpMenuBar();
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
    EXPECT_EQ(Texts(), (std::vector<CString>{u"&File", u"&Window"}));
    EXPECT_EQ(m_bar->GetBtnCount(), 2);
}

TEST_F(MDIMenuBarTest, AltLetterOpensTheActiveDocumentsMenu) {
    ASSERT_NE(OpenDocument(), nullptr);
    MSG keyMenu{m_frame->m_hWnd, WM_SYSCOMMAND, SC_KEYMENU, u'e', 0, {}};
    EXPECT_TRUE(m_frame->PreTranslateMessage(&keyMenu));
    EXPECT_EQ(m_frame->Feature()->tracked, std::vector<HMENU>{::GetSubMenu(m_documentMenu, 1)});
}

// A dockable frame made active shows the menu of its id on the bar, never a window menu; a click back
// into the document shows the document's again.
TEST_F(MDIMenuBarTest, ADockableFrameAndTheDocumentsTakeTurnsOnTheBar) {
    constexpr UINT ID_PANE_MENU = 300;
    m_frame->AddMenuForId(ID_PANE_MENU, MakeMenu({u"&Pane", u"&Window", u"&Help"}));
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    SECMDIChildWnd* child = OpenDocument();
    ASSERT_NE(child, nullptr);
    auto* pane = new SECDockableFrame;
    ASSERT_TRUE(pane->CreateInBar(m_frame, ID_PANE_MENU, 0xE900, nullptr));
    m_frame->DockControlBarEx(pane->GetHostBar(), {0, 0, 0}, AFX_IDW_DOCKBAR_BOTTOM);

    pane->m_hMenu = MakeMenu({u"&Own"}); // a menu of its own, deleted with it
    m_frame->SetActiveDockableFrame(pane);
    EXPECT_EQ(m_bar->m_nMenuShown, ID_PANE_MENU);
    EXPECT_EQ(Texts().front(), CString(u"&Pane"));
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), nullptr);
    pane->UpdateFrameMenu(TRUE, pane, nullptr); // as the frame's menu update asks the active frame
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), nullptr) << "not even the frame's own";

    child->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                        MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(m_frame->GetActiveDockableFrame(), nullptr);
    EXPECT_EQ(m_bar->m_nMenuShown, ID_DOCUMENT_MENU);
    EXPECT_EQ(::GetMenu(m_frame->m_hWnd), nullptr);
}

// A frame made with a window menu (as from its resource) shows that menu on the bar, not as a window menu.
TEST_F(MDIMenuBarTest, AMenuTheWindowIsMadeWithGoesToTheBar) {
    class WithMenu : public SECMDIFrameWnd {
    public:
        HMENU m_hMenu = MakeMenu({u"&Start", u"&Window", u"&Help"});

    protected:
        BOOL PreCreateWindow(CREATESTRUCT& cs) override {
            cs.hMenu = m_hMenu;
            return SECMDIFrameWnd::PreCreateWindow(cs);
        }
    };
    auto* frame = new WithMenu;
    frame->SetMenuBarMode(TRUE);
    ASSERT_TRUE(frame->Create(nullptr, u"Made with a menu", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400)));
    EXPECT_EQ(::GetMenu(frame->m_hWnd), nullptr);
    EXPECT_EQ(frame->GetMenuBar()->GetMenu(), frame->m_hMenu);
    EXPECT_EQ(frame->GetMenuForId(frame->m_nIDMenuResource), frame->m_hMenu);
    frame->DestroyWindow();
}

} // namespace
} // namespace docktest
