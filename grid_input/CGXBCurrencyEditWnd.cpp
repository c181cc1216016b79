// The currency edit's window: its messages, keys and mouse, painting, the context menu and the calculator.
#include "grid_input/CGXBCurrencyEdit.h"

#include "grid/runtime/GridLibraryState.h"
#include "grid_input/CGXBPopupCalculator.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CMenu.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

// Several routes end in one method: Ctrl+C posts WM_COPY and the context menu goes through
// OnCommand, yet both call CopyText. EM_UNDO and WM_UNDO share one handler. Messages not listed
// here go on to the map of CGXBDropEdit.
BEGIN_MESSAGE_MAP(CGXBCurrencyEdit, CGXBDropEdit)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_GETDLGCODE()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_SYSKEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_LBUTTONDBLCLK()
ON_WM_RBUTTONUP()
ON_MESSAGE(WM_SETTEXT, OnSetText)
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_MESSAGE(WM_GETFONT, OnGetFont)
ON_MESSAGE(EM_GETSEL, OnGetSel)
ON_MESSAGE(EM_SETSEL, OnSetSelMessage)
ON_MESSAGE(EM_SETREADONLY, OnSetReadOnly)
ON_MESSAGE(EM_CANUNDO, OnCanUndo)
ON_MESSAGE(EM_UNDO, OnUndoMessage)
ON_MESSAGE(WM_UNDO, OnUndoMessage)
ON_MESSAGE(EM_EMPTYUNDOBUFFER, OnEmptyUndoBuffer)
ON_MESSAGE(EM_SETMARGINS, OnSetMargins)
ON_MESSAGE(WM_CUT, OnCutMessage)
ON_MESSAGE(WM_COPY, OnCopyMessage)
ON_MESSAGE(WM_PASTE, OnPasteMessage)
ON_MESSAGE(GXBCALC_RESULT, OnCalculatorResult)
END_MESSAGE_MAP()

// ---- Painting

void CGXBCurrencyEdit::EraseBackground(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    // Rectangle also draws an outline with the current pen. One pixel more on each side puts that
    // outline outside the client area, so only the fill shows.
    client.InflateRect(1, 1);
    CBrush brush(GetBackgroundColor());
    CBrush* old = dc->SelectObject(&brush);
    dc->Rectangle(&client);
    dc->SelectObject(old);
}

void CGXBCurrencyEdit::DrawDecimalLine(CDC* dc, int x) {
    CRect client;
    GetClientRect(&client);
    // A pen of width 0 is one pixel wide. A read-only edit draws the line in the system's shadow
    // colour, whatever the format says.
    CPen pen(PS_SOLID, 0, IsReadOnly() ? ::GetSysColor(COLOR_BTNSHADOW) : m_pFormat->m_decimalLineColor);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x, 0);
    dc->LineTo(x, client.bottom + 1);
    dc->SelectObject(old);
}

