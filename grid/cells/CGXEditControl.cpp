// The edit cell as a cell control: binding, activation, the text, storing, drawing and the keys and clicks
// the grid hands on while the edit window does not have the focus.
#include "grid/cells/CGXEditControl.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXFont.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/VirtualKeys.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

// The class has two separate type chains: this macro names only CEdit as the base, so the
// framework's runtime check does not lead to CGXStatic, while kTypeRecord carries the cell-control
// side.
IMPLEMENT_DYNAMIC(CGXEditControl, CEdit)

const ControlTypeRecord CGXEditControl::kTypeRecord = {"CGXEditControl", &CGXStatic::kTypeRecord};

// No window exists after construction; InitCell creates it when the control is first bound to a
// cell.
CGXEditControl::CGXEditControl(CGXGridCore* grid, UINT id)
    : CGXStatic(grid), m_nID(id), m_rgbSelectionText(::GetSysColor(COLOR_HIGHLIGHTTEXT)) {}

// The window is destroyed while the object is still a complete CGXEditControl, so messages sent
// during the destruction reach a live object.
CGXEditControl::~CGXEditControl() {
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

// Only the step from inactive to active refreshes the cached style; a repeated call with TRUE
// keeps it. Without a window the control stays inactive whatever is asked. The floated cells are
// evaluated again in both directions, because the edited text counts while active and the stored
// one afterwards.
void CGXEditControl::SetActive(BOOL active) {
    const BOOL hasWindow = GetSafeHwnd() != nullptr;
    if (active && !m_bActive && hasWindow) {
        m_bActive = TRUE;
        // The style is read afresh for each edit.
        FreeStyle(TRUE);
        GetCachedStyle();
    } else {
        m_bActive = active && hasWindow;
    }
    if (hasWindow) {
        ReevaluateFloatCells();
    }
}

// An unbound control has no cell to evaluate and answers FALSE. HandleCommand relies on the answer
// to choose between following the new floating layout and growing an AutoSize cell.
BOOL CGXEditControl::ReevaluateFloatCells() {
    if (!m_bBound) {
        return FALSE;
    }
    m_pGrid->DelayFloatCells(CellRange());
    return m_pGrid->EvalFloatCells(CellRange(), TRUE);
}

BOOL CGXEditControl::ReportEditEnded() {
    if (!CGXStatic::ReportEditEnded()) {
        return FALSE;
    }
    // The stored text floats from now on, not the edited one.
    m_pGrid->DelayFloatCells(CellRange());
    return TRUE;
}

// The edit window itself holds the modified flag, with no copy kept here. Without a window the
// call does nothing and IsModified answers FALSE.
void CGXEditControl::SetModified(BOOL modified) {
    if (GetSafeHwnd()) {
        SetModify(modified);
    }
}

BOOL CGXEditControl::IsModified() {
    return GetSafeHwnd() ? GetModify() : FALSE;
}

void CGXEditControl::InitCell(ROWCOL row, ROWCOL col) {
    GridLibraryState::Instance().imeComposing = FALSE;
    // The window comes first, so that a cell that starts editing on being bound has it to start with.
    if (!GetSafeHwnd()) {
        CreateEditWindow(
            WS_CHILD | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL, nullptr);
    }
    CGXStatic::InitCell(row, col);
    const CGXStyle& style = GetCachedStyle();
    // A style that does not set AutoSize leaves the control's present setting as it is.
    if (style.GetIncludeAutoSize()) {
        m_bAutoSize = style.GetAutoSize();
    }
    const CString text = m_pGrid->GetStoredValueRowCol(row, col);
    SetCellValue(text);
    if (GetSafeHwnd()) {
        SetSel(0, -1);
        SendMessage(EM_SCROLLCARET);
        if (m_bActive) {
            LineScroll(255);
        }
    }
    // Cleared last, because filling the window is not an edit: StoreValue would otherwise write
    // back a cell that nobody changed.
    SetModified(FALSE);
}

// TRUE also means that there was nothing to store: no style, no change or no bound cell.
BOOL CGXEditControl::StoreValue() {
    CString text;
    if (!m_pStyle || !IsModified() || !GetCellValue(text)) {
        return TRUE;
    }
    // The text had to be fetched before this point. Once inactive, GetEditText no longer reads the
    // window but gives the cell's display text, and the edit would be lost.
    SetActive(FALSE);
    FreeStyle(TRUE);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 1);
}

