// The toolkit dock bar: rows shared by proportion, splitters and their limits, the placeholder a floating
// bar leaves, insertion by row and column, and the floating frame's menu.
#include "DockTestSupport.h"
#include "DrawnFills.h"

#include "toolkit/frames/SECMiniDockFrameWnd.h"
#include "toolkit/toolbars/SECCustomToolBar.h"

namespace docktest {
namespace {

class DockBarTest : public DockTest {
protected:
    // Two sizing bars sharing the top row half and half; the top dock bar.
    SECDockBar* TwoBarsInTheTopRow(SECControlBar*& a, SECControlBar*& b) {
        a = AddBar(u"A");
        b = AddBar(u"B");
        m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 100);
        m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 100);
        m_frame->RecalcLayout();
        return Dock(AFX_IDW_DOCKBAR_TOP);
    }
};

TEST_F(DockBarTest, SizingBarsShareTheirRowByProportionLessTheSplitter) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    ASSERT_TRUE(a && b);
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.3f, 120);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.7f, 80);
    m_frame->RecalcLayout();
    CRect client;
    m_frame->GetClientRect(&client);
    const int length = client.Width() - SECDockBar::kSplitterSize;
    CRect ra = InDockBar(a);
    CRect rb = InDockBar(b);
    EXPECT_EQ(ra.Width(), static_cast<int>(length * 0.3f));
    EXPECT_EQ(ra.left, -2) << "the first bar's outer border lies under the frame's edge";
    EXPECT_EQ(rb.left, ra.right + SECDockBar::kSplitterSize);
    EXPECT_EQ(rb.right, client.Width()) << "the last sizing bar reaches the end of the row";
    EXPECT_EQ(ra.Height(), 120) << "the row is as thick as its thickest bar";
    EXPECT_EQ(rb.Height(), 120);
    EXPECT_EQ(ra.top, -2 + SECDockBar::kEdgeSize) << "the first row starts before the dock bar, with its edge";

    // One splitter between the bars, one between the row and the views.
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    int inRow = 0;
    int rows = 0;
    for (const auto& s : top->Splitters()) {
        (s->m_bInRow ? inRow : rows)++;
        if (s->m_bInRow) {
            EXPECT_EQ(s->m_rect, CRect(ra.right, ra.top, rb.left, ra.bottom));
        } else {
            EXPECT_EQ(s->m_rect.top, ra.bottom);
        }
    }
    EXPECT_EQ(inRow, 1);
    EXPECT_EQ(rows, 1);
    CRect dockRect;
    top->GetWindowRect(&dockRect);
    EXPECT_EQ(dockRect.Height(), 120 + SECDockBar::kSplitterSize);

    // A bar alone in its row takes all of it.
    m_frame->ShowControlBar(b, FALSE, FALSE);
    EXPECT_EQ(InDockBar(a), CRect(-2, 0, client.Width(), 120));
}

// As from the View menu, several times over and in any order: the bars come back as wide as they were, their
// neighbours too.
TEST_F(DockBarTest, BarsHiddenAndShownAgainGetTheirWidthBack) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* c = AddBar(u"C");
    ASSERT_TRUE(a && b && c);
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.2f, 100);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.3f, 100);
    m_frame->DockControlBarEx(c, AFX_IDW_DOCKBAR_TOP, 2, 0, 0.5f, 100);
    m_frame->RecalcLayout();
    const int widths[] = {InDockBar(a).Width(), InDockBar(b).Width(), InDockBar(c).Width()};
    struct Case {
        const char* what;
        std::vector<SECControlBar*> hidden;
        std::vector<SECControlBar*> shown;
        BOOL delay; // shown again by one layout after them all
    };
    const Case cases[] = {
        {"the middle bar", {b}, {b}, FALSE},
        {"the last bar", {c}, {c}, FALSE},
        {"the first bar", {a}, {a}, FALSE},
        {"two bars, shown again the other way round", {c, a}, {a, c}, FALSE},
        {"two bars, shown again in the same order", {c, a}, {c, a}, FALSE},
        {"two bars, shown again in the same order", {a, b}, {a, b}, FALSE},
        {"all bars, shown again in the same order", {a, b, c}, {a, b, c}, FALSE},
        {"all bars, shown again in another order", {b, c, a}, {c, a, b}, FALSE},
        {"two bars, shown again at one layout", {a, c}, {a, c}, TRUE},
    };
    for (const Case& k : cases) {
        for (int round = 0; round < 3; ++round) {
            for (SECControlBar* bar : k.hidden) {
                m_frame->ShowControlBar(bar, FALSE, FALSE);
            }
            for (SECControlBar* bar : k.shown) {
                m_frame->ShowControlBar(bar, TRUE, k.delay);
            }
            m_frame->RecalcLayout();
            EXPECT_NEAR(InDockBar(a).Width(), widths[0], 1) << k.what << ", round " << round;
            EXPECT_NEAR(InDockBar(b).Width(), widths[1], 1) << k.what << ", round " << round;
            EXPECT_NEAR(InDockBar(c).Width(), widths[2], 1) << k.what << ", round " << round;
        }
    }
}

