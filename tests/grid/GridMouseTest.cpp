// Driven mouse messages: the current cell moves with the click phases, the control sees them, a refused
// store or validation keeps the old cell, capture and cancel mode; a throwing phase, the selection frame's
// drag hook, and the cursor, cancel-mode and settings messages.
#include "grid/base/GridSysColorCache.h"
#include "grid/param/CGXData.h"
#include "grid/runtime/GridLibraryState.h"
#include "platform/display/InputApi.h"
#include "platform/framework/CWnd.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/RecordedBoxes.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace gridtest {
namespace {

class MouseTest : public EngineFixture {
protected:
    void SetUp() override { Init(); }
    void Send(UINT message, UINT flags, POINT point) {
        grid.SendMessage(message, flags, MAKELPARAM(point.x, point.y));
    }
    void Click(ROWCOL row, ROWCOL col) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(row, col));
        Send(WM_LBUTTONUP, 0, CellCentre(row, col));
    }
    std::string Current() {
        ROWCOL row = 0;
        ROWCOL col = 0;
        return grid.GetCurrentCell(row, col) ? SpyControl::Cell(row, col) : "none";
    }
};

TEST_F(MouseTest, APressDragAndReleaseGoThroughTheThreePhases) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(3, 2));
    EXPECT_EQ(Current(), "3,2");
    EXPECT_EQ(::GetCapture(), grid.GetSafeHwnd());
    Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(3, 2));
    Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(5, 4));
    Send(WM_LBUTTONUP, 0, CellCentre(5, 4));
    // Down: pressed (1) | down (4) | on the press cell (0x40); moves: 8, then off it just after (0x20);
    // up: 0x10, neither on nor just off the press cell.
    EXPECT_EQ(log, (std::vector<std::string>{"InitCell 3,2", "LButtonDown 3,2 69", "MouseMove 73", "MouseMove 41",
                                             "LButtonUp 3,2 17"}));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(Current(), "3,2"); // the release cell becomes current only when the parameter asks

    grid.GetParam()->m_wCurrentCellSelectFlags = 1;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(3, 2));
    Send(WM_MOUSEMOVE, MK_LBUTTON, CellCentre(5, 4));
    Send(WM_LBUTTONUP, 0, CellCentre(5, 4));
    EXPECT_EQ(Current(), "5,4");
}

TEST_F(MouseTest, AClickOnTheCellBeingEditedGoesToTheControlAndKeepsTheFocusInside) {
    Click(3, 2);
    CWnd edit;
    edit.Create(u"edit", u"", WS_CHILD | WS_VISIBLE, CRect(160, 57, 260, 75), &grid, 5);
    edit.SetFocus();
    spy->SetActive(TRUE);
    log.clear();
    Click(3, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"LButtonDown 3,2 325", "LButtonUp 3,2 337"})); // 0x100 set
    EXPECT_EQ(::GetFocus(), edit.GetSafeHwnd());
    edit.DestroyWindow();
}

TEST_F(MouseTest, AnotherButtonDownCancelsThePress) {
    Click(2, 2);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, CellCentre(6, 3));
    EXPECT_EQ(Current(), "2,2");
    EXPECT_EQ(grid.GetButtonState(), 0);

    Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCentre(6, 3));
    EXPECT_EQ(::GetCapture(), grid.GetSafeHwnd());
    grid.SendMessage(WM_CANCELMODE);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(grid.GetButtonState(), 0);
    log.clear();
    Send(WM_LBUTTONUP, 0, CellCentre(6, 3));
    EXPECT_TRUE(log.empty()); // the press was abandoned
}

