// The combobox-window cell's input: the key rules between the combobox and the grid, clicks that open the
// list, typing into an inactive cell, the combobox's notifications, and find and replace in its text.
#include "grid_controls/CGXComboBoxWnd.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/CGXComboBoxButton.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CGXComboEditPart, CEdit)
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CGXComboBoxWnd, CComboBox)
ON_WM_ERASEBKGND()
ON_WM_KEYDOWN()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {

// The high bit of GetKeyState's result tells that the key is down; the low bit is just its toggle
// state.
BOOL ComboWndKeyHeld(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

// The text a search compares: as it is, or upper-cased as the prepared search text is.
CString ComboWndComparable(const CString& text, const CGXFindReplaceInfo& info) {
    CString comparable = text;
    // ReplaceAll uses positions found in this text to cut the original, so the two must stay equal
    // in length.
    if (!info.m_bCase) {
        comparable.MakeUpper();
    }
    return comparable;
}

} // namespace

// ---- The edit part

void CGXComboEditPart::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    // The combobox's rules come first; the edit control sees just the keys they leave over.
    if (!m_pCombo->ProcessKeyDown(key, repeat, flags)) {
        Default();
    }
}

void CGXComboEditPart::OnKillFocus(CWnd* newWnd) {
    Default();
    const HWND next = newWnd ? newWnd->GetSafeHwnd() : nullptr;
    const HWND combo = m_pCombo->GetSafeHwnd();
    // A move of the focus to the combobox or one of its children is not a loss for the combobox.
    // With no next window the handle is null, and the message is sent.
    if (next != combo && !::IsChild(combo, next)) {
        ::SendMessageW(combo, WM_KILLFOCUS, reinterpret_cast<WPARAM>(next), 0);
    }
}

// ---- Selection of the edit field

void CGXComboBoxWnd::GetEditSelection(int& start, int& end) {
    // A drop-down list has no edit field to ask, so the positions last set stand in for its
    // selection.
    if (IsDropDownList() || !GetSafeHwnd()) {
        start = m_nSavedSelStart;
        end = m_nSavedSelEnd;
        return;
    }
    // The two positions come packed as 16-bit halves. Going through short turns 0xFFFF into -1,
    // which callers treat as an open or missing position.
    const DWORD selection = GetEditSel();
    start = static_cast<int>(static_cast<short>(LOWORD(selection)));
    end = static_cast<int>(static_cast<short>(HIWORD(selection)));
}

void CGXComboBoxWnd::SetEditSelection(int start, int end) {
    // Saved even when there is no edit field, since GetEditSelection then answers from these
    // members.
    m_nSavedSelStart = start;
    m_nSavedSelEnd = end;
    if (GetSafeHwnd() && !IsDropDownList()) {
        SetEditSel(start, end);
    }
}

void CGXComboBoxWnd::RestoreSavedState() {
    // Puts back what CBN_DROPDOWN saved, by index or by text, to undo a choice made in a read-only
    // cell.
    if (IsDropDownList()) {
        SetCurSel(m_nSavedIndex);
    } else {
        SetWindowText(m_strSavedText);
    }
}

// ---- Hiding

void CGXComboBoxWnd::Hide() {
    if (!GetSafeHwnd() || !IsWindowVisible()) {
        return;
    }
    // The flag covers both the closing of the list and the move of the focus, and comes down after
    // the focus has settled.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    ShowDropDown(FALSE);
    // Asked before the window is hidden, while it can still be told whether the combobox or its
    // edit part had the focus.
    const HWND focus = ::GetFocus();
    ::HideCaret(focus);
    ShowWindow(SW_HIDE);
    // Keys must not go on reaching a hidden window.
    if ((focus == m_hWnd || ::IsChild(m_hWnd, focus)) && GetGridWnd()) {
        GetGridWnd()->SetFocus();
    }
    m_pGrid->SetFocusChangeInProgress(FALSE);
}

// ---- Keys

