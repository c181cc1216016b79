// Dragging and double-clicking toolkit bars: the 4-pixel threshold before a floating bar docks, Ctrl to
// keep it floating, the status-line prompts, and where a double-click floats a docked bar.
#include "DockTestSupport.h"

#include "platform/framework/AfxRes.h"
#include "toolkit/bars/SECDockContext.h"
#include "toolkit/toolbars/SECCustomToolBar.h"

#include "ScreenProbe.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace docktest {
namespace {

class DockContextTest : public DockTest {
protected:
    // Drags `bar` by a point near its top left corner to `drop` and lets go there: the outline shown last.
    static CRect DragTo(SECControlBar* bar, CPoint drop) {
        CRect r;
        bar->GetWindowRect(&r);
        const CPoint start = r.TopLeft() + CPoint(20, 10);
        PostMouse(bar, WM_MOUSEMOVE, drop);
        PostMouse(bar, WM_LBUTTONUP, drop);
        bar->m_pDockContext->StartDrag(start);
        return static_cast<SECDockContext*>(bar->m_pDockContext)->m_rectLastFeedback;
    }

    static std::string Text(const CRect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
};

TEST_F(DockContextTest, FloatingBarDocksOnlyPastTheThresholdAndNeverWithCtrl) {
    SECControlBar* bar = AddBar(u"Bar");
    m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 80);
    m_frame->RecalcLayout();
    CPoint origin(0, 0);
    m_frame->ClientToScreen(&origin);
    struct Case {
        CPoint move;
        bool ctrl;
        bool docks;
        bool ctrlBefore = false; // held since before the drag: a held modifier key sends no repeats
    };
    const Case cases[] = {
        {{2, 2}, false, false}, // |dx| + |dy| = 4
        {{-4, 0}, false, false},
        {{3, 2}, false, true},  // 5
        {{30, 0}, true, false}, // Ctrl pressed
        {{30, 0}, false, false, true},
    };
    for (const Case& k : cases) {
        // Floating over the top edge of the frame's client area, where the top dock bar catches it.
        m_frame->FloatControlBarEx(bar, origin.x + 40, origin.y);
        ASSERT_TRUE(bar->IsFloating());
        CRect r;
        bar->GetWindowRect(&r);
        // The bar's top 4 pixels above the frame's client area (its floating frame's caption higher).
        m_frame->FloatControlBarEx(bar, origin.x + 40, origin.y - (r.top - origin.y) - 4);
        bar->GetWindowRect(&r);
        m_frame->m_messages.clear();
        CPoint start = r.TopLeft() + CPoint(10, 6);
        if (k.ctrl) {
            bar->PostMessageW(WM_KEYDOWN, VK_CONTROL, 0);
        }
        BYTE saved[256] = {};
        ::GetKeyboardState(saved);
        BYTE keys[256] = {};
        std::copy_n(saved, 256, keys);
        keys[VK_CONTROL] = k.ctrlBefore ? 0x80 : 0;
        ::SetKeyboardState(keys);
        PostMouse(bar, WM_MOUSEMOVE, start + k.move);
        PostMouse(bar, WM_LBUTTONUP, start + k.move);
        bar->m_pDockContext->StartDrag(start);
        ::SetKeyboardState(saved);
        EXPECT_EQ(!bar->IsFloating(), k.docks) << k.move.x << "," << k.move.y << (k.ctrl ? " ctrl" : "")
                                          << (k.ctrlBefore ? " ctrl before" : "");
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        ASSERT_GE(m_frame->m_messages.size(), 2u);
        EXPECT_EQ(m_frame->m_messages.front(), u"Press the Ctrl key to prevent docking.");
        EXPECT_EQ(m_frame->m_messages.back(),
                  u"#" + std::u16string(1, static_cast<char16_t>(AFX_IDS_IDLEMESSAGE)));
        fwtest::DrainQueue();
    }
}

TEST_F(DockContextTest, DragShapesKeepTheMouseInsideAndEscapeChangesNothing) {
    SECControlBar* bar = AddBar(u"Bar");
    m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 90);
    m_frame->RecalcLayout();
    auto* context = static_cast<SECDockContext*>(bar->m_pDockContext);
    CRect r;
    bar->GetWindowRect(&r);
    // Grab near the bottom of a tall bar: the horizontal shapes (shorter) move down to the mouse.
    CPoint start(r.left + 5, r.bottom - 3);
    bar->PostMessageW(WM_KEYDOWN, VK_ESCAPE, 0);
    CRect before = InDockBar(bar);
    bar->m_pDockContext->StartDrag(start);
    for (const CRect& shape :
         {context->m_rectDragHorz, context->m_rectDragVert, context->m_rectFrameDragHorz}) {
        EXPECT_TRUE(shape.PtInRect(start))
            << shape.left << "," << shape.top << "," << shape.right << "," << shape.bottom;
    }
    EXPECT_EQ(context->m_rectDragHorz.bottom, start.y + SECGetToolkitMetrics().cyBorder);
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(InDockBar(bar), before);
}

