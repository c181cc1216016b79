// The satellite-enable grid made by its window class from the program's "SATSENABLEGRID" layout: the enable
// mask in its check boxes, clicks changing the mask, the arrow keys, the tracked colours, and the receiver
// parameters dialog that hosts it.
#include "dialogs/CGpsRxModeSelect.h"
#include "dialogs/CSatEnableGridWnd.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "platform/dialog/Dialog.h"
#include "platform/display/DisplayBackend.h"
#include "platform/framework/CWinApp.h"
#include "receiver/AppProfileAccess.h"
#include "receiver/ReceiverState.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/GridTestHost.h"
#include "tests/support/DrawingLog.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kDarkBlue = RGB(0, 0, 128);

class SatEnableGridTest : public ::testing::Test {
protected:
    SatEnableGridTest() {
        HWND hwnd = ::CreateWindowExW(0, u"CSatEnableGridWnd", u"SATSENABLEGRID", WS_CHILD | WS_VISIBLE, 0, 0, 600,
                                      120, host.GetSafeHwnd(), reinterpret_cast<HMENU>(9), nullptr, nullptr);
        grid = dynamic_cast<CSatEnableGridWnd*>(CWnd::FromHandlePermanent(hwnd));
    }
    ~SatEnableGridTest() override {
        if (grid) {
            grid->DestroyWindow();
        }
    }
    COLORREF Interior(int prn) {
        const CGXStyle& style =
            grid->LookupStyleRowCol(CSatEnableGridWnd::CellRow(prn), CSatEnableGridWnd::CellCol(prn));
        return style.GetIncludeInterior() ? style.GetInterior().GetColor() & 0xFFFFFF : CLR_INVALID;
    }

    void Click(ROWCOL row, ROWCOL col) {
        const CPoint at = grid->CalcCellRect(row, col).CenterPoint();
        grid->SendMessageW(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        grid->SendMessageW(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }

    apptest::GridTestHost host;
    CSatEnableGridWnd* grid = nullptr;
};

TEST_F(SatEnableGridTest, ClassMakesTheGridFromItsLayoutAndDeletesItWithTheWindow) {
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(grid->GetParam(), nullptr);
    EXPECT_TRUE(CSatEnableGridWnd::IsClassCreated(grid));
    EXPECT_EQ(grid->GetRowCount(), 4u);
    EXPECT_EQ(grid->GetColCount(), 16u);
    EXPECT_EQ(grid->GetValueRowCol(3, 16), CString(u"32"));
    EXPECT_EQ(grid->GetColWidth(0), 0);
    EXPECT_EQ(grid->GetRowHeight(0), 0);
    EXPECT_FALSE(grid->GetParam()->TestSelectionFlags(0xFFFF));
    // The focus comes to PRN 1's check box, not to its label above it.
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, CSatEnableGridWnd::CellRow(1));
    EXPECT_EQ(col, CSatEnableGridWnd::CellCol(1));
    const CSatEnableGridWnd* made = grid;
    grid->DestroyWindow();
    grid = nullptr;
    EXPECT_FALSE(CSatEnableGridWnd::IsClassCreated(made));
}

TEST_F(SatEnableGridTest, EnableMaskChecksItsSatellitesOnly) {
    ASSERT_NE(grid, nullptr);
    grid->SetEnableMask(0x00010001);
    for (int prn = 1; prn <= 32; ++prn) {
        const CString expected = prn == 1 || prn == 17 ? u"1" : u"0";
        EXPECT_EQ(grid->GetValueRowCol(CSatEnableGridWnd::CellRow(prn), CSatEnableGridWnd::CellCol(prn)), expected)
            << "PRN " << prn;
    }
    EXPECT_EQ(grid->GetValueRowCol(2, 1), CString(u"1"));
    EXPECT_EQ(grid->GetValueRowCol(4, 1), CString(u"1"));
    EXPECT_FALSE(grid->GetParam()->m_bLockUpdate);
}

// A new mask shows at once in a grid on the screen: both check-box rows are drawn again, the boxes of PRN 1
// and 17 checked and the thirty others not.
TEST_F(SatEnableGridTest, NewMaskIsDrawnAtOnce) {
    ASSERT_NE(grid, nullptr);
    grid->UpdateWindow();
    testsupport::DrawingLog log;
    grid->SetEnableMask(0x00010001);
    grid->UpdateWindow();
    int checked = 0, unchecked = 0;
    for (const GdiRecord& box : log.Of("StretchDIBits")) {
        // The box's picture is taken from a strip: unchecked first, then checked.
        const long long index = box.args.at(4) / box.args.at(6);
        ++(index == 1 ? checked : unchecked);
        if (index == 1) {
            const CRect prn1 = grid->CalcCellRect(CSatEnableGridWnd::CellRow(1), CSatEnableGridWnd::CellCol(1));
            const CRect prn17 =
                grid->CalcCellRect(CSatEnableGridWnd::CellRow(17), CSatEnableGridWnd::CellCol(17));
            const CPoint at(static_cast<int>(box.args.at(0)), static_cast<int>(box.args.at(1)));
            EXPECT_TRUE(prn1.PtInRect(at) || prn17.PtInRect(at)) << at.x << "," << at.y;
        }
    }
    EXPECT_EQ(checked, 2) << log.Dump();
    EXPECT_EQ(unchecked, 30) << log.Dump();
}

// A double click on a check box is one click: its second press neither toggles the box back nor changes
// the mask again.
TEST_F(SatEnableGridTest, DoubleClickTogglesACheckBoxOnce) {
    ASSERT_NE(grid, nullptr);
    DisplayUseTestClock(100000); // both clicks well within the double-click time
    g_interfaceMode = kModeMotorolaBinary;
    grid->SetEnableMask(0);
    CPoint at = grid->CalcCellRect(2, 5).CenterPoint();
    grid->ClientToScreen(&at);
    for (int press = 0; press < 2; ++press) {
        DisplayInjectMouse(WM_LBUTTONDOWN, at);
        DisplayInjectMouse(WM_LBUTTONUP, at);
    }
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessageW(&msg);
    }
    EXPECT_EQ(grid->GetValueRowCol(2, 5), CString(u"1"));
    EXPECT_EQ(grid->GetEnableMask(), 0x00000010u);
}

