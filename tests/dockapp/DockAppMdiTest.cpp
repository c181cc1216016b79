// The multiple-document docking application driven by messages: the top row's shares beside three document
// windows, a float and re-dock that comes back to the same place, the layout read back by the next frame,
// and bars floated inside the main window placed at cascading places, above the documents.
#include "DockAppMdi.h"
#include "DockAppDocuments.h"
#include "DockAppIds.h"
#include "DockAppMdiMenus.h"
#include "DockAppTestSupport.h"

#include "platform/display/DisplayBackend.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "toolkit/bars/SECDockContext.h"
#include "toolkit/menus/SECMDIMenuBar.h"

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

namespace dockapp {
namespace {

class DockAppMdiTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_app.WriteProfileInt(u"DockApp MDI Layout-Summary", u"Bars", 0); // no saved layout: the default
        Open();
    }
    void TearDown() override {
        if (m_frame) {
            m_frame->DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        fwtest::FrameworkTest::TearDown();
    }
    void Open() {
        m_frame = OpenDockAppMdiFrame();
        ASSERT_NE(m_frame, nullptr);
        m_app.m_pMainWnd = m_frame;
    }
    void CloseAndReopen() {
        m_frame->SendMessageW(WM_CLOSE);
        fwtest::DrainQueue();
        Open();
    }
    // The posted messages handled and the idle time's layouts and titles brought up to date.
    void Settle() {
        fwtest::DrainQueue();
        for (LONG count = 0; m_app.OnIdle(count) && count < 10; ++count) {
        }
    }
    std::u16string Title() {
        CString text;
        m_frame->GetWindowTextW(text);
        return std::u16string(text.GetString());
    }
    // How many pixels of the frame's caption (its icon cell aside) show a plain caption's colour, which the
    // active gradient never does.
    int PlainCaptionPixels() {
        CRect caption = SECCaptionPainter::CaptionRectOf(m_frame);
        caption.left += ::GetSystemMetrics(SM_CXSIZE);
        CRect window;
        m_frame->GetWindowRect(&window);
        CPoint client(0, 0);
        m_frame->ClientToScreen(&client);
        caption.OffsetRect(window.TopLeft() - client);
        int n = 0;
        for (int y = caption.top; y < caption.bottom; ++y) {
            for (int x = caption.left; x < caption.right; ++x) {
                const COLORREF c = ::DisplayGetPixel(m_frame->m_hWnd, x, y);
                n += c == ::GetSysColor(COLOR_ACTIVECAPTION) || c == ::GetSysColor(COLOR_INACTIVECAPTION);
            }
        }
        return n;
    }
    CRect MdiClientArea() {
        CRect r;
        ::GetWindowRect(m_frame->m_hWndMDIClient, &r);
        m_frame->ScreenToClient(&r);
        return r;
    }

    CWinApp m_app{u"DockApp"};
    DockAppMdiFrame* m_frame = nullptr;
};

TEST_F(DockAppMdiTest, PanelsShareTheTopRowAboveTheDocumentsAndTheControlsBelow) {
    ASSERT_EQ(m_frame->m_documents.size(), 3u);
    CRect client;
    m_frame->GetClientRect(&client);
    ExpectTopRowSharedFourToSix(m_frame, m_frame->m_satellites, m_frame->m_log);
    // The MDI client takes what the bars leave: below the panels, above the controls.
    CRect controls;
    m_frame->m_controls.GetWindowRect(&controls);
    m_frame->ScreenToClient(&controls);
    const CRect area = MdiClientArea();
    EXPECT_GE(area.top, InParent(m_frame->m_satellites).bottom);
    EXPECT_LE(area.bottom, controls.top);
    EXPECT_EQ(controls.right, client.Width());
    // The three documents live in the client, the last one opened active.
    for (DocumentFrame* document : m_frame->m_documents) {
        EXPECT_EQ(::GetParent(document->m_hWnd), m_frame->m_hWndMDIClient);
    }
    EXPECT_EQ(m_frame->MDIGetActive(), m_frame->m_documents.back());
}

// Between the panels 24 pixels stay for each; between the panels' row and the documents 19 pixels stay for
// each side.
TEST_F(DockAppMdiTest, SplitterDragsStopAtTheLimits) {
    ExpectInRowSplitterDragsStopAtTheLimits(m_frame, m_frame->m_satellites, m_frame->m_log);
    const CRect area = MdiClientArea();
    DragTopSplitter(m_frame, FALSE, CPoint(0, 5000));
    EXPECT_EQ(MdiClientArea().Height(), SECDockBar::kMinRowThickness);
    EXPECT_EQ(MdiClientArea().bottom, area.bottom);
    EXPECT_EQ(InParent(m_frame->m_log).Height(), InParent(m_frame->m_satellites).Height());
    DragTopSplitter(m_frame, FALSE, CPoint(0, -5000));
    EXPECT_EQ(InParent(m_frame->m_satellites).Height(), SECDockBar::kMinRowThickness);
    EXPECT_EQ(InParent(m_frame->m_log).Height(), SECDockBar::kMinRowThickness);
    DragTopSplitter(m_frame, FALSE, CPoint(0, 50));
    EXPECT_EQ(InParent(m_frame->m_satellites).Height(), SECDockBar::kMinRowThickness + 50);
}

TEST_F(DockAppMdiTest, DoubleClicksFloatABarAndDockItBackWhereItWas) {
    const CRect areaBefore = MdiClientArea();
    ExpectDoubleClicksFloatAndDockBack(m_frame, m_frame->m_log, m_frame->m_satellites);
    EXPECT_EQ(MdiClientArea(), areaBefore);
}

TEST_F(DockAppMdiTest, TheNextFrameOpensWithTheLayoutTheLastOneClosedWith) {
    m_frame->FloatControlBarEx(&m_frame->m_controls, 520, 330);
    m_frame->DockControlBarAtRowColEx(&m_frame->m_log, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 180);
    m_frame->RecalcLayout();
    const CRect satellites = InParent(m_frame->m_satellites);
    const CRect log = InParent(m_frame->m_log);
    CRect floating;
    m_frame->m_controls.GetParentFrame()->GetWindowRect(&floating);
    CloseAndReopen();

    EXPECT_EQ(m_frame->m_log.m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_EQ(InParent(m_frame->m_satellites), satellites);
    EXPECT_EQ(InParent(m_frame->m_log), log);
    ASSERT_TRUE(m_frame->m_controls.IsFloating());
    CRect back;
    m_frame->m_controls.GetParentFrame()->GetWindowRect(&back);
    EXPECT_EQ(back, floating);
}

// The log's context menu, opened at the log and closed by the keys given (typed before it opens).
void OpenLogMenu(PanelBar& log, std::initializer_list<UINT> keys) {
    for (UINT vk : keys) {
        DisplayInjectKey(vk, 0, TRUE, FALSE);
        DisplayInjectKey(vk, 0, FALSE, FALSE);
    }
    CRect r;
    log.GetWindowRect(&r);
    log.SendMessageW(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(log.m_hWnd),
                     MAKELPARAM(r.left + 30, r.top + 30));
    fwtest::DrainQueue();
}

// The log's "Float In Main Window", its context menu's last item.
void ChooseFloatInMainWindow(PanelBar& log) {
    OpenLogMenu(log, {VK_UP, VK_RETURN});
}

// What the log's context menu showed for an item, or -1 when it was not there.
int LastMenuState(const PanelBar& log, UINT nID) {
    for (const PanelBar::MenuItem& item : log.m_lastContextMenu) {
        if (item.nID == nID) {
            return static_cast<int>(item.nState);
        }
    }
    return -1;
}

// Each item of a pane's context menu has an access key of its own, and typing it chooses the item.
TEST_F(DockAppMdiTest, EachItemOfAPanesContextMenuHasAnAccessKeyOfItsOwn) {
    PanelBar& log = m_frame->m_log;
    OpenLogMenu(log, {VK_ESCAPE});
    std::set<char16_t> keys;
    for (const PanelBar::MenuItem& item : log.m_lastContextMenu) {
        if (item.nID == 0) {
            continue; // a separator
        }
        const std::u16string text(item.strText);
        const std::string shown(text.begin(), text.end());
        const std::size_t amp = text.find(u'&');
        ASSERT_TRUE(amp != std::u16string::npos && amp + 1 < text.size()) << "no access key: " << shown;
        EXPECT_TRUE(keys.insert(static_cast<char16_t>(std::towupper(text[amp + 1]))).second)
            << "an access key taken twice: " << shown;
    }
    EXPECT_EQ(keys.size(), 4u) << "Allow Docking, Hide, Customize and Float In Main Window";

    OpenLogMenu(log, {'F'});
    EXPECT_TRUE(log.IsMDIFloating()) << "F chooses Float In Main Window";
    OpenLogMenu(log, {'H'});
    EXPECT_FALSE(log.IsWindowVisible()) << "H chooses Hide";
}

// The log floats inside the main window by its context menu's command, and its menu says so; the command
// takes it back to its share of the top row, and floating there it comes back after a restart, shown or
// closed as it was.
TEST_F(DockAppMdiTest, TheLogFloatsInsideTheMainWindowByItsMenuCommandAndComesBackThere) {
    PanelBar& log = m_frame->m_log;
    const CRect docked = InParent(log);
    OpenLogMenu(log, {VK_ESCAPE});
    ASSERT_EQ(LastMenuState(log, ID_SEC_MDIFLOAT), 0);
    EXPECT_EQ(LastMenuState(log, ID_SEC_ALLOWDOCKING), static_cast<int>(MF_CHECKED));
    EXPECT_EQ(log.m_lastContextMenu.back().strText, u"&Float In Main Window");
    EXPECT_NE(LastMenuState(log, ID_DOCK_CUSTOMIZE_SHEET), -1) << "the sheet is offered still";

    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    CFrameWnd* host = log.GetParentFrame();
    EXPECT_EQ(::GetParent(host->m_hWnd), m_frame->m_hWndMDIClient);
    // Active and drawn above the documents, which the place it takes lies under.
    EXPECT_EQ(m_frame->MDIGetActive(), host);
    m_frame->UpdateWindow();
    fwtest::DrainQueue();
    CRect inside;
    log.GetClientRect(&inside);
    EXPECT_EQ(::DisplayGetPixel(log.m_hWnd, inside.CenterPoint().x, inside.CenterPoint().y), log.m_colour);
    CRect place;
    host->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.TopLeft(), CPoint(30, 30)) << "the first cascade place: it never floated";
    EXPECT_EQ(InParent(m_frame->m_satellites).right, InParent(m_frame->m_controls).right)
        << "Satellites fills the top row alone";
    OpenLogMenu(log, {VK_ESCAPE});
    EXPECT_EQ(LastMenuState(log, ID_SEC_MDIFLOAT), static_cast<int>(MF_CHECKED)) << "it says so";
    EXPECT_TRUE(LastMenuState(log, ID_SEC_ALLOWDOCKING) & MF_GRAYED);

    ChooseFloatInMainWindow(log);
    ASSERT_FALSE(log.IsMDIFloating());
    ASSERT_FALSE(log.IsFloating());
    m_frame->RecalcLayout();
    EXPECT_EQ(InParent(log), docked);
    ExpectTopRowSharedFourToSix(m_frame, m_frame->m_satellites, log);

    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    log.GetParentFrame()->SetWindowPos(nullptr, 120, 80, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    CloseAndReopen();
    PanelBar& back = m_frame->m_log;
    ASSERT_TRUE(back.IsMDIFloating());
    // In sight, though the layout was read before the main window showed, and in front of the documents,
    // opened after it was read, active as it was.
    EXPECT_TRUE(back.IsWindowVisible());
    Settle();
    EXPECT_EQ(::GetWindow(m_frame->m_hWndMDIClient, GW_CHILD), back.GetParentFrame()->m_hWnd);
    EXPECT_EQ(m_frame->MDIGetActive(), back.GetParentFrame());
    back.GetParentFrame()->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.TopLeft(), CPoint(120, 80));
    // Closed there, it comes back closed, and the View menu's command shows it.
    back.GetParentFrame()->SendMessageW(WM_CLOSE);
    CloseAndReopen();
    PanelBar& closed = m_frame->m_log;
    ASSERT_TRUE(closed.IsMDIFloating());
    EXPECT_FALSE(closed.GetParentFrame()->IsWindowVisible());
    // Its hidden host, made before the documents, holds none of their places: the first takes the first.
    m_frame->m_documents.front()->GetWindowRect(&place);
    ::MapWindowPoints(nullptr, m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&place), 2);
    EXPECT_EQ(place.TopLeft(), CPoint(0, 0));
    m_frame->SendMessageW(WM_COMMAND, ID_BAR_LOG);
    EXPECT_TRUE(closed.IsWindowVisible());
    EXPECT_EQ(m_frame->MDIGetActive(), closed.GetParentFrame());
    ChooseFloatInMainWindow(closed);
    ASSERT_FALSE(closed.IsFloating()) << "back to its dock bar, where it came from";
    m_frame->RecalcLayout();
    ExpectTopRowSharedFourToSix(m_frame, m_frame->m_satellites, closed);
}

