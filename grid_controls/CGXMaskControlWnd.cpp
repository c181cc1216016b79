// The masked edit cell's window: where it lies over the cell, its style (re-created when the alignment must
// change), and its messages: the keys that move between and delete input positions, the characters the
// mask lets in, and the keys left to the grid.
#include "grid_controls/CGXMaskControl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "platform/base/MessageBoxConstants.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageBox.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// One line scrolling sideways, the selection kept when the focus goes.
constexpr DWORD kMaskWindowStyle =
    WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOHSCROLL | ES_NOHIDESEL;

} // namespace

// Messages that would change the text are worked out on the engine in m_pMask first, and the
// window is then refilled from it through UpdateWindowText. A handler calls Default() only where
// the edit window may act by itself. Letting the window insert or delete text alone would leave
// the engine holding something else than what is shown.
BEGIN_MESSAGE_MAP(CGXMaskControl, CEdit)
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_SYSKEYUP()
ON_WM_SYSCHAR()
ON_WM_ERASEBKGND()
ON_WM_SHOWWINDOW()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

BOOL CGXMaskControl::IsKeyHeld(int key) {
    // The high bit of the state is set while the key is down; the low bit holds the toggle state
    // and is masked out.
    return (::GetKeyState(key) & 0x8000) != 0;
}

// Makes the engines on the first call only, so that a later call from UpdateEditStyle gives the
// control a new window while the masked content stays in the engines. A zero style selects the
// hidden default and a null rect an empty one. Without a grid window nothing is created and the
// result is FALSE.
BOOL CGXMaskControl::CreateControl(DWORD style, const RECT* rect) {
    if (!m_pMask || !m_pDisplayMask) {
        CreateMaskEngines(RUNTIME_CLASS(CGXMaskData));
    }
    CWnd* grid = GetGridWnd();
    if (!grid || !grid->GetSafeHwnd()) {
        return FALSE;
    }
    // Made hidden; the first drawing of the active cell shows it.
    const DWORD windowStyle = style ? style : kMaskWindowStyle & ~static_cast<DWORD>(WS_VISIBLE);
    const CRect where = rect ? CRect(*rect) : CRect();
    if (!CWnd::Create(u"GXEDIT", u"", windowStyle, where, grid, m_nID)) {
        return FALSE;
    }
    // CalcEditStyle's result includes WS_VISIBLE, so the remembered style must have it too;
    // otherwise the first comparison in UpdateEditStyle would differ and re-create a window that
    // is already right.
    m_dwLastStyle = windowStyle | WS_VISIBLE;
    return TRUE;
}

// ---- Text, selection and the grid

void CGXMaskControl::UpdateWindowText(LPCTSTR text) {
    // A null text means that the engine has been changed already and only the window is to follow.
    // A given text goes through the mask first, and the window shows what the engine then holds,
    // not the text as passed.
    if (text) {
        m_pMask->SetDisplayString(text, -1, FALSE);
    }
    CString shown;
    m_pMask->GetDisplayString(shown);
    SetWindowText(shown);
    SetModified(TRUE);
}

// Turns the window's selection, counted in characters, into engine positions, the smaller offset
// first. Callers treat end as exclusive, and start == end as a bare caret.
void CGXMaskControl::GetSelPositions(int& start, int& end) {
    int first = 0;
    int last = 0;
    GetSel(first, last);
    start = m_pMask->DisplayToPos(std::min(first, last));
    end = m_pMask->DisplayToPos(std::max(first, last));
}

// Negative values go to the edit window unconverted, because there they have a meaning of their
// own: a start of -1 drops the selection and an end of -1 reaches to the end of the text. SetSel
// is told not to scroll, so noScroll alone decides whether the caret is brought into view.
void CGXMaskControl::SetSelPositions(int start, int end, BOOL noScroll) {
    SetSel(start < 0 ? start : m_pMask->PosToDisplay(start), end < 0 ? end : m_pMask->PosToDisplay(end),
           TRUE);
    if (!noScroll) {
        SendMessage(EM_SCROLLCARET);
    }
}

// A multiline edit window sends no EN_CHANGE for text set with SetWindowText, which is how
// UpdateWindowText fills it. The parent is therefore told by hand after each edit, with the
// control's ID in the low word and the code in the high word.
void CGXMaskControl::NotifyChange() {
    CWnd* parent = GetParent();
    if (parent) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_nID, EN_CHANGE), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

