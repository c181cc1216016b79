// The currency edit's amount and format, presentation, caret and selection, its text helpers, clipboard
// helpers and window class.
#include "grid_input/CGXBCurrencyEdit.h"

#include "platform/base/Exceptions.h"
#include "platform/base/GlobalMemory.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/display/InputApi.h"
#include "platform/display/PaintApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWinApp.h"
#include "platform/gdi/SystemColors.h"

#include <algorithm>

// Holds the amount as a magnitude and a sign, and derives the window text from it through the
// format. Geometry, caret and selection are all worked out from that text each time they are
// needed, so a changed text or font needs no cached layout. A text that is already formatted goes
// in with reading switched off, while an edited one goes in through SetTextParsed and comes back
// reshaped. The selection is an anchor and an end with two special pairs, -1/0 for none and 0/-1
// for the whole text. The digit helpers let a position survive reformatting, since separators may
// move while the digits keep their order.
IMPLEMENT_DYNAMIC(CGXBCurrencyEdit, CGXBDropEdit)

namespace {

BOOL CurrencyIsDigit(WCHAR c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

// ---- Text helpers

int CountDigits(LPCTSTR text) {
    int count = 0;
    for (const char16_t* p = text; p && *p; ++p) {
        count += CurrencyIsDigit(*p) ? 1 : 0;
    }
    return count;
}

int CountDigitsBefore(int n, LPCTSTR text) {
    int count = 0;
    // The terminator ends the scan too, so n may exceed the length. In "1,234" with n = 3 the
    // characters 1, comma and 2 are seen, which gives 2.
    for (int i = 0; text && i < n && text[i]; ++i) {
        count += CurrencyIsDigit(text[i]) ? 1 : 0;
    }
    return count;
}

// Paired with CountDigitsBefore, this carries a caret over separators: in "1,234" position 1 has
// one digit before it, and the digit with ordinal 1 is at index 2, past the comma.
int FindNthDigit(int k, LPCTSTR text) {
    int seen = 0;
    for (int i = 0; text && text[i]; ++i) {
        if (CurrencyIsDigit(text[i])) {
            if (seen >= k) {
                return i;
            }
            ++seen;
        }
    }
    return -1;
}

// Sign and decimal separator go as well, so "-1,234.50" becomes "123450" and the result is 3.
int StripNonDigits(CString& text) {
    CString digits;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (CurrencyIsDigit(text[i])) {
            digits += text[i];
        }
    }
    const int removed = text.GetLength() - digits.GetLength();
    text = digits;
    return removed;
}

BOOL GetClipboardText(CString& out) {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !::OpenClipboard(nullptr)) {
        return FALSE;
    }
    BOOL read = FALSE;
    // The handle still belongs to the clipboard, so it is unlocked after the copy but not freed.
    // When FALSE is returned, out keeps its earlier content.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* text = static_cast<LPCWSTR>(::GlobalLock(data))) {
            out = text;
            ::GlobalUnlock(data);
            read = TRUE;
        }
    }
    ::CloseClipboard();
    return read;
}

BOOL SetClipboardText(LPCTSTR text) {
    const size_t length = text ? std::char_traits<char16_t>::length(text) : 0;
    if (length == 0) {
        return FALSE;
    }
    // The copy below moves only the characters; the zeroed extra element is the terminator.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, (length + 1) * sizeof(WCHAR));
    if (!memory) {
        return FALSE;
    }
    if (auto* copy = static_cast<WCHAR*>(::GlobalLock(memory))) {
        std::copy(text, text + length, copy);
        ::GlobalUnlock(memory);
    } else {
        ::GlobalFree(memory);
        return FALSE;
    }
    // The block is filled before the clipboard is opened and emptied, so a failed allocation or
    // lock leaves the clipboard's old content in place.
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(memory);
        return FALSE;
    }
    ::EmptyClipboard();
    // Once this succeeds the system owns the block and it must not be freed here; on failure it is
    // still ours.
    const BOOL taken = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    ::CloseClipboard();
    if (!taken) {
        ::GlobalFree(memory);
    }
    return taken;
}

// ---- The window

