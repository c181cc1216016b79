// Grids as the sheets of a tab window in a resizable frame: they share the tab window's scroll bars and
// keep their positions across switches, take their names from their tabs, and the size box, the frame and
// the window class that dialog templates use.
#include "grid/tabs/CGXTabWnd.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/ScrollBarApi.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "tests/grid/GridEngineTestSupport.h"

namespace gridtest {
namespace {

// Gives each test a frame filled by a tab window with two grids as its sheets, the first of them
// showing. The grids have 200 rows and 40 columns, so both shared bars have somewhere to scroll.
class TabWndGridTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        GridLibraryState::Instance().isWindows4OrLater = TRUE;
        // Must come before the grids are created, since they are made by class name.
        RegisterEngineClasses();
        // On the heap because a CFrameWnd deletes itself when its window is destroyed; a member or
        // a `delete` would free it twice.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(
            m_frame->Create(nullptr, u"Workbook", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 520, 320)));
        // The frame's RecalcLayout stretches the child with the id AFX_IDW_PANE_FIRST over its
        // free client area, which is why no size is given here.
        ASSERT_TRUE(
            m_tabs.Create(m_frame, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, AFX_IDW_PANE_FIRST));
        m_frame->RecalcLayout();
        const char16_t* names[2] = {u"Satellites", u"Positions"};
        for (int i = 0; i < 2; ++i) {
            // Created without WS_VISIBLE and with a throwaway size: the tab window decides which
            // sheet shows and how large it is.
            ASSERT_TRUE(
                m_grids[i].Create(u"CGXGridWnd", u"", WS_CHILD, CRect(0, 0, 50, 50), &m_tabs, 10 + i));
            m_grids[i].InitializeFromStyle();
            m_grids[i].SetRowCount(200);
            m_grids[i].SetColCount(40);
            m_tabs.AttachSheet(&m_grids[i], names[i]);
        }
        m_tabs.RecalcLayout(); // as the frame's next resize does
        fwtest::DrainQueue();
    }
    void TearDown() override {
        // Goes before the frame, so the tab window is taken down by its own call and not as a
        // child of a dying parent. After the next line m_frame points to a deleted object.
        m_tabs.DestroyWindow();
        m_frame->DestroyWindow(); // deletes the frame
        fwtest::FrameworkTest::TearDown();
    }
    CGXTabBeam& Beam() { return *m_tabs.m_pBeam; }
    HWND Bar(UINT id) { return ::GetDlgItem(m_tabs.GetSafeHwnd(), static_cast<int>(id)); }
    void ClickTab(int index, UINT message = WM_LBUTTONDOWN) {
        // Start of the tab, plus the gap, plus half its width: the middle of the tab, clear of the
        // slants where a click may count for a neighbour.
        const int x = Beam().GetTabLeft(index) + Beam().m_nGap + Beam().GetTab(index).nWidth / 2;
        Beam().SendMessage(message, MK_LBUTTON, MAKELPARAM(x, 3));
        // The release can simply follow, because a press on a tab returns at once; only the beam's
        // scroll buttons wait for it in a loop.
        Beam().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, 3));
        fwtest::DrainQueue();
    }
    // What the shared scroll bars send their parent.
    void Scroll(UINT message, UINT code, int times) {
        // A scroll bar control names itself in lParam, so its handle goes along as it would with a
        // real click on the bar.
        const HWND bar = Bar(message == WM_VSCROLL ? CGXTabWnd::kVertBarId : CGXTabWnd::kHorzBarId);
        for (int i = 0; i < times; ++i) {
            m_tabs.SendMessage(message, code, reinterpret_cast<LPARAM>(bar));
        }
    }

    CFrameWnd* m_frame = nullptr;
    CGXTabWnd m_tabs;
    TestGrid m_grids[2];
};