// Measures the window's text with the cell's own font on the grid's device context, so x and y are
// compared with the cell's inner rectangle and not with the edit window's client area. The result
// is -1 when the control is not bound or has no grid window.
int CGXMaskControl::HitTestChar(int x, int y) {
    CWnd* grid = GetGridWnd();
    if (!m_bBound || !grid) {
        return -1;
    }
    const CGXStyle& style = GetCachedStyle();
    const CRect inner = GetInnerRect(m_nRow, m_nCol, nullptr, &style);
    CString text;
    GetWindowText(text);
    CClientDC dc(grid);
    CFont* oldFont = SelectCellFont(&dc, style, nullptr);
    const UINT alignment = CGXDrawingAndFormatting::CellTextFormat(style) & (DT_CENTER | DT_RIGHT);
    const int index =
        GetDrawingAndFormatting()->HitTestText(&dc, text, -1, inner.left, inner.top, inner.right,
                                               inner.bottom, alignment | DT_SINGLELINE | DT_NOPREFIX, x, y);
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
    return index;
}

// The grid's answer is dropped: callers treat the key as dealt with whether or not the grid used
// it.
void CGXMaskControl::KeyToGrid(UINT key, UINT repeat, UINT flags) {
    m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
}

// ---- Style, place and drawing

DWORD CGXMaskControl::CalcEditStyle(CRect& rect, int& lineHeight) {
    // Works out the style the window ought to have for its present text, and in rect the
    // formatting rectangle to use if the style stays. Only the alignment bits can vary;
    // UpdateEditStyle compares the result with the style last used.
    GetClientRect(&rect);
    CString text;
    GetWindowText(text);
    CClientDC dc(this);
    CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    TEXTMETRICW metrics{};
    dc.GetTextMetrics(&metrics);
    m_nMaxCharWidth = metrics.tmMaxCharWidth;
    lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    const CSize extent = dc.GetTextExtent(text);
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
    DWORD alignment = m_bNoAlignment ? 0 : m_dwAlignment;
    // Text wider than the window scrolls from its start, whatever the cell's alignment.
    if (extent.cx > rect.Width() - m_nMaxCharWidth) {
        // With a client width of 100 and a widest character of 12, a text 88 wide keeps its
        // alignment and one 89 wide loses it, so the change comes before the text quite fills the
        // window.
        alignment = 0;
    }
    // The edit window must have room for a whole line to draw it. With a font height of 16 and no
    // external leading the rectangle reaches at least 17 below its top, one more than the height
    // PlaceWindowRect allows the window.
    rect.bottom = std::max<LONG>(rect.bottom, rect.top + lineHeight + 1);
    return kMaskWindowStyle | alignment;
}

// Swaps the window for a new one when the needed style differs from the last one, carrying over
// text, selection, modified flag, read-only state and focus; otherwise it only sets the formatting
// rectangle. m_bUpdating stops recursion, since creating a visible window and focusing it bring
// back OnShowWindow and OnSetFocus, which both call this method.
void CGXMaskControl::UpdateEditStyle() {
    if (m_bUpdating || !GetSafeHwnd()) {
        return;
    }
    m_bUpdating = TRUE;
    CRect format;
    int lineHeight = 0;
    const DWORD style = CalcEditStyle(format, lineHeight);
    if (style != m_dwLastStyle) {
        // All state is read before DestroyWindow, after which the old window can no longer be
        // asked.
        const BOOL modified = IsModified();
        const BOOL readOnly = (GetStyle() & ES_READONLY) != 0;
        const BOOL focused = ::GetFocus() == m_hWnd;
        CRect where;
        GetWindowRect(&where);
        // GetWindowRect gives screen coordinates, but a child window is created in its parent's
        // client coordinates.
        GetGridWnd()->ScreenToClient(&where);
        CString text;
        GetWindowText(text);
        int start = 0;
        int end = 0;
        GetSel(start, end);
        // The flag covers the whole swap, because destroying a focused window moves the focus away
        // and SetFocus below brings it back.
        m_pGrid->SetFocusChangeInProgress(TRUE);
        ::HideCaret(m_hWnd);
        MoveWindow(0, 0, 0, 0, FALSE);
        DestroyWindow();
        CreateControl(style, &where);
        if (m_font.m_hObject) {
            SetFont(&m_font, TRUE);
        }
        // The text goes in before the selection and the modified flag, since filling the window
        // resets the selection that SetSel then restores.
        SetWindowText(text);
        SetSel(start, end);
        SetModify(modified);
        SetReadOnly(readOnly);
        if (focused) {
            SetFocus();
        }
        m_pGrid->SetFocusChangeInProgress(FALSE);
    } else {
        SetRectNP(&format);
    }
    SendMessage(EM_SCROLLCARET);
    m_bUpdating = FALSE;
}

