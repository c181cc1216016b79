// The rich-text cell's window: which keys it keeps and which go to the grid, the characters it lets in, focus,
// and the row growing with its text.
#include "grid_controls/CGXRichEditCtrl.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"

#include <algorithm>

// The reflected entry takes EN_REQUESTRESIZE that this window's own parent sends back to it; the
// ON_NOTIFY entry takes the same code from a child window with id 0. The first resizes the row,
// the second only records a measurement.
BEGIN_MESSAGE_MAP(CGXRichEditCtrl, CRichEditCtrl)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_DEADCHAR()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_WM_SYSCHAR()
ON_WM_SYSDEADCHAR()
ON_WM_KILLFOCUS()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_NOTIFY_REFLECT(EN_REQUESTRESIZE, OnRequestResize)
ON_NOTIFY(EN_REQUESTRESIZE, 0, OnMeasureResize)
END_MESSAGE_MAP()

BOOL CGXRichEditCtrl::IsKeyHeld(int key) {
    // The high bit is the key being down; the low bit is the toggle state and must not count.
    return (::GetKeyState(key) & 0x8000) != 0;
}

BOOL CGXRichEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Text set while the cell is inactive is not reported as an edit, and neither is a change in
    // another window. The base class gets the command in either case.
    if (m_bActive && reinterpret_cast<HWND>(lParam) == m_hWnd && HIWORD(wParam) == EN_CHANGE) {
        ReportModified();
    }
    return CRichEditCtrl::OnCommand(wParam, lParam);
}

UINT CGXRichEditCtrl::OnGetDlgCode() {
    // Without these flags a dialog would take Tab and the arrows for itself before OnKeyDown could
    // route them through KeepsKey.
    return static_cast<UINT>(Default()) | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

// TRUE leaves the key to the text, FALSE hands it to the grid. An arrow stays with the text while
// it can still move there: in "abc" with the caret at 3, Right fails 3 < 3 and goes to the grid,
// while Left stays because 3 > 0. Ctrl with an arrow stays in any position.
BOOL CGXRichEditCtrl::KeepsKey(UINT key) {
    CHARRANGE selection{};
    GetSel(selection);
    switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
        return FALSE;
    case VK_RETURN:
        return IsKeyHeld(VK_CONTROL) || (GetStyle() & ES_WANTRETURN) != 0;
    case VK_LEFT:
        // The selection's end is tested, not its start, so Left with all of "abc" selected
        // collapses the selection instead of leaving the cell.
        return IsKeyHeld(VK_CONTROL) || selection.cpMax > 0;
    case VK_UP:
        return IsKeyHeld(VK_CONTROL) || LineFromChar(selection.cpMin) > 0;
    case VK_RIGHT:
        return IsKeyHeld(VK_CONTROL) || selection.cpMin < GetTextLength();
    case VK_DOWN:
        return IsKeyHeld(VK_CONTROL) || LineFromChar(selection.cpMax) < GetLineCount() - 1;
    case 'C':
    case 'V':
    case 'X':
        // OnChar does the clipboard work when the control character arrives, so the key-down with
        // Ctrl is not left to the edit window as well.
        return !IsKeyHeld(VK_CONTROL);
    default:
        return key < VK_F1 || key > VK_F24;
    }
}

void CGXRichEditCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // A mouse press leaves s_bBusy set, and OnRequestResize does nothing while it is; clearing it
    // here lets the row follow the text again.
    s_bBusy = FALSE;
    if (m_bBound) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    }
    if (!KeepsKey(key)) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
        return;
    }
    CHARRANGE selection{};
    GetSel(selection);
    const BOOL selected = selection.cpMax > selection.cpMin;
    // Each of these shortcuts replaces Default, so the edit window does not act on the key a
    // second time. Ctrl+Insert and Shift+Delete without a selection fall through to Default.
    if (key == VK_INSERT && IsKeyHeld(VK_SHIFT)) {
        Paste();
    } else if (key == VK_INSERT && IsKeyHeld(VK_CONTROL) && selected) {
        Copy();
    } else if (key == VK_DELETE && IsKeyHeld(VK_SHIFT) && selected) {
        Cut();
    } else {
        Default();
    }
}

void CGXRichEditCtrl::OnChar(UINT character, UINT repeat, UINT flags) {
    s_bBusy = FALSE;
    if (!m_bBound || !m_bActive || (GetStyle() & ES_READONLY)) {
        return;
    }
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    switch (character) {
    // Ctrl with a letter arrives as the letter's place in the alphabet: C is 3, V is 22, X is 24.
    // These return before the typed-text check and before ProcessKeys.
    case 3:
        Copy();
        return;
    case 22:
        Paste();
        return;
    case 24:
        Cut();
        return;
    case u'\r':
        // Enter went to the grid unless the window wants it; its character must not break the line then.
        if (!(GetStyle() & ES_WANTRETURN) && !IsKeyHeld(VK_CONTROL)) {
            return;
        }
        break;
    case u'\t':
        return; // Tab is the grid's

    default:
        break;
    }
    // Backspace and other control characters add no text, so they skip the check. For the rest the
    // text is built as it would become: typing x over positions 1 to 3 of "abcd" checks "axd".
    if (character >= 32 && character != 127) {
        CHARRANGE selection{};
        GetSel(selection);
        CString text;
        GetWindowText(text);
        // The window text has CR LF where the positions count one CR.
        text.Replace(u"\r\n", u"\r");
        const WCHAR typed[2] = {static_cast<WCHAR>(character), 0};
        // A rich edit selection can reach one past the text, over the closing paragraph mark; the
        // clamps keep Left and Mid within the string and the end not before the start.
        const int from = std::clamp<int>(selection.cpMin, 0, text.GetLength());
        const int to = std::clamp<int>(selection.cpMax, from, text.GetLength());
        if (!CheckTypedText(text.Left(from) + typed + text.Mid(to))) {
            ReservedHook(CString(typed));
            return;
        }
    }
    // The character goes into the text first, so the grid's ProcessKeys sees the cell with it
    // already there. A refused character reaches neither.
    Default();
    m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
}

void CGXRichEditCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    // Here the grid comes first and the edit window gets the message only if ProcessKeys returns
    // FALSE; the dead-key and system-key handlers below follow the same order.
    if (!m_pGrid->ProcessKeys(this, WM_KEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXRichEditCtrl::OnDeadChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_DEADCHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXRichEditCtrl::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, key, repeat, flags)) {
        Default();
    }
}

void CGXRichEditCtrl::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXRichEditCtrl::OnSysChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSCHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXRichEditCtrl::OnSysDeadChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSDEADCHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXRichEditCtrl::OnKillFocus(CWnd* newWnd) {
    Default();
    ForwardKillFocus(newWnd);
}

BOOL CGXRichEditCtrl::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // White goes down first, so a cell without an interior brush, or with one that leaves gaps,
    // still has a solid ground.
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_bBound) {
        if (CBrush* brush = m_pGrid->GetBrush(GetCachedStyle().GetInterior())) {
            dc->FillRect(&client, brush);
        }
    }
    return TRUE;
}

void CGXRichEditCtrl::OnLButtonDown(UINT, CPoint) {
    // Holds the row height still during mouse work. The button's release does not clear the flag;
    // the next key or character does.
    s_bBusy = TRUE;
    Default();
}

void CGXRichEditCtrl::OnLButtonUp(UINT, CPoint) {
    Default();
}

// The edit window's text needs another height: with AutoSize the row grows up to what the grid window shows,
// and shrinks back, not below its height when editing started.
void CGXRichEditCtrl::OnRequestResize(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (s_bBusy || !m_bBound || !m_pGrid->IsCurrentCell(m_nRow, m_nCol) || !m_bAutoSize || !m_bActive) {
        return;
    }
    // From here the flag guards against re-entry: a resize request caused by the height change
    // below returns at once. Every path after this must reach the reset at the end.
    s_bBusy = TRUE;
    const RECT& requested = reinterpret_cast<const REQRESIZE*>(header)->rc;
    const CSize size = AddBorderSize(requested.right - requested.left, requested.bottom - requested.top,
                                     GetCachedStyle());
    int needed = size.cy + 1;
    ROWCOL bottom = m_nRow;
    CGXRange covered;
    if (m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, covered)) {
        bottom = covered.bottom;
        if (bottom > covered.top) {
            // Only the last row of a covered range changes, so the rows above it are taken off: a
            // need of 70 over two rows of 20 leaves 30 for the last.
            needed -= m_pGrid->CalcSumOfRowHeights(covered.top, bottom - 1);
        }
    }
    const int height = m_pGrid->GetRowHeight(bottom);
    if (height < needed) {
        CRect gridRect;
        m_pGrid->GetGridRect(gridRect);
        const ROWCOL frozen = m_pGrid->GetFrozenRows();
        // Rows 0 to the last frozen one stay in view and reduce the room: 400 pixels of grid with
        // 45 of them leave 399 - 45 = 354. A row that is itself frozen loses only the rows above
        // it.
        int limit = gridRect.Height() - 1;
        if (bottom > frozen) {
            limit -= m_pGrid->CalcSumOfRowHeights(0, frozen);
        } else if (bottom > 0) {
            limit -= m_pGrid->CalcSumOfRowHeights(0, bottom - 1);
        }
        limit = std::max(0, limit);
        if (CWnd* grid = GetGridWnd()) {
            // Pending painting is finished at the old height before the rows move.
            grid->UpdateWindow();
        }
        // A row already at or over the limit is left alone; the limit caps growth and does not
        // shrink anything.
        if (height < limit) {
            m_pGrid->SetRowHeight(bottom, bottom, std::min(needed, limit), nullptr, 2);
            m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
        }
    } else if (m_bRestoreRowHeight) {
        // With an initial height of 20 and a row now at 60, a need of 35 gives 35 and a need of 12
        // gives 20.
        const int target = std::max(needed, m_nInitRowHeight);
        if (target < height) {
            m_pGrid->SetRowHeight(bottom, bottom, target, nullptr, 2);
        }
    }
    s_bBusy = FALSE;
}

void CGXRichEditCtrl::OnMeasureResize(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The rectangle is kept only while a measurement is running, so stray requests do not
    // overwrite the last result.
    if (m_bMeasuring && !s_bBusy) {
        m_rectRequested = reinterpret_cast<const REQRESIZE*>(header)->rc;
    }
}
