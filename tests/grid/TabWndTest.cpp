// The tab window with plain windows as sheets: switching and renaming by driven mouse and keyboard
// messages, and the splitter between the tabs and the scroll bar.
#include "grid/tabs/CGXTabWnd.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "tests/grid/GridTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A sheet that answers the tab window's questions as the test sets them and notes what it was told.
class Sheet : public CWnd {
    // Lets CreateSheet build a Sheet from RUNTIME_CLASS(Sheet), without knowing the type.
    DECLARE_DYNCREATE(Sheet)

public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        // wParam is the index of the asked sheet's own tab. A nonzero answer refuses the switch,
        // whether the sheet is being left or entered.
        case WM_TAB_SWITCHING:
            asked.push_back(static_cast<int>(wParam));
            return refuse;
        case WM_TAB_CANRENAME:
            return allowRename;
        case WM_TAB_NAMECHANGED:
        case WM_TAB_ATTACHED:
            told.push_back(message);
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
    // Both lists grow from SetUp on and are not cleared, so a test compares the whole history or
    // just the last entry.
    std::vector<int> asked;
    std::vector<UINT> told;
    BOOL refuse = FALSE;
    BOOL allowRename = TRUE;
};
IMPLEMENT_DYNCREATE(Sheet, CWnd)

class TabWndTest : public fwtest::FrameworkTest {
protected:
    // Builds three tabs: index 0 is a window the test made itself and attached, 1 and 2 are made
    // by the tab window from the class. Both ways of adding a sheet are thus covered by each test.
    void SetUp() override {
        LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
        ASSERT_TRUE(m_frame.CreateEx(0, cls, u"Workbook", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300),
                                     nullptr, 0));
        ASSERT_TRUE(m_tabs.Create(&m_frame, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 100));
        m_tabs.MoveWindow(0, 0, 480, 260);
        // Created hidden and only 10 by 10, so a test that finds it visible and filling the sheet
        // area knows the tab window did that.
        m_given.Create(AfxRegisterWndClass(CS_DBLCLKS), u"", WS_CHILD, CRect(0, 0, 10, 10), &m_tabs, 50);
        m_tabs.AttachSheet(&m_given, u"Given");
        m_made1 = static_cast<Sheet*>(m_tabs.CreateSheet(RUNTIME_CLASS(Sheet), u"Made"));
        m_made2 = static_cast<Sheet*>(m_tabs.CreateSheet(RUNTIME_CLASS(Sheet), u"Third"));
        ASSERT_NE(m_made1, nullptr);
        fwtest::DrainQueue();
    }
    // The windows go before the C++ objects. A plain CWnd does not delete itself with its window,
    // so the two sheets made by CreateSheet are deleted here, while m_given is a member.
    void TearDown() override {
        m_tabs.DestroyWindow();
        delete m_made1;
        delete m_made2;
        m_frame.DestroyWindow();
        fwtest::FrameworkTest::TearDown();
    }
    CGXTabBeam& Beam() { return *m_tabs.m_pBeam; }
    // Aims at the middle of the tab's name, three pixels below the beam's top. The messages are
    // sent, so the beam has handled them on return; draining then runs whatever they posted.
    // Passing WM_LBUTTONDBLCLK makes it a double click.
    void ClickTab(int index, UINT message = WM_LBUTTONDOWN) {
        const int x = Beam().GetTabLeft(index) + Beam().m_nGap + Beam().GetTab(index).nWidth / 2;
        Beam().SendMessage(message, MK_LBUTTON, MAKELPARAM(x, 3));
        Beam().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 3));
        fwtest::DrainQueue();
    }

    CWnd m_frame;
    CGXTabWnd m_tabs;
    Sheet m_given;
    Sheet* m_made1 = nullptr;
    Sheet* m_made2 = nullptr;
};

