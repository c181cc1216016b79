// The framework's object for the rich edit control: the control's messages as member functions.
#pragma once

#include "platform/controls/RichEdit.h"
#include "platform/framework/CWnd.h"

class CDC;

// Has no data fields of its own: text, selection and formats live in the control, and the methods
// ask it by synchronous messages. Pointers passed in therefore need to stay valid only until the
// call returns, callbacks during streaming included.
class CRichEditCtrl : public CWnd {
    DECLARE_DYNAMIC(CRichEditCtrl)

public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // ---- Text, lines and the selection
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessageW(EM_CANUNDO)); }
    int GetLineCount() const { return static_cast<int>(SendMessageW(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessageW(EM_GETMODIFY)); }
    // Clearing the flag is the usual step after loading or saving, so that GetModify then reports
    // later edits.
    void SetModify(BOOL bModified = TRUE) { SendMessageW(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
    void GetRect(LPRECT lpRect) const { SendMessageW(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    void SetRect(LPCRECT lpRect) { SendMessageW(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    CPoint GetCharPos(long lChar) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    // Takes a character index; -1 asks for the line where the selection starts.
    int LineFromChar(long nIndex) const {
        return static_cast<int>(SendMessageW(EM_EXLINEFROMCHAR, 0, static_cast<LPARAM>(nIndex)));
    }
    // Gives the index of the line's first character, -1 standing for the line with the caret. A
    // line past the end gives -1.
    int LineIndex(int nLine = -1) const {
        return static_cast<int>(SendMessageW(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
    }
    int LineLength(int nLine = -1) const {
        return static_cast<int>(SendMessageW(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
    }
    // The message wants the horizontal amount in wParam and the vertical in lParam, so the
    // arguments change places here. Both are relative to the current position.
    void LineScroll(int nLines, int nChars = 0) {
        SendMessageW(EM_LINESCROLL, static_cast<WPARAM>(nChars), static_cast<LPARAM>(nLines));
    }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessageW(EM_GETFIRSTVISIBLELINE)); }
    long GetTextLength() const { return static_cast<long>(SendMessageW(WM_GETTEXTLENGTH)); }
    void SetSel(long nStartChar, long nEndChar);
    void SetSel(CHARRANGE& cr) { SendMessageW(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    void GetSel(long& nStartChar, long& nEndChar) const;
    void GetSel(CHARRANGE& cr) const { SendMessageW(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr)); }
    // The selected text, paragraphs ending in CR.
    CString GetSelText() const;
    // Returns SEL_ flags that can be combined; SEL_EMPTY is zero, so test single kinds with a
    // mask.
    WORD GetSelectionType() const { return static_cast<WORD>(SendMessageW(EM_SELECTIONTYPE)); }
    void HideSelection(BOOL bHide, BOOL bPerm) {
        SendMessageW(EM_HIDESELECTION, static_cast<WPARAM>(bHide), static_cast<LPARAM>(bPerm));
    }
    // With an empty selection the text is inserted at the caret. Undo can take the change back
    // only when bCanUndo is TRUE.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
        SendMessageW(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
    }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
        return static_cast<BOOL>(SendMessageW(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
    }
    // The EX message takes a 32-bit limit; 0 asks for the control's default maximum, not for no
    // text.
    void LimitText(long nChars = 0) { SendMessageW(EM_EXLIMITTEXT, 0, static_cast<LPARAM>(nChars)); }
    long GetLimitText() const { return static_cast<long>(SendMessageW(EM_GETLIMITTEXT)); }
    // The caller fills chrg and lpstrText; the match's range comes back in chrgText and its start
    // is returned, or -1 when nothing matches.
    long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const {
        return static_cast<long>(SendMessageW(EM_FINDTEXTEX, dwFlags, reinterpret_cast<LPARAM>(pFindText)));
    }
    BOOL Undo() { return static_cast<BOOL>(SendMessageW(EM_UNDO)); }
    void EmptyUndoBuffer() { SendMessageW(EM_EMPTYUNDOBUFFER); }
    void Clear() { SendMessageW(WM_CLEAR); }
    void Copy() { SendMessageW(WM_COPY); }
    void Cut() { SendMessageW(WM_CUT); }
    void Paste() { SendMessageW(WM_PASTE); }
    // Format 0 asks whether any format now on the clipboard can be pasted.
    BOOL CanPaste(UINT nFormat = 0) const { return static_cast<BOOL>(SendMessageW(EM_CANPASTE, nFormat)); }
    void PasteSpecial(UINT nClipFormat) { SendMessageW(EM_PASTESPECIAL, nClipFormat); }

    // ---- Formats
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    BOOL SetWordCharFormat(CHARFORMAT& cf);
    DWORD GetParaFormat(PARAFORMAT& pf) const;
    BOOL SetParaFormat(PARAFORMAT& pf);

    // ---- The control's settings, streams and rendering
    DWORD GetEventMask() const { return static_cast<DWORD>(SendMessageW(EM_GETEVENTMASK)); }
    // Returns the previous mask, which lets a caller silence notifications for a while and then
    // restore them. The mask is replaced whole, so OR in GetEventMask to add one.
    DWORD SetEventMask(DWORD dwEventMask) {
        return static_cast<DWORD>(SendMessageW(EM_SETEVENTMASK, 0, static_cast<LPARAM>(dwEventMask)));
    }
    UINT GetOptions() const { return static_cast<UINT>(SendMessageW(EM_GETOPTIONS)); }
    // wOp is an ECOOP_ operation that says how dwFlags combines with the present options: set, or,
    // and, xor.
    void SetOptions(WORD wOp, DWORD dwFlags) { SendMessageW(EM_SETOPTIONS, wOp, static_cast<LPARAM>(dwFlags)); }
    // A nonzero bSysColor takes the system's window background and ignores cr. The previous color
    // is returned.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
        return static_cast<COLORREF>(
            SendMessageW(EM_SETBKGNDCOLOR, static_cast<WPARAM>(bSysColor), static_cast<LPARAM>(cr)));
    }
    // Makes line breaks follow the given device at a width in twips, 1440 to the inch. A null
    // device with width 0 goes back to wrapping at the window.
    BOOL SetTargetDevice(HDC hDC, long lLineWidth) {
        return static_cast<BOOL>(
            SendMessageW(EM_SETTARGETDEVICE, reinterpret_cast<WPARAM>(hDC), static_cast<LPARAM>(lLineWidth)));
    }
    BOOL SetTargetDevice(CDC& dc, long lLineWidth);
    // The answer arrives as an EN_REQUESTRESIZE notification, which the event mask has to allow.
    void RequestResize() { SendMessageW(EM_REQUESTRESIZE); }
    // The control calls es.pfnCallback repeatedly until it reports no more data or an error; look
    // at es.dwError afterwards. Without SFF_SELECTION the whole content is replaced.
    long StreamIn(int nFormat, EDITSTREAM& es) {
        return static_cast<long>(SendMessageW(EM_STREAMIN, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
    }
    long StreamOut(int nFormat, EDITSTREAM& es) {
        return static_cast<long>(
            SendMessageW(EM_STREAMOUT, static_cast<WPARAM>(nFormat), reinterpret_cast<LPARAM>(&es)));
    }
    // Lays the range out (and draws it when bDisplay) in the record's rectangle; null clears the cache.
    long FormatRange(FORMATRANGE* pfr, BOOL bDisplay = TRUE) {
        return static_cast<long>(
            SendMessageW(EM_FORMATRANGE, static_cast<WPARAM>(bDisplay), reinterpret_cast<LPARAM>(pfr)));
    }
    // Draws what FormatRange last laid out for a device, so it comes after a FormatRange call.
    BOOL DisplayBand(LPRECT pDisplayRect) {
        return static_cast<BOOL>(SendMessageW(EM_DISPLAYBAND, 0, reinterpret_cast<LPARAM>(pDisplayRect)));
    }
};
