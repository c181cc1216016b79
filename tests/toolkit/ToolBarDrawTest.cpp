// How toolbar buttons look in each state, drawn off-screen from a known image, the bar's borders and
// separators, and the large images the store stretches from the normal strip.
#include "DrawnFills.h"
#include "ToolBarTestSupport.h"

#include "toolkit/base/ToolkitResourceIds.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace tbtest;

namespace {

class ToolBarDrawTest : public ToolBarTest {
protected:
    // Paints the bar into a memory bitmap; the pixels of its first button by button coordinates.
    struct Painted {
        HDC dc = nullptr;
        HBITMAP bmp = nullptr;
        HGDIOBJ old = nullptr;
        CPoint origin;
        COLORREF At(int x, int y) const { return ::GetPixel(dc, origin.x + x, origin.y + y); }
        ~Painted() {
            ::SelectObject(dc, old);
            ::DeleteObject(bmp);
            ::DeleteDC(dc);
        }
    };
    void Paint(SECCustomToolBar& bar, Painted& p) {
        CRect client;
        bar.GetClientRect(&client);
        HDC screen = ::GetDC(nullptr);
        p.dc = ::CreateCompatibleDC(screen);
        p.bmp = ::CreateCompatibleBitmap(screen, client.Width(), client.Height());
        ::ReleaseDC(nullptr, screen);
        p.old = ::SelectObject(p.dc, p.bmp);
        CDC* pDC = CDC::FromHandle(p.dc);
        bar.DoPaint(pDC);
        p.origin = CPoint(bar.m_btns[0]->m_x, bar.m_btns[0]->m_y);
    }
};

struct Pixel {
    int x, y;
    COLORREF colour;
};

TEST_F(ToolBarDrawTest, EachButtonStateDrawsItsFrameAndOverlay) {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF frame = ::GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF black = RGB(0, 0, 0);
    // The 23 x 22 button shows its image at (3, 3), the black square at (8..13, 8..13); pressed and checked
    // buttons sink the image by one pixel.
    struct Case {
        const char* name;
        UINT style;
        BOOL flat;
        std::vector<Pixel> pixels;
        bool checkerboard; // at (4, 4) and (5, 4): one face, one highlight
    } cases[] = {
        {"normal", 0, TRUE, {{0, 0, face}, {22, 21, face}, {10, 10, black}, {7, 7, face}}, false},
        {"hot", SEC_TBBS_HOT, TRUE, {{0, 0, hilite}, {22, 21, shadow}, {10, 10, black}}, false},
        {"pressed", SEC_TBBS_PRESSED, TRUE, {{0, 0, shadow}, {22, 21, hilite}, {8, 8, face}, {14, 14, black}}, false},
        {"checked", SEC_TBBS_CHECKED, TRUE, {{0, 0, shadow}, {22, 21, hilite}, {14, 14, black}}, true},
        {"pressed and checked", SEC_TBBS_PRESSED | SEC_TBBS_CHECKED, TRUE, {{0, 0, shadow}, {4, 4, face}, {5, 4, face}}, false},
        {"disabled", SEC_TBBS_DISABLED, TRUE, {{8, 8, shadow}, {13, 13, shadow}, {14, 14, hilite}, {14, 9, hilite}}, false},
        {"disabled and checked", SEC_TBBS_DISABLED | SEC_TBBS_CHECKED, TRUE, {{9, 9, shadow}, {15, 15, hilite}}, true},
        {"indeterminate", SEC_TBBS_INDETERMINATE, TRUE, {{10, 10, shadow}, {8, 8, shadow}}, true},
        {"3D normal", 0, FALSE, {{0, 0, hilite}, {22, 21, frame}, {21, 20, shadow}, {10, 10, black}}, false},
        {"3D pressed", SEC_TBBS_PRESSED, FALSE, {{0, 0, frame}, {1, 1, shadow}, {22, 21, hilite}, {14, 14, black}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD}, AFX_IDW_TOOLBAR, c.flat);
        ASSERT_TRUE(pBar);
        pBar->m_btns[0]->m_nStyle |= c.style;
        Painted p;
        Paint(*pBar, p);
        for (const Pixel& px : c.pixels) {
            EXPECT_EQ(p.At(px.x, px.y), px.colour) << px.x << "," << px.y;
        }
        if (c.checkerboard) {
            COLORREF a = p.At(4, 4);
            COLORREF b = p.At(5, 4);
            EXPECT_TRUE((a == face && b == hilite) || (a == hilite && b == face)) << std::hex << a << " " << b;
        }
        if (c.style & (SEC_TBBS_DISABLED | SEC_TBBS_INDETERMINATE)) {
            for (int y = 0; y < 22; ++y) {
                for (int x = 0; x < 23; ++x) {
                    ASSERT_NE(p.At(x, y), black) << "the image shows only embossed: " << x << "," << y;
                }
            }
        }
        pBar->DestroyWindow();
    }
}

TEST_F(ToolBarDrawTest, CustomiseModeDrawsNoFrameAndTheSelectionIsOutlined) {
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1});
    ASSERT_TRUE(pBar);
    pBar->SetCustomizeValue(TRUE);
    pBar->m_btns[0]->m_nStyle |= SEC_TBBS_CHECKED | SEC_TBBS_DISABLED;
    pBar->SelectButton(1, FALSE);
    Painted p;
    Paint(*pBar, p);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(p.At(0, 0), face);
    EXPECT_EQ(p.At(10, 10), RGB(0, 0, 0)) << "customising shows the plain image";
    int framed = 0;
    for (int x = 0; x < 23; ++x) {
        framed += p.At(23 + x, 1) != face;
    }
    EXPECT_GT(framed, 5) << "the selected button's hatched frame";
    EXPECT_EQ(p.At(23 + 10, 10), ImageColour(1));
}

