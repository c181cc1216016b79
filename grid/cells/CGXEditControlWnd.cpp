// The edit cell's window: its style (re-created when the text needs another), and its messages: which keys
// it keeps and which go to the grid, the characters it lets in, focus and the input method.
#include "grid/cells/CGXEditControl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/display/WindowMessages.h"
#include "platform/framework/AfxWindowMessageMap.h"
#include "platform/framework/CDC.h"

#include <algorithm>

namespace {

// CalcEditStyle starts from these two sets for each style it works out, so UpdateEditWindow can
// compare the whole value with m_dwLastStyle.
constexpr DWORD kWindowStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
constexpr DWORD kEditStyle = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;

} // namespace

// Default(), called in many of these handlers, passes on the message as it arrived, so changing a
// handler's arguments does not change what the edit receives.
BEGIN_MESSAGE_MAP(CGXEditControl, CEdit)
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
ON_WM_MOUSEWHEEL()
ON_WM_CONTEXTMENU()
ON_MESSAGE(WM_IME_STARTCOMPOSITION, OnImeStartComposition)
ON_MESSAGE(WM_IME_ENDCOMPOSITION, OnImeEndComposition)
END_MESSAGE_MAP()

BOOL CGXEditControl::IsKeyHeld(int key) {
    // The high bit tells whether the key is down as of the message being handled; the low bit is
    // the toggle state and is masked off.
    return (::GetKeyState(key) & 0x8000) != 0;
}

// The edit scrolls first. If its first visible line has not moved, because the text fits or is at
// its end, the same wheel message goes to the grid, so the wheel does not stall over an edited
// cell. A delta of -120 travels as the word 65416 and reads back as -120.
BOOL CGXEditControl::OnMouseWheel(UINT flags, short delta, CPoint point) {
    const int first = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE));
    CEdit::OnMouseWheel(flags, delta, point);
    const BOOL scrolled = static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)) != first;
    CWnd* grid = GetGridWnd();
    if (!scrolled && grid && grid->GetSafeHwnd()) {
        grid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, static_cast<WORD>(delta)), MAKELPARAM(point.x, point.y));
    }
    return TRUE;
}

// A null rectangle creates the window empty, to be placed later. m_dwLastStyle changes only on
// success, so after a failure it still describes the previous window.
BOOL CGXEditControl::CreateEditWindow(DWORD style, const RECT* rect) {
    CWnd* grid = GetGridWnd();
    if (!grid) {
        return FALSE;
    }
    const CRect where = rect ? CRect(*rect) : CRect();
    if (!CWnd::Create(u"GXEDIT", u"", style, where, grid, m_nID)) {
        return FALSE;
    }
    // A hidden window is compared as the shown one it will become.
    m_dwLastStyle = style | WS_VISIBLE;
    return TRUE;
}

void CGXEditControl::SetAlignment(UINT alignmentBits) {
    // The low two bits count: 1 centres, 2 aligns right, 0 and 3 give 0, which is left.
    m_dwAlignment = (alignmentBits & 0x3) == 0x1 ? ES_CENTER : (alignmentBits & 0x3) == 0x2 ? ES_RIGHT : 0;
}

// Works out the style the present text and size call for, without applying it. On return rect
// holds the formatting rectangle; m_nLineHeight and m_nMaxCharWidth are refreshed on the way, and
// GetLastVisibleLine relies on the first of them.
DWORD CGXEditControl::CalcEditStyle(CRect& rect, int& lineHeight) {
    GetClientRect(&rect);
    CString text;
    GetWindowText(text);
    {
        CClientDC dc(this);
        CFont* oldFont = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
        TEXTMETRICW metrics{};
        dc.GetTextMetrics(&metrics);
        m_nLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
        m_nMaxCharWidth = metrics.tmMaxCharWidth;
        // Line breaks are not followed here: text of several lines is measured as one long line.
        const CSize extent = dc.GetTextExtent(text);
        if (oldFont) {
            dc.SelectObject(oldFont);
        }
        lineHeight = m_nLineHeight;
        DWORD edit = kEditStyle | (m_bAllowEnter ? ES_WANTRETURN : 0);
        DWORD alignment = m_pDerived ? 0 : m_dwAlignment;
        DWORD window = kWindowStyle;
        // Wrapping needs clearly more than one line's height. With a line of 15, a height of 20
        // leaves 15 and fails, while 21 leaves 16 and passes.
        const BOOL roomForLines = lineHeight < rect.Height() - lineHeight / 3;
        if (m_bWordWrap && (m_bScrollBar || roomForLines)) {
            window |= m_bScrollBar ? WS_VSCROLL : 0;
        } else {
            // A multiline edit wraps exactly when this bit is absent, so adding it is what turns
            // wrapping off.
            edit |= ES_AUTOHSCROLL;
            // Text wider than the window scrolls from its start, whatever the cell's alignment.
            if (extent.cx > rect.Width() - m_nMaxCharWidth) {
                alignment = 0;
            }
        }
        // Keeps the formatting rectangle at least one line and a pixel high, even in a cell lower
        // than its font.
        rect.bottom = std::max<LONG>(rect.bottom, rect.top + lineHeight + 1);
        return window | edit | alignment;
    }
}