// One bar of a row hidden while its neighbour floats: each comes back as wide as it was.
TEST_F(DockBarTest, ABarHiddenWhileItsNeighbourFloatsComesBackAsWide) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    ASSERT_TRUE(a && b);
    enum Step { hideA, showA, floatB, dockB };
    const std::vector<Step> orders[] = {
        {floatB, hideA, dockB, showA},
        {floatB, hideA, showA, dockB},
        {hideA, floatB, dockB, showA},
        {hideA, floatB, showA, dockB},
    };
    for (const auto& order : orders) {
        m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.4f, 100);
        m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.6f, 100);
        m_frame->RecalcLayout();
        const CRect placedA = InDockBar(a);
        const CRect placedB = InDockBar(b);
        std::string steps;
        for (Step step : order) {
            steps += " " + std::to_string(step);
            if (step == hideA || step == showA) {
                m_frame->ShowControlBar(a, step == showA, FALSE);
            } else {
                b->m_pDockContext->ToggleDocking();
                ASSERT_EQ(b->IsFloating(), step == floatB) << steps;
            }
        }
        m_frame->RecalcLayout();
        EXPECT_EQ(InDockBar(a), placedA) << steps;
        EXPECT_EQ(InDockBar(b), placedB) << steps;
    }

    // B moved to another dock bar before it floats: its old place in the row is no longer away.
    SECControlBar* c = AddBar(u"C");
    ASSERT_TRUE(c);
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.4f, 100);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.2f, 100);
    m_frame->DockControlBarEx(c, AFX_IDW_DOCKBAR_TOP, 2, 0, 0.4f, 100);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 100);
    m_frame->RecalcLayout();
    const CRect placedA = InDockBar(a);
    b->m_pDockContext->ToggleDocking();
    ASSERT_TRUE(b->IsFloating());
    m_frame->ShowControlBar(a, FALSE, FALSE);
    m_frame->ShowControlBar(a, TRUE, FALSE);
    EXPECT_EQ(InDockBar(a), placedA);
}

TEST_F(DockBarTest, NormalizingKeepsThePriorityBarsShareAndTheOthersRatio) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* c = AddBar(u"C");
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    for (SECControlBar* bar : {a, b, c}) {
        top->DockControlBarAtRowCol(bar, 9, 0);
    }
    struct Case {
        float a, b, c;
        SECControlBar* priority;
        float wantA, wantB, wantC;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 2.0f, nullptr, 0.25f, 0.25f, 0.5f},
        {0.25f, 0.5f, 0.5f, a, 0.25f, 0.375f, 0.375f}, // dropped in: keeps p, others shrink 1:1
        {0.5f, 0.1f, 0.3f, c, 0.5f / 0.6f * 0.7f, 0.1f / 0.6f * 0.7f, 0.3f},
        {0.99f, 0.5f, 0.5f, a, 0.99f / 1.99f, 0.5f / 1.99f, 0.5f / 1.99f}, // above 0.95: no priority
        {0.7f, 0.15f, 0.15f, a, 0.7f, 0.15f, 0.15f}, // normalised again with the same priority: unchanged
    };
    for (const Case& k : cases) {
        a->m_fProportion = k.a;
        b->m_fProportion = k.b;
        c->m_fProportion = k.c;
        int sizing = 0;
        int fixed = 0;
        top->NormalizeRowProportions(1, k.priority, &sizing, &fixed);
        EXPECT_NEAR(a->m_fProportion, k.wantA, 1e-4) << k.a << " " << k.b << " " << k.c;
        EXPECT_NEAR(b->m_fProportion, k.wantB, 1e-4) << k.a << " " << k.b << " " << k.c;
        EXPECT_NEAR(c->m_fProportion, k.wantC, 1e-4) << k.a << " " << k.b << " " << k.c;
        EXPECT_EQ(sizing, 3);
        EXPECT_EQ(fixed, 0);
    }
    // No share falls below 18 pixels' worth of the row.
    a->m_fProportion = 0.0001f;
    top->NormalizeRowProportions(1, nullptr);
    EXPECT_GE(a->m_fProportion, top->m_fMinProportion);
    EXPECT_NEAR(top->m_fMinProportion, 18.0f / static_cast<float>(top->RowLength()), 1e-6);
}

// A fixed-size bar (a toolbar) dropped into a row of sizing bars keeps its own length inside the row,
// wherever it goes in it, and the sizing bars share the rest in their old ratio; splitter drags move only
// the sizing bars.
TEST_F(DockBarTest, AFixedBarInARowOfSizingBarsStaysInsideAndTakesNoShare) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* tool = AddBar(u"Tool");
    ASSERT_TRUE(a && b && tool);
    tool->m_dwExStyle |= CBRS_EX_FIXEDSIZE;
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.4f, 100);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.6f, 100);
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    CRect client;
    m_frame->GetClientRect(&client);
    const int shared = client.Width() - 2 * SECDockBar::kSplitterSize - 90;
    for (int column : {2, 1, 0}) {  // after the last sizing bar, between them, first
        tool->m_fProportion = 0.5f; // a toolbar's share from an earlier row must not count here
        tool->m_szHorzDock = CSize(90, 30);
        top->DockControlBarAtRowCol(tool, column, 0);
        m_frame->RecalcLayout();
        const CRect ra = InDockBar(a);
        const CRect rb = InDockBar(b);
        const CRect rt = InDockBar(tool);
        EXPECT_EQ(rt.Width(), 90) << column;
        EXPECT_GE(rt.left, -2) << column;
        EXPECT_LE(rt.right, client.Width()) << column;
        EXPECT_EQ(ra.Width(), static_cast<int>(shared * 0.4f)) << column;
        // The row starts 2 pixels before the dock bar: the last sizing bar takes them.
        EXPECT_EQ(ra.Width() + rb.Width(), shared + 2) << column;
        EXPECT_EQ(std::max({ra.right, rb.right, rt.right}), client.Width()) << column;
    }
    // The splitter between A and B (the tool is first now) moves by the drag.
    const int before = InDockBar(a).right;
    SECDockBar::Splitter* between = nullptr;
    for (const auto& s : top->Splitters()) {
        if (s->m_bInRow && s->m_rect.left == before) {
            between = s.get();
        }
    }
    ASSERT_NE(between, nullptr);
    top->GetSplitterLimits(between);
    top->ApplySplitterMove(between, 40);
    m_frame->RecalcLayout();
    EXPECT_EQ(InDockBar(a).right, before + 40);
    EXPECT_EQ(InDockBar(tool).Width(), 90);
    EXPECT_EQ(InDockBar(b).right, client.Width());
}

