// Message filters: the tree (stop bit, descriptors switching filters, clones) and the toolkit's caption
// buttons (which show for which frame styles and states, how they draw, and a click that becomes a system
// command).
#include "DrawnFills.h"

#include "platform/framework/FrameworkTestSupport.h"

#include "toolkit/captions/SECCaptionControlMsgFilter.h"

#include <string>
#include <vector>

namespace {

// Answers a fixed result and counts its calls.
class CountingFilter : public SECMsgFilter {
    // The descriptor table names the filter by its RUNTIME_CLASS and has it created from that,
    // which needs this macro pair and the default constructor.
    DECLARE_DYNCREATE(CountingFilter)

public:
    CountingFilter() = default;
    CountingFilter(int nID, UINT nAnswer) : SECMsgFilter(nullptr, nID), m_nAnswer(nAnswer) {}
    // Relies on the copy constructors alone, so the deep copy of the children checked below comes
    // from SECMsgFilter's own. The call count is copied too.
    SECMsgFilter* Clone() const override { return new CountingFilter(*this); }
    UINT ProcessMessage(UINT, WPARAM, LPARAM, LRESULT*) override {
        // Counted on every call, so 0 proves that the tree never asked this filter.
        ++m_nCalls;
        return m_nAnswer;
    }
    UINT m_nAnswer = 0;
    int m_nCalls = 0;
};
IMPLEMENT_DYNCREATE(CountingFilter, SECMsgFilter)

TEST(MsgFilterTree, ChildrenAreAskedInOrderUntilOneSaysStop) {
    SECMsgFilter root;
    // The children are handed to the root, and the test deletes none of them.
    auto* first = new CountingFilter(1, 2);
    auto* stopper = new CountingFilter(2, SEC_FILTER_HANDLED | SEC_FILTER_STOP);
    auto* last = new CountingFilter(3, 4);
    root.AddChild(first);
    root.AddChild(stopper);
    root.AddChild(last);
    // The answers are combined with OR: the first child's 2 and the stopper's two flags. The last
    // child's 4 is missing because the stop bit ended the round.
    EXPECT_EQ(root.FilterMessage(WM_NCPAINT, 0, 0, nullptr), 2u | SEC_FILTER_HANDLED | SEC_FILTER_STOP);
    EXPECT_EQ(last->m_nCalls, 0);
    stopper->m_bEnabled = FALSE;
    // With the stopper skipped, nothing ends the round: 2 | 4 = 6.
    EXPECT_EQ(root.FilterMessage(WM_NCPAINT, 0, 0, nullptr), 6u) << "a disabled child is skipped";
    root.m_bEnabled = FALSE;
    EXPECT_EQ(root.FilterMessage(WM_NCPAINT, 0, 0, nullptr), 0u);
}

TEST(MsgFilterTree, DescriptorsMakeFiltersAndTurningOffSparesTheKeptOnes) {
    SECMsgFilter root;
    // Each row holds an id, the parent's id (-1 for the root itself), the class to create and a
    // flag that keeps the filter on when the table is turned off. The parent's row stands before
    // those of its children.
    const SECMsgFilter::DescriptorTable table = {
        {256, -1, RUNTIME_CLASS(CountingFilter), 0},
        {257, 256, RUNTIME_CLASS(CountingFilter), 1}, // kept on
        {258, 256, RUNTIME_CLASS(CountingFilter), 0},
        {300, 999, RUNTIME_CLASS(CountingFilter), 0}, // no such parent
    };
    root.ApplyDescriptorTable(table, TRUE);
    SECMsgFilter* parent = root.FindFilter(256, nullptr, 0);
    ASSERT_TRUE(parent);
    // Rows 257 and 258 hang below 256. Row 300 names a parent that does not exist and is left out,
    // as the search further down confirms.
    EXPECT_EQ(parent->m_children.size(), 2u);
    EXPECT_EQ(root.FindFilter(258, nullptr, 0), nullptr) << "a depth of 0 looks at the children only";
    ASSERT_TRUE(root.FindFilter(258));
    EXPECT_EQ(root.FindFilter(300), nullptr);

    // Turning off only disables: the filters stay in the tree, so the pointer taken above is still
    // good. Filter 257 keeps its own flag even though its parent 256 is now disabled.
    root.ApplyDescriptorTable(table, FALSE);
    EXPECT_FALSE(parent->m_bEnabled);
    EXPECT_TRUE(root.FindFilter(257)->m_bEnabled);
    EXPECT_FALSE(root.FindFilter(258)->m_bEnabled);

    // Clone returns a new tree that belongs to the caller, hence the unique_ptr.
    std::unique_ptr<SECMsgFilter> copy(root.Clone());
    ASSERT_TRUE(copy->FindFilter(257));
    EXPECT_NE(copy->FindFilter(257), root.FindFilter(257)) << "a deep copy";
    // Checks that the copy goes through each child's virtual Clone: a child copied as a plain
    // SECMsgFilter would fail the cast.
    EXPECT_TRUE(dynamic_cast<CountingFilter*>(copy->FindFilter(258)));
}

class CaptionButtonTest : public fwtest::FrameworkTest {
protected:
    void TearDown() override {
        if (m_frame) {
            m_frame->DestroyWindow();
        }
        fwtest::FrameworkTest::TearDown();
    }
    // The buttons the list shows for a frame of that style and show state, in the list's order, with their
    // inactive look.
    std::vector<std::pair<int, bool>> Shown(DWORD style, DWORD exStyle, int show) {
        if (m_frame) {
            m_frame->DestroyWindow();
        }
        m_frame = new CFrameWnd;
        EXPECT_TRUE(m_frame->Create(nullptr, u"Caption", style, CRect(50, 50, 450, 350), nullptr, nullptr, exStyle));
        // The show state has to be set before the layout, since which buttons appear depends on
        // whether the frame is maximised or minimised.
        m_frame->ShowWindow(show);
        m_list = std::make_unique<SECCaptionControlListMsgFilter>(m_frame, -1);
        m_list->LayoutButtons();
        std::vector<std::pair<int, bool>> shown;
        for (SECMsgFilter* pChild : m_list->m_children) {
            // The cast is unchecked and relies on the list holding nothing but caption buttons.
            auto* pButton = static_cast<SECCaptionControlMsgFilter*>(pChild);
            // A button that does not show stays in the list with an empty rectangle, so the
            // rectangle is what tells shown from hidden.
            if (!pButton->m_rect.IsRectEmpty()) {
                shown.emplace_back(pButton->m_nID, (pButton->m_nState & DFCS_INACTIVE) != 0);
            }
        }
        return shown;
    }