CGXBCurrencyEdit::CGXBCurrencyEdit()
    : m_pFormat(std::make_unique<Format>(TRUE)),
      m_textOrigin(::GetSystemMetrics(SM_CXBORDER), ::GetSystemMetrics(SM_CYBORDER)) {}

CGXBCurrencyEdit::~CGXBCurrencyEdit() {
    // The window goes while this class's members still exist, because messages sent during
    // destruction can still reach its handlers.
    if (GetSafeHwnd()) {
        DestroyWindow();
    }
}

void CGXBCurrencyEdit::RegisterEditClass() {
    HINSTANCE instance = AfxGetInstanceHandle();
    WNDCLASSW existing{};
    // A class that is already registered ends the call here, so every Create can call this first.
    if (::GetClassInfoW(instance, kCurrencyEditClassName, &existing)) {
        return;
    }
    WNDCLASSW wc{};
    // Without CS_DBLCLKS the window would get no double-click messages.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_IBEAM);
    wc.lpszClassName = kCurrencyEditClassName;
    if (!AfxRegisterClass(&wc)) {
        AfxThrowResourceException();
    }
}

BOOL CGXBCurrencyEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    RegisterEditClass();
    // CWnd::Create is called directly because the edit base would make a window of the system's
    // own edit class. The class must be registered by now.
    return CWnd::Create(kCurrencyEditClassName, u"", style, rect, parent, id);
}

int CGXBCurrencyEdit::OnCreate(LPCREATESTRUCT create) {
    if (CGXBDropEdit::OnCreate(create) == -1) {
        return -1;
    }
    // The amount set before the window is shown now.
    CString text;
    m_pFormat->FormatValue(m_dMagnitude, &text, m_bNegative);
    SetTextNoParse(text);
    return 0;
}

// ---- Amount and format

void CGXBCurrencyEdit::SetValue(double value, BOOL redraw) {
    SetAmount(value < 0 ? -value : value, value < 0, redraw);
}

void CGXBCurrencyEdit::SetAmount(double magnitude, BOOL negative, BOOL redraw) {
    // The sign is compared apart from the magnitude, so a zero with the negative flag differs from
    // a plain zero.
    if (magnitude == m_dMagnitude && (negative != FALSE) == (m_bNegative != FALSE)) {
        return;
    }
    m_dMagnitude = magnitude;
    m_bNegative = negative != FALSE;
    // Without a window the amount is only stored; OnCreate formats it later.
    if (!GetSafeHwnd()) {
        return;
    }
    CString text;
    m_pFormat->FormatValue(m_dMagnitude, &text, m_bNegative);
    // This has to come before the new text is set, because a null text makes it record what the
    // window shows now.
    SaveUndoState(nullptr, -1);
    SetTextNoParse(text);
    if (redraw && m_bRedraw) {
        InvalidateEdit(TRUE);
    }
}

void CGXBCurrencyEdit::SetFormat(const Format& format) {
    if (!format.IsNotEqual(*m_pFormat)) {
        return;
    }
    // The amount stays as it is and is only written out anew, so digits hidden by one format can
    // reappear under another.
    m_pFormat->Assign(format);
    if (GetSafeHwnd()) {
        CString text;
        m_pFormat->FormatValue(m_dMagnitude, &text, m_bNegative);
        SetTextNoParse(text);
        if (m_bRedraw) {
            InvalidateEdit();
        }
    }
}

// SendMessage returns only after the text has been handled, so the flag covers exactly this one
// message. The earlier value is restored rather than TRUE, which keeps nested calls correct.
void CGXBCurrencyEdit::SetTextNoParse(LPCTSTR text) {
    const BOOL parse = m_bParseOnSetText;
    m_bParseOnSetText = FALSE;
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    m_bParseOnSetText = parse;
}

CString CGXBCurrencyEdit::GetText() const {
    CString text;
    if (GetSafeHwnd()) {
        GetWindowText(text);
    }
    return text;
}

CString CGXBCurrencyEdit::SetTextParsed(const CString& text) {
    SendMessage(WM_SETREDRAW, FALSE, 0);
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    SendMessage(WM_SETREDRAW, TRUE, 0);
    // The text is fetched again because it may differ from the one passed in, for example in its
    // grouping; callers must compute caret positions from this result.
    return GetText();
}

