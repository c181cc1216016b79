// The menu bar: buttons from a menu, and its menu mode driven by the frame's messages, the keyboard and
// mouse hooks and the pop-up's message filter (Alt, Alt+letter, arrows, Escape, a move or click onto
// another menu while one is open, the system icon).
#include "ToolBarTestSupport.h"

#include "support/DrawingLog.h"

#include "toolkit/frames/SECMenuBarFeature.h"
#include "toolkit/menus/SECTBMenuBtn.h"

#include "platform/display/DisplayBackend.h"

using namespace tbtest;

namespace {

constexpr UINT ID_MAIN_MENU = 100;

// Records the pop-ups instead of showing them; the first one may run a step while it is "open".
class RecordingFeature : public SECMenuBarFeature {
public:
    using SECMenuBarFeature::SECMenuBarFeature;
    // Handles in the order the pop-ups were asked for. Tests compare the whole vector, so an
    // extra, missing or misplaced opening fails.
    std::vector<HMENU> tracked;
    // Stands in for the time a real pop-up spends in its message loop: whatever a user would do to
    // an open menu is done here, inside TrackMenu.
    std::function<void()> whileOpen;

    void TrackMenu(SECMenuBar*, HMENU hMenu, const SECNMTOOLBAR&) override {
        tracked.push_back(hMenu);
        // The step is taken out before it runs, so it runs once. When it makes the bar switch
        // menus, the second TrackMenu finds it empty and only records; left in place, it would act
        // on the second menu too.
        if (auto step = std::exchange(whileOpen, nullptr)) {
            step();
        }
    }
};

class MenuFrame : public ToolBarFrame {
public:
    // Not owned. It is null until SetUp has attached the feature, and TearDown sets it back to
    // null before deleting the feature.
    RecordingFeature* m_pFeature = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        LRESULT result = 0;
        // The feature sees each message before the frame does, and its result stands when it
        // handles one. Messages that come before SetUp sets the pointer pass null here.
        if (PlugInHandled(m_pFeature, message, wParam, lParam, result)) {
            return result;
        }
        return ToolBarFrame::WindowProc(message, wParam, lParam);
    }
};

class MenuBarTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_frame = new MenuFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Menus", WS_OVERLAPPEDWINDOW, CRect(100, 100, 700, 400)));
        // Set only after Create has succeeded. If the assertion above ends SetUp early, this stays
        // null and TearDown destroys no window.
        m_app.m_pMainWnd = m_frame;
        m_frame->ShowWindow(SW_SHOW);
        m_menu = ::CreateMenu();
        const char16_t* titles[] = {u"&File", u"&Edit", u"&View"};
        for (const char16_t* title : titles) {
            // Once appended with MF_POPUP, a pop-up belongs to m_menu, so destroying m_menu in
            // TearDown frees all three.
            HMENU popup = ::CreatePopupMenu();
            ::AppendMenuW(popup, MF_STRING, 1, u"&First");
            ::AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
        }
        m_bar = new SECMenuBar;
        // The fixture never deletes the bar; with this flag the control bar deletes itself when
        // its window is destroyed along with the frame.
        m_bar->m_bAutoDelete = TRUE;
        ASSERT_TRUE(m_bar->CreateMenuBar(m_frame));
        m_bar->AddMenu(ID_MAIN_MENU, m_menu);
        // The order counts: the feature is built on an existing bar and attached to the frame
        // before the frame forwards messages to it. Only then is the menu picked by the id AddMenu
        // stored it under, and the layout done with the buttons in place.
        m_feature = new RecordingFeature(m_bar);
        ASSERT_TRUE(m_feature->AttachToHost(m_frame));
        m_frame->m_pFeature = m_feature;
        ASSERT_TRUE(m_feature->SetMenuById(ID_MAIN_MENU));
        m_frame->RecalcLayout();
    }
    void TearDown() override {
        // Destroying the window sends messages through MenuFrame::WindowProc, so the pointer must
        // be cleared before the feature goes. The feature is deleted while the bar and frame it
        // was given still exist, and the menu goes last.
        m_frame->m_pFeature = nullptr;
        delete m_feature;
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
            m_app.m_pMainWnd = nullptr;
        }
        ::DestroyMenu(m_menu);
        fwtest::FrameworkTest::TearDown();
    }
    HMENU Popup(int i) const { return ::GetSubMenu(m_menu, i); }
    // Hands the feature a message addressed to the frame without using the queue. TRUE means the
    // feature ate it; FALSE means it would go on to normal dispatch.
    BOOL Pre(UINT message, WPARAM wParam, LPARAM lParam = 0) {
        MSG msg{m_frame->m_hWnd, message, wParam, lParam, 0, {}};
        return m_feature->PreTranslateMessage(&msg);
    }
    // The button's rectangle is in the bar's client coordinates, while the point of a MSG is in
    // screen coordinates, hence the conversion.
    CPoint OnButton(int i) const {
        CRect rect = m_bar->m_btns[static_cast<size_t>(i)]->GetRect();
        m_bar->ClientToScreen(&rect);
        return rect.CenterPoint();
    }
    // Whether a message for the frame waits in the queue (taken out, not dispatched).
    bool Queued(UINT message, WPARAM wParam) {
        MSG msg{};
        bool found = false;
        // The loop goes on after a match, so no message of this kind is left over to satisfy a
        // later check. Those with another wParam are dropped as well.
        while (::PeekMessageW(&msg, m_frame->m_hWnd, message, message, PM_REMOVE)) {
            found = found || msg.wParam == wParam;
        }
        return found;
    }

    CWinApp m_app{u"MenuBarTest"};
    MenuFrame* m_frame = nullptr;
    SECMenuBar* m_bar = nullptr;
    RecordingFeature* m_feature = nullptr;
    HMENU m_menu = nullptr;
};

