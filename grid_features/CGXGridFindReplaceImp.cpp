/*
 * Searches and replaces display text in the grid's current column. The commands and the dialog
 * share one program-wide record from GXGetFindReplaceInfo(): a command stores the text, case and
 * direction in it, calls PrepareSearchText, runs the search and ends with FreeAnsiFindText. The
 * current cell's control is asked first, then the column row by row, where each cell's composed
 * style is lent to the record so that the text lookup need not compose it again. FindInCell and
 * ReplaceAllInCell do the comparing and rebuilding of one cell's text. Dialog messages are passed
 * on to the grid that was activated last.
 */
#include "grid_features/CGXGridFindReplaceImp.h"

#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/Exceptions.h"
#include "platform/display/MessageApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CFindReplaceDialog.h"

#include <algorithm>

void InstallFindReplace(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridFindReplaceImp>(kFeatureFindReplace);
}

namespace {

// The commands test this first, so that the code after it can clamp to the counts and address a
// cell.
BOOL FindHasCells(CGXGridCore* grid) {
    return grid->GetRowCount() > 0 && grid->GetColCount() > 0;
}

// A style that does not include the enabled attribute counts as enabled; a cell is left out of the
// search when the attribute is included and off.
BOOL FindCellEnabled(const CGXStyle& style) {
    return !(style.GetIncludeEnabled() && !style.GetEnabled());
}

// The text a search compares: the cell's display text, upper-cased unless the case must match.
CString FindComparable(const CString& text, const CGXFindReplaceInfo& info) {
    // MakeUpper changes characters in place and keeps the length, so a position found in the
    // comparable text is valid in the original text too. ReplaceAllInCell depends on this. The
    // pattern in m_strCompare has to be in the same case form, or nothing matches.
    CString comparable = text;
    if (!info.m_bCase) {
        comparable.MakeUpper();
    }
    return comparable;
}

// The cell's display text through its control, with the style the search loop composed when there is one.
CString FindDisplayText(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    CGXGridCore* grid = control->Grid();
    CString text;
    // Inside a column loop FindCellStyle has put the cell's style here. It must belong to this
    // same row and column, as the control formats with it unchecked.
    if (info.m_pStyle) {
        control->ValueToDisplayText(text, row, col, nullptr, *info.m_pStyle);
        return text;
    }
    // Without a lent style one is composed for this call; it goes back through RecycleStyle once
    // the text has been copied out.
    CGXStyle* style = grid->CreateStyle();
    grid->ComposeStyleRowCol(row, col, *style, TRUE);
    control->ValueToDisplayText(text, row, col, nullptr, *style);
    grid->RecycleStyle(style);
    return text;
}

// Claims the long operation's percentage for this level unless an enclosing one has it; gives it back.
class FindPercentClaim {
public:
    FindPercentClaim() {
        GridLongOperationState& state = GetLongOperationState();
        // A limit of -1 means that nobody holds the percentage. A nested claim finds another
        // value, leaves m_owned FALSE and so changes nothing when it ends.
        if (state.displayLevelLimit == -1) {
            state.displayLevelLimit = state.level;
            m_owned = TRUE;
        }
    }
    ~FindPercentClaim() {
        if (m_owned) {
            GridLongOperationState& state = GetLongOperationState();
            state.percent = -1;
            state.displayLevelLimit = -1;
        }
    }
    // A copy would give the claim back twice, the first time while the loop is still running.
    FindPercentClaim(const FindPercentClaim&) = delete;
    FindPercentClaim& operator=(const FindPercentClaim&) = delete;

private:
    BOOL m_owned = FALSE;
};

// One row's step of a column loop: the running total and its percentage; TRUE when the user aborted.
BOOL FindStepAborted(CGXLongOperation& operation, unsigned long long& total, ROWCOL divisor) {
    // Each row adds 100, so dividing by the number of rows yields a percentage directly. With a
    // divisor of 4 the rows give 25, 50, 75 and 100; a fifth row would give 125 and is held at
    // 100. The 64-bit total keeps the hundredfold row number from overflowing.
    total += 100;
    // The divisor is 0 when the loop starts on the last row; the percentage is then left alone,
    // but the abort check below still runs.
    if (divisor) {
        operation.SetPercentDone(static_cast<int>(std::min<unsigned long long>(total / divisor, 100)));
    }
    BOOL aborted = FALSE;
    return operation.CheckAbort(aborted) && aborted;
}

// The search state of the cell a loop looks at: its composed style and its control.
class FindCellStyle {
public:
    // Lends the composed style to the record for the lifetime of this object. The record holds a
    // plain pointer, so there must be one such object at a time, and it has to outlive the
    // FindText or ReplaceAll call that reads the style.
    FindCellStyle(CGXGridCore* grid, CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col)
        : m_grid(grid), m_info(info), m_style(grid->CreateStyle()) {
        grid->ComposeStyleRowCol(row, col, *m_style, TRUE);
        m_control = grid->GetRegisteredControl(m_style->GetControlId());
        info.m_pStyle = m_style;
    }
    ~FindCellStyle() {
        // The pointer is cleared before the style is recycled, so the record does not keep a style
        // that may be handed out for another cell. FindDisplayText composes its own style again
        // from here on.
        m_info.m_pStyle = nullptr;
        m_grid->RecycleStyle(m_style);
    }
    FindCellStyle(const FindCellStyle&) = delete;
    FindCellStyle& operator=(const FindCellStyle&) = delete;

