// The date-time cell's keys and clicks: those the grid hands on while the cell is not edited, which start
// the editor, and those its window gets while it is, which it keeps or passes to the grid; and the clipboard.
#include "grid_input/CGXDateTimeCtrl.h"

#include "grid/base/CGXRange.h"
#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/CodePage.h"
#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxWindowMessageMap.h"

namespace {

// The high bit of GetKeyState tells the key's state as of the message being handled, not of the
// keyboard at this instant, so Ctrl and Shift match the key press under test.
BOOL DateTimeCellKeyHeld(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

} // namespace

// A window message without an entry here would go to the base class and miss its handler below.
// KeyDown, CharTyped and the others without "On" are direct calls and need none.
BEGIN_MESSAGE_MAP(CGXDateTimeCtrl, CGXBDateTimeCtrl)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_SYSCHAR()
ON_WM_SYSKEYUP()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONUP()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// ---- Keys the grid hands on while the cell is not edited

BOOL CGXDateTimeCtrl::KeyDown(UINT key, UINT repeat, UINT flags) {
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    const BOOL ctrl = DateTimeCellKeyHeld(VK_CONTROL);
    // End and Home open the editor on the last or first editable field. With Ctrl held they fall
    // through to the base class.
    if (!ctrl && (key == VK_END || key == VK_HOME)) {
        if (m_bBound) {
            m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
        }
        // Asked before anything is made active, so a refusal leaves at most the scrolling done.
        if (!AskStartEdit()) {
            return FALSE;
        }
        // An unbound control has no cell to edit yet: it takes the grid's current cell, and
        // without one the key counts as not handled.
        if (!m_bBound) {
            ROWCOL row = 0;
            ROWCOL col = 0;
            if (!m_pGrid->GetCurrentCell(row, col)) {
                return FALSE;
            }
            InitCell(row, col);
        }
        SetActive(TRUE);
        RedrawCell();
        HighlightEditable(key == VK_END ? LastEditableGadget() : FirstEditableGadget());
        return TRUE;
    }
    if (key == VK_DELETE && !ctrl && !DateTimeCellKeyHeld(VK_SHIFT)) {
        return ClearCellByKey();
    }
    return CGXStatic::KeyDown(key, repeat, flags);
}

BOOL CGXDateTimeCtrl::ClearCellByKey() {
    // The tests stop at the first that fails, so an unbound or read-only cell raises neither
    // question, and a refused clearing does not go on to ask for an edit.
    if (!m_bBound || IsReadOnly() || !AskClearCell() || !AskStartEdit()) {
        return FALSE;
    }
    // The state is dropped before the empty text is stored and the cell redrawn, so neither step
    // starts with the cell still marked active or modified.
    m_bActive = FALSE;
    m_bModified = FALSE;
    m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, CString(), 2);
    RedrawCell();
    return TRUE;
}

BOOL CGXDateTimeCtrl::CharTyped(UINT character, UINT repeat, UINT flags) {
    // Control characters and 127 (DEL) are not text to insert, so they must not start the editor
    // here.
    if (character < 32 || character == 127) {
        return CGXStatic::CharTyped(character, repeat, flags);
    }
    const WCHAR text[2] = {static_cast<WCHAR>(character), 0};
    return TextTyped(CString(text), repeat, flags);
}

