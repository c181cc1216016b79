// The currency cell's keys and clicks: those the grid hands on while the cell is not edited, those its
// editor gets while it is (kept or passed to the grid), the editor's texts set while it edits; and find and
// replace in the cells' display texts.
#include "grid_input/CGXCurrencyEdit.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXFindReplaceInfo.h"
#include "grid/style/CGXStyle.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/AfxWindowMessageMap.h"

namespace {

// Routes keys and clicks between the grid and the currency editor. While the cell is not edited,
// KeyDown, CharTyped, SysKeyDown and the click methods ask AskStartEdit before they activate it;
// during an edit the message handlers keep a key or pass it to the grid through ProcessKeys. The
// amount is held in m_dMagnitude and m_bNegative, and the window's text is formatted from them.
// Text sent by WM_SETTEXT arrives in OnCellSetText, which parses it when m_bParseOnSetText is set.
// Find and replace use the editor's text for the active cell and display text composed from the
// style for other cells.
BOOL CurrencyCellKeyHeld(int key) {
    return (::GetKeyState(key) & 0x8000) != 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CGXCurrencyEdit, CGXBCurrencyEdit)
ON_WM_GETDLGCODE()
ON_WM_ERASEBKGND()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KEYUP()
ON_WM_SYSKEYDOWN()
ON_WM_SYSCHAR()
ON_WM_SYSKEYUP()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_SETTEXT, OnCellSetText)
ON_MESSAGE(GXBCALC_RESULT, OnCellCalculatorResult)
END_MESSAGE_MAP()

// ---- Keys the grid hands on while the cell is not edited

void CGXCurrencyEdit::ToggleStoredSign() {
    double magnitude = 0.0;
    BOOL negative = FALSE;
    // The stored value is written with a point, but ParseValue reads the cell's own format. With a
    // comma as separator, "12.5" becomes "12,5" before parsing, and the amount 12.5 then comes out
    // negative. A value that does not parse leaves the amount and the text as they were.
    CString stored = m_bBound ? m_pGrid->GetValueRowCol(m_nRow, m_nCol) : CString();
    const int point = stored.Find(u'.');
    if (point >= 0 && GetFormatRef().m_cDecimalSeparator) {
        stored.SetAt(point, GetFormatRef().m_cDecimalSeparator);
    }
    if (!GetFormatRef().ParseValue(stored, &magnitude, &negative)) {
        return;
    }
    m_dMagnitude = magnitude;
    m_bNegative = !negative;
    CString text;
    GetFormatRef().FormatValue(m_dMagnitude, &text, m_bNegative);
    SetTextNoParse(text);
}

BOOL CGXCurrencyEdit::KeyDown(UINT key, UINT repeat, UINT flags) {
    // TRUE means the key is used up here, FALSE leaves it to the caller. Combinations with Ctrl
    // are left alone altogether.
    if (!GetSafeHwnd() || CurrencyCellKeyHeld(VK_CONTROL)) {
        return FALSE;
    }
    if (key == VK_SPACE) {
        // In a read-only cell the space bar changes nothing but still counts as handled.
        if (!CGXStatic::IsReadOnly()) {
            ToggleStoredSign();
            // The sign shows at once: the cell is edited with it.
            if (m_bModified && !m_bActive && AskStartEdit()) {
                SetActive(TRUE);
                RedrawCell();
            }
        }
        return TRUE;
    }
    if (key == VK_END || key == VK_HOME) {
        if (!AskStartEdit()) {
            return TRUE;
        }
        // An unbound control has no valid m_nRow and m_nCol for the scrolling below, so it is
        // first bound to the grid's current cell.
        if (!m_bBound) {
            ROWCOL row = 0;
            ROWCOL col = 0;
            if (!m_pGrid->GetCurrentCell(row, col)) {
                return FALSE;
            }
            InitCell(row, col);
        }
        SetActive(TRUE);
        // The cell is redrawn here only when ScrollCellInView reports FALSE.
        if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
            RedrawCell();
        }
        return TRUE;
    }
    (void)repeat;
    (void)flags;
    return FALSE;
}