    const CGXStyle& Style() const { return *m_style; }
    CGXControl* Control() const { return m_control; }

private:
    CGXGridCore* m_grid;
    CGXFindReplaceInfo& m_info;
    CGXStyle* m_style;
    CGXControl* m_control = nullptr;
};

// The dialog as the record knows it: however its window goes (Cancel, or with the window that owns it), the
// record forgets it, so that it never points at a deleted dialog.
class GridFindReplaceDialog : public CFindReplaceDialog {
protected:
    void PostNcDestroy() override {
        CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
        // The record may have let go of this dialog already: ShowFindReplaceDialog clears the
        // pointer before it closes the other kind. The comparison leaves the record alone in that
        // case. This must come before the base call, after which the object no longer exists.
        if (info.m_pFindReplaceDlg == this) {
            info.m_pFindReplaceDlg = nullptr;
            info.m_pDialogOwner = nullptr;
        }
        CFindReplaceDialog::PostNcDestroy(); // deletes it
    }
};

} // namespace

// ---- The dialog

void CGXGridFindReplaceImp::ShowFindReplaceDialog(CGXGridCore* grid, BOOL findOnly) {
    if (!FindHasCells(grid)) {
        return;
    }
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    // OnFindReplaceMessage sends the dialog's commands to this grid, so it is set even if an open
    // dialog is merely brought to the front below.
    GridLibraryState::Instance().lastActivatedGrid = grid;
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The commands need a current cell to start from. Without one, the top left scrolled cell
    // becomes current, held within the counts in case the scroll position lies past the last row
    // or column.
    if (!grid->GetCurrentCell(row, col)) {
        row = std::min(grid->GetTopRow(), grid->GetRowCount());
        col = std::min(grid->GetLeftCol(), grid->GetColCount());
        grid->SetCurrentCell(row, col, 42);
    } else {
        grid->ScrollCellInView(row, col, 2, FALSE);
    }
    // The current cell's text is proposed as the text to find, and the last search text when the
    // cell is empty. It reaches a newly created dialog only; one that is already open keeps what
    // its fields hold.
    CString text;
    grid->GetCurrentCellText(text);
    if (text.IsEmpty()) {
        text = info.m_strFind;
    }
    if (CFindReplaceDialog* open = info.m_pFindReplaceDlg) {
        if (open->GetSafeHwnd() && info.m_bFindOnly == findOnly) {
            open->SetActiveWindow();
            open->ShowWindow(SW_SHOW);
            return;
        }
        // Cleared before WM_CLOSE, which SendMessage carries out before it returns, so no code
        // running during the close finds the old dialog in the record.
        info.m_pFindReplaceDlg = nullptr;
        if (open->GetSafeHwnd()) {
            open->SendMessage(WM_CLOSE); // one dialog at a time: the other kind goes
        }
    }
    CWnd* parent = grid->GridWnd();
    // The whole word box is hidden because the searches here compare substrings and have no such
    // option. The direction and case boxes start as the last search left them.
    DWORD flags = FR_HIDEWHOLEWORD;
    if (info.m_bSearchDown) {
        flags |= FR_DOWN;
    }
    if (info.m_bCase) {
        flags |= FR_MATCHCASE;
    }
    // The dialog has to live on the heap because it deletes itself in PostNcDestroy. The record
    // receives it only after Create has succeeded, so a failed attempt leaves no pointer to the
    // deleted object.
    auto* dialog = new GridFindReplaceDialog;
    info.m_pDialogOwner = parent;
    if (!dialog->Create(findOnly, text, info.m_strReplace, flags, parent)) {
        delete dialog;
        return;
    }
    info.m_pFindReplaceDlg = dialog;
    info.m_bFindOnly = findOnly;
}

