// The currency cell (control 52545): the current cell is edited by a currency edit window laid over it,
// every other cell is drawn as static text in its currency format. The value is stored as plain number
// text ("-1234.50"); seven user attributes choose the format (the leading zero, decimal line, pad character
// and calculator button; the patterns; the integer and fraction digits; the symbol; the separators). A
// hidden second editor formats the other cells.
#pragma once

#include "grid/cells/CGXStatic.h"
#include "grid_input/CGXBCurrencyEdit.h"
#include "grid_input/CGXCaptiveCurEdit.h"
#include "platform/framework/CGdiObject.h"

class CGXStylesMap;

class CGXCurrencyEdit : public CGXBCurrencyEdit, public CGXStatic {
    DECLARE_DYNAMIC(CGXCurrencyEdit)

public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr UINT kControlId = 52545;
    // The user attributes.
    static constexpr WORD kAttrSeparators = 51045;
    static constexpr WORD kAttrAttributes = 51046;
    static constexpr WORD kAttrPositiveFormat = 51047;
    static constexpr WORD kAttrNegativeFormat = 51048;
    static constexpr WORD kAttrIntegerDigits = 51049;
    static constexpr WORD kAttrFractionDigits = 51050;
    static constexpr WORD kAttrSymbol = 51054;
    // The calculator's picture on the editor's button.
    static constexpr UINT kCalculatorBitmap = 20036;

    CGXCurrencyEdit(CGXGridCore* grid, UINT id);
    ~CGXCurrencyEdit() override;

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);
    // The format the style's attributes make of the locale's, with this control's options.
    void FormatFromStyle(const CGXStyle& style, Format& out);
    // Hands that format to the target (null: the main editor).
    virtual void SetFormatFromStyle(CGXBCurrencyEdit* target, const CGXStyle& style);
    virtual BOOL CreateEditWindows(DWORD style);
    // The stored form of a signed amount: "%.<fraction digits>f" with the C runtime's decimal point.
    static CString StoredValueText(double value, int fractionDigits);
    CGXCaptiveCurEdit& Captive() { return m_captive; }
    BOOL IsInSetup() const { return m_bInSetup; }

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXCurrencyEdit); }
    CWnd* GetCellWindow() override { return this; }
    void SetActive(BOOL active) override { m_bActive = active && GetSafeHwnd(); }
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override { m_bModified = modified; }
    BOOL IsModified() override { return m_bModified; }
    void InitCell(ROWCOL row, ROWCOL col) override;
    BOOL StoreValue() override;
    void Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
              const CGXStyle* standardStyle) override;
    void GetEditText(CString& text) override;
    void SetEditText(const CString& text) override;
    BOOL GetCellValue(CString& text) override;
    void SetCellValue(const CString& text) override;
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value, const CGXStyle& style) override;
    BOOL DisplayTextToValue(CString& text, ROWCOL row, ROWCOL col, const CGXStyle& style) override;
    BOOL StoreStyle(ROWCOL row, ROWCOL col, const CGXStyle* style, int mode, int kind,
                    const CGXStyle* cellStyle = nullptr) override;
    void ValueFromStyle(ROWCOL row, ROWCOL col, int flag, const CGXStyle& style, CString& out) override;
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL LButtonDblClk(UINT flags, POINT point) override;
    BOOL KeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL CharTyped(UINT character, UINT repeat, UINT flags) override;
    BOOL TextTyped(const CString&, UINT, UINT) override { return TRUE; }
    BOOL SysKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart, BOOL select) override;
    BOOL ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) override;
    void ReplaceSelection(const CString& text) override;
    BOOL GetSelectedText(CString& text) override;
    BOOL HandleCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    // The cell's value parsed into the main editor with its sign flipped.
    void ToggleStoredSign();
    // The text of a value with the style's format; FALSE for no value or one the format refuses.
    BOOL FormatValueText(const CString& value, const CGXStyle& style, CString& out);
    // The amount limited as the format shows it, in the stored form.
    CString StoredFormOf(double magnitude, BOOL negative, const Format& format);

    UINT OnGetDlgCode();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysChar(UINT character, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnKillFocus(CWnd* newWnd);
    // A click inside the selection keeps the selection for the grid's text drag.
    void OnLButtonDown(UINT flags, CPoint point);
    LRESULT OnCellSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellCalculatorResult(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    UINT m_nWindowId;
    BOOL m_bActive = FALSE;
    CFont m_cellFont;
    int m_nLineHeight = 0;
    int m_nWidestChar = 0;
    BOOL m_bInSetup = FALSE;
    BOOL m_bModified = FALSE;
    CGXCaptiveCurEdit m_captive;
};