BOOL CGXDateTimeCtrl::TextTyped(const CString& text, UINT, UINT) {
    if (m_bActive) {
        // Typed before the window took the focus: it goes on to the field.
        if (GetSafeHwnd() && text.GetLength() == 1) {
            // Posted rather than sent: the character waits in the queue until this call has
            // returned, then arrives at OnChar like a typed one.
            PostMessage(WM_CHAR, text[0], 1);
        }
        return TRUE;
    }
    // AskStartEdit comes last, so it is not called for a control without a window or a read-only
    // cell.
    if (!GetSafeHwnd() || IsReadOnly() || !AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    RedrawCell();
    HighlightEditable(FirstEditableGadget());
    // The character lands in the first field once the window has it.
    if (text.GetLength() == 1) {
        PostMessage(WM_CHAR, text[0], 1);
    }
    return TRUE;
}

BOOL CGXDateTimeCtrl::SysKeyDown(UINT key, UINT repeat, UINT flags) {
    // Only Alt+Down is handled here, and only when there are fields laid out; other system keys
    // are the base class's.
    if (key != VK_DOWN || !GetSafeHwnd() || GetGadgetCount() == 0) {
        return CGXStatic::SysKeyDown(key, repeat, flags);
    }
    if (AskStartEdit()) {
        SetActive(TRUE);
        RedrawCell();
    }
    if (CWnd* grid = GetGridWnd()) {
        // Paints the grid's pending area at once, so the activated cell is on screen before the
        // calendar drops down.
        grid->UpdateWindow();
    }
    if (GetStyle() & GXBDTS_DROPDOWN) {
        DropDownCalendar();
    }
    return TRUE;
}

// ---- Clicks

BOOL CGXDateTimeCtrl::LButtonUp(UINT flags, POINT point, UINT hitState) {
    // The point must lie in the cell's inner rectangle; a click on the rest of the cell gets the
    // base class's treatment alone.
    if (!GetSafeHwnd() || GetGadgetCount() == 0 || !m_bBound ||
        !CGXStatic::GetInnerRect(m_nRow, m_nCol).PtInRect(point)) {
        return CGXStatic::LButtonUp(flags, point, hitState);
    }
    const CGXGridParam* param = m_pGrid->GetParam();
    // Any of the three low bits lets a click activate the cell. With none set the click still
    // reaches the base class below.
    if (param && (param->m_wActivateCell & 0x7)) {
        ActivateAtPoint(flags, point.x, point.y, FALSE);
    }
    CGXStatic::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXDateTimeCtrl::LButtonDblClk(UINT flags, POINT point) {
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    // A cell already active is not activated again. Passing TRUE lets the double click open an
    // empty cell, which a single click on a field does not.
    if (!m_bActive && m_bBound) {
        ActivateAtPoint(flags, point.x, point.y, TRUE);
    }
    CGXStatic::LButtonDblClk(flags, point);
    return TRUE;
}

// Places the window over the cell, finds the gadget under the point, starts the edit and then
// replays the click to the window. Returns FALSE when the edit does not start.
BOOL CGXDateTimeCtrl::ActivateAtPoint(UINT flags, int x, int y, BOOL doubleClick) {
    if (!m_bBound) {
        return FALSE;
    }
    const CRect inner = CGXStatic::GetInnerRect(m_nRow, m_nCol);
    CPoint at(x, y);
    // Turns grid coordinates into the window's own: with the inner rectangle at (100, 40), the
    // point (110, 45) becomes (10, 5). A point outside is left as it is.
    if (inner.PtInRect(at)) {
        at.Offset(-inner.left, -inner.top);
    }
    // The window has to have the cell's size and the gadgets their places before the hit test, or
    // the point would be tested against an earlier layout.
    MoveWindow(&inner, FALSE);
    LayoutGadgets();
    const int hit = HitTestGadget(at.x, at.y);
    const BOOL editable = hit >= 0 && (GetGadget(hit)->GetStyle() & kGadgetTakesFocus);
    const CGXStyle& style = GetCachedStyle();
    const BOOL hasValue = style.GetIncludeValue() && *style.GetValueRef();
    // A single click on a field of an empty cell starts no edit. One on a part that takes no
    // focus, such as a button, goes on.
    if (editable && !doubleClick && !hasValue) {
        return FALSE;
    }
    if (editable) {
        HighlightEditable(hit);
    } else {
        // The click hit no editable field, so the current one is kept if its index is still valid
        // and it takes the focus; otherwise the first editable field is used.
        const int current = GetCurrentGadget();
        const BOOL currentEditable = current >= 0 && current < GetGadgetCount() &&
                                     (GetGadget(current)->GetStyle() & kGadgetTakesFocus);
        HighlightEditable(currentEditable ? current : FirstEditableGadget());
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    RedrawCell();
    CWnd* grid = GetGridWnd();
    if (editable && grid) {
        grid->UpdateWindow();
    }
    // A button or the spin under the pointer acts on the press.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    // Sent, not posted, so both messages are handled while the focus-change mark is set.
    // MK_LBUTTON is set for the press and cleared for the release, as in real mouse messages.
    SendMessage(WM_LBUTTONDOWN, flags | MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessage(WM_LBUTTONUP, flags & ~static_cast<UINT>(MK_LBUTTON), MAKELPARAM(at.x, at.y));
    m_pGrid->SetFocusChangeInProgress(FALSE);
    return TRUE;
}

// ---- The window's keys while the cell is edited

void CGXDateTimeCtrl::OnEditKeyDown(UINT key, UINT repeat, UINT flags) {
    // Stays TRUE when the cell is not active or Ctrl is held: those keys are the grid's.
    BOOL toGrid = TRUE;
    if (m_bActive) {
        if (m_bBound) {
            m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
        }
        if (!DateTimeCellKeyHeld(VK_CONTROL)) {
            toGrid = FALSE;
            const BOOL shift = DateTimeCellKeyHeld(VK_SHIFT);
            if (key == VK_TAB) {
                // Only when asked to does Tab go through the fields before it leaves the cell.
                toGrid = !m_bTabMovesFields || (shift ? IsFirstField() : IsLastField());
                if (!toGrid) {
                    shift ? PrevField() : NextField();
                }
            } else if (key == VK_RETURN || key == VK_ESCAPE || key == VK_PRIOR || key == VK_NEXT ||
                       (key >= VK_F1 && key <= VK_F24)) {
                // Keys that end the edit, page or call functions are left to the grid even while a
                // field is edited.
                toGrid = TRUE;
            } else if (key == VK_DELETE) {
                ClearCellByKey();
            } else {
                CGXBDateTimeCtrl::OnKeyDown(key, repeat, flags);
            }
        }
    }
    if (toGrid) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
    }
}

void CGXDateTimeCtrl::OnEditChar(UINT character, UINT repeat, UINT flags) {
    if (!m_bBound || !m_bActive) {
        m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
        return;
    }
    // Backspace arrives as character 8 and is dropped here, before it could mark the cell as
    // modified.
    if (IsReadOnly() || character == 8) {
        return;
    }
    // 3, 22 and 24 are the characters Windows sends for Ctrl+C, Ctrl+V and Ctrl+X. OnEditKeyDown
    // has already handed the key press itself to the grid.
    switch (character) {
    case 3:
        // Emptied and closed again first, so that a copy that fails does not leave older content
        // to be pasted.
        if (::OpenClipboard(m_hWnd)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        Copy();
        return;
    case 22:
        // Through the grid: text of more than one cell fills a cell each.
        m_pGrid->Paste();
        return;
    case 24:
        if (::OpenClipboard(m_hWnd)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        Cut();
        return;
    // OnEditKeyDown gave the Return key to the grid, so its character must not reach the fields as
    // well.
    case u'\r':
    case u'\n':
        return;
    default:
        break;
    }
    // Set before the base class handles the character, so the report after it finds the cell
    // modified.
    m_bModified = TRUE;
    CGXBDateTimeCtrl::OnChar(character, repeat, flags);
    ReportModified();
    m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
}

// Default passes the original message to the window's default processing, which happens only when
// the grid has not used the key.
void CGXDateTimeCtrl::OnEditKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_KEYUP, key, repeat, flags)) {
        Default();
    }
    if (m_bModified) {
        ReportModified();
    }
}

void CGXDateTimeCtrl::OnEditSysKeyDown(UINT key, UINT repeat, UINT flags) {
    // Alt+Down ends here, whether or not the style has a calendar to drop. Other system keys go to
    // the grid and then to the base class, whatever the grid returns.
    if (key == VK_DOWN && GetGadgetCount() > 0) {
        if (GetStyle() & GXBDTS_DROPDOWN) {
            DropDownCalendar();
        }
        return;
    }
    m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, key, repeat, flags);
    CGXBDateTimeCtrl::OnSysKeyDown(key, repeat, flags);
}

// Default processing must still see the characters the grid leaves, since Windows finds menu
// access keys there.
void CGXDateTimeCtrl::OnEditSysChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSCHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXDateTimeCtrl::OnEditSysKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYUP, key, repeat, flags)) {
        Default();
    }
}