// The right button ends a drag where it started; a drag asked for while another window holds the mouse does
// not start.
TEST_F(DockContextTest, TheRightButtonOrAnotherWindowsCaptureLeaveTheBarDocked) {
    SECControlBar* bar = AddBar(u"Bar");
    m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 90);
    m_frame->RecalcLayout();
    const CRect before = InDockBar(bar);
    CRect r;
    bar->GetWindowRect(&r);
    const CPoint start = r.TopLeft() + CPoint(5, 5);
    const CPoint away = start + CPoint(300, 200); // far from every dock bar: the bar would float there
    for (const bool rightButton : {true, false}) {
        SCOPED_TRACE(rightButton ? "right button" : "capture held");
        if (!rightButton) {
            m_frame->m_view.SetCapture();
        }
        PostMouse(bar, WM_MOUSEMOVE, away);
        if (rightButton) {
            PostMouse(bar, WM_RBUTTONDOWN, away);
        }
        PostMouse(bar, WM_LBUTTONUP, away);
        bar->m_pDockContext->StartDrag(start);
        EXPECT_FALSE(bar->IsFloating());
        EXPECT_EQ(InDockBar(bar), before);
        ::ReleaseCapture();
        fwtest::DrainQueue();
    }
}

TEST_F(DockContextTest, DoubleClickFloatsAtTheLastFloatingPlaceOrBesideTheDockedOne) {
    SECControlBar* bar = AddBar(u"Bar");
    m_frame->DockControlBarEx(bar, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 70);
    m_frame->RecalcLayout();
    CDockContext* context = bar->m_pDockContext;
    // Never floated where it could be seen: at the top left of its docked place.
    context->m_ptMRUFloatPos = CPoint(-1, 5);
    CRect docked;
    bar->GetWindowRect(&docked);
    context->ToggleDocking();
    ASSERT_TRUE(bar->IsFloating());
    CRect frame;
    bar->GetParentFrame()->GetWindowRect(&frame);
    EXPECT_EQ(frame.TopLeft(), docked.TopLeft());

    context->ToggleDocking();
    ASSERT_FALSE(bar->IsFloating());
    context->m_ptMRUFloatPos = CPoint(333, 222);
    bar->m_fProportion = 1.0f;
    context->ToggleDocking();
    bar->GetParentFrame()->GetWindowRect(&frame);
    EXPECT_EQ(frame.TopLeft(), CPoint(333, 222));
    // A bar that may dock nowhere stays floating.
    bar->m_dwDockStyle = 0;
    context->ToggleDocking();
    EXPECT_TRUE(bar->IsFloating());
}

