// The docking test application driven by messages: the top row's shares, a splitter drag held by its
// limits, a float and re-dock by double-clicks that come back to the same place, and the layout read back
// by the next frame.
#include "DockApp.h"
#include "DockAppIds.h"
#include "DockAppTestSupport.h"

#include "platform/display/DisplayBackend.h"
#include "platform/framework/FrameworkTestSupport.h"

#include <string>
#include <utility>
#include <vector>

namespace dockapp {
namespace {

class DockAppTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        m_app.WriteProfileInt(u"DockApp Layout-Summary", u"Bars", 0); // no saved layout: the default
        m_app.WriteProfileInt(u"DockApp-ToolBars", u"Count", 0);
        OpenFrame();
    }
    // The frame closed as by its close box (which saves the layout), and the next one opened.
    void CloseFrame() {
        m_frame->SendMessageW(WM_CLOSE);
        fwtest::DrainQueue();
    }
    void OpenFrame() {
        m_frame = OpenDockAppFrame();
        ASSERT_NE(m_frame, nullptr);
        m_app.m_pMainWnd = m_frame;
    }
    void TearDown() override {
        if (m_frame) {
            m_frame->DestroyWindow();
        }
        m_app.m_pMainWnd = nullptr;
        fwtest::FrameworkTest::TearDown();
    }
    CWinApp m_app{u"DockApp"};
    DockAppFrame* m_frame = nullptr;
};

TEST_F(DockAppTest, TopRowIsSharedFourToSixAndSplitterDragsStopAtTheLimits) {
    CRect client;
    m_frame->GetClientRect(&client);
    ExpectTopRowSharedFourToSix(m_frame, m_frame->m_satellites, m_frame->m_log);
    // The dialog bar spans the bottom below the view, as high as its dialog, without the caption.
    CRect controls;
    m_frame->m_controls.GetWindowRect(&controls);
    CRect view;
    m_frame->m_view.GetWindowRect(&view);
    EXPECT_GE(controls.top, view.bottom);
    EXPECT_EQ(controls.Width(), client.Width() + 2) << "from under the frame's edge";
    EXPECT_EQ(controls.Height(), m_frame->m_controls.m_sizeDefault.cy);
    EXPECT_FALSE(m_frame->m_controls.GetStyle() & WS_CAPTION);
    EXPECT_NE(m_frame->m_controls.GetDlgItem(IDC_DOCK_CONNECT), nullptr);

    ExpectInRowSplitterDragsStopAtTheLimits(m_frame, m_frame->m_satellites, m_frame->m_log);
}

