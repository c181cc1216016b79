// The toolkit's control-bar base: sizes per docking state, proportional child layout, the inside rectangle,
// the borders (where each line lies and its colour) and the margins' background.
#include "DrawnFills.h"

#include "platform/framework/FrameworkTestSupport.h"

#include "toolkit/bars/SECControlBar.h"
#include "toolkit/bars/SECDockContext.h"
#include "toolkit/base/ToolkitResourceIds.h"

#include "platform/display/DisplayBackend.h"

#include <string>

#include <vector>

namespace {

// A bar that keeps what its context menu showed and where it opened, read while the menu is up; then it puts
// the menu away.
class ContextMenuBar : public SECControlBar {
public:
    static constexpr UINT kLook = WM_APP + 0x2B1;
    static constexpr UINT kOwnItem = 0x7A01;
    struct Item {
        UINT id;
        bool checked;
        std::u16string text;
    };
    std::vector<Item> items;
    CPoint openedAt{-1, -1};

protected:
    void OnExtendContextMenu(CMenu* pMenu) override { pMenu->AppendMenu(MF_STRING, kOwnItem, u"&Own"); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_INITMENUPOPUP) {
            CMenu* menu = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
            for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
                CString text;
                menu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
                items.push_back({menu->GetMenuItemID(i),
                                 (menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0,
                                 std::u16string(static_cast<LPCTSTR>(text))});
            }
            PostMessageW(kLook);
        } else if (message == kLook) {
            CRect popup;
            if (HWND shown = ::FindWindowW(u"#32768", nullptr); shown && ::GetWindowRect(shown, &popup)) {
                openedAt = popup.TopLeft();
            }
            DisplayInjectKey(VK_ESCAPE, 0, TRUE, FALSE);
            DisplayInjectKey(VK_ESCAPE, 0, FALSE, FALSE);
            return 0;
        }
        return SECControlBar::WindowProc(message, wParam, lParam);
    }
};

class ControlBarTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        LPCTSTR cls = AfxRegisterWndClass(0, nullptr, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ASSERT_TRUE(
            m_parent.CreateEx(0, cls, u"Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override {
        if (m_bar.GetSafeHwnd()) {
            m_bar.DestroyWindow();
        }
        m_parent.DestroyWindow();
        fwtest::FrameworkTest::TearDown();
    }
    CWnd m_parent;
    SECControlBar m_bar;
};

TEST_F(ControlBarTest, DynamicLayoutCommitsTheLengthToTheDockingStatesSize) {
    ASSERT_TRUE(m_bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 100));
    EXPECT_EQ(m_bar.m_szHorzDock, CSize(300, 180)) << "every size starts at the default";
    m_bar.m_fProportion = 0.5f;
    struct Case {
        int length;
        DWORD mode;
        CSize horz, vert, floating;
    };
    const Case cases[] = {
        {200, LM_COMMIT | LM_STRETCH | LM_HORZDOCK | LM_HORZ, {100, 180}, {300, 180}, {300, 180}},
        {200, LM_COMMIT | LM_HORZDOCK | LM_LENGTHY | LM_HORZ, {100, 200}, {300, 180}, {300, 180}},
        {90, LM_COMMIT | LM_VERTDOCK, {100, 200}, {90, 180}, {300, 180}},
        {77, LM_COMMIT, {100, 200}, {90, 180}, {77, 180}},
        {55, LM_COMMIT | LM_LENGTHY, {100, 200}, {90, 180}, {77, 55}},
        {999, LM_HORZDOCK | LM_HORZ, {100, 200}, {90, 180}, {77, 55}}, // without commit nothing is stored
    };
    for (const Case& c : cases) {
        CSize result = m_bar.CalcDynamicLayout(c.length, c.mode);
        EXPECT_EQ(m_bar.m_szHorzDock, c.horz) << c.mode;
        EXPECT_EQ(m_bar.m_szVertDock, c.vert) << c.mode;
        EXPECT_EQ(m_bar.m_szFloat, c.floating) << c.mode;
        CSize expected = (c.mode & LM_HORZDOCK) ? c.horz : (c.mode & LM_VERTDOCK) ? c.vert : c.floating;
        EXPECT_EQ(result, expected) << c.mode;
    }
    EXPECT_EQ(m_bar.m_nMRUWidth, 77u);
}