// Clicked while it floats inside the main window, the log's host is the active document window; going back,
// the host goes and the next window becomes active, which lays the frame out while the log is on its way
// into the row: the log still gets its own share back, and Satellites its own.
TEST_F(DockAppMdiTest, TheLogActiveInsideTheMainWindowGoesBackToItsShareOfTheRow) {
    PanelBar& log = m_frame->m_log;
    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    m_frame->MDIActivate(log.GetParentFrame());
    ASSERT_EQ(m_frame->MDIGetActive(), log.GetParentFrame());
    ChooseFloatInMainWindow(log);
    ASSERT_FALSE(log.IsFloating());
    EXPECT_NE(m_frame->MDIGetActive(), nullptr);
    m_frame->RecalcLayout();
    ExpectTopRowSharedFourToSix(m_frame, m_frame->m_satellites, log);
}

// A double-click on the caption of the log's host, clicked as a user does, maximises the host as a document
// window's does; the log stays in it.
TEST_F(DockAppMdiTest, ADoubleClickOnTheCaptionOfTheLogInsideTheMainWindowMaximisesIt) {
    DisplayUseTestClock(50000); // the two clicks a double-click however busy the machine
    PanelBar& log = m_frame->m_log;
    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    const HWND host = log.GetParentFrame()->m_hWnd;
    CRect window;
    ::GetWindowRect(host, &window);
    const CPoint caption(window.left + 40,
                         window.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2);
    ASSERT_EQ(::SendMessageW(host, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP}) {
        DisplayInjectMouse(message, caption);
    }
    Settle();
    DisplayUseRealClock();
    EXPECT_TRUE(log.IsMDIFloating());
    EXPECT_TRUE(::IsZoomed(host));
}

