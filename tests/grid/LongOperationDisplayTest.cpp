// The long-operation object on a fake clock: when the progress appears in the main frame's status bar and
// what it says, nesting, Escape with its confirmation, and an aborted store into a 100,000-row grid.
#include "grid/runtime/CGXLongOperationImp.h"
#include "platform/base/CodePage.h"
#include "platform/base/WideRuntime.h"
#include "platform/display/DisplayBackend.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageBox.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CStatusBar.h"
#include "platform/framework/CWinApp.h"
#include "tests/grid/GridEngineTestSupport.h"
#include "tests/support/RecordedBoxes.h"

#include <memory>
#include <optional>

namespace gridtest {
namespace {

// A main frame with a status bar that notes every status text and every key that reaches it.
class StatusFrame : public CFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // With a zero lParam the message names a resource id in wParam instead. Only texts passed
        // as a string are noted, and each is copied at once because the sender's buffer need not
        // outlive the call.
        if (message == WM_SETMESSAGESTRING && lParam) {
            shown.emplace_back(reinterpret_cast<LPCTSTR>(lParam));
        } else if (message == WM_KEYDOWN) {
            keys.push_back(static_cast<UINT>(wParam));
        } else if (message == WM_USER + 5) {
            ++pings;
        }
        // The base class must still get the message: it puts the text into the status bar's pane,
        // which tests read back with GetPaneText.
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }
    CStatusBar statusBar;
    std::vector<CString> shown;
    std::vector<UINT> keys;
    int pings = 0;
};

// The buttons of each box asked.
std::vector<UINT> Buttons(const testsupport::RecordedBoxes& boxes) {
    std::vector<UINT> out;
    for (const UINT type : boxes.types) {
        // The type also carries icon and default-button bits. MB_TYPEMASK keeps the low four bits,
        // so MB_YESNO | MB_ICONQUESTION, 0x24, comes out as MB_YESNO, 4.
        out.push_back(type & MB_TYPEMASK);
    }
    return out;
}

// Counts the idle rounds an operation gives the application.
class IdleCountingApp : public CWinApp {
public:
    using CWinApp::CWinApp;
    // Asks for another round after counts 0 and 1 and stops at 2, so one full idle phase leaves 0,
    // 1, 2 in idleCounts.
    BOOL OnIdle(LONG count) override {
        idleCounts.push_back(count);
        return count < 2;
    }
    std::vector<LONG> idleCounts;
};