BOOL CGXComboBoxWnd::ProcessKeyDown(UINT key, UINT repeat, UINT flags) {
    // TRUE means the key is used up, FALSE leaves it to the control. The edit part,
    // PreTranslateMessage and OnKeyDown all ask here, so one set of rules serves each way a key
    // can arrive.
    if (m_bBound) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    }
    const auto toGrid = [&] {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
        return TRUE;
    };
    // Tested before the switch, so with Ctrl held even Delete and F4 go to the grid.
    if (ComboWndKeyHeld(VK_CONTROL)) {
        return toGrid();
    }
    const BOOL dropped = GetDroppedState();
    // With the list open, or when the cell wants the arrows, they move within the combobox instead
    // of from cell to cell.
    const BOOL keepsArrows = m_bWantArrowKeys || dropped;
    int start = 0;
    int end = 0;
    GetEditSelection(start, end);
    switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
        return toGrid();
    // The first Return just closes an open list; a further one reaches the grid.
    case VK_RETURN:
        if (dropped) {
            ShowDropDown(FALSE);
            return TRUE;
        }
        return toGrid();
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        return keepsArrows ? FALSE : toGrid();
    case VK_LEFT:
        // Left leaves the cell when the selection starts at 0; from position 3 it moves the caret.
        // A drop-down list has no caret, so the grid gets the key.
        if (keepsArrows || (!IsDropDownList() && start != 0)) {
            return FALSE;
        }
        return toGrid();
    case VK_RIGHT:
        // In a text of 5 characters, Right goes to the grid with the selection's end at 5 and
        // stays in the text at 4.
        if (keepsArrows || (!IsDropDownList() && end < GetWindowTextLength())) {
            return FALSE;
        }
        return toGrid();
    case VK_DELETE:
        // An edit field deletes in its own text. A drop-down list has none, so Delete ends the
        // editing and stores an empty text in the cell.
        if (!IsDropDownList()) {
            return FALSE;
        }
        SetActive(FALSE);
        SetModified(FALSE);
        m_pGrid->SetControlTextRowCol(m_nRow, m_nCol, CString(), 2);
        return TRUE;
    case VK_F4:
        return FALSE; // the combobox's own key: it opens or closes the list
    default:
        if (key >= VK_F1 && key <= VK_F24) {
            return toGrid();
        }
        return FALSE;
    }
}

BOOL CGXComboBoxWnd::PreTranslateMessage(MSG* msg) {
    // The message's lParam holds the repeat count in its low word and the flags in its high word.
    // A TRUE here stops the message, so OnKeyDown does not handle the same key again.
    if (msg->message == WM_KEYDOWN &&
        ProcessKeyDown(static_cast<UINT>(msg->wParam), LOWORD(msg->lParam), HIWORD(msg->lParam))) {
        return TRUE;
    }
    return CComboBox::PreTranslateMessage(msg);
}

// A drop-down list has the focus itself: its keys reach it here when no message loop offered them first.
void CGXComboBoxWnd::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!ProcessKeyDown(key, repeat, flags)) {
        Default();
    }
}

BOOL CGXComboBoxWnd::KeyDown(UINT key, UINT repeat, UINT flags) {
    if (key == VK_F4 && !ComboWndKeyHeld(VK_CONTROL) && !ComboWndKeyHeld(VK_MENU)) {
        return SysKeyDown(VK_DOWN, repeat, flags); // F4 opens the list as Alt+Down does
    }
    // Home and End start editing with the caret at that end of the text; Ctrl with either is left
    // to the caller.
    if (!GetSafeHwnd() || (key != VK_END && key != VK_HOME) || ComboWndKeyHeld(VK_CONTROL)) {
        return FALSE;
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    // A control not bound to a cell yet is bound to the current one first, as the scrolling below
    // needs its row and column.
    if (!m_bBound) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_pGrid->GetCurrentCell(row, col)) {
            return FALSE;
        }
        InitCell(row, col);
    }
    SetActive(TRUE);
    const int at = key == VK_END ? GetWindowTextLength() : 0;
    // Set before the cell is redrawn, because DrawActive reads the selection and restores it after
    // placing the window.
    SetEditSelection(at, at);
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
        RedrawCell();
    }
    return TRUE;
}

BOOL CGXComboBoxWnd::SysKeyDown(UINT key, UINT, UINT) {
    if (key != VK_DOWN || !GetSafeHwnd()) {
        return FALSE;
    }
    // A refused edit still returns TRUE, so Alt+Down is used up either way.
    if (AskStartEdit()) {
        SetActive(TRUE);
        if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
            RedrawCell();
        }
        // The grid is painted first so that DrawActive has placed the window before the list
        // opens; placing it afterwards would close the list.
        m_pGrid->UpdateGridWindow();
        ShowDropDown(TRUE);
    }
    return TRUE;
}

