// The window-mode menu and the caption clicks that send the extended system commands.
#include "platform/framework/FrameworkTestSupport.h"

#include "toolkit/frames/SysCommandEx.h"

#include "platform/resources/Resources.h"

#include <string>
#include <vector>

using namespace nsSysCommandEx;

namespace {

// Picks "&Left" from the menu it is shown, instead of waiting for the user.
class ChoosingFilter : public ScxMsgFilter {
public:
    using ScxMsgFilter::ScxMsgFilter;
    // Copies the whole filter, so a clone offers the same scripted choice as the one it came from.
    SECMsgFilter* Clone() const override { return new ChoosingFilter(*this); }
    int TrackModeMenu(HMENU hMenu, const Record& record) override {
        shownAt = CPoint(record.x, record.y);
        // A menu of any length but six gets 0 instead of a mode, so a wrongly built menu shows up
        // in the test as a wrong list of commands.
        return ::GetMenuItemCount(hMenu) == 6 ? ModeDockedLeft : 0;
    }
    // Static, so the test can read the point whichever object was shown the menu, the frame's own
    // filter or a clone. It is not cleared between tests.
    static inline CPoint shownAt;
};

// A frame whose tree of filters sees the extended command, and which notes each one it receives.
class ModeFrame : public CFrameWnd {
public:
    ChoosingFilter m_root{this, -1};
    std::vector<std::pair<UINT, int>> commands; // command, target mode

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The command is noted before the filters run. Handling one command can send the next from
        // inside FilterMessage, and noting it first keeps the list in the order of sending. The
        // mask drops the low four bits, which Windows keeps for itself in system commands.
        if (message == GetMessageId()) {
            commands.emplace_back(static_cast<UINT>(wParam & 0xFFF0), reinterpret_cast<Record*>(lParam)->nTargetMode);
            LRESULT result = 0;
            m_root.FilterMessage(message, wParam, lParam, &result);
            return result;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
};

class SysCommandExTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        // The menu's texts come from the toolkit's string table in the program's resources.
        SetStringResourceLoader([](UINT id, std::u16string& text) {
            char16_t buffer[256] = {};
            // A null instance means the program's own resources. The length is 0 for an id without
            // a string; the text is then emptied and the loader reports failure.
            const int length = ::LoadStringW(nullptr, id, reinterpret_cast<LPWSTR>(buffer), 256);
            text.assign(buffer, length > 0 ? static_cast<size_t>(length) : 0);
            return length > 0;
        });
        // Held by a plain pointer and given up through DestroyWindow in TearDown, with no delete
        // in the fixture.
        m_frame = new ModeFrame;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Modes", WS_OVERLAPPEDWINDOW, CRect(50, 50, 450, 350)));
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_frame->DestroyWindow();
        // The loader is shared by the whole program, so it is put back to none, or the next test
        // would inherit it.
        SetStringResourceLoader(nullptr);
        fwtest::FrameworkTest::TearDown();
    }
    // Reads by position, because a separator has no id to ask for. The zeroed buffer then gives an
    // empty text for it, and a text longer than 63 characters is cut.
    static std::u16string ItemText(HMENU hMenu, int pos) {
        char16_t text[64] = {};
        ::GetMenuStringW(hMenu, static_cast<UINT>(pos), reinterpret_cast<LPWSTR>(text), 64, MF_BYPOSITION);
        return text;
    }

    ModeFrame* m_frame = nullptr;
};