// TRUE means the window was destroyed and created again, so a handle or device context taken
// before the call is stale. FALSE means the same window is still there, or that there was none to
// update.
BOOL CGXEditControl::UpdateEditWindow() {
    if (m_bRecreating || !GetSafeHwnd()) {
        return FALSE;
    }
    CRect format;
    int lineHeight = 0;
    const DWORD style = CalcEditStyle(format, lineHeight);
    // Same style: the existing window stays and gets just its new formatting rectangle, set
    // without a repaint.
    if (style == m_dwLastStyle) {
        SetRectNP(&format);
        KeepCaretLineVisible(format, lineHeight);
        return FALSE;
    }
    // Creating the window sends messages whose handlers, such as OnShowWindow, call this method
    // again; the flag makes those inner calls return at once.
    m_bRecreating = TRUE;
    // From here to GetSel, what dies with the window is read out. The rectangle is turned into
    // grid coordinates because a child window is placed in those of its parent, and it must be
    // read before the window is shrunk to nothing.
    const BOOL modified = IsModified();
    const BOOL readOnly = (GetStyle() & ES_READONLY) != 0;
    const BOOL focused = ::GetFocus() == m_hWnd;
    CRect where;
    GetWindowRect(&where);
    GetGridWnd()->ScreenToClient(&where);
    CString text;
    GetWindowText(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);

    ::HideCaret(m_hWnd);
    MoveWindow(0, 0, 0, 0, FALSE);
    // Stays set until the new window has the focus again, so the grid can tell the focus lost and
    // regained here from the user leaving the cell.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    DestroyWindow();
    CreateEditWindow(style, &where);
    SetRect(&format);
    if (m_font.m_hObject) {
        SetFont(&m_font, TRUE);
    }
    // Order matters: setting the text resets the selection and the modified flag, so both are put
    // back after it.
    SetWindowText(text);
    SetSel(start, end);
    SendMessage(EM_SCROLLCARET);
    SetModify(modified);
    SetReadOnly(readOnly);
    LimitText(m_nMaxLength);
    m_bRecreating = FALSE;
    KeepCaretLineVisible(format, lineHeight);
    // The guard is already off, so OnSetFocus runs UpdateEditWindow once more; it compares against
    // the style CreateEditWindow has just recorded.
    if (focused) {
        SetFocus();
    }
    m_pGrid->SetFocusChangeInProgress(FALSE);
    return TRUE;
}

int CGXEditControl::GetLastVisibleLine(const RECT* rect) {
    CRect format;
    if (rect) {
        format = *rect;
    } else {
        GetRect(&format);
    }
    const int lines = m_nLineHeight > 0 ? std::max(1, format.Height() / m_nLineHeight) : 1;
    return GetFirstVisibleLine() + lines - 1;
}

// A window made taller or shorter, or re-created, may leave the caret's line out of sight.
void CGXEditControl::KeepCaretLineVisible(const CRect& format, int lineHeight) {
    if (lineHeight <= 0) {
        SendMessage(EM_SCROLLCARET);
        return;
    }
    const int first = GetFirstVisibleLine();
    const int last = GetLastVisibleLine(&format);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    const int caretLine = LineFromChar(end);
    const int lines = caretLine > last ? caretLine - last : caretLine < first ? caretLine - first : 0;
    if (lines != 0) {
        ::HideCaret(m_hWnd);
        LineScroll(lines);
        SendMessage(EM_SCROLLCARET);
        UpdateWindow();
        ::ShowCaret(m_hWnd);
    } else {
        SendMessage(EM_SCROLLCARET);
    }
}

// Without these bits a dialog's keyboard handling would take Tab, Enter and the arrows before
// OnKeyDown could choose between edit and grid.
UINT CGXEditControl::OnGetDlgCode() {
    return static_cast<UINT>(Default()) | DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTARROWS;
}