TEST_F(MouseTest, AFailedStoreKeepsTheOldCellActiveWithItsText) {
    testsupport::RecordedBoxes boxes;
    Click(3, 2);
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    spy->storeResult = FALSE;
    spy->failWarning = u"Out of range";
    log.clear();
    Click(7, 3);
    EXPECT_EQ(Current(), "3,2");
    EXPECT_TRUE(spy->IsActive());
    EXPECT_TRUE(spy->IsModified());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "ValidateValue");
    EXPECT_EQ(log[1], "StoreValue");
    EXPECT_EQ(boxes.texts, (std::vector<std::u16string>{u"Out of range"}));

    spy->storeResult = TRUE;
    spy->validateResult = FALSE;
    log.clear();
    host.Paint();
    Click(7, 3);
    EXPECT_EQ(Current(), "3,2");
    EXPECT_EQ(log.front(), "ValidateValue");
    EXPECT_EQ(std::count(log.begin(), log.end(), "StoreValue"), 0);
    EXPECT_TRUE(host.Pending(CellCentre(3, 2))) << "the refused cell drawn again";

    spy->validateResult = TRUE;
    Click(7, 3);
    EXPECT_EQ(Current(), "7,3");
}

// A click on the current cell that the bottom edge cuts scrolls it into view and draws it again.
TEST_F(MouseTest, AClickOnACutOffCurrentCellScrollsItInAndDrawsItAgain) {
    host.Paint();
    const POINT cutOff{110, 295}; // row 16 spans y 291..309, the window ends at 300
    Send(WM_LBUTTONDOWN, MK_LBUTTON, cutOff);
    Send(WM_LBUTTONUP, 0, cutOff);
    ASSERT_EQ(Current(), "16,1");
    EXPECT_GT(grid.GetTopRow(), 1u);
    const CRect cell = grid.CalcCellRect(16, 1);
    EXPECT_TRUE(host.Pending(cell.CenterPoint()));
}

// A warning is shown once, over its cell brought into view.
TEST_F(MouseTest, AWarningIsShownOnceWithItsCellInView) {
    testsupport::RecordedBoxes boxes;
    Click(3, 2);
    spy->SetActive(TRUE);
    spy->SetModified(TRUE);
    spy->storeResult = FALSE;
    spy->failWarning = u"Out of range";
    grid.SetTopRow(10);
    ROWCOL topWhileShown = 0;
    boxes.whileShown = [&] { topWhileShown = grid.GetTopRow(); };
    Click(3, 3); // row 12 at the third place
    EXPECT_EQ(boxes.texts, (std::vector<std::u16string>{u"Out of range"}));
    EXPECT_LE(topWhileShown, 3u);
    grid.DisplayWarningText();
    EXPECT_EQ(boxes.texts.size(), 1u) << "shown once";
}

TEST_F(MouseTest, ADisabledCellNeverBecomesCurrent) {
    Click(2, 2);
    CGXStyle disabled;
    disabled.SetEnabled(FALSE);
    grid.SetStyleRange(CGXRange(4, 4, 4, 4), &disabled);
    Click(4, 4);
    EXPECT_EQ(Current(), "2,2");
    host.Paint();
    EXPECT_FALSE(grid.SetCurrentCell(4, 4));
    EXPECT_TRUE(host.Pending(CellCentre(2, 2))) << "the cell kept is drawn again";
    EXPECT_FALSE(grid.SetCurrentCell(30, 1));
    EXPECT_EQ(Current(), "2,2");
}

TEST_F(MouseTest, ADoubleClickMakesTheCellCurrentBeforeTheControlSeesIt) {
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, CellCentre(4, 3));
    EXPECT_EQ(Current(), "4,3");
    Send(WM_LBUTTONUP, 0, CellCentre(4, 3));
    EXPECT_EQ(log.front(), "InitCell 4,3");
}

TEST_F(MouseTest, ACurrentCellBeyondAShrunkGridIsDroppedForGood) {
    Click(15, 2);
    grid.GetParam()->GetData()->SetRowCount(10); // behind the grid's back
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
    grid.GetParam()->GetData()->SetRowCount(21);
    EXPECT_FALSE(grid.GetCurrentCell(row, col));
}

TEST_F(MouseTest, CancelModeHidesShownMarkedRangesAndTheSettingsMessageRereadsTheColours) {
    grid.GetParam()->m_bShowMarkedRanges = TRUE;
    grid.SendMessage(WM_CANCELMODE);
    EXPECT_FALSE(grid.GetParam()->m_bShowMarkedRanges);

    GridSysColorCache::Instance().windowText = RGB(1, 2, 3);
    grid.SendMessage(WM_WININICHANGE);
    EXPECT_NE(GridSysColorCache::Instance().windowText, RGB(1, 2, 3));
}

