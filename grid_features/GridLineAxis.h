// Rows or columns of a grid seen alike, so that the features that move, resize, freeze and repaint lines
// write each operation once: "lines" are rows on the vertical axis and columns on the horizontal one, the
// first line is the top row or the left column, and a line's size is its height or width.
#pragma once

#include "grid/base/CGXRange.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "platform/base/CRect.h"

class GridLineAxis {
public:
    explicit GridLineAxis(BOOL rows) : m_rows(rows) {}
    BOOL IsRows() const { return m_rows; }

    ROWCOL Count(CGXGridCore* grid) const { return m_rows ? grid->GetRowCount() : grid->GetColCount(); }
    ROWCOL First(CGXGridCore* grid) const { return m_rows ? grid->GetTopRow() : grid->GetLeftCol(); }
    ROWCOL Frozen(CGXGridCore* grid) const { return m_rows ? grid->GetFrozenRows() : grid->GetFrozenCols(); }
    ROWCOL Headers(CGXGridCore* grid) const { return m_rows ? grid->GetHeaderRows() : grid->GetHeaderCols(); }
    BOOL IsFrozen(CGXGridCore* grid, ROWCOL line) const {
        return m_rows ? grid->IsFrozenRow(line) : grid->IsFrozenCol(line);
    }
    BOOL IsHidden(CGXGridCore* grid, ROWCOL line) const {
        return m_rows ? grid->IsRowHidden(line) : grid->IsColHidden(line);
    }
    int Size(CGXGridCore* grid, ROWCOL line) const {
        return m_rows ? grid->GetRowHeight(line) : grid->GetColWidth(line);
    }
    int SumOfSizes(CGXGridCore* grid, ROWCOL from, ROWCOL to, int limit = 0) const {
        return m_rows ? grid->CalcSumOfRowHeights(from, to, limit) : grid->CalcSumOfColWidths(from, to, limit);
    }
    ROWCOL ToVisible(CGXGridCore* grid, ROWCOL line) const {
        return m_rows ? grid->GetClientRow(line) : grid->GetClientCol(line);
    }
    // The part of the grid rectangle below the row (right of the column).
    CRect RectBeyond(CGXGridCore* grid, ROWCOL line) const {
        return m_rows ? grid->CalcRectBelowRow(line) : grid->CalcRectRightOfCol(line);
    }
    // The last line shown in the rectangle (the count when the lines end inside it).
    ROWCOL LastShown(CGXGridCore* grid, const RECT& rect) const {
        return m_rows ? grid->CalcBottomRowFromRect(rect) : grid->CalcRightColFromRect(rect);
    }
    // The leading edge of a shown line in window pixels.
    int Edge(CGXGridCore* grid, ROWCOL line) const {
        const ROWCOL v = ToVisible(grid, line);
        return m_rows ? grid->CalcClientRowTop(v) : grid->CalcClientColLeft(v);
    }
    // The leading edge of the shown line under the coordinate (the coordinate itself past the last line).
    int LeadOfLineAt(CGXGridCore* grid, int coordinate) const {
        CRect rect;
        grid->GetGridRect(rect);
        int edge = coordinate;
        const ROWCOL v = m_rows ? grid->CalcClientRowFromPt(POINT{rect.left, coordinate}, &edge)
                                : grid->CalcClientColFromPt(POINT{coordinate, rect.top}, &edge);
        return v == kGridNoRowCol ? coordinate : edge;
    }
    // The pane of a splitter window the grid lies in, counted along the axis (0: the first, or no splitter).
    ROWCOL SplitterPane(const CGXGridCore* grid) const { return m_rows ? grid->m_nSplitterRow : grid->m_nSplitterCol; }
    void SetFirst(CGXGridCore* grid, ROWCOL line, UINT flags, BOOL hint) const {
        if (m_rows) {
            grid->SetTopRow(line, flags, hint);
        } else {
            grid->SetLeftCol(line, flags, hint);
        }
    }
    BOOL SetSizes(CGXGridCore* grid, ROWCOL from, ROWCOL to, int size, UINT flags, int ctCmd) const {
        return m_rows ? grid->SetRowHeight(from, to, size, nullptr, flags, ctCmd)
                      : grid->SetColWidth(from, to, size, nullptr, flags, ctCmd);
    }
    BOOL Hide(CGXGridCore* grid, ROWCOL from, ROWCOL to, BOOL hide, UINT flags, int ctCmd) const {
        return m_rows ? grid->HideRows(from, to, hide, nullptr, flags, ctCmd)
                      : grid->HideCols(from, to, hide, nullptr, flags, ctCmd);
    }
    BOOL Move(CGXGridCore* grid, ROWCOL first, ROWCOL last, ROWCOL dest, UINT flags, int ctCmd) const {
        return m_rows ? grid->MoveRows(first, last, dest, flags, ctCmd) : grid->MoveCols(first, last, dest, flags, ctCmd);
    }
    BOOL SetFrozen(CGXGridCore* grid, ROWCOL frozen, ROWCOL header, UINT flags, int ctCmd) const {
        return m_rows ? grid->SetFrozenRows(frozen, header, flags, ctCmd)
                      : grid->SetFrozenCols(frozen, header, flags, ctCmd);
    }
    // Whether the parameter numbers (letters) these headers, so that moved lines show new labels.
    BOOL HeadersNumbered(CGXGridCore* grid) const {
        const CGXGridParam* param = grid->GetParam();
        return param && (m_rows ? param->m_bNumberRowHeaders : param->m_bLetterColHeaders);
    }