BOOL CGXCurrencyEdit::CharTyped(UINT character, UINT repeat, UINT flags) {
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    // Control characters and DEL do not open an edit, and an active cell gets its characters
    // through OnChar instead.
    if (character < 32 || character == 127 || m_bActive) {
        return FALSE;
    }
    if (CGXStatic::IsReadOnly() || !AskStartEdit()) {
        return FALSE;
    }
    SetActive(TRUE);
    // The character that opens the edit must also be typed into it. It is posted after SetActive,
    // since OnChar drops characters while m_bActive is FALSE, and it is handled only after this
    // method has returned. The low word carries the repeat count and the high word the flags, as
    // in the original message.
    PostMessage(WM_CHAR, character, MAKELPARAM(repeat, flags));
    RedrawCell();
    return FALSE;
}

BOOL CGXCurrencyEdit::SysKeyDown(UINT key, UINT, UINT) {
    if (!GetSafeHwnd()) {
        return FALSE;
    }
    // These keys arrive with Alt held: Alt+Up gives the editor the focus, Alt+Down starts an edit
    // and opens the calculator if the cell has the button.
    if (key == VK_UP) {
        SetFocus();
    } else if (key == VK_DOWN && AskStartEdit()) {
        SetActive(TRUE);
        if (!m_bBound) {
            ROWCOL row = 0;
            ROWCOL col = 0;
            if (!m_pGrid->GetCurrentCell(row, col)) {
                return FALSE;
            }
            InitCell(row, col);
            // The first SetActive came before the control was bound, so it is repeated for the
            // cell just bound.
            SetActive(TRUE);
        }
        // Draw is where the button is chosen from the cell's attributes, so the redraw is
        // requested ahead of the HasButton test.
        RedrawCell();
        m_pGrid->RedrawRowCol(m_nRow, m_nCol, m_nRow, m_nCol, 2, TRUE);
        if (HasButton()) {
            ShowCalculator();
        }
    }
    return FALSE;
}

// ---- Clicks

BOOL CGXCurrencyEdit::LButtonUp(UINT flags, POINT point, UINT hitState) {
    if (GetSafeHwnd() && m_bBound) {
        const CGXStyle& style = GetCachedStyle();
        const BOOL hasValue = m_bModified || (style.GetIncludeValue() && *style.GetValueRef());
        const CGXGridParam* param = m_pGrid->GetParam();
        const WORD options = param ? param->m_wActivateCell : 0;
        // Bit 0x1 starts an edit on a click only in a cell with a value, while either bit of 0x6
        // does so in an empty one too. With options 0x1, a click on an empty cell therefore starts
        // no edit.
        if ((hasValue && (options & 0x1)) || (options & 0x6)) {
            const BOOL wasActive = m_bActive;
            if (wasActive || AskStartEdit()) {
                if (!wasActive) {
                    SetActive(TRUE);
                    // The redraw precedes the conversion of the click below, because Draw moves
                    // the window and ScreenToClient depends on where it stands.
                    RedrawCell();
                }
                if (hasValue) {
                    // The point is relative to the grid window. It goes through screen coordinates
                    // into the editor's own, and the caret lands at the character found there.
                    CPoint at(point);
                    if (CWnd* grid = GetGridWnd()) {
                        grid->ClientToScreen(&at);
                    }
                    ScreenToClient(&at);
                    const int k = CharFromPoint(at);
                    SetSel(k, k);
                } else {
                    // From 0 to -1 selects the whole text, as in a standard edit control.
                    SetSel(0, -1);
                }
            }
        }
        // Draw is what passes the focus from the grid to the editor, so an active cell without it
        // is drawn again.
        if (m_bActive && ::GetFocus() != m_hWnd) {
            RedrawCell();
        }
    }
    CGXStatic::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXCurrencyEdit::LButtonDblClk(UINT flags, POINT point) {
    const CGXGridParam* param = m_pGrid->GetParam();
    if (GetSafeHwnd() && m_bBound && !m_bActive && param && (param->m_wActivateCell & 0x8) && AskStartEdit()) {
        SetActive(TRUE);
        RedrawCell();
    }
    CGXStatic::LButtonDblClk(flags, point);
    return TRUE;
}

// ---- The editor's messages while the cell is edited

UINT CGXCurrencyEdit::OnGetDlgCode() {
    // Inside a dialog, Tab and the arrows would otherwise be taken for moving between controls and
    // never reach OnKeyDown.
    return CGXBCurrencyEdit::OnGetDlgCode() | DLGC_WANTTAB | DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void CGXCurrencyEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_bBound) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    }
    if (CurrencyCellKeyHeld(VK_CONTROL)) {
        CGXBCurrencyEdit::OnKeyDown(key, repeat, flags);
        return;
    }
    const int length = GetText().GetLength();
    // Keys that would leave the editor's text go to the grid, the others to the base editor. The
    // cases that do the whole job themselves return at once and reach neither.
    BOOL toGrid = FALSE;
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_UP:
    case VK_DOWN:
        toGrid = TRUE;
        break;
    case VK_LEFT:
        // The arrows leave the cell only at the ends of the text. In "12", Right at caret 1 moves
        // inside the editor, and at caret 2 it goes to the grid.
        toGrid = m_nCaret == 0;
        break;
    case VK_RIGHT:
        toGrid = m_nCaret >= length;
        break;
    case VK_SPACE:
        if (!CGXStatic::IsReadOnly()) {
            double magnitude = 0.0;
            BOOL negative = FALSE;
            // Unlike ToggleStoredSign, this turns the sign of the text now in the editor, which
            // may not be stored yet. Text that does not parse is left alone.
            if (GetFormatRef().ParseValue(GetText(), &magnitude, &negative)) {
                m_dMagnitude = magnitude;
                m_bNegative = !negative;
                CString text;
                GetFormatRef().FormatValue(m_dMagnitude, &text, m_bNegative);
                SetTextNoParse(text);
            }
        }
        return;
    case VK_INSERT:
        if (CurrencyCellKeyHeld(VK_SHIFT)) {
            CGXStatic::Paste();
            return;
        }
        break;
    case VK_DELETE:
        if (!CurrencyCellKeyHeld(VK_SHIFT)) {
            m_bModified = TRUE;
            DeleteChar();
            return;
        }
        break;
    default:
        toGrid = key >= VK_F1 && key <= VK_F24;
        break;
    }
    if (toGrid) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
    } else {
        CGXBCurrencyEdit::OnKeyDown(key, repeat, flags);
    }
}