void CGXGridFindReplaceImp::OnFindReplaceMessage(CGXGridCore* grid, CFindReplaceDialog* dialog) {
    // The message can arrive at a grid other than the one the user last worked in. That grid gets
    // it through its own OnFindReplace; when the owner is this grid, or none is known, it is
    // handled here.
    CGXGridCore* owner = GridLibraryState::Instance().lastActivatedGrid;
    if (owner && owner != grid) {
        owner->OnFindReplace(dialog);
        return;
    }
    if (!dialog) {
        return;
    }
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    // Tested before the commands: a closing dialog carries no command to run, and the record must
    // drop it.
    if (dialog->IsTerminating()) {
        if (info.m_pFindReplaceDlg == dialog) {
            info.m_pFindReplaceDlg = nullptr;
        }
    } else if (dialog->FindNext()) {
        grid->SetFindText(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase());
    } else if (dialog->ReplaceCurrent()) {
        grid->OnReplaceSel(dialog->GetFindString(), dialog->SearchDown(), dialog->MatchCase(),
                           dialog->GetReplaceString());
    } else if (dialog->ReplaceAll()) {
        // Replace All from the dialog runs as a transaction, so an abort ends in a rollback or a
        // commit inside ReplaceAll instead of an exception, which this message handler does not
        // catch.
        info.m_bTransaction = TRUE;
        grid->OnReplaceAll(dialog->GetFindString(), dialog->GetReplaceString(), dialog->MatchCase());
    }
}

// ---- Finding

void CGXGridFindReplaceImp::FindNext(CGXGridCore* grid, LPCTSTR text, BOOL down, BOOL matchCase) {
    if (!FindHasCells(grid)) {
        return;
    }
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    // PrepareSearchText comes after the text and the case flag are stored, since the comparison
    // text depends on both.
    info.m_strFind = text;
    info.m_bCase = matchCase;
    info.m_bSearchDown = down;
    info.PrepareSearchText();
    grid->FindFromCurrentCell(TRUE);
    info.FreeAnsiFindText();
}

// Asks the current cell's control for a further hit and then goes through the rest of the column.
// With currentPos FALSE, FindInCell refuses the current cell, so a control that relies on it goes
// straight on to the column. With setCell FALSE this is a silent probe: the selection stays and
// OnTextNotFound is not called.
BOOL CGXGridFindReplaceImp::FindInCurrentCell(CGXGridCore* grid, BOOL setCell) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!grid->GetCurrentCell(row, col)) {
        return FALSE;
    }
    CGXLongOperation operation;
    const CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    CGXControl* control = grid->GetControlRowCol(row, col);
    BOOL found = control && control->FindText(info, row, col, FALSE, setCell);
    if (!found) {
        found = grid->FindInColumn(row, col, setCell);
        if (!found && setCell) {
            grid->OnTextNotFound(info.m_strFind);
        }
    }
    return found;
}