TEST_F(TabWndTest, ClickingATabSwitchesSheetsAfterBothAgreed) {
    EXPECT_EQ(m_tabs.GetActiveSheet(), &m_given) << "the first sheet attached is shown";
    EXPECT_TRUE(m_given.IsWindowVisible());
    EXPECT_EQ(m_made1->told, (std::vector<UINT>{WM_TAB_ATTACHED}));
    CRect sheet;
    m_tabs.GetSheetRect(sheet);
    CRect placed;
    m_given.GetWindowRect(&placed);
    m_tabs.ScreenToClient(&placed);
    EXPECT_EQ(placed, sheet) << "the active sheet covers the sheet area";

    ClickTab(1);
    EXPECT_EQ(m_tabs.GetActiveSheet(), m_made1);
    EXPECT_TRUE(m_made1->IsWindowVisible());
    EXPECT_FALSE(m_given.IsWindowVisible());
    EXPECT_EQ(Beam().m_nCurrent, 1);
    // Once when the beam selects the tab and once when the window switches.
    EXPECT_EQ(m_given.asked, (std::vector<int>{0, 0}));
    // The sheet entered hears its own index 1, the sheet left hears 0.
    EXPECT_EQ(m_made1->asked, (std::vector<int>{1, 1}));

    // Only the sheet to be entered refuses; the active one still agrees to be left. Window and
    // beam must both stay on tab 1, or the marked tab and the sheet shown would differ.
    m_made2->refuse = TRUE;
    ClickTab(2);
    EXPECT_EQ(m_tabs.GetActiveSheet(), m_made1) << "a sheet that refuses to be entered is not shown";
    EXPECT_EQ(Beam().m_nCurrent, 1);
    EXPECT_EQ(::GetFocus(), m_made1->GetSafeHwnd()) << "the focus goes back to the active sheet";

    // A switch made from code has to move the beam's current tab as well, not just the sheet.
    m_tabs.SwitchToSheet(&m_given);
    EXPECT_EQ(m_tabs.GetActiveSheet(), &m_given);
    EXPECT_EQ(Beam().m_nCurrent, 0);
}

TEST_F(TabWndTest, DoubleClickOpensTheRenameEditAndEnterOrEscapeEndsIt) {
    const int widthBefore = Beam().GetTab(0).nWidth;
    ClickTab(0, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(m_tabs.IsRenaming());
    CGXEditLabelPopup* edit = m_tabs.GetRenameEdit();
    CString text;
    edit->GetWindowText(text);
    EXPECT_EQ(text, CString(u"Given"));
    CRect box;
    edit->GetWindowRect(&box);
    m_tabs.ScreenToClient(&box);
    EXPECT_GE(box.left, 0);
    CSize w;
    {
        // Measures with the beam's normal font, as the expected width depends on it. The old font
        // goes back before the block ends and the device context is released.
        CClientDC dc(&Beam());
        CFont* old = dc.SelectObject(Beam().m_pFontNormal);
        w = dc.GetTextExtent(CString(u"W"));
        dc.SelectObject(old);
    }
    // If a W were 10 pixels wide, the box would have to be 150.
    EXPECT_EQ(box.Width(), 15 * w.cx) << "room for fifteen wide letters";
    // Emptied first, so that the typed characters make up the whole new name and don't join the
    // old one.
    edit->SetWindowText(u"");
    for (char16_t c : std::u16string(u"Renamed sheet")) {
        edit->SendMessage(WM_CHAR, c, 0);
    }
    edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    fwtest::DrainQueue();
    EXPECT_FALSE(m_tabs.IsRenaming());
    EXPECT_EQ(*m_tabs.GetTabName(&m_given), CString(u"Renamed sheet"));
    EXPECT_GT(Beam().GetTab(0).nWidth, widthBefore) << "the tab grows with its name";
    EXPECT_EQ(m_given.told.back(), static_cast<UINT>(WM_TAB_NAMECHANGED));

    ClickTab(0, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(m_tabs.IsRenaming());
    // Changes the text before Escape, so that there is an edit to throw away; otherwise an
    // unchanged name would prove nothing.
    m_tabs.GetRenameEdit()->SendMessage(WM_CHAR, u'x', 0);
    m_tabs.GetRenameEdit()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    fwtest::DrainQueue();
    EXPECT_FALSE(m_tabs.IsRenaming());
    EXPECT_EQ(*m_tabs.GetTabName(&m_given), CString(u"Renamed sheet")) << "Escape keeps the name";

    m_given.allowRename = FALSE;
    ClickTab(0, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(m_tabs.IsRenaming()) << "a sheet that does not allow it keeps its name";
}

// Drags the splitter by mouse messages to just outside and then exactly onto its limits, and
// afterwards resizes the window to check the scaled position.
TEST_F(TabWndTest, SplitterDragIsBoundedAndResizeScalesItsPosition) {
    CRect client;
    m_tabs.GetClientRect(&client);
    EXPECT_EQ(m_tabs.m_nSplitterX, client.right / 2) << "the first layout splits at half the width";
    const int y = client.bottom - 3;
    // Two pixels inside the splitter. The offset is not carried along: a later move to x puts the
    // splitter at x itself.
    const int grab = m_tabs.m_nSplitterX + 2;
    m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab, y));
    ASSERT_TRUE(m_tabs.m_bTracking);
    // The splitter stays at least 20 pixels right of the buttons and two beam heights short of the
    // right edge. With buttons 60 wide, 80 is accepted and 79 is not.
    const int leftLimit = Beam().m_nButtonsWidth + 20;
    const int rightLimit = client.right - 2 * m_tabs.m_nBeamHeight;
    // One pixel beyond each limit. Such a move is ignored rather than clamped: the splitter stays
    // where it was and doesn't jump to the limit.
    for (int x : {leftLimit - 1, rightLimit + 1}) {
        const int before = m_tabs.m_nSplitterX;
        m_tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
        EXPECT_EQ(m_tabs.m_nSplitterX, before) << x;
    }
    m_tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(leftLimit, y));
    m_tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(leftLimit, y));
    EXPECT_FALSE(m_tabs.m_bTracking);
    EXPECT_EQ(m_tabs.m_nSplitterX, leftLimit);
    EXPECT_EQ(Beam().m_nRepaintFrom, -1);
    CRect beam;
    Beam().GetWindowRect(&beam);
    EXPECT_EQ(beam.Width(), leftLimit + 2) << "the beam ends at the splitter";

    // The part right of buttons width - 20 scales with the width.
    const int c = Beam().m_nButtonsWidth - 20;
    m_tabs.MoveWindow(0, 0, 240, 260);
    m_tabs.GetClientRect(&client);
    // leftLimit - c is 40 whatever the buttons measure. At a client width of 240 this gives (240 *
    // 40 * 100 / 480 + c * 100) / 100 = 20 + c, which is the buttons' width. The factor 100 keeps
    // two decimals through the integer division.
    EXPECT_EQ(m_tabs.m_nSplitterX, (client.right * (leftLimit - c) * 100 / 480 + c * 100) / 100);
    // Were the 10 taken as a width, the next resize would scale the splitter from it.
    m_tabs.SendMessage(WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(10, 10));
    EXPECT_EQ(m_tabs.m_nLastWidth, client.right) << "a minimised size moves nothing";
}

