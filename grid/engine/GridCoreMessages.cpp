// The window messages the window part hands to the engine: mouse, focus, sizing and the rest.
#include "grid/base/GridColor.h"
#include "grid/base/GridSysColorCache.h"
#include "grid/engine/CGXControl.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXPluginComponent.h"
#include "grid/runtime/GridLibraryState.h"
#include "grid/style/CGXStyle.h"
#include "platform/display/InputApi.h"
#include "platform/display/MessageApi.h"
#include "platform/display/ScrollBarApi.h"
#include "platform/display/SystemMetrics.h"
#include "platform/display/WindowApi.h"
#include "platform/framework/CFrameWnd.h"
#include "platform/framework/CView.h"
#include "platform/framework/CWnd.h"

#include <algorithm>

// ---- Mouse

namespace {

// Turns window messages into grid actions. A button message runs through CancelModeOnThrow into
// ButtonDown, HandleMouseMove, ButtonUp or ButtonDblClk, which hit-test the point, offer it to the
// fill, drag, resize and selection features, and leave clicks on cells to ProcessClick. A gesture
// lives in m_wButtonState, the press cell, the last-move cell and the mouse capture: the press
// sets them, moves read them, and the release or OnGridCancelMode ends them. Focus changes lead to
// OnActivateGrid, which stores an edit when the grid loses the focus, and OnGridSize remembers the
// last size so that growth repaints only what is new.
constexpr WORD kPhaseDown = 0x4;
constexpr WORD kPhaseMove = 0x8;
constexpr WORD kPhaseUp = 0x10;
// ClickPhase sets this at the step where the pointer has just gone from the press cell to another
// one, and kPhaseOnPressCell while it is on the press cell.
constexpr WORD kPhaseLeftPressCell = 0x20;
constexpr WORD kPhaseOnPressCell = 0x40;

// The other buttons whose being down cancels a press of this one.
UINT OtherButtons(GridButton button) {
    switch (button) {
    case GridButton::Left:
        return MK_RBUTTON | MK_MBUTTON;
    case GridButton::Middle:
        return MK_LBUTTON | MK_RBUTTON;
    default:
        return MK_LBUTTON | MK_MBUTTON;
    }
}

template <class Interface>
Interface* MessageFeature(CGXGridCore* grid, int entry) {
    return static_cast<Interface*>(grid->GetFeature(entry));
}

// A press, move or release that throws ends the mouse gesture instead of leaving it half done: the grid
// window gets WM_CANCELMODE (capture, press state and auto-scroll go) and the message counts as handled.
template <class Handler>
BOOL CancelModeOnThrow(CWnd* gridWnd, Handler&& handler) {
    const auto cancel = [gridWnd]() {
        if (gridWnd && gridWnd->GetSafeHwnd()) {
            ::SendMessageW(gridWnd->GetSafeHwnd(), WM_CANCELMODE, 0, 0);
        }
        return TRUE;
    };
    try {
        return handler();
    } catch (CException* e) {
        // MFC throws its exceptions by pointer, so the catcher has to free the object with Delete.
        e->Delete();
        return cancel();
    } catch (...) {
        return cancel();
    }
}

} // namespace

// Returns the window that held the capture before, or null when there was none. FromHandle may
// give a temporary CWnd, so the result must not be kept beyond the current message.
CWnd* CGXGridCore::CaptureMouse() {
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    HWND previous = hwnd ? ::SetCapture(hwnd) : nullptr;
    return previous ? CWnd::FromHandle(previous) : nullptr;
}

// The fill handle takes the mouse only while the selection frame shows it and the fill copies something.
CGXAbstractGridExcelLikeFillImp* CGXGridCore::FillHandle() {
    return m_pParam && m_pParam->m_bExcelLikeFrame && GetExcelLikeFillFlags()
               ? MessageFeature<CGXAbstractGridExcelLikeFillImp>(this, kFeatureExcelLikeFill)
               : nullptr;
}

// The common start of a press and a double-click. On FALSE the caller drops the message, and hit,
// row and col have not been set.
BOOL CGXGridCore::PrepareButton(GridButton button, UINT flags, POINT point, int& hit, ROWCOL& row, ROWCOL& col) {
    if (!m_bInitDone) {
        return FALSE;
    }
    m_bGridActive = TRUE;
    m_nButtonFlags = flags;
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    // A capture still held means an earlier gesture is running, and another button in the flags,
    // such as MK_RBUTTON during a left press, means two are mixed. Either way both the old gesture
    // and this press end here.
    if ((hwnd && ::GetCapture() == hwnd) || (flags & OtherButtons(button))) {
        if (hwnd) {
            ::SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
        }
        // Called directly as well, so that the state is cleared even when there is no window to
        // send the message to.
        OnGridCancelMode();
        return FALSE;
    }
    UpdateGridWindow();
    hit = HitTest(point, &row, &col);
    return TRUE;
}

// Moves a cell inside a covered range to the range's top-left and leaves other cells as they are:
// with rows 4 to 6 and columns 3 to 5 covered, cell 5,4 becomes 4,3.
void CGXGridCore::CoveredTopLeft(ROWCOL& row, ROWCOL& col) {
    CGXRange covered;
    if (GetCoveredCellsRowCol(row, col, covered)) {
        row = covered.top;
        col = covered.left;
    }
}

// Must run before m_nLastMoveRow and m_nLastMoveCol take the new cell. With a press at 2,2, the
// move from 2,2 to 2,3 gets kPhaseLeftPressCell; the next one, to 2,4, finds the last cell at 2,3
// and gets neither bit.
WORD CGXGridCore::ClickPhase(WORD phase, ROWCOL row, ROWCOL col) const {
    WORD result = static_cast<WORD>(m_wButtonState | phase);
    if (row == m_nPressRow && col == m_nPressCol) {
        result |= kPhaseOnPressCell;
    } else if (m_nLastMoveRow == m_nPressRow && m_nLastMoveCol == m_nPressCol) {
        result |= kPhaseLeftPressCell;
    }
    return result;
}