    CFrameWnd* m_frame = nullptr;
    std::unique_ptr<SECCaptionControlListMsgFilter> m_list;
};

TEST_F(CaptionButtonTest, WhichButtonsShowForEachStyleAndState) {
    using ShownList = std::vector<std::pair<int, bool>>;
    const DWORD caption = WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME;
    // The rows fix these rules: no system menu, no buttons; a tool window has close only. One box
    // is enough to show both, the absent one inactive, and either box displaces help. Restore
    // takes the place of maximise in a maximised frame and of minimise in a minimised one.
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        int show;
        ShownList shown;
    } cases[] = {
        {"help without boxes", caption | WS_SYSMENU, WS_EX_CONTEXTHELP, SW_SHOW,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_HELP, false}}},
        {"both boxes, maximised", caption | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, SW_SHOWMAXIMIZED,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_RESTORE, false}, {SEC_CAPTION_MIN, false}}},
        {"both boxes, normal", caption | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, SW_SHOW,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_MAX, false}, {SEC_CAPTION_MIN, false}}},
        {"both boxes, minimised", caption | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, SW_SHOWMINIMIZED,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_MAX, false}, {SEC_CAPTION_RESTORE, false}}},
        {"maximise box only", caption | WS_SYSMENU | WS_MAXIMIZEBOX, 0, SW_SHOW,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_MAX, false}, {SEC_CAPTION_MIN, true}}},
        {"minimise box only, maximised", caption | WS_SYSMENU | WS_MINIMIZEBOX, 0, SW_SHOWMAXIMIZED,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_RESTORE, true}, {SEC_CAPTION_MIN, false}}},
        {"help beside a box", caption | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_CONTEXTHELP, SW_SHOW,
         {{SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_MAX, true}, {SEC_CAPTION_MIN, false}}},
        {"tool window", caption | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_TOOLWINDOW, SW_SHOW, {{SEC_CAPTION_CLOSE, false}}},
        {"no system menu", caption | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0, SW_SHOW, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Shown(c.style, c.exStyle, c.show), c.shown) << c.name;
    }
    // A close command greyed in the system menu greys the close button.
    Shown(caption | WS_SYSMENU, 0, SW_SHOW);
    ::EnableMenuItem(::GetSystemMenu(m_frame->m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    // The state of the menu item is read during layout, so greying it shows only after another
    // pass. Close is the first child, as the lists above show.
    m_list->LayoutButtons();
    EXPECT_TRUE(static_cast<SECCaptionControlMsgFilter*>(m_list->m_children.front())->m_nState & DFCS_INACTIVE);
}

TEST_F(CaptionButtonTest, ClickingCloseTracksItAndPostsTheSystemCommand) {
    Shown(WS_OVERLAPPEDWINDOW, 0, SW_SHOW);
    auto* pClose = static_cast<SECCaptionControlMsgFilter*>(m_list->FindFilter(SEC_CAPTION_CLOSE));
    CRect window;
    m_frame->GetWindowRect(&window);
    // Button rectangles are relative to the window's corner, and non-client mouse messages carry
    // screen coordinates, so the window's origin is added.
    CPoint pt = pClose->m_rect.CenterPoint() + window.TopLeft();
    // All of the three lowest bits of the answer must be set; any higher ones are masked out and
    // not tested.
    EXPECT_EQ(m_list->FilterMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(pt.x, pt.y), nullptr) & 7u, 7u);
    EXPECT_TRUE(pClose->m_bTracking);
    EXPECT_TRUE(pClose->m_nState & DFCS_PUSHED);
    // The capture brings the release to the frame wherever the mouse is by then.
    EXPECT_EQ(CWnd::GetCapture(), m_frame);
    CPoint client = pt;
    // Captured mouse messages use client coordinates. The caption lies above the client area, so y
    // is negative here; MAKELPARAM keeps its low 16 bits, to be read back as signed.
    m_frame->ScreenToClient(&client);
    m_list->FilterMessage(WM_LBUTTONUP, 0, MAKELPARAM(client.x, client.y), nullptr);
    EXPECT_FALSE(pClose->m_bTracking);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    MSG msg{};
    // The command is posted, not sent. Taking it out of the queue also keeps the frame from
    // closing before the last check.
    ASSERT_TRUE(::PeekMessageW(&msg, m_frame->m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>(SC_CLOSE));

    // Pressed elsewhere in the caption, the buttons let the frame have it.
    EXPECT_EQ(m_list->FilterMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(window.left + 30, pt.y), nullptr), 0u);
}