// An active cell yields the window's text as it stands, a bound but inactive one its formatted
// display text, and an unbound control an empty string.
void CGXEditControl::GetEditText(CString& text) {
    text.Empty();
    if (m_bActive && GetSafeHwnd()) {
        GetWindowText(text);
    } else if (m_bBound) {
        ValueToDisplayText(text, m_nRow, m_nCol, nullptr, GetCachedStyle());
    }
}

void CGXEditControl::SetEditText(const CString& text) {
    if (!m_bBound || !GetSafeHwnd()) {
        return;
    }
    // The edit starts before the text is checked, so a refused text leaves the cell active with
    // its window text unchanged.
    if (!m_bActive) {
        SetActive(TRUE);
    }
    if (CheckTypedText(text)) {
        SetWindowText(text);
        // Set after SetWindowText, because giving an edit window its whole text clears its
        // modified flag.
        SetModified(TRUE);
        // Reported by hand, since a multi-line edit sends no EN_CHANGE when its text is set as a
        // whole, and HandleCommand therefore would not see this change.
        ReportModified();
    }
    ReevaluateFloatCells();
}

BOOL CGXEditControl::GetCellValue(CString& text) {
    if (!m_bBound) {
        return FALSE;
    }
    GetEditText(text);
    return TRUE;
}

void CGXEditControl::SetCellValue(const CString& text) {
    if (!GetSafeHwnd()) {
        return;
    }
    CString shown;
    const CGXGridParam* param = m_pGrid->GetParam();
    // With this flag the window shows the value exactly as passed in; otherwise it goes through
    // the display formatting first.
    if (param && (param->m_wDisplayFlags & 0x2)) {
        shown = text;
    } else {
        ValueToDisplayText(shown, m_nRow, m_nCol, text, GetCachedStyle());
    }
    SetWindowText(shown);
    if (m_bActive) {
        ReevaluateFloatCells();
        // The range runs from the cell to the last visible row and column. The maximum keeps it
        // from running backwards: for row 12 with 10 as the last visible row it ends at 12, not
        // 10.
        m_pGrid->EvalVisibleSpannedCells(
            CGXRange(m_nRow, m_nCol, std::max(m_nRow, m_pGrid->GetLastVisibleRow()),
                     std::max(m_nCol, m_pGrid->GetLastVisibleCol())));
    }
}

void CGXEditControl::Hide() {
    if (!GetSafeHwnd() || !IsWindowVisible()) {
        return;
    }
    // The flag spans both the focus change and the hiding. Any new early return between here and
    // the end must reset it.
    m_pGrid->SetFocusChangeInProgress(TRUE);
    // Keys must not go on reaching a hidden window.
    if (::GetFocus() == m_hWnd && GetGridWnd()) {
        GetGridWnd()->SetFocus();
    }
    ::HideCaret(m_hWnd);
    MoveWindow(0, 0, 0, 0, FALSE);
    ShowWindow(SW_HIDE);
    m_pGrid->SetFocusChangeInProgress(FALSE);
}

// The size follows the zoom in percent: 10 at a zoom of 150 becomes 15. Rotation is dropped, as
// the edit window lays its text out horizontally. m_font must be empty on entry, which is why Draw
// detaches the old font first.
void CGXEditControl::CreateCellFont(const CGXStyle& style) {
    CGXFont zoomed(style.GetFont());
    zoomed.SetSize(zoomed.GetSize() * m_pGrid->GetZoom() * 0.01);
    LOGFONTW logFont = zoomed.GetLogFont();
    logFont.lfEscapement = 0;
    logFont.lfOrientation = 0;
    m_font.CreateFontIndirect(&logFont);
}