TEST_F(SatEnableGridTest, ClickedCheckBoxSetsOrClearsItsBitExceptOnUblox) {
    ASSERT_NE(grid, nullptr);
    struct Case {
        int mode;
        ROWCOL row, col;
        const char16_t* value;
        DWORD mask;
    };
    const Case cases[] = {
        {kModeMotorolaBinary, 2, 3, u"0", 0xFFFFFFFBu},  // PRN 3 unchecked
        {kModeMotorolaBinary, 4, 16, u"0", 0x7FFFFFFFu}, // PRN 32
        {kModeUbloxUbx, 2, 3, u"0", 0xFFFFFFFFu},        // u-blox: the bit stays
        {kModeUbloxNmea, 4, 16, u"0", 0xFFFFFFFFu},      // u-blox in NMEA too
        {kModeMotorolaBinary, 1, 3, u"0", 0xFFFFFFFFu},  // a label row counts for nothing
    };
    for (const Case& c : cases) {
        g_interfaceMode = c.mode;
        grid->SetEnableMask(0xFFFFFFFFu);
        CGXStyle value;
        value.SetValue(c.value);
        grid->SetStyleRange(CGXRange(c.row, c.col, c.row, c.col), &value);
        grid->OnClickedButtonRowCol(c.row, c.col);
        EXPECT_EQ(grid->GetEnableMask(), c.mask) << c.row << "," << c.col << " mode " << c.mode;
    }
    g_interfaceMode = kModeMotorolaBinary;
    grid->SetEnableMask(0);
    CGXStyle checked;
    checked.SetValue(u"1");
    grid->SetStyleRange(CGXRange(4, 1, 4, 1), &checked);
    grid->OnClickedButtonRowCol(4, 1);
    EXPECT_EQ(grid->GetEnableMask(), 0x00010000u);
}

// The mouse reaches only the check boxes: a click on one toggles it and its satellite's bit; a press on a
// PRN label neither moves the focus cell nor changes the mask, and a double click does nothing.
TEST_F(SatEnableGridTest, MouseClickTogglesACheckBoxAndLabelsIgnoreIt) {
    ASSERT_NE(grid, nullptr);
    g_interfaceMode = kModeMotorolaBinary;
    grid->SetEnableMask(0x00010001);
    Click(4, 1); // PRN 17
    EXPECT_EQ(grid->GetValueRowCol(4, 1), CString(u"0"));
    EXPECT_EQ(grid->GetEnableMask(), 0x00000001u);
    Click(2, 3); // PRN 3
    EXPECT_EQ(grid->GetEnableMask(), 0x00000005u);

    ASSERT_TRUE(grid->SetCurrentCell(2, 3));
    for (const ROWCOL labelRow : {1u, 3u}) {
        Click(labelRow, 5);
        const CPoint at = grid->CalcCellRect(labelRow, 5).CenterPoint();
        grid->SendMessageW(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    }
    const CPoint box = grid->CalcCellRect(2, 7).CenterPoint();
    grid->SendMessageW(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(box.x, box.y));
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid->GetCurrentCell(row, col));
    EXPECT_EQ(row, 2u);
    EXPECT_EQ(col, 3u);
    EXPECT_EQ(grid->GetEnableMask(), 0x00000005u);
    EXPECT_EQ(grid->GetValueRowCol(2, 7), CString(u"0"));
    const LRESULT code = grid->SendMessageW(WM_GETDLGCODE, 0, 0);
    EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTCHARS), static_cast<LRESULT>(DLGC_WANTARROWS | DLGC_WANTCHARS));
}