// Tries the takers in a fixed order: dragging the frame, the fill handle, resizing for hits off
// the cells, dragging the selection, and last an ordinary press. The first that takes the press
// ends the method.
BOOL CGXGridCore::ButtonDown(GridButton button, UINT flags, POINT point) {
    int hit = 0;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!PrepareButton(button, flags, point, hit, row, col)) {
        return FALSE;
    }
    const BOOL left = button == GridButton::Left;
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (left && hit == kHitSelectionFrame && m_bFrameDragDrop) {
        ROWCOL frameRow = row;
        ROWCOL frameCol = col;
        CoveredTopLeft(frameRow, frameCol);
        // A refusal falls through, and the press on the frame then counts as one on the cell,
        // since kHitSelectionFrame is among the hits let through below.
        if (OnFrameDragDrop(frameRow, frameCol, flags, point)) {
            return TRUE;
        }
    }
    if (left && hit == kHitFillHandle) {
        m_nPressRow = row;
        m_nPressCol = col;
        // Set before the fill handler runs, so that the handler works on a started press and what
        // it does to the state decides about the capture and the auto-scroll below.
        m_wButtonState = kButtonPressed;
        if (auto* fill = FillHandle()) {
            fill->OnLButtonDown(this, point, flags, hit, row, col);
        }
        if (hwnd && ::GetCapture() != hwnd && m_wButtonState) {
            CaptureMouse();
        }
        // A fill dragged past the grid's edge reaches the cells that scroll in, as a selection does.
        if ((m_wButtonState & kButtonFilling) && m_bAutoScrollOnDrag) {
            StartAutoScroll(FALSE, TRUE, TRUE);
        }
        return TRUE;
    }
    if (hit != kHitCell && hit != kHitHeader && hit != kHitSelectionFrame) {
        // Edges, hidden rows and columns and the outside belong to the user-resize feature.
        auto* resize = left ? MessageFeature<CGXAbstractGridUserResizeCellsImp>(this, kFeatureUserResizeCells) : nullptr;
        return resize ? resize->OnLButtonDown(this, point, flags, hit, row, col) : FALSE;
    }
    // The corner at row 0, column 0 starts no drag of the selection.
    auto* drag = left && (row != 0 || col != 0)
                     ? MessageFeature<CGXAbstractGridUserDragSelectRangeImp>(this, kFeatureUserDragSelectRange)
                     : nullptr;
    // A press taken here returns before any press state is recorded. Moves and releases are
    // therefore offered to the drag feature before kButtonPressed is tested.
    if (drag && drag->OnLButtonDown(this, point, flags, hit, row, col)) {
        return TRUE;
    }
    m_nPressRow = row;
    m_nPressCol = col;
    m_wButtonState = kButtonPressed;
    // A press inside a covered block counts as one on the block's cell only when the block's control says
    // so; otherwise the press rebinds the control to the block.
    ROWCOL checkRow = row;
    ROWCOL checkCol = col;
    CoveredTopLeft(checkRow, checkCol);
    if (checkRow != row || checkCol != col) {
        CGXControl* blockControl = GetControlRowCol(checkRow, checkCol);
        if (!blockControl || !blockControl->RoutesCoveredClicks()) {
            checkRow = row;
            checkCol = col;
        }
    }
    CGXControl* control = IsCurrentCell(checkRow, checkCol) ? GetControlRowCol(checkRow, checkCol) : nullptr;
    if (control && control->IsBoundTo(checkRow, checkCol)) {
        // Noted before ProcessClick, which may make the cell current and bind its control: only a
        // control bound before the press lets the press leave the current cell where it is.
        m_wButtonState |= kButtonOnBoundCell;
    }
    if (flags & MK_CONTROL) {
        m_wButtonState |= kButtonWithCtrl;
    }
    if (auto* select = left ? MessageFeature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange) : nullptr) {
        // The selection feature gets the press before ProcessClick looks at kButtonSelectOnly and
        // before kButtonSelecting decides about the auto-scroll, so any change it makes to the
        // state still counts for both.
        select->OnLButtonDown(this, point, flags, hit, row, col);
    }
    m_nLastMoveRow = row;
    m_nLastMoveCol = col;
    // 0x44 is kPhaseDown (0x4) together with kPhaseOnPressCell (0x40): at the press the pointer is
    // on the press cell by definition. FALSE means the current cell could not move there, and the
    // gesture is cancelled.
    if (ProcessClick(button, row, col, row, col, point, flags, static_cast<WORD>(m_wButtonState | 0x44))) {
        // Without the capture the gesture would stall, because HandleMouseMove ignores moves of a
        // pressed button and ButtonUp ignores releases while the grid does not hold it. A state
        // already back at 0 needs no capture.
        if (hwnd && ::GetCapture() != hwnd && m_wButtonState) {
            CaptureMouse();
        }
        // A range dragged past the grid's edge takes the rows and columns that scroll in; only along the
        // lines it selects, and not from the frozen ones, which stay put.
        if ((m_wButtonState & kButtonSelecting) && m_bAutoScrollOnDrag) {
            StartAutoScroll(FALSE, row > GetHeaderRows() && !IsFrozenRow(row),
                            col > GetHeaderCols() && !IsFrozenCol(col));
        }
    } else if (hwnd) {
        ::SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    }
    return TRUE;
}

BOOL CGXGridCore::OnGridLButtonDown(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonDown(GridButton::Left, flags, point); });
}

BOOL CGXGridCore::OnGridMButtonDown(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonDown(GridButton::Middle, flags, point); });
}

BOOL CGXGridCore::OnGridRButtonDown(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonDown(GridButton::Right, flags, point); });
}

