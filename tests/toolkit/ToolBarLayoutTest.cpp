// The custom toolbar's button list and rows: wrapping at a width or for a height, rows ending at separators,
// tidying separators when buttons go, user toolbars that go with their last button.
#include "ToolBarTestSupport.h"

#include "platform/controls/Toolbar.h"
#include "platform/framework/AfxRes.h"

using namespace tbtest;

namespace {

class ToolBarLayoutTest : public ToolBarTest {};

TEST_F(ToolBarLayoutTest, WrappingForAHeightFindsTheNarrowestWidthThatFits) {
    SECCustomToolBar* pBar = MakeBar(std::vector<UINT>(12, ID_FIRST_CMD));
    ASSERT_TRUE(pBar);
    // Two rows of six: five a row would need three rows, 66 high.
    EXPECT_EQ(pBar->CalcWrappedSize(50, TRUE), CSize(138, 44));
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ((pBar->m_btns[static_cast<size_t>(i)]->m_nStyle & SEC_TBBS_WRAPPED) != 0, i == 5) << i;
    }
    // A width narrower than any button still holds one button a row.
    EXPECT_EQ(pBar->CalcWrappedSize(5, FALSE), CSize(23, 12 * 22));
}

// A separator that does not fit after the buttons before it starts the next row, cut before it; a row is
// cut at a separator only where one stands after the row's first button. In a column each separator so
// takes a row of its own.
TEST_F(ToolBarLayoutTest, ASeparatorThatDoesNotFitStartsTheNextRow) {
    const UINT b = ID_FIRST_CMD;
    SECCustomToolBar* pBar = MakeBar({b, b, 0, b, 0, b});
    ASSERT_TRUE(pBar);
    EXPECT_EQ(pBar->CalcWrappedSize(5, FALSE), CSize(23, 6 * 22));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ((pBar->m_btns[static_cast<size_t>(i)]->m_nStyle & SEC_TBBS_WRAPPED) != 0, i < 5) << i;
    }
    // Two buttons a row: the first separator starts the second row, which ends at the second one.
    EXPECT_EQ(pBar->CalcWrappedSize(46, FALSE), CSize(46, 3 * 22 + 5));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ((pBar->m_btns[static_cast<size_t>(i)]->m_nStyle & SEC_TBBS_WRAPPED) != 0, i == 1 || i == 4)
            << i;
    }
}

TEST_F(ToolBarLayoutTest, ARowBreaksAtItsLastSeparatorAndTheNextSitsLower) {
    const UINT b = ID_FIRST_CMD;
    SECCustomToolBar* pBar = MakeBar({b, b, b, 0, b, b, b});
    ASSERT_TRUE(pBar);
    // 69 + 8 + 23 fits in 100 + 2; the fifth button does not: the row ends at the separator, whose width
    // is not the row's.
    EXPECT_EQ(pBar->CalcWrappedSize(100, FALSE), CSize(69, 22 + 5 + 22));
    EXPECT_TRUE(pBar->m_btns[3]->m_nStyle & SEC_TBBS_WRAPPED);

    CRect inside(0, 0, 0, 0);
    pBar->CalcInsideRect(inside, TRUE);
    pBar->CalcLayout(100 - inside.Width(), LM_COMMIT | LM_HORZ);
    const SECStdBtn& first = *pBar->m_btns[0];
    const SECStdBtn& nextRow = *pBar->m_btns[4];
    EXPECT_EQ(nextRow.m_x, first.m_x);
    EXPECT_EQ(nextRow.m_y, first.m_y + 22 + 5);
}

TEST_F(ToolBarLayoutTest, HiddenButtonsTakeNoPlaceAndTheHitTestSkipsSeparators) {
    const UINT b = ID_FIRST_CMD;
    SECCustomToolBar* pBar = MakeBar({b, b + 1, 0, b + 2});
    ASSERT_TRUE(pBar);
    pBar->m_btns[1]->m_nStyle |= SEC_TBBS_HIDDEN;
    pBar->CalcLayout(-1, LM_COMMIT | LM_HORZ | LM_HORZDOCK);
    const SECStdBtn& sep = *pBar->m_btns[2];
    const SECStdBtn& last = *pBar->m_btns[3];
    EXPECT_EQ(sep.m_x, pBar->m_btns[0]->m_x + 23);
    EXPECT_EQ(last.m_x, sep.m_x + sep.m_cx);
    CRect rect;
    EXPECT_EQ(pBar->HitTest(CPoint(last.m_x + 3, last.m_y + 3), &rect), 3);
    EXPECT_EQ(rect, last.GetRect());
    EXPECT_EQ(pBar->HitTest(CPoint(sep.m_x + 2, sep.m_y + 3)), -1);
    EXPECT_EQ(pBar->HitTest(CPoint(last.m_x + 3, last.m_y - 5)), -1);
}