void CGXMaskControl::Hide() {
    if (!GetSafeHwnd() || !IsWindowVisible()) {
        return;
    }
    m_pGrid->SetFocusChangeInProgress(TRUE);
    // Keys must not go on reaching a hidden window.
    if (::GetFocus() == m_hWnd && GetGridWnd()) {
        GetGridWnd()->SetFocus();
    }
    ::HideCaret(m_hWnd);
    // The rectangle is emptied as well as hidden, so whoever shows the window again has to place
    // it first, as Draw does.
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
}

// Scales a copy of the style's font by the grid's zoom in percent: size 10 at zoom 150 becomes 15.
// Rotation is set to zero, so that a cell with slanted text is still edited on a level line.
// m_font must be empty on entry, which Draw ensures by detaching the old font.
void CGXMaskControl::CreateCellFont(const CGXStyle& style) {
    CGXFont zoomed(style.GetFont());
    zoomed.SetSize(zoomed.GetSize() * m_pGrid->GetZoom() * 0.01);
    LOGFONTW logFont = zoomed.GetLogFont();
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    m_font.CreateFontIndirect(&logFont);
}

// Gives the window's rectangle in the grid's coordinates, one text line high at most. It measures
// with m_font, so CreateCellFont has to run first.
CRect CGXMaskControl::PlaceWindowRect(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col,
                                      const CGXStyle& style) {
    CFont* oldFont = dc->SelectObject(&m_font);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    m_nLineHeight = metrics.tmHeight + metrics.tmExternalLeading + 1;
    m_nMaxCharWidth = metrics.tmMaxCharWidth;
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    CRect r = GetInnerRect(row, col, &rect, &style);
    // A cell scrolled in part under the frozen rows or columns: the window keeps to the part that shows.
    const BOOL underRows = row > m_pGrid->GetFrozenRows() && row < m_pGrid->GetTopRow();
    const BOOL underCols = col > m_pGrid->GetFrozenCols() && col < m_pGrid->GetLeftCol();
    if (underRows || underCols) {
        const CRect shown = GetInnerRect(row, col, nullptr, &style);
        // Only the top and left edges move to the visible part; the bottom and right stay those of
        // the whole cell.
        r.top = underRows ? std::max(r.top, shown.top) : r.top;
        r.left = underCols ? std::max(r.left, shown.left) : r.left;
    }
    if (!style.GetWrapText() && style.GetIncludeVerticalAlignment()) {
        if (style.GetVerticalAlignment() == kTextVCenter) {
            // In an area 40 high with a line height of 17 the top moves down by (40 - 17) / 2 =
            // 11. An area lower than one line gives a negative difference, and the maximum then
            // leaves the top in place.
            r.top += std::max<LONG>(0, (r.Height() - m_nLineHeight) / 2);
        } else if (style.GetVerticalAlignment() == kTextBottom && r.bottom - m_nLineHeight > r.top) {
            r.top = r.bottom - m_nLineHeight;
        }
    }
    // m_nLineHeight is one more than the font's line, so a value of 17 makes a window 16 high. A
    // lower cell keeps its own bottom.
    r.bottom = std::min<LONG>(r.bottom, r.top + m_nLineHeight - 1);
    if (style.GetIncludeHorizontalAlignment() && style.GetHorizontalAlignment() == kTextRight) {
        r.right += 1;
    }
    // Moving the top or left edge above can take it past the opposite one; the rectangle then
    // becomes empty and never inverted.
    r.bottom = std::max(r.bottom, r.top);
    r.right = std::max(r.right, r.left);
    return r;
}