// Answers every message the grid routes to the current cell's control, and records it.
class RoutingControl : public SpyControl {
public:
    using SpyControl::SpyControl;
    BOOL ReservedQuery(MSG* msg) override {
        seen.push_back("translate " + std::to_string(msg->message));
        return TRUE;
    }
    BOOL HandleCommand(WPARAM wParam, LPARAM) override {
        seen.push_back("command " + std::to_string(LOWORD(wParam)));
        return TRUE;
    }
    BOOL MouseActivate(CWnd*, UINT hitTest, UINT, int& result) override {
        seen.push_back("activate " + std::to_string(hitTest));
        result = MA_NOACTIVATE;
        return TRUE;
    }
    std::vector<std::string> seen;
};

TEST_F(MouseTest, TheCurrentCellsControlTranslatesTakesCommandsAndAnswersActivation) {
    auto* routing = new RoutingControl(&grid, &log);
    grid.RegisterControl(0x7001, routing, TRUE, FALSE);
    MSG key{};
    key.hwnd = grid.GetSafeHwnd();
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    EXPECT_FALSE(grid.PreTranslateGridMessage(&key)) << "no current cell, no control to ask";
    ASSERT_TRUE(grid.SetCurrentCell(2, 3));
    EXPECT_TRUE(grid.PreTranslateGridMessage(&key));
    grid.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
    EXPECT_EQ(grid.SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_NOACTIVATE);
    EXPECT_EQ(routing->seen, (std::vector<std::string>{"translate 256", "command 100", "activate 1"}));
}

// In a dialog the grid keeps the arrows, the characters and Tab for its own navigation.
TEST_F(MouseTest, InADialogTheGridWantsArrowsCharactersAndTab) {
    const auto code = static_cast<UINT>(grid.SendMessage(WM_GETDLGCODE));
    EXPECT_EQ(code & (DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB),
              static_cast<UINT>(DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB));
}

TEST_F(MouseTest, TheGridSetsTheCursorOnlyOverItsOwnClientArea) {
    CWnd child;
    child.Create(u"edit", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &grid, 5);
    EXPECT_TRUE(grid.OnGridSetCursor(&grid, HTCLIENT, WM_MOUSEMOVE));
    EXPECT_FALSE(grid.OnGridSetCursor(&child, HTCLIENT, WM_MOUSEMOVE)); // passed up by the child
    EXPECT_FALSE(grid.OnGridSetCursor(&grid, HTVSCROLL, WM_MOUSEMOVE));
    child.DestroyWindow();
    TestGrid uninitialised;
    GridHost otherHost(&uninitialised);
    EXPECT_FALSE(uninitialised.OnGridSetCursor(&uninitialised, HTCLIENT, WM_MOUSEMOVE));
}

// Throws in the click phase named, counts cancel modes, and takes presses on the selection frame when asked.
class HookedGrid : public TestGrid {
public:
    BOOL ProcessClick(GridButton button, ROWCOL pressRow, ROWCOL pressCol, ROWCOL row, ROWCOL col, POINT point,
                      UINT flags, WORD phase) override {
        if (phase & throwInPhase) {
            AfxThrowUserException();
        }
        return TestGrid::ProcessClick(button, pressRow, pressCol, row, col, point, flags, phase);
    }
    void OnGridCancelMode() override {
        ++cancels;
        TestGrid::OnGridCancelMode();
    }
    BOOL OnGridLButtonDown(UINT flags, POINT point) override {
        ++leftPresses;
        return TestGrid::OnGridLButtonDown(flags, point);
    }
    BOOL OnFrameDragDrop(ROWCOL row, ROWCOL col, UINT, POINT) override {
        frameDrops.push_back(SpyControl::Cell(row, col));
        return takeFrameDrop;
    }
    WORD throwInPhase = 0;
    int cancels = 0;
    int leftPresses = 0;
    std::vector<std::string> frameDrops;
    BOOL takeFrameDrop = TRUE;
};

