// The date-time cell: a grid cell control that edits a date and time through the date-time edit window,
// placed over the current cell while it is edited, with its spin button and (control 52543) the drop-down
// calendar. Other cells are drawn without a window, through an off-screen date-time edit that lays out and
// converts their values. User attributes choose the picture (51038, 51039), the range (51035-51037), the
// read-only fields (51034) and whether a full field moves on (51044). The value is stored as text in the
// platform's date form, or as the date's serial number.
#pragma once

#include "grid/cells/CGXStatic.h"
#include "grid_input/CGXBDateTimeCtrl.h"
#include "platform/base/CArrays.h"
#include "platform/framework/CGdiObject.h"

#include <climits>

class CGXBDTButtonGadget;
class CGXBDTListGadget;
class CGXBDTNumericGadget;
class CGXBDTSpinGadget;
class CGXStylesMap;

class CGXDateTimeCtrl : public CGXBDateTimeCtrl, public CGXStatic {
    DECLARE_DYNAMIC(CGXDateTimeCtrl)

public:
    static const ControlTypeRecord kTypeRecord;
    static constexpr UINT kWithCalendarId = 52543;
    static constexpr UINT kWithoutCalendarId = 52544;
    // The user attributes.
    static constexpr WORD kAttrFixedFields = 51034;
    static constexpr WORD kAttrMinimum = 51035;
    static constexpr WORD kAttrMaximum = 51036;
    static constexpr WORD kAttrValidation = 51037;
    static constexpr WORD kAttrFormatType = 51038;
    static constexpr WORD kAttrCustomFormat = 51039;
    static constexpr WORD kAttrFastInput = 51044;

    CGXDateTimeCtrl(CGXGridCore* grid, UINT id);
    ~CGXDateTimeCtrl() override;

    static void RegisterUserAttributes(CGXStylesMap* stylesMap);
    // The window style a control of the id has: both buttons with the calendar, else the spin button.
    static DWORD WindowStyleFor(UINT id);
    // The window over the grid window, and the two off-screen ones.
    BOOL CreateControl(DWORD style, const RECT* rect);

    BOOL m_bAlwaysShowSpin = FALSE;
    BOOL m_bAlwaysShowButton = FALSE;
    // The value is stored as the date's serial number ("%g") instead of text.
    BOOL m_bValueAsNumber = FALSE;
    // Inside the editor, Tab moves between the fields before it leaves the cell.
    BOOL m_bTabMovesFields = FALSE;
    // What splits a typed or pasted text into the fields' pieces, besides blanks and line breaks.
    CString m_strSeparators = u",";
    BOOL ShowsDate() const { return m_bShowsDate; }
    CGXBDateTimeCtrl& Captive() { return m_captive[0]; }

