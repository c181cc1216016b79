/*
 * Joins the radio group's drawing and hit testing to a grid cell: text, choices, font and colours
 * come from the cell's style, and a chosen button goes back as its index in text form. Drawing
 * also records how many buttons there were, and the step to the next button wraps by that count,
 * so a group has to be drawn before stepping works. Each method that selects the cell's font puts
 * the old one back before it returns.
 */
#include "grid_controls/RadioGroupControl.h"

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/style/CGXStyle.h"
#include "grid_controls/GridRadioGroup.h"
#include "platform/framework/CDC.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

namespace {

CString RadioStyleText(const CGXStyle& style, BOOL choices) {
    // An attribute the style does not include counts as empty: no choices means no buttons, no
    // value means none checked.
    if (choices) {
        return style.GetIncludeChoicesList() ? style.GetChoicesList() : CString();
    }
    return style.GetIncludeValue() ? style.GetValue() : CString();
}

} // namespace

void RadioGroupControl::DrawGroup(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                                  const CGXStyle* standardStyle, BOOL horizontal) {
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    const BOOL blackAndWhite = IsBlackAndWhitePrinting();
    // The background goes first because the texts are drawn transparently over it.
    DrawBackground(dc, rect, style, FALSE);
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(blackAndWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor());
    dc->SetTextColor(blackAndWhite ? RGB(0, 0, 0) : style.GetTextColor());
    const CString value = RadioStyleText(style, FALSE);
    const CString choices = RadioStyleText(style, TRUE);
    m_nButtons = horizontal ? DrawRadioGroupHorizontal(dc, rect, value, choices, m_b3D)
                            : DrawRadioGroup(dc, rect, value, choices, m_b3D);
    // Comes after the group so that what the base class draws lies on top of it.
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}

CSize RadioGroupControl::CalcGroupSize(CDC* dc, const CGXStyle& style, const CGXStyle* standardStyle,
                                       BOOL horizontal) {
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    const int lineHeight = RadioGroupLineHeight(dc);
    const std::vector<CString> lines = RadioGroupChoices(RadioStyleText(style, TRUE));
    int width = 0;
    for (const CString& line : lines) {
        const int text = dc->GetTextExtent(line).cx;
        // A row adds up its texts, a column keeps the widest. Two texts of 30 and 40 with 16-pixel
        // lines make a column of 40 + 22 = 62 by 2 * 16 + 4 = 36, before the borders.
        width = horizontal ? width + text + 18 : std::max(width, text);
    }
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
    if (horizontal) {
        return AddBorderSize(width + 4, lineHeight + 4, style);
    }
    return AddBorderSize(width + 22, static_cast<int>(lines.size()) * lineHeight + 4, style);
}

int RadioGroupControl::HitTestBoundCell(const CGXStyle& style, POINT point, BOOL horizontal) {
    CWnd* grid = GetGridWnd();
    // Without a bound cell there is no row and column to measure, so no button is hit.
    if (!m_bBound || !grid) {
        return -1;
    }
    CClientDC dc(grid);
    CFont* oldFont = SelectCellFont(&dc, style, nullptr);
    const CRect inner = GetInnerRect(m_nRow, m_nCol, nullptr, &style);
    const CString choices = RadioStyleText(style, TRUE);
    const int hit = horizontal
                        ? HitTestRadioGroupHorizontal(&dc, inner.left, inner.top, inner.right, choices, point)
                        : HitTestRadioGroup(&dc, inner.left, inner.top, inner.right, choices, point);
    if (oldFont) {
        dc.SelectObject(oldFont);
    }
    return hit;
}

int RadioGroupControl::NextIndex(const CString& value) const {
    // No value is -1 and so leads to 0. With three buttons, 1 leads to 2, and 2 leads to 3, which
    // wraps to 0. The test for less than 0 catches values below -1, and a count of 0 gives 0 as
    // well.
    const int next = RadioGroupIndex(value) + 1;
    return next >= m_nButtons || next < 0 ? 0 : next;
}

BOOL RadioGroupControl::WriteIndex(int index) {
    CString text;
    text.Format(u"%d", index);
    // A click or key writes at once: the cell is repainted now, not at the next paint.
    const BOOL written = m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol, m_nRow, m_nCol), text, kMergeOverride, 2);
    // The next click or key reads the value just written.
    FreeStyle(FALSE);
    return written;
}

BOOL RadioGroupControl::IsStyleReadOnly(const CGXStyle& style) {
    CGXGridParam* param = m_pGrid->GetParam();
    // Without a parameter object the cell counts as writable.
    return param && param->m_bReadOnlyProtectsData && (m_pGrid->IsReadOnly() || style.GetReadOnly());
}