// Pulls a point outside the grid to its nearest inner edge: with left 0, right 400 and m_cyFrame
// 1, an x of 450 becomes 399. The inner max keeps the upper bound from falling below the lower one
// in a very small grid, where std::clamp would be undefined.
POINT CGXGridCore::ClampToGrid(POINT point) {
    CRect grid;
    GetGridRect(grid);
    point.x = std::clamp<LONG>(point.x, grid.left, std::max<LONG>(grid.left, grid.right - m_cyFrame));
    point.y = std::clamp<LONG>(point.y, grid.top, std::max<LONG>(grid.top, grid.bottom - m_cyFrame));
    return point;
}

BOOL CGXGridCore::OnGridMouseMove(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return HandleMouseMove(flags, point); });
}

BOOL CGXGridCore::HandleMouseMove(UINT flags, POINT point) {
    if (!m_bInitDone) {
        return FALSE;
    }
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    // The tip follows the mouse only while the grid does not hold the capture, so not during a
    // press or a drag.
    if (m_bCellTips && m_pCellTip && (!hwnd || ::GetCapture() != hwnd)) {
        m_pCellTip->OnMouseMove(this, flags, point);
    }
    const POINT clamped = ClampToGrid(point);
    if (auto* drag = MessageFeature<CGXAbstractGridUserDragSelectRangeImp>(this, kFeatureUserDragSelectRange)) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        const int hit = HitTest(clamped, &row, &col);
        if (drag->OnMouseMove(this, clamped, flags, hit, row, col)) {
            return TRUE;
        }
    }
    if (m_wButtonState & kButtonPressed) {
        // The press state is set but the capture has gone elsewhere: the move belongs to no
        // gesture of the grid.
        if (!hwnd || ::GetCapture() != hwnd) {
            return FALSE;
        }
        ROWCOL row = 0;
        ROWCOL col = 0;
        HitTest(clamped, &row, &col);
        // A drag over the headers counts as one on the row at client row GetHeaderRows() + 1, and
        // one below the data as one on the last row: with 20 rows, a hit on row 25 becomes 20. The
        // columns follow the same rule.
        row = std::clamp(row, GetRow(GetHeaderRows() + 1), std::max<ROWCOL>(GetRowCount(), 1));
        col = std::clamp(col, GetCol(GetHeaderCols() + 1), std::max<ROWCOL>(GetColCount(), 1));
        // The button is taken from the flags stored at the press, not from those of this move, so
        // the whole gesture stays with the button that began it.
        const GridButton button = (m_nButtonFlags & MK_LBUTTON)   ? GridButton::Left
                                  : (m_nButtonFlags & MK_MBUTTON) ? GridButton::Middle
                                                                  : GridButton::Right;
        // The control gets the point as it came, possibly outside the grid; the features get the
        // clamped one.
        ProcessClick(button, m_nPressRow, m_nPressCol, row, col, point, flags, ClickPhase(kPhaseMove, row, col));
        // A move the fill takes stops here, so neither the selection nor the last-move cell
        // follows it.
        if (auto* fill = FillHandle(); fill && fill->OnMouseMove(this, clamped, flags, kHitCell, row, col)) {
            return TRUE;
        }
        // The selection hears of a move only when the cell under the pointer changes, not for each
        // pixel within a cell.
        if (row != m_nLastMoveRow || col != m_nLastMoveCol) {
            if (auto* select = MessageFeature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
                select->OnMouseMove(this, clamped, flags, kHitCell, row, col);
            }
        }
        m_nLastMoveRow = row;
        m_nLastMoveCol = col;
        return TRUE;
    }
    // Reached without a recorded press, which is also how a running resize arrives, since
    // ButtonDown hands it over before it sets kButtonPressed.
    if (auto* resize = MessageFeature<CGXAbstractGridUserResizeCellsImp>(this, kFeatureUserResizeCells)) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        const int hit = HitTest(clamped, &row, &col);
        if (resize->OnMouseMove(this, clamped, flags, hit, row, col)) {
            return TRUE;
        }
    }
    CRect grid;
    GetGridRect(grid);
    // Over the grid the control of the hovered cell may take the move, and then the cursor is left
    // to it. Outside, the cursor is judged by the unclamped point, as the clamped one would always
    // lie on an edge cell.
    if (grid.PtInRect(point) && !m_bNoMouseOver) {
        ROWCOL row = 0;
        ROWCOL col = 0;
        HitTest(clamped, &row, &col);
        // Space past the last row or column has no control to ask.
        if (row <= GetRowCount() && col <= GetColCount()) {
            CoveredTopLeft(row, col);
            CGXControl* control = GetControlRowCol(row, col);
            if (control && control->MouseMoveOver(row, col, flags, point)) {
                return TRUE;
            }
        }
        UpdateCursor(clamped);
    } else {
        UpdateCursor(point);
    }
    return TRUE;
}

BOOL CGXGridCore::ButtonUp(GridButton button, UINT flags, POINT point) {
    // Set before the capture is checked, so that auto-scrolling stops even when the release itself
    // is ignored.
    m_autoScroll.stop = TRUE;
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    if (!hwnd || ::GetCapture() != hwnd) {
        return FALSE;
    }
    const BOOL left = button == GridButton::Left;
    const POINT clamped = ClampToGrid(point);
    ROWCOL row = 0;
    ROWCOL col = 0;
    const int hit = HitTest(clamped, &row, &col);
    auto* drag = left ? MessageFeature<CGXAbstractGridUserDragSelectRangeImp>(this, kFeatureUserDragSelectRange) : nullptr;
    if (drag && drag->OnLButtonUp(this, clamped, flags, hit, row, col)) {
        return TRUE;
    }
    // ButtonDown passes a resize on before it records a press, so a left release without
    // kButtonPressed goes to the resize feature.
    if (!(m_wButtonState & kButtonPressed)) {
        if (auto* resize = left ? MessageFeature<CGXAbstractGridUserResizeCellsImp>(this, kFeatureUserResizeCells)
                                : nullptr) {
            resize->OnLButtonUp(this, clamped, flags, hit, row, col);
        }
        return TRUE;
    }
    ::ReleaseCapture();
    if (left) {
        // The fill and the selection finish while m_wButtonState still describes the gesture; it
        // is cleared only after ProcessClick has used it too.
        if (auto* fill = FillHandle()) {
            fill->OnLButtonUp(this, clamped, flags, hit, row, col);
        }
        if (auto* select = MessageFeature<CGXAbstractGridUserSelectRangeImp>(this, kFeatureUserSelectRange)) {
            select->OnLButtonUp(this, clamped, flags, hit, row, col);
        }
    }
    // A release past the data counts for the last row and column, because ProcessClick may make
    // this cell current.
    row = std::min(row, GetRowCount());
    col = std::min(col, GetColCount());
    ProcessClick(button, m_nPressRow, m_nPressCol, row, col, point, flags, ClickPhase(kPhaseUp, row, col));
    m_wButtonState = 0;
    return TRUE;
}

