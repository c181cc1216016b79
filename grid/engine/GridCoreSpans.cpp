// Floated and merged cells as the engine sees them: the forwarders to the two features, the delays that
// changes of styles and sizes record, the evaluation of what is in view, and the span pools following
// inserted and removed rows and columns.
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"

namespace {

// The cast is unchecked, so the slot must hold an object of the float feature's type. An empty
// slot comes back as a null pointer, which the forwarders below test before they call.
CGXAbstractGridFloatCellsImp* SpansFloatFeature(CGXFeatureObject* const* table) {
    return static_cast<CGXAbstractGridFloatCellsImp*>(table[kFeatureFloatCells]);
}

CGXAbstractGridMergeCellsImp* SpansMergeFeature(CGXFeatureObject* const* table) {
    return static_cast<CGXAbstractGridMergeCellsImp*>(table[kFeatureMergeCells]);
}

// The grid's methods take a signed direction, the merge feature a ROWCOL. A negative value such as
// -1 becomes kGridNoRowCol, while 0 and above pass with their value unchanged.
ROWCOL SpansDirection(int direction) {
    return direction < 0 ? kGridNoRowCol : static_cast<ROWCOL>(direction);
}

} // namespace

// ---- Floating cells

WORD CGXGridCore::GetFloatCellsMode() const {
    // A mode stored in the parameters counts for nothing without the feature: the answer is then
    // 0, the same as with no parameters at all.
    return m_pParam && m_features[kFeatureFloatCells] ? m_pParam->m_wFloatCellsMode : 0;
}

void CGXGridCore::SetFloatCellsMode(WORD mode, BOOL redraw) {
    if (auto* f = SpansFloatFeature(m_features)) {
        f->SetFloatCellsMode(this, mode, redraw);
    }
}

// Without the feature the answer is FALSE and range stays as it came in, so a caller must test the
// result before reading range as a floated run.
BOOL CGXGridCore::GetFloatedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range) {
    auto* f = SpansFloatFeature(m_features);
    return f ? f->GetFloatedCellsRowCol(this, row, col, range) : FALSE;
}

void CGXGridCore::DelayFloatCells(const CGXRange& range, ROWCOL maxCol) {
    if (auto* f = SpansFloatFeature(m_features)) {
        f->DelayFloatCells(this, range, maxCol);
    }
}

// FALSE also stands for a missing feature, and in that case grown is not written.
BOOL CGXGridCore::EvalFloatCells(const CGXRange& range, BOOL redraw, CGXRange* grown, BOOL lookup) {
    auto* f = SpansFloatFeature(m_features);
    return f ? f->EvaluateFloatCells(this, range, redraw, grown, lookup) : FALSE;
}

BOOL CGXGridCore::SetFloatedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags) {
    auto* f = SpansFloatFeature(m_features);
    return f ? f->SetFloatedCellsRowCol(this, top, left, bottom, right, flags) : FALSE;
}

BOOL CGXGridCore::CanFloatCell(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style,
                               BOOL floatCell) {
    auto* f = SpansFloatFeature(m_features);
    return f ? f->CanFloatCell(this, control, row, col, style, floatCell) : FALSE;
}

BOOL CGXGridCore::CalcFloatedRange(ROWCOL row, ROWCOL col, CGXRange* grown, BOOL lookup) {
    auto* f = SpansFloatFeature(m_features);
    return f ? f->CalcFloatedCellsRowCol(this, row, col, grown, lookup) : FALSE;
}

void CGXGridCore::ExpandRangeToFloatedCells(CGXRange& range) {
    if (auto* f = SpansFloatFeature(m_features)) {
        f->ExpandRangeToFloatedCells(this, range);
    }
}

// This grid is updated first and the hint follows. HintSender gives null when no hint is to go
// out. Without the feature the method leaves before both steps, so nothing is sent either.
void CGXGridCore::RedrawFloatedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags,
                                     BOOL hint) {
    auto* f = SpansFloatFeature(m_features);
    if (!f) {
        return;
    }
    f->UpdateFloatedCells(this, top, left, bottom, right, flags);
    if (auto* hints = HintSender(hint)) {
        hints->HintFloatedCells(this, top, left, bottom, right, flags);
    }
}