// A toolbar wrapped into a column shows its separator as a blank gap below the button before it (a separator
// ending a row draws nothing), docked at a side as floating narrow.
TEST_F(ToolBarDrawTest, ASeparatorInAColumnIsABlankGap) {
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    for (const bool floating : {false, true}) {
        SCOPED_TRACE(floating ? "floating" : "docked at the left");
        SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, ID_FIRST_CMD + 1, 0, ID_FIRST_CMD + 2},
                                         floating ? ID_SECOND_BAR : AFX_IDW_TOOLBAR);
        ASSERT_TRUE(pBar);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        if (floating) {
            m_frame->FloatControlBar(pBar, CPoint(300, 300));
            pBar->CalcDynamicLayout(pBar->GetButtonWidth() + 4, LM_COMMIT);
            pBar->GetParentFrame()->RecalcLayout();
        } else {
            m_frame->DockControlBar(pBar, AFX_IDW_DOCKBAR_LEFT);
            m_frame->RecalcLayout();
        }
        const SECStdBtn& above = *pBar->m_btns[1];
        const SECStdBtn& below = *pBar->m_btns[3];
        ASSERT_EQ(above.m_x, below.m_x) << "one column";
        ASSERT_GT(below.m_y, above.m_y + above.m_cy) << "a gap between the rows";
        Painted p;
        Paint(*pBar, p);
        p.origin = CPoint(0, 0); // client coordinates
        // What the bar paints in the gap is its background, all of one colour: no line is drawn there.
        const COLORREF background = p.At(above.m_x, below.m_y - 1);
        for (int y = above.m_y + above.m_cy; y < below.m_y; ++y) {
            for (int x = above.m_x; x < above.m_x + above.m_cx; ++x) {
                EXPECT_EQ(p.At(x, y), background) << x << "," << y;
            }
        }
    }
}