BOOL CGXGridCore::OnGridLButtonUp(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonUp(GridButton::Left, flags, point); });
}

BOOL CGXGridCore::OnGridMButtonUp(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonUp(GridButton::Middle, flags, point); });
}

BOOL CGXGridCore::OnGridRButtonUp(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonUp(GridButton::Right, flags, point); });
}

// Makes the cell current if need be, offers the double-click to its bound control or else to the
// grid's own handler, and treats it as a plain press when neither takes it.
BOOL CGXGridCore::ButtonDblClk(GridButton button, UINT flags, POINT point) {
    int hit = 0;
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!PrepareButton(button, flags, point, hit, row, col)) {
        return FALSE;
    }
    if (hit != kHitCell && hit != kHitHeader) {
        auto* resize = button == GridButton::Left
                           ? MessageFeature<CGXAbstractGridUserResizeCellsImp>(this, kFeatureUserResizeCells)
                           : nullptr;
        return resize ? resize->OnLButtonDblClk(this, point, flags, hit, row, col) : FALSE;
    }
    CoveredTopLeft(row, col);
    CGXControl* control = GetControlRowCol(row, col);
    if (!(IsCurrentCell(row, col) && control && control->IsBoundTo(row, col))) {
        SetCurrentCell(row, col, 0x0A);
        // Looked up again, as SetCurrentCell may have changed which control serves the cell or
        // what it is bound to.
        control = GetControlRowCol(row, col);
    }
    BOOL taken = FALSE;
    m_bClickInterrupted = FALSE;
    // Tested a second time because SetCurrentCell can fail to move; the double-click then goes to
    // the grid's handler instead of to a control that shows another cell.
    if (IsCurrentCell(row, col) && control && control->IsBoundTo(row, col)) {
        taken = button == GridButton::Left     ? control->LButtonDblClk(flags, point)
                : button == GridButton::Middle ? control->MButtonDblClk(flags, point)
                                               : control->RButtonDblClk(flags, point);
    } else {
        taken = button == GridButton::Left     ? OnLButtonDblClkRowCol(row, col, flags, point)
                : button == GridButton::Middle ? OnMButtonDblClkRowCol(row, col, flags, point)
                                               : OnRButtonDblClkRowCol(row, col, flags, point);
    }
    // Windows sends the double-click in place of the second button-down message, so an untaken one
    // has to go on as a press or that press would be lost.
    if (taken || m_bClickInterrupted) {
        return TRUE;
    }
    // Not taken: a press, through the handler a derived grid may have overridden.
    return button == GridButton::Left     ? OnGridLButtonDown(flags, point)
           : button == GridButton::Middle ? OnGridMButtonDown(flags, point)
                                          : OnGridRButtonDown(flags, point);
}

BOOL CGXGridCore::OnGridLButtonDblClk(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonDblClk(GridButton::Left, flags, point); });
}

BOOL CGXGridCore::OnGridMButtonDblClk(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonDblClk(GridButton::Middle, flags, point); });
}

BOOL CGXGridCore::OnGridRButtonDblClk(UINT flags, POINT point) {
    return CancelModeOnThrow(m_pGridWnd, [&] { return ButtonDblClk(GridButton::Right, flags, point); });
}

