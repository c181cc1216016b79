/*
 * Keeps a column free at the right of the text for the button: GetInnerRect takes its width off,
 * AddBorderSize adds it to the wanted size, and PlaceChildren adds it back to find the whole cell.
 */
#include "grid_controls/CGXHotSpotEdit.h"

#include "grid_controls/CGXHotSpotButton.h"

IMPLEMENT_DYNAMIC(CGXHotSpotEdit, CGXEditControl)

const ControlTypeRecord CGXHotSpotEdit::kTypeRecord = {"CGXHotSpotEdit", &CGXEditControl::kTypeRecord};

CGXHotSpotEdit::CGXHotSpotEdit(CGXGridCore* grid, UINT id)
    : CGXEditControl(grid, id), m_pButton(new CGXHotSpotButton(this)) {
    AddChild(m_pButton);
}

void CGXHotSpotEdit::InitCell(ROWCOL row, ROWCOL col) {
    CGXEditControl::InitCell(row, col);
    m_pButton->Refresh();
}

CRect CGXHotSpotEdit::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    CRect rect = CGXStatic::GetInnerRect(row, col, cellRect, style);
    rect.right -= kButtonWidth;
    return rect;
}

CSize CGXHotSpotEdit::AddBorderSize(int width, int height, const CGXStyle& style) {
    return CGXStatic::AddBorderSize(width + kButtonWidth, height, style);
}

void CGXHotSpotEdit::PlaceChildren(ROWCOL, ROWCOL, const RECT& rect) {
    // The rectangle is the text's; the button takes the column kept free at its right.
    CRect cell = rect;
    // A text ending at 87 gives a cell ending at 100, which undoes GetInnerRect's deduction.
    cell.right += kButtonWidth;
    m_pButton->SetRect(CGXHotSpotButton::RectInCell(cell));
}
