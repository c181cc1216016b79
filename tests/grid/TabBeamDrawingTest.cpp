// How the tab beam looks: the button faces and their arrows, each tab's trapezoid, colours, shadow and name,
// and the beam's paint: its background, the tabs' order, the buttons kept clear of the tabs; scrolling the
// tabs moves the pixels.
#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/tabs/CGXTabBeam.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/PaintApi.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/grid/LoggedDC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gridtest::FillCall;
using gridtest::LoggedDC;

// A fill as "left,top,width,height colour".
std::string Fill(int x, int y, int w, int h, COLORREF colour) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + " " +
           std::to_string(colour);
}

std::vector<std::string> Fills(const LoggedDC& dc) {
    std::vector<std::string> out;
    for (const FillCall& f : dc.Fills()) {
        out.push_back(Fill(f.rect.left, f.rect.top, f.rect.right - f.rect.left, f.rect.bottom - f.rect.top, f.color));
    }
    return out;
}

// Sets the two look flags of the library for its lifetime.
class Look {
public:
    explicit Look(bool win4) : m_state(GridLibraryState::Instance()) {
        m_win4 = m_state.isWindows4OrLater;
        m_before4 = m_state.isBeforeWindows4;
        m_state.isWindows4OrLater = win4;
        m_state.isBeforeWindows4 = !win4;
    }
    ~Look() {
        m_state.isWindows4OrLater = m_win4;
        m_state.isBeforeWindows4 = m_before4;
    }
    Look(const Look&) = delete;
    Look& operator=(const Look&) = delete;

private:
    GridLibraryState& m_state;
    BOOL m_win4 = FALSE;
    BOOL m_before4 = FALSE;
};

// A button face at (x, y), w by h: framed in the window-frame colour, the face, then pressed in shadow, or
// raised with highlight and shadow (two ways, by the look).
TEST(TabBeamDrawingTest, ButtonFacesAreFramedAndRaisedOrPressed) {
    GridSysColorCache::Refresh();
    const COLORREF frame = GridSysColorCache::GetColor(COLOR_WINDOWFRAME);
    const COLORREF face = GridSysColorCache::GetColor(COLOR_BTNFACE);
    const COLORREF shadow = GridSysColorCache::GetColor(COLOR_BTNSHADOW);
    const COLORREF light = GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT);
    const int x = 3;
    const int y = 2;
    const int w = 16;
    const int h = 17;
    const std::vector<std::string> common = {Fill(x, y, w, 1, frame),         Fill(x + 1, y + h, w - 1, 1, frame),
                                             Fill(x, y + 1, 1, h - 1, frame), Fill(x + w, y + 1, 1, h - 1, frame),
                                             Fill(x + 1, y + 1, w - 1, h - 1, face)};
    struct Case {
        const char* what;
        BOOL pressed;
        bool win4;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"pressed", TRUE, true,
         {Fill(x + 1, y + 1, 1, h - 1, shadow), Fill(x + 1, y + 1, w - 1, 2, shadow),
          Fill(x + w - 1, y + 1, 1, h - 1, shadow), Fill(x + 1, y + h - 1, w - 1, 1, shadow)}},
        {"raised", FALSE, true,
         {Fill(x + 2, y + 2, 1, h - 3, light), Fill(x + 2, y + 2, w - 3, 1, light),
          Fill(x + w - 1, y + 2, 1, h - 2, shadow), Fill(x + 2, y + h - 2, w - 2, 1, shadow)}},
        {"raised, the older look", FALSE, false,
         {Fill(x + 1, y + 1, 1, h - 2, light), Fill(x + 1, y + 1, w - 2, 1, light),
          Fill(x + w - 1, y + 1, 1, h - 1, shadow), Fill(x + 1, y + h - 2, w - 1, 1, shadow),
          Fill(x + w - 2, y + 2, 1, h - 3, shadow), Fill(x + 2, y + h - 3, w - 3, 1, shadow)}},
    };
    for (const Case& c : cases) {
        Look look(c.win4);
        LoggedDC dc;
        DrawTabButtonFace(&dc, x, y, w, h, c.pressed);
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Fills(dc), expected) << c.what;
    }
}

class TabBeamPaintTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        GridSysColorCache::Refresh();
        LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
        ASSERT_TRUE(m_parent.CreateEx(0, cls, u"Tabs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 200),
                                      nullptr, 0));
        ASSERT_TRUE(m_beam.Create(WS_VISIBLE, CRect(0, 0, 1, 1), &m_parent, 1));
        for (int i = 0; i < 4; ++i) {
            m_beam.InsertTab(FALSE, u"Sheet", nullptr, FALSE, 60);
        }
        m_beam.SetWindowPos(nullptr, 0, 0, 400, m_beam.m_nBeamHeight, SWP_NOZORDER | SWP_NOMOVE);
    }
    void TearDown() override {
        m_beam.DestroyWindow();
        m_parent.DestroyWindow();
        fwtest::FrameworkTest::TearDown();
    }
    COLORREF Pixel(int x, int y) { return DisplayGetPixel(m_beam.GetSafeHwnd(), x, y); }
    void Paint() { ::RedrawWindow(m_beam.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }
    int Left(int tab) { return m_beam.GetTabLeft(tab); }

    CWnd m_parent;
    CGXTabBeam m_beam;
};

// A tab is a trapezoid, wide at the top and narrower by the gap at each side at the bottom: the current tab (and
// a marked one) in the window colour, the others in the button face, or in a tab's own colour; framed, with a
// shadow along its bottom and right slant; its name centred in it, the current one's in bold and its own text
// colour, and the current tab open at the top.
TEST_F(TabBeamPaintTest, EachTabIsATrapezoidInItsColoursWithItsNameCentred) {
    m_beam.m_nCurrent = 1;
    m_beam.GetTab(2).bSel = TRUE;
    m_beam.m_clrCurrentText = RGB(1, 2, 3);
    m_beam.GetTab(3).flags |= 1;
    m_beam.GetTab(3).brFace.DeleteObject();
    m_beam.GetTab(3).brFace.CreateSolidBrush(RGB(0, 128, 0));
    const int g = m_beam.m_nGap;
    const int h = m_beam.m_nBeamHeight;
    const COLORREF shadow = GridSysColorCache::GetColor(COLOR_BTNSHADOW);
    struct Case {
        int tab;
        COLORREF face;
        bool current;
    };
    const Case cases[] = {{0, GridSysColorCache::GetColor(COLOR_BTNFACE), false},
                          {1, GridSysColorCache::GetColor(COLOR_WINDOW), true},
                          {2, GridSysColorCache::GetColor(COLOR_WINDOW), false},
                          {3, RGB(0, 128, 0), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        LoggedDC dc;
        dc.FillSolidRect(0, 0, 400, 40, RGB(9, 9, 9));
        dc.Clear();
        m_beam.DrawTab(&dc, c.tab);
        const int a = Left(c.tab);
        const int w = m_beam.GetTab(c.tab).nWidth;
        EXPECT_EQ(dc.Pixel(a + g + 2, h / 2), c.face);
        EXPECT_EQ(dc.Pixel(a + 1, h - 2), RGB(9, 9, 9)) << "the slant leaves the bottom corner";
        EXPECT_EQ(dc.Pixel(a + g + w / 2, 0) == c.face, c.current) << "open at the top";
        // The shadow along the bottom, then up the right slant.
        for (const std::string& shadowLine :
             {"LineTo(" + std::to_string(a + g + w - 1) + "," + std::to_string(h - 1) + "," + std::to_string(shadow),
              "LineTo(" + std::to_string(a + 2 * g + w - 2) + ",0," + std::to_string(shadow)}) {
            EXPECT_EQ(dc.Log().Where([&](const GdiRecord& r) {
                          return GdiFormatRecord(r).rfind(shadowLine, 0) == 0;
                      }).size(),
                      1u)
                << shadowLine << "\n" << dc.Log().Dump();
        }
        long long textColour = -1;
        long long weight = -1;
        std::string text;
        for (const GdiRecord& r : dc.Log().Records()) {
            if (r.op == "SetTextColor") {
                textColour = r.args[0];
            } else if (r.op == "SelectFont") {
                weight = r.args[1];
            } else if (r.op == "DrawText") {
                text = GdiFormatRecord(r);
                break;
            }
        }
        EXPECT_EQ(textColour, c.current ? RGB(1, 2, 3) : m_beam.m_clrText);
        EXPECT_EQ(weight == FW_BOLD, c.current);
        CSize t;
        {
            CClientDC measure(&m_beam);
            CFont* old = measure.SelectObject(c.current ? m_beam.m_pFontBold : m_beam.m_pFontNormal);
            t = measure.GetTextExtent(CString(u"t"));
            measure.SelectObject(old);
        }
        const int top = std::max<int>(h - t.cy, 0) / 2;
        EXPECT_EQ(text, "DrawText(" + std::to_string(a + g) + "," + std::to_string(top) + "," +
                            std::to_string(a + g + w) + "," + std::to_string(h) + "," +
                            std::to_string(DT_CENTER | DT_VCENTER | DT_SINGLELINE) + ",\"Sheet\")");
    }
}

// The scroll buttons' arrows: black, or grey while the button can do nothing; first and last with an end
// bar; one pixel further right and down while pressed; a column more on a tall beam.
TEST_F(TabBeamPaintTest, ScrollButtonsShowTheirArrows) {
    const Look look(true);
    m_beam.m_nButtons = 4;
    m_beam.SetWindowPos(nullptr, 0, 0, 200, m_beam.m_nBeamHeight, SWP_NOZORDER | SWP_NOMOVE); // tabs to scroll to
    const int W = m_beam.m_nButtonWidth;
    struct Case {
        int button;
        BOOL pressed;
        int height;
    };
    for (const Case& c : {Case{CGXTabBeam::kFirst, FALSE, 17}, Case{CGXTabBeam::kPrevious, TRUE, 17},
                          Case{CGXTabBeam::kNext, FALSE, 17}, Case{CGXTabBeam::kLast, TRUE, 22}}) {
        SCOPED_TRACE(::testing::Message() << "button " << c.button << (c.pressed ? " pressed" : "") << ", "
                                          << c.height << " high");
        m_beam.m_nBeamHeight = c.height;
        const int H = c.height;
        const int x0 = c.button * W;
        const int x1 = x0 + W;
        const COLORREF arrow = c.button <= CGXTabBeam::kPrevious ? RGB(0x60, 0x60, 0x60) : RGB(0, 0, 0);
        const int A = 5 + (H > 19 ? 1 : 0) + 2;
        const int B = H > 19 ? 9 : 7;
        const int t = (H - 9) / 2 + (c.pressed ? 1 : 0);
        const int q = c.pressed ? 1 : 0;
        std::vector<std::string> expected = {Fill(x0, H - 1, W, 1, RGB(0, 0, 0))};
        const bool left = c.button <= CGXTabBeam::kPrevious;
        const int s = left ? x0 + (x1 - A - x0) / 2 - 1 + q : x1 - (x1 - A - x0) / 2 + q;
        if (c.button == CGXTabBeam::kFirst || c.button == CGXTabBeam::kLast) {
            expected.push_back(Fill(s, (H - B) / 2, 1, B, arrow));
        }
        for (int k = 0; k < (H > 19 ? 5 : 4); ++k) {
            expected.push_back(Fill(left ? s + 2 + k : s - 2 - k, t + 4 - k, 1, 1 + 2 * k, arrow));
        }
        LoggedDC dc;
        m_beam.DrawScrollButton(&dc, c.button, c.pressed);
        std::vector<std::string> fills = Fills(dc);
        ASSERT_GE(fills.size(), expected.size());
        fills.erase(fills.begin(), fills.end() - static_cast<std::ptrdiff_t>(expected.size()));
        EXPECT_EQ(fills, expected);
    }
}

// The beam's paint: its background in the scroll-bar colour under a black top row, the buttons at the left
// kept clear of any tab, the tabs right to left with the current one on top.
TEST_F(TabBeamPaintTest, ThePaintLaysTheTabsOverTheBackgroundRightToLeftWithTheCurrentOnTop) {
    const int index = COLOR_SCROLLBAR;
    const COLORREF before = ::GetSysColor(index);
    const COLORREF beamColour = RGB(200, 190, 180);
    ::SetSysColors(1, &index, &beamColour);
    GridSysColorCache::Refresh();
    m_beam.InitColors();
    m_beam.m_nCurrent = 2;
    Paint();
    const int g = m_beam.m_nGap;
    const int h = m_beam.m_nBeamHeight;
    const int end = Left(3) + m_beam.GetTab(3).nWidth + 2 * g;
    EXPECT_EQ(Pixel(end + 10, h / 2), beamColour);
    EXPECT_EQ(Pixel(end + 10, 0), RGB(0, 0, 0));
    // Where tabs 1 and 2 overlap at the top, the current tab 2 lies over tab 1.
    EXPECT_EQ(Pixel(Left(2) + 3, 2), GridSysColorCache::GetColor(COLOR_WINDOW));
    // Where tabs 0 and 1 overlap, tab 0, drawn after tab 1, covers tab 1's left slant.
    int black = 0;
    for (int y = 2; y < h / 2 - 1; ++y) {
        for (int x = Left(1); x < Left(1) + 2; ++x) {
            black += Pixel(x, y) == RGB(0, 0, 0);
        }
    }
    EXPECT_EQ(black, 0);
    // The buttons: their faces; a tab left of the first one shown stays off them.
    const int buttons = m_beam.m_nButtonsWidth;
    const COLORREF green = RGB(0, 160, 0);
    m_beam.m_brFace.DeleteObject();
    m_beam.m_brFace.CreateSolidBrush(green);
    m_beam.m_nFirstTab = 1;
    Paint();
    int faces = 0;
    int tabs = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < buttons; ++x) {
            faces += Pixel(x, y) == GridSysColorCache::GetColor(COLOR_BTNFACE);
            tabs += Pixel(x, y) == green;
        }
    }
    ::SetSysColors(1, &index, &before);
    GridSysColorCache::Refresh();
    EXPECT_GT(faces, 0);
    EXPECT_EQ(tabs, 0);
}