// Floated from a row, by a drag or a double-click, and docked again by a double-click: the bar comes back to
// its place as wide as it was, and its neighbour too.
// A floating bar takes the dock bar its drag shape in its own orientation meets, whatever bar the mouse is
// over: a row-shaped bar dropped on a bar in the left column docks in the row dock bar its wide shape reaches.
TEST_F(DockContextTest, ABarDroppedOnAColumnDocksWhereItsShapeMeetsADockBar) {
    SECControlBar* column = AddBar(u"Column");
    SECControlBar* bottom = AddBar(u"Bottom");
    SECControlBar* moved = AddBar(u"Moved");
    const struct {
        const char* where;
        double along; // where on the column bar, from its top (0) to its bottom (1)
        UINT dock;
    } cases[] = {
        {"the lower part of the column bar", 0.85, AFX_IDW_DOCKBAR_BOTTOM},
        {"the top of the column bar", 0.05, AFX_IDW_DOCKBAR_TOP},
    };
    for (const auto& k : cases) {
        m_frame->DockControlBarEx(column, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
        m_frame->DockControlBarEx(bottom, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 60);
        // Floating far from the docks: the layout stays as it is when the bar leaves its place.
        m_frame->FloatControlBarEx(moved, 600, 40);
        m_frame->RecalcLayout();
        CRect target;
        column->GetWindowRect(&target);
        DragTo(moved, CPoint(target.CenterPoint().x, target.top + static_cast<int>(target.Height() * k.along)));
        ASSERT_FALSE(moved->IsFloating()) << k.where;
        EXPECT_EQ(moved->m_pDockBar->GetDlgCtrlID(), static_cast<int>(k.dock)) << k.where;
        fwtest::DrainQueue();
    }
}

// Over an empty dock bar, the outline of a sizing bar spans the dock bar's length where the mouse holds it
// across, and the bar lands in that dock bar.
TEST_F(DockContextTest, TheOutlineOverAnEmptyDockBarSpansItsLength) {
    SECControlBar* moved = AddBar(u"Moved");
    for (UINT dock :
         {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM}) {
        m_frame->FloatControlBarEx(moved, 600, 40);
        m_frame->RecalcLayout();
        CRect window;
        Dock(dock)->GetWindowRect(&window);
        const CPoint drop = window.CenterPoint();
        const CRect outline = DragTo(moved, drop);
        ASSERT_EQ(moved->m_pDockBar, Dock(dock)) << dock;
        const bool horz = dock == AFX_IDW_DOCKBAR_TOP || dock == AFX_IDW_DOCKBAR_BOTTOM;
        EXPECT_EQ(horz ? outline.left : outline.top, horz ? window.left : window.top) << dock << Text(outline);
        EXPECT_EQ(horz ? outline.right : outline.bottom, horz ? window.right : window.bottom) << dock;
        EXPECT_TRUE(outline.PtInRect(drop)) << dock << ": " << Text(outline);
        fwtest::DrainQueue();
    }
}

// A bar dragged off its dock bar floats one border up and left of where its outline was last shown; a
// toolbar floats on its outline.
TEST_F(DockContextTest, AFloatedBarLandsABorderUpLeftOfItsOutlineAToolbarOnIt) {
    SECControlBar* sizing = AddBar(u"Sizing");
    SECCustomToolBar toolbar;
    ASSERT_TRUE(toolbar.CreateToolBar(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8A0));
    const UINT ids[] = {100, 101};
    toolbar.SetButtons(ids, 2);
    toolbar.EnableDocking(CBRS_ALIGN_ANY);
    std::vector<CPoint> offsets;
    for (CControlBar* bar : {static_cast<CControlBar*>(sizing), static_cast<CControlBar*>(&toolbar)}) {
        m_frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
        m_frame->RecalcLayout();
        CRect r;
        bar->GetWindowRect(&r);
        CRect client;
        m_frame->GetClientRect(&client);
        m_frame->ClientToScreen(&client);
        const CPoint drop = client.CenterPoint() + CPoint(0, 40);
        CRect outline;
        ScreenProbe probe;
        bar->PostMessageW(WM_KEYDOWN, VK_CONTROL, 0); // floating wherever it is let go
        PostMouse(bar, WM_MOUSEMOVE, drop);
        probe.PostLook([&] { outline = bar->m_pDockContext->m_rectLast; });
        PostMouse(bar, WM_LBUTTONUP, drop);
        bar->m_pDockContext->StartDrag(r.TopLeft() + CPoint(8, 8));
        ASSERT_TRUE(bar->IsFloating()) << bar->GetRuntimeClass()->m_lpszClassName;
        CRect frame;
        bar->GetParentFrame()->GetWindowRect(&frame);
        offsets.push_back(frame.TopLeft() - outline.TopLeft());
    }
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    EXPECT_EQ(offsets[0], CPoint(-m.cxBorder, -m.cyBorder));
    EXPECT_EQ(offsets[1], CPoint(0, 0));
    toolbar.DestroyWindow();
}

// A fixed-shape toolbar docked in a column floats upright, its outline upright while it is dragged; with
// Shift pressed during the drag, outline and floating frame lie across.
TEST_F(DockContextTest, AColumnsToolbarFloatsUprightOrAcrossWithShift) {
    SECCustomToolBar toolbar;
    ASSERT_TRUE(toolbar.CreateToolBar(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE8A0));
    const UINT ids[] = {100, 101, 102, 103, 104, 105};
    toolbar.SetButtons(ids, 6);
    toolbar.EnableDocking(CBRS_ALIGN_ANY);
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "shift" : "no shift");
        m_frame->DockControlBar(&toolbar, AFX_IDW_DOCKBAR_LEFT);
        m_frame->RecalcLayout();
        ASSERT_TRUE(toolbar.m_dwStyle & CBRS_ALIGN_LEFT);
        CRect r;
        toolbar.GetWindowRect(&r);
        CRect client;
        m_frame->GetClientRect(&client);
        m_frame->ClientToScreen(&client);
        const CPoint drop = client.CenterPoint();
        CRect outline;
        ScreenProbe probe;
        toolbar.PostMessageW(WM_KEYDOWN, VK_CONTROL, 0); // floating wherever it is let go
        if (shift) {
            toolbar.PostMessageW(WM_KEYDOWN, VK_SHIFT, 0);
        }
        PostMouse(&toolbar, WM_MOUSEMOVE, drop);
        probe.PostLook([&] { outline = toolbar.m_pDockContext->m_rectLast; });
        PostMouse(&toolbar, WM_LBUTTONUP, drop);
        toolbar.m_pDockContext->StartDrag(r.TopLeft() + CPoint(4, 8));
        ASSERT_TRUE(toolbar.IsFloating());
        EXPECT_EQ(outline.Width() > outline.Height(), shift) << Text(outline);
        EXPECT_EQ((toolbar.m_dwStyle & CBRS_ORIENT_HORZ) != 0, shift);
        CRect frame;
        toolbar.GetParentFrame()->GetWindowRect(&frame);
        EXPECT_EQ(frame.Width() > frame.Height(), shift) << Text(frame);
        fwtest::DrainQueue();
    }
    toolbar.DestroyWindow();
}

