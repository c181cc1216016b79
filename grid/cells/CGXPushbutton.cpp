/*
 * Draws a push button through one child object that the base class places, draws and feeds with
 * input. PlaceChildren runs before the base draws or routes the mouse, so rectangle and caption
 * follow the cell at hand.
 */
#include "grid/cells/CGXPushbutton.h"

#include "grid/cells/CGXButton.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"
#include "platform/framework/CDC.h"

const ControlTypeRecord CGXPushbutton::kTypeRecord = {"CGXPushbutton", &CGXControl::kTypeRecord};

CGXPushbutton::CGXPushbutton(CGXGridCore* grid) : CGXControl(grid), m_pButton(new CGXButton(this)) {
    AddChild(m_pButton);
}

// The base call places the child, so the rectangle read after it is the new one.
void CGXPushbutton::InitCell(ROWCOL row, ROWCOL col) {
    CGXControl::InitCell(row, col);
    RECT button{};
    m_pButton->GetRect(button);
    m_pGrid->InvalidateGridRect(&button, TRUE);
}

CSize CGXPushbutton::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                  const CGXStyle* standardStyle, BOOL, int) {
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    const CString caption = style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
    const CSize extent = dc->GetTextExtent(caption);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    // A caption of 40 by 13 pixels asks for 48 by 17 before the borders are added.
    return AddBorderSize(extent.cx + 8, extent.cy + 4, style);
}

void CGXPushbutton::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                         const CGXStyle* standardStyle) {
    if (rect.right - rect.left <= 1 || rect.bottom - rect.top <= 1) {
        return;
    }
    // The font and text colour must be set before the base Draw, which paints the child with what
    // is selected in the context.
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    DrawFrame3d(dc, rect, style);
    dc->SetTextColor(style.GetTextColor());
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

void CGXPushbutton::PlaceChildren(ROWCOL row, ROWCOL col, const RECT& inner) {
    SetActiveChild(m_pButton);
    m_pButton->SetRect(inner);
    const CGXStyle& style = m_pGrid->LookupStyleRowCol(row, col);
    m_pButton->SetText(style.GetIncludeChoicesList() ? style.GetChoicesList() : CString());
}