BOOL CGXComboBoxWnd::CharTyped(UINT character, UINT repeat, UINT flags) {
    // Control characters and 127 carry no text and go to the base class; the rest are typed as a
    // string of one character.
    if (character < 32 || character == 127) {
        return CGXStatic::CharTyped(character, repeat, flags);
    }
    const WCHAR text[2] = {static_cast<WCHAR>(character), 0};
    return TextTyped(CString(text), repeat, flags);
}

BOOL CGXComboBoxWnd::TextTyped(const CString& text, UINT, UINT) {
    if (IsReadOnly() || !GetSafeHwnd()) {
        return FALSE;
    }
    // In an active cell the text replaces the selection, and the caret then goes behind it, since
    // ReplaceSelection leaves the new text selected. Typing X over positions 1 to 3 of "abcd"
    // gives "aXd" with the caret at 2.
    if (m_bActive) {
        int start = 0;
        int end = 0;
        GetEditSelection(start, end);
        ReplaceSelection(text);
        const int caret = std::max(0, std::min(start, end)) + text.GetLength();
        SetEditSelection(caret, caret);
        return TRUE;
    }
    if (!AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    if (IsDropDownList()) {
        // The search begins after the current item, so a typed letter moves on to the next item
        // starting with it. When that finds nothing or the same item, the search is made again
        // from the top.
        const int current = GetCurSel();
        const int found = SelectString(current, text);
        if (found == CB_ERR || found == current) {
            SelectString(-1, text);
        }
    } else {
        // Typing into an inactive cell replaces its whole text rather than adding to it.
        SetWindowText(text);
        SetEditSelection(text.GetLength(), text.GetLength());
    }
    SetModified(TRUE);
    ReportModified();
    RedrawCell();
    return TRUE;
}

// ---- Clicks and the button

void CGXComboBoxWnd::PostClickAt(POINT point) {
    // Posted rather than sent, so the click is handled after the current message is done. The
    // point is in the combobox window's own coordinates.
    const LPARAM at = MAKELPARAM(point.x, point.y);
    PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessage(WM_LBUTTONUP, 0, at);
}

BOOL CGXComboBoxWnd::HasPostedClick() {
    // PM_NOREMOVE leaves the click in the queue for the window to handle.
    MSG msg{};
    return GetSafeHwnd() && ::PeekMessageW(&msg, m_hWnd, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE);
}

BOOL CGXComboBoxWnd::OpenFromClick() {
    // FALSE means that editing was refused; TRUE says nothing about the list, which opens later by
    // a posted click or a pending request.
    if (!m_bActive) {
        if (!AskStartEdit()) {
            return FALSE;
        }
        SetActive(TRUE);
        RedrawCell();
    }
    if (IsDropDownList() && !GetDroppedState() && m_bDropDownOnClick) {
        // The posted click needs the window in place, hence the grid's repaint before it. In the
        // other case the request waits for CBN_SETFOCUS, which calls DropDownIfPending.
        if (GridLibraryState::Instance().isWindows4OrLater) {
            m_pGrid->UpdateGridWindow();
            PostClickAt(CPoint(0, 0));
        } else {
            m_bDropPending = TRUE;
        }
    }
    return TRUE;
}

BOOL CGXComboBoxWnd::LButtonUp(UINT flags, POINT point, UINT hitState) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    // Any of the three low bits lets a single click open the cell; without parameters the value is
    // 0 and the base class handles the click.
    if ((flags & MK_RBUTTON) || !(activation & 0x7)) {
        return CGXStatic::LButtonUp(flags, point, hitState);
    }
    OpenFromClick();
    CGXStatic::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXComboBoxWnd::LButtonDblClk(UINT flags, POINT point) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    // Bit 0x8 alone decides for a double click, and a cell already active leaves it to the base
    // class.
    if (m_bActive || !(activation & 0x8)) {
        return CGXStatic::LButtonDblClk(flags, point);
    }
    OpenFromClick();
    CGXStatic::LButtonDblClk(flags, point);
    return TRUE;
}