// Inside a dialog, arrows and Tab would otherwise move the focus between controls and not reach
// OnKeyDown.
UINT CGXDateTimeCtrl::OnGetDlgCode() {
    return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

void CGXDateTimeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    OnEditKeyDown(key, repeat, flags);
}

void CGXDateTimeCtrl::OnChar(UINT character, UINT repeat, UINT flags) {
    OnEditChar(character, repeat, flags);
}

void CGXDateTimeCtrl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    OnEditKeyUp(key, repeat, flags);
}

void CGXDateTimeCtrl::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    OnEditSysKeyDown(key, repeat, flags);
}

void CGXDateTimeCtrl::OnSysChar(UINT character, UINT repeat, UINT flags) {
    OnEditSysChar(character, repeat, flags);
}

void CGXDateTimeCtrl::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    OnEditSysKeyUp(key, repeat, flags);
}

void CGXDateTimeCtrl::OnSetFocus(CWnd* oldWnd) {
    m_nScrollOffset = 0;
    CGXBDateTimeCtrl::OnSetFocus(oldWnd);
}

void CGXDateTimeCtrl::OnKillFocus(CWnd* newWnd) {
    // The base class finishes with the focus first; then the loss is passed on with the window
    // that gets it.
    CGXBDateTimeCtrl::OnKillFocus(newWnd);
    ForwardKillFocus(newWnd);
}