// Gives each test an application object and a main frame with a one-pane status bar. Time moves
// only when a test changes now or sets clock, so limits can be met to the millisecond.
class LongOperationDisplayTest : public ::testing::Test {
protected:
    LongOperationDisplayTest() {
        GridLibraryState::Instance().LoadTexts();
        InstallLongOperation();
        imp = static_cast<CGXLongOperationImp*>(GridLibraryState::Instance().longOperationImp);
        // The lambda looks at clock on each reading, so a test can swap the time source midway and
        // return to now by assigning nullptr.
        imp->SetClock([this] { return clock ? clock() : now; });
        // A CFrameWnd deletes itself when its window is destroyed, so it has to come from the heap
        // and the fixture must not delete it.
        frame = new StatusFrame;
        EXPECT_TRUE(frame->Create(nullptr, u"Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 300)));
        static const UINT indicators[] = {ID_SEPARATOR};
        EXPECT_TRUE(frame->statusBar.Create(frame) && frame->statusBar.SetIndicators(indicators, 1));
        frame->RecalcLayout();
        app.m_pMainWnd = frame;
        // The cross is neither the wait cursor nor the arrow, so an untouched cursor can be told
        // from one that was set.
        previousCursor = ::SetCursor(::LoadCursorW(nullptr, IDC_CROSS));
    }
    ~LongOperationDisplayTest() override {
        ::SetCursor(previousCursor);
        app.m_pMainWnd = nullptr;
        frame->DestroyWindow(); // deletes the frame
        // Discards what is still queued, a quit included, so that the next test on this thread
        // does not receive it.
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    std::vector<CString> Shown() const { return frame->shown; }

    IdleCountingApp app{u"LongOperationTest"};
    CGXLongOperationImp* imp = nullptr;
    StatusFrame* frame = nullptr;
    DWORD now = 1000;
    std::function<DWORD()> clock;
    HCURSOR previousCursor = nullptr;
};

TEST_F(LongOperationDisplayTest, AnOperationWithinTheDelayShowsNothingAndKeepsTheCursor) {
    const HCURSOR cross = ::GetCursor();
    {
        CGXLongOperation operation;
        now += 749;
        // Starts as TRUE so that the check below proves CheckAbort writes its result even within
        // the delay.
        BOOL aborted = TRUE;
        EXPECT_FALSE(operation.CheckAbort(aborted));
        EXPECT_FALSE(aborted);
        EXPECT_FALSE(operation.ShowProgress());
    }
    // Checked after the operation has ended, because "Done." is written at its end, and only if
    // progress was shown.
    EXPECT_TRUE(Shown().empty()) << "not even \"Done.\"";
    EXPECT_EQ(::GetCursor(), cross);
}

TEST_F(LongOperationDisplayTest, StatusLinesCarryThePercentageOrASpinnerAndEndWithDone) {
    {
        CGXLongOperation operation;
        now += 750;
        operation.SetPercentDone(42);
        EXPECT_TRUE(operation.ShowProgress());
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT));
        now += 1499;
        EXPECT_FALSE(operation.ShowProgress()) << "updates come at most every 1500 ms";
        now += 1;
        BOOL aborted = TRUE;
        EXPECT_TRUE(operation.CheckAbort(aborted));
        EXPECT_FALSE(aborted);
        GetLongOperationState().percent = -1;
        // Without a percentage the line carries a spinner. Five updates over its four signs show
        // it wrap from / back to -, so the CheckAbort after the loop gets the backslash, together
        // with the Escape hint.
        for (int i = 0; i < 5; ++i) {
            now += 1500;
            operation.ShowProgress();
        }
        now += 1500;
        operation.CheckAbort(aborted);
    }
    const std::vector<CString> expected = {
        u"Processing...  42%. ",
        u"Processing...  42%.    Press ESC to cancel",
        u"Processing...  -",
        u"Processing...  \\",
        u"Processing...  |",
        u"Processing...  /",
        u"Processing...  -",
        u"Processing...   Press ESC to cancel  \\",
        u"Done.",
    };
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(frame->statusBar.GetPaneText(0), CString(u"Done."));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
}

TEST_F(LongOperationDisplayTest, TheMouseMovingOverTheWindowKeepsTheWaitCursor) {
    CGXLongOperation operation;
    now += 750;
    operation.ShowProgress();
    CRect window;
    frame->GetWindowRect(&window);
    // A mouse move normally makes a window set its own cursor; after the next update the wait
    // cursor must be in place all the same.
    DisplayInjectMouse(WM_MOUSEMOVE, window.CenterPoint());
    now += 1500;
    operation.ShowProgress();
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_WAIT)) << "not the window's own cursor";
}

TEST_F(LongOperationDisplayTest, NestedOperationsShowTheOuterTextUntilTheyHaveTheirOwn) {
    CGXLongOperation outer;
    outer.SetStatusText(u"Sorting rows");
    {
        CGXLongOperation inner;
        now += 750;
        // The inner operation has no text yet, so the line borrows "Sorting rows" from the outer
        // one.
        inner.ShowProgress();
        inner.SetStatusText(u"Moving data");
        now += 1500;
        inner.ShowProgress();
        CGXLongOperation hidden;
        GetLongOperationState().displayLevelLimit = 1; // the third level's texts are not shown
        hidden.SetStatusText(u"Hidden");
        now += 1500;
        EXPECT_TRUE(hidden.ShowProgress()) << "it still pumps messages";
    }
    now += 1500;
    outer.ShowProgress();
    // The hidden update adds no line and does not turn the spinner: the backslash before it is
    // followed by | after it. "Done." is absent because outer is still alive here.
    EXPECT_EQ(Shown(), (std::vector<CString>{u"Sorting rows  -", u"Moving data  \\", u"Sorting rows  |"}));
}

TEST_F(LongOperationDisplayTest, LongTextsAreCutAndDeepNestingIsCounted) {
    {
        CGXLongOperation operation;
        // 300 characters are more than a status line holds, so the first line shown has exactly
        // kMaxStatusChars.
        operation.SetStatusText(CString(u'x', 300));
        now += 750;
        operation.ShowProgress();
        std::vector<std::unique_ptr<CGXLongOperation>> nested;
        // With the first operation these make 71 levels. A vector need not destroy its elements
        // innermost first, yet the level has to be back at 0 afterwards.
        for (int i = 0; i < 70; ++i) {
            nested.push_back(std::make_unique<CGXLongOperation>());
            nested.back()->SetStatusText(u"deep");
        }
        EXPECT_EQ(GetLongOperationState().level, 71);
        now += 1500;
        EXPECT_TRUE(nested.back()->ShowProgress());
    }
    EXPECT_EQ(GetLongOperationState().level, 0);
    ASSERT_GE(Shown().size(), 2u);
    EXPECT_EQ(Shown()[0].GetLength(), CGXLongOperationImp::kMaxStatusChars);
}