// A row splitter dragged far towards the views leaves them as much with a row of toolbars between it and
// them as without one: that row moves with the splitter.
TEST_F(DockBarTest, ARowSplitterLeavesTheViewsTheirPixelsPastTheRowsBetween) {
    SECControlBar* panel = AddBar(u"Panel");
    SECControlBar* tool = AddBar(u"Tool");
    tool->m_dwExStyle |= CBRS_EX_FIXEDSIZE;
    for (UINT dock : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM}) {
        SECDockBar* bar = Dock(dock);
        int viewHeight[2] = {};
        for (bool between : {false, true}) {
            // The toolbar's row nearer the views than the panel's: after it in a top dock bar, before it in a
            // bottom one; hidden, it takes nothing.
            const bool top = dock == AFX_IDW_DOCKBAR_TOP;
            tool->m_szHorzDock = CSize(90, 30);
            m_frame->DockControlBarEx(top ? panel : tool, dock, 0, 0, 1.0f, top ? 100 : 30);
            m_frame->DockControlBarEx(top ? tool : panel, dock, 0, 1, 1.0f, top ? 30 : 100);
            tool->ShowWindow(between ? SW_SHOW : SW_HIDE);
            m_frame->RecalcLayout();
            SECDockBar::Splitter* s = nullptr;
            for (const auto& each : bar->Splitters()) {
                if (!each->m_bInRow && each->m_nIndex == bar->FindBar(panel)) {
                    s = each.get();
                }
            }
            ASSERT_NE(s, nullptr) << dock << (between ? " between" : "");
            const CPoint grab = s->m_rect.CenterPoint();
            CPoint far(grab.x, grab.y + (dock == AFX_IDW_DOCKBAR_TOP ? 5000 : -5000));
            bar->ClientToScreen(&far);
            PostMouse(bar, WM_MOUSEMOVE, far);
            PostMouse(bar, WM_LBUTTONUP, far);
            bar->OnSplitterButtonDown(s, grab);
            m_frame->RecalcLayout();
            CRect view;
            m_frame->m_view.GetWindowRect(&view);
            viewHeight[between] = view.Height();
            fwtest::DrainQueue();
        }
        EXPECT_EQ(viewHeight[0], SECDockBar::kMinRowThickness) << dock;
        EXPECT_EQ(viewHeight[1], viewHeight[0]) << dock;
    }
}

TEST_F(DockBarTest, SplitterDragsStopAtTheirLimits) {
    SECControlBar* a = nullptr;
    SECControlBar* b = nullptr;
    SECDockBar* top = TwoBarsInTheTopRow(a, b);
    auto splitter = [&](BOOL inRow) {
        for (const auto& s : top->Splitters()) {
            if (s->m_bInRow == inRow) {
                return s.get();
            }
        }
        return static_cast<SECDockBar::Splitter*>(nullptr);
    };
    CRect client;
    top->GetClientRect(&client);
    // Drag the in-row splitter to the far left, then far right: 24 pixels stay for each bar.
    struct Drag {
        int to;
        int wantLead;
    };
    for (Drag d :
         {Drag{-500, 24}, Drag{5000, client.right - 24 - SECDockBar::kSplitterSize}, Drag{300, 300}}) {
        SECDockBar::Splitter* s = splitter(TRUE);
        ASSERT_NE(s, nullptr);
        CPoint grab = s->m_rect.CenterPoint();
        CPoint to(d.to + (grab.x - s->m_rect.left), grab.y);
        top->ClientToScreen(&to);
        PostMouse(top, WM_MOUSEMOVE, to);
        PostMouse(top, WM_LBUTTONUP, to);
        top->OnSplitterButtonDown(s, grab);
        m_frame->RecalcLayout();
        EXPECT_EQ(InDockBar(a).right, d.wantLead) << d.to;
        EXPECT_GE(InDockBar(a).Width(), SECDockBar::kMinBarLength);
        EXPECT_EQ(InDockBar(b).left, d.wantLead + SECDockBar::kSplitterSize) << d.to;
        EXPECT_EQ(InDockBar(b).right, client.right);
    }

    // The row splitter: the row keeps 19 pixels and so do the views.
    SECDockBar::Splitter* s = splitter(FALSE);
    ASSERT_NE(s, nullptr);
    top->GetSplitterLimits(s);
    EXPECT_EQ(s->m_nMin, s->m_rect.top - 100 + SECDockBar::kMinRowThickness);
    CRect view;
    m_frame->m_view.GetWindowRect(&view);
    top->ScreenToClient(&view);
    EXPECT_EQ(s->m_nMax, view.bottom - SECDockBar::kMinRowThickness);
    CPoint grab = s->m_rect.CenterPoint();
    CPoint up(grab.x, grab.y - 1000);
    top->ClientToScreen(&up);
    PostMouse(top, WM_MOUSEMOVE, up);
    PostMouse(top, WM_LBUTTONUP, up);
    top->OnSplitterButtonDown(s, grab);
    m_frame->RecalcLayout();
    EXPECT_EQ(InDockBar(a).Height(), SECDockBar::kMinRowThickness);

    // Escape cancels: nothing moves.
    CRect before = InDockBar(a);
    s = splitter(TRUE);
    PostMouse(top, WM_MOUSEMOVE, CPoint(0, 0));
    top->PostMessageW(WM_KEYDOWN, VK_ESCAPE, 0);
    top->OnSplitterButtonDown(s, s->m_rect.CenterPoint());
    m_frame->RecalcLayout();
    EXPECT_EQ(InDockBar(a), before);
}

