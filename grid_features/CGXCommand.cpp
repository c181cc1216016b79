/*
 * Replays recorded grid changes for undo, redo and rollback. A plain command hands its saved
 * values and the given command type to one operation of the grid, and that type lets the operation
 * tell a replay from a fresh change. A block runs its list of commands through the grid one after
 * another, gathers the commands that reverse them in a new block on the other list, and holds back
 * repainting and the move of the current cell until the end. The destructors free what a command
 * still owns, so a command must not be deleted while its saved arrays are in use.
 */
#include "grid_features/CGXCommand.h"

#include "grid/base/GridResourceIds.h"
#include "grid/engine/CGXGridCore.h"
#include "grid/param/CGXGridParam.h"
#include "grid/runtime/CGXLongOperation.h"
#include "grid/runtime/GridLibraryState.h"

#include <algorithm>

// A class declared with DECLARE_DYNAMIC needs its matching line here, or the program does not
// link. The commands built on CGXLinesCmd name CGXCommand as their base because that template has
// no runtime class of its own.
IMPLEMENT_DYNAMIC(CGXCommand, CObject)
IMPLEMENT_DYNAMIC(CGXBlockCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetRowHeightCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetColWidthCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXHideRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXHideColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetDefaultRowHeightCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetDefaultColWidthCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXRemoveRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXRemoveColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXInsertRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXInsertColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetCoveredCellsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetStyleRangeCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetFrozenRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetFrozenColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXChangeStylesMapCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXChangePropertiesCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXChangeBaseStyleCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveDataRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveDataColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveCellsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetRangeNameCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXDeleteRangeNameCmd, CGXCommand)

namespace {

// Redraw flags of every replayed change: invalidate and repaint at once.
constexpr UINT kReplayFlags = 2;

// A command's name from the string table, loaded once per class; a missing string gives one space.
// A command kind's name, loaded once.
template <UINT id>
LPCTSTR CommandName() {
    // Each string id makes its own instance of this template and so has its own static string. The
    // single space stored for a missing string also makes the name non-empty, so the load is not
    // tried again on every call.
    static CString name;
    if (name.IsEmpty() && !name.LoadString(id)) {
        name = u" ";
    }
    return name;
}

// A saved array of styles may carry, one past its cells, a list of the data object's own undo objects.
void DeleteSavedStyles(CObArray* array, ULONGLONG cellCount) {
    // A command may have been recorded without this array, and then there is nothing to free.
    if (!array) {
        return;
    }
    // For 2 rows of 3 columns cellCount is 6, so slots 0 to 5 are cells and a seventh slot, index
    // 6, may hold the list. Its contents must go first, because a CObList does not delete the
    // objects its pointers refer to.
    if (static_cast<ULONGLONG>(array->GetSize()) > cellCount) {
        if (auto* list = dynamic_cast<CObList*>(array->GetAt(static_cast<INT_PTR>(cellCount)))) {
            while (!list->IsEmpty()) {
                delete list->RemoveHead();
            }
        }
    }
    // This runs over the whole array and not just the cells, so the emptied list is deleted here
    // as well. Slots of cells that stored nothing are null, which delete accepts.
    for (INT_PTR i = 0; i < array->GetSize(); ++i) {
        delete array->GetAt(i);
    }
    delete array;
}

template <class T>
T* DataOrNull(std::vector<T>& values) {
    // data() of an empty vector may be any pointer, so the test is what guarantees a null for "no
    // saved values".
    return values.empty() ? nullptr : values.data();
}

} // namespace

CGXCommand::~CGXCommand() {
    delete dataUndoInfo;
}

// ---- Blocks

CGXBlockCmd::CGXBlockCmd(LPCTSTR name) : m_name(name ? name : u"Block") {}

// The list holds bare pointers, so commands that are still in it have to be deleted one by one.
CGXBlockCmd::~CGXBlockCmd() {
    while (!commands.IsEmpty()) {
        delete commands.RemoveHead();
    }
}