TEST_F(ControlBarTest, ChildrenKeepTheirProportionsOrTheFirstFillsTheBar) {
    ASSERT_TRUE(
        m_bar.CreateEx(nullptr, u"Bar", 100, WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 100, 40), &m_parent));
    CWnd child;
    LPCTSTR cls = AfxRegisterWndClass(0);
    ASSERT_TRUE(child.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &m_bar, 1));
    m_bar.SetExStyle(CBRS_EX_STRETCH_ON_SIZE, FALSE);
    m_bar.SetWindowPos(nullptr, 0, 0, 200, 80, SWP_NOZORDER | SWP_NOMOVE);
    CRect rect;
    child.GetWindowRect(&rect);
    m_bar.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(20, 20, 120, 60));

    m_bar.SetExStyle(CBRS_EX_SIZE_TO_FIT, FALSE);
    m_bar.SetWindowPos(nullptr, 0, 0, 150, 50, SWP_NOZORDER | SWP_NOMOVE);
    child.GetWindowRect(&rect);
    m_bar.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 150, 50));

    // With margins the children sit inside them.
    m_bar.SetExStyle(CBRS_EX_SIZE_TO_FIT | CBRS_EX_BORDERSPACE, FALSE);
    m_bar.SetWindowPos(nullptr, 0, 0, 160, 60, SWP_NOZORDER | SWP_NOMOVE);
    child.GetWindowRect(&rect);
    m_bar.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(10, 10, 150, 50));
    CRect inside;
    m_bar.GetInsideRect(inside);
    EXPECT_EQ(inside, CRect(10, 10, 150, 50));
}

TEST_F(ControlBarTest, FlatBordersTakeOnePixelAndTheGripperItsWidth) {
    ASSERT_TRUE(m_bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_ANY,
                             CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER, 100));
    m_bar.m_cxLeftBorder = m_bar.m_cxRightBorder = 2;
    m_bar.m_cyTopBorder = m_bar.m_cyBottomBorder = 3;
    CRect rect(0, 0, 100, 30);
    m_bar.CalcInsideRect(rect, TRUE, FALSE);
    EXPECT_EQ(rect, CRect(1 + 17, 1 + 3, 100 - 1 - 2, 30 - 1 - 3));
    rect = CRect(0, 0, 30, 100);
    m_bar.CalcInsideRect(rect, FALSE, TRUE);
    EXPECT_EQ(rect, CRect(1 + 3, 1 + 17, 30 - 1 - 3, 100 - 1 - 2));
    m_bar.SetExStyle(CBRS_EX_FLATSTYLE, FALSE);
    rect = CRect(0, 0, 100, 30);
    m_bar.CalcInsideRect(rect, TRUE, FALSE);
    EXPECT_EQ(rect.left, 1 + 2) << "without a gripper the left border";

    // Without the flat style the gripper bit draws nothing and takes nothing from the inside.
    m_bar.SetExStyle(CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE, FALSE);
    rect = CRect(0, 0, 100, 30);
    m_bar.CalcInsideRect(rect, TRUE, FALSE);
    CRect framework(0, 0, 100, 30);
    m_bar.CControlBar::CalcInsideRect(framework, TRUE);
    EXPECT_EQ(rect, framework);
    CClientDC dc(&m_bar);
    rect = CRect(0, 0, 100, 30);
    m_bar.DrawBorders(&dc, rect);
    EXPECT_TRUE(m_bar.m_rcClose.IsRectEmpty()) << "no close button laid out on an unseen gripper";
}

