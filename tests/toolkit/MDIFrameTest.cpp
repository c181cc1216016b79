// The docking-aware MDI frame: the default dock places handed out in turn, bars floated inside the main
// window in host windows at cascading places, above the documents, and their way back to a dock bar; the bar
// layout through the frame's toolbar manager.
#include "DockTestSupport.h"
#include "ToolBarTestSupport.h"

#include "platform/base/CArchive.h"
#include "platform/base/CMemFile.h"
#include "platform/framework/CDockContext.h"
#include "platform/framework/CMiniDockFrameWnd.h"
#include "toolkit/bars/SECDockContext.h"
#include "toolkit/bars/SECDockState.h"
#include "toolkit/base/SECPersistentTreeNode.h"
#include "toolkit/base/ToolkitResourceIds.h"
#include "toolkit/frames/SECFrameDocking.h"
#include "toolkit/frames/SECMDIChildWnd.h"
#include "toolkit/frames/SECMDIFrameWnd.h"
#include "toolkit/toolbars/SECToolBarManager.h"

#include <cstring>
#include <utility>

namespace docktest {
namespace {

class MDIFrameTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_frame = new SECMDIFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
        m_app.m_pMainWnd = m_frame;
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        m_frame->ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        m_bars.clear();
        if (m_app.m_pMainWnd) {
            m_app.m_pMainWnd->DestroyWindow();
            m_app.m_pMainWnd = nullptr;
        }
        fwtest::FrameworkTest::TearDown();
    }
    SECControlBar* AddBar(const char16_t* title) { return AddSizingBar(m_frame, m_bars, title); }
    static CRect InDockBar(CControlBar* bar) {
        CRect r;
        bar->GetWindowRect(&r);
        bar->GetParent()->ScreenToClient(&r);
        return r;
    }
    // A bar that may float inside the main window, docked on the left beside `Other`, which shares its row.
    SECControlBar* AddMainWindowBar() {
        SECControlBar* bar = AddBar(u"Output");
        SECControlBar* other = AddBar(u"Other");
        if (!bar || !other) {
            return nullptr;
        }
        bar->ModifyExStyle(0, CBRS_EX_STDCONTEXTMENU | CBRS_EX_ALLOW_MDI_FLOAT, FALSE);
        m_frame->DockControlBarAtRowColEx(bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.25f, 140);
        m_frame->DockControlBarAtRowColEx(other, AFX_IDW_DOCKBAR_LEFT, 0, 1, 0.75f, 140);
        m_frame->RecalcLayout();
        return bar;
    }
    // The command of the bar's context menu.
    static void FloatInMainWindow(SECControlBar* bar) { bar->SendMessageW(WM_COMMAND, ID_SEC_MDIFLOAT); }
    CPoint HostPlace(SECControlBar* bar) {
        CRect r;
        bar->m_pDockBar->GetParent()->GetWindowRect(&r);
        ::ScreenToClient(m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&r));
        return r.TopLeft();
    }

    CWinApp m_app{u"MDIFrameTest"};
    SECMDIFrameWnd* m_frame = nullptr;
    std::vector<std::unique_ptr<SECControlBar>> m_bars;
};

