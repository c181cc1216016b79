// The grid window gaining and losing the focus, plug-ins seeing its messages first, the colours it gives
// child windows of the current cell, and the partial repaint when it grows.
#include "grid/runtime/CGXPluginComponent.h"
#include "grid/base/GridResourceIds.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/RecordedBoxes.h"

namespace gridtest {
namespace {

class ActivationTest : public EngineFixture {
protected:
    void SetUp() override {
        Init();
        other.Create(u"edit", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &host.Host(), 7);
        grid.SetFocus();
        grid.SetCurrentCell(3, 2);
        log.clear();
    }
    void TearDown() override {
        other.DestroyWindow();
        EngineFixture::TearDown();
    }
    void StartEditing() {
        spy->SetActive(TRUE);
        spy->SetModified(TRUE);
    }
    CWnd other;
};

TEST_F(ActivationTest, LeavingTheGridStoresTheEditedCellAndComingBackActivatesIt) {
    StartEditing();
    other.SetFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"ValidateValue", "StoreValue", "Hide"}));
    EXPECT_FALSE(spy->IsActive());
    EXPECT_FALSE(spy->IsModified());
    EXPECT_FALSE(grid.IsGridActive());

    GridLibraryState::Instance().lastActivatedGrid = nullptr;
    grid.GetParam()->m_wActivateCell = 4;
    grid.SetFocus();
    EXPECT_TRUE(grid.IsGridActive());
    EXPECT_TRUE(spy->IsActive());
    EXPECT_EQ(GridLibraryState::Instance().lastActivatedGrid, &grid);
}

// While the library ignores focus changes (a drop-down's pop-up coming or going), leaving the grid neither
// stores nor ends the edit; the grid still notes that it is no longer active.
TEST_F(ActivationTest, WhileFocusChangesAreIgnoredLeavingTheGridKeepsTheEdit) {
    StartEditing();
    SetIgnoreFocusChange(TRUE);
    EXPECT_TRUE(grid.OnActivateGrid(FALSE));
    SetIgnoreFocusChange(FALSE);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(spy->IsActive());
    EXPECT_TRUE(spy->IsModified());
    EXPECT_FALSE(grid.IsGridActive());
}

TEST_F(ActivationTest, ARefusedValueStaysBeingEditedAndAChildTakingTheFocusIsNoDeactivation) {
    StartEditing();
    spy->validateResult = FALSE;
    EXPECT_FALSE(grid.OnActivateGrid(FALSE));
    EXPECT_TRUE(spy->IsActive());
    EXPECT_TRUE(spy->IsModified());

    spy->validateResult = TRUE;
    log.clear();
    CWnd inside;
    inside.Create(u"edit", u"", WS_CHILD | WS_VISIBLE, CRect(160, 57, 260, 75), &grid, 5);
    inside.SetFocus();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(spy->IsActive());
    inside.DestroyWindow();
}

// The tab window asks before it leaves the sheet: the edit is checked, not stored (losing the focus stores
// it); a refusal shows its warning once and redraws the cell when the focus comes back.
TEST_F(ActivationTest, TheTabWindowsRequestOnlyValidatesAndARefusalRedrawsTheCellOnReturn) {
    testsupport::RecordedBoxes boxes;
    StartEditing();
    EXPECT_EQ(grid.SendMessage(WM_GX_VALIDATEREQUEST, 1, 0), FALSE); // a sheet being entered
    EXPECT_EQ(grid.SendMessage(WM_GX_VALIDATEREQUEST, 0, 0), FALSE);
    EXPECT_EQ(log, std::vector<std::string>{"ValidateValue"});
    EXPECT_TRUE(spy->IsModified());

    spy->validateResult = FALSE;
    spy->failWarning = u"Too big";
    EXPECT_EQ(grid.SendMessage(WM_GX_VALIDATEREQUEST, 0, 0), TRUE);
    EXPECT_EQ(boxes.texts, std::vector<std::u16string>{u"Too big"});
    EXPECT_TRUE(spy->IsActive());

    CWnd inside; // the focus coming from a child of the grid: no activation, which would redraw anyway
    inside.Create(u"edit", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), &grid, 5);
    host.Paint();
    host.Validate();
    grid.OnGridSetFocus(&inside);
    EXPECT_TRUE(host.HasUpdate());
    host.Validate();
    grid.OnGridSetFocus(&inside);
    EXPECT_FALSE(host.HasUpdate()); // once
    inside.DestroyWindow();
}

