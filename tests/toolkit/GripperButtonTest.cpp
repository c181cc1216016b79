// The gripper's buttons on docked toolkit bars: the close button hides the bar, the expand button gives the
// bar its whole row and takes it back, a bar alone in its row has nothing to expand into, and a floating
// bar has no gripper to click.
#include "DockTestSupport.h"
#include "DrawnFills.h"

#include <functional>

namespace docktest {
namespace {

class GripperButtonTest : public DockTest {
protected:
    // Two bars with gripper buttons sharing the top row, painted so that their buttons have their places.
    void SetUp() override {
        DockTest::SetUp();
        for (const char16_t* title : {u"Left", u"Right"}) {
            SECControlBar* bar = AddBar(title);
            ASSERT_NE(bar, nullptr);
            bar->ModifyExStyle(0, CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND,
                             FALSE);
        }
        m_frame->DockControlBarEx(m_bars[0].get(), AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 80);
        m_frame->DockControlBarEx(m_bars[1].get(), AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 80);
        Paint();
    }
    void Paint() {
        m_frame->RecalcLayout();
        m_frame->RedrawWindow(nullptr, nullptr,
                              RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    }
    // A click in the middle of a button rectangle the bar keeps (window coordinates).
    static void Click(SECControlBar* bar, const CRect& inWindow) {
        CRect window;
        bar->GetWindowRect(&window);
        CPoint pt = window.TopLeft() + inWindow.CenterPoint();
        bar->ScreenToClient(&pt);
        bar->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        bar->SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
    }
};

TEST_F(GripperButtonTest, ExpandGivesTheBarItsRowAndContractSharesItAgain) {
    SECControlBar* left = m_bars[0].get();
    SECControlBar* right = m_bars[1].get();
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ASSERT_FALSE(left->m_rcExpand.IsRectEmpty());
    EXPECT_TRUE(left->m_bExpandEnabled);
    TOOLINFO tool{};
    left->m_dwStyle |= CBRS_TOOLTIPS;
    CRect window;
    left->GetWindowRect(&window);
    auto tipAtExpand = [&] {
        CPoint pt = window.TopLeft() + left->m_rcExpand.CenterPoint();
        left->ScreenToClient(&pt);
        tool = TOOLINFO{};
        return left->OnToolHitTest(pt, &tool);
    };
    ASSERT_EQ(tipAtExpand(), 2048);
    EXPECT_EQ(CString(tool.lpszText), u"Expand docked window");

    Click(left, left->m_rcExpand);
    fwtest::DrainQueue();
    Paint();
    EXPECT_TRUE(top->IsMaximizedInRow(left));
    EXPECT_FALSE(left->m_bNotMaximized);
    EXPECT_GT(InDockBar(left).Width(), 4 * InDockBar(right).Width());
    left->GetWindowRect(&window);
    ASSERT_EQ(tipAtExpand(), 2048);
    EXPECT_EQ(CString(tool.lpszText), u"Contract docked window");

    Click(left, left->m_rcExpand);
    fwtest::DrainQueue();
    Paint();
    EXPECT_FALSE(top->IsMaximizedInRow(left));
    // Shared equally; the row starts 2 pixels before the dock bar, and the last bar takes them.
    EXPECT_LE(std::abs(InDockBar(right).Width() - InDockBar(left).Width() - 2), 1);
}

// With tooltips on, the mouse resting on a gripper button shows its tip after the delay; the tip follows
// the mouse to the other button, and a click hides it.
TEST_F(GripperButtonTest, AButtonsTipShowsWhileTheMouseRestsOnIt) {
    DisplayUseTestClock(100000);
    SECControlBar* left = m_bars[0].get();
    left->m_dwStyle |= CBRS_TOOLTIPS;
    CRect window;
    left->GetWindowRect(&window);
    // The pointer itself goes there: the bar hears of it as of any move.
    auto moveTo = [&](const CRect& button) {
        const CPoint pt = window.TopLeft() + button.CenterPoint();
        ::SetCursorPos(pt.x, pt.y);
        fwtest::DrainQueue();
    };
    auto wait = [](std::uint64_t ms) {
        DisplayAdvanceTestClock(ms);
        fwtest::DrainQueue();
    };
    auto shown = [&] {
        HWND tip = left->m_hWndToolTip;
        WCHAR text[80] = {};
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        if (!tip || !::IsWindowVisible(tip) || !::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, LPARAM(&tool))) {
            return CString();
        }
        tool.lpszText = text;
        ::SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
        return CString(text);
    };
    moveTo(left->m_rcExpand);
    EXPECT_EQ(shown(), u"") << "not before the delay";
    wait(1000);
    EXPECT_EQ(shown(), u"Expand docked window");
    moveTo(left->m_rcClose);
    wait(200);
    EXPECT_EQ(shown(), left->m_gripperInfo.m_strHide) << "after the short delay of a tip taking over";
    EXPECT_NE(shown(), u"");
    CPoint inBar = window.TopLeft() + left->m_rcClose.CenterPoint();
    left->ScreenToClient(&inBar);
    left->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(inBar.x, inBar.y));
    EXPECT_EQ(shown(), u"");
    DisplayUseRealClock();
}

// The buttons as drawn: the close box, pushed while pressed; the expand arrow, on its square grown a pixel up
// and left, pointing the way the bar grows (left docked across, up docked down a side), back once expanded,
// pushed while pressed and greyed alone in its row; a release off the button draws it up again. A floating
// bar draws no gripper.
TEST_F(GripperButtonTest, TheButtonsAreDrawnInTheirStates) {
    using toolkittest::DrawnFrameControl;
    SECControlBar* left = m_bars[0].get();
    SECControlBar* right = m_bars[1].get();
    auto drawn = [&](const std::function<void()>& act) {
        testsupport::DrawingLog log;
        act();
        return toolkittest::DrawnFrameControls(log, left->m_hWnd);
    };
    auto painted = [&] { return drawn([&] { testsupport::DrawingLog::Paint(left->m_hWnd); }); };
    auto close = [&](UINT state) { return DrawnFrameControl{left->m_rcClose, DFC_CAPTION, DFCS_CAPTIONCLOSE | state}; };
    auto expand = [&](UINT state) {
        CRect r = left->m_rcExpand;
        r.InflateRect(1, 1, 0, 0);
        return DrawnFrameControl{r, DFC_SCROLL, state};
    };
    auto at = [&](const CRect& inWindow) {
        CRect window;
        left->GetWindowRect(&window);
        CPoint pt = window.TopLeft() + inWindow.CenterPoint();
        left->ScreenToClient(&pt);
        return MAKELPARAM(pt.x, pt.y);
    };
    using Drawn = std::vector<DrawnFrameControl>;
    EXPECT_EQ(painted(), (Drawn{close(0), expand(DFCS_SCROLLLEFT)}));
    EXPECT_EQ(drawn([&] { left->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, at(left->m_rcClose)); }),
              Drawn{close(DFCS_PUSHED)});
    left->SendMessageW(WM_LBUTTONUP, 0, at(left->m_rcExpand)); // off the close box
    EXPECT_EQ(drawn([&] { left->UpdateWindow(); }), (Drawn{close(0), expand(DFCS_SCROLLLEFT)}));
    EXPECT_EQ(drawn([&] { left->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, at(left->m_rcExpand)); }),
              Drawn{expand(DFCS_SCROLLLEFT | DFCS_PUSHED)});
    left->SendMessageW(WM_LBUTTONUP, 0, at(left->m_rcExpand));
    fwtest::DrainQueue();
    Paint();
    EXPECT_EQ(painted(), (Drawn{close(0), expand(DFCS_SCROLLRIGHT)})) << "expanded";

    // Down the left side.
    for (SECControlBar* bar : {left, right}) {
        m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_LEFT, bar == left ? 0 : 1, 0, 0.5f, 80);
    }
    Paint();
    EXPECT_EQ(painted(), (Drawn{close(0), expand(DFCS_SCROLLUP)}));
    left->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, at(left->m_rcExpand));
    left->SendMessageW(WM_LBUTTONUP, 0, at(left->m_rcExpand));
    fwtest::DrainQueue();
    Paint();
    EXPECT_EQ(painted(), (Drawn{close(0), expand(DFCS_SCROLLDOWN)})) << "expanded";

    m_frame->ShowControlBar(right, FALSE, FALSE);
    Paint();
    EXPECT_EQ(painted(), (Drawn{close(0), expand(DFCS_SCROLLDOWN | DFCS_INACTIVE)})) << "alone in its row";

    m_frame->FloatControlBarEx(left, 300, 300);
    Paint();
    EXPECT_EQ(painted(), Drawn{}) << "floating: no gripper";
}

