// The password edit cell: its value is never shown in clear. An inactive cell draws one password character
// for each character of its text, the edit window is a single-line password field, and the text is never
// copied or cut to the clipboard (both report success and do nothing).
#pragma once

#include "grid/cells/CGXEditControl.h"

class CGXPasswordControl : public CGXEditControl {
    DECLARE_DYNAMIC(CGXPasswordControl)

public:
    static const ControlTypeRecord kTypeRecord;

    CGXPasswordControl(CGXGridCore* grid, UINT id);

    const ControlTypeRecord& GetTypeRecord() const override { return kTypeRecord; }
    CRuntimeClass* GetWindowRuntimeClass() override { return RUNTIME_CLASS(CGXPasswordControl); }
    BOOL CanFloatCell(ROWCOL, ROWCOL, const CGXStyle&, BOOL) override { return FALSE; }
    BOOL ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value,
                            const CGXStyle& style) override;
    // The window gets the text in clear and shows it masked.
    void SetCellValue(const CString& text) override;
    // The real text of the window, edited or not (the display text is masked).
    BOOL GetCellValue(CString& text) override;
    BOOL Copy() override { return TRUE; }
    BOOL Cut() override { return TRUE; }
    BOOL CreateEditWindow(DWORD style, const RECT* rect) override;
    DWORD CalcEditStyle(CRect& rect, int& lineHeight) override;

    TCHAR GetPasswordChar() const { return m_chPassword; }

protected:
    // The window's own click handling only: a click places the caret.
    void OnLButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

    static DWORD PasswordStyle(DWORD style);

    BOOL m_bMasking = TRUE;
    TCHAR m_chPassword = u'*';
};