// Coming back, the current cell is drawn again (it shows its frame while the grid is active); leaving with a
// control that is not bound redraws the cell too.
TEST_F(ActivationTest, ActivationAndDeactivationRedrawTheCurrentCell) {
    other.SetFocus();
    host.Paint();
    grid.SetFocus();
    EXPECT_TRUE(host.Pending(CellCentre(3, 2)));
    host.Paint();
    spy->ResetCell();
    other.SetFocus();
    EXPECT_TRUE(host.Pending(CellCentre(3, 2)));
}

// A changed colour scheme, and a cancel mode that takes the marked ranges' highlight away, repaint the grid.
TEST_F(ActivationTest, ColourChangesAndACancelledHighlightRepaintTheGrid) {
    host.Paint();
    grid.SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_TRUE(host.Pending(CellCentre(10, 2)));
    host.Paint();
    grid.GetParam()->m_bShowMarkedRanges = TRUE;
    grid.SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(grid.GetParam()->m_bShowMarkedRanges);
    EXPECT_TRUE(host.Pending(CellCentre(10, 2)));
}

// While its size is locked a resized grid repaints nothing; unlocking repaints it whole.
TEST_F(ActivationTest, ALockedSizeRepaintsNothingUntilUnlocked) {
    host.Paint();
    grid.paintedClips.clear();
    grid.LockSizeRedraw(TRUE);
    grid.SetWindowPos(nullptr, 0, 0, 410, 310, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(host.HasUpdate());
    EXPECT_TRUE(grid.paintedClips.empty());
    grid.LockSizeRedraw(FALSE);
    EXPECT_TRUE(host.Pending(CellCentre(2, 2)));
    host.Paint();
    grid.paintedClips.clear();
    grid.SetWindowPos(nullptr, 0, 0, 420, 320, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(grid.paintedClips.empty()) << "unlocked, the new strips";
}

// Takes the left button press when told to; notes each one it sees.
class PressPlugin : public CGXPluginComponent {
public:
    PressPlugin(int* seen, bool* deleted) : m_seen(seen), m_deleted(deleted) {}
    ~PressPlugin() override { *m_deleted = true; }
    BOOL take = FALSE;

protected:
    void OnLButtonDown(UINT, CPoint) {
        ++*m_seen;
        skipDefault = take;
    }
    DECLARE_MESSAGE_MAP()

private:
    int* m_seen;
    bool* m_deleted;
};

BEGIN_MESSAGE_MAP(PressPlugin, CGXPluginComponent)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST(PluginRoutingTest, PluginsSeeTheGridsMessagesFirstAndGoWithTheGrid) {
    int seen = 0;
    bool deleted = false;
    {
        TestGrid grid;
        GridHost host(&grid);
        auto* plugin = new PressPlugin(&seen, &deleted);
        grid.AddPlugin(plugin);
        EXPECT_EQ(plugin->m_hWnd, grid.GetSafeHwnd());
        const POINT cell = CellCentre(4, 3);
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        EXPECT_EQ(seen, 0); // not before the initial update

        grid.Initialize();
        grid.SetRowCount(10);
        grid.SetColCount(5);
        plugin->take = TRUE;
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        ROWCOL row = 0;
        ROWCOL col = 0;
        EXPECT_EQ(seen, 1);
        EXPECT_FALSE(grid.GetCurrentCell(row, col)); // the grid never saw the press

        plugin->take = FALSE;
        grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cell.x, cell.y));
        grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cell.x, cell.y));
        EXPECT_EQ(seen, 2);
        EXPECT_TRUE(grid.GetCurrentCell(row, col));
        EXPECT_EQ(SpyControl::Cell(row, col), "4,3");
        AfxDeleteTempMaps();
    }
    EXPECT_TRUE(deleted);
}

// Gives the child windows its own brush when it has one.
class BrushControl : public SpyControl {
public:
    using SpyControl::SpyControl;
    HBRUSH HandleCtlColor(CDC*, CWnd*, UINT) override { return own; }
    HBRUSH own = nullptr;
};