// Tells whether the edit can still use the key; FALSE sends it to the grid. Arrows stay until the
// caret is at the edge: in "abc" with the caret at 3, Right leaves the cell. Left tests the
// selection's end and Right its start, so with all of "abc" selected both stay and merely collapse
// the selection.
BOOL CGXEditControl::KeepsKey(UINT key) {
    int start = 0;
    int end = 0;
    GetSel(start, end);
    switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT:
        return FALSE;
    case VK_RETURN:
        return (GetStyle() & ES_WANTRETURN) != 0;
    case VK_LEFT:
        return end > 0;
    case VK_UP:
        return LineFromChar(start) > 0;
    case VK_RIGHT:
        return start < GetWindowTextLength();
    case VK_DOWN:
        return LineFromChar(end) < GetLineCount() - 1;
    default:
        return key < VK_F1 || key > VK_F24;
    }
}

// The edit has first claim on a key, but just while active and without Ctrl; whatever it does not
// keep goes to ProcessKeys. The system-key handlers and OnKeyUp work the other way round and ask
// the grid first.
void CGXEditControl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    BOOL kept = FALSE;
    if (m_bActive) {
        m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
        if (!IsKeyHeld(VK_CONTROL) && KeepsKey(key)) {
            kept = TRUE;
            int start = 0;
            int end = 0;
            GetSel(start, end);
            if (key == VK_INSERT && IsKeyHeld(VK_SHIFT)) {
                CellControl().Paste();
            } else if (key == VK_DELETE && IsKeyHeld(VK_SHIFT) && start != end) {
                // Closed again before Cut runs, since a clipboard left open here could not be
                // opened by another window.
                if (::OpenClipboard(m_hWnd)) {
                    ::EmptyClipboard();
                    ::CloseClipboard();
                }
                CellControl().Cut();
            } else {
                Default();
            }
        }
    }
    if (!kept) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, key, repeat, flags);
    }
}

void CGXEditControl::OnKeyUp(UINT key, UINT repeat, UINT flags) {
    if (m_pGrid->ProcessKeys(this, WM_KEYUP, key, repeat, flags)) {
        return;
    }
    Default();
    // Typing may have made the text too wide for its alignment, and OnChar does not check that, so
    // the style is recomputed on release. The keys named here leave the text as it is.
    if (key != VK_SHIFT && key != VK_END && key != VK_HOME && key != VK_UP && key != VK_DOWN) {
        UpdateEditWindow();
    }
}

void CGXEditControl::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYDOWN, key, repeat, flags)) {
        Default();
    }
}

void CGXEditControl::OnSysKeyUp(UINT key, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSKEYUP, key, repeat, flags)) {
        Default();
    }
}

void CGXEditControl::OnSysChar(UINT character, UINT repeat, UINT flags) {
    if (!m_pGrid->ProcessKeys(this, WM_SYSCHAR, character, repeat, flags)) {
        Default();
    }
}

// FilterTypedChar has three outcomes. TRUE lets the edit handle the character itself and then
// tells the grid; FALSE with m_strPrepared filled has that text inserted here; FALSE with it empty
// drops the character.
void CGXEditControl::OnChar(UINT character, UINT repeat, UINT flags) {
    m_bFloatChanged = FALSE;
    if (FilterTypedChar(character, repeat, flags)) {
        Default();
        m_pGrid->ProcessKeys(this, WM_CHAR, character, repeat, flags);
    } else if (!m_strPrepared.IsEmpty()) {
        int start = 0;
        int end = 0;
        GetSel(start, end);
        start = std::min(start, end);
        // A copy, because FilterTypedChar may empty the member if it runs during the insertion.
        // The start was read beforehand, as replacing the selection loses it: with 2 to 5
        // selected, one typed character puts the caret at 3.
        const CString text = m_strPrepared;
        m_bInserting = TRUE;
        ReplaceSelection(text);
        m_bInserting = FALSE;
        if (m_bFloatChanged) {
            // The window moves with the floated text: scrolled back to its start while the grid repaints
            // it at its new place, then the caret goes after the insertion.
            SetSel(0, 0);
            SendMessage(EM_SCROLLCARET);
            if (CWnd* grid = GetGridWnd()) {
                grid->UpdateWindow();
            }
            SetSel(start + text.GetLength(), start + text.GetLength());
        } else {
            SetSel(start + text.GetLength(), start + text.GetLength());
            SendMessage(EM_SCROLLCARET);
        }
    }
    m_bFloatChanged = FALSE;
}