// The log's host inside the main window holds no view to move between window modes: its caption has no mode
// button and no mode menu (each did nothing), where a document's has them.
TEST_F(DockAppMdiTest, TheLogInsideTheMainWindowOffersNoWindowModes) {
    PanelBar& log = m_frame->m_log;
    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    auto* host = dynamic_cast<SECMDIChildWnd*>(log.GetParentFrame());
    ASSERT_NE(host, nullptr);
    ASSERT_FALSE(m_frame->m_documents.empty());
    for (const int filter : {SEC_FILTER_MODE_BUTTON, SEC_FILTER_CAPTION_DBLCLK, SEC_FILTER_CONTEXT_MENU}) {
        EXPECT_FALSE(host->m_filters.IsEnabled(filter)) << filter;
        EXPECT_TRUE(m_frame->m_documents.front()->m_filters.IsEnabled(filter)) << filter;
    }
}

// With no document open the log floated inside the main window is the only window there: closed, it leaves
// none active (the caption without its name, the frame's own menu, the keys the frame's), and View > Log
// brings it back active.
TEST_F(DockAppMdiTest, TheLogClosedAsTheOnlyWindowInsideTheMainWindowLeavesNoneActive) {
    DocumentTemplate()->CloseAllDocuments(FALSE);
    fwtest::DrainQueue();
    ASSERT_TRUE(m_frame->m_documents.empty());
    PanelBar& log = m_frame->m_log;
    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    CFrameWnd* host = log.GetParentFrame();
    ASSERT_EQ(m_frame->MDIGetActive(), host);
    EXPECT_EQ(Title(), u"Log - Docking MDI");

    host->SendMessageW(WM_SYSCOMMAND, SC_CLOSE); // its close box
    fwtest::DrainQueue();
    ASSERT_FALSE(host->IsWindowVisible());
    EXPECT_EQ(m_frame->MDIGetActive(), nullptr);
    EXPECT_EQ(Title(), u"Docking MDI");
    EXPECT_EQ(m_frame->GetMenuBar()->m_nMenuShown, kMdiFrameMenuId);
    const HWND focus = ::GetFocus();
    EXPECT_FALSE(focus == host->m_hWnd || ::IsChild(host->m_hWnd, focus)) << "keys go to the frame";

    m_frame->SendMessageW(WM_COMMAND, ID_BAR_LOG);
    EXPECT_TRUE(log.IsWindowVisible());
    EXPECT_EQ(m_frame->MDIGetActive(), host);
    EXPECT_EQ(Title(), u"Log - Docking MDI");
}

