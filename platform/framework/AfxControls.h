// The framework's objects for the standard controls: thin wrappers sending the control's messages. The
// owner-drawn controls get their drawing, measuring, comparing and deleting through the virtuals DrawItem,
// MeasureItem, CompareItem and DeleteItem, which the parent reflects to them (OnChildNotify).
//
// CScrollBar is declared with CWnd, as message handlers receive it.
#pragma once

#include "platform/controls/CommonControls.h"
#include "platform/controls/ControlConstants.h"
#include "platform/framework/CWnd.h"

// A static text or image. Nothing is cached in the object: each call goes to the window, which
// must exist by then.
class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)

public:
    using CWnd::Create;
    // A Create declared here hides the ones of CWnd, which is why the using line brings those back
    // into overload resolution.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
    // Returns the icon shown before, or null. The wrapper destroys neither icon, so whoever owns
    // them must keep the new one alive while it is shown.
    HICON SetIcon(HICON hIcon) {
        return reinterpret_cast<HICON>(SendMessageW(STM_SETICON, reinterpret_cast<WPARAM>(hIcon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessageW(STM_GETICON)); }
    // The previous bitmap comes back to the caller, as with SetIcon; dropping the result can leak
    // a bitmap nobody else holds.
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessageW(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessageW(STM_GETIMAGE, IMAGE_BITMAP)); }

    // Called for an owner-drawn control only; the empty default paints nothing, so such a control
    // needs an override.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Push buttons, check boxes, radio buttons and group boxes alike: the style chosen at creation
// decides which of them the window is and which messages have an effect.
class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)

public:
    using CWnd::Create;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // A set of bits combining check state, highlight and focus, so test it with a mask and not for
    // equality.
    UINT GetState() const { return static_cast<UINT>(SendMessageW(BM_GETSTATE)); }
    // Changes the pressed look only; the check mark is SetCheck's and the parent is not notified.
    void SetState(BOOL bHighlight) { SendMessageW(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
    int GetCheck() const { return static_cast<int>(SendMessageW(BM_GETCHECK)); }
    // 0 clears, 1 checks and 2 is the indeterminate state, meaningful for three-state buttons
    // only.
    void SetCheck(int nCheck) { SendMessageW(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
    // The low 16 bits hold the button's own styles; the high bits, such as WS_CHILD and
    // WS_VISIBLE, are general window styles and are masked off.
    UINT GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFFF); }
    // Replaces the button style as a whole rather than adding bits, so start from the current
    // value to keep the rest.
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE) {
        SendMessageW(BM_SETSTYLE, nStyle, static_cast<LPARAM>(bRedraw));
    }
    // The image type in wParam must match the handle. Returned is the previous icon, which the
    // caller now has to care for.
    HICON SetIcon(HICON hIcon) {
        return reinterpret_cast<HICON>(
            SendMessageW(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(SendMessageW(BM_GETIMAGE, IMAGE_ICON)); }
    // Same exchange as SetIcon but with the bitmap type; the old handle is returned, not deleted.
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessageW(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
    }
    HBITMAP GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessageW(BM_GETIMAGE, IMAGE_BITMAP)); }
    // Simulates a user's click, so the parent receives its BN_CLICKED notification, which SetCheck
    // and SetState do not cause.
    void Click() { SendMessageW(BM_CLICK); }

    // With the owner-draw style the button paints nothing itself; this override must draw every
    // state, including focus and disabled.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A text field of one or more lines. Positions count characters from zero over the whole text,
// line breaks included.
class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)