// The three phases of a click on a cell: the press moves the current cell, moves and the release go to the
// pressed cell's control.
BOOL CGXGridCore::ProcessClick(GridButton button, ROWCOL pressRow, ROWCOL pressCol, ROWCOL row, ROWCOL col,
                               POINT point, UINT flags, WORD phase) {
    // Only the local copies move to the block's top-left; m_nPressRow and m_nPressCol keep the
    // cell that was really hit.
    CoveredTopLeft(pressRow, pressCol);
    const auto boundControl = [&]() -> CGXControl* {
        // A Shift or Ctrl+click only extends or adds to the selection: clicked into the text, the control
        // would start an edit that Copy, Cut and Delete then took for the whole selection.
        if (!IsCurrentCell(pressRow, pressCol) || (m_wButtonState & kButtonSelectOnly)) {
            return nullptr;
        }
        CGXControl* control = GetControlRowCol(pressRow, pressCol);
        // A control can be bound to a different cell than the one asked for, and such a control
        // must not get the mouse.
        return control && control->IsBoundTo(pressRow, pressCol) ? control : nullptr;
    };
    if (phase & kPhaseDown) {
        const BOOL onBound = (m_wButtonState & kButtonOnBoundCell) != 0;
        // A left press leaves the current cell alone only if it hits the bound cell and
        // m_bSelectCurrentCell is off; with that option on, SetCurrentCell runs even for the cell
        // that is already current. The other buttons leave it alone whenever they hit the bound
        // cell.
        const BOOL move = button == GridButton::Left ? !(onBound && !m_pParam->m_bSelectCurrentCell) : !onBound;
        if (move) {
            // Cleared first, so that after SetCurrentCell the flag tells of a warning from this
            // very move.
            m_bWarningShown = FALSE;
            const UINT moveFlags = button == GridButton::Left && (m_wButtonState & kButtonWithCtrl) ? 0x84 : 4;
            SetCurrentCell(pressRow, pressCol, moveFlags);
            // After a warning the press must not reach a control. The counts are tested again
            // because the move itself may have removed rows or columns. FALSE makes ButtonDown
            // send WM_CANCELMODE.
            if (m_bWarningShown || pressRow > GetRowCount() || pressCol > GetColCount()) {
                return FALSE;
            }
        }
        m_bClickInterrupted = FALSE;
        // Asked only after the move, which may just have bound the control to the pressed cell.
        if (CGXControl* control = boundControl()) {
            switch (button) {
            case GridButton::Left:
                control->LButtonDown(flags, point, phase);
                break;
            case GridButton::Middle:
                control->MButtonDown(flags, point, phase);
                break;
            default:
                control->RButtonDown(flags, point, phase);
                break;
            }
        }
        m_bMovedOffPressCell = FALSE;
        return TRUE;
    }
    if (phase & kPhaseUp) {
        m_bClickInterrupted = FALSE;
        // The release goes to the bound control, or else to the grid's clicked handler, which for
        // the left button passes it to the selection feature.
        if (CGXControl* control = boundControl()) {
            switch (button) {
            case GridButton::Left:
                control->LButtonUp(flags, point, phase);
                break;
            case GridButton::Middle:
                control->MButtonUp(flags, point, phase);
                break;
            default:
                control->RButtonUp(flags, point, phase);
                break;
            }
        } else {
            switch (button) {
            case GridButton::Left:
                OnLButtonClickedRowCol(pressRow, pressCol, flags, point);
                break;
            case GridButton::Middle:
                OnMButtonClickedRowCol(pressRow, pressCol, flags, point);
                break;
            default:
                OnRButtonClickedRowCol(pressRow, pressCol, flags, point);
                break;
            }
        }
        // A handler that interrupted the click has dealt with the current cell itself, so nothing
        // more is scrolled, redrawn or moved.
        if (m_bClickInterrupted) {
            return TRUE;
        }
        // If the pointer never left the press cell, the cell is scrolled into view and its control
        // redrawn only when that scrolled. Otherwise the cell under the release becomes current,
        // provided TestCurrentCellSelectFlags(3) holds.
        if (!m_bMovedOffPressCell && IsCurrentCell(pressRow, pressCol)) {
            if (ScrollCellInView(pressRow, pressCol, 2, FALSE)) {
                if (CGXControl* control = GetControlRowCol(pressRow, pressCol)) {
                    control->RedrawCell();
                }
            }
        } else if (m_pParam->TestCurrentCellSelectFlags(3)) {
            return SetCurrentCell(row, col, 4);
        }
        return TRUE;
    }
    if (CGXControl* control = boundControl()) {
        control->MouseMove(flags, point, phase);
    }
    if (row != pressRow || col != pressCol) {
        // Stays set until the next press: a drag that returns to the press cell still counts as
        // moved off.
        m_bMovedOffPressCell = TRUE;
    }
    return TRUE;
}

// Only the grid window's own client area: a child's WM_SETCURSOR passed up keeps the child's cursor.
BOOL CGXGridCore::OnGridSetCursor(CWnd* wnd, UINT hitTest, UINT) {
    if (!m_bInitDone || hitTest != HTCLIENT || !m_pGridWnd || !wnd ||
        wnd->GetSafeHwnd() != m_pGridWnd->GetSafeHwnd()) {
        return FALSE;
    }
    // WM_SETCURSOR carries no position, so it is read from the screen and turned into client
    // coordinates.
    POINT point{};
    ::GetCursorPos(&point);
    ::ScreenToClient(m_pGridWnd->GetSafeHwnd(), &point);
    UpdateCursor(point);
    return TRUE;
}

// Decides how much to repaint after a size change, then brings the scroll bars up to date and
// remembers size, position and zoom state for the next one. Types other than SIZE_RESTORED only
// record the zoom state and return FALSE.
BOOL CGXGridCore::OnGridSize(UINT type, int cx, int cy) {
    m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    CFrameWnd* frame = hwnd ? m_pGridWnd->GetParentFrame() : nullptr;
    const BOOL frameZoomed = frame && frame->IsZoomed();
    if (type == SIZE_MAXIMIZED) {
        // A tab window's sheet becoming active: its bars go onto the shared ones in full.
        if (m_bInitDone) {
            UpdateScrollbars(TRUE, FALSE);
        }
    }
    if (type != SIZE_RESTORED) {
        m_bFrameZoomed = frameZoomed;
        return FALSE;
    }
    if (m_bSizeLocked) {
        // While sizing is locked the pending repaint is dropped, unless the frame's zoom state
        // changed. The remembered size stays as it was, and LockSizeRedraw(FALSE) later repaints
        // the whole window.
        if (hwnd && frameZoomed == m_bFrameZoomed) {
            ::ValidateRect(hwnd, nullptr);
        }
        return TRUE;
    }
    UpdateSplitterPane();
    // Painted whole after the parent then, not at once.
    const bool parentPaints = hwnd && m_pParam && m_pParam->m_bSmartResize && ParentPaintsOverGrid();
    if (parentPaints) {
        ::InvalidateRect(hwnd, nullptr, TRUE);
    } else if (hwnd && m_pParam && m_pParam->m_bSmartResize && !m_bRectGridSet && frame && m_nLastWidth > 0 &&
               m_nLastHeight > 0 && !m_bInUpdateScrollbars) {
        CRect window;
        m_pGridWnd->GetWindowRect(&window);
        // The old pixels are of use only if the top-left corner stayed in place; a window that
        // also moved is not repainted in strips.
        if (window.TopLeft() == m_rectLastWindow.TopLeft()) {
            RepaintNewStrips(frameZoomed != m_bFrameZoomed, cx, cy);
        }
    }
    if (m_bInitDone) {
        if (m_bCellTips && m_pCellTip) {
            m_pCellTip->OnSize(this);
        }
        // Showing or hiding a scroll bar sizes the window again, so a size message that arrives
        // from within UpdateScrollbars must not start another round.
        if (!m_bInUpdateScrollbars) {
            UpdateFontMetrics();
            if (m_pParam->m_bSmartResize && !parentPaints) {
                UpdateGridWindow();
            }
            // The rows and columns that fit changed with the size, even where their counts did not.
            m_bPaintAfterParent = parentPaints;
            UpdateScrollbars(TRUE, FALSE);
            // The flag holds for that one UpdateScrollbars call; left set, it would mark later
            // updates as well.
            m_bPaintAfterParent = FALSE;
        }
    }
    if (hwnd && m_pGridWnd->IsWindowVisible()) {
        // Less the scroll bars, so that the strip a hidden bar leaves is painted too.
        m_nLastWidth = cx - ::GetSystemMetrics(SM_CXVSCROLL);
        m_nLastHeight = cy - ::GetSystemMetrics(SM_CYHSCROLL);
        m_pGridWnd->GetWindowRect(&m_rectLastWindow);
    } else {
        // A hidden window has no pixels to keep, so its next size change must not paint strips
        // only.
        ResetSizeState();
    }
    m_bFrameZoomed = frameZoomed;
    return TRUE;
}