struct HookedMouseTest : ::testing::Test {
    HookedMouseTest() : host(&grid) {
        grid.Initialize();
        grid.RegisterControl(0x7001, new SpyControl(&grid, nullptr), TRUE, FALSE);
        grid.SetRowCount(21);
        grid.SetColCount(9);
    }
    void TearDown() override { AfxDeleteTempMaps(); }
    // Outlives the grid, whose controls may log while its window goes.
    std::vector<std::string> log;
    HookedGrid grid;
    GridHost host;
};

TEST_F(HookedMouseTest, AThrowingPressMoveOrReleaseEndsTheGestureAsHandled) {
    struct Case {
        const char* phase;
        WORD throwIn;
    } cases[] = {{"press", 0x04}, {"move", 0x08}, {"release", 0x10}};
    for (const Case& c : cases) {
        grid.throwInPhase = c.throwIn == 0x04 ? c.throwIn : 0;
        const int cancels = grid.cancels;
        BOOL handled = grid.OnGridLButtonDown(MK_LBUTTON, CellCentre(3, 2));
        grid.throwInPhase = c.throwIn;
        if (c.throwIn == 0x08) {
            handled = grid.OnGridMouseMove(MK_LBUTTON, CellCentre(4, 2));
        } else if (c.throwIn == 0x10) {
            handled = grid.OnGridLButtonUp(0, CellCentre(3, 2));
        }
        EXPECT_TRUE(handled) << c.phase;
        EXPECT_EQ(grid.cancels, cancels + 1) << c.phase;
        EXPECT_EQ(grid.GetButtonState(), 0) << c.phase;
        EXPECT_EQ(::GetCapture(), nullptr) << c.phase;
    }
}

// A double-click nobody takes is a press, through the grid's own press handler; one that throws, in its
// press or in the control, ends as handled with the gesture cancelled.
TEST_F(HookedMouseTest, ADoubleClickNobodyTakesIsAPressAndAThrowCancelsIt) {
    EXPECT_TRUE(grid.OnGridLButtonDblClk(MK_LBUTTON, CellCentre(3, 2)));
    EXPECT_EQ(grid.leftPresses, 1);
    grid.OnGridLButtonUp(0, CellCentre(3, 2));

    grid.throwInPhase = 0x04;
    EXPECT_TRUE(grid.OnGridLButtonDblClk(MK_LBUTTON, CellCentre(4, 2)));
    EXPECT_EQ(grid.cancels, 1);
    EXPECT_EQ(grid.GetButtonState(), 0);
    grid.throwInPhase = 0;

    struct DoubleClickThrower : SpyControl {
        using SpyControl::SpyControl;
        BOOL LButtonDblClk(UINT, POINT) override { AfxThrowUserException(); }
    };
    grid.RegisterControl(0x7002, new DoubleClickThrower(&grid, nullptr), FALSE, FALSE);
    CGXStyle thrower;
    thrower.SetControlId(0x7002);
    grid.SetStyleRange(CGXRange(5, 2, 5, 2), &thrower);
    EXPECT_TRUE(grid.OnGridLButtonDblClk(MK_LBUTTON, CellCentre(5, 2)));
    EXPECT_EQ(grid.cancels, 2);
    EXPECT_EQ(grid.GetButtonState(), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(HookedMouseTest, APressOnTheSelectionFrameGoesToTheDragHookFirstWhenAsked) {
    grid.m_bHitSelectionFrame = TRUE;
    grid.SetCurrentCell(3, 2);
    const POINT frame{162, 66}; // 2 pixels inside the left edge of cell (3, 2)
    ASSERT_EQ(grid.HitTest(frame), kHitSelectionFrame);

    grid.m_bFrameDragDrop = TRUE;
    EXPECT_TRUE(grid.OnGridLButtonDown(MK_LBUTTON, frame));
    EXPECT_EQ(grid.frameDrops, std::vector<std::string>{"3,2"});
    EXPECT_EQ(::GetCapture(), nullptr); // the hook took it: no press of the grid's own

    grid.takeFrameDrop = FALSE; // declined: a press on the cell
    grid.OnGridLButtonDown(MK_LBUTTON, frame);
    EXPECT_EQ(::GetCapture(), grid.GetSafeHwnd());
    grid.OnGridLButtonUp(0, frame);

    grid.m_bFrameDragDrop = FALSE;
    grid.frameDrops.clear();
    grid.OnGridLButtonDown(MK_LBUTTON, frame);
    grid.OnGridLButtonUp(0, frame);
    EXPECT_TRUE(grid.frameDrops.empty());
}

// A press anywhere in a covered block whose control routes covered clicks reaches that control, still bound
// to the block's cell; when the control throws, the gesture ends as handled and the cell stays current and
// bound.
TEST_F(HookedMouseTest, AThrowingControlOfACoveredBlockEndsThePressWithoutLosingItsCell) {
    struct RoutingThrower : SpyControl {
        using SpyControl::SpyControl;
        BOOL RoutesCoveredClicks() override { return TRUE; }
        BOOL LButtonDown(UINT flags, POINT point, UINT hitState) override {
            SpyControl::LButtonDown(flags, point, hitState);
            AfxThrowUserException();
        }
    };
    auto* control = new RoutingThrower(&grid, &log);
    grid.RegisterControl(0x7002, control, FALSE, FALSE);
    grid.InstallCoveredCells();
    grid.SetStyleRange(CGXRange(2, 2, 2, 2), &CGXStyle().SetControlId(0x7002));
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 2, 3, 3));
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    log.clear();
    const int cancels = grid.cancels;
    EXPECT_TRUE(grid.OnGridLButtonDown(MK_LBUTTON, CellCentre(3, 3)));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind("LButtonDown 2,2", 0), 0u) << log.front();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& entry) {
                  return entry.rfind("InitCell", 0) == 0 || entry == "ResetCell";
              }),
              0) << "not bound again";
    EXPECT_EQ(grid.cancels, cancels + 1);
    EXPECT_EQ(grid.GetButtonState(), 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(grid.IsCurrentCell(2, 2));
    EXPECT_TRUE(control->IsBoundTo(2, 2));
}

