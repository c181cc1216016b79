/*
 * Keeps the scroll bar flag of an edit cell set, and takes the bar's width off the text area.
 */
#include "grid_controls/CGXVScrollEdit.h"

#include "platform/display/SystemMetrics.h"

IMPLEMENT_DYNAMIC(CGXVScrollEdit, CGXEditControl)

const ControlTypeRecord CGXVScrollEdit::kTypeRecord = {"CGXVScrollEdit", &CGXEditControl::kTypeRecord};

CGXVScrollEdit::CGXVScrollEdit(CGXGridCore* grid, UINT id) : CGXEditControl(grid, id) {
    SetScrollBarFlag(TRUE);
}

CRect CGXVScrollEdit::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect rect = CGXStatic::GetInnerRect(row, col, cellRect, style);
    // Without a style the rectangle keeps its full width.
    if (style && m_bScrollBar) {
        rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
    }
    return rect;
}

DWORD CGXVScrollEdit::CalcEditStyle(CRect& rect, int& lineHeight) {
    // Set again before the base class works out the window style, in case the flag was cleared
    // since construction.
    SetScrollBarFlag(TRUE);
    return CGXEditControl::CalcEditStyle(rect, lineHeight);
}