TEST_F(ControlBarTest, BordersAreButtonFaceUnlessColouredBordersAreAsked) {
    ASSERT_TRUE(
        m_bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_TOP, 0, 100));
    auto topLine = [&](DWORD exStyle, CRect& rect) {
        m_bar.SetExStyle(exStyle, FALSE);
        CClientDC screen(&m_parent);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 50, 10);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 50, 10, RGB(1, 2, 3));
        rect = CRect(0, 0, 50, 10);
        m_bar.DrawBorders(&memory, rect);
        COLORREF colour = ::GetPixel(memory.GetSafeHdc(), 20, 0);
        memory.SelectObject(old);
        return colour;
    };
    CRect rect;
    EXPECT_EQ(topLine(0, rect), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(rect, CRect(0, SECGetToolkitMetrics().cyBorder, 50, 10));
    EXPECT_EQ(topLine(CBRS_EX_COOLBORDERS, rect), ::GetSysColor(COLOR_BTNSHADOW));
}

// Framework-style borders: the dark lines (shadow with coloured borders, else button face) at the edges, the
// right and bottom ones a pixel in with the 3D border and the light lines (highlight) inside them; a bar
// docked down a side has its left line longer and its top and bottom lines shorter. The rectangle left is
// the inside of the toolkit's border sizes. Flat borders take a pixel a side and leave the gripper's two
// raised lines, a pixel in from them and the end inset from the ends.
TEST_F(ControlBarTest, EachBorderLineLiesAtItsEdgeInItsColour) {
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    const COLORREF face = m.clrBtnFace, dark = m.clrBtnShadow, light = m.clrBtnHilite;
    ASSERT_TRUE(m.bIsNewShell);
    const int bx = m.cxBorder, by = m.cyBorder;
    using toolkittest::DrawnFill;
    struct Case {
        const char* name;
        DWORD align, borders, exStyle;
        CRect rect;
        std::vector<DrawnFill> fills;
        CRect inside;
    } cases[] = {
        {"across, 3D, coloured", CBRS_ALIGN_TOP, CBRS_BORDER_ANY | CBRS_BORDER_3D, CBRS_EX_COOLBORDERS,
         CRect(0, 0, 100, 30),
         {{CRect(0, by, 1, 30 - by), dark}, {CRect(0, 0, 100, 1), dark},
          {CRect(98, by, 99, 30 - by), dark}, {CRect(0, 28, 100, 29), dark},
          {CRect(1, by, 2, 30 - by), light}, {CRect(0, 1, 100, 2), light},
          {CRect(99, by, 100, 30 - by), light}, {CRect(0, 29, 100, 30), light}},
         CRect(bx, by, 100 - bx, 30 - by)},
        {"across, flat lines, plain", CBRS_ALIGN_BOTTOM, CBRS_BORDER_TOP | CBRS_BORDER_RIGHT, 0,
         CRect(0, 0, 100, 30),
         {{CRect(0, 0, 100, 1), face}, {CRect(99, by, 100, 30), face}},
         CRect(0, by, 100 - bx, 30)},
        {"down a side, 3D, coloured", CBRS_ALIGN_LEFT, CBRS_BORDER_ANY | CBRS_BORDER_3D, CBRS_EX_COOLBORDERS,
         CRect(0, 0, 30, 100),
         {{CRect(0, -2, 1, 102), dark}, {CRect(2, 0, 29, 1), dark},
          {CRect(28, 0, 29, 100), dark}, {CRect(2, 98, 29, 99), dark},
          {CRect(1, -2, 2, 102), light}, {CRect(2, 1, 29, 2), light}},
         CRect(bx, by, 30 - bx, 100 - by)},
        // The gripper strip: (1, 1) in, deflated by 1, 17 wide, 3 from the ends; its lines 4 and 8 in.
        {"flat, gripped", CBRS_ALIGN_TOP, CBRS_BORDER_ANY, CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER,
         CRect(0, 0, 100, 30),
         {{CRect(6, 5, 9, 25), dark}, {CRect(6, 5, 8, 24), light},
          {CRect(10, 5, 13, 25), dark}, {CRect(10, 5, 12, 24), light}},
         CRect(1, 1, 99, 29)},
        {"flat, gripped, down a side", CBRS_ALIGN_LEFT, CBRS_BORDER_ANY, CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER,
         CRect(0, 0, 30, 100),
         {{CRect(5, 6, 25, 9), dark}, {CRect(5, 6, 24, 8), light},
          {CRect(5, 10, 25, 13), dark}, {CRect(5, 10, 24, 12), light}},
         CRect(1, 1, 29, 99)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | c.align | c.borders, c.exStyle, 100));
        CClientDC dc(&m_bar);
        testsupport::DrawingLog log;
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CRect rect = c.rect;
        m_bar.DrawBorders(&memory, rect);
        EXPECT_EQ(toolkittest::DrawnFills(log), c.fills) << log.Dump();
        EXPECT_EQ(rect, c.inside);
        m_bar.DestroyWindow();
    }
}