TEST_F(GripperButtonTest, CloseHidesTheBarAndAloneInItsRowExpandIsGreyed) {
    SECControlBar* left = m_bars[0].get();
    SECControlBar* right = m_bars[1].get();
    Click(left, left->m_rcClose);
    EXPECT_FALSE(left->IsWindowVisible());
    Paint();
    EXPECT_FALSE(right->m_bExpandEnabled) << "alone in its row";
    const CRect before = InDockBar(right);
    Click(right, right->m_rcExpand);
    fwtest::DrainQueue();
    Paint();
    EXPECT_EQ(InDockBar(right), before);
    EXPECT_TRUE(right->IsWindowVisible());
}

TEST_F(GripperButtonTest, AFloatingBarIgnoresItsGripperButtons) {
    SECControlBar* left = m_bars[0].get();
    const CRect close = left->m_rcClose;
    m_frame->FloatControlBarEx(left, 300, 300);
    ASSERT_TRUE(left->IsFloating());
    Click(left, close);
    EXPECT_TRUE(left->IsWindowVisible());
    EXPECT_FALSE(left->m_bClosePressed);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// A docked bar's children keep clear of its gripper strip and of the end insets along the other sides: on
// the left of a bar docked at the top, on top of a bar docked at the left.
TEST_F(GripperButtonTest, AGrippedBarsChildAreaLeavesTheGripperAndTheEndInsets) {
    SECControlBar* bar = m_bars[0].get();
    LPCTSTR cls = AfxRegisterWndClass(0);
    CWnd child;
    ASSERT_TRUE(child.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), bar, 1));
    bar->ModifyExStyle(0, CBRS_EX_SIZE_TO_FIT, FALSE);
    const SECGripperInfo& g = bar->m_gripperInfo;
    const int inset = g.m_nEndInset;
    struct Case {
        UINT dockBar;
        int left, top, right, bottom; // taken from the client rectangle's sides
    };
    const Case cases[] = {
        {AFX_IDW_DOCKBAR_TOP, g.GetWidth(), inset, inset, inset},
        {AFX_IDW_DOCKBAR_LEFT, inset, g.GetHeight(), inset, inset},
    };
    for (const Case& k : cases) {
        m_frame->DockControlBarEx(bar, k.dockBar, 0, 0, 1.0f, 90);
        Paint();
        CRect client;
        bar->GetClientRect(&client);
        const CRect expected(client.left + k.left, client.top + k.top, client.right - k.right,
                             client.bottom - k.bottom);
        CRect inside;
        bar->GetInsideRect(inside);
        EXPECT_EQ(inside, expected) << k.dockBar;
        CRect placed;
        child.GetWindowRect(&placed);
        bar->ScreenToClient(&placed);
        EXPECT_EQ(placed, expected) << k.dockBar;
    }
    child.DestroyWindow();
}