// ---- Presentation

COLORREF CGXBCurrencyEdit::GetBackgroundColor() {
    if (GetSafeHwnd() && !IsWindowEnabled()) {
        return ::GetSysColor(COLOR_BTNFACE);
    }
    COLORREF color = 0;
    // A colour from the format outranks the read-only look, but not the disabled one.
    if (m_pFormat->GetBackgroundColor(&color)) {
        return color;
    }
    return ::GetSysColor(IsReadOnly() ? COLOR_BTNFACE : COLOR_WINDOW);
}

COLORREF CGXBCurrencyEdit::GetTextColor() {
    if (GetSafeHwnd() && !IsWindowEnabled()) {
        return ::GetSysColor(GetExStyle() ? COLOR_BTNSHADOW : COLOR_GRAYTEXT);
    }
    COLORREF color = 0;
    // Zero takes the positive colour even with the negative flag set, since -0.0 >= 0 holds.
    if (GetValue() >= 0 ? m_pFormat->GetPositiveColor(&color) : m_pFormat->GetNegativeColor(&color)) {
        return color;
    }
    return ::GetSysColor(COLOR_WINDOWTEXT);
}

int CGXBCurrencyEdit::GetAlignment() {
    const DWORD style = GetSafeHwnd() ? GetStyle() : 0;
    // The codes are 0 left, 1 centre and 2 right; right wins if both style bits are set.
    if (style & ES_RIGHT) {
        return 2;
    }
    return (style & ES_CENTER) ? 1 : 0;
}

void CGXBCurrencyEdit::SetAlignment(int alignment) {
    if (!GetSafeHwnd()) {
        return;
    }
    const DWORD bit = alignment == 2 ? ES_RIGHT : (alignment == 1 ? ES_CENTER : ES_LEFT);
    // ES_LEFT is zero, so left alignment comes from clearing the other two bits.
    ModifyStyle(ES_CENTER | ES_RIGHT, bit);
    InvalidateEdit();
}

HFONT CGXBCurrencyEdit::CurrentFont() const {
    return m_hFont ? m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int CGXBCurrencyEdit::TextWidth(LPCTSTR text, int count) {
    if (count <= 0) {
        return 0;
    }
    HDC dc = ::GetDC(GetSafeHwnd());
    // The previous font must be selected back before the DC is released.
    HGDIOBJ old = ::SelectObject(dc, CurrentFont());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, count, &size);
    ::SelectObject(dc, old);
    ::ReleaseDC(GetSafeHwnd(), dc);
    return size.cx;
}

void CGXBCurrencyEdit::GetTextRect(RECT* out) {
    CRect client;
    GetClientRect(&client);
    client.left += m_nLeftMargin;
    client.right -= m_nRightMargin;
    const CString text = GetText();
    HDC dc = ::GetDC(GetSafeHwnd());
    HGDIOBJ old = ::SelectObject(dc, CurrentFont());
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(GetSafeHwnd(), dc);
    // The font height is the lower limit, so a text with a smaller extent still gets a full line
    // for the caret.
    const int height = std::max<int>(size.cy, metrics.tmHeight);
    out->top = m_textOrigin.y;
    out->bottom = out->top + height;
    // With a client 100 wide, no margins, an origin x of 1 and a text 30 wide, left is 69 for
    // right alignment, 35 for centre and 1 for left. Centring ignores the origin's x.
    switch (GetAlignment()) {
    case 2:
        out->left = client.right - size.cx - std::max<LONG>(0, m_textOrigin.x);
        break;
    case 1:
        out->left = (client.left + client.right) / 2 - size.cx / 2;
        break;
    default:
        out->left = client.left + m_textOrigin.x;
        break;
    }
    out->right = out->left + size.cx;
}

BOOL CGXBCurrencyEdit::IsReadOnly() {
    return GetSafeHwnd() && (GetStyle() & ES_READONLY) != 0;
}