TEST_F(TabWndGridTest, GridsShareTheScrollBarsAndKeepTheirPositionsAcrossSwitches) {
    for (TestGrid& grid : m_grids) {
        EXPECT_EQ(grid.GetScrollBarMode(SB_VERT), 12) << "the tab window's bars";
        EXPECT_EQ(grid.GetScrollBarCtrl(SB_VERT)->GetSafeHwnd(), Bar(CGXTabWnd::kVertBarId));
        EXPECT_EQ(grid.GetScrollBarCtrl(SB_HORZ)->GetSafeHwnd(), Bar(CGXTabWnd::kHorzBarId));
    }
    Scroll(WM_VSCROLL, SB_LINEDOWN, 5);
    Scroll(WM_HSCROLL, SB_LINEDOWN, 2);
    // Positions count from 1, so five lines down from the start give row 6 and two steps to the
    // right give column 3. SB_LINEDOWN serves for both directions, having the same value as
    // SB_LINERIGHT.
    EXPECT_EQ(m_grids[0].m_nTopRow, 6u);
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kVertBarId), SB_CTL), 6);
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kHorzBarId), SB_CTL), 3);

    ClickTab(1);
    ASSERT_EQ(m_tabs.GetActiveSheet(), &m_grids[1]);
    EXPECT_TRUE(m_grids[1].IsWindowVisible());
    EXPECT_FALSE(m_grids[0].IsWindowVisible());
    // The bar stood at 6 for the first grid; the switch must load the position of the grid now
    // shown, which has not scrolled yet.
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kVertBarId), SB_CTL), 1) << "the second grid's own position";
    Scroll(WM_VSCROLL, SB_LINEDOWN, 2);
    EXPECT_EQ(m_grids[1].m_nTopRow, 3u);
    EXPECT_EQ(m_grids[0].m_nTopRow, 6u) << "only the grid shown scrolls";

    ClickTab(0);
    ASSERT_EQ(m_tabs.GetActiveSheet(), &m_grids[0]);
    // The bars were at 3 and 1 for the second grid, so these values can only come back from the
    // first grid itself.
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kVertBarId), SB_CTL), 6);
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kHorzBarId), SB_CTL), 3);
    ClickTab(1);
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kVertBarId), SB_CTL), 3);
    // The second grid was never scrolled sideways, so the first grid's 3 must not linger here.
    EXPECT_EQ(::GetScrollPos(Bar(CGXTabWnd::kHorzBarId), SB_CTL), 1);
}