// A share taken below the row's least keeps the least and gives back what it could not take; a bar without a
// share hands the change back whole.
TEST_F(DockBarTest, AShareCutToTheLeastReportsTheShortfall) {
    SECControlBar* a = AddBar(u"A");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 100);
    m_frame->RecalcLayout();
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    top->UpdateMinProportion();
    const float least = top->m_fMinProportion;
    ASSERT_GT(least, 0.0f);
    a->m_fProportion = 0.5f;
    EXPECT_FLOAT_EQ(top->AdjustProportion(-0.2f, a), 0.0f);
    EXPECT_FLOAT_EQ(a->m_fProportion, 0.3f);
    EXPECT_NEAR(top->AdjustProportion(-0.4f, a), -0.1f - least, 1e-6);
    EXPECT_FLOAT_EQ(a->m_fProportion, least);
    EXPECT_FLOAT_EQ(top->AdjustProportion(-0.4f, nullptr), -0.4f);
}

// The dock bar draws its client edges and then its splitters, each the last made first: a splitter is
// button face with a highlight line on its near side and a shadow and a frame line on its far side; an edge
// a shadow line with a highlight line after it. Across a row for a level one (orientation 0), down it for an
// upright one.
TEST_F(DockBarTest, SplittersAndEdgesAreDrawnInTheirColoursEdgesFirst) {
    SECControlBar* a = nullptr;
    SECControlBar* b = nullptr;
    SECDockBar* top = TwoBarsInTheTopRow(a, b);
    m_frame->DockControlBarEx(AddBar(u"Left"), AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 100);
    m_frame->RecalcLayout();
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    using toolkittest::DrawnFill;
    // A strip `from` pixels into the rectangle across its line, `thick` thick, along its whole length.
    auto strip = [](const CRect& r, bool level, int from, int thick, COLORREF colour) {
        return level ? DrawnFill{CRect(r.left, r.top + from, r.right, r.top + from + thick), colour}
                     : DrawnFill{CRect(r.left + from, r.top, r.left + from + thick, r.bottom), colour};
    };
    for (SECDockBar* dock : {top, Dock(AFX_IDW_DOCKBAR_LEFT)}) {
        ASSERT_FALSE(dock->Splitters().empty());
        std::vector<DrawnFill> expected;
        for (auto it = dock->ClientEdges().rbegin(); it != dock->ClientEdges().rend(); ++it) {
            const CRect& r = (*it)->m_rect;
            const bool level = (*it)->m_nOrientation == 0;
            expected.push_back(strip(r, level, 0, 1, m.clrBtnShadow));
            expected.push_back(strip(r, level, 1, 1, m.clrBtnHilite));
        }
        for (auto it = dock->Splitters().rbegin(); it != dock->Splitters().rend(); ++it) {
            const CRect& r = (*it)->m_rect;
            const bool level = (*it)->m_nOrientation == 0;
            const int thick = level ? r.Height() : r.Width();
            expected.push_back(strip(r, level, 1, thick - 3, m.clrBtnFace));
            expected.push_back(strip(r, level, 0, 1, m.clrBtnHilite));
            expected.push_back(strip(r, level, thick - 2, 1, m.clrBtnShadow));
            expected.push_back(strip(r, level, thick - 1, 1, m.clrWindowFrame));
        }
        testsupport::DrawingLog log;
        CClientDC screen(dock);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        dock->DoPaint(&dc);
        std::vector<DrawnFill> fills = toolkittest::DrawnFills(log);
        fills.resize(std::min(fills.size(), expected.size()));
        EXPECT_EQ(fills, expected) << log.Dump();
    }
    // The top dock bar has its row splitter and the splitter between its bars, one level and one upright.
    int level = 0;
    for (const auto& s : top->Splitters()) {
        level += s->m_nOrientation == 0;
    }
    EXPECT_EQ(level, 1);
    EXPECT_EQ(top->Splitters().size(), 2u);
    EXPECT_FALSE(top->ClientEdges().empty());
    EXPECT_FALSE(Dock(AFX_IDW_DOCKBAR_LEFT)->ClientEdges().empty());
}

// The mouse over a splitter shows a sizing cursor, one for the splitters between rows and another for those
// between bars; Alt keys pressed over a dock bar open the frame's menu.
TEST_F(DockBarTest, SplittersShowTheirSizingCursorAndAltKeysReachTheMenu) {
    SECControlBar* a = nullptr;
    SECControlBar* b = nullptr;
    SECDockBar* top = TwoBarsInTheTopRow(a, b);
    HCURSOR shown[2] = {};
    for (const auto& s : top->Splitters()) {
        const CPoint at = s->m_rect.CenterPoint();
        ::SetCursor(SECGetToolkitMetrics().hcurArrow);
        top->SendMessageW(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        shown[s->m_nOrientation == 1 ? 1 : 0] = ::GetCursor();
    }
    EXPECT_NE(shown[0], nullptr);
    EXPECT_NE(shown[1], nullptr);
    EXPECT_NE(shown[0], shown[1]);
    for (const HCURSOR cursor : shown) {
        EXPECT_NE(cursor, SECGetToolkitMetrics().hcurArrow);
    }

    fwtest::DrainQueue();
    MSG alt{top->m_hWnd, WM_SYSKEYDOWN, 'F', 0, 0, {}};
    top->PreTranslateMessage(&alt);
    MSG posted{};
    ASSERT_TRUE(::PeekMessageW(&posted, m_frame->m_hWnd, WM_SYSCOMMAND, WM_SYSCOMMAND, PM_REMOVE));
    EXPECT_EQ(posted.wParam, static_cast<WPARAM>(SC_KEYMENU));
    EXPECT_EQ(posted.lParam, static_cast<LPARAM>('F'));
}

// Docked back at a rectangle, a shown bar is hidden while it moves there (a pixel wider) and shows again at
// the next layout, where that puts it.
TEST_F(DockBarTest, ABarDockedBackAtARectangleShowsAtTheNextLayout) {
    SECControlBar* a = AddBar(u"A");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 100);
    m_frame->RecalcLayout();
    SECDockBar* left = Dock(AFX_IDW_DOCKBAR_LEFT);
    CRect placed;
    a->GetWindowRect(&placed);
    m_frame->FloatControlBarEx(a, 300, 300);
    ASSERT_TRUE(a->IsFloating());
    left->ReDockBarAt(a, &placed);
    EXPECT_EQ(a->m_pDockBar, left);
    EXPECT_FALSE(a->IsWindowVisible()) << "hidden while it moves";
    EXPECT_TRUE(a->IsVisible()) << "to be shown";
    CRect moved;
    a->GetWindowRect(&moved);
    EXPECT_EQ(moved.Width(), placed.Width() + 1);
    m_frame->RecalcLayout();
    EXPECT_TRUE(a->IsWindowVisible());
    CRect now;
    a->GetWindowRect(&now);
    EXPECT_EQ(now, placed);
}