TEST_F(MenuBarTest, TheBarHasOneTextButtonPerMenuWithItsMnemonic) {
    ASSERT_EQ(m_bar->GetBtnCount(), 3);
    SECTBMenuBtn* pEdit = m_bar->GetMenuButton(1);
    ASSERT_TRUE(pEdit);
    EXPECT_EQ(pEdit->m_strText, CString(u"&Edit"));
    EXPECT_EQ(m_bar->FindMnemonic(u'e'), 1);
    EXPECT_EQ(m_bar->FindMnemonic(u'q'), -1);
    // A menu that is hidden or greyed answers no letter.
    for (const UINT style : {UINT{SEC_TBBS_HIDDEN}, UINT{SEC_TBBS_DISABLED}}) {
        // The flag is set for one check and cleared again, so the second round tests
        // SEC_TBBS_DISABLED alone and the button is usable afterwards.
        pEdit->m_nStyle |= style;
        EXPECT_EQ(m_bar->FindMnemonic(u'e'), -1) << style;
        pEdit->m_nStyle &= ~style;
    }
    EXPECT_GT(pEdit->m_cx, 10);
    EXPECT_FALSE(m_bar->SetMenuById(999)) << "an unknown id leaves the bar alone";
    EXPECT_EQ(m_bar->GetBtnCount(), 3);
}

TEST_F(MenuBarTest, AltHighlightsTheFirstMenuAndASecondAltLeaves) {
    // The release of Alt switches the mode, not the press, since a press may still turn into
    // Alt+letter.
    EXPECT_TRUE(Pre(WM_SYSKEYUP, VK_MENU));
    EXPECT_TRUE(m_bar->IsInMenuMode());
    EXPECT_EQ(m_bar->m_nMenuBtn, 0);
    EXPECT_TRUE(m_bar->m_btns[0]->m_nStyle & SEC_TBBS_HOT);
    EXPECT_TRUE(m_feature->tracked.empty()) << "highlighted, not opened";
    // While the mode lasts, the feature is registered as the active one.
    EXPECT_EQ(SECMenuBarMessages::GetActive(), m_feature);

    // The keyboard hook moves the highlight, Down opens it.
    EXPECT_TRUE(m_feature->FilterKey(VK_RIGHT, 0));
    EXPECT_EQ(m_bar->m_nMenuBtn, 1);
    EXPECT_TRUE(m_feature->FilterKey(VK_LEFT, 0));
    // The first Left goes from 1 back to 0; this one wraps from 0 to 2, the last of three buttons.
    EXPECT_TRUE(m_feature->FilterKey(VK_LEFT, 0));
    EXPECT_EQ(m_bar->m_nMenuBtn, 2) << "left of the first is the last";

    EXPECT_TRUE(Pre(WM_SYSKEYUP, VK_MENU));
    EXPECT_FALSE(m_bar->IsInMenuMode());
    EXPECT_FALSE(m_bar->m_btns[2]->m_nStyle & SEC_TBBS_HOT);
}

