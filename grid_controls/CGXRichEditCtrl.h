// The rich-text edit cell: a cell whose value is RTF. The current cell is edited in a rich edit window over
// it; any other cell is drawn by rendering its RTF into the cell. Font, alignment and text colour applied to
// the cell become formatting of its RTF value instead of style attributes, and with AutoSize the row grows
// (and shrinks back, never below its height when editing started) as the text needs.
//
// Four hidden rich edit windows, children of the edit window, serve the cells not being edited, each keeping
// the value it last loaded: A draws, B converts values to text and formats and searches them, C measures, D
// reads the formats of a value.
#pragma once

#include "grid/engine/CGXControl.h"
#include "platform/framework/CRichEditCtrl.h"

class CGXRichEditCtrl : public CRichEditCtrl, public CGXControl {
    DECLARE_DYNAMIC(CGXRichEditCtrl)

public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr UINT kControlId = 52534;
    static constexpr DWORD kEventMask = ENM_CHANGE | ENM_UPDATE | ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_PROTECTED;
    static constexpr DWORD kOptions =
        ECO_AUTOWORDSELECTION | ECO_AUTOVSCROLL | ECO_AUTOHSCROLL | ECO_NOHIDESEL | ECO_SAVESEL;

    explicit CGXRichEditCtrl(CGXGridCore* grid);
    ~CGXRichEditCtrl() override;

    // "Rich Text Format", registered at program start.
    static UINT RtfClipboardFormat();
    // Set while the control resizes rows, draws or pastes, and by a press in its window; resize requests are
    // ignored meanwhile.
    static BOOL IsBusy() { return s_bBusy; }

    // The edit window (style less WS_VISIBLE and WS_BORDER) over the grid, and the four auxiliary windows;
    // TRUE when all five exist.
    virtual BOOL CreateControl(DWORD style, UINT id);
    // A value into a window as RTF, and a window's content out as RTF.
    void SetRTF(CRichEditCtrl* window, const CString& text);
    void GetRTF(CRichEditCtrl* window, CString& text);
    // The style's alignment, font and text colour as version-1 formats (the ANSI character format), and back.
    virtual void StyleToFormats(PARAFORMAT& paraFormat, CHARFORMAT& charFormat, const CGXStyle& style);
    virtual void FormatsToStyle(const PARAFORMAT& paraFormat, const CHARFORMAT& charFormat, CGXStyle& style);
    void SetRestoreRowHeight(BOOL on) { m_bRestoreRowHeight = on; }

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXRichEditCtrl); }
    CWnd* GetCellWindow() override { return this; }
    void SetActive(BOOL active) override;
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override;
    BOOL IsModified() override;
    void InitCell(ROWCOL row, ROWCOL col) override;
    BOOL StoreValue() override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr, const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                       BOOL widthOnly, int extra) override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    void GetEditText(CString& text) override;
    void SetEditText(const CString& text) override;
    BOOL GetCellValue(CString& text) override;
    void SetCellValue(const CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    BOOL StoreDisplayText(ROWCOL row, ROWCOL col, const CString& text, UINT flags,
                          const CGXStyle* style = nullptr) override;
    // Plain text as the RTF group "{text}" (its backslashes, braces, tabs and line ends written as RTF).
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    // Font, alignment and text colour go into the RTF of the value (or of the edit), not into the style.
    BOOL StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                    const CGXStyle* cellStyle = nullptr) override;
    BOOL CopyValueToStyle(ROWCOL row, ROWCOL col, CGXStyle& style) override;
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL LButtonDblClk(UINT flags, POINT point) override;
    BOOL KeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL CharTyped(UINT character, UINT repeat, UINT flags) override;
    BOOL TextTyped(const CString& text, UINT repeat, UINT flags) override;
    BOOL Copy() override;
    BOOL Cut() override;
    BOOL CanCut() override { return CGXControl::CanCut(); }
    BOOL CanPaste() override;
    BOOL Paste() override;
    BOOL FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart, BOOL select) override;
    void ReplaceSelection(const CString& text) override;
    BOOL ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) override;
    BOOL GetSelectedText(CString& text) override;
    BOOL HandleCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // An auxiliary window and what it holds.
    struct AuxWindow {
        CRichEditCtrl wnd;
        CString text;
        BOOL loaded = FALSE;
        BOOL withDefaults = FALSE;
        CHARFORMAT charFormat{};
        PARAFORMAT paraFormat{};
    };

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnDeadChar(UINT character, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysChar(UINT character, UINT repeat, UINT flags);
    void OnSysDeadChar(UINT character, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newWnd);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRequestResize(NMHDR* header, LRESULT* result);
    void OnMeasureResize(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    static BOOL IsKeyHeld(int key);
    // The window keeps the key (TRUE) or leaves it to the grid.
    BOOL KeepsKey(UINT key);
    // A window's defaults back to a new window's, then the style's formats as its defaults, for the whole
    // text it holds.
    void ApplyDefaults(CRichEditCtrl& window, const CHARFORMAT& charFormat, const PARAFORMAT& paraFormat);
    // The value into an auxiliary window unless it holds it already (with the style's formats as defaults
    // when a style is given).
    void LoadAux(AuxWindow& aux, const CString& value, const CGXStyle* style);
    // The grid's scratch style composed for a cell; given back with RecycleStyle.
    CGXStyle* ComposedStyle(ROWCOL row, ROWCOL col);
    // Starts editing at the caret position (-1: the end), binding the current cell when needed.
    BOOL StartEditWithCaret(long position);
    // EM_SETTARGETDEVICE for a DC: a separate attribute device wraps at the width in twips.
    void SetTargetDeviceFor(CRichEditCtrl& window, CDC* dc, int width);
    // The value of a cell with the formats applied, as RTF.
    CString ApplyFormatsToValue(ROWCOL row, ROWCOL col, const CString& value, const CGXStyle& cellStyle,
                                CHARFORMAT& charFormat, PARAFORMAT& paraFormat);
    void ActivateForPaste();

    static BOOL s_bBusy;

    BOOL m_bActive = FALSE;
    DWORD m_dwEventMask = kEventMask;
    DWORD m_dwOptions = kOptions;
    BOOL m_bRestoreRowHeight = TRUE;
    int m_nInitRowHeight = 0;
    BOOL m_bAutoSize = FALSE;
    BOOL m_bMeasuring = FALSE;
    CRect m_rectRequested;
    AuxWindow m_draw;
    AuxWindow m_convert;
    AuxWindow m_measure;
    AuxWindow m_formats;
    // A new window's default character format, which every cell's defaults start from.
    CHARFORMAT m_initialFormat{};
};
