/*
 * Paints a header cell in layers: background, face, then a picture or the text, and last the base
 * control's own drawing. DrawFace decides from the grid's properties, the cell's style and the
 * marked state which edges to draw, and its result tells Draw whether to shift the contents by a
 * pixel. The face has to follow the background, which would otherwise paint over its edges.
 */
#include "grid/cells/CGXHeader.h"

#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/param/CGXProperties.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "platform/framework/CDC.h"
#include "platform/gdi/SystemColors.h"

const ControlTypeRecord CGXHeader::kTypeRecord = {"CGXHeader", &CGXStatic::kTypeRecord};

void CGXHeader::DrawCurrentCellFrame(CDC* dc, const RECT& rect) {
    dc->DrawFocusRect(&rect);
}

BOOL CGXHeader::DrawFace(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style, BOOL marked) {
    CGXGridParam* param = m_pGrid->GetParam();
    const CGXProperties* properties = param ? param->GetProperties() : nullptr;
    const BOOL threeD = properties && properties->threeDHeader;
    // A style with its own 3D frame, or a grid without 3D headers, gets no edges here, yet a
    // marked header still has its text shifted. Past this test properties cannot be null, and the
    // printing branch relies on that.
    if ((style.GetIncludeDraw3dFrame() && style.GetDraw3dFrame() != 0) || !threeD) {
        return marked;
    }
    const CRect b = m_pGrid->SubtractBorders(rect, style, TRUE);
    if (m_pGrid->IsPrinting()) {
        // Printed headers get a plain line where the style leaves the edge without a border.
        if (col <= m_pGrid->GetHeaderCols() || row <= m_pGrid->GetHeaderRows()) {
            const CGXPenValue black(PS_SOLID, 1, RGB(0, 0, 0));
            if (style.GetBorders(kBorderBottom).GetStyle() == PS_NULL && properties->printHorizontalLines) {
                m_pGrid->DrawBorderLine(black, rect, 3, dc, nullptr);
            }
            if (style.GetBorders(kBorderRight).GetStyle() == PS_NULL && properties->printVerticalLines) {
                m_pGrid->DrawBorderLine(black, rect, 1, dc, nullptr);
            }
        }
        return marked;
    }
    if (marked) {
        // Pressed look: black lines at the bottom and right. The bottom one stops a pixel short
        // because the right one fills the corner.
        FillRectColor(dc, CRect(b.left, b.bottom - 1, b.right - 1, b.bottom), RGB(0, 0, 0));
        FillRectColor(dc, CRect(b.right - 1, b.top, b.right, b.bottom), RGB(0, 0, 0));
        return TRUE;
    }
    GetDrawingAndFormatting()->Draw3dFrame(dc, b.left, b.top, b.right - 1, b.bottom - 1, 1,
                                           GridSysColorCache::GetColor(COLOR_BTNHIGHLIGHT), RGB(0, 0, 0));
    return FALSE;
}

void CGXHeader::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                     const CGXStyle* standardStyle) {
    CRect inner = GetInnerRect(row, col, &rect, &style);
    const CRect cell(rect);
    // Too small to show anything; leaving before the font is selected means there is nothing to
    // restore.
    if (cell.Width() <= 1 || cell.Height() <= 1) {
        return;
    }
    CFont* oldFont = SelectCellFont(dc, style, standardStyle);
    dc->SetTextColor(IsBlackAndWhitePrinting() ? RGB(0, 0, 0) : style.GetTextColor());
    const BOOL marked = IsHeaderMarked(row, col, style);
    DrawBackground(dc, rect, style, FALSE);
    if (DrawFace(dc, rect, row, col, style, marked)) {
        inner.OffsetRect(1, 1);
    }
    dc->SetBkMode(TRANSPARENT);
    CString text;
    ValueToDisplayText(text, row, col, nullptr, style);
    CGXDrawingAndFormatting* services = GetDrawingAndFormatting();
    // A picture takes the place of the text, which is drawn only when DrawCellPicture returns
    // FALSE.
    if (!CGXDrawingAndFormatting::DrawCellPicture(dc, text, inner, style) && !text.IsEmpty()) {
        services->DrawCellText(dc, text, inner, CGXDrawingAndFormatting::CellTextFormat(style), style, rect);
    }
    // Goes straight to CGXControl, past the direct base CGXStatic.
    CGXControl::Draw(dc, rect, row, col, style, standardStyle);
    if (oldFont) {
        dc->SelectObject(oldFont);
    }
}