TEST_F(MDIFrameTest, DefaultDockPlacesGoRoundBottomLeftAndRight) {
    struct Expected {
        UINT id;
        SECDockPos pos;
    };
    constexpr DWORD kEndCol = SECDockPos::fromEndCol;
    constexpr DWORD kEndRowCol = SECDockPos::fromEndRow | SECDockPos::fromEndCol;
    constexpr DWORD kNew = SECDockPos::newRow;
    const Expected expected[] = {
        {AFX_IDW_DOCKBAR_BOTTOM, {0, 1, kEndCol | kNew}}, {AFX_IDW_DOCKBAR_LEFT, {1, 1, kEndRowCol | kNew}},
        {AFX_IDW_DOCKBAR_RIGHT, {0, 1, kEndCol | kNew}},  {AFX_IDW_DOCKBAR_BOTTOM, {0, 1, kEndCol}},
        {AFX_IDW_DOCKBAR_LEFT, {0, 1, kEndRowCol}},       {AFX_IDW_DOCKBAR_RIGHT, {0, 1, kEndCol}},
        {AFX_IDW_DOCKBAR_BOTTOM, {0, 1, kEndCol}},        {AFX_IDW_DOCKBAR_LEFT, {1, 1, kEndRowCol | kNew}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        UINT id = 0;
        SECDockPos pos;
        float proportion = 0;
        int size = 0;
        m_frame->GetNextDockPosition(id, pos, proportion, size);
        EXPECT_EQ(id, expected[i].id) << i;
        EXPECT_EQ(pos.nRow, expected[i].pos.nRow) << i;
        EXPECT_EQ(pos.nCol, expected[i].pos.nCol) << i;
        EXPECT_EQ(pos.dwFlags, expected[i].pos.dwFlags) << i;
        EXPECT_EQ(proportion, 1.0f);
        EXPECT_EQ(size, 150);
    }
    // The sequence is walked round: after its 18 places the first comes again.
    for (int i = 0; i < 18 - 8; ++i) {
        UINT id = 0;
        SECDockPos pos;
        float proportion = 0;
        int size = 0;
        m_frame->GetNextDockPosition(id, pos, proportion, size);
    }
    UINT id = 0;
    SECDockPos pos;
    float proportion = 0;
    int size = 0;
    m_frame->GetNextDockPosition(id, pos, proportion, size);
    EXPECT_EQ(id, static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(pos.dwFlags, kEndCol | kNew);

    m_frame->m_dockSequence.clear();
    m_frame->GetNextDockPosition(id, pos, proportion, size);
    EXPECT_EQ(id, static_cast<UINT>(AFX_IDW_DOCKBAR_BOTTOM));
    EXPECT_EQ(pos.dwFlags, kNew);
}

TEST_F(MDIFrameTest, FloatPlacesCascadeWrapAndClamp) {
    std::vector<CPoint> places;
    for (int i = 0; i < 4; ++i) {
        places.push_back(m_frame->NextMDIFloatPosition());
    }
    EXPECT_EQ(places[3], CPoint(90, 99));
    // Past the client's extent less 30 a direction starts again at 30.
    CRect client;
    ::GetClientRect(m_frame->m_hWndMDIClient, &client);
    m_frame->m_ptNextMDIFloat = CPoint(client.Width() - 40, client.Height() - 40);
    m_frame->NextMDIFloatPosition();
    EXPECT_EQ(m_frame->m_ptNextMDIFloat, CPoint(30, 30));
    m_frame->m_ptNextMDIFloat = CPoint(client.Width() - 60, client.Height() - 40);
    m_frame->NextMDIFloatPosition();
    EXPECT_EQ(m_frame->m_ptNextMDIFloat, CPoint(client.Width() - 40, 30));

    // The host's first 30 rows and columns stay in the client: at its full width it would be out of sight.
    const int w = client.Width();
    const int h = client.Height();
    struct Case {
        CPoint point;
        CPoint expected;
    };
    const Case cases[] = {
        {{50, h + 100}, {50, h - 30}},
        {{-5, -5}, {0, 0}},
        {{w + 9, 10}, {w - 30, 10}},
        {{w + 9, h + 9}, {w - 30, h - 30}},
        {{w - 31, h - 31}, {w - 31, h - 31}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(m_frame->ClampMDIFloatPosition(k.point), k.expected)
            << k.point.x << "," << k.point.y;
    }
}

TEST_F(MDIFrameTest, ABarFloatsInsideTheMainWindowAndComesBack) {
    SECControlBar* bar = AddBar(u"Output");
    ASSERT_NE(bar, nullptr);
    m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_BOTTOM, 1.0f, 120);
    EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_BOTTOM);

    m_frame->FloatControlBarInMDIChild(bar, -1, -1);
    auto* dock = dynamic_cast<SECDockBar*>(bar->m_pDockBar);
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->m_bMDIHost);
    auto* host = dynamic_cast<SECControlBarMDIChildWnd*>(dock->GetParent());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(::GetParent(host->m_hWnd), m_frame->m_hWndMDIClient);
    EXPECT_TRUE(host->IsWindowVisible());
    CRect window;
    host->GetWindowRect(&window);
    ::ScreenToClient(m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&window));
    EXPECT_EQ(window.TopLeft(), CPoint(30, 30));
    // The bar fills the host's client area, its borders just outside.
    CRect client;
    host->GetClientRect(&client);
    CRect barRect;
    bar->GetWindowRect(&barRect);
    host->ScreenToClient(&barRect);
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    EXPECT_EQ(barRect,
              CRect(-m.cxBorder, -m.cyBorder, client.right + m.cxBorder, client.bottom + m.cyBorder));
    CString title;
    host->GetWindowTextW(title);
    EXPECT_EQ(title, u"Output");

    // Moving the host moves the bar's floating place; floating again there only moves the host.
    host->SetWindowPos(nullptr, 70, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect moved;
    host->GetWindowRect(&moved);
    EXPECT_EQ(bar->m_pDockContext->m_ptMRUFloatPos, moved.TopLeft());
    // Resizing the host gives the bar its client area and the bar's borders as its floating size.
    host->SetWindowPos(nullptr, 0, 0, 310, 190, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    host->GetClientRect(&client);
    EXPECT_EQ(bar->m_szFloat, client.Size() + CSize(2 * m.cxBorder, 2 * m.cyBorder));
    // Maximised or minimised, it leaves the bar's floating place and size as they were: a bar taken out
    // then floats at its own place, not covering the documents' area or shrunk to an icon.
    for (WPARAM command : {SC_MAXIMIZE, SC_MINIMIZE}) {
        const CSize size = bar->m_szFloat;
        host->SendMessageW(WM_SYSCOMMAND, command);
        ASSERT_TRUE(command == SC_MAXIMIZE ? host->IsZoomed() : host->IsIconic());
        EXPECT_EQ(bar->m_pDockContext->m_ptMRUFloatPos, moved.TopLeft()) << command;
        EXPECT_EQ(bar->m_szFloat, size) << command;
        host->SendMessageW(WM_SYSCOMMAND, SC_RESTORE);
    }
    CPoint screen(10, 20);
    ::ClientToScreen(m_frame->m_hWndMDIClient, &screen);
    m_frame->FloatControlBarInMDIChild(bar, screen.x, screen.y);
    EXPECT_EQ(bar->m_pDockBar, dock);

    // Closing the host hides the bar instead of destroying it; the only window in the client, it leaves none
    // active.
    host->SendMessageW(WM_CLOSE);
    EXPECT_TRUE(::IsWindow(host->m_hWnd));
    EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(host->IsWindowVisible());
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);

    // Docked again, the bar leaves its host, which goes.
    HWND hostWindow = host->m_hWnd;
    m_frame->ShowControlBar(bar, TRUE, FALSE);
    m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_LEFT, 1.0f, 120);
    EXPECT_EQ(bar->m_pDockBar->GetDlgCtrlID(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_FALSE(::IsWindow(hostWindow));
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
}

// Floated inside the main window by its context menu, a bar's host comes above the document there, active, as
// a bar floated out on the desktop would, and so does it when the bar shows again after its host was closed
// (opened, if it was closed as an icon); closed, or floated there hidden (as a layout brings one back), it
// leaves the document active.
TEST_F(MDIFrameTest, ABarFloatedInsideTheMainWindowComesAboveTheDocumentsActive) {
    auto* document = new SECMDIChildWnd; // deletes itself with its window
    ASSERT_TRUE(document->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
    ASSERT_EQ(m_frame->MDIGetActive(), document);
    auto topChild = [this] { return ::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD); };
    SECControlBar* hidden = AddBar(u"Hidden");
    ASSERT_NE(hidden, nullptr);
    m_frame->ShowControlBar(hidden, FALSE, FALSE);
    m_frame->FloatControlBarInMDIChild(hidden, -1, -1);
    ASSERT_TRUE(hidden->IsMDIFloating());
    EXPECT_EQ(m_frame->MDIGetActive(), document);
    EXPECT_EQ(topChild(), document->m_hWnd);

    SECControlBar* bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    FloatInMainWindow(bar);
    ASSERT_TRUE(bar->IsMDIFloating());
    CWnd* host = bar->m_pDockBar->GetParent();
    EXPECT_EQ(m_frame->MDIGetActive(), host);
    EXPECT_EQ(topChild(), host->m_hWnd) << "above the document";

    // Closed, it leaves the document active; the frame's bar command brings it back above it, active again.
    host->SendMessageW(WM_CLOSE);
    ASSERT_FALSE(host->IsWindowVisible());
    EXPECT_EQ(m_frame->MDIGetActive(), document);
    m_frame->ShowControlBar(bar, TRUE, FALSE);
    EXPECT_TRUE(host->IsWindowVisible());
    EXPECT_EQ(m_frame->MDIGetActive(), host);
    EXPECT_EQ(topChild(), host->m_hWnd);

    // Closed as an icon, it comes back opened: the bar asked for is seen.
    host->ShowWindow(SW_MINIMIZE);
    host->SendMessageW(WM_CLOSE);
    ASSERT_FALSE(host->IsWindowVisible());
    m_frame->ShowControlBar(bar, TRUE, FALSE);
    EXPECT_TRUE(host->IsWindowVisible());
    EXPECT_FALSE(host->IsIconic());
    EXPECT_EQ(m_frame->MDIGetActive(), host);
}

TEST_F(MDIFrameTest, AUserToolBarComesBackThroughTheFramesToolBarManager) {
    auto manager = std::make_unique<SECToolBarManager>(m_frame);
    m_frame->SetToolBarManager(manager.get());
    SECCustomToolBar* bar = manager->CreateUserToolBar(u"Mine");
    ASSERT_NE(bar, nullptr);
    const std::vector<UINT> ids = {1000, 0, 1001};
    bar->SetButtons(ids.data(), static_cast<int>(ids.size()));
    m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_LEFT, 1.0f, 30);
    m_frame->SaveBarLayout(u"Mdi");

    // The next start makes no user toolbar of its own.
    manager.reset();
    m_frame->DestroyWindow();
    m_app.m_pMainWnd = nullptr;
    SetUp();
    manager = std::make_unique<SECToolBarManager>(m_frame);
    m_frame->SetToolBarManager(manager.get());
    ASSERT_TRUE(m_frame->LoadBarLayout(u"Mdi"));
    SECCustomToolBar* back = manager->FindToolBar(SEC_IDW_FIRST_USER_TOOLBAR);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(tbtest::ButtonIds(*back), ids);
    ASSERT_NE(back->m_pDockBar, nullptr);
    EXPECT_EQ(back->m_pDockBar->GetDlgCtrlID(), static_cast<int>(AFX_IDW_DOCKBAR_LEFT));
    manager.reset();
}