// Only the bound, active cell is drawn with the window, and not while printing; any other cell is
// drawn as static text. For the active cell the window is hidden, given its font, place, alignment
// and read-only state, and shown last, so it does not appear half set up.
void CGXMaskControl::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                          const CGXStyle* standardStyle) {
    if (!IsBoundTo(row, col) || !m_bActive || m_pGrid->IsPrinting() || !GetSafeHwnd()) {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    const CGXStyle& cached = GetCachedStyle();
    Hide();
    // The window lets go of the previous font only when it has the new one.
    CFont previousFont;
    previousFont.Attach(m_font.Detach());
    CreateCellFont(cached);
    DrawBackground(dc, rect, cached, TRUE);
    const CRect r = PlaceWindowRect(dc, rect, row, col, cached);
    SetFont(&m_font, TRUE);
    MoveWindow(&r, FALSE);
    const UINT horizontal = cached.GetIncludeHorizontalAlignment() ? cached.GetHorizontalAlignment() : 0;
    // Must be set before the window is focused or shown, because both lead to UpdateEditStyle,
    // which reads it to decide whether to re-create the window.
    m_dwAlignment = horizontal == kTextCenter ? ES_CENTER : horizontal == kTextRight ? ES_RIGHT : 0;
    SetActive(TRUE);
    SetReadOnly(IsReadOnly());
    CWnd* grid = GetGridWnd();
    // Hide has passed the focus to the grid if this window had it, and here it comes back. If the
    // focus is in some other window it is left there.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
        m_pGrid->SetFocusChangeInProgress(TRUE);
        SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    ShowWindow(SW_SHOW);
    UpdateWindow();
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    ExcludeRectFromPaint(r);
}

// ---- Window messages

UINT CGXMaskControl::OnGetDlgCode() {
    // Added to the edit window's own answer, so that a dialog does not use Tab and the arrow keys
    // for moving between controls before HandleWindowKey sees them.
    return static_cast<UINT>(Default()) | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
}

// Without a selection the character at the nearest input position before the caret goes, and
// literals in between are stepped over. With positions 0-1 and 3-4 for input and a literal at 2, a
// caret at 3 finds 1, deletes from 1 up to 3 and ends at 1. DeleteRange takes the end before the
// start.
void CGXMaskControl::DeleteBack(int start, int end) {
    if (start == end) {
        const int previous = m_pMask->PrevInputPos(start);
        if (previous == -1) {
            return;
        }
        m_pMask->DeleteRange(start, previous);
        UpdateWindowText();
        SetSelPositions(previous, previous);
    } else {
        // A selection of literals alone holds nothing to delete: deleting it would pull the characters
        // after it forward and lose the first of them, which was never selected.
        const int first = m_pMask->NextInputPos(start - 1);
        // In the same mask a selection from 2 to 3 covers the literal only: the first input
        // position from 2 on is 3, which is not below the end.
        if (first == -1 || first >= end) {
            return;
        }
        m_pMask->DeleteRange(end, start);
        UpdateWindowText();
        SetSelPositions(first, first);
    }
    NotifyChange();
}

void CGXMaskControl::DeleteForward(int start, int end) {
    if (start != end) {
        if (IsKeyHeld(VK_SHIFT)) {
            if (::OpenClipboard(m_hWnd)) {
                ::EmptyClipboard();
                ::CloseClipboard();
            }
            Cut();
        } else {
            // Deleting is a replacement by an empty text. ReplaceSelection refreshes the window
            // and notifies the parent itself, hence the return below.
            ReplaceSelection(CString());
        }
        return;
    }
    // The search starts after the caret, so next marks where the deletion ends. With inputs at 0-1
    // and 3-4, a caret at 1 gives 3 and removes the character at 1 with the literal. At 4 there is
    // no further input position, so just that one position is removed. A next beyond the data
    // leaves nothing to delete.
    const int next = m_pMask->NextInputPos(start);
    if (next == -1) {
        m_pMask->DeleteRange(start + 1, start);
    } else if (start < next && next <= m_pMask->GetDataLength()) {
        m_pMask->DeleteRange(next, start);
    } else {
        return;
    }
    UpdateWindowText();
    SetSelPositions(start, start);
    NotifyChange();
}

// TRUE means the key is finished with, FALSE that OnKeyDown should hand it to the edit window.
BOOL CGXMaskControl::HandleWindowKey(UINT key, UINT repeat, UINT flags) {
    int start = 0;
    int end = 0;
    GetSelPositions(start, end);
    const BOOL shift = IsKeyHeld(VK_SHIFT);
    const BOOL selection = start != end;
    const int length = m_pMask->GetDataLength();
    switch (key) {
    case VK_BACK:
        if (IsReadOnly()) {
            return FALSE;
        }
        DeleteBack(start, end);
        return TRUE;
    case VK_DELETE:
        if (IsReadOnly()) {
            return FALSE;
        }
        DeleteForward(start, end);
        return TRUE;
    case VK_INSERT:
        if (IsReadOnly()) {
            return FALSE;
        }
        if (shift) {
            Paste();
            return TRUE;
        }
        m_bInsertMode = !m_bInsertMode;
        return FALSE;
    case VK_HOME:
        if (shift) {
            SetSelPositions(start, 0);
        } else {
            // Searching from -1 includes position 0, so the caret goes to the first input
            // position, past leading literals.
            SetSelPositions(m_pMask->NextInputPos(-1), m_pMask->NextInputPos(-1));
        }
        return TRUE;
    case VK_END:
        if (shift) {
            SetSelPositions(start, length);
        } else {
            SetSelPositions(m_pMask->GetEndPos(length), m_pMask->GetEndPos(length));
        }
        return TRUE;
    case VK_LEFT: {
        if (shift) {
            return FALSE;
        }
        if (!selection && start <= 0) {
            KeyToGrid(key, repeat, flags);
            return TRUE;
        }
        // PrevInputPos looks strictly before its argument. Adding 1 for a selection lets its own
        // start count, so the caret collapses there; without a selection the caret moves to the
        // input position before. If there is none it stays at start.
        const int previous = m_pMask->PrevInputPos(selection ? start + 1 : start);
        const int caret = previous == -1 ? start : previous;
        SetSelPositions(caret, caret);
        return TRUE;
    }
    case VK_RIGHT: {
        if (shift) {
            return FALSE;
        }
        if (!selection && start >= length) {
            KeyToGrid(key, repeat, flags);
            return TRUE;
        }
        // The mirror case: end - 1 lets the selection's end itself count, while a bare caret moves
        // on to the next input position.
        int caret = m_pMask->NextInputPos(selection ? end - 1 : start);
        caret = caret == -1 ? m_pMask->GetEndPos(length) : caret;
        SetSelPositions(caret, caret);
        return TRUE;
    }
    case VK_UP:
        // Up and Down stay in the window only while the caret has another line to go to; with a
        // single line both move on to the grid.
        if (LineFromChar(-1) > 0) {
            return FALSE;
        }
        KeyToGrid(key, repeat, flags);
        return TRUE;
    case VK_DOWN:
        if (LineFromChar(-1) + 1 < GetLineCount()) {
            return FALSE;
        }
        KeyToGrid(key, repeat, flags);
        return TRUE;
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
        KeyToGrid(key, repeat, flags);
        return TRUE;
    default:
        if (key >= VK_F1 && key <= VK_F24) {
            KeyToGrid(key, repeat, flags);
            return TRUE;
        }
        return FALSE;
    }
}

void CGXMaskControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (m_bBound) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    }
    // With Ctrl held the key skips the window's own handling. Ctrl+C, X and V still work, because
    // they arrive separately as characters in OnChar.
    if (IsKeyHeld(VK_CONTROL)) {
        KeyToGrid(key, repeat, flags);
        return;
    }
    if (!HandleWindowKey(key, repeat, flags)) {
        Default();
    }
}