// Draws everything into the given DC, which OnPaint makes either the memory bitmap or the screen.
// The font has to be selected before any GetTextExtent call, as the selection and the decimal line
// are placed by measured widths.
void CGXBCurrencyEdit::PaintContent(CDC* dc) {
    EraseBackground(dc);
    HGDIOBJ oldFont = dc->SelectObject(CurrentFont());
    dc->SetTextColor(GetTextColor());
    dc->SetBkMode(TRANSPARENT);
    CRect r;
    GetTextRect(&r);
    CString text = GetText();
    int lineX = -1;
    const int decimal = m_pFormat->FindDecimalSeparator(text);
    if (m_pFormat->m_bDecimalLine && decimal >= 0) {
        // A space takes the separator's place and a vertical line is drawn through the middle of
        // it. The text keeps its length, so the selection's character positions still fit.
        text.SetAt(decimal, u' ');
        lineX = r.left + dc->GetTextExtent(text.Left(decimal)).cx + dc->GetTextExtent(CString(u" ")).cx / 2;
    }
    int low = 0;
    int high = 0;
    // With a selection the text is drawn in three parts: the part before it from the left edge,
    // the part after it against the right edge, and the selected part between them. For "$1,234"
    // with bounds 1 and 3 these are "$", "234" and "1,".
    if (!GetSelBounds(low, high)) {
        dc->DrawText(text, &r, DT_SINGLELINE | DT_NOPREFIX);
    } else {
        int leftWidth = 0;
        int rightWidth = 0;
        if (low >= 1) {
            const CString before = text.Left(low);
            dc->DrawText(before, &r, DT_SINGLELINE | DT_NOPREFIX);
            leftWidth = dc->GetTextExtent(before).cx;
        }
        if (high < text.GetLength()) {
            const CString after = text.Mid(high);
            dc->DrawText(after, &r, DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
            rightWidth = dc->GetTextExtent(after).cx;
        }
        // The selected part comes last because these colours and the opaque mode stay set in the
        // DC and would spoil the other two parts.
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
        dc->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
        CRect selected(r.left + leftWidth, r.top, r.right - rightWidth, r.bottom);
        dc->DrawText(text.Mid(low, high - low), &selected, DT_SINGLELINE | DT_NOPREFIX);
    }
    // Drawn after the text, since the opaque background of a selection would otherwise cover the
    // line.
    if (lineX >= 0) {
        DrawDecimalLine(dc, lineX);
    }
    dc->SelectObject(oldFont);
}

void CGXBCurrencyEdit::OnPaint() {
    // The paint DC is made even when nothing will be drawn: its construction validates the update
    // region, and without that Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    if (!m_bRedraw) {
        return;
    }
    CRect client;
    GetClientRect(&client);
    CDC memory;
    CBitmap bitmap;
    // The content is built in a bitmap and copied in one step, so the erased background does not
    // flicker. If the client area is empty or a GDI object can't be made, the content is painted
    // straight to the screen.
    if (!client.IsRectEmpty() && memory.CreateCompatibleDC(&paint) &&
        bitmap.CreateCompatibleBitmap(&paint, client.Width(), client.Height())) {
        CBitmap* old = memory.SelectObject(&bitmap);
        PaintContent(&memory);
        paint.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
        // The bitmap must be out of the DC before both are destroyed at the end of the method.
        memory.SelectObject(old);
        return;
    }
    PaintContent(&paint);
}

// ---- Focus, keys and characters

void CGXBCurrencyEdit::OnSetFocus(CWnd* oldWnd) {
    CGXBDropEdit::OnSetFocus(oldWnd);
    ShowEditCaret(-1);
    // Gaining focus selects the whole text. OnLButtonDown has to undo this when the focus comes
    // from a click.
    SetSel(0, -1);
    NotifyParent(EN_SETFOCUS);
}

void CGXBCurrencyEdit::OnKillFocus(CWnd* newWnd) {
    CGXBDropEdit::OnKillFocus(newWnd);
    HideEditCaret();
    NotifyParent(EN_KILLFOCUS);
}

UINT CGXBCurrencyEdit::OnGetDlgCode() {
    // Asks a dialog to leave arrow keys and characters to this window. Tab is not asked for, so it
    // still moves between controls.
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

// Handles editing and caret keys, then passes them on to the base class; only F2 with a button
// returns early. Clipboard and undo keys post a message instead of calling the method, so the work
// runs after this key message is done.
void CGXBCurrencyEdit::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    const BOOL shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const BOOL control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    switch (key) {
    case VK_BACK:
        BackspaceChar();
        break;
    case VK_DELETE:
        if (shift) {
            PostMessage(WM_CUT);
        } else {
            DeleteChar();
        }
        break;
    case VK_END:
        PlaceCaret(GetText().GetLength(), TRUE);
        break;
    case VK_HOME:
        PlaceCaret(0, TRUE);
        break;
    case VK_LEFT:
        // The position is not limited here: with the caret at 0 this passes -1, and the Right key
        // can pass one more than the text's length.
        PlaceCaret(m_nCaret - 1, TRUE);
        break;
    case VK_RIGHT:
        PlaceCaret(m_nCaret + 1, TRUE);
        break;
    case VK_INSERT:
        if (control) {
            PostMessage(WM_COPY);
        } else if (shift) {
            PostMessage(WM_PASTE);
        } else {
            ToggleOverwrite();
        }
        break;
    case 'C':
    case 'V':
    case 'X':
    case 'Z':
        if (control) {
            PostMessage(key == 'C' ? WM_COPY : key == 'V' ? WM_PASTE : key == 'X' ? WM_CUT : WM_UNDO);
        }
        break;
    case VK_F2:
        if (HasButton()) {
            ShowCalculator();
            return;
        }
        break;
    default:
        break;
    }
    CGXBDropEdit::OnKeyDown(key, repeat, flags);
}