// Each form: the bar comes back in a host inside the main window, where the host stood, and in front of the
// documents opened after; the profile and the tree keep the host's size too.
TEST_F(MDIFrameTest, ABarFloatingInsideTheMainWindowComesBackThereFromASavedLayout) {
    SECControlBar* bar = AddBar(u"Output");
    ASSERT_NE(bar, nullptr);
    const CRect hostAt(70, 40, 320, 200); // MDI client coordinates
    for (const char* form : {"profile", "archive", "tree"}) {
        m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_BOTTOM, 1.0f, 120);
        m_frame->FloatControlBarInMDIChild(bar, -1, -1);
        CWnd* host = bar->m_pDockBar->GetParent();
        host->SetWindowPos(nullptr, hostAt.left, hostAt.top, hostAt.Width(), hostAt.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
        CMemFile file;
        SECPersistentTreeNode root;
        root.Create(u"Layouts");
        const std::string which(form);
        if (which == "profile") {
            m_frame->SaveBarLayout(u"Mdi");
        } else if (which == "archive") {
            CArchive ar(&file, CArchive::store);
            SECSaveFrameBarLayout(m_frame, ar);
        } else {
            ASSERT_TRUE(SECSaveFrameBarLayout(m_frame, &root));
        }
        m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_LEFT, 1.0f, 120);
        ASSERT_FALSE(bar->IsFloating());

        if (which == "profile") {
            ASSERT_TRUE(m_frame->LoadBarLayout(u"Mdi"));
        } else if (which == "archive") {
            file.SeekToBegin();
            CArchive ar(&file, CArchive::load);
            ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, ar));
        } else {
            ASSERT_TRUE(SECLoadFrameBarLayout(m_frame, &root));
        }
        auto* dock = dynamic_cast<SECDockBar*>(bar->m_pDockBar);
        ASSERT_NE(dock, nullptr) << form;
        ASSERT_TRUE(dock->m_bMDIHost) << form;
        CRect back;
        dock->GetParent()->GetWindowRect(&back);
        ::MapWindowPoints(nullptr, m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&back), 2);
        EXPECT_EQ(back.TopLeft(), hostAt.TopLeft()) << form;
        if (which != "archive") {
            EXPECT_EQ(back, hostAt) << form;
        }
        EXPECT_TRUE(bar->IsWindowVisible()) << form;
        // A document a starting program opens after reading its layout leaves the host in front, active,
        // once the queue is handled.
        auto* document = new SECMDIChildWnd; // deletes itself with its window
        ASSERT_TRUE(document->LoadFrame(0, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, m_frame, nullptr));
        fwtest::DrainQueue();
        EXPECT_EQ(::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD), dock->GetParent()->m_hWnd) << form;
        EXPECT_EQ(m_frame->MDIGetActive(), dock->GetParent()) << form;
        document->DestroyWindow();
    }
    // A placement of another size, or one of the right size filled with bytes of 0xFF (no size, no show
    // command), is damage: the layout is refused.
    WINDOWPLACEMENT filled;
    std::memset(&filled, 0xFF, sizeof(filled));
    filled.length = sizeof(filled);
    const BYTE cut[] = {44, 0, 0};
    const std::pair<const BYTE*, UINT> damaged[] = {{cut, 3},
                                                    {reinterpret_cast<const BYTE*>(&filled), sizeof(filled)}};
    for (auto [bytes, count] : damaged) {
        for (int i = 0; i < 16; ++i) {
            CString section;
            section.Format(u"Mdi-Bar%d", i);
            if (m_app.GetProfileInt(section, u"BarID", 0) == static_cast<UINT>(bar->GetDlgCtrlID())) {
                ASSERT_TRUE(
                    SECDockState::WriteBinary(&m_app, section, u"MDIChildWindowPlacement", bytes, count));
            }
        }
        m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_LEFT, 1.0f, 120);
        EXPECT_FALSE(m_frame->LoadBarLayout(u"Mdi")) << count;
        EXPECT_FALSE(bar->IsFloating()) << count;
    }
}