void CGXComboBoxWnd::ChildClicked(CGXChild* child) {
    // A drop-down list that is edited opened its list on the click already.
    if (!(m_bActive && IsDropDownList() && m_bDropDownOnClick) && GetSafeHwnd()) {
        if (!m_bActive) {
            if (!AskStartEdit()) {
                // A refused edit ends the click here, before the base class is told of it.
                return;
            }
            SetActive(TRUE);
            RedrawCell();
        }
        if (!GetDroppedState() && m_bDropDownOnClick) {
            if (GridLibraryState::Instance().isWindows4OrLater) {
                m_pGrid->UpdateGridWindow();
                CRect button;
                child->GetRect(button);
                const CRect inner = CGXControl::GetInnerRect(m_nRow, m_nCol);
                // The click is moved from the grid's coordinates to the window's, 5 pixels into
                // the button: a button at 184 with the inner rectangle at 102 gives 184 + 5 - 102
                // = 87.
                PostClickAt(CPoint(button.left + 5 - inner.left, button.top + 5 - inner.top));
            } else {
                m_bDropPending = TRUE;
            }
        }
    }
    CGXStatic::ChildClicked(child);
}

BOOL CGXComboBoxWnd::DropDownIfPending() {
    // The result tells whether the list was open on entry, not whether this call opened it. The
    // request is cleared in either case, so it opens the list at most once.
    const BOOL dropped = GetDroppedState();
    if (!dropped && m_bDropPending) {
        ShowDropDown(TRUE);
    }
    m_bDropPending = FALSE;
    return dropped;
}

// ---- The combobox's notifications

BOOL CGXComboBoxWnd::HandleCommand(WPARAM wParam, LPARAM lParam) {
    return OnCommand(wParam, lParam);
}

BOOL CGXComboBoxWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // Notifications from other windows, or for a cell not being edited, are returned as unhandled.
    if (!m_bActive || !GetSafeHwnd() || reinterpret_cast<HWND>(lParam) != m_hWnd) {
        return FALSE;
    }
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
    case CBN_EDITCHANGE:
        // A read-only cell lets the list be opened and looked at, but a choice made in it is
        // undone at once.
        if (IsReadOnly()) {
            RestoreSavedState();
        } else {
            SetModified(TRUE);
            ReportModified();
        }
        return TRUE;
    case CBN_SETFOCUS:
        DropDownIfPending();
        return TRUE;
    case CBN_DROPDOWN:
        // Saved before the user can choose, as this is the state RestoreSavedState goes back to.
        m_nSavedIndex = GetCurSel();
        m_strSavedText = ComboText();
        return TRUE;
    case CBN_CLOSEUP:
        if (IsReadOnly()) {
            RestoreSavedState();
        } else if (m_bModified) {
            ReportModified();
        }
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CGXComboBoxWnd::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // White stays as the background when the cell has no style or the grid gives no brush for its
    // interior.
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_pStyle) {
        if (CBrush* brush = m_pGrid->GetBrush(m_pStyle->GetInterior())) {
            dc->FillRect(&client, brush);
        }
    }
    return TRUE;
}

void CGXComboBoxWnd::OnKillFocus(CWnd* newWnd) {
    // The window finishes its own handling of the lost focus before the loss is passed on.
    Default();
    ForwardKillFocus(newWnd);
}

// ---- Find and replace

CString CGXComboBoxWnd::SearchedText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    // The cell being edited is searched in its live text, which may differ from the stored value.
    if (IsBoundTo(row, col) && m_bActive) {
        return ComboText();
    }
    return StoredDisplayText(row, col, info.m_pStyle);
}

BOOL CGXComboBoxWnd::FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart,
                              BOOL select) {
    const CString& pattern = info.m_strCompare;
    if (!m_bText || pattern.IsEmpty()) {
        return FALSE;
    }
    const CString text = ComboWndComparable(SearchedText(info, row, col), info);
    if (IsBoundTo(row, col) && m_bActive) {
        int start = 0;
        int end = 0;
        GetEditSelection(start, end);
        // Past a selection start of 4 the search begins at 5, so the hit already selected is not
        // found again; from the start it begins at 4 itself. The clamp turns a start of -1 into 0.
        const int from = std::clamp(start, 0, text.GetLength()) + (fromStart ? 0 : 1);
        const int hit = text.Find(pattern, from);
        if (hit < 0) {
            return FALSE;
        }
        if (select) {
            m_pGrid->ScrollCellInView(row, col, 2, FALSE);
            SetEditSelection(hit, hit + pattern.GetLength());
        }
        return TRUE;
    }
    const int hit = text.Find(pattern);
    if (hit < 0) {
        return FALSE;
    }
    if (select) {
        m_pGrid->ScrollCellInView(row, col, 2, FALSE);
        // The hit is selected only if the cell could be made current and this control is bound to
        // it. The result is TRUE regardless, since the text was found.
        if (m_pGrid->SetCurrentCell(row, col, 36) && IsBoundTo(row, col)) {
            SetActive(TRUE);
            SetEditSelection(hit, hit + pattern.GetLength());
            RedrawCell();
        }
    }
    return TRUE;
}