TEST_F(ToolBarLayoutTest, RemovingAButtonKeepsTheSeparatorsTidy) {
    const UINT a = ID_FIRST_CMD, b = a + 1, c = a + 2;
    struct Case {
        std::vector<UINT> before;
        int index;
        BOOL result;
        std::vector<UINT> after;
    } cases[] = {
        {{a, 0, b, 0, c}, 2, TRUE, {a, 0, c}}, // between two separators: one stays
        {{a, 0, b}, 0, TRUE, {b}},             // no leading separator
        {{a, 0, b}, 2, TRUE, {a}},             // no trailing separator
        {{a, b, c}, 1, TRUE, {a, c}},
        {{a, b}, 2, FALSE, {a, b}}, // out of range
        {{a, b}, -1, FALSE, {a, b}},
    };
    for (const Case& k : cases) {
        SECCustomToolBar* pBar = MakeBar(k.before);
        ASSERT_TRUE(pBar);
        EXPECT_EQ(pBar->RemoveButton(k.index), k.result) << k.index;
        EXPECT_EQ(Ids(*pBar), k.after) << k.index;
        pBar->DestroyWindow();
    }
}

// Large buttons switched on and off reach a floating toolbar too: its frame grows to hold the large buttons
// in the rows it had and comes back to the size it had, as the docked bars do.
TEST_F(ToolBarLayoutTest, AFloatingToolBarsFrameFollowsLargeButtons) {
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, 0, ID_FIRST_CMD + 1});
    ASSERT_TRUE(pBar);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->FloatControlBar(pBar, CPoint(300, 300));
    ASSERT_TRUE(pBar->IsFloating());
    CFrameWnd* pFloating = pBar->GetParentFrame();
    CRect normal;
    pFloating->GetWindowRect(&normal);
    for (const BOOL large : {TRUE, FALSE}) {
        SCOPED_TRACE(large ? "large" : "normal again");
        m_manager->SetLargeButtons(large);
        const SECStdBtn& last = *pBar->m_btns.back();
        ASSERT_EQ(last.m_cy, pBar->GetButtonHeight());
        EXPECT_EQ(last.m_y, pBar->m_btns.front()->m_y) << "still a row";
        CRect client;
        pBar->GetClientRect(&client);
        EXPECT_GE(client.right, last.m_x + last.m_cx) << "the buttons inside";
        EXPECT_GE(client.bottom, last.m_y + last.m_cy) << "the buttons inside";
        CRect rect;
        pFloating->GetWindowRect(&rect);
        EXPECT_EQ(rect.Size() == normal.Size(), !large) << rect.Width() << "x" << rect.Height();
    }
}

TEST_F(ToolBarLayoutTest, OnlyAUserToolBarGoesWithItsLastButton) {
    SECCustomToolBar* pStd = MakeBar({ID_FIRST_CMD}, SEC_IDW_LAST_STD_TOOLBAR);
    SECCustomToolBar* pUser = MakeBar({ID_FIRST_CMD}, SEC_IDW_LAST_STD_TOOLBAR + 3);
    ASSERT_TRUE(pStd && pUser);
    HWND hStd = pStd->m_hWnd;
    HWND hUser = pUser->m_hWnd;
    EXPECT_TRUE(pStd->RemoveButton(0));
    EXPECT_TRUE(::IsWindow(hStd));
    EXPECT_EQ(pStd->GetBtnCount(), 0);
    EXPECT_FALSE(pUser->RemoveButton(0));
    EXPECT_FALSE(::IsWindow(hUser));
}

TEST_F(ToolBarLayoutTest, CommonControlButtonRecordsAddButtonsWithTheirStates) {
    SECCustomToolBar* pBar = MakeBar({});
    ASSERT_TRUE(pBar);
    TBBUTTON buttons[3]{};
    buttons[0].idCommand = ID_FIRST_CMD;
    buttons[1].idCommand = 0;
    buttons[2].idCommand = ID_FIRST_CMD + 1;
    buttons[2].fsStyle = TBSTYLE_CHECK;
    buttons[2].fsState = TBSTATE_CHECKED;
    pBar->SendMessage(TB_ADDBUTTONS, 3, reinterpret_cast<LPARAM>(buttons));
    EXPECT_EQ(Ids(*pBar), (std::vector<UINT>{ID_FIRST_CMD, 0, ID_FIRST_CMD + 1}));
    EXPECT_TRUE(pBar->m_btns[1]->m_nStyle & SEC_TBBS_SEPARATOR);
    EXPECT_TRUE(pBar->m_btns[2]->HasStyle(SEC_TBBS_CHECKBOX | SEC_TBBS_CHECKED));
    pBar->SendMessage(TB_DELETEBUTTON, 0);
    EXPECT_EQ(Ids(*pBar), (std::vector<UINT>{ID_FIRST_CMD + 1}));
}

