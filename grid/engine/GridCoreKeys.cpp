// Keys: the current cell's control sees every key first; then the navigation keys move the current cell in
// one of twelve directions, skipping hidden, covered and disabled cells.
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

namespace {

BOOL KeyDown(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

} // namespace

BOOL CGXGridCore::ProcessKeys(CWnd* sender, UINT message, UINT key, UINT repeat, UINT flags) {
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (hwnd && ::GetCapture() == hwnd) {
        if (key == VK_ESCAPE) {
            ::SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
        }
        return TRUE; // keys wait while a drag holds the mouse
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col) && sender && sender->GetSafeHwnd() == hwnd) {
        if (CGXControl* control = GetControlRowCol(row, col)) {
            if (!control->IsBoundTo(row, col)) {
                control->InitCell(row, col);
            }
            if (control->KeyMessage(message, key, repeat, flags)) {
                ScrollCellInView(row, col, 2, FALSE);
                UpdateGridWindow();
                return TRUE;
            }
        }
    }
    switch (message) {
    case WM_KEYDOWN:
        return OnGridKeyDown(key, repeat, flags);
    case WM_KEYUP:
        return OnGridKeyUp(key, repeat, flags);
    case WM_DEADCHAR:
        return OnGridDeadChar(key, repeat, flags);
    case WM_SYSKEYDOWN:
        return OnGridSysKeyDown(key, repeat, flags);
    case WM_SYSKEYUP:
        return OnGridSysKeyUp(key, repeat, flags);
    case WM_SYSCHAR:
        return OnGridSysChar(key, repeat, flags);
    case WM_SYSDEADCHAR:
        return OnGridSysDeadChar(key, repeat, flags);
    case WM_CHAR: {
        CString text;
        if (CharToText(static_cast<WCHAR>(key), text, m_bPendingLead, m_storedLead)) {
            return text.IsEmpty() ? TRUE : OnGridCharText(text, repeat, flags);
        }
        return OnGridChar(key, repeat, flags);
    }
    default:
        return FALSE;
    }
}

BOOL CGXGridCore::OnGridKeyDown(UINT key, UINT repeat, UINT flags) {
    const BOOL ctrl = KeyDown(VK_CONTROL);
    const BOOL shift = KeyDown(VK_SHIFT);
    const BOOL alt = KeyDown(VK_MENU);
    const int n = static_cast<int>(std::max(1u, repeat));
    BOOL handled = TRUE;
    // An arrow or page key that moved repeats through the auto-scroll timer while it is held (with the
    // option on), faster the longer it is held; not after a warning, which the repeat would bring back.
    const auto navigate = [&](int direction) {
        m_bWarningShown = FALSE;
        if (ProcessMoveKey(direction, n) && !m_bWarningShown && m_bKeyAutoRepeat && !m_autoScroll.keyMode) {
            StartAutoScroll(FALSE, FALSE, FALSE, -1, TRUE, key, flags);
        }
    };
    switch (key) {
    case VK_LEFT:
        navigate(ctrl ? 9 : 2);
        break;
    case VK_UP:
        navigate(ctrl ? 7 : 1);
        break;
    case VK_RIGHT:
        navigate(ctrl ? 10 : 4);
        break;
    case VK_DOWN:
        navigate(ctrl ? 8 : 3);
        break;
    case VK_PRIOR:
        navigate(6);
        break;
    case VK_NEXT:
        navigate(5);
        break;
    case VK_HOME:
    case VK_END:
        handled = ctrl;
        if (ctrl) {
            ProcessMoveKey(key == VK_HOME ? 11 : 12, 1);
        }
        break;
    case VK_TAB:
        if (TransferCurrentCell(TRUE, 1, TRUE)) {
            MoveCurrentCell(shift ? 2 : 4, 1, TRUE);
        }
        break;
    case VK_RETURN:
        handled = !ctrl && !shift && !alt;
        if (handled && TransferCurrentCell(TRUE, 1, TRUE) && m_pParam && m_pParam->m_nEnterKeyDirection != 0) {
            ProcessMoveKey(m_pParam->m_nEnterKeyDirection, 1);
        }
        break;
    case VK_ESCAPE:
        OnEscapeKey();
        break;
    case VK_F2:
        OnEditKey();
        break;
    case VK_BACK:
        handled = ctrl;
        if (ctrl) {
            Redo();
        }
        break;
    case VK_INSERT:
        handled = ctrl || shift;
        if (ctrl) {
            if (CanCopy()) {
                Copy();
            }
        } else if (shift && CanPaste()) {
            Paste();
        }
        break;
    case VK_DELETE:
        if (shift) {
            if (CanCut()) {
                Cut();
            }
        } else if (IsCurrentCell(kGridNoRowCol, kGridNoRowCol) && !IsActiveCurrentCell() && CanClear()) {
            CGXControl* control = GetCurrentCellControl();
            if (!control || control->AskClearCell()) {
                Clear(ctrl);
            }
        }
        break;
    default:
        handled = FALSE;
        break;
    }
    if (handled) {
        UpdateGridWindow();
    }
    return handled;
}