// ---- Merged cells

WORD CGXGridCore::GetMergeCellsMode() const {
    return m_pParam && m_features[kFeatureMergeCells] ? m_pParam->m_wMergeCellsMode : 0;
}

void CGXGridCore::SetMergeCellsMode(WORD mode, BOOL redraw) {
    if (auto* f = SpansMergeFeature(m_features)) {
        f->SetMergeCellsMode(this, mode, redraw);
    }
}

// As with floated cells, range is untouched when the feature is missing. A negative direction
// reaches the feature as kGridNoRowCol.
BOOL CGXGridCore::GetMergedCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& range, int direction) {
    auto* f = SpansMergeFeature(m_features);
    return f ? f->GetMergedCellsRowCol(this, row, col, range, SpansDirection(direction)) : FALSE;
}

void CGXGridCore::DelayMergeCells(const CGXRange& range, ROWCOL maxRow, ROWCOL maxCol) {
    if (auto* f = SpansMergeFeature(m_features)) {
        f->DelayMergeCells(this, range, maxRow, maxCol);
    }
}

BOOL CGXGridCore::EvalMergeCells(const CGXRange& range, BOOL redraw, CGXRange* grown, BOOL lookup) {
    auto* f = SpansMergeFeature(m_features);
    return f ? f->EvaluateMergeCells(this, range, redraw, grown, lookup) : FALSE;
}

BOOL CGXGridCore::SetMergedCells(int direction, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                 UINT flags) {
    auto* f = SpansMergeFeature(m_features);
    return f ? f->SetMergedCellsRowCol(this, SpansDirection(direction), top, left, bottom, right, flags) : FALSE;
}

BOOL CGXGridCore::CanMergeCell(CGXControl* control, ROWCOL row, ROWCOL col, const CGXStyle& style,
                               int direction) {
    auto* f = SpansMergeFeature(m_features);
    return f ? f->CanMergeCell(this, control, row, col, style, SpansDirection(direction)) : FALSE;
}

BOOL CGXGridCore::CanMergeStyles(const CGXStyle& style1, const CGXStyle& style2) {
    auto* f = SpansMergeFeature(m_features);
    return f ? f->CanMergeCells(this, style1, style2) : FALSE;
}

void CGXGridCore::ExpandRangeToMergedCells(CGXRange& range) {
    if (auto* f = SpansMergeFeature(m_features)) {
        f->ExpandRangeToMergedCells(this, range);
    }
}

// Keeps the order of RedrawFloatedCells: the feature's own update, then the hint, and neither of
// them when the feature is missing.
void CGXGridCore::RedrawMergedCells(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right, UINT flags,
                                    BOOL hint) {
    auto* f = SpansMergeFeature(m_features);
    if (!f) {
        return;
    }
    f->UpdateMergedCells(this, top, left, bottom, right, flags);
    if (auto* hints = HintSender(hint)) {
        hints->HintMergedCells(this, top, left, bottom, right, flags);
    }
}

// ---- Both

void CGXGridCore::RecycleSpanStyles(SpanStyleCache& cache) {
    // The styles are handed back before the container is cleared, since clearing drops the entries
    // through which they are reached.
    for (auto& [col, style] : cache.styles) {
        RecycleStyle(style);
    }
    cache.styles.clear();
    // The row is reset together with the styles, so that the emptied cache does not go on claiming
    // to describe a row.
    cache.row = kGridNoRowCol;
}

// The test is a shortcut for grids with neither feature. With just one of them, both calls are
// still made, and the forwarder whose slot is empty does nothing.
void CGXGridCore::DelaySpannedCells(const CGXRange& range) {
    if (!m_features[kFeatureFloatCells] && !m_features[kFeatureMergeCells]) {
        return;
    }
    DelayFloatCells(range);
    DelayMergeCells(range);
}