void CGXCurrencyEdit::OnChar(UINT character, UINT repeat, UINT flags) {
    // Backspace's character (8) stops here, reaching neither the base editor nor the grid.
    if (!m_bBound || !m_bActive || character == 8) {
        return;
    }
    const CGXStyle& style = GetCachedStyle();
    if (style.GetIncludeReadOnly() && style.GetReadOnly()) {
        return;
    }
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    if (CurrencyCellKeyHeld(VK_CONTROL)) {
        // With Ctrl held, the letters arrive as control codes: 3 is Ctrl+C, 24 is Ctrl+X and 22,
        // below, is Ctrl+V.
        if (character == 3 || character == 24) {
            if (::OpenClipboard(m_hWnd)) {
                ::EmptyClipboard();
                ::CloseClipboard();
            }
            character == 3 ? CGXStatic::Copy() : CGXStatic::Cut();
            return;
        }
        if (character == 22) {
            CGXStatic::Paste();
            return;
        }
        // Ctrl+Z's key has posted the editor's own undo of the typing: the grid's undo as well would cancel
        // the edit under it, and the editor's undo would then bring the typing back unseen.
        if (character == 0x1A && CanUndoEdit()) {
            return;
        }
    } else if (character == u'\r' || character == u'\n') {
        return;
    }
    CGXBCurrencyEdit::OnChar(character, repeat, flags);
    // The grid is told after the base editor has handled the character, so it meets the editor in
    // its new state.
    m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
}

void CGXCurrencyEdit::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    // The grid has the first say on a released key; default handling runs only if it declines. The
    // system key handlers below follow the same order.
    if (!m_pGrid->ProcessKeys(this, WM_KEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXCurrencyEdit::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, key, repeat, flags)) {
        CGXBCurrencyEdit::OnSysKeyDown(key, repeat, flags);
    }
}

void CGXCurrencyEdit::OnSysChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSCHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXCurrencyEdit::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXCurrencyEdit::OnKillFocus(CWnd* newWnd) {
    CGXBCurrencyEdit::OnKillFocus(newWnd);
    ForwardKillFocus(newWnd);
}

