// The splitter window: its panes are views of the frame's document placed by their rows' and columns' sizes
// with bars between them, it tells its panes apart by their ids, and a dragged bar shares the room anew.
#include "FrameworkTestSupport.h"

#include <string>
#include <vector>

using namespace fwtest;

namespace {

class SplitterDoc : public CDocument {
    DECLARE_DYNCREATE(SplitterDoc)
};
IMPLEMENT_DYNCREATE(SplitterDoc, CDocument)

class SplitterPaneView : public CView {
    DECLARE_DYNCREATE(SplitterPaneView)
public:
    void OnDraw(CDC*) override {}
    // Records the hint in place of the usual repaint. Tests look at the last entry, so updates
    // that came earlier do no harm.
    void OnUpdate(CView*, LPARAM hint, CObject*) override { updates.push_back(hint); }
    std::vector<LPARAM> updates;
};
IMPLEMENT_DYNCREATE(SplitterPaneView, CView)

class SplitFrame : public CFrameWnd {
public:
    SplitFrame(int rows, int cols) : m_rows(rows), m_cols(cols) {}
    // Runs while the frame is being created, and returning FALSE makes that creation fail.
    // CreateStatic has to come first, as it sets up the grid the panes go into. The context passes
    // on unchanged because it carries the document that each new view joins.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override {
        if (!m_splitter.CreateStatic(this, m_rows, m_cols)) {
            return FALSE;
        }
        for (int row = 0; row < m_rows; ++row) {
            for (int col = 0; col < m_cols; ++col) {
                if (!m_splitter.CreateView(row, col, RUNTIME_CLASS(SplitterPaneView), CSize(150, 100), context)) {
                    return FALSE;
                }
            }
        }
        return TRUE;
    }
    CSplitterWnd m_splitter;
    int m_rows;
    int m_cols;
};

struct SplitterWndTest : FrameworkTest {
    // The frame is on the heap because it deletes itself when its window is destroyed. The context
    // is a local, needed only while Create runs.
    SplitFrame* Open(int rows, int cols) {
        auto* frame = new SplitFrame(rows, cols);
        CCreateContext context;
        context.m_pCurrentDoc = document;
        if (!frame->Create(nullptr, u"split", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400), nullptr, nullptr, 0,
                           &context)) {
            return nullptr;
        }
        frame->ShowWindow(SW_SHOW);
        frame->RecalcLayout();
        return frame;
    }
    // Goes through screen coordinates to the parent's client area, so the result can be compared
    // directly with the splitter's client rectangle.
    static CRect InSplitter(CWnd* pane) {
        CRect r;
        pane->GetWindowRect(&r);
        pane->GetParent()->ScreenToClient(&r);
        return r;
    }
    void TearDown() override {
        // A test that never calls Open leaves frame null, and then there is no window to destroy
        // here.
        if (frame && frame->GetSafeHwnd()) {
            frame->DestroyWindow();
        }
        FrameworkTest::TearDown();
    }

    SplitterDoc* document = new SplitterDoc; // deletes itself with its last view
    SplitFrame* frame = nullptr;
};

TEST_F(SplitterWndTest, PanesAreViewsOfTheDocumentKnownByTheirPlace) {
    frame = Open(2, 2);
    ASSERT_NE(frame, nullptr);
    CSplitterWnd& splitter = frame->m_splitter;
    // The splitter carries the same id as its own pane (0, 0). The two do not clash because they
    // are children of different windows.
    EXPECT_EQ(splitter.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    int views = 0;
    for (POSITION pos = document->GetFirstViewPosition(); pos;) {
        document->GetNextView(pos);
        ++views;
    }
    EXPECT_EQ(views, 4);
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            CWnd* pane = splitter.GetPane(row, col);
            ASSERT_NE(pane, nullptr);
            // Each row has sixteen ids to itself, which is why a splitter stops at sixteen
            // columns. Pane (1, 1) has the first id plus 17.
            EXPECT_EQ(pane->GetDlgCtrlID(), AFX_IDW_PANE_FIRST + row * 16 + col);
            int r = -1;
            int c = -1;
            EXPECT_TRUE(splitter.IsChildPane(pane, &r, &c));
            EXPECT_EQ(r, row);
            EXPECT_EQ(c, col);
        }
    }
    // A place outside the grid gives null, both past the end and below zero.
    EXPECT_EQ(splitter.GetPane(2, 0), nullptr);
    EXPECT_EQ(splitter.GetPane(0, -1), nullptr);
    // Null is accepted for the row and column pointers when the caller only wants the yes or no.
    EXPECT_FALSE(splitter.IsChildPane(frame, nullptr, nullptr));
    EXPECT_FALSE(splitter.IsChildPane(nullptr, nullptr, nullptr));

    // A change sent by one pane reaches the other three.
    auto* sender = static_cast<CView*>(splitter.GetPane(0, 0));
    document->UpdateAllViews(sender, 7, nullptr);
    // i / 2 and i % 2 turn 1, 2 and 3 into the panes (0, 1), (1, 0) and (1, 1). The sender at (0,
    // 0) is left out because UpdateAllViews skips it.
    for (int i = 1; i < 4; ++i) {
        auto* view = static_cast<SplitterPaneView*>(splitter.GetPane(i / 2, i % 2));
        ASSERT_FALSE(view->updates.empty());
        EXPECT_EQ(view->updates.back(), 7);
    }
}