TEST_F(MenuBarTest, EscapeLeavesAndDownOpensTheHighlightedMenu) {
    Pre(WM_SYSKEYUP, VK_MENU);
    EXPECT_TRUE(m_feature->FilterKey(VK_ESCAPE, 0));
    EXPECT_FALSE(m_bar->IsInMenuMode());

    Pre(WM_SYSKEYUP, VK_MENU);
    m_feature->FilterKey(VK_RIGHT, 0);
    EXPECT_TRUE(m_feature->FilterKey(VK_DOWN, 0));
    // TrackMenu returns at once here, so by now the menu has opened and closed within FilterKey.
    // No Escape was seen inside it, so the bar is left instead of going back to the title.
    EXPECT_EQ(m_feature->tracked, std::vector<HMENU>{Popup(1)});
    EXPECT_FALSE(m_bar->IsInMenuMode());
    EXPECT_EQ(m_bar->m_nMenuBtn, -1) << "closed again";
    EXPECT_FALSE(m_feature->FilterKey(VK_MENU, 0)) << "Alt passes on";
}

// Escape in a menu the keys opened or moved in gives the keyboard back to its title; in one only the mouse
// used, or after another key or a click (an Escape that only closed a submenu), the bar is left.
TEST_F(MenuBarTest, EscapeInAMenuTheKeysOpenedGoesBackToItsTitle) {
    // Feeds one message through the filter that sees the pop-up's input. The result is dropped
    // because these cases judge only where the bar ends up.
    auto keyInPopup = [&](UINT message, WPARAM vk) {
        MSG msg{m_frame->m_hWnd, message, vk, 0, 0, {}};
        m_feature->FilterMenuMessage(msg);
    };
    struct Case {
        const char* what;
        // True opens the menu with Alt, Right and Down; false calls MoveMenuTo directly, with no
        // key involved, as the mouse would.
        bool keyboard;
        // Message and wParam pairs, sent in order while the menu is open. For the click the second
        // value is a plain 0, not a key.
        std::vector<std::pair<UINT, WPARAM>> inPopup;
        bool backToTitle;
    };
    // The last message decides. Escape then Return ends with no button highlighted (-1), while
    // Escape then Escape ends on title 1. For a menu opened by mouse, Escape alone is not enough:
    // a key such as Down must have moved in it first.
    const Case cases[] = {
        {"Escape", true, {{WM_KEYDOWN, VK_ESCAPE}}, true},
        {"Escape after a submenu's Escape", true, {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_ESCAPE}}, true},
        {"a choice after a submenu's Escape",
         true,
         {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYDOWN, VK_RETURN}},
         false},
        {"a click after a submenu's Escape", true, {{WM_KEYDOWN, VK_ESCAPE}, {WM_LBUTTONDOWN, 0}}, false},
        {"Alt after a submenu's Escape", true, {{WM_KEYDOWN, VK_ESCAPE}, {WM_SYSKEYDOWN, VK_MENU}}, false},
        {"no key: a choice or the frame deactivated", true, {}, false},
        {"Escape in a menu the mouse opened", false, {{WM_KEYDOWN, VK_ESCAPE}}, false},
        {"Escape in a menu the mouse opened and Down moved in",
         false,
         {{WM_KEYDOWN, VK_DOWN}, {WM_KEYDOWN, VK_ESCAPE}},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_feature->tracked.clear();
        // Set anew for each case, because TrackMenu empties it on use.
        m_feature->whileOpen = [&] {
            for (const auto& [message, vk] : c.inPopup) {
                keyInPopup(message, vk);
            }
        };
        if (c.keyboard) {
            // Alt highlights button 0, Right moves to 1 and Down opens Popup(1), the same menu the
            // mouse branch opens, so both share the checks below.
            Pre(WM_SYSKEYUP, VK_MENU);
            m_feature->FilterKey(VK_RIGHT, 0);
            m_feature->FilterKey(VK_DOWN, 0);
        } else {
            m_bar->MoveMenuTo(1);
        }
        // One case sends an Alt press without its release. Clearing the flag by hand keeps that
        // from affecting the WM_SYSKEYUP that starts the next keyboard case.
        m_feature->m_bIgnoreAltUp = FALSE;
        EXPECT_EQ(m_feature->tracked, std::vector<HMENU>{Popup(1)});
        EXPECT_EQ(m_bar->IsInMenuMode(), c.backToTitle);
        EXPECT_EQ(m_bar->m_nMenuBtn, c.backToTitle ? 1 : -1);
        EXPECT_EQ(static_cast<bool>(m_bar->m_btns[1]->m_nStyle & SEC_TBBS_HOT), c.backToTitle);
        // A second Escape leaves the bar.
        m_feature->FilterKey(VK_ESCAPE, 0);
        EXPECT_FALSE(m_bar->IsInMenuMode());
    }
}