// A cell scrolled in part under the frozen rows or columns: a child window would paint over the frozen
// cells, so the window keeps to the part of the cell that shows (its rectangle as the grid clamps it).
void CGXEditControl::ClipToScrolledPane(CRect& r, ROWCOL row, ROWCOL col, const CGXStyle& style) {
    // With 2 frozen rows and 6 as the top row, rows 3 to 5 count as scrolled under; rows 1 and 2
    // and those from 6 on do not. Columns work alike.
    const BOOL underRows = row > m_pGrid->GetFrozenRows() && row < m_pGrid->GetTopRow();
    const BOOL underCols = col > m_pGrid->GetFrozenCols() && col < m_pGrid->GetLeftCol();
    if (!underRows && !underCols) {
        return;
    }
    const CRect shown = GetInnerRect(row, col, nullptr, &style);
    if (underRows) {
        r.top = std::max(r.top, shown.top);
    }
    if (underCols) {
        r.left = std::max(r.left, shown.left);
    }
    // A cell that is covered entirely ends up with a height or width of zero instead of an
    // inverted rectangle.
    r.bottom = std::max(r.bottom, r.top);
    r.right = std::max(r.right, r.left);
}

// Where the window goes: the cell's text area, one line high (placed by the vertical alignment) unless the
// cell wraps its text.
CRect CGXEditControl::PlaceWindowRect(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col,
                                      const CGXStyle& style) {
    CFont* oldFont = dc->SelectObject(&m_font);
    TEXTMETRICW metrics{};
    dc->GetTextMetrics(&metrics);
    m_nLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    m_nMaxCharWidth = metrics.tmMaxCharWidth;
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    // Asked without the style: a cell whose drawn text keeps clear of what the window has of its own (the
    // scrolling edit's bar) gives the window the whole text area.
    CRect r = GetInnerRect(row, col, &rect);
    ClipToScrolledPane(r, row, col, style);
    // For a text area from 100 to 140 and a line height of 16, centring gives 112 to 128 and
    // bottom alignment 124 to 140. If the area is lower than one line, the top stays put and the
    // bottom is not extended, so the window never leaves the cell.
    if (!style.GetWrapText()) {
        if (style.GetIncludeVerticalAlignment()) {
            if (style.GetVerticalAlignment() == kTextVCenter) {
                r.top += std::max<LONG>(0, (r.bottom - m_nLineHeight - r.top) / 2);
            } else if (style.GetVerticalAlignment() == kTextBottom && r.bottom - m_nLineHeight > r.top) {
                r.top = r.bottom - m_nLineHeight;
            }
        }
        r.bottom = std::min(r.bottom, r.top + m_nLineHeight);
    }
    if (style.GetHorizontalAlignment() == kTextRight) {
        r.right += 1;
    }
    return r;
}