// Counts how often the locale's date and time settings are read again.
class CountingDateTime : public CGXAbstractDateTimeImp {
public:
    void ReloadLocaleSettings() override { ++reloads; }
    int GetDateOrder(BOOL, BOOL*, WCHAR*) override { return 0; }
    WCHAR GetTimeSeparator(BOOL) override { return u':'; }
    BOOL ParseDateTimeFields(GXTimestamp*, LPCTSTR, int) override { return FALSE; }
    BOOL ParseDateTimeTm(std::tm*, LPCTSTR, int) override { return FALSE; }
    void FormatDateTime(CString&, const GXTimestamp&) override {}
    void FormatTime(CString&, const CTime&) override {}
    int reloads = 0;
};

class SettingsSpy : public SpyControl {
public:
    using SpyControl::SpyControl;
    void WinIniChanged(LPCTSTR section) override { sections.emplace_back(section ? section : u""); }
    std::vector<CString> sections;
};

// A settings change re-reads the date and time settings, reaches every control with its section and
// repaints the grid.
TEST_F(MouseTest, TheSettingsMessageReachesTheDateTimeSettingsAndEveryControl) {
    CountingDateTime dateTime;
    GridLibraryState& state = GridLibraryState::Instance();
    CGXAbstractDateTimeImp* installed = state.dateTimeImp;
    state.dateTimeImp = &dateTime;
    auto* settings = new SettingsSpy(&grid, &log);
    grid.RegisterControl(0x7005, settings, FALSE, FALSE);
    host.Paint();
    ASSERT_FALSE(host.HasUpdate());

    grid.SendMessage(WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(u"intl"));
    state.dateTimeImp = installed;
    EXPECT_EQ(dateTime.reloads, 1);
    EXPECT_EQ(settings->sections, std::vector<CString>{CString(u"intl")});
    EXPECT_TRUE(host.HasUpdate());
}

} // namespace
} // namespace gridtest