TEST_F(DockBarTest, FloatingLeavesOnePlaceholderAndTheBarComesBackToIt) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* c = AddBar(u"C");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.5f, 100);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_LEFT, 1, 0, 0.5f, 100);
    m_frame->DockControlBarEx(c, AFX_IDW_DOCKBAR_LEFT, 0, 1, 1.0f, 90);
    m_frame->RecalcLayout();
    SECDockBar* left = Dock(AFX_IDW_DOCKBAR_LEFT);
    const CRect placed = InDockBar(b);
    const UINT id = static_cast<UINT>(b->GetDlgCtrlID());
    for (int round = 0; round < 3; ++round) {
        b->m_pDockContext->ToggleDocking();
        ASSERT_TRUE(b->IsFloating()) << round;
        EXPECT_EQ(Placeholders(left, id), 1) << round;
        EXPECT_TRUE(dynamic_cast<SECMiniDockFrameWnd*>(b->GetParentFrame()));
        // Alone in the row now.
        EXPECT_EQ(InDockBar(a).bottom, placed.bottom) << round;
        b->m_pDockContext->ToggleDocking();
        ASSERT_FALSE(b->IsFloating()) << round;
        EXPECT_EQ(Placeholders(left, id), 0) << round;
        m_frame->RecalcLayout();
        EXPECT_EQ(InDockBar(b), placed) << round;
    }
    // The row list names each bar once, whatever placeholders sit between.
    m_frame->FloatControlBarEx(a, 300, 300);
    CPtrList row;
    ASSERT_TRUE(left->GetRowBars(row, b));
    EXPECT_EQ(row.GetCount(), 1);
    EXPECT_EQ(row.GetHead(), b);
    EXPECT_FALSE(left->GetRowBars(row, nullptr));
    EXPECT_TRUE(row.IsEmpty());
}

// A bar that docks in another dock bar of the frame, from a docked or floating place, keeps no place in the
// dock bars it left; floating, it keeps one in the dock bar it floats from.
TEST_F(DockBarTest, ADockedBarKeepsNoPlaceInTheDockBarsItLeft) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* c = AddBar(u"C");
    const UINT id = static_cast<UINT>(b->GetDlgCtrlID());
    enum How { atRowCol, atRect, floatFirst };
    for (How how : {atRowCol, atRect, floatFirst}) {
        m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 80);
        m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 80);
        m_frame->DockControlBarEx(c, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 90);
        m_frame->RecalcLayout();
        if (how == floatFirst) {
            b->m_pDockContext->ToggleDocking();
            ASSERT_TRUE(b->IsFloating());
            EXPECT_EQ(Placeholders(Dock(AFX_IDW_DOCKBAR_TOP), id), 1) << how;
        }
        if (how == atRect) {
            CRect r;
            c->GetWindowRect(&r);
            r.top = r.bottom - 20;
            Dock(AFX_IDW_DOCKBAR_LEFT)->DockBarAt(b, &r);
        } else {
            m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_LEFT, 0, 1, 0.5f, 90);
        }
        m_frame->RecalcLayout();
        ASSERT_EQ(b->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT)) << how;
        for (UINT dock : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_LEFT}) {
            EXPECT_EQ(Placeholders(Dock(dock), id), 0) << how << " " << dock;
        }
        // A alone in the top row takes the whole of it.
        EXPECT_EQ(InDockBar(a).right, Dock(AFX_IDW_DOCKBAR_TOP)->RowLength()) << how;
        const CRect placedB = InDockBar(b);
        const CRect placedC = InDockBar(c);
        b->m_pDockContext->ToggleDocking();
        ASSERT_TRUE(b->IsFloating()) << how;
        EXPECT_EQ(Placeholders(Dock(AFX_IDW_DOCKBAR_TOP), id), 0) << how;
        EXPECT_EQ(Placeholders(Dock(AFX_IDW_DOCKBAR_LEFT), id), 1) << how;
        // Its column keeps its place while C hides and shows again.
        m_frame->ShowControlBar(c, FALSE, FALSE);
        m_frame->ShowControlBar(c, TRUE, FALSE);
        b->m_pDockContext->ToggleDocking();
        ASSERT_EQ(b->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT)) << how;
        m_frame->RecalcLayout();
        EXPECT_EQ(InDockBar(b), placedB) << how;
        EXPECT_EQ(InDockBar(c), placedC) << how;
    }
}