// Stops at the first command that fails and returns FALSE. For undo and redo the status line shows
// the library's format with the block's name filled in; a rollback shows the name alone.
BOOL CGXBlockCmd::Execute(CGXGridCore* grid, int ctCmd) {
    CGXLongOperation operation;
    GridLibraryState& library = GridLibraryState::Instance();
    if (ctCmd == kCmdRedo || ctCmd == kCmdUndo) {
        CString text;
        const CString format = library.GetText(ctCmd == kCmdRedo ? kTextRedoing : kTextUndoing);
        LPCTSTR inserts[] = {m_name};
        AfxFormatStrings(text, format, inserts, 1);
        operation.SetStatusText(text);
    } else {
        operation.SetStatusText(m_name);
    }
    CGXGridParam* param = grid->GetParam();
    // Undoing a block records its opposite as a block of its own, at the head of the other list.
    CGXBlockCmd* opposite = nullptr;
    CObList* oppositeList = nullptr;
    if (param && (ctCmd == kCmdRedo || ctCmd == kCmdUndo)) {
        // The empty block must be at the head of its list before the first command runs, since
        // CGXCommandFactory::SelectList looks there while m_bBlockCmdExecuting is set. Each
        // opposite goes to the head of that block, which reverses the order: undoing B and then A
        // leaves A's opposite first, so a redo runs A before B.
        opposite = new CGXBlockCmd(m_name);
        oppositeList = ctCmd == kCmdRedo ? &param->GetUndoList() : &param->GetRedoList();
        oppositeList->AddHead(opposite);
    }
    // Clears any cell left from an earlier run, so that only a request made by this block's
    // commands is acted on at the end.
    grid->m_deferredUndoCell = {};
    grid->m_bBlockCmdExecuting = TRUE;
    const INT_PTR count = commands.GetCount();
    // With several commands, painting is locked and one redraw follows at the end. A single
    // command repaints by itself through its own flags.
    const BOOL lockUpdate = param && count > 1;
    const BOOL oldLock = param ? param->m_bLockUpdate : FALSE;
    if (lockUpdate) {
        param->m_bLockUpdate = TRUE;
    }
    BOOL result = TRUE;
    int total = 0;
    // GetNext moves the position on before the command runs, so the loop no longer depends on the
    // entry it has just read.
    for (POSITION position = commands.GetHeadPosition(); position && result;) {
        CObject* command = commands.GetNext(position);
        result = grid->ExecuteCommand(command, ctCmd) && result;
        // Each command adds 100 and the sum is divided by the count: with 4 commands the steps
        // show 25, 50, 75 and 100 percent. An empty block never gets here, so the division cannot
        // meet a zero count.
        total += 100;
        operation.SetPercentDone(std::min(100, static_cast<int>(total / count)));
        operation.ShowProgress();
    }
    if (lockUpdate) {
        // The earlier lock state is put back and not simply cleared, so a lock set by the caller
        // outlives the block.
        param->m_bLockUpdate = oldLock;
        grid->Redraw(kReplayFlags, TRUE);
    }
    // An opposite that covers only part of the block must not be offered as a step, so it is taken
    // off its list and freed with the commands it gathered.
    if (opposite && !result) {
        oppositeList->RemoveHead();
        delete opposite;
    }
    // The flag has to be off before SetAdvancedUndoCell is called below; while it is on, that
    // method only stores the cell again and nothing moves. When several commands asked for a cell,
    // the last request is the one kept.
    grid->m_bBlockCmdExecuting = FALSE;
    const CGXGridCore::DeferredUndoCell deferred = grid->m_deferredUndoCell;
    grid->m_deferredUndoCell = {};
    if (deferred.pending) {
        grid->SetAdvancedUndoCell(deferred.row, deferred.col, deferred.setCurrent);
    }
    return result;
}

// ---- Sizes and hidden rows and columns

BOOL CGXSetRowHeightCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // The saved heights go in as an array, one entry for each line from m_first to m_last; the
    // single height beside it is passed as 0.
    return grid->SetRowHeight(m_first, m_last, 0, DataOrNull(m_values), kReplayFlags, ctCmd);
}

LPCTSTR CGXSetRowHeightCmd::GetName() {
    return CommandName<IDS_GRID_CMD_ROW_HEIGHTS>();
}

BOOL CGXSetColWidthCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetColWidth(m_first, m_last, 0, DataOrNull(m_values), kReplayFlags, ctCmd);
}

LPCTSTR CGXSetColWidthCmd::GetName() {
    return CommandName<IDS_GRID_CMD_COL_WIDTHS>();
}

BOOL CGXHideRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // BOOL is an integer type, so this vector has real storage to point into, which a
    // std::vector<bool> would not offer.
    return grid->HideRows(m_first, m_last, FALSE, DataOrNull(m_values), kReplayFlags, ctCmd);
}

LPCTSTR CGXHideRowsCmd::GetName() {
    return CommandName<IDS_GRID_CMD_HIDE_ROWS>();
}

BOOL CGXHideColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->HideCols(m_first, m_last, FALSE, DataOrNull(m_values), kReplayFlags, ctCmd);
}