TEST_F(ActivationTest, ChildWindowsOfTheCurrentCellTakeItsColoursUnlessItsControlAnswers) {
    CGXStyle style;
    style.SetInteriorColor(RGB(255, 255, 0)).SetTextColor(RGB(0, 0, 128));
    grid.SetStyleRange(CGXRange(3, 2, 3, 2), &style);
    CClientDC dc(&grid);
    HBRUSH brush = grid.OnGridCtlColor(&dc, &other, CTLCOLOR_EDIT);
    LOGBRUSH painted{};
    ASSERT_TRUE(::GetObjectW(brush, sizeof painted, &painted));
    EXPECT_EQ(painted.lbColor, RGB(255, 255, 0)) << "the cell's interior brush";
    EXPECT_EQ(dc.GetBkColor(), RGB(255, 255, 0));
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 128));
    // A patterned interior gives its background colour.
    CGXStyle patterned;
    patterned.SetInterior(
        CGXBrushValue().SetStyle(CGXBrushValue::kPattern).SetPattern(1).SetColor(RGB(255, 0, 0)).SetBkColor(RGB(0, 160, 0)));
    grid.SetStyleRange(CGXRange(3, 2, 3, 2), &patterned);
    grid.OnGridCtlColor(&dc, &other, CTLCOLOR_EDIT);
    EXPECT_EQ(dc.GetBkColor(), RGB(0, 160, 0));
    grid.SetStyleRange(CGXRange(3, 2, 3, 2), &style);

    auto* control = new BrushControl(&grid, nullptr);
    control->own = reinterpret_cast<HBRUSH>(static_cast<ULONG_PTR>(0x1234));
    grid.RegisterControl(0x7002, control, FALSE, FALSE);
    style.SetControlId(0x7002);
    grid.SetStyleRange(CGXRange(3, 2, 3, 2), &style);
    EXPECT_EQ(grid.OnGridCtlColor(&dc, &other, CTLCOLOR_EDIT), control->own);

    grid.SetCurrentCellState(FALSE, 0, 0);
    EXPECT_EQ(grid.OnGridCtlColor(&dc, &other, CTLCOLOR_EDIT), nullptr);
}

// A grid in a frame window: growing it paints only what comes into view.
TEST(SmartResizeTest, GrowingTheGridInvalidatesOnlyTheNewStripsUnlessSwitchedOff) {
    RegisterEngineClasses();
    auto* frame = new CFrameWnd; // deleted with its window
    ASSERT_TRUE(frame->Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    TestGrid grid;
    grid.Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 380, 300), frame, 100);
    grid.Initialize();
    grid.SetRowCount(30);
    grid.SetColCount(9);
    // The size at creation comes before the window shows: only a later one is known. The frame painted
    // first: a paint of it still pending would go over the grid.
    grid.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

    // The old size is taken less the scroll bars: the column and the row under that corner are painted
    // again from their edges, at once; nothing else.
    const int oldWidth = 400 - ::GetSystemMetrics(SM_CXVSCROLL);
    const int oldHeight = 300 - ::GetSystemMetrics(SM_CYHSCROLL);
    const int colEdge = 60 + (oldWidth - 60) / 100 * 100;
    const int rowEdge = 21 + (oldHeight - 21) / 18 * 18;
    grid.paintedClips.clear();
    grid.SetWindowPos(nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
    ::UpdateWindow(grid.GetSafeHwnd());
    EXPECT_EQ(grid.paintedClips, (std::vector<CRect>{CRect(colEdge, 0, 500, rowEdge), CRect(0, rowEdge, 500, 300)}));

    // Taller and as wide: the old size was taken less the bars, so the strip the vertical bar left is
    // painted too, and the band from the edge of the row under the old bottom.
    const int oldWidth2 = 500 - ::GetSystemMetrics(SM_CXVSCROLL);
    const int colEdge2 = 60 + (oldWidth2 - 60) / 100 * 100;
    grid.paintedClips.clear();
    grid.SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
    ::UpdateWindow(grid.GetSafeHwnd());
    EXPECT_EQ(grid.paintedClips,
              (std::vector<CRect>{CRect(colEdge2, 0, 500, std::min(oldHeight, rowEdge)), CRect(0, rowEdge, 500, 400)}));

    grid.paintedClips.clear();
    grid.GetParam()->m_bSmartResize = FALSE;
    grid.SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOMOVE | SWP_NOZORDER);
    ::UpdateWindow(grid.GetSafeHwnd());
    ASSERT_FALSE(grid.paintedClips.empty());
    EXPECT_EQ(grid.paintedClips.front().left, 500); // only what the window system uncovered
    // A restored size is the grid's to handle; other kinds only note the frame's state.
    EXPECT_TRUE(grid.OnGridSize(SIZE_RESTORED, 600, 300));
    EXPECT_FALSE(grid.OnGridSize(SIZE_MINIMIZED, 0, 0));

    grid.DestroyWindow();
    frame->DestroyWindow();
    AfxDeleteTempMaps();
}