// While a bar is dragged over a dock bar, the place it would take shows on the screen as a solid line one
// pixel wide, inverted (drawn with white).
TEST_F(DockContextTest, TheDockingPlaceShowsOnTheScreenAsAnInvertedLine) {
    SECControlBar* moved = AddBar(u"Moved");
    m_frame->FloatControlBarEx(moved, 600, 40);
    m_frame->RecalcLayout();
    CRect window;
    Dock(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&window);
    const CPoint drop = window.CenterPoint();
    CRect r;
    moved->GetWindowRect(&r);
    const CPoint start = r.TopLeft() + CPoint(20, 10);
    auto* context = static_cast<SECDockContext*>(moved->m_pDockContext);
    // Two neighbours on the top and on the left side, and one inside.
    auto points = [](const CRect& o) {
        const CPoint mid = o.CenterPoint();
        return std::vector<CPoint>{
            {mid.x, o.top}, {mid.x + 1, o.top}, {o.left, mid.y}, {o.left, mid.y + 1}, mid};
    };
    CRect outline;
    std::vector<COLORREF> during;
    std::unique_ptr<ScreenProbe::Snapshot> before;
    ScreenProbe probe;
    // The screen before the mouse reaches the dock bar (only the bar's own place is outlined there).
    probe.PostLook([&] { before = std::make_unique<ScreenProbe::Snapshot>(); });
    PostMouse(moved, WM_MOUSEMOVE, drop);
    probe.PostLook([&] {
        outline = context->m_rectLast;
        during = ScreenProbe::Pixels(points(outline));
    });
    PostMouse(moved, WM_LBUTTONUP, drop);
    context->StartDrag(start);
    ASSERT_EQ(moved->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_FALSE(outline.IsRectEmpty());
    ASSERT_TRUE(before);
    const std::vector<COLORREF> under = before->Pixels(points(outline));
    ASSERT_EQ(during.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(during[i], under[i] ^ 0xFFFFFF) << i << " on the line at " << Text(outline);
    }
    EXPECT_EQ(during[4], under[4]) << "inside the line";
}

// Dropped on a row of fixed-size bars (toolbars), a sizing bar joins it.
TEST_F(DockContextTest, ASizingBarDroppedOnARowOfToolbarsJoinsIt) {
    SECControlBar* tool = AddBar(u"Tool");
    SECControlBar* moved = AddBar(u"Moved");
    tool->m_dwExStyle |= CBRS_EX_FIXEDSIZE;
    for (UINT dock : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM}) {
        tool->m_szHorzDock = CSize(90, 30);
        // Held 10 pixels below its top, its drag shape's centre is on the toolbar's.
        moved->m_szHorzDock = CSize(200, 40);
        m_frame->DockControlBarEx(tool, dock, 0, 0, 1.0f, 30);
        m_frame->FloatControlBarEx(moved, 600, 40);
        m_frame->RecalcLayout();
        CRect target;
        tool->GetWindowRect(&target);
        DragTo(moved, CPoint(target.right + 40, target.CenterPoint().y - 10));
        ASSERT_EQ(moved->m_pDockBar, Dock(dock)) << dock;
        m_frame->RecalcLayout();
        EXPECT_EQ(InDockBar(moved).top, InDockBar(tool).top) << dock << ": not in the toolbar's row";
        fwtest::DrainQueue();
    }
}