// Marking a tab by a Ctrl+click repaints the tabs.
TEST_F(TabBeamPaintTest, MarkingATabRepaintsTheTabs) {
    Paint();
    const int x = Left(2) + m_beam.m_nGap + 10;
    m_beam.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(x, 3));
    m_beam.SendMessage(WM_LBUTTONUP, MK_CONTROL, MAKELPARAM(x, 3));
    EXPECT_TRUE(m_beam.GetTab(2).bSel);
    HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(m_beam.GetSafeHwnd(), pending, FALSE);
    EXPECT_TRUE(::PtInRegion(pending, x, m_beam.m_nBeamHeight / 2));
    ::DeleteObject(pending);
}

// A change of the system colours or settings repaints the whole beam.
TEST_F(TabBeamPaintTest, ColourAndSettingChangesRepaintTheBeam) {
    for (const UINT message : {WM_SYSCOLORCHANGE, WM_SETTINGCHANGE}) {
        Paint();
        m_beam.SendMessage(message);
        RECT pending{};
        ::GetUpdateRect(m_beam.GetSafeHwnd(), &pending, FALSE);
        CRect client;
        m_beam.GetClientRect(&client);
        EXPECT_EQ(CRect(pending), client) << message;
    }
}

// Scrolling the tabs moves the pixels drawn: left for the next tab; right for the previous one, and the strip
// that opens at the left is drawn anew.
TEST_F(TabBeamPaintTest, ScrollingTheTabsMovesTheirPixels) {
    m_beam.SetWindowPos(nullptr, 0, 0, 200, m_beam.m_nBeamHeight, SWP_NOZORDER | SWP_NOMOVE);
    m_beam.m_nCurrent = 1;
    Paint();
    const int h = m_beam.m_nBeamHeight;
    const int step = m_beam.GetTab(0).nWidth + m_beam.m_nGap;
    const int x = Left(1) + 10;
    const COLORREF there = Pixel(x, h / 2);
    m_beam.ScrollTabs(CGXTabBeam::kNext);
    ASSERT_EQ(m_beam.m_nFirstTab, 1);
    EXPECT_EQ(Pixel(x - step, h / 2), there);
    ::ValidateRect(m_beam.GetSafeHwnd(), nullptr);
    m_beam.ScrollTabs(CGXTabBeam::kPrevious);
    EXPECT_EQ(Pixel(x, h / 2), there);
    HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
    ::GetUpdateRgn(m_beam.GetSafeHwnd(), pending, FALSE);
    const int base = m_beam.m_nButtonsWidth + 1;
    EXPECT_TRUE(::PtInRegion(pending, base + step / 2, h / 2));
    EXPECT_FALSE(::PtInRegion(pending, base + step + m_beam.m_nGap + 5, h / 2));
    ::DeleteObject(pending);
}

} // namespace