// Answers the command updates of the first two commands as told; the others have no handler.
class UpdatingFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nCode == CN_UPDATE_COMMAND_UI && (nID == ID_FIRST_CMD || nID == ID_FIRST_CMD + 1)) {
            auto* ui = static_cast<CCmdUI*>(pExtra);
            nID == ID_FIRST_CMD ? ui->SetCheck(check) : ui->Enable(enable);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    int check = 0;
    BOOL enable = TRUE;
};

// A handler checks, marks indeterminate or greys its button; a button without a handler is greyed unless
// it is kept enabled.
TEST_F(ToolBarLayoutTest, CommandUpdatesCheckAndGreyTheButtons) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1, ID_FIRST_CMD + 2, ID_FIRST_CMD + 3});
    ASSERT_TRUE(pBar);
    pBar->m_btns[2]->m_nStyle |= SEC_TBBS_KEEPENABLED;
    UpdatingFrame target;
    const struct {
        int check;
        BOOL enable;
        UINT checkStyle;
    } cases[] = {{1, FALSE, SEC_TBBS_CHECKED}, {2, TRUE, SEC_TBBS_INDETERMINATE}, {0, TRUE, 0}};
    for (const auto& c : cases) {
        target.check = c.check;
        target.enable = c.enable;
        pBar->OnUpdateCmdUI(&target, TRUE);
        const UINT checked = pBar->m_btns[0]->m_nStyle;
        EXPECT_TRUE(checked & SEC_TBBS_CHECKBOX) << c.check;
        EXPECT_EQ(checked & (SEC_TBBS_CHECKED | SEC_TBBS_INDETERMINATE), c.checkStyle) << c.check;
        EXPECT_EQ((pBar->m_btns[1]->m_nStyle & SEC_TBBS_DISABLED) != 0, !c.enable) << c.check;
        EXPECT_FALSE(pBar->m_btns[2]->m_nStyle & SEC_TBBS_DISABLED) << c.check;
        EXPECT_TRUE(pBar->m_btns[3]->m_nStyle & SEC_TBBS_DISABLED) << c.check;
    }
}

// A command's button comes from the last entry for it in the first table that has one.
TEST_F(ToolBarLayoutTest, AButtonTakesTheLastEntryOfTheFirstTableNamingItsCommand) {
    const UINT a = ID_FIRST_CMD, b = ID_FIRST_CMD + 1;
    const SECButtonClass* std = &SECStdBtn::classRecord;
    static const SECBtnMapEntry first[] = {
        {std, a, SEC_TBBS_KEEPENABLED, nullptr}, {std, a, SEC_TBBS_VCENTER, nullptr}, {nullptr, 0, 0, nullptr}};
    static const SECBtnMapEntry extra[] = {
        {std, a, SEC_TBBS_CHECKBOX, nullptr}, {std, b, SEC_TBBS_CHECKBOX, nullptr}, {nullptr, 0, 0, nullptr}};
    m_manager->SetButtonMap(first, extra);
    SECCustomToolBar* pBar = MakeBar({a, b, ID_FIRST_CMD + 2});
    ASSERT_TRUE(pBar);
    const UINT kinds = SEC_TBBS_KEEPENABLED | SEC_TBBS_VCENTER | SEC_TBBS_CHECKBOX;
    EXPECT_EQ(pBar->m_btns[0]->m_nStyle & kinds, SEC_TBBS_VCENTER);
    EXPECT_EQ(pBar->m_btns[1]->m_nStyle & kinds, SEC_TBBS_CHECKBOX);
    EXPECT_EQ(pBar->m_btns[2]->m_nStyle & kinds, 0u);
}

// The selected and hot marks stay on their buttons when one is inserted at or before them.
TEST_F(ToolBarLayoutTest, InsertingAButtonKeepsTheSelectedAndHotMarksOnTheirButtons) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1, ID_FIRST_CMD + 2});
    ASSERT_TRUE(pBar);
    pBar->SelectButton(1, FALSE);
    pBar->m_nHot = 2;
    pBar->InsertButton(1, ID_FIRST_CMD + 5);
    pBar->InsertButton(3, ID_FIRST_CMD + 6);
    pBar->InsertButton(5, ID_FIRST_CMD + 7);
    EXPECT_EQ(pBar->m_btns[static_cast<size_t>(pBar->m_nPressed)]->m_nID, ID_FIRST_CMD + 1);
    EXPECT_EQ(pBar->m_btns[static_cast<size_t>(pBar->m_nHot)]->m_nID, ID_FIRST_CMD + 2);
}