// Dropped on the row of a bar that keeps its row to itself (the MDI menu bar), a toolbar or a panel lands in
// a new row after it.
TEST_F(DockContextTest, ABarDroppedOnAFullRowBarsRowLandsInANewRow) {
    SECControlBar* menu = AddBar(u"Menu");
    menu->m_dwExStyle |= CBRS_EX_FIXEDSIZE | CBRS_EX_FULL_ROW;
    menu->m_szHorzDock = CSize(300, 22);
    SECControlBar* tool = AddBar(u"Tool");
    tool->m_dwExStyle |= CBRS_EX_FIXEDSIZE;
    tool->m_szHorzDock = CSize(90, 26);
    SECControlBar* panel = AddBar(u"Panel");
    panel->m_szHorzDock = CSize(200, 60);
    m_frame->DockControlBarEx(menu, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 22);
    for (SECControlBar* moved : {tool, panel}) {
        m_frame->FloatControlBarEx(moved, 600, 40);
        m_frame->RecalcLayout();
        CRect row;
        menu->GetWindowRect(&row);
        // Held 10 pixels below its top, the drag shape's centre on the menu's row, past its middle.
        const CPoint drop(row.left + 150, row.CenterPoint().y + 10 - moved->m_szHorzDock.cy / 2);
        DragTo(moved, drop);
        const std::string what = moved == tool ? "toolbar" : "panel";
        ASSERT_EQ(moved->m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP)) << what;
        m_frame->RecalcLayout();
        // A row of sizing bars begins with its edge.
        EXPECT_EQ(InDockBar(moved).top, InDockBar(menu).bottom + (moved == panel ? SECDockBar::kEdgeSize : 0))
            << what << ": not in a row of its own after it";
        fwtest::DrainQueue();
    }
}

// Dropped on a docked panel, a toolbar joins the panel's column or row.
TEST_F(DockContextTest, AToolbarDroppedOnAPanelJoinsItsRow) {
    SECControlBar* panel = AddBar(u"Panel");
    SECControlBar* tool = AddBar(u"Tool");
    tool->m_dwExStyle |= CBRS_EX_FIXEDSIZE;
    for (UINT dock :
         {AFX_IDW_DOCKBAR_RIGHT, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM}) {
        for (bool floating : {true, false}) {
            const bool column = dock == AFX_IDW_DOCKBAR_LEFT || dock == AFX_IDW_DOCKBAR_RIGHT;
            tool->m_szHorzDock = CSize(90, 24);
            tool->m_szVertDock = CSize(24, 90);
            m_frame->DockControlBarEx(panel, dock, 0, 0, 1.0f, 150);
            if (floating) {
                m_frame->FloatControlBarEx(tool, 600, 40);
            } else {
                // Docked elsewhere, in a row of its own, as a toolbar stands under the menu.
                m_frame->DockControlBarEx(tool, column ? AFX_IDW_DOCKBAR_TOP : AFX_IDW_DOCKBAR_LEFT, 0, 0,
                                          1.0f, 24);
            }
            m_frame->RecalcLayout();
            CRect target;
            panel->GetWindowRect(&target);
            // Past the panel's middle along its edge, inside its half away from the view.
            const CPoint drop = column ? CPoint(target.CenterPoint().x, target.top + target.Height() * 3 / 4)
                                       : CPoint(target.left + target.Width() * 3 / 4, target.CenterPoint().y);
            DragTo(tool, drop);
            const std::string what = std::to_string(dock) + (floating ? " from floating" : " from docked");
            ASSERT_EQ(tool->m_pDockBar, Dock(dock)) << what;
            m_frame->RecalcLayout();
            EXPECT_EQ(column ? InDockBar(tool).left : InDockBar(tool).top,
                      column ? InDockBar(panel).left : InDockBar(panel).top)
                << what << ": not in the panel's row";
            fwtest::DrainQueue();
        }
    }
}