// The window grew and kept its old pixels: only the columns and rows that come into view are painted.
void CGXGridCore::RepaintNewStrips(BOOL everything, int cx, int cy) {
    HWND hwnd = m_pGridWnd->GetSafeHwnd();
    // Set when the frame was maximized or restored; the whole window is then painted.
    if (everything) {
        ::InvalidateRect(hwnd, nullptr, TRUE);
        ::UpdateWindow(hwnd);
        return;
    }
    ::ValidateRect(hwnd, nullptr);
    const POINT last{m_nLastWidth, m_nLastHeight};
    int left = m_nLastWidth;
    int top = m_nLastHeight;
    // The call may overwrite left even when it finds no column at the old edge, so the old width
    // is put back in that case. The rows below are treated alike.
    if (CalcClientColFromPt(last, &left) == kGridNoRowCol) {
        left = m_nLastWidth;
    }
    if (CalcClientRowFromPt(last, &top) == kGridNoRowCol) {
        top = m_nLastHeight;
    }
    // Example: from 783 by 583 to 900 by 700, with left 760 and top 570, the strip is x 760 to
    // 900, y 0 to 570, and the band is x 0 to 900, y 570 to 700. The two meet without overlapping.
    // A side that shrank adds nothing.
    const BOOL taller = cy > m_nLastHeight;
    if (cx > m_nLastWidth) {
        // Without the band below, the strip reaches the bottom: the last row's new part needs painting.
        const CRect strip(left, 0, cx, taller ? std::min(m_nLastHeight, top) : cy);
        ::InvalidateRect(hwnd, &strip, TRUE);
        ::UpdateWindow(hwnd);
    }
    if (taller) {
        const CRect band(0, top, cx, cy);
        ::InvalidateRect(hwnd, &band, TRUE);
        ::UpdateWindow(hwnd);
    }
}

// Zero stands for no known size: OnGridSize paints strips only when both values are above 0.
void CGXGridCore::ResetSizeState() {
    m_nLastWidth = 0;
    m_nLastHeight = 0;
}

void CGXGridCore::OnGridShowWindow(BOOL show, UINT) {
    if (!show) {
        m_nLastVisibleRow = m_nLastVisibleCol = kGridNoRowCol;
        ResetSizeState();
    }
}

void CGXGridCore::LockSizeRedraw(BOOL lock) {
    m_bSizeLocked = lock;
    // The repaints dropped during the lock are made up for by one of the whole window.
    if (!lock && m_pGridWnd && m_pGridWnd->GetSafeHwnd()) {
        ::InvalidateRect(m_pGridWnd->GetSafeHwnd(), nullptr, TRUE);
    }
}

void CGXGridCore::OnGridSetFocus(CWnd* oldWnd) {
    HWND grid = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    HWND old = oldWnd ? oldWnd->GetSafeHwnd() : nullptr;
    // The focus flag follows the focus even when the grid moves it itself: the current-cell frame shows
    // only while the flag is set.
    if (!old || !::IsChild(grid, old)) {
        m_bGridActive = TRUE;
    }
    if (m_bSettingFocus) {
        return;
    }
    // Focus coming back from one of the grid's own child windows is no activation.
    if (!old || !::IsChild(grid, old)) {
        OnActivateGrid(TRUE);
    }
    // OnGridMouseActivate uses this to decide whether a click may keep the focus where it was.
    m_pLastFocusWnd = oldWnd;
    if (m_bValidationFailed) {
        if (CGXControl* control = GetCurrentCellControl()) {
            control->RedrawCell();
        }
    }
    m_bValidationFailed = FALSE;
}

void CGXGridCore::OnGridKillFocus(CWnd* newWnd) {
    // Set before the early return, so that it also records focus the grid moves itself.
    m_bFocusLostWhileStoring = TRUE;
    if (m_bSettingFocus) {
        return;
    }
    HWND grid = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    HWND next = newWnd ? newWnd->GetSafeHwnd() : nullptr;
    // IsChild is FALSE for a null window, so focus that goes to no window at all deactivates the
    // grid too.
    if (next != grid && !::IsChild(grid, next)) {
        OnActivateGrid(FALSE);
    }
}

UINT CGXGridCore::OnGridGetDlgCode(UINT code) {
    // Adds arrows, characters and Tab to what the caller already has, so that a dialog leaves
    // these keys to the grid instead of using them to move between its controls.
    return code | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
}