TEST_F(DockBarTest, InsertAtRowColCountsRowsAndColumnsAsAsked) {
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* n = AddBar(u"N");
    void* const A = a;
    void* const B = b;
    void* const N = n;
    using Layout = std::vector<void*>;
    struct Case {
        SECDockPos pos;
        Layout want;
    };
    // Starting from the rows {A} {B}.
    const Case cases[] = {
        {{0, 0, 0}, {nullptr, N, A, nullptr, B, nullptr}},
        {{0, 5, 0}, {nullptr, A, N, nullptr, B, nullptr}},
        {{1, 0, SECDockPos::newRow}, {nullptr, A, nullptr, N, nullptr, B, nullptr}},
        {{-1, 0, 0}, {nullptr, N, A, nullptr, B, nullptr}},
        {{-2, 0, 0}, {nullptr, N, nullptr, A, nullptr, B, nullptr}},
        {{2, 0, 0}, {nullptr, A, nullptr, B, nullptr, N, nullptr}},
        {{0, 1, SECDockPos::fromEndRow | SECDockPos::fromEndCol}, {nullptr, A, nullptr, B, N, nullptr}},
        {{-1, 0, SECDockPos::fromEndRow}, {nullptr, N, A, nullptr, B, nullptr}},
        {{-2, 0, SECDockPos::fromEndRow}, {nullptr, N, nullptr, A, nullptr, B, nullptr}},
    };
    for (const Case& k : cases) {
        top->m_arrBars.RemoveAll();
        for (void* p : Layout{nullptr, A, nullptr, B, nullptr}) {
            top->m_arrBars.Add(p);
        }
        top->InsertAtRowCol(n, k.pos);
        Layout got(top->m_arrBars.GetData(), top->m_arrBars.GetData() + top->m_arrBars.GetSize());
        EXPECT_EQ(got, k.want) << k.pos.nRow << "," << k.pos.nCol << " flags " << k.pos.dwFlags;
    }
    top->m_arrBars.RemoveAll();
    top->m_arrBars.Add(nullptr);
    EXPECT_EQ(top->InsertAtRowCol(n, {3, 3, 0}), 1) << "an empty dock bar takes the bar on its first row";
    EXPECT_EQ(top->InsertAsFirstRow(nullptr), -1);
    top->m_arrBars.RemoveAll();
    top->m_arrBars.Add(nullptr);
}

// A toolbar dropped a little further along its own row, still before the next toolbar there, keeps its place
// in the row's order and moves there: the drop finds the place it already has, which is no reason to leave
// the toolbar where it was.
TEST_F(DockBarTest, AToolbarDroppedFurtherAlongItsRowMovesThere) {
    SECCustomToolBar first;
    SECCustomToolBar second;
    const UINT ids[] = {100, 101};
    for (SECCustomToolBar* bar : {&first, &second}) {
        ASSERT_TRUE(bar->CreateToolBar(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, bar == &first ? 0xE8A0 : 0xE8A1));
        bar->SetButtons(ids, 2);
        bar->EnableDocking(CBRS_ALIGN_ANY);
    }
    m_frame->DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
    m_frame->RecalcLayout();
    CRect r;
    first.GetWindowRect(&r);
    r.OffsetRect(r.Width() + 60, 0);
    m_frame->DockControlBar(&second, Dock(AFX_IDW_DOCKBAR_TOP), &r);
    m_frame->RecalcLayout();
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    const int index = top->FindBar(&first);
    ASSERT_EQ(top->FindBar(&second), index + 1) << "one row";
    CRect target;
    first.GetWindowRect(&target);
    target.OffsetRect(20, 0);
    top->DockBarAt(&first, &target);
    m_frame->RecalcLayout();
    EXPECT_EQ(top->FindBar(&first), index);
    CRect now;
    first.GetWindowRect(&now);
    EXPECT_EQ(now.left, target.left);
    first.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(DockBarTest, FloatingFrameOffersHideAndClosingItHidesTheBar) {
    SECControlBar* a = AddBar(u"A");
    m_frame->FloatControlBarEx(a, 250, 250);
    auto* floating = dynamic_cast<SECMiniDockFrameWnd*>(a->GetParentFrame());
    ASSERT_NE(floating, nullptr);
    CMenu* menu = floating->GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    for (UINT gone : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) {
        EXPECT_EQ(menu->GetMenuState(gone, MF_BYCOMMAND), static_cast<UINT>(-1)) << gone;
    }
    CString text;
    menu->GetMenuString(SC_CLOSE, text, MF_BYCOMMAND);
    EXPECT_EQ(std::u16string(text), u"Hide");
    floating->SendMessageW(WM_CLOSE);
    EXPECT_FALSE(a->IsWindowVisible());
    EXPECT_FALSE(floating->IsWindowVisible());

    // Floating a bar that is alone in its frame again only moves that frame.
    m_frame->ShowControlBar(a, TRUE, FALSE);
    m_frame->FloatControlBarEx(a, 320, 260);
    EXPECT_EQ(a->GetParentFrame(), floating);
    CRect r;
    floating->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(320, 260));
}

// The floating frame snaps to its bars: laid out at a point it goes there with the size its bars take, in
// one step; without FWS_SNAPTOBARS it stays where it is. A sizing bar's frame is sized from its borders,
// any other's moved by them.
TEST_F(DockBarTest, AFloatingFrameIsLaidOutAtAPointAndSnapsToItsBars) {
    SECControlBar* a = AddBar(u"A");
    m_frame->FloatControlBarEx(a, 250, 250);
    auto* floating = dynamic_cast<SECMiniDockFrameWnd*>(a->GetParentFrame());
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->GetStyle() & (FWS_SNAPTOBARS | MFS_BLOCKSYSMENU | MFS_MOVEFRAME),
              static_cast<DWORD>(FWS_SNAPTOBARS | MFS_BLOCKSYSMENU))
        << "a sizing bar's frame does not move by its borders";
    a->m_szFloat = CSize(210, 130);
    floating->RecalcLayoutAt(300, 200);
    CRect r;
    floating->GetWindowRect(&r);
    CRect inside;
    floating->GetClientRect(&inside);
    EXPECT_EQ(r.TopLeft(), CPoint(300, 200));
    EXPECT_EQ(inside.Size(), floating->DockBar().CalcFixedLayout(FALSE, TRUE));
    floating->ModifyStyle(FWS_SNAPTOBARS, 0);
    floating->RecalcLayoutAt(100, 100);
    floating->GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(300, 200));

    auto* fixedFrame = new SECMiniDockFrameWnd; // deletes itself with its window
    ASSERT_TRUE(fixedFrame->Create(m_frame, CBRS_ALIGN_TOP));
    EXPECT_TRUE(fixedFrame->GetStyle() & MFS_MOVEFRAME);
    fixedFrame->DestroyWindow();
}