TEST_F(DockContextTest, ABarFloatedFromARowComesBackAsWide) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    for (bool drag : {true, false}) {
        m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.4f, 80);
        m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.6f, 80);
        m_frame->RecalcLayout();
        const CRect placedA = InDockBar(a);
        const CRect placedB = InDockBar(b);
        if (drag) {
            // Far below and right of the frame, where no dock bar catches it.
            CRect r;
            b->GetWindowRect(&r);
            const CPoint start = r.TopLeft() + CPoint(20, 20);
            PostMouse(b, WM_MOUSEMOVE, start + CPoint(400, 500));
            PostMouse(b, WM_LBUTTONUP, start + CPoint(400, 500));
            b->m_pDockContext->StartDrag(start);
        } else {
            b->m_pDockContext->ToggleDocking();
        }
        ASSERT_TRUE(b->IsFloating()) << (drag ? "drag" : "double-click");
        EXPECT_EQ(InDockBar(a).Width(), placedA.Width() + SECDockBar::kSplitterSize + placedB.Width());
        b->m_pDockContext->ToggleDocking();
        ASSERT_FALSE(b->IsFloating()) << (drag ? "drag" : "double-click");
        m_frame->RecalcLayout();
        EXPECT_EQ(InDockBar(a), placedA) << (drag ? "drag" : "double-click");
        EXPECT_EQ(InDockBar(b), placedB) << (drag ? "drag" : "double-click");
        fwtest::DrainQueue();
    }
}

// A floating bar dragged into a row keeps its share of the row; the bar already there gives up the rest.
TEST_F(DockContextTest, ABarDraggedIntoARowKeepsItsShare) {
    SECControlBar* there = AddBar(u"There");
    SECControlBar* moved = AddBar(u"Moved");
    m_frame->DockControlBarEx(there, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 80);
    // Held 10 pixels below its top, its drag shape's centre is on the other bar's.
    moved->m_szHorzDock = CSize(200, 40);
    m_frame->FloatControlBarEx(moved, 600, 300);
    m_frame->RecalcLayout();
    moved->m_fProportion = 0.3f;
    CRect target;
    there->GetWindowRect(&target);
    DragTo(moved, CPoint(target.right - 60, target.CenterPoint().y - 10));
    ASSERT_FALSE(moved->IsFloating());
    ASSERT_EQ(moved->m_pDockBar, there->m_pDockBar);
    m_frame->RecalcLayout();
    ASSERT_EQ(InDockBar(moved).top, InDockBar(there).top) << "one row";
    EXPECT_NEAR(moved->m_fProportion, 0.3f, 0.01f);
    EXPECT_NEAR(there->m_fProportion, 0.7f, 0.01f);
}