// Ends whatever gesture is running: tracking a size, a press, or dragging a selection, of which
// one branch applies per call. It does no harm when nothing is running, which matters because
// PrepareButton calls it right after sending WM_CANCELMODE.
void CGXGridCore::OnGridCancelMode() {
    if (m_pCellTip) {
        m_pCellTip->Dismiss(this);
    }
    if (!m_bInitDone) {
        return;
    }
    if (m_bSizeTracking) {
        CancelTrackSize();
    } else if (m_wButtonState) {
        // An abandoned press: the fill outline and the selection go, the current cell is stored and bound
        // again where the release would have.
        if (m_wButtonState & kButtonFilling) {
            if (CGXAbstractGridExcelLikeFillImp* fill = FillHandle()) {
                fill->EraseFillFrame(this);
            }
        }
        ClearSelectionList();
        if (m_pParam->TestCurrentCellSelectFlags(3) && m_bCurrentCellValid) {
            SetCurrentCell(m_nCurrentRow, m_nCurrentCol, 0x0A);
        }
        // Cleared only now, as the test for a running fill above needs the bits.
        m_wButtonState = 0;
    } else if (m_bDragging) {
        CancelDragSelect();
    }
    if (m_pParam->m_bShowMarkedRanges) {
        m_pParam->m_bShowMarkedRanges = FALSE;
        Redraw(1, TRUE);
    }
    if (m_nForcedCursor) {
        RefreshCursor(0);
    }
    HWND hwnd = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    // Released only if the grid itself holds it, since ReleaseCapture would otherwise take the
    // mouse from another window of the thread.
    if (hwnd && ::GetCapture() == hwnd) {
        ::ReleaseCapture();
    }
    if (CGXControl* control = GetCurrentCellControl()) {
        control->CancelMode();
    }
}

BOOL CGXGridCore::OnGridMouseActivate(CWnd* desktop, UINT hitTest, UINT message, int& result) {
    HWND grid = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    // The focus check is for grids in a CView with m_bCheckActiveView set, and for clicks in the
    // client area only.
    if (grid && m_pParam && m_pParam->m_bCheckActiveView && m_pGridWnd->IsKindOf(RUNTIME_CLASS(CView)) &&
        hitTest == HTCLIENT) {
        HWND last = m_pLastFocusWnd ? m_pLastFocusWnd->GetSafeHwnd() : nullptr;
        // With no earlier focus window, or the grid itself as the last one, there is nothing to
        // take back and the click goes on as usual.
        BOOL keep = !last || last == grid;
        if (!keep && ::IsChild(grid, last)) {
            // A child of the grid keeps the focus when it lies in the frame that has the focus.
            CWnd* focus = CWnd::FromHandle(::GetFocus());
            keep = focus && CWnd::FromHandle(last)->GetParentFrame() == focus->GetParentFrame();
        }
        if (!keep) {
            ::SetFocus(grid);
            m_pLastFocusWnd = m_pGridWnd;
            // The window is activated and the click discarded, so the first click only brings the
            // focus and does not move the current cell.
            result = MA_ACTIVATEANDEAT;
            return TRUE;
        }
    }
    CGXControl* control = GetCurrentCellControl();
    return control ? control->MouseActivate(desktop, hitTest, message, result) : FALSE;
}

// Activating redraws the current cell, updates the scroll bars and tells the observers;
// deactivating stores and ends the edit. FALSE means that the edit could not be ended, or that the
// change came during validation, under the lock or before the grid was ready.
BOOL CGXGridCore::OnActivateGrid(BOOL activate) {
    HWND grid = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
    const auto cancelMode = [grid]() {
        if (grid) {
            ::SendMessageW(grid, WM_CANCELMODE, 0, 0);
        }
    };
    cancelMode();
    if (activate) {
        m_pAppState->lastActivatedGrid = this;
    } else if (m_bValidatingCell || m_bLockActivateGrid) {
        // Focus can leave while a cell is being validated; the grid then stays active and the edit
        // is not stored a second time.
        return FALSE;
    }
    m_bGridActive = activate;
    // Here an activation during validation has already set m_bGridActive but does nothing further.
    if (m_bValidatingCell || !m_bInitDone || !m_pParam) {
        return FALSE;
    }
    BOOL result = TRUE;
    if (!activate) {
        cancelMode();
    }
    ROWCOL row = 0;
    ROWCOL col = 0;
    // With ignoreFocusChange set no control is looked up, so the current cell is neither activated
    // nor stored.
    CGXControl* control = GetCurrentCell(row, col) && !m_pAppState->ignoreFocusChange ? GetControlRowCol(row, col)
                                                                                      : nullptr;
    if (control && activate) {
        if (m_pParam->m_wActivateCell & 0x04) {
            control->SetActive(TRUE);
        }
        control->RedrawCell();
    } else if (control && control->IsBoundTo(row, col)) {
        // Leaving the grid ends the edit as leaving the cell would.
        if (CheckEnabledOrValidate(FALSE, row, col, row, col)) {
            // Remembered now because SetModified(FALSE) below would hide from the recalculation
            // that there was an edit.
            const BOOL modified = control->IsModified();
            if (modified) {
                // If the value is refused, the steps below are skipped and the control stays
                // active and modified, so the user's input is kept.
                result = control->StoreValue();
            }
            if (result) {
                result = control->ReportEditEnded();
            }
            if (result) {
                control->SetActive(FALSE);
                control->SetModified(FALSE);
                control->RedrawCell();
            }
            // Follows any attempt to store a modified cell, whether or not it succeeded.
            if (modified) {
                RecalcHook3(FALSE);
                Recalc(FALSE, nullptr, TRUE);
            }
        } else {
            result = FALSE;
        }
    } else if (control) {
        // The control is bound to some other cell, so the cell is repainted through the grid, not
        // through the control.
        RedrawRowCol(row, col, row, col, 1, FALSE);
    }
    if (activate) {
        UpdateFontMetrics();
        UpdateScrollbars(TRUE, FALSE);
    }
    ResetSizeState();
    // The observers hear of activations only, and either of them may be absent.
    if (result && activate) {
        for (auto* observer : {m_pAppState->stateObserver1.get(), m_pAppState->stateObserver2.get()}) {
            if (observer) {
                observer->OnGridActivated(this);
            }
        }
    }
    return result;
}

