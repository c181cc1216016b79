/*
 * Carries a change made in one grid view to the document's other views through a CGXGridHint built
 * on the sender's stack. Each Hint method fills the fields that its kind of change needs and
 * passes the hint to Send; on the receiving side OnHint filters by type and grid id, and Replay
 * turns the hint back into a call on the receiving grid. The hint's fields are general slots whose
 * meaning depends on its id, so a Hint method and its case in Replay have to be changed together.
 * Views are updated before Send returns, which is why hints can hold borrowed pointers and one of
 * them can bring back an answer.
 */
#include "grid_features/CGXGridUpdateHintImp.h"

#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid_features/CGXGridHint.h"
#include "platform/framework/CSplitterWnd.h"
#include "platform/framework/CView.h"

void InstallUpdateHint(CGXGridCore* grid) {
    grid->InstallFeature<CGXGridUpdateHintImp>(kFeatureUpdateHint);
}

// ---- Sending

void CGXGridUpdateHintImp::Send(CGXGridCore* grid, CGXGridHint& hint) {
    // The grid's own view goes in as the sender, the one view that a document's update round
    // leaves out. The hint is passed by address and dies with the caller's frame, so a receiver
    // must not keep it.
    grid->UpdateAllViews(grid->GetGridView(), 0, &hint);
}

// Packs a cell rectangle for the kinds of change that need nothing but its corners and flags; the
// id alone decides which grid method Replay calls. HintChangedSelection fills the same four fields
// itself because it also has a position to send.
void CGXGridUpdateHintImp::SendCells(CGXGridCore* grid, int id, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                     ROWCOL right, UINT flags) {
    CGXGridHint hint(id, grid->GetGridId());
    hint.nRow1 = top;
    hint.nCol1 = left;
    hint.nRow2 = bottom;
    hint.nCol2 = right;
    hint.flags = flags;
    Send(grid, hint);
}

// Finds the other pane by flipping an index between 0 and 1, which relies on at most two panes in
// each direction. With rows TRUE, a grid in pane row 1, column 0 gets the pane at row 1, column 1;
// with rows FALSE it gets the one at row 0, column 0.
CWnd* CGXGridUpdateHintImp::NeighbourPane(CGXGridCore* grid, BOOL rows) {
    // The splitter window and the pane indices are read after this call, here as in IsNamedPane,
    // so the order of these lines matters.
    grid->UpdateSplitterPane();
    CSplitterWnd* splitter = grid->GetSplitterWnd();
    if (!splitter || (rows ? splitter->GetColumnCount() : splitter->GetRowCount()) <= 1) {
        return nullptr;
    }
    const int row = static_cast<int>(grid->m_nSplitterRow);
    const int col = static_cast<int>(grid->m_nSplitterCol);
    return rows ? splitter->GetPane(row, 1 - col) : splitter->GetPane(1 - row, col);
}

// The receiving half of NeighbourPane: the sender put the neighbour's address in the hint, and
// each receiver looks up its own pane and compares. A null pane, no splitter, or a single pane in
// the tested direction gives FALSE, so the hint is ignored.
BOOL CGXGridUpdateHintImp::IsNamedPane(CGXGridCore* grid, BOOL rows, const void* pane) {
    grid->UpdateSplitterPane();
    CSplitterWnd* splitter = grid->GetSplitterWnd();
    if (!splitter || !pane || (rows ? splitter->GetColumnCount() : splitter->GetRowCount()) <= 1) {
        return FALSE;
    }
    const int row = static_cast<int>(grid->m_nSplitterRow);
    const int col = static_cast<int>(grid->m_nSplitterCol);
    // The shared index is checked against the splitter's count before GetPane is asked for it: the
    // row for a top row hint, the column for a left column hint.
    if (rows ? row >= splitter->GetRowCount() : col >= splitter->GetColumnCount()) {
        return FALSE;
    }
    return splitter->GetPane(row, col) == pane;
}