BOOL CGXGridCore::EvalSpannedCellsInPanes(const CGXRange& range, ROWCOL lastFrozenRow, ROWCOL lastFrozenCol,
                                          ROWCOL topRow, ROWCOL leftCol, ROWCOL lastRow, ROWCOL lastCol,
                                          BOOL redraw, CGXRange* grown, UINT lookup) {
    // Drawing has a feature slot of its own, apart from the float and merge slots. When it is
    // empty the answer is FALSE and grown is not written.
    auto* spans = static_cast<CGXAbstractDrawSpannedCellsImp*>(m_features[kFeatureDrawSpannedCells]);
    return spans ? spans->EvaluateSpansForDrawing(this, range, lastFrozenRow, lastFrozenCol, topRow, leftCol,
                                                  lastRow, lastCol, redraw, grown, lookup)
                 : FALSE;
}

BOOL CGXGridCore::EvalVisibleSpannedCells(const CGXRange& range) {
    // The evaluation below redraws, so it is left out before initialisation, while updates are
    // locked and during printing. It is also pointless when neither floated nor merged cells
    // exist.
    if (!m_features[kFeatureDrawSpannedCells] || !m_bInitDone || !m_pParam || m_pParam->m_bLockUpdate ||
        m_bPrinting || (!m_features[kFeatureFloatCells] && !m_features[kFeatureMergeCells])) {
        return FALSE;
    }
    // The runs that change are redrawn with the old and the new extent, so that text that floated out of
    // a cell or into it is painted where it now is.
    return EvalSpannedCellsInPanes(range, GetFrozenRows(), GetFrozenCols(), GetTopRow(), GetLeftCol(),
                                   GetLastVisibleRow(), GetLastVisibleCol(), TRUE, nullptr, FALSE);
}

// first and last are both inclusive, and an empty range (last before first) changes nothing. The
// store methods call this once the data object has taken the change, for insertions and removals
// alike.
void CGXGridCore::ShiftSpanPools(BOOL rows, BOOL insert, ROWCOL first, ROWCOL last) {
    CGXAbstractSpanCellPoolImp* pools = GridLibraryState::Instance().spanCellPoolImp;
    if (!pools || !m_pParam || last < first) {
        return;
    }
    // The pools store the first column (row) of each run and never renumber it: runs along the changed
    // direction move with their lines, and the runs across it, whose stored starts are stale from the
    // first changed line on, are cleared from there. The evaluation of the delayed table finds them again.
    constexpr ROWCOL kToTheEnd = 0xFFFFFFFE;
    // Rows 5 to 7 give 7 - 5 + 1 = 3. Insertions need this count, while removals pass the two
    // ends.
    const ROWCOL count = last - first + 1;
    // In these three pools a run extends over columns within one row, so inserting or removing
    // rows moves whole runs. The pool of merged columns is the opposite case and is therefore kept
    // apart.
    CObject* alongRows[] = {m_pParam->m_pFloatCellsSpanPool, m_pParam->m_pPrintFloatCellsSpanPool,
                            m_pParam->m_pMergeRowsSpanPool};
    CObject* alongCols = m_pParam->m_pMergeColsSpanPool;
    if (rows) {
        for (CObject* pool : alongRows) {
            if (insert) {
                pools->InsertRows(pool, first, count);
            } else {
                pools->RemoveRows(pool, first, last);
            }
        }
        // Inserting 2 rows at row 5 moves the row-wise runs from row 5 on down by 2, but clears
        // the merged columns' entries from row 5 to the end, because a run there may cross the
        // insertion.
        pools->RemoveRows(alongCols, first, kToTheEnd);
    } else {
        // For columns the roles are swapped: the row-wise pools lose their entries from the first
        // changed column on, and the merged columns move as a whole.
        for (CObject* pool : alongRows) {
            pools->RemoveCols(pool, first, kToTheEnd);
        }
        if (insert) {
            pools->InsertCols(alongCols, first, count);
        } else {
            pools->RemoveCols(alongCols, first, last);
        }
    }
    // The whole table is delayed, not just the changed lines, because the clearing above reaches
    // to the end of the grid. Without this call the cleared runs would not be looked for again.
    DelaySpannedCells(CGXRange().SetTable());
}
