// Moving rows and columns, dragging selected ones, resizing them with the mouse, freezing them and marking
// the current cell's headers: the engine's entry points to those features (nothing, or 0, without them),
// and the drag line window the dragging features share.
#include "grid/engine/CGXGridCore.h"
#include "platform/framework/CWnd.h"

namespace {

// The cast is unchecked, so the interface named must be the one the object in that slot really
// derives from; a mismatched pair compiles and then calls through the wrong type. An empty slot
// comes through as null, which is why each caller tests the result before using it.
template <class Interface>
Interface* MoveResizeFeature(CGXFeatureObject* object) {
    return static_cast<Interface*>(object);
}

} // namespace

// ---- Moving

BOOL CGXGridCore::MoveRows(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags, int ctCmd) {
    // Rows and columns share one feature object, looked up again on each call, and the grid passes
    // itself along as the object to act on. FALSE can come from an empty slot as well as from the
    // feature itself, so a caller can't tell the two apart.
    auto* f = MoveResizeFeature<CGXAbstractGridMoveRowsColsImp>(m_features[kFeatureMoveRowsCols]);
    return f ? f->MoveRows(this, from, to, dest, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::MoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags, int ctCmd) {
    auto* f = MoveResizeFeature<CGXAbstractGridMoveRowsColsImp>(m_features[kFeatureMoveRowsCols]);
    return f ? f->MoveCols(this, from, to, dest, flags, ctCmd) : FALSE;
}

// Here alreadyMoved goes to the feature untouched; nothing at this level checks it against the
// grid's real order.
BOOL CGXGridCore::StoreMoveRows(ROWCOL from, ROWCOL to, ROWCOL dest, BOOL alreadyMoved) {
    auto* f = MoveResizeFeature<CGXAbstractGridMoveRowsColsImp>(m_features[kFeatureMoveRowsCols]);
    return f ? f->StoreMoveRows(this, from, to, dest, alreadyMoved) : FALSE;
}

BOOL CGXGridCore::StoreMoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, BOOL alreadyMoved) {
    auto* f = MoveResizeFeature<CGXAbstractGridMoveRowsColsImp>(m_features[kFeatureMoveRowsCols]);
    return f ? f->StoreMoveCols(this, from, to, dest, alreadyMoved) : FALSE;
}

// With no return value, a caller gets no sign that the slot was empty and nothing was updated.
void CGXGridCore::UpdateMoveRows(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags, BOOL hint) {
    if (auto* f = MoveResizeFeature<CGXAbstractGridMoveRowsColsImp>(m_features[kFeatureMoveRowsCols])) {
        f->UpdateMoveRows(this, from, to, dest, flags, hint);
    }
}

void CGXGridCore::UpdateMoveCols(ROWCOL from, ROWCOL to, ROWCOL dest, UINT flags, BOOL hint) {
    if (auto* f = MoveResizeFeature<CGXAbstractGridMoveRowsColsImp>(m_features[kFeatureMoveRowsCols])) {
        f->UpdateMoveCols(this, from, to, dest, flags, hint);
    }
}

// ---- Dragging selected rows and columns

BOOL CGXGridCore::StartDragSelect(ROWCOL row, ROWCOL col) {
    auto* f = MoveResizeFeature<CGXAbstractGridUserDragSelectRangeImp>(m_features[kFeatureUserDragSelectRange]);
    return f ? f->StartSelDrag(this, row, col) : FALSE;
}

// The names differ across the call: this is the feature's DoSelDrag step, between StartSelDrag and
// EndSelDrag or CancelSelDrag.
void CGXGridCore::ShowDragLine(ROWCOL row, ROWCOL col, ROWCOL targetRow, ROWCOL targetCol) {
    if (auto* f =
            MoveResizeFeature<CGXAbstractGridUserDragSelectRangeImp>(m_features[kFeatureUserDragSelectRange])) {
        f->DoSelDrag(this, row, col, targetRow, targetCol);
    }
}

BOOL CGXGridCore::EndDragSelect(ROWCOL row, ROWCOL col, ROWCOL targetRow, ROWCOL targetCol) {
    auto* f = MoveResizeFeature<CGXAbstractGridUserDragSelectRangeImp>(m_features[kFeatureUserDragSelectRange]);
    return f ? f->EndSelDrag(this, row, col, targetRow, targetCol) : FALSE;
}

