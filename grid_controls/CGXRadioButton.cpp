/*
 * Shows the cell as a column of buttons through the radio group base; the FALSE given to drawing,
 * sizing and hit testing selects the column. There is no edit state here: a click or a space bar
 * reads the bound cell's style, turns back if it is read-only, and hands the new index to
 * WriteIndex.
 */
#include "grid_controls/CGXRadioButton.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/GridRadioGroup.h"
#include "platform/display/WindowMessages.h"

const ControlTypeRecord CGXRadioButton::kTypeRecord = {"CGXRadioButton", &CGXControl::kTypeRecord};

namespace {

// The grid's mouse flag: the button went down and up in the same cell.
constexpr UINT kRadioClickInPressedCell = 0x40;

} // namespace

void CGXRadioButton::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                          const CGXStyle* standardStyle) {
    DrawGroup(dc, rect, row, col, style, standardStyle, FALSE);
}

CSize CGXRadioButton::CalcCellSize(CDC* dc, ROWCOL, ROWCOL, const CGXStyle& style,
                                   const CGXStyle* standardStyle, BOOL, int) {
    return CalcGroupSize(dc, style, standardStyle, FALSE);
}

BOOL CGXRadioButton::LButtonUp(UINT flags, POINT point, UINT hitState) {
    if ((hitState & kRadioClickInPressedCell) && m_bBound) {
        const CGXStyle& style = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol);
        if (IsStyleReadOnly(style)) {
            return FALSE;
        }
        const int hit = HitTestBoundCell(style, point, FALSE);
        if (hit != -1) {
            // A click on the button already chosen neither asks to start an edit nor writes, but
            // it is still reported as a child click.
            if (hit != RadioGroupIndex(style.GetValue()) && AskStartEdit()) {
                WriteIndex(hit);
            }
            ChildClicked(nullptr);
        }
    }
    CGXControl::LButtonUp(flags, point, hitState);
    return TRUE;
}

BOOL CGXRadioButton::KeyMessage(UINT message, WPARAM key, UINT repeat, UINT flags) {
    // The base class sees the key first; the space bar counts here just when the base leaves it.
    if (CGXControl::KeyMessage(message, key, repeat, flags)) {
        return TRUE;
    }
    if (message != WM_CHAR || key != u' ' || !m_bBound) {
        return FALSE;
    }
    const CGXStyle& style = m_pGrid->LookupStyleRowCol(m_nRow, m_nCol);
    if (IsStyleReadOnly(style)) {
        return FALSE;
    }
    // The step goes round: with three buttons and the last one (index 2) chosen, the space bar
    // writes 0.
    WriteIndex(NextIndex(style.GetValue()));
    return TRUE;
}