void CGXBCurrencyEdit::OnChar(UINT character, UINT, UINT) {
    const WCHAR typed = static_cast<WCHAR>(character);
    // Typing the decimal separator inserts nothing. It drops the selection and moves the caret
    // behind the existing separator, or behind the last digit if there is none: in "$1,234.50" the
    // separator is at 6, so the caret goes to 7. The test for 0 keeps a format without a separator
    // from matching a null character.
    if (typed && typed == m_pFormat->m_cDecimalSeparator) {
        const CString text = GetText();
        if (CountDigits(text) > 0) {
            m_nSelAnchor = -1;
            m_nSelEnd = 0;
            const int decimal = m_pFormat->FindDecimalSeparator(text);
            int first = 0;
            int last = 0;
            m_pFormat->FindNumberExtent(text, &first, &last);
            PlaceCaret(decimal >= 0 ? decimal + 1 : last + 1, FALSE);
            InvalidateEdit();
        }
    } else if (typed == u'-') {
        ToggleSign();
    } else if (typed >= u'0' && typed <= u'9') {
        // InsertText takes a string, so the digit gets a terminating zero. Characters that match
        // no branch, such as letters, change nothing here.
        const char16_t digit[2] = {typed, 0};
        InsertText(digit);
    }
    Default();
}

void CGXBCurrencyEdit::OnSysKeyDown(UINT key, UINT repeat, UINT flags) {
    const BOOL shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    if (key == VK_F10 && shift) {
        CRect client;
        GetClientRect(&client);
        const CPoint centre = client.CenterPoint();
        // Shift+F10 opens the context menu by posting the message of a right click in the middle
        // of the edit. The point stays in client coordinates because OnRButtonUp converts it to
        // screen coordinates.
        PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    } else if (key == VK_BACK) {
        // Alt+Backspace, the older key for undo.
        PostMessage(WM_UNDO);
    }
    CGXBDropEdit::OnSysKeyDown(key, repeat, flags);
}

// ---- Mouse

void CGXBCurrencyEdit::OnLButtonDown(UINT, CPoint point) {
    // SetFocus runs OnSetFocus before it returns, and that selects the whole text. With m_bRedraw
    // off, OnPaint draws nothing meanwhile, so the full selection does not flash up before it is
    // cleared below.
    m_bRedraw = FALSE;
    SetFocus();
    m_bRedraw = TRUE;
    // Has to follow SetFocus, or the selection made by OnSetFocus would remain after the click.
    SetSel(-1, 0);
    PlaceCaret(CharFromPoint(point), FALSE);
    m_bMouseSelecting = TRUE;
    // With the capture, mouse moves and the button's release still arrive when the pointer has
    // left the window during a drag.
    SetCapture();
    Default();
}

void CGXBCurrencyEdit::OnMouseMove(UINT flags, CPoint point) {
    if (m_bMouseSelecting) {
        PlaceCaret(CharFromPoint(point), TRUE);
    }
    CGXBDropEdit::OnMouseMove(flags, point);
}

void CGXBCurrencyEdit::OnLButtonUp(UINT flags, CPoint point) {
    if (m_bMouseSelecting) {
        m_bMouseSelecting = FALSE;
        // Another window may have taken the capture in the meantime; only this window's own
        // capture is released.
        if (::GetCapture() == m_hWnd) {
            ::ReleaseCapture();
        }
    }
    if (!HasSelection()) {
        int first = 0;
        int last = 0;
        // A click outside the number selects the whole text. In "$12" the number runs from 1 to 2,
        // so caret positions 1 to 3 stay as they are and 0, before the symbol, selects all. Text
        // without digits is left alone.
        if (m_pFormat->FindNumberExtent(GetText(), &first, &last) && (m_nCaret < first || m_nCaret > last + 1)) {
            SetSel(0, -1);
        }
    }
    CGXBDropEdit::OnLButtonUp(flags, point);
}

void CGXBCurrencyEdit::OnLButtonDblClk(UINT, CPoint) {
    SetSel(0, -1);
    Default();
}

void CGXBCurrencyEdit::OnRButtonUp(UINT, CPoint point) {
    CMenu* menu = CreateContextMenu();
    if (menu) {
        CPoint screen = point;
        ClientToScreen(&screen);
        // The chosen item comes back to this window as a command and is carried out in OnCommand.
        // The menu must exist until this call returns, so it is destroyed only afterwards.
        menu->TrackPopupMenu(0, screen.x, screen.y, this);
        DestroyContextMenu(menu);
    }
    Default();
}

// ---- Messages

