// What the tab window paints and when: the splitter between the tabs and the scroll bar, the column it erases
// at the right, the repaints that follow a rename, a switch and a colour change.
#include "grid/base/GridSysColorCache.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/tabs/CGXTabWnd.h"
#include "platform/display/PaintApi.h"
#include "platform/display/SystemColors.h"
#include "platform/framework/FrameworkTestSupport.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/gdi/SystemColors.h"
#include "tests/grid/GridTestSupport.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TabWndDrawingTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        GridSysColorCache::Refresh();
        LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
        ASSERT_TRUE(m_frame.CreateEx(0, cls, u"Workbook", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300),
                                     nullptr, 0));
        ASSERT_TRUE(m_tabs.Create(&m_frame, WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL, 100));
        m_tabs.MoveWindow(0, 0, 480, 260);
        for (int i = 0; i < 2; ++i) {
            m_sheets[i].Create(AfxRegisterWndClass(CS_DBLCLKS), u"", WS_CHILD, CRect(0, 0, 10, 10), &m_tabs, 50 + i);
            m_tabs.AttachSheet(&m_sheets[i], i == 0 ? u"First" : u"Second");
        }
        fwtest::DrainQueue();
        ::UpdateWindow(m_frame.GetSafeHwnd());
        RedrawAll();
    }
    void TearDown() override {
        m_tabs.DestroyWindow();
        m_frame.DestroyWindow();
        fwtest::FrameworkTest::TearDown();
    }
    void RedrawAll() {
        ::RedrawWindow(m_tabs.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
    static bool Pending(CWnd& window, int x, int y) {
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ::GetUpdateRgn(window.GetSafeHwnd(), region, FALSE);
        const bool pending = ::PtInRegion(region, x, y) != FALSE;
        ::DeleteObject(region);
        return pending;
    }
    // The fills of the tab window's own DCs, as "left,top,right,bottom colour", the colour from the
    // background colour in force (ExtTextOut) or the brush (FillRect).
    static std::vector<std::string> Fills(const testsupport::DrawingLog& drawing, HWND window) {
        std::vector<std::string> out;
        long long background = -1;
        for (const GdiRecord& r : drawing.OnWindow(window)) {
            const auto rect = [&] {
                return std::to_string(r.args[r.op == "FillRect" ? 0 : 3]) + "," +
                       std::to_string(r.args[r.op == "FillRect" ? 1 : 4]) + "," +
                       std::to_string(r.args[r.op == "FillRect" ? 2 : 5]) + "," +
                       std::to_string(r.args[r.op == "FillRect" ? 3 : 6]);
            };
            if (r.op == "SetBkColor") {
                background = r.args[0];
            } else if (r.op == "ExtTextOut" && r.args.size() >= 7 && r.text.empty()) {
                out.push_back(rect() + " " + std::to_string(background));
            } else if (r.op == "FillRect") {
                out.push_back(rect() + " " + std::to_string(r.args[4]));
            }
        }
        return out;
    }

    CWnd m_frame;
    CGXTabWnd m_tabs;
    CWnd m_sheets[2];
};

// The splitter: five one-pixel columns, black, highlight, face, shadow, black, from the bottom of the sheet to
// the bottom of the window, right of the splitter position; with the older look a black row along its top.
// Erasing fills only the column at the right edge, as wide as the beam is high, in the button face.
TEST_F(TabWndDrawingTest, TheSplitterIsFiveColumnsAndOnlyTheRightColumnIsErased) {
    CRect client;
    m_tabs.GetClientRect(&client);
    const std::string erased = std::to_string(client.right - m_tabs.m_nBeamHeight) + ",0," +
                               std::to_string(client.right) + "," + std::to_string(client.bottom) + " " +
                               std::to_string(GridSysColorCache::GetColor(COLOR_BTNFACE));
    for (const bool win4 : {true, false}) {
        GridLibraryState& state = GridLibraryState::Instance();
        const BOOL wasWin4 = state.isWindows4OrLater;
        const BOOL wasBefore4 = state.isBeforeWindows4;
        state.isWindows4OrLater = win4;
        state.isBeforeWindows4 = !win4;
        CRect sheet;
        m_tabs.GetSheetRect(sheet);
        const int x = m_tabs.m_nSplitterX + 1;
        const auto column = [&](int i, COLORREF colour) {
            return std::to_string(x + i) + "," + std::to_string(sheet.bottom) + "," + std::to_string(x + i + 1) +
                   "," + std::to_string(client.bottom) + " " + std::to_string(colour);
        };
        std::vector<std::string> expected = {erased,
                                             column(0, RGB(0, 0, 0)),
                                             column(1, GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT)),
                                             column(2, GridSysColorCache::GetColor(COLOR_BTNFACE)),
                                             column(3, GridSysColorCache::GetColor(COLOR_BTNSHADOW)),
                                             column(4, RGB(0, 0, 0))};
        if (!win4) {
            expected.push_back(std::to_string(x) + "," + std::to_string(sheet.bottom) + "," +
                               std::to_string(m_tabs.m_nSplitterX + m_tabs.m_nSplitterWidth) + "," +
                               std::to_string(sheet.bottom + 1) + " 0");
        }
        testsupport::DrawingLog drawing;
        ::RedrawWindow(m_tabs.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        state.isWindows4OrLater = wasWin4;
        state.isBeforeWindows4 = wasBefore4;
        EXPECT_EQ(Fills(drawing, m_tabs.GetSafeHwnd()), expected) << (win4 ? "" : "older look") << "\n" << drawing.Dump();
    }
}

// A colour change repaints the window with the new face colour; renaming or switching tabs repaints the beam,
// and switching (or selecting the sheet's tab again) the sheet.
TEST_F(TabWndDrawingTest, ChangesRepaintWhatTheyChange) {
    const int index = COLOR_BTNFACE;
    const COLORREF before = ::GetSysColor(index);
    const COLORREF face = RGB(210, 200, 190);
    ::SetSysColors(1, &index, &face); // tells every window and repaints them all
    RedrawAll();
    m_tabs.SendMessage(WM_SYSCOLORCHANGE);
    CRect client;
    m_tabs.GetClientRect(&client);
    EXPECT_TRUE(Pending(m_tabs, client.right - 2, 10));
    {
        testsupport::DrawingLog drawing;
        ::UpdateWindow(m_tabs.GetSafeHwnd());
        const std::vector<std::string> fills = Fills(drawing, m_tabs.GetSafeHwnd());
        ASSERT_FALSE(fills.empty());
        EXPECT_EQ(fills.front().substr(fills.front().find(' ') + 1), std::to_string(face));
    }
    ::SetSysColors(1, &index, &before);
    m_tabs.SendMessage(WM_SYSCOLORCHANGE);
    RedrawAll();

    CGXTabBeam& beam = *m_tabs.m_pBeam;
    const int h = beam.m_nBeamHeight;
    m_tabs.SetTabName(0, u"Renamed", FALSE);
    EXPECT_TRUE(Pending(beam, beam.GetTabLeft(0) + 10, h / 2));
    RedrawAll();
    m_tabs.SwitchToSheet(&m_sheets[1]);
    fwtest::DrainQueue();
    RedrawAll();
    {
        testsupport::DrawingLog drawing;
        m_tabs.SwitchToSheet(&m_sheets[0]);
        EXPECT_FALSE(drawing.Where([&](const GdiRecord& r) {
                                return r.window == beam.GetSafeHwnd() && r.op == "BitBlt";
                            }).empty())
            << "the beam painted with its new current tab at once";
    }
    EXPECT_TRUE(Pending(m_sheets[0], 2, 2));
    RedrawAll();
    m_tabs.SendMessage(WM_TAB_SELECTED, 0, 0);
    EXPECT_TRUE(Pending(m_sheets[0], 2, 2)) << "the tab of the sheet shown selected again";
}

// When a drag of the splitter ends, the beam is painted again at once, whole.
TEST_F(TabWndDrawingTest, TheBeamIsPaintedAtOnceWhenTheSplitterIsLetGo) {
    CRect client;
    m_tabs.GetClientRect(&client);
    const int x = m_tabs.m_nSplitterX + 2;
    const int y = client.bottom - 2;
    m_tabs.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    m_tabs.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 40, y));
    RedrawAll();
    CGXTabBeam& beam = *m_tabs.m_pBeam;
    testsupport::DrawingLog drawing;
    m_tabs.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x + 40, y));
    const std::vector<GdiRecord> shown = drawing.Where(
        [&](const GdiRecord& r) { return r.window == beam.GetSafeHwnd() && r.op == "BitBlt"; });
    ASSERT_EQ(shown.size(), 1u) << drawing.Dump();
    EXPECT_EQ(GdiFormatRecord(shown[0]).rfind("BitBlt(0,0,", 0), 0u) << GdiFormatRecord(shown[0]);
}

} // namespace