// A click into a bar of a floating frame brings that frame above the other floating frames.
TEST_F(DockBarTest, AClickIntoAFloatingBarBringsItsFrameToTheTop) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    m_frame->FloatControlBarEx(a, 250, 250);
    m_frame->FloatControlBarEx(b, 270, 270);
    CWnd* frameA = a->GetParentFrame();
    CWnd* frameB = b->GetParentFrame();
    const auto above = [](CWnd* upper, CWnd* lower) {
        for (HWND w = ::GetWindow(upper->m_hWnd, GW_HWNDNEXT); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            if (w == lower->m_hWnd) {
                return true;
            }
        }
        return false;
    };
    frameB->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_TRUE(above(frameB, frameA));
    frameA->SendMessageW(WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(5, 5));
    EXPECT_TRUE(above(frameA, frameB));
    frameB->SendMessageW(WM_PARENTNOTIFY, WM_RBUTTONDOWN, MAKELPARAM(5, 5));
    EXPECT_TRUE(above(frameB, frameA));
}

// A splitter moved in a row redraws the row's custom toolbars, which follow the bars they stand beside; a
// dock bar of a derived class takes over the dock bar's operations.
// A floating bar made fixed-size while it floats gets a toolbar's frame, resized from its edges only, and the
// sizing frame back with the style.
TEST_F(DockBarTest, AFloatingBarMadeFixedSizeIsResizedFromItsEdgesOnly) {
    SECControlBar* bar = AddBar(u"Bar");
    m_frame->FloatControlBarEx(bar, 300, 200);
    CFrameWnd* floating = bar->GetParentFrame();
    ASSERT_NE(floating, m_frame);
    for (const DWORD exStyle : {DWORD{CBRS_EX_FIXEDSIZE}, DWORD{0}}) {
        bar->SetExStyle(exStyle, FALSE);
        floating->RecalcLayout();
        CRect window;
        floating->GetWindowRect(&window);
        const LRESULT corner =
            floating->SendMessageW(WM_NCHITTEST, 0, MAKELPARAM(window.right - 1, window.bottom - 1));
        EXPECT_EQ(corner == HTBOTTOMRIGHT, exStyle == 0) << exStyle << ": " << corner;
        EXPECT_TRUE(corner == HTRIGHT || corner == HTBOTTOM || corner == HTBOTTOMRIGHT) << corner;
    }
}

struct CountingDockBar : SECDockBar {
    using SECDockBar::SECDockBar;
    void NormalizeRowProportions(int nRowStart, CControlBar* pPriority, int* pnSizing, int* pnFixed) override {
        ++normalized;
        SECDockBar::NormalizeRowProportions(nRowStart, pPriority, pnSizing, pnFixed);
    }
    int normalized = 0;
};

TEST_F(DockBarTest, TheToolBarsOfARowGoToTheRedrawListAndADerivedDockBarIsAsked) {
    SECControlBar* a = AddBar(u"A");
    SECCustomToolBar tools;
    ASSERT_TRUE(tools.CreateToolBar(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, kFirstBarID + 30));
    tools.EnableDocking(CBRS_ALIGN_ANY);
    SECControlBar* below = AddBar(u"Below");
    m_frame->DockControlBarEx(&tools, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 30);
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 1, 0, 1.0f, 90);
    m_frame->DockControlBarEx(below, AFX_IDW_DOCKBAR_TOP, 0, 1, 1.0f, 90);
    m_frame->RecalcLayout();
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(tools.m_pDockBar, top);
    ASSERT_EQ(a->m_pDockBar, top);
    top->m_redrawList.RemoveAll();
    top->InvalidateRowToolBars(a);
    ASSERT_EQ(top->m_redrawList.GetCount(), 1);
    EXPECT_EQ(top->m_redrawList.GetHead(), &tools);
    top->m_redrawList.RemoveAll();
    top->InvalidateRowToolBars(below);
    EXPECT_TRUE(top->m_redrawList.IsEmpty()) << "another row";
    // A toolbar that goes before its redraw leaves the list: none is painted after it went.
    top->InvalidateRowToolBars(a);
    ASSERT_EQ(top->m_redrawList.GetCount(), 1);
    tools.DestroyWindow();
    EXPECT_TRUE(top->m_redrawList.IsEmpty());

    CountingDockBar counting(TRUE, FALSE);
    SECDockBar& base = counting;
    base.NormalizeRowProportions(1, nullptr);
    EXPECT_EQ(counting.normalized, 1);
}

// Rows of toolbars start under the frame's edge by the toolbar's outer border (1 pixel for the flat style, 2
// otherwise) and neighbouring toolbars share a border unless flat; a toolbar row after a row of panels keeps
// 2 pixels clear of its splitter; the dock bar ends 2 pixels past its last row.
TEST_F(DockBarTest, ToolbarRowsStartUnderTheFrameEdgeAndShareTheirBorders) {
    SECControlBar* panel = AddBar(u"Panel");
    for (bool flat : {true, false}) {
        SECCustomToolBar first;
        SECCustomToolBar second;
        int nextID = kFirstBarID + 30;
        for (SECCustomToolBar* bar : {&first, &second}) {
            ASSERT_TRUE(bar->CreateToolBar(m_frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, nextID++));
            bar->EnableDocking(CBRS_ALIGN_ANY);
            bar->m_dwExStyle = flat ? (bar->m_dwExStyle | CBRS_EX_FLATSTYLE)
                                    : (bar->m_dwExStyle & ~static_cast<DWORD>(CBRS_EX_FLATSTYLE));
        }
        Dock(AFX_IDW_DOCKBAR_TOP)->DockBarAt(&first);
        Dock(AFX_IDW_DOCKBAR_TOP)->DockControlBarAt(&second, {0, 1, SECDockPos::fromEndRow});
        m_frame->ShowControlBar(panel, FALSE, FALSE);
        m_frame->RecalcLayout();
        SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
        const int border = flat ? 1 : 2;
        const CRect r1 = InDockBar(&first);
        const CRect r2 = InDockBar(&second);
        ASSERT_GT(r1.Height(), 2 * border) << flat;
        EXPECT_EQ(r1.TopLeft(), CPoint(-border, -border)) << flat;
        EXPECT_EQ(r2.left, r1.right - (flat ? 0 : 2)) << flat;
        CRect dock;
        top->GetClientRect(&dock);
        EXPECT_EQ(dock.Height(), r1.bottom - border + 2) << flat;

        // Panels in a first row: the toolbars' row keeps clear of its splitter.
        m_frame->ShowControlBar(panel, TRUE, FALSE);
        top->DockControlBarAt(panel, {0, 0, SECDockPos::newRow});
        m_frame->RecalcLayout();
        int splitterEnd = 0;
        for (const auto& s : top->Splitters()) {
            splitterEnd = s->m_bInRow ? splitterEnd : static_cast<int>(s->m_rect.bottom);
        }
        EXPECT_EQ(InDockBar(&first).top, splitterEnd + 2) << flat;
        top->GetClientRect(&dock);
        EXPECT_EQ(dock.Height(), InDockBar(&first).bottom + 2) << flat;
        first.DestroyWindow();
        second.DestroyWindow();
        m_frame->RecalcLayout();
    }
}