    // Lines first..last as a range of whole rows or columns; cells of lines first..last and of the other
    // axis' from..to.
    CGXRange Lines(ROWCOL first, ROWCOL last) const {
        return m_rows ? CGXRange().SetRows(first, last) : CGXRange().SetCols(first, last);
    }
    CGXRange Cells(ROWCOL first, ROWCOL last, ROWCOL otherFirst, ROWCOL otherLast) const {
        return m_rows ? CGXRange(first, otherFirst, last, otherLast) : CGXRange(otherFirst, first, otherLast, last);
    }
    // The cell at a line of this axis and one of the other.
    ROWCOL RowOf(ROWCOL line, ROWCOL other) const { return m_rows ? line : other; }
    ROWCOL ColOf(ROWCOL line, ROWCOL other) const { return m_rows ? other : line; }
    ROWCOL LineOf(ROWCOL row, ROWCOL col) const { return m_rows ? row : col; }

    // A rectangle's sides along the axis: its leading and trailing edge (top and bottom for rows).
    LONG& Lead(RECT& rect) const { return m_rows ? rect.top : rect.left; }
    LONG& Trail(RECT& rect) const { return m_rows ? rect.bottom : rect.right; }
    LONG Lead(const RECT& rect) const { return m_rows ? rect.top : rect.left; }
    LONG Trail(const RECT& rect) const { return m_rows ? rect.bottom : rect.right; }
    // A point's coordinate along the axis, and a distance along it as a (dx, dy) pair.
    LONG Along(POINT point) const { return m_rows ? point.y : point.x; }
    int Dx(int distance) const { return m_rows ? 0 : distance; }
    int Dy(int distance) const { return m_rows ? distance : 0; }

    // Where line `line` lies after lines first..last moved to dest (the block lands on dest ..
    // dest + count - 1 and the lines between close up).
    static ROWCOL MapMoved(ROWCOL line, ROWCOL first, ROWCOL last, ROWCOL dest) {
        const ROWCOL count = last - first + 1;
        if (line >= first && line <= last) {
            return dest + (line - first);
        }
        if (dest > first && line > last && line < dest + count) {
            return line - count;
        }
        if (dest < first && line >= dest && line < first) {
            return line + count;
        }
        return line;
    }

private:
    BOOL m_rows;
};