void CGXBCurrencyEdit::SetReadOnly(BOOL readOnly) {
    if (!GetSafeHwnd() || (IsReadOnly() != FALSE) == (readOnly != FALSE)) {
        return;
    }
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
    if (m_bRedraw) {
        InvalidateEdit();
    }
}

void CGXBCurrencyEdit::InvalidateEdit(BOOL erase) {
    if (GetSafeHwnd() && m_bRedraw) {
        Invalidate(erase);
    }
}

// ---- Caret and selection

BOOL CGXBCurrencyEdit::GetSelBounds(int& low, int& high) {
    if (m_nSelAnchor < 0) {
        return FALSE;
    }
    const int length = GetText().GetLength();
    // An end of -1 follows the current length, so 0/-1 on "12.50" gives 0 to 5. Anchor 4 with end
    // 1 gives 1 to 4, as a selection may run backward. On an empty text even 0/-1 yields FALSE,
    // which is why some callers test that pair themselves.
    const int end = m_nSelEnd < 0 ? length : m_nSelEnd;
    // A selection left standing while the amount changed from outside ends with the text.
    low = std::min(std::min(m_nSelAnchor, end), length);
    high = std::min(std::max(m_nSelAnchor, end), length);
    return low < high;
}

BOOL CGXBCurrencyEdit::HasSelection() {
    int low = 0;
    int high = 0;
    return GetSelBounds(low, high);
}

void CGXBCurrencyEdit::PlaceCaret(int position, BOOL moveSelection) {
    const int length = GetText().GetLength();
    const BOOL extending = (::GetKeyState(VK_SHIFT) & 0x8000) != 0 || m_bMouseSelecting;
    // A position outside the text leaves the caret where it is, though a plain move still drops
    // the selection.
    if (position < 0 || position > length) {
        if (moveSelection && !extending) {
            SetSel(-1, 0);
        }
        return;
    }
    if (moveSelection) {
        if (HasSelection()) {
            if (extending) {
                SetSel(m_nSelAnchor, position);
            } else {
                SetSel(-1, 0);
            }
        } else if (extending) {
            // m_nCaret still holds the old position here and becomes the anchor: from 2 to 5 with
            // Shift down selects 2 to 5. SetSel calls back with moveSelection FALSE, so the
            // recursion ends there.
            SetSel(m_nCaret, position);
        }
    }
    if (GetSafeHwnd()) {
        RECT text{};
        GetTextRect(&text);
        const CString shown = GetText();
        ::SetCaretPos(text.left + TextWidth(shown, position), text.top);
    }
    m_nCaret = position;
}

BOOL CGXBCurrencyEdit::SetSel(int anchor, int end) {
    const int length = GetText().GetLength();
    int caret = -1;
    // Clearing leaves the caret alone, as caret stays -1.
    if (anchor == -1 && end == 0) {
        m_nSelAnchor = -1;
        m_nSelEnd = 0;
    } else if (anchor == 0 && end == -1) {
        m_nSelAnchor = 0;
        m_nSelEnd = -1;
        caret = length;
    } else {
        // Refused bounds leave the previous selection untouched.
        if (std::min(anchor, end) < 0 || std::max(anchor, end) > length) {
            return FALSE;
        }
        m_nSelAnchor = anchor;
        m_nSelEnd = end;
        caret = end;
    }
    if (caret >= 0) {
        PlaceCaret(caret, FALSE);
    }
    InvalidateEdit();
    return TRUE;
}

int CGXBCurrencyEdit::CharFromPoint(POINT point) {
    RECT text{};
    GetTextRect(&text);
    const CString shown = GetText();
    int count = 0;
    int left = text.left;
    for (int i = 0; i < shown.GetLength(); ++i) {
        const int right = text.left + TextWidth(shown, i + 1);
        // The nearer edge wins. With characters 10 wide starting at 0, x = 14 gives position 1 and
        // x = 16 gives 2; a point right of the text gives its length.
        if ((left + right) / 2 > point.x) {
            break;
        }
        ++count;
        left = right;
    }
    return count;
}