// Floated inside the main window while a document is maximised, the log comes up maximised in its place, the
// caption still the gradient, naming it; closed, it is restored before it hides (shown again it is not
// maximised), and the document below it comes back restored too.
TEST_F(DockAppMdiTest, TheLogFloatedInsideTheMainWindowOverAMaximisedDocumentTakesItsPlace) {
    m_frame->SetActiveWindow();
    ASSERT_TRUE(m_frame->m_caption.m_bActive);
    DocumentFrame* document = m_frame->m_documents.back();
    m_frame->MDIMaximize(document);
    PanelBar& log = m_frame->m_log;
    ChooseFloatInMainWindow(log);
    ASSERT_TRUE(log.IsMDIFloating());
    Settle();
    CFrameWnd* host = log.GetParentFrame();
    BOOL maximized = FALSE;
    EXPECT_EQ(m_frame->MDIGetActive(&maximized), host);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(Title(), u"Docking MDI - [Log]");
    EXPECT_EQ(PlainCaptionPixels(), 0);

    m_frame->SendMessageW(WM_COMMAND, SC_CLOSE); // the close button at the menu bar's end
    Settle();
    ASSERT_FALSE(host->IsWindowVisible());
    EXPECT_FALSE(host->IsZoomed());
    EXPECT_EQ(m_frame->MDIGetActive(&maximized), document);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(Title(), u"Log file - Docking MDI");
    EXPECT_EQ(PlainCaptionPixels(), 0);
}