void CGXCurrencyEdit::OnLButtonDown(UINT flags, CPoint point) {
    // The selection must be read before the base handler runs, since the click itself may change
    // it.
    const int anchor = GetSelAnchor();
    const int end = GetSelEnd();
    int low = 0;
    int high = 0;
    const BOOL selected = GetSelBounds(low, high);
    CGXBCurrencyEdit::OnLButtonDown(flags, point);
    const int caret = GetCaret();
    // Both ends count as inside. With characters 2 to 5 selected, a click that puts the caret at
    // 2, 3 or 5 goes on to the grid, and one at 7 stays an ordinary click.
    if (!selected || caret < low || caret > high) {
        return;
    }
    // The click may start a drag of the selected text: the grid gets the selection as it was.
    SetSel(anchor, end);
    m_pGrid->OnEditSelectionClick(m_nRow, m_nCol);
    // The call to the grid may have ended the edit or moved the current cell, so the state is
    // checked again before the caret is touched.
    if (m_bBound && IsActive() && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        // Nothing was dragged away: the click places the caret as any other.
        SetSel(-1, 0);
        PlaceCaret(caret, FALSE);
    }
}

LRESULT CGXCurrencyEdit::OnCellSetText(WPARAM wParam, LPARAM lParam) {
    // With m_bParseOnSetText set, the text must be a valid amount and is shown again in the cell's
    // format. Otherwise it is taken as it stands. A text that fails to parse returns FALSE and
    // changes neither the amount nor the window.
    if (m_bParseOnSetText) {
        double magnitude = 0.0;
        BOOL negative = FALSE;
        if (!GetFormatRef().ParseValue(reinterpret_cast<LPCTSTR>(lParam), &magnitude, &negative)) {
            return FALSE;
        }
        // The sign is compared apart from the magnitude, so 5 and -5 differ. Both flags are
        // reduced to true or false first, as a BOOL may hold any nonzero value.
        const BOOL changed = magnitude != m_dMagnitude || (negative != FALSE) != (m_bNegative != FALSE);
        if (changed) {
            // The undo state has to be saved before the two fields are overwritten.
            SaveUndoState(nullptr, -1);
        }
        m_dMagnitude = magnitude;
        m_bNegative = negative != FALSE;
        CString text;
        GetFormatRef().FormatValue(m_dMagnitude, &text, m_bNegative);
        SetTextNoParse(text);
        return TRUE;
    }
    // Text set during Draw, or equal to what is already there, does not mark the cell modified.
    if (!m_bInSetup && GetText().Compare(reinterpret_cast<LPCTSTR>(lParam)) != 0) {
        m_bModified = TRUE;
        ReportModified();
    }
    const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
    InvalidateEdit();
    return result;
}

LRESULT CGXCurrencyEdit::OnCellCalculatorResult(WPARAM, LPARAM lParam) {
    if (CGXStatic::IsReadOnly()) {
        return TRUE;
    }
    const CString text = CalculatorTextToEdit(reinterpret_cast<LPCTSTR>(lParam));
    // Sending WM_SETTEXT takes the result through OnCellSetText, under the same rules as other
    // text.
    return SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
}

// ---- Find and replace

BOOL CGXCurrencyEdit::GetSelectedText(CString& text) {
    if (m_bActive && GetSafeHwnd()) {
        // TRUE is returned only for a real selection; otherwise the caller gets the whole text
        // together with FALSE.
        if (HasSelection()) {
            GetSelText(text);
            return TRUE;
        }
        text = GetText();
        return FALSE;
    }
    GetEditText(text);
    return FALSE;
}

void CGXCurrencyEdit::ReplaceSelection(const CString& text) {
    if (!m_bActive || !GetSafeHwnd()) {
        CGXStatic::ReplaceSelection(text);
        return;
    }
    CString next;
    ReplaceSelText(text, next);
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(next)));
    m_bModified = TRUE;
    ReportModified();
}