// A full-row bar in a left or right dock bar reaches as far past its bottom as its top lies before it.
TEST_F(DockBarTest, AFullRowBarInAColumnSpansTheDockBarsHeight) {
    SECControlBar* full = AddBar(u"Full");
    full->m_dwExStyle |= CBRS_EX_FIXEDSIZE | CBRS_EX_FULL_ROW;
    full->m_szVertDock = CSize(24, 100);
    Dock(AFX_IDW_DOCKBAR_LEFT)->DockBarAt(full);
    m_frame->RecalcLayout();
    CRect dock;
    Dock(AFX_IDW_DOCKBAR_LEFT)->GetClientRect(&dock);
    const CRect r = InDockBar(full);
    EXPECT_EQ(r, CRect(-2, -2, 22, dock.Height() + 2))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom << " in " << dock.Height();
}

// The outline of a bar dragged over a dock bar: a toolbar's own shape; a row of its own along the whole dock
// bar; in a row with others its share of the row as the drop would give it, as thick as the row, with the
// mouse at the same place within it; and moved with the mouse while it stays over that row.
TEST_F(DockBarTest, TheDragOutlineShowsTheShareABarTakesInARow) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    SECControlBar* moved = AddBar(u"Moved");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 0.5f, 80);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 1, 0, 0.5f, 80);
    m_frame->FloatControlBarEx(moved, 600, 300);
    m_frame->RecalcLayout();
    moved->m_fProportion = 0.5f;
    moved->m_szHorzDock = CSize(200, 40);
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    CRect window;
    top->GetWindowRect(&window);
    CRect row;
    a->GetWindowRect(&row);
    // A drag shape of 200 x 60 centred on the row, the mouse a quarter into it each way.
    const CRect drag(window.left + 100, row.CenterPoint().y - 30, window.left + 300, row.CenterPoint().y + 30);
    const CPoint mouse(drag.left + 50, drag.top + 15);
    int lastRow = -1;
    CRect last;
    CPoint lastPoint;
    CRect outline = top->GetFeedbackRect(moved, drag, mouse, lastRow, last, lastPoint);
    // a and b share the row as 1.0; the moved bar's 0.5 is a third of it.
    EXPECT_EQ(outline.Width(), window.Width() / 3);
    EXPECT_EQ(outline.Height(), row.Height());
    EXPECT_NEAR(mouse.x - outline.left, outline.Width() / 4, 1);
    EXPECT_NEAR(mouse.y - outline.top, outline.Height() / 4, 1);

    // Over the same row the outline follows the mouse.
    EXPECT_EQ(top->GetFeedbackRect(moved, drag + CPoint(7, 3), mouse + CPoint(7, 3), lastRow, last, lastPoint),
              outline + CPoint(7, 3));

    // Below the row: a row of its own, along the whole dock bar.
    const CRect below = drag + CPoint(0, row.Height());
    lastRow = -1;
    outline = top->GetFeedbackRect(moved, below, mouse + CPoint(0, row.Height()), lastRow, last, lastPoint);
    EXPECT_EQ(outline, CRect(window.left, below.top, window.right, below.bottom));

    // A fixed-size bar, and a bar over its own row, keep the drag shape.
    lastRow = -1;
    EXPECT_EQ(top->GetFeedbackRect(a, drag, mouse, lastRow, last, lastPoint), drag);
    moved->m_dwExStyle |= CBRS_EX_FIXEDSIZE;
    lastRow = -1;
    EXPECT_EQ(top->GetFeedbackRect(moved, drag, mouse, lastRow, last, lastPoint), drag);
}

// A bar that leaves a row of its own for another dock bar takes the row with it: no empty row stays behind.
TEST_F(DockBarTest, ARowLeftEmptyByABarDockedElsewhereGoesWithIt) {
    SECControlBar* a = AddBar(u"A");
    SECControlBar* b = AddBar(u"B");
    m_frame->DockControlBarEx(a, AFX_IDW_DOCKBAR_TOP, 0, 0, 1.0f, 80);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_TOP, 0, 1, 1.0f, 80);
    m_frame->RecalcLayout();
    SECDockBar* top = Dock(AFX_IDW_DOCKBAR_TOP);
    ASSERT_EQ(top->m_arrBars.GetSize(), 5);
    m_frame->DockControlBarEx(b, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 90);
    ASSERT_EQ(b->m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT));
    ASSERT_EQ(top->m_arrBars.GetSize(), 3);
    EXPECT_EQ(top->m_arrBars[0], nullptr);
    EXPECT_EQ(top->m_arrBars[1], a);
    EXPECT_EQ(top->m_arrBars[2], nullptr);
}

} // namespace
} // namespace docktest