TEST_F(TabWndGridTest, RenamingATabByKeyboardRenamesTheGridsSheet) {
    ClickTab(1);
    ClickTab(1, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(m_tabs.IsRenaming());
    CGXEditLabelPopup* edit = m_tabs.GetRenameEdit();
    // Puts the caret behind the old name, so that the typed characters extend "Positions" and do
    // not replace it.
    edit->SendMessage(WM_KEYDOWN, VK_END, 0);
    for (char16_t c : std::u16string(u" 2")) {
        // WM_CHAR is sent directly because a sent WM_KEYDOWN passes no message loop that would
        // translate it into a character.
        edit->SendMessage(WM_CHAR, c, 0);
    }
    edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    fwtest::DrainQueue();
    EXPECT_FALSE(m_tabs.IsRenaming());
    // The name is kept twice, by the tab and by the grid's parameter object, and a rename has to
    // reach both.
    EXPECT_EQ(*m_tabs.GetTabName(&m_grids[1]), CString(u"Positions 2"));
    EXPECT_EQ(m_grids[1].GetParam()->m_strTabName, CString(u"Positions 2"))
        << "the grid keeps its tab's name";
    // Attaching a sheet does not write the tab's name into the grid: this one's tab has been
    // "Satellites" from the start, yet its own copy is empty.
    EXPECT_TRUE(m_grids[0].GetParam()->m_strTabName.IsEmpty());

    // A grid whose parameter object forbids it keeps its name.
    m_grids[1].GetParam()->m_bTabFlag = FALSE;
    ClickTab(1, WM_LBUTTONDBLCLK);
    EXPECT_FALSE(m_tabs.IsRenaming());

    // Grids set and read their tab's name through the library's interface.
    CString name = u"Sky";
    // The last argument gives the direction: TRUE writes `name` to the tab, FALSE fills the string
    // passed in. `read` starts out empty, so a match shows that it was filled.
    GridLibraryState::Instance().tabWndInterface->TabNameOfWindow(&m_grids[0], name, TRUE);
    EXPECT_EQ(*m_tabs.GetTabName(&m_grids[0]), CString(u"Sky"));
    CString read;
    GridLibraryState::Instance().tabWndInterface->TabNameOfWindow(&m_grids[0], read, FALSE);
    EXPECT_EQ(read, CString(u"Sky"));
}

TEST_F(TabWndGridTest, ResizingLocksTheSheetsSizeWorkUntilTheLayoutIsDone) {
    CRect client;
    m_frame->GetClientRect(&client);
    m_frame->MoveWindow(0, 0, 400, 260);
    // Lays out at once, so the sizes below do not depend on messages still waiting.
    m_frame->RecalcLayout();
    CRect sheet;
    m_tabs.GetSheetRect(sheet);
    CRect grid;
    m_grids[0].GetClientRect(&grid);
    EXPECT_EQ(grid.Width(), sheet.Width()) << "the grid follows the sheet area";
    // 1 locks and 0 unlocks, and the two must come in pairs; the grid answers 0 to both.
    EXPECT_EQ(m_grids[0].SendMessage(WM_GX_INVALIDATERECT, 1, 0), 0);
    EXPECT_EQ(m_grids[0].SendMessage(WM_GX_INVALIDATERECT, 0, 0), 0);
    RECT update{};
    // Must be asked before the queue is drained, as painting would empty the update region. FALSE
    // keeps the question from erasing anything.
    EXPECT_TRUE(::GetUpdateRect(m_grids[0].GetSafeHwnd(), &update, FALSE)) << "unlocking repaints the grid";
    EXPECT_EQ(m_grids[0].SendMessage(WM_GX_VALIDATEREQUEST, 1, 0), FALSE) << "a grid lets itself be entered";
}

TEST_F(TabWndGridTest, TheSizeBoxGripsOnlyInTheFramesCorner) {
    CWnd* box = m_tabs.GetDlgItem(CGXTabWnd::kSizeBoxId);
    ASSERT_NE(box, nullptr) << "a tab window in a frame has a size box";
    EXPECT_EQ(m_tabs.FindSizeGripFrame(), m_frame);
    EXPECT_TRUE(box->GetStyle() & SBS_SIZEGRIP);
    EXPECT_TRUE(box->IsWindowEnabled());
    CRect rect;
    box->GetWindowRect(&rect);
    m_tabs.ScreenToClient(&rect);
    CRect client;
    m_tabs.GetClientRect(&client);
    // PtInRect leaves out the right and bottom edges, so the last pixel inside the client area is
    // one less in each direction.
    EXPECT_TRUE(rect.PtInRect(CPoint(client.right - 1, client.bottom - 1)))
        << "in the corner between the bars";

    m_tabs.MoveWindow(0, 0, 300, 200); // no longer in the frame's corner
    EXPECT_EQ(m_tabs.FindSizeGripFrame(), nullptr);
    // The same box changes its style in place. SBS_SIZEBOX and SBS_SIZEGRIP are separate bits, so
    // one being set does not show that the other was cleared.
    EXPECT_TRUE(box->GetStyle() & SBS_SIZEBOX);
    EXPECT_FALSE(box->GetStyle() & SBS_SIZEGRIP);
    EXPECT_FALSE(box->IsWindowEnabled());
}

TEST_F(TabWndGridTest, TheBorderIsDrawnIntoTheParentAroundTheWindow) {
    // Moves the window away from the frame's edge to leave room for a border. The pixel at x = 8
    // is two to the left of it, on the frame's own surface.
    m_tabs.MoveWindow(10, 10, 300, 200);
    // The frame paints its background now, so that a later paint cannot change the pixel between
    // the readings.
    m_frame->UpdateWindow();
    fwtest::DrainQueue();
    const COLORREF before = DisplayGetPixel(m_frame->GetSafeHwnd(), 8, 100);
    // A wParam of 1 stands for the whole window instead of an update region. The message is sent,
    // so any drawing is finished when the pixel is read.
    m_tabs.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(DisplayGetPixel(m_frame->GetSafeHwnd(), 8, 100), before) << "no border asked for";
    m_tabs.m_bBorder = TRUE;
    m_tabs.SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_NE(DisplayGetPixel(m_frame->GetSafeHwnd(), 8, 100), before);
}

TEST(TabWndClass, AWindowOfTheClassMakesItsChildrenAtItsFirstLayoutAndDeletesItself) {
    CGXTabWnd::RegisterClass(AfxGetInstanceHandle());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), u"dialog", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, 300, 200), nullptr, 0));
    // As a dialog template makes its controls: by class name, without an object.
    const HWND hwnd = ::CreateWindowExW(
        0, u"CGXTabWnd", u"", WS_CHILD | WS_VISIBLE, 0, 0, 280, 180, host.GetSafeHwnd(),
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1001)), AfxGetInstanceHandle(), nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The permanent map holds only handles that have a C++ object attached, so finding one here
    // shows that the window class made it by itself.
    auto* tabs = dynamic_cast<CGXTabWnd*>(CWnd::FromHandlePermanent(hwnd));
    ASSERT_NE(tabs, nullptr);
    tabs->RecalcLayout();
    EXPECT_NE(::GetDlgItem(hwnd, CGXTabWnd::kHorzBarId), nullptr);
    EXPECT_NE(::GetDlgItem(hwnd, CGXTabWnd::kVertBarId), nullptr);
    EXPECT_NE(::GetDlgItem(hwnd, CGXTabWnd::kBeamId), nullptr);
    EXPECT_EQ(::GetDlgItem(hwnd, CGXTabWnd::kSizeBoxId), nullptr) << "a dialog is no frame";
    // For a child window the menu argument of CreateWindowExW is its control id.
    EXPECT_EQ(tabs->GetDlgCtrlID(), 1001);
    ::DestroyWindow(hwnd); // the object goes with it (the leak check would see it otherwise)
    // From here on `tabs` is dangling and must not be used.
    EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
    host.DestroyWindow();
    fwtest::DrainQueue();
}