BOOL CGXEditControl::FilterTypedChar(UINT character, UINT repeat, UINT) {
    // Refusal empties m_strPrepared too, or OnChar would insert what an earlier character left
    // there. A repeat count of 0 is refused except for backspace (8) or where SM_PENWINDOWS is
    // set.
    if (!m_bBound || !m_bActive || IsReadOnly() || (GetStyle() & ES_READONLY) ||
        (character != 8 && repeat == 0 && !::GetSystemMetrics(SM_PENWINDOWS))) {
        m_strPrepared.Empty();
        return FALSE;
    }
    m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE);
    if (!m_bInserting) {
        m_strPrepared.Empty();
    }
    if (IsKeyHeld(VK_CONTROL)) {
        // With Ctrl held, letters arrive as their place in the alphabet: C is 3, V is 22, X is 24.
        // Each is carried out through CellControl() and then kept from the edit, which would
        // otherwise do it a second time.
        switch (character) {
        case 3:
        case 24:
            if (::OpenClipboard(m_hWnd)) {
                ::EmptyClipboard();
                ::CloseClipboard();
            }
            if (character == 3) {
                CellControl().Copy();
            } else {
                CellControl().Cut();
            }
            return FALSE;
        case 22:
            CellControl().Paste();
            return FALSE;
        default:
            break;
        }
    }
    if (character == '\r') {
        if (GetStyle() & ES_WANTRETURN) {
            m_strPrepared = u"\r\n";
        }
        return FALSE;
    }
    if (character == '\n') {
        // Ctrl+Enter breaks the line only in a cell that wraps its text.
        if (GetCachedStyle().GetWrapText()) {
            m_strPrepared = u"\r\n";
        }
        return FALSE;
    }
    if (IsKeyHeld(VK_CONTROL)) {
        return m_strPrepared.IsEmpty();
    }
    CString typed;
    // TRUE with no text means this character inserts nothing by itself. The two members passed
    // along outlast the call, so state can carry over to the next character.
    const BOOL joined = CharToText(static_cast<WCHAR>(character), typed, m_bPendingLead, m_storedUnit);
    if (joined && typed.IsEmpty()) {
        return FALSE;
    }
    // Control characters such as backspace go to the edit as they are, without passing
    // CheckTypedText.
    if (!joined && character < 32) {
        return m_strPrepared.IsEmpty();
    }
    m_strPrepared = typed;
    // The check sees the whole text as it would become: "12" with the 2 selected and x typed is
    // checked as "1x". The hook gets the refused text before it is emptied.
    if (!CheckTypedText(TextWithSelectionReplaced(typed))) {
        ReservedHook(m_strPrepared);
        m_strPrepared.Empty();
    }
    return FALSE;
}

BOOL CGXEditControl::OnEraseBkgnd(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // White stays visible when no cell is bound or the grid has no brush for the interior.
    dc->FillSolidRect(&client, RGB(255, 255, 255));
    if (m_bBound) {
        if (CBrush* brush = m_pGrid->GetBrush(GetCachedStyle().GetInterior())) {
            dc->FillRect(&client, brush);
        }
    }
    return TRUE;
}

void CGXEditControl::OnShowWindow(BOOL show, UINT) {
    Default();
    if (show) {
        UpdateEditWindow();
    }
}

void CGXEditControl::OnSetFocus(CWnd*) {
    Default();
    // Kept last, since it may destroy the window that is receiving this message.
    UpdateEditWindow();
}

void CGXEditControl::OnKillFocus(CWnd* newWnd) {
    Default();
    ForwardKillFocus(newWnd);
}

// The old selection is read before Default(), which moves it. With 2 to 6 selected, a click at 4
// goes on to the grid, while one at 8 ends here as an ordinary click.
void CGXEditControl::OnLButtonDown(UINT, CPoint) {
    int oldStart = 0;
    int oldEnd = 0;
    GetSel(oldStart, oldEnd);
    Default();
    if (!IsWindowVisible() && m_bBound) {
        SetActive(TRUE);
        RedrawCell();
    }
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (oldStart == oldEnd || start != end || start < std::min(oldStart, oldEnd) ||
        start > std::max(oldStart, oldEnd)) {
        return;
    }
    // A click inside the selection may start a drag of it: the grid is told with the selection as it was.
    SetSel(oldStart, oldEnd);
    m_pGrid->OnEditSelectionClick(m_nRow, m_nCol);
    // The grid's handling may have moved to another cell, so the clicked caret position is set
    // only if this cell is still the active, current one.
    if (m_bActive && m_bBound && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) {
        SetSel(start, end);
    }
}

void CGXEditControl::OnContextMenu(CWnd*, CPoint) {}

LRESULT CGXEditControl::OnImeStartComposition(WPARAM, LPARAM) {
    // Kept in library-wide state, so code outside this control can tell that a composition is
    // under way.
    GridLibraryState::Instance().imeComposing = TRUE;
    return Default();
}

LRESULT CGXEditControl::OnImeEndComposition(WPARAM, LPARAM) {
    GridLibraryState::Instance().imeComposing = FALSE;
    return Default();
}
