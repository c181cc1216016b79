// A single-line input window for a money amount. It always holds an amount (a magnitude and a negative
// flag) and shows exactly the text its format makes of it: every change the user makes is applied to the
// text, the text goes back through WM_SETTEXT, is read into an amount and shown again in the format's form,
// and the caret is placed so that it stays at the same digit. It draws itself, keeps its own caret and
// selection, a one-step undo and a context menu; its drop-down button, F4 and Alt+Down open the pop-up
// calculator on the amount.
#pragma once

#include "grid_input/CGXBCurrencyFormat.h"
#include "grid_input/CGXBDropEdit.h"

#include <memory>

class CMenu;

// The window class of the currency edits.
constexpr const char16_t* kCurrencyEditClassName = u"CGXBCurrencyEdit";

class CGXBCurrencyEdit : public CGXBDropEdit {
    DECLARE_DYNAMIC(CGXBCurrencyEdit)

public:
    using Format = CGXBCurrencyFormat;

    // The commands of the context menu.
    static constexpr UINT kCmdClear = 57632;
    static constexpr UINT kCmdCopy = 57634;
    static constexpr UINT kCmdCut = 57635;
    static constexpr UINT kCmdPaste = 57637;
    static constexpr UINT kCmdSelectAll = 57642;
    static constexpr UINT kCmdUndo = 57643;

    CGXBCurrencyEdit();
    ~CGXBCurrencyEdit() override;

    using CEdit::Create;
    // Registers the window class and makes the window.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Registers "CGXBCurrencyEdit" once; a failure throws the resource exception.
    static void RegisterEditClass();

    void OnDropDown() override;
    virtual BOOL ShowCalculator();
    // Unless the selection covers the number, keeps only the digits. Always TRUE.
    virtual BOOL FilterPastedText(CString& text);
    virtual CMenu* CreateContextMenu();
    virtual void DestroyContextMenu(CMenu* menu);
    virtual void BackspaceChar();
    virtual void DeleteChar();
    virtual void InsertText(LPCTSTR text);
    virtual void EraseBackground(CDC* dc);
    // The text (the window's when null), the caret (the current one for -1) and the selection.
    virtual void SaveUndoState(LPCTSTR text, int caret);
    virtual void ShowEditCaret(int position);
    virtual void HideEditCaret();
    virtual void DrawDecimalLine(CDC* dc, int x);
    virtual void ToggleSign();
    virtual void ToggleOverwrite() { m_bOverwrite = !m_bOverwrite; }

    // ---- The amount and the format
    void SetValue(double value, BOOL redraw = TRUE);
    void SetAmount(double magnitude, BOOL negative, BOOL redraw = TRUE);
    double GetValue() const { return m_bNegative ? -m_dMagnitude : m_dMagnitude; }
    double GetMagnitude() const { return m_dMagnitude; }
    BOOL IsNegative() const { return m_bNegative; }
    void SetFormat(const Format& format);
    void GetFormat(Format& out) const { out.Assign(*m_pFormat); }
    const Format& GetFormatRef() const { return *m_pFormat; }
    // Sets the window text as it stands, without reading it.
    void SetTextNoParse(LPCTSTR text);
    CString GetText() const;

    // ---- Presentation
    COLORREF GetBackgroundColor();
    COLORREF GetTextColor();
    int GetAlignment();
    void SetAlignment(int alignment);
    void GetTextRect(RECT* out);
    // Where the text starts in the client area, one border in unless set (x, when not negative, is the inset
    // at the right too); a window laid over text drawn elsewhere puts the text there.
    void SetTextOrigin(CPoint origin) { m_textOrigin = origin; }
    BOOL IsReadOnly();
    void SetReadOnly(BOOL readOnly);

    // ---- Caret and selection
    void PlaceCaret(int position, BOOL moveSelection);
    BOOL SetSel(int anchor, int end);
    int CharFromPoint(POINT point);
    void ReplaceSelText(LPCTSTR text, CString& out);
    void GetSelText(CString& out);
    BOOL SelectionCoversNumber(BOOL* beyond = nullptr);
    void KeepCaretInNumber();
    void NotifyParent(UINT code);
    int GetCaret() const { return m_nCaret; }
    int GetSelAnchor() const { return m_nSelAnchor; }
    int GetSelEnd() const { return m_nSelEnd; }
    BOOL HasSelection();
    BOOL IsOverwrite() const { return m_bOverwrite; }
    BOOL CanUndoEdit() const { return m_bUndoAvailable; }

    // ---- Commands
    void Undo();
    void CutText();
    void CopyText();
    void PasteText();
    void ClearText();

    BOOL m_bCashRegister = FALSE;
    // Read by the currency cell when it builds a format.
    BOOL m_bPadBeforeGrouping = FALSE;

protected:
    struct UndoRecord {
        CString text;
        int caret = -1;
        int anchor = -1;
        int end = 0;
    };

    // The selection's bounds within the text (high exclusive); FALSE without a selection.
    BOOL GetSelBounds(int& low, int& high);
    // Sets a text through WM_SETTEXT with the window's drawing held, and answers the text it shows then.
    CString SetTextParsed(const CString& text);
    int TextWidth(LPCTSTR text, int count);
    HFONT CurrentFont() const;
    void InvalidateEdit(BOOL erase = FALSE);
    void PaintContent(CDC* dc);
    // The calculator's text read with this edit's separators.
    CString CalculatorTextToEdit(LPCTSTR text);

    int OnCreate(LPCREATESTRUCT create);
    void OnPaint();
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSelMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetReadOnly(WPARAM wParam, LPARAM lParam);
    LRESULT OnCanUndo(WPARAM wParam, LPARAM lParam);
    LRESULT OnUndoMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnEmptyUndoBuffer(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetMargins(WPARAM wParam, LPARAM lParam);
    LRESULT OnCutMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopyMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnPasteMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnCalculatorResult(WPARAM wParam, LPARAM lParam);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    DECLARE_MESSAGE_MAP()

    BOOL m_bNegative = FALSE;
    BOOL m_bUndoAvailable = FALSE;
    BOOL m_bParseOnSetText = TRUE;
    BOOL m_bRedraw = TRUE;
    BOOL m_bMouseSelecting = FALSE;
    BOOL m_bOverwrite = FALSE;
    UndoRecord m_undo;
    double m_dMagnitude = 0.0;
    std::unique_ptr<Format> m_pFormat;
    HFONT m_hFont = nullptr;
    int m_nCaret = 0;
    int m_nSelAnchor = -1;
    int m_nSelEnd = 0;
    int m_nRightMargin = 0;
    int m_nLeftMargin = 0;
    CPoint m_textOrigin;
};

// Text helpers: ASCII digits counted and found.
int CountDigits(LPCTSTR text);
// The digits among the first n characters (0 for n <= 0).
int CountDigitsBefore(int n, LPCTSTR text);
// The index of the digit with ordinal k from 0 (the first for a negative k); -1 when there is none.
int FindNthDigit(int k, LPCTSTR text);
// Removes what is not a digit; the count removed.
int StripNonDigits(CString& text);
// CF_UNICODETEXT of the clipboard.
BOOL GetClipboardText(CString& out);
BOOL SetClipboardText(LPCTSTR text);