// The shown buttons draw themselves on the frame's window DC for each message that repaints the caption:
// the standard caption glyph their id names, greyed when inactive, pushed while pressed over it; a button
// with no room draws nothing.
TEST_F(CaptionButtonTest, ButtonsDrawTheirGlyphsOnTheCaptionGreyedOrPushed) {
    using toolkittest::DrawnFrameControl;
    ASSERT_EQ(Shown(WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MAXIMIZEBOX, 0, SW_SHOW),
              (std::vector<std::pair<int, bool>>{
                  {SEC_CAPTION_CLOSE, false}, {SEC_CAPTION_MAX, false}, {SEC_CAPTION_MIN, true}}));
    auto button = [&](int id) { return static_cast<SECCaptionControlMsgFilter*>(m_list->FindFilter(id)); };
    // The expected state is the button's id combined with the extra flags, which works because the
    // ids have the values of the standard DFCS caption glyphs.
    auto drawn = [&](int id, UINT extra) {
        return DrawnFrameControl{button(id)->m_rect, DFC_CAPTION, static_cast<UINT>(id) | extra};
    };
    // In the order of the list, which is the order of drawing. Only minimise is inactive, as the
    // frame has just the maximise box.
    const std::vector<DrawnFrameControl> all = {drawn(SEC_CAPTION_CLOSE, 0), drawn(SEC_CAPTION_MAX, 0),
                                                drawn(SEC_CAPTION_MIN, DFCS_INACTIVE)};
    for (const UINT message : {UINT{WM_NCPAINT}, UINT{WM_NCACTIVATE}, UINT{WM_SETTEXT}, UINT{WM_SETCURSOR}}) {
        SCOPED_TRACE(message);
        // A fresh log for each message, so each one must draw every shown button exactly once.
        testsupport::DrawingLog log;
        m_list->FilterMessage(message, 1, 0, nullptr);
        EXPECT_EQ(toolkittest::DrawnFrameControls(log, m_frame->m_hWnd), all) << log.Dump();
    }

    // Pressing the maximise button draws it pushed; moving off and back draws it raised and pushed again;
    // releasing draws it raised.
    CRect window;
    m_frame->GetWindowRect(&window);
    const CPoint over = button(SEC_CAPTION_MAX)->m_rect.CenterPoint() + window.TopLeft();
    // Takes the point by value, so converting it leaves the caller's screen point unchanged and
    // "over" can be used again.
    auto clientPoint = [&](CPoint screen) {
        m_frame->ScreenToClient(&screen);
        return MAKELPARAM(screen.x, screen.y);
    };
    // One log spans the whole gesture, so the four drawings are checked as a single sequence.
    testsupport::DrawingLog log;
    m_list->FilterMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(over.x, over.y), nullptr);
    m_list->FilterMessage(WM_MOUSEMOVE, 0, clientPoint(CPoint(window.left + 5, over.y)), nullptr);
    m_list->FilterMessage(WM_MOUSEMOVE, 0, clientPoint(over), nullptr);
    // Released off the button although the last move was back over it. The position of the release
    // counts: the button is drawn raised and no command follows.
    m_list->FilterMessage(WM_LBUTTONUP, 0, clientPoint(CPoint(window.left + 5, over.y)), nullptr);
    // One drawing per step: press pushed, move off raised, move back pushed, release raised. The
    // other buttons are not redrawn.
    EXPECT_EQ(
        toolkittest::DrawnFrameControls(log, m_frame->m_hWnd),
        (std::vector<DrawnFrameControl>{drawn(SEC_CAPTION_MAX, DFCS_PUSHED), drawn(SEC_CAPTION_MAX, 0),
                                        drawn(SEC_CAPTION_MAX, DFCS_PUSHED), drawn(SEC_CAPTION_MAX, 0)}));
    MSG msg{};
    EXPECT_FALSE(::PeekMessageW(&msg, m_frame->m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE))
        << "released away from the button";
}

} // namespace