// A change of style with redraw has the next layout size the bar again, so that its children move to
// where the new style leaves them room, though the bar's own size stays.
TEST_F(GripperButtonTest, AStyleChangedWithRedrawLaysTheChildrenOutAtTheNextLayout) {
    SECControlBar* bar = m_bars[0].get();
    LPCTSTR cls = AfxRegisterWndClass(0);
    CWnd child;
    ASSERT_TRUE(child.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), bar, 1));
    auto placed = [&] {
        CRect rect;
        child.GetWindowRect(&rect);
        bar->ScreenToClient(&rect);
        return rect;
    };
    bar->ModifyExStyle(CBRS_EX_GRIPPER, CBRS_EX_SIZE_TO_FIT, TRUE);
    Paint();
    CRect client;
    bar->GetClientRect(&client);
    EXPECT_EQ(placed(), client) << "without a gripper the child fills the bar";
    bar->ModifyExStyle(0, CBRS_EX_GRIPPER, TRUE);
    Paint();
    bar->GetClientRect(&client);
    const int inset = bar->m_gripperInfo.m_nEndInset;
    EXPECT_EQ(placed(), CRect(client.left + bar->m_gripperInfo.GetWidth(), client.top + inset,
                              client.right - inset, client.bottom - inset));
    child.DestroyWindow();
}

} // namespace
} // namespace docktest