// Only builds the string and leaves the window unchanged. Replacing 2 to 4 of "1,234" with "9"
// gives "1,94"; without a selection the text goes in at the caret.
void CGXBCurrencyEdit::ReplaceSelText(LPCTSTR text, CString& out) {
    if (m_nSelAnchor == 0 && m_nSelEnd == -1) {
        out = text;
        return;
    }
    const CString shown = GetText();
    int low = 0;
    int high = 0;
    if (!GetSelBounds(low, high)) {
        low = high = std::min(m_nCaret, shown.GetLength());
    }
    out = shown.Left(low) + text + shown.Mid(high);
}

void CGXBCurrencyEdit::GetSelText(CString& out) {
    out.Empty();
    int low = 0;
    int high = 0;
    if (GetSelBounds(low, high)) {
        out = GetText().Mid(low, high - low);
    }
}

BOOL CGXBCurrencyEdit::SelectionCoversNumber(BOOL* beyond) {
    int low = 0;
    int high = 0;
    if (!GetSelBounds(low, high)) {
        return FALSE;
    }
    int first = 0;
    int last = 0;
    const BOOL whole = m_nSelAnchor == 0 && m_nSelEnd == -1;
    // When no number is found, only the select-all pair counts as covering it, and beyond is not
    // written, so callers must initialise it.
    if (!m_pFormat->FindNumberExtent(GetText(), &first, &last)) {
        return whole;
    }
    if (beyond) {
        *beyond = low < first || high - 1 > last;
    }
    // last is the index of the final character while high is exclusive, hence the -1. For a number
    // at 1 to 5, the selection 1 to 6 covers it exactly and 0 to 6 also reaches beyond.
    return whole || (low <= first && high - 1 >= last);
}

void CGXBCurrencyEdit::KeepCaretInNumber() {
    const CString text = GetText();
    int first = 0;
    int last = 0;
    if (!m_pFormat->FindNumberExtent(text, &first, &last)) {
        return;
    }
    // One past the last character is still a valid place, for typing at the end.
    if (m_nCaret >= first && m_nCaret <= last + 1) {
        return;
    }
    const int decimal = m_pFormat->FindDecimalSeparator(text);
    if (decimal < 0) {
        PlaceCaret(last + 1, FALSE);
    } else {
        // With no integer digits allowed, the only place to type is behind the separator.
        PlaceCaret(m_pFormat->m_nMaxIntegerDigits == 0 ? decimal + 1 : decimal, FALSE);
    }
}

void CGXBCurrencyEdit::NotifyParent(UINT code) {
    CWnd* parent = GetSafeHwnd() ? GetParent() : nullptr;
    if (parent) {
        // The parent's handler runs to its end before this returns, so the edit's state should be
        // consistent by then.
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code), reinterpret_cast<LPARAM>(m_hWnd));
    }
}

void CGXBCurrencyEdit::SaveUndoState(LPCTSTR text, int caret) {
    m_undo.text = text ? CString(text) : GetText();
    m_undo.caret = caret == -1 ? m_nCaret : caret;
    // The selection is taken from the members, so callers must save before they clear it. There is
    // one record, and each call overwrites it.
    if (HasSelection() || (m_nSelAnchor == 0 && m_nSelEnd == -1)) {
        m_undo.anchor = m_nSelAnchor;
        m_undo.end = m_nSelEnd;
    } else {
        m_undo.anchor = -1;
        m_undo.end = 0;
    }
    m_bUndoAvailable = TRUE;
}

void CGXBCurrencyEdit::ShowEditCaret(int position) {
    TEXTMETRICW metrics{};
    HDC dc = ::GetDC(GetSafeHwnd());
    HGDIOBJ old = ::SelectObject(dc, CurrentFont());
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    ::ReleaseDC(GetSafeHwnd(), dc);
    ::CreateCaret(GetSafeHwnd(), nullptr, ::GetSystemMetrics(SM_CXBORDER), metrics.tmHeight);
    // The caret must exist before it can be positioned, and a new one is hidden until ShowCaret,
    // so it does not flash at its old place.
    PlaceCaret(position, FALSE);
    ::ShowCaret(GetSafeHwnd());
}

void CGXBCurrencyEdit::HideEditCaret() {
    // This drops the selection but keeps m_nCaret, so the position is still known afterwards.
    SetSel(-1, 0);
    ::DestroyCaret();
}