// With margins, erasing paints the four strips around the inside in button face: the rows above and below
// across the clip box, the columns left and right between them.
TEST_F(ControlBarTest, TheMarginsAreErasedInButtonFace) {
    ASSERT_TRUE(m_bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CBRS_EX_BORDERSPACE, 100));
    m_bar.SetWindowPos(nullptr, 0, 0, 200, 40, SWP_NOZORDER | SWP_NOMOVE);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    using toolkittest::DrawnFill;
    testsupport::DrawingLog log;
    CClientDC screen(&m_bar);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, 200, 40);
    CBitmap* old = dc.SelectObject(&bitmap);
    m_bar.SendMessageW(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()));
    dc.SelectObject(old);
    const std::vector<DrawnFill> fills = toolkittest::DrawnFills(log);
    ASSERT_GE(fills.size(), 4u) << log.Dump();
    EXPECT_EQ(std::vector<DrawnFill>(fills.begin(), fills.begin() + 4),
              (std::vector<DrawnFill>{{CRect(0, 0, 200, 10), face},
                                      {CRect(0, 30, 200, 40), face},
                                      {CRect(0, 10, 10, 30), face},
                                      {CRect(190, 10, 200, 30), face}}));
}

// The context menu, only with its style: "Allow Docking", checked while the bar may dock, "Hide" and what the
// bar adds; asked for from the keyboard it opens a quarter into the bar and 10 pixels down.
TEST_F(ControlBarTest, TheContextMenuOffersDockingAndHidingWhereItsStyleAsks) {
    m_parent.ShowWindow(SW_SHOW); // active, to take the key that puts the menu away
    ContextMenuBar bar;
    ASSERT_TRUE(bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 101));
    bar.MoveWindow(0, 0, 200, 40);
    auto open = [&](CPoint at) {
        bar.items.clear();
        bar.openedAt = CPoint(-1, -1);
        bar.SendMessageW(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(bar.m_hWnd), MAKELPARAM(at.x, at.y));
        fwtest::DrainQueue();
    };
    open(CPoint(50, 50));
    EXPECT_TRUE(bar.items.empty()) << "no menu without the style";

    bar.SetExStyle(CBRS_EX_STDCONTEXTMENU, FALSE);
    for (DWORD dock : {static_cast<DWORD>(CBRS_ALIGN_ANY), DWORD{0}}) {
        bar.EnableDocking(dock);
        open(CPoint(50, 50));
        ASSERT_EQ(bar.items.size(), 3u) << dock;
        EXPECT_EQ(bar.items[0].id, static_cast<UINT>(ID_SEC_ALLOWDOCKING));
        EXPECT_EQ(bar.items[0].text, u"&Allow Docking");
        EXPECT_EQ(bar.items[0].checked, dock != 0);
        EXPECT_EQ(bar.items[1].id, static_cast<UINT>(ID_SEC_HIDE));
        EXPECT_EQ(bar.items[1].text, u"&Hide");
        EXPECT_EQ(bar.items[2].id, ContextMenuBar::kOwnItem);
        EXPECT_EQ(bar.openedAt, CPoint(50, 50));
    }
    open(CPoint(-1, -1));
    CPoint keyboard(200 / 4, 10);
    bar.ClientToScreen(&keyboard);
    EXPECT_EQ(bar.openedAt, keyboard);
    bar.DestroyWindow();
}