LRESULT CGXBCurrencyEdit::OnSetText(WPARAM wParam, LPARAM lParam) {
    // When parsing is on, the text is read as an amount and set through SetAmount; text that can't
    // be read returns FALSE and leaves the amount unchanged. Null or empty text counts as zero.
    // When parsing is off, the text goes to the window as it is.
    if (m_bParseOnSetText) {
        double magnitude = 0.0;
        BOOL negative = FALSE;
        if (!m_pFormat->ParseValue(reinterpret_cast<LPCTSTR>(lParam), &magnitude, &negative)) {
            return FALSE;
        }
        SetAmount(magnitude, negative, TRUE);
        return TRUE;
    }
    const LRESULT result = DefWindowProc(WM_SETTEXT, wParam, lParam);
    InvalidateEdit();
    return result;
}

LRESULT CGXBCurrencyEdit::OnSetFont(WPARAM wParam, LPARAM lParam) {
    // Only the handle is kept. As usual with WM_SETFONT, the font still belongs to the sender and
    // must outlive its use here.
    m_hFont = reinterpret_cast<HFONT>(wParam);
    if (lParam) {
        InvalidateEdit();
    }
    return 0;
}

LRESULT CGXBCurrencyEdit::OnGetFont(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hFont);
}

LRESULT CGXBCurrencyEdit::OnGetSel(WPARAM wParam, LPARAM lParam) {
    if (wParam) {
        *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(m_nSelAnchor);
    }
    if (lParam) {
        *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(m_nSelEnd);
    }
    // The packed result has 16 bits for each position, so larger ones return -1. The unsigned cast
    // turns a stored -1 into a very large number, so a cleared selection returns -1 too.
    if (static_cast<unsigned>(m_nSelAnchor) >= 0xFFFF || static_cast<unsigned>(m_nSelEnd) >= 0xFFFF) {
        return -1;
    }
    return MAKELONG(m_nSelAnchor, m_nSelEnd);
}

LRESULT CGXBCurrencyEdit::OnSetSelMessage(WPARAM wParam, LPARAM lParam) {
    SetSel(static_cast<int>(wParam), static_cast<int>(lParam));
    return 0;
}

LRESULT CGXBCurrencyEdit::OnSetReadOnly(WPARAM wParam, LPARAM) {
    SetReadOnly(static_cast<BOOL>(wParam));
    return TRUE;
}

LRESULT CGXBCurrencyEdit::OnCanUndo(WPARAM, LPARAM) {
    return m_bUndoAvailable;
}

LRESULT CGXBCurrencyEdit::OnUndoMessage(WPARAM, LPARAM) {
    Undo();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnEmptyUndoBuffer(WPARAM, LPARAM) {
    // Only the flag is cleared; OnCanUndo and the Undo item of the context menu read it.
    m_bUndoAvailable = FALSE;
    return 0;
}

LRESULT CGXBCurrencyEdit::OnSetMargins(WPARAM wParam, LPARAM lParam) {
    // EC_USEFONTINFO has the bits of both margin flags set, so it must be tested before them.
    // Otherwise lParam would be taken for the margin widths.
    if (wParam == EC_USEFONTINFO) {
        TEXTMETRICW metrics{};
        HDC dc = ::GetDC(GetSafeHwnd());
        // A fresh DC holds the system font, so the edit's own font is selected before measuring.
        // Both margins then get its average character width.
        HGDIOBJ old = ::SelectObject(dc, CurrentFont());
        ::GetTextMetricsW(dc, &metrics);
        ::SelectObject(dc, old);
        ::ReleaseDC(GetSafeHwnd(), dc);
        m_nLeftMargin = m_nRightMargin = metrics.tmAveCharWidth;
        return 0;
    }
    if (wParam & EC_LEFTMARGIN) {
        m_nLeftMargin = LOWORD(lParam);
    }
    if (wParam & EC_RIGHTMARGIN) {
        m_nRightMargin = HIWORD(lParam);
    }
    return 0;
}

LRESULT CGXBCurrencyEdit::OnCutMessage(WPARAM, LPARAM) {
    CutText();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnCopyMessage(WPARAM, LPARAM) {
    CopyText();
    return 0;
}

LRESULT CGXBCurrencyEdit::OnPasteMessage(WPARAM, LPARAM) {
    PasteText();
    return 0;
}

// Carries out the context menu's commands with the methods that the keyboard messages also use.
// Other commands go to the base class.
BOOL CGXBCurrencyEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kCmdClear:
        ClearText();
        return TRUE;
    case kCmdCopy:
        CopyText();
        return TRUE;
    case kCmdCut:
        CutText();
        return TRUE;
    case kCmdPaste:
        PasteText();
        return TRUE;
    case kCmdSelectAll:
        SetSel(0, -1);
        return TRUE;
    case kCmdUndo:
        Undo();
        return TRUE;
    default:
        return CGXBDropEdit::OnCommand(wParam, lParam);
    }
}