public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Asks about the control's undo buffer, which Undo uses and EmptyUndoBuffer discards.
    BOOL CanUndo() const { return static_cast<BOOL>(SendMessageW(EM_CANUNDO)); }
    int GetLineCount() const { return static_cast<int>(SendMessageW(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(SendMessageW(EM_GETMODIFY)); }
    // The flag is set by the user's editing and stays set until cleared here, typically after the
    // text was saved.
    void SetModify(BOOL bModified = TRUE) { SendMessageW(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
    void GetRect(LPRECT lpRect) const { SendMessageW(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    // Start in the low word and end in the high one, 16 bits each; for long texts use the overload
    // with two references.
    DWORD GetSel() const { return static_cast<DWORD>(SendMessageW(EM_GETSEL)); }
    void GetSel(int& nStartChar, int& nEndChar) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    // nMaxLength is stored in the buffer's first unit, so the buffer needs at least one unit and
    // the length must fit 16 bits. The result is not terminated: end the text at the returned
    // count.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    void EmptyUndoBuffer() { SendMessageW(EM_EMPTYUNDOBUFFER); }
    // Governs whether soft line breaks from word wrapping appear in the text read back; the
    // display does not change.
    BOOL FmtLines(BOOL bAddEOL) {
        return static_cast<BOOL>(SendMessageW(EM_FMTLINES, static_cast<WPARAM>(bAddEOL)));
    }
    // Limits what the user can enter, not text set by the program; 0 selects the control's largest
    // limit.
    void LimitText(int nChars = 0) { SendMessageW(EM_LIMITTEXT, static_cast<WPARAM>(nChars)); }
    void SetLimitText(UINT nMax) { SendMessageW(EM_SETLIMITTEXT, nMax); }
    UINT GetLimitText() const { return static_cast<UINT>(SendMessageW(EM_GETLIMITTEXT)); }
    // -1 asks for the line holding the caret, or the start of the selection if there is one.
    int LineFromChar(int nIndex = -1) const {
        return static_cast<int>(SendMessageW(EM_LINEFROMCHAR, static_cast<WPARAM>(nIndex)));
    }
    // Gives the position of a line's first character, -1 for a line past the end. Passing -1 means
    // the caret's line.
    int LineIndex(int nLine = -1) const {
        return static_cast<int>(SendMessageW(EM_LINEINDEX, static_cast<WPARAM>(nLine)));
    }
    int LineLength(int nLine = -1) const {
        return static_cast<int>(SendMessageW(EM_LINELENGTH, static_cast<WPARAM>(nLine)));
    }
    void LineScroll(int nLines, int nChars = 0) {
        // The message wants characters first and lines second, the reverse of this method's
        // parameters.
        SendMessageW(EM_LINESCROLL, static_cast<WPARAM>(nChars), static_cast<LPARAM>(nLines));
    }
    // Without a selection the text is inserted at the caret. With bCanUndo left FALSE the user
    // cannot undo the replacement.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
        SendMessageW(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
    }
    // 0 removes the masking and shows the characters again.
    void SetPasswordChar(TCHAR ch) { SendMessageW(EM_SETPASSWORDCHAR, ch); }
    TCHAR GetPasswordChar() const { return static_cast<TCHAR>(SendMessageW(EM_GETPASSWORDCHAR)); }
    // Multiline controls only; the text is wrapped anew and redrawn.
    void SetRect(LPCRECT lpRect) { SendMessageW(EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
    // As SetRect but without redrawing, for callers that repaint themselves.
    void SetRectNP(LPCRECT lpRect) { SendMessageW(EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(lpRect)); }
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    // 0 and -1 select everything; a start of -1 removes the selection. The caret is scrolled into
    // view unless bNoScroll is set.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    // The stops are in dialog units, not pixels, and the control is not redrawn by this.
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return static_cast<BOOL>(SendMessageW(EM_SETTABSTOPS, static_cast<WPARAM>(nTabStops),
                                              reinterpret_cast<LPARAM>(rgTabStops)));
    }
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) {
        return static_cast<BOOL>(SendMessageW(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
    }
    int GetFirstVisibleLine() const { return static_cast<int>(SendMessageW(EM_GETFIRSTVISIBLELINE)); }
    // Both flags are given, so both margins are set at once: the left in the low word, the right
    // in the high one, in pixels.
    void SetMargins(UINT nLeft, UINT nRight) {
        SendMessageW(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
    }
    DWORD GetMargins() const { return static_cast<DWORD>(SendMessageW(EM_GETMARGINS)); }
    CPoint PosFromChar(UINT nChar) const;
    int CharFromPos(CPoint pt) const {
        return static_cast<int>(SendMessageW(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y)));
    }
    BOOL Undo() { return static_cast<BOOL>(SendMessageW(EM_UNDO)); }
    void Clear() { SendMessageW(WM_CLEAR); }
    void Copy() { SendMessageW(WM_COPY); }
    void Cut() { SendMessageW(WM_CUT); }
    void Paste() { SendMessageW(WM_PASTE); }
};

// A list of items addressed by zero-based index. Most messages answer -1 (LB_ERR) on failure, and
// the wrappers hand that on unchanged. Indexes shift when items are inserted or deleted, so do not
// hold on to them.
class CListBox : public CWnd {
    DECLARE_DYNAMIC(CListBox)

public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return static_cast<int>(SendMessageW(LB_GETCOUNT)); }
    int GetHorizontalExtent() const { return static_cast<int>(SendMessageW(LB_GETHORIZONTALEXTENT)); }
    // The control does not measure its texts; the scrollable width has to be set by hand, in
    // pixels, for a horizontal scroll bar to appear.
    void SetHorizontalExtent(int cxExtent) {
        SendMessageW(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(cxExtent));
    }
    int GetTopIndex() const { return static_cast<int>(SendMessageW(LB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex) {
        return static_cast<int>(SendMessageW(LB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
    }
    // An invalid index yields all bits set, the same as a stored -1; check the index first if that
    // value can occur.
    DWORD_PTR GetItemData(int nIndex) const {
        return static_cast<DWORD_PTR>(SendMessageW(LB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return static_cast<int>(
            SendMessageW(LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    // A bad index gives a pointer of all bits set, not null, so a null check does not catch it.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    // Client coordinates; an item scrolled out of view still has a rectangle, lying outside the
    // visible area.
    int GetItemRect(int nIndex, LPRECT lpRect) const {
        return static_cast<int>(
            SendMessageW(LB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect)));
    }
    // Positive if selected, 0 if not, -1 for a bad index: test for greater than zero, as -1 would
    // pass as true.
    int GetSel(int nIndex) const {
        return static_cast<int>(SendMessageW(LB_GETSEL, static_cast<WPARAM>(nIndex)));
    }
    // The buffer must hold GetTextLen(nIndex) + 1 characters; no size is passed. The CString
    // overload does that sizing itself.
    int GetText(int nIndex, LPTSTR lpszBuffer) const {
        return static_cast<int>(
            SendMessageW(LB_GETTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
    }
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const {
        return static_cast<int>(SendMessageW(LB_GETTEXTLEN, static_cast<WPARAM>(nIndex)));
    }
    void SetColumnWidth(int cxWidth) { SendMessageW(LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth)); }
    // Has effect only with the LBS_USETABSTOPS style; stops are in dialog units.
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops) {
        return static_cast<BOOL>(SendMessageW(LB_SETTABSTOPS, static_cast<WPARAM>(nTabStops),
                                              reinterpret_cast<LPARAM>(rgTabStops)));
    }
    // With variable-height owner drawing the height is that of one item; otherwise it applies to
    // all and the index should be 0.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return static_cast<int>(
            SendMessageW(LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
    }
    int GetItemHeight(int nIndex) const {
        return static_cast<int>(SendMessageW(LB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
    }
    // Compares whole strings without regard to case, while FindString accepts a prefix. The search
    // begins after nIndexStart and wraps around; -1 searches from the top.
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return static_cast<int>(SendMessageW(LB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                             reinterpret_cast<LPARAM>(lpszFind)));
    }
    int GetCaretIndex() const { return static_cast<int>(SendMessageW(LB_GETCARETINDEX)); }
    // The caret is the focus rectangle; moving it in a multiple-selection list leaves the
    // selection alone.
    int SetCaretIndex(int nIndex, BOOL bScroll = TRUE) {
        return static_cast<int>(
            SendMessageW(LB_SETCARETINDEX, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(bScroll)));
    }
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    // Single selection
    int GetCurSel() const { return static_cast<int>(SendMessageW(LB_GETCURSEL)); }
    // -1 clears the selection, and then the answer is -1 as well though nothing failed.
    int SetCurSel(int nSelect) {
        return static_cast<int>(SendMessageW(LB_SETCURSEL, static_cast<WPARAM>(nSelect)));
    }
    // Multiple selection
    int SetSel(int nIndex, BOOL bSelect = TRUE) {
        // The index goes in lParam and the state in wParam, the opposite of most item messages. An
        // index of -1 selects or clears all items.
        return static_cast<int>(
            SendMessageW(LB_SETSEL, static_cast<WPARAM>(bSelect), static_cast<LPARAM>(nIndex)));
    }
    int GetSelCount() const { return static_cast<int>(SendMessageW(LB_GETSELCOUNT)); }
    // Fills at most nMaxItems indexes and returns the number written; size the array with
    // GetSelCount. A single-selection list answers -1 to both.
    int GetSelItems(int nMaxItems, LPINT rgIndex) const {
        return static_cast<int>(
            SendMessageW(LB_GETSELITEMS, static_cast<WPARAM>(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
    }
    void SetAnchorIndex(int nIndex) { SendMessageW(LB_SETANCHORINDEX, static_cast<WPARAM>(nIndex)); }
    int GetAnchorIndex() const { return static_cast<int>(SendMessageW(LB_GETANCHORINDEX)); }
    int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
        // Both indexes are packed into 16 bits each, so this cannot address items beyond 65535.
        return static_cast<int>(
            SendMessageW(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect), MAKELPARAM(nFirstItem, nLastItem)));
    }
    // Strings
    int AddString(LPCTSTR lpszItem) {
        // A sorted list decides the place itself, so use the returned index for SetItemData and do
        // not assume the end.
        return static_cast<int>(SendMessageW(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem)));
    }
    // Returns the number of items left, not an index. The items behind move down by one, so delete
    // several from the last to the first.
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessageW(LB_DELETESTRING, nIndex)); }
    // -1 appends. The position is taken literally even in a sorted list, which can break its
    // order.
    int InsertString(int nIndex, LPCTSTR lpszItem) {
        return static_cast<int>(
            SendMessageW(LB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszItem)));
    }
    void ResetContent() { SendMessageW(LB_RESETCONTENT); }
    int FindString(int nStartAfter, LPCTSTR lpszItem) const {
        return static_cast<int>(SendMessageW(LB_FINDSTRING, static_cast<WPARAM>(nStartAfter),
                                             reinterpret_cast<LPARAM>(lpszItem)));
    }
    // Searches like FindString and selects the match; without one the answer is -1 and the
    // selection stays.
    int SelectString(int nStartAfter, LPCTSTR lpszItem) {
        return static_cast<int>(SendMessageW(LB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                             reinterpret_cast<LPARAM>(lpszItem)));
    }

    // Owner-drawn list boxes
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    // An override sets the item's height in the structure. The parent can be asked while the
    // control is still being created, before this object is attached.
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    // Negative, zero or positive orders the first item before, with or after the second; the
    // default treats all as equal, so a sorted owner-drawn list without strings needs an override.
    virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    // The place to free what the item data points to, as the list box does not know about it.
    virtual void DeleteItem(LPDELETEITEMSTRUCT) {}
    // -1: the default action, -2: handled, else the item to act on.
    virtual int VKeyToItem(UINT, UINT) { return -1; }
    // Answers by the same convention as VKeyToItem, for typed characters instead of keys.
    virtual int CharToItem(UINT, UINT) { return -1; }
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// An edit field or static text with a drop-down list. Indexes and failures work as in CListBox, -1
// being CB_ERR, but the message numbers differ and must not be mixed.
class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)

public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const { return static_cast<int>(SendMessageW(CB_GETCOUNT)); }
    int GetCurSel() const { return static_cast<int>(SendMessageW(CB_GETCURSEL)); }
    int SetCurSel(int nSelect) {
        return static_cast<int>(SendMessageW(CB_SETCURSEL, static_cast<WPARAM>(nSelect)));
    }
    // Packed like CEdit's selection: start in the low word, end in the high one.
    DWORD GetEditSel() const { return static_cast<DWORD>(SendMessageW(CB_GETEDITSEL)); }
    BOOL LimitText(int nMaxChars) {
        return static_cast<BOOL>(SendMessageW(CB_LIMITTEXT, static_cast<WPARAM>(nMaxChars)));
    }
    // Both ends share one lParam here, 16 bits each, unlike EM_SETSEL. (0, -1) becomes 0xFFFF0000
    // and selects all.
    BOOL SetEditSel(int nStartChar, int nEndChar) {
        return static_cast<BOOL>(SendMessageW(CB_SETEDITSEL, 0, MAKELPARAM(nStartChar, nEndChar)));
    }
    DWORD_PTR GetItemData(int nIndex) const {
        return static_cast<DWORD_PTR>(SendMessageW(CB_GETITEMDATA, static_cast<WPARAM>(nIndex)));
    }
    int SetItemData(int nIndex, DWORD_PTR dwItemData) {
        return static_cast<int>(
            SendMessageW(CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
    }
    // As in the list box, a failed lookup gives all bits set and not null.
    void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
    int SetItemDataPtr(int nIndex, void* pData) {
        return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
    }
    // The caller provides room for GetLBTextLen(nIndex) + 1 characters; the control is given no
    // size.
    int GetLBText(int nIndex, LPTSTR lpszText) const {
        return static_cast<int>(
            SendMessageW(CB_GETLBTEXT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszText)));
    }
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const {
        return static_cast<int>(SendMessageW(CB_GETLBTEXTLEN, static_cast<WPARAM>(nIndex)));
    }
    // Index -1 means the selection field instead of a list item; without variable heights, 0 sets
    // the height of all list items.
    int SetItemHeight(int nIndex, UINT cyItemHeight) {
        return static_cast<int>(
            SendMessageW(CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
    }
    int GetItemHeight(int nIndex) const {
        return static_cast<int>(SendMessageW(CB_GETITEMHEIGHT, static_cast<WPARAM>(nIndex)));
    }
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
        return static_cast<int>(SendMessageW(CB_FINDSTRINGEXACT, static_cast<WPARAM>(nIndexStart),
                                             reinterpret_cast<LPARAM>(lpszFind)));
    }
    // Returns 0 on success, so the result must not be read as a BOOL.
    int SetExtendedUI(BOOL bExtended = TRUE) {
        return static_cast<int>(SendMessageW(CB_SETEXTENDEDUI, static_cast<WPARAM>(bExtended)));
    }
    BOOL GetExtendedUI() const { return static_cast<BOOL>(SendMessageW(CB_GETEXTENDEDUI)); }
    // The rectangle is in screen coordinates, ready for comparing with a mouse position from
    // GetCursorPos.
    void GetDroppedControlRect(LPRECT lprect) const {
        SendMessageW(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
    }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessageW(CB_GETDROPPEDSTATE)); }
    int GetDroppedWidth() const { return static_cast<int>(SendMessageW(CB_GETDROPPEDWIDTH)); }
    // A minimum: the list is never narrower than the combo box itself.
    int SetDroppedWidth(UINT nWidth) { return static_cast<int>(SendMessageW(CB_SETDROPPEDWIDTH, nWidth)); }
    int GetTopIndex() const { return static_cast<int>(SendMessageW(CB_GETTOPINDEX)); }
    int SetTopIndex(int nIndex) {
        return static_cast<int>(SendMessageW(CB_SETTOPINDEX, static_cast<WPARAM>(nIndex)));
    }
    void ShowDropDown(BOOL bShowIt = TRUE) { SendMessageW(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
    int AddString(LPCTSTR lpszString) {
        return static_cast<int>(SendMessageW(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString)));
    }
    int DeleteString(UINT nIndex) { return static_cast<int>(SendMessageW(CB_DELETESTRING, nIndex)); }
    int InsertString(int nIndex, LPCTSTR lpszString) {
        return static_cast<int>(
            SendMessageW(CB_INSERTSTRING, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszString)));
    }
    void ResetContent() { SendMessageW(CB_RESETCONTENT); }
    int FindString(int nStartAfter, LPCTSTR lpszString) const {
        return static_cast<int>(SendMessageW(CB_FINDSTRING, static_cast<WPARAM>(nStartAfter),
                                             reinterpret_cast<LPARAM>(lpszString)));
    }
    // On a match the item's text is also copied to the selection field; otherwise that field keeps
    // its content.
    int SelectString(int nStartAfter, LPCTSTR lpszString) {
        return static_cast<int>(SendMessageW(CB_SELECTSTRING, static_cast<WPARAM>(nStartAfter),
                                             reinterpret_cast<LPARAM>(lpszString)));
    }
    // This and the next three act on the edit field's selection; a drop-down list without an edit
    // field has nothing for them to work on.
    void Clear() { SendMessageW(WM_CLEAR); }
    void Copy() { SendMessageW(WM_COPY); }
    void Cut() { SendMessageW(WM_CUT); }
    void Paste() { SendMessageW(WM_PASTE); }

    // Draws list items and the selection field as well; the structure's state bits tell which of
    // them is meant.
    virtual void DrawItem(LPDRAWITEMSTRUCT) {}
    virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
    virtual int CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
    virtual void DeleteItem(LPDELETEITEMSTRUCT) {}
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// A pair of arrows changing a number, often shown in a buddy window. The methods without 32 in
// their names carry 16-bit values; use the others when limits or positions exceed -32768 to 32767.
class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)

public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    BOOL SetAccel(int nAccel, UDACCEL* pAccel) {
        return static_cast<BOOL>(
            SendMessageW(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
    }
    // Returns the number of accelerators the control has, which may be larger than the nAccel that
    // were asked for.
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const {
        return static_cast<UINT>(
            SendMessageW(UDM_GETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
    }
    // 10 or 16; the result is the previous base, 0 if the new one is refused.
    int SetBase(int nBase) { return static_cast<int>(SendMessageW(UDM_SETBASE, static_cast<WPARAM>(nBase))); }
    UINT GetBase() const { return static_cast<UINT>(SendMessageW(UDM_GETBASE)); }
    // Returns the previous buddy. The object comes from FromHandle, so it may be a temporary one:
    // do not store it.
    CWnd* SetBuddy(CWnd* pWndBuddy) {
        return CWnd::FromHandle(reinterpret_cast<HWND>(
            SendMessageW(UDM_SETBUDDY, reinterpret_cast<WPARAM>(SafeHwndOf(pWndBuddy)))));
    }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessageW(UDM_GETBUDDY))); }
    // Only the low word carries the position, and the previous one is returned.
    int SetPos(int nPos) { return static_cast<int>(SendMessageW(UDM_SETPOS, 0, MAKELPARAM(nPos, 0))); }
    // The position in the low word; the high word is non-zero when the buddy's text is not a valid position.
    int GetPos() const { return static_cast<int>(SendMessageW(UDM_GETPOS)); }
    int SetPos32(int nPos) { return static_cast<int>(SendMessageW(UDM_SETPOS32, 0, nPos)); }
    // lpbError receives non-zero when the position could not be read, such as for invalid text in
    // the buddy; pass it where a failure must be told from a real 0.
    int GetPos32(LPBOOL lpbError = nullptr) const {
        return static_cast<int>(SendMessageW(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
    }
    void SetRange(short nLower, short nUpper) {
        // The message expects the upper limit in the low word, so the parameters look swapped: 0
        // to 100 is sent as 0x00000064. GetRange undoes the same order.
        SendMessageW(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
    }
    void SetRange32(int nLower, int nUpper) {
        SendMessageW(UDM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
    }
    DWORD GetRange() const { return static_cast<DWORD>(SendMessageW(UDM_GETRANGE)); }
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const {
        SendMessageW(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
    }
};

// A bar filling up between two limits. The position is kept by the control, and its setters return
// the value from before the change.
class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)

public:
    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Low limit in the low word, unlike the spin button's range message; wider limits need
    // SetRange32.
    void SetRange(short nLower, short nUpper) { SendMessageW(PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper)); }
    void SetRange32(int nLower, int nUpper) {
        SendMessageW(PBM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
    }
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const { return static_cast<int>(SendMessageW(PBM_GETPOS)); }
    int SetPos(int nPos) { return static_cast<int>(SendMessageW(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
    // Moves by an amount relative to the current position, independent of the step that StepIt
    // uses.
    int OffsetPos(int nPos) {
        return static_cast<int>(SendMessageW(PBM_DELTAPOS, static_cast<WPARAM>(nPos)));
    }
    int SetStep(int nStep) { return static_cast<int>(SendMessageW(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
    // Advances by the SetStep amount; beyond the upper limit the position starts over from the
    // lower one instead of stopping.
    int StepIt() { return static_cast<int>(SendMessageW(PBM_STEPIT)); }
    // Returns the earlier colour; CLR_DEFAULT restores the system's. Visual styles ignore both
    // colours.
    COLORREF SetBarColor(COLORREF clrBar) {
        return static_cast<COLORREF>(SendMessageW(PBM_SETBARCOLOR, 0, clrBar));
    }
    COLORREF SetBkColor(COLORREF clrNew) {
        return static_cast<COLORREF>(SendMessageW(PBM_SETBKCOLOR, 0, clrNew));
    }
};

// A tip window serving many tools, each identified by a window and an id. The tools are not
// subclassed, so the tip appears only if their mouse messages are passed to RelayEvent.
class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    using CWnd::Create;
    // A top-level tip window owned by pParentWnd.
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // FALSE keeps the tools registered but shows no tip until activated again.
    void Activate(BOOL bActivate) { SendMessageW(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
    // A tool for a rectangle of pWnd (nIDTool) or, with an empty rectangle and no id, for the whole window.
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr,
                 UINT_PTR nIDTool = 0);
    // Loads the text from the string table and hands it to the other overload. Later changes go
    // through UpdateTipText.
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    // pWnd and nIDTool must be those given to AddTool, or no tool matches and nothing is removed.
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    BOOL GetToolInfo(TOOLINFO* lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    // The caller fills the whole structure, including cbSize and the hwnd and uId of an existing
    // tool; GetToolInfo prepares one that way.
    void SetToolInfo(TOOLINFO* lpToolInfo) {
        SendMessageW(TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo));
    }
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    int GetToolCount() const { return static_cast<int>(SendMessageW(TTM_GETTOOLCOUNT)); }
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    // Wants the mouse message as it was sent to the tool's window; the control compares its
    // position with the tool's rectangle.
    void RelayEvent(LPMSG lpMsg) { SendMessageW(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
    void SetDelayTime(UINT nDelay) {
        // TTDT_AUTOMATIC derives all three delays from one number; the two-parameter overload sets
        // a single one, in milliseconds.
        SendMessageW(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
    }
    void SetDelayTime(DWORD dwDuration, int iTime) {
        SendMessageW(TTM_SETDELAYTIME, dwDuration, static_cast<LPARAM>(iTime));
    }
    int GetDelayTime(DWORD dwDuration) const {
        return static_cast<int>(SendMessageW(TTM_GETDELAYTIME, dwDuration));
    }
    // Setting a width is also what allows a tip to break over several lines; -1 removes the limit.
    // The previous width is returned.
    int SetMaxTipWidth(int iWidth) { return static_cast<int>(SendMessageW(TTM_SETMAXTIPWIDTH, 0, iWidth)); }
    void SetTipBkColor(COLORREF clr) { SendMessageW(TTM_SETTIPBKCOLOR, clr); }
    void SetTipTextColor(COLORREF clr) { SendMessageW(TTM_SETTIPTEXTCOLOR, clr); }
    // Hides the tip now shown; the tool stays and can show it again.
    void Pop() { SendMessageW(TTM_POP); }
    void Update() { SendMessageW(TTM_UPDATE); }

protected:
    // Builds the key shared by the tool methods; a new one should use it too, or its hwnd and uId
    // may not match what AddTool registered.
    void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const;
};

// The tip of the item under the mouse in a window that finds its items by a hit test (a control bar's
// buttons and panes, a workbook's tabs): the item is the tip control's one tool, taken again at every move
// (the items move as their window is laid out anew); the mouse messages go to the control, so that the tip
// shows after its pause; the item left goes after the move that left it, and leaving the window takes it away.
class CToolTipRelay {
public:
    // One mouse message of `owner`, or its WM_MOUSELEAVE. For a move, `hit` is the item under the mouse (-1:
    // none) and `found` its tool's rectangle and text (null: asked for when shown).
    void Relay(HWND tip, HWND owner, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR hit,
               const TOOLINFOW& found);
    // The item that is the tool (-1: none); forgotten when the control goes.
    INT_PTR Hit() const { return m_nHit; }
    // Call this when the tip control is destroyed. Otherwise a move over the same item would only
    // update a rectangle, in a new control that never got the tool.
    void Forget() { m_nHit = -1; }

private:
    // Between calls this is both the current item and the id of its tool, so no item may use -1 as
    // its index.
    INT_PTR m_nHit = -1;
    // Compared only while the item stays the same, so a value left from an earlier item does no
    // harm.
    CString m_strText; // the text the tool was given (empty for one asked for when shown)
};