TEST_F(SatEnableGridTest, ArrowsWrapBetweenTheCheckBoxRows) {
    ASSERT_NE(grid, nullptr);
    struct Move {
        ROWCOL row, col;
        int direction; // 1 up, 2 left, 3 down, 4 right
        ROWCOL toRow, toCol;
    };
    const Move moves[] = {{2, 16, 4, 4, 1}, {4, 1, 2, 2, 16}, {2, 5, 3, 4, 5}, {4, 5, 1, 2, 5}, {2, 7, 4, 2, 8}};
    for (const Move& m : moves) {
        ASSERT_TRUE(grid->SetCurrentCell(m.row, m.col));
        grid->ProcessMoveKey(m.direction, 1);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(grid->GetCurrentCell(row, col));
        EXPECT_EQ(row, m.toRow) << m.row << "," << m.col << " direction " << m.direction;
        EXPECT_EQ(col, m.toCol) << m.row << "," << m.col << " direction " << m.direction;
    }
}

TEST_F(SatEnableGridTest, TrackedSatelliteTurnsGreenThenDarkBlueOnceLost) {
    ASSERT_NE(grid, nullptr);
    grid->InitTrackedMasks(0x1, 0x2);
    EXPECT_EQ(Interior(1), kGreen);
    EXPECT_EQ(Interior(2), kDarkBlue);
    EXPECT_EQ(grid->GetSeenMask(), 0x3u);
    const COLORREF untouched = Interior(3);

    grid->ShowTrackedMasks(0x4, 0x7);
    EXPECT_EQ(Interior(1), kDarkBlue);
    EXPECT_EQ(Interior(3), kGreen);
    grid->ShowTrackedMasks(0x0, 0x7);
    EXPECT_EQ(Interior(1), kDarkBlue);
    EXPECT_EQ(Interior(3), kDarkBlue);
    EXPECT_EQ(Interior(4), untouched);
    // Seen by the receiver since, though never tracked while shown here: dark blue too.
    grid->ShowTrackedMasks(0x0, 0xF);
    EXPECT_EQ(Interior(4), kDarkBlue);
    EXPECT_EQ(Interior(5), untouched);
}