TEST_F(SplitterWndTest, RowsAndColumnsTakeTheirSizesAndTheLastTheRest) {
    frame = Open(2, 2);
    ASSERT_NE(frame, nullptr);
    CSplitterWnd& splitter = frame->m_splitter;
    CRect client;
    splitter.GetClientRect(&client);
    const CRect topLeft = InSplitter(splitter.GetPane(0, 0));
    const CRect bottomRight = InSplitter(splitter.GetPane(1, 1));
    EXPECT_EQ(topLeft, CRect(0, 0, 150, 100));
    // The second column starts after the first one's 150 pixels and the bar. Its own requested
    // size does not count: as the last column it reaches to the client edge.
    EXPECT_EQ(bottomRight.left, 150 + splitter.m_cxSplitter);
    EXPECT_EQ(bottomRight.top, 100 + splitter.m_cySplitter);
    EXPECT_EQ(bottomRight.BottomRight(), client.BottomRight());
    int current = 0;
    int minimum = 0;
    splitter.GetColumnInfo(1, current, minimum);
    EXPECT_EQ(current, client.Width() - 150 - splitter.m_cxSplitter);
    // The column bar begins at x = 150, so 153 lies on it and gives 1. The row bar begins at y =
    // 100, so 103 lies on it and gives 2. A point inside a pane gives 0.
    EXPECT_EQ(splitter.HitTestBar(CPoint(153, 50)), 1);
    EXPECT_EQ(splitter.HitTestBar(CPoint(50, 103)), 2);
    EXPECT_EQ(splitter.HitTestBar(CPoint(50, 50)), 0);
    // Asked for more than there is, a row takes what there is.
    splitter.SetRowInfo(0, 5000, 10);
    // SetRowInfo only stores the new numbers, and the panes move when the layout is computed
    // again.
    splitter.RecalcLayout();
    // The bar keeps its room even now. The first row gets the client height less the bar, and the
    // second is left with 0, not a negative height.
    EXPECT_EQ(InSplitter(splitter.GetPane(0, 0)).Height(), client.Height() - splitter.m_cySplitter);
    EXPECT_EQ(InSplitter(splitter.GetPane(1, 0)).Height(), 0);
}

TEST_F(SplitterWndTest, DraggingABarMovesItDownToTheNeighboursMinimum) {
    frame = Open(1, 2);
    ASSERT_NE(frame, nullptr);
    CSplitterWnd& splitter = frame->m_splitter;
    // Only the minimum of 40 matters here, since the last column takes the remaining room whatever
    // ideal size it is given.
    splitter.SetColumnInfo(1, 0, 40);
    const CPoint grab = splitter.GetBarRect(TRUE, 0).CenterPoint();
    splitter.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    splitter.SendMessageW(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grab.x + 60, grab.y));
    splitter.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(grab.x + 60, grab.y));
    // The column starts at 150 and the mouse travels 60, which gives 210. The bar was grabbed at
    // its centre, so the width must follow the distance moved, not the pointer's own position.
    EXPECT_EQ(InSplitter(splitter.GetPane(0, 0)).Width(), 210);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    CRect client;
    splitter.GetClientRect(&client);
    const CPoint again = splitter.GetBarRect(TRUE, 0).CenterPoint();
    splitter.SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(again.x, again.y));
    // No move message comes before this one, so the release point itself has to set the size. It
    // lies 100 pixels beyond the right edge, and the drag stops where the right pane still has its
    // 40.
    splitter.SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(client.right + 100, again.y));
    EXPECT_EQ(InSplitter(splitter.GetPane(0, 1)).Width(), 40) << "the right pane keeps its minimum";
}

TEST_F(SplitterWndTest, CountsOutsideOneToSixteenAreRefused) {
    CFrameWnd* plain = new CFrameWnd;
    ASSERT_TRUE(plain->Create(nullptr, u"plain"));
    // Each pair breaks one limit and keeps the other count valid: no rows, 17 columns, 17 rows.
    for (auto [rows, cols] : {std::pair{0, 1}, std::pair{1, 17}, std::pair{17, 1}}) {
        CSplitterWnd splitter;
        EXPECT_FALSE(splitter.CreateStatic(plain, rows, cols)) << rows << "x" << cols;
    }
    plain->DestroyWindow();
    // No view was ever attached to this document, so nothing else would delete it.
    delete document;
    document = nullptr;
}

} // namespace
