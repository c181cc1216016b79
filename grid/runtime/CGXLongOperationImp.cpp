/*
 * Tracks nested long operations in one shared state and, once enough time has passed, shows
 * progress, pumps messages and asks about aborting. Begin opens a level and End closes it, so the
 * two must pair in last-in, first-out order. In between, DoMessages and UpdateProgress return
 * early until TooEarly lets them through, then send a status line and call ProcessMessages. That
 * call turns on the wait cursor, which also switches the timing to the update interval and makes
 * the outermost End restore the cursor.
 */
#include "grid/runtime/CGXLongOperationImp.h"

#include "grid/runtime/GridLibraryState.h"
#include "platform/display/InputApi.h"
#include "platform/framework/AfxRes.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CWinApp.h"
#include "platform/kernel/Ticks.h"

namespace {

const char16_t* const kSpinner[4] = {u"  -", u"  \\", u"  |", u"  /"};

// A queue that keeps refilling itself (a window that never validates its paint) must not hold the
// operation for ever.
constexpr int kMaxMessagesPerRound = 10000;

GridLongOperationState& State() {
    return GetLongOperationState();
}

// The limit counts levels below the outermost: with 1, level 2 is shown (1 >= 1) and level 3 is
// not (1 >= 2 fails).
BOOL LevelShown(const GridLongOperationState& state) {
    return state.displayLevelLimit == -1 || state.displayLevelLimit >= state.level - 1;
}

BOOL HasLevelSlot(int level) {
    return level >= 1 && level <= GridLongOperationState::kMaxLevels;
}

// Escape, Ctrl+Break and Ctrl+C stop an operation.
BOOL IsAbortKey(const MSG& msg) {
    return msg.message == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_CANCEL ||
                                         (msg.wParam == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000)));
}

// Keys, mouse clicks and commands are dropped while an operation runs.
BOOL IsUserInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= 0x0108) || (message >= 0x0200 && message <= 0x0209) ||
           (message >= 0x00A0 && message <= 0x00A9) || message == WM_COMMAND;
}

// The application carries the wait cursor; without one a bare command target does.
CCmdTarget& CursorOwner() {
    // Static, so that without an application the begin, restore and end calls all act on the same
    // object.
    static CCmdTarget fallback;
    CWinApp* app = AfxGetApp();
    return app ? static_cast<CCmdTarget&>(*app) : fallback;
}

} // namespace

CGXLongOperationImp::CGXLongOperationImp() : m_clock([] { return ::GetTickCount(); }) {}

void CGXLongOperationImp::Begin(CGXLongOperation& operation) {
    GridLongOperationState& state = State();
    const int outer = state.level++;
    // The level before the increment is the enclosing operation's slot: the second level reads
    // levelTexts[1]. The inherited text is stored as not owned, so closing this level does not
    // empty it.
    if (outer > 0) {
        const CString outerText = HasLevelSlot(outer) ? state.levelTexts[outer] : CString();
        SetStatusText(operation, outerText, FALSE);
    } else {
        state.displayLevelLimit = -1;
        state.percent = -1;
        state.waitCursorOn = FALSE;
        state.abortRequested = FALSE;
        state.canAbort = TRUE;
        state.canRollback = FALSE;
        SetStatusText(operation, GetLongOperationTexts().processing, FALSE);
        // A frame found earlier is kept while its window exists. Only a CFrameWnd main window is
        // taken, as that class handles WM_SETMESSAGESTRING.
        if (!::IsWindow(state.statusFrame)) {
            CWnd* main = AfxGetMainWnd();
            state.statusFrame =
                main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? main->GetSafeHwnd() : nullptr;
        }
    }
    state.aborted = FALSE;
    state.rollback = FALSE;
    operation.startTick = operation.lastTick = m_clock();
    operation.showDoneText = TRUE;
    operation.showStatus = TRUE;
}

void CGXLongOperationImp::End(CGXLongOperation& operation) {
    GridLongOperationState& state = State();
    // Must precede the decrement, because the slot to free is found through the current level.
    FreeStatusText(operation);
    --state.level;
    // The wait cursor is on only if messages were pumped, so an operation that ends before that
    // shows no done text.
    if (state.level == 0 && state.waitCursorOn) {
        CursorOwner().EndWaitCursor();
        state.waitCursorOn = FALSE;
        if (operation.showDoneText && ::IsWindow(state.statusFrame)) {
            const CString& done = GetLongOperationTexts().done;
            ::SendMessageW(state.statusFrame, WM_SETMESSAGESTRING, 0,
                           reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(done)));
        }
    }
}

void CGXLongOperationImp::FreeStatusText(CGXLongOperation&) {
    GridLongOperationState& state = State();
    if (HasLevelSlot(state.level) && state.levelOwnsText[state.level]) {
        state.levelTexts[state.level].Empty();
        state.levelOwnsText[state.level] = FALSE;
    }
}

void CGXLongOperationImp::SetStatusText(CGXLongOperation& operation, LPCTSTR text, BOOL copy) {
    const CString newText(text); // the text may be this level's own, which freeing empties
    FreeStatusText(operation);
    GridLongOperationState& state = State();
    if (!LevelShown(state)) {
        return;
    }
    operation.text = newText;
    if (HasLevelSlot(state.level)) {
        state.levelTexts[state.level] = newText;
        state.levelOwnsText[state.level] = copy;
    }
}

