/*
 * Keeps the cell's text hidden in two places: ValueToDisplayText swaps the formatted text for
 * password characters, and PasswordStyle turns the edit window into a single-line password field.
 * SetCellValue lifts m_bMasking just while it fills the window, so that the window holds the real
 * text for GetCellValue to read back.
 */
#include "grid_controls/CGXPasswordControl.h"

#include "platform/controls/ControlConstants.h"
#include "platform/framework/AfxWindowMessageMap.h"

IMPLEMENT_DYNAMIC(CGXPasswordControl, CGXEditControl)

const ControlTypeRecord CGXPasswordControl::kTypeRecord = {"CGXPasswordControl",
                                                           &CGXEditControl::kTypeRecord};

BEGIN_MESSAGE_MAP(CGXPasswordControl, CGXEditControl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CGXPasswordControl::CGXPasswordControl(CGXGridCore* grid, UINT id) : CGXEditControl(grid, id) {}

DWORD CGXPasswordControl::PasswordStyle(DWORD style) {
    return (style & ~static_cast<DWORD>(ES_MULTILINE)) | ES_PASSWORD;
}

BOOL CGXPasswordControl::ValueToDisplayText(CString& out, ROWCOL row, ROWCOL col, LPCTSTR value,
                                            const CGXStyle& style) {
    if (!CGXEditControl::ValueToDisplayText(out, row, col, value, style)) {
        return FALSE;
    }
    if (m_bMasking) {
        // Masked after formatting, so the length is that of the formatted text: "1,234" gives five
        // characters.
        out = CString(m_chPassword, out.GetLength());
    }
    return TRUE;
}

void CGXPasswordControl::SetCellValue(const CString& text) {
    m_bMasking = FALSE;
    CGXEditControl::SetCellValue(text);
    m_bMasking = TRUE;
    if (GetSafeHwnd()) {
        SetPasswordChar(m_chPassword);
    }
}

BOOL CGXPasswordControl::GetCellValue(CString& text) {
    // With a bound cell and a window, the window's text is read directly, since display text would
    // come back as password characters.
    if (!m_bBound || !GetSafeHwnd()) {
        return CGXEditControl::GetCellValue(text);
    }
    GetWindowText(text);
    return TRUE;
}

// Never a multi-line window, which would show the text in clear.
BOOL CGXPasswordControl::CreateEditWindow(DWORD style, const RECT* rect) {
    return CGXEditControl::CreateEditWindow(PasswordStyle(style), rect);
}

DWORD CGXPasswordControl::CalcEditStyle(CRect& rect, int& lineHeight) {
    return PasswordStyle(CGXEditControl::CalcEditStyle(rect, lineHeight));
}

void CGXPasswordControl::OnLButtonDown(UINT, CPoint) {
    // Default hands the message to the window's own procedure, so the base class's click handler
    // does not run.
    Default();
}