TEST(TabWndClass, AWindowWhoseChildrenCannotBeMadeStaysEmpty) {
    CGXTabWnd::RegisterClass(AfxGetInstanceHandle());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), u"dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                              nullptr, 0));
    // A scroll-bar class of the program's own that refuses every window hides the system's.
    WNDCLASSW refusing{};
    // Answering FALSE to WM_NCCREATE makes CreateWindowExW fail with a null handle, so each
    // attempt to make a scroll bar fails.
    refusing.lpfnWndProc = [](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
        return message == WM_NCCREATE ? FALSE : 0;
    };
    refusing.hInstance = AfxGetInstanceHandle();
    refusing.lpszClassName = u"SCROLLBAR";
    ASSERT_TRUE(::RegisterClassW(&refusing));
    const HWND hwnd = ::CreateWindowExW(0, u"CGXTabWnd", u"", WS_CHILD | WS_VISIBLE, 0, 0, 280, 180,
                                        host.GetSafeHwnd(), nullptr, AfxGetInstanceHandle(), nullptr);
    auto* tabs = dynamic_cast<CGXTabWnd*>(CWnd::FromHandlePermanent(hwnd));
    // The tab window itself must come into being even though its children cannot.
    ASSERT_NE(tabs, nullptr);
    tabs->MoveWindow(0, 0, 250, 150); // its layout asks for the children
    EXPECT_TRUE(::IsWindow(hwnd));
    EXPECT_EQ(::GetDlgItem(hwnd, CGXTabWnd::kHorzBarId), nullptr);
    CWnd sheet;
    // Without its children the window takes no sheet and says so with null, so callers have to
    // check the result.
    EXPECT_EQ(tabs->AttachSheet(&sheet, u"None"), nullptr);
    ::UpdateWindow(hwnd);
    ::UnregisterClassW(u"SCROLLBAR", AfxGetInstanceHandle());
    // With the refusing class unregistered, the name finds the system's scroll bar again. The
    // earlier failure is not remembered, and the same window completes itself.
    tabs->RecalcLayout(); // a later layout makes them
    EXPECT_NE(::GetDlgItem(hwnd, CGXTabWnd::kHorzBarId), nullptr);
    // Takes the tab window with it as a child, so `hwnd` needs no call of its own.
    host.DestroyWindow();
    fwtest::DrainQueue();
}

} // namespace
} // namespace gridtest