TEST_F(ToolBarLayoutTest, DockingMeasuresTheBarAgainWithTheDockBarsBorders) {
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    const UINT b = ID_FIRST_CMD;
    SECCustomToolBar* pBar = MakeBar({b, b, b}); // bordered at the bottom only, and measured so
    ASSERT_TRUE(pBar);
    m_frame->DockControlBar(pBar);
    ASSERT_EQ(pBar->GetBarStyle() & CBRS_BORDER_ANY, static_cast<DWORD>(CBRS_BORDER_ANY));
    // A bar made with the docked style from the start.
    SECCustomToolBar* pFresh = m_manager->CreateToolBar(
        ID_SECOND_BAR, u"Bar", WS_CHILD | WS_VISIBLE | (pBar->GetBarStyle() & CBRS_ALL));
    ASSERT_TRUE(pFresh);
    const UINT ids[] = {b, b, b};
    pFresh->SetButtons(ids, 3);
    EXPECT_EQ(pBar->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK),
              pFresh->CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK));
}

// Docked in a column, a toolbar lays out as a column of its buttons; the docked size it remembers with its
// layout is twice as wide as that column is high.
TEST_F(ToolBarLayoutTest, AColumnToolBarRemembersADockedSizeTwiceAsWideAsItIsHigh) {
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    const UINT b = ID_FIRST_CMD;
    SECCustomToolBar* pBar = MakeBar({b, b, b});
    ASSERT_TRUE(pBar);
    pBar->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
    m_frame->RecalcLayout();
    const CSize column = pBar->CalcDynamicLayout(-1, LM_VERTDOCK);
    EXPECT_GT(column.cy, column.cx) << "a column";
    CRect window;
    pBar->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), column.cx);
    EXPECT_EQ(pBar->m_szVertDock, CSize(2 * column.cy, column.cy));
}

} // namespace

namespace {

// A rebar as far as a full-row bar asks it: one band holding `child` with a least height, and the band
// records it is given.
struct FakeRebar {
    static inline HWND child = nullptr;
    static inline std::vector<SECRebarBandInfo> set;
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_USER + 12: // the band count
            return 1;
        case WM_USER + 28: { // a band's record
            auto* band = reinterpret_cast<SECRebarBandInfo*>(lParam);
            band->hwndChild = child;
            band->cxMinChild = 10;
            band->cyMinChild = 5;
            return wParam == 0;
        }
        case WM_USER + 11: // a band's new record
            set.push_back(*reinterpret_cast<SECRebarBandInfo*>(lParam));
            return TRUE;
        default:
            return ::DefWindowProcW(hwnd, message, wParam, lParam);
        }
    }
};

TEST_F(ToolBarLayoutTest, AFullRowBarInARebarSizesItsBandAndLeavesTheBandItsEdges) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = FakeRebar::Proc;
    cls.lpszClassName = SECReBarClassName;
    ::RegisterClassW(&cls);
    CWnd rebar;
    ASSERT_TRUE(rebar.CreateEx(0, SECReBarClassName, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 40), m_frame, 1));
    SECCustomToolBar bar;
    ASSERT_TRUE(bar.CreateToolBarEx(CBRS_EX_FULL_ROW, &rebar, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0xE860));
    const std::vector<UINT> ids{ID_FIRST_CMD, ID_FIRST_CMD + 1};
    bar.SetButtons(ids.data(), static_cast<int>(ids.size()));
    FakeRebar::child = bar.m_hWnd;
    FakeRebar::set.clear();
    ASSERT_TRUE(bar.HasRebarOwner());

    const CSize size = bar.CalcLayout(-1, LM_HORZ | LM_HORZDOCK); // measured, not committed
    EXPECT_EQ(size.cx, 400 - 12);
    ASSERT_EQ(FakeRebar::set.size(), 1u);
    EXPECT_EQ(FakeRebar::set[0].cyMinChild, static_cast<UINT>(size.cy));
    EXPECT_EQ(FakeRebar::set[0].cxMinChild, static_cast<UINT>(size.cx));
    FakeRebar::set.clear();
    bar.CalcLayout(-1, LM_HORZ | LM_HORZDOCK);
    EXPECT_EQ(FakeRebar::set.size(), 1u) << "the fake band keeps its old sizes: asked again";

    // Outside a rebar a full row is its parent's whole width, and no band is asked about.
    FakeRebar::set.clear();
    bar.SetParent(m_frame);
    EXPECT_FALSE(bar.HasRebarOwner());
    CRect client;
    m_frame->GetClientRect(&client);
    EXPECT_EQ(bar.CalcLayout(-1, LM_COMMIT | LM_HORZ | LM_HORZDOCK).cx, client.Width());
    EXPECT_TRUE(FakeRebar::set.empty());
    bar.DestroyWindow();
    rebar.DestroyWindow();
}

} // namespace