// Colours a child control like the current cell. The cell's control may supply its own brush
// first; without a current cell the result is null.
HBRUSH CGXGridCore::OnGridCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    ROWCOL row = 0;
    ROWCOL col = 0;
    if (!GetCurrentCell(row, col)) {
        return nullptr;
    }
    const CGXStyle& style = LookupStyleRowCol(row, col);
    if (CGXControl* control = GetRegisteredControl(style.GetControlId())) {
        if (HBRUSH own = control->HandleCtlColor(dc, wnd, kind)) {
            return own;
        }
    }
    const CGXBrushValue& interior = style.GetInterior();
    // For a solid interior the fill colour is the background; for a patterned one that colour
    // draws the pattern, and the background is the separate one.
    const GridStoredColor back = interior.GetStyle() == BS_SOLID ? interior.GetColorStored() : interior.GetBkColorStored();
    // The mask keeps the three colour bytes and drops the top byte, which is not part of an RGB
    // value.
    dc->SetBkColor(ResolveGridColor(back) & 0xFFFFFF);
    dc->SetTextColor(style.GetTextColorValue() & 0xFFFFFF);
    CBrush* brush = GetBrush(interior);
    return brush ? static_cast<HBRUSH>(*brush) : nullptr;
}

void CGXGridCore::OnGridSysColorChange() {
    // Controls that keep pictures in system colours map them again.
    GridSysColorCache::Refresh();
    // Comes after the refresh and before the controls are told, so that what is built anew uses
    // the new colours.
    FreeObjectCache();
    for (const auto& entry : m_controlMap) {
        if (entry.second) {
            entry.second->SysColorChanged();
        }
    }
    InvalidateGridRect(nullptr);
}

void CGXGridCore::OnGridWinIniChange(LPCTSTR section) {
    // A changed colour scheme and a changed locale both arrive here.
    GridSysColorCache::Refresh();
    InitDateTimeFeature();
    for (const auto& entry : m_controlMap) {
        if (entry.second) {
            entry.second->WinIniChanged(section);
        }
    }
    InvalidateGridRect(nullptr);
}

void CGXGridCore::OnGridTimer(UINT_PTR timerId) {
    if (m_pCellTip && m_pCellTip->OnTimer(this, timerId)) {
        return;
    }
    // The auto-scroll plug-in saw its timer before the grid; without it nothing would ever stop it.
    if (timerId == kAutoScrollTimerId && !m_pAutoScrollPlugin && m_pGridWnd) {
        ::KillTimer(m_pGridWnd->GetSafeHwnd(), timerId);
    }
}

BOOL CGXGridCore::PreTranslateGridMessage(MSG* msg) {
    if (!m_bInitDone || !m_pGridWnd || !m_pGridWnd->IsWindowVisible()) {
        return FALSE;
    }
    // The tip sees the message before the filter does, because a filter that takes the message
    // ends the method.
    if (m_bCellTips && m_pCellTip) {
        m_pCellTip->RelayMessage(this, msg);
    }
    if (m_pMessageFilter && m_pMessageFilter->PreTranslateMessage(this, msg)) {
        return TRUE;
    }
    CGXControl* control = GetCurrentCellControl();
    // The current cell's control comes last and may claim the message before normal dispatch.
    return control ? control->ReservedQuery(msg) : FALSE;
}

BOOL CGXGridCore::ProcessPluginMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (!m_bInitDone || m_pluginList.empty()) {
        return FALSE;
    }
    return RoutePluginMessage(m_pluginList, message, wParam, lParam, &result);
}

void CGXGridCore::AddPlugin(CGXPluginComponent* plugin) {
    // The list keeps the plain pointer, and the plug-in gets m_pGridWnd as it is at the moment of
    // this call.
    m_pluginList.push_back(plugin);
    plugin->PlugIn(m_pGridWnd);
}

void CGXGridCore::SetCellTipHandler(CGXAbstractCellTipHandler* handler) {
    if (m_pCellTip) {
        // The old handler hides its tip before it is replaced, or the tip would be left on the
        // screen.
        m_pCellTip->Hide(this);
    }
    // The grid owns the handler from here on, and reset deletes the former one; null removes tips
    // altogether.
    m_pCellTip.reset(handler);
}

void CGXGridCore::EnableCellTips(BOOL enable) {
    if (!enable && m_pCellTip) {
        m_pCellTip->Hide(this);
    }
    // Switching tips off keeps the handler, so they can be switched on again without setting a new
    // one.
    m_bCellTips = enable;
}

BOOL CGXGridCore::OnGridCommand(WPARAM wParam, LPARAM lParam) {
    // Goes to the control stored in the member, without looking up the current cell; with none
    // stored the command counts as not handled.
    return m_pCurrentCellControl && m_pCurrentCellControl->HandleCommand(wParam, lParam);
}

BOOL CGXGridCore::QueryParamFlag() {
    return m_pParam ? m_pParam->GetTabFlag() : FALSE;
}

void CGXGridCore::UpdateTabName(WPARAM index) {
    CGXAbstractTabWndInterface* tabs = GridLibraryState::Instance().tabWndInterface.get();
    if (!tabs || !m_pParam || !m_pGridWnd) {
        return;
    }
    CString name;
    tabs->GetTabNameAt(name, m_pGridWnd, static_cast<int>(index));
    // Stored before the hint goes out, as HintTabName is given only the grid and not the name.
    m_pParam->m_strTabName = name;
    if (auto* hints = HintSender(TRUE)) {
        hints->HintTabName(this);
    }
}

void CGXGridCore::ShowScrollBar(int bar, BOOL show) {
    if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) {
        ::ShowScrollBar(m_pGridWnd->GetSafeHwnd(), bar, show);
    }
}