// F10 takes and gives back the bar as Alt does; Enter and Up open the highlighted menu; the codes of the
// function keys and the keypad (those of lower-case letters) are no mnemonics.
TEST_F(MenuBarTest, F10EnterAndUpWorkTheBarAndOnlyLettersAreMnemonics) {
    auto F10 = [&] {
        EXPECT_FALSE(Pre(WM_SYSKEYDOWN, VK_F10)) << "the press goes on";
        EXPECT_TRUE(Pre(WM_SYSKEYUP, VK_F10));
    };
    F10();
    EXPECT_TRUE(m_bar->IsInMenuMode());
    EXPECT_EQ(m_bar->m_nMenuBtn, 0);
    EXPECT_TRUE(m_feature->FilterKey(VK_F10, 0));
    // The high bit of a key's lParam marks a release; the call before, with 0, is the press. Both
    // are eaten, but the mode ends only on this one.
    EXPECT_TRUE(m_feature->FilterKey(VK_F10, static_cast<LPARAM>(0xC0000001u)));
    EXPECT_FALSE(m_bar->IsInMenuMode()) << "left on the release, which is eaten";

    // Each key opens Popup(0), as F10 highlights the first button. The recorded pop-up closes at
    // once and the mode ends, so the next F10 enters it again instead of leaving it.
    for (WPARAM vk : {WPARAM{VK_RETURN}, WPARAM{VK_UP}}) {
        F10();
        m_feature->FilterKey(vk, 0);
    }
    EXPECT_EQ(m_feature->tracked, (std::vector<HMENU>{Popup(0), Popup(0)}));

    F10();
    // VK_F7 is 0x76, the code of 'v', and VK_NUMPAD6 is 0x66, that of 'f'. Taken for characters
    // they would open View and File.
    EXPECT_TRUE(m_feature->FilterKey(VK_F7, 0)) << "eaten";
    EXPECT_TRUE(m_feature->FilterKey(VK_NUMPAD6, 0));
    EXPECT_TRUE(m_bar->IsInMenuMode()) << "still on the bar";
    m_feature->FilterKey(VK_ESCAPE, 0);
    BYTE saved[256] = {};
    ::GetKeyboardState(saved);
    BYTE keys[256] = {};
    std::copy_n(saved, 256, keys);
    // 0x80 is the "down" bit of a key's state byte. No real key is held in the test, so Alt has to
    // be put into the thread's key state.
    keys[VK_MENU] = 0x80;
    ::SetKeyboardState(keys);
    // VK_NUMPAD5 is 0x65, the code of 'e', which FindMnemonic would match to Edit.
    EXPECT_FALSE(Pre(WM_SYSKEYDOWN, VK_NUMPAD5)) << "Alt with a keypad key is no Alt+E";
    // Shift+F10 is the context menu's, also when Shift is released before F10.
    keys[VK_MENU] = 0;
    keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    EXPECT_FALSE(Pre(WM_SYSKEYDOWN, VK_F10));
    ::SetKeyboardState(saved);
    // Shift is already up in the restored state, so the release looks like that of a plain F10.
    // The feature must have kept from the press that this one is not for the bar.
    EXPECT_FALSE(Pre(WM_SYSKEYUP, VK_F10));
    EXPECT_FALSE(m_bar->IsInMenuMode());
    EXPECT_EQ(m_feature->tracked.size(), 2u);
}