// Bars floated inside the main window without a place cascade from (30, 30) by (20, 23): a bar taken back
// and floated again is the fourth host, at (90, 99). Closing a host hides its bar.
TEST_F(DockAppMdiTest, BarsFloatedInsideTheMainWindowCascade) {
    auto hostOf = [](CControlBar& bar) { return dynamic_cast<SECMDIFloatHost*>(bar.GetParentFrame()); };
    auto placeOf = [this](CWnd* host) {
        CRect r;
        host->GetWindowRect(&r);
        ::ScreenToClient(m_frame->m_hWndMDIClient, reinterpret_cast<POINT*>(&r));
        return r.TopLeft();
    };
    CControlBar* bars[] = {&m_frame->m_satellites, &m_frame->m_log, &m_frame->m_controls};
    const CPoint expected[] = {{30, 30}, {50, 53}, {70, 76}};
    for (int i = 0; i < 3; ++i) {
        m_frame->FloatControlBarInMDIChild(bars[i], -1, -1);
        SECMDIFloatHost* host = hostOf(*bars[i]);
        ASSERT_NE(host, nullptr) << i;
        EXPECT_EQ(::GetParent(host->HostWindow()->m_hWnd), m_frame->m_hWndMDIClient);
        EXPECT_EQ(placeOf(host->HostWindow()), expected[i]) << i;
    }
    m_frame->DockControlBarAtRowColEx(&m_frame->m_satellites, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 110);
    ASSERT_EQ(hostOf(m_frame->m_satellites), nullptr);
    m_frame->FloatControlBarInMDIChild(&m_frame->m_satellites, -1, -1);
    SECMDIFloatHost* fourth = hostOf(m_frame->m_satellites);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(placeOf(fourth->HostWindow()), CPoint(90, 99));

    fourth->HostWindow()->SendMessageW(WM_CLOSE);
    EXPECT_FALSE(m_frame->m_satellites.IsWindowVisible());
    EXPECT_FALSE(fourth->HostWindow()->IsWindowVisible());
}

} // namespace
} // namespace dockapp