// A grid in a view: the frame's resize repaints the view, whose background goes over the grid's old
// pixels, so the grid paints itself whole after the view, however it is sized.
class GridUnderAViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineClasses();
        frame = new CFrameWnd; // deleted with its window
        ASSERT_TRUE(
            frame->Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 600)));
        ASSERT_TRUE(
            view.Create(_afxWndFrameOrView, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, 1));
        grid.Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL,
                    CRect(0, 0, 380, 300), &view, 100);
        grid.InitializeFromStyle(); // the bars as the program's views have them: shown when needed
        grid.SetRowCount(30);
        grid.SetColCount(9);
        grid.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
        RedrawFrame();
    }
    void TearDown() override {
        grid.DestroyWindow();
        view.DestroyWindow();
        frame->DestroyWindow();
        AfxDeleteTempMaps();
    }
    void RedrawFrame() {
        ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    // As a view's OnSize does: the view first, then the grid to fill it; then the frame paints. The grid
    // paints nothing before the view, and paints itself whole last.
    void ResizeAndExpectOneWholePaintAfterTheView(CSize size) {
        view.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        grid.paintedClips.clear();
        grid.SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_TRUE(grid.paintedClips.empty()) << "painted before the view";
        RedrawFrame();
        CRect whole;
        grid.GetClientRect(&whole);
        EXPECT_EQ(grid.paintedClips.empty() ? CRect() : grid.paintedClips.back(), whole)
            << "painted " << grid.paintedClips.size() << " times";
    }
    CFrameWnd* frame = nullptr;
    CWnd view;
    TestGrid grid;
};

TEST_F(GridUnderAViewTest, PaintsWholeAfterTheViewHoweverSized) {
    struct Case {
        CSize size;
        const char* what;
    };
    for (const Case& c : {Case{CSize(500, 400), "grown"}, Case{CSize(450, 350), "shrunk"},
                          Case{CSize(450, 500), "taller only"}}) {
        SCOPED_TRACE(c.what);
        ResizeAndExpectOneWholePaintAfterTheView(c.size);
    }
}

// Scrolled to the last columns and rows, then grown so far that fewer of them are scrolled out: the grid
// scrolls back as it takes its new size, and still paints after the view, not under it.
TEST_F(GridUnderAViewTest, ScrolledGridThatScrollsBackAsItGrowsPaintsAfterTheView) {
    grid.SetLeftCol(7);
    grid.SetTopRow(17);
    RedrawFrame();
    ASSERT_EQ(grid.GetLeftCol(), 7u);
    ASSERT_EQ(grid.GetTopRow(), 17u);
    ResizeAndExpectOneWholePaintAfterTheView(CSize(900, 580));
    EXPECT_LT(grid.GetLeftCol(), 7u);
    EXPECT_LT(grid.GetTopRow(), 17u);
}