// One row of the Escape table: the state set beforehand, the answer given to the box and the
// expected outcome. The answer plays no part when box is empty.
struct AbortCase {
    BOOL canRollback;
    BOOL confirm;
    int answer;
    std::optional<UINT> box; // the confirmation's buttons, none without confirmation
    BOOL aborted;
    BOOL rollback;
    UINT key = VK_ESCAPE;
};

// With rollback possible the box offers Abort, Retry and Ignore: Abort stops without rollback,
// Retry stops with it, Ignore goes on. Without rollback, Yes stops and No goes on. When no
// confirmation is wanted, the last case stops and rolls back at once.
TEST_F(LongOperationDisplayTest, EscapeIsConfirmedAndTheAnswerDecides) {
    const AbortCase cases[] = {
        {FALSE, TRUE, IDNO, MB_YESNO, FALSE, FALSE},
        {FALSE, TRUE, IDYES, MB_YESNO, TRUE, FALSE},
        {FALSE, TRUE, IDYES, MB_YESNO, TRUE, FALSE, VK_CANCEL}, // Ctrl+Break
        {TRUE, TRUE, IDABORT, MB_ABORTRETRYIGNORE, TRUE, FALSE},
        {TRUE, TRUE, IDRETRY, MB_ABORTRETRYIGNORE, TRUE, TRUE},
        {TRUE, TRUE, IDIGNORE, MB_ABORTRETRYIGNORE, FALSE, FALSE},
        {TRUE, FALSE, IDNO, std::nullopt, TRUE, TRUE},
    };
    for (const AbortCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "rollback " << c.canRollback << ", confirm " << c.confirm << ", answer " << c.answer);
        testsupport::RecordedBoxes boxes(c.answer);
        frame->keys.clear();
        frame->pings = 0;
        CGXLongOperation operation;
        GridLongOperationState& state = GetLongOperationState();
        state.canRollback = c.canRollback;
        state.confirmAbort = c.confirm;
        now += 750;
        // Both messages wait in the queue until CheckAbort pumps it, and that one call must pass
        // on the first and swallow the second.
        frame->PostMessage(WM_USER + 5, 0, 0);
        frame->PostMessage(WM_KEYDOWN, c.key, 0);
        BOOL aborted = FALSE;
        EXPECT_TRUE(operation.CheckAbort(aborted));
        EXPECT_EQ(aborted, c.aborted);
        EXPECT_EQ(state.rollback, c.rollback);
        EXPECT_EQ(Buttons(boxes), c.box ? std::vector<UINT>{*c.box} : std::vector<UINT>{});
        EXPECT_EQ(boxes.texts, c.box ? std::vector<std::u16string>{u"Do you want to abort the operation?"}
                                     : std::vector<std::u16string>{});
        EXPECT_TRUE(frame->keys.empty()) << "keys are dropped while an operation runs";
        EXPECT_EQ(frame->pings, 1) << "other messages are dispatched";
        if (!c.aborted) {
            // Another 1500 ms make the next check do its full work, so a request still pending
            // would bring up a second box.
            now += 1500;
            EXPECT_TRUE(operation.CheckAbort(aborted));
            EXPECT_FALSE(aborted);
            EXPECT_EQ(boxes.types.size(), 1u) << "the request was answered and is not asked again";
        }
        // The flag lives in the shared state and outlasts the operation, so the case without
        // confirmation must not pass its setting on.
        state.confirmAbort = TRUE;
    }
}