    // ---- The cell control
    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXDateTimeCtrl); }
    CWnd* GetCellWindow() override { return this; }
    void SetActive(BOOL active) override { m_bActive = active; }
    BOOL IsActive() override { return m_bActive; }
    void SetModified(BOOL modified) override { m_bModified = modified; }
    BOOL IsModified() override { return m_bModified; }
    void InitCell(ROWCOL row, ROWCOL col) override;
    BOOL StoreValue() override;
    BOOL ValidateValue() override;
    BOOL AskStartEdit() override;
    CRect GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect = nullptr,
                       const CGXStyle* style = nullptr) override;
    CSize AddBorderSize(int width, int height, const CGXStyle& style) override;
    CSize CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                       BOOL widthOnly, int extra) override;
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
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
    void Hide() override;
    BOOL LButtonUp(UINT flags, POINT point, UINT hitState) override;
    BOOL LButtonDblClk(UINT flags, POINT point) override;
    BOOL KeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL CharTyped(UINT character, UINT repeat, UINT flags) override;
    BOOL TextTyped(const CString& text, UINT repeat, UINT flags) override;
    BOOL SysKeyDown(UINT key, UINT repeat, UINT flags) override;
    BOOL Copy() override;
    BOOL Paste() override;
    BOOL CanPaste() override;
    void ValueFromStyle(ROWCOL row, ROWCOL col, int flag, const CGXStyle& style, CString& out) override;
    BOOL FindText(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col, BOOL fromStart, BOOL select) override;
    BOOL ReplaceAll(const CGXFindReplaceInfo& info, ROWCOL row, ROWCOL col) override;
    void ReplaceSelection(const CString& text) override;
    BOOL GetSelectedText(CString& text) override;

    // ---- The window part
    BOOL CanAcceptDateTime(const COleDateTime* value) override;
    void NotifyChange() override;

    virtual BOOL ActivateAtPoint(UINT flags, int x, int y, BOOL doubleClick);
    virtual void DrawSpinGadget(CDC* dc, CGXBDTSpinGadget* gadget, const CRect& cell);
    virtual void DrawNumericGadget(CDC* dc, CGXBDTNumericGadget* gadget, const CRect& cell);
    virtual void DrawListGadget(CDC* dc, CGXBDTListGadget* gadget, const CRect& cell);
    virtual void DrawStaticGadget(CDC* dc, CGXBDTStaticGadget* gadget, const CRect& cell);
    virtual void DrawButtonGadget(CDC* dc, CGXBDTButtonGadget* gadget, const CRect& cell);
    // Gives the target the style's picture; TRUE when the style's picture shows a date.
    virtual BOOL ApplyDateTimeStyle(CGXBDateTimeCtrl* target, const CGXStyle& style);
    // The text's pieces between blanks, line breaks and the separator characters; FALSE for none.
    virtual BOOL SplitDateText(const CString& text, const CGXStyle& style, CStringArray* pieces);
    virtual void OnEditKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnEditChar(UINT character, UINT repeat, UINT flags);
    virtual void OnEditKeyUp(UINT key, UINT repeat, UINT flags);
    virtual void OnEditSysKeyDown(UINT key, UINT repeat, UINT flags);
    virtual void OnEditSysChar(UINT character, UINT repeat, UINT flags);
    virtual void OnEditSysKeyUp(UINT key, UINT repeat, UINT flags);

protected:
    // A cell's value text as a date: parsed, else a serial number; else (when asked) the default of the
    // target's picture, today for a date and 30 December 1899 for a time. FALSE without a value.
    BOOL ParseCellValue(CGXBDateTimeCtrl* target, const CString& text, BOOL withDefault, COleDateTime& out);
    // The value in the stored form: its serial number or the platform's date text.
    CString ValueText(const COleDateTime& value) const;
    // The display text the target's gadgets make of its value.
    CString GadgetText(CGXBDateTimeCtrl& target);
    // Makes the first editable gadget current when the current one is not, and the only one highlighted.
    void HighlightEditable(int index);
    int FirstEditableGadget();
    int LastEditableGadget();
    void ResetFindState();
    // The find or replace match in the target's fields from the gadget on; -1 when none.
    int FindInGadgets(CGXBDateTimeCtrl& target, const CString& text, BOOL matchCase, BOOL exact, int from);
    // Lays the target's gadgets out inside the rectangle (for a cell drawn without a window).
    void LayoutInRect(CGXBDateTimeCtrl& target, CDC* dc, const CRect& rect);
    void DrawWithWindow(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                        const CGXStyle* standardStyle);
    void DrawWithoutWindow(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                           const CGXStyle* standardStyle);
    BOOL ClearCellByKey();

    UINT OnGetDlgCode();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT character, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSysChar(UINT character, UINT repeat, UINT flags);
    void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

    BOOL m_bShowsDate = TRUE;
    BOOL m_bActive = FALSE;
    UINT m_nControlId;
    DWORD m_dwWindowStyle;
    BOOL m_bModified = FALSE;
    ROWCOL m_nFoundRow = kGridNoRowCol;
    ROWCOL m_nFoundCol = kGridNoRowCol;
    CString m_strFound;
    int m_nFindGadget = 0;
    BOOL m_bFound = FALSE;
    CGXCaptiveDateTimeCtrl m_captive[2];
    CFont m_font;
};