// Restored from minimised: the frame, the view and the grid all wait for their paints. A cell redrawn at once
// meanwhile (the current cell as the grid takes the focus back) leaves the grid's paint for after the view's,
// which would otherwise cover it; a resize before the grid's paint keeps that paint whole.
TEST_F(GridUnderAViewTest, AfterARestoreTheGridPaintsWholeAfterTheView) {
    const auto restored = [&] {
        ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        grid.paintedClips.clear();
    };
    const auto expectOneWholePaintAfterTheView = [&] {
        EXPECT_TRUE(grid.paintedClips.empty()) << "painted before the view";
        grid.paintedClips.clear();
        RedrawFrame();
        CRect whole;
        grid.GetClientRect(&whole);
        EXPECT_EQ(grid.paintedClips, std::vector<CRect>{whole});
    };
    {
        SCOPED_TRACE("a cell redrawn at once");
        restored();
        grid.RedrawRowCol(2, 2, 2, 2, 2, FALSE);
        expectOneWholePaintAfterTheView();
    }
    // Shrunk, grown, narrower and taller.
    for (const CSize size : {CSize(350, 250), CSize(500, 400), CSize(300, 400)}) {
        SCOPED_TRACE(::testing::Message() << "resized to " << size.cx << "x" << size.cy);
        restored();
        // The frame and the view have painted, the grid not yet.
        ::RedrawWindow(frame->GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
        ::RedrawWindow(view.GetSafeHwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_NOCHILDREN);
        ResizeAndExpectOneWholePaintAfterTheView(size);
    }
}

class PlainView : public CView {
public:
    void OnDraw(CDC*) override {}
};

// With the active-view check, a grid in a view offers its selecting cursor only while it is the active view
// of the frame that has the focus.
TEST(ActiveViewCursorTest, AViewGridShowsItsCursorsOnlyAsTheActiveViewOfTheFocusedFrame) {
    RegisterEngineClasses();
    auto* frame = new CFrameWnd; // deleted with its window
    ASSERT_TRUE(frame->Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 400)));
    auto* view = new PlainView; // views are deleted with their windows
    auto* other = new PlainView;
    ASSERT_TRUE(view->Create(_afxWndFrameOrView, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, 1));
    ASSERT_TRUE(other->Create(_afxWndFrameOrView, u"", WS_CHILD | WS_VISIBLE, CRect(400, 0, 800, 300), frame, 2));
    {
        CGXGridCore grid(view);
        grid.InitializeGrid();
        grid.SetRowCount(5);
        grid.SetColCount(3);
        const CRect header = grid.CalcCellRect(0, 2);
        const POINT point = header.CenterPoint();
        grid.GetParam()->m_bCheckActiveView = TRUE;
        frame->SetActiveView(view, FALSE);
        view->SetFocus();
        EXPECT_EQ(grid.CursorIdAt(point), static_cast<UINT>(IDC_GRID_SELECT_COLUMN));
        frame->SetActiveView(other, FALSE);
        EXPECT_EQ(grid.CursorIdAt(point), 0u) << "another view is the active one";
        frame->SetActiveView(view, FALSE);
        ::SetFocus(nullptr);
        EXPECT_EQ(grid.CursorIdAt(point), 0u) << "no window has the focus";
        grid.GetParam()->m_bCheckActiveView = FALSE;
        EXPECT_EQ(grid.CursorIdAt(point), static_cast<UINT>(IDC_GRID_SELECT_COLUMN)) << "without the check";
    }
    frame->SetActiveView(nullptr, FALSE);
    frame->DestroyWindow();
    AfxDeleteTempMaps();
}

// With the active-view check, a grid in a view that got the focus from a window outside it takes the focus on
// a click and eats the click; a paint in between makes it judge afresh, and the click goes through.
TEST(ActiveViewCursorTest, APaintLetsTheNextClickOnAViewGridGoThrough) {
    RegisterEngineClasses();
    auto* frame = new CFrameWnd; // deleted with its window
    ASSERT_TRUE(frame->Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 400)));
    auto* view = new PlainView; // views are deleted with their windows
    ASSERT_TRUE(view->Create(_afxWndFrameOrView, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), frame, 1));
    CWnd outside;
    outside.Create(u"edit", u"", WS_CHILD | WS_VISIBLE, CRect(500, 0, 550, 20), frame, 2);
    {
        CGXGridCore grid(view);
        grid.InitializeGrid();
        grid.GetParam()->m_bCheckActiveView = TRUE;
        int result = 0;
        grid.OnGridSetFocus(&outside);
        EXPECT_TRUE(grid.OnGridMouseActivate(nullptr, HTCLIENT, WM_LBUTTONDOWN, result));
        EXPECT_EQ(result, MA_ACTIVATEANDEAT);
        grid.OnGridSetFocus(&outside);
        {
            CClientDC dc(view);
            grid.OnGridDraw(&dc);
        }
        result = 0;
        EXPECT_FALSE(grid.OnGridMouseActivate(nullptr, HTCLIENT, WM_LBUTTONDOWN, result));
        EXPECT_EQ(result, 0);
    }
    outside.DestroyWindow();
    frame->DestroyWindow();
    AfxDeleteTempMaps();
}

} // namespace
} // namespace gridtest