LPCTSTR CGXHideColsCmd::GetName() {
    return CommandName<IDS_GRID_CMD_HIDE_COLUMNS>();
}

BOOL CGXSetDefaultRowHeightCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetDefaultRowHeight(m_height, kReplayFlags, ctCmd);
}

LPCTSTR CGXSetDefaultRowHeightCmd::GetName() {
    return CommandName<IDS_GRID_CMD_DEFAULT_ROW_HEIGHT>();
}

BOOL CGXSetDefaultColWidthCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetDefaultColWidth(m_width, kReplayFlags, ctCmd);
}

LPCTSTR CGXSetDefaultColWidthCmd::GetName() {
    return CommandName<IDS_GRID_CMD_DEFAULT_COL_WIDTH>();
}

// ---- Structure

BOOL CGXMoveRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // m_values is a single line number here, the destination of the reversing move, and not a list
    // as in the size and hide commands.
    return grid->MoveRows(m_first, m_last, m_values, kReplayFlags, ctCmd);
}

LPCTSTR CGXMoveRowsCmd::GetName() {
    return CommandName<IDS_GRID_MOVE_ROWS>();
}

BOOL CGXMoveColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->MoveCols(m_first, m_last, m_values, kReplayFlags, ctCmd);
}

LPCTSTR CGXMoveColsCmd::GetName() {
    return CommandName<IDS_GRID_MOVE_COLUMNS>();
}

BOOL CGXRemoveRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->RemoveRows(m_first, m_last, kReplayFlags, ctCmd);
}

LPCTSTR CGXRemoveRowsCmd::GetName() {
    // The name is that of the user's action and not of the replay: this command removes rows to
    // reverse an insertion, so the menu speaks of inserting.
    return CommandName<IDS_GRID_INSERT_ROWS>();
}

BOOL CGXRemoveColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->RemoveCols(m_first, m_last, kReplayFlags, ctCmd);
}

LPCTSTR CGXRemoveColsCmd::GetName() {
    return CommandName<IDS_GRID_INSERT_COLUMNS>();
}

// Whatever is still in the arrays is freed with the command. The product is widened to 64 bits
// before multiplying, so a large removal cannot wrap and make a cell slot look like the extra
// list.
CGXInsertRowsCmd::~CGXInsertRowsCmd() {
    DeleteSavedStyles(m_cells, static_cast<ULONGLONG>(m_count) * m_colCount);
    DeleteSavedStyles(m_rowStyles, m_count);
}

BOOL CGXInsertRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->InsertRows(m_first, m_count, DataOrNull(m_heights), m_cells, m_rowStyles, m_colCount,
                            kReplayFlags, ctCmd);
}

LPCTSTR CGXInsertRowsCmd::GetName() {
    // Again the user's action gives the name: putting rows back reverses a removal.
    return CommandName<IDS_GRID_REMOVING_ROWS>();
}

CGXInsertColsCmd::~CGXInsertColsCmd() {
    DeleteSavedStyles(m_cells, static_cast<ULONGLONG>(m_count) * m_rowCount);
    DeleteSavedStyles(m_colStyles, m_count);
}

BOOL CGXInsertColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->InsertCols(m_first, m_count, DataOrNull(m_widths), m_cells, m_colStyles, m_rowCount,
                            kReplayFlags, ctCmd);
}

LPCTSTR CGXInsertColsCmd::GetName() {
    return CommandName<IDS_GRID_REMOVING_COLUMNS>();
}

BOOL CGXSetCoveredCellsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetCoveredCellsRowCol(m_top, m_left, m_bottom, m_right, kReplayFlags, ctCmd);
}

LPCTSTR CGXSetCoveredCellsCmd::GetName() {
    return CommandName<IDS_GRID_CMD_COVER_CELLS>();
}

BOOL CGXSetFrozenRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetFrozenRows(m_frozen, m_header, kReplayFlags, ctCmd);
}

LPCTSTR CGXSetFrozenRowsCmd::GetName() {
    return CommandName<IDS_GRID_FREEZE_ROWS>();
}

BOOL CGXSetFrozenColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetFrozenCols(m_frozen, m_header, kReplayFlags, ctCmd);
}

LPCTSTR CGXSetFrozenColsCmd::GetName() {
    return CommandName<IDS_GRID_FREEZE_COLUMNS>();
}

// ---- Styles