// There are three ways through: the static drawing when this cell is not being edited on screen, a
// light update after a floating change, and the full placement of the window. The full way hides
// the window, sets font, position and options while it is hidden, and shows it only then.
void CGXEditControl::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                          const CGXStyle* standardStyle) {
    if (!IsBoundTo(row, col) || !m_bActive || m_pGrid->IsPrinting() || !GetSafeHwnd()) {
        CGXStatic::Draw(dc, rect, row, col, style, standardStyle);
        return;
    }
    // Hiding or moving the window would disturb the input method's composition, so nothing is
    // touched until it ends.
    if (GridLibraryState::Instance().imeComposing) {
        return;
    }
    const CGXStyle& cached = GetCachedStyle();
    if (m_bFloatChanged && IsWindowVisible()) {
        // Typing changed the floated cells around the cell: the window only follows the cell's new text
        // area; its font, colours and style stay.
        MoveWindow(GetInnerRect(row, col, &rect), TRUE);
        DrawBackground(dc, rect, cached, TRUE);
        ExcludeRectFromPaint(GetInnerRect(row, col, &rect));
        CGXControl::Draw(dc, rect, row, col, style, standardStyle);
        m_bFloatChanged = FALSE;
        return;
    }
    Hide();
    // The window lets go of the previous font (deleted on leaving) only when it has the new one.
    CFont previousFont;
    previousFont.Attach(m_font.Detach());
    CreateCellFont(cached);
    const COLORREF background = cached.GetInterior().GetColor();
    const CRect r = PlaceWindowRect(dc, rect, row, col, cached);
    DrawBackground(dc, rect, cached, TRUE);
    SetFont(&m_font, TRUE);
    MoveWindow(&r, FALSE);

    m_rgbBackground = background;
    SetAlignment(static_cast<UINT>(cached.GetHorizontalAlignment()));
    if (cached.GetIncludeVerticalScrollbar()) {
        m_bScrollBar = cached.GetVerticalScrollbar();
    }
    if (cached.GetIncludeAutoSize()) {
        m_bAutoSize = cached.GetAutoSize();
    }
    m_bAllowEnter = cached.GetAllowEnter();
    m_bWordWrap = cached.GetWrapText();
    SetActive(TRUE);

    CWnd* grid = GetGridWnd();
    // Hide gave the focus to the grid if the edit had it, so it is taken back here. When some
    // other window has the focus, drawing does not steal it.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
        m_pGrid->SetFocusChangeInProgress(TRUE);
        SetFocus();
        m_pGrid->SetFocusChangeInProgress(FALSE);
    }
    // A limit of 0 tells the edit window to use its own largest length, so a style without a
    // maximum leaves the text practically unlimited.
    m_nMaxLength = cached.GetIncludeMaxLength() ? cached.GetMaxLength() : 0;
    LimitText(m_nMaxLength);
    ShowWindow(SW_SHOW);
    SetReadOnly(IsReadOnly());
    UpdateWindow();
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    ExcludeRectFromPaint(r);
}

// Permission is asked before anything changes. An unbound control then takes the grid's current
// cell and gives up if there is none. Equal ends in SetSel place the caret without selecting: for
// the text "abc", -1 puts it at 3.
BOOL CGXEditControl::StartEditWithCaret(int position) {
    if (!AskStartEdit()) {
        return FALSE;
    }
    if (!m_bBound) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        if (!m_pGrid->GetCurrentCell(row, col)) {
            return FALSE;
        }
        InitCell(row, col);
    }
    SetActive(TRUE);
    const int caret = position < 0 ? GetWindowTextLength() : position;
    SetSel(caret, caret);
    return TRUE;
}

// FALSE hands the key back to the caller; this includes every key pressed with Ctrl and a Home,
// End or Delete whose edit was refused.
BOOL CGXEditControl::KeyDown(UINT key, UINT, UINT) {
    if (!GetSafeHwnd() || IsKeyHeld(VK_CONTROL)) {
        return FALSE;
    }
    BOOL started = FALSE;
    switch (key) {
    case VK_END:
        started = StartEditWithCaret(-1);
        break;
    case VK_HOME:
        started = StartEditWithCaret(0);
        break;
    case VK_DELETE: {
        // With the range clipboard the grid clears the selected cells.
        const CGXGridParam* param = m_pGrid->GetParam();
        // The two Ask calls stand last, so they are made only when clipboard mode, read-only state
        // and Shift do not already rule the deletion out.
        if (!(param && param->m_bRangeClipboard) && !IsReadOnly() && !IsKeyHeld(VK_SHIFT) && AskClearCell() && AskStartEdit()) {
            SetActive(TRUE);
            SetModified(TRUE);
            SetEditText(CString());
            started = TRUE;
        }
        break;
    }
    default:
        return FALSE;
    }
    if (!started) {
        return FALSE;
    }
    UpdateEditWindow();
    // Draw is what places and shows the edit window, so the cell is redrawn explicitly when the
    // scrolling call answers FALSE.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, 2, FALSE)) {
        RedrawCell();
    }
    return TRUE;
}

