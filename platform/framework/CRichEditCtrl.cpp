/*
 * Creates the rich edit window and carries out the calls that need a local structure, a buffer or
 * a size field before their message is sent. Results come back through those structures, so
 * nothing is cached in the object. The window has to exist before the other methods are of use.
 */
#include "platform/framework/CRichEditCtrl.h"

#include "platform/framework/CDC.h"

#include <vector>

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The window class has to be registered before a window of it can be created.
    RegisterRichEditClass();
    return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

// Rich edit takes the point to fill in wParam and the character index in lParam, unlike the plain
// edit control, which returns packed coordinates.
CPoint CRichEditCtrl::GetCharPos(long lChar) const {
    POINT point{};
    SendMessageW(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&point), static_cast<LPARAM>(lChar));
    return CPoint(point);
}

// The buffer must hold nMaxLength characters and at least one WORD. The control adds no
// terminating null, so use the returned count as the length.
int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
    // The buffer's first word holds its size, as the control reads it.
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(nMaxLength);
    return static_cast<int>(
        SendMessageW(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

// 0 and -1 select the whole text.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
    CHARRANGE range{static_cast<LONG>(nStartChar), static_cast<LONG>(nEndChar)};
    SendMessageW(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
    CHARRANGE range{};
    SendMessageW(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    nStartChar = range.cpMin;
    nEndChar = range.cpMax;
}

CString CRichEditCtrl::GetSelText() const {
    CHARRANGE range{};
    SendMessageW(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
    // One more than the selection for the terminating null: a selection from 5 to 9 gives 5
    // elements, an empty one gives 1.
    std::vector<WCHAR> buffer(static_cast<size_t>(std::max<LONG>(0, range.cpMax - range.cpMin)) + 1, 0);
    SendMessageW(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(buffer.data()));
    return CString(buffer.data());
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
    // The control tells the structure's version by cbSize, so it is set here and callers need not.
    cf.cbSize = sizeof(cf);
    return static_cast<DWORD>(SendMessageW(EM_GETCHARFORMAT, FALSE, reinterpret_cast<LPARAM>(&cf)));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
    cf.cbSize = sizeof(cf);
    return static_cast<DWORD>(SendMessageW(EM_GETCHARFORMAT, TRUE, reinterpret_cast<LPARAM>(&cf)));
}

// The caller picks the attributes to change through dwMask; the same holds for the two setters
// below.
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(cf);
    return static_cast<BOOL>(SendMessageW(EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf)));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(cf);
    return static_cast<BOOL>(SendMessageW(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf)));
}

// With an empty selection inside a word, the format goes to that word.
BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
    cf.cbSize = sizeof(cf);
    return static_cast<BOOL>(
        SendMessageW(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, reinterpret_cast<LPARAM>(&cf)));
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const {
    pf.cbSize = sizeof(pf);
    return static_cast<DWORD>(SendMessageW(EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

// Only the attributes named in dwMask change, on the paragraphs the selection touches.
BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
    pf.cbSize = sizeof(pf);
    return static_cast<BOOL>(SendMessageW(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf)));
}

BOOL CRichEditCtrl::SetTargetDevice(CDC& dc, long lLineWidth) {
    return SetTargetDevice(dc.m_hDC, lLineWidth);
}
