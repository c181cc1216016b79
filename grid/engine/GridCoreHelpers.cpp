// Small helpers the features lean on: the selection as a list, the current cell's text, the unsuccessful
// search's beep, and the entry points of the selection, its frame and the fill handle.
#include "grid/base/CGXRangeList.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "platform/display/MessageBox.h"

// Forwards selection, selection frame and fill requests to the feature object registered in the
// grid's matching slot, and copies the stored selection out as a list. Each forwarder looks its
// feature up anew through Feature, and when the slot is empty a void call does nothing and a BOOL
// call returns FALSE. The selection itself lives in m_pParam->m_selectedRanges, so
// GetSelectedRangeList and ClearSelectionList also work without the selection feature.
BOOL CGXGridCore::GetSelectedRangeList(CGXRangeList& list, BOOL addCurrentCell) {
    // The list is emptied before the selection is read, so a caller must not pass m_selectedRanges
    // itself.
    list.DeleteAll();
    if (m_pParam) {
        const CGXRangeList& selected = m_pParam->m_selectedRanges;
        for (POSITION pos = selected.GetHeadPosition(); pos;) {
            // Each entry is a new CGXRange, so the caller's list shares no range object with the
            // stored selection.
            list.AddRange(new CGXRange(*selected.GetNextRange(pos)));
        }
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The current cell only stands in for an empty selection: with nothing selected and the
    // current cell at row 3, column 2, the list gets the single range 3,2 to 3,2.
    if (list.IsEmpty() && addCurrentCell && GetCurrentCell(row, col)) {
        list.AddRange(new CGXRange(row, col, row, col));
    }
    return !list.IsEmpty();
}

BOOL CGXGridCore::IsCellInRangeList(ROWCOL row, ROWCOL col, const CGXRangeList& list) {
    return list.ContainsCell(row, col);
}

// The text is emptied first, so a grid with no current cell, or a cell with no control, gives an
// empty string rather than the caller's old text.
void CGXGridCore::GetCurrentCellText(CString& text) {
    text.Empty();
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (GetCurrentCell(row, col)) {
        if (CGXControl* control = GetControlRowCol(row, col)) {
            control->GetSelectedText(text);
        }
    }
}

void CGXGridCore::OnTextNotFound(LPCTSTR) {
    ::MessageBeep(0);
}

// ---- Selection, its frame and the fill handle

namespace {

template <class Interface>
Interface* Feature(CGXGridCore* grid, int entry) {
    // The cast is unchecked: the entry must be the slot that holds this interface. An empty slot
    // gives null, which the callers test for.
    return static_cast<Interface*>(grid->GetFeature(entry));
}

} // namespace

// Mind the names: this calls the feature's SelectRange, while CGXGridCore::SelectRange below calls
// StoreSelectRange.
void CGXGridCore::RefreshSelection(const CGXRange* range, BOOL select, BOOL update) {
    if (auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
        f->SelectRange(this, range, select, update);
    }
}

BOOL CGXGridCore::SelectRange(const CGXRange& range, BOOL select) {
    auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange);
    return f ? f->StoreSelectRange(this, range, select) : FALSE;
}

void CGXGridCore::DrawSelectionChange(const CGXRange& range, const CGXRangeList* before, BOOL update) {
    if (auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
        f->UpdateSelectRange(this, range, before, update);
    }
}

void CGXGridCore::SetSelection(POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right) {
    if (auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
        f->ChangeSelection(this, position, top, left, bottom, right);
    }
}

void CGXGridCore::DrawSelectionRange(POSITION position, ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right,
                                     BOOL update) {
    if (auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
        f->UpdateChangedSelection(this, position, top, left, bottom, right, update);
    }
}

void CGXGridCore::ClearSelection(BOOL update) {
    if (auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
        f->UpdateClearSelection(this, update);
    }
}

