// The thin line the dragging features show where rows, columns or a size will land: a child window of the
// grid of 1 x 1 pixel until placed. With a grid-line flags word it asks the grid to draw a grid line over
// its area (DrawGridLine with its kind and index); otherwise it draws a line with its pen from its top-left
// corner to its bottom-right pixel. The features set the fields before they show it.
#pragma once

#include "grid/base/GridDefs.h"
#include "grid/style/CGXPenValue.h"
#include "platform/framework/CWnd.h"

class CGXGridCore;

class CGXDragLineWnd : public CWnd {
public:
    explicit CGXDragLineWnd(CGXGridCore* grid) : m_pGrid(grid) {}
    using CWnd::Create;
    // A hidden child window of the parent, of the library's class for such helpers.
    BOOL Create(CWnd* parent);

    CGXGridCore* m_pGrid;
    CGXPenValue m_pen;
    int m_nLineKind = 0;   // DrawGridLine's kind: 1 vertical, 2 horizontal
    ROWCOL m_nLineIndex = 0;
    UINT m_nGridLineFlags = 0;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Places the grid's drag line window over the rectangle, made on first use with a solid pen of the
// properties' dragging-line colour (or, with grid-line flags, drawn by the grid), shown and painted.
CGXDragLineWnd* ShowGridDragLine(CGXGridCore* grid, const RECT& rect, int kind, ROWCOL index, UINT gridLineFlags);
// Hides it without destroying it.
void HideGridDragLine(CGXGridCore* grid);