// A strip loaded from a resource: each mode keeps only the size it shows, unless the normal images are kept
// for the menus as well.
TEST_F(ToolBarDrawTest, AResourceStripKeepsOnlyTheSizeItsModeShows) {
    auto* store = new SECBmpMgr;
    const UINT id = 4242;
    ASSERT_TRUE(store->AddBitmap(MAKEINTRESOURCEW(IDB_SEC_CHECKMARK), nullptr, &id, 1));
    auto find = [&](BOOL bForceNormal) {
        HBITMAP hbm = nullptr;
        int nIndex = -1;
        EXPECT_TRUE(store->FindBitmap(id, hbm, nIndex, bForceNormal));
        EXPECT_EQ(nIndex, 0);
        return hbm;
    };
    auto size = [](HBITMAP hbm) {
        BITMAP info{};
        return ::GetObjectW(hbm, sizeof info, &info) ? CSize(info.bmWidth, info.bmHeight) : CSize();
    };
    EXPECT_EQ(size(find(FALSE)), CSize(16, 15));

    ASSERT_TRUE(store->SetNormalMode(FALSE));
    const HBITMAP large = find(FALSE);
    EXPECT_EQ(size(large), CSize(22, 24));
    EXPECT_EQ(find(TRUE), nullptr) << "large mode lets the normal strip go";
    store->SetKeepNormalImages(TRUE);
    EXPECT_EQ(size(find(TRUE)), CSize(16, 15));
    EXPECT_EQ(find(FALSE), large);

    ASSERT_TRUE(store->SetNormalMode(TRUE));
    EXPECT_EQ(size(large), CSize(22, 24)) << "kept while the normal images are kept";
    store->SetKeepNormalImages(FALSE);
    EXPECT_EQ(size(large), CSize()) << "normal mode lets the large strip go";
    EXPECT_EQ(size(find(FALSE)), CSize(16, 15));
    store->Release();
}

TEST_F(ToolBarDrawTest, LargeImagesAreStretchedFromTheNormalStripWhenThereIsNoLargeOne) {
    SECBmpMgr& store = *m_manager->GetBmpMgr();
    ASSERT_TRUE(store.SetNormalMode(FALSE));
    HBITMAP hbm = nullptr;
    int nIndex = -1;
    ASSERT_TRUE(store.FindBitmap(ID_FIRST_CMD + 3, hbm, nIndex));
    EXPECT_EQ(nIndex, 3);
    BITMAP info{};
    ASSERT_TRUE(::GetObjectW(hbm, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 220);
    EXPECT_EQ(info.bmHeight, 24);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, hbm);
    for (int i = 1; i < STRIP_IMAGES; ++i) {
        // The square at 5..10 of 16 x 15 lands near 7..15 of 22 x 24.
        EXPECT_EQ(::GetPixel(dc, 22 * i + 11, 12), ImageColour(i)) << i;
        EXPECT_EQ(::GetPixel(dc, 22 * i + 1, 1), ::GetSysColor(COLOR_BTNFACE)) << i;
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The normal strip is still there when asked for.
    ASSERT_TRUE(store.FindBitmap(ID_FIRST_CMD, hbm, nIndex, TRUE));
    EXPECT_EQ(hbm, m_strip);

    // Large buttons take the large size.
    m_manager->m_bLargeButtons = FALSE;
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, 0});
    ASSERT_TRUE(pBar);
    m_manager->ApplyButtonSize(pBar);
    EXPECT_EQ(pBar->m_btns[0]->m_cx, 29);
    EXPECT_EQ(pBar->m_btns[0]->m_cy, 31);
    EXPECT_EQ(pBar->m_btns[1]->m_cx, 10);
}