void CGXComboBoxWnd::ReplaceSelection(const CString& text) {
    if (!m_bText || IsReadOnly()) {
        return;
    }
    if (!m_bActive || !GetSafeHwnd()) {
        CGXStatic::ReplaceSelection(text);
        return;
    }
    const CString current = ComboText();
    int start = 0;
    int end = 0;
    GetEditSelection(start, end);
    // The start is clamped first because it is the lower bound for the end; a negative end means
    // the end of the text. In "hello", putting XY over 1 to 3 gives "hXYlo" with XY selected.
    start = std::clamp(start, 0, current.GetLength());
    end = end < 0 ? current.GetLength() : std::clamp(end, start, current.GetLength());
    // The text after the selection stays, wherever the selection ends.
    const CString replaced = current.Left(start) + text + current.Mid(end);
    SetEditText(replaced);
    SetEditSelection(start < 1 ? 0 : start, start + text.GetLength());
}

BOOL CGXComboBoxWnd::ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    const CString& pattern = info.m_strCompare;
    if (!m_bText || pattern.IsEmpty()) {
        return FALSE;
    }
    const CString text = SearchedText(info, row, col);
    // Hits are looked for in the comparable text, but the pieces kept are cut from the original,
    // so their case survives.
    const CString searched = ComboWndComparable(text, info);
    int from = 0;
    if (IsBoundTo(row, col) && m_bActive) {
        int start = 0;
        int end = 0;
        GetEditSelection(start, end);
        // In the cell being edited, replacing begins at the selection's start, and the text before
        // it is kept.
        from = std::clamp(start, 0, text.GetLength());
    }
    // Built in a string that grows: a result of any length is stored whole.
    CString result = text.Left(from);
    int position = from;
    BOOL replaced = FALSE;
    // The search goes on behind each hit and never enters the replacement, so it ends even if that
    // contains the pattern. Replacing "aa" by "b" in "aaa" gives "ba".
    for (int hit = searched.Find(pattern, position); hit >= 0; hit = searched.Find(pattern, position)) {
        result += text.Mid(position, hit - position);
        result += info.m_strReplace;
        position = hit + pattern.GetLength();
        replaced = TRUE;
    }
    if (!replaced) {
        return FALSE;
    }
    result += text.Mid(position);
    return m_pGrid->SetValueRange(CGXRange(row, col, row, col), result, kMergeOverride, 1);
}

BOOL CGXComboBoxWnd::GetSelectedText(CString& text) {
    // Emptied first, so an unbound control, or a list with nothing selected, answers with an empty
    // text and TRUE.
    text.Empty();
    if (!m_bBound) {
        return TRUE;
    }
    if (!m_bActive) {
        ValueToDisplayText(text, m_nRow, m_nCol, nullptr, GetCachedStyle());
        return TRUE;
    }
    if (!IsIndexMode() || m_bDispChoice) {
        const CString current = ComboText();
        int start = 0;
        int end = 0;
        GetEditSelection(start, end);
        start = std::clamp(start, 0, current.GetLength());
        // Without a selection the text from the caret on is given: in "hello", 1 to 3 gives "el",
        // and a caret at 2 gives "llo".
        text = end > start ? current.Mid(start, end - start) : current.Mid(start);
        return TRUE;
    }
    const int selected = GetCurSel();
    if (selected != CB_ERR) {
        // In index mode the item's position is offset by m_nIndexValue: with a value of 1, the
        // first item gives "1".
        text.Format(u"%d", selected + m_nIndexValue);
    }
    return TRUE;
}