void CGXMaskControl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (m_pGrid->ProcessKeys(this, WM_KEYUP, key, repeat, flags)) {
        return;
    }
    Default();
    // The text may have grown or shrunk past the width at which CalcEditStyle drops the alignment,
    // so the style is checked again once the key is up.
    UpdateEditStyle();
}

// System keys are offered to the grid first, and only those it does not take reach the window's
// default handling.
void CGXMaskControl::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, key, repeat, flags)) {
        Default();
    }
}

void CGXMaskControl::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXMaskControl::OnSysChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSCHAR, character, repeat, flags)) {
        Default();
    }
}

void CGXMaskControl::TypeChar(TCHAR character) {
    int start = 0;
    int end = 0;
    GetSelPositions(start, end);
    const int at = m_pMask->NextInputPos(start - 1);
    // Looks for the first input position at or after the start. With a selection it must lie
    // inside it; a selection of literals alone takes no character.
    if (at == -1 || (start != end && at >= end)) {
        ::MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    CString typed(character);
    if (!m_pMask->IsValidChar(at, typed)) {
        ReservedHook(CString(character));
        return;
    }
    int caret = -1;
    if (m_bInsertMode) {
        if (at < end) {
            m_pMask->DeleteRange(end, at);
        }
        if (!m_pMask->InsertChar(at, typed, caret)) {
            return;
        }
    } else {
        // Overwriting keeps the position at `at`, since the typed character replaces it, and
        // deletes just the rest of the selection. With 0 to 2 selected, position 1 goes, the
        // character lands at 0 and the caret at 1.
        if (at + 1 < end) {
            m_pMask->DeleteRange(end, at + 1);
        }
        m_pMask->SetDisplayString(typed, at, FALSE);
        // The caret may come to rest on a literal; the next character skips it, as the search
        // above starts from there.
        caret = at + 1;
    }
    UpdateWindowText();
    NotifyChange();
    SetSelPositions(caret, caret);
}

// Character 8 is dropped because HandleWindowKey has already done the Backspace on the key-down
// message; taking it here too would delete twice.
void CGXMaskControl::OnChar(UINT character, UINT repeat, UINT flags) {
    if (!m_bBound || !m_bActive || IsReadOnly() || (GetStyle() & ES_READONLY) || character == 8) {
        return;
    }
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    if (IsKeyHeld(VK_CONTROL)) {
        switch (character) {
        case 3:
        case 24:
            // Copy adds its value without emptying the clipboard, so older formats are cleared
            // here first. The clipboard is closed again at once because Copy opens it itself.
            if (::OpenClipboard(m_hWnd)) {
                ::EmptyClipboard();
                ::CloseClipboard();
            }
            if (character == 3) {
                Copy();
            } else {
                Cut();
            }
            return;
        case 22:
            Paste();
            return;
        default:
            Default();
            m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
            return;
        }
    }
    // Return has already gone to the grid as a key, and a multiline window would insert a line
    // break for it.
    if (character == u'\r' || character == u'\n') {
        return;
    }
    if (character < 32) {
        // Not into the window: the engine would no longer hold what it shows.
        m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
        return;
    }
    TypeChar(static_cast<TCHAR>(character));
}

BOOL CGXMaskControl::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_bBound) {
        // The cell's interior is painted over the white, which stays visible when the control is
        // unbound or the grid has no brush for it.
        if (CBrush* brush = m_pGrid->GetBrush(GetCachedStyle().GetInterior())) {
            dc->FillRect(&client, brush);
        }
    }
    return TRUE;
}