// The bar's "Float In Main Window" command takes a docked bar into a host inside the main window (the next
// cascade place, as it never floated) and back to its place in its row, its share kept.
TEST_F(MDIFrameTest, FloatInMainWindowTakesADockedBarThereAndBack) {
    SECControlBar* bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    const CRect docked = InDockBar(bar);
    CDockBar* left = bar->m_pDockBar;
    EXPECT_FALSE(bar->IsMDIFloating());

    FloatInMainWindow(bar);
    ASSERT_TRUE(bar->IsMDIFloating());
    EXPECT_TRUE(bar->IsFloating());
    EXPECT_EQ(HostPlace(bar), CPoint(30, 30));
    EXPECT_FALSE(static_cast<SECDockContext*>(bar->m_pDockContext)->m_bWasFloating);
    EXPECT_FALSE(m_frame->m_bInMDITransition);
    EXPECT_FLOAT_EQ(bar->m_fSavedProportion, 0.25f);

    FloatInMainWindow(bar);
    EXPECT_FALSE(bar->IsMDIFloating());
    ASSERT_EQ(bar->m_pDockBar, left);
    m_frame->RecalcLayout();
    EXPECT_EQ(InDockBar(bar), docked);
    EXPECT_FLOAT_EQ(bar->m_fProportion, 0.25f);
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr) << "the host went with the bar";
}