// A view as a sheet of a tab window in a frame.
class ViewSheet : public CView {
    DECLARE_DYNCREATE(ViewSheet)

public:
    // CView leaves OnDraw pure virtual, so even a view with nothing to draw must define it.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(ViewSheet, CView)

class TabWndViewsTest : public fwtest::FrameworkTest {};

TEST_F(TabWndViewsTest, AViewSheetBecomesItsFramesActiveViewWhenSwitchedToOrSelectedAgain) {
    // Not deleted in the test: a CFrameWnd deletes itself once its window is destroyed, and so do
    // the views. That is why neither is a local object.
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, u"Views", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
    CGXTabWnd tabs;
    ASSERT_TRUE(tabs.Create(frame, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 100));
    tabs.MoveWindow(0, 0, 480, 260);
    auto* first = static_cast<ViewSheet*>(tabs.CreateSheet(RUNTIME_CLASS(ViewSheet), u"First"));
    auto* second = static_cast<ViewSheet*>(tabs.CreateSheet(RUNTIME_CLASS(ViewSheet), u"Second"));
    ASSERT_NE(second, nullptr);
    fwtest::DrainQueue();

    tabs.SwitchToSheet(second);
    EXPECT_EQ(frame->GetActiveView(), second);
    // Cleared so that the next check passes only if selecting the tab again sets the active view,
    // although no switch of sheets takes place.
    frame->SetActiveView(nullptr);
    tabs.SendMessage(WM_TAB_SELECTED, 1, 0); // the active sheet's tab again
    EXPECT_EQ(frame->GetActiveView(), second);
    tabs.SwitchToSheet(first);
    EXPECT_EQ(frame->GetActiveView(), first);

    // The frame gives up its active view before the sheets are destroyed, so it holds no pointer
    // to a view that is gone.
    frame->SetActiveView(nullptr);
    tabs.DestroyWindow();
    frame->DestroyWindow();
}

} // namespace