// The value sent is the earlier read-only state, not the new one; the receiver's UpdateReadOnly
// gets it as its first argument.
void CGXGridUpdateHintImp::HintUpdateReadOnly(CGXGridCore* grid, BOOL oldReadOnly) {
    CGXGridHint hint(CGXGridHint::kUpdateReadOnly, grid->GetGridId());
    hint.lParam = oldReadOnly;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintSetCurrentCell(CGXGridCore* grid, ROWCOL row, ROWCOL col, UINT flags) {
    CGXGridHint hint(CGXGridHint::kSetCurrentCell, grid->GetGridId());
    hint.nRow1 = row;
    hint.nCol1 = col;
    hint.flags = flags;
    Send(grid, hint);
}

// The one hint that brings back a result. wParam starts at 1 and is read again after Send, so the
// method returns TRUE when no other view takes the hint, and FALSE as soon as one receiver has
// failed to transfer its current cell.
BOOL CGXGridUpdateHintImp::HintTransferCurrentCell(CGXGridCore* grid, BOOL saveAndValidate, UINT flags) {
    CGXGridHint hint(CGXGridHint::kTransferCurrentCell, grid->GetGridId());
    hint.lParam = saveAndValidate;
    hint.flags = flags;
    hint.wParam = 1; // each receiver that cannot transfer clears it
    Send(grid, hint);
    return hint.wParam != 0;
}

// Only the count before the change travels, in nRow1; the new count is not part of the hint.
void CGXGridUpdateHintImp::HintChangedRowCount(CGXGridCore* grid, ROWCOL oldCount, UINT flags) {
    CGXGridHint hint(CGXGridHint::kChangedRowCount, grid->GetGridId());
    hint.nRow1 = oldCount;
    hint.flags = flags;
    Send(grid, hint);
}

// The column twin of HintChangedRowCount, with the old count in nCol1. Replay reads the column
// field for this id, so the two slots cannot be swapped.
void CGXGridUpdateHintImp::HintChangedColCount(CGXGridCore* grid, ROWCOL oldCount, UINT flags) {
    CGXGridHint hint(CGXGridHint::kChangedColCount, grid->GetGridId());
    hint.nCol1 = oldCount;
    hint.flags = flags;
    Send(grid, hint);
}

// nCol1 and nCol2 hold two separate counts here, the former frozen and the former header columns,
// not the ends of a range.
void CGXGridUpdateHintImp::HintFrozenCols(CGXGridCore* grid, ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags) {
    CGXGridHint hint(CGXGridHint::kFrozenCols, grid->GetGridId());
    hint.nCol1 = oldFrozen;
    hint.nCol2 = oldHeader;
    hint.flags = flags;
    Send(grid, hint);
}

// As for the columns, nRow1 is the old frozen count and nRow2 the old header count.
void CGXGridUpdateHintImp::HintFrozenRows(CGXGridCore* grid, ROWCOL oldFrozen, ROWCOL oldHeader, UINT flags) {
    CGXGridHint hint(CGXGridHint::kFrozenRows, grid->GetGridId());
    hint.nRow1 = oldFrozen;
    hint.nRow2 = oldHeader;
    hint.flags = flags;
    Send(grid, hint);
}

// Rows scroll together in panes that lie side by side, so nothing is sent unless the splitter has
// more than one pane column. The hint still goes to all the other views; the neighbour's address
// in pData lets the others recognise that it is not for them.
void CGXGridUpdateHintImp::HintTopRow(CGXGridCore* grid, ROWCOL row, UINT flags) {
    CWnd* neighbour = NeighbourPane(grid, TRUE);
    if (!neighbour) {
        return;
    }
    CGXGridHint hint(CGXGridHint::kTopRow, grid->GetGridId());
    hint.nRow1 = row;
    hint.flags = flags;
    hint.pData = neighbour;
    Send(grid, hint);
}

// Mirrors HintTopRow for panes one above the other, so it needs more than one pane row in the
// splitter.
void CGXGridUpdateHintImp::HintLeftCol(CGXGridCore* grid, ROWCOL col, UINT flags) {
    CWnd* neighbour = NeighbourPane(grid, FALSE);
    if (!neighbour) {
        return;
    }
    CGXGridHint hint(CGXGridHint::kLeftCol, grid->GetGridId());
    hint.nCol1 = col;
    hint.flags = flags;
    hint.pData = neighbour;
    Send(grid, hint);
}

// The number of rows goes into wParam, and Replay casts it back to ROWCOL. HintRemoveRows differs:
// it sends a first and a last row.
void CGXGridUpdateHintImp::HintInsertRows(CGXGridCore* grid, ROWCOL row, ROWCOL count, UINT flags) {
    CGXGridHint hint(CGXGridHint::kInsertRows, grid->GetGridId());
    hint.nRow1 = row;
    hint.wParam = count;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintInsertCols(CGXGridCore* grid, ROWCOL col, ROWCOL count, UINT flags) {
    CGXGridHint hint(CGXGridHint::kInsertCols, grid->GetGridId());
    hint.nCol1 = col;
    hint.wParam = count;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintRedrawRowCol(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                            ROWCOL right, UINT flags) {
    SendCells(grid, CGXGridHint::kRedrawRowCol, top, left, bottom, right, flags);
}

void CGXGridUpdateHintImp::HintRedraw(CGXGridCore* grid, UINT flags) {
    CGXGridHint hint(CGXGridHint::kRedraw, grid->GetGridId());
    hint.flags = flags;
    Send(grid, hint);
}

// errorText is stored in the const pointer pData, and Replay casts the const away again so that
// the receiver's Recalc gets a writable string. It stays the caller's object, shared by the
// receivers in turn, and a null pointer is passed on as it is.
void CGXGridUpdateHintImp::HintRecalc(CGXGridCore* grid, CString* errorText) {
    CGXGridHint hint(CGXGridHint::kRecalc, grid->GetGridId());
    hint.pData = errorText;
    Send(grid, hint);
}

// The hint carries no name. Each receiver takes it from its own parameter's m_strTabName during
// the replay, so the name must be stored before this is called.
void CGXGridUpdateHintImp::HintTabName(CGXGridCore* grid) {
    CGXGridHint hint(CGXGridHint::kTabName, grid->GetGridId());
    Send(grid, hint);
}

// Directions 1 and 3 send the top row, 2 and 4 the left column, and other values send nothing.
// What goes out is the position at the time of the call, not a distance, so the count is unused
// and the grid must have scrolled first: with direction 3 and a top row that is now 12, the
// neighbour is told to show row 12.
void CGXGridUpdateHintImp::HintScroll(CGXGridCore* grid, int direction, ROWCOL) {
    if (direction == 1 || direction == 3) {
        HintTopRow(grid, grid->GetTopRow(), 2);
    } else if (direction == 2 || direction == 4) {
        HintLeftCol(grid, grid->GetLeftCol(), 2);
    }
}

// before is borrowed from the caller and handed to the receivers as a list pointer, so it must
// stay valid until Send returns.
void CGXGridUpdateHintImp::HintSelectRange(CGXGridCore* grid, const CGXRange& range, const CGXRangeList* before) {
    CGXGridHint hint(CGXGridHint::kSelectRange, grid->GetGridId());
    hint.range = range;
    hint.pData = before;
    Send(grid, hint);
}

// The lock state travels in flags rather than in lParam, and Replay converts it back from there.
void CGXGridUpdateHintImp::HintLockSelectionFrame(CGXGridCore* grid, BOOL lock) {
    CGXGridHint hint(CGXGridHint::kLockSelectionFrame, grid->GetGridId());
    hint.flags = static_cast<UINT>(lock);
    Send(grid, hint);
}

// The POSITION itself travels in pData and reaches the receiver's DrawSelectionRange unchanged,
// next to the rectangle to draw.
void CGXGridUpdateHintImp::HintChangedSelection(CGXGridCore* grid, POSITION position, ROWCOL top, ROWCOL left,
                                                ROWCOL bottom, ROWCOL right) {
    CGXGridHint hint(CGXGridHint::kChangedSelection, grid->GetGridId());
    hint.pData = position;
    hint.nRow1 = top;
    hint.nCol1 = left;
    hint.nRow2 = bottom;
    hint.nCol2 = right;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintClearSelection(CGXGridCore* grid) {
    CGXGridHint hint(CGXGridHint::kClearSelection, grid->GetGridId());
    Send(grid, hint);
}

// oldHeights remains the caller's array. Only its address is sent, so it must outlive the call,
// and Replay casts it back to const int* without a check.
void CGXGridUpdateHintImp::HintChangedRowHeights(CGXGridCore* grid, ROWCOL from, ROWCOL to,
                                                 const int* oldHeights, UINT flags) {
    CGXGridHint hint(CGXGridHint::kChangedRowHeights, grid->GetGridId());
    hint.nRow1 = from;
    hint.nRow2 = to;
    hint.pData = oldHeights;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintChangedColWidths(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldWidths,
                                                UINT flags) {
    CGXGridHint hint(CGXGridHint::kChangedColWidths, grid->GetGridId());
    hint.nCol1 = from;
    hint.nCol2 = to;
    hint.pData = oldWidths;
    hint.flags = flags;
    Send(grid, hint);
}

// pData names the sender's splitter window, by which ReplayZoom decides whether a receiver belongs
// to the same window. lParam is the percentage to store, whereas HintUpdateZoom puts the earlier
// percentage there.
void CGXGridUpdateHintImp::HintStoreZoom(CGXGridCore* grid, int percent) {
    CGXGridHint hint(CGXGridHint::kStoreZoom, grid->GetGridId());
    hint.lParam = percent;
    grid->UpdateSplitterPane();
    hint.pData = grid->GetSplitterWnd();
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintUpdateZoom(CGXGridCore* grid, int oldPercent, UINT flags) {
    CGXGridHint hint(CGXGridHint::kUpdateZoom, grid->GetGridId());
    hint.lParam = oldPercent;
    hint.flags = flags;
    grid->UpdateSplitterPane();
    hint.pData = grid->GetSplitterWnd();
    Send(grid, hint);
}

// The style is borrowed for the length of the call. mode has a field of its own in the hint, while
// kind travels in lParam and is cast back to int on replay.
void CGXGridUpdateHintImp::HintStyleRange(CGXGridCore* grid, const CGXRange& range, const CGXStyle* style,
                                          int mode, int kind, UINT flags) {
    CGXGridHint hint(CGXGridHint::kStyleRange, grid->GetGridId());
    hint.range = range;
    hint.pStyle = style;
    hint.mode = mode;
    hint.lParam = kind;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintStylesMap(CGXGridCore* grid, UINT flags) {
    CGXGridHint hint(CGXGridHint::kStylesMap, grid->GetGridId());
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintProperties(CGXGridCore* grid, UINT flags) {
    CGXGridHint hint(CGXGridHint::kProperties, grid->GetGridId());
    hint.flags = flags;
    Send(grid, hint);
}

// The WORD id fits into wParam without loss, and Replay narrows it to a WORD again.
void CGXGridUpdateHintImp::HintBaseStyle(CGXGridCore* grid, WORD id, UINT flags) {
    CGXGridHint hint(CGXGridHint::kBaseStyle, grid->GetGridId());
    hint.wParam = id;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintCoveredCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                            ROWCOL right, UINT flags) {
    SendCells(grid, CGXGridHint::kCoveredCells, top, left, bottom, right, flags);
}

void CGXGridUpdateHintImp::HintFloatedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                            ROWCOL right, UINT flags) {
    SendCells(grid, CGXGridHint::kFloatedCells, top, left, bottom, right, flags);
}

void CGXGridUpdateHintImp::HintMergedCells(CGXGridCore* grid, ROWCOL top, ROWCOL left, ROWCOL bottom,
                                           ROWCOL right, UINT flags) {
    SendCells(grid, CGXGridHint::kMergedCells, top, left, bottom, right, flags);
}

// The data moves use the hint's range, not the row and column fields that HintMoveRows and
// HintMoveCols fill.
void CGXGridUpdateHintImp::HintMoveDataRows(CGXGridCore* grid, const CGXRange& range, UINT flags) {
    CGXGridHint hint(CGXGridHint::kMoveDataRows, grid->GetGridId());
    hint.range = range;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintMoveDataCols(CGXGridCore* grid, const CGXRange& range, UINT flags) {
    CGXGridHint hint(CGXGridHint::kMoveDataCols, grid->GetGridId());
    hint.range = range;
    hint.flags = flags;
    Send(grid, hint);
}

// from and to name the removed rows by their old numbers, and oldHeights is a borrowed array as in
// HintChangedRowHeights.
void CGXGridUpdateHintImp::HintRemoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldHeights,
                                          UINT flags) {
    CGXGridHint hint(CGXGridHint::kRemoveRows, grid->GetGridId());
    hint.nRow1 = from;
    hint.nRow2 = to;
    hint.pData = oldHeights;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintRemoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, const int* oldWidths,
                                          UINT flags) {
    CGXGridHint hint(CGXGridHint::kRemoveCols, grid->GetGridId());
    hint.nCol1 = from;
    hint.nCol2 = to;
    hint.pData = oldWidths;
    hint.flags = flags;
    Send(grid, hint);
}

// The block to move takes nRow1 and nRow2, and the destination takes the third field, nRow3.
void CGXGridUpdateHintImp::HintMoveRows(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags) {
    CGXGridHint hint(CGXGridHint::kMoveRows, grid->GetGridId());
    hint.nRow1 = from;
    hint.nRow2 = to;
    hint.nRow3 = dest;
    hint.flags = flags;
    Send(grid, hint);
}

void CGXGridUpdateHintImp::HintMoveCols(CGXGridCore* grid, ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags) {
    CGXGridHint hint(CGXGridHint::kMoveCols, grid->GetGridId());
    hint.nCol1 = from;
    hint.nCol2 = to;
    hint.nCol3 = dest;
    hint.flags = flags;
    Send(grid, hint);
}

// ---- Receiving

void CGXGridUpdateHintImp::OnHint(CGXGridCore* grid, CObject* object) {
    // An update round can come with no hint or with some other object, so the null test has to
    // come before IsKindOf. A grid without a parameter object is left out because the zoom and tab
    // name replays use GetParam without testing it.
    if (!grid->GetParam() || !object || !object->IsKindOf(RUNTIME_CLASS(CGXGridHint))) {
        return;
    }
    // The cast relies on the IsKindOf test above. The reference is not const because a replay may
    // write its answer into the hint.
    auto& hint = static_cast<CGXGridHint&>(*object);
    // A hint from grid id 3 is ignored by a grid with id 4. kAllGrids passes every grid; the Hint
    // methods here send the grid's own id instead.
    if (hint.gridId != CGXGridHint::kAllGrids && hint.gridId != grid->GetGridId()) {
        return;
    }
    Replay(grid, hint);
}

// It is the receiver's m_bShareZoom that counts, not the sender's. Without sharing, the splitter
// windows must be the same; two null pointers compare equal as well.
void CGXGridUpdateHintImp::ReplayZoom(CGXGridCore* grid, const CGXGridHint& hint) {
    grid->UpdateSplitterPane();
    if (!grid->GetParam()->m_bShareZoom && hint.pData != grid->GetSplitterWnd()) {
        return;
    }
    // Replay sends just two ids here, so the else branch stands for kUpdateZoom.
    if (hint.id == CGXGridHint::kStoreZoom) {
        grid->StoreZoom(static_cast<int>(hint.lParam), FALSE);
    } else {
        grid->UpdateZoom(static_cast<int>(hint.lParam), hint.flags, FALSE);
    }
}

// Unpacks the fields as the matching Hint method packed them. The final FALSE in the grid calls
// keeps a replay from being announced again; otherwise two views could go on answering each
// other's hints.
void CGXGridUpdateHintImp::Replay(CGXGridCore* grid, CGXGridHint& h) {
    switch (h.id) {
    case CGXGridHint::kRedraw:
        grid->Redraw(h.flags, FALSE);
        break;
    case CGXGridHint::kRedrawRowCol:
        grid->RedrawRowCol(h.nRow1, h.nCol1, h.nRow2, h.nCol2, h.flags, FALSE);
        break;
    case CGXGridHint::kChangedRowCount:
        grid->UpdateChangedRowCount(h.nRow1, h.flags, FALSE);
        break;
    case CGXGridHint::kChangedColCount:
        grid->UpdateChangedColCount(h.nCol1, h.flags, FALSE);
        break;
    case CGXGridHint::kChangedRowHeights:
        // The type behind pData depends on the id alone: int arrays for sizes, a position, a range
        // list, a string or a window elsewhere. A case that casts to another type than its sender
        // stored would read foreign memory.
        grid->UpdateChangedRowHeights(h.nRow1, h.nRow2, static_cast<const int*>(h.pData), h.flags, FALSE);
        break;
    case CGXGridHint::kChangedColWidths:
        grid->UpdateChangedColWidths(h.nCol1, h.nCol2, static_cast<const int*>(h.pData), h.flags, FALSE);
        break;
    case CGXGridHint::kInsertCols:
        grid->UpdateInsertCols(h.nCol1, static_cast<ROWCOL>(h.wParam), h.flags, FALSE);
        break;
    case CGXGridHint::kInsertRows:
        grid->UpdateInsertRows(h.nRow1, static_cast<ROWCOL>(h.wParam), h.flags, FALSE);
        break;
    case CGXGridHint::kRemoveCols:
        grid->UpdateRemoveCols(h.nCol1, h.nCol2, static_cast<const int*>(h.pData), h.flags, FALSE);
        break;
    case CGXGridHint::kRemoveRows:
        grid->UpdateRemoveRows(h.nRow1, h.nRow2, static_cast<const int*>(h.pData), h.flags, FALSE);
        break;
    case CGXGridHint::kMoveCols:
        grid->UpdateMoveCols(h.nCol1, h.nCol2, h.nCol3, h.flags, FALSE);
        break;
    case CGXGridHint::kMoveRows:
        grid->UpdateMoveRows(h.nRow1, h.nRow2, h.nRow3, h.flags, FALSE);
        break;
    case CGXGridHint::kChangedSelection:
        grid->DrawSelectionRange(static_cast<POSITION>(const_cast<void*>(h.pData)), h.nRow1, h.nCol1, h.nRow2,
                                 h.nCol2, FALSE);
        break;
    case CGXGridHint::kClearSelection:
        grid->ClearSelection(FALSE);
        break;
    case CGXGridHint::kFrozenRows:
        grid->UpdateFrozenRows(h.nRow1, h.nRow2, h.flags, FALSE);
        break;
    case CGXGridHint::kFrozenCols:
        grid->UpdateFrozenCols(h.nCol1, h.nCol2, h.flags, FALSE);
        break;
    case CGXGridHint::kStyleRange:
        grid->UpdateStyleRange(h.range, h.pStyle, h.mode, static_cast<int>(h.lParam), h.flags, FALSE);
        break;
    case CGXGridHint::kCoveredCells:
        grid->UpdateCoveredCellsRowCol(h.nRow1, h.nCol1, h.nRow2, h.nCol2, h.flags, FALSE);
        break;
    case CGXGridHint::kUpdateZoom:
    case CGXGridHint::kStoreZoom:
        ReplayZoom(grid, h);
        break;
    case CGXGridHint::kUpdateReadOnly:
        grid->UpdateReadOnly(static_cast<BOOL>(h.lParam), FALSE);
        break;
    case CGXGridHint::kTabName:
        // Without a registered tab window interface the hint has no effect. The name is copied
        // into a local string first, so the call works on that copy and not on the parameter's own
        // string.
        if (auto& tabs = GridLibraryState::Instance().tabWndInterface) {
            CString name = grid->GetParam()->m_strTabName;
            tabs->TabNameOfWindow(grid->GridWnd(), name, TRUE);
        }
        break;
    case CGXGridHint::kSelectRange:
        grid->DrawSelectionChange(h.range, static_cast<const CGXRangeList*>(h.pData), FALSE);
        break;
    case CGXGridHint::kTransferCurrentCell:
        // Once a receiver has cleared wParam, the && skips the transfer in the views after it. If
        // the second of three receivers fails, the third is not asked, and the sender gets 0.
        h.wParam = h.wParam && grid->TransferCurrentCell(static_cast<BOOL>(h.lParam), h.flags, FALSE);
        break;
    case CGXGridHint::kTopRow:
        // The TRUE must match the one HintTopRow gives NeighbourPane. If the sender sits in pane
        // row 0, column 0, the hint names the pane at row 0, column 1, and only the grid there
        // scrolls.
        if (IsNamedPane(grid, TRUE, h.pData)) {
            grid->SetTopRow(h.nRow1, h.flags, FALSE);
        }
        break;
    case CGXGridHint::kLeftCol:
        if (IsNamedPane(grid, FALSE, h.pData)) {
            grid->SetLeftCol(h.nCol1, h.flags, FALSE);
        }
        break;
    case CGXGridHint::kSetCurrentCell:
        grid->SetCurrentCell(h.nRow1, h.nCol1, h.flags);
        break;
    case CGXGridHint::kFloatedCells:
        grid->RedrawFloatedCells(h.nRow1, h.nCol1, h.nRow2, h.nCol2, h.flags, FALSE);
        break;
    case CGXGridHint::kMergedCells:
        grid->RedrawMergedCells(h.nRow1, h.nCol1, h.nRow2, h.nCol2, h.flags, FALSE);
        break;
    case CGXGridHint::kLockSelectionFrame:
        grid->LockExcelLikeFrame(static_cast<BOOL>(h.flags), FALSE);
        break;
    case CGXGridHint::kMoveDataRows:
        grid->UpdateMoveDataRows(h.range, h.flags, FALSE);
        break;
    case CGXGridHint::kMoveDataCols:
        grid->UpdateMoveDataCols(h.range, h.flags, FALSE);
        break;
    case CGXGridHint::kProperties:
        grid->UpdateProperties(h.flags, FALSE);
        break;
    case CGXGridHint::kStylesMap:
        grid->UpdateStylesMap(h.flags, FALSE);
        break;
    case CGXGridHint::kBaseStyle:
        grid->UpdateBaseStyle(static_cast<WORD>(h.wParam), h.flags, FALSE);
        break;
    case CGXGridHint::kRecalc:
        grid->Recalc(FALSE, static_cast<CString*>(const_cast<void*>(h.pData)), FALSE);
        break;
    default:
        break; // not a hint of this library
    }
}