// A floating sizing bar resized by its frame's borders: the border's hit code, the edge that follows the
// mouse while the opposite one stays, the floating size limits, and Escape changing nothing.
TEST_F(DockContextTest, FloatingBarResizesByItsFrameBorder) {
    SECControlBar* bar = AddBar(u"Bar");
    const CSize start(200, 150);
    struct Case {
        const char* what;
        UINT hit;
        CPoint move;
        CRect change; // of the floating frame's edges: left, top, right, bottom
        bool cancel;
    };
    const auto* context = static_cast<SECDockContext*>(bar->m_pDockContext);
    const int shrinkPastMinimum = start.cx - context->m_sizeMinFloat.cx + 5;
    const Case cases[] = {
        {"right wider", HTRIGHT, {40, 0}, {0, 0, 40, 0}, false},
        {"left wider", HTLEFT, {-30, 0}, {-30, 0, 0, 0}, false},
        {"top taller", HTTOP, {0, -20}, {0, -20, 0, 0}, false},
        {"corner", HTBOTTOMRIGHT, {20, 25}, {0, 0, 20, 25}, false},
        {"corner, width past the minimum", HTBOTTOMLEFT, {shrinkPastMinimum, 10}, {0, 0, 0, 10}, false},
        {"escape", HTRIGHT, {40, 0}, {0, 0, 0, 0}, true},
    };
    for (const Case& k : cases) {
        bar->m_szFloat = start;
        m_frame->FloatControlBarEx(bar, 300, 200);
        CFrameWnd* floating = bar->GetParentFrame();
        ASSERT_NE(floating, m_frame);
        floating->RecalcLayout();
        CRect before;
        floating->GetWindowRect(&before);
        // The grab point on the border the case names.
        CPoint grab = before.CenterPoint();
        if (k.hit == HTLEFT || k.hit == HTBOTTOMLEFT) {
            grab.x = before.left + 1;
        } else if (k.hit == HTRIGHT || k.hit == HTBOTTOMRIGHT) {
            grab.x = before.right - 2;
        }
        if (k.hit == HTTOP) {
            grab.y = before.top + 1;
        } else if (k.hit == HTBOTTOMRIGHT || k.hit == HTBOTTOMLEFT) {
            grab.y = before.bottom - 2;
        }
        ASSERT_EQ(floating->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), LRESULT(k.hit))
            << k.what;
        if (k.cancel) {
            PostMouse(bar, WM_MOUSEMOVE, grab + k.move);
            bar->PostMessageW(WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            PostMouse(bar, WM_MOUSEMOVE, grab + k.move);
            PostMouse(bar, WM_LBUTTONUP, grab + k.move);
        }
        floating->SendMessageW(WM_NCLBUTTONDOWN, k.hit, MAKELPARAM(grab.x, grab.y));
        EXPECT_EQ(CWnd::GetCapture(), nullptr) << k.what;
        ASSERT_TRUE(bar->IsFloating()) << k.what;
        CRect after;
        bar->GetParentFrame()->GetWindowRect(&after);
        const CRect change(after.left - before.left, after.top - before.top, after.right - before.right,
                           after.bottom - before.bottom);
        EXPECT_EQ(change, k.change) << k.what << ": " << change.left << "," << change.top << ","
                                    << change.right << "," << change.bottom;
        EXPECT_EQ(bar->m_szFloat, start + CSize(k.change.Width(), k.change.Height())) << k.what;
        fwtest::DrainQueue();
    }
}

// Resized again and again by its right or bottom edge, a floating bar's frame keeps its top-left corner:
// a sizing bar, a toolbar and a flat toolbar alike.
TEST_F(DockContextTest, AFloatingBarsFrameStaysPutThroughRepeatedResizes) {
    SECControlBar* sizing = AddBar(u"Sizing");
    SECCustomToolBar plain;
    SECCustomToolBar flat;
    const UINT ids[] = {100, 101, 102, 103, 104, 105};
    for (SECCustomToolBar* toolbar : {&plain, &flat}) {
        ASSERT_TRUE(toolbar->CreateToolBarEx(toolbar == &flat ? CBRS_EX_FLATSTYLE : 0, m_frame,
                                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
                                             toolbar == &plain ? 0xE8A0 : 0xE8A1));
        toolbar->SetButtons(ids, 6);
        toolbar->EnableDocking(CBRS_ALIGN_ANY);
    }
    struct Case {
        const char* what;
        CControlBar* bar;
        UINT hit;
        CPoint move;
    };
    const Case cases[] = {
        {"sizing bar, right", sizing, HTRIGHT, {30, 0}},
        {"sizing bar, bottom", sizing, HTBOTTOM, {0, 20}},
        {"toolbar, right", &plain, HTRIGHT, {-40, 0}},
        {"toolbar, bottom", &plain, HTBOTTOM, {0, 40}},
        {"flat toolbar, right", &flat, HTRIGHT, {-40, 0}},
        {"flat toolbar, bottom", &flat, HTBOTTOM, {0, 40}},
    };
    for (const Case& k : cases) {
        if (auto* toolbar = dynamic_cast<SECCustomToolBar*>(k.bar)) {
            toolbar->CalcDynamicLayout(32767, LM_HORZ | LM_COMMIT); // one row
        }
        m_frame->FloatControlBar(k.bar, CPoint(300, 200), CBRS_ALIGN_TOP);
        for (int round = 0; round < 3; ++round) {
            CFrameWnd* floating = k.bar->GetParentFrame();
            ASSERT_NE(floating, m_frame) << k.what;
            floating->RecalcLayout();
            CRect before;
            floating->GetWindowRect(&before);
            const CPoint grab = k.hit == HTRIGHT ? CPoint(before.right - 2, before.CenterPoint().y)
                                                 : CPoint(before.CenterPoint().x, before.bottom - 2);
            ASSERT_EQ(floating->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), LRESULT(k.hit))
                << k.what;
            // Out and back: the size comes back to where it was, the frame must too.
            const CPoint move = round == 1 ? CPoint(-k.move.x, -k.move.y) : k.move;
            PostMouse(k.bar, WM_MOUSEMOVE, grab + move);
            PostMouse(k.bar, WM_LBUTTONUP, grab + move);
            floating->SendMessageW(WM_NCLBUTTONDOWN, k.hit, MAKELPARAM(grab.x, grab.y));
            fwtest::DrainQueue();
            ASSERT_TRUE(k.bar->IsFloating()) << k.what;
            CRect after;
            k.bar->GetParentFrame()->GetWindowRect(&after);
            EXPECT_EQ(after.TopLeft(), before.TopLeft())
                << k.what << ", round " << round << ": moved by " << after.left - before.left << ","
                << after.top - before.top;
        }
        m_frame->DockControlBar(k.bar, AFX_IDW_DOCKBAR_TOP);
    }
    plain.DestroyWindow();
    flat.DestroyWindow();
}

