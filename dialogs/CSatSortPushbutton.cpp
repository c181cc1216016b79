/*
 * Provides a header-cell button that stays in or out between clicks. Releasing the mouse over the
 * pressed button, or releasing Space, inverts the latch and then reports the click through the
 * owning control. SetChecked and ClearChecked change the latch from code without reporting a
 * click. The cell control supplies the button's rectangle, caption, font and text colour.
 */
#include "dialogs/CSatSortPushbutton.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/VirtualKeys.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

// ---- The button child

void CSatSortButton::Draw(CDC* dc, BOOL active) {
    const BOOL focused = active && IsActiveChild();
    // A latched button stays in whether or not it is being pressed.
    const BOOL pressedIn = m_bChecked || (focused && m_bPressed);
    // The latch alone selects the highlight face, so a button that is merely held down looks
    // sunken but keeps the normal face colour.
    FillRectColor(dc, m_rect, GridSysColorCache::GetColor(m_bChecked ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    CRect face = m_rect;
    DrawEdgeRect(dc, face, pressedIn ? EDGE_SUNKEN : EDGE_RAISED, FALSE);
    CRect text(m_rect.left + 1, m_rect.top + 1, m_rect.right - 2, m_rect.bottom - 2);
    // Moving the caption one pixel right and down makes it follow the sunken face.
    if (pressedIn) {
        text.OffsetRect(1, 1);
    }
    GetDrawingAndFormatting()->DrawButtonText(dc, text.left, text.top, text.right, text.bottom, focused, m_text,
                                              kTextCenter | kTextVCenter | kTextSingleLine);
}

BOOL CSatSortButton::LButtonUp(UINT, int x, int y) {
    // The latch changes before the grid hears of the click, which reads it.
    if (m_bPressed && HitTest(x, y)) {
        m_bChecked = !m_bChecked;
        m_pOwner->ChildClicked(this);
    }
    // The press ends here wherever the mouse was released, so dragging off the button before
    // letting go cancels the click.
    m_bPressed = FALSE;
    m_bCaptured = FALSE;
    if (m_bRedrawOnChange) {
        Refresh();
    }
    return TRUE;
}

// Only a Space release that ends a press started on this button counts. For anything else FALSE
// tells the caller that the key was not used.
BOOL CSatSortButton::KeyUp(UINT key, UINT, UINT) {
    if (key != VK_SPACE || !m_bPressed) {
        return FALSE;
    }
    m_bChecked = !m_bChecked;
    m_pOwner->ChildClicked(this);
    m_bPressed = FALSE;
    Refresh();
    return TRUE;
}

// Does not call ChildClicked, so a click handler can set latches without causing further clicks.
// The button is redrawn only when the state changes.
BOOL CSatSortButton::SetChecked() {
    const BOOL was = m_bChecked;
    if (!m_bChecked) {
        m_bChecked = TRUE;
        Refresh();
    }
    return was;
}

BOOL CSatSortButton::ClearChecked() {
    const BOOL was = m_bChecked;
    if (m_bChecked) {
        m_bChecked = FALSE;
        Refresh();
    }
    return was;
}

// ---- The cell control

const ControlTypeRecord CSatSortPushbutton::kTypeRecord = {"CSatSortPushbutton", &CGXControl::kTypeRecord};

CSatSortPushbutton::CSatSortPushbutton(CGXGridCore* grid) : CGXControl(grid), m_pButton(new CSatSortButton(this)) {
    AddChild(m_pButton);
}

// Invalidates the rectangle where the button was last placed, so that it is drawn again for the
// cell's new state.
void CSatSortPushbutton::InitCell(ROWCOL row, ROWCOL col) {
    CGXControl::InitCell(row, col);
    RECT button{};
    m_pButton->GetRect(button);
    m_pGrid->InvalidateGridRect(&button, TRUE);
}

// The size is the caption's extent in the cell's font plus room for the edges: a text of 30 by 13
// asks for 38 by 17 before the borders are added.
CSize CSatSortPushbutton::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                       const CGXStyle* standardStyle, BOOL, int) {
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    const CString caption = style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
    const CSize extent = dc->GetTextExtent(caption);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    return AddBorderSize(extent.cx + 8, extent.cy + 4, style);
}

void CSatSortPushbutton::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                              const CGXStyle* standardStyle) {
    // The button draws its caption without choosing a font or text colour, so both are set on the
    // device context before the base class draws. The old font is selected back afterwards.
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    dc->SetTextColor(style.GetTextColor());
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

// The caption is taken from the style's choices list, not from the cell value, and is empty when
// the style has no such list. Making the button the active child lets its Draw show the focus.
void CSatSortPushbutton::PlaceChildren(ROWCOL row, ROWCOL col, const RECT& rect) {
    const CGXStyle& style = m_pGrid->LookupStyleRowCol(row, col);
    SetActiveChild(m_pButton);
    m_pButton->SetRect(rect);
    m_pButton->SetText(style.GetIncludeChoicesList() ? style.GetChoicesList() : CString());
}