CGXSetStyleRangeCmd::~CGXSetStyleRangeCmd() {
    // Both ends of the range belong to it, hence the added ones: rows 2 to 4 and columns 1 to 2
    // give 3 x 2 = 6 cells.
    const ULONGLONG rows = static_cast<ULONGLONG>(m_range.bottom - m_range.top) + 1;
    DeleteSavedStyles(m_styles, rows * (static_cast<ULONGLONG>(m_range.right - m_range.left) + 1));
}

BOOL CGXSetStyleRangeCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // No single style is given; the cells take their old styles from the saved array instead.
    return grid->SetStyleRange(m_range, nullptr, kMergeCopy, m_kind, m_styles, kReplayFlags, ctCmd);
}

LPCTSTR CGXSetStyleRangeCmd::GetName() {
    return CommandName<IDS_GRID_CMD_CELLS>();
}

BOOL CGXChangeStylesMapCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeStylesMap(m_stylesMap, kReplayFlags, ctCmd);
}

LPCTSTR CGXChangeStylesMapCmd::GetName() {
    return CommandName<IDS_GRID_CMD_STYLES_MAP>();
}

BOOL CGXChangePropertiesCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeProperties(m_properties, kReplayFlags, ctCmd);
}

LPCTSTR CGXChangePropertiesCmd::GetName() {
    return CommandName<IDS_GRID_CMD_PROPERTIES>();
}

BOOL CGXChangeBaseStyleCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->ChangeBaseStyle(m_id, m_style, kMergeCopy, kReplayFlags, ctCmd);
}

// ---- Reordered data, moved cells and range names

CGXMoveDataRowsCmd::~CGXMoveDataRowsCmd() {
    delete m_order;
}

BOOL CGXMoveDataRowsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // Without a saved order the replay reports failure and leaves the grid alone.
    return m_order && grid->MoveDataRows(m_range, *m_order, kReplayFlags, ctCmd);
}

LPCTSTR CGXMoveDataRowsCmd::GetName() {
    return CommandName<IDS_GRID_CMD_SORT_ROWS>();
}

CGXMoveDataColsCmd::~CGXMoveDataColsCmd() {
    delete m_order;
}

BOOL CGXMoveDataColsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return m_order && grid->MoveDataCols(m_range, *m_order, kReplayFlags, ctCmd);
}

LPCTSTR CGXMoveDataColsCmd::GetName() {
    return CommandName<IDS_GRID_CMD_SORT_COLUMNS>();
}

CGXMoveCellsCmd::~CGXMoveCellsCmd() {
    delete m_undoInfo;
}

// The block now lies at the destination; it goes back to the old top-left corner. The undo information is
// handed to the move (cleared here first), so that the move's own command owns what it records.
BOOL CGXMoveCellsCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // The size comes from the old place and the corner from the destination. If rows 2 to 4 and
    // columns 3 to 5 were moved to row 10, column 1, the block is now rows 10 to 12 and columns 1
    // to 3, and it is sent back to row 2, column 3.
    const CGXRange moved(m_destRow, m_destCol, m_destRow + (m_range.bottom - m_range.top),
                         m_destCol + (m_range.right - m_range.left));
    CObject* undoInfo = m_undoInfo;
    m_undoInfo = nullptr;
    return grid->MoveCellsTo(moved, m_range.top, m_range.left, undoInfo, kReplayFlags, ctCmd);
}

LPCTSTR CGXMoveCellsCmd::GetName() {
    return CommandName<IDS_GRID_MOVE>();
}

BOOL CGXSetRangeNameCmd::Execute(CGXGridCore* grid, int ctCmd) {
    // A name that had a range gets that range again. A name that did not exist before was created
    // by the change, so reversing the change deletes it.
    if (m_hadRange) {
        return grid->SetRangeName(m_name, m_range, nullptr, kReplayFlags, ctCmd);
    }
    return grid->DeleteRangeName(m_name, 0, ctCmd);
}

LPCTSTR CGXSetRangeNameCmd::GetName() {
    return CommandName<IDS_GRID_CMD_SET_RANGE_NAME>();
}

CGXDeleteRangeNameCmd::~CGXDeleteRangeNameCmd() {
    delete m_object;
}

// The object stays the command's (the range-name store does not take it).
BOOL CGXDeleteRangeNameCmd::Execute(CGXGridCore* grid, int ctCmd) {
    return grid->SetRangeName(m_name, m_range, m_object, kReplayFlags, ctCmd);
}

LPCTSTR CGXDeleteRangeNameCmd::GetName() {
    return CommandName<IDS_GRID_CMD_DELETE_RANGE_NAME>();
}
