/*
 * Shows a cell's value as text inside a margin, leaving sizing, floating and painting to grid
 * features and the shared drawing services. GetInnerRect and AddBorderSize must agree on the
 * margin, or a cell sized to fit would cut its text.
 */
#include "grid/cells/CGXStatic.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/runtime/CGXDrawingAndFormatting.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/SystemMetrics.h"

const ControlTypeRecord CGXStatic::kTypeRecord = {"CGXStatic", &CGXControl::kTypeRecord};

// Integer halving: a frame of 8 gives 4, while 5 gives 2.
int CGXStatic::TextMargin() {
    const int half = ::GetSystemMetrics(SM_CXFRAME) / 2;
    return half >= 3 ? half : 2;
}

CRect CGXStatic::GetInnerRect(ROWCOL row, ROWCOL col, const RECT* cellRect, const CGXStyle* style) {
    const CGXStyle& s = style ? *style : m_pGrid->LookupStyleRowCol(row, col);
    CRect rect = CGXControl::GetInnerRect(row, col, cellRect, &s);
    const int margin = TextMargin();
    rect.left += margin;
    const BOOL right = s.GetIncludeHorizontalAlignment() && s.GetHorizontalAlignment() == DT_RIGHT;
    // With a margin of 2 the right side loses 3 pixels for right-aligned text and 1 otherwise.
    rect.right -= right ? margin + 1 : margin / 2;
    return rect;
}

// The extra width equals both margins of right-aligned text, the widest case: 2 + 3 = 5 for a
// margin of 2.
CSize CGXStatic::AddBorderSize(int width, int height, const CGXStyle& style) {
    return m_pGrid->AddBorders(width + 2 * TextMargin() + 1, height, style);
}

CSize CGXStatic::CalcCellSize(CDC* dc, ROWCOL row, ROWCOL col, const CGXStyle& style, const CGXStyle* standard,
                              BOOL widthOnly, int extra) {
    // Without the sizing feature the cell asks for no room.
    auto* calc = static_cast<CGXAbstractCalcSizeImp*>(m_pGrid->GetFeature(kFeatureCalcSize));
    return calc ? calc->CalcSize(m_pGrid, this, dc, row, col, style, standard, widthOnly, extra) : CSize(0, 0);
}

BOOL CGXStatic::CanFloatCell(ROWCOL row, ROWCOL col, const CGXStyle& style, BOOL floatCell) {
    auto* floating = static_cast<CGXAbstractGridFloatCellsImp*>(m_pGrid->GetFeature(kFeatureFloatCells));
    return floating ? floating->CanControlFloatCell(m_pGrid, this, row, col, style, floatCell) : FALSE;
}

void CGXStatic::Draw(CDC* dc, const RECT& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                     const CGXStyle* standardStyle) {
    GetDrawingAndFormatting()->DrawStaticCell(this, dc, rect, row, col, style, standardStyle);
}