void CGXMaskControl::OnShowWindow(BOOL show, UINT) {
    if (show) {
        UpdateEditStyle();
    }
    Default();
}

void CGXMaskControl::OnSetFocus(CWnd*) {
    Default();
    UpdateEditStyle();
}

void CGXMaskControl::OnKillFocus(CWnd* newWnd) {
    Default();
    ForwardKillFocus(newWnd);
}

void CGXMaskControl::OnLButtonDown(UINT, CPoint) {
    // Dragging selected text has no handler in this grid: the click places the caret.
    Default();
}

void CGXMaskControl::OnLButtonUp(UINT, CPoint) {
    Default();
    int start = 0;
    int end = 0;
    GetSelPositions(start, end);
    if (start != end) {
        return;
    }
    // A click beyond the typed text lands just after it, one on a literal on the input position after it; a
    // click within the typed text stays where it is.
    const int typedEnd = m_pMask->GetEndPos(start);
    // With inputs at 0-1 and 3-4 and a typed end of 1, a click at 4 goes back to 1. A click on the
    // literal at 2 with a typed end of 2 goes on to 3.
    int caret = m_pMask->NextInputPos(typedEnd - 1);
    // When no input position follows the typed end, the last one before it is taken.
    caret = caret == -1 ? m_pMask->PrevInputPos(typedEnd) : caret;
    if (caret != -1 && caret != start && (caret < start || m_pMask->IsLiteral(start))) {
        SetSelPositions(caret, caret);
    }
}

// Left empty without Default(), so the edit window's standard menu does not open; its commands
// would change the window's text past the engine.
void CGXMaskControl::OnContextMenu(CWnd*, CPoint) {}