TEST_F(MenuBarTest, AltLetterOpensItsMenuWithTheFirstItemSelected) {
    // A real pop-up sends this to its owner as it opens. The frame's WindowProc passes it to the
    // feature, which answers by posting a Down key to select the first item.
    m_feature->whileOpen = [&] { m_frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(Popup(0)), 0); };
    EXPECT_TRUE(Pre(WM_SYSCOMMAND, SC_KEYMENU, u'F'));
    EXPECT_EQ(m_feature->tracked, std::vector<HMENU>{Popup(0)});
    // The recorded pop-up has no message loop to use up the key, so it is still in the queue.
    EXPECT_TRUE(Queued(WM_KEYDOWN, VK_DOWN));
    EXPECT_TRUE(Pre(WM_SYSCOMMAND, SC_KEYMENU, u'q')) << "the command is taken even unmatched";

    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE saved = keys[VK_MENU];
    keys[VK_MENU] = 0x80;
    ::SetKeyboardState(keys);
    // Unlike the SC_KEYMENU command above, an unmatched key press is not eaten.
    EXPECT_FALSE(Pre(WM_SYSKEYDOWN, 'Q')) << "an unmatched Alt+letter is the system's";
    EXPECT_TRUE(Pre(WM_SYSKEYDOWN, 'V'));
    keys[VK_MENU] = saved;
    ::SetKeyboardState(keys);
    // Only F and V opened something; neither attempt with Q added an entry.
    EXPECT_EQ(m_feature->tracked, (std::vector<HMENU>{Popup(0), Popup(2)}));
}

TEST_F(MenuBarTest, MovingOntoAnotherMenuWhileOneIsOpenSwitchesToIt) {
    m_feature->whileOpen = [&] {
        // The position is given in screen coordinates in the message's point; lParam stays 0.
        MSG move{m_bar->m_hWnd, WM_MOUSEMOVE, 0, 0, 0, OnButton(2)};
        EXPECT_TRUE(m_feature->FilterMenuMessage(move));
    };
    m_bar->MoveMenuTo(0);
    // The move arrives while Popup(0) is open. The filter eats it, and once the first TrackMenu
    // returns, the bar opens Popup(2).
    EXPECT_EQ(m_feature->tracked, (std::vector<HMENU>{Popup(0), Popup(2)}));
    EXPECT_EQ(SECMenuBarMessages::GetTrackedWindow(), nullptr);
    EXPECT_EQ(m_bar->m_nMenuBtn, -1);

    // A click on the open button closes it; nothing else opens.
    m_feature->tracked.clear();
    m_feature->whileOpen = [&] {
        MSG click{m_bar->m_hWnd, WM_LBUTTONDOWN, 0, 0, 0, OnButton(1)};
        // Eating the click matters: passed on, it would reach the button below and could open the
        // same menu again.
        EXPECT_TRUE(m_feature->FilterMenuMessage(click));
    };
    m_bar->MoveMenuTo(1);
    EXPECT_EQ(m_feature->tracked, std::vector<HMENU>{Popup(1)});
}