// Starts at the row next to the one passed in. The row is a reference and moves with the loop: on
// TRUE it holds the row of the hit, on FALSE the row where the loop stopped. An abort returns
// FALSE just like a search without a hit, so a caller cannot tell them apart.
BOOL CGXGridFindReplaceImp::NextSearchCell(CGXGridCore* grid, ROWCOL& row, ROWCOL& col, BOOL setCell) {
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    const BOOL down = info.m_bSearchDown;
    // Up from row 0 (or 1) there is nothing: the row wraps past the count and the loop does not start.
    row = down ? row + 1 : row - 1;
    CGXLongOperation operation;
    operation.SetStatusText(GridLibraryState::Instance().GetText(kTextSearching), FALSE);
    const ROWCOL start = row;
    unsigned long long total = 0;
    while (row >= 1 && row <= grid->GetRowCount()) {
        // Read again on each pass, so a count that changed during OnTestGridDimension is
        // respected.
        const ROWCOL count = grid->GetRowCount();
        // Downwards the divisor is the distance to the last row, upwards the start row itself.
        // Going up from row 3 it is 3, and rows 3, 2 and 1 show 33, 66 and 100 percent.
        if (FindStepAborted(operation, total, down ? count - start : start)) {
            return FALSE;
        }
        BOOL found = FALSE;
        {
            // The inner block returns the style before the row moves on and the grid is asked
            // about further rows.
            FindCellStyle cell(grid, info, row, col);
            found = FindCellEnabled(cell.Style()) && cell.Control() &&
                    cell.Control()->FindText(info, row, col, FALSE, setCell);
        }
        if (found) {
            return TRUE;
        }
        row = down ? row + 1 : row - 1;
        grid->OnTestGridDimension(row + 1, 0);
    }
    return FALSE;
}

BOOL CGXGridFindReplaceImp::FindInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col,
                                       BOOL currentPos, BOOL setCell) {
    CGXGridCore* grid = control->Grid();
    // A search that moves on must not find the cell it started from again. ReplaceSel passes
    // currentPos TRUE because it does want the current cell.
    if (!currentPos && grid->IsCurrentCell(row, col)) {
        return FALSE;
    }
    // An empty find text would be found in every cell.
    if (info.m_strCompare.IsEmpty()) {
        return FALSE;
    }
    const CString text = FindComparable(FindDisplayText(control, info, row, col), info);
    const BOOL found = !text.IsEmpty() && text.Find(info.m_strCompare) >= 0;
    if (found && setCell) {
        grid->SetCurrentCell(row, col, 10);
    }
    return found;
}

// ---- Replacing

void CGXGridFindReplaceImp::ReplaceSel(CGXGridCore* grid, LPCTSTR text, BOOL down, BOOL matchCase,
                                       LPCTSTR replace) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!FindHasCells(grid) || !grid->GetCurrentCell(row, col)) {
        return;
    }
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    info.m_strFind = text;
    info.m_strReplace = replace;
    info.m_bCase = matchCase;
    info.m_bSearchDown = down;
    info.PrepareSearchText();
    CGXLongOperation operation;
    CGXControl* control = grid->GetControlRowCol(row, col);
    BOOL found = FALSE;
    // If the current cell does not hold the text, nothing is replaced and the command merely moves
    // to the next hit, which a second Replace then changes.
    if (control && control->FindText(info, row, col, TRUE, TRUE)) {
        // The search made the cell current and bound its control (an edit selects the hit).
        control = grid->GetControlRowCol(row, col);
        control->ReplaceSelection(info.m_strReplace);
        // Looks for another hit in the same cell before leaving it. The first call only probes;
        // the second makes the hit current, and the column is searched when the probe fails.
        found = control->FindText(info, row, col, TRUE, FALSE);
        if (found) {
            control->FindText(info, row, col, TRUE, TRUE);
        } else {
            found = grid->FindInColumn(row, col, TRUE);
        }
    } else {
        found = grid->FindInColumn(row, col, TRUE);
    }
    if (!found) {
        grid->OnTextNotFound(info.m_strFind);
    }
    info.FreeAnsiFindText();
}