void CGXGridCore::ClearSelectionList() {
    if (!m_pParam) {
        return;
    }
    // With the feature present the clearing goes through SetSelection. Without it the list is
    // emptied directly and the whole grid invalidated, but only if something was selected, which
    // saves a needless repaint.
    if (GetFeature(kFeatureUserSelectRange)) {
        SetSelection(nullptr);
    } else if (!m_pParam->m_selectedRanges.IsEmpty()) {
        m_pParam->m_selectedRanges.DeleteAll();
        InvalidateGridRect(nullptr);
    }
}

// Reports the coming change through OnChangingSelection and then allows it; the answer here is
// TRUE whatever the range.
BOOL CGXGridCore::CanChangeSelection(const CGXRange* range, BOOL byMouse, BOOL byKeys) {
    OnChangingSelection(range, byMouse, byKeys);
    return TRUE;
}

// ProcessClick calls this on the release of the left button when no bound control takes the click;
// it does not use the result.
BOOL CGXGridCore::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, POINT point) {
    auto* f = Feature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange);
    return f ? f->OnCtrlClickCell(this, row, col, flags, point) : FALSE;
}

void CGXGridCore::DrawExcelLikeFrameRects(CDC* dc, const RECT& frame, const RECT& clip, BOOL drawTop, BOOL drawLeft,
                                          int corner, BOOL handleOnly) {
    if (auto* f = Feature<CGXAbstractGridExcelLikeFrameImp>(this, kFeatureExcelLikeFrame)) {
        f->DrawFrameRect(this, dc, frame, clip, drawTop, drawLeft, corner, handleOnly);
    }
}

void CGXGridCore::DrawExcelLikeFrame(CDC* dc, const CGXRange& range, int corner, BOOL handleOnly) {
    if (auto* f = Feature<CGXAbstractGridExcelLikeFrameImp>(this, kFeatureExcelLikeFrame)) {
        f->DrawRangeFrame(this, dc, range, corner, handleOnly);
    }
}

void CGXGridCore::UpdateExcelLikeFrame(CDC* dc, BOOL eraseOld, const CGXRange* range) {
    if (auto* f = Feature<CGXAbstractGridExcelLikeFrameImp>(this, kFeatureExcelLikeFrame)) {
        f->DrawSelectionFrame(this, dc, eraseOld, range);
    }
}

void CGXGridCore::RefreshExcelLikeFrame() {
    if (auto* f = Feature<CGXAbstractGridExcelLikeFrameImp>(this, kFeatureExcelLikeFrame)) {
        f->RefreshSelectionFrame(this);
    }
}

BOOL CGXGridCore::LockExcelLikeFrame(BOOL lock, BOOL redraw) {
    auto* f = Feature<CGXAbstractGridExcelLikeFrameImp>(this, kFeatureExcelLikeFrame);
    return f ? f->LockSelectionFrame(this, lock, redraw) : FALSE;
}

// The order of the ranges changes on the way: this method takes the filled range first, FillCells
// takes the source first.
BOOL CGXGridCore::ApplyExcelLikeFill(const CGXRange& filled, const CGXRange& source) {
    auto* f = Feature<CGXAbstractGridExcelLikeFillImp>(this, kFeatureExcelLikeFill);
    return f ? f->FillCells(this, source, filled) : FALSE;
}

void CGXGridCore::AddExcelLikeFillRange(const CGXRange& range) {
    if (auto* f = Feature<CGXAbstractGridExcelLikeFillImp>(this, kFeatureExcelLikeFill)) {
        f->SelectFilledRange(this, range);
    }
}

// Without parameters the flags are 0, which FillHandle reads as a fill that is switched off.
WORD CGXGridCore::GetExcelLikeFillFlags() const {
    return m_pParam ? m_pParam->m_wExcelLikeFillFlags : 0;
}

// The slot holds a plain pointer. With autoDelete the object goes onto the grid's auto-delete
// list; without it the caller still owns the object and must keep it alive while the slot points
// to it.
void CGXGridCore::SetExcelLikeFillImp(CGXAbstractGridExcelLikeFillImp* fill, BOOL autoDelete) {
    m_features[kFeatureExcelLikeFill] = fill;
    if (autoDelete) {
        AddToAutoDeleteList(fill);
    }
}