// A fixed-metrics grid as the frame's pane, 100,000 rows of three columns.
TEST_F(LongOperationDisplayTest, EscapeStopsAStoreIntoAHundredThousandRowsAndLeavesTheGridConsistent) {
    RegisterEngineClasses();
    TestGrid grid;
    ASSERT_TRUE(grid.Create(u"CGXGridWnd", u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame,
                            AFX_IDW_PANE_FIRST));
    frame->RecalcLayout();
    grid.Initialize();
    constexpr ROWCOL kRows = 100000;
    constexpr ROWCOL kCols = 3;
    grid.SetRowCount(kRows);
    grid.SetColCount(kCols);

    // Every reading of the clock is a millisecond later; the user presses Escape at the 20,000th.
    DWORD ticks = 0;
    clock = [&] {
        if (++ticks == 20000) {
            // Posted, not sent: the key waits until the operation next pumps messages, so the
            // store runs on a little past the 20,000th reading.
            grid.PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
        }
        return ticks;
    };
    testsupport::RecordedBoxes boxes(IDYES);
    CGXStyle value;
    value.SetValue(u"x");
    EXPECT_FALSE(grid.SetStyleRange(CGXRange(1, 1, kRows, kCols), &value)) << "stopped";
    EXPECT_EQ(Buttons(boxes), (std::vector<UINT>{MB_YESNO}));

    // The progress rose in the status bar, with the hint to press Escape; "Done." ends it.
    const CString storing = GridLibraryState::Instance().GetText(kTextStoringCells);
    int lastPercent = -1;
    int updates = 0;
    for (const CString& line : Shown()) {
        if (line == CString(u"Done.")) {
            continue;
        }
        ASSERT_EQ(line.Left(storing.GetLength()), storing) << Utf16ToUtf8(static_cast<LPCTSTR>(line));
        EXPECT_NE(line.Find(u"Press ESC to cancel"), -1) << Utf16ToUtf8(static_cast<LPCTSTR>(line));
        // Skips the storing text. _wtoi passes over leading blanks and stops at the percent sign,
        // so "  6%." gives 6.
        const int percent = _wtoi(static_cast<LPCTSTR>(line) + storing.GetLength());
        EXPECT_GE(percent, lastPercent);
        lastPercent = percent;
        ++updates;
    }
    // The first update is due after 750 ms and the others 1500 ms apart, so about 13 fit into
    // 20,000 ms and 10 leaves room. 20,000 of the 300,000 cells are 6.67 percent, hence at least
    // 6.
    EXPECT_GE(updates, 10);
    EXPECT_GE(lastPercent, 6);
    EXPECT_EQ(Shown().back(), CString(u"Done."));
    EXPECT_EQ(frame->statusBar.GetPaneText(0), CString(u"Done."));

    // The cells before the stop hold the value, row by row, and none after it.
    auto stored = [&](ROWCOL index) {
        // Turns a running index into a cell, row by row: with three columns, index 4 is row 2,
        // column 2.
        return !grid.GetValueRowCol(index / kCols + 1, index % kCols + 1).IsEmpty();
    };
    // Binary search for the first empty cell, so low ends as the number of stored cells after at
    // most 19 probes. This holds only if the stored cells form one unbroken run from the start,
    // which the samples below check.
    ROWCOL low = 0;
    ROWCOL high = kRows * kCols;
    while (low < high) {
        const ROWCOL middle = (low + high) / 2;
        if (stored(middle)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    EXPECT_GE(low, 20000u);
    EXPECT_LT(low, kRows * kCols);
    for (ROWCOL index : {ROWCOL{0}, low / 2, low - 1}) {
        EXPECT_TRUE(stored(index)) << index;
    }
    for (ROWCOL index : {low, low + 1, (low + kRows * kCols) / 2, kRows * kCols - 1}) {
        EXPECT_FALSE(stored(index)) << index;
    }
    EXPECT_EQ(GetLongOperationState().level, 0);
    EXPECT_EQ(grid.GetRowCount(), kRows);
    // The lambda refers to this test's ticks and grid, while clock belongs to the fixture and
    // outlives them. From here on the readings come from now, which stands still.
    clock = nullptr;
    value.SetValue(u"last");
    EXPECT_TRUE(grid.SetStyleRange(CGXRange(kRows, kCols, kRows, kCols), &value))
        << "the grid goes on working";
    EXPECT_EQ(grid.GetValueRowCol(kRows, kCols), CString(u"last"));
    grid.UpdateWindow();
    // The window is destroyed while both the local grid object and its parent frame still exist.
    grid.DestroyWindow();
}

TEST_F(LongOperationDisplayTest, PumpingKeepsAQuitForTheMainLoopAndGivesTheApplicationItsIdleRounds) {
    CGXLongOperation operation;
    now += 750;
    // The quit is posted between two ordinary messages, so a count of 2 pings shows that the pump
    // did not stop at it.
    frame->PostMessage(WM_USER + 5, 0, 0);
    ::PostQuitMessage(0);
    frame->PostMessage(WM_USER + 5, 0, 0);
    app.idleCounts.clear();
    EXPECT_TRUE(operation.ShowProgress());
    EXPECT_EQ(frame->pings, 2);
    EXPECT_EQ(app.idleCounts, (std::vector<LONG>{0, 1, 2}));
    // The filter from WM_QUIT to WM_QUIT takes out that message alone, whatever else is queued.
    MSG msg{};
    EXPECT_TRUE(::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        << "the quit is kept for the main loop";
}

} // namespace
} // namespace gridtest