// Flat borders are one-pixel lines: left and top light (highlight with the 3D bit, else face), right and
// bottom face; a bar without a docking context also gets a face line over a highlight line across its top.
TEST_F(ToolBarDrawTest, BordersAreLinesInTheLightAndFaceColours) {
    using toolkittest::DrawnFill;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD});
    ASSERT_TRUE(pBar);
    CRect client;
    pBar->GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const std::vector<DrawnFill> topLines = {{CRect(0, 0, w, 1), face}, {CRect(0, 1, w, 2), hilite}};
    struct Case {
        const char* name;
        DWORD borders;
        bool docking;
        std::vector<DrawnFill> fills; // the paint's first fills
    } cases[] = {
        {"3D, all sides",
         CBRS_BORDER_ANY | CBRS_BORDER_3D,
         true,
         {{CRect(0, 0, 1, h), hilite},
          {CRect(0, 0, w, 1), hilite},
          {CRect(w - 1, 0, w, h), face},
          {CRect(0, h - 1, w, h), face}}},
        {"left and top",
         CBRS_BORDER_LEFT | CBRS_BORDER_TOP,
         true,
         {{CRect(0, 0, 1, h), face}, {CRect(0, 0, w, 1), face}}},
        {"bottom, no docking",
         CBRS_BORDER_BOTTOM,
         false,
         {{CRect(0, h - 1, w, h), face}, topLines[0], topLines[1]}},
        {"3D top, no docking",
         CBRS_BORDER_TOP | CBRS_BORDER_3D,
         false,
         {{CRect(0, 0, w, 1), hilite}, topLines[0], topLines[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_BORDER_ANY | CBRS_BORDER_3D)) | c.borders;
        CDockContext* docking = pBar->m_pDockContext;
        if (!c.docking) {
            pBar->m_pDockContext = nullptr;
        }
        testsupport::DrawingLog log;
        Painted p;
        Paint(*pBar, p);
        pBar->m_pDockContext = docking;
        std::vector<DrawnFill> fills = toolkittest::DrawnFills(log);
        ASSERT_GT(fills.size(), c.fills.size());
        EXPECT_NE(fills[c.fills.size()].rect.Height(), 1) << "no more lines: " << fills[c.fills.size()];
        fills.resize(c.fills.size());
        EXPECT_EQ(fills, c.fills) << log.Dump();
    }

    // Without flat borders the base draws the border one pixel in from the right and the bottom.
    SECCustomToolBar* pRaised = MakeBar({ID_FIRST_CMD}, ID_SECOND_BAR, FALSE);
    ASSERT_TRUE(pRaised);
    ASSERT_FALSE(pRaised->IsFlat());
    pRaised->GetClientRect(&client);
    pRaised->m_dwStyle = (pRaised->m_dwStyle & ~(CBRS_BORDER_ANY | CBRS_BORDER_3D)) | CBRS_BORDER_BOTTOM;
    testsupport::DrawingLog log;
    Painted p;
    Paint(*pRaised, p);
    const std::vector<DrawnFill> fills = toolkittest::DrawnFills(log);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().rect, CRect(0, client.Height() - 2, client.Width() - 1, client.Height() - 1))
        << log.Dump();
}

// A separator within a row of a flat bar is a shadow line and a highlight line at its middle, on the face
// colour unless the bar's buttons are transparent; a bar without flat borders leaves it undrawn.
TEST_F(ToolBarDrawTest, ASeparatorInARowIsAShadowAndAHighlightLine) {
    using toolkittest::DrawnFill;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Case {
        const char* name;
        BOOL flat;
        DWORD exStyle;
        bool faceFill;
        bool lines;
    } cases[] = {
        {"flat", TRUE, 0, true, true},
        {"flat and transparent", TRUE, CBRS_EX_TRANSPARENT, false, true},
        {"raised", FALSE, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SECCustomToolBar* pBar = MakeBar({ID_FIRST_CMD, 0, ID_FIRST_CMD + 1}, AFX_IDW_TOOLBAR, c.flat);
        ASSERT_TRUE(pBar);
        pBar->m_dwExStyle |= c.exStyle;
        const SECStdBtn& sep = *pBar->m_btns[1];
        ASSERT_TRUE(sep.m_nStyle & SEC_TBBS_SEPARATOR);
        ASSERT_FALSE(sep.m_nStyle & SEC_TBBS_WRAPPED);
        testsupport::DrawingLog log;
        Painted p;
        Paint(*pBar, p);
        const std::vector<DrawnFill> fills = toolkittest::DrawnFills(log);
        auto drawn = [&](const CRect& rect, COLORREF colour) {
            return std::find(fills.begin(), fills.end(), DrawnFill{rect, colour}) != fills.end();
        };
        const int x = sep.m_x + sep.m_cx / 2;
        EXPECT_EQ(drawn(CRect(sep.m_x, sep.m_y, sep.m_x + sep.m_cx, sep.m_y + sep.m_cy), face), c.faceFill)
            << log.Dump();
        EXPECT_EQ(drawn(CRect(x, sep.m_y, x + 1, sep.m_y + sep.m_cy), shadow), c.lines);
        EXPECT_EQ(drawn(CRect(x + 1, sep.m_y, x + 2, sep.m_y + sep.m_cy), hilite), c.lines);
        pBar->DestroyWindow();
    }
}

} // namespace