TEST_F(SysCommandExTest, TheModeMenuChecksTheCurrentModeAtBothLevels) {
    HMENU hMenu = m_frame->m_root.BuildModeMenu(m_frame, ModeDockedLeft);
    ASSERT_EQ(::GetMenuItemCount(hMenu), 6);
    // The empty text at index 3 is the separator; the last two entries open the submenus.
    const std::u16string top[] = {u"&Docked", u"&Floating", u"&MDI Child", u"", u"D&ocked to", u"MD&I Child as"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(ItemText(hMenu, i), top[i]) << i;
    }
    EXPECT_EQ(::GetMenuItemID(hMenu, 0), static_cast<UINT>(ModeDocked));
    // The mode passed in is docked left, whose main mode is docked, so this entry is checked
    // though its id is not the mode itself.
    EXPECT_TRUE(::GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_CHECKED) << "the main mode";
    EXPECT_FALSE(::GetMenuState(hMenu, 2, MF_BYPOSITION) & MF_CHECKED);
    // The submenus belong to hMenu and go when it is destroyed, so they need no call of their own.
    HMENU hSides = ::GetSubMenu(hMenu, 4);
    // Left stands second here, which is why only i == 1 may be checked below.
    const int sides[] = {ModeDockedTop, ModeDockedLeft, ModeDockedBottom, ModeDockedRight};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(::GetMenuItemID(hSides, i), static_cast<UINT>(sides[i]));
        EXPECT_EQ((::GetMenuState(hSides, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0, i == 1) << i;
    }
    HMENU hChild = ::GetSubMenu(hMenu, 5);
    EXPECT_EQ(ItemText(hChild, 1), u"Ma&ximized");
    EXPECT_EQ(::GetMenuItemID(hChild, 1), static_cast<UINT>(ModeMDIMaximized));
    ::DestroyMenu(hMenu);

    // Both ends of each group are tried: 1 and 4 give 1, 5 and 9 give 5, 10 stands for itself, and
    // 0 and the 11 past the end give 0.
    const std::pair<int, int> mains[] = {{0, 0}, {1, 1}, {4, 1}, {5, 5}, {9, 5}, {10, 10}, {11, 0}};
    for (const auto& [mode, main] : mains) {
        EXPECT_EQ(MainMode(mode), main) << mode;
    }
}

TEST_F(SysCommandExTest, ARightClickOnTheCaptionOffersTheMenuAndAppliesTheChoice) {
    m_frame->m_root.AddChild(new ScxContextMenuFilter(m_frame, 261));
    CRect window;
    m_frame->GetWindowRect(&window);
    const UINT result =
        m_frame->m_root.FilterMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(window.left + 40, window.top + 8), nullptr);
    EXPECT_EQ(result, 15u);
    // The frame's corner is at (50, 50), so the click, and with it the menu, is at (90, 58).
    EXPECT_EQ(ChoosingFilter::shownAt, CPoint(window.left + 40, window.top + 8)) << "at the pointer";
    // The target mode stays -1 until the menu has been answered; the choice first appears in the
    // apply command.
    const std::vector<std::pair<UINT, int>> expected = {
        {SCX_SHOWMODEMENU, -1}, {SCX_GETMODEMENU, -1}, {SCX_APPLYMODE, ModeDockedLeft}};
    EXPECT_EQ(m_frame->commands, expected);
    // Elsewhere than on the caption the filter lets the message be.
    EXPECT_EQ(m_frame->m_root.FilterMessage(WM_NCRBUTTONUP, HTCLIENT, 0, nullptr), 0u);
}

TEST_F(SysCommandExTest, ARightDoubleClickOnTheCaptionAsksForTheDefaultMode) {
    m_frame->m_root.AddChild(new ScxCaptionNCRDBLClkFilter(m_frame, 259));
    EXPECT_EQ(m_frame->m_root.FilterMessage(WM_NCRBUTTONDBLCLK, HTCAPTION, 0, nullptr), 15u);
    EXPECT_EQ(m_frame->commands, (std::vector<std::pair<UINT, int>>{{SCX_APPLYMODE, -1}}));
    // The double click itself names no mode (-1). The default depends on the present one: a docked
    // window goes to MDI child, an MDI child window to docked.
    EXPECT_EQ(m_frame->m_root.DefaultTargetMode(m_frame, ModeMDIRestored, Record{}), ModeDocked);
    EXPECT_EQ(m_frame->m_root.DefaultTargetMode(m_frame, ModeDockedTop, Record{}), ModeMDIChild);
}

} // namespace