TEST_F(SatEnableGridTest, ReceiverParametersDialogStoresTheMaskTheGridShows) {
    CWinApp app(u"test"); // the dialog keeps its placement through the application
    g_interfaceMode = kModeMotorolaBinary;
    AppWriteProfileInt(u"GPS Rx Settings", u"Sat Enable Bit Mask", 0x0000000F);
    CGpsRxModeSelect dlg;
    ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
    dlg.SetTrackedSatellites(0x1);
    CSatEnableGridWnd* dialogGrid = dlg.SatelliteGrid();
    ASSERT_NE(dialogGrid, nullptr);
    EXPECT_EQ(dialogGrid->GetValueRowCol(2, 4), CString(u"1"));
    EXPECT_EQ(dialogGrid->GetValueRowCol(2, 5), CString(u"0"));
    EXPECT_EQ(dialogGrid->GetTrackedMask(), 0x1u);

    // PRN 2 unchecked through its cell, then OK.
    CGXStyle unchecked;
    unchecked.SetValue(u"0");
    dialogGrid->SetStyleRange(CGXRange(2, 2, 2, 2), &unchecked);
    dialogGrid->OnClickedButtonRowCol(2, 2);
    dlg.SendMessageW(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(AppGetProfileInt(u"GPS Rx Settings", u"Sat Enable Bit Mask", 0), 0x0000000D);
    if (dlg.GetSafeHwnd()) {
        dlg.DestroyWindow();
    }
}

// Tab leaves the grid for the dialog's next control, from whichever check box (the grid once took it from
// cell to cell and kept it at the last one); the arrows still move between the check boxes.
TEST_F(SatEnableGridTest, TabInTheReceiverParametersDialogMovesOnFromTheGrid) {
    CWinApp app(u"test");
    g_interfaceMode = kModeMotorolaBinary;
    CGpsRxModeSelect dlg;
    ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
    dlg.ShowWindow(SW_SHOW);
    CSatEnableGridWnd* dialogGrid = dlg.SatelliteGrid();
    ASSERT_NE(dialogGrid, nullptr);
    const HWND gridHwnd = dialogGrid->GetSafeHwnd();
    const HWND next = ::GetNextDlgTabItem(dlg.GetSafeHwnd(), gridHwnd, FALSE);
    ASSERT_NE(next, gridHwnd);
    const ROWCOL from[][2] = {{2, 1}, {4, 16}};
    for (const auto& cell : from) {
        ::SetFocus(gridHwnd);
        ASSERT_TRUE(dialogGrid->SetCurrentCell(cell[0], cell[1]));
        MSG tab{gridHwnd, WM_KEYDOWN, VK_TAB, 0, 0, {}};
        EXPECT_TRUE(::IsDialogMessageW(dlg.GetSafeHwnd(), &tab));
        EXPECT_EQ(::GetFocus(), next) << "from " << cell[0] << "," << cell[1];
    }
    ::SetFocus(gridHwnd);
    ASSERT_TRUE(dialogGrid->SetCurrentCell(2, 16));
    MSG right{gridHwnd, WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
    ::IsDialogMessageW(dlg.GetSafeHwnd(), &right);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(dialogGrid->GetCurrentCell(row, col));
    EXPECT_EQ(row, 4u);
    EXPECT_EQ(col, 1u);
    EXPECT_EQ(::GetFocus(), gridHwnd);
    dlg.DestroyWindow();
}

// As a user sees the dialog: the sixteen columns of each row equally wide within the grid, and a tracked
// satellite's green on its own cell only (its dotted lines once ran on under the cells after it).
TEST_F(SatEnableGridTest, ReceiverParametersDialogShowsAll32CheckBoxesEquallyWideAndGreenOnlyWhereTracked) {
    CWinApp app(u"test");
    g_interfaceMode = kModeMotorolaBinary;
    CGpsRxModeSelect dlg;
    ASSERT_TRUE(dlg.Create(CGpsRxModeSelect::IDD));
    // PRNs 1 and 5 tracked as the dialog opens, then 2 and 18 as well while it is open, repainted cell by cell.
    dlg.SetTrackedSatellites((1u << 0) | (1u << 4));
    CSatEnableGridWnd* dialogGrid = dlg.SatelliteGrid();
    ASSERT_NE(dialogGrid, nullptr);
    dlg.ShowWindow(SW_SHOW);
    dlg.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    dlg.SetTrackedSatellites((1u << 0) | (1u << 1) | (1u << 4) | (1u << 17));
    dialogGrid->UpdateWindow();

    CRect client;
    dialogGrid->GetClientRect(&client);
    const int width = dialogGrid->CalcCellRect(2, 1).Width();
    EXPECT_GE(width, 20) << "room for a check box";
    for (int prn = 1; prn <= 32; ++prn) {
        const CRect cell = dialogGrid->CalcCellRect(CSatEnableGridWnd::CellRow(prn), CSatEnableGridWnd::CellCol(prn));
        EXPECT_EQ(cell.Width(), width) << "PRN " << prn;
        EXPECT_TRUE(cell.left >= 0 && cell.right <= client.right && cell.bottom <= client.bottom) << "PRN " << prn;
    }

    const HWND hwnd = dialogGrid->GetSafeHwnd();
    int greenOutside = 0;
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            if (DisplayGetPixel(hwnd, x, y) != kGreen) {
                continue;
            }
            bool inTracked = false;
            for (int prn : {1, 2, 5, 18}) {
                inTracked = inTracked || dialogGrid->CalcCellRect(CSatEnableGridWnd::CellRow(prn),
                                                                   CSatEnableGridWnd::CellCol(prn))
                                             .PtInRect(CPoint(x, y));
            }
            greenOutside += inTracked ? 0 : 1;
        }
    }
    EXPECT_EQ(greenOutside, 0);
    EXPECT_EQ(DisplayGetPixel(hwnd, dialogGrid->CalcCellRect(2, 5).left + 1, dialogGrid->CalcCellRect(2, 5).top + 2),
              kGreen);
    dlg.DestroyWindow();
}

} // namespace