// View names the panels as their captions do and checks each while it shows; choosing one hides or shows it.
TEST_F(DockAppTest, TheViewMenuShowsAndHidesThePanelsWithCheckMarks) {
    HMENU view = ::GetSubMenu(m_frame->m_hMenu, 1);
    ASSERT_NE(view, nullptr);
    // The names as made (the menu's bitmap feature takes the items over once the menu opens).
    for (auto [id, name] : {std::pair{ID_BAR_SATELLITES, u"&Satellites"}, std::pair{ID_BAR_LOG, u"&Log"}}) {
        char16_t text[32] = {};
        ::GetMenuStringW(view, id, text, 32, MF_BYCOMMAND);
        EXPECT_EQ(std::u16string(text), std::u16string(name));
    }
    auto checked = [&](UINT id) {
        m_frame->SendMessageW(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(view), 1);
        return (::GetMenuState(view, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    for (auto [id, panel] :
         {std::pair{ID_BAR_SATELLITES, &m_frame->m_satellites}, std::pair{ID_BAR_LOG, &m_frame->m_log}}) {
        EXPECT_TRUE(checked(id)) << id;
        m_frame->SendMessageW(WM_COMMAND, id);
        EXPECT_FALSE(panel->IsWindowVisible()) << id;
        EXPECT_FALSE(checked(id)) << id;
        m_frame->SendMessageW(WM_COMMAND, id);
        EXPECT_TRUE(panel->IsWindowVisible()) << id;
        EXPECT_TRUE(checked(id)) << id;
    }
}

// The toolbars' row hidden from above the panels moves them up without changing their size: they are drawn
// where they went, not left showing the toolbars' pixels.
TEST_F(DockAppTest, PanelsMovedUpByAHiddenToolBarRowAreDrawnWhereTheyWent) {
    m_frame->UpdateWindow();
    fwtest::DrainQueue();
    CRect before;
    m_frame->m_satellites.GetWindowRect(&before);
    for (UINT id : {ID_BAR_STANDARD, ID_BAR_RECEIVER}) {
        m_frame->ShowControlBar(m_frame->m_pManager->FindToolBar(id), FALSE, FALSE);
    }
    m_frame->RecalcLayout();
    m_frame->UpdateWindow();
    fwtest::DrainQueue();
    CRect after;
    m_frame->m_satellites.GetWindowRect(&after);
    ASSERT_LT(after.top, before.top);
    EXPECT_EQ(after.Size(), before.Size());
    for (PanelBar* panel : {&m_frame->m_satellites, &m_frame->m_log}) {
        CRect inside;
        panel->GetClientRect(&inside);
        panel->CalcInsideRect(inside, TRUE);
        // Below its title, where a toolbar's buttons were before.
        EXPECT_EQ(::DisplayGetPixel(panel->m_hWnd, inside.right - 4, inside.top + 2), panel->m_colour);
    }
}

// A docked panel shows its gripper beside its inside (above it on a side) with the close button in sight,
// not under the panel's colour; a click on that button hides the panel.
TEST_F(DockAppTest, ADockedPanelsGripperAndCloseButtonShowAndTheButtonHidesIt) {
    for (UINT dock : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT}) {
        SCOPED_TRACE(dock);
        PanelBar& panel = m_frame->m_satellites;
        m_frame->ShowControlBar(&panel, TRUE, FALSE);
        m_frame->DockControlBar(&panel, dock);
        m_frame->RecalcLayout();
        m_frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
        fwtest::DrainQueue();
        const BOOL horz = dock == AFX_IDW_DOCKBAR_TOP;
        ASSERT_EQ((panel.GetBarStyle() & CBRS_ORIENT_HORZ) != 0, horz);
        const CRect close = panel.m_rcClose;
        ASSERT_FALSE(close.IsRectEmpty());
        CRect inside;
        panel.GetClientRect(&inside);
        panel.CalcInsideRect(inside, horz, !horz);
        EXPECT_TRUE(horz ? close.right <= inside.left : close.bottom <= inside.top);
        int dark = 0;
        int covered = 0;
        for (int y = close.top; y < close.bottom; ++y) {
            for (int x = close.left; x < close.right; ++x) {
                const COLORREF c = ::DisplayGetPixel(panel.m_hWnd, x, y);
                dark += GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
                covered += c == panel.m_colour;
            }
        }
        EXPECT_GT(dark, 4) << "the button's cross";
        EXPECT_EQ(covered, 0);
        const CPoint at = close.CenterPoint();
        panel.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        panel.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        fwtest::DrainQueue();
        EXPECT_FALSE(panel.IsWindowVisible());
    }
}

TEST_F(DockAppTest, DoubleClicksFloatABarAndDockItBackWhereItWas) {
    ExpectDoubleClicksFloatAndDockBack(m_frame, m_frame->m_log, m_frame->m_satellites);
}

TEST_F(DockAppTest, TheNextFrameOpensWithTheLayoutTheLastOneClosedWith) {
    DragTopSplitter(m_frame, TRUE, CPoint(70, 0));
    m_frame->FloatControlBarEx(&m_frame->m_controls, 520, 330);
    m_frame->RecalcLayout();
    const CRect satellites = InParent(m_frame->m_satellites);
    const CRect log = InParent(m_frame->m_log);
    CRect floating;
    m_frame->m_controls.GetParentFrame()->GetWindowRect(&floating);
    CloseFrame();

    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    EXPECT_EQ(InParent(m_frame->m_satellites), satellites);
    EXPECT_EQ(InParent(m_frame->m_log), log);
    ASSERT_TRUE(m_frame->m_controls.IsFloating());
    CRect back;
    m_frame->m_controls.GetParentFrame()->GetWindowRect(&back);
    EXPECT_EQ(back.TopLeft(), floating.TopLeft());
    EXPECT_EQ(back.Size(), floating.Size())
        << back.Width() << "x" << back.Height() << " " << floating.Width() << "x" << floating.Height();

    // A damaged saved layout is passed over: the default one shows.
    CloseFrame();
    m_app.WriteProfileString(u"DockApp Layout-Summary", u"Bars", u"");
    m_app.WriteProfileInt(u"DockApp Layout-Summary", u"Bars", 99);
    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    EXPECT_FALSE(m_frame->m_controls.IsFloating());
    EXPECT_EQ(m_frame->m_controls.m_pDockBar, m_frame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
}

// The program's frame (one with a placement section) comes back where and as it was closed: at its first
// start where it was made, then moved and sized, maximised (restoring to that place), and normal again.
TEST_F(DockAppTest, TheProgramsFrameComesBackWhereAndAsItWasClosed) {
    m_app.WriteProfileString(kPlacementName, u"Rect", u"");
    m_app.WriteProfileInt(kPlacementName, u"max", 0);
    CloseFrame();
    const auto reopen = [&] {
        m_frame = OpenDockAppFrame(CPoint(40, 40), kPlacementName);
        m_app.m_pMainWnd = m_frame;
        return m_frame != nullptr;
    };
    ASSERT_TRUE(reopen());
    EXPECT_EQ(OnScreen(*m_frame), CRect(CPoint(40, 40), CSize(760, 520))) << "nothing kept yet";

    const CRect moved(130, 90, 130 + 640, 90 + 450);
    m_frame->MoveWindow(&moved);
    m_frame->ShowWindow(SW_MAXIMIZE);
    CloseFrame();
    ASSERT_TRUE(reopen());
    EXPECT_TRUE(m_frame->IsZoomed());
    m_frame->ShowWindow(SW_RESTORE);
    EXPECT_EQ(OnScreen(*m_frame), moved) << "restored to the place it had before it was maximised";

    CloseFrame();
    ASSERT_TRUE(reopen());
    EXPECT_FALSE(m_frame->IsZoomed());
    EXPECT_EQ(OnScreen(*m_frame), moved);
}

// The menu command opens the toolbar list; a toolbar hidden there and a button taken off the other come back
// at the next start, above the panels, with the menu bar still showing its menus.
TEST_F(DockAppTest, CustomisedToolBarsComeBackAtTheNextStart) {
    SECToolBarManager& manager = *m_frame->m_pManager;
    SECCustomToolBar* standard = manager.FindToolBar(ID_BAR_STANDARD);
    SECCustomToolBar* receiver = manager.FindToolBar(ID_BAR_RECEIVER);
    ASSERT_TRUE(standard && receiver);
    EXPECT_EQ(InParent(*standard).top, InParent(*receiver).top) << "the toolbars share a row";
    EXPECT_LT(InParent(*m_frame->m_pMenuBar).bottom, InParent(*standard).bottom);
    EXPECT_LE(InParent(*standard).bottom, InParent(m_frame->m_satellites).top);

    // The frame's prompts (the idle one after each command) go to its message bar, not into a toolbar.
    m_frame->SendMessageW(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    m_frame->SendMessageW(WM_COMMAND, ID_DOCK_CUSTOMIZE);
    ASSERT_TRUE(m_frame->m_pCustomize && m_frame->m_pCustomize->IsWindowVisible());
    EXPECT_TRUE(manager.IsCustomizing());
    SECToolBarListLogic& list = *m_frame->m_pCustomize->m_pLogic;
    std::vector<std::u16string> names;
    for (int i = 0; i < list.m_list.GetCount(); ++i) {
        CString item;
        list.m_list.GetText(i, item);
        names.emplace_back(static_cast<LPCTSTR>(item));
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Standard", u"Receiver", u"Menu Bar"}));
    list.m_list.SetCheck(list.FindItemById(ID_BAR_RECEIVER), 0); // as a click on its box does
    list.ToggleVisible(list.FindItemById(ID_BAR_RECEIVER));
    m_frame->m_pCustomize->SendMessageW(WM_COMMAND, IDOK);
    EXPECT_FALSE(manager.IsCustomizing());
    EXPECT_FALSE(receiver->IsWindowVisible());
    standard->RemoveButton(2); // Save
    const int menus = m_frame->m_pMenuBar->GetBtnCount();
    CloseFrame();

    ASSERT_NO_FATAL_FAILURE(OpenFrame());
    standard = m_frame->m_pManager->FindToolBar(ID_BAR_STANDARD);
    receiver = m_frame->m_pManager->FindToolBar(ID_BAR_RECEIVER);
    ASSERT_TRUE(standard && receiver);
    std::vector<UINT> ids;
    for (const SECStdBtn* b : standard->m_btns) {
        ids.push_back(b->m_nID);
    }
    EXPECT_EQ(ids, (std::vector<UINT>{ID_DOCK_NEW, ID_DOCK_OPEN, 0, ID_DOCK_CONNECT}));
    EXPECT_FALSE(receiver->IsWindowVisible());
    EXPECT_TRUE(standard->IsWindowVisible());
    EXPECT_EQ(m_frame->m_pMenuBar->GetBtnCount(), menus);
    EXPECT_LE(InParent(*standard).bottom, InParent(m_frame->m_satellites).top);
}

// A floating toolbar's frame is resized from its edges (a corner counts as the edge beside it), and the
// toolbar wraps its buttons to the new shape where the frame stays: narrowed from the right it stands as a
// column, lengthened from the bottom too; also when it floats from the layout the last frame closed with.
TEST_F(DockAppTest, AFloatingToolbarWrapsItsButtonsToTheSizeItsFrameIsDraggedTo) {
    const auto post = [](CWnd* target, UINT message, CPoint screen) {
        target->ScreenToClient(&screen);
        target->PostMessageW(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                             MAKELPARAM(screen.x, screen.y));
    };
    struct Case {
        const char* what;
        UINT hit;
        CPoint move;
        bool restarted;
    };
    for (const Case& k : {Case{"narrowed from the right", HTRIGHT, {-200, 0}, false},
                          Case{"lengthened from the bottom", HTBOTTOM, {0, 200}, false},
                          Case{"narrowed from the right after a restart", HTRIGHT, {-200, 0}, true},
                          Case{"lengthened from the bottom after a restart", HTBOTTOM, {0, 200}, true}}) {
        SECCustomToolBar* standard = m_frame->m_pManager->FindToolBar(ID_BAR_STANDARD);
        ASSERT_NE(standard, nullptr);
        standard->CalcDynamicLayout(32767, LM_HORZ | LM_COMMIT); // one row
        m_frame->FloatControlBar(standard, CPoint(300, 500), CBRS_ALIGN_TOP);
        if (k.restarted) {
            CloseFrame();
            ASSERT_NO_FATAL_FAILURE(OpenFrame());
            standard = m_frame->m_pManager->FindToolBar(ID_BAR_STANDARD);
            ASSERT_NE(standard, nullptr);
            ASSERT_TRUE(standard->IsFloating()) << k.what;
        }
        CFrameWnd* floating = standard->GetParentFrame();
        ASSERT_NE(floating, m_frame) << k.what;
        floating->RecalcLayout();
        CRect before;
        floating->GetWindowRect(&before);
        ASSERT_GT(before.Width(), before.Height()) << k.what << ": a row of buttons first";
        for (const CPoint corner :
             {CPoint(before.right - 1, before.bottom - 1), CPoint(before.left, before.top)}) {
            const LRESULT hit = floating->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(corner.x, corner.y));
            EXPECT_TRUE(hit == HTLEFT || hit == HTRIGHT || hit == HTTOP || hit == HTBOTTOM)
                << k.what << ": " << hit;
        }
        const CPoint grab = k.hit == HTRIGHT ? CPoint(before.right - 2, before.CenterPoint().y)
                                             : CPoint(before.CenterPoint().x, before.bottom - 2);
        ASSERT_EQ(floating->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), LRESULT(k.hit))
            << k.what;
        // In small steps, as a hand moves, and once more where it stopped.
        for (int step = 1; step <= 10; ++step) {
            post(standard, WM_MOUSEMOVE, grab + CPoint(k.move.x * step / 10, k.move.y * step / 10));
        }
        post(standard, WM_MOUSEMOVE, grab + k.move);
        post(standard, WM_LBUTTONUP, grab + k.move);
        floating->SendMessageW(WM_NCLBUTTONDOWN, k.hit, MAKELPARAM(grab.x, grab.y));
        fwtest::DrainQueue();
        ASSERT_TRUE(standard->IsFloating()) << k.what;
        CRect after;
        standard->GetParentFrame()->GetWindowRect(&after);
        EXPECT_LT(after.Width(), before.Width()) << k.what;
        EXPECT_GT(after.Height(), before.Height()) << k.what;
        EXPECT_GT(after.Height(), after.Width()) << k.what << ": a column";
        EXPECT_EQ(after.TopLeft(), before.TopLeft()) << k.what;
        // The toolbar fills the frame it sized: nothing of the frame is left unpainted.
        CRect bar;
        standard->GetWindowRect(&bar);
        CRect inside = after;
        ::AdjustWindowRectEx(&bar, standard->GetParentFrame()->GetStyle(), FALSE,
                             standard->GetParentFrame()->GetExStyle());
        EXPECT_GE(bar.right, inside.right - 1) << k.what;
        EXPECT_GE(bar.bottom, inside.bottom - 1) << k.what;
        fwtest::DrainQueue();
    }
}

// A toolbar docked in the left column and clicked on its gripper (pressed and let go without a move) stays as
// it was: upright in the column with all its buttons, not turned into a row cut off by the column's width.
TEST_F(DockAppTest, AClickOnTheGripperOfAToolbarInAColumnLeavesItUpright) {
    SECCustomToolBar* standard = m_frame->m_pManager->FindToolBar(ID_BAR_STANDARD);
    ASSERT_NE(standard, nullptr);
    const auto post = [standard](UINT message, CPoint screen) {
        standard->ScreenToClient(&screen);
        standard->PostMessageW(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                               MAKELPARAM(screen.x, screen.y));
    };
    // Its buttons one below the other, each whole inside it.
    const auto expectUpright = [standard](const char* when) {
        CRect inside;
        standard->GetClientRect(&inside);
        EXPECT_GT(inside.Height(), inside.Width()) << when;
        int lastTop = -1;
        for (const SECStdBtn* b : standard->m_btns) {
            if (b->m_nID == 0) {
                continue; // a separator
            }
            const CRect r = b->GetRect();
            EXPECT_TRUE(r.left >= inside.left && r.right <= inside.right && r.top > lastTop)
                << when << ": button " << b->m_nID << " at " << r.left << "," << r.top;
            lastTop = r.top;
        }
    };
    // Dragged there by its gripper from the top, as a hand does.
    CRect top;
    standard->GetWindowRect(&top);
    const CPoint from(top.left + 4, top.CenterPoint().y);
    CRect client;
    m_frame->GetClientRect(&client);
    m_frame->ClientToScreen(&client);
    const CPoint to(client.left + 3, client.CenterPoint().y);
    for (int step = 1; step <= 10; ++step) {
        post(WM_MOUSEMOVE, from + CPoint((to.x - from.x) * step / 10, (to.y - from.y) * step / 10));
    }
    post(WM_LBUTTONUP, to);
    CPoint down = from;
    standard->ScreenToClient(&down);
    standard->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
    fwtest::DrainQueue();
    ASSERT_FALSE(standard->IsFloating());
    ASSERT_TRUE(standard->m_dwStyle & CBRS_ALIGN_LEFT);
    expectUpright("docked");
    CRect before;
    standard->GetWindowRect(&before);
    for (const int across : {2, before.Width() / 2, before.Width() - 3}) {
        const CPoint grip(before.left + across, before.top + 4);
        post(WM_LBUTTONUP, grip);
        CPoint pt = grip;
        standard->ScreenToClient(&pt);
        standard->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
        fwtest::DrainQueue();
        const std::string when = "clicked " + std::to_string(across) + " across";
        EXPECT_FALSE(standard->IsFloating()) << when;
        CRect after;
        standard->GetWindowRect(&after);
        EXPECT_EQ(after, before) << when;
        expectUpright(when.c_str());
    }
}

} // namespace
} // namespace dockapp