// A double-click on the caption of a bar's host inside the main window maximises and restores the host as a
// document window's does; the bar stays in it.
TEST_F(MDIFrameTest, ADoubleClickOnAHostsCaptionMaximisesItAsADocumentWindow) {
    SECControlBar* bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    FloatInMainWindow(bar);
    ASSERT_TRUE(bar->IsMDIFloating());
    CWnd* host = bar->m_pDockBar->GetParent();
    auto doubleClickCaption = [host] {
        CRect r;
        host->GetWindowRect(&r);
        host->SendMessageW(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(r.left + 30, r.top + 5));
    };
    doubleClickCaption();
    EXPECT_TRUE(bar->IsMDIFloating());
    EXPECT_TRUE(host->IsZoomed());
    doubleClickCaption();
    EXPECT_TRUE(bar->IsMDIFloating());
    EXPECT_FALSE(host->IsZoomed());
}

// From a floating frame the command goes into the main window, where the floating frame was (its caption's
// corner, 30 by 30, in reach when that lies beyond the main window), and back to a floating frame, where the
// host last stood; a bar that may dock nowhere and never floated stays in the main window.
TEST_F(MDIFrameTest, FloatInMainWindowTakesAFloatingBarBackToAFloatingFrame) {
    SECControlBar* bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    CRect client;
    ::GetWindowRect(m_frame->m_hWndMDIClient, &client);
    auto expectInSight = [&](CPoint screen) {
        CRect host;
        bar->m_pDockBar->GetParent()->GetWindowRect(&host);
        CRect inside;
        inside.IntersectRect(&host, &client);
        EXPECT_EQ(inside.TopLeft(), host.TopLeft()) << "from " << screen.x << "," << screen.y;
        EXPECT_GE(inside.Width(), 30) << "from " << screen.x << "," << screen.y;
        EXPECT_GE(inside.Height(), 30) << "from " << screen.x << "," << screen.y;
    };
    for (CPoint beyond : {CPoint(2000, 1500), CPoint(-600, -500)}) {
        m_frame->FloatControlBarEx(bar, beyond.x, beyond.y);
        ASSERT_TRUE(bar->IsFloating());
        FloatInMainWindow(bar);
        ASSERT_TRUE(bar->IsMDIFloating());
        expectInSight(beyond);
        m_frame->DockControlBarEx(bar, {0, 0, 0}, AFX_IDW_DOCKBAR_LEFT);
    }
    CPoint screen(client.left + 20, client.top + 10);
    m_frame->FloatControlBarEx(bar, screen.x, screen.y);
    ASSERT_TRUE(bar->IsFloating());
    FloatInMainWindow(bar);
    ASSERT_TRUE(bar->IsMDIFloating());
    expectInSight(screen);
    ::ScreenToClient(m_frame->m_hWndMDIClient, &screen);
    EXPECT_EQ(HostPlace(bar), screen) << "where its floating frame was";
    EXPECT_TRUE(static_cast<SECDockContext*>(bar->m_pDockContext)->m_bWasFloating);
    CRect host;
    bar->m_pDockBar->GetParent()->GetWindowRect(&host);

    FloatInMainWindow(bar);
    EXPECT_FALSE(bar->IsMDIFloating());
    ASSERT_TRUE(bar->IsFloating());
    CFrameWnd* floating = bar->GetParentFrame();
    EXPECT_TRUE(floating->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
    CRect frame;
    floating->GetWindowRect(&frame);
    EXPECT_EQ(frame.TopLeft(), host.TopLeft());

    // Docked nowhere before and allowed nowhere: it stays where it is.
    SECControlBar* stuck = AddBar(u"Stuck");
    ASSERT_NE(stuck, nullptr);
    m_frame->FloatControlBarInMDIChild(stuck, -1, -1);
    stuck->m_dwDockStyle = 0;
    FloatInMainWindow(stuck);
    EXPECT_TRUE(stuck->IsMDIFloating());
}

// What the frame adds to a bar's context menu: "Float In Main Window" for a bar that may float there, checked
// while it does, when also "Allow Docking" is greyed.
TEST_F(MDIFrameTest, TheContextMenuOffersFloatingInTheMainWindow) {
    SECControlBar* bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    struct Case {
        bool allowed;
        bool inMain;
    };
    for (Case k : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
        bar->ModifyExStyle(CBRS_EX_ALLOW_MDI_FLOAT, k.allowed ? CBRS_EX_ALLOW_MDI_FLOAT : 0, FALSE);
        if (k.inMain != static_cast<bool>(bar->IsMDIFloating())) {
            bar->m_pDockContext->m_ptMRUFloatPos = CPoint(0, 0);
            static_cast<SECDockContext*>(bar->m_pDockContext)->ToggleMDIFloating();
        }
        ASSERT_EQ(static_cast<bool>(bar->IsMDIFloating()), k.inMain);
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, ID_SEC_ALLOWDOCKING, u"Allow Docking");
        menu.AppendMenu(MF_STRING, ID_SEC_HIDE, u"Hide");
        EXPECT_EQ(m_frame->SendMessageW(WM_SEC_EXTENDCONTEXTMENU, reinterpret_cast<WPARAM>(bar),
                                        reinterpret_cast<LPARAM>(&menu)),
                  0);
        const std::string what =
            std::string(k.allowed ? "allowed" : "not allowed") + (k.inMain ? ", in" : ", out");
        ASSERT_EQ(menu.GetMenuItemCount(), k.allowed ? 4 : 2) << what;
        EXPECT_EQ((menu.GetMenuState(ID_SEC_ALLOWDOCKING, MF_BYCOMMAND) & MF_GRAYED) != 0, k.inMain) << what;
        if (k.allowed) {
            EXPECT_EQ(menu.GetMenuItemID(2), 0u) << "a separator";
            EXPECT_EQ(menu.GetMenuItemID(3), static_cast<UINT>(ID_SEC_MDIFLOAT));
            CString text;
            menu.GetMenuString(3, text, MF_BYPOSITION);
            EXPECT_EQ(text, u"&Float In Main Window");
            EXPECT_EQ((menu.GetMenuState(3, MF_BYPOSITION) & MF_CHECKED) != 0, k.inMain) << what;
        }
        menu.DestroyMenu();
    }
}

// A bar floating inside the main window comes back there, and goes back to a floating frame from there
// when that is where it came from.
TEST_F(MDIFrameTest, ABarFloatedInTheMainWindowFromAFloatingFrameReturnsToOneAfterARestart) {
    SECControlBar* bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    m_frame->FloatControlBarEx(bar, 300, 200);
    FloatInMainWindow(bar);
    ASSERT_TRUE(bar->IsMDIFloating());
    m_frame->SaveBarLayout(u"Mdi");
    m_bars.clear();
    m_frame->DestroyWindow();
    m_app.m_pMainWnd = nullptr;

    SetUp();
    bar = AddMainWindowBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(m_frame->LoadBarLayout(u"Mdi"));
    ASSERT_TRUE(bar->IsMDIFloating());
    EXPECT_TRUE(static_cast<SECDockContext*>(bar->m_pDockContext)->m_bWasFloating);
    FloatInMainWindow(bar);
    EXPECT_FALSE(bar->IsMDIFloating());
    EXPECT_TRUE(bar->IsFloating());
}

} // namespace
} // namespace docktest