// ---- The context menu

CMenu* CGXBCurrencyEdit::CreateContextMenu() {
    auto* menu = new CMenu;
    if (!menu->CreatePopupMenu()) {
        delete menu;
        return nullptr;
    }
    const BOOL readOnly = IsReadOnly();
    const BOOL empty = GetText().IsEmpty();
    const BOOL noSelection = !HasSelection();
    CString clipboard;
    double magnitude = 0.0;
    BOOL negative = FALSE;
    // Paste is offered only if the clipboard holds text that this format can read as an amount;
    // "abc" has no digits and greys the item. The parsed values themselves are not used.
    const BOOL pastable = GetClipboardText(clipboard) && m_pFormat->ParseValue(clipboard, &magnitude, &negative);
    auto grey = [](BOOL greyed) { return static_cast<UINT>(MF_STRING | (greyed ? MF_GRAYED : 0)); };
    menu->AppendMenu(grey(!m_bUndoAvailable || readOnly), kCmdUndo, u"&Undo\tCtrl+Z");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(grey(empty || noSelection || readOnly), kCmdCut, u"Cu&t\tCtrl+X");
    // Copying changes nothing, so it stays available in a read-only edit, unlike Cut, Paste and
    // Delete.
    menu->AppendMenu(grey(empty || noSelection), kCmdCopy, u"&Copy\tCtrl+C");
    menu->AppendMenu(grey(!pastable || readOnly), kCmdPaste, u"&Paste\tCtrl+V");
    menu->AppendMenu(grey(empty || noSelection || readOnly), kCmdClear, u"&Delete\tDelete");
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(grey(empty), kCmdSelectAll, u"Select &All");
    return menu;
}

void CGXBCurrencyEdit::DestroyContextMenu(CMenu* menu) {
    delete menu;
}

// ---- The calculator

void CGXBCurrencyEdit::OnDropDown() {
    ShowCalculator();
}

BOOL CGXBCurrencyEdit::ShowCalculator() {
    // Creating the popup moves the focus. The flag covers that time and is switched off on both
    // ways out.
    SetIgnoreFocusChange(TRUE);
    auto* calculator = new CGXBPopupCalculator;
    calculator->SetValue(m_dMagnitude);
    // From here on the popup deletes itself when its window is destroyed, which is why no pointer
    // to it is kept.
    calculator->m_bDeleteOnDestroy = TRUE;
    CRect screen;
    GetWindowRect(&screen);
    if (!calculator->CreatePopup(WS_POPUP | WS_VISIBLE | CGXBCalculator::kPopupStyle, screen, this)) {
        // Without a window the object is deleted by hand. The flag is cleared first so that it
        // can't be deleted twice.
        calculator->m_bDeleteOnDestroy = FALSE;
        delete calculator;
        SetIgnoreFocusChange(FALSE);
        return FALSE;
    }
    // The calculator reports to this window, where GXBCALC_RESULT arrives in OnCalculatorResult.
    calculator->SetResultWindow(m_hWnd);
    calculator->SetValue(GetValue());
    SetIgnoreFocusChange(FALSE);
    return TRUE;
}

CString CGXBCurrencyEdit::CalculatorTextToEdit(LPCTSTR text) {
    // The calculator writes the number's decimal point of the locale, the edit reads its own separator.
    CString result(text ? text : u"");
    CGXBCalculator probe;
    const CString point = probe.GetDecimalPoint();
    // Without the exchange the number could change its value. If the edit uses a comma for
    // decimals and a point for thousands, "12.5" would be read as 125; replaced, it becomes
    // "12,5".
    if (!point.IsEmpty() && m_pFormat->m_cDecimalSeparator && point[0] != m_pFormat->m_cDecimalSeparator) {
        result.Replace(point[0], m_pFormat->m_cDecimalSeparator);
    }
    return result;
}

LRESULT CGXBCurrencyEdit::OnCalculatorResult(WPARAM, LPARAM lParam) {
    if (IsReadOnly()) {
        return TRUE;
    }
    const CString text = CalculatorTextToEdit(reinterpret_cast<LPCTSTR>(lParam));
    // The result takes the same way as any other WM_SETTEXT, parsing included. SendMessage returns
    // only after the text has been handled, so passing the local string's buffer is enough.
    return SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
}
