// The current cell: moving it, storing and validating the cell being left, binding the control.
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWinApp.h"
#include "platform/framework/CWnd.h"

namespace {

// Type-ahead for a window is dropped before a warning or a refused move, so that keys meant for the cell
// being left never reach another one.
void DropPendingKeys(HWND window) {
    MSG msg{};
    while (window && ::PeekMessageW(&msg, window, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

} // namespace

BOOL CGXGridCore::GetCurrentCell(ROWCOL& row, ROWCOL& col, BOOL allowWhilePrinting) {
    row = m_nCurrentRow;
    col = m_nCurrentCol;
    if (m_nCurrentRow > GetRowCount() || m_nCurrentCol > GetColCount()) {
        m_bCurrentCellValid = FALSE;
    }
    return m_bCurrentCellValid && (allowWhilePrinting || !m_bPrinting);
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL row, ROWCOL col, BOOL allowWhilePrinting) {
    if (!m_bCurrentCellValid || (m_bPrinting && !allowWhilePrinting)) {
        return FALSE;
    }
    if ((row != kGridNoRowCol && row != m_nCurrentRow) || (col != kGridNoRowCol && col != m_nCurrentCol)) {
        return FALSE;
    }
    return m_nCurrentRow <= GetRowCount() && m_nCurrentCol <= GetColCount();
}

BOOL CGXGridCore::IsActiveCurrentCell() {
    CGXControl* control = GetCurrentCellControl();
    return !m_bPrinting && control && control->IsActive();
}

CGXControl* CGXGridCore::GetCurrentCellControl() {
    ROWCOL row = 0;
    ROWCOL col = 0;
    return GetCurrentCell(row, col) ? GetControlRowCol(row, col) : nullptr;
}

void CGXGridCore::SetCurrentCellState(BOOL valid, ROWCOL row, ROWCOL col) {
    if (valid) {
        m_bCurrentCellValid = FALSE;
        m_pCurrentCellControl = GetControlRowCol(row, col);
    }
    m_bCurrentCellValid = valid;
    if (valid) {
        CGXControl* control = m_pCurrentCellControl;
        m_nCurrentRow = m_nCurrentCol = 0;
        m_pCurrentCellStyle = nullptr;
        m_nCurrentRow = row;
        m_nCurrentCol = col;
        LookupStyleRowCol(row, col); // refills the current cell's style
        m_pCurrentCellControl = control;
        if (m_pParam) {
            m_pParam->m_nSavedCurrentRow = row;
            m_pParam->m_nSavedCurrentCol = col;
        }
    }
}

BOOL CGXGridCore::CheckEnabledOrValidate(BOOL testNew, ROWCOL row, ROWCOL col, ROWCOL curRow, ROWCOL curCol) {
    if (testNew) {
        if (row > GetRowCount() || col > GetColCount()) {
            return FALSE;
        }
        const CGXStyle& style = LookupStyleRowCol(row, col);
        return !(style.GetInclude(kStyleEnabled) && !style.GetEnabled());
    }
    m_strWarningText.Empty();
    CGXControl* control = GetControlRowCol(curRow, curCol);
    return control && control->IsModified() ? control->ValidateValue() : TRUE;
}

// A change of the current cell: the cell asked for (a covered range's top-left), the cell being left and how
// the headers' marks change between them.
struct CGXGridCore::CurrentCellChange {
    ROWCOL row = 0;
    ROWCOL col = 0;
    UINT flags = 0;
    ROWCOL oldRow = 0;
    ROWCOL oldCol = 0;
    CGXControl* oldControl = nullptr;
    // Which headers change their marks: -1 none (the same cell), 0 both, 1 the column's, 2 the row's.
    int moveKind = 0;
    HWND gridHwnd = nullptr;
};

BOOL CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col, UINT flags) {
    // A grid that grows on demand adds the cell's row and column before the cell is checked against them.
    OnTestGridDimension(row, col);
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
    CurrentCellChange change;
    change.row = row;
    change.col = col;
    change.flags = flags;
    if (GetCurrentCell(change.oldRow, change.oldCol)) {
        change.oldControl = GetControlRowCol(change.oldRow, change.oldCol);
    }
    change.moveKind = HeaderMarkKind(change);
    change.gridHwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;

    const BOOL failed = change.oldControl && !LeaveCurrentCell(change);
    const BOOL moved = !failed && EnterCurrentCell(change);
    if (moved && m_pParam && m_pParam->m_bSelectCurrentCell && !(flags & 0x80) &&
        !m_pParam->m_selectedRanges.ContainsCell(row, col)) {
        SelectOnlyCurrentCell(row, col);
    }
    // The other views follow, whether or not the move failed here.
    auto* hints = m_pParam && m_pParam->m_bSyncCurrentCell && !(flags & 0x40) ? HintSender(TRUE) : nullptr;
    if (hints) {
        hints->HintSetCurrentCell(this, row, col, (flags & ~0x08u) | 0xE0);
    }
    return moved;
}

int CGXGridCore::HeaderMarkKind(const CurrentCellChange& change) {
    const ROWCOL row = change.row;
    const ROWCOL col = change.col;
    if (change.oldControl && change.oldRow > GetHeaderRows() && change.oldCol > GetHeaderCols()) {
        if (row == change.oldRow && col == change.oldCol) {
            return row != 0 && col != 0 ? -1 : 0;
        }
        if (row == change.oldRow) {
            return 1;
        }
        if (col == change.oldCol) {
            return 2;
        }
    }
    return 0;
}

// The cell being left validates and stores its value and lets its control go; FALSE when it refuses, and
// then stays current.
BOOL CGXGridCore::LeaveCurrentCell(const CurrentCellChange& change) {
    CGXControl* oldControl = change.oldControl;
    const ROWCOL oldRow = change.oldRow;
    const ROWCOL oldCol = change.oldCol;
    BOOL failed = FALSE;
    BOOL stored = FALSE;
    const BOOL modified = oldControl->IsModified();
    CString keptText;
    if (oldControl->IsBoundTo(oldRow, oldCol)) {
        oldControl->GetEditText(keptText);
    }
    m_bValidatingCell = TRUE;
    m_bFocusLostWhileStoring = FALSE;
    HWND focus = ::GetFocus();
    if (oldControl->IsActive() && change.gridHwnd && ::IsChild(change.gridHwnd, focus)) {
        DropPendingKeys(focus);
    }
    if (CheckEnabledOrValidate(FALSE, change.row, change.col, oldRow, oldCol)) {
        BOOL canLeave = TRUE;
        RecalcHook4();
        if (modified) {
            stored = oldControl->StoreValue();
            canLeave = stored & 1;
        }
        if (canLeave && oldControl->IsBoundTo(oldRow, oldCol)) {
            canLeave = oldControl->ReportEditEnded();
            if (modified) {
                RecalcHook3(FALSE);
                Recalc(FALSE, nullptr, TRUE);
            }
        }
        if (m_strWarningText.IsEmpty()) {
            RecalcHook5(m_strWarningText);
            RecalcHook4();
        }
        if (m_bFocusLostWhileStoring) {
            m_bWarningShown = TRUE;
        }
        if (canLeave) {
            ReleaseLeftCell(change, stored);
        } else {
            // The store or the control refused: the old cell stays, with its text, active.
            RestoreFocusAfterRefusal(oldControl, focus);
            DisplayWarningText();
            SetCurrentCellState(TRUE, oldRow, oldCol);
            oldControl->Hide();
            if (!oldControl->IsBoundTo(oldRow, oldCol)) {
                oldControl->InitCell(oldRow, oldCol);
            }
            oldControl->SetActive(TRUE);
            oldControl->SetModified(TRUE);
            oldControl->SetEditText(keptText);
            RedrawLeftCell(change, stored);
            failed = TRUE;
        }
    } else {
        RestoreFocusAfterRefusal(oldControl, focus);
        DisplayWarningText();
        oldControl->RedrawCell();
        failed = TRUE;
    }
    m_bValidatingCell = FALSE;
    return !failed;
}

// The cell left is no longer current: its control is hidden and reset and its headers' marks follow the move.
void CGXGridCore::ReleaseLeftCell(const CurrentCellChange& change, BOOL stored) {
    CGXControl* oldControl = change.oldControl;
    SetCurrentCellState(FALSE, 0, 0);
    if (oldControl->IsBoundTo(change.oldRow, change.oldCol)) {
        oldControl->Hide();
    }
    oldControl->SetActive(FALSE);
    const BOOL left = oldControl->ReportCellLeft(change.row, change.col);
    const BOOL suspend = m_bSuspendCurrentCellStyle;
    DisplayWarningText();
    if (left) {
        m_bSuspendCurrentCellStyle = TRUE;
        MarkEditHeader(change.oldRow, change.oldCol, change.moveKind, change.flags);
        RedrawLeftCell(change, stored);
        oldControl->ResetCell();
        if (change.flags & 0x06) {
            UpdateGridWindow();
        }
    }
    m_bSuspendCurrentCellStyle = suspend;
}

// A stored value may change the cell's whole spanned rectangle; otherwise the control redraws its cell.
void CGXGridCore::RedrawLeftCell(const CurrentCellChange& change, BOOL stored) {
    if (stored) {
        CRect rect = CalcCellRectSpanned(change.oldRow, change.oldCol);
        InvalidateGridRect(&rect);
    } else {
        change.oldControl->RedrawCell();
    }
}

// The new cell becomes current and binds its control; FALSE when it may not, and then the cell left, where
// it may still be current, is taken back.
BOOL CGXGridCore::EnterCurrentCell(const CurrentCellChange& change) {
    const ROWCOL row = change.row;
    const ROWCOL col = change.col;
    const ROWCOL oldRow = change.oldRow;
    const ROWCOL oldCol = change.oldCol;
    CGXControl* oldControl = change.oldControl;
    BOOL failed = FALSE;
    BOOL moved = FALSE;
    if (row > GetRowCount() || col > GetColCount()) {
        failed = TRUE;
    } else if (oldControl && row == oldRow && col == oldCol && oldControl->IsActive() && IsCurrentCell(row, col)) {
        if (!ScrollCellInView(row, col, change.flags, FALSE)) {
            oldControl->RedrawCell();
        }
        moved = TRUE;
    } else if ((row == oldRow && col == oldCol) || CheckEnabledOrValidate(TRUE, row, col, oldRow, oldCol)) {
        CGXControl* control = GetControlRowCol(row, col);
        if (!control) {
            // Without any control the cell is current but has nothing to bind.
            SetCurrentCellState(TRUE, row, col);
        } else if (m_pParam && m_pParam->m_bLockUpdate) {
            SetCurrentCellState(TRUE, row, col);
            control->InitCell(row, col);
        } else {
            BindCurrentCellControl(change, control);
        }
        moved = TRUE;
        if (change.flags & 0x06) {
            UpdateGridWindow();
        }
        if (change.moveKind != -1) {
            MarkEditHeader(row, col, change.moveKind, change.flags);
        }
    } else {
        failed = TRUE;
    }
    if (failed && oldControl && CheckEnabledOrValidate(TRUE, oldRow, oldCol, 0, 0)) {
        SetCurrentCellState(TRUE, oldRow, oldCol);
        MarkEditHeader(oldRow, oldCol, 0, 2);
        oldControl->InitCell(oldRow, oldCol);
        oldControl->RedrawCell();
    }
    return moved;
}

// The new cell's control is bound, shown current (as a frame alone where it can be) and scrolled into view.
void CGXGridCore::BindCurrentCellControl(const CurrentCellChange& change, CGXControl* control) {
    const ROWCOL row = change.row;
    const ROWCOL col = change.col;
    const UINT flags = change.flags;
    if (!(flags & 0x20) && change.gridHwnd && ::IsWindowVisible(change.gridHwnd)) {
        m_bSettingFocus = TRUE;
        ::SetFocus(change.gridHwnd);
        m_bSettingFocus = FALSE;
    }
    const BOOL selected = m_pParam && m_pParam->m_selectedRanges.ContainsCell(row, col);
    SetCurrentCellState(TRUE, row, col);
    control->InitCell(row, col);
    if (flags & 0x10) {
        control->SetActive(TRUE);
    }
    if (!m_pParam || m_pParam->m_wCurrentCellDisplay != 1) {
        const BOOL whole = control->RedrawsWhenCurrent() || m_bAlwaysRedrawCurrentCell || control->IsActive() ||
                           (change.oldControl && row == change.oldRow && col == change.oldCol) ||
                           (m_pParam && m_pParam->m_wActivateCell == 4);
        if (whole || !DrawCurrentCellFrameAtOnce(control, row, col, selected)) {
            control->RedrawCell();
        }
    }
    if (flags & 0x08) {
        ScrollCellInView(row, col, flags, FALSE);
    }
}

// A grid that selects its current cell drops the rest of the selection for the new current cell alone.
void CGXGridCore::SelectOnlyCurrentCell(ROWCOL row, ROWCOL col) {
    ClearSelectionList();
    if (row > GetHeaderRows() && col > GetHeaderCols()) {
        const CGXRange cell(row, col, row, col);
        if (GetFeature(kFeatureUserSelectRange)) {
            RefreshSelection(&cell, TRUE, TRUE);
        } else {
            m_pParam->m_selectedRanges.AddRange(new CGXRange(cell));
            InvalidateGridRect(nullptr);
        }
    }
}

// A cell that becomes current looks as before but for its frame: only the frame is drawn, at once, over
// what the window shows. A selected cell loses its inversion first (the current cell shows none) and gets the
// edge strips after the frame, in the order a paint draws them. FALSE when the cell must be drawn whole: it
// is part of a block drawn as one cell, whose frame goes round the block.
BOOL CGXGridCore::DrawCurrentCellFrameAtOnce(CGXControl* control, ROWCOL row, ROWCOL col, BOOL selected) {
    if (!m_pGridWnd || !::IsWindowVisible(m_pGridWnd->GetSafeHwnd())) {
        return TRUE; // nothing shows
    }
    const CRect cell = ComputeCellRangeRect(row, col, row, col);
    if (CalcCellRectSpanned(row, col) != cell) {
        return FALSE;
    }
    if (cell.IsRectEmpty()) {
        return TRUE;
    }
    CClientDC dc(m_pGridWnd);
    CRect grid;
    GetGridRect(grid);
    dc.IntersectClipRect(&grid);
    if (selected) {
        dc.InvertRect(&cell);
    }
    const CRect frame = SubtractBorders(cell, LookupStyleRowCol(row, col), TRUE);
    if (!frame.IsRectEmpty()) {
        control->DrawCurrentCellFrame(&dc, frame);
    }
    if (selected) {
        DrawInvertCell(&dc, row, col, cell);
    }
    return TRUE;
}

// A refused leave gives the focus back to the window that had it (the cell's editor), unless a warning is
// about to take it.
void CGXGridCore::RestoreFocusAfterRefusal(CGXControl* control, HWND focus) {
    HWND gridHwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (m_strWarningText.IsEmpty() && control->IsActive() && focus && ::IsWindow(focus) &&
        ::IsWindowVisible(focus)) {
        ::SetFocus(focus);
        if (focus == gridHwnd || ::IsChild(gridHwnd, focus)) {
            m_bGridActive = TRUE;
        }
    }
}

// The tab window asks before it leaves the sheet: the edit is only checked here (it is stored when the grid
// loses the focus); a refusal keeps the sheet, and the next focus on the grid redraws the cell.
BOOL CGXGridCore::OnValidateCurrentCellRequest(WPARAM entering) {
    if (entering) {
        return TRUE; // a sheet being entered has nothing to validate
    }
    BOOL result = TRUE;
    m_bValidatingCell = TRUE;
    CGXControl* control = GetCurrentCellControl();
    if (control && control->IsActive()) {
        HWND gridHwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
        HWND focus = ::GetFocus();
        if (gridHwnd && focus && ::IsChild(gridHwnd, focus)) {
            DropPendingKeys(focus);
        }
        if (!control->ValidateValue()) {
            RestoreFocusAfterRefusal(control, focus);
            DisplayWarningText();
            m_bValidationFailed = TRUE;
            result = FALSE;
        }
    }
    m_bValidatingCell = FALSE;
    return result;
}

BOOL CGXGridCore::TransferCurrentCell(BOOL saveAndValidate, UINT flags, BOOL hint) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col)) {
        return TRUE;
    }
    CGXControl* control = GetControlRowCol(row, col);
    BOOL result = TRUE;
    if (saveAndValidate) {
        if (control && control->IsActive()) {
            result = SetCurrentCell(row, col, flags);
        }
        if (!m_bSuspendCurrentCellStyle) {
            ResetCurrentCellCache();
        }
    } else {
        if (!m_bSuspendCurrentCellStyle) {
            ResetCurrentCellCache();
        }
        control = GetControlRowCol(row, col);
        if (control) {
            if (control->IsActive()) {
                result = control->AskCancelEdit();
            }
            control->InitCell(row, col);
            control->RedrawCell();
            control->ReportEditCancelled();
        }
    }
    if (auto* hints = HintSender(hint)) {
        result &= hints->HintTransferCurrentCell(this, saveAndValidate, flags);
    }
    return result;
}

