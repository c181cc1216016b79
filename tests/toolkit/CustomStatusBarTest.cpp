// The custom status bar: pane set-up and layout, what reaches the control, pane attributes, the window text,
// the progress display, and what the panes look like.
#include "DrawnFills.h"
#include "ToolkitTestSupport.h"

using namespace toolkittest;

namespace {

// The extra width each pane got beyond its text and frame, from the control's part edges.
std::vector<int> StretchShares(SECCustomStatusBar& bar) {
    int edges[8]{};
    int count = static_cast<int>(bar.SendMessageW(SB_GETPARTS, 8, reinterpret_cast<LPARAM>(edges)));
    int borders[3]{};
    bar.SendMessageW(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    std::vector<int> shares;
    for (int i = 0; i < count; ++i) {
        UINT id = 0, style = 0;
        int width = 0;
        bar.GetPaneInfo(i, id, style, width);
        int left = i == 0 ? borders[0] : edges[i - 1] + borders[2];
        shares.push_back(edges[i] - left - (width + 6));
    }
    return shares;
}

TEST_F(ToolkitTest, SetPanesGivesTheSeparatorAQuarterScreenAndMakesEveryPaneOwnerDrawn) {
    // A bottom bar asking for a top border leaves the separation to the control.
    EXPECT_EQ(Bar().GetBarStyle() & (CBRS_BORDER_ANY | CBRS_BORDER_3D), 0u);
    const UINT ids[] = {0, ID_PANE_MODE, ID_PANE_BLANK, ID_PANE_MODE, 0};
    ASSERT_TRUE(Bar().SetPanes(ids, 5));
    ASSERT_EQ(Bar().GetCount(), 5);
    UINT id = 0, style = 0;
    int width = 0;
    Bar().GetPaneInfo(0, id, style, width);
    EXPECT_EQ(width, ::GetSystemMetrics(SM_CXSCREEN) / 4);
    EXPECT_EQ(style & (SBPS_STRETCH | SBPS_NOBORDERS), static_cast<UINT>(SBPS_STRETCH | SBPS_NOBORDERS));
    // A later separator only gets the width.
    Bar().GetPaneInfo(4, id, style, width);
    EXPECT_EQ(style & SBPS_STRETCH, 0u);
    EXPECT_EQ(width, ::GetSystemMetrics(SM_CXSCREEN) / 4);
    EXPECT_EQ(Bar().GetPaneText(1), CString(u"Position hold"));
    EXPECT_EQ(Bar().GetPaneText(2), CString(u"  ")) << "a missing string shows two spaces";
    Bar().GetPaneInfo(1, id, style, width);
    EXPECT_GT(width, Bar().m_panes[2].cxText);
    EXPECT_EQ(Bar().PaneIndexFromId(ID_PANE_MODE), 1) << "the first of two";
    EXPECT_EQ(Bar().PaneIndexFromId(ID_PANE_CAPS), -1);
    for (int i = 0; i < 5; ++i) {
        LRESULT info = Bar().SendMessageW(SB_GETTEXTLENGTHW, static_cast<WPARAM>(i));
        EXPECT_TRUE(HIWORD(static_cast<DWORD>(info)) & SBT_OWNERDRAW) << "pane " << i;
    }
}

TEST_F(ToolkitTest, SpareWidthIsSharedByStretchingPanesTheLastTakingTheRemainder) {
    const UINT ids[] = {ID_PANE_MODE, ID_PANE_CAPS};
    ASSERT_TRUE(Bar().SetPanes(ids, 2));
    Bar().SetPaneInfo(0, ID_PANE_MODE, SBPS_STRETCH, 10);
    Bar().SetPaneInfo(1, ID_PANE_CAPS, SBPS_STRETCH, 10);
    std::vector<int> shares = StretchShares(Bar());
    int spare = shares[0] + shares[1];
    ASSERT_GT(spare, 7);
    // Widen the second pane until exactly 7 pixels are left over.
    Bar().SetPaneInfo(1, ID_PANE_CAPS, SBPS_STRETCH, 10 + spare - 7);
    EXPECT_EQ(StretchShares(Bar()), (std::vector<int>{3, 4}));
    // Nothing stretches: nobody takes the spare.
    Bar().SetPaneInfo(0, ID_PANE_MODE, 0, 10);
    Bar().SetPaneInfo(1, ID_PANE_CAPS, 0, 10);
    EXPECT_EQ(StretchShares(Bar()), (std::vector<int>{0, 0}));
}

TEST_F(ToolkitTest, PaneTextsAreSentOnlyWhenTheyChangeAndNotForDisabledPanes) {
    Bar().UpdateAllPanes(FALSE, TRUE);
    Bar().sent.clear();
    EXPECT_TRUE(Bar().SetPaneText(1, u"Position hold"));
    EXPECT_EQ(Bar().Count(SB_SETTEXTW), 0) << "same text, nothing pending";
    EXPECT_TRUE(Bar().SetPaneText(1, u"Navigating"));
    ASSERT_EQ(Bar().Count(SB_SETTEXTW), 1);
    EXPECT_EQ(Bar().sent.back().text, u"Navigating");
    EXPECT_EQ(Bar().sent.back().wParam & 0xFF, 1u);
    // Held back until the next paint, then sent once.
    EXPECT_TRUE(Bar().SetPaneText(1, u"Later", FALSE));
    EXPECT_EQ(Bar().Count(SB_SETTEXTW), 1);
    Bar().UpdateAllPanes(FALSE, TRUE);
    EXPECT_EQ(Bar().Count(SB_SETTEXTW), 2);
    // A style change re-sends the text with the new type; a disabled pane is sent no text.
    UINT style = Bar().GetPaneStyle(1);
    EXPECT_TRUE(Bar().SetPaneStyle(1, style | SBPS_POPOUT));
    EXPECT_EQ(Bar().sent.back().wParam, static_cast<WPARAM>(1 | style | SBPS_POPOUT));
    EXPECT_EQ(Bar().sent.back().text, u"Later");
    EXPECT_TRUE(Bar().SetPaneStyle(1, style | SBPS_DISABLED));
    EXPECT_TRUE(Bar().sent.back().nullText);
    // So does a new style given with the pane's id and width.
    UINT id = 0;
    int width = 0;
    Bar().GetPaneInfo(1, id, style, width);
    Bar().SetPaneInfo(1, id, style & ~static_cast<UINT>(SBPS_DISABLED), width);
    EXPECT_EQ(Bar().sent.back().text, u"Later");
    // Indexes outside the panes change nothing.
    EXPECT_FALSE(Bar().SetPaneText(7, u"x"));
    EXPECT_FALSE(Bar().SetPaneStyle(-1, 0));
    EXPECT_EQ(Bar().GetPaneText(7), CString());
}

TEST_F(ToolkitTest, AttributesNotNamedByTheMaskSwitchOffButKeepTheirValues) {
    SECPaneAttributes a;
    a.nIndex = 1;
    a.clrFore = RGB(255, 255, 255);
    a.clrBack = RGB(0, 128, 0);
    a.strText = u"Ant OK";
    a.cx = 40;
    a.nAlign = TA_CENTER;
    a.fMask = SBP_FOREGROUND | SBP_BACKGROUND | SBP_TEXT | SBP_WIDTH | SBP_TEXTALIGN;
    ASSERT_TRUE(Bar().SetPaneAttributes(a, TRUE));

    SECPaneAttributes change;
    change.nIndex = 1;
    change.clrFore = RGB(0, 0, 0);
    change.fMask = SBP_FOREGROUND;
    ASSERT_TRUE(Bar().SetPaneAttributes(change, TRUE));
    SECPaneAttributes read;
    read.nIndex = 1;
    ASSERT_TRUE(Bar().GetPaneAttributes(read));
    EXPECT_EQ(read.fMask, static_cast<UINT>(SBP_FOREGROUND));
    EXPECT_EQ(read.clrFore, RGB(0, 0, 0));
    EXPECT_EQ(read.clrBack, RGB(0, 128, 0)) << "switched off, value kept";
    EXPECT_EQ(read.cx, 40);
    EXPECT_EQ(read.strText, CString(u"Ant OK"));
    EXPECT_EQ(read.nID, ID_PANE_MODE);
    EXPECT_TRUE(read.nStyle & SBPS_OWNERDRAW);

    // The index of an absent id is refused, not written through.
    change.nIndex = Bar().PaneIndexFromId(ID_PANE_BLANK);
    EXPECT_FALSE(Bar().SetPaneAttributes(change, TRUE));
    read.nIndex = 9;
    EXPECT_FALSE(Bar().GetPaneAttributes(read));
}

TEST_F(ToolkitTest, WindowTextIsTheFirstSeparatorPane) {
    HWND bar = Bar().GetSafeHwnd();
    EXPECT_EQ(::SendMessageW(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Ready")), 0);
    EXPECT_EQ(Bar().GetPaneText(0), CString(u"Ready"));
    TCHAR buffer[8] = {u'x', u'x', u'x', u'x'};
    EXPECT_EQ(::SendMessageW(bar, WM_GETTEXT, 0, reinterpret_cast<LPARAM>(buffer)), 0);
    EXPECT_EQ(buffer[0], u'x');
    EXPECT_EQ(::SendMessageW(bar, WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 3);
    EXPECT_EQ(std::u16string(buffer), u"Re");
    EXPECT_EQ(::SendMessageW(bar, WM_GETTEXTLENGTH, 0, 0), 5);

    const UINT ids[] = {ID_PANE_MODE};
    ASSERT_TRUE(Bar().SetPanes(ids, 1));
    EXPECT_EQ(::SendMessageW(bar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Ready")), -1);
    EXPECT_EQ(::SendMessageW(bar, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(::SendMessageW(bar, WM_GETTEXT, 8, reinterpret_cast<LPARAM>(buffer)), 1);
    EXPECT_EQ(buffer[0], 0);
}

// Answers the command updates of one pane id as told.
class PaneUpdatingFrame : public CFrameWnd {
public:
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        if (nID == ID_PANE_MODE && nCode == CN_UPDATE_COMMAND_UI) {
            auto* ui = static_cast<CCmdUI*>(pExtra);
            ui->Enable(enable);
            ui->SetCheck(check);
            return TRUE;
        }
        return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    BOOL enable = TRUE;
    int check = 0;
};

// A pane's command-update handler greys it (its text no longer shown) and pops it out with a check.
TEST_F(ToolkitTest, CommandUpdatesGreyAPaneAndPopItOut) {
    PaneUpdatingFrame target;
    const int pane = Bar().PaneIndexFromId(ID_PANE_MODE);
    const struct {
        BOOL enable;
        int check;
    } cases[] = {{FALSE, 1}, {TRUE, 0}, {TRUE, 1}};
    for (const auto& c : cases) {
        target.enable = c.enable;
        target.check = c.check;
        Bar().OnUpdateCmdUI(&target, TRUE);
        const UINT style = Bar().GetPaneStyle(pane);
        EXPECT_EQ((style & SBPS_DISABLED) != 0, !c.enable) << c.enable << c.check;
        EXPECT_EQ((style & SBPS_POPOUT) != 0, c.check != 0) << c.enable << c.check;
        EXPECT_EQ(Bar().sent.back().nullText, !c.enable) << c.enable << c.check;
    }
}

// The bar's shape: a row across any width (nothing standing), the size grip's corner kept free of panes, and
// the control's own top edge inside the bar's top border.
TEST_F(ToolkitTest, TheBarKeepsItsGripCornerAndLiesAsARow) {
    EXPECT_EQ(Bar().CalcFixedLayout(FALSE, FALSE), CSize(0, 0));
    EXPECT_EQ(Bar().CalcFixedLayout(FALSE, TRUE).cx, 32767);
    ASSERT_TRUE(Bar().GetStyle() & SBARS_SIZEGRIP);
    int borders[3]{};
    Bar().SendMessageW(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    CRect inside(0, 0, 500, 30);
    Bar().CalcInsideRect(inside, TRUE);
    CRect plain(0, 0, 500, 30);
    Bar().SECControlBar::CalcInsideRect(plain, TRUE, FALSE);
    EXPECT_EQ(plain.right - inside.right,
              2 * ::GetSystemMetrics(SM_CXBORDER) + borders[0] + ::GetSystemMetrics(SM_CXVSCROLL));

    CRect window, client;
    Bar().GetWindowRect(&window);
    Bar().GetClientRect(&client);
    Bar().ClientToScreen(&client);
    CRect inset(0, 0, 0, 0);
    Bar().SECControlBar::CalcInsideRect(inset, TRUE, FALSE);
    EXPECT_EQ(client.top - window.top, inset.top - 2);
}

// A status bar given borders draws them in its frame, around the panes, in window coordinates, and leaves
// what the panes show as it was.
TEST_F(ToolkitTest, AStatusBarsBordersAreDrawnAroundItsPanesLeavingThemAsTheyWere) {
    SECCustomStatusBar bar;
    ASSERT_TRUE(bar.Create(m_frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_BORDER_ANY | CBRS_BORDER_3D,
                           AFX_IDW_STATUS_BAR + 1));
    const UINT ids[] = {ID_PANE_MODE};
    ASSERT_TRUE(bar.SetPanes(ids, 1));
    SECPaneAttributes a;
    a.nIndex = 0;
    a.clrBack = RGB(0, 128, 0);
    a.cx = 80;
    a.fMask = SBP_BACKGROUND | SBP_TEXT | SBP_WIDTH; // green, no text
    ASSERT_TRUE(bar.SetPaneAttributes(a, FALSE));
    m_frame->RecalcLayout();
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
    CRect window, client, pane;
    bar.GetWindowRect(&window);
    bar.GetClientRect(&client);
    bar.ClientToScreen(&client);
    ASSERT_GT(client.left, window.left) << "a frame to draw in";
    bar.GetPaneRect(0, &pane);
    const CPoint inPane = pane.CenterPoint();
    ASSERT_EQ(::DisplayGetPixel(bar.m_hWnd, inPane.x, inPane.y), RGB(0, 128, 0));

    testsupport::DrawingLog log;
    bar.SendMessageW(WM_NCPAINT, 1);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const std::vector<DrawnFill> fills = DrawnFills(log);
    const DrawnFill top{CRect(0, 0, window.Width(), 1), face};
    EXPECT_NE(std::find(fills.begin(), fills.end(), top), fills.end()) << log.Dump();
    EXPECT_EQ(::DisplayGetPixel(bar.m_hWnd, inPane.x, inPane.y), RGB(0, 128, 0)) << "the panes not erased";
    bar.DestroyWindow();
    m_frame->RecalcLayout();
}

// Over a pane with a cursor of its own the pointer takes it; over the others the control's.
TEST_F(ToolkitTest, APanesCursorShowsOverThatPaneOnly) {
    const HCURSOR hand = ::LoadCursor(nullptr, IDC_HAND);
    ASSERT_NE(hand, nullptr);
    SECPaneAttributes a;
    a.nIndex = 1;
    a.hCursor = hand;
    a.fMask = SBP_CURSOR;
    ASSERT_TRUE(Bar().SetPaneAttributes(a, FALSE));
    for (const int pane : {1, 2}) {
        CRect r;
        Bar().GetPaneRect(pane, &r);
        Bar().ClientToScreen(&r);
        ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        Bar().SendMessageW(WM_SETCURSOR, reinterpret_cast<WPARAM>(Bar().m_hWnd),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor() == hand, pane == 1) << pane;
    }
}

TEST_F(ToolkitTest, ProgressTakesTheBarAndEndProgressRestoresTheFirstPane) {
    SECPaneAttributes first;
    first.nIndex = 0;
    first.strText = u"Ready";
    first.clrBack = RGB(255, 0, 0);
    first.nAlign = TA_RIGHT;
    first.fMask = SBP_TEXT | SBP_BACKGROUND | SBP_TEXTALIGN;
    ASSERT_TRUE(Bar().SetPaneAttributes(first, TRUE));
    SECPaneAttributes before;
    before.nIndex = 0;
    ASSERT_TRUE(Bar().GetPaneAttributes(before));

    ASSERT_TRUE(Bar().StartProgress(u"Loading", 20, 100, TRUE, SEC_PROG_PERCENT));
    SECProgressCtrl* progress = Bar().GetProgressCtrl();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->IsWindowVisible());
    EXPECT_EQ(progress->GetPos(), 20) << "reset to the lower bound";
    SECPaneAttributes during;
    during.nIndex = 0;
    ASSERT_TRUE(Bar().GetPaneAttributes(during));
    EXPECT_EQ(during.strText, CString(u"Loading "));
    EXPECT_EQ(during.nStyle & ~static_cast<UINT>(SBPS_OWNERDRAW), static_cast<UINT>(SBPS_NOBORDERS));
    EXPECT_EQ(during.nAlign, static_cast<UINT>(TA_LEFT));
    EXPECT_EQ(during.clrBack, RGB(255, 0, 0)) << "the caption keeps the pane's colours";
    EXPECT_TRUE(during.fMask & SBP_BACKGROUND);
    CRect area;
    progress->GetWindowRect(&area);
    Bar().ScreenToClient(&area);
    EXPECT_GT(area.left, during.cx);
    // The window text cannot replace the caption meanwhile.
    EXPECT_EQ(Bar().SendMessageW(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"Other")), 0);
    EXPECT_EQ(Bar().GetPaneText(0), CString(u"Loading "));
    // A second start changes the caption; the first pane's old attributes are kept from the first one.
    ASSERT_TRUE(Bar().StartProgress(u"Saving", 0, 10, FALSE, SEC_PROG_TEXT));
    EXPECT_EQ(Bar().GetProgressCtrl(), progress);
    EXPECT_EQ(progress->GetProgressStyle(), static_cast<DWORD>(SEC_PROG_TEXT));
    EXPECT_EQ(progress->GetPos(), 20) << "not reset";

    Bar().EndProgress();
    EXPECT_EQ(Bar().GetProgressCtrl(), nullptr);
    SECPaneAttributes after;
    after.nIndex = 0;
    ASSERT_TRUE(Bar().GetPaneAttributes(after));
    EXPECT_EQ(after.strText, before.strText);
    EXPECT_EQ(after.nStyle, before.nStyle);
    EXPECT_EQ(after.cx, before.cx);
    EXPECT_EQ(after.nAlign, before.nAlign);
    EXPECT_EQ(after.clrBack, before.clrBack);
}

// Draws pane `index` into a white bitmap, the pane `paneWidth` wide at its left, and counts the pixels of
// `colour` (with `matching` false: of any other colour) from column `fromX` on.
int DrawnPixels(SECCustomStatusBar& bar, int index, COLORREF colour, int paneWidth = 60, int fromX = 0,
                bool matching = true) {
    CClientDC screen(&bar);
    CDC memory;
    memory.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 60, 20);
    CBitmap* old = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, 60, 20, RGB(255, 255, 255));
    DRAWITEMSTRUCT dis{};
    dis.itemID = static_cast<UINT>(index);
    dis.hDC = memory.GetSafeHdc();
    dis.rcItem = RECT{0, 0, paneWidth, 20};
    bar.DrawPane(&dis);
    int n = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = fromX; x < 60; ++x) {
            n += (::GetPixel(memory.GetSafeHdc(), x, y) == colour) == matching;
        }
    }
    memory.SelectObject(old);
    return n;
}

TEST_F(ToolkitTest, WhileProgressShowsOnlyTheFirstPaneIsDrawnAndDisabledPanesNever) {
    const COLORREF green = RGB(0, 128, 0);
    for (int i = 0; i < 2; ++i) {
        SECPaneAttributes a;
        a.nIndex = i;
        a.strText = u"Text";
        a.clrBack = green;
        a.fMask = SBP_TEXT | SBP_BACKGROUND;
        ASSERT_TRUE(Bar().SetPaneAttributes(a, TRUE));
    }
    EXPECT_GT(DrawnPixels(Bar(), 1, green), 900);
    ASSERT_TRUE(Bar().StartProgress(nullptr, 0, 10, TRUE, SEC_PROG_PERCENT));
    EXPECT_EQ(DrawnPixels(Bar(), 1, green), 0);
    EXPECT_GT(DrawnPixels(Bar(), 0, green), 900);
    Bar().EndProgress();
    Bar().SetPaneStyle(1, Bar().GetPaneStyle(1) | SBPS_DISABLED);
    EXPECT_EQ(DrawnPixels(Bar(), 1, green), 0);
}

// A pane narrower than its text (the message pane that gave way to a long status text) keeps the text
// inside its edges: drawn past them, it ran under the panes beside it, their edges across its letters.
TEST_F(ToolkitTest, APaneNarrowerThanItsTextKeepsTheTextInside) {
    const COLORREF white = RGB(255, 255, 255);
    for (const bool coloured : {false, true}) {
        SECPaneAttributes a;
        a.nIndex = 0;
        a.strText = u"Ready";
        a.clrFore = RGB(0, 0, 0);
        a.clrBack = white;
        a.fMask = SBP_TEXT | SBP_FOREGROUND | (coloured ? SBP_BACKGROUND : 0);
        ASSERT_TRUE(Bar().SetPaneAttributes(a, TRUE));
        EXPECT_GT(DrawnPixels(Bar(), 0, white, 60, 0, false), 0) << "a wide pane shows its text";
        EXPECT_EQ(DrawnPixels(Bar(), 0, white, 6, 6, false), 0) << coloured;
    }
}

// How a pane is drawn, call by call: its text from 1 pixel inside the left edge (inside the right one when
// right-aligned, at the middle when centred) and centred vertically, transparently and clipped to the pane,
// over a fill of its background colour when it has one, in its text colour when it has one; a bitmap pane
// copies its bitmap to the pane's corner and writes no text. The DC is left as it was.
TEST_F(ToolkitTest, APaneIsDrawnWithItsAlignmentColoursAndBitmap) {
    CClientDC screen(&Bar());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 30, 14));
    const CRect pane(10, 2, 110, 24);
    const COLORREF fore = RGB(255, 255, 255), back = RGB(0, 128, 0);
    struct Case {
        const char* name;
        UINT mask;
        UINT align;
        int x;            // where the text starts, or -1 for no text
        bool coloured;
    } cases[] = {
        {"plain", SBP_TEXT, 0, pane.left + 1, false},
        {"coloured", SBP_TEXT | SBP_FOREGROUND | SBP_BACKGROUND, 0, pane.left + 1, true},
        {"right", SBP_TEXT | SBP_TEXTALIGN, TA_RIGHT, pane.right - 1, false},
        {"centred", SBP_TEXT | SBP_TEXTALIGN, TA_CENTER, pane.left + pane.Width() / 2, false},
        {"bitmap", SBP_TEXT | SBP_BITMAP, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SECPaneAttributes a;
        a.nIndex = 1;
        a.strText = u"Navigating";
        a.clrFore = fore;
        a.clrBack = back;
        a.nAlign = c.align;
        a.pBitmap = &bitmap;
        a.fMask = c.mask;
        ASSERT_TRUE(Bar().SetPaneAttributes(a, FALSE));
        testsupport::DrawingLog log;
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap surface;
        surface.CreateCompatibleBitmap(&screen, 120, 30);
        CBitmap* old = memory.SelectObject(&surface);
        const int textHeight = memory.GetTextExtent(CString(u"Navigating")).cy;
        const int levelBefore = ::SaveDC(memory.GetSafeHdc());
        DRAWITEMSTRUCT dis{};
        dis.itemID = 1;
        dis.hDC = memory.GetSafeHdc();
        dis.rcItem = pane;
        log.Clear();
        Bar().DrawPane(&dis);
        const std::vector<GdiRecord> texts = log.Of("ExtTextOut");
        if (c.x < 0) {
            EXPECT_TRUE(texts.empty()) << log.Dump();
            EXPECT_TRUE(log.Has("BitBlt(10,2,30,14,0,0,30,14," + std::to_string(SRCCOPY) + ")")) << log.Dump();
        } else {
            ASSERT_EQ(texts.size(), 1u) << log.Dump();
            const UINT options = ETO_CLIPPED | (c.coloured ? ETO_OPAQUE : 0);
            EXPECT_EQ(texts[0].args, (std::vector<long long>{c.x, pane.top + (pane.Height() - textHeight) / 2,
                                                               options, pane.left, pane.top, pane.right,
                                                               pane.bottom, 0}));
            EXPECT_EQ(texts[0].text, u"Navigating");
            EXPECT_TRUE(log.Has("SetBkMode(" + std::to_string(TRANSPARENT) + ")")) << log.Dump();
            EXPECT_EQ(log.Has("SetTextColor(" + std::to_string(fore) + ")"), c.coloured) << log.Dump();
            EXPECT_EQ(log.Has("SetBkColor(" + std::to_string(back) + ")"), c.coloured) << log.Dump();
            EXPECT_EQ(log.Count("SetTextAlign"), c.align ? 1 : 0) << log.Dump();
            if (c.align) {
                EXPECT_TRUE(log.Has("SetTextAlign(" + std::to_string(c.align) + ")")) << log.Dump();
            }
        }
        EXPECT_EQ(::SaveDC(memory.GetSafeHdc()), levelBefore + 1) << "the DC's state given back";
        memory.SelectObject(old);
    }
}

TEST_F(ToolkitTest, ColouredPanesRenderInTheirColoursAndABitmapPaneFitsItsBitmap) {
    const COLORREF green = RGB(0, 128, 0), white = RGB(255, 255, 255), red = RGB(255, 0, 0);
    SECPaneAttributes a;
    a.nIndex = 1;
    a.strText = u"Navigating";
    a.clrFore = white;
    a.clrBack = green;
    a.fMask = SBP_TEXT | SBP_FOREGROUND | SBP_BACKGROUND;
    ASSERT_TRUE(Bar().SetPaneAttributes(a, TRUE));

    // A 30 x 24 red bitmap in the third pane, the bar made tall enough for it.
    CClientDC screen(&Bar());
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 30, 24));
    {
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 30, 24, red);
        memory.SelectObject(old);
    }
    SECPaneAttributes b;
    b.nIndex = 2;
    b.strText = u"hidden";
    b.pBitmap = &bitmap;
    b.fMask = SBP_BITMAP | SBP_TEXT;
    Bar().sent.clear();
    ASSERT_TRUE(Bar().SetPaneAttributes(b, TRUE));
    UINT id = 0, style = 0;
    int width = 0;
    Bar().GetPaneInfo(2, id, style, width);
    EXPECT_EQ(width, 30);
    int borders[3]{};
    Bar().SendMessageW(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    ASSERT_EQ(Bar().Count(SB_SETMINHEIGHT), 1);
    for (const Sent& sent : Bar().sent) {
        if (sent.message == SB_SETMINHEIGHT) {
            EXPECT_EQ(sent.wParam, static_cast<WPARAM>(24 + 2 * borders[1]));
        }
    }
    m_frame->RecalcLayout();
    CRect barRect;
    Bar().GetClientRect(&barRect);
    EXPECT_GE(barRect.Height(), 24 + 2 * borders[1]);

    testsupport::Picture render;
    ASSERT_TRUE(RenderFrame(render, "toolkit-status"));
    CRect coloured = PaneInWindow(1);
    CRect bitmapPane = PaneInWindow(2);
    ASSERT_FALSE(coloured.IsRectEmpty());
    EXPECT_GT(render.Count(coloured, green), coloured.Width() * coloured.Height() / 2);
    EXPECT_GT(render.Count(coloured, white), 10) << "the text in its own colour";
    EXPECT_GT(render.Count(bitmapPane, red), 25 * 20);
    EXPECT_EQ(render.Count(bitmapPane, ::GetSysColor(COLOR_WINDOWTEXT)), 0) << "no text over the bitmap";
}

} // namespace

TEST_F(ToolkitTest, AttributesGiveAPaneANewIdAndStyleAndKeepItOwnerDrawn) {
    SECPaneAttributes a;
    a.nIndex = 1;
    a.nID = 4242;
    a.nStyle = SBPS_POPOUT;
    a.fMask = SBP_ID | SBP_STYLE;
    ASSERT_TRUE(Bar().SetPaneAttributes(a, FALSE));
    UINT id = 0, style = 0;
    int width = 0;
    Bar().GetPaneInfo(1, id, style, width);
    EXPECT_EQ(id, 4242u);
    EXPECT_EQ(style, static_cast<UINT>(SBPS_POPOUT | SBPS_OWNERDRAW));
    EXPECT_EQ(Bar().PaneIndexFromId(4242), 1);
    EXPECT_EQ(Bar().PaneIndexFromId(ID_PANE_MODE), -1);
}