void CGXGridCore::CancelDragSelect() {
    if (auto* f =
            MoveResizeFeature<CGXAbstractGridUserDragSelectRangeImp>(m_features[kFeatureUserDragSelectRange])) {
        f->CancelSelDrag(this);
    }
}

// Takes ownership of wnd. Passing the window already held must do nothing: otherwise it would be
// destroyed first and the dead pointer stored again. Passing null just drops the current one.
void CGXGridCore::SetDragLineWnd(CWnd* wnd) {
    if (wnd != m_pDragLineWnd.get()) {
        DestroyDragLineWnd();
        m_pDragLineWnd.reset(wnd);
    }
}

void CGXGridCore::DestroyDragLineWnd() {
    // The system window is destroyed while its CWnd object still exists, so messages sent during
    // destruction still find it. An object whose window was never created, or is already gone,
    // skips this step.
    if (m_pDragLineWnd && m_pDragLineWnd->GetSafeHwnd()) {
        m_pDragLineWnd->DestroyWindow();
    }
    // Runs with or without a system window and leaves the pointer null, so a second call does
    // nothing.
    m_pDragLineWnd.reset();
}

// ---- Mouse resizing

BOOL CGXGridCore::BeginTrackSize(ROWCOL row, ROWCOL col, int mode) {
    auto* f = MoveResizeFeature<CGXAbstractGridUserResizeCellsImp>(m_features[kFeatureUserResizeCells]);
    return f ? f->OnStartTracking(this, row, col, mode) : FALSE;
}

// The size is the caller's own variable, passed by reference; with an empty slot it keeps the
// value it came in with.
void CGXGridCore::TrackSize(ROWCOL row, ROWCOL col, int mode, SIZE& size) {
    if (auto* f = MoveResizeFeature<CGXAbstractGridUserResizeCellsImp>(m_features[kFeatureUserResizeCells])) {
        f->OnMoveTracking(this, row, col, mode, size);
    }
}

void CGXGridCore::EndTrackSize(ROWCOL row, ROWCOL col, int mode, SIZE& size) {
    if (auto* f = MoveResizeFeature<CGXAbstractGridUserResizeCellsImp>(m_features[kFeatureUserResizeCells])) {
        f->OnEndTracking(this, row, col, mode, size);
    }
}

void CGXGridCore::CancelTrackSize() {
    if (auto* f = MoveResizeFeature<CGXAbstractGridUserResizeCellsImp>(m_features[kFeatureUserResizeCells])) {
        f->OnCancelTracking(this);
    }
}

// Answers from the grid's own tracking state without asking the feature. When no resize is under
// way, kind and index are left unwritten, so read them only after TRUE.
BOOL CGXGridCore::GetUserResizeState(int& kind, ROWCOL& index) const {
    if (!m_bSizeTracking) {
        return FALSE;
    }
    kind = m_userResize.mode;
    // Mode 1 selects the row and every other mode the column: mode 1 with row 5 and column 0 gives
    // index 5, while mode 2 with row 0 and column 3 gives 3.
    index = m_userResize.mode == 1 ? m_userResize.row : m_userResize.col;
    return TRUE;
}

// ---- Freezing

#define GRID_FREEZE_FORWARDER(name)                                                                             \
    BOOL CGXGridCore::name() {                                                                                 \
        auto* f = MoveResizeFeature<CGXAbstractGridFreezeMenuHelperImp>(m_features[kFeatureFreezeMenuHelper]); \
        return f ? f->name(this) : FALSE;                                                                      \
    }
// Each name is used twice, for the grid's method and for the feature's, so both must be spelled
// alike, and renaming one means renaming the other.
GRID_FREEZE_FORWARDER(CanFreezeCols)
GRID_FREEZE_FORWARDER(CanUnfreezeCols)
GRID_FREEZE_FORWARDER(FreezeCols)
GRID_FREEZE_FORWARDER(UnfreezeCols)
GRID_FREEZE_FORWARDER(CanFreezeRows)
GRID_FREEZE_FORWARDER(CanUnfreezeRows)
GRID_FREEZE_FORWARDER(FreezeRows)
GRID_FREEZE_FORWARDER(UnfreezeRows)
#undef GRID_FREEZE_FORWARDER

// ---- Marked headers

void CGXGridCore::MarkEditHeader(ROWCOL row, ROWCOL col, int which, UINT flags) {
    if (auto* f = MoveResizeFeature<CGXAbstractGridMarkEditHeaderImp>(m_features[kFeatureMarkEditHeader])) {
        f->UpdateMarkedHeaders(this, row, col, which, flags);
    }
}