// Control characters such as Tab (9), Enter (13) and Escape (27) are refused and so cannot replace
// the text of an inactive cell.
BOOL CGXEditControl::CharTyped(UINT character, UINT repeat, UINT flags) {
    if (!GetSafeHwnd() || character < 32 || character == 127) {
        return FALSE;
    }
    const WCHAR text[2] = {static_cast<WCHAR>(character), 0};
    return TextTyped(CString(text), repeat, flags);
}

BOOL CGXEditControl::TextTyped(const CString& text, UINT, UINT) {
    if (IsReadOnly()) {
        return FALSE;
    }
    if (!m_bActive) {
        // A typed character replaces the cell's text and starts the edit.
        if (!CheckTypedText(text) || !AskStartEdit()) {
            return FALSE;
        }
        SetActive(TRUE);
        SetEditText(text);
        const int end = GetWindowTextLength();
        SetSel(end, end);
        RedrawCell();
        return TRUE;
    }
    // The whole resulting text is checked, not just the typed part. A refusal still answers TRUE,
    // so the character counts as handled and is dropped.
    if (!CheckTypedText(TextWithSelectionReplaced(text))) {
        return TRUE;
    }
    int start = 0;
    int end = 0;
    GetSel(start, end);
    m_bInserting = TRUE;
    ReplaceSelection(text);
    m_bInserting = FALSE;
    // The start was read before the replacement: with characters 1 to 3 selected and "XY" typed,
    // the caret lands at 1 + 2 = 3, right behind the new text.
    const int caret = std::min(start, end) + text.GetLength();
    SetSel(caret, caret);
    return TRUE;
}

void CGXEditControl::ReplaceSelection(const CString& text) {
    if (!m_bActive || !GetSafeHwnd()) {
        CGXStatic::ReplaceSelection(text);
        return;
    }
    if (!IsReadOnly()) {
        // Marked first, because ReplaceSel sends EN_CHANGE before it returns, and HandleCommand
        // should then find the flag already set.
        SetModified(TRUE);
        ReplaceSel(text, FALSE);
    }
}

// FALSE means that nothing is selected, yet the text is still filled in with the complete
// contents, so callers must look at the result and not only at the string.
BOOL CGXEditControl::GetSelectedText(CString& text) {
    if (!m_bActive || !GetSafeHwnd()) {
        GetEditText(text);
        return FALSE;
    }
    GetWindowText(text);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (start == end) {
        return FALSE;
    }
    text = text.Mid(std::min(start, end), std::abs(end - start));
    return TRUE;
}

BOOL CGXEditControl::CheckPastedText(const CString& text) {
    return CheckTypedText(TextWithSelectionReplaced(text));
}

// Replacing characters 1 to 3 of "hello" by "XY" gives "hXYlo". The ends are ordered and clamped
// to the text's length, and with no usable selection end the new text stands alone.
CString CGXEditControl::TextWithSelectionReplaced(const CString& text) {
    CString window;
    GetWindowText(window);
    int start = 0;
    int end = 0;
    GetSel(start, end);
    if (end < 0) {
        return text;
    }
    const int from = std::clamp(std::min(start, end), 0, window.GetLength());
    const int to = std::clamp(std::max(start, end), from, window.GetLength());
    return window.Left(from) + text + window.Mid(to);
}

BOOL CGXEditControl::LButtonUp(UINT flags, POINT point, UINT hitState) {
    if (GetSafeHwnd() && m_bBound) {
        const int position = CharFromPoint(point);
        const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
        // Bit 0x1 starts the edit only when the click hits a character, while either bit of 0x6
        // does so anywhere in the cell. A click beside the text then selects everything; one on it
        // sets the caret there.
        if ((position != -1 && (activation & 0x1)) || (activation & 0x6)) {
            if (!m_bActive && AskStartEdit()) {
                SetActive(TRUE);
            }
            if (m_bActive) {
                if (position == -1) {
                    SetSel(0, -1);
                } else {
                    SetSel(position, position);
                }
            }
        }
        // An active cell whose window lacks the focus is redrawn, since Draw shows the window and
        // moves the focus from the grid to it.
        if (m_bActive && ::GetFocus() != m_hWnd) {
            RedrawCell();
        }
    }
    CGXStatic::LButtonUp(flags, point, hitState);
    return TRUE;
}