// Docking enabled, a bar without an owner is owned by its parent, so that its notices still reach that window
// once floating puts the bar in another parent; an owner already set stays. The dock context is made once.
TEST_F(ControlBarTest, EnablingDockingKeepsTheBarOwnedByItsParentThroughAMove) {
    ASSERT_TRUE(m_bar.Create(&m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 100));
    LPCTSTR cls = AfxRegisterWndClass(0);
    CWnd elsewhere;
    ASSERT_TRUE(
        elsewhere.CreateEx(0, cls, u"Elsewhere", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    m_bar.SetOwner(nullptr);
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    EXPECT_EQ(m_bar.m_dwDockStyle, static_cast<DWORD>(CBRS_ALIGN_ANY));
    CDockContext* context = m_bar.m_pDockContext;
    ASSERT_NE(dynamic_cast<SECDockContext*>(context), nullptr);
    m_bar.SetParent(&elsewhere);
    EXPECT_EQ(m_bar.GetOwner(), &m_parent);
    m_bar.EnableDocking(CBRS_ALIGN_TOP);
    EXPECT_EQ(m_bar.m_pDockContext, context);
    EXPECT_EQ(m_bar.GetOwner(), &m_parent) << "an owner already set is kept";
    m_bar.SetParent(&m_parent);
    elsewhere.DestroyWindow();
}

// The gripper strip gives its top (docked across) or its right end (docked down the side) to the close button
// and then the expand button, each square two pixels from the next, and draws its two raised lines, a pixel
// apart, in what is left.
TEST_F(ControlBarTest, TheGripperStacksItsButtonsAndDrawsTwoRaisedLinesInTheRest) {
    ASSERT_TRUE(m_bar.Create(
        &m_parent, u"Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
        CBRS_EX_FLATSTYLE | CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND, 100));
    const ToolkitMetrics& m = SECGetToolkitMetrics();
    ASSERT_NE(m.clrBtnHilite, m.clrBtnShadow);
    const COLORREF paper = RGB(1, 2, 3);
    // The colours across the two lines, from the first line's first pixel, with the gripper drawn in a
    // 100 x 40 rectangle (40 x 100 down the side).
    auto linesAt = [&](bool across, int from, int at) {
        CClientDC screen(&m_parent);
        CDC memory;
        memory.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, 100, 100);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, 100, 100, paper);
        m_bar.DrawGripper(&memory, across ? CRect(0, 0, 100, 40) : CRect(0, 0, 40, 100));
        std::vector<COLORREF> colours;
        for (int k = from; k < from + 8; ++k) {
            colours.push_back(across ? memory.GetPixel(k, at) : memory.GetPixel(at, k));
        }
        memory.SelectObject(old);
        return colours;
    };
    const std::vector<COLORREF> lines = {m.clrBtnHilite, m.clrBtnHilite, m.clrBtnShadow, paper,
                                         m.clrBtnHilite, m.clrBtnHilite, m.clrBtnShadow, paper};
    // Across: the strip is (1, 1 + 3) to (1 + 17, 39 - 3); each square runs from its left + 4 - 2 to its
    // right - 6 + 2.
    EXPECT_EQ(linesAt(true, 5, 32), lines);
    EXPECT_EQ(m_bar.m_rcClose, CRect(3, 4, 14, 15));
    EXPECT_EQ(m_bar.m_rcExpand, CRect(3, 17, 14, 28));
    // Down the side: the strip is (1 + 3, 1) to (39 - 3, 1 + 17), the squares at its right end.
    m_bar.m_dwStyle = (m_bar.m_dwStyle & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_ALIGN_LEFT;
    EXPECT_EQ(linesAt(false, 5, 6), lines);
    EXPECT_EQ(m_bar.m_rcClose, CRect(25, 3, 36, 14));
    EXPECT_EQ(m_bar.m_rcExpand, CRect(12, 3, 23, 14));
}

} // namespace