void CGXGridCore::OnEscapeKey() {
    if (m_pParam && m_pParam->m_bShowMarkedRanges) {
        m_pParam->m_bShowMarkedRanges = FALSE;
        Redraw(1, TRUE);
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col)) {
        if (CGXControl* control = GetControlRowCol(row, col)) {
            if (control->AskCancelEdit()) {
                control->InitCell(row, col);
                control->RedrawCell();
                control->ReportEditCancelled();
            } else {
                control->RedrawCell();
            }
        }
        ScrollCellInView(row, col, 2, FALSE);
    }
    if (m_pParam && !m_pParam->m_bSelectCurrentCell) {
        ClearSelectionList();
    }
}

void CGXGridCore::OnEditKey() {
    CGXControl* control = GetCurrentCellControl();
    if (!control) {
        OnGridKeyDown(VK_RETURN, 1, 0);
        return;
    }
    if (control->IsActive()) {
        TransferCurrentCell(TRUE, 2, TRUE);
        return;
    }
    TransferCurrentCell(FALSE, 2, TRUE);
    control = GetCurrentCellControl();
    if (control && !control->IsReadOnly() && control->AskStartEdit()) {
        control->SetActive(TRUE);
        control->RedrawCell();
    }
}

BOOL CGXGridCore::OnGridChar(UINT key, UINT, UINT) {
    switch (key) {
    case 0x03:
        if (CanCopy()) {
            Copy();
        }
        return TRUE;
    case 0x16:
        if (CanPaste()) {
            Paste();
        }
        return TRUE;
    case 0x18:
        if (CanCut()) {
            Cut();
        }
        return TRUE;
    case 0x1A:
        Undo();
        return TRUE;
    case 0x12:
        Redo();
        return TRUE;
    case 0x09:
    case 0x0D:
    case 0x7F:
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CGXGridCore::OnGridSysKeyDown(UINT key, UINT, UINT) {
    if (key == VK_BACK && KeyDown(VK_MENU)) {
        Undo();
        return TRUE;
    }
    return FALSE;
}

BOOL CGXGridCore::ProcessMoveKey(int direction, int count) {
    if (auto* select = static_cast<CGXAbstractGridUserSelectRangeImp*>(m_features[kFeatureUserSelectRange])) {
        return select->ExtendSelectionOnMove(this, direction, count);
    }
    return MoveCurrentCell(direction, count, TRUE);
}

// Page Up and Page Down scroll with a hint, so that the splitter pane beside follows.
void CGXGridCore::ScrollRequest(int direction, ROWCOL count) {
    ScrollCellsWithHint(direction, count);
}

// Whether the cell may be landed on; a covered cell is judged by its range's top-left.
BOOL CGXGridCore::IsCellEnabledForMove(ROWCOL row, ROWCOL col) {
    CoveredTopLeft(row, col);
    const CGXStyle& style = LookupStyleRowCol(row, col);
    return !(style.GetInclude(kStyleEnabled) && !style.GetEnabled());
}

BOOL CGXGridCore::CalcNextCell(int direction, ROWCOL& row, ROWCOL& col) {
    const BOOL vertical = direction == 1 || direction == 3;
    if (direction < 1 || direction > 4) {
        return FALSE;
    }
    const BOOL forward = direction == 3 || direction == 4;
    const ROWCOL last = vertical ? GetRowCount() : GetColCount();
    ROWCOL r = row;
    ROWCOL c = col;
    ROWCOL& walk = vertical ? r : c;
    while (walk >= 1 && walk <= last) {
        const BOOL hidden = vertical ? GetRowHeight(r) == 0 : GetColWidth(c) == 0;
        CGXRange covered;
        const BOOL inner = GetCoveredCellsRowCol(r, c, covered) && (vertical ? covered.top : covered.left) != walk;
        if (!hidden && !inner && IsCellEnabledForMove(r, c)) {
            row = r;
            col = c;
            return TRUE;
        }
        if (forward) {
            ++walk;
        } else {
            --walk;
        }
    }
    return FALSE;
}

// What a move of the current cell carries from step to step: where it started, where it stands and what it
// has counted so far.
struct CGXGridCore::MoveWalk {
    // Asked for the last row or column, a grid that grows on demand settles all it has.
    static constexpr ROWCOL kLastLine = 0xFFFFFFFE;
    // The cell the move starts from, and whether it was current (else the stored one, within the counts).
    ROWCOL startRow = 0;
    ROWCOL startCol = 0;
    BOOL hadCell = FALSE;
    // The lines passed keep their composed styles (no edit is left behind).
    BOOL keepStyles = FALSE;
    // The grid's frozen and header lines as the move starts.
    ROWCOL frozenRows = 0;
    ROWCOL frozenCols = 0;
    ROWCOL headerRows = 0;
    ROWCOL headerCols = 0;
    // The lines a covered start cell spans beyond its first: the first step forward passes over them.
    ROWCOL extraRows = 0;
    ROWCOL extraCols = 0;
    // The lines the view is to scroll back by when the move ends in the frozen lines.
    ROWCOL rowsToScroll = 0;
    ROWCOL colsToScroll = 0;
    // Where the move stands, and whether its last search found a cell.
    ROWCOL row = 0;
    ROWCOL col = 0;
    BOOL found = TRUE;
};

BOOL CGXGridCore::MoveCurrentCell(int direction, int count, BOOL select) {
    count = std::max(1, count);
    const BOOL wasMoving = m_bMovingCurrentCell;
    m_bMovingCurrentCell = TRUE;
    MoveWalk walk;
    walk.hadCell = GetCurrentCell(walk.startRow, walk.startCol);
    if (!walk.hadCell) {
        walk.startRow = std::min(m_nCurrentRow, GetRowCount());
        walk.startCol = std::min(m_nCurrentCol, GetColCount());
    }
    // A move that leaves no edit behind keeps the composed styles of the lines it passes (and the current
    // cell is looked up like any other meanwhile), so that its repaints compose little.
    CGXControl* startControl = walk.hadCell ? GetControlRowCol(walk.startRow, walk.startCol) : nullptr;
    walk.keepStyles =
        !(startControl && startControl->IsModified()) && m_bCacheCurrentCellStyle && !m_bAlwaysRedrawCurrentCell;
    const BOOL oldSuspend = m_bSuspendCurrentCellStyle;
    if (walk.keepStyles) {
        m_nMoveKeepRow = m_nMoveKeepCol = MoveWalk::kLastLine;
        m_bSuspendCurrentCellStyle = TRUE;
    }
    walk.frozenRows = GetFrozenRows();
    walk.frozenCols = GetFrozenCols();
    walk.headerRows = GetHeaderRows();
    walk.headerCols = GetHeaderCols();
    CGXRange covered;
    if (walk.hadCell && GetCoveredCellsRowCol(walk.startRow, walk.startCol, covered)) {
        walk.extraRows = covered.bottom - covered.top;
        walk.extraCols = covered.right - covered.left;
    }
    walk.row = walk.startRow;
    walk.col = walk.startCol;
    WalkMove(walk, direction, count);
    const BOOL result = EndMove(walk, select);
    m_nMoveKeepRow = m_nMoveKeepCol = m_nMoveKeepTopRow = m_nMoveKeepLeftCol = 0;
    m_bSuspendCurrentCellStyle = oldSuspend;
    m_bMovingCurrentCell = wasMoving;
    return result;
}

// Walks from the start to the cell the move lands on, one case a direction; `walk.found` tells whether it
// found one.
void CGXGridCore::WalkMove(MoveWalk& walk, int direction, int count) {
    CRect grid;
    GetGridRect(grid);
    switch (direction) {
    case 1:
    case 2:
        RepeatMoveSteps(walk, count, FALSE, direction == 1);
        break;
    case 3:
    case 4:
        RepeatMoveSteps(walk, count, TRUE, direction == 3);
        break;
    case 5:
        MovePageDown(walk, grid);
        break;
    case 6:
        MovePageUp(walk, grid);
        break;
    case 7:
        walk.row = std::min(walk.headerRows + 1, GetRowCount());
        walk.found = CalcNextCell(3, walk.row, walk.col);
        break;
    case 8:
        OnTestGridDimension(MoveWalk::kLastLine, 0);
        walk.row = GetRowCount();
        walk.found = CalcNextCell(1, walk.row, walk.col);
        break;
    case 9:
        // The scrolled columns go back to the first, so that a frozen first column is seen with its
        // neighbours.
        if (walk.startCol > walk.headerCols && walk.startCol > 1) {
            ScrollRequest(2, walk.startCol - 1);
        }
        walk.col = std::min(walk.headerCols + 1, GetColCount());
        walk.found = CalcNextCell(4, walk.row, walk.col);
        break;
    case 10:
        OnTestGridDimension(0, MoveWalk::kLastLine);
        walk.col = GetColCount();
        walk.found = CalcNextCell(2, walk.row, walk.col);
        break;
    case 11:
        walk.row = std::min(walk.headerRows + 1, GetRowCount());
        walk.col = ShownColFrom(walk, std::min(walk.headerCols + 1, GetColCount()), true);
        walk.found = CalcNextCell(3, walk.row, walk.col) || CalcNextCell(4, walk.row, walk.col);
        break;
    case 12:
        walk.row = GetRowCount();
        walk.col = ShownColFrom(walk, GetColCount(), false);
        walk.found = CalcNextCell(1, walk.row, walk.col) || CalcNextCell(2, walk.row, walk.col);
        break;
    default:
        walk.found = FALSE;
        break;
    }
}

// Up to `times` single steps back (up, left) or forward (down, right); the walk stays at the last step that
// found a cell.
void CGXGridCore::RepeatMoveSteps(MoveWalk& walk, int times, BOOL forward, BOOL vertical) {
    for (int i = 0; i < times && walk.found; ++i) {
        ROWCOL r = walk.row;
        ROWCOL c = walk.col;
        const BOOL stepped = forward ? StepMoveForward(walk, vertical, r, c) : StepMoveBack(walk, vertical, r, c);
        if (!stepped || !walk.found) {
            break;
        }
        walk.row = r;
        walk.col = c;
    }
}

void CGXGridCore::RecordMoveStep(const MoveWalk& walk, BOOL vertical, ROWCOL index) {
    if (walk.keepStyles) {
        (vertical ? m_nMoveKeepRow : m_nMoveKeepCol) = index;
        (vertical ? m_nMoveKeepTopRow : m_nMoveKeepLeftCol) = vertical ? m_nTopRow : m_nLeftCol;
    }
}

// One step up (left): at the first line shown a move that scrolls at the top counts a line to scroll and
// goes on above it; otherwise it steps into the frozen lines.
BOOL CGXGridCore::StepMoveBack(MoveWalk& walk, BOOL vertical, ROWCOL& r, ROWCOL& c) {
    ROWCOL& index = vertical ? r : c;
    const ROWCOL header = vertical ? walk.headerRows : walk.headerCols;
    const ROWCOL frozen = vertical ? walk.frozenRows : walk.frozenCols;
    const ROWCOL first = vertical ? m_nTopRow : m_nLeftCol;
    const BOOL startFrozen = vertical ? IsFrozenRow(walk.startRow) : IsFrozenCol(walk.startCol);
    ROWCOL& counter = vertical ? walk.rowsToScroll : walk.colsToScroll;
    if (index <= header) {
        return FALSE;
    }
    if (m_pParam->m_bMoveScrollsAtTop && (index == first || counter != 0)) {
        ++counter;
        --index;
    } else if (index > header + 1 && counter == 0) {
        if (frozen <= header || index <= frozen || index > first) {
            --index;
        } else {
            index = vertical ? GetRow(GetClientRow(first) - 1) : GetCol(GetClientCol(first) - 1);
        }
    } else {
        ++counter;
        if (!startFrozen) {
            index = first > counter ? first - counter : 0;
        }
    }
    if (index <= header) {
        return FALSE; // nothing before the first line: the move stays where it is
    }
    walk.found = CalcNextCell(vertical ? 1 : 2, r, c);
    // The counter is how far the line found lies above the first line shown. (Adding that distance to
    // the count kept so far would count the lines stepped over twice and skip lines on a repeated key.)
    if (walk.found && index > frozen && index < first) {
        counter = std::max(counter, first - index);
    }
    RecordMoveStep(walk, vertical, index);
    return TRUE;
}

BOOL CGXGridCore::StepMoveForward(MoveWalk& walk, BOOL vertical, ROWCOL& r, ROWCOL& c) {
    OnTestGridDimension(vertical ? GetRowCount() : 0, vertical ? 0 : GetColCount());
    ROWCOL& index = vertical ? r : c;
    ROWCOL& extra = vertical ? walk.extraRows : walk.extraCols;
    if (index >= (vertical ? GetRowCount() : GetColCount())) {
        return FALSE;
    }
    if (vertical) {
        index = IsFrozenRow(index) ? GetRow(GetClientRow(index) + extra + 1) : index + extra + 1;
    } else {
        index = IsFrozenCol(index) ? GetCol(GetClientCol(index) + extra + 1) : index + extra + 1;
    }
    extra = 0;
    walk.found = CalcNextCell(vertical ? 3 : 4, r, c);
    RecordMoveStep(walk, vertical, index);
    return TRUE;
}

void CGXGridCore::MovePageDown(MoveWalk& walk, const CRect& grid) {
    if (m_nTopRow < GetRowCount()) {
        const ROWCOL n = std::max(m_nTopRow + 1, CalcBottomRowFromRect(grid)) - m_nTopRow;
        ScrollRequest(3, n);
        if (walk.row > walk.frozenRows) {
            walk.row = std::min(walk.startRow + n, GetRowCount());
        }
    }
    walk.found = CalcNextCell(3, walk.row, walk.col) || CalcNextCell(1, walk.row, walk.col);
}

void CGXGridCore::MovePageUp(MoveWalk& walk, const CRect& grid) {
    if (m_nTopRow <= walk.frozenRows + 1) {
        walk.row = std::min(walk.headerRows + 1, GetRowCount());
        walk.found = CalcNextCell(3, walk.row, walk.col);
        return;
    }
    const int available = grid.Height() - CalcSumOfRowHeights(0, walk.frozenRows);
    int sum = GetRowHeight(m_nTopRow);
    ROWCOL n = 0;
    for (ROWCOL r = m_nTopRow; r > 1 && sum + GetRowHeight(r - 1) < available; --r) {
        sum += GetRowHeight(r - 1);
        ++n;
    }
    n = std::max<ROWCOL>(n, 1);
    ScrollRequest(1, n);
    if (walk.row > walk.frozenRows) {
        walk.row = std::max(walk.startRow, n + 1) - n;
    }
    walk.found = CalcNextCell(1, walk.row, walk.col);
    if (!walk.found) {
        OnTestGridDimension(GetRowCount(), 0);
        walk.found = CalcNextCell(3, walk.row, walk.col);
    }
}

// The first or last column shown from `from`, walking forward or back: the walks down and up a column
// below judge only the rows, and a hidden column would take the current cell out of sight.
ROWCOL CGXGridCore::ShownColFrom(const MoveWalk& walk, ROWCOL from, bool forward) {
    const ROWCOL colCount = GetColCount();
    for (ROWCOL c = from; c > walk.headerCols && c <= colCount; forward ? ++c : --c) {
        if (GetColWidth(c) != 0) {
            return c;
        }
    }
    return from;
}

// Makes the cell found current (a move that stays put changes nothing) and takes the scrolled lines back;
// FALSE when no cell was found or the cell may not become current.
BOOL CGXGridCore::EndMove(const MoveWalk& walk, BOOL select) {
    const ROWCOL row = walk.row;
    const ROWCOL col = walk.col;
    BOOL result = TRUE;
    if (!walk.found) {
        result = FALSE;
    } else if ((row != walk.startRow && row > walk.headerRows) || (col != walk.startCol && col > walk.headerCols) ||
               !walk.hadCell) {
        UINT flags = 0x8A;
        if (m_pParam->m_bSelectCurrentCell && select) {
            flags = 0x0A;
            if (!m_pParam->m_selectedRanges.ContainsCell(row, col)) {
                ClearSelectionList();
            }
        }
        result = SetCurrentCell(row, col, flags);
    }
    // Ended in the frozen lines, the move still takes the scrolled lines back by what it counted.
    if (result && walk.rowsToScroll > 0 && IsFrozenRow(row)) {
        ScrollRequest(1, walk.rowsToScroll);
    }
    if (result && walk.colsToScroll > 0 && IsFrozenCol(col)) {
        ScrollRequest(2, walk.colsToScroll);
    }
    return result;
}

void CGXGridCore::MoveToRecord(int kind, LONG n) {
    static constexpr int kMoves[] = {7, 1, 3, 8};
    if (kind >= 0 && kind <= 3) {
        ProcessMoveKey(kMoves[kind], 1);
    } else if (kind == 4) {
        OnTestGridDimension(GetHeaderRows() + static_cast<ROWCOL>(n), 0);
        const ROWCOL row = std::min(GetHeaderRows() + static_cast<ROWCOL>(n), GetRowCount());
        const ROWCOL col = std::min(GetHeaderCols() + 1, GetColCount());
        SetCurrentCell(row, col, 0x0A);
        if (m_pGridWnd) {
            m_pGridWnd->SetFocus();
        }
    }
}