void CGXGridCore::SyncCurrentCell(BOOL store) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!m_bCurrentCellValid) {
        return;
    }
    row = m_nCurrentRow;
    col = m_nCurrentCol;
    CGXControl* control = m_pCurrentCellControl ? m_pCurrentCellControl : GetControlRowCol(row, col);
    if (!control) {
        return;
    }
    if (store && CheckEnabledOrValidate(FALSE, 0, 0, row, col) && control->IsModified()) {
        control->StoreValue();
    }
    control->ResetCell();
}

void CGXGridCore::HideCurrentCell() {
    if (m_bCurrentCellValid && m_pCurrentCellControl) {
        m_pCurrentCellControl->Hide();
    }
}

void CGXGridCore::NotifyStateObservers() {
    for (auto* observer : {m_pAppState->stateObserver1.get(), m_pAppState->stateObserver2.get()}) {
        if (observer) {
            observer->OnGridStateChanged(this);
        }
    }
}

void CGXGridCore::OnInitCurrentCell(ROWCOL row, ROWCOL col) {
    NotifyStateObservers();
    if (row != m_nLastInitRow || col != m_nLastInitCol) {
        OnMovedCurrentCell(row, col);
    }
    m_nLastInitRow = row;
    m_nLastInitCol = col;
}

void CGXGridCore::SetWarningText(LPCTSTR text) {
    m_strWarningText = text ? text : u"";
}

void CGXGridCore::DisplayWarningText() {
    if (m_strWarningText.IsEmpty()) {
        return;
    }
    const CString text = m_strWarningText;
    m_strWarningText.Empty();
    const BOOL validating = m_bValidatingCell;
    m_bValidatingCell = TRUE;
    HWND focus = ::GetFocus();
    DropPendingKeys(focus);
    if (m_bCurrentCellValid) {
        ScrollCellInView(m_nCurrentRow, m_nCurrentCol, 2, FALSE);
    }
    AfxMessageBox(text, MB_OK);
    m_bWarningShown = TRUE;
    if (focus && ::IsWindow(focus)) {
        ::SetFocus(focus);
        HWND grid = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
        if (focus == grid || ::IsChild(grid, focus)) {
            m_bGridActive = TRUE;
        }
    }
    m_bValidatingCell = validating;
}
