/*
 * Creates the standard controls, answers the owner-draw messages a parent reflects back to them,
 * and holds the control queries that need packing, buffers or a tool structure. Each Create
 * registers its window class before handing over to CWnd. A reflected message travels from the
 * parent to OnChildNotify, which calls a virtual and stores its answer in pResult, or falls back
 * to CWnd. The tooltip methods share one way of identifying a tool, so that a tool added can be
 * found again later. CToolTipRelay keeps a single tool in step with the item under the mouse and
 * remembers that item between messages.
 */
#include "platform/framework/AfxControls.h"

#include <string>

// Each class with DECLARE_DYNAMIC in the header needs its line here, naming its direct base;
// without it the runtime class data is undefined at link time and IsKindOf cannot work.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// pResult may be null when the sender wants no answer; the value is then dropped.
void SetResult(LRESULT* pResult, LRESULT value) {
    if (pResult) {
        *pResult = value;
    }
}

// Fetches an item's text in two steps, length first and then the text, for list and combo boxes
// alike, as their messages differ only in number.
CString ItemText(const CWnd* pWnd, UINT lenMsg, UINT textMsg, int nIndex) {
    LRESULT length = pWnd->SendMessageW(lenMsg, static_cast<WPARAM>(nIndex));
    // Both length messages answer -1 for an index that does not exist; the caller gets an empty
    // string and no error.
    if (length < 0) {
        return CString();
    }
    // The length leaves out the terminator the control writes: a 5-character item needs 6 units.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    LRESULT got =
        pWnd->SendMessageW(textMsg, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(text.data()));
    // The reported length may exceed the real one, so the count actually copied decides. A failure
    // (negative) gives an empty text.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return CString(text);
}

} // namespace