namespace dockapp {
namespace {

// As a workbook each document has a tab below the client, 90 wide at most, and a click on one activates its
// document.
TEST_F(DockAppMdiTest, AsAWorkbookEachDocumentHasATabThatActivatesIt) {
    m_frame->ShowAsWorkbook();
    ASSERT_EQ(m_frame->m_sheets.size(), 3u);
    EXPECT_EQ(m_frame->m_nTabWidth, 90);
    const CRect area = MdiClientArea();
    CRect controls;
    m_frame->m_controls.GetWindowRect(&controls);
    m_frame->ScreenToClient(&controls);
    EXPECT_LE(area.bottom + 4 + m_frame->m_nTabHeight, controls.top);
    DocumentFrame* first = m_frame->m_documents.front();
    const CPoint onFirst(area.left + 20, area.bottom + 12);
    m_frame->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(onFirst.x, onFirst.y));
    m_frame->SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(onFirst.x, onFirst.y));
    EXPECT_EQ(m_frame->MDIGetActive(), first);
    // A closed document takes its tab with it.
    first->SendMessageW(WM_CLOSE);
    fwtest::DrainQueue();
    ASSERT_EQ(m_frame->m_sheets.size(), 2u);
    EXPECT_EQ(m_frame->m_sheets.front()->m_nIndex, 0);
}

// As a workbook the tab of the document shown is raised; while the docked pane holds the active caption no
// tab is raised, and the strip is drawn so.
TEST_F(DockAppMdiTest, AsAWorkbookNoTabIsRaisedWhileThePaneIsActive) {
    m_frame->ShowAsWorkbook();
    const auto strip = [&]() {
        m_frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        fwtest::DrainQueue();
        const CRect area = MdiClientArea();
        std::vector<COLORREF> pixels;
        for (int y = area.bottom; y < area.bottom + m_frame->m_nTabHeight + 6; ++y) {
            for (int x = area.left; x < area.left + 3 * m_frame->m_nTabWidth + 8; ++x) {
                pixels.push_back(::DisplayGetPixel(m_frame->m_hWnd, x, y));
            }
        }
        return pixels;
    };
    // The depth of each document's tab: a raised one reaches further down.
    const auto depths = [&]() {
        std::vector<int> out;
        for (DocumentFrame* document : m_frame->m_documents) {
            out.push_back(m_frame->GetTabPolygon(document)[2].y);
        }
        return out;
    };
    for (DocumentFrame* shown : {m_frame->m_documents.back(), m_frame->m_documents.front()}) {
        shown->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                            MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        ASSERT_EQ(m_frame->MDIGetActive(), shown);
        const std::vector<int> raised = depths();
        EXPECT_EQ(std::count(raised.begin(), raised.end(), *std::max_element(raised.begin(), raised.end())), 1);
        EXPECT_EQ(m_frame->GetTabPolygon(shown)[2].y, *std::max_element(raised.begin(), raised.end()));
        const std::vector<COLORREF> before = strip();
        m_frame->m_pProperties->SendMessageW(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_frame->m_hWnd),
                                             MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        ASSERT_EQ(m_frame->GetActiveDockableFrame(), m_frame->m_pProperties);
        const std::vector<int> none = depths();
        EXPECT_EQ(std::count(none.begin(), none.end(), none.front()), static_cast<long>(none.size()));
        EXPECT_LT(none.front(), *std::max_element(raised.begin(), raised.end()));
        EXPECT_FALSE(strip() == before) << "the strip still shows a raised tab";
    }
}

} // namespace
} // namespace dockapp