void CGXDateTimeCtrl::OnLButtonUp(UINT flags, CPoint point) {
    // The mark covers the base class's handling of the release; it is cleared before a change made
    // by the click is reported.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    CGXBDateTimeCtrl::OnLButtonUp(flags, point);
    m_pGrid->SetFocusChangeInProgress(FALSE);
    if (m_bModified) {
        ReportModified();
    }
}

// ---- The clipboard

BOOL CGXDateTimeCtrl::Copy() {
    // Copies the cell as a range of one, and only while it is the grid's current cell.
    if (!m_bBound || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        return FALSE;
    }
    CGXRangeList cell;
    cell.AddRange(new CGXRange(m_nRow, m_nCol, m_nRow, m_nCol));
    return m_pGrid->CopyCells(cell);
}

// Looks at the formats alone, not the text: Paste can still refuse when the text holds several
// cells.
BOOL CGXDateTimeCtrl::CanPaste() {
    return m_bBound && m_bActive && !IsReadOnly() &&
           (::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT));
}

BOOL CGXDateTimeCtrl::Paste() {
    if (!m_bBound || !m_bActive || IsReadOnly()) {
        return FALSE;
    }
    // A clipboard that is already open is neither opened nor closed here, so whoever opened it
    // keeps control of it.
    const BOOL openHere = ::GetOpenClipboardWindow() == nullptr;
    if (openHere && !::OpenClipboard(m_hWnd)) {
        return FALSE;
    }
    CString text;
    BOOL found = FALSE;
    // The text as typed, without a detour through the ANSI code page when it is there.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        // The handle belongs to the clipboard: the text is copied while locked, and the handle is
        // unlocked but not freed.
        if (const auto* wide = static_cast<LPCWSTR>(::GlobalLock(data))) {
            text = wide;
            found = TRUE;
            ::GlobalUnlock(data);
        }
    } else if (HANDLE ansi = ::GetClipboardData(CF_TEXT)) {
        if (const auto* narrow = static_cast<const char*>(::GlobalLock(ansi))) {
            text = CString(narrow);
            found = TRUE;
            ::GlobalUnlock(ansi);
        }
    }
    if (openHere) {
        ::CloseClipboard();
    }
    // Another program's cell ends in a line break; more than one cell (a tab or a line break within) is
    // the grid's to paste, a cell each.
    text.TrimRight(u"\r\n");
    // "12/31/99" with a line break at its end is pasted without it; "1", a tab and "2" return
    // FALSE with the fields untouched.
    if (!found || text.FindOneOf(u"\t\r\n") >= 0) {
        return FALSE;
    }
    ReplaceSelection(text);
    return TRUE;
}