// Bit 0x8 starts the edit by double click, on or beside the text. A cell already being edited
// keeps its selection.
BOOL CGXEditControl::LButtonDblClk(UINT flags, POINT point) {
    const WORD activation = m_pGrid->GetParam() ? m_pGrid->GetParam()->m_wActivateCell : 0;
    if (GetSafeHwnd() && m_bBound && !m_bActive && (activation & 0x8)) {
        const int position = CharFromPoint(point);
        if (AskStartEdit()) {
            SetActive(TRUE);
            if (position == -1) {
                SetSel(0, -1);
            } else {
                SetSel(position, position);
            }
            RedrawCell();
        }
    }
    CGXStatic::LButtonDblClk(flags, point);
    return TRUE;
}

// The text is measured as the cell draws it, with the cell's font, format and inner rectangle,
// because the edit window may be hidden while the cell is inactive. The text itself still comes
// from that window, which SetCellValue fills even then.
int CGXEditControl::CharFromPoint(POINT point) {
    CWnd* grid = GetGridWnd();
    if (!m_bBound || !grid) {
        return -1;
    }
    const CGXStyle& style = GetCachedStyle();
    const CRect inner = GetInnerRect(m_nRow, m_nCol, nullptr, &style);
    CString text;
    GetWindowText(text);
    CClientDC dc(grid);
    CFont* oldFont = m_pGrid->LoadFont(&dc, &style, nullptr);
    const int position = GetDrawingAndFormatting()->HitTestText(
        &dc, text, -1, inner.left, inner.top, inner.right, inner.bottom,
        CGXDrawingAndFormatting::CellTextFormat(style), point.x, point.y);
    // The cell's font must be out of the device context before the context is released at the end
    // of the function.
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
    return position;
}

// Notifications are treated as edits only when they come from this window, during an active edit
// and not while the window is being re-created; the rest go to the base class.
BOOL CGXEditControl::HandleCommand(WPARAM wParam, LPARAM lParam) {
    if (!m_bActive || m_bRecreating || !GetSafeHwnd() || reinterpret_cast<HWND>(lParam) != m_hWnd) {
        return CGXStatic::HandleCommand(wParam, lParam);
    }
    if (HIWORD(wParam) != EN_CHANGE) {
        // Focus, update and limit notifications go on to the edit's own handlers and, answered FALSE,
        // to the grid's, so a grid can follow its edit (EN_KILLFOCUS, EN_MAXTEXT ...).
        CWnd::OnCommand(wParam, lParam);
        return CGXStatic::HandleCommand(wParam, lParam);
    }
    ReportModified();
    // A changed floating layout takes precedence over AutoSize: the flag makes the next Draw just
    // move the window, and the cell is not grown for this change.
    if (ReevaluateFloatCells()) {
        m_bFloatChanged = TRUE;
    } else if (m_bAutoSize) {
        GrowCellToText();
    }
    return TRUE;
}

void CGXEditControl::GrowCellToText() {
    // The range begins as the single cell, so that a spanned cell can widen it and the fit then
    // takes in the rows or columns of the whole span.
    CGXRange range(m_nRow, m_nCol, m_nRow, m_nCol);
    m_pGrid->GetSpannedRangeRowCol(m_nRow, m_nCol, range);
    if (m_bWordWrap) {
        m_pGrid->ResizeRowHeightsToFit(range, TRUE, 10);
    } else {
        m_pGrid->ResizeColWidthsToFit(range, TRUE, 10);
    }
    // Scrolling stops at the last line, so a large count simply brings the end of the text into
    // view after the resize.
    LineScroll(255);
}