void CGXGridFindReplaceImp::ReplaceAll(CGXGridCore* grid, LPCTSTR text, LPCTSTR replace, BOOL matchCase) {
    ROWCOL current = 0;
    ROWCOL col = 0;
    if (!FindHasCells(grid) || !grid->GetCurrentCell(current, col)) {
        return;
    }
    CGXFindReplaceInfo& info = GXGetFindReplaceInfo();
    info.m_strFind = text;
    info.m_strReplace = replace;
    info.m_bCase = matchCase;
    info.m_bSearchDown = TRUE;
    info.PrepareSearchText();
    GridLibraryState& library = GridLibraryState::Instance();
    CGXLongOperation operation;
    operation.SetStatusText(library.GetText(kTextReplacing), FALSE);
    GridLongOperationState& state = GetLongOperationState();
    state.canRollback = TRUE;
    // Held in a local so that BeginTrans is matched by its CommitTrans or Rollback even if the
    // shared record changes during the loop.
    const BOOL transaction = info.m_bTransaction;
    if (transaction) {
        grid->BeginTrans(library.GetText(kTextReplaceAll));
    }
    BOOL replaced = FALSE;
    BOOL aborted = FALSE;
    {
        FindPercentClaim percent;
        // Row 0 is skipped when it is current. With 10 rows and row 0 current, the loop runs from
        // 1 to 10 with a divisor of 9, and the tenth step is capped at 100 percent.
        const ROWCOL start = std::max<ROWCOL>(current, 1);
        unsigned long long total = 0;
        for (ROWCOL row = start; row <= grid->GetRowCount(); ++row) {
            if (FindStepAborted(operation, total, grid->GetRowCount() - start)) {
                aborted = TRUE;
                break;
            }
            {
                FindCellStyle cell(grid, info, row, col);
                if (cell.Control() && cell.Control()->ReplaceAll(info, row, col)) {
                    replaced = TRUE;
                }
            }
            grid->OnTestGridDimension(row + 1, 0);
        }
    }
    // The rows replaced so far stay as they are, since there is no transaction to undo them. The
    // search text is released first because the throw skips the end of the method.
    if (aborted && !transaction) {
        info.FreeAnsiFindText();
        AfxThrowUserException();
    }
    // An abort that gets here has a transaction. It is rolled back if the user chose that;
    // otherwise the rows done so far are committed as a finished replacement would be.
    if (aborted && state.rollback) {
        grid->Rollback();
    } else {
        if (!replaced) {
            grid->OnTextNotFound(info.m_strFind);
        }
        if (transaction) {
            grid->CommitTrans();
        }
    }
    grid->Recalc(TRUE, nullptr, TRUE);
    info.FreeAnsiFindText();
}

// Searches the comparable text but copies from the original, so untouched characters keep their
// case. Replacing "cat" by "dog" in "Cat cat" without case finds hits at 0 and 4: the result grows
// to "dog", then takes the blank from position 3 and another "dog", and ends as "dog dog".
BOOL CGXGridFindReplaceImp::ReplaceAllInCell(CGXControl* control, const CGXFindReplaceInfo& info, ROWCOL row,
                                             ROWCOL col) {
    const CString& pattern = info.m_strCompare;
    // An empty pattern must not reach the loop, which moves forward by the length of the find text
    // and would stand still.
    if (pattern.IsEmpty()) {
        return FALSE;
    }
    const CString text = FindDisplayText(control, info, row, col);
    const CString searched = FindComparable(text, info);
    CString result;
    int position = 0;
    BOOL replaced = FALSE;
    for (int hit = searched.Find(pattern, position); hit >= 0; hit = searched.Find(pattern, position)) {
        result += text.Mid(position, hit - position);
        result += info.m_strReplace;
        // Continues behind the hit in the original text, so inserted text is not searched again
        // and a replacement that contains the pattern cannot loop. The find text must be as long
        // as the pattern for this step to be right.
        position = hit + info.m_strFind.GetLength();
        replaced = TRUE;
    }
    if (!replaced) {
        return FALSE;
    }
    result += text.Mid(position);
    // A cell that refuses the text (read-only) has had nothing replaced.
    return control->Grid()->SetControlTextRowCol(row, col, result, 2, info.m_pStyle);
}