BOOL CGXCurrencyEdit::FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromCurrent,
                               BOOL select) {
    CString find = info.m_strFind;
    if (find.IsEmpty() || !GetSafeHwnd()) {
        return FALSE;
    }
    if (IsBoundTo(row, col) && m_bActive) {
        const CString& symbol = GetFormatRef().m_strCurrencySymbol;
        // A leading currency symbol is cut from the search text before the editor is searched:
        // with the symbol "$", "$12" is looked up as "12". A search for the symbol alone becomes
        // empty and finds nothing here.
        if (!symbol.IsEmpty() && find.Left(symbol.GetLength()) == symbol) {
            find = find.Mid(symbol.GetLength());
        }
        CString text = GetText();
        if (!info.m_bCase) {
            text.MakeUpper();
            find.MakeUpper();
        }
        int low = 0;
        int high = 0;
        int from = 0;
        const BOOL whole = m_nSelAnchor == 0 && m_nSelEnd == -1;
        if (GetSelBounds(low, high) && !whole) {
            // Searching on from the last hit must not find it again. With 3 to 5 selected, the
            // search starts at 4, or at 3 if the current hit may count. A selection of the whole
            // text starts at 0.
            from = fromCurrent ? low : low + 1;
        }
        const int at = find.IsEmpty() ? -1 : text.Find(find, from);
        if (at < 0) {
            return FALSE;
        }
        if (select) {
            SetSel(at, at + find.GetLength());
        }
        return TRUE;
    }
    // A cell not being edited is searched in the text it would display, built from a temporary
    // style that must go back to the grid.
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, *style, TRUE);
    CString text;
    ValueToDisplayText(text, row, col, nullptr, *style);
    m_pGrid->RecycleStyle(style);
    if (!info.m_bCase) {
        text.MakeUpper();
        find.MakeUpper();
    }
    const int at = text.Find(find);
    if (at < 0) {
        return FALSE;
    }
    if (select) {
        m_pGrid->ScrollCellInView(row, col, 2);
        m_pGrid->SetCurrentCell(row, col, 0x24);
        // Making the cell current may not have bound this control to it, so the selection is set
        // only after checking.
        if (IsBoundTo(row, col)) {
            SetActive(TRUE);
            SetSel(at, at + find.GetLength());
            RedrawCell();
        }
    }
    return TRUE;
}

BOOL CGXCurrencyEdit::ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) {
    const CString& find = info.m_strFind;
    // An empty search text would match everywhere and never end.
    if (find.IsEmpty()) {
        return FALSE;
    }
    const BOOL active = IsBoundTo(row, col) && m_bActive && GetSafeHwnd();
    CGXStyle* style = nullptr;
    CString text;
    int start = 0;
    Format format(FALSE);
    if (active) {
        text = GetText();
        int low = 0;
        int high = 0;
        if (GetSelBounds(low, high) && !(m_nSelAnchor == 0 && m_nSelEnd == -1)) {
            // In the active cell, replacing begins at the selection, and the text before it is
            // kept as it is.
            start = low;
        }
        GetFormat(format);
    } else {
        style = m_pGrid->CreateStyle();
        m_pGrid->ComposeStyleRowCol(row, col, *style, TRUE);
        ValueToDisplayText(text, row, col, nullptr, *style);
        if (text.IsEmpty()) {
            text = u"0";
        }
        FormatFromStyle(*style, format);
        m_pGrid->RecycleStyle(style);
    }
    CString replacement = info.m_strReplace;
    if (find.Find(format.m_cDecimalSeparator) >= 0 && replacement.Find(format.m_cDecimalSeparator) < 0) {
        replacement += u'.';
    }
    // Matching uses these copies, which may be in upper case, while the result is cut from the
    // untouched text at the same positions.
    CString searched = text;
    CString key = find;
    if (!info.m_bCase) {
        searched.MakeUpper();
        key.MakeUpper();
    }
    CString result = text.Left(start);
    BOOL replaced = FALSE;
    int at = start;
    for (int hit = searched.Find(key, at); hit >= 0; hit = searched.Find(key, at)) {
        result += text.Mid(at, hit - at) + replacement;
        // Going on behind the hit keeps the replacement itself from being searched. Replacing "12"
        // by "3" in "1212" hits at 0 and 2 and gives "33".
        at = hit + key.GetLength();
        replaced = TRUE;
    }
    result += text.Mid(at);
    if (!replaced) {
        return FALSE;
    }
    double magnitude = 0.0;
    BOOL negative = FALSE;
    // If the replaced text is no longer an amount, the cell keeps its old value and the caller
    // gets FALSE.
    if (!format.ParseValue(result, &magnitude, &negative)) {
        return FALSE;
    }
    CString shown;
    format.FormatValue(magnitude, &shown, negative);
    return m_pGrid->SetValueRange(CGXRange(row, col, row, col), shown, 2);
}