TEST_F(MenuBarTest, AnArrowThePopUpDidNotUseMovesToTheNextMenu) {
    m_feature->whileOpen = [&] {
        MSG right{m_frame->m_hWnd, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
        // The filter cannot know yet whether the pop-up will use the arrow, for instance to enter
        // a submenu. It lets the key through and the move to the next menu is settled later, from
        // the queue.
        EXPECT_FALSE(m_feature->FilterMenuMessage(right)) << "the key still reaches the menu";
        fwtest::DrainQueue();
    };
    m_bar->MoveMenuTo(0);
    EXPECT_EQ(m_feature->tracked, (std::vector<HMENU>{Popup(0), Popup(1)}));

    // When the menu used it (a selection changed), nothing moves.
    m_feature->tracked.clear();
    m_feature->whileOpen = [&] {
        MSG right{m_frame->m_hWnd, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
        m_feature->FilterMenuMessage(right);
        // Must come between the key and the draining of the queue, as it would from a pop-up that
        // used the arrow. It calls off the pending move, so only Popup(0) is recorded.
        m_frame->SendMessage(WM_MENUSELECT, 0, 0);
        fwtest::DrainQueue();
    };
    m_bar->MoveMenuTo(0);
    EXPECT_EQ(m_feature->tracked, std::vector<HMENU>{Popup(0)});
}

TEST_F(MenuBarTest, DoubleClickingTheSystemIconWhileItsMenuIsOpenPostsItsDefaultCommand) {
    CRect window;
    m_frame->GetWindowRect(&window);
    // A point just inside the sizing border at the window's top left corner, where the system icon
    // is.
    CPoint icon(window.left + ::GetSystemMetrics(SM_CXFRAME) + 3, window.top + ::GetSystemMetrics(SM_CYFRAME) + 3);
    ::SetCursorPos(icon.x, icon.y);
    // Posted beforehand so that it is waiting when OpenSystemMenu runs; this test has no step
    // inside that call.
    m_frame->PostMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
    m_bar->OpenSystemMenu();
    // The command is taken from the queue and never dispatched, so the frame stays open until
    // TearDown.
    EXPECT_TRUE(Queued(WM_SYSCOMMAND, SC_CLOSE)) << "the default item, SC_CLOSE when there was none";
}

// A title is its text on the button face, 4 pixels in and 3 down (one more each way while pressed), in the
// menu text colour and the bar's font.
TEST_F(MenuBarTest, ATitleIsDrawnInTheMenuTextColourAndSinksWhenPressed) {
    SECTBMenuBtn* pEdit = m_bar->GetMenuButton(1);
    ASSERT_TRUE(pEdit);
    LOGFONTW barFont{};
    ASSERT_TRUE(::GetObjectW(m_bar->GetFont(), sizeof barFont, &barFont));
    testsupport::DrawingLog log; // open before the bar's first paint makes its button buffer
    for (const bool pressed : {false, true}) {
        SCOPED_TRACE(pressed ? "pressed" : "plain");
        pEdit->m_nStyle =
            pressed ? (pEdit->m_nStyle | SEC_TBBS_PRESSED) : (pEdit->m_nStyle & ~SEC_TBBS_PRESSED);
        log.Clear();
        testsupport::DrawingLog::Paint(m_bar->m_hWnd);
        // The records are read in drawing order, so these hold the colour and font in force at
        // each DrawText. The start values make a title drawn before either was set fail.
        COLORREF colour = CLR_INVALID;
        long long fontHeight = 0;
        int titles = 0;
        for (const GdiRecord& r : log.Records()) {
            if (r.op == "SetTextColor") {
                colour = static_cast<COLORREF>(r.args[0]);
            } else if (r.op == "SelectFont") {
                fontHeight = r.args[0];
            } else if (r.op == "DrawText" && r.text == u"&Edit") {
                ++titles;
                EXPECT_EQ(colour, ::GetSysColor(COLOR_MENUTEXT));
                EXPECT_EQ(fontHeight, barFont.lfHeight);
                // In the button's buffer, whose origin is the button's corner.
                EXPECT_EQ(CPoint(static_cast<int>(r.args[0]), static_cast<int>(r.args[1])),
                          pressed ? CPoint(5, 4) : CPoint(4, 3));
                // No centring or vertical alignment flag is present, so the text starts at the
                // rectangle's top left corner and the point checked above is where it really
                // appears.
                EXPECT_EQ(r.args[4], DT_SINGLELINE);
            }
        }
        // Without this count the test would pass even if no title were drawn.
        EXPECT_EQ(titles, 1) << log.Dump();
    }
}

} // namespace