BOOL CGXLongOperationImp::TooEarly(const CGXLongOperation& operation, DWORD now) const {
    const GridLongOperationState& state = GetLongOperationState();
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: 5 - 0xFFFFFFFB
    // is 10.
    return state.waitCursorOn ? now - operation.lastTick < state.updateInterval
                              : now - operation.startTick < state.waitDelay;
}

CString CGXLongOperationImp::NextSpinnerStep() {
    GridLongOperationState& state = State();
    const CString step(kSpinner[state.spinnerStep & 3]);
    state.spinnerStep = (state.spinnerStep + 1) & 3;
    return step;
}

void CGXLongOperationImp::ShowStatus(const CGXLongOperation& operation, CString line) {
    const GridLongOperationState& state = GetLongOperationState();
    if (!operation.showStatus || !LevelShown(state) || !::IsWindow(state.statusFrame)) {
        return;
    }
    if (line.GetLength() > kMaxStatusChars) {
        line = line.Left(kMaxStatusChars);
    }
    ::SendMessageW(state.statusFrame, WM_SETMESSAGESTRING, 0,
                   reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(line)));
}

BOOL CGXLongOperationImp::UpdateProgress(CGXLongOperation& operation) {
    const DWORD now = m_clock();
    if (TooEarly(operation, now)) {
        return FALSE;
    }
    const GridLongOperationState& state = GetLongOperationState();
    // ShowStatus makes the same test; making it here too means that the spinner advances only for
    // a line that is really sent.
    if (operation.showStatus && LevelShown(state) && ::IsWindow(state.statusFrame)) {
        CString line = operation.text;
        if (state.percent == -1) {
            line += NextSpinnerStep();
        } else {
            line.AppendFormat(u" %3d%%. ", state.percent);
        }
        ShowStatus(operation, line);
    }
    ProcessMessages(operation);
    // The time was read before pumping, so the time spent on messages counts towards the next
    // interval.
    operation.lastTick = now;
    return TRUE;
}

BOOL CGXLongOperationImp::DoMessages(CGXLongOperation& operation, BOOL& aborted) {
    const DWORD now = m_clock();
    if (TooEarly(operation, now)) {
        aborted = FALSE;
        return FALSE;
    }
    GridLongOperationState& state = State();
    if (operation.showStatus && LevelShown(state) && ::IsWindow(state.statusFrame)) {
        CString line = operation.text;
        if (state.percent != -1) {
            line.AppendFormat(u" %3d%%. ", state.percent);
        }
        if (state.canAbort) {
            line += u"   ";
            line += GetLongOperationTexts().pressEscape;
        }
        if (state.percent == -1) {
            line += NextSpinnerStep();
        }
        ShowStatus(operation, line);
    }
    ProcessMessages(operation);
    // Once aborted is set the question is not asked again; later calls that get past the delay
    // keep reporting the abort until a Begin clears it.
    if (state.canAbort && state.abortRequested && !state.aborted) {
        state.aborted = AnswerAbortRequest();
    }
    aborted = state.aborted;
    operation.lastTick = now;
    return TRUE;
}

BOOL CGXLongOperationImp::AnswerAbortRequest() {
    GridLongOperationState& state = State();
    // Without a confirmation nobody can choose, so the work is rolled back whenever the operation
    // allows it.
    if (!state.confirmAbort) {
        state.rollback = state.canRollback;
        return TRUE;
    }
    // Cleared before asking, so that after a refusal the work goes on until another abort key
    // arrives.
    state.abortRequested = FALSE;
    const CString& question = GetLongOperationTexts().askAbort;
    if (!state.canRollback) {
        return AfxMessageBox(question, MB_YESNO) == IDYES;
    }
    // Abort stops without asking for a rollback, Retry stops and asks for one, and Ignore carries
    // on, since DoMessages gets here only while aborted is FALSE.
    switch (AfxMessageBox(question, MB_ABORTRETRYIGNORE)) {
    case IDABORT:
        return TRUE;
    case IDRETRY:
        state.rollback = TRUE;
        return TRUE;
    default:
        return state.aborted;
    }
}

void CGXLongOperationImp::ProcessMessages(CGXLongOperation&) {
    GridLongOperationState& state = State();
    if (!state.waitCursorOn) {
        CursorOwner().BeginWaitCursor();
        state.waitCursorOn = TRUE;
    }
    MSG msg{};
    for (int handled = 0; handled < kMaxMessagesPerRound && ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
         ++handled) {
        // The message is still in the queue here, so an abort key is recorded before the input
        // branch below discards it.
        if (IsAbortKey(msg)) {
            state.abortRequested = TRUE;
        }
        if (IsUserInput(msg.message)) {
            // Taking a mouse message out sets the window's own cursor: the wait cursor comes back after it.
            ::PeekMessageW(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE);
            CursorOwner().RestoreWaitCursor();
            continue;
        }
        // AfxPumpMessage returns FALSE when it has taken out WM_QUIT; posting it again lets the
        // outer message loop end too.
        if (!AfxPumpMessage()) {
            ::PostQuitMessage(0);
            break;
        }
    }
    if (CWinThread* thread = AfxGetThread()) {
        // OnIdle returns TRUE while it has more to do, so idle work runs to its end before the
        // operation goes on.
        for (LONG count = 0; thread->OnIdle(count); ++count) {
        }
    }
}

void InstallLongOperation() {
    InstallAppFeature<CGXLongOperationImp>(GridLibraryState::Instance().longOperationImp);
}