// ---- Creation: the controls' own classes

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The class must exist before the window is created from it. This runs at every Create, so
    // registering has to tolerate repetition.
    RegisterStaticClass();
    return CWnd::Create(u"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterButtonClass();
    return CWnd::Create(u"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterEditClass();
    return CWnd::Create(u"Edit", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterListBoxClass();
    return CWnd::Create(u"ListBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterComboBoxClass();
    return CWnd::Create(u"ComboBox", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterUpDownClass();
    return CWnd::Create(UPDOWN_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterProgressClass();
    return CWnd::Create(PROGRESS_CLASSW, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    RegisterTooltipClass();
    // WS_POPUP makes the parent handle an owner and not a container, so the tip is not clipped to
    // that window; topmost keeps it above ordinary windows.
    return CWnd::CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, SafeHwndOf(pParentWnd), nullptr);
}

// ---- Owner-drawn items reflected by the parent

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Only drawing is taken here. The TRUE returned says the message was handled, while the TRUE
    // in pResult is the message's own answer.
    if (message != WM_DRAWITEM) {
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    SetResult(pResult, TRUE);
    return TRUE;
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message != WM_DRAWITEM) {
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    SetResult(pResult, TRUE);
    return TRUE;
}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Requests that only need doing answer TRUE; comparing and the two keyboard messages pass on
    // the virtual's value, because the list box acts on that number.
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        SetResult(pResult, TRUE);
        return TRUE;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        SetResult(pResult, TRUE);
        return TRUE;
    case WM_COMPAREITEM:
        SetResult(pResult, CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        SetResult(pResult, TRUE);
        return TRUE;
    case WM_VKEYTOITEM:
        // The low word is the key and the high word the caret's item; the virtual's -1, -2 or
        // index goes back unchanged.
        SetResult(pResult, VKeyToItem(LOWORD(wParam), HIWORD(wParam)));
        return TRUE;
    case WM_CHARTOITEM:
        SetResult(pResult, CharToItem(LOWORD(wParam), HIWORD(wParam)));
        return TRUE;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Cases that break share the TRUE answer at the end. The comparison returns early, since that
    // shared answer would overwrite its ordering value.
    switch (message) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        break;
    case WM_MEASUREITEM:
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        break;
    case WM_COMPAREITEM:
        SetResult(pResult, CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)));
        return TRUE;
    case WM_DELETEITEM:
        DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
        break;
    default:
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    }
    SetResult(pResult, TRUE);
    return TRUE;
}

// ---- Out-of-line members

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    // Passing pointers yields full 32-bit positions; the message's return value packs both into
    // 16-bit words and cannot hold larger ones.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const {
    // The caller must have put the buffer's size in its first unit. The result is the count
    // copied, and the control adds no terminator.
    return static_cast<int>(
        SendMessageW(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The first unit of the buffer tells the line message its size.
    lpszBuffer[0] = static_cast<TCHAR>(nMaxLength);
    return GetLine(nIndex, lpszBuffer);
}

// Unpacks start (low word) and end (high word) as signed values, so that 0xFFFF becomes -1:
// 0xFFFF0000 turns into SetSel(0, -1), which selects everything. A position above 32767 needs the
// overload with two ints.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
    SetSel(static_cast<int>(static_cast<short>(LOWORD(dwSelection))),
           static_cast<int>(static_cast<short>(HIWORD(dwSelection))), bNoScroll);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
    SendMessageW(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
    // EM_SETSEL does not scroll by itself, so the caret is brought into view separately unless the
    // caller declines.
    if (!bNoScroll) {
        SendMessageW(EM_SCROLLCARET);
    }
}

CPoint CEdit::PosFromChar(UINT nChar) const {
    // The words are read as signed because a character scrolled out of view has negative
    // coordinates: 0xFFF6 is -10, not 65526.
    LRESULT pos = SendMessageW(EM_POSFROMCHAR, nChar);
    return CPoint(static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos)));
}

void CListBox::GetText(int nIndex, CString& rString) const {
    rString = ItemText(this, LB_GETTEXTLEN, LB_GETTEXT, nIndex);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    // The answer packs the nearest item's index in the low word and a flag in the high word, set
    // when the point lies outside the client area. An index is returned in both cases, so bOutside
    // must be checked.
    LRESULT result = SendMessageW(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(result) ? TRUE : FALSE;
    return LOWORD(result);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
    rString = ItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex);
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    // The upper limit is in the low word, the lower in the high one. For -5 to 100 the value is
    // 0xFFFB0064, and the cast to short restores -5.
    DWORD range = GetRange();
    lower = static_cast<short>(HIWORD(range));
    upper = static_cast<short>(LOWORD(range));
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // The structure receives both limits in 32 bits; the message's return value carries just one
    // of them, chosen by wParam.
    PBRANGE range{};
    SendMessageW(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    nLower = range.iLow;
    nUpper = range.iHigh;
}

// ---- Tooltips

void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
    // Starts from a cleared structure, so text and rectangle are empty until the caller sets them.
    // The pair hwnd and uId identifies the tool, so adding, changing and deleting must all use the
    // same pWnd and nIDTool. TTF_SUBCLASS is not set: the mouse messages have to come through
    // RelayEvent.
    ti = TOOLINFO{};
    ti.cbSize = sizeof(TOOLINFO);
    HWND hWnd = SafeHwndOf(pWnd);
    if (nIDTool == 0) {
        // The whole window is the tool, known by its handle.
        ti.hwnd = ::GetParent(hWnd);
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
    } else {
        // Here the id is only unique within pWnd; the rectangle is in its client coordinates.
        ti.hwnd = hWnd;
        ti.uId = nIDTool;
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    if (lpRectTool) {
        ti.rect = *lpRectTool;
    }
    // The cast only satisfies the structure's non-const field; adding a tool does not write
    // through it.
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    return static_cast<BOOL>(SendMessageW(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    // The string is a local that ends with this call, so the control must take its own copy of the
    // text during the send.
    return AddTool(pWnd, text, lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    SendMessageW(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    std::u16string buffer(1024, u'\0');
    // The control writes into this buffer, so it must outlive the send; the size is passed in
    // characters, terminator included.
    ti.lpszText = buffer.data();
    SendMessageW(TTM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&ti));
    str = ti.lpszText ? CString(ti.lpszText) : CString();
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
    // Clears the caller's structure first: a text buffer or size put there beforehand is lost.
    FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
    return static_cast<BOOL>(SendMessageW(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo)));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    // Unlike in AddTool, the rectangle is required and read without a null check.
    ti.rect = *lpRect;
    SendMessageW(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti;
    FillInToolInfo(ti, pWnd, nIDTool);
    ti.lpszText = const_cast<LPTSTR>(lpszText);
    SendMessageW(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

// ---- The tip of the item under the mouse

void CToolTipRelay::Relay(HWND tip, HWND owner, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR hit,
                          const TOOLINFOW& found) {
    // Clicks and other messages say nothing about the item, so the current one is kept: with hit
    // equal to m_nHit, nothing is added or deleted and the message is just relayed.
    if (message != WM_MOUSEMOVE && message != WM_MOUSELEAVE) {
        hit = m_nHit;
    }
    // Kept because m_nHit is overwritten before the old tool is deleted. Going from item 3 to item
    // 5 adds 5, relays the move, then deletes 3.
    const INT_PTR previous = m_nHit;
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = owner;
    if (hit != -1 && tip && message == WM_MOUSEMOVE) {
        // The mouse's leave takes the tool away, also when it can no longer reach the window (a modal dialog
        // disabled its frame): the tip goes, and comes again after its pause.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, owner, 0};
        ::TrackMouseEvent(&tme);
        tool.uId = static_cast<UINT_PTR>(hit);
        tool.rect = found.rect;
        tool.lpszText = found.lpszText ? found.lpszText : LPSTR_TEXTCALLBACKW;
        ::SendMessageW(tip, hit == previous ? TTM_NEWTOOLRECTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        // The same item with another text (a status pane's new one): a tip shown shows the new text.
        const bool ownText = tool.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(tool.lpszText);
        // A callback marker or a resource id is not a readable string, so it counts as empty here;
        // copying it would read from a bogus address.
        const CString text = ownText ? CString(tool.lpszText) : CString();
        if (hit == previous && text != m_strText) {
            ::SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
        // Also stored for a newly added tool, so that the next move over it has something to
        // compare with.
        m_strText = text;
    }
    // Set before the relay: code the control calls during that send already sees the new item
    // through Hit().
    m_nHit = hit;
    if (tip) {
        // Time and screen point stay zero; the position travels in lParam, in the owner's client
        // coordinates.
        MSG relayed{owner, message, wParam, lParam, 0, {}};
        ::SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    // The item left goes after the move was relayed: a tip shown for it is followed by the next one's after
    // the short delay of a tip taking over from another.
    if (previous != -1 && previous != hit && tip) {
        // Owner and id are enough to identify the tool, so the structure is reused and its other
        // fields do not matter for the deletion.
        tool.uId = static_cast<UINT_PTR>(previous);
        ::SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
}