// Notes whether a paint reached a point of its client area.
class PaintProbeBar : public SECControlBar {
public:
    void DoPaint(CDC* pDC) override {
        SECControlBar::DoPaint(pDC);
        m_probePainted = m_probePainted || pDC->PtVisible(m_probe);
    }
    CPoint m_probe{-1, -1};
    bool m_probePainted = false;
};

// Grown by its frame's border, a floating bar is painted whole: its borders move with its size, and those
// drawn at the old size must not stay behind inside the new one.
TEST_F(DockContextTest, AFloatingBarGrownByItsBorderIsPaintedWhole) {
    auto probe = std::make_unique<PaintProbeBar>();
    ASSERT_TRUE(probe->Create(m_frame, u"Probe", WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, 0,
                              kFirstBarID));
    PaintProbeBar* bar = probe.get();
    bar->EnableDocking(CBRS_ALIGN_ANY);
    m_bars.push_back(std::move(probe));
    m_frame->FloatControlBarEx(bar, 300, 200);
    CFrameWnd* floating = bar->GetParentFrame();
    ASSERT_NE(floating, m_frame);
    floating->RecalcLayout();
    fwtest::DrainQueue();
    struct Case {
        const char* what;
        UINT hit;
        CSize grow;
    };
    const Case cases[] = {
        {"wider", HTRIGHT, {40, 0}}, {"taller", HTBOTTOM, {0, 30}}, {"both", HTBOTTOMRIGHT, {25, 20}}};
    for (const Case& k : cases) {
        CRect client;
        bar->GetClientRect(&client);
        // Just inside the old bottom-right corner: the borders were drawn there.
        bar->m_probe = CPoint(client.right - 2, client.bottom - 2);
        bar->m_probePainted = false;
        CRect before;
        floating->GetWindowRect(&before);
        const CPoint grab(k.hit == HTBOTTOM ? before.CenterPoint().x : before.right - 2,
                          k.hit == HTRIGHT ? before.CenterPoint().y : before.bottom - 2);
        ASSERT_EQ(floating->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(grab.x, grab.y)), LRESULT(k.hit))
            << k.what;
        PostMouse(bar, WM_MOUSEMOVE, grab + k.grow);
        PostMouse(bar, WM_LBUTTONUP, grab + k.grow);
        floating->SendMessageW(WM_NCLBUTTONDOWN, k.hit, MAKELPARAM(grab.x, grab.y));
        fwtest::DrainQueue();
        CRect after;
        bar->GetClientRect(&after);
        ASSERT_EQ(after.Size(), client.Size() + k.grow) << k.what;
        EXPECT_TRUE(bar->m_probePainted) << k.what;
    }
}

} // namespace
} // namespace docktest
